/*
 * Three modal dialogs that edit a data band, a group header and a list of lines. Each constructor
 * builds the controls and hooks up the handlers. The band and group dialogs load their object in
 * FormShow and write it back in FormHide, and only when the modal result is mrOk, so the caller
 * has to set DataBand or GroupHeader before showing the form. The band dialog also checks its
 * count in FormCloseQuery, before FormHide reads it again. The lines dialog only sets a modal
 * result and leaves its text to the caller.
 */
#include "designer/editors/rptBandEditors.h"

#include "designer/editors/rptEditorControls.h"
#include "designer/editors/rptGroupCondition.h"
#include "platform/core/Exceptions.h"
#include "platform/core/StringList.h"
#include "platform/core/Strings.h"
#include "platform/gfx/ImageList.h"
#include "platform/stdctrls/Buttons.h"
#include "platform/stdctrls/ComCtrls.h"
#include "platform/stdctrls/ComCtrlsToolBar.h"
#include "platform/ui/Dialogs.h"
#include "report/rptBands.h"
#include "report/rptDataSet.h"
#include "report/rptDesign.h"
#include "report/rptDesignerImages.h"
#include "report/rptHelp.h"
#include "report/rptReport.h"
#include "report/rptResources.h"

// ---------------------------------------------------------------------------------------
// Data band

TrptDataBandEditorForm::TrptDataBandEditorForm(TComponent* AOwner) : TForm(AOwner)
{
    rptSetupEditorDialog(this, 253, 194, 3100);
    DataSetsLB = rptPlace<TListBox>(this, this, 8, 8, 237, 120);
    // Rows are painted by DataSetsDrawItem; the height of 18 leaves room for its picture, drawn
    // one pixel below the row's top.
    DataSetsLB->SetStyle(lbOwnerDrawFixed);
    DataSetsLB->SetItemHeight(18);
    DataSetsLB->OnClick = TNotifyEvent(this, &TrptDataBandEditorForm::DataSetsClick);
    DataSetsLB->OnDblClick = TNotifyEvent(this, &TrptDataBandEditorForm::DataSetsDblClick);
    DataSetsLB->OnDrawItem = TDrawItemEvent(this, &TrptDataBandEditorForm::DataSetsDrawItem);
    RecordsL = rptPlace<TLabel>(this, this, 8, 140, 120, 13);
    RecordsL->SetCaption(GetResourceString(3101));
    RecordsE = rptPlace<TEdit>(this, this, 132, 136, 60, 21);
    RecordsUD = rptPlace<TUpDown>(this, this, 192, 136, 16, 21);
    // These limits are also the range for a typed count: FormCloseQuery and FormHide both read
    // them back from the spinner.
    RecordsUD->SetMin(0);
    RecordsUD->SetMax(32767);
    // Ties the box to the spinner, so that the SetPosition calls below also change the number
    // shown in RecordsE.
    RecordsUD->SetAssociate(RecordsE);

    TrptOkCancel buttons = rptAddOkCancel(this, 91, 164);
    OkB = buttons.OkB;
    CancelB = buttons.CancelB;

    OnShow = TNotifyEvent(this, &TrptDataBandEditorForm::FormShow);
    OnCloseQuery = TCloseQueryEvent(this, &TrptDataBandEditorForm::FormCloseQuery);
    OnHide = TNotifyEvent(this, &TrptDataBandEditorForm::FormHide);
    // Comes after the last control is placed, as only controls that exist by then are mirrored.
    rptMirrorForRightToLeft(this);
    rptOpenHelpOnF1(this);
}

void TrptDataBandEditorForm::FormShow(TObject*)
{
    TStrings* items = DataSetsLB->GetItems();
    items->Clear();
    TrptReport* report = DataBand ? DataBand->GetReport() : nullptr;
    if (report) {
        TStringList names;
        // The list fills names with the datasets as their objects; Assign carries both over, and
        // IndexOfObject and FormHide depend on the objects.
        report->GetDataSetList(&names);
        names.Sort();
        items->Assign(names);
    }
    // Put in after the sort so that it stays at index 0. The other handlers count on this: an
    // index above 0 means a dataset. With Customers and Orders listed, Customers is 1 and Orders
    // is 2.
    items->Insert(0, GetResources()->Get("dbNotAssigned"));
    keptIndex_ = -1;
    // A dataset missing from the list gives -1 here and takes the branch below, as does a band
    // that has a dataset name but no dataset object.
    Integer index = DataBand && DataBand->GetDataSet() ? items->IndexOfObject(DataBand->GetDataSet()) : 0;
    if (index < 0 || (DataBand && !DataBand->GetDataSet() && !DataBand->GetDataSetName().empty())) {
        // The band names a dataset this report does not list: shown under its name, kept.
        keptIndex_ = 1;
        // Takes index 1 and moves the sorted names down by one. It is inserted without an object,
        // which is why FormHide must not read a dataset from it.
        items->Insert(keptIndex_, DataBand->GetDataSetName());
        index = keptIndex_;
    }
    DataSetsLB->SetItemIndex(index);
    RecordsUD->SetPosition(DataBand ? DataBand->GetRowCount() : 0);
}

void TrptDataBandEditorForm::FormCloseQuery(TObject*, bool& CanClose)
{
    // Only OK is checked, so Cancel can close the dialog whatever the box holds.
    if (GetModalResult() != mrOk) return;
    // The count typed into the box must be one the spinner can show.
    try {
        // Called just for its exception; the number itself is read again in FormHide.
        rptReadWholeNumber(RecordsE->GetText(), RecordsL->GetCaption(), RecordsUD->GetMin(), RecordsUD->GetMax());
    } catch (const EConvertError& e) {
        MessageDlg(e.Message(), mtError, {mbOK}, 0);
        CanClose = false;
    }
}

void TrptDataBandEditorForm::FormHide(TObject*)
{
    if (GetModalResult() != mrOk || !DataBand) return;
    const Integer index = DataSetsLB->GetItemIndex();
    // The kept entry is skipped, and so is an empty selection when there is no kept entry, since
    // both are then -1. Index 0 clears the band's dataset.
    if (index != keptIndex_)
        DataBand->SetDataSet(index > 0 ? static_cast<TrptDataSet*>(DataSetsLB->GetItems()->GetObject(index)) : nullptr);
    // The count as the box's check read it.
    DataBand->SetRowCount(
        rptReadWholeNumber(RecordsE->GetText(), RecordsL->GetCaption(), RecordsUD->GetMin(), RecordsUD->GetMax()));
}

void TrptDataBandEditorForm::DataSetsClick(TObject*)
{
    // Choosing a dataset resets the band's own record count; choosing "not assigned" at index 0
    // leaves the count as it is.
    if (DataSetsLB->GetItemIndex() > 0) RecordsUD->SetPosition(0);
}

void TrptDataBandEditorForm::DataSetsDblClick(TObject*)
{
    // Ends the dialog as the OK button does, so the count still goes through FormCloseQuery.
    SetModalResult(mrOk);
}

void TrptDataBandEditorForm::DataSetsDrawItem(TWinControl*, Integer Index, TRect Rect, TOwnerDrawState)
{
    TCanvas* canvas = DataSetsLB->GetCanvas();
    // The background goes first, as the picture and the text are drawn over it.
    canvas->FillRect(Rect);
    // Index 0 gets no picture, but its text keeps the same indent, so the names line up.
    if (Index > 0) rptDesignerButtonImages()->Draw(canvas, Rect.Left + 2, Rect.Top + 1, rptDataImage, true);
    canvas->TextOut(Rect.Left + 22, Rect.Top + 2, DataSetsLB->GetItems()->Get(Index));
}

// ---------------------------------------------------------------------------------------
// Group

TrptGroupEditorForm::TrptGroupEditorForm(TComponent* AOwner) : TForm(AOwner)
{
    rptSetupEditorDialog(this, 357, 280, 3200);

    auto* breakGB = rptPlace<TGroupBox>(this, this, 8, 4, 341, 110);
    breakGB->SetCaption(GetResourceString(3201));
    DataFieldRB = rptPlace<TRadioButton>(this, breakGB, 8, 20, 108, 17);
    DataFieldRB->SetCaption(GetResourceString(3203));
    DataFieldRB->SetChecked(true);
    DataFieldRB->OnClick = TNotifyEvent(this, &TrptGroupEditorForm::OptionClick);
    DataSetCB = rptPlace<TComboBox>(this, breakGB, 120, 18, 213, 21);
    DataSetCB->SetStyle(csDropDownList);
    DataSetCB->OnChange = TNotifyEvent(this, &TrptGroupEditorForm::DataSetChange);
    DataFieldCB = rptPlace<TComboBox>(this, breakGB, 120, 44, 213, 21);
    DataFieldCB->SetStyle(csDropDownList);
    ExpressionRB = rptPlace<TRadioButton>(this, breakGB, 8, 78, 108, 17);
    ExpressionRB->SetCaption(GetResourceString(3204));
    ExpressionRB->OnClick = TNotifyEvent(this, &TrptGroupEditorForm::OptionClick);
    ExpressionE = rptPlace<TEdit>(this, breakGB, 120, 76, 189, 21);
    ExpressionB = rptImageButton(this, breakGB, 311, 75, rptExpressionImage, 3901);
    ExpressionB->OnClick = TNotifyEvent(this, &TrptGroupEditorForm::ExpressionBClick);

    auto* optionsGB = rptPlace<TGroupBox>(this, this, 8, 118, 341, 126);
    optionsGB->SetCaption(GetResourceString(3202));
    const String captions[] = {GetResourceString(3205), GetResourceString(3206), GetResourceString(3207),
                               GetResources()->Get("bvDrillDown"), GetResources()->Get("bvResetPageNo")};
    // Runs parallel to captions: entry i of both must belong to the same switch. The addresses are
    // stored because the loop creates the boxes. They stand 21 pixels apart, so the last one
    // starts at 20 + 4 * 21 = 104 and ends at 121, just inside the group box's height of 126.
    TCheckBox** boxes[] = {&KeepTogetherCB, &StartNewPageCB, &OutlineCB, &DrillDownCB, &ResetPageNumbersCB};
    for (Integer i = 0; i < 5; ++i) {
        *boxes[i] = rptPlace<TCheckBox>(this, optionsGB, 8, 20 + i * 21, 325, 17);
        (*boxes[i])->SetCaption(captions[i]);
    }

    TrptOkCancel buttons = rptAddOkCancel(this, 195, 250);
    OkB = buttons.OkB;
    CancelB = buttons.CancelB;

    OnShow = TNotifyEvent(this, &TrptGroupEditorForm::FormShow);
    OnHide = TNotifyEvent(this, &TrptGroupEditorForm::FormHide);
    rptMirrorForRightToLeft(this);
    rptOpenHelpOnF1(this);
}

void TrptGroupEditorForm::FormShow(TObject*)
{
    // Kept in the field because FillFields needs it now and again at each change of dataset while
    // the dialog is open.
    report_ = GroupHeader ? GroupHeader->GetReport() : nullptr;
    DataSetCB->GetItems()->Clear();
    if (report_) report_->GetDataSetList(DataSetCB->GetItems());
    const String condition = GroupHeader ? GroupHeader->Condition : String();
    // Decides which radio button fits: a condition that yields a dataset is shown in the two
    // lists, any other text as an expression.
    const TrptGroupField field = report_ ? rptGroupField(report_, condition) : TrptGroupField();
    if (condition.empty()) {
        DataFieldRB->SetChecked(true);
        // Without datasets nothing is chosen; the list's text stays empty and FormHide then keeps
        // the condition.
        DataSetCB->SetItemIndex(DataSetCB->GetItems()->Count() > 0 ? 0 : -1);
        FillFields(DataSetCB->GetText());
    } else if (field.DataSet) {
        DataFieldRB->SetChecked(true);
        DataSetCB->SetItemIndex(DataSetCB->GetItems()->IndexOf(field.DataSetName));
        FillFields(field.DataSetName);
        // The fields must be filled first. A field that is not found gives -1, so no field is
        // chosen and OK keeps the old condition.
        DataFieldCB->SetItemIndex(DataFieldCB->GetItems()->IndexOf(field.Field));
    } else {
        ExpressionRB->SetChecked(true);
        ExpressionE->SetText(condition);
    }
    // Called directly so that the enabled states are right whichever branch ran, and before the
    // focus is set, because a disabled control cannot take it.
    OptionClick(nullptr);
    if (DataFieldRB->GetChecked()) {
        if (DataFieldCB->CanFocus()) DataFieldCB->SetFocus();
    } else if (ExpressionE->CanFocus()) {
        ExpressionE->SetFocus();
    }
    if (!GroupHeader) return;
    KeepTogetherCB->SetChecked(GroupHeader->KeepTogether);
    StartNewPageCB->SetChecked(GroupHeader->GetStartNewPage());
    OutlineCB->SetChecked(!Trim(GroupHeader->GetOutlineText()).empty());
    DrillDownCB->SetChecked(GroupHeader->DrillDown);
    ResetPageNumbersCB->SetChecked(GroupHeader->ResetPageNumbers);
}

void TrptGroupEditorForm::FormHide(TObject*)
{
    if (GetModalResult() != mrOk || !GroupHeader) return;
    // Lists that name no field (a report without datasets) keep the condition there was.
    if (!DataFieldRB->GetChecked())
        GroupHeader->Condition = ExpressionE->GetText();
    else if (!DataSetCB->GetText().empty() && !DataFieldCB->GetText().empty())
        GroupHeader->Condition = rptGroupFieldCondition(DataSetCB->GetText(), DataFieldCB->GetText());
    GroupHeader->KeepTogether = KeepTogetherCB->GetChecked();
    GroupHeader->SetStartNewPage(StartNewPageCB->GetChecked());
    GroupHeader->DrillDown = DrillDownCB->GetChecked();
    GroupHeader->ResetPageNumbers = ResetPageNumbersCB->GetChecked();
    // Has to follow the writing of the condition above, since the outline text is taken from it.
    GroupHeader->SetOutlineText(OutlineCB->GetChecked() ? GroupHeader->Condition : String());
}

void TrptGroupEditorForm::FillFields(const String& DataSetName)
{
    // Cleared before the lookup, so a name without a dataset leaves an empty list, not the fields
    // of the previous one.
    DataFieldCB->GetItems()->Clear();
    TrptDataSet* dataSet = report_ ? report_->GetDataset(DataSetName) : nullptr;
    if (dataSet) dataSet->GetFieldList(DataFieldCB->GetItems());
}

void TrptGroupEditorForm::DataSetChange(TObject*)
{
    // The refilled list has no field chosen; until the user picks one, OK leaves the group's
    // condition alone.
    FillFields(DataSetCB->GetText());
}

void TrptGroupEditorForm::OptionClick(TObject*)
{
    // Serves both radio buttons: they share a group box and exclude each other, so the state of
    // one is enough.
    const bool field = DataFieldRB->GetChecked();
    DataSetCB->SetEnabled(field);
    DataFieldCB->SetEnabled(field);
    ExpressionE->SetEnabled(!field);
    ExpressionB->SetEnabled(!field);
}

void TrptGroupEditorForm::ExpressionBClick(TObject*)
{
    // The designer is found through the form's owner; with any other owner the button does
    // nothing.
    TrptCustomDesigner* designer = rptDesignerOf(GetOwner());
    if (!designer) return;
    const String expression = designer->EditExpression(ExpressionE->GetText());
    // An empty answer keeps the text already in the box.
    if (!expression.empty()) ExpressionE->SetText(expression);
}

// ---------------------------------------------------------------------------------------
// Lines

TrptStringsEditorForm::TrptStringsEditorForm(TComponent* AOwner) : TForm(AOwner)
{
    rptSetupEditorWindow(this, 4800);
    SetWidth(432);
    SetHeight(226);

    ToolBar = rptEditorToolBar(this, this);
    CancelB = rptToolButton(this, ToolBar, rptCancelImage, 2);
    CancelB->OnClick = TNotifyEvent(this, &TrptStringsEditorForm::CancelBClick);
    OkB = rptToolButton(this, ToolBar, rptOkImage, 1);
    OkB->OnClick = TNotifyEvent(this, &TrptStringsEditorForm::OkBClick);

    Memo = new TMemo(this);
    Memo->SetParent(this);
    Memo->SetAlign(alClient);
    // Without wrapping, a row in the memo is exactly one line of the list; long lines are reached
    // with the horizontal scroll bar.
    Memo->SetWordWrap(false);
    Memo->SetScrollBars(ssBoth);
    Memo->OnKeyDown = TKeyEvent(this, &TrptStringsEditorForm::MemoKeyDown);
    rptMirrorForRightToLeft(this);
    rptOpenHelpOnF1(this);
}

void TrptStringsEditorForm::CancelBClick(TObject*)
{
    SetModalResult(mrCancel);
}

void TrptStringsEditorForm::OkBClick(TObject*)
{
    SetModalResult(mrOk);
}

void TrptStringsEditorForm::MemoKeyDown(TObject*, Word& Key, TShiftState Shift)
{
    // The result is not needed: a key that closes the form has already been set to 0.
    rptCloseKey(this, Key, Shift);
}

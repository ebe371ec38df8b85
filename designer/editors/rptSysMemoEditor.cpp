/*
 * Edits one text through a dialog with three exclusive ways to make it: a system variable, an
 * aggregate call put together from lists, or free text. The caller puts the text in MemoText
 * before showing the form; FormShow fills the lists from the designer's report and picks the way
 * that suits the text, and FormHide writes the result back to MemoText when the dialog ended with
 * mrOk. With AggregateOnly set, just the aggregate part is shown. In between, the change handlers
 * keep the dataset, field and expression in step and end in SampleChange, which redraws the sample
 * from the same call text that FormHide stores.
 */
#include "designer/editors/rptSysMemoEditor.h"

#include "designer/editors/rptEditorControls.h"
#include "designer/editors/rptMemoTexts.h"
#include "designer/surface/rptUnicodeCtrls.h"
#include "platform/core/CodePage.h"
#include "platform/core/Lists.h"
#include "platform/core/StringList.h"
#include "platform/gfx/Gdi.h"
#include "platform/stdctrls/Buttons.h"
#include "platform/stdctrls/StdCtrls.h"
#include "report/rptBands.h"
#include "report/rptDataSet.h"
#include "report/rptDesign.h"
#include "report/rptHelp.h"
#include "report/rptPages.h"
#include "report/rptReport.h"
#include "report/rptResources.h"

#include <algorithm>

namespace {

TComboBox* ListCombo(TForm* Form, TWinControl* Parent, Integer Top)
{
    // Left 100 plus width 174 ends at 274, the right edge of the full-width controls (8 + 266).
    auto* combo = rptPlace<TComboBox>(Form, Parent, 100, Top, 174, 21);
    combo->SetStyle(csDropDownList);
    return combo;
}

TLabel* RowLabel(TForm* Form, TWinControl* Parent, Integer Top, Integer Id)
{
    // The offset of 4 centres a label 13 high on a row 21 high: 4 + 13 + 4.
    auto* label = rptPlace<TLabel>(Form, Parent, 8, Top + 4, 90, 13);
    label->SetCaption(GetResourceString(Id));
    return label;
}

// The sample of the aggregate call. A call has no blanks to break at: one longer than
// the label goes on to the next line between characters instead of running out of it.
class TrptAggregateSample : public TLabel {
    TALO_CLASS(TrptAggregateSample, TLabel)
public:
    using TLabel::TLabel;

protected:
    // The flag breaks lines only together with word wrapping, so SampleL must keep
    // SetWordWrap(true). It also drops a last line that fits only in part, so the label's height
    // has to hold whole lines.
    void DoDrawText(TRect& Rect, UINT Flags) override { TLabel::DoDrawText(Rect, Flags | DT_EDITCONTROL); }
};

} // namespace

TrptSysMemoEditorForm::TrptSysMemoEditorForm(TComponent* AOwner) : TForm(AOwner)
{
    rptSetupEditorDialog(this, 290, 449, 3300);

    // The three radio buttons have the form as parent, not their group boxes: buttons exclude each
    // other only among siblings.
    SysVarRB = rptPlace<TRadioButton>(this, this, 8, 4, 270, 17);
    SysVarRB->SetCaption(GetResourceString(3307));
    SysVarRB->SetChecked(true);
    SysVarGB = rptPlace<TGroupBox>(this, this, 4, 22, 282, 44);
    // Keeps the default style instead of ListCombo's list-only one, so it can hold a text that is
    // not in the list, an empty one included.
    SysVarCB = rptPlace<TComboBox>(this, SysVarGB, 8, 14, 266, 21);
    for (const String& variable : rptSystemVariables()) SysVarCB->GetItems()->Add(variable);

    AggregateRB = rptPlace<TRadioButton>(this, this, 8, 72, 270, 17);
    AggregateRB->SetCaption(GetResourceString(3306));
    AggregateGB = rptPlace<TGroupBox>(this, this, 4, 90, 282, 236);
    DataBandL = RowLabel(this, AggregateGB, 14, 3301);
    DataBandCB = ListCombo(this, AggregateGB, 14);
    DataSetL = RowLabel(this, AggregateGB, 40, 3302);
    DataSetCB = ListCombo(this, AggregateGB, 40);
    DataFieldL = RowLabel(this, AggregateGB, 66, 3303);
    DataFieldCB = ListCombo(this, AggregateGB, 66);
    FunctionL = RowLabel(this, AggregateGB, 92, 3304);
    FunctionCB = ListCombo(this, AggregateGB, 92);
    for (const String& function : rptAggregateFunctions()) FunctionCB->GetItems()->Add(function);
    // Gives the sample a function name from the start; the other lists begin with nothing
    // selected.
    FunctionCB->SetItemIndex(0);
    ExpressionL = RowLabel(this, AggregateGB, 118, 3305);
    ExpressionE = rptPlace<TEdit>(this, AggregateGB, 100, 118, 148, 21);
    ExpressionB = rptImageButton(this, AggregateGB, 251, 117, rptExpressionImage, 3901);
    CountInvisibleCB = rptPlace<TCheckBox>(this, AggregateGB, 8, 146, 266, 17);
    CountInvisibleCB->SetCaption(GetResourceString(3308));
    RunningTotalCB = rptPlace<TCheckBox>(this, AggregateGB, 8, 168, 266, 17);
    RunningTotalCB->SetCaption(GetResourceString(3310));
    // Three lines: the longest calls need them.
    SampleL = rptPlace<TrptAggregateSample>(this, AggregateGB, 8, 190, 266, 42);
    // Without this the label would resize itself to its caption. Its fixed box ends at 190 + 42 =
    // 232, inside the group box's 236.
    SampleL->SetAutoSize(false);
    SampleL->SetWordWrap(true);
    SampleL->GetFont()->SetColor(clNavy);

    TextRB = rptPlace<TRadioButton>(this, this, 8, 332, 270, 17);
    TextRB->SetCaption(GetResourceString(3309));
    TextGB = rptPlace<TGroupBox>(this, this, 4, 350, 282, 62);
    TextM = rptPlace<TUnicodeMemo>(this, TextGB, 8, 14, 266, 40);
    TextM->SetScrollBars(ssVertical);
    // The text box keeps Enter for its lines; Esc (and Ctrl+Enter) close the dialog as in
    // the designer's other text boxes.
    TextM->OnKeyDown = TKeyEvent([this](TObject*, Word& Key, TShiftState Shift) { rptCloseKey(this, Key, Shift); });

    TrptOkCancel buttons = rptAddOkCancel(this, 132, 418);
    OkB = buttons.OkB;
    CancelB = buttons.CancelB;

    // Handlers are attached after all controls exist, so the SetChecked and SetItemIndex calls
    // above cannot run SampleChange before SampleL is there.
    DataBandCB->OnChange = TNotifyEvent(this, &TrptSysMemoEditorForm::DataBandCBChange);
    DataSetCB->OnChange = TNotifyEvent(this, &TrptSysMemoEditorForm::DataSetCBChange);
    DataFieldCB->OnChange = TNotifyEvent(this, &TrptSysMemoEditorForm::DataFieldCBChange);
    ExpressionB->OnClick = TNotifyEvent(this, &TrptSysMemoEditorForm::ExpressionBClick);
    // The radio buttons are included because the sample goes blank as soon as another way is
    // chosen.
    for (TNotifyEvent* event : {&FunctionCB->OnChange, &ExpressionE->OnChange, &CountInvisibleCB->OnClick,
                                &RunningTotalCB->OnClick, &SysVarRB->OnClick, &AggregateRB->OnClick,
                                &TextRB->OnClick})
        *event = TNotifyEvent(this, &TrptSysMemoEditorForm::SampleChange);

    OnShow = TNotifyEvent(this, &TrptSysMemoEditorForm::FormShow);
    OnHide = TNotifyEvent(this, &TrptSysMemoEditorForm::FormHide);
    rptMirrorForRightToLeft(this);
    rptOpenHelpOnF1(this);
}

// Hands over both the expression and the field; which of them counts is left to rptAggregateCall.
TrptAggregateChoice TrptSysMemoEditorForm::GetAggregateChoice() const
{
    TrptAggregateChoice choice;
    choice.Function = FunctionCB->GetText();
    choice.Expression = ExpressionE->GetText();
    choice.DataSet = DataSetCB->GetText();
    choice.Field = DataFieldCB->GetText();
    choice.Band = DataBandCB->GetText();
    choice.CountInvisible = CountInvisibleCB->GetChecked();
    choice.RunningTotal = RunningTotalCB->GetChecked();
    return choice;
}

// Returns the call without the square brackets, which FormHide adds.
String TrptSysMemoEditorForm::AggregateText() const
{
    return rptAggregateCall(GetAggregateChoice());
}

// Without a designer, report_ is null and the band and dataset lists stay empty.
void TrptSysMemoEditorForm::FormShow(TObject*)
{
    TrptCustomDesigner* designer = rptDesignerOf(GetOwner());
    report_ = designer ? designer->GetReport() : nullptr;
    DataBandCB->GetItems()->Clear();
    if (designer)
        for (Integer i = 0; i < designer->GetObjects()->Count(); ++i)
            if (auto* band = dynamic_cast<TrptDataBand*>(static_cast<TObject*>(designer->GetObjects()->Get(i))))
                DataBandCB->GetItems()->Add(band->GetName());
    DataSetCB->GetItems()->Clear();
    if (report_) report_->GetDataSetList(DataSetCB->GetItems());

    // A trailing line break would keep a system variable from matching the list below.
    const WideString text = rptWithoutFinalLineBreak(MemoText);
    if (AggregateOnly) {
        ShowAggregateOnly();
    } else {
        const std::vector<String> variables = rptSystemVariables();
        const String narrow = WideToAnsi(text);
        // An empty text counts as a system variable with an empty box. An aggregate call is not
        // taken apart again: unless the variable list holds it, it opens as free text.
        if (!text.empty() && std::find(variables.begin(), variables.end(), narrow) == variables.end()) {
            TextRB->SetChecked(true);
            SetMemoWideText(TextM, text);
            TextM->SetFocus();
        } else {
            SysVarRB->SetChecked(true);
            SysVarCB->SetText(narrow);
        }
    }
    // Called directly because checking a button that is already checked raises no OnClick.
    SampleChange(nullptr);
}

void TrptSysMemoEditorForm::ShowAggregateOnly()
{
    SetCaption(GetResources()->Get("agAggregate"));
    // The button is hidden below but must be checked: SampleChange and FormHide decide by it.
    AggregateRB->SetChecked(true);
    for (TControl* control : std::initializer_list<TControl*>{SysVarRB, AggregateRB, TextRB, SysVarCB, TextM,
                                                              SysVarGB, TextGB})
        control->SetVisible(false);
    AggregateGB->SetTop(4);
    // With the constructor's sizes the buttons move to 4 + 236 + 18 = 258 and the client height
    // becomes 291.
    const Integer buttonsTop = AggregateGB->GetTop() + AggregateGB->GetHeight() + 18;
    OkB->SetTop(buttonsTop);
    CancelB->SetTop(buttonsTop);
    SetClientHeight(buttonsTop + 33);
}

// Any result but mrOk leaves MemoText untouched. Free text is taken as wide text, so it avoids the
// code page conversion the other two go through.
void TrptSysMemoEditorForm::FormHide(TObject*)
{
    if (GetModalResult() != mrOk) return;
    if (AggregateRB->GetChecked())
        MemoText = AnsiToWide("[" + AggregateText() + "]");
    else if (TextRB->GetChecked())
        MemoText = GetMemoWideText(TextM);
    else
        MemoText = AnsiToWide(SysVarCB->GetText());
}

// Clears the list first, so an unknown dataset or a missing report leaves no fields of the
// previous one.
void TrptSysMemoEditorForm::FillFields(const String& DataSetName)
{
    DataFieldCB->GetItems()->Clear();
    TrptDataSet* dataSet = report_ ? report_->GetDataset(DataSetName) : nullptr;
    if (!dataSet) return;
    TStringList fields;
    dataSet->GetFieldList(&fields);
    DataFieldCB->GetItems()->Assign(fields);
}

// Selects the band's own dataset. A band without one, or with a TrptUserDataSet, leaves the
// dataset and field lists as they were.
void TrptSysMemoEditorForm::DataBandCBChange(TObject*)
{
    TrptCustomDesigner* designer = rptDesignerOf(GetOwner());
    TrptPage* page = designer ? designer->GetPage() : nullptr;
    auto* band = page ? dynamic_cast<TrptDataBand*>(page->FindObject(DataBandCB->GetText())) : nullptr;
    TrptDataSet* dataSet = band ? band->GetDataSet() : nullptr;
    if (dataSet && !dataSet->InheritsFrom(TrptUserDataSet::StaticClass()) && report_) {
        const String name = report_->GetDataSetAlias(dataSet);
        // Setting the index in code raises no OnChange, so the fields are filled here and the
        // expression is kept. A name missing from the list gives -1, which clears the selection.
        DataSetCB->SetItemIndex(DataSetCB->GetItems()->IndexOf(name));
        FillFields(name);
    }
    SampleChange(nullptr);
}

void TrptSysMemoEditorForm::DataSetCBChange(TObject*)
{
    FillFields(DataSetCB->GetText());
    // An expression entered for the previous dataset is dropped.
    ExpressionE->SetText(String());
    SampleChange(nullptr);
}

void TrptSysMemoEditorForm::DataFieldCBChange(TObject*)
{
    ExpressionE->SetText(String());
    // Needed even though clearing the expression may update the sample: an expression that was
    // already empty raises no OnChange.
    SampleChange(nullptr);
}

void TrptSysMemoEditorForm::ExpressionBClick(TObject*)
{
    TrptCustomDesigner* designer = rptDesignerOf(GetOwner());
    if (!designer) return;
    const String expression = designer->EditExpression(ExpressionE->GetText());
    // An empty result keeps the present expression.
    if (!expression.empty()) ExpressionE->SetText(expression);
    SampleChange(nullptr);
}

// Ignores its sender, so other methods may call it with null.
void TrptSysMemoEditorForm::SampleChange(TObject*)
{
    SampleL->SetCaption(AggregateRB->GetChecked() ? AggregateText() : String());
}

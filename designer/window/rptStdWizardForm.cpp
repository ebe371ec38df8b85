/*
 * Runs the five-step report wizard: dataset, fields, groups, layout and style. Each step narrows
 * the one before: the dataset fills the field list, the selected fields fill the group step, and
 * Choices() collects the result for rptWizardFinish. The caller sets Designer, Report and
 * DotMatrix between construction and showing. FormShow saves the report to a stream, and closing
 * without OK loads it back if reportChanged_ says something touched it. Two private sample reports
 * serve only for the layout and style previews.
 */
#include "designer/window/rptStdWizardForm.h"

#include "designer/editors/rptEditorControls.h"
#include "platform/core/Embedded.h"
#include "platform/core/FileUtils.h"
#include "platform/core/Stream.h"
#include "platform/core/StringList.h"
#include "platform/core/Strings.h"
#include "platform/gfx/Graphics.h"
#include "platform/rtti/TypInfo.h"
#include "platform/stdctrls/Buttons.h"
#include "platform/stdctrls/ComCtrls.h"
#include "platform/stdctrls/ExtCtrls.h"
#include "platform/stdctrls/StdCtrls.h"
#include "platform/ui/WinApi.h"
#include "report/rptDataSet.h"
#include "report/rptDesign.h"
#include "report/rptHelp.h"
#include "report/rptMemoView.h"
#include "report/rptOptions.h"
#include "report/rptPages.h"
#include "report/rptRegistry.h"
#include "report/rptReport.h"
#include "report/rptResources.h"
#include "report/rptStyles.h"
#include "report/rptUtils.h"

#include <algorithm>
#include <cmath>
#include <vector>

std::span<const plat::EmbeddedFile> DesignerWizardFiles();

namespace {

// A built-in document of the wizard; the build embeds all of them.
TStringStream WizardDocument(const char* Name)
{
    // A name that is not among the embedded files gives an empty stream, not an error.
    const plat::EmbeddedFile* file = plat::FindEmbedded(DesignerWizardFiles(), Name);
    return TStringStream(file ? String(file->Text()) : String());
}

void LoadWizardSample(TrptReport* Report, const char* Name)
{
    TStringStream document = WizardDocument(Name);
    Report->LoadFromStream(&document);
}

// The text objects of a preview report, which its paint box shows.
std::vector<TrptCustomMemoView*> PreviewTexts(TrptReport* Preview)
{
    std::vector<TrptCustomMemoView*> texts;
    TList* all = Preview->GetAllObjects();
    // The list holds untyped pointers and objects of several kinds, so each is cast back to
    // TObject and kept only if it is a text object. The pointers belong to the preview report and
    // last until it is loaded again.
    for (Integer i = 0; i < all->Count(); ++i)
        if (auto* text = dynamic_cast<TrptCustomMemoView*>(static_cast<TObject*>(all->Get(i)))) texts.push_back(text);
    return texts;
}

// Moves the selected entries of From, top to bottom, to the end of To; the entry now at
// the place of the first one moved (or the last entry) becomes the current one of From.
void MoveSelectedFields(TCustomListBox* From, TCustomListBox* To)
{
    // Indices are collected before anything moves, because deleting shifts the later ones. With A
    // to E and B and D selected, moved is 1 and 3: To gains B, D and From keeps A, C, E. The
    // current place is the smaller of 1 and 2, so C becomes current.
    std::vector<Integer> moved;
    for (Integer i = 0; i < From->GetItems()->GetCount(); ++i)
        if (From->GetSelected(i)) moved.push_back(i);
    if (moved.empty()) return;
    for (Integer i : moved) To->GetItems()->Add(From->GetItems()->Get(i));
    // Deleted from the bottom up, so that the indices still to come stay right.
    for (auto i = moved.rbegin(); i != moved.rend(); ++i) From->GetItems()->Delete(*i);
    const Integer count = From->GetItems()->GetCount();
    if (count == 0) return;
    // When the end of the list was moved, the place is cut back: taking D and E out of five gives
    // the smaller of 3 and 2, so the last entry, C, is current.
    const Integer current = std::min(moved.front(), count - 1);
    From->ClearSelection();
    From->SetItemIndex(current);
    // In a multi-select list the current entry and the selection are separate, and the next click
    // moves the selected ones. Selecting it lets the user press the button repeatedly to move
    // entry after entry.
    if (From->GetMultiSelect()) From->SetSelected(current, true);
}

// Moves the current entry of From to the end of To; From keeps its current place.
void MoveCurrentField(TCustomListBox* From, TCustomListBox* To)
{
    const Integer index = From->GetItemIndex();
    // With no current entry nothing moves.
    if (index < 0) return;
    To->GetItems()->Add(From->GetItems()->Get(index));
    From->GetItems()->Delete(index);
    const Integer count = From->GetItems()->GetCount();
    // The entry that slid into the gap becomes current, or the new last one if the end was
    // removed.
    if (count > 0) From->SetItemIndex(std::min(index, count - 1));
}

// Exchanges the current entry with its neighbour above (Up) or below; it stays current.
void ExchangeCurrentField(TCustomListBox* List, bool Up)
{
    const Integer index = List->GetItemIndex();
    const Integer other = Up ? index - 1 : index + 1;
    // Covers no current entry as well as both ends: moving entry 0 up asks for -1, and moving the
    // last one down asks for the count.
    if (index < 0 || other < 0 || other >= List->GetItems()->GetCount()) return;
    List->GetItems()->Exchange(index, other);
    // The selection does not follow the exchanged text by itself, so it is set again on the new
    // place. The selected fields list is multi-select, while the groups list is not.
    if (List->GetMultiSelect()) {
        List->ClearSelection();
        List->SetSelected(other, true);
    }
    List->SetItemIndex(other);
}

TLabel* WizardLabel(TComponent* Owner, TWinControl* Parent, Integer Left, Integer Top, Integer Width, Integer Id)
{
    auto* label = rptPlace<TLabel>(Owner, Parent, Left, Top, Width, 13);
    label->SetCaption(GetResourceString(Id));
    return label;
}

TButton* WizardButton(TComponent* Owner, TWinControl* Parent, Integer Left, Integer Top, Integer Id)
{
    auto* button = rptPlace<TButton>(Owner, Parent, Left, Top, 90, 25);
    button->SetCaption(GetResourceString(Id));
    return button;
}

TSpeedButton* ArrowButton(TComponent* Owner, TWinControl* Parent, Integer Left, Integer Top, const char* Arrow)
{
    auto* button = rptPlace<TSpeedButton>(Owner, Parent, Left, Top, 22, 22);
    button->SetCaption(Arrow);
    return button;
}

TTabSheet* WizardTab(TComponent* Owner, TPageControl* Pages, Integer Id)
{
    auto* tab = new TTabSheet(Owner);
    tab->SetPageControl(Pages);
    tab->SetCaption(GetResourceString(Id));
    return tab;
}

// The wizard in the registry whose class has that name, or nil.
TClass RegisteredWizard(const char* ClassName)
{
    TrptWizardCollection* registry = GetWizardRegistry();
    // Looked up by name, so this form needs no header of the dataset wizards. The letter case is
    // ignored, and nil tells the caller that no such wizard is registered.
    for (Integer i = 0; i < registry->GetCount(); ++i)
        if (TClass cls = registry->GetItem(i)->WizardClass; cls && SameText(cls->Name, ClassName)) return cls;
    return nullptr;
}

} // namespace

void rptLoadWizardStyleSheet(TrptStyleSheet* Sheet, const String& Folder)
{
    const String custom = IncludeTrailingPathDelimiter(Folder) + "wizstyle.xml";
    // An empty folder is never searched; the built-in sheet is used straight away.
    if (!Folder.empty() && FileExists(custom)) {
        // A sheet that does not read is told with its name; the built-in sets stand in.
        try {
            Sheet->LoadFromFile(custom);
            return;
        } catch (const Exception& e) {
            ShowErrorMessage(GetResources()->Get("dsCantLoad") + " " + custom + ": " + e.Message());
        }
    }
    // Reached when there is no custom sheet or it failed to load, so the sheet is filled from the
    // built-in document in both cases.
    TStringStream document = WizardDocument("wizstyle.xml");
    Sheet->LoadFromStream(&document);
}

// Only builds controls and loads the samples. Designer, Report and DotMatrix are not set yet at
// this point, so whatever depends on them belongs in FormShow.
TrptStdWizardForm::TrptStdWizardForm(TComponent* AOwner)
    : TForm(AOwner)
    , layoutReport_(std::make_unique<TrptReport>(nullptr))
    , styleReport_(std::make_unique<TrptReport>(nullptr))
    , styleSheet_(std::make_unique<TrptStyleSheet>())
{
    rptSetupEditorDialog(this, 436, 340, 5600);
    // The form sees keys before the focused control does, which lets FormKeyDown catch Escape in
    // every step.
    SetKeyPreview(true);

    PageControl = rptPlace<TPageControl>(this, this, 4, 4, 428, 296);
    DataTab = WizardTab(this, PageControl, 5601);
    FieldsTab = WizardTab(this, PageControl, 5602);
    GroupsTab = WizardTab(this, PageControl, 5603);
    LayoutTab = WizardTab(this, PageControl, 5604);
    StyleTab = WizardTab(this, PageControl, 5605);
    PageControl->SetActivePage(DataTab);
    PageControl->OnChange = TNotifyEvent(this, &TrptStdWizardForm::PageChange);

    Step1L = WizardLabel(this, DataTab, 8, 8, 400, 5606);
    DatasetsCB = rptPlace<TComboBox>(this, DataTab, 8, 32, 240, 21);
    DatasetsCB->SetStyle(csDropDownList);
    DatasetsCB->OnChange = TNotifyEvent(this, &TrptStdWizardForm::DatasetChange);
    NewTableB = rptPlace<TButton>(this, DataTab, 8, 64, 110, 25);
    NewTableB->SetCaption(GetResourceString(5630));
    NewQueryB = rptPlace<TButton>(this, DataTab, 124, 64, 110, 25);
    NewQueryB->SetCaption(GetResourceString(5631));
    for (TButton* b : {NewTableB, NewQueryB}) b->OnClick = TNotifyEvent(this, &TrptStdWizardForm::NewDataSetClick);

    Step2L = WizardLabel(this, FieldsTab, 8, 8, 400, 5607);
    AvailableFieldsL = WizardLabel(this, FieldsTab, 8, 28, 150, 5618);
    FieldsLB = rptPlace<TListBox>(this, FieldsTab, 8, 44, 150, 190);
    AddFieldB = WizardButton(this, FieldsTab, 164, 52, 5611);
    AddAllFieldsB = WizardButton(this, FieldsTab, 164, 82, 5612);
    RemoveFieldB = WizardButton(this, FieldsTab, 164, 126, 5613);
    RemoveAllFieldsB = WizardButton(this, FieldsTab, 164, 156, 5614);
    SelectedFieldsL = WizardLabel(this, FieldsTab, 260, 28, 130, 5617);
    SelectedFieldsLB = rptPlace<TListBox>(this, FieldsTab, 260, 44, 126, 190);
    FieldUpB = ArrowButton(this, FieldsTab, 392, 100, "▲");
    FieldDownB = ArrowButton(this, FieldsTab, 392, 130, "▼");
    // Only the two field lists allow several entries at once; the group lists move one entry at a
    // time.
    for (TListBox* list : {FieldsLB, SelectedFieldsLB}) list->SetMultiSelect(true);
    AddFieldB->OnClick = TNotifyEvent(this, &TrptStdWizardForm::AddFieldClick);
    AddAllFieldsB->OnClick = TNotifyEvent(this, &TrptStdWizardForm::AddAllFieldsClick);
    RemoveFieldB->OnClick = TNotifyEvent(this, &TrptStdWizardForm::RemoveFieldClick);
    RemoveAllFieldsB->OnClick = TNotifyEvent(this, &TrptStdWizardForm::RemoveAllFieldsClick);
    for (TSpeedButton* b : {FieldUpB, FieldDownB}) b->OnClick = TNotifyEvent(this, &TrptStdWizardForm::FieldUpDownClick);

    Step3L = WizardLabel(this, GroupsTab, 8, 8, 400, 5608);
    AvailableFieldsL1 = WizardLabel(this, GroupsTab, 8, 28, 150, 5618);
    AvailableFieldsLB = rptPlace<TListBox>(this, GroupsTab, 8, 44, 150, 190);
    AddGroupB = WizardButton(this, GroupsTab, 164, 82, 5615);
    RemoveGroupB = WizardButton(this, GroupsTab, 164, 126, 5616);
    GroupsL = WizardLabel(this, GroupsTab, 260, 28, 130, 5619);
    GroupsLB = rptPlace<TListBox>(this, GroupsTab, 260, 44, 126, 190);
    GroupUpB = ArrowButton(this, GroupsTab, 392, 100, "▲");
    GroupDownB = ArrowButton(this, GroupsTab, 392, 130, "▼");
    AddGroupB->OnClick = TNotifyEvent(this, &TrptStdWizardForm::AddGroupClick);
    RemoveGroupB->OnClick = TNotifyEvent(this, &TrptStdWizardForm::RemoveGroupClick);
    for (TSpeedButton* b : {GroupUpB, GroupDownB}) b->OnClick = TNotifyEvent(this, &TrptStdWizardForm::GroupUpDownClick);

    Step4L = WizardLabel(this, LayoutTab, 8, 8, 400, 5609);
    OrientationL = rptPlace<TGroupBox>(this, LayoutTab, 8, 28, 150, 72);
    OrientationL->SetCaption(GetResourceString(5620));
    PortraitRB = rptPlace<TRadioButton>(this, OrientationL, 8, 20, 90, 17);
    PortraitRB->SetCaption(GetResourceString(5622));
    LandscapeRB = rptPlace<TRadioButton>(this, OrientationL, 8, 44, 90, 17);
    LandscapeRB->SetCaption(GetResourceString(5623));
    PortraitImg = rptImagePicture(this, OrientationL, 104, 24, rptPortraitImage);
    // Both pictures share one place, and OrientationClick shows one and hides the other.
    LandscapeImg = rptImagePicture(this, OrientationL, 104, 24, rptLandscapeImage);
    for (TRadioButton* b : {PortraitRB, LandscapeRB}) b->OnClick = TNotifyEvent(this, &TrptStdWizardForm::OrientationClick);
    LayoutL = rptPlace<TGroupBox>(this, LayoutTab, 8, 106, 150, 72);
    LayoutL->SetCaption(GetResourceString(5621));
    TabularRB = rptPlace<TRadioButton>(this, LayoutL, 8, 20, 130, 17);
    TabularRB->SetCaption(GetResourceString(5624));
    ColumnarRB = rptPlace<TRadioButton>(this, LayoutL, 8, 44, 130, 17);
    ColumnarRB->SetCaption(GetResourceString(5625));
    for (TRadioButton* b : {TabularRB, ColumnarRB}) b->OnClick = TNotifyEvent(this, &TrptStdWizardForm::LayoutClick);
    FitWidthCB = rptPlace<TCheckBox>(this, LayoutTab, 8, 186, 150, 30);
    FitWidthCB->SetCaption(GetResourceString(5626));
    FitWidthCB->SetWordWrap(true);
    LayoutSB = rptPlace<TScrollBox>(this, LayoutTab, 170, 28, 240, 210);
    LayoutSB->SetColor(clGray);
    LayoutPB = rptPlace<TPaintBox>(this, LayoutSB, 4, 4, 228, 198);

    Step5L = WizardLabel(this, StyleTab, 8, 8, 400, 5610);
    StyleLB = rptPlace<TListBox>(this, StyleTab, 8, 28, 124, 210);
    StyleLB->OnClick = TNotifyEvent(this, &TrptStdWizardForm::StyleClick);
    StyleSB = rptPlace<TScrollBox>(this, StyleTab, 138, 28, 277, 210);
    StyleSB->SetColor(clGray);
    StylePB = rptPlace<TPaintBox>(this, StyleSB, 4, 4, 267, 201);
    for (TPaintBox* box : {LayoutPB, StylePB}) box->OnPaint = TNotifyEvent(this, &TrptStdWizardForm::PreviewPaint);

    BackB = rptPlace<TButton>(this, this, 176, 308, 80, 25);
    BackB->SetCaption(GetResourceString(5627));
    NextB = rptPlace<TButton>(this, this, 260, 308, 80, 25);
    NextB->SetCaption(GetResourceString(5628));
    FinishB = rptPlace<TButton>(this, this, 352, 308, 80, 25);
    FinishB->SetCaption(GetResourceString(5629));
    for (TButton* b : {BackB, NextB}) b->OnClick = TNotifyEvent(this, &TrptStdWizardForm::BackNextClick);
    FinishB->OnClick = TNotifyEvent(this, &TrptStdWizardForm::FinishClick);

    PortraitRB->SetChecked(true);
    LandscapeImg->SetVisible(false);
    TabularRB->SetChecked(true);
    FitWidthCB->SetChecked(true);
    BackB->SetEnabled(false);

    // The style sheet has to be loaded before the form is shown, since FormShow lists its names
    // and both previews take their styles from it.
    rptLoadWizardStyleSheet(styleSheet_.get(), plat::ApplicationDir());
    LoadWizardSample(styleReport_.get(), "wizard-style-sample.xml");

    OnShow = TNotifyEvent(this, &TrptStdWizardForm::FormShow);
    OnClose = TCloseEvent(this, &TrptStdWizardForm::FormClose);
    OnKeyDown = TKeyEvent(this, &TrptStdWizardForm::FormKeyDown);
    rptMirrorForRightToLeft(this);
    rptOpenHelpOnF1(this);
}

TrptStdWizardForm::~TrptStdWizardForm() = default;

void TrptStdWizardForm::FormShow(TObject*)
{
    // The report stays as it is until Finish; the copy puts back what a dataset wizard
    // run from the data step changes in it when the user leaves without finishing.
    snapshot_ = std::make_unique<TMemoryStream>();
    // Saved at every showing, before the dataset step can touch the report.
    Report->SaveToStream(snapshot_.get());
    reportChanged_ = false;

    FillDataSets();
    FillFields();
    styleSheet_->GetStyleNames(StyleLB->GetItems());
    if (StyleLB->GetItems()->GetCount() > 0) StyleLB->SetItemIndex(0);
    // Called by hand so that the previews are prepared for the first entry without a click. With
    // an empty style list the index is negative and the preview is only repainted.
    StyleClick(StyleLB);
    LayoutClick(TabularRB);
    // Taking the sheet off the page control lowers its page count from five to four, and the Back
    // and Next logic follows that count. The style list stays filled behind it.
    if (DotMatrix) StyleTab->SetPageControl(nullptr);
    UpdateButtons();
}

void TrptStdWizardForm::FormClose(TObject*, TCloseAction&)
{
    // Every way out other than Finish ends here, including Escape and the close box.
    if (GetModalResult() != mrOk) RestoreReport();
}

void TrptStdWizardForm::RestoreReport()
{
    // Nothing is reloaded if the report was never touched, and the cleared flag makes a second
    // call do nothing.
    if (!reportChanged_ || !snapshot_) return;
    // The selection refers to objects that the load replaces, so it is dropped first; the designer
    // is refreshed once the old content is back.
    if (Designer) Designer->ResetSelection();
    // Saving left the stream at its end, so reading must start from the beginning.
    snapshot_->SetPosition(0);
    Report->LoadFromStream(snapshot_.get());
    reportChanged_ = false;
    if (Designer) Designer->ReloadReport();
}

void TrptStdWizardForm::FormKeyDown(TObject*, Word& Key, TShiftState)
{
    if (Key == VK_ESCAPE) {
        Key = 0;
        // Setting the modal result ends ShowModal, so Escape passes through FormClose and restores
        // the report like any other cancel.
        SetModalResult(mrCancel);
    }
}

void TrptStdWizardForm::FillDataSets()
{
    TStringList active;
    Report->GetActiveDataSetList(&active);
    // Sorted before the entries are copied, so the combo box offers them in order. Each dataset
    // travels as the object beside its name.
    active.Sort();
    DatasetsCB->GetItems()->Clear();
    // Finish empties the report before it builds: a dataset that lives in the report
    // goes with it, so only those outside it are offered.
    for (Integer i = 0; i < active.GetCount(); ++i)
        if (auto* dataSet = dynamic_cast<TrptCustomDBDataSet*>(active.GetObject(i)); dataSet && dataSet->GetReport() != Report)
            DatasetsCB->GetItems()->AddObject(dataSet->GetUserName(), dataSet);
    // Picks the first dataset, or none if the list is empty; the field step then stays empty too.
    DatasetsCB->SetItemIndex(DatasetsCB->GetItems()->GetCount() > 0 ? 0 : -1);
}

TrptDataSet* TrptStdWizardForm::SelectedDataSet()
{
    const Integer index = DatasetsCB->GetItemIndex();
    // The static cast relies on FillDataSets being the one place that adds entries, each with a
    // dataset as its object.
    return index >= 0 ? static_cast<TrptDataSet*>(DatasetsCB->GetItems()->GetObject(index)) : nullptr;
}

void TrptStdWizardForm::DatasetChange(TObject*)
{
    FillFields();
}

// Starts the field step over: selected fields and groups are dropped even when no dataset is
// chosen. Whoever changes the dataset selection must call this, or fields of the former dataset
// would remain.
void TrptStdWizardForm::FillFields()
{
    FieldsLB->Clear();
    SelectedFieldsLB->Clear();
    ResetGroups();
    TrptDataSet* dataSet = SelectedDataSet();
    if (!dataSet) return;
    TStringList fields;
    dataSet->GetFieldList(&fields);
    FieldsLB->GetItems()->Assign(fields);
    if (FieldsLB->GetItems()->GetCount() > 0) {
        FieldsLB->SetItemIndex(0);
        // Current and selected are both set, so Add works at once on the first field.
        FieldsLB->SetSelected(0, true);
    }
}

void TrptStdWizardForm::AddFieldClick(TObject*)
{
    MoveSelectedFields(FieldsLB, SelectedFieldsLB);
    // Also clears the groups when nothing was selected to move.
    ResetGroups();
}

void TrptStdWizardForm::AddAllFieldsClick(TObject*)
{
    // Refilling first puts all fields back in the dataset's order, so the result does not depend
    // on what had been moved one by one.
    FillFields();
    FieldsLB->SelectAll();
    AddFieldClick(AddAllFieldsB);
}

void TrptStdWizardForm::RemoveFieldClick(TObject*)
{
    MoveSelectedFields(SelectedFieldsLB, FieldsLB);
    ResetGroups();
}

void TrptStdWizardForm::RemoveAllFieldsClick(TObject*)
{
    // Removing all means starting over, which also restores the original field order that single
    // removals lose by appending.
    FillFields();
}

void TrptStdWizardForm::FieldUpDownClick(TObject* Sender)
{
    ExchangeCurrentField(SelectedFieldsLB, Sender == FieldUpB);
    ResetGroups();
}

// Keeps the rule that the available and grouped fields together are exactly the selected fields.
// Groups already chosen are lost whenever the selection or its order changes.
void TrptStdWizardForm::ResetGroups()
{
    AvailableFieldsLB->GetItems()->Assign(*SelectedFieldsLB->GetItems());
    GroupsLB->Clear();
}

void TrptStdWizardForm::AddGroupClick(TObject*)
{
    // A field moves out of the available list when it becomes a group, so it is never both a
    // column and a group. Removing the group appends it at the end.
    MoveCurrentField(AvailableFieldsLB, GroupsLB);
}

void TrptStdWizardForm::RemoveGroupClick(TObject*)
{
    MoveCurrentField(GroupsLB, AvailableFieldsLB);
}

void TrptStdWizardForm::GroupUpDownClick(TObject* Sender)
{
    ExchangeCurrentField(GroupsLB, Sender == GroupUpB);
}

void TrptStdWizardForm::PageChange(TObject*)
{
    // Entering the group step makes the first field current, since MoveCurrentField does nothing
    // without one.
    if (PageControl->GetActivePage() == GroupsTab && AvailableFieldsLB->GetItems()->GetCount() > 0)
        AvailableFieldsLB->SetItemIndex(0);
    UpdateButtons();
}

void TrptStdWizardForm::UpdateButtons()
{
    const Integer index = PageControl->GetActivePageIndex();
    BackB->SetEnabled(index > 0);
    // Compared with the actual page count: with five pages Next goes off at index 4, and with the
    // style page removed already at index 3.
    NextB->SetEnabled(index < PageControl->GetPageCount() - 1);
}

void TrptStdWizardForm::BackNextClick(TObject* Sender)
{
    const Integer index = PageControl->GetActivePageIndex() + (Sender == NextB ? 1 : -1);
    if (index < 0 || index >= PageControl->GetPageCount()) return;
    PageControl->SetActivePageIndex(index);
    // Called directly so that the buttons and the group list follow a page changed from code.
    PageChange(PageControl);
}

TrptWizardChoices TrptStdWizardForm::Choices()
{
    TrptWizardChoices c;
    c.DataSet = SelectedDataSet();
    // Columns are the fields left over after grouping, not all the selected ones. If A, B and C
    // were selected and B became a group, the columns are A and C and the groups B.
    TStrings* columns = AvailableFieldsLB->GetItems();
    for (Integer i = 0; i < columns->GetCount(); ++i) c.Columns.push_back(columns->Get(i));
    TStrings* groups = GroupsLB->GetItems();
    for (Integer i = 0; i < groups->GetCount(); ++i) c.Groups.push_back(groups->Get(i));
    c.Portrait = PortraitRB->GetChecked();
    c.Tabular = TabularRB->GetChecked();
    c.FitWidth = FitWidthCB->GetChecked();
    c.DotMatrix = DotMatrix;
    const Integer style = StyleLB->GetItemIndex();
    // The style comes from the sheet this form owns, so the choices should be used while the form
    // is alive. A dot-matrix report still reports the style current in its hidden list.
    c.Style = style >= 0 ? styleSheet_->Find(StyleLB->GetItems()->Get(style)) : nullptr;
    return c;
}

void TrptStdWizardForm::FinishClick(TObject*)
{
    // A build that fails half-way is put back as well when the user then leaves.
    reportChanged_ = true;
    rptWizardFinish(Designer, Choices());
    // Comes after the build, so an exception leaves the form without an OK result and a later
    // close restores the report.
    SetModalResult(mrOk);
}

void TrptStdWizardForm::NewDataSetClick(TObject* Sender)
{
    TClass wizardClass = RegisteredWizard(Sender == NewTableB ? "TrptDBTableWizard" : "TrptDBQueryWizard");
    // Leaves before anything is changed when the wizard class is not registered or there is no
    // designer.
    if (!wizardClass || !Designer) return;
    std::unique_ptr<TrptCustomWizard> wizard(static_cast<TrptCustomWizard*>(CreateObject(wizardClass, Designer)));
    // Set before the list is emptied, so that leaving restores it even if the dataset wizard is
    // cancelled or fails.
    reportChanged_ = true;
    // Emptied so that whatever the list holds after the wizard was put there by it, which makes
    // entry 0 the new dataset.
    Report->GetDataSets()->Clear();
    // After a cancel the combo box and the fields keep what they showed.
    if (!wizard->Execute()) return;
    FillDataSets();
    if (Report->GetDataSets()->GetCount() > 0)
        if (TrptDataSet* added = Report->GetDataSets()->GetItem(0)->GetDataSet())
            DatasetsCB->SetItemIndex(DatasetsCB->GetItems()->IndexOf(added->GetUserName()));
    // The selection was changed from code, so the fields are read explicitly, before the report's
    // list is emptied again.
    FillFields();
    Report->GetDataSets()->Clear();
    Designer->ReloadReport();
}

void TrptStdWizardForm::OrientationClick(TObject*)
{
    PortraitImg->SetVisible(PortraitRB->GetChecked());
    LandscapeImg->SetVisible(!PortraitRB->GetChecked());
}

void TrptStdWizardForm::LayoutClick(TObject*)
{
    // The sample is loaded afresh at each change, so the styles must be set after it. The layout
    // preview uses the sheet's first set, whatever is chosen in the style step.
    LoadWizardSample(layoutReport_.get(),
                     TabularRB->GetChecked() ? "wizard-tabular-sample.xml" : "wizard-columnar-sample.xml");
    if (styleSheet_->Count() > 0) layoutReport_->SetStyles(styleSheet_->GetItems(0));
    LayoutPB->Invalidate();
}

void TrptStdWizardForm::StyleClick(TObject*)
{
    const Integer index = StyleLB->GetItemIndex();
    // The set is found by the shown name, so the list must hold the sheet's own names.
    if (index >= 0) styleReport_->SetStyles(styleSheet_->Find(StyleLB->GetItems()->Get(index)));
    StylePB->Invalidate();
}

void TrptStdWizardForm::PreviewPaint(TObject* Sender)
{
    auto* box = static_cast<TPaintBox*>(Sender);
    // One handler serves both paint boxes, and the sender decides which sample is drawn.
    TrptReport* preview = box == LayoutPB ? layoutReport_.get() : styleReport_.get();
    TCanvas* canvas = box->GetCanvas();
    canvas->GetBrush()->SetColor(clWindow);
    canvas->GetPen()->SetColor(clBlack);
    // The white, framed page is painted first because the texts are drawn on top of it. Only text
    // objects appear; lines or pictures in a sample would not show.
    canvas->Rectangle(0, 0, box->GetWidth(), box->GetHeight());
    for (TrptCustomMemoView* text : PreviewTexts(preview)) text->Draw(canvas, 1, 1, 10, 10);
}

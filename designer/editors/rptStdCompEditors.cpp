/*
 * Gives the designer its editors for the standard report objects: the dialog or action behind
 * editing an object, its menu items and what choosing one does, and it registers the objects and
 * their editors. GetMenuItems gives each item a number, and Execute later receives that number as
 * Tag, so the two methods of an editor must be changed together. Menu checks are read from the
 * editor's own component. Execute on text, lines and pictures changes the modifiable selected
 * objects of that class, on bands just the first selected one, and on a subreport the component
 * itself.
 */
#include "designer/editors/rptStdCompEditors.h"

#include "designer/editors/rptBandEditors.h"
#include "designer/editors/rptEventHandlers.h"
#include "designer/editors/rptFormatEditor.h"
#include "designer/editors/rptMemoEditor.h"
#include "designer/editors/rptPageEditor.h"
#include "designer/editors/rptPictureEditor.h"
#include "designer/editors/rptSysMemoEditor.h"
#include "platform/core/Lists.h"
#include "platform/stdctrls/ExtCtrls.h"
#include "report/rptBands.h"
#include "report/rptComponent.h"
#include "report/rptDMPObjects.h"
#include "report/rptDesign.h"
#include "report/rptDialog.h"
#include "report/rptMemoView.h"
#include "report/rptPages.h"
#include "report/rptPictureView.h"
#include "report/rptResources.h"
#include "report/rptShapeView.h"
#include "report/rptWideStrings.h"

#include <algorithm>
#include <initializer_list>
#include <iterator>

namespace {

// Band kinds (the index of the band's class among the report's band classes).
constexpr Integer kPageHeaderKind = 2;
constexpr Integer kPageFooterKind = 3;
constexpr Integer kFooterKind = 5;
constexpr Integer kGroupFooterKind = 13;
constexpr Integer kColumnHeaderKind = 15;
constexpr Integer kColumnFooterKind = 16;

bool KindIn(Integer Kind, std::initializer_list<Integer> Kinds)
{
    for (Integer k : Kinds)
        if (k == Kind) return true;
    return false;
}

// The tag commands written out in this file pass this test before they change an object, so one
// restricted with rfDontModify is left as it is.
bool Modifiable(const TrptComponent* Object) { return !Object->GetRestrictions().Contains(rfDontModify); }

// The selected objects of class T that may be modified.
template <class T>
std::vector<T*> ModifiableSelected(TrptCustomDesigner* Designer)
{
    // Keeps the selection's order and skips objects of other classes and protected ones, so a
    // mixed selection is changed where the command applies. A null designer gives an empty list.
    std::vector<T*> result;
    if (!Designer) return result;
    TList* selection = Designer->GetSelectedObjects();
    for (Integer i = 0; i < selection->GetCount(); ++i)
        if (auto* object = dynamic_cast<T*>(static_cast<TrptComponent*>(selection->Get(i))))
            if (Modifiable(object)) result.push_back(object);
    return result;
}

// The first selected object, as the single-object band commands read it.
TrptComponent* FirstSelected(TrptCustomDesigner* Designer)
{
    // The count is tested first because an empty selection has no entry 0 to read.
    if (!Designer || Designer->GetSelectedObjects()->GetCount() == 0) return nullptr;
    return static_cast<TrptComponent*>(Designer->GetSelectedObjects()->Get(0));
}

// At most one object selected (the band menus' condition).
bool SingleSelection(TrptCustomDesigner* Designer)
{
    // Having no designer counts as a single selection, so a band menu can still be built from the
    // component alone.
    return !Designer || Designer->GetSelectedObjects()->GetCount() <= 1;
}

// The first selected object as T when it may be modified.
template <class T>
T* ModifiableFirst(TrptCustomDesigner* Designer)
{
    // No selection, a first object of another class and a protected one all end as null. A later
    // object in the selection is never tried in place of the first.
    auto* object = dynamic_cast<T*>(FirstSelected(Designer));
    return object && Modifiable(object) ? object : nullptr;
}

String Caption(const char* Key) { return GetResources()->Get(Key); }

} // namespace

// ---- text objects ----

void TrptCustomMemoEditor::GetMenuItems()
{
    // The check marks come from this one component, even when Execute will later change several
    // selected texts.
    auto* memo = dynamic_cast<TrptCustomMemoView*>(GetComponent());
    if (!memo) return;
    AddMenuItem(Caption("mvFormat"), 1, false);
    AddMenuItem(Caption("mvClear"), 2, false);
    // A dash makes a separator line. Its tag of -1 matches no case in Execute.
    AddMenuItem("-", -1, false);
    AddMenuItem(Caption("mvAutoWidth"), 3, memo->GetAutoWidth());
    AddMenuItem(Caption("mvWWrap"), 4, memo->GetWordWrap());
    AddMenuItem(Caption("mvSuppress"), 5, memo->GetSuppressRepeated());
    AddMenuItem(Caption("mvHideZ"), 6, memo->GetHideZeros());
    AddMenuItem(Caption("mvExpr"), 7, memo->GetAllowExpressions());
    // The HTML item is left out for dot-matrix text, which leaves tag 8 unused in that menu.
    if (!dynamic_cast<TrptDMPMemoView*>(memo)) AddMenuItem(Caption("mvHTML"), 8, memo->GetAllowHTMLTags());
    AddMenuItem("-", -1, false);
    // Tags 40 and 41 show two values of the same StretchMode property, so at most one of them is
    // checked.
    AddMenuItem(Caption("mvStretch"), 40, memo->GetStretchMode() == smActualHeight);
    AddMenuItem(Caption("mvStretchToMax"), 41, memo->GetStretchMode() == smMaxHeight);
    TrptViewEditor::GetMenuItems();
}

bool TrptCustomMemoEditor::Execute(Integer Tag, bool Checked)
{
    // The inherited commands run first for any tag, and their result is kept so that it still
    // counts when the format dialog is cancelled or no text object may be changed.
    const bool viewResult = TrptViewEditor::Execute(Tag, Checked);
    TrptFormatEditorForm* formatDialog = nullptr;
    std::unique_ptr<TrptFormatEditorForm> dialog;
    // The dialog is shown once, before the loop, so one chosen format goes to each text object.
    // The dialog must outlive the loop, because formatDialog points to it and the format is read
    // from it there; that is why its owner is declared outside this block.
    if (Tag == 1) {
        auto* own = dynamic_cast<TrptCustomMemoView*>(GetComponent());
        dialog = std::make_unique<TrptFormatEditorForm>(GetDesigner());
        // The dialog opens with the format of the editor's own component, not with one combined
        // from the selection.
        if (own) dialog->GetFormat()->Assign(own->GetDisplayFormat());
        if (dialog->ShowModal() != mrOk) return viewResult;
        formatDialog = dialog.get();
    }
    const std::vector<TrptCustomMemoView*> memos = ModifiableSelected<TrptCustomMemoView>(GetDesigner());
    for (TrptCustomMemoView* memo : memos) {
        switch (Tag) {
        case 1: memo->SetDisplayFormat(formatDialog->GetFormat()); break;
        case 2: memo->GetMemo()->Clear(); break;
        case 3: memo->SetAutoWidth(Checked); break;
        case 4: memo->SetWordWrap(Checked); break;
        case 5: memo->SetSuppressRepeated(Checked); break;
        case 6: memo->SetHideZeros(Checked); break;
        case 7: memo->SetAllowExpressions(Checked); break;
        case 8: memo->SetAllowHTMLTags(Checked); break;
        // Checking 40 while 41 is in force simply replaces smMaxHeight with smActualHeight.
        // Unchecking either of them goes back to smDontStretch.
        case 40: memo->SetStretchMode(Checked ? smActualHeight : smDontStretch); break;
        case 41: memo->SetStretchMode(Checked ? smMaxHeight : smDontStretch); break;
        default: break;
        }
    }
    // True means that a text object could be modified or that the inherited command reported true.
    // It does not show that the tag matched a case.
    return !memos.empty() || viewResult;
}

bool TrptMemoEditor::Edit()
{
    auto* memo = dynamic_cast<TrptCustomMemoView*>(GetComponent());
    if (!memo) return false;
    TrptMemoEditorForm dialog(GetDesigner());
    dialog.MemoView = memo;
    if (dialog.ShowModal() != mrOk) return false;
    memo->SetText(dialog.MemoText);
    // The text from the dialog takes the place of a bound field, so the binding is emptied after
    // OK. A cancelled dialog has returned before this and leaves both text and field alone.
    memo->SetDataField(String());
    return true;
}

bool TrptSysMemoEditor::Edit()
{
    auto* memo = dynamic_cast<TrptCustomMemoView*>(GetComponent());
    if (!memo) return false;
    // The dialog takes wide text, so no character is lost on the way in and out.
    TrptSysMemoEditorForm dialog(GetDesigner());
    // This dialog is given just the text, while TrptMemoEditor hands over the object itself.
    // DataField is not touched here.
    dialog.MemoText = memo->GetText();
    if (dialog.ShowModal() != mrOk) return false;
    memo->SetText(dialog.MemoText);
    return true;
}

// ---- lines and pictures ----

void TrptLineEditor::GetMenuItems()
{
    auto* line = dynamic_cast<TrptCustomLineView*>(GetComponent());
    if (!line) return;
    // The diagonal item is offered for TrptLineView alone; other custom lines start with the
    // stretch item, which keeps tag 1.
    if (dynamic_cast<TrptLineView*>(line)) AddMenuItem(Caption("lvDiagonal"), 0, line->GetDiagonal());
    AddMenuItem(Caption("mvStretch"), 1, line->GetStretchMode() == smMaxHeight);
    TrptViewEditor::GetMenuItems();
}

bool TrptLineEditor::Execute(Integer Tag, bool Checked)
{
    const bool viewResult = TrptViewEditor::Execute(Tag, Checked);
    const std::vector<TrptCustomLineView*> lines = ModifiableSelected<TrptCustomLineView>(GetDesigner());
    for (TrptCustomLineView* line : lines) {
        // Tags from the inherited menu items match neither branch and pass through the loop
        // without effect, as the view editor has already handled them.
        if (Tag == 0) line->SetDiagonal(Checked);
        else if (Tag == 1) line->SetStretchMode(Checked ? smMaxHeight : smDontStretch);
    }
    return !lines.empty() || viewResult;
}

bool TrptPictureEditor::Edit()
{
    auto* picture = dynamic_cast<TrptPictureView*>(GetComponent());
    if (!picture) return false;
    TrptPictureEditorForm dialog(GetDesigner());
    // The dialog works on the picture in its own image control, so loading or clearing there does
    // not reach the report object. After OK the result is set on the object; after Cancel it is
    // dropped along with the dialog.
    dialog.Image->GetPicture()->Assign(picture->GetPicture());
    if (dialog.ShowModal() != mrOk) return false;
    picture->SetPicture(dialog.Image->GetPicture());
    return true;
}

void TrptPictureEditor::GetMenuItems()
{
    auto* picture = dynamic_cast<TrptPictureView*>(GetComponent());
    if (!picture) return;
    AddMenuItem(Caption("pvAutoSize"), 0, picture->GetAutoSize());
    AddMenuItem(Caption("mvStretch"), 1, picture->GetStretched());
    AddMenuItem(Caption("pvCenter"), 2, picture->GetCenter());
    AddMenuItem(Caption("pvAspect"), 3, picture->GetKeepAspectRatio());
    AddMenuItem("-", -1, false);
    TrptViewEditor::GetMenuItems();
}

bool TrptPictureEditor::Execute(Integer Tag, bool Checked)
{
    // The inherited command comes first and its result is merged into the return value, as in the
    // text and line editors.
    const bool viewResult = TrptViewEditor::Execute(Tag, Checked);
    const std::vector<TrptPictureView*> pictures = ModifiableSelected<TrptPictureView>(GetDesigner());
    for (TrptPictureView* picture : pictures) {
        switch (Tag) {
        case 0: picture->SetAutoSize(Checked); break;
        case 1: picture->SetStretched(Checked); break;
        case 2: picture->SetCenter(Checked); break;
        case 3: picture->SetKeepAspectRatio(Checked); break;
        default: break;
        }
    }
    return !pictures.empty() || viewResult;
}

// ---- bands ----

TrptBand* TrptBandEditor::SingleBand() const
{
    // Serves the menus and gives null when several objects are selected, which leaves the band
    // items out.
    return SingleSelection(GetDesigner()) ? dynamic_cast<TrptBand*>(GetComponent()) : nullptr;
}

// Serves Execute and goes by the selection instead of the editor's component, without looking at
// how many objects are selected.
TrptBand* TrptBandEditor::ModifiableBand() const { return ModifiableFirst<TrptBand>(GetDesigner()); }

void TrptBandEditor::GetMenuItems()
{
    TrptBand* band = SingleBand();
    if (!band) return;
    // The kind decides which items make sense. A page header (2) that is not vertical gets tags 10
    // and 13, a page footer (3) gets 10, 12 and 13, and a footer (5) gets 10 to 13. A vertical
    // band skips 10 to 12 whatever its kind.
    const Integer kind = band->GetBandKind();
    if (!band->GetVertical()) {
        AddMenuItem(Caption("mvStretch"), 10, band->GetStretched());
        if (!KindIn(kind, {kPageHeaderKind, kPageFooterKind, kColumnHeaderKind, kColumnFooterKind}))
            AddMenuItem(Caption("bvSplit"), 11, band->GetAllowSplit());
        if (!KindIn(kind, {kPageHeaderKind, kColumnHeaderKind}))
            AddMenuItem(Caption("bvKeepChild"), 12, band->GetKeepChild());
    }
    AddMenuItem(Caption("bvPrintChild"), 13, band->GetPrintChildIfInvisible());
    if (!KindIn(kind, {kPageHeaderKind, kPageFooterKind, kFooterKind, kGroupFooterKind, kColumnHeaderKind,
                       kColumnFooterKind}))
        AddMenuItem(Caption("bvStartPage"), 14, band->GetStartNewPage());
}

bool TrptBandEditor::Execute(Integer Tag, bool Checked)
{
    TrptBand* band = ModifiableBand();
    if (!band) return false;
    // The common band commands are numbered from 10, which leaves the numbers below to the flags
    // of the derived editors.
    switch (Tag) {
    case 10: band->SetStretched(Checked); break;
    case 11: band->SetAllowSplit(Checked); break;
    case 12: band->SetKeepChild(Checked); break;
    case 13: band->SetPrintChildIfInvisible(Checked); break;
    case 14: band->SetStartNewPage(Checked); break;
    default: break;
    }
    // A tag without a case also returns true, so the result tells that a modifiable band was
    // found. ExecuteFlags passes its own low tags through here and relies on their changing
    // nothing.
    return true;
}

template <class T>
void TrptBandEditor::AddFlagItems(Integer FirstTag, TrptBandFlags<T> Flags)
{
    // A band of another class, or a selection of several objects, gives null and adds no items.
    auto* band = dynamic_cast<T*>(SingleBand());
    if (!band) return;
    Integer tag = FirstTag;
    // Tags follow the order of the list: with FirstTag 2, the first entry gets 2 and the next 3.
    // The member pointer reads the flag's present value for the check mark.
    for (const auto& [key, flag] : Flags) AddMenuItem(Caption(key), tag++, band->*flag);
}

template <class T>
bool TrptBandEditor::ExecuteFlags(Integer Tag, bool Checked, std::initializer_list<bool T::*> Flags)
{
    // The common commands are tried for each tag. The two ranges stay apart as long as a flag list
    // has no more than ten entries, since an eleventh would take tag 10, which is Stretch.
    const bool bandResult = TrptBandEditor::Execute(Tag, Checked);
    auto* band = ModifiableFirst<T>(GetDesigner());
    // When the first selected object is not a T, or is protected, the answer of the common band
    // command stands.
    if (!band) return bandResult;
    // The tag is the index into Flags, and the range check keeps 10 to 14 and negative tags from
    // reading past the list. For a data band, tag 2 picks the third entry, KeepTogether.
    if (Tag >= 0 && Tag < Integer(Flags.size())) band->*(Flags.begin()[Tag]) = Checked;
    return true;
}

bool TrptDataBandEditor::Edit()
{
    auto* band = dynamic_cast<TrptDataBand*>(GetComponent());
    if (!band) return false;
    TrptDataBandEditorForm dialog(GetDesigner());
    // The form gets the band itself, so Edit has nothing to store afterwards and just reports
    // whether OK was chosen.
    dialog.DataBand = band;
    return dialog.ShowModal() == mrOk;
}

void TrptDataBandEditor::GetMenuItems()
{
    using B = TrptDataBand;
    TrptBandEditor::GetMenuItems();
    // These two take tags 0 and 1, and the keep-together items below go on from 2. The numbers are
    // fixed, so a vertical band leaves 2 to 4 unused.
    AddFlagItems<B>(0, {{"bvPrintIfEmpty", &B::PrintIfDetailEmpty}, {"bvFooterAfterEach", &B::FooterAfterEach}});
    // Keeping together means nothing across a vertical band's columns.
    if (SingleBand() && !SingleBand()->GetVertical())
        AddFlagItems<B>(2, {{"bvKeepDetail", &B::KeepTogether},
                            {"bvKeepFooter", &B::KeepFooter},
                            {"bvKeepHeader", &B::KeepHeader}});
}

bool TrptDataBandEditor::Execute(Integer Tag, bool Checked)
{
    using B = TrptDataBand;
    // The order here must match the tags given in GetMenuItems: 0 and 1 for the first two flags,
    // then 2 to 4 for the three keep flags. Swapping two members would make a menu item switch the
    // other one's flag.
    return ExecuteFlags<B>(Tag, Checked,
                           {&B::PrintIfDetailEmpty, &B::FooterAfterEach, &B::KeepTogether, &B::KeepFooter, &B::KeepHeader});
}

void TrptHeaderEditor::GetMenuItems()
{
    TrptBandEditor::GetMenuItems();
    AddFlagItems<TrptHeader>(0, {{"bvReprint", &TrptHeader::ReprintOnNewPage}});
}

bool TrptHeaderEditor::Execute(Integer Tag, bool Checked)
{
    return ExecuteFlags<TrptHeader>(Tag, Checked, {&TrptHeader::ReprintOnNewPage});
}

void TrptPageHeaderEditor::GetMenuItems()
{
    TrptBandEditor::GetMenuItems();
    AddFlagItems<TrptPageHeader>(0, {{"bvOnFirst", &TrptPageHeader::PrintOnFirstPage}});
}

bool TrptPageHeaderEditor::Execute(Integer Tag, bool Checked)
{
    return ExecuteFlags<TrptPageHeader>(Tag, Checked, {&TrptPageHeader::PrintOnFirstPage});
}

bool TrptGroupHeaderEditor::Edit()
{
    auto* band = dynamic_cast<TrptGroupHeader*>(GetComponent());
    if (!band) return false;
    TrptGroupEditorForm dialog(GetDesigner());
    // As with the data band, the form is handed the group header itself and must have it before it
    // is shown.
    dialog.GroupHeader = band;
    return dialog.ShowModal() == mrOk;
}

void TrptGroupHeaderEditor::GetMenuItems()
{
    using B = TrptGroupHeader;
    TrptBandEditor::GetMenuItems();
    // The four items get tags 0 to 3 in this order, and Execute lists the same members in the same
    // order.
    AddFlagItems<B>(0, {{"bvKeepGroup", &B::KeepTogether},
                        {"bvReprint", &B::ReprintOnNewPage},
                        {"bvDrillDown", &B::DrillDown},
                        {"bvResetPageNo", &B::ResetPageNumbers}});
}

bool TrptGroupHeaderEditor::Execute(Integer Tag, bool Checked)
{
    using B = TrptGroupHeader;
    // ResetPageNumbers is the fourth member and so has tag 3. Switching it on also switches on
    // StartNewPage, while switching it off leaves StartNewPage as it stands. Moving an entry in
    // the list means changing the 3 in the test below as well.
    const bool result =
        ExecuteFlags<B>(Tag, Checked, {&B::KeepTogether, &B::ReprintOnNewPage, &B::DrillDown, &B::ResetPageNumbers});
    // Numbering can only restart on a page of the group's own.
    if (Tag == 3 && Checked)
        if (auto* band = ModifiableFirst<B>(GetDesigner())) band->SetStartNewPage(true);
    return result;
}

void TrptColumnHeaderEditor::GetMenuItems()
{
    // The common band menu is not called, so stretching is the one item offered. It keeps the
    // number 10 that it has in TrptBandEditor.
    if (TrptBand* band = SingleBand()) AddMenuItem(Caption("mvStretch"), 10, band->GetStretched());
}

bool TrptColumnHeaderEditor::Execute(Integer Tag, bool Checked)
{
    TrptBand* band = ModifiableBand();
    if (!band) return false;
    // Tag 10 is handled here because the common Execute is not called; other tags change nothing
    // but still return true.
    if (Tag == 10) band->SetStretched(Checked);
    return true;
}

void TrptPageFooterEditor::GetMenuItems()
{
    // Builds its menu without the common band items, so a page footer shows just the two printing
    // flags. The cast is made directly to TrptPageFooter, since SingleBand would give a plain
    // TrptBand.
    auto* band = SingleSelection(GetDesigner()) ? dynamic_cast<TrptPageFooter*>(GetComponent()) : nullptr;
    if (!band) return;
    AddMenuItem(Caption("bvOnFirst"), 0, band->PrintOnFirstPage);
    AddMenuItem(Caption("bvOnLast"), 1, band->PrintOnLastPage);
}

bool TrptPageFooterEditor::Execute(Integer Tag, bool Checked)
{
    // The common band commands are not reached from here, so tags 10 to 14 have no effect on a
    // page footer.
    auto* band = ModifiableFirst<TrptPageFooter>(GetDesigner());
    if (!band) return false;
    if (Tag == 0) band->PrintOnFirstPage = Checked;
    else if (Tag == 1) band->PrintOnLastPage = Checked;
    return true;
}

// ---- pages, dialog controls, subreports ----

bool TrptPageEditor::Edit()
{
    auto* page = dynamic_cast<TrptReportPage*>(GetComponent());
    // A subreport's page is not edited on its own: rptApplyPageLayout gives it the settings of the
    // page the subreport lies on.
    if (!page || page->IsSubreportPage()) return false;
    // The dialog receives the designer and edits its current page; the component serves only for
    // the test above.
    TrptPageEditorForm dialog(GetDesigner());
    return dialog.ShowModal() == mrOk;
}

bool TrptDialogControlEditor::Edit()
{
    auto* control = dynamic_cast<TrptDialogControl*>(GetComponent());
    if (!control || !GetDesigner()) return false;
    // Remembers whether the control already had a handler name, because OnClick may be filled in
    // below and could no longer tell.
    const bool named = !control->OnClick.empty();
    // An existing handler is just jumped to, and false reports that nothing was changed. A stored
    // name whose handler is not found falls through, and a handler is opened under that same name.
    if (named && rptJumpToEventHandler(GetDesigner(), control->OnClick)) return false;
    // A control named Button1 gets Button1OnClick. The name is stored first because the call below
    // reads it from the control.
    if (!named) control->OnClick = control->GetName() + "OnClick";
    try {
        rptOpenNewEventHandler(GetDesigner(), control->OnClick, rptEventType("TrptNotifyEvent"));
    } catch (...) {
        // Only the name given here is taken back: the one the control had stays stored.
        if (!named) control->OnClick.clear();
        // The exception goes on to the caller once the name has been taken back, so a failed
        // attempt does not end in a true result.
        throw;
    }
    return true;
}

bool TrptSubreportEditor::Edit()
{
    auto* subreport = dynamic_cast<TrptSubreport*>(GetComponent());
    // Editing a subreport means showing its page in the designer. The object itself is not
    // changed, so the method returns false in either case.
    if (subreport && subreport->GetPage() && GetDesigner()) GetDesigner()->SetPage(subreport->GetPage());
    return false;
}

void TrptSubreportEditor::GetMenuItems()
{
    if (auto* subreport = dynamic_cast<TrptSubreport*>(GetComponent()))
        AddMenuItem(Caption("srParent"), 0, subreport->PrintOnParent);
}

bool TrptSubreportEditor::Execute(Integer Tag, bool Checked)
{
    // Works on the editor's own component and not on the selection, so other selected subreports
    // keep their setting.
    auto* subreport = dynamic_cast<TrptSubreport*>(GetComponent());
    if (!subreport || !Modifiable(subreport)) return false;
    if (Tag == 0) subreport->PrintOnParent = Checked;
    return true;
}

// ---- registration ----

namespace {

// The palette's categories of the standard objects.
const char* const kCategories[] = {"Draw", "Other"};

} // namespace

void RegisterStandardObjects()
{
    TrptObjectCollection* objects = GetObjectRegistry();
    const TClass line = TrptLineView::StaticClass();
    const TClass shape = TrptShapeView::StaticClass();
    objects->RegisterObjectEx(TrptMemoView::StaticClass(), nullptr, String(), String(), 0, 2,
                              rptDataPageKind | rptReportPageKind);
    objects->RegisterObjectEx(TrptPictureView::StaticClass(), nullptr, String(), String(), 0, 3, 0);
    objects->RegisterObjectEx(TrptSubreport::StaticClass(), nullptr, String(), String(), 0, 4,
                              rptReportPageKind | rptDotMatrixPageKind);
    objects->RegisterObjectEx(TrptSysMemoView::StaticClass(), nullptr, String(), String(), 0, 32, 0);
    // The categories are entered before the line and shape entries that name "Draw". The spelling
    // in kCategories has to match the text used in those entries.
    objects->RegisterCategory(kCategories[0], nullptr, 6, "obCatDraw");
    objects->RegisterCategory(kCategories[1], nullptr, 66, "obCatOther");
    // One class is entered several times to give several palette entries. The line and the shape
    // each have five, told apart by the number after the category, 0 to 4.
    objects->RegisterObjectEx(line, nullptr, String(), "Draw", 0, 5, rptDataPageKind | rptReportPageKind);
    objects->RegisterObjectEx(line, nullptr, "obDiagLine", "Draw", 1, 7, 0);
    objects->RegisterObjectEx(line, nullptr, "obDiagLine", "Draw", 2, 63, 0);
    objects->RegisterObjectEx(line, nullptr, "obDiagLine", "Draw", 3, 64, 0);
    objects->RegisterObjectEx(line, nullptr, "obDiagLine", "Draw", 4, 65, 0);
    objects->RegisterObjectEx(shape, nullptr, "obRect", "Draw", 0, 8, 0);
    objects->RegisterObjectEx(shape, nullptr, "obRoundRect", "Draw", 1, 9, 0);
    objects->RegisterObjectEx(shape, nullptr, "obEllipse", "Draw", 2, 10, 0);
    objects->RegisterObjectEx(shape, nullptr, "obTrian", "Draw", 3, 11, 0);
    objects->RegisterObjectEx(shape, nullptr, "obDiamond", "Draw", 4, 31, 0);
}

void UnregisterStandardObjects()
{
    TrptObjectCollection* objects = GetObjectRegistry();
    for (TClass cls : {TrptMemoView::StaticClass(), TrptPictureView::StaticClass(), TrptSubreport::StaticClass(),
                       TrptSysMemoView::StaticClass(), TrptLineView::StaticClass(), TrptShapeView::StaticClass()})
        objects->UnregisterObject(cls);
    // The categories are the entries without a class.
    for (Integer i = objects->GetCount() - 1; i >= 0; --i) {
        // Counting down keeps the index right while entries are deleted: removing entry 5 moves
        // the old entry 6 to 5, which has already been visited.
        const TrptObjectItem* item = objects->GetItem(i);
        // Both tests are needed. Objects placed in a category have a class and are passed over,
        // and categories with other names stay registered.
        if (!item->ObjectClass && std::find(std::begin(kCategories), std::end(kCategories), item->Category) !=
                                      std::end(kCategories))
            objects->Delete(i);
    }
}

void RegisterStandardComponentEditors()
{
    const TClass line = TrptLineView::StaticClass();
    // The view editor itself is entered by the report library, ahead of these, which
    // keeps every lookup as it would be with the view editor in its place here.
    TrptComponentEditorCollection* editors = GetComponentEditorRegistry();
    // Pairs each object class with the editor class that serves it. One editor can serve several
    // classes, as TrptMemoEditor and TrptLineEditor do for the normal and the dot-matrix objects.
    editors->RegisterEditor<TrptPageEditor>(TrptReportPage::StaticClass());
    editors->RegisterEditor<TrptMemoEditor>(TrptMemoView::StaticClass());
    editors->RegisterEditor<TrptSysMemoEditor>(TrptSysMemoView::StaticClass());
    editors->RegisterEditor<TrptMemoEditor>(TrptDMPMemoView::StaticClass());
    editors->RegisterEditor<TrptLineEditor>(line);
    editors->RegisterEditor<TrptLineEditor>(TrptDMPLineView::StaticClass());
    editors->RegisterEditor<TrptPictureEditor>(TrptPictureView::StaticClass());
    // The general band editor is entered for TrptBand, and the band classes with commands of their
    // own follow with their own editors. A new band class that needs extra menu items gets its own
    // entry here.
    editors->RegisterEditor<TrptBandEditor>(TrptBand::StaticClass());
    editors->RegisterEditor<TrptDataBandEditor>(TrptDataBand::StaticClass());
    editors->RegisterEditor<TrptHeaderEditor>(TrptHeader::StaticClass());
    editors->RegisterEditor<TrptPageHeaderEditor>(TrptPageHeader::StaticClass());
    editors->RegisterEditor<TrptPageFooterEditor>(TrptPageFooter::StaticClass());
    editors->RegisterEditor<TrptGroupHeaderEditor>(TrptGroupHeader::StaticClass());
    editors->RegisterEditor<TrptColumnHeaderEditor>(TrptColumnHeader::StaticClass());
    editors->RegisterEditor<TrptColumnFooterEditor>(TrptColumnFooter::StaticClass());
    editors->RegisterEditor<TrptOverlayEditor>(TrptOverlay::StaticClass());
    editors->RegisterEditor<TrptDialogControlEditor>(TrptDialogControl::StaticClass());
    editors->RegisterEditor<TrptSubreportEditor>(TrptSubreport::StaticClass());
}

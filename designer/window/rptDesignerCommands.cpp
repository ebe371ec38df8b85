/*
 * Carries out the designer's editing commands on whatever the window shows: the code window when
 * there is no page, else the page's surface and the shared list of selected objects. The usual
 * path is to change the objects, tell the window through SelectionChanged or ReloadObjects, and
 * call SetModified so that the change is recorded. Insertion takes two steps: StartInsertion arms
 * the surface, and InsertDone makes the object once a place has been chosen. The search and the
 * format sample are kept between calls, so Find Next can go on and new texts can take the last
 * formatting.
 */
#include "designer/window/rptDesignerCommands.h"

#include "designer/editors/rptHighlightEditor.h"
#include "designer/editors/rptTabOrderEditor.h"

#include "designer/surface/rptClipboard.h"
#include "designer/surface/rptPageSurface.h"
#include "designer/tools/rptSynMemo.h"
#include "designer/window/rptDesgn.h"
#include "designer/window/rptDesignerActions.h"
#include "designer/window/rptDesignerForm.h"
#include "designer/window/rptObjectPalette.h"
#include "platform/core/Format.h"
#include "platform/rtti/TypInfo.h"
#include "platform/core/Lists.h"
#include "platform/stdctrls/ExtCtrls.h"
#include "platform/stdctrls/StdCtrls.h"
#include "platform/ui/Dialogs.h"
#include "report/rptBands.h"
#include "report/rptDMPObjects.h"
#include "report/rptDialog.h"
#include "report/rptDialogComponent.h"
#include "report/rptMemoView.h"
#include "report/rptPages.h"
#include "report/rptRegistry.h"
#include "report/rptReport.h"
#include "report/rptResources.h"
#include "report/rptSearchDialog.h"

#include <memory>

namespace {

// The list holds untyped pointers, which must have been stored as TrptComponent. An empty list
// gives nil, so callers have to allow for no selection.
TrptComponent* FirstOf(TList* List)
{
    return List->Count() > 0 ? static_cast<TrptComponent*>(List->Get(0)) : nullptr;
}

} // namespace

TrptDesignerCommands::TrptDesignerCommands(TrptDesignerForm* Window)
    : window_(Window), clipboard_(Window)
{
    clipboard_.PictureCache = Window->GetPictureCache();
}

// A window without a page is on the code page. Methods that use the page or its objects test this
// first, because GetPage is nil there.
bool TrptDesignerCommands::OnCodePage() const
{
    return window_->GetPage() == nullptr;
}

// The list is the window's own and changing it notifies nobody, so SelectionChanged has to follow.
void TrptDesignerCommands::SelectOnly(TrptComponent* Object)
{
    TList* selected = window_->GetSelectedObjects();
    selected->Clear();
    selected->Add(Object);
    window_->SelectionChanged(window_);
}

// ---- Edit menu ------------------------------------------------------------------------------

void TrptDesignerCommands::Cut()
{
    if (OnCodePage()) {
        window_->GetCodeWindow()->CutToClipboard();
        return;
    }
    // Copying comes first: once DeleteObjects has run, the selected objects are gone.
    clipboard_.Copy();
    // The surface reports the deletion, which records the change.
    window_->GetSurface()->DeleteObjects();
}

void TrptDesignerCommands::Copy()
{
    if (OnCodePage()) {
        window_->GetCodeWindow()->CopyToClipboard();
        return;
    }
    clipboard_.Copy();
    // What was copied can be pasted at once.
    window_->GetActions()->UpdatePaste();
}

void TrptDesignerCommands::Paste()
{
    if (OnCodePage()) {
        window_->GetCodeWindow()->PasteFromClipboard();
        return;
    }
    // The count is taken before pasting, so that the page tabs are rebuilt only when it changed.
    const Integer pages = window_->GetReport()->GetPagesCount();
    clipboard_.Paste();
    // Pasted subreports brought pages of their own.
    if (window_->GetReport()->GetPagesCount() != pages) window_->ReloadPageTabs();
    TrptPageSurface* surface = window_->GetSurface();
    if (surface->GetView()) surface->GetView()->BringSurfaceToFront();
    // Read after the paste, when the selection decides what follows. If the page itself is
    // selected there is nothing to move, and neither branch below runs.
    TrptComponent* first = FirstOf(window_->GetSelectedObjects());
    // On a dialog page the pasted objects stay where they were copied from.
    if (dynamic_cast<TrptDialogComponent*>(first) || dynamic_cast<TrptDialogPage*>(window_->GetPage()))
        window_->SetModified(true);
    else if (first != window_->GetPage())
        // The pasted objects follow the pointer; the click that places them records them.
        surface->StartPasteMove();
    window_->SelectionChanged(window_);
}

// The code page answers true without looking at the clipboard; the object clipboard is asked only
// when a page is shown.
bool TrptDesignerCommands::PasteEnabled() const
{
    return OnCodePage() || clipboard_.PasteAvailable();
}

// Does nothing on the code page. On a page no SetModified is needed here, because the surface
// reports the deletion.
void TrptDesignerCommands::Delete()
{
    if (!OnCodePage()) window_->GetSurface()->DeleteObjects();
}

void TrptDesignerCommands::SelectAll()
{
    if (OnCodePage()) {
        window_->GetCodeWindow()->SelectAll();
        return;
    }
    rptSelectAll(window_->GetPage(), window_->GetSelectedObjects());
    window_->SelectionChanged(window_);
}

void TrptDesignerCommands::BringToFront()
{
    if (OnCodePage()) return;
    rptBringToFront(window_->GetSelectedObjects());
    window_->ReloadObjects();
    window_->SetModified(true);
}

void TrptDesignerCommands::SendToBack()
{
    if (OnCodePage()) return;
    rptSendToBack(window_->GetSelectedObjects());
    window_->ReloadObjects();
    window_->SetModified(true);
}

// Only a dialog page has a tab order to edit; the cast also fails for the nil page of the code
// page.
void TrptDesignerCommands::TabOrder()
{
    if (!dynamic_cast<TrptDialogPage*>(window_->GetPage())) return;
    TrptTabOrderEditorForm dialog(window_);
    if (dialog.ShowModal() == mrOk) window_->SetModified(true);
    // The order of the objects may have changed (or come back).
    window_->ReloadObjects();
}

void TrptDesignerCommands::Group()
{
    if (OnCodePage()) return;
    window_->GetSurface()->GroupSelection();
    window_->SetModified(true);
}

void TrptDesignerCommands::Ungroup()
{
    if (OnCodePage()) return;
    window_->GetSurface()->UngroupSelection();
    window_->SetModified(true);
}

// Opens the editor of the first selected object and returns true only if the editor reports a
// change. No selection, the rfDontEdit restriction, a class without an editor and a cancelled
// dialog all give false and leave the report unmodified. The registry's editor is owned here and
// freed on return.
bool TrptDesignerCommands::Edit()
{
    TrptComponent* object = FirstOf(window_->GetSelectedObjects());
    if (!object || object->GetRestrictions().Contains(rfDontEdit)) return false;
    std::unique_ptr<TrptComponentEditor> editor(
        GetComponentEditorRegistry()->GetComponentEditor(object, window_, nullptr));
    if (!editor || !editor->HasEditor() || !editor->Edit()) return false;
    window_->SetModified(true);
    // The page's own dialog may have changed its paper: the surface takes the new size.
    if (object == window_->GetPage()) window_->SetPageBounds();
    return true;
}

// ---- find and replace ---------------------------------------------------------------------

void TrptDesignerCommands::Find(bool Replace)
{
    TrptSearchDialog dialog(Application);
    dialog.ReplacePanel->SetVisible(Replace);
    // Objects are searched from the first one anyway.
    if (!OnCodePage()) dialog.TopCB->SetEnabled(false);
    if (dialog.ShowModal() != mrOk) return;
    StartSearch(dialog.TextE->GetText(), dialog.ReplaceE->GetText(), dialog.CaseCB->GetChecked(), Replace,
                dialog.TopCB->GetChecked());
}

// Stores the request in search_ for FindNext to reuse, then runs it. FromTop counts only on the
// code page: with the caret at offset 120 the search starts at 120, or at 0 when FromTop is set.
// Objects start at 0 either way.
void TrptDesignerCommands::StartSearch(const String& Text, const String& ReplaceText, bool CaseSensitive,
                                       bool Replace, bool FromTop)
{
    search_.FindText = Text;
    search_.ReplaceText = ReplaceText;
    search_.CaseSensitive = CaseSensitive;
    search_.Replace = Replace;
    search_.Start = 0;
    if (OnCodePage() && !FromTop) search_.Start = window_->GetCodeWindow()->GetPosOffset();
    findNextEnabled_ = true;
    RunSearch();
}

// Does nothing until a first search has been started. It runs the same search_ without resetting
// Start or Replace, so after a replace it goes on replacing.
void TrptDesignerCommands::FindNext()
{
    if (findNextEnabled_) RunSearch();
}

void TrptDesignerCommands::RunSearch()
{
    // Asked until it answers All: the search then replaces without asking.
    auto confirm = [this]() {
        // The scope marks are needed because the Format method of this class hides the global
        // function. Closing the box without choosing a button counts as Cancel, like any answer
        // not tested below.
        const Integer answer = MessageDlg(::Format(GetResources()->Get("dsReplace"), {search_.FindText}), mtConfirmation,
                                          {mbYes, mbNo, mbCancel, mbAll}, 0);
        return answer == mrYes ? raYes : answer == mrAll ? raAll : answer == mrNo ? raNo : raCancel;
    };
    TrptTextSearch::TResult result;
    if (OnCodePage())
        result = search_.RunInCode(window_->GetCodeWindow()->CodeText(), confirm);
    else
        result = search_.Run(window_->GetObjects(), [this](TrptComponent* o) { SelectOnly(o); }, confirm);
    if (result.Modified) window_->SetModified(true);
    if (!result.Found)
        MessageDlg(::Format(GetResources()->Get("dsTextNotFound"), {search_.FindText}), mtInformation, {mbOK}, 0);
}

// ---- alignment and formatting -----------------------------------------------------------------

void TrptDesignerCommands::Align(TrptAlignCommand Command)
{
    if (OnCodePage()) return;
    TrptPageSurface* surface = window_->GetSurface();
    // The bounds are in screen pixels at the current zoom, so they are divided by the scale: a
    // surface 1500 wide at scale 1.5 is passed on as 1000.
    const TRect bounds = surface->SurfaceBounds();
    const Extended scale = surface->GetScale();
    if (rptAlignObjects(Command, window_->GetSelectedObjects(), (bounds.Right - bounds.Left) / scale,
                        (bounds.Bottom - bounds.Top) / scale))
        window_->SetModified(true);
}

bool TrptDesignerCommands::Format(Integer Tag, const TrptFormatValues& Values)
{
    // A copy is made because the grid steps come from the surface, not from the caller. The call
    // also gets sample_, which InsertDone later applies to each new text.
    TrptFormatValues values = Values;
    values.GridX = window_->GetSurface()->GridX;
    values.GridY = window_->GetSurface()->GridY;
    const TrptFormatResult result = rptApplyFormat(Tag, values, window_->GetSelectedObjects(), &sample_);
    if (result.WorkspaceColor) window_->GetSurface()->SetWorkspaceColor(values.Color);
    if (result.Changed) window_->SetModified(true);
    return result.Changed;
}

void TrptDesignerCommands::EditHighlight()
{
    TList* selected = window_->GetSelectedObjects();
    auto* first = dynamic_cast<TrptMemoView*>(FirstOf(selected));
    if (OnCodePage() || !first) return;
    TrptHighlightEditorForm editor(window_);
    editor.MemoView = first;
    if (editor.ShowModal() != mrOk) return;
    // The dialog changed only the first text. The rest of the selection takes its highlight from
    // there, starting at index 1, and objects that are not memos are skipped.
    for (Integer i = 1; i < selected->Count(); ++i)
        if (auto* memo = dynamic_cast<TrptMemoView*>(static_cast<TrptComponent*>(selected->Get(i))))
            memo->SetHighlight(first->GetHighlight());
    window_->SetModified(true);
}

// ---- palette ------------------------------------------------------------------------------------

void TrptDesignerCommands::StartInsertion(Integer RegistryIndex)
{
    TrptPage* page = window_->GetPage();
    TrptObjectCollection* registry = GetObjectRegistry();
    // An index outside the registry, or an item without a class below, starts nothing.
    if (!page || RegistryIndex < 0 || RegistryIndex >= registry->GetCount()) return;
    const TrptObjectItem* item = registry->GetItem(RegistryIndex);
    if (!item->ObjectClass) return;
    const TrptFloatPoint size = rptInsertionSize(item->ObjectClass, page, window_->GetUnits());
    window_->GetSurface()->StartInsertion(item->ObjectClass, item->Flags, size.X, size.Y);
}

// Passing no class ends a pending insertion before the tool is changed; then the listener, if
// there is one, is told.
void TrptDesignerCommands::ChooseSelectTool()
{
    TrptPageSurface* surface = window_->GetSurface();
    surface->StartInsertion(nullptr, 0, 0, 0);
    surface->SetTool(tlSelect);
    if (OnSelectTool) OnSelectTool(surface);
}

void TrptDesignerCommands::InsertDone(TObject*)
{
    TrptPageSurface* surface = window_->GetSurface();
    const TrptFloatRect& rect = surface->GetInsertRect();
    // The insertion ends; the select tool comes back, unless a text was just made with
    // the text tool, which stays for the next one.
    auto backToSelect = [&](bool KeepTextTool) {
        if (KeepTextTool && TextToolDown)
            surface->StartInsertion(nullptr, 0, 0, 0);
        else
            ChooseSelectTool();
    };
    // A subreport needs a page of its own: where new pages are forbidden, none is made.
    const TClass insertClass = surface->GetInsertClass();
    const bool needsPage = insertClass && insertClass->InheritsFrom(TrptSubreport::StaticClass());
    // A refused insertion goes back to the select tool, even from the text tool. A subreport is
    // refused where pages may not be created, although other objects are still allowed. A top of
    // -1 is refused as well, while 0 is accepted.
    if (!rptDesignerAllows(drDontInsertObject) || (needsPage && !rptDesignerAllows(drDontCreatePage)) ||
        rect.Top < 0) {
        backToSelect(false);
        return;
    }
    // The class and flags are read together now, because ending or restarting the insertion below
    // changes what the surface holds.
    const TrptInsertion insertion{surface->GetInsertClass(), surface->GetInsertFlags(), rect};
    TrptComponent* object = rptMakeInsertedObject(window_->GetPage(), window_->GetObjects(), insertion);
    if (!object) return;
    if (rptInsertionContinues(insertion.ObjectClass))
        surface->StartInsertion(insertion.ObjectClass, insertion.Flags, 0, 0);
    else
        backToSelect(true);
    if (auto* memo = dynamic_cast<TrptCustomMemoView*>(object)) sample_.ApplySample(memo);
    // Has to come before EditInserted, which edits the selection.
    SelectOnly(object);
    // For a subreport the handler runs before its page is set.
    if (const TrptDesigner* component = CurrentDesigner(); component && component->OnInsertObject)
        component->OnInsertObject(object);
    if (auto* subreport = dynamic_cast<TrptSubreport*>(object)) {
        // The subreport's own page comes at the end of the report and is shown; it is of
        // the kind a new page of this report is.
        TrptReport* report = window_->GetReport();
        subreport->SetPage(rptNewSubreportPage(report));
        // Pages count from 0, so with four pages the new one is shown as index 3.
        window_->ReloadPages(report->GetPagesCount() - 1);
        window_->SetModified(true);
        return;
    }
    // Recorded before the editor opens, so cancelling the editor does not lose the insertion.
    window_->SetModified(true);
    EditInserted(object);
    if (surface->GetView()) surface->GetView()->BringSurfaceToFront();
}

// Object serves only for the type tests. Edit works on the first selected object, so the caller
// must have selected Object already.
void TrptDesignerCommands::EditInserted(TrptComponent* Object)
{
    // Dialog controls and components are edited in place on their form.
    if (window_->GetEditAfterInsert() && !dynamic_cast<TrptDialogControl*>(Object) &&
        !dynamic_cast<TrptDialogComponent*>(Object))
        Edit();
}

void TrptDesignerCommands::RunWizard(Integer RegistryIndex)
{
    TrptWizardCollection* registry = GetWizardRegistry();
    if (RegistryIndex < 0 || RegistryIndex >= registry->GetCount()) return;
    // The wizard is created with the window as owner but is deleted as soon as it has run.
    std::unique_ptr<TrptCustomWizard> wizard(
        static_cast<TrptCustomWizard*>(CreateObject(registry->GetItem(RegistryIndex)->WizardClass, window_)));
    if (wizard->Execute()) window_->SetModified(true);
}

TrptBandPlacement TrptDesignerCommands::BandPlacement() const
{
    TrptPageSurface* surface = window_->GetSurface();
    return {window_->GetUnits(), surface->FreeBands, surface->GetBandCaptionHeight(), surface->GridY};
}

TrptBand* TrptDesignerCommands::InsertBand(Integer Tag)
{
    TrptPage* page = window_->GetPage();
    if (!page) return nullptr;
    TrptBand* band = rptInsertBand(page, Tag, BandPlacement());
    if (band) TakeNewBand(band);
    return band;
}

// Shared by InsertBand and AddChildBand for a band that is already made: adds it to the window's
// objects, selects it alone, records the change and returns to the select tool. Selecting comes
// before EditInserted for the same reason as in InsertDone.
void TrptDesignerCommands::TakeNewBand(TrptBand* Band)
{
    window_->GetObjects()->Add(static_cast<TrptComponent*>(Band));
    TList* selected = window_->GetSelectedObjects();
    selected->Clear();
    selected->Add(static_cast<TrptComponent*>(Band));
    window_->SetModified(true);
    window_->SelectionChanged(window_);
    window_->GetSurface()->SetTool(tlSelect);
    if (OnSelectTool) OnSelectTool(window_->GetSurface());
    EditInserted(Band);
}

void TrptDesignerCommands::AddChildBand()
{
    // Only the first selected object counts; if it is not a band, the cast gives nil.
    auto* band = dynamic_cast<TrptBand*>(FirstOf(window_->GetSelectedObjects()));
    if (!window_->GetPage() || !rptChildBandAllowed(band)) return;
    TakeNewBand(rptAddChildBand(band, BandPlacement()));
}

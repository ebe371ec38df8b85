/*
 * Builds the designer window's actions from one static table and binds each to a handler that
 * forwards to the window or to one of its command objects. The constructor registers every row by
 * name, then puts the actions on the list and sets their captions; from then on the class reaches
 * an action through Find. State flows the other way: UpdateControls combines the window's enabling
 * table with the restrictions, while a timer refreshes Paste alone. The tool bar commands also
 * hold the control they show and, for a docked one, the extent of its site.
 */
#include "designer/window/rptDesignerActions.h"

#include "designer/surface/rptPageSurface.h"
#include "designer/tools/rptDataTree.h"
#include "designer/tools/rptObjectInspector.h"
#include "designer/tools/rptReportTree.h"
#include "designer/tools/rptSynMemo.h"
#include "designer/window/rptAboutBox.h"
#include "designer/window/rptConnEditor.h"
#include "designer/window/rptDesgn.h"
#include "designer/window/rptDesignerCommands.h"
#include "designer/window/rptDesignerForm.h"
#include "designer/window/rptDesignerToolBars.h"
#include "designer/window/rptFileCommands.h"
#include "designer/window/rptFormatTools.h"
#include "designer/window/rptNewItemDialog.h"
#include "designer/window/rptOptionsDialog.h"
#include "designer/window/rptPageCommands.h"
#include "designer/window/rptReportDataDialog.h"
#include "designer/window/rptReportSettingsDialog.h"
#include "designer/window/rptStyleEditor.h"
#include "designer/window/rptVariablesEditor.h"
#include "platform/stdctrls/ComCtrlsToolBar.h"
#include "platform/stdctrls/Menus.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/Timer.h"
#include "report/rptDMPObjects.h"
#include "report/rptDialog.h"
#include "report/rptDialogComponent.h"
#include "report/rptDock.h"
#include "report/rptPages.h"
#include "report/rptResources.h"

// The constructor expects an action for each row, so a new row also needs a run or
// AddToolbarCommand call there, and a new command needs a row here. Row order becomes the order of
// the action list.
const std::vector<TrptCommandInfo>& rptDesignerCommandTable()
{
    static const std::vector<TrptCommandInfo> table = {
        {"NewItemCmd", "File", 2418, "", -1},
        {"NewReportCmd", "File", 2419, "", 0},
        {"NewPageCmd", "File", 2420, "", 10},
        {"NewDialogCmd", "File", 2421, "", 11},
        {"OpenCmd", "File", 2422, "Ctrl+O", 1},
        {"SaveCmd", "File", 2423, "Ctrl+S", 2},
        {"SaveAsCmd", "File", 2424, "", -1},
        {"PreviewCmd", "File", 2427, "Ctrl+P", 3},
        {"PageSettingsCmd", "File", 2426, "", 13},
        {"ExitCmd", "File", 2428, "Alt+X", -1},
        {"UndoCmd", "Edit", 2405, "Ctrl+Z", 8},
        {"RedoCmd", "Edit", 2406, "", 9},
        {"CutCmd", "Edit", 2407, "Ctrl+X", 5},
        {"CopyCmd", "Edit", 2408, "Ctrl+C", 6},
        {"PasteCmd", "Edit", 2409, "Ctrl+V", 7},
        {"DeleteCmd", "Edit", 2412, "", 51},
        {"DeletePageCmd", "Edit", 2413, "", 12},
        {"SelectAllCmd", "Edit", 2414, "Ctrl+A", -1},
        {"GroupCmd", "Edit", 2410, "", 94},
        {"UngroupCmd", "Edit", 2411, "", 16},
        {"EditCmd", "Edit", 2415, "", -1},
        {"FindCmd", "Edit", 2380, "Ctrl+F", -1},
        {"ReplaceCmd", "Edit", 2382, "Ctrl+R", -1},
        {"FindNextCmd", "Edit", 2381, "F3", -1},
        {"BringToFrontCmd", "Edit", 2416, "", 14},
        {"SendToBackCmd", "Edit", 2417, "", 15},
        {"ReportDataCmd", "Report", 2384, "", 53},
        {"VariablesCmd", "Report", 2425, "", 52},
        {"ReportStylesCmd", "Report", 2386, "", 87},
        {"ReportOptionsCmd", "Report", 2385, "", -1},
        {"ShowRulersCmd", "View", 2397, "", -1},
        {"ShowGuidesCmd", "View", 2398, "", -1},
        {"DeleteGuidesCmd", "View", 2399, "", -1},
        {"OptionsCmd", "View", 2400, "", -1},
        {"HelpContentsCmd", "Help", 2402, "F1", -1},
        {"AboutCmd", "Help", 2403, "", -1},
        {"ToolbarsCmd", "Toolbars", 2388, "", -1},
        {"StandardTBCmd", "Toolbars", 2389, "", -1},
        {"TextTBCmd", "Toolbars", 2390, "", -1},
        {"FrameTBCmd", "Toolbars", 2391, "", -1},
        {"AlignTBCmd", "Toolbars", 2392, "", -1},
        {"ExtraTBCmd", "Toolbars", 2393, "", -1},
        {"InspectorTBCmd", "Toolbars", 2394, "F11", -1},
        {"DataTreeTBCmd", "Toolbars", 2395, "", -1},
        {"ReportTreeTBCmd", "Toolbars", 2396, "", -1},
    };
    return table;
}

namespace {

// Scans the table and compares text, not pointers. An unknown name throws while the window is
// being built, so a misspelt command shows up at once.
const TrptCommandInfo& CommandInfo(const char* Name)
{
    for (const TrptCommandInfo& info : rptDesignerCommandTable())
        if (String(info.Name) == Name) return info;
    throw EComponentError(String("No designer command is named ") + Name);
}

// Help Contents: the help for what the designer shows: the script on the code page, the
// dialog page, a dialog component (a stand-in of the class, whose topic is shared by all
// of them) when one is selected first, else the designer itself.
void ShowDesignerHelp(TrptDesignerForm* w)
{
    TrptResources* resources = GetResources();
    // No page means the code page is shown. A dialog page is tested before the selection, so a
    // component selected on a dialog page still gets the topic of the page.
    if (!w->GetPage()) {
        resources->ShowHelp(w->GetCodeWindow());
    } else if (auto* dialogPage = dynamic_cast<TrptDialogPage*>(w->GetPage())) {
        resources->ShowHelp(dialogPage);
    } else if (w->GetSelectedObjects()->GetCount() > 0 &&
               dynamic_cast<TrptDialogComponent*>(static_cast<TrptComponent*>(w->GetSelectedObjects()->Get(0)))) {
        TrptDialogComponent standIn(nullptr);
        resources->ShowHelp(&standIn);
    } else {
        resources->ShowHelp(w);
    }
}

} // namespace

// The tool bars, inspector and both trees must exist before this runs, since their pointers are
// read and stored here. The command objects are fetched from the window when a handler runs, so
// they may be created later. The handlers capture this object and the window, so both have to live
// as long as the actions do.
TrptDesignerActions::TrptDesignerActions(TrptDesignerForm* Window)
    : window_(Window), list_(new TActionList(Window)), timer_(new TTimer(Window))
{
    list_->SetName("ActionList");
    timer_->SetName("Timer");
    timer_->SetInterval(1000);
    timer_->OnTimer = TNotifyEvent([this](TObject*) { UpdatePaste(); });
    TrptDesignerForm* w = Window;
    // Binds a handler to the table row of that name. The calls need not follow the table:
    // ReportDataCmd is registered second but stands in the 27th row, and the loop at the end of
    // the constructor fills the list in table order.
    auto run = [this](const char* Name, std::function<void()> Run) { Add(CommandInfo(Name), std::move(Run)); };
    // The dialogs of the File and Report menus.
    run("NewItemCmd", [w] { rptNewItemCommand(w); });
    run("ReportDataCmd", [w] { rptReportDataCommand(w); });
    run("VariablesCmd", [w] { rptVariablesCommand(w); });
    run("ReportStylesCmd", [w] { rptStylesCommand(w); });
    run("ReportOptionsCmd", [w] { rptReportOptionsCommand(w); });

    // ---- File ----
    run("NewReportCmd", [w] { w->GetFileCommands()->NewReport(w->GetSurface()->GetBandCaptionHeight()); });
    run("NewPageCmd", [w] { w->GetPageCommands()->NewPage(); });
    run("NewDialogCmd", [w] { w->GetPageCommands()->NewDialog(); });
    // The restriction is asked again when the command runs, so one that came into force after the
    // last UpdateControls still holds.
    run("OpenCmd", [w] {
        if (rptDesignerAllows(drDontLoadReport)) w->GetFileCommands()->LoadFile(String(), true);
    });
    // A value still being typed in the object inspector is committed first, so that it goes into
    // the saved report; a locked inspector is left alone. Save As differs only in the first
    // argument of SaveFile.
    run("SaveCmd", [w] {
        if (!rptDesignerAllows(drDontSaveReport)) return;
        if (!w->GetInspector()->GetLocked()) w->GetInspector()->CommitEdit();
        w->GetFileCommands()->SaveFile(false, true);
    });
    run("SaveAsCmd", [w] {
        if (!rptDesignerAllows(drDontSaveReport)) return;
        if (!w->GetInspector()->GetLocked()) w->GetInspector()->CommitEdit();
        w->GetFileCommands()->SaveFile(true, true);
    });
    run("PreviewCmd", [w] {
        if (rptDesignerAllows(drDontPreviewReport)) w->PreviewReport();
    });
    run("PageSettingsCmd", [w] { w->GetPageCommands()->PageSettings(); });
    run("ExitCmd", [w] { w->Close(); });

    // ---- Edit: on the code page Undo is the code window's own ----
    run("UndoCmd", [this, w] {
        if (w->GetPage()) w->Undo();
        else w->GetCodeWindow()->Undo();
        // The undo just made may have been the last one, so the action's state is refreshed at
        // once.
        UpdateUndo();
    });
    run("RedoCmd", [w] { w->Redo(); });
    run("CutCmd", [w] { w->GetCommands()->Cut(); });
    run("CopyCmd", [w] { w->GetCommands()->Copy(); });
    run("PasteCmd", [w] { w->GetCommands()->Paste(); });
    run("DeleteCmd", [w] { w->GetCommands()->Delete(); });
    run("DeletePageCmd", [w] { w->GetPageCommands()->DeletePage(); });
    run("SelectAllCmd", [w] { w->GetCommands()->SelectAll(); });
    run("GroupCmd", [w] { w->GetCommands()->Group(); });
    run("UngroupCmd", [w] { w->GetCommands()->Ungroup(); });
    run("EditCmd", [w] { w->GetCommands()->Edit(); });
    run("FindCmd", [w] { w->GetCommands()->Find(false); });
    run("ReplaceCmd", [w] { w->GetCommands()->Find(true); });
    run("FindNextCmd", [w] { w->GetCommands()->FindNext(); });
    run("BringToFrontCmd", [w] { w->GetCommands()->BringToFront(); });
    run("SendToBackCmd", [w] { w->GetCommands()->SendToBack(); });

    // ---- View ----
    run("ShowRulersCmd", [this, w] {
        w->SetShowRulers(!w->GetShowRulers());
        Find("ShowRulersCmd")->SetChecked(w->GetShowRulers());
    });
    run("ShowGuidesCmd", [this, w] {
        w->SetShowGuides(!w->GetShowGuides());
        Find("ShowGuidesCmd")->SetChecked(w->GetShowGuides());
    });
    run("DeleteGuidesCmd", [w] {
        // The cast gives nil for other kinds of page and also on the code page, where GetPage is
        // nil; the report then stays unmodified.
        auto* page = dynamic_cast<TrptReportPage*>(w->GetPage());
        if (!page) return;
        page->ClearGuides();
        w->SetModified(true);
    });
    run("OptionsCmd", [this] { ViewOptions(); });
    // The Help menu is hidden: the command is reached by its key.
    run("HelpContentsCmd", [w] { ShowDesignerHelp(w); });
    run("AboutCmd", [w] {
        TrptAboutForm about(w, TrptAboutLinks{});
        about.ShowModal();
    });

    // ---- Toolbars ----
    run("ToolbarsCmd", [this] { CheckToolbars(); });
    TrptDesignerToolBars* bars = w->GetToolBars();
    AddToolbarCommand(CommandInfo("StandardTBCmd"), bars->StandardTB);
    AddToolbarCommand(CommandInfo("TextTBCmd"), bars->TextTB);
    AddToolbarCommand(CommandInfo("FrameTBCmd"), bars->FrameTB);
    AddToolbarCommand(CommandInfo("AlignTBCmd"), bars->AlignTB);
    AddToolbarCommand(CommandInfo("ExtraTBCmd"), bars->ExtraToolsTB);
    AddToolbarCommand(CommandInfo("InspectorTBCmd"), w->GetInspector());
    AddToolbarCommand(CommandInfo("DataTreeTBCmd"), w->GetDataTree());
    AddToolbarCommand(CommandInfo("ReportTreeTBCmd"), w->GetReportTree());

    // The list keeps the order of the table.
    for (const TrptCommandInfo& info : rptDesignerCommandTable()) Find(info.Name)->SetActionList(list_);
    // Runs last, because it looks up an action for each row of the table.
    ApplyCaptions();
}

// Creates the action, owned by the window, and files it under its name, which must be unique or
// the map loses the earlier action. Without Run, OnExecute stays unset for the caller to fill in:
// AddToolbarCommand needs the finished action for its handler to capture.
TAction* TrptDesignerActions::Add(const TrptCommandInfo& Info, std::function<void()> Run)
{
    auto* action = new TAction(window_);
    action->SetName(Info.Name);
    action->SetCategory(Info.Category);
    action->SetImageIndex(Info.ImageIndex);
    action->SetShortCut(TextToShortCut(Info.Key));
    if (Run) action->OnExecute = TNotifyEvent([Run](TObject*) { Run(); });
    byName_[Info.Name] = action;
    return action;
}

void TrptDesignerActions::AddToolbarCommand(const TrptCommandInfo& Info, TControl* Bar)
{
    TAction* action = Add(Info, nullptr);
    action->OnExecute = TNotifyEvent([this, action, Bar](TObject*) { ToggleToolbar(action, Bar); });
    // The pair lets CheckToolbars correct the mark when the bar was shown or hidden by other means
    // than this command.
    toolbars_.emplace_back(action, Bar);
}

TAction* TrptDesignerActions::Find(const String& Name) const
{
    auto at = byName_.find(Name);
    return at == byName_.end() ? nullptr : at->second;
}

void TrptDesignerActions::ApplyCaptions()
{
    for (const TrptCommandInfo& info : rptDesignerCommandTable())
        Find(info.Name)->SetCaption(GetResourceString(info.CaptionId));
}

// Commands absent from the list below, such as ExitCmd, FindCmd and the tool bar commands, keep
// the enabled state they have. UndoCmd is absent because UpdateUndo works out its state.
void TrptDesignerActions::UpdateControls(const TrptEnabling& E)
{
    const TrptDesignerCommands* commands = window_->GetCommands();
    const TrptPageCommands* pages = window_->GetPageCommands();
    // The restrictions are worded as prohibitions and the answer is the reverse: while
    // drDontLoadReport is in force this gives false and OpenCmd is disabled.
    auto allows = [this](TrptDesignerRestriction Restriction) { return rptDesignerAllows(Restriction); };
    const std::pair<const char*, bool> states[] = {
        {"NewItemCmd", allows(drDontCreateReport)},
        {"NewReportCmd", allows(drDontCreateReport)},
        {"NewPageCmd", pages->NewPageEnabled()},
        {"NewDialogCmd", pages->NewPageEnabled()},
        {"OpenCmd", allows(drDontLoadReport)},
        {"SaveCmd", E.Save},
        {"SaveAsCmd", allows(drDontSaveReport)},
        {"PreviewCmd", allows(drDontPreviewReport)},
        {"PageSettingsCmd", pages->PageSettingsEnabled(E)},
        {"RedoCmd", E.Redo},
        {"CutCmd", E.CutCopy},
        {"CopyCmd", E.CutCopy},
        {"PasteCmd", commands->PasteEnabled()},
        {"DeleteCmd", E.ObjectCommands},
        {"DeletePageCmd", pages->DeletePageEnabled(E)},
        {"SelectAllCmd", E.SelectAll},
        {"GroupCmd", E.Group},
        {"UngroupCmd", E.Group},
        {"EditCmd", E.Edit},
        {"FindNextCmd", commands->FindNextEnabled()},
        {"BringToFrontCmd", E.ObjectCommands},
        {"SendToBackCmd", E.ObjectCommands},
        {"ReportDataCmd", allows(drDontEditReportData)},
        {"VariablesCmd", allows(drDontEditVariables)},
        {"ReportStylesCmd", allows(drDontChangeReportOptions)},
        {"ReportOptionsCmd", allows(drDontChangeReportOptions)},
    };
    // Find gives nil for an unknown name and its result is used directly, so each name above must
    // be in the command table.
    for (const auto& [name, enabled] : states) Find(name)->SetEnabled(enabled);
    UpdateUndo();
    Find("ShowRulersCmd")->SetChecked(window_->GetShowRulers());
    Find("ShowGuidesCmd")->SetChecked(window_->GetShowGuides());
}

void TrptDesignerActions::UpdateUndo()
{
    Find("UndoCmd")->SetEnabled(window_->GetPage() ? window_->UndoAvailable() : window_->GetCodeWindow()->CanUndo());
}

void TrptDesignerActions::UpdatePaste()
{
    Find("PasteCmd")->SetEnabled(window_->GetCommands()->PasteEnabled());
}

// This is also the handler of ToolbarsCmd: running that command changes no bar, it only brings the
// marks up to date.
void TrptDesignerActions::CheckToolbars()
{
    for (const auto& [action, bar] : toolbars_) action->SetChecked(bar->GetVisible());
}

// Flips the bar's visibility and keeps the size of its dock site across the hiding. For example,
// hiding the inspector in a site 200 wide stores 200 in dockWidths_, and showing it again sets the
// site back to 200. A bar outside a TrptDockSite is just shown or hidden.
void TrptDesignerActions::ToggleToolbar(TAction* Command, TControl* Bar)
{
    const bool show = !Bar->GetVisible();
    auto* site = dynamic_cast<TrptDockSite*>(Bar->GetHostDockSite());
    // Read before SetVisible, because hiding the bar may make the site give up its space. An
    // extent of 0 is not stored, so a collapsed site cannot replace a useful size.
    if (!show && site && site->Extent() > 0) dockWidths_[Bar] = site->Extent();
    Bar->SetVisible(show);
    if (show && site) {
        auto at = dockWidths_.find(Bar);
        if (at != dockWidths_.end()) site->SetExtent(at->second);
    }
    Command->SetChecked(show);
}

void TrptDesignerActions::LinkStandardBar()
{
    TrptDesignerToolBars* bars = window_->GetToolBars();
    const std::pair<TToolButton*, const char*> buttons[] = {
        {bars->NewB, "NewReportCmd"},       {bars->OpenB, "OpenCmd"},           {bars->SaveB, "SaveCmd"},
        {bars->PreviewB, "PreviewCmd"},     {bars->NewPageB, "NewPageCmd"},     {bars->NewDialogB, "NewDialogCmd"},
        {bars->DeletePageB, "DeletePageCmd"}, {bars->PageSettingsB, "PageSettingsCmd"},
        {bars->VariablesB, "VariablesCmd"}, {bars->CutB, "CutCmd"},             {bars->CopyB, "CopyCmd"},
        {bars->PasteB, "PasteCmd"},         {bars->UndoB, "UndoCmd"},           {bars->RedoB, "RedoCmd"},
        {bars->GroupB, "GroupCmd"},         {bars->UngroupB, "UngroupCmd"}};
    for (const auto& [button, name] : buttons) {
        // The button keeps the hint of its own.
        const String hint = button->GetHint();
        // Linking takes over properties of the action, the hint among them, so the button's hint
        // is read before this and set again after it.
        button->SetAction(Find(name));
        button->SetHint(hint);
    }
    // The group button shows the picture of the Edit menu's item, not the command's.
    bars->GroupB->SetImageIndex(17);
}

void TrptDesignerActions::ViewOptions()
{
    // The dialog is given this copy, and only OK carries it to the window. If the defaults were
    // restored in the dialog, the window resets itself instead and the copy is not applied.
    TrptDesignerSettings values = window_->CurrentSettings();
    const TrptDesigner* component = CurrentDesigner();
    TrptPageSurface* surface = window_->GetSurface();
    TrptOptionsEditor dialog(window_, values, surface->GetGridType(), component && component->GetStandalone());
    if (dialog.ShowModal() == mrOk) {
        if (dialog.GetDefaultsRestored()) window_->RestoreDefaultSettings();
        else window_->ApplySettings(values);
    }
    // The page shown takes the units, grid and colours: a dot-matrix page keeps
    // characters, the data page pixels and its own grid step.
    TrptPage* page = window_->GetPage();
    // Reached after Cancel as well as OK. The dot-matrix test comes first, so that a page which
    // also counts as a TrptReportPage still gets characters. On the code page the pointer is nil,
    // no branch is taken and the units stay.
    if (dynamic_cast<TrptDMPPage*>(page)) window_->SetUnits(unCharacters);
    else if (dynamic_cast<TrptReportPage*>(page)) window_->SetUnits(window_->GetUserUnits());
    else if (page) {
        window_->SetUnits(unPixels);
        surface->GridX = surface->GridY = window_->GridSizes.Dialog;
    }
    if (page) {
        surface->SetShowGrid(window_->ShowGrid);
        surface->GridAlign = window_->GridAlign;
        surface->RefreshView();
    }
    window_->GetToolBars()->ShowOptions(window_->ShowGrid, window_->GridAlign, window_->GetScale());
    window_->GetCodeWindow()->Invalidate();
}

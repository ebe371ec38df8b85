#include "designer/window/rptDesignerForm.h"

#include "designer/surface/rptPageWorkspace.h"
#include "designer/surface/rptRuler.h"
#include "designer/surface/rptScrollBox.h"
#include "designer/tools/rptDataTree.h"
#include "designer/tools/rptExprEditor.h"
#include "designer/tools/rptObjectInspector.h"
#include "designer/tools/rptReportTree.h"
#include "designer/tools/rptSynMemo.h"
#include "designer/tools/rptWatchForm.h"
#include "designer/window/rptCodeToolBar.h"
#include "designer/window/rptDebugger.h"
#include "designer/window/rptDesgn.h"
#include "designer/window/rptDesignerActions.h"
#include "designer/window/rptDesignerCommands.h"
#include "designer/window/rptDesignerKeys.h"
#include "designer/window/rptDesignerMenus.h"
#include "designer/window/rptDesignerPreview.h"
#include "designer/window/rptDesignerTabs.h"
#include "designer/window/rptDesignerToolBars.h"
#include "designer/window/rptDialogFormHost.h"
#include "designer/window/rptFileCommands.h"
#include "designer/window/rptObjectPaletteBar.h"
#include "designer/window/rptPageCommands.h"
#include "designer/window/rptPagePopup.h"
#include "designer/window/rptPreviewDesignerScope.h"
#include "platform/core/Format.h"
#include "platform/core/Lists.h"
#include "platform/core/Stream.h"
#include "platform/core/StringList.h"
#include "platform/gfx/ImageList.h"
#include "platform/stdctrls/ComCtrls.h"
#include "platform/stdctrls/ComCtrlsTree.h"
#include "platform/stdctrls/Dialogs.h"
#include "platform/stdctrls/ExtCtrls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Messages.h"
#include "report/rptDMPObjects.h"
#include "report/rptDesignerImages.h"
#include "report/rptDialog.h"
#include "report/rptMemoView.h"
#include "report/rptPages.h"
#include "report/rptPictureView.h"
#include "report/rptReport.h"
#include "report/rptResources.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Page pixels of a length in millimetres.
Integer PagePixels(Extended MM)
{
    return Integer(std::lround(MM * 96 / 25.4));
}

constexpr Integer kTabScrollEntries = 256;

// Objects the window showed went (ObjectsLost).
constexpr UINT WM_OBJECTSLOST = WM_USER + 2;

bool KeepsScrollPosition(Integer Tab)
{
    return Tab >= 1 && Tab < kTabScrollEntries - 1;
}

} // namespace

TrptDesignerForm::TrptDesignerForm(TComponent* AOwner, TrptReport* Report, bool PreviewDesigner)
    : TrptCustomDesigner(AOwner, Report, PreviewDesigner), tabScrollPositions_(kTabScrollEntries),
      templatesExt_(rptTemplatesExt(CurrentDesigner() ? CurrentDesigner()->GetTemplatesExt() : String()))
{
    if (PreviewDesigner) previewScope_ = std::make_unique<TrptPreviewDesignerScope>();
    SetCaption("Report designer");
    SetBounds(0, 0, 1036, 610);
    GetFont()->SetName("Tahoma");
    GetFont()->SetHeight(-11);
    SetKeyPreview(true);

    statusBar_ = new TStatusBar(this);
    statusBar_->SetParent(this);
    for (Integer width : {75, 230, 50}) statusBar_->GetPanels()->Add()->SetWidth(width);
    statusBar_->GetPanels()->GetItems(1)->SetStyle(psOwnerDraw);
    statusBar_->OnDrawPanel = TDrawPanelEvent(this, &TrptDesignerForm::DrawStatusPanel);
    statusBar_->OnMouseDown = TMouseEvent(this, &TrptDesignerForm::StatusBarMouseDown);
    statusBar_->OnDblClick = TNotifyEvent(this, &TrptDesignerForm::StatusBarDblClick);

    // The control bars tool bars dock into, above and below the work area; empty ones
    // take no room.
    auto controlBar = [this](const char* Name, TAlign Align) {
        auto* bar = new TControlBar(this);
        bar->SetName(Name);
        bar->SetParent(this);
        bar->SetAlign(Align);
        bar->SetHeight(0);
        bar->SetAutoSize(true);
        return bar;
    };
    dockBottom_ = controlBar("DockBottom", alBottom);
    dockTop_ = controlBar("DockTop", alTop);

    backPanel_ = new TPanel(this);
    backPanel_->SetBevelOuter(bvNone);

    tabPanel_ = new TPanel(this);
    tabPanel_->SetParent(backPanel_);
    tabPanel_->SetAlign(alTop);
    tabPanel_->SetBevelOuter(bvNone);
    tabPanel_->SetHeight(23);
    tabControl_ = new TTabControl(this);
    tabControl_->SetParent(tabPanel_);
    tabControl_->SetAlign(alTop);
    tabControl_->SetHeight(23);
    tabControl_->OnChanging = TTabChangingEvent(this, &TrptDesignerForm::TabChanging);
    tabControl_->OnChange = TNotifyEvent(this, &TrptDesignerForm::TabChange);
    tabControl_->OnMouseDown = TMouseEvent(this, &TrptDesignerForm::TabMouseDown);
    tabControl_->OnDragOver = TDragOverEvent(this, &TrptDesignerForm::TabDragOver);
    tabControl_->OnDragDrop = TDragDropEvent(this, &TrptDesignerForm::TabDragDrop);

    codePanel_ = new TPanel(this);
    codePanel_->SetBevelOuter(bvNone);
    codePanel_->SetVisible(false);
    scrollBoxPanel_ = new TPanel(this);
    scrollBoxPanel_->SetBevelOuter(bvNone);
    CreateDockSites();
    backPanel_->SetParent(this);
    backPanel_->SetAlign(alClient);
    for (TPanel* area : {scrollBoxPanel_, codePanel_}) {
        area->SetParent(backPanel_);
        area->SetAlign(alClient);
    }

    // The rulers measure the page from the top and the left edge of the scroll box; a
    // guide is dragged off either of them onto the page.
    topRuler_ = new TrptRuler(this);
    topRuler_->SetParent(scrollBoxPanel_);
    topRuler_->SetAlign(alTop);
    topRuler_->SetHeight(22);
    leftRuler_ = new TrptRuler(this);
    leftRuler_->SetParent(scrollBoxPanel_);
    leftRuler_->SetAlign(alLeft);
    leftRuler_->SetWidth(21);
    for (TrptRuler* ruler : {topRuler_, leftRuler_}) ruler->SetDragMode(dmAutomatic);

    // The box keeps Tab and the arrows for the surface inside it.
    scrollBox_ = new TrptScrollBox(this);
    scrollBox_->SetParent(scrollBoxPanel_);
    scrollBox_->SetAlign(alClient);
    scrollBox_->SetColor(clGray);
    workspace_ = new TDesignerWorkspace(this, this);
    workspace_->SetParent(scrollBox_);
    workspace_->OnSurfaceMoved = TNotifyEvent(this, &TrptDesignerForm::SurfaceMoved);
    TrptPageSurface* surface = GetSurface();
    surface->Objects = GetObjects();
    surface->SelectedObjects = GetSelectedObjects();
    surface->OnModified = TNotifyEvent(this, &TrptDesignerForm::SurfaceModified);
    surface->OnSelectChange = TNotifyEvent(this, &TrptDesignerForm::SurfaceSelectChange);
    surface->OnPositionInfo = TrptPositionInfoEvent(this, &TrptDesignerForm::SurfacePositionInfo);
    CreateDialogHost();

    codeWindow_ = new TrptSyntaxMemo(this);
    codeWindow_->SetParent(codePanel_);
    codeWindow_->SetAlign(alClient);
    codeWindow_->OnChangePos = TNotifyEvent(this, &TrptDesignerForm::ShowCaretPosition);
    codeWindow_->OnDragOver = TDragOverEvent(this, &TrptDesignerForm::CodeDragOver);
    codeWindow_->OnDragDrop = TDragDropEvent(this, &TrptDesignerForm::CodeDragDrop);
    codeWindow_->OnCodeCompletion = TrptCodeCompletionEvent(this, &TrptDesignerForm::CodeCompletion);
    codeWindow_->OnChangeText = TNotifyEvent(this, &TrptDesignerForm::CodeTextChanged);

    CreateToolWindows();

    undo_.PictureCache = &pictureCache_;
    commands_ = std::make_unique<TrptDesignerCommands>(this);
    surface->OnInsertDone = TNotifyEvent([this](TObject* Sender) { commands_->InsertDone(Sender); });
    surface->OnEditRequest = TNotifyEvent([this](TObject*) { commands_->Edit(); });
    objectPalette_ = new TrptObjectPaletteBar(this, commands_.get(), surface, captions_);
    objectPalette_->SetParent(this);
    fileCommands_ = std::make_unique<TrptFileCommands>(this, templatesExt_);
    preview_ = std::make_unique<TrptDesignerPreview>(this, &undo_, codeWindow_);
    preview_->OnBeforeRun = TNotifyEvent([this](TObject*) {
        if (!inspector_->GetLocked()) inspector_->CommitEdit();
        StoreScrollPosition(tabControl_->GetTabIndex());
    });
    debugScript_ = std::make_unique<TrptReportDebugScript>(Report);
    debugHost_ = std::make_unique<TrptDesignerDebugHost>(this, preview_.get());
    debugger_ = std::make_unique<TrptScriptDebugger>(codeWindow_->CodeText(), *debugScript_, *debugHost_);
    debugScript_->SetDebugger(debugger_.get());
    codeBar_ = std::make_unique<TrptCodeToolBar>(this, codePanel_);
    // A new report's language shows in the language box, the colouring and the script
    // dialogs as a chosen one does.
    fileCommands_->OnLanguageChange = TrptLanguageChangeEvent([this](const String&) { codeBar_->ShowLanguage(); });
    // The code tool bar follows the run; the watches show their values while the script
    // is held and once more after the run.
    debugger_->OnStateChange = [this] {
        codeBar_->UpdateControls();
        watchForm_->SetScriptRunning(debugger_->GetRunning());
        if (debugger_->GetStopped() || !debugger_->GetRunning()) watchForm_->UpdateWatches();
    };
    toolBars_ = std::make_unique<TrptDesignerToolBars>(this, dockTop_);
    pageCommands_ = std::make_unique<TrptPageCommands>(this);
    actions_ = std::make_unique<TrptDesignerActions>(this);
    actions_->LinkStandardBar();
    menus_ = std::make_unique<TrptDesignerMenus>(this, actions_.get());
    fileCommands_->OnRecentFilesChange = TNotifyEvent([this](TObject*) { menus_->ShowRecentFiles(); });
    fileCommands_->OnSelectTool = TNotifyEvent([this](TObject*) { commands_->ChooseSelectTool(); });
    keys_ = std::make_unique<TrptDesignerKeys>(this);
    pagePopup_ = new TrptPagePopup(this);
    workspace_->SetPopupMenu(pagePopup_);
    OnCloseQuery = TCloseQueryEvent(this, &TrptDesignerForm::FormCloseQuery);
    OnClose = TCloseEvent(this, &TrptDesignerForm::FormClose);
}

TrptDesignerForm::~TrptDesignerForm()
{
    // A hosted dialog form belongs to its page, not to this window.
    dialogHost_->Detach();
    // The surface keeps pointers into the window's lists until it goes.
    GetSurface()->LockInput();
    // Freed without closing (by its owner or the report): the report forgets it.
    if (GetReport()->Designer == this) GetReport()->Designer = nullptr;
}

TrptPageSurface* TrptDesignerForm::GetSurface() const
{
    return workspace_->GetPageSurface();
}

TrptComponent* TrptDesignerForm::EditedComponent() const
{
    if (GetPreviewDesigner() && GetReport()->GetPagesCount() > 0) return GetReport()->GetPages(0);
    return GetReport();
}

void TrptDesignerForm::DoShow()
{
    if (!shown_) {
        shown_ = true;
        LoadSettings(false);
        fileCommands_->SetStoredRecentFiles(settings_.RecentFiles);
        menus_->ShowRecentFiles();
        // The texts are those of the language the user chose last time.
        menus_->LoadStoredLanguage();
        menus_->UpdateItems();
        objectPalette_->Build();
        // A prepared page takes no new bands: its bands were laid out by the report run.
        if (TToolButton* bands = objectPalette_->BandsButton(); bands && GetPreviewDesigner()) bands->SetEnabled(false);
        toolBars_->BuildExtraTools();
        // Pages are designed against the report's own printer (its papers and margins).
        GetReport()->SelectPrinter();
        ReloadReport();
        // Docking the tool windows may have moved the window: its own place once more.
        TrptDesignerSettings unused;
        LoadDesignerSettings(GetReport(), false, true, GetPreviewDesigner(), 0, unused, Layout());
        // The designer component learns that its window is ready.
        if (TrptDesigner* component = CurrentDesigner(); component && component->OnShow) component->OnShow(this);
    }
    TrptCustomDesigner::DoShow();
}

void TrptDesignerForm::Dispatch(TMessage& Message)
{
    // The report's design call posts this once the window exists: the designer
    // component's start-up screen opens, unless the user switched it off.
    if (Message.Msg == WM_USER + 1) {
        TrptDesigner* component = CurrentDesigner();
        if (settings_.ShowStartup && component && component->OnShowStartupScreen) component->OnShowStartupScreen(this);
        return;
    }
    if (Message.Msg == WM_OBJECTSLOST) {
        // A command that freed them (an undo, a load) may have shown a page meanwhile.
        const Loss loss = std::exchange(loss_, Loss::None);
        if (GetPage())
            SelectionChanged(this);
        else if (loss == Loss::Page)
            ReloadPages(-2);
        return;
    }
    // Tab and the arrow keys move no focus here: they stay with the control that has it
    // (the arrows move the selected objects on the page).
    if (Message.Msg == CM_DIALOGKEY) {
        Message.Result = 0;
        return;
    }
    // Shown modally, the designer stands for the whole program: minimizing it minimizes
    // the application.
    if (Message.Msg == WM_SYSCOMMAND && (Message.WParam & 0xFFF0) == SC_MINIMIZE &&
        GetFormState().Contains(fsModal))
        Application->Minimize();
    TrptCustomDesigner::Dispatch(Message);
    // The floating tool windows stay above the window while it (or, with no preview of
    // the report open, the application) is active, and let other windows over them
    // otherwise.
    if (Message.Msg == WM_ACTIVATE)
        SetToolWindowsOnTop(LOWORD(Message.WParam) != WA_INACTIVE);
    else if (Message.Msg == WM_ACTIVATEAPP)
        SetToolWindowsOnTop(Message.WParam != 0 && !GetReport()->PreviewWindow);
}

void TrptDesignerForm::SetToolWindowsOnTop(bool OnTop)
{
    std::vector<TWinControl*> floating;
    for (TCustomForm* tool : std::initializer_list<TCustomForm*>{reportTree_, dataTree_, inspector_})
        // A docked one is a child of its dock site and has no place among the windows.
        if (!tool->GetParent()) floating.push_back(tool);
    // A floating tool bar is held by a window of its own.
    for (TControl* bar : toolBars_->Bars())
        if (bar->GetFloating()) floating.push_back(bar->GetHostDockSite());
    for (TWinControl* window : floating) {
        if (!window->GetVisible()) continue;
        SetWindowPos(window->GetHandle(), OnTop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
    }
}

// ---- report and pages ----------------------------------------------------------------

void TrptDesignerForm::ReloadReport()
{
    TrptReport* report = GetReport();
    if (report->GetPagesCount() == 0) {
        auto* data = new TrptDataPage(report);
        data->SetName("Data");
        if (report->GetDotMatrixReport()) {
            auto* page = new TrptDMPPage(report);
            page->SetName("Page1");
        } else {
            auto* page = new TrptReportPage(report);
            page->SetName("Page1");
            page->SetDefaults();
        }
    }
    if (!GetPreviewDesigner()) report->CheckDataPage();
    codeWindow_->SetLines(report->GetScriptText());
    codeBar_->ShowLanguage();
    ReloadPages(-2);
    // Whatever way the report came in (the design call, Open, a wizard), its file heads
    // the recent files.
    fileCommands_->UpdateRecentFiles(FileName());
    SetCaption(rptDesignerCaption(FileName(), templatesExt_));
    toolBars_->ReloadStyles(report);
    pictureCache_.Clear();
    TList* all = report->GetAllObjects();
    for (Integer i = 0; i < all->Count(); ++i)
        if (auto* picture = dynamic_cast<TrptPictureView*>(static_cast<TObject*>(all->Get(i))))
            pictureCache_.AddPicture(picture);
    undo_.ClearUndo();
    // A page shown has its objects in the tools already (the code page shows none).
    if (GetPage())
        MarkUnmodified();
    else
        SetModified(false);
}

void TrptDesignerForm::ReloadPages(Integer Index)
{
    ReloadPageTabs();
    TrptReport* report = GetReport();
    const Integer shown = rptPageToShow(report, Index);
    SetPage(shown < 0 ? nullptr : report->GetPages(shown));
}

void TrptDesignerForm::ReloadPageTabs()
{
    TrptReport* report = GetReport();
    reloadingPages_ = true;
    TStrings* tabs = tabControl_->GetTabs();
    tabs->BeginUpdate();
    tabs->Clear();
    tabs->Add(GetResources()->Get("dsCode"));
    for (Integer i = 0; i < report->GetPagesCount(); ++i) {
        report->GetPages(i)->Designing = true;
        tabs->Add(rptPageTabText(report, i));
    }
    tabs->EndUpdate();
    tabControl_->SetTabIndex(PageTab(GetPage()));
    reloadingPages_ = false;
}

Integer TrptDesignerForm::PageTab(TrptPage* Page) const
{
    TrptReport* report = GetReport();
    for (Integer i = 0; Page && i < report->GetPagesCount(); ++i)
        if (report->GetPages(i) == Page) return i + 1;
    return 0;
}

void TrptDesignerForm::ShowCode(Integer LineIndex, Integer Column)
{
    if (GetPage()) SetPage(nullptr);
    codeWindow_->SetPos(Column, LineIndex + 1);
    codeWindow_->UpdateView();
}

void TrptDesignerForm::SetPage(TrptPage* Value)
{
    TrptCustomDesigner::SetPage(Value);
    TrptReport* report = GetReport();
    const Integer tab = PageTab(Value);
    tabControl_->SetTabIndex(tab);
    scrollBoxPanel_->SetVisible(Value != nullptr);
    codePanel_->SetVisible(Value == nullptr);
    // The surface lets go of the page it showed before it is set up for this one.
    ResetSelection();
    TrptPageSurface* surface = GetSurface();
    surface->Page = Value;
    surface->SetTool(tlSelect);
    objectPalette_->SetPage(Value);
    if (!Value) {
        if (codeWindow_->CanFocus()) codeWindow_->SetFocus();
        ShowCaretPosition(this);
        UpdateControls();
        return;
    }
    surface->SetShowGrid(ShowGrid);
    surface->GridAlign = GridAlign;
    UpdateRulers();
    // Report and data pages are designed in the scroll box, a dialog page on its own form.
    auto* dialog = dynamic_cast<TrptDialogPage*>(Value);
    if (!dialog && workspace_->GetParent() != scrollBox_) workspace_->SetParent(scrollBox_);
    surface->SetWorkspaceColor(workspaceColor_);
    if (dialog) {
        ShowDialogPage(dialog);
    } else if (dynamic_cast<TrptReportPage*>(Value)) {
        surface->SetScale(scale_);
        for (TrptRuler* ruler : {topRuler_, leftRuler_}) ruler->SetScale(scale_);
        SetUnits(dynamic_cast<TrptDMPPage*>(Value) ? unCharacters : userUnits_);
    } else if (dynamic_cast<TrptDataPage*>(Value)) {
        surface->SetScale(1);
        for (TrptRuler* ruler : {topRuler_, leftRuler_}) ruler->SetScale(1);
        SetUnits(unPixels);
        surface->SetGridType(5);
        surface->GridX = surface->GridY = GridSizes.Dialog;
    } else {
        report->GetErrorLog()->Add("Page object is not page");
        return;
    }
    if (!dialog) {
        SetPageBounds();
        if (GetVisible() && scrollBox_->CanFocus()) scrollBox_->SetFocus();
    }
    ReloadObjects();
    // Only tabs 1 to 254 keep a position; the others start at the top left.
    const TPoint position = KeepsScrollPosition(tab) ? rptParseScrollPosition(tabScrollPositions_[size_t(tab)])
                                                     : TPoint{0, 0};
    scrollBox_->GetHorzScrollBar()->SetPosition(position.X);
    scrollBox_->GetVertScrollBar()->SetPosition(position.Y);
}

void TrptDesignerForm::SetPageBounds()
{
    TrptPageSurface* surface = GetSurface();
    // The scroll range follows the new size of the paper once it is in place.
    scrollBox_->DisableAutoRange();
    struct AutoRange {
        TScrollBox* Box;
        ~AutoRange() { Box->EnableAutoRange(); }
    } autoRange{scrollBox_};
    scrollBox_->GetHorzScrollBar()->SetPosition(0);
    scrollBox_->GetVertScrollBar()->SetPosition(0);
    if (auto* page = dynamic_cast<TrptReportPage*>(GetPage())) {
        const Extended height = page->GetPaperHeight() * (page->LargeDesignHeight ? 5 : 1);
        surface->SetPageDimensions(PagePixels(page->GetPaperWidth()), PagePixels(height),
                                   TRect{PagePixels(page->GetLeftMargin()), PagePixels(page->GetTopMargin()),
                                         PagePixels(page->GetRightMargin()), PagePixels(page->GetBottomMargin())});
        workspace_->SetOrigin({10, 10});
    } else if (dynamic_cast<TrptDialogPage*>(GetPage())) {
        // The surface fills the dialog's own form: no paper.
        surface->SetPageDimensions(0, 0, TRect{0, 0, 0, 0});
    } else {
        surface->SetPageDimensions(Integer(std::lround(GetPage()->GetWidth())),
                                   Integer(std::lround(GetPage()->GetHeight())), TRect{0, 0, 0, 0});
        workspace_->SetOrigin({0, 0});
    }
}

void TrptDesignerForm::ReloadObjects()
{
    TList* objects = GetObjects();
    objects->Clear();
    GetSelectedObjects()->Clear();
    TrptPage* page = GetPage();
    if (!page) return;
    TList* all = page->GetAllObjects();
    for (Integer i = 0; i < all->Count(); ++i) objects->Add(all->Get(i));
    objects->Add(static_cast<TrptComponent*>(GetReport()));
    objects->Add(static_cast<TrptComponent*>(page));
    GetSelectedObjects()->Add(static_cast<TrptComponent*>(page));
    TrptPageSurface* surface = GetSurface();
    surface->Page = page;
    surface->UnlockInput();
    surface->AdjustBands(true);
    inspector_->Unlock();
    UpdateDataTree();
    reportTree_->UpdateItems();
    SelectionChanged(this);
}

void TrptDesignerForm::ObjectsLost(bool PageLost)
{
    // The surface and the tools let go of the page now; they show the rest later.
    if (PageLost)
        ResetSelection();
    const bool posted = loss_ != Loss::None;
    if (PageLost || loss_ == Loss::None)
        loss_ = PageLost ? Loss::Page : Loss::Objects;
    if (!posted && HandleAllocated())
        PostMessage(GetHandle(), WM_OBJECTSLOST, 0, 0);
}

void TrptDesignerForm::ResetSelection()
{
    dialogHost_->Detach();
    GetObjects()->Clear();
    GetSelectedObjects()->Clear();
    GetSurface()->LockInput();
    GetSurface()->Page = nullptr;
    inspector_->Lock();
}

void TrptDesignerForm::SelectionChanged(TObject* Sender)
{
    if (reloadingPages_) return;
    TList* selected = GetSelectedObjects();
    if (Sender == reportTree_ && selected->Count() > 0 && GetPage()) {
        // An object chosen in the report tree may lie on another page: that page is
        // shown (which selects the page) and the object selected on it again.
        auto* first = static_cast<TrptComponent*>(selected->Get(0));
        TrptPage* page = first != GetReport() ? first->GetPage() : nullptr;
        if (page && page != GetPage() && GetReport()->GetObjects()->IndexOf(page) >= 0) {
            SetPage(page);
            selected->Clear();
            selected->Add(first);
        }
    }
    reportTree_->UpdateSelection();
    TrptPageSurface* surface = GetSurface();
    if (Sender != surface && GetPage()) surface->RefreshView();
    if (Sender != inspector_) {
        inspector_->SetObjects(GetObjects());
        inspector_->UpdateProperties();
    }
    dataTree_->UpdateSelection();
    UpdateControls();
}

TrptEnabling TrptDesignerForm::GetEnabling() const
{
    TrptEnablingInput input;
    input.Selected = GetSelectedObjects();
    input.Page = GetPage();
    input.ObjectCount = GetObjects()->Count();
    input.UndoCount = undo_.UndoCount();
    input.RedoCount = undo_.RedoCount();
    input.PageCount = GetReport()->GetPagesCount();
    input.Modified = GetModified();
    input.Restrictions = rptDesignerRestrictions();
    return rptControlEnabling(input);
}

void TrptDesignerForm::UpdateControls()
{
    const TrptEnabling enabling = GetEnabling();
    toolBars_->UpdateControls(enabling, GetSelectedObjects(), GetReport()->GetDotMatrixReport());
    actions_->UpdateControls(enabling);
    toolBars_->ShowOptions(ShowGrid, GridAlign, scale_);
    if (pagePopup_) pagePopup_->TabOrderMI->SetVisible(dynamic_cast<TrptDialogPage*>(GetPage()) != nullptr);
    statusBar_->GetPanels()->GetItems(2)->SetText(rptSelectionDescription(GetSelectedObjects()));
}

void TrptDesignerForm::UpdateDataTree()
{
    dataTree_->UpdateItems();
}

void TrptDesignerForm::UpdatePage()
{
    if (GetPage()) GetSurface()->RefreshView();
}

TStrings* TrptDesignerForm::GetCode()
{
    return codeWindow_->GetLines();
}

String TrptDesignerForm::EditExpression(const String& Expr)
{
    return EditExpressionText(this, GetReport(), Expr);
}

// ---- modified state, undo and save ------------------------------------------------------

void TrptDesignerForm::SetModified(bool Value)
{
    TrptCustomDesigner::SetModified(Value);
    GetReport()->SetScriptText(codeWindow_->GetLines());
    undo_.AddUndo(EditedComponent());
    undo_.ClearRedo();
    TList* selected = GetSelectedObjects();
    if (modifiedBy_ == this) {
        // The window's own record of a state its tools show already: after a save only the
        // report's options moved (the time of the last change), shown only while the
        // report is selected; the Save command follows the flag.
        if (selected->Count() > 0 && selected->Get(0) == static_cast<TrptComponent*>(GetReport()))
            inspector_->UpdateProperties();
        actions_->UpdateControls(GetEnabling());
        modifiedBy_ = nullptr;
        return;
    }
    if (modifiedBy_ == inspector_ && GetPage() && selected->Count() > 0 && selected->Get(0) == GetPage()) {
        // A property of the page was edited: its tab text follows its name.
        const Integer index = GetReport()->GetObjects()->IndexOf(static_cast<TrptComponent*>(GetPage()));
        ReloadPages(index);
    }
    if (GetPage() && modifiedBy_ != GetSurface()) {
        GetSurface()->RefreshView();
        GetSurface()->AdjustBands(true);
    }
    if (modifiedBy_ != inspector_) inspector_->UpdateProperties();
    reportTree_->UpdateItems();
    modifiedBy_ = nullptr;
    UpdateControls();
}

TrptComponent* TrptDesignerForm::RestoreTarget()
{
    if (!GetPreviewDesigner() || GetReport()->GetPagesCount() == 0) return GetReport();
    // A snapshot leaves out what stands at its default, and a page (unlike the report)
    // keeps its own properties over a load: a fresh page of its class takes the designed
    // page's place and the snapshot.
    TrptPage* designed = GetReport()->GetPages(0);
    TrptCustomDesigner::SetPage(nullptr);
    auto* fresh = static_cast<TrptPage*>(designed->ClassType()->Factory(GetReport()));
    TList* pages = GetReport()->GetObjects();
    pages->Move(pages->IndexOf(fresh), 0);
    delete designed;
    return fresh;
}

void TrptDesignerForm::Undo()
{
    if (!UndoAvailable()) return;
    const Integer tab = tabControl_->GetTabIndex();
    // The page is read anew where the user looked at it.
    const TPoint scroll = GetScrollPosition();
    ResetSelection();
    // The script as edited goes into the state Redo brings back, and the code window
    // shows the script of the state undone to.
    GetReport()->SetScriptText(codeWindow_->GetLines());
    undo_.AddRedo(EditedComponent());
    undo_.RestoreUndo(RestoreTarget());
    ShowRestoredScript();
    TrptCustomDesigner::SetModified(true);
    ReloadPages(tab - 1);
    SetScrollPosition(scroll);
}

void TrptDesignerForm::Redo()
{
    if (!RedoAvailable()) return;
    const Integer tab = tabControl_->GetTabIndex();
    const TPoint scroll = GetScrollPosition();
    ResetSelection();
    undo_.RestoreRedo(RestoreTarget());
    undo_.AddUndo(EditedComponent());
    ShowRestoredScript();
    TrptCustomDesigner::SetModified(true);
    ReloadPages(tab - 1);
    SetScrollPosition(scroll);
}

String TrptDesignerForm::FileName() const
{
    return GetReport()->GetFileName();
}

void TrptDesignerForm::MarkUnmodified()
{
    modifiedBy_ = this;
    SetModified(false);
}

bool TrptDesignerForm::SaveReport()
{
    if (!rptDesignerAllows(drDontSaveReport)) return false;
    return fileCommands_->SaveFile(false, true);
}

void TrptDesignerForm::PreviewReport()
{
    // A prepared page is edited from its own preview; its history holds pages, not the
    // report a run would need to come back from.
    if (GetPreviewDesigner()) return;
    if (debugger_->GetStopped())
        debugger_->Run();
    else
        preview_->Run();
}

void TrptDesignerForm::KeyDown(Word& Key, TShiftState Shift)
{
    if (keys_->KeyDown(Key, Shift)) {
        Key = 0;
        return;
    }
    TrptCustomDesigner::KeyDown(Key, Shift);
}

void TrptDesignerForm::KeyUp(Word& Key, TShiftState Shift)
{
    if (keys_->KeyUp(Key, Shift)) {
        Key = 0;
        return;
    }
    TrptCustomDesigner::KeyUp(Key, Shift);
}

bool TrptDesignerForm::IsShortCut(TWMKey& Message)
{
    if (rptTextBoxKeepsKey(GetActiveControl(), ShortCut(Message.CharCode, KeyDataToShiftState(Message.KeyData))))
        return false;
    return TrptCustomDesigner::IsShortCut(Message);
}

bool TrptDesignerForm::AskSave()
{
    const String text = GetPreviewDesigner()
                            ? GetResources()->Get("dsSavePreviewChanges")
                            : GetResources()->Get("dsSaveChangesTo") + " " +
                                  rptReportDisplayName(FileName(), templatesExt_) + "?";
    const Integer answer = MessageDlg(text, mtConfirmation, {mbYes, mbNo, mbCancel}, 0);
    if (answer == mrCancel) return false;
    if (answer == mrYes && !GetPreviewDesigner() && !SaveReport()) return false;
    modifiedBy_ = this;
    SetModified(answer != mrNo);
    return true;
}

void TrptDesignerForm::FormCloseQuery(TObject*, bool& CanClose)
{
    // A running script ends first.
    if (debugger_->GetRunning()) {
        CanClose = false;
        return;
    }
    // A value typed in the inspector counts as entered.
    if (!inspector_->GetLocked()) inspector_->CommitEdit();
    GetReport()->SetScriptText(codeWindow_->GetLines());
    CanClose = true;
    if (!GetModified() || GetReport()->GetComponentState().Contains(csDesigning) ||
        !rptDesignerAsksOnClose(previewScope_ ? previewScope_->GetProgramRestrictions() : rptDesignerRestrictions()))
        return;
    CanClose = AskSave();
}

void TrptDesignerForm::FormClose(TObject*, TCloseAction& Action)
{
    SaveSettings();
    dialogHost_->Detach();
    TrptReport* report = GetReport();
    report->Modified = GetModified();
    report->Designer = nullptr;
    previewScope_.reset();
    // A modal window is freed by the design call that showed it.
    Action = GetFormState().Contains(fsModal) ? caHide : caFree;
}

// ---- tabs ---------------------------------------------------------------------------------

void TrptDesignerForm::StoreScrollPosition(Integer Tab)
{
    if (!KeepsScrollPosition(Tab)) return;
    tabScrollPositions_[size_t(Tab)] = rptScrollPositionText(
        {scrollBox_->GetHorzScrollBar()->GetPosition(), scrollBox_->GetVertScrollBar()->GetPosition()});
}

void TrptDesignerForm::TabChanging(TObject*, bool& AllowChange)
{
    if (GetPreviewDesigner() || debugger_->GetRunning()) {
        AllowChange = false;
        return;
    }
    const Integer tab = tabControl_->GetTabIndex();
    if (tab == 0 && codeWindow_->GetModified()) {
        SetModified(true);
        codeWindow_->SetModified(false);
    }
    StoreScrollPosition(tab);
}

void TrptDesignerForm::TabChange(TObject*)
{
    const Integer tab = tabControl_->GetTabIndex();
    // The designer component's restrictions (none without a component).
    const TrptDesigner* component = CurrentDesigner();
    const TrptDesignerRestrictions restrictions = component ? component->GetRestrictions() : TrptDesignerRestrictions{};
    const Integer redirected = rptRedirectedTab(tab, !restrictions.Contains(drDontEditReportScript),
                                                !restrictions.Contains(drDontEditInternalDatasets));
    if (redirected >= 0) {
        // Set by the program: no change, the page shown stays.
        tabControl_->SetTabIndex(redirected);
        return;
    }
    SetPage(tab == 0 ? nullptr : GetReport()->GetPages(tab - 1));
}

void TrptDesignerForm::TabMouseDown(TObject*, TMouseButton Button, TShiftState, Integer, Integer)
{
    // A page tab is dragged once the mouse has moved far enough with the button held.
    if (Button == mbLeft) tabControl_->BeginDrag(false);
}

void TrptDesignerForm::TabDragOver(TObject*, TObject* Source, Integer, Integer, TDragState, bool& Accept)
{
    Accept = Source == tabControl_;
}

void TrptDesignerForm::TabDragDrop(TObject*, TObject* Source, Integer X, Integer Y)
{
    if (Source == tabControl_) MovePageTab(tabControl_->GetTabIndex(), tabControl_->IndexOfTabAt(X, Y));
}

void TrptDesignerForm::MovePageTab(Integer From, Integer To)
{
    if (!rptTabMoveAllowed(From, To) || From == To || To >= tabControl_->GetTabs()->Count()) return;
    tabControl_->GetTabs()->Move(From, To);
    GetReport()->GetObjects()->Move(From - 1, To - 1);
    tabControl_->SetTabIndex(To);
    SetModified(true);
}

// ---- surface --------------------------------------------------------------------------------

void TrptDesignerForm::SurfaceModified(TObject* Sender)
{
    modifiedBy_ = Sender;
    SetModified(true);
}

void TrptDesignerForm::SurfaceSelectChange(TObject* Sender)
{
    SelectionChanged(Sender);
}

void TrptDesignerForm::SurfacePositionInfo(TObject*, const TrptFloatRect& Rect)
{
    TrptPageSurface* surface = GetSurface();
    const bool pageSelected = GetSelectedObjects()->Count() == 1 && GetSelectedObjects()->Get(0) == GetPage();
    positionTexts_ = rptPositionDisplay(Units, Rect, surface->GetButtonDown(), surface->GetMouseMode(), pageSelected);
    leftRuler_->SetPosition(positionTexts_.RulerTop);
    topRuler_->SetPosition(positionTexts_.RulerLeft);
    if (!GetPage()) ShowCaretPosition(this);
    statusBar_->Invalidate();
}

void TrptDesignerForm::ShowCaretPosition(TObject*)
{
    const TPoint caret = codeWindow_->GetPos();
    positionTexts_ = TrptPositionDisplay{};
    positionTexts_.Position = Format("%d; %d", {caret.Y, caret.X});
    statusBar_->Invalidate();
}

// Panel 1: the position after its picture, the size after its own, or the scale of a
// group being scaled in the size's place without a picture.
void TrptDesignerForm::DrawStatusPanel(TStatusBar* StatusBar, TStatusPanel*, const TRect& Rect)
{
    TCanvas* canvas = StatusBar->GetCanvas();
    canvas->FillRect(Rect);
    TCustomImageList* images = rptDesignerButtonImages();
    if (!positionTexts_.Position.empty()) {
        images->Draw(canvas, Rect.Left + 2, Rect.Top - 1, 62, true);
        canvas->TextOut(Rect.Left + 20, Rect.Top + 1, positionTexts_.Position);
    }
    if (!positionTexts_.Size.empty()) {
        images->Draw(canvas, Rect.Left + 110, Rect.Top - 1, 63, true);
        canvas->TextOut(Rect.Left + 130, Rect.Top + 1, positionTexts_.Size);
    }
    if (!positionTexts_.Extra.empty()) canvas->TextOut(Rect.Left + 110, Rect.Top + 1, positionTexts_.Extra);
}

// The rulers' origins follow the surface's place in the scroll box: the page's edge
// while it is in view, else the box's edge with the hidden part as the start.
void TrptDesignerForm::SurfaceMoved(TObject*)
{
    const Integer left = workspace_->GetLeft(), top = workspace_->GetTop();
    topRuler_->SetOffset(scrollBox_->GetLeft() + std::max(left, 0) + 2);
    topRuler_->SetStart(std::max(-left, 0));
    leftRuler_->SetOffset(std::max(top, 0) + 2);
    leftRuler_->SetStart(std::max(-top, 0));
}

void TrptDesignerForm::StatusBarMouseDown(TObject*, TMouseButton, TShiftState, Integer X, Integer)
{
    unitPanelPressed_ = X < statusBar_->GetPanels()->GetItems(0)->GetWidth();
}

void TrptDesignerForm::StatusBarDblClick(TObject*)
{
    // A double-click on the unit's name goes on to the next unit of report pages, also from
    // the code page and the data page. The data page keeps its pixels and its own grid (its
    // unit in force is not the user's): the report pages show the new unit when they are
    // reached.
    if (!unitPanelPressed_) return;
    const bool dataPage = dynamic_cast<TrptDataPage*>(GetPage());
    if (const std::optional<Byte> next = rptNextUnits(dataPage ? userUnits_ : Units, GetSurface()->GetGridType())) {
        userUnits_ = *next;
        if (!dataPage) SetUnits(*next);
    }
}

void TrptDesignerForm::ShowUnits()
{
    statusBar_->GetPanels()->GetItems(0)->SetText(GetResources()->Get(rptUnitsResourceName(Units)));
}

void TrptDesignerForm::SetUnits(Byte Value)
{
    Units = Value;
    for (TrptRuler* ruler : {topRuler_, leftRuler_}) ruler->SetUnits(TrptRulerUnits(Value));
    TrptPageSurface* surface = GetSurface();
    if (dynamic_cast<TrptReportPage*>(GetPage())) {
        // The steps first: the grid type lays the bands out again on the grid.
        const TrptGridSetting grid = rptGridForUnits(Value, GridSizes);
        surface->GridX = grid.X;
        surface->GridY = grid.Y;
        surface->SetGridType(grid.GridType);
    }
    ShowUnits();
    // The position on the status bar and the inspector's lengths follow at once.
    if (GetPage() && GetSelectedObjects()->Count() > 0) SelectionChanged(this);
}

void TrptDesignerForm::SetUserUnits(Byte Value)
{
    userUnits_ = Value;
    if (!dynamic_cast<TrptDMPPage*>(GetPage())) SetUnits(Value);
}

void TrptDesignerForm::SetScale(Extended Value)
{
    scale_ = rptLimitScale(Value, scale_);
    toolBars_->ShowScale(scale_);
    if (dynamic_cast<TrptReportPage*>(GetPage())) {
        GetSurface()->SetScale(scale_);
        for (TrptRuler* ruler : {topRuler_, leftRuler_}) ruler->SetScale(scale_);
        SetPageBounds();
    }
}

bool TrptDesignerForm::DoMouseWheel(TShiftState Shift, Integer WheelDelta, TPoint MousePos)
{
    if (TrptCustomDesigner::DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
    if (WheelDelta == 0) return false;
    if (Shift.Contains(ssCtrl)) {
        // The zoom of report pages, also from the code page and the data page; a dialog
        // page is designed on its own form, which does not zoom.
        if (!dynamic_cast<TrptDialogPage*>(GetPage())) SetScale(rptWheelScale(scale_, WheelDelta > 0));
        if (scrollBox_->CanFocus()) scrollBox_->SetFocus();
    } else if (!GetPage()) {
        return false;
    } else {
        TControlScrollBar* bar = scrollBox_->GetVertScrollBar();
        bar->SetPosition(bar->GetPosition() + (WheelDelta > 0 ? -16 : 16));
    }
    return true;
}

// ---- what the page surface asks ------------------------------------------------------------

TPoint TrptDesignerForm::GetScrollPosition()
{
    return {scrollBox_->GetHorzScrollBar()->GetPosition(), scrollBox_->GetVertScrollBar()->GetPosition()};
}

void TrptDesignerForm::SetScrollPosition(const TPoint& Position)
{
    scrollBox_->GetHorzScrollBar()->SetPosition(Position.X);
    scrollBox_->GetVertScrollBar()->SetPosition(Position.Y);
}

TSize TrptDesignerForm::GetViewSize()
{
    return {scrollBox_->GetClientWidth(), scrollBox_->GetClientHeight()};
}

Extended TrptDesignerForm::DefaultObjectHeight()
{
    switch (Units) {
    case unInches: return 0.2 * rptPixelsPerInch;
    case unPixels: return 16;
    case unCharacters: return rptCharHeight;
    default: return 0.5 * rptPixelsPerCM;
    }
}

void TrptDesignerForm::ApplySampleFormat(TrptCustomMemoView* Memo)
{
    commands_->GetSampleFormat().ApplySample(Memo);
}

bool TrptDesignerForm::FieldDragFrom(TObject* Source, TrptFieldDrag& Drag)
{
    if (!IsDataTreeDrag(Source)) return false;
    Drag.Text = dataTree_->GetInsertionText();
    Drag.DataTab = dataTree_->IsDataTab();
    Drag.InsertField = dataTree_->InsFieldCB->GetChecked();
    Drag.InsertCaption = dataTree_->InsCaptionCB->GetChecked();
    return true;
}

bool TrptDesignerForm::GuideDragFrom(TObject* Source, bool& Vertical)
{
    if (Source != topRuler_ && Source != leftRuler_) return false;
    Vertical = Source == leftRuler_;
    return true;
}

void TrptDesignerForm::SetShowRulers(bool Value)
{
    showRulers_ = Value;
    UpdateRulers();
}

void TrptDesignerForm::SetShowGuides(bool Value)
{
    showGuides_ = Value;
    GetSurface()->SetShowGuides(Value);
}

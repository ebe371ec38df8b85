// The designer window's tool windows and dock sites, and its settings: the object
// inspector, data tree, report tree and watch list are owned by the window and dock into
// its four dock sites; their places, the sites' layouts and the window's options are read
// from the report's settings store when the window is first shown and written back when
// it closes.
#include "designer/surface/rptPageWorkspace.h"
#include "designer/surface/rptRuler.h"
#include "designer/tools/rptDataTree.h"
#include "designer/tools/rptObjectInspector.h"
#include "designer/tools/rptReportTree.h"
#include "designer/tools/rptSynMemo.h"
#include "designer/tools/rptWatchForm.h"
#include "designer/window/rptDesignerForm.h"
#include "designer/window/rptDesignerToolBars.h"
#include "designer/window/rptFileCommands.h"
#include "platform/core/StringList.h"
#include "platform/stdctrls/ComCtrlsToolBar.h"
#include "platform/stdctrls/ExtCtrls.h"
#include "platform/ui/Docking.h"
#include "report/rptDialog.h"
#include "report/rptDock.h"
#include "report/rptReport.h"

void TrptDesignerForm::CreateDockSites()
{
    auto site = [this](const char* Name, TWinControl* Parent, TAlign Align) {
        auto* s = new TrptDockSite(this);
        s->SetName(Name);
        s->SetParent(Parent);
        s->SetAlign(Align);
        s->SetDockSite(true);
        s->SetOwnerForm(this);
        s->OnDockOver = TDockOverEvent(this, &TrptDesignerForm::SiteDockOver);
        // Empty, a site takes no room until something docks into it or the settings
        // give it its size.
        s->SetExtent(0);
        dockSites_.push_back(s);
        return s;
    };
    site("LeftDockSite1", this, alLeft);
    site("LeftDockSite2", backPanel_, alLeft);
    site("RightDockSite", backPanel_, alRight);
    site("CodeDockSite", codePanel_, alBottom);
}

void TrptDesignerForm::CreateToolWindows()
{
    // The names are the ones the stored dock layouts refer to.
    inspector_ = new TrptObjectInspector(this);
    inspector_->SetName("rptObjectInspector");
    inspector_->OnModify = TNotifyEvent(this, &TrptDesignerForm::InspectorModified);
    inspector_->OnSelectionChanged = TNotifyEvent(this, &TrptDesignerForm::InspectorSelectionChanged);
    inspector_->Inspect(GetSelectedObjects());

    dataTree_ = new TrptDataTreeForm(this);
    dataTree_->SetName("rptDataTreeForm");
    dataTree_->SetReport(GetReport());
    dataTree_->CBPanel->SetVisible(true);
    dataTree_->OnDblClick = TNotifyEvent(this, &TrptDesignerForm::DataTreeDblClick);

    reportTree_ = new TrptReportTreeForm(this);
    reportTree_->SetName("rptReportTreeForm");
    reportTree_->OnSelectionChanged = TNotifyEvent(this, &TrptDesignerForm::ReportTreeSelectionChanged);
    // Delete in the tree deletes the selected objects as on the page.
    reportTree_->OnWorkspaceKeyDown = TKeyEvent([this](TObject*, Word& Key, TShiftState Shift) {
        if (GetPage()) GetSurface()->KeyDown(Key, Shift);
    });

    watchForm_ = new TrptWatchForm(this);
    watchForm_->SetName("rptWatchForm");
    watchForm_->SetScript(GetReport()->GetScript());

    for (TCustomForm* tool : std::initializer_list<TCustomForm*>{inspector_, dataTree_, reportTree_, watchForm_}) {
        tool->OnStartDock = TStartDockEvent(this, &TrptDesignerForm::ToolStartDock);
        tool->OnEndDock = TEndDragEvent(this, &TrptDesignerForm::ToolEndDock);
    }
}

TrptDesignerLayout TrptDesignerForm::Layout() const
{
    TrptDesignerLayout layout;
    layout.DesignerWindow = const_cast<TrptDesignerForm*>(this);
    layout.Inspector = inspector_;
    layout.DataTree = dataTree_;
    layout.ReportTree = reportTree_;
    layout.Watch = watchForm_;
    for (TToolBar* bar : toolBars_->Bars()) layout.ToolBars.push_back(bar);
    layout.DockSites = dockSites_;
    layout.CodeDockSite = dockSites_.back();
    return layout;
}

void TrptDesignerForm::LoadSettings(bool Default)
{
    TrptDesignerSettings settings;
    LoadDesignerSettings(GetReport(), Default, false, GetPreviewDesigner(), inspector_->GetHeight(), settings, Layout());
    ApplySettings(settings);
}

void TrptDesignerForm::RestoreDefaultSettings()
{
    // The recent files live in the file commands, which the reading leaves alone.
    LoadSettings(true);
    // As on a first start, a site the default layout leaves empty takes no room (the
    // reading keeps the size of a site it has no values for).
    for (TrptDockSite* site : dockSites_)
        if (site->GetDockClientCount() == 0) site->SetExtent(0);
}

void TrptDesignerForm::ApplySettings(const TrptDesignerSettings& Settings)
{
    settings_ = Settings;
    settingsRead_ = true;
    inspector_->SetSplitterPos(Settings.SplitPos);
    inspector_->SetHintPanelHeight(Settings.Split1Pos);
    if (inspector_->GetHintPanelHeight() < 10) inspector_->SetHintPanelHeight(65);
    // The page shown takes a new zoom too (the options dialog's defaults).
    if (rptLimitScale(Settings.Scale, scale_) != scale_) SetScale(Settings.Scale);
    ShowGrid = Settings.ShowGrid;
    GridAlign = Settings.GridAlign;
    SetShowRulers(Settings.ShowRulers);
    SetShowGuides(Settings.ShowGuides);
    GridSizes = TrptGridSizes{Settings.Grid1, Settings.Grid2, Settings.Grid3, Settings.Grid4};
    userUnits_ = rptUnitsOf(Settings.Units);
    Units = userUnits_;
    codeWindow_->GetFont()->SetName(Settings.ScriptFontName);
    codeWindow_->GetFont()->SetSize(Settings.ScriptFontSize);
    MemoFontName = Settings.MemoFontName;
    MemoFontSize = Settings.MemoFontSize;
    UseObjectFont = Settings.UseObjectFont;
    workspaceColor_ = Settings.WorkspaceColor;
    // The page shown takes the colour at once; a dialog page keeps its form's colour.
    if (GetPage() && !dynamic_cast<TrptDialogPage*>(GetPage())) GetSurface()->SetWorkspaceColor(workspaceColor_);
    inspector_->SetToolsColor(Settings.ToolsColor);
    dataTree_->SetTreeColor(Settings.ToolsColor);
    reportTree_->SetTreeColor(Settings.ToolsColor);
    TrptPageSurface* surface = GetSurface();
    surface->FreeBands = Settings.FreeBands;
    surface->BandsGap = Settings.BandsGap;
    surface->SetShowBandCaptions(Settings.ShowBandCaptions);
    surface->GridLCD = Settings.GridLCD;
    DropFields = Settings.DropFields;
    TStringList* watches = watchForm_->GetWatches();
    watches->Clear();
    for (const String& watch : Settings.WatchList) watches->Add(watch);
    watchForm_->UpdateWatches();
}

TrptDesignerSettings TrptDesignerForm::CurrentSettings() const
{
    TrptDesignerSettings settings = settings_;
    settings.SplitPos = inspector_->GetSplitterPos();
    settings.Split1Pos = inspector_->GetHintPanelHeight();
    settings.Scale = scale_;
    settings.RecentFiles = fileCommands_->GetStoredRecentFiles();
    settings.ShowGrid = ShowGrid;
    settings.GridAlign = GridAlign;
    settings.ShowRulers = showRulers_;
    settings.ShowGuides = showGuides_;
    settings.Grid1 = GridSizes.Centimetres;
    settings.Grid2 = GridSizes.Inches;
    settings.Grid3 = GridSizes.Pixels;
    settings.Grid4 = GridSizes.Dialog;
    // The user's unit, not one a dot-matrix page forces.
    settings.Units = userUnits_;
    settings.ScriptFontName = codeWindow_->GetFont()->GetName();
    settings.ScriptFontSize = codeWindow_->GetFont()->GetSize();
    settings.MemoFontName = MemoFontName;
    settings.MemoFontSize = MemoFontSize;
    settings.UseObjectFont = UseObjectFont;
    settings.WorkspaceColor = workspaceColor_;
    settings.DropFields = DropFields;
    settings.GridLCD = GetSurface()->GridLCD;
    settings.WatchList.clear();
    TStringList* watches = watchForm_->GetWatches();
    for (Integer i = 0; i < watches->GetCount(); ++i) settings.WatchList.push_back(watches->GetStrings(i));
    return settings;
}

void TrptDesignerForm::SaveSettings()
{
    // Settings never read (the window was not shown) would overwrite the stored ones
    // with defaults.
    if (!settingsRead_) return;
    SaveDesignerSettings(GetReport(), GetPreviewDesigner(), CurrentSettings(), Layout());
}

void TrptDesignerForm::InspectorModified(TObject*)
{
    modifiedBy_ = inspector_;
    SetModified(true);
}

void TrptDesignerForm::InspectorSelectionChanged(TObject*)
{
    SelectionChanged(inspector_);
}

void TrptDesignerForm::ReportTreeSelectionChanged(TObject*)
{
    SelectionChanged(reportTree_);
}

// While a tool window is dragged to dock, the control bars (made for tool bars) take
// nothing.
void TrptDesignerForm::ToolStartDock(TObject*, TDragDockObject*&)
{
    for (TControlBar* bar : {dockTop_, dockBottom_}) bar->SetDockSite(false);
}

void TrptDesignerForm::ToolEndDock(TObject*, TObject*, Integer, Integer)
{
    for (TControlBar* bar : {dockTop_, dockBottom_}) bar->SetDockSite(true);
}

// The dock sites take tool windows, not tool bars.
void TrptDesignerForm::SiteDockOver(TObject*, TDragDockObject* Source, Integer, Integer, TDragState, bool& Accept)
{
    if (dynamic_cast<TToolBar*>(Source->GetControl())) Accept = false;
}

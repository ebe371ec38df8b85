// The designer window on the headless back end, opened through the report's design
// calls: a report without pages gets its data page and first page, the tabs name the
// pages and switch them (or refuse as the restrictions say), objects are selected and
// dragged with the robot, every change is one undo step, and closing asks before it
// leaves changes unsaved (the report in memory keeps them). Also the tab rules on their
// own, and the picture of an opened window.
#include "designer/editors/rptEventHandlers.h"
#include "designer/surface/rptDesignerWorkspace.h"
#include "designer/surface/rptPageWorkspace.h"
#include "designer/surface/rptUnits.h"
#include "designer/tools/rptInspectorRows.h"
#include "designer/tools/rptObjectInspector.h"
#include "designer/tools/rptSynMemo.h"
#include "designer/window/rptDesgn.h"
#include "designer/window/rptDesignerActions.h"
#include "designer/window/rptDesignerForm.h"
#include "designer/window/rptDesignerProgram.h"
#include "designer/window/rptDesignerSettings.h"
#include "designer/window/rptDesignerTabs.h"
#include "designer/window/rptDesignerToolBars.h"
#include "designer/window/rptFileCommands.h"
#include "designer/window/rptPageCommands.h"
#include "platform/core/FileUtils.h"
#include "platform/core/IniFiles.h"
#include "platform/devices/Printers.h"
#include "platform/devices/Threads.h"
#include "platform/core/Lists.h"
#include "platform/core/Stream.h"
#include "platform/core/StringList.h"
#include "platform/gfx/testing/PictureTest.h"
#include "platform/stdctrls/ComCtrls.h"
#include "platform/stdctrls/Dialogs.h"
#include "platform/testmain/TempDir.h"
#include "platform/testmain/TempRegistry.h"
#include "platform/testmain/TestPaths.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/WinApi.h"
#include "platform/ui/testing/TestRobot.h"
#include "report/rptBands.h"
#include "report/rptDataSet.h"
#include "report/rptDialog.h"
#include "report/rptDMPObjects.h"
#include "report/rptMemoView.h"
#include "report/rptPages.h"
#include "report/rptPrinter.h"
#include "report/rptRegistry.h"
#include "report/rptReport.h"
#include "report/rptResources.h"

#include <gtest/gtest.h>

#include <functional>

using namespace plat::test;

namespace {

using TabTexts = std::vector<String>;

// ---- the tab rules ------------------------------------------------------------------------

TEST(DesignerTabRules, TabTextsAndThePageAReloadShows)
{
    PlatformScope platform;
    TrptReport report(nullptr);
    EXPECT_EQ(rptPageToShow(&report, -2), -1);
    auto* data = new TrptDataPage(&report);
    data->SetName("Data");
    EXPECT_EQ(rptPageToShow(&report, -2), 0);   // the data page alone is shown
    auto* first = new TrptReportPage(&report);
    first->SetName("Invoice");
    auto* unnamed = new TrptReportPage(&report);
    auto* sub = new TrptReportPage(&report);
    sub->SetName("Page4");
    auto* band = new TrptMasterData(first);
    auto* subreport = new TrptSubreport(band);
    subreport->SetName("Lines");
    subreport->SetPage(sub);
    EXPECT_EQ(rptPageTabText(&report, 0), "数据");
    EXPECT_EQ(rptPageTabText(&report, 1), "Invoice");
    unnamed->SetName("");
    EXPECT_EQ(rptPageTabText(&report, 2), "页3");
    EXPECT_EQ(rptPageTabText(&report, 3), "Lines");

    struct Case {
        Integer Index, Shown;
    };
    for (Case c : std::vector<Case>{{-1, -1}, {-2, 1}, {0, 0}, {3, 3}, {4, 0}, {-3, 0}}) {
        SCOPED_TRACE(c.Index);
        EXPECT_EQ(rptPageToShow(&report, c.Index), c.Shown);
    }
}

TEST(DesignerTabRules, RedirectsMovesScrollPositionsAndNames)
{
    struct Redirect {
        Integer Tab;
        bool Script, Data;
        Integer To;
    };
    for (Redirect r : std::vector<Redirect>{{0, true, true, -1},
                                            {0, false, true, 1},
                                            {0, false, false, 1},
                                            {1, true, false, 2},
                                            {1, false, true, -1},
                                            {2, false, false, -1}}) {
        SCOPED_TRACE(r.Tab);
        EXPECT_EQ(rptRedirectedTab(r.Tab, r.Script, r.Data), r.To);
    }
    EXPECT_TRUE(rptTabMoveAllowed(2, 3));
    EXPECT_TRUE(rptTabMoveAllowed(4, 2));
    for (auto [from, to] : std::vector<std::pair<Integer, Integer>>{{2, 1}, {3, 0}, {1, 3}, {0, 2}})
        EXPECT_FALSE(rptTabMoveAllowed(from, to)) << from << "->" << to;

    EXPECT_EQ(rptScrollPositionText({12, 340}), "12:340");
    EXPECT_EQ(rptParseScrollPosition("12:340"), (TPoint{12, 340}));
    EXPECT_EQ(rptParseScrollPosition(""), (TPoint{0, 0}));

    EXPECT_EQ(rptTemplatesExt(""), "ru3");
    EXPECT_EQ(rptTemplatesExt(".frf"), "frf");
    EXPECT_EQ(rptTemplatesExt("."), ".");
    EXPECT_EQ(rptTemplatesExt("ru3"), "ru3");
    EXPECT_EQ(rptReportDisplayName("", "ru3"), "Untitled.ru3");
    EXPECT_EQ(rptReportDisplayName("/reports/SaleDan.ru3", "ru3"), "SaleDan.ru3");
}

// ---- the window -----------------------------------------------------------------------------

// A report of one A5 page with a master band and two text objects, opened in the designer
// window by the report's own (non-modal) design call.
class DesignerWindow : public testing::Test {
protected:
    DesignerWindow()
    {
        page = new TrptReportPage(&report);
        page->SetName("Page1");
        page->SetPaperWidth(148);
        page->SetPaperHeight(210);
        auto* band = new TrptMasterData(page);
        band->SetName("MasterData1");
        band->SetBounds(0, 100, 400, 60);
        left = new TrptMemoView(band);
        left->SetName("Left");
        left->SetBounds(20, 110, 150, 20);
        left->SetText(u"Name");
        auto* right = new TrptMemoView(band);
        right->SetName("Right");
        right->SetBounds(250, 110, 100, 20);
        right->SetText(u"12.50");
    }
    ~DesignerWindow() override
    {
        if (report.Designer) delete report.Designer;
    }

    TrptDesignerForm* Open()
    {
        report.DesignReport(false, false);
        RunUntilIdle();
        return dynamic_cast<TrptDesignerForm*>(report.Designer);
    }
    TabTexts Tabs(TrptDesignerForm* w) const
    {
        TabTexts texts;
        TStrings* tabs = w->GetTabControl()->GetTabs();
        for (Integer i = 0; i < tabs->Count(); ++i) texts.push_back(tabs->Get(i));
        return texts;
    }
    void ClickTab(TrptDesignerForm* w, Integer Tab)
    {
        const TRect r = w->GetTabControl()->TabRect(Tab);
        Click(w->GetTabControl(), {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
    }
    // Drags the left text object 10 mm to the right on the surface.
    void DragLeft(TrptDesignerForm* w)
    {
        TControl* surface = w->GetWorkspace();
        const Integer y = Integer(left->GetAbsTop()) + 5;
        Click(surface, {30, y});
        Advance(1000);
        DragMouse(ScreenPoint(surface, {30, y}), ScreenPoint(surface, {68, y}));
    }
    std::vector<String> Selected(TrptDesignerForm* w) const
    {
        std::vector<String> names;
        for (Integer i = 0; i < w->GetSelectedObjects()->Count(); ++i)
            names.push_back(static_cast<TrptComponent*>(w->GetSelectedObjects()->Get(i))->GetName());
        return names;
    }

    PlatformScope platform;
    // The window keeps its settings and layout in the report's store, the registry by
    // default.
    TempRegistry registry;
    TrptReport report{nullptr};
    TrptReportPage* page;
    TrptMemoView* left;
};

TEST_F(DesignerWindow, AReportWithoutPagesGetsADataPageAndAFirstPage)
{
    for (bool dotMatrix : {false, true}) {
        SCOPED_TRACE(dotMatrix);
        TrptReport empty(nullptr);
        empty.SetDotMatrixReport(dotMatrix);
        empty.DesignReport(false, false);
        RunUntilIdle();
        auto* w = dynamic_cast<TrptDesignerForm*>(empty.Designer);
        ASSERT_NE(w, nullptr);
        ASSERT_EQ(empty.GetPagesCount(), 2);
        EXPECT_TRUE(dynamic_cast<TrptDataPage*>(empty.GetPages(0)));
        EXPECT_EQ(empty.GetPages(0)->GetName(), "Data");
        EXPECT_EQ(empty.GetPages(1)->GetName(), "Page1");
        EXPECT_EQ(dynamic_cast<TrptDMPPage*>(empty.GetPages(1)) != nullptr, dotMatrix);
        EXPECT_EQ(Tabs(w), (TabTexts{"代码", "数据", "Page1"}));
        EXPECT_EQ(w->GetPage(), empty.GetPages(1));
        EXPECT_EQ(w->GetTabControl()->GetTabIndex(), 2);
        // A dot-matrix page forces characters; the user's unit stays.
        EXPECT_EQ(w->GetUnits(), dotMatrix ? unCharacters : unCentimetres);
        EXPECT_EQ(w->GetUserUnits(), unCentimetres);
        // The first snapshot is the loaded state: nothing to undo yet.
        EXPECT_FALSE(w->UndoAvailable());
        EXPECT_FALSE(w->GetModified());
        w->Close();
        RunUntilIdle();
        EXPECT_EQ(empty.Designer, nullptr);
    }
}

TEST_F(DesignerWindow, ObjectsAreSelectedAndDraggedAndEachChangeIsOneUndoStep)
{
    TrptDesignerForm* w = Open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->GetPage(), page);
    // The objects of the page, the report, the page; the page selected.
    TList* objects = w->GetObjects();
    ASSERT_GE(objects->Count(), 5);
    EXPECT_EQ(objects->Get(objects->Count() - 2), static_cast<TrptComponent*>(&report));
    EXPECT_EQ(Selected(w), std::vector<String>{"Page1"});

    const Extended before = left->GetLeft();
    DragLeft(w);
    EXPECT_EQ(Selected(w), std::vector<String>{"Left"});
    EXPECT_NEAR(left->GetLeft(), before + 10 * 3.77953, 1e-6);
    EXPECT_TRUE(w->GetModified());
    EXPECT_TRUE(report.Modified);
    EXPECT_TRUE(w->UndoAvailable());

    w->Undo();
    auto* restored = dynamic_cast<TrptMemoView*>(report.FindObject("Left"));
    ASSERT_NE(restored, nullptr);
    EXPECT_NEAR(restored->GetLeft(), before, 1e-6);
    EXPECT_EQ(w->GetPage(), report.GetPages(1));
    EXPECT_FALSE(w->UndoAvailable());
    ASSERT_TRUE(w->RedoAvailable());
    w->Redo();
    EXPECT_NEAR(dynamic_cast<TrptMemoView*>(report.FindObject("Left"))->GetLeft(), before + 10 * 3.77953, 1e-6);
}

// A dataset of two fields, whose band's text objects offer the field button.
class TtestFieldDataSet : public TrptDataSet {
public:
    using TrptDataSet::TrptDataSet;
    Integer FieldsCount() override { return 2; }
    void GetFieldList(TStrings* List) override
    {
        List->Add("Name");
        List->Add("City");
    }
};

// The field button names the text object under the pointer. Whatever frees or replaces
// the page's objects, or shows another page, lets go of it: the next paint reads no freed
// object and draws no button of a page no longer shown.
TEST_F(DesignerWindow, TheFieldButtonLetsGoOfItsTextWhenThePageIsReloadedOrLeft)
{
    TempDir dir{"designer-field-button"};
    const String other = dir.Path() + "/Other.ru3";
    {
        TrptReport saved(nullptr);
        new TrptReportPage(&saved);
        saved.SaveToFile(other);
    }
    struct Case {
        const char* Action;
        std::function<void(TrptDesignerForm*)> Run;
    };
    const std::vector<Case> cases{
        {"undo", [](TrptDesignerForm* w) { w->Undo(); }},
        {"redo", [](TrptDesignerForm* w) { w->Redo(); }},
        {"preview",
         [](TrptDesignerForm* w) {
             AnswerNextDialog([](TCustomForm* Form) { Form->Close(); });
             w->PreviewReport();
         }},
        {"open another report",
         [&](TrptDesignerForm* w) {
             AnswerNextDialog(mrNo);
             w->GetFileCommands()->LoadFile(other, false);
         }},
        {"new report",
         [](TrptDesignerForm* w) {
             AnswerNextDialog(mrNo);
             w->GetFileCommands()->NewReport(0);
         }},
        {"delete the page", [](TrptDesignerForm* w) { ASSERT_TRUE(w->GetPageCommands()->DeletePage()); }},
        {"another page's tab", [](TrptDesignerForm* w) { w->SetPage(w->GetReport()->GetPages(2)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Action);
        TComponent owner(nullptr);
        TrptReport bound(nullptr);
        auto* data = new TtestFieldDataSet(&owner);
        data->SetName("Customers");
        bound.GetDataSets()->AddDataSet(data);
        auto* first = new TrptReportPage(&bound);
        first->SetName("Page1");
        auto* band = new TrptMasterData(first);
        band->SetName("MasterData1");
        band->SetBounds(0, 100, 400, 60);
        band->SetDataSet(data);
        auto* memo = new TrptMemoView(band);
        memo->SetName("Left");
        memo->SetBounds(20, 10, 150, 20);
        for (const char* name : {"Page2", "Page3"}) (new TrptReportPage(&bound))->SetName(name);
        bound.DesignReport(false, false);
        RunUntilIdle();
        auto* w = dynamic_cast<TrptDesignerForm*>(bound.Designer);
        ASSERT_NE(w, nullptr);
        TrptPageSurface* surface = w->GetSurface();
        // One change and its undo: there is something to undo and to redo.
        w->SetModified(true);
        if (String(c.Action) == "redo") w->Undo();
        auto* shown = dynamic_cast<TrptMemoView*>(bound.FindObject("Left"));
        ASSERT_NE(shown, nullptr);
        const Integer y = Integer(shown->GetAbsTop() * surface->GetScale()) + 5;
        MoveTo(w->GetWorkspace(), {5, 2});
        MoveTo(w->GetWorkspace(), {Integer(40 * surface->GetScale()), y});
        RunUntilIdle();
        ASSERT_EQ(surface->GetFieldMemo(), shown);

        c.Run(w);
        RunUntilIdle();
        EXPECT_EQ(surface->GetFieldMemo(), nullptr);
        EXPECT_EQ(surface->FieldButtonRect(), TRect{});
        // Painted under the sanitizers: nothing freed is read.
        w->GetWorkspace()->Invalidate();
        RunUntilIdle();
        AnswerNextDialog(mrNo);
        w->Close();
        RunUntilIdle();
        EXPECT_EQ(bound.Designer, nullptr);
    }
}

TEST_F(DesignerWindow, TabsSwitchPagesAndObeyTheRestrictions)
{
    TrptDesignerForm* w = Open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(Tabs(w), (TabTexts{"代码", "数据", "Page1"}));
    ClickTab(w, 0);
    EXPECT_EQ(w->GetPage(), nullptr);
    EXPECT_TRUE(IsWindowVisible(w->GetCodeWindow()->GetHandle()));
    EXPECT_FALSE(IsWindowVisible(w->GetScrollBox()->GetHandle()));
    ClickTab(w, 1);
    EXPECT_TRUE(dynamic_cast<TrptDataPage*>(w->GetPage()));
    EXPECT_EQ(w->GetUnits(), unPixels);
    ClickTab(w, 2);
    EXPECT_EQ(w->GetPage(), page);
    EXPECT_EQ(w->GetUnits(), unCentimetres);

    // Tabs the designer component refuses select the next one and leave the page shown.
    TrptDesigner component(nullptr);
    component.SetRestrictions({drDontEditReportScript, drDontEditInternalDatasets});
    ClickTab(w, 0);
    EXPECT_EQ(w->GetTabControl()->GetTabIndex(), 1);
    EXPECT_EQ(w->GetPage(), page);
    ClickTab(w, 2);
    ClickTab(w, 1);
    EXPECT_EQ(w->GetTabControl()->GetTabIndex(), 2);
    EXPECT_EQ(w->GetPage(), page);

    // A renamed page is renamed on its tab when the tabs are rebuilt for it.
    page->SetName("Invoice");
    w->ReloadPages(1);
    EXPECT_EQ(Tabs(w), (TabTexts{"代码", "数据", "Invoice"}));
    EXPECT_EQ(w->GetPage(), page);
}

TEST_F(DesignerWindow, PageTabsAreDraggedBetweenReportPagesOnly)
{
    auto* second = new TrptReportPage(&report);
    second->SetName("Page2");
    TrptDesignerForm* w = Open();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(Tabs(w), (TabTexts{"代码", "数据", "Page1", "Page2"}));
    TTabControl* tabs = w->GetTabControl();
    auto centre = [&](Integer Tab) {
        const TRect r = tabs->TabRect(Tab);
        return ScreenPoint(tabs, {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
    };
    // Onto the data tab, onto the code tab, and the data tab itself: nothing moves.
    for (auto [from, to] : std::vector<std::pair<Integer, Integer>>{{3, 1}, {3, 0}, {1, 3}}) {
        SCOPED_TRACE(from);
        DragMouse(centre(from), centre(to), 8);
        Advance(1000);
        EXPECT_EQ(Tabs(w), (TabTexts{"代码", "数据", "Page1", "Page2"}));
    }
    EXPECT_FALSE(w->GetModified());
    DragMouse(centre(3), centre(2), 8);
    EXPECT_EQ(Tabs(w), (TabTexts{"代码", "数据", "Page2", "Page1"}));
    EXPECT_EQ(report.GetPages(1), second);
    EXPECT_EQ(report.GetPages(2), page);
    EXPECT_EQ(tabs->GetTabIndex(), 2);
    EXPECT_EQ(w->GetPage(), second);
    EXPECT_TRUE(w->GetModified());
}

TEST_F(DesignerWindow, ADoubleClickOnTheUnitNameSwitchesUnitsButNotOnADotMatrixPage)
{
    auto* dmp = new TrptDMPPage(&report);
    dmp->SetName("Slip");
    TrptDesignerForm* w = Open();
    ASSERT_NE(w, nullptr);
    TStatusBar* bar = w->GetStatusBar();
    auto unitName = [&] { return bar->GetPanels()->GetItems(0)->GetText(); };
    EXPECT_EQ(unitName(), "厘米");
    for (auto [units, name] : std::vector<std::pair<Byte, const char*>>{
             {unInches, "英寸"}, {unPixels, "像素"}, {unCentimetres, "厘米"}}) {
        DoubleClick(bar, {20, 5});
        Advance(1000);
        EXPECT_EQ(w->GetUnits(), units);
        EXPECT_EQ(w->GetUserUnits(), units);
        EXPECT_EQ(unitName(), name);
        // The editor dialogs measure in the same unit.
        EXPECT_DOUBLE_EQ(w->MMToUnits(25.4, true), rptMMToUnits(units, 25.4, true));
    }
    // Beside the unit's name nothing changes.
    DoubleClick(bar, {150, 5});
    Advance(1000);
    EXPECT_EQ(w->GetUnits(), unCentimetres);
    // The dot-matrix page forces characters and keeps them; the user's unit comes back
    // with the next report page.
    w->SetUserUnits(unInches);
    ClickTab(w, 3);
    EXPECT_EQ(w->GetUnits(), unCharacters);
    EXPECT_EQ(unitName(), "字符");
    DoubleClick(bar, {20, 5});
    Advance(1000);
    EXPECT_EQ(w->GetUnits(), unCharacters);
    ClickTab(w, 2);
    EXPECT_EQ(w->GetUnits(), unInches);
}

// The zoom and the unit belong to the report pages; Ctrl + wheel and a double-click on the
// unit's name change them from the code page and the data page too (the data page keeps
// its own pixels), and the report page shows them when it is reached. A dialog page,
// designed on its own form in pixels, changes neither.
TEST_F(DesignerWindow, TheCodeAndDataPagesChangeTheZoomAndUnitOfTheReportPages)
{
    (new TrptDialogPage(&report))->SetName("Dialog1");
    TrptDesignerForm* w = Open();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(Tabs(w), (TabTexts{"代码", "数据", "Page1", "Dialog1"}));
    TStatusBar* bar = w->GetStatusBar();
    struct Case {
        Integer Tab;
        Extended Zoom;
        Byte User;
        const char* Shown;
    };
    const Case cases[] = {
        {0, 1.05, unInches, "英寸"},
        {1, 1.05, unInches, "像素"},
        {3, 1, unCentimetres, "像素"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Tab);
        ClickTab(w, 2);
        w->SetScale(1);
        w->SetUserUnits(unCentimetres);
        ClickTab(w, c.Tab);
        KeyDown(VK_CONTROL);
        Wheel(w, 120);
        KeyUp(VK_CONTROL);
        EXPECT_NEAR(w->GetScale(), c.Zoom, 1e-9);
        DoubleClick(bar, {20, 5});
        Advance(1000);
        EXPECT_EQ(w->GetUserUnits(), c.User);
        EXPECT_EQ(bar->GetPanels()->GetItems(0)->GetText(), c.Shown);
        ClickTab(w, 2);
        EXPECT_NEAR(w->GetSurface()->GetScale(), c.Zoom, 1e-9);
        EXPECT_EQ(w->GetUnits(), c.User);
    }
}

// A stored unit the designer does not know is read as centimetres; characters, which only
// the settings can hold, stay.
TEST_F(DesignerWindow, AStoredUnitOutsideTheFourIsReadAsCentimetres)
{
    TrptDesignerForm* w = Open();
    ASSERT_NE(w, nullptr);
    for (auto [stored, read] : std::vector<std::pair<Integer, Byte>>{
             {7, unCentimetres}, {-1, unCentimetres}, {256, unCentimetres}, {2, unPixels}, {3, unCharacters}}) {
        SCOPED_TRACE(stored);
        TrptDesignerSettings settings = w->CurrentSettings();
        settings.Units = stored;
        w->ApplySettings(settings);
        EXPECT_EQ(w->GetUserUnits(), read);
    }
}

// A stored zoom is held to the zoom's range: the window opens where the page and the
// rulers show and writes back the zoom it opened with; one that is no positive number
// opens at 100 %.
TEST_F(DesignerWindow, AStoredZoomIsHeldToTheZoomsRange)
{
    const std::pair<const char*, Extended> cases[] = {{"1E-300", 0.25}, {"0.0001", 0.25}, {"0.24", 0.25}, {"0.25", 0.25},
                                                      {"0.26", 0.26},   {"0.3", 0.3},     {"1E300", 20},      {"-2", 1}};
    for (auto [stored, opened] : cases) {
        SCOPED_TRACE(stored);
        {
            std::unique_ptr<TCustomIniFile> store = report.GetIniFile();
            store->WriteString(rptDesignerSection, "Scale", stored);
            store->WriteInteger(rptDesignerSection, "WorkspaceColor", Integer(clWindow));
        }
        TrptDesignerForm* w = Open();
        ASSERT_NE(w, nullptr);
        EXPECT_DOUBLE_EQ(w->GetScale(), opened);
        EXPECT_DOUBLE_EQ(w->GetSurface()->GetScale(), opened);
        EXPECT_EQ(w->GetToolBars()->ScaleCB->GetText(), rptZoomText(opened));
        w->Close();
        RunUntilIdle();
        ASSERT_EQ(report.Designer, nullptr);
        EXPECT_DOUBLE_EQ(report.GetIniFile()->ReadFloat(rptDesignerSection, "Scale", 0), opened);
    }
}

// The inspector's splitters from the settings stay inside it; a description panel lower
// than 10 pixels is given its default 65.
TEST_F(DesignerWindow, TheStoredSplittersStayInsideTheInspector)
{
    TrptDesignerForm* w = Open();
    ASSERT_NE(w, nullptr);
    TrptObjectInspector* inspector = w->GetInspector();
    const Integer room = inspector->GetClientHeight();
    ASSERT_GT(room, 65);
    for (auto [stored, shown] : std::vector<std::pair<Integer, Integer>>{
             {INT32_MAX, room}, {100000, room}, {80, 80}, {5, 65}, {0, 65}, {INT32_MIN, 65}}) {
        SCOPED_TRACE(stored);
        TrptDesignerSettings settings = w->CurrentSettings();
        settings.Split1Pos = stored;
        settings.SplitPos = stored;
        w->ApplySettings(settings);
        RunUntilIdle();
        EXPECT_EQ(inspector->GetHintPanelHeight(), shown);
        EXPECT_GE(inspector->GetSplitterPos(), 0);
    }
}

// After the unit switch the status bar's position and the inspector's lengths are in the
// new unit at once, as a new selection would show them.
TEST_F(DesignerWindow, AUnitSwitchShowsThePositionAndTheInspectorInTheNewUnit)
{
    TrptDesignerForm* w = Open();
    ASSERT_NE(w, nullptr);
    w->GetSelectedObjects()->Clear();
    w->GetSelectedObjects()->Add(left);
    w->SelectionChanged(w);
    const TrptInspectorRows& rows = w->GetInspector()->GetRows();
    auto leftRow = [&] {
        for (Integer i = 0; i < rows.Count(); ++i)
            if (rows.Name(i) == "Left") return rows.Value(i);
        return String("none");
    };
    const String centimetres = leftRow(), position = w->GetPositionTexts().Position;
    DoubleClick(w->GetStatusBar(), {20, 5});
    Advance(1000);
    ASSERT_EQ(w->GetUnits(), unInches);
    const String inches = leftRow(), shown = w->GetPositionTexts().Position;
    EXPECT_NE(inches, centimetres);
    EXPECT_NE(shown, position);
    w->SelectionChanged(w);
    EXPECT_EQ(leftRow(), inches);
    EXPECT_EQ(w->GetPositionTexts().Position, shown);
}

// The status bar's last panel describes the one selected object.
TEST_F(DesignerWindow, TheStatusBarDescribesTheSelectedObject)
{
    TrptDesignerForm* w = Open();
    ASSERT_NE(w, nullptr);
    auto description = [&] { return w->GetStatusBar()->GetPanels()->GetItems(2)->GetText(); };
    // The page is the one object selected when nothing else is.
    EXPECT_EQ(description(), "Page1");
    Click(w->GetWorkspace(), {30, Integer(left->GetAbsTop()) + 5});
    EXPECT_EQ(description(), "Left: Name\r\n");
    Click(w->GetWorkspace(), {30, 400});
    EXPECT_EQ(description(), "Page1");
}

TEST_F(DesignerWindow, TypedScriptIsOneChangeWhenTheCodeTabIsLeft)
{
    TrptDesignerForm* w = Open();
    ASSERT_NE(w, nullptr);
    ClickTab(w, 0);
    w->GetCodeWindow()->GetLines()->Add("// note");
    w->GetCodeWindow()->SetModified(true);
    EXPECT_FALSE(w->UndoAvailable());
    ClickTab(w, 2);
    EXPECT_TRUE(w->UndoAvailable());
    EXPECT_TRUE(w->GetModified());
    EXPECT_FALSE(w->GetCodeWindow()->GetModified());
    EXPECT_EQ(report.GetScriptText()->Get(report.GetScriptText()->Count() - 1), "// note");
}

// Undo and Redo bring the script back with the report: the code window shows it, and the
// next change keeps it instead of writing the undone text over it. On the code page the
// Undo command follows the code window's own edits.
TEST_F(DesignerWindow, UndoAndRedoRestoreTheCodeWindowsScript)
{
    TrptDesignerForm* w = Open();
    ASSERT_NE(w, nullptr);
    TAction* undo = w->GetActions()->Find("UndoCmd");
    auto lastLine = [](TStrings* Lines) { return Lines->Count() > 0 ? Lines->Get(Lines->Count() - 1) : String(); };
    ClickTab(w, 0);
    EXPECT_FALSE(undo->GetEnabled());
    w->GetCodeWindow()->SetFocus();
    PressKeys("Ctrl+End");
    PressKey(VK_RETURN);
    TypeText("// note");
    EXPECT_TRUE(undo->GetEnabled());
    ClickTab(w, 2);
    ASSERT_EQ(lastLine(report.GetScriptText()), "// note");

    w->Undo();
    EXPECT_NE(lastLine(w->GetCodeWindow()->GetLines()), "// note");
    EXPECT_NE(lastLine(report.GetScriptText()), "// note");
    w->Redo();
    EXPECT_EQ(lastLine(w->GetCodeWindow()->GetLines()), "// note");
    w->Undo();
    // The objects were read anew with the report.
    left = dynamic_cast<TrptMemoView*>(report.FindObject("Left"));
    ASSERT_NE(left, nullptr);
    DragLeft(w);
    EXPECT_NE(lastLine(report.GetScriptText()), "// note");
    EXPECT_NE(lastLine(w->GetCodeWindow()->GetLines()), "// note");

    // The code window's history starts anew with the restored script.
    ClickTab(w, 0);
    EXPECT_FALSE(undo->GetEnabled());
}

// Undo and Redo read the page anew where the user looked at it: the scroll box keeps
// both its positions.
TEST_F(DesignerWindow, UndoAndRedoKeepTheScrollPosition)
{
    TrptDesignerForm* w = Open();
    ASSERT_NE(w, nullptr);
    TControlScrollBar* vert = w->GetScrollBox()->GetVertScrollBar();
    TControlScrollBar* horz = w->GetScrollBox()->GetHorzScrollBar();
    for (const TPoint scroll : {TPoint{0, 120}, TPoint{0, 250}, TPoint{30, 200}}) {
        SCOPED_TRACE(scroll.Y);
        w->SetScrollPosition(scroll);
        const TPoint shown = w->GetScrollPosition();
        ASSERT_GT(shown.Y, 0);
        left->SetLeft(left->GetLeft() + 4);
        w->SetModified(true);
        w->Undo();
        EXPECT_EQ(horz->GetPosition(), shown.X);
        EXPECT_EQ(vert->GetPosition(), shown.Y);
        w->Redo();
        EXPECT_EQ(horz->GetPosition(), shown.X);
        EXPECT_EQ(vert->GetPosition(), shown.Y);
        left = dynamic_cast<TrptMemoView*>(report.FindObject("Left"));
        ASSERT_NE(left, nullptr);
    }
}

TEST_F(DesignerWindow, ANewEventHandlerIsShownOnTheCodePageWithTheCaretInItsBody)
{
    TrptDesignerForm* w = Open();
    ASSERT_NE(w, nullptr);
    ClickTab(w, 2);
    rptOpenNewEventHandler(w, "Page1OnBeforePrint", TypeInfoOf<TNotifyEvent>());
    EXPECT_EQ(w->GetPage(), nullptr);
    EXPECT_EQ(w->GetTabControl()->GetTabIndex(), 0);
    const TPoint caret = w->GetCodeWindow()->GetPos();
    ASSERT_GE(caret.Y, 1);
    const String heading = w->GetCodeWindow()->GetLines()->Get(caret.Y - 3);
    EXPECT_NE(heading.find("Page1OnBeforePrint"), String::npos) << heading;
    EXPECT_EQ(caret.X, 3);
}

TEST_F(DesignerWindow, ClosingAsksAndNoLeavesTheEditedReportUnsaved)
{
    TempDir dir{"designer-window"};
    const String file = dir.Path() + "/Sale.ru3";
    report.SaveToFile(file);
    ASSERT_TRUE(report.LoadFromFile(file, true));
    left = dynamic_cast<TrptMemoView*>(report.FindObject("Left"));
    ASSERT_NE(left, nullptr);
    TrptDesignerForm* w = Open();
    ASSERT_NE(w, nullptr);
    const Extended before = left->GetLeft();
    DragLeft(w);
    ASSERT_TRUE(w->GetModified());

    // Cancel keeps the window open with the change.
    AnswerNextDialog(mrCancel);
    w->Close();
    RunUntilIdle();
    ASSERT_EQ(report.Designer, w);
    ASSERT_EQ(MessageBoxes().size(), 1u);
    EXPECT_EQ(MessageBoxes().back().text, "保存修改至  Sale.ru3?");

    // No: the report in memory keeps the edit (the same objects), not marked modified;
    // its file is untouched.
    AnswerNextDialog(mrNo);
    w->Close();
    RunUntilIdle();
    EXPECT_EQ(report.Designer, nullptr);
    EXPECT_FALSE(report.Modified);
    EXPECT_EQ(report.FindObject("Left"), left);
    EXPECT_NEAR(left->GetLeft(), before + 10 * 3.77953, 1e-6);
    {
        TrptReport onDisk(nullptr);
        ASSERT_TRUE(onDisk.LoadFromFile(file, true));
        EXPECT_NEAR(dynamic_cast<TrptMemoView*>(onDisk.FindObject("Left"))->GetLeft(), before, 1e-6);
    }

    // Yes: saved to its file; the report stays marked as changed.
    left->SetLeft(before);
    w = Open();
    ASSERT_NE(w, nullptr);
    DragLeft(w);
    AnswerNextDialog(mrYes);
    w->Close();
    RunUntilIdle();
    EXPECT_EQ(report.Designer, nullptr);
    EXPECT_TRUE(report.Modified);
    TrptReport saved(nullptr);
    ASSERT_TRUE(saved.LoadFromFile(file, true));
    EXPECT_NEAR(dynamic_cast<TrptMemoView*>(saved.FindObject("Left"))->GetLeft(), before + 10 * 3.77953, 1e-6);

    // Unchanged: no question.
    w = Open();
    const size_t asked = MessageBoxes().size();
    w->Close();
    RunUntilIdle();
    EXPECT_EQ(report.Designer, nullptr);
    EXPECT_EQ(MessageBoxes().size(), asked);
}

// The designer component may switch the close question off, or forbid saving (then there
// is nothing to ask): the window closes at once with its changes, the report marked as
// changed.
TEST_F(DesignerWindow, NoCloseQuestionWithoutCloseQueryOrWhenSavingIsForbidden)
{
    for (const bool closeQuery : {false, true}) {
        SCOPED_TRACE(closeQuery);
        TrptDesigner component(nullptr);
        component.SetCloseQuery(closeQuery);
        if (closeQuery) component.SetRestrictions({drDontSaveReport});
        TrptDesignerForm* w = Open();
        ASSERT_NE(w, nullptr);
        left->SetLeft(left->GetLeft() + 10);
        w->SetModified(true);
        const size_t asked = MessageBoxes().size();
        w->Close();
        RunUntilIdle();
        EXPECT_EQ(report.Designer, nullptr);
        EXPECT_EQ(MessageBoxes().size(), asked);
        EXPECT_TRUE(report.Modified);
        left = dynamic_cast<TrptMemoView*>(report.FindObject("Left"));
        ASSERT_NE(left, nullptr);
    }
    EXPECT_EQ(PendingAnswers(), 0);
}

TEST_F(DesignerWindow, CtrlKeysUndoAndSaveAnUntitledReportUnderTheChosenName)
{
    TempDir dir{"designer-keys"};
    const String file = dir.Path() + "/New.ru3";
    TrptDesignerForm* w = Open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->GetCaption(), "ZeraVurudi - Untitled.ru3");
    const Extended before = left->GetLeft();
    DragLeft(w);
    w->GetScrollBox()->SetFocus();
    PressKeys("Ctrl+Z");
    auto* now = dynamic_cast<TrptMemoView*>(report.FindObject("Left"));
    ASSERT_NE(now, nullptr);
    EXPECT_NEAR(now->GetLeft(), before, 1e-6);
    // Redo has no key on a report page: the menu's command brings the change back.
    PressKeys("Ctrl+Y");
    now = dynamic_cast<TrptMemoView*>(report.FindObject("Left"));
    EXPECT_NEAR(now->GetLeft(), before, 1e-6);
    w->Redo();
    now = dynamic_cast<TrptMemoView*>(report.FindObject("Left"));
    EXPECT_NEAR(now->GetLeft(), before + 10 * 3.77953, 1e-6);

    // Cancelling the save dialog writes nothing; a chosen name is kept for later saves.
    std::vector<String> asked;
    auto previous = plat::SetCommonDialogProvider([&](TCommonDialog* d) {
        asked.push_back(d->ClassName());
        if (asked.size() == 1) return false;
        static_cast<TSaveDialog*>(d)->SetFileName(file);
        return true;
    });
    EXPECT_FALSE(w->SaveReport());
    EXPECT_FALSE(FileExists(file));
    PressKeys("Ctrl+S");
    EXPECT_TRUE(FileExists(file));
    EXPECT_EQ(w->GetCaption(), "ZeraVurudi - New.ru3");
    EXPECT_TRUE(w->SaveReport());
    EXPECT_EQ(asked.size(), 2u);
    plat::SetCommonDialogProvider(previous);
    TrptReport saved(nullptr);
    ASSERT_TRUE(saved.LoadFromFile(file, true));
    EXPECT_NEAR(dynamic_cast<TrptMemoView*>(saved.FindObject("Left"))->GetLeft(), before + 10 * 3.77953, 1e-6);
    // The close prompt names the file it saves to.
    AnswerNextDialog(mrNo);
    w->SetModified(true);
    w->Close();
    RunUntilIdle();
    EXPECT_EQ(MessageBoxes().back().text, "保存修改至  New.ru3?");
}

TEST_F(DesignerWindow, ZoomKeepsItsLimitsAndEachTabItsScrollPosition)
{
    page->SetPaperHeight(600);
    TrptDesignerForm* w = Open();
    ASSERT_NE(w, nullptr);
    TrptPageSurface* surface = w->GetSurface();
    const Integer width = w->GetWorkspace()->GetWidth();
    struct Case {
        Extended Set, Kept;
    };
    for (Case c : std::vector<Case>{{2, 2}, {0, 1}, {30, 20}, {-1.5, 20}, {0.1, 0.25}, {0.000001, 0.25}, {0.24, 0.25}, {0.25, 0.25}, {0.26, 0.26}, {0.5, 0.5}}) {
        SCOPED_TRACE(c.Set);
        w->SetScale(c.Set);
        EXPECT_DOUBLE_EQ(w->GetScale(), c.Kept);
        EXPECT_DOUBLE_EQ(surface->GetScale(), c.Kept);
    }
    EXPECT_LT(w->GetWorkspace()->GetWidth(), width);

    // Ctrl + wheel: 5 percent a turn, never below 30 percent, never above 2000; turning
    // down from the zoom box's 25 percent keeps it rather than zooming in.
    struct Turn {
        Extended From;
        Integer Delta;
        Extended To;
    };
    for (Turn t : std::vector<Turn>{{1, 120, 1.05},
                                    {1, -120, 0.95},
                                    {0.32, -120, 0.3},
                                    {0.3, -120, 0.3},
                                    {0.25, -120, 0.25},
                                    {0.25, 120, 0.3},
                                    {20, 120, 20}}) {
        SCOPED_TRACE(t.From);
        w->SetScale(t.From);
        KeyDown(VK_CONTROL);
        Wheel(w->GetWorkspace(), t.Delta);
        KeyUp(VK_CONTROL);
        EXPECT_NEAR(w->GetScale(), t.To, 1e-9);
    }
    // Without Ctrl the page scrolls; the position is kept for its tab.
    w->SetScale(1);
    Wheel(w->GetWorkspace(), -120);
    Wheel(w->GetWorkspace(), -120);
    const Integer scrolled = w->GetScrollBox()->GetVertScrollBar()->GetPosition();
    EXPECT_EQ(scrolled, 32);
    ClickTab(w, 1);
    EXPECT_EQ(w->GetScrollBox()->GetVertScrollBar()->GetPosition(), 0);
    ClickTab(w, 2);
    EXPECT_EQ(w->GetScrollBox()->GetVertScrollBar()->GetPosition(), scrolled);
}

// A report of many pages: only tabs 1 to 254 keep a scroll position; a page on a tab
// beyond them is shown from the top.
TEST_F(DesignerWindow, PagesBeyondTheKeptScrollPositionsStartAtTheTop)
{
    for (Integer i = 0; i < 300; ++i) {
        auto* more = new TrptReportPage(&report);
        more->SetName("More" + IntToStr(i));
        more->SetPaperHeight(600);
    }
    TrptDesignerForm* w = Open();
    ASSERT_NE(w, nullptr);
    TControlScrollBar* bar = w->GetScrollBox()->GetVertScrollBar();
    for (const Integer index : {254, 255, 299}) {
        SCOPED_TRACE(index);
        bar->SetPosition(40);
        w->SetPage(report.GetPages(index));
        EXPECT_GE(w->GetTabControl()->GetTabIndex(), 255);
        EXPECT_EQ(bar->GetPosition(), 0);
    }
}

// A temporary report of one page holding the text object "Total" at 20, as the preview
// gives its page editor.
TrptMemoView* PreparedPage(TrptReport& Temp)
{
    auto* one = new TrptReportPage(&Temp);
    one->SetName("Page1");
    auto* memo = new TrptMemoView(one);
    memo->SetName("Total");
    memo->SetBounds(20, 20, 100, 20);
    return memo;
}

// The preview's page editor: a temporary report with one page, edited modally; the
// answer at closing decides what the call returns and what the page holds.
TEST_F(DesignerWindow, PreviewPageModeAnswersTheCloseQuestion)
{
    for (TModalResult answer : {mrNo, mrYes}) {
        SCOPED_TRACE(answer);
        TrptReport temp(nullptr);
        TrptMemoView* memo = PreparedPage(temp);
        auto* one = static_cast<TrptReportPage*>(temp.GetPages(0));
        AnswerNextDialog([&](TCustomForm* form) {
            auto* w = dynamic_cast<TrptDesignerForm*>(form);
            ASSERT_NE(w, nullptr);
            EXPECT_TRUE(w->GetPreviewDesigner());
            // Tabs cannot be changed in this mode.
            ClickTab(w, 0);
            EXPECT_EQ(w->GetPage(), one);
            memo->SetLeft(60);
            w->SetModified(true);
            AnswerNextDialog(answer);
            w->Close();
        });
        const bool changed = temp.DesignReportInPreview();
        EXPECT_EQ(changed, answer == mrYes);
        EXPECT_EQ(temp.GetPages(0), one);
        auto* after = dynamic_cast<TrptMemoView*>(temp.FindObject("Total"));
        ASSERT_NE(after, nullptr);
        // No leaves the page as edited; the caller keeps the prepared page it had.
        EXPECT_EQ(after, memo);
        EXPECT_EQ(after->GetLeft(), 60);
        EXPECT_EQ(temp.Designer, nullptr);
    }
}

// Answering No leaves a prepared page as edited (the preview keeps its own page); where
// the program forbids saving there is no question at all and the page comes back as a
// change.
TEST_F(DesignerWindow, PreviewPageModeAsksUnlessTheProgramForbidsSaving)
{
    struct Case {
        TrptDesignerRestrictions Program;
        bool Asked, Changed;
    };
    for (const Case& c : std::vector<Case>{{{}, true, false}, {{drDontSaveReport}, false, true}}) {
        SCOPED_TRACE(c.Asked);
        TrptDesigner component(nullptr);
        component.SetRestrictions(c.Program);
        TrptReport temp(nullptr);
        TrptMemoView* memo = PreparedPage(temp);
        const size_t asked = MessageBoxes().size();
        AnswerNextDialog([&](TCustomForm* form) {
            auto* w = dynamic_cast<TrptDesignerForm*>(form);
            ASSERT_NE(w, nullptr);
            memo->SetLeft(60);
            w->SetModified(true);
            if (c.Asked) AnswerNextDialog(mrNo);
            w->Close();
        });
        EXPECT_EQ(temp.DesignReportInPreview(), c.Changed);
        EXPECT_EQ(MessageBoxes().size() - asked, c.Asked ? 1u : 0u);
        EXPECT_EQ(memo->GetLeft(), 60);
        EXPECT_EQ(PendingAnswers(), 0);
    }
}

// New text objects take the program's designer font, also on a prepared page, whose
// window works under a designer component of its own.
TEST_F(DesignerWindow, NewTextObjectsTakeTheProgramsFontInBothModes)
{
    TrptDesigner component(nullptr);
    component.GetDefaultFont()->SetName("Courier New");
    component.GetDefaultFont()->SetSize(14);
    component.SetMemoParentFont(false);
    auto check = [](TrptDesignerForm* w) {
        TFont* font = w->GetCommands()->GetSampleFormat().GetMemo()->GetFont();
        EXPECT_EQ(font->GetName(), "Courier New");
        EXPECT_EQ(font->GetSize(), 14);
    };
    {
        SCOPED_TRACE("report");
        TrptDesignerForm* w = Open();
        ASSERT_NE(w, nullptr);
        check(w);
        w->Close();
        RunUntilIdle();
    }
    SCOPED_TRACE("prepared page");
    TrptReport temp(nullptr);
    (new TrptReportPage(&temp))->SetName("Page1");
    AnswerNextDialog([&](TCustomForm* form) {
        auto* w = dynamic_cast<TrptDesignerForm*>(form);
        ASSERT_NE(w, nullptr);
        check(w);
        w->Close();
    });
    temp.DesignReportInPreview();
}

// However the report came in, its file heads the recent files; an untitled report adds
// nothing.
TEST_F(DesignerWindow, TheOpenedReportHeadsTheRecentFiles)
{
    TempDir dir{"designer-recent"};
    const String file = dir.Path() + "/Sale.ru3";
    report.SaveToFile(file);
    for (const String& name : {String(), file}) {
        SCOPED_TRACE(name);
        report.SetFileName(name);
        TrptDesignerForm* w = Open();
        ASSERT_NE(w, nullptr);
        const std::vector<String>& recent = w->GetFileCommands()->GetRecentFiles();
        if (name.empty())
            EXPECT_TRUE(recent.empty());
        else
            EXPECT_EQ(recent.empty() ? String() : recent.front(), file);
        w->Close();
        RunUntilIdle();
    }
}

// Tab and Shift+Tab move no focus inside the window: the control that has it keeps it.
TEST_F(DesignerWindow, TabKeysLeaveTheFocusWhereItIs)
{
    TrptDesignerForm* w = Open();
    ASSERT_NE(w, nullptr);
    for (TWinControl* control : std::initializer_list<TWinControl*>{w->GetToolBars()->FontSizeCB, w->GetToolBars()->ScaleCB})
        for (const char* key : {"Tab", "Shift+Tab"}) {
            SCOPED_TRACE(key);
            control->SetFocus();
            ASSERT_EQ(w->GetActiveControl(), control);
            PressKeys(key);
            EXPECT_EQ(w->GetActiveControl(), control);
        }
}

// Minimizing the designer shown modally minimizes the application; shown alone, the
// window minimizes by itself.
TEST_F(DesignerWindow, MinimizingTheModalDesignerMinimizesTheApplication)
{
    Integer minimized = 0;
    const TNotifyEvent saved = Application->OnMinimize;
    Application->OnMinimize = TNotifyEvent([&](TObject*) { ++minimized; });
    TrptDesignerForm* w = Open();
    ASSERT_NE(w, nullptr);
    SendMessage(w->GetHandle(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
    RunUntilIdle();
    EXPECT_EQ(minimized, 0);
    w->Close();
    RunUntilIdle();

    AnswerNextDialog([&](TCustomForm* form) {
        SendMessage(form->GetHandle(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
        EXPECT_EQ(minimized, 1);
        form->Close();
    });
    report.DesignReport(true, false);
    Application->OnMinimize = saved;
    EXPECT_EQ(minimized, 1);
}

// The window selects the report's own printer when it opens, so that its pages show
// that printer's papers.
TEST_F(DesignerWindow, OpeningSelectsTheReportsPrinter)
{
    ::setenv("TALO_PRINTERS", "pdf", 1);
    plat::InstallRecordingPrinter("Kitchen");
    FreePrinters();
    const Integer pdf = GetPrinters()->GetCurrentIndex();
    const Integer kitchen = GetPrinters()->IndexOf("Kitchen");
    ASSERT_GE(kitchen, 0);
    ASSERT_NE(pdf, kitchen);
    report.GetPrintOptions()->SetPrinter("Kitchen");
    TrptDesignerForm* w = Open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(GetPrinters()->GetCurrentIndex(), kitchen);
    w->Close();
    RunUntilIdle();
    FreePrinters();
    plat::RemoveRecordingPrinters();
    ::unsetenv("TALO_PRINTERS");
}

// The designer program's loop: an error escaping outside any window's own handling (here
// a call queued for the main thread) is shown, the window stays with its report and its
// change, and closing still asks about the change.
TEST_F(DesignerWindow, TheDesignerProgramShowsAnEscapingErrorAndGoesOn)
{
    const size_t shown = MessageBoxes().size();
    TrptDesigner component(nullptr);
    TrptDesignerForm* w = nullptr;
    bool stayed = false;
    // After the error box: the window is still there, with the change; then it is closed.
    auto afterTheError = [&] {
        stayed = report.Designer == w && w->GetVisible() && w->GetModified() && MessageBoxes().size() == shown + 1;
        AnswerNextDialog(mrNo);
        w->Close();
    };
    component.OnShow = TNotifyEvent([&](TObject* Sender) {
        w = dynamic_cast<TrptDesignerForm*>(Sender);
        plat::QueueOnMainThread([&] {
            left->SetLeft(left->GetLeft() + 10);
            w->SetModified(true);
            AnswerNextDialog([&](TCustomForm* box) {
                box->SetModalResult(mrOk);
                plat::QueueOnMainThread(afterTheError);
            });
            throw Exception("Broken command");
        });
    });
    rptRunDesignerProgram(report);
    EXPECT_TRUE(stayed);
    EXPECT_EQ(report.Designer, nullptr);
    ASSERT_EQ(MessageBoxes().size(), shown + 2);
    EXPECT_EQ(MessageBoxes()[shown].text, "Broken command.");
    EXPECT_EQ(MessageBoxes()[shown + 1].text, "保存修改至  Untitled.ru3?");
    EXPECT_EQ(PendingAnswers(), 0);
}

// Undo and Redo on a prepared page bring its own properties back too, also those whose
// older value is the default (which a snapshot leaves out): the page after each step is,
// byte for byte, the page as it was at that step.
TEST_F(DesignerWindow, PreviewPageModeUndoesAndRedoesThePagesOwnProperties)
{
    struct Change {
        const char* What;
        std::function<void(TrptReportPage*)> Make;
    };
    const std::vector<Change> changes{
        {"colour", [](TrptReportPage* p) { p->SetColor(Integer(clRed)); }},
        {"columns", [](TrptReportPage* p) { p->SetColumns(2); }},
        {"guide", [](TrptReportPage* p) { p->GetHGuides()->Add("50"); }},
        {"title before header", [](TrptReportPage* p) { p->TitleBeforeHeader = false; }},
        {"orientation", [](TrptReportPage* p) { p->SetOrientation(poLandscape); }},
    };
    auto bytes = [](TrptComponent* Page) {
        TMemoryStream stream;
        Page->SaveToStream(&stream);
        return String(static_cast<const char*>(stream.Memory()), size_t(stream.GetSize()));
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.What);
        TrptReport temp(nullptr);
        auto* one = new TrptReportPage(&temp);
        one->SetName("Page1");
        (new TrptMemoView(one))->SetName("Total");
        AnswerNextDialog([&](TCustomForm* form) {
            auto* w = dynamic_cast<TrptDesignerForm*>(form);
            ASSERT_NE(w, nullptr);
            const String loaded = bytes(temp.GetPages(0));
            c.Make(static_cast<TrptReportPage*>(temp.GetPages(0)));
            w->SetModified(true);
            const String changed = bytes(temp.GetPages(0));
            ASSERT_NE(changed, loaded);
            w->Undo();
            EXPECT_EQ(bytes(temp.GetPages(0)), loaded);
            EXPECT_EQ(w->GetPage(), temp.GetPages(0));
            w->Redo();
            EXPECT_EQ(bytes(temp.GetPages(0)), changed);
            EXPECT_EQ(temp.GetPagesCount(), 1);
            AnswerNextDialog(mrNo);
            w->Close();
        });
        temp.DesignReportInPreview();
        EXPECT_EQ(temp.Designer, nullptr);
    }
}

TEST_F(DesignerWindow, APictureOfTheOpenedWindow)
{
    TrptDesignerForm* w = Open();
    ASSERT_NE(w, nullptr);
    Click(w->GetWorkspace(), {30, Integer(left->GetAbsTop()) + 5});
    RunUntilIdle();
    EXPECT_TRUE(MatchesReference(Snapshot(w), std::string(TALO_TEST_DATA) + "/designer-window.png",
                                 CompareOptions{16, {}, 40}));
    w->Close();
    RunUntilIdle();
}

} // namespace

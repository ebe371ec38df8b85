// The designer window with its tool windows on the headless back end: the docked layout
// and the options come back after the window is closed and opened again; the selection
// follows from the surface, the inspector and the report tree to the others; an edit in
// the inspector is one undo step and renames the page's tab; the expression editor
// composes what EditExpression returns; guides are dragged off the rulers and fields off
// the data tree onto the page; the status panel shows the selection's place or the caret.
#include "designer/surface/rptDesignerWorkspace.h"
#include "designer/surface/rptPageWorkspace.h"
#include "designer/surface/rptRuler.h"
#include "designer/tools/rptDataTree.h"
#include "designer/tools/rptExprEditor.h"
#include "designer/tools/rptObjectInspector.h"
#include "designer/tools/rptReportTree.h"
#include "designer/tools/rptSynMemo.h"
#include "designer/tools/rptWatchForm.h"
#include "designer/window/rptDesgn.h"
#include "designer/window/rptDesignerActions.h"
#include "designer/window/rptDesignerForm.h"
#include "designer/window/rptDesignerSettings.h"
#include "designer/window/rptDesignerToolBars.h"
#include "designer/window/rptFileCommands.h"
#include "designer/window/rptFormatTools.h"
#include "designer/window/rptOptionsDialog.h"
#include "platform/stdctrls/Menus.h"
#include "report/rptDialog.h"
#include "designer/window/rptPagePopup.h"
#include "designer/window/rptPageCommands.h"
#include "platform/core/CodePage.h"
#include "platform/core/Format.h"
#include "platform/core/IniFiles.h"
#include "platform/core/Lists.h"
#include "platform/core/StringList.h"
#include "platform/stdctrls/ComCtrls.h"
#include "platform/stdctrls/ComCtrlsToolBar.h"
#include "platform/stdctrls/ComCtrlsTree.h"
#include "platform/core/Registry.h"
#include "platform/stdctrls/StdCtrls.h"
#include "platform/testmain/TempDir.h"
#include "platform/testmain/TempRegistry.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/Messages.h"
#include "platform/ui/WinApi.h"
#include "platform/ui/testing/TestRobot.h"
#include "report/rptBands.h"
#include "report/rptOptions.h"
#include "report/rptDataSet.h"
#include "report/rptDock.h"
#include "report/rptMemoView.h"
#include "report/rptPages.h"
#include "report/rptReport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace plat::test;

namespace {

// A report with a data page holding one dataset and two report pages, each with a band
// and a text object, opened by the report's own (non-modal) design call.
class DesignerWindowTools : public testing::Test {
protected:
    DesignerWindowTools()
    {
        report.CheckDataPage();
        auto* cust = new TrptUserDataSet(report.FindObject("Data"));
        cust->SetName("Cust");
        cust->GetFields()->SetText("Name\r\nCity\r\n");
        report.GetDataSets()->AddDataSet(cust);
        first = AddPage("Page1", "Left");
        second = AddPage("Page2", "Other");
    }
    ~DesignerWindowTools() override
    {
        if (report.Designer) delete report.Designer;
    }
    TrptReportPage* AddPage(const char* Name, const char* MemoName)
    {
        auto* page = new TrptReportPage(&report);
        page->SetName(Name);
        page->SetPaperWidth(148);
        page->SetPaperHeight(210);
        auto* band = new TrptMasterData(page);
        band->SetName(String(Name) + "Band");
        band->SetBounds(0, 100, 400, 60);
        auto* memo = new TrptMemoView(band);
        memo->SetName(MemoName);
        memo->SetBounds(20, 110, 150, 20);
        return page;
    }
    TrptDesignerForm* Open()
    {
        report.DesignReport(false, false);
        RunUntilIdle();
        return dynamic_cast<TrptDesignerForm*>(report.Designer);
    }
    void Close(TrptDesignerForm* w)
    {
        w->Close();
        RunUntilIdle();
        ASSERT_EQ(report.Designer, nullptr);
    }
    TrptMemoView* Memo(const char* Name) { return dynamic_cast<TrptMemoView*>(report.FindObject(Name)); }
    void ClickMemo(TrptDesignerForm* w, const char* Name)
    {
        Click(w->GetWorkspace(), {Integer(Memo(Name)->GetAbsLeft()) + 10, Integer(Memo(Name)->GetAbsTop()) + 5});
        Advance(1000);
    }
    std::vector<String> Selected(TrptDesignerForm* w) const
    {
        std::vector<String> names;
        for (Integer i = 0; i < w->GetSelectedObjects()->Count(); ++i)
            names.push_back(static_cast<TrptComponent*>(w->GetSelectedObjects()->Get(i))->GetName());
        return names;
    }
    static TObject* TreeSelection(TrptDesignerForm* w)
    {
        TTreeNode* node = w->GetReportTree()->Tree->GetSelected();
        return node ? static_cast<TObject*>(node->Data) : nullptr;
    }
    static TTreeNode* TreeNodeOf(TTreeView* Tree, const String& Text)
    {
        for (Integer i = 0; i < Tree->GetItems()->GetCount(); ++i)
            if (Tree->GetItems()->GetItem(i)->GetText() == Text) return Tree->GetItems()->GetItem(i);
        return nullptr;
    }
    static TPoint OnNode(TTreeView* Tree, TTreeNode* Node)
    {
        const TRect r = Tree->NodeRect(Node);
        return Point(Tree->ButtonLeft(Node) + 40, (r.Top + r.Bottom) / 2);
    }
    // Scrolls the inspector's row into view and clicks it.
    static void ClickInspectorRow(TrptObjectInspector* inspector, const String& Name)
    {
        const TrptInspectorRows& rows = inspector->GetRows();
        Integer row = -1;
        for (Integer i = 0; i < rows.Count(); ++i)
            if (rows.Name(i) == Name) row = i;
        ASSERT_GE(row, 0) << Name;
        inspector->Box->GetVertScrollBar()->SetPosition(row * inspector->GetRowHeight());
        RunUntilIdle();
        Click(inspector->PB, {20, row * inspector->GetRowHeight() + inspector->GetRowHeight() / 2});
    }
    std::vector<String> Tabs(TrptDesignerForm* w) const
    {
        std::vector<String> texts;
        TStrings* tabs = w->GetTabControl()->GetTabs();
        for (Integer i = 0; i < tabs->Count(); ++i) texts.push_back(tabs->Get(i));
        return texts;
    }

    PlatformScope platform;
    // The window keeps its settings and layout in the report's store, the registry by
    // default.
    TempRegistry registry;
    TrptReport report{nullptr};
    TrptReportPage* first;
    TrptReportPage* second;
};

TEST_F(DesignerWindowTools, TheDockedLayoutAndTheOptionsSurviveClosingAndReopening)
{
    TrptDesignerForm* w = Open();
    ASSERT_NE(w, nullptr);
    const std::vector<TrptDockSite*> sites = w->GetDockSites();
    ASSERT_EQ(sites.size(), 4u);
    // The first start docks by the built-in layout: inspector and report tree on the
    // left, the data tree on the right, the watch list under the code.
    EXPECT_EQ(w->GetInspector()->GetHostDockSite(), sites[1]);
    EXPECT_EQ(w->GetReportTree()->GetHostDockSite(), sites[1]);
    EXPECT_EQ(w->GetDataTree()->GetHostDockSite(), sites[2]);
    EXPECT_EQ(w->GetWatchForm()->GetHostDockSite(), sites[3]);
    // Docked while the code page is not shown, the watch list keeps its height.
    EXPECT_EQ(sites[3]->GetHeight(), 100);
    EXPECT_EQ(sites[0]->GetWidth(), 0);
    // The top control bar holds the standard bar and, below it, the text and frame bars.
    EXPECT_EQ(w->GetDockTop()->GetHeight(), 54);

    // The user moves the data tree to the outer left site, floats the report tree,
    // widens the inner left site, and picks inches and a zoom.
    ASSERT_TRUE(w->GetDataTree()->ManualDock(sites[0]));
    ASSERT_TRUE(w->GetReportTree()->ManualFloat(Rect(700, 120, 900, 420)));
    sites[1]->SetExtent(230);
    w->SetUserUnits(unInches);
    w->SetScale(1.5);
    RunUntilIdle();
    const Integer outerWidth = sites[0]->GetWidth();
    EXPECT_GT(outerWidth, 0);
    Close(w);

    w = Open();
    ASSERT_NE(w, nullptr);
    const std::vector<TrptDockSite*> again = w->GetDockSites();
    EXPECT_EQ(w->GetDataTree()->GetHostDockSite(), again[0]);
    EXPECT_EQ(w->GetInspector()->GetHostDockSite(), again[1]);
    EXPECT_EQ(w->GetReportTree()->GetHostDockSite(), nullptr);
    EXPECT_TRUE(w->GetReportTree()->GetVisible());
    EXPECT_EQ(w->GetWatchForm()->GetHostDockSite(), again[3]);
    EXPECT_EQ(again[3]->GetHeight(), 100);
    EXPECT_EQ(again[0]->GetWidth(), outerWidth);
    EXPECT_EQ(again[1]->GetWidth(), 230);
    EXPECT_EQ(w->GetUserUnits(), unInches);
    EXPECT_EQ(w->GetUnits(), unInches);
    EXPECT_EQ(w->GetTopRuler()->GetUnits(), ruInches);
    EXPECT_DOUBLE_EQ(w->GetScale(), 1.5);
    EXPECT_DOUBLE_EQ(w->GetTopRuler()->GetScale(), 1.5);
    Close(w);
}

// A split of tool windows in a dock site reads back as it was saved, both into the new
// windows of the next start and into windows in the built-in layout: saving again writes
// the same layout, so a docked split does not move a little at each start.
TEST_F(DesignerWindowTools, ADockedSplitReadsBackAsSaved)
{
    TrptDesignerForm* w = Open();
    ASSERT_NE(w, nullptr);
    std::vector<TrptDockSite*> sites = w->GetDockSites();
    ASSERT_TRUE(w->GetInspector()->ManualDock(sites[0]));
    ASSERT_TRUE(w->GetDataTree()->ManualDock(sites[0], w->GetInspector(), alTop));
    ASSERT_TRUE(w->GetReportTree()->ManualDock(sites[0], w->GetDataTree(), alBottom));
    RunUntilIdle();
    w->GetInspector()->SetWidth(w->GetInspector()->GetWidth() + 70);
    RunUntilIdle();
    TMemIniFile saved("");
    w->Layout().Save(&saved);
    const String site = "Dock4." + sites[0]->GetName();
    auto heights = [](TrptDesignerForm* W) {
        return std::vector<Integer>{W->GetDataTree()->GetHeight(), W->GetReportTree()->GetHeight(),
                                    W->GetInspector()->GetHeight()};
    };
    const std::vector<Integer> docked = heights(w);
    Close(w);

    for (bool defaultLayout : {false, true}) {
        SCOPED_TRACE(defaultLayout ? "into the built-in layout" : "into new windows");
        w = Open();
        ASSERT_NE(w, nullptr);
        if (defaultLayout) {
            w->Layout().Restore(NewDefaultDesignerLayout().get(), false);
            RunUntilIdle();
            w->Layout().Restore(&saved, false);
            RunUntilIdle();
        }
        TMemIniFile again("");
        w->Layout().Save(&again);
        EXPECT_EQ(again.ReadString(site, "Data", ""), saved.ReadString(site, "Data", ""));
        EXPECT_EQ(again.ReadInteger(site, "Width", 0), saved.ReadInteger(site, "Width", -1));
        EXPECT_EQ(heights(w), docked);
        Close(w);
    }
}

// Restore defaults in the options dialog puts back the built-in layout of the tool bars,
// the tool windows and their sites, and the built-in options; the recent files stay, the
// watch list is emptied.
TEST_F(DesignerWindowTools, RestoreDefaultsPutsBackTheBuiltInLayoutAndKeepsTheRecentFiles)
{
    TrptDesignerForm* w = Open();
    ASSERT_NE(w, nullptr);
    const std::vector<TrptDockSite*> sites = w->GetDockSites();
    TrptDesignerToolBars* bars = w->GetToolBars();
    w->GetFileCommands()->UpdateRecentFiles("/r/a.ru3");
    w->GetFileCommands()->UpdateRecentFiles("/r/b.ru3");
    const std::vector<String> recent = w->GetFileCommands()->GetRecentFiles();
    // The sites' room as the first start gave it: 0 for the outer left site, which is empty.
    std::vector<Integer> firstExtents;
    for (TrptDockSite* site : sites) firstExtents.push_back(site->Extent());
    ASSERT_EQ(firstExtents[0], 0);

    // The user rearranges everything.
    bars->StandardTB->SetVisible(false);
    bars->AlignTB->SetVisible(true);
    ASSERT_TRUE(bars->FrameTB->ManualFloat(Rect(300, 500, 600, 530)));
    ASSERT_TRUE(w->GetDataTree()->ManualDock(sites[0]));
    ASSERT_TRUE(w->GetReportTree()->ManualFloat(Rect(700, 120, 900, 420)));
    ASSERT_TRUE(w->GetInspector()->ManualDock(sites[2]));
    sites[1]->SetExtent(230);
    w->SetScale(1.5);
    w->GetWatchForm()->GetWatches()->Add("1 + 2");
    TrptDesignerSettings changed = w->CurrentSettings();
    changed.Grid3 = 9;
    changed.ShowGrid = false;
    changed.MemoFontName = "Courier New";
    w->ApplySettings(changed);
    RunUntilIdle();

    AnswerNextDialog([](TCustomForm* Form) {
        auto* options = dynamic_cast<TrptOptionsEditor*>(Form);
        ASSERT_NE(options, nullptr);
        Click(options->RestoreDefaultsB);
    });
    w->GetActions()->Find("OptionsCmd")->Execute();
    RunUntilIdle();

    const struct {
        TToolBar* Bar;
        bool Visible;
    } shown[] = {{bars->StandardTB, true}, {bars->TextTB, true}, {bars->FrameTB, true},
                 {bars->AlignTB, false}, {bars->ExtraToolsTB, false}};
    for (const auto& bar : shown) {
        SCOPED_TRACE(bar.Bar->GetName());
        EXPECT_EQ(bar.Bar->GetVisible(), bar.Visible);
        if (bar.Visible) {
            EXPECT_FALSE(bar.Bar->GetFloating());
            EXPECT_EQ(bar.Bar->GetParent(), w->GetDockTop());
        }
    }
    EXPECT_EQ(bars->StandardTB->GetTop(), 0);
    EXPECT_EQ(bars->TextTB->GetTop(), bars->FrameTB->GetTop());
    EXPECT_GT(bars->TextTB->GetTop(), 0);
    EXPECT_EQ(w->GetInspector()->GetHostDockSite(), sites[1]);
    EXPECT_EQ(w->GetReportTree()->GetHostDockSite(), sites[1]);
    EXPECT_EQ(w->GetDataTree()->GetHostDockSite(), sites[2]);
    EXPECT_EQ(w->GetWatchForm()->GetHostDockSite(), sites[3]);
    for (size_t i = 0; i < sites.size(); ++i) EXPECT_EQ(sites[i]->Extent(), firstExtents[i]) << sites[i]->GetName();
    EXPECT_EQ(sites[1]->GetWidth(), 160);
    EXPECT_DOUBLE_EQ(w->GetScale(), 1);
    EXPECT_TRUE(w->GetEditAfterInsert());
    EXPECT_DOUBLE_EQ(w->GridSizes.Pixels, 4);
    EXPECT_TRUE(w->ShowGrid);
    EXPECT_EQ(w->MemoFontName, "Arial");
    EXPECT_EQ(w->GetFileCommands()->GetRecentFiles(), recent);
    EXPECT_EQ(w->GetWatchForm()->GetWatches()->GetCount(), 0);
    Close(w);
}

TEST_F(DesignerWindowTools, TheSelectionFollowsFromTheSurfaceTheReportTreeAndTheInspector)
{
    TrptDesignerForm* w = Open();
    ASSERT_NE(w, nullptr);
    TrptObjectInspector* inspector = w->GetInspector();
    EXPECT_EQ(TreeSelection(w), first);
    EXPECT_EQ(inspector->ObjectsCB->GetText(), "Page1: TrptReportPage");

    // Clicked on the surface.
    ClickMemo(w, "Left");
    EXPECT_EQ(Selected(w), std::vector<String>{"Left"});
    EXPECT_EQ(TreeSelection(w), Memo("Left"));
    EXPECT_EQ(inspector->ObjectsCB->GetText(), "Left: TrptMemoView");

    // Chosen in the report tree: an object of another page shows that page first.
    TTreeView* tree = w->GetReportTree()->Tree;
    Click(tree, OnNode(tree, TreeNodeOf(tree, "Other")));
    EXPECT_EQ(w->GetPage(), second);
    EXPECT_EQ(w->GetTabControl()->GetTabIndex(), 3);
    EXPECT_EQ(Selected(w), std::vector<String>{"Other"});
    EXPECT_EQ(inspector->ObjectsCB->GetText(), "Other: TrptMemoView");
    EXPECT_EQ(TreeSelection(w), Memo("Other"));

    // Picked from the inspector's object list.
    inspector->ObjectsCB->SetItemIndex(inspector->ObjectsCB->GetItems()->IndexOf("Page2Band: TrptMasterData"));
    ASSERT_TRUE(inspector->ObjectsCB->OnClick);
    inspector->ObjectsCB->OnClick(inspector->ObjectsCB);
    EXPECT_EQ(Selected(w), std::vector<String>{"Page2Band"});
    EXPECT_EQ(TreeSelection(w), report.FindObject("Page2Band"));
    Close(w);
}

TEST_F(DesignerWindowTools, AnInspectorEditIsOneUndoStepAndARenamedPageRenamesItsTab)
{
    TrptDesignerForm* w = Open();
    ASSERT_NE(w, nullptr);
    TrptObjectInspector* inspector = w->GetInspector();
    // The inspector shows lengths in the window's unit.
    w->SetUserUnits(unPixels);
    ClickMemo(w, "Left");
    ClickInspectorRow(inspector, "Left");
    TypeText("60");
    PressKeys("Enter");
    EXPECT_EQ(Memo("Left")->GetLeft(), 60);
    EXPECT_EQ(w->GetUndoBuffer()->UndoCount(), 2);
    EXPECT_TRUE(w->GetModified());

    // The page selected (a click on the empty paper), renamed in the inspector.
    Click(w->GetWorkspace(), {300, 500});
    Advance(1000);
    ASSERT_EQ(Selected(w), std::vector<String>{"Page1"});
    ClickInspectorRow(inspector, "Name");
    TypeText("Invoice");
    PressKeys("Enter");
    EXPECT_EQ(Tabs(w), (std::vector<String>{"代码", "数据", "Invoice", "Page2"}));
    EXPECT_EQ(w->GetPage(), report.FindObject("Invoice"));
    EXPECT_EQ(w->GetUndoBuffer()->UndoCount(), 3);

    w->Undo();
    EXPECT_EQ(Tabs(w), (std::vector<String>{"代码", "数据", "Page1", "Page2"}));

    // A value typed but not entered is written before the window asks to close.
    ClickMemo(w, "Left");
    ASSERT_EQ(Selected(w), std::vector<String>{"Left"});
    ClickInspectorRow(inspector, "Top");
    TypeText("150");
    AnswerNextDialog(mrCancel);
    w->Close();
    RunUntilIdle();
    ASSERT_EQ(report.Designer, w);
    EXPECT_EQ(Memo("Left")->GetTop(), 150);
    AnswerNextDialog(mrNo);
    Close(w);
}

// The inspector is docked: a click on another object changes the selection without the
// inspector losing its activation, and the value being typed goes to the object it was
// typed for, never to the row of the object clicked.
TEST_F(DesignerWindowTools, AValueBeingTypedGoesToItsObjectWhenAnotherIsClicked)
{
    auto* right = new TrptMemoView(report.FindObject("Page1Band"));
    right->SetName("Right");
    right->SetBounds(250, 110, 100, 20);
    TrptDesignerForm* w = Open();
    TrptObjectInspector* inspector = w->GetInspector();
    ASSERT_NE(inspector->GetHostDockSite(), nullptr);
    w->SetUserUnits(unPixels);
    ClickMemo(w, "Left");
    ClickInspectorRow(inspector, "Left");
    TypeText("50");
    ClickMemo(w, "Right");
    ASSERT_EQ(Selected(w), std::vector<String>{"Right"});
    EXPECT_EQ(Memo("Left")->GetLeft(), 50);
    EXPECT_EQ(Memo("Right")->GetLeft(), 250);
    EXPECT_EQ(inspector->Edit1->GetText(), "250");
    EXPECT_FALSE(inspector->Edit1->GetModified());
    EXPECT_EQ(w->GetUndoBuffer()->UndoCount(), 2);
    EXPECT_TRUE(w->GetModified());

    // A renamed object is renamed in the object list although no longer selected.
    ClickInspectorRow(inspector, "Name");
    TypeText("Wide");
    ClickMemo(w, "Left");
    ASSERT_EQ(Selected(w), std::vector<String>{"Left"});
    EXPECT_EQ(report.FindObject("Wide"), right);
    EXPECT_GE(inspector->ObjectsCB->GetItems()->IndexOf("Wide: TrptMemoView"), 0);
    EXPECT_LT(inspector->ObjectsCB->GetItems()->IndexOf("Right: TrptMemoView"), 0);
    EXPECT_EQ(inspector->ObjectsCB->GetText(), "Left: TrptMemoView");

    // The press that starts a drag writes the value first: the drag moves on from it.
    ClickInspectorRow(inspector, "Left");
    TypeText("60");
    const TPoint from = w->GetWorkspace()->ClientToScreen({100, Integer(Memo("Left")->GetAbsTop()) + 5});
    DragMouse(from, {from.X + 40, from.Y});
    Advance(1000);
    EXPECT_GT(Memo("Left")->GetLeft(), 90);

    // A text typed for an object deleted meanwhile is dropped.
    const Extended rightTop = right->GetTop();
    ClickInspectorRow(inspector, "Top");
    TypeText("70");
    w->GetActions()->Find("DeleteCmd")->Execute();
    RunUntilIdle();
    EXPECT_EQ(Memo("Left"), nullptr);
    EXPECT_EQ(right->GetTop(), rightTop);
    AnswerNextDialog(mrNo);
    Close(w);
}

TEST_F(DesignerWindowTools, EditExpressionGivesWhatTheExpressionEditorComposes)
{
    TrptDesignerForm* w = Open();
    ASSERT_NE(w, nullptr);
    AnswerNextDialog([](TCustomForm* Form) {
        auto* editor = dynamic_cast<TrptExprEditorForm*>(Form);
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->ExprMemo->GetText(), "[Total]");
        editor->ExprMemo->SelectAll();
        TypeText("[Total] * 2");
        Click(editor->OkB);
    });
    EXPECT_EQ(w->EditExpression("[Total]"), "[Total] * 2");
    AnswerNextDialog(mrCancel);
    EXPECT_EQ(w->EditExpression("[Total]"), "");
    Close(w);
}

TEST_F(DesignerWindowTools, GuidesComeOffTheRulersAndFieldsOffTheDataTree)
{
    TrptDesignerForm* w = Open();
    ASSERT_NE(w, nullptr);
    TControl* surface = w->GetWorkspace();
    DragMouse(ScreenPoint(w->GetTopRuler(), {300, 10}), ScreenPoint(surface, {200, 300}));
    DragMouse(ScreenPoint(w->GetLeftRuler(), {10, 300}), ScreenPoint(surface, {250, 300}));
    EXPECT_EQ(first->GetHGuides()->Count(), 1);
    EXPECT_EQ(first->GetVGuides()->Count(), 1);
    EXPECT_TRUE(w->GetModified());

    TTreeView* data = w->GetDataTree()->DataTree;
    DragMouse(ScreenPoint(data, OnNode(data, TreeNodeOf(data, "City"))), ScreenPoint(surface, {60, 120}));
    std::vector<String> texts;
    for (Integer i = 0; i < first->GetAllObjects()->Count(); ++i)
        if (auto* memo = dynamic_cast<TrptMemoView*>(static_cast<TObject*>(first->GetAllObjects()->Get(i))))
            texts.push_back(WideToAnsi(memo->GetText()));
    EXPECT_NE(std::find(texts.begin(), texts.end(), "[Cust.\"City\"]\r\n"), texts.end());
    AnswerNextDialog(mrNo);
    Close(w);
}

TEST_F(DesignerWindowTools, TheStatusPanelShowsTheSelectionOrTheCaretAndTheRulersFollowTheUnits)
{
    TrptDesignerForm* w = Open();
    ASSERT_NE(w, nullptr);
    ClickMemo(w, "Left");
    // Where the band layout put it, in centimetres.
    TrptMemoView* memo = Memo("Left");
    auto cm = [](Extended Pixels) { return Pixels * 2.54 / 96; };
    EXPECT_EQ(w->GetPositionTexts().Position, Format("%f; %f", {cm(memo->GetAbsLeft()), cm(memo->GetAbsTop())}));
    EXPECT_EQ(w->GetPositionTexts().Size, "3.97; 0.53");
    EXPECT_NEAR(w->GetTopRuler()->GetPosition(), cm(memo->GetAbsLeft()), 1e-9);
    EXPECT_NEAR(w->GetLeftRuler()->GetPosition(), cm(memo->GetAbsTop()), 1e-9);

    w->SetUserUnits(unPixels);
    EXPECT_EQ(w->GetTopRuler()->GetUnits(), ruPixels);
    EXPECT_EQ(w->GetLeftRuler()->GetUnits(), ruPixels);

    const TRect tab = w->GetTabControl()->TabRect(0);
    Click(w->GetTabControl(), {(tab.Left + tab.Right) / 2, (tab.Top + tab.Bottom) / 2});
    ASSERT_EQ(w->GetPage(), nullptr);
    EXPECT_EQ(w->GetPositionTexts().Position, "1; 1");
    EXPECT_EQ(w->GetPositionTexts().Size, "");
    TypeText("var");
    PressKeys("Enter");
    TypeText("x");
    EXPECT_EQ(w->GetPositionTexts().Position, "2; 2");
    AnswerNextDialog(mrNo);
    Close(w);
}

// Whatever the settings store holds for an option, the window takes a value it can use
// (held to the option's range, or the default for one that is no number), draws with
// it, and writes back what it took.
TEST_F(DesignerWindowTools, StoredOptionsAreHeldToWhatTheWindowCanUse)
{
    TempDir folder{"designer-options"};
    report.SetIniFileName(folder.File("designer.ini"));
    TrptDesignerForm* w = Open();
    ASSERT_NE(w, nullptr);
    const struct {
        const char* Section;
        const char* Key;
        Extended Low, High;
    } options[] = {
        {rptDesignerSection, "ScriptFontSize", 1, kMaxFontSize},
        {rptDesignerSection, "MemoFontSize", 1, kMaxFontSize},
        {rptDesignerSection, "BandsGap", 0, rptMaxBandsGap},
        {rptDesignerSection, "Units", unCentimetres, unCharacters},
        {rptDesignerSection, "Scale", rptMinScale, rptMaxScale},
        {rptDesignerSection, "ToolsColor", INT32_MIN, INT32_MAX},
        {rptDesignerSection, "WorkspaceColor", INT32_MIN, INT32_MAX},
        {rptInspectorSection, "SplitPos", 0, Extended(w->GetInspector()->GetClientWidth())},
        {rptInspectorSection, "Split1Pos", 0, Extended(w->GetInspector()->GetClientHeight())},
    };
    const char* const values[] = {"-2147483648", "2147483647", "-1", "0", "1e308", "-1e308", "NAN", "INF", "lots", ""};
    for (const auto& option : options)
        for (const char* value : values) {
            SCOPED_TRACE(String(option.Key) + "=" + value);
            {
                std::unique_ptr<TCustomIniFile> store = report.GetIniFile();
                store->WriteString(rptDesignerSection, "Scale", "1");
                store->WriteString(rptDesignerSection, "WorkspaceColor", IntToStr(Integer(clWhite)));
                store->WriteString(option.Section, option.Key, value);
            }
            TrptDesignerSettings read;
            LoadDesignerSettings(&report, false, false, false, w->GetInspector()->GetHeight(), read, {});
            w->ApplySettings(read);
            RunUntilIdle();
            ASSERT_TRUE(SaveDesignerSettings(&report, false, w->CurrentSettings(), {}));
            const Extended written = report.GetIniFile()->ReadFloat(option.Section, option.Key, std::nan(""));
            EXPECT_TRUE(written >= option.Low && written <= option.High) << written;
        }
    Close(w);
}

TEST_F(DesignerWindowTools, ANewUnitLaysTheBandsOutOnItsGrid)
{
    auto* below = new TrptMasterData(first);
    below->SetName("Below");
    below->SetBounds(0, 300, 400, 40);
    TrptDesignerForm* w = Open();
    ASSERT_NE(w, nullptr);
    for (Byte units : {unInches, unPixels, unCentimetres}) {
        w->SetUserUnits(units);
        const Extended steps = below->GetTop() / w->GetSurface()->GridY;
        EXPECT_NEAR(steps, std::round(steps), 1e-6) << int(units) << " " << below->GetTop();
    }
    Close(w);
}

TEST_F(DesignerWindowTools, FloatingToolWindowsStayOnTopWhileTheWindowIsActive)
{
    TrptDesignerForm* w = Open();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->GetDataTree()->ManualFloat(Rect(700, 120, 900, 420)));
    // A floating tool bar's window too.
    TToolBar* bar = w->GetToolBars()->TextTB;
    ASSERT_TRUE(bar->ManualFloat(Rect(300, 500, 700, 530)));
    RunUntilIdle();
    ASSERT_TRUE(bar->GetFloating());
    auto onTop = [](TWinControl* Form) { return (GetWindowLong(Form->GetHandle(), GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; };
    const struct {
        UINT Msg;
        WPARAM WParam;
        bool OnTop;
    } cases[] = {{WM_ACTIVATE, WA_INACTIVE, false}, {WM_ACTIVATE, WA_ACTIVE, true},
                 {WM_ACTIVATEAPP, 0, false}, {WM_ACTIVATEAPP, 1, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Msg);
        SendMessage(w->GetHandle(), c.Msg, c.WParam, 0);
        EXPECT_EQ(onTop(w->GetDataTree()), c.OnTop);
        EXPECT_EQ(onTop(bar->GetHostDockSite()), c.OnTop);
    }
    Close(w);
}

// Ctrl+P while a value is typed in the inspector previews the report with that value, and
// the page comes back scrolled where it was.
TEST_F(DesignerWindowTools, APreviewTakesTheValueBeingTypedAndKeepsThePagesScrollPosition)
{
    TrptDesignerForm* w = Open();
    ClickMemo(w, "Left");
    Wheel(w->GetWorkspace(), -120);
    Wheel(w->GetWorkspace(), -120);
    const Integer scrolled = w->GetScrollBox()->GetVertScrollBar()->GetPosition();
    ASSERT_GT(scrolled, 0);
    ClickInspectorRow(w->GetInspector(), "Left");
    TypeText("60");
    AnswerNextDialog([](TCustomForm*) {
        Advance(60);
        PressKey(VK_ESCAPE);
    });
    PressKeys("Ctrl+P");
    EXPECT_EQ(PendingAnswers(), 0);
    EXPECT_NEAR(Memo("Left")->GetLeft(), 60 * 96 / 2.54, 1e-6);   // centimetres
    EXPECT_TRUE(w->GetModified());
    EXPECT_EQ(w->GetPage()->GetName(), "Page1");
    EXPECT_EQ(w->GetScrollBox()->GetVertScrollBar()->GetPosition(), scrolled);
}

// Ctrl+S changes what is on the disk, not what the window shows: the page is not drawn
// again and the report tree keeps the node the user folded.
TEST_F(DesignerWindowTools, ASaveRedrawsNothingItDidNotChange)
{
    TempDir dir("designer-save");
    report.SetFileName(dir.File("Layout.ru3"));
    TrptDesignerForm* w = Open();
    ClickMemo(w, "Left");
    w->SetModified(true);
    TTreeView* tree = w->GetReportTree()->Tree;
    TTreeNode* folded = TreeNodeOf(tree, "Page1Band");
    ASSERT_NE(folded, nullptr);
    folded->Collapse(false);
    RunUntilIdle();

    ASSERT_TRUE(w->SaveReport());
    EXPECT_FALSE(GetUpdateRect(w->GetWorkspace()->GetHandle(), nullptr, false));
    EXPECT_EQ(TreeNodeOf(tree, "Page1Band"), folded);
    EXPECT_FALSE(folded->GetExpanded());
    EXPECT_FALSE(w->GetModified());
    EXPECT_FALSE(w->GetActions()->Find("SaveCmd")->GetEnabled());
    EXPECT_EQ(w->GetSelectedObjects()->Get(0), static_cast<TrptComponent*>(Memo("Left")));
}

TEST_F(DesignerWindowTools, TheStartupScreenOpensUnlessTheSettingsSwitchItOff)
{
    TrptDesigner component(nullptr);
    // The component's own show event comes once per opening, the report already shown.
    Integer ready = 0;
    component.OnShow = TNotifyEvent([&](TObject* Sender) {
        EXPECT_EQ(Sender, report.Designer);
        EXPECT_NE(static_cast<TrptDesignerForm*>(Sender)->GetPage(), nullptr);
        ++ready;
    });
    Integer shown = 0;
    component.OnShowStartupScreen = TNotifyEvent([&](TObject* Sender) {
        EXPECT_EQ(Sender, report.Designer);
        ++shown;
    });
    Close(Open());
    EXPECT_EQ(shown, 1);
    {
        TRegistryIniFile store(report.GetIniFileName());
        store.WriteBool(rptDesignerSection, "ShowStartup", false);
    }
    Close(Open());
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(ready, 2);
}

} // namespace

namespace {

// The keys go where the user left them: a click on the page takes them from a tool bar
// box, and a dialog (the options, the tab order) gives them back where they were, on a
// dialog page too, whose surface takes them through the window itself.
TEST_F(DesignerWindowTools, AClickOnThePageTakesTheFocusAndADialogGivesItBack)
{
    TrptDesignerForm* w = Open();
    auto focused = [] { return FindControl(GetFocus()); };
    ClickMemo(w, "Left");
    EXPECT_EQ(focused(), w->GetWorkspace());
    w->GetToolBars()->ScaleCB->SetFocus();
    ClickMemo(w, "Left");
    EXPECT_EQ(focused(), w->GetWorkspace());
    AnswerNextDialog(mrOk);
    w->GetActions()->Find("OptionsCmd")->Execute();
    EXPECT_EQ(PendingAnswers(), 0);
    EXPECT_EQ(focused(), w->GetWorkspace());

    w->GetPageCommands()->NewDialog();
    RunUntilIdle();
    w->GetToolBars()->FontNameCB->SetFocus();
    Click(w->GetDialogForm(), {150, 100});
    Advance(1000);
    EXPECT_EQ(focused(), w);
    AnswerNextDialog(mrOk);
    w->GetPagePopup()->TabOrderMI->Click();
    EXPECT_EQ(PendingAnswers(), 0);
    EXPECT_EQ(focused(), w);
}

} // namespace

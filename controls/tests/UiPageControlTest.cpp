#include "ControlsTestSupport.h"

#include "controls/UiTabs.h"
#include "platform/rtti/TypInfo.h"
#include "platform/stdctrls/StdCtrls.h"
#include "platform/ui/WinApi.h"
#include "platform/ui/testing/TestRobot.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace controls_test;
using plat::test::PlatformScope;
using plat::test::Picture;

namespace plat_test = plat::test;

namespace {

// A page control that counts its change events from the moment it is made (so that
// events fired while a stream is read are seen too).
struct EventCounts {
    Integer changing = 0, change = 0, pageChange = 0;
};
EventCounts counts;

class TCountingPageControl : public TUiPageControl {
    TALO_CLASS(TCountingPageControl, TUiPageControl)
public:
    explicit TCountingPageControl(TComponent* AOwner) : TUiPageControl(AOwner)
    {
        OnChanging = [](TObject*, Integer, bool&) { ++counts.changing; };
        OnChange = [](TObject*) { ++counts.change; };
        OnPageChange = [](TObject*) { ++counts.pageChange; };
    }
};

class UiPageControl : public ::testing::Test {
protected:
    UiPageControl()
    {
        counts = {};
        RegisterClass(TCountingPageControl::StaticClass());
    }
    ~UiPageControl() override { UnRegisterClass(TCountingPageControl::StaticClass()); }

    // A 320 x 200 form with a page control filling it and pages named by the letters.
    void Build(const std::string& names, Integer hiddenTab = -1)
    {
        form = NewForm(320, 200);
        pages = Place<TUiPageControl>(form, TRect{0, 0, 320, 200});
        pages->SetAlign(alClient);
        pages->SetTabHeight(24);
        for (size_t i = 0; i < names.size(); ++i) {
            auto* sheet = new TUiTabSheet(form);
            sheet->SetCaption(String(1, names[i]));
            if (Integer(i) == hiddenTab)
                sheet->SetTabVisible(false);
            sheet->SetPageControl(pages);
            sheets.push_back(sheet);
        }
        pages->SetActivePage(sheets[0]);
        form->Show();
        plat_test::RunUntilIdle();
    }

    std::string Shown()
    {
        std::string shown;
        for (TUiTabSheet* s : sheets)
            if (s->GetVisible())
                shown += s->GetCaption();
        return shown;
    }
    std::string TabCaptions()
    {
        std::string captions;
        for (Integer i = 0; i < pages->TabCount(); ++i)
            captions += pages->GetTabs()->Items(i)->Caption;
        return captions;
    }

    PlatformScope platform;
    ThemeSandbox sandbox;
    TForm* form = nullptr;
    TUiPageControl* pages = nullptr;
    std::vector<TUiTabSheet*> sheets;
};

const char* const kSettingsDialog = R"(object PageControl1: TCountingPageControl
  Left = 0
  Top = 0
  Width = 400
  Height = 300
  ActivePage = TabSheet1
  TabHeight = 24
  FixedDimension = 24
  object TabSheet1: TUiTabSheet
    Caption = 'Local'
  end
  object TabSheet2: TUiTabSheet
    Caption = 'Remote'
    TabVisible = False
  end
end
)";

} // namespace

TEST_F(UiPageControl, OnlyPagesWithAVisibleTabHaveTabs)
{
    Build("ABC", 1);
    EXPECT_EQ(TabCaptions(), "AC");
    EXPECT_EQ(sheets[0]->VisibleTabIndex(), 0);
    EXPECT_EQ(sheets[1]->VisibleTabIndex(), -1);
    EXPECT_EQ(sheets[2]->VisibleTabIndex(), 1);
    EXPECT_EQ(pages->PageForTabIndex(1), sheets[2]);
    pages->SetActivePage(sheets[1]);
    EXPECT_EQ(pages->GetTabIndex(), -1);
    EXPECT_EQ(Shown(), "B");
    pages->SetActivePage(sheets[2]);
    EXPECT_EQ(pages->GetTabIndex(), 1);
    EXPECT_EQ(Shown(), "C");
    // A tab click shows its page.
    pages->SetTabIndex(0);
    EXPECT_EQ(pages->GetActivePage(), sheets[0]);
    EXPECT_EQ(Shown(), "A");
    EXPECT_EQ(pages->GetActivePageIndex(), 0);
    pages->SetActivePageIndex(7);
    EXPECT_EQ(pages->GetTabIndex(), -1);
}

TEST_F(UiPageControl, TheSettingsDialogsPagesComeFromTheStreamQuietly)
{
    auto control = LoadFromText<TUiPageControl>(kSettingsDialog);
    ASSERT_EQ(control->PageCount(), 2);
    TUiTabSheet* first = control->GetPages(0);
    TUiTabSheet* second = control->GetPages(1);
    EXPECT_EQ(control->GetActivePage(), first);
    EXPECT_TRUE(first->GetVisible());
    EXPECT_FALSE(second->GetVisible());
    EXPECT_EQ(control->GetTabIndex(), 0);
    EXPECT_EQ(control->TabCount(), 1);
    EXPECT_EQ(second->VisibleTabIndex(), -1);
    EXPECT_EQ(control->GetFixedDimension(), 24);
    EXPECT_EQ(counts.changing + counts.change + counts.pageChange, 0);
    // The pages are written back in page order, with the row depth.
    const String text = StreamText(control.get());
    EXPECT_LT(text.find("TabSheet1"), text.find("TabSheet2"));
    EXPECT_NE(text.find("FixedDimension = 24"), String::npos);
    EXPECT_EQ(text.find("PageIndex"), String::npos);
}

TEST_F(UiPageControl, TheDefaultPageWinsOverTheStoredOne)
{
    String text = kSettingsDialog;
    text.insert(text.find("  TabHeight"), "  ActivePageDefault = TabSheet2\n");
    auto control = LoadFromText<TUiPageControl>(text);
    EXPECT_EQ(control->GetActivePage(), control->GetPages(1));
    EXPECT_TRUE(control->GetPages(1)->GetVisible());
    EXPECT_FALSE(control->GetPages(0)->GetVisible());
    EXPECT_EQ(control->GetTabIndex(), -1);
    // Freeing the default page forgets it.
    delete control->GetPages(1);
    EXPECT_EQ(control->GetActivePageDefault(), nullptr);
}

TEST_F(UiPageControl, MovingAPageReordersTheTabs)
{
    Build("ABC");
    std::vector<std::pair<Integer, Integer>> moves;
    pages->OnTabOrderChange = [&](TObject*, Integer from, Integer to) { moves.push_back({from, to}); };
    sheets[2]->SetPageIndex(0);
    EXPECT_EQ(moves, (std::vector<std::pair<Integer, Integer>>{{2, 0}}));
    EXPECT_EQ(TabCaptions(), "CAB");
    EXPECT_EQ(pages->GetTabIndex(), 1);   // A, still shown, is now the second tab
    EXPECT_EQ(Shown(), "A");
    try {
        sheets[0]->SetPageIndex(3);
        FAIL() << "no error";
    } catch (const EUiTabControlError& e) {
        EXPECT_EQ(e.Message(), "3 is an invalid PageIndex value. PageIndex must be between 0 and 2");
    }
    // Dragging the selected tab onto another moves its page there.
    pages->SetAllowTabDragging(true);
    pages->SetActivePage(sheets[2]);   // C, tab 0
    moves.clear();
    plat_test::RunUntilIdle();
    auto centre = [&](Integer i) {
        const TRect c = pages->TabContentRect(pages->TabRect(i));
        return pages->ClientToScreen(TPoint{(c.Left + c.Right) / 2, (c.Top + c.Bottom) / 2});
    };
    plat_test::DragMouse(centre(0), centre(2), 6);
    EXPECT_EQ(moves, (std::vector<std::pair<Integer, Integer>>{{0, 2}}));
    EXPECT_EQ(TabCaptions(), "ABC");
    EXPECT_EQ(Shown(), "C");
}

TEST_F(UiPageControl, ClosingTheActiveTabShowsItsNeighbour)
{
    struct Case {
        Integer closed;
        const char* shown;
        const char* tabs;
    };
    for (const Case& c : {Case{2, "B", "AB"}, Case{0, "B", "BC"}, Case{1, "A", "AC"}}) {
        SCOPED_TRACE(c.closed);
        sheets.clear();
        Build("ABC");
        pages->SetShowCloseButton(true);
        pages->OnClose = [](TObject*, bool& allow) { allow = true; };
        pages->SetActivePage(sheets[size_t(c.closed)]);
        plat_test::RunUntilIdle();
        plat_test::Click(pages->GetCloseButton());
        EXPECT_EQ(pages->PageCount(), 2);
        EXPECT_EQ(pages->GetActivePage()->GetCaption(), c.shown);
        EXPECT_TRUE(pages->GetActivePage()->GetVisible());
        EXPECT_EQ(TabCaptions(), c.tabs);
        delete form;
    }
}

TEST_F(UiPageControl, FreeingTheActivePageLeavesNoPageShown)
{
    Build("ABC");
    pages->SetActivePage(sheets[1]);
    delete sheets[1];
    EXPECT_EQ(pages->GetActivePage(), nullptr);
    EXPECT_EQ(pages->GetTabIndex(), -1);
    EXPECT_EQ(pages->PageCount(), 2);
    EXPECT_FALSE(sheets[0]->GetVisible());
    EXPECT_FALSE(sheets[2]->GetVisible());
    // A sheet's own visibility is not to be set.
    EXPECT_THROW(sheets[0]->SetVisible(true), EUiTabControlError);
}

TEST_F(UiPageControl, ShowingAPageOrAControlOnItActivatesThePage)
{
    Build("ABC", 1);
    auto* edit = Place<TEdit>(sheets[2], TRect{10, 10, 100, 30});
    edit->Show();
    EXPECT_EQ(pages->GetActivePage(), sheets[2]);
    EXPECT_EQ(pages->GetTabIndex(), 1);
    EXPECT_EQ(Shown(), "C");
    // A page without a tab is shown all the same.
    sheets[1]->Show();
    EXPECT_EQ(pages->GetActivePage(), sheets[1]);
    EXPECT_EQ(pages->GetTabIndex(), -1);
    EXPECT_EQ(Shown(), "B");
    sheets[0]->Show();
    EXPECT_EQ(pages->GetActivePage(), sheets[0]);
    EXPECT_EQ(pages->GetTabIndex(), 0);
    EXPECT_EQ(Shown(), "A");

    // A page control on a hidden page: both bring their page forward.
    auto* inner = Place<TUiPageControl>(sheets[2], TRect{0, 0, 200, 100});
    auto* first = new TUiTabSheet(form);
    first->SetPageControl(inner);
    auto* second = new TUiTabSheet(form);
    second->SetPageControl(inner);
    inner->SetActivePage(first);
    auto* deep = Place<TEdit>(second, TRect{10, 10, 100, 30});
    deep->Show();
    EXPECT_EQ(inner->GetActivePage(), second);
    EXPECT_EQ(pages->GetActivePage(), sheets[2]);
    EXPECT_TRUE(deep->GetShowing());
}

TEST_F(UiPageControl, CtrlTabWrapsToTheFirstPageWithATab)
{
    Build("ABCD", 0);
    auto* edit = Place<TEdit>(sheets[3], TRect{10, 10, 100, 30});
    pages->SetActivePage(sheets[3]);
    edit->SetFocus();
    plat_test::PressKeys("Ctrl+Tab");
    EXPECT_EQ(pages->GetActivePage(), sheets[1]);
    // The focus left the hidden page for the new page, which has no controls.
    EXPECT_TRUE(sheets[1]->Focused());
    plat_test::PressKeys("Ctrl+Shift+Tab");
    EXPECT_EQ(pages->GetActivePage(), sheets[3]);
}

TEST_F(UiPageControl, PageColoursFollowTheControlUnlessTabsAreColoured)
{
    Build("AB");
    pages->SetColor(clSilver);
    EXPECT_EQ(sheets[0]->GetColor(), clSilver);
    EXPECT_EQ(sheets[1]->GetColor(), clSilver);
    EXPECT_FALSE(pages->GetUseColoredTabs());
    // A page of its own colour switches coloured tabs on.
    sheets[1]->SetColor(clAqua);
    EXPECT_TRUE(pages->GetUseColoredTabs());
    EXPECT_EQ(pages->GetTabs()->Items(1)->Color, clAqua);
    pages->SetColor(clWhite);
    EXPECT_EQ(sheets[1]->GetColor(), clAqua);
    // Plain tabs again: every page takes the control's colour.
    pages->SetUseColoredTabs(false);
    EXPECT_EQ(sheets[0]->GetColor(), clWhite);
    EXPECT_EQ(sheets[1]->GetColor(), clWhite);
}

TEST_F(UiPageControl, SavingResourcesDestroysTheHiddenPagesWindows)
{
    Build("ABC");
    for (TUiTabSheet* s : sheets)
        s->HandleNeeded();
    pages->SetSaveResources(true);
    EXPECT_TRUE(sheets[0]->HandleAllocated());
    EXPECT_FALSE(sheets[1]->HandleAllocated());
    EXPECT_FALSE(sheets[2]->HandleAllocated());
    pages->SetActivePage(sheets[1]);
    plat_test::RunUntilIdle();
    EXPECT_FALSE(sheets[0]->HandleAllocated());
    EXPECT_TRUE(sheets[1]->GetVisible());
}

TEST_F(UiPageControl, TheControlKeepsTheFocusUnlessTheActivePageHasNoTab)
{
    // Focused through the form, the page control keeps the focus (the arrows then move
    // between its tabs); only a page without a tab hands it to its first control.
    for (const bool tabHidden : {false, true}) {
        SCOPED_TRACE(tabHidden);
        Build("AB", tabHidden ? 1 : -1);
        auto* outside = Place<TEdit>(form, TRect{0, 0, 60, 20});
        outside->SetAlign(alBottom);
        auto* edit = Place<TEdit>(sheets[1], TRect{10, 10, 100, 30});
        pages->SetActivePage(sheets[1]);
        outside->SetFocus();
        pages->SetFocus();
        EXPECT_EQ(edit->Focused(), tabHidden);
        EXPECT_EQ(pages->Focused(), !tabHidden);
        if (!tabHidden) {
            plat_test::PressKeys("Left");
            EXPECT_EQ(pages->GetActivePage(), sheets[0]);
        }
        delete form;
        sheets.clear();
    }
}

TEST_F(UiPageControl, AVetoedChangeNeverShowsTwoPages)
{
    Build("ABC");
    pages->OnChanging = [](TObject*, Integer, bool& allow) { allow = false; };
    pages->SetActivePage(sheets[2]);
    EXPECT_EQ(Shown(), "A");
    EXPECT_EQ(pages->GetActivePage(), sheets[0]);
    EXPECT_EQ(pages->GetTabIndex(), 0);
    pages->SetTabIndex(1);
    EXPECT_EQ(Shown(), "A");
}

TEST_F(UiPageControl, TheLoginDialogsColouredPage)
{
    Build("L");
    form->SetWidth(420);
    form->SetColor(clWhite);
    pages->SetTabWidth(250);
    pages->SetTabHeight(36);
    pages->SetBackgroundColor(clWhite);
    sheets[0]->SetColor(TColor(0xE0F0FF));
    pages->SetShowFocusRect(false);
    plat_test::RunUntilIdle();
    EXPECT_TRUE(pages->GetUseColoredTabs());
    const Picture pic = plat_test::Snapshot(pages);
    const TRect tab = pages->TabRect(0);
    EXPECT_EQ(tab.Width(), 250);
    EXPECT_EQ(pic.ColorAt(tab.Left + 20, tab.Top + 20), 0xE0F0FFu);   // the tab
    EXPECT_EQ(pic.ColorAt(300, 10), Rgb(clWhite));                     // beside it
    const TRect card = pages->CardRect(0);
    EXPECT_EQ(pic.ColorAt(card.Left + 1, card.Bottom - 5), 0xE0F0FFu);  // the card's edge
}

// A page control sized by its alignment only, as forms built in code make it: the first
// paint lays the tabs out and moves the pages; the tabs must still reach the screen.
TEST_F(UiPageControl, TheFirstPaintShowsTheTabsOfAControlSizedByItsAlignment)
{
    form = NewForm(420, 260);
    pages = new TUiPageControl(form);
    pages->SetParent(form);
    pages->SetAlign(alClient);
    pages->SetTabHeight(24);
    pages->SetBackgroundColor(clWhite);
    for (const char* caption : {"Printer", "Checkout"}) {
        auto* sheet = new TUiTabSheet(form);
        sheet->SetCaption(caption);
        sheet->SetPageControl(pages);
        sheets.push_back(sheet);
    }
    pages->SetActivePage(sheets[0]);
    form->Show();
    plat_test::RunUntilIdle();
    const Picture pic = plat_test::Snapshot(pages);
    for (Integer i : {0, 1}) {
        const TRect tab = pages->TabContentRect(pages->TabRect(i));
        Integer dark = 0;
        for (Integer y = tab.Top; y < tab.Bottom; ++y)
            for (Integer x = tab.Left; x < tab.Right; ++x)
                dark += (pic.ColorAt(x, y) & 0xFF) < 0x60;
        EXPECT_GT(dark, 20) << "caption of tab " << i;
    }
    EXPECT_EQ(pic.ColorAt(400, 10), Rgb(clWhite));   // the strip beside the tabs
}

namespace {

// A window that docks by dragging it, placed away from the page control.
TForm* DockableForm(const char* caption)
{
    auto* tool = new TForm(Application);
    tool->SetCaption(caption);
    tool->SetBounds(500, 300, 200, 150);
    tool->SetDragKind(dkDock);
    tool->SetDragMode(dmAutomatic);
    tool->Show();
    plat_test::RunUntilIdle();
    return tool;
}

// Where a control's corner is on the screen.
TPoint ScreenCorner(TControl* control)
{
    const TPoint corner{control->GetLeft(), control->GetTop()};
    return control->GetParent() ? control->GetParent()->ClientToScreen(corner) : corner;
}

// A client whose docking fails half-way, once it has been given its parent.
class TFailingDockClient : public TCustomControl {
public:
    using TCustomControl::TCustomControl;
    void Dock(TWinControl* NewDockSite, const TRect& ARect) override
    {
        TCustomControl::Dock(NewDockSite, ARect);
        throw EInvalidOperation("cannot dock here");
    }
};

} // namespace

TEST_F(UiPageControl, AFormDockedOntoThePagesGetsAPageOfItsOwn)
{
    Build("A");
    pages->SetDockSite(true);
    TForm* tool = DockableForm("Tools");
    ASSERT_TRUE(tool->ManualDock(pages));
    ASSERT_EQ(pages->PageCount(), 2);
    TUiTabSheet* page = pages->GetPages(1);
    EXPECT_EQ(tool->GetParent(), page);
    EXPECT_EQ(tool->GetHostDockSite(), pages);
    EXPECT_EQ(pages->GetDockClientCount(), 1);
    EXPECT_EQ(tool->GetAlign(), alClient);
    EXPECT_EQ(tool->GetBoundsRect(), page->GetClientRect());
    EXPECT_EQ(TabCaptions(), "ATools");
    EXPECT_EQ(pages->GetActivePage(), page);
    EXPECT_EQ(pages->GetNewDockSheet(), nullptr);

    // The tab follows the form's caption (its first line) and its visibility.
    tool->SetCaption("Palette\r\nsecond line");
    EXPECT_EQ(page->GetCaption(), "Palette");
    tool->Hide();
    EXPECT_EQ(TabCaptions(), "A");
    tool->Show();
    EXPECT_EQ(TabCaptions(), "APalette");

    // Docked here already, it is not docked a second time.
    EXPECT_FALSE(tool->ManualDock(pages));
    EXPECT_EQ(pages->PageCount(), 2);

    // Undocked, its page goes and the next page is shown.
    const TPoint corner = ScreenCorner(tool);
    ASSERT_TRUE(tool->ManualFloat(Bounds(corner.X, corner.Y, 200, 150)));
    EXPECT_EQ(pages->PageCount(), 1);
    EXPECT_EQ(pages->GetActivePage(), sheets[0]);
    EXPECT_EQ(pages->GetUndockingSheet(), nullptr);
    EXPECT_EQ(pages->GetDockClientCount(), 0);
    EXPECT_TRUE(tool->GetFloating());
    EXPECT_EQ(tool->GetAlign(), alNone);
    EXPECT_EQ(TabCaptions(), "A");
    delete tool;
}

TEST_F(UiPageControl, DockedFormsAreDraggedOffAndDoubleClickedOffTheirTabs)
{
    Build("A");
    pages->SetDockSite(true);
    TForm* tool = DockableForm("Tools");
    // Dragged onto the page control by the mouse.
    plat_test::DragMouse(plat_test::ScreenPoint(tool, {20, 20}), plat_test::ScreenPoint(pages, {150, 100}));
    ASSERT_EQ(tool->GetHostDockSite(), pages);
    ASSERT_EQ(pages->PageCount(), 2);
    auto tabCentre = [&](Integer i) {
        const TRect r = pages->TabRect(i);
        return TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
    };

    // Dragged off by its tab and released where no site takes it: it floats, and its
    // page goes.
    plat_test::DragMouse(plat_test::ScreenPoint(pages, tabCentre(1)), TPoint{800, 600});
    EXPECT_TRUE(tool->GetFloating());
    EXPECT_EQ(tool->GetParent(), nullptr);
    EXPECT_EQ(pages->PageCount(), 1);
    ASSERT_TRUE(tool->HandleAllocated());
    EXPECT_TRUE(IsWindowVisible(tool->GetHandle()));

    // A double click on its tab floats it where it is; not when DblClickUndocks is off.
    ASSERT_TRUE(tool->ManualDock(pages));
    pages->SetDblClickUndocks(false);
    plat_test::DoubleClick(pages, tabCentre(1));
    EXPECT_EQ(tool->GetHostDockSite(), pages);
    pages->SetDblClickUndocks(true);
    const TRect docked = Bounds(ScreenCorner(tool).X, ScreenCorner(tool).Y, tool->GetWidth(), tool->GetHeight());
    plat_test::DoubleClick(pages, tabCentre(1));
    EXPECT_TRUE(tool->GetFloating());
    EXPECT_EQ(tool->GetBoundsRect(), docked);
    ASSERT_TRUE(tool->HandleAllocated());
    EXPECT_TRUE(IsWindowVisible(tool->GetHandle()));
    RECT onScreen;
    GetWindowRect(tool->GetHandle(), &onScreen);
    EXPECT_EQ(onScreen, docked);
    EXPECT_EQ(pages->PageCount(), 1);
    // A double click on a page holding no docked client changes nothing.
    plat_test::DoubleClick(pages, tabCentre(0));
    EXPECT_EQ(pages->PageCount(), 1);
    delete tool;
}

TEST_F(UiPageControl, AClientTheSiteKeepsOrThatFailsToDockLeavesNoEmptyPage)
{
    Build("A");
    pages->SetDockSite(true);
    TForm* tool = DockableForm("Tools");
    ASSERT_TRUE(tool->ManualDock(pages));
    // The site refuses to let it go: the page stays with it.
    pages->OnUnDock = TUnDockEvent([](TObject*, TControl*, TWinControl*, bool& allow) { allow = false; });
    EXPECT_FALSE(tool->ManualFloat(Bounds(0, 0, 100, 100)));
    EXPECT_EQ(pages->PageCount(), 2);
    EXPECT_EQ(tool->GetAlign(), alClient);
    pages->OnUnDock = nullptr;

    // Docking that fails half-way frees the page made for it; the client survives.
    auto* failing = new TFailingDockClient(form);
    failing->SetParent(form);
    failing->SetBounds(10, 10, 50, 50);
    EXPECT_THROW(failing->ManualDock(pages), EInvalidOperation);
    EXPECT_EQ(pages->PageCount(), 2);
    EXPECT_EQ(pages->GetNewDockSheet(), nullptr);
    EXPECT_EQ(failing->GetParent(), nullptr);
    delete failing;
    delete tool;
}

TEST_F(UiPageControl, APagesVisibilityIsTheControlsAlone)
{
    // Through the published property as through the sheet: refused, one page shown.
    Build("ABC");
    EXPECT_THROW(SetOrdProp(sheets[2], "Visible", 1), EUiTabControlError);
    EXPECT_EQ(Shown(), "A");
    // A form that stores a page's visibility is refused with the same message.
    std::string text = kSettingsDialog;
    text.insert(text.find("    Caption = 'Remote'"), "    Visible = True\n");
    try {
        LoadFromText<TUiPageControl>(text);
        ADD_FAILURE() << "read";
    } catch (const EUiTabControlError& e) {
        EXPECT_EQ(e.Message(), "You cannot change the Visible property of a page");
    }
}

TEST_F(UiPageControl, TheTabIndexFollowsTheActivePageWhateverOnChangingSays)
{
    // Re-numbering the tabs does not change the page, so there is nothing to refuse.
    struct Case {
        const char* name;
        void (*change)(std::vector<TUiTabSheet*>&);
    };
    const Case cases[] = {
        {"an earlier tab hidden", [](std::vector<TUiTabSheet*>& s) { s[0]->SetTabVisible(false); }},
        {"hidden and shown again",
         [](std::vector<TUiTabSheet*>& s) {
             s[0]->SetTabVisible(false);
             s[0]->SetTabVisible(true);
         }},
        {"a page moved before the active one", [](std::vector<TUiTabSheet*>& s) { s[1]->SetPageIndex(2); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Build("ABCD");
        pages->SetActivePage(sheets[2]);
        pages->OnChanging = [](TObject*, Integer, bool& allow) { allow = false; };
        c.change(sheets);
        EXPECT_EQ(pages->GetActivePage(), sheets[2]);
        EXPECT_EQ(pages->GetTabIndex(), sheets[2]->VisibleTabIndex());
        delete form;
        sheets.clear();
    }
}

TEST_F(UiPageControl, ThePopUpMenuAndHelpContextAreStored)
{
    for (const char* name : {"PopupMenu", "HelpContext"})
        EXPECT_NE(GetPropInfo(TUiPageControl::StaticClass(), name), nullptr) << name;
    EXPECT_NE(GetPropInfo(TUiTabSheet::StaticClass(), "PopupMenu"), nullptr);
    std::string text = kSettingsDialog;
    text.insert(text.find("  TabHeight = 24"), "  HelpContext = 17\n");
    auto control = LoadFromText<TUiPageControl>(text);
    EXPECT_EQ(control->GetHelpContext(), 17);
}

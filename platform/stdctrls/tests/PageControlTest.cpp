// The page control and its tab sheets, and the tab control, which draws its tabs as the
// page control does.
#include "platform/core/StringList.h"
#include "platform/core/Strings.h"
#include "platform/stdctrls/ComCtrls.h"
#include "platform/ui/testing/TestRobot.h"

#include <gtest/gtest.h>

using namespace plat::test;

namespace {

// The point is in the rectangle's own coordinates, so the middle of a TabRect can go straight to
// Click or IndexOfTabAt on the same control; a drag needs it passed through ScreenPoint first.
TPoint Middle(const TRect& r) { return TPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2); }

// SetUp leaves the form hidden, so each test adds its pages or tabs first and then calls Show
// itself.
class PageControlTest : public ::testing::Test {
protected:
    PlatformScope platform;
    TForm* form = nullptr;
    TPageControl* pages = nullptr;
    void SetUp() override
    {
        form = new TForm(Application);
        form->SetBounds(100, 100, 500, 400);
        pages = new TPageControl(form);
        pages->SetParent(form);
        pages->SetBounds(10, 10, 300, 200);
    }
    // Sheets join in call order, which gives them their page index. The form owns them, not the
    // page control, so a sheet can leave its control and still have an owner.
    TTabSheet* Sheet(const String& caption, TPageControl* control = nullptr)
    {
        auto* sheet = new TTabSheet(form);
        sheet->SetCaption(caption);
        sheet->SetPageControl(control ? control : pages);
        return sheet;
    }
    // Gives one flag per page in page order, pages with hidden tabs included. Comparing the whole
    // vector therefore also proves that no second page is left visible.
    std::vector<bool> Shown() const
    {
        std::vector<bool> shown;
        for (Integer i = 0; i < pages->GetPageCount(); ++i) shown.push_back(pages->GetPage(i)->GetVisible());
        return shown;
    }
};

} // namespace

TEST_F(PageControlTest, TheFirstPageShowsAndAClickedTabShowsItsPage)
{
    TTabSheet* a = Sheet("Text");
    TTabSheet* b = Sheet("Colors && Fonts");
    TTabSheet* c = Sheet("Misc.");
    form->Show();
    EXPECT_EQ(pages->GetActivePage(), a);
    EXPECT_EQ(Shown(), (std::vector<bool>{true, false, false}));
    // The page fills the frame below the tabs.
    const TRect tab = pages->TabRect(0);
    // These bounds are relative to the page control, hence the limits of 300 and 200, its size
    // from SetUp. They are kept to check below that another page gets the same place.
    const TRect page = a->GetBoundsRect();
    EXPECT_GT(page.Top, tab.Bottom);
    EXPECT_GT(page.Left, 0);
    EXPECT_LT(page.Right, 300);
    EXPECT_LT(page.Bottom, 200);

    std::vector<String> events;
    bool allow = true;
    // The handler reads allow by reference at each call, so clearing the flag later refuses the
    // next change without a new handler.
    pages->OnChanging = TTabChangingEvent([&](TObject*, bool& Allow) {
        events.push_back("changing");
        Allow = allow;
    });
    pages->OnChange = TNotifyEvent([&](TObject*) { events.push_back("change"); });
    Click(pages, Middle(pages->TabRect(2)));
    EXPECT_EQ(pages->GetActivePage(), c);
    EXPECT_EQ(Shown(), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(events, (std::vector<String>{"changing", "change"}));
    EXPECT_EQ(c->GetBoundsRect(), page);

    // A refused change stops after OnChanging: the click adds the third "changing" to the list,
    // with no "change" after it.
    allow = false;
    Click(pages, Middle(pages->TabRect(1)));
    EXPECT_EQ(pages->GetActivePage(), c);
    // A click beside the tabs changes nothing; setting the page by program fires nothing.
    Click(pages, TPoint(290, 5));
    pages->SetActivePage(b);
    EXPECT_EQ(pages->GetActivePageIndex(), 1);
    EXPECT_EQ(events, (std::vector<String>{"changing", "change", "changing"}));
}

TEST_F(PageControlTest, HiddenTabsMovedAndFreedPagesKeepTheOthersInOrder)
{
    TTabSheet* a = Sheet("A");
    TTabSheet* b = Sheet("B");
    TTabSheet* c = Sheet("C");
    form->Show();
    const TRect firstTab = pages->TabRect(0);
    // Hiding the active page's tab hands activation to B. Tab indexes count visible tabs only, so
    // A gets -1 and B gets 0, while page indexes still count A.
    a->SetTabVisible(false);
    EXPECT_EQ(pages->GetActivePage(), b);
    EXPECT_EQ(a->GetTabIndex(), -1);
    EXPECT_EQ(b->GetTabIndex(), 0);
    EXPECT_EQ(pages->TabRect(0).Left, firstTab.Left);   // "B" took the first place
    pages->SetActivePage(a);                            // a hidden page is not shown
    EXPECT_EQ(pages->GetActivePage(), b);
    // The order goes from A, B, C to C, A, B.
    c->SetPageIndex(0);
    EXPECT_EQ(c->GetPageIndex(), 0);
    EXPECT_EQ(a->GetPageIndex(), 1);
    EXPECT_EQ(pages->FindNextPage(b, true, true), c);   // wraps round, skipping "A"
    EXPECT_EQ(pages->FindNextPage(b, true, false), c);
    // With the last argument false, pages with hidden tabs count too, so the page after C is A.
    EXPECT_EQ(pages->FindNextPage(c, true, false), a);
    // B is the active page here. Of the remaining C and A only C has a visible tab, so C takes
    // over.
    delete b;
    EXPECT_EQ(pages->GetPageCount(), 2);
    EXPECT_EQ(pages->GetActivePage(), c);
    EXPECT_TRUE(c->GetVisible());
    a->SetPageControl(nullptr);
    EXPECT_EQ(pages->GetPageCount(), 1);
    EXPECT_EQ(a->GetParent(), nullptr);
}

TEST_F(PageControlTest, MultiLineRowsPutTheActiveTabNextToThePage)
{
    pages->SetMultiLine(true);
    // Narrow enough that the seven captions can't share one row; the check on the right edges at
    // the end belongs to this width.
    pages->SetWidth(160);
    for (const char* caption : {"Text", "Colors", "Caption", "Mask", "Misc.", "Quiet zone", "Print"}) Sheet(caption);
    form->Show();
    // Worked out afresh on each call, since choosing a tab may rearrange the rows.
    auto bottomRow = [&] {
        Integer bottom = 0;
        for (Integer i = 0; i < pages->GetPageCount(); ++i) bottom = std::max(bottom, pages->TabRect(i).Bottom);
        return bottom;
    };
    ASSERT_GT(bottomRow(), pages->TabRect(0).Height() * 2);   // more than one row
    // Tab 0 belongs to the active page, so its row must be the lowest although it was added first.
    EXPECT_EQ(pages->TabRect(0).Bottom, bottomRow());
    Click(pages, Middle(pages->TabRect(6)));
    EXPECT_EQ(pages->GetActivePageIndex(), 6);
    EXPECT_EQ(pages->TabRect(6).Bottom, bottomRow());
    EXPECT_GT(pages->GetPage(6)->GetTop(), bottomRow());
    for (Integer i = 0; i < pages->GetPageCount(); ++i) EXPECT_LE(pages->TabRect(i).Right, 158);
}

// ---- tab control ----

namespace {

// Builds on the page control fixture to share its form and to have a page control to compare with.
class TabControlTest : public PageControlTest {
protected:
    // The default bounds are 300 by 40 and start at 220, below the page control, which ends at
    // 210.
    TTabControl* Tabs(std::initializer_list<const char*> captions, TRect bounds = TRect(10, 220, 310, 260))
    {
        auto* tabs = new TTabControl(form);
        tabs->SetParent(form);
        tabs->SetBoundsRect(bounds);
        for (const char* caption : captions) tabs->GetTabs()->Add(caption);
        return tabs;
    }
};

} // namespace

TEST_F(TabControlTest, AClickedTabIsChosenUnlessRefusedAndTheIndexStaysWithinTheTabs)
{
    TTabControl* tabs = Tabs({"Data", "Variables", "Functions", "Classes"});
    form->Show();
    EXPECT_EQ(tabs->GetTabIndex(), 0);   // the first tab added is chosen
    std::vector<String> events;
    bool allow = true;
    tabs->OnChanging = TTabChangingEvent([&](TObject*, bool& Allow) {
        // The index is recorded as each event sees it: OnChanging still finds the old tab and
        // OnChange the new one, hence "changing 0" followed by "change 2".
        events.push_back("changing " + IntToStr(tabs->GetTabIndex()));
        Allow = allow;
    });
    tabs->OnChange = TNotifyEvent([&](TObject*) { events.push_back("change " + IntToStr(tabs->GetTabIndex())); });
    for (Integer i = 0; i < 4; ++i) EXPECT_EQ(tabs->IndexOfTabAt(Middle(tabs->TabRect(i)).X, Middle(tabs->TabRect(i)).Y), i);
    EXPECT_EQ(tabs->IndexOfTabAt(295, 5), -1);

    Click(tabs, Middle(tabs->TabRect(2)));
    EXPECT_EQ(tabs->GetTabIndex(), 2);
    // Only the first of these clicks asks, adding "changing 2"; the refusal keeps tab 2 chosen.
    allow = false;
    Click(tabs, Middle(tabs->TabRect(1)));
    Click(tabs, Middle(tabs->TabRect(2)));   // the chosen tab again: nothing to change
    EXPECT_EQ(tabs->GetTabIndex(), 2);
    EXPECT_EQ(events, (std::vector<String>{"changing 0", "change 2", "changing 2"}));

    // By program: no events; an index outside the tabs chooses none.
    tabs->SetTabIndex(3);
    // With four tabs, 7 is out of range and gives -1; it is neither clamped to 3 nor ignored.
    tabs->SetTabIndex(7);
    EXPECT_EQ(tabs->GetTabIndex(), -1);
    tabs->SetTabIndex(3);
    // Deleting the chosen last tab moves the choice to the new last one, 2.
    tabs->GetTabs()->Delete(3);
    EXPECT_EQ(tabs->GetTabIndex(), 2);
    tabs->GetTabs()->Clear();
    EXPECT_EQ(tabs->GetTabIndex(), -1);
    EXPECT_EQ(events.size(), 3u);
    // The display area lies inside the frame under the tabs.
    tabs->GetTabs()->Add("One");
    EXPECT_GT(tabs->GetDisplayRect().Top, tabs->TabRect(0).Bottom);
}

TEST_F(TabControlTest, TabsAreDrawnAsThePageControlDrawsThem)
{
    pages->SetBounds(10, 10, 300, 60);
    for (const char* caption : {"Code", "Page1", "Page2"}) Sheet(caption);
    pages->SetActivePageIndex(1);
    // Same size, captions and chosen tab as the page control. Tab rectangles are relative to their
    // control, so they must match although the two stand at different heights.
    TTabControl* tabs = Tabs({"Code", "Page1", "Page2"}, TRect(10, 100, 310, 160));
    tabs->SetTabIndex(1);
    form->Show();
    RunUntilIdle();
    for (Integer i = 0; i < 3; ++i) EXPECT_EQ(tabs->TabRect(i), pages->TabRect(i));
    const Picture a = Snapshot(pages), b = Snapshot(tabs);
    ASSERT_EQ(a.width, b.width);
    Integer differing = 0;
    // Compares the tabs and two rows of pixels below them; what lies further down may differ.
    for (Integer y = 0; y < pages->TabRect(0).Bottom + 2; ++y)
        for (Integer x = 0; x < a.width; ++x) differing += a.At(x, y) != b.At(x, y);
    EXPECT_EQ(differing, 0);
}

TEST_F(TabControlTest, ATabControlIsADragSourceAndADropTargetThatKnowsTheTabUnderTheMouse)
{
    TTabControl* source = Tabs({"Code", "Page1"}, TRect(10, 10, 310, 40));
    TTabControl* target = Tabs({"Code", "Page1", "Page2"}, TRect(10, 100, 310, 140));
    source->SetDragMode(dmAutomatic);
    std::vector<String> seen;
    target->OnDragOver = TDragOverEvent([&](TObject*, TObject* Source, Integer X, Integer Y, TDragState, bool& Accept) {
        // Tab 0 and a point beside the tabs (-1) both fail the test for 1 or more, so only the
        // second and third tabs accept a drop.
        Accept = Source == source && target->IndexOfTabAt(X, Y) >= 1;
    });
    target->OnDragDrop = TDragDropEvent([&](TObject*, TObject* Source, Integer X, Integer Y) {
        seen.push_back(String(Source == source ? "tabs" : "?") + " on " + IntToStr(target->IndexOfTabAt(X, Y)));
    });
    form->Show();
    const TPoint from = ScreenPoint(source, Middle(source->TabRect(0)));
    // The refused drag must not reach OnDragDrop, so the single entry in seen comes from the
    // second drag, dropped on tab 2.
    DragMouse(from, ScreenPoint(target, Middle(target->TabRect(0))));   // refused there
    DragMouse(from, ScreenPoint(target, Middle(target->TabRect(2))));
    EXPECT_EQ(seen, std::vector<String>{"tabs on 2"});
}

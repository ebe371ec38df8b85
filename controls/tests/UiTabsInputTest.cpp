/*
 * Drives a tab control on a shown form with simulated mouse, keys and clock, and checks what the
 * user would get: selection, focus, hover, hints, scrolling, strip buttons, drop marker and
 * dragging. Build has to run first in a test, because the form, edit and tab pointers are null
 * until then. Tests take their aiming points from the control's current layout, send input through
 * the robot, then read getters, event counters or pictures. Pending messages are run before a
 * picture is taken, so that it shows the finished paint.
 */
#include "ControlsTestSupport.h"

#include "controls/UiTabs.h"
#include "platform/stdctrls/Menus.h"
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

// A tab control that records what it is asked to close and move.
class RecordingTabs : public TUiCustomTabControl {
public:
    explicit RecordingTabs(TComponent* AOwner) : TUiCustomTabControl(AOwner) {}
    std::vector<Integer> moves;
    Integer closes = 0;

protected:
    // Neither override calls the base class, so a close or move request leaves the tab list as it
    // was, and the recorded values are the whole result.
    void CloseActiveTab() override { ++closes; }
    void MoveActiveTab(Integer NewIndex) override { moves.push_back(NewIndex); }
};

// PlatformScope is declared before the sandbox and so is built first and destroyed last. The tests
// read tabClicks as a running total since Build, not as a count per step.
class UiTabInput : public ::testing::Test {
protected:
    // A 320 x 140 form with an edit (focused) and a 300 x 100 tab control below it with
    // four tabs, the first selected.
    void Build(Integer tabCount = 4, Integer width = 300)
    {
        form = NewForm(320, 160);
        edit = Place<TEdit>(form, TRect{10, 2, 100, 22});
        tabs = Place<RecordingTabs>(form, TRect{10, 30, 10 + width, 130});
        // Captions are measured in this font, so naming face and height keeps tab widths from
        // depending on the default font.
        tabs->GetFont()->SetName("Arial");
        tabs->GetFont()->SetHeight(-11);
        for (Integer i = 0; i < tabCount; ++i) {
            auto* tab = new TUiTabData;
            tab->Caption = "Tab " + std::to_string(i);
            tabs->GetTabs()->Add(tab);
        }
        // The tabs went straight into the list, so the control is told once after the loop that
        // its tabs differ.
        tabs->TabsChanged();
        // The handler is in place before the first tab is selected below, yet the tests count 1
        // after one click: a selection made from code must not raise OnTabClick.
        tabs->OnTabClick = [this](TObject*) { ++tabClicks; };
        form->Show();
        // The focus starts on the edit, after the form is shown, so that a test can see whether an
        // action moves it to the tabs or leaves it.
        edit->SetFocus();
        plat_test::RunUntilIdle();
        tabs->SetTabIndex(0);
        plat_test::RunUntilIdle();
    }

    // A point well inside tab i, in the control.
    TPoint InTab(Integer i)
    {
        // The centre of the content is used because the corners of the tab rectangle can lie
        // outside a slanted shape and neighbouring tabs overlap at their ends. The point is valid
        // for the layout at the time of the call.
        const TRect c = tabs->TabContentRect(tabs->TabRect(i));
        return TPoint{(c.Left + c.Right) / 2, (c.Top + c.Bottom) / 2};
    }
    // MoveMouse and DragMouse take screen coordinates, while Click takes the control and a point
    // inside it.
    TPoint ScreenInTab(Integer i) { return tabs->ClientToScreen(InTab(i)); }

    PlatformScope platform;
    ThemeSandbox sandbox;
    TForm* form = nullptr;
    TEdit* edit = nullptr;
    RecordingTabs* tabs = nullptr;
    Integer tabClicks = 0;
};

} // namespace

// The first click on tab 1 selects it and leaves the focus in the edit. The second finds it
// already selected, and that is what brings the focus over. Both raise OnTabClick, hence the count
// of 2 with an unchanged index.
TEST_F(UiTabInput, ClickingSelectsAndOnlyTheSelectedTabTakesTheFocus)
{
    Build();
    plat_test::Click(tabs, InTab(1));
    EXPECT_EQ(tabs->GetTabIndex(), 1);
    EXPECT_EQ(tabClicks, 1);
    EXPECT_TRUE(edit->Focused());
    plat_test::Click(tabs, InTab(1));
    EXPECT_EQ(tabs->GetTabIndex(), 1);
    EXPECT_EQ(tabClicks, 2);
    EXPECT_TRUE(tabs->Focused());
    // A disabled tab does nothing.
    tabs->GetTabs()->Items(2)->Enabled = false;
    // No TabsChanged follows the change to Enabled, so the click has to look at the flag as it
    // stands when the mouse goes down.
    plat_test::Click(tabs, InTab(2));
    EXPECT_EQ(tabs->GetTabIndex(), 1);
    EXPECT_EQ(tabClicks, 2);
}

TEST_F(UiTabInput, ARefusedTabIsSkippedAndTheClickFiresOnce)
{
    Build();
    tabs->SetTabIndex(1);
    std::vector<Integer> asked;
    // Set after the selection of tab 1, so that selection is not among the recorded questions.
    tabs->OnChanging = [&](TObject*, Integer index, bool& allow) {
        asked.push_back(index);
        allow = index != 2;
    };
    Integer changes = 0;
    tabs->OnChange = [&](TObject*) { ++changes; };
    tabs->SetFocus();
    // From tab 1 the key first proposes 2, which the handler refuses, and then goes on to 3, which
    // it accepts. Two questions therefore lead to one OnChange and one OnTabClick.
    plat_test::PressKey(VK_RIGHT);
    EXPECT_EQ(tabs->GetTabIndex(), 3);
    EXPECT_EQ(asked, (std::vector<Integer>{2, 3}));
    EXPECT_EQ(tabClicks, 1);
    EXPECT_EQ(changes, 1);
    // A refused click changes nothing.
    plat_test::Click(tabs, InTab(2));
    EXPECT_EQ(tabs->GetTabIndex(), 3);
    EXPECT_EQ(tabClicks, 1);
}

TEST_F(UiTabInput, KeysMoveAlongTheStripAsItRuns)
{
    Build();
    struct Case {
        TUiTabOrientation side;
        TUiTabSequence sequence;
        Word key;
        Integer from, expected;
    };
    // Arrow keys follow the direction on the screen, not the index. Standard tabs on top run
    // rightwards, so Right takes 1 to 2; in reverse it takes 1 to 0. Standard tabs on the left run
    // upwards, so Up takes 1 to 2 and Home, the upper end, gives 3. Stepping past an end wraps
    // round: Down from 3 gives 0 and Up from 0 gives 3.
    const Case cases[] = {
        {toTop, tsStandard, VK_RIGHT, 1, 2}, {toTop, tsStandard, VK_LEFT, 1, 0},
        {toTop, tsStandard, VK_DOWN, 3, 0},  {toTop, tsStandard, VK_UP, 0, 3},
        {toTop, tsStandard, VK_HOME, 2, 0},  {toTop, tsStandard, VK_END, 1, 3},
        {toTop, tsReverse, VK_RIGHT, 1, 0},  {toTop, tsReverse, VK_LEFT, 1, 2},
        {toTop, tsReverse, VK_HOME, 1, 3},   {toTop, tsReverse, VK_END, 2, 0},
        {toLeft, tsStandard, VK_UP, 1, 2},   {toLeft, tsStandard, VK_LEFT, 1, 2},
        {toLeft, tsStandard, VK_DOWN, 1, 0}, {toLeft, tsStandard, VK_HOME, 1, 3},
        {toLeft, tsStandard, VK_END, 2, 0},  {toLeft, tsReverse, VK_DOWN, 1, 2},
        {toLeft, tsReverse, VK_UP, 1, 0},    {toLeft, tsReverse, VK_HOME, 2, 0},
        {toLeft, tsReverse, VK_END, 1, 3},   {toRight, tsStandard, VK_DOWN, 1, 2},
        {toRight, tsStandard, VK_HOME, 2, 0}, {toBottom, tsReverse, VK_LEFT, 1, 2},
    };
    // Keys go to the focused control, and Build left the focus in the edit.
    tabs->SetFocus();
    for (const Case& c : cases) {
        SCOPED_TRACE("side " + std::to_string(c.side) + " sequence " + std::to_string(c.sequence) + " key " +
                     std::to_string(c.key) + " from " + std::to_string(c.from));
        tabs->SetTabOrientation(c.side);
        tabs->SetTabSequence(c.sequence);
        // Each case sets its own starting tab, so the result of the case before does not matter.
        tabs->SetTabIndex(c.from);
        plat_test::PressKey(c.key);
        EXPECT_EQ(tabs->GetTabIndex(), c.expected);
    }
    // End on standard left tabs starts at index 0 and skips what may not be selected.
    tabs->SetTabOrientation(toLeft);
    tabs->SetTabSequence(tsStandard);
    tabs->SetTabIndex(3);
    tabs->GetTabs()->Items(0)->Enabled = false;
    plat_test::PressKey(VK_END);
    EXPECT_EQ(tabs->GetTabIndex(), 1);
}

TEST_F(UiTabInput, AnAcceleratorSelectsItsTabAndTakesTheFocus)
{
    Build();
    tabs->GetTabs()->Items(3)->Caption = "&Four";
    tabs->TabsChanged();
    // The focus is still in the edit when the key arrives, so the accelerator has to reach a
    // control that is not focused. Unlike a first mouse click, it moves the focus as well as the
    // selection.
    plat_test::PressKeys("Alt+F");
    EXPECT_EQ(tabs->GetTabIndex(), 3);
    EXPECT_TRUE(tabs->Focused());
    EXPECT_EQ(tabClicks, 1);
}

TEST_F(UiTabInput, HotTrackingEndsOnTheHoverTickAfterThePointerLeft)
{
    Build();
    tabs->SetHotTrackColor(clRed);
    tabs->SetShowFocusRect(false);
    plat_test::MoveMouse(ScreenInTab(2));
    EXPECT_EQ(tabs->GetHotTab(), 2);
    EXPECT_TRUE(tabs->GetHoverTimerRunning());
    plat_test::RunUntilIdle();
    // The hot bar: 6 deep along the outer edge, inside the tab's shape only.
    Picture pic = plat_test::Snapshot(tabs);
    const TRect r = tabs->TabRect(2);
    EXPECT_EQ(pic.ColorAt(r.Left + 12, r.Top + 3), Rgb(clRed));
    EXPECT_NE(pic.ColorAt(r.Left + 12, r.Top + 5), Rgb(clRed));
    // With a slanted right side the upper right corner of the rectangle is outside the tab's
    // shape, so the bar must not reach this point.
    EXPECT_NE(pic.ColorAt(r.Right - 3, r.Top + 2), Rgb(clRed));

    // The pointer leaves without the control hearing of it; the next tick notices.
    SetCursorPos(form->ClientToScreen(TPoint{300, 5}).X, form->ClientToScreen(TPoint{300, 5}).Y);
    // SetCursorPos moves the pointer without the robot reporting a move, so the old hot tab is
    // still in place until the timer compares it with the pointer's real position. Advancing the
    // clock by 60 is long enough for that tick.
    EXPECT_EQ(tabs->GetHotTab(), 2);
    plat_test::Advance(60);
    EXPECT_EQ(tabs->GetHotTab(), -1);
    // The timer stops together with the hot tab; it does not go on ticking over an idle control.
    EXPECT_FALSE(tabs->GetHoverTimerRunning());
}

TEST_F(UiTabInput, TextHotTrackingOnlyRecoloursTheText)
{
    Build();
    tabs->SetHotTrackColor(clRed);
    tabs->SetHotTrackStyle(htsText);
    plat_test::MoveMouse(ScreenInTab(2));
    plat_test::RunUntilIdle();
    const Picture pic = plat_test::Snapshot(tabs);
    const TRect r = tabs->TabRect(2);
    EXPECT_NE(pic.ColorAt(r.Left + 12, r.Top + 3), Rgb(clRed));
    const TRect text = tabs->TabContentRect(r);
    // Pixels are counted by range, not by exact colour, since smoothed glyph edges blend into the
    // background. A pixel of red 200 and green 80 counts; white fails on its green of 255. Asking
    // for more than 5 rules out a stray match.
    Integer reddish = 0;
    for (Integer y = text.Top; y < text.Bottom; ++y)
        for (Integer x = text.Left; x < text.Right; ++x)
            if (GetRValue(pic.ColorAt(x, y)) > 160 && GetGValue(pic.ColorAt(x, y)) < 120)
                ++reddish;
    EXPECT_GT(reddish, 5);
}

TEST_F(UiTabInput, TabHintsShowTheTabsHintAndTheControlsOwnElsewhere)
{
    Build();
    tabs->SetTabHints(true);
    tabs->SetHint("the tabs");
    tabs->GetTabs()->Items(1)->Hint = "second";
    plat_test::MoveMouse(ScreenInTab(1));
    EXPECT_EQ(tabs->GetHint(), "second");
    // Over the strip between and beyond the tabs: no hint.
    const TRect area = tabs->TabAreaRect();
    plat_test::MoveMouse(tabs->ClientToScreen(TPoint{area.Right - 5, area.Top + 3}));
    EXPECT_EQ(tabs->GetHint(), "");
    // Over the card: the control's own hint.
    plat_test::MoveMouse(tabs->ClientToScreen(TPoint{150, 70}));
    // The control's own hint has to survive being replaced twice, by the tab's text and by the
    // empty one, so it cannot simply be overwritten while the pointer moves.
    EXPECT_EQ(tabs->GetHint(), "the tabs");
}

TEST_F(UiTabInput, TheScrollerScrollsOnReleaseAndRepeatsWhileHeld)
{
    Build(8, 200);
    plat_test::RunUntilIdle();
    TUiTabScroller* scroller = tabs->GetScroller();
    ASSERT_NE(scroller, nullptr);
    ASSERT_TRUE(tabs->GetScrollingNeeded());
    EXPECT_EQ(scroller->GetBoundsRect(), tabs->ScrollerRect());
    Integer scrolls = 0;
    tabs->OnScrolledTabs = [&](TObject*) { ++scrolls; };
    // The scroller holds two buttons side by side: a point near its right end is on button 1, and
    // x = 3 is on button 0.
    const TPoint second = scroller->ClientToScreen(TPoint{scroller->GetWidth() - 4, scroller->GetHeight() / 2});
    plat_test::MouseDown(second);
    EXPECT_EQ(scroller->GetWhichButton(), 1);
    // The press itself does not scroll. The first repeat comes at 400, two more come within the
    // next 200, and the release adds one: 1 + 2 + 1 = 4. After the release the clock may run on
    // without another scroll.
    plat_test::Advance(399);
    EXPECT_EQ(scrolls, 0);
    plat_test::Advance(1);
    EXPECT_EQ(scrolls, 1);
    plat_test::Advance(200);
    EXPECT_EQ(scrolls, 3);
    plat_test::MouseUp(second);
    EXPECT_EQ(scrolls, 4);
    EXPECT_GT(tabs->GetFirstShownTab(), 0);
    plat_test::Advance(500);
    EXPECT_EQ(scrolls, 4);

    // Moving off the pressed button stops the repeats without releasing.
    plat_test::MouseDown(second);
    // This point is on the other button. The press belongs to the button it began on, so neither
    // the time held here nor the release here counts, and the total stays at 4.
    plat_test::MoveMouse(scroller->ClientToScreen(TPoint{3, scroller->GetHeight() / 2}));
    EXPECT_FALSE(scroller->GetPressed());
    plat_test::Advance(1000);
    plat_test::MouseUp(scroller->ClientToScreen(TPoint{3, scroller->GetHeight() / 2}));
    EXPECT_EQ(scrolls, 4);

    // The first button scrolls back to the start.
    const TPoint first = scroller->ClientToScreen(TPoint{3, scroller->GetHeight() / 2});
    // Ten clicks are more than the four scrolls made above, so the last ones arrive with the strip
    // already at its start and must leave it there.
    for (Integer i = 0; i < 10; ++i)
        plat_test::ClickAt(first);
    EXPECT_EQ(tabs->GetFirstShownTab(), 0);
}

TEST_F(UiTabInput, TheScrollerDimsTheButtonThatCannotScroll)
{
    Build(8, 200);
    plat_test::RunUntilIdle();
    TUiTabScroller* scroller = tabs->GetScroller();
    ASSERT_NE(scroller, nullptr);
    const Integer w = scroller->GetWidth(), h = scroller->GetHeight();
    // Returns the pixels of the two buttons separately. The right half is read mirrored, and the
    // outer columns are left out: at a width of 67, x runs from 1 to 32 on the left and from 65
    // down to 34 on the right, which skips the middle column too. A half is compared only with the
    // same half of another picture.
    auto halves = [&]() {
        plat_test::RunUntilIdle();
        const Picture pic = plat_test::Snapshot(scroller);
        Picture left, right;
        std::vector<uint32_t> l, r;
        for (Integer y = 0; y < h; ++y)
            for (Integer x = 1; x < w / 2; ++x) {
                l.push_back(pic.At(x, y));
                r.push_back(pic.At(w - 1 - x, y));
            }
        return std::pair{l, r};
    };
    const auto atStart = halves();
    // Scrolls until the last of the eight tabs shows, which is the end position. One step back
    // then gives a position from which both directions are possible.
    while (!tabs->TabInView(7))
        tabs->ScrollTabs(true);
    const auto atEnd = halves();
    tabs->ScrollTabs(false);
    const auto between = halves();
    // At the start the first (back) button is dim, at the end the second.
    EXPECT_NE(atStart.first, between.first);
    // The button that can scroll must look the same in both pictures, which shows that dimming
    // touches one half and not the whole scroller.
    EXPECT_EQ(atStart.second, between.second);
    EXPECT_NE(atEnd.second, between.second);
    EXPECT_EQ(atEnd.first, between.first);
}

TEST_F(UiTabInput, TheCloseButtonClosesOnlyWhatItsHandlerAllows)
{
    Build();
    tabs->SetShowCloseButton(true);
    plat_test::RunUntilIdle();
    TUiTabCloseButton* close = tabs->GetCloseButton();
    ASSERT_NE(close, nullptr);
    EXPECT_TRUE(close->GetVisible());
    EXPECT_EQ(close->GetBoundsRect(), tabs->CloseButtonRect());
    plat_test::Click(close);
    // Without an OnClose handler the click closes nothing: closing needs an explicit yes.
    EXPECT_EQ(tabs->closes, 0);
    bool allow = false;
    // The handler reads the local variable by reference, so changing allow below changes its
    // answer without setting a new handler.
    tabs->OnClose = [&](TObject*, bool& allowClose) { allowClose = allow; };
    plat_test::Click(close);
    EXPECT_EQ(tabs->closes, 0);
    allow = true;
    plat_test::Click(close);
    EXPECT_EQ(tabs->closes, 1);
    // Released outside the button: no click.
    plat_test::DragMouse(plat_test::ScreenPoint(close), close->ClientToScreen(TPoint{-20, 40}));
    EXPECT_EQ(tabs->closes, 1);
}

TEST_F(UiTabInput, TheMenuButtonListsTheVisibleTabs)
{
    Build();
    tabs->GetTabs()->Items(1)->Visible = false;
    tabs->GetTabs()->Items(2)->Enabled = false;
    tabs->GetTabs()->Items(2)->DisabledIndex = 5;
    tabs->GetTabs()->Items(3)->ImageIndex = 2;
    tabs->TabsChanged();
    tabs->SetShowMenuButton(true);
    plat_test::RunUntilIdle();
    TUiTabMenuButton* button = tabs->GetMenuButton();
    ASSERT_NE(button, nullptr);
    button->ShowTabMenu();
    TMenuItem* items = button->GetMenu()->GetItems();
    // Tab 1 is hidden and gets no item, so item positions and tab indices part: item 1 stands for
    // tab 2. The tag carries the tab's index, and clicking item 2 below selects tab 3.
    ASSERT_EQ(items->GetCount(), 3);
    struct Expected {
        const char* caption;
        bool enabled, checked;
        Integer image, tag;
    };
    const Expected expected[] = {
        {"Tab 0", true, true, -1, 0}, {"Tab 2", false, false, 5, 2}, {"Tab 3", true, false, 2, 3}};
    for (Integer i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        TMenuItem* item = items->GetItems(i);
        EXPECT_EQ(item->GetCaption(), expected[i].caption);
        EXPECT_EQ(item->GetEnabled(), expected[i].enabled);
        EXPECT_EQ(item->GetChecked(), expected[i].checked);
        EXPECT_EQ(item->GetImageIndex(), expected[i].image);
        EXPECT_EQ(item->GetTag(), expected[i].tag);
    }
    plat_test::PressKey(VK_ESCAPE);
    items->GetItems(2)->Click();
    EXPECT_EQ(tabs->GetTabIndex(), 3);

    // Where the menu opens, by the side of the tabs.
    struct Where {
        TUiTabOrientation side;
        TUiTabSequence sequence;
        bool right, bottom;   // the button's corner the menu hangs from
        TPopupAlignment alignment;
    };
    // The menu opens away from the strip's edge and stays over the control: below the button for
    // tabs on top, from its upper edge for tabs at the bottom, and towards the card for tabs at
    // the sides.
    const Where places[] = {
        {toTop, tsStandard, true, true, paRight},    {toTop, tsReverse, false, true, paLeft},
        {toLeft, tsStandard, true, false, paLeft},   {toBottom, tsStandard, true, false, paRight},
        {toBottom, tsReverse, false, false, paLeft}, {toRight, tsStandard, false, false, paRight},
    };
    for (const Where& w : places) {
        SCOPED_TRACE("side " + std::to_string(w.side) + " sequence " + std::to_string(w.sequence));
        tabs->SetTabOrientation(w.side);
        tabs->SetTabSequence(w.sequence);
        plat_test::RunUntilIdle();
        button->ShowTabMenu();
        const TPoint corner{w.right ? button->GetWidth() : 0, w.bottom ? button->GetHeight() : 0};
        EXPECT_EQ(button->GetMenu()->GetPopupPoint(), button->ClientToScreen(corner));
        EXPECT_EQ(button->GetMenu()->GetAlignment(), w.alignment);
        // Closes the menu before the next case moves the button.
        plat_test::PressKey(VK_ESCAPE);
    }
}

TEST_F(UiTabInput, TheDropMarkerSitsOnTheTargetsEdge)
{
    Build();
    tabs->SetTabWidth(60);
    tabs->SetTabHeight(20);
    plat_test::RunUntilIdle();
    // With tab 1 selected, target 0 lies before it and target 3 after it, which covers both edges.
    tabs->SetTabIndex(1);
    const Integer half = tabs->GetFixedDimension() / 2;   // 10
    struct Case {
        TUiTabStyle style;
        Integer target;
        TRect expected;   // relative to the target's device rectangle R
    };
    // Before the selected tab: around R.Left; after it: around R.Right.
    const Case cases[] = {
        {tsSingleSlant, 0, {-8, -2, 7, 6}},
        {tsSingleSlant, 3, {60 - 7 - half, -2, 60 + 8 - half, 6}},
        {tsDoubleSlant, 0, {-8 + half, -2, 7 + half, 6}},
        {tsBackSlant, 3, {60 - 7, -2, 60 + 8, 6}},
        {tsCutCorner, 3, {60 - 6, -2, 60 + 9, 6}},
    };
    // The marker is 15 x 8. For a single slant tab 60 wide and 20 deep, half is 10, so after the
    // selected tab it spans 60 - 7 - 10 = 43 to 60 + 8 - 10 = 58, centred on the middle of the
    // slant. Edges without a slant are not shifted by half.
    for (const Case& c : cases) {
        SCOPED_TRACE("style " + std::to_string(c.style) + " target " + std::to_string(c.target));
        tabs->SetTabStyle(c.style);
        tabs->PrepareLayout();
        const TRect r = tabs->TabRect(c.target);
        TRect expected = c.expected;
        OffsetRect(expected, r.Left, r.Top);
        EXPECT_EQ(tabs->DropMarkerRect(c.target), expected);
    }
    tabs->SetTabOrientation(toBottom);
    tabs->SetTabStyle(tsSingleSlant);
    tabs->PrepareLayout();
    const TRect r = tabs->TabRect(0);
    // At the bottom the marker is mirrored: the -2 to 6 from the top edge becomes 6 above to 2
    // below the bottom edge.
    EXPECT_EQ(tabs->DropMarkerRect(0), (TRect{r.Left - 8, r.Bottom - 6, r.Left + 7, r.Bottom + 2}));
}

TEST_F(UiTabInput, TheDropMarkerIsInvertedOnTheScreenAndErasedByDrawingItAgain)
{
    Build();
    plat_test::RunUntilIdle();
    const Picture before = plat_test::Snapshot(form);
    const TRect marker = tabs->DropMarkerRect(3);
    tabs->DrawDropMarker(marker);
    const Picture shown = plat_test::Snapshot(form);
    // The marker is given in the control's coordinates, while the pictures are of the form.
    const TPoint inForm = form->ScreenToClient(tabs->ClientToScreen(TPoint{marker.Left, marker.Top}));
    // The shadow-coloured arrow between the black triangles shows; black changes nothing.
    EXPECT_NE(shown.At(inForm.X + 7, inForm.Y + 2), before.At(inForm.X + 7, inForm.Y + 2));
    EXPECT_EQ(shown.At(inForm.X + 1, inForm.Y + 6), before.At(inForm.X + 1, inForm.Y + 6));
    // Inverting the same pixels twice restores them. A repaint of the strip between the two calls
    // would break the pair, and the second call would leave a marker behind.
    tabs->DrawDropMarker(marker);
    EXPECT_EQ(plat_test::Snapshot(form).px, before.px);
}

TEST_F(UiTabInput, DraggingTheSelectedTabMovesItOntoTheTarget)
{
    Build();
    tabs->SetAllowTabDragging(true);
    plat_test::DragMouse(ScreenInTab(0), ScreenInTab(3), 6);
    // One entry shows that the move is asked for once, with the index of the target, and not for
    // the tabs crossed on the way.
    EXPECT_EQ(tabs->moves, (std::vector<Integer>{3}));
    EXPECT_FALSE(tabs->GetDropMarkerShown());
}

TEST_F(UiTabInput, ATabWhoseSelectionWasRefusedIsNotDragged)
{
    Build();
    tabs->SetAllowTabDragging(true);
    tabs->OnChanging = [](TObject*, Integer index, bool& allow) { allow = index != 2; };
    // The press on tab 2 tries to select it and is refused, so tab 0 stays active. A drag from
    // here would move the active tab, which is not the one under the pointer.
    plat_test::DragMouse(ScreenInTab(2), ScreenInTab(3), 6);
    EXPECT_EQ(tabs->GetTabIndex(), 0);
    EXPECT_TRUE(tabs->moves.empty());
}

TEST_F(UiTabInput, AnyPaintAfterHotTrackingDrawsTheShadowAgain)
{
    // Only the strip repaint hot tracking asks for goes without the shadow.
    Build();
    form->SetColor(clYellow);
    tabs->SetShowShadow(true);
    tabs->SetShowFocusRect(false);
    tabs->Invalidate();
    plat_test::RunUntilIdle();
    const Picture before = plat_test::Snapshot(tabs);
    plat_test::MoveMouse(ScreenInTab(2));
    plat_test::RunUntilIdle();
    // This point is above the tab control and to the right of the edit, so the pointer is over the
    // bare form.
    plat_test::MoveMouse(form->ClientToScreen(TPoint{300, 5}));
    plat_test::Advance(60);
    plat_test::RunUntilIdle();
    // Asks for a paint of the whole control. The comparison then shows whether the state left by
    // the hover still suppresses the shadow in an ordinary paint.
    tabs->Invalidate();
    plat_test::RunUntilIdle();
    EXPECT_TRUE(plat_test::Snapshot(tabs).px == before.px);
}

TEST_F(UiTabInput, TheFocusFrameShowsOnATabWithoutACaption)
{
    // A tab showing only its picture, selected in a focused control: the focus frame is
    // drawn where the caption would be.
    for (const char* caption : {"Cap", ""}) {
        SCOPED_TRACE(caption);
        Build(2);
        tabs->GetTabs()->Items(0)->Caption = caption;
        tabs->TabsChanged();
        tabs->SetFocus();
        ASSERT_TRUE(tabs->Focused());
        tabs->SetShowFocusRect(true);
        plat_test::RunUntilIdle();
        const Picture with = plat_test::Snapshot(tabs);
        tabs->SetShowFocusRect(false);
        plat_test::RunUntilIdle();
        // The focus frame setting is the one thing changed between the two pictures, so a
        // difference must come from the frame. The tab with a caption serves as the known case for
        // the one without.
        EXPECT_FALSE(plat_test::Snapshot(tabs).px == with.px);
        // Build runs once per caption and overwrites the pointers, so the form is deleted before
        // the next round creates another.
        delete form;
    }
}

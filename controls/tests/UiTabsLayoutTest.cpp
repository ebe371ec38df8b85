/*
 * Checks the geometry of a tab control that, except in the last test, has no parent form: tab
 * sizes, rows, strip and card rectangles, shapes, hit testing, scrolling and the region cache. A
 * test sets properties, adds tabs, runs RecalculateLayout or PrepareLayout and then compares
 * rectangles. LayoutRect is measured along the strip as if it lay on top; TabRect and the other
 * rectangle methods turn it onto the chosen side in the control's coordinates. Positions read
 * before a layout has run still belong to the earlier settings.
 */
#include "ControlsTestSupport.h"

#include "controls/UiTabs.h"
#include "platform/ui/testing/TestRobot.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace controls_test;
using plat::test::PlatformScope;

namespace {

// The control has no owner, so the unique_ptr frees it. It is the last member declared and
// therefore goes first, while the platform and the sandbox still exist.
class UiTabLayout : public ::testing::Test {
protected:
    // The control is created in the body, after the platform and sandbox members have been set up.
    // The fixed font keeps measured sizes independent of the default one.
    UiTabLayout()
    {
        tabs = std::make_unique<TUiCustomTabControl>(nullptr);
        tabs->GetFont()->SetName("Arial");
        tabs->GetFont()->SetHeight(-11);
    }

    // The list is handed the tab; the returned pointer is for further settings. TabsChanged marks
    // the change but tests still call a layout method before reading positions.
    TUiTabData* Add(const String& caption)
    {
        auto* tab = new TUiTabData;
        tab->Caption = caption;
        tabs->GetTabs()->Add(tab);
        tabs->TabsChanged();
        return tab;
    }
    void AddTabs(Integer n)
    {
        for (Integer i = 0; i < n; ++i)
            Add("Tab " + std::to_string(i));
    }
    // Gives the place in the strip before it is turned to the tab side or scrolled, as the last
    // layout left it.
    TRect Layout(Integer i) { return tabs->GetTabs()->Items(i)->LayoutRect; }
    Integer Row(Integer i) { return tabs->GetTabs()->Items(i)->Row; }

    // The extent of one line of text in the tab font, measured straight on the buffer.
    TSize LineExtent(const String& text)
    {
        // The tab font has to be selected on the buffer before measuring and put back afterwards.
        // Without it the text would be measured in whatever font the canvas holds.
        tabs->SelectTabFont();
        SIZE e{};
        GetTextExtentPoint32(tabs->GetBuffer()->GetCanvas()->GetHandle(), text.c_str(), Integer(text.size()), &e);
        tabs->RestoreTabFont();
        return e;
    }

    PlatformScope platform;
    ThemeSandbox sandbox;
    std::unique_ptr<TUiCustomTabControl> tabs;
};

} // namespace

TEST_F(UiTabLayout, CaptionsAreMeasuredLineByLineWithoutTheirAcceleratorMark)
{
    // GetTextExtentPoint32 measures each character it is given, the mark included. That is why the
    // expected size of "A&&b" is the raw size of "A&b", and "Ab&" keeps its mark.
    const TSize abc = LineExtent("Abc"), amp = LineExtent("A&b"), trailing = LineExtent("Ab&");
    const TSize one = LineExtent("One"), longer = LineExtent("Longer line");
    struct Case {
        const char* text;
        bool horizontal;
        TSize expected;
    };
    // A block is as wide as its widest line and as high as its lines together. A line break at the
    // very end adds no empty line, so the fifth and sixth cases agree. For vertical text the two
    // values swap.
    const Case cases[] = {
        {"Abc", true, abc},
        {"A&bc", true, abc},        // a single mark is not measured
        {"A&&b", true, amp},        // a doubled mark counts as one
        {"Ab&", true, trailing},    // a mark at the end stays
        {"One\r\nLonger line", true, {longer.cx, one.cy + longer.cy}},
        {"One\r\nLonger line\r\n", true, {longer.cx, one.cy + longer.cy}},
        // Vertical text stacks the lines sideways.
        {"One\r\nLonger line", false, {one.cy + longer.cy, longer.cx}},
        {"", true, {0, 0}},
    };
    // TextBlockExtent expects the tab font to be selected already. The expected sizes were
    // measured above because LineExtent selects and restores the font itself.
    tabs->SelectTabFont();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(tabs->TextBlockExtent(c.text, c.horizontal), c.expected);
    }
    tabs->RestoreTabFont();
}

TEST_F(UiTabLayout, TabSizeFollowsStyleOrientationAndTextDirection)
{
    // Content of 40 x 13: W2 = 42, H2 = 15; the cut corner is 6.
    struct Case {
        const char* name;
        TUiTabStyle style;
        TUiTabOrientation orientation;
        TOrientation text;
        Integer tabHeight;
        TSize expected;
    };
    // Sizes are width by height on the control, not along the strip: a single slant tab is 64 x 19
    // on top, but 46 x 65 on the left, where the slant adds to the height. A tab height of 20 adds
    // 10 for each slant: 64 becomes 74 with one and 76 becomes 96 with two, while the other
    // dimension stays the same.
    const Case cases[] = {
        {"single slant, top", tsSingleSlant, toTop, orHorizontal, 0, {64, 19}},
        {"single slant, top, tab height 20", tsSingleSlant, toTop, orHorizontal, 20, {74, 19}},
        {"single slant, left", tsSingleSlant, toLeft, orHorizontal, 0, {46, 65}},
        {"single slant, left, tab height 20", tsSingleSlant, toLeft, orHorizontal, 20, {46, 75}},
        {"back slant, bottom", tsBackSlant, toBottom, orVertical, 0, {64, 19}},
        {"back slant, right", tsBackSlant, toRight, orVertical, 0, {46, 65}},
        {"double slant, top", tsDoubleSlant, toTop, orHorizontal, 0, {76, 19}},
        {"double slant, top, tab height 20", tsDoubleSlant, toTop, orHorizontal, 20, {96, 19}},
        {"double slant, left", tsDoubleSlant, toLeft, orVertical, 0, {46, 103}},
        {"cut corner, top, vertical text", tsCutCorner, toTop, orVertical, 0, {50, 26}},
        {"cut corner, left, vertical text", tsCutCorner, toLeft, orVertical, 0, {47, 33}},
        {"cut corner, top", tsCutCorner, toTop, orHorizontal, 0, {60, 20}},
        {"cut corner, right", tsCutCorner, toRight, orHorizontal, 0, {53, 23}},
        {"round corners, top, vertical text", tsRoundCorners, toTop, orVertical, 0, {46, 29}},
        {"round corners, left, vertical text", tsRoundCorners, toLeft, orVertical, 0, {46, 29}},
        {"round corners, bottom", tsRoundCorners, toBottom, orHorizontal, 0, {56, 19}},
        {"round corners, right", tsRoundCorners, toRight, orHorizontal, 0, {56, 19}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All four settings are written for each case, so none is left over from the one before.
        tabs->SetTabStyle(c.style);
        tabs->SetTabOrientation(c.orientation);
        tabs->SetTextOrientation(c.text);
        tabs->SetTabHeight(c.tabHeight);
        EXPECT_EQ(tabs->TabSizeForContent(40, 13), c.expected);
    }
}

TEST_F(UiTabLayout, SingleSlantNeighboursOverlapByHalfTheirDepth)
{
    tabs->SetMargin(3);
    Add("First");
    Add("Second tab");
    tabs->RecalculateLayout();
    // For a depth of 19 the overlap is 19 / 2 - 1 = 8 pixels, the division rounding down. With a
    // depth of 20 it is 9, so tabs 60 long start 51 apart.
    const Integer fd = tabs->GetFixedDimension();
    const TRect a = Layout(0), b = Layout(1);
    EXPECT_EQ(a.Left, 3);
    EXPECT_EQ(b.Left, 3 + a.Width() - fd / 2 + 1);
    EXPECT_EQ(a.Right - b.Left, fd / 2 - 1);
    // Both tabs are one row deep and touch the card.
    EXPECT_EQ(a.Height(), fd);
    // The strip's depth is also the line where the card begins, so a tab of the front row ends
    // exactly there.
    EXPECT_EQ(b.Bottom, tabs->TabAreaDepth());
}

TEST_F(UiTabLayout, CutCornerTabsStandApartByTheirOverlap)
{
    tabs->SetTabStyle(tsCutCorner);
    AddTabs(2);
    // The gap is 1 - overlap: -1 leaves 2 pixels, 0 leaves 1, and 3 makes the tabs cover each
    // other by 2.
    for (const auto& [overlap, gap] : {std::pair{-1, 2}, std::pair{0, 1}, std::pair{3, -2}}) {
        SCOPED_TRACE(overlap);
        tabs->SetTabOverlap(overlap);
        tabs->RecalculateLayout();
        EXPECT_EQ(Layout(1).Left - Layout(0).Right, gap);
    }
}

TEST_F(UiTabLayout, FixedTabSizeAsTheLoginDialogUses)
{
    // A set width and height replace the measured size, so the short captions do not matter and
    // the row depth is exactly the height. The control is made 800 wide so that two tabs of 250
    // fit.
    tabs->SetTabWidth(250);
    tabs->SetTabHeight(36);
    tabs->SetWidth(800);
    AddTabs(2);
    tabs->RecalculateLayout();
    EXPECT_EQ(tabs->GetFixedDimension(), 36);
    for (Integer i = 0; i < 2; ++i) {
        EXPECT_EQ(Layout(i).Width(), 250);
        EXPECT_EQ(Layout(i).Height(), 36);
    }
}

TEST_F(UiTabLayout, MultiLineTabsWrapIntoRowsFromTheCardOutwards)
{
    // Tabs of 100 x 20 step 91 along a strip of 297 (300 less the shadow): three to a
    // row; each further row loses RowIndent (5) of room and lies FD - RowOverlap higher.
    tabs->SetMultiLine(true);
    tabs->SetTabWidth(100);
    tabs->SetTabHeight(20);
    struct Case {
        Integer tabs;
        Integer rows;
        std::vector<Integer> rowOf;
        std::vector<Integer> leftOf;
        Integer depth;
    };
    // Tabs start 100 - 20 / 2 + 1 = 91 apart, so three span 2 x 91 + 100 = 282 and a fourth would
    // need 373. The depth is 20 for the first row and 15 more for each further one: 20, 35, 50.
    const Case cases[] = {
        {2, 1, {0, 0}, {0, 91}, 20},
        {5, 2, {0, 0, 0, 1, 1}, {0, 91, 182, 0, 91}, 35},
        {7, 3, {0, 0, 0, 1, 1, 1, 2}, {0, 91, 182, 0, 91, 182, 0}, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tabs);
        tabs->GetTabs()->Clear();
        AddTabs(c.tabs);
        tabs->RecalculateLayout();
        EXPECT_EQ(tabs->GetRowCount(), c.rows);
        EXPECT_EQ(tabs->TabAreaDepth(), c.depth);
        for (Integer i = 0; i < c.tabs; ++i) {
            EXPECT_EQ(Row(i), c.rowOf[size_t(i)]) << "tab " << i;
            EXPECT_EQ(Layout(i).Left, c.leftOf[size_t(i)]) << "tab " << i;
            // Row 0 lies next to the card and so has the largest Top. With five tabs the depth is
            // 35: row 0 starts at 35 - 20 = 15 and row 1 at 0.
            EXPECT_EQ(Layout(i).Top, c.depth - 20 - 15 * Row(i)) << "tab " << i;
        }
    }
}

TEST_F(UiTabLayout, AReverseSequenceGrowsLeftwardsButKeepsLayoutXPositive)
{
    tabs->SetTabSequence(tsReverse);
    for (bool multiLine : {false, true}) {
        SCOPED_TRACE(multiLine);
        tabs->SetMultiLine(multiLine);
        tabs->GetTabs()->Clear();
        AddTabs(6);
        tabs->RecalculateLayout();
        for (Integer i = 0; i < 6; ++i) {
            EXPECT_GE(Layout(i).Left, 0) << "tab " << i;
            // Positions are compared within a row only, because each new row begins again at the
            // right.
            if (i > 0 && Row(i) == Row(i - 1)) {
                EXPECT_LT(Layout(i).Left, Layout(i - 1).Left) << "tab " << i;
            }
        }
    }
}

TEST_F(UiTabLayout, AlignedRowsShareTheirFreeLengthFromTheFirstTab)
{
    AddTabs(3);
    tabs->RecalculateLayout();
    // 297 long strip; a span of 134 leaves 163 = 3 x 54 + 1: the first tab gets one more.
    auto place = [&](const TRect& a, const TRect& b, const TRect& c) {
        tabs->GetTabs()->Items(0)->LayoutRect = a;
        tabs->GetTabs()->Items(1)->LayoutRect = b;
        tabs->GetTabs()->Items(2)->LayoutRect = c;
    };
    place({0, 0, 50, 20}, {41, 0, 91, 20}, {84, 0, 134, 20});
    // The tabs grow by 55, 54 and 54, and each is moved by what those before it gained. Tab 1
    // starts at 41 + 55 = 96 and ends at 91 + 55 + 54 = 200. The overlaps of 9 and 7 pixels stay
    // as they were, and the last tab ends at 297.
    tabs->AlignRowTabs(0, 2);
    EXPECT_EQ(Layout(0), (TRect{0, 0, 105, 20}));
    EXPECT_EQ(Layout(1), (TRect{96, 0, 200, 20}));
    EXPECT_EQ(Layout(2), (TRect{193, 0, 297, 20}));
    // A full row is left alone.
    place({0, 0, 150, 20}, {141, 0, 250, 20}, {241, 0, 297, 20});
    tabs->AlignRowTabs(0, 2);
    EXPECT_EQ(Layout(2), (TRect{241, 0, 297, 20}));
    // In the reverse sequence (a strip of 299: the shadow is not cut off) the shifts run
    // leftwards from the first tab; 165 free pixels give 55 to each tab.
    tabs->SetTabSequence(tsReverse);
    place({249, 0, 299, 20}, {208, 0, 258, 20}, {165, 0, 215, 20});
    // Here the left edges move: 249 - 55 = 194 for the first tab, 208 - 110 = 98 for the second,
    // and 165 - 165 = 0 for the third, while the first keeps its right edge at 299.
    tabs->AlignRowTabs(0, 2);
    EXPECT_EQ(Layout(0), (TRect{194, 0, 299, 20}));
    EXPECT_EQ(Layout(1), (TRect{98, 0, 203, 20}));
    EXPECT_EQ(Layout(2), (TRect{0, 0, 105, 20}));
}

TEST_F(UiTabLayout, AlignTabsFillsEveryRowOfAMultiLineStrip)
{
    tabs->SetMultiLine(true);
    tabs->SetAlignTabs(true);
    AddTabs(9);
    tabs->RecalculateLayout();
    // With a single row the loop below would not show that the rows line up with each other.
    ASSERT_GT(tabs->GetRowCount(), 1);
    // All rows end at the same place, shortened by one indent for each row behind the front one.
    // On a strip of 297 with two rows and an indent of 5 that is 292.
    const Integer end = tabs->TabAreaLength() - (tabs->GetRowCount() - 1) * tabs->GetRowIndent();
    for (Integer i = 0; i < 9; ++i) {
        // The test for the last index comes first, so that Row is not asked for a tab 9 that does
        // not exist.
        const bool lastOfRow = i == 8 || Row(i + 1) != Row(i);
        if (lastOfRow) {
            EXPECT_EQ(Layout(i).Right, end) << "tab " << i;
        }
    }
}

TEST_F(UiTabLayout, SelectingATabBringsItsRowToTheFront)
{
    tabs->SetMultiLine(true);
    tabs->SetTabWidth(100);
    tabs->SetTabHeight(20);
    AddTabs(7);
    // The rows have to exist before the selection, since selecting rearranges the rows of the
    // current layout.
    tabs->PrepareLayout();
    ASSERT_EQ(tabs->GetRowCount(), 3);
    // The rows move at once, with no layout call in between. They turn round as a ring: the new
    // row is (row - 2 + 3) modulo 3, so rows 0, 1, 2 become 1, 2, 0. Their tops follow from 50 -
    // 20 - 15 x row, which gives 30, 15 and 0.
    tabs->SetTabIndex(6);
    // Row 2 becomes row 0; rows 0 and 1 follow as rows 1 and 2.
    const Integer expectedRow[] = {1, 1, 1, 2, 2, 2, 0};
    const Integer expectedTop[] = {15, 15, 15, 0, 0, 0, 30};
    for (Integer i = 0; i < 7; ++i) {
        EXPECT_EQ(Row(i), expectedRow[i]) << "tab " << i;
        EXPECT_EQ(Layout(i).Top, expectedTop[i]) << "tab " << i;
        EXPECT_EQ(Layout(i).Height(), 20) << "tab " << i;
    }
    // A fresh layout keeps the selected row in front.
    tabs->TabsChanged();
    tabs->PrepareLayout();
    EXPECT_EQ(Row(6), 0);
    EXPECT_EQ(Row(0), 1);
}

TEST_F(UiTabLayout, VerticalTextNeedsATrueTypeFace)
{
    tabs->GetFont()->SetName("MS Sans Serif");
    // Guards the starting point: with a TrueType face there would be nothing to replace. Bitmap
    // fonts cannot be drawn turned.
    ASSERT_FALSE(FontIsTrueType(tabs->GetFont()));
    // The setter itself changes the face, in the control's font and in the tab font, without
    // waiting for a layout.
    tabs->SetTextOrientation(orVertical);
    EXPECT_EQ(tabs->GetFont()->GetName(), "Verdana");
    EXPECT_EQ(tabs->GetTabFont()->GetName(), "Verdana");
}

namespace {

// The value of o is the index, so the names have to stand in the order of the enumeration's
// values, and values from 0 to 3 may be passed.
const char* OrientationName(TUiTabOrientation o)
{
    static const char* names[] = {"top", "left", "bottom", "right"};
    return names[o];
}

} // namespace

TEST_F(UiTabLayout, StripCardAndDisplayRectanglesFollowTheSettings)
{
    // 300 x 100 with one row 20 deep.
    tabs->SetTabHeight(20);
    // The width is set as well because on the left and right sides it is the width that gives the
    // row depth. With 20 for both, the depth is 20 on each side.
    tabs->SetTabWidth(20);
    Add("One");
    struct Case {
        const char* name;
        TUiTabOrientation orientation;
        TUiTabSequence sequence;
        bool shadow, fullFrame, cardVisible, cardFrame;
        TRect area, card, display;
    };
    // Only standard tabs on top lose strip length to the shadow: 297 instead of 299. The display
    // area lies inside the card frame and the shadow, so on top it is {1, 21, 297, 97} with both
    // and {0, 20, 300, 100} without the frame. With the card hidden, the strip takes the whole
    // control, the card moves just beyond its edge, and the display area becomes one pixel outside
    // the control.
    const Case cases[] = {
        {"top", toTop, tsStandard, true, true, true, true, {0, 0, 297, 20}, {0, 20, 299, 99}, {1, 21, 297, 97}},
        {"top reverse", toTop, tsReverse, true, true, true, true, {0, 0, 299, 20}, {0, 20, 299, 99}, {1, 21, 299, 99}},
        {"top no shadow", toTop, tsStandard, false, true, true, true, {0, 0, 299, 20}, {0, 20, 299, 99}, {1, 21, 299, 99}},
        {"top, edge only", toTop, tsStandard, false, false, true, true, {0, 0, 299, 20}, {0, 20, 299, 99}, {0, 21, 300, 100}},
        {"top, no card frame", toTop, tsStandard, true, true, true, false, {0, 0, 297, 20}, {0, 20, 299, 99}, {0, 20, 300, 100}},
        {"top, tabs only", toTop, tsStandard, true, true, false, true, {0, 0, 297, 99}, {-3, 99, 302, 102}, {-2, -2, -1, -1}},
        {"bottom", toBottom, tsStandard, true, true, true, true, {0, 79, 299, 99}, {0, 0, 299, 79}, {1, 1, 299, 79}},
        {"bottom reverse, edge only", toBottom, tsReverse, false, false, true, true, {0, 79, 299, 99}, {0, 0, 299, 79}, {0, 0, 300, 80}},
        {"bottom, edge only, no card frame", toBottom, tsStandard, false, false, true, false, {0, 79, 299, 99}, {0, 0, 299, 79}, {0, 0, 300, 81}},
        {"bottom, tabs only", toBottom, tsStandard, true, true, false, true, {0, 0, 299, 99}, {-3, -3, 302, 0}, {-2, -2, -1, -1}},
        {"left", toLeft, tsStandard, true, true, true, true, {0, 0, 20, 99}, {20, 0, 299, 99}, {21, 1, 299, 99}},
        {"left reverse, edge only, no card frame", toLeft, tsReverse, false, false, true, false, {0, 0, 20, 99}, {20, 0, 299, 99}, {19, 0, 300, 100}},
        {"left, tabs only", toLeft, tsStandard, true, true, false, true, {0, 0, 299, 99}, {299, -3, 302, 102}, {-2, -2, -1, -1}},
        {"right", toRight, tsStandard, true, true, true, true, {279, 0, 299, 99}, {0, 0, 279, 99}, {1, 1, 279, 99}},
        {"right reverse, edge only", toRight, tsReverse, false, false, true, true, {279, 0, 299, 99}, {0, 0, 279, 99}, {0, 0, 280, 100}},
        {"right, tabs only", toRight, tsStandard, true, true, false, true, {0, 0, 299, 99}, {-3, -3, 0, 102}, {-2, -2, -1, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tabs->SetTabOrientation(c.orientation);
        tabs->SetTabSequence(c.sequence);
        tabs->SetShowFullFrame(c.fullFrame);
        tabs->SetShowShadow(c.shadow);
        tabs->SetCardVisible(c.cardVisible);
        tabs->SetShowCardFrame(c.cardFrame);
        // The rectangles are computed from the prepared layout, so it is brought up to date after
        // the six settings and before the first of them is read.
        tabs->PrepareLayout();
        EXPECT_EQ(tabs->TabAreaRect(), c.area);
        EXPECT_EQ(tabs->CardRect(0), c.card);
        EXPECT_EQ(tabs->DisplayRect(), c.display);
    }
}

TEST_F(UiTabLayout, BackRowCardsStepOutwardsAndIndent)
{
    // Two rows of 100 x 20 tabs: the strip is 35 deep, the back card 15 further out.
    tabs->SetMultiLine(true);
    tabs->SetTabWidth(100);
    tabs->SetTabHeight(20);
    AddTabs(5);
    struct Case {
        TUiTabOrientation orientation;
        TUiTabSequence sequence;
        TRect front, back;
    };
    // Both cards are 294 x 64: the 299 x 64 left beside the strip, less one indent of 5. On top
    // the back card is 15 higher, at the bottom 15 lower, and it is shifted by the indent towards
    // the end of the strip. In reverse the shift goes the other way.
    const Case cases[] = {
        {toTop, tsStandard, {0, 35, 294, 99}, {5, 20, 299, 84}},
        {toTop, tsReverse, {5, 35, 299, 99}, {0, 20, 294, 84}},
        {toBottom, tsStandard, {0, 0, 294, 64}, {5, 15, 299, 79}},
        {toBottom, tsReverse, {5, 0, 299, 64}, {0, 15, 294, 79}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(OrientationName(c.orientation)) + (c.sequence == tsReverse ? " reverse" : ""));
        tabs->SetTabOrientation(c.orientation);
        tabs->SetTabSequence(c.sequence);
        tabs->PrepareLayout();
        // CardRect(1) has a meaning only if the five tabs really wrapped into two rows.
        ASSERT_EQ(tabs->GetRowCount(), 2);
        EXPECT_EQ(tabs->CardRect(0), c.front);
        EXPECT_EQ(tabs->CardRect(1), c.back);
    }
}

TEST_F(UiTabLayout, WithoutTabsTheCardIsTheWholeControlAndNothingIsHit)
{
    tabs->PrepareLayout();
    // No strip depth is taken off when there are no tabs, and -1 is the answer for a point that
    // hits none.
    EXPECT_EQ(tabs->CardRect(0), (TRect{0, 0, 299, 99}));
    EXPECT_EQ(tabs->TabAtPoint(10, 5), -1);
    EXPECT_FALSE(tabs->GetScrollingNeeded());
}

TEST_F(UiTabLayout, TheLayoutIsTurnedOntoTheTabSide)
{
    // Two tabs 60 long and 20 deep, 4 pixels from the strip's start, on a 300 x 200
    // control. Standard tabs run rightwards on top and bottom, upwards on the left and
    // downwards on the right; the reverse sequence starts at the other end.
    tabs->SetHeight(200);
    tabs->SetMargin(4);
    AddTabs(2);
    struct Case {
        TUiTabOrientation orientation;
        TUiTabSequence sequence;
        TRect first, second;
    };
    // Along the strip the tabs always lie at 4 to 64 and 55 to 115. Running upwards on the left,
    // this is counted back from 199: 199 - 64 = 135 to 199 - 4 = 195. At the bottom the rows end
    // at 199, on the right at 299.
    const Case cases[] = {
        {toTop, tsStandard, {4, 0, 64, 20}, {55, 0, 115, 20}},
        {toBottom, tsStandard, {4, 179, 64, 199}, {55, 179, 115, 199}},
        {toLeft, tsStandard, {0, 135, 20, 195}, {0, 84, 20, 144}},
        {toRight, tsStandard, {279, 4, 299, 64}, {279, 55, 299, 115}},
        {toTop, tsReverse, {235, 0, 295, 20}, {184, 0, 244, 20}},
        {toBottom, tsReverse, {235, 179, 295, 199}, {184, 179, 244, 199}},
        {toLeft, tsReverse, {0, 4, 20, 64}, {0, 55, 20, 115}},
        {toRight, tsReverse, {279, 135, 299, 195}, {279, 84, 299, 144}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(OrientationName(c.orientation)) + (c.sequence == tsReverse ? " reverse" : ""));
        const bool horizontal = c.orientation == toTop || c.orientation == toBottom;
        // Width and height change places for the side strips, so that a tab stays 60 long and 20
        // deep on each side.
        tabs->SetTabWidth(horizontal ? 60 : 20);
        tabs->SetTabHeight(horizontal ? 20 : 60);
        tabs->SetTabOrientation(c.orientation);
        tabs->SetTabSequence(c.sequence);
        tabs->PrepareLayout();
        EXPECT_EQ(tabs->TabRect(0), c.first);
        EXPECT_EQ(tabs->TabRect(1), c.second);
    }
}

TEST_F(UiTabLayout, TabShapesOutlineFromTheCardRoundToTheCard)
{
    Add("One");
    tabs->PrepareLayout();
    // With no tab selected, the outline follows the plain rectangle; a selected tab may be
    // enlarged, as the last check here shows.
    tabs->SetTabIndex(-1);
    tabs->GetTabs()->Items(0)->LayoutRect = TRect{10, 0, 70, 20};
    using P = std::vector<TPoint>;
    struct Case {
        TUiTabStyle style;
        bool soft;
        P expected;
    };
    // Each outline starts at the lower left on the card, runs round over the top and ends at the
    // lower right, so the side on the card stays open. A slant takes as much length as the tab is
    // deep: 70 - 20 = 50. Soft corners replace that point by two, 4 before it on the edge and 2
    // beyond it on the slant: (46, 0) and (52, 2).
    const Case cases[] = {
        {tsSingleSlant, false, {{10, 20}, {10, 2}, {12, 0}, {50, 0}, {70, 20}}},
        {tsSingleSlant, true, {{10, 20}, {10, 2}, {12, 0}, {46, 0}, {52, 2}, {70, 20}}},
        {tsDoubleSlant, false, {{10, 20}, {30, 0}, {50, 0}, {70, 20}}},
        {tsDoubleSlant, true, {{10, 20}, {28, 2}, {34, 0}, {46, 0}, {52, 2}, {70, 20}}},
        {tsCutCorner, false, {{10, 20}, {10, 0}, {64, 0}, {70, 6}, {70, 20}}},
        {tsCutCorner, true, {{10, 20}, {10, 0}, {64, 0}, {70, 6}, {70, 20}}},
        {tsRoundCorners, false, {{10, 20}, {10, 2}, {12, 0}, {68, 0}, {70, 2}, {70, 20}}},
        {tsRoundCorners, true, {{10, 20}, {10, 2}, {12, 0}, {68, 0}, {70, 2}, {70, 20}}},
        {tsBackSlant, false, {{10, 20}, {30, 0}, {68, 0}, {70, 2}, {70, 20}}},
        {tsBackSlant, true, {{10, 20}, {28, 2}, {34, 0}, {68, 0}, {70, 2}, {70, 20}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.style) + (c.soft ? " soft" : ""));
        tabs->SetTabStyle(c.style);
        tabs->SetSoftCorners(c.soft);
        // The style changes take effect here without a new layout, which would be free to replace
        // the rectangle written by hand above.
        EXPECT_EQ(tabs->TabShape(0), c.expected);
    }
    // A selected round tab stands out by 2 pixels on three sides.
    tabs->SetTabStyle(tsRoundCorners);
    tabs->SetTabIndex(0);
    // Left, top and right move out by 2, from {10, 0, 70, 20}. The bottom stays at 20 because the
    // tab has to meet the card there.
    EXPECT_EQ(tabs->TabLayoutRect(0), (TRect{8, -2, 72, 20}));
}

TEST_F(UiTabLayout, TheRegionCacheKeepsTheMostRecentRegions)
{
    TUiTabRegionCache cache;
    cache.SetCapacity(5);
    for (Integer i = 0; i < 5; ++i)
        cache.Add(TRect{i, 0, i + 10, 10}, CreateRectRgn(i, 0, i + 10, 10));
    EXPECT_EQ(cache.Count(), 5);
    // Adding known bounds again moves them to the front.
    cache.Add(TRect{0, 0, 10, 10}, nullptr);
    // After the five additions the order from the newest is 4, 3, 2, 1, 0. Adding 0 again makes it
    // 0, 4, 3, 2, 1, and it needs no new region because the bounds are known. Cutting down to two
    // keeps 0 and 4.
    cache.SetCapacity(2);
    EXPECT_EQ(cache.Count(), 2);
    EXPECT_NE(cache.Find(TRect{0, 0, 10, 10}), nullptr);
    // Looking a region up does not count as use. Entry 4 is looked up after entry 0 here, and
    // still it is the one that goes when the next region is added.
    EXPECT_NE(cache.Find(TRect{4, 0, 14, 10}), nullptr);
    for (Integer i = 1; i < 4; ++i)
        EXPECT_EQ(cache.Find(TRect{i, 0, i + 10, 10}), nullptr) << i;
    // Over capacity, the oldest goes.
    cache.Add(TRect{7, 0, 17, 10}, CreateRectRgn(7, 0, 17, 10));
    EXPECT_EQ(cache.Find(TRect{4, 0, 14, 10}), nullptr);
    for (Integer bad : {0, -2}) {
        try {
            // A refused capacity must throw before anything is changed: afterwards the capacity is
            // still 2 and both entries are still there.
            cache.SetCapacity(bad);
            ADD_FAILURE() << "capacity " << bad << " accepted";
        } catch (const EUiTabControlError& e) {
            EXPECT_EQ(e.Message(), "Capacity must be -1 (to cache all regions) or > 0");
        }
    }
    EXPECT_EQ(cache.GetCapacity(), 2);
    EXPECT_EQ(cache.Count(), 2);
    cache.SetCapacity(-1);
    // These bounds start at y = 20 and match none of the kept ones, so six new entries join the
    // two: 8 in all, with no limit in force.
    for (Integer i = 0; i < 6; ++i)
        cache.Add(TRect{i, 20, i + 10, 30}, CreateRectRgn(i, 20, i + 10, 30));
    EXPECT_EQ(cache.Count(), 8);
}

TEST_F(UiTabLayout, TheSelectedTabWinsWhereTabsOverlap)
{
    AddTabs(2);
    tabs->PrepareLayout();
    const TRect first = tabs->TabRect(0), second = tabs->TabRect(1);
    // Without an overlap the point chosen below could not lie in both tabs. It is taken just above
    // the card, where the slanted end of the first tab reaches furthest.
    ASSERT_LT(second.Left, first.Right);
    // Near the card, inside both shapes.
    const Integer x = first.Right - 2, y = first.Bottom - 1;
    tabs->SetTabIndex(1);
    EXPECT_EQ(tabs->TabAtPoint(x, y), 1);
    tabs->SetTabIndex(0);
    EXPECT_EQ(tabs->TabAtPoint(x, y), 0);
    // Beside the slant of the last tab, and below the strip: no tab.
    EXPECT_EQ(tabs->TabAtPoint(second.Right - 2, second.Top + 1), -1);
    EXPECT_EQ(tabs->TabAtPoint(x, first.Bottom + 5), -1);
    // A hidden tab is never hit.
    tabs->GetTabs()->Items(1)->Visible = false;
    tabs->SetTabIndex(0);
    // Twenty pixels into the second tab is past the end of the first, as they overlap by just half
    // the depth less one. So the answer cannot come from the first tab either.
    EXPECT_EQ(tabs->TabAtPoint(second.Left + 20, second.Bottom - 2), -1);
}

TEST_F(UiTabLayout, ANarrowStripScrollsToShowTheSelectedTab)
{
    tabs->SetWidth(200);
    AddTabs(8);
    tabs->PrepareLayout();
    ASSERT_TRUE(tabs->GetScrollingNeeded());
    EXPECT_EQ(tabs->GetFirstShownTab(), 0);
    EXPECT_TRUE(tabs->TabInView(0));
    EXPECT_FALSE(tabs->TabInView(7));
    // Selecting is enough to scroll the strip; no layout call is needed. Tab 0 leaves the view
    // because eight tabs do not fit into 200 pixels.
    tabs->SetTabIndex(7);
    EXPECT_TRUE(tabs->TabInView(7));
    EXPECT_FALSE(tabs->TabInView(0));
    EXPECT_GT(tabs->GetFirstShownTab(), 0);
    // The shown tabs start at the strip's start.
    EXPECT_EQ(tabs->TabRect(tabs->GetFirstShownTab()).Left, 0);
    tabs->SetTabIndex(0);
    EXPECT_EQ(tabs->GetFirstShownTab(), 0);
    // Several rows never scroll.
    tabs->SetMultiLine(true);
    // The strip now wraps, so the tabs that needed scrolling find room in further rows.
    tabs->PrepareLayout();
    EXPECT_FALSE(tabs->GetScrollingNeeded());
}

TEST_F(UiTabLayout, StripButtonsLineUpFromTheStripsEnd)
{
    // 34 pixel buttons (a 36 deep fixed row) on a 400 x 200 control, margin 3.
    tabs->SetBounds(0, 0, 400, 200);
    tabs->SetMargin(3);
    tabs->SetShowCloseButton(true);
    tabs->SetShowMenuButton(true);
    Add("One");
    struct Case {
        TUiTabOrientation orientation;
        TUiTabSequence sequence;
        TPoint close, menu, scroller;
    };
    // The order from the strip's end is close, menu, scroller, with 2 pixels between them: 359 -
    // 34 - 2 = 323, and 323 - 67 - 2 = 254. The reverse sequence starts from the other end at the
    // margin: 3, then 3 + 34 + 2 = 39, then 75. On the left, standard tabs run upwards, so their
    // buttons start at the top.
    const Case cases[] = {
        {toTop, tsStandard, {359, 0}, {323, 0}, {254, 0}},
        {toTop, tsReverse, {3, 0}, {39, 0}, {75, 0}},
        {toLeft, tsStandard, {0, 3}, {0, 39}, {0, 75}},
        {toLeft, tsReverse, {0, 163}, {0, 127}, {0, 58}},
        {toBottom, tsStandard, {363, 165}, {327, 165}, {258, 165}},
        {toBottom, tsReverse, {3, 165}, {39, 165}, {75, 165}},
        {toRight, tsStandard, {365, 163}, {365, 127}, {365, 58}},
        {toRight, tsReverse, {365, 3}, {365, 39}, {365, 75}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(OrientationName(c.orientation)) + (c.sequence == tsReverse ? " reverse" : ""));
        const bool horizontal = c.orientation == toTop || c.orientation == toBottom;
        tabs->SetTextOrientation(horizontal ? orHorizontal : orVertical);
        tabs->SetTabWidth(horizontal ? 60 : 36);
        tabs->SetTabHeight(horizontal ? 36 : 60);
        tabs->SetTabOrientation(c.orientation);
        tabs->SetTabSequence(c.sequence);
        tabs->PrepareLayout();
        // The button is 2 pixels smaller than the row depth of 36. The expected rectangles below
        // rest on this size.
        ASSERT_EQ(tabs->ButtonSize(), 34);
        EXPECT_EQ(tabs->CloseButtonRect(), Bounds(c.close.X, c.close.Y, 34, 34));
        EXPECT_EQ(tabs->MenuButtonRect(), Bounds(c.menu.X, c.menu.Y, 34, 34));
        // The scroller is two buttons long less one pixel, 2 x 34 - 1 = 67, and lies along the
        // strip: wide on top and bottom, high at the sides.
        EXPECT_EQ(tabs->ScrollerRect(), Bounds(c.scroller.X, c.scroller.Y, horizontal ? 67 : 34, horizontal ? 34 : 67));
    }
    // Without tabs the buttons take no room.
    tabs->GetTabs()->Clear();
    EXPECT_EQ(tabs->CloseButtonSize(), 0);
}

TEST_F(UiTabLayout, TheRowDepthIsAlwaysStored)
{
    // The value is written even while it is 0, before a layout has run. After the layout it is the
    // depth that follows from the tab height.
    EXPECT_NE(StreamText(tabs.get()).find("FixedDimension = 0"), String::npos);
    tabs->SetTabHeight(36);
    Add("One");
    tabs->PrepareLayout();
    EXPECT_NE(StreamText(tabs.get()).find("FixedDimension = 36"), String::npos);
}

TEST_F(UiTabLayout, AHiddenSelectedTabHasNoRowToBringToTheFront)
{
    // The selected tab keeps the row of an earlier layout once hidden: selecting it again
    // leaves the visible rows as they are.
    tabs->SetBounds(0, 0, 300, 200);
    tabs->SetMultiLine(true);
    tabs->SetTabWidth(100);
    tabs->SetTabHeight(20);
    AddTabs(10);
    // With three tabs of 100 to a row, tab 9 stands alone in the fourth row, so selecting it has
    // to bring a back row forward.
    tabs->SetTabIndex(9);
    tabs->PrepareLayout();
    // A disabled tab would normally lose the selection at the next layout. The handler refuses
    // each replacement, so the index stays at 9, which the assertion below makes sure of.
    tabs->GetTabs()->Items(9)->Enabled = false;
    tabs->OnChanging = [](TObject*, Integer, bool& allow) { allow = false; };
    tabs->TabsChanged();
    tabs->PrepareLayout();
    ASSERT_EQ(tabs->GetTabIndex(), 9);
    for (Integer i = 4; i < 10; ++i)
        tabs->GetTabs()->Items(i)->Visible = false;
    tabs->TabsChanged();
    tabs->PrepareLayout();
    // Four visible tabs fill more than one row, so there is an order that could be upset. It is
    // noted before the same index is set again.
    Integer rows[4];
    for (Integer i = 0; i < 4; ++i)
        rows[i] = Row(i);
    tabs->SetTabIndex(tabs->GetTabIndex());
    for (Integer i = 0; i < 4; ++i)
        EXPECT_EQ(Row(i), rows[i]) << "tab " << i;
}

TEST_F(UiTabLayout, ATabIndexBeyondTheTabsIsNoneAfterTheLayout)
{
    struct Case {
        Integer selected, kept; // tabs kept of five
        Integer expected;
    };
    // Beyond the count: none; at the last tab or before: a tab that can be selected.
    const Case cases[] = {{4, 2, -1}, {1, 2, 1}, {4, 5, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.selected) + " of " + std::to_string(c.kept));
        // A new control for each case, so that no selection or layout is carried over from the one
        // before.
        tabs = std::make_unique<TUiCustomTabControl>(nullptr);
        AddTabs(5);
        tabs->SetTabIndex(c.selected);
        tabs->PrepareLayout();
        tabs->GetTabs()->Clear();
        // While the tabs are added one by one, the index may lie beyond the count for a time. In
        // the second case index 1 meets a single tab first, and it must survive until the layout,
        // where the full count of 2 makes it valid.
        for (Integer i = 0; i < c.kept; ++i)
            Add("Tab " + std::to_string(i));
        tabs->PrepareLayout();
        EXPECT_EQ(tabs->GetTabIndex(), c.expected);
    }
}

TEST_F(UiTabLayout, TheBackgroundFollowsTheParentUntilAnotherColourIsSet)
{
    TForm* form = NewForm(200, 100, clYellow);
    tabs->SetParent(form);
    EXPECT_EQ(tabs->GetBackgroundColor(), clYellow);
    // Its own colour again changes nothing: it still follows the parent.
    tabs->SetBackgroundColor(tabs->GetBackgroundColor());
    // Setting a colour normally ends the link to the parent; setting the one already shown does
    // not, and the change to aqua below proves that the link still works.
    EXPECT_TRUE(tabs->GetParentBackgroundColor());
    form->SetColor(clAqua);
    EXPECT_EQ(tabs->GetBackgroundColor(), clAqua);
    tabs->SetBackgroundColor(clWhite);
    EXPECT_FALSE(tabs->GetParentBackgroundColor());
    form->SetColor(clYellow);
    EXPECT_EQ(tabs->GetBackgroundColor(), clWhite);
    // The fixture owns the control, so it is taken off the form before the form is deleted and
    // does not go with it.
    tabs->SetParent(nullptr);
    delete form;
}

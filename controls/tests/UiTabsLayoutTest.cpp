#include "ControlsTestSupport.h"

#include "controls/UiTabs.h"
#include "platform/ui/testing/TestRobot.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace controls_test;
using plat::test::PlatformScope;

namespace {

class UiTabLayout : public ::testing::Test {
protected:
    UiTabLayout()
    {
        tabs = std::make_unique<TUiCustomTabControl>(nullptr);
        tabs->GetFont()->SetName("Arial");
        tabs->GetFont()->SetHeight(-11);
    }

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
    TRect Layout(Integer i) { return tabs->GetTabs()->Items(i)->LayoutRect; }
    Integer Row(Integer i) { return tabs->GetTabs()->Items(i)->Row; }

    // The extent of one line of text in the tab font, measured straight on the buffer.
    TSize LineExtent(const String& text)
    {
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
    const TSize abc = LineExtent("Abc"), amp = LineExtent("A&b"), trailing = LineExtent("Ab&");
    const TSize one = LineExtent("One"), longer = LineExtent("Longer line");
    struct Case {
        const char* text;
        bool horizontal;
        TSize expected;
    };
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
    const Integer fd = tabs->GetFixedDimension();
    const TRect a = Layout(0), b = Layout(1);
    EXPECT_EQ(a.Left, 3);
    EXPECT_EQ(b.Left, 3 + a.Width() - fd / 2 + 1);
    EXPECT_EQ(a.Right - b.Left, fd / 2 - 1);
    // Both tabs are one row deep and touch the card.
    EXPECT_EQ(a.Height(), fd);
    EXPECT_EQ(b.Bottom, tabs->TabAreaDepth());
}

TEST_F(UiTabLayout, CutCornerTabsStandApartByTheirOverlap)
{
    tabs->SetTabStyle(tsCutCorner);
    AddTabs(2);
    for (const auto& [overlap, gap] : {std::pair{-1, 2}, std::pair{0, 1}, std::pair{3, -2}}) {
        SCOPED_TRACE(overlap);
        tabs->SetTabOverlap(overlap);
        tabs->RecalculateLayout();
        EXPECT_EQ(Layout(1).Left - Layout(0).Right, gap);
    }
}

TEST_F(UiTabLayout, FixedTabSizeAsTheLoginDialogUses)
{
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
    ASSERT_GT(tabs->GetRowCount(), 1);
    const Integer end = tabs->TabAreaLength() - (tabs->GetRowCount() - 1) * tabs->GetRowIndent();
    for (Integer i = 0; i < 9; ++i) {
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
    tabs->PrepareLayout();
    ASSERT_EQ(tabs->GetRowCount(), 3);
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
    ASSERT_FALSE(FontIsTrueType(tabs->GetFont()));
    tabs->SetTextOrientation(orVertical);
    EXPECT_EQ(tabs->GetFont()->GetName(), "Verdana");
    EXPECT_EQ(tabs->GetTabFont()->GetName(), "Verdana");
}

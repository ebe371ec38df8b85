// Page rectangles of a preview view: rows, centring, the page under a point, the
// placeholder outside the list.
#include "report/rptPageList.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TrptPageList PagesOf(const std::vector<TSize>& sizes, Extended zoom, Integer available)
{
    TrptPageList list;
    for (TSize s : sizes) list.AddPage(s.cx, s.cy, zoom);
    list.CalcBounds(available);
    return list;
}

std::vector<TPoint> Places(const TrptPageList& list)
{
    std::vector<TPoint> places;
    for (Integer i = 0; i < list.Count(); ++i) places.push_back(Point(list.Item(i).X, list.Item(i).Y));
    return places;
}

struct RowCase {
    const char* name;
    std::vector<TSize> sizes;
    Integer available;
    std::vector<TPoint> places;
    TPoint maxBounds;
};

TEST(PageList, RowsAreFilledWhileThePagesFitAndCentred)
{
    const RowCase cases[] = {
        {"three in one row", {{100, 50}, {100, 50}, {100, 50}}, 350, {{25, 10}, {135, 10}, {245, 10}}, {330, 60}},
        {"two rows", {{100, 50}, {100, 50}, {100, 50}}, 250, {{30, 10}, {140, 10}, {85, 70}}, {220, 120}},
        {"a page wider than the view", {{400, 50}}, 250, {{10, 10}}, {410, 60}},
        {"the tallest page sets the next row", {{100, 80}, {100, 20}, {100, 20}}, 240, {{25, 10}, {135, 10}, {80, 100}},
         {220, 120}},
    };
    for (const RowCase& c : cases) {
        SCOPED_TRACE(c.name);
        TrptPageList list = PagesOf(c.sizes, 1, c.available);
        EXPECT_EQ(Places(list), c.places);
        EXPECT_EQ(list.GetMaxBounds(), c.maxBounds);
    }
    EXPECT_EQ(TrptPageList().GetMaxBounds(), Point(0, 0));
}

TEST(PageList, SizesScaleByTheZoomRoundingHalfToEven)
{
    TrptPageList list;
    list.AddPage(794, 1123, 0.1);  // 79.4 x 112.3
    list.AddPage(25, 35, 0.1);     // 2.5 x 3.5
    EXPECT_EQ(list.Item(0).Width, 79);
    EXPECT_EQ(list.Item(0).Height, 112);
    EXPECT_EQ(list.Item(1).Width, 2);
    EXPECT_EQ(list.Item(1).Height, 4);
}

TEST(PageList, FindPageGivesTheCurrentPageAndThePageUnderThePoint)
{
    // Pages of 100 x 100 side by side in rows of two: tops 10, 120, 230.
    TrptPageList list = PagesOf(std::vector<TSize>(6, TSize{100, 100}), 1, 220);
    ASSERT_EQ(Places(list)[2], Point(15, 120));
    struct Case {
        Integer offsetY, x, page;
    } cases[] = {
        {0, 0, 1},      // the second row's top is at 120 > 0 + 20
        {99, 0, 1},     // 120 > 119
        {100, 0, 3},    // a fifth of the page below the view's top edge: the next row
        {-30, 0, -1},   // above every page
        {50, 20, 0},    // inside the first page of the row
        {50, 130, 1},   // inside the second
        {115, 20, 1},   // in the gap: the candidate
        {130, 20, 2},   // inside the third page
        {5000, 20, 5},  // below everything: the last page
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.offsetY << "," << c.x);
        EXPECT_EQ(list.FindPage(c.offsetY, c.x), c.page);
    }
    EXPECT_EQ(TrptPageList().FindPage(10, 0), -1);
}

TEST(PageList, BoundsMirrorForRightToLeftAndFallBackToAnA4Placeholder)
{
    TrptPageList list = PagesOf({{100, 50}, {100, 50}}, 1, 350);
    EXPECT_EQ(list.GetPageBounds(0, 350, false, 1), Rect(80, 10, 180, 60));
    EXPECT_EQ(list.GetPageBounds(0, 350, true, 1), Rect(170, 10, 270, 60));
    EXPECT_EQ(list.GetPageBounds(5, 1000, false, 1), Rect(103, 10, 897, 1133));
    EXPECT_EQ(list.GetPageBounds(-1, 500, false, 0.5), Rect(52, 5, 449, 567));
    EXPECT_EQ(list.GetPageBounds(2, 300, false, 1), Rect(10, 10, 804, 1133));
}

} // namespace

// The surface's geometry on its own: hit tests with their tolerances, handles and their
// mapping on lines, turning a handle round, grid snapping and the finishing of a new
// object's rectangle.
#include "designer/surface/rptSurfaceGeometry.h"

#include "platform/ui/testing/TestRobot.h"
#include "report/rptBands.h"
#include "report/rptMemoView.h"
#include "report/rptPages.h"
#include "report/rptReport.h"
#include "report/rptShapeView.h"

#include <gtest/gtest.h>

namespace {

class Geometry : public testing::Test {
protected:
    Geometry()
    {
        page = new TrptReportPage(&report);
        band = new TrptMasterData(page);
        band->SetBounds(0, 100, 700, 100);
        column = new TrptMasterData(page);
        column->SetVertical(true);
        column->SetBounds(300, 0, 100, 500);
        memo = new TrptMemoView(band);
        memo->SetBounds(50, 10, 100, 20);
        vertical = Line(200, 10, 0, 50, false);
        horizontal = Line(250, 70, 100, 0, false);
        diagonal = Line(400, 0, 100, 100, true);
    }

    TrptLineView* Line(Extended L, Extended T, Extended W, Extended H, bool Diagonal)
    {
        auto* line = new TrptLineView(band);
        line->SetDiagonal(Diagonal);
        line->SetBounds(L, T, W, H);
        return line;
    }

    plat::test::PlatformScope platform;
    TrptReport report{nullptr};
    TrptReportPage* page;
    TrptMasterData* band;
    TrptMasterData* column;
    TrptMemoView* memo;
    TrptLineView* vertical;
    TrptLineView* horizontal;
    TrptLineView* diagonal;
};

TEST_F(Geometry, HitTestsAndTheirTolerances)
{
    struct Case {
        TrptComponent* obj;
        Extended x, y;
        bool hit;
    } cases[] = {
        {memo, 50, 110, true},   {memo, 150, 130, true},  {memo, 49.9, 120, false}, {memo, 100, 130.1, false},
        // A vertical line 4 either side, a horizontal one 4 above and below.
        {vertical, 196, 130, true}, {vertical, 204, 130, true}, {vertical, 195.9, 130, false},
        {vertical, 200, 160.1, false},
        {horizontal, 300, 166, true}, {horizontal, 300, 174, true}, {horizontal, 300, 174.1, false},
        {horizontal, 249.9, 170, false},
        // A diagonal line within 5 of the line only, not in the empty corners of its box.
        {diagonal, 450, 150, true}, {diagonal, 453, 150, true}, {diagonal, 460, 150, false},
        {diagonal, 490, 110, false}, {diagonal, 396, 96, true},
        // A horizontal band's caption strip above it, a vertical band's strip left of it.
        {band, 600, 82, true}, {band, 600, 81, false}, {band, 600, 200, true},
        {column, 282, 40, true}, {column, 281, 40, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rptHitTest(c.obj, c.x, c.y, 18.89765), c.hit) << c.obj->ClassName() << " " << c.x << "," << c.y;
}

TEST_F(Geometry, HandlesAndHowLinesMapThem)
{
    // A handle is hit from 2 left of and above its point to 3 right of and below it.
    EXPECT_TRUE(rptHandleHit(10, 10, 8, 13));
    EXPECT_FALSE(rptHandleHit(10, 10, 7.9, 10));
    EXPECT_FALSE(rptHandleHit(10, 10, 10, 13.1));

    struct Case {
        TrptComponent* obj;
        Extended x, y;
        Byte handle;
    } cases[] = {
        {memo, 50, 110, 1}, {memo, 150, 130, 2}, {memo, 150, 110, 3}, {memo, 50, 130, 4},
        {memo, 150, 120, 5}, {memo, 50, 120, 6}, {memo, 100, 110, 7}, {memo, 100, 130, 8}, {memo, 100, 120, 0},
        // A diagonal line offers its two ends, a vertical line its top and bottom, a
        // horizontal line its left and right end.
        {diagonal, 400, 100, 9}, {diagonal, 500, 200, 10}, {diagonal, 500, 100, 0},
        {vertical, 200, 110, 7}, {vertical, 200, 160, 8}, {vertical, 200, 135, 0},
        {horizontal, 250, 170, 6}, {horizontal, 350, 170, 5}, {horizontal, 300, 170, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rptHandleAt(c.obj, c.x, c.y), c.handle) << c.obj->ClassName() << " " << c.x << "," << c.y;
}

TEST_F(Geometry, AHandleTurnsRoundWithItsSize)
{
    struct Case {
        Byte handle;
        bool width, height;
        Byte result;
    } cases[] = {
        {1, true, true, 2}, {3, true, true, 4}, {5, true, true, 0},
        {1, true, false, 3}, {2, true, false, 4}, {5, true, false, 6}, {7, true, false, 0},
        {1, false, true, 4}, {2, false, true, 3}, {7, false, true, 8}, {6, false, true, 0},
        {6, false, false, 6},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rptFlipHandle(c.handle, c.width, c.height), c.result)
            << int(c.handle) << " " << c.width << c.height;

    memo->SetBounds(50, 10, -30, -5);
    rptNormalizeBounds(memo);
    EXPECT_EQ(memo->GetLeft(), 20);
    EXPECT_EQ(memo->GetTop(), 5);
    EXPECT_EQ(memo->GetWidth(), 30);
    EXPECT_EQ(memo->GetHeight(), 5);
}

TEST_F(Geometry, GridSnappingCutsDownToWholeStepsTowardsZero)
{
    struct Case {
        Extended dx, dy;
        bool moves;
        Extended x, y;
    } cases[] = {
        {3, 3, false, 3, 3},
        {4.5, 0, true, 3.77953, 0},
        {-8, 2, true, -7.55906, 0},
        {0, -3.77953, true, 0, -3.77953},
    };
    for (const Case& c : cases) {
        Extended dx = c.dx, dy = c.dy;
        EXPECT_EQ(rptSnapToGrid(dx, dy, 3.77953, 3.77953), c.moves) << c.dx;
        EXPECT_NEAR(dx, c.x, 1e-12) << c.dx;
        EXPECT_NEAR(dy, c.y, 1e-12) << c.dx;
    }
}

TEST_F(Geometry, FinishingTheRectangleOfANewObject)
{
    const TrptInsertShape box{}, straight{true, false}, slanted{false, true};
    struct Case {
        TrptFloatRect drawn;   // left, top, width, height
        TrptInsertShape shape;
        TrptFloatRect result;
    } cases[] = {
        {{10, 20, 0, 0}, box, {10, 20, 100, 30}},          // a click: the default size
        {{10, 20, 3, 40}, box, {10, 20, 100, 30}},         // narrower than 4
        {{10, 20, 50, 3}, box, {10, 20, 100, 30}},
        {{60, 80, -50, -60}, box, {10, 20, 50, 60}},       // drawn up and left
        {{200, 20, -150, 2}, straight, {50, 20, 150, 0}},  // right to left: left is the end
        {{200, 20, 2, -150}, straight, {200, -130, 0, 150}},
        {{200, 20, 3, 80}, straight, {200, 20, 0, 80}},    // a vertical line keeps its length
        {{200, 20, 1, 2}, straight, {200, 20, 100, 30}},   // a click with the line tool
        {{200, 20, -40, -30}, slanted, {200, 20, -40, -30}},
    };
    for (const Case& c : cases) {
        const TrptFloatRect r = rptFinishInsertRect(c.drawn, c.shape, 100, 30);
        EXPECT_EQ(r.Left, c.result.Left) << c.drawn.Left << "," << c.drawn.Right;
        EXPECT_EQ(r.Top, c.result.Top) << c.drawn.Left << "," << c.drawn.Right;
        EXPECT_EQ(r.Right, c.result.Right) << c.drawn.Left << "," << c.drawn.Right;
        EXPECT_EQ(r.Bottom, c.result.Bottom) << c.drawn.Left << "," << c.drawn.Right;
    }
}

TEST_F(Geometry, CaptionStripAndGroupGapByGridType)
{
    struct Case {
        Byte grid;
        Extended caption, gap;
    } cases[] = {
        {gtPixels, 16, 40}, {gtCentimetres, 18.89765, 37.7953}, {gtInches, 19.2, 38.4},
        {gtDialog, 16, 0},  {gtCharacters, 17, 17},             {gtDataPage, 7, 0},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(rptBandCaptionHeightFor(c.grid, 7), c.caption, 1e-12) << int(c.grid);
        EXPECT_EQ(rptBandGroupGap(c.grid), c.gap) << int(c.grid);
    }
}

} // namespace

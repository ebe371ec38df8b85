// The base grid's scrolling: scroll-box positions, moving the window contents, stepping
// over hidden lines, and the pixel scrolling of a single-column grid.
#include "GridTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

using namespace gridtest;
using plat::test::RunUntilIdle;

namespace {

TEST(GridScroll, ScrollBoxFollowsTheTopRow)
{
    // 100 rows of 9 + 1 pixels; a client 210 high shows the heading and 20 rows.
    GridOnForm f(300, 210, true);
    TTestGrid* g = f.grid;
    g->SetDefaultRowHeight(9);
    g->SetRowCount(100);
    g->SetScrollBars(ssVertical);
    RunUntilIdle();
    ASSERT_EQ(g->GetClientHeight(), 210);
    HWND h = g->GetHandle();
    Integer lo = -1, hi = -1;
    GetScrollRange(h, SB_VERT, &lo, &hi);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 127);
    EXPECT_EQ(g->VisibleDataRowCount(), 20);
    Integer limit = 80;   // rows 80..99 fill the client
    g->SetTopRow(40);
    EXPECT_EQ(GetScrollPos(h, SB_VERT), MulDiv(39, 127, limit - 1));
    g->SetTopRow(1);
    EXPECT_EQ(GetScrollPos(h, SB_VERT), 0);
    // A top row past the scrolling limit is kept as asked; the box stands at the end.
    g->SetTopRow(95);
    EXPECT_EQ(g->GetTopRow(), 95);
    EXPECT_EQ(GetScrollPos(h, SB_VERT), 127);
    // The thumb's position gives the row; a scroll message does the same.
    SendMessage(h, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 64), 0);
    EXPECT_EQ(g->GetTopRow(), 1 + MulDiv(64, limit - 1, 127));
    SendMessage(h, WM_VSCROLL, MAKEWPARAM(SB_TOP, 0), 0);
    EXPECT_EQ(g->GetTopRow(), 1);
    SendMessage(h, WM_VSCROLL, MAKEWPARAM(SB_BOTTOM, 0), 0);
    EXPECT_EQ(g->GetTopRow(), limit);
    // Dragging the box moves the rows only with thumb tracking.
    SendMessage(h, WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 0), 0);
    EXPECT_EQ(g->GetTopRow(), limit);
    g->SetOptions(g->GetOptions() + optThumbTracking);
    SendMessage(h, WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 0), 0);
    EXPECT_EQ(g->GetTopRow(), 1);
}

// The top-left is stored as asked within the scrollable cells of the grid.
TEST(GridScroll, TheTopLeftIsKeptAsAskedWithinTheScrollableCells)
{
    struct Case {
        const char* name;
        std::function<void(TTestGrid*)> move;
        TGridCoord topLeft;
    };
    const Case cases[] = {
        {"a row past the scrolling limit", [](TTestGrid* g) { g->SetTopRow(99); }, {1, 99}},
        {"a column past the scrolling limit", [](TTestGrid* g) { g->SetLeftCol(4); }, {4, 1}},
        {"a fixed row", [](TTestGrid* g) { g->SetTopRow(0); }, {1, 1}},
        {"a fixed column", [](TTestGrid* g) { g->SetLeftCol(0); }, {1, 1}},
        {"a row beyond the grid", [](TTestGrid* g) { g->SetTopRow(150); }, {1, 99}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GridOnForm f(200, 500);   // 19 data rows and 2 data columns shown whole
        TTestGrid* g = f.grid;
        g->SetRowCount(100);
        c.move(g);
        EXPECT_EQ(g->GetLeftCol(), c.topLeft.X);
        EXPECT_EQ(g->GetTopRow(), c.topLeft.Y);
        g->Invalidate();
        f.Painted();
    }
}

TEST(GridScroll, NothingToScrollKeepsTheBoxesAtTheStart)
{
    GridOnForm f(400, 300, true);
    TTestGrid* g = f.grid;
    g->SetRowCount(3);
    g->SetColCount(3);
    g->SetScrollBars(ssBoth);
    RunUntilIdle();
    for (TBiDiMode mode : {bdLeftToRight, bdRightToLeft}) {
        g->SetBiDiMode(mode);
        g->SyncScrollRanges();
        g->SyncScrollPositions();
        for (Integer bar : {SB_HORZ, SB_VERT}) {
            Integer lo = -1, hi = -1;
            GetScrollRange(g->GetHandle(), bar, &lo, &hi);
            EXPECT_EQ(hi, 0) << bar;
            EXPECT_EQ(GetScrollPos(g->GetHandle(), bar), 0) << bar;
        }
        g->ScrollCommand(SB_VERT, SB_LINEDOWN, 0, true);
        g->ScrollCommand(SB_HORZ, SB_THUMBPOSITION, 100, true);
        EXPECT_EQ(g->GetTopRow(), 1);
        EXPECT_EQ(g->GetLeftCol(), 1);
    }
}

// Pixel (x, y) of the grid's window gets colour (x, y, 0), so moves on both axes show.
void Plaid(TWinControl* control)
{
    HDC dc = GetDC(control->GetHandle());
    for (Integer y = 0; y < control->GetClientHeight(); ++y)
        for (Integer x = 0; x < control->GetClientWidth(); ++x)
            SetPixelV(dc, x, y, RGB(x, y, 0));
    ReleaseDC(control->GetHandle(), dc);
}

TEST(GridScroll, OneRowScrollsTheWindowAndALongJumpRepaintsIt)
{
    // Rows of 24 + 1 in a client 120 high: the heading ends at 25, the data at 120.
    GridOnForm f(300, 120);
    TTestGrid* g = f.grid;
    g->SetRowCount(10);
    f.Painted();
    Plaid(g);
    g->SetTopRow(2);
    EXPECT_TRUE(PendingIs(g, {{0, 95, 300, 120}}));
    // (A snapshot paints what is pending first.)
    plat::test::Picture p = plat::test::SnapshotWindow(g->GetHandle());
    // The data rows moved up by one row and its line; the heading stayed.
    EXPECT_EQ(p.At(5, 25), 0x053200u);   // was at (5, 50)
    EXPECT_EQ(p.At(5, 94), 0x057700u);   // was at (5, 119)
    EXPECT_EQ(p.At(5, 10), 0x050A00u);
    f.Painted();
    g->SetTopRow(6);   // four rows: more than the data area holds
    EXPECT_TRUE(PendingIs(g, {{0, 0, 300, 120}}));
}

TEST(GridScroll, BothAxesMoveTheFixedBandsAlongTheirOwnAxisOnly)
{
    // Columns of 64 + 1 and rows of 24 + 1: the fixed column ends at 65, the heading at 25.
    GridOnForm f(320, 120);
    TTestGrid* g = f.grid;
    g->SetColCount(10);
    g->SetRowCount(10);
    f.Painted();
    Plaid(g);
    g->MoveTopLeft(2, 2);
    EXPECT_TRUE(PendingIs(g, {{255, 0, 320, 120}, {0, 95, 320, 120}}));
    plat::test::Picture p = plat::test::SnapshotWindow(g->GetHandle());
    auto rgb = [](Integer x, Integer y) { return uint32_t(x) << 16 | uint32_t(y) << 8; };
    EXPECT_EQ(p.At(10, 10), rgb(10, 10));     // the corner stays
    EXPECT_EQ(p.At(70, 10), rgb(135, 10));    // the heading moves left only
    EXPECT_EQ(p.At(10, 30), rgb(10, 55));     // the fixed column moves up only
    EXPECT_EQ(p.At(70, 30), rgb(135, 55));    // the data moves both ways
}

TEST(GridScroll, HiddenRowsAreSteppedOverButTheThumbReachesThem)
{
    GridOnForm f(300, 120);
    TTestGrid* g = f.grid;
    g->SetRowCount(10);
    g->SetRowHeights(2, 0);
    g->ScrollCommand(SB_VERT, SB_LINEDOWN, 0, true);
    EXPECT_EQ(g->GetTopRow(), 3);
    g->ScrollCommand(SB_VERT, SB_LINEUP, 0, true);
    EXPECT_EQ(g->GetTopRow(), 1);
    // Rows 7..9 fill the client: the limit is 7, and position 21 of 127 is row 2.
    g->ScrollCommand(SB_VERT, SB_THUMBPOSITION, 21, true);
    EXPECT_EQ(g->GetTopRow(), 2);
    g->ScrollCommand(SB_VERT, SB_PAGEDOWN, 0, true);
    EXPECT_GT(g->GetTopRow(), 2);
    EXPECT_GT(g->GetRowHeights(g->GetTopRow()), 0);

    // The same across columns, the steps reversed right to left.
    g->SetColCount(8);
    g->SetColWidths(2, 0);
    g->ScrollCommand(SB_HORZ, SB_LINEDOWN, 0, true);
    EXPECT_EQ(g->GetLeftCol(), 3);
    g->SetBiDiMode(bdRightToLeft);
    g->ScrollCommand(SB_HORZ, SB_LINEUP, 0, true);
    EXPECT_EQ(g->GetLeftCol(), 4);
    g->ScrollCommand(SB_HORZ, SB_LINEDOWN, 0, true);
    g->ScrollCommand(SB_HORZ, SB_LINEDOWN, 0, true);
    EXPECT_EQ(g->GetLeftCol(), 1);
}

TEST(GridScroll, ASingleColumnScrollsByPixels)
{
    GridOnForm f(200, 100, true);
    TTestGrid* g = f.grid;
    g->SetColCount(1);
    g->SetColWidths(0, 500);
    g->SetScrollBars(ssHorizontal);
    RunUntilIdle();
    HWND h = g->GetHandle();
    Integer lo = -1, hi = -1;
    GetScrollRange(h, SB_HORZ, &lo, &hi);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 300);
    Integer zero = g->GetCanvas()->TextWidth("0");
    ASSERT_GT(zero, 0);
    SendMessage(h, WM_HSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), 0);
    EXPECT_EQ(g->GetColOffset(), zero);
    EXPECT_EQ(GetScrollPos(h, SB_HORZ), zero);
    SendMessage(h, WM_HSCROLL, MAKEWPARAM(SB_PAGEDOWN, 0), 0);
    EXPECT_EQ(g->GetColOffset(), zero + 200);
    // The scroll-to-left command shows the left end, scroll-to-right the right end.
    SendMessage(h, WM_HSCROLL, MAKEWPARAM(SB_TOP, 0), 0);
    EXPECT_EQ(g->GetColOffset(), 0);
    SendMessage(h, WM_HSCROLL, MAKEWPARAM(SB_BOTTOM, 0), 0);
    EXPECT_EQ(g->GetColOffset(), 300);
    EXPECT_EQ(GetScrollPos(h, SB_HORZ), 300);
    SendMessage(h, WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 120), 0);
    EXPECT_EQ(g->GetColOffset(), 120);
    SendMessage(h, WM_HSCROLL, MAKEWPARAM(SB_LINEUP, 0), 0);
    EXPECT_EQ(g->GetColOffset(), 120 - zero);
    // Narrowed below the scrolled amount, the offset comes back to what is left.
    g->SetColWidths(0, 250);
    EXPECT_EQ(g->GetColOffset(), 50);
    g->SetColWidths(0, 150);
    EXPECT_EQ(g->GetColOffset(), 0);
}

} // namespace

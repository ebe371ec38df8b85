// Mouse drags: sizing columns and rows (with the reset by double click), the drag
// selection and its cancelling, auto-scroll paced by the scroll speed, moving rows with the
// drop mark, the application's drag from a selection, and a session on the sale screen's line grid.
#include "grid/control/tests/GridControlTestSupport.h"

#include "grid/base/GDColumns.h"

#include "platform/core/Strings.h"
#include "platform/core/Variant.h"
#include "platform/ui/Backend.h"

#include <gtest/gtest.h>

using namespace gctest;
using plat::test::Picture;

namespace {



// Plays presses, moves and releases on a grid and reads back the mouse status, the selection, the
// scroll position, the sizes and the events reported. Points are worked out in client coordinates,
// usually from CellRect, and turned into screen coordinates for the mouse; Painted comes before,
// so that the rectangles match the current settings. A drag held outside the grid scrolls inside
// the MoveMouse call itself, and with the fast speed it has reached the end when that call
// returns. Advance(1000) between two presses keeps the second from passing for a double click.
// Tables of cases build a new grid for each row, so one drag can't affect the next.
std::vector<Integer> RowsMarkedSelected(TgdBaseGrid* g)
{
    std::vector<Integer> rows;
    for (Integer r = 1; r <= g->GetRows(); ++r)
        if (g->GetRowSelected(r))
            rows.push_back(r);
    return rows;
}

// Wraps the number in a Variant, which is how GetCol takes a column; the width read is the one in
// force after drags and resets.
Integer ColWidth(TgdGrid* g, Integer col) { return g->GetCol(Variant(col))->GetWidth(); }

} // namespace

// Each case grabs the last pixel of column 2's heading and lets go at a given distance from its
// left edge.
TEST(GDGridDrags, AColumnBorderDragSetsTheWidthButNeverBelowTwoPixels)
{
    struct Case {
        const char* name;
        // Pixels from the heading's left edge to the release; negative is to the left of the
        // column.
        Integer releaseFromLeftEdge;
        // One more than the distance, because the pixel of the release becomes the column's last:
        // 83 gives 84 and 1 gives 2. A distance of 0 would give a width of 1, which is refused, so
        // the 64 stays.
        Integer width;
        // Columns reported by OnColResized; a refused drag reports none.
        std::vector<Integer> resized;
    } cases[] = {
        {"wider", 83, 84, {2}},
        {"narrower", 29, 30, {2}},
        {"two pixels", 1, 2, {2}},
        {"at the left edge", 0, 64, {}},
        {"left of the left edge", -10, 64, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GridOnForm f(400, 200);
        TgdGrid* g = f.grid;
        std::vector<Integer> resized;
        g->OnColResized = [&](TObject*, Integer col) { resized.push_back(col); };
        TRect heading = g->CellRect(2, 0);
        ASSERT_EQ(ColWidth(g, 2), 64);
        plat::test::DragMouse(OnScreen(g, {heading.Right - 1, 5}), OnScreen(g, {heading.Left + c.releaseFromLeftEdge, 5}));
        EXPECT_EQ(ColWidth(g, 2), c.width);
        EXPECT_EQ(resized, c.resized);
        EXPECT_EQ(g->GetMouseStatus(), msNone);
    }
}

// Compares the reset of a single column with the reset of all of them.
TEST(GDGridDrags, ADoubleClickOnABorderResetsTheDesignWidths)
{
    for (TgdResizeCols mode : {rcSingle, rcAll}) {
        SCOPED_TRACE(Integer(mode));
        GridOnForm f(500, 200);
        TgdGrid* g = f.grid;
        g->SetResizeCols(mode);
        // SetWidth gives column 2 the width that a single reset returns to; the SetCurrentWidth
        // calls below change what is shown and leave that width alone.
        g->GetCol(Variant(Integer(2)))->SetWidth(80);
        g->GetCol(Variant(Integer(1)))->SetCurrentWidth(90);
        g->GetCol(Variant(Integer(2)))->SetCurrentWidth(120);
        g->GetCol(Variant(Integer(3)))->SetCurrentWidth(30);
        f.Painted();
        TRect heading = g->CellRect(2, 0);
        plat::test::DoubleClick(g, {heading.Right - 1, 5});
        // Single: column 2 goes from 120 back to its 80, and its neighbours keep 90 and 30. All:
        // each column gets the default 64, column 2 too, in spite of its own 80.
        std::vector<Integer> expected = mode == rcSingle ? std::vector<Integer>{90, 80, 30} : std::vector<Integer>{64, 64, 64};
        EXPECT_EQ((std::vector<Integer>{ColWidth(g, 1), ColWidth(g, 2), ColWidth(g, 3)}), expected);
        EXPECT_EQ(g->GetMouseStatus(), msNone);
    }
}

TEST(GDGridDrags, ADoubleClickGoesBackToTheSizesTheGridWasMadeWith)
{
    // The sizes were changed in code, and perhaps by a drag of the same border first; the
    // double click gives the row bar 14, the heading 15, all columns 64 and all rows 14.
    enum Border { RowBar, Heading, AnyColumn, AnyRow };
    for (Border border : {RowBar, Heading, AnyColumn, AnyRow}) {
        // A drag changes the sizes once more before the reset; the result has to be the same with
        // it and without it.
        for (bool dragFirst : {false, true}) {
            SCOPED_TRACE(std::to_string(Integer(border)) + (dragFirst ? " after a drag" : " without a drag"));
            GridOnForm f(500, 200);
            TgdGrid* g = f.grid;
            g->SetResizeCols(rcAll);
            g->SetResizeRows(rrAll);
            // These four move every default away from the values the double click must bring back.
            g->SetDefaultColWidth(80);
            g->SetDefaultRowHeight(20);
            g->SetRowBarWidth(30);
            g->SetHeadingHeight(25);
            f.Painted();
            // Works out the point at each call, as the drag shifts the border by 7 pixels and the
            // double click has to hit it in its new place.
            auto at = [&]() -> TPoint {
                switch (border) {
                case RowBar: return {g->GetColWidths(0) - 1, 5};
                case Heading: return {5, g->GetRowHeights(0) - 1};
                case AnyColumn: return {g->CellRect(2, 0).Right - 1, 5};
                default: return {5, g->CellRect(0, 3).Bottom - 1};
                }
            };
            if (dragFirst) {
                TPoint from = at();
                // Column borders are dragged across and row borders down, 7 pixels each.
                TPoint to = border == RowBar || border == AnyColumn ? TPoint{from.X + 7, from.Y} : TPoint{from.X, from.Y + 7};
                plat::test::DragMouse(OnScreen(g, from), OnScreen(g, to));
                f.Painted();
            }
            plat::test::DoubleClick(g, at());
            f.Painted();
            switch (border) {
            case RowBar: EXPECT_EQ(g->GetColWidths(0), 14); break;
            case Heading: EXPECT_EQ(g->GetRowHeights(0), 15); break;
            case AnyColumn:
                // The default itself is reset, not just the columns that exist; the rows are
                // checked in the same way below.
                EXPECT_EQ(g->GetDefaultColWidth(), 64);
                EXPECT_EQ((std::vector<Integer>{ColWidth(g, 1), ColWidth(g, 2), ColWidth(g, 3)}),
                          (std::vector<Integer>{64, 64, 64}));
                break;
            case AnyRow:
                EXPECT_EQ(g->GetDefaultRowHeight(), 14);
                EXPECT_EQ((std::vector<Integer>{g->GetRowHeights(1), g->GetRowHeights(3)}), (std::vector<Integer>{14, 14}));
                break;
            }
        }
    }
}

TEST(GDGridDrags, TheHeadingAndTheRowBarAreSizedOnlyFromTheirOwnZones)
{
    // Heading 15 high, row bar 14 wide: the heading's zone reaches from 13 to 16 down the
    // row bar, the row bar's from 12 to 14 across the heading.
    GridOnForm f(500, 200);
    TgdGrid* g = f.grid;
    g->SetResizeCols(rcSingle);
    g->SetResizeRows(rrSingle);
    f.Painted();
    ASSERT_EQ(g->GetRowHeights(0), 15);
    ASSERT_EQ(g->GetColWidths(0), 14);
    // Runs one pixel past both ends of the zone, so that its limits are checked: 12 and 17 must
    // miss, 13 to 16 must hit.
    for (Integer y = 12; y <= 17; ++y)
        EXPECT_EQ(g->HitSizing(5, y), y >= 13 && y <= 16 ? msHeadingSizing : msNone) << "y " << y;
    // The same across the heading: 11 misses, 12 to 14 hit, 15 and 16 miss.
    for (Integer x = 11; x <= 16; ++x)
        EXPECT_EQ(g->HitSizing(x, 5), x >= 12 && x <= 14 ? msRowBarSizing : msNone) << "x " << x;
}

// Drags each of the four kinds of border by 10 pixels in design mode and expects exactly one size
// to change.
TEST(GDGridDrags, BeingDesignedABorderDragSizesItsOwnLine)
{
    enum Border { Column2, Row2, RowBar, Heading };
    for (Border border : {Column2, Row2, RowBar, Heading}) {
        SCOPED_TRACE(Integer(border));
        GridOnForm f(500, 200);
        TgdGrid* g = f.grid;
        g->SetResizeCols(rcSingle);
        g->SetResizeRows(rrSingle);
        g->SetDesigning(true);
        f.Painted();
        std::vector<Integer> cols, rows;
        g->OnColResized = [&](TObject*, Integer col) { cols.push_back(col); };
        g->OnRowResized = [&](TObject*, Integer row) { rows.push_back(row); };
        // Column borders move across and row borders down; the row bar counts as a column here.
        bool across = border == Column2 || border == RowBar;
        TPoint from = border == Column2 ? TPoint{g->CellRect(2, 0).Right - 1, 5}
                    : border == Row2    ? TPoint{5, g->CellRect(0, 2).Bottom - 1}
                    : border == RowBar  ? TPoint{g->GetColWidths(0) - 1, 5}
                                        : TPoint{5, g->GetRowHeights(0) - 1};
        TPoint to = across ? TPoint{from.X + 10, from.Y} : TPoint{from.X, from.Y + 10};
        // In the order row bar, column 2, heading, row 2; the index below relies on it.
        std::vector<Integer> before{g->GetColWidths(0), g->GetColWidths(2), g->GetRowHeights(0), g->GetRowHeights(2)};
        plat::test::DragMouse(OnScreen(g, from), OnScreen(g, to));
        f.Painted();
        std::vector<Integer> expected = before;
        // Picks the one size that should grow: a drag of row 2, for example, adds 10 to entry 3
        // and leaves entries 0 to 2 alone.
        expected[Integer(border == Column2 ? 1 : border == Row2 ? 3 : border == RowBar ? 0 : 2)] += 10;
        EXPECT_EQ((std::vector<Integer>{g->GetColWidths(0), g->GetColWidths(2), g->GetRowHeights(0), g->GetRowHeights(2)}),
                  expected);
        // One report naming the line; the row bar is column 0, the heading row 0.
        EXPECT_EQ(cols, border == Column2 ? std::vector<Integer>{2}
                        : border == RowBar ? std::vector<Integer>{0}
                                           : std::vector<Integer>{});
        EXPECT_EQ(rows, border == Row2 ? std::vector<Integer>{2}
                        : border == Heading ? std::vector<Integer>{0}
                                            : std::vector<Integer>{});
    }
}

// A drop-down list being designed may be sized beyond its window, down as well as across.
TEST(GDGridDrags, ADesignedListIsSizedBeyondItsWindow)
{
    for (bool rows : {false, true}) {
        SCOPED_TRACE(rows ? "row" : "column");
        GridOnForm f(500, 300);
        TgdGrid* g = f.grid;
        g->SetDesigning(true);
        TgdCol* col = g->GetCol(Variant(Integer(2)));
        col->SetButtonType(btCombo);
        TgdCombo* combo = col->CreateCombo();
        combo->SetDropDownCols(2);
        combo->SetDropDownRows(4);
        g->MoveToCell(2, 1);
        f.Painted();
        g->DropDownCombo(2, 1);
        f.Painted();
        TgdBaseGrid* list = g->GetComboList();
        // More rows than the four set for the drop-down.
        list->SetRows(6);
        list->SetColWidths(1, 60);
        // Allowed in both directions, because the press is made at the border of cell (1, 1).
        list->SetResizeColsInGrid(true);
        list->SetResizeRowsInGrid(true);
        list->SetResizeCols(rcSingle);
        list->SetResizeRows(rrSingle);
        f.Painted();
        Integer client = rows ? list->GetClientHeight() : list->GetClientWidth();
        TPoint from = rows ? TPoint{20, list->CellRect(1, 1).Bottom - 1} : TPoint{list->CellRect(1, 1).Right - 1, 5};
        Integer start = rows ? from.Y : from.X;
        // Chosen so that the release lies 40 pixels past the client area: with a client size of
        // 100 and a start at 59 the drag is 81 long and ends at 140.
        Integer by = client - start + 40;
        TPoint to = rows ? TPoint{from.X, from.Y + by} : TPoint{from.X + by, from.Y};
        // The list has a client area of its own, so its points are converted through the list and
        // not through the grid.
        plat::test::DragMouse(plat::test::ScreenPoint(list, from), plat::test::ScreenPoint(list, to));
        f.Painted();
        Integer size = rows ? list->GetRowHeights(1) : list->GetColWidths(1);
        Integer origin = rows ? list->CellRect(1, 1).Top : list->CellRect(1, 1).Left;
        // From the cell's origin to the point of release, both pixels counted: an origin of 0 and
        // a release at 140 make 141. A size cut off at the window's edge would be smaller.
        EXPECT_EQ(size, start + by - origin + 1);
        g->CloseDropDowns(false);
    }
}

// Sizes or resets all columns or all rows at once and counts the reports.
TEST(GDGridDrags, SizingAllColumnsOrRowsReportsOnceForAllOfThem)
{
    enum Action { DragColumn, DragRow, ResetColumns, ResetRows };
    for (Action action : {DragColumn, DragRow, ResetColumns, ResetRows}) {
        SCOPED_TRACE(Integer(action));
        GridOnForm f(500, 200);
        TgdGrid* g = f.grid;
        g->SetResizeCols(rcAll);
        g->SetResizeRows(rrAll);
        g->SetDefaultColWidth(80);
        g->SetDefaultRowHeight(20);
        f.Painted();
        std::vector<Integer> cols, rows;
        g->OnColResized = [&](TObject*, Integer c) { cols.push_back(c); };
        g->OnRowResized = [&](TObject*, Integer r) { rows.push_back(r); };
        // Both points are taken before the action, on the last pixel of column 2 in the heading
        // and of row 3 in the row bar.
        TPoint column{g->CellRect(2, 0).Right - 1, 5}, row{5, g->CellRect(0, 3).Bottom - 1};
        switch (action) {
        case DragColumn: plat::test::DragMouse(OnScreen(g, column), OnScreen(g, {column.X + 21, 5})); break;
        case DragRow: plat::test::DragMouse(OnScreen(g, row), OnScreen(g, {5, row.Y + 6})); break;
        case ResetColumns: plat::test::DoubleClick(g, column); break;
        case ResetRows: plat::test::DoubleClick(g, row); break;
        }
        f.Painted();
        bool columns = action == DragColumn || action == ResetColumns;
        // A single report with -1 in place of a line number, not one for each line.
        EXPECT_EQ(columns ? cols : rows, (std::vector<Integer>{-1}));
        // The event of the other direction must stay silent.
        EXPECT_TRUE((columns ? rows : cols).empty());
    }
}

TEST(GDGridDrags, SizingOneRowSizesAllAndKeepsItWhereItWas)
{
    GridOnForm f(400, 300);
    TgdGrid* g = f.grid;
    g->SetRows(30);
    g->SetDefaultRowHeight(24);
    // Scrolled down, so that rows lie above the view and the grid has room to scroll back.
    g->SetTopRow(10);
    f.Painted();
    Integer heading = g->GetHeadingHeight();
    // Rows 10 to 13 lie between the heading and row 14, 4 times 24 or 96 pixels. At 12 pixels a
    // row it takes 8 rows to fill them, so row 14 stays in place when row 6 becomes the top row.
    TRect row = g->CellRect(0, 14);
    // Half the height: the row's top stays at the same pixel.
    plat::test::DragMouse(OnScreen(g, {5, row.Bottom - 1}), OnScreen(g, {5, row.Top + 11}));
    EXPECT_EQ(g->GetDefaultRowHeight(), 12);
    // Sizing all rows leaves the heading out.
    EXPECT_EQ(g->GetHeadingHeight(), heading);
    EXPECT_EQ(g->GetRowHeights(0), heading);
    EXPECT_EQ(g->CellRect(0, 14).Top, row.Top);
    EXPECT_EQ(g->GetRowHeights(14), 12);
    // Row 3 is out of view and gets the new height as well.
    EXPECT_EQ(g->GetRowHeights(3), 12);
}

// Drags down the row bar and part of the way back, then lets go or presses Escape first.
TEST(GDGridDrags, ADragSelectionAndItsCancel)
{
    for (bool cancel : {false, true}) {
        SCOPED_TRACE(cancel);
        GridOnForm f(400, 300);
        TgdGrid* g = f.grid;
        g->SetRows(10);
        g->SetRowSelectMode(rsMulti);
        g->SetFocus();
        f.Painted();
        plat::test::MouseDown(OnScreen(g, RowBarPoint(g, 5)));
        plat::test::MoveMouse(OnScreen(g, RowBarPoint(g, 8)));
        EXPECT_EQ(RowsMarkedSelected(g), (std::vector<Integer>{5, 6, 7, 8}));
        // Going back shrinks the selection: rows 7 and 8 are dropped again, and row 5, where the
        // press was, stays as its anchor.
        plat::test::MoveMouse(OnScreen(g, RowBarPoint(g, 6)));
        EXPECT_EQ(RowsMarkedSelected(g), (std::vector<Integer>{5, 6}));
        if (cancel)
            plat::test::PressKey(VK_ESCAPE);
        // The button comes up after Escape too; that release must not bring the selection back.
        plat::test::MouseUp(OnScreen(g, RowBarPoint(g, 6)));
        // Escape empties the selection altogether and doesn't leave the row of the press selected.
        std::vector<Integer> expected = cancel ? std::vector<Integer>{} : std::vector<Integer>{5, 6};
        EXPECT_EQ(RowsMarkedSelected(g), expected);
        EXPECT_EQ(g->GetMouseStatus(), msNone);
    }
}

// Holds the pointer below the grid and counts the rows scrolled until the user acts or the end is
// reached.
TEST(GDGridDrags, AutoScrollBelowTheGridIsPacedByTheScrollSpeed)
{
    struct Case {
        const char* name;
        TgdScrollSpeed speed;
        bool escape;
        Integer rowsScrolled; // -1: to the end
    } cases[] = {
        {"slow: one row per 200 ms until the mouse moves", spLow, false, 5},
        {"slow: until Escape", spLow, true, 5},
        {"fast: no waiting", spHigh, false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GridOnForm f(300, 200);
        TgdGrid* g = f.grid;
        g->SetRows(50);
        g->SetScrollSpeed(c.speed);
        g->SetFocus();
        f.Painted();
        Integer top = g->GetTopRow();
        plat::test::MouseDown(OnScreen(g, RowBarPoint(g, 2)));
        TPoint below = OnScreen(g, {5, g->GetClientHeight() + 10});
        TPoint back = OnScreen(g, RowBarPoint(g, 3));
        // The user acts 1000 ms into the scrolling.
        plat::test::AfterTime(1010, [&] {
            if (c.escape)
                plat::InjectKey(VK_ESCAPE, true);
            else
                plat::InjectMouseMove(back);
        });
        // Returns when the scrolling has stopped, whether by the user's action or at the last row.
        plat::test::MoveMouse(below);
        Integer scrolled = g->GetTopRow() - top;
        if (c.rowsScrolled < 0)
            EXPECT_EQ(g->GetTopRow(), g->GetMaxTopRow());
        else
            EXPECT_EQ(scrolled, c.rowsScrolled);
        // The timed action sent only the key's press, so its release is sent here.
        if (c.escape)
            plat::InjectKey(VK_ESCAPE, false);
        plat::test::MouseUp(back);
        EXPECT_EQ(g->GetMouseStatus(), msNone);
    }
}

// A cell range dragged past the bottom-right corner scrolls both ways; the variable pace
// follows the pointer's larger distance from the data area, whichever side it is on.
TEST(GDGridDrags, AutoScrollPastACornerIsPacedByTheFartherSide)
{
    // Distances in pixels beyond the data area; the larger is 25 in all three cases.
    const struct {
        Integer below, right;
    } cases[] = {{25, 25}, {5, 25}, {25, 5}};
    std::vector<Integer> scrolled;
    for (const auto& c : cases) {
        SCOPED_TRACE(Format("%d below, %d right", {c.below, c.right}));
        GridOnForm f(300, 200);
        TgdGrid* g = f.grid;
        g->SetCols(30);
        g->SetRows(50);
        g->SetGridMode(gmBrowse);
        g->SetCellSelectMode(cmRange);
        g->SetScrollSpeed(spVariable);
        g->SetFocus();
        f.Painted();
        Integer top = g->GetTopRow();
        TRect cell = g->CellRect(2, 2);
        // One pixel inside the cell's left edge, the place where a press starts a cell range.
        plat::test::MouseDown(OnScreen(g, {cell.Left + 1, cell.Top + 3}));
        ASSERT_EQ(g->GetMouseStatus(), msRangeSelect);
        // Measured from the last client pixel across and from the bottom of the data down, so that
        // the distances are those of the case.
        TPoint beyond = OnScreen(g, {g->GetClientWidth() - 1 + c.right, g->GetDataBottom() + c.below});
        TPoint back = OnScreen(g, {cell.Left + 5, cell.Top + 3});
        // Ends the scrolling after 410 ms, enough for two rows at the slow speed's 200 ms a row.
        plat::test::AfterTime(410, [&] { plat::InjectMouseMove(back); });
        plat::test::MoveMouse(beyond);
        scrolled.push_back(g->GetTopRow() - top);
        plat::test::MouseUp(back);
    }
    // 25 pixels away is the fast pace: without waiting, through to the last row.
    EXPECT_GT(scrolled[0], 30);
    // The side that is 5 pixels away doesn't slow the scrolling, whether it is the lower or the
    // right one.
    EXPECT_EQ(scrolled[1], scrolled[0]);
    EXPECT_EQ(scrolled[2], scrolled[0]);
}

TEST(GDGridDrags, MovingRowsWithTheDropMark)
{
    GridOnForm f(400, 300);
    TgdGrid* g = f.grid;
    g->SetRows(10);
    g->SetStoreData(true);
    // Each row holds its own number, so the order after a move can be read from the values.
    for (Integer r = 1; r <= 10; ++r)
        g->WriteCellValue(1, r, Variant(std::to_string(r)));
    g->SetFocus();
    f.Painted();
    plat::test::Click(g, RowBarPoint(g, 3));
    // Shift extends the selection from row 3 to row 5, which gives a block of three to move.
    plat::test::Click(g, RowBarPoint(g, 5), mbLeft, {ssShift});
    ASSERT_EQ(RowsMarkedSelected(g), (std::vector<Integer>{3, 4, 5}));
    Integer moved = 0;
    g->OnRowMoved = [&](TObject*, Integer, Integer, bool) { ++moved; };
    f.Painted();

    // A press on a selected row starts a move; over row 8 the mark is a 2-pixel band
    // at that row's lower edge, and drawing it again restores the pixels.
    plat::test::MouseDown(OnScreen(g, RowBarPoint(g, 4)));
    EXPECT_EQ(g->GetMouseStatus(), msRowMoving);
    plat::test::MoveMouse(OnScreen(g, RowBarPoint(g, 8)));
    // Taken with the button still down, while the mark is on the screen.
    Picture marked = plat::test::Snapshot(g);
    // Drawing the mark inverts pixels, so a second call takes it off.
    g->InvertRowDropMark();
    Picture clear = plat::test::Snapshot(g);
    TRect row8 = g->CellRect(0, 8);
    for (Integer y = 0; y < clear.height; ++y) {
        bool band = y == row8.Bottom - 2 || y == row8.Bottom - 1;
        // Takes every seventh pixel across, on every line of the picture.
        for (Integer x = 0; x < g->GetDataRight(); x += 7) {
            // In the band each colour must be the exact inverse of the clear picture, compared in
            // its lower 24 bits; outside it nothing may differ.
            if (band)
                ASSERT_EQ(marked.At(x, y), ~clear.At(x, y) & 0xFFFFFFu) << x << "," << y;
            else
                ASSERT_EQ(marked.At(x, y), clear.At(x, y)) << x << "," << y;
        }
    }
    // Puts the mark back, as the grid still counts it as drawn: the next move inverts it again to
    // remove it and would otherwise leave a stray band.
    g->InvertRowDropMark();
    Picture again = plat::test::Snapshot(g);
    EXPECT_EQ(again.px, marked.px);

    // Dropped inside the selected block nothing moves.
    plat::test::MoveMouse(OnScreen(g, RowBarPoint(g, 5)));
    plat::test::MouseUp(OnScreen(g, RowBarPoint(g, 5)));
    // OnRowMoved must not fire for a drop that changes nothing.
    EXPECT_EQ(moved, 0);
    for (Integer r = 1; r <= 10; ++r)
        EXPECT_EQ(VarToStr(g->ReadCellValue(1, g->DataRowAt(r))), std::to_string(r));
    EXPECT_EQ(g->GetMouseStatus(), msNone);
    EXPECT_EQ(RowsMarkedSelected(g), (std::vector<Integer>{3, 4, 5}));

    // Dropped below row 8 the block moves there.
    plat::test::Advance(1000);
    plat::test::MouseDown(OnScreen(g, RowBarPoint(g, 4)));
    plat::test::MoveMouse(OnScreen(g, RowBarPoint(g, 8)));
    plat::test::MouseUp(OnScreen(g, RowBarPoint(g, 8)));
    // One report for the whole block, not one for each of its three rows.
    EXPECT_EQ(moved, 1);
    std::vector<String> order;
    // DataRowAt turns the displayed position into the data row, so the values come in the order
    // the user sees.
    for (Integer r = 1; r <= 10; ++r)
        order.push_back(VarToStr(g->ReadCellValue(1, g->DataRowAt(r))));
    // Rows 6, 7 and 8 close up behind 2, and the block 3, 4, 5 follows 8 in its old order.
    EXPECT_EQ(order, (std::vector<String>{"1", "2", "6", "7", "8", "3", "4", "5", "9", "10"}));
}

TEST(GDGridDrags, TheSizingLineIsInvertedAndDrawnTwiceIsGone)
{
    GridOnForm f(400, 200);
    TgdGrid* g = f.grid;
    f.Painted();
    TRect heading = g->CellRect(2, 0);
    // The border's own pixel column, the last one of column 2.
    Integer x = heading.Right - 1;
    Picture before = plat::test::Snapshot(g);
    // The press alone shows the line; no movement is needed.
    plat::test::MouseDown(OnScreen(g, {x, 5}));
    EXPECT_EQ(g->GetMouseStatus(), msColSizing);
    Picture shown = plat::test::Snapshot(g);
    Integer changed = 0;
    for (Integer y = 0; y < shown.height; ++y)
        for (Integer px = 0; px < shown.width; ++px)
            if (shown.At(px, y) != before.At(px, y)) {
                // A changed pixel anywhere but at x would mean that the line is wider than one
                // pixel or that something else was redrawn.
                ASSERT_EQ(px, x) << y;
                ++changed;
            }
    // More than the default heading's 15 pixels, so the line reaches down over the rows.
    EXPECT_GT(changed, 20);
    plat::test::MouseUp(OnScreen(g, {x, 5}));
    // Letting go where the press was removes the line and leaves the width alone: the picture is
    // the same, pixel for pixel.
    EXPECT_EQ(plat::test::Snapshot(g).px, before.px);
}

// Plays through a list's working day in one grid: lines appended, selected by mouse and keys, one
// deleted and a column sized, each step starting from what the last one left.
TEST(GDGridDrags, ASessionOnTheSaleScreensLineGrid)
{
    GridOnForm f(600, 300);
    TgdGrid* g = f.grid;
    // The line grid's settings.
    g->SetGridMode(gmListBox);
    g->SetRowSelectMode(rsSingle);
    g->SetColMoving(false);
    g->SetRowMoving(false);
    g->SetResizeRows(rrNone);
    g->SetDefaultRowHeight(28);
    g->SetHeadingHeight(38);
    g->SetSelectionType(sltColor);
    g->SetSelectionColor(clActiveCaption);
    g->SetSelectionFontColor(clRed);
    g->SetRowBarWidth(22);
    g->SetScrollBars(ssVertical);
    g->SetStoreData(true);
    // Starts without any row, as the list does before the first line comes in.
    g->SetRows(0);
    g->SetCols(4);
    for (Integer c = 1; c <= 4; ++c) {
        g->GetCol(Variant(c))->SetHeading(std::vector<String>{"Code", "Name", "Qty", "Offer"}[size_t(c - 1)]);
        g->GetCol(Variant(c))->SetReadOnly(true);
    }
    g->GetCol(Variant(Integer(4)))->SetControlType(ctCheck);
    std::vector<String> events;
    g->OnRowChanged = [&](TObject*, Integer from, Integer to) { events.push_back(Format("row %d>%d", {from, to})); };
    g->OnColResized = [&](TObject*, Integer col) { events.push_back(Format("resized %d", {col})); };
    g->SetFocus();
    f.Painted();

    // Lines are appended as the cashier scans.
    for (Integer line = 1; line <= 3; ++line) {
        // The row has to exist before its cells can be written and before it can become current.
        g->SetRows(line);
        g->WriteCellValue(1, line, Variant(Format("690%d", {line})));
        g->WriteCellValue(2, line, Variant(Format("Article %d", {line})));
        g->WriteCellValue(3, line, Variant("1"));
        g->SetCellCheckState(4, line, line == 2 ? 1 : 0);
        g->SetCurrentDataRow(line);
    }
    g->SetRowColor(2, clYellow);
    EXPECT_EQ(g->GetCurrentDataRow(), 3);
    EXPECT_EQ(RowsMarkedSelected(g), std::vector<Integer>{3});
    // Drops the changes reported while the lines were appended, so the list below holds the user's
    // steps alone.
    events.clear();

    // Select by a click, then by the arrow keys.
    TRect cell = g->CellRect(2, 1);
    plat::test::Click(g, {cell.Left + 10, cell.Top + 10});
    EXPECT_EQ(g->GetCurrentDataRow(), 1);
    EXPECT_EQ(RowsMarkedSelected(g), std::vector<Integer>{1});
    plat::test::PressKey(VK_DOWN);
    plat::test::PressKey(VK_DOWN);
    plat::test::PressKey(VK_UP);
    EXPECT_EQ(g->GetCurrentDataRow(), 2);
    EXPECT_EQ(RowsMarkedSelected(g), std::vector<Integer>{2});
    EXPECT_EQ(events, (std::vector<String>{"row 3>1", "row 1>2", "row 2>3", "row 3>2"}));

    // Delete the selected line: the lines after it move up with their values and colour.
    g->DeleteSelectedRows();
    EXPECT_EQ(g->GetRows(), 2);
    EXPECT_EQ(VarToStr(g->ReadCellValue(1, 2)), "6903");
    EXPECT_EQ(g->GetCellCheckState(4, 2), 0);
    EXPECT_EQ(g->GetRowColor(2), gdNoColor);
    // After the deletion exactly one row is selected, and it is the current one, so the list is
    // never without its marked line.
    EXPECT_EQ(RowsMarkedSelected(g).size(), 1u);
    EXPECT_EQ(RowsMarkedSelected(g)[0], g->GetCurrentDataRow());

    // Resize the name column: the application mirrors widths through OnColResized.
    events.clear();
    TRect heading = g->CellRect(2, 0);
    // From the last pixel of the column to 39 past its right edge is 40 pixels, so 64 becomes 104.
    plat::test::DragMouse(OnScreen(g, {heading.Right - 1, 10}), OnScreen(g, {heading.Right + 39, 10}));
    EXPECT_EQ(ColWidth(g, 2), 104);
    EXPECT_EQ(events, std::vector<String>{"resized 2"});
}

TEST(GDGridDrags, DraggingOverTheHeadingAndFromACellsLeftEdge)
{
    GridOnForm f(500, 300);
    TgdGrid* g = f.grid;
    g->SetCols(6);
    g->SetRows(8);
    g->SetFocus();
    f.Painted();
    // The middle of the heading, away from the borders, where a press would size the column
    // instead.
    auto headingPoint = [&](Integer col) {
        TRect r = g->CellRect(col, 0);
        return OnScreen(g, {r.Left + r.Width() / 2, r.Top + r.Height() / 2});
    };
    plat::test::MouseDown(headingPoint(2));
    EXPECT_EQ(g->GetMouseStatus(), msColSelect);
    plat::test::MoveMouse(headingPoint(4));
    // Goes back from column 4 to 3, so the result must be 2 and 3 without the 4 that was passed
    // over.
    plat::test::MoveMouse(headingPoint(3));
    plat::test::MouseUp(headingPoint(3));
    std::vector<Integer> cols;
    for (Integer c = 1; c <= 6; ++c)
        if (g->GetColSelection().IsSelected(c))
            cols.push_back(c);
    EXPECT_EQ(cols, (std::vector<Integer>{2, 3}));
    // In these tests kind 1 goes with selected columns, 2 with rows, 3 with a cell range and 0
    // with no selection.
    EXPECT_EQ(g->GetSelectionKind(), 1);

    // A press at a cell's left edge starts a range; a drag stretches it; a Shift-click
    // anywhere stretches it further.
    plat::test::Advance(1000);
    TRect from = g->CellRect(2, 2), to = g->CellRect(4, 4);
    // One pixel inside the left edge starts a range; the presses 10 pixels inside a cell used
    // elsewhere here are plain clicks.
    plat::test::MouseDown(OnScreen(g, {from.Left + 1, from.Top + 3}));
    EXPECT_EQ(g->GetMouseStatus(), msRangeSelect);
    EXPECT_EQ(g->GetSelectionKind(), 3);
    plat::test::MoveMouse(OnScreen(g, {to.Left + 10, to.Top + 3}));
    plat::test::MouseUp(OnScreen(g, {to.Left + 10, to.Top + 3}));
    EXPECT_EQ(g->GetSelectedRange(), (TGridRect{2, 2, 4, 4}));
    // The range replaces the column selection made before; the two don't exist side by side.
    EXPECT_TRUE(g->GetColSelection().Count == 0);
    TRect far = g->CellRect(5, 6);
    plat::test::Click(g, {far.Left + 10, far.Top + 3}, mbLeft, {ssShift});
    // The corner of the first press stays fixed, so the Shift-click moves only the far corner,
    // from (4, 4) to (5, 6).
    EXPECT_EQ(g->GetSelectedRange(), (TGridRect{2, 2, 5, 6}));
    // Stretching the range doesn't move the current cell, which stays where the range began.
    EXPECT_EQ(g->GetCurrentDataCol(), 2);
    EXPECT_EQ(g->GetCurrentDataRow(), 2);
    // A plain click drops the range.
    plat::test::Advance(1000);
    plat::test::Click(g, {far.Left + 10, far.Top + 3});
    EXPECT_EQ(g->GetSelectionKind(), 0);
    EXPECT_EQ(g->GetCurrentDataCol(), 5);
    EXPECT_EQ(g->GetCurrentDataRow(), 6);
}

TEST(GDGridDrags, KeysWaitWhileAColumnIsSizedAndEscapeCallsItOff)
{
    GridOnForm f(400, 200);
    TgdGrid* g = f.grid;
    g->SetFocus();
    f.Painted();
    // Taken before the press, to show later that the sizing line has left nothing behind.
    Picture before = plat::test::Snapshot(g);
    TRect heading = g->CellRect(2, 0);
    plat::test::MouseDown(OnScreen(g, {heading.Right - 1, 5}));
    plat::test::MoveMouse(OnScreen(g, {heading.Right + 30, 5}));
    plat::test::PressKey(VK_RIGHT);
    EXPECT_EQ(g->GetMouseStatus(), msColSizing);
    // The Right key had no effect: the current column is still 1 and the sizing goes on.
    EXPECT_EQ(g->GetCurrentDataCol(), 1);
    plat::test::PressKey(VK_ESCAPE);
    EXPECT_EQ(g->GetMouseStatus(), msNone);
    // The line is gone and nothing was sized, also when the button comes up.
    EXPECT_EQ(plat::test::Snapshot(g).px, before.px);
    // The release comes 31 pixels to the right of the press; without the Escape it would have
    // widened the column.
    plat::test::MouseUp(OnScreen(g, {heading.Right + 30, 5}));
    EXPECT_EQ(ColWidth(g, 2), 64);
}

TEST(GDGridDrags, TheTopLeftCornerSelectsAllRowsAndThenNone)
{
    GridOnForm f(400, 300);
    TgdGrid* g = f.grid;
    g->SetRows(6);
    // A hidden row shows whether selecting all goes by the rows the user can see; row 4 must be
    // missing below.
    g->SetRowVisible(4, false);
    f.Painted();
    std::vector<TgdMouseStatus> statuses;
    g->OnMouseStatusChanged = [&](TObject*, TgdMouseStatus, TgdMouseStatus now) { statuses.push_back(now); };
    TRect corner = g->CellRect(0, 0);
    plat::test::Click(g, {corner.Left + 3, corner.Top + 3});
    EXPECT_EQ(RowsMarkedSelected(g), (std::vector<Integer>{1, 2, 3, 5, 6}));
    // Without the pause the second click on the corner would make a double click with the first.
    plat::test::Advance(1000);
    plat::test::Click(g, {corner.Left + 3, corner.Top + 3});
    EXPECT_EQ(RowsMarkedSelected(g), std::vector<Integer>{});
    // Each click goes through msSelectAll and back to msNone, whether it selects or clears.
    EXPECT_EQ(statuses, (std::vector<TgdMouseStatus>{msSelectAll, msNone, msSelectAll, msNone}));
}

// Three drags on one grid, with the view set back to the first row and column before each of the
// later ones.
TEST(GDGridDrags, AutoScrollCarriesColumnAndRangeSelections)
{
    GridOnForm f(400, 200);
    TgdGrid* g = f.grid;
    g->SetCols(12);
    g->SetRows(30);
    g->SetScrollSpeed(spHigh);
    g->SetFocus();
    f.Painted();
    // Columns: from the heading of column 2 to the right of the grid.
    TRect heading = g->CellRect(2, 0);
    plat::test::MouseDown(OnScreen(g, {heading.Left + 10, 5}));
    // With the fast speed this call returns when the last column is in view.
    plat::test::MoveMouse(OnScreen(g, {g->GetClientWidth() + 10, 5}));
    EXPECT_EQ(g->GetLeftCol(), g->GetMaxLeftCol());
    EXPECT_EQ(g->GetColSelection().First, 2);
    EXPECT_EQ(g->GetColSelection().Last, 12);
    // Columns 2 to 12, both counted.
    EXPECT_EQ(g->GetColSelection().Count, 11);
    plat::test::MouseUp(OnScreen(g, {g->GetClientWidth() + 10, 5}));

    // A range: from the left edge of cell (2, 2) to below the grid.
    g->SetLeftCol(1);
    g->SetTopRow(1);
    f.Painted();
    plat::test::Advance(1000);
    // Read after the view was set back and painted, as CellRect depends on the scroll position.
    TRect cell = g->CellRect(2, 2);
    plat::test::MouseDown(OnScreen(g, {cell.Left + 1, cell.Top + 3}));
    ASSERT_EQ(g->GetSelectionKind(), 3);
    // The pointer stays over column 2 and leaves the grid at the bottom alone, so the range grows
    // down to row 30 and remains one column wide.
    plat::test::MoveMouse(OnScreen(g, {cell.Left + 10, g->GetClientHeight() + 10}));
    EXPECT_EQ(g->GetTopRow(), g->GetMaxTopRow());
    TGridRect range = g->GetSelectedRange();
    EXPECT_EQ(range.Left, 2);
    EXPECT_EQ(range.Top, 2);
    EXPECT_EQ(range.Right, 2);
    EXPECT_EQ(range.Bottom, 30);
    plat::test::MouseUp(OnScreen(g, {cell.Left + 10, g->GetClientHeight() + 10}));
    EXPECT_EQ(g->GetMouseStatus(), msNone);

    // A range dragged past the bottom-right corner scrolls down and right together, up to
    // the last row and column; past the top-left corner it comes back both ways.
    g->SetLeftCol(1);
    g->SetTopRow(1);
    f.Painted();
    plat::test::Advance(1000);
    cell = g->CellRect(3, 3);
    plat::test::MouseDown(OnScreen(g, {cell.Left + 1, cell.Top + 3}));
    TPoint beyond{g->GetClientWidth() + 10, g->GetClientHeight() + 10};
    plat::test::MoveMouse(OnScreen(g, beyond));
    EXPECT_EQ(g->GetTopRow(), g->GetMaxTopRow());
    EXPECT_EQ(g->GetLeftCol(), g->GetMaxLeftCol());
    range = g->GetSelectedRange();
    EXPECT_EQ(range.Right, 12);
    EXPECT_EQ(range.Bottom, 30);
    // The point lies in the top-left corner, above the rows and left of the columns at once, so
    // both directions scroll back.
    plat::test::MoveMouse(OnScreen(g, {5, 5}));
    EXPECT_EQ(g->GetTopRow(), 1);
    EXPECT_EQ(g->GetLeftCol(), 1);
    range = g->GetSelectedRange();
    // The range was begun at (3, 3) and now reaches the other way, so the cell under the pointer
    // becomes its left and top.
    EXPECT_EQ(range.Left, 1);
    EXPECT_EQ(range.Top, 1);
    plat::test::MouseUp(OnScreen(g, {5, 5}));
}

// A row selection lying in the frozen rows stays there: dragging it over the frozen rows
// does not scroll the rows below them back.
TEST(GDGridDrags, ARowSelectionInTheFrozenRowsDoesNotScrollTheRowsBack)
{
    GridOnForm f(400, 200);
    TgdGrid* g = f.grid;
    g->SetCols(6);
    g->SetRows(30);
    // Rows 1 and 2 stay in view while the rows below them scroll.
    g->SetFixedRowCount(2);
    g->SetScrollSpeed(spHigh);
    g->SetFocus();
    // Scrolled away from the start, so that scrolling back would be noticed.
    g->SetTopRow(10);
    f.Painted();
    ASSERT_EQ(g->GetTopRow(), 10);
    TRect from = g->CellRect(0, 1), to = g->CellRect(0, 2);
    plat::test::MouseDown(OnScreen(g, {from.Left + 5, from.Top + 3}));
    ASSERT_EQ(g->GetSelectionKind(), 2);
    plat::test::MoveMouse(OnScreen(g, {to.Left + 5, to.Top + 3}));
    // The pointer is above the scrolling rows during this drag, but still on a row that can be
    // selected where it is, so the top row must stay at 10.
    EXPECT_EQ(g->GetTopRow(), 10);
    EXPECT_EQ(g->GetRowSelection().First, 1);
    EXPECT_EQ(g->GetRowSelection().Last, 2);
    plat::test::MouseUp(OnScreen(g, {to.Left + 5, to.Top + 3}));
}

TEST(GDGridDrags, MovingAColumnByItsHeading)
{
    GridOnForm f(500, 200);
    TgdGrid* g = f.grid;
    g->SetCols(6);
    // The headings carry the original numbers, from which the order is read after the move.
    for (Integer c = 1; c <= 6; ++c)
        g->GetCol(Variant(c))->SetHeading(std::to_string(c));
    g->SetFocus();
    f.Painted();
    std::vector<String> moves;
    // Logs the target and the number of columns: "5 1" is one column dropped at position 5.
    g->OnColMoved = [&](TObject*, Integer to, Integer count, bool) { moves.push_back(Format("%d %d", {to, count})); };
    auto headingPoint = [&](Integer col) {
        TRect r = g->CellRect(col, 0);
        return OnScreen(g, {r.Left + r.Width() / 2, r.Top + r.Height() / 2});
    };
    // headingPoint gives screen coordinates and Click wants the grid's own, so the point is
    // converted back.
    plat::test::Click(g, g->ScreenToClient(headingPoint(2)));
    ASSERT_TRUE(g->GetColSelection().IsSelected(2));
    plat::test::Advance(1000);
    // A press on the selected column starts a move; the drop right of column 5 puts it there.
    plat::test::MouseDown(headingPoint(2));
    EXPECT_EQ(g->GetMouseStatus(), msColMoving);
    plat::test::MoveMouse(headingPoint(5));
    EXPECT_EQ(g->GetMoveTo(), 5);
    plat::test::MouseUp(headingPoint(5));
    EXPECT_EQ(moves, std::vector<String>{"5 1"});
    std::vector<String> order;
    for (Integer d = 1; d <= 6; ++d)
        order.push_back(g->GetCol(Variant(g->DataColAt(d)))->GetHeading());
    // Columns 3, 4 and 5 move one place to the left, and column 2 takes the fifth place.
    EXPECT_EQ(order, (std::vector<String>{"1", "3", "4", "5", "2", "6"}));
    // The current column goes along with the move: shown fifth, it is still data column 2.
    EXPECT_EQ(g->GetCurrentDisplayCol(), 5);
    EXPECT_EQ(g->GetCurrentDataCol(), 2);
    EXPECT_EQ(g->GetSelectionKind(), 1);
    // The selection goes by displayed positions, so the moved column is now selected as 5.
    EXPECT_TRUE(g->GetColSelection().IsSelected(5));
    EXPECT_EQ(g->GetMouseStatus(), msNone);
}

TEST(GDGridDrags, InAListBoxTheSelectedRowFollowsADrag)
{
    for (bool cancel : {false, true}) {
        SCOPED_TRACE(cancel);
        GridOnForm f(400, 300);
        TgdGrid* g = f.grid;
        g->SetRows(10);
        g->SetGridMode(gmListBox);
        g->SetRowSelectMode(rsSingle);
        g->SetFocus();
        f.Painted();
        TRect cell = g->CellRect(2, 2);
        // In a list box a press on a cell already selects its row; the row bar isn't needed.
        plat::test::MouseDown(OnScreen(g, {cell.Left + 10, cell.Top + 3}));
        EXPECT_EQ(g->GetMouseStatus(), msRowSelect);
        plat::test::MoveMouse(OnScreen(g, RowBarPoint(g, 6)));
        EXPECT_EQ(RowsMarkedSelected(g), std::vector<Integer>{6});
        EXPECT_EQ(g->GetCurrentDataRow(), 6);
        plat::test::MoveMouse(OnScreen(g, RowBarPoint(g, 4)));
        EXPECT_EQ(RowsMarkedSelected(g), std::vector<Integer>{4});
        if (cancel)
            plat::test::PressKey(VK_ESCAPE);
        plat::test::MouseUp(OnScreen(g, RowBarPoint(g, 4)));
        // A list box keeps its one row, cancelled or not.
        EXPECT_EQ(RowsMarkedSelected(g), std::vector<Integer>{4});
        EXPECT_EQ(g->GetCurrentDataRow(), 4);
    }
}

TEST(GDGridDrags, APressOnTheSelectionMayStartTheApplicationsDrag)
{
    // Rows 3 and 4 (or column 2) selected, the current cell at (1, 1); the handler starts a
    // drag or leaves the press to the grid.
    struct Case {
        const char* name;
        bool columns;      // column 2 selected instead of rows 3 and 4
        bool colMoving;
        TPoint cell;       // display column and row pressed
        TShiftState shift;
        bool handlerDrags;
        // Whether OnCanStartDrag is expected to be called at all.
        bool asked;
        TPoint current;    // the current cell after the click
        bool selectionKept;
    };
    // The handler is asked for a plain press on something selected. Ctrl, Shift and an unselected
    // row skip the question, and so does a selected heading when columns can be moved, since that
    // press starts the grid's own move. When the handler declines, the press acts as usual: the
    // current cell goes to (2, 3) and the selection is lost.
    const Case cases[] = {
        {"drag from a selected row", false, false, {2, 3}, {}, true, true, {1, 1}, true},
        {"handler declines: a plain press", false, false, {2, 3}, {}, false, true, {2, 3}, false},
        {"Ctrl press", false, false, {2, 4}, TShiftState{ssCtrl}, true, false, {2, 4}, false},
        {"Shift press", false, false, {2, 4}, TShiftState{ssShift}, true, false, {2, 4}, false},
        {"unselected row", false, false, {2, 5}, {}, true, false, {2, 5}, false},
        {"selected column's heading", true, false, {2, 0}, {}, true, true, {1, 1}, true},
        {"selected column's heading that moves columns", true, true, {2, 0}, {}, true, false, {1, 1}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GridOnForm f(400, 200);
        TgdGrid* g = f.grid;
        g->SetRows(8);
        g->SetRowSelectMode(rsMulti);
        g->SetColSelectMode(csMulti);
        g->SetColMoving(c.colMoving);
        // Set before the selection is made, so the current cell lies outside it and any move by
        // the click shows up.
        g->MoveCurrentToData(1, 1);
        if (c.columns)
            g->SetColsSelected(2, 2, true);
        else
            g->SetRowsSelected(3, 4, true);
        g->SetFocus();
        f.Painted();
        Integer asked = 0, dragsEnded = 0;
        g->OnCanStartDrag = [&](TObject* sender) {
            ++asked;
            EXPECT_EQ(sender, g);
            // Starts the drag at once, inside the press and without waiting for the mouse to move;
            // the release of the same click then ends it.
            if (c.handlerDrags)
                g->BeginDrag(true);
        };
        g->OnEndDrag = [&](TObject*, TObject*, Integer, Integer) { ++dragsEnded; };
        TRect r = g->CellRect(c.cell.X, c.cell.Y);
        plat::test::Click(g, {r.Left + r.Width() / 2, r.Top + r.Height() / 2}, mbLeft, c.shift);
        EXPECT_EQ(asked, c.asked ? 1 : 0);
        EXPECT_EQ(dragsEnded, c.asked && c.handlerDrags ? 1 : 0);
        EXPECT_FALSE(g->Dragging());
        EXPECT_EQ(g->GetCurrentDataCol(), c.current.X);
        EXPECT_EQ(g->GetCurrentDataRow(), c.current.Y);
        // For columns it is enough that the selection is still one of columns; for rows both 3 and
        // 4 have to be selected still.
        bool kept = c.columns ? g->GetSelectionKind() == 1 : g->GetRowSelected(3) && g->GetRowSelected(4);
        EXPECT_EQ(kept, c.selectionKept);
    }
}

TEST(GDGridDrags, AColumnDragGoesOnOverColumnsWhenTheModeChangesUnderIt)
{
    // The application turns column selection off from OnSelectChanged while the user is
    // already dragging over the headings: the drag goes on selecting columns and leaves
    // the rows and the current row alone.
    GridOnForm f(500, 300);
    TgdGrid* g = f.grid;
    g->SetCols(6);
    g->SetRows(8);
    g->SetRowSelectMode(rsSingle);
    g->SetFocus();
    f.Painted();
    // Fires with the first column selected, so the mode has already changed when the mouse moves
    // on.
    g->OnSelectChanged = [&](TObject*, TgdSelectType, bool) { g->SetColSelectMode(csNone); };
    auto headingPoint = [&](Integer col) {
        TRect r = g->CellRect(col, 0);
        return OnScreen(g, {r.Left + r.Width() / 2, r.Top + r.Height() / 2});
    };
    plat::test::MouseDown(headingPoint(2));
    ASSERT_EQ(g->GetMouseStatus(), msColSelect);
    // Confirms that the change came during the press; otherwise the moves below would test an
    // ordinary drag.
    ASSERT_EQ(g->GetColSelectMode(), csNone);
    plat::test::MoveMouse(headingPoint(4));
    plat::test::MouseUp(headingPoint(4));
    std::vector<Integer> cols;
    for (Integer c = 1; c <= 6; ++c)
        if (g->GetColSelection().IsSelected(c))
            cols.push_back(c);
    // The drag goes by what it began as and not by the mode now set, so columns 3 and 4 are still
    // added.
    EXPECT_EQ(cols, (std::vector<Integer>{2, 3, 4}));
    EXPECT_EQ(RowsMarkedSelected(g), std::vector<Integer>{});
    EXPECT_EQ(g->GetCurrentDataRow(), 1);
    EXPECT_EQ(g->GetSelectionKind(), 1);
}

// A cell range held beyond the data area scrolls to the grid's end and then reaches the
// cell under the pointer, also along the axis that did not scroll.
TEST(GDGridDrags, ARangeHeldBeyondTheGridReachesTheCellUnderThePointerAtItsEnd)
{
    struct Case {
        const char* name;
        Integer leftCol, topRow; // the view at the press
        TPoint pressed;          // display column and row pressed
        TPoint pointerCell;      // the pointer is level with this cell's middle ...
        bool right, below, left, above; // ... and beyond the data area on this side
        // Left, top, right and bottom of the range expected: a press at (3, 3) held right of the
        // grid, level with row 5, gives columns 3 to 12 and rows 3 to 5.
        TGridRect range;
    } cases[] = {
        {"right of the grid, level with row 5", 1, 1, {3, 3}, {3, 5}, true, false, false, false, {3, 3, 12, 5}},
        {"below the grid, under column 4", 1, 1, {3, 3}, {4, 3}, false, true, false, false, {3, 3, 4, 30}},
        {"over the row bar, level with row 5", 4, 1, {6, 3}, {6, 5}, false, false, true, false, {1, 3, 6, 5}},
        {"over the heading, over column 4", 1, 10, {3, 12}, {4, 12}, false, false, false, true, {3, 1, 4, 12}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GridOnForm f(400, 200);
        TgdGrid* g = f.grid;
        g->SetCols(12);
        g->SetRows(30);
        g->SetScrollSpeed(spHigh);
        g->SetFocus();
        g->SetLeftCol(c.leftCol);
        g->SetTopRow(c.topRow);
        f.Painted();
        TRect from = g->CellRect(c.pressed.X, c.pressed.Y), level = g->CellRect(c.pointerCell.X, c.pointerCell.Y);
        // Both cells must be in view at the start, or the points worked out from them would mean
        // nothing.
        ASSERT_FALSE(IsRectEmpty(from));
        ASSERT_FALSE(IsRectEmpty(level));
        // Starts from the middle of the cell; one coordinate is then replaced to carry the pointer
        // out on the side of the case, and the other keeps it level with the cell.
        TPoint at{(level.Left + level.Right) / 2, (level.Top + level.Bottom) / 2};
        if (c.right)
            at.X = g->GetClientWidth() + 10;
        if (c.left)
            at.X = 3;
        if (c.below)
            at.Y = g->GetClientHeight() + 10;
        if (c.above)
            at.Y = 3;
        plat::test::MouseDown(OnScreen(g, {from.Left + 1, from.Top + 3}));
        ASSERT_EQ(g->GetMouseStatus(), msRangeSelect);
        plat::test::MoveMouse(OnScreen(g, at));
        // The grid scrolls along one axis only, but the other one has to follow the pointer too: a
        // range from row 3 must reach row 5 though no row was scrolled.
        EXPECT_EQ(g->GetSelectedRange(), c.range);
        plat::test::MouseUp(OnScreen(g, at));
        // The release takes nothing away and adds nothing.
        EXPECT_EQ(g->GetSelectedRange(), c.range);
        EXPECT_EQ(g->GetMouseStatus(), msNone);
    }
}

// What a drag held beyond the data area carries along while the grid scrolls to its end:
// the selected rows or columns, the one selected row with the current row, or the drop
// target of a move.
TEST(GDGridDrags, AHeldDragCarriesItsSelectionOrDropTargetToTheGridsEnd)
{
    enum Kind { RowBar, Heading };
    struct Case {
        const char* name;
        TgdRowSelectMode mode;
        bool move;        // the press is on an already selected line
        Kind on;
        Integer leftCol, topRow;
        // Has to be in view with the given left column and top row, as the press needs its
        // rectangle.
        Integer pressed;  // display row (row bar) or column (heading)
        bool forward;     // below / right of the grid, else above / left of the data
        // Not looked at for a move, where both are 0.
        Integer selFrom, selTo; // the rows or columns selected at the end
        // With several rows selected the current row stays at the press, such as 22; with a single
        // one it goes along to the end, 30 or 1.
        Integer current;  // current display row (rows) or -1
        Integer moveTo;   // drop target of a move or -1
    } cases[] = {
        {"rows up, several selected", rsMulti, false, RowBar, 1, 20, 22, false, 1, 22, 22, -1},
        {"rows down, one row follows", rsSingle, false, RowBar, 1, 1, 3, true, 30, 30, 30, -1},
        {"rows up, one row follows", rsSingle, false, RowBar, 1, 20, 22, false, 1, 1, 1, -1},
        {"columns left", rsMulti, false, Heading, 6, 1, 8, false, 1, 8, -1, -1},
        {"a row moved down", rsMulti, true, RowBar, 1, 1, 3, true, 0, 0, -1, 30},
        {"a row moved up", rsMulti, true, RowBar, 1, 20, 22, false, 0, 0, -1, 1},
        {"a column moved right", rsMulti, true, Heading, 1, 1, 2, true, 0, 0, -1, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GridOnForm f(400, 200);
        TgdGrid* g = f.grid;
        g->SetCols(12);
        g->SetRows(30);
        g->SetRowSelectMode(c.mode);
        g->SetScrollSpeed(spHigh);
        g->SetFocus();
        g->SetLeftCol(c.leftCol);
        g->SetTopRow(c.topRow);
        f.Painted();
        TRect r = c.on == RowBar ? g->CellRect(0, c.pressed) : g->CellRect(c.pressed, 0);
        ASSERT_FALSE(IsRectEmpty(r));
        TPoint press = OnScreen(g, {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
        // A move needs a line that is selected already: the first click selects it, and after the
        // pause the second press picks it up.
        if (c.move) {
            plat::test::Click(g, g->ScreenToClient(press));
            plat::test::Advance(1000);
        }
        TPoint beyond = g->ScreenToClient(press);
        // Only the coordinate along the drag is changed. The 3 lies in the heading for rows and in
        // the row bar for columns, in both cases before the first line of data.
        if (c.on == RowBar)
            beyond.Y = c.forward ? g->GetClientHeight() + 10 : 3;
        else
            beyond.X = c.forward ? g->GetClientWidth() + 10 : 3;
        plat::test::MouseDown(press);
        ASSERT_EQ(g->GetMouseStatus(), c.move ? (c.on == RowBar ? msRowMoving : msColMoving)
                                              : (c.on == RowBar ? msRowSelect : msColSelect));
        plat::test::MoveMouse(OnScreen(g, beyond));
        Integer first = c.on == RowBar ? g->GetTopRow() : g->GetLeftCol();
        Integer end = c.on == RowBar ? g->GetMaxTopRow() : g->GetMaxLeftCol();
        // Forward ends at the largest scroll position, which is less than the last line as a whole
        // page stays in view; backward ends at 1.
        EXPECT_EQ(first, c.forward ? end : 1);
        if (c.moveTo >= 0) {
            EXPECT_EQ(g->GetMoveTo(), c.moveTo);
        }
        if (!c.move) {
            std::vector<Integer> selected;
            for (Integer line = c.selFrom; line <= c.selTo; ++line)
                selected.push_back(line);
            std::vector<Integer> now;
            // Rows and columns are read back through different calls but compared as the same kind
            // of ascending list.
            if (c.on == RowBar)
                now = RowsMarkedSelected(g);
            else
                for (Integer col = 1; col <= 12; ++col)
                    if (g->GetColSelection().IsSelected(col))
                        now.push_back(col);
            EXPECT_EQ(now, selected);
        }
        if (c.current >= 0) {
            EXPECT_EQ(g->GetCurrentDisplayRow(), c.current);
        }
        plat::test::MouseUp(OnScreen(g, beyond));
        EXPECT_EQ(g->GetMouseStatus(), msNone);
    }
}

// With only fixed rows in view, a drag below the grid selects no further than the last of
// them: the fixed rows out of view are not reached by dragging.
TEST(GDGridDrags, WithOnlyFixedRowsInViewADragStopsAtTheLastShown)
{
    for (TgdRowSelectMode mode : {rsMulti, rsSingle}) {
        SCOPED_TRACE(Integer(mode));
        // Only 100 pixels high, too low for the 12 fixed rows set below, so no scrolling row is in
        // view.
        GridOnForm f(400, 100);
        TgdGrid* g = f.grid;
        g->SetRows(30);
        g->SetFixedRowCount(12);
        g->SetRowSelectMode(mode);
        g->SetScrollSpeed(spHigh);
        g->SetFocus();
        f.Painted();
        // The last row the client area shows, at least in part.
        const Integer last = g->MouseCoord(RowBarPoint(g, 1).X, g->GetClientHeight() - 1).Y;
        // At least two rows must show for a drag to have somewhere to go, and fewer than the 12
        // fixed ones, so that some of them are out of reach.
        ASSERT_GE(last, 2);
        ASSERT_LT(last, g->GetFixedRowCount());
        plat::test::MouseDown(OnScreen(g, RowBarPoint(g, 1)));
        const TPoint below{RowBarPoint(g, 1).X, g->GetClientHeight() + 20};
        plat::test::MoveMouse(OnScreen(g, below));
        plat::test::MouseUp(OnScreen(g, below));
        // Several: every row from the press to the last one shown. Single: the last one shown by
        // itself, as the selected row follows the pointer.
        std::vector<Integer> expected;
        if (mode == rsMulti)
            for (Integer r = 1; r <= last; ++r) expected.push_back(r);
        else
            expected.push_back(last);
        EXPECT_EQ(RowsMarkedSelected(g), expected);
        // With several rows the current row stays at the press in row 1; with one it moves along
        // with the selection.
        EXPECT_EQ(g->GetCurrentDisplayRow(), mode == rsMulti ? 1 : last);
    }
}

// Deleting, adding and moving rows and columns, and the legacy mode names.
#include "grid/control/tests/GridControlTestSupport.h"

#include "grid/base/GDColumns.h"
#include "grid/base/GDEditors.h"
#include "grid/base/GDPropElements.h"
#include "grid/base/GDRows.h"

#include "platform/core/Strings.h"
#include "platform/core/Variant.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>

using namespace gctest;
using plat::test::Picture;

namespace {

class RefusingGrid : public TgdGrid {
public:
    using TgdGrid::TgdGrid;
    // Every attempt to end an edit is refused, which stands for an editor holding input that
    // cannot be accepted.
    bool CheckEndEdit(Integer, Integer, bool) override { return false; }
};

// A grid of 5 x 5 with the value "c,r" in every cell.
struct LinesGrid {
    // The form must be declared before the grid pointer: members are initialised in order of
    // declaration and the pointer is read from the form.
    GridOnForm f{400, 200};
    TgdGrid* grid = f.grid;
    // Each value names the place where it was written, so after a deletion or a move a cell tells
    // which column and row it came from.
    LinesGrid()
    {
        grid->SetCols(5);
        grid->SetRows(5);
        grid->SetStoreData(true);
        for (Integer c = 1; c <= 5; ++c)
            for (Integer r = 1; r <= 5; ++r)
                grid->WriteCellValue(c, r, Variant(IntToStr(c) + "," + IntToStr(r)));
    }
    String Value(Integer c, Integer r) { return VarToStr(grid->ReadCellValue(c, r)); }
};

// Whether the region waiting to be painted covers the whole rectangle, or any of it.
bool PendingCovers(TWinControl* control, const TRect& r, bool whole)
{
    // GetUpdateRgn and CombineRgn write into a region that must already exist, hence the empty
    // ones made beforehand.
    HRGN pending = CreateRectRgn(0, 0, 0, 0);
    GetUpdateRgn(control->GetHandle(), pending, false);
    HRGN probe = CreateRectRgnIndirect(&r);
    HRGN rest = CreateRectRgn(0, 0, 0, 0);
    // For the whole, the pending region is cut out of the rectangle and nothing may be left. For
    // any of it, the two are intersected and something must be left. With a rectangle 0..10 wide
    // and 0..5 pending, the difference leaves 5..10, so it is touched but not covered.
    Integer kind = CombineRgn(rest, probe, pending, whole ? RGN_DIFF : RGN_AND);
    // The regions belong to this function and are freed here; the answer needs only the kind
    // CombineRgn returned.
    DeleteObject(pending);
    DeleteObject(probe);
    DeleteObject(rest);
    return whole ? kind == NULLREGION : kind != NULLREGION;
}

} // namespace

TEST(GDGridLines, DeletingAColumnRenumbersTheOnesAfterIt)
{
    LinesGrid g;
    TgdGrid* grid = g.grid;
    // The heading, the cell colour and the current cell all lie to the right of the column to be
    // deleted, so each of them has to move one to the left.
    grid->GetCol(Variant(Integer(4)))->SetHeading("Four");
    grid->SetCellColor(4, 2, clRed);
    grid->SetCurrentDataCell(5, 3);
    std::vector<Integer> deleted;
    grid->OnDeleteCol = [&](TObject*, Integer col, bool byUser) {
        EXPECT_FALSE(byUser);
        deleted.push_back(col);
    };
    grid->DeleteCols(2, 2);
    EXPECT_EQ(grid->GetCols(), 4);
    // One event for the one column, carrying the number it had before the deletion.
    EXPECT_EQ(deleted, (std::vector<Integer>{2}));
    // Column 2 now holds what was column 3, and column 4 what was column 5.
    EXPECT_EQ(g.Value(2, 1), "3,1");
    EXPECT_EQ(g.Value(4, 5), "5,5");
    EXPECT_EQ(grid->GetCol(Variant(Integer(3)))->GetHeading(), "Four");
    EXPECT_EQ(grid->GetCellColor(3, 2), clRed);
    // The colour was moved, not copied: the present column 4 is the old column 5, which had none.
    EXPECT_EQ(grid->GetCellColor(4, 2), gdNoColor);
    EXPECT_EQ(grid->GetCurrentDataCol(), 4);
    EXPECT_EQ(grid->GetCurrentDataRow(), 3);
    // The display order closes up as well and has no gap or number beyond the new count.
    for (Integer d = 1; d <= 4; ++d)
        EXPECT_EQ(grid->GetDisplayCol(d), d);
}

TEST(GDGridLines, DeletingRowsRenumbersTheRowsAfterThem)
{
    LinesGrid g;
    TgdGrid* grid = g.grid;
    grid->SetRowColor(4, clYellow);
    grid->SetRowColor(5, clAqua);
    grid->SetRowChanged(5, true);
    grid->SetCellColor(1, 5, clRed);
    grid->SetCurrentDataRow(5);
    std::vector<Integer> deleted;
    grid->OnDeleteRow = [&](TObject*, Integer row, bool byUser) {
        EXPECT_FALSE(byUser);
        deleted.push_back(row);
    };
    // The rows go from the last to the first, so the handler hears 3 and then 2. In that order,
    // removing one row does not shift the number of the next one to go.
    grid->DeleteRows(2, 3);
    EXPECT_EQ(grid->GetRows(), 3);
    EXPECT_EQ(deleted, (std::vector<Integer>{3, 2}));
    EXPECT_EQ(g.Value(1, 1), "1,1");
    EXPECT_EQ(g.Value(1, 2), "1,4");
    EXPECT_EQ(g.Value(5, 3), "5,5");
    // The colours, marks and cell settings moved up with their rows.
    EXPECT_EQ(grid->GetRowColor(2), clYellow);
    EXPECT_EQ(grid->GetRowColor(3), clAqua);
    EXPECT_TRUE(grid->GetRowChanged(3));
    // Row 2 was row 4, which carried no mark. Only the old row 5, now row 3, is marked.
    EXPECT_FALSE(grid->GetRowChanged(2));
    EXPECT_EQ(grid->GetCellColor(1, 3), clRed);
    EXPECT_EQ(grid->GetCurrentDataRow(), 3);

    // Ranges are clipped; an empty one changes nothing.
    deleted.clear();
    // With three rows left, the range 3..99 is cut to row 3 alone.
    grid->DeleteRows(3, 99);
    EXPECT_EQ(deleted, (std::vector<Integer>{3}));
    // A range wholly past the end and one wholly before row 1 come out empty, so neither the count
    // nor the current row changes.
    grid->DeleteRows(5, 9);
    grid->DeleteRows(0, 0);
    EXPECT_EQ(grid->GetRows(), 2);
    EXPECT_EQ(grid->GetCurrentDataRow(), 2) << "the current row went: the one above takes over";
    // Appending after deleting gives an empty row.
    grid->SetRows(grid->GetRows() + 1);
    // The value of a row that once had this number must not come back when the grid grows again.
    EXPECT_TRUE(VarIsEmpty(grid->ReadCellValue(1, 3)));
}

TEST(GDGridLines, DeletingSelectedRowsAndRefusals)
{
    LinesGrid g;
    TgdGrid* grid = g.grid;
    grid->SetRowSelected(2, true);
    grid->SetRowSelected(4, true);
    // The selected rows need not adjoin. Rows 2 and 4 go, and the old rows 3 and 5 become 2 and 3.
    grid->DeleteSelectedRows();
    EXPECT_EQ(grid->GetRows(), 3);
    EXPECT_EQ(g.Value(1, 2), "1,3");
    EXPECT_EQ(g.Value(1, 3), "1,5");
    // The selection goes with the deleted row and does not pass to the one that takes its number.
    EXPECT_FALSE(grid->GetRowSelected(2));

    GridOnForm f;
    auto* refusing = new RefusingGrid(f.form);
    refusing->SetParent(f.form);
    refusing->SetRows(5);
    refusing->SetCurrentDataRow(1);
    refusing->SetCurrentDataRow(4);
    EXPECT_EQ(refusing->GetCurrentDataRow(), 1) << "the edit may not end";
    // Cutting to no rows would remove the current row, which needs the edit to end. The refusal
    // leaves the count as it was, and likewise for deleting row 1 next.
    refusing->SetRows(0);
    EXPECT_EQ(refusing->GetRows(), 5);
    refusing->DeleteRows(1, 1);
    EXPECT_EQ(refusing->GetRows(), 5);
    refusing->DeleteRows(3, 4);
    EXPECT_EQ(refusing->GetRows(), 3) << "rows other than the current one need no end of the edit";
}

TEST(GDGridLines, ACellRangeFollowsItsCellsThroughDeletions)
{
    // An 8 x 8 grid with the range stretched from Start to End; the deletion runs, the range
    // and its anchor are read back, and what was reported.
    struct Case {
        const char* what;
        // X is a column and Y a row. The start is the anchor and may lie to the right of or below
        // the end.
        TPoint start, end;
        std::function<void(TgdGrid*)> deletion;
        // The range is always stated with its smaller column and row first, while the anchor is a
        // single cell written as a rectangle, so both halves of it are equal.
        TGridRect range, anchor;
        bool reported;
    };
    // The bounds are captured by value, because the returned function runs long after this call
    // has ended.
    auto cols = [](Integer from, Integer to) { return [=](TgdGrid* g) { g->DeleteCols(from, to); }; };
    auto rows = [](Integer from, Integer to) { return [=](TgdGrid* g) { g->DeleteRows(from, to); }; };
    // All zeros stands for no range. Cells count from 1, so no real range can equal it.
    const TGridRect none{0, 0, 0, 0};
    // Deleting columns 2..3 from the range 3..5 leaves the old columns 4 and 5, now 2 and 3, and
    // the lost anchor column goes to the new left edge 2. When the anchor was at the right edge
    // and its column 5 goes, it falls back to 4, the new right edge. Changes wholly after the
    // range report nothing.
    const Case cases[] = {
        {"a column before", {3, 3}, {5, 6}, cols(1, 1), {2, 3, 4, 6}, {2, 3, 2, 3}, true},
        {"columns before", {3, 3}, {5, 6}, cols(1, 2), {1, 3, 3, 6}, {1, 3, 1, 3}, true},
        {"a column inside", {3, 3}, {5, 6}, cols(4, 4), {3, 3, 4, 6}, {3, 3, 3, 3}, true},
        {"across the left edge", {3, 3}, {5, 6}, cols(2, 3), {2, 3, 3, 6}, {2, 3, 2, 3}, true},
        {"across the right edge", {3, 3}, {5, 6}, cols(5, 7), {3, 3, 4, 6}, {3, 3, 3, 3}, true},
        {"columns after", {3, 3}, {5, 6}, cols(6, 8), {3, 3, 5, 6}, {3, 3, 3, 3}, false},
        {"every column of the range", {3, 3}, {5, 6}, cols(3, 5), none, none, true},
        {"the only column", {4, 2}, {4, 5}, cols(4, 4), none, none, true},
        {"the anchor's column at the right edge", {5, 6}, {3, 3}, cols(5, 5), {3, 3, 4, 6}, {4, 6, 4, 6}, true},
        {"fewer columns", {3, 3}, {5, 6}, [](TgdGrid* g) { g->SetCols(4); }, {3, 3, 4, 6}, {3, 3, 3, 3}, true},
        {"a row before", {3, 3}, {5, 6}, rows(1, 1), {3, 2, 5, 5}, {3, 2, 3, 2}, true},
        {"rows inside", {3, 3}, {5, 6}, rows(4, 5), {3, 3, 5, 4}, {3, 3, 3, 3}, true},
        {"across the bottom edge", {3, 3}, {5, 6}, rows(6, 8), {3, 3, 5, 5}, {3, 3, 3, 3}, true},
        {"rows after", {3, 3}, {5, 6}, rows(7, 8), {3, 3, 5, 6}, {3, 3, 3, 3}, false},
        {"every row of the range", {3, 3}, {5, 6}, rows(2, 7), none, none, true},
        {"fewer rows", {3, 3}, {5, 6}, [](TgdGrid* g) { g->SetRows(4); }, {3, 3, 5, 4}, {3, 3, 3, 3}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GridOnForm f(500, 300);
        TgdGrid* g = f.grid;
        g->SetCols(8);
        g->SetRows(8);
        // The range is made before the handler is attached, so only what the deletion itself
        // reports is counted.
        g->StartRangeAt(c.start.X, c.start.Y);
        g->ExtendRangeTo(c.end.X, c.end.Y);
        std::vector<TgdSelectType> reports;
        g->OnSelectChanged = [&](TObject*, TgdSelectType type, bool) { reports.push_back(type); };
        c.deletion(g);
        EXPECT_EQ(g->GetSelectedRange(), c.range);
        EXPECT_EQ(g->GetRangeAnchor(), c.anchor);
        EXPECT_EQ(g->GetSelectionKind(), c.range == none ? 0 : 3);
        // One report at most, even when several columns or rows go at once, and none if the range
        // kept its cells and numbers.
        EXPECT_EQ(reports, c.reported ? std::vector<TgdSelectType>{sctCells} : std::vector<TgdSelectType>{});
        // Every cell is asked, so a selection mark left outside the range is caught too. For no
        // range the bounds are 0, which no column or row from 1 on can meet.
        for (Integer col = 1; col <= g->GetCols(); ++col)
            for (Integer row = 1; row <= g->GetRows(); ++row)
                EXPECT_EQ(g->IsCellSelected(col, row), col >= c.range.Left && col <= c.range.Right &&
                                                          row >= c.range.Top && row <= c.range.Bottom)
                    << col << "," << row;
    }
    // Stretching after a deletion starts from the anchor's cell where it now is.
    GridOnForm f(500, 300);
    TgdGrid* g = f.grid;
    g->SetCols(8);
    g->SetRows(8);
    g->StartRangeAt(4, 4);
    g->ExtendRangeTo(6, 6);
    // The anchor cell (4, 4) becomes (2, 4) when two columns before it go.
    g->DeleteCols(1, 2);
    // Stretching to (6, 6) must start at column 2. An anchor still remembered as 4 would give the
    // range 4..6.
    g->ExtendRangeTo(6, 6);
    EXPECT_EQ(g->GetSelectedRange(), (TGridRect{2, 4, 6, 6}));
}

TEST(GDGridLines, TheInsertRowStaysBelowTheDataRows)
{
    LinesGrid g;
    TgdGrid* grid = g.grid;
    std::vector<std::pair<Integer, Integer>> counts;
    // Collects the old and new number of data rows. The insert row does not count, so switching
    // modes must not add an entry.
    grid->OnRowCountChanged = [&](TObject*, Integer o, Integer n) { counts.push_back({o, n}); };
    grid->SetGridMode(gmEditInsert);
    EXPECT_EQ(grid->GetRows(), 5);
    // RowCount takes in row 0 and the insert row besides the data rows: 5 + 2 = 7. The insert row
    // is therefore row 6, the last index.
    EXPECT_EQ(grid->GetRowCount(), 7);
    EXPECT_TRUE(grid->IsInsertRow(6));
    EXPECT_TRUE(counts.empty()) << "the data rows did not change";
    // Selected rows go, the insert row never.
    grid->SetRowSelected(5, true);
    grid->DeleteSelectedRows();
    EXPECT_EQ(grid->GetRows(), 4);
    // Both numbers drop by one and the insert row moves up to 5, directly below the last data row.
    EXPECT_EQ(grid->GetRowCount(), 6);
    EXPECT_TRUE(grid->IsInsertRow(5));
    grid->SetRows(0);
    // With no data rows left, row 0 and the insert row remain.
    EXPECT_EQ(grid->GetRowCount(), 2);
    EXPECT_EQ(counts, (std::vector<std::pair<Integer, Integer>>{{5, 4}, {4, 0}}));
    grid->SetGridMode(gmEdit);
    // Leaving the insert mode takes the insert row away, so only row 0 is left.
    EXPECT_EQ(grid->GetRowCount(), 1);
    EXPECT_EQ(grid->GetRows(), 0);
}

TEST(GDGridLines, SelectedColumnsMoveAsOneBlock)
{
    struct Case {
        std::vector<Integer> selected;
        // Display positions. No column has moved yet, so they equal the data columns at the time
        // of the call.
        Integer from, to;
        std::vector<Integer> order;   // data columns at display 1..7
        // What the event must report: the display position where the block begins afterwards, and
        // how many columns it has.
        Integer first, count;
    } cases[] = {
        {{3, 5, 7}, 5, 2, {1, 3, 5, 7, 2, 4, 6}, 2, 3},
        {{1, 5, 7}, 5, 3, {2, 1, 5, 7, 3, 4, 6}, 2, 3},
        {{2, 3}, 2, 6, {1, 4, 5, 6, 2, 3, 7}, 5, 2},
        {{}, 1, 4, {2, 3, 4, 1, 5, 6, 7}, 4, 1},
    };
    // Moving left, the block goes in front of the target column: with 1, 5 and 7 selected and
    // target 3, column 2 comes first because 1 leaves its place, so the block starts at 2. Moving
    // right, it ends at the target: columns 2 and 3 moved to 6 start at 5. With nothing selected,
    // the column at from moves alone.
    for (const Case& c : cases) {
        GridOnForm f(600, 200);
        TgdGrid* grid = f.grid;
        grid->SetCols(7);
        for (Integer col : c.selected)
            grid->SetColsSelected(col, col, true);
        // Starting from 0 makes a missing event visible, since no case expects 0.
        Integer first = 0, count = 0;
        grid->OnColMoved = [&](TObject*, Integer to, Integer n, bool byUser) {
            EXPECT_TRUE(byUser);
            first = to;
            count = n;
        };
        grid->MoveSelectedCols(c.from, c.to);
        std::vector<Integer> order;
        // Reads the complete order back, so a column lost or shown twice would show up as well.
        for (Integer d = 1; d <= 7; ++d)
            order.push_back(grid->DataColAt(d));
        EXPECT_EQ(order, c.order) << c.from << ">" << c.to;
        EXPECT_EQ(first, c.first);
        EXPECT_EQ(count, c.count);
    }
}

TEST(GDGridLines, AColumnAddedAtADisplayPosition)
{
    LinesGrid g;
    EXPECT_TRUE(g.grid->AddColAt(2));
    EXPECT_EQ(g.grid->GetCols(), 6);
    // The new column takes the next free data number, 6, and is only displayed at position 2. The
    // old columns keep their numbers, and column 2 is now shown at 3.
    EXPECT_EQ(g.grid->DataColAt(2), 6);
    EXPECT_EQ(g.grid->DataColAt(3), 2);
    // With six columns, positions 8 and 0 are both refused by the result, not by raising.
    EXPECT_FALSE(g.grid->AddColAt(8));
    EXPECT_FALSE(g.grid->AddColAt(0));
}

TEST(GDGridLines, KeptFontsFollowTheLinesLeftAfterADeletion)
{
    // Columns or rows 2 and 4 keep the grid's font, and so do the cells (2, 4) and (4, 2);
    // one line is deleted before, at, between and after them, then the grid's font changes.
    struct Case {
        bool column;
        Integer deleted;
    };
    const Case cases[] = {{true, 1}, {true, 2}, {true, 3}, {true, 4}, {true, 5},
                          {false, 1}, {false, 2}, {false, 3}, {false, 4}, {false, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(String(c.column ? "column " : "row ") + IntToStr(c.deleted));
        LinesGrid g;
        TgdGrid* grid = g.grid;
        // Set before any font is kept, so the copies begin as Arial and the later change of name
        // shows whether each was reached.
        grid->GetFont()->SetName("Arial");
        auto lineKeeps = [&](Integer line) {
            return c.column ? grid->GetGridCols().GetCol(line)->GetKeepFont()
                            : grid->GetRowKeepFont(line);
        };
        // Goes through the row's settings object, which exists only for rows that hold something.
        // It is therefore called only for lines that keep their font.
        auto lineFont = [&](Integer line) {
            return c.column ? grid->GetGridCols().GetCol(line)->GetFont() : grid->GetGridRows().GetRow(line)->GetFont();
        };
        for (Integer line : {2, 4}) {
            if (c.column)
                grid->GetGridCols().GetCol(line)->SetKeepFont(true);
            else
                grid->SetRowKeepFont(line, true);
            // A kept font is copied when first read.
            ASSERT_NE(lineFont(line), nullptr);
            EXPECT_EQ(lineFont(line)->GetName(), "Arial");
        }
        for (auto [col, row] : {std::pair<Integer, Integer>{2, 4}, {4, 2}}) {
            // This constructor takes the row before the column, the reverse of the grid's own cell
            // methods.
            TgdCell(grid, Variant(row), col).SetKeepFont(true);
            // Leaves the parent font and returns to it, so the cell follows the grid again while
            // its KeepFont setting is on. That is the state the font change below has to reach.
            grid->SetCellParentFont(col, row, false);
            grid->SetCellParentFont(col, row, true);
        }
        if (c.column)
            grid->DeleteCols(c.deleted, c.deleted);
        else
            grid->DeleteRows(c.deleted, c.deleted);
        // Done after the deletion on purpose: the kept fonts must be found under their new
        // numbers, and one that was missed would still say Arial.
        grid->GetFont()->SetName("Courier New");

        // Line n now is the line that was n, or n + 1 from the deleted one on.
        auto was = [&](Integer line) { return line < c.deleted ? line : line + 1; };
        for (Integer line = 1; line <= 4; ++line) {
            bool kept = was(line) == 2 || was(line) == 4;
            EXPECT_EQ(lineKeeps(line), kept) << "line " << line;
            // The font is read only where one is kept, because another row may have no settings
            // object to ask.
            if (kept) {
                ASSERT_NE(lineFont(line), nullptr);
                EXPECT_EQ(lineFont(line)->GetName(), "Courier New") << "line " << line;
            }
            // The other axis lost nothing and still runs to 5.
            for (Integer other = 1; other <= 5; ++other) {
                Integer col = c.column ? line : other, row = c.column ? other : line;
                // Translates the present place back to the one before the deletion, on the deleted
                // axis only. After deleting column 2, the cell (3, 2) was (4, 2) and still keeps
                // its font, while the old (2, 4) is gone altogether.
                Integer oldCol = c.column ? was(line) : other, oldRow = c.column ? other : was(line);
                bool keeps = (oldCol == 2 && oldRow == 4) || (oldCol == 4 && oldRow == 2);
                EXPECT_EQ(TgdCell(grid, Variant(row), col).GetKeepFont(), keeps) << col << "," << row;
                if (keeps) {
                    ASSERT_NE(grid->GetCellFont(col, row), nullptr);
                    EXPECT_EQ(grid->GetCellFont(col, row)->GetName(), "Courier New") << col << "," << row;
                }
            }
        }
    }
}

TEST(GDGridLines, InvalidatingFromALineToTheEdge)
{
    // 30 x 30 cells in 400 x 200: about four columns and thirteen rows in view.
    struct Case {
        const char* what;
        bool column;
        Integer scrollTo; // LeftCol or TopRow before the call
        Integer line;     // data column or row
        bool updating;
        // Nothing is for an index out of range or a grid that is updating, FromLine for a line in
        // view after the first one. Whole is for the first line in view, any line before it, and
        // also a line beyond the view.
        enum { Nothing, Whole, FromLine } expected;
    } cases[] = {
        {"a column in view after the left one", true, 1, 3, false, Case::FromLine},
        {"the left column itself", true, 1, 1, false, Case::Whole},
        {"a column left of the scrolled-away left column", true, 5, 3, false, Case::Whole},
        {"a column beyond the view", true, 1, 30, false, Case::Whole},
        {"a scrolled column in view", true, 5, 6, false, Case::FromLine},
        {"column 0", true, 1, 0, false, Case::Nothing},
        {"a column past Cols", true, 1, 31, false, Case::Nothing},
        {"a column while updating", true, 1, 3, true, Case::Nothing},
        {"a row in view below the top one", false, 1, 4, false, Case::FromLine},
        {"the top row itself", false, 1, 1, false, Case::Whole},
        {"a row above the scrolled-away top row", false, 10, 4, false, Case::Whole},
        {"a row below the view", false, 1, 30, false, Case::Whole},
        {"a scrolled row in view", false, 10, 12, false, Case::FromLine},
        {"row 0", false, 1, 0, false, Case::Nothing},
        {"a row past Rows", false, 1, 31, false, Case::Nothing},
        {"a row while updating", false, 1, 4, true, Case::Nothing},
    };
    for (const Case& c : cases) {
        GridOnForm f(400, 200);
        TgdGrid* grid = f.grid;
        grid->SetCols(30);
        grid->SetRows(30);
        if (c.column)
            grid->SetLeftCol(c.scrollTo);
        else
            grid->SetTopRow(c.scrollTo);
        // Scrolling and sizing leave areas to paint. They must be cleared first or they would mix
        // with those of the call under test.
        f.Painted();
        ASSERT_TRUE(NothingPending(grid)) << c.what;
        Integer width = grid->GetClientWidth(), height = grid->GetClientHeight();
        // Begun only after the pending area was found empty, and ended after the check below,
        // because the rule concerns the time during the update.
        if (c.updating)
            grid->BeginUpdate();
        if (c.column)
            grid->InvalidateFromCol(c.line);
        else
            grid->InvalidateFromRow(c.line);
        switch (c.expected) {
        case Case::Nothing:
            EXPECT_TRUE(NothingPending(grid)) << c.what;
            break;
        case Case::Whole:
            // The whole client area, including the heading and the row bar.
            EXPECT_TRUE(PendingIs(grid, {{0, 0, width, height}})) << c.what;
            break;
        case Case::FromLine:
            // The area starts at the line's leading edge and reaches the far edge of the client
            // area. In the other direction it spans everything, so the heading above a column is
            // included.
            if (c.column)
                EXPECT_TRUE(PendingIs(grid, {{grid->CellRect(c.line, 0).Left, 0, width, height}})) << c.what;
            else
                EXPECT_TRUE(PendingIs(grid, {{0, grid->CellRect(0, c.line).Top, width, height}})) << c.what;
            break;
        }
        if (c.updating)
            grid->EndUpdate();
    }
}

TEST(GDGridLines, CountChangesRepaintOnlyFromTheLinesTheyTouch)
{
    // 5 x 5 cells in 400 x 200 (all in view, room for about thirteen rows); the current
    // cell is (1, 1). fromCol/fromRow: the display line from which everything to the edge
    // must wait to be painted (0: no such demand); the top-left cells above and left of
    // keepCol/keepRow must not.
    struct Case {
        const char* what;
        std::function<void(TgdGrid*)> change;
        Integer fromCol, fromRow, keepCol, keepRow;
        // The last three have defaults, so a case names them only when it starts from another mode
        // or size.
        TgdGridMode mode = gmEdit;
        Integer rowsBefore = 5;
        Integer colsBefore = 5;
    } cases[] = {
        {"rows added in view", [](TgdGrid* g) { g->SetRows(8); }, 0, 5, 3, 4},
        {"rows taken away in view", [](TgdGrid* g) { g->SetRows(3); }, 0, 3, 3, 2},
        {"rows added below the view", [](TgdGrid* g) { g->SetRows(70); }, 0, 0, 3, 11, gmEdit, 60},
        {"a row deleted", [](TgdGrid* g) { g->DeleteRows(3, 3); }, 0, 3, 3, 2},
        {"two rows deleted", [](TgdGrid* g) { g->DeleteRows(2, 3); }, 0, 2, 3, 1},
        {"a column deleted", [](TgdGrid* g) { g->DeleteCols(3, 3); }, 3, 0, 2, 3},
        {"columns added in view", [](TgdGrid* g) { g->SetCols(5); }, 4, 0, 3, 4, gmEdit, 5, 3},
        {"columns taken away in view", [](TgdGrid* g) { g->SetCols(2); }, 3, 0, 2, 4},
        {"columns added beyond the view", [](TgdGrid* g) { g->SetCols(40); }, 0, 0, 2, 4, gmEdit, 5, 30},
        {"rows added with the insert row shown", [](TgdGrid* g) { g->SetRows(7); }, 0, 5, 3, 4, gmEditInsert},
    };
    // Adding rows to 5 demands painting from row 5, not 6, so the last old row is included.
    // Columns added from 3 to 5 start at the first new one, 4. Where lines are added beyond the
    // view, no area is demanded and only the kept cells are checked.
    for (const Case& c : cases) {
        LinesGrid l;
        TgdGrid* grid = l.grid;
        grid->SetGridMode(c.mode);
        // Out of edit mode: an editor shown over the current cell repaints that cell
        // whenever it is placed again.
        grid->SetAlwaysShowEditor(false);
        // The starting size is set and painted before the change, so that only the change itself
        // can leave something pending.
        grid->SetRows(c.rowsBefore);
        grid->SetCols(c.colsBefore);
        l.f.Painted();
        ASSERT_TRUE(NothingPending(grid)) << c.what;
        c.change(grid);
        Integer width = grid->GetClientWidth(), height = grid->GetClientHeight();
        if (c.fromRow > 0) {
            // The position is measured after the change, in the grid as it now stands, and the
            // strip runs over the full width from the left edge.
            EXPECT_TRUE(PendingCovers(grid, {0, grid->CellRect(1, c.fromRow).Top, width, height}, true)) << c.what;
        }
        if (c.fromCol > 0) {
            EXPECT_TRUE(PendingCovers(grid, {grid->CellRect(c.fromCol, 1).Left, 0, width, height}, true)) << c.what;
        }
        // From the corner of cell (1, 1) up to, but not into, keepCol and keepRow: with 3 and 4
        // this is columns 1 to 2 and rows 1 to 3.
        TRect keep = grid->CellRect(1, 1);
        keep.Right = grid->CellRect(c.keepCol, 1).Left;
        keep.Bottom = grid->CellRect(1, c.keepRow).Top;
        // Not one pixel of these cells may wait, which catches a repaint that is too large. The
        // picture comparison below catches one that is too small.
        EXPECT_FALSE(PendingCovers(grid, keep, false)) << c.what;
        // Nothing stale: painting what waits gives the picture of a full repaint.
        Picture painted = l.f.Snap();
        grid->Invalidate();
        Picture fresh = l.f.Snap();
        // Any difference is a spot the change altered on screen without asking for it to be
        // painted.
        EXPECT_EQ(painted.px, fresh.px) << c.what;
    }
}

TEST(GDGridLines, RowChangedMarksFollowTheRowCount)
{
    // Rows 2 and 5 of 5 are marked changed; the count changes; which of rows 1..6 are marked.
    struct Case {
        const char* what;
        std::function<void(TgdGrid*)> change;
        // Each change ends with six rows, so asking for rows 1 to 6 stays within the range.
        std::vector<Integer> marked;
    } cases[] = {
        {"more rows: the new ones unmarked", [](TgdGrid* g) { g->SetRows(6); }, {2, 5}},
        {"cut and grown again: the cut mark does not come back",
         [](TgdGrid* g) {
             // Cutting to 4 rows drops the mark of row 5. When rows 5 and 6 are added they are new
             // rows and must not inherit it.
             g->SetRows(4);
             g->SetRows(6);
         },
         {2}},
        {"with the insert row shown", [](TgdGrid* g) { g->SetGridMode(gmEditInsert); g->SetRows(6); }, {2, 5}},
        {"the indicator switched off clears every mark",
         [](TgdGrid* g) {
             // Switching the indicator off clears the marks themselves, not just their display, so
             // none can be read afterwards.
             g->SetRowChangedIndicator(riOff);
             g->SetRows(6);
         },
         {}},
    };
    for (const Case& c : cases) {
        LinesGrid l;
        TgdGrid* grid = l.grid;
        grid->SetRowChanged(2, true);
        grid->SetRowChanged(5, true);
        c.change(grid);
        std::vector<Integer> marked;
        for (Integer r = 1; r <= 6; ++r)
            if (grid->GetRowChanged(r))
                marked.push_back(r);
        EXPECT_EQ(marked, c.marked) << c.what;
    }
}

TEST(GDGridLines, LegacyEditModeNames)
{
    struct Case {
        const char* ident;
        TgdGridMode mode;
    } cases[] = {{"emnone", gmListBox},       {"emEditInsert", gmEditInsert}, {"EMBROWSE", gmBrowse},
                 {"emedit", gmEdit},          {"emsomething", gmEdit}};
    // Names are matched without regard to case, and an unknown one falls back to gmEdit instead of
    // raising.
    for (const Case& c : cases)
        EXPECT_EQ(TgdBaseGrid::EditModeToGridMode(TgdBaseGrid::EditModeFromIdent(c.ident)), c.mode) << c.ident;
    // An unknown number falls back to gmEdit in the same way.
    EXPECT_EQ(TgdBaseGrid::EditModeToGridMode(7), gmEdit);
    // Each of these modes must survive the way to the legacy number and back, or a grid set
    // through the old property would change its mode.
    for (TgdGridMode m : {gmListBox, gmEdit, gmEditInsert, gmBrowse})
        EXPECT_EQ(TgdBaseGrid::EditModeToGridMode(TgdBaseGrid::GridModeToEditMode(m)), m);
    GridOnForm f;
    f.grid->SetEditMode(2);
    EXPECT_EQ(f.grid->GetGridMode(), gmEditInsert);
}

namespace {

// A grid of 8 x 8 with "c,r" in every cell; the handlers of one axis are set by the cases.
struct EightGrid {
    // Declared before the pointer that is read from it, as the order of declaration is the order
    // of initialisation.
    GridOnForm f{400, 200};
    TgdGrid* grid = f.grid;
    EightGrid()
    {
        grid->SetCols(8);
        grid->SetRows(8);
        grid->SetStoreData(true);
        for (Integer c = 1; c <= 8; ++c)
            for (Integer r = 1; r <= 8; ++r)
                grid->WriteCellValue(c, r, Variant(IntToStr(c) + "," + IntToStr(r)));
    }
    // The values along the first row (columns) or the first column (rows).
    std::vector<String> Line(bool column)
    {
        std::vector<String> values;
        for (Integer i = 1; i <= (column ? grid->GetCols() : grid->GetRows()); ++i)
            values.push_back(VarToStr(column ? grid->ReadCellValue(i, 1) : grid->ReadCellValue(1, i)));
        return values;
    }
    Integer Count(bool column) { return column ? grid->GetCols() : grid->GetRows(); }
    // The handler is copied into the event, so it stays valid after this call returns. Sender and
    // user flag are dropped so that columns and rows can share one handler.
    void OnDelete(bool column, std::function<void(Integer)> handler)
    {
        if (column)
            grid->OnDeleteCol = [handler](TObject*, Integer line, bool) { handler(line); };
        else
            grid->OnDeleteRow = [handler](TObject*, Integer line, bool) { handler(line); };
    }
    void Delete(bool column, Integer from, Integer to)
    {
        if (column)
            grid->DeleteCols(from, to);
        else
            grid->DeleteRows(from, to);
    }
};

} // namespace

TEST(GDGridLines, AHandlerSeesTheCountDropAndCannotChangeItDuringADeletion)
{
    struct Case {
        bool column;
        Integer setTo; // the count a handler sets on the first call; 0: none
    };
    // The final count is 4, so 2 would cut lines the deletion still has to handle and 20 would add
    // new ones in the middle of it. With 0 the handler only watches.
    for (Case c : {Case{false, 0}, Case{true, 0}, Case{false, 2}, Case{true, 2}, Case{false, 20}, Case{true, 20}}) {
        SCOPED_TRACE(std::string(c.column ? "columns" : "rows") + " set to " + std::to_string(c.setTo));
        EightGrid g;
        std::vector<Integer> counts;
        std::vector<String> lastValues;
        // Count and last value are recorded before the handler tries to change anything, so they
        // show the state the deletion presents to it.
        g.OnDelete(c.column, [&](Integer) {
            counts.push_back(g.Count(c.column));
            Integer last = g.Count(c.column);
            lastValues.push_back(VarToStr(c.column ? g.grid->ReadCellValue(last, 1) : g.grid->ReadCellValue(1, last)));
            // Only the first call tries it; any effect would show in the counts and values of the
            // calls that follow.
            if (c.setTo && counts.size() == 1) {
                if (c.column)
                    g.grid->SetCols(c.setTo);
                else
                    g.grid->SetRows(c.setTo);
            }
        });
        EXPECT_EQ(ErrorOf([&] { g.Delete(c.column, 3, 6); }), "(no error)");
        // The count has already dropped when the handler runs: 8 becomes 7 before the first call,
        // and 4 is reached at the last.
        EXPECT_EQ(counts, (std::vector<Integer>{7, 6, 5, 4}));
        // The last line still there is the old eighth one every time.
        String eighth = c.column ? "8,1" : "1,8";
        EXPECT_EQ(lastValues, (std::vector<String>{eighth, eighth, eighth, eighth}));
        EXPECT_EQ(g.Count(c.column), 4);
        if (c.column)
            EXPECT_EQ(g.Line(true), (std::vector<String>{"1,1", "2,1", "7,1", "8,1"}));
        else
            EXPECT_EQ(g.Line(false), (std::vector<String>{"1,1", "1,2", "1,7", "1,8"}));
        // The count can be set again once the deletion is over.
        if (c.column)
            g.grid->SetCols(5);
        else
            g.grid->SetRows(5);
        EXPECT_EQ(g.Count(c.column), 5);
    }
}

TEST(GDGridLines, DeletingTheNewRowOfTheInsertModeKeepsTheRowsInPlace)
{
    // The user moved off the last row onto the insert row: it became row 6, pending; the
    // deletion of it (alone or with the row above) leaves the rows where they stood.
    struct Case {
        const char* name;
        std::function<void(TgdGrid*)> remove;
        Integer rowsLeft;
    };
    const Case cases[] = {
        {"DeleteRows(6, 6)", [](TgdGrid* g) { g->DeleteRows(6, 6); }, 5},
        {"DeleteRows(5, 6)", [](TgdGrid* g) { g->DeleteRows(5, 6); }, 4},
        {"the selected row 6",
         [](TgdGrid* g) {
             // The selection reaches the pending row like any other, since it counts as a data row
             // by now.
             g->SetRowSelected(6, true);
             g->DeleteSelectedRows();
         },
         5},
        {"the selected rows 5 and 6",
         [](TgdGrid* g) {
             g->SelectRows(5, 6);
             g->DeleteSelectedRows();
         },
         4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LinesGrid g;
        TgdGrid* grid = g.grid;
        grid->SetGridMode(gmEditInsert);
        // The key press below goes to the focused control, so without this the grid would not see
        // it.
        grid->SetFocus();
        g.f.Painted();
        grid->SetCurrentDataRow(5);
        g.f.Painted();
        // Moves from the last data row onto the insert row, which turns it into data row 6.
        plat::test::PressKey(VK_DOWN);
        g.f.Painted();
        // The starting point of every case: six data rows, and no insert row shown while the new
        // row is pending.
        ASSERT_EQ(grid->GetRows(), 6);
        ASSERT_FALSE(grid->GetInsertRowShown());
        c.remove(grid);
        g.f.Painted();
        EXPECT_EQ(grid->GetRows(), c.rowsLeft);
        // The insert row is shown again, so the count is the data rows plus it and row 0: 7 for
        // the cases that leave 5 rows.
        EXPECT_EQ(grid->GetRowCount(), c.rowsLeft + 2);
        for (Integer r = 1; r <= c.rowsLeft; ++r) {
            // Both the order and the contents are checked, since rows could show in the right
            // order and still hold each other's values.
            EXPECT_EQ(grid->DataRowAt(r), r);
            EXPECT_EQ(g.Value(1, r), "1," + IntToStr(r));
        }
        EXPECT_TRUE(grid->IsInsertRow(grid->GetRowCount() - 1));
        // The current row must not be left pointing at the row that was deleted.
        EXPECT_LE(grid->GetCurrentDataRow(), grid->GetRows());
    }
}

TEST(GDGridLines, ACountNoGridCanHoldIsRefusedAndTheGridGoesOn)
{
    struct Case {
        bool column;
        Integer count;
        TgdGridMode mode;
        bool fromStream;
    };
    // All combinations of axis, count, mode and way of setting: 2 x 3 x 2 x 2 = 24 cases. The
    // insert mode matters because it shows one more row than was asked for, and 2147483647 is
    // already the largest signed 32-bit number.
    std::vector<Case> cases;
    for (bool column : {false, true})
        for (Integer count : {Integer(2147483647), Integer(2147483646), Integer(134217725)})
            for (TgdGridMode mode : {gmEdit, gmEditInsert})
                for (bool fromStream : {false, true})
                    cases.push_back({column, count, mode, fromStream});
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.column ? "Cols " : "Rows ") + std::to_string(c.count) + " mode " +
                     std::to_string(Integer(c.mode)) + (c.fromStream ? " streamed" : ""));
        LinesGrid g;
        g.grid->SetGridMode(c.mode);
        // The same count reaches the grid either through the setter or as a property read from
        // text, and both ways have to refuse it.
        std::string error = ErrorOf([&] {
            String line = String(c.column ? "Cols" : "Rows") + " = " + IntToStr(c.count);
            if (c.fromStream)
                gridtest::FromText("object Grid1: TgdGrid\n  " + line + "\nend\n", g.grid);
            else if (c.column)
                g.grid->SetCols(c.count);
            else
                g.grid->SetRows(c.count);
        });
        // Only this part of the message is looked for, since the text around it may differ between
        // the ways.
        EXPECT_NE(error.find("Grid too large for operation"), std::string::npos) << error;
        // A refused count leaves both axes as they were, not only the one that was set.
        EXPECT_EQ(g.grid->GetCols(), 5);
        EXPECT_EQ(g.grid->GetRows(), 5);
        // Growing and writing afterwards proves that the refusal left the storage usable and the
        // old values in place.
        g.grid->SetRows(6);
        g.grid->WriteCellValue(2, 6, Variant("new"));
        EXPECT_EQ(g.Value(2, 6), "new");
        EXPECT_EQ(g.Value(5, 5), "5,5");
    }
}

TEST(GDGridLines, TheInsertRowKeepsTheCurrentCellAndIsNeverSelected)
{
    // Rows cut with the current cell on the last row (the new row the user moved onto):
    // it goes on to the insert row shown again below the rows left.
    struct Case {
        Integer currentRow; // 6: the new row after Down from row 5
        Integer rows;
        Integer expectedRow;
    };
    // From the new row 6, cutting to 3 rows leads to the insert row at 4, and cutting to none
    // leads to 1. A current row that is still there stays, and data row 5, when cut, goes to the
    // last data row 3 and not to the insert row.
    for (Case c : {Case{6, 3, 4}, Case{6, 0, 1}, Case{2, 3, 2}, Case{5, 3, 3}}) {
        SCOPED_TRACE("current " + std::to_string(c.currentRow) + ", Rows := " + std::to_string(c.rows));
        LinesGrid g;
        TgdGrid* grid = g.grid;
        grid->SetGridMode(gmEditInsert);
        grid->SetFocus();
        g.f.Painted();
        // Row 6 does not exist yet, so that case starts on row 5 and gets there with the Down key.
        grid->SetCurrentDataRow(IntMin(c.currentRow, 5));
        g.f.Painted();
        if (c.currentRow == 6)
            plat::test::PressKey(VK_DOWN);
        ASSERT_EQ(grid->GetCurrentDisplayRow(), c.currentRow);
        grid->SetRows(c.rows);
        g.f.Painted();
        EXPECT_EQ(grid->GetCurrentDisplayRow(), c.expectedRow);
        // Only the case that started on the new row may end on the insert row; the others must be
        // on a data row.
        EXPECT_EQ(grid->IsInsertModeLastRow(grid->GetCurrentDisplayRow()), c.currentRow == 6);
        if (c.currentRow == 6) {
            // Typing shows that the insert row is really ready for input, with a working editor,
            // and is not merely marked as current.
            plat::test::TypeText("x");
            EXPECT_EQ(static_cast<TgdEditGridControl*>(grid->GetCurrentEditor())->GetEditBox()->GetEditText(), "x");
        }
    }
    // Selecting or toggling over the insert row leaves it out.
    for (bool toggle : {false, true}) {
        SCOPED_TRACE(toggle ? "ToggleRows" : "SelectRows");
        LinesGrid g;
        TgdGrid* grid = g.grid;
        grid->SetGridMode(gmEditInsert);
        // One row is selected in advance, so that toggling has something to take out: it leaves 1,
        // 3, 4 and 5, while selecting leaves all five.
        grid->SelectRows(2, 2);
        if (toggle)
            grid->ToggleRows(1, 10);
        else
            grid->SelectRows(1, 10);
        std::vector<Integer> selected;
        // Runs up to the last index so that the insert row, row 6, is asked as well. The range
        // 1..10 given above reaches across it and past the end.
        for (Integer r = 1; r < grid->GetRowCount(); ++r)
            if (grid->IsCellSelected(0, r))
                selected.push_back(r);
        EXPECT_EQ(selected, toggle ? (std::vector<Integer>{1, 3, 4, 5}) : (std::vector<Integer>{1, 2, 3, 4, 5}));
    }
}

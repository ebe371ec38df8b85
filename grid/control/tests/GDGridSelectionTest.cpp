// The selection: the row and column sets, one report per operation, the row bar's clicks
// with their shift states, the cell range and what it repaints, the navigable columns and
// rows, and how selected cells look.
#include "grid/control/tests/GridControlTestSupport.h"

#include "grid/base/GDColumns.h"

#include "platform/core/Variant.h"

#include <gtest/gtest.h>

#include <functional>

using namespace gctest;
using plat::test::Picture;

namespace {

std::vector<Integer> Selected(const TgdSelection& set, Integer count)
{
    std::vector<Integer> lines;
    for (Integer i = 1; i < count; ++i)
        if (set.IsSelected(i))
            lines.push_back(i);
    return lines;
}

std::vector<Integer> SelectedRows(TgdBaseGrid* g) { return Selected(g->GetRowSelection(), g->GetRowCount()); }


} // namespace

// Each case runs one operation on a fresh grid of ten rows and reads the outcome three ways: line
// by line, through First and Count, and as the selection kind. These must agree, so an operation
// that changes the set without updating its summary fails here.
TEST(GDGridSelection, RowAndColumnSetsAndTheSelectionKind)
{
    using Op = std::function<void(TgdGrid*)>;
    // setUp may be null and is then skipped; op is called in every case.
    struct Case {
        const char* name;
        Op setUp, op;
        std::vector<Integer> rows;
        // first is the lowest selected row, or -1 for an empty set. kind is 0 for nothing, 1 for
        // columns and 2 for rows. Toggling row 2 off in {2, 3, 5} must therefore move first to 3.
        Integer first, kind;
    } cases[] = {
        {"a reversed stretch", nullptr, [](TgdGrid* g) { g->SelectRows(5, 2); }, {2, 3, 4, 5}, 2, 2},
        {"row 0 selects nothing", nullptr, [](TgdGrid* g) { g->SelectRows(0, 0); }, {}, -1, 0},
        {"hidden rows are never added", [](TgdGrid* g) { g->SetRowVisible(3, false); },
         [](TgdGrid* g) { g->SelectRows(1, 4); }, {1, 2, 4}, 1, 2},
        {"deselecting a stretch over all of them", [](TgdGrid* g) { g->SelectRows(2, 5); },
         [](TgdGrid* g) { g->DeselectRows(1, 8); }, {}, -1, 0},
        {"deselecting inside keeps the ends", [](TgdGrid* g) { g->SelectRows(2, 5); },
         [](TgdGrid* g) { g->DeselectRows(3, 4); }, {2, 5}, 2, 2},
        {"toggling an empty set selects", nullptr, [](TgdGrid* g) { g->ToggleRows(4, 3); }, {3, 4}, 3, 2},
        {"toggling the first row off moves First", [](TgdGrid* g) { g->SelectRows(2, 3); g->SelectRows(5, 5); },
         [](TgdGrid* g) { g->ToggleRows(2, 2); }, {3, 5}, 3, 2},
        {"rows past the end are cut", nullptr, [](TgdGrid* g) { g->SelectRows(9, 20); }, {9, 10}, 9, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GridOnForm f(400, 300);
        TgdGrid* g = f.grid;
        g->SetRows(10);
        if (c.setUp)
            c.setUp(g);
        c.op(g);
        EXPECT_EQ(SelectedRows(g), c.rows);
        EXPECT_EQ(g->GetRowSelection().First, c.first);
        // Count must match the rows found by the walk: hidden rows passed over, or rows cut at the
        // end, may not be counted. Selecting 9 to 20 of ten rows gives 2, not 12.
        EXPECT_EQ(g->GetRowSelection().Count, Integer(c.rows.size()));
        EXPECT_EQ(g->GetSelectionKind(), c.kind);
    }
    // Columns: hidden columns are never added; the kind is columns.
    GridOnForm f(400, 300);
    TgdGrid* g = f.grid;
    g->SetCols(6);
    // Hidden before the selection is made, so the reversed stretch 5 to 2 yields 2, 3 and 5.
    g->GetCol(Variant(Integer(4)))->SetVisible(false);
    g->SelectCols(5, 2);
    EXPECT_EQ(Selected(g->GetColSelection(), g->GetColCount()), (std::vector<Integer>{2, 3, 5}));
    EXPECT_EQ(g->GetSelectionKind(), 1);
    // The stretch is wider than the selection and takes in the hidden column; once the last
    // selected column is gone the kind falls back to 0.
    g->DeselectCols(1, 6);
    EXPECT_EQ(g->GetSelectionKind(), 0);
}

// The "all" queries ask whether every visible line of a stretch is selected, the "none" queries
// whether no line in it is. They are not opposites: for rows 6 to 8 both are false, as 6 is
// selected and 8 is not.
TEST(GDGridSelection, WhetherAStretchIsWhollyInOrOutOfTheSelection)
{
    // Rows: 1 2 4 5 6 9 10 selected, 3 and 7 hidden, 8 not selected. Columns: 1 3 4 6
    // selected, 2 hidden, 5 not selected.
    GridOnForm f(400, 300);
    TgdGrid* g = f.grid;
    g->SetRows(10);
    g->SetCols(6);
    g->SetRowVisible(3, false);
    // Row 3 is already hidden here, so this adds 1, 2, 4, 5 and 6. Row 7 is hidden further down
    // without ever having been selected.
    g->SelectRows(1, 6);
    g->SelectRows(9, 10);
    g->SetRowVisible(7, false);
    // Must come before SelectCols(1, 4), which then leaves column 2 out and adds 1, 3 and 4.
    g->GetCol(Variant(Integer(2)))->SetVisible(false);
    g->SelectCols(1, 4);
    g->SelectCols(6, 6);
    enum Query { allRows, noRow, allCols, noCol };
    struct Case {
        const char* name;
        Query query;
        // The ends may come in either order and may lie outside the grid; the query sorts and
        // clips them. Rows 9 to 40 are judged as 9 to 10.
        Integer from, to;
        bool expected;
    } cases[] = {
        {"a hidden row inside is passed over", allRows, 1, 6, true},
        {"reversed", allRows, 6, 1, true},
        {"the heading row is not part of it", allRows, 0, 2, true},
        {"past the last row", allRows, 9, 40, true},
        {"a hidden row at the end is passed over", allRows, 6, 7, true},
        {"one row not selected", allRows, 5, 8, false},
        {"only hidden and unselected rows", noRow, 7, 8, true},
        {"reversed, none", noRow, 8, 7, true},
        {"some selected", noRow, 6, 8, false},
        {"all selected", noRow, 9, 10, false},
        {"nothing left after clipping", noRow, 40, 50, true},
        {"columns: a hidden one inside is passed over, reversed", allCols, 4, 1, true},
        {"columns: the row bar is not part of it", allCols, 0, 1, true},
        {"columns: one not selected", allCols, 3, 5, false},
        {"columns: past the last one", allCols, 6, 99, true},
        {"columns: a hidden column", noCol, 2, 2, true},
        {"columns: some selected, reversed", noCol, 5, 2, false},
        {"columns: the one not selected", noCol, 5, 5, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // For rows 5 to 8 the answer is false because of row 8 alone: 5 and 6 are selected and the
        // hidden row 7 does not count.
        bool answer = c.query == allRows  ? g->AllRowsSelectedIn(c.from, c.to)
                      : c.query == noRow  ? g->NoRowSelectedIn(c.from, c.to)
                      : c.query == allCols ? g->AllColsSelectedIn(c.from, c.to)
                                           : g->NoColSelectedIn(c.from, c.to);
        EXPECT_EQ(answer, c.expected);
    }
    // The insert row can never be selected, so it does not stand in the way.
    g->SetGridMode(gmEditInsert);
    // Row 8 was the one visible data row not yet selected. With it added, the insert row is the
    // only visible row left outside the selection, so the next query depends on how that row is
    // treated.
    g->SelectRows(8, 8);
    // Without an insert row at the end, the two checks below would pass without testing it, so the
    // test stops here.
    ASSERT_TRUE(g->IsInsertRow(g->GetRowCount() - 1));
    EXPECT_TRUE(g->AllRowsSelectedIn(1, g->GetRowCount() - 1));
    EXPECT_TRUE(g->NoRowSelectedIn(g->GetRowCount() - 1, g->GetRowCount() - 1));
}

// SelectRows changes the set without reporting; FireSelectionChanged then sends one report for
// whatever has changed since. A click does both steps itself and reports as the user's change.
TEST(GDGridSelection, ChangesWithinOneOperationAreReportedOnce)
{
    GridOnForm f(400, 300);
    TgdGrid* g = f.grid;
    g->SetRows(10);
    g->SetRowMoving(false);
    std::vector<std::pair<TgdSelectType, bool>> reports;
    g->OnSelectChanged = [&](TObject*, TgdSelectType type, bool byUser) { reports.push_back({type, byUser}); };
    g->SelectRows(2, 3);
    g->SelectRows(6, 6);
    // Two separate stretches were added, yet one report is expected. The argument comes back as
    // byUser.
    g->FireSelectionChanged(false);
    EXPECT_EQ(reports, (std::vector<std::pair<TgdSelectType, bool>>{{sctRows, false}}));
    reports.clear();
    // A shift-click drops some rows and adds others: one report.
    plat::test::Click(g, RowBarPoint(g, 2));
    // Drops what the plain click reported, so that the count below belongs to the shift-click
    // alone.
    reports.clear();
    // Row 2 is current after the plain click, so it is the base and the range runs from 2 to 7.
    plat::test::Click(g, RowBarPoint(g, 7), mbLeft, {ssShift});
    EXPECT_EQ(SelectedRows(g), (std::vector<Integer>{2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(reports, (std::vector<std::pair<TgdSelectType, bool>>{{sctRows, true}}));
}

// A click on the top-left corner selects every row, a second one clears them: both are the
// user's changes; the same rows selected by the program are not.
TEST(GDGridSelection, SelectingAllRowsFromTheCornerIsReportedAsTheUsers)
{
    GridOnForm f(400, 300);
    TgdGrid* g = f.grid;
    g->SetRows(5);
    std::vector<std::pair<TgdSelectType, bool>> reports;
    g->OnSelectChanged = [&](TObject*, TgdSelectType type, bool byUser) { reports.push_back({type, byUser}); };
    // A point just inside the corner where the heading row and the row bar meet.
    plat::test::Click(g, {2, 2});
    EXPECT_EQ(SelectedRows(g), (std::vector<Integer>{1, 2, 3, 4, 5}));
    // Far enough from the first click not to make a double click of it.
    plat::test::Click(g, {11, 11});
    EXPECT_EQ(SelectedRows(g), std::vector<Integer>{});
    // Selects the same five rows as the first click, but through a call, so the last report must
    // carry false.
    g->SetRowsSelected(1, 5, true);
    using Report = std::pair<TgdSelectType, bool>;
    EXPECT_EQ(reports, (std::vector<Report>{{sctRows, true}, {sctRows, true}, {sctRows, false}}));
}

// The clicks of a case are played in order on one grid, and the rows and the current row are
// checked after the last of them. Each click thus builds on the selection and the current row left
// by the one before.
TEST(GDGridSelection, RowBarClicksByShiftState)
{
    struct Click {
        Integer row;
        TShiftState shift;
    };
    struct Case {
        const char* name;
        TgdGridMode mode;
        TgdRowSelectMode select;
        std::vector<Click> clicks;
        std::vector<Integer> rows;
        // A plain click, a ctrl-click and a ctrl+shift-click make the clicked row current, while a
        // shift-click from a selected row leaves it on the base. In the last case 2 to 9 are
        // selected, ctrl on 5 drops it and makes it current, and ctrl+shift on 8 then removes 5 to
        // 8, leaving 2, 3, 4 and 9.
        Integer current;
    } cases[] = {
        {"single: ctrl-click selects the clicked row alone", gmEdit, rsSingle, {{2, {}}, {5, {ssCtrl}}}, {5}, 5},
        {"list box: ctrl-click on the current selected row does nothing", gmListBox, rsSingle,
         {{3, {}}, {3, {ssCtrl}}}, {3}, 3},
        {"multi: ctrl-click toggles a row in", gmEdit, rsMulti, {{3, {}}, {6, {ssCtrl}}}, {3, 6}, 6},
        {"multi: shift-click replaces by current..clicked", gmEdit, rsMulti,
         {{3, {}}, {6, {ssCtrl}}, {8, {ssShift}}}, {6, 7, 8}, 6},
        {"multi: shift-click upwards", gmEdit, rsMulti, {{6, {}}, {4, {ssShift}}}, {4, 5, 6}, 6},
        {"multi: ctrl+shift adds current..clicked", gmEdit, rsMulti, {{3, {}}, {5, {ssCtrl, ssShift}}}, {3, 4, 5}, 5},
        {"multi: ctrl+shift removes when the current row is not selected", gmEdit, rsMulti,
         {{2, {}}, {9, {ssShift}}, {5, {ssCtrl}}, {8, {ssCtrl, ssShift}}}, {2, 3, 4, 9}, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GridOnForm f(400, 300);
        TgdGrid* g = f.grid;
        g->SetRows(10);
        g->SetGridMode(c.mode);
        g->SetRowSelectMode(c.select);
        // Lets work queued by the set-up finish, so the clicks meet a settled grid.
        plat::test::RunUntilIdle();
        for (const Click& click : c.clicks)
            plat::test::Click(g, RowBarPoint(g, click.row), mbLeft, click.shift);
        EXPECT_EQ(SelectedRows(g), c.rows);
        EXPECT_EQ(g->GetCurrentDataRow(), c.current);
        EXPECT_EQ(g->GetSelectionKind(), 2);
        // A click must also end the mouse operation it began; a status left over would affect the
        // next press.
        EXPECT_EQ(g->GetMouseStatus(), msNone);
    }
}

namespace {

// A grid that notes the rows a range click hands to it once the range is selected.
class TRangeNotingGrid : public TgdGrid {
public:
    using TgdGrid::TgdGrid;
    // Rows in the order they were handed over; it stays empty when no click of the case selects a
    // range from a selected base.
    std::vector<Integer> restored;
    // Only records and does not call the inherited method, so the current row checked by the test
    // is the one the click itself left.
    void RestoreSelectRow(Integer displayRow) override { restored.push_back(displayRow); }
};

} // namespace

// Only a Shift+click that selects a range from the selected base row hands the clicked row
// on; the plain grid's current row stays on the base.
TEST(GDGridSelection, ARangeClickHandsTheClickedRowToTheGrid)
{
    struct Click {
        Integer row;
        TShiftState shift;
    };
    struct Case {
        const char* name;
        std::vector<Click> clicks;
        // Collected over all clicks of the case. In the third one the shift-click on 9 hands 9 on;
        // ctrl on 5 then deselects the current row, so the shift-click on 8 has no selected base,
        // hands nothing on and makes 8 current.
        std::vector<Integer> restored;
        Integer current;
    } cases[] = {
        {"shift-click down from a selected row", {{3, {}}, {7, {ssShift}}}, {7}, 3},
        {"shift-click up from a selected row", {{6, {}}, {2, {ssShift}}}, {2}, 6},
        {"shift-click with the current row not selected",
         {{2, {}}, {9, {ssShift}}, {5, {ssCtrl}}, {8, {ssShift}}}, {9}, 8},
        {"ctrl+shift-click adds without it", {{3, {}}, {5, {ssCtrl, ssShift}}}, {}, 5},
        {"a plain click", {{4, {}}}, {}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GridOnFormOf<TRangeNotingGrid> f(400, 300);
        TRangeNotingGrid* g = f.grid;
        g->SetRows(10);
        plat::test::RunUntilIdle();
        for (const Click& click : c.clicks)
            plat::test::Click(g, RowBarPoint(g, click.row), mbLeft, click.shift);
        EXPECT_EQ(g->restored, c.restored);
        EXPECT_EQ(g->GetCurrentDataRow(), c.current);
    }
}

// When the range changes, the area to repaint is the difference between the old and the new range.
// Cells selected both before and after, such as the base cell (3, 3), must stay out of it.
TEST(GDGridSelection, ARangeRepaintsOnlyTheCellsThatChangeState)
{
    GridOnForm f(500, 300);
    TgdGrid* g = f.grid;
    g->SetCols(6);
    g->SetRows(8);
    g->StartRangeAt(3, 3);
    // Clears the repaint caused by starting the range; otherwise it would be mixed into the area
    // checked next.
    f.Painted();
    ASSERT_TRUE(NothingPending(g));
    g->ExtendRangeTo(5, 6);
    // The range grows from one cell to columns 3 to 5 and rows 3 to 6. The first box is the rest
    // of row 3, the second the full width of rows 4 to 6; together they leave out only (3, 3).
    EXPECT_TRUE(PendingIs(g, {g->BoxRect(4, 3, 5, 3), g->BoxRect(3, 4, 5, 6)}));
    EXPECT_EQ(g->GetSelectedRange(), (TGridRect{3, 3, 5, 6}));
    f.Painted();
    g->ExtendRangeTo(2, 2);
    // The far corner crosses over the base. The first two boxes are the cells that lose their
    // selection, the last two those that gain it: row 2 in columns 2 and 3, and cell (2, 3).
    EXPECT_TRUE(PendingIs(g, {g->BoxRect(4, 3, 5, 3), g->BoxRect(3, 4, 5, 6), g->BoxRect(2, 2, 3, 2),
                              g->BoxRect(2, 3, 2, 3)}));
    // The base is now the bottom right corner: the range is kept with its left and top edges
    // first, whichever way it was extended.
    EXPECT_EQ(g->GetSelectedRange(), (TGridRect{2, 2, 3, 3}));
    EXPECT_TRUE(g->IsCellSelected(2, 2));
    EXPECT_FALSE(g->IsCellSelected(4, 4));
    f.Painted();

    // Hiding the range's only column clears it and says so.
    std::vector<TgdSelectType> reports;
    g->OnSelectChanged = [&](TObject*, TgdSelectType type, bool) { reports.push_back(type); };
    g->StartRangeAt(4, 2);
    g->ExtendRangeTo(4, 5);
    // Starting and extending the range report as well; only the report from hiding the column is
    // wanted.
    reports.clear();
    g->GetCol(Variant(Integer(4)))->SetVisible(false);
    EXPECT_EQ(g->GetSelectionKind(), 0);
    // All zeros stand for no range, which cannot be confused with a real one because data columns
    // and rows start at 1.
    EXPECT_EQ(g->GetSelectedRange(), (TGridRect{0, 0, 0, 0}));
    EXPECT_EQ(reports, std::vector<TgdSelectType>{sctCells});
}

// The columns are set up as 1 plain, 2 hidden, 3 read-only, 4 read-only and hidden, 5 and 6 plain,
// so each search has to pass one or more of these kinds before it stops.
TEST(GDGridSelection, NavigableColumnsAndRows)
{
    GridOnForm f(500, 300);
    TgdGrid* g = f.grid;
    g->SetCols(6);
    g->SetRows(4);
    auto col = [&](Integer c) { return g->GetCol(Variant(c)); };
    col(2)->SetVisible(false);
    col(3)->SetReadOnly(true);
    col(4)->SetReadOnly(true);
    col(4)->SetVisible(false);
    struct Case {
        const char* name;
        // Forwards, a read-only column is passed over only when both gridSkips and skip are true:
        // from 1 the answer is then 5, otherwise 3. Backwards, skip alone is enough: from 5 the
        // search passes 4, 3 and 2 and stops on 1.
        bool gridSkips, forward;
        Integer start;
        bool skip;
        Integer expected;
    } cases[] = {
        {"forwards stops on a read-only column when the grid does not skip them", false, true, 1, true, 3},
        {"but never on a hidden read-only column", false, true, 3, true, 5},
        {"backwards read-only columns are skipped when asked", false, false, 5, true, 1},
        {"the grid skipping read-only columns", true, true, 1, true, 5},
        {"not asked to skip", true, true, 1, false, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g->SetSkipReadOnly(c.gridSkips);
        // Not a column number, so a search that leaves found unset cannot match the expected
        // column.
        Integer found = -1;
        bool any = c.forward ? g->NextNavigableCol(c.start, c.skip, found, false)
                             : g->PrevNavigableCol(c.start, c.skip, found, false);
        EXPECT_TRUE(any);
        EXPECT_EQ(found, c.expected);
    }
    // gmEditInsert without any navigable data row: the last row is the insert row.
    g->SetGridMode(gmEditInsert);
    // Hides all four data rows, which leaves the insert row as the only place both searches can
    // end.
    for (Integer r = 1; r <= 4; ++r)
        g->SetRowVisible(r, false);
    EXPECT_EQ(g->FindLastRow(true, false), g->GetRowCount() - 1);
    EXPECT_EQ(g->FindFirstRow(true, false), g->GetRowCount() - 1);
}

// Compares two pictures of the same cell, pixel by pixel, from before and after its row is
// selected. The default type must invert each pixel; the colour type must replace background and
// text colours with the two set here.
TEST(GDGridSelection, SelectedCellsAreInvertedOrPaintedInTheSelectionColours)
{
    for (TgdSelectionType type : {sltDefault, sltColor}) {
        SCOPED_TRACE(Integer(type));
        GridOnForm f(400, 200);
        TgdGrid* g = f.grid;
        g->SetStoreData(true);
        g->SetGridMode(gmBrowse);
        g->WriteCellValue(2, 3, Variant("WWW"));
        g->SetSelectionType(type);
        // Set in both passes. In the default pass they must have no effect, since the expected
        // pixel is worked out from the old one alone.
        g->SetSelectionColor(clRed);
        g->SetSelectionFontColor(clYellow);
        TRect cell = g->CellRect(2, 3);
        // Has to be taken before the row is selected, as it is the reference for every pixel
        // below.
        Picture before = f.Snap();
        g->SetRowSelected(3, true);
        Picture after = f.Snap();
        bool sawText = false;
        // Inside the cell, away from its grid lines.
        for (Integer y = cell.Top + 1; y < cell.Bottom - 2; ++y)
            for (Integer x = cell.Left + 1; x < cell.Right - 2; ++x) {
                uint32_t was = before.At(x, y), now = after.At(x, y);
                if (type == sltDefault) {
                    // Flips the three colour bytes and masks off the fourth: white, FFFFFF, must
                    // become 000000. The assertion ends the test at the first wrong pixel instead
                    // of reporting each one.
                    ASSERT_EQ(now, ~was & 0xFFFFFFu) << x << "," << y;
                } else {
                    // Anything other than the window colour counts as text. Background must turn
                    // exactly red and full text colour exactly yellow; blended pixels at the edges
                    // of the letters match neither and are not checked.
                    bool text = was != Rgb(clWindow);
                    sawText |= text;
                    if (!text) {
                        ASSERT_EQ(now, Rgb(clRed)) << x << "," << y;
                    } else if (was == Rgb(clWindowText)) {
                        ASSERT_EQ(now, Rgb(clYellow)) << x << "," << y;
                    }
                }
            }
        if (type == sltColor) {
            // Guards against an empty cell, where the loop would see background only and the text
            // colour would go untested.
            EXPECT_TRUE(sawText);
        }
    }
}

// Unlike SelectRows, these calls obey the selection mode, clear the other kind of selection and
// report by themselves. A call that changes nothing, through its mode, its range or an empty
// selection, must not report.
TEST(GDGridSelection, StretchesSetByTheApplication)
{
    using Op = std::function<void(TgdGrid*)>;
    struct Case {
        const char* name;
        Op setUp, op;
        // Both sets are checked in each case, so that rows and columns left selected together
        // would be noticed.
        std::vector<Integer> rows, cols;
        Integer current;
        // In the order received. When one kind replaces the other, rows are reported before
        // columns, whichever of them is being selected.
        std::vector<TgdSelectType> reports;
    } cases[] = {
        {"multi: a stretch of rows", nullptr, [](TgdGrid* g) { g->SetRowsSelected(2, 4, true); }, {2, 3, 4}, {}, 1,
         {sctRows}},
        {"multi: clipped to the rows", nullptr, [](TgdGrid* g) { g->SetRowsSelected(-3, 40, true); },
         {1, 2, 3, 4, 5, 6, 7, 8}, {}, 1, {sctRows}},
        {"multi: selected columns give way", [](TgdGrid* g) { g->SetColsSelected(2, 3, true); },
         [](TgdGrid* g) { g->SetRowsSelected(5, 6, true); }, {5, 6}, {}, 1, {sctRows, sctCols}},
        {"multi: deselecting part of them", [](TgdGrid* g) { g->SetRowsSelected(2, 6, true); },
         [](TgdGrid* g) { g->SetRowsSelected(3, 4, false); }, {2, 5, 6}, {}, 1, {sctRows}},
        {"multi: deselecting with nothing selected", nullptr, [](TgdGrid* g) { g->SetRowsSelected(3, 4, false); },
         {}, {}, 1, {}},
        {"multi: a stretch past the last row", nullptr, [](TgdGrid* g) { g->SetRowsSelected(9, 12, true); }, {}, {},
         1, {}},
        {"single: one row, made current", [](TgdGrid* g) { g->SetRowSelectMode(rsSingle); },
         [](TgdGrid* g) { g->SetRowsSelected(3, 6, true); }, {3}, {}, 3, {sctRows}},
        {"single: another row replaces it", [](TgdGrid* g) { g->SetRowSelectMode(rsSingle); g->SetRowsSelected(3, 3, true); },
         [](TgdGrid* g) { g->SetRowsSelected(5, 5, true); }, {5}, {}, 5, {sctRows}},
        {"list box: its row cannot be deselected",
         [](TgdGrid* g) { g->SetGridMode(gmListBox); g->SetRowSelectMode(rsSingle); g->SetCurrentDataRow(4); },
         [](TgdGrid* g) { g->SetRowsSelected(4, 4, false); }, {4}, {}, 4, {}},
        {"no row selection", [](TgdGrid* g) { g->SetRowSelectMode(rsNone); },
         [](TgdGrid* g) { g->SetRowsSelected(2, 3, true); }, {}, {}, 1, {}},
        {"columns, two calls", nullptr,
         [](TgdGrid* g) { g->SetColsSelected(3, 2, true); g->SetColsSelected(2, 4, true); }, {}, {2, 3, 4}, 1,
         {sctCols, sctCols}},
        {"columns: selected rows give way", [](TgdGrid* g) { g->SetRowsSelected(2, 3, true); },
         [](TgdGrid* g) { g->SetColsSelected(1, 1, true); }, {}, {1}, 1, {sctRows, sctCols}},
        {"no column selection", [](TgdGrid* g) { g->SetColSelectMode(csNone); },
         [](TgdGrid* g) { g->SetColsSelected(1, 2, true); }, {}, {}, 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GridOnForm f(400, 300);
        TgdGrid* g = f.grid;
        g->SetRows(8);
        if (c.setUp)
            c.setUp(g);
        std::vector<TgdSelectType> reports;
        // Attached after setUp, so the selection made there is not among the reports expected from
        // op.
        g->OnSelectChanged = [&](TObject*, TgdSelectType type, bool) { reports.push_back(type); };
        c.op(g);
        EXPECT_EQ(SelectedRows(g), c.rows);
        EXPECT_EQ(Selected(g->GetColSelection(), g->GetColCount()), c.cols);
        EXPECT_EQ(g->GetCurrentDataRow(), c.current);
        EXPECT_EQ(reports, c.reports);
        // The expected kind follows from the expected sets: 2 if there are rows, else 1 if there
        // are columns, else 0.
        EXPECT_EQ(g->GetSelectionKind(), !c.rows.empty() ? 2 : !c.cols.empty() ? 1 : 0);
    }
}

// A stretch counts as a fresh selection only if it starts at row 1 and ends exactly on the last
// row in view. Starting at 2 or ending one row short adds to the rows already selected, so 30 and
// 31 stay.
TEST(GDGridSelection, SelectingFromTheTopToTheLastRowInViewReplacesTheRowsSelected)
{
    // Rows 30 and 31 of 40 are selected, far below the rows in view.
    const struct {
        Integer first, lastFromEnd; // lastFromEnd: rows short of the last row in view
        bool othersStay;
    } cases[] = {{1, 0, false}, {1, 1, true}, {2, 0, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.first) + " " + std::to_string(c.lastFromEnd));
        GridOnForm f(400, 300);
        TgdGrid* g = f.grid;
        g->SetRows(40);
        g->SetRowsSelected(30, 31, true);
        f.Painted();
        Integer last = g->GetLastVisibleRow() - c.lastFromEnd;
        // Rows 30 and 31 must lie below the stretch. If it reached them, the expected list would
        // name them twice and the case would no longer tell replacing from adding.
        ASSERT_LT(last, 30);
        g->SetRowsSelected(c.first, last, true);
        std::vector<Integer> expected;
        for (Integer r = c.first; r <= last; ++r)
            expected.push_back(r);
        // Appending keeps the list in ascending order, as SelectedRows returns it, because last is
        // below 30.
        if (c.othersStay)
            expected.insert(expected.end(), {30, 31});
        EXPECT_EQ(SelectedRows(g), expected);
    }
}

// The two ends are treated differently: an extension outside the data is clipped to the nearest
// data cell, while a start outside it makes no range at all. Neither moves the current cell.
TEST(GDGridSelection, ARangeStaysOnTheDataCells)
{
    // A grid of 4 columns and 5 rows with the current cell on (2, 2).
    struct Case {
        // Only the X part is tested for zero, so a case that does extend needs a column other than
        // 0.
        TPoint start, extend; // extend (0, 0): none
        TGridRect range;
        Integer currentCol, currentRow;
    };
    // From (2, 2), an extension to (99, 99) is cut to (4, 5), and one to (-5, -5) to (1, 1) with
    // the base as the bottom right corner. Starts at (50, 50), on the heading row or on the row
    // bar leave the empty range.
    const Case cases[] = {
        {{2, 2}, {99, 99}, {2, 2, 4, 5}, 2, 2},
        {{2, 2}, {-5, -5}, {1, 1, 2, 2}, 2, 2},
        {{50, 50}, {0, 0}, {0, 0, 0, 0}, 2, 2},
        {{2, 0}, {0, 0}, {0, 0, 0, 0}, 2, 2},
        {{0, 2}, {0, 0}, {0, 0, 0, 0}, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.start.X) + "," + std::to_string(c.start.Y) + " to " + std::to_string(c.extend.X) +
                     "," + std::to_string(c.extend.Y));
        GridOnForm f;
        TgdGrid* g = f.grid;
        g->SetCols(4);
        g->SetRows(5);
        // Puts the current cell away from the grid's first cell, so that a range call that moved
        // or reset it would show in the last two checks.
        g->MoveToCell(2, 2);
        g->StartRangeAt(c.start.X, c.start.Y);
        if (c.extend.X != 0)
            g->ExtendRangeTo(c.extend.X, c.extend.Y);
        TGridRect r = g->GetSelectedRange();
        EXPECT_EQ((std::vector<Integer>{r.Left, r.Top, r.Right, r.Bottom}),
                  (std::vector<Integer>{c.range.Left, c.range.Top, c.range.Right, c.range.Bottom}));
        EXPECT_EQ(g->GetCurrentDataCol(), c.currentCol);
        EXPECT_EQ(g->GetCurrentDataRow(), c.currentRow);
    }
}

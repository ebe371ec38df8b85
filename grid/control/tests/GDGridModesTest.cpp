// Published settings that switch modes, and the reports of current-cell, status and mouse
// changes.
#include "grid/control/tests/GridControlTestSupport.h"

#include "grid/base/GDColumns.h"
#include "grid/base/GDDefLinks.h"

#include "platform/core/Variant.h"
#include "platform/gfx/Graphics.h"

#include <gtest/gtest.h>

using namespace gctest;

namespace {

// A grid whose current edit may not end.
class SwitchableRefusingGrid : public TgdGrid {
public:
    using TgdGrid::TgdGrid;
    // Public and true from the start, so a grid refuses to end its edit until the test sets this
    // to false partway through.
    bool refuse = true;
    bool CheckEndEdit(Integer, Integer, bool) override { return !refuse; }
};

// The grid's change events in the order they fire.
struct ChangeLog {
    std::vector<std::string> events;
    // The handlers capture this, so the log has to stay at its address and outlive every change
    // the grid reports; a copied or moved log would leave the grid writing to the old object.
    explicit ChangeLog(TgdGrid* grid)
    {
        auto s = [](Integer v) { return std::to_string(v); };
        grid->OnColChanged = [this, s](TObject*, Integer o, Integer n) { events.push_back("col " + s(o) + ">" + s(n)); };
        grid->OnRowChanged = [this, s](TObject*, Integer o, Integer n) { events.push_back("row " + s(o) + ">" + s(n)); };
        // Both columns arrive before both rows, while the text pairs column with row. A move from
        // 1,1 to 3,2 arrives as 1, 3, 1, 2 and is logged as "cell 1,1>3,2".
        grid->OnCellChanged = [this, s](TObject*, Integer oc, Integer nc, Integer orow, Integer nrow) {
            events.push_back("cell " + s(oc) + "," + s(orow) + ">" + s(nc) + "," + s(nrow));
        };
    }
};

} // namespace

TEST(GDGridModes, FixedCountsFreezeAtMostAllButTheLast)
{
    GridOnForm f;
    TgdGrid* grid = f.grid;
    grid->SetCols(5);
    grid->SetRows(5);
    // The cases share one grid, so their order matters: -1 is ignored and must still show the 9
    // set just before it. The published count keeps the value as set, while the frozen count is
    // capped at 4 of the 5 lines.
    struct Case {
        Integer value;
        Integer published, frozen;
    } cases[] = {{2, 2, 2}, {9, 9, 4}, {-1, 9, 4}, {0, 0, 0}};
    for (const Case& c : cases) {
        grid->SetFixedColCount(c.value);
        EXPECT_EQ(grid->GetFixedColCount(), c.published) << c.value;
        EXPECT_EQ(grid->GetFrozenColCount(), c.frozen) << c.value;
        // This count is one higher than the frozen data columns, so a setting of 9 gives 4 + 1 =
        // 5.
        EXPECT_EQ(grid->GetFixedCols(), c.frozen + 1) << c.value;
        grid->SetFixedRowCount(c.value);
        EXPECT_EQ(grid->GetFixedRowCount(), c.published) << c.value;
        EXPECT_EQ(grid->GetFrozenRowCount(), c.frozen) << c.value;
    }
    // The frozen width follows: row bar plus the frozen columns.
    grid->SetFixedColCount(2);
    EXPECT_EQ(grid->GetFixedWidth(), grid->GetRowBarWidth() + 2 * 64);
}

TEST(GDGridModes, SingleRowSelectKeepsOnlyTheCurrentRow)
{
    GridOnForm f;
    TgdGrid* grid = f.grid;
    grid->SetRows(6);
    // The current row sits in the middle of the selected rows 2 to 4, so a grid that kept the
    // first or the last of them would fail.
    grid->SetCurrentDataRow(3);
    for (Integer r : {2, 3, 4})
        grid->SetRowSelected(r, true);
    grid->SetRowSelectMode(rsSingle);
    for (Integer r = 1; r <= 6; ++r)
        EXPECT_EQ(grid->GetRowSelected(r), r == 3) << r;

    // Not selected current row: everything goes.
    grid->SetRowSelectMode(rsMulti);
    grid->SetRowSelected(3, false);
    grid->SetRowSelected(5, true);
    grid->SetRowSelected(6, true);
    grid->SetRowSelectMode(rsSingle);
    for (Integer r = 1; r <= 6; ++r)
        EXPECT_FALSE(grid->GetRowSelected(r)) << r;

    // Back to several rows: the rows selected stay so.
    grid->SetRowSelected(3, true);
    grid->SetRowSelectMode(rsMulti);
    for (Integer r = 1; r <= 6; ++r)
        EXPECT_EQ(grid->GetRowSelected(r), r == 3) << r;
    // No row selection at all: every row goes.
    grid->SetRowSelected(5, true);
    grid->SetRowSelectMode(rsNone);
    for (Integer r = 1; r <= 6; ++r)
        EXPECT_FALSE(grid->GetRowSelected(r)) << r;
}

TEST(GDGridModes, ListBoxModeWaitsForTheEditToEnd)
{
    plat::test::PlatformScope platform;
    auto* form = new TForm(Application);
    // Built by hand because the test needs the refusing subclass and its refuse switch.
    auto* grid = new SwitchableRefusingGrid(form);
    grid->SetParent(form);
    form->Show();
    plat::test::RunUntilIdle();
    // The refusal is silent: the call returns normally and the mode simply stays gmEdit.
    grid->SetGridMode(gmListBox);
    EXPECT_EQ(grid->GetGridMode(), gmEdit);
    // The edit is still refused here, so this shows that gmBrowse doesn't depend on it. The later
    // switch to the list box therefore starts from gmBrowse.
    grid->SetGridMode(gmBrowse);
    EXPECT_EQ(grid->GetGridMode(), gmBrowse) << "only leaving for the list box needs the edit ended";
    grid->refuse = false;
    grid->SetGridMode(gmListBox);
    EXPECT_EQ(grid->GetGridMode(), gmListBox);
}

TEST(GDGridModes, CurrentDataRowReportsTheChange)
{
    GridOnForm f;
    TgdGrid* grid = f.grid;
    // In list box mode column changes go unreported, so only row and cell events are expected
    // below.
    grid->SetGridMode(gmListBox);
    ChangeLog log(grid);
    grid->SetCurrentDataRow(1);
    EXPECT_TRUE(log.events.empty()) << "the current row itself";
    grid->SetCurrentDataRow(3);
    EXPECT_EQ(log.events, (std::vector<std::string>{"row 1>3", "cell 1,1>1,3"}));
    EXPECT_EQ(grid->GetCurrentDataRow(), 3);
    log.events.clear();
    // A row past the end is ignored rather than clamped: the next change is reported as starting
    // from row 3. Row 0 lies outside the data rows too, yet it is accepted.
    grid->SetCurrentDataRow(9);
    EXPECT_TRUE(log.events.empty()) << "out of range";
    // Row 0: no current data row, as the till relies on to clear its sale grid's mark.
    grid->SetCurrentDataRow(0);
    EXPECT_EQ(grid->GetCurrentDataRow(), 0);
    EXPECT_EQ(log.events, (std::vector<std::string>{"row 3>0", "cell 1,3>1,0"}));
}

TEST(GDGridModes, ColumnChangesAreReportedOutsideTheListBox)
{
    // Each mode gets a fresh grid, so every pass starts from cell 1,1 and no selection or position
    // carries over.
    for (TgdGridMode mode : {gmEdit, gmBrowse, gmListBox}) {
        GridOnForm f;
        f.grid->SetGridMode(mode);
        ChangeLog log(f.grid);
        f.grid->SetCurrentDataCell(3, 2);
        std::vector<std::string> expected = {"col 1>3", "row 1>2", "cell 1,1>3,2"};
        // Only the separate column event is dropped. The cell event still ends at 3,2, so the
        // column does move in list box mode.
        if (mode == gmListBox)
            expected.erase(expected.begin());
        EXPECT_EQ(log.events, expected) << int(mode);
        log.events.clear();
        f.grid->SetCurrentDataCell(3, 2);
        EXPECT_TRUE(log.events.empty());
    }
}

TEST(GDGridModes, GridStatusAndMouseStatusAreReportedOnChange)
{
    GridOnForm f;
    TgdGrid* grid = f.grid;
    std::vector<std::pair<Integer, Integer>> statuses;
    grid->OnGridStatusChanged = [&](TObject*, Integer o, Integer n) { statuses.push_back({o, n}); };
    grid->SetRowSelected(2, true);
    grid->UpdateGridStatus();
    // A repeated update with nothing changed must stay silent, so the three updates give two
    // reports, each holding the old and the new status.
    grid->UpdateGridStatus();
    grid->SetRowSelected(2, false);
    grid->UpdateGridStatus();
    EXPECT_EQ(statuses, (std::vector<std::pair<Integer, Integer>>{{0, 2}, {2, 0}}));

    std::vector<std::pair<TgdMouseStatus, TgdMouseStatus>> mouse;
    grid->OnMouseStatusChanged = [&](TObject*, TgdMouseStatus o, TgdMouseStatus n) { mouse.push_back({o, n}); };
    grid->SetMouseStatus(msColSizing);
    grid->SetMouseStatus(msColSizing);
    grid->SetMouseStatus(msNone);
    EXPECT_EQ(mouse, (std::vector<std::pair<TgdMouseStatus, TgdMouseStatus>>{{msNone, msColSizing},
                                                                             {msColSizing, msNone}}));
    // A selection starting in edit mode repaints the current cell.
    f.Painted();
    grid->SetMouseStatus(msRowSelect);
    EXPECT_FALSE(NothingPending(grid));
}

TEST(GDGridModes, HeadingFontAndCheckBoxValues)
{
    GridOnForm f;
    TgdGrid* grid = f.grid;
    TFont font;
    font.SetName("Arial");
    font.SetSize(14);
    grid->SetHeadingFont(&font);
    EXPECT_FALSE(grid->GetHeadingParentFont());
    EXPECT_EQ(grid->GetHeadingFont()->GetSize(), 14);
    // The form's font changes while the heading still has its own of size 14. Turning the parent
    // font on must then drop that font and pick up 11.
    f.form->GetFont()->SetSize(11);
    grid->SetHeadingParentFont(true);
    EXPECT_TRUE(grid->GetHeadingParentFont());
    EXPECT_EQ(grid->GetHeadingFont()->GetSize(), 11);

    const std::string error = "Grid1: Invalid CheckBoxValues. CheckBoxValues have the format "
                              "'Checked|Unchecked|Grayed'. The Grayed value is optional";
    // The two halves are treated differently: "|N" passes with nothing before the bar, but "Y|"
    // fails with nothing after it.
    struct Case {
        const char* value;
        bool valid;
    } cases[] = {{"Y|N", true}, {"Y|N|G", true}, {"", true}, {"Y", false}, {"Y|", false}, {"|N", true}};
    for (const Case& c : cases) {
        // Starting each case from a known value shows that a rejected setting leaves the old one
        // in place.
        grid->SetCheckBoxValues("A|B");
        std::string result = ErrorOf([&] { grid->SetCheckBoxValues(c.value); });
        EXPECT_EQ(result, c.valid ? "(no error)" : error) << c.value;
        EXPECT_EQ(grid->GetCheckBoxValues(), c.valid ? String(c.value) : String("A|B")) << c.value;
    }
}

TEST(GDGridModes, TheTillsHeadingAndRowBarSettings)
{
    GridOnForm f;
    TgdGrid* grid = f.grid;
    grid->SetDefaultRowHeight(28);
    grid->SetHeadingHeight(38);
    grid->SetHeadingColor(TColor(11192063));
    grid->SetRowBarWidth(22);
    grid->SetFixedColCount(1);
    plat::test::Picture p = f.Snap();
    // Both points lie right of the 22 pixel row bar and inside the 38 pixel heading, the second
    // close to its lower edge, so the colour must fill the full height.
    EXPECT_EQ(p.At(60, 20), Rgb(TColor(11192063)));
    EXPECT_EQ(p.At(60, 36), Rgb(TColor(11192063)));
    TRect first = grid->CellBounds(1, 1);
    EXPECT_EQ(first.Top, 38);
    EXPECT_EQ(first.Left, 22);
    EXPECT_EQ(first.Bottom, 38 + 28);
    // The first data row starts right below the heading.
    EXPECT_EQ(p.At(60, 40), Rgb(clWindow));
}

TEST(GDGridModes, FreezingMoreOrFewerLinesReportsTheMovedTopLeftCell)
{
    // The first scrolling line becomes the count plus one: freezing 4 columns moves the left
    // column from 2 to 5, and freezing 5 rows moves the top row from 2 to 6. The other coordinate
    // stays 1.
    struct Case {
        bool cols;
        Integer count;
        Integer oldCol, oldRow, newCol, newRow;
    } cases[] = {
        {true, 4, 2, 1, 5, 1},   // LeftCol 2 now lies among the frozen columns
        {false, 5, 1, 2, 1, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cols);
        GridOnForm f;
        TgdGrid* grid = f.grid;
        grid->SetCols(12);
        grid->SetRows(40);
        if (c.cols)
            grid->SetLeftCol(2);
        else
            grid->SetTopRow(2);
        f.Painted();
        std::vector<std::string> events;
        // Attached after the scrolling above, so only freezing is logged. The expected texts lack
        // " user", which also checks that the change isn't reported as the user's.
        grid->OnTopLeftChanged = [&](TObject*, Integer oc, Integer orow, Integer nc, Integer nrow, bool byUser) {
            events.push_back(std::to_string(oc) + "," + std::to_string(orow) + ">" + std::to_string(nc) + "," +
                             std::to_string(nrow) + (byUser ? " user" : ""));
        };
        auto freeze = [&](Integer count) { c.cols ? grid->SetFixedColCount(count) : grid->SetFixedRowCount(count); };
        freeze(c.count);
        auto at = [](Integer col, Integer row) { return std::to_string(col) + "," + std::to_string(row); };
        EXPECT_EQ(events, std::vector<std::string>{at(c.oldCol, c.oldRow) + ">" + at(c.newCol, c.newRow)});
        // Unfreezing brings the first line back into the scrolling part.
        events.clear();
        freeze(0);
        EXPECT_EQ(events, std::vector<std::string>{at(c.newCol, c.newRow) + ">" + at(1, 1)});
    }
}

TEST(GDGridModes, SwitchingSelectFixedOffDeselectsTheFrozenRows)
{
    GridOnForm f;
    TgdGrid* grid = f.grid;
    grid->SetRows(6);
    grid->SetFixedRowCount(2);
    grid->SelectRows(1, 2);
    // This adds to the selection instead of replacing it, so a frozen and a scrolling block are
    // selected together.
    grid->SelectRows(4, 4);
    f.Painted();
    ASSERT_TRUE(grid->GetRowSelected(1));
    Integer reports = 0;
    // Counting starts after the setup. Two rows lose their selection, but they must be reported as
    // one change.
    grid->OnSelectChanged = [&](TObject*, TgdSelectType, bool) { ++reports; };
    grid->SetSelectFixed(false);
    EXPECT_FALSE(grid->GetRowSelected(1));
    EXPECT_FALSE(grid->GetRowSelected(2));
    EXPECT_TRUE(grid->GetRowSelected(4));
    EXPECT_EQ(reports, 1);
    // On again: nothing to deselect.
    grid->SetSelectFixed(true);
    EXPECT_TRUE(grid->GetRowSelected(4));
}

TEST(GDGridModes, SkipReadOnlyTakesTheCurrentCellOffAReadOnlyColumn)
{
    GridOnForm f;
    TgdGrid* grid = f.grid;
    grid->SetCols(4);
    // With skipping off, making column 2 read-only leaves the current cell there, which is the
    // starting point the switch below needs.
    grid->SetSkipReadOnly(false);
    grid->MoveToCell(2, 1);
    grid->GetCol(Variant(Integer(2)))->SetReadOnly(true);
    f.Painted();
    ASSERT_EQ(grid->GetCurrentDataCol(), 2);
    grid->SetSkipReadOnly(true);
    EXPECT_EQ(grid->GetCurrentDataCol(), 3);
    // Off again, a read-only column may hold the current cell.
    grid->MoveToCell(1, 1);
    grid->SetSkipReadOnly(false);
    grid->MoveToCell(2, 1);
    // Setting the same value again must not move the current cell off the read-only column.
    grid->SetSkipReadOnly(false);
    EXPECT_EQ(grid->GetCurrentDataCol(), 2);
}

TEST(GDGridModes, SwitchingTheModeWhileDesigningClearsOnlySelectedRows)
{
    enum What { Rows, Cols, Range };
    for (What what : {Rows, Cols, Range}) {
        SCOPED_TRACE(Integer(what));
        GridOnForm f;
        TgdGrid* grid = f.grid;
        grid->SetDesigning(true);
        if (what == Rows)
            grid->SelectRows(2, 3);
        else if (what == Cols)
            grid->SelectCols(2, 2);
        else
        {
            grid->StartRangeAt(1, 1);
            grid->ExtendRangeTo(2, 2);
        }
        // The kind is recorded before the switch and must not be 0, the value for no selection;
        // otherwise the rows case would pass without anything having been cleared.
        Integer kind = grid->GetSelectionKind();
        ASSERT_NE(kind, 0);
        grid->SetGridMode(gmBrowse);
        EXPECT_EQ(grid->GetSelectionKind(), what == Rows ? 0 : kind);
    }
}

TEST(GDGridModes, ADateTimeCellWithoutItsOwnDefinitionUsesTheGrids)
{
    GridOnForm f;
    TgdGrid* grid = f.grid;
    // Three separate objects, so comparing pointers tells which level the definition came from.
    auto* gridDef = new TgdDateTimeDefComponent(f.form);
    auto* cellDef = new TgdDateTimeDefComponent(f.form);
    auto* colDef = new TgdDateTimeDefComponent(f.form);
    grid->SetDateTimeDef(gridDef);
    grid->GetCol(Variant(Integer(2)))->SetButtonType(btDateTimeDropDown);
    grid->GetCol(Variant(Integer(2)))->SetDateTimeDef(colDef);
    grid->SetCellButtonType(1, 1, btDateTimeDropDown);
    // A date/time button set on the cell takes the lookup away from the column: without a
    // definition of its own, the cell falls back to gridDef although column 2 has colDef.
    grid->SetCellButtonType(2, 1, btDateTimePopup);
    grid->SetCellButtonType(1, 2, btDateTimeDropDown);
    grid->SetCellDateTimeDef(1, 2, cellDef);
    const struct {
        Integer col, row;
        TgdDateTimeDefComponent* def;
    } cases[] = {
        {1, 1, gridDef}, // the cell's button, no definition of its own
        {2, 1, gridDef}, // the same in a column with its own definition
        {1, 2, cellDef},
        {2, 2, colDef},  // the column's button and definition
        {3, 3, gridDef}, // no date/time button anywhere
    };
    for (const auto& c : cases)
        EXPECT_EQ(grid->DateTimeDefAt(c.col, c.row), c.def) << c.col << "," << c.row;
}

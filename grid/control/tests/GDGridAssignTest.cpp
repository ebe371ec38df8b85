// Taking over another grid (settings, order, selections, values) and returning kinds of
// settings or single properties to their defaults.
#include "GridControlTestSupport.h"

#include "grid/base/GDColumns.h"
#include "grid/base/GDPropElements.h"
#include "grid/base/GDRows.h"
#include "grid/base/GDStorage.h"

#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/core/Variant.h"

#include <gtest/gtest.h>

using namespace gctest;

namespace {

// Six columns, shown in the order 3 1 2 4 5 6 with column 5 hidden and column 2 wider;
// rows 2 and 4 selected; a value in every cell.
void Shape(TgdGrid* grid)
{
    grid->SetCols(6);
    grid->SetRows(4);
    grid->SetStoreData(true);
    for (Integer c = 1; c <= 6; ++c)
        for (Integer r = 1; r <= 4; ++r)
            grid->WriteCellValue(c, r, Variant(Format("%d/%d", {c, r})));
    grid->SetDisplayCol(3, 1);
    // GetCol names a column by its data number while GetColWidths goes by display position, so
    // this width of 100 turns up at position 3, where data column 2 is shown after the move above.
    grid->GetCol(2)->SetWidth(100);
    grid->GetCol(5)->SetVisible(false);
    grid->SetRowSelected(2, true);
    grid->SetRowSelected(4, true);
}

// A snapshot for comparing grids. The order and widths run by display position, the values row by
// row in data column order. The defaulted comparison covers every field, so a field added here
// becomes part of all the checks that compare snapshots.
struct Shown {
    std::vector<Integer> order, widths;
    std::vector<bool> selected;
    std::vector<String> values;
    bool operator==(const Shown&) const = default;
};

Shown ShownBy(TgdGrid* grid)
{
    Shown s;
    for (Integer display = 1; display <= grid->GetCols(); ++display) {
        s.order.push_back(grid->DataColAt(display));
        s.widths.push_back(grid->GetColWidths(display));
    }
    for (Integer r = 1; r <= grid->GetRows(); ++r) {
        s.selected.push_back(grid->GetRowSelected(r));
        // Values are read by data column, so moving a column changes the order above but leaves
        // this list as it was.
        for (Integer c = 1; c <= grid->GetCols(); ++c)
            s.values.push_back(VarToStr(grid->ReadCellValue(c, r)));
    }
    return s;
}

} // namespace

TEST(GDGridAssign, AGridTakesOverAnotherWholly)
{
    GridOnForm form;
    Shape(form.grid);
    TgdGrid* other = form.AddGrid();
    std::vector<Integer> movedTo;
    // Connected before Assign, so that the moves made while taking over are recorded.
    other->OnColMoved = [&](TObject*, Integer to, Integer, bool) { movedTo.push_back(to); };
    other->Assign(form.grid);
    Shown theirs = ShownBy(form.grid), mine = ShownBy(other);
    // The order and widths are also spelled out because comparing the two snapshots alone would
    // pass if Shape had failed to change the source. The hidden column 5 keeps its position and
    // counts as width 0.
    EXPECT_EQ(mine.order, (std::vector<Integer>{3, 1, 2, 4, 5, 6}));
    EXPECT_EQ(mine.widths, (std::vector<Integer>{64, 64, 100, 64, 0, 64}));
    EXPECT_EQ(mine, theirs);
    EXPECT_EQ(other->GetSelectionKind(), 2);
    // The three columns whose position changed are reported where they are now.
    std::sort(movedTo.begin(), movedTo.end());
    // Sorting leaves the sequence of the reports open, but a missing, repeated or extra report
    // still fails. Columns 3, 1 and 2 now stand at 1, 2 and 3; columns 4 to 6 stayed and must not
    // be reported.
    EXPECT_EQ(movedTo, (std::vector<Integer>{1, 2, 3}));
}

// The snapshots before and after show that a refused source leaves the grid untouched, not merely
// that the call throws.
TEST(GDGridAssign, OnlyAGridCanBeAssigned)
{
    GridOnForm form;
    Shape(form.grid);
    Shown before = ShownBy(form.grid);
    TFont font;
    EXPECT_THROW(form.grid->Assign(&font), EConvertError);
    EXPECT_EQ(ShownBy(form.grid), before);
}

TEST(GDGridAssign, DefaultRowHeightFollowsWhateverTheColumns)
{
    GridOnForm form;
    TgdGrid* other = form.AddGrid();
    other->SetDefaultRowHeight(22);
    other->GetCol(1)->SetWidth(90);
    // Only the row kind is named, so the height of 22 comes across while column 1 keeps its 64
    // instead of taking the other grid's 90.
    form.grid->AssignProperties(other, {pkRows}, false);
    EXPECT_EQ(form.grid->GetDefaultRowHeight(), 22);
    EXPECT_EQ(form.grid->GetCol(1)->GetWidth(), 64);
}

TEST(GDGridAssign, CellDataGrowsTheStoreAndIgnoresItself)
{
    GridOnForm form;
    Shape(form.grid);
    TgdGrid* small = form.AddGrid();
    small->SetCols(2);
    small->SetRows(2);
    small->AssignCellData(form.grid);
    // Read from the store itself, because cell (6, 4) lies beyond the 2 by 2 size given to the
    // small grid.
    EXPECT_EQ(small->GetStore()->GetValue(6, 4).AsString(), "6/4");
    Shown before = ShownBy(form.grid);
    form.grid->AssignCellData(form.grid);
    EXPECT_EQ(ShownBy(form.grid), before);
}

TEST(GDGridAssign, ResettingTheGridKindKeepsTheColumns)
{
    GridOnForm form;
    TgdGrid* grid = form.grid;
    grid->SetCols(7);
    grid->SetColor(clYellow);
    grid->SetHeadingColor(clRed);
    grid->SetLineColor(clBlue);
    grid->GetCol(7)->SetColor(clGreen);
    grid->GetCol(7)->SetWidth(30);
    grid->ResetProperties({pkGrid});
    // Compared with a newly made grid, so the check follows the default colour if that changes.
    EXPECT_EQ(grid->GetColor(), TgdGrid(nullptr).GetColor());
    EXPECT_EQ(grid->GetHeadingColor(), clBtnFace);
    EXPECT_EQ(grid->GetLineColor(), clSilver);
    EXPECT_EQ(grid->GetCols(), 7);
    EXPECT_EQ(grid->GetCol(7)->GetColor(), clGreen);
    EXPECT_EQ(grid->GetCol(7)->GetWidth(), 30);
}

TEST(GDGridAssign, RestoringDefaultsDropsTheValues)
{
    GridOnForm form;
    Shape(form.grid);
    form.grid->RestoreDefaults();
    EXPECT_FALSE(form.grid->GetStoreData());
    // Shape wrote "1/1" here, so an empty value shows that the stored one is gone.
    EXPECT_TRUE(VarIsEmpty(form.grid->ReadCellValue(1, 1)));
    EXPECT_EQ(form.grid->GetCols(), 4);
    EXPECT_EQ(form.grid->GetSelectionKind(), 0);
}

TEST(GDGridAssign, ResettingSingleProperties)
{
    GridOnForm form;
    TgdGrid* grid = form.grid;
    grid->SetResizeCols(rcAll);
    // Differs from a new grid's 64 on purpose: the width reset below must arrive at 64, not at
    // this 50.
    grid->SetDefaultColWidth(50);
    grid->GetCol(1)->SetWidth(80);
    grid->GetCol(2)->SetColor(clRed);
    grid->SetRowColor(2, clRed);
    grid->SetCellColor(3, 3, clRed);
    grid->SetRowSelected(1, true);

    grid->ResetAllProps({});   // nothing named: nothing changes
    EXPECT_EQ(grid->GetCol(1)->GetWidth(), 80);
    EXPECT_TRUE(grid->GetRowSelected(1));

    // All columns sized together go back to a new grid's width at once.
    grid->ResetAllProps({piWidth, piSelected});
    for (Integer c = 1; c <= 4; ++c)
        EXPECT_EQ(grid->GetColWidths(c), 64) << c;
    EXPECT_FALSE(grid->GetRowSelected(1));
    EXPECT_EQ(grid->GetSelectionKind(), 0);
    // The colours set above must outlast this reset, since only width and selection were named.
    EXPECT_EQ(grid->GetCol(2)->GetColor(), clRed);

    grid->ResetAllProps({piColor});
    EXPECT_EQ(grid->GetCol(2)->GetColor(), gdNoColor);
    EXPECT_EQ(grid->GetRowColor(2), gdNoColor);
    EXPECT_EQ(grid->GetCellColor(3, 3), gdNoColor);
    // Once its last setting is reset, a cell or row keeps no entry of its own: the set of cell
    // properties is empty and row 2 has no row object.
    EXPECT_EQ(grid->GetCellPropSet().GetCount(), 0);
    EXPECT_EQ(grid->GetGridRows().GetRow(2), nullptr);
}

// A running copy keeps the source's data coordinates. A copy being designed takes each cell at its
// display position: the columns are shown as 2 3 1 4 and the rows as 1 3 4 2, so data cell (1, 2)
// lands at (3, 4).
TEST(GDGridAssign, BeingDesignedCellsAndValuesGoWhereTheSourceShowsThem)
{
    GridOnForm form;
    TgdGrid* source = form.grid;
    source->SetStoreData(true);
    source->WriteCellValue(1, 2, Variant(String("moved")));
    source->SetCellColor(1, 2, clRed);
    source->WriteCellValue(4, 4, Variant(String("stays")));
    // Data cell (1, 2) is shown at column 3, row 4; (4, 4) at column 4, row 3.
    source->SetDisplayCol(1, 3);
    source->SetRowDisplayRow(2, 4);
    for (bool designing : {false, true}) {
        SCOPED_TRACE(designing ? "designing" : "running");
        TgdGrid* copy = form.AddGrid();
        // Must come before Assign, which places the cells according to this state.
        copy->SetDesigning(designing);
        copy->Assign(source);
        TPoint moved = designing ? TPoint{3, 4} : TPoint{1, 2};
        TPoint stays = designing ? TPoint{4, 3} : TPoint{4, 4};
        EXPECT_EQ(VarToStr(copy->ReadCellValue(moved.X, moved.Y)), "moved");
        EXPECT_EQ(copy->GetCellColor(moved.X, moved.Y), clRed);
        EXPECT_EQ(VarToStr(copy->ReadCellValue(stays.X, stays.Y)), "stays");
        // Counts the red cells over the whole copy, so a colour left behind at the old place as
        // well as the new one is caught.
        Integer others = 0;
        for (Integer c = 1; c <= copy->GetCols(); ++c)
            for (Integer r = 1; r <= copy->GetRows(); ++r)
                others += copy->GetCellColor(c, r) == clRed ? 1 : 0;
        EXPECT_EQ(others, 1);
        delete copy;
    }
}

TEST(GDGridAssign, TakingOverASelectionReportsItOnceWhenItDiffers)
{
    enum Kind { Rows, Cols, Range };
    auto select = [](TgdGrid* g, Kind kind) {
        if (kind == Rows)
            g->SelectRows(3, 4);
        else if (kind == Cols)
            g->SelectCols(2, 3);
        else {
            g->StartRangeAt(2, 2);
            g->ExtendRangeTo(4, 4);
        }
    };
    // Indexed by Kind, so the entries must stay in the order of that enum.
    const TgdSelectType reported[] = {sctRows, sctCols, sctCells};
    for (Kind kind : {Rows, Cols, Range}) {
        for (bool alreadyEqual : {false, true}) {
            SCOPED_TRACE(std::to_string(Integer(kind)) + (alreadyEqual ? " equal before" : " empty before"));
            GridOnForm form;
            form.grid->SetCols(5);
            form.grid->SetRows(5);
            select(form.grid, kind);
            TgdGrid* other = form.AddGrid();
            other->SetCols(5);
            other->SetRows(5);
            if (alreadyEqual)
                select(other, kind);
            // Connected only after the copy has made its own selection, so that just the events
            // raised by Assign are counted.
            std::vector<TgdSelectType> events;
            other->OnSelectChanged = [&](TObject*, TgdSelectType type, bool) { events.push_back(type); };
            other->Assign(form.grid);
            // Comparing whole lists checks the number of events as well as their type: rows 3 to 4
            // taken over by an empty grid give exactly one sctRows, and none when the same rows
            // were already selected.
            EXPECT_EQ(events, alreadyEqual ? std::vector<TgdSelectType>{} : std::vector<TgdSelectType>{reported[kind]});
        }
    }
}

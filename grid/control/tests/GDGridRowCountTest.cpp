// What follows a change of the row or column count: the insert row given and taken by the
// data-aware hooks, the heights of the row that stops being the last one, the frozen heading
// when rows come back, and the scroll bars after columns are deleted.
#include "grid/control/tests/GridControlTestSupport.h"

#include "platform/core/Variant.h"

#include <gtest/gtest.h>

using namespace gctest;

namespace {

std::string Num(Integer v) { return std::to_string(v); }

struct CountEvents {
    std::vector<std::string> log;
    explicit CountEvents(TgdGrid* g)
    {
        g->OnRowCountChanged = [this](TObject*, Integer o, Integer n) {
            log.push_back("RowCountChanged(" + Num(o) + "," + Num(n) + ")");
        };
        g->OnInsertRow = [this](TObject*, Integer r, bool) { log.push_back("InsertRow(" + Num(r) + ")"); };
        g->OnDeleteRow = [this](TObject*, Integer r, bool) { log.push_back("DeleteRow(" + Num(r) + ")"); };
    }
};

} // namespace

TEST(GDGridRowCount, TheInsertRowIsTakenAndGivenByTheHooks)
{
    GridOnForm f;
    TgdGrid* g = f.grid;
    g->SetGridMode(gmEditInsert);
    g->SetRows(3);
    CountEvents events(g);
    // The insert row becomes the fourth row; the display keeps its rows.
    g->EndInsertRow();
    EXPECT_EQ(events.log, (std::vector<std::string>{"RowCountChanged(3,4)", "InsertRow(4)"}));
    EXPECT_EQ(g->GetRows(), 4);
    EXPECT_EQ(g->GetRowCount(), 5);
    EXPECT_FALSE(g->GetInsertRowShown());
    g->EndInsertRow();
    EXPECT_EQ(g->GetRows(), 4);
    // A new insert row shows below the rows.
    g->BeginInsertRow();
    EXPECT_TRUE(g->GetInsertRowShown());
    EXPECT_EQ(g->GetRows(), 4);
    EXPECT_EQ(g->GetRowCount(), 6);
    // Outside gmEditInsert neither hook does anything.
    g->SetGridMode(gmEdit);
    Integer count = g->GetRowCount();
    g->BeginInsertRow();
    g->EndInsertRow();
    EXPECT_EQ(g->GetRowCount(), count);
}

TEST(GDGridRowCount, TheRowThatStopsBeingLastTakesItsOwnHeight)
{
    GridOnForm f;
    TgdGrid* g = f.grid;
    g->SetDefaultRowHeight(20);
    g->SetHeadingHeight(30);
    g->SetGridMode(gmEditInsert);
    g->SetRows(0);
    ASSERT_EQ(g->GetRowCount(), 2);
    EXPECT_EQ(g->GetRowHeights(0), 30);
    EXPECT_EQ(g->GetFixedRows(), 1);
    g->SetRows(2);
    // The row that was the insert row is a data row of the default height; the heading
    // keeps its own height and stays frozen.
    EXPECT_EQ(g->GetRowHeights(1), 20);
    EXPECT_EQ(g->GetRowHeights(0), 30);
    EXPECT_EQ(g->GetFixedRows(), 1);
    // A hidden last row keeps no height when rows come after it.
    g->SetRowVisible(2, false);
    g->SetRows(4);
    EXPECT_EQ(g->GetRowHeights(g->DisplayRowOf(2)), 0);
    EXPECT_EQ(g->GetRowHeights(g->DisplayRowOf(3)), 20);
}

TEST(GDGridRowCount, DeletingColumnsAppliesTheCountWithItsScrollBars)
{
    GridOnForm f(300, 150);
    TgdGrid* g = f.grid;
    g->SetCols(10);
    g->SetFixedColCount(2);
    f.Painted();
    ASSERT_TRUE(g->NeedsHorzScrollBar());
    g->DeleteCols(3, 10);
    f.Painted();
    EXPECT_EQ(g->GetCols(), 2);
    EXPECT_FALSE(g->NeedsHorzScrollBar());
    // Two frozen columns asked for on two columns: all but the last stay frozen.
    EXPECT_EQ(g->GetFixedCols(), 2);
}

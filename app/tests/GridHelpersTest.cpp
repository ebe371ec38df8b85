// Filling a plain grid from a statement and dressing its columns from a heading list.
#include "DemoFixture.h"

#include "grid/base/GDColumns.h"
#include "grid/control/GDGrid.h"
#include "platform/ui/testing/TestRobot.h"

namespace {

namespace pt = plat::test;
using apptest::DemoAppDir;

String Cell(TgdGrid* grid, Integer col, Integer row)
{
    return VarToStr(grid->ReadCellValue(col, row));
}

struct TwoGrids {
    pt::PlatformScope platform;
    TForm* form = new TForm(Application);
    TgdGrid* grid = new TgdGrid(form);
    TgdGrid* mirror = new TgdGrid(form);
    TwoGrids()
    {
        grid->SetParent(form);
        mirror->SetParent(form);
        grid->SetStoreData(true);   // the grid keeps the values written into it
    }
};

TEST(AppGridHelpers, FillGridFromSQLAppendsAtMostColsColumnsAsText)
{
    DemoAppDir dir;
    TwoGrids g;
    g.grid->SetCols(2);
    g.grid->SetRows(1);
    g.grid->WriteCellValue(1, 1, Variant("kept"));
    FillGridFromSQL("Select GBarcode, GSalePrice, GNameX From KV_GOODLIST Where GID In (1, 2) Order By GID",
                    g.grid);
    ASSERT_EQ(g.grid->GetRows(), 3);
    EXPECT_EQ(Cell(g.grid, 1, 1), "kept");
    EXPECT_EQ(Cell(g.grid, 1, 2), "8412340000374");
    EXPECT_EQ(g.grid->ReadCellValue(2, 2).Type(), varString);
    EXPECT_EQ(Cell(g.grid, 2, 3), "4.95");
    EXPECT_EQ(g.grid->GetCols(), 2);

    // A statement that fails fills nothing and shows nothing.
    FillGridFromSQL("Select Nothing From NoSuchTable", g.grid);
    EXPECT_EQ(g.grid->GetRows(), 3);
    EXPECT_TRUE(pt::MessageBoxes().empty());
}

TEST(AppGridHelpers, SetGridHeadingsBuildsBothGrids)
{
    TwoGrids g;
    g.grid->SetCols(5);
    g.grid->SetRows(4);
    g.mirror->SetCols(3);
    g.mirror->SetRows(2);
    g.grid->SetFixedColCount(1);
    SetGridHeadings(g.grid, "F|   商品条码   |数量|", g.mirror);

    struct Case {
        Integer col;
        const char* heading;
        Integer width;
        bool visible;
    } cases[] = {
        {1, "F", 10, false},
        {2, "   商品条码   ", 140, true},
        {3, "数量", 40, true},
    };
    ASSERT_EQ(g.grid->GetCols(), 3);
    ASSERT_EQ(g.mirror->GetCols(), 3);
    EXPECT_EQ(g.grid->GetRows(), 0);
    EXPECT_EQ(g.mirror->GetRows(), 0);
    for (const Case& c : cases) {
        TgdCol* col = g.grid->GetCol(Variant(c.col));
        TgdCol* m = g.mirror->GetCol(Variant(c.col));
        EXPECT_EQ(col->GetHeading(), c.heading) << c.col;
        EXPECT_EQ(m->GetHeading(), "") << c.col;
        EXPECT_EQ(col->GetWidth(), c.width) << c.col;
        EXPECT_EQ(m->GetWidth(), c.width) << c.col;
        EXPECT_EQ(col->GetVisible(), c.visible) << c.col;
        EXPECT_EQ(m->GetVisible(), c.visible) << c.col;
        EXPECT_TRUE(col->GetReadOnly()) << c.col;
    }
    EXPECT_EQ(g.mirror->GetFixedColCount(), 1);
}

} // namespace

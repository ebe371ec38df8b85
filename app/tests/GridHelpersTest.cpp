// Filling a plain grid from a statement and dressing the columns of a plain or a bound
// grid from a heading list.
#include "DemoFixture.h"

#include "grid/base/GDColumns.h"
#include "grid/control/GDGrid.h"
#include "dbgrid/GDDBGrid.h"
#include "platform/core/Strings.h"
#include "platform/data/MemoryDataSet.h"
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


// A data-aware grid of the given width bound to a dataset of `fields` text fields
// ("F1".."Fn", one record), beside a plain mirror grid.
struct BoundGrid {
    pt::PlatformScope platform;
    TForm* form = new TForm(Application);
    TMemoryDataSet* data = new TMemoryDataSet(form);
    TDataSource* source = new TDataSource(form);
    TgdDBGrid* grid = new TgdDBGrid(form);
    TgdGrid* mirror = new TgdGrid(form);
    BoundGrid(Integer fields, Integer width)
    {
        form->SetBounds(0, 0, 900, 400);
        for (Integer f = 1; f <= fields; ++f)
            data->GetFieldDefs()->Add("F" + IntToStr(f), ftString, 10);
        data->CreateDataSet();
        data->AppendRecord({Variant("a")});
        source->SetDataSet(data);
        grid->SetBounds(0, 0, width, 200);
        grid->SetParent(form);
        mirror->SetParent(form);
        grid->SetDataSource(source);
    }
    TgdCol* Col(Integer c) { return grid->GetCol(Variant(c)); }
};

TEST(AppGridHelpers, SetDBGridHeadingsDressesTheBoundColumns)
{
    // Per column: -1 hidden, else the shown width; `widened` the last column's extra 120.
    struct Case {
        const char* headings;
        Integer fields, gridWidth, charWidth;
        std::vector<Integer> widths;
        std::vector<String> titles;   // of the headed columns
    };
    const Case cases[] = {
        // "F" hides the first column; 120 of 400 visible leaves room: the last one widens.
        {"F|Nombre|Precio", 3, 400, 10, {-1, 60, 180}, {"F", "Nombre", "Precio"}},
        // Columns without a heading are hidden; the widened last column is one of them.
        {"F|Nombre|Precio", 5, 900, 10, {-1, 60, 60, -1, -1}, {"F", "Nombre", "Precio"}},
        // A Chinese character counts two bytes, the blanks count too.
        {"  商品  |Precio", 2, 200, 10, {80, 60}, {"  商品  ", "Precio"}},
        {"  商品  |Precio", 2, 200, 7, {56, 42}, {"  商品  ", "Precio"}},
        // Exactly the grid's width less 120 visible: not below, so nothing widens …
        {"Nombre|Precio", 2, 240, 10, {60, 60}, {"Nombre", "Precio"}},
        // … one pixel more of grid and it does.
        {"Nombre|Precio", 2, 241, 10, {60, 180}, {"Nombre", "Precio"}},
        // More headings than columns: the extra ones are dropped.
        {"Uno|Dos|Tres", 2, 100, 10, {30, 30}, {"Uno", "Dos"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(String(c.headings) + " on " + IntToStr(c.fields) + " columns, " + IntToStr(c.gridWidth));
        BoundGrid g(c.fields, c.gridWidth);
        ASSERT_EQ(g.grid->GetCols(), c.fields);
        const Integer lastDefault = g.Col(c.fields)->GetWidth();
        SetDBGridHeadings(g.grid, c.headings, nullptr, c.charWidth);
        for (Integer col = 1; col <= c.fields; ++col) {
            SCOPED_TRACE(col);
            const Integer expected = c.widths[size_t(col - 1)];
            EXPECT_EQ(g.Col(col)->GetVisible(), expected >= 0);
            if (expected >= 0) {
                EXPECT_EQ(g.Col(col)->GetWidth(), expected);
            }
            if (col <= Integer(c.titles.size())) {
                EXPECT_EQ(g.Col(col)->GetHeading(), c.titles[size_t(col - 1)]);
            }
        }
        if (c.fields == 5) {   // the hidden last column took the 120
            EXPECT_EQ(g.Col(5)->GetWidth(), lastDefault + 120);
        }
    }
}

TEST(AppGridHelpers, SetDBGridHeadingsGivesTheMirrorTheColumnsLayout)
{
    BoundGrid g(4, 900);
    g.grid->SetFixedColCount(1);
    g.mirror->SetCols(9);
    SetDBGridHeadings(g.grid, "F|Nombre|  商品  ", g.mirror, 10);
    ASSERT_EQ(g.mirror->GetCols(), 4);
    EXPECT_EQ(g.mirror->GetFixedColCount(), 1);
    const bool visible[] = {false, true, true, false};
    for (Integer c = 1; c <= 4; ++c)
        EXPECT_EQ(g.mirror->GetCol(Variant(c))->GetVisible(), visible[c - 1]) << c;
    EXPECT_EQ(g.mirror->GetCol(Variant(2))->GetWidth(), 60);
    EXPECT_EQ(g.mirror->GetCol(Variant(3))->GetWidth(), 80);
    // The mirror keeps its own headings.
    EXPECT_NE(g.mirror->GetCol(Variant(2))->GetHeading(), "Nombre");
}

} // namespace

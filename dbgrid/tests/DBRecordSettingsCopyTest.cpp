// Record-keyed row and cell settings taken over by another grid (assignment) and scaled
// with the grid.

#include "dbgrid/tests/DBGridTestSupport.h"

#include "platform/gfx/Graphics.h"

#include <gtest/gtest.h>

using namespace dbtest;

namespace {

Variant Key(DBGridOnForm<>& f, Integer k) { return Variant(f.BookmarkOf(k)); }

TFont* RowFont(TgdCustomDBGrid* g, const Variant& dataRow)
{
    return FromPropVariant<TFont*>(g->GetDBRowPropValue(dataRow, piFont));
}

TFont* CellFont(TgdCustomDBGrid* g, Integer dataCol, const Variant& dataRow)
{
    return FromPropVariant<TFont*>(g->GetDBCellPropValue(dataCol, dataRow, piFont));
}

void GiveOwnFonts(DBGridOnForm<>& f)
{
    TFont font;
    font.SetName("Arial");
    font.SetSize(10);
    ASSERT_TRUE(f.grid->SetDBRowPropValue(Key(f, 4), piFont, ToPropVariant(&font)));
    font.SetSize(8);
    ASSERT_TRUE(f.grid->SetDBCellPropValue(2, Key(f, 6), piFont, ToPropVariant(&font)));
}

}  // namespace

// A grid given another grid on the same dataset takes copies of its records' settings; a
// source on another dataset (whose bookmarks name other records) passes none.
TEST(DBRecordSettingsCopy, AssignTakesTheSettingsOfTheSameRecords)
{
    DBGridOnForm<> f(30);
    f.Bind();
    TgdDBRow(f.grid, Key(f, 3)).SetColor(clRed);
    TgdDBCell(f.grid, 2, Key(f, 5)).SetColor(clBlue);
    GiveOwnFonts(f);

    auto* copy = new TgdDBGrid(f.form);
    copy->SetParent(f.form);
    copy->Assign(f.grid);
    ASSERT_EQ(copy->GetDataSource(), f.src);
    EXPECT_EQ(TgdDBRow(copy, Key(f, 3)).GetColor(), clRed);
    EXPECT_EQ(TgdDBCell(copy, 2, Key(f, 5)).GetColor(), clBlue);
    EXPECT_EQ(TgdDBRow(copy, Key(f, 5)).GetColor(), TColor(gdNoColor));
    ASSERT_NE(RowFont(copy, Key(f, 4)), nullptr);
    EXPECT_EQ(RowFont(copy, Key(f, 4))->GetSize(), 10);
    EXPECT_NE(RowFont(copy, Key(f, 4)), RowFont(f.grid, Key(f, 4)));
    ASSERT_NE(CellFont(copy, 2, Key(f, 6)), nullptr);
    EXPECT_EQ(CellFont(copy, 2, Key(f, 6))->GetSize(), 8);
    EXPECT_EQ(copy->GetRecordRowPropCount(), 2);
    EXPECT_EQ(copy->GetRecordCellPropCount(), 2);
    // The copies are the new grid's own: changing one leaves the source alone.
    TgdDBRow(copy, Key(f, 3)).SetColor(clGreen);
    EXPECT_EQ(TgdDBRow(f.grid, Key(f, 3)).GetColor(), clRed);

    // A grid on another dataset: the assigned grid shows that dataset now, with that
    // grid's settings and none of the earlier ones.
    TMemoryDataSet other(f.form);
    FillArticles(other, 30);
    TDataSource otherSource(f.form);
    otherSource.SetDataSet(&other);
    auto* elsewhere = new TgdDBGrid(f.form);
    elsewhere->SetParent(f.form);
    elsewhere->SetDataSource(&otherSource);
    other.First();
    TgdDBRow(elsewhere, Variant(other.GetBookmark())).SetColor(clYellow);
    copy->Assign(elsewhere);
    ASSERT_EQ(copy->GetDataSource(), &otherSource);
    EXPECT_EQ(copy->GetRecordRowPropCount(), 1);
    EXPECT_EQ(copy->GetRecordCellPropCount(), 0);
    EXPECT_EQ(TgdDBRow(copy, Variant(other.GetBookmark())).GetColor(), clYellow);
}

// Scaling a bound grid scales the own fonts of its records' rows and cells, and its row
// height.
TEST(DBRecordSettingsCopy, ScalingReachesTheRecordsFonts)
{
    DBGridOnForm<> f(30);
    f.Bind();
    GiveOwnFonts(f);
    f.grid->SetAutoScale(true);
    const Integer height = f.grid->GetDefaultRowHeight();
    f.grid->ScaleBy(2, 1);
    ASSERT_NE(RowFont(f.grid, Key(f, 4)), nullptr);
    EXPECT_EQ(RowFont(f.grid, Key(f, 4))->GetSize(), 20);
    ASSERT_NE(CellFont(f.grid, 2, Key(f, 6)), nullptr);
    EXPECT_EQ(CellFont(f.grid, 2, Key(f, 6))->GetSize(), 16);
    EXPECT_EQ(f.grid->GetDefaultRowHeight(), 2 * height);
}

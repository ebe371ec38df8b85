// Binding the data-aware grid: the record source switch, columns from the fields, the
// row count, errors, and the first picture of a lookup grid.
#include "DBGridTestSupport.h"

#include <gtest/gtest.h>

using namespace dbtest;

TEST(DBGridBinding, OpenDatasetGivesColumnsAndRows)
{
    DBGridOnForm<> f;
    EXPECT_EQ(f.grid->GetDatasetType(), dstBDE);
    f.Bind();
    EXPECT_EQ(f.grid->GetDatasetType(), dstStandard) << "no engine dataset: the standard source";
    ASSERT_EQ(f.grid->GetCols(), 3);
    EXPECT_EQ(f.grid->GetCol(Variant(1))->GetHeading(), "Article");
    EXPECT_EQ(f.grid->GetCol(Variant(2))->GetHeading(), "Description");
    EXPECT_EQ(f.grid->GetCol(Variant(3))->GetHeading(), "Price");
    EXPECT_EQ(f.grid->GetRows(), f.grid->VisibleRecordCount());
    EXPECT_EQ(f.grid->GetDBRows(), 50);
    EXPECT_EQ(f.Cell(1, 1), "C01");
    EXPECT_EQ(f.Cell(2, 3), "Name 3");
    EXPECT_EQ(f.grid->GetCurrentDataRow(), 1);
    EXPECT_EQ(f.grid->GetCurrentBookmark(), f.BookmarkOf(1));
}

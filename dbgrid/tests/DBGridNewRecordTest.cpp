// Tab wrapping on a record that is new and not posted yet: the cell wraps within the record
// where leaving it would drop or post the record.

#include "dbgrid/tests/DBGridTestSupport.h"

#include <gtest/gtest.h>

using namespace dbtest;

// Shift+Tab before the first column of the record appended at the end wraps to its last
// column (moving back would drop the new record or post it half typed); Tab past the last
// column of a record inserted among the others wraps to its first column.
TEST(DBGridNewRecord, TabWrappingKeepsTheRecordBeingAdded)
{
    DBGridOnForm<> f(5);
    EditAtTheLastRecord(f);

    plat::test::PressKeys("Ctrl+Right");
    plat::test::PressKeys("Tab");
    ASSERT_EQ(f.ds->GetState(), dsInsert);
    ASSERT_EQ(f.grid->GetCurrentDataCol(), 1);
    f.ds->FieldByName("Code")->SetAsString("C06");
    plat::test::PressKeys("Shift+Tab");
    EXPECT_EQ(f.ds->GetState(), dsInsert);
    EXPECT_EQ(f.grid->GetCurrentDataCol(), 3);
    EXPECT_EQ(f.ds->FieldByName("Code")->GetAsString(), "C06");
    EXPECT_EQ(f.ds->GetRecordCount(), 5);
    plat::test::PressKeys("Shift+Tab");
    EXPECT_EQ(f.grid->GetCurrentDataCol(), 2);
    plat::test::PressKeys("Escape");
    ASSERT_EQ(f.ds->GetState(), dsBrowse);
    EXPECT_EQ(f.ds->GetRecordCount(), 5);

    f.ds->First();
    f.ds->Next();
    plat::test::RunUntilIdle();
    f.ds->Insert();
    plat::test::RunUntilIdle();
    ASSERT_EQ(f.ds->GetState(), dsInsert);
    plat::test::PressKeys("Ctrl+Right");
    ASSERT_EQ(f.grid->GetCurrentDataCol(), 3);
    plat::test::PressKeys("Tab");
    EXPECT_EQ(f.ds->GetState(), dsInsert);
    EXPECT_EQ(f.grid->GetCurrentDataCol(), 1);
    EXPECT_EQ(f.grid->GetCurrentBookmark(), f.ds->GetBookmark());
    plat::test::PressKeys("Escape");
    EXPECT_EQ(f.ds->GetRecordCount(), 5);
    // A record already posted is left as before: Tab past its last column goes on.
    plat::test::PressKeys("Ctrl+Right");
    plat::test::PressKeys("Tab");
    EXPECT_EQ(f.grid->GetCurrentDataCol(), 1);
    EXPECT_EQ(f.Code(), "C03");
}

// Up from a record appended at the end, or Down from one inserted among the others, while
// nothing was typed into it: ending the edit drops the record and puts the grid back on the
// record it was added beside, and the key goes no further. A typed record is posted and
// the key moves on from it.
TEST(DBGridNewRecord, RowKeysOffANewRecordDroppedStayWhereItWasAdded)
{
    DBGridOnForm<> f(5);
    EditAtTheLastRecord(f);

    plat::test::PressKeys("Down");
    ASSERT_EQ(f.ds->GetState(), dsInsert);
    plat::test::PressKeys("Up");
    EXPECT_EQ(f.ds->GetState(), dsBrowse);
    EXPECT_EQ(f.ds->GetRecordCount(), 5);
    EXPECT_EQ(f.Code(), "C05");
    EXPECT_EQ(f.grid->GetCurrentBookmark(), f.ds->GetBookmark());

    plat::test::PressKeys("Down");
    ASSERT_EQ(f.ds->GetState(), dsInsert);
    f.ds->FieldByName("Code")->SetAsString("C06");
    plat::test::PressKeys("Up");
    EXPECT_EQ(f.ds->GetState(), dsBrowse);
    EXPECT_EQ(f.ds->GetRecordCount(), 6);
    EXPECT_EQ(f.Code(), "C05") << "posted, then one record up";

    f.ds->First();
    f.ds->Next();
    plat::test::RunUntilIdle();
    f.ds->Insert();
    plat::test::RunUntilIdle();
    ASSERT_EQ(f.ds->GetState(), dsInsert);
    plat::test::PressKeys("Down");
    EXPECT_EQ(f.ds->GetState(), dsBrowse);
    EXPECT_EQ(f.ds->GetRecordCount(), 6);
    EXPECT_EQ(f.Code(), "C02");
    EXPECT_EQ(f.grid->GetCurrentBookmark(), f.ds->GetBookmark());
}

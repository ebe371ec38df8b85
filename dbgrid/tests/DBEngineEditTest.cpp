// New and edited records in a grid over an engine dataset: where the window makes room
// for a record being inserted or appended, how it gives the room back when the edit ends,
// and how it follows an edited record that moved in the order.

#include "dbgrid/tests/DBEngineTestSupport.h"

#include <gtest/gtest.h>

using namespace dbtest;

namespace {

std::vector<String> With(std::vector<String> codes, const std::vector<String>& more)
{
    codes.insert(codes.end(), more.begin(), more.end());
    return codes;
}

}  // namespace

// A top record near the end of the records: the window ends with the last record and the
// record's row comes as high as the rows allow, rather than the first row.
TEST(DBEngineEdit, ATopRecordNearTheEndComesAsHighAsTheRowsAllow)
{
    Form f;
    EngineGrid<> e(f.form, 10, 5);
    TgdDBGrid* grid = e.grid;
    grid->SetGridMode(gmEditInsert);
    plat::test::RunUntilIdle();
    ASSERT_GT(grid->GetMaxTopRow(), grid->GetFixedRows());
    grid->SetTopDataRow(Variant(e.BookmarkOf("C09")));
    EXPECT_EQ(grid->GetTopRow(), grid->GetMaxTopRow());
}

// In gmEditInsert the row below the records is the new-record row: appending turns it into
// the new record's row and the window takes one record more while the edit lasts.
TEST(DBEngineEdit, AnAppendInEditInsertModeTakesTheInsertRow)
{
    Form f;
    EngineGrid<> e(f.form, 10, 5);
    TgdDBGrid* grid = e.grid;
    grid->SetGridMode(gmEditInsert);
    grid->SetFocus();
    e.ds->Last();
    plat::test::RunUntilIdle();
    ASSERT_TRUE(grid->GetInsertRowShown());
    ASSERT_EQ(e.Shown(), Codes(6, 10));

    plat::test::PressKeys("Down");
    ASSERT_EQ(e.ds->GetState(), dsInsert);
    EXPECT_FALSE(grid->GetInsertRowShown()) << "the insert row is the new record's row";
    EXPECT_EQ(e.Source()->GetSlotCapacity(), 6);
    EXPECT_EQ(e.Shown(), With(Codes(6, 10), {""}));
    EXPECT_EQ(grid->GetCurrentDataRow(), 6);
    EXPECT_EQ(grid->GetTopRow(), grid->GetMaxTopRow()) << "the last rows in view, the new one below them";
    EXPECT_LE(6, grid->GetTopRow() + grid->FullVisibleRowCount() - 1);

    plat::test::TypeText("NEW");
    plat::test::PressKeys("Up");
    ASSERT_EQ(e.ds->GetState(), dsBrowse);
    EXPECT_EQ(e.Source()->GetSlotCapacity(), grid->VisibleRecordCount()) << "the room is given back";
    EXPECT_EQ(e.Shown(), With(Codes(7, 10), {"NEW"}));
    EXPECT_TRUE(grid->GetInsertRowShown());
    EXPECT_EQ(e.Current(), "C10");
    EXPECT_EQ(grid->GetCurrentDataRow(), 4);

    // Another append through the keys, cancelled: the window is as it was.
    plat::test::PressKeys("Down");
    plat::test::PressKeys("Down");
    ASSERT_EQ(e.ds->GetState(), dsInsert);
    EXPECT_EQ(e.Shown(), With(Codes(7, 10), {"NEW", ""}));
    e.ds->Cancel();
    EXPECT_EQ(e.Source()->GetSlotCapacity(), 5);
    EXPECT_EQ(e.Shown(), With(Codes(7, 10), {"NEW"}));
    EXPECT_TRUE(grid->GetInsertRowShown());
    EXPECT_EQ(e.Current(), "NEW");
    EXPECT_EQ(e.Source()->GetRecordCount(), 11);
}

// A grid scrolled to its end (its last row partly in view): a record inserted there moves
// the rows above it up, so the rows in view stay where they were and the new row stands
// where the current record was; appending scrolls the new row into view.
TEST(DBEngineEdit, AnInsertAtTheEndMovesTheRowsAboveUp)
{
    Form f;
    EngineGrid<> e(f.form, 20, 5);
    TgdDBGrid* grid = e.grid;
    grid->SetHeight(RowHeight * 6 + RowHeight / 2);
    grid->SetGridMode(gmEdit);
    grid->SetFocus();
    e.ds->Last();
    e.ds->MoveBy(-2);
    plat::test::RunUntilIdle();
    ASSERT_EQ(e.Shown(), Codes(15, 20));
    ASSERT_EQ(grid->GetTopRow(), 2);
    ASSERT_EQ(e.Current(), "C18");

    plat::test::PressKeys("Insert");
    ASSERT_EQ(e.ds->GetState(), dsInsert);
    EXPECT_EQ(e.Shown(), (std::vector<String>{"C16", "C17", "", "C18", "C19", "C20"}));
    EXPECT_EQ(grid->GetTopRow(), 1) << "C16 still heads the view";
    EXPECT_EQ(grid->GetCurrentDataRow(), 3);
    // Cancelled, the rows and the view are as they were.
    e.ds->Cancel();
    EXPECT_EQ(e.Shown(), Codes(15, 20));
    EXPECT_EQ(grid->GetTopRow(), 2);
    EXPECT_EQ(e.Current(), "C18");

    plat::test::PressKeys("Insert");
    plat::test::TypeText("NEW");
    plat::test::PressKeys("Up");
    EXPECT_EQ(e.Shown(), (std::vector<String>{"C16", "C17", "NEW", "C18", "C19", "C20"}));
    EXPECT_EQ(e.Current(), "C17");

    e.ds->Append();
    EXPECT_EQ(e.Shown(), (std::vector<String>{"C17", "NEW", "C18", "C19", "C20", ""}));
    EXPECT_EQ(grid->GetTopRow(), grid->GetMaxTopRow());
    EXPECT_EQ(grid->GetCurrentDataRow(), 6);
    e.ds->FieldByName("Code")->SetAsString("APP");
    e.ds->Post();
    EXPECT_EQ(e.Shown(), (std::vector<String>{"C17", "NEW", "C18", "C19", "C20", "APP"}));
    EXPECT_EQ(grid->GetCurrentDataRow(), 6);
}

// An edit that moves the record in the dataset's order: the window is laid out anew around
// the record's new place.
TEST(DBEngineEdit, AnEditedRecordThatMovesTakesTheWindowAlong)
{
    Form f;
    EngineGrid<> e(f.form, 10, 5);
    e.ds->SetIndexFieldNames("Code");
    e.grid->SetGridMode(gmEdit);
    e.grid->SetFocus();
    e.ds->SetRecNo(2);
    plat::test::RunUntilIdle();
    plat::test::TypeText("C99");
    plat::test::PressKeys("Up");
    ASSERT_EQ(e.ds->GetState(), dsBrowse);
    EXPECT_EQ(e.Shown(), (std::vector<String>{"C07", "C08", "C09", "C10", "C99"}));
    EXPECT_EQ(e.Current(), "C10") << "one up from the record's new place";
    EXPECT_EQ(e.grid->GetCurrentDataRow(), 4);
    e.ds->First();
    EXPECT_EQ(e.Shown(), (std::vector<String>{"C01", "C03", "C04", "C05", "C06"}));
}

// The user moving onto the insert row appends a record there, as Down on the last record
// does; over a read-only dataset the insert row is not taken and nothing changes.
TEST(DBEngineEdit, MovingOntoTheInsertRowAppendsWhereTheDatasetTakesRecords)
{
    for (const bool readOnly : {false, true}) {
        SCOPED_TRACE(readOnly ? "read-only" : "editable");
        Form f;
        EngineGrid<> e(f.form, 3, 5);
        TgdDBGrid* grid = e.grid;
        grid->SetGridMode(gmEditInsert);
        grid->SetFocus();
        e.ds->SetReadOnly(readOnly);
        plat::test::RunUntilIdle();
        ASSERT_TRUE(grid->GetInsertRowShown());
        ASSERT_EQ(grid->GetRows(), 3);
        std::vector<String> inserted;
        grid->OnInsertRow = [&](TObject*, const Variant& row, bool) { inserted.push_back(VarToStr(row)); };

        plat::test::Click(grid, CentreOf(grid, 1, 4));
        if (readOnly) {
            EXPECT_EQ(e.ds->GetState(), dsBrowse);
            EXPECT_TRUE(grid->GetInsertRowShown());
            EXPECT_EQ(grid->GetRows(), 3);
            EXPECT_EQ(grid->GetCurrentDataRow(), 1) << "the current cell stays on its record";
            EXPECT_EQ(e.Current(), "C01");
            continue;
        }
        ASSERT_EQ(e.ds->GetState(), dsInsert);
        EXPECT_TRUE(e.ds->Eof()) << "appended, not inserted";
        EXPECT_FALSE(grid->GetInsertRowShown()) << "the insert row is the new record's row";
        EXPECT_EQ(e.Shown(), With(Codes(1, 3), {""}));
        EXPECT_EQ(grid->GetCurrentDataRow(), 4);
        EXPECT_TRUE(inserted.empty()) << "a bound grid reports records, not rows";

        plat::test::TypeText("NEW");
        plat::test::PressKeys("Up");
        ASSERT_EQ(e.ds->GetState(), dsBrowse);
        EXPECT_EQ(e.Shown(), With(Codes(1, 3), {"NEW"}));
        EXPECT_TRUE(grid->GetInsertRowShown());
        EXPECT_EQ(e.Current(), "C03");
    }
}

// The new-record row is there again when the dataset opens again, also after it was closed
// while a record was being appended on that row; the current cell is on the first record.
TEST(DBEngineEdit, TheInsertRowComesBackWhenTheDatasetOpensAgain)
{
    for (bool appending : {false, true}) {
        SCOPED_TRACE(appending ? "closed while appending" : "closed");
        Form f;
        EngineGrid<> e(f.form, 10, 5);
        TgdDBGrid* grid = e.grid;
        grid->SetGridMode(gmEditInsert);
        grid->SetFocus();
        e.ds->Last();
        plat::test::RunUntilIdle();
        if (appending) {
            plat::test::PressKeys("Down");
            ASSERT_EQ(e.ds->GetState(), dsInsert);
            ASSERT_FALSE(grid->GetInsertRowShown());
        }
        e.ds->Close();
        e.ds->Open();
        e.ds->DisableControls();
        for (Integer k = 1; k <= 10; ++k)
            e.ds->AppendRecord({Variant(Format("C%.2d", {k})), Variant("Name " + IntToStr(k)), Variant(k + 0.5)});
        e.ds->First();
        e.ds->EnableControls();
        plat::test::RunUntilIdle();
        EXPECT_TRUE(grid->GetInsertRowShown());
        EXPECT_EQ(grid->GetRows(), 5);
        EXPECT_EQ(grid->GetRowCount(), 7) << "heading, five records, the new-record row";
        EXPECT_EQ(e.Current(), "C01");
        EXPECT_EQ(grid->GetCurrentDataRow(), 1);
    }
}

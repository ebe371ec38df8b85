// What a record's settings decide about its cells wherever the record is: whether a cell
// may be edited, and how its text measures.

#include "dbgrid/tests/DBGridTestSupport.h"

#include "platform/gfx/Graphics.h"

#include <gtest/gtest.h>

using namespace dbtest;

namespace {

Variant Key(DBGridOnForm<>& f, Integer k) { return Variant(f.BookmarkOf(k)); }

}  // namespace

// A record's row ReadOnly, its cells' own ReadOnly and the column's read-only state decide,
// for records in the window and outside it alike; in the window the grid's own decision
// (the one the editor and the keys use) agrees, whichever row shows the record.
TEST(DBRecordCellEdit, TheRecordsSettingsDecideWhetherACellMayBeEdited)
{
    DBGridOnForm<> f(40);
    f.grid->SetGridMode(gmEdit);
    f.Bind();
    for (Integer k : {3, 30}) {
        TgdDBRow(f.grid, Key(f, k)).SetReadOnly(true);
        TgdDBCell(f.grid, 2, Key(f, k)).SetReadOnly(roOff);
    }
    TgdDBCell(f.grid, 1, Key(f, 7)).SetReadOnly(roOn);
    f.grid->GetCol(Variant(3))->SetReadOnly(true);
    struct Case {
        Integer record, dataCol;
        bool editable;
    } cases[] = {
        {3, 1, false},  {3, 2, true},  {3, 3, false},   // a read-only row; its cell made editable
        {30, 1, false}, {30, 2, true},                   // the same outside the window
        {7, 1, false},  {7, 2, true},                    // a cell made read-only on its own
        {5, 1, true},   {5, 3, false},                   // no settings; the read-only column
    };
    for (Integer top : {1, 2}) {
        f.grid->SetTopDataRow(Key(f, top));
        for (const Case& c : cases) {
            const std::string which = Format("record %d column %d top %d", {c.record, c.dataCol, top});
            EXPECT_EQ(f.grid->CanEditDBCell(c.dataCol, Key(f, c.record)), c.editable) << which;
            const Integer row = f.grid->GetDBRowDisplayRow(Key(f, c.record));
            if (row >= 1) {
                EXPECT_EQ(f.grid->IsCellReadOnly(c.dataCol, row), !c.editable) << which;
            }
        }
    }
    // A hidden column is not edited.
    f.grid->GetCol(Variant(2))->SetVisible(false);
    EXPECT_FALSE(f.grid->CanEditDBCell(2, Key(f, 3)));
}

// A record's cell text measures with the record's own font on whichever row shows it; a
// record no row shows measures nothing.
TEST(DBRecordCellEdit, CellTextMeasuresWithTheRecordsFont)
{
    DBGridOnForm<> f(40);
    f.Bind();
    const Integer plain = f.grid->GetDBCellTextHeight(2, Key(f, 5));
    ASSERT_GT(plain, 0);
    EXPECT_EQ(f.grid->GetDBCellLineCount(2, Key(f, 5)), 1);
    TFont big;
    big.Assign(f.grid->GetFont());
    big.SetSize(big.GetSize() * 3);
    ASSERT_TRUE(f.grid->SetDBRowPropValue(Key(f, 4), piFont, ToPropVariant(&big)));
    const Integer tall = f.grid->GetDBCellTextHeight(2, Key(f, 4));
    EXPECT_GT(tall, plain);
    f.grid->SetTopDataRow(Key(f, 3));
    EXPECT_EQ(f.grid->GetDBCellTextHeight(2, Key(f, 4)), tall);
    EXPECT_EQ(f.grid->GetDBCellTextHeight(2, Key(f, 5)), plain);
    f.grid->SetTopDataRow(Key(f, 20));
    EXPECT_EQ(f.grid->GetDBCellTextHeight(2, Key(f, 4)), 0);
}

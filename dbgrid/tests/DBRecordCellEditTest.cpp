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

// A record's cell text measures with the record's own font on whichever row shows it, and
// the same once no row shows it.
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
    EXPECT_EQ(f.grid->GetDBCellTextHeight(2, Key(f, 4)), tall);
}

// A record's cell measures the same in the window and scrolled away above or below it:
// its row's font and word wrap and its cell's button and control type decide, and none
// of them leaks onto the rows the window shows meanwhile. The column leaves room for the
// text on one line and half a button more.
TEST(DBRecordCellEdit, ARecordMeasuresTheSameInsideAndOutsideTheWindow)
{
    DBGridOnForm<> f(40);
    f.Bind();
    f.grid->SetWordWrap(wwOff);
    const Integer oneLine = f.grid->GetDBCellTextWidth(2, Key(f, 21));
    const Integer buttonWidth = f.grid->GetButtonObject(f.grid->GetDisplayCol(2), btNormal)->GetTotalWidth();
    ASSERT_GT(oneLine, buttonWidth);
    f.grid->GetCol(Variant(2))->SetWidth(oneLine + buttonWidth / 2 + f.grid->GetVertLineWidth() + 3);
    TFont wide;
    wide.Assign(f.grid->GetFont());
    wide.SetSize(wide.GetSize() * 3 / 2);
    for (Integer k : {22, 23})
        ASSERT_TRUE(f.grid->SetDBRowPropValue(Key(f, k), piFont, ToPropVariant(&wide)));
    for (Integer k : {23, 25})
        TgdDBRow(f.grid, Key(f, k)).SetWordWrap(wwOn);
    for (Integer k : {24, 25})
        TgdDBCell(f.grid, 2, Key(f, k)).SetButtonType(btNormal);
    TgdDBCell(f.grid, 2, Key(f, 26)).SetControlType(ctCheck);
    f.grid->SetTopDataRow(Key(f, 21));
    const Integer plain = f.grid->GetDBCellTextHeight(2, Key(f, 21));
    ASSERT_GT(plain, 0);
    struct Case {
        Integer record;
        const char* what;
        Integer lines;
        bool taller;
    } cases[] = {
        {21, "no settings", 1, false},
        {22, "a wider font, not wrapped", 1, true},
        {23, "a wider font, wrapped", 2, true},
        {24, "a button, not wrapped", 1, false},
        {25, "a button, wrapped", 2, true},
        {26, "a check-box cell", 0, false},
    };
    struct Measure {
        Integer height, lines, width;
        bool operator==(const Measure&) const = default;
    };
    auto measure = [&](Integer k) {
        return Measure{f.grid->GetDBCellTextHeight(2, Key(f, k)), f.grid->GetDBCellLineCount(2, Key(f, k)),
                       f.grid->GetDBCellTextWidth(2, Key(f, k))};
    };
    std::vector<Measure> inWindow;
    for (const Case& c : cases) {
        SCOPED_TRACE(Format("record %d: %s", {c.record, String(c.what)}));
        ASSERT_GE(f.grid->GetDBRowDisplayRow(Key(f, c.record)), 1);
        inWindow.push_back(measure(c.record));
        EXPECT_EQ(inWindow.back().lines, c.lines);
        if (c.lines > 0) {
            EXPECT_EQ(inWindow.back().height > plain, c.taller);
        } else {
            EXPECT_EQ(inWindow.back().height, 0);
        }
    }
    for (Integer top : {1, 31}) {
        f.grid->SetTopDataRow(Key(f, top));
        const String shown = f.Cell(2, 1);
        for (size_t i = 0; i < std::size(cases); ++i) {
            SCOPED_TRACE(Format("record %d, window from record %d", {cases[i].record, top}));
            ASSERT_EQ(f.grid->GetDBRowDisplayRow(Key(f, cases[i].record)), -1);
            EXPECT_EQ(measure(cases[i].record), inWindow[i]);
            // The first row answered for the record only while it was measured.
            EXPECT_EQ(f.grid->GetDBCellTextHeight(2, Key(f, top)), plain);
            EXPECT_EQ(f.Cell(2, 1), shown);
        }
    }
}

// A record's cell value is read wherever the record is: from its row in the window, or
// from the dataset when it is scrolled out, the dataset and the window left where they
// were; the cell-loaded event names the record and may change the value; a record's cell
// whose control type is ctNone has no value.
TEST(DBRecordCellEdit, ARecordsCellValueIsReadInsideAndOutsideTheWindow)
{
    DBGridOnForm<> f(40);
    f.Bind();
    TgdDBCell(f.grid, 2, Key(f, 35)).SetControlType(ctNone);
    std::vector<String> loaded;
    f.grid->OnCellLoaded = [&](TObject*, Integer col, const Variant& row, Variant& value) {
        loaded.push_back(IntToStr(col) + " " + VarToStr(row));
        if (VarToStr(row) == f.BookmarkOf(33) && col == 2)
            value = Variant("Renamed");
    };
    f.grid->SetTopDataRow(Key(f, 20));
    f.ds->MoveBy(2);
    const Integer recNo = f.ds->GetRecNo();
    const String top = f.Cell(1, 1);
    ASSERT_EQ(f.grid->GetDBRowDisplayRow(Key(f, 3)), -1);
    ASSERT_GE(f.grid->GetDBRowDisplayRow(Key(f, 21)), 1);
    struct Case {
        Integer record, dataCol;
        const char* value;
    } cases[] = {
        {3, 1, "C03"},  {3, 2, "Name 3"},   // scrolled out above the window
        {21, 2, "Name 21"},                 // in the window
        {40, 1, "C40"},                     // scrolled out below it
        {33, 2, "Renamed"},                 // changed by the cell-loaded event
        {35, 2, ""},                        // a cell that shows no value
        {35, 1, "C35"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Format("record %d column %d", {c.record, c.dataCol}));
        loaded.clear();
        EXPECT_EQ(VarToStr(f.grid->ReadDBCellValue(c.dataCol, Key(f, c.record))), c.value);
        if (*c.value) {
            EXPECT_EQ(loaded, std::vector<String>{IntToStr(c.dataCol) + " " + f.BookmarkOf(c.record)});
        }
        EXPECT_EQ(f.ds->GetRecNo(), recNo);
        EXPECT_EQ(f.Cell(1, 1), top);
    }
    // A column outside the grid and a DataRow that names no record by bookmark read nothing.
    EXPECT_TRUE(VarIsEmpty(f.grid->ReadDBCellValue(0, Key(f, 3))));
    EXPECT_TRUE(VarIsEmpty(f.grid->ReadDBCellValue(f.grid->GetCols() + 1, Key(f, 3))));
    EXPECT_TRUE(VarIsEmpty(f.grid->ReadDBCellValue(1, Variant(Integer(3)))));
}

// While a value typed into the current cell waits, reading that cell gives it; records
// in the window read what they hold, and records outside it are not visited, which would
// end the edit.
TEST(DBRecordCellEdit, WhileARecordIsEditedItsTypedValueIsRead)
{
    DBGridOnForm<> f(40);
    f.grid->SetGridMode(gmEdit);
    f.Bind();
    f.grid->SetFocus();
    plat::test::RunUntilIdle();
    plat::test::TypeText("N1");
    ASSERT_EQ(f.ds->GetState(), dsEdit);
    EXPECT_EQ(VarToStr(f.grid->ReadDBCellValue(1, Key(f, 1))), "N1");
    EXPECT_EQ(VarToStr(f.grid->ReadDBCellValue(1, Key(f, 2))), "C02");
    EXPECT_TRUE(VarIsEmpty(f.grid->ReadDBCellValue(1, Key(f, 30))));
    EXPECT_EQ(f.ds->GetState(), dsEdit);
    EXPECT_EQ(f.ds->GetRecNo(), 1);
    plat::test::PressKeys("Escape");
    EXPECT_EQ(VarToStr(f.grid->ReadDBCellValue(1, Key(f, 30))), "C30");
}

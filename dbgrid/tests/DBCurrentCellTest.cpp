// The current cell of a bound grid: its value, text size and typed-in value come from and
// go to the current record, also while an engine window is scrolled away from it.

#include "dbgrid/tests/DBEngineTestSupport.h"

#include "dbgrid/GDDBCurrentCell.h"

#include <gtest/gtest.h>

#include <optional>

using namespace dbtest;

namespace {

// An engine grid editing on record C03's Name.
struct EditingC03 {
    Form f;
    EngineGrid<> e{f.form, 60, 7};
    TgdDBGrid* grid = e.grid;
    TgdCurrentCell* cell = grid->GetCurrentCell();

    EditingC03()
    {
        grid->SetGridMode(gmEdit);
        grid->SetScrollBars(ssVertical);
        grid->SetFocus();
        plat::test::RunUntilIdle();
        plat::test::PressKeys("Down");
        plat::test::PressKeys("Down");
        plat::test::PressKeys("Right");
    }
    void Scroll(Word code, Integer times)
    {
        for (Integer k = 0; k < times; ++k)
            SendMessage(grid->GetHandle(), WM_VSCROLL, MAKEWPARAM(code, 0), 0);
    }
};

}  // namespace

// Scrolled out of the window, the current record still gives the current cell its value
// and its size, and a value set for it goes into the record with OnCellEdit, kept there
// when the record comes back and is posted.
TEST(DBCurrentCell, ARecordScrolledAwayIsReadAndWrittenDirectly)
{
    EditingC03 s;
    std::vector<String> edited;
    s.grid->OnCellEdit = [&](TObject*, Integer col, const Variant& row, bool byUser) {
        edited.push_back(IntToStr(col) + ":" + s.e.codes[VarToStr(row)] + (byUser ? " by user" : ""));
    };
    s.Scroll(SB_LINEDOWN, 3);
    ASSERT_EQ(s.grid->GetCurrentDataRow(), 0);
    ASSERT_EQ(s.e.Window().front(), "C04");
    s.cell->ClearBufferedValue();
    EXPECT_EQ(VarToStr(s.cell->GetValue()), "Name 3") << "the record's own value, not a row's";
    EXPECT_EQ(VarToStr(s.grid->ReadDBCellValue(2, Variant(s.e.BookmarkOf("C03")))), "Name 3");
    EXPECT_GT(s.cell->GetTextHeight(), 0);
    EXPECT_EQ(s.cell->GetTextLines(), 1);

    EXPECT_TRUE(s.cell->SetValue(Variant("Typed"), true, false));
    EXPECT_EQ(s.e.ds->GetState(), dsEdit);
    EXPECT_EQ(s.e.ds->FieldByName("Name")->GetAsString(), "Typed") << "written into the record";
    EXPECT_EQ(edited, (std::vector<String>{"2:C03 by user"}));
    EXPECT_EQ(s.e.Window(), Codes(4, 10)) << "the window stays where it was scrolled";

    s.Scroll(SB_LINEUP, 3);
    ASSERT_EQ(s.grid->GetCurrentDataRow(), 3);
    plat::test::PressKeys("Down");
    EXPECT_EQ(s.e.ds->GetState(), dsBrowse);
    EXPECT_EQ(VarToStr(s.grid->ReadDBCellValue(2, Variant(s.e.BookmarkOf("C03")))), "Typed");
}

// The current cell measures its text only while cells can be edited; unbound, the plain
// grid's current cell measures in every mode that has one.
TEST(DBCurrentCell, TextIsMeasuredOnlyWhereCellsCanBeEdited)
{
    struct Case {
        const char* source;  // "standard", "engine" or "unbound"
        TgdGridMode mode;
        bool measured;
    } cases[] = {
        {"standard", gmBrowse, false}, {"standard", gmEdit, true}, {"engine", gmBrowse, false},
        {"engine", gmEdit, true},      {"unbound", gmBrowse, true}, {"unbound", gmEdit, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.source) + (c.mode == gmBrowse ? " browse" : " edit"));
        Form f;
        TgdDBGrid* grid = nullptr;
        std::optional<EngineGrid<>> engine;
        if (String(c.source) == "engine") {
            grid = engine.emplace(f.form, 10, 5).grid;
        } else {
            auto* ds = new TMemoryDataSet(f.form);
            FillArticles(*ds, 10);
            auto* src = new TDataSource(f.form);
            src->SetDataSet(ds);
            grid = new TgdDBGrid(f.form);
            grid->SetParent(f.form);
            grid->SetBounds(0, 0, 300, 200);
            if (String(c.source) == "standard") {
                grid->SetDataSource(src);
            } else {
                grid->SetCols(2);
                grid->SetRows(3);
                grid->WriteCellValue(1, 1, Variant("text"));
            }
        }
        grid->SetGridMode(c.mode);
        plat::test::RunUntilIdle();
        TgdCurrentCell* cell = grid->GetCurrentCell();
        EXPECT_EQ(cell->GetTextHeight() > 0, c.measured);
        EXPECT_EQ(cell->GetTextLines(), c.measured ? 1 : 0);
    }
}

// With its dataset closed a bound grid's current cell takes no value and does not move to
// the insert row; its DataRow is the current record's bookmark while bound, the row number
// otherwise.
TEST(DBCurrentCell, AClosedDatasetAndTheDataRow)
{
    Form f;
    EngineGrid<> e(f.form, 10, 7);
    TgdDBGrid* grid = e.grid;
    grid->SetGridMode(gmEditInsert);
    grid->SetFocus();
    plat::test::RunUntilIdle();
    plat::test::PressKeys("Down");
    auto* cell = dynamic_cast<TgdDBCurrentCell*>(grid->GetCurrentCell());
    ASSERT_NE(cell, nullptr);
    EXPECT_TRUE(VarIsStr(cell->GetDataRowValue()));
    EXPECT_EQ(VarToStr(cell->GetDataRowValue()), e.BookmarkOf("C02"));

    e.ds->Close();
    plat::test::RunUntilIdle();
    const Integer row = grid->GetCurrentDisplayRow();
    EXPECT_EQ(ErrorOf([&] { cell->MoveToInsertRow(1); }), "(no error)");
    EXPECT_EQ(grid->GetCurrentDisplayRow(), row);
    EXPECT_FALSE(cell->SetValue(Variant("x"), true, false));

    grid->SetDataSource(nullptr);
    grid->SetRowCount(4);
    grid->SetColCount(3);
    grid->SetGridMode(gmEdit);
    grid->GotoCell(1, 2);
    EXPECT_EQ(cell->GetDataRowValue().Type(), varInteger);
    EXPECT_EQ(cell->GetDataRowValue().AsInteger(), 2);
}

// Over an engine dataset in gmEditInsert the current cell's move to the insert row appends
// a record past the last one, brings it into view and puts the current cell on it in the
// column asked for; a second move finds it there already.
TEST(DBCurrentCell, MovingToTheInsertRowAppendsARecordInView)
{
    Form f;
    EngineGrid<> e(f.form, 60, 7);
    TgdDBGrid* grid = e.grid;
    grid->SetGridMode(gmEditInsert);
    grid->SetFocus();
    plat::test::RunUntilIdle();
    ASSERT_EQ(e.Shown(), Codes(1, 7));
    grid->GetCurrentCell()->MoveToInsertRow(2);
    ASSERT_EQ(e.ds->GetState(), dsInsert);
    EXPECT_TRUE(e.ds->Eof()) << "appended, not inserted";
    std::vector<String> window = Codes(54, 60);
    window.push_back("");
    EXPECT_EQ(e.Shown(), window);
    EXPECT_EQ(grid->GetCurrentDataRow(), 8);
    EXPECT_EQ(grid->GetCurrentDataCol(), 2);
    EXPECT_LE(grid->GetTopRow(), 8);
    EXPECT_GE(grid->GetTopRow() + grid->FullVisibleRowCount() - 1, 8) << "the new record's row is in view";
    grid->GetCurrentCell()->MoveToInsertRow(1);
    EXPECT_EQ(e.ds->GetState(), dsInsert);
    EXPECT_EQ(grid->GetCurrentDataCol(), 2);
    EXPECT_EQ(e.Source()->GetRecordCount(), 61) << "one new record, not two";
}

// Bringing a record (and a column) into view on a bound grid, over the standard and the
// engine source, and the current cell's redraw that uses it for the current record.

#include "dbgrid/tests/DBEngineTestSupport.h"

#include "grid/base/GDCurrentCell.h"

#include "platform/ui/WinApi.h"

#include <gtest/gtest.h>

using namespace dbtest;

namespace {

// The line of the view (1: the top row) showing the record, 0 when none does.
Integer LineOf(const EngineGrid<>& e, const String& code)
{
    const std::vector<String> window = e.Window();
    const Integer top = e.grid->GetTopRow(), full = e.grid->FullVisibleRowCount();
    for (Integer row = top; row < top + full && row <= Integer(window.size()); ++row)
        if (window[size_t(row - 1)] == code)
            return row - top + 1;
    return 0;
}

}  // namespace

// The view shows C30..C36 on seven whole rows; each case brings one record into view.
TEST(DBGridGotoRecord, ARecordComesIntoViewOnTheLineItsEdgeAsks)
{
    const struct Case {
        const char* code;
        Integer edge;
        Integer line;       // where the record is shown afterwards
        const char* first;  // the record on the top row afterwards
    } cases[] = {
        {"C33", 0, 4, "C30"},  // in view: nothing scrolls
        {"C36", 1, 7, "C30"},  // on the last whole row: in view
        {"C30", 0, 1, "C30"},  // on the top row: made the top record, where it is ...
        {"C30", 1, 7, "C24"},  // ... or, with edge 1 or 3, onto the last whole row
        {"C30", 3, 7, "C24"},
        {"C40", 0, 7, "C34"},  // below: onto the last whole row
        {"C40", 2, 7, "C34"},
        {"C10", 0, 1, "C10"},  // above: onto the top row ...
        {"C10", 2, 1, "C10"},
        {"C10", 1, 7, "C04"},  // ... or, with edge 1 or 3, onto the last whole row
        {"C10", 3, 7, "C04"},
        {"C03", 1, 3, "C01"},  // no more records before it: as low as they allow
        {"C60", 0, 7, "C54"},  // the last record
    };
    Form f;
    Integer left = 0;
    for (const bool engine : {true, false}) {
        EngineGrid<> e(f.form, 60, 7, true, left);
        left += 310;
        TgdDBGrid* grid = e.grid;
        if (!engine)
            grid->SetDatasetType(dstStandard);
        plat::test::RunUntilIdle();
        for (const Case& c : cases) {
            SCOPED_TRACE(String(engine ? "engine " : "standard ") + c.code + " edge " + IntToStr(c.edge));
            grid->SetTopDataRow(Variant(e.BookmarkOf("C30")));
            ASSERT_EQ(LineOf(e, "C30"), 1);
            EXPECT_EQ(e.Shown(), e.Window()) << "the current record left the view: no row shows it";
            ASSERT_EQ(grid->FullVisibleRowCount(), 7);
            grid->GotoRecordCell(1, Variant(e.BookmarkOf(c.code)), 2, false, false, c.edge);
            EXPECT_EQ(LineOf(e, c.code), c.line);
            EXPECT_EQ(e.Window()[size_t(grid->GetTopRow() - 1)], c.first);
            EXPECT_EQ(e.Shown(), e.Window()) << "every row shows its own record";
            if (!engine) {
                const bool scrolled = String(c.first) != "C30";
                EXPECT_EQ(e.Current(), scrolled ? String(c.code) : String("C30"))
                    << "the standard source's window moves with the dataset";
            }
        }
    }
}

// rows 1 moves only the columns, 2 only the records, 3 both.
TEST(DBGridGotoRecord, TheColumnsAndTheRecordsMoveAsAsked)
{
    const struct {
        Integer rows;
        bool columnsMove, recordsMove;
    } cases[] = {{1, true, false}, {2, false, true}, {3, true, true}};
    for (const auto& c : cases) {
        Form f;
        EngineGrid<> e(f.form, 60, 7);
        TgdDBGrid* grid = e.grid;
        for (Integer col = 1; col <= 3; ++col)
            grid->GetCol(Variant(col))->SetWidth(150);
        plat::test::RunUntilIdle();
        ASSERT_EQ(grid->GetLeftCol(), 1);
        ASSERT_EQ(e.Window().front(), "C01");
        grid->GotoRecordCell(3, Variant(e.BookmarkOf("C20")), c.rows, false, false, 0);
        EXPECT_EQ(grid->GetLeftCol() > 1, c.columnsMove) << c.rows;
        EXPECT_EQ(LineOf(e, "C20") == 7, c.recordsMove) << c.rows;
        if (!c.recordsMove) {
            EXPECT_EQ(e.Window().front(), "C01") << c.rows;
        }
    }
}

TEST(DBGridGotoRecord, UnboundTheRowNumberIsGoneTo)
{
    DBGridOnForm<> f(-1);
    f.grid->SetRowCount(61);
    plat::test::RunUntilIdle();
    ASSERT_EQ(f.grid->GetTopRow(), 1);
    f.grid->GotoRecordCell(2, Variant(40), 3, true, false, 0);
    EXPECT_EQ(f.grid->GetCurrentDataRow(), 40);
    EXPECT_EQ(f.grid->GetCurrentDataCol(), 2);
    const Integer top = f.grid->GetTopRow();
    EXPECT_TRUE(top <= 40 && 40 < top + f.grid->FullVisibleRowCount()) << "top row " << top;
}

// The current cell's redraw brings the current column back into view after it was scrolled
// out, and the current record after the scroll bar took it away (engine source).
TEST(DBGridGotoRecord, TheCurrentCellsRedrawBringsTheCurrentRecordIntoView)
{
    Form f;
    EngineGrid<> e(f.form, 60, 7);
    TgdDBGrid* grid = e.grid;
    grid->SetScrollBars(ssVertical);
    for (Integer col = 1; col <= 3; ++col)
        grid->GetCol(Variant(col))->SetWidth(150);
    grid->SetFocus();
    plat::test::RunUntilIdle();
    plat::test::PressKeys("Down");
    plat::test::PressKeys("Down");
    ASSERT_EQ(e.Current(), "C03");
    grid->SetCurrentDataCell(3, grid->GetCurrentDataRow());
    ASSERT_EQ(grid->GetCurrentDataCol(), 3);
    grid->SetLeftCol(1);
    ASSERT_LT(grid->GetLastVisibleCol(), 3);
    grid->GetCurrentCell()->Redraw();
    EXPECT_GE(grid->GetLastVisibleCol(), 3) << "the current column comes into view";
    EXPECT_EQ(LineOf(e, "C03"), 3);

    SendMessage(grid->GetHandle(), WM_VSCROLL, MAKEWPARAM(SB_PAGEDOWN, 0), 0);
    ASSERT_EQ(grid->GetCurrentDataRow(), 0) << "the current record is out of view";
    grid->GetCurrentCell()->Redraw();
    ASSERT_EQ(LineOf(e, "C03"), 1) << "it comes back onto the top row";
    EXPECT_EQ(e.Window()[size_t(grid->GetCurrentDataRow() - 1)], "C03");
    EXPECT_EQ(e.Current(), "C03");
    EXPECT_EQ(grid->GetCurrentDataCol(), 3);
}

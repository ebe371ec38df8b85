// The engine-cursor record source: a grid bound to an engine dataset reads its records
// through a cursor of its own, keeps its own window and counts the records it has seen.

#include "dbgrid/tests/DBEngineTestSupport.h"

#include "platform/ui/WinApi.h"

#include <gtest/gtest.h>

#include <limits>

using namespace dbtest;

TEST(DBEngineSource, OnlyAnEngineDatasetKeepsTheEngineSource)
{
    Form f;
    EngineGrid<> engine(f.form, 10, 5);
    EXPECT_EQ(engine.grid->GetDatasetType(), dstBDE);
    EXPECT_EQ(engine.grid->GetGridData(), engine.Source());
    EXPECT_TRUE(engine.grid->IsSourceActive());
    EXPECT_EQ(engine.grid->GetDataLink()->GetBufferCount(), 1) << "the link keeps only the current record";
    EXPECT_EQ(engine.Window(), Codes(1, 5));

    // A plain in-memory dataset is read through the standard source, and stays there.
    auto* plain = new TMemoryDataSet(f.form);
    FillArticles(*plain, 10);
    auto* src = new TDataSource(f.form);
    src->SetDataSet(plain);
    auto* grid = new TgdDBGrid(f.form);
    grid->SetParent(f.form);
    grid->SetBounds(400, 0, 300, 200);
    grid->SetDataSource(src);
    EXPECT_EQ(grid->GetDatasetType(), dstStandard);
    EXPECT_EQ(grid->GetGridData(), grid->GetStandardSource());
    grid->SetDatasetType(dstBDE);
    EXPECT_EQ(grid->GetDatasetType(), dstStandard);

    // The engine dataset switches between the two sources while open; the rows follow.
    engine.grid->SetDatasetType(dstStandard);
    EXPECT_EQ(engine.grid->GetGridData(), engine.grid->GetStandardSource());
    EXPECT_FALSE(engine.Source()->GetActive());
    EXPECT_EQ(engine.Window(), Codes(1, 5));
    engine.grid->SetDatasetType(dstBDE);
    EXPECT_TRUE(engine.Source()->GetActive());
    EXPECT_EQ(engine.grid->GetDataLink()->GetBufferCount(), 1);
    EXPECT_EQ(engine.Window(), Codes(1, 5));
}

TEST(DBEngineSource, FewerRecordsThanRowsAreAllReadAndCounted)
{
    Form f;
    EngineGrid<> e(f.form, 5, 8, false);
    TgdScrollDataset* s = e.Source();
    EXPECT_EQ(s->GetSlotCapacity(), 8);
    EXPECT_EQ(e.Window(), Codes(1, 5));
    EXPECT_EQ(s->GetCountedRecords(), 5);
    EXPECT_EQ(s->GetExactCount(), 5) << "counted, not asked: ExactRowCount is off";
    // Last reads them from the end into the bottom rows; they move to the top.
    s->Last();
    e.grid->SyncRowCount(true);
    EXPECT_EQ(e.Window(), Codes(1, 5));
    EXPECT_EQ(s->GetFirstRecNo(), 1);
    EXPECT_EQ(s->GetRecordCount(), 5);
    EXPECT_TRUE(s->GetEof());
}

TEST(DBEngineSource, TheCountIsEstimatedUntilAnEndIsReached)
{
    Form f;
    EngineGrid<> e(f.form, 100, 20, false);
    TgdScrollDataset* s = e.Source();
    EXPECT_EQ(s->GetRecordCount(), 40) << "20 seen, plus a window";
    EXPECT_EQ(s->MoveBy(30), 30);
    EXPECT_EQ(s->GetFirstRecNo(), 31);
    EXPECT_FALSE(s->IsCountExact());
    EXPECT_EQ(s->GetRecordCount(), 70) << "50 seen, plus the larger of a tenth and a window";
    // Asked for, the count is exact.
    e.grid->SetExactRowCount(true);
    e.grid->UpdateExactRowCount(true);
    EXPECT_EQ(s->GetRecordCount(), 100);
    EXPECT_EQ(s->GetFirstRecNo(), 31);
}

TEST(DBEngineSource, MovingBackPastTheFirstRowFindsTheStart)
{
    Form f;
    EngineGrid<> e(f.form, 40, 20, false);
    TgdScrollDataset* s = e.Source();
    s->Last();
    EXPECT_EQ(s->MoveBy(-20), -20);
    EXPECT_EQ(e.Window(), Codes(1, 20));
    EXPECT_FALSE(s->GetBof()) << "the first row happens to be the first record; nothing has said so";
    EXPECT_NE(s->GetFirstRecNo(), 1) << "numbered from the end, with an estimated count";
    EXPECT_EQ(s->MoveBy(-1), 0);
    EXPECT_TRUE(s->GetBof());
    EXPECT_EQ(s->GetFirstRecNo(), 1);
    EXPECT_EQ(s->GetRecordCount(), 40) << "both ends seen";
    EXPECT_EQ(e.Window(), Codes(1, 20));
}

// The mirror image: a window that jumped to the last records without reading past them
// learns it stands at the end on the next move on, and numbers its rows from the end, so
// that the bar shows it at the bottom.
TEST(DBEngineSource, MovingOnPastTheLastRowFindsTheEnd)
{
    Form f;
    EngineGrid<> e(f.form, 40, 20, false);
    // Without sequence numbers the rows a jump reaches have estimated numbers.
    e.grid->SetDataSource(nullptr);
    e.ds->OnFilterRecord = [](TDataSet*, bool& accept) { accept = true; };
    e.ds->SetFiltered(true);
    e.grid->SetDataSource(e.src);
    TgdScrollDataset* s = e.Source();
    ASSERT_FALSE(s->IsSequenced());
    ASSERT_TRUE(s->SetTopBookmark(e.BookmarkOf("C21")));
    e.grid->SyncRowCount(true);
    ASSERT_EQ(e.Window(), Codes(21, 40));
    EXPECT_FALSE(s->GetEof()) << "the last row happens to be the last record; nothing has said so";
    EXPECT_LT(s->GetLastRecNo(), s->GetRecordCount());
    EXPECT_EQ(s->MoveBy(1), 0);
    EXPECT_TRUE(s->GetEof());
    EXPECT_EQ(s->GetLastRecNo(), s->GetRecordCount()) << "numbered from the end";
    EXPECT_EQ(s->GetFirstRecNo(), s->GetRecordCount() - 19);
    EXPECT_EQ(e.Window(), Codes(21, 40));
    // Back to the start, the numbers count from there again and both ends are known.
    EXPECT_EQ(s->MoveBy(-20), -20);
    EXPECT_EQ(s->MoveBy(-1), 0);
    EXPECT_TRUE(s->GetBof());
    EXPECT_EQ(s->GetFirstRecNo(), 1);
    EXPECT_EQ(e.Window(), Codes(1, 20));
}

TEST(DBEngineSource, LongMovesJumpBySequenceNumbersWhenTheCursorHasThem)
{
    Form f;
    for (const bool filtered : {false, true}) {
        EngineGrid<> e(f.form, 200, 20);
        if (filtered) {
            e.grid->SetDataSource(nullptr);
            e.ds->OnFilterRecord = [](TDataSet*, bool& accept) { accept = true; };
            e.ds->SetFiltered(true);
            e.grid->SetDataSource(e.src);
        }
        TgdScrollDataset* s = e.Source();
        EXPECT_EQ(s->IsSequenced(), !filtered);
        e.ds->ClearCallLog();
        EXPECT_EQ(s->MoveBy(100), 100);
        e.grid->SyncRowCount(true);
        EXPECT_EQ(e.Window(), Codes(101, 120)) << "filtered " << filtered;
        const auto jumps = Calls(e.ds, "SetToSeqNo");
        const auto steps = Calls(e.ds, "GetNextRecord");
        if (filtered) {
            EXPECT_EQ(jumps, 0);
            EXPECT_EQ(steps, 101);
        } else {
            EXPECT_EQ(Calls(e.ds, "SetToSeqNo 100"), 1);
            EXPECT_EQ(steps, 21) << "only the rows read, after a look past the last one for the end";
        }
        // Short moves step.
        e.ds->ClearCallLog();
        EXPECT_EQ(s->MoveBy(-5), -5);
        EXPECT_EQ(Calls(e.ds, "SetToSeqNo"), 0);
        e.grid->SyncRowCount(true);
        EXPECT_EQ(e.Window(), Codes(96, 115));
    }
}

TEST(DBEngineSource, ShowsWhatTheStandardSourceShows)
{
    Form f;
    EngineGrid<> standard(f.form, 60, 7, true, 0);
    EngineGrid<> engine(f.form, 60, 7, true, 400);
    standard.grid->SetDatasetType(dstStandard);
    ASSERT_EQ(standard.grid->GetGridData(), standard.grid->GetStandardSource());
    // A page key reaches the same record; the engine window keeps the current line while
    // the standard source's scrolls as little as the dataset's buffer does.
    auto same = [&](const char* step, bool window = true) {
        plat::test::RunUntilIdle();
        EXPECT_EQ(engine.Current(), standard.Current()) << step;
        if (!window)
            return;
        EXPECT_EQ(engine.Window(), standard.Window()) << step;
        EXPECT_EQ(engine.Texts(), standard.Texts()) << step;
        EXPECT_EQ(engine.grid->GetCurrentDataRow(), standard.grid->GetCurrentDataRow()) << step;
    };
    same("opened");
    // The dataset moved by code: the window follows it.
    struct Move {
        Integer by;
        const char* step;
    } moves[] = {{3, "within the window"}, {10, "past the last row"}, {-2, "back within"},
                 {-12, "past the first row"}, {40, "far ahead"}, {-45, "far back"}};
    for (const Move& m : moves) {
        standard.ds->MoveBy(m.by);
        engine.ds->MoveBy(m.by);
        same(m.step);
    }
    standard.ds->Last();
    engine.ds->Last();
    same("Last");
    standard.ds->First();
    engine.ds->First();
    same("First");
    // The keys move the records the same way.
    for (TgdDBGrid* g : {standard.grid, engine.grid}) {
        g->SetFocus();
        g->KeyPageDown();
        g->KeyPageDown();
        g->KeyMoveDown();
    }
    same("two pages and a row down", false);
    for (TgdDBGrid* g : {standard.grid, engine.grid})
        g->KeyPageUp();
    same("a page up", false);
    for (TgdDBGrid* g : {standard.grid, engine.grid})
        g->KeyLastRow();
    same("last row");
    for (TgdDBGrid* g : {standard.grid, engine.grid})
        g->KeyFirstRow();
    same("first row");
}

TEST(DBEngineSource, TheThumbPutsARecordOnTheTopRow)
{
    Form f;
    EngineGrid<> e(f.form, 60, 7);
    e.grid->SetScrollBars(ssVertical);
    SendMessage(e.grid->GetHandle(), WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 30), 0);
    EXPECT_EQ(e.Window(), Codes(30, 36));
    EXPECT_EQ(e.Source()->GetFirstRecNo(), 30);
    EXPECT_EQ(e.grid->GetVertScrollPos(), 30);
    SendMessage(e.grid->GetHandle(), WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), 0);
    EXPECT_EQ(e.Window(), Codes(31, 37));
    SendMessage(e.grid->GetHandle(), WM_VSCROLL, MAKEWPARAM(SB_BOTTOM, 0), 0);
    EXPECT_EQ(e.Window(), Codes(54, 60));
    SendMessage(e.grid->GetHandle(), WM_VSCROLL, MAKEWPARAM(SB_TOP, 0), 0);
    EXPECT_EQ(e.Window(), Codes(1, 7));
}

// The bottom of the bar shows the last record in full, and below it the new-record row
// where the grid has one; a second press finds it there already.
TEST(DBEngineSource, TheBottomOfTheBarShowsTheLastRowsInFull)
{
    Form f;
    Integer left = 0;
    for (TgdGridMode mode : {gmEdit, gmEditInsert}) {
        EngineGrid<> e(f.form, 60, 7, true, left);
        left += 310;
        TgdDBGrid* grid = e.grid;
        grid->SetGridMode(mode);
        grid->SetScrollBars(ssVertical);
        plat::test::RunUntilIdle();
        for (int press = 1; press <= 2; ++press) {
            SendMessage(grid->GetHandle(), WM_VSCROLL, MAKEWPARAM(SB_BOTTOM, 0), 0);
            const Integer lastRow = grid->GetRows() + (grid->GetInsertRowShown() ? 1 : 0);
            EXPECT_EQ(e.Window().back(), "C60") << mode;
            EXPECT_EQ(grid->GetTopRow(), grid->GetMaxTopRow()) << mode << " press " << press;
            EXPECT_GE(grid->GetTopRow() + grid->FullVisibleRowCount() - 1, lastRow) << mode << " press " << press;
        }
        EXPECT_EQ(grid->GetInsertRowShown(), mode == gmEditInsert);
        SendMessage(grid->GetHandle(), WM_VSCROLL, MAKEWPARAM(SB_TOP, 0), 0);
        EXPECT_EQ(grid->GetTopRow(), grid->GetFixedRows()) << mode;
        EXPECT_EQ(e.Window().front(), "C01") << mode;
    }
}

// A thumb dragged past the records an estimated count promised: the window ends with the
// last record, and the records asked for come as high as the rows allow, the last one in
// full.
TEST(DBEngineSource, TheThumbPastTheLastRecordShowsItInFull)
{
    Form f;
    EngineGrid<> e(f.form, 10, 7, false);
    TgdDBGrid* grid = e.grid;
    grid->SetScrollBars(ssVertical);
    grid->SetHeight(RowHeight * 8 + RowHeight / 2);
    plat::test::RunUntilIdle();
    ASSERT_EQ(e.Source()->GetSlotCapacity(), 8);
    ASSERT_FALSE(e.Source()->IsCountExact());
    ASSERT_EQ(e.Window(), Codes(1, 8));
    SendMessage(grid->GetHandle(), WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 5), 0);
    EXPECT_EQ(e.Window(), Codes(3, 10));
    EXPECT_EQ(grid->GetTopRow(), grid->GetMaxTopRow());
    EXPECT_GE(grid->GetTopRow() + grid->FullVisibleRowCount() - 1, grid->GetRows()) << "the last record in full";
}

// Rows scrolled by records carry no button's mouse-over look along: the look is taken off
// the cell under the pointer, which shows another record now (the next move of the pointer
// gives it back).
TEST(DBEngineSource, ARecordScrollTakesTheMouseOverLookOff)
{
    Form f;
    Integer left = 0;
    for (const bool engine : {true, false}) {
        SCOPED_TRACE(engine ? "engine" : "standard");
        EngineGrid<> e(f.form, 60, 7, true, left);
        left += 310;
        TgdDBGrid* grid = e.grid;
        if (!engine)
            grid->SetDatasetType(dstStandard);
        grid->SetGridMode(gmEdit);
        grid->SetScrollBars(ssVertical);
        grid->GetCol(Variant(Integer(2)))->SetButtonType(btNormal);
        if (!engine)
            e.ds->SetRecNo(7);
        plat::test::RunUntilIdle();
        plat::test::MoveMouse(gctest::OnScreen(grid, gctest::CellButtonCentre(grid, 2, 3)));
        ASSERT_EQ(grid->GetHoverCell().X, 2);
        ASSERT_EQ(grid->GetHoverCell().Y, 3);
        if (engine)
            SendMessage(grid->GetHandle(), WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), 0);
        else
            e.ds->Next();
        ASSERT_EQ(e.Window().front(), "C02");
        EXPECT_EQ(grid->GetHoverCell().X, -1);
        plat::test::RunUntilIdle();
        const plat::test::Picture scrolled = plat::test::Snapshot(grid);
        grid->Invalidate();
        plat::test::RunUntilIdle();
        const plat::test::Picture fresh = plat::test::Snapshot(grid);
        EXPECT_EQ(scrolled.px, fresh.px) << "no button keeps the look";
    }
}

// The bar scrolls records under the current record: every row then shows its own record,
// the current one too, and none the value the current cell held for its old row.
TEST(DBEngineSource, RowsScrolledByTheBarShowTheirOwnRecords)
{
    Form f;
    EngineGrid<> e(f.form, 60, 7);
    TgdDBGrid* grid = e.grid;
    grid->SetGridMode(gmEdit);
    grid->SetScrollBars(ssVertical);
    grid->SetFocus();
    plat::test::RunUntilIdle();
    plat::test::PressKeys("Down");
    plat::test::PressKeys("Down");
    ASSERT_EQ(e.Current(), "C03");
    ASSERT_EQ(grid->GetCurrentDataRow(), 3);
    const struct {
        Word code;
        Integer pos;
        Integer first;  // the record on row 1 afterwards
    } cases[] = {
        {SB_LINEDOWN, 0, 2},     // the current record one row up
        {SB_LINEDOWN, 0, 3},     // on the top row
        {SB_LINEDOWN, 0, 4},     // out of the window
        {SB_LINEUP, 0, 3},       // back in
        {SB_PAGEDOWN, 0, 10},
        {SB_THUMBPOSITION, 30, 30},
        {SB_BOTTOM, 0, 54},
        {SB_TOP, 0, 1},
    };
    for (const auto& c : cases) {
        SendMessage(grid->GetHandle(), WM_VSCROLL, MAKEWPARAM(c.code, c.pos), 0);
        ASSERT_EQ(e.Window(), Codes(c.first, c.first + 6)) << c.code;
        EXPECT_EQ(e.Shown(), Codes(c.first, c.first + 6)) << c.code << " to " << c.first;
        EXPECT_EQ(e.Current(), "C03");
    }
    // A name being typed for the current record goes with it, waits while it is out of
    // view, and is posted to it.
    plat::test::PressKeys("Right");
    plat::test::TypeText("Typed");
    auto names = [&] {
        std::vector<String> shown;
        for (Integer row = 1; row <= grid->GetRows(); ++row)
            shown.push_back(VarToStr(grid->ReadCellValue(2, row)));
        return shown;
    };
    const struct {
        Word code;
        Integer row;  // of the current record afterwards, 0 out of view
    } typed[] = {{SB_LINEDOWN, 2}, {SB_LINEDOWN, 1}, {SB_LINEDOWN, 0}, {SB_LINEUP, 1}};
    for (const auto& c : typed) {
        SendMessage(grid->GetHandle(), WM_VSCROLL, MAKEWPARAM(c.code, 0), 0);
        ASSERT_EQ(grid->GetCurrentDataRow(), c.row);
        const std::vector<String> shown = names();
        for (Integer row = 1; row <= grid->GetRows(); ++row)
            EXPECT_EQ(shown[size_t(row - 1)] == "Typed", row == c.row) << "row " << row << " with the record on " << c.row;
    }
    plat::test::PressKeys("Down");
    ASSERT_EQ(e.ds->GetState(), dsBrowse);
    EXPECT_EQ(e.Window().front(), "C03");
    EXPECT_EQ(names().front(), "Typed");
}

TEST(DBEngineSource, EngineFailuresAreGridErrorsWithTheEnginesMessage)
{
    Form f;
    EngineGrid<> e(f.form, 10, 5);
    EXPECT_EQ(ErrorOf([&] { e.Source()->SetTopBookmark(String("\xff\xff\xff\x7f", 4)); }),
              "Grid1: Invalid bookmark");
    EXPECT_EQ(ErrorOf([&] { e.Source()->CheckResult(engNotSupported); }), "Grid1: Capability not supported");
    EXPECT_EQ(ErrorOf([&] { e.Source()->CheckResult(0x3F01); }), "Grid1: Engine error $3F01");
    // The expected answers are not failures.
    EXPECT_EQ(ErrorOf([&] { e.Source()->CheckResult(engOk); }), "(no error)");
    EXPECT_EQ(e.Window(), Codes(1, 5));
}

TEST(DBEngineSource, SetTopBookmarkMakesTheRecordTheFirstRow)
{
    Form f;
    EngineGrid<TopRowGrid> e(f.form, 60, 7, false);
    TgdScrollDataset* s = e.Source();
    e.ds->SetRecNo(25);
    const String b25 = e.ds->GetBookmark();
    e.ds->SetRecNo(40);
    const String b40 = e.ds->GetBookmark();
    EXPECT_TRUE(s->SetTopBookmark(b25));
    e.grid->SyncRowCount(true);
    EXPECT_EQ(e.Window(), Codes(25, 31));
    EXPECT_EQ(s->GetFirstRecNo(), 25) << "sequenced: the rows carry the records' own numbers";
    // The grid's top row is not among the rows held: the record still heads the window.
    e.grid->topRow = 99;
    EXPECT_TRUE(s->SetTopBookmark(b40));
    EXPECT_EQ(e.Window(), Codes(40, 46));
}

namespace {

// The grid's dataset filtered (every record accepted): the engine gives no record numbers.
void FilterAll(EngineGrid<>& e)
{
    e.grid->SetDataSource(nullptr);
    e.ds->OnFilterRecord = [](TDataSet*, bool& accept) { accept = true; };
    e.ds->SetFiltered(true);
    e.grid->SetDataSource(e.src);
}

}  // namespace

// A window that jumped away from the first records no longer stands at the start, whatever
// numbers its rows took: the records before it can be reached.
TEST(DBEngineSource, AJumpAwayFromTheStartLeavesIt)
{
    Form f;
    for (const bool sequenced : {true, false}) {
        EngineGrid<> e(f.form, 60, 20, sequenced);
        if (!sequenced)
            FilterAll(e);
        TgdScrollDataset* s = e.Source();
        ASSERT_EQ(s->IsSequenced(), sequenced);
        ASSERT_TRUE(s->GetBof());
        for (const char* top : {"C21", "C30"}) {
            ASSERT_TRUE(s->SetTopBookmark(e.BookmarkOf(top)));
            EXPECT_FALSE(s->GetBof()) << top << " sequenced " << sequenced;
            EXPECT_EQ(s->MoveBy(-1), -1) << top << " sequenced " << sequenced;
        }
        EXPECT_EQ(e.Window(), Codes(29, 48));
    }
}

TEST(DBEngineSource, AnInsertPlaceholderIsPassedOnceAndTakenBack)
{
    Form f;
    EngineGrid<> e(f.form, 20, 5);
    TgdScrollDataset* s = e.Source();
    // The record is inserted before C08, which is not in the window: nothing moves yet.
    EXPECT_EQ(s->BeginInsertRow(false, e.BookmarkOf("C08")), "");
    EXPECT_EQ(e.Window(), Codes(1, 5));
    EXPECT_EQ(s->GetRecordCount(), 21);
    EXPECT_EQ(s->MoveBy(5), 5);
    e.grid->SyncRowCount(true);
    EXPECT_EQ(e.Window(), (std::vector<String>{"C06", "C07", "-", "C08", "C09"}));
    bool moved = true;
    s->EndInsertRow(true, moved, 1, true);
    e.grid->SyncRowCount(true);
    EXPECT_EQ(e.Window(), Codes(6, 10));
    EXPECT_EQ(s->GetRecordCount(), 20);
    EXPECT_FALSE(s->HasInsertRow());
    EXPECT_FALSE(moved);
}

// A window shrunk to no slots is given one for the placeholder of an appended record.
TEST(DBEngineSource, AnAppendIntoAWindowWithoutSlotsGetsOne)
{
    Form f;
    EngineGrid<> e(f.form, 20, 5);
    TgdScrollDataset* s = e.Source();
    s->ChangeCapacityBy(-s->GetSlotCapacity());
    ASSERT_EQ(s->GetSlotCapacity(), 0);
    s->BeginAppendRow();
    EXPECT_EQ(s->GetSlotCapacity(), 1);
    EXPECT_TRUE(s->HasInsertRow());
    EXPECT_EQ(s->GetBufferRecordCount(), 1);
    EXPECT_EQ(s->GetActiveRecord(), 1);
    bool moved = true;
    s->EndInsertRow(true, moved, 1, true);
    EXPECT_FALSE(s->HasInsertRow());
    EXPECT_EQ(s->GetBufferRecordCount(), 1);
}

TEST(DBEngineSource, TheDatasetsInsertsShowInTheWindow)
{
    Form f;
    EngineGrid<> e(f.form, 10, 5);
    e.ds->SetRecNo(3);
    ASSERT_EQ(e.grid->GetCurrentDataRow(), 3);
    e.ds->Insert();
    EXPECT_EQ(e.Shown(), (std::vector<String>{"C01", "C02", "", "C03", "C04"}));
    EXPECT_EQ(e.grid->GetCurrentDataRow(), 3) << "on the new record's row";
    e.ds->Cancel();
    EXPECT_EQ(e.Shown(), Codes(1, 5));
    EXPECT_EQ(e.Current(), "C03");
    e.ds->Append();
    EXPECT_EQ(e.Shown(), (std::vector<String>{"C07", "C08", "C09", "C10", ""}));
    EXPECT_EQ(e.grid->GetCurrentDataRow(), 5);
    e.ds->FieldByName("Code")->SetAsString("C11");
    e.ds->Post();
    EXPECT_EQ(e.Shown(), Codes(7, 11));
    EXPECT_EQ(e.grid->GetCurrentDataRow(), 5);
    EXPECT_EQ(e.Source()->GetRecordCount(), 11);
}

TEST(DBEngineSource, ANewFilterOrCursorFlagMakesTheWindowAnew)
{
    Form f;
    EngineGrid<> e(f.form, 20, 5);
    TgdScrollDataset* s = e.Source();
    EXPECT_TRUE(s->IsSequenced());
    e.ds->OnFilterRecord = [](TDataSet* ds, bool& accept) {
        accept = StrToInt(ds->FieldByName("Code")->GetAsString().substr(1)) % 2 == 0;   // C02, C04 …
    };
    e.ds->SetFiltered(true);
    EXPECT_EQ(e.Window(), (std::vector<String>{"C02", "C04", "C06", "C08", "C10"}));
    EXPECT_FALSE(s->IsSequenced()) << "filtered: no sequence numbers";
    EXPECT_EQ(s->GetRecordCount(), 10);
    // The deleted-record flag of the dataset's cursor is taken over by the window's.
    bool flag = false;
    ASSERT_EQ(e.ds->GetHandle()->SetProp(engPropShowDeleted, true), engOk);
    EXPECT_TRUE(s->CursorFlagChanged());
    e.ds->Refresh();
    EXPECT_FALSE(s->CursorFlagChanged());
    ASSERT_EQ(s->GetCursor()->GetProp(engPropShowDeleted, flag), engOk);
    EXPECT_TRUE(flag);
    // Closing the dataset closes the window's cursor; opening it clones a new one.
    e.ds->SetFiltered(false);
    e.ds->ClearCallLog();
    e.ds->Close();
    EXPECT_FALSE(s->GetActive());
    EXPECT_EQ(Calls(e.ds, "CloseCursor"), 1);
    e.ds->Open();
    EXPECT_TRUE(s->GetActive());
    EXPECT_EQ(Calls(e.ds, "CloneCursor"), 1);
}

TEST(DBEngineSource, DeletedAndPostedRecordsShowInTheWindow)
{
    Form f;
    EngineGrid<> e(f.form, 10, 5);
    e.ds->SetRecNo(3);
    e.ds->Delete();
    EXPECT_EQ(e.Shown(), (std::vector<String>{"C01", "C02", "C04", "C05", "C06"}));
    EXPECT_EQ(e.Current(), "C04");
    EXPECT_EQ(e.grid->GetCurrentDataRow(), 3);
    e.ds->Edit();
    e.ds->FieldByName("Name")->SetAsString("Changed");
    e.ds->Post();
    EXPECT_EQ(VarToStr(e.grid->ReadCellValue(2, 3)), "Changed");
    EXPECT_EQ(VarToStr(e.grid->ReadCellValue(2, 4)), "Name 5");
    EXPECT_EQ(e.Source()->GetRecordCount(), 9);
}

// Records deleted at either end of the dataset, down to none, leave the engine window as
// they leave the standard source's.
TEST(DBEngineSource, DeletedRecordsAtTheEndsLeaveTheWindow)
{
    struct Case {
        const char* what;
        Integer records;
        std::function<void(TDataSet*)> act;
    } cases[] = {
        {"the first record", 3, [](TDataSet* ds) { ds->First(); ds->Delete(); }},
        {"the last record", 3, [](TDataSet* ds) { ds->Last(); ds->Delete(); }},
        {"the only record", 1, [](TDataSet* ds) { ds->Delete(); }},
        {"every record", 3, [](TDataSet* ds) { while (!ds->IsEmpty()) ds->Delete(); }},
    };
    for (const Case& c : cases) {
        Form f;
        EngineGrid<> standard(f.form, c.records, 5, true, 0);
        EngineGrid<> engine(f.form, c.records, 5, true, 400);
        standard.grid->SetDatasetType(dstStandard);
        c.act(standard.ds);
        c.act(engine.ds);
        plat::test::RunUntilIdle();
        EXPECT_EQ(engine.Shown(), standard.Shown()) << c.what;
        EXPECT_EQ(engine.grid->GetRows(), standard.grid->GetRows()) << c.what;
    }
}

// The current record stays in view with its row current and the keys moving on from it,
// the window as the standard source shows it: after the record on the top row is deleted
// (Ctrl+Delete, confirmed) and after an insert cancelled in a one-row window. A grid made
// shorter than the current record's row reads its window again from that record.
TEST(DBEngineSource, TheCurrentRecordStaysInViewAsWithTheStandardSource)
{
    struct Case {
        const char* what;
        Integer rows;
        std::function<void(EngineGrid<>&)> act;
        bool sameWindow = true;
    } cases[] = {
        {"the top row's record deleted", 3,
         [](EngineGrid<>& e) {
             e.grid->SetConfirmDelete(true);
             e.grid->SetRowSelectMode(rsMulti);
             e.grid->SetDataRowSelected(Variant(e.BookmarkOf("C10")), true);
             plat::test::AnswerNextDialog([](TCustomForm* box) { box->SetModalResult(mrOk); });
             plat::test::PressKeys("Ctrl+Delete");
         }},
        {"an insert cancelled in a one-row window", 1,
         [](EngineGrid<>& e) {
             e.ds->Insert();
             e.ds->Cancel();
         }},
        {"the grid made shorter than the current row", 5,
         [](EngineGrid<>& e) {
             e.ds->MoveBy(4);
             plat::test::RunUntilIdle();
             e.grid->SetHeight(RowHeight * 3);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Form f;
        EngineGrid<> standard(f.form, 20, c.rows, true, 0);
        EngineGrid<> engine(f.form, 20, c.rows, true, 400);
        standard.grid->SetDatasetType(dstStandard);
        for (EngineGrid<>* e : {&standard, &engine}) {
            e->grid->SetGridMode(gmEdit);
            e->grid->SetTopDataRow(Variant(e->BookmarkOf("C10")));
            e->ds->Locate("Code", Variant("C10"), {});
            e->grid->SetFocus();
            plat::test::RunUntilIdle();
            ASSERT_EQ(e->Window().front(), "C10");
            c.act(*e);
            plat::test::RunUntilIdle();
        }
        EXPECT_EQ(engine.Current(), standard.Current());
        if (c.sameWindow) {
            EXPECT_EQ(engine.Window(), standard.Window());
            EXPECT_EQ(engine.grid->GetCurrentDataRow(), standard.grid->GetCurrentDataRow());
        }
        ASSERT_GT(engine.grid->GetCurrentDataRow(), 0);
        EXPECT_EQ(engine.grid->GetBookmarkOfRow(engine.grid->GetCurrentDataRow()), engine.ds->GetBookmark());
        for (EngineGrid<>* e : {&standard, &engine}) {
            e->grid->SetFocus();
            plat::test::PressKeys("Down");
        }
        plat::test::RunUntilIdle();
        EXPECT_EQ(engine.Current(), standard.Current()) << "after Down";
        if (c.sameWindow)
            EXPECT_EQ(engine.grid->GetCurrentDataRow(), standard.grid->GetCurrentDataRow()) << "after Down";
    }
}

// An edit of a shown record that keeps its place changes neither the window's numbers nor
// the record count, counted exactly or estimated from either end.
TEST(DBEngineSource, AnEditInPlaceKeepsTheNumbersAndTheCount)
{
    struct Case {
        const char* what;
        bool exact;
        bool fromEnd;
    } cases[] = {{"exact", true, false}, {"estimated from the start", false, false}, {"estimated from the end", false, true}};
    for (const Case& c : cases) {
        Form f;
        EngineGrid<> e(f.form, 100, 20, c.exact);
        if (c.fromEnd) {
            e.ds->Last();
            e.ds->MoveBy(-45);
        } else {
            e.ds->MoveBy(40);
        }
        plat::test::RunUntilIdle();
        TgdScrollDataset* s = e.Source();
        const Integer first = s->GetFirstRecNo(), count = s->GetRecordCount();
        const std::vector<String> window = e.Window();
        e.ds->Edit();
        e.ds->FieldByName("Name")->SetAsString("Changed");
        e.ds->Post();
        plat::test::RunUntilIdle();
        EXPECT_EQ(e.Window(), window) << c.what;
        EXPECT_EQ(s->GetFirstRecNo(), first) << c.what;
        EXPECT_EQ(s->GetRecordCount(), count) << c.what;
    }
}

// Cell-button and spin events name their record by its bookmark, also while record ids
// are in use (the other events give the id).
TEST(DBRecordSources, ButtonEventsNameTheRecordByBookmark)
{
    for (bool standard : {true, false}) {
        Form f;
        EngineGrid<> e(f.form, 10, 5);
        if (standard)
            e.grid->SetDatasetType(dstStandard);
        e.grid->SetUseRecordIds(true);
        e.grid->SetOnGetRecordID([&](TObject*, const Variant& dataRow, Variant& id) { id = Variant("id " + e.codes[VarToStr(dataRow)]); });
        TgdDBGrid* g = e.grid;
        std::vector<std::pair<const char*, Variant>> seen;
        auto button = [&](const char* name) {
            return [&seen, name](TObject*, Integer, const Variant& row) { seen.emplace_back(name, row); };
        };
        auto spin = [&](const char* name) {
            return [&seen, name](TObject*, Integer, const Variant& row, Integer) { seen.emplace_back(name, row); };
        };
        g->OnButtonClick = button("ButtonClick");
        g->OnButtonDown = button("ButtonDown");
        g->OnButtonUp = button("ButtonUp");
        g->OnSpinButtonClick = spin("SpinButtonClick");
        g->OnSpinButtonDown = spin("SpinButtonDown");
        g->OnSpinButtonUp = spin("SpinButtonUp");
        g->OnSpinRepeat = [&](TObject*, Integer, const Variant& row, Integer, Integer) { seen.emplace_back("SpinRepeat", row); };
        g->OnSpinIncrement = [&](TObject*, Integer, const Variant& row, Integer, Variant&, Integer&, Integer&, bool&) {
            seen.emplace_back("SpinIncrement", row);
        };
        const Variant row(Integer(2));
        g->DoButtonClick(1, row);
        g->DoButtonDown(1, row);
        g->DoButtonUp(1, row);
        g->DoSpinButtonClick(1, row, 1);
        g->DoSpinButtonDown(1, row, 1);
        g->DoSpinButtonUp(1, row, 1);
        g->DoSpinRepeat(1, row, 3, 1);
        Variant value;
        Integer pos = 0, len = 0;
        bool accept = true;
        g->DoSpinIncrement(1, row, 1, value, pos, len, accept);
        ASSERT_EQ(seen.size(), 8u);
        for (const auto& [name, dataRow] : seen) {
            EXPECT_TRUE(VarIsStr(dataRow)) << name;
            EXPECT_EQ(VarToStr(dataRow), e.BookmarkOf("C02")) << (standard ? "standard " : "engine ") << name;
        }
    }
}

TEST(DBEngineSource, RecordIdsAreAskedOncePerRecordRead)
{
    Form f;
    EngineGrid<> e(f.form, 30, 5);
    Integer asked = 0;
    e.grid->SetUseRecordIds(true);
    e.grid->SetOnGetRecordID([&](TObject*, const Variant& dataRow, Variant& id) {
        ++asked;
        id = Variant("id " + e.codes[VarToStr(dataRow)]);
    });
    EXPECT_EQ(asked, 5) << "the window is read again with the ids";
    EXPECT_EQ(VarToStr(e.grid->GetDataRowOf(2)), "id C02");
    EXPECT_EQ(e.Source()->MoveBy(2), 2);
    EXPECT_EQ(asked, 7) << "only the rows read anew";
    EXPECT_EQ(VarToStr(e.grid->GetDataRowOf(5)), "id C07");
    // A record outside the window is read on its own, the window untouched.
    EXPECT_EQ(VarToStr(e.Source()->GetRecordIdOf(e.BookmarkOf("C20"), 0)), "id C20");
    EXPECT_TRUE(VarIsNull(e.Source()->GetRecordIdOf(String(), 0)));
    EXPECT_EQ(e.Window(), Codes(3, 7));
}

// A record's cell value and DataRow read by bookmark, in the window or outside it, leave the
// dataset, the window and the grid's current record where they were; both sources answer
// alike, with and without record ids.
TEST(DBRecordSources, FieldValueOfARecordReadsItAlone)
{
    struct Case {
        const char* code;
        const char* value;
    } cases[] = {{"C03", "Name 3"}, {"C20", "Name 20"}, {"C01", "Name 1"}};
    for (bool standard : {true, false})
        for (bool ids : {false, true}) {
            Form f;
            EngineGrid<> e(f.form, 30, 5);
            if (standard)
                e.grid->SetDatasetType(dstStandard);
            if (ids) {
                e.grid->SetUseRecordIds(true);
                e.grid->SetOnGetRecordID(
                    [&](TObject*, const Variant& dataRow, Variant& id) { id = Variant("id " + e.codes[VarToStr(dataRow)]); });
            }
            e.ds->MoveBy(1);
            plat::test::RunUntilIdle();
            const std::vector<String> window = e.Window();
            const String current = e.grid->GetCurrentBookmark();
            TgdGridData* source = e.grid->GetGridData();
            const String what = String(standard ? "standard" : "engine") + (ids ? " ids " : " ");
            for (const Case& c : cases) {
                Variant dataRow, value;
                source->GetFieldValueOf(2, e.BookmarkOf(c.code), dataRow, value);
                EXPECT_EQ(VarToStr(value), c.value) << what << c.code;
                EXPECT_EQ(VarToStr(dataRow), ids ? "id " + String(c.code) : e.BookmarkOf(c.code)) << what << c.code;
                EXPECT_EQ(e.Current(), "C02") << what << c.code;
                EXPECT_EQ(e.Window(), window) << what << c.code;
                EXPECT_EQ(e.grid->GetCurrentBookmark(), current) << what << c.code;
            }
            Variant dataRow, value;
            source->GetFieldValueOf(2, String(), dataRow, value);
            EXPECT_EQ(ids ? VarIsNull(dataRow) : VarIsStr(dataRow) && VarToStr(dataRow).empty(), true) << what;
            EXPECT_EQ(e.Current(), "C02") << what;
        }
}

TEST(DBEngineSource, TypedValuesAndNewRecordsGoThroughTheEngineWindow)
{
    Form f;
    EngineGrid<> e(f.form, 5, 6);
    e.grid->SetGridMode(gmEdit);
    e.grid->SetFocus();
    plat::test::RunUntilIdle();
    plat::test::TypeText("N1");
    plat::test::PressKeys("Down");
    EXPECT_EQ(e.ds->GetState(), dsBrowse);
    EXPECT_EQ(e.Shown(), (std::vector<String>{"N1", "C02", "C03", "C04", "C05"}));
    EXPECT_EQ(e.grid->GetCurrentDataRow(), 2);
    EXPECT_EQ(e.Current(), "C02");
    plat::test::PressKeys("Down");
    plat::test::PressKeys("Insert");
    ASSERT_EQ(e.ds->GetState(), dsInsert);
    EXPECT_EQ(e.grid->GetCurrentDataRow(), 3) << "the new record stands where the current one was";
    EXPECT_EQ(e.Shown(), (std::vector<String>{"N1", "C02", "", "C03", "C04", "C05"}));
    plat::test::TypeText("NEW");
    plat::test::PressKeys("Up");
    EXPECT_EQ(e.ds->GetState(), dsBrowse);
    EXPECT_EQ(e.Shown(), (std::vector<String>{"N1", "C02", "NEW", "C03", "C04", "C05"}));
    EXPECT_EQ(e.Current(), "C02");
    EXPECT_EQ(e.grid->GetCurrentDataRow(), 2);
}

// A move answers the records the window moved, with or without record numbers from the
// engine (a filtered dataset has none: the window's numbers are estimates after a jump).
TEST(DBEngineSource, AMoveAnswersTheRecordsTheWindowMoved)
{
    const auto number = [](const String& code) { return StrToInt(code.substr(1)); };
    const struct {
        const char* top;
        Integer by;
    } cases[] = {{"C01", 95}, {"C01", 30}, {"C41", 55}, {"C41", -55}, {"C61", 200},
                 {"C61", -200}, {"C90", 15}, {"C05", -10}, {"C30", -25}};
    Form f;
    for (bool sequenced : {true, false}) {
        SCOPED_TRACE(sequenced ? "sequenced" : "filtered");
        EngineGrid<> e(f.form, 100, 20, false);
        if (!sequenced)
            FilterAll(e);
        TgdScrollDataset* s = e.Source();
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << c.top << " by " << c.by);
            s->SetTopBookmark(e.BookmarkOf(c.top));
            const Integer before = number(e.Window().front());
            const Integer moved = s->MoveBy(c.by);
            EXPECT_EQ(moved, number(e.Window().front()) - before);
        }
        e.grid->SetDataSource(nullptr);
    }
}

// Scrolling by the largest distances either way stops at the ends: the window shows the
// last (first) records with the active row on the last (first) of them, and the answer
// counts the rows the active row moved plus the records the window moved.
TEST(DBEngineSource, ScrollingByTheLargestDistancesStopsAtTheEnds)
{
    Form f;
    for (bool sequenced : {true, false}) {
        SCOPED_TRACE(sequenced ? "sequenced" : "filtered");
        EngineGrid<> e(f.form, 40, 20, false);
        if (!sequenced)
            FilterAll(e);
        TgdScrollDataset* s = e.Source();
        for (Integer far : {std::numeric_limits<Integer>::max(), std::numeric_limits<Integer>::min(),
                            std::numeric_limits<Integer>::max() - 1, -std::numeric_limits<Integer>::max()}) {
            SCOPED_TRACE(far);
            const bool on = far > 0;
            s->SetTopBookmark(e.BookmarkOf("C11"));
            ASSERT_EQ(s->GetActiveRecord(), 1);
            Integer moved = 0;
            EXPECT_EQ(s->ScrollBy(far, moved), on ? 29 : -10);
            EXPECT_EQ(moved, on ? 10 : -10);
            EXPECT_EQ(e.Window(), on ? Codes(21, 40) : Codes(1, 20));
            EXPECT_EQ(s->GetActiveRecord(), on ? 20 : 1);
        }
        e.grid->SetDataSource(nullptr);
    }
}

// The largest moves and record numbers from the middle of a long dataset stop at its ends,
// also where the engine jumps by record numbers (the jump's target lies past the largest
// record number there is).
TEST(DBEngineSource, TheLargestMovesFromTheMiddleStopAtTheEnds)
{
    constexpr Integer most = std::numeric_limits<Integer>::max(), least = std::numeric_limits<Integer>::min();
    const struct {
        const char* name;
        std::function<Integer(TgdScrollDataset*)> move;
        Integer moved;
        Integer first, last;
    } cases[] = {
        {"MoveBy largest", [](TgdScrollDataset* s) { return s->MoveBy(most); }, 40, 81, 100},
        {"MoveBy smallest", [](TgdScrollDataset* s) { return s->MoveBy(least); }, -40, 1, 20},
        {"MoveBy just inside", [](TgdScrollDataset* s) { return s->MoveBy(most - 1); }, 40, 81, 100},
        {"GotoRecNo largest", [](TgdScrollDataset* s) { return s->GotoRecNo(most); }, 40, 81, 100},
        {"GotoRecNo smallest", [](TgdScrollDataset* s) { return s->GotoRecNo(least); }, -40, 1, 20},
        {"GotoRecNo just inside", [](TgdScrollDataset* s) { return s->GotoRecNo(least + 1); }, -40, 1, 20},
        {"ScrollBy largest",
         [](TgdScrollDataset* s) {
             Integer moved = 0;
             s->ScrollBy(most, moved);
             return moved;
         },
         40, 81, 100},
    };
    Form f;
    for (bool sequenced : {true, false}) {
        SCOPED_TRACE(sequenced ? "sequenced" : "filtered");
        EngineGrid<> e(f.form, 100, 20, false);
        if (!sequenced)
            FilterAll(e);
        TgdScrollDataset* s = e.Source();
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            s->SetTopBookmark(e.BookmarkOf("C41"));
            ASSERT_EQ(e.Window(), Codes(41, 60));
            EXPECT_EQ(c.move(s), c.moved);
            EXPECT_EQ(e.Window(), Codes(c.first, c.last));
        }
        e.grid->SetDataSource(nullptr);
    }
}

// A change of a field's layout redraws the engine's window in the new columns: the window,
// its top row and the current record stay where the user had them.
TEST(DBEngineSource, ALayoutChangeKeepsTheWindowAndTheCurrentRecord)
{
    const struct {
        const char* name;
        std::function<void(TDataSet&)> change;
    } cases[] = {
        {"width", [](TDataSet& d) { d.FieldByName("Name")->SetDisplayWidth(30); }},
        {"label", [](TDataSet& d) { d.FieldByName("Code")->SetDisplayLabel("Art. No."); }},
        {"hidden", [](TDataSet& d) { d.FieldByName("Price")->SetVisible(false); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Form f;
        EngineGrid<> e(f.form, 60, 5);
        e.grid->SetScrollBars(ssVertical);
        e.ds->MoveBy(2);
        SendMessage(e.grid->GetHandle(), WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 30), 0);
        ASSERT_EQ(e.Window(), Codes(30, 34));
        const String current = e.Current();
        const Integer row = e.grid->GetRow(), topRow = e.grid->GetTopRow();
        c.change(*e.ds);
        EXPECT_EQ(e.Window(), Codes(30, 34));
        EXPECT_EQ(e.grid->GetTopRow(), topRow);
        EXPECT_EQ(e.Current(), current);
        EXPECT_EQ(e.grid->GetRow(), row);
    }
}

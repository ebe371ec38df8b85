// Row selection of a bound grid: clicks select records, range clicks and select-all scan
// the dataset in set mode, and the settings a bound grid refuses.

#include "dbgrid/tests/DBGridTestSupport.h"

#include <gtest/gtest.h>

#include <set>

using namespace dbtest;

namespace {

struct ScanReport {
    Integer state, count, recNo;
    bool operator==(const ScanReport&) const = default;
};

}  // namespace

TEST(DBGridSelect, AClickInAListBoxSelectsThatRecordAlone)
{
    DBGridOnForm<> f(30);
    f.grid->SetGridMode(gmListBox);
    f.grid->SetRowSelectMode(rsSingle);
    f.Bind();
    Integer events = 0;
    f.grid->OnSelectChanged = [&](TObject*, TgdSelectType, bool) {
        ++events;
    };
    plat::test::Click(f.grid, CentreOf(f.grid, 2, 4));
    EXPECT_EQ(f.ds->GetRecNo(), 4);
    EXPECT_EQ(f.grid->GetCurrentBookmark(), f.BookmarkOf(4));
    EXPECT_EQ(SelectedRecords(f), "4");
    EXPECT_EQ(events, 1);
    for (Integer r = 1; r <= f.grid->GetRows(); ++r)
        EXPECT_EQ(f.grid->GetRowSelected(r), r == 4) << "row " << r;
    // The record keeps its selection when the window scrolls it away and back.
    plat::test::PressKeys("Ctrl+Down");
    EXPECT_EQ(SelectedRecords(f), "30");
    EXPECT_TRUE(f.grid->IsDataRowSelected(Variant(f.BookmarkOf(30))));
    EXPECT_FALSE(f.grid->IsDataRowSelected(Variant(f.BookmarkOf(4))));
}

// A change of the record selection kind re-selects a list box's current record and
// reports it; setting the kind it already has does nothing.
TEST(DBGridSelect, ChangingTheRecordSelectionKindReselectsTheCurrentRecord)
{
    DBGridOnForm<> f(30);
    f.grid->SetGridMode(gmListBox);
    f.grid->SetRowSelectMode(rsSingle);
    f.Bind();
    f.ds->MoveBy(2);
    plat::test::RunUntilIdle();
    ASSERT_EQ(SelectedRecords(f), "3");
    Integer events = 0;
    f.grid->OnSelectChanged = [&](TObject*, TgdSelectType, bool) { ++events; };
    f.grid->GetSelection()->Clear();
    f.grid->SetRecordSelection(rseBookmarkRange);
    EXPECT_EQ(SelectedRecords(f), "") << "unchanged: nothing done";
    f.grid->SetRecordSelection(rseBookmarkSet);
    EXPECT_EQ(f.grid->GetRecordSelection(), rseBookmarkSet);
    EXPECT_EQ(SelectedRecords(f), "3");
    EXPECT_EQ(events, 1);
}

// Shift+click in set mode with the anchor record outside the window: the dataset is
// scanned from the window's edges, ten records one way, then ten the other, until the
// anchor is met, and every record between becomes selected.
TEST(DBGridSelect, ShiftClickScansBothWaysForAnAnchorOutsideTheWindow)
{
    DBGridOnForm<> f(100);
    f.grid->SetRowSelectMode(rsMulti);
    f.grid->SetBookmarkType(bmtNonOrdered);
    f.Bind();
    ASSERT_FALSE(f.grid->GetSelection()->GetRangeMode());
    plat::test::Click(f.grid, CentreOf(f.grid, 0, 2));
    ASSERT_EQ(SelectedRecords(f), "2");
    ASSERT_EQ(f.grid->GetSelectBaseBookmark(), f.BookmarkOf(2));
    f.ds->MoveBy(40);
    const Integer top = f.ds->GetRecNo() - f.grid->GetCurrentDataRow() + 1;
    ASSERT_GT(top, 2);
    std::vector<ScanReport> reports;
    f.grid->OnScanRecords = [&](TObject*, bool scanAll, Integer state, Integer count, bool&) {
        EXPECT_FALSE(scanAll);
        reports.push_back({state, count, f.ds->GetRecNo()});
    };
    std::vector<Integer> visited;
    f.ds->AfterScroll = [&](TDataSet* ds) { visited.push_back(ds->GetRecNo()); };
    plat::test::Click(f.grid, CentreOf(f.grid, 0, 3), mbLeft, TShiftState{ssShift});
    f.ds->AfterScroll = nullptr;
    const Integer clicked = top + 2;
    EXPECT_EQ(SelectedRecords(f), Stretch(2, clicked));
    EXPECT_EQ(f.grid->GetSelection()->Count(), clicked - 1);
    ASSERT_GE(reports.size(), 3u);
    EXPECT_EQ(reports.front().state, scanBegin);
    EXPECT_EQ(reports.back(), (ScanReport{scanEnd, clicked - 1, reports.back().recNo}));
    // The records read beyond the window, in the order met: runs of ten new records going
    // back, then ten going on, by turns, until the anchor.
    std::vector<Integer> runs;
    std::set<Integer> seen;
    for (Integer recNo : visited) {
        const Integer direction = recNo < top ? -1 : recNo >= top + f.grid->GetRows() ? 1 : 0;
        if (direction == 0 || !seen.insert(recNo).second)
            continue;
        if (runs.empty() || (runs.back() < 0) != (direction < 0))
            runs.push_back(0);
        runs.back() += direction;
    }
    ASSERT_GE(runs.size(), 3u);
    for (size_t i = 0; i + 1 < runs.size(); ++i)
        EXPECT_EQ(runs[i], i % 2 == 0 ? -10 : 10) << "run " << i;
    EXPECT_LT(runs.back(), 0);
    EXPECT_EQ(*seen.begin(), 2);

    // The anchor stays: another Shift+click stretches from the same record.
    f.grid->OnScanRecords = nullptr;
    plat::test::Advance(1000);
    plat::test::Click(f.grid, CentreOf(f.grid, 0, 5), mbLeft, TShiftState{ssShift});
    EXPECT_EQ(SelectedRecords(f), Stretch(2, top + 4));
}

// Select-all in set mode collects every record once: the scan reports its begin, each
// record collected, each bookmark filled in and the count at its end. A cancel from the
// handler leaves what was selected before and ends with a count of 0.
TEST(DBGridSelect, SelectAllInSetModeReportsTheScan)
{
    DBGridOnForm<> f(25);
    f.grid->SetRowSelectMode(rsMulti);
    f.grid->SetRecordSelection(rseBookmarkSet);
    f.Bind();
    std::vector<std::pair<Integer, Integer>> reports;
    Integer cancelAt = -1;
    f.grid->OnScanRecords = [&](TObject*, bool scanAll, Integer state, Integer count, bool& cancel) {
        EXPECT_TRUE(scanAll);
        reports.push_back({state, count});
        cancel = state == scanCollect && count == cancelAt;
    };
    plat::test::Click(f.grid, CentreOf(f.grid, 0, 0));
    std::vector<std::pair<Integer, Integer>> expected{{scanBegin, 0}};
    for (Integer k = 1; k <= 25; ++k)
        expected.push_back({scanCollect, k});
    for (Integer k = 1; k <= 25; ++k)
        expected.push_back({scanFill, k});
    expected.push_back({scanEnd, 25});
    EXPECT_EQ(reports, expected);
    EXPECT_EQ(f.grid->GetSelection()->Count(), 25);
    EXPECT_TRUE(f.grid->GetSelection()->IsAllSelected());
    EXPECT_EQ(f.ds->GetRecNo(), 1);

    // A second select-all by the user deselects everything; then select one record and
    // cancel a select-all half way. (Clicks a second apart: no double click.)
    plat::test::Advance(1000);
    plat::test::Click(f.grid, CentreOf(f.grid, 0, 0));
    EXPECT_EQ(f.grid->GetSelection()->Count(), 0);
    plat::test::Advance(1000);
    plat::test::Click(f.grid, CentreOf(f.grid, 0, 3));
    ASSERT_EQ(SelectedRecords(f), "3");
    reports.clear();
    cancelAt = 5;
    plat::test::Advance(1000);
    plat::test::Click(f.grid, CentreOf(f.grid, 0, 0));
    EXPECT_EQ(SelectedRecords(f), "3");
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back(), (std::pair<Integer, Integer>{scanEnd, 0}));
    EXPECT_EQ(std::count_if(reports.begin(), reports.end(), [](auto& r) { return r.first == scanFill; }), 0);
}

// A scan handler that fails while the records are being selected: the earlier selection
// stays and the failure reaches the application's error handling.
TEST(DBGridSelect, AFailingScanHandlerLeavesTheSelectionAndIsReported)
{
    DBGridOnForm<> f(25);
    f.grid->SetRowSelectMode(rsMulti);
    f.grid->SetRecordSelection(rseBookmarkSet);
    f.Bind();
    plat::test::Click(f.grid, CentreOf(f.grid, 0, 3));
    ASSERT_EQ(SelectedRecords(f), "3");
    std::vector<String> reported;
    Application->OnException = [&](TObject*, Exception* error) { reported.push_back(error->Message()); };
    f.grid->OnScanRecords = [](TObject*, bool, Integer state, Integer count, bool&) {
        if (state == scanFill && count == 5)
            throw Exception("scan stopped");
    };
    plat::test::Advance(1000);
    plat::test::Click(f.grid, CentreOf(f.grid, 0, 0));
    Application->OnException = nullptr;
    EXPECT_EQ(reported, std::vector<String>{"scan stopped"});
    EXPECT_EQ(SelectedRecords(f), "3");
}

TEST(DBGridSelect, StretchesThatChangeNothing)
{
    struct Case {
        const char* what;
        TgdGridMode mode;
        TgdRowSelectMode select;
        TgdRecordSelection records;
        bool selecting;
        Integer from, to;
        std::vector<Integer> before;
        const char* selected;
    } cases[] = {
        {"start after stop", gmEdit, rsMulti, rseBookmarkRange, true, 8, 4, {1}, "1"},
        {"start after stop, set", gmEdit, rsMulti, rseBookmarkSet, true, 8, 4, {1}, "1"},
        {"start after stop, deselecting", gmEdit, rsMulti, rseBookmarkRange, false, 8, 4, {1, 6, 8}, "1,6,8"},
        {"start after stop, set, deselecting", gmEdit, rsMulti, rseBookmarkSet, false, 8, 4, {1, 6, 8}, "1,6,8"},
        {"a stretch in a single-selection list box", gmListBox, rsSingle, rseBookmarkRange, true, 4, 8, {1}, "1"},
        {"one record with single selection", gmEdit, rsSingle, rseBookmarkRange, true, 6, 6, {1}, "6"},
        {"a stretch with multiple selection", gmEdit, rsMulti, rseBookmarkRange, true, 4, 8, {1}, "1,4,5,6,7,8"},
        {"a stretch with multiple selection, set", gmEdit, rsMulti, rseBookmarkSet, true, 4, 8, {1}, "1,4,5,6,7,8"},
        // Deselecting a stretch removes the records in it, however they are kept.
        {"deselecting, single", gmEdit, rsSingle, rseBookmarkRange, false, 3, 8, {5}, ""},
        {"deselecting, single, set", gmEdit, rsSingle, rseBookmarkSet, false, 3, 8, {5}, ""},
        {"deselecting, multiple", gmEdit, rsMulti, rseBookmarkRange, false, 3, 8, {1, 5}, "1"},
        {"deselecting, multiple, set", gmEdit, rsMulti, rseBookmarkSet, false, 3, 8, {1, 5}, "1"},
    };
    for (const auto& c : cases) {
        DBGridOnForm<> f(20);
        f.grid->SetGridMode(c.mode);
        f.grid->SetRowSelectMode(c.select);
        f.grid->SetRecordSelection(c.records);
        f.Bind();
        for (Integer k : c.before)
            f.grid->GetSelection()->SelectBookmark(f.BookmarkOf(k), true);
        EXPECT_TRUE(f.grid->SelectPositionRange({f.BookmarkOf(c.from), bpOn}, {f.BookmarkOf(c.to), bpOn}, false,
                                                c.selecting))
            << c.what;
        EXPECT_EQ(SelectedRecords(f), c.selected) << c.what;
    }
    // Refusals answer false.
    DBGridOnForm<> f(20);
    f.grid->SetRowSelectMode(rsNone);
    f.Bind();
    EXPECT_FALSE(f.grid->SelectPositionRange({f.BookmarkOf(1), bpOn}, {f.BookmarkOf(2), bpOn}, false, true));
    f.grid->SetRowSelectMode(rsMulti);
    EXPECT_FALSE(f.grid->SelectPositionRange({String(), bpOn}, {f.BookmarkOf(2), bpOn}, false, true));
    EXPECT_FALSE(f.grid->SelectPositionRange({f.BookmarkOf(1), bpOn}, {f.BookmarkOf(2), bpOn}, false, false));
}

TEST(DBGridSelect, SettingsABoundGridRefuses)
{
    DBGridOnForm<> f(10);
    f.grid->SetRowMoving(true);
    f.grid->SetResizeRows(rrSingle);
    f.Bind();
    EXPECT_FALSE(f.grid->GetRowMoving());
    EXPECT_EQ(f.grid->GetResizeRows(), rrAll);
    f.grid->SetRowMoving(true);
    f.grid->SetFixedRowCount(1);
    f.grid->SetResizeRows(rrSingle);
    EXPECT_FALSE(f.grid->GetRowMoving());
    EXPECT_EQ(f.grid->GetFixedRowCount(), 0);
    EXPECT_EQ(f.grid->GetResizeRows(), rrAll);
    f.grid->SetResizeRows(rrNone);
    EXPECT_EQ(f.grid->GetResizeRows(), rrNone);
    // Streams reach the same accessors.
    SetPropValue(f.grid, "RowMoving", Variant(true));
    SetPropValue(f.grid, "FixedRowCount", Variant(1));
    EXPECT_FALSE(f.grid->GetRowMoving());
    EXPECT_EQ(f.grid->GetFixedRowCount(), 0);
}

// The grid and the drop-down list of a data-aware combo refuse the same row settings while
// bound, through their published properties as through C++; the first row keeps showing the
// record above the second.
TEST(DBGridSelect, PublishedRowSettingsFollowTheBoundRules)
{
    struct Case {
        const char* property;
        Variant written;
        String kept;
    } cases[] = {
        {"RowMoving", Variant(true), "False"},
        {"FixedRowCount", Variant(1), "0"},
        {"ResizeRows", Variant(Integer(rrSingle)), "rrAll"},
        {"ResizeRows", Variant(Integer(rrNone)), "rrNone"},
    };
    for (bool combo : {false, true}) {
        DBGridOnForm<> f(40);
        TgdCustomDBGrid* grid = f.grid;
        if (combo) {
            grid = new TgdDBComboGrid(f.form);
            grid->SetParent(f.form);
            grid->SetBounds(0, 250, 300, 150);
        }
        grid->SetDataSource(f.src);
        plat::test::RunUntilIdle();
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << (combo ? "combo list " : "grid ") << c.property);
            SetPropValue(grid, c.property, c.written);
            EXPECT_EQ(VarToStr(GetPropValue(grid, c.property)), c.kept);
        }
        EXPECT_FALSE(grid->GetRowMoving());
        EXPECT_FALSE(grid->TgdBaseGrid::GetRowMoving()) << (combo ? "combo list" : "grid");
        EXPECT_EQ(grid->GetFixedRowCount(), 0);
        f.ds->MoveBy(20);
        plat::test::RunUntilIdle();
        const Integer second = StrToInt(VarToStr(grid->ReadCellValue(1, 2)).substr(1));
        EXPECT_EQ(VarToStr(grid->ReadCellValue(1, 1)), Format("C%.2d", {second - 1}))
            << (combo ? "combo list" : "grid");
    }
}

// Dragging over the row bar selects the records passed; dragging back over the anchor
// deselects the far side again.
TEST(DBGridSelect, DraggingOverTheRowBarSelectsRecords)
{
    DBGridOnForm<> f(30);
    f.grid->SetRowSelectMode(rsMulti);
    f.Bind();
    const TPoint origin = plat::test::ScreenPoint(f.grid, {0, 0});
    auto at = [&](Integer row) {
        const TPoint p = CentreOf(f.grid, 0, row);
        return TPoint{origin.X + p.X, origin.Y + p.Y};
    };
    plat::test::MouseDown(at(4));
    for (Integer row : {5, 6, 7})
        plat::test::MoveMouse(at(row));
    plat::test::RunUntilIdle();
    EXPECT_EQ(SelectedRecords(f), "4,5,6,7");
    for (Integer row : {6, 5, 4, 3, 2})
        plat::test::MoveMouse(at(row));
    plat::test::MouseUp(at(2));
    plat::test::RunUntilIdle();
    EXPECT_EQ(SelectedRecords(f), "2,3,4");
    for (Integer r = 1; r <= 8; ++r)
        EXPECT_EQ(f.grid->GetRowSelected(r), r >= 2 && r <= 4) << "row " << r;
}

// A plain click on the selected current record leaves it selected alone, also when more
// records than the window shows were selected.
TEST(DBGridSelect, APlainClickNarrowsTheSelectionToItsRecord)
{
    DBGridOnForm<> f(40);
    f.grid->SetRowSelectMode(rsMulti);
    f.Bind();
    plat::test::Click(f.grid, CentreOf(f.grid, 0, 2));
    plat::test::Advance(1000);
    plat::test::Click(f.grid, CentreOf(f.grid, 0, 5), mbLeft, TShiftState{ssShift});
    ASSERT_EQ(SelectedRecords(f), "2,3,4,5");
    f.grid->GetSelection()->SelectBookmarks(f.BookmarkOf(30), f.BookmarkOf(35), true);
    ASSERT_EQ(f.ds->GetRecNo(), 2);
    plat::test::Advance(1000);
    plat::test::Click(f.grid, CentreOf(f.grid, 0, 2));
    EXPECT_EQ(SelectedRecords(f), "2");
    for (Integer r = 1; r <= 6; ++r)
        EXPECT_EQ(f.grid->GetRowSelected(r), r == 2) << "row " << r;

    // A record's selection by its DataRow, which must be a bookmark.
    f.grid->SetDataRowSelected(Variant(f.BookmarkOf(10)), true);
    f.grid->SetDataRowSelected(Variant(f.BookmarkOf(2)), false);
    EXPECT_EQ(SelectedRecords(f), "10");
    EXPECT_TRUE(f.grid->IsDataRowSelected(Variant(f.BookmarkOf(10))));
    EXPECT_EQ(ErrorOf([&] { f.grid->IsDataRowSelected(Variant(10)); }), "Grid1: Invalid bookmark value");

    // A grid assigned from this one on the same dataset selects the same records.
    auto* copy = new TgdDBGrid(f.form);
    copy->SetParent(f.form);
    copy->SetBounds(0, 300, 300, 200);
    copy->Assign(f.grid);
    EXPECT_EQ(copy->GetSelection()->Count(), 1);
    EXPECT_TRUE(copy->IsDataRowSelected(Variant(f.BookmarkOf(10))));
}

// In range mode select-all is one range over every record, read without a scan; a second
// select-all by the user deselects everything, and a range lacking a record is not all.
TEST(DBGridSelect, SelectAllInRangeModeIsOneRange)
{
    DBGridOnForm<> f(25);
    f.grid->SetRowSelectMode(rsMulti);
    f.Bind();
    Integer scans = 0;
    f.grid->OnScanRecords = [&](TObject*, bool, Integer, Integer, bool&) { ++scans; };
    plat::test::Click(f.grid, CentreOf(f.grid, 0, 0));
    TgdDBSelection* sel = f.grid->GetSelection();
    EXPECT_EQ(sel->GetRangeCount(), 1);
    EXPECT_EQ(sel->Count(), 25);
    EXPECT_TRUE(sel->IsAllSelected());
    EXPECT_EQ(scans, 0);
    for (Integer r = 1; r <= f.grid->GetRows(); ++r)
        EXPECT_TRUE(f.grid->GetRowSelected(r)) << "row " << r;
    sel->SelectBookmark(f.BookmarkOf(25), false);
    EXPECT_FALSE(sel->IsAllSelected());
    sel->SelectBookmark(f.BookmarkOf(25), true);
    EXPECT_TRUE(sel->IsAllSelected());
    plat::test::Advance(1000);
    plat::test::Click(f.grid, CentreOf(f.grid, 0, 0));
    EXPECT_EQ(sel->Count(), 0);
    EXPECT_FALSE(f.grid->GetRowSelected(1));
}

// A click names the records under the press and the release, also when the window scrolled
// between them.
TEST(DBGridSelect, AClickNamesTheRecordsPressedAndReleased)
{
    DBGridOnForm<> f(40);
    f.Bind();
    String down, up;
    Integer clicks = 0;
    f.grid->OnClickCell = [&](TObject*, Integer, const Variant& rowDown, Integer, const Variant& rowUp,
                              TgdClickPosition, TgdClickPosition) {
        ++clicks;
        down = VarToStr(rowDown);
        up = VarToStr(rowUp);
    };
    const TPoint origin = plat::test::ScreenPoint(f.grid, {0, 0});
    const TPoint p = CentreOf(f.grid, 2, 3);
    const TPoint at{origin.X + p.X, origin.Y + p.Y};
    plat::test::MouseDown(at);
    f.ds->MoveBy(20);
    const String shownNow = f.grid->GetBookmarkOfRow(3);
    ASSERT_NE(shownNow, f.BookmarkOf(3));
    plat::test::MouseUp(at);
    plat::test::RunUntilIdle();
    ASSERT_EQ(clicks, 1);
    EXPECT_EQ(down, f.BookmarkOf(3));
    EXPECT_EQ(up, shownNow);
}

// While select-all scans the records the pointer over the row bar shows the control's
// Cursor, as the base grid does; once the scan has ended the row bar's own cursor is back.
TEST(DBGridSelect, TheRowBarCursorIsNotSetWhileRecordsAreScanned)
{
    DBGridOnForm<> f(10);
    f.grid->SetRowSelectMode(rsMulti);
    f.grid->SetRecordSelection(rseBookmarkSet);
    f.grid->SetCursor(crHandPoint);
    f.Bind();
    HCURSOR rowBar = Screen->GetCursors(crGdHorArrowRight), hand = Screen->GetCursors(crHandPoint);
    ASSERT_NE(rowBar, hand);
    auto cursorOverRowBar = [&]() {
        plat::test::MoveMouse(f.grid->ClientToScreen(CentreOf(f.grid, 0, 2)));
        SendMessage(f.grid->GetHandle(), WM_SETCURSOR, WPARAM(f.grid->GetHandle()),
                    MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
        return ::GetCursor();
    };
    ASSERT_EQ(cursorOverRowBar(), rowBar);
    std::vector<HCURSOR> shown;
    f.grid->OnScanRecords = [&](TObject*, bool, Integer state, Integer, bool&) {
        if (state == scanBegin || state == scanFill)
            shown.push_back(cursorOverRowBar());
    };
    f.grid->SelectAllRowsByMouse(true);
    f.grid->OnScanRecords = nullptr;
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown, std::vector<HCURSOR>(shown.size(), hand));
    EXPECT_EQ(cursorOverRowBar(), rowBar);
}

// Shift+click in set mode with the anchor in the window: the window's records between are
// reported as collected, one by one, and a cancel from the handler keeps the selection.
TEST(DBGridSelect, ShiftClickInTheWindowReportsTheRecordsItCollects)
{
    DBGridOnForm<> f(20);
    f.grid->SetRowSelectMode(rsMulti);
    f.grid->SetRecordSelection(rseBookmarkSet);
    f.Bind();
    plat::test::Click(f.grid, CentreOf(f.grid, 0, 2));
    ASSERT_EQ(SelectedRecords(f), "2");
    std::vector<std::pair<Integer, Integer>> reports;
    Integer cancelAt = -1;
    f.grid->OnScanRecords = [&](TObject*, bool scanAll, Integer state, Integer count, bool& cancel) {
        EXPECT_FALSE(scanAll);
        reports.push_back({state, count});
        cancel = state == scanCollect && count == cancelAt;
    };
    cancelAt = 2;
    plat::test::Advance(1000);
    plat::test::Click(f.grid, CentreOf(f.grid, 0, 5), mbLeft, TShiftState{ssShift});
    EXPECT_EQ(SelectedRecords(f), "2");
    EXPECT_EQ(reports, (std::vector<std::pair<Integer, Integer>>{
                           {scanBegin, 0}, {scanCollect, 1}, {scanCollect, 2}, {scanEnd, 0}}));

    reports.clear();
    cancelAt = -1;
    plat::test::Advance(1000);
    plat::test::Click(f.grid, CentreOf(f.grid, 0, 5), mbLeft, TShiftState{ssShift});
    EXPECT_EQ(SelectedRecords(f), "2,3,4,5");
    std::vector<std::pair<Integer, Integer>> expected{{scanBegin, 0}};
    for (Integer k = 1; k <= 4; ++k)
        expected.push_back({scanCollect, k});
    for (Integer k = 1; k <= 4; ++k)
        expected.push_back({scanFill, k});
    expected.push_back({scanEnd, 4});
    EXPECT_EQ(reports, expected);
}

// A record's selection by a DataRow that is not a bookmark: reported while range errors
// are on, nothing (and not selected) while they are off.
TEST(DBGridSelect, ADataRowThatIsNoBookmarkFollowsRangeErrors)
{
    DBGridOnForm<> f(10);
    f.grid->SetRowSelectMode(rsMulti);
    f.Bind();
    for (bool rangeErrors : {true, false}) {
        SCOPED_TRACE(rangeErrors ? "range errors on" : "range errors off");
        f.grid->SetRangeErrors(rangeErrors);
        const String error = rangeErrors ? "Grid1: Invalid bookmark value" : "(no error)";
        EXPECT_EQ(ErrorOf([&] { EXPECT_FALSE(f.grid->IsDataRowSelected(Variant(Integer(3)))); }), error);
        EXPECT_EQ(ErrorOf([&] { f.grid->SetDataRowSelected(Variant(Integer(3)), true); }), error);
        EXPECT_EQ(SelectedRecords(f), "");
    }
    f.grid->SetDataRowSelected(Variant(f.BookmarkOf(3)), true);
    EXPECT_EQ(SelectedRecords(f), "3");
    EXPECT_TRUE(f.grid->IsDataRowSelected(Variant(f.BookmarkOf(3))));
}

// A list box with single selection keeps its current record selected as the record moves;
// while columns are selected instead, moving selects no record.
TEST(DBGridSelect, AListBoxWithColumnsSelectedLeavesItsRecordsUnselected)
{
    DBGridOnForm<> f(20);
    f.grid->SetGridMode(gmListBox);
    f.grid->SetRowSelectMode(rsSingle);
    f.grid->SetColSelectMode(csMulti);
    f.Bind();
    ASSERT_EQ(SelectedRecords(f), "1");
    plat::test::Click(f.grid, CentreOf(f.grid, 2, 0));
    ASSERT_EQ(f.grid->GetSelectionKind(), 1);
    ASSERT_EQ(SelectedRecords(f), "");
    f.ds->MoveBy(2);
    plat::test::RunUntilIdle();
    EXPECT_EQ(f.grid->GetSelectionKind(), 1);
    EXPECT_EQ(SelectedRecords(f), "");
    f.grid->ClearSelection(0, true);
    f.ds->MoveBy(1);
    plat::test::RunUntilIdle();
    EXPECT_EQ(f.grid->GetSelectionKind(), 2);
    EXPECT_EQ(SelectedRecords(f), "4");
}

// A Ctrl+click on the row bar makes its record the base of the next Shift+click, whether it
// selected the record (the range runs from it) or deselected it (the range gives way to the
// clicked record being current), in range and in set mode.
TEST(DBGridSelect, ACtrlClickMakesItsRecordTheBaseOfTheNextRange)
{
    struct Case {
        bool setMode;
        Integer ctrlRow;
        const char* selected;  // after Shift+click on row 7
        Integer current;       // the current record then
    } cases[] = {
        {false, 5, "5,6,7", 5},
        {true, 5, "5,6,7", 5},
        {false, 3, "", 7},  // row 3 was selected: the Ctrl+click takes it away
        {true, 3, "", 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Format("%s mode, Ctrl+click on row %d", {c.setMode ? "set" : "range", c.ctrlRow}));
        DBGridOnForm<> f(40);
        f.grid->SetRowSelectMode(rsMulti);
        if (c.setMode)
            f.grid->SetBookmarkType(bmtNonOrdered);
        f.Bind();
        ASSERT_EQ(f.grid->GetSelection()->GetRangeMode(), !c.setMode);
        plat::test::Click(f.grid, CentreOf(f.grid, 0, 2));
        plat::test::Advance(1000);
        plat::test::Click(f.grid, CentreOf(f.grid, 0, 4), mbLeft, TShiftState{ssShift});
        ASSERT_EQ(SelectedRecords(f), "2,3,4");
        plat::test::Advance(1000);
        plat::test::Click(f.grid, CentreOf(f.grid, 0, c.ctrlRow), mbLeft, TShiftState{ssCtrl});
        EXPECT_EQ(f.grid->GetSelectBaseBookmark(), f.BookmarkOf(c.ctrlRow));
        plat::test::Advance(1000);
        plat::test::Click(f.grid, CentreOf(f.grid, 0, 7), mbLeft, TShiftState{ssShift});
        EXPECT_EQ(SelectedRecords(f), c.selected);
        EXPECT_EQ(f.ds->GetRecNo(), c.current);
    }
}

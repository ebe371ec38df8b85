// Dragging over the row bar of a bound grid past the window's top or bottom edge: the
// window scrolls over the dataset while the pointer stays there, and the records scrolled
// into view join the drag.

#include "dbgrid/tests/DBEngineTestSupport.h"

#include "platform/ui/Backend.h"
#include "platform/ui/WinApi.h"

#include <gtest/gtest.h>

using namespace dbtest;

namespace {

struct DragFixture {
    DBGridOnForm<> f{40};
    TPoint origin;

    explicit DragFixture(TgdRowSelectMode mode, bool setMode = false)
    {
        f.grid->SetRowSelectMode(mode);
        if (setMode)
            f.grid->SetRecordSelection(rseBookmarkSet);
        f.grid->SetScrollSpeed(spHigh);
        f.Bind();
        f.grid->SetFocus();
        plat::test::RunUntilIdle();
        origin = plat::test::ScreenPoint(f.grid, {0, 0});
    }
    TPoint Row(Integer row)
    {
        const TPoint p = CentreOf(f.grid, 0, row);
        return {origin.X + p.X, origin.Y + p.Y};
    }
    TPoint Below() { return {origin.X + 5, origin.Y + f.grid->GetClientHeight() + 10}; }
    TPoint Above() { return {origin.X + 5, origin.Y - 10}; }
    // The record shown on a display row, by number.
    Integer RecordAt(Integer row) { return StrToInt(f.Cell(1, row).substr(1)); }
};

}  // namespace

// Below the window the drag runs on to the last record; back inside, the records past the
// pointer's row leave the drag again; above the window it runs back to the first record,
// undoing on the way and selecting the records before the pressed one.
TEST(DBGridDragScroll, TheDragFollowsTheRecordsScrolledIntoView)
{
    for (bool setMode : {false, true}) {
        SCOPED_TRACE(setMode ? "set mode" : "range mode");
        DragFixture d(rsMulti, setMode);
        DBGridOnForm<>& f = d.f;
        const Integer page = f.grid->FullVisibleRowCount();
        ASSERT_LT(page, 40);
        plat::test::MouseDown(d.Row(3));
        plat::test::MoveMouse(d.Below());
        EXPECT_EQ(SelectedRecords(f), Stretch(3, 40));
        EXPECT_EQ(f.ds->GetRecNo(), 40);
        EXPECT_EQ(d.RecordAt(page), 40);
        for (Integer row = 1; row <= page; ++row)
            EXPECT_TRUE(f.grid->GetRowSelected(row)) << "row " << row;

        const Integer back = d.RecordAt(2);
        plat::test::MoveMouse(d.Row(2));
        EXPECT_EQ(SelectedRecords(f), Stretch(3, back));
        EXPECT_FALSE(f.grid->GetRowSelected(3));

        plat::test::MoveMouse(d.Above());
        EXPECT_EQ(SelectedRecords(f), Stretch(1, 3));
        EXPECT_EQ(f.ds->GetRecNo(), 1);
        plat::test::MouseUp(d.Above());
        EXPECT_EQ(f.grid->GetMouseStatus(), msNone);
        EXPECT_EQ(SelectedRecords(f), Stretch(1, 3));
    }
}

// The loop ends when the pointer moves: with the slow pace one record enters every 200 ms.
TEST(DBGridDragScroll, ThePointerMovingAgainStopsTheScrolling)
{
    DragFixture d(rsMulti);
    DBGridOnForm<>& f = d.f;
    f.grid->SetScrollSpeed(spLow);
    const Integer page = f.grid->FullVisibleRowCount();
    plat::test::MouseDown(d.Row(2));
    const TPoint inside = d.Row(page);
    plat::test::AfterTime(1010, [&] { plat::InjectMouseMove(inside); });
    plat::test::MoveMouse(d.Below());
    EXPECT_EQ(SelectedRecords(f), Stretch(2, page + 5));
    plat::test::MouseUp(inside);
    EXPECT_EQ(SelectedRecords(f), Stretch(2, page + 5));
}

// Escape gives back what the drag changed, also on records scrolled out of the window.
TEST(DBGridDragScroll, EscapeRestoresTheSelectionBeforeTheDrag)
{
    DragFixture d(rsMulti);
    DBGridOnForm<>& f = d.f;
    plat::test::Click(f.grid, CentreOf(f.grid, 0, 2));
    f.grid->GetSelection()->SelectBookmarks(f.BookmarkOf(20), f.BookmarkOf(22), true);
    ASSERT_EQ(SelectedRecords(f), "2,20,21,22");
    plat::test::Advance(1000);
    plat::test::KeyDown(VK_CONTROL);
    plat::test::MouseDown(d.Row(5));
    plat::test::KeyUp(VK_CONTROL);
    ASSERT_EQ(SelectedRecords(f), "2,5,20,21,22");
    plat::test::MoveMouse(d.Below());
    // Ctrl+drag toggles: 20..22 were selected and are not any more.
    EXPECT_EQ(SelectedRecords(f), "2," + Stretch(5, 19) + "," + Stretch(23, 40));
    plat::InjectKey(VK_ESCAPE, true);
    plat::test::RunUntilIdle();

    plat::InjectKey(VK_ESCAPE, false);
    plat::test::MouseUp(d.Below());
    EXPECT_EQ(SelectedRecords(f), "2,5,20,21,22");
}

// With single selection the one selected record follows the drag to the last record: by
// the row bar, and in a lookup list (a list box) by its cells.
TEST(DBGridDragScroll, SingleSelectionFollowsTheDrag)
{
    for (bool listBox : {false, true}) {
        SCOPED_TRACE(listBox ? "list box" : "row bar");
        DragFixture d(rsSingle);
        DBGridOnForm<>& f = d.f;
        if (listBox)
            f.grid->SetGridMode(gmListBox);
        const Integer col = listBox ? 2 : 0;
        const TPoint press = CentreOf(f.grid, col, 3);
        plat::test::MouseDown({d.origin.X + press.X, d.origin.Y + press.Y});
        plat::test::MoveMouse(d.Below());
        EXPECT_EQ(SelectedRecords(f), "40");
        EXPECT_EQ(f.grid->GetCurrentBookmark(), f.BookmarkOf(40));
        plat::test::MouseUp(d.Below());
        EXPECT_EQ(SelectedRecords(f), "40");
    }
}

// Inside the window the current record follows the drag with the standard source and stays
// on the pressed record with the engine source; past the edge the window scrolls with both.
TEST(DBGridDragScroll, TheCurrentRecordDuringADragFollowsTheSource)
{
    for (TgdDatasetType type : {dstStandard, dstBDE}) {
        for (TgdRecordSelection records : {rseBookmarkRange, rseBookmarkSet}) {
            SCOPED_TRACE(testing::Message() << (type == dstBDE ? "engine, " : "standard, ")
                                            << (records == rseBookmarkSet ? "set" : "range"));
            Form fm;
            EngineGrid<> e(fm.form, 40, 8);
            e.grid->SetDatasetType(type);
            e.grid->SetRowSelectMode(rsMulti);
            e.grid->SetRecordSelection(records);
            e.grid->SetScrollSpeed(spHigh);
            e.grid->SetFocus();
            plat::test::RunUntilIdle();
            const TPoint origin = plat::test::ScreenPoint(e.grid, {0, 0});
            auto at = [&](Integer row) {
                const TPoint p = CentreOf(e.grid, 0, row);
                return TPoint{origin.X + p.X, origin.Y + p.Y};
            };
            auto selected = [&] {
                std::vector<String> codes;
                TgdDBSelection* sel = e.grid->GetSelection();
                for (Variant v = sel->First(); !VarIsEmpty(v); v = sel->Next(v))
                    codes.push_back(e.codes[VarToStr(v)]);
                return codes;
            };
            plat::test::MouseDown(at(3));
            for (Integer row : {4, 5, 6})
                plat::test::MoveMouse(at(row));
            EXPECT_EQ(e.Current(), type == dstBDE ? "C03" : "C06");
            plat::test::MouseUp(at(6));
            plat::test::RunUntilIdle();
            EXPECT_EQ(selected(), Codes(3, 6));
            EXPECT_EQ(e.Current(), type == dstBDE ? "C03" : "C06");

            plat::test::Advance(1000);
            plat::test::MouseDown(at(2));
            const TPoint below{origin.X + 5, origin.Y + e.grid->GetClientHeight() + 10};
            plat::test::MoveMouse(below);
            plat::test::MouseUp(below);
            plat::test::RunUntilIdle();
            EXPECT_EQ(e.Current(), "C40");
            std::vector<String> expected = Codes(2, 40);
            EXPECT_EQ(selected(), expected);
        }
    }
}

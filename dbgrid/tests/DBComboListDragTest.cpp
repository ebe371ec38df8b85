// A press on the combo button of a data-aware grid's cell carried on into the open list of
// records: the record under the pointer is the one chosen while the pointer is over the
// list's rows; the list does not scroll for a pointer still on its edge when it enters.

#include "dbgrid/tests/DBGridTestSupport.h"

#include "grid/base/GDColumns.h"
#include "grid/base/GDCurrentCell.h"

#include "platform/ui/WinApi.h"

#include <gtest/gtest.h>

using namespace dbtest;

namespace {

// The Name column of the first article offers a list of 20 words whose tenth, "Name 1", is
// the cell's value: the list opens with it on its first line.
struct ComboListDrag {
    DBGridOnForm<> f{5, 300, 300};
    TMemoryDataSet* words = new TMemoryDataSet(f.form);
    TDataSource* wordSource = new TDataSource(f.form);

    ComboListDrag()
    {
        words->GetFieldDefs()->Add("Word", ftString, 20);
        words->CreateDataSet();
        for (Integer k = 1; k <= 20; ++k)
            words->AppendRecord({Variant(k == 10 ? String("Name 1") : Format("word%.2d", {k}))});
        words->First();
        wordSource->SetDataSet(words);
        f.grid->SetGridMode(gmEdit);
        f.Bind();
        TgdCol* col = f.grid->DBColAt(2);
        col->SetButtonType(btCombo);
        TgdCombo* combo = col->CreateCombo();
        combo->SetAutoSearch(asTop);
        combo->SetDropDownRows(5);
        auto* list = dynamic_cast<TgdDBComboGrid*>(combo->GetGrid());
        list->SetDataSource(wordSource);
        list->SetBorderStyle(bsSingle);
        list->SetScrollSpeed(spHigh);
        f.grid->SetFocus();
        f.grid->MoveToCell(col->GetDisplayCol(), 1);
        f.grid->PrepareComboForCell(2, 1);
        plat::test::RunUntilIdle();
    }
    TgdDBComboGrid* List() { return dynamic_cast<TgdDBComboGrid*>(f.grid->GetComboList()); }
    // The middle of the cell's combo button.
    TPoint Button()
    {
        const TRect r = f.grid->CellRect(f.grid->DBColAt(2)->GetDisplayCol(), 1);
        return plat::test::ScreenPoint(f.grid, {r.Right - 4, (r.Top + r.Bottom) / 2});
    }
    TPoint RowCentre(Integer row)
    {
        const TRect r = List()->CellRect(1, row);
        return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
    }
    TPoint ListRow(Integer row) { return plat::test::ScreenPoint(List(), RowCentre(row)); }
    // On the list's top border, above its first row.
    TPoint ListTopEdge() { return plat::test::ScreenPoint(List(), {20, -1}); }
    TPoint RightOfList(Integer row)
    {
        return plat::test::ScreenPoint(List(), {List()->GetWidth() + 20, RowCentre(row).Y});
    }
    String CellText() { return VarToStr(f.grid->GetCurrentCell()->GetValue()); }
    String Word() { return words->FieldByName("Word")->GetAsString(); }
    String ListText(Integer row) { return VarToStr(List()->ReadCellValue(1, row)); }
};

}  // namespace

// Entering over the list's top edge the list stays as it opened; the record released on is
// the cell's value.
TEST(DBComboListDrag, TheRecordReleasedOnIsChosen)
{
    ComboListDrag d;
    plat::test::MouseDown(d.Button());
    ASSERT_TRUE(d.f.grid->IsComboDroppedDown());
    ASSERT_EQ(d.ListText(1), "Name 1");
    const TPoint edge = d.ListTopEdge();
    plat::test::MoveMouse(edge);
    plat::test::MoveMouse({edge.X + 10, edge.Y});
    EXPECT_EQ(d.ListText(1), "Name 1");
    EXPECT_EQ(d.Word(), "Name 1");

    plat::test::MoveMouse(d.ListRow(3));
    EXPECT_EQ(d.Word(), "word12");
    EXPECT_EQ(d.List()->GetSelection()->Count(), 1);
    plat::test::MouseUp(d.ListRow(3));
    EXPECT_FALSE(d.f.grid->IsComboDroppedDown());
    EXPECT_EQ(d.CellText(), "word12");
}

// Beside the list the record under the pointer stays current but is not chosen; back over
// the rows it is; a release beside the list leaves the cell as it was.
TEST(DBComboListDrag, LeavingTheListChoosesNothing)
{
    ComboListDrag d;
    plat::test::MouseDown(d.Button());
    plat::test::MoveMouse(d.ListRow(3));
    plat::test::MoveMouse(d.RightOfList(3));
    EXPECT_EQ(d.Word(), "word12");
    EXPECT_EQ(d.List()->GetSelection()->Count(), 0);
    plat::test::MoveMouse(d.ListRow(2));
    EXPECT_EQ(d.Word(), "word11");
    EXPECT_TRUE(d.List()->GetSelection()->IsSelected(Variant(d.words->GetBookmark())));
    plat::test::MoveMouse(d.RightOfList(2));
    EXPECT_EQ(d.List()->GetSelection()->Count(), 0);
    plat::test::MouseUp(d.RightOfList(2));
    EXPECT_FALSE(d.f.grid->IsComboDroppedDown());
    EXPECT_EQ(d.CellText(), "Name 1");
}

// Once the pointer has been over the rows, the list scrolls over its records while the
// pointer stays above it, choosing none until the pointer is back over a row.
TEST(DBComboListDrag, OnceOverItsRowsTheListScrollsAtItsEdges)
{
    ComboListDrag d;
    plat::test::MouseDown(d.Button());
    plat::test::MoveMouse(d.ListTopEdge());
    plat::test::MoveMouse(d.ListRow(2));
    plat::test::MoveMouse(d.ListTopEdge());
    EXPECT_EQ(d.ListText(1), "word01");
    EXPECT_EQ(d.Word(), "word01");
    EXPECT_EQ(d.List()->GetSelection()->Count(), 0);
    plat::test::MoveMouse(d.ListRow(1));
    plat::test::MouseUp(d.ListRow(1));
    EXPECT_EQ(d.CellText(), "word01");
}

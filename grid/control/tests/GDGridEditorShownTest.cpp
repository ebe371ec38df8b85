// The in-place editor seen on the screen: shown over the current cell in edit mode with the
// focus, its caret and its selection; gone where the cell is not edited; the press that opens
// it placing the caret; the look the application gives the current cell reaching it.
#include "grid/control/tests/GridControlTestSupport.h"

#include "grid/base/GDColumns.h"
#include "grid/base/GDCurrentCell.h"
#include "grid/base/GDEditors.h"

#include "platform/core/Variant.h"

#include <gtest/gtest.h>

using namespace gctest;

namespace {

// A focused edit grid of 3 columns and 5 rows with stored values "r<row>c<col>".
struct ShownGrid {
    GridOnForm f{400, 200};
    TgdGrid* g = f.grid;
    ShownGrid()
    {
        g->SetGridMode(gmEdit);
        g->SetStoreData(true);
        g->SetCols(3);
        g->SetRows(5);
        for (Integer r = 1; r <= 5; ++r)
            for (Integer c = 1; c <= 3; ++c)
                g->WriteCellValue(c, r, Variant("r" + std::to_string(r) + "c" + std::to_string(c)));
        g->SetFocus();
        f.Painted();
    }
    TgdGridEditBox* Box() { return static_cast<TgdEditGridControl*>(g->GetCurrentEditor())->GetEditBox(); }
    bool EditorShown() { return g->GetCurrentEditor()->GetVisible(); }
    // Pixels of the selection colour inside a cell on the screen.
    Integer HighlightIn(Integer col, Integer row)
    {
        plat::test::Picture p = f.Snap();
        TRect r = g->CellBounds(col, row);
        Integer n = 0;
        for (Integer y = r.Top; y < r.Bottom; ++y)
            for (Integer x = r.Left; x < r.Right; ++x)
                n += (p.At(x, y) & 0xFFFFFF) == Rgb(clHighlight);
        return n;
    }
};

} // namespace

TEST(GDGridEditorShown, TheEditorStandsOverTheCurrentCellWithTheFocusCaretAndSelection)
{
    ShownGrid s;
    TgdGrid* g = s.g;
    EXPECT_TRUE(s.EditorShown());
    EXPECT_TRUE(g->GetCurrentEditor()->Focused());
    EXPECT_TRUE(g->GridHasFocus());
    EXPECT_TRUE(s.Box()->CaretCreated());
    // The cell's text stands selected whole in the editor, drawn on the screen.
    EXPECT_EQ(s.Box()->GetEditText(), "r1c1");
    EXPECT_TRUE(s.Box()->IsAllSelected());
    EXPECT_GT(s.HighlightIn(1, 1), 0);
    // A key move takes the editor to the new cell; the focus comes back to it.
    plat::test::PressKey(VK_DOWN);
    EXPECT_TRUE(s.EditorShown());
    EXPECT_TRUE(g->GetCurrentEditor()->Focused());
    EXPECT_EQ(s.Box()->GetEditText(), "r2c1");
    EXPECT_TRUE(s.Box()->IsAllSelected());
    EXPECT_EQ(s.HighlightIn(1, 1), 0);
    EXPECT_GT(s.HighlightIn(1, 2), 0);
    // Typed keys reach the editor itself, with the caret after what was typed.
    plat::test::TypeText("ab");
    EXPECT_EQ(s.Box()->GetEditText(), "ab");
    EXPECT_EQ(s.Box()->GetSelStart(), 2);
    EXPECT_EQ(s.Box()->GetSelLength(), 0);
    EXPECT_EQ(s.HighlightIn(1, 2), 0);
    plat::test::PressKey(VK_LEFT, {ssShift});
    EXPECT_EQ(s.Box()->GetSelStart(), 1);
    EXPECT_EQ(s.Box()->GetSelLength(), 1);
    EXPECT_GT(s.HighlightIn(1, 2), 0);
    plat::test::PressKey(VK_RETURN);
    EXPECT_EQ(VarToStr(g->ReadCellValue(1, 2)), "ab");
    // Enter went on to the next cell; a click elsewhere takes the editor along too. The cells
    // it left show no trace of it.
    EXPECT_EQ(g->GetCurrentDataCol(), 2);
    EXPECT_EQ(s.HighlightIn(1, 2), 0);
    EXPECT_GT(s.HighlightIn(2, 2), 0);
    TRect other = g->CellBounds(2, 4);
    plat::test::Click(g, {(other.Left + other.Right) / 2, (other.Top + other.Bottom) / 2});
    EXPECT_EQ(g->GetCurrentDataRow(), 4);
    EXPECT_EQ(s.HighlightIn(2, 2), 0);
    // The press in the same column shows the caret there, nothing selected.
    EXPECT_TRUE(s.EditorShown());
    EXPECT_EQ(s.Box()->GetEditText(), "r4c2");
    EXPECT_EQ(s.Box()->GetSelLength(), 0);
    EXPECT_EQ(s.HighlightIn(2, 4), 0);
}

// A change that makes the grid's window again (its border) while the editor has the focus:
// the focus comes back to the editor, and SetFocus afterwards keeps it there, so typed
// keys are not lost.
TEST(GDGridEditorShown, TheEditorKeepsTheFocusWhenTheGridsWindowIsMadeAgain)
{
    struct Case {
        const char* what;
        bool setFocusAfter;
    } cases[] = {{"the border changes", false}, {"the border changes, then SetFocus", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ShownGrid s;
        TgdGrid* g = s.g;
        ASSERT_TRUE(g->GetCurrentEditor()->Focused());
        g->SetBorderStyle(bsSingle);   // the grid's window is made again
        if (c.setFocusAfter) g->SetFocus();
        plat::test::RunUntilIdle();
        EXPECT_NE(GetFocus(), nullptr);
        EXPECT_TRUE(g->GridHasFocus());
        plat::test::TypeText("x");
        EXPECT_EQ(VarToStr(g->ReadCellValue(1, 1)), "x");
    }
}

TEST(GDGridEditorShown, NoEditorShowsWhereTheCellIsNotEdited)
{
    struct Case {
        const char* what;
        std::function<void(TgdGrid*)> set;
    } cases[] = {
        {"list box", [](TgdGrid* g) { g->SetGridMode(gmListBox); }},
        {"browsing", [](TgdGrid* g) { g->SetGridMode(gmBrowse); }},
        {"out of edit mode", [](TgdGrid* g) { g->SetAlwaysShowEditor(false); }},
        {"a row selected", [](TgdGrid* g) { g->SetRowSelected(2, true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ShownGrid s;
        ASSERT_TRUE(s.EditorShown());
        c.set(s.g);
        s.f.Painted();
        EXPECT_FALSE(s.EditorShown());
        // The grid has the focus back and paints the cell itself.
        EXPECT_TRUE(s.g->Focused());
        EXPECT_EQ(s.HighlightIn(1, 1), 0);
    }
    // The column under the editor made read-only: the current cell moves on, the editor with it.
    ShownGrid s;
    s.g->GetCol(Variant(Integer(1)))->SetReadOnly(true);
    s.f.Painted();
    EXPECT_EQ(s.g->GetCurrentDataCol(), 2);
    EXPECT_TRUE(s.EditorShown());
    EXPECT_EQ(s.g->GetCurrentEditor()->GetLeft(), s.g->CellBounds(2, 1).Left + 3);
    EXPECT_EQ(s.Box()->GetEditText(), "r1c2");
    EXPECT_EQ(s.HighlightIn(1, 1), 0);
}

TEST(GDGridEditorShown, ThePressThatOpensTheEditorPutsTheCaretWhereItLanded)
{
    ShownGrid s;
    TgdGrid* g = s.g;
    g->SetAlwaysShowEditor(false);
    s.f.Painted();
    ASSERT_FALSE(s.EditorShown());
    std::vector<TPoint> presses;
    g->OnMouseDown = [&](TObject* sender, TMouseButton, TShiftState, Integer x, Integer y) {
        EXPECT_EQ(sender, g);
        presses.push_back({x, y});
    };
    TRect cell = g->CellBounds(1, 1);
    TPoint atStart{cell.Left + 4, (cell.Top + cell.Bottom) / 2};
    plat::test::Click(g, atStart);
    EXPECT_TRUE(g->GetEditorActive());
    EXPECT_TRUE(s.EditorShown());
    EXPECT_TRUE(g->GetCurrentEditor()->Focused());
    EXPECT_EQ(s.Box()->GetSelStart(), 0);
    EXPECT_EQ(s.Box()->GetSelLength(), 0);
    // The editor reported the press once, in the grid's coordinates.
    ASSERT_EQ(presses.size(), 1u);
    EXPECT_EQ(presses[0].X, atStart.X);
    EXPECT_EQ(presses[0].Y, atStart.Y);
    // Typing goes in at the caret.
    plat::test::TypeText("x");
    EXPECT_EQ(s.Box()->GetEditText(), "xr1c1");
    // A double click beside the editor's text is the editor's: its text is selected whole.
    plat::test::DoubleClick(g, {cell.Left + 1, (cell.Top + cell.Bottom) / 2});
    EXPECT_TRUE(s.Box()->IsAllSelected());
    EXPECT_TRUE(g->GetCurrentEditor()->Focused());
}

TEST(GDGridEditorShown, TheLookTheApplicationGivesTheCurrentCellReachesTheEditor)
{
    ShownGrid s;
    TgdGrid* g = s.g;
    g->OnGetDrawInfo = [](TObject*, Integer col, Integer row, TgdDrawInfo& info) {
        if (col == 1 && row == 2) {
            info.Color = clLime;
            info.HorzAlignment = htaRight;
        }
    };
    g->MoveToCell(1, 2);
    s.f.Painted();
    ASSERT_TRUE(s.EditorShown());
    EXPECT_EQ(g->GetCurrentEditor()->GetColor(), clLime);
    EXPECT_EQ(g->GetCurrentEditor()->GetAlignment(), taRightJustify);
    // The next cell has its own look again.
    g->MoveToCell(1, 3);
    s.f.Painted();
    EXPECT_EQ(g->GetCurrentEditor()->GetColor(), clWindow);
    EXPECT_EQ(g->GetCurrentEditor()->GetAlignment(), taLeftJustify);
}

TEST(GDGridEditorShown, APressedCellShowsItsTextSelectedOrTheCaretAsThePressAsks)
{
    // After a press the editor stands on the cell pressed (or the one kept) with its text
    // selected whole, or with the caret after the text and nothing selected.
    enum Shown { kAllSelected, kCaretAtEnd, kNoEditor, kListOpen };
    auto listOnly = [](Integer dataCol) {
        return [dataCol](TgdGrid* g) {
            TgdCol* col = g->GetCol(Variant(dataCol));
            col->SetButtonType(btCombo);
            col->CreateCombo()->SetDropDownStyle(ddDropDownList);
        };
    };
    auto readOnlySkipped = [](TgdGrid* g) {
        g->GetCol(Variant(Integer(2)))->SetReadOnly(true);
        g->SetSkipReadOnly(true);
    };
    auto rowSelected = [](TgdGrid* g) { g->SetRowSelected(5, true); };
    auto outOfEditMode = [readOnlySkipped](TgdGrid* g) {
        readOnlySkipped(g);
        g->SetAlwaysShowEditor(false);
    };
    struct Case {
        const char* what;
        std::function<void(TgdGrid*)> set;
        TMouseButton button;
        Integer col, row;          // the cell pressed
        Integer atCol, atRow;      // the current cell afterwards
        Shown shown;
    } cases[] = {
        {"another row of the current column", nullptr, mbLeft, 1, 3, 1, 3, kCaretAtEnd},
        {"another column", nullptr, mbLeft, 2, 3, 2, 3, kCaretAtEnd},
        {"the current column with a row selected", rowSelected, mbLeft, 1, 3, 1, 3, kCaretAtEnd},
        {"another column with a row selected", rowSelected, mbLeft, 2, 3, 2, 3, kAllSelected},
        {"a list-only combo of another column", listOnly(2), mbLeft, 2, 3, 2, 3, kAllSelected},
        // The whole cell of a list-only combo is its button: pressed there, its list opens.
        {"a list-only combo of the current column", listOnly(1), mbLeft, 1, 3, 1, 3, kListOpen},
        {"a skipped read-only cell of another row", readOnlySkipped, mbLeft, 2, 3, 1, 3, kAllSelected},
        {"a skipped read-only cell of the current row", readOnlySkipped, mbLeft, 2, 1, 1, 1, kCaretAtEnd},
        {"a right press in the current column", nullptr, mbRight, 1, 3, 1, 3, kAllSelected},
        {"a right press in another column", nullptr, mbRight, 2, 3, 2, 3, kAllSelected},
        // Out of edit mode only a press on the current cell itself opens the editor.
        {"out of edit mode, another cell", outOfEditMode, mbLeft, 3, 3, 3, 3, kNoEditor},
        {"out of edit mode, a skipped read-only cell of the current row", outOfEditMode, mbLeft, 2, 1, 1, 1,
         kNoEditor},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ShownGrid s;
        TgdGrid* g = s.g;
        if (c.set)
            c.set(g);
        g->SetFocus();
        s.f.Painted();
        TRect cell = g->CellBounds(c.col, c.row);
        plat::test::Click(g, {(cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2}, c.button);
        ASSERT_EQ(g->GetCurrentDataCol(), c.atCol);
        ASSERT_EQ(g->GetCurrentDataRow(), c.atRow);
        if (c.shown == kListOpen) {
            EXPECT_TRUE(g->IsComboDroppedDown());
            g->CloseDropDowns(false);
            continue;
        }
        if (c.shown == kNoEditor) {
            EXPECT_FALSE(g->GetEditorActive());
            EXPECT_FALSE(s.EditorShown());
            continue;
        }
        ASSERT_TRUE(s.EditorShown());
        EXPECT_TRUE(g->GetCurrentEditor()->Focused());
        String text = "r" + std::to_string(c.atRow) + "c" + std::to_string(c.atCol);
        EXPECT_EQ(s.Box()->GetEditText(), text);
        if (c.shown == kAllSelected) {
            EXPECT_TRUE(s.Box()->IsAllSelected());
        } else {
            EXPECT_EQ(s.Box()->GetSelStart(), Length(text));
            EXPECT_EQ(s.Box()->GetSelLength(), 0);
        }
    }
}

// The shown editor draws its selection while the grid has the focus, also when the grid's
// own window holds it (as while a drop-down of the grid is open), and drops it when the
// focus goes to another control.
TEST(GDGridEditorShown, TheEditorShowsItsSelectionOnlyWhileTheGridHasTheFocus)
{
    ShownGrid s;
    TgdGrid* g = s.g;
    TgdGrid* other = s.f.AddGrid("Grid2");
    other->SetBounds(0, 250, 100, 50);
    s.f.Painted();
    ::SetFocus(g->GetHandle());
    s.f.Painted();
    ASSERT_TRUE(g->Focused());
    ASSERT_TRUE(s.EditorShown());
    EXPECT_GT(s.HighlightIn(1, 1), 0);
    other->SetFocus();
    EXPECT_FALSE(g->GridHasFocus());
    EXPECT_TRUE(s.EditorShown());
    EXPECT_EQ(s.HighlightIn(1, 1), 0);
    ::SetFocus(g->GetHandle());
    EXPECT_TRUE(g->Focused());
    EXPECT_GT(s.HighlightIn(1, 1), 0);
}

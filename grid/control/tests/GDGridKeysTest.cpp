// The keyboard: row moves in a list-box grid with the selection following, page and end
// keys with their top rows, browsing left and right, Tab with and without row wrap,
// Escape and the heading accelerators, and what a key move repaints.
#include "grid/control/tests/GridControlTestSupport.h"

#include "grid/base/GDColumns.h"

#include "platform/core/Variant.h"
#include "platform/ui/Clipbrd.h"
#include "platform/ui/Messages.h"

#include <gtest/gtest.h>

using namespace gctest;

namespace {

// A grid that counts the Escape key's edit step.
class EscapeCountingGrid : public TgdGrid {
public:
    using TgdGrid::TgdGrid;
    Integer escapes = 0;
    bool KeyEscape() override
    {
        // Counts and then lets the grid do its usual work, so behaviour is unchanged. An Escape
        // handled before this step leaves the count alone.
        ++escapes;
        return TgdGrid::KeyEscape();
    }
};

// 50 rows of 20 pixels under a 20-pixel heading in a client 150 high: six rows show
// whole, the seventh in part.
void MakeListBox(TgdBaseGrid* grid)
{
    grid->SetGridMode(gmListBox);
    grid->SetRowSelectMode(rsSingle);
    grid->SetCols(3);
    grid->SetRows(50);
    grid->SetDefaultRowHeight(20);
    grid->SetHeadingHeight(20);
    // The simulated keys need the grid to have the focus. Running until idle then settles the
    // painting and scrolling the setup caused, before a test presses or measures anything.
    grid->SetFocus();
    plat::test::RunUntilIdle();
}

// The current row and the first scrolled row, kept as a pair because a page key has to get both
// right.
struct RowState {
    Integer current, top;
};

} // namespace

TEST(GDGridKeys, ListBoxRowsMoveWithTheSelectionAndOneEventPerKey)
{
    GridOnForm f(300, 150);
    TgdGrid* g = f.grid;
    MakeListBox(g);
    Integer downs = 0, ups = 0;
    g->OnKeyDown = [&](TObject*, Word&, TShiftState) { ++downs; };
    g->OnKeyUp = [&](TObject*, Word&, TShiftState) { ++ups; };
    // Asks each row in turn instead of trusting a count, so a row left selected by mistake shows
    // up by its number.
    auto selectedRows = [&] {
        std::vector<Integer> rows;
        for (Integer r = 1; r <= g->GetRows(); ++r)
            if (g->GetRowSelected(r))
                rows.push_back(r);
        return rows;
    };
    Integer keys = 0;
    // From row 1 this visits 2, 3, 4 and then 3. After each key there must be exactly one more
    // down event and one more up event, and the selection must be the current row alone.
    for (Word key : {VK_DOWN, VK_DOWN, VK_DOWN, VK_UP}) {
        plat::test::PressKey(key);
        ++keys;
        EXPECT_EQ(downs, keys);
        EXPECT_EQ(ups, keys);
        EXPECT_EQ(selectedRows(), std::vector<Integer>{g->GetCurrentDataRow()});
    }
    EXPECT_EQ(g->GetCurrentDataRow(), 3);
    // Down past the rows shown whole scrolls the new row in at the bottom; Up above the
    // top row makes it the top row.
    g->SetTopRow(7);
    g->SetCurrentDataRow(12);
    plat::test::RunUntilIdle();
    plat::test::PressKey(VK_DOWN);
    EXPECT_EQ(g->GetCurrentDataRow(), 13);
    EXPECT_EQ(g->GetTopRow(), 8);
    // Row 8 is now the top row, so the next Up has to scroll by one.
    g->SetCurrentDataRow(8);
    plat::test::PressKey(VK_UP);
    EXPECT_EQ(g->GetCurrentDataRow(), 7);
    EXPECT_EQ(g->GetTopRow(), 7);
    EXPECT_EQ(selectedRows(), std::vector<Integer>{7});
}

TEST(GDGridKeys, PageAndEndKeysChooseTheTargetRowAndTheTopRow)
{
    // A page is the six rows shown whole. Page down from row 1 gives 1 + 6 = 7 and makes it the
    // top row; from row 48 the target 54 is cut to 50, and the top stays at 50 - 6 + 1 = 45, the
    // last scroll position. Page up from row 10 with top row 7 takes six from both, giving 4 and
    // 1.
    struct Case {
        const char* name;
        RowState before;
        Word key;
        TShiftState shift;
        RowState after;
    } cases[] = {
        {"page down from the top", {1, 1}, VK_NEXT, {}, {7, 7}},
        {"page down again", {7, 7}, VK_NEXT, {}, {13, 13}},
        {"page down near the end stops at the last row", {48, 45}, VK_NEXT, {}, {50, 45}},
        {"page down on the last row", {50, 45}, VK_NEXT, {}, {50, 45}},
        {"page up a whole page", {13, 13}, VK_PRIOR, {}, {7, 7}},
        {"page up from the middle of the view", {10, 7}, VK_PRIOR, {}, {4, 1}},
        {"page up near the top stops at the first row", {4, 1}, VK_PRIOR, {}, {1, 1}},
        {"page up on the first row", {1, 1}, VK_PRIOR, {}, {1, 1}},
        {"ctrl+down", {20, 18}, VK_DOWN, {ssCtrl}, {50, 45}},
        {"ctrl+up", {20, 18}, VK_UP, {ssCtrl}, {1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GridOnForm f(300, 150);
        TgdGrid* g = f.grid;
        MakeListBox(g);
        // The current row is set first and the top row second, so a scroll caused by the move
        // cannot spoil the starting view. The ASSERT below makes sure that the case begins where
        // its table row says.
        g->SetCurrentDataRow(c.before.current);
        g->SetTopRow(c.before.top);
        plat::test::RunUntilIdle();
        ASSERT_EQ(g->GetTopRow(), c.before.top);
        plat::test::PressKey(c.key, c.shift);
        EXPECT_EQ(g->GetCurrentDataRow(), c.after.current);
        EXPECT_EQ(g->GetTopRow(), c.after.top);
        EXPECT_TRUE(g->GetRowSelected(c.after.current));
        EXPECT_EQ(g->GetRowSelection().Count, 1);
    }
}

TEST(GDGridKeys, BrowsingLeftAndRightScrollsOneColumnCarryingTheCurrentColumn)
{
    // In a list box the arrow keys scroll the view by one column, and the current column moves by
    // the same amount: left 1 and column 3 become 2 and 4. When the view cannot scroll further,
    // the current column stays as well, even though columns 9 and 10 lie to the right of 8.
    struct Case {
        const char* name;
        Integer left, col;
        Word key;
        Integer leftAfter, colAfter;
    } cases[] = {
        {"right from the first column", 1, 1, VK_RIGHT, 2, 2},
        {"right keeps the current column's distance", 1, 3, VK_RIGHT, 2, 4},
        {"left", 3, 4, VK_LEFT, 2, 3},
        {"right at the last scroll position", 7, 8, VK_RIGHT, 7, 8},
        {"left at the first scroll position", 1, 2, VK_LEFT, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Ten columns of 64 pixels in 300: four show whole.
        GridOnForm f(300, 150);
        TgdGrid* g = f.grid;
        g->SetGridMode(gmListBox);
        g->SetCols(10);
        g->SetRows(3);
        g->SetFocus();
        plat::test::RunUntilIdle();
        // Four whole columns fit, so the last scroll position is 10 - 4 + 1 = 7, showing columns 7
        // to 10. The cases at the right end depend on this number.
        ASSERT_EQ(g->GetMaxLeftCol(), 7);
        g->MoveCurrentToData(c.col, 1);
        g->SetLeftCol(c.left);
        plat::test::RunUntilIdle();
        plat::test::PressKey(c.key);
        EXPECT_EQ(g->GetLeftCol(), c.leftAfter);
        EXPECT_EQ(g->GetCurrentDataCol(), c.colAfter);
        EXPECT_EQ(g->GetCurrentDataRow(), 1);
    }
}

TEST(GDGridKeys, TabWrapsToTheNextRowOnlyWithRowWrap)
{
    // Column 4 is read-only, so Tab from column 3 goes to 5. Four columns show whole, so bringing
    // 5 into view moves the left column from 1 to 2. With wrap, going from column 10 to column 1
    // brings the left column from 7 back to 1.
    struct Case {
        const char* name;
        bool wrap;
        Integer col, row;
        Integer colAfter, rowAfter, leftAfter;
    } cases[] = {
        {"no wrap: the last cell stays", false, 10, 2, 10, 2, 7},
        {"wrap: the first cell of the next row, scrolled in", true, 10, 2, 1, 3, 1},
        {"within the row, past the read-only column", false, 3, 2, 5, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GridOnForm f(300, 150);
        TgdGrid* g = f.grid;
        g->SetCols(10);
        g->SetRows(5);
        g->GetCol(Variant(Integer(4)))->SetReadOnly(true);
        g->SetTabRowWrap(c.wrap);
        g->SetFocus();
        g->MoveCurrentToData(c.col, c.row);
        plat::test::RunUntilIdle();
        plat::test::PressKey(VK_TAB);
        EXPECT_EQ(g->GetCurrentDataCol(), c.colAfter);
        EXPECT_EQ(g->GetCurrentDataRow(), c.rowAfter);
        EXPECT_EQ(g->GetLeftCol(), c.leftAfter);
    }
}

TEST(GDGridKeys, EscapeClearsTheSearchBufferFirstAndAltLetterClicksTheHeading)
{
    // Comes before the form, so that the simulated platform is in place when the windows are
    // created.
    plat::test::PlatformScope platform;
    auto* form = new TForm(Application);
    form->SetBounds(0, 0, 400, 300);
    auto* g = new EscapeCountingGrid(form);
    g->SetBounds(0, 0, 300, 150);
    g->SetParent(form);
    // The ampersand marks P as the accelerator letter of this heading.
    g->GetCol(Variant(Integer(2)))->SetHeading("&Price");
    std::vector<Integer> clicked;
    g->OnHeadingClick = [&](TObject*, Integer col) { clicked.push_back(col); };
    form->Show();
    g->SetFocus();
    plat::test::RunUntilIdle();

    // With search text present, the first Escape is used up by clearing it and does not reach
    // KeyEscape. The second finds no text and gets there.
    g->SetComboSearchText("ab");
    plat::test::PressKey(VK_ESCAPE);
    EXPECT_EQ(g->GetComboSearchText(), "");
    EXPECT_EQ(g->escapes, 0);
    plat::test::PressKey(VK_ESCAPE);
    EXPECT_EQ(g->escapes, 1);

    // The accelerator raises the heading click for column 2 but leaves the current cell at (1, 1).
    // Alt+Q matches no heading, so the list of clicks stays as it was.
    plat::test::PressKey('P', {ssAlt});
    EXPECT_EQ(clicked, std::vector<Integer>{2});
    EXPECT_EQ(g->GetCurrentDataCol(), 1);
    EXPECT_EQ(g->GetCurrentDataRow(), 1);
    plat::test::PressKey('Q', {ssAlt});
    EXPECT_EQ(clicked, std::vector<Integer>{2});
}

TEST(GDGridKeys, ADownKeyInAListBoxRepaintsOnlyTheTwoRows)
{
    GridOnForm f(300, 150);
    TgdGrid* g = f.grid;
    MakeListBox(g);
    g->SetCurrentDataRow(3);
    plat::test::RunUntilIdle();
    // The check after the key is meaningful only if nothing was waiting to be painted beforehand.
    ASSERT_TRUE(NothingPending(g));
    // Sent straight to the window, with no run until idle afterwards, so that the areas marked for
    // repainting are still pending when they are examined.
    SendMessage(g->GetHandle(), WM_KEYDOWN, VK_DOWN, 0);
    Integer last = g->GetLastVisibleCol();
    // Row 3 loses the selection and row 4 gains it. Both are among the six whole rows, so nothing
    // scrolls, and the pending area must be these two strips, from column 0 to the last visible
    // column.
    EXPECT_TRUE(PendingIs(g, {g->BoxRect(0, 3, last, 3), g->BoxRect(0, 4, last, 4)}));
    EXPECT_EQ(g->GetCurrentDataRow(), 4);
}

TEST(GDGridKeys, CellKeysInAnEditGrid)
{
    // Moves pass over row 3 and column 5 in both directions. A wrap does so too: Enter on (8, 2)
    // skips row 3 and lands on (1, 4), and Shift+Tab from there returns to (8, 2). No case sets
    // the row wrap, so these run with the grid's default. The Ctrl keys go straight to the ends.
    struct Case {
        const char* name;
        Integer col, row;
        Word key;
        TShiftState shift;
        Integer colAfter, rowAfter;
    } cases[] = {
        {"down passes the read-only row", 2, 2, VK_DOWN, {}, 2, 4},
        {"up passes the read-only row", 2, 4, VK_UP, {}, 2, 2},
        {"down on the last row stays", 2, 12, VK_DOWN, {}, 2, 12},
        {"right is the next cell", 2, 2, VK_RIGHT, {}, 3, 2},
        {"right passes the read-only column", 4, 2, VK_RIGHT, {}, 6, 2},
        {"left passes the read-only column", 6, 2, VK_LEFT, {}, 4, 2},
        {"enter is the next cell", 6, 2, VK_RETURN, {}, 7, 2},
        {"enter on the row's last cell wraps", 8, 2, VK_RETURN, {}, 1, 4},
        {"shift+tab on the row's first cell wraps back", 1, 4, VK_TAB, {ssShift}, 8, 2},
        {"ctrl+home", 6, 9, VK_HOME, {ssCtrl}, 1, 1},
        {"ctrl+end", 2, 2, VK_END, {ssCtrl}, 8, 12},
        {"ctrl+left", 6, 9, VK_LEFT, {ssCtrl}, 1, 9},
        {"ctrl+right", 2, 9, VK_RIGHT, {ssCtrl}, 8, 9},
        {"ctrl+down", 2, 2, VK_DOWN, {ssCtrl}, 2, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Eight columns of 64 pixels in 400 (not all show), 12 rows in 150 (not all show);
        // row 3 and column 5 read-only.
        GridOnForm f(400, 150);
        TgdGrid* g = f.grid;
        g->SetCols(8);
        g->SetRows(12);
        g->SetRowReadOnly(3, true);
        g->GetCol(Variant(Integer(5)))->SetReadOnly(true);
        g->SetFocus();
        g->MoveCurrentToData(c.col, c.row);
        plat::test::RunUntilIdle();
        plat::test::PressKey(c.key, c.shift);
        EXPECT_EQ(g->GetCurrentDataCol(), c.colAfter);
        EXPECT_EQ(g->GetCurrentDataRow(), c.rowAfter);
        // The new current cell is in view.
        EXPECT_TRUE(g->CurrentCellInView());
    }
}

namespace {

// A grid one of whose cells can be made read-only by a handler, with nothing else reacting.
class TLockingGrid : public TgdGrid {
public:
    using TgdGrid::TgdGrid;
    // No cell has these coordinates, so nothing is locked until a test's handler sets the field.
    TPoint locked{-1, -1};
    // Reports the locked cell as read-only and leaves the answer for the others to the grid, so
    // the lock can be changed in the middle of a key move.
    TgdReadOnly CellReadOnlyAt(Integer dataCol, Integer dataRow) override
    {
        return dataCol == locked.X && dataRow == locked.Y ? roOn : TgdGrid::CellReadOnlyAt(dataCol, dataRow);
    }
};

} // namespace

// A jump to another row scrolls the view; a handler of that scroll may make the cell reached
// read-only, and the current cell then goes on to the cell the search from the old one
// finds now.
TEST(GDGridKeys, ATabJumpGoesOnWhenItsTargetTurnsReadOnlyOnTheWay)
{
    // The third cell is the one the jump first aims at. Tab from (10, 2) heads for (1, 3); once
    // that is locked the search gives (2, 3). Backwards, (10, 2) is locked on the way and (9, 2)
    // is next.
    const struct {
        const char* name;
        Integer col, row;
        TShiftState shift;
        TPoint turnsReadOnly;
        Integer colAfter, rowAfter;
    } cases[] = {
        {"tab from the row's last cell", 10, 2, {}, {1, 3}, 2, 3},
        {"shift+tab from the row's first cell", 1, 3, {ssShift}, {10, 2}, 9, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GridOnFormOf<TLockingGrid> f(300, 150);
        TLockingGrid* g = f.grid;
        g->SetCols(10);
        g->SetRows(5);
        g->SetFocus();
        g->MoveCurrentToData(c.col, c.row);
        plat::test::RunUntilIdle();
        // Set after the starting position has settled, so that the scroll made by the key itself
        // does the locking. Set earlier, the first move could lock the target beforehand, and the
        // search would simply skip it. Four of the ten columns show whole, so both jumps have to
        // scroll.
        g->OnTopLeftChanged = [&](TObject*, Integer, Integer, Integer, Integer, bool) { g->locked = c.turnsReadOnly; };
        plat::test::PressKey(VK_TAB, c.shift);
        EXPECT_EQ(g->GetCurrentDataCol(), c.colAfter);
        EXPECT_EQ(g->GetCurrentDataRow(), c.rowAfter);
        EXPECT_TRUE(g->CurrentCellInView());
    }
}

TEST(GDGridKeys, NoKeyWritesIntoACellThatTakesNoTypedText)
{
    // Column 2 is a list-only combo, column 3 a spin not edited by keys; each holds "small"
    // and is reached from cell (1, 1) in one of three ways.
    enum How { ByKey, ByMoveToCell, ByMoveCurrentToData };
    // Two ways to paste, two ways to cut and one plain letter, pressed in each of the two columns
    // after each of the three ways of arriving.
    const char* keys[] = {"Ctrl+V", "Shift+Insert", "Ctrl+X", "Shift+Delete", "x"};
    for (Integer col : {2, 3})
        for (How how : {ByKey, ByMoveToCell, ByMoveCurrentToData})
            for (const char* key : keys) {
                SCOPED_TRACE(std::to_string(col) + " " + std::to_string(Integer(how)) + " " + key);
                GridOnForm f(400, 150);
                TgdGrid* g = f.grid;
                g->SetStoreData(true);
                g->SetCols(3);
                g->SetRows(3);
                g->GetCol(Variant(Integer(2)))->SetButtonType(btCombo);
                g->GetCol(Variant(Integer(2)))->SetDropDownStyle(ddDropDownList);
                g->GetCol(Variant(Integer(3)))->SetButtonType(btVertSpin);
                g->GetCol(Variant(Integer(3)))->SetSpinOptions({spoAutoRepeat, spoAutoIncrement});
                g->WriteCellValue(col, 1, Variant("small"));
                g->SetFocus();
                f.Painted();
                if (how == ByKey)
                    for (Integer i = 1; i < col; ++i)
                        plat::test::PressKey(VK_RIGHT);
                else if (how == ByMoveToCell)
                    g->MoveToCell(g->GetDisplayCol(col), 1);
                else
                    g->MoveCurrentToData(col, 1);
                f.Painted();
                ASSERT_EQ(g->GetCurrentDataCol(), col);
                // Serves both directions: a paste that got through would put this text into the
                // cell, and a cut would replace it on the clipboard with "small".
                Clipboard()->SetAsText("BOGUS");
                plat::test::PressKeys(key);
                // Leaves the cell, so that an edit begun but not yet stored would also reach the
                // value checked next.
                plat::test::PressKey(VK_DOWN);
                EXPECT_EQ(VarToStr(g->ReadCellValue(col, 1)), "small");
                EXPECT_EQ(Clipboard()->GetAsText(), "BOGUS");
            }
}

TEST(GDGridKeys, TheKeysToTheEndsLeaveOnlyTheTargetRowSelected)
{
    const struct {
        const char* keys;
        Integer row;
    } cases[] = {{"Ctrl+Up", 1}, {"Ctrl+Down", 20}, {"Ctrl+Home", 1}, {"Ctrl+End", 20}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        GridOnForm f(300, 150);
        TgdGrid* g = f.grid;
        g->SetGridMode(gmListBox);
        // With multiple selection, rows 8 and 9 could stay selected beside the new row; the test
        // shows that these keys drop them.
        g->SetRowSelectMode(rsMulti);
        g->SetCols(3);
        g->SetRows(20);
        g->SetFocus();
        g->SetCurrentDataRow(8);
        g->SelectRows(8, 9);
        f.Painted();
        plat::test::PressKeys(c.keys);
        EXPECT_EQ(g->GetCurrentDataRow(), c.row);
        std::vector<Integer> selected;
        for (Integer r = 1; r <= g->GetRows(); ++r)
            if (g->GetRowSelected(r))
                selected.push_back(r);
        EXPECT_EQ(selected, std::vector<Integer>{c.row});
    }
}

TEST(GDGridKeys, AFrozenTargetBringsTheScrolledViewBackToItsStart)
{
    // 12 columns by 50 rows in 300 x 150; rows 1-2 and column 1 frozen, so the scrolling
    // part starts at display row 3 and display column 2.
    const struct {
        const char* keys;
        Integer col, row, left, top;                 // before
        Integer colAfter, rowAfter, leftAfter, topAfter;
    } cases[] = {
        {"Ctrl+Up", 3, 35, 2, 30, 3, 1, 2, 3},
        {"Ctrl+Home", 3, 35, 2, 30, 1, 1, 2, 3},
        {"Ctrl+Left", 9, 2, 6, 3, 1, 2, 2, 3},
        {"Ctrl+Home", 9, 35, 6, 30, 1, 1, 2, 3},
        // A scrollable target keeps its own rule.
        {"Ctrl+Left", 9, 35, 6, 30, 1, 35, 2, 30},
        {"Up", 3, 30, 2, 30, 3, 29, 2, 29},
    };
    for (const auto& c : cases) {
        // The start cell is part of the trace because Ctrl+Home and Ctrl+Left occur more than once
        // in the table.
        SCOPED_TRACE(String(c.keys) + " from " + IntToStr(c.col) + "," + IntToStr(c.row));
        GridOnForm f(300, 150);
        TgdGrid* g = f.grid;
        g->SetCols(12);
        g->SetRows(50);
        g->SetFixedRowCount(2);
        g->SetFixedColCount(1);
        g->SetFocus();
        g->MoveToCell(c.col, c.row);
        // The view is scrolled after the move, so the table's top row and left column have the
        // last word. The ASSERT confirms that the start cell is still inside that view.
        g->SetTopRow(c.top);
        g->SetLeftCol(c.left);
        f.Painted();
        ASSERT_TRUE(g->CurrentCellInView());
        plat::test::PressKeys(c.keys);
        EXPECT_EQ(g->GetCurrentDataCol(), c.colAfter);
        EXPECT_EQ(g->GetCurrentDataRow(), c.rowAfter);
        EXPECT_EQ(g->GetLeftCol(), c.leftAfter);
        EXPECT_EQ(g->GetTopRow(), c.topAfter);
    }
}

TEST(GDGridKeys, PageUpPassesOverAFrozenRowCloseAbove)
{
    // Rows of 20 pixels in 330: rows 1-7 frozen, rows 8-12 hidden, eight rows wholly visible
    // below the frozen ones; a page up from the rows below lands among the frozen rows.
    const struct {
        Integer row, rowAfter;
    } cases[] = {{20, 2}, {19, 1}, {18, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        GridOnForm f(300, 330);
        TgdGrid* g = f.grid;
        g->SetCols(3);
        g->SetRows(40);
        g->SetDefaultRowHeight(20);
        g->SetHeadingHeight(20);
        g->SetFixedRowCount(7);
        for (Integer r = 8; r <= 12; ++r)
            g->SetRowVisible(r, false);
        g->SetFocus();
        // MoveToCell wants a display row, so the data row of the table is converted.
        g->MoveToCell(1, g->DisplayRowOf(c.row));
        f.Painted();
        // The heading takes 20 pixels and the frozen rows 7 x 20 = 140, which leaves 170 of the
        // 330: eight whole rows and half of a ninth. The expected rows depend on this page size.
        ASSERT_EQ(g->FullVisibleRowCount(), 8);
        plat::test::PressKey(VK_PRIOR);
        EXPECT_EQ(g->GetCurrentDataRow(), c.rowAfter);
    }
}

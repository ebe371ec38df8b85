// The edit life cycle driven by the keyboard: the order of the events around a typed value,
// what leaving a cell or a row commits, what Escape undoes, the insert row of gmEditInsert,
// refusals and failing handlers, where the editor control stands, and Escape that the grid
// has no use for reaching the form.
#include "grid/control/tests/GridControlTestSupport.h"

#include "grid/base/GDColumns.h"
#include "grid/base/GDCurrentCell.h"
#include "grid/base/GDEditors.h"
#include "grid/base/GDStorage.h"

#include "platform/core/Variant.h"
#include "platform/stdctrls/StdCtrls.h"

#include <gtest/gtest.h>

using namespace gctest;

namespace {

using Log = std::vector<std::string>;

std::string N(Integer v) { return std::to_string(v); }

// Records the grid's key and edit events as "Name(args)"; cancel, when set, names the
// events whose handler refuses.
struct EditEvents {
    Log log;
    std::vector<std::string> cancel;
    bool Refuses(const std::string& name) const
    {
        return std::find(cancel.begin(), cancel.end(), name) != cancel.end();
    }

    explicit EditEvents(TgdGrid* g, bool keys = true)
    {
        if (keys) {
            g->OnKeyDown = [this](TObject*, Word&, TShiftState) { log.push_back("KeyDown"); };
            g->OnKeyPress = [this](TObject*, char&) { log.push_back("KeyPress"); };
            g->OnKeyUp = [this](TObject*, Word&, TShiftState) { log.push_back("KeyUp"); };
        }
        g->OnStartCellEdit = [this](TObject*, Integer c, Integer r, bool& cancelled) {
            log.push_back("StartCellEdit(" + N(c) + "," + N(r) + ")");
            cancelled = Refuses("StartCellEdit");
        };
        g->OnStartRowEdit = [this](TObject*, Integer r, bool& cancelled) {
            log.push_back("StartRowEdit(" + N(r) + ")");
            cancelled = Refuses("StartRowEdit");
        };
        g->OnShowEditor = [this](TObject*, Integer c, Integer r, bool&) {
            log.push_back("ShowEditor(" + N(c) + "," + N(r) + ")");
        };
        g->OnCellEdit = [this](TObject*, Integer c, Integer r, bool byUser) {
            log.push_back("CellEdit(" + N(c) + "," + N(r) + "," + (byUser ? "T" : "F") + ")");
        };
        g->OnEndCellEdit = [this](TObject*, Integer c, Integer r, bool& cancelled) {
            log.push_back("EndCellEdit(" + N(c) + "," + N(r) + ")");
            cancelled = Refuses("EndCellEdit");
        };
        g->OnEndRowEdit = [this](TObject*, Integer r, bool& cancelled) {
            log.push_back("EndRowEdit(" + N(r) + ")");
            cancelled = Refuses("EndRowEdit");
        };
        g->OnUndoCellEdit = [this](TObject*, Integer c, Integer r, bool, bool& cancelled) {
            log.push_back("UndoCellEdit(" + N(c) + "," + N(r) + ")");
            cancelled = Refuses("UndoCellEdit");
        };
        g->OnUndoRowEdit = [this](TObject*, Integer r, bool, bool& cancelled) {
            log.push_back("UndoRowEdit(" + N(r) + ")");
            cancelled = Refuses("UndoRowEdit");
        };
        g->OnRowChanged = [this](TObject*, Integer o, Integer n) {
            log.push_back("RowChanged(" + N(o) + "," + N(n) + ")");
        };
        g->OnCellChanged = [this](TObject*, Integer oc, Integer nc, Integer orow, Integer nrow) {
            log.push_back("CellChanged(" + N(oc) + "," + N(nc) + "," + N(orow) + "," + N(nrow) + ")");
        };
        g->OnRowCountChanged = [this](TObject*, Integer o, Integer n) {
            log.push_back("RowCountChanged(" + N(o) + "," + N(n) + ")");
        };
        g->OnInsertRow = [this](TObject*, Integer r, bool) { log.push_back("InsertRow(" + N(r) + ")"); };
        g->OnDeleteRow = [this](TObject*, Integer r, bool) { log.push_back("DeleteRow(" + N(r) + ")"); };
    }
    Log Take()
    {
        Log taken;
        taken.swap(log);
        return taken;
    }
};

// A focused edit grid of 3 columns and 5 rows with stored values "r<row>c<col>".
struct EditGrid {
    GridOnForm f{400, 200};
    TgdGrid* g = f.grid;
    explicit EditGrid(TgdGridMode mode = gmEdit)
    {
        g->SetGridMode(mode);
        g->SetStoreData(true);
        g->SetCols(3);
        g->SetRows(5);
        for (Integer r = 1; r <= 5; ++r)
            for (Integer c = 1; c <= 3; ++c)
                g->WriteCellValue(c, r, Variant("r" + N(r) + "c" + N(c)));
        g->SetFocus();
        f.Painted();
    }
    std::string Text(Integer col, Integer row) { return VarToStr(g->ReadCellValue(col, row)); }
};

} // namespace

TEST(GDGridEdit, TypingAndMovingDownFireTheEditEventsInTheirOrder)
{
    EditGrid e;
    e.g->SetCurrentDataRow(3);
    EditEvents events(e.g);
    plat::test::TypeText("7");
    plat::test::PressKey(VK_DOWN);
    EXPECT_EQ(events.Take(), (Log{"KeyDown", "KeyPress", "StartCellEdit(1,3)", "StartRowEdit(3)", "CellEdit(1,3,T)",
                                  "KeyUp", "KeyDown", "EndCellEdit(1,3)", "EndRowEdit(3)", "RowChanged(3,4)",
                                  "CellChanged(1,1,3,4)", "KeyUp"}));
    // The whole text was selected when the cell opened: the digit replaced it.
    EXPECT_EQ(e.Text(1, 3), "7");
    EXPECT_TRUE(e.g->GetRowChanged(3));
    EXPECT_FALSE(e.g->IsRowEditingUnderWay());
}

TEST(GDGridEdit, LeavingACellCommitsItAndLeavingTheRowCommitsTheRow)
{
    EditGrid e;
    EditEvents events(e.g, false);
    plat::test::TypeText("a");
    plat::test::PressKey(VK_RIGHT);
    EXPECT_EQ(events.Take(), (Log{"StartCellEdit(1,1)", "StartRowEdit(1)", "CellEdit(1,1,T)", "EndCellEdit(1,1)",
                                  "CellChanged(1,2,1,1)"}));
    EXPECT_TRUE(e.g->IsRowEditingUnderWay());
    EXPECT_TRUE(e.g->IsCellCommitted());
    // Another cell of the row: its own cell edit, no second row edit.
    plat::test::TypeText("b");
    EXPECT_EQ(events.Take(), (Log{"StartCellEdit(2,1)", "CellEdit(2,1,T)"}));
    plat::test::PressKey(VK_DOWN);
    EXPECT_EQ(events.Take(), (Log{"EndCellEdit(2,1)", "EndRowEdit(1)", "RowChanged(1,2)", "CellChanged(2,2,1,2)"}));
    EXPECT_EQ(e.Text(1, 1), "a");
    EXPECT_EQ(e.Text(2, 1), "b");
}

TEST(GDGridEdit, EscapeUndoesTheCellFirstAndThenTheRow)
{
    EditGrid e;
    EditEvents events(e.g, false);
    plat::test::TypeText("a");
    plat::test::PressKey(VK_RIGHT);
    plat::test::TypeText("b");
    events.Take();
    plat::test::PressKey(VK_ESCAPE);
    EXPECT_EQ(events.Take(), Log{"UndoCellEdit(2,1)"});
    EXPECT_EQ(e.Text(2, 1), "r1c2");
    EXPECT_EQ(e.Text(1, 1), "a");
    // The row edit is still open after the cell's undo; the next Escape undoes the row and
    // the store gives every cell of the row its value from before the row edit.
    EXPECT_TRUE(e.g->IsRowEditingUnderWay());
    plat::test::PressKey(VK_ESCAPE);
    EXPECT_EQ(events.Take(), Log{"UndoRowEdit(1)"});
    EXPECT_EQ(e.Text(1, 1), "r1c1");
    EXPECT_EQ(e.Text(2, 1), "r1c2");
    EXPECT_FALSE(e.g->IsRowEditingUnderWay());
    EXPECT_FALSE(e.g->GetRowChanged(1));
    // Ctrl+Z undoes as Escape does.
    plat::test::TypeText("c");
    plat::test::PressKeys("Ctrl+Z");
    EXPECT_EQ(events.Take(), (Log{"StartCellEdit(2,1)", "StartRowEdit(1)", "CellEdit(2,1,T)", "UndoCellEdit(2,1)",
                                  "UndoRowEdit(1)"}));
    EXPECT_EQ(e.Text(2, 1), "r1c2");
    // Escape undoes with the shift keys held as well.
    for (const char* escape : {"Shift+Escape", "Ctrl+Escape"}) {
        SCOPED_TRACE(escape);
        plat::test::TypeText("d");
        events.Take();
        plat::test::PressKeys(escape);
        EXPECT_EQ(events.Take(), (Log{"UndoCellEdit(2,1)", "UndoRowEdit(1)"}));
        EXPECT_EQ(e.Text(2, 1), "r1c2");
    }
}

TEST(GDGridEdit, AHandlerThatRefusesKeepsTheCellAndTheEdit)
{
    struct Case {
        const char* refusing;
        Word key;
        bool typed;         // the character reached the cell
        bool moved;         // the key left the cell
        bool stillEditing;  // a row edit is still open afterwards
    } cases[] = {
        {"StartCellEdit", VK_DOWN, false, true, false},
        {"StartRowEdit", VK_DOWN, false, true, false},
        {"EndCellEdit", VK_DOWN, true, false, true},
        {"EndRowEdit", VK_DOWN, true, false, true},
        {"EndCellEdit", VK_RIGHT, true, false, true},
        {"UndoCellEdit", VK_ESCAPE, true, false, true},
        {"UndoRowEdit", VK_ESCAPE, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.refusing) + " with key " + N(c.key));
        EditGrid e;
        EditEvents events(e.g, false);
        events.cancel = {c.refusing};
        plat::test::TypeText("x");
        EXPECT_EQ(e.Text(1, 1), c.typed ? "x" : "r1c1");
        plat::test::PressKey(c.key);
        bool moved = e.g->GetCurrentDataCol() != 1 || e.g->GetCurrentDataRow() != 1;
        EXPECT_EQ(moved, c.moved);
        EXPECT_EQ(e.g->IsRowEditingUnderWay(), c.stillEditing);
        if (c.typed) {
            EXPECT_EQ(e.Text(1, 1), "x");
        }
    }
}

TEST(GDGridEdit, AFailingEndOfCellHandlerKeepsTheCellAndIsReported)
{
    EditGrid e;
    std::vector<std::string> reported;
    Application->OnException = [&](TObject*, Exception* error) { reported.push_back(error->Message()); };
    e.g->OnEndCellEdit = [](TObject*, Integer, Integer, bool&) { throw Exception("total out of range"); };
    plat::test::TypeText("9");
    plat::test::PressKey(VK_DOWN);
    Application->OnException = nullptr;
    EXPECT_EQ(reported, std::vector<std::string>{"total out of range"});
    EXPECT_EQ(e.g->GetCurrentDataRow(), 1);
    EXPECT_TRUE(e.g->IsCellEditingUnderWay());
    EXPECT_EQ(e.Text(1, 1), "9");
}

TEST(GDGridEdit, TheInsertRowBecomesARowAndIsGivenBackUntouched)
{
    EditGrid e(gmEditInsert);
    TgdGrid* g = e.g;
    ASSERT_EQ(g->GetRowCount(), 7);
    g->SetCurrentDataRow(5);
    EditEvents events(g, false);
    // Onto the insert row: a sixth row at once, no new insert row below it yet.
    plat::test::PressKey(VK_DOWN);
    EXPECT_EQ(events.Take(), (Log{"RowCountChanged(5,6)", "InsertRow(6)", "RowChanged(5,6)", "CellChanged(1,1,5,6)"}));
    EXPECT_EQ(g->GetRows(), 6);
    EXPECT_EQ(g->GetRowCount(), 7);
    // Left untouched, it is the insert row again.
    plat::test::PressKey(VK_UP);
    EXPECT_EQ(events.Take(), (Log{"RowCountChanged(6,5)", "DeleteRow(6)", "RowChanged(6,5)", "CellChanged(1,1,6,5)"}));
    EXPECT_EQ(g->GetRows(), 5);
    EXPECT_TRUE(g->GetInsertRowShown());
    // Typing on the new row shows an insert row below it; the row stays when it is left.
    plat::test::PressKey(VK_DOWN);
    plat::test::TypeText("n");
    EXPECT_EQ(g->GetRowCount(), 8);
    EXPECT_TRUE(g->IsNewRowPending());
    events.Take();
    plat::test::PressKey(VK_UP);
    EXPECT_EQ(events.Take(), (Log{"EndCellEdit(1,6)", "EndRowEdit(6)", "RowChanged(6,5)", "CellChanged(1,1,6,5)"}));
    EXPECT_EQ(g->GetRows(), 6);
    EXPECT_EQ(e.Text(1, 6), "n");
}

TEST(GDGridEdit, EscapeOnANewRowDropsIt)
{
    EditGrid e(gmEditInsert);
    TgdGrid* g = e.g;
    g->SetCurrentDataRow(5);
    plat::test::PressKey(VK_DOWN);
    plat::test::TypeText("n");
    ASSERT_EQ(g->GetRowCount(), 8);
    EditEvents events(g, false);
    // The first Escape takes the typing back and the extra insert row with it; the second
    // leaves the new row, which becomes the insert row again.
    plat::test::PressKey(VK_ESCAPE);
    EXPECT_EQ(events.Take(), (Log{"UndoCellEdit(1,6)", "UndoRowEdit(6)"}));
    EXPECT_EQ(g->GetRowCount(), 7);
    EXPECT_EQ(g->GetRows(), 6);
    plat::test::PressKey(VK_ESCAPE);
    EXPECT_EQ(events.Take(), (Log{"RowCountChanged(6,5)", "DeleteRow(6)", "RowChanged(6,5)", "CellChanged(1,1,6,5)"}));
    EXPECT_EQ(g->GetRows(), 5);
    EXPECT_EQ(g->GetCurrentDataRow(), 5);
    EXPECT_TRUE(g->GetInsertRowShown());
}

TEST(GDGridEdit, EscapeTheGridHasNoUseForReachesTheFormsCancelButton)
{
    EditGrid e;
    auto* cancel = new TButton(e.f.form);
    cancel->SetParent(e.f.form);
    cancel->SetBounds(500, 10, 60, 24);
    cancel->SetCancel(true);
    Integer clicks = 0;
    cancel->OnClick = [&](TObject*) { ++clicks; };
    e.g->SetFocus();
    e.f.Painted();
    // While a cell is edited Escape undoes it; with nothing edited it is the form's.
    plat::test::TypeText("q");
    plat::test::PressKey(VK_ESCAPE);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(e.Text(1, 1), "r1c1");
    plat::test::PressKey(VK_ESCAPE);
    EXPECT_EQ(clicks, 1);
}

TEST(GDGridEdit, TheEditorStandsOnTheCellWithTheCellsLook)
{
    EditGrid e;
    TgdGrid* g = e.g;
    g->GetCol(Variant(Integer(2)))->SetColor(clYellow);
    g->GetCol(Variant(Integer(3)))->SetButtonType(btCombo);
    struct Case {
        Integer col;
        TColor color;
    } cases[] = {{1, clWindow}, {2, clYellow}, {3, clWindow}};
    for (Case& c : cases) {
        SCOPED_TRACE("column " + N(c.col));
        g->MoveToCell(c.col, 2);
        e.f.Painted();
        TgdCustomGridControl* editor = g->GetCurrentEditor();
        TRect cell = g->CellBounds(c.col, 2);
        Integer buttonWidth = c.col == 3 ? g->GetButtonObject(3, btCombo)->GetTotalWidth() : 0;
        EXPECT_EQ(editor->GetLeft(), cell.Left + 3);
        EXPECT_EQ(editor->GetTop(), cell.Top);
        EXPECT_EQ(editor->GetWidth(), g->GetColWidths(c.col) - g->GetVertLineWidth() - 3 - buttonWidth);
        EXPECT_EQ(editor->GetHeight(), g->GetRowHeights(2) - g->GetHorzLineWidth());
        // EditColor clNone: the editor takes the cell's colour.
        EXPECT_EQ(editor->GetColor(), c.color);
    }
    g->SetEditColor(clAqua);
    g->MoveToCell(1, 3);
    e.f.Painted();
    EXPECT_EQ(g->GetCurrentEditor()->GetColor(), clAqua);
}

TEST(GDGridEdit, EnterOnTheLastCellEndsTheEditInPlace)
{
    EditGrid e;
    TgdGrid* g = e.g;
    g->SetTabRowWrap(false);
    g->MoveToCell(3, 2);
    EditEvents events(g, false);
    plat::test::TypeText("end");
    events.Take();
    plat::test::PressKey(VK_RETURN);
    EXPECT_EQ(events.Take(), (Log{"EndCellEdit(3,2)", "EndRowEdit(2)"}));
    EXPECT_EQ(g->GetCurrentDataCol(), 3);
    EXPECT_EQ(g->GetCurrentDataRow(), 2);
    EXPECT_TRUE(g->GetCurrentCell()->IsAllSelected());
    EXPECT_EQ(e.Text(3, 2), "end");
}

TEST(GDGridEdit, TheListBoxModeWaitsForTheEditToEnd)
{
    EditGrid e;
    EditEvents events(e.g, false);
    events.cancel = {"EndCellEdit"};
    plat::test::TypeText("z");
    e.g->SetGridMode(gmListBox);
    EXPECT_EQ(e.g->GetGridMode(), gmEdit);
    events.cancel.clear();
    e.g->SetGridMode(gmListBox);
    EXPECT_EQ(e.g->GetGridMode(), gmListBox);
    EXPECT_EQ(e.Text(1, 1), "z");
}

TEST(GDGridEdit, WithoutAlwaysShowEditorTheKeysOpenAndCloseEditMode)
{
    EditGrid e;
    TgdGrid* g = e.g;
    g->SetAlwaysShowEditor(false);
    ASSERT_FALSE(g->GetEditorActive());
    EditEvents events(g);
    // A character opens the editor (the edit starts first), then the editor takes it.
    plat::test::TypeText("k");
    EXPECT_EQ(events.Take(), (Log{"KeyDown", "StartCellEdit(1,1)", "StartRowEdit(1)", "ShowEditor(1,1)", "KeyPress",
                                  "CellEdit(1,1,T)", "KeyUp"}));
    EXPECT_TRUE(g->GetEditorActive());
    EXPECT_EQ(e.Text(1, 1), "k");
    // Escape takes the typing back, the next one leaves edit mode; the form never sees them.
    plat::test::PressKey(VK_ESCAPE);
    EXPECT_TRUE(g->GetEditorActive());
    plat::test::PressKey(VK_ESCAPE);
    EXPECT_FALSE(g->GetEditorActive());
    EXPECT_EQ(e.Text(1, 1), "r1c1");
    // F2 opens it with the caret after the text and nothing selected: typing appends.
    events.Take();
    plat::test::PressKey(VK_F2);
    EXPECT_TRUE(g->GetEditorActive());
    EXPECT_EQ(events.Take(), (Log{"KeyDown", "ShowEditor(1,1)", "KeyUp"}));
    plat::test::TypeText("+");
    EXPECT_EQ(e.Text(1, 1), "r1c1+");
    // A move closes edit mode again.
    plat::test::PressKey(VK_DOWN);
    EXPECT_FALSE(g->GetEditorActive());
}

TEST(GDGridEdit, AnUntouchedNewRowGoesBackWithEscape)
{
    EditGrid e(gmEditInsert);
    TgdGrid* g = e.g;
    g->SetCurrentDataRow(5);
    plat::test::PressKey(VK_DOWN);
    ASSERT_EQ(g->GetRows(), 6);
    EditEvents events(g, false);
    plat::test::PressKey(VK_ESCAPE);
    EXPECT_EQ(events.Take(), (Log{"RowCountChanged(6,5)", "DeleteRow(6)", "RowChanged(6,5)", "CellChanged(1,1,6,5)"}));
    EXPECT_EQ(g->GetRows(), 5);
    EXPECT_TRUE(g->GetInsertRowShown());
}

TEST(GDGridEdit, AValueTakenFromTheListIsAnEditOfTheCell)
{
    EditGrid e;
    TgdGrid* g = e.g;
    TgdCol* col = g->GetCol(Variant(Integer(2)));
    col->SetButtonType(btCombo);
    auto* list = dynamic_cast<TgdBaseGrid*>(col->CreateCombo()->GetGrid());
    list->SetStoreData(true);
    list->SetRows(2);
    list->WriteCellValue(1, 1, Variant(String("small")));
    list->WriteCellValue(1, 2, Variant(String("large")));
    g->MoveToCell(2, 2);
    e.f.Painted();
    EditEvents events(g, false);
    for (const char* keys : {"F4", "Down", "Down", "Enter"})
        plat::test::PressKeys(keys);
    EXPECT_EQ(events.Take(), (Log{"StartCellEdit(2,2)", "StartRowEdit(2)", "CellEdit(2,2,T)"}));
    EXPECT_EQ(e.Text(2, 2), "large");
    // It ends as a typed value does, and Escape before that would have taken it back.
    plat::test::PressKey(VK_DOWN);
    EXPECT_EQ(events.Take(), (Log{"EndCellEdit(2,2)", "EndRowEdit(2)", "RowChanged(2,3)", "CellChanged(2,2,2,3)"}));
    EXPECT_EQ(e.Text(2, 2), "large");
}

TEST(GDGridEdit, LeavingTheGridCommitsTheCellAndARefusalKeepsTheFocusThere)
{
    EditGrid e;
    auto* other = new TEdit(e.f.form);
    other->SetParent(e.f.form);
    other->SetBounds(0, 300, 100, 20);
    Integer exits = 0, enters = 0;
    e.g->OnExit = [&](TObject*) { ++exits; };
    e.g->OnEnter = [&](TObject*) { ++enters; };
    e.g->SetCurrentDataRow(2);
    EditEvents events(e.g, false);
    plat::test::TypeText("7");
    events.Take();

    // The handler refuses: the focus stays in the grid, with the edit, and the grid
    // neither left nor entered again.
    events.cancel = {"EndCellEdit"};
    other->SetFocus();
    e.f.Painted();
    EXPECT_EQ(events.Take(), (Log{"EndCellEdit(1,2)"}));
    EXPECT_FALSE(other->Focused());
    EXPECT_TRUE(e.g->IsCellEditingUnderWay());
    EXPECT_EQ(exits, 0);
    EXPECT_EQ(enters, 0);

    // A failing handler keeps the focus there too, and its failure is reported.
    std::vector<std::string> reported;
    Application->OnException = [&](TObject*, Exception* error) { reported.push_back(error->Message()); };
    e.g->OnEndCellEdit = [](TObject*, Integer, Integer, bool&) { throw Exception("total out of range"); };
    other->SetFocus();
    e.f.Painted();
    Application->OnException = nullptr;
    EXPECT_EQ(reported, std::vector<std::string>{"total out of range"});
    EXPECT_FALSE(other->Focused());
    EXPECT_TRUE(e.g->IsCellEditingUnderWay());

    // Accepted: the cell edit ends, the row edit stays open, and the grid is left.
    EditEvents accepting(e.g, false);
    other->SetFocus();
    e.f.Painted();
    EXPECT_EQ(accepting.Take(), (Log{"EndCellEdit(1,2)"}));
    EXPECT_TRUE(other->Focused());
    EXPECT_FALSE(e.g->IsCellEditingUnderWay());
    EXPECT_TRUE(e.g->IsRowEditingUnderWay());
    EXPECT_EQ(e.Text(1, 2), "7");
    EXPECT_EQ(exits, 1);
}

TEST(GDGridEdit, TheGridTellsWhetherAnEditEndsOnItsWayOut)
{
    EditGrid e;
    auto* other = new TEdit(e.f.form);
    other->SetParent(e.f.form);
    other->SetBounds(0, 300, 100, 20);
    std::vector<bool> exiting;
    e.g->OnEndCellEdit = [&](TObject*, Integer, Integer, bool&) { exiting.push_back(e.g->IsExiting()); };
    plat::test::TypeText("7");
    plat::test::PressKey(VK_DOWN);
    plat::test::TypeText("8");
    other->SetFocus();
    e.f.Painted();
    EXPECT_EQ(exiting, (std::vector<bool>{false, true}));
    EXPECT_FALSE(e.g->IsExiting());
}

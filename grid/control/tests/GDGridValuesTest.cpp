// Cell values: the value store and OnCellLoaded, check states and check-box values, values
// that no longer fit a control type, the sale screen's grid, what a write repaints, the
// modes and moving the current cell.
#include "GridControlTestSupport.h"

#include "grid/base/GDColumns.h"
#include "grid/base/GDCurrentCell.h"
#include "grid/base/GDEditors.h"
#include "grid/base/GDStorage.h"

#include "platform/core/Strings.h"
#include "platform/core/Variant.h"

#include <gtest/gtest.h>

using namespace gctest;

namespace {

// Empty and Null are told apart before the type is asked for. Everything else carries its type
// name, so the text 5 shows as "String:5" and cannot be mistaken for an integer 5.
std::string Show(const Variant& v)
{
    if (VarIsEmpty(v))
        return "(empty)";
    if (VarIsNull(v))
        return "(null)";
    return VarTypeAsText(VarType(v)) + ":" + VarToStr(v);
}

} // namespace

TEST(GDGridValues, ValuesCheckStatesAndCheckBoxValues)
{
    // storeData, type and checkBoxValues are applied first, the latter two for the checks on
    // column 2; then act changes the grid and check looks at what came of it.
    struct Case {
        const char* name;
        bool storeData;
        TgdControlType type;
        const char* checkBoxValues;
        std::function<void(TgdGrid*)> act;
        std::function<void(TgdGrid*)> check;
    };
    const Case cases[] = {
        {"without a store only OnCellLoaded supplies", false, ctText, "",
         [](TgdGrid* g) {
             // Nothing keeps this value, as the grid has no store. The handler answers for cell
             // (3, 2) alone, so (2, 2) must read as empty.
             g->WriteCellValue(2, 2, Variant("lost"));
             g->OnCellLoaded = [](TObject*, Integer col, Integer row, Variant& value) {
                 if (col == 3 && row == 2)
                     value = "supplied";
             };
         },
         [](TgdGrid* g) {
             EXPECT_EQ(Show(g->ReadCellValue(2, 2)), "(empty)");
             EXPECT_EQ(Show(g->ReadCellValue(3, 2)), "String:supplied");
         }},
        {"an integer in a text cell reads as text", true, ctText, "",
         [](TgdGrid* g) { g->WriteCellValue(2, 2, Variant(Integer(5))); },
         [](TgdGrid* g) { EXPECT_EQ(Show(g->ReadCellValue(2, 2)), "String:5"); }},
        {"a check state without values is stored as the number", true, ctCheck, "",
         [](TgdGrid* g) { g->SetCellCheckState(2, 2, 1); },
         [](TgdGrid* g) {
             // The store is asked directly, because reading through the grid would not show in
             // which form the state was kept. Cell (2, 3) was not written and reports 2, the state
             // that is neither checked nor unchecked.
             EXPECT_EQ(g->GetStore()->GetValueType(2, 2), gdvtInteger);
             EXPECT_EQ(g->GetStore()->GetValue(2, 2).AsInteger(), 1);
             EXPECT_EQ(g->GetCellCheckState(2, 2), 1);
             EXPECT_EQ(g->GetCellCheckState(2, 3), 2);
         }},
        {"check-box values map both ways", true, ctCheck, "Y|N",
         [](TgdGrid* g) {
             // State 0 is stored as the text after the bar, "N". In the other direction "y"
             // matches "Y" regardless of case and gives 1, while "x" matches neither text and
             // gives 2.
             g->SetCellCheckState(2, 1, 0);
             g->WriteCellValue(2, 2, Variant("y"));
             g->WriteCellValue(2, 3, Variant("x"));
         },
         [](TgdGrid* g) {
             EXPECT_EQ(Show(g->ReadCellValue(2, 1)), "String:N");
             EXPECT_EQ(g->GetCellCheckState(2, 2), 1);
             EXPECT_EQ(g->GetCellCheckState(2, 3), 2);
         }},
        {"Null stands for the state whose value it is", true, ctCheck, "Null|N",
         [](TgdGrid* g) {
             // With "Null|N" the checked state is represented by Null, so a written Null reads as
             // state 1, and setting state 1 stores Null and not the word.
             g->WriteCellValue(2, 2, Null());
             g->SetCellCheckState(2, 3, 1);
         },
         [](TgdGrid* g) {
             EXPECT_EQ(g->GetStore()->GetValueType(2, 2), gdvtNull);
             EXPECT_EQ(g->GetCellCheckState(2, 2), 1);
             EXPECT_EQ(Show(g->ReadCellValue(2, 3)), "(null)");
         }},
        {"outside the grid nothing is read or written", true, ctText, "",
         [](TgdGrid* g) { g->WriteCellValue(5, 1, Variant("x")); },
         [](TgdGrid* g) {
             // The grid has 4 columns and counts rows from 1, so column 5 and row 0 both lie
             // outside. Neither the write nor the reads may raise an error.
             EXPECT_EQ(Show(g->ReadCellValue(5, 1)), "(empty)");
             EXPECT_EQ(Show(g->ReadCellValue(1, 0)), "(empty)");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GridOnForm f;
        f.grid->SetStoreData(c.storeData);
        f.grid->GetCol(Variant(Integer(2)))->SetControlType(c.type);
        f.grid->SetCheckBoxValues(c.checkBoxValues);
        c.act(f.grid);
        c.check(f.grid);
    }
}

TEST(GDGridValues, CheckBoxValuesNeedACheckedAndAnUncheckedText)
{
    GridOnForm f;
    TgdGrid* grid = f.grid;
    grid->SetCheckBoxValues("Y|N");
    EXPECT_EQ(ErrorOf([&] { grid->SetCheckBoxValues("abc"); }),
              "Grid1: Invalid CheckBoxValues. CheckBoxValues have the format 'Checked|Unchecked|Grayed'. "
              "The Grayed value is optional");
    // A refused value must leave the former one in force, which is why "Y|N" was set first.
    EXPECT_EQ(grid->GetCheckBoxValues(), "Y|N");
    // The bar alone is not enough: "a|" has no unchecked text. ErrorOf returns "(no error)" when
    // nothing was thrown, so this asks for some error without fixing its wording.
    EXPECT_NE(ErrorOf([&] { grid->SetCheckBoxValues("a|"); }), "(no error)");
    EXPECT_EQ(grid->GetCheckBoxValues(), "Y|N");
    grid->SetCheckBoxValues("a|b");
    EXPECT_EQ(grid->GetCheckBoxValues(), "a|b");
    grid->SetCheckBoxValues("a|b|c");
    EXPECT_EQ(grid->GetCheckBoxValues(), "a|b|c");
    grid->SetCheckBoxValues("");
    EXPECT_EQ(grid->GetCheckBoxValues(), "");
}

TEST(GDGridValues, ValuesThatNoLongerFitTheirControlTypeGo)
{
    // to is the control type that column 2 changes to from ctText, and kept tells whether the
    // texts already stored there survive the change.
    struct Case {
        TgdControlType to;
        bool kept;
    };
    // Changing to ctPicture empties stored text although a picture column accepts text written
    // after the change, as ADamagedPictureReferenceReadsBackAsStored relies on. The order of
    // setting the type and writing therefore matters.
    for (const Case& c : {Case{ctCheck, true}, Case{ctPicture, false}, Case{ctText, true}}) {
        GridOnForm f;
        TgdGrid* grid = f.grid;
        grid->SetStoreData(true);
        grid->GetCol(Variant(Integer(2)))->SetControlType(ctText);
        for (Integer row = 1; row <= 4; ++row)
            grid->WriteCellValue(2, row, Variant("Y"));
        // A value in another column shows that the clean-up stays within the column whose type
        // changes.
        grid->WriteCellValue(3, 1, Variant("other column"));
        grid->GetCol(Variant(Integer(2)))->SetControlType(c.to);
        SCOPED_TRACE(int(c.to));
        for (Integer row = 1; row <= 4; ++row)
            EXPECT_EQ(grid->GetStore()->GetValueType(2, row), c.kept ? gdvtText : gdvtEmpty) << row;
        EXPECT_EQ(grid->GetStore()->GetValueType(3, 1), gdvtText);
    }
    // A single cell's control type re-checks that cell only.
    GridOnForm f;
    f.grid->SetStoreData(true);
    f.grid->WriteCellValue(1, 1, Variant("a"));
    f.grid->WriteCellValue(1, 2, Variant("b"));
    f.grid->SetCellControlType(1, 2, ctPicture);
    EXPECT_EQ(f.grid->GetStore()->GetValueType(1, 1), gdvtText);
    EXPECT_EQ(f.grid->GetStore()->GetValueType(1, 2), gdvtEmpty);
}

TEST(GDGridValues, WritingTheCellBeingLoadedReplacesItsValue)
{
    GridOnForm f;
    TgdGrid* grid = f.grid;
    grid->SetStoreData(true);
    grid->WriteCellValue(2, 2, Variant("stored"));
    std::string readError;
    grid->OnCellLoaded = [&](TObject*, Integer col, Integer row, Variant&) {
        if (col == 2 && row == 2) {
            // The handler leaves its value parameter alone and writes to the cell instead; the
            // read in progress must then return "replaced" and not the "stored" it began with.
            grid->WriteCellValue(2, 2, Variant("replaced"));
            // Reading any cell from inside the handler is refused. ErrorOf catches that error
            // here, so the outer read can go on and finish.
            readError = ErrorOf([&] { grid->ReadCellValue(1, 1); });
        }
    };
    EXPECT_EQ(Show(grid->ReadCellValue(2, 2)), "String:replaced");
    EXPECT_EQ(readError, "Grid1: Cannot get Cell property value while in OnCellLoaded event");
    // The handler's exception leaves the grid able to read again.
    grid->OnCellLoaded = [](TObject*, Integer, Integer, Variant&) { throw Exception("handler failed"); };
    // The handler's exception reaches the caller of ReadCellValue unchanged. The read after it
    // works only if the grid has left its loading state, or it would fail with the error seen
    // above.
    EXPECT_EQ(ErrorOf([&] { grid->ReadCellValue(2, 2); }), "handler failed");
    grid->OnCellLoaded = nullptr;
    EXPECT_EQ(Show(grid->ReadCellValue(1, 1)), "(empty)");
    // A value of the wrong form from the handler is refused.
    grid->GetCol(Variant(Integer(3)))->SetControlType(ctPicture);
    // The u prefix makes this a wide string, which is neither of the two forms a picture column
    // takes.
    grid->OnCellLoaded = [](TObject*, Integer, Integer, Variant& value) { value = Variant(u"wide"); };
    EXPECT_EQ(ErrorOf([&] { grid->ReadCellValue(3, 1); }),
              "Grid1: Invalid cell value. A picture column requires a value of type TBitmap or string");
}

// Fills a list box of 22 columns, paints it, reads everything back, then follows the selection and
// finally empties the grid.
TEST(GDGridValues, TheSaleScreensGrid)
{
    GridOnForm f(800, 300);
    TgdGrid* grid = f.grid;
    grid->SetCols(22);
    grid->SetRows(12);
    grid->SetStoreData(true);
    grid->SetGridMode(gmListBox);
    grid->SetRowSelectMode(rsSingle);
    grid->GetCol(Variant(Integer(22)))->SetControlType(ctCheck);
    grid->GetCol(Variant(Integer(7)))->SetHorzAlignment(htaRight);
    for (Integer row = 1; row <= 12; ++row) {
        // row * 100 + col differs for every cell, since col stays below 100: row 3, column 7 holds
        // 307. A value that landed in the wrong cell is thus recognised.
        for (Integer col = 1; col <= 21; ++col)
            grid->WriteCellValue(col, row, Variant(std::to_string(row * 100 + col)));
        grid->SetCellCheckState(22, row, row % 2);
    }
    f.Painted();
    for (Integer row = 1; row <= 12; ++row) {
        for (Integer col = 1; col <= 21; ++col)
            EXPECT_EQ(VarToStr(grid->ReadCellValue(col, row)), std::to_string(row * 100 + col));
        EXPECT_EQ(grid->GetCellCheckState(22, row), row % 2) << row;
    }
    // In a list box with single selection, making a row current also selects it and releases the
    // former one, so row 5 gives way to row 7.
    grid->SetCurrentDataRow(5);
    EXPECT_EQ(grid->GetCurrentDataRow(), 5);
    EXPECT_TRUE(grid->GetRowSelected(5));
    EXPECT_EQ(grid->GetRowSelection().Count, 1);
    grid->SetCurrentDataRow(7);
    EXPECT_FALSE(grid->GetRowSelected(5));
    EXPECT_TRUE(grid->GetRowSelected(7));
    grid->SetRows(0);
    EXPECT_EQ(grid->GetRows(), 0);
    // Rows added after the grid was emptied must be blank; values of the removed rows may not come
    // back.
    grid->SetRows(3);
    EXPECT_EQ(Show(grid->ReadCellValue(1, 1)), "(empty)");
}

TEST(GDGridValues, AWriteRepaintsOnlyItsCell)
{
    GridOnForm f;
    TgdGrid* grid = f.grid;
    grid->SetRows(40);
    grid->SetStoreData(true);
    f.Painted();
    // The check below compares the whole pending area, so nothing may be left over from showing
    // the grid.
    ASSERT_TRUE(NothingPending(grid));
    // Column 3 spans 142..205, row 4 is at 15 + 3 * 14 = 57..70.
    grid->WriteCellValue(3, 4, Variant("x"));
    EXPECT_TRUE(PendingIs(grid, {{142, 57, 206, 71}}));
    f.Painted();
    grid->WriteCellValue(3, 35, Variant("out of view"));
    EXPECT_TRUE(NothingPending(grid));
    // While the grid is updating a write leaves nothing to paint; the repaint is made up for when
    // the update ends.
    grid->SetUpdating(true);
    grid->WriteCellValue(2, 2, Variant("held"));
    f.Painted();
    EXPECT_TRUE(NothingPending(grid));
    plat::test::Picture held = f.Snap();
    grid->SetUpdating(false);
    EXPECT_FALSE(NothingPending(grid));
    plat::test::Picture shown = f.Snap();
    // The text of column 2 row 2 (78..141 x 29..42) appears only once the update ends.
    auto dark = [](const plat::test::Picture& p) {
        Integer n = 0;
        for (Integer y = 29; y < 42; ++y)
            for (Integer x = 78; x < 141; ++x)
                n += p.At(x, y) < 0x808080 ? 1 : 0;
        return n;
    };
    EXPECT_EQ(dark(held), 0);
    EXPECT_GT(dark(shown), 0);
}

TEST(GDGridValues, ModesAndTheModifyCheckLock)
{
    GridOnForm f;
    TgdGrid* grid = f.grid;
    // One mode and row selection with the answers expected from the grid's queries; edit and cell
    // each stand for two queries that must agree.
    struct Case {
        TgdGridMode mode;
        TgdRowSelectMode rowSelect;
        bool edit, cell, listBoxSingle, skipReadOnly;
    };
    // Browsing has a current cell but no editing, and a list box has neither. Skipping read-only
    // cells goes with having a current cell, not with being able to edit.
    const Case cases[] = {
        {gmListBox, rsSingle, false, false, true, false},
        {gmListBox, rsMulti, false, false, false, false},
        {gmEdit, rsMulti, true, true, false, true},
        {gmEditInsert, rsMulti, true, true, false, true},
        {gmBrowse, rsMulti, false, true, false, true},
    };
    for (const Case& c : cases) {
        grid->SetGridMode(c.mode);
        grid->SetRowSelectMode(c.rowSelect);
        // The row a single-select list box selected stays selected under rsMulti; the
        // modes are looked at with nothing selected.
        if (c.mode != gmListBox)
            grid->ClearSelection(0, false);
        SCOPED_TRACE(int(c.mode));
        EXPECT_EQ(grid->EditModeActive(), c.edit);
        EXPECT_EQ(grid->CanEditCells(), c.edit);
        EXPECT_EQ(grid->CellModeActive(), c.cell);
        EXPECT_EQ(grid->HasCurrentCell(), c.cell);
        EXPECT_EQ(grid->IsListBoxSingleSelect(), c.listBoxSingle);
        EXPECT_EQ(grid->SkipsReadOnlyCells(), c.skipReadOnly);
    }
    // A selection stops editing; no rows, no current cell.
    grid->SetGridMode(gmEdit);
    grid->SetRowSelectMode(rsMulti);
    grid->SetRowSelected(2, true);
    EXPECT_FALSE(grid->EditModeActive());
    grid->SetRowSelected(2, false);
    EXPECT_TRUE(grid->EditModeActive());
    grid->SetRows(0);
    EXPECT_FALSE(grid->HasCurrentCell());

    EXPECT_TRUE(grid->ModifyCheckAllowed());
    // True releases the lock and false sets it. A release without a lock leaves the count at 0,
    // and so does the third of the three releases below, which follow two locks; otherwise a
    // surplus release would cancel a later lock.
    grid->SetModifyCheckLock(true);
    EXPECT_EQ(grid->GetModifyCheckLock(), 0);
    grid->SetModifyCheckLock(false);
    grid->SetModifyCheckLock(false);
    EXPECT_FALSE(grid->ModifyCheckAllowed());
    grid->SetModifyCheckLock(true);
    grid->SetModifyCheckLock(true);
    grid->SetModifyCheckLock(true);
    EXPECT_EQ(grid->GetModifyCheckLock(), 0);
}

TEST(GDGridValues, MovingTheCurrentCell)
{
    GridOnForm f;
    TgdGrid* grid = f.grid;
    grid->SetStoreData(true);
    // MoveToCell takes display positions. No column or row has been moved yet, so they equal the
    // data numbers checked next.
    grid->MoveToCell(3, 2);
    EXPECT_EQ(grid->GetCurrentDataCol(), 3);
    EXPECT_EQ(grid->GetCurrentDataRow(), 2);
    // The current cell follows its data column and row, not its display position.
    grid->GetCol(Variant(Integer(3)))->SetDisplayCol(1);
    EXPECT_EQ(grid->GetCurrentDisplayCol(), 1);
    EXPECT_EQ(grid->GetCurrentDataCol(), 3);
    grid->SetCurrentDataRow(4);
    EXPECT_EQ(grid->GetCurrentDataRow(), 4);
    EXPECT_EQ(grid->GetCurrentDataCol(), 3);
    // Row 9 does not exist, so the call is ignored and row 4 stays current. 0 is different: it is
    // accepted and means that no row is current.
    grid->SetCurrentDataRow(9);
    EXPECT_EQ(grid->GetCurrentDataRow(), 4);
    grid->SetCurrentDataRow(0);
    EXPECT_EQ(grid->GetCurrentDataRow(), 0);
    // An edited value belongs to its cell: moving drops it.
    Integer display = grid->GetDisplayCol(2);
    // Column 3 was moved to position 1 above, which pushed data column 2 on to position 3, so the
    // position is looked up and not written as 2.
    grid->MoveToCell(display, 2);
    grid->GetCurrentCell()->SetValue(Variant("typed"), false, false);
    // The read must prefer the value being edited to the one in the store.
    EXPECT_EQ(VarToStr(grid->ReadCellValue(2, 2)), "typed");
    grid->MoveToCell(display, 3);
    EXPECT_FALSE(grid->GetCurrentCell()->HasBufferedValue(2, 2));
}

namespace {

// A shown grid of 3 x 40 in gmEdit with the focus on cell (1, 1); with StoreData every
// cell holds "r<row>c<col>".
struct EditedGrid {
    // The form has to stay declared before g: members are initialised in the order of their
    // declaration, and g is taken from f.
    GridOnForm f{400, 200};
    TgdGrid* g = f.grid;
    // Storing and both sizes precede the writes, which need them. Focus and painting come last, so
    // that the editor belongs to the finished grid.
    explicit EditedGrid(bool store)
    {
        g->SetGridMode(gmEdit);
        g->SetStoreData(store);
        g->SetCols(3);
        g->SetRows(40);
        if (store)
            for (Integer r = 1; r <= 40; ++r)
                for (Integer c = 1; c <= 3; ++c)
                    g->WriteCellValue(c, r, Variant("r" + IntToStr(r) + "c" + IntToStr(c)));
        g->SetFocus();
        f.Painted();
    }
    // The cast is unchecked, so this may be called only while the current cell has its text
    // editor.
    TgdGridEditBox* Box() { return static_cast<TgdEditGridControl*>(g->GetCurrentEditor())->GetEditBox(); }
};

} // namespace

TEST(GDGridValues, AValueWrittenIntoTheCurrentCellReachesItsEditorWhenNothingIsPainted)
{
    // The situations in which the write itself does not simply repaint the cell in front of the
    // user, next to the plain one, InView.
    enum When { InView, Updating, ScrolledOut };
    struct Case {
        When when;
        bool store;
        const char* typedFirst; // typed into the editor before the write; nullptr: nothing
    };
    const Case cases[] = {
        {InView, true, nullptr}, {Updating, true, nullptr}, {InView, true, "abc"}, {Updating, true, "abc"},
        {Updating, false, nullptr}, {ScrolledOut, true, nullptr}, {ScrolledOut, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(Integer(c.when)) + (c.store ? " stored" : " not stored") +
                     (c.typedFirst ? " typed" : ""));
        EditedGrid e(c.store);
        // Moves from row 1 to row 2, so cell (1, 2), the one written below, is the current cell.
        plat::test::PressKey(VK_DOWN);
        ASSERT_EQ(e.g->GetCurrentDataRow(), 2);
        if (c.typedFirst) {
            // Leaves text in the editor that has not reached the cell yet; the program's write
            // must replace it.
            plat::test::PressKey(VK_F2);
            plat::test::TypeText(c.typedFirst);
        }
        if (c.when == ScrolledOut) {
            // Scrolls row 2 out of view while it stays the current row, so the write meets a cell
            // that is not painted.
            e.g->SetTopRow(30);
            e.f.Painted();
        }
        if (c.when == Updating)
            e.g->BeginUpdate();
        e.g->WriteCellValue(1, 2, Variant("prog"));
        if (c.when == Updating)
            e.g->EndUpdate();
        e.f.Painted();
        if (c.when == ScrolledOut) {
            // The cell has to be back in view before its editor can be compared.
            e.g->SetTopRow(1);
            e.f.Painted();
        }
        EXPECT_EQ(e.Box()->GetEditText(), "prog");
        // Without a store the current cell keeps the value until the focus leaves it.
        EXPECT_EQ(Show(e.g->ReadCellValue(1, 2)), "String:prog");
        // The rest leaves the cell and reads it again, which needs a store to keep the value.
        if (!c.store)
            continue;
        // An edit afterwards starts from the written value.
        plat::test::PressKey(VK_F2);
        plat::test::TypeText("x");
        // Leaving the cell hands the edited text over to the store. Both "xprog" and "progx" are
        // accepted, as the caret's place is not what is tested here; a result built on the old
        // "r2c1" would fail.
        plat::test::PressKey(VK_DOWN);
        String edited = VarToStr(e.g->ReadCellValue(1, 2));
        EXPECT_TRUE(edited == "xprog" || edited == "progx") << edited;
    }
}

TEST(GDGridValues, AProgramWriteKeepsTheEditorsSelectionOnceTheEditorHoldsAValue)
{
    EditedGrid e(true);
    plat::test::PressKey(VK_END);
    // End puts the caret behind the four characters of "r1c1" and drops the selection of the whole
    // text, which is the state the write must not undo.
    ASSERT_EQ(e.Box()->GetSelStart(), 4);
    e.g->WriteCellValue(1, 1, Variant("program"));
    e.f.Painted();
    EXPECT_EQ(e.Box()->GetEditText(), "program");
    EXPECT_EQ(e.Box()->GetSelLength(), 0) << "the text is not selected as a whole";
    // The cell's first value after a move is selected whole.
    plat::test::PressKey(VK_DOWN);
    EXPECT_TRUE(e.Box()->IsAllSelected());
}

TEST(GDGridValues, AnIntegerOfAnyWidthIsTheCheckState)
{
    GridOnForm f;
    TgdGrid* g = f.grid;
    g->GetCol(Variant(Integer(2)))->SetControlType(ctCheck);
    // The handler captures this variable by reference, so the loop changes what the cell supplies
    // just by assigning to it.
    Variant supplied;
    g->OnCellLoaded = [&](TObject*, Integer, Integer, Variant& v) { v = supplied; };
    const struct {
        const char* name;
        Variant value;
        Integer state;
    } cases[] = {
        {"Int64 1", Variant(Int64(1)), 1}, {"Int64 0", Variant(Int64(0)), 0}, {"Integer 1", Variant(Integer(1)), 1},
        {"Byte 0", Variant(Byte(0)), 0},   {"Int64 7", Variant(Int64(7)), 2},
    };
    for (const auto& c : cases) {
        supplied = c.value;
        EXPECT_EQ(g->GetCellCheckState(2, 1), c.state) << c.name;
    }
}

TEST(GDGridValues, TheCurrentDataRowIsSetOnlyToADataRow)
{
    struct Case {
        TgdGridMode mode;
        Integer argument;
        Integer expected; // the current data row after; 2 where the call is ignored
    };
    // The grid has 5 rows and starts at row 2. 0 clears the current row and 5 is the last one
    // accepted; -1 and 6 are ignored. In gmEditInsert 6 and 7 are ignored as well, so this call
    // does not reach past the data rows.
    const Case cases[] = {
        {gmEdit, -1, 2}, {gmEdit, 0, 0}, {gmEdit, 5, 5}, {gmEdit, 6, 2},
        {gmEditInsert, 5, 5}, {gmEditInsert, 6, 2}, {gmEditInsert, 7, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(Integer(c.mode)) + ": " + std::to_string(c.argument));
        GridOnForm f;
        TgdGrid* g = f.grid;
        g->SetCols(3);
        g->SetRows(5);
        g->SetGridMode(c.mode);
        g->MoveToCell(2, 2);
        g->SetCurrentDataRow(c.argument);
        EXPECT_EQ(g->GetCurrentDataRow(), c.expected);
        // No row has been moved, so the display row must equal the data row, also when both are 0.
        // The column stays 2 throughout.
        EXPECT_EQ(g->GetCurrentDisplayRow(), c.expected);
        EXPECT_EQ(g->GetCurrentDataCol(), 2);
    }
}

// A picture cell's text names a picture, optionally followed by its list and picture
// indexes. A damaged reference (an index missing or not a number) names no picture: the
// cell reads back as stored and the grid paints.
TEST(GDGridValues, ADamagedPictureReferenceReadsBackAsStored)
{
    // A complete reference reads back as its bare name, a damaged one in full. The literals are
    // split because a hex escape swallows all hex digits that follow: "\x013" would be a single
    // character and not \x01 followed by 3.
    const struct {
        const char* name;
        String written;
        String read;
    } cases[] = {
        {"a name", "pic", "pic"},
        {"a reference", String("pic\x01") + "0\x01" + "3", "pic"},
        {"no list index", "pic\x01", "pic\x01"},
        {"no picture index", String("pic\x01") + "2", String("pic\x01") + "2"},
        {"two empty indexes", "\x01\x01", "\x01\x01"},
        {"indexes not numbers", String("pic\x01") + "x\x01y", String("pic\x01") + "x\x01y"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GridOnForm f;
        TgdGrid* grid = f.grid;
        grid->SetStoreData(true);
        grid->GetCol(Variant(Integer(2)))->SetControlType(ctPicture);
        grid->WriteCellValue(2, 1, Variant(c.written));
        // The comparison runs inside ErrorOf, so an exception from the read appears as a text that
        // differs from "(no error)" and does not end the test at this case.
        EXPECT_EQ(ErrorOf([&] { EXPECT_EQ(Show(grid->ReadCellValue(2, 1)), "String:" + c.read); }), "(no error)");
        // Forces the cell to be drawn with the stored reference, since reading it back does not
        // show whether painting copes with it.
        grid->Invalidate();
        EXPECT_EQ(ErrorOf([&] { f.Painted(); }), "(no error)");
    }
}

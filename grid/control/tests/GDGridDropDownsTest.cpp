// Combo drop-downs on the owner grid's side (searching the list by typed characters,
// completing typed text, sizing and placing the list within the work area, closing it
// and taking its value) and the date/time definitions and texts of cells.
#include "GridControlTestSupport.h"

#include "grid/base/GDColumns.h"
#include "grid/base/GDCurrentCell.h"
#include "grid/base/GDDefLinks.h"
#include "grid/base/GDDropDown.h"

#include "platform/core/DateTime.h"
#include "platform/core/FormatSettings.h"
#include "platform/core/Variant.h"

#include <gtest/gtest.h>

#include <functional>

using namespace gctest;

namespace {

// A grid whose column 2 offers a combo listing the entries given, with the current cell
// on data cell (2, 1) and the list prepared for it.
struct ComboCell {
    std::vector<String> events;   // outlives the grid, which may report on its way out
    GridOnForm form;
    // This initialiser reads form.grid, so form has to stay declared above grid; members are built
    // in the order they are declared.
    TgdGrid* grid = form.grid;
    TgdCombo* combo = nullptr;

    // The combo's own grid is filled before the cell is entered and the list prepared. Handlers
    // that a test installs later, such as OnComboInit, have therefore missed that first
    // preparation, and combo settings changed later came after it, which is why many tests reload
    // the list or leave the cell and come back.
    ComboCell(std::vector<String> entries, bool sorted, TgdComboCompareType compare = ctCaseInsensitive)
    {
        grid->SetStoreData(true);
        TgdCol* col = grid->GetCol(Variant(Integer(2)));
        col->SetButtonType(btCombo);
        combo = col->CreateCombo();
        combo->SetValueColSorted(sorted);
        combo->SetAutoSearch(asTop);
        combo->SetCompareType(compare);
        // Entries go into the grid the combo owns. The list shown to the user is reached through
        // the owner grid's GetComboList instead, and tests use one or the other depending on which
        // side they want to change or measure.
        auto* list = dynamic_cast<TgdBaseGrid*>(combo->GetGrid());
        list->SetStoreData(true);
        list->SetRows(Integer(entries.size()));
        // Data rows count from 1 and the vector from 0, so entries[0] lands in row 1 of column 1.
        // Expected row numbers in the tests follow from this: the second entry is row 2.
        for (size_t i = 0; i < entries.size(); ++i)
            list->WriteCellValue(1, Integer(i) + 1, Variant(entries[i]));
        // Both handlers capture this, so a ComboCell must stay where it was built. The tests keep
        // it as a local and hand it on by reference; a copy would leave the grid reporting to the
        // old object.
        grid->OnComboRollUp = [this](TObject*, TgdBaseGrid*, Integer col, Integer row) {
            events.push_back(Format("RollUp(%d,%d)", {col, row}));
        };
        // Only the call is recorded and the Variant is left alone, so the value taken stays the
        // one the list row holds. A test that wants another value replaces this handler.
        grid->OnComboGetValue = [this](TObject*, TgdBaseGrid*, Integer col, Integer row, Integer listRow, Variant&) {
            events.push_back(Format("GetValue(%d,%d,%d)", {col, row, listRow}));
        };
        // The move comes first: the list is prepared for the current cell, and CellText reads the
        // current cell too.
        grid->MoveToCell(2, 1);
        grid->PrepareComboForCell(2, 1);
        form.Painted();
    }
    String CellText() { return VarToStr(grid->GetCurrentCell()->GetValue()); }
    // A character typed into the cell: the list's value for it becomes the cell's.
    String Type(char ch)
    {
        // The variant starts out empty and a search without a match leaves it so, which is how
        // "(none)" is told from a match with an empty text.
        Variant value;
        grid->ComboSearchValue(ch, value);
        // An unsuccessful search is passed on as well. Accepting the empty value leaves the cell
        // as it was: the unsorted test ends on a failed z and still reads "apple" from the cell.
        grid->AcceptDropDownValue(value);
        return VarIsEmpty(value) ? String("(none)") : VarToStr(value);
    }
};

// One typed character: waitMs is the time that passes before it, counted from the previous
// keystroke and not from the start, and shows is what Type returns for it.
struct Keystroke {
    UInt64 waitMs;
    char ch;
    const char* shows;
};

// The strokes are replayed on one cell without resetting anything, so an expectation depends on
// the search text and the row left by the strokes before it. Inserting or dropping a stroke can
// change what the later ones find.
void ExpectTyping(ComboCell& cell, const std::vector<Keystroke>& strokes)
{
    for (size_t i = 0; i < strokes.size(); ++i) {
        // Time moves on before the character is typed, because the search judges the gap since the
        // previous one.
        plat::test::Advance(strokes[i].waitMs);
        EXPECT_EQ(cell.Type(strokes[i].ch), strokes[i].shows) << "keystroke " << i << " '" << strokes[i].ch << "'";
    }
}

} // namespace

// A sorted list collects characters into a search text. When the longer text matches nothing, the
// same letter typed again steps to the next entry, and after a pause the text starts afresh.
TEST(GDGridDropDowns, SortedListsAreSearchedIncrementallyWithinTwoSeconds)
{
    ComboCell cell({"apple", "banana", "berry", "brown", "cherry"}, true);
    // The limit itself counts as too late: 1500 ms after the first b, r extends the text to "br"
    // and finds "brown", while a wait of exactly 2000 ms begins a new search and b finds "banana"
    // again.
    ExpectTyping(cell, {
                           {0, 'b', "banana"},
                           {1500, 'r', "brown"},     // "br" within two seconds
                           {2000, 'b', "banana"},    // two seconds later a new search
                           {100, 'b', "berry"},      // no "bb": the next entry with b
                           {100, 'b', "brown"},
                           {100, 'x', "(none)"},     // nothing begins with "bx"
                           {3000, 'c', "cherry"},
                       });
    EXPECT_EQ(cell.CellText(), "cherry");
    // The wait of 3000 ms dropped the earlier characters, so the search text holds the c alone and
    // nothing of the failed "bx".
    EXPECT_EQ(cell.grid->GetComboSearchText(), "c");
}

// Without sorting there is no search text to build up: a letter looks for the next entry beginning
// with it, starting below the row found last and going round at the end.
TEST(GDGridDropDowns, UnsortedListsJumpToTheNextEntryWithTheLetter)
{
    ComboCell cell({"cherry", "bread", "apple", "bacon", "banana"}, false);
    // The b entries are rows 2, 4 and 5, so four b's give 2, 4, 5 and 2 again. Waits of 0 and 5000
    // ms both step on by one entry, so time plays no part here.
    ExpectTyping(cell, {
                           {0, 'b', "bread"},
                           {0, 'b', "bacon"},
                           {5000, 'b', "banana"},
                           {0, 'b', "bread"},        // past the last one: from the top
                           {0, 'a', "apple"},
                           {0, 'z', "(none)"},
                       });
    // The last stroke, z, found nothing, and the cell keeps the value taken for the a before it.
    EXPECT_EQ(cell.CellText(), "apple");
}

TEST(GDGridDropDowns, TheCompareTypeDecidesWhatMatches)
{
    // Each compare type is tried on an unsorted and on a sorted list, since the order of the list
    // must not change whether "ABC" matches "abc".
    const struct { TgdComboCompareType type; bool sorted; bool found; } cases[] = {
        {ctCaseInsensitive, false, true}, {ctCaseInsensitive, true, true},
        {ctCaseSensitive, false, false},  {ctCaseSensitive, true, false},
    };
    for (const auto& c : cases) {
        ComboCell cell({"abc", "xyz"}, c.sorted, c.type);
        bool found = false;
        Integer row = cell.grid->LocateComboValue("ABC", true, found);
        EXPECT_EQ(found, c.found) << Integer(c.type) << c.sorted;
        // The row is checked only for a match; the test makes no promise about the number returned
        // when found is false.
        if (c.found) {
            EXPECT_EQ(row, 1);
        }
    }
}

TEST(GDGridDropDowns, TypedTextIsCompletedFromTheList)
{
    // With afcOnEdit the completed text takes the list's spelling, so "ap" becomes "Apple". With
    // afcNone the typed letters stay and only the rest is added: "ap" and "ple" give "apple".
    const struct { TgdConvertCase convert; const char* text; } cases[] = {
        {afcOnEdit, "Apple"},
        {afcNone, "apple"},
    };
    for (const auto& c : cases) {
        ComboCell cell({"Apple", "Banana"}, false);
        // The text as typed: two letters, the caret after them.
        TgdCurrentCell* current = cell.grid->GetCurrentCell();
        // The value goes in before the caret is placed, as the caret position refers to the text
        // now in the cell.
        current->SetValue(Variant(String("ap")), true, true);
        current->SetSelStart(2);
        current->SetSelLength(0);
        cell.combo->SetAutoFill(true);
        cell.combo->SetAutoFillConvertCase(c.convert);
        // The fixture prepared the list before AutoFill and its case conversion were set;
        // reloading prepares it again with the new settings.
        cell.grid->ReloadComboGrid();
        EXPECT_TRUE(cell.grid->ComboAutoFill(false));
        EXPECT_EQ(cell.CellText(), c.text) << Integer(c.convert);
        EXPECT_EQ(current->GetSelStart(), 2) << Integer(c.convert);
        // The added part is left selected, 5 letters less the 2 typed, so that the next key typed
        // replaces it. The caret position of 2 above marks where the typing ended.
        EXPECT_EQ(current->GetSelLength(), 3) << Integer(c.convert);
        // Leaving the cell completes only with afcOnExit.
        EXPECT_FALSE(cell.grid->ComboAutoFill(true));
    }
}

// The same completion as above, but driven by real keystrokes into the editor, where each key acts
// on the selection left by the completion before it.
TEST(GDGridDropDowns, KeysTypedIntoTheShownEditorReplaceTheCompletedPart)
{
    // For "bx", the b is completed to "Banana" with "anana" selected, then x replaces the
    // selection. That leaves "Bx" with a capital B, because the first completion had already put
    // the typed letter into the list's case.
    const struct { const char* keys; TgdConvertCase convert; const char* text; Integer selStart, selLength; } cases[] = {
        {"b", afcOnEdit, "Banana", 1, 5},
        {"ba", afcOnEdit, "Banana", 2, 4},    // the second key replaces the completion and is completed again
        {"bx", afcOnEdit, "Bx", 2, 0},        // nothing listed begins with "bx": the text stays as typed
        {"ba", afcNone, "banana", 2, 4},      // the typed letters keep their case
    };
    for (const auto& c : cases) {
        ComboCell cell({"Cherry", "Apple", "Banana"}, false);
        cell.combo->SetAutoFill(true);
        cell.combo->SetAutoFillConvertCase(c.convert);
        cell.grid->ReloadComboGrid();
        // Typed keys go to whatever has the focus, so the grid needs it before TypeText is called.
        cell.grid->SetFocus();
        cell.form.Painted();
        plat::test::TypeText(c.keys);
        TgdCurrentCell* current = cell.grid->GetCurrentCell();
        String what = Format("%s/%d", {String(c.keys), Integer(c.convert)});
        EXPECT_EQ(cell.CellText(), c.text) << what;
        EXPECT_EQ(current->GetSelStart(), c.selStart) << what;
        EXPECT_EQ(current->GetSelLength(), c.selLength) << what;
    }
}

// Three positions of the same small form show the placing rules: below the cell by default, above
// it where the bottom is too near, and pushed left where the right edge is too near.
TEST(GDGridDropDowns, TheListOpensWhereTheWorkAreaHasRoom)
{
    struct Case {
        const char* name;
        TPoint formAt;
        bool above, shifted;
    };
    const Case cases[] = {
        {"room below", {0, 0}, false, false},
        {"near the bottom", {0, 720}, true, false},
        {"near the right edge", {990, 0}, false, true},
    };
    for (const Case& c : cases) {
        ComboCell cell({"one", "two", "three"}, false);
        // The form is 200 by 100 pixels. At y 720 it reaches down to 820, beyond a work area of
        // 768, and at x 990 only 34 pixels are left to the right edge at 1024.
        cell.form.form->SetBounds(c.formAt.X, c.formAt.Y, 200, 100);
        cell.form.Painted();
        cell.grid->DropDownCombo(2, 1);
        ASSERT_TRUE(cell.grid->IsComboDroppedDown()) << c.name;
        TgdDropDownForm* list = cell.grid->GetDropDownForm();
        TRect box = cell.grid->BoxRect(2, 1, 2, 1);
        TPoint cellTop = cell.grid->ClientToScreen(TPoint{box.Left, box.Top});
        TPoint cellBottom = cell.grid->ClientToScreen(TPoint{box.Left, box.Bottom});
        RECT area{0, 0, 0, 0};
        SystemParametersInfo(SPI_GETWORKAREA, 0, &area, 0);
        // The form positions and the edges expected below are chosen for a work area of 1024 by
        // 768. Checking it here tells a different screen size from a list that is placed wrongly.
        EXPECT_EQ(area.Right, 1024);
        EXPECT_EQ(area.Bottom, 768);
        // Opened upwards, the list ends 13 pixels above the bottom of the cell (1 - 14), so it
        // does not hide the whole cell. Opened downwards, its top edge is exactly the cell's
        // bottom edge.
        if (c.above)
            EXPECT_EQ(list->GetTop() + list->GetHeight(), cellBottom.Y + 1 - 14) << c.name;
        else
            EXPECT_EQ(list->GetTop(), cellBottom.Y) << c.name;
        // A shifted list gives up its alignment with the cell's left edge and ends flush with the
        // work area instead.
        if (c.shifted)
            EXPECT_EQ(list->GetLeft() + list->GetWidth(), 1024) << c.name;
        else
            EXPECT_EQ(list->GetLeft(), cellTop.X) << c.name;
        // This has to hold wherever the list went, also when it opens below the cell.
        EXPECT_LE(list->GetTop() + list->GetHeight(), 768) << c.name;
        cell.grid->CloseDropDowns(false);
    }
}

// The height follows the number of rows in the list, with DropDownRows as the upper limit and one
// row as the lower.
TEST(GDGridDropDowns, TheListIsAsHighAsItsRowsAtMost)
{
    // Two rows with room for 8 show 2, an empty list with room for 4 still shows 1, and six rows
    // with room for 4 show 4.
    const struct { Integer rows, dropDownRows, shown; } cases[] = {
        {2, 8, 2}, {0, 4, 1}, {6, 4, 4},
    };
    for (const auto& c : cases) {
        std::vector<String> entries;
        for (Integer i = 1; i <= c.rows; ++i)
            entries.push_back(Format("entry %d", {i}));
        ComboCell cell(entries, false);
        cell.combo->SetDropDownRows(c.dropDownRows);
        cell.grid->ReloadComboGrid();
        cell.grid->DropDownCombo(2, 1);
        TgdBaseGrid* list = cell.grid->GetComboList();
        // A single-line border adds its thickness at the top and at the bottom; any other border
        // style is expected to add nothing to the height.
        Integer frame = list->GetBorderStyle() == bsSingle ? 2 * GetSystemMetrics(SM_CYBORDER) : 0;
        EXPECT_EQ(list->GetHeight(), frame + c.shown * list->GetDefaultRowHeight()) << c.rows << "/" << c.dropDownRows;
        // The drop-down form has no extra room around the list: both are the same height.
        EXPECT_EQ(cell.grid->GetDropDownForm()->GetHeight(), list->GetHeight());
        // No rows asked for: the height the list has now.
        EXPECT_EQ(cell.grid->GetDropDownHeight(0), list->GetHeight());
        EXPECT_EQ(cell.grid->GetDropDownHeight(-1), list->GetHeight());
    }
}

TEST(GDGridDropDowns, APressElsewhereClosesTheList)
{
    ComboCell cell({"one", "two"}, false);
    cell.grid->DropDownCombo(2, 1);
    ASSERT_TRUE(cell.grid->IsComboDroppedDown());
    EXPECT_EQ(cell.grid->GetDropDownDataCol(), 2);
    // The click goes to the form and not to the grid or the list, at a point well away from the
    // cell.
    plat::test::Click(cell.form.form, TPoint{700, 500});
    EXPECT_FALSE(cell.grid->IsComboDroppedDown());
    // The roll-up comes alone. Without a GetValue event before it, closing this way is known not
    // to have taken a value from the list.
    EXPECT_EQ(cell.events, (std::vector<String>{"RollUp(2,1)"}));
    // With no list open, the drop-down column reads -1, which cannot be mistaken for a data
    // column.
    EXPECT_EQ(cell.grid->GetDropDownDataCol(), -1);
    // DropDownGrids is asked without naming a grid, so an entry left behind shows here even if the
    // grid itself reports its list as closed.
    EXPECT_TRUE(DropDownGrids().empty());
}

// The argument of CloseDropDowns decides whether the grid's form comes back in front of a window
// covering it. Closing the list and reporting the roll-up are the same either way.
TEST(GDGridDropDowns, ClosingWithTheParentActivatedBringsTheActiveFormToTheFront)
{
    for (bool activateParent : {false, true}) {
        SCOPED_TRACE(activateParent);
        ComboCell cell({"one", "two"}, false);
        cell.grid->DropDownCombo(2, 1);
        ASSERT_TRUE(cell.grid->IsComboDroppedDown());
        TgdDropDownForm* cover = CoverGridForm(cell.form);
        // The cover has to be in front while the grid's form is still the active one. Otherwise
        // the last check could succeed for activateParent without CloseDropDowns having brought
        // anything forward.
        ASSERT_EQ(WindowAtGridPoint(cell.grid), cover->GetHandle());
        ASSERT_TRUE(cell.form.form->GetActive());
        cell.grid->CloseDropDowns(activateParent);
        cell.form.Painted();
        EXPECT_FALSE(cell.grid->IsComboDroppedDown());
        EXPECT_EQ(cell.events, (std::vector<String>{"RollUp(2,1)"}));
        EXPECT_EQ(WindowAtGridPoint(cell.grid), activateParent ? cell.form.form->GetHandle() : cover->GetHandle());
        // The cover is deleted by the test at the end of each round, so the next round starts with
        // no window left over its new grid.
        delete cover;
    }
}

// Accepting fetches the value first and closes the list afterwards, so GetValue is recorded before
// RollUp. Three sources of the value follow: the chosen row, a handler and an empty row.
TEST(GDGridDropDowns, TakingTheChosenRow)
{
    ComboCell cell({"one", "two", "three"}, false);
    cell.grid->DropDownCombo(2, 1);
    cell.grid->ShowComboRow(2);
    cell.grid->AcceptComboDropDown();
    EXPECT_FALSE(cell.grid->IsComboDroppedDown());
    EXPECT_EQ(cell.events, (std::vector<String>{"GetValue(2,1,2)", "RollUp(2,1)"}));
    EXPECT_EQ(cell.CellText(), "two");
    // CellText reads the current cell and ReadCellValue the grid's data, so the two checks
    // together show that the value was also stored and not merely displayed.
    EXPECT_EQ(VarToStr(cell.grid->ReadCellValue(2, 1)), "two");
    EXPECT_TRUE(cell.grid->GetCurrentCell()->IsAllSelected());

    // A handler's value wins.
    cell.grid->OnComboGetValue = [](TObject*, TgdBaseGrid*, Integer, Integer, Integer, Variant& value) {
        value = Variant(String("chosen"));
    };
    cell.grid->DropDownCombo(2, 1);
    cell.grid->AcceptComboDropDown();
    EXPECT_EQ(cell.CellText(), "chosen");
    EXPECT_EQ(VarToStr(cell.grid->ReadCellValue(2, 1)), "chosen");

    // A list row without a value empties the cell.
    cell.grid->OnComboGetValue = nullptr;
    // Row 4 is added to the combo's own grid without writing a value into it. The reload after it
    // is needed for the list to get the extra row.
    dynamic_cast<TgdBaseGrid*>(cell.combo->GetGrid())->SetRows(4);
    cell.grid->ReloadComboGrid();
    cell.grid->DropDownCombo(2, 1);
    cell.grid->ShowComboRow(4);
    cell.grid->AcceptComboDropDown();
    EXPECT_EQ(cell.CellText(), "");
}

// When the search for the cell's value fails or is switched off, opening the list must not move it
// away from the row that OnComboInit selected.
TEST(GDGridDropDowns, TheRowOnComboInitChoosesIsWhereTheListOpens)
{
    // Nothing of the cell's value to find in the list: it stays where the handler put it.
    for (TgdComboAutoSearchType search : {asNone, asTop}) {
        SCOPED_TRACE(Integer(search));
        ComboCell cell({"one", "two", "three", "four"}, false);
        cell.combo->SetAutoSearch(search);
        // "zzz" is not among the entries, so with asTop the search runs without a match, while
        // asNone does not search.
        cell.grid->WriteCellValue(2, 1, Variant(String("zzz")));
        cell.grid->OnComboInit = [](TObject*, TgdBaseGrid* list, Integer, Integer) { list->SetCurrentDataRow(3); };
        // The fixture prepared the list for its cell already: coming back prepares it anew.
        cell.grid->MoveToCell(3, 1);
        cell.grid->MoveToCell(2, 1);
        cell.grid->DropDownCombo(2, 1);
        EXPECT_EQ(cell.grid->GetComboList()->GetCurrentDataRow(), 3);
        // Accepting without any further move takes the row the list opened on: row 3, "three".
        cell.grid->AcceptComboDropDown();
        EXPECT_EQ(cell.CellText(), "three");
    }
}

// A list that fails on its way open is given up: OnComboRollUp follows the OnComboDropDown
// it had, nothing stays open for its cell, and the next list opens and closes for its own.
TEST(GDGridDropDowns, AListThatFailsToOpenIsGivenUp)
{
    // With ctOwn the comparing is left to OnComboCompareValue. That gives the test a place to
    // throw from while the list is being opened.
    ComboCell cell({"one", "two", "three"}, false, ctOwn);
    cell.grid->OnComboDropDown = [&cell](TObject*, TgdBaseGrid*, Integer col, Integer row) {
        cell.events.push_back(Format("DropDown(%d,%d)", {col, row}));
    };
    bool failing = true;
    cell.grid->OnComboCompareValue = [&failing](TObject*, const String&, const String&, Integer&) {
        if (failing)
            throw Exception("no comparing now");
    };
    // Opening looks for the cell's value in the list, and this value is what makes it call the
    // comparing handler.
    cell.grid->WriteCellValue(2, 1, Variant(String("two")));
    EXPECT_EQ(ErrorOf([&] { cell.grid->DropDownCombo(2, 1); }), "no comparing now");
    EXPECT_FALSE(cell.grid->IsComboDroppedDown());
    EXPECT_EQ(cell.grid->GetDropDownDataCol(), -1);
    EXPECT_TRUE(DropDownGrids().empty());
    // OnComboDropDown had already run when the comparison failed, so a roll-up has to follow it; a
    // program that prepares something in one event can then rely on the other.
    EXPECT_EQ(cell.events, (std::vector<String>{"DropDown(2,1)", "RollUp(2,1)"}));

    failing = false;
    cell.events.clear();
    // Another row is used on purpose: a record left from the failed opening would name row 1, and
    // the checks below expect row 2 both in the grid and in the events.
    cell.grid->MoveToCell(2, 2);
    cell.grid->DropDownCombo(2, 2);
    ASSERT_TRUE(cell.grid->IsComboDroppedDown());
    EXPECT_EQ(cell.grid->GetDropDownDataRow(), 2);
    cell.grid->CloseDropDowns(false);
    EXPECT_EQ(cell.events, (std::vector<String>{"DropDown(2,2)", "RollUp(2,2)"}));
}

// A handler that opens the list again from its own OnComboDropDown (to fit it to rows it
// loaded, say) opens it once: the event does not fire again, and one roll-up follows.
TEST(GDGridDropDowns, OpeningTheListFromItsOwnDropDownEventOpensItOnce)
{
    ComboCell cell({"one", "two", "three"}, false);
    cell.grid->OnComboDropDown = [&cell](TObject*, TgdBaseGrid*, Integer col, Integer row) {
        cell.events.push_back(Format("DropDown(%d,%d)", {col, row}));
        // If this inner call fired the event again, the handler would call itself without end. The
        // grid has to recognise that the list is already on its way open for this cell.
        cell.grid->DropDownCombo(col, row);
    };
    cell.grid->DropDownCombo(2, 1);
    EXPECT_TRUE(cell.grid->IsComboDroppedDown());
    EXPECT_EQ(cell.grid->GetDropDownDataCol(), 2);
    cell.grid->CloseDropDowns(false);
    EXPECT_EQ(cell.events, (std::vector<String>{"DropDown(2,1)", "RollUp(2,1)"}));
    EXPECT_TRUE(DropDownGrids().empty());

    // A handler that fails leaves nothing recorded: the next opening fires the event again.
    bool failing = true;
    cell.events.clear();
    cell.grid->OnComboDropDown = [&](TObject*, TgdBaseGrid*, Integer col, Integer row) {
        cell.events.push_back(Format("DropDown(%d,%d)", {col, row}));
        if (failing)
            throw Exception("not now");
    };
    EXPECT_EQ(ErrorOf([&] { cell.grid->DropDownCombo(2, 1); }), "not now");
    EXPECT_FALSE(cell.grid->IsComboDroppedDown());
    EXPECT_EQ(cell.grid->GetDropDownDataCol(), -1);
    failing = false;
    cell.grid->DropDownCombo(2, 1);
    cell.grid->CloseDropDowns(false);
    // The first DropDown belongs to the opening whose own handler threw, and it gets no roll-up.
    // The second one completed and has its RollUp. This differs from a failure after the handler
    // returned, where the roll-up is still due.
    EXPECT_EQ(cell.events, (std::vector<String>{"DropDown(2,1)", "DropDown(2,1)", "RollUp(2,1)"}));
}

// The list is copied from the cell's combo once; coming back to a cell of the same combo
// keeps what OnComboInit made of the list.
TEST(GDGridDropDowns, TheListIsCopiedFromItsComboOnce)
{
    ComboCell cell({"one", "two", "three"}, false);
    std::vector<Integer> seen;
    // Each preparation notes the number of rows found and then appends one. A fresh copy from the
    // combo would bring the count back to 3.
    cell.grid->OnComboInit = [&](TObject*, TgdBaseGrid* list, Integer, Integer) {
        seen.push_back(list->GetRows());
        list->SetRows(list->GetRows() + 1);
        list->WriteCellValue(1, list->GetRows(), Variant(String("added")));
    };
    // Both cells lie in column 2 and so share one combo. The handler was installed after the
    // fixture had prepared cell (2, 1), so these two visits are the ones it sees.
    for (Integer row : {2, 3}) {
        cell.grid->MoveToCell(2, row);
        cell.grid->DropDownCombo(2, row);
        cell.grid->CloseDropDowns(false);
    }
    // The first visit finds 3 rows and makes 4, the second finds 4 and makes 5. A list copied
    // again would have given 3 and 3. Row 5, checked next, is the one added on the second visit.
    EXPECT_EQ(seen, (std::vector<Integer>{3, 4}));
    EXPECT_EQ(VarToStr(cell.grid->GetComboList()->ReadCellValue(1, 5)), "added");
}

// An exception while the value is being taken reaches the caller, but the list is closed and the
// cell's text is selected all the same.
TEST(GDGridDropDowns, AValueThatCannotBeTakenStillSelectsTheCellsText)
{
    // Two points of failure: fetching the value from the list, and starting the edit that is to
    // put it into the cell.
    enum Failing { GetValue, CellEdit };
    for (Failing failing : {GetValue, CellEdit}) {
        SCOPED_TRACE(Integer(failing));
        ComboCell cell({"one", "two", "three"}, false);
        cell.grid->SetGridMode(gmEdit);
        cell.grid->WriteCellValue(2, 1, Variant(String("old")));
        cell.form.Painted();
        // The caret is put inside "old" with nothing selected, so the full selection found at the
        // end can only come from accepting the list.
        cell.grid->GetCurrentCell()->SetSelStart(1);
        cell.grid->GetCurrentCell()->SetSelLength(0);
        if (failing == GetValue)
            cell.grid->OnComboGetValue = [](TObject*, TgdBaseGrid*, Integer, Integer, Integer, Variant&) {
                throw Exception("no value");
            };
        else
            cell.grid->OnStartCellEdit = [](TObject*, Integer, Integer, bool&) { throw Exception("no value"); };
        cell.grid->DropDownCombo(2, 1);
        cell.grid->ShowComboRow(2);
        EXPECT_EQ(ErrorOf([&] { cell.grid->AcceptComboDropDown(); }), "no value");
        EXPECT_FALSE(cell.grid->IsComboDroppedDown());
        EXPECT_TRUE(cell.grid->GetCurrentCell()->IsAllSelected());
    }
}

// No mouse movement follows the closing of the list, so the grid has to find out by itself which
// cell now lies under the resting pointer.
TEST(GDGridDropDowns, ClosingTheListGivesTheCellUnderThePointerItsMouseOverLook)
{
    for (bool flat : {true, false}) {
        SCOPED_TRACE(flat);
        // Six entries make the list tall enough to reach over row 4, whose button the pointer is
        // put on.
        ComboCell cell({"one", "two", "three", "four", "five", "six"}, false);
        cell.grid->SetFlatButtons(flat);
        cell.grid->SetInactiveButtonState(ibsPicture);
        cell.form.Painted();
        cell.grid->DropDownCombo(2, 1);
        // The list covers the cells below: the pointer rests on it over cell (2, 4)'s button.
        TPoint over = CellButtonCentre(cell.grid, 2, 4);
        plat::test::MoveMouse(cell.grid->ClientToScreen(over));
        // While the list is in between, the cell below must not count as hovered; without this
        // check the last expectation might already be true before the list closes.
        ASSERT_FALSE(cell.grid->IsHoverCell(2, 4));
        cell.grid->AcceptComboDropDown();
        EXPECT_TRUE(cell.grid->IsHoverCell(2, 4));
    }
}

TEST(GDGridDropDowns, KeysOpenMoveInAndTakeFromTheList)
{
    struct Case {
        std::vector<const char*> keys;   // key combinations typed one after the other
        TgdGridMode mode;
        bool readOnly;
        bool open;
        const char* text;   // the cell's text afterwards
        std::vector<String> events;
        Integer col;        // the current column afterwards
    };
    // The list starts on row 1, so two Downs reach row 3, and an Up after them goes back to row 2.
    // Enter takes the row; Escape, Tab, Alt+Up and a second F4 close without a GetValue event, and
    // Tab also moves on to column 3. In gmBrowse or a read-only column, F4 opens nothing and
    // records nothing.
    const Case cases[] = {
        {{"F4"}, gmEdit, false, true, "", {}, 2},
        {{"F4", "F4"}, gmEdit, false, false, "", {"RollUp(2,1)"}, 2},
        {{"Alt+Down", "Alt+Up"}, gmEdit, false, false, "", {"RollUp(2,1)"}, 2},
        {{"Alt+Up", "Down", "Down", "Enter"}, gmEdit, false, false, "three", {"GetValue(2,1,3)", "RollUp(2,1)"}, 2},
        {{"F4", "Down", "Down", "Up", "Enter"}, gmEditInsert, false, false, "two", {"GetValue(2,1,2)", "RollUp(2,1)"}, 2},
        {{"F4", "Down", "Escape"}, gmEdit, false, false, "", {"RollUp(2,1)"}, 2},
        {{"F4", "Down", "Tab"}, gmEdit, false, false, "", {"RollUp(2,1)"}, 3},
        {{"F4"}, gmBrowse, false, false, "", {}, 2},
        {{"F4"}, gmEdit, true, false, "", {}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.keys));
        ComboCell cell({"one", "two", "three"}, false);
        cell.grid->SetGridMode(c.mode);
        cell.grid->GetCol(Variant(Integer(2)))->SetReadOnly(c.readOnly);
        cell.grid->MoveToCell(2, 1);
        cell.grid->SetFocus();
        cell.form.Painted();
        for (const char* keys : c.keys)
            plat::test::PressKeys(keys);
        EXPECT_EQ(cell.grid->IsComboDroppedDown(), c.open);
        EXPECT_EQ(cell.CellText(), c.text);
        EXPECT_EQ(cell.events, c.events);
        EXPECT_EQ(cell.grid->GetCurrentDataCol(), c.col);
    }
}

// The button toggles the list without taking a value, while a click on a row takes that row and
// closes the list.
TEST(GDGridDropDowns, TheCellButtonOpensAndClosesTheListAndAClickTakesARow)
{
    ComboCell cell({"one", "two", "three"}, false);
    cell.grid->SetFocus();
    cell.form.Painted();
    TPoint button = CellButtonCentre(cell.grid, 2, 1);
    plat::test::Click(cell.grid, button);
    ASSERT_TRUE(cell.grid->IsComboDroppedDown());
    // A second of simulated time lies between the clicks, so that they count as two single clicks
    // and not as a double-click.
    plat::test::Advance(1000);
    plat::test::Click(cell.grid, button);
    EXPECT_FALSE(cell.grid->IsComboDroppedDown());
    EXPECT_EQ(cell.events, (std::vector<String>{"RollUp(2,1)"}));

    cell.events.clear();
    plat::test::Advance(1000);
    plat::test::Click(cell.grid, button);
    ASSERT_TRUE(cell.grid->IsComboDroppedDown());
    TgdBaseGrid* list = cell.grid->GetComboList();
    cell.form.Painted();
    // The row's rectangle is in the list's own coordinates and is asked for once the list is open.
    // The click goes to the middle of row 3.
    TRect row = list->CellRect(1, 3);
    plat::test::Click(list, {row.Left + row.Width() / 2, row.Top + row.Height() / 2});
    EXPECT_FALSE(cell.grid->IsComboDroppedDown());
    EXPECT_EQ(cell.CellText(), "three");
    EXPECT_EQ(cell.events, (std::vector<String>{"GetValue(2,1,3)", "RollUp(2,1)"}));
    // The click landed on the list, yet the focus has to be with the grid afterwards, so that
    // typing goes on in the cell.
    EXPECT_TRUE(cell.grid->GridHasFocus());
}

// With ddDropDownList the cell accepts no free text, so typed characters drive the incremental
// search of the sorted list: t finds "three", and w extends the text to "tw" and finds "two".
TEST(GDGridDropDowns, CharactersTypedIntoAListOnlyCellSearchTheList)
{
    ComboCell cell({"one", "three", "two"}, true);
    cell.combo->SetDropDownStyle(ddDropDownList);
    cell.grid->ReloadComboGrid();
    cell.grid->SetFocus();
    cell.form.Painted();
    plat::test::TypeText("t");
    EXPECT_EQ(cell.CellText(), "three");
    plat::test::TypeText("w");
    EXPECT_EQ(cell.CellText(), "two");
    // The pause matters because "two" is itself an entry: an o typed straight away would complete
    // "two" and stay there. After 2000 ms it starts a new search and finds "one".
    plat::test::Advance(2000);
    plat::test::TypeText("o");
    EXPECT_EQ(cell.CellText(), "one");

    // A cell whose editor takes text leaves the characters to it.
    cell.combo->SetDropDownStyle(ddDropDown);
    cell.grid->ReloadComboGrid();
    // The cell is emptied, left and entered again, so the editor starts without the "one" found
    // before and with the new drop-down style.
    cell.grid->WriteCellValue(2, 1, Variant(String("")));
    cell.grid->MoveToCell(3, 1);
    cell.grid->MoveToCell(2, 1);
    plat::test::Advance(2000);
    plat::test::TypeText("t");
    // A search for t would have landed on "three", as it did above. The check rules that out and
    // leaves open what exactly the editor holds.
    EXPECT_NE(cell.CellText(), "three");
}

namespace {

// A grid whose combo cells search their list with characters typed into their editor.
class TTypedSearchGrid : public TgdGrid {
public:
    using TgdGrid::TgdGrid;
    // The grid asks this for the data column being typed into. Answering true for column 2 alone
    // limits the search to the column that the test gives a combo.
    bool ComboTypedKeySearches(Integer dataCol) override { return dataCol == 2; }
};

} // namespace

// A grid may let characters typed into a combo cell whose editor takes text search the
// list as well; the plain grid leaves them to the editor (above).
TEST(GDGridDropDowns, AGridMayLetTypedCharactersSearchAnEditableComboCell)
{
    // ComboCell is tied to a plain TgdGrid, so its setup is repeated here for the derived class.
    GridOnFormOf<TTypedSearchGrid> f(400, 200);
    TTypedSearchGrid* g = f.grid;
    g->SetStoreData(true);
    TgdCol* col = g->GetCol(Variant(Integer(2)));
    col->SetButtonType(btCombo);
    TgdCombo* combo = col->CreateCombo();
    combo->SetValueColSorted(true);
    combo->SetAutoSearch(asTop);
    // This is the style under which the plain grid left the characters to the editor, so a search
    // that happens now is due to the override.
    combo->SetDropDownStyle(ddDropDown);
    auto* list = dynamic_cast<TgdBaseGrid*>(combo->GetGrid());
    list->SetStoreData(true);
    list->SetRows(3);
    const char* entries[] = {"one", "three", "two"};
    for (Integer i = 0; i < 3; ++i)
        list->WriteCellValue(1, i + 1, Variant(String(entries[i])));
    g->MoveToCell(2, 1);
    g->ReloadComboGrid();
    g->SetFocus();
    f.Painted();
    plat::test::TypeText("t");
    EXPECT_EQ(VarToStr(g->GetCurrentCell()->GetValue()), "three");
    // The search text shows that "three" came from searching the list and not from the editor
    // completing the text.
    EXPECT_EQ(g->GetComboSearchText(), "t");
}

// A definition may be set for the grid, a column, a row or a single cell. Deleting the component
// has to clear the reference at each of these levels, or the grid would keep a pointer to a
// destroyed object.
TEST(GDGridDropDowns, ARemovedDateTimeDefinitionLeavesEveryLevel)
{
    GridOnForm form;
    TgdGrid* grid = form.grid;
    auto* def = new TgdDateTimeDefComponent(form.form);
    auto* other = new TgdDateTimeDefComponent(form.form);
    // def is set at all four levels and other only on column 2. Cell (2, 2) is where the two meet,
    // as row 2 has def and column 2 has other.
    grid->SetDateTimeDef(def);
    grid->GetCol(Variant(Integer(1)))->SetDateTimeDef(def);
    grid->GetCol(Variant(Integer(1)))->SetButtonType(btDateTimeDropDown);
    grid->GetCol(Variant(Integer(2)))->SetDateTimeDef(other);
    grid->GetCol(Variant(Integer(2)))->SetButtonType(btDateTimePopup);
    grid->SetRowDateTimeDef(2, def);
    grid->SetRowButtonType(2, btDateTimeDropDown);
    grid->SetCellDateTimeDef(3, 3, def);
    grid->SetCellButtonType(3, 3, btDateTimePopup);
    EXPECT_EQ(grid->DateTimeDefAt(1, 1), def);
    EXPECT_EQ(grid->DateTimeDefAt(2, 2), other);   // the column wins by default
    // From here on a row's setting goes before a column's, which turns the answer for (2, 2) from
    // other into def.
    grid->SetDrawOverlap(doDrawRowOnTop);
    EXPECT_EQ(grid->DateTimeDefAt(2, 2), def);
    EXPECT_EQ(grid->DateTimeDefAt(4, 4), def);     // the grid's
    EXPECT_EQ(grid->DateTimeDefAt(5, 1), nullptr);
    delete def;
    EXPECT_EQ(grid->GetDateTimeDef(), nullptr);
    EXPECT_EQ(grid->GetCol(Variant(Integer(1)))->GetDateTimeDef(), nullptr);
    EXPECT_EQ(grid->GetRowDateTimeDef(2), nullptr);
    EXPECT_EQ(grid->GetCellDateTimeDef(3, 3), nullptr);
    // Row 2 keeps its button type and still goes before the column, so the answer is null; the
    // definition of column 2 does not step in for the one that is gone.
    EXPECT_EQ(grid->DateTimeDefAt(2, 2), nullptr);   // the row's, gone
    EXPECT_EQ(grid->DateTimeDefAt(3, 3), nullptr);
    // With the column in front again, other is found as before: removing def left the remaining
    // definition untouched.
    grid->SetDrawOverlap(doDrawColOnTop);
    EXPECT_EQ(grid->DateTimeDefAt(2, 2), other);
}

// DateTimeDropDownValue turns the chosen moment into text by the format settings in force, and
// leaves alone what a handler supplies as text or as a plain number.
TEST(GDGridDropDowns, ChosenDatesAndTimesAsText)
{
    GridOnForm form;
    TFormatSettings settings = FormatSettings;
    // The format asks for a short year, yet the texts expected below have all four digits: dates
    // chosen from the list are written with the full year.
    settings.ShortDateFormat = "d/m/yy";
    settings.DateSeparator = '/';
    settings.LongTimeFormat = "h:nn:ss AMPM";
    const TDateTime afternoon = EncodeDate(2024, 3, 5) + EncodeTime(14, 30, 0, 0);
    const TDateTime midnight = EncodeDate(2024, 3, 5);
    // A date and time at midnight is written as the date alone, while the same day at 14:30 gets
    // its time added. dtkDate and dtkTime each keep just their part of the same value.
    const struct { bool amPm; TgdDateTimeKind kind; TDateTime value; const char* text; } cases[] = {
        {false, dtkDate, afternoon, "5/3/2024"},
        {false, dtkDateTime, afternoon, "5/3/2024 14:30:00"},
        {false, dtkDateTime, midnight, "5/3/2024"},
        {false, dtkTime, afternoon, "14:30:00"},
        {true, dtkDateTime, afternoon, "5/3/2024 2:30:00 PM"},
    };
    for (const auto& c : cases) {
        // The format contains AMPM throughout, so the two strings decide: left empty, 14:30 is
        // written as "14:30:00", and with AM and PM given it becomes "2:30:00 PM". They are set
        // before the scope is made from the settings.
        settings.TimeAMString = c.amPm ? "AM" : "";
        settings.TimePMString = c.amPm ? "PM" : "";
        FormatSettingsScope scope(settings);
        Variant value = Variant(c.value);
        form.grid->DateTimeDropDownValue(c.kind, 1, 1, value);
        EXPECT_EQ(VarToStr(value), c.text) << c.text;
    }
    // The handler's value is formatted the same way; text it gives stays as it is.
    form.grid->OnDateTimeGetValue = [](TObject*, TgdDateTimeDefComponent*, Integer, Integer, Variant& value) {
        value = Variant(String("soon"));
    };
    Variant value = Variant(afternoon);
    form.grid->DateTimeDropDownValue(dtkDate, 1, 1, value);
    EXPECT_EQ(VarToStr(value), "soon");
    // Only a date or a floating-point number is a moment; other numbers stay numbers.
    FormatSettingsScope scope(settings);
    // The double holds the same number as the midnight date and is formatted as that date. The
    // value 7 could be read as a day number too, but as an integer it must come out as "7".
    const struct { Variant given; const char* text; } given[] = {
        {Variant(afternoon), "5/3/2024"},
        {Variant(Double(midnight)), "5/3/2024"},
        {Variant(Integer(7)), "7"},
        {Variant(Int64(7)), "7"},
        {Variant(Currency::FromDouble(7.5)), "7.5"},
    };
    for (const auto& g : given) {
        form.grid->OnDateTimeGetValue = [&](TObject*, TgdDateTimeDefComponent*, Integer, Integer, Variant& v) {
            v = g.given;
        };
        Variant taken = Variant(afternoon);
        form.grid->DateTimeDropDownValue(dtkDate, 1, 1, taken);
        EXPECT_EQ(VarToStr(taken), g.text);
        // The text alone would not show whether a number had been turned into a string, as both
        // read "7". The type is therefore checked too: a string for a date or a double, the
        // original kind of value for the others.
        EXPECT_EQ(VarIsStr(taken), VarType(g.given) == varDate || VarType(g.given) == varDouble) << g.text;
    }
}

// Press, drag and release form one movement here: the press opens the list, and the release over a
// row takes it without a second click.
TEST(GDGridDropDowns, APressOnTheButtonDraggedIntoTheListTakesTheRowReleasedOn)
{
    ComboCell cell({"one", "two", "three"}, false);
    cell.grid->SetFocus();
    cell.form.Painted();
    TPoint button = CellButtonCentre(cell.grid, 2, 1);
    // The list opens with the press; its rows are below the cell once it is open.
    TgdBaseGrid* list = cell.grid->GetComboList();
    // Only the press is sent, and the button stays down until the MouseUp at the end. The list
    // must already be open at this point.
    plat::test::MouseDown(plat::test::ScreenPoint(cell.grid, button));
    ASSERT_TRUE(cell.grid->IsComboDroppedDown());
    TRect row = list->CellRect(1, 3);
    TPoint over = plat::test::ScreenPoint(list, {row.Left + 5, row.Top + row.Height() / 2});
    // The pointer goes by way of a point 30 pixels below the button before it reaches row 3, as a
    // hand dragging the mouse would.
    plat::test::MoveMouse(plat::test::ScreenPoint(cell.grid, {button.X, button.Y + 30}));
    plat::test::MoveMouse(over);
    // The mouse capture has passed from the grid to the list, so that the list receives the
    // release that ends the drag.
    EXPECT_EQ(GetCaptureControl(), list);
    EXPECT_EQ(list->GetCurrentDataRow(), 3);
    plat::test::MouseUp(over);
    EXPECT_FALSE(cell.grid->IsComboDroppedDown());
    EXPECT_EQ(cell.CellText(), "three");
    EXPECT_EQ(cell.events, (std::vector<String>{"GetValue(2,1,3)", "RollUp(2,1)"}));
}

// On a grid being designed, the list becomes a child of the grid's form instead of appearing in
// its own drop-down form, and it goes back there when it closes.
TEST(GDGridDropDowns, BeingDesignedTheListOpensOnTheGridsForm)
{
    // Declared before the form for the same reason as in ComboCell: the handler writes to it and
    // the grid may still report while it is destroyed.
    std::vector<String> events;
    GridOnForm form;
    TgdGrid* grid = form.grid;
    // Moving the grid away from the form's left edge makes its coordinates differ from the form's,
    // so a list placed without adding the 30 pixels would be noticed.
    grid->SetLeft(30);
    grid->SetDesigning(true);
    grid->OnComboRollUp = [&events](TObject*, TgdBaseGrid*, Integer col, Integer row) {
        events.push_back(Format("RollUp(%d,%d)", {col, row}));
    };
    TgdCol* col = grid->GetCol(Variant(Integer(2)));
    col->SetButtonType(btCombo);
    col->CreateCombo();
    grid->MoveToCell(2, 1);
    form.Painted();
    grid->DropDownCombo(2, 1);
    TgdBaseGrid* list = grid->GetComboList();
    EXPECT_TRUE(grid->IsComboDroppedDown());
    EXPECT_EQ(list->GetParent(), form.form);
    EXPECT_FALSE(grid->GetDropDownForm()->GetVisible());
    // Below the cell, in the form's client coordinates; a designed list has two columns.
    TRect box = grid->BoxRect(2, 1, 2, 1);
    EXPECT_EQ(list->GetLeft(), 30 + box.Left);
    EXPECT_EQ(list->GetTop(), box.Bottom);
    EXPECT_EQ(list->GetCols(), 2);
    grid->CloseDropDowns(false);
    EXPECT_FALSE(grid->IsComboDroppedDown());
    EXPECT_EQ(list->GetParent(), grid->GetDropDownForm());
    EXPECT_EQ(events, (std::vector<String>{"RollUp(2,1)"}));
}

// A list that took over the press from the cell button does not scroll for a pointer on
// its top edge until the pointer has been over its rows.
TEST(GDGridDropDowns, AListEnteredByThePressScrollsOnlyOnceThePointerWasOverItsRows)
{
    std::vector<String> entries;
    // Two digits in each name, from "entry01" to "entry10", so "entry06" below names row 6.
    for (Integer k = 1; k <= 10; ++k)
        entries.push_back(Format("entry%.2d", {k}));
    ComboCell cell(entries, false);
    // The list opens with the row matching the cell's value at the top, because the fixture uses
    // asTop. Starting at row 6 leaves five rows above to scroll back to.
    cell.grid->WriteCellValue(2, 1, Variant(String("entry06")));
    TgdBaseGrid* list = cell.grid->GetComboList();
    list->SetScrollSpeed(spHigh);
    cell.grid->SetFocus();
    cell.form.Painted();
    TPoint button = CellButtonCentre(cell.grid, 2, 1);
    plat::test::MouseDown(plat::test::ScreenPoint(cell.grid, button));
    ASSERT_TRUE(cell.grid->IsComboDroppedDown());
    ASSERT_EQ(list->GetTopRow(), 6);
    // One pixel above the list's client area, where a drag would normally scroll towards the first
    // row.
    const TPoint edge = plat::test::ScreenPoint(list, {10, -1});
    plat::test::MoveMouse(edge);
    // A second move along the edge shows that movement alone does not start the scrolling either.
    plat::test::MoveMouse({edge.X + 10, edge.Y});
    EXPECT_EQ(list->GetTopRow(), 6);
    TRect row = list->CellRect(1, 7);
    // Row 7 is visible below the top row 6. Passing over it is what allows scrolling, and the same
    // edge as before then takes the list from row 6 up to row 1.
    plat::test::MoveMouse(plat::test::ScreenPoint(list, {row.Left + 5, row.Top + row.Height() / 2}));
    plat::test::MoveMouse(edge);
    EXPECT_EQ(list->GetTopRow(), 1);
    plat::test::MouseUp(edge);
}

// A row of the list that took over the press shows as chosen only while the pointer is
// over the list's rows: a release beside the list takes nothing.
TEST(GDGridDropDowns, ARowDraggedOverIsTakenOnlyWhenReleasedOverTheList)
{
    struct Case {
        const char* name;
        Integer besideRow; // the pointer leaves the list level with this row ...
        bool back;         // ... and comes back over row 3
        String text;
        std::vector<String> events;
    } cases[] = {
        {"released beside the list", 3, false, "", {"RollUp(2,1)"}},
        {"moved beside another row", 2, false, "", {"RollUp(2,1)"}},
        {"back over the row", 3, true, "three", {"GetValue(2,1,3)", "RollUp(2,1)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ComboCell cell({"one", "two", "three"}, false);
        cell.grid->SetFocus();
        cell.form.Painted();
        TPoint button = CellButtonCentre(cell.grid, 2, 1);
        TgdBaseGrid* list = cell.grid->GetComboList();
        plat::test::MouseDown(plat::test::ScreenPoint(cell.grid, button));
        ASSERT_TRUE(cell.grid->IsComboDroppedDown());
        // Both rectangles are read with the list open: row 3 is where the drag first goes, and
        // level supplies the height at which the pointer leaves the list.
        TRect row = list->CellRect(1, 3), level = list->CellRect(1, c.besideRow);
        TPoint over = plat::test::ScreenPoint(list, {row.Left + 5, row.Top + row.Height() / 2});
        // 20 pixels to the left of the list, but still level with one of its rows.
        TPoint beside = plat::test::ScreenPoint(list, {-20, level.Top + level.Height() / 2});
        plat::test::MoveMouse(plat::test::ScreenPoint(cell.grid, {button.X, button.Y + 30}));
        plat::test::MoveMouse(over);
        EXPECT_TRUE(list->GetRowSelected(3));
        plat::test::MoveMouse(beside);
        // The current row goes on following the pointer's height beside the list, so it cannot
        // decide by itself what a release takes. The selection does: it is gone from both rows
        // while the pointer is outside.
        EXPECT_EQ(list->GetCurrentDataRow(), c.besideRow);
        EXPECT_FALSE(list->GetRowSelected(3));
        EXPECT_FALSE(list->GetRowSelected(c.besideRow));
        TPoint release = beside;
        if (c.back) {
            plat::test::MoveMouse(over);
            EXPECT_TRUE(list->GetRowSelected(3));
            release = over;
        }
        plat::test::MouseUp(release);
        EXPECT_FALSE(cell.grid->IsComboDroppedDown());
        EXPECT_EQ(cell.CellText(), c.text);
        EXPECT_EQ(cell.events, c.events);
    }
}

TEST(GDGridDropDowns, AListFitsItsColumnsAndRowsAgainAfterTheyChange)
{
    // The list has the columns 120 and 40 wide and three rows; it shows up to three columns
    // and eight rows. Changed while open, it opens next time as a list made that way would.
    struct Case {
        const char* name;
        std::function<void(TgdBaseGrid*)> change;
    };
    const Case cases[] = {
        {"DeleteCols(1, 1)", [](TgdBaseGrid* l) { l->DeleteCols(1, 1); }},
        {"SetCols(1)", [](TgdBaseGrid* l) { l->SetCols(1); }},
        {"SetCols(3)", [](TgdBaseGrid* l) { l->SetCols(3); }},
        {"DeleteRows(1, 2)", [](TgdBaseGrid* l) { l->DeleteRows(1, 2); }},
        {"the selected rows",
         [](TgdBaseGrid* l) {
             l->SelectRows(2, 3);
             l->DeleteSelectedRows();
         }},
        {"SetRows(2)", [](TgdBaseGrid* l) { l->SetRows(2); }},
    };
    // Returns the combo's own grid, to which the changes are applied; openedSize measures the list
    // through GetComboList.
    auto makeList = [](ComboCell& cell) {
        cell.combo->SetDropDownCols(3);
        cell.combo->SetDropDownRows(8);
        auto* list = dynamic_cast<TgdBaseGrid*>(cell.combo->GetGrid());
        list->SetCols(2);
        list->SetColWidths(1, 120);
        list->SetColWidths(2, 40);
        return list;
    };
    // The size is read while the list is open. Closing it again leaves the cell ready for another
    // opening.
    auto openedSize = [](ComboCell& cell) {
        cell.grid->DropDownCombo(2, 1);
        cell.form.Painted();
        TgdBaseGrid* list = cell.grid->GetComboList();
        TPoint size{list->GetWidth(), list->GetHeight()};
        cell.grid->CloseDropDowns(false);
        cell.form.Painted();
        return size;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TPoint expected;
        {
            // The expected size comes from a list changed before it was ever opened, not from
            // fixed numbers. The block ends the first cell's life before the second one is
            // created, so their forms are never open together.
            ComboCell fresh({"a", "b", "c"}, false);
            c.change(makeList(fresh));
            expected = openedSize(fresh);
        }
        ComboCell changed({"a", "b", "c"}, false);
        TgdBaseGrid* list = makeList(changed);
        changed.grid->DropDownCombo(2, 1);
        changed.form.Painted();
        ASSERT_TRUE(changed.grid->IsComboDroppedDown());
        // The list is open for the first time while it changes; the size is compared at the next
        // opening.
        c.change(list);
        changed.grid->CloseDropDowns(false);
        changed.form.Painted();
        TPoint seen = openedSize(changed);
        EXPECT_EQ(seen.X, expected.X);
        EXPECT_EQ(seen.Y, expected.Y);
    }
}

TEST(GDGridDropDowns, ADesignedListIsFittedAgainAfterItsShapeChanges)
{
    // The list being designed has the columns 120 and 40 wide and shows up to three columns
    // and four rows; each change while it is open fits its client area again at once.
    struct Case {
        const char* name;
        std::function<void(TgdBaseGrid*)> change;
        Integer width, height;   // the client size after the change
    };
    // Unchanged, the client area is 120 + 40 = 160 wide and 4 * 14 = 56 high. A heading adds its
    // height, 15 or the 30 set, and a row bar its width, 14 or the 25 set. Narrowing column 1
    // gives 70 + 40 = 110, widening column 2 gives 120 + 90 = 210.
    const Case cases[] = {
        {"HeadingOn", [](TgdBaseGrid* l) { l->SetHeadingOn(true); }, 160, 15 + 4 * 14},
        {"HeadingHeight", [](TgdBaseGrid* l) {
             l->SetHeadingOn(true);
             l->SetHeadingHeight(30);
         }, 160, 30 + 4 * 14},
        {"RowBarOn", [](TgdBaseGrid* l) { l->SetRowBarOn(true); }, 14 + 160, 4 * 14},
        {"RowBarWidth", [](TgdBaseGrid* l) {
             l->SetRowBarOn(true);
             l->SetRowBarWidth(25);
         }, 25 + 160, 4 * 14},
        {"one column's width", [](TgdBaseGrid* l) { l->GetCol(Variant(Integer(1)))->SetWidth(70); }, 110, 4 * 14},
        {"ColWidths", [](TgdBaseGrid* l) { l->SetColWidths(2, 90); }, 210, 4 * 14},
        {"DefaultRowHeight", [](TgdBaseGrid* l) { l->SetDefaultRowHeight(20); }, 160, 4 * 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GridOnForm form;
        TgdGrid* grid = form.grid;
        grid->SetDesigning(true);
        TgdCol* col = grid->GetCol(Variant(Integer(2)));
        col->SetButtonType(btCombo);
        TgdCombo* combo = col->CreateCombo();
        combo->SetDropDownCols(3);
        combo->SetDropDownRows(4);
        grid->MoveToCell(2, 1);
        form.Painted();
        grid->DropDownCombo(2, 1);
        form.Painted();
        TgdBaseGrid* list = grid->GetComboList();
        list->SetCols(2);
        list->SetColWidths(1, 120);
        list->SetColWidths(2, 40);
        // Six rows are more than the four to be shown, so the height stays at four rows.
        list->SetRows(6);
        form.Painted();
        // The starting size is asserted first, so that a wrong size after the change can be put
        // down to the change.
        ASSERT_EQ(list->GetClientWidth(), 160);
        ASSERT_EQ(list->GetClientHeight(), 4 * 14);
        // This time the open list itself is changed, and its size is read without closing and
        // opening it again.
        c.change(list);
        form.Painted();
        EXPECT_EQ(list->GetClientWidth(), c.width);
        EXPECT_EQ(list->GetClientHeight(), c.height);
        grid->CloseDropDowns(false);
    }
}

TEST(GDGridDropDowns, AListTakesTheFocusOnlyWhileOpenOnADesignedGrid)
{
    // list chooses whether the focus is offered to the list or to the grid, open whether the list
    // is still open at that moment, and focused whether the target should end up with it.
    const struct {
        const char* what;
        bool designing, list, open, focused;
    } cases[] = {
        {"a grid", false, false, false, true},
        {"an open list at run time", false, true, true, false},
        {"an open list being designed", true, true, true, true},
        {"a closed list being designed", true, true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GridOnForm form;
        TgdGrid* grid = form.grid;
        grid->SetDesigning(c.designing);
        TgdCol* col = grid->GetCol(Variant(Integer(2)));
        col->SetButtonType(btCombo);
        col->CreateCombo();
        grid->MoveToCell(2, 1);
        form.Painted();
        TgdBaseGrid* target = grid;
        if (c.list) {
            grid->DropDownCombo(2, 1);
            form.Painted();
            target = grid->GetComboList();
            if (!c.open) {
                grid->CloseDropDowns(false);
                form.Painted();
            }
        }
        // At run time the open list refuses the focus, which lets typing stay with the grid. Only
        // while designing, and only when open, does it accept.
        target->SetFocus();
        form.Painted();
        EXPECT_EQ(target->GridHasFocus(), c.focused);
        // Offering the focus must not open or close the list, whether it was accepted or not.
        EXPECT_EQ(grid->IsComboDroppedDown(), c.open);
        grid->CloseDropDowns(false);
    }
}

// Deleting must not trigger completion, or the text removed would come straight back; typing a
// letter afterwards completes again.
TEST(GDGridDropDowns, BackspaceShortensACompletedTextAndTypingCompletesAgain)
{
    // The list holds Cherry, Apple and Banana; the user types into the combo cell.
    struct Step {
        const char* keys; // letters typed, '<' a Backspace
        const char* text;
    };
    struct Case {
        bool autoFill;
        std::vector<Step> steps;
        const char* stored;
    };
    // After "ba" the cell shows "banana" with "nana" selected. The first Backspace removes only
    // that selection, the second the a; an n typed after the first makes "ban", completed to
    // "banana" once more. Without AutoFill nothing is selected, so one Backspace takes one letter.
    const Case cases[] = {
        {true, {{"ba", "banana"}, {"<", "ba"}, {"<", "b"}}, "b"},
        {true, {{"ba", "banana"}, {"<", "ba"}, {"n", "banana"}}, "banana"},
        {true, {{"ba", "banana"}, {"<", "ba"}, {"<", "b"}, {"<", ""}}, ""},
        {false, {{"ba", "ba"}, {"<", "b"}}, "b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.autoFill ? "AutoFill" : "no AutoFill");
        ComboCell cell({"Cherry", "Apple", "Banana"}, false);
        cell.combo->SetAutoFill(c.autoFill);
        // With afcNone the typed letters keep their case, so the entry "Banana" appears as
        // "banana".
        cell.combo->SetAutoFillConvertCase(afcNone);
        cell.grid->ReloadComboGrid();
        cell.grid->SetFocus();
        cell.form.Painted();
        for (const Step& step : c.steps) {
            for (const char* k = step.keys; *k; ++k) {
                if (*k == '<')
                    plat::test::PressKey(VK_BACK);
                else
                    plat::test::TypeText(String(1, *k));
            }
            cell.form.Painted();
            EXPECT_EQ(cell.CellText(), step.text) << "after " << step.keys;
        }
        // Enter ends the editing. ReadCellValue then shows that the shortened text is what was
        // stored, not the completion that had been on display.
        plat::test::PressKey(VK_RETURN);
        cell.form.Painted();
        EXPECT_EQ(VarToStr(cell.grid->ReadCellValue(2, 1)), c.stored);
    }
}

// The row and cell levels: settings objects that exist only while they hold something,
// range checks, columns by name, moving a row, spin steps, the cell indexes and what a
// cell setting repaints.
#include "GridControlTestSupport.h"

#include "grid/base/GDColumns.h"
#include "grid/base/GDCurrentCell.h"
#include "grid/base/GDDefLinks.h"
#include "grid/base/GDEditors.h"
#include "grid/base/GDPropElements.h"
#include "grid/base/GDRows.h"
#include "grid/base/tests/MaskDefsDouble.h"

#include "platform/core/Variant.h"

#include <gtest/gtest.h>

using namespace gctest;

namespace {

// One setting of a row or a cell: reading it, and writing its default or another value.
struct Setting {
    // Doubles as the key by which CheckSettings recognises the helper setting in the list, so
    // names must be unique within a list.
    const char* name;
    std::function<Variant()> get;
    // False writes the default and true writes a value that must read back differently, because
    // CheckSettings compares the two as text.
    std::function<void(bool other)> set;
    Variant defaultValue;
};

// The lambdas capture grid and row by reference, so the macro works only where locals of those
// names exist and outlive the list. ROW_SETTING(Height, Integer, 14, 30) reads GetRowHeight(row)
// and writes 30 or 14 through SetRowHeight(row, ...). The def argument has to be what the getter
// answers while the row has no settings object.
#define ROW_SETTING(Name, Type, def, other)                                                              \
    Setting                                                                                              \
    {                                                                                                    \
        #Name, [&] { return Variant(Integer(grid->GetRow##Name(row))); },                                 \
            [&](bool o) { grid->SetRow##Name(row, o ? Type(other) : Type(def)); }, Variant(Integer(def))  \
    }
// The getter is passed separately because it does not always follow the setter's name: ControlType
// is written with SetCellControlType but read with GetCellOwnControlType. Needs locals named col,
// row and grid.
#define CELL_SETTING(Name, Getter, Type, def, other)                                                     \
    Setting                                                                                              \
    {                                                                                                    \
        #Name, [&] { return Variant(Integer(grid->Getter(col, row))); },                                  \
            [&](bool o) { grid->SetCell##Name(col, row, o ? Type(other) : Type(def)); }, Variant(Integer(def)) \
    }

// The one-entry-per-key check of every setting: nothing is made for the default, an
// object is made for another value, and it goes again with the default unless another
// setting still holds it.
void CheckSettings(const std::vector<Setting>& settings, const std::function<bool()>& exists, const Setting& other)
{
    // Every round starts and ends without an object, so the order of the settings does not matter
    // and a leftover shows up at the start of the next round.
    for (const Setting& s : settings) {
        SCOPED_TRACE(s.name);
        EXPECT_FALSE(exists());
        EXPECT_EQ(VarToStr(s.get()), VarToStr(s.defaultValue));
        // Writing the default where nothing is stored must not create an object merely to hold it.
        s.set(false);
        EXPECT_FALSE(exists());
        s.set(true);
        EXPECT_TRUE(exists());
        EXPECT_NE(VarToStr(s.get()), VarToStr(s.defaultValue));
        s.set(false);
        EXPECT_FALSE(exists());
        // The helper setting cannot prove that a second setting keeps the object alive when it is
        // itself the one under test. The names are compared as strings, since comparing the char
        // pointers would compare addresses.
        if (std::string(s.name) == other.name)
            continue;
        // With the helper holding a value, the setting goes to its other value and back. The
        // object must survive that, and go only when the helper too returns to its default.
        other.set(true);
        s.set(true);
        s.set(false);
        EXPECT_TRUE(exists());
        other.set(false);
        EXPECT_FALSE(exists());
    }
}

} // namespace

TEST(GDGridLevels, RowSettingsObjectsExistOnlyWhileNeeded)
{
    GridOnForm f;
    TgdGrid* grid = f.grid;
    // Declared after the form, so it is destroyed before the grid. That works out because the last
    // write to DateTimeDef in the run is the null pointer.
    std::unique_ptr<TgdDateTimeDefComponent> def(new TgdDateTimeDefComponent(nullptr));
    Integer row = 3;
    TgdDateTimeDefComponent* none = nullptr;
    // The lambdas refer to the locals above, so the list is only good inside this test. The
    // defaults are written out as literals rather than read from the grid, which pins the values a
    // row answers with when it has no object.
    std::vector<Setting> settings = {
        ROW_SETTING(Color, TColor, gdNoColor, clRed),
        ROW_SETTING(ParentFont, bool, true, false),
        ROW_SETTING(KeepFont, bool, false, true),
        ROW_SETTING(Height, Integer, 14, 30),
        ROW_SETTING(Visible, bool, true, false),
        ROW_SETTING(Alignment, TAlignment, taLeftJustify, taCenter),
        ROW_SETTING(Align, bool, false, true),
        ROW_SETTING(HorzAlignment, TgdHorzAlignment, htaDefault, htaRight),
        ROW_SETTING(VertAlignment, TgdVertAlignment, vtaDefault, vtaCenter),
        ROW_SETTING(ButtonType, TgdButtonType, btDefault, btNormal),
        ROW_SETTING(WordWrap, TgdWordWrap, wwDefault, wwOff),
        ROW_SETTING(ReadOnly, bool, false, true),
        ROW_SETTING(Is3D, bool, false, true),
        ROW_SETTING(ParentCombo, bool, true, false),
        ROW_SETTING(StretchPicture, TgdDrawOption, dopDefault, dopOn),
        ROW_SETTING(ShrinkPicture, TgdDrawOption, dopDefault, dopOff),
        ROW_SETTING(CenterPicture, TgdDrawOption, dopDefault, dopOn),
        ROW_SETTING(KeepAspectRatio, TgdDrawOption, dopDefault, dopOn),
        ROW_SETTING(ControlType, TgdControlType, ctDefault, ctCheck),
        ROW_SETTING(DropDownStyle, TgdDropDownStyle, ddDropDown, ddDropDownList),
        {"SpinOptions", [&] { return Variant(Integer(grid->GetRowSpinOptions(row).Mask())); },
         [&](bool o) { grid->SetRowSpinOptions(row, o ? TgdSpinOptions{spoKeyEdit} : AllSpinOptions()); },
         Variant(Integer(7))},
        {"SpinIncrement", [&] { return Variant(grid->GetRowSpinIncrement(row)); },
         [&](bool o) { grid->SetRowSpinIncrement(row, o ? 0.5 : 1.0); }, Variant(1.0)},
        {"MaskName", [&] { return Variant(grid->GetRowMaskName(row)); },
         [&](bool o) { grid->SetRowMaskName(row, o ? "Date" : ""); }, Variant(String())},
        {"DateTimeDef", [&] { return Variant(Integer(HandleOf(grid->GetRowDateTimeDef(row)))); },
         [&](bool o) { grid->SetRowDateTimeDef(row, o ? def.get() : none); }, Variant(Integer(0))},
    };
    // Existence is asked of the row collection itself, not of the getters, because those answer
    // with a default whether or not an object is there. Color, the first entry, serves as the
    // helper setting.
    CheckSettings(settings, [&] { return grid->GetGridRows().GetRow(row) != nullptr; }, settings[0]);
    // Row 2 was never written, so its height has to come from the grid's default.
    EXPECT_EQ(grid->GetRowHeight(2), grid->GetDefaultRowHeight());
}

TEST(GDGridLevels, CellSettingsElementsExistOnlyWhileNeeded)
{
    GridOnForm f;
    TgdGrid* grid = f.grid;
    std::unique_ptr<TgdDateTimeDefComponent> def(new TgdDateTimeDefComponent(nullptr));
    Integer col = 2, row = 3;
    TgdDateTimeDefComponent* none = nullptr;
    TObject* noObject = nullptr;
    // Mostly the row settings again at cell level, plus Data and Object. ReadOnly differs in kind:
    // a row has a bool, while a cell has a TgdReadOnly whose default is roDefault.
    std::vector<Setting> settings = {
        CELL_SETTING(Color, GetCellColor, TColor, gdNoColor, clRed),
        CELL_SETTING(ParentFont, GetCellParentFont, bool, true, false),
        CELL_SETTING(Alignment, GetCellAlignment, TAlignment, taLeftJustify, taRightJustify),
        CELL_SETTING(Align, GetCellAlign, bool, false, true),
        CELL_SETTING(HorzAlignment, GetCellHorzAlignment, TgdHorzAlignment, htaDefault, htaCenter),
        CELL_SETTING(VertAlignment, GetCellVertAlignment, TgdVertAlignment, vtaDefault, vtaBottom),
        CELL_SETTING(Is3D, GetCellIs3D, bool, false, true),
        CELL_SETTING(ReadOnly, GetCellReadOnly, TgdReadOnly, roDefault, roOn),
        CELL_SETTING(WordWrap, GetCellWordWrap, TgdWordWrap, wwDefault, wwOn),
        CELL_SETTING(ButtonType, GetCellButtonType, TgdButtonType, btDefault, btNormal),
        CELL_SETTING(DropDownStyle, GetCellDropDownStyle, TgdDropDownStyle, ddDropDown, ddDropDownList),
        CELL_SETTING(ParentCombo, GetCellParentCombo, bool, true, false),
        CELL_SETTING(StretchPicture, GetCellStretchPicture, TgdDrawOption, dopDefault, dopOff),
        CELL_SETTING(ShrinkPicture, GetCellShrinkPicture, TgdDrawOption, dopDefault, dopOn),
        CELL_SETTING(CenterPicture, GetCellCenterPicture, TgdDrawOption, dopDefault, dopOff),
        CELL_SETTING(KeepAspectRatio, GetCellKeepAspectRatio, TgdDrawOption, dopDefault, dopOn),
        CELL_SETTING(ControlType, GetCellOwnControlType, TgdControlType, ctDefault, ctPicture),
        {"SpinOptions", [&] { return Variant(Integer(grid->GetCellSpinOptions(col, row).Mask())); },
         [&](bool o) { grid->SetCellSpinOptions(col, row, o ? TgdSpinOptions{} : AllSpinOptions()); },
         Variant(Integer(7))},
        {"SpinIncrement", [&] { return Variant(grid->GetCellSpinIncrement(col, row)); },
         [&](bool o) { grid->SetCellSpinIncrement(col, row, o ? 2.5 : 1.0); }, Variant(1.0)},
        {"MaskName", [&] { return Variant(grid->GetCellMaskName(col, row)); },
         [&](bool o) { grid->SetCellMaskName(col, row, o ? "Code" : ""); }, Variant(String())},
        {"DateTimeDef", [&] { return Variant(Integer(HandleOf(grid->GetCellDateTimeDef(col, row)))); },
         [&](bool o) { grid->SetCellDateTimeDef(col, row, o ? def.get() : none); }, Variant(Integer(0))},
        {"Data", [&] { return Variant(grid->GetCellData(col, row)); },
         [&](bool o) { grid->SetCellData(col, row, o ? 77 : 0); }, Variant(Integer(0))},
        {"Object", [&] { return Variant(Integer(HandleOf(grid->GetCellObject(col, row)))); },
         [&](bool o) { grid->SetCellObject(col, row, o ? def.get() : noObject); }, Variant(Integer(0))},
    };
    // FindCell looks in the property set directly and gives null for a cell without an element, so
    // a getter's default cannot pass for a stored one.
    CheckSettings(settings, [&] { return grid->GetCellPropSet().FindCell(col, row) != nullptr; }, settings[0]);
    // The indexes follow the elements.
    EXPECT_EQ(grid->ColCellIndex(col), nullptr);
    // The cell was the only one with settings, so when its element goes, the index of its column
    // and that of its row go as well, rather than staying behind empty.
    EXPECT_EQ(grid->RowCellIndex(row), nullptr);
}

TEST(GDGridLevels, IndexesAreCheckedAndColumnsFoundByName)
{
    GridOnForm f;
    TgdGrid* grid = f.grid;
    grid->GetCol(Variant(Integer(3)))->SetFieldName("Code");
    // The look-up by field name ignores case: "code" finds the column whose field is "Code".
    EXPECT_EQ(grid->GetCol(Variant("code")), grid->GetCol(Variant(Integer(3))));
    EXPECT_EQ(ErrorOf([&] { grid->GetCol(Variant("Foo")); }), "Grid1: Unknown field name 'Foo'");
    EXPECT_EQ(ErrorOf([&] { grid->GetCol(Variant(Integer(0))); }), "Grid1: Column index 0 out of range");
    EXPECT_EQ(ErrorOf([&] { grid->GetCol(Variant(Integer(5))); }), "Grid1: Column index 5 out of range");
    // The two values just outside the valid range, 0 and 5. Index 0 counts as outside for these
    // row calls, and readers and writers raise the same text.
    for (Integer row : {0, 5}) {
        std::string expected = "Grid1: Row index " + std::to_string(row) + " out of range";
        EXPECT_EQ(ErrorOf([&] { grid->GetRowColor(row); }), expected);
        EXPECT_EQ(ErrorOf([&] { grid->SetRowColor(row, clRed); }), expected);
        EXPECT_EQ(ErrorOf([&] { grid->GetRowHeight(row); }), expected);
        EXPECT_EQ(ErrorOf([&] { grid->SetRowVisible(row, false); }), expected);
        EXPECT_EQ(ErrorOf([&] { grid->SetRowSelected(row, true); }), expected);
        EXPECT_EQ(ErrorOf([&] { grid->SetCellColor(1, row, clRed); }), expected);
    }
    EXPECT_EQ(ErrorOf([&] { grid->SetCellColor(0, 1, clRed); }), "Grid1: Column index 0 out of range");
    // The tolerant readers and the position conversions answer without raising.
    EXPECT_EQ(grid->GetCellColor(9, 9), gdNoColor);
    // These calls report a bad index through their result: false for the row states, -1 for
    // positions and look-ups.
    EXPECT_FALSE(grid->RowVisibleAt(6));
    EXPECT_FALSE(grid->RowReadOnlyAt(0));
    EXPECT_EQ(grid->GetRowDisplayRow(0), -1);
    EXPECT_EQ(grid->DisplayColOf(5), -1);
    // Column 0 has a display position, namely 0, whereas GetRowDisplayRow answers -1 for row 0.
    // Callers cannot treat the two axes alike here.
    EXPECT_EQ(grid->GetDisplayCol(0), 0);
    EXPECT_EQ(grid->DataColAt(5), -1);
    EXPECT_EQ(grid->DataRowOfDisplayRow(0), -1);
    // An id leads back to its row and an unknown one gives -1. For columns the id is the creation
    // number.
    EXPECT_EQ(grid->FindRowById(grid->GetRowId(3)), 3);
    EXPECT_EQ(grid->FindRowById(123456), -1);
    EXPECT_EQ(grid->FindColById(grid->GetCol(Variant(Integer(4)))->GetCreationNumber()), 4);
    EXPECT_EQ(grid->FindColById(-5), -1);
}

TEST(GDGridLevels, MovingARowShiftsTheRowsBetween)
{
    GridOnForm f;
    TgdGrid* grid = f.grid;
    grid->SetRows(6);
    grid->SetCurrentDataRow(3);
    std::vector<std::string> moves;
    // Records target, count and the user flag as one string, so a single comparison checks both
    // the arguments and the number of calls.
    grid->OnRowMoved = [&](TObject*, Integer to, Integer count, bool byUser) {
        moves.push_back(std::to_string(to) + "," + std::to_string(count) + "," + std::to_string(byUser));
    };
    grid->SetRowHeight(5, 30);
    // Takes data row 5 to display position 2. Rows 2, 3 and 4 each slide down one place, rows 1
    // and 6 stay, and the data row numbers themselves do not change.
    grid->SetRowDisplayRow(5, 2);
    // Target 2, one row, and not by the user, since the move came from code.
    EXPECT_EQ(moves, (std::vector<std::string>{"2,1,0"}));
    // The data row expected at each display position; position 0 keeps row 0.
    const Integer expected[] = {0, 1, 5, 2, 3, 4, 6};
    for (Integer display = 0; display <= 6; ++display)
        EXPECT_EQ(grid->DataRowAt(display), expected[display]) << display;
    // Display to data and data to display must stay inverse to each other after the move, or a row
    // would be shown in one place and addressed in another.
    for (Integer dataRow = 1; dataRow <= 6; ++dataRow)
        EXPECT_EQ(grid->DataRowAt(grid->GetRowDisplayRow(dataRow)), dataRow);
    // GetRowHeights takes a display position. Position 2 now shows data row 5 with its height of
    // 30, and position 5 shows data row 4 with the default 14.
    EXPECT_EQ(grid->GetRowHeights(2), 30);
    EXPECT_EQ(grid->GetRowHeights(5), 14);
    // The current cell stays with its data row: row 3 is still current, but it is displayed at 4
    // because row 5 was put in above it.
    EXPECT_EQ(grid->GetCurrentDataRow(), 3);
    EXPECT_EQ(grid->GetCurrentDisplayRow(), 4);
    // Outside the rows, or to its own place, nothing moves.
    grid->SetRowDisplayRow(5, 2);
    grid->SetRowDisplayRow(7, 1);
    EXPECT_EQ(moves.size(), 1u);
}

namespace {

// A mask that takes two digits and nothing else.
class TwoDigits : public TgdMaskDefinition {
public:
    Integer CheckModes() override { return 2; }
    Integer Options() override { return 0; }
    bool Validate(const String& text, String&, Integer, bool, Integer) override
    {
        // The length is tested first, so both characters exist when they are read. The cast to
        // Byte keeps a negative char away from isdigit, which is undefined for it.
        return text.size() == 2 && isdigit(Byte(text[0])) && isdigit(Byte(text[1]));
    }
};

} // namespace

TEST(GDGridLevels, SpinStepsTheNumberAtTheCaret)
{
    struct Case {
        const char* text;
        // A character offset into the text: in "Qty 9" the 9 stands at offset 4.
        Integer caret;
        Double increment;
        bool up;
        bool masked;
        const char* expected;   // nullptr: nothing is stepped
    };
    // "Qty 9" steps to 10 and keeps the words around the number, empty text counts as 0, and "08"
    // keeps its leading zero. "99" would become "100", which has three characters and fails
    // TwoDigits, so no step takes place.
    const Case cases[] = {
        {"Qty 9", 4, 1, true, false, "Qty 10"},
        {"0.50", 0, 0.25, false, false, "0.25"},
        {"", 0, 1, true, false, "1"},
        {"08", 1, 1, true, true, "09"},
        {"99", 1, 1, true, true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        GridOnForm f;
        TgdGrid* grid = f.grid;
        // The masks are destroyed before the grid, so both ways out of the loop body first take
        // them away from it with SetMaskDefs(nullptr).
        gridtest::MaskDefsDouble masks(nullptr);
        TwoDigits twoDigits;
        masks.masks["TwoDigits"] = &twoDigits;
        grid->SetMaskDefs(&masks);
        grid->SetStoreData(true);
        TgdCol* col = grid->GetCol(Variant(Integer(2)));
        col->SetButtonType(btVertSpin);
        col->SetSpinIncrement(c.increment);
        if (c.masked)
            col->SetMaskName("TwoDigits");
        grid->WriteCellValue(2, 1, Variant(c.text));
        // The cell must be current before the caret is set and the step is made, because the caret
        // and the editor read below belong to the current cell.
        grid->MoveToCell(2, 1);
        grid->GetCurrentCell()->SetSelStart(c.caret);
        std::vector<String> offered;
        // Gets the stepped value before the editor shows it and leaves it alone, so what is
        // offered and what the editor ends up with must agree. The direction arrives as 1 for up
        // and 2 for down.
        grid->OnSpinIncrement = [&](TObject*, Integer, Integer, Integer spin, Variant& value, Integer&, Integer&,
                                    bool&) {
            EXPECT_EQ(spin, c.up ? 1 : 2);
            offered.push_back(value.AsString());
        };
        grid->SpinCellValue(2, 1, c.up);
        if (!c.expected) {
            // A step the mask rejects is dropped before the event, so the handler is not called at
            // all and the old text stays in the editor.
            EXPECT_TRUE(offered.empty());
            EXPECT_EQ(grid->GetCurrentEditor()->GetValue().AsString(), c.text);
            grid->SetMaskDefs(nullptr);
            continue;
        }
        EXPECT_EQ(offered, (std::vector<String>{c.expected}));
        EXPECT_EQ(grid->GetCurrentEditor()->GetValue().AsString(), c.expected);
        grid->SetMaskDefs(nullptr);
    }
}

TEST(GDGridLevels, CellSettingsRepaintWhatTheyChange)
{
    GridOnForm f;
    TgdGrid* grid = f.grid;
    ASSERT_TRUE(NothingPending(grid));
    // Column 2 spans 78..141 and row 2 29..42 (row bar 14, heading 15, columns 64, rows 14).
    grid->SetCellColor(2, 2, clRed);
    // The right and bottom edges are exclusive: 78 = 14 + 64 and 142 = 78 + 64 across, 29 = 15 +
    // 14 and 43 = 29 + 14 down. Only the one cell waits to be painted.
    EXPECT_TRUE(PendingIs(grid, {{78, 29, 142, 43}}));
    f.Painted();
    // Neither a mask name nor the combo setting changes how the cell looks at rest, so they leave
    // nothing to paint.
    grid->SetCellMaskName(2, 2, "Code");
    EXPECT_TRUE(NothingPending(grid));
    grid->SetCellParentCombo(2, 2, false);
    EXPECT_TRUE(NothingPending(grid));
    // Nothing is drawn while the grid is updating.
    grid->SetUpdating(true);
    grid->SetCellColor(3, 3, clRed);
    EXPECT_TRUE(NothingPending(grid));
    // A change made during the update is not lost: leaving the updating state puts a repaint in
    // place for it.
    grid->SetUpdating(false);
    EXPECT_FALSE(NothingPending(grid));
}

TEST(GDGridLevels, CellIndexesFollowCopiedSettings)
{
    GridOnForm f;
    TgdGrid* source = f.grid;
    std::unique_ptr<TgdGrid> copy(new TgdGrid(f.form));
    // The two cells share neither column nor row, so each has indexes of its own in the copy and
    // removing one cannot hide a mistake with the other.
    source->SetCellColor(2, 3, clRed);
    source->SetCellIs3D(4, 1, true);
    copy->AssignCellProperties(source);
    // A column's index is searched by row and a row's index by column, so the cell (2, 3) is found
    // under column 2 with key 3, and (4, 1) under row 1 with key 4.
    ASSERT_NE(copy->ColCellIndex(2), nullptr);
    EXPECT_NE(copy->ColCellIndex(2)->Find(3), nullptr);
    ASSERT_NE(copy->RowCellIndex(1), nullptr);
    EXPECT_NE(copy->RowCellIndex(1)->Find(4), nullptr);
    // The range-checked look-up the setters use finds the copied elements.
    EXPECT_NE(copy->FindCellElement(2, 3, true), nullptr);
    EXPECT_EQ(copy->GetCellColor(2, 3), clRed);
    // Colour was the only setting of this cell, so writing the default removes the element from
    // the copy, and with it the indexes of column 2 and row 3.
    copy->SetCellColor(2, 3, gdNoColor);
    EXPECT_EQ(copy->GetCellPropSet().FindCell(2, 3), nullptr);
    EXPECT_EQ(copy->ColCellIndex(2), nullptr);
    EXPECT_EQ(copy->RowCellIndex(3), nullptr);
    // The source kept its own.
    EXPECT_EQ(source->GetCellColor(2, 3), clRed);
}

// A cell leaving its parent font takes a copy of the grid's font, whatever font its row
// or column shows it with.
TEST(GDGridLevels, ACellLeavingItsParentFontCopiesTheGridFont)
{
    const struct {
        const char* name;
        bool rowFont, colFont;
    } cases[] = {{"row font", true, false}, {"column font", false, true}, {"no other font", false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GridOnForm f;
        TgdGrid* grid = f.grid;
        grid->GetFont()->SetSize(9);
        // Differs from the grid's font in both size and name, so a copy taken from the row or
        // column would fail both checks below.
        TFont big;
        big.SetSize(20);
        big.SetName("Serif");
        if (c.rowFont)
            grid->SetRowFont(2, &big);
        if (c.colFont)
            grid->GetCol(1)->SetFont(&big);
        // Leaving the parent font is what gives the cell a font of its own. It starts from the
        // grid's font, so the size is 9 even where the row or column shows the cell at 20.
        grid->SetCellParentFont(1, 2, false);
        TFont* own = grid->GetCellFont(1, 2);
        ASSERT_NE(own, nullptr);
        EXPECT_EQ(own->GetSize(), 9);
        EXPECT_EQ(own->GetName(), grid->GetFont()->GetName());
    }
}

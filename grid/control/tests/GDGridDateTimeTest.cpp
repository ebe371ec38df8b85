// The date/time drop-down and pop-up of date/time cells, driven by the robot: opened by
// keys and by the cell button, the date taken by Enter or a click on a day, given up by
// Escape or a press elsewhere, the value written as the cell's text.
#include "GridControlTestSupport.h"

#include "grid/base/GDColumns.h"
#include "grid/base/GDCurrentCell.h"
#include "grid/base/GDDateTimeControl.h"
#include "grid/base/GDDefLinks.h"
#include "grid/base/GDDropDown.h"

#include "platform/core/DateTime.h"
#include "platform/core/FormatSettings.h"
#include "platform/core/Variant.h"
#include "platform/gfx/testing/PictureTest.h"
#include "platform/testmain/TestPaths.h"

#include <gtest/gtest.h>

using namespace gctest;

namespace {

// Sets up a grid whose cell (2, 1) holds a date, opens the date/time control on it by simulated
// keys, clicks or direct calls, and compares what is left behind: whether it is still open, the
// cell's text and the log of events. DateCell carries that state and appends to its events list
// from the grid's handlers, so an expected list checks order and number of events at once. Date
// formats are fixed first, since the cell holds text that is both read and written through them.
// Tests that run a table of cases build a new DateCell for each row, so no value, mode or log
// passes from one case to the next.
TFormatSettings IsoSettings()
{
    // Starts from a copy of the current settings, so the global ones are untouched and fields not
    // set below keep their values.
    TFormatSettings settings = FormatSettings;
    settings.ShortDateFormat = "yyyy-mm-dd";
    settings.DateSeparator = '-';
    // In Delphi-style formats nn means minutes, which keeps them apart from the month's mm.
    settings.LongTimeFormat = "hh:nn:ss";
    settings.TimeSeparator = ':';
    settings.TimeAMString = "";
    settings.TimePMString = "";
    return settings;
}

// A grid whose column 2 holds dates edited through a date/time definition of the kind
// given, shown with the button type given; the current cell is data cell (2, 1), which
// holds 2024-03-05, and the grid has the focus.
struct DateCell {
    std::vector<String> events;   // outlives the grid, which may report on its way out
    // Stands before form because members are built in the order of declaration and destroyed in
    // reverse: the scope exists before the grid is made and outlasts it.
    FormatSettingsScope locale{IsoSettings()};
    GridOnForm form;
    // Read from form while the members are initialised, so it has to be declared after it.
    TgdGrid* grid = form.grid;
    // Created with the form as its owner; no test deletes it.
    TgdDateTimeDefComponent* def = new TgdDateTimeDefComponent(form.form);

    // Leaves the cell ready for input: the definition, the column and the handlers are set first,
    // then the cell is made current, focused and painted. A test can press F4 right after
    // construction.
    explicit DateCell(TgdDateTimeKind kind = dtkDate, TgdButtonType button = btDateTimeDropDown)
    {
        def->SetKind(kind);
        // The pop-up test looks for this text as the caption of the form it gets.
        def->SetCaption("Fecha");
        grid->SetStoreData(true);
        TgdCol* col = grid->GetCol(Variant(Integer(2)));
        col->SetButtonType(button);
        col->SetDateTimeDef(def);
        grid->WriteCellValue(2, 1, Variant(String("2024-03-05")));
        // Builds one handler for each event name. The definition passed in is compared with def:
        // the log reads "Init(2,1)" when they match and "Init(2,1)?" when they don't, so each
        // comparison with kOpened or kClosed also checks the definition. The handlers hold this,
        // so a DateCell must stay where it was built.
        auto report = [this](const char* what) {
            return [this, what](TObject*, TgdDateTimeDefComponent* d, Integer col, Integer row) {
                events.push_back(Format("%s(%d,%d)%s", {String(what), col, row, String(d == def ? "" : "?")}));
            };
        };
        grid->OnDateTimeInit = report("Init");
        grid->OnDateTimeDropDown = report("DropDown");
        grid->OnDateTimeRollUp = report("RollUp");
        grid->MoveToCell(2, 1);
        grid->SetFocus();
        form.Painted();
    }
    String CellText() { return VarToStr(grid->ReadCellValue(2, 1)); }
    // Asked of the grid at each call and not kept, because the control can be replaced when the
    // column's definition changes, and is null after an opening that failed.
    TgdDateTimeControl* Control() { return grid->GetDateTimeControl(); }
    TPoint ButtonPoint() { return CellButtonCentre(grid, 2, 1); }
    // The result is in the same coordinates as r; halves are cut off, so 10 to 21 gives 15.
    TPoint Middle(const TRect& r) { return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2}; }
};

// Opening reports Init before DropDown; without a RollUp the drop-down is still open.
const std::vector<String> kOpened{"Init(2,1)", "DropDown(2,1)"};
// The log is the same whether the date was taken or given up, so tests need the cell's text to
// tell the two apart.
const std::vector<String> kClosed{"Init(2,1)", "DropDown(2,1)", "RollUp(2,1)"};

} // namespace

TEST(GDGridDateTime, KeysOpenTheDropDownAndTakeOrGiveUpTheDate)
{
    struct Case {
        std::vector<const char*> keys;   // key combinations typed one after the other
        TgdGridMode mode;
        bool readOnly;
        // Whether the drop-down is still open after the last key.
        bool open;
        const char* text;   // the cell's text afterwards
        std::vector<String> events;
        Integer col;        // the current column afterwards
    };
    // In the calendar Down adds a week, Left takes off a day and PgDn adds a month: F4, Down,
    // Left, Enter goes from 5 March to the 12th and back to the 11th. Tab gives the date up and
    // still moves on, to column 3. The last two rows expect an empty log, as browse mode and a
    // read-only column keep F4 from opening anything.
    const Case cases[] = {
        {{"F4"}, gmEdit, false, true, "2024-03-05", kOpened, 2},
        {{"F4", "F4"}, gmEdit, false, false, "2024-03-05", kClosed, 2},
        {{"Alt+Down", "Alt+Up"}, gmEdit, false, false, "2024-03-05", kClosed, 2},
        {{"Alt+Down", "Right", "Enter"}, gmEdit, false, false, "2024-03-06", kClosed, 2},
        {{"F4", "Down", "Left", "Enter"}, gmEditInsert, false, false, "2024-03-11", kClosed, 2},
        {{"F4", "PgDn", "Enter"}, gmEdit, false, false, "2024-04-05", kClosed, 2},
        {{"F4", "Up", "Escape"}, gmEdit, false, false, "2024-03-05", kClosed, 2},
        {{"F4", "Right", "Tab"}, gmEdit, false, false, "2024-03-05", kClosed, 3},
        // The open drop-down takes the keys also while the cell's text is edited.
        {{"F2", "F4", "Right", "Enter"}, gmEdit, false, false, "2024-03-06", kClosed, 2},
        {{"F2", "Home", "F4", "Right", "Enter"}, gmEdit, false, false, "2024-03-06", kClosed, 2},
        // A character typed while it is open goes nowhere.
        {{"F4", "9", "Escape", "Down"}, gmEdit, false, false, "2024-03-05", kClosed, 2},
        {{"F2", "F4", "9", "Escape", "Down"}, gmEdit, false, false, "2024-03-05", kClosed, 2},
        {{"F4"}, gmBrowse, false, false, "2024-03-05", {}, 2},
        {{"F4"}, gmEdit, true, false, "2024-03-05", {}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.keys));
        DateCell cell;
        cell.grid->SetGridMode(c.mode);
        cell.grid->GetCol(Variant(Integer(2)))->SetReadOnly(c.readOnly);
        // The constructor has been here already, but the mode and the read-only flag were changed
        // since; the cell is entered, focused and painted again under the new settings before keys
        // are typed.
        cell.grid->MoveToCell(2, 1);
        cell.grid->SetFocus();
        cell.form.Painted();
        for (const char* keys : c.keys)
            plat::test::PressKeys(keys);
        EXPECT_EQ(cell.grid->IsDateTimeDroppedDown(), c.open);
        EXPECT_EQ(cell.CellText(), c.text);
        EXPECT_EQ(cell.events, c.events);
        EXPECT_EQ(cell.grid->GetCurrentDataCol(), c.col);
    }
}

// Covers a text that can't be read as a date and an empty one; both must open normally, and Enter
// then replaces them with a real date.
TEST(GDGridDateTime, ACellHoldingNoDateOpensOnThePresentDay)
{
    for (const char* text : {"soon", ""}) {
        SCOPED_TRACE(text);
        DateCell cell;
        cell.grid->WriteCellValue(2, 1, Variant(String(text)));
        plat::test::PressKeys("F4");
        ASSERT_TRUE(cell.grid->IsDateTimeDroppedDown());
        EXPECT_EQ(cell.events, kOpened);
        plat::test::PressKeys("Enter");
        // Computed from the clock in the cell's own format, since no fixed day could be written
        // here.
        EXPECT_EQ(cell.CellText(), FormatDateTime("yyyy-mm-dd", Date()));
    }
}

TEST(GDGridDateTime, TheCellButtonOpensItBelowTheCellAndAClickOnADayTakesTheDate)
{
    DateCell cell;
    // Taken once, before anything opens, and used for all three clicks on the button.
    TPoint button = cell.ButtonPoint();
    plat::test::Click(cell.grid, button);
    ASSERT_TRUE(cell.grid->IsDateTimeDroppedDown());
    // Below the cell, starting at its left edge (the calendar is wider than the column).
    TgdDropDownForm* form = cell.grid->GetDateTimeForm();
    // BoxRect is in the grid's client coordinates while the form's position is on the screen, so
    // the corner is converted before they are compared.
    TRect box = cell.grid->BoxRect(2, 1, 2, 1);
    TPoint corner = cell.grid->ClientToScreen(TPoint{box.Left, box.Bottom});
    EXPECT_EQ(form->GetLeft(), corner.X);
    EXPECT_EQ(form->GetTop(), corner.Y);
    EXPECT_EQ(form->GetWidth(), cell.Control()->GetWidth());
    // The focus stays with the grid while the drop-down is open.
    EXPECT_TRUE(cell.grid->Focused());
    // Moves the test's clock on by a second, so the next press counts as a new click and not as
    // the second half of a double click.
    plat::test::Advance(1000);
    // The same button closes the open drop-down, and the date is not taken.
    plat::test::Click(cell.grid, button);
    EXPECT_FALSE(cell.grid->IsDateTimeDroppedDown());
    EXPECT_EQ(cell.events, kClosed);

    // Emptied so that the next comparison with kClosed sees the second round alone.
    cell.events.clear();
    plat::test::Advance(1000);
    plat::test::Click(cell.grid, button);
    ASSERT_TRUE(cell.grid->IsDateTimeDroppedDown());
    TgdDateTimeControl* control = cell.Control();
    // The arrow shows April without taking anything; a click on its 2nd takes it.
    plat::test::Click(control, cell.Middle(control->NextMonthRect()));
    EXPECT_TRUE(cell.grid->IsDateTimeDroppedDown());
    // From March to April in the control, while the cell still reads 5 March.
    EXPECT_EQ(control->GetShownMonth(), 4);
    EXPECT_EQ(cell.CellText(), "2024-03-05");
    // DayRect counts in the month shown, now April, so day 2 gives 2024-04-02.
    plat::test::Click(control, cell.Middle(control->DayRect(2)));
    EXPECT_FALSE(cell.grid->IsDateTimeDroppedDown());
    EXPECT_EQ(cell.CellText(), "2024-04-02");
    // The date is stored as text and not as a date value.
    EXPECT_EQ(VarType(cell.grid->ReadCellValue(2, 1)), varString);
    EXPECT_EQ(cell.events, kClosed);
    EXPECT_TRUE(cell.grid->GridHasFocus());
}

TEST(GDGridDateTime, APressElsewhereGivesItUp)
{
    DateCell cell;
    TgdGrid* other = cell.form.AddGrid("Grid2");
    // Placed apart from the first grid, so that a click on it is clearly a press elsewhere.
    other->SetBounds(0, 300, 200, 100);
    cell.form.Painted();
    plat::test::PressKeys("F4");
    // Moves the choice to 6 March; if the press elsewhere took the date, the cell's text would
    // show it.
    plat::test::PressKeys("Right");
    ASSERT_TRUE(cell.grid->IsDateTimeDroppedDown());
    // A press on the calendar leaves it open.
    plat::test::Click(cell.Control(), cell.Middle(cell.Control()->PrevMonthRect()));
    EXPECT_TRUE(cell.grid->IsDateTimeDroppedDown());
    plat::test::Click(other);
    EXPECT_FALSE(cell.grid->IsDateTimeDroppedDown());
    EXPECT_EQ(cell.CellText(), "2024-03-05");
    EXPECT_EQ(cell.events, kClosed);
    // After closing, nothing may remain in the list of open drop-downs.
    EXPECT_TRUE(DropDownGrids().empty());
}

// A handler that opens the drop-down again from its own OnDateTimeDropDown opens it once:
// the event does not fire again, and Escape gives it up with one roll-up.
TEST(GDGridDateTime, OpeningItFromItsOwnDropDownEventOpensItOnce)
{
    DateCell cell;
    // Takes the place of the fixture's handler, logs the same text and then calls the opening
    // again from inside the opening.
    cell.grid->OnDateTimeDropDown = [&cell](TObject*, TgdDateTimeDefComponent*, Integer col, Integer row) {
        cell.events.push_back(Format("DropDown(%d,%d)", {col, row}));
        cell.grid->DropDownDateTime(col, row);
    };
    plat::test::PressKeys("F4");
    EXPECT_TRUE(cell.grid->IsDateTimeDroppedDown());
    plat::test::PressKeys("Escape");
    EXPECT_FALSE(cell.grid->IsDateTimeDroppedDown());
    // The inner call gets as far as a second Init, but adds no DropDown, and the single Escape
    // gives a single RollUp.
    EXPECT_EQ(cell.events, (std::vector<String>{"Init(2,1)", "DropDown(2,1)", "Init(2,1)", "RollUp(2,1)"}));
    EXPECT_TRUE(DropDownGrids().empty());
}

TEST(GDGridDateTime, EachKindWritesItsTextIntoTheCell)
{
    struct Case {
        TgdDateTimeKind kind;
        const char* before;   // the cell's text when it opens
        std::vector<const char*> keys;
        const char* after;
    };
    // A time starts on its hour field, so Up turns 14:30 into 15:30. For 23:59, Right goes to the
    // minutes and Up turns 59 into 00 without carrying, Left goes back and Up turns 23 into 00; a
    // carry would have ended at 01:00. In the leap year 2024 the day after 28 February is the
    // 29th. With a date and time, Down adds seven days and keeps 14:30.
    const Case cases[] = {
        {dtkDate, "", {"Enter"}, "2024-01-01"},   // an empty cell starts at now
        {dtkDate, "2024-02-28", {"Right", "Enter"}, "2024-02-29"},
        {dtkDate, "2024-03-05 14:30:00", {"Enter"}, "2024-03-05"},
        {dtkTime, "14:30:00", {"Up", "Enter"}, "15:30:00"},
        {dtkTime, "23:59:00", {"Right", "Up", "Left", "Up", "Enter"}, "00:00:00"},
        {dtkDateTime, "2024-03-05", {"Right", "Enter"}, "2024-03-06"},   // midnight: no time
        {dtkDateTime, "2024-03-05 14:30:00", {"Down", "Enter"}, "2024-03-12 14:30:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        DateCell cell(c.kind);
        cell.grid->WriteCellValue(2, 1, Variant(String(c.before)));
        // Leaves the cell and enters it again, so that it becomes current with the text just
        // written.
        cell.grid->MoveToCell(3, 1);
        cell.grid->MoveToCell(2, 1);
        plat::test::PressKeys("F4");
        ASSERT_TRUE(cell.grid->IsDateTimeDroppedDown());
        EXPECT_EQ(cell.Control()->GetKind(), c.kind);
        for (const char* keys : c.keys)
            plat::test::PressKeys(keys);
        EXPECT_FALSE(cell.grid->IsDateTimeDroppedDown());
        EXPECT_EQ(cell.CellText(), c.after);
    }
}

// Changes the definition between openings, then lets the application's handlers set the starting
// value and replace the result.
TEST(GDGridDateTime, TheDefinitionAndTheHandlersShapeWhatIsTaken)
{
    DateCell cell;
    plat::test::PressKeys("F4");
    plat::test::PressKeys("Escape");
    // A changed definition reaches the control when it opens next.
    cell.def->SetKind(dtkTime);
    plat::test::PressKeys("F4");
    EXPECT_EQ(cell.Control()->GetKind(), dtkTime);
    plat::test::PressKeys("Escape");

    // OnDateTimeInit may give the control its value; OnDateTimeGetValue the cell's text.
    cell.def->SetKind(dtkDate);
    // Runs during the opening, when the control already exists; the value set here wins over the
    // cell's 2024-03-05.
    cell.grid->OnDateTimeInit = [&cell](TObject*, TgdDateTimeDefComponent*, Integer, Integer) {
        cell.Control()->SetValue(Variant(EncodeDate(2030, 1, 31)));
    };
    plat::test::PressKeys("F4");
    plat::test::PressKeys("Right");
    plat::test::PressKeys("Enter");
    // One day after 31 January 2030, so the step also crosses the end of a month.
    EXPECT_EQ(cell.CellText(), "2030-02-01");
    // The value comes by reference, and what the handler leaves in it is written to the cell, even
    // a text that is no date.
    cell.grid->OnDateTimeGetValue = [](TObject*, TgdDateTimeDefComponent*, Integer, Integer, Variant& value) {
        value = Variant(String("later"));
    };
    plat::test::PressKeys("F4");
    plat::test::PressKeys("Enter");
    EXPECT_EQ(cell.CellText(), "later");
}

TEST(GDGridDateTime, APopUpRunsModallyAndEndsAsItsControlSays)
{
    struct Case {
        const char* name;
        // What the user does while the modal form runs; it has to end the form, or the click that
        // opened it would not return.
        std::function<void(TCustomForm*)> user;
        const char* text;
    };
    // Enter and a click on a day take the date. Escape and closing the form give it up although
    // Right had already moved the choice to the 6th.
    const Case cases[] = {
        {"Enter", [](TCustomForm*) { plat::test::PressKeys("Right"); plat::test::PressKeys("Enter"); }, "2024-03-06"},
        {"a day", [](TCustomForm* form) {
             auto* control = dynamic_cast<TgdDateTimeControl*>(form->GetComponent(0));
             // Four pixels inside the corner of day 9, clear of its edges.
             plat::test::Click(control, TPoint{control->DayRect(9).Left + 4, control->DayRect(9).Top + 4});
         }, "2024-03-09"},
        {"Escape", [](TCustomForm*) { plat::test::PressKeys("Right"); plat::test::PressKeys("Escape"); }, "2024-03-05"},
        {"closed", [](TCustomForm* form) { plat::test::PressKeys("Right"); form->Close(); }, "2024-03-05"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DateCell cell(dtkDate, btDateTimePopup);
        // Shows in the log that the button's own event comes before the pop-up's Init.
        cell.grid->OnButtonClick = [&cell](TObject*, Integer col, Integer row) {
            cell.events.push_back(Format("Click(%d,%d)", {col, row}));
        };
        String caption;
        // Both start as the opposite of what is expected, so the checks fail if the dialog never
        // ran.
        bool dropDown = true, controlFocused = false;
        // Must be set before the click: the pop-up is modal, and the click returns after the form
        // has closed. For the same reason the lambda can use these locals by reference.
        plat::test::AnswerNextDialog([&](TCustomForm* form) {
            caption = form->GetCaption();
            dropDown = dynamic_cast<TgdDropDownForm*>(form)->IsDropDown();
            controlFocused = cell.Control()->Focused();
            c.user(form);
        });
        plat::test::Click(cell.grid, cell.ButtonPoint());
        // The prepared answer was used up, so a dialog really did appear.
        EXPECT_EQ(plat::test::PendingAnswers(), 0);
        EXPECT_EQ(caption, "Fecha");
        EXPECT_FALSE(dropDown);
        EXPECT_TRUE(controlFocused);
        EXPECT_FALSE(cell.grid->IsDateTimeDroppedDown());
        EXPECT_EQ(cell.CellText(), c.text);
        EXPECT_EQ(cell.events, (std::vector<String>{"Click(2,1)", "Init(2,1)", "DropDown(2,1)", "RollUp(2,1)"}));
        EXPECT_TRUE(cell.grid->GridHasFocus());
    }
}

TEST(GDGridDateTime, APopUpThatFailsToRunLeavesTheCellFreeToOpenItAgain)
{
    DateCell cell(dtkDate, btDateTimePopup);
    std::vector<std::string> reported;
    // Collects what reaches the application's handler. It refers to a local list, so it is taken
    // off again below, before the list goes out of scope.
    Application->OnException = [&](TObject*, Exception* error) { reported.push_back(error->Message()); };
    // Throws from inside the running pop-up, in place of a user's answer.
    plat::test::AnswerNextDialog([](TCustomForm*) -> void { throw Exception("no room for the calendar"); });
    plat::test::Click(cell.grid, cell.ButtonPoint());
    Application->OnException = nullptr;
    EXPECT_EQ(reported, std::vector<std::string>{"no room for the calendar"});
    // Given up as a cancelled pop-up is: the application hears it roll up.
    EXPECT_EQ(cell.events, kClosed);
    EXPECT_FALSE(cell.grid->IsDateTimeDroppedDown());
    // -1 means that no column counts as dropped down; a column left over here would stand in the
    // way of the next opening.
    EXPECT_EQ(cell.grid->GetDropDownDataCol(), -1);
    EXPECT_EQ(cell.CellText(), "2024-03-05");
    // The next press on the button runs the pop-up as the first would have.
    cell.events.clear();
    bool ran = false;
    plat::test::AnswerNextDialog([&](TCustomForm*) {
        ran = true;
        plat::test::PressKeys("Right");
        plat::test::PressKeys("Enter");
    });
    plat::test::Click(cell.grid, cell.ButtonPoint());
    EXPECT_TRUE(ran);
    EXPECT_EQ(cell.events, kClosed);
    EXPECT_EQ(cell.CellText(), "2024-03-06");
    EXPECT_EQ(cell.grid->GetDropDownDataCol(), -1);
}

TEST(GDGridDateTime, TheOpenDropDownShowsTheMonthAndTheTime)
{
    DateCell cell(dtkDateTime);
    cell.grid->WriteCellValue(2, 1, Variant(String("2024-03-05 14:30:00")));
    cell.grid->MoveToCell(3, 1);
    cell.grid->MoveToCell(2, 1);
    plat::test::PressKeys("F4");
    // The picture is of the drop-down's form, and the control's rectangles serve directly as
    // positions in it.
    plat::test::Picture p = plat::test::Snapshot(cell.grid->GetDateTimeForm());
    TgdDateTimeControl* control = cell.Control();
    // The chosen day is highlighted; the hour field waits behind the calendar.
    TRect day = control->DayRect(5);
    // One pixel inside the corner of the day's box, where the background shows and no digit. Day 6
    // is read at the same height, as 5 and 6 March 2024 fall in one week.
    EXPECT_EQ(p.At(day.Left + 1, day.Top + 1), Rgb(clHighlight));
    EXPECT_EQ(p.At(control->DayRect(6).Left + 1, day.Top + 1), Rgb(clWindow));
    TRect hour = control->FieldRect(TgdDateTimeControl::dpHour);
    EXPECT_EQ(p.At(hour.Left + 1, hour.Top + 1), Rgb(clWindow));
    EXPECT_TRUE(plat::test::MatchesReference(p, std::string(TALO_TEST_DATA) + "/datetime-dropdown.png"));
}

namespace {

// Adds nothing to its base but a class of its own, which is what the test reads back through
// ClassName.
class TWideDateTimeControl : public TgdDateTimeControl {
    TALO_CLASS(TWideDateTimeControl, TgdDateTimeControl)

public:
    using TCreateArg = TComponent;
    explicit TWideDateTimeControl(TComponent* owner) : TgdDateTimeControl(owner) {}
};

// A definition whose control is of the class given.
class TClassDef : public TgdDateTimeDefComponent {
    TALO_CLASS(TClassDef, TgdDateTimeDefComponent)

public:
    // Keeps the class as given, without checking that it is a control; the last part of the test
    // below depends on that.
    TClassDef(TComponent* owner, TClass control) : TgdDateTimeDefComponent(owner), control_(control) {}
    TClass GetControlClass() const override { return control_; }

private:
    TClass control_;
};

} // namespace

// Goes through a derived control class, back to the standard one, and then a class that is no
// control at all.
TEST(GDGridDateTime, TheDefinitionNamesTheClassOfItsControl)
{
    DateCell cell;
    TgdCol* col = cell.grid->GetCol(Variant(Integer(2)));
    col->SetDateTimeDef(new TClassDef(cell.form.form, TWideDateTimeControl::StaticClass()));
    plat::test::PressKeys("F4");
    EXPECT_STREQ(cell.Control()->ClassName().c_str(), "TWideDateTimeControl");
    plat::test::PressKeys("Escape");
    // Back to the first definition: the control of the derived class must not be used again for
    // it.
    col->SetDateTimeDef(cell.def);
    plat::test::PressKeys("F4");
    EXPECT_EQ(cell.Control()->ClassType(), TgdDateTimeControl::StaticClass());
    plat::test::PressKeys("Escape");

    // A definition's class is passed where a control's is wanted; the error comes at the opening,
    // not when the definition is assigned.
    col->SetDateTimeDef(new TClassDef(cell.form.form, TgdDateTimeDefComponent::StaticClass()));
    EXPECT_EQ(ErrorOf([&] { cell.grid->DropDownDateTime(2, 1); }),
              "Grid1: Class TgdDateTimeDefComponent is not a date/time control");
    EXPECT_FALSE(cell.grid->IsDateTimeDroppedDown());
    // Neither a half-made control nor the one from the opening before is left.
    EXPECT_EQ(cell.grid->GetDateTimeControl(), nullptr);
}

TEST(GDGridDateTime, NearTheBottomOfTheScreenItOpensAboveTheCell)
{
    DateCell cell;
    // Moves the form so low that the drop-down has no room below the cell.
    cell.form.form->SetTop(640);
    cell.form.Painted();
    plat::test::PressKeys("F4");
    ASSERT_TRUE(cell.grid->IsDateTimeDroppedDown());
    TgdDropDownForm* form = cell.grid->GetDateTimeForm();
    TRect box = cell.grid->BoxRect(2, 1, 2, 1);
    TPoint top = cell.grid->ClientToScreen(TPoint{box.Left, box.Top});
    EXPECT_EQ(form->GetTop() + form->GetHeight(), top.Y + 1);   // ends at the cell, its grid line counted
    EXPECT_EQ(form->GetLeft(), top.X);
}

TEST(GDGridDateTime, ADateTheCellRefusesLeavesTheCellAndItsEditorAsTheyWere)
{
    DateCell cell;
    // The cell refuses the edit, which is asked for when Enter tries to write the date.
    cell.grid->OnStartCellEdit = [&cell](TObject*, Integer, Integer, bool& cancel) {
        cell.events.push_back("StartCellEdit");
        cancel = true;
    };
    cell.grid->OnCellEdit = [&cell](TObject*, Integer, Integer, bool) { cell.events.push_back("CellEdit"); };
    plat::test::PressKeys("F4");
    plat::test::PressKeys("Right");
    plat::test::PressKeys("Enter");
    EXPECT_FALSE(cell.grid->IsDateTimeDroppedDown());
    // The refusal comes between DropDown and RollUp: the drop-down closes all the same, and
    // CellEdit is not reported.
    EXPECT_EQ(cell.events, (std::vector<String>{"Init(2,1)", "DropDown(2,1)", "StartCellEdit", "RollUp(2,1)"}));
    // The editor must not keep the refused 6 March, or leaving the cell could store it.
    EXPECT_EQ(VarToStr(cell.grid->GetCurrentEditor()->GetValue()), "2024-03-05");
    EXPECT_TRUE(cell.grid->GridHasFocus());
    // Leaving the cell stores nothing.
    plat::test::PressKeys("Down");
    EXPECT_EQ(cell.grid->GetCurrentDataRow(), 2);
    EXPECT_EQ(cell.CellText(), "2024-03-05");
}

TEST(GDGridDateTime, ClosingWithTheParentActivatedBringsTheActiveFormToTheFront)
{
    for (bool activateParent : {false, true}) {
        SCOPED_TRACE(activateParent);
        DateCell cell;
        cell.grid->DropDownDateTime(2, 1);
        ASSERT_TRUE(cell.grid->IsDateTimeDroppedDown());
        TgdDropDownForm* cover = CoverGridForm(cell.form);
        // Makes sure that the cover really lies over the grid, while the grid's form is still the
        // active one; otherwise the last check would prove nothing.
        ASSERT_EQ(WindowAtGridPoint(cell.grid), cover->GetHandle());
        ASSERT_TRUE(cell.form.form->GetActive());
        cell.grid->CloseDropDowns(activateParent);
        cell.form.Painted();
        EXPECT_FALSE(cell.grid->IsDateTimeDroppedDown());
        EXPECT_EQ(cell.events, kClosed);
        // With true the grid's form comes up over the cover; with false the order of the windows
        // stays as it was.
        EXPECT_EQ(WindowAtGridPoint(cell.grid), activateParent ? cell.form.form->GetHandle() : cover->GetHandle());
        // The test owns the cover and removes it before the grid's form goes at the end of the
        // pass.
        delete cover;
    }
}

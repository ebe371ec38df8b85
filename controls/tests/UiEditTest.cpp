/*
 * Tests the plain edit's colours, frame, keys and streaming, then the numeric edit's reading and
 * writing of numbers. Typed or pasted text stays as it is until the field is left; ParseText turns
 * it into a number or raises, GetValue falls back to Min, and SetValue writes the text through the
 * display format. Leaving the field is where text is refused, ranges are corrected and the
 * confirmed value is set. Tests about focus need a shown form, while those about text and value
 * alone use an edit with no owner.
 */
#include "ControlsTestSupport.h"

#include "controls/UiEdit.h"
#include "platform/core/FormatSettings.h"
#include "platform/rtti/TypInfo.h"
#include "platform/stdctrls/Menus.h"
#include "platform/ui/Clipbrd.h"
#include "platform/ui/WinApi.h"
#include "platform/ui/testing/TestRobot.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace controls_test;
using plat::test::MatchesReference;
using plat::test::Picture;
using plat::test::PlatformScope;
using plat::test::Snapshot;

namespace {

// Point and comma, whatever the machine's locale says.
TFormatSettings PointAndComma()
{
    // Starts from the default settings and changes just the two separators, so the other settings
    // keep their defaults.
    TFormatSettings s = TFormatSettings::Default();
    s.DecimalSeparator = '.';
    s.ThousandSeparator = ',';
    return s;
}

class UiEdits : public ::testing::Test {
protected:
    PlatformScope platform;
    ThemeSandbox sandbox;
    // Holds for the whole test, so the number texts in the tables can use a point and a comma. A
    // test that needs other separators opens a further scope inside this one.
    FormatSettingsScope formats{PointAndComma()};
};

struct Counter {
    Integer count = 0;
    TNotifyEvent Event()
    {
        // The event keeps a pointer to the counter, not a copy of the count. The counter must stay
        // in place and alive for as long as the control can raise the event.
        return TNotifyEvent([this](TObject*) { ++count; });
    }
};

// An edit that counts the windows it gets.
class CountingEdit : public TUiEdit {
public:
    explicit CountingEdit(TComponent* AOwner) : TUiEdit(AOwner) {}
    Integer windows = 0;

protected:
    void CreateWnd() override
    {
        // Runs for the first window and again each time a property change recreates it, which is
        // how a test sees an unwanted recreation.
        ++windows;
        TUiEdit::CreateWnd();
    }
};

// An edit that shows its drop-down button.
class DropEdit : public TUiEdit {
public:
    // The using lines below open members of TUiCustomEdit to the tests and add no behaviour of
    // their own.
    explicit DropEdit(TComponent* AOwner) : TUiEdit(AOwner) {}
    using TUiCustomEdit::DropButtonRect;
    using TUiCustomEdit::OnCloseUp;
    using TUiCustomEdit::OnDropDown;
    using TUiCustomEdit::OnValidateError;
    using TUiCustomEdit::SetButtonVisible;
    using TUiCustomEdit::SetFlatButtons;
};

} // namespace

// ---- colours ----------------------------------------------------------------------------------------

TEST_F(UiEdits, TheShownColourFollowsTheState)
{
    struct Case {
        bool enabled, focused, readOnly, readOnlyColorOnFocus;
        TColor shown;
    };
    // The rows fix an order of precedence: disabled wins over everything, then read-only if the
    // field is unfocused or ReadOnlyColorOnFocus is set, then the focus colour, then the field's
    // own. A focused read-only field is thus yellow without the option and aqua with it.
    const Case cases[] = {
        {true, false, false, false, clWhite},  {true, true, false, false, clYellow},
        {true, false, true, false, clAqua},    {true, true, true, false, clYellow},
        {true, true, true, true, clAqua},      {true, false, true, true, clAqua},
        {true, true, false, true, clYellow},   {false, false, false, false, clSilver},
        {false, false, true, true, clSilver},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.enabled ? "enabled" : "disabled") + (c.focused ? " focused" : "") +
                     (c.readOnly ? " read-only" : "") + (c.readOnlyColorOnFocus ? " +on-focus" : ""));
        TForm* form = NewForm(200, 60);
        auto* other = Place<TEdit>(form, TRect{4, 30, 120, 51});
        auto* edit = Place<TUiEdit>(form, TRect{4, 4, 124, 25});
        edit->SetColor(clWhite);
        edit->SetFocusColor(clYellow);
        edit->SetReadOnlyColor(clAqua);
        edit->SetDisabledColor(clSilver);
        edit->SetReadOnly(c.readOnly);
        edit->SetReadOnlyColorOnFocus(c.readOnlyColorOnFocus);
        form->Show();
        // Puts the focus elsewhere first, so a case that is meant to be unfocused does not keep a
        // focus the form gave it on showing.
        other->SetFocus();
        if (c.focused)
            edit->SetFocus();
        // Comes after the focus step, because a disabled control cannot take the focus.
        edit->SetEnabled(c.enabled);
        EXPECT_EQ(edit->GetColor(), c.shown);
        // The property could be right while the window still shows the old colour, so a painted
        // pixel is checked as well.
        EXPECT_EQ(Snapshot(edit).ColorAt(30, 10), Rgb(c.shown));
        delete form;
    }
}

TEST_F(UiEdits, AFormsColourStaysWhenFocusedUnlessAFocusColourIsGiven)
{
    TForm* form = NewForm(200, 90);
    auto* other = Place<TEdit>(form, TRect{4, 60, 120, 81});
    // No focus colour is given here, so this edit must stay black when focused; the second edit
    // differs in that one setting.
    auto* black = Place<TUiEdit>(form, TRect{4, 4, 124, 25});
    black->SetColor(clBlack);
    auto* given = Place<TUiEdit>(form, TRect{4, 30, 124, 51});
    given->SetColor(clBlack);
    given->SetFocusColor(clYellow);
    form->Show();
    black->SetFocus();
    EXPECT_EQ(black->GetColor(), clBlack);
    given->SetFocus();
    EXPECT_EQ(given->GetColor(), clYellow);
    EXPECT_EQ(black->GetColor(), clBlack);
    other->SetFocus();
    EXPECT_EQ(given->GetColor(), clBlack);
    // Stored: FocusColor only where it differs.
    EXPECT_EQ(StreamText(black).find("FocusColor"), String::npos);
    EXPECT_NE(StreamText(given).find("FocusColor = clYellow"), String::npos);
    black->SetEnabled(false);
    // A disabled field shows the button face even when its own colour is black. That colour is
    // kept apart from the shown one and comes back once the field is enabled.
    EXPECT_EQ(black->GetColor(), clBtnFace);
    black->SetEnabled(true);
    EXPECT_NE(StreamText(black).find("  Color = clBlack"), String::npos);
}

// The stream keeps the colour the form set, whatever the field shows while it is written:
// read back, the field is the same black one.
TEST_F(UiEdits, TheStreamKeepsTheFormsColourNotTheStateShown)
{
    // Each entry puts the edit into a state whose colour hides the field's own, which is when the
    // stream could pick up the wrong one.
    const struct {
        const char* state;
        std::function<void(TUiEdit*)> enter;
    } cases[] = {
        {"focused", [](TUiEdit* e) { e->SetFocus(); }},
        {"read-only", [](TUiEdit* e) { e->SetReadOnly(true); }},
        {"disabled", [](TUiEdit* e) { e->SetEnabled(false); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        TForm* form = NewForm(200, 60);
        auto* edit = Place<TUiEdit>(form, TRect{4, 4, 124, 25});
        edit->SetName("Name");
        edit->SetColor(clBlack);
        edit->SetFocusColor(clYellow);
        form->Show();
        c.enter(edit);
        // Makes sure the state took effect. Were the edit still black here, the stream check below
        // would prove nothing.
        EXPECT_NE(edit->GetColor(), clBlack);   // a state colour shows
        const String text = StreamText(edit);
        EXPECT_NE(text.find("  Color = clBlack"), String::npos) << text;
        EXPECT_NE(text.find("  FocusColor = clYellow"), String::npos) << text;
        // Read back (in the state it was written in), the field's own colour is black.
        std::unique_ptr<TUiEdit> read = LoadFromText<TUiEdit>(text);
        EXPECT_EQ(read->GetNormalColor(), clBlack);
        EXPECT_EQ(read->GetFocusColor(), clYellow);
        // ReadOnly and Enabled are read back with the rest, so the copy may start in a state
        // colour. Both are reset before asking for the colour shown; the focus is not part of the
        // stream.
        read->SetReadOnly(false);
        read->SetEnabled(true);
        EXPECT_EQ(read->GetColor(), clBlack);
        delete form;
    }
}

// ---- the frame -------------------------------------------------------------------------------------

TEST_F(UiEdits, HotTrackingAtRunTimeShowsTheFrameOnAllSides)
{
    TForm* form = NewForm(200, 60);
    auto* edit = new CountingEdit(form);
    edit->SetBounds(4, 4, 120, 21);
    edit->SetParent(form);
    edit->SetFrameSides(TSides{sdBottom});
    form->Show();
    // Taken after the form is shown, so the first window is not counted.
    const Integer before = edit->windows;
    edit->SetFrameHotTrack(true);
    // Lets a recreation of the window that is still pending take place before it is counted.
    plat::test::RunUntilIdle();
    EXPECT_TRUE(edit->GetFrameVisible());
    EXPECT_EQ(edit->GetFrameSides(), AllSides);
    EXPECT_TRUE(edit->GetCtl3D());
    // Turning on hot tracking changes the frame's visibility, its sides and Ctl3D, but the window
    // is rebuilt once for all of them, not once for each.
    EXPECT_EQ(edit->windows, before + 1);
}

TEST_F(UiEdits, TheFlatFrameGivesWayToTheThemeOnlyWhenPreferred)
{
    ThemeSandbox themed(true);
    TForm* form = NewForm(200, 60);
    auto* xp = Place<TUiEdit>(form, TRect{4, 4, 124, 25});
    xp->SetFrameVisible(true);
    xp->SetFrameColor(clRed);
    auto* custom = Place<TUiEdit>(form, TRect{4, 30, 124, 51});
    custom->SetFrameVisible(true);
    custom->SetFrameColor(clRed);
    // The two edits differ only here and in position. By default the theme draws the border and
    // the red frame does not show; this preference turns theming off for the edit, and the red
    // appears.
    custom->SetFramingPreference(fpCustomFraming);
    form->Show();
    EXPECT_TRUE(xp->UseThemes());
    EXPECT_NE(Snapshot(xp).ColorAt(0, 10), Rgb(clRed));
    EXPECT_FALSE(custom->UseThemes());
    EXPECT_EQ(Snapshot(custom).ColorAt(0, 10), Rgb(clRed));
}

TEST_F(UiEdits, FlatFramesInEveryLook)
{
    // Normal, hot (focused), disabled and read-only, 120 x 21 with the flat frame.
    TForm* form = NewForm(300, 60, clBtnFace);
    std::vector<TUiEdit*> edits;
    for (Integer i = 0; i < 4; ++i) {
        // Two columns and two rows of edits, 120 x 21, in steps of 128 and 28: the third one, for
        // instance, stands at 4, 32.
        auto* e = Place<TUiEdit>(form, TRect{4 + 128 * (i % 2), 4 + 28 * (i / 2), 124 + 128 * (i % 2), 25 + 28 * (i / 2)});
        e->SetFrameHotTrack(true);
        e->SetText("Cliente");
        edits.push_back(e);
    }
    // Holds the focus while the normal look is taken, since a focused edit would be drawn hot.
    auto* holder = Place<TEdit>(form, TRect{264, 4, 296, 25});
    edits[2]->SetEnabled(false);
    edits[3]->SetReadOnly(true);
    form->Show();
    holder->SetFocus();
    const Picture normal = Snapshot(edits[0]);
    EXPECT_EQ(normal.ColorAt(0, 0), Rgb(clBtnShadow));
    EXPECT_EQ(normal.ColorAt(1, 1), Rgb(clWindow));
    edits[1]->SetFocus();
    edits[1]->SelectAll();
    // Leaves no selection behind, so its highlight does not get into the picture.
    edits[1]->SetSelLength(0);
    const Picture hot = Snapshot(edits[1]);
    EXPECT_EQ(hot.ColorAt(0, 0), Rgb(clBtnShadow));
    // The hot frame is two pixels thick and the normal one a single pixel: (1, 1) is window colour
    // above but shadow here, and the inside begins at (2, 2).
    EXPECT_EQ(hot.ColorAt(1, 1), Rgb(clBtnShadow));
    EXPECT_EQ(hot.ColorAt(2, 2), Rgb(clWindow));
    EXPECT_EQ(Snapshot(edits[2]).ColorAt(1, 1), Rgb(clBtnFace));
    EXPECT_EQ(Snapshot(edits[3]).ColorAt(1, 1), Rgb(clInfoBk));
    // The caret blinks: the picture is taken with it hidden.
    HideCaret(edits[1]->GetHandle());
    EXPECT_TRUE(MatchesReference(Snapshot(form), ReferencePath("edit-frames.png")));
    ShowCaret(edits[1]->GetHandle());
}

// ---- keys and streams ----------------------------------------------------------------------------

TEST_F(UiEdits, EnterAsTabNeverReachesOnKeyPress)
{
    TForm* form = NewForm(200, 90);
    auto* first = Place<TUiEdit>(form, TRect{4, 4, 124, 25});
    auto* second = Place<TUiEdit>(form, TRect{4, 30, 124, 51});
    second->SetAlignment(taRightJustify);
    std::vector<char> seen;
    // Both edits share one record, so a key that reached either of them is seen.
    auto record = TKeyPressEvent([&](TObject*, char& key) { seen.push_back(key); });
    first->OnKeyPress = record;
    second->OnKeyPress = record;
    first->SetTabOnEnter(true);
    form->Show();
    first->SetFocus();
    // Enter follows the letter in the same typing. The letter must be heard, while Enter moves the
    // focus without reaching the handler of either edit.
    plat::test::TypeText("a\r");
    EXPECT_TRUE(second->Focused());
    EXPECT_EQ(seen, (std::vector<char>{'a'}));
    // Without it, a right-aligned edit hands Enter on like any key.
    plat::test::PressKeys("Enter");
    EXPECT_TRUE(second->Focused());
    EXPECT_EQ(seen, (std::vector<char>{'a', '\r'}));
}

TEST_F(UiEdits, PasswordFieldsAsTheLoginUsesThem)
{
    TForm* form = NewForm(200, 60);
    auto* password = Place<TUiEdit>(form, TRect{4, 4, 124, 25});
    password->SetPasswordChar('*');
    password->SetMaxLength(16);
    form->Show();
    password->SetFocus();
    // Twenty characters against a limit of sixteen: the first sixteen stay and the last four are
    // dropped.
    plat::test::TypeText("12345678901234567890");
    EXPECT_EQ(password->GetText(), "1234567890123456");
    // Asks the window itself, so a property that was set but not passed on to it would be noticed.
    EXPECT_EQ(SendMessage(password->GetHandle(), EM_GETPASSWORDCHAR, 0, 0), LRESULT('*'));
}

TEST_F(UiEdits, OldFormsAndTheFrameController)
{
    // A form text with the names FrameFlat and FrameFlatStyle has to load. FrameFlat = True comes
    // out as a visible frame with hot tracking, and the edit ends up with fsStatus as its style
    // and fsLowered as its hot one.
    std::unique_ptr<TUiEdit> flat = LoadFromText<TUiEdit>(
        "object Codigo: TUiEdit\n  FrameFlat = True\n  FrameFlatStyle = fsFlat\nend\n");
    EXPECT_TRUE(flat->GetFrameHotTrack());
    EXPECT_TRUE(flat->GetFrameVisible());
    EXPECT_EQ(flat->GetFrameStyle(), fsStatus);
    EXPECT_EQ(flat->GetFrameHotStyle(), fsLowered);
    // FrameFocusStyle ends up in the hot style, because a focused edit is drawn hot.
    std::unique_ptr<TUiEdit> focus =
        LoadFromText<TUiEdit>("object Nombre: TUiEdit\n  FrameFocusStyle = fsButtonDown\nend\n");
    EXPECT_EQ(focus->GetFrameHotStyle(), fsButtonDown);

    // A controller owns what it pushes: the edit takes it and does not store it.
    TForm* form = NewForm(200, 60);
    auto* controller = new TUiFrameController(form);
    controller->SetFrameColor(clNavy);
    controller->SetFocusColor(clYellow);
    auto* edit = Place<TUiEdit>(form, TRect{4, 4, 124, 25});
    // Linking hands over the colours set before it; the visibility set on the next line shows that
    // later changes are passed on as well.
    edit->SetFrameController(controller);
    controller->SetFrameVisible(true);
    EXPECT_TRUE(edit->GetFrameVisible());
    EXPECT_EQ(edit->GetFrameColor(), clNavy);
    EXPECT_EQ(edit->GetFocusColor(), clYellow);
    const String text = StreamText(edit);
    EXPECT_EQ(text.find("FrameColor"), String::npos);
    EXPECT_EQ(text.find("FrameVisible"), String::npos);
    EXPECT_EQ(text.find("FocusColor"), String::npos);
    // With fcpColor as the only notification left, the frame colour is no longer the controller's.
    // The edit keeps the navy it had taken and now stores it as its own.
    edit->SetFrameControllerNotifications(TUiFrameControllerNotifications{fcpColor});
    EXPECT_NE(StreamText(edit).find("FrameColor = clNavy"), String::npos);
}

TEST_F(UiEdits, TheDropButtonSitsBesideTheText)
{
    TForm* form = NewForm(200, 60);
    auto* edit = new DropEdit(form);
    edit->SetBounds(4, 4, 120, 21);
    edit->SetParent(form);
    // The width without a button, against which the space the button takes is measured below.
    const Integer wide = edit->GetClientWidth();
    std::vector<std::string> events;
    edit->OnDropDown = TNotifyEvent([&](TObject*) { events.push_back("down"); });
    edit->OnCloseUp = TNotifyEvent([&](TObject*) { events.push_back("up"); });
    edit->SetButtonVisible(true);
    form->Show();
    EXPECT_EQ(edit->GetClientWidth(), wide - GetSystemMetrics(SM_CXVSCROLL));
    const TRect button = edit->DropButtonRect();
    EXPECT_EQ(button.Width(), GetSystemMetrics(SM_CXVSCROLL));
    // The button's rectangle is relative to the edit, which stands at 4, 4 on the form; that is
    // where the added 4 comes from.
    plat::test::ClickAt(TPoint{4 + button.Left + 3, 4 + button.Top + 5});
    EXPECT_TRUE(edit->Focused());
    // Nothing is put up by the handler, so a single click gives both events, in this order.
    EXPECT_EQ(events, (std::vector<std::string>{"down", "up"}));
    plat::test::PressKeys("Alt+Down");
    plat::test::PressKeys("F4");
    // The click, Alt+Down and F4 each give one pair of events: 3 * 2 = 6.
    EXPECT_EQ(events.size(), 6u);
    // A click on the text does not drop down.
    plat::test::Click(edit, TPoint{10, 8});
    EXPECT_EQ(events.size(), 6u);
    edit->SetFlatButtons(true);
    EXPECT_TRUE(MatchesReference(Snapshot(edit), ReferencePath("edit-drop-button.png")));
}

TEST_F(UiEdits, AValidationHandlerNamesTheFault)
{
    TForm* form = NewForm(200, 60);
    auto* edit = new DropEdit(form);
    edit->SetParent(form);
    // Each 0 in the mask demands a digit, so the text "1" leaves two places unfilled and cannot
    // pass validation.
    edit->SetEditMask("000;1;_");
    form->Show();
    edit->SetText("1");
    edit->SetModified(true);
    EXPECT_THROW(edit->ValidateEdit(), EDBEditError);
    // The handler may replace the message, but the kind of exception stays the same, so callers
    // catching EDBEditError still do.
    edit->OnValidateError = TUiValidateErrorEvent([](TObject*, String& message) { message = "Tres cifras"; });
    try {
        edit->ValidateEdit();
        // Reached only if ValidateEdit returns; without it a missing exception would pass
        // unnoticed.
        FAIL() << "no error";
    } catch (const EDBEditError& e) {
        EXPECT_EQ(e.Message(), "Tres cifras");
    }
}

// ---- the numeric edit -----------------------------------------------------------------------------

TEST_F(UiEdits, NumericKeysAreFilteredWhereTheyWouldGo)
{
    struct Case {
        bool integersOnly;
        const char* text;
        Integer selStart, selLength;
        char key;
        bool accepted;
    };
    // A key is judged by the text it would leave, selection included. A minus at the front of
    // "-12" is refused, but a plus typed over the selected minus is taken; a point in "1.5" is
    // refused at the end, but taken over the selected "1.", which leaves ".5". Enter counts as
    // refused because it enters nothing.
    const Case cases[] = {
        {true, "12", 2, 0, 'a', false},
        {true, "12", 2, 0, '3', true},     {true, "12", 0, 0, '-', true},   {true, "-12", 0, 0, '-', false},
        {true, "+12", 0, 1, '-', true},   {true, "-12", 0, 1, '+', true},    {true, "-12", 0, 3, '+', true},  {true, "-12", 2, 0, '-', false},
        {true, "-12", 0, 0, '5', false},   {true, "-12", 1, 0, '5', true},  {true, "12", 2, 0, '\r', false},
        {false, "1.5", 3, 0, '.', false},  {false, "1.5", 0, 2, '.', true}, {false, "15", 2, 0, '.', true},
        {false, "15", 2, 0, 'E', true},    {false, "15", 2, 0, 'x', false}, {false, "15", 0, 0, '-', true},
        {false, "15", 2, 0, ',', true},    {false, "1.5", 3, 0, ',', true},
        // Where only whole numbers are taken a separator or an exponent goes in, to be
        // refused on leaving rather than dropped, which would read "10,5" as 105; but
        // nothing goes in front of the sign.
        {true, "12", 2, 0, ',', true},     {true, "12", 2, 0, '.', true},  {true, "12", 2, 0, 'E', true},
        {true, "-12", 0, 0, '.', false},   {true, "-12", 0, 0, ',', false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " at " + std::to_string(c.selStart) + "+" + std::to_string(c.selLength) +
                     " key " + (c.key == '\r' ? std::string("Enter") : std::string(1, c.key)));
        TForm* form = NewForm(200, 60);
        auto* edit = Place<TUiNumericEdit>(form, TRect{4, 4, 124, 25});
        edit->SetIntegersOnly(c.integersOnly);
        form->Show();
        edit->SetFocus();
        edit->SetText(c.text);
        edit->SetSelStart(c.selStart);
        edit->SetSelLength(c.selLength);
        // The beep count keeps running through the test, so each key is measured from here.
        const Integer beeps = plat::test::BeepCount();
        plat::test::TypeText(String(1, c.key));
        EXPECT_EQ(plat::test::BeepCount() - beeps, c.accepted ? 0 : 1);
        // Both sides are a yes or no: the text must have changed exactly when the key was taken.
        EXPECT_EQ(edit->GetText() != c.text, c.accepted && c.key != '\r');
        delete form;
    }
    // A comma typed stays a comma, and the field counts what it shows: a comma that
    // cannot group the digits is the decimal one (1,50 is 1.5, never 150), one that groups
    // them before a decimal point is the thousands separator (1,234.50 is 1234.5, never
    // 1.2345), and so is a point before a decimal comma.
    struct Typed {
        const char* typed;
        Extended value;
        const char* left; // shown after leaving
    };
    // The last column shows what leaving the field makes of the text. "1.234,50" is rewritten with
    // the fixture's separators as "1,234.50", the same number in the field's own form.
    const Typed typed[] = {
        {"1,50", 1.5, "1.50"},
        {"1,234.50", 1234.5, "1,234.50"},
        {"1.234,50", 1234.5, "1,234.50"},
        {"12,345,678.9", 12345678.9, "12,345,678.90"},
    };
    for (const Typed& t : typed) {
        SCOPED_TRACE(t.typed);
        TForm* form = NewForm(200, 60);
        auto* edit = Place<TUiNumericEdit>(form, TRect{4, 4, 124, 25});
        Place<TEdit>(form, TRect{4, 30, 124, 51});
        edit->SetIntegersOnly(false);
        edit->SetDisplayFormat(",0.00;(,0.00)");
        form->Show();
        edit->SetFocus();
        // Typing then replaces the value shown at the start instead of adding to it.
        edit->SelectAll();
        const Integer beeps = plat::test::BeepCount();
        plat::test::TypeText(t.typed);
        EXPECT_EQ(plat::test::BeepCount(), beeps);
        // Still as typed: reading the value on the next line does not need the text in the display
        // format, and the rewriting waits until Tab leaves the field.
        EXPECT_EQ(edit->GetText(), t.typed);
        EXPECT_DOUBLE_EQ(edit->GetValue(), t.value);
        plat::test::PressKeys("Tab");
        EXPECT_EQ(edit->GetText(), t.left);
        delete form;
    }
    TUiNumericEdit quiet(nullptr);
    quiet.SetBeepOnInvalidKey(false);
    char key = 'a';
    const Integer beeps = plat::test::BeepCount();
    // Called directly on an edit without a window. A refused key is set to 0 so that nothing
    // further handles it, whether or not the field beeps.
    quiet.KeyPress(key);
    EXPECT_EQ(key, 0);
    EXPECT_EQ(plat::test::BeepCount(), beeps);
}

TEST_F(UiEdits, TextIsReadAsTheNumberItShowsOrRefused)
{
    // A text is read as the field's kind of number or refused; never read as another
    // number (nullopt: refused).
    struct Case {
        bool integersOnly;
        const char* format;
        String text;
        std::optional<Extended> value;
    };
    // A lone separator before exactly three digits could group or mark decimals, so it is refused,
    // except after a 0, which begins no group: "0,500" is 0.5. Two equal separators can only
    // group, and two different ones settle each other's meaning. At most fifteen digits are taken,
    // so sixteen are refused, but the trailing zeros in "0.10000000000000000" do no harm.
    // Exponents are read only if the format writes them, and a whole-number field refuses "10.5"
    // rather than rounding it.
    const Case cases[] = {
        // whole numbers
        // typed (or set) like the field shows a value, a lone comma before three digits
        // still reads two ways: refused; the field's own texts are below
        {true, ",0;(,0)", "(1,234)", std::nullopt},
        {true, ",0;(,0)", "-12", -12},
        {true, ",0;(,0)", " +7 ", 7},
        {true, ",0;(,0)", "1,500", std::nullopt},
        {true, ",0;(,0)", "1,234,567", 1234567},
        {true, ",0;(,0)", "1234567", 1234567},
        {true, ",0;(,0)", "", 0},
        {true, ",0;(,0)", "10,5", std::nullopt},
        {true, ",0;(,0)", "10.5", std::nullopt},
        {true, ",0;(,0)", "5.5", std::nullopt},
        {true, ",0;(,0)", "1,2,3", std::nullopt},
        {true, ",0;(,0)", "1234,567", std::nullopt},
        {true, ",0;(,0)", "abc", std::nullopt},
        {true, ",0;(,0)", "1e3", std::nullopt},
        {true, ",0;(,0)", "--5", std::nullopt},
        {true, ",0;(,0)", "1234567890123456", std::nullopt},
        // money: a point or a comma is the decimal separator, the other groups by threes;
        // a lone one before three digits reads two ways and is refused
        {false, ",0.00;(,0.00)", "(1,234.00)", -1234},
        {false, ",0.00;(,0.00)", "(1,234)", std::nullopt},
        {false, ",0.00;-,0.00", "1,234", std::nullopt},
        {false, ",0.00;-,0.00", "1,500", std::nullopt},
        {false, ",0.00;-,0.00", "2.500", std::nullopt},
        {false, ",0.00;-,0.00", "0,500", 0.5},
        {false, ",0.00;-,0.00", "1.234,50", 1234.5},
        {false, ",0.00;-,0.00", "1,234,567", 1234567},
        {false, ",0.00;-,0.00", "1,50", 1.5},
        {false, ",0.00;-,0.00", "1234,5", 1234.5},
        {false, ",0.00;-,0.00", "1,5.3", std::nullopt},
        {false, ",0.00;-,0.00", "1,234.50", 1234.5},
        {false, ",0.00;-,0.00", "-1,234.50", -1234.5},
        {false, ",0.00;-,0.00", ".5", 0.5},
        {false, ",0.00;-,0.00", "5.", 5},
        {false, ",0.00;-,0.00", "999999999999999", 999999999999999.0},
        {false, ",0.00;-,0.00", "0.10000000000000000", 0.1},
        {false, ",0.00;-,0.00", "1e3", std::nullopt},
        {false, ",0.00;-,0.00", "1E-5", std::nullopt},
        {false, ",0.00;-,0.00", "12345678901234567", std::nullopt},
        // the way the format writes what it has no digits for is no amount to type
        {false, ",0.00;-,0.00", "1E17", std::nullopt},
        {false, ",0.00;-,0.00", "1E20", std::nullopt},
        {true, ",0;-,0", "1E20", std::nullopt},
        {false, ",0.00;-,0.00", "9223372036854775.8", std::nullopt},
        {false, ",0.00;-,0.00", "1.2.3", std::nullopt},
        {false, ",0.00;-,0.00", "1,2,3", std::nullopt},
        {false, ",0.00;-,0.00", "12 34", std::nullopt},
        {false, ",0.00;-,0.00", "abc", std::nullopt},
        // a format that writes exponents reads them
        {false, "0.00E+00", "1E-5", 0.00001},
        {false, "0.00E+00", "-1e3", -1000},
        {false, "0.00E+00", "1e", std::nullopt},
        // what a format adds around the number is no number typed
        {false, "0.00 'kg'", "2.50 kg", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(String(c.integersOnly ? "whole " : "money ") + c.format + " '" + c.text + "'");
        // No form is needed: setting and reading the text work on an edit without a window.
        TUiNumericEdit edit(nullptr);
        edit.SetIntegersOnly(c.integersOnly);
        edit.SetDisplayFormat(c.format);
        edit.SetText(c.text);
        if (c.value) {
            EXPECT_DOUBLE_EQ(edit.ParseText(), *c.value);
        } else {
            EXPECT_THROW(edit.ParseText(), EConvertError);
            // Value falls back to Min, never to another number.
            EXPECT_EQ(edit.GetValue(), 0);
        }
    }
    // What the field writes itself reads back as the value it shows, whatever the format
    // adds or groups.
    const struct {
        bool integersOnly;
        const char* format;
        Extended value;
        const char* shown;
    } own[] = {{true, ",0;(,0)", -1234, "(1,234)"}, {true, ",0;-,0", 2500, "2,500"},
               {false, ",0.00;-,0.00", 2500, "2,500.00"}, {false, "0.00 'kg'", 2.5, "2.50 kg"},
               {false, "0.00E+00", 1e20, "1.00E+20"}};
    for (const auto& c : own) {
        SCOPED_TRACE(c.shown);
        TUiNumericEdit edit(nullptr);
        edit.SetIntegersOnly(c.integersOnly);
        edit.SetDisplayFormat(c.format);
        // The same "(1,234)" the table above refuses is accepted here, because SetValue wrote it.
        // What decides is where the text came from, so the field has to know its own texts from
        // typed or set ones.
        edit.SetValue(c.value);
        ASSERT_EQ(edit.GetText(), c.shown);
        EXPECT_DOUBLE_EQ(edit.ParseText(), c.value);
    }
    // Too long to be a number: a range error, and Value falls back to Min; a value written
    // replaces the text.
    TUiNumericEdit edit(nullptr);
    edit.SetMin(-5);
    edit.SetMax(5);
    // 256 digits give a range error, where the refused texts in the table, some with sixteen or
    // seventeen digits, raise a conversion error. GetValue raises neither and answers with Min,
    // here -5.
    edit.SetText(String(256, '1'));
    EXPECT_THROW(edit.ParseText(), ERangeError);
    EXPECT_EQ(edit.GetValue(), -5);
    edit.SetValue(1);
    EXPECT_EQ(edit.GetText(), "1");
    edit.SetText("abc");
    // The unreadable "abc" must give way to the written value and not be left standing.
    edit.SetValue(0);
    EXPECT_EQ(edit.GetText(), "0");
    // An empty text reads as 0: writing 0 leaves it empty.
    edit.SetText("");
    // The value written equals the value read, so the text is left alone. Writing 2 just below
    // differs and fills the field again.
    edit.SetValue(0);
    EXPECT_EQ(edit.GetText(), "");
    edit.SetValue(2);
    EXPECT_EQ(edit.GetText(), "2");

    // In a locale that writes a decimal comma the field reads its own texts, and typed
    // ones as anywhere else.
    TFormatSettings spanish = TFormatSettings::Default();
    spanish.DecimalSeparator = ',';
    spanish.ThousandSeparator = '.';
    // Stands inside the fixture's scope, and what was set before returns at the end of the test.
    FormatSettingsScope spain(spanish);
    const struct {
        const char* text;
        std::optional<Extended> value;
    } swapped[] = {{"1.234,00", 1234}, {"(1.234,00)", -1234}, {"1.234,50", 1234.5}, {"1.50", 1.5},
                   {"1,50", 1.5},      {"1,234.50", 1234.5},  {"1.234", std::nullopt}, {"(1.234)", std::nullopt}};
    TUiNumericEdit price(nullptr);
    price.SetIntegersOnly(false);
    price.SetDisplayFormat(",0.00;(,0.00)");
    // "1.50" and "1,50" both give 1.5 in this locale as well: the separators in the text decide,
    // not the locale, and "1.234" is as ambiguous here as "1,234" is elsewhere.
    for (const auto& c : swapped) {
        SCOPED_TRACE(c.text);
        price.SetText(c.text);
        if (c.value)
            EXPECT_DOUBLE_EQ(price.ParseText(), *c.value);
        else
            EXPECT_THROW(price.ParseText(), EConvertError);
    }
}

TEST_F(UiEdits, ATextThatIsNoNumberOfTheFieldsKindIsRefusedOnLeaving)
{
    struct Case {
        bool integersOnly;
        const char* typed;   // typed, or pasted when it starts with "paste:"
        const char* refusal; // the message; null: taken
        const char* shown;   // after leaving, when taken
    };
    // Each refused row has a message and no text to show afterwards. The whole-number "1500" is
    // taken and grouped on leaving as "1,500", yet typing that same "1,500" is refused, since it
    // could also mean one and a half. Of a very long text the message quotes only the beginning.
    const Case cases[] = {
        {true, "10,5", "'10,5' is not a valid integer value", nullptr},
        {true, "10.5", "'10.5' is not a valid integer value", nullptr},
        {true, "paste:10,5", "'10,5' is not a valid integer value", nullptr},
        {true, "paste:abc", "'abc' is not a valid integer value", nullptr},
        {true, "1e2", "'1e2' is not a valid integer value", nullptr},
        {true, "1,500", "'1,500' is not a valid integer value", nullptr},
        {true, "1500", nullptr, "1,500"},
        {false, "1e3", "'1e3' is not a valid floating point value", nullptr},
        {false, "12345678901234567", "'12345678901234567' is not a valid floating point value", nullptr},
        {false, "paste:" "777777777777777777777777777777777777",
         "'777777777777777777777777777777...' is not a valid floating point value", nullptr},
        {false, "10,5", nullptr, "10.50"},
        {false, "paste:10,5", nullptr, "10.50"},
        {false, "2,500", "'2,500' is not a valid floating point value", nullptr},
        {false, "paste:2.500", "'2.500' is not a valid floating point value", nullptr},
        {false, "0,500", nullptr, "0.50"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        TForm* form = NewForm(200, 60);
        auto* edit = Place<TUiNumericEdit>(form, TRect{4, 4, 124, 25});
        auto* next = Place<TEdit>(form, TRect{4, 30, 124, 51});
        edit->SetIntegersOnly(c.integersOnly);
        edit->SetDisplayFormat(c.integersOnly ? ",0;-,0" : ",0.00;-,0.00");
        Counter exits;
        edit->OnExit = exits.Event();
        form->Show();
        edit->SetFocus();
        edit->SelectAll();
        const String typed = c.typed;
        // The prefix is six characters long, which is what substr(6) cuts off. Pasting goes round
        // the key filter, so a text like "abc" can get into the field at all.
        if (typed.rfind("paste:", 0) == 0) {
            Clipboard()->SetAsText(typed.substr(6));
            edit->Perform(WM_PASTE, 0, 0);
        } else {
            plat::test::TypeText(typed);
        }
        // Kept from before Tab, to show afterwards that a refusal left the text as it was.
        const String text = edit->GetText();
        const size_t boxes = plat::test::MessageBoxes().size();
        // The answer has to be waiting before Tab is pressed, because the message box holds up the
        // key press until it is answered.
        if (c.refusal)
            plat::test::AnswerNextDialog(mrOk);
        plat::test::PressKeys("Tab");
        const auto shownBoxes = plat::test::MessageBoxes();
        if (c.refusal) {
            ASSERT_EQ(shownBoxes.size(), boxes + 1);
            // The box adds a full stop to the exception's message.
            EXPECT_EQ(shownBoxes.back().text, String(c.refusal) + ".");
            // The user stays, the text as typed and selected, and nothing was read.
            EXPECT_TRUE(edit->Focused());
            EXPECT_FALSE(next->Focused());
            EXPECT_EQ(exits.count, 0);
            EXPECT_EQ(edit->GetText(), text);
            EXPECT_EQ(edit->GetSelLength(), Integer(text.size()));
            // Min was not set and is 0, which is what a field holding unreadable text gives.
            EXPECT_EQ(edit->GetValue(), 0);
        } else {
            EXPECT_EQ(shownBoxes.size(), boxes);
            EXPECT_TRUE(next->Focused());
            EXPECT_EQ(exits.count, 1);
            EXPECT_EQ(edit->GetText(), c.shown);
        }
        // Drops an answer that was not used, so that it cannot close a dialog of the next case.
        plat::test::ClearAnswers();
        delete form;
    }
}

// A form that speaks its own language gives the refusal handler the reason: the field shows
// no box of its own, the user stays, the text selected, and the caller's work ends silently.
TEST_F(UiEdits, ARefusalHandlerIsToldWhyInsteadOfTheErrorBox)
{
    using F = plat::TTypedNumberFault;
    struct Case {
        bool integersOnly;
        String typed;   // pasted
        F fault;
        Extended value, grouped;   // the readings of a text read two ways
    };
    // For a text with two readings, Value takes the separator as the decimal one and Grouped as
    // the thousands one: "2,500" gives 2.5 and 2500. The other faults offer no reading to choose
    // from, so their zeros are not compared.
    const Case cases[] = {
        {false, "2,500", F::TwoReadings, 2.5, 2500},
        {false, "-1.000", F::TwoReadings, -1, -1000},
        {true, "10,5", F::NotWhole, 0, 0},
        {false, "1e3", F::NotANumber, 0, 0},
        {false, String(300, '7'), F::TooManyDigits, 0, 0},
        {false, "12345678901234567", F::TooManyDigits, 0, 0},
    };
    // One form serves all the cases, unlike in the test before, so the field is emptied at the end
    // of each round.
    TForm* form = NewForm(200, 60);
    auto* edit = Place<TUiNumericEdit>(form, TRect{4, 4, 124, 25});
    auto* next = Place<TEdit>(form, TRect{4, 30, 124, 51});
    edit->SetDisplayFormat(",0.00;-,0.00");
    Counter exits;
    edit->OnExit = exits.Event();
    std::vector<std::pair<String, plat::TTypedNumber>> told;
    // The handler gets references that belong to the call, so it stores copies for the checks made
    // after Tab.
    edit->OnTextRefused = TUiTextRefusedEvent(
        [&told](TObject*, const String& Text, const plat::TTypedNumber& Read) { told.emplace_back(Text, Read); });
    form->Show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.substr(0, 20));
        edit->SetIntegersOnly(c.integersOnly);
        edit->SetFocus();
        edit->SelectAll();
        Clipboard()->SetAsText(c.typed);
        edit->Perform(WM_PASTE, 0, 0);
        // Only a refusal raised by leaving is to be counted, not anything the paste may have
        // caused.
        told.clear();
        const size_t boxes = plat::test::MessageBoxes().size();
        plat::test::PressKeys("Tab");
        EXPECT_EQ(plat::test::MessageBoxes().size(), boxes);
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(told[0].first, c.typed);
        // The fault names the reason: "10,5" is a number but not a whole one, "1e3" is no number
        // under this format, and seventeen digits are too many just as three hundred are.
        EXPECT_EQ(told[0].second.Fault, c.fault);
        if (c.fault == F::TwoReadings) {
            EXPECT_EQ(told[0].second.Value, c.value);
            EXPECT_EQ(told[0].second.Grouped, c.grouped);
        }
        EXPECT_TRUE(edit->Focused());
        EXPECT_FALSE(next->Focused());
        EXPECT_EQ(edit->GetText(), c.typed);
        EXPECT_EQ(edit->GetSelLength(), Integer(c.typed.size()));
        // A caller checking the field is stopped silently.
        EXPECT_THROW(edit->ValidateEdit(), EAbort);
        // The next case starts from an empty field and may change IntegersOnly, which should not
        // meet a refused text.
        edit->SetText("");
    }
    EXPECT_EQ(exits.count, 0);
    delete form;
}

TEST_F(UiEdits, APastedCommaWhereDecimalsAreTakenIsTheDecimalSeparator)
{
    // What a Spanish cashier pastes or a caller sets reads as it would have been typed; the
    // field's own grouped text still reads as the number it shows.
    struct Case {
        const char* format;
        const char* text;
        Extended value;
    };
    // How many decimals the format shows has no say in reading: under ",0;(,0)" the text "1,5" is
    // still 1.5. Parentheses make the number negative, so "(3,25)" is -3.25.
    const Case cases[] = {
        {",0.00;(,0.00)", "1,50", 1.5},        {",0.00;(,0.00)", "0,99", 0.99},
        {",0.00;(,0.00)", "0,500", 0.5},       {",0.00;(,0.00)", "-2,5", -2.5},
        {",0.00;(,0.00)", "(3,25)", -3.25},    {",0.00;(,0.00)", "1,234.50", 1234.5},
        {",0.00;(,0.00)", "1,234,567", 1234567}, {",0.00;(,0.00)", "12.5", 12.5},
        {",0;(,0)", "1.234,5", 1234.5},
        {",0;(,0)", "(1.234,5)", -1234.5},     {",0;(,0)", "1,5", 1.5},
    };
    TForm* form = NewForm(200, 60);
    auto* edit = Place<TUiNumericEdit>(form, TRect{4, 4, 124, 25});
    edit->SetIntegersOnly(false);
    form->Show();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.format) + " " + c.text);
        edit->SetDisplayFormat(c.format);
        edit->SetText(c.text);
        EXPECT_DOUBLE_EQ(edit->GetValue(), c.value);
        // Emptied first, so the paste makes up the whole text and is not put into the one set
        // above.
        edit->SetText("");
        Clipboard()->SetAsText(c.text);
        edit->Perform(WM_PASTE, 0, 0);
        // A paste is not rewritten on arrival; the format is applied when the field is left.
        EXPECT_EQ(edit->GetText(), c.text);
        EXPECT_DOUBLE_EQ(edit->GetValue(), c.value);
    }
    // A count takes commas grouping several threes; "1,500" reads two ways and gives
    // nothing but Min.
    edit->SetIntegersOnly(true);
    edit->SetText("1,500,000");
    EXPECT_EQ(edit->GetValue(), 1500000);
    edit->SetText("1,500");
    EXPECT_EQ(edit->GetValue(), 0);
    delete form;
}

TEST_F(UiEdits, ValuesShowInTheDisplayFormat)
{
    TUiNumericEdit edit(nullptr);
    EXPECT_EQ(edit.GetWidth(), 65);
    EXPECT_EQ(edit.GetHeight(), 21);
    EXPECT_EQ(edit.GetText(), "0");
    EXPECT_EQ(edit.GetAlignment(), taRightJustify);
    // The format an edit starts with writes negative numbers in parentheses, as the next line
    // shows.
    edit.SetValue(-1234);
    EXPECT_EQ(edit.GetText(), "(1,234)");
    EXPECT_EQ(edit.GetValue(), -1234);
    // A new format rewrites the text at once from the value; it does not wait for the next
    // SetValue.
    edit.SetDisplayFormat(",0;-,0");
    EXPECT_EQ(edit.GetText(), "-1,234");
    EXPECT_EQ(edit.GetValue(), -1234);
    // A whole-number field rounds when the value is set, so 4 is both shown and read back and the
    // 3.5 is gone.
    edit.SetValue(3.5);
    EXPECT_EQ(edit.GetText(), "4");
    EXPECT_EQ(edit.GetValue(), 4);
    // The checkout's fields.
    struct Case {
        const char* format;
        Extended value;
        const char* shown;
    };
    const Case checkout[] = {{",0.00;-,0.00", 93, "93.00"}, {",0;-,0", 10, "10"}, {",0.00;-,0.00", 1234.5, "1,234.50"}};
    for (const Case& c : checkout) {
        SCOPED_TRACE(c.format);
        TUiNumericEdit field(nullptr);
        field.SetIntegersOnly(false);
        field.SetDisplayFormat(c.format);
        field.SetValue(c.value);
        EXPECT_EQ(field.GetText(), c.shown);
        EXPECT_EQ(field.GetValue(), c.value);
    }
    // One rounding, the display format's (halves away from zero): the whole number a field
    // shows is the one switching IntegersOnly on keeps and the one the whole-number view
    // gives.
    const struct {
        Extended value, whole;
    } halves[] = {{2.5, 3}, {3.5, 4}, {-2.5, -3}, {0.5, 1}, {-0.5, -1}, {2.4, 2}, {2.6, 3}, {-2.4, -2}};
    // Each value is seen three ways that must agree. For -2.5 the text is "-3", the whole-number
    // view gives -3, and switching IntegersOnly on keeps -3. Rounding halves to the even neighbour
    // in one of them would give -2 there.
    for (const auto& c : halves) {
        SCOPED_TRACE(c.value);
        TUiNumericEdit field(nullptr);
        field.SetIntegersOnly(false);
        field.SetDisplayFormat("0");
        field.SetValue(c.value);
        EXPECT_EQ(field.GetText(), FloatToStr(c.whole));
        EXPECT_EQ(field.GetAsInteger(), Integer(c.whole));
        field.SetIntegersOnly(true);
        EXPECT_EQ(field.GetValue(), c.whole);
        EXPECT_EQ(field.GetText(), FloatToStr(c.whole));
    }
    TUiNumericEdit money(nullptr);
    money.SetIntegersOnly(false);
    money.SetDisplayFormat("0.0");
    money.SetValue(2.5);
    // The switch rounds 2.5 to 3 but leaves the format alone, so the whole number is written as
    // "3.0".
    money.SetIntegersOnly(true);
    EXPECT_EQ(money.GetValue(), 3);
    EXPECT_EQ(money.GetText(), "3.0");
    // The whole-number view raises a range error beyond 32 bits, however far beyond.
    TUiNumericEdit wide(nullptr);
    wide.SetIntegersOnly(false);
    wide.SetDisplayFormat("0.00E+00");
    // Integer ends at 2147483647, so 2.2e9 is just beyond it. 1e19 and 1e300 do not fit into 64
    // bits either, so a conversion through a wider integer would have to check the range before it
    // converts.
    for (const Extended beyond : {3e10, 2.2e9, -2.2e9, 1e19, 1e300, -1e300}) {
        SCOPED_TRACE(beyond);
        wide.SetValue(beyond);
        // The field holds the large value itself exactly; the error below comes from the 32-bit
        // view alone.
        ASSERT_EQ(wide.GetValue(), beyond);
        EXPECT_THROW(wide.GetAsInteger(), ERangeError);
    }
    // The lowest Integer is still inside, so the range check must not cut it off.
    money.SetValue(-2147483648.0);
    EXPECT_EQ(money.GetAsInteger(), std::numeric_limits<Integer>::min());
    // A value too large for decimals is whole already, but a whole-number field does not
    // read the exponent its format would write it with: switching IntegersOnly on is
    // refused and the field stays as it was.
    TUiNumericEdit huge(nullptr);
    huge.SetIntegersOnly(false);
    huge.SetDisplayFormat("0.00E+00");
    huge.SetValue(1e20);
    // A refused switch must change nothing, so kind and value are checked afterwards. Whole-number
    // fields do not read "1.00E+20", the text this format would write.
    EXPECT_THROW(huge.SetIntegersOnly(true), ERangeError);
    EXPECT_FALSE(huge.GetIntegersOnly());
    EXPECT_EQ(huge.GetValue(), 1e20);
}

TEST_F(UiEdits, MinAndMaxMoveEachOther)
{
    TUiNumericEdit edit(nullptr);
    // A limit set past the other takes it along, so Min does not end up above Max: Min 10 lifts
    // Max to 10, and later Max 5 pulls Min down from 20 to 5. A limit set inside leaves the other
    // where it is.
    edit.SetMin(10);
    EXPECT_EQ(edit.GetMax(), 10);
    edit.SetMax(100);
    edit.SetMin(20);
    EXPECT_EQ(edit.GetMax(), 100);
    edit.SetMax(5);
    EXPECT_EQ(edit.GetMin(), 5);
    EXPECT_EQ(edit.GetMax(), 5);
}

TEST_F(UiEdits, LeavingOutsideTheRangeCorrectsOrKeepsTheUser)
{
    struct RangeCall {
        Extended entered, adjusted;
        bool autoCorrect;
    };
    struct Case {
        const char* name;
        Extended min, max;
        bool checkRange, keep;
        const char* typed;
        const char* shown;        // after leaving ("" when the focus stays)
        Integer rangeCalls;
    };
    // Min and Max both 0 mean no range at all, so 150 stays, unless CheckRange is set, which makes
    // 0 the one value allowed. If the handler raises, the field takes Min, 0, instead of the
    // nearer limit, 100.
    const Case cases[] = {
        {"discount above", 0, 100, false, false, "150", "100", 1},
        {"discount below", 0, 100, false, false, "-5", "0", 1},
        {"within", 0, 100, false, false, "50", "50", 0},
        {"no range", 0, 0, false, false, "150", "150", 0},
        {"range of zero", 0, 0, true, false, "150", "0", 1},
        {"kept by the handler", 0, 100, false, true, "150", "", 1},
        {"the handler fails", 0, 100, false, false, "150", "0", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TForm* form = NewForm(200, 60);
        auto* edit = Place<TUiNumericEdit>(form, TRect{4, 4, 124, 25});
        auto* next = Place<TEdit>(form, TRect{4, 30, 124, 51});
        edit->SetMin(c.min);
        edit->SetMax(c.max);
        edit->SetCheckRange(c.checkRange);
        std::vector<RangeCall> calls;
        // The failing case is found by its name in the table, so the two strings have to be
        // changed together.
        const bool fails = std::string(c.name) == "the handler fails";
        // The handler runs before the correction. It is told the entered and the corrected value,
        // and autoCorrect arrives as true; setting it to false cancels the correction and keeps
        // the user in the field.
        edit->OnRangeError = TUiRangeErrorEvent([&](TObject*, Extended entered, Extended adjusted, bool& autoCorrect) {
            calls.push_back({entered, adjusted, autoCorrect});
            if (c.keep)
                autoCorrect = false;
            if (fails)
                throw Exception("Fuera de rango");
        });
        Counter exits;
        edit->OnExit = exits.Event();
        form->Show();
        edit->SetFocus();
        edit->SelectAll();
        plat::test::TypeText(c.typed);
        const size_t boxes = plat::test::MessageBoxes().size();
        // Prepared before Tab, since the report of the failing handler waits for an answer.
        if (fails)
            plat::test::AnswerNextDialog(mrOk);
        plat::test::PressKeys("Tab");
        // A failing handler is reported after the field is left with Min, not in its place.
        ASSERT_EQ(plat::test::MessageBoxes().size(), boxes + (fails ? 1 : 0));
        if (fails) {
            EXPECT_EQ(plat::test::MessageBoxes().back().text, "Fuera de rango.");
            EXPECT_FALSE(edit->GetInControl());
        }
        ASSERT_EQ(Integer(calls.size()), c.rangeCalls);
        if (c.rangeCalls) {
            EXPECT_EQ(calls[0].entered, StrToFloat(c.typed));
            // 150 is offered as 100, the upper limit, and -5 as 0, the lower one.
            EXPECT_EQ(calls[0].adjusted, StrToFloat(c.typed) < c.min ? c.min : c.max);
            EXPECT_TRUE(calls[0].autoCorrect);
        }
        if (c.keep) {
            EXPECT_TRUE(edit->Focused());
            EXPECT_FALSE(next->Focused());
            EXPECT_EQ(exits.count, 0);
            EXPECT_EQ(edit->GetText(), c.typed);
        } else {
            EXPECT_TRUE(next->Focused());
            EXPECT_EQ(exits.count, 1);
            EXPECT_EQ(edit->GetText(), c.shown);
            // The confirmed value follows the corrected text, not the entry: 100 after 150 was
            // typed.
            EXPECT_EQ(edit->GetConfirmedValue(), StrToFloat(c.shown));
        }
        delete form;
    }
}

TEST_F(UiEdits, AnEmptiedNumericFieldTakesMinOrItsBlankValue)
{
    TForm* form = NewForm(200, 60);
    auto* edit = Place<TUiNumericEdit>(form, TRect{4, 4, 124, 25});
    auto* next = Place<TEdit>(form, TRect{4, 30, 124, 51});
    edit->SetMin(1);
    edit->SetMax(9);
    Counter changes;
    form->Show();
    edit->SetText("");
    edit->OnChange = changes.Event();
    // Reading the value is not without effect here: the empty text is replaced by Min and OnChange
    // is raised once. Code that merely asks for the value can therefore set off a change.
    EXPECT_EQ(edit->GetValue(), 1);
    EXPECT_EQ(edit->GetText(), "1");
    EXPECT_EQ(changes.count, 1);

    // With blanks allowed, an empty field reads as BlankValue and stays empty, both when it is
    // read and when it is left.
    edit->SetAllowBlank(true);
    edit->SetBlankValue(5);
    edit->SetFocus();
    edit->SetText("");
    // Taken after the text is emptied, so the final comparison covers just the reading and the
    // leaving.
    const Integer before = changes.count;
    EXPECT_EQ(edit->GetValue(), 5);
    EXPECT_EQ(edit->GetText(), "");
    next->SetFocus();
    EXPECT_EQ(edit->GetText(), "");
    EXPECT_EQ(changes.count, before);
    // Beyond reading, leaving is refused with a message.
    edit->SetFocus();
    edit->SetText(String(300, '7'));
    plat::test::AnswerNextDialog(mrOk);
    // The focus is asked for by code this time, not by Tab, and the refusal brings it back just
    // the same.
    next->SetFocus();
    EXPECT_TRUE(edit->Focused());
    EXPECT_EQ(edit->GetText(), String(300, '7'));
}

TEST_F(UiEdits, LoadingANumericEditFiresNoChange)
{
    TUiNumericEdit cash(nullptr);
    cash.SetName("Cash");
    cash.SetIntegersOnly(false);
    cash.SetDisplayFormat(",0.00;-,0.00");
    cash.SetValue(1234.5);
    const String text = StreamText(&cash);
    // The text is left out because it follows from the value and the format, and a stored one
    // could disagree with them.
    EXPECT_EQ(text.find("Text"), String::npos);
    EXPECT_NE(text.find("Value = 1234.5"), String::npos);

    // Read into a field that has its window and its handler already.
    TForm* form = NewForm(200, 60);
    auto* read = Place<TUiNumericEdit>(form, TRect{4, 4, 124, 25});
    form->Show();
    Counter changes;
    read->OnChange = changes.Event();
    TStringStream source(text);
    TMemoryStream binary;
    ObjectTextToBinary(&source, &binary);
    // Writing left the position at the end of the stream, and the reader has to start at the
    // beginning.
    binary.SetPosition(0);
    ReadComponent(&binary, read);
    EXPECT_EQ(read->GetText(), "1,234.50");
    EXPECT_EQ(read->GetConfirmedValue(), 1234.5);
    // Loading wrote the text while a handler was attached, yet no change was announced. The
    // SetValue below raises one, which shows that the handler was connected all along.
    EXPECT_EQ(changes.count, 0);
    read->SetValue(7);
    EXPECT_EQ(changes.count, 1);
}

TEST_F(UiEdits, AStreamedValueIsShownInTheFormatReadAfterIt)
{
    // The writer puts Value before DisplayFormat and IntegersOnly, and stores no text.
    const struct {
        const char* properties;
        const char* text;
        Extended value;
    } cases[] = {
        {"  Value = 1.5\n  DisplayFormat = '0.00'\n  IntegersOnly = False\n", "1.50", 1.5},
        {"  Value = 1234.5\n  DisplayFormat = ',0.00'\n  IntegersOnly = False\n", "1,234.50", 1234.5},
        {"  Value = 7\n", "7", 7},
        {"  Value = 2.6\n", "3", 3},
        {"  DisplayFormat = '0.00'\n  IntegersOnly = False\n", "0.00", 0},
    };
    // A value cannot be applied as soon as it is read. With 1.5 the field still takes whole
    // numbers at that point and would round it to 2 before IntegersOnly = False arrives, so the
    // value has to wait until all the properties are in. Without the later properties 2.6 does
    // become 3.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.properties);
        std::unique_ptr<TUiNumericEdit> read =
            LoadFromText<TUiNumericEdit>(String("object Price: TUiNumericEdit\n") + c.properties + "end\n");
        EXPECT_EQ(read->GetText(), c.text);
        EXPECT_EQ(read->GetConfirmedValue(), c.value);
        EXPECT_EQ(read->GetValue(), c.value);
    }
}

// The field counts what it shows: a value it would show as one number and read as
// another is refused where it is set, by the program or by a form; the one just inside
// is taken and reads back.
TEST_F(UiEdits, AValueTheFieldCannotShowIsRefusedWhereItIsSet)
{
    const Extended inf = std::numeric_limits<Extended>::infinity();
    const struct {
        Extended value;
        const char* format;   // nullptr: the default, whole numbers
        bool taken;
    } cases[] = {
        {999999999999999.0, nullptr, true},
        {-999999999999999.0, nullptr, true},
        {1e15, nullptr, false},
        {-1e15, nullptr, false},
        {1e20, nullptr, false},
        {inf, nullptr, false},
        {-inf, nullptr, false},
        {std::numeric_limits<Extended>::quiet_NaN(), nullptr, false},
        {1e20, "0.00E+00", true},
        {inf, "0.00E+00", false},
    };
    // The bound is fifteen digits: 999999999999999 is taken and 1e15, with sixteen, is not. A
    // format with an exponent lifts it for 1e20, but infinity is refused there too.
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.value << " " << (c.format ? c.format : "default"));
        TUiNumericEdit edit(nullptr);
        if (c.format) {
            edit.SetIntegersOnly(false);
            edit.SetDisplayFormat(c.format);
        }
        // 5 lies outside the limits set next on purpose: setting Min and Max does not touch the
        // value, and after a refused SetValue it must still be 5.
        edit.SetValue(5);
        edit.SetMin(-1);
        edit.SetMax(1);
        const String before = edit.GetText();
        if (c.taken) {
            edit.SetValue(c.value);
            EXPECT_EQ(edit.GetValue(), c.value);
        } else {
            EXPECT_THROW(edit.SetValue(c.value), ERangeError);
            EXPECT_EQ(edit.GetText(), before);
            EXPECT_EQ(edit.GetValue(), 5);
        }
        // The limits too: the range check would put them in the text.
        TUiNumericEdit limits(nullptr);
        if (c.format) {
            limits.SetIntegersOnly(false);
            limits.SetDisplayFormat(c.format);
        }
        limits.SetMin(-1);
        limits.SetMax(1);
        // For a taken value the second limit is set to the same number as the first, so the two do
        // not push each other away. For a refused one both limits must stay at -1 and 1.
        if (c.taken) {
            limits.SetMax(c.value);
            EXPECT_EQ(limits.GetMax(), c.value);
            limits.SetMin(c.value);
            EXPECT_EQ(limits.GetMin(), c.value);
        } else {
            EXPECT_THROW(limits.SetMax(c.value), ERangeError);
            EXPECT_THROW(limits.SetMin(c.value), ERangeError);
            EXPECT_EQ(limits.GetMin(), -1);
            EXPECT_EQ(limits.GetMax(), 1);
        }
    }
    // A limit taken is what a value beyond it is corrected to, and reads back.
    TUiNumericEdit widest(nullptr);
    widest.SetMin(-999999999999999.0);
    widest.SetMax(999999999999999.0);
    bool exceeded = false;
    // A value beyond a limit comes back as that limit. The argument itself could not be shown by
    // the field, but it does not have to be, since only the corrected number is used.
    EXPECT_EQ(widest.CheckValue(1e20, exceeded), 999999999999999.0);
    EXPECT_EQ(widest.CheckValue(-1e20, exceeded), -999999999999999.0);
    EXPECT_FALSE(exceeded);
    // A format or kind that would make the shown value unreadable is refused too.
    TUiNumericEdit scientific(nullptr);
    scientific.SetIntegersOnly(false);
    scientific.SetDisplayFormat("0.00E+00");
    scientific.SetValue(1e20);
    // Both changes are refused while 1e20 is shown: ",0.00" writes no exponent, and a whole-number
    // field reads none. Format, kind and value stay as they were.
    EXPECT_THROW(scientific.SetDisplayFormat(",0.00"), ERangeError);
    EXPECT_THROW(scientific.SetIntegersOnly(true), ERangeError);
    EXPECT_EQ(scientific.GetDisplayFormat(), "0.00E+00");
    EXPECT_FALSE(scientific.GetIntegersOnly());
    EXPECT_EQ(scientific.GetValue(), 1e20);
    // So is one that would make a limit unreadable.
    TUiNumericEdit limited(nullptr);
    limited.SetIntegersOnly(false);
    limited.SetDisplayFormat("0.00E+00");
    // The value itself is small here; the limit alone stands in the way, because the range check
    // could put 1e20 into the text.
    limited.SetMax(1e20);
    EXPECT_THROW(limited.SetDisplayFormat(",0.00"), ERangeError);
    EXPECT_THROW(limited.SetIntegersOnly(true), ERangeError);
    EXPECT_EQ(limited.GetDisplayFormat(), "0.00E+00");
    EXPECT_FALSE(limited.GetIntegersOnly());
    // Once the limit has fifteen digits, the same two changes are accepted.
    limited.SetMax(999999999999999.0);
    limited.SetDisplayFormat(",0.00");
    limited.SetIntegersOnly(true);
    EXPECT_EQ(limited.GetMax(), 999999999999999.0);

    // From a form: the same bound, checked once the format read after the value is known.
    std::unique_ptr<TUiNumericEdit> inside =
        LoadFromText<TUiNumericEdit>("object Count: TUiNumericEdit\n  Value = 999999999999999\nend\n");
    EXPECT_EQ(inside->GetValue(), 999999999999999.0);
    EXPECT_EQ(inside->GetConfirmedValue(), 999999999999999.0);
    // Checks that loading fails, not with which kind of exception.
    for (const char* value : {"1E15", "1E20"})
        EXPECT_ANY_THROW(LoadFromText<TUiNumericEdit>(String("object Count: TUiNumericEdit\n  Value = ") + value +
                                                      "\nend\n"))
            << value;
    // The value comes first in the text, when the field still has its default format and would
    // refuse 1E20. It loads because the bound is checked against the format that follows.
    std::unique_ptr<TUiNumericEdit> exponent = LoadFromText<TUiNumericEdit>(
        "object Count: TUiNumericEdit\n  Value = 1E20\n  DisplayFormat = '0.00E+00'\n  IntegersOnly = False\nend\n");
    EXPECT_EQ(exponent->GetValue(), 1e20);
}

// A whole-number field rounds a value one way, set by the program or read from a form.
TEST_F(UiEdits, AStreamedValueIsRoundedAsSettingItRounds)
{
    for (const Extended value : {2.5, 3.5, -2.5, 0.5, 2.4}) {
        SCOPED_TRACE(value);
        TUiNumericEdit set(nullptr);
        set.SetValue(value);
        // The form text needs a decimal point, and FloatToStr writes one because of the fixture's
        // separators.
        std::unique_ptr<TUiNumericEdit> read = LoadFromText<TUiNumericEdit>(
            "object Count: TUiNumericEdit\n  Value = " + FloatToStr(value) + "\nend\n");
        EXPECT_EQ(read->GetText(), set.GetText());
        EXPECT_EQ(read->GetValue(), set.GetValue());
        // The confirmed value must be the rounded one as well: 3 for 2.5, not the number that
        // stood in the form.
        EXPECT_EQ(read->GetConfirmedValue(), set.GetValue());
    }
}

namespace {

// A form that writes the components it owns, as a designed form does.
class TOwningForm : public TForm {
    TALO_CLASS(TOwningForm, TForm)
public:
    using TForm::TForm;
    // Hands on each component that Root owns, with or without a parent control. That is how the
    // pop-up menu, which is no visual control, gets into the stream next to the edit.
    void GetChildren(TGetChildProc Proc, TComponent* Root) override
    {
        for (Integer i = 0; i < GetComponentCount(); ++i)
            if (GetComponent(i)->GetOwner() == Root)
                Proc(GetComponent(i));
    }
};

} // namespace

TEST_F(UiEdits, TheFrameworksEditMembersAreStoredAndRead)
{
    // A form's pop-up menu, input method and dock events reach the edit through the form.
    TOwningForm form(nullptr);
    form.SetName("Caja");
    auto* menu = new TPopupMenu(&form);
    menu->SetName("Menu1");
    auto* edit = new TUiEdit(&form);
    edit->SetName("Nombre");
    // The constructor sets the owner, which GetChildren goes by; the parent is a separate link and
    // has to be set as well.
    edit->SetParent(&form);
    edit->SetPopupMenu(menu);
    edit->SetImeMode(imClose);
    edit->SetImeName("Pinyin");
    // The whole form is written, not the edit alone: the menu is stored as a reference by name,
    // and reading it back needs a component of that name in the same stream.
    const String text = StreamText(&form);
    for (const char* name : {"PopupMenu = Menu1", "ImeMode = imClose", "ImeName = 'Pinyin'"})
        EXPECT_NE(text.find(name), String::npos) << name << "\n" << text;
    TOwningForm read(nullptr);
    TStringStream source(text);
    TMemoryStream binary;
    ObjectTextToBinary(&source, &binary);
    binary.SetPosition(0);
    ReadComponent(&binary, &read);
    auto* copy = dynamic_cast<TUiEdit*>(read.FindComponent("Nombre"));
    ASSERT_NE(copy, nullptr);
    // The link must lead to the menu read along with the edit, not to the one on the first form.
    EXPECT_EQ(copy->GetPopupMenu(), read.FindComponent("Menu1"));
    EXPECT_EQ(copy->GetImeMode(), imClose);
    EXPECT_EQ(copy->GetImeName(), "Pinyin");
    // These two are only looked up as published properties; no handler is attached or streamed.
    for (const char* event : {"OnStartDock", "OnEndDock"})
        EXPECT_NE(GetPropInfo(copy, event), nullptr) << event;
}

/*
 * Drives radio buttons and check boxes the way a user and a program would, and checks their state,
 * click counts and looks. Each test places controls on a form, usually shows it, then sends mouse
 * and key input or calls setters. Input can check a button through a click or through focus, so
 * most tests park the focus on another control first. The picture tests read single pixels from
 * snapshots, and several finish by matching a whole snapshot with a reference file, for which
 * hover and focus must first be moved away.
 */
#include "ControlsTestSupport.h"

#include "controls/UiGlyphButton.h"
#include "controls/UiPanel.h"
#include "controls/UiTmSchema.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/WinApi.h"
#include "platform/ui/testing/TestRobot.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace controls_test;
using plat::test::MatchesReference;
using plat::test::Picture;
using plat::test::PlatformScope;
using plat::test::Snapshot;

namespace {

// Built anew for each test. The platform is set up before the theme sandbox and torn down after
// it, following the order of the members.
class UiGlyphButtons : public ::testing::Test {
protected:
    PlatformScope platform;
    ThemeSandbox sandbox;
};

// Counts a control's clicks.
struct Clicks {
    Integer count = 0;
    // The handler keeps a pointer to this object, so a Clicks must stay at its address for as long
    // as the control can still fire.
    TNotifyEvent Event()
    {
        return TNotifyEvent([this](TObject*) { ++count; });
    }
};

// Three radio buttons on a panel, none checked.
struct RadioGroup {
    TForm* form;
    TEdit* edit;
    TUiPanel* panel;
    TUiRadioButton* radios[3];
    // The buttons' handlers point into this array, so a RadioGroup must not be copied or moved
    // once it is built.
    Clicks clicks[3];

    RadioGroup()
    {
        form = NewForm(300, 140);
        edit = Place<TEdit>(form, TRect{4, 4, 100, 24});
        panel = Place<TUiPanel>(form, TRect{4, 30, 296, 136});
        for (Integer i = 0; i < 3; ++i) {
            // The buttons lie 30 apart and are 20 high. The third spans 70 to 90, within the
            // panel's height of 106.
            radios[i] = Place<TUiRadioButton>(panel, TRect{10, 10 + 30 * i, 150, 30 + 30 * i});
            radios[i]->SetCaption(String("Opcion ") + char('A' + i));
            radios[i]->OnClick = clicks[i].Event();
        }
        form->Show();
        // The focus starts outside the group, because a radio button that gets the focus from the
        // keyboard checks itself.
        edit->SetFocus();
    }
    std::vector<bool> Checked() const
    {
        return {radios[0]->GetChecked(), radios[1]->GetChecked(), radios[2]->GetChecked()};
    }
    std::vector<Integer> ClickCounts() const { return {clicks[0].count, clicks[1].count, clicks[2].count}; }
};

// A strip of Cells pictures of Size x Size side by side, picture n in kPictureColors[n],
// with the top-left pixel of each in the window-mask colour (lime).
const TColor kPictureColors[] = {clRed, clBlue, clYellow, clNavy, clPurple, clTeal, clMaroon, clFuchsia, clGray};

// cells must not exceed the nine entries of kPictureColors, as the loop indexes it without a
// check. Six cells of 13 give a bitmap of 78 x 13.
std::unique_ptr<TBitmap> PictureStrip(Integer cells, Integer size)
{
    auto strip = std::make_unique<TBitmap>();
    strip->SetPixelFormat(pf32bit);
    strip->SetSize(cells * size, size);
    TCanvas* c = strip->GetCanvas();
    for (Integer i = 0; i < cells; ++i) {
        c->GetBrush()->SetColor(kPictureColors[i]);
        c->FillRect(TRect{i * size, 0, (i + 1) * size, size});
        // Set after the fill, which would otherwise paint over it.
        c->SetPixels(i * size, 0, clLime);
    }
    return strip;
}

// A check box that counts the runs of its colour setters.
class CountingCheckBox : public TUiCheckBox {
public:
    explicit CountingCheckBox(TComponent* AOwner) : TUiCheckBox(AOwner) {}
    // Stays 0 as long as the values are written straight to the fields, which is how the frame
    // controller test tells the two routes apart.
    Integer setterRuns = 0;
    // The comma operator counts first and then runs the inherited setter, so the box behaves as
    // usual.
    void SetFillColor(TColor Value) override { ++setterRuns, TUiCheckBox::SetFillColor(Value); }
    void SetFrameColor(TColor Value) override { ++setterRuns, TUiCheckBox::SetFrameColor(Value); }
    void SetFocusColor(TColor Value) override { ++setterRuns, TUiCheckBox::SetFocusColor(Value); }
    void SetDisabledColor(TColor Value) override { ++setterRuns, TUiCheckBox::SetDisabledColor(Value); }
    void SetReadOnlyColor(TColor Value) override { ++setterRuns, TUiCheckBox::SetReadOnlyColor(Value); }
    void SetHotTrack(bool Value) override { ++setterRuns, TUiCheckBox::SetHotTrack(Value); }
};

} // namespace

// ---- radio buttons ------------------------------------------------------------------------------

TEST_F(UiGlyphButtons, CheckingARadioButtonUnchecksTheOthersOfItsParent)
{
    RadioGroup g;
    for (TUiRadioButton* r : g.radios)
        EXPECT_FALSE(r->GetTabStop());
    // Setting the property counts as a click for the button that becomes checked.
    g.radios[1]->SetChecked(true);
    EXPECT_EQ(g.Checked(), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(g.ClickCounts(), (std::vector<Integer>{0, 1, 0}));
    EXPECT_TRUE(g.radios[1]->GetTabStop());

    g.radios[2]->SetChecked(true);
    EXPECT_EQ(g.Checked(), (std::vector<bool>{false, false, true}));
    // Button 1 lost its check here without a click of its own: its count is still 1.
    EXPECT_EQ(g.ClickCounts(), (std::vector<Integer>{0, 1, 1}));
    EXPECT_FALSE(g.radios[1]->GetTabStop());
    // The tab stop travels with the check, so Tab enters the group at the checked button.
    EXPECT_TRUE(g.radios[2]->GetTabStop());

    // Clicking the checked one changes nothing.
    plat::test::Click(g.radios[2]);
    // Neither the state nor the counts move, since a click is reported only when the mouse changes
    // something.
    EXPECT_EQ(g.Checked(), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(g.ClickCounts(), (std::vector<Integer>{0, 1, 1}));

    // The mouse checks through the click, not through the focus it gives.
    const TPoint at = plat::test::ScreenPoint(g.radios[0]);
    plat::test::MouseDown(at);
    EXPECT_TRUE(g.radios[0]->Focused());
    // Pressing gives the focus but not yet the check, so a press that ends elsewhere does not have
    // to change the choice.
    EXPECT_FALSE(g.radios[0]->GetChecked());
    plat::test::MouseUp(at);
    EXPECT_EQ(g.Checked(), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(g.ClickCounts(), (std::vector<Integer>{1, 1, 1}));

    // A double click is a press, then OnDblClick.
    Integer doubleClicks = 0;
    g.radios[0]->OnDblClick = TNotifyEvent([&](TObject*) { ++doubleClicks; });
    plat::test::DoubleClick(g.radios[0]);
    EXPECT_EQ(doubleClicks, 1);
    // The button was already checked, so the presses of the double click add nothing to its count.
    EXPECT_EQ(g.ClickCounts(), (std::vector<Integer>{1, 1, 1}));

    // The window message must report the same state as the property, for callers that know only
    // the handle.
    EXPECT_EQ(SendMessage(g.radios[0]->GetHandle(), BM_GETCHECK, 0, 0), LRESULT(BST_CHECKED));
    EXPECT_EQ(SendMessage(g.radios[1]->GetHandle(), BM_GETCHECK, 0, 0), LRESULT(BST_UNCHECKED));
}

TEST_F(UiGlyphButtons, KeyboardFocusChecksARadioButton)
{
    RadioGroup g;
    // Tabbing in reaches the tab stop, which takes the check.
    g.radios[1]->SetTabStop(true);
    plat::test::PressKeys("Tab");
    EXPECT_TRUE(g.radios[1]->Focused());
    EXPECT_EQ(g.Checked(), (std::vector<bool>{false, true, false}));
    // Down clicks the focused button in place; Up moves within the group, checking.
    const Integer clicked = g.clicks[1].count;
    plat::test::PressKeys("Down");
    EXPECT_TRUE(g.radios[1]->Focused());
    EXPECT_EQ(g.Checked(), (std::vector<bool>{false, true, false}));
    // Unlike a mouse click on a checked button, the Down key reports a click even though the state
    // stays the same.
    EXPECT_EQ(g.clicks[1].count, clicked + 1);
    plat::test::PressKeys("Shift+Down");
    EXPECT_FALSE(g.radios[1]->Focused());
    // Shift+Down has moved the focus away, so it is brought back before the next key.
    g.radios[1]->SetFocus();
    plat::test::PressKeys("Up");
    EXPECT_TRUE(g.radios[0]->Focused());
    EXPECT_EQ(g.Checked(), (std::vector<bool>{true, false, false}));
    // The accelerator focuses and checks.
    g.radios[2]->SetCaption("&Efectivo");
    // The focus leaves the group first, so that the accelerator has to bring it back as well as
    // set the check.
    g.edit->SetFocus();
    plat::test::PressKeys("Alt+E");
    EXPECT_TRUE(g.radios[2]->Focused());
    EXPECT_EQ(g.Checked(), (std::vector<bool>{false, false, true}));
    // Down sent to the focused button clicks it in place.
    const Integer before = g.clicks[2].count;
    // The result 1 says that the button has used up the key, so it is not taken for moving the
    // focus too.
    EXPECT_EQ(g.radios[2]->Perform(CM_DIALOGKEY, VK_DOWN, 0), 1);
    EXPECT_EQ(g.clicks[2].count, before + 1);
}

TEST_F(UiGlyphButtons, AReadOnlyRadioGroupIgnoresTheUserButNotTheCode)
{
    RadioGroup g;
    g.radios[0]->SetChecked(true);
    // Set on one button but valid for the whole group, as the loop below confirms.
    g.radios[1]->SetReadOnly(true);
    for (TUiRadioButton* r : g.radios)
        EXPECT_TRUE(r->GetReadOnly());
    plat::test::Click(g.radios[2]);
    // Two user routes at once: neither receiving the focus nor pressing Space may move the check
    // away from button 0.
    g.radios[1]->SetFocus();
    plat::test::PressKeys("Space");
    EXPECT_EQ(g.Checked(), (std::vector<bool>{true, false, false}));
    g.radios[2]->SetChecked(true);
    EXPECT_EQ(g.Checked(), (std::vector<bool>{false, false, true}));
    // Lifted through a different button than the one that set it, which shows that the flag
    // belongs to the group and not to its first caller.
    g.radios[0]->SetReadOnly(false);
    for (TUiRadioButton* r : g.radios)
        EXPECT_FALSE(r->GetReadOnly());
}

// ---- check boxes ---------------------------------------------------------------------------------

TEST_F(UiGlyphButtons, CheckBoxClicksCycleThroughTheStates)
{
    struct Case {
        bool allowGrayed;
        std::vector<TCheckBoxState> states;   // after each click
    };
    // Both sequences start from an unchecked box. With grayed allowed, the cycle runs unchecked,
    // grayed, checked and back to unchecked, so the fourth click gives grayed again.
    const Case cases[] = {
        {false, {cbChecked, cbUnchecked, cbChecked}},
        {true, {cbGrayed, cbChecked, cbUnchecked, cbGrayed}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.allowGrayed ? "AllowGrayed" : "two states");
        TForm* form = NewForm(200, 60);
        auto* box = Place<TUiCheckBox>(form, TRect{4, 4, 150, 24});
        box->SetAllowGrayed(c.allowGrayed);
        Clicks clicks;
        box->OnClick = clicks.Event();
        form->Show();
        Integer n = 0;
        for (TCheckBoxState expected : c.states) {
            plat::test::Click(box);
            EXPECT_EQ(box->GetState(), expected);
            EXPECT_EQ(clicks.count, ++n);
            // Compared by number: this holds only while the enumerators of TCheckBoxState keep the
            // values of the system's BST_ constants.
            EXPECT_EQ(SendMessage(box->GetHandle(), BM_GETCHECK, 0, 0), LRESULT(expected));
            EXPECT_EQ(box->GetChecked(), expected == cbChecked);
        }
        // Deleted while clicks is still alive, because the box's handler points to it.
        delete form;
    }
}

TEST_F(UiGlyphButtons, CheckBoxKeys)
{
    TForm* form = NewForm(200, 80);
    auto* box = Place<TUiCheckBox>(form, TRect{4, 4, 150, 24});
    // The accelerator letter sits in the middle of the caption, so Alt+T has to be found there and
    // not only at the start.
    box->SetCaption("F9.&TP");
    auto* edit = Place<TEdit>(form, TRect{4, 30, 150, 50});
    Clicks clicks;
    box->OnClick = clicks.Event();
    form->Show();
    box->SetFocus();

    plat::test::PressKeys("Space");
    EXPECT_TRUE(box->GetChecked());
    // Key down and key up are sent separately to hold the box in its pressed state. Esc drops that
    // state, and the later release must not click: the count stays at 1.
    plat::test::KeyDown(VK_SPACE);
    EXPECT_TRUE(box->GetPressed());
    plat::test::PressKeys("Esc");
    EXPECT_FALSE(box->GetPressed());
    plat::test::KeyUp(VK_SPACE);
    EXPECT_TRUE(box->GetChecked());
    EXPECT_EQ(clicks.count, 1);

    // Code toggles it as the dialogs' F-keys do: a click each time.
    box->SetChecked(false);
    box->SetChecked(true);
    // One click from Space and one from each of the two setter calls: 1 + 2 = 3.
    EXPECT_EQ(clicks.count, 3);

    edit->SetFocus();
    plat::test::PressKeys("Alt+T");
    EXPECT_TRUE(box->Focused());
    // The box was checked by the code above, so the accelerator's click unchecks it while it also
    // takes the focus.
    EXPECT_FALSE(box->GetChecked());

    box->SetReadOnly(true);
    plat::test::PressKeys("Space");
    plat::test::Click(box);
    EXPECT_FALSE(box->GetChecked());

    // Read-only is still on: it blocks changes of the state but not moving on with Enter.
    box->SetTabOnEnter(true);
    plat::test::PressKeys("Enter");
    EXPECT_TRUE(edit->Focused());
}

TEST_F(UiGlyphButtons, CustomGlyphStripsGiveThePictureOfTheState)
{
    TForm* form = NewForm(200, 80);
    auto* radio = Place<TUiRadioButton>(form, TRect{4, 4, 150, 24});
    // A radio button's strip holds two pictures per group, a check box's three. The glyph width
    // follows from the count: 78 / 6 = 13 here and 144 / 9 = 16 for the box.
    std::unique_ptr<TBitmap> six = PictureStrip(6, 13);
    radio->SetCustomGlyphs(six.get());
    EXPECT_TRUE(radio->GetUseCustomGlyphs());
    EXPECT_EQ(radio->GetGlyphWidth(), 13);
    EXPECT_EQ(radio->GetGlyphHeight(), 13);
    auto* box = Place<TUiCheckBox>(form, TRect{4, 30, 150, 50});
    std::unique_ptr<TBitmap> nine = PictureStrip(9, 16);
    box->SetCustomGlyphs(nine.get());
    EXPECT_EQ(box->GetGlyphWidth(), 16);
    form->Show();

    // Probed in the middle of the glyph; its top-left pixel shows the window colour.
    auto shown = [](TUiCustomGlyphButton* b) {
        const TRect g = b->GlyphRect();
        const Picture pic = Snapshot(b);
        EXPECT_EQ(pic.ColorAt(g.Left, g.Top), Rgb(clWindow));
        return pic.ColorAt(g.Left + 6, g.Top + 6);
    };
    EXPECT_EQ(shown(radio), Rgb(kPictureColors[0]));
    radio->SetChecked(true);
    EXPECT_EQ(shown(radio), Rgb(kPictureColors[1]));
    radio->SetEnabled(false);
    // Checked and disabled: the third group of two, second picture, 2 * 2 + 1 = 5.
    EXPECT_EQ(shown(radio), Rgb(kPictureColors[5]));
    box->SetAllowGrayed(true);
    box->SetState(cbGrayed);
    // The order within a group is unchecked, checked, grayed, so grayed is picture 2.
    EXPECT_EQ(shown(box), Rgb(kPictureColors[2]));
    plat::test::MouseDown(plat::test::ScreenPoint(box));
    // Held down, the box uses the second group: 1 * 3 + 2 = 5.
    EXPECT_EQ(shown(box), Rgb(kPictureColors[5]));
    // Releasing the button completes a click, which takes the grayed box to checked. Disabled and
    // checked is then 2 * 3 + 1 = 7.
    plat::test::MouseUp(plat::test::ScreenPoint(box));
    box->SetEnabled(false);
    EXPECT_EQ(shown(box), Rgb(kPictureColors[7]));   // checked, disabled

    TBitmap empty;
    // An empty bitmap turns custom pictures off, and the width is then that of the built-in glyph.
    radio->SetCustomGlyphs(&empty);
    EXPECT_FALSE(radio->GetUseCustomGlyphs());
    EXPECT_EQ(radio->GetGlyphWidth(), 13);
}

TEST_F(UiGlyphButtons, TheFrameControllerFillsTheFieldsWithoutSetters)
{
    TForm* form = NewForm(200, 80);
    auto* controller = new TUiFrameController(form);
    controller->SetColor(TColor(0x00E0FFFF));
    controller->SetFrameColor(clNavy);
    controller->SetFocusColor(clYellow);
    auto* box = new CountingCheckBox(form);
    box->SetParent(form);
    // Attached while the controller already holds colours, to show that attaching alone copies
    // none of them.
    box->SetFrameController(controller);
    // Nothing is taken while the controller shows no frames.
    EXPECT_FALSE(box->GetHotTrack());
    EXPECT_EQ(box->GetFillColor(), clWindow);
    // Hot tracking makes the controller's frame visible, and from then on its values reach the
    // box, including the colours set earlier.
    controller->SetFrameHotTrack(true);
    controller->SetFrameHotColor(clRed);
    EXPECT_TRUE(controller->GetFrameVisible());
    EXPECT_TRUE(box->GetHotTrack());
    EXPECT_EQ(box->GetFillColor(), TColor(0x00E0FFFF));
    EXPECT_EQ(box->GetFrameColor(), clNavy);
    EXPECT_EQ(box->GetFocusColor(), clYellow);
    EXPECT_EQ(box->GetHotTrackStyle(), htsFrame);
    EXPECT_EQ(box->GetHotTrackColor(), clRed);
    // All the values above arrived without one call of the overridden setters.
    EXPECT_EQ(box->setterRuns, 0);
    // Only what the notifications allow.
    box->SetFrameControllerNotifications(TUiFrameControllerNotifications{fcpFrameColor});
    controller->SetColor(clWhite);
    controller->SetFrameColor(clMaroon);
    // The white set on the controller is held back because only the frame colour is allowed
    // through. The box keeps the fill it already had.
    EXPECT_EQ(box->GetFillColor(), TColor(0x00E0FFFF));
    EXPECT_EQ(box->GetFrameColor(), clMaroon);
    // The box must drop its pointer when the controller goes, or it would be left pointing at a
    // deleted object.
    delete controller;
    EXPECT_EQ(box->GetFrameController(), nullptr);
}

TEST_F(UiGlyphButtons, AnActionsCheckedReachesTheBoxWithoutAClick)
{
    TForm* form = NewForm(200, 80);
    auto* action = new TAction(form);
    action->SetCaption("Ticket");
    auto* box = Place<TUiCheckBox>(form, TRect{4, 4, 150, 24});
    Clicks clicks;
    // Linking already hands over the caption, which is why the box needs no text of its own.
    box->SetAction(action);
    box->OnClick = clicks.Event();
    EXPECT_EQ(box->GetCaption(), "Ticket");
    action->SetChecked(true);
    EXPECT_TRUE(box->GetChecked());
    action->SetChecked(false);
    EXPECT_FALSE(box->GetChecked());
    // Changes that come from the action are silent, in contrast to the box's own SetChecked, which
    // counts as a click.
    EXPECT_EQ(clicks.count, 0);
    EXPECT_TRUE(box->CheckedFromAction());
    // Once the box shows something else, the link lets go of Checked.
    box->SetChecked(true);
    // The action says False and the box True. As the two differ, the value is the box's own and
    // has to be written to the form.
    EXPECT_FALSE(box->CheckedFromAction());
    EXPECT_NE(StreamText(box).find("Checked = True"), String::npos);
    // Both are True again, so the value counts as the action's once more and is left out of the
    // stream.
    action->SetChecked(true);
    EXPECT_EQ(StreamText(box).find("Checked = "), String::npos);
}

TEST_F(UiGlyphButtons, OldFormsSaidFlatForTheHotTrackLook)
{
    // The text never mentions HotTrack, and a new box has it off, so the value can only come from
    // the old property name.
    std::unique_ptr<TUiCheckBox> box = LoadFromText<TUiCheckBox>("object Box: TUiCheckBox\n  Flat = True\nend\n");
    EXPECT_TRUE(box->GetHotTrack());
}

// ---- pictures -----------------------------------------------------------------------------------

TEST_F(UiGlyphButtons, HotTrackGlyphsAsTheFormsUseThem)
{
    TForm* form = NewForm(330, 60, clBtnFace);
    auto* edit = Place<TEdit>(form, TRect{200, 34, 320, 54});
    auto* ticket = Place<TUiCheckBox>(form, TRect{4, 4, 100, 24});
    ticket->SetCaption("F9.TP");
    auto* stopped = Place<TUiCheckBox>(form, TRect{104, 4, 200, 24});
    stopped->SetCaption("Inactivo");
    stopped->SetChecked(true);
    auto* local = Place<TUiRadioButton>(form, TRect{204, 4, 300, 24});
    local->SetCaption("Local");
    local->SetChecked(true);
    // Taller than the others, 30 pixels, so that vertical centring gives a visible offset: (30 -
    // 13) / 2 = 8.
    auto* below = Place<TUiRadioButton>(form, TRect{4, 28, 60, 58});
    below->SetCaption("A4");
    below->SetAlignmentVertical(avCenter);
    auto* left = Place<TUiCheckBox>(form, TRect{64, 28, 190, 48});
    left->SetCaption("Glyph right");
    left->SetAlignment(taLeftJustify);
    // The list is typed by the common base class, so that check boxes and radio buttons go through
    // the same setters.
    for (TUiCustomGlyphButton* b : std::vector<TUiCustomGlyphButton*>{ticket, stopped, local, below, left}) {
        b->SetHotTrack(true);
        b->SetFrameColor(clNavy);
        b->SetHighlightColor(clGreen);
    }
    form->Show();
    edit->SetFocus();

    // The check box glyph: outline in the frame colour, tick in the highlight colour.
    const TRect g = stopped->GlyphRect();
    EXPECT_EQ(g, TRect(0, 2, 13, 15));
    // The box is 190 - 64 = 126 wide, and the glyph ends at its right edge.
    EXPECT_EQ(left->GlyphRect(), TRect(126 - 13, 2, 126, 15));
    EXPECT_EQ(below->GlyphRect().Top, (30 - 13) / 2);
    const Picture checked = Snapshot(stopped);
    EXPECT_EQ(checked.ColorAt(0, 2), Rgb(clNavy));
    EXPECT_EQ(checked.ColorAt(12, 14), Rgb(clNavy));
    // The sums spell out the offsets: the glyph starts at y = 2, its outline takes 1, and the tick
    // passes through (5, 6) of the field inside. That is pixel (6, 9).
    EXPECT_EQ(checked.ColorAt(1 + 5, 2 + 1 + 6), Rgb(clGreen));
    // Inside the outline but off the tick, so the window colour shows.
    EXPECT_EQ(checked.ColorAt(1 + 1, 2 + 1 + 1), Rgb(clWindow));

    // Hovered: the glyph's hover ring appears.
    const Picture before = Snapshot(ticket);
    plat::test::MoveTo(ticket, TPoint{6, 8});
    EXPECT_TRUE(ticket->GetMouseOver());
    EXPECT_NE(Snapshot(ticket).ColorAt(2, 4), before.ColorAt(2, 4));
    // Takes the pointer off the box, so that the hover ring does not get into the later pictures.
    plat::test::MoveMouse(TPoint{700, 700});
    // Focused: a dotted frame around the caption.
    ticket->SetFocus();
    const Picture focused = Snapshot(ticket);
    const TRect caption = ticket->CaptionRect();
    // The dotted frame runs just outside the caption, hence the row above its top.
    EXPECT_EQ(focused.ColorAt(caption.Left, caption.Top - 1), Rgb(clBlack));
    // The focus goes back to the edit, otherwise the dotted frame would be part of the reference
    // picture.
    edit->SetFocus();
    EXPECT_TRUE(MatchesReference(Snapshot(form), ReferencePath("glyph-buttons-hottrack.png")));
}

TEST_F(UiGlyphButtons, TransparentRadioButtonsOverAGradient)
{
    TForm* form = NewForm(200, 60, clWhite);
    auto* back = Place<TUiPanel>(form, TRect{0, 0, 200, 60});
    back->SetBorderOuter(fsNone);
    back->SetVisualStyle(vsGradient);
    back->SetGradientColorStyle(gcsCustom);
    back->SetGradientColorStart(clWhite);
    back->SetGradientColorStop(clTeal);
    back->SetGradientDirection(gdVerticalEnd);
    auto* classic = Place<TUiRadioButton>(back, TRect{10, 6, 190, 26});
    classic->SetCaption("Ticket");
    classic->SetTransparent(true);
    classic->SetChecked(true);
    auto* hot = Place<TUiRadioButton>(back, TRect{10, 32, 190, 52});
    hot->SetCaption("Documento A4");
    hot->SetTransparent(true);
    hot->SetHotTrack(true);
    form->Show();
    // Keeps the focus off both radio buttons, so that neither checks itself nor draws a focus
    // frame.
    back->SetFocus();

    // The gradient changes along x only: row 29, between the buttons, shows what lies
    // under them. It runs on under the caption, to the right edge of each button.
    const Picture panel = Snapshot(back);
    // The first button ends at row 26 and the second starts at row 32, so no button covers this
    // row.
    const Integer clearRow = 29;
    for (TUiRadioButton* r : {classic, hot}) {
        const Picture pic = Snapshot(r);
        // Both buttons start at x = 10 on the panel, so their column 170 lies over the panel's
        // column 180.
        EXPECT_EQ(pic.At(170, 2), panel.At(180, clearRow));
        EXPECT_EQ(pic.At(40, 18), panel.At(50, clearRow));
    }
    // The outline of the hot-track circle is softened into the gradient.
    const Picture h = Snapshot(hot);
    // Column 4 of the button lies over column 14 of the panel, so the gradient colour is read
    // there.
    const COLORREF under = panel.ColorAt(hot->GetLeft() + 4, clearRow);
    // The weight 128 mixes the outline about half and half with that colour. A fixed background
    // colour would leave a visible fringe on the gradient.
    EXPECT_EQ(h.ColorAt(4, 2), Rgb(BlendedColor(clBtnShadow, TColor(under), 128)));
    EXPECT_TRUE(MatchesReference(Snapshot(back), ReferencePath("radio-transparent.png")));
}

TEST_F(UiGlyphButtons, ClassicAndThemedGlyphStates)
{
    // Classic: the system's drawing, unchecked, checked, grayed and disabled.
    {
        TForm* form = NewForm(360, 30, clBtnFace);
        auto* edit = Place<TEdit>(form, TRect{330, 4, 356, 25});
        std::vector<TUiCustomGlyphButton*> all;
        // The first three are check boxes in the states 0 to 2, the last two radio buttons, of
        // which only the fifth is checked. They stand 64 apart, so the last ends at x = 320, short
        // of the edit.
        for (Integer i = 0; i < 5; ++i) {
            TUiCustomGlyphButton* b;
            if (i < 3) {
                auto* box = Place<TUiCheckBox>(form, TRect{4 + 64 * i, 6, 64 + 64 * i, 26});
                box->SetAllowGrayed(true);
                box->SetState(TCheckBoxState(i));
                b = box;
            } else {
                auto* radio = Place<TUiRadioButton>(form, TRect{4 + 64 * i, 6, 64 + 64 * i, 26});
                radio->SetChecked(i == 4);
                b = radio;
            }
            b->SetCaption("Op");
            all.push_back(b);
        }
        // Disables the checked box, so the picture includes a disabled tick.
        all[1]->SetEnabled(false);
        form->Show();
        edit->SetFocus();
        // The classic box: a sunken square on the window colour.
        const Picture box = Snapshot(all[0]);
        EXPECT_EQ(box.ColorAt(0, 2), Rgb(clBtnShadow));
        EXPECT_EQ(box.ColorAt(6, 8), Rgb(clWindow));
        EXPECT_TRUE(MatchesReference(Snapshot(form), ReferencePath("glyph-buttons-classic.png")));
        // The classic form goes before the theme is switched on, so none of its controls sees the
        // change.
        delete form;
    }
    // Themed: the theme's parts for each state.
    ThemeSandbox themed(true);
    TForm* form = NewForm(230, 30, clBtnFace);
    auto* edit = Place<TEdit>(form, TRect{200, 4, 226, 25});
    auto* box = Place<TUiCheckBox>(form, TRect{4, 6, 94, 26});
    box->SetCaption("Caja");
    auto* radio = Place<TUiRadioButton>(form, TRect{100, 6, 190, 26});
    radio->SetCaption("Radio");
    form->Show();
    edit->SetFocus();
    // Gives the fill the test theme uses for a part and state. As each expected state is looked up
    // by number, a wrong state shows up as a wrong colour.
    auto fill = [](Integer part, Integer state) {
        return plat::uxtheme::TestThemeColor("button", part, state, plat::uxtheme::TestColor::Fill);
    };
    EXPECT_EQ(Snapshot(box).ColorAt(6, 8), fill(BP_CHECKBOX, 1));
    box->SetAllowGrayed(true);
    box->SetState(cbGrayed);
    // The states come in groups of four: normal, hot, pressed, disabled. The groups run unchecked,
    // checked, grayed, so grayed and normal is 2 * 4 + 1 = 9, and disabled below is 2 * 4 + 4 =
    // 12.
    EXPECT_EQ(Snapshot(box).ColorAt(6, 8), fill(BP_CHECKBOX, 9));
    box->SetEnabled(false);
    EXPECT_EQ(Snapshot(box).ColorAt(6, 8), fill(BP_CHECKBOX, 12));
    EXPECT_EQ(Snapshot(radio).ColorAt(6, 8), fill(BP_RADIOBUTTON, 1));
    plat::test::MoveTo(radio, TPoint{6, 8});
    EXPECT_EQ(Snapshot(radio).ColorAt(6, 8), fill(BP_RADIOBUTTON, 2));
    radio->SetChecked(true);
    // The pointer is still over the button, so checked and hot is 1 * 4 + 2 = 6.
    EXPECT_EQ(Snapshot(radio).ColorAt(6, 8), fill(BP_RADIOBUTTON, 6));
    // Ends the hover, so the reference picture shows the radio button in its normal checked state.
    plat::test::MoveMouse(TPoint{700, 700});
    EXPECT_TRUE(MatchesReference(Snapshot(form), ReferencePath("glyph-buttons-themed.png")));
}

TEST_F(UiGlyphButtons, TheGlyphSideFollowsRightToLeftReading)
{
    // At the right when reading left to right with taLeftJustify, or right to left with
    // taRightJustify; the caption lies on the other side.
    struct Case {
        TBiDiMode mode;
        TAlignment alignment;
        bool atRight;
    };
    // All three right-to-left modes mirror the side, including the two whose names suggest that
    // alignment is left alone.
    const Case cases[] = {
        {bdLeftToRight, taLeftJustify, true},          {bdLeftToRight, taRightJustify, false},
        {bdRightToLeft, taLeftJustify, false},         {bdRightToLeft, taRightJustify, true},
        {bdRightToLeftNoAlign, taLeftJustify, false},  {bdRightToLeftNoAlign, taRightJustify, true},
        {bdRightToLeftReadingOnly, taLeftJustify, false}, {bdRightToLeftReadingOnly, taRightJustify, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.mode)) + " " + std::to_string(int(c.alignment)));
        // Has no parent and is never shown: the rectangles must be right from the bounds and
        // properties alone.
        TUiCheckBox box(nullptr);
        box.SetBounds(0, 0, 140, 17);
        box.SetBiDiMode(c.mode);
        box.SetAlignment(c.alignment);
        // At the right, the glyph's left edge is the box width less the glyph: with a glyph 13
        // wide, 140 - 13 = 127.
        EXPECT_EQ(box.GlyphRect().Left, c.atRight ? 140 - box.GetGlyphWidth() : 0);
        // A gap between caption and glyph is allowed, an overlap is not.
        if (c.atRight)
            EXPECT_LE(box.CaptionRect().Right, box.GlyphRect().Left);
        else
            EXPECT_GE(box.CaptionRect().Left, box.GlyphRect().Right);
    }
}

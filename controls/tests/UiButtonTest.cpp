/*
 * Drives the push buttons with simulated mouse and key input and checks their state, their layout
 * and the pixels they paint. A typical test places buttons on a fresh form, sets their properties,
 * shows the form, sends input, then reads getters, click counters or a snapshot of the window.
 * Tests of kinds, glyph counts and streaming need no input and work on the objects alone. Input is
 * stateful: a press, a held key, the pointer's position and the focus carry over to the following
 * steps, so the order of statements within a test matters.
 */
#include "ControlsTestSupport.h"

#include "controls/UiButton.h"
#include "controls/UiTmSchema.h"
#include "platform/gfx/ImageList.h"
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

// Each test gets its own fixture object. Members are built in declaration order and destroyed in
// reverse, so the sandbox is set up after the platform scope and is gone before it.
class UiButtons : public ::testing::Test {
protected:
    PlatformScope platform;
    ThemeSandbox sandbox;
};

// Counts the clicks of a button.
struct ClickCounter {
    // Runs on over a test's steps and is never reset, so the expected values are totals: a step
    // that must not click expects the previous number again.
    Integer clicks = 0;
    TNotifyEvent Event()
    {
        // The handler captures this counter's address, so the counter must stay where it is and
        // outlive any click that can still reach the button.
        return TNotifyEvent([this](TObject*) { ++clicks; });
    }
};

// A strip of Cells pictures of 16 x 16, picture n filled with kCellColors[n]; the bottom
// row is fuchsia, the strip's transparent colour.
const TColor kCellColors[] = {clRed, clLime, clBlue, clYellow, clAqua};

// A width of 0 means 16 pixels per cell, so 2 cells give 32 x 16. With 0 cells and a given width
// the bitmap is plain fuchsia, which suits tests that look at the size alone. Cells may be at most
// 5, the length of kCellColors, as the index is not checked. The caller owns the result.
std::unique_ptr<TBitmap> ColourStrip(Integer cells, Integer width = 0, Integer height = 16)
{
    auto strip = std::make_unique<TBitmap>();
    strip->SetPixelFormat(pf32bit);
    strip->SetSize(width ? width : cells * 16, height);
    TCanvas* c = strip->GetCanvas();
    c->GetBrush()->SetColor(clFuchsia);
    c->FillRect(TRect{0, 0, strip->GetWidth(), height});
    for (Integer i = 0; i < cells; ++i) {
        c->GetBrush()->SetColor(kCellColors[i]);
        // Stops one row short of the height, which leaves the fuchsia filled above visible as the
        // bottom row.
        c->FillRect(TRect{i * 16, 0, i * 16 + 16, height - 1});
    }
    return strip;
}

// Integer division rounds an odd sum towards zero: {7, 12, 23, 28} gives (15, 20).
TPoint Middle(const TRect& r)
{
    return TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
}

// The caption's height with word break in a width, as the buttons measure it.
Integer CaptionHeight(TFont* font, const String& caption, Integer width)
{
    // The screen's device context serves for measuring. The old font has to be selected back
    // before the context is released, because the context is shared and must not keep a font owned
    // by the caller.
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font->GetHandle());
    TRect r{0, 0, width, 0};
    // With DT_CALCRECT nothing is drawn; the call grows the rectangle downwards from its zero
    // height to fit the wrapped text, and that height is the result.
    DrawText(dc, caption.c_str(), Integer(caption.size()), &r, DT_CALCRECT | DT_WORDBREAK);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return r.Height();
}

} // namespace

// ---- the state machine ----------------------------------------------------------------------------

TEST_F(UiButtons, APressClicksOnlyWhenReleasedOverTheButton)
{
    // The button is 75 x 25, which the offsets passed to ScreenPoint below rely on.
    TForm* form = NewForm(200, 100);
    auto* button = Place<TUiButton>(form, TRect{20, 20, 95, 45});
    ClickCounter counter;
    button->OnClick = counter.Event();
    form->Show();
    const TPoint inside = plat::test::ScreenPoint(button);
    // 75 pixels beyond the right edge but still over the form, which is far enough to release the
    // pressed look.
    const TPoint outside = plat::test::ScreenPoint(button, TPoint{150, 12});

    plat::test::MouseDown(inside);
    EXPECT_TRUE(button->Focused());
    EXPECT_TRUE(button->GetPressed());
    plat::test::MoveMouse(outside);
    EXPECT_FALSE(button->GetPressed());
    plat::test::MouseUp(outside);
    EXPECT_EQ(counter.clicks, 0);
    // A release outside ends the tracking as well; otherwise later mouse moves would still be
    // taken as part of the press.
    EXPECT_FALSE(button->GetTracking());

    // Leaving and coming back within one press restores the pressed look, and the release then
    // counts as a click.
    plat::test::MouseDown(inside);
    plat::test::MoveMouse(outside);
    plat::test::MoveMouse(inside);
    EXPECT_TRUE(button->GetPressed());
    plat::test::MouseUp(inside);
    EXPECT_EQ(counter.clicks, 1);
    EXPECT_FALSE(button->GetPressed());

    // While held, the row just below the button still counts as on it; releasing there
    // does not click.
    const TPoint belowEdge = plat::test::ScreenPoint(button, TPoint{30, 25});
    // Rows 0 to 24 belong to the button, so y = 25 is the first one outside. The pressed look
    // tolerates it, while the click needs the release to be inside, so the counter stays at 1.
    plat::test::MouseDown(inside);
    plat::test::MoveMouse(belowEdge);
    EXPECT_TRUE(button->GetPressed());
    plat::test::MouseUp(belowEdge);
    EXPECT_EQ(counter.clicks, 1);
}

TEST_F(UiButtons, SpaceClicksWhenReleasedOnTheButton)
{
    TForm* form = NewForm(200, 100);
    auto* button = Place<TUiButton>(form, TRect{20, 20, 95, 45});
    auto* other = Place<TUiButton>(form, TRect{100, 20, 175, 45});
    ClickCounter counter;
    button->OnClick = counter.Event();
    form->Show();
    button->SetFocus();

    // The press alone only shows the button pressed; the click comes with the key's release.
    plat::test::KeyDown(VK_SPACE);
    EXPECT_TRUE(button->GetPressed());
    plat::test::KeyUp(VK_SPACE);
    EXPECT_EQ(counter.clicks, 1);
    EXPECT_FALSE(button->GetPressed());

    // Focus leaves while the key is held, so the first release goes to the other button. The
    // second release arrives with no press before it on this button. Neither may click, and the
    // lost focus must have cleared the pressed state.
    plat::test::KeyDown(VK_SPACE);
    other->SetFocus();
    plat::test::KeyUp(VK_SPACE);
    button->SetFocus();
    plat::test::KeyUp(VK_SPACE);
    EXPECT_EQ(counter.clicks, 1);
    EXPECT_FALSE(button->GetPressed());
}

TEST_F(UiButtons, EnterAndEscapeClickTheDefaultAndCancelButtons)
{
    TForm* form = NewForm(300, 100);
    auto* edit = Place<TEdit>(form, TRect{4, 4, 100, 24});
    auto* ok = Place<TUiButton>(form, TRect{4, 40, 79, 65});
    auto* cancel = Place<TUiButton>(form, TRect{90, 40, 165, 65});
    auto* other = Place<TUiButton>(form, TRect{180, 40, 255, 65});
    ok->SetDefault(true);
    cancel->SetCancel(true);
    ClickCounter okClicks, cancelClicks, otherClicks;
    ok->OnClick = okClicks.Event();
    cancel->OnClick = cancelClicks.Event();
    other->OnClick = otherClicks.Event();
    form->Show();
    edit->SetFocus();
    // With the focus in an edit, which does not compete for Enter, the default button is the
    // active one.
    EXPECT_TRUE(ok->GetActive());

    plat::test::PressKeys("Enter");
    EXPECT_EQ(okClicks.clicks, 1);
    // A modifier held with Enter turns the default click off, so the count stays at 1 through all
    // three rounds.
    for (const char* held : {"Ctrl+Enter", "Shift+Enter", "Alt+Enter"}) {
        SCOPED_TRACE(held);
        plat::test::PressKeys(held);
        EXPECT_EQ(okClicks.clicks, 1);
    }
    plat::test::PressKeys("Esc");
    EXPECT_EQ(cancelClicks.clicks, 1);

    // Another button with the focus takes Enter; the default one is drawn inactive.
    other->SetFocus();
    EXPECT_FALSE(ok->GetActive());
    EXPECT_TRUE(other->GetActive());
    plat::test::PressKeys("Enter");
    EXPECT_EQ(otherClicks.clicks, 1);
    EXPECT_EQ(okClicks.clicks, 1);

    edit->SetFocus();
    EXPECT_TRUE(ok->GetActive());
    // Clearing Default takes the active look away at once, without a change of focus, and Enter in
    // the edit then clicks nothing.
    ok->SetDefault(false);
    EXPECT_FALSE(ok->GetActive());
    plat::test::PressKeys("Enter");
    EXPECT_EQ(okClicks.clicks, 1);
}

TEST_F(UiButtons, EveryClickWritesTheFormsModalResult)
{
    TForm* form = NewForm(200, 100);
    auto* yes = Place<TUiButton>(form, TRect{4, 4, 79, 29});
    auto* plain = Place<TUiButton>(form, TRect{90, 4, 165, 29});
    yes->SetModalResult(mrYes);
    form->Show();
    // The form is shown with Show, not modally, so the result can be read after the click without
    // a modal loop acting on it.
    plat::test::Click(yes);
    EXPECT_EQ(form->GetModalResult(), mrYes);
    // A button without a result writes its 0 too, which overwrites the mrYes left by the click
    // before.
    plat::test::Click(plain);
    EXPECT_EQ(form->GetModalResult(), 0);
    // Calling Click directly writes the result as well, so code that clicks a button without the
    // mouse gets the same effect.
    yes->Click();
    EXPECT_EQ(form->GetModalResult(), mrYes);
}

TEST_F(UiButtons, AcceleratorsClickAndDisabledButtonsIgnoreEverything)
{
    TForm* form = NewForm(300, 100);
    auto* edit = Place<TEdit>(form, TRect{4, 4, 100, 24});
    auto* save = Place<TUiButton>(form, TRect{4, 40, 79, 65});
    // The ampersand marks G as the accelerator; Alt+G clicks the button while the focus stays in
    // the edit.
    save->SetCaption("&Guardar");
    // Being both default and cancel lets this one button answer Enter and Esc, so the disabled
    // part below covers both keys with a single counter.
    save->SetDefault(true);
    save->SetCancel(true);
    ClickCounter counter;
    save->OnClick = counter.Event();
    form->Show();
    edit->SetFocus();
    plat::test::PressKeys("Alt+G");
    EXPECT_EQ(counter.clicks, 1);

    // Tries accelerator, default key, cancel key and mouse in turn. The count must stay at the 1
    // from before, and the mouse click must neither take the focus nor leave the button pressed.
    save->SetEnabled(false);
    plat::test::PressKeys("Alt+G");
    plat::test::PressKeys("Enter");
    plat::test::PressKeys("Esc");
    plat::test::Click(save);
    EXPECT_EQ(counter.clicks, 1);
    EXPECT_FALSE(save->Focused());
    EXPECT_FALSE(save->GetPressed());
}

TEST_F(UiButtons, GroupButtonsKeepOneDownUnlessAllMayBeUp)
{
    struct Step {
        const char* action;   // "click n" or "up n"
        Integer button;
        // Expected state of all three buttons after the step, so that a change in a neighbour is
        // noticed too.
        bool down[3];
    };
    struct Case {
        bool allowAllUp;
        std::vector<Step> steps;
    };
    // With one button forced down, a second click on button 1 and SetDown(false) both leave it
    // down; only a click on another button raises it. With AllowAllUp, the second click on button
    // 0 raises it and SetDown(false) works.
    const Case cases[] = {
        {false,
         {{"click", 0, {true, false, false}},
          {"click", 1, {false, true, false}},
          {"click", 1, {false, true, false}},
          {"up", 1, {false, true, false}},
          {"click", 2, {false, false, true}}}},
        {true,
         {{"click", 0, {true, false, false}},
          {"click", 0, {false, false, false}},
          {"click", 1, {false, true, false}},
          {"up", 1, {false, false, false}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.allowAllUp ? "AllowAllUp" : "one stays down");
        TForm* form = NewForm(300, 100);
        TUiButton* buttons[3];
        for (Integer i = 0; i < 3; ++i) {
            buttons[i] = Place<TUiButton>(form, TRect{4 + 80 * i, 4, 79 + 80 * i, 29});
            buttons[i]->SetGroupIndex(1);
        }
        // Set on one of them, the whole group takes it.
        buttons[2]->SetAllowAllUp(c.allowAllUp);
        form->Show();
        for (const Step& s : c.steps) {
            SCOPED_TRACE(std::string(s.action) + " " + std::to_string(s.button));
            if (std::string(s.action) == "click")
                plat::test::Click(buttons[s.button]);
            else
                buttons[s.button]->SetDown(false);
            for (Integer i = 0; i < 3; ++i)
                EXPECT_EQ(buttons[i]->GetDown(), s.down[i]) << "button " << i;
        }
        // Each case starts from a new form, so no group member or down state carries over from the
        // one before.
        delete form;
    }
    // Without a group a button is never down; Enter does not toggle a group button.
    TForm* form = NewForm(200, 60);
    auto* loose = Place<TUiButton>(form, TRect{4, 4, 79, 29});
    // The group index is 0 here by default, and the request to go down is dropped.
    loose->SetDown(true);
    EXPECT_FALSE(loose->GetDown());
    auto* grouped = Place<TUiButton>(form, TRect{90, 4, 165, 29});
    grouped->SetGroupIndex(3);
    form->Show();
    grouped->SetFocus();
    plat::test::PressKeys("Enter");
    EXPECT_FALSE(grouped->GetDown());
}

// ---- kinds and glyphs -------------------------------------------------------------------------------

TEST_F(UiButtons, EachKindBringsItsCaptionResultKeysAndGlyph)
{
    // One row per kind with what SetKind must bring. A flag or number differing from its row later
    // turns the button into a custom one.
    struct Case {
        TBitBtnKind kind;
        const char* caption;
        TModalResult result;
        bool isDefault, isCancel;
    };
    const Case cases[] = {
        {bkOK, "OK", 1, true, false},        {bkCancel, "Cancel", 2, false, true},
        {bkHelp, "&Help", 0, false, false},  {bkYes, "&Yes", 6, true, false},
        {bkNo, "&No", 7, false, true},       {bkClose, "&Close", 0, false, false},
        {bkAbort, "Abort", 3, false, false}, {bkRetry, "&Retry", 4, false, false},
        {bkIgnore, "&Ignore", 5, false, false}, {bkAll, "&All", 8, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        // Built without owner or parent, since the kind's settings do not depend on a window.
        TUiBitBtn button(nullptr);
        button.SetKind(c.kind);
        EXPECT_EQ(button.GetKind(), c.kind);
        EXPECT_EQ(button.GetCaption(), c.caption);
        EXPECT_EQ(button.GetModalResult(), c.result);
        EXPECT_EQ(button.GetDefault(), c.isDefault);
        EXPECT_EQ(button.GetCancel(), c.isCancel);
        // Two square pictures of 16 x 16 side by side, which is why the count of glyphs below is
        // 2.
        EXPECT_EQ(button.GetGlyph()->GetWidth(), 32);
        EXPECT_EQ(button.GetGlyph()->GetHeight(), 16);
        EXPECT_EQ(button.GetNumGlyphs(), 2);
        // As long as the values match the kind's row they are not written to a stream, because the
        // kind alone can restore them. The caption is judged separately: a text of one's own is
        // stored while the kind remains.
        EXPECT_FALSE(button.KindSettingsStored());
        EXPECT_FALSE(button.CaptionStored());
        button.SetCaption("Aceptar");
        EXPECT_TRUE(button.CaptionStored());
    }
    // A kind's own setting changed makes the button custom.
    TUiBitBtn ok(nullptr);
    // bkOK brings the result 1, so setting 2 departs from its row and the settings must now be
    // stored one by one.
    ok.SetKind(bkOK);
    ok.SetModalResult(2);
    EXPECT_EQ(ok.GetKind(), bkCustom);
    EXPECT_TRUE(ok.KindSettingsStored());
    TUiBitBtn withGlyph(nullptr);
    withGlyph.SetKind(bkYes);
    std::unique_ptr<TBitmap> strip = ColourStrip(2);
    withGlyph.SetGlyph(strip.get());
    EXPECT_EQ(withGlyph.GetKind(), bkCustom);

    // The kind set again after such a change, with no read in between, applies its row.
    struct Change {
        const char* name;
        // A plain function pointer is enough, as the lambdas below capture nothing and work on the
        // button passed in.
        void (*apply)(TUiBitBtn&);
    };
    const Change changes[] = {
        {"ModalResult", [](TUiBitBtn& b) { b.SetModalResult(2); }},
        {"Default", [](TUiBitBtn& b) { b.SetDefault(!b.GetDefault()); }},
        {"Cancel", [](TUiBitBtn& b) { b.SetCancel(!b.GetCancel()); }},
        {"Glyph", [](TUiBitBtn& b) { b.SetGlyph(ColourStrip(1).get()); }},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        TUiBitBtn again(nullptr);
        again.SetKind(bkYes);
        c.apply(again);
        // Must not be skipped as a repeat of the same kind. After the Glyph change, for example,
        // the picture is 16 wide and has to be 32 again; after the Default change the flag has to
        // return to true.
        again.SetKind(bkYes);
        EXPECT_EQ(again.GetKind(), bkYes);
        EXPECT_EQ(again.GetModalResult(), 6);
        EXPECT_TRUE(again.GetDefault());
        EXPECT_FALSE(again.GetCancel());
        EXPECT_EQ(again.GetGlyph()->GetWidth(), 32);
    }
}

TEST_F(UiButtons, AStripOfSquarePicturesSetsNumGlyphs)
{
    struct Case {
        Integer width, height, before, after;
    };
    // The count follows from width / height when that divides evenly: 32 / 16 gives 2, 64 / 16
    // gives 4. At 80 x 16 the quotient 5 exceeds the limit of 4, so the count falls to 1. A width
    // of 30 is no multiple of 16 and leaves the 3 set before untouched.
    const Case cases[] = {
        {32, 16, 1, 2}, {64, 16, 1, 4}, {80, 16, 3, 1}, {30, 16, 3, 3}, {16, 16, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        TUiBitBtn button(nullptr);
        // Set before the glyph so that the test can tell a recalculated count from one left alone.
        button.SetNumGlyphs(c.before);
        std::unique_ptr<TBitmap> strip = ColourStrip(0, c.width, c.height);
        button.SetGlyph(strip.get());
        EXPECT_EQ(button.GetNumGlyphs(), c.after);
    }
}

TEST_F(UiButtons, AKindButtonReadFromAStreamKeepsOnlyWhatDiffers)
{
    TForm* form = NewForm(200, 100);
    auto* yes = Place<TUiBitBtn>(form, TRect{4, 4, 79, 29});
    yes->SetName("SiBtn");
    yes->SetKind(bkYes);
    yes->SetCaption("SI");
    auto* custom = Place<TUiBitBtn>(form, TRect{90, 4, 165, 29});
    custom->SetName("NewBtn");
    custom->SetModalResult(mrOk);
    custom->SetDefault(true);

    // The kind button writes its kind and its changed caption and leaves out the result and glyph
    // that the kind implies. The custom one writes no kind, so its result and default flag have to
    // appear, with mrOk as the number 1.
    const String yesText = StreamText(yes), customText = StreamText(custom);
    EXPECT_NE(yesText.find("Kind = bkYes"), String::npos);
    EXPECT_NE(yesText.find("Caption = 'SI'"), String::npos);
    EXPECT_EQ(yesText.find("ModalResult"), String::npos);
    EXPECT_EQ(yesText.find("Glyph"), String::npos);
    EXPECT_EQ(customText.find("Kind"), String::npos);
    EXPECT_NE(customText.find("ModalResult = 1"), String::npos);
    EXPECT_NE(customText.find("Default = True"), String::npos);

    // Result, default flag and glyph are absent from the text and come back through Kind, while
    // the streamed caption must survive the kind's own "&Yes".
    std::unique_ptr<TUiBitBtn> read = LoadFromText<TUiBitBtn>(yesText);
    EXPECT_EQ(read->GetKind(), bkYes);
    EXPECT_EQ(read->GetCaption(), "SI");
    EXPECT_EQ(read->GetModalResult(), mrYes);
    EXPECT_TRUE(read->GetDefault());
    EXPECT_EQ(read->GetGlyph()->GetWidth(), 32);

    // Old forms said FrameFlat for the hot-track look.
    std::unique_ptr<TUiButton> old = LoadFromText<TUiButton>("object OldBtn: TUiButton\n  FrameFlat = True\nend\n");
    // The one old property sets two present ones.
    EXPECT_TRUE(old->GetHotTrack());
    EXPECT_TRUE(old->GetTransparent());
}

// ---- painting ----------------------------------------------------------------------------------

TEST_F(UiButtons, GlyphAndCaptionFollowTheLayoutAndMargin)
{
    // Classic look, 100 x 40: the base text rectangle is (5, 5, 95, 35), moved by (1, 1)
    // while pressed; a 16 x 16 glyph, spacing 4.
    TForm* form = NewForm(200, 100);
    auto* button = Place<TUiBitBtn>(form, TRect{10, 10, 110, 50});
    button->SetCaption("OK");
    std::unique_ptr<TBitmap> strip = ColourStrip(1);
    button->SetGlyph(strip.get());
    form->Show();
    // Measured rather than fixed, since the font's height can differ between systems. The 90 is
    // the width of the base text rectangle, 95 - 5.
    const Integer h = CaptionHeight(button->GetFont(), "OK", 90);
    // The space left above and below when glyph, spacing and caption are centred as one block. If
    // h were 13, the block would be 33 high and free would be (40 - 33) / 2 = 3.
    const Integer free = (40 - (16 + h + 4)) / 2;
    struct Case {
        TButtonLayout layout;
        Integer margin;
        TRect text, glyph;   // not pressed
    };
    // For glyph left with margin 2, the glyph starts at 5 + 2 = 7 and ends at 23, and the text
    // starts 4 further on, at 27. Across the layout's direction the glyph is centred: (40 - 16) /
    // 2 = 12 from the top, or (100 - 16) / 2 = 42 from the left. With margin -1 the side layouts
    // put the glyph right at the edge of the base rectangle, at 5 or ending at 95.
    const Case cases[] = {
        {blGlyphLeft, 2, {27, 5, 95, 35}, {7, 12, 23, 28}},
        {blGlyphLeft, -1, {24, 5, 95, 35}, {5, 12, 21, 28}},
        {blGlyphRight, 2, {5, 5, 73, 35}, {77, 12, 93, 28}},
        {blGlyphRight, -1, {5, 5, 76, 35}, {79, 12, 95, 28}},
        {blGlyphTop, 2, {5, 27, 95, 35}, {42, 7, 58, 23}},
        {blGlyphTop, -1, {5, 5 + 16 + free, 95, 5 + 16 + free + h}, {42, free, 58, free + 16}},
        {blGlyphBottom, 2, {5, 5, 95, 13}, {42, 17, 58, 33}},
        {blGlyphBottom, -1, {5, 5 + free, 95, 5 + free + h}, {42, 5 + h + free, 58, 5 + h + free + 16}},
    };
    for (bool pressed : {false, true}) {
        if (pressed)
            plat::test::MouseDown(plat::test::ScreenPoint(button, TPoint{1, 1}));
        // Stops the test if the press had no effect, as the expected rectangles of this round
        // depend on it.
        ASSERT_EQ(button->GetPressed(), pressed);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(Integer(c.layout)) + " margin " + std::to_string(c.margin) +
                         (pressed ? " pressed" : ""));
            // Layout and margin change while the mouse button is still held, so the rectangles
            // must be worked out from the current state at each call.
            button->SetLayout(c.layout);
            button->SetMargin(c.margin);
            TRect text, glyph;
            button->GetTextRect(text);
            button->GetGlyphRect(glyph);
            TRect expectText = c.text, expectGlyph = c.glyph;
            if (pressed) {
                OffsetRect(expectGlyph, 1, 1);
                // The caption's rectangle starts from the moved base; the centred top and
                // bottom layouts place it from the moved top.
                OffsetRect(expectText, 1, 1);
                if (c.layout == blGlyphTop && c.margin == 2)
                    expectText.Bottom = 36;
                if (c.layout == blGlyphBottom && c.margin == 2)
                    expectText.Bottom = 14;
            }
            EXPECT_EQ(text, expectText);
            EXPECT_EQ(glyph, expectGlyph);
        }
    }
    plat::test::MouseUp(plat::test::ScreenPoint(button, TPoint{1, 1}));
    // Margins below -1 are refused.
    button->SetMargin(-5);
    // The loop's last case left the margin at -1, and that value must remain.
    EXPECT_EQ(button->GetMargin(), -1);
}

TEST_F(UiButtons, TheGlyphPictureFollowsTheState)
{
    // The values serve as row numbers of the table below and as indexes into the names, so the
    // three must keep the same order.
    enum State { normal, disabled, pressed, down };
    // Picture shown for NumGlyphs 1..4 in each state.
    const Integer expected[4][4] = {
        /* normal */ {0, 0, 0, 0},
        /* disabled */ {0, 1, 1, 1},
        /* pressed */ {0, 0, 2, 2},
        /* down */ {0, 0, 0, 3},
    };
    const char* names[] = {"normal", "disabled", "pressed", "down"};
    for (Integer n = 1; n <= 4; ++n)
        for (Integer state = normal; state <= down; ++state) {
            SCOPED_TRACE(std::to_string(n) + " glyphs, " + names[state]);
            TForm* form = NewForm(200, 100);
            auto* button = Place<TUiBitBtn>(form, TRect{10, 10, 110, 50});
            // Turns the checker pattern off, so the glyph is the one thing that can tell a down
            // button from a normal one here.
            button->SetShowDownPattern(false);
            std::unique_ptr<TBitmap> strip = ColourStrip(n);
            button->SetGlyph(strip.get());
            ASSERT_EQ(button->GetNumGlyphs(), n);
            form->Show();
            if (state == disabled)
                button->SetEnabled(false);
            if (state == down) {
                // The group has to come first, because a button outside a group refuses to go
                // down.
                button->SetGroupIndex(1);
                button->SetDown(true);
            }
            if (state == pressed)
                plat::test::MouseDown(plat::test::ScreenPoint(button, TPoint{1, 1}));
            TRect glyph;
            // Asked for after the state is set, since a press moves the glyph by (1, 1).
            button->GetGlyphRect(glyph);
            EXPECT_EQ(Snapshot(button).ColorAt(Middle(glyph).X, Middle(glyph).Y), Rgb(kCellColors[expected[state][n - 1]]));
            // Ends the press while the button still exists; the simulated mouse would otherwise
            // stay held into the next round.
            if (state == pressed)
                plat::test::MouseUp(plat::test::ScreenPoint(button, TPoint{1, 1}));
            delete form;
        }
}

TEST_F(UiButtons, ApplicationButtonsLookAsDrawnInEveryState)
{
    // As the dialogs use them: hot-track look, complementary hover ring, light grey face,
    // a normal and a disabled picture.
    TForm* form = NewForm(500, 120, clBtnFace);
    auto* edit = Place<TEdit>(form, TRect{4, 80, 100, 100});
    const char* states[] = {"normal", "hover", "pressed", "focused", "default", "disabled"};
    std::vector<TUiBitBtn*> buttons;
    std::unique_ptr<TBitmap> strip = ColourStrip(2);
    // Six buttons in the order of the names above. The index decides below how each is brought
    // into its state, and the pictures are joined in this order.
    for (Integer i = 0; i < 6; ++i) {
        auto* b = Place<TUiBitBtn>(form, TRect{4 + 80 * i, 4, 79 + 80 * i, 29});
        b->SetHotTrack(true);
        b->SetHotTrackColorType(htctComplement);
        b->SetColor(TColor(0x00E0E0E0));
        b->SetCaption("SI");
        b->SetGlyph(strip.get());
        buttons.push_back(b);
    }
    buttons[4]->SetDefault(true);
    buttons[5]->SetEnabled(false);
    form->Show();
    // Takes the focus off the buttons, so the first one is drawn in its normal state.
    edit->SetFocus();

    std::vector<Picture> pictures;
    for (Integer i = 0; i < 6; ++i) {
        SCOPED_TRACE(states[i]);
        TUiBitBtn* b = buttons[size_t(i)];
        const TPoint centre = plat::test::ScreenPoint(b);
        if (i == 1)
            plat::test::MoveTo(b);
        if (i == 2)
            plat::test::MouseDown(centre);
        if (i == 3)
            b->SetFocus();
        // The round before left the focus on another button, which would draw the default one
        // inactive. Back in the edit, it becomes active again.
        if (i == 4)
            edit->SetFocus();
        const Picture pic = Snapshot(b);
        pictures.push_back(pic);
        // The corners show the form; the ring and frame lines are the parent's and the
        // frame colour.
        EXPECT_EQ(pic.ColorAt(0, 0), Rgb(clBtnFace));
        // The enabled states share one frame: a darker ring line at the left, a lighter one in the
        // last column, 74, and the dark frame just inside. The disabled button has no ring, so
        // column 0 shows the form, and its frame is derived from its own face colour.
        if (i != 5) {
            EXPECT_EQ(pic.ColorAt(0, 10), Rgb(DarkerColor(clBtnFace, 20)));
            EXPECT_EQ(pic.ColorAt(74, 10), Rgb(LighterColor(clBtnFace, 20)));
            EXPECT_EQ(pic.ColorAt(1, 10), Rgb(cl3DDkShadow));
        } else {
            EXPECT_EQ(pic.ColorAt(0, 10), Rgb(clBtnFace));
            EXPECT_EQ(pic.ColorAt(1, 10), Rgb(DarkerColor(TColor(0x00E0E0E0), 80)));
        }
        if (i == 2) {
            // The pressed face is 10 darker than the button's colour. The release waits until the
            // picture has been taken, because it ends that look.
            EXPECT_EQ(pic.ColorAt(3, 3), Rgb(DarkerColor(TColor(0x00E0E0E0), 10)));
            plat::test::MouseUp(centre);
        }
        if (i == 1)
            plat::test::MoveMouse(TPoint{700, 700});
        if (i == 4) {
            EXPECT_TRUE(b->GetActive());
        }
    }
    EXPECT_TRUE(MatchesReference(SideBySide(pictures), ReferencePath("bitbtn-states.png")));
}

TEST_F(UiButtons, ClassicFacesAndTheDownPattern)
{
    TForm* form = NewForm(260, 40, clBtnFace);
    auto* plain = Place<TUiButton>(form, TRect{4, 4, 79, 29});
    plain->SetCaption("Nuevo");
    auto* coloured = Place<TUiButton>(form, TRect{90, 4, 165, 29});
    coloured->SetCaption("Borrar");
    coloured->SetColor(TColor(0x00C0E0C0));
    auto* down = Place<TUiButton>(form, TRect{176, 4, 251, 29});
    down->SetGroupIndex(1);
    down->SetDown(true);
    form->Show();

    // The focused button: a window-frame line around the raised button frame.
    ASSERT_TRUE(plain->Focused());
    const Picture pic = Snapshot(plain);
    EXPECT_EQ(pic.ColorAt(0, 0), Rgb(clWindowFrame));
    EXPECT_EQ(pic.ColorAt(1, 1), Rgb(clBtnHighlight));
    // The button is 75 x 25, so (74, 24) belongs to the outline and (73, 23) is the lower right
    // corner of the raised frame.
    EXPECT_EQ(pic.ColorAt(73, 23), Rgb(cl3DDkShadow));
    EXPECT_EQ(pic.ColorAt(10, 12), Rgb(clBtnFace));
    const Picture c = Snapshot(coloured);
    // Without the focus there is no outline, and the frame begins at the very corner. Its light
    // and dark edges are derived from the button's own colour.
    EXPECT_EQ(c.ColorAt(0, 0), Rgb(LighterColor(TColor(0x00C0E0C0), 100)));
    EXPECT_EQ(c.ColorAt(74, 24), Rgb(DarkerColor(TColor(0x00C0E0C0), 100)));
    // Down in its group: a sunken frame, then the face in the checker pattern.
    const Picture d = Snapshot(down);
    EXPECT_EQ(d.ColorAt(0, 0), Rgb(clBtnShadow));
    // Pixels where x + y is even have the pattern's colour, those where it is odd the face's: (9,
    // 3) sums to 12 and is silver, (10, 3) sums to 13 and is face.
    for (const TPoint p : {TPoint{4, 4}, TPoint{5, 5}, TPoint{4, 6}, TPoint{9, 3}})
        EXPECT_EQ(d.ColorAt(p.X, p.Y), Rgb(clSilver)) << p.X << "," << p.Y;
    for (const TPoint p : {TPoint{4, 5}, TPoint{5, 4}, TPoint{10, 3}})
        EXPECT_EQ(d.ColorAt(p.X, p.Y), Rgb(clBtnFace)) << p.X << "," << p.Y;
    // On a silver face the pattern switches to grey, as silver on silver would not show.
    down->SetColor(clSilver);
    EXPECT_EQ(Snapshot(down).ColorAt(4, 4), Rgb(clGray));
    // The colour goes back before the whole form is compared, since the stored picture shows the
    // ordinary face.
    down->SetColor(clBtnFace);
    EXPECT_TRUE(MatchesReference(Snapshot(form), ReferencePath("button-classic.png")));
}

TEST_F(UiButtons, CaptionTextStyles)
{
    // Right-aligned shadow text: the shadow TextShadowDepth below, the text that far left
    // of where plain text would be; a disabled caption is one pass in grey.
    TForm* form = NewForm(200, 100, clWhite);
    auto* button = Place<TUiButton>(form, TRect{4, 4, 124, 44});
    button->SetCaption("II");
    button->SetColor(clWhite);
    // The focus rectangle's dots would otherwise be counted as text by the pixel search below.
    button->SetShowFocusRect(false);
    button->SetAlignment(taRightJustify);
    button->GetFont()->SetName("Arial");
    button->GetFont()->SetSize(16);
    button->GetFont()->SetStyle(TFontStyles{fsBold});
    button->GetFont()->SetColor(clBlack);
    button->SetTextShadowColor(clRed);
    form->Show();
    // The box of the text's pixels: reddish ones (the shadow) or the others.
    auto ink = [&](bool reddish) {
        const Picture pic = Snapshot(button);
        // Starts inside out, so any hit narrows it to real bounds. If nothing is found, Right
        // stays -1, which the checks below use to say that there is no such ink.
        TRect found{1000, 1000, -1, -1};
        // The scan keeps 5 pixels away from the 120 x 40 button's edges, so that the frame is not
        // taken for text.
        for (Integer y = 5; y < 35; ++y)
            for (Integer x = 5; x < 115; ++x) {
                const COLORREF c = pic.ColorAt(x, y);
                const Integer r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
                // Skips the background and pixels of the other class. Reddish means that red
                // exceeds both green and blue by more than 60, so black and grey text falls in the
                // other class.
                if (c == Rgb(clWhite) || (r > g + 60 && r > b + 60) != reddish)
                    continue;
                found.Left = std::min(found.Left, x);
                found.Top = std::min(found.Top, y);
                // One past the last pixel, in line with how Right and Bottom are used in a TRect.
                found.Right = std::max(found.Right, x + 1);
                found.Bottom = std::max(found.Bottom, y + 1);
            }
        return found;
    };
    // Depth 0 gives the position that the later boxes are compared with.
    button->SetTextShadowDepth(0);
    const TRect unshifted = ink(false);
    button->SetTextShadowDepth(2);
    const TRect normal = ink(false);
    // In the plain style the depth already moves the text 2 to the left, though no shadow is
    // drawn, so switching the style does not make the text jump.
    EXPECT_EQ(normal, TRect(unshifted.Left - 2, unshifted.Top, unshifted.Right - 2, unshifted.Bottom));
    EXPECT_EQ(ink(true).Right, -1);

    button->SetTextStyle(tsShadow);
    const TRect shadow = ink(true);
    // The text gave way by 2 and the shadow lies 2 to its right, so the shadow ends where
    // unshifted text would.
    EXPECT_EQ(shadow.Right, normal.Right + 2);
    EXPECT_EQ(shadow.Bottom, normal.Bottom + 2);

    button->SetEnabled(false);
    // Disabled text loses both the shadow and the shift to the left, although style and depth are
    // still set.
    EXPECT_EQ(ink(true).Right, -1);
    EXPECT_EQ(ink(false), unshifted);
    const Picture disabled = Snapshot(button);
    bool grey = false;
    // One row through the middle crosses the strokes of "II". Smoothed edges blend into other
    // shades, so a single pixel of the exact grey is enough.
    for (Integer x = unshifted.Left; x < unshifted.Right; ++x)
        grey = grey || disabled.ColorAt(x, Middle(unshifted).Y) == Rgb(clGrayText);
    EXPECT_TRUE(grey);
}

TEST_F(UiButtons, ThemedPushButton)
{
    // Lives beside the fixture's own sandbox and, as a local, is destroyed first, when the test
    // body ends.
    ThemeSandbox themed(true);
    TForm* form = NewForm(100, 60, clBtnFace);
    auto* button = Place<TUiButton>(form, TRect{4, 4, 79, 29});
    button->SetCaption("SI");
    auto* edit = Place<TEdit>(form, TRect{4, 34, 79, 54});
    form->Show();
    // Keeps the focus off the button, so the first picture shows the normal theme state and not
    // that of a focused button.
    edit->SetFocus();
    const COLORREF normal = plat::uxtheme::TestThemeColor("button", BP_PUSHBUTTON, 1, plat::uxtheme::TestColor::Fill);
    const COLORREF hot = plat::uxtheme::TestThemeColor("button", BP_PUSHBUTTON, 2, plat::uxtheme::TestColor::Fill);
    EXPECT_EQ(Snapshot(button).ColorAt(4, 4), normal);
    // Hovering alone must change the fill from state 1 to state 2, with no click or change of
    // focus.
    plat::test::MoveTo(button);
    EXPECT_EQ(Snapshot(button).ColorAt(4, 4), hot);
    EXPECT_TRUE(MatchesReference(Snapshot(button), ReferencePath("button-themed.png")));
    // The theme is still active and the pointer still over the button, yet it must paint the
    // classic face again.
    button->SetThemeAware(false);
    EXPECT_EQ(Snapshot(button).ColorAt(4, 4), Rgb(clBtnFace));
}

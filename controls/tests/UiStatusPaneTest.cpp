/*
 * Checks the panes that sit on a status bar or directly on a form: plain, glyph, polling, clock
 * and marquee. Two helpers build inputs of known measure, a glyph strip whose cells differ in
 * colour and a caption of an exact pixel width, so that expected positions can be worked out by
 * hand. Time is moved on by explicit advances, which makes the number of ticks and scroll steps
 * predictable. The remaining checks read properties back, ask which control lies at a point, or
 * compare single pixels before the whole picture is matched with a reference.
 */
#include "ControlsTestSupport.h"

#include "controls/UiPanel.h"
#include "controls/UiStatus.h"
#include "platform/core/DateTime.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Stream.h"
#include "platform/rtti/Filer.h"
#include "platform/rtti/ObjectText.h"
#include "platform/ui/WinApi.h"
#include "platform/ui/testing/TestRobot.h"

#include <gtest/gtest.h>

#include <memory>

using namespace controls_test;
using plat::test::MatchesReference;
using plat::test::Picture;
using plat::test::PlatformScope;
using plat::test::Snapshot;

namespace {

class UiStatusPanes : public ::testing::Test {
protected:
    // Built before the sandbox and destroyed after it, because members are destroyed in reverse
    // order.
    PlatformScope platform;
    ThemeSandbox sandbox;
};

// A strip of Cells square cells of Size pixels: a cross in the first cell's colour, a
// dot in the second's, on a fuchsia ground (the transparent colour).
std::unique_ptr<TBitmap> GlyphStrip(Integer width, Integer height)
{
    // The caller owns the bitmap. The shapes have fixed coordinates laid out for cells 16 pixels
    // high; only the second cell's offset follows the height.
    auto glyph = std::make_unique<TBitmap>();
    glyph->SetPixelFormat(pf32bit);
    glyph->SetSize(width, height);
    TCanvas* c = glyph->GetCanvas();
    c->GetBrush()->SetColor(clFuchsia);
    c->FillRect(TRect{0, 0, width, height});
    c->GetBrush()->SetColor(clGreen);
    // Right and bottom edges are not filled, so this arm covers columns 3 to 12 and rows 7 and 8.
    // The tests sample pixels by these numbers.
    c->FillRect(TRect{3, 7, 13, 9});
    c->FillRect(TRect{7, 3, 9, 13});
    // A second cell exists only if two squares fit: 32 x 16 gets the dot, at columns 21 to 26,
    // while 20 x 16 does not.
    if (width >= 2 * height) {
        c->GetBrush()->SetColor(clGray);
        c->FillRect(TRect{height + 5, 5, height + 11, 11});
    }
    return glyph;
}

// A caption exactly Width pixels wide in Font: zeros, "i"s and spaces (text extents are
// sums of character widths here).
String CaptionOfWidth(TFont* font, Integer width)
{
    // All three widths must be above zero, since they serve as divisors and as the step that ends
    // the inner loop.
    const Integer zero = TextExtentOnScreen(font, "0").cx, eye = TextExtentOnScreen(font, "i").cx,
                  space = TextExtentOnScreen(font, " ").cx;
    // Starts with as many zeros as fit and swaps them for narrower characters until the remainder
    // is a whole number of spaces. With widths of 6, 2 and 3, a width of 50 gives eight zeros (48)
    // and one "i" (2).
    for (Integer n = width / zero; n >= 0; --n)
        for (Integer m = 0; n * zero + m * eye <= width; ++m) {
            const Integer rest = width - n * zero - m * eye;
            if (rest % space == 0)
                return String(size_t(n), '0') + String(size_t(m), 'i') + String(size_t(rest / space), ' ');
        }
    // No combination fits. The caller measures the caption again before relying on it, so an empty
    // result stops the test there.
    return {};
}

} // namespace

TEST_F(UiStatusPanes, AutoSizeFollowsTheCaptionAndThePicture)
{
    TUiStatusPane pane(nullptr);
    EXPECT_EQ(pane.GetWidth(), 100);
    EXPECT_EQ(pane.GetHeight(), 20);
    pane.SetAutoSize(true);
    EXPECT_EQ(pane.GetWidth(), 40);   // DefaultWidth without a caption
    pane.SetCaption("Listo");
    const Integer text = TextExtentOnScreen(pane.GetFont(), "Listo").cx;
    EXPECT_EQ(pane.GetWidth(), text + 10);
    pane.SetBorderWidth(3);
    pane.SetCaptionOffset(5);
    // The border of 3 counts on both sides, which makes 6; the caption offset adds 5 and the
    // remaining space another 6, 17 pixels beyond the text.
    EXPECT_EQ(pane.GetWidth(), text + 6 + 5 + 6);
    pane.SetCaption("");
    pane.SetDefaultWidth(60);
    EXPECT_EQ(pane.GetWidth(), 60);

    TUiGlyphStatus glyph(nullptr);
    glyph.SetAutoSize(true);
    glyph.SetCaption("Listo");
    EXPECT_EQ(glyph.GetWidth(), text + 10 + 2);   // GlyphOffset, no picture yet
    std::unique_ptr<TBitmap> strip = GlyphStrip(32, 16);
    glyph.SetGlyph(strip.get());
    // A 32 x 16 strip holds two cells, and only one of them, 16 pixels wide, counts towards the
    // width.
    EXPECT_EQ(glyph.GetWidth(), text + 10 + 2 + 16);
    glyph.SetShowGlyph(false);
    // Hiding the glyph gives back its 16 pixels, but the glyph offset of 2 stays in the width.
    EXPECT_EQ(glyph.GetWidth(), text + 10 + 2);
}

TEST_F(UiStatusPanes, AStripOfSquareCellsSetsTheGlyphCount)
{
    struct Case {
        Integer width, height, before, after;
    };
    // The count is width divided by height where that is a whole number up to 4. 64 / 16 gives 4;
    // 96 / 16 = 6 is too many and gives 1 whatever was set before; 20 / 16 is not whole, so the
    // earlier 3 stays.
    const Case cases[] = {
        {32, 16, 1, 2}, {64, 16, 1, 4}, {96, 16, 3, 1}, {20, 16, 3, 3}, {16, 16, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        TUiGlyphStatus pane(nullptr);
        // Set before the glyph, because assigning the strip may replace the count.
        pane.SetNumGlyphs(c.before);
        std::unique_ptr<TBitmap> strip = GlyphStrip(c.width, c.height);
        pane.SetGlyph(strip.get());
        EXPECT_EQ(pane.GetNumGlyphs(), c.after);
    }
    TUiGlyphStatus pane(nullptr);
    pane.SetNumGlyphs(9);
    // A count set by hand is held to the same upper limit of 4.
    EXPECT_EQ(pane.GetNumGlyphs(), 4);
}

TEST_F(UiStatusPanes, AllPollingPanesTickTogether)
{
    TForm* form = NewForm(300, 40);
    auto* clock = Place<TUiClockStatus>(form, TRect{0, 0, 150, 20});
    auto* poll = Place<TUiPollingStatus>(form, TRect{150, 0, 250, 20});
    Integer clockTicks = 0, pollTicks = 0;
    clock->OnTimerExpired = TNotifyEvent([&](TObject*) { ++clockTicks; });
    poll->OnTimerExpired = TNotifyEvent([&](TObject*) { ++pollTicks; });
    form->Show();
    // Both panes have joined one list, which is why an interval or active state set through either
    // shows in the other.
    EXPECT_EQ(UiPollingList()->Count(), 2);
    plat::test::Advance(500);
    EXPECT_EQ(clockTicks, 1);
    EXPECT_EQ(pollTicks, 1);
    clock->SetInterval(1000);
    // Set through the clock, read through the other pane: the interval belongs to the list, not to
    // a pane.
    EXPECT_EQ(poll->GetInterval(), 1000);
    // The new interval counts from the moment it was set, so 999 ms bring no tick and the next one
    // does.
    plat::test::Advance(999);
    EXPECT_EQ(pollTicks, 1);
    plat::test::Advance(1);
    EXPECT_EQ(clockTicks, 2);
    EXPECT_EQ(pollTicks, 2);
    poll->SetActive(false);
    EXPECT_FALSE(clock->GetActive());
    // Three full intervals pass without a tick, because switching off one pane has switched off
    // the shared timer.
    plat::test::Advance(3000);
    EXPECT_EQ(clockTicks, 2);
    // A shared interval beyond 16 bits cannot be read through a pane.
    UiPollingList()->SetTimerInterval(70000);
    EXPECT_THROW(poll->GetInterval(), ERangeError);
    // The list lives only as long as it has panes. It goes with the last one, so the pointer must
    // be fetched anew and may be null.
    delete clock;
    delete poll;
    EXPECT_EQ(UiPollingList(), nullptr);
}

TEST_F(UiStatusPanes, TheClockShowsTheTimeItIsGiven)
{
    TForm* form = NewForm(300, 40);
    auto* clock = Place<TUiClockStatus>(form, TRect{0, 0, 150, 20});
    EXPECT_EQ(clock->GetWidth(), 150);
    // The caption was made earlier than this Now(), so the two agree only while the clock has not
    // moved on in between.
    EXPECT_EQ(clock->GetCaption(), DateTimeToStr(Now()));   // shown from the start
    Integer asked = 0;
    // The time comes in by reference, and what the handler writes there is what the clock shows.
    clock->OnGetDateTime = TUiGetDateTimeEvent([&](TObject*, TDateTime& time) {
        ++asked;
        time = EncodeDate(2024, 3, 5) + EncodeTime(14, 30, 0, 0);
    });
    clock->SetFormat("dd mm yyyy hh:nn");   // updates at once
    // One call in all: assigning the handler did not ask for the time, setting the format did.
    EXPECT_EQ(asked, 1);
    // "mm" gives the month and "nn" the minutes.
    EXPECT_EQ(clock->GetCaption(), "05 03 2024 14:30");

    // Hidden, it is not asked; shown again, the next tick updates it.
    clock->SetVisible(false);
    form->Show();
    // Long enough for several ticks, so an unchanged count shows that they passed the hidden clock
    // by.
    plat::test::Advance(2000);
    EXPECT_EQ(asked, 1);
    // With the handler gone the clock goes back to the current time, which tells a fresh caption
    // from the stale one.
    clock->OnGetDateTime = {};
    clock->SetVisible(true);
    EXPECT_EQ(clock->GetCaption(), "05 03 2024 14:30");
    plat::test::Advance(500);
    EXPECT_EQ(clock->GetCaption(), FormatDateTime("dd mm yyyy hh:nn", Now()));
}

TEST_F(UiStatusPanes, TheMarqueeWrapsAfterCaptionAndPaneHaveScrolledBy)
{
    TForm* form = NewForm(200, 40, clWhite);
    auto* marquee = Place<TUiMarqueeStatus>(form, TRect{0, 0, 100, 20});
    const String caption = CaptionOfWidth(marquee->GetFont(), 50);
    ASSERT_EQ(TextExtentOnScreen(marquee->GetFont(), caption).cx, 50);
    marquee->SetCaption(caption);
    marquee->SetScrollSize(3);
    // The caption's 50 pixels plus the pane's 100: the text has to leave the pane completely
    // before it starts again.
    EXPECT_EQ(marquee->WrapLength(), 150);
    form->Show();
    plat::test::Advance(49 * 100);
    // One step every 100 ms, so 49 steps of 3 pixels make 147, one step short of the wrap at 150.
    EXPECT_EQ(marquee->ScrollPosition(), 147);
    plat::test::Advance(100);   // the 50th step reaches 150: back to the start
    EXPECT_EQ(marquee->ScrollPosition(), 0);
    plat::test::Advance(100);
    EXPECT_EQ(marquee->ScrollPosition(), 3);

    marquee->SetScrollSize(0);
    // A step of 0 would never reach the wrap, so the smallest step kept is 1.
    EXPECT_EQ(marquee->GetScrollSize(), 1);
    marquee->SetScrolling(false);
    EXPECT_EQ(marquee->ScrollPosition(), 0);
    plat::test::Advance(1000);
    EXPECT_EQ(marquee->ScrollPosition(), 0);
    // A hidden marquee does not move.
    marquee->SetScrolling(true);
    marquee->SetVisible(false);
    // Time for ten steps if the marquee were visible.
    plat::test::Advance(1000);
    EXPECT_EQ(marquee->ScrollPosition(), 0);
}

TEST_F(UiStatusPanes, TheGripsPixelsBelongToTheBar)
{
    auto* form = new TForm(Application);
    form->SetBounds(100, 100, 300, 120);
    auto* bar = new TUiStatusBar(form);
    bar->SetParent(form);
    auto* pane = Place<TUiStatusPane>(bar, TRect{0, 0, 100, 19});
    // Aligned to the right, the pane lies over the grip, so both compete for the same pixels.
    pane->SetAlign(alRight);
    Integer clicks = 0;
    pane->OnClick = TNotifyEvent([&](TObject*) { ++clicks; });
    form->Show();
    const Integer right = bar->GetClientWidth();
    // No child is reported at this point, which leaves the mouse to the bar itself.
    EXPECT_EQ(bar->ControlAtPos(TPoint{right - 5, 10}, false), nullptr);
    EXPECT_EQ(bar->ControlAtPos(TPoint{right - 20, 10}, false), pane);
    plat::test::Click(pane, TPoint{50, 10});
    EXPECT_EQ(clicks, 1);
    const Integer width = form->GetWidth();
    // Column 96 of a pane 100 wide is 4 pixels from its right edge, inside the grip. The drag
    // therefore widens the form by 30 and the pane gets no click.
    plat::test::DragMouse(plat::test::ScreenPoint(pane, TPoint{96, 10}), plat::test::ScreenPoint(pane, TPoint{126, 10}));
    EXPECT_EQ(form->GetWidth(), width + 30);
    EXPECT_EQ(clicks, 1);
    // Away from a grip the pane keeps all of itself.
    pane->SetAlign(alLeft);
    EXPECT_EQ(bar->ControlAtPos(TPoint{pane->GetLeft() + 95, 10}, false), pane);
}

TEST_F(UiStatusPanes, AnAutoHintPaneShowsTheApplicationsHint)
{
    TForm* form = NewForm(300, 40);
    auto* hints = Place<TUiStatusPane>(form, TRect{0, 0, 200, 20});
    hints->SetAutoHint(true);
    auto* plain = Place<TUiStatusPane>(form, TRect{200, 0, 300, 20});
    plain->SetCaption("F1");
    form->Show();
    Application->SetHint("Buscar articulo por nombre");
    EXPECT_EQ(hints->GetCaption(), "Buscar articulo por nombre");
    EXPECT_EQ(plain->GetCaption(), "F1");
}

TEST_F(UiStatusPanes, FillColourFollowsTheColourUntilSetAndTheControllerSetsIt)
{
    TForm* form = NewForm(300, 40, clYellow);
    auto* pane = Place<TUiStatusPane>(form, TRect{0, 0, 100, 20});
    EXPECT_TRUE(pane->GetTransparent());
    // The pane takes its fill from the form's colour for as long as no fill colour of its own is
    // set.
    EXPECT_EQ(pane->GetFillColor(), clYellow);
    form->SetColor(clAqua);
    EXPECT_EQ(pane->GetFillColor(), clAqua);
    pane->SetFillColor(clRed);
    EXPECT_FALSE(pane->GetParentFillColor());
    form->SetColor(clLime);
    EXPECT_EQ(pane->GetFillColor(), clRed);
    pane->SetParentFillColor(true);
    // Following again picks up the form's present colour, lime, and not the aqua it had when the
    // pane stopped following.
    EXPECT_EQ(pane->GetFillColor(), clLime);

    auto* fc = new TUiFrameController(form);
    fc->SetFrameVisible(true);
    fc->SetFrameStyle(fsPopup);
    fc->SetFrameColor(clNavy);
    fc->SetColor(clWhite);
    pane->SetFrameController(fc);
    EXPECT_EQ(pane->GetFrameStyle(), fsPopup);
    EXPECT_EQ(pane->GetFlatColor(), clNavy);
    EXPECT_EQ(pane->GetFlatColorAdjustment(), 0);
    EXPECT_EQ(pane->GetFillColor(), clWhite);
    // A colour that arrives from the controller counts as set, so the pane no longer follows its
    // parent.
    EXPECT_FALSE(pane->GetParentFillColor());

    // Read from a stream, a pane with a colour of its own is opaque.
    TStringStream source("object S1: TUiStatusPane\n"
                         "  Color = clRed\n"
                         "  FlatColorAdjustment = 500\n"
                         "end\n");
    TMemoryStream binary;
    ObjectTextToBinary(&source, &binary);
    binary.SetPosition(0);
    std::unique_ptr<TUiStatusPane> loaded(dynamic_cast<TUiStatusPane*>(ReadComponent(&binary, nullptr)));
    ASSERT_NE(loaded, nullptr);
    EXPECT_FALSE(loaded->GetTransparent());
    EXPECT_TRUE(loaded->GetControlStyle().Contains(csOpaque));
    EXPECT_EQ(loaded->GetFillColor(), clRed);
    // The stored 500 is beyond the range of the adjustment and is held at 255.
    EXPECT_EQ(loaded->GetFlatColorAdjustment(), 255);
}

TEST_F(UiStatusPanes, PanesOnAStatusBar)
{
    auto* form = new TForm(Application);
    form->SetBorderStyle(bsNone);
    // The panes' widths, 70 + 90 + 40 + 130 + 90, add up to these 420 pixels. With no border and
    // no grip, nothing else takes up room.
    form->SetBounds(0, 0, 420, 19);
    auto* bar = new TUiStatusBar(form);
    bar->SetParent(form);
    bar->SetShowSizeGrip(false);
    auto* flat = Place<TUiStatusPane>(bar, TRect{0, 0, 70, 19});
    flat->SetCaption("Listo");
    auto* glyph = Place<TUiGlyphStatus>(bar, TRect{70, 0, 160, 19});
    std::unique_ptr<TBitmap> strip = GlyphStrip(32, 16);
    glyph->SetGlyph(strip.get());
    glyph->SetCaption("Caja 1");
    auto* disabledGlyph = Place<TUiGlyphStatus>(bar, TRect{160, 0, 200, 19});
    disabledGlyph->SetGlyph(strip.get());
    disabledGlyph->SetEnabled(false);
    auto* clock = Place<TUiClockStatus>(bar, TRect{200, 0, 330, 19});
    clock->SetFrameStyle(fsStatus);
    clock->SetAlignment(taCenter);
    // A fixed time keeps the reference picture the same on each run.
    clock->OnGetDateTime = TUiGetDateTimeEvent(
        [](TObject*, TDateTime& time) { time = EncodeDate(2024, 3, 5) + EncodeTime(14, 30, 0, 0); });
    clock->SetFormat("yyyy-mm-dd hh:nn");
    auto* marquee = Place<TUiMarqueeStatus>(bar, TRect{330, 0, 420, 19});
    marquee->SetCaption("TALO FRONT");
    marquee->SetScrollSize(2);
    form->Show();
    plat::test::Advance(20 * 100);
    // 20 steps of 2 pixels, still well short of the wrap, which is at least the pane's 90 pixels
    // away.
    EXPECT_EQ(marquee->ScrollPosition(), 40);
    const Picture pic = Snapshot(bar);
    // The flat frame leaves its corners out.
    EXPECT_EQ(pic.ColorAt(1, 1), Rgb(clBtnFace));
    EXPECT_EQ(pic.ColorAt(1, 5), Rgb(AdjustedColor(clBtnShadow, 30)));
    // The glyph's transparent ground shows the bar; its disabled look is the second cell.
    EXPECT_EQ(pic.ColorAt(70 + 3 + 7, 9), Rgb(clGreen));
    // Column 1 of the cell lies outside the cross, on the fuchsia ground.
    EXPECT_EQ(pic.ColorAt(70 + 3 + 1, 9), Rgb(clBtnFace));
    // Column 7 also falls within the dot of the second cell, which spans columns 5 to 10.
    EXPECT_EQ(pic.ColorAt(160 + 3 + 7, 9), Rgb(clGray));
    EXPECT_TRUE(MatchesReference(pic, ReferencePath("status-panes.png")));
}

TEST_F(UiStatusPanes, ThemedPanes)
{
    // Opened inside the fixture's own sandbox and closed at the end of this test, so theming is
    // limited to it.
    ThemeSandbox themed(true);
    auto* form = new TForm(Application);
    form->SetBorderStyle(bsNone);
    form->SetBounds(0, 0, 200, 19);
    auto* bar = new TUiStatusBar(form);
    bar->SetParent(form);
    auto* pane = Place<TUiStatusPane>(bar, TRect{0, 0, 100, 19});
    pane->SetCaption("Listo");
    auto* marquee = Place<TUiMarqueeStatus>(bar, TRect{100, 0, 200, 19});
    marquee->SetCaption("TALO");
    form->Show();
    plat::test::Advance(30 * 100);
    const Picture pic = Snapshot(bar);
    const COLORREF paneBorder = plat::uxtheme::TestThemeColor("status", 1, 1, plat::uxtheme::TestColor::Border);
    const COLORREF paneFill = plat::uxtheme::TestThemeColor("status", 1, 1, plat::uxtheme::TestColor::Fill);
    // The bar's own background element of the status class.
    const COLORREF barFill = plat::uxtheme::TestThemeColor("status", 0, 2, plat::uxtheme::TestColor::Fill);
    EXPECT_EQ(pic.ColorAt(0, 10), paneBorder);
    EXPECT_EQ(pic.ColorAt(50, 0), paneBorder);
    EXPECT_EQ(pic.ColorAt(50, 1), paneFill);
    EXPECT_EQ(pic.ColorAt(90, 10), barFill);   // under the caption
    EXPECT_EQ(pic.ColorAt(150, 3), barFill);   // the marquee on the bar's own background
    EXPECT_TRUE(MatchesReference(pic, ReferencePath("status-panes-themed.png")));
}

TEST_F(UiStatusPanes, TheClockKeepsClearOfTheGripsPlaceWheneverTheBarShowsIt)
{
    // Whether or not the form can be sized, a bar that shows its grip keeps the clock's
    // text out of the grip's 12 pixels; the pane's clicks are the bar's only where the
    // grip is drawn.
    struct Case {
        TFormBorderStyle border;
        bool showGrip;
        bool clear, clicksToBar;
    };
    // The caption's clearance follows the grip setting alone, while the clicks also need a form
    // that can be sized. The second row, grip on but border fixed, tells the two rules apart.
    const Case cases[] = {
        {bsSizeable, true, true, true},
        {bsSingle, true, true, false},
        {bsSizeable, false, false, false},
        {bsSingle, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.border)) + (c.showGrip ? " grip" : " no grip"));
        auto* form = new TForm(Application);
        form->SetBounds(100, 100, 300, 120);
        form->SetBorderStyle(c.border);
        auto* bar = new TUiStatusBar(form);
        bar->SetParent(form);
        bar->SetShowSizeGrip(c.showGrip);
        auto* clock = Place<TUiClockStatus>(bar, TRect{0, 0, 150, 19});
        clock->SetAlign(alRight);
        form->Show();
        // The rectangle goes in as the whole client area and comes back narrowed to the caption's
        // part.
        TRect caption = clock->GetClientRect();
        clock->GetCaptionRect(caption);
        TRect plain = clock->GetClientRect();
        // The qualified call skips the clock's own version and gives the rectangle without any
        // room for the grip, for comparison.
        clock->TUiCustomStatusPane::GetCaptionRect(plain);
        EXPECT_EQ(caption.Right, c.clear ? clock->GetWidth() - 12 : plain.Right);
        const Integer right = bar->GetClientWidth();
        EXPECT_EQ(bar->ControlAtPos(TPoint{right - 5, 10}, false) == nullptr, c.clicksToBar);
        // Takes the bar and the clock with it, so each case starts with a new form.
        delete form;
    }
}

TEST_F(UiStatusPanes, TheGlyphsPlaceIsKeptWhenTheGlyphIsHidden)
{
    struct Case {
        TUiGlyphAlignment alignment;
        bool showGlyph;
    };
    const Case cases[] = {{gaLeft, true}, {gaLeft, false}, {gaRight, true}, {gaRight, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.alignment)) + (c.showGlyph ? " shown" : " hidden"));
        TUiGlyphStatus pane(nullptr);
        pane.SetBounds(0, 0, 100, 20);
        std::unique_ptr<TBitmap> strip = GlyphStrip(16, 16);
        pane.SetGlyph(strip.get());
        pane.SetGlyphAlignment(c.alignment);
        pane.SetShowGlyph(c.showGlyph);
        TRect frame = pane.GetClientRect();
        pane.TUiCustomStatusPane::GetCaptionRect(frame);
        TRect caption = pane.GetClientRect();
        pane.GetCaptionRect(caption);
        // Does not depend on whether the glyph is shown: the caption must not shift when it is
        // switched on or off. The automatic width, by contrast, drops the 16 pixels of a hidden
        // glyph.
        const Integer room = 16 + pane.GetGlyphOffset();
        if (c.alignment == gaLeft)
            EXPECT_EQ(caption.Left, frame.Left + room);
        else
            EXPECT_EQ(caption.Right, frame.Right - room);
    }
}

/*
 * Checks the label's text angle, sizing, blinking, mouse-over colour and text styles, through its
 * getters and through rendered pixels. Tests that look at pixels put labels on a form, show it and
 * take a Snapshot, which they search for an exact colour or compare with an expected picture;
 * Advance and MoveTo drive time and mouse. The blink intervals are shared with status panes.
 * Several setters change other properties, such as a rotation that resets the angle, so the order
 * of calls in a setup matters.
 */
#include "ControlsTestSupport.h"

#include "controls/UiLabel.h"
#include "controls/UiPanel.h"
#include "controls/UiStatus.h"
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

class UiLabels : public ::testing::Test {
protected:
    // Declared first, so it is constructed before the sandbox and destroyed after it.
    PlatformScope platform;
    ThemeSandbox sandbox;
};

// Stops at the first exact match. A blended shade at the edge of a glyph does not count, and an
// empty picture gives false.
bool Contains(const Picture& pic, COLORREF color)
{
    for (Integer y = 0; y < pic.height; ++y)
        for (Integer x = 0; x < pic.width; ++x)
            if (pic.ColorAt(x, y) == color)
                return true;
    return false;
}

} // namespace

TEST_F(UiLabels, AnglesAreTakenModulo360)
{
    // Negative input wraps upwards: -450 leaves -90 after a whole turn, which becomes 270. The
    // stored value decides the rotation, so 360 becomes 0 and stays roNone, while -1 becomes 359
    // and turns roFlat.
    const std::pair<Integer, Integer> cases[] = {
        {-90, 270}, {450, 90}, {-450, 270}, {359, 359}, {360, 0}, {-1, 359},
    };
    for (const auto& [given, stored] : cases) {
        SCOPED_TRACE(given);
        TUiLabel label(nullptr);
        label.SetAngle(given);
        EXPECT_EQ(label.GetAngle(), stored);
        EXPECT_EQ(label.GetRotation(), stored ? roFlat : roNone);
    }
}

TEST_F(UiLabels, TurnedTextNeedsATrueTypeFace)
{
    TUiLabel label(nullptr);
    label.GetFont()->SetName("MS Sans Serif");
    // With a TrueType face to start from, the change to Verdana below would prove nothing about
    // bitmap faces.
    ASSERT_FALSE(FontIsTrueType(label.GetFont()));
    label.SetAngle(45);
    EXPECT_EQ(label.GetFont()->GetName(), "Verdana");
    EXPECT_TRUE(FontIsTrueType(label.GetFont()));
    EXPECT_EQ(label.GetRotation(), roFlat);
    // Going back to a bitmap face puts the text upright again.
    label.GetFont()->SetName("MS Sans Serif");
    // The label reacts to a change made directly on its font object, without a call on the label
    // itself.
    EXPECT_EQ(label.GetAngle(), 0);

    TUiLabel curved(nullptr);
    curved.GetFont()->SetName("System");
    curved.SetRotation(roCurve);
    EXPECT_EQ(curved.GetFont()->GetName(), "Verdana");
    // Flat rotation starts upright and centred.
    curved.SetAngle(30);
    curved.SetCenterPoint(cpUpperLeft);
    // The angle and centre point are set beforehand to give the switch something to reset. Code
    // that wants a flat label at an angle must set the rotation first.
    curved.SetRotation(roFlat);
    EXPECT_EQ(curved.GetAngle(), 0);
    EXPECT_EQ(curved.GetCenterPoint(), cpCenter);
}

TEST_F(UiLabels, AutoSizeMakesRoomForFramesBorderAndShadow)
{
    TForm* form = NewForm(300, 100);
    auto* plain = Place<TUiLabel>(form, TRect{0, 0, 10, 10});
    plain->SetCaption("Total");
    const Integer w = plain->GetWidth(), h = plain->GetHeight();
    struct Case {
        const char* name;
        TFrameStyleEx outer, inner;
        TSides sides;
        Integer borderWidth;
        TTextStyle style;
        Integer extraWidth, extraHeight;
    };
    // A raised frame takes 2 pixels per side: 4 and 4 all round, 2 and 0 on the left alone. The
    // border ignores the chosen sides, so a width of 2 adds 4 each way; with the left frame that
    // makes 4 + 2 = 6 across and 4 down.
    const Case cases[] = {
        {"raised all round", fsRaised, fsNone, AllSides, 0, tsNormal, 4, 4},
        {"flat and lowered", fsFlat, fsLowered, AllSides, 0, tsNormal, 6, 6},
        {"left side only", fsRaised, fsNone, TSides{sdLeft}, 0, tsNormal, 2, 0},
        {"border on every side", fsRaised, fsNone, TSides{sdLeft}, 2, tsNormal, 6, 4},
        {"shadow", fsNone, fsNone, AllSides, 0, tsShadow, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* label = Place<TUiLabel>(form, TRect{0, 30, 10, 40});
        label->SetBorderOuter(c.outer);
        label->SetBorderInner(c.inner);
        label->SetBorderSides(c.sides);
        label->SetBorderWidth(c.borderWidth);
        label->SetTextStyle(c.style);
        label->SetCaption("Total");
        EXPECT_EQ(label->GetWidth(), w + c.extraWidth);
        EXPECT_EQ(label->GetHeight(), h + c.extraHeight);
        delete label;
    }
    // A right-aligned label keeps its right edge.
    auto* right = new TUiLabel(form);
    // Auto size stays off until the caption is set, so the label keeps its span from 100 to 200.
    // Turning it on then fits the width, and the left edge has to move to hold the right one at
    // 200.
    right->SetAutoSize(false);
    right->SetAlignment(taRightJustify);
    right->SetBounds(100, 60, 100, 20);
    right->SetParent(form);
    right->SetCaption("Total");
    right->SetAutoSize(true);
    EXPECT_EQ(right->GetLeft() + right->GetWidth(), 200);
}

TEST_F(UiLabels, ACondensedCaptionEndsInAnEllipsis)
{
    TForm* form = NewForm(200, 40, clWhite);
    auto* label = Place<TUiLabel>(form, TRect{0, 0, 10, 10});
    label->SetCaption("Articulo de prueba con nombre largo");
    EXPECT_TRUE(label->GetAutoSize());
    // Shortening needs a fixed width, so this call switches auto size off. The bounds come
    // afterwards, when the label no longer sizes itself to its caption.
    label->SetCondenseCaption(ccAtEnd);
    EXPECT_FALSE(label->GetAutoSize());
    label->SetBounds(0, 0, 80, 16);
    label->SetColor(clWhite);
    form->Show();
    const Picture shown = Snapshot(label);
    // The same text as the text drawing routine shortens it.
    PaintSurface expected(80, 16, clWhite);
    expected.Canvas()->SetFont(label->GetFont());
    // The clear brush keeps the text from painting its own background over the white surface,
    // which stands in for the label's white colour.
    expected.Canvas()->GetBrush()->SetStyle(bsClear);
    RECT r{0, 0, 80, 16};
    const String text = label->GetCaption();
    DrawText(expected.Canvas()->GetHandle(), text.data(), Integer(text.size()), &r, DT_LEFT | DT_EXPANDTABS | DT_END_ELLIPSIS);
    EXPECT_EQ(shown.px, expected.Snap().px);
}

TEST_F(UiLabels, BlinkingAlternatesOnTheSharedTimer)
{
    TForm* form = NewForm(100, 40, clWhite);
    auto* label = Place<TUiLabel>(form, TRect{0, 0, 10, 10});
    label->SetCaption("OFERTA");
    label->GetFont()->SetColor(clBlack);
    label->SetBlinkColor(clRed);
    label->SetBlinking(true);
    form->Show();
    plat::test::Advance(500);   // the first tick shows the normal colour
    EXPECT_EQ(label->DisplayColor(), clBlack);
    plat::test::Advance(500);   // the second the blink colour
    EXPECT_EQ(label->DisplayColor(), clRed);
    EXPECT_TRUE(Contains(Snapshot(label), Rgb(clRed)));
    plat::test::Advance(500);
    EXPECT_EQ(label->DisplayColor(), clBlack);
    plat::test::Advance(500);
    // Going by the alternation so far, the fourth tick at 2000 ms has just begun a blink phase, so
    // the return to black comes from this call and not from the timer.
    label->SetBlinking(false);   // back to the font colour at once
    EXPECT_EQ(label->DisplayColor(), clBlack);
    EXPECT_FALSE(Contains(Snapshot(label), Rgb(clRed)));
}

TEST_F(UiLabels, TheLastLabelLoadedDecidesTheBlinkIntervalsOfAll)
{
    // The pane is not connected to the panel and gets no intervals here. It shows that loading
    // labels changes the intervals of other controls too.
    auto pane = std::make_unique<TUiStatusPane>(nullptr);
    pane->SetBlinking(true);
    pane->SetBlinkColor(clRed);
    TStringStream source("object P1: TUiPanel\n"
                         "  object L1: TUiLabel\n"
                         "    BlinkIntervalOff = 700\n"
                         "    BlinkIntervalOn = 700\n"
                         "  end\n"
                         "  object L2: TUiLabel\n"
                         "    BlinkIntervalOff = 1000\n"
                         "    BlinkIntervalOn = 1000\n"
                         "  end\n"
                         "end\n");
    TMemoryStream binary;
    ObjectTextToBinary(&source, &binary);
    // Writing leaves the stream at its end, and the reader has to begin at the start.
    binary.SetPosition(0);
    std::unique_ptr<TComponent> panel(ReadComponent(&binary, nullptr));
    ASSERT_NE(panel, nullptr);
    auto* l1 = dynamic_cast<TUiLabel*>(panel->FindComponent("L1"));
    ASSERT_NE(l1, nullptr);
    // L1 was read with 700, but L2 followed with 1000 and both use the same value.
    EXPECT_EQ(l1->GetBlinkIntervalOn(), 1000);
    EXPECT_EQ(pane->GetBlinkIntervalOff(), 1000);
    // The timer was already counting 500: the new phases start with the next tick.
    plat::test::Advance(500);
    EXPECT_EQ(pane->CaptionColor(), pane->GetFont()->GetColor());
    // The normal phase begins with the tick at 500 ms and lasts 1000: at 1499 the font colour
    // still shows, at 1500 the pane turns red and at 2500 it turns back.
    plat::test::Advance(999);
    EXPECT_EQ(pane->CaptionColor(), pane->GetFont()->GetColor());
    plat::test::Advance(1);
    EXPECT_EQ(pane->CaptionColor(), clRed);
    plat::test::Advance(1000);
    EXPECT_EQ(pane->CaptionColor(), pane->GetFont()->GetColor());
}

TEST_F(UiLabels, FlyByColourWhileTheMouseIsOver)
{
    TForm* form = NewForm(200, 60, clWhite);
    auto* label = Place<TUiLabel>(form, TRect{10, 10, 20, 20});
    label->SetCaption("Buscar");
    label->GetFont()->SetColor(clBlack);
    label->SetFlyByColor(clBlue);
    label->SetFlyByEnabled(true);
    Integer entered = 0, left = 0;
    label->OnMouseEnter = TNotifyEvent([&](TObject*) { ++entered; });
    label->OnMouseLeave = TNotifyEvent([&](TObject*) { ++left; });
    form->Show();
    plat::test::MoveTo(label);
    // The fly-by colour goes into the label's font itself, so the former colour has to be put back
    // both on leaving and when the feature is switched off under the mouse.
    EXPECT_EQ(label->GetFont()->GetColor(), clBlue);
    EXPECT_TRUE(Contains(Snapshot(label), Rgb(clBlue)));
    plat::test::MoveTo(form, TPoint{150, 50});
    EXPECT_EQ(label->GetFont()->GetColor(), clBlack);
    EXPECT_EQ(entered, 1);
    EXPECT_EQ(left, 1);
    // Switched off while the mouse is over: the font colour comes back.
    plat::test::MoveTo(label);
    label->SetFlyByEnabled(false);
    EXPECT_EQ(label->GetFont()->GetColor(), clBlack);
}

TEST_F(UiLabels, LightTextStyleLeavesTheDarkCopyOut)
{
    TForm* form = NewForm(200, 100, clSilver);
    // Makes labels that differ in place, style and light setting. Ground, text, highlight and
    // shadow have four different colours, so a colour found in a snapshot tells which copy of the
    // text was drawn.
    auto make = [&](Integer top, TTextStyle style, bool light) {
        auto* label = Place<TUiLabel>(form, TRect{4, top, 10, top + 10});
        label->GetFont()->SetSize(14);
        label->GetFont()->SetStyle(TFontStyles{fsBold});
        label->SetCaption("Abc");
        label->SetColor(clSilver);
        label->GetFont()->SetColor(clBlue);
        label->SetHighlightColor(clWhite);
        label->SetShadowColor(clBlack);
        label->SetTextStyle(style);
        label->SetLightTextStyle(light);
        return label;
    };
    TUiLabel* raised = make(0, tsRaised, false);
    TUiLabel* light = make(30, tsRaised, true);
    TUiLabel* recessedLight = make(60, tsRecessed, true);
    form->Show();
    const Picture r = Snapshot(raised);
    EXPECT_TRUE(Contains(r, Rgb(clBlack)));
    EXPECT_TRUE(Contains(r, Rgb(clWhite)));
    const Picture l = Snapshot(light);
    EXPECT_FALSE(Contains(l, Rgb(clBlack)));
    EXPECT_TRUE(Contains(l, Rgb(clWhite)));
    EXPECT_TRUE(Contains(l, Rgb(clBlue)));
    EXPECT_FALSE(Contains(Snapshot(recessedLight), Rgb(clBlack)));
}

TEST_F(UiLabels, TextStylesAndRotations)
{
    TForm* form = NewForm(360, 200, clSilver);
    struct Styled {
        TTextStyle style;
        bool light, enabled;
    };
    const Styled styled[] = {
        {tsRaised, false, true}, {tsRecessed, false, true}, {tsRecessed, true, true},
        {tsShadow, false, true}, {tsNormal, false, false},
    };
    Integer top = 4;
    for (const Styled& s : styled) {
        auto* label = Place<TUiLabel>(form, TRect{4, top, 10, top + 10});
        label->GetFont()->SetSize(12);
        label->SetCaption("Caja 1");
        label->SetTextStyle(s.style);
        label->SetLightTextStyle(s.light);
        label->SetEnabled(s.enabled);
        top += 28;
    }
    const Integer angles[] = {0, 45, 90, 180, 270};
    Integer left = 100;
    for (Integer angle : angles) {
        auto* label = Place<TUiLabel>(form, TRect{left, 4, left + 10, 14});
        label->SetCaption("Caja");
        // The rotation comes before the angle because switching to roFlat resets the angle to 0.
        label->SetRotation(roFlat);
        label->SetAngle(angle);
        label->SetColor(clYellow);
        // The width is read once the angle is set, as auto size fits the label to the turned text.
        // A changed width moves the labels to its right and so alters the reference picture.
        left += label->GetWidth() + 4;
    }
    auto* curve = new TUiLabel(form);
    // Auto size goes off before the bounds so that the 160 x 96 area holds. The rotation again
    // precedes the angle, since an angle given to an upright label turns it to roFlat.
    curve->SetAutoSize(false);
    curve->SetBounds(100, 100, 160, 96);
    curve->SetParent(form);
    curve->SetRotation(roCurve);
    curve->SetAngle(60);
    curve->SetCenterPoint(cpLowerCenter);
    curve->SetCaption("VENTAS");
    curve->GetFont()->SetSize(12);
    curve->SetColor(clAqua);
    form->Show();
    EXPECT_TRUE(MatchesReference(Snapshot(form), ReferencePath("label-styles.png")));
}

TEST_F(UiLabels, ADisabledCurvedLabelKeepsItsStyleCopies)
{
    // The style's copies of each character come first, enabled or not; a disabled label
    // then draws the character in the button highlight and shadow colours.
    struct Case {
        TTextStyle style;
        TColor copy; // the colour of the style's copy, clNone for none
    };
    const Case cases[] = {{tsRaised, clRed}, {tsRecessed, clRed}, {tsShadow, clRed}, {tsNormal, clNone}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.style));
        TForm* form = NewForm(200, 120, clSilver);
        auto* curve = new TUiLabel(form);
        curve->SetAutoSize(false);
        curve->SetBounds(10, 10, 160, 96);
        curve->SetParent(form);
        curve->SetRotation(roCurve);
        curve->SetAngle(60);
        curve->SetCenterPoint(cpLowerCenter);
        curve->SetCaption("VENTAS");
        curve->GetFont()->SetSize(14);
        curve->GetFont()->SetStyle(TFontStyles{fsBold});
        curve->SetColor(clSilver);
        curve->SetTextStyle(c.style);
        // Highlight and shadow are both red, so a style's copy shows as red whichever of the two
        // it uses. The disabled text takes the button colours instead, which leaves tsNormal
        // without red.
        curve->SetShadowColor(clRed);
        curve->SetHighlightColor(clRed);
        curve->SetEnabled(false);
        form->Show();
        const Picture pic = Snapshot(curve);
        EXPECT_EQ(Contains(pic, Rgb(clRed)), c.copy != clNone);
        EXPECT_TRUE(Contains(pic, Rgb(clBtnShadow)));
        delete form;
    }
}

TEST_F(UiLabels, AnAutoSizedLabelReadFromAFormFitsItsText)
{
    // The stored size may be stale: once read, the label is as large as the same label
    // built in code.
    const char* settings[] = {
        "  Width = 10\n  Height = 10\n",
        "  Width = 10\n  Height = 10\n  BorderOuter = fsRaised\n",
        "  Width = 400\n  Height = 90\n  TextStyle = tsShadow\n",
    };
    // The stored 10 x 10 is too small for the caption and 400 x 90 too large, so the label has to
    // both grow and shrink.
    for (const char* s : settings) {
        SCOPED_TRACE(s);
        std::unique_ptr<TUiLabel> read = LoadFromText<TUiLabel>(
            std::string("object L1: TUiLabel\n  Caption = 'A rather long caption here'\n") + s + "end\n");
        // Reads the same settings without the caption, to obtain the frame and style as values for
        // the label built in code. Its own size is not compared.
        std::unique_ptr<TUiLabel> settingsOnly = LoadFromText<TUiLabel>(std::string("object L2: TUiLabel\n") + s + "end\n");
        TUiLabel built(nullptr);
        built.SetBorderOuter(settingsOnly->GetBorderOuter());
        built.SetTextStyle(settingsOnly->GetTextStyle());
        built.SetCaption("A rather long caption here");
        EXPECT_EQ(read->GetWidth(), built.GetWidth());
        EXPECT_EQ(read->GetHeight(), built.GetHeight());
    }
}

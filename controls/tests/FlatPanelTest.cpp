/*
 * Checks the two-tone frame painter, the flat panel and the line control mostly by the pixels they
 * paint, read back from snapshots. Tests that need a window run on the FlatControls fixture, build
 * a form with NewForm and Place, and show it before the first snapshot. The rules for angle and
 * size need no window, so there the line has neither owner nor parent.
 */
#include "ControlsTestSupport.h"

#include "controls/FarLine.h"
#include "controls/FlatUtilitys.h"
#include "controls/TFlatPanelUnit.h"
#include "controls/UiPanel.h"
#include "platform/ui/testing/TestRobot.h"

#include <gtest/gtest.h>

using namespace controls_test;
using plat::test::Legend;
using plat::test::MatchesReference;
using plat::test::Picture;
using plat::test::PlatformScope;
using plat::test::Snapshot;
using plat::test::ToAscii;

namespace {

class FlatControls : public ::testing::Test {
protected:
    // Declared before the sandbox, so the platform is up when the sandbox first clears the theme
    // state and still up when it clears it again at the end.
    PlatformScope platform;
    ThemeSandbox sandbox;
};

} // namespace

TEST(FlatUtilitys, TwoToneRingsInsideTheRectangle)
{
    // Two rings take 4 pixels off each dimension, so 7 by 6 leaves a 3 by 2 middle that stays
    // white. In both rings the top right and bottom left corners belong to the second colour.
    PaintSurface s(7, 6, clWhite);
    const TRect r{0, 0, 7, 6};
    PaintTwoToneFrame(s.Canvas(), r, clRed, 2, clBlue);
    const Legend legend = {{'.', Rgb(clWhite)}, {'H', Rgb(clRed)}, {'S', Rgb(clBlue)}};
    EXPECT_EQ(ToAscii(s.Snap(), legend),
              "HHHHHHS\n"
              "HHHHHSS\n"
              "HH...SS\n"
              "HH...SS\n"
              "HSSSSSS\n"
              "SSSSSSS\n");
    EXPECT_EQ(r, (TRect{0, 0, 7, 6}));
}

TEST_F(FlatControls, FlatPanelCaptionTransparencyAndDisabledLook)
{
    TForm* form = NewForm(220, 150, clWhite);
    auto* back = Place<TUiPanel>(form, TRect{0, 0, 220, 150});
    back->SetBorderOuter(fsNone);
    back->SetVisualStyle(vsGradient);
    back->SetGradientColorStyle(gcsCustom);
    back->SetGradientColorStart(clWhite);
    back->SetGradientColorStop(clTeal);
    back->SetGradientDirection(gdVerticalEnd);
    auto* plain = Place<TFlatPanel>(back, TRect{10, 10, 210, 50});
    plain->SetCaption("EFECTIVO");
    auto* glass = Place<TFlatPanel>(back, TRect{10, 55, 210, 95});
    glass->SetCaption("CAMBIO");
    glass->SetTransparent(true);
    auto* disabled = Place<TFlatPanel>(back, TRect{10, 100, 210, 140});
    disabled->SetCaption("Descuento");
    disabled->SetColor(clBtnFace);
    disabled->GetFont()->SetSize(14);
    disabled->GetFont()->SetStyle(TFontStyles{fsBold});
    disabled->SetEnabled(false);
    EXPECT_EQ(plain->GetAlignment(), taCenter);
    EXPECT_EQ(plain->GetColorHighLight(), TColor(0x8396A0));
    form->Show();

    const Picture p = Snapshot(plain);
    EXPECT_EQ(p.ColorAt(0, 0), Rgb(0x8396A0));
    EXPECT_EQ(p.ColorAt(199, 39), Rgb(0x8396A0));
    EXPECT_EQ(p.ColorAt(1, 1), Rgb(plain->GetColor()));
    // Over the gradient panel: the gradient shows under the caption.
    const Picture behind = Snapshot(back);
    const Picture g = Snapshot(glass);
    // The glass panel sits at (10, 55) on the gradient panel, so its pixel (3, 20) lies over (13,
    // 75) there.
    EXPECT_EQ(g.At(3, 20), behind.At(13, 75));
    EXPECT_EQ(g.At(196, 20), behind.At(206, 75));
    EXPECT_NE(g.At(3, 20), g.At(196, 20));
    // Disabled: the caption embossed, highlight under shadow.
    const Picture d = Snapshot(disabled);
    bool highlight = false, shadow = false;
    // The outermost pixels are left out so that a frame colour there cannot pass for the caption.
    for (Integer y = 1; y < d.height - 1; ++y)
        for (Integer x = 1; x < d.width - 1; ++x) {
            highlight = highlight || d.ColorAt(x, y) == Rgb(clBtnHighlight);
            shadow = shadow || d.ColorAt(x, y) == Rgb(clBtnShadow);
        }
    EXPECT_TRUE(highlight);
    EXPECT_TRUE(shadow);
    EXPECT_TRUE(MatchesReference(Snapshot(form), ReferencePath("flat-panels.png")));
}

TEST(FarLines, AngleIsKeptWithinAQuarter)
{
    const std::pair<Integer, Integer> cases[] = {{120, 90}, {-5, 0}, {30, 30}, {90, 90}};
    for (const auto& [given, stored] : cases) {
        SCOPED_TRACE(given);
        TFarLine line(nullptr);
        line.SetAngle(given);
        EXPECT_EQ(line.GetAngle(), stored);
    }
}

TEST_F(FlatControls, ALevelLineRunsAlongTheTopRowAcrossTheWidth)
{
    TForm* form = NewForm(1004, 40, clWhite);
    auto* line = Place<TFarLine>(form, TRect{0, 0, 104, 8});
    line->SetAlign(alBottom);
    line->SetHeight(1);
    form->Show();
    // The bottom alignment has stretched the 104 pixels to the form's 1004. The check is fatal
    // because the loop below reads up to column 1003.
    ASSERT_EQ(line->GetWidth(), 1004);
    const Picture pic = Snapshot(line);
    for (Integer x = 0; x < 1004; ++x)
        ASSERT_EQ(pic.ColorAt(x, 0), Rgb(clBlack)) << x;
    // Disabled, it draws nothing.
    line->SetEnabled(false);
    EXPECT_EQ(Snapshot(line).ColorAt(500, 0), Rgb(clWhite));
}

TEST_F(FlatControls, AnAngledLineTakesItsSizeWhenSetNotWhenPainted)
{
    TForm* form = NewForm(200, 200, clWhite);
    auto* line = Place<TFarLine>(form, TRect{10, 10, 114, 18});
    Integer resizes = 0;
    line->OnResize = TNotifyEvent([&](TObject*) { ++resizes; });
    // 45 degrees falls under the rule where the width follows the height, so 104 by 8 becomes 8 by
    // 8 at once, before the form is shown.
    line->SetAngle(45);
    EXPECT_EQ(line->GetWidth(), 8);
    EXPECT_EQ(line->GetHeight(), 8);
    form->Show();
    // Sizing up to here may have fired the event; from now on only the repaint counts.
    resizes = 0;
    line->Invalidate();
    plat::test::RunUntilIdle();
    EXPECT_EQ(resizes, 0);
    EXPECT_EQ(line->GetBoundsRect(), (TRect{10, 10, 18, 18}));
    const Picture pic = Snapshot(line);
    EXPECT_EQ(pic.ColorAt(0, 0), Rgb(clBlack));
    EXPECT_EQ(pic.ColorAt(6, 6), Rgb(clBlack));
    EXPECT_EQ(pic.ColorAt(6, 0), Rgb(clWhite));

    struct Case {
        Integer angle, width, height;
        TRect settles;
    };
    // One side changes to keep the slope: 100 times tan 30 is 57.7 and settles at 57, while 10
    // over tan 60 is 5.8 and settles at 6, so the two branches do not round alike.
    const Case cases[] = {
        {30, 100, 10, {0, 0, 100, 57}},   // between 1 and 44: the height follows
        {60, 100, 10, {0, 0, 6, 10}},     // between 45 and 89: the width follows
        {90, 100, 10, {0, 0, 100, 10}},   // upright: as set
        {0, 100, 10, {0, 0, 100, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        TFarLine unplaced(nullptr);
        unplaced.SetAngle(c.angle);
        unplaced.SetBounds(0, 0, c.width, c.height);
        EXPECT_EQ(unplaced.GetBoundsRect(), c.settles);
    }
}

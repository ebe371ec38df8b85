/*
 * Checks gradient fills, stretched drawing with a key colour and the painting of a parent's
 * background behind a child, by reading pixels back. A test draws on the canvas of a PaintSurface,
 * then compares single pixels from At, a whole copy from Snap, or a stored reference picture.
 * ShadeRect takes the stop colour before the start colour, and its rectangle excludes the right
 * and bottom edges. The background tests build small control trees whose parents count Invalidate
 * calls, so they see both what was painted and whether a repaint was requested.
 */
#include "ControlsTestSupport.h"

#include "controls/UiGrafx.h"
#include "platform/ui/WinApi.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Forms.h"

#include <gtest/gtest.h>

using namespace controls_test;

namespace {

// The index of an entry fixes its panel in the reference sheets, so reordering makes the stored
// pictures mismatch. ReferenceSheets loops to a fixed 10, the length of this array, and does not
// pick up additions by itself.
const TGradientDirection kAllDirections[] = {
    gdDiagonalUp,    gdDiagonalDown, gdHorizontalEnd, gdHorizontalCenter, gdHorizontalBox,
    gdVerticalEnd,   gdVerticalCenter, gdVerticalBox, gdSquareBox,        gdBigSquareBox,
};

// Both box tests walk kAllDirections and skip whatever this rejects, so a box direction missing
// here would go untested without any failure.
bool IsBox(TGradientDirection d)
{
    return d == gdHorizontalBox || d == gdVerticalBox || d == gdSquareBox || d == gdBigSquareBox;
}

} // namespace

TEST(ControlsGradients, TwoRowVerticalGradientEndsOnTheStopColour)
{
    PaintSurface s(5, 2);
    ShadeRect(s.Canvas(), TRect{0, 0, 5, 2}, gdHorizontalEnd, 1, clBlack, clWhite);
    for (Integer x = 0; x < 5; ++x) {
        // The bands lie across the rectangle, so the colour depends on y alone. Counted from the
        // bottom, row k has k * 255 / 2 per channel: 0 in the last row and 127, or 0x7F, above it.
        EXPECT_EQ(s.At(x, 0), 0x7F7F7Fu) << x;
        EXPECT_EQ(s.At(x, 1), 0x000000u) << x;
    }
}

TEST(ControlsGradients, LinearFormsPutTheStopColourAtTheirEnd)
{
    const Integer W = 97, H = 61;
    struct Case {
        TGradientDirection direction;
        TPoint stopPixel;      // painted exactly in the stop colour
        TPoint startSide;      // the side toward the start colour
        bool startPainted;     // whether the start colour itself is reached there
    };
    // The end forms walk from the stop colour toward the start colour and stop one step
    // short of it; the centre forms' second pass begins on the start colour.
    const Case cases[] = {
        {gdHorizontalEnd, {40, H - 1}, {40, 0}, false},
        {gdVerticalEnd, {W - 1, 30}, {0, 30}, false},
        {gdHorizontalCenter, {40, H / 2}, {40, H - 1}, true},
        {gdVerticalCenter, {W / 2, 30}, {W - 1, 30}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.direction));
        PaintSurface s(W, H);
        ShadeRect(s.Canvas(), TRect{0, 0, W, H}, c.direction, 1, clBlack, clWhite);
        EXPECT_EQ(s.At(c.stopPixel.X, c.stopPixel.Y), 0u);
        COLORREF side = s.At(c.startSide.X, c.startSide.Y);
        // One step short of white is about 255 * 60 / 61 = 250 over the height and 255 * 96 / 97 =
        // 252 over the width, so 245 leaves room for rounding. The next check separates an exact
        // 255 from a near one.
        EXPECT_GE(GetRValue(side), 245);
        EXPECT_EQ(GetRValue(side) == 255, c.startPainted);
        EXPECT_EQ(GetRValue(side), GetGValue(side));
    }
}

TEST(ControlsGradients, EmptyRectangleLeavesTheCanvasAlone)
{
    PaintSurface s(10, 10, clRed);
    const auto before = s.Snap().px;
    // Zero width, zero height and both together, spread over a linear, a box and a diagonal
    // direction.
    ShadeRect(s.Canvas(), TRect{3, 3, 3, 9}, gdHorizontalEnd, 1, clBlack, clWhite);
    ShadeRect(s.Canvas(), TRect{3, 3, 9, 3}, gdSquareBox, 1, clBlack, clWhite);
    ShadeRect(s.Canvas(), TRect{3, 3, 3, 3}, gdDiagonalUp, 1, clBlack, clWhite);
    EXPECT_EQ(s.Snap().px, before);
}

TEST(ControlsGradients, EqualColoursFillSolidInEveryDirection)
{
    for (TGradientDirection d : kAllDirections) {
        SCOPED_TRACE(int(d));
        PaintSurface s(101, 65, clWhite);
        ShadeRect(s.Canvas(), TRect{2, 3, 99, 64}, d, 1, clGreen, clGreen);
        const auto pic = s.Snap();
        Integer wrong = 0;
        for (Integer y = 0; y < 65; ++y)
            for (Integer x = 0; x < 101; ++x) {
                bool inside = x >= 2 && x < 99 && y >= 3 && y < 64;
                // Adds 1 for a mismatch, so a bad direction gives one failure instead of up to 101
                // * 65 = 6565 messages.
                wrong += pic.ColorAt(x, y) != (inside ? Rgb(clGreen) : Rgb(clWhite));
            }
        EXPECT_EQ(wrong, 0);
    }
}

TEST(ControlsGradients, ThinRectanglesArePaintedEverywhere)
{
    // Both colours carry blue 0x80 and every colour between them does too, while the
    // work bitmap starts black: any pixel the gradient leaves out shows as blue 0.
    const TColor stop = 0x800000, start = 0x80E0FF;
    // TColor keeps blue in its high byte: 0x80E0FF is blue 0x80, green 0xE0, red 0xFF. The sizes
    // go down to a single pixel, where there is no room for a gradient.
    const TPoint sizes[] = {{1, 5}, {5, 1}, {1, 1}, {2, 7}, {7, 2}};
    for (TGradientDirection d : kAllDirections)
        for (const TPoint& size : sizes) {
            SCOPED_TRACE(testing::Message() << "direction " << int(d) << ", " << size.X << "x"
                                            << size.Y);
            // The white margin of one pixel has blue 0xFF, so a pixel that never reaches the
            // canvas also fails the test for 0x80, and paint past the edge shows at the two
            // corners checked.
            PaintSurface s(size.X + 2, size.Y + 2, clWhite);
            ShadeRect(s.Canvas(), TRect{1, 1, 1 + size.X, 1 + size.Y}, d, 1, stop, start);
            const auto pic = s.Snap();
            for (Integer y = 1; y <= size.Y; ++y)
                for (Integer x = 1; x <= size.X; ++x)
                    EXPECT_EQ(GetBValue(pic.ColorAt(x, y)), 0x80) << x - 1 << "," << y - 1;
            EXPECT_EQ(pic.ColorAt(0, 0), Rgb(clWhite));
            EXPECT_EQ(pic.ColorAt(size.X + 1, size.Y + 1), Rgb(clWhite));
        }
}

TEST(ControlsGradients, SmallBoxFormsAreSolidStartColour)
{
    for (TGradientDirection d : kAllDirections) {
        if (!IsBox(d))
            continue;
        SCOPED_TRACE(int(d));
        PaintSurface s(6, 6, clWhite);
        // At 4 x 4 the box forms show no inner steps: the 16 pixels take the start colour and the
        // black stop colour does not appear.
        ShadeRect(s.Canvas(), TRect{1, 1, 5, 5}, d, 1, clBlack, clRed);
        for (Integer y = 1; y < 5; ++y)
            for (Integer x = 1; x < 5; ++x)
                EXPECT_EQ(s.At(x, y), Rgb(clRed)) << x << "," << y;
        EXPECT_EQ(s.At(0, 0), Rgb(clWhite));
        EXPECT_EQ(s.At(5, 5), Rgb(clWhite));
    }
}

TEST(ControlsGradients, BoxFormsCentreOnTheStopColour)
{
    for (TGradientDirection d : kAllDirections) {
        if (!IsBox(d))
            continue;
        SCOPED_TRACE(int(d));
        PaintSurface s(97, 61);
        ShadeRect(s.Canvas(), TRect{0, 0, 97, 61}, d, 1, clBlack, clWhite);
        EXPECT_EQ(s.At(48, 30), 0u);
        // Edges come out near the edge colour.
        EXPECT_GE(GetRValue(s.At(0, 0)), 240);
        EXPECT_GE(GetRValue(s.At(96, 60)), 240);
    }
}

TEST(ControlsGradients, DiagonalsRunCornerToCorner)
{
    // The corners may miss the pure colours by up to 5 levels of 255, while the linear forms must
    // hit their stop colour exactly.
    PaintSurface up(97, 61);
    ShadeRect(up.Canvas(), TRect{0, 0, 97, 61}, gdDiagonalUp, 1, clBlack, clWhite);
    EXPECT_GE(GetRValue(up.At(0, 60)), 250);   // start colour at the bottom left
    EXPECT_LE(GetRValue(up.At(96, 0)), 5);     // stop colour at the top right
    PaintSurface down(97, 61);
    ShadeRect(down.Canvas(), TRect{0, 0, 97, 61}, gdDiagonalDown, 1, clBlack, clWhite);
    EXPECT_GE(GetRValue(down.At(0, 0)), 250);
    EXPECT_LE(GetRValue(down.At(96, 60)), 5);
}

TEST(ControlsGradients, ReferenceSheets)
{
    // Ten panels of 97 x 61 (odd sizes exercise the mirror's odd-width rule), five to a
    // row with a 3-pixel gap, for two colour pairs.
    struct Pair {
        const char* file;
        TColor stop, start;
    };
    const Pair pairs[] = {
        {"gradients-black-white.png", clBlack, clWhite},
        {"gradients-navy-cream.png", clNavy, 0x80E0FF},
    };
    for (const Pair& p : pairs) {
        SCOPED_TRACE(p.file);
        // This gives 503 x 131 pixels, with a gap on the outside too. Fuchsia fills the gaps, so
        // painting beyond a panel changes the picture.
        PaintSurface s(5 * 100 + 3, 2 * 64 + 3, clFuchsia);
        for (Integer i = 0; i < 10; ++i) {
            // Panel 7 goes to column 2, row 1: x = 3 + 200 = 203 and y = 3 + 64 = 67.
            const Integer x = 3 + (i % 5) * 100, y = 3 + (i / 5) * 64;
            ShadeRect(s.Canvas(), Bounds(x, y, 97, 61), kAllDirections[i], 1, p.stop, p.start);
        }
        EXPECT_TRUE(plat::test::MatchesReference(s.Snap(), ReferencePath(p.file)));
    }
}

TEST(ControlsGradients, TransparentStretchKeepsDestinationUnderTheKeyColour)
{
    // A 2 x 2 picture: red, key (lime), blue, key; stretched to 4 x 4 over grey.
    PaintSurface picture(2, 2);
    TCanvas* c = picture.Canvas();
    c->SetPixels(0, 0, clRed);
    c->SetPixels(1, 0, clLime);
    c->SetPixels(0, 1, clBlue);
    c->SetPixels(1, 1, clLime);
    PaintSurface dest(6, 6, clGray);
    // Each source pixel becomes a 2 x 2 block: red covers x 1-2, y 1-2 and blue x 1-2, y 3-4. The
    // lime column falls on x 3-4, which stays grey like the border outside the target.
    StretchDrawTransparent(dest.Canvas(), picture.Bitmap(), TRect{1, 1, 5, 5}, clLime, TRect{0, 0, 2, 2});
    const auto pic = dest.Snap();
    for (Integer y = 0; y < 6; ++y)
        for (Integer x = 0; x < 6; ++x) {
            COLORREF expected = Rgb(clGray);
            if (x >= 1 && x < 3 && y >= 1 && y < 3)
                expected = Rgb(clRed);
            if (x >= 1 && x < 3 && y >= 3 && y < 5)
                expected = Rgb(clBlue);
            EXPECT_EQ(pic.ColorAt(x, y), expected) << x << "," << y;
        }
}

namespace {

// A panel painting a vertical gradient over its client area and counting invalidations.
class GradientPanel : public TCustomControl {
public:
    explicit GradientPanel(TComponent* owner) : TCustomControl(owner) {}
    Integer invalidations = 0;
    void Invalidate() override
    {
        ++invalidations;
        TCustomControl::Invalidate();
    }

protected:
    void Paint() override
    {
        // ChildShowsTheParentsPixels draws its expected picture with the same arguments, so both
        // must change together.
        ShadeRect(GetCanvas(), GetClientRect(), gdHorizontalEnd, 1, clBlack, clWhite);
    }
};

// A plain windowed parent (neither custom-drawn nor a form) that counts invalidations.
class PlainParent : public TWinControl {
public:
    explicit PlainParent(TComponent* owner) : TWinControl(owner) {}
    Integer invalidations = 0;
    void Invalidate() override
    {
        ++invalidations;
        TWinControl::Invalidate();
    }
};

class CountingForm : public TForm {
public:
    explicit CountingForm(TComponent* owner) : TForm(owner) {}
    Integer invalidations = 0;
    void Invalidate() override
    {
        ++invalidations;
        TForm::Invalidate();
    }
};

} // namespace

TEST(ControlsParentBackground, ChildShowsTheParentsPixels)
{
    // Declared before the surfaces, the form is destroyed after them and then frees the panel and
    // the child it owns.
    CountingForm form(nullptr);
    form.SetBounds(0, 0, 200, 150);
    // Controls are made as the forms make them: on the heap, freed by their owner.
    GradientPanel& panel = *new GradientPanel(&form);
    panel.SetParent(&form);
    panel.SetBounds(10, 10, 120, 100);
    TGraphicControl& child = *new TGraphicControl(&form);
    child.SetParent(&panel);
    child.SetBounds(20, 30, 40, 20);
    form.Show();

    PaintSurface expected(120, 100);
    ShadeRect(expected.Canvas(), TRect{0, 0, 120, 100}, gdHorizontalEnd, 1, clBlack, clWhite);
    PaintSurface s(40, 20, clRed);
    // Placing and showing the controls may already have invalidated the panel, so the count
    // restarts here.
    panel.invalidations = 0;
    PaintParentBackground(&child, s.Canvas(), true);
    // Samples 7 rows and 6 columns. The child sits at (20, 30) in the panel, so its pixel (0, 0)
    // must equal panel pixel (20, 30).
    for (Integer y = 0; y < 20; y += 3)
        for (Integer x = 0; x < 40; x += 7)
            EXPECT_EQ(s.At(x, y), expected.At(x + 20, y + 30)) << x << "," << y;
    // The custom-drawn panel is not invalidated (it would repaint the child again).
    EXPECT_EQ(panel.invalidations, 0);
}

TEST(ControlsParentBackground, InvalidatesOnlyPlainParents)
{
    CountingForm form(nullptr);
    form.SetBounds(0, 0, 200, 150);
    PlainParent& plain = *new PlainParent(&form);
    plain.SetParent(&form);
    plain.SetBounds(0, 0, 100, 100);
    TGraphicControl& onForm = *new TGraphicControl(&form);
    TGraphicControl& onPlain = *new TGraphicControl(&form);
    onForm.SetParent(&form);
    onForm.SetBounds(110, 10, 20, 20);
    onPlain.SetParent(&plain);
    onPlain.SetBounds(5, 5, 20, 20);
    PaintSurface s(20, 20);
    form.invalidations = plain.invalidations = 0;

    // An invalidation takes both a true last argument and a plain parent. The counts are not reset
    // between the calls, so the final 1 comes from the third call alone.
    PaintParentBackground(&onForm, s.Canvas(), true);
    EXPECT_EQ(form.invalidations, 0);
    PaintParentBackground(&onPlain, s.Canvas(), false);
    EXPECT_EQ(plain.invalidations, 0);
    PaintParentBackground(&onPlain, s.Canvas(), true);
    EXPECT_EQ(plain.invalidations, 1);

    // Without a parent nothing happens.
    TGraphicControl orphan(nullptr);
    PaintSurface untouched(4, 4, clRed);
    PaintParentBackground(&orphan, untouched.Canvas(), true);
    EXPECT_EQ(untouched.At(1, 1), Rgb(clRed));
}

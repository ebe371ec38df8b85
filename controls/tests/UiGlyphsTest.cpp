/*
 * Pixel-level tests for the arrow, cross, check and radio glyph painters, plus value tests for the
 * accelerator, font and Windows-version helpers. A glyph test creates a ThemeSandbox first, paints
 * into a small surface pre-filled with a known background, then compares single pixels, an ASCII
 * picture, the set of colours found or a stored image. The Check and Radio helpers hand a fixed
 * palette to the painters, and the tests build the same palette struct to work out the expected
 * colours. FullColorDisplay is global state that switches blending and the hot ring on or off, so
 * it has to be set before painting. The text and version tests need no surface.
 */
#include "ControlsTestSupport.h"

#include "platform/ui/WinApi.h"

#include <gtest/gtest.h>

#include <set>

using namespace controls_test;
using plat::test::Legend;
using plat::test::ToAscii;

namespace {

// The colours a glyph painted over the background.
std::set<COLORREF> Colours(PaintSurface& s, COLORREF background)
{
    // Comparing this set with a one-element set proves two things at once: something was drawn,
    // and it was drawn in a single colour. A glyph that painted nothing gives an empty set and
    // fails. Pixels painted in the background colour itself go unnoticed, so the background must
    // differ from the expected colour.
    std::set<COLORREF> out;
    const auto pic = s.Snap();
    for (Integer y = 0; y < pic.height; ++y)
        for (Integer x = 0; x < pic.width; ++x)
            if (pic.ColorAt(x, y) != background)
                out.insert(pic.ColorAt(x, y));
    return out;
}

} // namespace

TEST(ControlsGlyphs, ClassicDropDownArrowGeometry)
{
    ThemeSandbox sandbox;
    PaintSurface s(16, 20, clWhite);
    PaintDropDownArrow(s.Canvas(), TRect{0, 0, 16, 20}, vsClassic, true, false);
    // The picture covers x 4 to 12 and y 7 to 12, one pixel more than the arrow on each side, so a
    // stray pixel next to it fails too. The base runs from (5, 8) to (11, 8) and the tip is at (8,
    // 11).
    EXPECT_EQ(ToAscii(s.Snap(), {{'.', Rgb(clWhite)}, {'#', 0}}, TRect{4, 7, 13, 13}),
              ".........\n"
              ".#######.\n"
              "..#####..\n"
              "...###...\n"
              "....#....\n"
              ".........\n");
    // Pressed: one pixel right and down.
    PaintSurface pressed(16, 20, clWhite);
    PaintDropDownArrow(pressed.Canvas(), TRect{0, 0, 16, 20}, vsClassic, true, true);
    // The tip moved from (8, 11) to (9, 12), and the right end of the base from (11, 8) to (12,
    // 9). The old left end at (5, 8) must therefore be background again.
    EXPECT_EQ(pressed.At(9, 12), 0u);
    EXPECT_EQ(pressed.At(12, 9), 0u);
    EXPECT_EQ(pressed.At(5, 8), Rgb(clWhite));
    // The caller's brush colour and a solid pen come back.
    EXPECT_EQ(s.Canvas()->GetBrush()->GetColor(), clWhite);
    EXPECT_EQ(s.Canvas()->GetPen()->GetStyle(), psSolid);
}

TEST(ControlsGlyphs, ClassicDirectionArrows)
{
    ThemeSandbox sandbox;
    const Legend legend = {{'.', Rgb(clWhite)}, {'#', 0}};
    struct Case {
        Integer direction;
        const char* picture;   // area (4, 3)-(13, 12) of a 16 x 16 glyph
    };
    // Centre (8, 7); up and down shift y by 1, left and right shift x by -2.
    const Case cases[] = {
        {0, ".........\n"
            ".........\n"
            "....#....\n"
            "...###...\n"
            "..#####..\n"
            ".#######.\n"
            ".........\n"
            ".........\n"
            ".........\n"},
        {1, ".........\n"
            ".........\n"
            ".#######.\n"
            "..#####..\n"
            "...###...\n"
            "....#....\n"
            ".........\n"
            ".........\n"
            ".........\n"},
        {2, ".........\n"
            ".....#...\n"
            "....##...\n"
            "...###...\n"
            "..####...\n"
            "...###...\n"
            "....##...\n"
            ".....#...\n"
            ".........\n"},
        {3, ".........\n"
            "..#......\n"
            "..##.....\n"
            "..###....\n"
            "..####...\n"
            "..###....\n"
            "..##.....\n"
            "..#......\n"
            ".........\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.direction);
        PaintSurface s(16, 16, clWhite);
        PaintDirectionArrow(s.Canvas(), TRect{0, 0, 16, 16}, vsClassic, c.direction, true, false);
        EXPECT_EQ(ToAscii(s.Snap(), legend, TRect{4, 3, 13, 12}), c.picture);
    }
}

TEST(ControlsGlyphs, DisabledGlyphsUseTheShadowColourInEveryStyle)
{
    // Theming is on here, so the vsWinXP pass shows that a disabled glyph ignores the theme's
    // arrow colour as well.
    ThemeSandbox sandbox(true);
    for (TUiVisualStyle style : {vsClassic, vsWinXP, vsGradient}) {
        SCOPED_TRACE(int(style));
        for (Integer glyph = 0; glyph < 3; ++glyph) {
            PaintSurface s(16, 20, clWhite);
            const TRect r{0, 0, 16, 20};
            if (glyph == 0)
                PaintDropDownArrow(s.Canvas(), r, style, false, false);
            else if (glyph == 1)
                PaintDirectionArrow(s.Canvas(), r, style, 2, false, true);
            else
                PaintCloseCross(s.Canvas(), r, style, false, false);
            EXPECT_EQ(Colours(s, Rgb(clWhite)), std::set<COLORREF>{Rgb(clBtnShadow)});
        }
    }
}

TEST(ControlsGlyphs, GlyphColourFollowsThemeOrBrush)
{
    using plat::uxtheme::TestColor;
    {
        // The inner block ends the themed sandbox before the plain one below is created, so the
        // classic checks run without theming.
        ThemeSandbox sandbox(true);
        const COLORREF themeArrow = plat::uxtheme::TestThemeColor("combobox", 1, 1, TestColor::Fill);
        // A precondition for the next check: if the theme colour were close to clWindow, the
        // painter would fall back to the dark shadow and the arrow could not show the theme
        // colour. ASSERT stops the test there.
        ASSERT_FALSE(ColorsAreSimilar(TColor(themeArrow), clWindow));
        PaintSurface s(16, 20, clWhite);
        PaintDropDownArrow(s.Canvas(), TRect{0, 0, 16, 20}, vsWinXP, true, false);
        EXPECT_EQ(Colours(s, Rgb(clWhite)), std::set<COLORREF>{themeArrow});
        // A theme whose arrow button looks like the window colour gets the dark shadow.
        plat::uxtheme::OverrideTestThemeColor("combobox", 1, 1, TestColor::Fill, RGB(250, 250, 250));
        PaintSurface pale(16, 20, clWhite);
        // The cross is painted with the overridden combobox colour in force, so this also shows
        // that it shares the arrow's colour choice and its fallback.
        PaintCloseCross(pale.Canvas(), TRect{0, 0, 16, 20}, vsWinXP, true, false);
        EXPECT_EQ(Colours(pale, Rgb(clWhite)), std::set<COLORREF>{Rgb(cl3DDkShadow)});
    }
    ThemeSandbox classic;
    // Classic arrows avoid black on a near-black brush; the cross is always black.
    PaintSurface dark(16, 20, 0x101010);
    // The classic arrow picks its colour by the canvas brush, not by the pixels underneath, so
    // filling the surface with the dark colour is not enough and the brush has to be set as well.
    dark.Canvas()->GetBrush()->SetColor(0x101010);
    PaintDropDownArrow(dark.Canvas(), TRect{0, 0, 16, 20}, vsClassic, true, false);
    EXPECT_EQ(Colours(dark, 0x101010), std::set<COLORREF>{Rgb(cl3DDkShadow)});
    PaintSurface cross(16, 20, 0x101010);
    cross.Canvas()->GetBrush()->SetColor(0x101010);
    PaintCloseCross(cross.Canvas(), TRect{0, 0, 16, 20}, vsClassic, true, false);
    EXPECT_EQ(Colours(cross, 0x101010), std::set<COLORREF>{0u});
    // vsWinXP without theming draws as the classic style does.
    PaintSurface unthemed(16, 20, clWhite);
    PaintDropDownArrow(unthemed.Canvas(), TRect{0, 0, 16, 20}, vsWinXP, true, false);
    EXPECT_EQ(Colours(unthemed, Rgb(clWhite)), std::set<COLORREF>{0u});
}

namespace {

// Each role has its own colour constant, so the colour of a pixel tells which argument of
// PaintCheckGlyph produced it. Giving two roles the same colour would hide swapped arguments.
struct CheckColours {
    TColor readOnly = clInfoBk, hotFrame = clNavy, hotLight = clYellow, disabled = clBtnFace;
    TColor focus = clAqua, fill = clWindow, mark = clGreen, frame = clBtnShadow;
};

void Check(PaintSurface& s, TCheckBoxState state, TUiGlyphState glyph, TUiButtonHotTrackStyle hot,
           bool focused = false, bool readOnly = false, bool readOnlyOnFocus = false)
{
    // The palette is built afresh from its defaults on each call. A test that changes a field in
    // its own copy changes only what it expects, not what is painted; new values belong in the
    // struct's defaults.
    CheckColours c;
    PaintCheckGlyph(s.Canvas(), TRect{0, 0, 13, 13}, state, c.readOnly, readOnlyOnFocus, readOnly,
                    c.hotFrame, c.hotLight, c.disabled, c.focus, c.fill, c.mark, c.frame, hot,
                    focused, glyph);
}

} // namespace

TEST(ControlsGlyphs, CheckGlyphTick)
{
    ThemeSandbox sandbox;
    // Red is not among the palette colours, so a pixel that the glyph leaves uncovered cannot pass
    // for a painted one.
    PaintSurface s(13, 13, clRed);
    Check(s, cbChecked, glsNormal, htsFrame);
    // The frame, the window-coloured inside and the 21 pixels of the tick.
    EXPECT_EQ(ToAscii(s.Snap(), {{'F', Rgb(clBtnShadow)}, {'.', Rgb(clWindow)}, {'v', Rgb(clGreen)}}),
              "FFFFFFFFFFFFF\n"
              "F...........F\n"
              "F...........F\n"
              "F........v..F\n"
              "F.......vv..F\n"
              "F..v...vvv..F\n"
              "F..vv.vvv...F\n"
              "F..vvvvv....F\n"
              "F...vvv.....F\n"
              "F....v......F\n"
              "F...........F\n"
              "F...........F\n"
              "FFFFFFFFFFFFF\n");
}

TEST(ControlsGlyphs, CheckGlyphFillByState)
{
    ThemeSandbox sandbox;
    CheckColours c;
    struct Case {
        const char* name;
        TUiGlyphState glyph;
        bool focused, readOnly, readOnlyOnFocus;
        TColor fill;
    };
    // The rows fix which rule wins. Disabled and down both override focus, and down also overrides
    // read-only. Between focus and read-only, the focus colour wins unless readOnlyOnFocus is set.
    // A hot glyph that is read-only still gets the read-only fill.
    const Case cases[] = {
        {"normal", glsNormal, false, false, false, c.fill},
        {"focused", glsNormal, true, false, false, c.focus},
        {"focused read-only", glsNormal, true, true, false, c.focus},
        {"focused read-only coloured", glsNormal, true, true, true, c.readOnly},
        {"read-only", glsHot, false, true, false, c.readOnly},
        {"down", glsDown, true, true, true, DarkerColor(c.focus, 20)},
        {"disabled", glsDisabled, true, false, false, c.disabled},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        PaintSurface s(13, 13, clRed);
        Check(s, cbUnchecked, k.glyph, htsFrame, k.focused, k.readOnly, k.readOnlyOnFocus);
        // The box is unchecked, so the centre pixel shows the plain fill with no mark over it.
        EXPECT_EQ(s.At(6, 6), Rgb(k.fill));
    }
    // Disabled: the mark turns to the shadow colour.
    PaintSurface disabled(13, 13, clRed);
    Check(disabled, cbChecked, glsDisabled, htsFrame);
    // Pixel (3, 6) is the middle of the tick's leftmost column.
    EXPECT_EQ(disabled.At(3, 6), Rgb(clBtnShadow));
    // Grayed: the inside less two pixels in the mark colour.
    PaintSurface grayed(13, 13, clRed);
    Check(grayed, cbGrayed, glsNormal, htsFrame);
    // The one-pixel frame leaves an inside of 1 to 11, and two pixels less on each side gives a
    // mark from 3 to 9. The four samples lie just outside and just inside two opposite corners of
    // that square.
    EXPECT_EQ(grayed.At(2, 2), Rgb(c.fill));
    EXPECT_EQ(grayed.At(3, 3), Rgb(c.mark));
    EXPECT_EQ(grayed.At(9, 9), Rgb(c.mark));
    EXPECT_EQ(grayed.At(10, 10), Rgb(c.fill));
}

TEST(ControlsGlyphs, CheckGlyphHotRingAgainstHotFrame)
{
    ThemeSandbox sandbox;
    CheckColours c;
    PaintSurface frame(13, 13, clRed);
    Check(frame, cbUnchecked, glsHot, htsFrame);
    EXPECT_EQ(frame.At(0, 0), Rgb(c.hotFrame));   // outer frame in the hot colour
    EXPECT_EQ(frame.At(1, 1), Rgb(c.hotFrame));   // and the inner outline
    EXPECT_EQ(frame.At(2, 2), Rgb(c.fill));

    PaintSurface ring(13, 13, clRed);
    Check(ring, cbUnchecked, glsHot, htsInterior);
    // With htsInterior the outer frame keeps its normal colour; only the ring inside it reacts to
    // the mouse.
    EXPECT_EQ(ring.At(0, 0), Rgb(c.frame));
    // A two-pixel gradient ring inside the frame, from the light colour at the top left.
    EXPECT_NE(ring.At(1, 1), Rgb(c.fill));
    EXPECT_NE(ring.At(2, 2), Rgb(c.fill));
    EXPECT_EQ(ring.At(3, 3), Rgb(c.fill));
    EXPECT_EQ(ring.At(6, 6), Rgb(c.fill));
    // Green tells the ends of the fade apart, as clYellow has a green value of 255 and clNavy has
    // 0. Only the direction of the fade is tested here, not its exact steps.
    EXPECT_GT(GetGValue(ring.At(1, 1)), GetGValue(ring.At(11, 11)));

    // Without full colour there is no ring.
    FullColorDisplay = false;
    PaintSurface flat(13, 13, clRed);
    Check(flat, cbUnchecked, glsHot, htsInterior);
    EXPECT_EQ(flat.At(1, 1), Rgb(c.fill));
}

namespace {

// As with the check palette, each role has its own constant. The back colour and the transparent
// colour differ too, so the corner pixels show which of them was used.
struct RadioColours {
    TColor readOnly = clInfoBk, transparent = clFuchsia, back = 0xE0E0E0, hotFrame = clNavy;
    TColor hotLight = clYellow, disabled = clBtnFace, focus = clAqua, fill = clWhite;
    TColor dot = clGreen, frame = 0x404040;
};

void Radio(PaintSurface& s, bool checked, TUiGlyphState glyph, bool transparent = false,
           TUiButtonHotTrackStyle hot = htsFrame)
{
    RadioColours c;
    // The read-only flags and the focus flag are fixed to false, so these tests cover only the
    // checked, state, transparent and hot-style inputs.
    PaintRadioGlyph(s.Canvas(), TRect{0, 0, 13, 13}, checked, c.readOnly, false, false,
                    c.transparent, transparent, c.back, c.hotFrame, c.hotLight, c.disabled, c.focus,
                    c.fill, c.dot, c.frame, hot, false, glyph);
}

using PixelList = std::vector<std::pair<Integer, Integer>>;

// These lists sort the pixels of the 13 x 13 glyph into classes that share one colour, and each
// class is symmetric about the centre (6, 6). Row 0 shows how they interlock: corners at 0 to 2
// and 10 to 12, kE2 at 3 and 9, kE1 at 4 and 8, kSo at 5 and 7, kFr at 6. A pixel must stay in a
// single list, or the full-colour test would expect two colours for it.
const PixelList kCorners = {{0, 0}, {1, 0}, {2, 0}, {10, 0}, {11, 0}, {12, 0}, {0, 1}, {1, 1},
                            {11, 1}, {12, 1}, {0, 2}, {12, 2}, {0, 10}, {12, 10}, {0, 11}, {1, 11},
                            {11, 11}, {12, 11}, {0, 12}, {1, 12}, {2, 12}, {10, 12}, {11, 12}, {12, 12}};
const PixelList kE1 = {{4, 0}, {8, 0}, {2, 1}, {10, 1}, {1, 2}, {11, 2}, {0, 4}, {12, 4},
                       {0, 8}, {12, 8}, {1, 10}, {11, 10}, {2, 11}, {10, 11}, {4, 12}, {8, 12}};
const PixelList kE2 = {{3, 0}, {9, 0}, {0, 3}, {12, 3}, {0, 9}, {12, 9}, {3, 12}, {9, 12}};
const PixelList kFr = {{6, 0}, {3, 1}, {9, 1}, {1, 3}, {11, 3}, {0, 6}, {12, 6}, {1, 9}, {11, 9},
                       {3, 11}, {9, 11}, {6, 12}};
const PixelList kSo = {{5, 0}, {7, 0}, {2, 2}, {10, 2}, {0, 5}, {12, 5}, {0, 7}, {12, 7}, {2, 10},
                       {10, 10}, {5, 12}, {7, 12}};
// The numbers in these three names are the blend amounts used in the full-colour test. The pixels
// lie just inside the outline, where the frame colour fades into the fill.
const PixelList kShade128 = {{4, 1}, {8, 1}, {1, 4}, {11, 4}, {1, 8}, {11, 8}, {4, 11}, {8, 11}};
const PixelList kShade80 = {{5, 1}, {7, 1}, {3, 2}, {9, 2}, {2, 3}, {10, 3}, {1, 5}, {11, 5},
                            {1, 7}, {11, 7}, {2, 9}, {10, 9}, {3, 10}, {9, 10}, {5, 11}, {7, 11}};
const PixelList kShade40 = {{6, 1}, {1, 6}, {11, 6}, {6, 11}};
// Core and soft pixels together form a 5 x 5 square, from 4 to 8, without its four corners: 13 + 8
// = 21 pixels.
const PixelList kDotCore = {{5, 5}, {6, 5}, {7, 5}, {5, 6}, {6, 6}, {7, 6}, {5, 7}, {6, 7}, {7, 7},
                            {6, 4}, {4, 6}, {8, 6}, {6, 8}};
const PixelList kDotSoft = {{5, 4}, {7, 4}, {4, 5}, {8, 5}, {4, 7}, {8, 7}, {5, 8}, {7, 8}};

void ExpectAll(PaintSurface& s, const PixelList& pixels, TColor color, const char* what)
{
    SCOPED_TRACE(what);
    // One snapshot serves the whole list, and a failure reports the class name from the trace
    // together with the coordinates of the pixel.
    const auto pic = s.Snap();
    for (auto [x, y] : pixels)
        EXPECT_EQ(pic.ColorAt(x, y), Rgb(color)) << x << "," << y;
}

} // namespace

TEST(ControlsGlyphs, RadioGlyphFullColourPixels)
{
    ThemeSandbox sandbox;
    FullColorDisplay = true;
    RadioColours c;
    PaintSurface s(13, 13, clRed);
    Radio(s, true, glsNormal);
    const TColor so = LighterColor(c.frame, 10);
    ExpectAll(s, kCorners, c.back, "corners");
    // Edge pixels on the outside mix the frame with the back colour, while the shades further in
    // mix it with the fill. Swapping the two would leave a visible fringe on one side of the
    // circle.
    ExpectAll(s, kE1, BlendedColor(c.frame, c.back, 128), "E1");
    ExpectAll(s, kE2, BlendedColor(c.frame, c.back, 40), "E2");
    ExpectAll(s, kFr, c.frame, "Fr");
    ExpectAll(s, kSo, so, "So");
    ExpectAll(s, kShade128, BlendedColor(c.frame, c.fill, 128), "shade 128");
    ExpectAll(s, kShade80, BlendedColor(c.frame, c.fill, 80), "shade 80");
    ExpectAll(s, kShade40, BlendedColor(c.frame, c.fill, 40), "shade 40");
    ExpectAll(s, kDotCore, c.dot, "dot");
    ExpectAll(s, kDotSoft, BlendedColor(c.dot, c.fill, 153), "soft dot");
    // (4, 4) is a corner missing from the dot's square, (3, 6) lies just left of the dot and (9,
    // 9) diagonally beyond it, so a dot that grew too large would show here.
    ExpectAll(s, {{4, 4}, {3, 6}, {9, 9}}, c.fill, "fill");
}

TEST(ControlsGlyphs, RadioGlyph256ColourPixels)
{
    ThemeSandbox sandbox;
    FullColorDisplay = false;
    RadioColours c;
    PaintSurface s(13, 13, clRed);
    Radio(s, true, glsNormal);
    ExpectAll(s, kCorners, c.back, "corners");
    // Without blending, each mixed class falls to one plain colour: kE1 and kShade128 become
    // frame, kE2 becomes back, kShade80 becomes silver, kShade40 stays fill, and the soft dot
    // pixels join the dot.
    ExpectAll(s, kE1, c.frame, "E1");
    ExpectAll(s, kE2, c.back, "E2");
    ExpectAll(s, kFr, c.frame, "Fr");
    ExpectAll(s, kSo, c.frame, "So");
    ExpectAll(s, kShade128, c.frame, "inner frame");
    ExpectAll(s, kShade80, clSilver, "inner silver");
    ExpectAll(s, kShade40, c.fill, "untouched");
    ExpectAll(s, kDotCore, c.dot, "dot");
    ExpectAll(s, kDotSoft, c.dot, "soft dot");
}

TEST(ControlsGlyphs, RadioGlyphTransparentHotAndDisabled)
{
    ThemeSandbox sandbox;
    FullColorDisplay = true;
    RadioColours c;
    PaintSurface transparent(13, 13, clRed);
    Radio(transparent, false, glsNormal, true);
    ExpectAll(transparent, kCorners, c.transparent, "corners");
    // The outer edge classes take the transparent colour unmixed. A blended pixel would no longer
    // equal that colour and so could not be treated as transparent.
    ExpectAll(transparent, kE1, c.transparent, "E1");
    ExpectAll(transparent, kE2, c.transparent, "E2");
    ExpectAll(transparent, {{6, 6}}, c.fill, "no dot");

    PaintSurface hot(13, 13, clRed);
    Radio(hot, false, glsHot);
    ExpectAll(hot, kFr, c.hotFrame, "hot Fr");
    // The hot frame reaches one step further inwards than the normal one. (4, 1) goes from a blend
    // to the solid hot colour, (3, 2) from an 80 to a 150 blend, and (4, 2), not shaded in the
    // normal state, gets the 80 blend.
    ExpectAll(hot, {{3, 2}, {9, 2}, {2, 3}, {10, 3}, {2, 9}, {10, 9}, {3, 10}, {9, 10}},
              BlendedColor(c.hotFrame, c.fill, 150), "hot shade 150");
    ExpectAll(hot, {{4, 2}, {8, 2}, {2, 4}, {10, 4}, {2, 8}, {10, 8}, {4, 10}, {8, 10}},
              BlendedColor(c.hotFrame, c.fill, 80), "hot shade 80");
    ExpectAll(hot, {{4, 1}, {8, 1}}, c.hotFrame, "hot ring");

    PaintSurface disabled(13, 13, clRed);
    Radio(disabled, true, glsDisabled);
    ExpectAll(disabled, kDotCore, clBtnShadow, "disabled dot");
    ExpectAll(disabled, {{4, 4}}, c.disabled, "disabled fill");
}

TEST(ControlsGlyphs, ReferenceSheet)
{
    // Rows: check unchecked / checked / grayed, radio off / on; columns: normal, down,
    // hot (frame), hot (interior), disabled.
    ThemeSandbox sandbox;
    FullColorDisplay = true;
    // Each cell is a 13-pixel glyph plus a gap of 4, hence the step of 17. The last glyph starts
    // at 4 + 4 * 17 = 72 and ends at 85, which leaves the same margin of 4 in the 89-pixel sheet.
    PaintSurface s(5 * 17 + 4, 5 * 17 + 4, 0xE0E0E0);
    const TUiGlyphState states[] = {glsNormal, glsDown, glsHot, glsHot, glsDisabled};
    for (Integer col = 0; col < 5; ++col) {
        // Columns 2 and 3 share the state glsHot and differ only in this style.
        const TUiButtonHotTrackStyle hot = col == 3 ? htsInterior : htsFrame;
        for (Integer row = 0; row < 5; ++row) {
            const TRect r = Bounds(4 + col * 17, 4 + row * 17, 13, 13);
            // The cast relies on the enum order unchecked, checked, grayed for rows 0 to 2. In the
            // radio rows, row 4 is the checked one.
            if (row < 3)
                PaintCheckGlyph(s.Canvas(), r, TCheckBoxState(row), clInfoBk, false, false, clNavy,
                                clYellow, clBtnFace, clAqua, clWindow, clBlack, clBtnShadow, hot, false,
                                states[col]);
            else
                PaintRadioGlyph(s.Canvas(), r, row == 4, clInfoBk, false, false, clFuchsia, false,
                                0xE0E0E0, clNavy, clYellow, clBtnFace, clAqua, clWindow, clBlack,
                                clBtnShadow, hot, false, states[col]);
        }
    }
    EXPECT_TRUE(plat::test::MatchesReference(s.Snap(), ReferencePath("glyphs.png")));
}

TEST(ControlsText, StripAccelerators)
{
    // A doubled ampersand yields one literal ampersand, a single one is dropped, and one at the
    // very end stays because no character follows it. "&&&x" is read from the left: the first two
    // give "&", the third is the marker of x, so the result is "&x".
    const std::pair<const char*, const char*> cases[] = {
        {"&File", "File"}, {"A&&B", "A&B"}, {"Save &As", "Save As"}, {"End&", "End&"},
        {"&", "&"}, {"", ""}, {"&&&x", "&x"}, {"收银&S", "收银S"},
    };
    for (auto [text, stripped] : cases)
        EXPECT_EQ(StripAccelerators(text), stripped) << text;
}

TEST(ControlsText, RotatedFontDescription)
{
    TFont font;
    font.SetName("Arial");
    font.SetHeight(-15);
    font.SetStyle(TFontStyles{fsBold, fsUnderline});
    font.SetCharset(134);
    font.SetPitch(fpFixed);
    HFONT h = CreateRotatedFont(&font, 90);
    ASSERT_NE(h, nullptr);
    LOGFONT lf;
    // GetObject returns the number of bytes it stored, so this confirms that the whole LOGFONT was
    // filled before its fields are read.
    ASSERT_EQ(GetObject(h, sizeof lf, &lf), Integer(sizeof lf));
    EXPECT_EQ(lf.lfHeight, -15);
    EXPECT_EQ(lf.lfWidth, 0);
    // LOGFONT counts angles in tenths of a degree, so 90 becomes 900 and -45 below becomes -450.
    // Only the escapement carries the angle; the orientation stays 0.
    EXPECT_EQ(lf.lfEscapement, 900);
    EXPECT_EQ(lf.lfOrientation, 0);
    EXPECT_EQ(lf.lfWeight, 700);
    EXPECT_EQ(lf.lfItalic, 0);
    EXPECT_EQ(lf.lfUnderline, 1);
    EXPECT_EQ(lf.lfStrikeOut, 0);
    EXPECT_EQ(lf.lfCharSet, 134);
    EXPECT_EQ(lf.lfPitchAndFamily, FIXED_PITCH);
    EXPECT_STREQ(lf.lfFaceName, "Arial");
    // The caller owns the returned font handle and has to delete it, here and again before the
    // test ends.
    DeleteObject(h);

    // SetStyle replaces the whole set, so bold and underline are gone and the weight drops back
    // from 700 to 400.
    font.SetStyle(TFontStyles{fsItalic});
    font.SetPitch(fpVariable);
    h = CreateRotatedFont(&font, -45);
    GetObject(h, sizeof lf, &lf);
    EXPECT_EQ(lf.lfEscapement, -450);
    EXPECT_EQ(lf.lfWeight, 400);
    EXPECT_EQ(lf.lfItalic, 1);
    EXPECT_EQ(lf.lfPitchAndFamily, VARIABLE_PITCH);
    DeleteObject(h);
}

TEST(ControlsText, FontMetricsHelpers)
{
    TFont font;
    font.SetName("Arial");
    font.SetHeight(-20);
    EXPECT_TRUE(FontIsTrueType(&font));
    // A negative height gives the character height without internal leading, so the full line
    // needs more than the 20 pixels asked for.
    EXPECT_GE(MinimumFontHeight(&font), 22);
}

TEST(ControlsText, WindowsVersionTests)
{
    struct Version {
        Cardinal platform, major, minor;
    };
    // The win32s entry has the same 5.1 as XP but platform 0, which shows that the version numbers
    // alone never satisfy a test.
    const Version win95{1, 4, 0}, win98{1, 4, 10}, winME{1, 4, 90}, nt4{2, 4, 0}, w2000{2, 5, 0},
        xp{2, 5, 1}, w2003{2, 5, 2}, vista{2, 6, 0}, win32s{0, 5, 1};
    // Rows: tests 0..7; columns: the versions above. Major and minor are compared each on
    // its own, so 6.0 does not count as "5.1 or later".
    struct Case {
        Version v;
        const char* answers;
    };
    // The character at index n is the expected answer to test n for that version. Windows 98 has
    // "10100000", so tests 0 and 2 hold. Vista fails tests 5 and 6, which XP and 2003 pass at 5.1
    // and 5.2, because its minor number is 0.
    const Case cases[] = {
        {win95, "10000000"}, {win98, "10100000"}, {winME, "10110000"}, {nt4, "11000000"},
        {w2000, "11001000"}, {xp, "11001100"}, {w2003, "11001110"}, {vista, "11001001"},
        {win32s, "00000000"},
    };
    for (const Case& c : cases) {
        for (Integer test = 0; test < 8; ++test)
            EXPECT_EQ(plat::WindowsVersionMatches(test, c.v.platform, c.v.major, c.v.minor),
                      c.answers[test] == '1')
                << c.v.platform << " " << c.v.major << "." << c.v.minor << " test " << test;
        // Test number 8 is just past the known range and must be answered with false for each
        // version.
        EXPECT_FALSE(plat::WindowsVersionMatches(8, c.v.platform, c.v.major, c.v.minor));
    }
    // The platform reports Windows XP.
    EXPECT_TRUE(RunningOnWindowsVersion(wvtWinXP));
    // Later versions must be denied, so the check is "at least this version" measured against the
    // reported XP.
    EXPECT_FALSE(RunningOnWindowsVersion(wvtWin2003));
    EXPECT_FALSE(RunningOnWindowsVersion(wvtWinVista));
}

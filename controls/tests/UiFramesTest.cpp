/*
 * Checks what the frame painters return and what they draw. Most tests paint on a small in-memory
 * surface, then compare the inside rectangle that comes back, single pixels, a letter map of the
 * pixels or a stored reference picture. Frames are tried with every side and with some sides
 * missing, since an open side changes both the inside and the corner pixels. The last tests turn
 * to the callers' side: a panel background under different styles and themes, which child controls
 * get invalidated, and which frame styles the controls' setters accept.
 */
#include "ControlsTestSupport.h"

#include "controls/UiComboBox.h"
#include "controls/UiEdit.h"
#include "controls/UiListBox.h"
#include "controls/UiStatus.h"
#include "controls/UiPanel.h"
#include "platform/ui/WinApi.h"
#include "platform/ui/Controls.h"

#include <functional>
#include <memory>

#include <gtest/gtest.h>

using namespace controls_test;
using plat::test::Legend;
using plat::test::ToAscii;

namespace {

const TSides kLeftTop{sdLeft, sdTop};

// Takes a separate amount for each side, so 0 leaves an open side where it was: Deflated({0, 0,
// 20, 16}, 2, 2, 0, 0) gives {2, 2, 20, 16}.
TRect Deflated(const TRect& r, Integer l, Integer t, Integer rt, Integer b)
{
    return TRect{r.Left + l, r.Top + t, r.Right - rt, r.Bottom - b};
}

} // namespace

TEST(ControlsFrames, InvisibleSidesStillNarrowTheInside)
{
    PaintSurface s(12, 10, clWhite);
    // Taken before either painter runs, so the single comparison at the end proves that neither
    // call touched a pixel.
    const auto before = s.Snap().px;
    TRect inner;
    // The right side is not in the set, so only the other three move in by one: {1, 1, 11, 9}
    // becomes {2, 2, 11, 8}, although clNone draws no line.
    PaintSides(s.Canvas(), TRect{1, 1, 11, 9}, clNone, inner, kLeftTop + sdBottom, clNone);
    EXPECT_EQ(inner, (TRect{2, 2, 11, 8}));
    // The 0 leaves the bevel without lines in spite of its real colours. inner still holds {2, 2,
    // 11, 8} from the call above, so getting the full rectangle back shows that the painter
    // assigns it afresh and does not narrow what it finds there.
    PaintBevel(s.Canvas(), TRect{1, 1, 11, 9}, clRed, inner, AllSides, 0, clBlue);
    EXPECT_EQ(inner, (TRect{1, 1, 11, 9}));
    EXPECT_EQ(s.Snap().px, before);
}

TEST(ControlsFrames, StyledFramesReturnTheirInside)
{
    const TRect b{0, 0, 20, 16};
    struct Case {
        TFrameStyleEx style;
        Integer width;   // lines on each present side
    };
    // One table serves the classic painter and the colour variant, so a style must take up the
    // same room in both. A new width for one of them breaks the layout of controls that switch
    // between the two.
    const Case cases[] = {
        {fsNone, 0},     {fsFlat, 1},   {fsGroove, 2}, {fsBump, 2},     {fsLowered, 2},
        {fsButtonDown, 2}, {fsRaised, 2}, {fsButtonUp, 2}, {fsStatus, 1}, {fsPopup, 1},
        {fsFlatBold, 2}, {fsFlatRounded, 2},
    };
    for (const Case& c : cases) {
        // The trace prints the enumerator's number, which is all that tells the rows apart when
        // one fails.
        SCOPED_TRACE(int(c.style));
        const Integer w = c.width;
        PaintSurface s(20, 16);
        TRect inner;
        PaintStyledFrameSides(s.Canvas(), b, c.style, inner, AllSides);
        EXPECT_EQ(inner, Deflated(b, w, w, w, w));
        // Paints over the frame before it on the same surface. That does no harm here, because
        // only the returned rectangle is compared. For fsGroove with left and top it is {2, 2, 20,
        // 16}.
        PaintStyledFrameSides(s.Canvas(), b, c.style, inner, kLeftTop);
        EXPECT_EQ(inner, Deflated(b, w, w, 0, 0));
        PaintColorStyledFrameSides(s.Canvas(), b, 0x80C0FF, inner, AllSides, c.style);
        EXPECT_EQ(inner, Deflated(b, w, w, w, w));
    }
}

TEST(ControlsFrames, InnerOuterFrameCombinations)
{
    const TRect b{0, 0, 30, 20};
    struct Case {
        const char* name;
        TFrameStyleEx outer, inner;
        Integer bevelWidth, borderWidth;
        bool transparent;
        Integer expected;   // lines on every side
    };
    // The expected width is the outer style, plus the border, plus the inner style. Bold with
    // border 2 and lowered gives 2 + 2 + 2 = 6, hence {6, 6, 24, 14}. The bevel width multiplies
    // the single line of popup and status: popup with 3 gives 3, and status with 2 plus a bump
    // gives 2 + 2 = 4.
    const Case cases[] = {
        {"none", fsNone, fsNone, 1, 0, false, 0},
        {"flat", fsFlat, fsNone, 1, 0, false, 1},
        {"bold + border + lowered", fsFlatBold, fsLowered, 1, 2, false, 6},
        {"popup bevel 3", fsPopup, fsNone, 3, 0, false, 3},
        {"status bevel 2 + bump", fsStatus, fsBump, 2, 0, false, 4},
        {"rounded opaque", fsFlatRounded, fsNone, 1, 0, false, 2},
        {"rounded transparent", fsFlatRounded, fsNone, 1, 0, true, 2},
        {"rounded with border", fsFlatRounded, fsNone, 1, 1, false, 3},
        {"inner rounded", fsNone, fsFlatRounded, 1, 0, false, 2},
        {"groove + inner flat", fsGroove, fsFlat, 1, 0, false, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PaintSurface s(30, 20);
        TRect inner;
        // The colours are arbitrary, as only the geometry is compared. Transparency must not
        // change that geometry: both rounded rows without a border expect 2.
        PaintInnerOuterFrames(s.Canvas(), b, c.outer, inner, c.transparent, clRed, clYellow, 0, clNavy,
                              clGray, clWhite, clGreen, c.bevelWidth, AllSides, c.borderWidth, c.inner);
        const Integer e = c.expected;
        EXPECT_EQ(inner, Deflated(b, e, e, e, e));
    }
}

TEST(ControlsFrames, RoundedOuterFrameCorners)
{
    // The letters follow the painter's colour arguments: P is the parent colour, F the face, # the
    // flat line and B the border. A dot is the aqua the surface started with, so it marks a pixel
    // nobody painted.
    const Legend legend = {{'.', Rgb(clAqua)}, {'P', Rgb(clRed)}, {'F', Rgb(clYellow)},
                           {'B', Rgb(clGreen)}, {'#', Rgb(clNavy)}};
    TRect inner;
    // Opaque, without border: the parent colour shows in the rounded-off corner, the face
    // colour inside the flat line.
    PaintSurface opaque(8, 6, clAqua);
    PaintInnerOuterFrames(opaque.Canvas(), TRect{0, 0, 8, 6}, fsFlatRounded, inner, false, clRed,
                          clYellow, 0, clNavy, clGray, clWhite, clGreen, 1, AllSides, 0, fsNone);
    // The rounding leaves two parent pixels at each end of the first row and one in the second. In
    // the third row the line and one face pixel use up the two pixels a rounded frame takes per
    // side, and the middle stays unpainted.
    EXPECT_EQ(ToAscii(opaque.Snap(), legend, TRect{0, 0, 8, 3}),
              "PP####PP\n"
              "P#FFFF#P\n"
              "#F....F#\n");
    // Transparent: the corner keeps what was there.
    PaintSurface transparent(8, 6, clAqua);
    PaintInnerOuterFrames(transparent.Canvas(), TRect{0, 0, 8, 6}, fsFlatRounded, inner, true, clRed,
                          clYellow, 0, clNavy, clGray, clWhite, clGreen, 1, AllSides, 0, fsNone);
    // Not only the corner but also the ring inside the line stays unpainted, yet the frame still
    // counts as two pixels wide.
    EXPECT_EQ(ToAscii(transparent.Snap(), legend, TRect{0, 0, 8, 3}),
              "..####..\n"
              ".#....#.\n"
              "#......#\n");
    // With an inner style the ring inside the rounded line takes the border colour.
    PaintSurface bordered(8, 6, clAqua);
    PaintInnerOuterFrames(bordered.Canvas(), TRect{0, 0, 8, 6}, fsFlatRounded, inner, false, clRed,
                          clYellow, 0, clNavy, clGray, clWhite, clGreen, 1, AllSides, 0, fsFlat);
    // Compared with the opaque case, only the ring changes from F to B. The corner pixels stay in
    // the parent colour.
    EXPECT_EQ(ToAscii(bordered.Snap(), legend, TRect{0, 0, 8, 2}),
              "PP####PP\n"
              "P#BBBB#P\n");
}

TEST(ControlsFrames, RoundedFlatFramePixels)
{
    PaintSurface s(10, 8, clWhite);
    TRect inner;
    PaintRoundedFlatFrame(s.Canvas(), TRect{0, 0, 10, 8}, clBlack, inner, AllSides);
    // The line is one pixel thick, but the inside starts two pixels in, because the rounded corner
    // puts a pixel at (1, 1) that the contents must not cover.
    EXPECT_EQ(inner, (TRect{2, 2, 8, 6}));
    EXPECT_EQ(ToAscii(s.Snap(), {{'.', Rgb(clWhite)}, {'#', 0}}),
              "..######..\n"
              ".#......#.\n"
              "#........#\n"
              "#........#\n"
              "#........#\n"
              "#........#\n"
              ".#......#.\n"
              "..######..\n");
    // Without the right side the top line runs to the edge and no corner is rounded there.
    PaintSurface open(10, 8, clWhite);
    // The upper-left corner is still rounded, as both of its sides are present. The inside keeps
    // the right and bottom edges at 10 and 8.
    PaintRoundedFlatFrame(open.Canvas(), TRect{0, 0, 10, 8}, clBlack, inner, kLeftTop);
    EXPECT_EQ(inner, (TRect{2, 2, 10, 8}));
    EXPECT_EQ(ToAscii(open.Snap(), {{'.', Rgb(clWhite)}, {'#', 0}}, TRect{0, 0, 10, 3}),
              "..########\n"
              ".#........\n"
              "#.........\n");
}

TEST(ControlsFrames, ARoundedFrameInNoColourIsNotDrawn)
{
    // Lines and corner pixels alike are left out; the inside is that of any colour.
    const TSides sideSets[] = {AllSides, kLeftTop, TSides{sdBottom}};
    for (const TSides& sides : sideSets) {
        // The index comes from pointer subtraction, which works only because the loop variable is
        // a reference into the array. A copy would have an unrelated address.
        SCOPED_TRACE(&sides - sideSets);
        // The clNone surface is yellow rather than white, so a stray stroke in either black or
        // white would differ from its ground.
        PaintSurface coloured(10, 8, clWhite), none(10, 8, clYellow);
        TRect inner, innerNone;
        PaintRoundedFlatFrame(coloured.Canvas(), TRect{0, 0, 10, 8}, clBlack, inner, sides);
        PaintRoundedFlatFrame(none.Canvas(), TRect{0, 0, 10, 8}, clNone, innerNone, sides);
        EXPECT_EQ(innerNone, inner);
        // The first two rows hold the top line and the upper corner pixels, so one comparison
        // covers both kinds of drawing.
        EXPECT_EQ(ToAscii(none.Snap(), {{'.', Rgb(clYellow)}}, TRect{0, 0, 10, 2}), "..........\n..........\n");
    }
    // Through the frame painter: a flat colour of clNone with no adjustment stays clNone,
    // so the outermost ring keeps the parent's colour.
    PaintSurface s(20, 12, clBlue);
    TRect inner;
    PaintInnerOuterFrames(s.Canvas(), TRect{0, 0, 20, 12}, fsFlatRounded, inner, false, clGreen, clYellow, 0, clNone,
                          clGray, clWhite, clBlack, 1, AllSides, 0, fsNone);
    // (0, 6) lies where the left line would run, and (1, 1) is the corner pixel. With no line
    // drawn, the first shows the parent's green and the second the yellow face of the ring inside.
    EXPECT_EQ(s.At(0, 6), Rgb(clGreen));
    EXPECT_EQ(s.At(1, 1), Rgb(clYellow));
    // The middle of each of the four sides, and the corner pixel once more: none of them may come
    // out white.
    for (const TPoint p : {TPoint{10, 0}, TPoint{0, 6}, TPoint{1, 1}, TPoint{19, 6}, TPoint{10, 11}})
        EXPECT_NE(s.At(p.X, p.Y), Rgb(clWhite)) << p.X << "," << p.Y;
}

TEST(ControlsFrames, EtchedCornerPixels)
{
    const Legend legend = {{'.', Rgb(clAqua)}, {'S', Rgb(clBtnShadow)}, {'H', Rgb(clBtnHighlight)}};
    PaintSurface all(10, 8, clAqua);
    TRect inner;
    PaintStyledFrameSides(all.Canvas(), TRect{0, 0, 10, 8}, fsGroove, inner, AllSides);
    // A groove is two nested rings with the colours swapped. At the corners where the two colours
    // meet, the right and bottom lines win: (9, 0) and (0, 7) are highlight in the outer ring, (8,
    // 1) and (1, 6) are shadow in the inner one.
    EXPECT_EQ(ToAscii(all.Snap(), legend),
              "SSSSSSSSSH\n"
              "SHHHHHHHSH\n"
              "SH......SH\n"
              "SH......SH\n"
              "SH......SH\n"
              "SH......SH\n"
              "SSSSSSSSSH\n"
              "HHHHHHHHHH\n");
    // Left and top only: the open ends get the upper-left colour.
    PaintSurface leftTop(10, 8, clAqua);
    PaintStyledFrameSides(leftTop.Canvas(), TRect{0, 0, 10, 8}, fsGroove, inner, kLeftTop);
    EXPECT_EQ(inner, (TRect{2, 2, 10, 8}));
    EXPECT_EQ(ToAscii(leftTop.Snap(), legend, TRect{0, 0, 10, 3}),
              "SSSSSSSSSS\n"
              "SHHHHHHHHH\n"
              "SH........\n");
    // With all sides this pixel belonged to the bottom line and was highlight. Without a bottom
    // side the left line runs down to the last row.
    EXPECT_EQ(leftTop.At(0, 7), Rgb(clBtnShadow));
    EXPECT_EQ(leftTop.At(1, 7), Rgb(clBtnHighlight));
    // Right and bottom only.
    PaintSurface rightBottom(10, 8, clAqua);
    PaintStyledFrameSides(rightBottom.Canvas(), TRect{0, 0, 10, 8}, fsBump, inner,
                          TSides{sdRight, sdBottom});
    // Only the present sides take room: 10 - 2 = 8 and 8 - 2 = 6.
    EXPECT_EQ(inner, (TRect{0, 0, 8, 6}));
    // Bump: highlight upper-left, shadow lower-right; the open corners get the lower-right colour.
    EXPECT_EQ(rightBottom.At(9, 0), Rgb(clBtnShadow));
    EXPECT_EQ(rightBottom.At(0, 7), Rgb(clBtnShadow));
    // The inner right line starts at row 0 and the inner bottom line at column 0, because no top
    // or left line is there to cut them short.
    EXPECT_EQ(rightBottom.At(8, 0), Rgb(clBtnHighlight));
    EXPECT_EQ(rightBottom.At(0, 6), Rgb(clBtnHighlight));
}

TEST(ControlsFrames, DottedFocusFrameParity)
{
    PaintSurface s(8, 6, clWhite);
    TRect inner;
    PaintDottedFocusFrame(s.Canvas(), TRect{0, 0, 8, 6}, inner);
    EXPECT_EQ(inner, (TRect{1, 1, 7, 5}));
    // On every side a dot sits where the coordinate along the line is odd: x for the top and
    // bottom, y for the left and right. At the lower left the left line puts a dot at y = 5 and
    // the bottom line one at x = 1, which is why two dots touch there.
    EXPECT_EQ(ToAscii(s.Snap(), {{'.', Rgb(clWhite)}, {'#', 0}}),
              ".#.#.#.#\n"
              "#......#\n"
              "........\n"
              "#......#\n"
              "........\n"
              "##.#.#.#\n");
}

TEST(ControlsFrames, ControlFrameErasesTheOuterBandUnlessKept)
{
    const Legend legend = {{'.', Rgb(clAqua)}, {'F', Rgb(clYellow)}, {'#', Rgb(clNavy)}};
    PaintSurface s(6, 6, clAqua);
    PaintControlFrame(s.Canvas(), 6, 6, false, kLeftTop, clNavy, clYellow, fsFlat);
    // The erased band reaches two pixels in from each edge of the control. On the left and top the
    // line takes one of them and the face colour the other. On the open right and bottom both are
    // face colour. The 2 x 2 middle is left alone.
    EXPECT_EQ(ToAscii(s.Snap(), legend),
              "######\n"
              "#FFFFF\n"
              "#F..FF\n"
              "#F..FF\n"
              "#FFFFF\n"
              "#FFFFF\n");
    PaintSurface kept(6, 6, clAqua);
    PaintControlFrame(kept.Canvas(), 6, 6, true, kLeftTop, clNavy, clYellow, fsFlat);
    // With the band kept, only the flat lines are drawn and the pixels beside them stay as they
    // were.
    EXPECT_EQ(ToAscii(kept.Snap(), legend, TRect{0, 0, 6, 2}),
              "######\n"
              "#.....\n");
    // A window-coloured face uses the classic table, any other face the colour variant.
    PaintSurface classic(6, 6, clAqua);
    PaintControlFrame(classic.Canvas(), 6, 6, true, AllSides, clNavy, clWindow, fsStatus);
    // The flat colour, navy, plays no part in this style. The classic table gives the system
    // shadow colour at the upper left.
    EXPECT_EQ(classic.At(0, 0), Rgb(clBtnShadow));
    PaintSurface colored(6, 6, clAqua);
    PaintControlFrame(colored.Canvas(), 6, 6, true, AllSides, clNavy, clYellow, fsStatus);
    // The same sunken look, now derived from the face: a darker yellow at the upper left and a
    // lighter one at the lower right.
    EXPECT_EQ(colored.At(0, 0), Rgb(DarkerColor(clYellow, 50)));
    EXPECT_EQ(colored.At(5, 5), Rgb(LighterColor(clYellow, 100)));
}

TEST(ControlsFrames, ColourButtonFrameRings)
{
    PaintSurface s(6, 6, clAqua);
    TRect inner;
    PaintColorButtonFrame(s.Canvas(), TRect{0, 0, 6, 6}, 0x80C0FF, inner, false);
    // Two rings of one pixel each leave 6 - 2 * 2 = 2 pixels in each direction.
    EXPECT_EQ(inner, (TRect{2, 2, 4, 4}));
    EXPECT_EQ(s.At(0, 0), Rgb(LighterColor(0x80C0FF, 100)));
    EXPECT_EQ(s.At(5, 5), Rgb(DarkerColor(0x80C0FF, 100)));
    // The inner ring is weaker than the outer one: 40 against 100 on the light side, 50 against
    // 100 on the dark side.
    EXPECT_EQ(s.At(1, 1), Rgb(LighterColor(0x80C0FF, 40)));
    EXPECT_EQ(s.At(4, 4), Rgb(DarkerColor(0x80C0FF, 50)));
    // Pressed, painted over the raised frame: the upper-left pixels take the dark amounts that the
    // lower right had before.
    PaintColorButtonFrame(s.Canvas(), TRect{0, 0, 6, 6}, 0x80C0FF, inner, true);
    EXPECT_EQ(s.At(0, 0), Rgb(DarkerColor(0x80C0FF, 100)));
    EXPECT_EQ(s.At(1, 1), Rgb(DarkerColor(0x80C0FF, 50)));
}

TEST(ControlsFrames, ReferenceSheets)
{
    // Twelve styles in a row, all sides above and left + top below, 24 x 18 each.
    struct Sheet {
        const char* file;
        bool colored;
    };
    const Sheet sheets[] = {{"frames-classic.png", false}, {"frames-colored.png", true}};
    for (const Sheet& sheet : sheets) {
        SCOPED_TRACE(sheet.file);
        // Each cell is 24 x 18 on a pitch of 28 x 22, with a margin of 4. The last one spans x
        // from 312 to 336 and y from 26 to 44, inside a sheet of 340 x 48.
        PaintSurface s(12 * 28 + 4, 2 * 22 + 4, sheet.colored ? TColor(0x80C0FF) : TColor(clBtnFace));
        for (Integer i = 0; i < 12; ++i)
            for (Integer row = 0; row < 2; ++row) {
                const TRect r = Bounds(4 + i * 28, 4 + row * 22, 24, 18);
                const TSides sides = row == 0 ? AllSides : kLeftTop;
                TRect inner;
                // The column number is cast to the style, so the stored pictures depend on the
                // order of the enumerators. Reordering them moves cells and makes both sheets
                // differ.
                if (sheet.colored)
                    PaintColorStyledFrameSides(s.Canvas(), r, 0x80C0FF, inner, sides, TFrameStyleEx(i));
                else
                    PaintStyledFrameSides(s.Canvas(), r, TFrameStyleEx(i), inner, sides);
            }
        EXPECT_TRUE(plat::test::MatchesReference(s.Snap(), ReferencePath(sheet.file)));
    }
}

TEST(ControlsFrames, GroupBarBackgroundByStyle)
{
    const TRect r{0, 0, 20, 30};
    {
        // Confined to this block so that it is gone before the themed sandbox below is set up.
        ThemeSandbox classic;
        PaintSurface none(20, 30, clAqua);
        PaintGroupBarBackground(none.Canvas(), r, vsClassic, clNavy, clYellow, gpTopToBottom, gcsCustom);
        EXPECT_EQ(none.At(10, 29), Rgb(clAqua));

        PaintSurface down(20, 30, clAqua);
        PaintGroupBarBackground(down.Canvas(), r, vsGradient, clNavy, clYellow, gpTopToBottom, gcsCustom);
        EXPECT_EQ(down.At(10, 29), Rgb(clNavy));          // the stop colour at the bottom
        // From yellow to navy the red channel falls from 255 to 0, so a value above 240 means that
        // the first row is still close to the start.
        EXPECT_GT(GetRValue(down.At(10, 0)), 240);        // near the start colour at the top

        PaintSurface up(20, 30, clAqua);
        PaintGroupBarBackground(up.Canvas(), r, vsGradient, clNavy, clYellow, gpBottomToTop, gcsCustom);
        // The reversed direction puts the start colour at the bottom.
        EXPECT_EQ(up.At(10, 29), Rgb(clYellow));

        PaintSurface system(20, 30, clAqua);
        PaintGroupBarBackground(system.Canvas(), r, vsWinXP, clNavy, clYellow, gpTopToBottom, gcsSystem);
        // Without a theme, vsWinXP falls back to a gradient, and the system colour style ignores
        // the navy and yellow passed in.
        EXPECT_EQ(system.At(10, 29), Rgb(BlendedColor(clBlack, clBtnFace, 80)));

        // Switched off only after the gradient cases above, because without full colour the
        // painter leaves the surface as it is.
        FullColorDisplay = false;
        PaintSurface few(20, 30, clAqua);
        PaintGroupBarBackground(few.Canvas(), r, vsGradient, clNavy, clYellow, gpTopToBottom, gcsCustom);
        EXPECT_EQ(few.At(10, 29), Rgb(clAqua));
    }
    ThemeSandbox themed(true);
    PaintSurface xp(20, 30, clAqua);
    PaintGroupBarBackground(xp.Canvas(), r, vsWinXP, clNavy, clYellow, gpTopToBottom, gcsCustom);
    // With a theme active, the theme's own fill is used in place of the custom colours.
    EXPECT_EQ(xp.At(10, 10), plat::uxtheme::TestThemeColor("explorerbar", 0, 2,
                                                           plat::uxtheme::TestColor::Fill));
}

namespace {

// Stands in for a real control and counts the invalidations that reach it. It does not call the
// inherited Invalidate, so the count is the only effect.
class TTransparencyProbe : public TGraphicControl {
    TALO_CLASS(TTransparencyProbe, TGraphicControl)
public:
    explicit TTransparencyProbe(TComponent* owner) : TGraphicControl(owner) {}
    bool transparent = false;
    Integer invalidations = 0;
    bool GetTransparent() const { return transparent; }
    // Stores the value without invalidating, so that setting the property cannot add to the count
    // under test.
    void SetTransparent(bool v) { transparent = v; }
    void Invalidate() override { ++invalidations; }
};

} // namespace

TEST(ControlsFrames, OnlyTransparentChildrenAreInvalidated)
{
    // The property is registered for the class, not for one object. The flag keeps a repeated run
    // in the same process from registering it twice.
    static bool published = false;
    if (!published) {
        plat::Published<TTransparencyProbe>().Property("Transparent", &TTransparencyProbe::GetTransparent,
                                                      &TTransparencyProbe::SetTransparent);
        published = true;
    }
    // Declared before the children, so it is destroyed after them.
    TWinControl container(nullptr);
    TTransparencyProbe clear(nullptr), solid(nullptr);
    TGraphicControl plain(nullptr);   // publishes no "Transparent"
    clear.transparent = true;
    clear.SetParent(&container);
    solid.SetParent(&container);
    plain.SetParent(&container);
    // Reset only after parenting, so that invalidations caused by SetParent are not counted.
    clear.invalidations = solid.invalidations = 0;
    // The child without the property must be passed over quietly. The lookup cannot assume that
    // every child publishes it.
    InvalidateTransparentChildren(&container);
    EXPECT_EQ(clear.invalidations, 1);
    EXPECT_EQ(solid.invalidations, 0);
}

TEST(ControlsFrames, OnlyStylesAFormCanNameAreTakenAsFrameStyles)
{
    // The rounded flat frame is no frame style of these setters: a form written with it
    // could not be read back.
    plat::test::PlatformScope platform;
    TUiEdit edit(nullptr);
    TUiComboBox combo(nullptr);
    TUiListBox list(nullptr);
    TUiFrameController controller(nullptr);
    TUiStatusPane pane(nullptr);
    TUiStatusBar bar(nullptr);
    // Pairs a setter with its getter, so that controls without a common base for these properties
    // can share one loop. The lambdas refer to the local controls and must not outlive them.
    struct Case {
        const char* setter;
        std::function<void(TFrameStyle)> set;
        std::function<TFrameStyle()> get;
    };
    const Case cases[] = {
        {"edit FrameStyle", [&](TFrameStyle v) { edit.SetFrameStyle(v); }, [&] { return edit.GetFrameStyle(); }},
        {"edit FrameHotStyle", [&](TFrameStyle v) { edit.SetFrameHotStyle(v); }, [&] { return edit.GetFrameHotStyle(); }},
        {"combo FrameStyle", [&](TFrameStyle v) { combo.SetFrameStyle(v); }, [&] { return combo.GetFrameStyle(); }},
        {"combo FrameHotStyle", [&](TFrameStyle v) { combo.SetFrameHotStyle(v); },
         [&] { return combo.GetFrameHotStyle(); }},
        {"list FrameStyle", [&](TFrameStyle v) { list.SetFrameStyle(v); }, [&] { return list.GetFrameStyle(); }},
        {"list FrameHotStyle", [&](TFrameStyle v) { list.SetFrameHotStyle(v); }, [&] { return list.GetFrameHotStyle(); }},
        {"controller FrameStyle", [&](TFrameStyle v) { controller.SetFrameStyle(v); },
         [&] { return controller.GetFrameStyle(); }},
        {"controller FrameHotStyle", [&](TFrameStyle v) { controller.SetFrameHotStyle(v); },
         [&] { return controller.GetFrameHotStyle(); }},
        {"pane FrameStyle", [&](TFrameStyle v) { pane.SetFrameStyle(v); }, [&] { return pane.GetFrameStyle(); }},
        {"bar SimpleFrameStyle", [&](TFrameStyle v) { bar.SetSimpleFrameStyle(v); },
         [&] { return bar.GetSimpleFrameStyle(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setter);
        // A known value first, so that the check after the exception can tell a refused value from
        // a stored one.
        c.set(fsGroove);
        // The cast gets the value past the type system, so the refusal has to come from the setter
        // at run time.
        EXPECT_THROW(c.set(TFrameStyle(fsFlatRounded)), ERangeError);
        EXPECT_EQ(c.get(), fsGroove);
        // The setter must still work after the refusal.
        c.set(fsFlatBold);
        EXPECT_EQ(c.get(), fsFlatBold);
    }
}

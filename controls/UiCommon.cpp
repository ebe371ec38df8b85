/*
 * Computes colours, paints frames and small glyphs, keeps the shared blink timer, stores settings
 * in an ini file or the registry, and pushes one set of frame properties to many linked controls.
 * The painters build on one another: PaintSides draws a one-pixel ring, PaintBevel repeats it, and
 * the styled frames choose colours for those two, each handing back the rectangle left inside.
 * InitializeUiCommon has to run before painting relies on FullColorDisplay and XPColorScheme,
 * because it measures the display and reads the user's theme. A frame controller holds plain
 * pointers to its controls and writes to them by published property name, either one property at a
 * time or all together when pushes resume.
 */
#include "controls/UiCommon.h"

#include "controls/UiThemeSrv.h"
#include "controls/UiTmSchema.h"
#include "platform/core/Format.h"
#include "platform/core/IniFiles.h"
#include "platform/core/Registry.h"
#include "platform/core/Strings.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/ImageList.h"
#include "platform/ui/Backend.h"
#include "platform/ui/WinApi.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Timer.h"
#include "platform/rtti/Filer.h"
#include "platform/ui/WinApi.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

// Holds true until InitializeUiCommon asks the back end. When it is false the gradients are
// skipped and the radio glyph uses plain colours in place of blends.
bool FullColorDisplay = true;
// Picks the row of kXPColors for the themed style colours. It is read once, in InitializeUiCommon,
// so a later change of theme is not followed until that runs again.
TXPColorScheme XPColorScheme = xcsNormalColor;

// The position of each name is its enum value: a reader casts the result of GetEnumValue straight
// to TFrameStyle. A name added or moved here must therefore match the enum, or forms would load
// another style. fsFlatRounded has no name and so cannot be streamed.
PTypeInfo FrameStyleTypeInfo()
{
    static PTypeInfo info = plat::MakeEnumType(
        "TFrameStyle", "fsNone, fsFlat, fsGroove, fsBump, fsLowered, fsButtonDown, fsRaised, "
                       "fsButtonUp, fsStatus, fsPopup, fsFlatBold");
    return info;
}

// Narrows the extended style to the ones that have a published name. fsFlatRounded lies past
// fsFlatBold and raises ERangeError.
TFrameStyle FrameStyleOnly(TFrameStyleEx Value)
{
    if (Value > fsFlatBold)
        throw ERangeError();
    return Value;
}

// ---- colours ------------------------------------------------------------------------------

namespace {

// Rows follow TXPColorScheme. Slots 0 and 1 are the ends of the gradient, slot 2 its frame, slots
// 3 and 4 the ends of the bar. TColor keeps blue in the high byte, so each literal reads blue,
// green, red.
const TColor kXPColors[3][5] = {
    {0xFFEFE3, 0xEABB99, 0xBF7F57, 0xE7A27B, 0xD67563},
    {0xEDFFFF, 0x92C7B8, 0x77A17F, 0xADD9CC, 0x84BDA5},
    {0xFFF9F9, 0xD0BCBD, 0xB19F9F, 0xD4C8C4, 0xC8B3B1},
};

// Both ends are allowed values.
void CheckRange(Integer value, Integer low, Integer high)
{
    if (value < low || value > high)
        throw ERangeError();
}

// True only when the style asks for scheme colours and theming is on at this moment, so the answer
// can change between two calls.
bool Themed(TUiGradientColorStyle style)
{
    return style == gcsMSOffice && GlobalThemeServices()->ThemingEnabled();
}

} // namespace

// All three results run from 0 to 240, not 255. Pure blue gives hue 160, saturation 240 and
// lightness 120.
void RgbToHsl(TColor Color, Byte& Hue, Byte& Saturation, Byte& Lightness)
{
    // System colours such as clBtnFace are only indexes, so they are turned into real channels
    // before any arithmetic.
    const COLORREF c = ColorToRGB(Color);
    const double r = GetRValue(c) / 255.0, g = GetGValue(c) / 255.0, b = GetBValue(c) / 255.0;
    const double mx = std::max({r, g, b}), mn = std::min({r, g, b});
    const double l = (mx + mn) / 2;
    double h = 0, s = 0;
    // A grey has equal channels and would divide by zero below. It keeps hue 0 and saturation 0.
    if (mx != mn) {
        const double d = mx - mn;
        // The divisor is the widest spread possible at this lightness, which keeps the saturation
        // between 0 and 1 on both halves of the scale.
        s = l < 0.5 ? d / (mx + mn) : d / (2 - mx - mn);
        // The largest channel picks the third of the colour circle, and the difference of the
        // other two moves the hue up to one sector either way from 0, 2 or 4.
        if (r == mx)
            h = (g - b) / d;
        else if (g == mx)
            h = (b - r) / d + 2;
        else
            h = (r - g) / d + 4;
        h /= 6;
        // The hue is negative when red is largest and blue exceeds green. RGB 255, 0, 128 gives
        // about -0.084, which wraps to 0.916 and is returned as 220.
        if (h < 0)
            h += 1;
    }
    Hue = Byte(Round(h * 240));
    Saturation = Byte(Round(s * 240));
    Lightness = Byte(Round(l * 240));
}

Byte HueOfColor(TColor Color)
{
    Byte h, s, l;
    RgbToHsl(Color, h, s, l);
    return h;
}

// Rebuilds a colour from two levels: m2 is the strongest channel and m1 the weakest, while the
// third channel slides between them within each sixth of the circle. The arguments are plain
// integers, so callers may pass a lightness above 240.
TColor HslToRgb(Integer Hue, Integer Saturation, Integer Lightness)
{
    const double L = Lightness / 240.0, S = Saturation / 240.0, H = Hue / 239.0;
    const double m2 = L < 0.5 ? L * (1 + S) : L + S - L * S;
    // Zero lightness makes both levels zero, so the answer is black whatever the hue.
    if (m2 <= 0)
        return clBlack;
    const double m1 = 2 * L - m2;
    const double h6 = 6 * H;
    // The whole part selects the sector and the fraction f is the position inside it. Hue 60 gives
    // 6 * 60 / 239 = 1.506, so sector 1 with red about half way down.
    const Integer k = Integer(h6);
    const double f = h6 - k;
    const double rising = m1 + (m2 - m1) * f;
    const double falling = m2 - (m2 - m1) * f;
    double r, g, b;
    switch (k) {
    case 1: r = falling; g = m2; b = m1; break;
    case 2: r = m1; g = m2; b = rising; break;
    case 3: r = m1; g = falling; b = m2; break;
    case 4: r = rising; g = m1; b = m2; break;
    case 5: r = m2; g = m1; b = falling; break;
    // Takes sector 0, and also hue 240, whose h6 is just over 6 and belongs at red again.
    default: r = m2; g = rising; b = m1; break;
    }
    // A saturation beyond 240 (or a hue out of range) would put a byte below 0.
    auto channel = [](double v) {
        // The upper clamp is what lets LighterColor pass a lightness of up to 255: beyond 240 both
        // levels reach 1 or more, so every channel ends at 255 and the result is white.
        const Int64 byte = Round(Min(v, 1.0) * 255);
        if (byte < 0)
            throw ERangeError();
        return Byte(byte);
    };
    return TColor(RGB(channel(r), channel(g), channel(b)));
}

// Amount is taken off the lightness on its 0 to 240 scale, and hue and saturation stay. A
// lightness of 200 darkened by 50 becomes 150, and an amount larger than the lightness gives
// black.
TColor DarkerColor(TColor Color, Integer Amount)
{
    CheckRange(Amount, 0, 255);
    Byte h, s, l;
    RgbToHsl(Color, h, s, l);
    return HslToRgb(h, s, Max(Integer(l) - Amount, 0));
}

// The counterpart of DarkerColor. The sum may pass 240, which HslToRgb turns into white.
TColor LighterColor(TColor Color, Integer Amount)
{
    CheckRange(Amount, 0, 255);
    Byte h, s, l;
    RgbToHsl(Color, h, s, l);
    return HslToRgb(h, s, Min(Integer(l) + Amount, 255));
}

// Takes a signed amount: positive lightens, negative darkens.
TColor AdjustedColor(TColor Color, Integer Amount)
{
    CheckRange(Amount, -255, 255);
    if (Amount > 0)
        return LighterColor(Color, Amount);
    if (Amount < 0)
        return DarkerColor(Color, -Amount);
    // Zero hands back Color itself, still a system colour if it was one. The other two branches
    // always return a plain RGB value.
    return Color;
}

// Weight is the share of Color1 out of 255, so 255 gives Color1 and 0 gives Color2. With black as
// Color1 and weight 40, a channel of 200 in Color2 becomes 200 * (1 - 40/255), rounded to 169.
TColor BlendedColor(TColor Color1, TColor Color2, Integer Weight)
{
    CheckRange(Weight, 0, 255);
    const float w = float(Weight) / 255.0f;
    const COLORREF a = ColorToRGB(Color1), b = ColorToRGB(Color2);
    auto mix = [w](Byte x, Byte y) { return Byte(Round(x * double(w) + y * (1.0 - double(w)))); };
    return TColor(RGB(mix(GetRValue(a), GetRValue(b)), mix(GetGValue(a), GetGValue(b)),
                      mix(GetBValue(a), GetBValue(b))));
}

// Saturation is left out of the test. Greys all have hue 0, so two greys are judged by lightness
// alone: white at 240 is similar to a grey at 181 but not to one at 180.
bool ColorsAreSimilar(TColor Color1, TColor Color2)
{
    Byte h1, s1, l1, h2, s2, l2;
    RgbToHsl(Color1, h1, s1, l1);
    RgbToHsl(Color2, h2, s2, l2);
    return std::abs(h1 - h2) < 20 && std::abs(l1 - l2) < 60;
}

// Goes half way round the 240-step hue circle in whichever direction stays in range, so hue 160
// becomes 40. The saturation of Color is dropped and full saturation is used.
TColor ComplementaryColor(TColor Color, Integer Lightness)
{
    Integer h = HueOfColor(Color);
    h = h < 120 ? h + 120 : h - 120;
    return HslToRgb(h, 240, Lightness);
}

TColor ThemedColor(TThemedColorKind Kind)
{
    TThemeServices* services = GlobalThemeServices();
    // Without theming there is no theme handle to ask, so the button face stands in for every
    // kind.
    if (!services->ThemingEnabled())
        return clBtnFace;
    struct Entry {
        TThemedElement element;
        Integer part, state, prop;
    };
    // Indexed by Kind, so the order of these rows is the order of TThemedColorKind.
    static const Entry kEntries[] = {
        {teEdit, 0, 2, TMT_BORDERCOLOR},        {teExplorerBar, 5, 1, TMT_TEXTCOLOR},
        {teExplorerBar, 9, 1, TMT_TEXTCOLOR},   {teExplorerBar, 5, 1, TMT_FILLCOLOR},
        {teExplorerBar, 0, 2, TMT_GRADIENTCOLOR1}, {teExplorerBar, 12, 1, TMT_FILLCOLOR},
        {teButton, 4, 1, TMT_TEXTCOLOR},
    };
    if (Kind >= std::size(kEntries))
        return clWhite;
    const Entry& e = kEntries[Kind];
    COLORREF color = 0;
    // A theme that does not define the property yields black, not the fallback colours used above.
    if (GetThemeColor(services->GetThemeHandle(e.element), e.part, e.state, e.prop, &color) != S_OK)
        color = 0;
    return TColor(color);
}

// Neither index is checked: Scheme must be a row of kXPColors and Slot must be 0 to 4.
TColor XPSchemeColor(TXPColorScheme Scheme, Integer Slot)
{
    return kXPColors[Scheme][Slot];
}

// The results follow the theme only for gcsMSOffice with theming on. Every other style gets the
// window colour running into a slightly darkened button face.
void StyleGradientColors(TUiGradientColorStyle Style, TColor& StartColor, TColor& StopColor)
{
    if (Themed(Style)) {
        StartColor = XPSchemeColor(XPColorScheme, 0);
        StopColor = XPSchemeColor(XPColorScheme, 1);
    } else {
        StartColor = clWindow;
        StopColor = DarkerColor(clBtnFace, 10);
    }
}

TColor StyleGradientFrameColor(TUiGradientColorStyle Style)
{
    return Themed(Style) ? XPSchemeColor(XPColorScheme, 2) : LighterColor(clBtnShadow, 30);
}

// The stop colour comes before the start colour in this parameter list, the reverse of
// StyleGradientColors and StyleBarColors. All are TColor references, so swapped arguments would
// compile.
void StyleGroupColors(TUiGradientColorStyle Style, TColor& StopColor, TColor& StartColor,
                      TColor& LineColor)
{
    if (Themed(Style)) {
        StopColor = XPSchemeColor(XPColorScheme, 1);
        StartColor = XPSchemeColor(XPColorScheme, 0);
        LineColor = XPSchemeColor(XPColorScheme, 1);
    } else {
        StopColor = DarkerColor(clBtnFace, 20);
        StartColor = clWindow;
        LineColor = DarkerColor(clBtnFace, 40);
    }
}

void StyleBarColors(TUiGradientColorStyle Style, TColor& StartColor, TColor& StopColor)
{
    if (Themed(Style)) {
        StartColor = XPSchemeColor(XPColorScheme, 3);
        StopColor = XPSchemeColor(XPColorScheme, 4);
    } else {
        // The weights are black's share of 255, so the bar runs from about 16 percent black over
        // the button face to about 31 percent.
        StartColor = BlendedColor(clBlack, clBtnFace, 40);
        StopColor = BlendedColor(clBlack, clBtnFace, 80);
    }
}

// Every failure, whether the key does not open, the value is missing or its text is unknown,
// leaves a name that matches no scheme and ends in xcsNormalColor.
TXPColorScheme ReadXPColorScheme()
{
    String name;
    TRegistry reg(KEY_READ);
    reg.SetRootKey(HKEY_CURRENT_USER);
    if (reg.OpenKeyReadOnly("\\Software\\Microsoft\\Windows\\CurrentVersion\\ThemeManager")) {
        // A value of another kind names no scheme: it reads as absent.
        const TRegDataType type = reg.ValueExists("ColorName") ? reg.GetDataType("ColorName") : rdUnknown;
        if (type == rdString || type == rdExpandString)
            name = reg.ReadString("ColorName");
        reg.CloseKey();
    }
    // Makes the comparisons below independent of the case used in the registry.
    name = UpperCase(name);
    if (name == "HOMESTEAD")
        return xcsHomestead;
    if (name == "METALLIC")
        return xcsMetallic;
    return xcsNormalColor;
}

bool FullColorAvailable()
{
    // Asked of the back end: a screen device context is a surface of the screen's size.
    return plat::CurrentBackend().ColorBits() > 8;
}

// ---- frame painters ---------------------------------------------------------------------

namespace {

// upperLeft colours the left and top sides, lowerRight the right and bottom ones. clNone leaves
// its two sides undrawn.
struct FramePair {
    TColor upperLeft, lowerRight;
};

// Frame colours of PaintStyledFrameSides by style (fsNone .. fsFlatBold).
const FramePair kFrameColors[11] = {
    {clWindow, clWindow},           {cl3DDkShadow, cl3DDkShadow},   {clBtnShadow, clBtnHighlight},
    {clBtnHighlight, clBtnShadow},  {clBtnShadow, clBtnHighlight},  {clNone, clNone},
    {cl3DDkShadow, clBtnFace},      {clNone, clNone},               {clBtnShadow, clBtnHighlight},
    {clBtnHighlight, clBtnShadow},  {clBtnShadow, clBtnShadow},
};

// Two-ring edges: outer ring, then inner ring.
struct Edge {
    FramePair outer, inner;
};
const Edge kCtl3DRaised = {{cl3DLight, cl3DDkShadow}, {clBtnHighlight, clBtnShadow}};
const Edge kCtl3DLowered = {{clBtnShadow, clBtnHighlight}, {cl3DDkShadow, cl3DLight}};
const Edge kButtonUp = {{clBtnHighlight, cl3DDkShadow}, {cl3DLight, clBtnShadow}};
const Edge kButtonDown = {{clBtnText, clBtnText}, {clBtnShadow, clBtnShadow}};

// Draws the outer ring, then the inner ring in the rectangle the first one leaves. With all sides,
// 0, 0, 20, 20 shrinks to 1, 1, 19, 19 and then to 2, 2, 18, 18.
void PaintEdge(TCanvas* canvas, const TRect& bounds, const Edge& edge, TRect& inner, TSides sides)
{
    TRect r;
    PaintBevel(canvas, bounds, edge.outer.upperLeft, r, sides, 1, edge.outer.lowerRight);
    PaintBevel(canvas, r, edge.inner.upperLeft, inner, sides, 1, edge.inner.lowerRight);
}

// The etched pattern of grooves and bumps: corner pixels, then two offset rings.
void PaintEtched(TCanvas* canvas, const TRect& b, TColor ul, TColor lr, TRect& inner, TSides sides)
{
    const bool left = sides.Contains(sdLeft), top = sides.Contains(sdTop);
    const bool right = sides.Contains(sdRight), bottom = sides.Contains(sdBottom);
    // Neither ring below reaches the top right and bottom left corner pixels. Each takes the
    // lower-right colour if the right or bottom side is drawn, and otherwise carries the
    // upper-left line out to the edge.
    if (right)
        canvas->SetPixels(b.Right - 1, b.Top, lr);
    if (top && !right)
        canvas->SetPixels(b.Right - 1, b.Top, ul);
    if (bottom)
        canvas->SetPixels(b.Left, b.Bottom - 1, lr);
    if (left && !bottom)
        canvas->SetPixels(b.Left, b.Bottom - 1, ul);
    // Where a neighbouring side is missing, the offset of the rings leaves a line one pixel short
    // at its open end. These four tests fill that pixel so the etched pair runs flush to the edge.
    if (top && !left)
        canvas->SetPixels(b.Left, b.Top + 1, lr);
    if (left && !top)
        canvas->SetPixels(b.Left + 1, b.Top, lr);
    if (bottom && !right)
        canvas->SetPixels(b.Right - 1, b.Bottom - 2, ul);
    if (right && !bottom)
        canvas->SetPixels(b.Right - 2, b.Bottom - 1, ul);
    TRect unused;
    // The lower-right ring sits one pixel right and down and is drawn first, so the upper-left
    // ring overwrites it where they cross. Swapping the two calls would change the pixels at the
    // corners.
    PaintSides(canvas, TRect{b.Left + 1, b.Top + 1, b.Right, b.Bottom}, lr, unused, sides, lr);
    PaintSides(canvas, TRect{b.Left, b.Top, b.Right - 1, b.Bottom - 1}, ul, unused, sides, ul);
    // Each drawn side is two pixels thick, one from each ring.
    inner = TRect{b.Left + (left ? 2 : 0), b.Top + (top ? 2 : 0), b.Right - (right ? 2 : 0),
                  b.Bottom - (bottom ? 2 : 0)};
}

// LineTo stops one pixel before its end point, so x2 and y2 lie just past the last pixel drawn.
// That is why callers pass Right and Bottom unchanged as end points.
void Line(TCanvas* canvas, Integer x1, Integer y1, Integer x2, Integer y2)
{
    canvas->MoveTo(x1, y1);
    canvas->LineTo(x2, y2);
}

} // namespace

// Draws one ring on the chosen sides and returns what is left inside. A side in clNone is not
// drawn but still takes its pixel from Inner, so the layout does not depend on the colour.
void PaintSides(TCanvas* Canvas, const TRect& Bounds, TColor UpperLeftColor, TRect& Inner,
                TSides Sides, TColor LowerRightColor)
{
    // PaintBevel passes the same rectangle as Bounds and Inner, so the edges are copied before
    // Inner is written.
    const TRect b = Bounds;
    if (UpperLeftColor != clNone) {
        Canvas->GetPen()->SetColor(UpperLeftColor);
        if (Sides.Contains(sdLeft))
            Line(Canvas, b.Left, b.Top, b.Left, b.Bottom);
        if (Sides.Contains(sdTop))
            Line(Canvas, b.Left, b.Top, b.Right, b.Top);
    }
    // Drawn second, so the right and bottom sides own the top right and bottom left corner pixels
    // they share with the other two.
    if (LowerRightColor != clNone) {
        Canvas->GetPen()->SetColor(LowerRightColor);
        if (Sides.Contains(sdRight))
            Line(Canvas, b.Right - 1, b.Top, b.Right - 1, b.Bottom);
        if (Sides.Contains(sdBottom))
            Line(Canvas, b.Left, b.Bottom - 1, b.Right, b.Bottom - 1);
    }
    Inner = TRect{b.Left + (Sides.Contains(sdLeft) ? 1 : 0), b.Top + (Sides.Contains(sdTop) ? 1 : 0),
                  b.Right - (Sides.Contains(sdRight) ? 1 : 0),
                  b.Bottom - (Sides.Contains(sdBottom) ? 1 : 0)};
}

// Draws up to Count nested rings, each inside the last. A 4 by 4 rectangle with all sides and
// Count 10 is full after two rings, and the loop ends there.
void PaintBevel(TCanvas* Canvas, const TRect& Bounds, TColor UpperLeftColor, TRect& Inner,
                TSides Sides, Integer Count, TColor LowerRightColor)
{
    // PaintSides sets only the pen's colour. A wider pen left by the caller would spread each ring
    // over its neighbours.
    Canvas->GetPen()->SetWidth(1);
    TRect r = Bounds;
    // Once the rings have filled the rectangle a further ring has nowhere to go: however
    // wide the bevel, the work ends with the rectangle.
    for (Integer i = 0; i < Count && r.Left < r.Right && r.Top < r.Bottom && !Sides.Empty(); ++i)
        PaintSides(Canvas, r, UpperLeftColor, r, Sides, LowerRightColor);
    Inner = r;
}

void PaintCtl3DSides(TCanvas* Canvas, const TRect& Bounds, bool Lowered, TRect& Inner, TSides Sides)
{
    PaintEdge(Canvas, Bounds, Lowered ? kCtl3DLowered : kCtl3DRaised, Inner, Sides);
}

void PaintButtonFrameSides(TCanvas* Canvas, const TRect& Bounds, bool Down, TRect& Inner,
                           TSides Sides)
{
    PaintEdge(Canvas, Bounds, Down ? kButtonDown : kButtonUp, Inner, Sides);
}

void PaintButtonFrame(TCanvas* Canvas, const TRect& Bounds, bool Down, TRect& Inner)
{
    PaintButtonFrameSides(Canvas, Bounds, Down, Inner, AllSides);
}

// Shades the two rings from the face colour, so the edge suits a button of any colour. A pressed
// button uses one tone on all four sides of each ring; a raised one is light above and dark below.
void PaintColorButtonFrameSides(TCanvas* Canvas, const TRect& Bounds, TColor FaceColor,
                                TRect& Inner, TSides Sides, bool Down)
{
    TRect r;
    if (Down) {
        const TColor outer = DarkerColor(FaceColor, 100), inner = DarkerColor(FaceColor, 50);
        PaintSides(Canvas, Bounds, outer, r, Sides, outer);
        PaintSides(Canvas, r, inner, Inner, Sides, inner);
    } else {
        PaintSides(Canvas, Bounds, LighterColor(FaceColor, 100), r, Sides, DarkerColor(FaceColor, 100));
        PaintSides(Canvas, r, LighterColor(FaceColor, 40), Inner, Sides, DarkerColor(FaceColor, 50));
    }
}

void PaintColorButtonFrame(TCanvas* Canvas, const TRect& Bounds, TColor FaceColor, TRect& Inner,
                           bool Down)
{
    PaintColorButtonFrameSides(Canvas, Bounds, FaceColor, Inner, AllSides, Down);
}

// Chooses a painter by style and draws in system colours. PaintColorStyledFrameSides is its
// counterpart for faces of another colour.
void PaintStyledFrameSides(TCanvas* Canvas, const TRect& Bounds, TFrameStyleEx Style,
                           TRect& Inner, TSides Sides)
{
    // fsFlatRounded has no colours of its own here; it draws as a bump.
    if (Style == fsFlatRounded)
        Style = fsBump;
    // The table has a row for each style up to fsFlatBold, so the replacement of fsFlatRounded
    // above has to come before this lookup.
    const FramePair colors = kFrameColors[Style];
    switch (Style) {
    case fsNone:
        Inner = Bounds;
        break;
    case fsFlat:
    case fsStatus:
    case fsPopup:
        PaintSides(Canvas, Bounds, colors.upperLeft, Inner, Sides, colors.lowerRight);
        break;
    // Lowered, raised and button styles take both rings from the Edge constants and ignore their
    // row of the table.
    case fsLowered:
    case fsRaised:
        PaintCtl3DSides(Canvas, Bounds, Style == fsLowered, Inner, Sides);
        break;
    case fsButtonDown:
    case fsButtonUp:
        PaintButtonFrameSides(Canvas, Bounds, Style == fsButtonDown, Inner, Sides);
        break;
    case fsFlatBold:
        PaintBevel(Canvas, Bounds, colors.upperLeft, Inner, Sides, 2, colors.lowerRight);
        break;
    case fsGroove:
    case fsBump:
    default:
        PaintEtched(Canvas, Bounds, colors.upperLeft, colors.lowerRight, Inner, Sides);
        break;
    }
}

void PaintStyledFrame(TCanvas* Canvas, const TRect& Bounds, TFrameStyleEx Style, TRect& Inner)
{
    PaintStyledFrameSides(Canvas, Bounds, Style, Inner, AllSides);
}

// Follows the same styles as PaintStyledFrameSides, but every tone is the face colour made lighter
// or darker. Groove and bump differ only in which of the two tones goes to the upper left.
void PaintColorStyledFrameSides(TCanvas* Canvas, const TRect& Bounds, TColor FaceColor,
                                TRect& Inner, TSides Sides, TFrameStyleEx Style)
{
    auto D = [FaceColor](Integer n) { return DarkerColor(FaceColor, n); };
    auto Lt = [FaceColor](Integer n) { return LighterColor(FaceColor, n); };
    TRect r;
    switch (Style) {
    case fsNone:
        Inner = Bounds;
        break;
    case fsFlat:
        PaintSides(Canvas, Bounds, D(50), Inner, Sides, D(50));
        break;
    case fsGroove:
        PaintEtched(Canvas, Bounds, D(50), Lt(100), Inner, Sides);
        break;
    case fsBump:
    // The rounded style has no form of its own here and is drawn as a bump, as in
    // PaintStyledFrameSides.
    case fsFlatRounded:
        PaintEtched(Canvas, Bounds, Lt(100), D(50), Inner, Sides);
        break;
    case fsLowered:
        PaintSides(Canvas, Bounds, D(50), r, Sides, Lt(100));
        PaintSides(Canvas, r, D(100), Inner, Sides, Lt(50));
        break;
    case fsRaised:
        PaintSides(Canvas, Bounds, Lt(50), r, Sides, D(100));
        PaintSides(Canvas, r, Lt(100), Inner, Sides, D(50));
        break;
    case fsButtonDown:
    case fsButtonUp:
        PaintColorButtonFrameSides(Canvas, Bounds, FaceColor, Inner, Sides, Style == fsButtonDown);
        break;
    case fsStatus:
        PaintSides(Canvas, Bounds, D(50), Inner, Sides, Lt(100));
        break;
    case fsPopup:
        PaintSides(Canvas, Bounds, Lt(100), Inner, Sides, D(50));
        break;
    case fsFlatBold:
        PaintSides(Canvas, Bounds, D(50), r, Sides, D(50));
        PaintSides(Canvas, r, D(50), Inner, Sides, D(50));
        break;
    }
}

void PaintColorStyledFrame(TCanvas* Canvas, const TRect& Bounds, TColor FaceColor, TRect& Inner,
                           TFrameStyleEx Style)
{
    PaintColorStyledFrameSides(Canvas, Bounds, FaceColor, Inner, AllSides, Style);
}

void PaintBoxOutline(TCanvas* Canvas, const TRect& Bounds, TColor LineColor, TRect& Inner)
{
    PaintSides(Canvas, Bounds, LineColor, Inner, AllSides, LineColor);
}

// Dots every second pixel, starting one past the top left corner. A 10 by 10 rectangle at the
// origin gets dots at 1, 3, 5, 7 and 9 along each side.
void PaintDottedFocusFrame(TCanvas* Canvas, const TRect& Bounds, TRect& Inner)
{
    const TRect b = Bounds;
    for (Integer y = b.Top + 1; y < b.Bottom; y += 2) {
        Canvas->SetPixels(b.Left, y, clBlack);
        Canvas->SetPixels(b.Right - 1, y, clBlack);
    }
    for (Integer x = b.Left + 1; x < b.Right; x += 2) {
        Canvas->SetPixels(x, b.Top, clBlack);
        Canvas->SetPixels(x, b.Bottom - 1, clBlack);
    }
    Inner = TRect{b.Left + 1, b.Top + 1, b.Right - 1, b.Bottom - 1};
}

void PaintRoundedFlatFrame(TCanvas* Canvas, const TRect& Bounds, TColor Color, TRect& Inner,
                           TSides Sides)
{
    const TRect b = Bounds;
    const bool left = Sides.Contains(sdLeft), top = Sides.Contains(sdTop);
    const bool right = Sides.Contains(sdRight), bottom = Sides.Contains(sdBottom);
    // A line is cut short by two pixels only where it meets another drawn side, and otherwise runs
    // to the edge. The same four numbers are the inner rectangle, which loses two pixels per drawn
    // side although the line is one pixel thick.
    const Integer y0 = top ? b.Top + 2 : b.Top, y1 = bottom ? b.Bottom - 2 : b.Bottom;
    const Integer x0 = left ? b.Left + 2 : b.Left, x1 = right ? b.Right - 2 : b.Right;
    // Set before the early return, so a frame in clNone still takes up its room.
    Inner = TRect{x0, y0, x1, y1};
    // A frame in clNone is not drawn, as with every other frame.
    if (Color == clNone)
        return;
    Canvas->GetPen()->SetColor(Color);
    if (left)
        Line(Canvas, b.Left, y0, b.Left, y1);
    if (top)
        Line(Canvas, x0, b.Top, x1, b.Top);
    if (right)
        Line(Canvas, b.Right - 1, y0, b.Right - 1, y1);
    if (bottom)
        Line(Canvas, x0, b.Bottom - 1, x1, b.Bottom - 1);
    // One pixel set in diagonally joins the shortened lines and gives the corner its curve. It
    // needs both sides, or it would stand alone.
    if (left && top)
        Canvas->SetPixels(b.Left + 1, b.Top + 1, Color);
    if (top && right)
        Canvas->SetPixels(b.Right - 2, b.Top + 1, Color);
    if (right && bottom)
        Canvas->SetPixels(b.Right - 2, b.Bottom - 2, Color);
    if (left && bottom)
        Canvas->SetPixels(b.Left + 1, b.Bottom - 2, Color);
}

// The four lines leave out the corner pixels, which keep whatever was on the canvas.
void PaintCutCornerFrame(TCanvas* Canvas, const TRect& Bounds, TColor Color)
{
    const Integer l = Bounds.Left, t = Bounds.Top, r = Bounds.Right, b = Bounds.Bottom;
    Canvas->GetPen()->SetStyle(psSolid);
    Canvas->GetPen()->SetWidth(1);
    Canvas->GetPen()->SetColor(Color);
    Line(Canvas, l, t + 1, l, b - 1);
    Line(Canvas, l + 1, t, r - 1, t);
    Line(Canvas, r - 1, t + 1, r - 1, b - 1);
    Line(Canvas, l + 1, b - 1, r - 1, b - 1);
}

void PaintInnerOuterFrames(TCanvas* Canvas, const TRect& Bounds, TFrameStyleEx OuterStyle,
                           TRect& Inner, bool Transparent, TColor ParentColor, TColor FaceColor,
                           Integer FlatColorAdjustment, TColor FlatColor, TColor ShadowColor,
                           TColor HighlightColor, TColor BorderColor, Integer BevelWidth,
                           TSides Sides, Integer BorderWidth, TFrameStyleEx InnerStyle)
{
    // An adjustment outside -255 to 255 raises here, before anything has been drawn.
    const TColor fc = AdjustedColor(FlatColor, FlatColorAdjustment);
    // Tells whether a border band lies directly inside the outer frame. If not, the face does, and
    // the rounded corners are backed with the face colour.
    const bool bordered = BorderWidth > 0 || InnerStyle != fsNone;
    TRect r = Bounds;
    TRect ring;

    // One ring of the outer or inner frame by style; `outer` picks the rounded variant.
    auto frame = [&](TFrameStyleEx style, bool outer) {
        switch (style) {
        case fsFlat:
            PaintBevel(Canvas, r, fc, r, Sides, 1, fc);
            break;
        case fsFlatBold:
            PaintBevel(Canvas, r, fc, r, Sides, 2, fc);
            break;
        case fsFlatRounded: {
            if (outer) {
                // The rounded frame leaves gaps at its corners, so two rings go underneath first:
                // the parent's colour outside the curve, then the border or face colour inside it.
                // They shrink ring and not r, because PaintRoundedFlatFrame still needs the full
                // rectangle.
                if (!Transparent) {
                    PaintBevel(Canvas, r, ParentColor, ring, Sides, 1, ParentColor);
                    const TColor c = bordered ? BorderColor : FaceColor;
                    PaintBevel(Canvas, ring, c, ring, Sides, 1, c);
                } else if (bordered) {
                    // With a transparent control the outermost pixels must keep the parent's
                    // picture, so only the ring inside the curve is painted.
                    TRect deflated{r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1};
                    PaintBevel(Canvas, deflated, BorderColor, ring, Sides, 1, BorderColor);
                }
            } else {
                // Around the inner frame the outside of the curve is the border band, so that ring
                // takes BorderColor. The face ring inside it is left out for a transparent
                // control.
                PaintBevel(Canvas, r, BorderColor, ring, Sides, 1, BorderColor);
                if (!Transparent)
                    PaintBevel(Canvas, ring, FaceColor, ring, Sides, 1, FaceColor);
            }
            PaintRoundedFlatFrame(Canvas, r, fc, r, Sides);
            break;
        }
        case fsPopup:
            // Popup is light above and dark below, while status below is the reverse. Both are
            // BevelWidth thick, and FrameStyleWidth has to agree with that.
            PaintBevel(Canvas, r, HighlightColor, r, Sides, BevelWidth, ShadowColor);
            break;
        case fsStatus:
            PaintBevel(Canvas, r, ShadowColor, r, Sides, BevelWidth, HighlightColor);
            break;
        default:
            PaintStyledFrameSides(Canvas, r, style, r, Sides);
            break;
        }
    };

    // The order is outer frame, border band, inner frame. Each step starts from the rectangle the
    // one before left in r.
    frame(OuterStyle, true);
    if (BorderWidth > 0)
        PaintBevel(Canvas, r, BorderColor, r, Sides, BorderWidth, BorderColor);
    frame(InnerStyle, false);
    Inner = r;
}

void PaintControlFrame(TCanvas* Canvas, Integer Width, Integer Height, bool KeepOuterBand,
                       TSides Sides, TColor FrameColor, TColor FaceColor, TFrameStyle Style)
{
    // The rectangle starts at 0, 0, so the canvas must have its origin at the corner of the whole
    // control.
    const TRect r{0, 0, Width, Height};
    TRect inner;
    // Covers the two outermost pixels on all four sides, including those that Sides leaves out, so
    // no part of an earlier frame shows beside the new one.
    if (!KeepOuterBand)
        PaintBevel(Canvas, r, FaceColor, inner, AllSides, 2, FaceColor);
    if (Style == fsFlat)
        PaintSides(Canvas, r, FrameColor, inner, Sides, FrameColor);
    else if (Style == fsFlatBold)
        PaintBevel(Canvas, r, FrameColor, inner, Sides, 2, FrameColor);
    else if (FaceColor == clWindow)
        PaintStyledFrameSides(Canvas, r, Style, inner, Sides);
    else
        PaintColorStyledFrameSides(Canvas, r, FaceColor, inner, Sides, Style);
}

void PaintGroupBarBackground(TCanvas* Canvas, const TRect& R, TUiVisualStyle VisualStyle,
                             TColor StopColor, TColor StartColor,
                             TUiGroupBarGradientPath GradientPath,
                             TUiGradientColorStyle GradientColorStyle)
{
    TThemeServices* services = GlobalThemeServices();
    // With theming on, the theme paints the whole bar and the colours passed in are ignored. With
    // theming off, vsWinXP goes on to the gradient below.
    if (VisualStyle == vsWinXP && services->ThemingEnabled()) {
        services->PaintElement(Canvas->GetHandle(), TThemeElementRef{teExplorerBar, 0, 2}, R);
        return;
    }
    // Nothing is painted in these cases, so the background stays as the caller left it.
    if (VisualStyle == vsClassic || !FullColorDisplay)
        return;
    TColor start = StartColor, stop = StopColor;
    // Only gcsCustom uses the caller's colours. Every other style replaces both of them.
    if (GradientColorStyle != gcsCustom)
        StyleBarColors(GradientColorStyle, start, stop);
    // The path is chosen by swapping the two colours; the direction given to ShadeRect stays the
    // same.
    if (GradientPath == gpTopToBottom)
        ShadeRect(Canvas, R, gdHorizontalEnd, 1, stop, start);
    else
        ShadeRect(Canvas, R, gdHorizontalEnd, 1, start, stop);
}

void PaintHighlightRing(TCanvas* Canvas, const TRect& R, TGradientDirection Direction,
                        TColor StopColor, TColor StartColor)
{
    if (!FullColorDisplay)
        return;
    HDC dc = Canvas->GetHandle();
    // The caller's clipping comes back afterwards, whatever it was.
    Integer saved = SaveDC(dc);
    // Cuts the middle out of the clip region, so the gradient over all of R shows only as a ring
    // two pixels wide. For R of 0, 0, 11, 11 the excluded part is 2, 2, 9, 9.
    ExcludeClipRect(dc, R.Left + 2, R.Top + 2, R.Right - 2, R.Bottom - 2);
    ShadeRect(Canvas, R, Direction, 1, StopColor, StartColor);
    RestoreDC(dc, saved);
}

// ---- glyphs -----------------------------------------------------------------------------

namespace {

// Sets up the canvas for a glyph (pen clear, brush in the glyph colour) and puts the
// caller's brush colour and a solid pen back afterwards.
class GlyphPen {
public:
    // The old brush colour is read in the initialiser list, before the body replaces it. The pen
    // is cleared so that polygons are filled without an outline.
    GlyphPen(TCanvas* canvas, TColor color) : canvas_(canvas), brush_(canvas->GetBrush()->GetColor())
    {
        canvas_->GetPen()->SetStyle(psClear);
        canvas_->GetBrush()->SetColor(color);
    }
    ~GlyphPen()
    {
        canvas_->GetPen()->SetStyle(psSolid);
        canvas_->GetBrush()->SetColor(brush_);
    }
    // A copy would restore the canvas twice, the first time while the glyph is still being drawn.
    GlyphPen(const GlyphPen&) = delete;
    GlyphPen& operator=(const GlyphPen&) = delete;

private:
    TCanvas* canvas_;
    TColor brush_;
};

// Takes the first rule that fits: disabled, then the theme's arrow colour, then black for a cross,
// then a contrast with the current brush. A cross in the themed style therefore also gets the
// sampled colour.
TColor GlyphColor(TCanvas* canvas, TUiVisualStyle style, bool enabled, bool cross)
{
    if (!enabled)
        return clBtnShadow;
    TThemeServices* services = GlobalThemeServices();
    if (style == vsWinXP && services->ThemingEnabled()) {
        // The colour of the theme's own drop-down arrow, sampled from its button.
        TBitmap probe;
        probe.SetPixelFormat(pf32bit);
        probe.SetSize(17, 21);
        services->PaintElement(probe.GetCanvas()->GetHandle(), TThemeElementRef{teComboBox, 1, 1},
                               TRect{0, 0, 16, 20});
        // Reads one pixel near the middle of the painted button, where the arrow is expected. If
        // it resembles the window colour, the arrow was missed or is too pale to see, and the dark
        // shadow is used.
        const TColor sampled = probe.GetCanvas()->GetPixels(8, 10);
        return ColorsAreSimilar(sampled, clWindow) ? cl3DDkShadow : sampled;
    }
    if (cross)
        return clBlack;
    // On a brush close to black a black glyph would vanish, so the dark shadow colour takes over.
    return ColorsAreSimilar(canvas->GetBrush()->GetColor(), clBlack) ? cl3DDkShadow : clBlack;
}

TPoint GlyphCentre(const TRect& r)
{
    // An even height has two middle rows and the upper one is taken: height 10 from top 0 gives
    // row 4, height 11 gives row 5. The offsets in the glyph painters count on this.
    Integer cy = r.Top + r.Height() / 2;
    if (r.Height() % 2 == 0)
        cy -= 1;
    return {r.Left + r.Width() / 2, cy};
}

// A horizontal run of pixels x1..x2 on row y in the brush colour.
void Row(TCanvas* canvas, Integer x1, Integer x2, Integer y)
{
    canvas->FillRect(TRect{x1, y, x2 + 1, y + 1});
}

// Both ends are included, while FillRect leaves out its right and bottom edges. That is why one is
// added to each.
void Column(TCanvas* canvas, Integer x, Integer y1, Integer y2)
{
    canvas->FillRect(TRect{x, y1, x + 1, y2 + 1});
}

// The corners are offsets from c, so moving c by a pixel moves the whole glyph, as the pressed
// state does.
void FillPolygon(TCanvas* canvas, TPoint c, std::initializer_list<TPoint> offsets)
{
    std::vector<TPoint> pts;
    for (const TPoint& o : offsets)
        pts.push_back({c.X + o.X, c.Y + o.Y});
    canvas->Polygon(pts);
}

} // namespace

void PaintDropDownArrow(TCanvas* Canvas, const TRect& R, TUiVisualStyle VisualStyle, bool Enabled,
                        bool Pressed)
{
    // GlyphColor looks at the caller's brush colour. As an argument it is worked out before
    // GlyphPen changes that brush, so the two cannot be separated and reordered.
    GlyphPen pen(Canvas, GlyphColor(Canvas, VisualStyle, Enabled, false));
    TPoint c = GlyphCentre(R);
    // The shapes are drawn upwards from their tip, so the centre is moved down to become the tip.
    c.Y += VisualStyle == vsWinXP ? 4 : 2;
    if (Pressed) {
        c.X += 1;
        c.Y += 1;
    }
    if (VisualStyle == vsWinXP) {
        FillPolygon(Canvas, c, {{0, 0}, {-4, -5}, {-3, -7}, {0, -3}, {3, -7}, {5, -5}});
        return;
    }
    // Stacks rows 1, 3, 5 and 7 pixels wide upwards from the tip. In a 17 by 20 rectangle at the
    // origin the centre is 8, 9, the tip lands on row 11 and the widest row on row 8.
    for (Integer i = 0; i < 4; ++i)
        Row(Canvas, c.X - i, c.X + i, c.Y - i);
}

// Direction is 0 for up, 1 for down, 2 for left and 3 for right. Unlike PaintDropDownArrow, the
// pressed shift applies only while the glyph is enabled.
void PaintDirectionArrow(TCanvas* Canvas, const TRect& R, TUiVisualStyle VisualStyle,
                         Integer Direction, bool Enabled, bool Pressed)
{
    GlyphPen pen(Canvas, GlyphColor(Canvas, VisualStyle, Enabled, false));
    TPoint c = GlyphCentre(R);
    const bool xp = VisualStyle == vsWinXP;
    switch (Direction) {
    case 0: c.Y += xp ? 4 : 1; break;
    case 1: c.Y += xp ? 2 : 1; break;
    case 2: c.X -= xp ? 1 : 2; break;
    case 3: c.X -= xp ? 3 : 2; break;
    // Any other direction draws nothing. The brush and pen are still put back by the destructor of
    // GlyphPen.
    default: return;
    }
    if (Enabled && Pressed) {
        c.X += 1;
        c.Y += 1;
    }
    if (xp) {
        switch (Direction) {
        case 0: FillPolygon(Canvas, c, {{0, -5}, {4, 0}, {1, 0}, {0, -2}, {-1, 0}, {-4, 0}}); break;
        case 1: FillPolygon(Canvas, c, {{0, 0}, {-3, -4}, {0, -4}, {0, -3}, {1, -4}, {4, -4}}); break;
        case 2: FillPolygon(Canvas, c, {{0, 0}, {4, -4}, {4, -1}, {3, 0}, {4, 1}, {4, 4}}); break;
        case 3: FillPolygon(Canvas, c, {{4, 0}, {0, 4}, {0, 1}, {1, 0}, {0, -1}, {0, -4}}); break;
        }
        return;
    }
    // Each pass adds a line two pixels longer than the last, starting at the tip. Up and right
    // count from the far side, with -3 + i and 3 - i, because their tips lie at the other end.
    for (Integer i = 0; i < 4; ++i) {
        switch (Direction) {
        case 0: Row(Canvas, c.X - i, c.X + i, c.Y - 3 + i); break;
        case 1: Row(Canvas, c.X - i, c.X + i, c.Y - i); break;
        case 2: Column(Canvas, c.X + i, c.Y - i, c.Y + i); break;
        case 3: Column(Canvas, c.X + 3 - i, c.Y - i, c.Y + i); break;
        }
    }
}

void PaintCloseCross(TCanvas* Canvas, const TRect& R, TUiVisualStyle VisualStyle, bool Enabled,
                     bool Pressed)
{
    GlyphPen pen(Canvas, GlyphColor(Canvas, VisualStyle, Enabled, true));
    TPoint c = GlyphCentre(R);
    if (Enabled && Pressed) {
        c.X += 1;
        // Comes to one row below GlyphCentre for both parities: height 10 moves from row 4 to 5,
        // height 11 from row 5 to 6.
        c.Y = R.Top + R.Height() / 2 + (R.Height() % 2 == 1 ? 1 : 0);
    }
    FillPolygon(Canvas, c, {{0, -1}, {2, -3}, {5, -3}, {2, 0}, {5, 4}, {2, 3}, {0, 1}, {-2, 4},
                            {-4, 3}, {-1, 0}, {-4, -3}, {-1, -3}});
}

namespace {

// Down and disabled win over everything else. A focused read-only box shows the read-only colour
// only if readOnlyColorOnFocus asks for it, and otherwise the focus colour like any other box.
TColor GlyphFill(TUiGlyphState state, TColor focusColor, TColor disabledColor, bool focused,
                 bool readOnly, bool readOnlyColorOnFocus, TColor readOnlyColor, TColor fillColor)
{
    switch (state) {
    case glsDown: return DarkerColor(focusColor, 20);
    case glsDisabled: return disabledColor;
    default:
        if (focused)
            return readOnly && readOnlyColorOnFocus ? readOnlyColor : focusColor;
        return readOnly ? readOnlyColor : fillColor;
    }
}

} // namespace

// Paints outwards in, in a fixed order: outline, fill, mark, then the hot highlight over them. The
// later steps lie inside the outline, since they work on the rectangle it leaves.
void PaintCheckGlyph(TCanvas* Canvas, const TRect& R, TCheckBoxState CheckState,
                     TColor ReadOnlyColor, bool ReadOnlyColorOnFocus, bool ReadOnly,
                     TColor HotFrameColor, TColor HotLightColor, TColor DisabledColor,
                     TColor FocusColor, TColor FillColor, TColor MarkColor, TColor FrameColor,
                     TUiButtonHotTrackStyle HotTrackStyle, bool Focused, TUiGlyphState GlyphState)
{
    const bool hotFrame = GlyphState == glsHot && HotTrackStyle == htsFrame;
    TRect inner;
    PaintBoxOutline(Canvas, R, hotFrame ? HotFrameColor : FrameColor, inner);
    TColor mark = GlyphState == glsDisabled ? TColor(clBtnShadow) : MarkColor;
    Canvas->GetBrush()->SetColor(GlyphFill(GlyphState, FocusColor, DisabledColor, Focused, ReadOnly,
                                           ReadOnlyColorOnFocus, ReadOnlyColor, FillColor));
    Canvas->FillRect(inner);
    const Integer il = inner.Left, it = inner.Top;
    if (CheckState == cbChecked) {
        // A tick three pixels thick: seven columns of three pixels.
        static const Integer kTops[7] = {4, 5, 6, 5, 4, 3, 2};
        for (Integer i = 0; i < 7; ++i)
            for (Integer dy = 0; dy < 3; ++dy)
                Canvas->SetPixels(il + 2 + i, it + kTops[i] + dy, mark);
    } else if (CheckState == cbGrayed) {
        Canvas->GetBrush()->SetColor(mark);
        // The mixed state is a solid block set two pixels inside the fill.
        Canvas->FillRect(TRect{inner.Left + 2, inner.Top + 2, inner.Right - 2, inner.Bottom - 2});
    }
    // Interior tracking shades a ring two pixels wide. Other styles add a second outline inside
    // the first, so with htsFrame the hot frame is two pixels thick.
    if (GlyphState == glsHot) {
        TRect unused;
        if (HotTrackStyle == htsInterior)
            PaintHighlightRing(Canvas, inner, gdDiagonalDown, HotFrameColor, HotLightColor);
        else
            PaintBoxOutline(Canvas, inner, HotFrameColor, unused);
    }
}

namespace {

struct Px {
    Integer x, y;
};

void Put(TCanvas* c, std::initializer_list<Px> pixels, TColor color)
{
    for (const Px& p : pixels)
        c->SetPixels(p.x, p.y, color);
}

// Mixes the frame colour into what is already on the canvas, so the result depends on everything
// painted before. Weight is the frame's share out of 255.
void Blend(TCanvas* c, std::initializer_list<Px> pixels, TColor frame, Integer weight)
{
    for (const Px& p : pixels)
        c->SetPixels(p.x, p.y, BlendedColor(frame, c->GetPixels(p.x, p.y), weight));
}

} // namespace

// Builds the glyph in a bitmap and copies it over in one go. The pixel lists are fixed for a 13 by
// 13 glyph with its centre at 6, 6, and a larger rectangle does not enlarge the circle. The steps
// must keep their order, because the shading and the dot read back pixels written earlier.
void PaintRadioGlyph(TCanvas* Canvas, const TRect& R, bool Checked, TColor ReadOnlyColor,
                     bool ReadOnlyColorOnFocus, bool ReadOnly, TColor TransparentColor,
                     bool Transparent, TColor BackColor, TColor HotFrameColor, TColor HotLightColor,
                     TColor DisabledColor, TColor FocusColor, TColor FillColor, TColor DotColor,
                     TColor FrameColor, TUiButtonHotTrackStyle HotTrackStyle, bool Focused,
                     TUiGlyphState GlyphState)
{
    const Integer w = R.Width(), h = R.Height();
    // An empty rectangle has nothing to show, and leaving here avoids a bitmap without pixels.
    if (w <= 0 || h <= 0)
        return;
    TBitmap work;
    work.SetPixelFormat(pf32bit);
    work.SetSize(w, h);
    TCanvas* c = work.GetCanvas();

    // 1. the fill
    c->GetBrush()->SetColor(GlyphFill(GlyphState, FocusColor, DisabledColor, Focused, ReadOnly,
                                      ReadOnlyColorOnFocus, ReadOnlyColor, FillColor));
    c->FillRect(TRect{0, 0, w, h});

    // 2. frame colours
    const bool hotFrame = GlyphState == glsHot && HotTrackStyle == htsFrame;
    const TColor fr = hotFrame ? HotFrameColor : FrameColor;
    // A slightly lighter frame tone that softens the steps of the circle. With few colours it is
    // the frame colour itself.
    const TColor so = FullColorDisplay ? LighterColor(fr, 10) : fr;

    // 3. hot tracking
    if (GlyphState == glsHot && FullColorDisplay) {
        if (HotTrackStyle == htsFrame) {
            Put(c, {{5, 1}, {6, 1}, {7, 1}, {1, 5}, {11, 5}, {1, 6}, {11, 6}, {1, 7}, {11, 7},
                    {5, 11}, {6, 11}, {7, 11}}, so);
            Put(c, {{4, 1}, {8, 1}, {1, 4}, {11, 4}, {1, 8}, {11, 8}, {4, 11}, {8, 11}}, fr);
        } else {
            HDC dc = c->GetHandle();
            Integer saved = SaveDC(dc);
            // The three rectangles together leave out a rough disc in the middle, so the gradient
            // stays in a ring along the rim. What it spills into the corners is covered by step 4.
            ExcludeClipRect(dc, 4, 4, w - 4, h - 4);
            ExcludeClipRect(dc, 5, 3, 8, 10);
            ExcludeClipRect(dc, 3, 5, 10, 8);
            ShadeRect(c, TRect{0, 0, w, h}, gdDiagonalDown, 1, HotFrameColor, HotLightColor);
            RestoreDC(dc, saved);
        }
    }

    // 4. the corners outside the circle
    Put(c, {{0, 0}, {1, 0}, {2, 0}, {10, 0}, {11, 0}, {12, 0}, {0, 1}, {1, 1}, {11, 1}, {12, 1},
            {0, 2}, {12, 2}, {0, 10}, {12, 10}, {0, 11}, {1, 11}, {11, 11}, {12, 11}, {0, 12},
            {1, 12}, {2, 12}, {10, 12}, {11, 12}, {12, 12}},
        Transparent ? TransparentColor : BackColor);

    // 5. the rim
    TColor e1, e2;
    if (Transparent) {
        // No blend with BackColor is made here, since its mixed pixels would show as a fringe
        // against whatever lies behind a transparent glyph.
        e1 = e2 = TransparentColor;
    } else if (FullColorDisplay) {
        // The pixels just off the circle get about half the frame colour, and those further out
        // about 16 percent.
        e1 = BlendedColor(fr, BackColor, 128);
        e2 = BlendedColor(fr, BackColor, 40);
    } else {
        e1 = fr;
        e2 = BackColor;
    }
    Put(c, {{4, 0}, {8, 0}, {2, 1}, {10, 1}, {1, 2}, {11, 2}, {0, 4}, {12, 4}, {0, 8}, {12, 8},
            {1, 10}, {11, 10}, {2, 11}, {10, 11}, {4, 12}, {8, 12}}, e1);
    Put(c, {{3, 0}, {9, 0}, {0, 3}, {12, 3}, {0, 9}, {12, 9}, {3, 12}, {9, 12}}, e2);
    Put(c, {{6, 0}, {3, 1}, {9, 1}, {1, 3}, {11, 3}, {0, 6}, {12, 6}, {1, 9}, {11, 9}, {3, 11},
            {9, 11}, {6, 12}}, fr);
    Put(c, {{5, 0}, {7, 0}, {2, 2}, {10, 2}, {0, 5}, {12, 5}, {0, 7}, {12, 7}, {2, 10}, {10, 10},
            {5, 12}, {7, 12}}, so);

    // 6. inner shading
    if (FullColorDisplay && hotFrame) {
        // The hot frame was already thickened in step 3, so this softening lies one pixel further
        // in than in the branch below.
        Blend(c, {{3, 2}, {9, 2}, {2, 3}, {10, 3}, {2, 9}, {10, 9}, {3, 10}, {9, 10}}, fr, 150);
        Blend(c, {{4, 2}, {8, 2}, {2, 4}, {10, 4}, {2, 8}, {10, 8}, {4, 10}, {8, 10}}, fr, 80);
    } else if (FullColorDisplay) {
        Blend(c, {{4, 1}, {8, 1}, {1, 4}, {11, 4}, {1, 8}, {11, 8}, {4, 11}, {8, 11}}, fr, 128);
        Blend(c, {{5, 1}, {7, 1}, {3, 2}, {9, 2}, {2, 3}, {10, 3}, {1, 5}, {11, 5}, {1, 7}, {11, 7},
                  {2, 9}, {10, 9}, {3, 10}, {9, 10}, {5, 11}, {7, 11}}, fr, 80);
        Blend(c, {{6, 1}, {1, 6}, {11, 6}, {6, 11}}, fr, 40);
    } else {
        Put(c, {{4, 1}, {8, 1}, {1, 4}, {11, 4}, {1, 8}, {11, 8}, {4, 11}, {8, 11}}, fr);
        Put(c, {{5, 1}, {7, 1}, {3, 2}, {9, 2}, {2, 3}, {10, 3}, {1, 5}, {11, 5}, {1, 7}, {11, 7},
                {2, 9}, {10, 9}, {3, 10}, {9, 10}, {5, 11}, {7, 11}}, clSilver);
    }

    // 7. the dot
    if (Checked) {
        const TColor dt = GlyphState == glsDisabled ? TColor(clBtnShadow) : DotColor;
        // The edge of the dot is 60 percent dot colour, 153 of 255, over the fill. Pixel 4, 4
        // still shows that fill here, and it is read before the dot is drawn.
        const TColor ds = FullColorDisplay ? BlendedColor(dt, c->GetPixels(4, 4), 153) : dt;
        c->GetBrush()->SetColor(dt);
        // A 3 by 3 core, then one full pixel on each side and softened pixels beside those, which
        // makes a round dot 5 pixels across.
        c->FillRect(TRect{5, 5, 8, 8});
        Put(c, {{6, 4}, {4, 6}, {8, 6}, {6, 8}}, dt);
        Put(c, {{5, 4}, {7, 4}, {4, 5}, {8, 5}, {4, 7}, {8, 7}, {5, 8}, {7, 8}}, ds);
    }

    // Copies every pixel, corners included. That is why step 4 has to give the corners a colour
    // even for a transparent glyph.
    BitBlt(Canvas->GetHandle(), R.Left, R.Top, w, h, c->GetHandle(), 0, 0, SRCCOPY);
}

// ---- pictures in strips and image lists ------------------------------------------------------

Integer SquarePictureCount(TBitmap* Strip, Integer Current, Integer Most)
{
    const Integer w = Strip->GetWidth(), h = Strip->GetHeight();
    // Without a height, or with a width that is no multiple of it, the strip does not divide into
    // squares and the present count is kept.
    if (h == 0 || w % h != 0)
        return Current;
    const Integer n = w / h;
    // A 64 by 16 strip holds 4 pictures. If Most is 3 the strip counts as a single picture, and so
    // does one without width.
    return n < 1 || n > Most ? 1 : n;
}

void DrawStripPicture(TCanvas* Canvas, TBitmap* Strip, Integer Index, const TRect& Rect)
{
    // Each picture is taken to be as wide as the target, so no scaling takes place. Index 2 in a
    // target 16 wide reads columns 32 to 47.
    const Integer w = Rect.Width();
    const TRect source{Index * w, 0, (Index + 1) * w, Rect.Height()};
    StretchDrawTransparent(Canvas, Strip, Rect, Strip->GetTransparentColor(), source);
}

void DrawImageListPicture(TCanvas* Canvas, TCustomImageList* Images, Integer X, Integer Y,
                          Integer ImageIndex, Integer DisabledIndex, bool Enabled)
{
    // -1 means there is no separate disabled picture, so the list is told the state and shows it
    // in its own way. A separate picture is drawn as enabled, or it would be dimmed as well.
    if (DisabledIndex == -1)
        Images->Draw(Canvas, X, Y, ImageIndex, Enabled);
    else
        Images->Draw(Canvas, X, Y, Enabled ? ImageIndex : DisabledIndex, true);
}

// ---- fonts, text and miscellany ------------------------------------------------------------

HFONT CreateRotatedFont(TFont* Font, Integer Angle)
{
    LOGFONT lf;
    lf.lfHeight = Font->GetHeight();
    lf.lfWidth = 0;
    // GDI counts in tenths of a degree, so 90 becomes 900.
    lf.lfEscapement = Angle * 10;
    lf.lfOrientation = 0;
    const TFontStyles style = Font->GetStyle();
    lf.lfWeight = style.Contains(fsBold) ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = style.Contains(fsItalic);
    lf.lfUnderline = style.Contains(fsUnderline);
    lf.lfStrikeOut = style.Contains(fsStrikeOut);
    lf.lfCharSet = Font->GetCharset();
    lf.lfOutPrecision = 0;
    lf.lfClipPrecision = 0;
    lf.lfQuality = 0;
    switch (Font->GetPitch()) {
    case fpVariable: lf.lfPitchAndFamily = VARIABLE_PITCH; break;
    case fpFixed: lf.lfPitchAndFamily = FIXED_PITCH; break;
    default: lf.lfPitchAndFamily = DEFAULT_PITCH; break;
    }
    std::strncpy(lf.lfFaceName, Font->GetName().c_str(), LF_FACESIZE - 1);
    // The caller owns the returned font and has to delete it.
    return CreateFontIndirect(&lf);
}

namespace {

// Measures with the screen's device context, so no window or canvas is needed.
TEXTMETRIC ScreenMetrics(TFont* font)
{
    TEXTMETRIC tm;
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font->GetHandle());
    GetTextMetrics(dc, &tm);
    // The font has to leave the context before the context is released, since the handle still
    // belongs to the TFont.
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return tm;
}

} // namespace

TSize TextExtentOnScreen(TFont* Font, const String& Text)
{
    TSize size;
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, Font->GetHandle());
    // The length is passed explicitly, and the text is measured as one line.
    GetTextExtentPoint32(dc, Text.data(), Integer(Text.size()), &size);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return size;
}

bool FontIsTrueType(TFont* Font)
{
    return (ScreenMetrics(Font).tmPitchAndFamily & TMPF_TRUETYPE) != 0;
}

Integer MinimumFontHeight(TFont* Font)
{
    return ScreenMetrics(Font).tmHeight + 2;
}

// Turns a caption into the text the user sees: "&File" becomes "File" and "A && B" becomes "A &
// B". An ampersand at the very end marks nothing and is kept.
String StripAccelerators(const String& Text)
{
    String result;
    const size_t n = Text.size();
    for (size_t i = 0; i < n; ++i) {
        if (Text[i] == '&' && i + 1 < n) {
            if (Text[i + 1] == '&') {
                result += '&';
                // Steps over the second ampersand, which would otherwise be taken as the mark for
                // the character after it.
                ++i;
            }
            continue;
        }
        result += Text[i];
    }
    return result;
}

void RedrawWindowFrame(HWND WindowHandle, const TRect& R)
{
    HDC dc = GetWindowDC(WindowHandle);
    if (!dc)
        return;
    TRect clip;
    // A window with no visible part has an empty clip region, and then there is nothing to redraw.
    const Integer kind = GetClipBox(dc, &clip);
    ReleaseDC(WindowHandle, dc);
    if (kind != ERROR && kind != NULLREGION)
        RedrawWindow(WindowHandle, &R, nullptr, RDW_FRAME | RDW_INVALIDATE);
}

// Moves the focus on when Enter is pressed. Returns true if the key was taken, and any other key
// is left as it was.
bool EnterAsTab(TWinControl* Control, char& Key)
{
    if (Key != '\r')
        return false;
    // A zero key tells the rest of the key handling that nothing is left to do. The Tab is posted
    // and not sent, so it arrives after the present message has been dealt with.
    Key = 0;
    PostMessage(Control->GetHandle(), WM_KEYDOWN, VK_TAB, 0);
    return true;
}

void InvalidateTransparentChildren(TWinControl* Container)
{
    for (Integer i = 0; i < Container->GetControlCount(); ++i) {
        TControl* child = Container->GetControls(i);
        // Looks the property up by its published name, so controls of unrelated classes are
        // covered without a common base. Only direct children are visited.
        PPropInfo prop = GetPropInfo(child, "Transparent");
        if (prop && GetOrdProp(child, prop) == 1)
            child->Invalidate();
    }
}

// Returns false if the version cannot be read, so callers take the path for older systems.
bool RunningOnWindowsVersion(TWindowsVersionTest Test)
{
    OSVERSIONINFO info;
    if (!GetVersionEx(&info))
        return false;
    return plat::WindowsVersionMatches(Test, info.dwPlatformId, info.dwMajorVersion,
                                       info.dwMinorVersion);
}

namespace plat {

// Each test sets lower bounds, not an exact version. NT 5.1 passes wvtWin2000 and wvtWinXP but
// fails wvtWin2003, which needs minor version 2. Taking the numbers as arguments allows it to be
// called without asking the system.
bool WindowsVersionMatches(Integer Test, Cardinal PlatformId, Cardinal Major, Cardinal Minor)
{
    const bool anyFamily = PlatformId == VER_PLATFORM_WIN32_WINDOWS || PlatformId == VER_PLATFORM_WIN32_NT;
    const bool nt = PlatformId == VER_PLATFORM_WIN32_NT;
    switch (Test) {
    case wvtWin95OrNT4: return anyFamily && Major > 3;
    case wvtWinNT4: return nt && Major > 3;
    case wvtWin98: return anyFamily && Major >= 4 && Minor >= 10;
    case wvtWinME: return anyFamily && Major >= 4 && Minor >= 90;
    case wvtWin2000: return nt && Major >= 5;
    case wvtWinXP: return nt && Major >= 5 && Minor >= 1;
    case wvtWin2003: return nt && Major >= 5 && Minor >= 2;
    case wvtWinVista: return nt && Major >= 6;
    default: return false;
    }
}

} // namespace plat

// ---- the blink timer ---------------------------------------------------------------------

TUiBlinkingControlsList* BlinkingControlsList = nullptr;

// The timer has no owner component, so the unique_ptr alone frees it. The handler is attached
// before the timer is enabled.
TUiBlinkingControlsList::TUiBlinkingControlsList() : Ticker(std::make_unique<TTimer>(nullptr))
{
    Ticker->SetInterval(OffInterval);
    Ticker->OnTimer = TNotifyEvent(this, &TUiBlinkingControlsList::TickerTimer);
    Ticker->SetEnabled(true);
}

TUiBlinkingControlsList::~TUiBlinkingControlsList() = default;

// Keeps a plain pointer and does not look for duplicates. A control must unregister before it is
// destroyed, once for each time it registered.
void TUiBlinkingControlsList::Register(TControl* Control)
{
    Members.push_back(Control);
}

// Removes one entry at most, and a control that is not in the list is ignored.
void TUiBlinkingControlsList::Unregister(TControl* Control)
{
    auto it = std::find(Members.begin(), Members.end(), Control);
    if (it != Members.end())
        Members.erase(it);
}

// Flips the phase, then tells the controls. Setting the interval here fixes the length of the
// phase that has just begun, which lets the on and off periods differ.
void TUiBlinkingControlsList::TickerTimer(TObject*)
{
    if (BlinkPhase == 1) {
        BlinkPhase = 0;
        Ticker->SetInterval(OffInterval);
    } else {
        BlinkPhase = 1;
        Ticker->SetInterval(OnInterval);
    }
    // By index: a control may leave the list while it handles the message.
    for (size_t i = 0; i < Members.size(); ++i) {
        TControl* control = Members[i];
        // Only a control that answers 1 is sent the new phase, so a registered control can sit out
        // without leaving the list.
        if (control->Perform(CM_BLINKQUERY, 0, 0) == 1)
            control->Perform(CM_BLINKSTATE, BlinkPhase, 0);
    }
}

// Makes the list on first use, so no timer runs while nothing blinks. ReleaseBlinkListIfEmpty is
// the other half, to be called after Unregister.
TUiBlinkingControlsList* NeedBlinkingControlsList()
{
    if (!BlinkingControlsList)
        BlinkingControlsList = new TUiBlinkingControlsList();
    return BlinkingControlsList;
}

void ReleaseBlinkListIfEmpty()
{
    if (BlinkingControlsList && BlinkingControlsList->ControlCount() == 0) {
        delete BlinkingControlsList;
        // The pointer is cleared so that NeedBlinkingControlsList makes a new list next time and
        // does not return the deleted one.
        BlinkingControlsList = nullptr;
    }
}

// ---- the settings location ------------------------------------------------------------------

namespace {

String HomeFolder()
{
    const char* home = std::getenv("HOME");
    return home ? home : "";
}

// A variable that is set but empty counts as not set.
String EnvOr(const char* name, const String& fallback)
{
    const char* v = std::getenv(name);
    return v && *v ? String(v) : fallback;
}

String SpecialFolderPath(TUiSpecialFolder folder)
{
    switch (folder) {
    case sfUserAppDataRoaming: return EnvOr("XDG_CONFIG_HOME", HomeFolder() + "/.config");
    case sfUserAppDataLocal: return EnvOr("XDG_DATA_HOME", HomeFolder() + "/.local/share");
    case sfUserDocuments: return HomeFolder() + "/Documents";
    case sfProgramData: {
        String dirs = EnvOr("XDG_DATA_DIRS", "/usr/local/share");
        // The variable may list several folders separated by colons, and the first one is used.
        // "/usr/share:/opt/share" gives "/usr/share", and without a colon the whole text is kept.
        return dirs.substr(0, dirs.find(':'));
    }
    // An empty result tells Location that the path stands on its own.
    default: return {};
    }
}

HKEY RootKeyOf(TUiRegKey key)
{
    switch (key) {
    case hkeyClassesRoot: return HKEY_CLASSES_ROOT;
    case hkeyLocalMachine: return HKEY_LOCAL_MACHINE;
    case hkeyUsers: return HKEY_USERS;
    case hkeyPerformanceData: return 0x80000004u;
    case hkeyCurrentConfig: return HKEY_CURRENT_CONFIG;
    case hkeyDynData: return 0x80000006u;
    // hkeyCurrentUser arrives here too.
    default: return HKEY_CURRENT_USER;
    }
}

Cardinal AccessOf(TUiRegAccess access)
{
    // The position in this array is the value of TUiRegAccessKey, so the two have to stay in the
    // same order.
    static const Cardinal kRights[] = {KEY_QUERY_VALUE, KEY_SET_VALUE, KEY_CREATE_SUB_KEY,
                                       KEY_ENUMERATE_SUB_KEYS, 0x0010, 0x0020,
                                       KEY_READ, KEY_WRITE, KEY_READ, KEY_ALL_ACCESS};
    Cardinal rights = 0;
    for (Integer i = 0; i < Integer(std::size(kRights)); ++i)
        if (access.Contains(TUiRegAccessKey(i)))
            rights |= kRights[i];
    return rights;
}

} // namespace

TUiRegIniFile::TUiRegIniFile(TComponent* AOwner) : TComponent(AOwner) {}

TUiRegIniFile::~TUiRegIniFile() = default;

// Setters only raise this flag. The open store is rebuilt at the next Ini or Registry call, so
// several properties can change for the cost of one reopening.
void TUiRegIniFile::LocationChanged()
{
    FLocationChanged = true;
}

void TUiRegIniFile::SetPath(const String& Value)
{
    if (FPath != Value) {
        FPath = Value;
        LocationChanged();
    }
}

void TUiRegIniFile::SetPathType(TUiPathType Value)
{
    if (FPathType != Value) {
        FPathType = Value;
        LocationChanged();
    }
}

void TUiRegIniFile::SetRegKey(TUiRegKey Value)
{
    if (FRegKey != Value) {
        FRegKey = Value;
        LocationChanged();
    }
}

void TUiRegIniFile::SetRegAccess(TUiRegAccess Value)
{
    if (FRegAccess != Value) {
        FRegAccess = Value;
        LocationChanged();
    }
}

void TUiRegIniFile::SetSpecialFolder(TUiSpecialFolder Value)
{
    if (FSpecialFolder != Value) {
        FSpecialFolder = Value;
        LocationChanged();
    }
}

// With base folder /home/u/.config and path app.ini this gives /home/u/.config/app.ini. A path
// starting with a slash, or a folder kind without a base, uses the path unchanged.
String TUiRegIniFile::Location() const
{
    if (FPathType == ptRegistry)
        return FPath;
    const String base = SpecialFolderPath(FSpecialFolder);
    if (base.empty() || (!FPath.empty() && FPath[0] == '/'))
        return FPath;
    return base + "/" + FPath;
}

// The object stays owned here. The returned pointer is good only until a location property changes
// and a store is asked for again, so it should not be kept.
TCustomIniFile* TUiRegIniFile::Ini()
{
    if (FLocationChanged || !FIniFile) {
        FIniFile = std::make_unique<TIniFile>(Location());
        // Both stores share one changed flag. If the registry object survived here, clearing the
        // flag would make Registry return it with its old root and access.
        FRegistry.reset();
        FLocationChanged = false;
    }
    return FIniFile.get();
}

// Mirrors Ini: it builds the registry object when the location has changed or none exists, and
// drops the ini file for the same reason.
TRegistry* TUiRegIniFile::Registry()
{
    if (FLocationChanged || !FRegistry) {
        FRegistry = std::make_unique<TRegistry>(AccessOf(FRegAccess));
        FRegistry->SetRootKey(RootKeyOf(FRegKey));
        FIniFile.reset();
        FLocationChanged = false;
    }
    return FRegistry.get();
}

// Leaves the section's key open for the caller to use through Registry. Path "Software\App" and
// section "Main" open "Software\App\Main"; the backslash is added only where the path is not empty
// and does not end in one. Opening for writing also creates the key.
bool TUiRegIniFile::OpenSection(const String& Section, bool ForWriting)
{
    TRegistry* reg = Registry();
    // The registry object is kept between calls and may still have the previous section open.
    reg->CloseKey();
    String key = FPath;
    if (!Section.empty())
        key += (key.empty() || key.back() == '\\' ? "" : "\\") + Section;
    return ForWriting ? reg->OpenKey(key, true) : reg->OpenKeyReadOnly(key);
}

String TUiRegIniFile::ReadString(const String& Section, const String& Name, const String& Default)
{
    if (FPathType == ptIniFile)
        return Ini()->ReadString(Section, Name, Default);
    // A key that does not open and a value that does not exist both give the default, and no error
    // is raised.
    if (!OpenSection(Section, false) || !Registry()->ValueExists(Name))
        return Default;
    return Registry()->ReadString(Name);
}

void TUiRegIniFile::WriteString(const String& Section, const String& Name, const String& Value)
{
    if (FPathType == ptIniFile) {
        // A file that cannot be written (no name, a folder, a missing folder) raises.
        Ini()->WriteString(Section, Name, Value);
        return;
    }
    // Reading falls back to a default, but a write that finds no key has nowhere to go, so it
    // raises.
    if (!OpenSection(Section, true))
        throw Exception(Format("Cannot open the registry key %s", {FPath + "\\" + Section}));
    Registry()->WriteString(Name, Value);
}

// Numbers are stored as text and go through ReadString, so both stores behave alike. A missing
// value and text that is no number both give Default.
Integer TUiRegIniFile::ReadInteger(const String& Section, const String& Name, Integer Default)
{
    return StrToIntDef(ReadString(Section, Name, IntToStr(Default)), Default);
}

void TUiRegIniFile::WriteInteger(const String& Section, const String& Name, Integer Value)
{
    WriteString(Section, Name, IntToStr(Value));
}

bool TUiRegIniFile::ReadBool(const String& Section, const String& Name, bool Default)
{
    // Any number other than zero reads as true, while WriteBool stores just 1 or 0.
    return ReadInteger(Section, Name, Default ? 1 : 0) != 0;
}

void TUiRegIniFile::WriteBool(const String& Section, const String& Name, bool Value)
{
    WriteInteger(Section, Name, Value ? 1 : 0);
}

void TUiRegIniFile::EraseSection(const String& Section)
{
    if (FPathType == ptIniFile) {
        Ini()->EraseSection(Section);
        return;
    }
    TRegistry* reg = Registry();
    // Closed first so that the path below is taken from the root key and not from a section opened
    // earlier.
    reg->CloseKey();
    reg->DeleteKey(FPath + "\\" + Section);
}

// ---- the frame controller -----------------------------------------------------------------

namespace {

// The published names of the pushed properties, by TUiFrameControllerProperty.
const char* const kFramePropertyNames[16] = {
    "Color", "FocusColor", "DisabledColor", "ReadOnlyColor", "ReadOnlyColorOnFocus",
    "ParentColor", "FlatButtonColor", "FlatButtons", "FrameColor", "FrameHotColor",
    "FrameHotTrack", "FrameHotStyle", "FrameSides", "FrameStyle", "FrameVisible",
    "FramingPreference",
};

} // namespace

TUiFrameController::TUiFrameController(TComponent* AOwner) : TComponent(AOwner) {}

TUiFrameController::~TUiFrameController() = default;

// A control already in the list is left alone. A new one gets all the values at once, even while
// pushes are suspended, because this does not go through PushProperty.
void TUiFrameController::LinkControl(TControl* Control)
{
    // The vector exists only while at least one control is linked, so a null FLinked means there
    // is nobody to push to.
    if (!FLinked)
        FLinked = std::make_unique<std::vector<TControl*>>();
    if (std::find(FLinked->begin(), FLinked->end(), Control) != FLinked->end())
        return;
    FLinked->push_back(Control);
    PushToControl(Control, fcpAll);
}

void TUiFrameController::UnlinkControl(TControl* Control)
{
    if (!FLinked)
        return;
    auto it = std::find(FLinked->begin(), FLinked->end(), Control);
    if (it != FLinked->end())
        FLinked->erase(it);
    if (FLinked->empty())
        FLinked.reset();
}

// Calls nest: after two of these it takes two ResumePushes before anything is sent.
void TUiFrameController::SuspendPushes()
{
    ++FUpdateCount;
}

void TUiFrameController::ResumePushes()
{
    if (--FUpdateCount <= 0) {
        // Puts the counter back to zero if there were more resumes than suspends, so that a later
        // SuspendPushes still works.
        FUpdateCount = 0;
        // Changes made while suspended were not recorded one by one, so every property is sent.
        PushProperty(fcpAll);
    }
}

void TUiFrameController::PushProperty(TUiFrameControllerProperty Property)
{
    if (FUpdateCount > 0 || !FLinked)
        return;
    // A copy: a control may unlink itself while it takes the values.
    const std::vector<TControl*> linked = *FLinked;
    for (TControl* control : linked)
        PushToControl(control, Property);
}

// Writes one property, found by name, so any control that publishes it takes part. A control
// without the property, or with a read-only one, is passed over. Property must name a single
// property and not fcpAll, because it serves as a bit number and as an index.
void TUiFrameController::WriteTo(TControl* Control, uint64_t Mask, TUiFrameControllerProperty Property)
{
    if ((Mask & (uint64_t(1) << Property)) == 0)
        return;
    const char* name = kFramePropertyNames[Property];
    PPropInfo prop = GetPropInfo(Control, name);
    if (!prop || !prop->IsWritable())
        return;
    Int64 value = 0;
    switch (Property) {
    case fcpColor: value = FColor; break;
    case fcpFocusColor: value = FFocusColor; break;
    case fcpDisabledColor: value = FDisabledColor; break;
    case fcpReadOnlyColor: value = FReadOnlyColor; break;
    case fcpReadOnlyColorOnFocus: value = FReadOnlyColorOnFocus; break;
    case fcpParentColor: value = FParentColor; break;
    case fcpFlatButtonColor: value = FFlatButtonColor; break;
    case fcpFlatButtons: value = FFlatButtons; break;
    case fcpFrameColor: value = FFrameColor; break;
    case fcpFrameHotColor: value = FFrameHotColor; break;
    case fcpFrameHotTrack: value = FFrameHotTrack; break;
    case fcpFrameHotStyle: value = FFrameHotStyle; break;
    case fcpFrameStyle: value = FFrameStyle; break;
    case fcpFrameVisible: value = FFrameVisible; break;
    case fcpFramingPreference: value = FFramingPreference; break;
    case fcpFrameSides:
        // Through the set's text form, so a control's own side type takes the names.
        SetSetProp(Control, name, SetToString(TypeInfoOf<TSides>(), Int64(FFrameSides.Mask())));
        return;
    default: return;
    }
    SetOrdProp(Control, prop, value);
}

void TUiFrameController::PushToControl(TObject* Control, TUiFrameControllerProperty Property)
{
    auto* control = dynamic_cast<TControl*>(Control);
    if (!control)
        return;
    // A control can narrow what it accepts by publishing FrameControllerNotifications, a set read
    // here as a bit mask. Without that property it accepts everything.
    uint64_t mask = AllFrameControllerNotifications;
    if (PPropInfo p = GetPropInfo(control, "FrameControllerNotifications"))
        mask = uint64_t(GetOrdProp(control, p));
    // Such a control fetches the settings itself, so it is told once, whichever property changed,
    // and the mask is not used.
    if (auto* framed = dynamic_cast<IFramedByController*>(control)) {
        framed->ApplyFrameController();
        return;
    }
    if (Property != fcpAll) {
        WriteTo(control, mask, Property);
        return;
    }
    // ParentColor goes first, and Color follows only if the parent's colour is not wanted, since
    // setting a colour on a control normally switches its ParentColor off.
    WriteTo(control, mask, fcpParentColor);
    if (!FParentColor)
        WriteTo(control, mask, fcpColor);
    static const TUiFrameControllerProperty kRest[] = {
        fcpDisabledColor, fcpReadOnlyColor, fcpReadOnlyColorOnFocus, fcpFocusColor,
        fcpFlatButtonColor, fcpFlatButtons, fcpFrameColor, fcpFrameHotColor, fcpFrameHotTrack,
        fcpFrameHotStyle, fcpFrameSides, fcpFrameStyle, fcpFrameVisible, fcpFramingPreference,
    };
    for (TUiFrameControllerProperty p : kRest)
        WriteTo(control, mask, p);
}

void TUiFrameController::SetColor(TColor Value)
{
    if (FColor == Value)
        return;
    // A focus colour that equals the old colour follows the new one, while one chosen separately
    // stays. The comparison has to come before FColor changes.
    if (FFocusColor == FColor)
        FFocusColor = Value;
    FColor = Value;
    // Choosing a colour means the parent's is no longer wanted, as with controls themselves.
    FParentColor = false;
    PushProperty(fcpColor);
}

void TUiFrameController::SetParentColor(bool Value)
{
    if (FParentColor == Value)
        return;
    FParentColor = Value;
    PushProperty(fcpParentColor);
    // The controls have been showing their parent's colour, so the controller's own has to be sent
    // again.
    if (!FParentColor)
        PushProperty(fcpColor);
}

namespace {

// A setting as the controller keeps it: only styles a form can name.
template <class T>
T Checked(T Value)
{
    return Value;
}
// This overload matches TFrameStyle exactly and wins over the template, so the style setters go
// through FrameStyleOnly while other types pass unchanged.
TFrameStyle Checked(TFrameStyle Value)
{
    return FrameStyleOnly(Value);
}

} // namespace

// Makes one setter per property. The value is checked before it is compared or stored, so a style
// out of range raises and leaves the field as it was. An equal value returns early and causes no
// push.
#define UI_FRAME_SETTER(Name, Type, Field, Property) \
    void TUiFrameController::Set##Name(Type Value)   \
    {                                                \
        const Type checked = Checked(Value);         \
        if (Field == checked)                        \
            return;                                  \
        Field = checked;                             \
        PushProperty(Property);                      \
    }
UI_FRAME_SETTER(FlatButtonColor, TColor, FFlatButtonColor, fcpFlatButtonColor)
UI_FRAME_SETTER(FlatButtons, bool, FFlatButtons, fcpFlatButtons)
UI_FRAME_SETTER(DisabledColor, TColor, FDisabledColor, fcpDisabledColor)
UI_FRAME_SETTER(ReadOnlyColor, TColor, FReadOnlyColor, fcpReadOnlyColor)
UI_FRAME_SETTER(ReadOnlyColorOnFocus, bool, FReadOnlyColorOnFocus, fcpReadOnlyColorOnFocus)
UI_FRAME_SETTER(FocusColor, TColor, FFocusColor, fcpFocusColor)
UI_FRAME_SETTER(FrameColor, TColor, FFrameColor, fcpFrameColor)
UI_FRAME_SETTER(FrameHotColor, TColor, FFrameHotColor, fcpFrameHotColor)
UI_FRAME_SETTER(FrameHotStyle, TFrameStyle, FFrameHotStyle, fcpFrameHotStyle)
UI_FRAME_SETTER(FrameSides, TSides, FFrameSides, fcpFrameSides)
UI_FRAME_SETTER(FrameStyle, TFrameStyle, FFrameStyle, fcpFrameStyle)
UI_FRAME_SETTER(FrameVisible, bool, FFrameVisible, fcpFrameVisible)
UI_FRAME_SETTER(FramingPreference, TFramingPreference, FFramingPreference, fcpFramingPreference)
#undef UI_FRAME_SETTER

void TUiFrameController::SetFrameHotTrack(bool Value)
{
    if (FFrameHotTrack == Value)
        return;
    FFrameHotTrack = Value;
    if (Value) {
        // Hot tracking needs a frame to act on, so turning it on also shows the frame. Turning it
        // off leaves the frame visible.
        SetFrameVisible(true);
        // While a form loads, the sides may already have been read from it and must not be
        // overwritten.
        if (!GetComponentState().Contains(csLoading))
            FFrameSides = AllSides;
    }
    PushProperty(fcpFrameHotTrack);
}

void TUiFrameController::SetRegIniFile(TUiRegIniFile* Value)
{
    if (FRegIniFile == Value)
        return;
    // The notification from the old file is dropped before the pointer changes, or its later
    // destruction would still be reported here.
    if (FRegIniFile)
        FRegIniFile->RemoveFreeNotification(this);
    FRegIniFile = Value;
    if (FRegIniFile)
        FRegIniFile->FreeNotification(this);
}

void TUiFrameController::Notification(TComponent* AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    // The ini component can be freed before this one, and clearing the pointer keeps it from
    // dangling.
    if (Operation == opRemove && AComponent == FRegIniFile)
        FRegIniFile = nullptr;
}

void TUiFrameController::Assign(TPersistent* Source)
{
    auto* other = dynamic_cast<TUiFrameController*>(Source);
    // A source of another class goes to the base class, which decides whether it can be assigned.
    if (!other) {
        TComponent::Assign(Source);
        return;
    }
    // Fields are copied directly, because the setters have side effects: SetColor, for instance,
    // would turn ParentColor off. The linked controls then get everything in one push at the end.
    // The links and RegIniFile are not copied.
    SuspendPushes();
    FColor = other->FColor;
    FFocusColor = other->FFocusColor;
    FDisabledColor = other->FDisabledColor;
    FReadOnlyColor = other->FReadOnlyColor;
    FReadOnlyColorOnFocus = other->FReadOnlyColorOnFocus;
    FParentColor = other->FParentColor;
    FFlatButtonColor = other->FFlatButtonColor;
    FFlatButtons = other->FFlatButtons;
    FFrameColor = other->FFrameColor;
    FFrameHotColor = other->FFrameHotColor;
    FFrameHotTrack = other->FFrameHotTrack;
    FFrameHotStyle = other->FFrameHotStyle;
    FFrameSides = other->FFrameSides;
    FFrameStyle = other->FFrameStyle;
    FFrameVisible = other->FFrameVisible;
    FFramingPreference = other->FFramingPreference;
    ResumePushes();
}

// Sends the settings again once the whole form has been read, when linked controls have their
// loaded values too.
void TUiFrameController::Loaded()
{
    TComponent::Loaded();
    PushAll();
}

void TUiFrameController::DefineProperties(TFiler* Filer)
{
    TComponent::DefineProperties(Filer);
    // Old forms are read through the ordinary setters, so range checks and side effects apply to
    // them as well.
    DefineRetiredFrameProperties(Filer, {[this](bool v) { SetFrameHotTrack(v); },
                                         [this](TFrameStyle v) { SetFrameStyle(v); },
                                         [this](TFrameStyle v) { SetFrameHotStyle(v); }});
}

// ---- controls with frames ----------------------------------------------------------------------

Integer FrameStyleWidth(TFrameStyleEx Style, Integer BevelWidth)
{
    // Has to agree with what PaintInnerOuterFrames draws: a flat ring takes one pixel, popup and
    // status take the bevel width, and the rest take two pixels. If they differed, the contents
    // would overlap the frame or leave a gap.
    switch (Style) {
    case fsNone: return 0;
    case fsFlat: return 1;
    case fsStatus:
    case fsPopup: return BevelWidth;
    default: return 2;
    }
}

void RemoveFrameWidths(TRect& R, TSides Sides, TFrameStyleEx OuterStyle, TFrameStyleEx InnerStyle,
                       Integer BevelWidth)
{
    // The widths of both frames are added and taken off each drawn side. Status with a bevel of 3
    // and an inner fsFlat gives 4. A border band between the two frames is not counted.
    const Integer w = FrameStyleWidth(OuterStyle, BevelWidth) + FrameStyleWidth(InnerStyle, BevelWidth);
    if (Sides.Contains(sdLeft))
        R.Left += w;
    if (Sides.Contains(sdTop))
        R.Top += w;
    if (Sides.Contains(sdRight))
        R.Right -= w;
    if (Sides.Contains(sdBottom))
        R.Bottom -= w;
}

// Changes a control's link and keeps both sides in step: the controller's list of controls and the
// notification that it is being freed.
void LinkFrameController(TControl* Control, TUiFrameController*& Link, TUiFrameController* Value)
{
    if (Link == Value)
        return;
    if (Link) {
        Link->UnlinkControl(Control);
        Link->RemoveFreeNotification(Control);
    }
    // Set before LinkControl, which pushes the settings at once, so the control already knows its
    // new controller when they arrive.
    Link = Value;
    if (Link) {
        Link->FreeNotification(Control);
        Link->LinkControl(Control);
    }
}

bool TakeFrameControllerSettings(TControl* Control, TUiFrameController* Controller,
                                 TUiFrameControllerNotifications Notifications,
                                 const TFramedControlFields& Fields)
{
    // False means nothing was touched and the control keeps its own frame settings.
    if (!Controller || !Controller->GetFrameVisible())
        return false;
    if (Notifications.Contains(fcpFrameStyle))
        Fields.BorderOuter = Controller->GetFrameStyle();
    if (Notifications.Contains(fcpFrameSides))
        Fields.BorderSides = Controller->GetFrameSides();
    if (Notifications.Contains(fcpFrameColor)) {
        Fields.FlatColor = Controller->GetFrameColor();
        // The controller's frame colour is meant to appear as it is, so the shift applied by
        // AdjustedColor is switched off.
        Fields.FlatColorAdjustment = 0;
    }
    if (Notifications.Contains(fcpColor))
        Control->SetColor(Controller->GetColor());
    // Comes after the colour, because setting a colour normally switches ParentColor off and the
    // controller's flag must have the last word.
    if (Notifications.Contains(fcpParentColor))
        Control->SetParentColor(Controller->GetParentColor());
    if (Notifications.Contains(fcpColor)) {
        // The two bevel tones are derived from the controller's colour in the same steps that
        // PaintColorStyledFrameSides uses for a popup frame.
        Fields.BorderHighlight = LighterColor(Controller->GetColor(), 100);
        Fields.BorderShadow = DarkerColor(Controller->GetColor(), 50);
    }
    return true;
}

// ---- retired properties --------------------------------------------------------------------

void DefineRetiredFrameProperties(TFiler* Filer, const TRetiredFrameSetters& Set)
{
    // Keeps old forms loadable: each name has a reader but no writer, so it is accepted on loading
    // and not saved again. The setters are captured by value, so the readers do not depend on the
    // caller's object.
    Filer->DefineProperty(
        "FrameFlat",
        [Set](TReader* reader) {
            // The value has to be read even when it is false, or the reader would stand in the
            // wrong place for the next property.
            const bool flat = reader->ReadBoolean();
            Set.FrameHotTrack(flat);
            // True stands for three settings of today: hot tracking, status as the normal style
            // and lowered as the hot style. False only turns tracking off.
            if (flat) {
                Set.FrameStyle(fsStatus);
                Set.FrameHotStyle(fsLowered);
            }
        },
        {}, false);
    Filer->DefineProperty(
        "FrameFocusStyle",
        [Set](TReader* reader) {
            // A name that is no frame style is a damaged form, as for any published style.
            const Integer style = GetEnumValue(FrameStyleTypeInfo(), reader->ReadIdent());
            if (style < 0)
                throw EReadError("Invalid property value");
            Set.FrameHotStyle(TFrameStyle(style));
        },
        {}, false);
    Filer->DefineProperty("FrameFlatStyle", &TUiOldPropReader::SkipIdentValue, {}, false);
}

void TUiOldPropReader::SkipBooleanValue(TReader* Reader)
{
    Reader->ReadBoolean();
}

void TUiOldPropReader::SkipIdentValue(TReader* Reader)
{
    Reader->ReadIdent();
}

// A set is stored as a marker, then its element names, then an empty string. All of it is read and
// dropped so that the next property starts at the right place.
void TUiOldPropReader::SkipSetValue(TReader* Reader)
{
    if (Reader->ReadValue() != vaSet)
        throw EReadError("Invalid property value");
    while (!Reader->ReadStr().empty()) {
    }
}

// ---- metadata -------------------------------------------------------------------------------

namespace {

void PublishControlServices()
{
    using plat::Published;
    const PTypeInfo color = plat::ColorTypeInfo();
    // A property equal to its default is normally not written to the form, so these defaults have
    // to match the values a new object starts with. Otherwise a loaded object would differ from
    // the saved one.
    Published<TUiRegIniFile>()
        .Property("Path", &TUiRegIniFile::GetPath, &TUiRegIniFile::SetPath)
        .Property("PathType", &TUiRegIniFile::GetPathType, &TUiRegIniFile::SetPathType).Default(ptIniFile)
        .Property("RegKey", &TUiRegIniFile::GetRegKey, &TUiRegIniFile::SetRegKey).Default(hkeyCurrentUser)
        .Property("RegAccess", &TUiRegIniFile::GetRegAccess, &TUiRegIniFile::SetRegAccess)
        .Default(TUiRegAccess{keyAllAccess})
        .Property("SpecialFolder", &TUiRegIniFile::GetSpecialFolder, &TUiRegIniFile::SetSpecialFolder)
        .Default(sfNone);
    using FC = TUiFrameController;
    // Color is stored only while ParentColor is off, because reading it back through SetColor
    // would turn ParentColor off. OfType lets colours and styles be streamed by name and not as
    // bare numbers.
    Published<FC>()
        .Property("Color", &FC::GetColor, &FC::SetColor).OfType(color).Default(clWindow)
        .Stored([](FC* c) { return !c->GetParentColor(); })
        .Property("FocusColor", &FC::GetFocusColor, &FC::SetFocusColor).OfType(color).Default(clWindow)
        .Property("DisabledColor", &FC::GetDisabledColor, &FC::SetDisabledColor).OfType(color)
        .Default(clBtnFace)
        .Property("ReadOnlyColor", &FC::GetReadOnlyColor, &FC::SetReadOnlyColor).OfType(color)
        .Default(clInfoBk)
        .Property("ReadOnlyColorOnFocus", &FC::GetReadOnlyColorOnFocus, &FC::SetReadOnlyColorOnFocus)
        .Default(false)
        .Property("ParentColor", &FC::GetParentColor, &FC::SetParentColor).Default(false)
        .Property("FlatButtonColor", &FC::GetFlatButtonColor, &FC::SetFlatButtonColor).OfType(color)
        .Default(clBtnFace)
        .Property("FlatButtons", &FC::GetFlatButtons, &FC::SetFlatButtons).Default(true)
        .Property("FrameColor", &FC::GetFrameColor, &FC::SetFrameColor).OfType(color).Default(clBtnShadow)
        .Property("FrameHotColor", &FC::GetFrameHotColor, &FC::SetFrameHotColor).OfType(color)
        .Default(clBtnShadow)
        .Property("FrameHotTrack", &FC::GetFrameHotTrack, &FC::SetFrameHotTrack).Default(false)
        .Property("FrameHotStyle", &FC::GetFrameHotStyle, &FC::SetFrameHotStyle)
        .OfType(FrameStyleTypeInfo()).Default(fsFlatBold)
        .Property("FrameSides", &FC::GetFrameSides, &FC::SetFrameSides).Default(AllSides)
        .Property("FrameStyle", &FC::GetFrameStyle, &FC::SetFrameStyle).OfType(FrameStyleTypeInfo())
        .Default(fsFlat)
        .Property("FrameVisible", &FC::GetFrameVisible, &FC::SetFrameVisible).Default(false)
        .Property("FramingPreference", &FC::GetFramingPreference, &FC::SetFramingPreference)
        .Default(fpXPThemes)
        .Property("RegIniFile", &FC::GetRegIniFile, &FC::SetRegIniFile);
}

} // namespace

namespace plat {

// May be called again after FinalizeUiCommon: the classes are registered and the display and theme
// are read each time, but the metadata is published only once.
void InitializeUiCommon()
{
    static bool published = false;
    if (!published) {
        PublishControlServices();
        published = true;
    }
    RegisterClasses({TUiFrameController::StaticClass(), TUiRegIniFile::StaticClass()});
    FullColorDisplay = FullColorAvailable();
    XPColorScheme = ReadXPColorScheme();
}

void FinalizeUiCommon()
{
    // Deletes the list even if controls are still registered, so they must not use it after this.
    // Deleting a null pointer does nothing.
    delete BlinkingControlsList;
    BlinkingControlsList = nullptr;
    UnRegisterClass(TUiRegIniFile::StaticClass());
    UnRegisterClass(TUiFrameController::StaticClass());
}

} // namespace plat

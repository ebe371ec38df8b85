/*
 * Answers geometric questions about report objects in page pixels and works out new positions and
 * sizes, keeping no state of its own. Objects are read through their getters; rptNormalizeBounds
 * alone writes bounds back, and rptSnapToGrid changes the delta it is given. The ordered box and
 * the diagonal-line test are the base of both the hit test and the rectangle touch test. Finding,
 * placing, showing and flipping a handle share one numbering, so a change to what a number means
 * has to be made in all four functions.
 */
#include "designer/surface/rptSurfaceGeometry.h"

#include "platform/ui/Controls.h"
#include "report/rptBands.h"
#include "report/rptShapeView.h"

#include <cmath>

namespace {

// Which side of the object's diagonal a point lies on (zero counts as the positive side).
bool AboveDiagonal(TrptComponent* Obj, Extended X, Extended Y)
{
    // Divides by the width, so the object must have one; rptTouchesRect gets here only after
    // rptIsDiagonalLine has ruled out zero. Negative sizes are fine and merely give the slope its
    // sign.
    const Extended slope = Obj->GetHeight() / Obj->GetWidth();
    return slope * (X - Obj->GetAbsLeft()) - (Y - Obj->GetAbsTop()) >= 0;
}

} // namespace

TrptBand* rptHorizontalBand(TrptComponent* Obj)
{
    auto* band = dynamic_cast<TrptBand*>(Obj);
    return band && !band->GetVertical() ? band : nullptr;
}

TrptBand* rptVerticalBand(TrptComponent* Obj)
{
    auto* band = dynamic_cast<TrptBand*>(Obj);
    return band && band->GetVertical() ? band : nullptr;
}

TrptFloatRect rptOrderedBox(TrptComponent* Obj)
{
    // A diagonal line may have negative sizes, so Left + Width can lie left of Left: AbsLeft 100
    // with Width -30 gives the edges 70 and 100.
    const Extended l = Obj->GetAbsLeft(), t = Obj->GetAbsTop();
    const Extended r = l + Obj->GetWidth(), b = t + Obj->GetHeight();
    return MakeFloatRect(std::fmin(l, r), std::fmin(t, b), std::fmax(l, r), std::fmax(t, b));
}

bool rptIsDiagonalLine(TrptComponent* Obj)
{
    auto* line = dynamic_cast<TrptLineView*>(Obj);
    // Zero sizes are excluded because callers divide height by width. A diagonal line lying
    // exactly level or upright is then handled by its box, like a straight one.
    return line && line->GetDiagonal() && Obj->GetWidth() != 0 && Obj->GetHeight() != 0;
}

bool rptLengthInReach(Extended Value, bool Negative)
{
    // NaN fails both comparisons.
    return Value <= rptMaxPagePixels && Value >= (Negative ? -rptMaxPagePixels : 0);
}

bool rptBoundsInReach(TrptComponent* Obj)
{
    auto* line = dynamic_cast<TrptLineView*>(Obj);
    // Asks for the diagonal flag alone, not rptIsDiagonalLine: a diagonal line of width 0 may
    // still have a negative height.
    const bool negativeSizes = line && line->GetDiagonal();
    return rptLengthInReach(Obj->GetLeft(), true) && rptLengthInReach(Obj->GetTop(), true) &&
           rptLengthInReach(Obj->GetWidth(), negativeSizes) && rptLengthInReach(Obj->GetHeight(), negativeSizes);
}

std::optional<Extended> rptPagePosition(const String& Text, Extended Factor)
{
    try {
        const Extended v = StrToFloatAnySeparator(Text) * Factor;
        // A number out of reach drops through to the same empty result as text that does not
        // convert.
        if (rptLengthInReach(v, true)) return v;
    } catch (const EConvertError&) {
    }
    return std::nullopt;
}

bool rptHitTest(TrptComponent* Obj, Extended Px, Extended Py, Extended BandCaptionHeight)
{
    const TrptFloatRect box = rptOrderedBox(Obj);
    const Extended w = Obj->GetWidth(), h = Obj->GetHeight();
    if (rptIsDiagonalLine(Obj)) {
        // The slope test below measures against an endless line; this box, 5 wider on each side,
        // cuts it down to the drawn stretch.
        if (Px < box.Left - 5 || Px > box.Right + 5 || Py < box.Top - 5 || Py > box.Bottom + 5)
            return false;
        const Extended slope = h / w;
        const Extended off = slope * (Px - Obj->GetAbsLeft()) - (Py - Obj->GetAbsTop());
        // off is the vertical distance to the line, and the cosine turns it into the perpendicular
        // one. With slope 0.75 the cosine is 0.8, so a point 6 below the line is 4.8 away and
        // still hits.
        return std::fabs(off) * std::cos(std::atan(slope)) < 5;
    }
    // Zero width is looked at first: an object with neither width nor height is widened sideways
    // only.
    const Extended tx = w == 0 ? 4 : 0;
    const Extended ty = (w != 0 && h == 0) ? 4 : 0;
    // Only the left and top margins are replaced by the caption height, because a band's caption
    // lies outside its box on that one side.
    Extended tl = tx, tt = ty;
    if (rptHorizontalBand(Obj))
        tt = BandCaptionHeight;
    else if (rptVerticalBand(Obj))
        tl = BandCaptionHeight;
    return box.Left - tl <= Px && Px <= box.Right + tx && box.Top - tt <= Py && Py <= box.Bottom + ty;
}

bool rptHoverTest(TrptComponent* Obj, Extended Px, Extended Py)
{
    // Width alone decides: an object that has one gets its 4 pixels above and below, however tall
    // it is.
    const bool noWidth = Obj->GetWidth() == 0;
    const Extended hx = noWidth ? 4 : 0, hy = noWidth ? 0 : 4;
    const Extended l = Obj->GetAbsLeft(), t = Obj->GetAbsTop();
    return l - hx <= Px && Px <= l + Obj->GetWidth() + hx && t - hy <= Py && Py <= t + Obj->GetHeight() + hy;
}

bool rptHandleHit(Extended Hx, Extended Hy, Extended Px, Extended Py)
{
    return Hx - 2 <= Px && Px <= Hx + 3 && Hy - 2 <= Py && Py <= Hy + 3;
}

bool rptBandEdgeHit(TrptComponent* Band, Extended Px, Extended Py)
{
    if (rptVerticalBand(Band))
        return std::fabs(Px - (Band->GetLeft() + Band->GetWidth())) <= 2;
    return std::fabs(Py - (Band->GetTop() + Band->GetHeight())) <= 2;
}

TrptFloatPoint rptHandlePoint(TrptComponent* Obj, Byte Handle)
{
    const Extended l = Obj->GetAbsLeft(), t = Obj->GetAbsTop();
    const Extended w = Obj->GetWidth(), h = Obj->GetHeight();
    // The points follow the sign of the sizes: on a diagonal line with negative width, handle 10
    // lies left of handle 9 and still marks the line's far end.
    switch (Handle) {
    case 1: case 9: return MakeFloatPoint(l, t);
    case 2: case 10: return MakeFloatPoint(l + w, t + h);
    case 3: return MakeFloatPoint(l + w, t);
    case 4: return MakeFloatPoint(l, t + h);
    case 5: return MakeFloatPoint(l + w, t + h / 2);
    case 6: return MakeFloatPoint(l, t + h / 2);
    case 7: return MakeFloatPoint(l + w / 2, t);
    case 8: return MakeFloatPoint(l + w / 2, t + h);
    default: return MakeFloatPoint(l, t);
    }
}

Byte rptHandleAt(TrptComponent* Obj, Extended Px, Extended Py)
{
    Byte handle = hnNone;
    // The lowest number wins where handles overlap, so on a small object the corners come before
    // the edge middles.
    for (Byte i = 1; i <= 8 && handle == hnNone; ++i) {
        const TrptFloatPoint p = rptHandlePoint(Obj, i);
        if (rptHandleHit(p.X, p.Y, Px, Py))
            handle = i;
    }
    auto* line = dynamic_cast<TrptCustomLineView*>(Obj);
    if (!line)
        return handle;
    if (line->GetDiagonal())
        return handle == 1 ? 9 : handle == 2 ? 10 : hnNone;
    // Without width the corners fall together in pairs: 1 and 3 at the top end become handle 7, 2
    // and 4 at the bottom end become 8. A hit on the middle of the line counts as none.
    if (Obj->GetWidth() == 0)
        handle = (handle == 1 || handle == 3) ? 7 : (handle == 2 || handle == 4) ? 8 : hnNone;
    // The same for a flat line: 1 and 4 meet at the left end and become 6, 2 and 3 at the right
    // end become 5.
    if (Obj->GetHeight() == 0)
        handle = (handle == 1 || handle == 4) ? 6 : (handle == 2 || handle == 3) ? 5 : hnNone;
    return handle;
}

Integer rptHandleCursor(Byte Handle)
{
    switch (Handle) {
    case 1: case 2: return crSizeNWSE;
    case 3: case 4: return crSizeNESW;
    case 5: case 6: return crSizeWE;
    case 7: case 8: return crSizeNS;
    case 9: case 10: return crCross;
    default: return crDefault;
    }
}

Byte rptFlipHandle(Byte Handle, bool WidthNegative, bool HeightNegative)
{
    // Each table is indexed by the old handle and gives the one mirrored across the flipped axis.
    // Dragging the right middle (5) past the left edge makes the width negative and yields 6.
    // Entries of 0 are hnNone and end the sizing.
    static const Byte both[11] = {0, 2, 1, 4, 3, 0, 0, 0, 0, 0, 0};
    static const Byte width[11] = {0, 3, 4, 1, 2, 6, 5, 0, 0, 0, 0};
    static const Byte height[11] = {0, 4, 3, 2, 1, 0, 0, 8, 7, 0, 0};
    // Also keeps the index within the 11 entries of the tables.
    if (Handle > 10 || (!WidthNegative && !HeightNegative))
        return Handle;
    if (WidthNegative && HeightNegative)
        return both[Handle];
    return WidthNegative ? width[Handle] : height[Handle];
}

void rptNormalizeBounds(TrptComponent* Obj)
{
    if (Obj->GetWidth() < 0) {
        // Left has to move while Width is still negative: Left 50 with Width -20 becomes Left 30,
        // Width 20.
        Obj->SetLeft(Obj->GetLeft() + Obj->GetWidth());
        Obj->SetWidth(-Obj->GetWidth());
    }
    if (Obj->GetHeight() < 0) {
        Obj->SetTop(Obj->GetTop() + Obj->GetHeight());
        Obj->SetHeight(-Obj->GetHeight());
    }
}

bool rptSnapToGrid(Extended& Dx, Extended& Dy, Extended GridX, Extended GridY)
{
    // Both steps must be above 0, as they are divisors below. One part reaching its step is enough
    // to go on, and the other is then cut to 0: a delta of (9, 3) on a grid of 4 becomes (8, 0).
    if (std::fabs(Dx) < GridX && std::fabs(Dy) < GridY)
        return false;
    Dx = std::trunc(Dx / GridX) * GridX;
    Dy = std::trunc(Dy / GridY) * GridY;
    return true;
}

TrptFloatRect rptNormalizeRect(const TrptFloatRect& Rect)
{
    return MakeFloatRect(std::fmin(Rect.Left, Rect.Right), std::fmin(Rect.Top, Rect.Bottom),
                         std::fmax(Rect.Left, Rect.Right), std::fmax(Rect.Top, Rect.Bottom));
}

bool rptTouchesRect(TrptComponent* Obj, const TrptFloatRect& Rect)
{
    const TrptFloatRect box = rptOrderedBox(Obj);
    if (box.Right < Rect.Left || box.Left > Rect.Right || box.Bottom < Rect.Top || box.Top > Rect.Bottom)
        return false;
    if (!rptIsDiagonalLine(Obj))
        return true;
    // The boxes overlap, but the line may still pass by a corner of the rectangle. If the four
    // corners do not all lie on one side, the line runs through it.
    const bool first = AboveDiagonal(Obj, Rect.Left, Rect.Top);
    return AboveDiagonal(Obj, Rect.Right, Rect.Top) != first || AboveDiagonal(Obj, Rect.Left, Rect.Bottom) != first ||
           AboveDiagonal(Obj, Rect.Right, Rect.Bottom) != first;
}

TrptFloatRect rptFinishInsertRect(const TrptFloatRect& Rect, TrptInsertShape Shape, Extended DefaultWidth,
                                  Extended DefaultHeight)
{
    // Rect holds Left, Top, Width and Height; r holds the edges.
    const Extended L = Rect.Left, T = Rect.Top, W = Rect.Right, H = Rect.Bottom;
    TrptFloatRect r = MakeFloatRect(L, T, L + W, T + H);
    if (Shape.StraightLine) {
        // The size is first mirrored to the positive side and put back only along the main
        // direction. L 100, W -50, H 10 gives the edges 100 to 150, then 50 to 100, and the line
        // ends up flat at T.
        if (W < 0)
            r.Right = L - W;
        if (H < 0)
            r.Bottom = T - H;
        if (W < 0 && std::fabs(W) > std::fabs(H)) {
            r.Left = L + W;
            r.Right = L;
        }
        if (H < 0 && std::fabs(H) > std::fabs(W)) {
            r.Top = T + H;
            r.Bottom = T;
        }
        // The line is the one the preview showed: along its main direction only, so a
        // vertical line keeps its length although it has no width.
        if (std::fabs(W) < 4 && std::fabs(H) < 4)
            r = MakeFloatRect(L, T, L + DefaultWidth, T + DefaultHeight);
        else if (std::fabs(W) > std::fabs(H))
            r.Bottom = r.Top;
        else
            r.Right = r.Left;
        r = rptNormalizeRect(r);
    } else if (!Shape.DiagonalLine) {
        if ((W >= 0 && W < 4) || (H > 0 && H < 4))
            r = MakeFloatRect(L, T, L + DefaultWidth, T + DefaultHeight);
        r = rptNormalizeRect(r);
    }
    // Edges turn back into width and height. A diagonal line went through neither branch, so its
    // sizes keep their signs and with them its direction.
    return MakeFloatRect(rptRound8(r.Left), rptRound8(r.Top), rptRound8(r.Right - r.Left), rptRound8(r.Bottom - r.Top));
}

Extended rptBandCaptionHeightFor(Byte GridType, Extended Current)
{
    switch (GridType) {
    case gtPixels: return 16;
    case gtCentimetres: return 3.77953 * 5;
    case gtInches: return 9.6 * 2;
    case gtDialog: return 16;
    case gtCharacters: return 17;
    default: return Current;
    }
}

Extended rptBandGroupGap(Byte GridType)
{
    switch (GridType) {
    case gtPixels: return 40;
    case gtCentimetres: return 37.7953;
    case gtInches: return 38.4;
    case gtCharacters: return 17;
    default: return 0;
    }
}

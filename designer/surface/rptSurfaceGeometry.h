// Geometry of the design surface in page pixels (96 per inch): which object, handle or
// band edge lies under the pointer, the sizing handles and how they turn round when a
// size goes negative, grid snapping, the rubber band's touch test, the finishing of a
// new object's rectangle and the grid-dependent distances of the band layout. Nothing
// here knows about windows.
#pragma once

#include "platform/core/Types.h"
#include "report/rptUtils.h"

#include <optional>

class TrptBand;
class TrptComponent;

// Grid types of the surface.
constexpr Byte gtPixels = 0;
constexpr Byte gtCentimetres = 1;
constexpr Byte gtInches = 2;
constexpr Byte gtDialog = 3;
constexpr Byte gtCharacters = 4;
constexpr Byte gtDataPage = 5;

// Sizing handles (1..8 corners and edge middles, 9 and 10 the ends of a diagonal line).
constexpr Byte hnNone = 0;

// The object as a band across the page (printed row by row) or down it (a column); nil
// for anything else.
TrptBand* rptHorizontalBand(TrptComponent* Obj);
TrptBand* rptVerticalBand(TrptComponent* Obj);

// The absolute box of an object: (AbsLeft, AbsTop, AbsLeft + Width, AbsTop + Height), its
// edges in ascending order.
TrptFloatRect rptOrderedBox(TrptComponent* Obj);
// The object's diagonal is a line (a diagonal TrptLineView with both sizes non-zero).
bool rptIsDiagonalLine(TrptComponent* Obj);

// A position (Negative) or size within rptMaxPagePixels; a size below 0 is one too where
// Negative allows it. Not a number, or infinite, is none.
bool rptLengthInReach(Extended Value, bool Negative);
// The object's Left, Top, Width and Height are in reach, its sizes not below 0 unless it
// is a diagonal line (which keeps negative sizes).
bool rptBoundsInReach(TrptComponent* Obj);
// A position the page keeps as text (a guide in page pixels, a column in millimetres with
// Factor the pixels of one): in page pixels, none where the text is no number or lies
// beyond reach, as in a damaged file. Drawing and the pointer pass such an entry over.
std::optional<Extended> rptPagePosition(const String& Text, Extended Factor = 1);

// The object is under the page point (Px, Py): its box, widened by 4 across a line
// without width or height, a horizontal band also on its caption strip above it and a
// vertical one on the strip left of it; a diagonal line only within 5 of the line.
bool rptHitTest(TrptComponent* Obj, Extended Px, Extended Py, Extended BandCaptionHeight);
// The looser test of hovering: the box widened by 4 across its thin direction.
bool rptHoverTest(TrptComponent* Obj, Extended Px, Extended Py);
// A handle at (Hx, Hy) is under the pointer from 2 left/above to 3 right/below it.
bool rptHandleHit(Extended Hx, Extended Hy, Extended Px, Extended Py);
// The bottom edge of a horizontal band, the right edge of a vertical one, is within 2.
bool rptBandEdgeHit(TrptComponent* Band, Extended Px, Extended Py);

// The page point of a handle of the object.
TrptFloatPoint rptHandlePoint(TrptComponent* Obj, Byte Handle);
// The handle of the object under the pointer (hnNone when none); a line offers only the
// handles its shape has.
Byte rptHandleAt(TrptComponent* Obj, Extended Px, Extended Py);
// The cursor shown over a handle.
Integer rptHandleCursor(Byte Handle);
// The handle a drag continues with once the width, the height or both went negative.
Byte rptFlipHandle(Byte Handle, bool WidthNegative, bool HeightNegative);
// A negative Width becomes positive with Left moved left by it; the same vertically.
void rptNormalizeBounds(TrptComponent* Obj);

// Cuts the delta down to whole grid steps (towards zero); false, with the delta left as
// it is, while both parts are less than a step.
bool rptSnapToGrid(Extended& Dx, Extended& Dy, Extended GridX, Extended GridY);

// The object touches the rectangle (page units, edges included); a diagonal line only
// when the rectangle has corners on both sides of it.
bool rptTouchesRect(TrptComponent* Obj, const TrptFloatRect& Rect);
// Left <= Right and Top <= Bottom.
TrptFloatRect rptNormalizeRect(const TrptFloatRect& Rect);

// The rectangle of a new object (Left, Top, Width, Height, page pixels) when its drag
// ends: a straight line runs left to right or top to bottom along its main direction and
// has no extent across it; a click or a drag of less than 4 pixels gives anything but a
// diagonal line the default size; the result is rounded to 8 decimals.
struct TrptInsertShape {
    bool StraightLine = false;
    bool DiagonalLine = false;
};
TrptFloatRect rptFinishInsertRect(const TrptFloatRect& Rect, TrptInsertShape Shape, Extended DefaultWidth,
                                  Extended DefaultHeight);

// The height of the band caption strip for a grid type (Current for the data page).
Extended rptBandCaptionHeightFor(Byte GridType, Extended Current);
// The room left between the top bands and the rest, and between the rest and the bottom
// bands.
Extended rptBandGroupGap(Byte GridType);

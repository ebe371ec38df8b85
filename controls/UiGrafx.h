// Raster helpers the controls share: gradient fills in ten directions with colour
// banding, a transparent stretched bitmap draw, and painting a control's parent
// background into the control's own device context (how transparent controls look
// see-through). Everything draws through a device context the caller owns.
#pragma once

#include "platform/gfx/Gdi.h"
#include "platform/rtti/TypInfo.h"

class TCanvas;
class TBitmap;
class TControl;

TALO_ENUM(TGradientDirection, gdDiagonalUp, gdDiagonalDown, gdHorizontalEnd, gdHorizontalCenter,
          gdHorizontalBox, gdVerticalEnd, gdVerticalCenter, gdVerticalBox, gdSquareBox,
          gdBigSquareBox);

// The size of an off-screen buffer for Area of Control (Area's top left its origin):
// Area's, reaching no further right or down than the control's parents show of it, so a
// control far wider or taller than its window makes a buffer of the part that can be
// seen (a control inside its parent keeps its whole size).
TPoint ShownBufferSize(const TControl* Control, const TRect& Area);

// Fills R with a gradient between StartColor and StopColor (see each direction). With
// ColorSteps 1 every run of equal colour is one band.
void ShadeRect(TCanvas* Canvas, const TRect& R, TGradientDirection Direction, Integer ColorSteps,
               TColor StopColor, TColor StartColor);

// The fillers behind ShadeRect; each paints into the bitmap selected into DC at the origin.
// Along x when X is not 0 (then Y must be 0), else along y; -1 for the end form, the
// middle position for the centre form.
void ShadeLinear(HDC DC, Integer X, Integer Y, Integer ColorSteps, TColor FirstColor,
                 TColor SecondColor, Integer Length);
void ShadeBox(HDC DC, Integer Width, Integer Height, Integer ColorSteps, TColor CentreColor,
              TColor EdgeColor, Integer InsetY, Integer InsetX);
void ShadeDiagonal(HDC DC, Integer SignedWidth, Integer Height, Integer ColorSteps,
                   TColor StopColor, TColor StartColor);
// Replicates the TileWidth x TileHeight block at (X, Y) over Width x Height by doubling.
void TileCopy(HDC DC, Integer X, Integer Y, DWORD RasterOp, Integer TileHeight, Integer TileWidth,
              Integer Height, Integer Width);
// Mirrors the top-left quarter into the other three.
void MirrorQuarter(HDC DC, Integer X, Integer Y, DWORD RasterOp, Integer Height, Integer Width);

// Stretches SourceRect of Bitmap onto DestRect; destination pixels under
// TransparentColor stay as they are.
void StretchDrawTransparent(TCanvas* Canvas, TBitmap* Bitmap, const TRect& DestRect,
                            TColor TransparentColor, const TRect& SourceRect);

// Paints the parent's background and content behind Control into DC (in Control's
// client coordinates); then invalidates the parent when asked and sensible.
void PaintParentBackground(TControl* Control, HDC DC, bool InvalidateParent);
void PaintParentBackground(TControl* Control, TCanvas* Canvas, bool InvalidateParent);

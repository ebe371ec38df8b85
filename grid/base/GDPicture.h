// Pictures in cells: a bitmap fitted into a cell rectangle by the cell's picture
// options, and the one-pixel draw that prepares the shared memory canvas.
#pragma once

#include "platform/gfx/Colors.h"
#include "platform/core/Types.h"

class TCanvas;
class TBitmap;

// Draws the bitmap into cellRect: larger pictures are cropped unless shrinkPicture,
// smaller ones keep their size unless stretchPicture, keepAspectRatio keeps the
// proportions, centerPicture centres; the rest of the cell is filled with the brush.
// transparentColor clNone copies opaquely.
void DrawFittedPicture(TCanvas* canvas, const TRect& cellRect, TBitmap* bitmap,
                       bool keepAspectRatio, bool shrinkPicture, bool stretchPicture,
                       bool centerPicture, TColor transparentColor);
// The source and destination rectangles DrawFittedPicture uses.
void FitPictureRects(const TRect& cellRect, Integer pictureWidth, Integer pictureHeight,
                     bool keepAspectRatio, bool shrinkPicture, bool stretchPicture,
                     bool centerPicture, TRect& source, TRect& dest);
// Draws a 1 x 1 pixel 32-bit bitmap at (0, 0).
void DrawBlankPixel(TCanvas* canvas);

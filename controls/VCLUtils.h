// Small drawing and program helpers of the control library: a stretched bitmap drawn
// with one colour transparent, and the stop for functions that are not available.
#pragma once

#include "platform/gfx/Gdi.h"

class TCanvas;
class TBitmap;

// Stretches the source area of Bitmap onto the destination area of Canvas, leaving the
// destination alone under TransparentColor. A destination width or height below 1 is the
// bitmap's; a source width or height below 1 means the whole bitmap. clNone draws the
// bitmap plainly (with the canvas's copy mode); clDefault takes the colour of the
// bitmap's bottom-left pixel; a monochrome bitmap is transparent where it is white.
void StretchBitmapWithTransparency(TCanvas* Canvas, TBitmap* Bitmap, TColor TransparentColor,
                                   Integer DestX, Integer DestY, Integer DestW, Integer DestH,
                                   Integer SrcX, Integer SrcY, Integer SrcW, Integer SrcH);
void StretchBitmapRectWithTransparency(TCanvas* Canvas, Integer DestX, Integer DestY,
                                       Integer DestW, Integer DestH, const TRect& SourceRect,
                                       TBitmap* Bitmap, TColor TransparentColor);

// Puts the default cursor back, says "Function not yet implemented" in an information box
// and ends the operation silently (EAbort).
[[noreturn]] void RaiseNotImplemented();

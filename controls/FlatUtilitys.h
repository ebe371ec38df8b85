// Frame drawing of the flat panel.
#pragma once

#include "platform/gfx/Graphics.h"

// Draws Width nested one-pixel rings inside Rect: the top and left sides in TopLeftColor,
// the right and bottom sides in BottomRightColor. Rect itself is not changed.
void PaintTwoToneFrame(TCanvas* Canvas, const TRect& Rect, TColor TopLeftColor, Integer Width,
                       TColor BottomRightColor);

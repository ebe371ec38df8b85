/*
 * Draws a two-colour frame as nested rings, shrinking a local rectangle by one pixel per ring.
 */
#include "controls/FlatUtilitys.h"

void PaintTwoToneFrame(TCanvas* Canvas, const TRect& Rect, TColor TopLeftColor, Integer Width,
                       TColor BottomRightColor)
{
    TPen* pen = Canvas->GetPen();
    pen->SetWidth(1);
    TRect r{Rect.Left, Rect.Top, Rect.Right - 1, Rect.Bottom - 1};
    for (Integer i = 0; i < Width; ++i) {
        pen->SetColor(TopLeftColor);
        Canvas->Polyline({{r.Left, r.Bottom}, {r.Left, r.Top}, {r.Right, r.Top}});
        pen->SetColor(BottomRightColor);
        // Ends one pixel past the left edge because a polyline leaves out its last point.
        Canvas->Polyline({{r.Right, r.Top}, {r.Right, r.Bottom}, {r.Left - 1, r.Bottom}});
        InflateRect(r, -1, -1);
    }
}

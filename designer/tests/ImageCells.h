// The pixels one picture of an image list puts down, for tests that check a picture is
// drawn at all.
#pragma once

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Graphics.h"
#include "platform/gfx/ImageList.h"

#include <vector>

// Picture Index of List drawn on a white 16 by 16 cell, row by row.
inline std::vector<TColor> DrawnImageCell(TCustomImageList* List, Integer Index)
{
    TBitmap cell;
    cell.SetPixelFormat(pf24bit);
    cell.SetSize(16, 16);
    TCanvas* canvas = cell.GetCanvas();
    canvas->GetBrush()->SetColor(clWhite);
    canvas->FillRect(Rect(0, 0, 16, 16));
    List->Draw(canvas, 0, 0, Index);
    std::vector<TColor> colours;
    for (Integer y = 0; y < 16; ++y)
        for (Integer x = 0; x < 16; ++x) colours.push_back(canvas->GetPixels(x, y));
    return colours;
}

// The report library's image-list and bitmap drawing routines.
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Gdi.h"
#include "platform/gfx/Graphics.h"
#include "platform/gfx/ImageList.h"
#include "platform/gfx/Metafile.h"
#include "report/rptUtils.h"

#include <vector>

// Cuts Bitmap into cells of W by H, row by row. With a SecondList the cells of a row go to List
// and SecondList in turn, each row starting with List: a 64 by 32 bitmap in cells of 16 gives four
// images to each. List must not be null.
void FillImageList(TBitmap* Bitmap, Integer W, Integer H, TCustomImageList* SecondList, TCustomImageList* List)
{
    if (!Bitmap || W <= 0 || H <= 0)
        return;
    // Read once from the whole bitmap, so all cells are masked with the same colour.
    const TColor transparent = Bitmap->GetTransparentColor();
    TBitmap cell;
    cell.SetWidth(W);
    cell.SetHeight(H);
    for (Integer y = 0; y < Bitmap->GetHeight(); y += H) {
        bool second = false;
        for (Integer x = 0; x < Bitmap->GetWidth(); x += W) {
            cell.GetCanvas()->CopyRect(Rect(0, 0, W, H), Bitmap->GetCanvas(), Rect(x, y, x + W, y + H));
            TCustomImageList* target = second && SecondList ? SecondList : List;
            target->AddMasked(&cell, transparent);
            // Without a SecondList this stays false.
            second = SecondList && !second;
        }
    }
}

void DrawTransparentBitmap(TCanvas* Canvas, Integer X, Integer Y, TBitmap* Bitmap)
{
    if (!Bitmap)
        return;
    // A temporary list with one image of the bitmap's size does the masking.
    TImageList list(Bitmap->GetWidth(), Bitmap->GetHeight());
    list.AddMasked(Bitmap, Bitmap->GetTransparentColor());
    list.Draw(Canvas, X, Y, 0);
}

void StretchPrintBitmap(TCanvas* Canvas, const TRect& Rect, TBitmap* Bitmap)
{
    const Integer w = Bitmap->GetWidth();
    const Integer h = Bitmap->GetHeight();
    if (w <= 0 || h <= 0)
        return;
    BITMAPINFO info{};
    info.bmiHeader.biWidth = w;
    // A negative height asks for the top row first.
    info.bmiHeader.biHeight = -h;
    info.bmiHeader.biBitCount = 32;
    // At 32 bits a pixel the rows need no padding, so w * h values are enough.
    std::vector<uint32_t> bits(size_t(w) * size_t(h));
    HDC screen = CreateCompatibleDC(nullptr);
    GetDIBits(screen, Bitmap->GetHandle(), 0, UINT(h), bits.data(), &info, DIB_RGB_COLORS);
    DeleteDC(screen);
    HDC dc = Canvas->GetHandle();
    // HALFTONE averages pixels when shrinking; the canvas gets its former mode back below.
    const Integer mode = SetStretchBltMode(dc, HALFTONE);
    StretchDIBits(dc, Rect.Left, Rect.Top, Rect.Right - Rect.Left, Rect.Bottom - Rect.Top, 0, 0, w, h, bits.data(),
                  &info, DIB_RGB_COLORS, SRCCOPY);
    SetStretchBltMode(dc, mode);
}

void DrawGraphic(TCanvas* Canvas, const TRect& Rect, TGraphic* Graphic, bool ThroughBitmap)
{
    if (!Graphic)
        return;
    // Metafiles are stretched directly even if ThroughBitmap is set, so their records are not
    // turned into pixels first.
    if (!ThroughBitmap || dynamic_cast<TMetafile*>(Graphic)) {
        Canvas->StretchDraw(Rect, Graphic);
        return;
    }
    TBitmap bitmap;
    bitmap.SetPixelFormat(pf32bit);
    bitmap.SetWidth(Graphic->GetWidth());
    bitmap.SetHeight(Graphic->GetHeight());
    TCanvas* canvas = bitmap.GetCanvas();
    // Transparent parts of the graphic come out white.
    canvas->GetBrush()->SetColor(clWhite);
    canvas->GetBrush()->SetStyle(bsSolid);
    // The "::" is needed because the parameter Rect hides the function.
    canvas->FillRect(::Rect(0, 0, bitmap.GetWidth(), bitmap.GetHeight()));
    canvas->Draw(0, 0, Graphic);
    StretchPrintBitmap(Canvas, Rect, &bitmap);
}

/*
 * Draws bitmaps stretched with one colour left out, and ends operations that cannot be carried
 * out. The stretch first settles its sizes, then keeps the source locked until it returns. A plain
 * draw goes straight to the canvas, while a keyed draw builds a mask and its inverse at source
 * size, merges picture and destination in an off-screen copy and writes the result back once. The
 * rectangle version only unpacks its rectangle and forwards.
 */
#include "controls/VCLUtils.h"

#include "platform/core/Exceptions.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Colors.h"
// WinApi.h first: the control headers use its window types.
#include "platform/ui/WinApi.h"
#include "platform/ui/Forms.h"

namespace {

// A work bitmap with its own memory DC (the canvas's).
struct WorkSurface {
    TBitmap bitmap;
    WorkSurface(Integer w, Integer h, bool monochrome)
    {
        // The format is settled while the bitmap is still empty, so no pixels have to be
        // converted.
        if (monochrome)
            bitmap.SetMonochrome(true);
        else
            bitmap.SetPixelFormat(pf32bit);
        bitmap.SetSize(w, h);
    }
    HDC DC() { return bitmap.GetCanvas()->GetHandle(); }
};

// The source bitmap's canvas locked and its change notice held back while it is read.
class SourceHold {
public:
    explicit SourceHold(TBitmap* bitmap) : bitmap_(bitmap), onChange_(bitmap->OnChange)
    {
        bitmap_->GetCanvas()->Lock();
        bitmap_->OnChange = nullptr;
    }
    ~SourceHold()
    {
        bitmap_->OnChange = onChange_;
        bitmap_->GetCanvas()->Unlock();
    }
    SourceHold(const SourceHold&) = delete;
    SourceHold& operator=(const SourceHold&) = delete;

private:
    TBitmap* bitmap_;
    TNotifyEvent onChange_;
};

} // namespace

void StretchBitmapWithTransparency(TCanvas* Canvas, TBitmap* Bitmap, TColor TransparentColor,
                                   Integer DestX, Integer DestY, Integer DestW, Integer DestH,
                                   Integer SrcX, Integer SrcY, Integer SrcW, Integer SrcH)
{
    if (!Canvas || !Bitmap || Bitmap->GetEmpty())
        return;
    const Integer bw = Bitmap->GetWidth(), bh = Bitmap->GetHeight();
    if (DestW < 1)
        DestW = bw;
    if (DestH < 1)
        DestH = bh;
    // One bad source size resets the offsets as well: for a 4 x 3 bitmap, (2, 2, 0, 5) becomes (0,
    // 0, 4, 3).
    if (SrcW < 1 || SrcH < 1) {
        SrcX = SrcY = 0;
        SrcW = bw;
        SrcH = bh;
    }
    SourceHold hold(Bitmap);
    HDC dest = Canvas->GetHandle();
    HDC src = Bitmap->GetCanvas()->GetHandle();
    const bool monochrome = Bitmap->GetMonochrome();
    const Integer oldMode = monochrome ? 0 : SetStretchBltMode(dest, COLORONCOLOR);

    if (TransparentColor == clNone) {
        StretchBlt(dest, DestX, DestY, DestW, DestH, src, SrcX, SrcY, SrcW, SrcH, DWORD(Canvas->GetCopyMode()));
    } else {
        // The clDefault pixel comes from the whole bitmap's bottom-left corner, even when a
        // smaller source area is drawn.
        const COLORREF key = monochrome ? RGB(255, 255, 255)
                             : TransparentColor == clDefault ? GetPixel(src, 0, bh - 1)
                                                             : ColorToRGB(TransparentColor);
        // The source area and a mask that is white where it has the key colour, and the
        // mask's inverse.
        WorkSurface picture(SrcW, SrcH, false), mask(SrcW, SrcH, true), inverse(SrcW, SrcH, true);
        BitBlt(picture.DC(), 0, 0, SrcW, SrcH, src, SrcX, SrcY, SRCCOPY);
        // A colour-to-monochrome copy writes white where a pixel equals the source DC's background
        // colour, so the key must be set before the mask is made.
        SetBkColor(picture.DC(), key);
        BitBlt(mask.DC(), 0, 0, SrcW, SrcH, picture.DC(), 0, 0, SRCCOPY);
        BitBlt(inverse.DC(), 0, 0, SrcW, SrcH, mask.DC(), 0, 0, NOTSRCCOPY);
        // Monochrome sources paint 1 as white and 0 as black.
        SetBkColor(picture.DC(), RGB(255, 255, 255));
        SetTextColor(picture.DC(), RGB(0, 0, 0));
        // The destination keeps its pixels under the key colour, the picture the others.
        WorkSurface merged(DestW, DestH, false);
        HDC m = merged.DC();
        SetBkColor(m, RGB(255, 255, 255));
        SetTextColor(m, RGB(0, 0, 0));
        SetStretchBltMode(m, COLORONCOLOR);
        BitBlt(m, 0, 0, DestW, DestH, dest, DestX, DestY, SRCCOPY);
        // Under the key the mask is white: the destination survives the AND, the picture turns
        // black, and the OR leaves the destination. Elsewhere the mask is black: the destination
        // turns black and the OR brings in the picture.
        StretchBlt(m, 0, 0, DestW, DestH, mask.DC(), 0, 0, SrcW, SrcH, SRCAND);
        BitBlt(picture.DC(), 0, 0, SrcW, SrcH, inverse.DC(), 0, 0, SRCAND);
        StretchBlt(m, 0, 0, DestW, DestH, picture.DC(), 0, 0, SrcW, SrcH, SRCPAINT);
        BitBlt(dest, DestX, DestY, DestW, DestH, m, 0, 0, SRCCOPY);
    }
    if (!monochrome)
        SetStretchBltMode(dest, oldMode);
}

void StretchBitmapRectWithTransparency(TCanvas* Canvas, Integer DestX, Integer DestY,
                                       Integer DestW, Integer DestH, const TRect& SourceRect,
                                       TBitmap* Bitmap, TColor TransparentColor)
{
    // A rectangle without width or height therefore draws the whole bitmap.
    StretchBitmapWithTransparency(Canvas, Bitmap, TransparentColor, DestX, DestY, DestW, DestH,
                                  SourceRect.Left, SourceRect.Top, SourceRect.Width(),
                                  SourceRect.Height());
}

void RaiseNotImplemented()
{
    // The cursor is reset before the modal box opens. Without Screen or Application the steps are
    // skipped, but Abort still raises.
    if (Screen)
        Screen->SetCursor(crDefault);
    if (Application)
        Application->MessageBox("Function not yet implemented", nullptr, MB_OK | MB_ICONINFORMATION);
    Abort();
}

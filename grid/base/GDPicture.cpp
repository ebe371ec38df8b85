/*
 * Works out which part of a bitmap goes to which part of a cell, then paints it. FitPictureRects
 * is pure arithmetic on the two rectangles; DrawFittedPicture fills the cell and hands both to the
 * canvas, which scales where their sizes differ.
 */
#include "grid/base/GDPicture.h"

#include "platform/gfx/Bitmap.h"

void FitPictureRects(const TRect& cellRect, Integer w, Integer h, bool keepAspectRatio,
                     bool shrinkPicture, bool stretchPicture, bool centerPicture, TRect& src,
                     TRect& dst)
{
    const Integer cw = cellRect.Width(), ch = cellRect.Height();
    src = Rect(0, 0, w, h);
    dst = cellRect;
    if (keepAspectRatio) {
        // Cropping comes first, so the later steps work with the part that is left. A picture 300
        // wide, centred in a cell 100 wide, keeps source columns 100 to 200.
        if (!shrinkPicture) {
            if (w > cw) {
                src.Left = centerPicture ? (w - cw) / 2 : 0;
                src.Right = src.Left + cw;
            }
            if (h > ch) {
                src.Top = centerPicture ? (h - ch) / 2 : 0;
                src.Bottom = src.Top + ch;
            }
        }
        if (!stretchPicture) {
            if (src.Width() < cw) {
                dst.Left += centerPicture ? (cw - src.Width()) / 2 : 0;
                dst.Right = dst.Left + src.Width();
            }
            if (src.Height() < ch) {
                dst.Top += centerPicture ? (ch - src.Height()) / 2 : 0;
                dst.Bottom = dst.Top + src.Height();
            }
        }
        // Guards the divisions; with an empty side dst stays as it is.
        if (src.Width() > 0 && src.Height() > 0 && dst.Width() > 0 && dst.Height() > 0) {
            double ratio = double(src.Width()) / double(src.Height());
            double destRatio = double(dst.Width()) / double(dst.Height());
            // The tighter direction decides. A 200 x 100 picture shrunk into a 100 x 100 cell has
            // ratio 2 against 1: it keeps the width 100, gets the height 50 and, centred, starts
            // 25 down.
            if (ratio > destRatio) {
                Integer old = dst.Height();
                Integer height = Integer(Round(dst.Width() / ratio));
                if (centerPicture)
                    dst.Top += (old - height) / 2;
                dst.Bottom = dst.Top + height;
            } else {
                Integer old = dst.Width();
                Integer width = Integer(Round(ratio * dst.Height()));
                if (centerPicture)
                    dst.Left += (old - width) / 2;
                dst.Right = dst.Left + width;
            }
        }
        return;
    }
    // Each direction by itself.
    if (w < cw) {
        if (!stretchPicture) {
            if (centerPicture)
                dst.Left += Integer(Round((cw - w) / 2.0));
            dst.Right = dst.Left + w;
        }
    } else if (w > cw && !shrinkPicture) {
        src.Left = centerPicture ? Integer(Round((w - cw) / 2.0)) : 0;
        src.Right = src.Left + cw;
    }
    if (h < ch) {
        if (!stretchPicture) {
            if (centerPicture)
                dst.Top += Integer(Round((ch - h) / 2.0));
            dst.Bottom = dst.Top + h;
        }
    } else if (h > ch && !shrinkPicture) {
        src.Top = centerPicture ? Integer(Round((h - ch) / 2.0)) : 0;
        src.Bottom = src.Top + ch;
    }
}

void DrawFittedPicture(TCanvas* canvas, const TRect& cellRect, TBitmap* bitmap,
                       bool keepAspectRatio, bool shrinkPicture, bool stretchPicture,
                       bool centerPicture, TColor transparentColor)
{
    // Filling before the test means a cell without a bitmap is still painted, and the space around
    // a smaller picture shows the brush.
    canvas->FillRect(cellRect);
    if (!bitmap || bitmap->GetEmpty())
        return;
    TRect src, dst;
    FitPictureRects(cellRect, bitmap->GetWidth(), bitmap->GetHeight(), keepAspectRatio,
                    shrinkPicture, stretchPicture, centerPicture, src, dst);
    if (dst.Width() <= 0 || dst.Height() <= 0)
        return;
    if (transparentColor == clNone)
        canvas->CopyRect(dst, bitmap->GetCanvas(), src);
    else
        canvas->BrushCopy(dst, bitmap, src, transparentColor);
}

void DrawBlankPixel(TCanvas* canvas)
{
    TBitmap pixel;
    pixel.SetPixelFormat(pf32bit);
    pixel.SetSize(1, 1);
    canvas->Draw(0, 0, &pixel);
}

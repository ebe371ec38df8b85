// The library's image-list and bitmap routines.
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Graphics.h"
#include "platform/gfx/ImageList.h"
#include "report/rptUtils.h"

#include <gtest/gtest.h>

namespace {

// Cells of 8 x 8, each in its own colour (cell k: red k * 20), the background magenta.
std::unique_ptr<TBitmap> Strip(Integer columns, Integer rows)
{
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetPixelFormat(pf24bit);
    bitmap->SetWidth(columns * 8);
    bitmap->SetHeight(rows * 8);
    TCanvas* c = bitmap->GetCanvas();
    for (Integer r = 0; r < rows; ++r)
        for (Integer k = 0; k < columns; ++k) {
            // The whole cell goes magenta first, so the smaller square painted next keeps a
            // magenta border two pixels wide, which also covers the bitmap's bottom-left pixel.
            c->GetBrush()->SetColor(clFuchsia);
            c->FillRect(Rect(k * 8, r * 8, k * 8 + 8, r * 8 + 8));
            // Numbering runs on across rows: with 4 columns, row 1, column 0 gives (4 + 0 + 1) *
            // 20 = 100. Beyond 12 cells the value passes 255 and is no longer a pure red.
            c->GetBrush()->SetColor(TColor((r * columns + k + 1) * 20));
            c->FillRect(Rect(k * 8 + 2, r * 8 + 2, k * 8 + 6, r * 8 + 6));
        }
    // The bottom-left pixel names the transparent colour.
    return bitmap;
}

// The colour of each image's middle, drawn on a white bitmap.
std::vector<TColor> Middles(TCustomImageList& list)
{
    std::vector<TColor> out;
    for (Integer i = 0; i < list.GetCount(); ++i) {
        // A fresh target for each image, so a pixel left undrawn reads white and not the previous
        // image's colour.
        TBitmap target;
        target.SetPixelFormat(pf24bit);
        target.SetWidth(8);
        target.SetHeight(8);
        target.GetCanvas()->GetBrush()->SetColor(clWhite);
        target.GetCanvas()->FillRect(Rect(0, 0, 8, 8));
        list.Draw(target.GetCanvas(), 0, 0, i);
        // Pixel (4, 4) lies inside the coloured square, which spans pixels 2 to 5 of the cell.
        out.push_back(target.GetCanvas()->GetPixels(4, 4));
    }
    return out;
}

} // namespace

TEST(ImageUtils, FillImageListCutsCellsRowByRowAndCanAlternateBetweenTwoLists)
{
    auto strip = Strip(4, 2);
    TImageList one(8, 8);
    FillImageList(strip.get(), 8, 8, nullptr, &one);
    EXPECT_EQ(Middles(one), (std::vector<TColor>{20, 40, 60, 80, 100, 120, 140, 160}));

    TImageList first(8, 8), second(8, 8);
    // The last argument takes the first cell and the fourth argument the next, in turn, so 20
    // lands in `first` and 40 in `second`.
    FillImageList(strip.get(), 8, 8, &second, &first);
    EXPECT_EQ(Middles(first), (std::vector<TColor>{20, 60, 100, 140}));
    EXPECT_EQ(Middles(second), (std::vector<TColor>{40, 80, 120, 160}));
}

TEST(ImageUtils, TransparentBitmapsLeaveTheirTransparentColourOut)
{
    auto strip = Strip(1, 1);
    TBitmap target;
    target.SetPixelFormat(pf24bit);
    target.SetWidth(20);
    target.SetHeight(20);
    target.GetCanvas()->GetBrush()->SetColor(clWhite);
    target.GetCanvas()->FillRect(Rect(0, 0, 20, 20));
    // The cell covers pixels 5 to 12 and its coloured square 7 to 10, so (5, 5) falls on the
    // border and (9, 9) in the square.
    DrawTransparentBitmap(target.GetCanvas(), 5, 5, strip.get());
    // A null bitmap must draw nothing; the check at (0, 0) is outside the first drawing's reach.
    DrawTransparentBitmap(target.GetCanvas(), 0, 0, nullptr);
    EXPECT_EQ(target.GetCanvas()->GetPixels(5, 5), clWhite);     // magenta left out
    EXPECT_EQ(target.GetCanvas()->GetPixels(9, 9), TColor(20)); // the cell's middle
    EXPECT_EQ(target.GetCanvas()->GetPixels(0, 0), clWhite);
}

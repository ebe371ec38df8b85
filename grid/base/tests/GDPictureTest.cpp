/*
 * Checks how a picture is placed in a grid cell and what then reaches the pixels. The first test
 * compares only the computed source and destination rectangles. The others paint on small 24-bit
 * bitmaps and read them back as colours, so that both the cell and its untouched surroundings can
 * be compared. The painting tests set the canvas brush beforehand, because the drawing routines
 * fill the rest of the cell with it.
 */
#include "grid/base/GDGLib.h"
#include "grid/base/GDPicture.h"

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/testing/PictureTest.h"

#include <gtest/gtest.h>

namespace {

// Gives "left,top,right,bottom", so the table can hold its expected rectangles as plain strings
// and a failure prints readable coordinates.
std::string RectText(const TRect& r)
{
    return std::to_string(r.Left) + "," + std::to_string(r.Top) + "," + std::to_string(r.Right) +
           "," + std::to_string(r.Bottom);
}

TEST(GDPictureFit, SourceAndDestinationTable)
{
    // The flags stand in the order in which FitPictureRects takes them; src is in picture
    // coordinates and dst in canvas coordinates. Keeping the aspect, 200 x 100 shrinks by 50/200
    // to 50 x 25, so dst ends at 20 + 25 = 45. A centred crop of an 80 wide picture drops (80 -
    // 50) / 2 = 15 columns on the left, giving 15 to 65.
    struct Case {
        const char* name;
        Integer w, h;
        bool keep, shrink, stretch, center;
        const char* src;
        const char* dst;
    };
    // Cells are 50 x 50 at (10, 20).
    const Case cases[] = {
        {"large, all off: cropped from the top-left", 80, 70, false, false, false, false,
         "0,0,50,50", "10,20,60,70"},
        {"small, all off: own size at the top-left", 20, 10, false, false, false, false,
         "0,0,20,10", "10,20,30,30"},
        {"small, centred", 20, 11, false, false, false, true, "0,0,20,11", "25,40,45,51"},
        {"large, centred crop", 80, 50, false, false, false, true, "15,0,65,50", "10,20,60,70"},
        {"stretch", 20, 10, false, false, true, false, "0,0,20,10", "10,20,60,70"},
        {"shrink", 80, 70, false, true, false, false, "0,0,80,70", "10,20,60,70"},
        {"keep aspect, shrink 200 x 100", 200, 100, true, true, false, false, "0,0,200,100",
         "10,20,60,45"},
        {"keep aspect, shrink, centred", 200, 100, true, true, false, true, "0,0,200,100",
         "10,32,60,57"},
        {"keep aspect, small stays small", 20, 10, true, false, false, false, "0,0,20,10",
         "10,20,30,30"},
        {"keep aspect, stretch a small picture", 20, 10, true, false, true, true, "0,0,20,10",
         "10,32,60,57"},
        {"keep aspect, crop a tall picture", 10, 100, true, false, false, false, "0,0,10,50",
         "10,20,20,70"},
    };
    // The centred rows also pin the rounding of halves: 39 spare rows move the 11 high picture
    // down by 20, and 25 spare rows move the 25 high one down by 12. Plain truncation would give
    // 19 in the first case.
    for (const Case& c : cases) {
        TRect src, dst;
        FitPictureRects(Rect(10, 20, 60, 70), c.w, c.h, c.keep, c.shrink, c.stretch, c.center,
                        src, dst);
        EXPECT_EQ(RectText(src), c.src) << c.name;
        EXPECT_EQ(RectText(dst), c.dst) << c.name;
    }
}

// A w x h 24-bit bitmap: the left half red, the right half blue.
std::unique_ptr<TBitmap> TwoColours(Integer w, Integer h)
{
    auto b = std::make_unique<TBitmap>();
    b->SetPixelFormat(pf24bit);
    b->SetSize(w, h);
    TCanvas* c = b->GetCanvas();
    c->GetBrush()->SetColor(clRed);
    // FillRect leaves out the right and bottom edges, so the halves meet without overlapping: for
    // w = 4, red takes columns 0 and 1, blue 2 and 3.
    c->FillRect(Rect(0, 0, w / 2, h));
    c->GetBrush()->SetColor(clBlue);
    c->FillRect(Rect(w / 2, 0, w, h));
    return b;
}

// An 8 x 6 black bitmap whose brush is left white. Black in a result therefore means untouched,
// and white means filled with the brush.
std::unique_ptr<TBitmap> Surface()
{
    auto s = std::make_unique<TBitmap>();
    s->SetPixelFormat(pf24bit);
    s->SetSize(8, 6);
    s->GetCanvas()->GetBrush()->SetColor(clBlack);
    s->GetCanvas()->FillRect(Rect(0, 0, 8, 6));
    s->GetCanvas()->GetBrush()->SetColor(clWhite);
    return s;
}

const plat::test::Legend kLegend = {{'.', clWhite}, {'r', clRed}, {'b', clBlue},
                                    {'#', clBlack}};

// Gives one line of legend letters per pixel row, each ended by a newline, as the expected strings
// below are written.
std::string Pixels(TBitmap* surface)
{
    return plat::test::ToAscii(plat::test::Snapshot(surface->GetHandle()), kLegend);
}

TEST(GDPictureDraw, FittedPicturesOnACanvas)
{
    auto picture = TwoColours(4, 2);
    auto surface = Surface();
    // A small picture at its own size in the top-left corner; the rest of the cell
    // (1,1)-(7,5) filled with the brush, the surface outside untouched.
    DrawFittedPicture(surface->GetCanvas(), Rect(1, 1, 7, 5), picture.get(), false, false,
                      false, false, clNone);
    // The 4 x 2 picture covers columns 1 to 4 and rows 1 and 2. The 6 x 4 cell leaves columns 5
    // and 6 and rows 3 and 4 to the brush.
    EXPECT_EQ(Pixels(surface.get()), "########\n"
                                     "#rrbb..#\n"
                                     "#rrbb..#\n"
                                     "#......#\n"
                                     "#......#\n"
                                     "########\n");

    // The blue part made transparent shows the brush.
    auto transparent = Surface();
    // With stretching on, the picture fills all six columns of the cell, three for each half. The
    // blue three are left out and show white.
    DrawFittedPicture(transparent->GetCanvas(), Rect(1, 1, 7, 5), picture.get(), false, false,
                      true, false, clBlue);
    EXPECT_EQ(Pixels(transparent.get()), "########\n"
                                         "#rrr...#\n"
                                         "#rrr...#\n"
                                         "#rrr...#\n"
                                         "#rrr...#\n"
                                         "########\n");

    // No picture: only the brush.
    auto none = Surface();
    DrawFittedPicture(none->GetCanvas(), Rect(1, 1, 3, 3), nullptr, true, true, true, true,
                      clNone);
    // (2,2) is the last pixel inside the cell, whose right and bottom edges at 3 are excluded.
    EXPECT_EQ(plat::test::Snapshot(none->GetHandle()).ColorAt(2, 2), clWhite);
}

TEST(GDPictureDraw, BlankPixel)
{
    auto surface = Surface();
    // The surface is made white first, since a black pixel would not show on the black ground.
    surface->GetCanvas()->FillRect(Rect(0, 0, 8, 6));
    DrawBlankPixel(surface->GetCanvas());
    plat::test::Picture pic = plat::test::Snapshot(surface->GetHandle());
    EXPECT_EQ(pic.ColorAt(0, 0), clBlack);   // the new pixel
    EXPECT_EQ(pic.ColorAt(1, 0), clWhite);
    EXPECT_EQ(pic.ColorAt(0, 1), clWhite);
}

// The cell-text routines on a real canvas: the text lands inside the cell, the brush
// fills the cell, the surface outside stays, the background mode comes back.
TEST(GDPictureDraw, CellTextOnACanvas)
{
    TBitmap surface;
    surface.SetPixelFormat(pf24bit);
    surface.SetSize(60, 30);
    TCanvas* c = surface.GetCanvas();
    c->GetBrush()->SetColor(clBlack);
    c->FillRect(Rect(0, 0, 60, 30));
    c->GetBrush()->SetColor(clWhite);
    c->GetFont()->SetColor(clBlack);
    // Read before drawing, because the check is that the mode returns to this value, whatever it
    // was.
    Integer bkMode = GetBkMode(c->GetHandle());
    DrawCellText(c, "WW", 20, 1, false, vtaTop, htaLeft, 2, 2, Rect(0, 0, 50, 20));
    EXPECT_EQ(GetBkMode(c->GetHandle()), bkMode);
    plat::test::Picture pic = plat::test::Snapshot(surface.GetHandle());
    // Counts every pixel that is not pure white, smoothed glyph edges included. Glyph shapes
    // depend on the installed fonts, so the test asks for a minimum instead of an exact picture.
    Integer dark = 0;
    for (Integer y = 0; y < 20; ++y)
        for (Integer x = 0; x < 50; ++x)
            if (pic.ColorAt(x, y) != clWhite)
                ++dark;
    EXPECT_GT(dark, 10);                      // glyphs and the underline
    EXPECT_EQ(pic.ColorAt(49, 19), clWhite);  // the brush filled the cell
    EXPECT_EQ(pic.ColorAt(55, 25), clBlack);  // outside the cell: untouched
    // Drawing an underline must not leave the style set on the canvas font, which later drawing
    // would pick up.
    EXPECT_FALSE(c->GetFont()->GetStyle().Contains(fsUnderline));
}

} // namespace

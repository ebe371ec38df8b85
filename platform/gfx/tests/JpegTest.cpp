/*
 * Encodes a small four-colour picture with TJPEGImage, decodes it again and compares single
 * pixels. JPEG loses detail, so colours are compared within a tolerance, while the saved bytes of
 * an unchanged picture must match exactly. The damaged files are made by cutting or patching a
 * valid encoding, or written out by hand.
 */
#include "platform/gfx/Jpeg.h"

#include "GraphicsFixtures.h"

#include <gtest/gtest.h>

#include <cstdlib>

using gfxtest::FillBitmap;

namespace {

// 16 x 16 pixels in four flat quarters, which JPEG keeps close to exact.
void Quarters(TBitmap& bmp)
{
    bmp.SetPixelFormat(pf24bit);
    bmp.SetSize(16, 16);
    TCanvas* c = bmp.GetCanvas();
    const TColor colours[4] = {clRed, clLime, clBlue, clWhite};
    for (int i = 0; i < 4; ++i) {
        // Quarter i lies at column i % 2 and row i / 2, so i = 2 (blue) starts at (0, 8), the
        // lower left.
        c->GetBrush()->SetColor(colours[i]);
        c->FillRect(Bounds((i % 2) * 8, (i / 2) * 8, 8, 8));
    }
}

bool Near(TColor a, TColor b, int tolerance)
{
    COLORREF x = COLORREF(a), y = COLORREF(b);
    return std::abs(GetRValue(x) - GetRValue(y)) <= tolerance &&
           std::abs(GetGValue(x) - GetGValue(y)) <= tolerance &&
           std::abs(GetBValue(x) - GetBValue(y)) <= tolerance;
}

TEST(GfxJpeg, EncodesAndDecodesAPicture)
{
    TBitmap bmp;
    Quarters(bmp);
    TJPEGImage jpg;
    jpg.SetCompressionQuality(95);
    jpg.Assign(&bmp);
    std::vector<Byte> data = jpg.SaveToBytes();
    ASSERT_TRUE(TJPEGImage::IsJpegData(data.data(), data.size()));

    TJPEGImage back;
    back.LoadFromBytes(data);
    EXPECT_EQ(back.GetWidth(), 16);
    EXPECT_EQ(back.GetHeight(), 16);
    EXPECT_TRUE(back.GetColorSpaceRGB());
    TCanvas* c = back.GetBitmap()->GetCanvas();
    // The sample points 3 and 12 lie inside the quarters, away from the edge at 8 where colours
    // may blend.
    EXPECT_TRUE(Near(c->GetPixels(3, 3), clRed, 12));
    EXPECT_TRUE(Near(c->GetPixels(12, 3), clLime, 12));
    EXPECT_TRUE(Near(c->GetPixels(3, 12), clBlue, 12));
    EXPECT_TRUE(Near(c->GetPixels(12, 12), clWhite, 12));
    // Unchanged pictures are saved with the bytes they were loaded from.
    EXPECT_EQ(back.SaveToBytes(), data);
}

TEST(GfxJpeg, ScaleAndGrayscaleApplyWhenDecoding)
{
    TBitmap bmp;
    Quarters(bmp);
    TJPEGImage jpg;
    jpg.Assign(&bmp);
    jpg.JPEGNeeded();
    TJPEGImage j;
    j.LoadFromBytes(jpg.SaveToBytes());
    j.SetScale(jsHalf);
    EXPECT_EQ(j.GetWidth(), 8);
    EXPECT_EQ(j.GetBitmap()->GetWidth(), 8);
    // One eighth of 16 pixels is 2; the new scale takes effect without loading the file again.
    j.SetScale(jsEighth);
    EXPECT_EQ(j.GetBitmap()->GetHeight(), 2);
    j.SetScale(jsFullSize);
    j.SetGrayscale(true);
    COLORREF p = COLORREF(j.GetBitmap()->GetCanvas()->GetPixels(3, 3));
    EXPECT_EQ(GetRValue(p), GetGValue(p));
    EXPECT_EQ(GetGValue(p), GetBValue(p));

    // Drawing stretches the decoded picture.
    TBitmap dst;
    FillBitmap(dst, "....\n....\n");
    // Colour comes back, so the gray decoding did not replace the loaded data.
    j.SetGrayscale(false);
    // Each target pixel stands for 4 x 8 source pixels, so (0, 0) lies wholly in the red quarter.
    dst.GetCanvas()->StretchDraw(Rect(0, 0, 4, 2), &j);
    EXPECT_TRUE(Near(dst.GetCanvas()->GetPixels(0, 0), clRed, 16));
}

TEST(GfxJpeg, DamagedFilesRaise)
{
    TBitmap bmp;
    Quarters(bmp);
    TJPEGImage jpg;
    jpg.Assign(&bmp);
    std::vector<Byte> valid = jpg.SaveToBytes();
    // A frame header whose length of 3 leaves one byte for its fields.
    std::vector<Byte> garbage = {0xFF, 0xD8, 0xFF, 0xC0, 0x00, 0x03, 0x01};
    std::vector<Byte> noFrame = {0xFF, 0xD8, 0xFF, 0xD9};
    // The frame header claiming 65000 x 65000 pixels.
    std::vector<Byte> huge = valid;
    for (size_t i = 2; i + 8 < huge.size(); ++i)
        if (huge[i] == 0xFF && huge[i + 1] == 0xC0) {
            // After the two marker bytes come length (2), precision (1), height (2) and width (2),
            // high byte first: 0xFDE8 = 65000 goes in at i + 5 and i + 7.
            huge[i + 5] = huge[i + 7] = 0xFD;
            huge[i + 6] = huge[i + 8] = 0xE8;
            break;
        }
    const std::vector<std::pair<const char*, std::vector<Byte>>> cases = {
        {"empty", {}},
        {"not jpeg", {'G', 'I', 'F', '8'}},
        {"huge size", huge},
        {"bad segment", garbage},
        {"no frame", noFrame},
        {"header cut", std::vector<Byte>(valid.begin(), valid.begin() + 30)},
    };
    TJPEGImage j;
    for (const auto& [what, data] : cases) EXPECT_THROW(j.LoadFromBytes(data), EInvalidGraphic) << what;
    EXPECT_TRUE(j.GetEmpty());
    EXPECT_THROW(j.SetWidth(3), EInvalidGraphicOperation);
}

} // namespace

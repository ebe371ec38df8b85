/*
 * Checks PNG pictures by building small ones in memory, saving them to bytes and loading those
 * into a second object, so writer and reader are tested together. Drawing onto a bitmap and
 * assigning to and from bitmaps show that opacity and colours also survive outside the format.
 * Damaged copies of a valid file must raise an exception and leave the loaded object as it was.
 */
#include "platform/gfx/Png.h"

#include "GraphicsFixtures.h"

#include <gtest/gtest.h>

using gfxtest::FillBitmap;
using gfxtest::Table;

namespace {

TEST(GfxPng, PalettePicturesKeepTheirPaletteAndEntryOpacity)
{
    TPNGObject png;
    png.CreateBlank(COLOR_PALETTE, 3, 2);
    png.SetPalette({clRed, clLime, clBlue}, {255, 128, 0});
    const Integer indexes[2][3] = {{0, 1, 2}, {2, 2, 0}};
    for (Integer y = 0; y < 2; ++y)
        for (Integer x = 0; x < 3; ++x) png.SetPixelIndex(x, y, indexes[y][x]);
    EXPECT_EQ(png.GetTransparencyMode(), ptmPartial);

    TPNGObject back;
    back.LoadFromBytes(png.SaveToBytes());
    ASSERT_EQ(back.GetColorType(), COLOR_PALETTE);
    ASSERT_EQ(back.GetPaletteCount(), 3);
    for (Integer y = 0; y < 2; ++y)
        for (Integer x = 0; x < 3; ++x) {
            // Colour and opacity are compared through the palette, not index against index, so a
            // reordered palette would still pass.
            Integer i = back.GetPixelIndex(x, y);
            EXPECT_EQ(back.GetPaletteColor(i), png.GetPaletteColor(indexes[y][x]));
            EXPECT_EQ(back.GetPaletteAlpha(i), png.GetPaletteAlpha(indexes[y][x]));
        }
}

TEST(GfxPng, AlphaSurvivesAndBlendsWhenDrawn)
{
    TPNGObject png;
    png.CreateBlank(COLOR_RGBALPHA, 3, 1);
    const Byte alpha[3] = {255, 128, 0};
    for (Integer x = 0; x < 3; ++x) {
        png.SetPixels(x, 0, clBlack);
        png.SetAlpha(x, 0, alpha[x]);
    }
    TPNGObject back;
    back.LoadFromBytes(png.SaveToBytes());
    EXPECT_EQ(back.GetColorType(), COLOR_RGBALPHA);
    for (Integer x = 0; x < 3; ++x) EXPECT_EQ(back.GetAlpha(x, 0), alpha[x]);

    TBitmap dst;
    FillBitmap(dst, "...\n");
    dst.GetCanvas()->Draw(0, 0, &back);
    // Black at opacity 128 over white leaves 255 - 128 = 127; the margin of 1 allows for rounding.
    Integer gray = GetRValue(COLORREF(dst.GetCanvas()->GetPixels(1, 0)));
    EXPECT_EQ(dst.GetCanvas()->GetPixels(0, 0), clBlack);
    EXPECT_NEAR(gray, 127, 1);
    EXPECT_EQ(dst.GetCanvas()->GetPixels(2, 0), clWhite);
}

TEST(GfxPng, BitmapsConvertBothWays)
{
    TBitmap bmp;
    FillBitmap(bmp, "rgb\n#.r\n");
    // Red becomes the transparent colour, so pixel (0,0) must arrive with alpha 0 while green
    // beside it stays opaque.
    bmp.SetTransparentColor(clRed);
    bmp.SetTransparent(true);
    TPNGObject png;
    png.Assign(&bmp);
    EXPECT_EQ(png.GetColorType(), COLOR_RGBALPHA);
    EXPECT_EQ(png.GetAlpha(0, 0), 0);
    EXPECT_EQ(png.GetAlpha(1, 0), 255);

    TBitmap plain;
    FillBitmap(plain, "rgb\n#.y\n");
    // The same object is assigned again, so this also shows that the earlier alpha does not
    // linger.
    png.Assign(&plain);
    EXPECT_EQ(png.GetTransparencyMode(), ptmNone);
    TBitmap out;
    out.Assign(&png);
    EXPECT_EQ(Table(out), "rgb\n#.y\n");

    // Palette bitmaps stay palette pictures.
    TBitmap indexed;
    FillBitmap(indexed, "rg\n", pf8bit);
    png.Assign(&indexed);
    EXPECT_EQ(png.GetColorType(), COLOR_PALETTE);
    EXPECT_EQ(png.GetPixels(1, 0), clLime);
}

TEST(GfxPng, DamagedFilesRaise)
{
    TPNGObject good;
    good.CreateBlank(COLOR_RGB, 4, 4);
    std::vector<Byte> valid = good.SaveToBytes();
    std::vector<Byte> badCrc = valid;
    badCrc[29] ^= 0xFF;   // inside the header chunk: its checksum no longer matches
    std::vector<Byte> badData = valid;
    // The header chunk ends at byte 33 and the next chunk's length and type take 8 more, so its
    // data starts at 41. The last 12 bytes, the end chunk, stay intact.
    for (size_t i = 41; i < badData.size() - 12; ++i) badData[i] = 0x55;
    const std::vector<std::pair<const char*, std::vector<Byte>>> cases = {
        {"empty", {}},
        {"signature only", std::vector<Byte>(valid.begin(), valid.begin() + 8)},
        {"header cut", std::vector<Byte>(valid.begin(), valid.begin() + 20)},
        {"header checksum", badCrc},
        {"image data", badData},
        {"data cut", std::vector<Byte>(valid.begin(), valid.end() - 20)},
    };
    TPNGObject png;
    // One object goes through all the cases. Its width of 2 differs from the damaged files' 4, so
    // a load that failed halfway but had already changed the size would show.
    png.CreateBlank(COLOR_RGB, 2, 2);
    for (const auto& [what, data] : cases) {
        EXPECT_THROW(png.LoadFromBytes(data), EInvalidGraphic) << what;
        EXPECT_EQ(png.GetWidth(), 2) << what;
    }
}

} // namespace

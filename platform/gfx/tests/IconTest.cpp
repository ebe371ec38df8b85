/*
 * Builds small icon and cursor files in memory and checks how TIcon reads, draws, saves and
 * rejects them. One helper writes a 2 x 2 image body and the other wraps bodies in a header and
 * directory. Tests draw the loaded icon over a known background, so a wrong mask shows as a wrong
 * pixel. Those that patch bytes rely on the layout: 6 header bytes, 16 per entry, then the image
 * data.
 */
#include "platform/gfx/Icon.h"

#include "GraphicsFixtures.h"
#include "platform/gfx/Png.h"

#include <gtest/gtest.h>

using gfxtest::FillBitmap;
using gfxtest::Put16;
using gfxtest::Put32;
using gfxtest::Table;

namespace {


// An icon file holding the given images (BMP bodies or PNG files).
std::vector<Byte> IconFile(const std::vector<std::pair<Integer, std::vector<Byte>>>& images, uint16_t type = 1)
{
    std::vector<Byte> o;
    Put16(o, 0);
    Put16(o, type);
    Put16(o, uint32_t(images.size()));
    // Image data starts after the directory: at 6 + 16 = 22 for one image, at 38 for two.
    uint32_t offset = uint32_t(6 + 16 * images.size());
    for (const auto& [size, data] : images) {
        o.insert(o.end(), {Byte(size), Byte(size), 0, 0});
        Put16(o, 1);    // planes, or the cursor's hot spot x
        Put16(o, 32);   // bits, or the hot spot y
        Put32(o, uint32_t(data.size()));
        Put32(o, offset);
        offset += uint32_t(data.size());
    }
    for (const auto& image : images) o.insert(o.end(), image.second.begin(), image.second.end());
    return o;
}

// A 4-bit icon image: colour rows then the AND mask, bottom-up.
std::vector<Byte> FourBitImage()
{
    std::vector<Byte> o;
    Put32(o, 40);
    Put32(o, 2);
    Put32(o, 4);   // two rows of colour, two of mask
    Put16(o, 1);
    Put16(o, 4);
    for (int i = 0; i < 6; ++i) Put32(o, 0);
    const COLORREF table[16] = {0, RGB(255, 0, 0), RGB(0, 0, 255)};
    for (COLORREF c : table) o.insert(o.end(), {GetBValue(c), GetGValue(c), GetRValue(c), 0});
    // The high nibble is the left pixel and rows are padded to four bytes: 0x20 is entry 2, then
    // entry 0.
    o.insert(o.end(), {0x20, 0, 0, 0});   // bottom row: blue, black
    o.insert(o.end(), {0x12, 0, 0, 0});   // top row: red, blue
    // Mask bits run from the highest down, so 0x40 sets the second pixel's bit.
    o.insert(o.end(), {0x40, 0, 0, 0});   // bottom mask: right pixel transparent
    o.insert(o.end(), {0x00, 0, 0, 0});   // top mask: opaque
    return o;
}

TEST(GfxIcon, ReadsImagesWithTheirMasks)
{
    TIcon icon;
    icon.LoadFromBytes(IconFile({{2, FourBitImage()}}));
    EXPECT_EQ(icon.GetWidth(), 2);
    EXPECT_EQ(icon.GetHeight(), 2);
    EXPECT_FALSE(icon.IsCursor());
    TBitmap dst;
    FillBitmap(dst, "yy\nyy\n");
    dst.GetCanvas()->Draw(0, 0, &icon);
    EXPECT_EQ(Table(dst), "rb\nby\n");
    // Loaded files are written back as they came.
    std::vector<Byte> file = IconFile({{2, FourBitImage()}});
    EXPECT_EQ(icon.SaveToBytes(), file);
    EXPECT_THROW(icon.SetWidth(16), EInvalidGraphicOperation);
}

TEST(GfxIcon, PicksTheImageNearest32AndReadsPngImages)
{
    TPNGObject png;
    png.CreateBlank(COLOR_RGBALPHA, 32, 32);
    png.SetPixels(0, 0, clRed);
    png.SetAlpha(0, 0, 255);
    png.SetAlpha(1, 0, 128);   // black, half transparent
    TIcon icon;
    // The small image comes first, so a loader taking the first entry would report a width of 2.
    icon.LoadFromBytes(IconFile({{2, FourBitImage()}, {32, png.SaveToBytes()}}));
    EXPECT_EQ(icon.GetImageCount(), 2);
    EXPECT_EQ(icon.GetWidth(), 32);
    TBitmap dst;
    dst.SetSize(32, 32);
    dst.GetCanvas()->GetBrush()->SetColor(clLime);
    dst.GetCanvas()->FillRect(Rect(0, 0, 32, 32));
    dst.GetCanvas()->Draw(0, 0, &icon);
    EXPECT_EQ(dst.GetCanvas()->GetPixels(0, 0), clRed);
    EXPECT_EQ(dst.GetCanvas()->GetPixels(5, 5), clLime);
    // Black at alpha 128 leaves 127/255 of the lime's green 255, so 127; rounding may differ by 1.
    EXPECT_NEAR(GetGValue(COLORREF(dst.GetCanvas()->GetPixels(1, 0))), 127, 1);
}

TEST(GfxIcon, BitmapsBecomeIconsThatSaveAndLoad)
{
    TBitmap bmp;
    FillBitmap(bmp, "rg\nby\n");
    bmp.SetTransparentColor(clYellow);
    bmp.SetTransparent(true);
    TIcon icon;
    icon.Assign(&bmp);
    TIcon back;
    back.LoadFromBytes(icon.SaveToBytes());
    EXPECT_EQ(back.GetWidth(), 2);
    TBitmap dst;
    FillBitmap(dst, "..\n..\n");
    dst.GetCanvas()->Draw(0, 0, &back);
    EXPECT_EQ(Table(dst), "rg\nb.\n");

    TIcon copy;
    copy.Assign(&back);
    EXPECT_EQ(copy.GetWidth(), 2);
}

TEST(GfxIcon, CursorsKeepTheirHotSpot)
{
    std::vector<Byte> file = IconFile({{2, FourBitImage()}}, 2);
    // Bytes 10 and 12 are the entry's planes and bits fields (6 + 4 and 6 + 6), read as the hot
    // spot when the type is 2.
    file[10] = 1;   // hot spot x
    file[12] = 0;   // hot spot y
    TIcon cursor;
    cursor.LoadFromBytes(file);
    EXPECT_TRUE(cursor.IsCursor());
    EXPECT_EQ(cursor.GetHotSpot(), (TPoint{1, 0}));
}

TEST(GfxIcon, DamagedFilesRaise)
{
    std::vector<Byte> valid = IconFile({{2, FourBitImage()}});
    std::vector<Byte> outside = valid;
    // Turns the offset 22 into 240, while the file has 22 + 120 = 142 bytes.
    outside[18] = 0xF0;   // image offset past the end
    std::vector<Byte> noImages = valid;
    noImages[4] = 0;
    // Cutting at 12 stops inside the first entry, which spans bytes 6 to 21; dropping 10 bytes
    // leaves 110 of the 120 the entry promises.
    const std::vector<std::pair<const char*, std::vector<Byte>>> cases = {
        {"empty", {}},
        {"wrong type", {0, 0, 3, 0, 1, 0}},
        {"no images", noImages},
        {"directory cut", std::vector<Byte>(valid.begin(), valid.begin() + 12)},
        {"image outside", outside},
        {"image cut", std::vector<Byte>(valid.begin(), valid.end() - 10)},
        {"png damaged", IconFile({{32, {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0}}})},
    };
    // One icon takes every case in turn, so the last check shows that no failed load left an image
    // behind.
    TIcon icon;
    for (const auto& [what, data] : cases) EXPECT_THROW(icon.LoadFromBytes(data), EInvalidGraphic) << what;
    EXPECT_TRUE(icon.GetEmpty());
}

} // namespace

#include "platform/gfx/Bitmap.h"

#include "GraphicsFixtures.h"
#include "platform/gfx/DeviceContext.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

using gfxtest::FillBitmap;
using gfxtest::Put16;
using gfxtest::Put32;
using gfxtest::Table;

namespace {


struct BmpLayout {
    Integer width = 1, height = 1;
    Integer bpp = 24;
    uint32_t compression = BI_RGB;
    std::vector<COLORREF> palette;
    std::vector<uint32_t> masks;   // written after a 40-byte header
    std::vector<Byte> bits;
    uint32_t pelsPerMeterX = 0, pelsPerMeterY = 0;
};

// A BMP file as a writer other than ours would make it.
std::vector<Byte> MakeBmp(const BmpLayout& s)
{
    std::vector<Byte> info;
    Put32(info, 40);
    Put32(info, uint32_t(s.width));
    Put32(info, uint32_t(s.height));
    Put16(info, 1);
    Put16(info, uint32_t(s.bpp));
    Put32(info, s.compression);
    Put32(info, uint32_t(s.bits.size()));
    Put32(info, s.pelsPerMeterX);
    Put32(info, s.pelsPerMeterY);
    Put32(info, uint32_t(s.palette.size()));
    Put32(info, 0);
    for (uint32_t m : s.masks) Put32(info, m);
    for (COLORREF c : s.palette) info.insert(info.end(), {GetBValue(c), GetGValue(c), GetRValue(c), 0});
    std::vector<Byte> file = {'B', 'M'};
    Put32(file, uint32_t(14 + info.size() + s.bits.size()));
    Put32(file, 0);
    Put32(file, uint32_t(14 + info.size()));
    file.insert(file.end(), info.begin(), info.end());
    file.insert(file.end(), s.bits.begin(), s.bits.end());
    return file;
}

const std::vector<COLORREF> kPalette = {RGB(255, 255, 255), RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255)};

TEST(GfxBitmap, RoundTripsEveryPixelFormat)
{
    struct Case { TPixelFormat format; Integer bits; uint32_t compression; const char* rows; };
    const Case cases[] = {
        {pf1bit, 1, BI_RGB, "#..#.#.#.\n.##.#.#.#\n"},
        {pf4bit, 4, BI_RGB, "rgb#.\nyrgb#\n"},
        {pf8bit, 8, BI_RGB, "rgb#.\nyrgb#\n"},
        {pf15bit, 16, BI_RGB, "rgb#.\nyrgb#\n"},
        {pf16bit, 16, BI_BITFIELDS, "rgb#.\nyrgb#\n"},
        {pf24bit, 24, BI_RGB, "rgb#.\nyrgb#\n"},
        {pf32bit, 32, BI_RGB, "rgb#.\nyrgb#\n"},
    };
    for (const Case& c : cases) {
        TBitmap bmp;
        FillBitmap(bmp, c.rows, c.format);
        std::vector<Byte> data = bmp.SaveToBytes();
        ASSERT_GE(data.size(), 54u);
        EXPECT_EQ(data[28] | (data[29] << 8), c.bits) << int(c.format);
        EXPECT_EQ(uint32_t(data[30]), c.compression);
        TBitmap back;
        back.LoadFromBytes(data);
        EXPECT_EQ(back.GetPixelFormat(), c.format);
        EXPECT_EQ(Table(back), c.rows) << int(c.format);
        EXPECT_EQ(back.SaveToBytes(), data);
    }
}

// The resolution sits at offsets 38 and 42 of a BMP file (after the 14-byte file header).
TPoint SavedResolution(TBitmap& bmp)
{
    std::vector<Byte> data = bmp.SaveToBytes();
    auto at = [&](size_t i) { return Integer(data[i] | (data[i + 1] << 8) | (data[i + 2] << 16) | (data[i + 3] << 24)); };
    return {at(38), at(42)};
}

TEST(GfxBitmap, KeepsTheResolutionOfTheFileItWasLoadedFrom)
{
    TBitmap made;
    made.SetSize(2, 2);
    EXPECT_EQ(SavedResolution(made), (TPoint{3780, 3780}));   // made in memory: 96 dpi

    BmpLayout layout;
    layout.bits = {0, 0, 0, 0};
    layout.pelsPerMeterX = 11811;   // 300 dpi
    layout.pelsPerMeterY = 5906;    // 150 dpi
    TBitmap loaded;
    loaded.LoadFromBytes(MakeBmp(layout));
    EXPECT_EQ(SavedResolution(loaded), (TPoint{11811, 5906}));
    TBitmap copy;
    copy.Assign(&loaded);
    EXPECT_EQ(SavedResolution(copy), (TPoint{11811, 5906}));

    layout.pelsPerMeterX = layout.pelsPerMeterY = 0;   // a file that states none keeps none
    loaded.LoadFromBytes(MakeBmp(layout));
    EXPECT_EQ(SavedResolution(loaded), (TPoint{0, 0}));
}

TEST(GfxBitmap, ReadsRunLengthPictures)
{
    BmpLayout rle8;
    rle8.width = 4;
    rle8.height = 3;
    rle8.bpp = 8;
    rle8.compression = BI_RLE8;
    rle8.palette = kPalette;
    rle8.bits = {0x04, 0x01, 0x00, 0x00,                      // bottom row: 4 x red
                 0x00, 0x03, 0x02, 0x03, 0x02, 0x00,          // 3 literal pixels, padded
                 0x01, 0x03, 0x00, 0x00,                      // 1 x blue, end of line
                 0x00, 0x02, 0x02, 0x00, 0x02, 0x02,          // skip 2, 2 x lime
                 0x00, 0x01};                                 // end of picture
    TBitmap a;
    a.LoadFromBytes(MakeBmp(rle8));
    EXPECT_EQ(a.GetPixelFormat(), pf8bit);
    EXPECT_EQ(Table(a), "..gg\n"
                        "gbgb\n"
                        "rrrr\n");

    BmpLayout rle4 = rle8;
    rle4.width = 5;
    rle4.height = 2;
    rle4.bpp = 4;
    rle4.compression = BI_RLE4;
    rle4.bits = {0x05, 0x13, 0x00, 0x00,         // red, blue alternating
                 0x00, 0x03, 0x31, 0x30,         // 3 literal nibbles: blue red blue
                 0x00, 0x01};
    TBitmap b;
    b.LoadFromBytes(MakeBmp(rle4));
    EXPECT_EQ(b.GetPixelFormat(), pf4bit);
    EXPECT_EQ(Table(b), "brb..\n"
                        "rbrbr\n");
}

TEST(GfxBitmap, ReadsBitFieldsTopDownAndCoreHeaders)
{
    BmpLayout s565;
    s565.width = 2;
    s565.bpp = 16;
    s565.compression = BI_BITFIELDS;
    s565.masks = {0xF800, 0x07E0, 0x001F};
    s565.bits = {0x00, 0xF8, 0x1F, 0x00};
    TBitmap a;
    a.LoadFromBytes(MakeBmp(s565));
    EXPECT_EQ(a.GetPixelFormat(), pf16bit);
    EXPECT_EQ(Table(a), "rb\n");

    // Red in the low byte: masks other than the usual layout are converted.
    BmpLayout swapped = s565;
    swapped.bpp = 32;
    swapped.masks = {0x000000FF, 0x0000FF00, 0x00FF0000};
    swapped.bits = {0xFF, 0, 0, 0, 0, 0, 0xFF, 0};
    TBitmap b;
    b.LoadFromBytes(MakeBmp(swapped));
    EXPECT_EQ(Table(b), "rb\n");

    BmpLayout topDown;
    topDown.width = 1;
    topDown.height = -2;
    topDown.bits = {0, 0, 0xFF, 0, 0xFF, 0, 0, 0};   // red row first, then blue
    TBitmap c;
    c.LoadFromBytes(MakeBmp(topDown));
    EXPECT_EQ(Table(c), "r\nb\n");

    // The 12-byte header of old OS/2 files with 3-byte colour entries.
    std::vector<Byte> core = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 32, 0, 0, 0};
    Put32(core, 12);
    Put16(core, 2);
    Put16(core, 1);
    Put16(core, 1);
    Put16(core, 1);
    core.insert(core.end(), {0, 0, 0, 255, 0, 0});    // black, blue
    core.insert(core.end(), {0x40, 0, 0, 0});          // pixels: blue, black
    core[2] = Byte(core.size());
    TBitmap d;
    d.LoadFromBytes(core);
    EXPECT_EQ(d.GetPixelFormat(), pf1bit);
    EXPECT_EQ(Table(d), "#b\n");
}

TEST(GfxBitmap, DamagedFilesRaiseAndKeepThePicture)
{
    BmpLayout good;
    good.width = 2;
    good.height = 2;
    good.bpp = 8;
    good.palette = kPalette;
    good.bits = {1, 2, 0, 0, 3, 0, 0, 0};
    std::vector<Byte> valid = MakeBmp(good);
    auto patched = [&](size_t at, std::vector<Byte> bytes) {
        std::vector<Byte> d = valid;
        std::copy(bytes.begin(), bytes.end(), d.begin() + long(at));
        return d;
    };
    BmpLayout rle = good;
    rle.compression = BI_RLE8;
    rle.bits = {0x00, 0x05, 1, 2};   // a literal run of 5 with 2 bytes left
    const std::vector<std::pair<const char*, std::vector<Byte>>> cases = {
        {"empty", {}},
        {"no signature", patched(0, {'X', 'Y'})},
        {"header cut", std::vector<Byte>(valid.begin(), valid.begin() + 20)},
        {"header size", patched(14, {7, 0, 0, 0})},
        {"bit count", patched(28, {7, 0})},
        {"zero width", patched(18, {0, 0, 0, 0})},
        {"huge size", patched(18, {0, 0, 1, 0, 0, 0, 1, 0})},
        {"compression", patched(30, {9, 0, 0, 0})},
        {"palette count", patched(46, {0, 1, 0, 0})},
        {"pixels cut", std::vector<Byte>(valid.begin(), valid.end() - 5)},
        {"run cut", MakeBmp(rle)},
    };
    TBitmap bmp;
    FillBitmap(bmp, "rg\n");
    for (const auto& [what, data] : cases) {
        EXPECT_THROW(bmp.LoadFromBytes(data), EInvalidGraphic) << what;
        EXPECT_EQ(Table(bmp), "rg\n") << what;
    }

    // A file whose last row stops without its padding still loads, and reading it stays
    // inside the data (the sanitizer build checks).
    BmpLayout unpadded;
    unpadded.width = 1;
    unpadded.height = 2;
    unpadded.bits = {0, 0, 255, 0, 255, 0, 0};   // red row with padding, then blue without
    std::vector<Byte> built = MakeBmp(unpadded);
    bmp.LoadFromBytes(std::vector<Byte>(built.begin(), built.end()));   // no spare capacity
    EXPECT_EQ(Table(bmp), "b\nr\n");
}

// A picture's pixels are bounded in bytes, whatever its shape: a picture one pixel wide
// takes a 4-byte row a pixel, so a tiny run-length file of a hundred million rows would
// cost gigabytes. The refusal comes from the header, before anything is made.
TEST(GfxBitmap, APicturesPixelsAreBoundedInBytesWhateverItsShape)
{
    auto header = [](Integer width, Integer height, Integer bpp, uint32_t compression) {
        BmpLayout l;
        l.width = width;
        l.height = height;
        l.bpp = bpp;
        l.compression = compression;
        if (bpp <= 8) l.palette = kPalette;
        l.bits = {0x00, 0x01};   // a run-length end of picture; too short for any other
        return MakeBmp(l);
    };
    const struct {
        Integer width, height, bpp;
        uint32_t compression;
    } over[] = {
        {1, 134217728, 4, BI_RLE4},        // 512 MiB from an 80-byte file
        {1, (1 << 26) + 1, 4, BI_RLE4},    // one row over
        {1, (1 << 26) + 1, 8, BI_RLE8},
        {8192, 8193, 32, BI_RGB},          // a row over, far below the pixel limit
        {10922, 8193, 24, BI_RGB},
    };
    for (const auto& c : over) {
        TBitmap bmp;
        try {
            bmp.LoadFromBytes(header(c.width, c.height, c.bpp, c.compression));
            ADD_FAILURE() << c.width << " x " << c.height << ": loaded";
        } catch (const EInvalidGraphic& e) {
            const String expected = "Bitmap image is not valid: " + std::to_string(c.width) + " x " +
                                    std::to_string(c.height) + " pixels take " +
                                    std::to_string(plat::PictureBytes(c.width, c.height, c.bpp)) +
                                    " bytes, more than 268435456";
            EXPECT_EQ(e.Message(), expected);
        }
    }
    // Just inside: the same shapes a row shorter take the bound exactly.
    EXPECT_EQ(plat::PictureBytes(1, 1 << 26, 4), plat::MaxPictureBytes);
    EXPECT_EQ(plat::PictureBytes(1, 1 << 26, 8), plat::MaxPictureBytes);
    EXPECT_EQ(plat::PictureBytes(8192, 8192, 32), plat::MaxPictureBytes);
    EXPECT_EQ(plat::PictureBytes(10922, 8192, 24), plat::MaxPictureBytes);
    // A narrow, tall picture within the bound loads.
    TBitmap tall;
    tall.LoadFromBytes(header(1, 1 << 20, 4, BI_RLE4));
    EXPECT_EQ(tall.GetHeight(), 1 << 20);
}

TEST(GfxBitmap, TransparentColourAndMasks)
{
    TBitmap bmp;
    FillBitmap(bmp, "r.r\n.g.\nbrr\n");
    EXPECT_EQ(bmp.GetTransparentColor(), clBlue);   // the bottom-left pixel
    bmp.SetTransparentColor(clRed);
    EXPECT_EQ(bmp.GetTransparentMode(), tmFixed);
    EXPECT_EQ(bmp.GetTransparentColor(), clRed);

    TBitmap mask;
    mask.SetHandle(plat::CopyBitmap(bmp.GetMaskHandle()));
    EXPECT_EQ(mask.GetPixelFormat(), pf1bit);
    EXPECT_EQ(Table(mask), ".#.\n###\n#..\n");

    // Drawn transparent, the red pixels leave the background.
    bmp.SetTransparent(true);
    TBitmap dst;
    FillBitmap(dst, "yyy\nyyy\nyyy\n");
    dst.GetCanvas()->Draw(0, 0, &bmp);
    EXPECT_EQ(Table(dst), "y.y\n.g.\nbyy\n");

    bmp.SetTransparentMode(tmAuto);
    EXPECT_EQ(bmp.GetTransparentColor(), clBlue);
    bmp.Mask(clWhite);
    EXPECT_TRUE(bmp.GetMonochrome());
    EXPECT_EQ(Table(bmp), "#.#\n.#.\n###\n");
}

TEST(GfxBitmap, SizeFormatAndScanLines)
{
    TBitmap bmp;
    EXPECT_TRUE(bmp.GetEmpty());
    FillBitmap(bmp, "rg\nb#\n");
    bmp.SetSize(3, 1);
    EXPECT_EQ(Table(bmp), "rg#\n");

    // Rows are top-down in the pixel format's layout and shared with the canvas.
    auto* row = static_cast<Byte*>(bmp.ScanLine(0));
    EXPECT_EQ(row[0], 0);      // blue byte of red
    EXPECT_EQ(row[2], 255);    // red byte of red
    row[3] = 255;              // second pixel: lime + blue = aqua
    EXPECT_EQ(bmp.GetCanvas()->GetPixels(1, 0), TColor(RGB(0, 255, 255)));
    EXPECT_THROW(bmp.ScanLine(1), EInvalidGraphicOperation);

    bmp.SetPixelFormat(pf1bit);
    EXPECT_TRUE(bmp.GetMonochrome());
    EXPECT_EQ(bmp.GetWidth(), 3);

    // Copies are independent.
    TBitmap a, b;
    FillBitmap(a, "rr\n");
    b.Assign(&a);
    b.GetCanvas()->SetPixels(0, 0, clBlue);
    EXPECT_EQ(Table(a), "rr\n");
    EXPECT_EQ(Table(b), "br\n");
}

TEST(GfxBitmap, PalettesFollowTheColourTable)
{
    TBitmap bmp;
    FillBitmap(bmp, "rg\n", pf4bit);
    HPALETTE pal = bmp.GetPalette();
    PALETTEENTRY entries[16];
    ASSERT_EQ(::GetPaletteEntries(pal, 0, 16, entries), 16u);
    EXPECT_EQ(RGB(entries[9].peRed, entries[9].peGreen, entries[9].peBlue), RGB(255, 0, 0));

    // A new palette recolours the pixels that use its entries.
    entries[9] = {0, 0, 255, 0};
    std::vector<Byte> buffer(sizeof(LOGPALETTE) + 16 * sizeof(PALETTEENTRY));
    auto* lp = reinterpret_cast<LOGPALETTE*>(buffer.data());
    lp->palNumEntries = 16;
    std::copy(entries, entries + 16, lp->palPalEntry);
    bmp.SetPalette(::CreatePalette(lp));
    EXPECT_EQ(Table(bmp), "bg\n");
    EXPECT_EQ(TBitmap().GetPalette(), nullptr);
}

// Drawing on a palette bitmap writes the pixels it paints and no others: a picture
// whose table holds one colour twice keeps the index each untouched pixel has.
TEST(GfxBitmap, DrawingKeepsTheIndexesOfUntouchedPixels)
{
    BmpLayout layout;
    layout.width = 4;
    layout.height = 1;
    layout.bpp = 8;
    layout.palette = {RGB(255, 255, 255), RGB(255, 0, 0), RGB(0, 0, 255), RGB(255, 0, 0)};
    layout.bits = {3, 3, 0, 1};
    TBitmap bmp;
    bmp.LoadFromBytes(MakeBmp(layout));
    for (auto draw : std::vector<std::function<void(TCanvas*)>>{
             [](TCanvas* c) { c->SetPixels(2, 0, clBlue); },
             [](TCanvas* c) { c->GetBrush()->SetColor(clBlue); c->FillRect(Rect(2, 0, 3, 1)); }}) {
        draw(bmp.GetCanvas());
        const Byte* row = static_cast<const Byte*>(bmp.ScanLine(0));
        EXPECT_EQ(std::vector<Byte>(row, row + 4), (std::vector<Byte>{3, 3, 2, 1}));
    }
}

TEST(GfxBitmap, DrawsStretchedWithTheCopyMode)
{
    TBitmap src, dst;
    FillBitmap(src, "rg\n");
    FillBitmap(dst, "....\n....\n");
    dst.GetCanvas()->StretchDraw(Rect(0, 0, 4, 2), &src);
    EXPECT_EQ(Table(dst), "rrgg\nrrgg\n");
    // A monochrome bitmap takes the canvas's font and brush colours.
    TBitmap mono;
    FillBitmap(mono, "#.\n", pf1bit);
    dst.GetCanvas()->GetFont()->SetColor(clBlue);
    dst.GetCanvas()->GetBrush()->SetColor(clYellow);
    dst.GetCanvas()->Draw(0, 0, &mono);
    EXPECT_EQ(Table(dst), "bygg\nrrgg\n");
}

} // namespace

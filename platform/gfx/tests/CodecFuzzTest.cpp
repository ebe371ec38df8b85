// Damaged picture files: every codec is fed deterministic mutations of a valid file
// (cut short, bytes flipped, fields overwritten with extreme values). Each one must
// either load or raise EInvalidGraphic, and what loads must draw and save again; the
// sanitizer build turns any out-of-bounds read or leak on the way into a failure.
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/DeviceContext.h"
#include "platform/gfx/Gif.h"
#include "platform/gfx/Icon.h"
#include "platform/gfx/Jpeg.h"
#include "platform/gfx/Metafile.h"
#include "platform/gfx/Png.h"

#include "GraphicsFixtures.h"
#include "platform/gfx/testing/Mutations.h"
#include "platform/core/Exceptions.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using gfxtest::FillBitmap;

namespace {

using plat::test::Mutate;
using Rng = plat::test::MutationRng;

// Loads every mutation into a fresh picture of the class; what loads is drawn and saved.
void Fuzz(const char* what, const std::vector<std::vector<Byte>>& seeds,
          const std::function<std::unique_ptr<TGraphic>()>& make, int rounds, bool draw = true)
{
    Rng rng{0x9E3779B97F4A7C15ull};
    {
        // The stock objects come into being with the first drawing; they stay.
        TBitmap warm, glyph;
        glyph.SetSize(2, 2);
        warm.SetSize(4, 4);
        warm.GetCanvas()->StretchDraw(Rect(0, 0, 4, 4), &glyph);
    }
    size_t handles = plat::LiveGdiHandles();
    for (int round = 0; round < rounds; ++round) {
        const std::vector<Byte>& seed = seeds[size_t(round) % seeds.size()];
        std::vector<Byte> data = Mutate(seed, rng);
        std::unique_ptr<TGraphic> g = make();
        bool loaded = false;
        try {
            g->LoadFromBytes(data);
            loaded = true;
        } catch (const EInvalidGraphic&) {
        } catch (const Exception& e) {
            ADD_FAILURE() << what << " round " << round << ": " << e.ClassName() << ": " << e.Message();
        }
        try {
            if (loaded && draw && !g->GetEmpty()) {
                TBitmap target;
                target.SetSize(24, 24);
                target.GetCanvas()->StretchDraw(Rect(0, 0, 24, 24), g.get());
            }
            if (loaded) g->SaveToBytes();
        } catch (const EInvalidGraphic&) {
            // pictures decoded when first drawn (JPEG) find the damage then
        } catch (const EInvalidGraphicOperation&) {
            // pictures that cannot be saved say so
        } catch (const Exception& e) {
            ADD_FAILURE() << what << " round " << round << " after loading: " << e.ClassName() << ": "
                          << e.Message();
        }
        g.reset();
        if (plat::LiveGdiHandles() != handles) {
            ADD_FAILURE() << what << " round " << round << " leaves " << plat::LiveGdiHandles() - handles
                          << " drawing handles behind";
            handles = plat::LiveGdiHandles();
        }
    }
}

template <class T> std::function<std::unique_ptr<TGraphic>()> Maker()
{
    return [] { return std::make_unique<T>(); };
}

void P16(std::vector<Byte>& o, uint32_t v) { o.push_back(Byte(v)); o.push_back(Byte(v >> 8)); }
void P32(std::vector<Byte>& o, uint32_t v) { P16(o, v & 0xFFFF); P16(o, v >> 16); }

// A BMP file with a 40-byte header, the given table and pixel bytes.
std::vector<Byte> Bmp(Integer w, Integer h, Integer bpp, uint32_t compression, Integer colours,
                      const std::vector<uint32_t>& masks, const std::vector<Byte>& bits)
{
    std::vector<Byte> info;
    P32(info, 40);
    P32(info, uint32_t(w));
    P32(info, uint32_t(h));
    P16(info, 1);
    P16(info, uint32_t(bpp));
    P32(info, compression);
    P32(info, uint32_t(bits.size()));
    P32(info, 0);
    P32(info, 0);
    P32(info, uint32_t(colours));
    P32(info, 0);
    for (uint32_t m : masks) P32(info, m);
    for (Integer i = 0; i < colours; ++i) P32(info, uint32_t(i * 0x203040));
    std::vector<Byte> file = {'B', 'M'};
    P32(file, uint32_t(14 + info.size() + bits.size()));
    P32(file, 0);
    P32(file, uint32_t(14 + info.size()));
    file.insert(file.end(), info.begin(), info.end());
    file.insert(file.end(), bits.begin(), bits.end());
    return file;
}

const char* kRows = "rgb#.\n.#bgr\nyy..#\n";

TEST(GfxCodecFuzz, BitmapFiles)
{
    std::vector<std::vector<Byte>> seeds;
    for (TPixelFormat f : {pf1bit, pf4bit, pf8bit, pf16bit, pf24bit, pf32bit}) {
        TBitmap b;
        FillBitmap(b, kRows, f);
        seeds.push_back(b.SaveToBytes());
    }
    // Run-length pictures with deltas and literal runs, and 16-bit bit fields.
    seeds.push_back(Bmp(6, 3, 8, BI_RLE8, 4, {},
                        {3, 1, 0, 3, 2, 3, 1, 0, 0, 0, 2, 1, 1, 2, 0, 0, 0, 2, 2, 1, 0, 1}));
    seeds.push_back(Bmp(6, 3, 4, BI_RLE4, 4, {}, {6, 0x12, 0, 0, 0, 4, 0x30, 0x21, 0, 0, 2, 0x33, 0, 1}));
    seeds.push_back(Bmp(2, 2, 16, BI_BITFIELDS, 0, {0x0F00, 0x00F0, 0x000F},
                        {0x00, 0x0F, 0xF0, 0x00, 0x0F, 0x00, 0xFF, 0x0F}));
    Fuzz("bmp", seeds, Maker<TBitmap>(), 800);
}

TEST(GfxCodecFuzz, PngFiles)
{
    std::vector<std::vector<Byte>> seeds;
    TPNGObject pal;
    pal.CreateBlank(COLOR_PALETTE, 5, 3);
    pal.SetPalette({clRed, clBlue, clLime}, {255, 0, 128});
    pal.SetPixelIndex(1, 1, 2);
    seeds.push_back(pal.SaveToBytes());
    TPNGObject rgba;
    rgba.CreateBlank(COLOR_RGBALPHA, 4, 4);
    rgba.SetPixels(2, 1, clRed);
    rgba.SetAlpha(2, 1, 90);
    seeds.push_back(rgba.SaveToBytes());
    TPNGObject grey;
    grey.CreateBlank(COLOR_GRAYSCALE, 3, 2);
    seeds.push_back(grey.SaveToBytes());
    Fuzz("png", seeds, Maker<TPNGObject>(), 1500);
}

TEST(GfxCodecFuzz, JpegFiles)
{
    TBitmap b;
    FillBitmap(b, kRows);
    TJPEGImage colour;
    colour.Assign(&b);
    TJPEGImage grey;
    grey.Assign(&b);
    grey.SetGrayscale(true);
    Fuzz("jpeg", {colour.SaveToBytes(), grey.SaveToBytes()}, Maker<TJPEGImage>(), 800);
}

TEST(GfxCodecFuzz, GifFiles)
{
    TGIFImage gif;
    gif.SetGlobalColorMap({clRed, clBlue, clLime, clWhite});
    TGIFFrame first;
    first.Width = 4;
    first.Height = 3;
    first.Pixels = {0, 1, 2, 3, 3, 2, 1, 0, 1, 1, 2, 2};
    first.Delay = 5;
    gif.AddFrame(first);
    TGIFFrame second = first;
    second.Left = 1;
    second.Top = 1;
    second.Width = 2;
    second.Height = 2;
    second.Pixels = {3, 0, 0, 3};
    second.TransparentIndex = 0;
    second.Disposal = plat::dmPrevious;
    second.Interlaced = true;
    second.ColorMap = {clBlack, clYellow, clAqua, clFuchsia};
    gif.AddFrame(second);
    gif.SetLoopCount(0);
    gif.AddComment("till");
    Fuzz("gif", {gif.SaveToBytes()}, Maker<TGIFImage>(), 2000);
}

TEST(GfxCodecFuzz, IconAndCursorFiles)
{
    TBitmap b;
    FillBitmap(b, kRows);
    b.SetTransparent(true);
    TIcon icon;
    icon.Assign(&b);
    std::vector<Byte> ico = icon.SaveToBytes();
    // The same image as a cursor with a hot spot.
    std::vector<Byte> cur = ico;
    cur[2] = 2;
    cur[10] = 1;
    cur[12] = 2;
    // An icon holding a PNG image.
    TPNGObject png;
    png.CreateBlank(COLOR_RGBALPHA, 4, 4);
    std::vector<Byte> pngData = png.SaveToBytes();
    std::vector<Byte> withPng = {0, 0, 1, 0, 1, 0, 4, 4, 0, 0, 1, 0, 32, 0};
    P32(withPng, uint32_t(pngData.size()));
    P32(withPng, 22);
    withPng.insert(withPng.end(), pngData.begin(), pngData.end());
    Fuzz("ico", {ico, cur, withPng}, Maker<TIcon>(), 2000);
}

TEST(GfxCodecFuzz, MetafileFiles)
{
    TMetafile mf;
    mf.SetWidth(40);
    mf.SetHeight(30);
    {
        TMetafileCanvas c(&mf, nullptr);
        c.GetBrush()->SetColor(clYellow);
        c.Rectangle(2, 2, 30, 20);
        c.Polygon({Point(0, 0), Point(10, 4), Point(3, 9)});
        c.GetFont()->SetHeight(-11);
        c.TextOut(3, 3, "Ab");
        TBitmap glyph;
        FillBitmap(glyph, "rg\nbr\n");
        c.Draw(20, 10, &glyph);
        // Curved shapes and wide pens: mutated coordinates make them vast, and replaying
        // them must still cost only what shows on the small target.
        c.GetPen()->SetWidth(3);
        c.Ellipse(1, 1, 25, 18);
        c.RoundRect(4, 4, 36, 28, 9, 7);
        c.Pie(0, 0, 30, 30, 30, 5, 5, 0);
        c.Chord(5, 5, 38, 29, 38, 20, 5, 10);
        c.GetPen()->SetWidth(1);
        c.Arc(2, 2, 34, 26, 34, 10, 2, 10);
        c.Polyline({Point(1, 28), Point(20, 15), Point(39, 28)});
    }
    Fuzz("metafile", {mf.SaveToBytes()}, Maker<TMetafile>(), 2000);
}

} // namespace

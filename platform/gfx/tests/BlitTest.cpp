// Block transfers: raster operations, stretching and mirroring, monochrome conversions,
// masks, transparency and device-independent bitmaps.
#include "platform/gfx/Gdi.h"
#include "platform/gfx/testing/PictureTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

using plat::test::FromAscii;
using plat::test::Legend;
using plat::test::Snapshot;
using plat::test::ToAscii;

const Legend kLegend = {{'.', RGB(255, 255, 255)}, {'#', RGB(0, 0, 0)}, {'r', RGB(255, 0, 0)},
                        {'g', RGB(0, 255, 0)}, {'b', RGB(0, 0, 255)}, {'y', RGB(255, 255, 0)},
                        {'c', RGB(0, 255, 255)}};

// A memory DC over a 32-bit bitmap painted from a pixel table.
class Image {
public:
    explicit Image(const std::string& rows, Integer bpp = 32)
    {
        plat::test::Picture pic = FromAscii(rows, kLegend);
        dc = CreateCompatibleDC(nullptr);
        BITMAPINFO bmi{};
        bmi.bmiHeader.biWidth = pic.width;
        bmi.bmiHeader.biHeight = -pic.height;
        bmi.bmiHeader.biBitCount = WORD(bpp);
        bm = bpp == 1 ? CreateBitmap(pic.width, pic.height, 1, 1, nullptr)
                      : CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, nullptr, nullptr, 0);
        old = SelectObject(dc, bm);
        for (Integer y = 0; y < pic.height; ++y)
            for (Integer x = 0; x < pic.width; ++x) SetPixel(dc, x, y, pic.ColorAt(x, y));
    }
    ~Image()
    {
        SelectObject(dc, old);
        DeleteObject(bm);
        DeleteDC(dc);
    }
    std::string Ascii() const { return ToAscii(Snapshot(dc), kLegend); }
    HDC dc;
    HBITMAP bm;
    HGDIOBJ old;
};

TEST(GfxBlit, TernaryOperationsFollowTheirTruthTables)
{
    using Fn = std::function<bool(bool p, bool s, bool d)>;
    struct Case { DWORD rop; const char* name; Fn f; };
    const Case cases[] = {
        {SRCCOPY, "SRCCOPY", [](bool, bool s, bool) { return s; }},
        {SRCAND, "SRCAND", [](bool, bool s, bool d) { return s && d; }},
        {SRCPAINT, "SRCPAINT", [](bool, bool s, bool d) { return s || d; }},
        {SRCINVERT, "SRCINVERT", [](bool, bool s, bool d) { return s != d; }},
        {SRCERASE, "SRCERASE", [](bool, bool s, bool d) { return s && !d; }},
        {NOTSRCCOPY, "NOTSRCCOPY", [](bool, bool s, bool) { return !s; }},
        {MERGECOPY, "MERGECOPY", [](bool p, bool s, bool) { return p && s; }},
        {MERGEPAINT, "MERGEPAINT", [](bool, bool s, bool d) { return !s || d; }},
        {PATCOPY, "PATCOPY", [](bool p, bool, bool) { return p; }},
        {PATINVERT, "PATINVERT", [](bool p, bool, bool d) { return p != d; }},
        {DSTINVERT, "DSTINVERT", [](bool, bool, bool d) { return !d; }},
        {0x00A000C9, "DPa", [](bool p, bool, bool d) { return p && d; }},
        {BLACKNESS, "BLACKNESS", [](bool, bool, bool) { return false; }},
        {WHITENESS, "WHITENESS", [](bool, bool, bool) { return true; }},
    };
    // Destination white in the right column, source white in the bottom row; the
    // pattern is a solid brush, black then white: together all eight combinations.
    for (const Case& c : cases) {
        for (bool p : {false, true}) {
            Image dst("#.\n#.\n");
            Image src("##\n..\n");
            HBRUSH brush = CreateSolidBrush(p ? RGB(255, 255, 255) : 0);
            HGDIOBJ oldBrush = SelectObject(dst.dc, brush);
            EXPECT_TRUE(BitBlt(dst.dc, 0, 0, 2, 2, src.dc, 0, 0, c.rop));
            SelectObject(dst.dc, oldBrush);
            DeleteObject(brush);
            std::string expected;
            for (bool s : {false, true}) {
                for (bool d : {false, true}) expected += c.f(p, s, d) ? '.' : '#';
                expected += '\n';
            }
            EXPECT_EQ(dst.Ascii(), expected) << c.name << " pattern " << (p ? "white" : "black");
        }
    }
}

TEST(GfxBlit, StretchAndMirror)
{
    Image src("rgb\ny#c\n");
    struct Case { Integer x, y, w, h; const char* expected; };
    const Case cases[] = {
        // A negative extent runs back from the start pixel, which it includes.
        {0, 0, 3, 2, "rgb\ny#c\n"},
        {2, 0, -3, 2, "bgr\nc#y\n"},      // mirrored left-right
        {0, 1, 3, -2, "y#c\nrgb\n"},      // upside down
        {2, 1, -3, -2, "c#y\nbgr\n"},
        {3, 0, -3, 2, ".bg\n.c#\n"},      // the start column is the last one drawn
    };
    for (const Case& c : cases) {
        Image dst("...\n...\n");
        EXPECT_TRUE(StretchBlt(dst.dc, c.x, c.y, c.w, c.h, src.dc, 0, 0, 3, 2, SRCCOPY));
        EXPECT_EQ(dst.Ascii(), c.expected) << c.w << "x" << c.h;
    }
    Image big("......\n......\n......\n......\n");
    SetStretchBltMode(big.dc, COLORONCOLOR);
    StretchBlt(big.dc, 0, 0, 6, 4, src.dc, 0, 0, 3, 2, SRCCOPY);
    EXPECT_EQ(big.Ascii(), "rrggbb\nrrggbb\nyy##cc\nyy##cc\n");
    // Halftone shrinking averages the source pixels.
    Image two("r.\nr.\n");
    Image one(".\n");
    SetStretchBltMode(one.dc, HALFTONE);
    StretchBlt(one.dc, 0, 0, 1, 1, two.dc, 0, 0, 2, 2, SRCCOPY);
    EXPECT_EQ(GetPixel(one.dc, 0, 0), RGB(255, 127, 127));
}

TEST(GfxBlit, MonochromeConversionsUseTheDCColours)
{
    // Colour to monochrome: pixels of the source's background colour become white.
    Image colour("rgr\nbrg\n");
    Image mask("###\n###\n", 1);
    SetBkColor(colour.dc, RGB(255, 0, 0));
    BitBlt(mask.dc, 0, 0, 3, 2, colour.dc, 0, 0, SRCCOPY);
    EXPECT_EQ(mask.Ascii(), ".#.\n#.#\n");

    // Monochrome to colour: 0 bits take the text colour, 1 bits the background colour.
    Image out("...\n...\n");
    SetTextColor(out.dc, RGB(0, 0, 255));
    SetBkColor(out.dc, RGB(255, 255, 0));
    BitBlt(out.dc, 0, 0, 3, 2, mask.dc, 0, 0, SRCCOPY);
    EXPECT_EQ(out.Ascii(), "yby\nbyb\n");

    // The classic transparent draw: AND the mask, then OR in the image with the key
    // colour blackened.
    Image scene("ccc\nccc\n");
    SetTextColor(scene.dc, 0);
    SetBkColor(scene.dc, RGB(255, 255, 255));
    BitBlt(scene.dc, 0, 0, 3, 2, mask.dc, 0, 0, SRCAND);
    Image sprite("#g#\nb#g\n");
    BitBlt(scene.dc, 0, 0, 3, 2, sprite.dc, 0, 0, SRCPAINT);
    EXPECT_EQ(scene.Ascii(), "cgc\nbcg\n");
}

TEST(GfxBlit, MaskTransparentAndAlpha)
{
    Image src("rrr\nrrr\n");
    Image dst("bbb\nbbb\n");
    Image mask(".#.\n#.#\n", 1);
    // Source where the mask is 1, destination kept where it is 0.
    EXPECT_TRUE(MaskBlt(dst.dc, 0, 0, 3, 2, src.dc, 0, 0, mask.bm, 0, 0, MAKEROP4(SRCCOPY, 0x00AA0029)));
    EXPECT_EQ(dst.Ascii(), "rbr\nbrb\n");
    EXPECT_FALSE(MaskBlt(dst.dc, 0, 0, 3, 2, src.dc, 0, 0, src.bm, 0, 0, SRCCOPY));   // mask not monochrome

    Image sprite("g#g\n#g#\n");
    Image back("...\n...\n");
    EXPECT_TRUE(TransparentBlt(back.dc, 0, 0, 3, 2, sprite.dc, 0, 0, 3, 2, RGB(0, 0, 0)));
    EXPECT_EQ(back.Ascii(), "g.g\n.g.\n");

    Image half("#\n");
    Image white(".\n");
    BLENDFUNCTION bf{AC_SRC_OVER, 0, 128, 0};
    EXPECT_TRUE(AlphaBlend(white.dc, 0, 0, 1, 1, half.dc, 0, 0, 1, 1, bf));
    EXPECT_EQ(GetPixel(white.dc, 0, 0), RGB(127, 127, 127));

    // Per-pixel alpha of a premultiplied 32-bit source: half-transparent half-red.
    BITMAPINFO bmi{};
    bmi.bmiHeader.biWidth = 1;
    bmi.bmiHeader.biHeight = 1;
    bmi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP argb = CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(bits, nullptr);
    *static_cast<uint32_t*>(bits) = 0x80800000u;
    HDC mem = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(mem, argb);
    Image paper(".\n");
    BLENDFUNCTION perPixel{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    EXPECT_TRUE(AlphaBlend(paper.dc, 0, 0, 1, 1, mem, 0, 0, 1, 1, perPixel));
    EXPECT_EQ(GetPixel(paper.dc, 0, 0), RGB(255, 127, 127));
    SelectObject(mem, old);
    DeleteDC(mem);
    DeleteObject(argb);
}

// A picture blended at its own size changes exactly the pixels that show of the
// destination rectangle (a clip with a hole), each by the blend of its source pixel, or
// of nothing where the source rectangle runs off its bitmap: per-pixel alpha at full and
// at part constant alpha, and constant alpha alone.
TEST(GfxBlit, AlphaBlendAtItsOwnSizeBlendsEveryPixelThatShows)
{
    const Integer sw = 6, sh = 5, dw = 10, dh = 8;
    auto dib = [](Integer w, Integer h, uint32_t*& bits) {
        BITMAPINFO bmi{};
        bmi.bmiHeader.biWidth = w;
        bmi.bmiHeader.biHeight = -h;
        bmi.bmiHeader.biBitCount = 32;
        void* p = nullptr;
        HBITMAP bm = CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &p, nullptr, 0);
        bits = static_cast<uint32_t*>(p);
        return bm;
    };
    // Premultiplied source pixels of every alpha, a column of them opaque; the
    // destination's own pattern.
    auto source = [](Integer x, Integer y) {
        const uint32_t a = x == 3 ? 255 : uint32_t(x * 50 + y * 30) % 256;
        return (a << 24) | ((a * uint32_t(x) / 5) << 16) | ((a * uint32_t(y) / 4) << 8) | (a / 2);
    };
    auto backdrop = [](Integer x, Integer y) { return (uint32_t(x * 20) << 16) | (uint32_t(y * 25) << 8) | 200u; };
    auto blendOf = [](const BLENDFUNCTION& f, uint32_t s, uint32_t d) {
        const uint32_t ca = f.SourceConstantAlpha;
        uint32_t out = 0;
        for (int shift = 0; shift < 24; shift += 8) {
            const uint32_t sc = (s >> shift) & 0xFF, dc = (d >> shift) & 0xFF;
            const uint32_t v = (f.AlphaFormat & AC_SRC_ALPHA) ? sc * ca / 255 + dc * (255 - (s >> 24) * ca / 255) / 255
                                                              : (sc * ca + dc * (255 - ca)) / 255;
            out |= std::min<uint32_t>(v, 255) << shift;
        }
        return out;
    };
    const BLENDFUNCTION blends[] = {{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA}, {AC_SRC_OVER, 0, 100, AC_SRC_ALPHA},
                                    {AC_SRC_OVER, 0, 77, 0}};
    for (const BLENDFUNCTION& f : blends) {
        SCOPED_TRACE(std::to_string(f.SourceConstantAlpha) + (f.AlphaFormat ? " per pixel" : ""));
        uint32_t *sp = nullptr, *dp = nullptr;
        HBITMAP sbm = dib(sw, sh, sp), dbm = dib(dw, dh, dp);
        for (Integer y = 0; y < sh; ++y)
            for (Integer x = 0; x < sw; ++x) sp[y * sw + x] = source(x, y);
        for (Integer y = 0; y < dh; ++y)
            for (Integer x = 0; x < dw; ++x) dp[y * dw + x] = backdrop(x, y);
        HDC src = CreateCompatibleDC(nullptr), dst = CreateCompatibleDC(nullptr);
        HGDIOBJ oldSrc = SelectObject(src, sbm), oldDst = SelectObject(dst, dbm);
        HRGN clip = CreateRectRgn(1, 1, 9, 7), hole = CreateRectRgn(4, 3, 6, 5);
        CombineRgn(clip, clip, hole, RGN_DIFF);
        SelectClipRgn(dst, clip);
        // Six source columns from column 2: the last two lie off the source bitmap.
        EXPECT_TRUE(AlphaBlend(dst, 3, 2, 6, 4, src, 2, 1, 6, 4, f));
        for (Integer y = 0; y < dh; ++y)
            for (Integer x = 0; x < dw; ++x) {
                const bool shows = x >= 3 && x < 9 && y >= 2 && y < 6 && x >= 1 && x < 9 && y >= 1 && y < 7 &&
                                   !(x >= 4 && x < 6 && y >= 3 && y < 5);
                const Integer sx = x - 3 + 2, sy = y - 2 + 1;
                const uint32_t s = sx < sw ? source(sx, sy) : 0;
                const uint32_t expected = shows ? blendOf(f, s, backdrop(x, y)) : backdrop(x, y);
                EXPECT_EQ(dp[y * dw + x] & 0xFFFFFF, expected) << x << "," << y;
            }
        SelectClipRgn(dst, nullptr);
        DeleteObject(hole);
        DeleteObject(clip);
        SelectObject(src, oldSrc);
        SelectObject(dst, oldDst);
        DeleteDC(src);
        DeleteDC(dst);
        DeleteObject(sbm);
        DeleteObject(dbm);
    }
}

TEST(GfxBlit, DibRoundTripsThroughEveryDepth)
{
    Image src("rg.#\nbyc.\n");
    for (WORD bpp : {1, 4, 8, 16, 24, 32}) {
        std::vector<uint8_t> buf(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD));
        auto* bmi = reinterpret_cast<BITMAPINFO*>(buf.data());
        bmi->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        bmi->bmiHeader.biWidth = 4;
        bmi->bmiHeader.biHeight = 2;   // bottom-up
        bmi->bmiHeader.biBitCount = bpp;
        std::vector<uint8_t> bits(64, 0);
        EXPECT_EQ(GetDIBits(src.dc, src.bm, 0, 2, bits.data(), bmi, DIB_RGB_COLORS), 2) << bpp;
        Image copy("....\n....\n");
        SelectObject(copy.dc, copy.old);   // SetDIBits works on a bitmap outside DCs as well
        EXPECT_EQ(SetDIBits(nullptr, copy.bm, 0, 2, bits.data(), bmi, DIB_RGB_COLORS), 2);
        SelectObject(copy.dc, copy.bm);
        if (bpp == 1)
            EXPECT_EQ(copy.Ascii(), "##.#\n#...\n");   // nearest of black and white
        else
            EXPECT_EQ(copy.Ascii(), src.Ascii()) << bpp;
    }
    // Bottom-up 24-bit rows: the first stored row is the bottom one.
    BITMAPINFO bmi{};
    bmi.bmiHeader.biWidth = 1;
    bmi.bmiHeader.biHeight = 2;
    bmi.bmiHeader.biBitCount = 24;
    const uint8_t rows[8] = {0xFF, 0, 0, 0, 0, 0, 0xFF, 0};   // blue, then red
    Image target(".\n.\n");
    StretchDIBits(target.dc, 0, 0, 1, 2, 0, 0, 1, 2, rows, &bmi, DIB_RGB_COLORS, SRCCOPY);
    EXPECT_EQ(target.Ascii(), "r\nb\n");
    // GetDIBits and SetDIBits keep that order too.
    uint8_t read[8] = {};
    EXPECT_EQ(GetDIBits(target.dc, target.bm, 0, 2, read, &bmi, DIB_RGB_COLORS), 2);
    EXPECT_EQ(std::vector<uint8_t>(read, read + 8), std::vector<uint8_t>(rows, rows + 8));
    Image written(".\n.\n");
    SelectObject(written.dc, written.old);
    EXPECT_EQ(SetDIBits(nullptr, written.bm, 0, 2, rows, &bmi, DIB_RGB_COLORS), 2);
    SelectObject(written.dc, written.bm);
    EXPECT_EQ(written.Ascii(), "r\nb\n");
}

TEST(GfxBlit, ShrinkingFollowsTheStretchMode)
{
    // BLACKONWHITE ANDs the dropped pixels into the kept ones, WHITEONBLACK ORs them,
    // COLORONCOLOR leaves them out; growing repeats pixels in every mode.
    struct Case { const char* src; Integer w, h; Integer mode; const char* expected; };
    const Case cases[] = {
        {"r#g.\n", 2, 1, BLACKONWHITE, "#g\n"},
        {"r#g.\n", 2, 1, WHITEONBLACK, "r.\n"},
        {"r#g.\n", 2, 1, COLORONCOLOR, "#.\n"},
        {"r\n#\ng\n.\n", 1, 2, BLACKONWHITE, "#\ng\n"},
        {"r\n#\ng\n.\n", 1, 2, WHITEONBLACK, "r\n.\n"},
        {"r.\n.b\n", 1, 1, BLACKONWHITE, "#\n"},     // red AND blue: black
        {"r.\n.b\n", 1, 1, WHITEONBLACK, ".\n"},
        {"rb\n", 4, 1, BLACKONWHITE, "rrbb\n"},
        {"rb\n", 4, 1, WHITEONBLACK, "rrbb\n"},
    };
    for (const Case& c : cases) {
        Image src(c.src);
        std::string blank;
        for (Integer y = 0; y < c.h; ++y) blank += std::string(size_t(c.w), 'y') + "\n";
        Image dst(blank);
        Integer sw = Integer(std::string(c.src).find('\n'));
        Integer sh = Integer(std::count(c.src, c.src + std::strlen(c.src), '\n'));
        SetStretchBltMode(dst.dc, c.mode);
        EXPECT_TRUE(StretchBlt(dst.dc, 0, 0, c.w, c.h, src.dc, 0, 0, sw, sh, SRCCOPY));
        EXPECT_EQ(dst.Ascii(), c.expected) << c.src << " mode " << c.mode;
    }
    // A monochrome source: black bits survive BLACKONWHITE (text colour), white ones
    // WHITEONBLACK (background colour).
    Image mono("#.#.\n", 1);
    for (auto [mode, expected] : {std::pair{BLACKONWHITE, "bb\n"}, {WHITEONBLACK, "gg\n"}}) {
        Image dst("..\n");
        SetTextColor(dst.dc, RGB(0, 0, 255));
        SetBkColor(dst.dc, RGB(0, 255, 0));
        SetStretchBltMode(dst.dc, mode);
        StretchBlt(dst.dc, 0, 0, 2, 1, mono.dc, 0, 0, 4, 1, SRCCOPY);
        EXPECT_EQ(dst.Ascii(), expected) << mode;
    }
}

TEST(GfxBlit, SetDIBitsToDeviceDrawsBandsOfScanLines)
{
    // Rows top to bottom: red, lime, blue, yellow; two pixels each, 32 bits.
    const uint32_t colours[4] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00};
    for (bool bottomUp : {true, false}) {
        // Scan lines count from the bottom of a bottom-up image, from the top otherwise.
        std::vector<uint32_t> scans;
        for (Integer s = 0; s < 4; ++s) {
            uint32_t c = colours[bottomUp ? 3 - s : s];
            scans.insert(scans.end(), {c, c});
        }
        BITMAPINFO bmi{};
        bmi.bmiHeader.biWidth = 2;
        bmi.bmiHeader.biHeight = bottomUp ? 4 : -4;
        bmi.bmiHeader.biBitCount = 32;
        const char* how = bottomUp ? "bottom-up" : "top-down";

        // One scan line per call builds the whole picture.
        Image whole("..\n..\n..\n..\n");
        for (UINT s = 0; s < 4; ++s)
            EXPECT_EQ(SetDIBitsToDevice(whole.dc, 0, 0, 2, 4, 0, 0, s, 1, &scans[s * 2], &bmi, DIB_RGB_COLORS), 1);
        EXPECT_EQ(whole.Ascii(), "rr\ngg\nbb\nyy\n") << how;

        // A band of two scan lines in the middle draws only its rows.
        Image band("..\n..\n..\n..\n");
        EXPECT_EQ(SetDIBitsToDevice(band.dc, 0, 0, 2, 4, 0, 0, 1, 2, &scans[2], &bmi, DIB_RGB_COLORS), 2);
        EXPECT_EQ(band.Ascii(), "..\ngg\nbb\n..\n") << how;

        // A source rectangle of one column and two scan lines, of which the band
        // (scan lines 2 and 3) holds one.
        Image part("...\n...\n");
        SetDIBitsToDevice(part.dc, 1, 0, 1, 2, 1, 1, 2, 2, &scans[4], &bmi, DIB_RGB_COLORS);
        EXPECT_EQ(part.Ascii(), bottomUp ? ".g.\n...\n" : "...\n.b.\n") << how;

        // Bands beyond the image are refused.
        EXPECT_EQ(SetDIBitsToDevice(part.dc, 0, 0, 2, 4, 0, 0, 4, 1, scans.data(), &bmi, DIB_RGB_COLORS), 0);
        EXPECT_EQ(SetDIBitsToDevice(part.dc, 0, 0, 2, 4, 0, 0, 0, 0, scans.data(), &bmi, DIB_RGB_COLORS), 0);
    }
}

} // namespace

namespace {

// A 32-bit (or monochrome) memory DC whose pixels are a fixed scramble, alpha bytes
// included, read back raw.
class Noise {
public:
    Noise(Integer w, Integer h, uint32_t seed, Integer bpp = 32) : width(w), height(h)
    {
        dc = CreateCompatibleDC(nullptr);
        struct {
            BITMAPINFOHEADER header;
            RGBQUAD colors[2];   // black and white for a monochrome one
        } info{};
        info.header.biWidth = w;
        info.header.biHeight = -h;
        info.header.biBitCount = WORD(bpp);
        info.colors[1] = {255, 255, 255, 0};
        bm = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits, nullptr, 0);
        old = SelectObject(dc, bm);
        const size_t bytes = bpp == 32 ? size_t(w) * size_t(h) * 4 : size_t((w + 31) / 32 * 4) * size_t(h);
        uint32_t v = seed;
        for (size_t i = 0; i < bytes; ++i) {
            v = v * 1103515245u + 12345u;
            static_cast<uint8_t*>(bits)[i] = uint8_t(v >> 16);
        }
    }
    ~Noise()
    {
        SelectObject(dc, old);
        DeleteObject(bm);
        DeleteDC(dc);
    }
    std::vector<uint32_t> Pixels() const
    {
        const auto* p = static_cast<const uint32_t*>(bits);
        return {p, p + size_t(width) * size_t(height)};
    }
    Integer width, height;
    HDC dc;
    HBITMAP bm;
    HGDIOBJ old;
    void* bits = nullptr;
};

} // namespace

// A plain same-size copy between 32-bit surfaces takes whole rows at once; every other
// copy goes pixel by pixel. Both must give the same pixels: each blit is made once as
// BitBlt and once as a MaskBlt whose two operations are both SRCCOPY (always the pixel
// by pixel path), on equal surfaces.
TEST(GfxBlit, RowCopiesMatchThePixelByPixelCopy)
{
    enum Clip { Whole, Complex };
    struct Case {
        const char* name;
        Integer x, y, w, h, xs, ys;
        bool self;          // source and destination are the same DC
        Integer srcBpp;
        Clip clip;
        bool mirrored;      // a mapping that turns the x axis round
    };
    const Case cases[] = {
        {"same size", 3, 4, 20, 15, 1, 2, false, 32, Whole, false},
        {"source partly off its bitmap", 0, 0, 30, 20, -6, 18, false, 32, Whole, false},
        {"destination partly off its bitmap", 30, 25, 20, 15, 0, 0, false, 32, Whole, false},
        {"clipped by a complex region", 2, 1, 36, 28, 0, 0, false, 32, Complex, false},
        {"overlapping self-blit down and right", 3, 2, 30, 20, 0, 0, true, 32, Whole, false},
        {"overlapping self-blit up and left", 0, 0, 30, 20, 3, 2, true, 32, Complex, false},
        {"1-bit source", 4, 4, 25, 18, 0, 0, false, 1, Whole, false},
        {"mirrored", 1, 1, 30, 20, 2, 3, false, 32, Whole, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint32_t> result[2];
        for (int general = 0; general < 2; ++general) {
            Noise dst(40, 30, 7);
            Noise other(36, 28, 11, c.srcBpp);
            HDC src = c.self ? dst.dc : other.dc;
            if (c.clip == Complex) {
                HRGN a = CreateEllipticRgn(0, 0, 30, 24);
                HRGN b = CreateRectRgn(12, 6, 40, 30);
                CombineRgn(a, a, b, RGN_XOR);
                SelectClipRgn(dst.dc, a);
                DeleteObject(a);
                DeleteObject(b);
            }
            if (c.mirrored) {
                SetMapMode(dst.dc, MM_ANISOTROPIC);
                SetWindowExtEx(dst.dc, 40, 30, nullptr);
                SetViewportExtEx(dst.dc, -40, 30, nullptr);
                SetViewportOrgEx(dst.dc, 39, 0, nullptr);
            }
            Noise mask(c.w, c.h, 3, 1);
            if (general)
                ASSERT_TRUE(MaskBlt(dst.dc, c.x, c.y, c.w, c.h, src, c.xs, c.ys, mask.bm, 0, 0,
                                    MAKEROP4(SRCCOPY, SRCCOPY)));
            else
                ASSERT_TRUE(BitBlt(dst.dc, c.x, c.y, c.w, c.h, src, c.xs, c.ys, SRCCOPY));
            result[general] = dst.Pixels();
        }
        EXPECT_EQ(result[0], result[1]);
        EXPECT_NE(result[0], Noise(40, 30, 7).Pixels());   // the copy changed something
    }
}

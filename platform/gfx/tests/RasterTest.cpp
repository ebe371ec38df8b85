// Pixel tables of the primitives: which pixels each call sets, as Windows sets them.
#include "platform/gfx/DeviceContext.h"
#include "platform/gfx/Gdi.h"
#include "platform/gfx/testing/PictureTest.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using plat::test::Legend;
using plat::test::Snapshot;
using plat::test::ToAscii;

const Legend kBW = {{'.', RGB(255, 255, 255)}, {'#', RGB(0, 0, 0)}, {'r', RGB(255, 0, 0)},
                    {'g', RGB(0, 255, 0)}, {'b', RGB(0, 0, 255)}, {'x', RGB(0, 255, 255)}};

// A white 32-bit memory DC of the given size.
class AsciiSurface {
public:
    AsciiSurface(Integer w, Integer h)
    {
        dc = CreateCompatibleDC(nullptr);
        bm = CreateCompatibleBitmap(nullptr, w, h);
        old = SelectObject(dc, bm);
        RECT all{0, 0, w, h};
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    }
    ~AsciiSurface()
    {
        SelectObject(dc, old);
        DeleteObject(bm);
        DeleteDC(dc);
    }
    std::string Ascii(TRect area = {}) const { return ToAscii(Snapshot(dc), kBW, area); }
    HDC dc;
    HBITMAP bm;
    HGDIOBJ old;
};

// Selects a pen/brush for a scope and deletes it afterwards.
struct Use {
    Use(HDC d, HGDIOBJ o) : dc(d), obj(o), old(SelectObject(d, o)) {}
    ~Use()
    {
        SelectObject(dc, old);
        DeleteObject(obj);
    }
    HDC dc;
    HGDIOBJ obj, old;
};

TEST(GfxRaster, LinesLeaveOutTheirEndPoint)
{
    struct Case { TPoint from, to; const char* expected; };
    const Case cases[] = {
        {{0, 0}, {5, 0}, "#####.\n......\n......\n"},
        {{5, 2}, {0, 2}, "......\n......\n.#####\n"},
        {{0, 0}, {0, 3}, "#.....\n#.....\n#.....\n"},
        {{1, 2}, {1, 0}, "......\n.#....\n.#....\n"},
        {{4, 1}, {4, 1}, "......\n......\n......\n"},
        {{0, 0}, {3, 3}, "#.....\n.#....\n..#...\n"},
        {{0, 0}, {6, 2}, "##....\n..###.\n.....#\n"},
    };
    for (const Case& c : cases) {
        AsciiSurface s(6, 3);
        MoveToEx(s.dc, c.from.X, c.from.Y, nullptr);
        LineTo(s.dc, c.to.X, c.to.Y);
        EXPECT_EQ(s.Ascii(), c.expected) << c.from.X << "," << c.from.Y << " -> " << c.to.X << "," << c.to.Y;
        POINT pos;
        GetCurrentPositionEx(s.dc, &pos);
        EXPECT_EQ(pos, c.to);
    }
    // Across a clipping region with a hole, in both directions and both axes, with a
    // mix mode.
    AsciiSurface s(6, 6);
    HRGN clip = CreateRectRgn(0, 0, 6, 6);
    HRGN hole = CreateRectRgn(2, 2, 4, 4);
    CombineRgn(clip, clip, hole, RGN_DIFF);
    SelectClipRgn(s.dc, clip);
    DeleteObject(clip);
    DeleteObject(hole);
    SetROP2(s.dc, R2_NOT);
    const std::pair<TPoint, TPoint> lines[] = {
        {{0, 3}, {6, 3}}, {{5, 2}, {-1, 2}}, {{3, 0}, {3, 6}}, {{2, 5}, {2, -1}}};
    for (auto [from, to] : lines) {
        MoveToEx(s.dc, from.X, from.Y, nullptr);
        LineTo(s.dc, to.X, to.Y);
    }
    EXPECT_EQ(s.Ascii(), "..##..\n..##..\n##..##\n##..##\n..##..\n..##..\n");
}

TEST(GfxRaster, RectangleExcludesRightAndBottomEdges)
{
    AsciiSurface s(6, 5);
    {
        Use brush(s.dc, CreateSolidBrush(RGB(255, 0, 0)));
        Rectangle(s.dc, 0, 0, 4, 3);
    }
    EXPECT_EQ(s.Ascii(), "####..\n#rr#..\n####..\n......\n......\n");

    AsciiSurface n(6, 5);
    {
        Use brush(n.dc, CreateSolidBrush(RGB(255, 0, 0)));
        SelectObject(n.dc, GetStockObject(NULL_PEN));
        Rectangle(n.dc, 1, 1, 5, 4);   // no pen: one pixel less each way
    }
    EXPECT_EQ(n.Ascii(), "......\n.rrr..\n.rrr..\n......\n......\n");

    AsciiSurface f(6, 4);
    RECT r{1, 0, 5, 3};
    HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    FrameRect(f.dc, &r, black);
    EXPECT_EQ(f.Ascii(), ".####.\n.#..#.\n.####.\n......\n");
    FillRect(f.dc, &r, black);
    InvertRect(f.dc, &r);
    EXPECT_EQ(f.Ascii(), "......\n......\n......\n......\n");
}

TEST(GfxRaster, WidePensAndInsideFrame)
{
    AsciiSurface s(9, 9);
    {
        Use pen(s.dc, CreatePen(PS_INSIDEFRAME, 2, 0));
        SelectObject(s.dc, GetStockObject(NULL_BRUSH));
        Rectangle(s.dc, 1, 1, 7, 7);
    }
    EXPECT_EQ(s.Ascii(), ".........\n"
                         ".######..\n"
                         ".######..\n"
                         ".##..##..\n"
                         ".##..##..\n"
                         ".######..\n"
                         ".######..\n"
                         ".........\n"
                         ".........\n");

    AsciiSurface l(9, 5);
    {
        Use pen(l.dc, CreatePen(PS_SOLID, 3, 0));
        MoveToEx(l.dc, 2, 2, nullptr);
        LineTo(l.dc, 6, 2);
    }
    // The band is three rows high and the round caps reach past both ends.
    EXPECT_EQ(l.Ascii(), ".........\n"
                         ".#######.\n"
                         ".#######.\n"
                         ".#######.\n"
                         ".........\n");
}

TEST(GfxRaster, PenStylesAndMixModes)
{
    AsciiSurface s(30, 3);
    {
        Use pen(s.dc, CreatePen(PS_DOT, 1, 0));
        SetBkMode(s.dc, TRANSPARENT);
        MoveToEx(s.dc, 0, 0, nullptr);
        LineTo(s.dc, 12, 0);
        SetBkMode(s.dc, OPAQUE);
        SetBkColor(s.dc, RGB(255, 0, 0));
        MoveToEx(s.dc, 0, 1, nullptr);
        LineTo(s.dc, 12, 1);
    }
    {
        Use pen(s.dc, CreatePen(PS_DASH, 1, 0));
        SetBkMode(s.dc, TRANSPARENT);
        MoveToEx(s.dc, 0, 2, nullptr);
        LineTo(s.dc, 30, 2);
    }
    EXPECT_EQ(s.Ascii({0, 0, 12, 1}), "###...###...\n");
    EXPECT_EQ(s.Ascii({0, 1, 12, 2}), "###rrr###rrr\n");
    EXPECT_EQ(s.Ascii({0, 2, 30, 3}), "##################......######\n");

    // Each mix mode on a white and a black pixel with a red pen.
    struct Case { Integer mode; COLORREF onWhite, onBlack; };
    const Case cases[] = {
        {R2_COPYPEN, RGB(255, 0, 0), RGB(255, 0, 0)},
        {R2_XORPEN, RGB(0, 255, 255), RGB(255, 0, 0)},
        {R2_NOT, RGB(0, 0, 0), RGB(255, 255, 255)},
        {R2_NOTXORPEN, RGB(255, 0, 0), RGB(0, 255, 255)},
        {R2_MASKPEN, RGB(255, 0, 0), RGB(0, 0, 0)},
        {R2_MERGEPEN, RGB(255, 255, 255), RGB(255, 0, 0)},
        {R2_NOP, RGB(255, 255, 255), RGB(0, 0, 0)},
        {R2_BLACK, RGB(0, 0, 0), RGB(0, 0, 0)},
    };
    for (const Case& c : cases) {
        AsciiSurface m(2, 1);
        SetPixel(m.dc, 1, 0, 0);
        Use pen(m.dc, CreatePen(PS_SOLID, 1, RGB(255, 0, 0)));
        SetROP2(m.dc, c.mode);
        MoveToEx(m.dc, 0, 0, nullptr);
        LineTo(m.dc, 2, 0);
        EXPECT_EQ(GetPixel(m.dc, 0, 0), c.onWhite) << "mode " << c.mode;
        EXPECT_EQ(GetPixel(m.dc, 1, 0), c.onBlack) << "mode " << c.mode;
    }
}

// A geometric pen wider than a pixel draws its dashes as the thin pen and the vector device
// do, each dash with its own caps; a cosmetic wide pen stays solid, as on Windows.
TEST(GfxRaster, WideGeometricPensDrawTheirDashes)
{
    const LOGBRUSH black{BS_SOLID, 0, 0};
    const struct {
        DWORD style;
        Integer width;
        bool geometric;
        const char* row;
    } cases[] = {
        {PS_DASH, 2, true, "##################......##################......######"},
        {PS_DASH, 3, true, "##################......##################......######"},
        {PS_DOT, 2, true, "###...###...###...###...###...###...###...###...###..."},
        {PS_DASHDOT, 3, true, "#########......###......#########......###......######"},
        {PS_SOLID, 2, true, "######################################################"},
        {PS_DASH, 2, false, "######################################################"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.style) + " " + std::to_string(c.width) + (c.geometric ? " geometric" : ""));
        AsciiSurface s(60, 7);
        HPEN pen = c.geometric ? ExtCreatePen(PS_GEOMETRIC | PS_ENDCAP_FLAT | c.style, DWORD(c.width), &black, 0, nullptr)
                               : CreatePen(Integer(c.style), c.width, 0);
        Use use(s.dc, pen);
        MoveToEx(s.dc, 3, 3, nullptr);
        LineTo(s.dc, 57, 3);
        EXPECT_EQ(s.Ascii({3, 3, 57, 4}), std::string(c.row) + "\n");
    }
}

TEST(GfxRaster, PolygonFillModes)
{
    // A square path around a hole drawn the same way round: the hole is empty under
    // ALTERNATE and filled under WINDING.
    const POINT pts[] = {{0, 0}, {8, 0}, {8, 8}, {0, 8}, {0, 0}, {2, 2}, {6, 2}, {6, 6}, {2, 6}, {2, 2}};
    for (Integer mode : {ALTERNATE, WINDING}) {
        AsciiSurface s(9, 9);
        Use brush(s.dc, CreateSolidBrush(RGB(255, 0, 0)));
        SelectObject(s.dc, GetStockObject(NULL_PEN));
        SetPolyFillMode(s.dc, mode);
        Polygon(s.dc, pts, 10);
        plat::test::Picture pic = Snapshot(s.dc);
        EXPECT_EQ(pic.ColorAt(1, 1), RGB(255, 0, 0));
        EXPECT_EQ(pic.ColorAt(4, 4), mode == WINDING ? RGB(255, 0, 0) : RGB(255, 255, 255)) << mode;
        EXPECT_EQ(pic.ColorAt(7, 7), RGB(255, 0, 0));
        EXPECT_EQ(pic.ColorAt(8, 4), RGB(255, 255, 255));   // right edge left out
    }
    // With a pen the outline closes and covers its vertices.
    AsciiSurface t(5, 4);
    const POINT tri[] = {{0, 0}, {4, 0}, {4, 3}};
    Polygon(t.dc, tri, 3);
    EXPECT_EQ(t.Ascii(), "#####\n.#..#\n..###\n....#\n");
}

TEST(GfxRaster, EllipsesAndArcsStayInsideTheirBox)
{
    AsciiSurface s(8, 6);
    {
        Use brush(s.dc, CreateSolidBrush(RGB(255, 0, 0)));
        Ellipse(s.dc, 0, 0, 7, 5);
    }
    EXPECT_EQ(s.Ascii(), "..###...\n"
                         "##rrr##.\n"
                         "#rrrrr#.\n"
                         "##rrr##.\n"
                         "..###...\n"
                         "........\n");
    // Pie from 3 o'clock counter-clockwise to 12 o'clock: the upper right quarter.
    AsciiSurface p(9, 9);
    {
        Use brush(p.dc, CreateSolidBrush(RGB(255, 0, 0)));
        Pie(p.dc, 0, 0, 9, 9, 9, 4, 4, 0);
    }
    plat::test::Picture pic = Snapshot(p.dc);
    EXPECT_EQ(pic.ColorAt(6, 2), RGB(255, 0, 0));
    EXPECT_EQ(pic.ColorAt(2, 2), RGB(255, 255, 255));
    EXPECT_EQ(pic.ColorAt(2, 6), RGB(255, 255, 255));
    EXPECT_EQ(pic.ColorAt(8, 4), RGB(0, 0, 0));
    EXPECT_EQ(pic.ColorAt(4, 0), RGB(0, 0, 0));
    EXPECT_EQ(pic.ColorAt(0, 4), RGB(255, 255, 255));
}

TEST(GfxRaster, HatchAndPatternBrushesFollowTheBrushOrigin)
{
    AsciiSurface s(8, 8);
    {
        Use brush(s.dc, CreateHatchBrush(HS_CROSS, 0));
        RECT r{0, 0, 8, 8};
        SetBkMode(s.dc, TRANSPARENT);
        SetBrushOrgEx(s.dc, 1, 2, nullptr);
        FillRect(s.dc, &r, static_cast<HBRUSH>(GetCurrentObject(s.dc, OBJ_BRUSH)));
    }
    EXPECT_EQ(s.Ascii(), ".....#..\n.....#..\n.....#..\n.....#..\n.....#..\n.....#..\n########\n.....#..\n");

    // The halftone checker: monochrome pattern drawn in the text and background colours.
    static const BYTE checker[16] = {0xAA, 0, 0x55, 0, 0xAA, 0, 0x55, 0, 0xAA, 0, 0x55, 0, 0xAA, 0, 0x55, 0};
    HBITMAP bm = CreateBitmap(8, 8, 1, 1, checker);
    AsciiSurface c(4, 2);
    SetTextColor(c.dc, RGB(255, 0, 0));
    SetBkColor(c.dc, RGB(0, 0, 255));
    {
        Use brush(c.dc, CreatePatternBrush(bm));
        PatBlt(c.dc, 0, 0, 4, 2, PATCOPY);
    }
    EXPECT_EQ(c.Ascii(), "brbr\nrbrb\n");
    // From the brush origin on, across the pattern's width: pixel (x, y) shows the
    // pattern's (x - 1, y - 1), wrapping after 8.
    AsciiSurface w(12, 2);
    SetTextColor(w.dc, RGB(255, 0, 0));
    SetBkColor(w.dc, RGB(0, 0, 255));
    SetBrushOrgEx(w.dc, 1, 1, nullptr);
    {
        Use brush(w.dc, CreatePatternBrush(bm));
        PatBlt(w.dc, 1, 0, 11, 2, PATCOPY);
    }
    DeleteObject(bm);
    EXPECT_EQ(w.Ascii(), ".rbrbrbrbrbr\n.brbrbrbrbrb\n");
}

TEST(GfxRaster, FocusRectIsDottedAndUndoesItself)
{
    AsciiSurface s(6, 4);
    RECT r{0, 0, 6, 4};
    DrawFocusRect(s.dc, &r);
    EXPECT_EQ(s.Ascii(), "#.#.#.\n.....#\n#.....\n.#.#.#\n");
    DrawFocusRect(s.dc, &r);
    EXPECT_EQ(s.Ascii(), "......\n......\n......\n......\n");
    AsciiSurface t(3, 1);
    {
        Use brush(t.dc, CreateSolidBrush(RGB(255, 0, 0)));
        PatBlt(t.dc, 0, 0, 2, 1, PATINVERT);
        EXPECT_EQ(t.Ascii(), "xx.\n");
        PatBlt(t.dc, 0, 0, 2, 1, PATINVERT);
    }
    EXPECT_EQ(t.Ascii(), "...\n");
}

// Drawn through a clipping region of several bands, each with several rectangles, a
// call sets exactly the pixels it sets unclipped that the region holds, each once: the
// mix modes that invert would undo a pixel reached twice. Unclipped, the calls that
// cover a rectangle change exactly its pixels.
TEST(GfxRaster, ClippedCallsSetWhatTheyWouldUnclippedWhereTheClipHolds)
{
    constexpr Integer W = 12, H = 10;
    HRGN clip = CreateRectRgn(0, 0, W, H);
    for (RECT hole : {RECT{2, 2, 5, 5}, RECT{7, 4, 10, 8}, RECT{0, 8, 3, 9}}) {
        HRGN h = CreateRectRgnIndirect(&hole);
        CombineRgn(clip, clip, h, RGN_DIFF);
        DeleteObject(h);
    }
    AsciiSurface source(W, H);
    for (Integer x = 0; x < W; ++x) MoveToEx(source.dc, x, x % 3, nullptr), LineTo(source.dc, x, H);
    struct Case { const char* name; std::function<void(HDC)> draw; RECT covers; };
    const Case cases[] = {
        {"FillRect", [](HDC dc) {
             RECT r{1, 1, 11, 9};
             Use b(dc, CreateSolidBrush(RGB(255, 0, 0)));
             FillRect(dc, &r, static_cast<HBRUSH>(b.obj));
         }, {1, 1, 11, 9}},
        {"PatBlt DSTINVERT", [](HDC dc) { PatBlt(dc, 0, 1, W, H - 2, DSTINVERT); }, {0, 1, W, H - 1}},
        {"Rectangle", [](HDC dc) {
             Use b(dc, CreateSolidBrush(RGB(0, 255, 0)));
             Use p(dc, CreatePen(PS_SOLID, 1, RGB(0, 0, 255)));
             Rectangle(dc, 1, 0, 11, 10);
         }, {1, 0, 11, 10}},
        {"Rectangle R2_NOT", [](HDC dc) {
             Use b(dc, CreateSolidBrush(RGB(0, 255, 0)));
             SelectObject(dc, GetStockObject(NULL_PEN));
             SetROP2(dc, R2_NOT);
             Rectangle(dc, 0, 0, W + 1, H + 1);
         }, {0, 0, W, H}},
        {"Ellipse", [](HDC dc) {
             Use b(dc, CreateSolidBrush(RGB(255, 0, 0)));
             Ellipse(dc, 0, 0, W, H);
         }, {}},
        {"vertical lines", [](HDC dc) {
             for (Integer x = 0; x < W; x += 2) MoveToEx(dc, x, H, nullptr), LineTo(dc, x, -1);
             SetROP2(dc, R2_NOT);
             for (Integer x = 1; x < W; x += 2) MoveToEx(dc, x, 0, nullptr), LineTo(dc, x, H);
         }, {0, 0, W, H}},
        {"BitBlt", [&](HDC dc) { BitBlt(dc, 1, 0, W - 1, H, source.dc, 0, 0, SRCCOPY); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AsciiSurface clipped(W, H), whole(W, H);
        SelectClipRgn(clipped.dc, clip);
        c.draw(clipped.dc);
        c.draw(whole.dc);
        const std::string unclipped = whole.Ascii();
        std::string expected = unclipped;
        for (Integer y = 0, i = 0; y < H; ++y, ++i)
            for (Integer x = 0; x < W; ++x, ++i) {
                if (!IsRectEmpty(c.covers)) {
                    EXPECT_EQ(unclipped[size_t(i)] != '.', PtInRect(c.covers, TPoint{x, y})) << x << "," << y;
                }
                if (!PtInRegion(clip, x, y)) expected[size_t(i)] = '.';
            }
        EXPECT_NE(unclipped, AsciiSurface(W, H).Ascii());
        EXPECT_EQ(clipped.Ascii(), expected);
    }
    DeleteObject(clip);
}

TEST(GfxRaster, OriginsSaveAndRestore)
{
    AsciiSurface s(6, 4);
    SetViewportOrgEx(s.dc, 2, 1, nullptr);
    Integer level = SaveDC(s.dc);
    EXPECT_EQ(level, 1);
    SetWindowOrgEx(s.dc, 1, 0, nullptr);
    SetPixel(s.dc, 1, 0, 0);   // lands at 2,1
    SetTextColor(s.dc, RGB(1, 2, 3));
    EXPECT_TRUE(RestoreDC(s.dc, -1));
    EXPECT_EQ(GetTextColor(s.dc), RGB(0, 0, 0));
    POINT wo;
    GetWindowOrgEx(s.dc, &wo);
    EXPECT_EQ(wo, TPoint(0, 0));
    SetPixel(s.dc, 0, 0, 0);   // lands at 2,1 again
    SetPixel(s.dc, 1, 1, 0);
    EXPECT_EQ(s.Ascii(), "......\n..#...\n...#..\n......\n");
    EXPECT_FALSE(RestoreDC(s.dc, 1));   // nothing saved any more
    EXPECT_FALSE(RestoreDC(s.dc, 0));
    EXPECT_EQ(GetPixel(s.dc, 10, 10), CLR_INVALID);
}

TEST(GfxRaster, ObjectsAndStockObjects)
{
    HPEN pen = CreatePen(PS_DASH, 1, RGB(1, 2, 3));
    LOGPEN lp;
    EXPECT_EQ(GetObject(pen, sizeof lp, &lp), Integer(sizeof lp));
    EXPECT_EQ(lp.lopnStyle, UINT(PS_DASH));
    EXPECT_EQ(lp.lopnColor, RGB(1, 2, 3));
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, pen);
    EXPECT_EQ(old, GetStockObject(BLACK_PEN));
    EXPECT_FALSE(DeleteObject(pen));   // still selected
    SelectObject(dc, old);
    EXPECT_TRUE(DeleteObject(pen));
    EXPECT_FALSE(DeleteObject(pen));   // already gone
    EXPECT_EQ(SelectObject(dc, pen), nullptr);
    EXPECT_TRUE(DeleteObject(GetStockObject(WHITE_BRUSH)));   // stock objects stay
    LOGBRUSH lb;
    GetObject(GetStockObject(WHITE_BRUSH), sizeof lb, &lb);
    EXPECT_EQ(lb.lbColor, RGB(255, 255, 255));

    // A fresh memory DC holds a 1x1 monochrome bitmap, so compatible bitmaps are
    // monochrome; a screen-compatible one has 32 bits.
    HBITMAP mono = CreateCompatibleBitmap(dc, 4, 4);
    HBITMAP colour = CreateCompatibleBitmap(nullptr, 4, 4);
    BITMAP info;
    GetObject(mono, sizeof info, &info);
    EXPECT_EQ(info.bmBitsPixel, 1);
    GetObject(colour, sizeof info, &info);
    EXPECT_EQ(info.bmBitsPixel, 32);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 96);
    EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), 32);   // the screen's, not the 1x1 bitmap's
    EXPECT_EQ(GetDeviceCaps(nullptr, NUMCOLORS), -1);
    SelectObject(dc, colour);
    HDC other = CreateCompatibleDC(nullptr);
    EXPECT_EQ(SelectObject(other, colour), nullptr);   // one DC at a time
    DeleteDC(other);
    EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 4);
    DeleteDC(dc);
    EXPECT_TRUE(DeleteObject(colour));
    EXPECT_TRUE(DeleteObject(mono));
}

} // namespace

namespace {

TEST(GfxRaster, MonochromeSurfacesAndFloodFill)
{
    // On a monochrome bitmap colours become black or white by their brightness.
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP mono = CreateCompatibleBitmap(dc, 4, 1);
    HGDIOBJ old = SelectObject(dc, mono);
    SetPixel(dc, 0, 0, RGB(255, 0, 0));
    SetPixel(dc, 1, 0, RGB(255, 255, 0));
    SetPixel(dc, 2, 0, RGB(40, 40, 40));
    SetPixel(dc, 3, 0, RGB(200, 200, 200));
    EXPECT_EQ(ToAscii(Snapshot(dc), kBW), "#.#.\n");
    SelectObject(dc, old);
    DeleteObject(mono);
    DeleteDC(dc);

    AsciiSurface s(7, 5);
    {
        Use pen(s.dc, CreatePen(PS_SOLID, 1, 0));
        SelectObject(s.dc, GetStockObject(NULL_BRUSH));
        Rectangle(s.dc, 1, 0, 6, 5);
    }
    {
        Use brush(s.dc, CreateSolidBrush(RGB(255, 0, 0)));
        EXPECT_TRUE(FloodFill(s.dc, 3, 2, RGB(0, 0, 0)));
        EXPECT_FALSE(FloodFill(s.dc, 1, 1, RGB(0, 0, 0)));   // starts on the border
        EXPECT_TRUE(ExtFloodFill(s.dc, 0, 0, RGB(255, 255, 255), FLOODFILLSURFACE));
    }
    // The right column is cut off from the start by the frame.
    EXPECT_EQ(s.Ascii(), "r#####.\nr#rrr#.\nr#rrr#.\nr#rrr#.\nr#####.\n");
}

TEST(GfxRaster, CurvesAndRoundedShapes)
{
    AsciiSurface s(8, 6);
    {
        Use brush(s.dc, CreateSolidBrush(RGB(255, 0, 0)));
        RoundRect(s.dc, 0, 0, 8, 6, 4, 4);
    }
    EXPECT_EQ(s.Ascii(), ".######.\n#rrrrrr#\n#rrrrrr#\n#rrrrrr#\n#rrrrrr#\n.######.\n");

    // A chord from 3 o'clock counter-clockwise to 9 o'clock: the upper half.
    AsciiSurface c(9, 9);
    {
        Use brush(c.dc, CreateSolidBrush(RGB(255, 0, 0)));
        Chord(c.dc, 0, 0, 9, 9, 9, 4, 0, 4);
    }
    plat::test::Picture pic = Snapshot(c.dc);
    EXPECT_EQ(pic.ColorAt(4, 2), RGB(255, 0, 0));
    EXPECT_EQ(pic.ColorAt(4, 7), RGB(255, 255, 255));
    EXPECT_EQ(pic.ColorAt(4, 0), RGB(0, 0, 0));

    // An arc draws only the pen, on the sweep between the radials.
    AsciiSurface a(9, 9);
    Arc(a.dc, 0, 0, 9, 9, 9, 4, 0, 4);   // upper half
    pic = Snapshot(a.dc);
    EXPECT_EQ(pic.ColorAt(4, 0), RGB(0, 0, 0));
    EXPECT_EQ(pic.ColorAt(4, 8), RGB(255, 255, 255));
    EXPECT_EQ(pic.ColorAt(4, 4), RGB(255, 255, 255));
    SetArcDirection(a.dc, AD_CLOCKWISE);
    Arc(a.dc, 0, 0, 9, 9, 9, 4, 0, 4);   // now the lower half as well
    EXPECT_EQ(GetPixel(a.dc, 4, 8), RGB(0, 0, 0));

    // A Bézier runs from its first to its last point through the curve.
    AsciiSurface b(12, 6);
    const POINT bez[] = {{0, 5}, {3, 0}, {8, 0}, {11, 5}};
    EXPECT_TRUE(PolyBezier(b.dc, bez, 4));
    EXPECT_FALSE(PolyBezier(b.dc, bez, 3));
    pic = Snapshot(b.dc);
    EXPECT_EQ(pic.ColorAt(0, 5), RGB(0, 0, 0));
    EXPECT_EQ(pic.ColorAt(5, 1), RGB(0, 0, 0));
    EXPECT_EQ(pic.ColorAt(5, 4), RGB(255, 255, 255));
}

// Shapes and lines far larger than the surface (report pages, scrolled views) cost what shows:
// each one at huge coordinates on a small bitmap draws its visible part at once, and
// the pixels of any window onto a shape are those of the whole shape drawn and cropped.
TEST(GfxRaster, ShapesLargerThanTheSurfaceDrawOnlyWhatShows)
{
    using Draw = std::function<void(HDC, Integer l, Integer t, Integer r, Integer b)>;
    // Radials toward the upper right and the upper left: the sweep runs over the top.
    auto radials = [](Integer l, Integer t, Integer r, Integer b) {
        Integer w = r - l, h = b - t;
        return std::pair{TPoint{r, t + h / 7}, TPoint{l + w / 7, t}};
    };
    struct Shape { const char* name; Integer pen; int style; Draw draw; };
    const Shape shapes[] = {
        {"ellipse", 1, PS_SOLID, [](HDC dc, Integer l, Integer t, Integer r, Integer b) { Ellipse(dc, l, t, r, b); }},
        {"wide ellipse", 7, PS_SOLID, [](HDC dc, Integer l, Integer t, Integer r, Integer b) { Ellipse(dc, l, t, r, b); }},
        {"inside-frame ellipse", 6, PS_INSIDEFRAME,
         [](HDC dc, Integer l, Integer t, Integer r, Integer b) { Ellipse(dc, l, t, r, b); }},
        {"penless ellipse", 1, PS_NULL, [](HDC dc, Integer l, Integer t, Integer r, Integer b) { Ellipse(dc, l, t, r, b); }},
        {"flat ellipse", 1, PS_SOLID,
         [](HDC dc, Integer l, Integer t, Integer r, Integer b) { Ellipse(dc, l, (t + b) / 2 - 2, r, (t + b) / 2 + 3); }},
        {"round rect", 1, PS_SOLID,
         [](HDC dc, Integer l, Integer t, Integer r, Integer b) { RoundRect(dc, l, t, r, b, (r - l) / 3, (b - t) / 4); }},
        {"wide round rect", 5, PS_SOLID,
         [](HDC dc, Integer l, Integer t, Integer r, Integer b) { RoundRect(dc, l, t, r, b, (r - l) / 3, (b - t) / 4); }},
        {"pie", 1, PS_SOLID,
         [&](HDC dc, Integer l, Integer t, Integer r, Integer b) {
             auto [s, e] = radials(l, t, r, b);
             Pie(dc, l, t, r, b, s.X, s.Y, e.X, e.Y);
         }},
        {"wide pie", 6, PS_SOLID,
         [&](HDC dc, Integer l, Integer t, Integer r, Integer b) {
             auto [s, e] = radials(l, t, r, b);
             Pie(dc, l, t, r, b, s.X, s.Y, e.X, e.Y);
         }},
        {"chord", 1, PS_SOLID,
         [&](HDC dc, Integer l, Integer t, Integer r, Integer b) {
             auto [s, e] = radials(l, t, r, b);
             Chord(dc, l, t, r, b, s.X, s.Y, e.X, e.Y);
         }},
        {"dashed arc", 1, PS_DASH,
         [&](HDC dc, Integer l, Integer t, Integer r, Integer b) {
             auto [s, e] = radials(l, t, r, b);
             Arc(dc, l, t, r, b, s.X, s.Y, e.X, e.Y);
         }},
        {"wide arc", 4, PS_SOLID,
         [&](HDC dc, Integer l, Integer t, Integer r, Integer b) {
             auto [s, e] = radials(l, t, r, b);
             Arc(dc, l, t, r, b, s.X, s.Y, e.X, e.Y);
         }},
        {"dash-dot lines", 1, PS_DASHDOT,
         [](HDC dc, Integer l, Integer t, Integer r, Integer b) {
             const POINT pts[] = {{l, b}, {r, t}, {r, b}};
             Polyline(dc, pts, 3);
         }},
        {"wide lines", 5, PS_SOLID,
         [](HDC dc, Integer l, Integer t, Integer r, Integer b) {
             const POINT pts[] = {{l, b}, {r, t}, {r, b}};
             Polyline(dc, pts, 3);
         }},
    };
    auto paint = [](HDC dc, const Shape& shape, Integer l, Integer t, Integer r, Integer b) {
        Use brush(dc, CreateSolidBrush(RGB(255, 0, 0)));
        Use pen(dc, CreatePen(shape.style, shape.pen, RGB(0, 0, 0)));
        shape.draw(dc, l, t, r, b);
    };

    // Windows onto a shape 780 pixels wide: its corner, its left, top and right edges,
    // a stretch of its curve, the pie's centre and the end of the sweep.
    constexpr Integer kBig = 800, kWin = 50;
    const TPoint windows[] = {{0, 0}, {0, 375}, {375, 0}, {750, 375}, {120, 100}, {375, 375}, {150, 50}};
    for (const Shape& shape : shapes) {
        AsciiSurface whole(kBig, kBig);
        paint(whole.dc, shape, 10, 10, kBig - 10, kBig - 10);
        plat::test::Picture reference = Snapshot(whole.dc);
        for (TPoint w : windows) {
            AsciiSurface part(kWin, kWin);
            SetViewportOrgEx(part.dc, -w.X, -w.Y, nullptr);
            paint(part.dc, shape, 10, 10, kBig - 10, kBig - 10);
            EXPECT_EQ(part.Ascii(), ToAscii(reference, kBW, TRect{w.X, w.Y, w.X + kWin, w.Y + kWin}))
                << shape.name << " seen at " << w.X << "," << w.Y;
        }
        // A clip region narrows the work the same way as a small surface.
        AsciiSurface clipped(kBig, kBig);
        IntersectClipRect(clipped.dc, 130, 110, 180, 160);
        paint(clipped.dc, shape, 10, 10, kBig - 10, kBig - 10);
        plat::test::Picture pic = Snapshot(clipped.dc);
        EXPECT_EQ(ToAscii(pic, kBW, TRect{120, 100, 190, 170}), [&] {
            std::string expected = ToAscii(reference, kBW, TRect{120, 100, 190, 170});
            for (Integer y = 0; y < 70; ++y)
                for (Integer x = 0; x < 70; ++x)
                    if (x < 10 || x >= 60 || y < 10 || y >= 60) expected[size_t(y) * 71 + size_t(x)] = '.';
            return expected;
        }()) << shape.name << " clipped";
    }

    // Huge shapes on a 10x10 bitmap: the edges and insides that show, with work bounded by
    // the bitmap, not by the shape.
    struct Huge { TPoint origin; const char* expected; };
    const Huge huge[] = {
        {{5, 5}, "rrrrrrrrrr\nrrrrrrrrrr\nrrrrrrrrrr\nrrrrrrrrrr\nrrrrrrrrrr\n"
                 "rrrrrrrrrr\nrrrrrrrrrr\nrrrrrrrrrr\nrrrrrrrrrr\nrrrrrrrrrr\n"},   // the middle
        {{100000, 5}, "#rrrrrrrrr\n#rrrrrrrrr\n#rrrrrrrrr\n#rrrrrrrrr\n#rrrrrrrrr\n"
                      "#rrrrrrrrr\n#rrrrrrrrr\n#rrrrrrrrr\n#rrrrrrrrr\n#rrrrrrrrr\n"},   // the left edge
        {{5, 100000}, "##########\nrrrrrrrrrr\nrrrrrrrrrr\nrrrrrrrrrr\nrrrrrrrrrr\n"
                      "rrrrrrrrrr\nrrrrrrrrrr\nrrrrrrrrrr\nrrrrrrrrrr\nrrrrrrrrrr\n"},   // the top edge
    };
    for (const Huge& h : huge) {
        AsciiSurface s(10, 10);
        SetViewportOrgEx(s.dc, h.origin.X, h.origin.Y, nullptr);
        paint(s.dc, shapes[0], -100000, -100000, 100000, 100000);
        EXPECT_EQ(s.Ascii(), h.expected) << "ellipse seen at " << h.origin.X << "," << h.origin.Y;
    }
    // Work that grew with the shape would take minutes (or tens of gigabytes) here.
    for (const Shape& shape : shapes)
        for (Integer extent : {100000, 1000000000}) {
            AsciiSurface s(10, 10);
            SetViewportOrgEx(s.dc, 5, 5, nullptr);
            paint(s.dc, shape, -extent, -extent, extent, extent);
            SetViewportOrgEx(s.dc, extent, extent / 2, nullptr);
            paint(s.dc, shape, -extent, -extent, extent, extent);
        }
}

TEST(GfxRaster, SurfaceDCWithDeviceArea)
{
    // A window's part of a shared surface: origin at (2,1), visible only in its area.
    std::vector<uint32_t> pixels(8 * 4, 0xFFFFFF);
    HDC dc = plat::CreateSurfaceDC(pixels.data(), 8, 4, 8 * 4);
    ASSERT_NE(dc, nullptr);
    plat::Region visible(TRect{2, 1, 6, 3});
    plat::SetDeviceArea(dc, {2, 1}, &visible);
    RECT all{-10, -10, 20, 20};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    RECT box;
    GetClipBox(dc, &box);
    EXPECT_EQ(box, Rect(0, 0, 4, 2));
    EXPECT_EQ(ToAscii(Snapshot(dc), kBW), "........\n..####..\n..####..\n........\n");
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(dc, 4, 0), CLR_INVALID);
    EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), 32);
    DeleteDC(dc);
    EXPECT_EQ(plat::CreateSurfaceDC(pixels.data(), 8, 4, 16), nullptr);   // stride too small
}

} // namespace

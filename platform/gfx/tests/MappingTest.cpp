// Mapping modes: the metric and scaled modes, window and viewport extents, conversion
// of points both ways, and drawing through them on raster, PDF and recording DCs.
#include "platform/gfx/DeviceContext.h"
#include "platform/gfx/testing/PictureTest.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

using plat::test::Picture;
using plat::test::Snapshot;

// A white 32-bit memory DC.
struct Surface {
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bm;
    HGDIOBJ old;
    Surface(Integer w, Integer h) : bm(CreateCompatibleBitmap(nullptr, w, h)), old(SelectObject(dc, bm))
    {
        PatBlt(dc, 0, 0, w, h, WHITENESS);
    }
    ~Surface()
    {
        SelectObject(dc, old);
        DeleteObject(bm);
        DeleteDC(dc);
    }
};

TEST(GfxMapping, ModesExtentsAndPointConversion)
{
    Surface s(50, 50);
    // The metric modes at the device's resolution (96 dpi here): one inch each, y upwards.
    struct Metric { Integer mode; Integer perInch; };
    for (const Metric& m : {Metric{MM_LOMETRIC, 254}, {MM_HIMETRIC, 2540}, {MM_LOENGLISH, 100},
                            {MM_HIENGLISH, 1000}, {MM_TWIPS, 1440}}) {
        EXPECT_EQ(SetMapMode(s.dc, m.mode), MM_TEXT);
        EXPECT_EQ(GetMapMode(s.dc), m.mode);
        POINT p[2] = {{m.perInch, -m.perInch}, {m.perInch / 2, m.perInch}};
        ASSERT_TRUE(LPtoDP(s.dc, p, 2));
        EXPECT_EQ(p[0], (TPoint{96, 96})) << m.mode;
        EXPECT_EQ(p[1], (TPoint{48, -96})) << m.mode;
        ASSERT_TRUE(DPtoLP(s.dc, p, 1));
        EXPECT_EQ(p[0], (TPoint{m.perInch, -m.perInch})) << m.mode;
        // Extents cannot be changed in these modes.
        EXPECT_TRUE(SetWindowExtEx(s.dc, 7, 7, nullptr));
        SIZE ext;
        GetWindowExtEx(s.dc, &ext);
        EXPECT_EQ(ext, (TSize{m.perInch, m.perInch}));
        SetMapMode(s.dc, MM_TEXT);
    }
    EXPECT_EQ(SetMapMode(s.dc, 99), 0);

    // Anisotropic: each axis on its own; origins on both sides.
    SetMapMode(s.dc, MM_ANISOTROPIC);
    SIZE old;
    EXPECT_TRUE(SetWindowExtEx(s.dc, 100, 50, &old));
    EXPECT_EQ(old, (TSize{1, 1}));
    EXPECT_TRUE(SetViewportExtEx(s.dc, 50, 100, nullptr));
    SetWindowOrgEx(s.dc, 10, 10, nullptr);
    SetViewportOrgEx(s.dc, 5, 5, nullptr);
    POINT q{30, 20};
    LPtoDP(s.dc, &q, 1);
    EXPECT_EQ(q, (TPoint{15, 25}));
    DPtoLP(s.dc, &q, 1);
    EXPECT_EQ(q, (TPoint{30, 20}));
    EXPECT_FALSE(SetWindowExtEx(s.dc, 0, 5, nullptr));
    // Isotropic: the viewport shrinks so that both axes have the smaller scale.
    SetMapMode(s.dc, MM_ISOTROPIC);
    SetWindowOrgEx(s.dc, 0, 0, nullptr);
    SetViewportOrgEx(s.dc, 0, 0, nullptr);
    SetWindowExtEx(s.dc, 100, 100, nullptr);
    SetViewportExtEx(s.dc, 200, -400, nullptr);
    SIZE vp;
    GetViewportExtEx(s.dc, &vp);
    EXPECT_EQ(vp, (TSize{200, -200}));
    POINT r{10, 10};
    LPtoDP(s.dc, &r, 1);
    EXPECT_EQ(r, (TPoint{20, -20}));
    // Saved and restored with the rest of the state.
    Integer level = SaveDC(s.dc);
    SetMapMode(s.dc, MM_TEXT);
    RestoreDC(s.dc, level);
    EXPECT_EQ(GetMapMode(s.dc), MM_ISOTROPIC);
}

// A picture painted right to left through a mirroring mapping (window origin at the
// width, window extent minus the width) is the exact mirror image of the same calls
// painted left to right: fills, frames, regions, clipping, pictures, lines and focus
// rectangles alike.
TEST(GfxMapping, MirroredPaintingIsExactToThePixel)
{
    const Integer W = 37, H = 20;
    HBITMAP glyph = CreateCompatibleBitmap(nullptr, 6, 4);
    HDC g = CreateCompatibleDC(nullptr);
    HGDIOBJ oldGlyph = SelectObject(g, glyph);
    PatBlt(g, 0, 0, 6, 4, BLACKNESS);
    RECT mark{0, 0, 2, 1};
    FillRect(g, &mark, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    auto paint = [&](HDC dc) {
        HBRUSH red = CreateSolidBrush(RGB(255, 0, 0)), blue = CreateSolidBrush(RGB(0, 0, 255));
        RECT a{1, 1, 9, 7};
        FillRect(dc, &a, red);
        HGDIOBJ oldBrush = SelectObject(dc, blue);
        Rectangle(dc, 11, 2, 20, 9);
        PatBlt(dc, 22, 1, 3, 12, PATCOPY);
        SelectObject(dc, oldBrush);
        HRGN rgn = CreateRectRgn(2, 12, 7, 18);
        FillRgn(dc, rgn, red);
        DeleteObject(rgn);
        BitBlt(dc, 27, 3, 6, 4, g, 0, 0, SRCCOPY);
        Integer saved = SaveDC(dc);
        IntersectClipRect(dc, 10, 12, 16, 19);
        RECT wide{0, 10, W, H};
        FillRect(dc, &wide, blue);
        RestoreDC(dc, saved);
        RECT box;
        GetClipBox(dc, &box);
        EXPECT_EQ(box, (TRect{0, 0, W, H}));
        // Lines of odd and even width, a polygon's outline and a focus rectangle.
        MoveToEx(dc, 2, 19, nullptr);
        LineTo(dc, 12, 19);
        MoveToEx(dc, 35, 2, nullptr);
        LineTo(dc, 35, 15);
        HPEN thick = CreatePen(PS_SOLID, 2, RGB(0, 255, 0));
        HGDIOBJ oldPen = SelectObject(dc, thick);
        MoveToEx(dc, 30, 10, nullptr);
        LineTo(dc, 30, 18);
        SelectObject(dc, oldPen);
        DeleteObject(thick);
        POINT tri[3] = {{14, 14}, {20, 14}, {14, 18}};
        Polygon(dc, tri, 3);
        RECT focus{24, 13, 33, 19};
        DrawFocusRect(dc, &focus);
        RECT cell{3, 3, 5, 5};
        EXPECT_TRUE(RectVisible(dc, &cell));
        DeleteObject(red);
        DeleteObject(blue);
    };
    Surface ltr(W, H), rtl(W, H);
    paint(ltr.dc);
    SetMapMode(rtl.dc, MM_ANISOTROPIC);
    SetWindowOrgEx(rtl.dc, W, 0, nullptr);
    SetWindowExtEx(rtl.dc, -W, H, nullptr);
    SetViewportExtEx(rtl.dc, W, H, nullptr);
    paint(rtl.dc);
    Picture a = Snapshot(ltr.dc), b = Snapshot(rtl.dc);
    for (Integer y = 0; y < H; ++y)
        for (Integer x = 0; x < W; ++x) ASSERT_EQ(a.At(x, y) & 0xFFFFFF, b.At(W - 1 - x, y) & 0xFFFFFF) << x << "," << y;
    SelectObject(g, oldGlyph);
    DeleteObject(glyph);
    DeleteDC(g);
}

// Sizes given in logical units follow the mapping: fonts, pens, character extra; the
// text functions answer in logical units.
TEST(GfxMapping, FontsPensAndExtentsScale)
{
    Surface plain(200, 100), doubled(200, 100);
    HFONT f = CreateFont(-16, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
    HFONT half = CreateFont(-8, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
    HGDIOBJ o1 = SelectObject(plain.dc, f), o2 = SelectObject(doubled.dc, half);
    SetMapMode(doubled.dc, MM_ANISOTROPIC);
    SetWindowExtEx(doubled.dc, 1, 1, nullptr);
    SetViewportExtEx(doubled.dc, 2, 2, nullptr);
    // The same text at twice the size lands on the same pixels.
    TextOut(plain.dc, 10, 10, "Mapping", 7);
    TextOut(doubled.dc, 5, 5, "Mapping", 7);
    EXPECT_EQ(Snapshot(plain.dc).px, Snapshot(doubled.dc).px);
    SIZE p, d;
    GetTextExtentPoint32(plain.dc, "Mapping", 7, &p);
    GetTextExtentPoint32(doubled.dc, "Mapping", 7, &d);
    EXPECT_NEAR(d.cx * 2, p.cx, 1);
    EXPECT_NEAR(d.cy * 2, p.cy, 1);
    TEXTMETRIC tp, td;
    GetTextMetrics(plain.dc, &tp);
    GetTextMetrics(doubled.dc, &td);
    EXPECT_NEAR(td.tmHeight * 2, tp.tmHeight, 1);
    SetTextCharacterExtra(doubled.dc, 5);
    SIZE spaced;
    GetTextExtentPoint32(doubled.dc, "Mapping", 7, &spaced);
    EXPECT_NEAR(spaced.cx, d.cx + 35, 1);
    // A geometric pen 3 units wide draws 6 pixels; a cosmetic one stays one pixel.
    HPEN wide = CreatePen(PS_SOLID, 3, 0);
    HGDIOBJ oldPen = SelectObject(doubled.dc, wide);
    MoveToEx(doubled.dc, 10, 40, nullptr);
    LineTo(doubled.dc, 60, 40);
    SelectObject(doubled.dc, oldPen);
    MoveToEx(doubled.dc, 10, 45, nullptr);
    LineTo(doubled.dc, 60, 45);
    Picture pic = Snapshot(doubled.dc);
    Integer thick = 0, thin = 0;
    for (Integer y = 60; y < 100; ++y) {
        if ((pic.At(60, y) & 0xFFFFFF) == 0) (y < 86 ? thick : thin) += 1;
    }
    EXPECT_EQ(thick, 6);
    EXPECT_EQ(thin, 1);
    SelectObject(plain.dc, o1);
    SelectObject(doubled.dc, o2);
    DeleteObject(f);
    DeleteObject(half);
    DeleteObject(wide);
}

// A recording made through a mapping replays as it was drawn.
TEST(GfxMapping, RecordingsReplayTheirMapping)
{
    const Integer W = 60, H = 40;
    HDC rec = plat::CreateRecordingDC(W, H);
    SetMapMode(rec, MM_ANISOTROPIC);
    SetWindowOrgEx(rec, W, 0, nullptr);
    SetWindowExtEx(rec, -W / 2, H / 2, nullptr);
    SetViewportExtEx(rec, W, H, nullptr);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    RECT a{2, 2, 12, 8};
    FillRect(rec, &a, red);
    HPEN pen = CreatePen(PS_SOLID, 2, RGB(0, 0, 255));
    HGDIOBJ oldPen = SelectObject(rec, pen);
    MoveToEx(rec, 14, 15, nullptr);
    LineTo(rec, 28, 15);
    SelectObject(rec, oldPen);
    HFONT font = CreateFont(-6, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
    HGDIOBJ oldFont = SelectObject(rec, font);
    TextOut(rec, 28, 1, "Ab", 2);
    SelectObject(rec, oldFont);
    bool noted = false;
    for (const plat::DrawCall& c : plat::RecordedCalls(rec)) noted = noted || c.name == "SetViewportExtEx";
    EXPECT_TRUE(noted);
    Surface replay(W, H);
    plat::PlayCalls(replay.dc, plat::RecordedCalls(rec), W, H, {0, 0, W, H});
    EXPECT_EQ(Snapshot(rec).px, Snapshot(replay.dc).px);
    DeleteDC(rec);
    DeleteObject(red);
    DeleteObject(pen);
    DeleteObject(font);
}

// On paper: a metric mode places a square of one inch at the printer's resolution.
TEST(GfxMapping, PdfPagesDrawThroughTheMapping)
{
    std::string path = (std::filesystem::temp_directory_path() / "talo-gfx-mapping.pdf").string();
    HDC dc = plat::CreatePdfDC(path, 288, 288, 96);   // four inches square at 96 dpi
    ASSERT_NE(dc, nullptr);
    DOCINFO info;
    StartDoc(dc, &info);
    StartPage(dc);
    SetMapMode(dc, MM_LOMETRIC);
    RECT inch{0, 0, 254, -254};
    FillRect(dc, &inch, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    EndPage(dc);
    EndDoc(dc);
    DeleteDC(dc);
    std::string png = path + "-page";
    ASSERT_EQ(std::system(("pdftoppm -r 96 -png -singlefile '" + path + "' '" + png + "'").c_str()), 0);
    Picture p;
    ASSERT_TRUE(plat::test::ReadPng(png + ".png", p));
    EXPECT_EQ(p.ColorAt(2, 2), RGB(0, 0, 0));
    EXPECT_EQ(p.ColorAt(93, 93), RGB(0, 0, 0));
    EXPECT_EQ(p.ColorAt(99, 50), RGB(255, 255, 255));
    EXPECT_EQ(p.ColorAt(50, 99), RGB(255, 255, 255));
    std::filesystem::remove(path);
    std::filesystem::remove(png + ".png");
}

} // namespace

#include "platform/gfx/Metafile.h"

#include "GraphicsFixtures.h"
#include "platform/gfx/DeviceContext.h"
#include "platform/gfx/GraphicStream.h"

#include <gtest/gtest.h>

using gfxtest::FillBitmap;
using gfxtest::Table;

namespace {

// The same drawing on any canvas: shapes, a line, text and a bitmap.
void Scene(TCanvas* c)
{
    TBitmap glyph;
    FillBitmap(glyph, "rg\nbr\n");
    c->GetPen()->SetColor(clBlue);
    c->GetBrush()->SetColor(clYellow);
    c->Rectangle(2, 2, 30, 20);
    c->GetPen()->SetWidth(3);
    c->MoveTo(0, 35);
    c->LineTo(60, 35);
    c->GetFont()->SetName("Arial");
    c->GetFont()->SetHeight(-14);
    c->GetFont()->SetStyle({fsBold, fsItalic});
    c->GetBrush()->SetStyle(bsClear);
    c->TextOut(32, 4, "Ab");
    c->Draw(50, 10, &glyph);
}

plat::test::Picture Direct()
{
    TBitmap bmp;
    bmp.SetSize(64, 48);
    bmp.GetCanvas()->GetBrush()->SetColor(clWhite);
    bmp.GetCanvas()->FillRect(Rect(0, 0, 64, 48));
    Scene(bmp.GetCanvas());
    return plat::test::Snapshot(bmp.GetHandle());
}

plat::test::Picture Played(TMetafile& mf, TRect where, Integer w = 64, Integer h = 48)
{
    TBitmap bmp;
    bmp.SetSize(w, h);
    bmp.GetCanvas()->GetBrush()->SetColor(clWhite);
    bmp.GetCanvas()->FillRect(Rect(0, 0, w, h));
    bmp.GetCanvas()->StretchDraw(where, &mf);
    return plat::test::Snapshot(bmp.GetHandle());
}

// A white 32-bit memory DC.
class WhiteDC {
public:
    WhiteDC(Integer w, Integer h, HDC dc = nullptr)
    {
        dc_ = dc ? dc : ::CreateCompatibleDC(nullptr);
        owned_ = !dc;
        if (owned_) {
            bm_ = ::CreateCompatibleBitmap(nullptr, w, h);
            old_ = ::SelectObject(dc_, bm_);
        }
        RECT all{0, 0, w, h};
        ::FillRect(dc_, &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
    }
    ~WhiteDC()
    {
        if (!owned_) return;
        ::SelectObject(dc_, old_);
        ::DeleteObject(bm_);
        ::DeleteDC(dc_);
    }
    HDC dc() const { return dc_; }
    plat::test::Picture Pixels() const { return plat::test::Snapshot(dc_); }

private:
    HDC dc_;
    HBITMAP bm_ = nullptr;
    HGDIOBJ old_ = nullptr;
    bool owned_ = false;
};

// Where two pictures differ: "" when equal, else the count and the first pixel.
std::string Difference(const plat::test::Picture& a, const plat::test::Picture& b)
{
    if (a.width != b.width || a.height != b.height) return "sizes differ";
    Integer count = 0;
    std::string first;
    for (Integer y = 0; y < a.height; ++y)
        for (Integer x = 0; x < a.width; ++x)
            if (a.At(x, y) != b.At(x, y) && count++ == 0)
                first = " first at " + std::to_string(x) + "," + std::to_string(y);
    return count ? std::to_string(count) + " pixels differ" + first : "";
}

// A 2 x 2 monochrome bitmap and 32-bit one drawn from rows of '#' and '.'.
HBITMAP MonoBitmap(const char* rows, Integer w, Integer h)
{
    HBITMAP bm = ::CreateBitmap(w, h, 1, 1, nullptr);
    plat::BitmapObj* b = plat::BitmapOf(bm);
    for (Integer y = 0; y < h; ++y)
        for (Integer x = 0; x < w; ++x) b->Put(x, y, rows[y * (w + 1) + x] == '#' ? 0 : 0xFFFFFF);
    return bm;
}

// Every kind of call the recording keeps, made with the drawing functions on dc
// (96 x 64 pixels). Objects are selected explicitly: the DC may start in any state.
void EveryCall(HDC dc)
{
    std::vector<HGDIOBJ> made;
    auto keep = [&](HGDIOBJ o) {
        made.push_back(o);
        return o;
    };
    ::SetBkMode(dc, OPAQUE);
    ::SetBkColor(dc, RGB(255, 255, 0));
    ::SetTextColor(dc, RGB(0, 0, 128));

    // Shapes with a hatched brush and a dotted pen, then a wide pen with a user dash.
    ::SelectObject(dc, keep(::CreateHatchBrush(HS_DIAGCROSS, RGB(0, 128, 0))));
    ::SelectObject(dc, keep(::CreatePen(PS_DOT, 1, RGB(200, 0, 0))));
    ::Rectangle(dc, 1, 1, 20, 14);
    ::Ellipse(dc, 22, 1, 40, 14);
    LOGBRUSH lb;
    lb.lbColor = RGB(0, 0, 255);
    const DWORD dashes[] = {5, 2, 1, 2};
    ::SelectObject(dc, keep(::ExtCreatePen(PS_GEOMETRIC | PS_USERSTYLE | PS_ENDCAP_FLAT, 2, &lb, 4, dashes)));
    ::MoveToEx(dc, 1, 17, nullptr);
    ::LineTo(dc, 60, 17);
    const POINT wave[] = {{42, 2}, {50, 14}, {58, 0}, {66, 12}};
    ::PolyBezier(dc, wave, 4);

    // Polygon groups under WINDING with an 8 x 8 pattern brush, round shapes.
    static const BYTE checker[16] = {0xCC, 0, 0xCC, 0, 0x33, 0, 0x33, 0, 0xCC, 0, 0xCC, 0, 0x33, 0, 0x33, 0};
    HBITMAP patternBits = ::CreateBitmap(8, 8, 1, 1, checker);
    ::SelectObject(dc, keep(::CreatePatternBrush(patternBits)));
    ::DeleteObject(patternBits);   // the brush keeps its own copy
    ::SelectObject(dc, ::GetStockObject(BLACK_PEN));
    ::SetPolyFillMode(dc, WINDING);
    const POINT squares[] = {{68, 1}, {94, 1}, {94, 20}, {68, 20}, {74, 5}, {88, 5}, {88, 16}, {74, 16}};
    const Integer counts[] = {4, 4};
    ::PolyPolygon(dc, squares, counts, 2);
    ::RoundRect(dc, 1, 20, 18, 32, 6, 6);
    ::Pie(dc, 20, 20, 34, 34, 34, 27, 27, 20);
    ::Chord(dc, 36, 20, 50, 34, 50, 27, 36, 27);
    ::Arc(dc, 52, 20, 66, 34, 66, 20, 52, 34);

    // Regions: filled with a solid brush, framed, inverted.
    HRGN ellipse = ::CreateEllipticRgn(68, 22, 94, 40);
    ::FillRgn(dc, ellipse, static_cast<HBRUSH>(keep(::CreateSolidBrush(RGB(255, 128, 0)))));
    ::FrameRgn(dc, ellipse, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)), 2, 1);
    HRGN band = ::CreateRectRgn(70, 28, 92, 32);
    ::InvertRgn(dc, band);

    // Clipping: an intersection with a hole, then an elliptic clip combined with OR.
    ::SaveDC(dc);
    ::IntersectClipRect(dc, 0, 36, 30, 50);
    ::ExcludeClipRect(dc, 10, 40, 16, 46);
    RECT clipped{0, 34, 40, 64};
    ::FillRect(dc, &clipped, static_cast<HBRUSH>(keep(::CreateHatchBrush(HS_CROSS, RGB(128, 0, 128)))));
    ::SelectClipRgn(dc, ellipse);
    ::ExtSelectClipRgn(dc, band, RGN_OR);
    RECT wide{60, 20, 96, 44};
    ::FillRect(dc, &wide, static_cast<HBRUSH>(keep(::CreateSolidBrush(RGB(0, 200, 200)))));
    ::RestoreDC(dc, -1);
    ::DeleteObject(ellipse);
    ::DeleteObject(band);

    // Gradients both ways.
    TRIVERTEX v[4];
    v[0].x = 32; v[0].y = 36; v[0].Red = 0xFF00;
    v[1].x = 48; v[1].y = 44; v[1].Blue = 0xFF00;
    v[2].x = 32; v[2].y = 44; v[2].Green = 0xFF00;
    v[3].x = 48; v[3].y = 50; v[3].Red = 0x8000; v[3].Blue = 0x8000;
    GRADIENT_RECT g0{0, 1}, g1{2, 3};
    ::GradientFill(dc, v, 4, &g0, 1, GRADIENT_FILL_RECT_H);
    ::GradientFill(dc, v, 4, &g1, 1, GRADIENT_FILL_RECT_V);

    // Blits: colour source, monochrome source (text and background colours), a stretch
    // that shrinks (ANDing the dropped columns), a masked and a transparent copy, DIBs.
    HDC src = ::CreateCompatibleDC(nullptr);
    HBITMAP colour = ::CreateCompatibleBitmap(nullptr, 6, 4);
    HGDIOBJ oldSrc = ::SelectObject(src, colour);
    for (Integer y = 0; y < 4; ++y)
        for (Integer x = 0; x < 6; ++x) ::SetPixel(src, x, y, RGB(x * 40, y * 60, 255 - x * 40));
    ::BitBlt(dc, 50, 36, 6, 4, src, 0, 0, SRCCOPY);
    ::BitBlt(dc, 50, 38, 6, 4, src, 0, 0, SRCINVERT);
    ::StretchBlt(dc, 58, 36, 3, 4, src, 0, 0, 6, 4, SRCCOPY);
    ::StretchBlt(dc, 62, 36, 12, 8, src, 6, 0, -6, 4, SRCCOPY);   // doubled and mirrored
    HBITMAP maskBits = MonoBitmap("#..#..\n.##.##\n#..#..\n.##.##\n", 6, 4);
    ::MaskBlt(dc, 76, 44, 6, 4, src, 0, 0, maskBits, 0, 0, MAKEROP4(SRCCOPY, PATCOPY));
    ::TransparentBlt(dc, 84, 44, 6, 4, src, 0, 0, 6, 4, RGB(0, 0, 255));
    HBITMAP mono = MonoBitmap("#.#.\n.#.#\n", 4, 2);
    ::SelectObject(src, mono);
    ::BitBlt(dc, 76, 50, 4, 2, src, 0, 0, SRCCOPY);
    ::SelectObject(src, oldSrc);
    ::DeleteDC(src);
    ::DeleteObject(colour);
    uint32_t dib[6] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0x00FFFF, 0xFF00FF};
    BITMAPINFO bmi;
    bmi.bmiHeader.biWidth = 3;
    bmi.bmiHeader.biHeight = 2;   // bottom-up
    bmi.bmiHeader.biBitCount = 32;
    ::StretchDIBits(dc, 82, 50, 6, 4, 0, 0, 3, 2, dib, &bmi, DIB_RGB_COLORS, SRCCOPY);

    // Icons, system drawing, pixels, patterns.
    ICONINFO info;
    info.hbmMask = MonoBitmap("#..#\n....\n....\n#..#\n", 4, 4);
    info.hbmColor = ::CreateCompatibleBitmap(nullptr, 4, 4);
    RECT iconArea{0, 0, 4, 4};
    HDC iconDC = ::CreateCompatibleDC(nullptr);
    HGDIOBJ oldIcon = ::SelectObject(iconDC, info.hbmColor);
    ::FillRect(iconDC, &iconArea, static_cast<HBRUSH>(keep(::CreateSolidBrush(RGB(255, 0, 255)))));
    ::SelectObject(iconDC, oldIcon);
    ::DeleteDC(iconDC);
    HICON icon = ::CreateIconIndirect(&info);
    ::DrawIconEx(dc, 90, 56, icon, 4, 4, 0, nullptr, DI_NORMAL);
    ::DestroyIcon(icon);
    for (HBITMAP b : {info.hbmMask, info.hbmColor, maskBits, mono}) ::DeleteObject(b);
    RECT edge{1, 52, 13, 64};
    ::DrawEdge(dc, &edge, EDGE_RAISED, BF_DIAGONAL_ENDTOPRIGHT | BF_MIDDLE);
    RECT box{14, 52, 30, 62};
    ::DrawEdge(dc, &box, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    ::DrawFrameControl(dc, &box, DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_CHECKED);
    RECT focus{31, 52, 45, 60};
    ::DrawFocusRect(dc, &focus);
    ::SetPixel(dc, 46, 62, RGB(255, 0, 0));
    ::SetBrushOrgEx(dc, 3, 1, nullptr);
    ::SelectObject(dc, keep(::CreateHatchBrush(HS_FDIAGONAL, RGB(0, 0, 0))));
    ::PatBlt(dc, 46, 52, 12, 8, PATINVERT);

    // Text through a moved window origin: plain, with advances, tabbed, in a box.
    POINT oldOrg;
    ::SetWindowOrgEx(dc, -2, -1, &oldOrg);
    ::SelectObject(dc, keep(::CreateFont(-11, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial")));
    ::SetBkMode(dc, TRANSPARENT);
    ::TextOut(dc, 0, 40, "Ab", 2);
    const Integer advances[] = {9, 3, 12};
    RECT opaque{14, 40, 44, 52};
    ::SetBkMode(dc, OPAQUE);
    ::ExtTextOut(dc, 14, 40, ETO_OPAQUE | ETO_CLIPPED, &opaque, "xyz", 3, advances);
    const Integer stops[] = {20};
    ::TabbedTextOut(dc, 56, 44, "a\tb", 3, 1, stops, 56);
    RECT textBox{58, 52, 88, 62};
    ::DrawText(dc, "Total", -1, &textBox, DT_RIGHT | DT_SINGLELINE);
    ::SetWindowOrgEx(dc, oldOrg.X, oldOrg.Y, nullptr);

    ::SelectObject(dc, ::GetStockObject(BLACK_PEN));
    ::SelectObject(dc, ::GetStockObject(WHITE_BRUSH));
    ::SelectObject(dc, ::GetStockObject(SYSTEM_FONT));
    for (HGDIOBJ o : made) ::DeleteObject(o);
}

TEST(GfxMetafile, EveryCallReplaysPixelForPixel)
{
    WhiteDC direct(96, 64);
    EveryCall(direct.dc());

    TMetafile mf;
    mf.SetWidth(96);
    mf.SetHeight(64);
    {
        TMetafileCanvas canvas(&mf, nullptr);
        EveryCall(canvas.GetHandle());
    }
    RECT frame{0, 0, 96, 64};
    // Onto a raster DC, through the handle and through the canvas.
    WhiteDC raster(96, 64);
    ASSERT_TRUE(::PlayEnhMetaFile(raster.dc(), mf.GetHandle(), &frame));
    EXPECT_EQ(Difference(raster.Pixels(), direct.Pixels()), "");
    EXPECT_EQ(Difference(Played(mf, Rect(0, 0, 96, 64), 96, 64), direct.Pixels()), "");

    // Onto a recording DC (whose own calls then replay the same again), and from the
    // metafile saved and loaded back.
    HDC recording = plat::CreateRecordingDC(96, 64);
    WhiteDC onRecording(96, 64, recording);
    ::PlayEnhMetaFile(recording, mf.GetHandle(), &frame);
    EXPECT_EQ(Difference(onRecording.Pixels(), direct.Pixels()), "");
    WhiteDC again(96, 64);
    plat::PlayCalls(again.dc(), plat::RecordedCalls(recording), 96, 64, frame);
    EXPECT_EQ(Difference(again.Pixels(), direct.Pixels()), "");
    ::DeleteDC(recording);

    TMetafile back;
    back.LoadFromBytes(mf.SaveToBytes());
    EXPECT_EQ(Difference(Played(back, Rect(0, 0, 96, 64), 96, 64), direct.Pixels()), "");

    // Onto a PDF page, enlarged: every call goes through (blits included) and the
    // page is written.
    gfxtest::TempFile pdf(".pdf");
    HDC printer = plat::CreatePdfDC(pdf.name, 200, 150, 300);
    ASSERT_NE(printer, nullptr);
    DOCINFO info;
    ASSERT_GT(::StartDoc(printer, &info), 0);
    ::StartPage(printer);
    RECT page{20, 20, 20 + 96 * 6, 20 + 64 * 6};
    EXPECT_TRUE(::PlayEnhMetaFile(printer, mf.GetHandle(), &page));
    ::EndPage(printer);
    EXPECT_GT(::EndDoc(printer), 0);
    ::DeleteDC(printer);
    EXPECT_GT(plat::ReadFileBytes(pdf.name).size(), 1000u);
}

TEST(GfxMetafile, ReplayKeepsTheTargetsClippingAndState)
{
    TMetafile mf;
    mf.SetWidth(4);
    mf.SetHeight(2);
    {
        TMetafileCanvas canvas(&mf, nullptr);
        HDC dc = canvas.GetHandle();
        // A clip region selected by the recording does not let drawing out of the
        // target's own clip; the fill uses the recording's brush, not the target's.
        ::SelectClipRgn(dc, nullptr);
        ::SelectObject(dc, ::GetStockObject(BLACK_BRUSH));
        ::SelectObject(dc, ::GetStockObject(NULL_PEN));
        ::Rectangle(dc, 0, 0, 5, 3);
    }
    WhiteDC target(6, 3);
    ::IntersectClipRect(target.dc(), 0, 0, 3, 3);
    HBRUSH red = ::CreateSolidBrush(RGB(255, 0, 0));
    ::SelectObject(target.dc(), red);
    RECT frame{1, 1, 5, 3};
    ::PlayEnhMetaFile(target.dc(), mf.GetHandle(), &frame);
    EXPECT_EQ(plat::test::ToAscii(target.Pixels(), gfxtest::Colours()), "......\n"
                                                                      ".##...\n"
                                                                      ".##...\n");
    // The target keeps its clipping and its brush.
    RECT box;
    EXPECT_EQ(::GetClipBox(target.dc(), &box), SIMPLEREGION);
    EXPECT_EQ(box, (TRect{0, 0, 3, 3}));
    EXPECT_EQ(::GetCurrentObject(target.dc(), OBJ_BRUSH), red);
    ::SelectObject(target.dc(), ::GetStockObject(WHITE_BRUSH));
    ::DeleteObject(red);
}

TEST(GfxMetafile, ReplaysWhatACanvasDrewAndSurvivesSaving)
{
    TMetafile mf;
    mf.SetWidth(64);
    mf.SetHeight(48);
    {
        TMetafileCanvas canvas(&mf, nullptr, "till", "test scene");
        Scene(&canvas);
    }
    EXPECT_FALSE(mf.GetEmpty());
    EXPECT_EQ(mf.GetCreatedBy(), "till");
    plat::test::Picture direct = Direct();
    EXPECT_EQ(Difference(Played(mf, Rect(0, 0, 64, 48)), direct), "");

    TMetafile back;
    back.LoadFromBytes(mf.SaveToBytes());
    EXPECT_EQ(back.GetWidth(), 64);
    EXPECT_EQ(back.GetDescription(), "test scene");
    EXPECT_EQ(Difference(Played(back, Rect(0, 0, 64, 48)), direct), "");

    // Every cut of the file is refused cleanly.
    std::vector<Byte> bytes = mf.SaveToBytes();
    for (size_t cut : {size_t(9), size_t(20), bytes.size() / 3, bytes.size() / 2, bytes.size() - 1}) {
        std::vector<Byte> part(bytes.begin(), bytes.begin() + ptrdiff_t(cut));
        EXPECT_THROW(back.LoadFromBytes(part), EInvalidGraphic) << "cut at " << cut;
    }
}

TEST(GfxMetafile, ScalesOntoTheTargetRectangle)
{
    // Drawn at 6 x 4: a region fill, a blit of two pixels, a clipped fill.
    TMetafile mf;
    mf.SetWidth(6);
    mf.SetHeight(4);
    {
        TMetafileCanvas canvas(&mf, nullptr);
        HDC dc = canvas.GetHandle();
        HRGN corner = ::CreateRectRgn(0, 0, 2, 2);
        HBRUSH red = ::CreateSolidBrush(RGB(255, 0, 0));
        ::FillRgn(dc, corner, red);
        TBitmap pair;
        FillBitmap(pair, "gb\n");
        ::BitBlt(dc, 2, 0, 2, 1, pair.GetCanvas()->GetHandle(), 0, 0, SRCCOPY);
        ::IntersectClipRect(dc, 0, 0, 6, 3);
        RECT low{0, 2, 6, 4};
        ::FillRect(dc, &low, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
        ::DeleteObject(corner);
        ::DeleteObject(red);
    }
    plat::test::Picture pic = Played(mf, Rect(1, 1, 13, 9), 14, 10);
    EXPECT_EQ(plat::test::ToAscii(pic, gfxtest::Colours()), "..............\n"
                                                            ".rrrrggbb.....\n"
                                                            ".rrrrggbb.....\n"
                                                            ".rrrr.........\n"
                                                            ".rrrr.........\n"
                                                            ".############.\n"
                                                            ".############.\n"
                                                            "..............\n"
                                                            "..............\n"
                                                            "..............\n");
}

TEST(GfxMetafile, HandlesPlayAndChangeHands)
{
    TMetafile mf;
    mf.SetWidth(2);
    mf.SetHeight(1);
    {
        TMetafileCanvas canvas(&mf, nullptr);
        ::SetPixel(canvas.GetHandle(), 1, 0, RGB(0, 0, 255));
    }
    HENHMETAFILE h = mf.GetHandle();
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(mf.GetHandle(), h);   // one handle while the picture stays the same
    EXPECT_EQ(::GetObjectType(h), UINT(OBJ_ENHMETAFILE));

    // Released, the handle belongs to the caller and the metafile is empty.
    EXPECT_EQ(mf.ReleaseHandle(), h);
    EXPECT_TRUE(mf.GetEmpty());
    EXPECT_FALSE(mf.HandleAllocated());
    WhiteDC s(3, 1);
    RECT r{1, 0, 3, 1};
    EXPECT_TRUE(::PlayEnhMetaFile(s.dc(), h, &r));
    EXPECT_EQ(plat::test::ToAscii(s.Pixels(), gfxtest::Colours()), "..b\n");

    // Another metafile takes it over and owns it from then on.
    TMetafile other;
    other.SetHandle(h);
    EXPECT_EQ(other.GetWidth(), 2);
    EXPECT_FALSE(other.GetEmpty());
    other.Clear();   // deletes the handle
    EXPECT_FALSE(::PlayEnhMetaFile(s.dc(), h, &r));
    EXPECT_FALSE(::DeleteEnhMetaFile(h));
    EXPECT_THROW(other.SetHandle(reinterpret_cast<HENHMETAFILE>(&other)), EInvalidGraphic);
}

TEST(GfxMetafile, KeepsWindowsMetafilesAsTheyAre)
{
    // A placeable metafile header: a 1 x 0.5 inch frame at 1440 units per inch.
    std::vector<Byte> wmf = {0xD7, 0xCD, 0xC6, 0x9A, 0, 0, 0, 0, 0, 0, 0xA0, 0x05, 0xD0, 0x02,
                             0xA0, 0x05, 0, 0, 0, 0, 0, 0, 1, 0, 9, 0, 0, 3};
    ASSERT_TRUE(TMetafile::IsMetafileData(wmf.data(), wmf.size()));
    TMetafile mf;
    mf.LoadFromBytes(wmf);
    EXPECT_TRUE(mf.HasForeignData());
    EXPECT_FALSE(mf.GetEnhanced());
    EXPECT_EQ(mf.GetWidth(), 96);
    EXPECT_EQ(mf.GetHeight(), 48);
    EXPECT_EQ(mf.SaveToBytes(), wmf);

    std::vector<Byte> damaged = {'T', 'A', 'L', 'O', 'M', 'F', '0', '2', 4, 0, 0, 0, 4, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F};
    EXPECT_THROW(mf.LoadFromBytes(damaged), EInvalidGraphic);
    EXPECT_THROW(mf.LoadFromBytes({'n', 'o', 'p', 'e'}), EInvalidGraphic);
}

} // namespace

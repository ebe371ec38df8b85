// PDF device contexts: pages, printer capabilities, text kept as text.
#include "platform/gfx/DeviceContext.h"
#include "platform/gfx/testing/PictureTest.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace {

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

size_t Count(const std::string& s, const std::string& what)
{
    size_t n = 0;
    for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + 1)) ++n;
    return n;
}

TEST(GfxVector, PdfPagesCapabilitiesAndText)
{
    std::string path = (std::filesystem::temp_directory_path() / "talo-gfx-vector-test.pdf").string();
    std::filesystem::remove(path);
    // A4 at 300 dpi with a quarter-inch unprintable margin.
    HDC dc = plat::CreatePdfDC(path, 595.28, 841.89, 300, 75, 75);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(GetDeviceCaps(dc, TECHNOLOGY), DT_RASPRINTER);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 300);
    EXPECT_EQ(GetDeviceCaps(dc, PHYSICALWIDTH), 2480);
    EXPECT_EQ(GetDeviceCaps(dc, PHYSICALHEIGHT), 3508);
    EXPECT_EQ(GetDeviceCaps(dc, PHYSICALOFFSETX), 75);
    EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 2480 - 150);
    EXPECT_EQ(GetPixel(dc, 10, 10), CLR_INVALID);   // paper cannot be read back

    DOCINFO info;
    info.lpszDocName = "小票";
    EXPECT_GT(StartDoc(dc, &info), 0);
    StartPage(dc);
    HFONT font = CreateFont(-50, 0, 0, 0, FW_BOLD, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, "宋体");
    HGDIOBJ old = SelectObject(dc, font);
    TextOut(dc, 100, 100, "合计 Total", 10);
    MoveToEx(dc, 100, 200, nullptr);
    LineTo(dc, 1000, 200);
    Rectangle(dc, 100, 300, 600, 500);
    Ellipse(dc, 700, 300, 900, 500);
    EndPage(dc);
    plat::SetPdfPageSize(dc, 841.89, 595.28);
    StartPage(dc);
    TextOut(dc, 100, 100, "Page 2", 6);
    EndPage(dc);
    EXPECT_GT(EndDoc(dc), 0);
    SelectObject(dc, old);
    DeleteObject(font);
    EXPECT_TRUE(DeleteDC(dc));

    std::string pdf = ReadAll(path);
    ASSERT_GT(pdf.size(), 100u);
    EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
    EXPECT_EQ(Count(pdf, "/Type /Page\n") + Count(pdf, "/Type /Page "), 2u);
    EXPECT_NE(pdf.find("/FontFile"), std::string::npos);   // glyphs embedded as a font
    EXPECT_NE(pdf.find("841.89 595.28"), std::string::npos);   // the second page is landscape
    std::filesystem::remove(path);

    EXPECT_EQ(plat::CreatePdfDC("/nonexistent-dir/x.pdf", 100, 100), nullptr);
}

// A picture with see-through pixels (a logo drawn with AlphaBlend) keeps them on paper:
// the PDF image gets a soft mask instead of black where the picture is transparent.
TEST(GfxVector, AlphaBlendedPicturesKeepTheirTransparency)
{
    std::string path = (std::filesystem::temp_directory_path() / "talo-gfx-vector-alpha.pdf").string();
    HDC dc = plat::CreatePdfDC(path, 200, 200, 96, 0, 0);
    ASSERT_NE(dc, nullptr);
    HDC src = CreateCompatibleDC(nullptr);
    HBITMAP bm = CreateCompatibleBitmap(nullptr, 2, 2);
    HGDIOBJ old = SelectObject(src, bm);
    plat::BitmapOf(bm)->Put(0, 0, 0xFFFF0000u);   // opaque red; the other pixels stay 0: transparent
    BLENDFUNCTION bf{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    StartDoc(dc, nullptr);
    StartPage(dc);
    EXPECT_TRUE(AlphaBlend(dc, 10, 10, 40, 40, src, 0, 0, 2, 2, bf));
    EndPage(dc);
    EXPECT_GT(EndDoc(dc), 0);
    DeleteDC(dc);
    SelectObject(src, old);
    DeleteObject(bm);
    DeleteDC(src);
    EXPECT_NE(ReadAll(path).find("/SMask"), std::string::npos);
    std::filesystem::remove(path);
}

} // namespace

namespace {

// The first page of a PDF file as pixels at the given resolution.
plat::test::Picture Rendered(const std::string& pdf, Integer dpi)
{
    plat::test::Picture p;
    const std::string png = pdf + "-page";
    const std::string command = "pdftoppm -r " + std::to_string(dpi) + " -png -singlefile '" + pdf + "' '" + png + "'";
    EXPECT_EQ(std::system(command.c_str()), 0);
    EXPECT_TRUE(plat::test::ReadPng(png + ".png", p));
    std::filesystem::remove(png + ".png");
    return p;
}

bool Dark(const plat::test::Picture& p, Integer x, Integer y)
{
    COLORREF c = p.ColorAt(x, y);
    return GetRValue(c) + GetGValue(c) + GetBValue(c) < 3 * 128;
}

} // namespace

// On paper too, the underline of a run drawn with advances crosses the gaps.
TEST(GfxVector, UnderlinesOfRunsWithAdvancesCrossTheGaps)
{
    std::string path = (std::filesystem::temp_directory_path() / "talo-gfx-underline.pdf").string();
    HDC dc = plat::CreatePdfDC(path, 288, 144, 96);
    ASSERT_NE(dc, nullptr);
    DOCINFO info;
    StartDoc(dc, &info);
    StartPage(dc);
    HFONT font = CreateFont(-20, 0, 0, 0, FW_NORMAL, 0, 1, 0, 0, 0, 0, 0, 0, "Arial");
    HGDIOBJ old = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    const Integer dx[3] = {30, 60, 30};
    ExtTextOut(dc, 10, 10, 0, nullptr, "a b", 3, dx);
    EndPage(dc);
    EndDoc(dc);
    SelectObject(dc, old);
    DeleteObject(font);
    DeleteDC(dc);
    plat::test::Picture p = Rendered(path, 96);
    Integer row = -1;
    for (Integer y = 0; y < p.height && row < 0; ++y)
        if (Dark(p, 70, y)) row = y;   // the middle of the gap: only the underline is there
    ASSERT_GE(row, 0);
    for (Integer x = 12; x < 128; ++x) EXPECT_TRUE(Dark(p, x, row)) << x;
    EXPECT_FALSE(Dark(p, 134, row));
    std::filesystem::remove(path);
}

// On paper a run drawn with advances is one piece of text whose characters still stand
// where the advances put them: the columns of ink match those of every character drawn on
// its own, to the pixel, for Latin, Chinese and mixed text.
TEST(GfxVector, RunGlyphsSitAtTheirAdvancesOnPaper)
{
    const std::string path = (std::filesystem::temp_directory_path() / "talo-gfx-advances.pdf").string();
    // Each column's ink, as runs [from, to) along a horizontal band.
    auto inkRuns = [](const plat::test::Picture& p) {
        std::vector<std::pair<Integer, Integer>> runs;
        for (Integer x = 0; x < p.width; ++x) {
            bool ink = false;
            for (Integer y = 0; y < p.height && !ink; ++y) ink = Dark(p, x, y);
            if (!ink) continue;
            if (!runs.empty() && runs.back().second == x) ++runs.back().second;
            else runs.push_back({x, x + 1});
        }
        return runs;
    };
    // One page with the text: as one run with advances, or character by character.
    auto draw = [&](const char* face, BYTE charset, const char* text, bool oneRun) {
        HDC dc = plat::CreatePdfDC(path, 450, 60, 96);
        DOCINFO info;
        StartDoc(dc, &info);
        StartPage(dc);
        HFONT font = CreateFont(-40, 0, 0, 0, FW_NORMAL, 0, 0, 0, charset, 0, 0, 0, 0, face);
        HGDIOBJ old = SelectObject(dc, font);
        SetBkMode(dc, TRANSPARENT);
        const Integer n = Integer(std::strlen(text));
        std::vector<Integer> ends(static_cast<size_t>(n)), dx(static_cast<size_t>(n), 0);
        SIZE size;
        GetTextExtentExPoint(dc, text, n, 10000, nullptr, ends.data(), &size);
        Integer x = 10, previous = 0;
        for (Integer i = 0; i < n;) {
            const Integer len = (Byte(text[i]) >= 0x81 && i + 1 < n) ? 2 : 1;
            const Integer advance = ends[size_t(i + len - 1)] - previous + 12;
            previous = ends[size_t(i + len - 1)];
            dx[size_t(i)] = advance;
            if (!oneRun) TextOut(dc, x, 5, text + i, len);
            x += advance;
            i += len;
        }
        if (oneRun) ExtTextOut(dc, 10, 5, 0, nullptr, text, n, dx.data());
        EndPage(dc);
        EndDoc(dc);
        SelectObject(dc, old);
        DeleteObject(font);
        DeleteDC(dc);
        return inkRuns(Rendered(path, 96));
    };
    struct Case { const char* face; BYTE charset; const char* text; };
    const Case cases[] = {
        {"Arial", ANSI_CHARSET, "Total 12"},
        {"宋体", GB2312_CHARSET, "合计金额"},
        {"宋体", GB2312_CHARSET, "合计 To:中a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto run = draw(c.face, c.charset, c.text, true), single = draw(c.face, c.charset, c.text, false);
        ASSERT_EQ(run.size(), single.size());
        ASSERT_FALSE(run.empty());
        for (size_t i = 0; i < run.size(); ++i) {
            EXPECT_LE(std::abs(run[i].first - single[i].first), 1) << i;
            EXPECT_LE(std::abs(run[i].second - single[i].second), 1) << i;
        }
    }
    std::filesystem::remove(path);
}

// A memory DC made compatible with a printer's DC measures as the printer does.
TEST(GfxVector, CompatibleMemoryDCsTakeThePrintersCapabilities)
{
    std::string path = (std::filesystem::temp_directory_path() / "talo-gfx-compatible.pdf").string();
    HDC pdf = plat::CreatePdfDC(path, 595.28, 841.89, 300, 75, 75);
    ASSERT_NE(pdf, nullptr);
    HDC mem = CreateCompatibleDC(pdf);
    HDC memOfMem = CreateCompatibleDC(mem);
    for (Integer cap : {TECHNOLOGY, LOGPIXELSX, LOGPIXELSY, HORZRES, VERTRES, HORZSIZE, PHYSICALWIDTH, PHYSICALOFFSETX}) {
        EXPECT_EQ(GetDeviceCaps(mem, cap), GetDeviceCaps(pdf, cap)) << cap;
        EXPECT_EQ(GetDeviceCaps(memOfMem, cap), GetDeviceCaps(pdf, cap)) << cap;
    }
    // Metric mapping follows the printer's resolution: one inch is 300 pixels.
    SetMapMode(mem, MM_LOMETRIC);
    POINT inch{254, -254};
    LPtoDP(mem, &inch, 1);
    EXPECT_EQ(inch, (TPoint{300, 300}));
    HDC screenMem = CreateCompatibleDC(nullptr);
    EXPECT_EQ(GetDeviceCaps(screenMem, LOGPIXELSX), 96);
    EXPECT_EQ(GetDeviceCaps(screenMem, TECHNOLOGY), DT_RASDISPLAY);
    DeleteDC(screenMem);
    DeleteDC(memOfMem);
    DeleteDC(mem);
    DeleteDC(pdf);
    std::filesystem::remove(path);
}

// On paper a clipped line stays inside both its own rectangle and the DC's clipping region,
// whichever is the smaller, and a line clipped by neither draws past both edges.
TEST(GfxVector, ClippedTextKeepsWithinTheDCsClipAndItsOwnRectangle)
{
    struct Case {
        const char* name;
        TRect dcClip;     // empty: none
        TRect textClip;   // empty: no ETO_CLIPPED
        bool inkPastEdge;
    };
    const TRect none{0, 0, 0, 0};
    const TRect narrow{0, 0, 60, 144};
    const TRect page{0, 0, 288, 144};
    const Case cases[] = {
        {"no clip at all", none, none, true},
        {"the DC's clip only", narrow, none, false},
        {"the DC's clip inside the text's", narrow, page, false},
        {"the text's rectangle only", none, narrow, false},
        {"the text's rectangle inside the DC's clip", page, narrow, false},
    };
    const std::string path = (std::filesystem::temp_directory_path() / "talo-gfx-clipped-text.pdf").string();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HDC dc = plat::CreatePdfDC(path, 288, 144, 96);
        ASSERT_NE(dc, nullptr);
        DOCINFO info;
        StartDoc(dc, &info);
        StartPage(dc);
        if (c.dcClip.Right > 0) {
            HRGN rgn = CreateRectRgn(c.dcClip.Left, c.dcClip.Top, c.dcClip.Right, c.dcClip.Bottom);
            SelectClipRgn(dc, rgn);
            DeleteObject(rgn);
        }
        HFONT font = CreateFont(-40, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
        HGDIOBJ old = SelectObject(dc, font);
        SetBkMode(dc, TRANSPARENT);
        const Integer dx[6] = {30, 30, 30, 30, 30, 30};
        const bool clipped = c.textClip.Right > 0;
        ExtTextOut(dc, 10, 20, clipped ? UINT(ETO_CLIPPED) : 0u, clipped ? &c.textClip : nullptr, "MMMMMM", 6, dx);
        EndPage(dc);
        EndDoc(dc);
        SelectObject(dc, old);
        DeleteObject(font);
        DeleteDC(dc);
        const plat::test::Picture p = Rendered(path, 96);
        bool inside = false, past = false;
        for (Integer y = 0; y < p.height; ++y)
            for (Integer x = 0; x < p.width; ++x)
                if (Dark(p, x, y))
                    (x < 60 ? inside : past) = true;
        EXPECT_TRUE(inside);
        EXPECT_EQ(past, c.inkPastEdge);
    }
    std::filesystem::remove(path);
}

// On paper, text of several items (the Chinese face beside the Latin one) placed at
// advances keeps the baselines its line gives each item when drawn as shaped.
TEST(GfxVector, ItemsPlacedAtAdvancesKeepTheirLinesBaselines)
{
    const WideChar* text = u"合计 HE";
    const Integer n = 5;
    std::vector<Integer> ends(n);
    // The rows dark over the Latin letters' columns of the text drawn with or without
    // advances: each character its own width and 20 pixels more, so that the letters
    // start 60 pixels further.
    auto latinRows = [&](bool atAdvances) {
        const std::string path = (std::filesystem::temp_directory_path() / "talo-gfx-items.pdf").string();
        HDC dc = plat::CreatePdfDC(path, 288, 144, 96);
        DOCINFO info;
        StartDoc(dc, &info);
        StartPage(dc);
        HFONT font = CreateFont(-61, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
        HGDIOBJ old = SelectObject(dc, font);
        SetBkMode(dc, TRANSPARENT);
        SIZE size{};
        GetTextExtentExPointW(dc, text, n, 10000, nullptr, ends.data(), &size);
        std::vector<Integer> advances(n);
        for (Integer i = 0; i < n; ++i) advances[size_t(i)] = ends[size_t(i)] - (i ? ends[size_t(i - 1)] : 0) + 20;
        ExtTextOutW(dc, 10, 10, 0, nullptr, text, UINT(n), atAdvances ? advances.data() : nullptr);
        EndPage(dc);
        EndDoc(dc);
        SelectObject(dc, old);
        DeleteObject(font);
        DeleteDC(dc);
        const plat::test::Picture p = Rendered(path, 288);
        std::filesystem::remove(path);
        const Integer shift = atAdvances ? 60 : 0;
        std::vector<Integer> rows;
        for (Integer y = 0; y < p.height; ++y)
            for (Integer x = 3 * (10 + ends[2] + shift); x < 3 * (10 + ends[4] + shift + 40) && x < p.width; ++x)
                if (Dark(p, x, y)) {
                    rows.push_back(y);
                    break;
                }
        return rows;
    };
    const std::vector<Integer> shaped = latinRows(false);
    ASSERT_FALSE(shaped.empty());
    EXPECT_EQ(latinRows(true), shaped);
}

#include "platform/gfx/Metafile.h"

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/testing/PictureTest.h"
#include "platform/gfx/testing/WindowsMetafileReader.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using plat::test::Picture;

// Everything the writer carries: pens, brushes (a filled rectangle has its own), a font
// turned by 90 degrees, mode settings, lines, a polyline, polygons and text.
void WriterScene(TCanvas* c)
{
    c->GetBrush()->SetColor(clSilver);
    c->FillRect(TRect(1, 1, 20, 12));
    c->GetPen()->SetColor(clBlue);
    c->GetBrush()->SetColor(clYellow);
    c->Rectangle(22, 2, 40, 20);
    c->GetPen()->SetWidth(3);
    c->MoveTo(0, 35);
    c->LineTo(60, 35);
    c->GetPen()->SetWidth(1);
    c->GetPen()->SetColor(clRed);
    c->Polyline({TPoint(2, 44), TPoint(10, 38), TPoint(18, 44), TPoint(26, 38)});
    c->GetBrush()->SetColor(clGreen);
    c->Polygon({TPoint(44, 24), TPoint(62, 24), TPoint(53, 33)});
    c->GetFont()->SetName("Arial");
    c->GetFont()->SetHeight(-12);
    c->GetFont()->SetColor(clNavy);
    c->GetBrush()->SetStyle(bsClear);
    c->TextOut(4, 14, "Ab 7");
    LOGFONT lf;
    ::GetObject(c->GetFont()->GetHandle(), sizeof lf, &lf);
    lf.lfEscapement = lf.lfOrientation = 900;
    c->GetFont()->SetHandle(::CreateFontIndirect(&lf));
    c->TextOut(42, 22, "Up");
}

Picture OnWhite(Integer w, Integer h, const std::function<void(TCanvas*)>& draw)
{
    TBitmap bmp;
    bmp.SetSize(w, h);
    bmp.GetCanvas()->GetBrush()->SetColor(clWhite);
    bmp.GetCanvas()->FillRect(TRect(0, 0, w, h));
    draw(bmp.GetCanvas());
    return plat::test::Snapshot(bmp.GetHandle());
}

std::vector<Byte> Recorded(bool enhanced, const std::function<void(TCanvas*)>& draw, Integer w = 64, Integer h = 48)
{
    TMetafile mf;
    mf.SetWidth(w);
    mf.SetHeight(h);
    {
        TMetafileCanvas canvas(&mf, nullptr, "Talo", "scene");
        draw(&canvas);
    }
    mf.SetEnhanced(enhanced);
    return mf.SaveToWindowsBytes();
}

} // namespace

// The written file has a sound structure in both formats, and replaying its records draws
// exactly what the recorded calls draw.
TEST(GfxMetafileWriter, WrittenFilesParseAndReplayAsRecorded)
{
    Picture direct = OnWhite(64, 48, WriterScene);
    for (bool enhanced : {true, false}) {
        SCOPED_TRACE(enhanced ? "EMF" : "WMF");
        plat::test::WindowsMetafile file = plat::test::ParseWindowsMetafile(Recorded(enhanced, WriterScene));
        EXPECT_EQ(file.enhanced, enhanced);
        EXPECT_EQ(file.bounds, enhanced ? TRect(0, 0, 63, 47) : TRect(0, 0, 64, 48));
        // Pen, brush and font at once plus the filled rectangle's own two at most.
        EXPECT_GE(file.handles, 3u);
        EXPECT_LE(file.handles, 6u);
        Picture played = OnWhite(64, 48, [&](TCanvas* c) { plat::test::PlayWindowsMetafile(file, c->GetHandle()); });
        EXPECT_EQ(played.px, direct.px);
    }
}

TEST(GfxMetafileWriter, EnhancedHeaderCarriesCreatorSizeAndDescription)
{
    std::vector<Byte> b = Recorded(true, [](TCanvas* c) { c->Rectangle(0, 0, 5, 5); }, 96, 48);
    plat::test::WindowsMetafile file = plat::test::ParseWindowsMetafile(b);
    ASSERT_GE(b.size(), 108u + 22);
    auto u32 = [&](size_t at) { return uint32_t(b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t(b[at + 3]) << 24); };
    // The frame in hundredths of a millimetre: 96 pixels are one inch.
    EXPECT_EQ(u32(24 + 8), 2540u);
    EXPECT_EQ(u32(24 + 12), 1270u);
    EXPECT_EQ(u32(60), 11u);  // "Talo", "scene", each ended by a null character
    std::string desc;
    for (size_t i = 0; i < 11; ++i) desc.push_back(char(b[u32(64) + 2 * i]));
    EXPECT_EQ(desc, std::string("Talo\0scene\0", 11));
}

TEST(GfxMetafileWriter, RefusesWhatTheFormatsCannotCarry)
{
    struct Case {
        const char* name;
        bool enhanced;
        std::function<void(TCanvas*)> draw;
    } cases[] = {
        {"ellipse", true, [](TCanvas* c) { c->Ellipse(0, 0, 10, 10); }},
        {"coordinate beyond 16 bits", false, [](TCanvas* c) { c->Rectangle(0, 0, 40000, 10); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_THROW(Recorded(k.enhanced, k.draw), EInvalidGraphic);
    }
}

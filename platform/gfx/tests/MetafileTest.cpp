#include "platform/gfx/Metafile.h"

#include "GraphicsFixtures.h"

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

TEST(GfxMetafile, ReplaysWhatWasDrawnPixelForPixel)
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
    plat::test::Picture played = Played(mf, Rect(0, 0, 64, 48));
    EXPECT_EQ(played.px, direct.px);

    // Saved and loaded, the records replay the same.
    TMetafile back;
    back.LoadFromBytes(mf.SaveToBytes());
    EXPECT_EQ(back.GetWidth(), 64);
    EXPECT_EQ(back.GetDescription(), "test scene");
    EXPECT_EQ(Played(back, Rect(0, 0, 64, 48)).px, direct.px);
}

TEST(GfxMetafile, ScalesOntoTheTargetRectangle)
{
    TMetafile mf;
    mf.SetWidth(4);
    mf.SetHeight(2);
    {
        TMetafileCanvas canvas(&mf, nullptr);
        canvas.GetPen()->SetColor(clRed);
        canvas.GetBrush()->SetColor(clRed);
        canvas.Rectangle(0, 0, 2, 1);
    }
    plat::test::Picture pic = Played(mf, Rect(1, 1, 9, 5), 10, 6);
    EXPECT_EQ(plat::test::ToAscii(pic, gfxtest::Colours()), "..........\n"
                                                            ".rrrr.....\n"
                                                            ".rrrr.....\n"
                                                            "..........\n"
                                                            "..........\n"
                                                            "..........\n");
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

    std::vector<Byte> damaged = {'T', 'A', 'L', 'O', 'M', 'F', '0', '1', 4, 0, 0, 0, 4, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F};
    EXPECT_THROW(mf.LoadFromBytes(damaged), EInvalidGraphic);
    EXPECT_THROW(mf.LoadFromBytes({'n', 'o', 'p', 'e'}), EInvalidGraphic);
}

} // namespace

/*
 * Loads bitmaps and cursors by resource name and checks their sizes, hot spots and some of their
 * pixels. The names go both through TBitmap and TIcon, which own what they load, and through
 * plat::Resources, whose handles the test deletes itself. An unknown name shows up differently on
 * the two paths: the bitmap class throws EResNotFound, while LoadCursor returns null.
 */
#include "platform/gfx/Resources.h"

#include "GraphicsFixtures.h"
#include "platform/gfx/Icon.h"

#include <gtest/gtest.h>

namespace {

TEST(GfxResources, EveryBitmapTheProgramLoadsIsThere)
{
    struct Case { const char* name; Integer w, h; };
    const Case cases[] = {
        {"GDDOTARROWRIGHT", 9, 9}, {"GDINSERTROW", 9, 9}, {"GDCHANGEDROW", 9, 9},
        {"GDARROWCOMBO", 7, 4},    {"GDBUTDETAIL", 8, 2}, {"GDSORTUP", 7, 4},
        {"GDSORTDOWN", 7, 4},      {"GDSORTBULLET", 5, 5}, {"GDSPINUP", 5, 3},
        {"GDSPINDOWN", 5, 3},      {"GDSPINLEFT", 3, 5},  {"GDSPINRIGHT", 3, 5},
        {"TRPTBKBARCODEOBJECT", 24, 24},
    };
    for (const Case& c : cases) {
        TBitmap bmp;
        bmp.LoadFromResourceName(c.name);
        EXPECT_EQ(bmp.GetWidth(), c.w) << c.name;
        EXPECT_EQ(bmp.GetHeight(), c.h) << c.name;
    }
    // Rows come out the right way up.
    TBitmap up;
    // An arrow that widens downwards has a different first and last row, so a picture loaded
    // bottom row first would not match.
    up.LoadFromResourceName("GDSORTUP");
    const plat::test::Legend navyOnBlack = {{'#', RGB(0, 0, 0)}, {'n', RGB(0, 0, 128)}};
    EXPECT_EQ(gfxtest::Table(up, navyOnBlack), "###n###\n"
                                               "##nnn##\n"
                                               "#nnnnn#\n"
                                               "nnnnnnn\n");

    TBitmap bmp;
    bmp.LoadFromResourceName("trptBkBarcodeObject");   // names ignore case
    EXPECT_EQ(bmp.GetPixelFormat(), pf4bit);
    EXPECT_THROW(bmp.LoadFromResourceName("GDNOTHERE"), EResNotFound);
}

TEST(GfxResources, EveryCursorTheProgramLoadsIsThere)
{
    for (const char* name : {"rptHAND", "rptZOOM", "rptFORMAT", "rptPENCIL", "RX_HANDCUR", "RX_DRAGCUR",
                             "GDARROWREV", "GDHORARROWRIGHT", "GDVERTARROWDOWN"}) {
        TIcon cursor;
        cursor.LoadFromResourceName(name);
        EXPECT_TRUE(cursor.IsCursor()) << name;
        EXPECT_EQ(cursor.GetWidth(), 32) << name;
        TPoint hot = cursor.GetHotSpot();
        EXPECT_TRUE(hot.X >= 0 && hot.X < 32 && hot.Y >= 0 && hot.Y < 32) << name;
    }
    std::vector<String> names = plat::Resources::Names(plat::ResourceType::Cursor);
    // The list gives names in upper case, although the cursor was loaded above as "rptHAND".
    EXPECT_NE(std::find(names.begin(), names.end(), "RPTHAND"), names.end());

    // The pencil's tip is its hot spot at the top left; the rest of the row is clear.
    TIcon pencil;
    pencil.LoadFromResourceName("rptPENCIL");
    TBitmap dst;
    // The target is just 4x2, so it shows the top left corner of the 32x32 cursor. Each 'y' left
    // in the result is background that the cursor's mask let through.
    gfxtest::FillBitmap(dst, "yyyy\nyyyy\n");
    dst.GetCanvas()->Draw(0, 0, &pencil);
    EXPECT_EQ(gfxtest::Table(dst), "##yy\n#.#y\n");

    // Cursor handles carry their hot spot.
    HCURSOR hand = plat::Resources::LoadCursor("RX_HANDCUR");
    ICONINFO info;
    // GetIconInfo hands out new copies of the mask and colour bitmaps, which must be deleted
    // separately from the cursor.
    ASSERT_TRUE(::GetIconInfo(hand, &info));
    EXPECT_FALSE(info.fIcon);
    EXPECT_EQ(info.xHotspot, 7u);
    EXPECT_EQ(info.yHotspot, 0u);
    ::DeleteObject(info.hbmMask);
    ::DeleteObject(info.hbmColor);
    ::DestroyIcon(hand);
    EXPECT_EQ(plat::Resources::LoadCursor("NOCURSOR"), nullptr);
    HBITMAP arrow = plat::Resources::LoadBitmap("gdArrowCombo");
    BITMAP bm;
    ASSERT_GT(::GetObject(arrow, sizeof(bm), &bm), 0);
    EXPECT_EQ(bm.bmWidth, 7);
    ::DeleteObject(arrow);
}

} // namespace

#include "platform/gfx/DeviceContext.h"
#include "platform/gfx/testing/PictureTest.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

std::vector<String> Calls(HDC dc)
{
    std::vector<String> out;
    for (const plat::DrawCall& c : plat::RecordedCalls(dc)) out.push_back(c.ToString());
    return out;
}

TEST(GfxRecording, CapturesCallsWithArgumentsAndStillDraws)
{
    HDC dc = plat::CreateRecordingDC(20, 10);
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    HGDIOBJ old = SelectObject(dc, pen);
    MoveToEx(dc, 0, 0, nullptr);
    LineTo(dc, 5, 0);
    const POINT tri[] = {{0, 0}, {4, 0}, {4, 3}};
    Polygon(dc, tri, 3);
    SetBkMode(dc, TRANSPARENT);
    TextOut(dc, 1, 2, "收银", 4);
    RECT r{0, 0, 10, 10};
    FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    SelectObject(dc, old);
    DeleteObject(pen);
    const std::vector<String> expected = {
        "SelectPen(0,1,255)", "MoveToEx(0,0)", "LineTo(5,0)", "Polygon(1,[0,0 4,0 4,3])",
        "SetBkMode(1)", "TextOut(1,2,'收银')", "FillRect(0,0,10,10,0)", "SelectPen(0,1,0)",
    };
    EXPECT_EQ(Calls(dc), expected);
    // The calls also reach the pixels.
    EXPECT_EQ(GetPixel(dc, 12, 0), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(dc, 5, 5), RGB(0, 0, 0));
    plat::ClearRecordedCalls(dc);
    EXPECT_TRUE(plat::RecordedCalls(dc).empty());
    EXPECT_TRUE(DeleteDC(dc));
    EXPECT_TRUE(plat::RecordedCalls(dc).empty());   // a deleted DC has no calls
}

// A recording DC makes its pixels only when they are first needed (the screen's DC mostly
// measures text); whichever call reaches them first finds the DC's starting colour
// wherever nothing was drawn, and drawing still lands.
TEST(GfxRecording, PixelsStartInTheDCsColourWhicheverCallReachesThemFirst)
{
    const COLORREF desk = RGB(10, 120, 200);
    // A bitmap's pixel at (x, y), read through its bits.
    auto bitmapPixel = [](HGDIOBJ bm, Integer x, Integer y) -> COLORREF {
        BITMAP b{};
        if (!GetObject(bm, sizeof b, &b) || !b.bmBits) return CLR_INVALID;
        const uint32_t px = static_cast<const uint32_t*>(b.bmBits)[size_t(y) * size_t(b.bmWidth) + size_t(x)];
        return RGB((px >> 16) & 0xFF, (px >> 8) & 0xFF, px & 0xFF);
    };
    // A 32-bit memory DC to copy into, and what one of its pixels became.
    auto copied = [](const std::function<void(HDC)>& copy) {
        HDC mem = CreateCompatibleDC(nullptr);
        HBITMAP bm = CreateBitmap(8, 8, 1, 32, nullptr);
        HGDIOBJ old = SelectObject(mem, bm);
        copy(mem);
        const COLORREF c = GetPixel(mem, 1, 1);
        SelectObject(mem, old);
        DeleteObject(bm);
        DeleteDC(mem);
        return c;
    };
    struct Case {
        const char* firstUse;
        std::function<COLORREF(HDC)> untouchedPixel;
    } cases[] = {
        {"GetPixel", [](HDC dc) { return GetPixel(dc, 3, 3); }},
        {"same-size copy from it",
         [&](HDC dc) { return copied([&](HDC mem) { BitBlt(mem, 0, 0, 4, 4, dc, 2, 2, SRCCOPY); }); }},
        {"stretched copy from it",
         [&](HDC dc) { return copied([&](HDC mem) { StretchBlt(mem, 0, 0, 8, 8, dc, 0, 0, 4, 4, SRCCOPY); }); }},
        {"a pixel set",
         [](HDC dc) {
             SetPixel(dc, 0, 0, RGB(255, 0, 0));
             return GetPixel(dc, 0, 0) == RGB(255, 0, 0) ? GetPixel(dc, 3, 3) : CLR_INVALID;
         }},
        {"text drawn",
         [](HDC dc) {
             TextOut(dc, 0, 0, "X", 1);
             return GetPixel(dc, 15, 15);
         }},
        {"a copy onto it",
         [](HDC dc) {
             HDC mem = CreateCompatibleDC(nullptr);
             BitBlt(dc, 0, 0, 1, 1, mem, 0, 0, BLACKNESS);
             DeleteDC(mem);
             return GetPixel(dc, 0, 0) == RGB(0, 0, 0) ? GetPixel(dc, 3, 3) : CLR_INVALID;
         }},
        {"its bitmap read", [&](HDC dc) { return bitmapPixel(GetCurrentObject(dc, OBJ_BITMAP), 3, 3); }},
        {"its bitmap selected out",
         [&](HDC dc) {
             HBITMAP other = CreateBitmap(2, 2, 1, 32, nullptr);
             HGDIOBJ own = SelectObject(dc, other);
             const COLORREF c = bitmapPixel(own, 3, 3);
             SelectObject(dc, own);
             DeleteObject(other);
             return c;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.firstUse);
        HDC dc = plat::CreateRecordingDC(16, 16, desk);
        // Measuring and asking the depth touch no pixels and change none.
        SIZE size{};
        GetTextExtentPoint32(dc, "XX", 2, &size);
        EXPECT_GT(size.cx, 0);
        HBITMAP compatible = CreateCompatibleBitmap(dc, 2, 2);
        BITMAP info{};
        GetObject(compatible, sizeof info, &info);
        EXPECT_EQ(info.bmBitsPixel, 32);
        DeleteObject(compatible);
        EXPECT_EQ(c.untouchedPixel(dc), desk);
        DeleteDC(dc);
    }
    // Without a colour given, white.
    HDC dc = plat::CreateRecordingDC(4, 4);
    EXPECT_EQ(GetPixel(dc, 3, 3), RGB(255, 255, 255));
    DeleteDC(dc);
}

} // namespace

#include "platform/gfx/DeviceContext.h"
#include "platform/gfx/testing/PictureTest.h"

#include <gtest/gtest.h>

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

} // namespace

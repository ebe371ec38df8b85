// The shared off-screen canvas: growing, counted users and the painters' lock.
#include "grid/base/GDMemCanvas.h"

#include "platform/core/Object.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

struct Painter : TObject {};

// The size of the bitmap selected in the canvas's DC.
TSize SelectedSize(const TgdMemoryCanvas& canvas)
{
    BITMAP bm{};
    GetObject(GetCurrentObject(canvas.GetDC(), OBJ_BITMAP), sizeof bm, &bm);
    return {bm.bmWidth, bm.bmHeight};
}

TEST(GDMemoryCanvas, GrowsNeverShrinksAndGoesWithItsLastUser)
{
    HDC screen = CreateCompatibleDC(nullptr);
    TgdMemoryCanvas canvas;
    EXPECT_EQ(canvas.GetDC(), nullptr);

    canvas.Allocate(screen, 100, 40);
    ASSERT_NE(canvas.GetDC(), nullptr);
    EXPECT_EQ(SelectedSize(canvas), (TSize{100, 40}));
    canvas.Allocate(screen, 60, 80);   // each side grows on its own
    EXPECT_EQ(SelectedSize(canvas), (TSize{100, 80}));
    canvas.GrowBitmap(screen, 10, 10);
    EXPECT_EQ(SelectedSize(canvas), (TSize{100, 80}));
    EXPECT_EQ(canvas.GetUserCount(), 2);

    canvas.Release();
    EXPECT_NE(canvas.GetDC(), nullptr);
    canvas.Release();
    EXPECT_EQ(canvas.GetDC(), nullptr);
    EXPECT_EQ(canvas.GetWidth(), 0);
    canvas.Release();   // no user left: nothing
    EXPECT_EQ(canvas.GetUserCount(), 0);

    canvas.Allocate(screen, 5, 5);   // starts afresh
    EXPECT_EQ(SelectedSize(canvas), (TSize{5, 5}));
    canvas.Release();
    DeleteDC(screen);
}

TEST(GDMemoryCanvas, ClipsToARectangle)
{
    HDC screen = CreateCompatibleDC(nullptr);
    TgdMemoryCanvas canvas;
    canvas.Allocate(screen, 50, 50);
    canvas.SetClipRect({10, 5, 20, 30});
    RECT box;
    GetClipBox(canvas.GetDC(), &box);
    EXPECT_EQ(TRect(box), (TRect{10, 5, 20, 30}));
    canvas.Release();
    DeleteDC(screen);
}

TEST(GDMemoryCanvas, LockedForOtherPainterOnlyOnTheHoldingThread)
{
    TgdMemoryCanvas canvas;
    Painter a, b;
    EXPECT_FALSE(canvas.LockedForOtherGrid(&a));
    canvas.Lock(&a);
    EXPECT_FALSE(canvas.LockedForOtherGrid(&a));
    EXPECT_TRUE(canvas.LockedForOtherGrid(&b));
    bool elsewhere = true;
    std::thread other([&] { elsewhere = canvas.LockedForOtherGrid(&b); });
    other.join();
    EXPECT_FALSE(elsewhere);

    // A nested lock on the same thread does not wait, and unlocking gives the canvas
    // back to the outer painter.
    canvas.Lock(&b);
    EXPECT_TRUE(canvas.LockedForOtherGrid(&a));
    canvas.Unlock();
    EXPECT_TRUE(canvas.LockedForOtherGrid(&b));
    canvas.Unlock();
    EXPECT_FALSE(canvas.LockedForOtherGrid(&b));

    // Another thread gets the canvas once it is free.
    bool locked = false;
    std::thread later([&] {
        canvas.Lock(&b);
        locked = !canvas.LockedForOtherGrid(&b);
        canvas.Unlock();
    });
    later.join();
    EXPECT_TRUE(locked);
}

} // namespace

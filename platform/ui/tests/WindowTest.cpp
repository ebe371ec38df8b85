// The window layer under the controls: queue order, timers on the virtual clock,
// invalidation and painting, scrolling window contents, focus and mouse routing.
#include "platform/devices/Threads.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/DeviceContext.h"
#include "platform/gfx/Jpeg.h"
#include "platform/gfx/Metafile.h"
#include "platform/ui/Backend.h"
#include "platform/ui/testing/TestRobot.h"
#include "platform/ui/WinApi.h"
#include "platform/ui/WindowImpl.h"
#include "platform/ui/Clipbrd.h"
#include "platform/ui/MessageObservers.h"
#include "platform/core/CodePage.h"
#include "platform/core/Format.h"
#include "platform/core/StringList.h"

#include <gtest/gtest.h>

#include <pthread.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace plat;
using namespace plat::test;

namespace {

// A window class whose procedure writes every message it cares about into a log.
std::vector<std::string>* gLog = nullptr;

std::string Name(HWND h);

LRESULT CALLBACK_LoggingProc(HWND h, UINT msg, WPARAM wp, LPARAM lp)
{
    auto note = [&](const std::string& s) {
        if (gLog) gLog->push_back(Name(h) + ":" + s);
    };
    switch (msg) {
    case WM_CREATE: note("create"); break;
    case WM_DESTROY: note("destroy"); break;
    case WM_NCDESTROY: note("ncdestroy"); break;
    case WM_SETFOCUS: note("setfocus"); break;
    case WM_KILLFOCUS: note("killfocus"); break;
    case WM_TIMER: note("timer" + std::to_string(wp)); return 0;
    case WM_USER: note("user" + std::to_string(wp)); return 0;
    case WM_KEYDOWN: note("keydown" + std::to_string(wp)); break;
    case WM_CHAR: note("char" + std::to_string(wp)); return 0;
    case WM_LBUTTONDOWN: note("ldown " + std::to_string(GET_X_LPARAM(lp)) + "," + std::to_string(GET_Y_LPARAM(lp))); return 0;
    case WM_LBUTTONUP: note("lup"); return 0;
    case WM_LBUTTONDBLCLK: note("ldbl"); return 0;
    case WM_MOUSEMOVE: note("move " + std::to_string(GET_X_LPARAM(lp)) + "," + std::to_string(GET_Y_LPARAM(lp))); return 0;
    case WM_CAPTURECHANGED: note("capturechanged"); return 0;
    case WM_ERASEBKGND: note("erase"); break;
    case WM_PAINT: note("paint"); break;
    default: break;
    }
    return DefWindowProc(h, msg, wp, lp);
}

// Paints a window's whole client area in one colour.
void FillClient(HWND h, COLORREF color)
{
    HDC dc = GetDC(h);
    RECT all;
    GetClientRect(h, &all);
    HBRUSH b = CreateSolidBrush(color);
    FillRect(dc, &all, b);
    DeleteObject(b);
    ReleaseDC(h, dc);
}

std::map<HWND, std::string>& Names()
{
    static std::map<HWND, std::string> n;
    return n;
}

std::string Name(HWND h)
{
    auto it = Names().find(h);
    return it == Names().end() ? "?" : it->second;
}

class WindowLayer : public ::testing::Test {
protected:
    void SetUp() override
    {
        gLog = &log;
        WNDCLASS wc;
        if (!GetClassInfo(HInstance, "UiTestLogger", &wc)) {
            wc = WNDCLASS{};
            wc.style = CS_DBLCLKS;
            wc.lpfnWndProc = CALLBACK_LoggingProc;
            wc.hbrBackground = reinterpret_cast<HBRUSH>(uintptr_t(COLOR_WINDOW + 1));
            wc.lpszClassName = "UiTestLogger";
            RegisterClass(&wc);
        }
    }
    void TearDown() override
    {
        gLog = nullptr;
        Names().clear();
    }
    HWND Make(const std::string& name, DWORD style, TRect r, HWND parent = nullptr)
    {
        HWND h = CreateWindowEx(0, "UiTestLogger", name.c_str(), style, r.Left, r.Top, r.Width(), r.Height(), parent,
                                nullptr, HInstance, nullptr);
        Names()[h] = name;
        return h;
    }
    std::vector<std::string> log;
    PlatformScope platform;
};

TEST_F(WindowLayer, PostedMessagesComeBeforePaintAndTimersAndKeepTheirOrder)
{
    HWND w = Make("w", WS_POPUP | WS_VISIBLE, Bounds(0, 0, 50, 50));
    SetTimer(w, 7, 10, nullptr);
    Advance(0);
    log.clear();
    InvalidateRect(w, nullptr, true);
    PostMessage(w, WM_USER, 1, 0);
    PostMessage(w, WM_USER, 2, 0);
    platform.Clock().Advance(10);
    RunUntilIdle();
    EXPECT_EQ(log, (std::vector<std::string>{"w:user1", "w:user2", "w:paint", "w:erase", "w:timer7"}));

    // A range picks the first message inside it; PM_NOREMOVE leaves it queued.
    PostMessage(w, WM_USER, 3, 0);
    PostMessage(w, WM_KEYDOWN, 'A', 0);
    PostThreadMessage(GetCurrentThreadId(), WM_USER + 1, 4, 0);
    MSG m;
    ASSERT_TRUE(PeekMessage(&m, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_NOREMOVE));
    EXPECT_EQ(m.message, UINT(WM_KEYDOWN));
    ASSERT_TRUE(PeekMessage(&m, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE));
    EXPECT_FALSE(PeekMessage(&m, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE));
    ASSERT_TRUE(PeekMessage(&m, reinterpret_cast<HWND>(-1), 0, 0, PM_REMOVE));   // thread messages only
    EXPECT_EQ(m.message, UINT(WM_USER + 1));
    EXPECT_EQ(m.hwnd, nullptr);
    ASSERT_TRUE(GetMessage(&m, nullptr, 0, 0));
    EXPECT_EQ(m.wParam, 3u);
    PostQuitMessage(2);
    EXPECT_FALSE(GetMessage(&m, nullptr, 0, 0));
    EXPECT_EQ(m.wParam, 2u);

    // The quit request reaches loops that filter by message range or take thread
    // messages only: a loop waiting for keys still ends.
    PostQuitMessage(5);
    ASSERT_TRUE(PeekMessage(&m, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_NOREMOVE));
    EXPECT_EQ(m.message, UINT(WM_QUIT));
    EXPECT_FALSE(GetMessage(&m, reinterpret_cast<HWND>(-1), WM_KEYFIRST, WM_KEYLAST));
    EXPECT_EQ(m.wParam, 5u);
    EXPECT_FALSE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(WindowLayer, OtherThreadsCanPostToTheQueue)
{
    HWND w = Make("w", WS_POPUP, Bounds(0, 0, 10, 10));
    log.clear();
    pthread_t worker;
    auto post = [](void* arg) -> void* {
        for (WPARAM i = 0; i < 50; ++i) PostMessage(static_cast<HWND>(arg), WM_USER, i, 0);
        return nullptr;
    };
    ASSERT_EQ(pthread_create(&worker, nullptr, post, w), 0);
    pthread_join(worker, nullptr);
    RunUntilIdle();
    ASSERT_EQ(log.size(), 50u);
    EXPECT_EQ(log.front(), "w:user0");
    EXPECT_EQ(log.back(), "w:user49");
}

TEST_F(WindowLayer, TimersFireInDueOrderAsTheVirtualClockAdvances)
{
    HWND w = Make("w", WS_POPUP, Bounds(0, 0, 10, 10));
    SetTimer(w, 30, 30, nullptr);
    SetTimer(w, 50, 50, nullptr);
    log.clear();
    Advance(100);
    EXPECT_EQ(log, (std::vector<std::string>{"w:timer30", "w:timer50", "w:timer30", "w:timer30", "w:timer50"}));

    // Setting a timer again restarts its count; a killed timer stays quiet.
    Advance(15);                 // t = 115: the 30 ms timer is 5 ms from due
    log.clear();
    SetTimer(w, 30, 30, nullptr);
    KillTimer(w, 50);
    Advance(25);
    EXPECT_TRUE(log.empty());
    Advance(5);
    EXPECT_EQ(log, (std::vector<std::string>{"w:timer30"}));
}

namespace {
// The work a "busy" window does when it gets WM_USER: a handler that waits on time.
std::function<void()> gBusyWork;
LRESULT CALLBACK_BusyProc(HWND h, UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg == WM_USER && gBusyWork) {
        gBusyWork();
        return 0;
    }
    return DefWindowProc(h, msg, wp, lp);
}
} // namespace

// Loops that wait on time inside a handler run on the virtual clock as on the real one:
// a peek that finds nothing, Sleep and a timed wait for messages move the clock on, so
// timers fall due meanwhile and the loop ends when the user acts.
TEST_F(WindowLayer, LoopsWaitingOnTimeInsideAHandlerMoveTheVirtualClock)
{
    WNDCLASS wc{};
    wc.lpfnWndProc = CALLBACK_BusyProc;
    wc.lpszClassName = "UiTestBusy";
    RegisterClass(&wc);
    HWND w = CreateWindowEx(0, "UiTestBusy", "busy", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr,
                            HInstance, nullptr);
    RunUntilIdle();
    auto run = [&](std::function<void()> work) {
        gBusyWork = std::move(work);
        PostMessage(w, WM_USER, 0, 0);
        RunUntilIdle();
        gBusyWork = nullptr;
    };

    // An auto-scroll: a step every 200 ms while no mouse message waits for the window;
    // the user releases the button after a second.
    std::vector<DWORD> steps;
    DWORD start = GetTickCount();
    AfterTime(1000, [] { InjectMouseButton(MouseButton::Left, false, {50, 50}); });
    run([&] {
        DWORD last = GetTickCount();
        MSG m;
        for (Integer guard = 0; guard < 100000 && !PeekMessage(&m, w, WM_MOUSEFIRST, WM_MOUSELAST, PM_NOREMOVE); ++guard)
            if (GetTickCount() - last >= 200) {
                last = GetTickCount();
                steps.push_back(last - start);
            }
    });
    EXPECT_EQ(steps, (std::vector<DWORD>{200, 400, 600, 800, 1000}));

    // Sleeping lets the timers fall due: the loop that sleeps and dispatches sees them.
    Integer fired = 0;
    SetTimer(w, 1, 250, [](HWND, UINT, UINT_PTR, DWORD) {});
    start = GetTickCount();
    run([&] {
        for (Integer i = 0; i < 5; ++i) {
            Sleep(100);
            MSG m;
            while (PeekMessage(&m, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE)) ++fired;
        }
    });
    KillTimer(w, 1);
    EXPECT_GE(GetTickCount() - start, 500u);
    EXPECT_EQ(fired, 1);   // due at 250, seen at 300; next due at 550

    // A timed wait ends at its time, or at the first timer when it waits for timers.
    std::vector<std::pair<DWORD, DWORD>> waits;   // result, milliseconds waited
    run([&] {
        auto wait = [&](DWORD timeout, DWORD mask) {
            DWORD before = GetTickCount();
            DWORD r = MsgWaitForMultipleObjects(0, nullptr, FALSE, timeout, mask);
            waits.push_back({r, GetTickCount() - before});
        };
        wait(300, QS_ALLINPUT);
        SetTimer(w, 2, 100, nullptr);
        wait(300, QS_TIMER);
        KillTimer(w, 2);
        PostMessage(w, WM_USER + 1, 0, 0);
        wait(300, QS_POSTMESSAGE);
    });
    EXPECT_EQ(waits, (std::vector<std::pair<DWORD, DWORD>>{{WAIT_TIMEOUT, 300}, {WAIT_OBJECT_0, 100}, {WAIT_OBJECT_0, 0}}));
    EXPECT_EQ(MsgWaitForMultipleObjects(1, nullptr, FALSE, 0, QS_ALLINPUT), WAIT_FAILED);
    DestroyWindow(w);
}

namespace {
std::vector<HWND> gTimerCalls;
void CALLBACK_NoteTimer(HWND wnd, UINT, UINT_PTR, DWORD) { gTimerCalls.push_back(wnd); }
} // namespace

TEST_F(WindowLayer, ATimerWithACallbackRunsItWithOrWithoutAWindow)
{
    HWND w = Make("w", WS_POPUP, Bounds(0, 0, 10, 10));
    gTimerCalls.clear();
    auto proc = reinterpret_cast<TIMERPROC>(&CALLBACK_NoteTimer);
    UINT_PTR threadTimer = SetTimer(nullptr, 0, 40, proc);
    ASSERT_NE(threadTimer, 0u);
    SetTimer(w, 7, 40, proc);
    log.clear();
    Advance(45);
    EXPECT_EQ(gTimerCalls, (std::vector<HWND>{nullptr, w}));
    EXPECT_TRUE(log.empty());   // the callback, not the window procedure, hears them

    // The thread timer set again under its id restarts: one timer, counting afresh.
    gTimerCalls.clear();
    Advance(30);
    EXPECT_EQ(SetTimer(nullptr, threadTimer, 40, proc), threadTimer);
    Advance(35);
    EXPECT_EQ(gTimerCalls, (std::vector<HWND>{w}));
    Advance(5);
    EXPECT_EQ(gTimerCalls, (std::vector<HWND>{w, nullptr}));
    KillTimer(nullptr, threadTimer);
    KillTimer(w, 7);
    Advance(80);
    EXPECT_EQ(gTimerCalls.size(), 2u);
}

TEST_F(WindowLayer, AnAdvanceWithoutTheRobotFiresEachDueTimerOnce)
{
    HWND w = Make("w", WS_POPUP, Bounds(0, 0, 10, 10));
    SetTimer(w, 1, 10, nullptr);
    log.clear();
    platform.Clock().Advance(95);   // due nine times over: one WM_TIMER, as Windows coalesces
    RunUntilIdle();
    EXPECT_EQ(log, (std::vector<std::string>{"w:timer1"}));
}

TEST_F(WindowLayer, InvalidAreasMergeAndPaintingStaysInsideThem)
{
    HWND w = Make("w", WS_POPUP | WS_VISIBLE, Bounds(0, 0, 40, 30));
    RunUntilIdle();
    RECT a = Rect(2, 2, 6, 6), b = Rect(10, 3, 14, 8);
    InvalidateRect(w, &a, false);
    InvalidateRect(w, &b, false);
    RECT box;
    ASSERT_TRUE(GetUpdateRect(w, &box, false));
    EXPECT_EQ(box, Rect(2, 2, 14, 8));
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(w, &ps);
    EXPECT_EQ(ps.rcPaint, Rect(2, 2, 14, 8));
    RECT all = Rect(0, 0, 40, 30);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(dc, &all, red);   // lands only inside the two invalid rectangles
    EndPaint(w, &ps);
    DeleteObject(red);
    EXPECT_FALSE(GetUpdateRect(w, &box, false));
    Picture p = SnapshotWindow(w);
    EXPECT_EQ(p.At(3, 3), 0xFF0000u);
    EXPECT_EQ(p.At(12, 7), 0xFF0000u);
    EXPECT_NE(p.At(8, 4), 0xFF0000u);   // between the two: the union box, but not invalid
}

TEST_F(WindowLayer, AHiddenWindowGetsItsPixelsWhenItFirstShowsAtTheSizeItShowsAt)
{
    HWND w = Make("w", WS_POPUP, Bounds(10, 10, 60, 40));
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    RECT all = Rect(0, 0, 400, 300);
    // Before it shows, its DCs measure text and draw nothing.
    HDC dc = GetDC(w);
    ASSERT_NE(dc, nullptr);
    SIZE extent{};
    EXPECT_TRUE(GetTextExtentPoint32(dc, "Total", 5, &extent));
    EXPECT_GT(extent.cx, 0);
    FillRect(dc, &all, red);
    SetWindowPos(w, nullptr, 0, 0, 300, 200, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    FillRect(dc, &all, red);   // a DC made before the window shows stays harmless
    EXPECT_EQ(WindowSurface(w).pixels, nullptr);

    ShowWindow(w, SW_SHOWNOACTIVATE);
    SurfaceView v = WindowSurface(w);
    ASSERT_NE(v.pixels, nullptr);
    EXPECT_EQ(v.width, 300);
    EXPECT_EQ(v.height, 200);
    Picture p = SnapshotWindow(w);
    const uint32_t window = ToPixel(GetSysColor(COLOR_WINDOW));
    EXPECT_EQ(p.At(0, 0), window);
    EXPECT_EQ(p.At(299, 199), window);
    FillRect(dc, &all, red);
    ReleaseDC(w, dc);

    // Drawn on once it shows; hidden again it keeps its pixels.
    HDC shown = GetDC(w);
    FillRect(shown, &all, red);
    ReleaseDC(w, shown);
    EXPECT_EQ(SnapshotWindow(w).At(150, 100), 0xFF0000u);
    ShowWindow(w, SW_HIDE);
    EXPECT_EQ(WindowSurface(w).pixels, v.pixels);
    DeleteObject(red);
    DestroyWindow(w);
}

TEST_F(WindowLayer, ScrollWindowExMovesPixelsAndInvalidatesTheUncoveredStrip)
{
    HWND w = Make("w", WS_POPUP | WS_VISIBLE, Bounds(0, 0, 20, 40));
    RunUntilIdle();
    // Row y gets colour y, so moved rows can be told apart.
    HDC dc = GetDC(w);
    for (Integer y = 0; y < 40; ++y) {
        RECT r = Rect(0, y, 20, y + 1);
        HBRUSH b = CreateSolidBrush(RGB(y, 0, 0));
        FillRect(dc, &r, b);
        DeleteObject(b);
    }
    ReleaseDC(w, dc);
    RECT updated;
    Integer kind = ScrollWindowEx(w, 0, -10, nullptr, nullptr, nullptr, &updated, SW_INVALIDATE);
    EXPECT_EQ(kind, SIMPLEREGION);
    EXPECT_EQ(updated, Rect(0, 30, 20, 40));
    RECT pending;
    ASSERT_TRUE(GetUpdateRect(w, &pending, false));
    EXPECT_EQ(pending, Rect(0, 30, 20, 40));
    Window* win = WindowOf(w);
    auto px = [&](Integer x, Integer y) { return win->pixels[size_t(y) * size_t(win->stride) + size_t(x)]; };
    EXPECT_EQ(px(5, 0), 0x0A0000u);    // row 10 moved to row 0
    EXPECT_EQ(px(5, 29), 0x270000u);   // row 39 moved to row 29
}

// A resized window repaints what its class asks for: without CS_HREDRAW and CS_VREDRAW
// only the strips the growth uncovered, with them the whole client area. A moved child
// keeps its pixels, and its parent paints the place it left.
TEST_F(WindowLayer, MovingAndSizingRepaintOnlyWhatTheClassAndTheUncoveredPartsNeed)
{
    WNDCLASS wc;
    if (!GetClassInfo(HInstance, "UiTestRedraw", &wc)) {
        wc = WNDCLASS{};
        wc.style = CS_HREDRAW | CS_VREDRAW;
        wc.lpfnWndProc = CALLBACK_LoggingProc;
        wc.hbrBackground = reinterpret_cast<HBRUSH>(uintptr_t(COLOR_WINDOW + 1));
        wc.lpszClassName = "UiTestRedraw";
        RegisterClass(&wc);
    }
    HWND parent = Make("p", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, Bounds(0, 0, 300, 200));
    auto updateRects = [](HWND h) {
        HRGN rgn = CreateRectRgn(0, 0, 0, 0);
        GetUpdateRgn(h, rgn, false);
        std::vector<TRect> rects = RegionOf(rgn)->rgn.Rects();
        DeleteObject(rgn);
        return rects;
    };
    struct Case {
        const char* cls;
        TSize to;
        std::vector<TRect> update;
    };
    const Case cases[] = {
        {"UiTestLogger", {110, 50}, {Rect(100, 0, 110, 50)}},
        {"UiTestLogger", {100, 60}, {Rect(0, 50, 100, 60)}},
        {"UiTestLogger", {110, 60}, {Rect(100, 0, 110, 50), Rect(0, 50, 110, 60)}},
        {"UiTestLogger", {90, 40}, {}},
        {"UiTestRedraw", {110, 50}, {Rect(0, 0, 110, 50)}},
        {"UiTestRedraw", {100, 60}, {Rect(0, 0, 100, 60)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.cls) + " to " + std::to_string(c.to.cx) + "x" + std::to_string(c.to.cy));
        HWND child = CreateWindowEx(0, c.cls, "c", WS_CHILD | WS_VISIBLE, 10, 10, 100, 50, parent, nullptr,
                                    HInstance, nullptr);
        RunUntilIdle();
        SetWindowPos(child, nullptr, 0, 0, c.to.cx, c.to.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        EXPECT_EQ(updateRects(child), c.update);
        DestroyWindow(child);
    }

    HWND child = Make("c", WS_CHILD | WS_VISIBLE, Bounds(10, 10, 100, 50), parent);
    RunUntilIdle();
    FillClient(child, RGB(255, 0, 0));
    MoveWindow(child, 40, 30, 100, 50, true);
    EXPECT_TRUE(updateRects(child).empty());
    EXPECT_EQ(updateRects(parent), (std::vector<TRect>{Rect(10, 10, 110, 30), Rect(10, 30, 40, 60)}));
    Window* root = WindowOf(parent);
    auto px = [&](Integer x, Integer y) { return root->pixels[size_t(y) * size_t(root->stride) + size_t(x)] & 0xFFFFFF; };
    EXPECT_EQ(px(40, 30), 0xFF0000u);
    EXPECT_EQ(px(139, 79), 0xFF0000u);
}

// What is drawn on the screen DC reaches each window where no window in front covers
// the screen (drop markers, drag bars drawn by exclusive-or: drawn twice, they are gone).
TEST_F(WindowLayer, DrawingOnTheScreenReachesTheWindowsUnderIt)
{
    HWND back = Make("back", WS_POPUP | WS_VISIBLE, Bounds(0, 0, 100, 100));
    HWND front = Make("front", WS_POPUP | WS_VISIBLE, Bounds(50, 50, 100, 100));
    RunUntilIdle();
    FillClient(back, RGB(200, 0, 0));
    FillClient(front, RGB(0, 0, 200));
    auto px = [](HWND h, Integer x, Integer y) {
        Window* w = WindowOf(h);
        return w->pixels[size_t(y) * size_t(w->stride) + size_t(x)] & 0xFFFFFF;
    };
    HDC screen = GetDC(nullptr);
    // A marker across both windows, combined with the screen by exclusive-or.
    HDC mem = CreateCompatibleDC(screen);
    HBITMAP marker = CreateCompatibleBitmap(screen, 20, 20);
    HGDIOBJ old = SelectObject(mem, marker);
    RECT m = Rect(0, 0, 20, 20);
    HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
    FillRect(mem, &m, white);
    BitBlt(screen, 40, 40, 20, 20, mem, 0, 0, SRCINVERT);
    ReleaseDC(nullptr, screen);
    EXPECT_EQ(px(back, 45, 45), 0x37FFFFu);    // red inverted
    EXPECT_EQ(px(back, 55, 55), 0xC80000u);    // under the front window: untouched
    EXPECT_EQ(px(front, 5, 5), 0xFFFF37u);     // blue inverted
    EXPECT_EQ(px(front, 15, 15), 0x0000C8u);   // beyond the marker

    screen = GetDC(nullptr);
    BitBlt(screen, 40, 40, 20, 20, mem, 0, 0, SRCINVERT);
    ReleaseDC(nullptr, screen);
    EXPECT_EQ(px(back, 45, 45), 0xC80000u);
    EXPECT_EQ(px(front, 5, 5), 0x0000C8u);
    SelectObject(mem, old);
    DeleteObject(marker);
    DeleteObject(white);
    DeleteDC(mem);
}

// The screen DC, mostly used to measure text and to make bitmaps that match the screen,
// shows the desktop's colour where nothing was drawn on it, measures as a memory DC does
// and makes 32-bit bitmaps.
TEST_F(WindowLayer, TheScreenDCShowsTheDesktopMeasuresAndMakesScreenBitmaps)
{
    HDC screen = GetDC(nullptr);
    HDC mem = CreateCompatibleDC(nullptr);
    SIZE onScreen{}, inMemory{};
    GetTextExtentPoint32(screen, "收银 Till", 9, &onScreen);
    GetTextExtentPoint32(mem, "收银 Till", 9, &inMemory);
    EXPECT_EQ(onScreen.cx, inMemory.cx);
    EXPECT_EQ(onScreen.cy, inMemory.cy);
    HBITMAP matching = CreateCompatibleBitmap(screen, 4, 4);
    BITMAP info{};
    GetObject(matching, sizeof info, &info);
    EXPECT_EQ(info.bmBitsPixel, 32);
    DeleteObject(matching);
    EXPECT_EQ(GetPixel(screen, 7, 9), GetSysColor(COLOR_BACKGROUND));
    EXPECT_EQ(GetDeviceCaps(screen, HORZRES), GetSystemMetrics(SM_CXSCREEN));
    ReleaseDC(nullptr, screen);
    DeleteDC(mem);
}

TEST_F(WindowLayer, ChildWindowsAreClippedOutOfAParentThatAsksForIt)
{
    for (bool clip : {true, false}) {
        SCOPED_TRACE(clip ? "WS_CLIPCHILDREN" : "no clipping");
        HWND parent = Make("p", WS_POPUP | WS_VISIBLE | (clip ? DWORD(WS_CLIPCHILDREN) : 0u), Bounds(0, 0, 40, 40));
        HWND child = Make("c", WS_CHILD | WS_VISIBLE, Bounds(10, 10, 10, 10), parent);
        RunUntilIdle();
        HDC dc = GetDC(parent);
        RECT all = Rect(0, 0, 40, 40);
        HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
        FillRect(dc, &all, red);
        DeleteObject(red);
        ReleaseDC(parent, dc);
        Picture p = SnapshotWindow(parent);
        EXPECT_EQ(p.At(15, 15) == 0xFF0000u, !clip);
        EXPECT_EQ(p.At(5, 5), 0xFF0000u);
        DestroyWindow(parent);
        EXPECT_FALSE(IsWindow(child));
    }
}

// The area a window may draw on, against a pixel-by-pixel reading of the rules: inside
// its client area and its parents', outside the visible windows above it and above its
// parents, and (when asked) outside its visible children. Many overlapping, nested,
// hidden and far-off windows.
TEST_F(WindowLayer, VisibleAreaFollowsTheWindowsAboveAndBelow)
{
    HWND top = Make("top", WS_POPUP | WS_VISIBLE | WS_BORDER, Bounds(0, 0, 64, 56));
    std::vector<HWND> all;
    unsigned seed = 56;
    auto next = [&](unsigned n) { seed = seed * 1103515245u + 12345u; return Integer((seed >> 16) % n); };
    for (int i = 0; i < 24; ++i) {
        DWORD style = WS_CHILD | (next(5) ? DWORD(WS_VISIBLE) : 0u) | (i % 7 == 3 ? DWORD(WS_BORDER) : 0u);
        all.push_back(Make(Format("c%d", {i}), style, Bounds(next(70) - 6, next(62) - 6, 3 + next(20), 3 + next(20)), top));
    }
    for (int i = 0; i < 6; ++i)   // grandchildren of a bordered child, some reaching outside it
        all.push_back(Make(Format("g%d", {i}), WS_CHILD | WS_VISIBLE, Bounds(next(20) - 4, next(20) - 4, 2 + next(12), 2 + next(12)), all[3]));
    RunUntilIdle();
    auto windowRect = [](const Window* w) {
        TPoint o = OffsetInRoot(w);
        return Bounds(o.X, o.Y, w->rect.Width(), w->rect.Height());
    };
    auto clientRect = [](const Window* w) {
        TPoint o = OffsetInRoot(w);
        return Bounds(o.X + w->client.Left, o.Y + w->client.Top, w->client.Width(), w->client.Height());
    };
    auto inside = [](const TRect& r, Integer x, Integer y) { return x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom; };
    all.push_back(top);
    for (HWND h : all) {
        const Window* w = WindowOf(h);
        for (bool siblings : {false, true})
            for (bool children : {false, true}) {
                Region got = VisibleArea(w, false, siblings, children);
                for (Integer y = -2; y < 60; ++y)
                    for (Integer x = -2; x < 68; ++x) {
                        bool expected = x >= 0 && y >= 0 && x < 64 && y < 56 && inside(clientRect(w), x, y);
                        for (const Window* c = w; expected && c->IsChild(); c = c->parent) {
                            expected = inside(clientRect(c->parent), x, y);
                            if (c == w && !siblings) continue;
                            for (const Window* s : c->parent->children) {
                                if (s == c) break;
                                if ((s->style & WS_VISIBLE) && inside(windowRect(s), x, y)) expected = false;
                            }
                        }
                        if (children)
                            for (const Window* k : w->children)
                                if ((k->style & WS_VISIBLE) && inside(windowRect(k), x, y)) expected = false;
                        ASSERT_EQ(got.Contains(x, y), expected) << Name(h) << " " << siblings << children << " at " << x << "," << y;
                    }
            }
    }
}

TEST_F(WindowLayer, DestroyingAParentTellsItFirstAndFreesItLast)
{
    HWND p = Make("p", WS_POPUP, Bounds(0, 0, 40, 40));
    Make("c", WS_CHILD, Bounds(0, 0, 10, 10), p);
    log.clear();
    DestroyWindow(p);
    EXPECT_EQ(log, (std::vector<std::string>{"p:destroy", "c:destroy", "c:ncdestroy", "p:ncdestroy"}));
}

TEST_F(WindowLayer, FocusMovesWithKillFocusBeforeSetFocus)
{
    HWND top = Make("top", WS_POPUP | WS_VISIBLE, Bounds(0, 0, 100, 100));
    HWND a = Make("a", WS_CHILD | WS_VISIBLE, Bounds(0, 0, 10, 10), top);
    HWND b = Make("b", WS_CHILD | WS_VISIBLE, Bounds(20, 0, 10, 10), top);
    SetFocus(a);
    log.clear();
    EXPECT_EQ(SetFocus(b), a);
    EXPECT_EQ(log, (std::vector<std::string>{"a:killfocus", "b:setfocus"}));
    EXPECT_EQ(GetFocus(), b);
    // Disabling the focused window takes the focus away from it.
    EnableWindow(b, false);
    EXPECT_EQ(GetFocus(), nullptr);
}

// The program's top-level windows, hidden ones too, hear when the activation comes to the
// program (before the window activated hears of it) and when it leaves it (after the
// window left hears of it); moving between the program's windows tells them nothing.
TEST_F(WindowLayer, EveryTopLevelWindowHearsWhenTheActivationComesToTheProgramOrLeavesIt)
{
    WNDCLASS wc{};
    wc.lpfnWndProc = [](HWND h, UINT msg, WPARAM wp, LPARAM lp) -> LRESULT {
        if (gLog && msg == WM_ACTIVATEAPP) gLog->push_back(Name(h) + ":app" + std::to_string(wp));
        if (gLog && msg == WM_ACTIVATE) gLog->push_back(Name(h) + ":activate" + std::to_string(LOWORD(wp)));
        return DefWindowProc(h, msg, wp, lp);
    };
    wc.lpszClassName = "UiTestActivation";
    RegisterClass(&wc);
    auto make = [&](const std::string& name, Integer left) {
        HWND h = CreateWindowEx(0, "UiTestActivation", name.c_str(), WS_POPUP, left, 0, 50, 50, nullptr, nullptr,
                                HInstance, nullptr);
        Names()[h] = name;
        return h;
    };
    HWND a = make("a", 0), b = make("b", 60);
    make("hidden", 120);
    using Log = std::vector<std::string>;
    const struct {
        const char* step;
        std::function<void()> act;
        Log heard;
        HWND active;
    } steps[] = {
        {"a shown", [&] { ShowWindow(a, SW_SHOW); }, {"a:app1", "b:app1", "hidden:app1", "a:activate1"}, a},
        {"b shown", [&] { ShowWindow(b, SW_SHOW); }, {"a:activate0", "b:activate1"}, b},
        {"b minimized", [&] { ShowWindow(b, SW_MINIMIZE); }, {"b:activate0", "a:activate1"}, a},
        {"a minimized, the last one", [&] { ShowWindow(a, SW_MINIMIZE); },
         {"a:activate0", "a:app0", "b:app0", "hidden:app0"}, nullptr},
        {"b restored", [&] { ShowWindow(b, SW_RESTORE); }, {"a:app1", "b:app1", "hidden:app1", "b:activate1"}, b},
        {"a brought to the front", [&] { SetForegroundWindow(a); }, {"b:activate0", "a:activate1"}, a},
        {"b hidden, then a", [&] { ShowWindow(b, SW_HIDE); ShowWindow(a, SW_HIDE); },
         {"a:activate0", "a:app0", "b:app0", "hidden:app0"}, nullptr},
    };
    // The windows hear it in their order on the screen, which is not the point here.
    auto windowsInNameOrder = [](Log heard) {
        for (auto run = heard.begin(); run != heard.end();) {
            auto isApp = [](const std::string& e) { return e.find(":app") != std::string::npos; };
            auto end = std::find_if_not(run, heard.end(), isApp);
            std::sort(run, end);
            run = end == run ? run + 1 : end;
        }
        return heard;
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.step);
        log.clear();
        s.act();
        EXPECT_EQ(windowsInNameOrder(log), s.heard);
        EXPECT_EQ(GetActiveWindow(), s.active);
    }
}

TEST_F(WindowLayer, MouseInputGoesToTheWindowUnderItOrToTheCapture)
{
    HWND top = Make("top", WS_POPUP | WS_VISIBLE, Bounds(100, 100, 200, 100));
    HWND child = Make("c", WS_CHILD | WS_VISIBLE, Bounds(50, 20, 40, 30), top);
    RunUntilIdle();
    log.clear();
    ClickAt({160, 130});
    EXPECT_EQ(log, (std::vector<std::string>{"c:move 10,10", "c:ldown 10,10", "c:lup"}));

    // Captured, the child hears about moves far outside itself, in its own coordinates.
    log.clear();
    SetCapture(child);
    MoveMouse({110, 105});
    EXPECT_EQ(log, (std::vector<std::string>{"c:move -40,-15"}));
    log.clear();
    ReleaseCapture();
    EXPECT_EQ(log, (std::vector<std::string>{"c:capturechanged"}));

    // Two presses inside the double-click time make a double-click (CS_DBLCLKS).
    platform.Clock().Advance(1000);
    log.clear();
    ClickAt({160, 130});
    platform.Clock().Advance(100);
    ClickAt({160, 130});
    EXPECT_EQ(log, (std::vector<std::string>{"c:move 10,10", "c:ldown 10,10", "c:lup", "c:ldbl", "c:lup"}));
}

TEST_F(WindowLayer, KeysBecomeCharactersAndDoubleByteTextArrivesAsTwoChars)
{
    HWND w = Make("w", WS_POPUP | WS_VISIBLE, Bounds(0, 0, 10, 10));
    SetFocus(w);
    log.clear();
    TypeText("aA1!");
    std::vector<std::string> chars;
    for (const std::string& s : log)
        if (s.rfind("w:char", 0) == 0) chars.push_back(s.substr(6));
    EXPECT_EQ(chars, (std::vector<std::string>{"97", "65", "49", "33"}));

    log.clear();
    TypeText("中");   // CP936 D6 D0: lead byte, then trail byte
    EXPECT_EQ(log, (std::vector<std::string>{"w:char214", "w:char208"}));

    // Key messages carry the scan code, the extended-key flag and the transition bits.
    std::vector<MSG> keys;
    Application->OnMessage = TMessageEvent([&](TMsg& m, bool&) {
        if (m.message == WM_KEYDOWN || m.message == WM_KEYUP) keys.push_back(m);
    });
    PressKey(VK_LEFT);
    Application->OnMessage.Clear();
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0].lParam, LPARAM(0x014B0001));
    EXPECT_EQ(keys[1].lParam, LPARAM(0xC14B0001));

    // Ctrl+letter gives the control character; GetKeyState follows the messages.
    log.clear();
    PressKey('C', {ssCtrl});
    EXPECT_NE(std::find(log.begin(), log.end(), "w:char3"), log.end());
    EXPECT_GE(GetKeyState(VK_CONTROL), 0);
}

// Logs each WM_VSCROLL code, with the thumb position for thumb codes; a track position
// (what windows with ranges beyond 16 bits read) that differs from it is logged too.
LRESULT ScrollLogProc(HWND h, UINT msg, WPARAM wp, LPARAM lp)
{
    if ((msg == WM_VSCROLL) && gLog) {
        bool thumb = LOWORD(wp) == SB_THUMBTRACK || LOWORD(wp) == SB_THUMBPOSITION;
        std::string entry = std::to_string(LOWORD(wp));
        if (thumb) {
            entry += "@" + std::to_string(HIWORD(wp));
            SCROLLINFO si;
            si.fMask = SIF_TRACKPOS;
            GetScrollInfo(h, SB_VERT, &si);
            if (si.nTrackPos != Integer(HIWORD(wp))) entry += " track " + std::to_string(si.nTrackPos);
        }
        gLog->push_back(entry);
    }
    return DefWindowProc(h, msg, wp, lp);
}

// A shown 100 x 116 window that logs its scroll messages (ScrollLogProc).
HWND MakeScrollLogger()
{
    WNDCLASS wc;
    wc.lpfnWndProc = ScrollLogProc;
    wc.lpszClassName = "UiTestScroller";
    RegisterClass(&wc);
    return CreateWindowEx(0, "UiTestScroller", "", WS_POPUP | WS_VISIBLE, 0, 0, 100, 116, nullptr, nullptr, HInstance,
                          nullptr);
}

TEST_F(WindowLayer, ScrollBarsAppearWithARangeAndAreDrivenByTheMouse)
{
    HWND w = MakeScrollLogger();
    RECT client;
    GetClientRect(w, &client);
    EXPECT_EQ(client.Right, 100);
    SCROLLINFO si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    si.nMin = 0;
    si.nMax = 99;
    si.nPage = 20;
    si.nPos = 200;   // clamped to nMax - nPage + 1
    EXPECT_EQ(SetScrollInfo(w, SB_VERT, &si, true), 80);
    GetClientRect(w, &client);
    EXPECT_EQ(client.Right, 100 - GetSystemMetrics(SM_CXVSCROLL));
    SetScrollPos(w, SB_VERT, 0, true);
    RunUntilIdle();

    // The state of each bar: shown or not, usable or not.
    auto state = [w](LONG bar) {
        SCROLLBARINFO info;
        EXPECT_TRUE(GetScrollBarInfo(w, bar, &info));
        return info.rgstate[0];
    };
    EXPECT_EQ(state(OBJID_VSCROLL), 0u);
    EXPECT_EQ(state(OBJID_HSCROLL), STATE_SYSTEM_INVISIBLE);
    EnableScrollBar(w, SB_VERT, ESB_DISABLE_BOTH);
    EXPECT_EQ(state(OBJID_VSCROLL), STATE_SYSTEM_UNAVAILABLE);
    EnableScrollBar(w, SB_VERT, ESB_ENABLE_BOTH);

    // The down arrow: one step, then after the delay it repeats every 50 ms, and the
    // release ends the scroll.
    log.clear();
    MouseDown({92, 108});
    Advance(499);
    MouseUp({92, 108});
    EXPECT_EQ(log, (std::vector<std::string>{"1", "1", "1", "8"}));

    // Dragging the thumb reports the track position, then the final position.
    log.clear();
    DragMouse({92, 20}, {92, 60}, 2);
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(log.back(), "8");
    EXPECT_EQ(log[log.size() - 2].substr(0, 2), "4@");
    EXPECT_EQ(log.front().substr(0, 2), "5@");
    for (const std::string& entry : log) EXPECT_EQ(entry.find("track"), std::string::npos) << entry;
    Integer finalPos = std::stoi(log[log.size() - 2].substr(2));
    EXPECT_GT(finalPos, 30);
    EXPECT_LE(finalPos, 80);

    // The bar is drawn in the frame: face-coloured arrows, the thumb where the position says.
    SetScrollPos(w, SB_VERT, 0, true);
    Picture pic = SnapshotWindow(w);
    EXPECT_EQ(pic.At(87, 103), ToPixel(GetSysColor(COLOR_BTNFACE)));   // inside the down arrow
    EXPECT_EQ(pic.At(88, 24), ToPixel(GetSysColor(COLOR_BTNFACE)));    // the thumb at the top
    EXPECT_NE(pic.At(88, 80), ToPixel(GetSysColor(COLOR_BTNFACE)));    // the track further down
}

// A click on a scroll bar scrolls one step whether its press and release are read one
// by one or arrive together (a quick click, a tap, a click while the program was busy):
// the release ends the scroll in either order, so nothing repeats afterwards.
TEST_F(WindowLayer, AClickOnAScrollBarStepsOnceHoweverItsPressAndReleaseArrive)
{
    HWND w = MakeScrollLogger();
    SCROLLINFO si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    si.nMin = 0;
    si.nMax = 99;
    si.nPage = 20;
    si.nPos = 40;   // the thumb in the middle, track on both sides of it
    SetScrollInfo(w, SB_VERT, &si, true);
    RunUntilIdle();

    struct Part {
        const char* what;
        TPoint at;
        std::vector<std::string> scrolls;
    } parts[] = {
        {"up arrow", {92, 8}, {"0", "8"}},
        {"down arrow", {92, 108}, {"1", "8"}},
        {"track above the thumb", {92, 24}, {"2", "8"}},
        {"track below the thumb", {92, 92}, {"3", "8"}},
        {"thumb", {92, 58}, {"4@40", "8"}},
    };
    struct Delivery {
        const char* what;
        std::function<void(TPoint)> click;
    } deliveries[] = {
        {"read one by one", [](TPoint p) {
             MouseDown(p);
             MouseUp(p);
         }},
        {"queued together", [](TPoint p) {
             InjectMouseMove(p);
             InjectMouseButton(MouseButton::Left, true, p);
             InjectMouseButton(MouseButton::Left, false, p);
             RunUntilIdle();
         }},
        {"queued with a move across the bar in between", [](TPoint p) {
             InjectMouseMove(p);
             InjectMouseButton(MouseButton::Left, true, p);
             InjectMouseMove({p.X - 2, p.Y});
             InjectMouseButton(MouseButton::Left, false, {p.X - 2, p.Y});
             RunUntilIdle();
         }},
    };
    for (const Delivery& d : deliveries) {
        for (const Part& p : parts) {
            SCOPED_TRACE(std::string(d.what) + ", " + p.what);
            SetScrollPos(w, SB_VERT, 40, true);
            RunUntilIdle();
            log.clear();
            d.click(p.at);
            Advance(2000);
            EXPECT_EQ(log, p.scrolls);
            EXPECT_EQ(GetKeyState(VK_LBUTTON) & 0x8000, 0);
        }
    }
}

TEST_F(WindowLayer, ClipboardTakesAPictureInItsOwnFormatAndAsABitmap)
{
    TBitmap bitmap;
    bitmap.SetPixelFormat(pf24bit);
    bitmap.SetSize(6, 4);
    bitmap.GetCanvas()->GetBrush()->SetColor(TColor(0x3366CC));
    bitmap.GetCanvas()->FillRect(Rect(0, 0, 6, 4));
    bitmap.GetCanvas()->SetPixels(5, 3, TColor(0x00FF00));
    TJPEGImage jpeg;
    jpeg.Assign(&bitmap);

    // Each picture comes back as the class it went as, with its pixels.
    for (TGraphic* graphic : std::initializer_list<TGraphic*>{&bitmap, &jpeg}) {
        SCOPED_TRACE(graphic->ClassName());
        TPicture copied;
        copied.Assign(graphic);
        Clipboard()->Assign(&copied);
        EXPECT_TRUE(Clipboard()->HasFormat(Word(CF_PICTURE)));
        EXPECT_TRUE(Clipboard()->HasFormat(CF_BITMAP));
        TPicture pasted;
        pasted.Assign(Clipboard());
        ASSERT_NE(pasted.GetGraphic(), nullptr);
        EXPECT_EQ(pasted.GetGraphic()->ClassType(), graphic->ClassType());
        EXPECT_EQ(pasted.GetWidth(), 6);
        EXPECT_EQ(pasted.GetHeight(), 4);
    }
    TPicture fromBitmap;
    Clipboard()->Assign(&bitmap);
    fromBitmap.Assign(Clipboard());
    EXPECT_EQ(fromBitmap.GetBitmap()->GetCanvas()->GetPixels(5, 3), TColor(0x00FF00));

    // A bitmap alone (as other programs leave it): the picture gets a copy and the
    // clipboard keeps its own.
    TBitmap handed;
    handed.Assign(&bitmap);
    Clipboard()->SetAsHandle(CF_BITMAP, handed.ReleaseHandle());
    for (int i = 0; i < 2; ++i) {
        TPicture pasted;
        pasted.Assign(Clipboard());
        EXPECT_EQ(pasted.GetGraphic()->ClassType(), TBitmap::StaticClass());
        EXPECT_EQ(pasted.GetBitmap()->GetCanvas()->GetPixels(0, 0), TColor(0x3366CC));
    }

    // An empty picture empties the clipboard; text is no picture.
    TPicture empty;
    Clipboard()->Assign(&empty);
    EXPECT_EQ(Clipboard()->GetFormatCount(), 0);
    Clipboard()->SetAsText("12.50");
    EXPECT_FALSE(Clipboard()->HasPicture());
    TPicture none;
    EXPECT_THROW(none.Assign(Clipboard()), EClipboardException);
    EXPECT_EQ(none.GetGraphic(), nullptr);
    Clipboard()->Clear();
}

TEST_F(WindowLayer, ClipboardKeepsTextAndMakesTheOtherTextFormat)
{
    Clipboard()->SetAsText("收银 12.50");
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_UNICODETEXT));
    ASSERT_TRUE(OpenClipboard(nullptr));
    HANDLE h = GetClipboardData(CF_UNICODETEXT);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(WideString(static_cast<const char16_t*>(GlobalLock(h))), AnsiToWide("收银 12.50"));
    GlobalUnlock(h);
    EXPECT_FALSE(OpenClipboard(nullptr));   // already open
    CloseClipboard();
    EXPECT_EQ(Clipboard()->GetAsText(), "收银 12.50");

    UINT fmt = RegisterClipboardFormat("Till Basket");
    EXPECT_EQ(RegisterClipboardFormat("till basket"), fmt);
    HGLOBAL data = GlobalAlloc(GMEM_MOVEABLE, 3);
    std::memcpy(GlobalLock(data), "abc", 3);
    GlobalUnlock(data);
    Clipboard()->SetAsHandle(Word(fmt), data);
    EXPECT_TRUE(Clipboard()->HasFormat(Word(fmt)));
    EXPECT_FALSE(Clipboard()->HasFormat(CF_TEXT));   // a new owner's data replaced the text

    // An enhanced metafile handed over is the clipboard's; replacing it deletes it (the
    // leak checker watches).
    TMetafile picture;
    picture.SetWidth(4);
    picture.SetHeight(4);
    {
        TMetafileCanvas canvas(&picture, nullptr);
        canvas.Rectangle(0, 0, 3, 3);
    }
    Clipboard()->SetAsHandle(CF_ENHMETAFILE, HANDLE(picture.ReleaseHandle()));
    EXPECT_TRUE(Clipboard()->HasFormat(CF_ENHMETAFILE));
    Clipboard()->SetAsText("x");
    EXPECT_FALSE(Clipboard()->HasFormat(CF_ENHMETAFILE));
}

TEST_F(WindowLayer, HotKeysArriveAsWmHotKeyAndCannotBeTakenTwice)
{
    HWND w = Make("w", WS_POPUP | WS_VISIBLE, Bounds(0, 0, 10, 10));
    ASSERT_TRUE(RegisterHotKey(w, 5, MOD_ALT, 'O'));
    EXPECT_FALSE(RegisterHotKey(nullptr, 6, MOD_ALT, 'O'));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_HOTKEY_ALREADY_REGISTERED));
    std::vector<MSG> seen;
    Application->OnMessage = TMessageEvent([&](TMsg& m, bool&) {
        if (m.message == WM_HOTKEY) seen.push_back(m);
    });
    PressKey('O', {ssAlt});
    Application->OnMessage.Clear();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].wParam, 5u);
    EXPECT_EQ(HIWORD(uintptr_t(seen[0].lParam)), 'O');
}

TEST_F(WindowLayer, TheFrameAnswersHitTestsAndLeavesTheClientInside)
{
    HWND w = Make("w", WS_OVERLAPPEDWINDOW | WS_VSCROLL | WS_VISIBLE, Bounds(100, 100, 200, 150));
    RECT client;
    GetClientRect(w, &client);
    // 4-pixel sizing frame, 19-pixel caption, 16-pixel scroll bar.
    EXPECT_EQ(client, Rect(0, 0, 200 - 8 - 16, 150 - 8 - 19));
    POINT origin{0, 0};
    ClientToScreen(w, &origin);
    EXPECT_EQ(origin, (POINT{104, 123}));
    struct Case {
        TPoint at;   // window-relative
        Integer hit;
    };
    for (Case c : {Case{{50, 10}, HTCAPTION}, {{186, 12}, HTCLOSE}, {{168, 12}, HTMAXBUTTON}, {{152, 12}, HTMINBUTTON},
                   {{1, 60}, HTLEFT}, {{198, 148}, HTBOTTOMRIGHT}, {{100, 1}, HTTOP}, {{50, 60}, HTCLIENT},
                   {{188, 60}, HTVSCROLL}, {{300, 60}, HTNOWHERE}}) {
        LRESULT hit = SendMessage(w, WM_NCHITTEST, 0, PointToLParam(100 + c.at.X, 100 + c.at.Y));
        EXPECT_EQ(hit, c.hit) << c.at.X << "," << c.at.Y;
    }
    RECT outer = Rect(0, 0, 100, 50);
    AdjustWindowRectEx(&outer, WS_CAPTION | WS_THICKFRAME, false, WS_EX_CLIENTEDGE);
    EXPECT_EQ(outer, Rect(-6, -25, 106, 56));
}

TEST_F(WindowLayer, RedrawLockAndSetRedrawDecideWhatGetsPainted)
{
    HWND p = Make("p", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, Bounds(0, 0, 60, 60));
    HWND c = Make("c", WS_CHILD | WS_VISIBLE, Bounds(10, 10, 20, 20), p);
    RunUntilIdle();
    auto painted = [&] {
        std::vector<std::string> out;
        for (const std::string& s : log)
            if (s.find(":paint") != std::string::npos) out.push_back(s);
        return out;
    };
    struct Case {
        UINT flags;
        std::vector<std::string> expected;
    };
    for (const Case& k : {Case{RDW_INVALIDATE, {"p:paint"}},
                          Case{RDW_INVALIDATE | RDW_ALLCHILDREN, {"p:paint", "c:paint"}},
                          Case{RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_VALIDATE, {}}}) {
        log.clear();
        RedrawWindow(p, nullptr, nullptr, k.flags);
        RunUntilIdle();
        EXPECT_EQ(painted(), k.expected) << k.flags;
    }
    // RDW_UPDATENOW paints before returning, erasing first when asked.
    log.clear();
    RedrawWindow(p, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    EXPECT_EQ(log, (std::vector<std::string>{"p:paint", "p:erase"}));

    // A locked window draws nothing until it is unlocked, then repaints whole.
    ASSERT_TRUE(LockWindowUpdate(p));
    HDC dc = GetDC(c);
    RECT r = Rect(0, 0, 20, 20);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(dc, &r, red);
    ReleaseDC(c, dc);
    EXPECT_NE(SnapshotWindow(c).At(5, 5), 0xFF0000u);
    dc = GetDCEx(c, nullptr, DCX_LOCKWINDOWUPDATE);   // the one who locked may still draw
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    RECT corner = Rect(0, 0, 2, 2);
    FillRect(dc, &corner, blue);
    ReleaseDC(c, dc);
    EXPECT_EQ(SnapshotWindow(c).At(1, 1), 0x0000FFu);
    log.clear();
    LockWindowUpdate(nullptr);
    RunUntilIdle();
    EXPECT_EQ(painted(), (std::vector<std::string>{"p:paint", "c:paint"}));

    // DCX_PARENTCLIP lets a child draw over its parent's whole client area.
    dc = GetDCEx(c, nullptr, DCX_PARENTCLIP);
    RECT beyond = Rect(-10, -10, 40, 40);
    FillRect(dc, &beyond, blue);
    ReleaseDC(c, dc);
    EXPECT_EQ(SnapshotWindow(p).At(2, 2), 0x0000FFu);
    DeleteObject(blue);

    // With redrawing off, invalidating does nothing.
    SendMessage(c, WM_SETREDRAW, FALSE, 0);
    log.clear();
    InvalidateRect(c, nullptr, true);
    RunUntilIdle();
    EXPECT_TRUE(painted().empty());
    SendMessage(c, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(c, nullptr, true);
    RunUntilIdle();
    EXPECT_EQ(painted(), (std::vector<std::string>{"c:paint"}));
    DeleteObject(red);
}

TEST_F(WindowLayer, AWindowCannotBecomeAChildOfItselfOrOfItsOwnChild)
{
    HWND top = Make("top", WS_POPUP | WS_VISIBLE, Bounds(0, 0, 100, 100));
    HWND kid = Make("kid", WS_CHILD | WS_VISIBLE, Bounds(0, 0, 50, 50), top);
    HWND grandKid = Make("grandkid", WS_CHILD | WS_VISIBLE, Bounds(0, 0, 20, 20), kid);
    struct Case {
        HWND wnd, newParent;
    };
    for (Case c : {Case{top, grandKid}, {top, kid}, {kid, kid}, {kid, grandKid}}) {
        SetLastError(0);
        EXPECT_EQ(SetParent(c.wnd, c.newParent), nullptr) << Name(c.wnd) << " into " << Name(c.newParent);
        EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    }
    EXPECT_EQ(GetParent(kid), top);
    EXPECT_EQ(GetParent(grandKid), kid);
    EXPECT_EQ(WindowFromPoint({5, 5}), grandKid);
}

TEST_F(WindowLayer, WindowsAreFoundByPointClassAndTitle)
{
    HWND back = Make("back", WS_POPUP | WS_VISIBLE, Bounds(0, 0, 300, 300));
    HWND front = Make("front", WS_POPUP | WS_VISIBLE, Bounds(100, 100, 100, 100));
    HWND child = Make("child", WS_CHILD | WS_VISIBLE, Bounds(10, 10, 30, 30), front);
    HWND off = Make("off", WS_CHILD | WS_VISIBLE | WS_DISABLED, Bounds(50, 50, 30, 30), front);
    struct Case {
        TPoint p;
        HWND expected;
    };
    for (Case c : {Case{{5, 5}, back}, {{150, 150}, front}, {{115, 115}, child}, {{160, 160}, front}, {{500, 500}, nullptr}})
        EXPECT_EQ(WindowFromPoint(c.p), c.expected) << c.p.X << "," << c.p.Y;
    EXPECT_EQ(ChildWindowFromPoint(front, {55, 55}), off);   // disabled windows count here
    EXPECT_EQ(FindWindow("UiTestLogger", "front"), front);
    EXPECT_EQ(FindWindow(nullptr, "back"), back);
    EXPECT_EQ(FindWindow("NoSuchClass", nullptr), nullptr);
    char name[32];
    GetClassName(child, name, sizeof name);
    EXPECT_STREQ(name, "UiTestLogger");
    SetWindowText(child, "找零");
    char text[4];
    EXPECT_EQ(GetWindowText(child, text, sizeof text), 2);   // room for one double-byte character only
    EXPECT_EQ(GetWindowTextLength(child), 4);
    // A window owned by another stays in front of it when the owner comes to the top.
    HWND owned = Make("owned", WS_POPUP | WS_VISIBLE, Bounds(20, 20, 50, 50), back);
    BringWindowToTop(back);
    EXPECT_EQ(WindowFromPoint({30, 30}), owned);
    SetWindowLong(front, GWL_EXSTYLE, WS_EX_TOPMOST);
    BringWindowToTop(back);
    EXPECT_EQ(WindowFromPoint({150, 150}), front);   // topmost stays above
}

TEST_F(WindowLayer, TheCaretBlinksOnTheClockAndHidesForPainting)
{
    HWND w = Make("w", WS_POPUP | WS_VISIBLE, Bounds(0, 0, 40, 20));
    RunUntilIdle();
    CreateCaret(w, nullptr, 2, 10);
    SetCaretPos(5, 5);
    ShowCaret(w);
    auto at = [&] { return SnapshotWindow(w).At(5, 6); };
    uint32_t on = at();
    Advance(GetCaretBlinkTime());
    uint32_t off = at();
    EXPECT_NE(on, off);
    Advance(GetCaretBlinkTime());
    EXPECT_EQ(at(), on);
    InvalidateRect(w, nullptr, true);   // a repaint must not leave a stale caret behind
    RunUntilIdle();
    EXPECT_EQ(at(), on);
    HideCaret(w);
    EXPECT_EQ(at(), off);
    DestroyCaret();
}

TEST_F(WindowLayer, ABitmapCaretInvertsItsShape)
{
    HWND w = Make("w", WS_POPUP | WS_VISIBLE, Bounds(0, 0, 40, 20));
    RunUntilIdle();
    // A slant: white from the bottom-left to the top-right of a 2 x 3 bitmap.
    HBITMAP shape = CreateBitmap(2, 3, 1, 32, nullptr);
    HDC mem = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(mem, shape);
    SetPixel(mem, 0, 2, RGB(255, 255, 255));
    SetPixel(mem, 0, 1, RGB(255, 255, 255));
    SetPixel(mem, 1, 0, RGB(255, 255, 255));
    SelectObject(mem, old);
    DeleteDC(mem);
    CreateCaret(w, shape, 0, 0);
    DeleteObject(shape);   // the caret keeps its shape
    SetCaretPos(5, 5);
    uint32_t plain = SnapshotWindow(w).At(5, 5);
    ShowCaret(w);
    Picture p = SnapshotWindow(w);
    EXPECT_EQ(p.At(5, 7), ~plain & 0xFFFFFF);
    EXPECT_EQ(p.At(6, 5), ~plain & 0xFFFFFF);
    EXPECT_EQ(p.At(5, 5), plain);
    EXPECT_EQ(p.At(6, 7), plain);
    DestroyCaret();
    EXPECT_EQ(SnapshotWindow(w).At(6, 5), plain);
}

TEST(WindowCursors, CursorsComeFromTheSystemAndFromTheProgramsResources)
{
    PlatformScope platform;
    HCURSOR arrow = LoadCursor(nullptr, IDC_ARROW);
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(LoadCursor(nullptr, IDC_ARROW), arrow);
    EXPECT_NE(LoadCursor(nullptr, IDC_IBEAM), arrow);
    HCURSOR hand = LoadCursor(HInstance, "rpthand");
    ASSERT_NE(hand, nullptr);
    EXPECT_EQ(LoadCursor(HInstance, "RPTHAND"), hand);
    ICONINFO info;
    ASSERT_TRUE(GetIconInfo(hand, &info));
    EXPECT_FALSE(info.fIcon);
    DeleteObject(info.hbmMask);
    DeleteObject(info.hbmColor);
    EXPECT_EQ(LoadCursor(HInstance, "NOSUCHCURSOR"), nullptr);
    const Byte junk[30] = {0, 0, 2, 0, 1, 0};
    EXPECT_EQ(CreateCursorFromResource(junk, sizeof junk), nullptr);
    Screen->SetCursor(crHourGlass);
    EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_WAIT));
}

// A library's cursor stays in the screen's table when the window system starts anew (the
// loaded cursors are freed then and the screen made again).
TEST(WindowCursors, ALibrarysScreenCursorOutlivesARestartOfTheWindowSystem)
{
    constexpr TCursor crLibrary = 150;
    {
        PlatformScope platform;
        plat::RegisterScreenCursor(crLibrary, "rptZOOM");
        EXPECT_EQ(Screen->GetCursors(crLibrary), LoadCursor(HInstance, "RPTZOOM"));
    }
    PlatformScope platform;
    HCURSOR zoom = Screen->GetCursors(crLibrary);
    EXPECT_EQ(zoom, LoadCursor(HInstance, "RPTZOOM"));
    EXPECT_NE(zoom, Screen->GetCursors(crDefault));
    ICONINFO info;
    ASSERT_TRUE(GetIconInfo(zoom, &info));
    DeleteObject(info.hbmMask);
    DeleteObject(info.hbmColor);
    plat::UnregisterScreenCursor(crLibrary);
    EXPECT_EQ(Screen->GetCursors(crLibrary), Screen->GetCursors(crDefault));
}

TEST(WindowSystemInfo, ReportsAClassicNtLook)
{
    struct Case {
        Integer index;
        Integer value;
    };
    for (Case c : {Case{SM_CXSCREEN, 1024}, {SM_CYSCREEN, 768}, {SM_CXVSCROLL, 16}, {SM_CYHSCROLL, 16},
                   {SM_CXBORDER, 1}, {SM_CXEDGE, 2}, {SM_CXFRAME, 4}, {SM_CYCAPTION, 19},
                   {SM_CXDOUBLECLK, 4}, {SM_CXDRAG, 4}, {SM_CXICON, 32}, {SM_CYMENU, 19}}) {
        EXPECT_EQ(GetSystemMetrics(c.index), c.value) << c.index;
    }
    PlatformScope platform;
    MessageBeep(MB_ICONEXCLAMATION);
    Beep(880, 100);
    EXPECT_EQ(BeepCount(), 2);
    EXPECT_GT(Screen->GetFonts()->GetCount(), 0);
    UINT lines = 0;
    ASSERT_TRUE(SystemParametersInfo(SPI_GETWHEELSCROLLLINES, 0, &lines, 0));
    EXPECT_EQ(lines, 3u);
    OSVERSIONINFO v;
    ASSERT_TRUE(GetVersionEx(&v));
    EXPECT_EQ(v.dwPlatformId, DWORD(VER_PLATFORM_WIN32_NT));
    EXPECT_EQ(v.dwMajorVersion * 10 + v.dwMinorVersion, 51u);
}

// The screen's font list holds exactly the faces the font enumeration offers, though it
// is built without measuring them.
TEST(WindowSystemInfo, ScreenFontsAreTheEnumeratedFaces)
{
    PlatformScope platform;
    std::vector<String> enumerated;
    EnumFontFamiliesEx(nullptr, nullptr, [](const LOGFONT* lf, const TEXTMETRIC*, DWORD, LPARAM data) {
        reinterpret_cast<std::vector<String>*>(data)->push_back(lf->lfFaceName);
        return Integer(1);
    }, reinterpret_cast<LPARAM>(&enumerated), 0);
    ASSERT_GT(enumerated.size(), 40u);
    TStrings* fonts = Screen->GetFonts();
    for (const String& face : enumerated) EXPECT_GE(fonts->IndexOf(face), 0) << face;
    for (Integer i = 0; i < fonts->GetCount(); ++i)
        EXPECT_NE(std::find(enumerated.begin(), enumerated.end(), fonts->Get(i)), enumerated.end()) << fonts->Get(i);
    EXPECT_GE(fonts->IndexOf("Arial"), 0);
    EXPECT_GE(fonts->IndexOf("宋体"), 0);
}
}  // namespace

namespace {

// A back end that answers like the headless one and records what the window layer asks
// of a display: polls, hot-key grabs (refusing Alt+P, as if another program held it)
// and the work area (a panel across the top of the screen).
class DisplayProbe : public plat::Backend {
public:
    explicit DisplayProbe(std::unique_ptr<plat::Backend> inner) : inner_(std::move(inner)) {}
    const char* Name() const override { return "probe"; }
    TSize ScreenSize() const override { return inner_->ScreenSize(); }
    bool Wait(Integer timeoutMs) override { return inner_->Wait(timeoutMs); }
    void Poll() override
    {
        ++polls;
        if (onPoll) std::exchange(onPoll, nullptr)();
    }
    bool HotKeyChanged(Cardinal modifiers, Cardinal vk, bool registered) override
    {
        grabs.push_back(std::string(registered ? "grab " : "release ") + std::to_string(modifiers) + "+" +
                        char(vk));
        return !(registered && vk == 'P');
    }
    TRect WorkArea() const override { return Rect(0, 30, 1024, 768); }
    void SurfaceUpdated(HWND wnd, const TRect& area) override { updates.push_back({wnd, area}); }

    Integer polls = 0;
    std::function<void()> onPoll;
    std::vector<std::string> grabs;
    std::vector<std::pair<HWND, TRect>> updates;

private:
    std::unique_ptr<plat::Backend> inner_;
};

} // namespace

TEST_F(WindowLayer, TheDisplayIsPolledByPeeksAskedForHotKeysAndForTheWorkArea)
{
    auto owned = std::make_unique<DisplayProbe>(MakeHeadlessBackend());
    DisplayProbe* probe = owned.get();
    std::unique_ptr<Backend> headless = SetBackend(std::move(owned));
    HWND w = Make("w", WS_OVERLAPPEDWINDOW | WS_VISIBLE, Bounds(100, 100, 200, 150));
    SetFocus(w);

    // A loop that only peeks sees the input the display has ready.
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
    probe->onPoll = [] { InjectKey('A', true); };
    ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, UINT(WM_KEYDOWN));
    EXPECT_EQ(m.wParam, WPARAM('A'));
    InjectKey('A', false);

    // Hot keys are grabbed on the display and given back; a refused grab fails.
    EXPECT_TRUE(RegisterHotKey(w, 1, MOD_ALT, 'O'));
    SetLastError(0);
    EXPECT_FALSE(RegisterHotKey(w, 2, MOD_ALT, 'P'));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_HOTKEY_ALREADY_REGISTERED));
    EXPECT_TRUE(UnregisterHotKey(w, 1));
    EXPECT_FALSE(UnregisterHotKey(w, 2));   // never registered
    EXPECT_TRUE(RegisterHotKey(w, 3, MOD_CONTROL, 'Q'));
    DestroyWindow(w);                         // the window's hot keys go with it
    EXPECT_EQ(probe->grabs, (std::vector<std::string>{"grab 1+O", "grab 1+P", "release 1+O", "grab 2+Q",
                                                      "release 2+Q"}));

    // The work area leaves the panel free, for maximised windows too.
    RECT area;
    ASSERT_TRUE(SystemParametersInfo(SPI_GETWORKAREA, 0, &area, 0));
    EXPECT_EQ(area, Rect(0, 30, 1024, 768));
    HWND big = Make("big", WS_OVERLAPPEDWINDOW | WS_VISIBLE, Bounds(100, 100, 200, 150));
    ShowWindow(big, SW_MAXIMIZE);
    RECT r;
    GetWindowRect(big, &r);
    EXPECT_EQ(r, Rect(0, 30, 1024, 768));
    DestroyWindow(big);
    SetBackend(std::move(headless));
}

// The display is sent the part of a window's surface that changed: the paint of a child
// window, its scrolled or moved pixels, not the whole window; text measured on the
// screen DC changes no window.
TEST_F(WindowLayer, TheDisplayIsSentOnlyThePartOfASurfaceThatChanged)
{
    auto owned = std::make_unique<DisplayProbe>(MakeHeadlessBackend());
    DisplayProbe* probe = owned.get();
    std::unique_ptr<Backend> headless = SetBackend(std::move(owned));
    HWND top = Make("top", WS_POPUP | WS_VISIBLE, Bounds(100, 100, 300, 200));
    HWND child = Make("child", WS_CHILD | WS_VISIBLE, Bounds(20, 30, 50, 40), top);
    RunUntilIdle();
    const TRect childArea = Bounds(20, 30, 50, 40);
    auto onlyInChild = [&](const char* what) {
        SCOPED_TRACE(what);
        EXPECT_FALSE(probe->updates.empty());
        for (const auto& [wnd, area] : probe->updates) {
            EXPECT_EQ(wnd, top);
            TRect inside;
            IntersectRect(inside, area, childArea);
            EXPECT_EQ(inside, area) << area.Left << "," << area.Top << " " << area.Width() << "x" << area.Height();
        }
        probe->updates.clear();
    };
    probe->updates.clear();

    HDC screen = GetDC(nullptr);
    RECT measured = Rect(0, 0, 0, 0);
    DrawText(screen, "Total 12,50", -1, &measured, DT_CALCRECT | DT_SINGLELINE);
    SIZE extent{};
    GetTextExtentPoint32(screen, "Total", 5, &extent);
    ReleaseDC(nullptr, screen);
    EXPECT_GT(measured.Right, 0);
    EXPECT_TRUE(probe->updates.empty());

    InvalidateRect(child, nullptr, TRUE);
    UpdateWindow(child);
    onlyInChild("painted");
    FillClient(child, RGB(0, 200, 0));
    onlyInChild("drawn on its DC");
    ScrollWindow(child, 0, 5, nullptr, nullptr);
    UpdateWindow(child);
    onlyInChild("scrolled");

    // A child moved within its parent: its kept pixels land where it now is, and the
    // parent paints what it left.
    SetWindowPos(child, nullptr, 24, 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    UpdateWindow(top);
    ASSERT_FALSE(probe->updates.empty());
    for (const auto& [wnd, area] : probe->updates) {
        TRect inside;
        IntersectRect(inside, area, Bounds(20, 30, 54, 40));
        EXPECT_EQ(inside, area) << area.Left << "," << area.Top << " " << area.Width() << "x" << area.Height();
    }
    DestroyWindow(top);
    SetBackend(std::move(headless));
}

namespace {

// A subclass that notes the messages it sees under its id; id 9 removes itself when it
// sees WM_USER, and still hands the message on.
LRESULT NotingSubclass(HWND h, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR id, DWORD_PTR)
{
    if (msg == WM_USER) {
        if (gLog) gLog->push_back("sub" + std::to_string(id));
        if (id == 9) RemoveWindowSubclass(h, &NotingSubclass, id);
    }
    return DefSubclassProc(h, msg, wp, lp);
}

WNDPROC gForeignNext = nullptr;
LRESULT ForeignProc(HWND h, UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg == WM_USER && gLog) gLog->push_back("foreign");
    return CallWindowProc(gForeignNext, h, msg, wp, lp);
}

} // namespace

TEST_F(WindowLayer, SubclassesChainNewestFirstAndGoInAnyOrder)
{
    HWND w = Make("w", WS_POPUP, Bounds(0, 0, 20, 20));
    const LONG_PTR own = GetWindowLongPtr(w, GWLP_WNDPROC);
    auto send = [&]() {
        log.clear();
        SendMessage(w, WM_USER, 0, 0);
        return log;
    };
    using Log = std::vector<std::string>;
    ASSERT_TRUE(SetWindowSubclass(w, &NotingSubclass, 1, 0));
    ASSERT_TRUE(SetWindowSubclass(w, &NotingSubclass, 2, 0));
    ASSERT_TRUE(SetWindowSubclass(w, &NotingSubclass, 9, 0));
    ASSERT_TRUE(SetWindowSubclass(w, &NotingSubclass, 1, 5));   // the same entry again
    // The one removing itself still passes the message on, and is gone for the next.
    EXPECT_EQ(send(), (Log{"sub9", "sub2", "sub1", "w:user0"}));
    EXPECT_EQ(send(), (Log{"sub2", "sub1", "w:user0"}));
    EXPECT_FALSE(RemoveWindowSubclass(w, &NotingSubclass, 9));
    // The older one goes first; the window's procedure is back with the last.
    EXPECT_TRUE(RemoveWindowSubclass(w, &NotingSubclass, 1));
    EXPECT_EQ(send(), (Log{"sub2", "w:user0"}));
    EXPECT_TRUE(RemoveWindowSubclass(w, &NotingSubclass, 2));
    EXPECT_EQ(GetWindowLongPtr(w, GWLP_WNDPROC), own);
    EXPECT_EQ(send(), (Log{"w:user0"}));

    // A procedure put in front of the chain keeps calling it after its last subclass went:
    // the chain stays and hands everything to the window's procedure.
    SetWindowSubclass(w, &NotingSubclass, 3, 0);
    gForeignNext = reinterpret_cast<WNDPROC>(SetWindowLongPtr(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ForeignProc)));
    EXPECT_EQ(send(), (Log{"foreign", "sub3", "w:user0"}));
    RemoveWindowSubclass(w, &NotingSubclass, 3);
    EXPECT_EQ(send(), (Log{"foreign", "w:user0"}));
    SetWindowSubclass(w, &NotingSubclass, 4, 0);
    EXPECT_EQ(send(), (Log{"foreign", "sub4", "w:user0"}));

    log.clear();
    DestroyWindow(w);
    EXPECT_EQ(log, (Log{"w:destroy", "w:ncdestroy"}));
    EXPECT_FALSE(RemoveWindowSubclass(w, &NotingSubclass, 4));
}

TEST_F(WindowLayer, MessageObserversSeePressesBeforeDispatchAndEveryActivation)
{
    HWND w = Make("w", WS_POPUP | WS_VISIBLE, Bounds(0, 0, 50, 50));
    std::vector<std::string> seen;
    Integer second = 0;
    Integer first = AddMessageObserver([&](HWND target, Cardinal msg) {
        seen.push_back(Name(target) + ":" + std::to_string(msg) + (log.empty() ? "" : " after " + log.back()));
        RemoveMessageObserver(second);   // one removed meanwhile is not told
    });
    second = AddMessageObserver([&](HWND, Cardinal) { seen.push_back("second"); });
    log.clear();
    ClickAt(TPoint{10, 10});
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front(), "w:" + std::to_string(WM_LBUTTONDOWN) + " after w:move 10,10");
    EXPECT_NE(std::find(log.begin(), log.end(), "w:ldown 10,10"), log.end());
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "second"), 0);
    seen.clear();
    SendMessage(w, WM_NCACTIVATE, FALSE, 0);
    SendMessage(w, WM_USER, 0, 0);
    EXPECT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen.front().substr(0, 5), "w:" + std::to_string(WM_NCACTIVATE));
    RemoveMessageObserver(first);
    EXPECT_EQ(MessageObserverCount(), 0);
}

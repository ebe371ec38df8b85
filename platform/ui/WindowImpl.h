// The inside of the window layer, shared by its source files: window objects behind
// HWND, the window tree and z-order, geometry helpers, the queue's state, timers and
// the device contexts of windows. Nothing outside platform/ui includes this header.
#pragma once

#include "platform/core/LargeBuffers.h"
#include "platform/gfx/Region.h"
#include "platform/ui/WinApi.h"

#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace plat {

// A place and size held to MaxChildReach (Child: of a child window or a control) or, for
// a window of the screen, its place to MaxWindowReach and its size to twice the screen's
// (its pixels are kept whole); a size is never below 0.
TRect HeldWindowRect(bool Child, Integer X, Integer Y, Integer Width, Integer Height);

struct WindowClassEntry {
    String name;
    WNDCLASS wc;
};

struct ScrollBarState {
    Integer min = 0, max = 100, pos = 0, trackPos = 0;
    UINT page = 0;
    UINT disabledArrows = 0;     // ESB_* bits
    bool tracking = false;       // the thumb is being dragged: it shows trackPos
};

struct Window {
    HWND handle = nullptr;
    WindowClassEntry* cls = nullptr;
    WNDPROC proc = nullptr;
    Window* parent = nullptr;          // child windows
    Window* owner = nullptr;           // top-level windows
    std::vector<Window*> children;     // z-order: the top child first
    DWORD style = 0, exStyle = 0;
    TRect rect;                        // screen (top-level) or parent client coordinates
    TRect client;                      // the client area inside the window rectangle
    String text;
    LONG_PTR userData = 0, id = 0;
    HMENU menu = nullptr;
    Region update;                     // client coordinates
    bool erase = false, ncPaint = false, internalPaint = false;
    bool noRedraw = false;             // WM_SETREDRAW FALSE
    ScrollBarState hbar, vbar;
    BYTE alpha = 255;
    COLORREF colorKey = 0;
    DWORD layeredFlags = 0;
    TRect restoreRect;                 // bounds before minimize/maximize
    bool destroying = false;
    bool created = false;              // WM_CREATE has been answered
    bool unicode = false;              // made by CreateWindowExW
    // Top-level windows: their pixels (0x00RRGGBB rows of `stride` pixels). The buffer
    // only grows, so device contexts made on it stay valid while the window is resized.
    LargeVector<uint32_t> pixels;
    Integer surfaceWidth = 0, surfaceHeight = 0;   // the window's size
    Integer stride = 0, capacityHeight = 0;

    bool IsChild() const { return (style & WS_CHILD) != 0 && parent != nullptr; }
    Window* Root();
};

// The window behind a handle, null for unknown or destroyed handles.
Window* WindowOf(HWND wnd);
// Another process's main window (found by its title) stands as a handle far above this
// process's own: the id the running-instance lookup gave. ForeignWindowId answers 0 for
// every other handle.
HWND ForeignWindowHandle(Cardinal id);
Cardinal ForeignWindowId(HWND wnd);
// Copies text into a buffer of maxCount bytes (the terminating zero included); a copy
// that must be shortened stops before a double-byte character rather than cut it.
void CopyText(const String& text, char* buffer, Integer maxCount, Integer& copied);
// Top-level windows, front first.
std::vector<Window*>& TopLevels();
std::vector<Window*> AllWindows();

// Geometry. Window origin: the screen position of the window's top-left corner.
TPoint WindowScreenOrigin(const Window* w);
TPoint ClientScreenOrigin(const Window* w);
// Offset of the window's top-left corner on its top-level window's surface.
TPoint OffsetInRoot(const Window* w);
// Shown, and every parent shown.
bool IsShowing(const Window* w);
// The part of the window (client area or whole window) that can be drawn on, in
// surface coordinates of its top-level window, after clipping by parents and, as asked,
// by siblings above and children.
Region VisibleArea(const Window* w, bool wholeWindow, bool clipSiblings, bool clipChildren);
// Recomputes the client rectangle through WM_NCCALCSIZE.
void RecalcClient(Window* w);
// Resizes a top-level window's surface to its rectangle; a window that has not shown
// yet has none.
void SyncSurface(Window* w);

// Painting (Paint.cpp).
void InvalidateClient(Window* w, const Region& rgn, bool erase, bool allChildren);
void InvalidateFrame(Window* w);
// The first window needing WM_PAINT, front to back and parents first; null when none.
Window* NextWindowToPaint();
// The same within one window and its children.
Window* NextWindowToPaint(Window* w);
// A DC on the window's client area (or whole window), clipped as asked.
HDC MakeWindowDC(Window* w, bool wholeWindow, bool clipSiblings, bool clipChildren,
                 const Region* extra, bool ignoreLock);
// A top-level surface got a new buffer: device contexts still drawing on the old one
// draw nothing from now on.
void SurfaceMoved(Window* root);
// Tells the back end which part of a top-level surface changed.
void SurfaceChanged(Window* root, const TRect& area);
// Copies pixels within a top-level surface: each pixel of dst (surface coordinates)
// takes the pixel dx, dy before it (scrolled contents, moved child windows).
void MoveSurfacePixels(Window* root, const Region& dst, Integer dx, Integer dy);
void DefaultNcPaint(Window* w, HDC dc);
LRESULT DefaultHitTest(Window* w, TPoint screen);
void DefaultNcCalcSize(Window* w, TRect& r);
// The window-relative rectangles of the scroll bars (empty when hidden).
TRect ScrollBarRect(const Window* w, Integer bar);
// The parts of a scroll bar, window-relative.
struct ScrollParts {
    TRect bar, arrow1, arrow2, track, thumb;
    bool thumbShown = false;
    Integer trackLen = 0, thumbLen = 0;
};
ScrollParts ScrollBarParts(const Window* w, Integer bar);
const ScrollBarState& BarState(const Window* w, Integer bar);
ScrollBarState& BarState(Window* w, Integer bar);
// The highest position the thumb can reach (nMax - max(nPage - 1, 0)).
Integer MaxScrollPos(const ScrollBarState& s);
// The position a thumb offset along the track stands for, and back.
Integer ThumbOffsetToPos(const ScrollParts& p, const ScrollBarState& s, Integer offset);
// Caption buttons, window-relative (empty when the window has none of that kind).
enum class CaptionButton { Close, Max, Min };
TRect CaptionButtonRect(const Window* w, CaptionButton which);
TRect CaptionRect(const Window* w);
// Drops the state that refers to the window (focus, capture, caret, timers, queue).
void ForgetWindowInput(Window* w);
void ForgetWindowTimers(Window* w);
void ForgetWindowMessages(Window* w);
void ForgetWindowPaint(Window* w);

// The move or size loop of WM_SYSCOMMAND SC_MOVE / SC_SIZE (+ WMSZ_* edge): returns when
// the drag is over (MoveSize.cpp).
void MoveSizeLoop(HWND wnd, WPARAM command);

// Scroll bars driven by the mouse (Input.cpp).
bool ScrollBarMouseDown(Window* w, Integer hit, TPoint screen);
bool ScrollTracking();
void ScrollTrackMouse(TPoint screen, bool up);
// While a scroll bar is held, the mouse's moves and the left button's release go to it
// as they are read from the queue, whichever window they were routed to when they came
// (the press that started the scroll may have been queued behind them): true when the
// scroll bar took the message.
bool ScrollTrackInput(const MSG& m);

// Marks the calling thread as the one running the windows (start-up does it).
void MarkUiThread();

// While alive, the peeks made at the current message depth belong to a loop that waits
// when the queue is empty (the application's loop, GetMessage, the test robot): they
// leave the virtual clock alone. A handler's peek that finds nothing moves it on.
class WaitingLoopScope {
public:
    WaitingLoopScope();
    ~WaitingLoopScope();
    WaitingLoopScope(const WaitingLoopScope&) = delete;
    WaitingLoopScope& operator=(const WaitingLoopScope&) = delete;

private:
    Integer saved_;
};

// Internal timers: callbacks on the clock for blinking, auto-repeat and hint delays.
// Returns an id for KillInternalTimer.
Cardinal SetInternalTimer(UINT intervalMs, std::function<void()> fire);
void KillInternalTimer(Cardinal id);
// Fires due internal timers and marks due window timers; the milliseconds until the
// next due timer (-1: none).
Integer RunDueTimers();
bool HasPendingTimerMessage();

// Caret (Input.cpp).
void HideCaretForPaint(Window* w);
void RestoreCaretAfterPaint(Window* w);

// The system's default font for frames and message boxes.
HFONT CaptionFont();
HBRUSH SysColorBrush(Integer index);

// The keyboard state GetKeyState reports follows the messages as they are taken from
// the queue (the state when that input happened); GetAsyncKeyState follows the input.
void UpdateSyncKeyState(const MSG& msg);
// Posts a message that stands for user input (it updates the synchronous key state when
// it is taken from the queue; PostMessage'd copies do not). Keyboard and wheel input
// passes no window: it goes to the focus (else the active window) as it is read, and is
// lost when that window is disabled. A typed character (WM_CHAR without a window) is a
// code page 936 byte, or a UTF-16 code unit with wideChar; it reaches its window in the
// form the window takes (Unicode windows UTF-16, others bytes).
void PostInput(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam, bool wideChar = false);

// Keys: the character a key gives with the current keyboard state (0: none).
char CharForKey(Word vk, const BYTE* state);

// Activation (Input.cpp).
void ActivateWindow(Window* w, Integer how);
// Moves a top-level window to the front of its group (topmost windows stay in front).
void PlaceTopLevelFront(Window* w);
// A top-level window stacks with the topmost windows when it is topmost or owned, through
// its chain of owners, by one: a box a window kept on top owns shows above it.
bool StacksOnTop(const Window* w);
Window* ActiveWindowObj();
// The window under a screen point; skipTopLevel (a window being dragged) and top-level
// windows transparent to hit testing (a hint) are looked through.
HWND WindowUnderPoint(TPoint screen, bool skipDisabled, HWND skipTopLevel = nullptr);

} // namespace plat

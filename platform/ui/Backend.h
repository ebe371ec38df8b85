// The back end under the window layer: it shows each top-level window's surface (the
// pixels the platform paints) and feeds input events in. The headless back end keeps
// the surfaces in memory and gets its input from the test robot; a display back end
// maps each top-level window to a real window and forwards the user's input.
#pragma once

#include "platform/core/Types.h"
#include "platform/ui/Messages.h"

#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace plat {

class Backend {
public:
    virtual ~Backend() = default;
    virtual const char* Name() const = 0;
    // The screen in pixels.
    virtual TSize ScreenSize() const = 0;
    // The screen's colour depth in bits: the surfaces are 24-bit colour, and the X11 back end
    // refuses a display that cannot show them.
    virtual Integer ColorBits() const { return 24; }

    // Surfaces out: a top-level window appeared, changed (bounds, visibility, title,
    // style, opacity, surface size) or went away; part of its pixels were repainted.
    // WindowSurface gives the pixels.
    virtual void WindowCreated(HWND) {}
    virtual void WindowChanged(HWND) {}
    virtual void WindowDestroyed(HWND) {}
    virtual void SurfaceUpdated(HWND, const TRect&) {}

    // The queue is empty: wait up to timeoutMs (-1: no limit) for input to arrive and
    // deliver it through the Inject functions. Returns false when nothing can arrive any
    // more, so a loop waiting for input would wait forever.
    virtual bool Wait(Integer timeoutMs) = 0;
    // Wakes a Wait from another thread (PostMessage from a worker).
    virtual void Wake() {}
    // The program set another cursor (SetCursor): a display back end shows it at once, so
    // that a program busy outside its loop (the hourglass over a long save) shows it too.
    virtual void CursorChanged() {}
    // Takes the input that has already arrived and shows what was painted, without
    // waiting: PeekMessage calls it, so loops that only peek see input and repaints. A
    // display back end may serve such a loop only once a frame.
    virtual void Poll() {}
    // A hot key was registered (or given back) with MOD_* modifiers over a virtual key.
    // A display back end grabs the combination for the whole desktop; false when it
    // cannot have it (another program holds it), so RegisterHotKey fails.
    virtual bool HotKeyChanged(Cardinal /*modifiers*/, Cardinal /*vk*/, bool /*registered*/) { return true; }
    // The part of the screen windows may use (the screen less panels and task bars).
    virtual TRect WorkArea() const
    {
        TSize s = ScreenSize();
        return TRect{0, 0, s.cx, s.cy};
    }
    // While on, typed keys go through the desktop's input method (which composes Chinese
    // and the like); off, each key gives its own character. The window layer switches it
    // as the focus moves between controls (their ImeMode).
    virtual void SetInputMethodOn(bool On) { inputMethodOn_ = On; }
    bool InputMethodOn() const { return inputMethodOn_; }
    // The name of the desktop's input method ("fcitx"), empty when it has none.
    virtual String InputMethodName() const { return String(); }

private:
    bool inputMethodOn_ = true;
};

// The back end in use (headless until another one is installed).
Backend& CurrentBackend();
// Installs a back end; returns the previous one.
std::unique_ptr<Backend> SetBackend(std::unique_ptr<Backend> backend);
std::unique_ptr<Backend> MakeHeadlessBackend(TSize screen = {1024, 768});

// A top-level window's pixels: 0x00RRGGBB rows of `stride` pixels, width * height used.
struct SurfaceView {
    const uint32_t* pixels = nullptr;
    Integer width = 0, height = 0, stride = 0;
};
SurfaceView WindowSurface(HWND wnd);
// Window opacity (255 opaque) of a layered window.
Byte WindowAlpha(HWND wnd);

// Input in. Keys are virtual-key codes; the lParam flags (repeat count, scan code,
// extended key, Alt context, previous state, transition) are made here.
void InjectKey(Word vk, bool down);
// Character input from an input method: each byte of the CP936 text is one WM_CHAR to
// the focused window (a double-byte character as lead byte, then trail byte).
void InjectText(const String& text);
// Character input in UTF-16. A Unicode window (CreateWindowExW) with the focus gets one
// WM_CHAR per UTF-16 code unit; any other window gets the code page 936 bytes, and a
// beep for each character the code page lacks. (A Unicode window given InjectText's
// bytes gets them as UTF-16 too.)
void InjectWideText(const WideString& text);
enum class MouseButton : uint8_t { Left, Right, Middle };
// Screen coordinates.
void InjectMouseMove(TPoint screen);
// PressTime: when the button went down, in milliseconds of a clock every press shares
// (the X server's event times); double clicks are timed by it, so a press read late (the
// program was busy with the first click) still makes one. None: the tick count now.
void InjectMouseButton(MouseButton button, bool down, TPoint screen, std::optional<Cardinal> pressTime = std::nullopt);
void InjectMouseWheel(Integer delta, TPoint screen);

// Called when a loop waits on an empty queue in the headless back end, before it gives
// up: a hook that made progress (posted input, closed a dialog) returns true. The test
// robot answers dialogs this way.
using WaitHook = std::function<bool()>;
Cardinal AddWaitHook(WaitHook hook);
void RemoveWaitHook(Cardinal id);
// Runs the hooks once; true when one of them made progress.
bool RunWaitHooks();

// Raised when a message loop would wait for input that can never come (headless back
// end, virtual clock, no hook made progress). It is not an Exception: the application's
// handler lets it pass, so the test that stalled sees it.
class ELoopStalled : public std::exception {
public:
    explicit ELoopStalled(String message) : message_(std::move(message)) {}
    const char* what() const noexcept override { return message_.c_str(); }

private:
    String message_;
};
// Describes what the program waits on (the open dialog) for the stall message.
void SetStallDescriber(std::function<String()> describe);
String DescribeStall();

// Resets the window layer between tests: destroys every window, empties the queue, the
// clipboard, timers, key states, capture, focus and the recorders.
void ResetWindowSystem();

} // namespace plat

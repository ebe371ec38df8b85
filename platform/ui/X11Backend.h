// The X11 back end: every top-level window of the window layer is a real X window that
// shows the window's surface, and the user's keyboard (with input methods through XIM),
// mouse, the CLIPBOARD selection and global hot keys come in through Xlib.
//
// Windows draw their own frames (caption, borders) into their surface, so the X windows
// ask the window manager for no decorations; pop-ups (tool windows without a caption:
// drop-downs, hints, menus) bypass the window manager altogether. The back end keeps the
// X side in step with the window layer each time the program is about to wait: the
// active window, capture (as a pointer grab), the cursor shape and the clipboard.
#pragma once

#include "platform/ui/Backend.h"
#include "platform/ui/WinApi.h"

#include <memory>
#include <string>

namespace plat {

struct X11Options {
    // Shared-memory images (MIT-SHM) when the server can attach them; XPutImage otherwise.
    bool sharedMemory = true;
    // How long a window just shown keeps its pixels back, at most, while its painting is
    // still to be done: its first picture is the painted one, not the blank surface.
    Integer firstPictureWaitMs = 250;
};

class X11Backend final : public Backend {
public:
    // Opens the display (null: $DISPLAY). Throws EOSError when it cannot be opened or has
    // no 24-bit true-colour visual.
    explicit X11Backend(const char* display = nullptr, X11Options options = {});
    ~X11Backend() override;
    X11Backend(const X11Backend&) = delete;
    X11Backend& operator=(const X11Backend&) = delete;

    const char* Name() const override { return "x11"; }
    TSize ScreenSize() const override;
    void WindowCreated(HWND wnd) override;
    void WindowChanged(HWND wnd) override;
    void WindowDestroyed(HWND wnd) override;
    void SurfaceUpdated(HWND wnd, const TRect& area) override;
    bool Wait(Integer timeoutMs) override;
    void Wake() override;
    // The cursor goes to the server at once, not at the loop's next turn.
    void CursorChanged() override;

    // Takes the input that has already arrived and shows what was painted, without
    // waiting. A message loop that only peeks (ProcessMessages) calls this.
    void Poll() override;
    // The screen less what panels reserve (_NET_WORKAREA); the whole screen without one.
    TRect WorkArea() const override;
    // A global hot key: grabs (or releases) the key combination on the root window so it
    // reaches the program while other programs have the focus. MOD_* modifiers and a
    // virtual-key code; false when the key has no key code here or another program
    // holds the grab.
    bool HotKeyChanged(UINT modifiers, UINT vk, bool registered) override;
    // Off, keys skip the input method (the window keeps its input context, out of focus).
    void SetInputMethodOn(bool On) override;
    // The input method XMODIFIERS names.
    String InputMethodName() const override;

    // For tests and diagnostics: whether images travel through shared memory, the X window
    // showing a top-level window (0: none), and the connection (a Display*).
    bool UsesSharedMemory() const;
    // How many times a window's pixels waited for the server to finish reading the
    // shared-memory image before they could be written into it.
    Integer SharedMemoryWaits() const;
    // The shared-memory images attached: the windows' own and the spares.
    Integer SharedMemoryImages() const;
    unsigned long XWindowOf(HWND wnd) const;
    void* XDisplay() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The back end the environment asks for: TALO_BACKEND=x11 or headless; without it, x11
// when DISPLAY is set and the display opens, headless otherwise. TALO_BACKEND=x11 with a
// display that does not open throws EOSError.
std::unique_ptr<Backend> MakeBackendForEnvironment();

// Text typed through the keyboard or an input method (UTF-8) in UTF-16. Control
// characters are left out; so are the characters code page 936 lacks unless the typing
// goes to a Unicode window (`wide`), counted in `dropped` (the caller beeps).
WideString TypedTextToWide(const std::string& utf8, bool wide, Integer& dropped);

// The input method an XMODIFIERS value names ("@im=fcitx" gives "fcitx"); empty for none
// (no value, no "@im=", or "@im=none").
String InputMethodOfModifiers(const String& modifiers);

// The Windows virtual-key code of an X key symbol (0: none), and the key symbol a
// virtual-key code is typed with (0: none; letters give the lower-case symbol).
Word VirtualKeyOfKeysym(unsigned long keysym);
unsigned long KeysymOfVirtualKey(Word vk);

} // namespace plat

/*
 * Drives one X display as a user would: the constructor opens a connection and asks for XTest, and
 * the actions send faked input through it. Ready() has to be true before any of them is called,
 * because they hand the connection straight to Xlib.
 */
#include "XUser.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace destest {

namespace {
Display* Dpy(void* Connection) { return static_cast<Display*>(Connection); }
} // namespace

XUser::XUser(const std::string& DisplayName) : display_(XOpenDisplay(DisplayName.c_str()))
{
    int event = 0, error = 0, major = 0, minor = 0;
    xtest_ = display_ && XTestQueryExtension(Dpy(display_), &event, &error, &major, &minor);
}

XUser::~XUser()
{
    if (display_) XCloseDisplay(Dpy(display_));
}

bool XUser::Ready() const { return display_ && xtest_; }

bool XUser::Tap(unsigned long Symbol)
{
    const KeyCode code = XKeysymToKeycode(Dpy(display_), KeySym(Symbol));
    if (code == 0) return false;
    // No modifier key is sent, so the key yields its unshifted symbol.
    XTestFakeKeyEvent(Dpy(display_), code, True, CurrentTime);
    XTestFakeKeyEvent(Dpy(display_), code, False, CurrentTime);
    // XSync waits until the server has processed the requests, so the input has been generated on
    // return.
    XSync(Dpy(display_), False);
    return true;
}

void XUser::Click(int X, int Y)
{
    XTestFakeMotionEvent(Dpy(display_), 0, X, Y, CurrentTime);
    XTestFakeButtonEvent(Dpy(display_), 1, True, CurrentTime);
    XTestFakeButtonEvent(Dpy(display_), 1, False, CurrentTime);
    XSync(Dpy(display_), False);
}

unsigned long XUser::FocusedWindow()
{
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(Dpy(display_), &focus, &revert);
    return focus;
}

} // namespace destest

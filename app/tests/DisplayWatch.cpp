/*
 * Looks at an X display through a connection of its own, to find a window by its size or to send a
 * key press.
 */
#include "DisplayWatch.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace apptest {

// XOpenDisplay gives null when it fails; the methods then answer false or do nothing.
DisplayWatch::DisplayWatch(const std::string& display) : display_(XOpenDisplay(display.c_str())) {}

DisplayWatch::~DisplayWatch()
{
    if (display_)
        XCloseDisplay(static_cast<Display*>(display_));
}

bool DisplayWatch::ShowsAWindow(int width, int height) const
{
    auto* dpy = static_cast<Display*>(display_);
    if (!dpy)
        return false;
    Window root = DefaultRootWindow(dpy), parent = 0, *children = nullptr;
    unsigned count = 0;
    bool shown = false;
    if (XQueryTree(dpy, root, &root, &parent, &children, &count)) {
        for (unsigned i = 0; i < count && !shown; ++i) {
            XWindowAttributes a;
            // Only direct children of the root are compared, and the size must match exactly in
            // pixels.
            shown = XGetWindowAttributes(dpy, children[i], &a) && a.map_state == IsViewable && !a.override_redirect &&
                    a.width == width && a.height == height;
        }
        XFree(children);
    }
    return shown;
}

void DisplayWatch::PressEscape() const
{
    auto* dpy = static_cast<Display*>(display_);
    if (!dpy)
        return;
    const KeyCode code = XKeysymToKeycode(dpy, XK_Escape);
    XTestFakeKeyEvent(dpy, code, True, CurrentTime);
    XTestFakeKeyEvent(dpy, code, False, CurrentTime);
    // Xlib buffers requests, and no reply is awaited here, so without the flush the key events
    // could stay unsent.
    XFlush(dpy);
}

} // namespace apptest

#include "DisplayWatch.h"

#include <X11/Xlib.h>

namespace apptest {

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
            shown = XGetWindowAttributes(dpy, children[i], &a) && a.map_state == IsViewable && !a.override_redirect &&
                    a.width == width && a.height == height;
        }
        XFree(children);
    }
    return shown;
}

} // namespace apptest

// Top-level windows on an X display, seen from outside the program that shows them. A
// unit of its own: Xlib's Screen and the window layer's Screen cannot meet in one source.
#pragma once

#include <string>

namespace apptest {

class DisplayWatch {
public:
    explicit DisplayWatch(const std::string& display);
    ~DisplayWatch();
    DisplayWatch(const DisplayWatch&) = delete;
    DisplayWatch& operator=(const DisplayWatch&) = delete;

    bool Open() const { return display_ != nullptr; }
    // True once the display shows a top-level window of that size (pop-ups that bypass the
    // window manager aside).
    bool ShowsAWindow(int width, int height) const;
    // Presses and releases Escape, as a keyboard on that display does (to the window with
    // the focus).
    void PressEscape() const;

private:
    void* display_;
};

} // namespace apptest

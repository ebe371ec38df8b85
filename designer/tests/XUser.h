// A user at an X display, for the designer's tests on a private X server: a connection of
// its own that types keys and clicks through XTest, as the keyboard and mouse would, and
// reads where the server has put the focus. Apart from the tests' sources because Xlib's
// names (Screen, Window, Status ...) clash with the window layer's.
#pragma once

#include <string>

namespace destest {

class XUser {
public:
    // Opens a connection to the display (":<number>"); Ready() says whether it did and
    // the server has XTest.
    explicit XUser(const std::string& Display);
    ~XUser();
    XUser(const XUser&) = delete;
    XUser& operator=(const XUser&) = delete;

    bool Ready() const;
    // Presses and releases the key of a key symbol ('5', XK_Return ...); false when the
    // keyboard has no key for it.
    bool Tap(unsigned long KeySym);
    // Moves the pointer to the screen point and clicks the left button there.
    void Click(int X, int Y);
    // The X window having the input focus (0: none).
    unsigned long FocusedWindow();

private:
    void* display_ = nullptr;
    bool xtest_ = false;
};

} // namespace destest

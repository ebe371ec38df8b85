// Test helpers of the standard controls: a fresh window system per test, a host window
// that records the notifications its children send, and keyboard/mouse input pumped
// through the message queue.
#pragma once

#include "platform/stdctrls/StdWindowClasses.h"
#include "platform/core/Clock.h"
#include "platform/ui/Backend.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace stdtest {

struct Notification {
    HWND from;
    Word code;
};

// Notifications (WM_COMMAND) received by host windows since the last Clear.
std::vector<Notification>& Received();
std::vector<Word> Codes(HWND from);

// A visible top-level window whose children's notifications are recorded.
HWND MakeHost(Integer width = 400, Integer height = 300);
HWND MakeChild(HWND host, const char* cls, DWORD style, TRect bounds, const char* text = "", DWORD exStyle = 0);

// Dispatches the waiting messages (key messages are translated into characters).
void Pump();
// Keys: text is typed as characters; "{Name}" is a key: Left, Right, Up, Down, Home, End,
// Back, Del, Ins, Enter, Esc, Tab, F4, PgUp, PgDn, Space; "+" before a key or letter holds
// Shift, "^" holds Ctrl, "%" holds Alt (for the next key only).
void Keys(const String& keys);
// Mouse at client coordinates of wnd.
void Click(HWND wnd, TPoint client, bool doubleClick = false);
void MouseDown(HWND wnd, TPoint client);
void MouseUp(HWND wnd, TPoint client);
void MouseMove(HWND wnd, TPoint client);

String WindowText(HWND wnd);

// Moves the test's virtual clock forward.
void Advance(UInt64 ms);

// Resets the window system around each test and runs it on a virtual clock.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};

} // namespace stdtest

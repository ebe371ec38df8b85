/*
 * Drives window classes through the message queue as a user would and records what they report.
 * Input helpers inject keys or mouse events and then pump, so the effects are in place when they
 * return. A child's WM_COMMAND reaches the host's window procedure, which appends it to a shared
 * list that Codes filters by sender. That list and the virtual clock are function-level statics,
 * which the fixture renews for each test.
 */
#include "StdTestSupport.h"

#include "platform/core/Clock.h"

#include <map>

namespace stdtest {

std::vector<Notification>& Received()
{
    static std::vector<Notification> received;
    return received;
}

// Codes come in order of arrival, repeats included; a window that sent nothing gives an empty
// vector.
std::vector<Word> Codes(HWND from)
{
    std::vector<Word> codes;
    for (const Notification& n : Received())
        if (n.from == from) codes.push_back(n.code);
    return codes;
}

namespace {

LRESULT HostProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg == WM_COMMAND) {
        // For a control's notification, lParam is its window and the high word of wParam the code.
        // With id 100 and EN_CHANGE (0x0300), wParam is 0x03000064 and 0x0300 is stored; the id is
        // dropped.
        Received().push_back({reinterpret_cast<HWND>(lp), HIWORD(wp)});
        return 0;
    }
    return DefWindowProc(wnd, msg, wp, lp);
}

void Press(Word vk, bool down) { plat::InjectKey(vk, down); }

} // namespace

HWND MakeHost(Integer width, Integer height)
{
    WNDCLASS wc;
    // Asking the window system, rather than keeping a flag, registers the class just when it is
    // absent, however often hosts are made.
    if (!GetClassInfo(HInstance, "StdTestHost", &wc)) {
        wc.lpfnWndProc = HostProc;
        wc.lpszClassName = "StdTestHost";
        // A class brush may be a system colour index plus one; the one keeps index 0 from looking
        // like no brush.
        wc.hbrBackground = reinterpret_cast<HBRUSH>(uintptr_t(COLOR_BTNFACE + 1));
        RegisterClass(&wc);
    }
    HWND h = CreateWindowEx(0, "StdTestHost", "host", WS_POPUP | WS_VISIBLE, 10, 10, width, height, nullptr,
                            nullptr, HInstance, nullptr);
    SetActiveWindow(h);
    return h;
}

HWND MakeChild(HWND host, const char* cls, DWORD style, TRect b, const char* text, DWORD exStyle)
{
    // For a child window the menu argument carries the control id. The counter runs on across
    // tests, so ids do not repeat within a run.
    static Integer nextId = 100;
    return CreateWindowEx(exStyle, cls, text, style | WS_CHILD | WS_VISIBLE, b.Left, b.Top, b.Width(), b.Height(),
                          host, reinterpret_cast<HMENU>(uintptr_t(nextId++)), HInstance, nullptr);
}

void Pump()
{
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
        // Must come before dispatch: it posts the character message for a key press, which a later
        // turn of this loop picks up.
        TranslateMessage(&m);
        DispatchMessage(&m);
    }
}

// Modifiers are held until the next key and then released. "+{Left}{Left}" sends Left with Shift,
// then Left alone. A modifier must be followed by a letter or a "{Name}", and the three modifier
// signs cannot be typed as text.
void Keys(const String& keys)
{
    static const std::map<String, Word> names = {
        {"Left", VK_LEFT}, {"Right", VK_RIGHT}, {"Up", VK_UP}, {"Down", VK_DOWN}, {"Home", VK_HOME},
        {"End", VK_END}, {"Back", VK_BACK}, {"Del", VK_DELETE}, {"Ins", VK_INSERT}, {"Enter", VK_RETURN},
        {"Esc", VK_ESCAPE}, {"Tab", VK_TAB}, {"F4", VK_F4}, {"PgUp", VK_PRIOR}, {"PgDn", VK_NEXT},
        {"Space", VK_SPACE}};
    std::vector<Word> held;
    size_t i = 0;
    while (i < keys.size()) {
        char c = keys[i];
        if (c == '+' || c == '^' || c == '%') {
            Word m = c == '+' ? VK_SHIFT : c == '^' ? VK_CONTROL : VK_MENU;
            Press(m, true);
            held.push_back(m);
            ++i;
            continue;
        }
        Word vk = 0;
        if (c == '{') {
            // For "{Home}" at 0, e is 5, the name is the 4 characters from 1, and i moves to 6.
            // The closing brace is required, and an unknown name makes at() throw.
            size_t e = keys.find('}', i);
            vk = names.at(keys.substr(i + 1, e - i - 1));
            i = e + 1;
        } else if (!held.empty() && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) {
            // Virtual-key codes of letters are their capital ASCII codes, so "^a" and "^A" both
            // press 0x41.
            vk = Word(c >= 'a' ? c - 'a' + 'A' : c);
            ++i;
        } else {
            // Plain text (a double-byte character comes whole).
            size_t n = (Byte(c) >= 0x81 && i + 1 < keys.size()) ? 2 : 1;
            plat::InjectText(keys.substr(i, n));
            Pump();
            i += n;
            continue;
        }
        Press(vk, true);
        Press(vk, false);
        // Released in reverse order of pressing, as nested keys are.
        for (auto it = held.rbegin(); it != held.rend(); ++it) Press(*it, false);
        held.clear();
        Pump();
    }
    Pump();
}

namespace {
TPoint ToScreen(HWND wnd, TPoint p)
{
    POINT s = p;
    ClientToScreen(wnd, &s);
    return s;
}
} // namespace

void MouseDown(HWND wnd, TPoint client)
{
    // The pointer is moved first so that it is already over the spot when the button goes down.
    plat::InjectMouseMove(ToScreen(wnd, client));
    plat::InjectMouseButton(plat::MouseButton::Left, true, ToScreen(wnd, client));
    Pump();
}

void MouseUp(HWND wnd, TPoint client)
{
    plat::InjectMouseButton(plat::MouseButton::Left, false, ToScreen(wnd, client));
    Pump();
}

void MouseMove(HWND wnd, TPoint client)
{
    plat::InjectMouseMove(ToScreen(wnd, client));
    Pump();
}

void Click(HWND wnd, TPoint client, bool doubleClick)
{
    MouseDown(wnd, client);
    MouseUp(wnd, client);
    if (doubleClick) {
        // Nothing here advances the virtual clock between the two clicks, so no test time
        // separates them.
        MouseDown(wnd, client);
        MouseUp(wnd, client);
    }
}

String WindowText(HWND wnd)
{
    Integer n = GetWindowTextLength(wnd);
    // The extra character is room for the terminating null, cut off again below: "abc" needs 4 and
    // ends as 3.
    String s(size_t(n) + 1, '\0');
    GetWindowText(wnd, s.data(), n + 1);
    s.resize(size_t(n));
    return s;
}

namespace {
std::unique_ptr<plat::VirtualClockScope>& ClockScope()
{
    static std::unique_ptr<plat::VirtualClockScope> scope;
    return scope;
}
} // namespace

void Advance(UInt64 ms)
{
    // Without a clock scope, as outside a WindowTest, this only pumps.
    if (ClockScope()) ClockScope()->Advance(ms);
    Pump();
}

void WindowTest::SetUp()
{
    // The clock comes first so that the window system is reset under virtual time. The list is
    // cleared last, which also drops anything recorded during the reset.
    ClockScope() = std::make_unique<plat::VirtualClockScope>(46000.5, 1000000);
    plat::ResetWindowSystem();
    Received().clear();
}

void WindowTest::TearDown()
{
    // Windows go while the virtual clock is still in place; the clock is released after them.
    plat::ResetWindowSystem();
    ClockScope().reset();
}

} // namespace stdtest

// The X11 back end against a private Xvfb server: windows, properties and EWMH state,
// pixels, keyboard and typed text, mouse, modal windows, pop-ups with capture, global hot
// keys and the clipboard. Input comes from a second connection through XTest, as a user
// at the display would give it. The tests without a display run everywhere.
#include "platform/core/CodePage.h"
#include "platform/core/Exceptions.h"
#include "platform/gfx/testing/PictureTest.h"
#include "platform/ui/Backend.h"
#include "platform/ui/Clipbrd.h"
#include "platform/ui/Recorder.h"
#include "platform/ui/WinApi.h"
#include "platform/ui/X11Backend.h"
#include "platform/ui/testing/XServer.h"
#include "platform/ui/tests/FormProbes.h"
#include "platform/testmain/Utf8.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <time.h>
#include <unistd.h>

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

using plat::X11Backend;

using plat::test::U8;

long long NowMs()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (long long)ts.tv_sec * 1000 + ts.tv_nsec / 1000000;
}

// ---- without a display ---------------------------------------------------------------------

TEST(X11KeysTest, KeySymbolsGiveWindowsVirtualKeys)
{
    struct Case {
        unsigned long keysym;
        Word vk;
    } cases[] = {
        {XK_a, 'A'}, {XK_Z, 'Z'}, {XK_0, '0'}, {XK_9, '9'}, {XK_F1, VK_F1}, {XK_F12, VK_F12},
        {XK_F24, VK_F24}, {XK_KP_0, VK_NUMPAD0}, {XK_KP_9, VK_NUMPAD9}, {XK_KP_Home, VK_HOME},
        {XK_KP_Enter, VK_RETURN}, {XK_KP_Decimal, VK_DECIMAL}, {XK_KP_Add, VK_ADD},
        {XK_Left, VK_LEFT}, {XK_Next, VK_NEXT}, {XK_Insert, VK_INSERT}, {XK_Delete, VK_DELETE},
        {XK_Escape, VK_ESCAPE}, {XK_Return, VK_RETURN}, {XK_ISO_Left_Tab, VK_TAB},
        {XK_BackSpace, VK_BACK}, {XK_space, VK_SPACE}, {XK_Shift_R, VK_SHIFT},
        {XK_Control_L, VK_CONTROL}, {XK_Alt_L, VK_MENU}, {XK_Super_L, VK_LWIN},
        {XK_semicolon, VK_OEM_1}, {XK_plus, VK_OEM_PLUS}, {XK_less, VK_OEM_COMMA},
        {XK_underscore, VK_OEM_MINUS}, {XK_period, VK_OEM_PERIOD}, {XK_question, VK_OEM_2},
        {XK_grave, VK_OEM_3}, {XK_braceleft, VK_OEM_4}, {XK_bar, VK_OEM_5},
        {XK_bracketright, VK_OEM_6}, {XK_apostrophe, VK_OEM_7}, {XK_udiaeresis, 0}, {0x1004E2D, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(plat::VirtualKeyOfKeysym(c.keysym), c.vk) << std::hex << c.keysym;
    // The way back types the key's plain symbol.
    EXPECT_EQ(plat::KeysymOfVirtualKey('O'), static_cast<unsigned long>(XK_o));
    EXPECT_EQ(plat::KeysymOfVirtualKey(VK_F24), static_cast<unsigned long>(XK_F24));
    EXPECT_EQ(plat::KeysymOfVirtualKey(VK_RETURN), static_cast<unsigned long>(XK_Return));
    EXPECT_EQ(plat::KeysymOfVirtualKey(VK_OEM_COMMA), static_cast<unsigned long>(XK_comma));
    EXPECT_EQ(plat::KeysymOfVirtualKey(VK_LBUTTON), 0ul);
}

TEST(X11KeysTest, TypedTextKeepsWhatItsWindowCanTake)
{
    struct Case {
        std::string utf8;
        bool wide;   // typed into a Unicode window
        WideString typed;
        Integer dropped;
    } cases[] = {
        {U8(u8"abc 12"), false, u"abc 12", 0},
        {U8(u8"中文"), false, u"中文", 0},
        {U8(u8"ü€"), false, u"ü€", 0},              // both exist in code page 936
        {U8(u8"a😀b"), false, u"ab", 1},            // beyond the basic plane
        {U8(u8"ก中"), false, u"中", 1},              // Thai is not in the code page
        {U8(u8"a😀b"), true, u"a😀b", 0},           // a Unicode window takes them all
        {U8(u8"ก中"), true, u"ก中", 0},
        {U8(u8"x\r\t\x7f"), true, u"x", 0},       // control characters are keys, not text
        {U8(u8"?"), false, u"?", 0},
    };
    for (const Case& c : cases) {
        Integer dropped = -1;
        EXPECT_EQ(plat::TypedTextToWide(c.utf8, c.wide, dropped), c.typed) << c.utf8;
        EXPECT_EQ(dropped, c.dropped) << c.utf8;
    }
}

TEST(X11KeysTest, TheInputMethodIsTheOneXModifiersNames)
{
    const std::pair<const char*, const char*> cases[] = {
        {"@im=fcitx", "fcitx"}, {"@im=ibus@other=1", "ibus"}, {"@im=none", ""}, {"@im=", ""}, {"", ""}, {"@foo=bar", ""},
    };
    for (const auto& [modifiers, name] : cases)
        EXPECT_EQ(plat::InputMethodOfModifiers(modifiers), name) << modifiers;
}

// Sets an environment variable for the scope and puts the old value back.
class EnvScope {
public:
    EnvScope(const char* name, const char* value) : name_(name)
    {
        const char* old = getenv(name);
        had_ = old != nullptr;
        if (had_) old_ = old;
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
    ~EnvScope()
    {
        if (had_) setenv(name_, old_.c_str(), 1);
        else unsetenv(name_);
    }

private:
    const char* name_;
    bool had_ = false;
    std::string old_;
};

TEST(X11EnvironmentTest, BackEndChoiceWithoutADisplay)
{
    {
        EnvScope b("TALO_BACKEND", "headless");
        EnvScope d("DISPLAY", ":1234");
        EXPECT_STREQ(plat::MakeBackendForEnvironment()->Name(), "headless");
    }
    {
        EnvScope b("TALO_BACKEND", nullptr);
        EnvScope d("DISPLAY", nullptr);
        EXPECT_STREQ(plat::MakeBackendForEnvironment()->Name(), "headless");
    }
    {
        // DISPLAY names a server that is not there: no display, so headless.
        EnvScope b("TALO_BACKEND", nullptr);
        EnvScope d("DISPLAY", ":1234");
        EXPECT_STREQ(plat::MakeBackendForEnvironment()->Name(), "headless");
    }
    {
        // Asked for by name, a missing display is an error that says which one.
        EnvScope b("TALO_BACKEND", "x11");
        EnvScope d("DISPLAY", ":1234");
        try {
            plat::MakeBackendForEnvironment();
            ADD_FAILURE() << "no error for a display that does not open";
        } catch (const EOSError& e) {
            EXPECT_NE(std::string(e.what()).find(":1234"), std::string::npos) << e.what();
        }
    }
    {
        EnvScope b("TALO_BACKEND", "wayland");
        EXPECT_THROW(plat::MakeBackendForEnvironment(), EOSError);
    }
}

// ---- a private X server ----------------------------------------------------------------------

// One Xvfb for the whole suite.
using plat::test::XServer;

XServer& Server()
{
    static XServer s;
    return s;
}

// What the probe windows received.
struct ProbeLog {
    std::vector<MSG> messages;
    String typed;
    std::vector<TPoint> clicks;
};

ProbeLog& Log()
{
    static ProbeLog l;
    return l;
}

bool IsLogged(UINT msg)
{
    switch (msg) {
    case WM_KEYDOWN: case WM_KEYUP: case WM_SYSKEYDOWN: case WM_SYSKEYUP: case WM_CHAR: case WM_SYSCHAR:
    case WM_LBUTTONDOWN: case WM_LBUTTONUP: case WM_LBUTTONDBLCLK: case WM_RBUTTONDOWN: case WM_RBUTTONUP:
    case WM_MBUTTONDOWN: case WM_MOUSEWHEEL: case WM_HOTKEY: case WM_SYSCOMMAND: case WM_CLOSE: case WM_VSCROLL:
    case WM_ACTIVATEAPP:
        return true;
    default:
        return false;
    }
}

// A small form: a coloured client area with a frame, the typed text and a mark at each
// click.
LRESULT ProbeProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp)
{
    if (IsLogged(msg)) {
        MSG m;
        m.hwnd = wnd;
        m.message = msg;
        m.wParam = wp;
        m.lParam = lp;
        Log().messages.push_back(m);
    }
    switch (msg) {
    case WM_CHAR:
        Log().typed += char(Byte(wp));
        InvalidateRect(wnd, nullptr, TRUE);
        return 0;
    case WM_LBUTTONDOWN:
        Log().clicks.push_back({SmallInt(LOWORD(lp)), SmallInt(HIWORD(lp))});
        InvalidateRect(wnd, nullptr, TRUE);
        return 0;
    case WM_CLOSE:
        return 0;   // the test decides
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(wnd, &ps);
        RECT r;
        GetClientRect(wnd, &r);
        HBRUSH back = CreateSolidBrush(RGB(236, 233, 216));
        FillRect(dc, &r, back);
        DeleteObject(back);
        Rectangle(dc, 8, 8, r.Right - 8, 40);
        TextOut(dc, 14, 16, Log().typed.c_str(), Integer(Log().typed.size()));
        HBRUSH mark = CreateSolidBrush(RGB(200, 0, 0));
        for (TPoint p : Log().clicks) {
            RECT m = Rect(p.X - 3, p.Y - 3, p.X + 4, p.Y + 4);
            FillRect(dc, &m, mark);
        }
        DeleteObject(mark);
        EndPaint(wnd, &ps);
        return 0;
    }
    default:
        return DefWindowProc(wnd, msg, wp, lp);
    }
}

// A drop-down list: it holds the capture and closes on a click outside itself.
LRESULT DropDownProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg == WM_LBUTTONDOWN) {
        RECT r;
        GetClientRect(wnd, &r);
        TPoint p{SmallInt(LOWORD(lp)), SmallInt(HIWORD(lp))};
        if (!PtInRect(r, p)) {
            ReleaseCapture();
            ShowWindow(wnd, SW_HIDE);
            MSG m;
            m.hwnd = wnd;
            m.message = WM_CLOSE;
            Log().messages.push_back(m);
        }
        return 0;
    }
    return ProbeProc(wnd, msg, wp, lp);
}

void RegisterProbeClasses()
{
    WNDCLASS wc;
    if (!GetClassInfo(nullptr, "TaloX11Probe", &wc)) {
        wc = WNDCLASS{};
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = ProbeProc;
        wc.hbrBackground = reinterpret_cast<HBRUSH>(uintptr_t(COLOR_BTNFACE + 1));
        wc.lpszClassName = "TaloX11Probe";
        RegisterClass(&wc);
    }
    if (!GetClassInfo(nullptr, "TaloX11DropDown", &wc)) {
        wc = WNDCLASS{};
        wc.lpfnWndProc = DropDownProc;
        wc.hbrBackground = reinterpret_cast<HBRUSH>(uintptr_t(COLOR_WINDOW + 1));
        wc.lpszClassName = "TaloX11DropDown";
        RegisterClass(&wc);
    }
}

HWND CreateForm(const char* title, TRect r, HWND owner = nullptr, DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU)
{
    return CreateWindowEx(0, "TaloX11Probe", title, style, r.Left, r.Top, r.Width(), r.Height(), owner, nullptr,
                          nullptr, nullptr);
}

class X11BackendTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (!Server().Start()) return;
        const char* old = getenv("DISPLAY");
        hadDisplay_ = old != nullptr;
        if (old) oldDisplay_ = old;
        setenv("DISPLAY", Server().Display().c_str(), 1);
    }
    static void TearDownTestSuite()
    {
        Server().Stop();
        if (hadDisplay_) setenv("DISPLAY", oldDisplay_.c_str(), 1);
        else unsetenv("DISPLAY");
    }

    void SetUp() override
    {
        if (!Server().Installed()) GTEST_SKIP() << "Xvfb is not installed";
        ASSERT_FALSE(Server().Display().empty()) << Server().Why();
        plat::ResetWindowSystem();
        RegisterProbeClasses();
        Log() = ProbeLog{};
        user_ = XOpenDisplay(Server().Display().c_str());
        ASSERT_NE(user_, nullptr);
    }

    void TearDown() override
    {
        if (Server().Display().empty()) return;
        plat::ResetWindowSystem();
        if (x11_) plat::SetBackend(std::move(previous_));
        x11_ = nullptr;
        if (user_) XCloseDisplay(user_);
        user_ = nullptr;
    }

    void UseX11(plat::X11Options options = {})
    {
        auto b = std::make_unique<X11Backend>(nullptr, options);
        x11_ = b.get();
        previous_ = plat::SetBackend(std::move(b));
    }
    // Starts over: an empty window system on a fresh X11 back end.
    void RestartX11(plat::X11Options options = {})
    {
        plat::ResetWindowSystem();
        Log() = ProbeLog{};
        if (x11_) {
            plat::SetBackend(std::move(previous_));
            x11_ = nullptr;
        }
        UseX11(options);
    }

    // Runs the program's side (X events in, messages dispatched, pixels out) until the
    // condition holds.
    bool PumpUntil(const std::function<bool()>& done, int ms = 5000)
    {
        long long deadline = NowMs() + ms;
        for (;;) {
            DispatchAll();
            if (done()) return true;
            if (NowMs() > deadline) return false;
            x11_->Wait(10);
        }
    }
    // The same through the application's loop (dialog keys, modal forms).
    bool PumpApplicationUntil(const std::function<bool()>& done, int ms = 5000)
    {
        long long deadline = NowMs() + ms;
        for (;;) {
            uitest::ProcessApplicationMessages();
            if (done()) return true;
            if (NowMs() > deadline) return false;
            x11_->Wait(10);
        }
    }
    void DispatchAll()
    {
        MSG m;
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&m);
            DispatchMessage(&m);
        }
        // Served now: a peek serves the server only once a frame.
        x11_->Wait(0);
    }
    // Lets everything in flight settle: the server has seen the user's requests, and the
    // program has handled what came of them.
    void Settle(int ms = 150)
    {
        XSync(user_, False);
        long long until = NowMs() + ms;
        while (NowMs() < until) {
            DispatchAll();
            x11_->Wait(10);
        }
        DispatchAll();
    }

    // The user's connection plays a window manager: it names itself as one and takes the
    // map requests of the root's windows. Returns its check window.
    ::Window PlayWindowManager()
    {
        ::Window root = DefaultRootWindow(user_);
        ::Window check = XCreateSimpleWindow(user_, root, -10, -10, 1, 1, 0, 0, 0);
        Atom wmCheck = XInternAtom(user_, "_NET_SUPPORTING_WM_CHECK", False);
        for (::Window w : {root, check})
            XChangeProperty(user_, w, wmCheck, XA_WINDOW, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&check),
                            1);
        XSelectInput(user_, root, SubstructureRedirectMask);
        XSync(user_, False);
        return check;
    }
    void StopPlayingWindowManager(::Window Check)
    {
        ::Window root = DefaultRootWindow(user_);
        XSelectInput(user_, root, NoEventMask);
        XDeleteProperty(user_, root, XInternAtom(user_, "_NET_SUPPORTING_WM_CHECK", False));
        XDestroyWindow(user_, Check);
        XSync(user_, False);
    }

    // Shows the window while the user's connection plays the window manager, and answers
    // the window its map request names (0 when none came).
    ::Window ShowAndTakeMapRequest(HWND Form)
    {
        ShowWindow(Form, SW_SHOW);
        XEvent ev;
        if (!PumpUntil([&] { return XCheckTypedEvent(user_, MapRequest, &ev); }))
            return 0;
        return ev.xmaprequest.window;
    }

    ::Window XOf(HWND h) const { return ::Window(x11_->XWindowOf(h)); }
    bool Viewable(HWND h)
    {
        XWindowAttributes at;
        return XOf(h) && XGetWindowAttributes(user_, XOf(h), &at) && at.map_state == IsViewable;
    }
    ::Window FocusedXWindow() { return FocusedXWindowOf(user_); }
    static ::Window FocusedXWindowOf(Display* Connection)
    {
        ::Window f = 0;
        int revert = 0;
        XGetInputFocus(Connection, &f, &revert);
        return f;
    }
    std::vector<unsigned long> Property(::Window w, const char* name, Atom* typeOut = nullptr)
    {
        Atom type = 0;
        int format = 0;
        unsigned long n = 0, after = 0;
        unsigned char* data = nullptr;
        std::vector<unsigned long> out;
        XGetWindowProperty(user_, w, XInternAtom(user_, name, False), 0, 1024, False, AnyPropertyType, &type, &format,
                           &n, &after, &data);
        if (data && format == 32)
            for (unsigned long i = 0; i < n; ++i) out.push_back(reinterpret_cast<unsigned long*>(data)[i]);
        if (data && format == 8) out.assign(data, data + n);
        if (data) XFree(data);
        if (typeOut) *typeOut = type;
        return out;
    }
    std::string TextProperty(::Window w, const char* name)
    {
        std::vector<unsigned long> v = Property(w, name);
        return std::string(v.begin(), v.end());
    }
    bool HasAtom(const std::vector<unsigned long>& v, const char* name)
    {
        Atom at = XInternAtom(user_, name, False);
        return std::find(v.begin(), v.end(), at) != v.end();
    }

    // The user at the display.
    void Key(KeySym ks, bool down)
    {
        KeyCode code = XKeysymToKeycode(user_, ks);
        ASSERT_NE(code, 0) << "no key for symbol " << std::hex << ks;
        XTestFakeKeyEvent(user_, code, down, CurrentTime);
        XSync(user_, False);
    }
    void Tap(KeySym ks)
    {
        Key(ks, true);
        Key(ks, false);
    }
    // A key code the keyboard map leaves empty (0 when there is none), for symbols the
    // keyboard lacks.
    KeyCode SpareKeyCode()
    {
        int minCode = 0, maxCode = 0;
        XDisplayKeycodes(user_, &minCode, &maxCode);
        int per = 0;
        KeySym* map = XGetKeyboardMapping(user_, KeyCode(minCode), maxCode - minCode + 1, &per);
        KeyCode spare = 0;
        for (int k = maxCode; k >= minCode && !spare; --k) {
            bool empty = true;
            for (int i = 0; i < per; ++i) empty = empty && map[(k - minCode) * per + i] == NoSymbol;
            if (empty) spare = KeyCode(k);
        }
        XFree(map);
        return spare;
    }
    void MoveTo(TPoint p)
    {
        XTestFakeMotionEvent(user_, 0, p.X, p.Y, CurrentTime);
        XSync(user_, False);
    }
    void Button(unsigned b, bool down)
    {
        XTestFakeButtonEvent(user_, b, down, CurrentTime);
        XSync(user_, False);
    }
    void Click(TPoint p, unsigned b = 1)
    {
        MoveTo(p);
        Button(b, true);
        Button(b, false);
    }

    std::vector<MSG> Messages(UINT msg)
    {
        std::vector<MSG> out;
        for (const MSG& m : Log().messages)
            if (m.message == msg) out.push_back(m);
        return out;
    }

    // The X window's pixels as the server shows them.
    plat::test::Picture Screenshot(HWND h)
    {
        plat::test::Picture pic;
        XWindowAttributes at;
        if (!XGetWindowAttributes(user_, XOf(h), &at)) return pic;
        XImage* img = XGetImage(user_, XOf(h), 0, 0, unsigned(at.width), unsigned(at.height), AllPlanes, ZPixmap);
        if (!img) return pic;
        pic.width = at.width;
        pic.height = at.height;
        for (int y = 0; y < at.height; ++y)
            for (int x = 0; x < at.width; ++x) pic.px.push_back(uint32_t(XGetPixel(img, x, y)) & 0xFFFFFF);
        XDestroyImage(img);
        return pic;
    }
    static plat::test::Picture SurfaceOf(HWND h)
    {
        plat::test::Picture pic;
        plat::SurfaceView v = plat::WindowSurface(h);
        pic.width = v.width;
        pic.height = v.height;
        for (Integer y = 0; y < v.height; ++y)
            for (Integer x = 0; x < v.width; ++x) pic.px.push_back(v.pixels[size_t(y) * size_t(v.stride) + size_t(x)] & 0xFFFFFF);
        return pic;
    }
    static ::testing::AssertionResult SamePicture(const plat::test::Picture& actual,
                                                  const plat::test::Picture& expected, const std::string& name)
    {
        if (actual.width != expected.width || actual.height != expected.height)
            return ::testing::AssertionFailure() << "size " << actual.width << "x" << actual.height << ", expected "
                                                 << expected.width << "x" << expected.height;
        size_t differ = 0;
        for (size_t i = 0; i < actual.px.size(); ++i) differ += actual.px[i] != expected.px[i];
        if (differ == 0) return ::testing::AssertionSuccess();
        std::string dir = plat::test::FailureOutputDir();
        std::filesystem::create_directories(dir);
        plat::test::WritePng(actual, dir + "/" + name + "-x11.png");
        plat::test::WritePng(expected, dir + "/" + name + "-headless.png");
        return ::testing::AssertionFailure() << differ << " pixels differ; pictures in " << dir;
    }

    X11Backend* x11_ = nullptr;
    std::unique_ptr<plat::Backend> previous_;
    Display* user_ = nullptr;
    static inline bool hadDisplay_ = false;
    static inline std::string oldDisplay_;
};

const TRect kFormRect = Bounds(100, 80, 320, 200);

// The form after typing "ab1" and a click, drawn by the headless back end.
plat::test::Picture HeadlessReference(TPoint click)
{
    plat::ResetWindowSystem();
    Log() = ProbeLog{};
    HWND form = CreateForm("Talo smoke", kFormRect);
    ShowWindow(form, SW_SHOW);
    UpdateWindow(form);
    auto pump = [] {
        MSG m;
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&m);
            DispatchMessage(&m);
        }
    };
    for (Word vk : {Word('A'), Word('B'), Word('1')}) {
        plat::InjectKey(vk, true);
        plat::InjectKey(vk, false);
        pump();
    }
    plat::InjectMouseMove(click);
    plat::InjectMouseButton(plat::MouseButton::Left, true, click);
    plat::InjectMouseButton(plat::MouseButton::Left, false, click);
    pump();
    UpdateWindow(form);
    plat::test::Picture pic;
    plat::SurfaceView v = plat::WindowSurface(form);
    pic.width = v.width;
    pic.height = v.height;
    for (Integer y = 0; y < v.height; ++y)
        for (Integer x = 0; x < v.width; ++x) pic.px.push_back(v.pixels[size_t(y) * size_t(v.stride) + size_t(x)] & 0xFFFFFF);
    plat::ResetWindowSystem();
    Log() = ProbeLog{};
    return pic;
}

TEST_F(X11BackendTest, SmokeTypedKeysAndAClickShowTheHeadlessPicture)
{
    const TPoint click{kFormRect.Left + 200, kFormRect.Top + 120};
    plat::test::Picture expected = HeadlessReference(click);
    ASSERT_GT(expected.width, 0);
    for (bool shm : {true, false}) {
        SCOPED_TRACE(shm ? "shared memory" : "XPutImage");
        RestartX11({shm});
        HWND form = CreateForm("Talo smoke", kFormRect);
        ShowWindow(form, SW_SHOW);
        ASSERT_TRUE(PumpUntil([&] { return Viewable(form) && FocusedXWindow() == XOf(form); }));
        Tap(XK_a);
        Tap(XK_b);
        Tap(XK_1);
        ASSERT_TRUE(PumpUntil([] { return Log().typed == "ab1"; })) << Log().typed;
        Click(click);
        ASSERT_TRUE(PumpUntil([] { return Log().clicks.size() == 1; }));
        POINT inClient = click;
        ScreenToClient(form, &inClient);
        EXPECT_EQ(Log().clicks[0], inClient);
        Settle();
        if (shm) {
            EXPECT_TRUE(x11_->UsesSharedMemory());
        }
        EXPECT_TRUE(SamePicture(Screenshot(form), expected, shm ? "x11-smoke-shm" : "x11-smoke-putimage"));
    }
}

TEST_F(X11BackendTest, WindowPropertiesFollowTheWindow)
{
    UseX11();
    EXPECT_EQ(x11_->ScreenSize(), TSize(1024, 768));
    HWND form = CreateForm("收银台 TALO_FRONT", kFormRect);
    ShowWindow(form, SW_SHOW);
    ASSERT_TRUE(PumpUntil([&] { return Viewable(form); }));
    ::Window xw = XOf(form);

    // Titles: UTF-8 for EWMH, and WM_NAME for tools that search by title.
    EXPECT_EQ(TextProperty(xw, "_NET_WM_NAME"), U8(u8"收银台 TALO_FRONT"));
    XTextProperty tp{};
    ASSERT_TRUE(XGetWMName(user_, xw, &tp));
    char** list = nullptr;
    int count = 0;
    ASSERT_GE(Xutf8TextPropertyToTextList(user_, &tp, &list, &count), Success);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(std::string(list[0]), U8(u8"收银台 TALO_FRONT"));
    XFreeStringList(list);
    XFree(tp.value);
    XClassHint hint{};
    ASSERT_TRUE(XGetClassHint(user_, xw, &hint));
    EXPECT_STREQ(hint.res_name, "TaloX11Probe");
    XFree(hint.res_name);
    XFree(hint.res_class);
    // The window draws its own frame.
    std::vector<unsigned long> motif = Property(xw, "_MOTIF_WM_HINTS");
    ASSERT_EQ(motif.size(), 5u);
    EXPECT_EQ(motif[0] & 2, 2u);
    EXPECT_EQ(motif[2], 0u);
    EXPECT_TRUE(HasAtom(Property(xw, "_NET_WM_WINDOW_TYPE"), "_NET_WM_WINDOW_TYPE_NORMAL"));
    EXPECT_TRUE(HasAtom(Property(xw, "WM_PROTOCOLS"), "WM_DELETE_WINDOW"));

    auto geometry = [&] {
        ::Window r, child;
        int x, y, rx, ry;
        unsigned w, h, bw, d;
        XGetGeometry(user_, xw, &r, &x, &y, &w, &h, &bw, &d);
        XTranslateCoordinates(user_, xw, r, 0, 0, &rx, &ry, &child);
        return Bounds(rx, ry, Integer(w), Integer(h));
    };
    EXPECT_EQ(geometry(), kFormRect);
    MoveWindow(form, 30, 40, 500, 300, TRUE);
    SetWindowText(form, "Daily close");
    SetWindowPos(form, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SetWindowLong(form, GWL_EXSTYLE, GetWindowLong(form, GWL_EXSTYLE) | WS_EX_LAYERED);
    SetLayeredWindowAttributes(form, 0, 128, LWA_ALPHA);
    Settle();
    EXPECT_EQ(geometry(), Bounds(30, 40, 500, 300));
    EXPECT_EQ(TextProperty(xw, "_NET_WM_NAME"), "Daily close");
    EXPECT_TRUE(HasAtom(Property(xw, "_NET_WM_STATE"), "_NET_WM_STATE_ABOVE"));
    std::vector<unsigned long> opacity = Property(xw, "_NET_WM_WINDOW_OPACITY");
    ASSERT_EQ(opacity.size(), 1u);
    EXPECT_EQ(opacity[0] & 0xFFFFFFFFul, 0xFFFFFFFFul * 128 / 255);

    // A borderless form over the whole screen asks for full screen.
    SetWindowLong(form, GWL_STYLE, LONG(WS_POPUP | WS_VISIBLE));
    SetWindowPos(form, nullptr, 0, 0, 1024, 768, SWP_NOZORDER | SWP_FRAMECHANGED);
    Settle();
    EXPECT_TRUE(HasAtom(Property(xw, "_NET_WM_STATE"), "_NET_WM_STATE_FULLSCREEN"));

    // Without a window manager a minimised window is off the screen until restored.
    ShowWindow(form, SW_MINIMIZE);
    Settle();
    EXPECT_FALSE(Viewable(form));
    ShowWindow(form, SW_RESTORE);
    ASSERT_TRUE(PumpUntil([&] { return Viewable(form); }));
    ShowWindow(form, SW_HIDE);
    Settle();
    EXPECT_FALSE(Viewable(form));

    // The close request of a window manager reaches the window's close handling.
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = xw;
    ev.xclient.message_type = XInternAtom(user_, "WM_PROTOCOLS", False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = long(XInternAtom(user_, "WM_DELETE_WINDOW", False));
    XSendEvent(user_, xw, False, 0, &ev);
    XSync(user_, False);
    ASSERT_TRUE(PumpUntil([&] { return !Messages(WM_CLOSE).empty(); }));
    EXPECT_EQ(Messages(WM_SYSCOMMAND).at(0).wParam & 0xFFF0, WPARAM(SC_CLOSE));

    DestroyWindow(form);
    Settle();
    XWindowAttributes at;
    auto old = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    Status found = XGetWindowAttributes(user_, xw, &at);
    XSync(user_, False);
    XSetErrorHandler(old);
    EXPECT_EQ(found, 0) << "the X window outlived its window";
}

TEST_F(X11BackendTest, WorkAreaComesFromTheRootWindow)
{
    UseX11();
    EXPECT_EQ(x11_->WorkArea(), Bounds(0, 0, 1024, 768));
    long area[4] = {0, 24, 1024, 744};
    Atom wa = XInternAtom(user_, "_NET_WORKAREA", False);
    XChangeProperty(user_, DefaultRootWindow(user_), wa, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(area), 4);
    XSync(user_, False);
    EXPECT_EQ(x11_->WorkArea(), Bounds(0, 24, 1024, 744));
    RECT spi;
    ASSERT_TRUE(SystemParametersInfo(SPI_GETWORKAREA, 0, &spi, 0));
    EXPECT_EQ(spi, Bounds(0, 24, 1024, 744));
    // A maximised form takes the work area.
    HWND form = CreateForm("Max", kFormRect, nullptr, WS_OVERLAPPEDWINDOW);
    ShowWindow(form, SW_MAXIMIZE);
    RECT r;
    GetWindowRect(form, &r);
    EXPECT_EQ(r, Bounds(0, 24, 1024, 744));
    XDeleteProperty(user_, DefaultRootWindow(user_), wa);
    XSync(user_, False);
}

// The sale screen's form is maximized before its window exists: it shows over the work
// area the root window announces, and restoring gives the designed bounds back.
TEST_F(X11BackendTest, AFormMaximizedBeforeOrAfterShowingCoversTheWorkArea)
{
    UseX11();
    long area[4] = {0, 24, 1024, 744};
    Atom wa = XInternAtom(user_, "_NET_WORKAREA", False);
    XChangeProperty(user_, DefaultRootWindow(user_), wa, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(area), 4);
    XSync(user_, False);
    auto geometry = [&](HWND h) {
        XWindowAttributes at{};
        ::Window child = 0;
        int x = 0, y = 0;
        XGetWindowAttributes(user_, XOf(h), &at);
        XTranslateCoordinates(user_, XOf(h), DefaultRootWindow(user_), 0, 0, &x, &y, &child);
        return Bounds(x, y, at.width, at.height);
    };
    for (bool before : {true, false}) {
        SCOPED_TRACE(before ? "maximized before showing" : "maximized after showing");
        plat::ResetWindowSystem();
        uitest::MaximizedForm form(before);
        HWND h = form.Handle();
        ASSERT_TRUE(PumpApplicationUntil([&] { return Viewable(h) && geometry(h) == Bounds(0, 24, 1024, 744); }))
            << "the X window is not over the work area";
        EXPECT_EQ(form.StateAtShow(), before ? 2 : 0);   // wsMaximized, wsNormal
        EXPECT_EQ(form.Bounds(), Bounds(0, 24, 1024, 744));
        EXPECT_TRUE(HasAtom(Property(XOf(h), "_NET_WM_STATE"), "_NET_WM_STATE_MAXIMIZED_VERT"));
        form.Restore();
        ASSERT_TRUE(PumpApplicationUntil([&] { return geometry(h) == uitest::MaximizedForm::Designed; }))
            << "the X window did not go back to the designed bounds";
        EXPECT_EQ(form.Bounds(), uitest::MaximizedForm::Designed);
    }
    XDeleteProperty(user_, DefaultRootWindow(user_), wa);
    XSync(user_, False);
}

// The window's own move and size loops follow the pointer on the display too: the
// caption moves the X window, the bottom-right corner sizes it.
TEST_F(X11BackendTest, CaptionAndCornerDragsMoveAndSizeTheWindow)
{
    UseX11();
    HWND form = CreateForm("Mover", kFormRect, nullptr, WS_OVERLAPPEDWINDOW);
    ShowWindow(form, SW_SHOW);
    ASSERT_TRUE(PumpUntil([&] { return Viewable(form) && FocusedXWindow() == XOf(form); }));
    auto placedAt = [&](TRect expected) {
        RECT r;
        GetWindowRect(form, &r);
        XWindowAttributes at{};
        ::Window child = 0;
        int x = 0, y = 0;
        XGetWindowAttributes(user_, XOf(form), &at);
        XTranslateCoordinates(user_, XOf(form), DefaultRootWindow(user_), 0, 0, &x, &y, &child);
        return TRect(r) == expected && Bounds(x, y, at.width, at.height) == expected;
    };
    // The whole drag is at the server before the program reads its first event.
    TPoint caption{kFormRect.Left + 60, kFormRect.Top + 10};
    MoveTo(caption);
    Button(1, true);
    MoveTo({caption.X + 40, caption.Y + 20});
    MoveTo({caption.X + 80, caption.Y + 30});
    Button(1, false);
    TRect moved = Bounds(kFormRect.Left + 80, kFormRect.Top + 30, kFormRect.Width(), kFormRect.Height());
    ASSERT_TRUE(PumpUntil([&] { return placedAt(moved); })) << "the caption did not move the window";

    TPoint corner{moved.Right - 2, moved.Bottom - 2};
    MoveTo(corner);
    Button(1, true);
    MoveTo({corner.X + 50, corner.Y + 40});
    Button(1, false);
    TRect sized = Bounds(moved.Left, moved.Top, moved.Width() + 50, moved.Height() + 40);
    ASSERT_TRUE(PumpUntil([&] { return placedAt(sized); })) << "the corner did not size the window";
}

TEST_F(X11BackendTest, UncoveredPartsArePaintedAgain)
{
    UseX11({false});
    HWND form = CreateForm("Cover", kFormRect);
    ShowWindow(form, SW_SHOW);
    ASSERT_TRUE(PumpUntil([&] { return Viewable(form); }));
    Settle();
    // Another program's window covers half the form, then goes away.
    ::Window cover = XCreateSimpleWindow(user_, DefaultRootWindow(user_), kFormRect.Left + 50, kFormRect.Top + 30, 200,
                                         120, 0, 0, 0x00FF00);
    XSetWindowAttributes attr{};
    attr.override_redirect = True;
    XChangeWindowAttributes(user_, cover, CWOverrideRedirect, &attr);
    XMapRaised(user_, cover);
    XSync(user_, False);
    Settle();
    XDestroyWindow(user_, cover);
    Settle();
    EXPECT_TRUE(SamePicture(Screenshot(form), SurfaceOf(form), "x11-expose"));
}

// Windows shown one after another (a dialog at each sale) take over the shared-memory
// images of windows gone before them; each still shows its own pixels, also once it
// grows beyond the image it took and after a part of it alone is painted.
TEST_F(X11BackendTest, WindowsShownOneAfterAnotherShowTheirOwnPicture)
{
    UseX11();
    auto showForm = [&](const char* title, TRect r) {
        HWND form = CreateForm(title, r);
        ShowWindow(form, SW_SHOW);
        EXPECT_TRUE(PumpUntil([&] { return Viewable(form); }));
        Settle();
        return form;
    };
    Log().typed = "first window";
    HWND first = showForm("First", Bounds(60, 40, 400, 300));
    ASSERT_TRUE(x11_->UsesSharedMemory());
    EXPECT_TRUE(SamePicture(Screenshot(first), SurfaceOf(first), "x11-first-window"));
    DestroyWindow(first);
    Settle();

    Log().typed = "second";
    HWND second = showForm("Second", Bounds(150, 120, 220, 140));
    EXPECT_TRUE(SamePicture(Screenshot(second), SurfaceOf(second), "x11-second-window"));
    Log().clicks.push_back({30, 100});
    RECT part = Rect(20, 90, 40, 110);
    InvalidateRect(second, &part, TRUE);
    Settle();
    EXPECT_TRUE(SamePicture(Screenshot(second), SurfaceOf(second), "x11-second-window-part"));
    SetWindowPos(second, nullptr, 0, 0, 460, 330, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    Settle();
    EXPECT_TRUE(SamePicture(Screenshot(second), SurfaceOf(second), "x11-second-window-grown"));
    DestroyWindow(second);
    Settle();

    Log().typed = "third";
    HWND third = showForm("Third", Bounds(80, 60, 400, 300));
    EXPECT_TRUE(SamePicture(Screenshot(third), SurfaceOf(third), "x11-third-window"));
    DestroyWindow(third);
}

// Parts of a window painted one after another go out without waiting for the server to
// finish the puts before them: through the shared-memory image where no put in flight
// reads the pixels written, small parts over such pixels through the connection. The
// window shows every part.
TEST_F(X11BackendTest, PartsPaintedInARowDoNotWaitForEachOther)
{
    UseX11();
    HWND form = CreateForm("Parts", Bounds(60, 40, 420, 200));
    ShowWindow(form, SW_SHOW);
    ASSERT_TRUE(PumpUntil([&] { return Viewable(form); }));
    Settle();
    ASSERT_TRUE(x11_->UsesSharedMemory());
    const Integer waits = x11_->SharedMemoryWaits();
    for (int i = 0; i < 12; ++i) {
        Log().clicks.push_back({20 + 30 * i, 100});
        RECT part = Rect(10 + 30 * i, 90, 30 + 30 * i, 110);
        InvalidateRect(form, &part, TRUE);
        DispatchAll();
    }
    EXPECT_EQ(x11_->SharedMemoryWaits(), waits);
    Settle();
    EXPECT_TRUE(SamePicture(Screenshot(form), SurfaceOf(form), "x11-parts"));
    // Parts over the ones before, small enough to travel through the connection while
    // the puts before them are in flight: every part still shows.
    for (int i = 0; i < 12; ++i) {
        Log().clicks.push_back({25 + 30 * i, 100});
        RECT part = Rect(5 + 30 * i, 85, 45 + 30 * i, 115);
        InvalidateRect(form, &part, TRUE);
        DispatchAll();
        InvalidateRect(form, &part, TRUE);
        DispatchAll();
    }
    EXPECT_EQ(x11_->SharedMemoryWaits(), waits);
    Settle();
    EXPECT_TRUE(SamePicture(Screenshot(form), SurfaceOf(form), "x11-overlapping-parts"));
}

// A window just shown sends its first picture once it is painted: not the blank surface
// first (on a screen-sized window, sending that and the painted one cost more than the
// painting). The picture goes through the connection; the window gets its shared-memory
// image once the program waits, and the parts painted later use it. A window whose program
// does not paint it still shows what it holds after a while.
TEST_F(X11BackendTest, AWindowsFirstPictureIsItsPaintedOne)
{
    // So long a wait that only the painting ends it.
    UseX11({true, 600000});
    ASSERT_TRUE(x11_->UsesSharedMemory());
    Log().typed = "painted";
    HWND form = CreateForm("First picture", Bounds(60, 40, 400, 300));
    ShowWindow(form, SW_SHOW);
    // The server's side only: the window is mapped and exposed, its painting not done.
    auto serve = [&](const std::function<bool()>& done) {
        const long long deadline = NowMs() + 5000;
        for (;;) {
            x11_->Wait(0);
            XSync(user_, False);
            if (done()) return true;
            if (NowMs() > deadline) return false;
            usleep(2000);
        }
    };
    const plat::test::Picture blank = SurfaceOf(form);
    ASSERT_TRUE(serve([&] { return Viewable(form); }));
    for (int i = 0; i < 20; ++i) serve([] { return true; });
    const plat::test::Picture before = Screenshot(form);
    ASSERT_EQ(before.px.size(), blank.px.size());
    EXPECT_FALSE(before.px == blank.px) << "the blank surface went out";

    const long long deadline = NowMs() + 5000;
    plat::test::Picture shown;
    do {
        DispatchAll();
        shown = Screenshot(form);
    } while (shown.px != SurfaceOf(form).px && NowMs() < deadline);
    EXPECT_TRUE(SamePicture(shown, SurfaceOf(form), "x11-first-picture"));
    EXPECT_EQ(x11_->SharedMemoryImages(), 0);
    // The program waits (a wait that finds events in returns before it comes to that).
    for (long long until = NowMs() + 5000; x11_->SharedMemoryImages() == 0 && NowMs() < until;) x11_->Wait(10);
    EXPECT_EQ(x11_->SharedMemoryImages(), 1);
    Log().clicks.push_back({40, 100});
    RECT part = Rect(30, 90, 50, 110);
    InvalidateRect(form, &part, TRUE);
    Settle();
    EXPECT_TRUE(SamePicture(Screenshot(form), SurfaceOf(form), "x11-first-picture-part"));
    EXPECT_EQ(x11_->SharedMemoryImages(), 1);
    DestroyWindow(form);

    RestartX11({true, 100});
    HWND unpainted = CreateForm("Not painted", Bounds(80, 60, 300, 200));
    ShowWindow(unpainted, SW_SHOW);
    EXPECT_TRUE(serve([&] { return Viewable(unpainted) && Screenshot(unpainted).px == SurfaceOf(unpainted).px; }))
        << "a window not painted never showed";
}

TEST_F(X11BackendTest, KeysCarryStateRepeatAndTypedText)
{
    UseX11();
    HWND form = CreateForm("Keys", kFormRect);
    ShowWindow(form, SW_SHOW);
    ASSERT_TRUE(PumpUntil([&] { return FocusedXWindow() == XOf(form); }));

    // Virtual keys of the keys a till uses, down and up.
    struct Case {
        KeySym ks;
        Word vk;
    } keys[] = {{XK_F12, VK_F12}, {XK_Escape, VK_ESCAPE}, {XK_Return, VK_RETURN}, {XK_KP_Add, VK_ADD},
                {XK_Next, VK_NEXT}, {XK_Delete, VK_DELETE}, {XK_comma, VK_OEM_COMMA}, {XK_z, 'Z'}};
    for (const Case& c : keys) {
        Log() = ProbeLog{};
        Tap(c.ks);
        ASSERT_TRUE(PumpUntil([&] { return !Messages(WM_KEYUP).empty(); })) << std::hex << c.ks;
        EXPECT_EQ(Messages(WM_KEYDOWN).at(0).wParam, c.vk);
        EXPECT_EQ(Messages(WM_KEYUP).at(0).wParam, c.vk);
        EXPECT_TRUE(Messages(WM_KEYUP).at(0).lParam & (LPARAM(1) << 31));
    }

    // Shift held: GetKeyState sees it, the letter comes out in capitals.
    Log() = ProbeLog{};
    SHORT during = 0;
    Key(XK_Shift_L, true);
    ASSERT_TRUE(PumpUntil([&] { return !Messages(WM_KEYDOWN).empty(); }));
    during = GetKeyState(VK_SHIFT);
    Tap(XK_q);
    Key(XK_Shift_L, false);
    ASSERT_TRUE(PumpUntil([&] { return Messages(WM_KEYUP).size() == 2; }));
    EXPECT_LT(during, 0);
    EXPECT_GE(GetKeyState(VK_SHIFT), 0);
    EXPECT_EQ(Log().typed, "Q");

    // A key held down repeats (the server's auto-repeat, made quick here): the
    // previous-state bit marks the repeats, and one WM_KEYUP ends them.
    Log() = ProbeLog{};
    XkbSetAutoRepeatRate(user_, XkbUseCoreKbd, 100, 30);
    Key(XK_x, true);
    Settle(400);
    Key(XK_x, false);
    ASSERT_TRUE(PumpUntil([&] { return !Messages(WM_KEYUP).empty(); }));
    std::vector<MSG> downs = Messages(WM_KEYDOWN);
    ASSERT_GE(downs.size(), 2u);
    EXPECT_FALSE(downs[0].lParam & (LPARAM(1) << 30));
    EXPECT_TRUE(downs[1].lParam & (LPARAM(1) << 30));
    EXPECT_EQ(Messages(WM_KEYUP).size(), 1u);

    // Text from a key whose symbol is a Chinese character (as an input method commits
    // it): two WM_CHAR bytes in code page 936. A character the code page lacks beeps.
    const KeyCode spare = SpareKeyCode();
    ASSERT_NE(spare, 0);
    auto typeSymbol = [&](KeySym ks) {
        XChangeKeyboardMapping(user_, spare, 1, &ks, 1);
        XSync(user_, False);
        Settle(100);
        XTestFakeKeyEvent(user_, spare, True, CurrentTime);
        XTestFakeKeyEvent(user_, spare, False, CurrentTime);
        XSync(user_, False);
    };
    Log() = ProbeLog{};
    plat::ClearRecorded();
    typeSymbol(0x1004E2D);   // 中
    ASSERT_TRUE(PumpUntil([] { return Log().typed.size() == 2; }));
    EXPECT_EQ(Log().typed, String("\xD6\xD0"));
    typeSymbol(0x101F600);   // an emoji
    Settle();
    EXPECT_EQ(Log().typed, String("\xD6\xD0"));
    EXPECT_FALSE(plat::Recorded("beep").empty());
    KeySym none = NoSymbol;
    XChangeKeyboardMapping(user_, spare, 1, &none, 1);
    XSync(user_, False);
}

// The input method opens once the program first waits or a key first comes, not before
// the first picture; either way a compose sequence (Multi_key ' e) typed into the window
// holding the focus gives its one character, for the windows made before the method
// opened and after.
TEST_F(X11BackendTest, ComposeSequencesGiveTheirCharacterHoweverTheInputMethodOpened)
{
    const KeyCode compose = SpareKeyCode();
    ASSERT_NE(compose, 0);
    KeySym multi = XK_Multi_key;
    XChangeKeyboardMapping(user_, compose, 1, &multi, 1);
    XSync(user_, False);
    auto typeComposed = [&] {
        XTestFakeKeyEvent(user_, compose, True, CurrentTime);
        XTestFakeKeyEvent(user_, compose, False, CurrentTime);
        XSync(user_, False);
        Tap(XK_apostrophe);
        Tap(XK_e);
    };
    // The program's side through peeking only (a key opens the method) or through waiting.
    auto pumpUntil = [&](bool waits, const std::function<bool()>& done) {
        if (waits) return PumpUntil(done);
        for (long long deadline = NowMs() + 5000; NowMs() < deadline; usleep(5 * 1000)) {
            DispatchAll();
            if (done()) return true;
        }
        return false;
    };
    for (bool waits : {false, true}) {
        SCOPED_TRACE(waits ? "opened while waiting" : "opened by the first key");
        RestartX11();
        HWND first = CreateForm("Compose", kFormRect);
        ShowWindow(first, SW_SHOW);
        ASSERT_TRUE(pumpUntil(waits, [&] { return Viewable(first) && FocusedXWindow() == XOf(first); }));
        if (waits) Settle();
        typeComposed();
        // é: two bytes in code page 936.
        ASSERT_TRUE(pumpUntil(waits, [] { return Log().typed.size() == 2; })) << Log().typed;
        EXPECT_EQ(Log().typed, String("\xA8\xA6"));

        Log() = ProbeLog{};
        HWND second = CreateForm("Compose later", Bounds(200, 150, 320, 200));
        ShowWindow(second, SW_SHOW);
        ASSERT_TRUE(pumpUntil(waits, [&] { return Viewable(second) && FocusedXWindow() == XOf(second); }));
        typeComposed();
        ASSERT_TRUE(pumpUntil(waits, [] { return Log().typed.size() == 2; })) << Log().typed;
        EXPECT_EQ(Log().typed, String("\xA8\xA6"));
    }
    KeySym none = NoSymbol;
    XChangeKeyboardMapping(user_, compose, 1, &none, 1);
    XSync(user_, False);
}

TEST_F(X11BackendTest, MouseButtonsWheelAndDoubleClick)
{
    UseX11();
    HWND form = CreateForm("Mouse", kFormRect);
    ShowWindow(form, SW_SHOW);
    ASSERT_TRUE(PumpUntil([&] { return Viewable(form); }));
    TPoint at{kFormRect.Left + 60, kFormRect.Top + 90};
    Click(at, 3);
    Click(at, 4);
    Click(at, 5);
    Click(at, 1);
    Click(at, 1);
    ASSERT_TRUE(PumpUntil([&] { return !Messages(WM_LBUTTONDBLCLK).empty(); }));
    EXPECT_EQ(Messages(WM_RBUTTONDOWN).size(), 1u);
    EXPECT_EQ(Messages(WM_RBUTTONUP).size(), 1u);
    std::vector<MSG> wheel = Messages(WM_MOUSEWHEEL);
    ASSERT_EQ(wheel.size(), 2u);
    EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(wheel[0].wParam), WHEEL_DELTA);
    EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(wheel[1].wParam), -WHEEL_DELTA);
    EXPECT_EQ(Messages(WM_LBUTTONDOWN).size(), 1u);
    POINT p;
    GetCursorPos(&p);
    EXPECT_EQ(TPoint(p), at);
}

// A double click is timed by the presses themselves: when the program is still busy with
// the first click as the second comes, it reads the second press late and still sees a
// double click.
TEST_F(X11BackendTest, ADoubleClickReadLateIsTimedByItsPresses)
{
    UseX11();
    const UINT saved = GetDoubleClickTime();
    SetDoubleClickTime(1500);
    HWND form = CreateForm("Busy", kFormRect);
    ShowWindow(form, SW_SHOW);
    ASSERT_TRUE(PumpUntil([&] { return Viewable(form); }));
    const TPoint at{kFormRect.Left + 60, kFormRect.Top + 90};
    Click(at, 1);
    ASSERT_TRUE(PumpUntil([&] { return Messages(WM_LBUTTONUP).size() == 1; }));
    Click(at, 1);
    // The program does not read its input for longer than a double click lasts.
    usleep(1800 * 1000);
    ASSERT_TRUE(PumpUntil([&] { return Messages(WM_LBUTTONUP).size() == 2; }));
    EXPECT_EQ(Messages(WM_LBUTTONDBLCLK).size(), 1u);
    EXPECT_EQ(Messages(WM_LBUTTONDOWN).size(), 1u);
    SetDoubleClickTime(saved);
}

// A reparenting window manager may move a new window on the root and frame it before the
// program reads that move; the frame starts in the corner and only then goes to the
// window's place, which tells the window nothing (its place on the screen is the one the
// move gave it). The window keeps that place, and a click on it reaches it there. Here the
// user's connection plays the window manager.
TEST_F(X11BackendTest, AWindowFramedBeforeItsMoveIsReadKeepsThatPlace)
{
    const ::Window check = PlayWindowManager();
    UseX11();
    HWND form = CreateForm("Framed", kFormRect);
    const ::Window client = ShowAndTakeMapRequest(form);
    ASSERT_EQ(client, XOf(form));

    const TPoint place{150, 120};
    XMoveWindow(user_, client, place.X, place.Y);
    ::Window frame = XCreateSimpleWindow(user_, DefaultRootWindow(user_), 0, 0, unsigned(kFormRect.Width()),
                                         unsigned(kFormRect.Height()), 0, 0, 0);
    XReparentWindow(user_, client, frame, 0, 0);
    XMapWindow(user_, client);
    XMapWindow(user_, frame);
    XSync(user_, False);
    auto topLeft = [&] {
        RECT r;
        GetWindowRect(form, &r);
        return TPoint(r.Left, r.Top);
    };
    ASSERT_TRUE(PumpUntil([&] { return topLeft() != kFormRect.TopLeft(); }));
    XMoveWindow(user_, frame, place.X, place.Y);
    Settle();
    EXPECT_EQ(topLeft(), place);

    Click(TPoint{place.X + 60, place.Y + 90});
    EXPECT_TRUE(PumpUntil([] { return Log().clicks.size() == 1; }));
    if (!Log().clicks.empty()) {
        POINT inClient{place.X + 60, place.Y + 90};
        ScreenToClient(form, &inClient);
        EXPECT_EQ(Log().clicks[0], inClient);
    }

    StopPlayingWindowManager(check);
}

// The window manager minimising and restoring a window, told by the WM_STATE it sets,
// reaches the window; the state it gives a window the program hid does not show it.
TEST_F(X11BackendTest, TheWindowManagersMinimiseAndRestoreReachTheWindow)
{
    const ::Window check = PlayWindowManager();
    UseX11();
    HWND form = CreateForm("Managed", kFormRect);
    const ::Window client = ShowAndTakeMapRequest(form);
    ASSERT_EQ(client, XOf(form));
    XMapWindow(user_, client);
    const Atom wmState = XInternAtom(user_, "WM_STATE", False);
    auto setState = [&](long state) {
        long data[2] = {state, 0};
        XChangeProperty(user_, client, wmState, wmState, 32, PropModeReplace, reinterpret_cast<unsigned char*>(data),
                        2);
        XSync(user_, False);
    };
    setState(NormalState);
    Settle();
    ASSERT_TRUE(IsWindowVisible(form));

    setState(IconicState);
    EXPECT_TRUE(PumpUntil([&] { return IsIconic(form); }));
    setState(NormalState);
    EXPECT_TRUE(PumpUntil([&] { return !IsIconic(form); }));
    EXPECT_TRUE(IsWindowVisible(form));

    ShowWindow(form, SW_HIDE);
    Settle();
    setState(IconicState);
    Settle();
    setState(NormalState);
    Settle();
    EXPECT_FALSE(IsWindowVisible(form));
    EXPECT_FALSE(IsIconic(form));
    DestroyWindow(form);
    StopPlayingWindowManager(check);
}

// A window created at its place and shown without a move (a drop-down picker under its
// button, a dialog) tells the window manager that place before it asks to be mapped, so
// the manager puts it there instead of by a rule of its own. The user's connection plays
// the window manager and reads the hints at the map request.
TEST_F(X11BackendTest, AWindowShownWhereItWasCreatedTellsTheWindowManagerItsPlace)
{
    const ::Window check = PlayWindowManager();
    UseX11();
    const struct {
        const char* title;
        DWORD style;
        TRect rect;
    } cases[] = {
        {"Picker", WS_POPUP, Bounds(230, 164, 155, 143)},
        {"Dialog", WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU, Bounds(311, 207, 260, 180)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        HWND form = CreateForm(c.title, c.rect, nullptr, c.style);
        const ::Window client = ShowAndTakeMapRequest(form);
        ASSERT_EQ(client, XOf(form));
        XSizeHints hints{};
        long supplied = 0;
        ASSERT_TRUE(XGetWMNormalHints(user_, client, &hints, &supplied));
        EXPECT_TRUE(hints.flags & USPosition);
        EXPECT_TRUE(hints.flags & USSize);
        EXPECT_EQ(TPoint(hints.x, hints.y), c.rect.TopLeft());
        EXPECT_EQ(TPoint(hints.width, hints.height), TPoint(c.rect.Width(), c.rect.Height()));
        DestroyWindow(form);
    }
    StopPlayingWindowManager(check);
}

// A quick click on a scroll bar reaches the program as press and release together; it
// scrolls one step and stops, on the arrows and on the track alike.
TEST_F(X11BackendTest, AQuickClickOnAScrollBarScrollsOneStep)
{
    UseX11();
    HWND form = CreateForm("Scroll", kFormRect, nullptr, WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_VSCROLL);
    SCROLLINFO si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    si.nMin = 0;
    si.nMax = 99;
    si.nPage = 20;
    si.nPos = 40;
    SetScrollInfo(form, SB_VERT, &si, true);
    ShowWindow(form, SW_SHOW);
    ASSERT_TRUE(PumpUntil([&] { return Viewable(form); }));
    RECT client;
    GetClientRect(form, &client);
    POINT bottom{client.Right + GetSystemMetrics(SM_CXVSCROLL) / 2, client.Bottom};
    ClientToScreen(form, &bottom);
    const Integer arrow = GetSystemMetrics(SM_CYVSCROLL);
    struct Part {
        const char* what;
        TPoint at;
        WPARAM code;
    } parts[] = {
        {"down arrow", {bottom.X, bottom.Y - arrow / 2}, SB_LINEDOWN},
        {"track below the thumb", {bottom.X, bottom.Y - arrow - 4}, SB_PAGEDOWN},
        {"up arrow", {bottom.X, bottom.Y - (client.Bottom - arrow / 2)}, SB_LINEUP},
    };
    for (const Part& p : parts) {
        SCOPED_TRACE(p.what);
        Log() = ProbeLog{};
        // Both reach the server before the program reads either.
        Click(p.at);
        Settle(700);   // beyond the delay after which a held arrow repeats
        std::vector<WPARAM> codes;
        for (const MSG& m : Messages(WM_VSCROLL)) codes.push_back(LOWORD(m.wParam));
        EXPECT_EQ(codes, (std::vector<WPARAM>{p.code, SB_ENDSCROLL}));
    }
}

TEST_F(X11BackendTest, ModalDialogStaysOverItsDisabledOwner)
{
    UseX11();
    HWND owner = CreateForm("Sale", Bounds(50, 50, 500, 400));
    ShowWindow(owner, SW_SHOW);
    ASSERT_TRUE(PumpUntil([&] { return FocusedXWindow() == XOf(owner); }));
    HWND dialog = CreateForm("Checkout", Bounds(150, 150, 240, 160), owner, WS_POPUP | WS_CAPTION | WS_SYSMENU);
    EnableWindow(owner, FALSE);
    ShowWindow(dialog, SW_SHOW);
    ASSERT_TRUE(PumpUntil([&] { return Viewable(dialog) && FocusedXWindow() == XOf(dialog); }));

    ::Window transient = 0;
    ASSERT_TRUE(XGetTransientForHint(user_, XOf(dialog), &transient));
    EXPECT_EQ(transient, XOf(owner));
    EXPECT_TRUE(HasAtom(Property(XOf(dialog), "_NET_WM_STATE"), "_NET_WM_STATE_MODAL"));
    EXPECT_TRUE(HasAtom(Property(XOf(dialog), "_NET_WM_WINDOW_TYPE"), "_NET_WM_WINDOW_TYPE_DIALOG"));
    ::Window rootRet, parent, *children = nullptr;
    unsigned n = 0;
    XQueryTree(user_, DefaultRootWindow(user_), &rootRet, &parent, &children, &n);
    std::vector<::Window> stack(children, children + n);   // bottom to top
    XFree(children);
    auto pos = [&](::Window w) { return std::find(stack.begin(), stack.end(), w) - stack.begin(); };
    EXPECT_GT(pos(XOf(dialog)), pos(XOf(owner)));

    // A click on the owner is refused with a beep; keys go to the dialog.
    plat::ClearRecorded();
    Click({60, 420});
    Tap(XK_k);
    ASSERT_TRUE(PumpUntil([] { return !Log().typed.empty(); }));
    EXPECT_TRUE(Messages(WM_LBUTTONDOWN).empty());
    EXPECT_FALSE(plat::Recorded("beep").empty());
    EXPECT_EQ(Messages(WM_CHAR).at(0).hwnd, dialog);

    // Focusing the owner from outside hands the focus back to the dialog.
    XSetInputFocus(user_, XOf(owner), RevertToParent, CurrentTime);
    XSync(user_, False);
    ASSERT_TRUE(PumpUntil([&] { return FocusedXWindow() == XOf(dialog); }));
    EXPECT_EQ(GetActiveWindow(), dialog);

    // Closed, the dialog gives the activation and the focus back to its owner.
    EnableWindow(owner, TRUE);
    DestroyWindow(dialog);
    SetActiveWindow(owner);
    ASSERT_TRUE(PumpUntil([&] { return FocusedXWindow() == XOf(owner); }));
}

// A question box over a window as large as the screen (the report designer's, say)
// answers the mouse: a click on its No button ends it with No, and nothing beeps.
TEST_F(X11BackendTest, AQuestionBoxOverALargeWindowAnswersAClickOnItsButton)
{
    UseX11();
    uitest::MaximizedForm large(true);
    ASSERT_TRUE(PumpApplicationUntil([&] { return Viewable(large.Handle()) && FocusedXWindow() == XOf(large.Handle()); }));
    Settle();
    plat::ClearRecorded();

    // The box runs its own loop: a timer there clicks No once the server shows the box,
    // and a later one ends a box that was left waiting, so the test ends either way.
    static decltype(this) self;
    static bool clicked;
    self = this;
    clicked = false;
    UINT_PTR clicker = SetTimer(nullptr, 0, 50, [](HWND, UINT, UINT_PTR, DWORD) {
        HWND box = uitest::ModalWindow();
        if (clicked || !box || !self->Viewable(box) || FocusedXWindowOf(self->user_) != self->XOf(box)) return;
        const TRect no = uitest::ModalBoxButton(1);
        self->Click({(no.Left + no.Right) / 2, (no.Top + no.Bottom) / 2});
        clicked = true;
    });
    UINT_PTR guard = SetTimer(nullptr, 0, 5000, [](HWND, UINT, UINT_PTR, DWORD) { uitest::CancelModal(); });
    const Integer answer = uitest::AskYesNoCancel("Save the changes?");
    KillTimer(nullptr, clicker);
    KillTimer(nullptr, guard);
    EXPECT_TRUE(clicked);
    EXPECT_EQ(answer, 7);   // mrNo
    EXPECT_TRUE(plat::Recorded("beep").empty());
}

// Keys the user typed before the program read any of them (all drained from the
// connection at once) still go where the keys before them moved the focus.
TEST_F(X11BackendTest, KeysTypedAheadGoWhereTheKeysBeforeThemMovedTheFocus)
{
    UseX11();
    uitest::TypeAheadForm form;
    HWND h = form.Handle();
    ASSERT_TRUE(PumpApplicationUntil([&] { return Viewable(h) && FocusedXWindow() == XOf(h); }));
    Tap(XK_1);
    Tap(XK_Tab);
    Tap(XK_x);
    ASSERT_TRUE(PumpApplicationUntil([&] { return form.Code().size() + form.Qty().size() == 2; }));
    EXPECT_EQ(form.Code(), "1");
    EXPECT_EQ(form.Qty(), "x");

    // Enter opens the error box; the 7 right after it reaches the box, and the second
    // Enter answers it. A box left waiting is cancelled so the test ends either way.
    UINT_PTR guard = SetTimer(nullptr, 0, 3000, [](HWND, UINT, UINT_PTR, DWORD) { uitest::CancelModal(); });
    Tap(XK_Return);
    Tap(XK_7);
    Tap(XK_Return);
    ASSERT_TRUE(PumpApplicationUntil([&] { return !plat::Recorded("messagebox").empty() && !uitest::ModalWindow(); }));
    KillTimer(nullptr, guard);
    EXPECT_EQ(plat::Recorded("messagebox").size(), 1u);
    EXPECT_EQ(form.Qty(), "x");
}

TEST_F(X11BackendTest, DropDownClosesOnAClickElsewhere)
{
    UseX11();
    HWND form = CreateForm("Lookup", kFormRect);
    ShowWindow(form, SW_SHOW);
    ASSERT_TRUE(PumpUntil([&] { return FocusedXWindow() == XOf(form); }));
    HWND list = CreateWindowEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, "TaloX11DropDown", "", WS_POPUP | WS_BORDER,
                               kFormRect.Left + 20, kFormRect.Top + 60, 150, 100, form, nullptr, nullptr, nullptr);
    ShowWindow(list, SW_SHOWNOACTIVATE);
    SetCapture(list);
    ASSERT_TRUE(PumpUntil([&] { return Viewable(list); }));
    Settle();
    XWindowAttributes at;
    XGetWindowAttributes(user_, XOf(list), &at);
    EXPECT_TRUE(at.override_redirect);
    EXPECT_TRUE(HasAtom(Property(XOf(list), "_NET_WM_WINDOW_TYPE"), "_NET_WM_WINDOW_TYPE_DROPDOWN_MENU"));
    // Captured: the pointer belongs to the program.
    ::Window root = DefaultRootWindow(user_);
    EXPECT_EQ(XGrabPointer(user_, root, False, ButtonPressMask, GrabModeAsync, GrabModeAsync, None, None, CurrentTime),
              AlreadyGrabbed);
    EXPECT_EQ(GetActiveWindow(), form);

    // A click on the desktop, outside every window of the program, closes the list.
    Click({900, 700});
    ASSERT_TRUE(PumpUntil([&] { return !IsWindowVisible(list); }));
    ASSERT_TRUE(PumpUntil([&] { return !Viewable(list); }));
    Settle();
    EXPECT_EQ(XGrabPointer(user_, root, False, ButtonPressMask, GrabModeAsync, GrabModeAsync, None, None, CurrentTime),
              GrabSuccess);
    XUngrabPointer(user_, CurrentTime);
    XSync(user_, False);
}

TEST_F(X11BackendTest, AltOHotKeyReachesTheProgramFromAnyWindow)
{
    UseX11();
    HWND form = CreateForm("Log", kFormRect);
    ShowWindow(form, SW_SHOW);
    ASSERT_TRUE(PumpUntil([&] { return FocusedXWindow() == XOf(form); }));
    ASSERT_TRUE(RegisterHotKey(form, 7, MOD_ALT, 'O'));   // grabs the key on the display
    auto altO = [&] {
        Key(XK_Alt_L, true);
        Tap(XK_o);
        Key(XK_Alt_L, false);
    };

    altO();
    ASSERT_TRUE(PumpUntil([&] { return Messages(WM_HOTKEY).size() == 1; }));
    MSG hot = Messages(WM_HOTKEY)[0];
    EXPECT_EQ(hot.hwnd, form);
    EXPECT_EQ(hot.wParam, WPARAM(7));
    EXPECT_EQ(hot.lParam, MAKELPARAM(MOD_ALT, 'O'));
    for (const MSG& m : Messages(WM_SYSKEYDOWN)) EXPECT_NE(m.wParam, WPARAM('O'));

    // Another program has the focus: Alt+O still comes, a plain O does not.
    ::Window other = XCreateSimpleWindow(user_, DefaultRootWindow(user_), 600, 400, 200, 100, 0, 0, 0xFFFFFF);
    XMapRaised(user_, other);
    XSync(user_, False);
    Settle();
    XSetInputFocus(user_, other, RevertToParent, CurrentTime);
    XSync(user_, False);
    Settle();
    Log() = ProbeLog{};
    Tap(XK_o);
    altO();
    ASSERT_TRUE(PumpUntil([&] { return Messages(WM_HOTKEY).size() == 1; }));
    Settle();
    EXPECT_TRUE(Log().typed.empty());
    // The Alt pressed in the other program does not stay down here.
    EXPECT_GE(GetKeyState(VK_MENU), 0);

    // Given back, the key goes back to the other program.
    ASSERT_TRUE(UnregisterHotKey(form, 7));
    Log() = ProbeLog{};
    altO();
    Settle();
    EXPECT_TRUE(Messages(WM_HOTKEY).empty());

    // A combination another program holds cannot be had.
    KeyCode p = XKeysymToKeycode(user_, XK_p);
    XGrabKey(user_, p, Mod1Mask, DefaultRootWindow(user_), False, GrabModeAsync, GrabModeAsync);
    XSync(user_, False);
    SetLastError(0);
    EXPECT_FALSE(RegisterHotKey(form, 8, MOD_ALT, 'P'));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_HOTKEY_ALREADY_REGISTERED));
    XUngrabKey(user_, p, Mod1Mask, DefaultRootWindow(user_));
    XDestroyWindow(user_, other);
    XSync(user_, False);
}

// Another program takes the focus: the program has no active window any more and its
// windows hear that it lost the activation; the focus given back, they hear it came back.
// The focus moving between the program's own windows tells them nothing.
TEST_F(X11BackendTest, TheProgramsWindowsHearWhenAnotherProgramTakesTheFocusAndGivesItBack)
{
    UseX11();
    HWND first = CreateForm("First", Bounds(60, 40, 300, 200));
    HWND second = CreateForm("Second", Bounds(420, 40, 300, 200));
    for (HWND form : {first, second}) {
        ShowWindow(form, SW_SHOW);
        ASSERT_TRUE(PumpUntil([&] { return Viewable(form) && FocusedXWindow() == XOf(form); }));
    }
    ::Window other = XCreateSimpleWindow(user_, DefaultRootWindow(user_), 700, 400, 200, 100, 0, 0, 0xFFFFFF);
    XMapRaised(user_, other);
    XSync(user_, False);
    Settle();
    auto heard = [&] {
        std::vector<std::pair<HWND, WPARAM>> v;
        for (const MSG& m : Messages(WM_ACTIVATEAPP)) v.emplace_back(m.hwnd, m.wParam);
        std::sort(v.begin(), v.end());
        Log() = ProbeLog{};
        return v;
    };
    auto both = [&](WPARAM active) {
        std::vector<std::pair<HWND, WPARAM>> v{{first, active}, {second, active}};
        std::sort(v.begin(), v.end());
        return v;
    };
    Log() = ProbeLog{};
    XSetInputFocus(user_, XOf(first), RevertToParent, CurrentTime);
    XSync(user_, False);
    ASSERT_TRUE(PumpUntil([&] { return GetActiveWindow() == first; }));
    Settle();
    EXPECT_TRUE(heard().empty());

    XSetInputFocus(user_, other, RevertToParent, CurrentTime);
    XSync(user_, False);
    ASSERT_TRUE(PumpUntil([&] { return GetActiveWindow() == nullptr; }));
    Settle();
    EXPECT_EQ(heard(), both(FALSE));

    XSetInputFocus(user_, XOf(second), RevertToParent, CurrentTime);
    XSync(user_, False);
    ASSERT_TRUE(PumpUntil([&] { return GetActiveWindow() == second; }));
    Settle();
    EXPECT_EQ(heard(), both(TRUE));

    // A window shown modally disables the others without owning them: the focus given
    // to a disabled one from another program brings the activation to the modal one.
    EnableWindow(first, FALSE);
    XSetInputFocus(user_, other, RevertToParent, CurrentTime);
    XSync(user_, False);
    ASSERT_TRUE(PumpUntil([&] { return GetActiveWindow() == nullptr; }));
    Settle();
    heard();
    XSetInputFocus(user_, XOf(first), RevertToParent, CurrentTime);
    XSync(user_, False);
    ASSERT_TRUE(PumpUntil([&] { return GetActiveWindow() == second; }));
    Settle();
    EXPECT_EQ(heard(), both(TRUE));
    EXPECT_EQ(FocusedXWindow(), XOf(second));
    XDestroyWindow(user_, other);
    XSync(user_, False);
}

// While the focus moves between the program's own windows the program does not ask the
// clipboard's owner for its text; when the focus comes back from another program, it does.
TEST_F(X11BackendTest, TheClipboardIsAskedForOnlyWhenTheFocusComesFromAnotherProgram)
{
    UseX11();
    HWND first = CreateForm("First", Bounds(60, 40, 300, 200));
    HWND second = CreateForm("Second", Bounds(420, 40, 300, 200));
    for (HWND form : {first, second}) {
        ShowWindow(form, SW_SHOW);
        ASSERT_TRUE(PumpUntil([&] { return Viewable(form); }));
    }
    Settle();
    Atom clipboard = XInternAtom(user_, "CLIPBOARD", False);
    ::Window other = XCreateSimpleWindow(user_, DefaultRootWindow(user_), 700, 400, 40, 40, 0, 0, 0);
    XMapWindow(user_, other);
    XSetSelectionOwner(user_, clipboard, other, CurrentTime);
    XSync(user_, False);
    // The requests the other program got since last asked, each refused.
    auto requests = [&] {
        XSync(user_, False);
        int n = 0;
        XEvent ev;
        while (XCheckTypedWindowEvent(user_, other, SelectionRequest, &ev)) {
            ++n;
            XSelectionEvent no{};
            no.type = SelectionNotify;
            no.requestor = ev.xselectionrequest.requestor;
            no.selection = ev.xselectionrequest.selection;
            no.target = ev.xselectionrequest.target;
            no.time = ev.xselectionrequest.time;
            no.property = None;
            XSendEvent(user_, no.requestor, False, 0, reinterpret_cast<XEvent*>(&no));
        }
        XSync(user_, False);
        return n;
    };
    requests();
    for (int i = 0; i < 3; ++i) {
        for (HWND form : {first, second}) {
            SetActiveWindow(form);
            Settle();
            ::Window focus = 0;
            int revert = 0;
            XGetInputFocus(user_, &focus, &revert);
            EXPECT_EQ(focus, XOf(form));
        }
    }
    EXPECT_EQ(requests(), 0);
    // Another program takes the focus and gives it back.
    XSetInputFocus(user_, other, RevertToParent, CurrentTime);
    XSync(user_, False);
    Settle();
    XSetInputFocus(user_, XOf(first), RevertToParent, CurrentTime);
    XSync(user_, False);
    Settle();
    EXPECT_EQ(requests(), 1);
    XDestroyWindow(user_, other);
    XSync(user_, False);
}

TEST_F(X11BackendTest, ClipboardTextTravelsBothWaysWithAnotherProgram)
{
    UseX11();
    HWND form = CreateForm("Clipboard", kFormRect);
    ShowWindow(form, SW_SHOW);
    ASSERT_TRUE(PumpUntil([&] { return Viewable(form); }));
    Atom clipboard = XInternAtom(user_, "CLIPBOARD", False);
    Atom utf8 = XInternAtom(user_, "UTF8_STRING", False);
    Atom targets = XInternAtom(user_, "TARGETS", False);
    Atom prop = XInternAtom(user_, "PASTE_HERE", False);
    ::Window other = XCreateSimpleWindow(user_, DefaultRootWindow(user_), 0, 0, 10, 10, 0, 0, 0);

    // The program copies; the other program pastes, in UTF-8.
    Clipboard()->SetAsText("价格 12.50");
    Settle();
    EXPECT_NE(XGetSelectionOwner(user_, clipboard), ::Window(None));
    auto paste = [&](Atom target) {
        XConvertSelection(user_, clipboard, target, prop, other, CurrentTime);
        XSync(user_, False);
        XEvent ev;
        bool got = PumpUntil([&] { return XCheckTypedWindowEvent(user_, other, SelectionNotify, &ev); });
        std::vector<unsigned long> v;
        if (got && ev.xselection.property != None) v = Property(other, "PASTE_HERE");
        return v;
    };
    std::vector<unsigned long> pasted = paste(utf8);
    EXPECT_EQ(std::string(pasted.begin(), pasted.end()), U8(u8"价格 12.50"));
    std::vector<unsigned long> offered = paste(targets);
    EXPECT_TRUE(HasAtom(offered, "UTF8_STRING"));
    EXPECT_TRUE(HasAtom(offered, "STRING"));

    // The other program copies; the program reads it in code page 936.
    XSetSelectionOwner(user_, clipboard, other, CurrentTime);
    XSync(user_, False);
    const std::string copied = U8(u8"条码 6901234567892");
    bool arrived = PumpUntil([&] {
        XEvent ev;
        while (XCheckTypedWindowEvent(user_, other, SelectionRequest, &ev)) {
            XSelectionRequestEvent& r = ev.xselectionrequest;
            XSelectionEvent n{};
            n.type = SelectionNotify;
            n.requestor = r.requestor;
            n.selection = r.selection;
            n.target = r.target;
            n.time = r.time;
            n.property = None;
            if (r.target == utf8) {
                XChangeProperty(user_, r.requestor, r.property, utf8, 8, PropModeReplace,
                                reinterpret_cast<const unsigned char*>(copied.data()), int(copied.size()));
                n.property = r.property;
            }
            XSendEvent(user_, r.requestor, False, 0, reinterpret_cast<XEvent*>(&n));
            XSync(user_, False);
        }
        return Clipboard()->GetAsText() == "条码 6901234567892";
    });
    EXPECT_TRUE(arrived) << Clipboard()->GetAsText();
    // Taking the text over does not make the program claim the clipboard back.
    Settle();
    EXPECT_EQ(XGetSelectionOwner(user_, clipboard), other);
    XDestroyWindow(user_, other);
    XSync(user_, False);
}

TEST_F(X11BackendTest, MessagePostedFromAnotherThreadEndsTheWait)
{
    UseX11();
    std::thread worker([] {
        usleep(100 * 1000);
        PostMessage(nullptr, WM_USER + 5, 0, 0);
    });
    // Waits without a limit: only the post can end it (an event of the server may end a
    // wait early, so the loop waits again until the message is there).
    MSG m;
    while (!PeekMessage(&m, nullptr, WM_USER + 5, WM_USER + 5, PM_REMOVE)) x11_->Wait(-1);
    worker.join();
    EXPECT_EQ(m.message, UINT(WM_USER + 5));
}

// A loop that never waits (a long report run letting messages through) still hears the
// user and still shows what it paints, though it is served only once a frame.
TEST_F(X11BackendTest, ALoopThatOnlyPeeksSeesTypedKeysAndShowsItsPictures)
{
    UseX11();
    HWND form = CreateForm("Peek", kFormRect);
    ShowWindow(form, SW_SHOW);
    ASSERT_TRUE(PumpUntil([&] { return FocusedXWindow() == XOf(form); }));
    Settle();
    Tap(XK_k);
    Log().clicks.push_back({60, 80});
    InvalidateRect(form, nullptr, TRUE);
    bool seen = false, shown = false;
    for (long long deadline = NowMs() + 5000; !(seen && shown) && NowMs() < deadline;) {
        MSG m;
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
            if (m.message == WM_KEYDOWN && m.wParam == 'K') seen = true;
            DispatchMessage(&m);
        }
        shown = Screenshot(form).px == SurfaceOf(form).px;
        if (!(seen && shown)) usleep(2 * 1000);
    }
    EXPECT_TRUE(seen);
    EXPECT_TRUE(SamePicture(Screenshot(form), SurfaceOf(form), "x11-peeking-loop"));
}

// Started with TALO_BACKEND=x11 by the test below: tells which back end the program
// start-up installed.
TEST(X11StartUpHelper, ReportTheBackEnd)
{
    const char* report = getenv("TALO_UI_BACKEND_REPORT");
    if (!report) GTEST_SKIP() << "only runs as the helper process";
    FILE* f = fopen(report, "w");
    ASSERT_NE(f, nullptr);
    fputs(plat::CurrentBackend().Name(), f);
    fclose(f);
}

TEST_F(X11BackendTest, StartUpInstallsTheBackEndTheEnvironmentAsksFor)
{
    std::string report = std::filesystem::temp_directory_path() / ("talo-backend-" + std::to_string(getpid()));
    for (const char* choice : {"x11", "headless"}) {
        std::string cmd = "TALO_BACKEND=" + std::string(choice) + " TALO_UI_BACKEND_REPORT=" + report + " DISPLAY=" +
                          Server().Display() + " /proc/" + std::to_string(getpid()) +
                          "/exe --gtest_filter=X11StartUpHelper.ReportTheBackEnd > /dev/null 2>&1";
        ASSERT_EQ(system(cmd.c_str()), 0) << choice;
        FILE* f = fopen(report.c_str(), "r");
        ASSERT_NE(f, nullptr);
        char name[32] = {};
        ASSERT_NE(fgets(name, sizeof name, f), nullptr);
        fclose(f);
        EXPECT_STREQ(name, choice);
        std::filesystem::remove(report);
    }
}

TEST_F(X11BackendTest, EnvironmentPicksX11WhenTheDisplayOpens)
{
    EnvScope b("TALO_BACKEND", nullptr);
    EXPECT_STREQ(plat::MakeBackendForEnvironment()->Name(), "x11");
    EnvScope forced("TALO_BACKEND", "headless");
    EXPECT_STREQ(plat::MakeBackendForEnvironment()->Name(), "headless");
}

} // namespace

/*
 * Checks how the theme library is counted and bound, how TThemeServices maps detail numbers,
 * shares theme handles and paints, and how it follows theme changes on a host window. The tests
 * set their conditions through the plat::uxtheme switches and read its counters back. Where
 * messages matter, HostWindow supplies the window: its procedure logs into gHostMessages and Count
 * reads that log. The log is global and grows until it is cleared, so an expected count depends on
 * when that last happened.
 */
#include "ControlsTestSupport.h"

#include "controls/UiThemeSrv.h"
#include "controls/UiUxTheme.h"
#include "platform/ui/WinApi.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <vector>

using namespace controls_test;

namespace {

// Drops every reference so a test starts with the library unloaded.
void DrainThemeLibrary()
{
    while (plat::ThemeLibraryReferences() > 0)
        UnloadThemeLibrary();
}

std::vector<UINT> gHostMessages;

LRESULT HostProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // Logged before the default handling, so the log keeps the order in which messages arrive,
    // even if handling one sends another.
    gHostMessages.push_back(msg);
    return DefWindowProc(wnd, msg, wParam, lParam);
}

// A top-level window standing in for the application's main window.
class HostWindow {
public:
    HostWindow()
    {
        // A class name can be registered only once per process, while several tests create a host.
        static bool registered = false;
        if (!registered) {
            WNDCLASS wc;
            wc.lpfnWndProc = &HostProc;
            wc.lpszClassName = "ControlsThemeHost";
            RegisterClass(&wc);
            registered = true;
        }
        // Cleared before the window is created: messages of an earlier host are dropped, those of
        // this one's creation stay in the log.
        gHostMessages.clear();
        wnd_ = CreateWindowEx(0, "ControlsThemeHost", "host", WS_OVERLAPPED, 0, 0, 100, 80, nullptr,
                              nullptr, nullptr, nullptr);
    }
    ~HostWindow()
    {
        if (IsWindow(wnd_))
            DestroyWindow(wnd_);
    }
    HWND Handle() const { return wnd_; }

private:
    HWND wnd_ = nullptr;
};

void PumpMessages()
{
    MSG msg;
    // PeekMessage returns false on an empty queue instead of waiting, so this ends once everything
    // pending is dispatched.
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessage(&msg);
}

Integer Count(UINT msg)
{
    Integer n = 0;
    for (UINT m : gHostMessages)
        n += m == msg;
    return n;
}

} // namespace

TEST(ControlsThemeBinding, ReferenceCountKeepsTheLibraryUntilTheLastUnload)
{
    ThemeSandbox sandbox;
    DrainThemeLibrary();
    ASSERT_EQ(plat::uxtheme::LoadCount(), 0);

    EXPECT_TRUE(LoadThemeLibrary());
    EXPECT_TRUE(LoadThemeLibrary());
    UnloadThemeLibrary();
    // Two loads and one unload leave one reference, while the library underneath was loaded just
    // once.
    EXPECT_EQ(plat::ThemeLibraryReferences(), 1);
    EXPECT_EQ(plat::uxtheme::LoadCount(), 1);
    EXPECT_NE(OpenThemeData, nullptr);
    EXPECT_GT(plat::BoundThemeEntryPoints(), 0);
    // Names the stand-in does not offer stay empty.
    EXPECT_EQ(GetThemeSysFont, nullptr);

    UnloadThemeLibrary();
    EXPECT_EQ(plat::ThemeLibraryReferences(), 0);
    EXPECT_EQ(plat::uxtheme::LoadCount(), 0);
    EXPECT_EQ(plat::BoundThemeEntryPoints(), 0);
    EXPECT_EQ(OpenThemeData, nullptr);

    // At 0 an unload changes nothing.
    UnloadThemeLibrary();
    EXPECT_EQ(plat::ThemeLibraryReferences(), 0);
    EXPECT_FALSE(AppThemesActive());
}

TEST(ControlsThemeBinding, MissingLibraryOrEntryPointCountsAsNotLoaded)
{
    ThemeSandbox sandbox;
    DrainThemeLibrary();

    plat::uxtheme::SetLibraryPresent(false);
    EXPECT_FALSE(LoadThemeLibrary());
    EXPECT_EQ(plat::ThemeLibraryReferences(), 1);   // a failed load counts too
    // Gives back the reference of the failed load, so the second half starts from 0 again.
    UnloadThemeLibrary();

    plat::uxtheme::SetLibraryPresent(true);
    // One missing entry point fails the whole load: nothing stays bound and the library is not
    // kept, as the two zeros below show.
    plat::uxtheme::HideEntryPoint("DrawThemeParentBackground");
    EXPECT_FALSE(LoadThemeLibrary());
    EXPECT_EQ(plat::BoundThemeEntryPoints(), 0);
    EXPECT_EQ(plat::uxtheme::LoadCount(), 0);
    EXPECT_FALSE(AppThemesActive());
    UnloadThemeLibrary();

    // The services then take the classic path.
    plat::uxtheme::SetTestThemeActive(true);
    // The theme is active here and the entry point still hidden, so the classic path comes from
    // the failed binding and not from the theme being off.
    TThemeServices services(nullptr);
    EXPECT_FALSE(services.GetLibraryLoaded());
    EXPECT_FALSE(services.ThemingEnabled());
}

TEST(ControlsThemeServices, DetailNumbersMapToPartAndState)
{
    struct Case {
        const char* routine;
        // A plain function pointer is enough because the mapping routines are static members; no
        // services object is needed.
        TThemeElementRef (*map)(Integer);
        Integer detail;
        TThemeElementRef expected;
    };
    // Expected values read element, part, state. States count up from 1 within a part: Button 14
    // is state 8 of part 2, and 15 starts part 3 at state 1. A number belonging to no part gives
    // part 0 with the number plus 1 as state, so Button 30 becomes state 31 and INT_MAX wraps to
    // INT_MIN.
    const Case cases[] = {
        {"Button", &TThemeServices::ButtonDetails, 0, {teButton, 0, 1}},
        {"Button", &TThemeServices::ButtonDetails, 2, {teButton, 1, 1}},
        {"Button", &TThemeServices::ButtonDetails, 14, {teButton, 2, 8}},
        {"Button", &TThemeServices::ButtonDetails, 15, {teButton, 3, 1}},
        {"Button", &TThemeServices::ButtonDetails, 27, {teButton, 4, 1}},
        {"Button", &TThemeServices::ButtonDetails, 29, {teButton, 5, 1}},
        {"Button", &TThemeServices::ButtonDetails, 30, {teButton, 0, 31}},
        {"ExplorerBar", &TThemeServices::ExplorerBarDetails, 10, {teExplorerBar, 3, 3}},
        {"ExplorerBar", &TThemeServices::ExplorerBarDetails, 32, {teExplorerBar, 12, 1}},
        {"Status", &TThemeServices::StatusDetails, 1, {teStatus, 0, 2}},
        {"Status", &TThemeServices::StatusDetails, 4, {teStatus, 3, 1}},
        {"ComboBox", &TThemeServices::ComboBoxDetails, 5, {teComboBox, 1, 4}},
        {"Edit", &TThemeServices::EditDetails, 9, {teEdit, 2, 1}},
        // The largest numbers wrap as 32-bit counts do.
        {"Button", &TThemeServices::ButtonDetails, INT_MAX, {teButton, 0, INT_MIN}},
        {"Status", &TThemeServices::StatusDetails, INT_MAX, {teStatus, 0, INT_MIN}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.routine) + " " + std::to_string(c.detail));
        EXPECT_EQ(c.map(c.detail), c.expected);
    }
}

TEST(ControlsThemeServices, DefaultPlatformIsLoadedButUnthemed)
{
    ThemeSandbox sandbox;
    TThemeServices services(nullptr);
    EXPECT_TRUE(services.GetLibraryLoaded());
    EXPECT_FALSE(services.GetThemesActive());
    EXPECT_FALSE(services.ThemingEnabled());
    EXPECT_EQ(services.GetThemeHandle(teButton), nullptr);
    // The null handle is given without asking the library at all.
    EXPECT_EQ(plat::uxtheme::OpenThemeDataCalls(), 0);
}

TEST(ControlsThemeServices, ThemeHandlesOpenOncePerClass)
{
    ThemeSandbox sandbox(true);
    TThemeServices services(nullptr);
    ASSERT_TRUE(services.ThemingEnabled());
    HTHEME button = services.GetThemeHandle(teButton);
    EXPECT_NE(button, nullptr);
    EXPECT_EQ(services.GetThemeHandle(teButton), button);
    EXPECT_NE(services.GetThemeHandle(teEdit), nullptr);
    // Three requests but two classes: the second request for teButton reuses the open handle.
    EXPECT_EQ(plat::uxtheme::OpenThemeDataCalls(), 2);
    EXPECT_EQ(plat::uxtheme::OpenHandleCount(), 2);
}

TEST(ControlsThemeServices, OldCommonControlsOrNoControlThemingKeepClassicDrawing)
{
    ThemeSandbox sandbox(true);
    plat::uxtheme::SetCommonControlsVersion(0x50052);   // 5.82
    TThemeServices old(nullptr);
    EXPECT_FALSE(old.GetThemesActive());
    EXPECT_FALSE(old.ThemingEnabled());

    // Puts the version back to 6.0 and the theme on, so that the application property set next is
    // the one condition that differs.
    plat::uxtheme::SetCommonControlsVersion(0x60000);
    plat::uxtheme::SetTestThemeActive(true);
    LoadThemeLibrary();
    // Leaves out STAP_ALLOW_CONTROLS. The theme itself stays active, and just the controls lose
    // it.
    SetThemeAppProperties(STAP_ALLOW_NONCLIENT);
    UnloadThemeLibrary();
    TThemeServices noControls(nullptr);
    EXPECT_TRUE(noControls.GetThemesActive());
    EXPECT_FALSE(noControls.GetControlsThemed());
    EXPECT_FALSE(noControls.ThemingEnabled());
}

TEST(ControlsThemeServices, SwitchingTheThemeOffIsNoticedOnTheHostWindow)
{
    ThemeSandbox sandbox(true);
    HostWindow host;
    ASSERT_NE(host.Handle(), nullptr);
    {
        // The inner block ends the services' life while the host lives on, which the last check
        // needs.
        TThemeServices services(host.Handle());
        Integer switches = 0;
        services.OnThemeSwitch = [&](TObject* sender) {
            EXPECT_EQ(sender, &services);
            ++switches;
        };
        ASSERT_TRUE(services.ThemingEnabled());
        // Two handles are opened so that the switch has something to close.
        services.GetThemeHandle(teButton);
        services.GetThemeHandle(teStatus);
        ASSERT_EQ(plat::uxtheme::OpenHandleCount(), 2);

        // Switching the style off announces it to every top-level window.
        plat::uxtheme::SetTestThemeActive(false);
        PumpMessages();

        EXPECT_EQ(plat::uxtheme::OpenHandleCount(), 0);
        EXPECT_FALSE(services.ThemingEnabled());
        EXPECT_EQ(switches, 1);
        EXPECT_EQ(Count(WM_THEMECHANGED), 1);   // the window still gets its message

        // Back on: handles open again on demand.
        plat::uxtheme::SetTestThemeActive(true);
        PumpMessages();
        EXPECT_TRUE(services.ThemingEnabled());
        EXPECT_EQ(switches, 2);
        EXPECT_NE(services.GetThemeHandle(teButton), nullptr);
    }
    // The services are gone: the window's own procedure answers again.
    SendMessage(host.Handle(), WM_THEMECHANGED, 0, 0);
    // Nothing has cleared the log since the host was created: two messages came from the switches
    // off and on, the third from the line above.
    EXPECT_EQ(Count(WM_THEMECHANGED), 3);
}

TEST(ControlsThemeServices, SeveralServicesOnOneWindowGoInAnyOrder)
{
    ThemeSandbox sandbox(true);
    HostWindow host;
    // Kept for comparison once all services are freed, when no hook may remain on the window.
    const LONG_PTR ownProc = GetWindowLongPtr(host.Handle(), GWLP_WNDPROC);
    for (size_t count : {size_t(2), size_t(3)}) {
        // next_permutation visits all orders only when it starts from the sorted one. That makes 2
        // orders for two services and 6 for three.
        std::vector<size_t> order(count);
        for (size_t i = 0; i < count; ++i)
            order[i] = i;
        do {
            SCOPED_TRACE(testing::Message() << count << " services, freed in order "
                                            << testing::PrintToString(order));
            std::vector<std::unique_ptr<TThemeServices>> services;
            std::vector<Integer> switches(count, 0);
            for (size_t i = 0; i < count; ++i) {
                services.push_back(std::make_unique<TThemeServices>(host.Handle()));
                // The index is captured by value, so each handler counts in its own slot; the
                // vector has its full size already and is not reallocated.
                services.back()->OnThemeSwitch = [&switches, i](TObject*) { ++switches[i]; };
            }
            gHostMessages.clear();
            SendMessage(host.Handle(), WM_THEMECHANGED, 0, 0);
            // However many services listen, the window's own procedure sees the message once.
            EXPECT_EQ(Count(WM_THEMECHANGED), 1);
            EXPECT_EQ(switches, std::vector<Integer>(count, 1));

            // Each one freed leaves the others hearing every change, and the window its
            // message once.
            for (size_t k = 0; k < count; ++k) {
                // reset leaves an empty slot, so the indexes stay valid and services[i] tells who
                // is alive. With order 1, 0, 2 the first round expects the counts 1, 0, 1.
                services[order[k]].reset();
                switches.assign(count, 0);
                gHostMessages.clear();
                SendMessage(host.Handle(), WM_THEMECHANGED, 0, 0);
                EXPECT_EQ(Count(WM_THEMECHANGED), 1);
                for (size_t i = 0; i < count; ++i)
                    EXPECT_EQ(switches[i], services[i] ? 1 : 0) << "services " << i;
            }
            EXPECT_EQ(GetWindowLongPtr(host.Handle(), GWLP_WNDPROC), ownProc);
        } while (std::next_permutation(order.begin(), order.end()));
    }
}

TEST(ControlsThemeServices, DestroyedHostStopsListeningButDrawingGoesOn)
{
    ThemeSandbox sandbox(true);
    auto host = std::make_unique<HostWindow>();
    TThemeServices services(host->Handle());
    Integer switches = 0;
    services.OnThemeSwitch = [&](TObject*) { ++switches; };
    host.reset();
    // The log outlives the HostWindow object, so it can still be read here.
    EXPECT_EQ(Count(WM_DESTROY), 1);
    EXPECT_TRUE(services.ThemingEnabled());

    PaintSurface surface(10, 10);
    services.PaintElement(surface.Canvas()->GetHandle(), TThemeServices::ButtonDetails(2),
                          TRect{0, 0, 10, 10});
    // Detail 2 maps to part 1, state 1, hence the two ones. Painting works although the window
    // given to the services is gone.
    EXPECT_EQ(surface.At(5, 5), plat::uxtheme::TestThemeColor("button", 1, 1,
                                                              plat::uxtheme::TestColor::Fill));
    EXPECT_EQ(switches, 0);
}

namespace {

// A parent that paints green on its left 20 pixels and blue elsewhere, into the DC it is
// handed with WM_PAINT.
LRESULT StripedParentProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // Only a WM_PAINT carrying a DC in wParam is painted here; an ordinary one has 0 there and
    // gets the default handling.
    if (msg == WM_PAINT && wParam) {
        HDC dc = reinterpret_cast<HDC>(wParam);
        HBRUSH green = CreateSolidBrush(RGB(0, 255, 0)), blue = CreateSolidBrush(RGB(0, 0, 255));
        // Right edges are exclusive: green covers x 0 to 19 and blue starts at 20.
        TRect left{0, 0, 20, 100}, right{20, 0, 100, 100};
        FillRect(dc, &left, green);
        FillRect(dc, &right, blue);
        DeleteObject(green);
        DeleteObject(blue);
        return 0;
    }
    return DefWindowProc(wnd, msg, wParam, lParam);
}

} // namespace

TEST(ControlsThemeServices, ParentBackgroundOnlyBehindTransparentElements)
{
    ThemeSandbox sandbox(true);
    WNDCLASS wc;
    wc.lpfnWndProc = &StripedParentProc;
    wc.lpszClassName = "ControlsStripedParent";
    RegisterClass(&wc);
    HWND parent = CreateWindowEx(0, "ControlsStripedParent", "", WS_OVERLAPPED, 0, 0, 100, 100,
                                 nullptr, nullptr, nullptr, nullptr);
    // At x 15 and 10 wide, the child straddles the colour change at 20, which falls on its own x
    // 5.
    HWND child = CreateWindowEx(0, "ControlsStripedParent", "", WS_CHILD | WS_VISIBLE, 15, 0, 10, 10,
                                parent, nullptr, nullptr, nullptr);
    TThemeServices services(nullptr);

    // A push button is opaque: nothing of the parent is painted behind it.
    PaintSurface opaque(10, 10, clRed);
    const TThemeElementRef push = TThemeServices::ButtonDetails(2);
    services.PaintThemedParentBackground(child, opaque.Canvas()->GetHandle(), nullptr, true, &push);
    // The surface starts in red, a colour the parent never paints, so red left over means nothing
    // was drawn.
    EXPECT_EQ(opaque.At(2, 2), Rgb(clRed));

    // A check box is partly transparent: the parent's pixels behind the child show.
    PaintSurface behind(10, 10, clRed);
    const TThemeElementRef check = TThemeServices::ButtonDetails(15);
    services.PaintThemedParentBackground(child, behind.Canvas()->GetHandle(), nullptr, true, &check);
    // Child x 4 is parent x 19, still green, and x 5 is parent x 20, already blue. An origin off
    // by a single pixel would fail one of the two checks.
    EXPECT_EQ(behind.At(4, 5), RGB(0, 255, 0));
    EXPECT_EQ(behind.At(5, 5), RGB(0, 0, 255));

    // Destroying the parent destroys its child window too.
    DestroyWindow(parent);
}

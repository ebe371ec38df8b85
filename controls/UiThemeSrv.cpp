#include "controls/UiThemeSrv.h"

#include "platform/ui/Forms.h"
#include "platform/ui/WinApi.h"

#include <map>
#include <memory>

namespace {

const WideChar* const kClassNames[ThemedElementCount] = {
    u"button", u"clock", u"combobox", u"edit", u"explorerbar", u"header", u"listview",
    u"menu", u"page", u"progress", u"rebar", u"scrollbar", u"spin", u"startpanel",
    u"status", u"tab", u"taskband", u"taskbar", u"toolbar", u"tooltip", u"trackbar",
    u"traynotify", u"treeview", u"window",
};

// The services objects that watch a window, by window.
std::map<HWND, TThemeServices*>& Hosts()
{
    static std::map<HWND, TThemeServices*> hosts;
    return hosts;
}

std::unique_ptr<TThemeServices>& Global()
{
    static std::unique_ptr<TThemeServices> services;
    return services;
}

// One detail range: details First..Last map to Part with states counting from 1.
struct DetailRange {
    Integer First, Last, Part;
};

template <size_t N>
TThemeElementRef MapDetail(Integer themeClass, Integer detail, const DetailRange (&ranges)[N])
{
    for (const DetailRange& r : ranges)
        if (detail >= r.First && detail <= r.Last)
            return {themeClass, r.Part, detail - r.First + 1};
    return {themeClass, 0, detail + 1};
}

} // namespace

// Routes the host window's messages to the services object watching it.
struct ThemeHostRouting {
    static LRESULT Proc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam)
    {
        auto it = Hosts().find(wnd);
        if (it == Hosts().end())
            return DefWindowProc(wnd, msg, wParam, lParam);
        return it->second->HostWindowProc(wnd, msg, wParam, lParam);
    }
};

const WideChar* ThemeClassName(TThemedElement element)
{
    return kClassNames[element];
}

TThemeServices::TThemeServices(HWND HostWindow)
{
    if (HostWindow) {
        FHostWindow = HostWindow;
        FHostOldProc = reinterpret_cast<WNDPROC>(GetWindowLongPtr(HostWindow, GWLP_WNDPROC));
        Hosts()[HostWindow] = this;
        SetWindowLongPtr(HostWindow, GWLP_WNDPROC,
                         reinterpret_cast<LONG_PTR>(&ThemeHostRouting::Proc));
        FHooked = true;
    }
    FLibraryLoaded = LoadThemeLibrary();
    RefreshThemeState();
}

TThemeServices::~TThemeServices()
{
    if (FHooked) {
        if (IsWindow(FHostWindow))
            SetWindowLongPtr(FHostWindow, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(FHostOldProc));
        Unhook();
    }
    CloseThemeHandles();
    UnloadThemeLibrary();
}

void TThemeServices::Unhook()
{
    auto it = Hosts().find(FHostWindow);
    if (it != Hosts().end() && it->second == this)
        Hosts().erase(it);
    FHooked = false;
}

void TThemeServices::DoThemeChange()
{
    if (OnThemeSwitch)
        OnThemeSwitch(this);
}

void TThemeServices::RefreshThemeState()
{
    if (FThemesActive)
        CloseThemeHandles();
    FThemesActive = AppThemesActive() && plat::uxtheme::CommonControlsVersion() > 0x5FFFF;
    FControlsThemed = FThemesActive && (GetThemeAppProperties() & STAP_ALLOW_CONTROLS) != 0;
}

HTHEME TThemeServices::GetThemeHandle(Integer ThemeClass)
{
    if (ThemeClass < 0 || ThemeClass >= ThemedElementCount)
        return nullptr;
    if (FThemesActive && !FThemeHandles[ThemeClass])
        FThemeHandles[ThemeClass] = OpenThemeData(FHostWindow, kClassNames[ThemeClass]);
    return FThemeHandles[ThemeClass];
}

void TThemeServices::CloseThemeHandles()
{
    if (FHostWindow && !IsWindow(FHostWindow))
        return;
    for (HTHEME& h : FThemeHandles) {
        if (h) {
            if (CloseThemeData)
                CloseThemeData(h);
            h = nullptr;
        }
    }
}

LRESULT TThemeServices::HostWindowProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam)
{
    WNDPROC next = FHostOldProc;
    switch (Msg) {
    case WM_DESTROY:
        // The window goes away: give it its procedure back and stop listening.
        SetWindowLongPtr(Wnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(FHostOldProc));
        Unhook();
        break;
    case WM_THEMECHANGED:
        RefreshThemeState();
        DoThemeChange();
        break;
    default:
        break;
    }
    return CallWindowProc(next, Wnd, Msg, WParam, LParam);
}

TThemeElementRef TThemeServices::ButtonDetails(Integer Detail)
{
    static const DetailRange ranges[] = {{2, 6, 1}, {7, 14, 2}, {15, 26, 3}, {27, 28, 4}, {29, 29, 5}};
    return MapDetail(teButton, Detail, ranges);
}

TThemeElementRef TThemeServices::ComboBoxDetails(Integer Detail)
{
    static const DetailRange ranges[] = {{2, 5, 1}};
    return MapDetail(teComboBox, Detail, ranges);
}

TThemeElementRef TThemeServices::EditDetails(Integer Detail)
{
    static const DetailRange ranges[] = {{2, 8, 1}, {9, 9, 2}};
    return MapDetail(teEdit, Detail, ranges);
}

TThemeElementRef TThemeServices::ExplorerBarDetails(Integer Detail)
{
    static const DetailRange ranges[] = {{2, 4, 1},    {5, 7, 2},    {8, 13, 3},   {14, 16, 4},
                                         {17, 17, 5},  {18, 20, 6},  {21, 23, 7},  {24, 24, 8},
                                         {25, 25, 9},  {26, 28, 10}, {29, 31, 11}, {32, 32, 12}};
    return MapDetail(teExplorerBar, Detail, ranges);
}

TThemeElementRef TThemeServices::StatusDetails(Integer Detail)
{
    static const DetailRange ranges[] = {{2, 2, 1}, {3, 3, 2}, {4, 4, 3}};
    return MapDetail(teStatus, Detail, ranges);
}

void TThemeServices::PaintElement(HDC DC, const TThemeElementRef& Details, const TRect& R,
                                  const TRect* ClipRect)
{
    // Callers draw themed only when theming is enabled; without the library there is
    // nothing to call at all.
    if (!FLibraryLoaded)
        return;
    DrawThemeBackground(GetThemeHandle(Details.ThemeClass), DC, Details.Part, Details.State, &R,
                        ClipRect);
}

void TThemeServices::PaintThemedParentBackground(HWND Window, HDC DC, const TRect* R,
                                                 bool OnlyIfTransparent,
                                                 const TThemeElementRef* Details)
{
    if (!FLibraryLoaded)
        return;
    if (OnlyIfTransparent && Details &&
        !IsThemeBackgroundPartiallyTransparent(GetThemeHandle(Details->ThemeClass), Details->Part,
                                               Details->State))
        return;
    DrawThemeParentBackground(Window, DC, R);
}

void TThemeServices::PaintElementText(HDC DC, const TThemeElementRef& Details,
                                      const WideString& Text, const TRect& R, Cardinal TextFlags,
                                      Cardinal TextFlags2)
{
    if (!FLibraryLoaded)
        return;
    DrawThemeText(GetThemeHandle(Details.ThemeClass), DC, Details.Part, Details.State, Text.c_str(),
                  Integer(Text.size()), TextFlags, TextFlags2, &R);
}

TThemeServices* GlobalThemeServices()
{
    auto& services = Global();
    if (!services)
        services = std::make_unique<TThemeServices>(Application ? Application->GetHandle() : nullptr);
    return services.get();
}

namespace plat {

void FreeGlobalThemeServices()
{
    Global().reset();
}

} // namespace plat

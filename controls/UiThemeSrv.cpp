/*
 * Tracks whether themed drawing is possible and draws control parts with it. A new object
 * subclasses its host window, loads the theme library and works out the theme flags;
 * WM_THEMECHANGED makes it work them out again and raise OnThemeSwitch. Callers turn a detail
 * number into a class, part and state with the static Details methods and pass the result to a
 * paint method, which opens the theme on first use. One shared object is created on demand and can
 * be freed and created afresh.
 */
#include "controls/UiThemeSrv.h"

#include "platform/ui/Forms.h"
#include "platform/ui/WinApi.h"

#include <memory>

namespace {

// Indexed by TThemedElement, so the order must match the enum: teEdit is 3 and picks u"edit". An
// entry added in only one of the two places would make GetThemeHandle open the wrong class.
const WideChar* const kClassNames[ThemedElementCount] = {
    u"button", u"clock", u"combobox", u"edit", u"explorerbar", u"header", u"listview",
    u"menu", u"page", u"progress", u"rebar", u"scrollbar", u"spin", u"startpanel",
    u"status", u"tab", u"taskband", u"taskbar", u"toolbar", u"tooltip", u"trackbar",
    u"traynotify", u"treeview", u"window",
};

std::unique_ptr<TThemeServices>& Global()
{
    static std::unique_ptr<TThemeServices> services;
    return services;
}

// One detail range: details First..Last map to Part with states counting from 1.
struct DetailRange {
    Integer First, Last, Part;
};

// Turns a running detail number into a part and a state by finding the inclusive range that holds
// it. With the button table, detail 8 falls in {7, 14, 2} and gives part 2, state 8 - 7 + 1 = 2. A
// detail outside the ranges gives part 0, so detail 1 becomes part 0, state 2.
template <size_t N>
TThemeElementRef MapDetail(Integer themeClass, Integer detail, const DetailRange (&ranges)[N])
{
    for (const DetailRange& r : ranges)
        if (detail >= r.First && detail <= r.Last)
            return {themeClass, r.Part, detail - r.First + 1};
    // In 32-bit arithmetic that wraps, as the theme library counts.
    return {themeClass, 0, Integer(uint32_t(detail) + 1u)};
}

} // namespace

const WideChar* ThemeClassName(TThemedElement element)
{
    return kClassNames[element];
}

TThemeServices::TThemeServices(HWND HostWindow)
{
    if (HostWindow) {
        FHostWindow = HostWindow;
        // The object's address serves as subclass id, which keeps several objects on one window
        // apart and lets Unhook remove the right one, and as the data from which HostSubclassProc
        // finds the object again.
        FHooked = SetWindowSubclass(HostWindow, &HostSubclassProc, reinterpret_cast<UINT_PTR>(this),
                                    reinterpret_cast<DWORD_PTR>(this));
    }
    // Must come before RefreshThemeState, which calls through the entry points bound here.
    FLibraryLoaded = LoadThemeLibrary();
    RefreshThemeState();
}

TThemeServices::~TThemeServices()
{
    // The order matters: no message may reach an object being destroyed, and the handles need
    // CloseThemeData, which unloading may set to null.
    Unhook();
    CloseThemeHandles();
    UnloadThemeLibrary();
}

void TThemeServices::Unhook()
{
    if (FHooked)
        RemoveWindowSubclass(FHostWindow, &HostSubclassProc, reinterpret_cast<UINT_PTR>(this));
    FHooked = false;
}

void TThemeServices::DoThemeChange()
{
    if (OnThemeSwitch)
        OnThemeSwitch(this);
}

void TThemeServices::RefreshThemeState()
{
    // Handles are opened only while this flag is set, so the old value tells whether there may be
    // any to close. They belong to the previous theme and are reopened on demand.
    if (FThemesActive)
        CloseThemeHandles();
    // The major version is in the high word: 6.0 is 0x60000, the first value above 0x5FFFF.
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

LRESULT TThemeServices::HostSubclassProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam,
                                         UINT_PTR, DWORD_PTR Self)
{
    return reinterpret_cast<TThemeServices*>(Self)->HostWindowProc(Wnd, Msg, WParam, LParam);
}

LRESULT TThemeServices::HostWindowProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam)
{
    switch (Msg) {
    case WM_DESTROY:
        // The window goes away: stop listening (drawing goes on without it).
        Unhook();
        break;
    case WM_THEMECHANGED:
        // The refresh comes first so that OnThemeSwitch handlers already see the new flags.
        RefreshThemeState();
        DoThemeChange();
        break;
    default:
        break;
    }
    return DefSubclassProc(Wnd, Msg, WParam, LParam);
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
    // Without Details there is no element to test, so the parent background is drawn even when
    // OnlyIfTransparent is set.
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
    // A reference to the owning pointer, so the assignment below fills the shared slot. The host
    // window is settled at creation; with no Application the object has none and gets no theme
    // change messages.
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

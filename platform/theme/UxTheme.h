// The visual-style library ("uxtheme.dll") as this platform offers it. Programs bind its
// entry points by name at run time: LoadThemeModule hands out the library, and
// ThemeModuleProc the address of an entry point (null for a name the library lacks).
//
// By default the library is present but no visual style is active (IsThemeActive and
// IsAppThemed answer false), so every control draws its classic look. Tests switch on
// the test theme: a small deterministic style in which each element (class, part,
// state) is a flat fill with a one-pixel border, and whose colours TestThemeColor gives.
#pragma once

#include "platform/core/SysError.h"
#include "platform/gfx/Gdi.h"
#include "platform/ui/Messages.h"

using HTHEME = void*;

// A property the current style does not define ("element not found").
constexpr HRESULT E_PROP_ID_UNSUPPORTED = HRESULT(0x80070490);

// GetThemeAppProperties / SetThemeAppProperties bits.
enum : DWORD {
    STAP_ALLOW_NONCLIENT = 1, STAP_ALLOW_CONTROLS = 2, STAP_ALLOW_WEBCONTENT = 4,
};

// Structures of entry points that the stand-in does not offer; declared so that the
// entry-point types can be written out.
struct MARGINS {
    Integer cxLeftWidth = 0, cxRightWidth = 0, cyTopHeight = 0, cyBottomHeight = 0;
};
struct INTLIST {
    Integer iValueCount = 0;
    Integer iValues[402] = {};
};

namespace plat {

// An opaque handle of the loaded library.
struct ThemeModule;

// Loads the named library; only "uxtheme.dll" (any letter case) exists, and only while
// the library is switched present. Every load returns the same module and counts one
// reference; FreeThemeModule drops one.
ThemeModule* LoadThemeModule(const char* name);
void FreeThemeModule(ThemeModule* module);
// The entry point of that name, or null.
void* ThemeModuleProc(ThemeModule* module, const char* name);

namespace uxtheme {

// ---- switches and counters for tests ------------------------------------------------

// Back to the defaults (quietly, without WM_THEMECHANGED): library present with every entry point, no style active,
// application properties 7, common controls 6.0, counters at 0, no open handles.
void Reset();
// Whether loading "uxtheme.dll" succeeds.
void SetLibraryPresent(bool present);
// Makes ThemeModuleProc answer null for that entry point (until Reset).
void HideEntryPoint(const char* name);
// Switches the test theme on or off (IsThemeActive/IsAppThemed). A change is announced
// as the system does: WM_THEMECHANGED is posted to every top-level window.
void SetTestThemeActive(bool active);
bool TestThemeActive();
// References currently held on the library.
Integer LoadCount();
// Theme handles open now, and how often OpenThemeData succeeded in all.
Integer OpenHandleCount();
Integer OpenThemeDataCalls();

// The common-controls library's version as DllGetVersion reports it: major version in
// the high 16 bits, minor in the low 16 bits.
Cardinal CommonControlsVersion();
void SetCommonControlsVersion(Cardinal version);

// The colours of an element of the test theme ("button", "combobox", ...: the class
// names of the visual-style API, any letter case).
enum class TestColor : uint8_t { Fill, Border, Text };
COLORREF TestThemeColor(const char* className, Integer part, Integer state, TestColor which);
// Gives one colour of one element of the test theme another value (until Reset).
void OverrideTestThemeColor(const char* className, Integer part, Integer state, TestColor which,
                            COLORREF color);

// ---- the entry points (reached by programs through ThemeModuleProc) -------------------

HTHEME OpenThemeData(HWND wnd, const WideChar* classList);
HRESULT CloseThemeData(HTHEME theme);
HRESULT DrawThemeBackground(HTHEME theme, HDC dc, Integer part, Integer state, const RECT* rect,
                            const RECT* clip);
HRESULT DrawThemeText(HTHEME theme, HDC dc, Integer part, Integer state, const WideChar* text,
                      Integer charCount, DWORD textFlags, DWORD textFlags2, const RECT* rect);
HRESULT GetThemeBackgroundContentRect(HTHEME theme, HDC dc, Integer part, Integer state,
                                      const RECT* bounding, RECT* content);
HRESULT GetThemeTextExtent(HTHEME theme, HDC dc, Integer part, Integer state,
                           const WideChar* text, Integer charCount, DWORD textFlags,
                           const RECT* bounding, RECT* extent);
BOOL IsThemePartDefined(HTHEME theme, Integer part, Integer state);
BOOL IsThemeBackgroundPartiallyTransparent(HTHEME theme, Integer part, Integer state);
HRESULT GetThemeColor(HTHEME theme, Integer part, Integer state, Integer propId, COLORREF* color);
BOOL IsThemeActive();
BOOL IsAppThemed();
HTHEME GetWindowTheme(HWND wnd);
DWORD GetThemeAppProperties();
void SetThemeAppProperties(DWORD flags);
HRESULT GetCurrentThemeName(WideChar* themeFile, Integer maxFile, WideChar* color,
                            Integer maxColor, WideChar* size, Integer maxSize);
// Paints the parent window's background and content behind wnd into dc (rect: the part
// of wnd to paint, in wnd's client coordinates; null for all of it).
HRESULT DrawThemeParentBackground(HWND wnd, HDC dc, const RECT* rect);
HRESULT EnableTheming(BOOL enable);

} // namespace uxtheme
} // namespace plat

// Run-time binding of the visual-style library. The program also starts where the library
// is missing: its 47 entry points are looked up by name when the library loads and stay
// null otherwise. Loading is reference counted and safe from any thread.
#pragma once

#include "platform/theme/UxTheme.h"

struct LOGFONTW;
struct TEXTMETRICW;
enum PROPERTYORIGIN : Integer;
enum THEMESIZE : Integer;

// The entry points, in the order they are bound; X(name, return type, parameters).
#define UI_THEME_ENTRY_POINTS(X)                                                                   \
    X(OpenThemeData, HTHEME, (HWND, const WideChar*))                                              \
    X(CloseThemeData, HRESULT, (HTHEME))                                                           \
    X(DrawThemeBackground, HRESULT, (HTHEME, HDC, Integer, Integer, const RECT*, const RECT*))     \
    X(DrawThemeText, HRESULT,                                                                      \
      (HTHEME, HDC, Integer, Integer, const WideChar*, Integer, DWORD, DWORD, const RECT*))        \
    X(GetThemeBackgroundContentRect, HRESULT,                                                      \
      (HTHEME, HDC, Integer, Integer, const RECT*, RECT*))                                         \
    X(GetThemeBackgroundExtent, HRESULT, (HTHEME, HDC, Integer, Integer, const RECT*, RECT*))      \
    X(GetThemePartSize, HRESULT, (HTHEME, HDC, Integer, Integer, RECT*, THEMESIZE, SIZE*))         \
    X(GetThemeTextExtent, HRESULT,                                                                 \
      (HTHEME, HDC, Integer, Integer, const WideChar*, Integer, DWORD, const RECT*, RECT*))        \
    X(GetThemeTextMetrics, HRESULT, (HTHEME, HDC, Integer, Integer, TEXTMETRICW*))                 \
    X(GetThemeBackgroundRegion, HRESULT, (HTHEME, HDC, Integer, Integer, const RECT*, HRGN*))      \
    X(HitTestThemeBackground, HRESULT,                                                             \
      (HTHEME, HDC, Integer, Integer, DWORD, const RECT*, HRGN, POINT, Word*))                     \
    X(DrawThemeEdge, HRESULT, (HTHEME, HDC, Integer, Integer, const RECT*, UINT, UINT, RECT*))     \
    X(DrawThemeIcon, HRESULT,                                                                      \
      (HTHEME, HDC, Integer, Integer, const RECT*, void*, Integer))                                \
    X(IsThemePartDefined, BOOL, (HTHEME, Integer, Integer))                                        \
    X(IsThemeBackgroundPartiallyTransparent, BOOL, (HTHEME, Integer, Integer))                     \
    X(GetThemeColor, HRESULT, (HTHEME, Integer, Integer, Integer, COLORREF*))                      \
    X(GetThemeMetric, HRESULT, (HTHEME, HDC, Integer, Integer, Integer, Integer*))                 \
    X(GetThemeString, HRESULT, (HTHEME, Integer, Integer, Integer, WideChar*, Integer))            \
    X(GetThemeBool, HRESULT, (HTHEME, Integer, Integer, Integer, BOOL*))                           \
    X(GetThemeInt, HRESULT, (HTHEME, Integer, Integer, Integer, Integer*))                         \
    X(GetThemeEnumValue, HRESULT, (HTHEME, Integer, Integer, Integer, Integer*))                   \
    X(GetThemePosition, HRESULT, (HTHEME, Integer, Integer, Integer, POINT*))                      \
    X(GetThemeFont, HRESULT, (HTHEME, HDC, Integer, Integer, Integer, LOGFONTW*))                  \
    X(GetThemeRect, HRESULT, (HTHEME, Integer, Integer, Integer, RECT*))                           \
    X(GetThemeMargins, HRESULT,                                                                    \
      (HTHEME, HDC, Integer, Integer, Integer, RECT*, MARGINS*))                                   \
    X(GetThemeIntList, HRESULT, (HTHEME, Integer, Integer, Integer, INTLIST*))                     \
    X(GetThemePropertyOrigin, HRESULT, (HTHEME, Integer, Integer, Integer, PROPERTYORIGIN*))       \
    X(SetWindowTheme, HRESULT, (HWND, const WideChar*, const WideChar*))                           \
    X(GetThemeFilename, HRESULT, (HTHEME, Integer, Integer, Integer, WideChar*, Integer))          \
    X(GetThemeSysColor, COLORREF, (HTHEME, Integer))                                               \
    X(GetThemeSysColorBrush, HBRUSH, (HTHEME, Integer))                                            \
    X(GetThemeSysBool, BOOL, (HTHEME, Integer))                                                    \
    X(GetThemeSysSize, Integer, (HTHEME, Integer))                                                 \
    X(GetThemeSysFont, HRESULT, (HTHEME, Integer, LOGFONTW*))                                      \
    X(GetThemeSysString, HRESULT, (HTHEME, Integer, WideChar*, Integer))                           \
    X(GetThemeSysInt, HRESULT, (HTHEME, Integer, Integer*))                                        \
    X(IsThemeActive, BOOL, ())                                                                     \
    X(IsAppThemed, BOOL, ())                                                                       \
    X(GetWindowTheme, HTHEME, (HWND))                                                              \
    X(EnableThemeDialogTexture, HRESULT, (HWND, DWORD))                                            \
    X(IsThemeDialogTextureEnabled, BOOL, (HWND))                                                   \
    X(GetThemeAppProperties, DWORD, ())                                                            \
    X(SetThemeAppProperties, void, (DWORD))                                                        \
    X(GetCurrentThemeName, HRESULT,                                                                \
      (WideChar*, Integer, WideChar*, Integer, WideChar*, Integer))                                \
    X(GetThemeDocumentationProperty, HRESULT,                                                      \
      (const WideChar*, const WideChar*, WideChar*, Integer))                                      \
    X(DrawThemeParentBackground, HRESULT, (HWND, HDC, const RECT*))                                \
    X(EnableTheming, HRESULT, (BOOL))

// One pointer per entry point, named as the entry point (null while not loaded).
#define UI_THEME_DECLARE(Name, Result, Params) \
    using T##Name = Result(*) Params;          \
    extern T##Name Name;
UI_THEME_ENTRY_POINTS(UI_THEME_DECLARE)
#undef UI_THEME_DECLARE

constexpr Integer ThemeEntryPointCount = 47;

// Counts one reference (also when loading fails) and loads the library when it is not
// loaded yet; true when the library is loaded. A library that lacks an entry point the
// control library calls counts as not loaded: its pointers stay null.
bool LoadThemeLibrary();
// Drops one reference; the last one frees the library and clears every pointer.
void UnloadThemeLibrary();
// The library is loaded and the application is themed with an active visual style.
bool AppThemesActive();

namespace plat {
// References held on the library now.
Integer ThemeLibraryReferences();
// The number of the 47 entry-point pointers that are set.
Integer BoundThemeEntryPoints();
} // namespace plat

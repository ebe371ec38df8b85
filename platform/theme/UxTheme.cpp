/*
 * Implements an in-process visual-style library with a deterministic flat theme, plus the switches
 * tests use to steer it. Callers load the module, look up entry points by name and call them;
 * OpenThemeData turns a class name into a handle that the drawing and query functions resolve
 * through Find. Colours come from ElementColor, so what is painted and what TestThemeColor reports
 * agree. All of this shares the single State behind S(), and its mutex is taken by the module
 * functions and Reset. That mutex is not recursive, so code holding it must not call another
 * function that locks it.
 */
#include "platform/theme/UxTheme.h"

#include "platform/core/CodePage.h"
#include "platform/core/Strings.h"
#include "platform/ui/WinApi.h"

#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <tuple>

// There is one instance, inside State. Its address serves as the module's identity: a pointer that
// is not &State::module is refused by FreeThemeModule and ThemeModuleProc.
struct plat::ThemeModule {
    Integer refs = 0;
};

namespace {

// Theme property identifiers the test theme defines.
constexpr Integer kBorderColorProp = 3801;
constexpr Integer kFillColorProp = 3802;
constexpr Integer kTextColorProp = 3803;

// The visual-style classes the test theme knows, in a fixed order that seeds its colours.
const char* const kClassNames[] = {
    "button", "clock", "combobox", "edit", "explorerbar", "header", "listview", "menu",
    "page", "progress", "rebar", "scrollbar", "spin", "startpanel", "status", "tab",
    "taskband", "taskbar", "toolbar", "tooltip", "trackbar", "traynotify", "treeview",
    "window",
};

// What a theme handle points to: the position in kClassNames and the window given at opening. The
// index is never -1 here, because OpenThemeData creates an entry only for a known class.
struct OpenTheme {
    Integer classIndex = 0;
    HWND wnd = nullptr;
};

// The initial values here are repeated in Reset, so a changed default has to be changed in both
// places.
struct State {
    std::mutex lock;             // loading may happen from any thread
    plat::ThemeModule module;
    bool present = true;
    bool active = false;
    DWORD appProperties = STAP_ALLOW_NONCLIENT | STAP_ALLOW_CONTROLS | STAP_ALLOW_WEBCONTENT;
    // The major version sits in the high 16 bits, so 6u << 16 is 0x60000 and reads as 6.0.
    Cardinal comCtlVersion = 6u << 16;
    // Entry point names that ThemeModuleProc answers with null, compared with exact letter case.
    std::set<std::string> hidden;
    // The key is class index, part, state and the TestColor value, in that order; ElementColor
    // must build it the same way.
    std::map<std::tuple<Integer, Integer, Integer, Integer>, COLORREF> overrides;
    // Owns the open themes. Each key is the address of the object its entry owns, so erasing an
    // entry both frees the theme and invalidates its handle.
    std::map<HTHEME, std::unique_ptr<OpenTheme>> open;
    // Counts successful opens and is not lowered by closing, unlike the size of the map above.
    Integer openCalls = 0;
};

State& S()
{
    // A local static is built on first use, so the state is also ready for callers that run during
    // static initialisation.
    static State state;
    return state;
}

// Returns the position in kClassNames, or -1 for an unknown name. The position feeds the colour
// formula, so inserting a name in the middle of the table would shift the colours of the classes
// after it.
Integer ClassIndex(const String& name)
{
    for (Integer i = 0; i < Integer(std::size(kClassNames)); ++i)
        if (SameText(name, kClassNames[i]))
            return i;
    return -1;
}

// Looks the handle up by value without dereferencing it, so null or a handle no longer in the map
// gives null rather than a bad access.
OpenTheme* Find(HTHEME theme)
{
    auto it = S().open.find(theme);
    return it == S().open.end() ? nullptr : it->second.get();
}

// An override wins for exactly one colour kind. Otherwise the colour is computed: for "button"
// (index 0), part 1, state 1 the fill is r = 96 + 23 = 119, g = 96 + 41 + 19 = 156, b = 96 + 53 =
// 149. The border is then (59, 78, 74) and the text (29, 39, 37). For non-negative inputs the
// remainder keeps fill channels within 96 to 255, so the Byte casts lose nothing.
COLORREF ElementColor(Integer classIndex, Integer part, Integer state, plat::uxtheme::TestColor which)
{
    auto it = S().overrides.find({classIndex, part, state, Integer(which)});
    if (it != S().overrides.end())
        return it->second;
    // Distinct, stable fills per element; border and text are darker shades of the fill.
    Byte r = Byte(96 + (classIndex * 37 + part * 23) % 160);
    Byte g = Byte(96 + (classIndex * 11 + part * 41 + state * 19) % 160);
    Byte b = Byte(96 + (classIndex * 29 + state * 53) % 160);
    switch (which) {
    case plat::uxtheme::TestColor::Fill: return RGB(r, g, b);
    case plat::uxtheme::TestColor::Border: return RGB(r / 2, g / 2, b / 2);
    case plat::uxtheme::TestColor::Text: return RGB(r / 4, g / 4, b / 4);
    }
    return 0;
}

// A negative count means the text is zero-terminated; otherwise exactly count characters are
// taken. Null text becomes an empty string, so callers need no check of their own.
String ToAnsi(const WideChar* text, Integer count)
{
    if (!text)
        return {};
    WideString w = count < 0 ? WideString(text) : WideString(text, size_t(count));
    return WideToAnsi(w);
}

using Proc = void*;
struct Entry {
    const char* name;
    Proc proc;
};

template <class F>
Proc AsProc(F* f)
{
    // The signature is lost here, so the caller must cast the pointer back to the function's exact
    // type before calling it.
    return reinterpret_cast<Proc>(f);
}

} // namespace

namespace plat {

ThemeModule* LoadThemeModule(const char* name)
{
    State& s = S();
    std::lock_guard guard(s.lock);
    if (!name || !s.present || !SameText(name, "uxtheme.dll"))
        return nullptr;
    ++s.module.refs;
    return &s.module;
}

// A foreign pointer or a release beyond the last reference is ignored, which keeps the count from
// going negative. Dropping the last reference leaves open theme handles and test settings in
// place.
void FreeThemeModule(ThemeModule* module)
{
    State& s = S();
    std::lock_guard guard(s.lock);
    if (module == &s.module && s.module.refs > 0)
        --s.module.refs;
}

void* ThemeModuleProc(ThemeModule* module, const char* name)
{
    using namespace uxtheme;
    static const Entry kEntries[] = {
        {"OpenThemeData", AsProc(&OpenThemeData)},
        {"CloseThemeData", AsProc(&CloseThemeData)},
        {"DrawThemeBackground", AsProc(&DrawThemeBackground)},
        {"DrawThemeText", AsProc(&DrawThemeText)},
        {"GetThemeBackgroundContentRect", AsProc(&GetThemeBackgroundContentRect)},
        {"GetThemeTextExtent", AsProc(&GetThemeTextExtent)},
        {"IsThemePartDefined", AsProc(&IsThemePartDefined)},
        {"IsThemeBackgroundPartiallyTransparent", AsProc(&IsThemeBackgroundPartiallyTransparent)},
        {"GetThemeColor", AsProc(&GetThemeColor)},
        {"IsThemeActive", AsProc(&IsThemeActive)},
        {"IsAppThemed", AsProc(&IsAppThemed)},
        {"GetWindowTheme", AsProc(&GetWindowTheme)},
        {"GetThemeAppProperties", AsProc(&GetThemeAppProperties)},
        {"SetThemeAppProperties", AsProc(&SetThemeAppProperties)},
        {"GetCurrentThemeName", AsProc(&GetCurrentThemeName)},
        {"DrawThemeParentBackground", AsProc(&DrawThemeParentBackground)},
        {"EnableTheming", AsProc(&EnableTheming)},
    };
    State& s = S();
    std::lock_guard guard(s.lock);
    // A module whose references have all been released finds nothing, even though its address is
    // still the right one.
    if (module != &s.module || s.module.refs == 0 || !name || s.hidden.count(name))
        return nullptr;
    for (const Entry& e : kEntries)
        if (std::strcmp(e.name, name) == 0)
            return e.proc;
    return nullptr;
}

namespace uxtheme {

void Reset()
{
    State& s = S();
    std::lock_guard guard(s.lock);
    s.present = true;
    s.active = false;
    s.appProperties = STAP_ALLOW_NONCLIENT | STAP_ALLOW_CONTROLS | STAP_ALLOW_WEBCONTENT;
    s.comCtlVersion = 6u << 16;
    s.hidden.clear();
    s.overrides.clear();
    // Destroys the open themes, so handles still held by controls are answered with E_INVALIDARG
    // afterwards.
    s.open.clear();
    s.openCalls = 0;
}

// Affects later loads only: a module already loaded keeps answering ThemeModuleProc.
void SetLibraryPresent(bool present) { S().present = present; }
void HideEntryPoint(const char* name) { S().hidden.insert(name); }
// Setting the current value again returns early and posts nothing. The flag changes before the
// messages are posted, so a window that handles one already sees the new state. Open handles stay
// valid when the theme goes off, since Find does not look at the flag.
void SetTestThemeActive(bool active)
{
    if (S().active == active)
        return;
    S().active = active;
    EnumWindows(
        [](HWND wnd, LPARAM) -> BOOL {
            PostMessage(wnd, WM_THEMECHANGED, 0, 0);
            // Returning true keeps the enumeration going to the next window.
            return true;
        },
        0);
}
bool TestThemeActive() { return S().active; }
Integer LoadCount() { return S().module.refs; }
Integer OpenHandleCount() { return Integer(S().open.size()); }
Integer OpenThemeDataCalls() { return S().openCalls; }
Cardinal CommonControlsVersion() { return S().comCtlVersion; }
void SetCommonControlsVersion(Cardinal version) { S().comCtlVersion = version; }

COLORREF TestThemeColor(const char* className, Integer part, Integer state, TestColor which)
{
    // A null or unknown class name maps to index -1, so all such names share one set of colours.
    return ElementColor(ClassIndex(className ? className : ""), part, state, which);
}

void OverrideTestThemeColor(const char* className, Integer part, Integer state, TestColor which,
                            COLORREF color)
{
    // Overriding Fill does not alter Border or Text: their shades derive from the computed fill,
    // not from the overridden one.
    S().overrides[{ClassIndex(className ? className : ""), part, state, Integer(which)}] = color;
}

HTHEME OpenThemeData(HWND wnd, const WideChar* classList)
{
    State& s = S();
    if (!s.active || !classList)
        return nullptr;
    // A class list names alternatives separated by ';': the first known one is opened.
    String list = ToAnsi(classList, -1);
    size_t start = 0;
    // For "Foo; Button" the first piece "Foo" is unknown, start moves to 4, and " Button" is
    // trimmed and found at index 0. The last piece sets end to the list's size, so start becomes
    // size + 1 and the loop ends; an empty list makes one pass and finds nothing.
    while (start <= list.size()) {
        size_t end = list.find(';', start);
        if (end == String::npos)
            end = list.size();
        Integer index = ClassIndex(Trim(list.substr(start, end - start)));
        if (index >= 0) {
            auto theme = std::make_unique<OpenTheme>(OpenTheme{index, wnd});
            // Taken before the move below empties the unique_ptr; the object itself stays at the
            // same address.
            HTHEME h = theme.get();
            s.open.emplace(h, std::move(theme));
            ++s.openCalls;
            return h;
        }
        start = end + 1;
    }
    return nullptr;
}

HRESULT CloseThemeData(HTHEME theme)
{
    return S().open.erase(theme) ? S_OK : E_INVALIDARG;
}

HRESULT DrawThemeBackground(HTHEME theme, HDC dc, Integer part, Integer state, const RECT* rect,
                            const RECT* clip)
{
    OpenTheme* t = Find(theme);
    if (!t || !dc || !rect)
        return E_INVALIDARG;
    // Saving the context lets RestoreDC undo the clip, which would otherwise limit the caller's
    // later drawing.
    Integer saved = SaveDC(dc);
    if (clip)
        IntersectClipRect(dc, clip->Left, clip->Top, clip->Right, clip->Bottom);
    HBRUSH fill = CreateSolidBrush(ElementColor(t->classIndex, part, state, TestColor::Fill));
    HBRUSH border = CreateSolidBrush(ElementColor(t->classIndex, part, state, TestColor::Border));
    // The fill covers the whole rectangle, so the frame must be drawn after it or it would be
    // painted over.
    FillRect(dc, rect, fill);
    FrameRect(dc, rect, border);
    RestoreDC(dc, saved);
    DeleteObject(fill);
    DeleteObject(border);
    return S_OK;
}

HRESULT DrawThemeText(HTHEME theme, HDC dc, Integer part, Integer state, const WideChar* text,
                      Integer charCount, DWORD textFlags, DWORD, const RECT* rect)
{
    OpenTheme* t = Find(theme);
    if (!t || !dc || !rect)
        return E_INVALIDARG;
    String s = ToAnsi(text, charCount);
    // DrawText takes a writable rectangle, so it works on a copy and the caller's stays as it was.
    RECT r = *rect;
    Integer oldMode = SetBkMode(dc, TRANSPARENT);
    COLORREF oldColor = SetTextColor(dc, ElementColor(t->classIndex, part, state, TestColor::Text));
    DrawText(dc, s.c_str(), Integer(s.size()), &r, textFlags);
    SetTextColor(dc, oldColor);
    SetBkMode(dc, oldMode);
    return S_OK;
}

HRESULT GetThemeBackgroundContentRect(HTHEME theme, HDC, Integer, Integer, const RECT* bounding,
                                      RECT* content)
{
    if (!Find(theme) || !bounding || !content)
        return E_INVALIDARG;
    // Inside the one-pixel border.
    *content = *bounding;
    // A bounding rectangle of (0, 0, 100, 20) gives a content rectangle of (1, 1, 99, 19).
    InflateRect(*content, -1, -1);
    return S_OK;
}

HRESULT GetThemeTextExtent(HTHEME theme, HDC dc, Integer, Integer, const WideChar* text,
                           Integer charCount, DWORD textFlags, const RECT* bounding, RECT* extent)
{
    if (!Find(theme) || !dc || !extent)
        return E_INVALIDARG;
    String s = ToAnsi(text, charCount);
    RECT r = bounding ? *bounding : RECT{};
    // DT_CALCRECT makes DrawText measure into r instead of drawing. The bounding rectangle
    // supplies the width for wrapping; without one, measuring starts from an empty rectangle.
    DrawText(dc, s.c_str(), Integer(s.size()), &r, textFlags | DT_CALCRECT);
    *extent = r;
    return S_OK;
}

BOOL IsThemePartDefined(HTHEME theme, Integer part, Integer)
{
    return Find(theme) != nullptr && part >= 0;
}

BOOL IsThemeBackgroundPartiallyTransparent(HTHEME theme, Integer part, Integer)
{
    // Radio buttons, check boxes and group boxes show their parent around the glyph.
    OpenTheme* t = Find(theme);
    return t && t->classIndex == ClassIndex("button") && part >= 2 && part <= 4;
}

HRESULT GetThemeColor(HTHEME theme, Integer part, Integer state, Integer propId, COLORREF* color)
{
    OpenTheme* t = Find(theme);
    if (!t || !color)
        return E_INVALIDARG;
    switch (propId) {
    case kFillColorProp: *color = ElementColor(t->classIndex, part, state, TestColor::Fill); return S_OK;
    case kBorderColorProp: *color = ElementColor(t->classIndex, part, state, TestColor::Border); return S_OK;
    case kTextColorProp: *color = ElementColor(t->classIndex, part, state, TestColor::Text); return S_OK;
    // The output colour is left untouched for an unknown property.
    default: return E_PROP_ID_UNSUPPORTED;
    }
}

BOOL IsThemeActive() { return S().active; }
BOOL IsAppThemed() { return S().active; }

HTHEME GetWindowTheme(HWND wnd)
{
    // The map is ordered by handle value, so with several handles on one window the answer need
    // not be the one opened last.
    for (auto& [h, t] : S().open)
        if (t->wnd == wnd)
            return h;
    return nullptr;
}

DWORD GetThemeAppProperties() { return S().appProperties; }
void SetThemeAppProperties(DWORD flags) { S().appProperties = flags; }

HRESULT GetCurrentThemeName(WideChar* themeFile, Integer maxFile, WideChar* color,
                            Integer maxColor, WideChar* size, Integer maxSize)
{
    if (!S().active)
        return E_FAIL;
    // Copies at most max - 1 characters and always terminates: with max 5, "NormalColor" becomes
    // "Norm". A null buffer or a size of zero or less is skipped, so callers can ask for just some
    // of the names.
    auto put = [](WideChar* dst, Integer max, const char16_t* text) {
        if (!dst || max <= 0)
            return;
        Integer i = 0;
        for (; text[i] && i < max - 1; ++i)
            dst[i] = text[i];
        dst[i] = 0;
    };
    put(themeFile, maxFile, u"TestTheme.msstyles");
    put(color, maxColor, u"NormalColor");
    put(size, maxSize, u"NormalSize");
    return S_OK;
}

HRESULT DrawThemeParentBackground(HWND wnd, HDC dc, const RECT* rect)
{
    HWND parent = wnd ? GetParent(wnd) : nullptr;
    if (!parent || !dc)
        return E_FAIL;
    POINT origin{0, 0};
    MapWindowPoints(wnd, parent, &origin, 1);
    Integer saved = SaveDC(dc);
    // The clip is set before the origin moves, because rect is in wnd's coordinates and would
    // otherwise be shifted too.
    if (rect)
        IntersectClipRect(dc, rect->Left, rect->Top, rect->Right, rect->Bottom);
    // For a child at (10, 20) in its parent the origin moves by (-10, -20), so the parent's pixel
    // at (10, 20) lands on the child's (0, 0).
    OffsetViewportOrgEx(dc, -origin.X, -origin.Y, nullptr);
    // Both messages are sent, not posted, so the parent has finished painting before RestoreDC.
    // The background goes first so that the content lies on top.
    SendMessage(parent, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    SendMessage(parent, WM_PAINT, reinterpret_cast<WPARAM>(dc), 0);
    RestoreDC(dc, saved);
    return S_OK;
}

HRESULT EnableTheming(BOOL enable)
{
    // Can only switch the theme off: enabling keeps the current state. No WM_THEMECHANGED is
    // posted here, unlike in SetTestThemeActive.
    S().active = enable && S().active;
    return S_OK;
}

} // namespace uxtheme
} // namespace plat

// The process-wide theme services: whether themed drawing is possible now, one open
// theme per theme class, the translation of the control library's element details into
// the visual-style API's (part, state) pairs, themed drawing, and notice of theme
// changes on the application's main window.
#pragma once

#include "controls/UiUxTheme.h"
#include "platform/rtti/Event.h"
#include "platform/ui/WinApi.h"

// Theme classes, by element index.
enum TThemedElement : uint8_t {
    teButton, teClock, teComboBox, teEdit, teExplorerBar, teHeader, teListView, teMenu, tePage,
    teProgress, teRebar, teScrollBar, teSpin, teStartPanel, teStatus, teTab, teTaskBand,
    teTaskBar, teToolBar, teToolTip, teTrackBar, teTrayNotify, teTreeview, teWindow,
};
constexpr Integer ThemedElementCount = 24;

// The class name opened for an element index ("button", ...).
const WideChar* ThemeClassName(TThemedElement element);

struct TThemeElementRef {
    Integer ThemeClass = 0;
    Integer Part = 0;
    Integer State = 0;
    friend bool operator==(const TThemeElementRef&, const TThemeElementRef&) = default;
};

class TThemeServices : public TObject {
public:
    explicit TThemeServices(HWND HostWindow);
    ~TThemeServices() override;

    // The library is loaded, a visual style is active with common controls 6 or later,
    // and the application allows themed controls.
    bool ThemingEnabled() const { return FLibraryLoaded && FThemesActive && FControlsThemed; }
    // The open theme of the class (opened on first use); 0 when themes are not in use or
    // the class cannot be opened.
    HTHEME GetThemeHandle(Integer ThemeClass);
    void CloseThemeHandles();
    void RefreshThemeState();

    static TThemeElementRef ButtonDetails(Integer Detail);
    static TThemeElementRef ComboBoxDetails(Integer Detail);
    static TThemeElementRef EditDetails(Integer Detail);
    static TThemeElementRef ExplorerBarDetails(Integer Detail);
    static TThemeElementRef StatusDetails(Integer Detail);

    void PaintElement(HDC DC, const TThemeElementRef& Details, const TRect& R,
                      const TRect* ClipRect = nullptr);
    void PaintThemedParentBackground(HWND Window, HDC DC, const TRect* R, bool OnlyIfTransparent,
                                     const TThemeElementRef* Details = nullptr);
    void PaintElementText(HDC DC, const TThemeElementRef& Details, const WideString& Text,
                          const TRect& R, Cardinal TextFlags, Cardinal TextFlags2);

    bool GetThemesActive() const { return FThemesActive; }
    bool GetControlsThemed() const { return FControlsThemed; }
    bool GetLibraryLoaded() const { return FLibraryLoaded; }
    HWND GetHostWindow() const { return FHostWindow; }

    TNotifyEvent OnThemeSwitch;

protected:
    virtual void DoThemeChange();

private:
    // Each services object is a subclass of its host window of its own, so any number of
    // them may watch one window and go in any order.
    static LRESULT HostSubclassProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam,
                                    UINT_PTR Id, DWORD_PTR Self);
    LRESULT HostWindowProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam);
    void Unhook();

    HWND FHostWindow = nullptr;
    bool FHooked = false;
    HTHEME FThemeHandles[ThemedElementCount] = {};
    bool FThemesActive = false;
    bool FControlsThemed = false;
    bool FLibraryLoaded = false;
};

// The single services object, created on first call for the application's window.
TThemeServices* GlobalThemeServices();

namespace plat {
// Frees the services object (the library's shut-down, and tests that need a fresh one).
void FreeGlobalThemeServices();
} // namespace plat

// The window-system interface the system calls: windows as HWND handles, the message
// queue, painting, keyboard and mouse input, scroll bars, timers, caret, hot keys,
// cursors, the clipboard and system information, with the Windows names and values.
// Text is code page 936 bytes. Everything runs on the user-interface thread.
#pragma once

#include "platform/core/SysError.h"
#include "platform/gfx/Gdi.h"
#include "platform/ui/Messages.h"

struct HMENU__;
struct HINSTANCE__;
using HMENU = HMENU__*;
using HINSTANCE = HINSTANCE__*;
using HMODULE = HINSTANCE;
using HANDLE = void*;
using HGLOBAL = void*;
using ATOM = Word;
using LONG_PTR = intptr_t;
using UINT_PTR = uintptr_t;
using SHORT = SmallInt;

#ifndef TRUE
constexpr BOOL TRUE = true;
#endif
#ifndef FALSE
constexpr BOOL FALSE = false;
#endif

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);
using TIMERPROC = void (*)(HWND, UINT, UINT_PTR, DWORD);
using WNDENUMPROC = BOOL (*)(HWND, LPARAM);

struct tagMSG {
    HWND hwnd = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    DWORD time = 0;
    POINT pt;
    // Bit 0: the message is user input (keyboard, mouse). Bit 1: keyboard input that goes
    // to the window with the focus when it is taken from the queue (hwnd is null until
    // then).
    DWORD lPrivate = 0;
};
using MSG = tagMSG;
using TMsg = tagMSG;

struct WNDCLASS {
    UINT style = 0;
    WNDPROC lpfnWndProc = nullptr;
    Integer cbClsExtra = 0;
    Integer cbWndExtra = 0;
    HINSTANCE hInstance = nullptr;
    HICON hIcon = nullptr;
    HCURSOR hCursor = nullptr;
    HBRUSH hbrBackground = nullptr;      // a brush, or (COLOR_* + 1) as a handle value
    const char* lpszMenuName = nullptr;
    const char* lpszClassName = nullptr;
};
using WNDCLASSA = WNDCLASS;

struct CREATESTRUCT {
    void* lpCreateParams = nullptr;
    HINSTANCE hInstance = nullptr;
    HMENU hMenu = nullptr;
    HWND hwndParent = nullptr;
    Integer cy = 0, cx = 0, y = 0, x = 0;
    LONG style = 0;
    const char* lpszName = nullptr;
    const char* lpszClass = nullptr;
    DWORD dwExStyle = 0;
};

struct PAINTSTRUCT {
    HDC hdc = nullptr;
    BOOL fErase = false;
    RECT rcPaint;
    BOOL fRestore = false;
    BOOL fIncUpdate = false;
};

struct WINDOWPOS {
    HWND hwnd = nullptr;
    HWND hwndInsertAfter = nullptr;
    Integer x = 0, y = 0, cx = 0, cy = 0;
    UINT flags = 0;
};

struct NCCALCSIZE_PARAMS {
    RECT rgrc[3];
    WINDOWPOS* lppos = nullptr;
};

struct MINMAXINFO {
    POINT ptReserved, ptMaxSize, ptMaxPosition, ptMinTrackSize, ptMaxTrackSize;
};

struct SCROLLINFO {
    UINT cbSize = sizeof(SCROLLINFO);
    UINT fMask = 0;
    Integer nMin = 0;
    Integer nMax = 0;
    UINT nPage = 0;
    Integer nPos = 0;
    Integer nTrackPos = 0;
};

struct DRAWITEMSTRUCT {
    UINT CtlType = 0, CtlID = 0, itemID = 0, itemAction = 0, itemState = 0;
    HWND hwndItem = nullptr;
    HDC hDC = nullptr;
    RECT rcItem;
    uintptr_t itemData = 0;
};

struct MEASUREITEMSTRUCT {
    UINT CtlType = 0, CtlID = 0, itemID = 0, itemWidth = 0, itemHeight = 0;
    uintptr_t itemData = 0;
};

struct NONCLIENTMETRICS {
    UINT cbSize = sizeof(NONCLIENTMETRICS);
    Integer iBorderWidth = 0, iScrollWidth = 0, iScrollHeight = 0;
    Integer iCaptionWidth = 0, iCaptionHeight = 0;
    LOGFONT lfCaptionFont;
    Integer iSmCaptionWidth = 0, iSmCaptionHeight = 0;
    LOGFONT lfSmCaptionFont;
    Integer iMenuWidth = 0, iMenuHeight = 0;
    LOGFONT lfMenuFont, lfStatusFont, lfMessageFont;
};

struct OSVERSIONINFO {
    DWORD dwOSVersionInfoSize = sizeof(OSVERSIONINFO);
    DWORD dwMajorVersion = 0, dwMinorVersion = 0, dwBuildNumber = 0, dwPlatformId = 0;
    char szCSDVersion[128] = {};
};

// ---- constants ------------------------------------------------------------------------

enum : DWORD {
    WS_OVERLAPPED = 0x00000000, WS_POPUP = 0x80000000, WS_CHILD = 0x40000000,
    WS_MINIMIZE = 0x20000000, WS_VISIBLE = 0x10000000, WS_DISABLED = 0x08000000,
    WS_CLIPSIBLINGS = 0x04000000, WS_CLIPCHILDREN = 0x02000000, WS_MAXIMIZE = 0x01000000,
    WS_CAPTION = 0x00C00000, WS_BORDER = 0x00800000, WS_DLGFRAME = 0x00400000,
    WS_VSCROLL = 0x00200000, WS_HSCROLL = 0x00100000, WS_SYSMENU = 0x00080000,
    WS_THICKFRAME = 0x00040000, WS_GROUP = 0x00020000, WS_TABSTOP = 0x00010000,
    WS_MINIMIZEBOX = 0x00020000, WS_MAXIMIZEBOX = 0x00010000, WS_SIZEBOX = WS_THICKFRAME,
    WS_OVERLAPPEDWINDOW = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME |
                          WS_MINIMIZEBOX | WS_MAXIMIZEBOX,
    WS_POPUPWINDOW = WS_POPUP | WS_BORDER | WS_SYSMENU, WS_CHILDWINDOW = WS_CHILD,
};
enum : DWORD {
    WS_EX_DLGMODALFRAME = 0x00000001, WS_EX_NOPARENTNOTIFY = 0x00000004,
    WS_EX_TOPMOST = 0x00000008, WS_EX_ACCEPTFILES = 0x00000010,
    WS_EX_TRANSPARENT = 0x00000020, WS_EX_MDICHILD = 0x00000040,
    WS_EX_TOOLWINDOW = 0x00000080, WS_EX_WINDOWEDGE = 0x00000100,
    WS_EX_CLIENTEDGE = 0x00000200, WS_EX_CONTEXTHELP = 0x00000400,
    WS_EX_RIGHT = 0x00001000, WS_EX_RTLREADING = 0x00002000,
    WS_EX_LEFTSCROLLBAR = 0x00004000, WS_EX_CONTROLPARENT = 0x00010000,
    WS_EX_STATICEDGE = 0x00020000, WS_EX_APPWINDOW = 0x00040000,
    WS_EX_LAYERED = 0x00080000, WS_EX_NOACTIVATE = 0x08000000,
};
enum : UINT {
    CS_VREDRAW = 0x0001, CS_HREDRAW = 0x0002, CS_DBLCLKS = 0x0008, CS_OWNDC = 0x0020,
    CS_CLASSDC = 0x0040, CS_PARENTDC = 0x0080, CS_NOCLOSE = 0x0200,
    CS_SAVEBITS = 0x0800, CS_GLOBALCLASS = 0x4000, CS_DROPSHADOW = 0x00020000,
};
constexpr Integer CW_USEDEFAULT = Integer(0x80000000);

enum : Integer {
    SW_HIDE = 0, SW_SHOWNORMAL = 1, SW_NORMAL = 1, SW_SHOWMINIMIZED = 2,
    SW_SHOWMAXIMIZED = 3, SW_MAXIMIZE = 3, SW_SHOWNOACTIVATE = 4, SW_SHOW = 5,
    SW_MINIMIZE = 6, SW_SHOWMINNOACTIVE = 7, SW_SHOWNA = 8, SW_RESTORE = 9,
    SW_SHOWDEFAULT = 10,
};
enum : UINT {
    SWP_NOSIZE = 0x0001, SWP_NOMOVE = 0x0002, SWP_NOZORDER = 0x0004,
    SWP_NOREDRAW = 0x0008, SWP_NOACTIVATE = 0x0010, SWP_FRAMECHANGED = 0x0020,
    SWP_DRAWFRAME = 0x0020, SWP_SHOWWINDOW = 0x0040, SWP_HIDEWINDOW = 0x0080,
    SWP_NOCOPYBITS = 0x0100, SWP_NOOWNERZORDER = 0x0200, SWP_NOREPOSITION = 0x0200,
    SWP_NOSENDCHANGING = 0x0400,
};
inline const HWND HWND_TOP = reinterpret_cast<HWND>(0);
inline const HWND HWND_BOTTOM = reinterpret_cast<HWND>(1);
inline const HWND HWND_TOPMOST = reinterpret_cast<HWND>(-1);
inline const HWND HWND_NOTOPMOST = reinterpret_cast<HWND>(-2);
inline const HWND HWND_DESKTOP = reinterpret_cast<HWND>(0);
inline const HWND HWND_BROADCAST = reinterpret_cast<HWND>(0xFFFF);

enum : Integer {
    GWL_WNDPROC = -4, GWLP_WNDPROC = -4, GWL_HINSTANCE = -6, GWLP_HINSTANCE = -6,
    GWL_HWNDPARENT = -8, GWLP_HWNDPARENT = -8, GWL_STYLE = -16, GWL_EXSTYLE = -20,
    GWL_USERDATA = -21, GWLP_USERDATA = -21, GWL_ID = -12, GWLP_ID = -12,
};
enum : UINT {
    GW_HWNDFIRST = 0, GW_HWNDLAST = 1, GW_HWNDNEXT = 2, GW_HWNDPREV = 3, GW_OWNER = 4,
    GW_CHILD = 5,
};
enum : UINT { GA_PARENT = 1, GA_ROOT = 2, GA_ROOTOWNER = 3 };

enum : UINT {
    RDW_INVALIDATE = 0x0001, RDW_INTERNALPAINT = 0x0002, RDW_ERASE = 0x0004,
    RDW_VALIDATE = 0x0008, RDW_NOINTERNALPAINT = 0x0010, RDW_NOERASE = 0x0020,
    RDW_NOCHILDREN = 0x0040, RDW_ALLCHILDREN = 0x0080, RDW_UPDATENOW = 0x0100,
    RDW_ERASENOW = 0x0200, RDW_FRAME = 0x0400, RDW_NOFRAME = 0x0800,
};
enum : DWORD {
    DCX_WINDOW = 0x0001, DCX_CACHE = 0x0002, DCX_NORESETATTRS = 0x0004,
    DCX_CLIPCHILDREN = 0x0008, DCX_CLIPSIBLINGS = 0x0010, DCX_PARENTCLIP = 0x0020,
    DCX_EXCLUDERGN = 0x0040, DCX_INTERSECTRGN = 0x0080, DCX_LOCKWINDOWUPDATE = 0x0400,
    DCX_VALIDATE = 0x00200000,
};
enum : UINT { SW_SCROLLCHILDREN = 0x0001, SW_INVALIDATE = 0x0002, SW_ERASE = 0x0004 };

enum : UINT {
    PM_NOREMOVE = 0x0000, PM_REMOVE = 0x0001, PM_NOYIELD = 0x0002,
};
enum : UINT {
    QS_KEY = 0x0001, QS_MOUSEMOVE = 0x0002, QS_MOUSEBUTTON = 0x0004, QS_POSTMESSAGE = 0x0008,
    QS_TIMER = 0x0010, QS_PAINT = 0x0020, QS_SENDMESSAGE = 0x0040, QS_HOTKEY = 0x0080,
    QS_MOUSE = QS_MOUSEMOVE | QS_MOUSEBUTTON, QS_INPUT = QS_MOUSE | QS_KEY,
    QS_ALLINPUT = 0x00FF,
};

enum : UINT {
    SIF_RANGE = 0x0001, SIF_PAGE = 0x0002, SIF_POS = 0x0004, SIF_DISABLENOSCROLL = 0x0008,
    SIF_TRACKPOS = 0x0010, SIF_ALL = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS,
};
enum : UINT {
    ESB_ENABLE_BOTH = 0, ESB_DISABLE_BOTH = 3, ESB_DISABLE_LEFT = 1, ESB_DISABLE_RIGHT = 2,
    ESB_DISABLE_UP = 1, ESB_DISABLE_DOWN = 2, ESB_DISABLE_LTUP = 1, ESB_DISABLE_RTDN = 2,
};

enum : Integer {
    SM_CXSCREEN = 0, SM_CYSCREEN = 1, SM_CXVSCROLL = 2, SM_CYHSCROLL = 3,
    SM_CYCAPTION = 4, SM_CXBORDER = 5, SM_CYBORDER = 6, SM_CXDLGFRAME = 7,
    SM_CYDLGFRAME = 8, SM_CYVTHUMB = 9, SM_CXHTHUMB = 10, SM_CXICON = 11, SM_CYICON = 12,
    SM_CXCURSOR = 13, SM_CYCURSOR = 14, SM_CYMENU = 15, SM_CXFULLSCREEN = 16,
    SM_CYFULLSCREEN = 17, SM_CYVSCROLL = 20, SM_CXHSCROLL = 21, SM_SWAPBUTTON = 23,
    SM_CXMIN = 28, SM_CYMIN = 29, SM_CXSIZE = 30, SM_CYSIZE = 31, SM_CXFRAME = 32,
    SM_CYFRAME = 33, SM_CXMINTRACK = 34, SM_CYMINTRACK = 35, SM_CXDOUBLECLK = 36,
    SM_CYDOUBLECLK = 37, SM_CXICONSPACING = 38, SM_CYICONSPACING = 39,
    SM_DBCSENABLED = 42, SM_CMOUSEBUTTONS = 43, SM_CXFIXEDFRAME = 7, SM_CYFIXEDFRAME = 8,
    SM_CXSIZEFRAME = 32, SM_CYSIZEFRAME = 33, SM_CXEDGE = 45, SM_CYEDGE = 46,
    SM_CXSMICON = 49, SM_CYSMICON = 50, SM_CYSMCAPTION = 51, SM_CXMENUCHECK = 71,
    SM_CYMENUCHECK = 72, SM_CXDRAG = 68, SM_CYDRAG = 69, SM_CXMAXIMIZED = 61,
    SM_CYMAXIMIZED = 62, SM_MOUSEPRESENT = 19, SM_MOUSEWHEELPRESENT = 75,
    SM_XVIRTUALSCREEN = 76, SM_YVIRTUALSCREEN = 77, SM_CXVIRTUALSCREEN = 78,
    SM_CYVIRTUALSCREEN = 79, SM_CMONITORS = 80, SM_REMOTESESSION = 0x1000,
};
enum : UINT {
    SPI_GETBEEP = 0x0001, SPI_GETMOUSE = 0x0003, SPI_GETBORDER = 0x0005,
    SPI_GETKEYBOARDSPEED = 0x000A, SPI_ICONHORIZONTALSPACING = 0x000D,
    SPI_GETSCREENSAVETIMEOUT = 0x000E, SPI_GETKEYBOARDDELAY = 0x0016,
    SPI_GETICONTITLEWRAP = 0x0019, SPI_GETMENUDROPALIGNMENT = 0x001B,
    SPI_GETDRAGFULLWINDOWS = 0x0026, SPI_GETNONCLIENTMETRICS = 0x0029,
    SPI_GETWORKAREA = 0x0030, SPI_GETSHOWSOUNDS = 0x0038,
    SPI_GETWHEELSCROLLLINES = 0x0068, SPI_GETMENUANIMATION = 0x1002,
    SPI_GETCOMBOBOXANIMATION = 0x1004, SPI_GETGRADIENTCAPTIONS = 0x1008,
    SPI_GETKEYBOARDCUES = 0x100A, SPI_GETFLATMENU = 0x1022,
};
enum : DWORD { VER_PLATFORM_WIN32s = 0, VER_PLATFORM_WIN32_WINDOWS = 1, VER_PLATFORM_WIN32_NT = 2 };

enum : UINT {
    MB_OK = 0x0, MB_OKCANCEL = 0x1, MB_ABORTRETRYIGNORE = 0x2, MB_YESNOCANCEL = 0x3,
    MB_YESNO = 0x4, MB_RETRYCANCEL = 0x5, MB_TYPEMASK = 0xF,
    MB_ICONHAND = 0x10, MB_ICONERROR = 0x10, MB_ICONSTOP = 0x10, MB_ICONQUESTION = 0x20,
    MB_ICONEXCLAMATION = 0x30, MB_ICONWARNING = 0x30, MB_ICONASTERISK = 0x40,
    MB_ICONINFORMATION = 0x40, MB_ICONMASK = 0xF0,
    MB_DEFBUTTON1 = 0x000, MB_DEFBUTTON2 = 0x100, MB_DEFBUTTON3 = 0x200,
    MB_DEFBUTTON4 = 0x300, MB_DEFMASK = 0xF00,
    MB_APPLMODAL = 0x0000, MB_SYSTEMMODAL = 0x1000, MB_TASKMODAL = 0x2000,
    MB_MODEMASK = 0x3000, MB_SETFOREGROUND = 0x10000, MB_TOPMOST = 0x40000,
    MB_RIGHT = 0x80000,
};
enum : Integer {
    IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6, IDNO = 7,
    IDCLOSE = 8, IDHELP = 9,
};
// Language identifiers: a primary language and a sublanguage.
enum : Word {
    LANG_NEUTRAL = 0x00, LANG_CHINESE = 0x04, LANG_ENGLISH = 0x09, LANG_SPANISH = 0x0A,
    SUBLANG_NEUTRAL = 0x00, SUBLANG_DEFAULT = 0x01,
};
constexpr Word MAKELANGID(Word primary, Word sub) { return Word((sub << 10) | primary); }
constexpr Word PRIMARYLANGID(Word language) { return Word(language & 0x3FF); }

// Stock cursor resources (IDC_*) as resource numbers.
inline const char* MAKEINTRESOURCE(Word id) { return reinterpret_cast<const char*>(uintptr_t(id)); }
inline bool IS_INTRESOURCE(const char* p) { return (reinterpret_cast<uintptr_t>(p) >> 16) == 0; }
enum : Word {
    OCR_ARROW = 32512, OCR_IBEAM = 32513, OCR_WAIT = 32514, OCR_CROSS = 32515,
    OCR_UP = 32516, OCR_SIZENWSE = 32642, OCR_SIZENESW = 32643, OCR_SIZEWE = 32644,
    OCR_SIZENS = 32645, OCR_SIZEALL = 32646, OCR_NO = 32648, OCR_HAND = 32649,
    OCR_APPSTARTING = 32650, OCR_HELP = 32651,
};
inline const char* const IDC_ARROW = MAKEINTRESOURCE(OCR_ARROW);
inline const char* const IDC_IBEAM = MAKEINTRESOURCE(OCR_IBEAM);
inline const char* const IDC_WAIT = MAKEINTRESOURCE(OCR_WAIT);
inline const char* const IDC_CROSS = MAKEINTRESOURCE(OCR_CROSS);
inline const char* const IDC_UPARROW = MAKEINTRESOURCE(OCR_UP);
inline const char* const IDC_SIZENWSE = MAKEINTRESOURCE(OCR_SIZENWSE);
inline const char* const IDC_SIZENESW = MAKEINTRESOURCE(OCR_SIZENESW);
inline const char* const IDC_SIZEWE = MAKEINTRESOURCE(OCR_SIZEWE);
inline const char* const IDC_SIZENS = MAKEINTRESOURCE(OCR_SIZENS);
inline const char* const IDC_SIZEALL = MAKEINTRESOURCE(OCR_SIZEALL);
inline const char* const IDC_NO = MAKEINTRESOURCE(OCR_NO);
inline const char* const IDC_HAND = MAKEINTRESOURCE(OCR_HAND);
inline const char* const IDC_APPSTARTING = MAKEINTRESOURCE(OCR_APPSTARTING);
inline const char* const IDC_HELP = MAKEINTRESOURCE(OCR_HELP);

enum : UINT {
    CF_TEXT = 1, CF_BITMAP = 2, CF_METAFILEPICT = 3, CF_SYLK = 4, CF_DIF = 5,
    CF_TIFF = 6, CF_OEMTEXT = 7, CF_DIB = 8, CF_PALETTE = 9, CF_UNICODETEXT = 13,
    CF_ENHMETAFILE = 14, CF_HDROP = 15, CF_LOCALE = 16,
};
enum : UINT { MOD_ALT = 0x0001, MOD_CONTROL = 0x0002, MOD_SHIFT = 0x0004, MOD_WIN = 0x0008 };
enum : UINT { MAPVK_VK_TO_VSC = 0, MAPVK_VSC_TO_VK = 1, MAPVK_VK_TO_CHAR = 2 };
enum : UINT {
    GMEM_FIXED = 0x0000, GMEM_MOVEABLE = 0x0002, GMEM_ZEROINIT = 0x0040,
    GMEM_DDESHARE = 0x2000, GHND = GMEM_MOVEABLE | GMEM_ZEROINIT,
};

// ---- window classes and life cycle -------------------------------------------------------

ATOM RegisterClass(const WNDCLASS* wc);
BOOL UnregisterClass(const char* className, HINSTANCE instance);
BOOL GetClassInfo(HINSTANCE instance, const char* className, WNDCLASS* wc);
// Windows whose class was not registered fail with ERROR_CLASS_DOES_NOT_EXIST.
HWND CreateWindowEx(DWORD exStyle, const char* className, const char* windowName,
                    DWORD style, Integer x, Integer y, Integer width, Integer height,
                    HWND parent, HMENU menu, HINSTANCE instance, void* param);
HWND CreateWindow(const char* className, const char* windowName, DWORD style, Integer x,
                  Integer y, Integer width, Integer height, HWND parent, HMENU menu,
                  HINSTANCE instance, void* param);
// A Unicode window: its class keeps wide text where it can (the EDIT class does), which
// the wide text functions below reach, and typed characters come to it as UTF-16 code
// units in WM_CHAR (to other windows as code page 936 bytes). Other messages keep their
// 8-bit meaning (the creation structure's names, WM_SETTEXT, WM_GETTEXT...): the class
// converts at its edge.
HWND CreateWindowExW(DWORD exStyle, const char* className, const WideChar* windowName,
                     DWORD style, Integer x, Integer y, Integer width, Integer height,
                     HWND parent, HMENU menu, HINSTANCE instance, void* param);
BOOL IsWindowUnicode(HWND wnd);
BOOL DestroyWindow(HWND wnd);
LRESULT DefWindowProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT CallWindowProc(WNDPROC proc, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);
HINSTANCE GetModuleHandle(const char* name);
extern HINSTANCE HInstance;

BOOL IsWindow(HWND wnd);
BOOL IsWindowVisible(HWND wnd);
BOOL IsWindowEnabled(HWND wnd);
BOOL EnableWindow(HWND wnd, BOOL enable);
BOOL IsIconic(HWND wnd);
BOOL IsZoomed(HWND wnd);
BOOL IsChild(HWND parent, HWND wnd);
BOOL ShowWindow(HWND wnd, Integer cmd);
BOOL SetWindowPos(HWND wnd, HWND insertAfter, Integer x, Integer y, Integer cx, Integer cy,
                  UINT flags);
BOOL MoveWindow(HWND wnd, Integer x, Integer y, Integer width, Integer height, BOOL repaint);
BOOL BringWindowToTop(HWND wnd);
BOOL SetForegroundWindow(HWND wnd);
HWND GetForegroundWindow();
HWND SetActiveWindow(HWND wnd);
HWND GetActiveWindow();
HWND GetDesktopWindow();
// Window rectangle in screen coordinates; client rectangle with its origin at 0,0.
BOOL GetWindowRect(HWND wnd, RECT* r);
BOOL GetClientRect(HWND wnd, RECT* r);
BOOL ClientToScreen(HWND wnd, POINT* p);
BOOL ScreenToClient(HWND wnd, POINT* p);
Integer MapWindowPoints(HWND from, HWND to, POINT* pts, UINT count);
// The deepest visible, enabled window under the screen point.
HWND WindowFromPoint(POINT p);
// The direct child (or wnd itself) under the client point, hidden and disabled included.
HWND ChildWindowFromPoint(HWND wnd, POINT p);
HWND GetParent(HWND wnd);
HWND SetParent(HWND wnd, HWND newParent);
HWND GetAncestor(HWND wnd, UINT flags);
HWND GetWindow(HWND wnd, UINT cmd);
HWND GetTopWindow(HWND wnd);
HWND GetNextWindow(HWND wnd, UINT cmd);
// By class and/or title (null matches any); top-level windows only.
HWND FindWindow(const char* className, const char* windowName);
HWND FindWindowEx(HWND parent, HWND childAfter, const char* className, const char* windowName);
BOOL EnumWindows(WNDENUMPROC proc, LPARAM data);
BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM data);
Integer GetWindowText(HWND wnd, char* buffer, Integer maxCount);
Integer GetWindowTextLength(HWND wnd);
BOOL SetWindowText(HWND wnd, const char* text);
// Wide text: of a Unicode window as it keeps it, of other windows converted from and to
// their 8-bit text. Lengths and counts are UTF-16 code units.
Integer GetWindowTextW(HWND wnd, WideChar* buffer, Integer maxCount);
Integer GetWindowTextLengthW(HWND wnd);
BOOL SetWindowTextW(HWND wnd, const WideChar* text);
// How the wide text functions reach a Unicode window: WM_SETTEXT, WM_GETTEXT and
// WM_GETTEXTLENGTH with UTF-16 text (the window classes' own messages here, as the
// platform has one message set for all windows).
enum : UINT { WM_SETTEXTW = 0x7F10, WM_GETTEXTW = 0x7F11, WM_GETTEXTLENGTHW = 0x7F12 };
Integer GetClassName(HWND wnd, char* buffer, Integer maxCount);
LONG GetWindowLong(HWND wnd, Integer index);
LONG SetWindowLong(HWND wnd, Integer index, LONG value);
LONG_PTR GetWindowLongPtr(HWND wnd, Integer index);
LONG_PTR SetWindowLongPtr(HWND wnd, Integer index, LONG_PTR value);
Integer GetDlgCtrlID(HWND wnd);
HWND GetDlgItem(HWND dlg, Integer id);
// Layered windows: the whole window's opacity (LWA_ALPHA).
enum : DWORD { LWA_COLORKEY = 1, LWA_ALPHA = 2 };
BOOL SetLayeredWindowAttributes(HWND wnd, COLORREF key, BYTE alpha, DWORD flags);
BOOL GetLayeredWindowAttributes(HWND wnd, COLORREF* key, BYTE* alpha, DWORD* flags);
BOOL AdjustWindowRectEx(RECT* r, DWORD style, BOOL menu, DWORD exStyle);
BOOL FlashWindow(HWND wnd, BOOL invert);

// Window subclasses: a subclass procedure sees the window's messages before the window's
// procedure and hands one on with DefSubclassProc (to the next subclass, finally to the
// procedure the window had). The newest subclass sees a message first. Subclasses may be
// removed in any order, also from within their own procedure; once the last one is gone
// the window's procedure is put back, unless it was replaced in the meantime. A window
// keeps one entry per (procedure, id) pair: setting it again changes its data.
using DWORD_PTR = uintptr_t;
using SUBCLASSPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM, UINT_PTR id, DWORD_PTR refData);
BOOL SetWindowSubclass(HWND wnd, SUBCLASSPROC proc, UINT_PTR id, DWORD_PTR refData);
BOOL RemoveWindowSubclass(HWND wnd, SUBCLASSPROC proc, UINT_PTR id);
LRESULT DefSubclassProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);

// ---- messages ---------------------------------------------------------------------------

LRESULT SendMessage(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL PostMessage(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL PostThreadMessage(DWORD threadId, UINT msg, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(Integer exitCode);
BOOL PeekMessage(MSG* msg, HWND wnd, UINT filterMin, UINT filterMax, UINT removeMsg);
// False for WM_QUIT. When the queue is empty it waits for input, timers and painting.
BOOL GetMessage(MSG* msg, HWND wnd, UINT filterMin, UINT filterMax);
BOOL TranslateMessage(const MSG* msg);
LRESULT DispatchMessage(const MSG* msg);
BOOL WaitMessage();
enum : DWORD { WAIT_OBJECT_0 = 0, WAIT_TIMEOUT = 258, WAIT_FAILED = 0xFFFFFFFF, INFINITE = 0xFFFFFFFF };
// Waits up to timeoutMs (INFINITE: no limit) until input of the QS_* kinds in wakeMask is
// in the queue: WAIT_OBJECT_0 + count then, WAIT_TIMEOUT when the time ran out. There are
// no kernel objects here: a count above 0 fails with ERROR_INVALID_HANDLE.
DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD timeoutMs,
                                DWORD wakeMask);
DWORD GetCurrentThreadId();
DWORD GetMessageTime();
DWORD GetMessagePos();
DWORD GetQueueStatus(UINT flags);
BOOL InSendMessage();
UINT RegisterWindowMessage(const char* name);

// ---- painting ---------------------------------------------------------------------------

BOOL InvalidateRect(HWND wnd, const RECT* r, BOOL erase);
BOOL InvalidateRgn(HWND wnd, HRGN rgn, BOOL erase);
BOOL ValidateRect(HWND wnd, const RECT* r);
BOOL ValidateRgn(HWND wnd, HRGN rgn);
BOOL GetUpdateRect(HWND wnd, RECT* r, BOOL erase);
Integer GetUpdateRgn(HWND wnd, HRGN rgn, BOOL erase);
BOOL UpdateWindow(HWND wnd);
BOOL RedrawWindow(HWND wnd, const RECT* r, HRGN rgn, UINT flags);
HDC BeginPaint(HWND wnd, PAINTSTRUCT* ps);
BOOL EndPaint(HWND wnd, const PAINTSTRUCT* ps);
// A DC on the client area (null window: the screen).
HDC GetDC(HWND wnd);
HDC GetDCEx(HWND wnd, HRGN clip, DWORD flags);
// A DC on the whole window, non-client area included.
HDC GetWindowDC(HWND wnd);
Integer ReleaseDC(HWND wnd, HDC dc);
HWND WindowFromDC(HDC dc);
Integer ScrollWindowEx(HWND wnd, Integer dx, Integer dy, const RECT* scroll, const RECT* clip,
                       HRGN update, RECT* updateRect, UINT flags);
BOOL ScrollWindow(HWND wnd, Integer dx, Integer dy, const RECT* scroll, const RECT* clip);
BOOL LockWindowUpdate(HWND wnd);
// Draws the window's whole non-client frame now (as WM_NCPAINT's default does).
void DrawWindowFrame(HWND wnd);

// ---- keyboard and focus -------------------------------------------------------------------

HWND SetFocus(HWND wnd);
HWND GetFocus();
SHORT GetKeyState(Integer vk);
SHORT GetAsyncKeyState(Integer vk);
BOOL GetKeyboardState(BYTE* keys);
BOOL SetKeyboardState(const BYTE* keys);
UINT MapVirtualKey(UINT code, UINT mapType);
SHORT VkKeyScan(char ch);
void keybd_event(BYTE vk, BYTE scan, DWORD flags, uintptr_t extra);
enum : DWORD { KEYEVENTF_EXTENDEDKEY = 1, KEYEVENTF_KEYUP = 2 };
ATOM GlobalAddAtom(const char* name);
ATOM GlobalDeleteAtom(ATOM atom);
ATOM GlobalFindAtom(const char* name);
UINT GlobalGetAtomName(ATOM atom, char* buffer, Integer size);
BOOL RegisterHotKey(HWND wnd, Integer id, UINT modifiers, UINT vk);
BOOL UnregisterHotKey(HWND wnd, Integer id);

// Input-method hooks: there is no input-method context to manage, the calls succeed.
using HIMC = void*;
HIMC ImmGetContext(HWND wnd);
BOOL ImmReleaseContext(HWND wnd, HIMC imc);
HIMC ImmAssociateContext(HWND wnd, HIMC imc);
BOOL ImmSetOpenStatus(HIMC imc, BOOL open);
BOOL ImmGetOpenStatus(HIMC imc);

// ---- mouse, capture and cursors --------------------------------------------------------

HWND SetCapture(HWND wnd);
BOOL ReleaseCapture();
HWND GetCapture();
BOOL GetCursorPos(POINT* p);
BOOL SetCursorPos(Integer x, Integer y);
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();
HCURSOR LoadCursor(HINSTANCE instance, const char* name);
// A cursor from resource bytes (.cur); null when they do not decode.
HCURSOR CreateCursorFromResource(const void* data, size_t size);
BOOL DestroyCursor(HCURSOR cursor);
Integer ShowCursor(BOOL show);
UINT GetDoubleClickTime();
BOOL SetDoubleClickTime(UINT ms);
BOOL SwapMouseButton(BOOL swap);
BOOL ClipCursor(const RECT* r);

// ---- caret -----------------------------------------------------------------------------------

BOOL CreateCaret(HWND wnd, HBITMAP bitmap, Integer width, Integer height);
BOOL DestroyCaret();
BOOL SetCaretPos(Integer x, Integer y);
BOOL GetCaretPos(POINT* p);
BOOL ShowCaret(HWND wnd);
BOOL HideCaret(HWND wnd);
UINT GetCaretBlinkTime();
BOOL SetCaretBlinkTime(UINT ms);

// ---- scroll bars --------------------------------------------------------------------------

// Returns the new position. Positions are kept in 32 bits; the 16-bit thumb position of
// WM_HSCROLL/WM_VSCROLL is the low word of the track position.
Integer SetScrollInfo(HWND wnd, Integer bar, const SCROLLINFO* si, BOOL redraw);
BOOL GetScrollInfo(HWND wnd, Integer bar, SCROLLINFO* si);
Integer SetScrollPos(HWND wnd, Integer bar, Integer pos, BOOL redraw);
Integer GetScrollPos(HWND wnd, Integer bar);
BOOL SetScrollRange(HWND wnd, Integer bar, Integer minPos, Integer maxPos, BOOL redraw);
BOOL GetScrollRange(HWND wnd, Integer bar, Integer* minPos, Integer* maxPos);
BOOL ShowScrollBar(HWND wnd, Integer bar, BOOL show);
BOOL EnableScrollBar(HWND wnd, UINT bar, UINT arrows);
// The state of a window's scroll bar (OBJID_HSCROLL, OBJID_VSCROLL): rgstate[0] holds
// STATE_SYSTEM_INVISIBLE when the bar is not shown and STATE_SYSTEM_UNAVAILABLE when both
// arrows are disabled; rgstate[1..5] (arrows, page areas, thumb) are left 0.
struct SCROLLBARINFO {
    DWORD cbSize = sizeof(SCROLLBARINFO);
    RECT rcScrollBar{0, 0, 0, 0};
    Integer dxyLineButton = 0, xyThumbTop = 0, xyThumbBottom = 0, reserved = 0;
    DWORD rgstate[6] = {0, 0, 0, 0, 0, 0};
};
constexpr LONG OBJID_HSCROLL = -6, OBJID_VSCROLL = -5;
constexpr DWORD STATE_SYSTEM_UNAVAILABLE = 0x0001, STATE_SYSTEM_INVISIBLE = 0x8000;
BOOL GetScrollBarInfo(HWND wnd, LONG idObject, SCROLLBARINFO* info);

// ---- timers -----------------------------------------------------------------------------

// Returns the id (for a window: id itself; without a window: a new id), 0 on failure.
UINT_PTR SetTimer(HWND wnd, UINT_PTR id, UINT elapse, TIMERPROC proc);
BOOL KillTimer(HWND wnd, UINT_PTR id);

// ---- clipboard ----------------------------------------------------------------------------

HGLOBAL GlobalAlloc(UINT flags, size_t bytes);
HGLOBAL GlobalFree(HGLOBAL mem);
void* GlobalLock(HGLOBAL mem);
BOOL GlobalUnlock(HGLOBAL mem);
size_t GlobalSize(HGLOBAL mem);
BOOL OpenClipboard(HWND owner);
BOOL CloseClipboard();
BOOL EmptyClipboard();
// The clipboard takes ownership of the data (a GlobalAlloc block or, for CF_BITMAP, a
// bitmap handle).
HANDLE SetClipboardData(UINT format, HANDLE data);
HANDLE GetClipboardData(UINT format);
BOOL IsClipboardFormatAvailable(UINT format);
UINT RegisterClipboardFormat(const char* name);
Integer GetClipboardFormatName(UINT format, char* buffer, Integer size);
UINT EnumClipboardFormats(UINT format);
Integer CountClipboardFormats();
HWND GetClipboardOwner();

// ---- system information --------------------------------------------------------------------

Integer GetSystemMetrics(Integer index);
BOOL SystemParametersInfo(UINT action, UINT param, void* data, UINT winIni);
BOOL GetVersionEx(OSVERSIONINFO* info);
BOOL MessageBeep(UINT type);
BOOL Beep(DWORD frequency, DWORD duration);
// The standard message box (see Dialogs for the look); answered by the robot in tests.
Integer MessageBox(HWND owner, const char* text, const char* caption, UINT type);
// The same with its buttons in the language (MAKELANGID(LANG_SPANISH, SUBLANG_DEFAULT));
// the system's language (Chinese) for LANG_NEUTRAL and the languages it has no words in.
Integer MessageBoxEx(HWND owner, const char* text, const char* caption, UINT type, Word language);

// This library's start-up and shut-down (run by plat::StartModules/StopModules).
void InitializeUi();
void FinalizeUi();

namespace plat {

// The farthest a child window's or a control's place and size reach: far inside the
// integer range, so that places and sizes summed along a chain of parents cannot
// overflow, and far beyond any screen (a design surface at its largest zoom is some two
// million pixels wide). Places and sizes asked beyond are held there.
constexpr Integer MaxChildReach = 1 << 24;
// A window of the screen keeps its place within the window system's 16-bit range, the
// largest tracking size (its size stays within twice the screen's).
constexpr Integer MaxWindowReach = 0x7FFF;

// A scroll range's end as scroll bars keep it: not below Min, and no farther from it
// than the largest integer (the ends' difference must fit, as Windows asks of a range).
Integer ScrollRangeEnd(Integer Min, Integer Max);
// A scroll page as scroll bars keep it: no more than the range's positions.
UINT ScrollRangePage(UINT Page, Integer Min, Integer Max);

}  // namespace plat

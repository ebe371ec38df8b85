// Message numbers (the Windows WM_* values, the framework's CM_* and CN_* numbers) and
// the message records: TMessage and its typed views. A typed view shares TMessage's
// layout, so a handler takes the record it needs:
//     case WM_KEYDOWN: WMKeyDown(MessageAs<TWMKey>(Message)); break;
#pragma once

#include "platform/core/Types.h"

#include <cstddef>
#include <cstdint>

// Fixes the numbers and memory layouts by which window code and its handlers exchange messages. A
// sender packs values into WPARAM and LPARAM with the MAKE helpers; on the receiving side the same
// bits sit in a TMessage, and MessageAs lets a handler read them by name through a view. A view is
// the same memory and not a copy, so a Result written through it is the Result of the TMessage.
// All of this rests on 8-byte parameters and on the low word coming first in memory; static
// assertions check the sizes and a selection of the offsets.
struct HWND__;
using HWND = HWND__*;
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;
// A pointer to a struct that is only declared makes HDC a type of its own, so the compiler rejects
// an HWND passed where an HDC is wanted.
struct HDC__;
using HDC = HDC__*;

// ---- window messages ---------------------------------------------------------------
enum : Cardinal {
    WM_NULL = 0x0000, WM_CREATE = 0x0001, WM_DESTROY = 0x0002, WM_MOVE = 0x0003,
    WM_SIZE = 0x0005, WM_ACTIVATE = 0x0006, WM_SETFOCUS = 0x0007, WM_KILLFOCUS = 0x0008,
    WM_ENABLE = 0x000A, WM_SETREDRAW = 0x000B, WM_SETTEXT = 0x000C, WM_GETTEXT = 0x000D,
    WM_GETTEXTLENGTH = 0x000E, WM_PAINT = 0x000F, WM_CLOSE = 0x0010,
    WM_QUERYENDSESSION = 0x0011, WM_QUIT = 0x0012, WM_QUERYOPEN = 0x0013,
    WM_ERASEBKGND = 0x0014, WM_SYSCOLORCHANGE = 0x0015, WM_ENDSESSION = 0x0016,
    WM_SHOWWINDOW = 0x0018, WM_CTLCOLOR = 0x0019, WM_SETTINGCHANGE = 0x001A,
    // WM_WININICHANGE has the same value as WM_SETTINGCHANGE, so one switch cannot have a case for
    // both.
    WM_WININICHANGE = 0x001A, WM_ACTIVATEAPP = 0x001C, WM_FONTCHANGE = 0x001D,
    WM_TIMECHANGE = 0x001E, WM_CANCELMODE = 0x001F, WM_SETCURSOR = 0x0020,
    WM_MOUSEACTIVATE = 0x0021, WM_CHILDACTIVATE = 0x0022, WM_GETMINMAXINFO = 0x0024,
    WM_DRAWITEM = 0x002B, WM_MEASUREITEM = 0x002C, WM_DELETEITEM = 0x002D,
    WM_VKEYTOITEM = 0x002E, WM_CHARTOITEM = 0x002F, WM_SETFONT = 0x0030,
    WM_GETFONT = 0x0031, WM_SETHOTKEY = 0x0032, WM_GETHOTKEY = 0x0033,
    WM_COMPAREITEM = 0x0039, WM_WINDOWPOSCHANGING = 0x0046, WM_WINDOWPOSCHANGED = 0x0047,
    WM_NOTIFY = 0x004E, WM_HELP = 0x0053, WM_CONTEXTMENU = 0x007B,
    WM_STYLECHANGING = 0x007C, WM_STYLECHANGED = 0x007D, WM_GETICON = 0x007F,
    WM_SETICON = 0x0080, WM_NCCREATE = 0x0081, WM_NCDESTROY = 0x0082,
    WM_NCCALCSIZE = 0x0083, WM_NCHITTEST = 0x0084, WM_NCPAINT = 0x0085,
    WM_NCACTIVATE = 0x0086, WM_GETDLGCODE = 0x0087,
    // The non-client mouse messages run parallel to the client ones, 0x160 lower: WM_LBUTTONDOWN
    // 0x0201 less 0x160 is WM_NCLBUTTONDOWN 0x00A1. The wheel has no partner here.
    WM_NCMOUSEMOVE = 0x00A0, WM_NCLBUTTONDOWN = 0x00A1, WM_NCLBUTTONUP = 0x00A2,
    WM_NCLBUTTONDBLCLK = 0x00A3, WM_NCRBUTTONDOWN = 0x00A4, WM_NCRBUTTONUP = 0x00A5,
    WM_NCRBUTTONDBLCLK = 0x00A6, WM_NCMBUTTONDOWN = 0x00A7, WM_NCMBUTTONUP = 0x00A8,
    WM_NCMBUTTONDBLCLK = 0x00A9,
    // WM_KEYFIRST and WM_KEYLAST are bounds for range tests and not messages of their own;
    // GetQueueStatus reports what lies between them, characters included, as QS_KEY. The input
    // method messages from 0x010D on lie outside the range.
    WM_KEYFIRST = 0x0100, WM_KEYDOWN = 0x0100, WM_KEYUP = 0x0101, WM_CHAR = 0x0102,
    WM_DEADCHAR = 0x0103, WM_SYSKEYDOWN = 0x0104, WM_SYSKEYUP = 0x0105,
    WM_SYSCHAR = 0x0106, WM_SYSDEADCHAR = 0x0107, WM_KEYLAST = 0x0108,
    WM_IME_STARTCOMPOSITION = 0x010D, WM_IME_ENDCOMPOSITION = 0x010E,
    WM_IME_COMPOSITION = 0x010F, WM_INITDIALOG = 0x0110, WM_COMMAND = 0x0111,
    WM_SYSCOMMAND = 0x0112, WM_TIMER = 0x0113, WM_HSCROLL = 0x0114, WM_VSCROLL = 0x0115,
    WM_INITMENU = 0x0116, WM_INITMENUPOPUP = 0x0117, WM_MENUSELECT = 0x011F,
    WM_MENUCHAR = 0x0120, WM_ENTERIDLE = 0x0121,
    WM_CTLCOLORMSGBOX = 0x0132, WM_CTLCOLOREDIT = 0x0133, WM_CTLCOLORLISTBOX = 0x0134,
    WM_CTLCOLORBTN = 0x0135, WM_CTLCOLORDLG = 0x0136, WM_CTLCOLORSCROLLBAR = 0x0137,
    WM_CTLCOLORSTATIC = 0x0138,
    // WM_MOUSEFIRST equals WM_MOUSEMOVE, so a test for the range also catches moves;
    // GetQueueStatus therefore asks for WM_MOUSEMOVE first and takes the rest of the range as
    // buttons. The wheel is the last of the range and counts as a button there.
    WM_MOUSEFIRST = 0x0200, WM_MOUSEMOVE = 0x0200, WM_LBUTTONDOWN = 0x0201,
    WM_LBUTTONUP = 0x0202, WM_LBUTTONDBLCLK = 0x0203, WM_RBUTTONDOWN = 0x0204,
    WM_RBUTTONUP = 0x0205, WM_RBUTTONDBLCLK = 0x0206, WM_MBUTTONDOWN = 0x0207,
    WM_MBUTTONUP = 0x0208, WM_MBUTTONDBLCLK = 0x0209, WM_MOUSEWHEEL = 0x020A,
    WM_MOUSELAST = 0x020A,
    WM_PARENTNOTIFY = 0x0210, WM_ENTERMENULOOP = 0x0211, WM_EXITMENULOOP = 0x0212,
    WM_SIZING = 0x0214, WM_CAPTURECHANGED = 0x0215, WM_MOVING = 0x0216,
    WM_ENTERSIZEMOVE = 0x0231, WM_EXITSIZEMOVE = 0x0232, WM_DROPFILES = 0x0233,
    WM_IME_SETCONTEXT = 0x0281, WM_IME_NOTIFY = 0x0282, WM_IME_CHAR = 0x0286,
    WM_MOUSEHOVER = 0x02A1, WM_MOUSELEAVE = 0x02A3,
    WM_CUT = 0x0300, WM_COPY = 0x0301, WM_PASTE = 0x0302, WM_CLEAR = 0x0303,
    WM_UNDO = 0x0304, WM_RENDERFORMAT = 0x0305, WM_RENDERALLFORMATS = 0x0306,
    WM_DESTROYCLIPBOARD = 0x0307, WM_PALETTECHANGED = 0x0311, WM_HOTKEY = 0x0312,
    WM_PRINT = 0x0317, WM_PRINTCLIENT = 0x0318, WM_THEMECHANGED = 0x031A,
    // The number space above these is shared: the CM_ numbers start at 0xB000, the CN_ numbers at
    // 0xBC00, and RegisterWindowMessage hands out numbers from 0xC000 on. A new private message
    // has to stay clear of those blocks.
    WM_USER = 0x0400, WM_APP = 0x8000,
};

// What WM_PRINT draws (its lParam).
enum : Cardinal {
    // Single bits, to be combined with | and tested with &.
    PRF_CHECKVISIBLE = 0x01, PRF_NONCLIENT = 0x02, PRF_CLIENT = 0x04, PRF_ERASEBKGND = 0x08,
    PRF_CHILDREN = 0x10, PRF_OWNED = 0x20,
};

// ---- the framework's control messages and notifications ---------------------------
enum : Cardinal {
    // Each number is an offset from CM_BASE, the last being 68 (0xB044), which leaves room before
    // CN_BASE. A new message needs an unused offset, as the compiler accepts two names with one
    // value and only a switch using both would complain.
    CM_BASE = 0xB000,
    CM_ACTIVATE = CM_BASE + 0, CM_DEACTIVATE = CM_BASE + 1, CM_GOTFOCUS = CM_BASE + 2,
    CM_LOSTFOCUS = CM_BASE + 3, CM_CANCELMODE = CM_BASE + 4, CM_DIALOGKEY = CM_BASE + 5,
    CM_DIALOGCHAR = CM_BASE + 6, CM_FOCUSCHANGED = CM_BASE + 7,
    CM_PARENTFONTCHANGED = CM_BASE + 8, CM_PARENTCOLORCHANGED = CM_BASE + 9,
    CM_HITTEST = CM_BASE + 10, CM_VISIBLECHANGED = CM_BASE + 11,
    CM_ENABLEDCHANGED = CM_BASE + 12, CM_COLORCHANGED = CM_BASE + 13,
    CM_FONTCHANGED = CM_BASE + 14, CM_CURSORCHANGED = CM_BASE + 15,
    CM_CTL3DCHANGED = CM_BASE + 16, CM_PARENTCTL3DCHANGED = CM_BASE + 17,
    CM_TEXTCHANGED = CM_BASE + 18, CM_MOUSEENTER = CM_BASE + 19,
    CM_MOUSELEAVE = CM_BASE + 20, CM_MENUCHANGED = CM_BASE + 21,
    CM_APPKEYDOWN = CM_BASE + 22, CM_APPSYSCOMMAND = CM_BASE + 23,
    CM_BUTTONPRESSED = CM_BASE + 24, CM_SHOWINGCHANGED = CM_BASE + 25,
    CM_ENTER = CM_BASE + 26, CM_EXIT = CM_BASE + 27, CM_DESIGNHITTEST = CM_BASE + 28,
    CM_ICONCHANGED = CM_BASE + 29, CM_WANTSPECIALKEY = CM_BASE + 30,
    CM_INVOKEHELP = CM_BASE + 31, CM_WINDOWHOOK = CM_BASE + 32, CM_RELEASE = CM_BASE + 33,
    CM_SHOWHINTCHANGED = CM_BASE + 34, CM_PARENTSHOWHINTCHANGED = CM_BASE + 35,
    CM_SYSCOLORCHANGE = CM_BASE + 36, CM_WININICHANGE = CM_BASE + 37,
    CM_FONTCHANGE = CM_BASE + 38, CM_TIMECHANGE = CM_BASE + 39,
    CM_TABSTOPCHANGED = CM_BASE + 40, CM_UIACTIVATE = CM_BASE + 41,
    CM_UIDEACTIVATE = CM_BASE + 42, CM_DOCWINDOWACTIVATE = CM_BASE + 43,
    CM_CONTROLLISTCHANGE = CM_BASE + 44, CM_GETDATALINK = CM_BASE + 45,
    CM_CHILDKEY = CM_BASE + 46, CM_DRAG = CM_BASE + 47, CM_HINTSHOW = CM_BASE + 48,
    CM_DIALOGHANDLE = CM_BASE + 49, CM_ISTOOLCONTROL = CM_BASE + 50,
    CM_RECREATEWND = CM_BASE + 51, CM_INVALIDATE = CM_BASE + 52,
    CM_SYSFONTCHANGED = CM_BASE + 53, CM_CONTROLCHANGE = CM_BASE + 54,
    CM_CHANGED = CM_BASE + 55, CM_DOCKCLIENT = CM_BASE + 56, CM_UNDOCKCLIENT = CM_BASE + 57,
    CM_FLOAT = CM_BASE + 58, CM_BORDERCHANGED = CM_BASE + 59,
    CM_BIDIMODECHANGED = CM_BASE + 60, CM_PARENTBIDIMODECHANGED = CM_BASE + 61,
    CM_ALLCHILDRENFLIPPED = CM_BASE + 62, CM_ACTIONUPDATE = CM_BASE + 63,
    CM_ACTIONEXECUTE = CM_BASE + 64, CM_HINTSHOWPAUSE = CM_BASE + 65,
    CM_DOCKNOTIFICATION = CM_BASE + 66, CM_MOUSEWHEEL = CM_BASE + 67,
    CM_ISSHORTCUT = CM_BASE + 68,

    // A CN_ number is its WM_ number plus CN_BASE, so either can be computed from the other:
    // CN_COMMAND is 0xBC00 + 0x0111 = 0xBD11. The parameters can then be read through the same
    // view as for the WM_ message.
    CN_BASE = 0xBC00,
    CN_CHARTOITEM = CN_BASE + WM_CHARTOITEM, CN_COMMAND = CN_BASE + WM_COMMAND,
    CN_COMPAREITEM = CN_BASE + WM_COMPAREITEM, CN_CTLCOLORBTN = CN_BASE + WM_CTLCOLORBTN,
    CN_CTLCOLORDLG = CN_BASE + WM_CTLCOLORDLG, CN_CTLCOLOREDIT = CN_BASE + WM_CTLCOLOREDIT,
    CN_CTLCOLORLISTBOX = CN_BASE + WM_CTLCOLORLISTBOX,
    CN_CTLCOLORMSGBOX = CN_BASE + WM_CTLCOLORMSGBOX,
    CN_CTLCOLORSCROLLBAR = CN_BASE + WM_CTLCOLORSCROLLBAR,
    CN_CTLCOLORSTATIC = CN_BASE + WM_CTLCOLORSTATIC,
    CN_DELETEITEM = CN_BASE + WM_DELETEITEM, CN_DRAWITEM = CN_BASE + WM_DRAWITEM,
    CN_HSCROLL = CN_BASE + WM_HSCROLL, CN_MEASUREITEM = CN_BASE + WM_MEASUREITEM,
    // CN_PARENTNOTIFY is the highest of the block, 0xBC00 + 0x0210 = 0xBE10, still below the
    // registered messages at 0xC000.
    CN_PARENTNOTIFY = CN_BASE + WM_PARENTNOTIFY, CN_VKEYTOITEM = CN_BASE + WM_VKEYTOITEM,
    CN_VSCROLL = CN_BASE + WM_VSCROLL, CN_KEYDOWN = CN_BASE + WM_KEYDOWN,
    CN_KEYUP = CN_BASE + WM_KEYUP, CN_CHAR = CN_BASE + WM_CHAR,
    CN_SYSKEYDOWN = CN_BASE + WM_SYSKEYDOWN, CN_SYSCHAR = CN_BASE + WM_SYSCHAR,
    CN_NOTIFY = CN_BASE + WM_NOTIFY,
};

// ---- virtual keys ------------------------------------------------------------------
enum : Word {
    // Letters and digits have no names here because on Windows their key codes are the ASCII codes
    // of '0' to '9' and 'A' to 'Z'. These are keys and not characters: VK_DELETE 0x2E is also the
    // code of '.', so a value from WM_CHAR must not be compared with them.
    VK_LBUTTON = 0x01, VK_RBUTTON = 0x02, VK_CANCEL = 0x03, VK_MBUTTON = 0x04,
    VK_BACK = 0x08, VK_TAB = 0x09, VK_CLEAR = 0x0C, VK_RETURN = 0x0D, VK_SHIFT = 0x10,
    VK_CONTROL = 0x11, VK_MENU = 0x12, VK_PAUSE = 0x13, VK_CAPITAL = 0x14,
    VK_ESCAPE = 0x1B, VK_SPACE = 0x20, VK_PRIOR = 0x21, VK_NEXT = 0x22, VK_END = 0x23,
    VK_HOME = 0x24, VK_LEFT = 0x25, VK_UP = 0x26, VK_RIGHT = 0x27, VK_DOWN = 0x28,
    VK_SELECT = 0x29, VK_PRINT = 0x2A, VK_EXECUTE = 0x2B, VK_SNAPSHOT = 0x2C,
    VK_INSERT = 0x2D, VK_DELETE = 0x2E, VK_HELP = 0x2F, VK_LWIN = 0x5B, VK_RWIN = 0x5C,
    // The digit keys of the numeric pad are consecutive, so the digit is the code less VK_NUMPAD0.
    VK_APPS = 0x5D, VK_NUMPAD0 = 0x60, VK_NUMPAD1 = 0x61, VK_NUMPAD2 = 0x62,
    VK_NUMPAD3 = 0x63, VK_NUMPAD4 = 0x64, VK_NUMPAD5 = 0x65, VK_NUMPAD6 = 0x66,
    VK_NUMPAD7 = 0x67, VK_NUMPAD8 = 0x68, VK_NUMPAD9 = 0x69, VK_MULTIPLY = 0x6A,
    VK_ADD = 0x6B, VK_SEPARATOR = 0x6C, VK_SUBTRACT = 0x6D, VK_DECIMAL = 0x6E,
    // The function keys are consecutive: Fn is VK_F1 + n - 1, so F12 is 0x70 + 11 = 0x7B.
    VK_DIVIDE = 0x6F, VK_F1 = 0x70, VK_F2 = 0x71, VK_F3 = 0x72, VK_F4 = 0x73,
    VK_F5 = 0x74, VK_F6 = 0x75, VK_F7 = 0x76, VK_F8 = 0x77, VK_F9 = 0x78, VK_F10 = 0x79,
    VK_F11 = 0x7A, VK_F12 = 0x7B, VK_F13 = 0x7C, VK_F14 = 0x7D, VK_F15 = 0x7E,
    VK_F16 = 0x7F, VK_F17 = 0x80, VK_F18 = 0x81, VK_F19 = 0x82, VK_F20 = 0x83,
    VK_F21 = 0x84, VK_F22 = 0x85, VK_F23 = 0x86, VK_F24 = 0x87, VK_NUMLOCK = 0x90,
    // The sided codes serve to ask for the state of one particular key; on Windows the key
    // messages themselves carry VK_SHIFT, VK_CONTROL or VK_MENU.
    VK_SCROLL = 0x91, VK_LSHIFT = 0xA0, VK_RSHIFT = 0xA1, VK_LCONTROL = 0xA2,
    VK_RCONTROL = 0xA3, VK_LMENU = 0xA4, VK_RMENU = 0xA5, VK_OEM_1 = 0xBA,
    VK_OEM_PLUS = 0xBB, VK_OEM_COMMA = 0xBC, VK_OEM_MINUS = 0xBD, VK_OEM_PERIOD = 0xBE,
    VK_OEM_2 = 0xBF, VK_OEM_3 = 0xC0, VK_OEM_4 = 0xDB, VK_OEM_5 = 0xDC, VK_OEM_6 = 0xDD,
    VK_OEM_7 = 0xDE, VK_PROCESSKEY = 0xE5,
};

// Mouse key flags in wParam of mouse messages.
enum : Word {
    // The flags combine, and the buttons are not adjacent bits: Shift and Control lie between the
    // right and the middle button.
    MK_LBUTTON = 0x0001, MK_RBUTTON = 0x0002, MK_SHIFT = 0x0004, MK_CONTROL = 0x0008,
    MK_MBUTTON = 0x0010,
};
// One notch of the wheel. The distance is signed, and finer wheels may report parts of a notch, so
// a handler that scrolls by notches has to add up the remainders.
constexpr Integer WHEEL_DELTA = 120;

// WM_NCHITTEST results.
enum : Integer {
    // The first two answers are negative, so a hit code taken from a 16-bit half must be read as
    // signed: HTTRANSPARENT arrives there as 0xFFFF. HTNOWHERE is 0, which is also what an
    // untouched Result says.
    HTERROR = -2, HTTRANSPARENT = -1, HTNOWHERE = 0, HTCLIENT = 1, HTCAPTION = 2,
    HTSYSMENU = 3, HTGROWBOX = 4, HTSIZE = 4, HTMENU = 5, HTHSCROLL = 6, HTVSCROLL = 7,
    HTMINBUTTON = 8, HTMAXBUTTON = 9, HTLEFT = 10, HTRIGHT = 11, HTTOP = 12,
    // The edges and corners from HTLEFT to HTBOTTOMRIGHT follow the order of the WMSZ_ numbers, 9
    // higher: HTTOPLEFT 13 is WMSZ_TOPLEFT 4 + 9. Reordering either list would break that
    // relation.
    HTTOPLEFT = 13, HTTOPRIGHT = 14, HTBOTTOM = 15, HTBOTTOMLEFT = 16,
    HTBOTTOMRIGHT = 17, HTBORDER = 18, HTREDUCE = HTMINBUTTON, HTZOOM = HTMAXBUTTON,
    HTCLOSE = 20, HTHELP = 21,
};

// Scroll codes of WM_HSCROLL/WM_VSCROLL and the bars.
enum : Word {
    // The horizontal and vertical names share values, so the code alone does not tell the
    // direction; the message, WM_HSCROLL or WM_VSCROLL, does.
    SB_LINEUP = 0, SB_LINELEFT = 0, SB_LINEDOWN = 1, SB_LINERIGHT = 1, SB_PAGEUP = 2,
    SB_PAGELEFT = 2, SB_PAGEDOWN = 3, SB_PAGERIGHT = 3, SB_THUMBPOSITION = 4,
    SB_THUMBTRACK = 5, SB_TOP = 6, SB_LEFT = 6, SB_BOTTOM = 7, SB_RIGHT = 7,
    SB_ENDSCROLL = 8,
};
// These name a bar, not a scroll code, though the values overlap. They are not bits either:
// SB_HORZ | SB_VERT is 1, not SB_BOTH.
enum : Integer { SB_HORZ = 0, SB_VERT = 1, SB_CTL = 2, SB_BOTH = 3 };

// WM_GETDLGCODE answers.
enum : Integer {
    // Bits that a control combines in its answer. DLGC_WANTALLKEYS and DLGC_WANTMESSAGE are the
    // same bit, so the answer cannot tell them apart.
    DLGC_WANTARROWS = 0x0001, DLGC_WANTTAB = 0x0002, DLGC_WANTALLKEYS = 0x0004,
    DLGC_WANTMESSAGE = 0x0004, DLGC_HASSETSEL = 0x0008, DLGC_DEFPUSHBUTTON = 0x0010,
    DLGC_UNDEFPUSHBUTTON = 0x0020, DLGC_RADIOBUTTON = 0x0040, DLGC_WANTCHARS = 0x0080,
    DLGC_STATIC = 0x0100, DLGC_BUTTON = 0x2000,
};

// WM_ACTIVATE states, WM_SIZE kinds, WM_MOUSEACTIVATE answers.
enum : Integer { WA_INACTIVE = 0, WA_ACTIVE = 1, WA_CLICKACTIVE = 2 };
enum : Integer {
    SIZE_RESTORED = 0, SIZE_MINIMIZED = 1, SIZE_MAXIMIZED = 2, SIZE_MAXSHOW = 3,
    SIZE_MAXHIDE = 4,
};
// The answers start at 1, so a Result left at 0 is none of them.
enum : Integer { MA_ACTIVATE = 1, MA_ACTIVATEANDEAT = 2, MA_NOACTIVATE = 3, MA_NOACTIVATEANDEAT = 4 };

// WM_SYSCOMMAND commands.
enum : Cardinal {
    // The commands are multiples of 16, and Windows uses the low four bits of wParam itself, so
    // the command has to be masked with 0xFFF0 before it is compared. 0xF002 is SC_SIZE with
    // WMSZ_RIGHT in the low bits.
    SC_SIZE = 0xF000, SC_MOVE = 0xF010, SC_MINIMIZE = 0xF020, SC_MAXIMIZE = 0xF030,
    SC_NEXTWINDOW = 0xF040, SC_PREVWINDOW = 0xF050, SC_CLOSE = 0xF060,
    SC_VSCROLL = 0xF070, SC_HSCROLL = 0xF080, SC_MOUSEMENU = 0xF090,
    SC_KEYMENU = 0xF100, SC_RESTORE = 0xF120, SC_TASKLIST = 0xF130,
    SC_SCREENSAVE = 0xF140, SC_HOTKEY = 0xF150, SC_DEFAULT = 0xF160,
    SC_MONITORPOWER = 0xF170, SC_CONTEXTHELP = 0xF180,
};

// The edge (wParam of WM_SIZING, low bits of SC_SIZE) a window is being sized by.
enum : Integer {
    // Numbers and not bits: a corner is the sum of its two edges, as in WMSZ_BOTTOMRIGHT 8 = 6 +
    // 2, but left plus right would be 3, which is WMSZ_TOP. All fit in the four low bits that the
    // SC_ commands leave free.
    WMSZ_LEFT = 1, WMSZ_RIGHT = 2, WMSZ_TOP = 3, WMSZ_TOPLEFT = 4, WMSZ_TOPRIGHT = 5,
    WMSZ_BOTTOM = 6, WMSZ_BOTTOMLEFT = 7, WMSZ_BOTTOMRIGHT = 8,
};

// Key-state bits in the lParam of key messages.
enum : Cardinal {
    // The bits are placed for the high word of lParam, so take HIWORD first. For lParam 0xC0000001
    // the high word is 0xC000, that is KF_UP with KF_REPEAT; testing the whole lParam against
    // KF_UP would look at bit 15 instead.
    KF_EXTENDED = 0x0100, KF_DLGMODE = 0x0800, KF_MENUMODE = 0x1000, KF_ALTDOWN = 0x2000,
    KF_REPEAT = 0x4000, KF_UP = 0x8000,
};

// Building and taking apart message parameters.
constexpr Word LOWORD(uintptr_t v) { return Word(v & 0xFFFF); }
// Takes bits 16 to 31; the upper half of a 64-bit parameter is ignored.
constexpr Word HIWORD(uintptr_t v) { return Word((v >> 16) & 0xFFFF); }
constexpr Byte LOBYTE(uintptr_t v) { return Byte(v & 0xFF); }
constexpr Byte HIBYTE(uintptr_t v) { return Byte((v >> 8) & 0xFF); }
// The high word is widened before the shift because a Word would be promoted to a signed int,
// which 0x8000 << 16 does not fit.
constexpr Cardinal MAKELONG(Word lo, Word hi) { return Cardinal(lo) | (Cardinal(hi) << 16); }
constexpr WPARAM MAKEWPARAM(Word lo, Word hi) { return WPARAM(MAKELONG(lo, hi)); }
// Going through Cardinal fills the upper 32 bits with zeros. Two words of 0xFFFF thus give
// 0xFFFFFFFF and not -1, so compare the parts and not the whole with a negative number.
constexpr LPARAM MAKELPARAM(Word lo, Word hi) { return LPARAM(Cardinal(MAKELONG(lo, hi))); }
constexpr LRESULT MAKELRESULT(Word lo, Word hi) { return LRESULT(Cardinal(MAKELONG(lo, hi))); }
// Signed coordinates packed in an lParam (client coordinates may be negative).
constexpr Integer GET_X_LPARAM(LPARAM lp) { return SmallInt(LOWORD(uintptr_t(lp))); }
// The cast to SmallInt restores the sign that the unsigned word has lost: in 0xFFFB000A the high
// word 0xFFFB reads as y = -5, and the low word as x = 10.
constexpr Integer GET_Y_LPARAM(LPARAM lp) { return SmallInt(HIWORD(uintptr_t(lp))); }
// Reverses GET_X_LPARAM and GET_Y_LPARAM for coordinates from -32768 to 32767. Beyond that the
// upper bits are cut off: 40000 reads back as -25536.
constexpr LPARAM PointToLParam(Integer x, Integer y) { return MAKELPARAM(Word(x), Word(y)); }
// One notch backwards is the word 0xFF88, which the signed type turns into -120.
constexpr SmallInt GET_WHEEL_DELTA_WPARAM(WPARAM wp) { return SmallInt(HIWORD(wp)); }

// ---- message records ------------------------------------------------------------------
// Every record is 32 bytes: the message number (padded to 8 bytes), WParam, LParam and
// Result, each 8 bytes; the typed views name the parts the message packs into them.
// may_alias lets the views be taken of a TMessage without breaking aliasing rules.
#define TALO_MSG_RECORD struct __attribute__((may_alias))

// The general form of a message, with the fields starting at zero. Each union shows one 8-byte
// value either whole or as the two words of its low 32 bits. Writing a word leaves the other bits
// as they were, so assign the whole value first when old contents could remain.
TALO_MSG_RECORD TMessage {
    Cardinal Msg = 0;
    Cardinal MsgFiller = 0;
    union {
        // The initializer stands on the full-width member so that all 8 bytes are cleared, not
        // only the two words.
        WPARAM WParam = 0;
        struct { Word WParamLo, WParamHi; };
    };
    union {
        LPARAM LParam = 0;
        struct { Word LParamLo, LParamHi; };
    };
    union {
        // A handler that sets nothing leaves 0 here, provided the record started out with its
        // defaults.
        LRESULT Result = 0;
        struct { Word ResultLo, ResultHi; };
    };
};
static_assert(sizeof(TMessage) == 32);

// The reference points into m, so it must not outlive m, and a temporary TMessage cannot be
// passed. Nothing checks that the view suits m.Msg; choosing the right one is up to the caller,
// usually by the case label.
template <class View>
View& MessageAs(TMessage& m)
{
    // Compares sizes only. A view with its parts in the wrong places would still pass, so a new
    // view should also get offset checks like those at the end.
    static_assert(sizeof(View) == sizeof(TMessage), "a message view has TMessage's layout");
    return reinterpret_cast<View&>(m);
}

// The filler fields keep each part at its TMessage offset.
#define TALO_MSG_HEAD Cardinal Msg; Cardinal MsgFiller

// Unlike TMessage, the views have no initial values: one declared as a local variable holds
// garbage until it is filled.
TALO_MSG_RECORD TWMNoParams {
    TALO_MSG_HEAD;
    WPARAM Unused1;
    LPARAM Unused2;
    LRESULT Result;
};

// CharCode holds a key code or a character depending on the message. KeyData is the low 32 bits of
// lParam as a signed number, so it is negative when the top bit, KF_UP in the high word, is set.
// The fillers take up the upper halves; without them KeyData would slide into WParam.
TALO_MSG_RECORD TWMKey {
    TALO_MSG_HEAD;
    Word CharCode; Word Unused; Cardinal WParamFiller;
    Integer KeyData; Cardinal LParamFiller;
    LRESULT Result;
};
using TWMKeyDown = TWMKey;
using TWMKeyUp = TWMKey;
using TWMChar = TWMKey;
using TWMSysKeyDown = TWMKey;
using TWMSysChar = TWMKey;
using TCMDialogKey = TWMKey;
using TCMDialogChar = TWMKey;
using TCMWantSpecialKey = TWMKey;

// XPos and YPos are signed because a captured mouse can be left of or above the window. For the
// non-client messages that share this layout, Windows puts the hit code in Keys and gives screen
// coordinates.
TALO_MSG_RECORD TWMMouse {
    TALO_MSG_HEAD;
    Integer Keys; Cardinal WParamFiller;
    SmallInt XPos; SmallInt YPos; Cardinal LParamFiller;
    LRESULT Result;
    TPoint Pos() const { return {XPos, YPos}; }
};
using TWMLButtonDown = TWMMouse;
using TWMLButtonUp = TWMMouse;
using TWMMouseMove = TWMMouse;
using TWMRButtonDown = TWMMouse;
using TWMRButtonUp = TWMMouse;
using TWMLButtonDblClk = TWMMouse;
using TWMNCHitMessage = TWMMouse;

// Differs from TWMMouse in wParam: the flags have only the low word, as the signed distance
// occupies the high one. Read through TWMMouse, Keys would contain both. On Windows the position
// is in screen coordinates.
TALO_MSG_RECORD TWMMouseWheel {
    TALO_MSG_HEAD;
    SmallInt Keys; SmallInt WheelDelta; Cardinal WParamFiller;
    SmallInt XPos; SmallInt YPos; Cardinal LParamFiller;
    LRESULT Result;
};
using TCMMouseWheel = TWMMouseWheel;

TALO_MSG_RECORD TWMPaint {
    TALO_MSG_HEAD;
    HDC DC;
    LPARAM Unused;
    LRESULT Result;
};
using TWMEraseBkgnd = TWMPaint;
using TWMPrintClient = TWMPaint;

TALO_MSG_RECORD TWMNCPaint {
    TALO_MSG_HEAD;
    WPARAM RGN;
    LPARAM Unused;
    LRESULT Result;
};

// Pos has only 16 bits, so a bar with a longer range needs its position asked from the bar itself.
// On Windows ScrollBar is null when the window's own bar is meant.
TALO_MSG_RECORD TWMScroll {
    TALO_MSG_HEAD;
    SmallInt ScrollCode; SmallInt Pos; Cardinal WParamFiller;
    HWND ScrollBar;
    LRESULT Result;
};
using TWMHScroll = TWMScroll;
using TWMVScroll = TWMScroll;

// The sizes are unsigned, up to 65535, while the positions in TWMMove are signed.
TALO_MSG_RECORD TWMSize {
    TALO_MSG_HEAD;
    Integer SizeType; Cardinal WParamFiller;
    Word Width; Word Height; Cardinal LParamFiller;
    LRESULT Result;
};

TALO_MSG_RECORD TWMMove {
    TALO_MSG_HEAD;
    WPARAM Unused;
    SmallInt XPos; SmallInt YPos; Cardinal LParamFiller;
    LRESULT Result;
};

// A declaration is enough, as the view only holds a pointer; a handler that looks inside needs the
// full definition.
struct WINDOWPOS;
// The structure belongs to the sender. In WM_WINDOWPOSCHANGING a handler changes the coming move
// by writing through the pointer, which must not be kept after the call.
TALO_MSG_RECORD TWMWindowPosMsg {
    TALO_MSG_HEAD;
    WPARAM Unused;
    WINDOWPOS* WindowPos;
    LRESULT Result;
};
using TWMWindowPosChanged = TWMWindowPosMsg;
using TWMWindowPosChanging = TWMWindowPosMsg;

struct NCCALCSIZE_PARAMS;
// On Windows the pointer leads to the full structure only when CalcValidRects is nonzero;
// otherwise it leads to a single rectangle, and only the first one may be touched.
TALO_MSG_RECORD TWMNCCalcSize {
    TALO_MSG_HEAD;
    WPARAM CalcValidRects;
    NCCALCSIZE_PARAMS* CalcSize_Params;
    LRESULT Result;
};

TALO_MSG_RECORD TWMNCHitTest {
    TALO_MSG_HEAD;
    WPARAM Unused;
    SmallInt XPos; SmallInt YPos; Cardinal LParamFiller;
    LRESULT Result;
    TPoint Pos() const { return {XPos, YPos}; }
};

// HitTest is signed so that HTERROR and HTTRANSPARENT keep their negative values.
TALO_MSG_RECORD TWMSetCursor {
    TALO_MSG_HEAD;
    HWND CursorWnd;
    SmallInt HitTest; Word MouseMsg; Cardinal LParamFiller;
    LRESULT Result;
};

// On Windows Ctl is null when the command comes from a menu or an accelerator, so test it before
// use.
TALO_MSG_RECORD TWMCommand {
    TALO_MSG_HEAD;
    Word ItemID; Word NotifyCode; Cardinal WParamFiller;
    HWND Ctl;
    LRESULT Result;
};

struct DRAWITEMSTRUCT;
struct MEASUREITEMSTRUCT;
TALO_MSG_RECORD TWMDrawItem {
    TALO_MSG_HEAD;
    WPARAM Ctl;
    DRAWITEMSTRUCT* DrawItemStruct;
    LRESULT Result;
};
TALO_MSG_RECORD TWMMeasureItem {
    TALO_MSG_HEAD;
    WPARAM IDCtl;
    MEASUREITEMSTRUCT* MeasureItemStruct;
    LRESULT Result;
};

// DispatchMessage calls a nonzero TimerProc itself and does not send the message on, so a window
// procedure sees a WM_TIMER from the queue only for timers without a callback.
TALO_MSG_RECORD TWMTimer {
    TALO_MSG_HEAD;
    WPARAM TimerID;
    LPARAM TimerProc;
    LRESULT Result;
};

// FocusedWnd is the other window of the change, not the receiver: the one losing the focus for
// WM_SETFOCUS, the one getting it for WM_KILLFOCUS. It can be null.
TALO_MSG_RECORD TWMSetFocus {
    TALO_MSG_HEAD;
    HWND FocusedWnd;
    LPARAM Unused;
    LRESULT Result;
};
using TWMKillFocus = TWMSetFocus;

TALO_MSG_RECORD TWMActivate {
    TALO_MSG_HEAD;
    Word Active; Word Minimized; Cardinal WParamFiller;
    HWND ActiveWindow;
    LRESULT Result;
};

TALO_MSG_RECORD TWMGetDlgCode {
    TALO_MSG_HEAD;
    WPARAM Unused;
    struct tagMSG* Msg2;
    LRESULT Result;
};

TALO_MSG_RECORD TWMMouseActivate {
    TALO_MSG_HEAD;
    HWND TopLevel;
    SmallInt HitTestCode; Word MouseMsg; Cardinal LParamFiller;
    LRESULT Result;
};

// CmdType still contains the low four bits, so mask it with 0xFFF0 before comparing it with an SC_
// value.
TALO_MSG_RECORD TWMSysCommand {
    TALO_MSG_HEAD;
    Word CmdType; Word Unused; Cardinal WParamFiller;
    SmallInt XPos; SmallInt YPos; Cardinal LParamFiller;
    LRESULT Result;
};

TALO_MSG_RECORD TWMHotKey {
    TALO_MSG_HEAD;
    WPARAM HotKey;
    Word Modifiers; Word VirtualKey; Cardinal LParamFiller;
    LRESULT Result;
};

TALO_MSG_RECORD TWMSetText {
    TALO_MSG_HEAD;
    WPARAM Unused;
    const char* Text;
    LRESULT Result;
};
// TextMax counts the terminating zero too, so at most TextMax - 1 characters of text fit into the
// buffer.
TALO_MSG_RECORD TWMGetText {
    TALO_MSG_HEAD;
    WPARAM TextMax;
    char* Text;
    LRESULT Result;
};

TALO_MSG_RECORD TWMShowWindow {
    TALO_MSG_HEAD;
    WPARAM Show;
    LPARAM Status;
    LRESULT Result;
};

TALO_MSG_RECORD TWMCaptureChanged {
    TALO_MSG_HEAD;
    WPARAM Unused;
    HWND NewCapture;
    LRESULT Result;
};

class TControl;
class TWinControl;
class TDragObject;
struct THintInfo;

// CM_MOUSEENTER/CM_MOUSELEAVE/CM_HITTEST/CM_CONTROLCHANGE/... carry control pointers.
TALO_MSG_RECORD TCMMouseEnterLeave {
    TALO_MSG_HEAD;
    WPARAM Unused;
    TControl* Control;     // the windowless child entered or left; null for the control itself
    LRESULT Result;
};
using TCMMouseEnter = TCMMouseEnterLeave;
using TCMMouseLeave = TCMMouseEnterLeave;

TALO_MSG_RECORD TCMHitTest {
    TALO_MSG_HEAD;
    WPARAM Unused;
    SmallInt XPos; SmallInt YPos; Cardinal LParamFiller;
    LRESULT Result;
};

TALO_MSG_RECORD TCMFocusChanged {
    TALO_MSG_HEAD;
    WPARAM Unused;
    TWinControl* Sender;
    LRESULT Result;
};

// Begins like TWMKey, but lParam holds a pointer here; reading it as KeyData would give half an
// address.
TALO_MSG_RECORD TCMChildKey {
    TALO_MSG_HEAD;
    Word CharCode; Word Unused; Cardinal WParamFiller;
    TWinControl* Sender;
    LRESULT Result;
};

// The control is in wParam here, while TCMMouseEnterLeave has it in lParam, so the two views
// cannot stand in for each other.
TALO_MSG_RECORD TCMControlChange {
    TALO_MSG_HEAD;
    TControl* Control;
    LPARAM Inserting;
    LRESULT Result;
};

TALO_MSG_RECORD TCMHintShow {
    TALO_MSG_HEAD;
    WPARAM Reserved;
    THintInfo* HintInfo;
    LRESULT Result;
};

// The one-byte base type lets each value fit the DragMessage byte of TCMDrag.
enum TDragMessage : uint8_t { dmDragEnter, dmDragLeave, dmDragMove, dmDragDrop, dmDragCancel, dmFindTarget };
struct TDragRec {
    TPoint Pos;
    TDragObject* Source = nullptr;
    // Untyped, so whoever reads it must know from the context what kind of object it is before
    // casting.
    void* Target = nullptr;
    bool Docking = false;
};
// The event takes just the lowest byte of wParam; the reserved parts and the filler complete the 8
// bytes (1 + 1 + 2 + 4), so that DragRec lands on LParam.
TALO_MSG_RECORD TCMDrag {
    TALO_MSG_HEAD;
    Byte DragMessage; Byte Reserved1; Word Reserved2; Cardinal WParamFiller;
    TDragRec* DragRec;
    LRESULT Result;
};

#undef TALO_MSG_HEAD

// The views put each part where TMessage has it.
static_assert(offsetof(TWMKey, CharCode) == offsetof(TMessage, WParam));
static_assert(offsetof(TWMKey, KeyData) == offsetof(TMessage, LParam));
static_assert(offsetof(TWMKey, Result) == offsetof(TMessage, Result));
static_assert(offsetof(TWMMouse, XPos) == offsetof(TMessage, LParam));
// YPos must be the second word of lParam, where MAKELPARAM puts its high word; swapping the two
// fields would exchange x and y without any other error.
static_assert(offsetof(TWMMouse, YPos) == offsetof(TMessage, LParam) + 2);
static_assert(offsetof(TWMScroll, Pos) == offsetof(TMessage, WParam) + 2);
static_assert(offsetof(TWMScroll, ScrollBar) == offsetof(TMessage, LParam));
static_assert(offsetof(TWMSize, Height) == offsetof(TMessage, LParam) + 2);
static_assert(sizeof(TWMKey) == sizeof(TMessage) && sizeof(TWMMouse) == sizeof(TMessage) &&
              sizeof(TWMScroll) == sizeof(TMessage) && sizeof(TCMDrag) == sizeof(TMessage));

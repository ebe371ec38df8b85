// The inside of the standard window classes, shared by their source files.
#pragma once

#include "platform/stdctrls/StdWindowClasses.h"

namespace plat {

void RegisterEditClass();
void RegisterListBoxClasses();
void RegisterComboBoxClass();
void RegisterButtonClasses();

// The nearest character start at or before pos.
Integer SnapToChar(const String& text, Integer pos);
// WM_COMMAND with the notification code to the parent window.
void NotifyParent(HWND wnd, Word code);
// Asks the parent for the colours of a control (WM_CTLCOLOR*): sets the DC's colours and
// gives the background brush.
HBRUSH ControlColor(HWND wnd, HDC dc, UINT msg, HWND askWindow = nullptr);
HFONT FontOrDefault(HFONT font);
Integer FontLineHeight(HDC dc);
String ClipboardText();
void SetClipboardText(const String& text);
// The clipboard's text as UTF-16 (CF_UNICODETEXT, made from 8-bit text when only that is
// there), and UTF-16 text put on it.
WideString ClipboardWideText();
void SetClipboardWideText(const WideString& text);

// WM_PAINT of a standard window class: into the DC the message carries (a control asked
// to paint into another DC, as WM_PRINT does through its window), else between
// BeginPaint and EndPaint.
template <class F>
LRESULT PaintMessage(HWND wnd, WPARAM wp, F paint)
{
    if (HDC dc = reinterpret_cast<HDC>(wp)) {
        paint(dc);
        return 0;
    }
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(wnd, &ps);
    paint(dc);
    EndPaint(wnd, &ps);
    return 0;
}

// The list part of a combo box ("ComboLBox"): the combo it belongs to.
void SetComboListOwner(HWND list, HWND combo);

// Messages between a combo box and its drop-down list: the list tells the combo that
// the user picked the item under the mouse (wParam: the index) or pressed elsewhere.
enum : UINT { CBX_LISTPICK = 0x7F00, CBX_LISTCANCEL = 0x7F01 };

} // namespace plat

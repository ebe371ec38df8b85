// Shared helpers of the standard window classes and their registration.
#include "platform/stdctrls/StdWindowClasses.h"
#include "platform/stdctrls/StdWindowsImpl.h"

#include "platform/core/CodePage.h"
#include "platform/core/Strings.h"
#include "platform/ui/Clipbrd.h"

#include <algorithm>

namespace plat {

// Common ground of the standard window classes: stepping through text that may hold two-byte
// characters, searching lists, reporting to the parent window and exchanging clipboard text.
// Positions are byte offsets, and the backward step is built on the forward one, because only a
// scan from a known character start tells lead bytes from trail bytes. Registration and
// unregistration at the end pair up around the life of the window classes.
Integer PrevCharPos(const String& text, Integer pos)
{
    if (pos <= 0) return 0;
    if (pos > Integer(text.size())) pos = Integer(text.size());
    // Walk from the line start: a trail byte may itself look like a lead byte.
    Integer i = pos - 1;
    while (i > 0 && text[size_t(i - 1)] != '\n') --i;
    // prev ends at the start of the last character beginning before pos. If pos lies inside a
    // two-byte character, that is this same character's start.
    Integer prev = i;
    while (i < pos) {
        prev = i;
        i = NextCharPos(text, i);
    }
    return prev;
}

Integer NextCharPos(const String& text, Integer pos)
{
    Integer n = Integer(text.size());
    if (pos >= n) return n;
    // A lead byte that ends the text counts as one byte, so the result stays within n.
    if (IsDBCSLeadByte(Byte(text[size_t(pos)])) && pos + 1 < n) return pos + 2;
    return pos + 1;
}

Integer SnapToChar(const String& text, Integer pos)
{
    if (pos <= 0) return 0;
    Integer n = Integer(text.size());
    if (pos >= n) return n;
    Integer start = PrevCharPos(text, pos);
    // With a two-byte character at 3, position 4 gives start 3 and next 5, so it snaps to 3;
    // position 5 gives the same pair and stays.
    return NextCharPos(text, start) == pos ? pos : start;
}

namespace {

bool StartsWithNoCase(const String& s, const String& prefix)
{
    if (prefix.size() > s.size()) return false;
    return SameText(s.substr(0, prefix.size()), prefix);
}

} // namespace

Integer FindListString(const std::vector<String>& items, Integer start, const String& prefix, bool exact)
{
    Integer n = Integer(items.size());
    if (n == 0) return -1;
    if (start < 0 || start >= n) start = -1;
    for (Integer k = 1; k <= n; ++k) {
        // The search begins after start and wraps, trying start itself last: with n = 4 and start
        // = 2 the order is 3, 0, 1, 2. A start of -1 gives 0 to n - 1.
        Integer i = (start + k) % n;
        const String& s = items[size_t(i)];
        if (exact ? SameText(s, prefix) : StartsWithNoCase(s, prefix)) return i;
    }
    return -1;
}

void NotifyParent(HWND wnd, Word code)
{
    HWND parent = GetParent(wnd);
    if (!parent) return;
    SendMessage(parent, WM_COMMAND, MAKEWPARAM(Word(GetDlgCtrlID(wnd)), code), reinterpret_cast<LPARAM>(wnd));
}

HBRUSH ControlColor(HWND wnd, HDC dc, UINT msg, HWND askWindow)
{
    HWND parent = askWindow ? askWindow : GetParent(wnd);
    LRESULT r = 0;
    if (parent) r = SendMessage(parent, msg, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(wnd));
    // A null brush from the parent counts as no answer, and the default window procedure then
    // decides.
    if (!r) r = DefWindowProc(wnd, msg, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(wnd));
    return reinterpret_cast<HBRUSH>(r);
}

HFONT FontOrDefault(HFONT font)
{
    return font ? font : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

Integer FontLineHeight(HDC dc)
{
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    return tm.tmHeight > 0 ? tm.tmHeight : 13;
}

String ClipboardText()
{
    if (!Clipboard()->HasFormat(CF_TEXT)) return {};
    return Clipboard()->GetAsText();
}

void SetClipboardText(const String& text)
{
    Clipboard()->SetAsText(text);
}

WideString ClipboardWideText()
{
    if (!Clipboard()->HasFormat(CF_UNICODETEXT)) return {};
    Clipboard()->Open();
    WideString text;
    if (HANDLE h = Clipboard()->GetAsHandle(CF_UNICODETEXT)) {
        const auto* p = static_cast<const WideChar*>(GlobalLock(h));
        const size_t units = GlobalSize(h) / sizeof(WideChar);
        // The text ends at the first null or at the end of the block, as the block can be larger
        // than its text or lack a terminator.
        if (p) text.assign(p, std::find(p, p + units, u'\0'));
        GlobalUnlock(h);
    }
    Clipboard()->Close();
    return text;
}

void SetClipboardWideText(const WideString& text)
{
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(WideChar));
    std::copy(text.c_str(), text.c_str() + text.size() + 1, static_cast<WideChar*>(GlobalLock(block)));
    GlobalUnlock(block);
    Clipboard()->SetAsHandle(CF_UNICODETEXT, block);
}

void RegisterStdWindowClasses()
{
    RegisterEditClass();
    RegisterListBoxClasses();
    RegisterComboBoxClass();
    RegisterButtonClasses();
}

void UnregisterStdWindowClasses()
{
    for (const char* name : {"EDIT", "LISTBOX", "ComboLBox", "COMBOBOX", "BUTTON", "STATIC", "SCROLLBAR"})
        UnregisterClass(name, HInstance);
}

} // namespace plat

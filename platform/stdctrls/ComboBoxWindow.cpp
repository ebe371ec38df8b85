// The COMBOBOX window class: a selection field (an inner EDIT for the simple and
// drop-down styles, a drawn field for drop-down lists), a button and a list. The list of
// the drop-down styles is a pop-up "ComboLBox" window that holds the items; it captures
// the mouse while shown, so a press anywhere else closes it. CB_* messages become LB_*
// messages to the list.
#include "platform/stdctrls/StdWindowsImpl.h"

#include "platform/core/Strings.h"

#include <algorithm>
#include <memory>
#include <unordered_map>

namespace plat {
namespace {

// State of one combo window, created at WM_NCCREATE and erased at WM_NCDESTROY. The items and the
// current selection are not kept here: the list window holds them, and CurSel and ItemText ask it
// each time.
struct Combo {
    HWND wnd = nullptr;
    HWND edit = nullptr;
    HWND list = nullptr;
    WNDPROC editProc = nullptr;      // the EDIT procedure under the combo's own hook
    bool dropped = false;
    // Set while the edit, or the combo itself when it has no edit, holds the focus. PaintField
    // uses it for the highlight.
    bool focused = false;
    bool settingText = false;        // the combo itself changes the edit's text
    // A minimum only: the open list is never narrower than the combo, so 0 means the combo's own
    // width.
    Integer droppedWidth = 0;
    Integer fieldHeight = 0;         // the selection field's item height
    Integer announced = -1;          // the selection last reported by CBN_SELCHANGE
    HFONT font = nullptr;

    DWORD Style() const { return DWORD(GetWindowLong(wnd, GWL_STYLE)); }
    // The low two style bits form a number, not flags: CBS_SIMPLE is 1, CBS_DROPDOWN 2 and
    // CBS_DROPDOWNLIST 3. Compare the result with ==, since testing single bits would take a
    // drop-down list for a simple combo.
    DWORD Kind() const { return Style() & 3; }
    bool OwnerDraw() const { return (Style() & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) != 0; }
};

// The map owns the Combo objects through pointers, so a Combo& stays valid while other combos come
// and go. It dangles only once its own window is destroyed.
std::unordered_map<HWND, std::unique_ptr<Combo>>& Combos()
{
    static std::unordered_map<HWND, std::unique_ptr<Combo>> combos;
    return combos;
}

// Null once the window is destroyed. Code that goes on after a notification calls this again,
// because the parent's handler may have destroyed the combo.
Combo* ComboOf(HWND wnd)
{
    auto it = Combos().find(wnd);
    return it == Combos().end() ? nullptr : it->second.get();
}

// A linear search, since the map is keyed by the combo's window and not by the edit's.
Combo* ComboOfEdit(HWND edit)
{
    for (auto& [h, c] : Combos())
        if (c->edit == edit) return c.get();
    return nullptr;
}

LRESULT ToList(Combo& c, UINT msg, WPARAM wp, LPARAM lp) { return SendMessage(c.list, msg, wp, lp); }

// Negative when nothing is selected; callers test for >= 0 before they use the index.
Integer CurSel(Combo& c) { return Integer(ToList(c, LB_GETCURSEL, 0, 0)); }

// Empty for an index the list refuses, such as -1. The buffer has spare bytes past the text length
// for the terminating null, and the resize cuts them off again.
String ItemText(Combo& c, Integer i)
{
    LRESULT n = ToList(c, LB_GETTEXTLEN, WPARAM(i), 0);
    if (n < 0) return {};
    String s(size_t(n) + sizeof(uintptr_t), '\0');
    ToList(c, LB_GETTEXT, WPARAM(i), reinterpret_cast<LPARAM>(s.data()));
    s.resize(size_t(n));
    return s;
}

// The button sits at the right end of the field, two pixels inside the border. With a client width
// of 100, a scroll bar width of 17 and a field height of 16 it is {81, 2, 98, 20}. A simple combo
// has no button and gets an empty rectangle.
TRect ButtonRect(Combo& c)
{
    RECT r;
    GetClientRect(c.wnd, &r);
    if (c.Kind() == CBS_SIMPLE) return {};
    Integer w = GetSystemMetrics(SM_CXVSCROLL);
    Integer h = c.fieldHeight + 6;
    return {r.Right - 2 - w, 2, r.Right - 2, std::min<Integer>(r.Bottom, h) - 2};
}

// The area of the edit or of the drawn item, three pixels inside the border and ending one pixel
// before the button. With the same numbers as for the button it is {3, 3, 80, 19}, exactly the
// field height of 16. The max calls keep a tiny window from giving a negative size.
TRect FieldRect(Combo& c)
{
    RECT r;
    GetClientRect(c.wnd, &r);
    Integer h = c.fieldHeight + 6;
    TRect b = ButtonRect(c);
    Integer right = c.Kind() == CBS_SIMPLE ? r.Right - 3 : b.Left - 1;
    return {3, 3, std::max<Integer>(3, right), std::max<Integer>(3, std::min<Integer>(r.Bottom, h) - 3)};
}

// Places the child windows after a change of size, font or field height. Only the list of a simple
// combo is placed here, filling what is left under the field; a pop-up list gets its size and
// place in DropDown.
void Layout(Combo& c)
{
    TRect f = FieldRect(c);
    if (c.edit) MoveWindow(c.edit, f.Left, f.Top, f.Width(), f.Height(), TRUE);
    if (c.Kind() == CBS_SIMPLE && c.list) {
        RECT r;
        GetClientRect(c.wnd, &r);
        Integer top = c.fieldHeight + 6;
        MoveWindow(c.list, 0, top, r.Right, std::max<Integer>(0, r.Bottom - top), TRUE);
    }
    InvalidateRect(c.wnd, nullptr, TRUE);
}

void Notify(Combo& c, Word code) { NotifyParent(c.wnd, code); }

// SetWindowText makes the edit send EN_UPDATE and EN_CHANGE before it returns. The flag lets
// WM_COMMAND ignore them; otherwise the combo's own change would count as typing and clear the
// list's selection.
void SetEditText(Combo& c, const String& s, bool selectAll)
{
    if (!c.edit) return;
    c.settingText = true;
    SetWindowText(c.edit, s.c_str());
    c.settingText = false;
    if (selectAll) SendMessage(c.edit, EM_SETSEL, 0, -1);
}

// The list's selection became the combo's selection.
void SelectionChanged(Combo& c, bool notify)
{
    Integer i = CurSel(c);
    if (c.edit && i >= 0) SetEditText(c, ItemText(c, i), true);
    InvalidateRect(c.wnd, nullptr, FALSE);
    // Recorded before the notification, so a handler that opens or closes the list already finds
    // the new selection as the reported one. The notification comes last because the handler may
    // destroy the combo.
    c.announced = i;
    if (notify) Notify(c, CBN_SELCHANGE);
}

// Closes the list, keeping its selection when ok and otherwise returning to the last announced
// one. Say it opened on item 2 and typing moved it to item 5: Esc puts 2 back, while Enter leaves
// 5 and reports it with CBN_SELCHANGE after CBN_CLOSEUP.
void CloseUp(Combo& c, bool ok)
{
    if (!c.dropped) return;
    // Cleared before anything that can send messages, so a nested call, for instance from a focus
    // change, returns at once and the notifications go out a single time.
    c.dropped = false;
    if (GetCapture() == c.list) ReleaseCapture();
    ShowWindow(c.list, SW_HIDE);
    if (!ok && CurSel(c) != c.announced) ToList(c, LB_SETCURSEL, WPARAM(c.announced), 0);
    InvalidateRect(c.wnd, nullptr, FALSE);
    Notify(c, ok ? CBN_SELENDOK : CBN_SELENDCANCEL);
    // Each handler may destroy the combo, and c with it, so its existence is checked before the
    // next use.
    if (!ComboOf(c.wnd)) return;
    Notify(c, CBN_CLOSEUP);
    if (!ComboOf(c.wnd)) return;
    if (ok && CurSel(c) != c.announced) SelectionChanged(c, true);
}

// Sizes the list, lets the parent react to CBN_DROPDOWN, then places and shows it. Does nothing
// when the list is already open, for a simple combo or for a disabled one.
void DropDown(Combo& c)
{
    if (c.dropped || c.Kind() == CBS_SIMPLE || !IsWindowEnabled(c.wnd)) return;
    // The starting point for CloseUp: a cancel returns to this selection, and an accepted one is
    // reported only if it differs.
    c.announced = CurSel(c);
    RECT wr;
    GetWindowRect(c.wnd, &wr);
    // Between one and eight rows, so an empty list still shows a blank row. Twenty items of height
    // 16 give 8 * 16 + 2 = 130 pixels, the 2 leaving room for the border.
    Integer count = std::clamp<Integer>(Integer(ToList(c, LB_GETCOUNT, 0, 0)), 1, 8);
    Integer ih = std::max<Integer>(1, Integer(ToList(c, LB_GETITEMHEIGHT, 0, 0)));
    Integer w = std::max<Integer>(wr.Width(), c.droppedWidth);
    SetWindowPos(c.list, nullptr, 0, 0, w, count * ih + 2, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    Notify(c, CBN_DROPDOWN);
    if (!ComboOf(c.wnd)) return;
    // Measured after the notification, so a size the handler gave the list counts for the
    // placement.
    RECT lr;
    GetWindowRect(c.list, &lr);
    Integer y = wr.Bottom;
    // The list goes above the combo only when it would pass the bottom of the screen and fits
    // above. On a screen 1080 high, a combo from 1000 to 1022 with a list of 130 would reach 1152,
    // so the list starts at 870. If neither side has room it stays below.
    if (y + lr.Height() > GetSystemMetrics(SM_CYSCREEN) && wr.Top - lr.Height() >= 0) y = wr.Top - lr.Height();
    // Shown without activation, so the focus stays with the combo; losing it would close the list
    // again.
    SetWindowPos(c.list, HWND_TOPMOST, wr.Left, y, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    c.dropped = true;
    Integer cur = CurSel(c);
    if (cur >= 0) ToList(c, LB_SETTOPINDEX, WPARAM(cur), 0);
    SetCapture(c.list);
    InvalidateRect(c.wnd, nullptr, FALSE);
}

// Keys shared by the combo window (drop-down lists) and its inner edit. True: handled.
bool ComboKey(Combo& c, UINT msg, Word vk)
{
    bool alt = msg == WM_SYSKEYDOWN;
    // Alt+Down, Alt+Up and F4 toggle the list, and closing it this way accepts the selection.
    // Other Alt combinations are left to the caller.
    if ((alt && (vk == VK_DOWN || vk == VK_UP)) || (!alt && vk == VK_F4)) {
        if (c.dropped) CloseUp(c, true);
        else DropDown(c);
        return true;
    }
    if (alt) return false;
    switch (vk) {
    case VK_RETURN:
        if (c.dropped) {
            CloseUp(c, true);
            return true;
        }
        return false;
    case VK_ESCAPE:
        if (c.dropped) {
            CloseUp(c, false);
            return true;
        }
        return false;
    case VK_TAB:
        // The open list holds the mouse, so the key never reached the form: close the
        // list and hand Tab on again, now for the form to move the focus.
        if (c.dropped) {
            CloseUp(c, false);
            // Posted rather than sent: when the key comes back, dropped is already false and
            // WM_GETDLGCODE no longer claims every key, so Tab counts as navigation.
            PostMessage(c.edit ? c.edit : c.wnd, msg, vk, 0);
            return true;
        }
        return false;
    case VK_UP: case VK_DOWN: case VK_PRIOR: case VK_NEXT:
        // Sent to the list even while it is hidden, so the arrows change the selection of a closed
        // combo too. The list's LBN_SELCHANGE then comes back through WM_COMMAND.
        SendMessage(c.list, WM_KEYDOWN, vk, 0);
        return true;
    case VK_HOME: case VK_END: case VK_LEFT: case VK_RIGHT:
        // With an edit these keys move its caret. A drop-down list has none, so Left and Right act
        // as Up and Down there.
        if (c.edit) return false;
        SendMessage(c.list, WM_KEYDOWN, vk == VK_LEFT ? WPARAM(VK_UP) : vk == VK_RIGHT ? WPARAM(VK_DOWN) : WPARAM(vk), 0);
        return true;
    default:
        return false;
    }
}

// The combo's hook on its inner edit: navigation keys drive the list.
LRESULT ComboEditProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp)
{
    Combo* c = ComboOfEdit(wnd);
    if (!c) return DefWindowProc(wnd, msg, wp, lp);
    // Kept aside because the Combo may be gone by the time the message is passed on at the end.
    WNDPROC base = c->editProc;
    switch (msg) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        if (ComboKey(*c, msg, Word(wp))) return 0;
        break;
    case WM_CHAR:
        if ((wp == VK_RETURN || wp == VK_ESCAPE) && !c->dropped) return 0;
        // Enter and Esc act through their key-down messages; their characters never reach the
        // edit, whether the list is open or not.
        if (wp == VK_RETURN || wp == VK_ESCAPE) return 0;
        break;
    case WM_GETDLGCODE: {
        LRESULT code = CallWindowProc(base, wnd, msg, wp, lp);
        // While the list is open, Enter, Esc and Tab must come here instead of being taken by the
        // form's dialog handling.
        if (c->dropped) code |= DLGC_WANTALLKEYS;
        return code;
    }
    case WM_SETFOCUS:
        c->focused = true;
        InvalidateRect(c->wnd, nullptr, FALSE);
        Notify(*c, CBN_SETFOCUS);
        break;
    case WM_KILLFOCUS: {
        HWND to = reinterpret_cast<HWND>(wp);
        c->focused = false;
        // Focus passing to the combo or its list stays within the control; anywhere else cancels
        // the open list.
        if (to != c->wnd && to != c->list) CloseUp(*c, false);
        // CloseUp notifies the parent, which may destroy the combo, so it is looked up afresh.
        if ((c = ComboOfEdit(wnd))) {
            InvalidateRect(c->wnd, nullptr, FALSE);
            Notify(*c, CBN_KILLFOCUS);
        }
        break;
    }
    case WM_MOUSEWHEEL:
        return SendMessage(c->wnd, msg, wp, lp);
    default:
        break;
    }
    return CallWindowProc(base, wnd, msg, wp, lp);
}

void PaintField(Combo& c, HDC dc)
{
    TRect f = FieldRect(c);
    bool enabled = IsWindowEnabled(c.wnd);
    Integer cur = CurSel(c);
    // While the list is open the highlight belongs to the list's own row, so the field is drawn
    // plain.
    bool highlight = c.focused && !c.dropped && enabled;
    if (c.OwnerDraw()) {
        DRAWITEMSTRUCT dis;
        dis.CtlType = ODT_COMBOBOX;
        dis.CtlID = UINT(GetDlgCtrlID(c.wnd));
        // Becomes UINT(-1) when nothing is selected; the owner is still asked to draw the empty
        // field.
        dis.itemID = UINT(cur);
        dis.itemAction = ODA_DRAWENTIRE;
        dis.itemState = ODS_COMBOBOXEDIT | (highlight ? UINT(ODS_SELECTED | ODS_FOCUS) : 0u) | (enabled ? 0u : UINT(ODS_DISABLED));
        dis.hwndItem = c.wnd;
        dis.hDC = dc;
        dis.rcItem = f;
        dis.itemData = cur >= 0 ? uintptr_t(ToList(c, LB_GETITEMDATA, WPARAM(cur), 0)) : 0;
        // The owner may change the font, colours or clipping of the canvas; the saved state undoes
        // that before the painting goes on. The message goes to the combo itself, whose
        // WM_DRAWITEM case hands it to the parent.
        Integer saved = SaveDC(dc);
        SendMessage(c.wnd, WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
        RestoreDC(dc, saved);
        return;
    }
    RECT r = f;
    COLORREF fg = GetTextColor(dc);
    if (highlight) {
        HBRUSH hb = CreateSolidBrush(GetSysColor(COLOR_HIGHLIGHT));
        FillRect(dc, &r, hb);
        DeleteObject(hb);
        SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    } else if (!enabled) {
        SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    }
    if (cur >= 0) {
        String s = ItemText(c, cur);
        SetBkMode(dc, TRANSPARENT);
        RECT tr = r;
        tr.Left += 2;
        DrawText(dc, s.data(), Integer(s.size()), &tr, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    }
    SetTextColor(dc, fg);
    if (highlight) DrawFocusRect(dc, &r);
}

void Paint(Combo& c, HDC dc)
{
    RECT cr;
    GetClientRect(c.wnd, &cr);
    bool enabled = IsWindowEnabled(c.wnd);
    // Tells the parent which kind of control asks for colours: a list for an enabled drop-down
    // list, an edit for the other enabled styles, static text when disabled.
    UINT colorMsg = (c.Kind() == CBS_DROPDOWNLIST && enabled) ? WM_CTLCOLORLISTBOX
                    : enabled ? WM_CTLCOLOREDIT : WM_CTLCOLORSTATIC;
    HGDIOBJ oldFont = SelectObject(dc, FontOrDefault(c.font));
    HBRUSH back = ControlColor(c.wnd, dc, colorMsg, c.wnd);
    // In a simple combo the frame surrounds the field only, since the list below is a window with
    // its own edge.
    RECT field{0, 0, cr.Right, c.Kind() == CBS_SIMPLE ? c.fieldHeight + 6 : cr.Bottom};
    if (back) {
        RECT inner = field;
        InflateRect(inner, -2, -2);
        if (enabled) FillRect(dc, &inner, back);
        else {
            HBRUSH face = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
            FillRect(dc, &inner, face);
            DeleteObject(face);
        }
    }
    DrawEdge(dc, &field, EDGE_SUNKEN, BF_RECT);
    if (c.Kind() != CBS_SIMPLE) {
        RECT b = ButtonRect(c);
        DrawFrameControl(dc, &b, DFC_SCROLL,
                         DFCS_SCROLLCOMBOBOX | (c.dropped ? UINT(DFCS_PUSHED | DFCS_FLAT) : 0u) | (enabled ? 0u : UINT(DFCS_INACTIVE)));
    }
    // An inner edit paints its own text, so only a drop-down list draws the field here.
    if (!c.edit) PaintField(c, dc);
    SelectObject(dc, oldFont);
}

LRESULT ComboProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp)
{
    // The first message that needs the state creates it. Anything that arrives before this, or
    // after WM_NCDESTROY has erased it, falls through to DefWindowProc.
    if (msg == WM_NCCREATE) {
        auto c = std::make_unique<Combo>();
        c->wnd = wnd;
        Combos()[wnd] = std::move(c);
        // The scroll bars asked for belong to the list; the combo itself has none.
        LONG style = GetWindowLong(wnd, GWL_STYLE);
        SetWindowLong(wnd, GWL_STYLE, style & ~LONG(WS_VSCROLL | WS_HSCROLL));
        return DefWindowProc(wnd, msg, wp, lp);
    }
    Combo* cp = ComboOf(wnd);
    if (!cp) return DefWindowProc(wnd, msg, wp, lp);
    Combo& c = *cp;
    switch (msg) {
    case WM_CREATE: {
        // Creation order matters: the list comes first because messages for the combo are passed
        // on to it, then the edit where the style has one, then the owner's measurements, and
        // Layout last because it needs all of them.
        DWORD s = c.Style();
        HDC dc = GetDC(wnd);
        HGDIOBJ old = SelectObject(dc, FontOrDefault(nullptr));
        c.fieldHeight = FontLineHeight(dc);
        SelectObject(dc, old);
        ReleaseDC(wnd, dc);
        DWORD ls = DWORD(WS_VSCROLL) | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT;
        if (s & CBS_SORT) ls |= LBS_SORT;
        if (s & CBS_OWNERDRAWFIXED) ls |= LBS_OWNERDRAWFIXED;
        if (s & CBS_OWNERDRAWVARIABLE) ls |= LBS_OWNERDRAWVARIABLE;
        if (s & CBS_HASSTRINGS) ls |= LBS_HASSTRINGS;
        if (s & CBS_DISABLENOSCROLL) ls |= LBS_DISABLENOSCROLL;
        // A simple combo shows its list as a child at all times. The other styles get a hidden
        // pop-up, which can reach beyond the combo's parent; its 10 by 10 size lasts only until
        // DropDown sets the real one.
        if (c.Kind() == CBS_SIMPLE)
            c.list = CreateWindowEx(WS_EX_CLIENTEDGE, "LISTBOX", "", ls | WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, wnd,
                                    reinterpret_cast<HMENU>(uintptr_t(ComboListId)), HInstance, nullptr);
        else
            c.list = CreateWindowEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE, "ComboLBox", "",
                                    ls | WS_POPUP | WS_BORDER, 0, 0, 10, 10, wnd, nullptr, HInstance, wnd);
        if (!c.list) return -1;
        // A pop-up window cannot take an identifier at creation, so it is set here for both kinds
        // of list.
        SetWindowLongPtr(c.list, GWLP_ID, ComboListId);
        SetComboListOwner(c.list, wnd);
        if (c.Kind() != CBS_DROPDOWNLIST) {
            DWORD es = WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL;
            if (s & CBS_UPPERCASE) es |= ES_UPPERCASE;
            if (s & CBS_LOWERCASE) es |= ES_LOWERCASE;
            c.edit = CreateWindowEx(0, "EDIT", "", es, 0, 0, 0, 0, wnd,
                                    reinterpret_cast<HMENU>(uintptr_t(ComboEditId)), HInstance, nullptr);
            if (!c.edit) return -1;
            // From here on the edit's messages pass through ComboEditProc first, which calls the
            // saved procedure for whatever it doesn't handle itself.
            c.editProc = reinterpret_cast<WNDPROC>(SetWindowLongPtr(c.edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ComboEditProc)));
        }
        if (s & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) {
            // The owner tells the heights of the selection field (item -1) and of the items.
            for (Integer item : {-1, 0}) {
                MEASUREITEMSTRUCT mis;
                mis.CtlType = ODT_COMBOBOX;
                mis.CtlID = UINT(GetDlgCtrlID(wnd));
                mis.itemID = UINT(item);
                // Preset, so a parent that doesn't answer leaves the height as it is. The field is
                // asked first: if it grows from 16 to 20, the question for item 0 starts at 20.
                mis.itemHeight = UINT(c.fieldHeight);
                if (HWND parent = GetParent(wnd)) SendMessage(parent, WM_MEASUREITEM, mis.CtlID, reinterpret_cast<LPARAM>(&mis));
                // The answer for item 0 goes to the list only when all items share one height.
                if (item < 0) c.fieldHeight = Integer(mis.itemHeight);
                else if (s & CBS_OWNERDRAWFIXED) SendMessage(c.list, LB_SETITEMHEIGHT, 0, LPARAM(mis.itemHeight));
            }
        }
        Layout(c);
        return 0;
    }
    case WM_NCDESTROY: {
        // The pop-up list is not a child, so it is closed explicitly, unless it has gone already.
        // The state is erased last because destroying the list can still send messages to the
        // combo.
        if (c.list && IsWindow(c.list)) DestroyWindow(c.list);
        LRESULT r = DefWindowProc(wnd, msg, wp, lp);
        Combos().erase(wnd);
        return r;
    }
    case WM_SIZE:
        Layout(c);
        return 0;
    case WM_SETFONT: {
        c.font = reinterpret_cast<HFONT>(wp);
        // An owner-drawn field keeps the height its owner measured; otherwise the height follows
        // the new font.
        if (!c.OwnerDraw()) {
            HDC dc = GetDC(wnd);
            HGDIOBJ old = SelectObject(dc, FontOrDefault(c.font));
            c.fieldHeight = FontLineHeight(dc);
            SelectObject(dc, old);
            ReleaseDC(wnd, dc);
        }
        if (c.edit) SendMessage(c.edit, WM_SETFONT, wp, lp);
        SendMessage(c.list, WM_SETFONT, wp, lp);
        Layout(c);
        return 0;
    }
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(c.font);
    // Paint fills the field itself, so erasing it first would only flicker.
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT:
        return PaintMessage(wnd, wp, [&](HDC dc) { Paint(c, dc); });
    case WM_PRINTCLIENT:
        Paint(c, reinterpret_cast<HDC>(wp));
        return 0;
    case WM_ENABLE:
        if (c.edit) EnableWindow(c.edit, wp != 0);
        if (!wp) CloseUp(c, false);
        InvalidateRect(wnd, nullptr, TRUE);
        return 0;
    case WM_SETFOCUS:
        // The focus moves on to the edit, whose hook sends CBN_SETFOCUS. Returning here keeps the
        // parent from being told twice; WM_KILLFOCUS does the same.
        if (c.edit) {
            SetFocus(c.edit);
            SendMessage(c.edit, EM_SETSEL, 0, -1);
            return 0;
        }
        c.focused = true;
        InvalidateRect(wnd, nullptr, FALSE);
        Notify(c, CBN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS: {
        if (c.edit) return 0;
        HWND to = reinterpret_cast<HWND>(wp);
        c.focused = false;
        if (to != c.list) CloseUp(c, false);
        if (ComboOf(wnd)) {
            InvalidateRect(wnd, nullptr, FALSE);
            Notify(c, CBN_KILLFOCUS);
        }
        return 0;
    }
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS | DLGC_WANTCHARS | (c.dropped ? DLGC_WANTALLKEYS : 0);
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        if (ComboKey(c, msg, Word(wp))) return 0;
        return DefWindowProc(wnd, msg, wp, lp);
    case WM_CHAR:
        if (c.edit) return SendMessage(c.edit, msg, wp, lp);
        // Their key-downs have been dealt with already. Other characters go to the list, which
        // looks for an item by what is typed.
        if (wp == VK_RETURN || wp == VK_ESCAPE || wp == VK_TAB) return 0;
        SendMessage(c.list, WM_CHAR, wp, lp);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        TPoint p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
        if (c.Kind() == CBS_SIMPLE) return 0;
        bool onButton = PtInRect(ButtonRect(c), p);
        // In a drop-down combo only the button opens the list; in a drop-down list the whole field
        // does.
        if (c.Kind() == CBS_DROPDOWN && !onButton) return 0;
        HWND target = c.edit ? c.edit : wnd;
        // The focus is taken before the list opens. Its handlers run at once and may destroy the
        // combo, hence the check that follows.
        if (GetFocus() != target) SetFocus(target);
        if (!ComboOf(wnd)) return 0;
        if (c.dropped) CloseUp(c, false);
        else DropDown(c);
        return 0;
    }
    case WM_MOUSEWHEEL: {
        if (c.dropped) return SendMessage(c.list, msg, wp, lp);
        // Over a closed list each wheel message moves the selection by one item, whatever its
        // distance: a delta of 240 is still a single step up.
        Integer d = GET_WHEEL_DELTA_WPARAM(wp);
        SendMessage(c.list, WM_KEYDOWN, d > 0 ? VK_UP : VK_DOWN, 0);
        return 0;
    }
    case WM_COMMAND: {
        HWND from = reinterpret_cast<HWND>(lp);
        Word code = HIWORD(wp);
        if (from == c.list) {
            if (code == LBN_SELCHANGE) SelectionChanged(c, true);
            else if (code == LBN_DBLCLK) Notify(c, CBN_DBLCLK);
        } else if (from == c.edit && !c.settingText) {
            if (code == EN_UPDATE) Notify(c, CBN_EDITUPDATE);
            else if (code == EN_CHANGE) {
                if (c.dropped) {
                    // The open list follows the typed text.
                    Integer len = GetWindowTextLength(c.edit);
                    String s(size_t(len) + 1, '\0');
                    GetWindowText(c.edit, s.data(), len + 1);
                    s.resize(size_t(len));
                    // Searches from the top for an item that begins with the typed text. The
                    // selection moves without touching announced, so Esc can still undo it and
                    // Enter still reports it. Without a match the old selection stays.
                    Integer i = Integer(ToList(c, LB_FINDSTRING, WPARAM(-1), reinterpret_cast<LPARAM>(s.c_str())));
                    if (i >= 0) ToList(c, LB_SETCURSEL, WPARAM(i), 0);
                } else {
                    // Text the user typed over a closed list is no longer its item.
                    ToList(c, LB_SETCURSEL, WPARAM(-1), 0);
                    // Nothing counts as reported any more, so picking the former item again is
                    // announced as a change.
                    c.announced = -1;
                }
                Notify(c, CBN_EDITCHANGE);
            }
        }
        return 0;
    }
    case CBX_LISTPICK:
        CloseUp(c, true);
        return 0;
    case CBX_LISTCANCEL:
        CloseUp(c, false);
        return 0;
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_DELETEITEM:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORSTATIC:
        // The parts' requests go to the combo's parent on behalf of the combo.
        if (HWND parent = GetParent(wnd)) {
            // The parent knows the combo and not its inner windows, so a deleted item is reported
            // as the combo's, and colour requests carry the combo's handle in place of the part's.
            if (msg == WM_DELETEITEM) {
                auto* dis = reinterpret_cast<DELETEITEMSTRUCT*>(lp);
                dis->CtlType = ODT_COMBOBOX;
                dis->hwndItem = wnd;
            }
            LPARAM l = (msg == WM_CTLCOLOREDIT || msg == WM_CTLCOLORLISTBOX || msg == WM_CTLCOLORSTATIC)
                           ? reinterpret_cast<LPARAM>(wnd) : lp;
            return SendMessage(parent, msg, wp, l);
        }
        return DefWindowProc(wnd, msg, wp, lp);

    case WM_CUT:
    case WM_COPY:
    case WM_PASTE:
    case WM_CLEAR:
        // The clipboard messages act on the edit part; a drop-down list has none.
        return c.edit ? SendMessage(c.edit, msg, wp, lp) : 0;

    case WM_GETTEXT:
    case WM_GETTEXTLENGTH: {
        if (c.edit) return SendMessage(c.edit, msg, wp, lp);
        // Without an edit, the window text is that of the selected item, or empty when none is
        // selected.
        Integer cur = CurSel(c);
        String s = cur >= 0 ? ItemText(c, cur) : String();
        if (msg == WM_GETTEXTLENGTH) return LRESULT(s.size());
        char* buf = reinterpret_cast<char*>(lp);
        if (!buf || wp == 0) return 0;
        // wp counts the terminating null: with a buffer of 4, "Orange" is copied as "Ora" and 3 is
        // returned.
        size_t n = std::min(s.size(), size_t(wp) - 1);
        std::copy(s.begin(), s.begin() + n, buf);
        buf[n] = 0;
        return LRESULT(n);
    }
    case WM_SETTEXT: {
        String s = lp ? reinterpret_cast<const char*>(lp) : "";
        DefWindowProc(wnd, msg, wp, lp);
        if (c.edit) {
            SetEditText(c, s, false);
            return TRUE;
        }
        // A drop-down list can show only its items, so the text selects the item that matches it
        // as a whole. Empty text clears the selection and succeeds; unknown text clears it too but
        // returns CB_ERR.
        Integer i = s.empty() ? -1 : Integer(ToList(c, LB_FINDSTRINGEXACT, WPARAM(-1), lp));
        ToList(c, LB_SETCURSEL, WPARAM(i), 0);
        c.announced = i;
        InvalidateRect(wnd, nullptr, FALSE);
        return i >= 0 || s.empty() ? TRUE : CB_ERR;
    }

    // ---- the CB_* messages ----
    case CB_ADDSTRING: return ToList(c, LB_ADDSTRING, wp, lp);
    case CB_INSERTSTRING: return ToList(c, LB_INSERTSTRING, wp, lp);
    case CB_DELETESTRING: {
        LRESULT r = ToList(c, LB_DELETESTRING, wp, lp);
        InvalidateRect(wnd, nullptr, FALSE);
        return r;
    }
    case CB_RESETCONTENT:
        ToList(c, LB_RESETCONTENT, 0, 0);
        if (c.edit) SetEditText(c, {}, false);
        c.announced = -1;
        InvalidateRect(wnd, nullptr, FALSE);
        return CB_OKAY;
    case CB_GETCOUNT: return ToList(c, LB_GETCOUNT, 0, 0);
    case CB_GETCURSEL: return CurSel(c);
    // A selection made by the program: the edit follows and announced is updated, but no
    // CBN_SELCHANGE is sent. An index of -1 clears both the selection and the edit. The new text
    // is selected only while the edit has the focus.
    case CB_SETCURSEL: {
        Integer i = Integer(intptr_t(wp));
        LRESULT r = ToList(c, LB_SETCURSEL, WPARAM(i), 0);
        if (c.edit) SetEditText(c, r >= 0 ? ItemText(c, i) : String(), r >= 0 && GetFocus() == c.edit);
        c.announced = Integer(r);
        InvalidateRect(wnd, nullptr, FALSE);
        return r;
    }
    case CB_FINDSTRING: return ToList(c, LB_FINDSTRING, wp, lp);
    case CB_FINDSTRINGEXACT: return ToList(c, LB_FINDSTRINGEXACT, wp, lp);
    case CB_SELECTSTRING: {
        LRESULT i = ToList(c, LB_FINDSTRING, wp, lp);
        // Goes through CB_SETCURSEL so the edit's text, announced and the repaint follow the found
        // item.
        if (i >= 0) ComboProc(wnd, CB_SETCURSEL, WPARAM(i), 0);
        return i;
    }
    case CB_GETLBTEXT: return ToList(c, LB_GETTEXT, wp, lp);
    case CB_GETLBTEXTLEN: return ToList(c, LB_GETTEXTLEN, wp, lp);
    case CB_GETITEMDATA: return ToList(c, LB_GETITEMDATA, wp, lp);
    case CB_SETITEMDATA: return ToList(c, LB_SETITEMDATA, wp, lp);
    case CB_GETTOPINDEX: return ToList(c, LB_GETTOPINDEX, 0, 0);
    case CB_SETTOPINDEX: return ToList(c, LB_SETTOPINDEX, wp, 0);
    case CB_GETHORIZONTALEXTENT: return ToList(c, LB_GETHORIZONTALEXTENT, 0, 0);
    case CB_SETHORIZONTALEXTENT: return ToList(c, LB_SETHORIZONTALEXTENT, wp, 0);
    case CB_SETITEMHEIGHT: {
        Integer h = Integer(LOWORD(uintptr_t(lp)));
        if (h <= 0) return CB_ERR;
        // Index -1 means the selection field, whose height also moves the edit and a simple
        // combo's list; other indexes go to the list.
        if (Integer(intptr_t(wp)) == -1) {
            c.fieldHeight = h;
            Layout(c);
            return CB_OKAY;
        }
        return ToList(c, LB_SETITEMHEIGHT, wp, lp);
    }
    case CB_GETITEMHEIGHT:
        if (Integer(intptr_t(wp)) == -1) return c.fieldHeight;
        return ToList(c, LB_GETITEMHEIGHT, wp, 0);
    case CB_SHOWDROPDOWN:
        if (wp) DropDown(c);
        else if (c.dropped) {
            // Closing by message sends CBN_CLOSEUP alone, without CBN_SELENDOK or
            // CBN_SELENDCANCEL, and leaves the list's selection where it is.
            c.dropped = false;
            if (GetCapture() == c.list) ReleaseCapture();
            ShowWindow(c.list, SW_HIDE);
            InvalidateRect(wnd, nullptr, FALSE);
            Notify(c, CBN_CLOSEUP);
        }
        return TRUE;
    case CB_GETDROPPEDSTATE:
        return c.dropped;
    case CB_SETDROPPEDWIDTH:
        c.droppedWidth = Integer(wp);
        // Returns the width in effect, not the stored one: on a combo 150 wide, a request for 100
        // returns 150 and one for 200 returns 200.
        return std::max<Integer>(c.droppedWidth, [&] { RECT r; GetWindowRect(wnd, &r); return r.Width(); }());
    case CB_GETDROPPEDWIDTH: {
        RECT r;
        GetWindowRect(wnd, &r);
        return std::max<Integer>(c.droppedWidth, r.Width());
    }
    case CB_GETDROPPEDCONTROLRECT: {
        if (lp) {
            RECT r, lr;
            GetWindowRect(wnd, &r);
            GetWindowRect(c.list, &lr);
            *reinterpret_cast<RECT*>(lp) = {r.Left, r.Top, std::max(r.Right, r.Left + lr.Width()), r.Bottom + lr.Height()};
        }
        return TRUE;
    }
    case CB_GETEDITSEL:
        if (!c.edit) return CB_ERR;
        return SendMessage(c.edit, EM_GETSEL, wp, lp);
    case CB_SETEDITSEL:
        if (!c.edit) return CB_ERR;
        // Both halves are signed 16-bit numbers and must be widened as such: an lp of 0xFFFF0000
        // gives start 0 and end -1, which selects the whole text, whereas an unsigned end would be
        // 65535.
        SendMessage(c.edit, EM_SETSEL, WPARAM(intptr_t(SmallInt(LOWORD(uintptr_t(lp))))), LPARAM(SmallInt(HIWORD(uintptr_t(lp)))));
        return TRUE;
    case CB_LIMITTEXT:
        if (!c.edit) return CB_ERR;
        SendMessage(c.edit, EM_LIMITTEXT, wp, 0);
        return TRUE;
    case CB_SETEXTENDEDUI:
    case CB_GETEXTENDEDUI:
        return 0;
    case CB_GETCOMBOBOXINFO: {
        auto* info = reinterpret_cast<COMBOBOXINFO*>(lp);
        if (!info) return FALSE;
        info->hwndCombo = wnd;
        // Null for a drop-down list, which has no edit.
        info->hwndItem = c.edit;
        info->hwndList = c.list;
        info->rcItem = FieldRect(c);
        info->rcButton = ButtonRect(c);
        info->stateButton = c.dropped ? 0x8 : 0;
        return TRUE;
    }
    case CB_SETLOCALE:
    case CB_GETLOCALE:
        return 0x0804;
    case CB_INITSTORAGE:
        return ToList(c, LB_INITSTORAGE, wp, lp);
    default:
        return DefWindowProc(wnd, msg, wp, lp);
    }
}

} // namespace

// Must run before the first combo is created. CS_DBLCLKS makes the second press of a quick pair
// arrive as WM_LBUTTONDBLCLK, which ComboProc treats like a single press, so fast clicks on the
// button keep toggling the list.
void RegisterComboBoxClass()
{
    WNDCLASS wc;
    wc.style = CS_DBLCLKS | CS_GLOBALCLASS;
    wc.lpfnWndProc = ComboProc;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = "COMBOBOX";
    RegisterClass(&wc);
}

} // namespace plat

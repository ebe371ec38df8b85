// The BUTTON (push buttons, check boxes, radio buttons, group boxes, owner-drawn
// buttons), STATIC (text) and SCROLLBAR window classes in the classic look.
#include "platform/stdctrls/StdWindowsImpl.h"

#include "platform/core/Strings.h"

#include <algorithm>
#include <memory>
#include <unordered_map>

namespace plat {
namespace {

// ---- buttons -----------------------------------------------------------------------------

struct Button {
    // Set in WM_NCCREATE and fixed until the entry is erased; every style query and repaint goes
    // through it.
    HWND wnd = nullptr;
    // Holds a BST_ value. Push buttons carry it too, but ClickAction changes it only for the
    // automatic types.
    WPARAM check = BST_UNCHECKED;
    bool pushed = false;       // drawn pressed
    bool focused = false;
    bool tracking = false;     // the mouse went down on the button
    // Set by the space key going down here and cleared on key up or focus loss; a key up without
    // it does not click.
    bool spaceDown = false;
    // Null until WM_SETFONT arrives; painting passes it through FontOrDefault.
    HFONT font = nullptr;
    // Read from the window each time, not cached, so a BM_SETSTYLE or SetWindowLong takes effect
    // at the next query.
    DWORD Style() const { return DWORD(GetWindowLong(wnd, GWL_STYLE)); }
    DWORD Type() const { return Style() & BS_TYPEMASK; }
};

// One entry per live BUTTON window, added in WM_NCCREATE and erased in WM_NCDESTROY. References
// handed out from it are valid only between those two messages.
std::unordered_map<HWND, std::unique_ptr<Button>>& Buttons()
{
    static std::unordered_map<HWND, std::unique_ptr<Button>> buttons;
    return buttons;
}

// Null means the handle is not a BUTTON window or has already been destroyed. The window procedure
// relies on this to find out whether the button outlived a call that can run other code.
Button* ButtonOf(HWND wnd)
{
    auto it = Buttons().find(wnd);
    return it == Buttons().end() ? nullptr : it->second.get();
}

// Owner-drawn buttons are not counted here; code that wants them tests BS_OWNERDRAW as well.
bool IsPush(DWORD type) { return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON || type == BS_USERBUTTON; }
bool IsRadio(DWORD type) { return type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON; }

String WindowText(HWND wnd)
{
    // The length leaves out the terminator, so the buffer is one longer for GetWindowText to write
    // it and is then cut back: "OK" gives n = 2, a buffer of 3 and a result of size 2.
    Integer n = GetWindowTextLength(wnd);
    String s(size_t(n) + 1, '\0');
    GetWindowText(wnd, s.data(), n + 1);
    s.resize(size_t(n));
    return s;
}

// The early return matters because WM_MOUSEMOVE calls this for each move while tracking; a repaint
// is queued only when the look really changes.
void SetPushed(Button& b, bool pushed)
{
    if (b.pushed == pushed) return;
    b.pushed = pushed;
    InvalidateRect(b.wnd, nullptr, FALSE);
}

// The other automatic radio buttons of the group: siblings between WS_GROUP marks.
void UncheckGroup(Button& b)
{
    HWND parent = GetParent(b.wnd);
    if (!parent) return;
    std::vector<HWND> sibs;
    // Siblings are gathered in window order, the order in which WS_GROUP marks divide them.
    for (HWND h = GetWindow(parent, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) sibs.push_back(h);
    auto self = std::find(sibs.begin(), sibs.end(), b.wnd);
    if (self == sibs.end()) return;
    // Walks back to the nearest sibling with WS_GROUP, or to the first child if there is none.
    // When the button itself carries the mark, the walk ends at once and the group starts with it.
    auto first = self;
    while (first != sibs.begin() && !(GetWindowLong(*first, GWL_STYLE) & WS_GROUP)) --first;
    // The mark on the first member opens the group; the next mark closes it. With A (marked), B,
    // C, D (marked) and C clicked, first is A, so A and B are cleared and the loop stops at D.
    for (auto it = first; it != sibs.end(); ++it) {
        if (it != first && (GetWindowLong(*it, GWL_STYLE) & WS_GROUP)) break;
        if (*it == b.wnd) continue;
        // Siblings of other classes have no Button entry, and manual radio buttons are left to
        // their owner. Testing check spares a repaint for those already clear.
        if (Button* o = ButtonOf(*it); o && o->Type() == BS_AUTORADIOBUTTON && o->check) {
            o->check = BST_UNCHECKED;
            InvalidateRect(o->wnd, nullptr, FALSE);
        }
    }
}

// Common end of a mouse click, a space press and BM_CLICK. The new check state is stored before
// the parent hears BN_CLICKED, so its handler reads the updated value. The notification comes last
// because the handler may destroy the window, which erases the entry b refers to; b must not be
// touched after it.
void ClickAction(Button& b)
{
    switch (b.Type()) {
    case BS_AUTOCHECKBOX:
        // Anything other than checked becomes checked.
        b.check = b.check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED;
        break;
    case BS_AUTO3STATE:
        // Cycles unchecked (0), checked (1), indeterminate (2) and back to 0.
        b.check = (b.check + 1) % 3;
        break;
    case BS_AUTORADIOBUTTON:
        b.check = BST_CHECKED;
        UncheckGroup(b);
        break;
    // Push buttons and the non-automatic check and radio types keep their state; the parent
    // decides what to do on BN_CLICKED.
    default:
        break;
    }
    InvalidateRect(b.wnd, nullptr, FALSE);
    NotifyParent(b.wnd, BN_CLICKED);
}

// Splits into four looks: owner-drawn, push, group box, and check or radio. Each path puts the old
// font back before it leaves, since the DC belongs to the caller.
void PaintButton(Button& b, HDC dc)
{
    RECT cr;
    GetClientRect(b.wnd, &cr);
    DWORD style = b.Style(), type = b.Type();
    bool enabled = IsWindowEnabled(b.wnd);
    HGDIOBJ oldFont = SelectObject(dc, FontOrDefault(b.font));
    String text = WindowText(b.wnd);
    if (type == BS_OWNERDRAW) {
        DRAWITEMSTRUCT dis;
        dis.CtlType = ODT_BUTTON;
        dis.CtlID = UINT(GetDlgCtrlID(b.wnd));
        dis.itemAction = ODA_DRAWENTIRE;
        // The parent learns the pressed, focused and disabled state only through these bits.
        dis.itemState = (b.pushed ? UINT(ODS_SELECTED) : 0u) | (b.focused ? UINT(ODS_FOCUS) : 0u) | (enabled ? 0u : UINT(ODS_DISABLED));
        dis.hwndItem = b.wnd;
        dis.hDC = dc;
        dis.rcItem = cr;
        // SendMessage returns after the parent has handled the message, so passing the address of
        // the local structure is sound. The parent must not keep the pointer.
        if (HWND parent = GetParent(b.wnd)) SendMessage(parent, WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
        SelectObject(dc, oldFont);
        return;
    }
    // BS_CENTER is the BS_LEFT and BS_RIGHT bits together, so it serves as the mask. With neither
    // bit set the caption is centred. Only the push look uses this value.
    UINT align = (style & BS_CENTER) == BS_LEFT ? DT_LEFT : (style & BS_CENTER) == BS_RIGHT ? DT_RIGHT : DT_CENTER;
    UINT wrap = (style & BS_MULTILINE) ? DT_WORDBREAK : DT_SINGLELINE;
    SetBkMode(dc, TRANSPARENT);
    // BS_PUSHLIKE gives check boxes and radio buttons the push look as well.
    if (IsPush(type) || (style & BS_PUSHLIKE)) {
        HBRUSH back = ControlColor(b.wnd, dc, WM_CTLCOLORBTN);
        if (back) FillRect(dc, &cr, back);
        RECT r = cr;
        bool isDefault = type == BS_DEFPUSHBUTTON;
        // The black default border takes one pixel on each side; the frame, caption and focus
        // rectangle below all work from the shrunken r.
        if (isDefault) {
            FrameRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
            InflateRect(r, -1, -1);
        }
        // A push-like check or radio button stays down for as long as its check is nonzero, which
        // includes the indeterminate state.
        bool down = b.pushed || ((style & BS_PUSHLIKE) && b.check);
        // A pressed default button gets a flat shadow outline instead of the sunken frame.
        if (down && isDefault) {
            HBRUSH shadow = CreateSolidBrush(GetSysColor(COLOR_BTNSHADOW));
            FrameRect(dc, &r, shadow);
            DeleteObject(shadow);
        } else {
            RECT fr = r;
            DrawFrameControl(dc, &fr, DFC_BUTTON, DFCS_BUTTONPUSH | (down ? UINT(DFCS_PUSHED) : 0u));
        }
        // Works on a copy, since r is needed unchanged for the focus rectangle. The caption moves
        // one pixel right and down with the press.
        RECT tr = r;
        InflateRect(tr, -4, -4);
        if (down) OffsetRect(tr, 1, 1);
        UINT fmt = align | (wrap == DT_SINGLELINE ? DT_SINGLELINE | DT_VCENTER : DT_WORDBREAK);
        // DT_VCENTER works only with single-line text, so wrapped text is measured and moved by
        // hand. In a 40 pixel rectangle, text 26 high moves down by 7; text taller than the
        // rectangle is not moved and starts at its top.
        if (wrap != DT_SINGLELINE) {
            // DT_CALCRECT overwrites the rectangle it is given, hence the copy.
            RECT calc = tr;
            Integer h = DrawText(dc, text.data(), Integer(text.size()), &calc, fmt | DT_CALCRECT);
            OffsetRect(tr, 0, std::max<Integer>(0, (tr.Height() - h) / 2));
        }
        if (enabled) {
            SetTextColor(dc, GetTextColor(dc));
            DrawText(dc, text.data(), Integer(text.size()), &tr, fmt);
        } else {
            DrawDisabledText(dc, text.data(), Integer(text.size()), &tr, fmt);
        }
        if (b.focused) {
            RECT f = r;
            InflateRect(f, -3, -3);
            DrawFocusRect(dc, &f);
        }
        SelectObject(dc, oldFont);
        return;
    }
    HBRUSH back = ControlColor(b.wnd, dc, WM_CTLCOLORSTATIC);
    if (type == BS_GROUPBOX) {
        SIZE sz{};
        // The height of a digit stands for the caption line, so the frame sits at the same place
        // with or without a caption. With a height of 13 its top edge is at 6, which runs through
        // the middle of the text.
        GetTextExtentPoint32(dc, "0", 1, &sz);
        Integer th = std::max<Integer>(sz.cy, 1);
        RECT frame = cr;
        frame.Top += th / 2;
        DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
        if (!text.empty()) {
            // The caption starts 8 pixels in and may not come nearer than 8 to the right edge. For
            // a box 100 wide and a caption 30 wide, calc.Right is 38, tr.Right becomes 40, the
            // background strip runs from 7 to 41 and the text starts at 9.
            RECT tr{8, 0, cr.Right - 8, th};
            RECT calc = tr;
            DrawText(dc, text.data(), Integer(text.size()), &calc, DT_SINGLELINE | DT_CALCRECT);
            tr.Right = std::min(tr.Right, calc.Right + 2);
            RECT bg{tr.Left - 1, tr.Top, tr.Right + 1, tr.Bottom};
            // Must follow DrawEdge, as it wipes the piece of frame behind the caption. The rest of
            // the client area is left unfilled, so a group box does not paint over what lies
            // inside it.
            if (back) FillRect(dc, &bg, back);
            tr.Left += 1;
            if (enabled) DrawText(dc, text.data(), Integer(text.size()), &tr, DT_SINGLELINE);
            else DrawDisabledText(dc, text.data(), Integer(text.size()), &tr, DT_SINGLELINE);
        }
        SelectObject(dc, oldFont);
        return;
    }
    // Check boxes and radio buttons: the box, then the caption beside it.
    if (back) FillRect(dc, &cr, back);
    const Integer box = 13;
    bool leftText = (style & BS_LEFTTEXT) != 0;
    // Centres the 13 pixel box: in a client area 17 high it runs from 2 to 15.
    Integer by = (cr.Height() - box) / 2;
    RECT boxRect = leftText ? RECT{cr.Right - box, by, cr.Right, by + box} : RECT{0, by, box, by + box};
    UINT state = IsRadio(type) ? DFCS_BUTTONRADIO : DFCS_BUTTONCHECK;
    if (b.check == BST_CHECKED) state |= DFCS_CHECKED;
    // Radio buttons have no third look, so an indeterminate one is shown as checked.
    if (b.check == BST_INDETERMINATE) state |= IsRadio(type) ? DFCS_CHECKED : (DFCS_BUTTON3STATE | DFCS_CHECKED);
    if (b.pushed) state |= DFCS_PUSHED;
    if (!enabled) state |= DFCS_INACTIVE;
    DrawFrameControl(dc, &boxRect, DFC_BUTTON, state);
    // Leaves a gap of 4 pixels between box and caption: with the box on the left, text starts at
    // 17.
    RECT tr = leftText ? RECT{0, cr.Top, cr.Right - box - 4, cr.Bottom} : RECT{box + 4, cr.Top, cr.Right, cr.Bottom};
    UINT fmt = (wrap == DT_SINGLELINE ? DT_SINGLELINE | DT_VCENTER : DT_WORDBREAK) | (leftText ? DT_RIGHT : DT_LEFT);
    RECT calc = tr;
    // The measured size serves twice: to centre wrapped text and to fit the focus rectangle to the
    // caption.
    Integer th = DrawText(dc, text.data(), Integer(text.size()), &calc, fmt | DT_CALCRECT);
    if (wrap != DT_SINGLELINE) OffsetRect(tr, 0, std::max<Integer>(0, (tr.Height() - th) / 2));
    if (enabled) DrawText(dc, text.data(), Integer(text.size()), &tr, fmt);
    else DrawDisabledText(dc, text.data(), Integer(text.size()), &tr, fmt);
    if (b.focused && !text.empty()) {
        // A caption wider than its space is cut off when drawn, so the focus rectangle is held to
        // that space too.
        Integer w = std::min<Integer>(calc.Right - calc.Left, tr.Right - tr.Left);
        // Single-line text was centred by DT_VCENTER without moving tr, so its top is worked out
        // here; wrapped text has already had tr moved.
        Integer top = wrap == DT_SINGLELINE ? (cr.Height() - th) / 2 : tr.Top;
        RECT f = leftText ? RECT{tr.Right - w - 1, top - 1, tr.Right + 1, top + th + 1}
                          : RECT{tr.Left - 1, top - 1, tr.Left + w + 1, top + th + 1};
        DrawFocusRect(dc, &f);
    }
    SelectObject(dc, oldFont);
}

LRESULT ButtonProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp)
{
    // The entry has to exist before the later creation messages arrive, as those look it up.
    if (msg == WM_NCCREATE) {
        auto b = std::make_unique<Button>();
        b->wnd = wnd;
        Buttons()[wnd] = std::move(b);
        return DefWindowProc(wnd, msg, wp, lp);
    }
    Button* bp = ButtonOf(wnd);
    // Covers messages that come before WM_NCCREATE or after the entry is gone.
    if (!bp) return DefWindowProc(wnd, msg, wp, lp);
    Button& b = *bp;
    switch (msg) {
    case WM_NCDESTROY: {
        // The default handling runs while the entry still exists. After the erase b dangles, so
        // only the saved result is used.
        LRESULT r = DefWindowProc(wnd, msg, wp, lp);
        Buttons().erase(wnd);
        return r;
    }
    case WM_SETFONT:
        b.font = reinterpret_cast<HFONT>(wp);
        if (lp) InvalidateRect(wnd, nullptr, TRUE);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(b.font);
    case WM_SETTEXT: {
        // The default handling stores the text that WindowText reads back when painting, so it has
        // to run before the repaint is queued.
        LRESULT r = DefWindowProc(wnd, msg, wp, lp);
        InvalidateRect(wnd, nullptr, TRUE);
        return r;
    }
    case WM_ENABLE:
        InvalidateRect(wnd, nullptr, TRUE);
        return 0;
    case WM_ERASEBKGND:
        // Claims the erase as done; PaintButton lays down whatever background its look needs.
        return 1;
    case WM_PAINT:
        return PaintMessage(wnd, wp, [&](HDC dc) { PaintButton(b, dc); });
    case WM_PRINTCLIENT:
        PaintButton(b, reinterpret_cast<HDC>(wp));
        return 0;
    case WM_GETDLGCODE: {
        DWORD t = b.Type();
        if (t == BS_GROUPBOX) return DLGC_STATIC;
        if (IsRadio(t)) return DLGC_BUTTON | DLGC_RADIOBUTTON;
        // Has to come before the IsPush test, which is true for default push buttons as well.
        if (t == BS_DEFPUSHBUTTON) return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
        if (IsPush(t) || t == BS_OWNERDRAW) return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
        return DLGC_BUTTON;
    }
    case WM_SETFOCUS:
        b.focused = true;
        InvalidateRect(wnd, nullptr, FALSE);
        if (b.Style() & BS_NOTIFY) NotifyParent(wnd, BN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        b.focused = false;
        // The key up will go to another window, so a press held by the space bar is dropped here
        // without a click.
        if (b.spaceDown) {
            b.spaceDown = false;
            SetPushed(b, false);
        }
        InvalidateRect(wnd, nullptr, FALSE);
        if (b.Style() & BS_NOTIFY) NotifyParent(wnd, BN_KILLFOCUS);
        return 0;
    case WM_KEYDOWN:
        // Auto-repeat sends this again while the key is held; SetPushed ignores the repeats.
        if (wp == VK_SPACE && b.Type() != BS_GROUPBOX) {
            b.spaceDown = true;
            SetPushed(b, true);
        }
        return 0;
    case WM_KEYUP:
        if (wp == VK_SPACE && b.spaceDown) {
            // State is settled before ClickAction, whose notification may destroy the button.
            b.spaceDown = false;
            SetPushed(b, false);
            ClickAction(b);
        }
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        if (b.Type() == BS_GROUPBOX) return 0;
        // Moving the focus sends messages whose handlers may destroy this window, so the entry is
        // looked up again before b is used.
        if (GetFocus() != wnd) SetFocus(wnd);
        if (!ButtonOf(wnd)) return 0;
        b.tracking = true;
        SetCapture(wnd);
        SetPushed(b, true);
        // With CS_DBLCLKS the second press arrives as a double click. It is treated as a full
        // press, and in addition these types report BN_DBLCLK.
        if (msg == WM_LBUTTONDBLCLK && ((b.Style() & BS_NOTIFY) || IsRadio(b.Type()) || b.Type() == BS_OWNERDRAW))
            NotifyParent(wnd, BN_DBLCLK);
        return 0;
    case WM_MOUSEMOVE:
        // Dragging off the button lets it up and dragging back presses it again, so at release
        // b.pushed tells whether the mouse is inside.
        if (b.tracking) {
            RECT r;
            GetClientRect(wnd, &r);
            SetPushed(b, PtInRect(r, {GET_X_LPARAM(lp), GET_Y_LPARAM(lp)}));
        }
        return 0;
    case WM_LBUTTONUP:
        if (b.tracking) {
            // The order matters: tracking is cleared before ReleaseCapture, which sends
            // WM_CAPTURECHANGED back here, and the pressed state is saved before SetPushed clears
            // it.
            b.tracking = false;
            bool inside = b.pushed;
            SetPushed(b, false);
            if (GetCapture() == wnd) ReleaseCapture();
            // Releasing the capture ran other handlers, so the button is looked up again first.
            if (inside && ButtonOf(wnd)) ClickAction(b);
        }
        return 0;
    case WM_CAPTURECHANGED:
        // Capture was taken away during a press; the press is cancelled and no click is sent.
        if (b.tracking) {
            b.tracking = false;
            SetPushed(b, false);
        }
        return 0;
    case BM_GETCHECK:
        return LRESULT(b.check);
    case BM_SETCHECK:
        // Sends no notification and does not clear the rest of a radio group. Two-state types
        // store an indeterminate request as checked.
        if (b.check != wp) {
            b.check = (wp == BST_INDETERMINATE && !(b.Type() == BS_3STATE || b.Type() == BS_AUTO3STATE)) ? BST_CHECKED : wp;
            InvalidateRect(wnd, nullptr, FALSE);
        }
        return 0;
    case BM_GETSTATE:
        // Combines check, pressed and focus bits: checked (1), pushed (4) and focused (8) give 13.
        return LRESULT(b.check) | (b.pushed ? LRESULT(BST_PUSHED) : 0) | (b.focused ? LRESULT(BST_FOCUS) : 0);
    case BM_SETSTATE:
        // Changes the look only; no click follows.
        SetPushed(b, wp != 0);
        return 0;
    case BM_SETSTYLE: {
        LONG s = GetWindowLong(wnd, GWL_STYLE);
        // The low word holds the button's own styles and the high word the WS_ bits, which are
        // kept: 0x50010000 with wp = 1 becomes 0x50010001.
        SetWindowLong(wnd, GWL_STYLE, (s & ~LONG(0xFFFF)) | LONG(wp & 0xFFFF));
        if (lp) InvalidateRect(wnd, nullptr, TRUE);
        return 0;
    }
    case BM_CLICK:
        // Clicks directly, with no pressed look and no change of focus or capture.
        if (IsWindowEnabled(wnd)) ClickAction(b);
        return 0;
    default:
        return DefWindowProc(wnd, msg, wp, lp);
    }
}

// ---- static --------------------------------------------------------------------------------

std::unordered_map<HWND, HFONT>& StaticFonts()
{
    // STATIC keeps no state but its font. Looking up with operator[] adds a null entry for a
    // window that was never given one; WM_NCDESTROY removes it.
    static std::unordered_map<HWND, HFONT> fonts;
    return fonts;
}

// The rectangle and etched types ignore the window text; types not named in the switch are drawn
// as text.
void PaintStatic(HWND wnd, HDC dc)
{
    RECT cr;
    GetClientRect(wnd, &cr);
    DWORD style = DWORD(GetWindowLong(wnd, GWL_STYLE));
    HGDIOBJ oldFont = SelectObject(dc, FontOrDefault(StaticFonts()[wnd]));
    HBRUSH back = ControlColor(wnd, dc, WM_CTLCOLORSTATIC);
    DWORD type = style & SS_TYPEMASK;
    switch (type) {
    case SS_BLACKRECT: case SS_GRAYRECT: case SS_WHITERECT: {
        Integer color = type == SS_BLACKRECT ? COLOR_WINDOWFRAME : type == SS_GRAYRECT ? COLOR_BTNSHADOW : COLOR_WINDOW;
        // Made for this paint alone, so it is deleted right after the fill.
        HBRUSH hb = CreateSolidBrush(GetSysColor(color));
        FillRect(dc, &cr, hb);
        DeleteObject(hb);
        break;
    }
    // Draws the border only and leaves the inside as it was.
    case SS_ETCHEDFRAME:
        DrawEdge(dc, &cr, EDGE_ETCHED, BF_RECT);
        break;
    default: {
        if (back) FillRect(dc, &cr, back);
        String text = WindowText(wnd);
        // Types not named here fall through to left-aligned, wrapped text.
        UINT fmt = type == SS_CENTER ? DT_CENTER | DT_WORDBREAK
                   : type == SS_RIGHT ? DT_RIGHT | DT_WORDBREAK
                   : (type == SS_LEFTNOWORDWRAP || type == SS_SIMPLE) ? DT_LEFT | DT_SINGLELINE
                                                                        : DT_LEFT | DT_WORDBREAK;
        if (style & SS_NOPREFIX) fmt |= DT_NOPREFIX;
        // Vertical centring needs a single line, so the wrap flag is dropped in its favour:
        // SS_CENTER with SS_CENTERIMAGE no longer wraps.
        if (style & SS_CENTERIMAGE) fmt = (fmt & ~UINT(DT_WORDBREAK)) | DT_SINGLELINE | DT_VCENTER;
        if (style & SS_ENDELLIPSIS) fmt |= DT_END_ELLIPSIS;
        fmt |= DT_EXPANDTABS;
        SetBkMode(dc, TRANSPARENT);
        if (IsWindowEnabled(wnd)) DrawText(dc, text.data(), Integer(text.size()), &cr, fmt);
        else DrawDisabledText(dc, text.data(), Integer(text.size()), &cr, fmt);
        break;
    }
    }
    SelectObject(dc, oldFont);
}

LRESULT StaticProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case WM_NCDESTROY:
        StaticFonts().erase(wnd);
        return DefWindowProc(wnd, msg, wp, lp);
    case WM_SETFONT:
        StaticFonts()[wnd] = reinterpret_cast<HFONT>(wp);
        if (lp) InvalidateRect(wnd, nullptr, TRUE);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(StaticFonts()[wnd]);
    case WM_SETTEXT: {
        LRESULT r = DefWindowProc(wnd, msg, wp, lp);
        InvalidateRect(wnd, nullptr, TRUE);
        return r;
    }
    case WM_ENABLE:
        InvalidateRect(wnd, nullptr, TRUE);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT:
        return PaintMessage(wnd, wp, [&](HDC dc) { PaintStatic(wnd, dc); });
    case WM_PRINTCLIENT:
        PaintStatic(wnd, reinterpret_cast<HDC>(wp));
        return 0;
    case WM_NCCALCSIZE: {
        LRESULT r = DefWindowProc(wnd, msg, wp, lp);
        // Takes one pixel per side from the client area for the edge WM_NCPAINT draws. The cast
        // holds for both forms of the message, because the parameter block begins with the same
        // rectangle that the short form passes alone.
        if ((GetWindowLong(wnd, GWL_STYLE) & SS_SUNKEN) && lp)
            InflateRect(reinterpret_cast<NCCALCSIZE_PARAMS*>(lp)->rgrc[0], -1, -1);
        return r;
    }
    case WM_NCPAINT: {
        DefWindowProc(wnd, msg, wp, lp);
        if (GetWindowLong(wnd, GWL_STYLE) & SS_SUNKEN) {
            // A window DC has its origin at the window's own corner, so the screen rectangle
            // supplies only width and height.
            HDC dc = GetWindowDC(wnd);
            RECT r;
            GetWindowRect(wnd, &r);
            RECT whole{0, 0, r.Width(), r.Height()};
            // The client edge is 2 pixels thick and lies outside; the sunken line goes just within
            // it.
            if (GetWindowLong(wnd, GWL_EXSTYLE) & WS_EX_CLIENTEDGE) InflateRect(whole, -2, -2);
            DrawEdge(dc, &whole, BDR_SUNKENOUTER, BF_RECT);
            ReleaseDC(wnd, dc);
        }
        return 0;
    }
    case WM_LBUTTONDOWN:
        // Without SS_NOTIFY the parent hears nothing of clicks on the text.
        if (GetWindowLong(wnd, GWL_STYLE) & SS_NOTIFY) NotifyParent(wnd, STN_CLICKED);
        return 0;
    case WM_LBUTTONDBLCLK:
        if (GetWindowLong(wnd, GWL_STYLE) & SS_NOTIFY) NotifyParent(wnd, STN_DBLCLK);
        return 0;
    case WM_GETDLGCODE:
        return DLGC_STATIC;
    default:
        return DefWindowProc(wnd, msg, wp, lp);
    }
}

// ---- scroll bar control -------------------------------------------------------------------

struct Bar {
    HWND wnd = nullptr;
    // The track field is the position under the mouse during a drag. The pos field changes only
    // through the SBM_ messages, never through the user's own scrolling.
    Integer min = 0, max = 100, pos = 0, track = 0;
    // Zero means no page size; the thumb is then as long as the bar is thick.
    UINT page = 0;
    bool dragging = false;
    // Distance from the thumb's leading edge to the point where it was grabbed.
    Integer grabOffset = 0;
    bool Vert() const { return (GetWindowLong(wnd, GWL_STYLE) & SBS_VERT) != 0; }
    // Highest position at which the last page is still in view: 0 to 100 with a page of 10 gives
    // 91, and a page of 0 or 1 gives 100. It never falls below min, which std::clamp needs of its
    // bounds elsewhere.
    Integer MaxPos() const { return std::max(min, max - std::max<Integer>(Integer(page) - 1, 0)); }
};

// Entries are held by value. An unordered_map keeps references valid when other entries are added,
// so a Bar& survives the creation of more scroll bars and ends only with its own erase.
std::unordered_map<HWND, Bar>& Bars()
{
    static std::unordered_map<HWND, Bar> bars;
    return bars;
}

// Client coordinates, worked out afresh for each paint and mouse message, so painting and hit
// testing agree.
struct BarParts {
    RECT arrow1, arrow2, track, thumb;
    Integer trackLen = 0, thumbLen = 0;
};

// A vertical bar 16 wide and 132 high has arrows of 16 and a track of 100. With range 0 to 99 and
// page 20 the thumb is 20 long and MaxPos is 80; position 40 puts it 40 into the track, from 56 to
// 76.
BarParts PartsOf(const Bar& b)
{
    RECT cr;
    GetClientRect(b.wnd, &cr);
    bool v = b.Vert();
    Integer len = v ? cr.Height() : cr.Width();
    Integer thick = v ? cr.Width() : cr.Height();
    // On a short bar the arrows share the length: 20 long and 16 thick gives two arrows of 10 and
    // no track.
    Integer arrow = std::min(thick, len / 2);
    BarParts p;
    // Turns a stretch along the bar into a rectangle, so the rest need not care about direction.
    auto mk = [&](Integer a, Integer z) { return v ? RECT{0, a, cr.Right, z} : RECT{a, 0, z, cr.Bottom}; };
    p.arrow1 = mk(0, arrow);
    p.arrow2 = mk(len - arrow, len);
    p.track = mk(arrow, len - arrow);
    p.trackLen = std::max<Integer>(0, len - 2 * arrow);
    // Widened before the subtraction, since a range spanning most of the Integer values would
    // overflow.
    const Int64 range = Int64(b.max) - b.min + 1;
    p.thumbLen = b.page ? MulDivWide(p.trackLen, b.page, range) : thick;
    // Keeps the thumb at 8 pixels or more for grabbing. The lower bound shrinks with the track, as
    // std::clamp requires it not to exceed the upper.
    p.thumbLen = std::clamp<Integer>(p.thumbLen, std::min<Integer>(8, p.trackLen), p.trackLen);
    Integer span = b.MaxPos() - b.min;
    // During a drag the thumb follows the mouse, whether or not the parent has updated pos.
    Integer shown = b.dragging ? b.track : b.pos;
    Integer off = span > 0 ? MulDiv(p.trackLen - p.thumbLen, shown - b.min, span) : 0;
    p.thumb = mk(arrow + off, arrow + off + p.thumbLen);
    // An empty rectangle means no thumb; painting and hit testing both check for it.
    if (span <= 0 || p.trackLen < 8) p.thumb = RECT{};
    return p;
}

// Only reports the action; moving the bar is up to the parent, through the SBM_ messages. The
// position travels in 16 bits, so 70000 arrives as 4464. During SB_THUMBTRACK a parent can read
// the full value as nTrackPos with SBM_GETSCROLLINFO.
void Send(Bar& b, Word code, Integer pos = 0)
{
    HWND parent = GetParent(b.wnd);
    if (parent) SendMessage(parent, b.Vert() ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(code, Word(pos)), reinterpret_cast<LPARAM>(b.wnd));
}

void PaintBar(Bar& b, HDC dc)
{
    BarParts p = PartsOf(b);
    bool v = b.Vert();
    // A bar with nothing to scroll looks disabled even when its window is enabled, and shows no
    // thumb.
    bool enabled = IsWindowEnabled(b.wnd) && b.MaxPos() > b.min;
    RECT a1 = p.arrow1, a2 = p.arrow2;
    DrawFrameControl(dc, &a1, DFC_SCROLL, (v ? UINT(DFCS_SCROLLUP) : UINT(DFCS_SCROLLLEFT)) | (enabled ? 0u : UINT(DFCS_INACTIVE)));
    DrawFrameControl(dc, &a2, DFC_SCROLL, (v ? UINT(DFCS_SCROLLDOWN) : UINT(DFCS_SCROLLRIGHT)) | (enabled ? 0u : UINT(DFCS_INACTIVE)));
    HBRUSH back = ControlColor(b.wnd, dc, WM_CTLCOLORSCROLLBAR);
    HBRUSH track = CreateSolidBrush(GetSysColor(COLOR_SCROLLBAR));
    RECT t = p.track;
    FillRect(dc, &t, back ? back : track);
    DeleteObject(track);
    if (enabled && !IsRectEmpty(p.thumb)) {
        RECT th = p.thumb;
        DrawFrameControl(dc, &th, DFC_BUTTON, DFCS_BUTTONPUSH);
    }
}

// The reverse of the thumb placement in PartsOf. With a track of 100, a thumb of 20 and MaxPos
// 160, offset 40 of the 80 pixels of room gives position 80. Clamping the offset keeps the result
// between min and MaxPos however far the mouse strays.
Integer OffsetToPos(const Bar& b, const BarParts& p, Integer offset)
{
    Integer room = p.trackLen - p.thumbLen;
    if (room <= 0) return b.min;
    return b.min + MulDiv(std::clamp<Integer>(offset, 0, room), b.MaxPos() - b.min, room);
}

LRESULT ScrollBarProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg == WM_NCCREATE) {
        Bars()[wnd].wnd = wnd;
        return DefWindowProc(wnd, msg, wp, lp);
    }
    auto it = Bars().find(wnd);
    if (it == Bars().end()) return DefWindowProc(wnd, msg, wp, lp);
    Bar& b = it->second;
    switch (msg) {
    case WM_NCDESTROY: {
        LRESULT r = DefWindowProc(wnd, msg, wp, lp);
        Bars().erase(wnd);
        return r;
    }
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT:
        return PaintMessage(wnd, wp, [&](HDC dc) { PaintBar(b, dc); });
    case WM_PRINTCLIENT:
        PaintBar(b, reinterpret_cast<HDC>(wp));
        return 0;
    case WM_ENABLE:
        InvalidateRect(wnd, nullptr, FALSE);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        TPoint pt{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
        BarParts p = PartsOf(b);
        Integer at = b.Vert() ? pt.Y : pt.X;
        Integer thumbStart = b.Vert() ? p.thumb.Top : p.thumb.Left;
        Integer thumbEnd = b.Vert() ? p.thumb.Bottom : p.thumb.Right;
        // Arrows are tested first, then the thumb; what remains is track before or after the
        // thumb, which pages.
        if (PtInRect(p.arrow1, pt)) Send(b, SB_LINEUP);
        else if (PtInRect(p.arrow2, pt)) Send(b, SB_LINEDOWN);
        else if (!IsRectEmpty(p.thumb) && at >= thumbStart && at < thumbEnd) {
            b.dragging = true;
            // Starting from pos means that a move which yields the same position sends nothing.
            b.track = b.pos;
            b.grabOffset = at - thumbStart;
            SetCapture(wnd);
            // Leaves without SB_ENDSCROLL, which follows when the button is released.
            return 0;
        } else if (at < thumbStart) Send(b, SB_PAGEUP);
        else Send(b, SB_PAGEDOWN);
        Send(b, SB_ENDSCROLL);
        return 0;
    }
    case WM_MOUSEMOVE:
        if (b.dragging) {
            BarParts p = PartsOf(b);
            Integer at = b.Vert() ? GET_Y_LPARAM(lp) : GET_X_LPARAM(lp);
            Integer trackStart = b.Vert() ? p.track.Top : p.track.Left;
            // Subtracting the grab offset keeps the thumb from jumping to the mouse. Track at 16,
            // thumb at 56, grabbed at 60: the offset is 4, and a move to 70 asks for thumb offset
            // 50.
            Integer pos = OffsetToPos(b, p, at - trackStart - b.grabOffset);
            if (pos != b.track) {
                b.track = pos;
                InvalidateRect(wnd, nullptr, FALSE);
                Send(b, SB_THUMBTRACK, pos);
            }
        }
        return 0;
    case WM_LBUTTONUP:
        if (b.dragging) {
            // With dragging off, PartsOf goes back to pos. If the parent did not set a new
            // position, the final repaint shows the thumb back where it was.
            b.dragging = false;
            if (GetCapture() == wnd) ReleaseCapture();
            Send(b, SB_THUMBPOSITION, b.track);
            Send(b, SB_ENDSCROLL);
            InvalidateRect(wnd, nullptr, FALSE);
        }
        return 0;
    case WM_KEYDOWN:
        // Both pairs of arrow keys work whatever the bar's direction. Other keys return before
        // SB_ENDSCROLL.
        switch (wp) {
        case VK_UP: case VK_LEFT: Send(b, SB_LINEUP); break;
        case VK_DOWN: case VK_RIGHT: Send(b, SB_LINEDOWN); break;
        case VK_PRIOR: Send(b, SB_PAGEUP); break;
        case VK_NEXT: Send(b, SB_PAGEDOWN); break;
        case VK_HOME: Send(b, SB_TOP); break;
        case VK_END: Send(b, SB_BOTTOM); break;
        default: return 0;
        }
        Send(b, SB_ENDSCROLL);
        return 0;
    case WM_GETDLGCODE:
        // Keeps a dialog from using the arrow keys to move the focus.
        return DLGC_WANTARROWS;
    // Returns the old position and sends no scroll message, so a parent may call it from its own
    // scroll handler without recursion.
    case SBM_SETPOS: {
        Integer old = b.pos;
        b.pos = std::clamp<Integer>(Integer(wp), b.min, b.MaxPos());
        if (lp) InvalidateRect(wnd, nullptr, FALSE);
        return old;
    }
    case SBM_GETPOS:
        return b.pos;
    case SBM_SETRANGE:
    case SBM_SETRANGEREDRAW:
        // The new min must be stored first, as the end of the range and the clamp depend on it.
        // Both messages repaint.
        b.min = Integer(wp);
        b.max = ScrollRangeEnd(b.min, Integer(lp));
        b.pos = std::clamp<Integer>(b.pos, b.min, b.MaxPos());
        InvalidateRect(wnd, nullptr, FALSE);
        return b.pos;
    case SBM_GETRANGE:
        if (wp) *reinterpret_cast<Integer*>(wp) = b.min;
        if (lp) *reinterpret_cast<Integer*>(lp) = b.max;
        return 0;
    case SBM_SETSCROLLINFO: {
        auto* si = reinterpret_cast<const SCROLLINFO*>(lp);
        if (!si) return b.pos;
        if (si->fMask & SIF_RANGE) {
            b.min = si->nMin;
            b.max = ScrollRangeEnd(si->nMin, si->nMax);
        }
        // Follows the range because it is checked against the new min and max.
        if (si->fMask & SIF_PAGE) b.page = ScrollRangePage(si->nPage, b.min, b.max);
        if (si->fMask & SIF_POS) b.pos = si->nPos;
        // Runs even if SIF_POS is not set, since a new range or page can lower MaxPos: at 100 in 0
        // to 100, a page of 11 pulls the position back to 90.
        b.pos = std::clamp<Integer>(b.pos, b.min, b.MaxPos());
        if (wp) InvalidateRect(wnd, nullptr, FALSE);
        return b.pos;
    }
    case SBM_GETSCROLLINFO: {
        auto* si = reinterpret_cast<SCROLLINFO*>(lp);
        if (!si) return FALSE;
        // Only the fields asked for in fMask are written; the others keep the caller's values.
        if (si->fMask & SIF_RANGE) {
            si->nMin = b.min;
            si->nMax = b.max;
        }
        if (si->fMask & SIF_PAGE) si->nPage = b.page;
        if (si->fMask & SIF_POS) si->nPos = b.pos;
        if (si->fMask & SIF_TRACKPOS) si->nTrackPos = b.dragging ? b.track : b.pos;
        return TRUE;
    }
    default:
        return DefWindowProc(wnd, msg, wp, lp);
    }
}

} // namespace

void RegisterButtonClasses()
{
    WNDCLASS wc;
    // CS_DBLCLKS is what makes the double-click cases above arrive. The redraw styles are needed
    // because captions, thumb and frames are placed from the client size. One structure serves all
    // three classes, with only the procedure and name changed between calls.
    wc.style = CS_DBLCLKS | CS_GLOBALCLASS | CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = ButtonProc;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = "BUTTON";
    RegisterClass(&wc);
    wc.lpfnWndProc = StaticProc;
    wc.lpszClassName = "STATIC";
    RegisterClass(&wc);
    wc.lpfnWndProc = ScrollBarProc;
    wc.lpszClassName = "SCROLLBAR";
    RegisterClass(&wc);
}

} // namespace plat

// The LISTBOX window class and the drop-down list of combo boxes ("ComboLBox"): items
// with texts and item data, single, multiple and extended selection, owner drawing,
// several columns, keyboard navigation with type-ahead, and the LB_* messages.
#include "platform/stdctrls/StdWindowsImpl.h"

#include "platform/core/Clock.h"
#include "platform/core/CodePage.h"
#include "platform/core/Strings.h"

#include <algorithm>
#include <memory>
#include <unordered_map>

namespace plat {
namespace {

// One list entry. In a list that holds strings, text is filled and data is an extra value the
// owner may attach; otherwise data is the entry itself and text stays empty. sel counts in
// multiple and extended lists, while a single-selection list goes by ListBox::cur. A height of 0
// means the shared row height applies.
struct Item {
    String text;
    uintptr_t data = 0;
    bool sel = false;
    Integer height = 0;
};

// The state of one list window, made on WM_NCCREATE and erased on WM_NCDESTROY. A non-null combo
// changes how the list behaves: its notices go to the combo box, owner-draw messages carry the
// combo's id, and the mouse follows drop-down rules.
struct ListBox {
    HWND wnd = nullptr;
    HWND combo = nullptr;        // the combo box of a drop-down list
    std::vector<Item> items;
    Integer cur = -1;            // the selected item (single selection)
    Integer caret = 0;           // the focused item
    Integer anchor = 0;          // where a Shift range starts
    // Index of the first item shown. SetTop keeps it on the first item of a column in multi-column
    // lists.
    Integer top = 0;
    Integer itemHeight = 0;
    // Both in pixels: how wide the content is for horizontal scrolling, and how far it is scrolled
    // to the left.
    Integer hExtent = 0, xOffset = 0;
    // 0 means no width was set, so one column takes the whole client width.
    Integer columnWidth = 0;
    HFONT font = nullptr;
    bool focused = false;
    // True from a button press in the list until release or loss of capture. Drag selection and
    // the drop-down pick both depend on it.
    bool tracking = false;
    std::vector<Integer> tabs;
    // The type-ahead text so far. It grows while keys follow each other within a second; see
    // TypeAhead.
    String typed;
    Cardinal typedAt = 0;
    // First byte of a double-byte character whose second byte has yet to arrive in the next
    // WM_CHAR; 0 when none is waiting.
    char pendingLead = 0;
    DWORD bars = 0;              // the scroll bars asked for at creation

    // Read from the window on each call, so a style changed after creation takes effect at once.
    DWORD Style() const { return DWORD(GetWindowLong(wnd, GWL_STYLE)); }
    // True for both multi-selection styles. Code where the two differ tests LBS_MULTIPLESEL or
    // Extended() separately.
    bool Multi() const { return (Style() & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0; }
    bool Extended() const { return (Style() & LBS_EXTENDEDSEL) != 0; }
    bool OwnerDraw() const { return (Style() & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) != 0; }
    bool Variable() const { return (Style() & LBS_OWNERDRAWVARIABLE) != 0; }
    // An owner-drawn list without LBS_HASSTRINGS keeps just a data value per item, so text search,
    // sorting and type-ahead do not apply to it.
    bool HasStrings() const { return !OwnerDraw() || (Style() & LBS_HASSTRINGS); }
    bool NoData() const { return (Style() & LBS_NODATA) != 0; }
    bool Notify() const { return (Style() & LBS_NOTIFY) != 0 || combo; }
    Integer Count() const { return Integer(items.size()); }
    bool Valid(Integer i) const { return i >= 0 && i < Count(); }
};

// The map owns the states. Each one sits on the heap behind a unique_ptr, so a ListBox reference
// stays valid when other lists are created and the map rehashes; erasing its own entry ends it.
std::unordered_map<HWND, std::unique_ptr<ListBox>>& Lists()
{
    static std::unordered_map<HWND, std::unique_ptr<ListBox>> lists;
    return lists;
}

ListBox* ListOf(HWND wnd)
{
    auto it = Lists().find(wnd);
    return it == Lists().end() ? nullptr : it->second.get();
}

HWND Owner(const ListBox& lb) { return lb.combo ? lb.combo : GetParent(lb.wnd); }

// Standalone lists report only when created with LBS_NOTIFY, drop-down lists in any case. The
// message is sent, not posted, so the owner's handler runs before this returns and may send LB_*
// messages back to the same list.
void Notify(ListBox& lb, Word code)
{
    if (!lb.Notify()) return;
    HWND owner = Owner(lb);
    if (owner)
        SendMessage(owner, WM_COMMAND, MAKEWPARAM(Word(GetDlgCtrlID(lb.wnd)), code), reinterpret_cast<LPARAM>(lb.wnd));
}

Integer DefaultItemHeight(ListBox& lb)
{
    HDC dc = GetDC(lb.wnd);
    // The previous font must go back into the DC before it is released, so that the list's font is
    // not left selected there.
    HGDIOBJ old = SelectObject(dc, FontOrDefault(lb.font));
    Integer h = FontLineHeight(dc);
    SelectObject(dc, old);
    ReleaseDC(lb.wnd, dc);
    return h;
}

// The result is at least 1, so loops that add up heights make progress and divisions by a height
// have a divisor. An item whose own height is 0 falls back to the shared one.
Integer HeightOf(const ListBox& lb, Integer i)
{
    if (lb.Variable() && lb.Valid(i) && lb.items[size_t(i)].height > 0) return lb.items[size_t(i)].height;
    return std::max<Integer>(1, lb.itemHeight);
}

TRect Client(const ListBox& lb)
{
    RECT r;
    GetClientRect(lb.wnd, &r);
    return r;
}

bool MultiColumn(const ListBox& lb) { return (lb.Style() & LBS_MULTICOLUMN) != 0; }

// Counts whole rows: a client height of 100 with 16-pixel items gives 6. The minimum of 1 matters
// because callers divide by the result.
Integer RowsPerColumn(const ListBox& lb)
{
    return std::max<Integer>(1, Client(lb).Height() / std::max<Integer>(1, lb.itemHeight));
}

Integer ColumnWidth(const ListBox& lb)
{
    return lb.columnWidth > 0 ? lb.columnWidth : std::max<Integer>(1, Client(lb).Width());
}

// Items that fit entirely from `top` down.
Integer VisibleCount(const ListBox& lb)
{
    // Counts slots in whole columns, filled or not. With columns 100 wide, 6 rows each and a
    // client 250 wide, 2 columns fit and the result is 12.
    if (MultiColumn(lb)) {
        Integer cols = std::max<Integer>(1, Client(lb).Width() / ColumnWidth(lb));
        return cols * RowsPerColumn(lb);
    }
    Integer h = Client(lb).Height(), n = 0, y = 0;
    for (Integer i = lb.top; i < lb.Count(); ++i) {
        y += HeightOf(lb, i);
        if (y > h) break;
        ++n;
    }
    // Nothing was counted, either because no item follows top or because the first one is taller
    // than the box. Fixed-height lists then report how many rows would fit, so an empty list still
    // has a sensible page size.
    if (n == 0 && !lb.Variable()) n = std::max<Integer>(1, h / std::max<Integer>(1, lb.itemHeight));
    return std::max<Integer>(1, n);
}

// Works relative to top, so items scrolled out above or to the left get negative coordinates.
// Outside multi-column mode it adds up every height between top and i, so the cost grows with that
// distance.
TRect ItemRect(const ListBox& lb, Integer i)
{
    TRect c = Client(lb);
    if (MultiColumn(lb)) {
        Integer rows = RowsPerColumn(lb), w = ColumnWidth(lb);
        Integer k = i - lb.top;
        // Division rounds down for negative k too, which keeps the row in range. With 6 rows, k =
        // -1 gives column -1 and row 5, the bottom of the column just left of the view; plain
        // division would give column 0 and row -1.
        Integer col = k >= 0 ? k / rows : -((-k + rows - 1) / rows);
        Integer row = k - col * rows;
        return Bounds(col * w, row * lb.itemHeight, w, lb.itemHeight);
    }
    Integer y = 0;
    if (i >= lb.top)
        for (Integer k = lb.top; k < i; ++k) y += HeightOf(lb, k);
    else
        for (Integer k = i; k < lb.top; ++k) y -= HeightOf(lb, k);
    // Rows are as wide as the scrollable extent, so the highlight still covers the box after
    // scrolling sideways.
    Integer width = std::max(c.Width(), lb.hExtent);
    return Bounds(-lb.xOffset, y, width, HeightOf(lb, i));
}

// The item under a client point; outside: the nearest item and true.
Integer ItemFromPoint(const ListBox& lb, TPoint p, bool& outside)
{
    outside = false;
    if (lb.Count() == 0) {
        outside = true;
        return 0;
    }
    TRect c = Client(lb);
    // A point off the client area is flagged, but the search goes on: drag selection uses the
    // nearest item to decide where to scroll.
    if (!PtInRect(c, p)) outside = true;
    if (MultiColumn(lb)) {
        Integer rows = RowsPerColumn(lb), w = ColumnWidth(lb);
        // With 6 rows, columns 100 wide and items 16 high, the point (250, 40) is column 2, row 2,
        // so the item is top + 14. The row is clamped, so a point above or below still yields an
        // item of that column.
        Integer col = std::max<Integer>(0, p.X) / w, row = std::clamp<Integer>(p.Y / std::max<Integer>(1, lb.itemHeight), 0, rows - 1);
        Integer i = lb.top + col * rows + row;
        if (i >= lb.Count()) {
            outside = true;
            i = lb.Count() - 1;
        }
        return i;
    }
    // Above the box the answer is the item just before top, so a drag past the upper edge scrolls
    // up one item at a time.
    if (p.Y < 0) return std::max<Integer>(0, lb.top - 1);
    Integer y = 0;
    // The loop does not stop at the bottom edge of the box. A point below it finds the hidden item
    // that would lie there, which lets a drag scroll down.
    for (Integer i = lb.top; i < lb.Count(); ++i) {
        y += HeightOf(lb, i);
        if (p.Y < y) return i;
    }
    // Blank space under the last item counts as outside even when it is within the client area, so
    // a click there selects nothing.
    outside = true;
    return lb.Count() - 1;
}

// Passes the list's position to the scroll bars asked for at creation. It needs current heights,
// count and top, so callers change those first.
void UpdateScroll(ListBox& lb)
{
    DWORD s = lb.Style();
    if ((lb.bars & WS_VSCROLL) && !MultiColumn(lb)) {
        Integer vis = VisibleCount(lb);
        SCROLLINFO si;
        si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | ((s & LBS_DISABLENOSCROLL) ? UINT(SIF_DISABLENOSCROLL) : 0u);
        si.nMin = 0;
        // The range counts items. With 10 items and 6 visible, the maximum is 9 and the page 6, so
        // the thumb can reach 9 - 6 + 1 = 4, the same highest top that SetTop computes. When the
        // page covers the range, Windows hides the bar unless LBS_DISABLENOSCROLL keeps it
        // disabled in place.
        si.nMax = std::max<Integer>(0, lb.Count() - 1);
        si.nPage = UINT(vis);
        si.nPos = lb.top;
        SetScrollInfo(lb.wnd, SB_VERT, &si, TRUE);
    }
    if (lb.bars & WS_HSCROLL) {
        SCROLLINFO si;
        si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        si.nMin = 0;
        // Here the bar counts columns, not items or pixels: 14 items in 6 rows make 3 columns and
        // a maximum of 2. The scroll handler multiplies the thumb position by the rows to get back
        // to an item index.
        if (MultiColumn(lb)) {
            Integer rows = RowsPerColumn(lb);
            Integer cols = (lb.Count() + rows - 1) / rows;
            si.nMax = std::max<Integer>(0, cols - 1);
            si.nPage = UINT(std::max<Integer>(1, Client(lb).Width() / ColumnWidth(lb)));
            si.nPos = lb.top / rows;
        } else {
            si.nMax = std::max<Integer>(0, lb.hExtent - 1);
            si.nPage = UINT(Client(lb).Width());
            si.nPos = lb.xOffset;
        }
        SetScrollInfo(lb.wnd, SB_HORZ, &si, TRUE);
    }
}

// The way to move the view: it limits the requested top to the allowed range, repaints if it
// changed and refreshes the scroll bars. Calling it with the current top re-applies the limit
// after the count, the heights or the window size have changed.
void SetTop(ListBox& lb, Integer top)
{
    Integer maxTop = 0;
    if (MultiColumn(lb)) {
        Integer rows = RowsPerColumn(lb);
        // Rounds down to the start of a column; with 6 rows a request for 8 becomes 6. The limit
        // is the first item of the last column, 12 for 14 items.
        top = top / rows * rows;
        maxTop = std::max<Integer>(0, (lb.Count() - 1) / rows * rows);
    } else {
        // The highest top that still fills the box.
        Integer h = Client(lb).Height(), y = 0;
        // Walks back from the end while items still fit. Ten 16-pixel items in a 100-pixel box
        // stop at 4, because items 4 to 9 take 96 pixels.
        maxTop = lb.Count();
        while (maxTop > 0 && y + HeightOf(lb, maxTop - 1) <= h) {
            y += HeightOf(lb, maxTop - 1);
            --maxTop;
        }
    }
    top = std::clamp<Integer>(top, 0, std::max<Integer>(0, maxTop));
    if (top != lb.top) {
        lb.top = top;
        InvalidateRect(lb.wnd, nullptr, TRUE);
    }
    // Done even when top stays the same, since the count or page size may have changed.
    UpdateScroll(lb);
}

// Scrolls as little as possible: an item above the view becomes the first one, an item below
// becomes the last one fully shown, and a visible item causes no scrolling.
void EnsureVisible(ListBox& lb, Integer i)
{
    if (!lb.Valid(i)) return;
    if (i < lb.top) SetTop(lb, i);
    else {
        Integer vis = VisibleCount(lb);
        if (i >= lb.top + vis) {
            if (MultiColumn(lb)) {
                Integer rows = RowsPerColumn(lb);
                // Puts the item's column last in view. With 6 rows, 12 visible slots and item 20,
                // the column is 3, so the view starts at column 3 - 2 + 1 = 2, which is item 12.
                SetTop(lb, (i / rows - vis / rows + 1) * rows);
            } else {
                // Scroll so the item is the last one fully shown.
                Integer h = Client(lb).Height(), y = HeightOf(lb, i), t = i;
                while (t > 0 && y + HeightOf(lb, t - 1) <= h) {
                    --t;
                    y += HeightOf(lb, t);
                }
                SetTop(lb, t);
            }
        }
    }
}

// Indexes out of range are ignored, so callers can pass cur while it is -1.
void InvalidateItem(ListBox& lb, Integer i)
{
    if (!lb.Valid(i)) return;
    TRect r = ItemRect(lb, i);
    InvalidateRect(lb.wnd, &r, TRUE);
}

// Asks the owner for the height of one item in a variable-height list. The item must already be in
// the vector, because its data goes into the message.
void Measure(ListBox& lb, Integer i)
{
    if (!lb.Variable()) return;
    MEASUREITEMSTRUCT mis;
    mis.CtlType = lb.combo ? ODT_COMBOBOX : ODT_LISTBOX;
    mis.CtlID = UINT(GetDlgCtrlID(lb.combo ? lb.combo : lb.wnd));
    mis.itemID = UINT(i);
    // The shared height is filled in beforehand, so it stands if the owner leaves the field alone.
    mis.itemHeight = UINT(lb.itemHeight);
    mis.itemData = lb.items[size_t(i)].data;
    HWND owner = Owner(lb);
    if (owner) SendMessage(owner, WM_MEASUREITEM, mis.CtlID, reinterpret_cast<LPARAM>(&mis));
    lb.items[size_t(i)].height = Integer(mis.itemHeight);
}

// Tells the owner that an item is going away so it can release what the data refers to. It must
// run while the item is still in the vector, and items whose data is 0 are passed over.
void DeleteNotify(ListBox& lb, Integer i)
{
    const Item& it = lb.items[size_t(i)];
    if (!it.data) return;
    DELETEITEMSTRUCT dis;
    dis.CtlType = lb.combo ? ODT_COMBOBOX : ODT_LISTBOX;
    dis.CtlID = UINT(GetDlgCtrlID(lb.combo ? lb.combo : lb.wnd));
    dis.itemID = UINT(i);
    dis.hwndItem = lb.combo ? lb.combo : lb.wnd;
    dis.itemData = it.data;
    HWND owner = Owner(lb);
    if (owner) SendMessage(owner, WM_DELETEITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
}

// Copies every text into the form FindListString takes, so one search costs time in proportion to
// the whole list.
std::vector<String> Texts(const ListBox& lb)
{
    std::vector<String> t;
    t.reserve(lb.items.size());
    for (const Item& it : lb.items) t.push_back(it.text);
    return t;
}

// Adds an item at the given index and returns where it went; a negative index or one past the end
// appends. It sends no selection notice.
Integer Insert(ListBox& lb, Integer at, LPARAM lp)
{
    Item it;
    if (lb.HasStrings()) it.text = lp ? reinterpret_cast<const char*>(lp) : "";
    else it.data = uintptr_t(lp);
    if (at < 0 || at > lb.Count()) at = lb.Count();
    lb.items.insert(lb.items.begin() + at, std::move(it));
    // Keeps the same item selected: with cur at 3, an insert at 2 moves it to 4. When nothing is
    // selected, cur is -1 and stays below any position.
    if (lb.cur >= at) ++lb.cur;
    // The count already includes the new item, so the first item of an empty list leaves the caret
    // at 0 instead of pushing it to 1.
    if (lb.caret >= at && lb.Count() > 1) ++lb.caret;
    // Comes after the insertion because it reads the stored item, and before UpdateScroll because
    // the page size depends on the new height.
    Measure(lb, at);
    InvalidateRect(lb.wnd, nullptr, TRUE);
    UpdateScroll(lb);
    return at;
}

// A binary search, so the items must already be in AnsiCompareText order; LB_INSERTSTRING does not
// keep that order. A text equal to existing ones goes after them: "b" into a, b, c gives position
// 2.
Integer SortedPosition(const ListBox& lb, const String& s)
{
    auto it = std::upper_bound(lb.items.begin(), lb.items.end(), s,
                               [](const String& v, const Item& item) { return AnsiCompareText(v, item.text) < 0; });
    return Integer(it - lb.items.begin());
}

void ResetContent(ListBox& lb)
{
    // The owner is told about each item before the vector is cleared, since the notices read the
    // items.
    for (Integer i = 0; i < lb.Count(); ++i) DeleteNotify(lb, i);
    lb.items.clear();
    lb.cur = -1;
    lb.caret = 0;
    lb.anchor = 0;
    lb.top = 0;
    lb.xOffset = 0;
    InvalidateRect(lb.wnd, nullptr, TRUE);
    UpdateScroll(lb);
}

// Both the old and the new row are repainted, because the focus rectangle leaves one and appears
// on the other.
void SetCaret(ListBox& lb, Integer i)
{
    if (i == lb.caret) return;
    InvalidateItem(lb, lb.caret);
    lb.caret = i;
    InvalidateItem(lb, lb.caret);
}

// Selects i as the single selection (or the only selected item of a multiple list).
void SelectOnly(ListBox& lb, Integer i)
{
    // Passing -1 clears the selection in either mode and leaves the caret where it is. Only rows
    // whose state changes are repainted, which keeps mouse tracking from flickering. No notice is
    // sent here; that is up to the caller.
    if (lb.Multi()) {
        for (Integer k = 0; k < lb.Count(); ++k) {
            bool want = k == i;
            if (lb.items[size_t(k)].sel != want) {
                lb.items[size_t(k)].sel = want;
                InvalidateItem(lb, k);
            }
        }
    } else {
        if (lb.cur != i) {
            InvalidateItem(lb, lb.cur);
            lb.cur = i;
            InvalidateItem(lb, lb.cur);
        }
    }
    if (lb.Valid(i)) SetCaret(lb, i);
}

// The ends may come in either order. Items outside the range are cleared when only is set and
// otherwise keep their state: with item 7 selected, a range of 5 to 2 without only leaves 2 to 5
// and 7 selected.
void SelectRange(ListBox& lb, Integer a, Integer b, bool on, bool only)
{
    if (a > b) std::swap(a, b);
    for (Integer k = 0; k < lb.Count(); ++k) {
        bool in = k >= a && k <= b;
        bool want = in ? on : (only ? false : lb.items[size_t(k)].sel);
        if (lb.items[size_t(k)].sel != want) {
            lb.items[size_t(k)].sel = want;
            InvalidateItem(lb, k);
        }
    }
}

// A keyboard or type-ahead move to item i.
void MoveTo(ListBox& lb, Integer i, bool shift, bool ctrl)
{
    if (lb.Count() == 0) return;
    // Clamping lets callers pass a step past either end, such as the current index plus a page.
    i = std::clamp<Integer>(i, 0, lb.Count() - 1);
    // In this style, moving and selecting are separate: the keyboard moves just the caret, and the
    // space bar toggles the item under it.
    if (lb.Style() & LBS_MULTIPLESEL) {
        SetCaret(lb, i);
        EnsureVisible(lb, i);
        return;
    }
    if (lb.Extended()) {
        // Ctrl alone moves the caret and leaves the selection. Shift selects from the anchor and
        // does not move it, so repeated Shift steps grow or shrink one range. A plain move selects
        // one item and makes it the new anchor.
        if (ctrl && !shift) {
            SetCaret(lb, i);
        } else if (shift) {
            SelectRange(lb, lb.anchor, i, true, !ctrl);
            SetCaret(lb, i);
        } else {
            SelectOnly(lb, i);
            lb.anchor = i;
        }
        EnsureVisible(lb, i);
        Notify(lb, LBN_SELCHANGE);
        return;
    }
    // Compared before SelectOnly overwrites cur. A standalone list reports real changes only,
    // while a drop-down list also reports a move that ends on the same item.
    bool changed = lb.cur != i;
    SelectOnly(lb, i);
    EnsureVisible(lb, i);
    if (changed || lb.combo) Notify(lb, LBN_SELCHANGE);
}

void TypeAhead(ListBox& lb, const String& ch)
{
    if (!lb.HasStrings() || lb.Count() == 0) return;
    Cardinal now = GetTickCount();
    // The limit runs from the previous key, not from the first one. The unsigned subtraction gives
    // the right interval even when the tick count wraps around to 0.
    bool continuing = !lb.typed.empty() && now - lb.typedAt < 1000;
    lb.typedAt = now;
    Integer from = lb.Multi() ? lb.caret : lb.cur;
    Integer found;
    // Typing "a" then "b" quickly searches for "ab" from one place earlier, so the current item
    // can still match. Typing "a" twice does not build "aa"; it starts over with "a" after the
    // current item, which steps through the items that begin with it.
    if (continuing && !(lb.typed == ch && lb.typed.size() == ch.size())) {
        lb.typed += ch;
        found = FindListString(Texts(lb), from - 1, lb.typed, false);
    } else {
        // A new search (or the same letter again) starts after the current item.
        lb.typed = ch;
        found = FindListString(Texts(lb), from, ch, false);
    }
    if (found >= 0) MoveTo(lb, found, false, false);
}

// Without LBS_NOINTEGRALHEIGHT the box shows whole items only: the height of a window
// being sized is cut to a whole number of item rows.
bool IntegralHeight(const ListBox& lb)
{
    // Variable rows have no common height to round to, and multi-column and drop-down lists are
    // left at the size they are given. The row height is 0 until WM_CREATE sets it; testing it
    // here guards the division in IntegralWindowHeight.
    DWORD s = lb.Style();
    return !(s & (LBS_NOINTEGRALHEIGHT | LBS_OWNERDRAWVARIABLE | LBS_MULTICOLUMN)) && !lb.combo && lb.itemHeight > 0;
}

// Call it only when IntegralHeight is true. Borders and scroll bars are set aside before rounding:
// a window height of 104 with 4 of border and 16-pixel rows leaves 100, which holds 6 rows, so the
// result is 96 + 4 = 100. At least one row is kept.
Integer IntegralWindowHeight(const ListBox& lb, Integer windowHeight)
{
    RECT wr, cr;
    GetWindowRect(lb.wnd, &wr);
    GetClientRect(lb.wnd, &cr);
    Integer extra = wr.Height() - cr.Height();
    Integer client = std::max<Integer>(0, windowHeight - extra);
    Integer rows = std::max<Integer>(1, client / lb.itemHeight);
    return rows * lb.itemHeight + extra;
}

// ---- painting ----------------------------------------------------------------------------

UINT ItemState(const ListBox& lb, Integer i)
{
    UINT state = 0;
    // The selection lives in the item flags or in cur depending on the mode, so drawing has to ask
    // the matching one.
    bool sel = lb.Multi() ? lb.items[size_t(i)].sel : lb.cur == i;
    if (sel) state |= ODS_SELECTED;
    if (lb.focused && lb.caret == i) state |= ODS_FOCUS;
    if (!IsWindowEnabled(lb.wnd)) state |= ODS_DISABLED;
    return state;
}

void DrawStandard(ListBox& lb, HDC dc, Integer i, const TRect& r, UINT state, HBRUSH back)
{
    // Kept to be put back at the end, so a highlighted or grey row does not pass its text colour
    // on to the next row.
    COLORREF fg = GetTextColor(dc);
    RECT rr = r;
    if (state & ODS_SELECTED) {
        HBRUSH hb = CreateSolidBrush(GetSysColor(COLOR_HIGHLIGHT));
        FillRect(dc, &rr, hb);
        DeleteObject(hb);
        SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    } else {
        if (back) FillRect(dc, &rr, back);
        if (state & ODS_DISABLED) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    }
    SetBkMode(dc, TRANSPARENT);
    const String& s = lb.items[size_t(i)].text;
    if (lb.Style() & LBS_USETABSTOPS) {
        std::vector<Integer> tabs;
        // The stops are measured from the start of the text, given as the last argument of
        // TabbedTextOut, so columns stay aligned when the list is scrolled sideways.
        for (Integer t : lb.tabs) tabs.push_back(t * 2);   // dialog units to pixels (4 per character)
        TabbedTextOut(dc, r.Left + 2, r.Top, s.data(), Integer(s.size()), Integer(tabs.size()), tabs.empty() ? nullptr : tabs.data(), r.Left + 2);
    } else {
        TextOut(dc, r.Left + 2, r.Top, s.data(), Integer(s.size()));
    }
    SetTextColor(dc, fg);
    if (state & ODS_FOCUS) DrawFocusRect(dc, &rr);
}

void Paint(ListBox& lb, HDC dc)
{
    // ControlColor lets the owner choose the background brush and text colours, so it comes before
    // any drawing.
    HBRUSH back = ControlColor(lb.wnd, dc, WM_CTLCOLORLISTBOX, Owner(lb));
    TRect c = Client(lb);
    // The whole client area is filled here because WM_ERASEBKGND does nothing.
    if (back) FillRect(dc, &c, back);
    HGDIOBJ old = SelectObject(dc, FontOrDefault(lb.font));
    for (Integer i = lb.top; i < lb.Count(); ++i) {
        TRect r = ItemRect(lb, i);
        // In one column, the first row below the box ends the loop. With several columns, a row
        // below the bottom may be followed by a visible one at the top of the next column, so only
        // passing the right edge ends it.
        if (r.Top >= c.Bottom || r.Left >= c.Right) {
            if (!MultiColumn(lb)) break;
            if (r.Left >= c.Right) break;
            continue;
        }
        UINT state = ItemState(lb, i);
        if (lb.OwnerDraw()) {
            DRAWITEMSTRUCT dis;
            dis.CtlType = lb.combo ? ODT_COMBOBOX : ODT_LISTBOX;
            dis.CtlID = UINT(GetDlgCtrlID(lb.combo ? lb.combo : lb.wnd));
            dis.itemID = UINT(i);
            dis.itemAction = ODA_DRAWENTIRE;
            dis.itemState = state;
            dis.hwndItem = lb.combo ? lb.combo : lb.wnd;
            dis.hDC = dc;
            dis.rcItem = r;
            dis.itemData = lb.items[size_t(i)].data;
            // The owner may change fonts, colours or clipping while drawing; saving and restoring
            // the DC keeps that from reaching the next item.
            Integer saved = SaveDC(dc);
            HWND owner = Owner(lb);
            if (owner) SendMessage(owner, WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
            RestoreDC(dc, saved);
        } else {
            DrawStandard(lb, dc, i, r, state, back);
        }
    }
    // An empty focused list shows the focus rectangle where the first item would be.
    if (lb.Count() == 0 && lb.focused && !lb.combo) {
        RECT r = Bounds(0, 0, c.Width(), std::max<Integer>(1, lb.itemHeight));
        DrawFocusRect(dc, &r);
    }
    SelectObject(dc, old);
}

// ---- input ------------------------------------------------------------------------------

void KeyDown(ListBox& lb, Word vk)
{
    bool shift = GetKeyState(VK_SHIFT) < 0, ctrl = GetKeyState(VK_CONTROL) < 0;
    // With LBS_WANTKEYBOARDINPUT the owner sees the key first. An answer of -2 means it did all
    // the work, 0 or more names the item to move to, and -1 asks for the normal handling below.
    if ((lb.Style() & LBS_WANTKEYBOARDINPUT) && !lb.combo) {
        HWND owner = Owner(lb);
        LRESULT r = owner ? SendMessage(owner, WM_VKEYTOITEM, MAKEWPARAM(vk, Word(lb.caret)), reinterpret_cast<LPARAM>(lb.wnd)) : -1;
        if (r == -2) return;
        if (r >= 0) {
            MoveTo(lb, Integer(r), false, false);
            return;
        }
    }
    // Moves start at the caret in multi-selection lists and at the selected item otherwise. With
    // nothing selected the start is -1, so Down reaches item 0, and the upward keys go to 0
    // explicitly.
    Integer from = lb.Multi() ? lb.caret : (lb.cur < 0 ? -1 : lb.cur);
    Integer vis = VisibleCount(lb);
    // Left and Right cross one column in a multi-column list; in a plain list they step by one
    // item like Up and Down.
    Integer rows = MultiColumn(lb) ? RowsPerColumn(lb) : 1;
    switch (vk) {
    case VK_UP: MoveTo(lb, from < 0 ? 0 : from - 1, shift, ctrl); break;
    case VK_DOWN: MoveTo(lb, from + 1, shift, ctrl); break;
    case VK_LEFT: MoveTo(lb, from < 0 ? 0 : from - rows, shift, ctrl); break;
    case VK_RIGHT: MoveTo(lb, from + rows, shift, ctrl); break;
    // A page is one item less than what is visible, so with 6 visible the move is 5 and one row
    // remains for orientation.
    case VK_PRIOR: MoveTo(lb, from < 0 ? 0 : from - std::max<Integer>(1, vis - 1), shift, ctrl); break;
    case VK_NEXT: MoveTo(lb, from + std::max<Integer>(1, vis - 1), shift, ctrl); break;
    case VK_HOME: MoveTo(lb, 0, shift, ctrl); break;
    case VK_END: MoveTo(lb, lb.Count() - 1, shift, ctrl); break;
    case VK_SPACE:
        if (lb.Valid(lb.caret) && lb.Multi()) {
            // Toggles the caret item in a multiple list, or in an extended list with Ctrl; an
            // extended list without Ctrl makes it the only selected item.
            if (lb.Style() & LBS_MULTIPLESEL || ctrl) {
                lb.items[size_t(lb.caret)].sel = !lb.items[size_t(lb.caret)].sel;
            } else {
                SelectOnly(lb, lb.caret);
            }
            lb.anchor = lb.caret;
            InvalidateItem(lb, lb.caret);
            Notify(lb, LBN_SELCHANGE);
        }
        break;
    default:
        break;
    }
}

// Applies a press (down) or a drag step (not down) to the item, following the list's selection
// style.
void MouseSelect(ListBox& lb, Integer i, WPARAM keys, bool down)
{
    if (!lb.Valid(i)) return;
    if (lb.Style() & LBS_MULTIPLESEL) {
        // Toggling happens on the press alone; otherwise every mouse move would flip the item
        // again.
        if (down) {
            lb.items[size_t(i)].sel = !lb.items[size_t(i)].sel;
            InvalidateItem(lb, i);
            SetCaret(lb, i);
            Notify(lb, LBN_SELCHANGE);
        }
        return;
    }
    if (lb.Extended()) {
        bool shift = keys & MK_SHIFT, ctrl = keys & MK_CONTROL;
        // A Ctrl press toggles one item and anchors there. A Shift press or a drag selects from
        // the anchor to the item, and holding Ctrl keeps the other selections. A plain press
        // selects one item and sets the anchor.
        if (down && ctrl && !shift) {
            lb.items[size_t(i)].sel = !lb.items[size_t(i)].sel;
            InvalidateItem(lb, i);
            lb.anchor = i;
            SetCaret(lb, i);
        } else if (shift || !down) {
            SelectRange(lb, lb.anchor, i, true, !ctrl);
            SetCaret(lb, i);
        } else {
            SelectOnly(lb, i);
            lb.anchor = i;
        }
        Notify(lb, LBN_SELCHANGE);
        return;
    }
    bool changed = lb.cur != i;
    SelectOnly(lb, i);
    if (changed && !lb.combo) Notify(lb, LBN_SELCHANGE);
}

// Returns the length without the closing zero, so the buffer must hold one char more than
// LB_GETTEXTLEN reports. A null buffer just gets the length. Lists without strings copy the data
// value and return its size.
LRESULT CopyText(const ListBox& lb, Integer i, LPARAM lp)
{
    if (!lb.Valid(i)) return LB_ERR;
    if (!lb.HasStrings()) {
        if (lp) *reinterpret_cast<uintptr_t*>(lp) = lb.items[size_t(i)].data;
        return sizeof(uintptr_t);
    }
    const String& s = lb.items[size_t(i)].text;
    if (lp) {
        char* buf = reinterpret_cast<char*>(lp);
        std::copy(s.begin(), s.end(), buf);
        buf[s.size()] = 0;
    }
    return LRESULT(s.size());
}

LRESULT ListProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp)
{
    // The state must exist before the creation messages that follow, such as WM_CREATE, look it
    // up.
    if (msg == WM_NCCREATE) {
        auto lb = std::make_unique<ListBox>();
        lb->wnd = wnd;
        // A combo box passes itself as the creation parameter of its drop-down list.
        auto* cs = reinterpret_cast<CREATESTRUCT*>(lp);
        // The class name is checked because a plain LISTBOX may be created with a parameter that
        // is not a window handle.
        if (cs && cs->lpCreateParams && cs->lpszClass && String(cs->lpszClass) == "ComboLBox")
            lb->combo = static_cast<HWND>(cs->lpCreateParams);
        if (cs) lb->bars = DWORD(cs->style) & (WS_VSCROLL | WS_HSCROLL);
        Lists()[wnd] = std::move(lb);
        return DefWindowProc(wnd, msg, wp, lp);
    }
    ListBox* lp_ = ListOf(wnd);
    // Messages that arrive before WM_NCCREATE or after the state is erased have nothing to work on
    // and get default handling.
    if (!lp_) return DefWindowProc(wnd, msg, wp, lp);
    ListBox& lb = *lp_;
    switch (msg) {
    case WM_CREATE: {
        // The row height comes first: the scroll page and the rounding of the window height both
        // use it.
        lb.itemHeight = DefaultItemHeight(lb);
        // Fixed owner-drawn items ask their height once.
        if ((lb.Style() & LBS_OWNERDRAWFIXED) && !lb.combo) {
            MEASUREITEMSTRUCT mis;
            mis.CtlType = lb.combo ? ODT_COMBOBOX : ODT_LISTBOX;
            mis.CtlID = UINT(GetDlgCtrlID(wnd));
            mis.itemID = 0;
            mis.itemHeight = UINT(lb.itemHeight);
            HWND owner = GetParent(wnd);
            if (owner) SendMessage(owner, WM_MEASUREITEM, mis.CtlID, reinterpret_cast<LPARAM>(&mis));
            lb.itemHeight = Integer(mis.itemHeight);
        }
        UpdateScroll(lb);
        if (IntegralHeight(lb)) {
            RECT wr;
            GetWindowRect(wnd, &wr);
            Integer h = IntegralWindowHeight(lb, wr.Height());
            // The height is already rounded, so SWP_NOSENDCHANGING skips the WM_WINDOWPOSCHANGING
            // step that would compute it again.
            if (h != wr.Height())
                SetWindowPos(wnd, nullptr, 0, 0, wr.Width(), h, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOSENDCHANGING);
        }
        return 0;
    }
    case WM_WINDOWPOSCHANGING: {
        auto* pos = reinterpret_cast<WINDOWPOS*>(lp);
        // The requested height is corrected inside the structure before the size takes effect, so
        // the window goes straight to a whole number of rows.
        if (pos && !(pos->flags & SWP_NOSIZE) && IntegralHeight(lb)) pos->cy = IntegralWindowHeight(lb, pos->cy);
        return DefWindowProc(wnd, msg, wp, lp);
    }
    case WM_NCDESTROY: {
        // The items are reported while the state still exists. The erase comes last and ends lb,
        // so nothing after it may use the reference.
        for (Integer i = 0; i < lb.Count(); ++i) DeleteNotify(lb, i);
        LRESULT r = DefWindowProc(wnd, msg, wp, lp);
        Lists().erase(wnd);
        return r;
    }
    case WM_SETFONT: {
        bool custom = lb.OwnerDraw();
        lb.font = reinterpret_cast<HFONT>(wp);
        // Owner-drawn lists keep the height that was measured or set; for the others the new font
        // decides it.
        if (!custom) lb.itemHeight = DefaultItemHeight(lb);
        UpdateScroll(lb);
        if (lp) InvalidateRect(wnd, nullptr, TRUE);
        return 0;
    }
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(lb.font);
    case WM_SIZE:
        // A taller box lowers the highest allowed top, so the current one has to be limited again.
        SetTop(lb, lb.top);
        UpdateScroll(lb);
        InvalidateRect(wnd, nullptr, TRUE);
        return 0;
    case WM_ERASEBKGND:
        // Claims the erase as done, because Paint fills the background itself and a separate erase
        // would flicker.
        return 1;
    case WM_PAINT:
        return PaintMessage(wnd, wp, [&](HDC dc) { Paint(lb, dc); });
    case WM_PRINTCLIENT:
        Paint(lb, reinterpret_cast<HDC>(wp));
        return 0;
    case WM_ENABLE:
        InvalidateRect(wnd, nullptr, TRUE);
        return 0;
    case WM_SETFOCUS:
        lb.focused = true;
        InvalidateItem(lb, lb.caret);
        // An empty list has no row to invalidate, yet Paint draws a focus rectangle in it, so the
        // whole window is repainted.
        if (lb.Count() == 0) InvalidateRect(wnd, nullptr, TRUE);
        Notify(lb, LBN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        lb.focused = false;
        InvalidateItem(lb, lb.caret);
        if (lb.Count() == 0) InvalidateRect(wnd, nullptr, TRUE);
        Notify(lb, LBN_KILLFOCUS);
        return 0;
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_KEYDOWN:
        KeyDown(lb, Word(wp));
        return 0;
    case WM_CHAR: {
        Byte ch = Byte(wp);
        // Without texts there is nothing to search, so the owner is asked which item the character
        // stands for; a negative answer moves nothing.
        if ((lb.Style() & LBS_WANTKEYBOARDINPUT) && !lb.HasStrings() && !lb.combo) {
            HWND owner = Owner(lb);
            LRESULT r = owner ? SendMessage(owner, WM_CHARTOITEM, MAKEWPARAM(ch, Word(lb.caret)), reinterpret_cast<LPARAM>(wnd)) : -1;
            if (r >= 0) MoveTo(lb, Integer(r), false, false);
            return 0;
        }
        // Handled before the filters below, so the second byte is joined to the first and not
        // judged as a character of its own.
        if (lb.pendingLead) {
            String s{lb.pendingLead, char(ch)};
            lb.pendingLead = 0;
            TypeAhead(lb, s);
            return 0;
        }
        // KeyDown already used the space bar to change the selection, so it must not also start a
        // search.
        if (ch == ' ' && lb.Multi()) return 0;
        if (ch < 32) return 0;
        if (IsDBCSLeadByte(ch)) {
            lb.pendingLead = char(ch);
            return 0;
        }
        TypeAhead(lb, String(1, char(ch)));
        return 0;
    }
    case WM_LBUTTONDOWN: {
        TPoint p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
        if (lb.combo) {
            RECT wr;
            GetWindowRect(wnd, &wr);
            POINT sp = p;
            ClientToScreen(wnd, &sp);
            // A press beyond the list window reaches it through mouse capture, and it closes the
            // drop-down without choosing.
            if (!PtInRect(wr, sp)) {
                SendMessage(lb.combo, CBX_LISTCANCEL, 0, 0);
                return 0;
            }
            TRect c = Client(lb);
            if (!PtInRect(c, p)) {
                // On the list's own scroll bar.
                ReleaseCapture();
                // The scroll bar needs the mouse for itself, so the capture is given up first. It
                // is taken back only if the list still exists and is visible once the scrolling
                // ends.
                DefWindowProc(wnd, WM_NCLBUTTONDOWN, HTVSCROLL, PointToLParam(sp.X, sp.Y));
                if (ListOf(wnd) && IsWindowVisible(wnd)) SetCapture(wnd);
                return 0;
            }
            lb.tracking = true;
            bool outside = false;
            Integer i = ItemFromPoint(lb, p, outside);
            if (!outside) SelectOnly(lb, i);
            return 0;
        }
        if (GetFocus() != wnd) SetFocus(wnd);
        // SetFocus runs focus handlers, which may destroy the list, so its state is looked up
        // again before use.
        if (!ListOf(wnd)) return 0;
        bool outside = false;
        Integer i = ItemFromPoint(lb, p, outside);
        if (!outside) {
            MouseSelect(lb, i, wp, true);
            lb.tracking = true;
            // Capture keeps the moves coming when a drag leaves the box, which scrolling during
            // selection relies on.
            SetCapture(wnd);
        }
        return 0;
    }
    case WM_MOUSEMOVE: {
        TPoint p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
        bool outside = false;
        Integer i = ItemFromPoint(lb, p, outside);
        if (lb.combo) {
            // In a drop-down list the selection follows the pointer with no button held and no
            // notice sent; the choice is made on release.
            if (PtInRect(Client(lb), p) && lb.Valid(i)) SelectOnly(lb, i);
            return 0;
        }
        if (lb.tracking && !(lb.Style() & LBS_MULTIPLESEL)) {
            // Past an edge, ItemFromPoint names an item beyond the view, and showing it scrolls
            // the list during the drag.
            if (p.Y < 0 || p.Y >= Client(lb).Height()) EnsureVisible(lb, i);
            // Acts only when the pointer reaches another item, so small moves within one row do
            // not repeat the selection and its notice.
            if (lb.Valid(i) && i != (lb.Extended() ? lb.caret : lb.cur)) MouseSelect(lb, i, wp, false);
        }
        return 0;
    }
    case WM_LBUTTONUP: {
        if (lb.combo) {
            TPoint p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
            bool outside = false;
            Integer i = ItemFromPoint(lb, p, outside);
            // A pick needs both the press and the release in the list, so releasing the button
            // that opened the drop-down chooses nothing.
            if (lb.tracking && !outside && PtInRect(Client(lb), p)) {
                lb.tracking = false;
                SendMessage(lb.combo, CBX_LISTPICK, WPARAM(i), 0);
            }
            lb.tracking = false;
            return 0;
        }
        if (lb.tracking) {
            lb.tracking = false;
            if (GetCapture() == wnd) ReleaseCapture();
        }
        return 0;
    }
    case WM_LBUTTONDBLCLK:
        if (lb.combo) return ListProc(wnd, WM_LBUTTONDOWN, wp, lp);
        // Windows replaces the second press of a double click with this message, so it has to do
        // the work of a press as well. That may destroy the list, hence the fresh lookup before
        // the notice.
        ListProc(wnd, WM_LBUTTONDOWN, wp, lp);
        if (ListOf(wnd)) Notify(*ListOf(wnd), LBN_DBLCLK);
        return 0;
    case WM_CAPTURECHANGED:
        lb.tracking = false;
        return 0;
    case WM_MOUSEWHEEL: {
        UINT lines = 3;
        SystemParametersInfo(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
        // One wheel notch forward is a delta of 120, which with 3 lines gives -3, so the list
        // moves up three items.
        Integer d = -GET_WHEEL_DELTA_WPARAM(wp) / WHEEL_DELTA * Integer(lines);
        SetTop(lb, lb.top + d);
        return 0;
    }
    case WM_VSCROLL:
    case WM_HSCROLL: {
        bool vert = msg == WM_VSCROLL && !MultiColumn(lb);
        SCROLLINFO si;
        // SIF_ALL includes the live thumb position as a full integer, while the message itself
        // carries only 16 bits of it.
        si.fMask = SIF_ALL;
        GetScrollInfo(wnd, msg == WM_VSCROLL ? SB_VERT : SB_HORZ, &si);
        // Sideways scrolling of a single-column list works in pixels and changes xOffset; every
        // other case below moves top by items.
        if (!vert && !MultiColumn(lb)) {
            Integer pos = lb.xOffset;
            switch (LOWORD(wp)) {
            case SB_LINELEFT: pos -= 8; break;
            case SB_LINERIGHT: pos += 8; break;
            case SB_PAGELEFT: pos -= Client(lb).Width(); break;
            case SB_PAGERIGHT: pos += Client(lb).Width(); break;
            case SB_THUMBTRACK: case SB_THUMBPOSITION: pos = si.nTrackPos; break;
            default: return 0;
            }
            lb.xOffset = std::clamp<Integer>(pos, 0, std::max<Integer>(0, lb.hExtent - Client(lb).Width()));
            UpdateScroll(lb);
            InvalidateRect(wnd, nullptr, TRUE);
            return 0;
        }
        // In a multi-column list a step is a whole column. With 12 visible slots and 6 rows, a
        // page moves 12 - 6 = 6 items, so one column stays in view.
        Integer unit = MultiColumn(lb) ? RowsPerColumn(lb) : 1;
        Integer pos = lb.top;
        Integer vis = VisibleCount(lb);
        switch (LOWORD(wp)) {
        case SB_LINEUP: pos -= unit; break;
        case SB_LINEDOWN: pos += unit; break;
        case SB_PAGEUP: pos -= std::max<Integer>(unit, vis - unit); break;
        case SB_PAGEDOWN: pos += std::max<Integer>(unit, vis - unit); break;
        case SB_THUMBTRACK: case SB_THUMBPOSITION: pos = si.nTrackPos * unit; break;
        case SB_TOP: pos = 0; break;
        // Deliberately past the end; SetTop cuts it to the highest allowed top.
        case SB_BOTTOM: pos = lb.Count(); break;
        default: return 0;
        }
        SetTop(lb, pos);
        return 0;
    }

    // ---- the LB_* messages ----
    case LB_ADDSTRING: {
        Integer at = lb.Count();
        if ((lb.Style() & LBS_SORT) && lb.HasStrings()) at = SortedPosition(lb, lp ? reinterpret_cast<const char*>(lp) : "");
        return Insert(lb, at, lp);
    }
    case LB_INSERTSTRING: {
        Integer at = Integer(intptr_t(wp));
        if (at > lb.Count()) return LB_ERR;
        return Insert(lb, at, lp);
    }
    case LB_DELETESTRING: {
        Integer i = Integer(wp);
        if (!lb.Valid(i)) return LB_ERR;
        // The owner's notice has to come before the erase, while the index still refers to this
        // item.
        DeleteNotify(lb, i);
        lb.items.erase(lb.items.begin() + i);
        // Deleting the selected item leaves no selection, and deleting one before it shifts the
        // index: removing item 2 turns a cur of 4 into 3.
        if (lb.cur == i) lb.cur = -1;
        else if (lb.cur > i) --lb.cur;
        if (lb.caret >= lb.Count()) lb.caret = std::max<Integer>(0, lb.Count() - 1);
        else if (lb.caret > i) --lb.caret;
        SetTop(lb, lb.top);
        InvalidateRect(wnd, nullptr, TRUE);
        UpdateScroll(lb);
        return lb.Count();
    }
    case LB_RESETCONTENT:
        ResetContent(lb);
        return 0;
    case LB_GETCOUNT:
        return lb.Count();
    case LB_SETCOUNT: {
        // Only LBS_NODATA lists accept a bare count. All entries are replaced by blank ones, which
        // also clears their selection flags.
        if (!lb.NoData()) return LB_ERR;
        lb.items.assign(size_t(std::max<Integer>(0, Integer(wp))), Item{});
        if (lb.cur >= lb.Count()) lb.cur = -1;
        SetTop(lb, lb.top);
        InvalidateRect(wnd, nullptr, TRUE);
        UpdateScroll(lb);
        return 0;
    }
    case LB_GETCURSEL:
        if (lb.Multi()) return lb.Count() ? lb.caret : LB_ERR;
        return lb.cur;
    case LB_SETCURSEL: {
        if (lb.Multi()) return LB_ERR;
        Integer i = Integer(intptr_t(wp));
        // An index such as -1 clears the selection, and the call returns LB_ERR although the
        // clearing was done.
        if (!lb.Valid(i)) {
            SelectOnly(lb, -1);
            return LB_ERR;
        }
        SelectOnly(lb, i);
        EnsureVisible(lb, i);
        return i;
    }
    case LB_GETSEL: {
        Integer i = Integer(wp);
        if (!lb.Valid(i)) return LB_ERR;
        return lb.Multi() ? lb.items[size_t(i)].sel : lb.cur == i;
    }
    case LB_SETSEL: {
        if (!lb.Multi()) return LB_ERR;
        Integer i = Integer(lp);
        // The index is in lp and the new state in wp; -1 applies the state to the whole list. As
        // with the other selection messages, the owner is not notified.
        if (i == -1) {
            for (Integer k = 0; k < lb.Count(); ++k) lb.items[size_t(k)].sel = wp != 0;
            InvalidateRect(wnd, nullptr, TRUE);
            return 0;
        }
        if (!lb.Valid(i)) return LB_ERR;
        lb.items[size_t(i)].sel = wp != 0;
        InvalidateItem(lb, i);
        return 0;
    }
    case LB_GETSELCOUNT: {
        if (!lb.Multi()) return LB_ERR;
        return std::count_if(lb.items.begin(), lb.items.end(), [](const Item& it) { return it.sel; });
    }
    case LB_GETSELITEMS: {
        if (!lb.Multi()) return LB_ERR;
        auto* out = reinterpret_cast<Integer*>(lp);
        Integer n = 0;
        // wp is the room in the caller's array, so the loop stops when that is full, even if more
        // items are selected.
        for (Integer k = 0; k < lb.Count() && n < Integer(wp); ++k)
            if (lb.items[size_t(k)].sel) {
                if (out) out[n] = k;
                ++n;
            }
        return n;
    }
    case LB_SELITEMRANGE:
    case LB_SELITEMRANGEEX: {
        if (!lb.Multi()) return LB_ERR;
        Integer a, b;
        bool on = true;
        if (msg == LB_SELITEMRANGE) {
            on = wp != 0;
            a = LOWORD(uintptr_t(lp));
            b = HIWORD(uintptr_t(lp));
        } else {
            a = Integer(wp);
            b = Integer(lp);
            // The extended form has no on/off flag; the order of the ends carries it. 2 to 5
            // selects those items, 5 to 2 deselects the same ones.
            if (b < a) {
                on = false;
                std::swap(a, b);
            }
        }
        a = std::max<Integer>(a, 0);
        b = std::min<Integer>(b, lb.Count() - 1);
        for (Integer k = a; k <= b; ++k) lb.items[size_t(k)].sel = on;
        InvalidateRect(wnd, nullptr, TRUE);
        return 0;
    }
    case LB_SETANCHORINDEX:
        if (!lb.Valid(Integer(wp))) return LB_ERR;
        lb.anchor = Integer(wp);
        return 0;
    case LB_GETANCHORINDEX:
        return lb.anchor;
    case LB_SETCARETINDEX: {
        Integer i = Integer(wp);
        if (!lb.Valid(i)) return LB_ERR;
        SetCaret(lb, i);
        if (!lp) EnsureVisible(lb, i);
        return 0;
    }
    case LB_GETCARETINDEX:
        return lb.Count() ? lb.caret : (lb.Multi() ? 0 : LB_ERR);
    case LB_GETTEXT:
        return CopyText(lb, Integer(wp), lp);
    case LB_GETTEXTLEN: {
        Integer i = Integer(wp);
        if (!lb.Valid(i)) return LB_ERR;
        return lb.HasStrings() ? LRESULT(lb.items[size_t(i)].text.size()) : LRESULT(sizeof(uintptr_t));
    }
    case LB_FINDSTRING:
    case LB_FINDSTRINGEXACT:
    case LB_SELECTSTRING: {
        String s = lp ? reinterpret_cast<const char*>(lp) : "";
        Integer i;
        if (lb.HasStrings()) i = FindListString(Texts(lb), Integer(intptr_t(wp)), s, msg == LB_FINDSTRINGEXACT);
        else {
            i = -1;
            Integer start = Integer(intptr_t(wp)), n = lb.Count();
            if (start < 0 || start >= n) start = -1;
            // Looks at each item once, starting after the given index and wrapping. With 5 items
            // and a start of 3 the order is 4, 0, 1, 2, 3; a start of -1 goes from 0 to 4.
            for (Integer k = 1; k <= n && i < 0; ++k)
                if (lb.items[size_t((start + k) % n)].data == uintptr_t(lp)) i = (start + k) % n;
        }
        if (i >= 0 && msg == LB_SELECTSTRING) {
            if (lb.Multi()) SetCaret(lb, i);
            else SelectOnly(lb, i);
            EnsureVisible(lb, i);
        }
        return i;
    }
    case LB_GETTOPINDEX:
        return lb.top;
    case LB_SETTOPINDEX:
        if (Integer(wp) > 0 && !lb.Valid(Integer(wp))) return LB_ERR;
        SetTop(lb, Integer(wp));
        return 0;
    case LB_GETITEMRECT: {
        Integer i = Integer(wp);
        // Item 0 of an empty list is accepted, so a caller can learn where the first row would be.
        if (!lb.Valid(i) && !(i == 0 && lb.Count() == 0)) return LB_ERR;
        if (lp) *reinterpret_cast<RECT*>(lp) = ItemRect(lb, i);
        return 1;
    }
    case LB_ITEMFROMPOINT: {
        bool outside = false;
        Integer i = ItemFromPoint(lb, {GET_X_LPARAM(lp), GET_Y_LPARAM(lp)}, outside);
        return LRESULT(MAKELONG(Word(i), outside ? 1 : 0));
    }
    case LB_GETITEMDATA: {
        Integer i = Integer(wp);
        if (!lb.Valid(i)) return LB_ERR;
        return LRESULT(lb.items[size_t(i)].data);
    }
    case LB_SETITEMDATA: {
        Integer i = Integer(intptr_t(wp));
        if (!lb.Valid(i)) return LB_ERR;
        lb.items[size_t(i)].data = uintptr_t(lp);
        return 0;
    }
    case LB_SETITEMHEIGHT: {
        // Accepts 1 to 255. In a variable-height list the value belongs to the item in wp;
        // otherwise it sets the shared height and wp is ignored.
        Integer h = Integer(LOWORD(uintptr_t(lp)));
        if (h <= 0 || h > 255) return LB_ERR;
        if (lb.Variable()) {
            Integer i = Integer(wp);
            if (!lb.Valid(i)) return LB_ERR;
            lb.items[size_t(i)].height = h;
        } else {
            lb.itemHeight = h;
        }
        SetTop(lb, lb.top);
        InvalidateRect(wnd, nullptr, TRUE);
        UpdateScroll(lb);
        return 0;
    }
    case LB_GETITEMHEIGHT:
        if (lb.Variable() && lb.Valid(Integer(wp))) return HeightOf(lb, Integer(wp));
        return lb.itemHeight;
    case LB_SETHORIZONTALEXTENT:
        lb.hExtent = Integer(wp);
        // If the narrower content no longer reaches the current offset, the view returns to the
        // left edge.
        if (lb.xOffset > std::max<Integer>(0, lb.hExtent - Client(lb).Width())) lb.xOffset = 0;
        UpdateScroll(lb);
        InvalidateRect(wnd, nullptr, TRUE);
        return 0;
    case LB_GETHORIZONTALEXTENT:
        return lb.hExtent;
    case LB_SETCOLUMNWIDTH:
        lb.columnWidth = Integer(wp);
        InvalidateRect(wnd, nullptr, TRUE);
        UpdateScroll(lb);
        return 0;
    case LB_SETTABSTOPS: {
        lb.tabs.clear();
        const Integer* t = reinterpret_cast<const Integer*>(lp);
        // A stop no list reaches stands where the farthest list ends.
        auto held = [](Int64 stop) { return Integer(std::clamp<Int64>(stop, 0, MaxChildReach)); };
        for (WPARAM i = 0; t && i < wp; ++i) lb.tabs.push_back(held(t[i]));
        if (wp == 1 && t) {
            // A single stop means one at every multiple: 20 gives 20, 40 and so on up to 1280. The
            // 64-bit step keeps the product from overflowing before held limits it.
            const Int64 step = t[0];
            lb.tabs.clear();
            for (Integer k = 1; k <= 64; ++k) lb.tabs.push_back(held(step * k));
        }
        InvalidateRect(wnd, nullptr, TRUE);
        return TRUE;
    }
    case LB_INITSTORAGE:
        lb.items.reserve(lb.items.size() + size_t(wp));
        return LRESULT(lb.items.capacity());
    case LB_SETLOCALE:
    case LB_GETLOCALE:
        return 0x0804;
    default:
        return DefWindowProc(wnd, msg, wp, lp);
    }
}

} // namespace

void SetComboListOwner(HWND list, HWND combo)
{
    // Links an existing list to its combo box, as WM_NCCREATE does from the creation parameter. A
    // window with no list state is ignored.
    if (ListBox* lb = ListOf(list)) lb->combo = combo;
}

void RegisterListBoxClasses()
{
    WNDCLASS wc;
    // CS_DBLCLKS is what makes Windows send WM_LBUTTONDBLCLK, which the LBN_DBLCLK notice depends
    // on. Both classes share ListProc and differ in the name and in the extra pop-up styles of the
    // drop-down list.
    wc.style = CS_DBLCLKS | CS_GLOBALCLASS;
    wc.lpfnWndProc = ListProc;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = "LISTBOX";
    RegisterClass(&wc);
    wc.style = CS_DBLCLKS | CS_GLOBALCLASS | CS_SAVEBITS | CS_DROPSHADOW;
    wc.lpszClassName = "ComboLBox";
    RegisterClass(&wc);
}

} // namespace plat

// List box and combo box controls and their item lists.
#include "platform/stdctrls/StdCtrls.h"

#include "platform/core/Exceptions.h"
#include "platform/core/Clock.h"
#include "platform/core/CodePage.h"
#include "platform/core/Strings.h"

#include <algorithm>
#include <unordered_map>

// ---- plat::ListItems --------------------------------------------------------------------------

namespace plat {

// Decides where the items are: in the window while it exists, in saved_ otherwise. The methods
// below branch on this, and WindowCreated and WindowDestroying move the items across.
bool ListItems::Live() const { return control_->HandleAllocated(); }

Integer ListItems::GetCount() const
{
    if (!Live()) return Integer(saved_.size());
    return Integer(SendMessage(control_->GetHandle(), msgs_.count, 0, 0));
}

String ListItems::Get(Integer Index) const
{
    if (!Live()) {
        if (Index < 0 || Index >= Integer(saved_.size())) Error("List index out of bounds (%d)", Index);
        return saved_[size_t(Index)].first;
    }
    HWND h = control_->GetHandle();
    LRESULT len = SendMessage(h, msgs_.getTextLen, WPARAM(Index), 0);
    if (len < 0) Error("List index out of bounds (%d)", Index);
    // Leaves room for the terminator and for the pointer-sized value that LB_GETTEXT writes for a
    // list without strings. For "abc" in a 64-bit program that is 3 + 8 + 1 = 12 bytes, cut back
    // to 3 by the resize below.
    String s(size_t(len) + sizeof(uintptr_t) + 1, '\0');
    SendMessage(h, msgs_.getText, WPARAM(Index), reinterpret_cast<LPARAM>(s.data()));
    s.resize(size_t(len));
    return s;
}

TObject* ListItems::GetObject(Integer Index) const
{
    if (!Live()) {
        if (Index < 0 || Index >= Integer(saved_.size())) Error("List index out of bounds (%d)", Index);
        return saved_[size_t(Index)].second;
    }
    LRESULT r = SendMessage(control_->GetHandle(), msgs_.getData, WPARAM(Index), 0);
    // LB_ERR and CB_ERR are both -1, so one test serves list boxes and combo boxes.
    if (r == LB_ERR) Error("List index out of bounds (%d)", Index);
    return reinterpret_cast<TObject*>(r);
}

void ListItems::PutObject(Integer Index, TObject* Obj)
{
    if (!Live()) {
        if (Index < 0 || Index >= Integer(saved_.size())) Error("List index out of bounds (%d)", Index);
        saved_[size_t(Index)].second = Obj;
        return;
    }
    SendMessage(control_->GetHandle(), msgs_.setData, WPARAM(Index), reinterpret_cast<LPARAM>(Obj));
}

// Puts the text at Index even in a sorted list, because the window's insert message does not sort
// either. An Index equal to the count appends.
void ListItems::Insert(Integer Index, const String& S)
{
    if (!Live()) {
        if (Index < 0 || Index > Integer(saved_.size())) Error("List index out of bounds (%d)", Index);
        saved_.insert(saved_.begin() + Index, {S, nullptr});
        return;
    }
    if (SendMessage(control_->GetHandle(), msgs_.insert, WPARAM(Index), reinterpret_cast<LPARAM>(S.c_str())) < 0)
        Error("List index out of bounds (%d)", Index);
}

// Returns the position the text received. Without a window a sorted list searches for the place
// itself; with one, the window's sort style decides.
Integer ListItems::Add(const String& S)
{
    if (!Live()) {
        auto at = saved_.end();
        // upper_bound places a text after its equals: adding "b" to "a", "b", "b", "c" returns 3.
        if (sorted_)
            at = std::upper_bound(saved_.begin(), saved_.end(), S,
                                  [](const String& v, const std::pair<String, TObject*>& it) { return AnsiCompareText(v, it.first) < 0; });
        // Worked out before the insert, which invalidates the iterator.
        Integer i = Integer(at - saved_.begin());
        saved_.insert(at, {S, nullptr});
        return i;
    }
    return Integer(SendMessage(control_->GetHandle(), msgs_.add, 0, reinterpret_cast<LPARAM>(S.c_str())));
}

void ListItems::Delete(Integer Index)
{
    if (!Live()) {
        if (Index < 0 || Index >= Integer(saved_.size())) Error("List index out of bounds (%d)", Index);
        saved_.erase(saved_.begin() + Index);
        return;
    }
    SendMessage(control_->GetHandle(), msgs_.remove, WPARAM(Index), 0);
}

void ListItems::Clear()
{
    saved_.clear();
    if (!Live()) return;
    // The window empties a combo box's edit field with its list; the control keeps the
    // text, so that a list filled anew stands under what was typed or loaded.
    const bool combo = msgs_.reset == CB_RESETCONTENT;
    // Has to be read before the reset message, which empties the edit field.
    const String text = combo ? control_->GetText() : String();
    SendMessage(control_->GetHandle(), msgs_.reset, 0, 0);
    if (combo) control_->SetText(text);
}

// Returns the first match or -1. Both paths compare with SameText, so the answer does not depend
// on whether the window exists.
Integer ListItems::IndexOf(const String& S) const
{
    if (!Live()) {
        for (size_t i = 0; i < saved_.size(); ++i)
            if (SameText(saved_[i].first, S)) return Integer(i);
        return -1;
    }
    // The exact search of the window ignores letter case, as the framework's lists do.
    Integer n = GetCount();
    for (Integer i = 0; i < n; ++i)
        if (SameText(Get(i), S)) return i;
    return -1;
}

// With a window just the flag changes here. The owning control then rebuilds its window with the
// sort style, and WindowCreated adds the items through it. The stable sort keeps equal texts in
// their order.
void ListItems::SetSorted(bool Value)
{
    sorted_ = Value;
    if (Value && !Live())
        std::stable_sort(saved_.begin(), saved_.end(),
                         [](const auto& a, const auto& b) { return AnsiCompareText(a.first, b.first) < 0; });
}

// Stops painting during a batch of changes. Refresh at the end is needed because nothing was drawn
// in between.
void ListItems::SetUpdateState(bool Updating)
{
    if (!Live()) return;
    SendMessage(control_->GetHandle(), WM_SETREDRAW, !Updating, 0);
    if (!Updating) control_->Refresh();
}

// Hands the saved items to a new window. They are moved out first, so saved_ is empty while the
// window holds the items.
void ListItems::WindowCreated()
{
    HWND h = control_->GetHandle();
    auto saved = std::move(saved_);
    saved_.clear();
    for (auto& [text, obj] : saved) {
        LRESULT i = SendMessage(h, msgs_.add, 0, reinterpret_cast<LPARAM>(text.c_str()));
        // Uses the index the window returned, not a running count, since a sorting window may
        // place the text elsewhere.
        if (i >= 0 && obj) SendMessage(h, msgs_.setData, WPARAM(i), reinterpret_cast<LPARAM>(obj));
    }
}

// Must run while the window still exists, as Get and GetObject read from it. The items gather in a
// local vector, so an exception on the way leaves saved_ as it was.
void ListItems::WindowDestroying()
{
    std::vector<std::pair<String, TObject*>> items;
    Integer n = GetCount();
    for (Integer i = 0; i < n; ++i) items.push_back({Get(i), GetObject(i)});
    saved_ = std::move(items);
}

} // namespace plat

// ---- TCustomListBox ---------------------------------------------------------------------------

namespace {
// Filled by position, so both tables must name the operations in the same order. ListItems::Clear
// also recognises a combo box by its reset message.
const plat::ListItems::Messages ListBoxMessages{LB_ADDSTRING, LB_INSERTSTRING, LB_DELETESTRING, LB_RESETCONTENT,
                                                LB_GETCOUNT, LB_GETTEXT, LB_GETTEXTLEN, LB_GETITEMDATA, LB_SETITEMDATA};
const plat::ListItems::Messages ComboBoxMessages{CB_ADDSTRING, CB_INSERTSTRING, CB_DELETESTRING, CB_RESETCONTENT,
                                                 CB_GETCOUNT, CB_GETLBTEXT, CB_GETLBTEXTLEN, CB_GETITEMDATA, CB_SETITEMDATA};

[[noreturn]] void IndexError(Integer Index)
{
    throw EListError("List index out of bounds (" + IntToStr(Index) + ")");
}

// Paints one owner-drawn item of a list box or combo box: the canvas on the item's DC with
// the control's font and brush (selection colours for a selected item), the control's
// DrawItem for a real item, a plain fill for the empty slot, and the focus rectangle.
template <class DrawFn>
void PaintOwnerDrawnItem(TCanvas* canvas, TFont* font, TBrush* brush, TWMDrawItem& Message, DrawFn drawItem)
{
    DRAWITEMSTRUCT* dis = Message.DrawItemStruct;
    TOwnerDrawState state = OwnerDrawStateOf(dis->itemState);
    canvas->SetHandle(dis->hDC);
    canvas->SetFont(font);
    canvas->SetBrush(brush);
    // The empty slot has an itemID with all bits set, which becomes -1 here and leads to the plain
    // fill.
    Integer index = Integer(dis->itemID);
    if (index >= 0 && state.Contains(odSelected)) {
        // Comes after the control's own brush and font are set, because setting those later would
        // replace the selection colours.
        canvas->GetBrush()->SetColor(clHighlight);
        canvas->GetFont()->SetColor(clHighlightText);
    }
    if (index >= 0) drawItem(index, dis->rcItem, state);
    else canvas->FillRect(dis->rcItem);
    // Drawn last, since the item's fill would cover it.
    if (state.Contains(odFocused)) DrawFocusRect(dis->hDC, &dis->rcItem);
    // The DC is lent for this message, so the canvas must not keep it afterwards.
    canvas->SetHandle(nullptr);
    Message.Result = 1;
}
} // namespace

TCustomListBox::TCustomListBox(TComponent* AOwner) : TWinControl(AOwner)
{
    // Clicks come from the list's selection notifications, not from the mouse.
    controlStyle_ = TControlStyle{csSetCaption, csDoubleClicks, csOpaque};
    SetBounds(0, 0, 121, 97);
    SetTabStop(true);
    SetParentColor(false);
    SetColor(clWindow);
    items_ = std::make_unique<plat::ListItems>(this, ListBoxMessages);
    canvas_ = std::make_unique<TControlCanvas>();
    canvas_->SetControl(this);
}

TCustomListBox::~TCustomListBox()
{
    // Done here rather than left to the base destructor: DestroyWnd is virtual and uses items_,
    // and by then both this class's override and its members would be gone.
    if (HandleAllocated()) DestroyHandle();
    canvas_.reset();
}

void TCustomListBox::CreateParams(TCreateParams& Params)
{
    TWinControl::CreateParams(Params);
    CreateSubClass(Params, "LISTBOX");
    // Indexed by style_, so the entries must follow the order of TListBoxStyle.
    static const DWORD styles[] = {0, LBS_OWNERDRAWFIXED, LBS_OWNERDRAWVARIABLE, LBS_OWNERDRAWFIXED | LBS_NODATA,
                                   LBS_OWNERDRAWFIXED | LBS_NODATA};
    Params.Style |= WS_HSCROLL | WS_VSCROLL | LBS_NOTIFY | styles[style_];
    // LBS_NODATA windows hold neither strings nor an order of their own, so a virtual list must
    // leave out both LBS_HASSTRINGS and LBS_SORT.
    if (!IsVirtual()) Params.Style |= LBS_HASSTRINGS;
    if (sorted_ && !IsVirtual()) Params.Style |= LBS_SORT;
    if (multiSelect_) Params.Style |= extendedSelect_ ? LBS_EXTENDEDSEL : LBS_MULTIPLESEL;
    if (!integralHeight_) Params.Style |= LBS_NOINTEGRALHEIGHT;
    if (tabWidth_ != 0) Params.Style |= LBS_USETABSTOPS;
    if (columns_ > 0) Params.Style |= LBS_MULTICOLUMN;
    if (borderStyle_ == bsSingle) {
        if (GetCtl3D()) Params.ExStyle |= WS_EX_CLIENTEDGE;
        else Params.Style |= WS_BORDER;
    }
}

// Brings a new window up to the state kept in the fields. The items or their count go in before
// the selection and top index, which refer to them.
void TCustomListBox::CreateWnd()
{
    TWinControl::CreateWnd();
    HWND h = GetHandle();
    if (tabWidth_ != 0) SendMessage(h, LB_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(&tabWidth_));
    // Shares the width among the columns: 121 pixels and 3 columns give 40. The lower bound of 1
    // guards against a zero width in a very narrow control.
    if (columns_ > 0) SendMessage(h, LB_SETCOLUMNWIDTH, WPARAM(std::max<Integer>(1, GetWidth() / columns_)), 0);
    if (IsVirtual()) SendMessage(h, LB_SETCOUNT, WPARAM(count_), 0);
    else items_->WindowCreated();
    if (scrollWidth_) SendMessage(h, LB_SETHORIZONTALEXTENT, WPARAM(scrollWidth_), 0);
    if (savedIndex_ >= 0) SetItemIndex(savedIndex_);
    if (savedTop_ > 0) SendMessage(h, LB_SETTOPINDEX, WPARAM(savedTop_), 0);
    // The window holds both values from now on; the fields are used again once it is gone.
    savedIndex_ = -1;
    savedTop_ = 0;
}

// Saves the selected index, the scroll position and the items for the next CreateWnd. All of it
// has to be read before the inherited call destroys the window.
void TCustomListBox::DestroyWnd()
{
    if (HandleAllocated()) {
        savedIndex_ = GetItemIndex();
        savedTop_ = GetTopIndex();
        if (!IsVirtual()) items_->WindowDestroying();
    }
    TWinControl::DestroyWnd();
}

Integer TCustomListBox::GetItemIndex()
{
    if (!HandleAllocated()) return savedIndex_;
    // A multiple-selection list has no single current item, so the one with the focus rectangle
    // stands for it, selected or not.
    return Integer(SendMessage(GetHandle(), multiSelect_ ? LB_GETCARETINDEX : LB_GETCURSEL, 0, 0));
}

// Without a window the index waits in savedIndex_ for CreateWnd. In a multiple-selection list this
// moves the focus rectangle and leaves the selection as it is.
void TCustomListBox::SetItemIndex(Integer Value)
{
    if (!HandleAllocated()) {
        savedIndex_ = Value;
        return;
    }
    if (GetItemIndex() == Value && !multiSelect_) return;
    if (multiSelect_) SendMessage(GetHandle(), LB_SETCARETINDEX, WPARAM(Value), 0);
    else SendMessage(GetHandle(), LB_SETCURSEL, WPARAM(Value), 0);
}

void TCustomListBox::SetMultiSelect(bool Value)
{
    if (multiSelect_ == Value) return;
    multiSelect_ = Value;
    RecreateWnd();
}

void TCustomListBox::SetExtendedSelect(bool Value)
{
    if (extendedSelect_ == Value) return;
    extendedSelect_ = Value;
    RecreateWnd();
}

bool TCustomListBox::GetSelected(Integer Index)
{
    LRESULT r = SendMessage(GetHandle(), LB_GETSEL, WPARAM(Index), 0);
    if (r < 0) IndexError(Index);
    return r != 0;
}

// In a single-selection list, true moves the selection to Index, while false clears it just when
// Index is the selected item. With item 2 selected, SetSelected(5, false) changes nothing.
void TCustomListBox::SetSelected(Integer Index, bool Value)
{
    if (Index < 0 || Index >= GetCount()) IndexError(Index);
    if (multiSelect_) {
        SendMessage(GetHandle(), LB_SETSEL, Value, Index);
    } else if (Value) {
        SetItemIndex(Index);
    } else if (GetItemIndex() == Index) {
        SetItemIndex(-1);
    }
}

// A single-selection list answers LB_ERR here, so the result is then -1.
Integer TCustomListBox::GetSelCount()
{
    return Integer(SendMessage(GetHandle(), LB_GETSELCOUNT, 0, 0));
}

Integer TCustomListBox::GetTopIndex()
{
    if (!HandleAllocated()) return savedTop_;
    return Integer(SendMessage(GetHandle(), LB_GETTOPINDEX, 0, 0));
}

void TCustomListBox::SetTopIndex(Integer Value)
{
    if (!HandleAllocated()) {
        savedTop_ = Value;
        return;
    }
    if (GetTopIndex() != Value) SendMessage(GetHandle(), LB_SETTOPINDEX, WPARAM(Value), 0);
}

// The window knows the height of a standard list's items; for the other styles itemHeight_ is the
// value that CNMeasureItem starts from.
Integer TCustomListBox::GetItemHeight()
{
    if (HandleAllocated() && style_ == lbStandard) return Integer(SendMessage(GetHandle(), LB_GETITEMHEIGHT, 0, 0));
    return itemHeight_;
}

void TCustomListBox::SetItemHeight(Integer Value)
{
    if (itemHeight_ == Value || Value <= 0) return;
    itemHeight_ = Value;
    // A rebuilt window asks for the item height again. A standard list just stores the value until
    // its style changes.
    if (style_ != lbStandard) RecreateWnd();
}

void TCustomListBox::SetSorted(bool Value)
{
    if (sorted_ == Value) return;
    sorted_ = Value;
    // Without a window this sorts the saved items in place; with one, the rebuild below sorts them
    // as they are added again.
    items_->SetSorted(Value);
    RecreateWnd();
}

void TCustomListBox::SetColumns(Integer Value)
{
    if (columns_ == Value) return;
    // LBS_MULTICOLUMN can't be switched on a living window, so going between 0 and a number of
    // columns rebuilds it. From 3 to 4 columns, a 120 pixel list merely changes its column width
    // from 40 to 30.
    bool recreate = (columns_ == 0) != (Value == 0);
    columns_ = Value;
    if (recreate) RecreateWnd();
    else if (HandleAllocated() && Value > 0)
        SendMessage(GetHandle(), LB_SETCOLUMNWIDTH, WPARAM(std::max<Integer>(1, GetWidth() / Value)), 0);
}

void TCustomListBox::SetTabWidth(Integer Value)
{
    if (tabWidth_ == Value) return;
    tabWidth_ = std::max<Integer>(0, Value);
    RecreateWnd();
}

void TCustomListBox::SetIntegralHeight(bool Value)
{
    if (integralHeight_ == Value) return;
    integralHeight_ = Value;
    RecreateWnd();
}

void TCustomListBox::SetStyle(TListBoxStyle Value)
{
    if (style_ == Value) return;
    style_ = Value;
    RecreateWnd();
}

void TCustomListBox::SetBorderStyle(TBorderStyle Value)
{
    if (borderStyle_ == Value) return;
    borderStyle_ = Value;
    RecreateWnd();
}

Integer TCustomListBox::GetScrollWidth()
{
    if (HandleAllocated()) return Integer(SendMessage(GetHandle(), LB_GETHORIZONTALEXTENT, 0, 0));
    return scrollWidth_;
}

void TCustomListBox::SetScrollWidth(Integer Value)
{
    // Kept in the field as well, so that CreateWnd can give it to a later window.
    scrollWidth_ = Value;
    if (HandleAllocated()) SendMessage(GetHandle(), LB_SETHORIZONTALEXTENT, WPARAM(Value), 0);
}

Integer TCustomListBox::GetCount()
{
    if (IsVirtual()) return count_;
    return items_->GetCount();
}

// Sets how many items a virtual list claims to have; their texts come from OnData on demand. Other
// styles raise EListError, as their count follows from the items.
void TCustomListBox::SetCount(Integer Value)
{
    if (!IsVirtual()) throw EListError("Operation not allowed on a list box that is not virtual");
    count_ = Value;
    if (HandleAllocated()) SendMessage(GetHandle(), LB_SETCOUNT, WPARAM(Value), 0);
}

void TCustomListBox::Clear()
{
    if (IsVirtual()) SetCount(0);
    else items_->Clear();
}

void TCustomListBox::ClearSelection()
{
    if (multiSelect_) {
        // Index -1 addresses all items at once.
        if (HandleAllocated()) SendMessage(GetHandle(), LB_SETSEL, FALSE, -1);
    } else {
        SetItemIndex(-1);
    }
}

void TCustomListBox::SelectAll()
{
    if (multiSelect_) SendMessage(GetHandle(), LB_SETSEL, TRUE, -1);
}

void TCustomListBox::DeleteSelected()
{
    if (multiSelect_) {
        // Runs backwards so that a deletion doesn't shift items still to be tested. With 1 and 3
        // selected, removing 3 first leaves 1 in its place.
        for (Integer i = items_->GetCount() - 1; i >= 0; --i)
            if (GetSelected(i)) items_->Delete(i);
    } else if (Integer i = GetItemIndex(); i >= 0) {
        items_->Delete(i);
    }
}

// Tests the item rectangles from the top visible one on. A point in the client area but on no item
// gives -1, or the item count if Existing is false; a point outside gives -1 either way.
Integer TCustomListBox::ItemAtPos(TPoint Pos, bool Existing)
{
    TRect c = GetClientRect();
    if (PtInRect(c, Pos)) {
        Integer n = GetCount();
        for (Integer i = std::max<Integer>(0, GetTopIndex()); i < n; ++i) {
            RECT r;
            SendMessage(GetHandle(), LB_GETITEMRECT, WPARAM(i), reinterpret_cast<LPARAM>(&r));
            if (PtInRect(r, Pos)) return i;
            // In one column, the items after this one lie still lower. With several columns the
            // next item may start at the top again, so the search goes on.
            if (r.Top >= c.Bottom && columns_ == 0) break;
        }
        if (!Existing) return n;
    }
    return -1;
}

// An Index equal to the count gives the place just below the last item. Any greater index, except
// 0 in an empty list, leaves the rectangle all zero.
TRect TCustomListBox::ItemRect(Integer Index)
{
    Integer n = GetCount();
    RECT r{};
    if (Index == 0 || Index < n) {
        SendMessage(GetHandle(), LB_GETITEMRECT, WPARAM(Index), reinterpret_cast<LPARAM>(&r));
    } else if (Index == n) {
        SendMessage(GetHandle(), LB_GETITEMRECT, WPARAM(Index - 1), reinterpret_cast<LPARAM>(&r));
        // A last item from 26 to 39 is 13 high and moves to 39 to 52.
        OffsetRect(r, 0, r.Height());
    }
    return r;
}

String TCustomListBox::DoGetData(Integer Index)
{
    String s;
    if (OnData) OnData(this, Index, s);
    return s;
}

TObject* TCustomListBox::DoGetDataObject(Integer Index)
{
    TObject* o = nullptr;
    if (OnDataObject) OnDataObject(this, Index, o);
    return o;
}

// Without a handler the answer is -1, which KeyPress takes as not found.
Integer TCustomListBox::DoFindData(const String& Data)
{
    return OnDataFind ? OnDataFind(this, Data) : -1;
}

// Type-ahead for virtual lists: collects the typed characters in typed_, asks DoFindData for a
// matching index, then selects it. The inherited call comes first, so a handler that sets Key to 0
// stops the search.
void TCustomListBox::KeyPress(char& Key)
{
    TWinControl::KeyPress(Key);
    // Lists with strings search natively (the window's own type-ahead).
    if (!autoComplete_ || !IsVirtual() || Key == 0) return;
    const Byte ch = Byte(Key);
    if (ch == VK_RETURN || ch == VK_ESCAPE || (ch < 32 && ch != VK_BACK)) return;
    // The key is used up here, even when no item is found later.
    Key = 0;
    const Cardinal now = GetTickCount();
    // Unsigned subtraction stays right when the tick counter wraps: from 0xFFFFFFF0 to 0x00000010
    // it gives 32. A pause of at least autoCompleteDelay_ starts a new search text.
    if (now - typedAt_ >= autoCompleteDelay_) typed_.clear();
    typedAt_ = now;
    if (ch == VK_BACK) {
        if (typed_.empty()) return;
        // Remove the last whole character (a double-byte one takes both bytes).
        Integer last = 0;
        // Walks from the start, because looking back from the end can't tell a second byte from a
        // single-byte character.
        for (Integer i = 0; i < Integer(typed_.size()); i = plat::NextCharPos(typed_, i)) last = i;
        typed_.resize(size_t(last));
        if (typed_.empty()) return;
    } else {
        typed_ += char(ch);
    }
    // The lead byte of a double-byte character waits for its second byte.
    Integer end = 0;
    while (end < Integer(typed_.size())) {
        Integer next = plat::NextCharPos(typed_, end);
        // A lead byte that advances by one position is still without its partner, so typed_ keeps
        // it and the search waits for the next key.
        if (next == end + 1 && IsDBCSLeadByte(Byte(typed_[size_t(end)]))) return;
        end = next;
    }
    Integer found = DoFindData(typed_);
    // The index comes from a handler, so it is checked against the count before use.
    if (found < 0 || found >= GetCount()) return;
    // SetItemIndex would just move the focus rectangle here, so the selection is made separately.
    if (multiSelect_) {
        ClearSelection();
        SendMessage(GetHandle(), LB_SETSEL, TRUE, found);
    }
    SetItemIndex(found);
    // A selection set by message sends no LBN_SELCHANGE, so the click is raised by hand.
    Click();
}

void TCustomListBox::DrawItem(Integer Index, TRect Rect, TOwnerDrawState State)
{
    // A handler takes over the whole item, background included. The canvas already has the item's
    // DC and colours from PaintOwnerDrawnItem.
    if (OnDrawItem) {
        OnDrawItem(this, Index, Rect, State);
        return;
    }
    canvas_->FillRect(Rect);
    if (Index < GetCount()) {
        String s = IsVirtual() ? DoGetData(Index) : items_->Get(Index);
        HDC dc = canvas_->GetHandle();
        SetBkMode(dc, TRANSPARENT);
        if (tabWidth_ != 0) {
            // TabbedTextOut counts in pixels while LB_SETTABSTOPS counts in dialog units, hence
            // the doubling: a tabWidth_ of 20 gives stops 40 pixels apart, measured from the start
            // of the text.
            Integer tab = tabWidth_ * 2;
            TabbedTextOut(dc, Rect.Left + 2, Rect.Top, s.data(), Integer(s.size()), 1, &tab, Rect.Left + 2);
        } else {
            canvas_->TextOut(Rect.Left + 2, Rect.Top, s);
        }
    }
}

void TCustomListBox::MeasureItem(Integer Index, Integer& Height)
{
    if (OnMeasureItem) OnMeasureItem(this, Index, Height);
}

void TCustomListBox::CNDrawItem(TWMDrawItem& Message)
{
    PaintOwnerDrawnItem(canvas_.get(), GetFont(), GetBrush(), Message,
                        [this](Integer Index, TRect Rect, TOwnerDrawState State) { DrawItem(Index, Rect, State); });
}

// The handler is asked just in the variable style. The height starts as itemHeight_, so it stands
// when no handler changes it, and a result below 1 is raised to 1.
void TCustomListBox::CNMeasureItem(TWMMeasureItem& Message)
{
    MEASUREITEMSTRUCT* mis = Message.MeasureItemStruct;
    Integer h = itemHeight_;
    if (style_ == lbOwnerDrawVariable) MeasureItem(Integer(mis->itemID), h);
    mis->itemHeight = UINT(std::max<Integer>(1, h));
    Message.Result = 1;
}

void TCustomListBox::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case CN_COMMAND: {
        Word code = MessageAs<TWMCommand>(Message).NotifyCode;
        if (code == LBN_SELCHANGE) Click();
        else if (code == LBN_DBLCLK) DblClick();
        return;
    }
    case CN_DRAWITEM:
        CNDrawItem(MessageAs<TWMDrawItem>(Message));
        return;
    case CN_MEASUREITEM:
        CNMeasureItem(MessageAs<TWMMeasureItem>(Message));
        return;
    case WM_CHAR:
        // Without auto-completion printable keys do not search the items.
        if (!autoComplete_ && Message.WParam >= 32) {
            // DoKeyPress still raises the key events, but the character never reaches the window's
            // own search.
            if (!DoKeyPress(MessageAs<TWMKey>(Message))) Message.Result = 0;
            return;
        }
        TWinControl::Dispatch(Message);
        return;
    case WM_SIZE:
        // Runs first, so that GetWidth below returns the new width.
        TWinControl::Dispatch(Message);
        if (columns_ > 0 && HandleAllocated())
            SendMessage(GetHandle(), LB_SETCOLUMNWIDTH, WPARAM(std::max<Integer>(1, GetWidth() / columns_)), 0);
        return;
    default:
        TWinControl::Dispatch(Message);
    }
}

// ---- TCustomComboBox --------------------------------------------------------------------------

namespace {

// Leads from the handle of an edit field or drop-down list back to its combo box, which a plain
// window procedure can't know. CreateWnd adds the entries and ComboPartProc removes them.
std::unordered_map<HWND, TCustomComboBox*>& ComboParts()
{
    static std::unordered_map<HWND, TCustomComboBox*> parts;
    return parts;
}

} // namespace

// Window procedure put in place of those of the inner edit field and list. It finds the combo box
// by handle, picks the procedure that was replaced, and lets ComboWndProc decide whether that one
// still sees the message.
LRESULT ComboPartProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp)
{
    auto it = ComboParts().find(wnd);
    if (it == ComboParts().end()) return DefWindowProc(wnd, msg, wp, lp);
    TCustomComboBox* combo = it->second;
    WNDPROC proc = wnd == combo->editHandle_ ? combo->editProc_ : combo->listProc_;
    if (msg == WM_NCDESTROY) {
        // This is the last message a window gets, and its handle may be reused later, so the entry
        // must go now. The procedure was fetched above and doesn't depend on the entry.
        ComboParts().erase(it);
        return CallWindowProc(proc, wnd, msg, wp, lp);
    }
    TMessage m;
    m.Msg = msg;
    m.WParam = wp;
    m.LParam = lp;
    // An exception must not unwind through the system's message code, so it goes to the
    // application object when there is one.
    try {
        combo->ComboWndProc(m, wnd, proc);
    } catch (...) {
        if (Application) Application->HandleException(combo);
        else throw;
    }
    return m.Result;
}

TCustomComboBox::TCustomComboBox(TComponent* AOwner) : TWinControl(AOwner)
{
    controlStyle_ = TControlStyle{csSetCaption, csDoubleClicks, csFixedHeight};
    SetBounds(0, 0, 145, 21);
    SetTabStop(true);
    SetParentColor(false);
    SetColor(clWindow);
    items_ = std::make_unique<plat::ListItems>(this, ComboBoxMessages);
    canvas_ = std::make_unique<TControlCanvas>();
    canvas_->SetControl(this);
}

TCustomComboBox::~TCustomComboBox()
{
    // As in the list box, the window has to go while items_ and the overridden DestroyWnd are
    // still there.
    if (HandleAllocated()) DestroyHandle();
    canvas_.reset();
}

void TCustomComboBox::CreateParams(TCreateParams& Params)
{
    TWinControl::CreateParams(Params);
    CreateSubClass(Params, "COMBOBOX");
    // Indexed by style_, so the order must match TComboBoxStyle. Both owner-drawn styles are
    // drop-down lists without an edit field.
    static const DWORD styles[] = {CBS_DROPDOWN, CBS_SIMPLE, CBS_DROPDOWNLIST, CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED,
                                   CBS_DROPDOWNLIST | CBS_OWNERDRAWVARIABLE};
    Params.Style |= DWORD(WS_VSCROLL) | CBS_HASSTRINGS | CBS_AUTOHSCROLL | styles[style_];
    if (sorted_) Params.Style |= CBS_SORT;
    if (charCase_ == ecUpperCase) Params.Style |= CBS_UPPERCASE;
    if (charCase_ == ecLowerCase) Params.Style |= CBS_LOWERCASE;
}

// Takes over the inner windows, then applies the kept settings, the items and at last the
// selection or text, which may refer to an item.
void TCustomComboBox::CreateWnd()
{
    // The text set before the window existed; the new window's own is empty.
    const String text = GetText();
    TWinControl::CreateWnd();
    HWND h = GetHandle();
    COMBOBOXINFO info;
    SendMessage(h, CB_GETCOMBOBOXINFO, 0, reinterpret_cast<LPARAM>(&info));
    // May be null; KeyPress and Dispatch take that as a combo box without an edit field.
    editHandle_ = info.hwndItem;
    listHandle_ = info.hwndList;
    if (editHandle_) {
        // Entered before the procedure is swapped, because ComboPartProc treats an unlisted handle
        // as foreign and answers with DefWindowProc.
        ComboParts()[editHandle_] = this;
        editProc_ = reinterpret_cast<WNDPROC>(SetWindowLongPtr(editHandle_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ComboPartProc)));
    }
    if (listHandle_) {
        ComboParts()[listHandle_] = this;
        listProc_ = reinterpret_cast<WNDPROC>(SetWindowLongPtr(listHandle_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ComboPartProc)));
    }
    if (maxLength_) SendMessage(h, CB_LIMITTEXT, WPARAM(maxLength_), 0);
    if (droppedWidth_) SendMessage(h, CB_SETDROPPEDWIDTH, WPARAM(droppedWidth_), 0);
    // An owner-drawn combo box is as high as the selection field its owner measured.
    if (style_ == csOwnerDrawFixed || style_ == csOwnerDrawVariable)
        SetHeight(Integer(SendMessage(h, CB_GETITEMHEIGHT, WPARAM(-1), 0)) + 6);
    items_->WindowCreated();
    // A saved index takes precedence over the text, as selecting an item also fills the edit
    // field.
    if (savedIndex_ >= 0) SendMessage(h, CB_SETCURSEL, WPARAM(savedIndex_), 0);
    else if (!text.empty()) SetWindowText(h, text.c_str());   // a drop-down list selects the item of that text
    savedIndex_ = -1;
}

// Reads the index and the items before the window goes.
void TCustomComboBox::DestroyWnd()
{
    if (HandleAllocated()) {
        savedIndex_ = GetItemIndex();
        items_->WindowDestroying();
    }
    TWinControl::DestroyWnd();
    // Cleared after the inherited call, since ComboPartProc still compares with editHandle_ to
    // pick the right procedure while the inner windows are being destroyed.
    editHandle_ = listHandle_ = nullptr;
}

Integer TCustomComboBox::GetItemIndex()
{
    if (!HandleAllocated()) return savedIndex_;
    return Integer(SendMessage(GetHandle(), CB_GETCURSEL, 0, 0));
}

// Before the window exists the index waits in savedIndex_. CB_SETCURSEL sends no CBN_SELCHANGE, so
// setting the index by code raises neither Click nor Select.
void TCustomComboBox::SetItemIndex(Integer Value)
{
    if (!HandleAllocated()) {
        savedIndex_ = Value;
        return;
    }
    if (GetItemIndex() != Value) SendMessage(GetHandle(), CB_SETCURSEL, WPARAM(Value), 0);
}

void TCustomComboBox::SetStyle(TComboBoxStyle Value)
{
    if (style_ == Value) return;
    style_ = Value;
    RecreateWnd();
}

bool TCustomComboBox::GetDroppedDown()
{
    return HandleAllocated() && SendMessage(GetHandle(), CB_GETDROPPEDSTATE, 0, 0) != 0;
}

void TCustomComboBox::SetDroppedDown(bool Value)
{
    SendMessage(GetHandle(), CB_SHOWDROPDOWN, Value, 0);
}

void TCustomComboBox::SetDroppedWidth(Integer Value)
{
    droppedWidth_ = Value;
    if (HandleAllocated()) SendMessage(GetHandle(), CB_SETDROPPEDWIDTH, WPARAM(Value), 0);
}

void TCustomComboBox::SetSorted(bool Value)
{
    if (sorted_ == Value) return;
    sorted_ = Value;
    // Sorts the saved items when there is no window; otherwise the rebuild below adds them to a
    // sorting one.
    items_->SetSorted(Value);
    RecreateWnd();
}

void TCustomComboBox::SetMaxLength(Integer Value)
{
    // Negative values become 0, which leaves the length to the window's own maximum.
    maxLength_ = std::max<Integer>(0, Value);
    if (HandleAllocated()) SendMessage(GetHandle(), CB_LIMITTEXT, WPARAM(maxLength_), 0);
}

void TCustomComboBox::SetCharCase(TEditCharCase Value)
{
    if (charCase_ == Value) return;
    charCase_ = Value;
    RecreateWnd();
}

Integer TCustomComboBox::GetItemHeight()
{
    // In the owner-drawn styles the height comes from itemHeight_, in the others from the window.
    if (HandleAllocated() && (style_ != csOwnerDrawFixed && style_ != csOwnerDrawVariable))
        return Integer(SendMessage(GetHandle(), CB_GETITEMHEIGHT, 0, 0));
    return itemHeight_;
}

void TCustomComboBox::SetItemHeight(Integer Value)
{
    if (Value <= 0 || Value == itemHeight_) return;
    itemHeight_ = Value;
    if (style_ == csOwnerDrawFixed || style_ == csOwnerDrawVariable) RecreateWnd();
}

Integer TCustomComboBox::GetSelStart()
{
    DWORD a = 0;
    SendMessage(GetHandle(), CB_GETEDITSEL, reinterpret_cast<WPARAM>(&a), 0);
    return Integer(a);
}

void TCustomComboBox::SetSelStart(Integer Value)
{
    // Start and end travel in the two halves of one parameter. Equal values place the caret
    // without selecting anything.
    SendMessage(GetHandle(), CB_SETEDITSEL, 0, MAKELPARAM(Word(Value), Word(Value)));
}

Integer TCustomComboBox::GetSelLength()
{
    DWORD a = 0, b = 0;
    SendMessage(GetHandle(), CB_GETEDITSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
    return Integer(b - a);
}

void TCustomComboBox::SetSelLength(Integer Value)
{
    Integer start = GetSelStart();
    // The message takes an end, not a length: start 2 and Value 3 select from 2 to 5.
    SendMessage(GetHandle(), CB_SETEDITSEL, 0, MAKELPARAM(Word(start), Word(start + Value)));
}

String TCustomComboBox::GetSelText()
{
    String t = GetText();
    Integer a = GetSelStart(), n = GetSelLength();
    // A start at or past the end has nothing to return, and substr would throw for one past it.
    // For "hello", start 1 and length 3 give "ell".
    if (a >= Integer(t.size())) return {};
    return t.substr(size_t(a), size_t(n));
}

void TCustomComboBox::SetSelText(const String& Value)
{
    // These styles have no edit field whose selection could be replaced.
    if (style_ == csDropDownList || style_ == csOwnerDrawFixed || style_ == csOwnerDrawVariable) return;
    // editHandle_ is filled by CreateWnd, so the window must exist before the message is sent.
    HandleNeeded();
    SendMessage(editHandle_, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(Value.c_str()));
}

void TCustomComboBox::SelectAll()
{
    SendMessage(GetHandle(), CB_SETEDITSEL, 0, MAKELPARAM(0, 0xFFFF));
}

void TCustomComboBox::Clear()
{
    // ListItems::Clear preserves the text of the edit field, so it is emptied separately.
    SetText("");
    items_->Clear();
}

// The system focus usually sits in the inner edit field, so the inner handles count as this
// control too.
bool TCustomComboBox::Focused()
{
    HWND f = ::GetFocus();
    return f && HandleAllocated() && (f == GetHandle() || f == editHandle_ || f == listHandle_);
}

void TCustomComboBox::Change()
{
    if (OnChange) OnChange(this);
}

// OnChange stands in for a missing OnSelect; with both assigned, a choice from the list raises
// OnSelect alone.
void TCustomComboBox::Select()
{
    if (OnSelect) OnSelect(this);
    else Change();
}

void TCustomComboBox::DropDown()
{
    if (OnDropDown) OnDropDown(this);
}

void TCustomComboBox::CloseUp()
{
    if (OnCloseUp) OnCloseUp(this);
}

void TCustomComboBox::AdjustDropDown()
{
    // An empty list still shows one row. The inner max keeps the upper bound from falling below 1,
    // which clamp requires. With 20 items, a dropDownCount_ of 8 and a height of 13, the list
    // becomes 13 * 8 + 2 = 106 high.
    Integer count = std::clamp<Integer>(items_->GetCount(), 1, std::max<Integer>(1, dropDownCount_));
    Integer width = std::max<Integer>(droppedWidth_, GetWidth());
    SetWindowPos(listHandle_, nullptr, 0, 0, width, GetItemHeight() * count + 2,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
}

void TCustomComboBox::DrawItem(Integer Index, TRect Rect, TOwnerDrawState State)
{
    if (OnDrawItem) {
        OnDrawItem(this, Index, Rect, State);
        return;
    }
    canvas_->FillRect(Rect);
    // Covers the selection field with nothing chosen, where Index can be -1 and just the
    // background is filled.
    if (Index >= 0 && Index < items_->GetCount()) {
        SetBkMode(canvas_->GetHandle(), TRANSPARENT);
        canvas_->TextOut(Rect.Left + 2, Rect.Top, items_->Get(Index));
    }
}

void TCustomComboBox::MeasureItem(Integer Index, Integer& Height)
{
    if (OnMeasureItem) OnMeasureItem(this, Index, Height);
}

void TCustomComboBox::CNDrawItem(TWMDrawItem& Message)
{
    PaintOwnerDrawnItem(canvas_.get(), GetFont(), GetBrush(), Message,
                        [this](Integer Index, TRect Rect, TOwnerDrawState State) { DrawItem(Index, Rect, State); });
}

void TCustomComboBox::CNMeasureItem(TWMMeasureItem& Message)
{
    MEASUREITEMSTRUCT* mis = Message.MeasureItemStruct;
    Integer h = itemHeight_;
    // The index may be -1, which stands for the selection field rather than an item of the list.
    if (style_ == csOwnerDrawVariable) MeasureItem(Integer(mis->itemID), h);
    mis->itemHeight = UINT(std::max<Integer>(1, h));
    Message.Result = 1;
}

void TCustomComboBox::CNCommand(TWMCommand& Message)
{
    switch (Message.NotifyCode) {
    case CBN_DBLCLK:
        DblClick();
        break;
    case CBN_EDITCHANGE:
        Change();
        break;
    case CBN_DROPDOWN:
        // Runs before the size is worked out, so a handler may fill the list at this moment.
        DropDown();
        AdjustDropDown();
        break;
    case CBN_SELCHANGE: {
        Integer i = GetItemIndex();
        // The notification comes before the window updates its edit field, so the text is set here
        // for the handlers that Click and Select call.
        if (i >= 0) SetText(items_->Get(i));
        Click();
        Select();
        break;
    }
    case CBN_CLOSEUP:
        CloseUp();
        break;
    default:
        break;
    }
}

// Completes typed text from the items. After "A" the item "Apple" appears with "pple" selected.
// Typing "p" then replaces that tail, so the search is for "Ap" and the selection runs from 2 to
// 5.
void TCustomComboBox::KeyPress(char& Key)
{
    TWinControl::KeyPress(Key);
    // A Key set to 0 by the inherited call also ends here, being below 32.
    if (!autoComplete_ || Byte(Key) < 32 || !editHandle_) return;
    if (GetKeyState(VK_CONTROL) < 0 || GetKeyState(VK_MENU) < 0) return;
    // Complete the typed prefix from the items and select the completed tail.
    String text = GetText();
    DWORD a = 0, b = 0;
    SendMessage(editHandle_, EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
    // Completion applies at the end of the text. A caret or selection that ends earlier means an
    // edit in the middle, which goes to the window unchanged.
    if (b < text.size()) return;
    String typed = text.substr(0, a) + Key;
    // Half a double-byte character can't be searched for, so the edit field receives it as usual.
    if (IsDBCSLeadByte(Byte(Key))) return;
    // Looks for an item that begins with the typed text; -1 starts the search at the first item.
    Integer i = Integer(SendMessage(GetHandle(), CB_FINDSTRING, WPARAM(-1), reinterpret_cast<LPARAM>(typed.c_str())));
    if (i < 0) return;
    String item = items_->Get(i);
    SendMessage(GetHandle(), CB_SETCURSEL, WPARAM(i), 0);
    // Must follow CB_SETCURSEL, which replaces the text of the edit field and with it the
    // selection.
    SendMessage(editHandle_, EM_SETSEL, WPARAM(typed.size()), LPARAM(item.size()));
    // The item's text already contains the character, so the edit field must not insert it again.
    // Change is called by hand because text set this way sends no CBN_EDITCHANGE.
    Key = 0;
    Change();
}

// Gives the control's focus and key handling the first look at messages of the inner windows.
// Returning early keeps a message from the replaced procedure; the others reach it at the end.
void TCustomComboBox::ComboWndProc(TMessage& Message, HWND ComboWnd, WNDPROC ComboProc)
{
    switch (Message.Msg) {
    case WM_SETFOCUS: {
        TCustomForm* form = GetParentForm(this);
        // When the form does not accept this control as the focused one, the inner window never
        // learns of the focus.
        if (form && !form->SetFocusedControl(this)) return;
        break;
    }
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        // Keys pressed in the drop-down list go straight to its own procedure and raise no
        // key-down event here.
        if (ComboWnd != listHandle_ && DoKeyDown(MessageAs<TWMKey>(Message))) return;
        break;
    case WM_CHAR:
        if (DoKeyPress(MessageAs<TWMKey>(Message))) return;
        break;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        if (DoKeyUp(MessageAs<TWMKey>(Message))) return;
        break;
    default:
        break;
    }
    Message.Result = CallWindowProc(ComboProc, ComboWnd, Message.Msg, Message.WParam, Message.LParam);
}

void TCustomComboBox::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case CN_COMMAND:
        CNCommand(MessageAs<TWMCommand>(Message));
        return;
    case CN_DRAWITEM:
        CNDrawItem(MessageAs<TWMDrawItem>(Message));
        return;
    case CN_MEASUREITEM:
        CNMeasureItem(MessageAs<TWMMeasureItem>(Message));
        return;
    case WM_MEASUREITEM:
        // Sent by the combo window for itself: answered like the parent's reflection.
        CNMeasureItem(MessageAs<TWMMeasureItem>(Message));
        return;
    case WM_DRAWITEM:
        CNDrawItem(MessageAs<TWMDrawItem>(Message));
        return;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORSTATIC: {
        // The parts ask for their colours through the DC. The returned brush paints their
        // background and stays owned by the control.
        HDC dc = reinterpret_cast<HDC>(Message.WParam);
        ::SetTextColor(dc, ColorToRGB(GetFont()->GetColor()));
        ::SetBkColor(dc, ColorToRGB(GetBrush()->GetColor()));
        Message.Result = reinterpret_cast<LRESULT>(GetBrush()->GetHandle());
        return;
    }
    case WM_CHAR:
        // Drop-down lists search their items only with auto-completion on.
        if (!autoComplete_ && !editHandle_ && Message.WParam >= 32) {
            DoKeyPress(MessageAs<TWMKey>(Message));
            return;
        }
        TWinControl::Dispatch(Message);
        return;
    default:
        TWinControl::Dispatch(Message);
    }
}


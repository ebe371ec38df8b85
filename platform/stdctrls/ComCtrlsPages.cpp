// The page control with its tab sheets, and the tab control; both draw their tabs alike.
#include "platform/stdctrls/ComCtrls.h"

#include "platform/core/StringList.h"

#include <algorithm>

namespace {

// Counted on both the left and the right of the text in a tab's width, but only once in its
// height, as the total added to the font height.
constexpr Integer kTabPadding = 6;  // each side of a tab's text
constexpr Integer kPageMargin = 4;  // between the page frame and the pages

// The tabs of a page control or a tab control: their rectangles in client coordinates
// (in the order of the captions) and the bottom of the tab rows, where the frame of the
// display area begins.
struct TabRow {
    // Holds one rectangle per caption, including tabs that do not fit the width, so an index into
    // the captions is valid here too.
    std::vector<TRect> rects;
    Integer bottom = 2;
};

// Lays the captions out as tabs from the left edge of a control Width pixels wide: one
// row (tabs beyond the width are not shown), or with MultiLine as many rows as needed,
// the row of the Active tab next to the display area and the rows after it above.
TabRow LayoutTabRow(TFont* Font, const std::vector<String>& Captions, Integer Width, bool MultiLine, Integer Active)
{
    // A memory DC is enough for measuring text, so the layout needs no window handle and can run
    // before the control has one.
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ oldFont = SelectObject(dc, Font->GetHandle());
    TEXTMETRIC tm;
    GetTextMetrics(dc, &tm);
    const Integer height = tm.tmHeight + kTabPadding;
    // Tabs keep 2 pixels clear of the left, top and right edges because PaintTabRow grows the
    // active tab by 2 on those sides; at x = 2, y = 2 it then reaches exactly 0, 0.
    const Integer right = Width - 2;
    // Rows of tabs by width: (caption index, width) of each.
    std::vector<std::vector<std::pair<size_t, Integer>>> rows(1);
    Integer x = 2;
    for (size_t i = 0; i < Captions.size(); ++i) {
        RECT r{0, 0, 0, 0};
        DrawText(dc, Captions[i].data(), Integer(Captions[i].size()), &r, DT_SINGLELINE | DT_CALCRECT);
        const Integer w = r.Right - r.Left + 2 * kTabPadding;
        // A row takes at least one tab, so a caption wider than the control gets a row of its own
        // instead of leaving an empty one. With Width 120 (right = 118) and tabs 52 wide, the
        // second ends at 106 and fits, while the third would end at 158 and wraps.
        if (MultiLine && x + w > right && !rows.back().empty()) {
            rows.emplace_back();
            x = 2;
        }
        rows.back().emplace_back(i, w);
        x += w;
    }
    // The font handle belongs to Font, so it is selected out again before the DC goes away.
    SelectObject(dc, oldFont);
    DeleteDC(dc);
    size_t activeRow = 0;
    for (size_t r = 0; r < rows.size(); ++r)
        for (auto& [i, w] : rows[r])
            if (Integer(i) == Active) activeRow = r;
    // Turns the rows round until the active one is last, which is the lowest. Of rows 0, 1, 2 with
    // row 0 active the order becomes 1, 2, 0; with row 2 active the shift is 3 % 3 = 0 and nothing
    // moves. When Active matches no caption, activeRow stays 0 and row 0 ends up at the bottom.
    std::rotate(rows.begin(), rows.begin() + Integer(activeRow + 1) % Integer(rows.size()), rows.end());
    TabRow result;
    result.rects.resize(Captions.size());
    Integer y = 2;
    for (const auto& row : rows) {
        x = 2;
        for (auto& [i, w] : row) {
            // Stored by caption index and not by row position, so the rotation above does not
            // disturb the callers' indexes.
            result.rects[i] = TRect(x, y, x + w, y + height);
            x += w;
        }
        y += height;
    }
    // With no captions there is still one empty row, so the frame begins one tab height down. A
    // font 13 pixels high gives tabs of 19, so bottom is 21 for one row and 40 for two.
    result.bottom = y;
    return result;
}

// The display area of a client rectangle: inside the frame that begins under the tabs.
void InsideFrame(TRect& Rect, Integer TabsBottom)
{
    Rect.Left += kPageMargin;
    // The top is replaced, not moved by a margin like the other three sides, because TabsBottom is
    // already a client coordinate. With TabsBottom 21 the pages start at 25.
    Rect.Top = TabsBottom + kPageMargin;
    Rect.Right -= kPageMargin;
    Rect.Bottom -= kPageMargin;
}

// The tab at a client point, -1 for none (tabs cut off at the right edge are not shown).
Integer TabAtPoint(const std::vector<TRect>& Rects, Integer Width, TPoint P)
{
    // The width test must match the one in PaintTabRow, or clicks would reach tabs that are not
    // drawn. PtInRect leaves out the right and bottom edges, so a point on the border of two tabs
    // belongs to one of them only.
    for (size_t i = 0; i < Rects.size(); ++i)
        if (Rects[i].Right <= Width - 2 && PtInRect(Rects[i], P)) return Integer(i);
    return -1;
}

// The classic look: the raised frame of the display area under the tabs, each tab raised
// on three sides with its caption centred, the active one larger and open into the area.
void PaintTabRow(TCanvas* C, TColor Color, TFont* Font, const std::vector<String>& Captions, const TabRow& Row,
                 Integer Active, Integer Width, Integer Height)
{
    HDC dc = C->GetHandle();
    C->GetBrush()->SetColor(Color);
    C->GetBrush()->SetStyle(bsSolid);
    C->FillRect(TRect(0, 0, Width, Height));
    // The frame is drawn before the tabs, so that the active tab can wipe out its part of the top
    // line afterwards.
    RECT frame{0, Row.bottom, Width, Height};
    DrawEdge(dc, &frame, EDGE_RAISED, BF_RECT);
    C->SetFont(Font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, ColorToRGB(Font->GetColor()));
    for (size_t i = 0; i < Captions.size(); ++i) {
        TRect r = Row.rects[i];
        if (r.Right > Width - 2) continue;
        if (Integer(i) == Active) {
            // The active row is the lowest, so this bottom is Row.bottom + 1 and the fill below
            // covers Row.bottom - 1 to Row.bottom + 1, which takes in both pixel lines of the
            // raised frame edge.
            r = TRect(r.Left - 2, r.Top - 2, r.Right + 2, r.Bottom + 1);
            // The active tab opens into the display area: no frame line below it.
            C->FillRect(TRect(r.Left + 1, r.Bottom - 2, r.Right - 1, r.Bottom + 1));
        }
        RECT edge = r;
        DrawEdge(dc, &edge, EDGE_RAISED, BF_LEFT | BF_TOP | BF_RIGHT | BF_SOFT);
        RECT tr = r;
        DrawText(dc, Captions[i].data(), Integer(Captions[i].size()), &tr, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
    }
}

} // namespace

// ---- TTabSheet ----

TTabSheet::TTabSheet(TComponent* AOwner) : TWinControl(AOwner)
{
    controlStyle_ = TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
    SetAlign(alClient);
    // A sheet starts hidden; ShowActive of its page control shows it once it is the active page.
    SetVisible(false);
    SetColor(clBtnFace);
    SetParentColor(true);
}

// Leaves the page list, so the page control keeps no pointer to a destroyed sheet. If the page
// control died first, it has already cleared pageControl_ and this does nothing.
TTabSheet::~TTabSheet() { SetPageControl(nullptr); }

// The order matters. RemovePage looks for a neighbour through GetPageIndex, which reads
// pageControl_, so the old link must still stand at that point. The new link and parent are set
// before InsertPage, whose ShowActive then sets the sheet's visibility.
void TTabSheet::SetPageControl(TPageControl* Value)
{
    if (Value == pageControl_) return;
    if (pageControl_) pageControl_->RemovePage(this);
    pageControl_ = Value;
    SetParent(Value);
    if (Value) Value->InsertPage(this);
}

// The position among all pages, hidden tabs included; -1 without a page control.
Integer TTabSheet::GetPageIndex() const
{
    if (!pageControl_) return -1;
    const auto& pages = pageControl_->pages_;
    return Integer(std::find(pages.begin(), pages.end(), this) - pages.begin());
}

void TTabSheet::SetPageIndex(Integer Value)
{
    if (pageControl_) pageControl_->MovePage(this, Value);
}

// The position among the visible tabs only, which is the index TabRect and IndexOfTabAt use. With
// pages A, B, C and B's tab hidden, C has page index 2 but tab index 1.
Integer TTabSheet::GetTabIndex() const
{
    if (!pageControl_ || !tabVisible_) return -1;
    const std::vector<TTabSheet*> tabs = pageControl_->VisibleTabs();
    return Integer(std::find(tabs.begin(), tabs.end(), this) - tabs.begin());
}

void TTabSheet::SetTabVisible(bool Value)
{
    if (Value == tabVisible_) return;
    tabVisible_ = Value;
    if (!pageControl_) return;
    // tabVisible_ is already false here, so the search skips this sheet and yields nil when no
    // other tab is visible. The active page changes without OnChanging or OnChange.
    if (!Value && pageControl_->active_ == this) pageControl_->active_ = pageControl_->FindNextPage(this, true, true);
    if (Value && !pageControl_->active_) pageControl_->active_ = this;
    pageControl_->ShowActive();
}

void TTabSheet::Dispatch(TMessage& Message)
{
    TWinControl::Dispatch(Message);
    // A new caption changes the tab's width and with MultiLine perhaps the number of rows, so the
    // pages are realigned as well as the tabs repainted.
    if (Message.Msg == CM_TEXTCHANGED && pageControl_) pageControl_->ShowActive();
}

void TTabSheet::PaintWindow(HDC DC)
{
    HBRUSH brush = CreateSolidBrush(ColorToRGB(GetColor()));
    RECT r{0, 0, GetWidth(), GetHeight()};
    FillRect(DC, &r, brush);
    DeleteObject(brush);
}

// ---- TPageControl ----

TPageControl::TPageControl(TComponent* AOwner) : TCustomControl(AOwner)
{
    controlStyle_ = TControlStyle{csCaptureMouse, csClickEvents, csDoubleClicks};
    SetBounds(0, 0, 289, 193);
    SetTabStop(true);
    SetColor(clBtnFace);
    SetParentColor(true);
}

TPageControl::~TPageControl()
{
    // Cuts the links first, so that a sheet destroyed later does not call RemovePage on a page
    // control that is gone.
    for (TTabSheet* page : pages_) page->pageControl_ = nullptr;
}

// Appends the page; the first one with a visible tab becomes active. The caller, SetPageControl,
// has already set the page's link and parent.
void TPageControl::InsertPage(TTabSheet* Page)
{
    pages_.push_back(Page);
    if (!active_ && Page->tabVisible_) active_ = Page;
    ShowActive();
}

void TPageControl::RemovePage(TTabSheet* Page)
{
    if (active_ == Page) {
        // Must run before the erase, while the page still has an index to search from. With A, B,
        // C, removing an active B activates C, and removing an active C wraps round to A. The
        // search ends at Page itself when no other tab is visible, hence the check for nil.
        TTabSheet* next = FindNextPage(Page, true, true);
        active_ = next == Page ? nullptr : next;
    }
    pages_.erase(std::remove(pages_.begin(), pages_.end(), Page), pages_.end());
    ShowActive();
}

void TPageControl::MovePage(TTabSheet* Page, Integer Index)
{
    auto at = std::find(pages_.begin(), pages_.end(), Page);
    if (at == pages_.end()) return;
    pages_.erase(at);
    // The limit is taken after the erase, so Index is the final position: moving A to 2 in A, B,
    // C, D gives B, C, A, D. Values past either end land on the first or last place. The active
    // page is held by pointer and is not affected.
    Index = std::clamp<Integer>(Index, 0, Integer(pages_.size()));
    pages_.insert(pages_.begin() + Index, Page);
    ShowActive();
}

std::vector<TTabSheet*> TPageControl::VisibleTabs() const
{
    std::vector<TTabSheet*> tabs;
    for (TTabSheet* page : pages_)
        if (page->tabVisible_) tabs.push_back(page);
    return tabs;
}

// Raises no events; ChangeActivePage does that for the user's actions. A page of another control
// or one with a hidden tab is ignored, while nil is accepted and leaves no page shown.
void TPageControl::SetActivePage(TTabSheet* Value)
{
    if (Value && (Value->pageControl_ != this || !Value->tabVisible_)) return;
    if (Value == active_) return;
    active_ = Value;
    ShowActive();
}

Integer TPageControl::GetActivePageIndex() const { return active_ ? active_->GetPageIndex() : -1; }

void TPageControl::SetActivePageIndex(Integer Value)
{
    // An index out of range selects no page, but the index of a page with a hidden tab leaves the
    // selection as it was.
    SetActivePage(Value >= 0 && Value < GetPageCount() ? pages_[size_t(Value)] : nullptr);
}

// Walks the pages in a ring, starting after Current and reaching Current itself at the last step,
// so it returns Current when nothing else qualifies and nil when nothing does.
TTabSheet* TPageControl::FindNextPage(TTabSheet* Current, bool GoForward, bool CheckTabVisible) const
{
    const Integer count = GetPageCount();
    if (count == 0) return nullptr;
    Integer start = Current ? Current->GetPageIndex() : -1;
    // Without a usable start the walk begins just outside the list: forward from the last page, so
    // page 0 is tried first, and backward from page 0, so the last is tried first.
    if (start < 0 || start >= count) start = GoForward ? count - 1 : 0;
    for (Integer step = 1; step <= count; ++step) {
        // The second % is needed because a C++ remainder can be negative: going back from 0 among
        // 3 pages gives -1 % 3 = -1, then (-1 + 3) % 3 = 2.
        Integer i = ((start + (GoForward ? step : -step)) % count + count) % count;
        if (!CheckTabVisible || pages_[size_t(i)]->tabVisible_) return pages_[size_t(i)];
    }
    return nullptr;
}

void TPageControl::SelectNextPage(bool GoForward)
{
    TTabSheet* next = FindNextPage(active_, GoForward, true);
    if (next) ChangeActivePage(next);
}

// The path for clicks and SelectNextPage: OnChanging can refuse through allow while the old page
// is still active, and OnChange runs once the new page is shown.
void TPageControl::ChangeActivePage(TTabSheet* Page)
{
    if (Page == active_) return;
    bool allow = true;
    if (OnChanging) OnChanging(this, allow);
    if (!allow) return;
    SetActivePage(Page);
    if (OnChange) OnChange(this);
}

void TPageControl::SetMultiLine(bool Value)
{
    if (Value == multiLine_) return;
    multiLine_ = Value;
    ShowActive();
}

// Brings everything in line with active_ and the page list, so each change to them ends here.
// Realign is needed because the tab rows may have changed height, which moves the area
// AdjustClientRect leaves to the pages.
void TPageControl::ShowActive()
{
    for (TTabSheet* page : pages_) page->SetVisible(page == active_);
    Realign();
    Invalidate();
}

std::vector<String> TPageControl::TabCaptions(Integer* Active) const
{
    std::vector<String> captions;
    *Active = -1;
    // Active is an index among the visible tabs, not the pages, and stays -1 when no page is
    // active.
    for (TTabSheet* tab : VisibleTabs()) {
        if (tab == active_) *Active = Integer(captions.size());
        captions.push_back(tab->GetText());
    }
    return captions;
}

// Measured afresh on each call, with nothing cached, so the painting, the hit test and the page
// area follow the current font, width and captions.
std::vector<TRect> TPageControl::LayoutTabs(Integer* Bottom)
{
    Integer active = -1;
    const std::vector<String> captions = TabCaptions(&active);
    TabRow row = LayoutTabRow(GetFont(), captions, GetWidth(), multiLine_, active);
    if (Bottom) *Bottom = row.bottom;
    return row.rects;
}

TRect TPageControl::TabRect(Integer TabIndex)
{
    std::vector<TRect> rects = LayoutTabs();
    return TabIndex >= 0 && TabIndex < Integer(rects.size()) ? rects[size_t(TabIndex)] : TRect();
}

Integer TPageControl::IndexOfTabAt(Integer X, Integer Y)
{
    return TabAtPoint(LayoutTabs(), GetWidth(), TPoint(X, Y));
}

void TPageControl::AdjustClientRect(TRect& Rect)
{
    TCustomControl::AdjustClientRect(Rect);
    Integer bottom = 2;
    LayoutTabs(&bottom);
    InsideFrame(Rect, bottom);
}

void TPageControl::Dispatch(TMessage& Message)
{
    TCustomControl::Dispatch(Message);
    // The tab height comes from the font, so the display area moves too.
    if (Message.Msg == CM_FONTCHANGED) ShowActive();
}

void TPageControl::Paint()
{
    Integer active = -1;
    const std::vector<String> captions = TabCaptions(&active);
    Integer bottom = 2;
    const std::vector<TRect> rects = LayoutTabs(&bottom);
    PaintTabRow(GetCanvas(), GetColor(), GetFont(), captions, {rects, bottom}, active, GetWidth(), GetHeight());
}

void TPageControl::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    TCustomControl::MouseDown(Button, Shift, X, Y);
    if (Button != mbLeft) return;
    const Integer index = IndexOfTabAt(X, Y);
    if (index < 0) return;
    if (CanFocus()) SetFocus();
    // The index counts visible tabs, so it is looked up in VisibleTabs and not in pages_. A click
    // on the active tab takes the focus but changes nothing.
    ChangeActivePage(VisibleTabs()[size_t(index)]);
}

// ---- TTabControl ----

TTabControl::TTabControl(TComponent* AOwner) : TCustomControl(AOwner), tabs_(std::make_unique<TStringList>())
{
    controlStyle_ = TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csDoubleClicks};
    SetBounds(0, 0, 289, 193);
    SetTabStop(true);
    SetColor(clBtnFace);
    SetParentColor(true);
    // Any change to the list, through SetTabs or directly through GetTabs, reaches the control by
    // this hook.
    tabs_->OnChange = [this](TObject*) { TabsChanged(); };
}

// The hook captures this, so it is removed before the members are torn down.
TTabControl::~TTabControl() { tabs_->OnChange = nullptr; }

TStrings* TTabControl::GetTabs() const { return tabs_.get(); }

void TTabControl::SetTabs(TStrings* Value) { tabs_->Assign(*Value); }

void TTabControl::TabsChanged()
{
    const Integer count = tabs_->GetCount();
    // Keeps the index within the list: with tab 2 selected of 3, removing one selects tab 1, and
    // an emptied list gives -1. A list that has tabs again gets tab 0 selected. No events are
    // raised.
    if (tabIndex_ >= count) tabIndex_ = count - 1;
    if (tabIndex_ < 0 && count > 0) tabIndex_ = 0;
    Realign();
    Invalidate();
}

void TTabControl::SetTabIndex(Integer Value)
{
    // Any index out of range means no tab selected. As with the page control, setting the index
    // from code raises neither OnChanging nor OnChange.
    if (Value < 0 || Value >= tabs_->GetCount()) Value = -1;
    if (Value == tabIndex_) return;
    tabIndex_ = Value;
    // The row of the chosen tab moves next to the display area.
    if (multiLine_) Realign();
    Invalidate();
}

void TTabControl::SetMultiLine(bool Value)
{
    if (Value == multiLine_) return;
    multiLine_ = Value;
    Realign();
    Invalidate();
}

std::vector<String> TTabControl::Captions() const
{
    std::vector<String> captions(size_t(tabs_->GetCount()));
    for (Integer i = 0; i < tabs_->GetCount(); ++i) captions[size_t(i)] = tabs_->Get(i);
    return captions;
}

std::vector<TRect> TTabControl::LayoutTabs(Integer* Bottom)
{
    TabRow row = LayoutTabRow(GetFont(), Captions(), GetWidth(), multiLine_, tabIndex_);
    if (Bottom) *Bottom = row.bottom;
    return row.rects;
}

Integer TTabControl::IndexOfTabAt(Integer X, Integer Y)
{
    return TabAtPoint(LayoutTabs(), GetWidth(), TPoint(X, Y));
}

TRect TTabControl::TabRect(Integer Index)
{
    std::vector<TRect> rects = LayoutTabs();
    return Index >= 0 && Index < Integer(rects.size()) ? rects[size_t(Index)] : TRect();
}

// The area inside the frame, for whatever the program shows there; it moves with the number of tab
// rows.
TRect TTabControl::GetDisplayRect()
{
    TRect r = GetClientRect();
    AdjustClientRect(r);
    return r;
}

void TTabControl::AdjustClientRect(TRect& Rect)
{
    TCustomControl::AdjustClientRect(Rect);
    Integer bottom = 2;
    LayoutTabs(&bottom);
    InsideFrame(Rect, bottom);
}

void TTabControl::Dispatch(TMessage& Message)
{
    TCustomControl::Dispatch(Message);
    if (Message.Msg == CM_FONTCHANGED) {
        Realign();
        Invalidate();
    }
}

void TTabControl::Paint()
{
    Integer bottom = 2;
    const std::vector<TRect> rects = LayoutTabs(&bottom);
    PaintTabRow(GetCanvas(), GetColor(), GetFont(), Captions(), {rects, bottom}, tabIndex_, GetWidth(), GetHeight());
}

// True when there is no OnChanging handler, or when the handler leaves allow set.
bool TTabControl::CanChange()
{
    bool allow = true;
    if (OnChanging) OnChanging(this, allow);
    return allow;
}

void TTabControl::Change()
{
    if (OnChange) OnChange(this);
}

void TTabControl::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    TCustomControl::MouseDown(Button, Shift, X, Y);
    if (Button != mbLeft) return;
    const Integer index = IndexOfTabAt(X, Y);
    // A click on the tab already selected ends here, without taking the focus or raising events.
    if (index < 0 || index == tabIndex_) return;
    if (CanFocus()) SetFocus();
    // Asked before the index changes, so an OnChanging handler still sees the old tab, while
    // Change runs afterwards and OnChange sees the new one.
    if (!CanChange()) return;
    SetTabIndex(index);
    Change();
}

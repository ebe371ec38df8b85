// The page control and its tab sheets.
#include "platform/stdctrls/ComCtrls.h"

#include <algorithm>

namespace {

constexpr Integer kTabPadding = 6;  // each side of a tab's text
constexpr Integer kPageMargin = 4;  // between the page frame and the pages

} // namespace

// ---- TTabSheet ----

TTabSheet::TTabSheet(TComponent* AOwner) : TWinControl(AOwner)
{
    controlStyle_ = TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
    SetAlign(alClient);
    SetVisible(false);
    SetColor(clBtnFace);
    SetParentColor(true);
}

TTabSheet::~TTabSheet() { SetPageControl(nullptr); }

void TTabSheet::SetPageControl(TPageControl* Value)
{
    if (Value == pageControl_) return;
    if (pageControl_) pageControl_->RemovePage(this);
    pageControl_ = Value;
    SetParent(Value);
    if (Value) Value->InsertPage(this);
}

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
    if (!Value && pageControl_->active_ == this) pageControl_->active_ = pageControl_->FindNextPage(this, true, true);
    if (Value && !pageControl_->active_) pageControl_->active_ = this;
    pageControl_->ShowActive();
}

void TTabSheet::Dispatch(TMessage& Message)
{
    TWinControl::Dispatch(Message);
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
    for (TTabSheet* page : pages_) page->pageControl_ = nullptr;
}

void TPageControl::InsertPage(TTabSheet* Page)
{
    pages_.push_back(Page);
    if (!active_ && Page->tabVisible_) active_ = Page;
    ShowActive();
}

void TPageControl::RemovePage(TTabSheet* Page)
{
    if (active_ == Page) {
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
    SetActivePage(Value >= 0 && Value < GetPageCount() ? pages_[size_t(Value)] : nullptr);
}

TTabSheet* TPageControl::FindNextPage(TTabSheet* Current, bool GoForward, bool CheckTabVisible) const
{
    const Integer count = GetPageCount();
    if (count == 0) return nullptr;
    Integer start = Current ? Current->GetPageIndex() : -1;
    if (start < 0 || start >= count) start = GoForward ? count - 1 : 0;
    for (Integer step = 1; step <= count; ++step) {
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

void TPageControl::ShowActive()
{
    for (TTabSheet* page : pages_) page->SetVisible(page == active_);
    Realign();
    Invalidate();
}

std::vector<TRect> TPageControl::LayoutTabs(Integer* Bottom)
{
    const std::vector<TTabSheet*> tabs = VisibleTabs();
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ oldFont = SelectObject(dc, GetFont()->GetHandle());
    TEXTMETRIC tm;
    GetTextMetrics(dc, &tm);
    const Integer height = tm.tmHeight + kTabPadding;
    const Integer right = GetWidth() - 2;
    // Rows of tabs by width: (first tab, width) of each.
    std::vector<std::vector<std::pair<size_t, Integer>>> rows(1);
    Integer x = 2;
    for (size_t i = 0; i < tabs.size(); ++i) {
        String text = tabs[i]->GetText();
        RECT r{0, 0, 0, 0};
        DrawText(dc, text.data(), Integer(text.size()), &r, DT_SINGLELINE | DT_CALCRECT);
        const Integer w = r.Right - r.Left + 2 * kTabPadding;
        if (multiLine_ && x + w > right && !rows.back().empty()) {
            rows.emplace_back();
            x = 2;
        }
        rows.back().emplace_back(i, w);
        x += w;
    }
    SelectObject(dc, oldFont);
    DeleteDC(dc);
    // The row holding the active tab goes next to the pages, the rows after it above.
    size_t activeRow = 0;
    for (size_t r = 0; r < rows.size(); ++r)
        for (auto& [i, w] : rows[r])
            if (tabs[i] == active_) activeRow = r;
    std::rotate(rows.begin(), rows.begin() + Integer(activeRow + 1) % Integer(rows.size()), rows.end());
    std::vector<TRect> rects(tabs.size());
    Integer y = 2;
    for (const auto& row : rows) {
        x = 2;
        for (auto& [i, w] : row) {
            rects[i] = TRect(x, y, x + w, y + height);
            x += w;
        }
        y += height;
    }
    if (Bottom) *Bottom = y;
    return rects;
}

TRect TPageControl::TabRect(Integer TabIndex)
{
    std::vector<TRect> rects = LayoutTabs();
    return TabIndex >= 0 && TabIndex < Integer(rects.size()) ? rects[size_t(TabIndex)] : TRect();
}

Integer TPageControl::IndexOfTabAt(Integer X, Integer Y)
{
    std::vector<TRect> rects = LayoutTabs();
    for (size_t i = 0; i < rects.size(); ++i)
        if (rects[i].Right <= GetWidth() - 2 && PtInRect(rects[i], TPoint(X, Y))) return Integer(i);
    return -1;
}

void TPageControl::AdjustClientRect(TRect& Rect)
{
    TCustomControl::AdjustClientRect(Rect);
    Integer bottom = 2;
    LayoutTabs(&bottom);
    Rect.Left += kPageMargin;
    Rect.Top = bottom + kPageMargin;
    Rect.Right -= kPageMargin;
    Rect.Bottom -= kPageMargin;
}

void TPageControl::Dispatch(TMessage& Message)
{
    TCustomControl::Dispatch(Message);
    if (Message.Msg == CM_FONTCHANGED) ShowActive();
}

void TPageControl::Paint()
{
    TCanvas* c = GetCanvas();
    HDC dc = c->GetHandle();
    c->GetBrush()->SetColor(GetColor());
    c->GetBrush()->SetStyle(bsSolid);
    c->FillRect(GetClientRect());
    Integer bottom = 2;
    const std::vector<TRect> rects = LayoutTabs(&bottom);
    RECT frame{0, bottom, GetWidth(), GetHeight()};
    DrawEdge(dc, &frame, EDGE_RAISED, BF_RECT);
    c->SetFont(GetFont());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, ColorToRGB(GetFont()->GetColor()));
    const std::vector<TTabSheet*> tabs = VisibleTabs();
    for (size_t i = 0; i < tabs.size(); ++i) {
        TRect r = rects[i];
        if (r.Right > GetWidth() - 2) continue;
        const bool active = tabs[i] == active_;
        if (active) {
            r = TRect(r.Left - 2, r.Top - 2, r.Right + 2, r.Bottom + 1);
            // The active tab opens into its page: no frame line below it.
            c->FillRect(TRect(r.Left + 1, r.Bottom - 2, r.Right - 1, r.Bottom + 1));
        }
        RECT edge = r;
        DrawEdge(dc, &edge, EDGE_RAISED, BF_LEFT | BF_TOP | BF_RIGHT | BF_SOFT);
        String text = tabs[i]->GetText();
        RECT tr = r;
        DrawText(dc, text.data(), Integer(text.size()), &tr, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
    }
}

void TPageControl::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    TCustomControl::MouseDown(Button, Shift, X, Y);
    if (Button != mbLeft) return;
    const Integer index = IndexOfTabAt(X, Y);
    if (index < 0) return;
    if (CanFocus()) SetFocus();
    ChangeActivePage(VisibleTabs()[size_t(index)]);
}

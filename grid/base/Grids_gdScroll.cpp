// The base grid: the top-left cell, scrolling the window contents, the scroll bars and
// their commands, and the pixel scrolling of a single-column grid.
#include "grid/base/Grids_gd.h"

namespace {

// Positions of a scroll box in cell scrolling.
constexpr Integer ThumbRange = 127;

} // namespace

void TCustomGrid_gd::SetLeftCol(Integer Value)
{
    if (Value != topLeft_.X)
        MoveTopLeft(Value, topLeft_.Y);
}

void TCustomGrid_gd::SetTopRow(Integer Value)
{
    if (Value != topLeft_.Y)
        MoveTopLeft(topLeft_.X, Value);
}

void TCustomGrid_gd::MoveTopLeft(Integer ALeft, Integer ATop)
{
    // The top-left is stored as asked within the scrollable cells (a fixed cell there
    // would be drawn again as scrollable); the scrolling limit is applied where the scroll
    // bars are synchronised.
    ALeft = Max(fixedCols_, Min(ALeft, colCount_ - 1));
    ATop = Max(fixedRows_, Min(ATop, rowCount_ - 1));
    if (ALeft == topLeft_.X && ATop == topLeft_.Y)
        return;
    // Areas waiting to be painted move with the scrolled pixels: one paint afterwards.
    TGridCoord old = topLeft_;
    topLeft_ = {ALeft, ATop};
    TopLeftMoved(old);
}

namespace {

// The pixels between two first cells of an axis, negative when the top-left moved to
// higher indexes; false when that is more than the data area (repaint instead).
bool ScrollAmount(const AxisMetrics& a, Integer oldPos, Integer newPos, Integer& amount)
{
    Integer from = Min(oldPos, newPos), to = Max(oldPos, newPos);
    amount = 0;
    for (Integer i = from; i < to; ++i) {
        amount += a.Size(i) + a.LineWidth;
        if (amount > a.DataEnd - a.FixedEnd)
            return false;
    }
    if (oldPos < newPos)
        amount = -amount;
    return true;
}

} // namespace

void TCustomGrid_gd::TopLeftMoved(const TGridCoord& OldTopLeft)
{
    SyncScrollPositions();
    GridMetrics m;
    ComputeMetrics(m);
    Integer dx = 0, dy = 0;
    if (ScrollAmount(m.Horz, OldTopLeft.X, topLeft_.X, dx) &&
        ScrollAmount(m.Vert, OldTopLeft.Y, topLeft_.Y, dy))
        ScrollDataInfo(dx, dy, m);
    else
        InvalidateGrid();
    TopLeftChanged();
}

void TCustomGrid_gd::ScrollData(Integer DX, Integer DY)
{
    GridMetrics m;
    ComputeMetrics(m);
    ScrollDataInfo(DX, DY, m);
}

void TCustomGrid_gd::ScrollDataInfo(Integer DX, Integer DY, const GridMetrics& Metrics)
{
    if (!HandleAllocated())
        return;
    UINT flags = SW_INVALIDATE;
    if (!defaultDrawing_)
        flags |= SW_ERASE;
    const AxisMetrics& h = Metrics.Horz;
    const AxisMetrics& v = Metrics.Vert;
    // Bands are given left to right; with right-to-left alignment they are mirrored and
    // move the other way.
    bool rtl = IsRightToLeft();
    Integer w = GetClientWidth();
    auto scroll = [&](Integer left, Integer top, Integer right, Integer bottom, Integer dx, Integer dy) {
        TRect band = rtl ? TRect{w - right, top, w - left, bottom} : TRect{left, top, right, bottom};
        ScrollWindowEx(GetHandle(), rtl ? -dx : dx, dy, &band, &band, nullptr, nullptr, flags);
    };
    if (DY == 0) {
        scroll(h.FixedEnd, 0, h.ClientExtent, v.ClientExtent, DX, 0);
    } else if (DX == 0) {
        scroll(0, v.FixedEnd, h.ClientExtent, v.ClientExtent, 0, DY);
    } else {
        scroll(h.FixedEnd, 0, h.ClientExtent, v.FixedEnd, DX, 0);
        scroll(0, v.FixedEnd, h.FixedEnd, v.ClientExtent, 0, DY);
        scroll(h.FixedEnd, v.FixedEnd, h.ClientExtent, v.ClientExtent, DX, DY);
    }
    if (options_.Contains(optRowSelect))
        InvalidateRange(GetSelection());
}

// ---- scroll bars ---------------------------------------------------------------------------------

namespace {

bool BarShown(HWND wnd, Integer bar)
{
    Integer lo = 0, hi = 0;
    GetScrollRange(wnd, bar, &lo, &hi);
    return lo != hi;
}

bool HasHorzBar(TScrollStyle s) { return s == ssHorizontal || s == ssBoth; }
bool HasVertBar(TScrollStyle s) { return s == ssVertical || s == ssBoth; }

// The scroll box for the first cell of an axis; at the start when there is nothing to
// scroll (a limit at the minimum would otherwise divide by zero).
Integer ScrollPosition(Integer first, Integer minimum, Integer limit)
{
    if (limit - minimum <= 0)
        return 0;
    return MulDiv(first - minimum, ThumbRange, limit - minimum);
}

} // namespace

void TCustomGrid_gd::ApplyAxisRange(bool Horz, Integer Width, Integer Height,
                                    const TGridCoord& OldTopLeft, bool& Updated)
{
    HWND wnd = GetHandle();
    if (Horz && colCount_ == 1) {
        SetScrollRange(wnd, SB_HORZ, 0, Max(0, GetColWidths(0) - GetClientWidth()), true);
        return;
    }
    GridMetrics m;
    ComputeMetricsFor(m, Width, Height);
    TGridCoord limit = ScrollLimit(m);
    Integer max = Horz ? limit.X : limit.Y;
    Integer fixed = Horz ? fixedCols_ : fixedRows_;
    SetScrollRange(wnd, Horz ? SB_HORZ : SB_VERT, 0, fixed < max ? ThumbRange : 0, true);
    Integer old = Horz ? OldTopLeft.X : OldTopLeft.Y;
    if (old > max) {
        if (!Updated) {
            Update();
            Updated = true;
        }
        (Horz ? topLeft_.X : topLeft_.Y) = Max(max, fixed);
    }
}

void TCustomGrid_gd::SyncScrollRanges()
{
    if (scrollBars_ == ssNone || !HandleAllocated() || !GetShowing())
        return;
    HWND wnd = GetHandle();
    // Computed as if no bar were shown.
    Integer width = GetClientWidth(), height = GetClientHeight();
    if (HasHorzBar(scrollBars_) && BarShown(wnd, SB_HORZ))
        height += GetSystemMetrics(SM_CYHSCROLL);
    if (HasVertBar(scrollBars_) && BarShown(wnd, SB_VERT))
        width += GetSystemMetrics(SM_CXVSCROLL);
    TGridCoord oldTopLeft = topLeft_;
    TScrollStyle bars = scrollBars_;
    // No scroll bars meanwhile: a bar shown or hidden resizes the window, which would
    // come back here.
    scrollBars_ = ssNone;
    bool updated = false;
    try {
        if (HasHorzBar(bars))
            ApplyAxisRange(true, width, height, oldTopLeft, updated);
        height = GetClientHeight();
        if (HasVertBar(bars))
            ApplyAxisRange(false, width, height, oldTopLeft, updated);
        if (width != GetClientWidth()) {
            width = GetClientWidth();
            if (HasHorzBar(bars))
                ApplyAxisRange(true, width, height, oldTopLeft, updated);
        }
    } catch (...) {
        scrollBars_ = bars;
        throw;
    }
    scrollBars_ = bars;
    SyncScrollPositions();
    if (topLeft_ != oldTopLeft)
        TopLeftMoved(oldTopLeft);
}

void TCustomGrid_gd::SyncScrollPositions()
{
    if (!HandleAllocated() || scrollBars_ == ssNone)
        return;
    HWND wnd = GetHandle();
    GridMetrics m;
    ComputeMetrics(m);
    TGridCoord limit = ScrollLimit(m);
    auto set = [&](Integer bar, Integer value) {
        if (GetScrollPos(wnd, bar) != value)
            SetScrollPos(wnd, bar, value, true);
    };
    if (HasHorzBar(scrollBars_)) {
        if (colCount_ == 1) {
            Integer w = GetColWidths(m.Horz.FirstCell);
            Integer v = GetClientWidth() - m.Horz.FixedEnd;
            if (colOffset_ > 0 && w - colOffset_ < v) {
                // The column got narrower than what it was scrolled by.
                ScrollCommand(0, SB_THUMBPOSITION, IsRightToLeft() ? 0 : w - v, true);
            } else {
                set(SB_HORZ, IsRightToLeft() ? Max(0, w - v) - colOffset_ : colOffset_);
            }
        } else {
            Integer pos = ScrollPosition(topLeft_.X, fixedCols_, limit.X);
            set(SB_HORZ, IsRightToLeft() ? ThumbRange - pos : pos);
        }
    }
    if (HasVertBar(scrollBars_))
        set(SB_VERT, ScrollPosition(topLeft_.Y, fixedRows_, limit.Y));
}

// ---- scroll commands ----------------------------------------------------------------------------

void TCustomGrid_gd::ScrollCommand(Integer Bar, Integer Code, Integer Pos, bool RightToLeftAware)
{
    Integer step = IsRightToLeft() && RightToLeftAware ? -1 : 1;
    if (GetVisible() && CanFocus() && GetTabStop() && !Designing())
        SetFocus();
    if (Bar == SB_HORZ && colCount_ == 1) {
        PixelScroll(Code, Pos, step);
        return;
    }
    GridMetrics m;
    ComputeMetrics(m);
    TGridCoord limit = ScrollLimit(m);
    bool horz = Bar == SB_HORZ;
    Integer minimum = horz ? fixedCols_ : fixedRows_;
    Integer maximum = horz ? limit.X : limit.Y;
    Integer first = horz ? topLeft_.X : topLeft_.Y;
    if (!horz)
        step = 1;
    TGridCoord pageTopLeft = MaxTopLeft(topLeft_, m);
    Integer pageUp = Max(1, first - (horz ? pageTopLeft.X : pageTopLeft.Y));
    Integer pageDown = Max(1, (horz ? m.Horz.LastFullCell : m.Vert.LastFullCell) - first);
    auto next = [&](Integer pos) {
        switch (Code) {
        case SB_LINEUP: return pos - step;
        case SB_LINEDOWN: return pos + step;
        case SB_PAGEUP: return pos - step * pageUp;
        case SB_PAGEDOWN: return pos + step * pageDown;
        case SB_THUMBTRACK:
            if (!options_.Contains(optThumbTracking))
                return pos;
            [[fallthrough]];
        case SB_THUMBPOSITION:
            if (IsRightToLeft() && step != 1)
                return maximum - MulDiv(Pos, maximum - minimum, ThumbRange);
            return minimum + MulDiv(Pos, maximum - minimum, ThumbRange);
        case SB_TOP: return minimum;
        case SB_BOTTOM: return maximum;
        default: return pos;
        }
    };
    // Hidden lines are stepped over.
    Integer pos = first;
    while (true) {
        Integer before = pos;
        pos = next(pos);
        if (pos <= minimum || pos >= maximum || pos == before)
            break;
        if ((horz ? GetColWidths(pos) : GetRowHeights(pos)) > 0)
            break;
    }
    pos = Max(minimum, Min(maximum, pos));
    if (pos != first)
        MoveTopLeft(horz ? pos : topLeft_.X, horz ? topLeft_.Y : pos);
}

void TCustomGrid_gd::PixelScroll(Integer Code, Integer Pos, Integer Step)
{
    GridMetrics m;
    ComputeMetrics(m);
    Integer w = GetColWidths(m.Horz.FirstCell);
    Integer v = GetClientWidth() - m.Horz.FixedEnd;
    Integer largest = Max(0, w - v);
    Integer offset = colOffset_;
    switch (Code) {
    case SB_LINEUP: offset -= Step * GetCanvas()->TextWidth("0"); break;
    case SB_LINEDOWN: offset += Step * GetCanvas()->TextWidth("0"); break;
    case SB_PAGEUP: offset -= Step * v; break;
    case SB_PAGEDOWN: offset += Step * v; break;
    case SB_THUMBTRACK:
        if (!options_.Contains(optThumbTracking))
            break;
        [[fallthrough]];
    case SB_THUMBPOSITION:
        // With right-to-left alignment the box runs from the largest offset down.
        offset = Step == 1 ? Pos : largest - Pos;
        break;
    case SB_TOP: offset = 0; break;
    case SB_BOTTOM: offset = largest; break;
    default: break;
    }
    offset = Max(0, Min(offset, largest));
    if (offset == colOffset_)
        return;
    Integer old = colOffset_;
    colOffset_ = offset;
    ScrollData(old - offset, 0);
    InvalidateRange(MakeGridRect(0, 0, 0, fixedRows_));
    Update();
    SyncScrollPositions();
}

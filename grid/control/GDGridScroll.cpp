// Scrolling: the allowed top-left cells, moving the window contents when the top-left cell
// changes and reporting it, the grid's own scroll bars (ranges capped at 32767 with their
// positions scaled), the scroll-bar messages, the mouse wheel and the pacing of
// auto-scrolling.
#include "grid/control/GDGrid.h"
#include "grid/control/GDGridImpl.h"

#include "grid/base/GDRows.h"

#include "platform/core/Clock.h"
#include "platform/ui/Messages.h"

#include <cmath>

namespace {

// The scroll range of the 16-bit thumb positions.
constexpr Integer kMaxScrollRange = 32767;

// Under the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
Integer RoundHalfEven(double value) { return Integer(std::nearbyint(value)); }

bool HasHorzBar(TScrollStyle s) { return s == ssHorizontal || s == ssBoth; }
bool HasVertBar(TScrollStyle s) { return s == ssVertical || s == ssBoth; }

} // namespace

// ---- one axis ------------------------------------------------------------------------------------------

Integer TgdBaseGrid::LineExtent(bool vert, Integer line) const
{
    // Takes an index into the grid's lines, not a position in the list of visible ones. Callers
    // holding a position turn it into a line with GetItem first.
    return vert ? GetRowHeights(line) : GetColWidths(line);
}

// Gives a 1-based position in the list of visible lines, where the scrollable part begins. Whether
// the first non-fixed line itself was found is ignored, so callers get a position either way.
Integer TgdBaseGrid::FirstScrollPosition(bool vert)
{
    TgdVisibleItems& visible = vert ? visibleRows_ : visibleCols_;
    bool found = false;
    return visible.Find(vert ? GetFixedRows() : GetFixedCols(), found);
}

// Finds the last position that may stand first in the window by walking back from the last visible
// line while whole lines still fit. With a client size of 100, a fixed part of 20 and lines of 30,
// the sums are 50, 80 and 110, so the result is last - 1.
Integer TgdBaseGrid::MaxLinePosition(bool vert)
{
    TgdVisibleItems& visible = vert ? visibleRows_ : visibleCols_;
    Integer last = visible.GetVisibleCount();
    Integer first = FirstScrollPosition(vert);
    if (last < 1)
        return first;
    Integer fixed = vert ? GetFixedRows() : GetFixedCols();
    Integer client = vert ? GetClientHeight() : GetClientWidth();
    Integer extent = (vert ? fixedHeight_ : fixedWidth_) + LineExtent(vert, visible.GetItem(last));
    Integer position = last;
    // The walk also stops at the fixed lines, whose size is already in the extent and must not be
    // added twice.
    while (position > 1 && visible.GetItem(position - 1) >= fixed &&
           extent + LineExtent(vert, visible.GetItem(position - 1)) <= client) {
        --position;
        extent += LineExtent(vert, visible.GetItem(position));
    }
    // The upper bound is applied last and so wins: if no scrollable line is visible and first lies
    // beyond last, the result is still a position within the list.
    return IntMin(IntMax(position, first), last);
}

// Does the same walk as MaxLinePosition but over grid line indexes, hidden lines included, so the
// result can be compared directly with the top row or left column. Without a window there is no
// client size to measure against and the result is 0.
Integer TgdBaseGrid::MaxFirstLine(bool vert)
{
    if (!HandleAllocated())
        return 0;
    Integer fixed = vert ? GetFixedRows() : GetFixedCols();
    Integer count = vert ? GetRowCount() : GetColCount();
    Integer client = vert ? GetClientHeight() : GetClientWidth();
    Integer line = count - 1;
    // Without scrollable lines the first index after the fixed ones is returned, although no line
    // has it.
    if (line < fixed)
        return fixed;
    Integer extent = LineExtent(vert, line) + (vert ? fixedHeight_ : fixedWidth_);
    while (line > fixed && extent + LineExtent(vert, line - 1) <= client) {
        --line;
        extent += LineExtent(vert, line);
    }
    // The lines the current cell may stand on: the visible scrollable ones (and the empty
    // insert row of gmEditInsert).
    auto visibleLine = [&](Integer l) {
        if (!vert)
            return ColAt(l) && ColAt(l)->GetVisible();
        return IsInsertRow(l) || RowVisibleAt(DataRowAt(l));
    };
    // The walk back may end on a hidden line. Going forward to the next visible one can only
    // shorten what has to fit, so the last line stays fully in view.
    while (line < count - 1 && !visibleLine(line))
        ++line;
    Integer first = fixed, last = count - 1;
    while (first < count && !visibleLine(first))
        ++first;
    while (last >= fixed && !visibleLine(last))
        --last;
    // No scrollable line is visible, so the clamp below would have no valid bounds.
    if (first > last)
        return fixed;
    return IntMax(IntMin(IntMax(line, first), last), fixed);
}

// ---- the allowed top-left cells --------------------------------------------------------------------

Integer TgdBaseGrid::GetMaxTopRow() { return MaxFirstLine(true); }

Integer TgdBaseGrid::GetMaxLeftCol() { return MaxFirstLine(false); }

TGridCoord TgdBaseGrid::GetMaxTopLeft() { return {GetMaxLeftCol(), GetMaxTopRow()}; }

Integer TgdBaseGrid::MaxTopRowPosition() { return MaxLinePosition(true); }

Integer TgdBaseGrid::MaxLeftColPosition() { return MaxLinePosition(false); }

// ---- the top-left notifications ---------------------------------------------------------------------

void TgdBaseGrid::TopLeftMoved(const TGridCoord& oldTopLeft)
{
    // During an update only the fact of a change is kept, not the old cell. Nothing is lost by
    // that, since lastLeftCol_ and lastTopRow_ still hold the values UpdateTopLeft compares with.
    if (IsUpdating()) {
        deferredActions_ |= gdDeferTopLeftChanged;
        return;
    }
    TCustomGrid_gd::TopLeftMoved(oldTopLeft);
}

// Brings a top-left cell beyond the allowed limit back before reporting it. That correction may
// enter this method again, so a depth count lets only the outermost call report, once and with the
// final cell. The count is taken back by a destructor, so an exception cannot leave it raised and
// silence later reports.
void TgdBaseGrid::TopLeftChanged()
{
    ++topLeftDepth_;
    struct Depth {
        Integer& depth;
        ~Depth() { --depth; }
    } depth{topLeftDepth_};
    TGridCoord limit = GetMaxTopLeft();
    if (HandleAllocated() && (GetLeftCol() > limit.X || GetTopRow() > limit.Y)) {
        TgdDrawLockScope lock(this);
        TCustomGrid_gd::MoveTopLeft(IntMin(GetLeftCol(), limit.X), IntMin(GetTopRow(), limit.Y));
    }
    topLeftChanged_ = true;
    if (topLeftDepth_ == 1)
        UpdateTopLeft(true);
}

// Reports a change by comparing the current top-left cell with the last one reported, so calling
// it again without a move does nothing.
void TgdBaseGrid::UpdateTopLeft(bool flag)
{
    Integer left = GetLeftCol(), top = GetTopRow();
    if (left == lastLeftCol_ && top == lastTopRow_)
        return;
    Integer oldLeft = lastLeftCol_, oldTop = lastTopRow_;
    // The new values are stored on leaving, also when the notification throws. Until then the two
    // fields still hold the old cell.
    struct Store {
        TgdBaseGrid* grid;
        Integer left, top;
        ~Store() { grid->lastLeftCol_ = left, grid->lastTopRow_ = top; }
    } store{this, left, top};
    UpdateScrollPositions();
    DoTopLeftChanged(oldLeft, oldTop, left, top, flag);
}

// ---- moving the window contents --------------------------------------------------------------------

Integer TgdBaseGrid::GetDataBottom()
{
    // Sums row heights from the top row only until the window is full, so the cost depends on the
    // rows in view and not on the row count. With a fixed part of 20, rows of 30 and a client
    // height of 100 it stops at 110 and returns 100.
    Integer bottom = fixedHeight_;
    for (Integer row = GetTopRow(); row < GetRowCount() && bottom < GetClientHeight(); ++row)
        bottom += GetRowHeights(row);
    return IntMin(bottom, GetClientHeight());
}

Integer TgdBaseGrid::GetDataRight()
{
    Integer right = fixedWidth_;
    for (Integer col = GetLeftCol(); col < GetColCount() && right < GetClientWidth(); ++col)
        right += GetColWidths(col);
    return IntMin(right, GetClientWidth());
}

void TgdBaseGrid::ScrollBand(bool vert, Integer amount, const TRect& band, const TRect& strip)
{
    HWND wnd = GetHandle();
    // The band serves as both the scrolled and the clipping rectangle, so pixels pushed out of it
    // are dropped and do not overwrite the fixed lines or a kept cell beside it.
    RECT r = band;
    ScrollWindowEx(wnd, vert ? 0 : amount, vert ? amount : 0, &r, &r, nullptr, nullptr, SW_INVALIDATE);
    // The strip and whatever else waits (moved along with the pixels) are painted together
    // by the next paint.
    RECT s = strip;
    InvalidateRect(wnd, &s, false);
}

void TgdBaseGrid::ScrollDataInfo(Integer DX, Integer DY, const GridMetrics& Metrics)
{
    if (!HandleAllocated())
        return;
    // While drawing is held back the pixels in the window may not match the grid's state, so
    // moving them would carry stale contents along. The whole window is repainted later instead.
    if (!CanDraw()) {
        Invalidate();
        return;
    }
    // The methods below move along one axis; a diagonal move is left to the base class.
    if (DX != 0 && DY != 0) {
        TCustomGrid_gd::ScrollDataInfo(DX, DY, Metrics);
        return;
    }
    if (DX == 0 && DY == 0)
        return;
    // Mode 1 keeps a cell still, or its row if the cell has no rectangle in view. Mode 2 keeps
    // only the row, so its horizontal moves are plain. In any other mode everything scrollable
    // moves.
    switch (scrollMode_) {
    case 1:
        if (DX != 0)
            ScrollColsAroundCell(DX);
        else if (!IsRectEmpty(scrollCellRect_))
            ScrollRowsAroundCurrentCell(DY);
        else
            ScrollRowsAroundCurrentRow(DY);
        break;
    case 2:
        if (DX != 0)
            ScrollPlain(false, DX);
        else
            ScrollRowsAroundCurrentRow(DY);
        break;
    default:
        ScrollPlain(DY != 0, DY != 0 ? DY : DX);
    }
}

void TgdBaseGrid::ScrollPlain(bool vert, Integer amount)
{
    if (amount < 0)
        RepaintFocusEdge(vert);
    Integer width = GetClientWidth(), height = GetClientHeight();
    Integer fixed = vert ? fixedHeight_ : fixedWidth_;
    Integer client = vert ? height : width;
    Integer area = client - fixed;
    // The rectangle spans the full window across the scroll direction, so the title cells move
    // along with their columns and the row-bar cells with their rows.
    auto rect = [vert, width, height](Integer from, Integer to) {
        return vert ? TRect{0, from, width, to} : TRect{from, 0, to, height};
    };
    // Less than a fifth of the area stays in view: repainting is cheaper than moving.
    if ((area - std::abs(amount)) * 5 < area) {
        // With an area of 500, a move of 410 leaves 90 in view and 90 * 5 = 450 is below 500, so
        // it repaints. A move of 400 leaves 100, which is exactly a fifth, and still moves pixels.
        RECT all = rect(fixed, client);
        InvalidateRect(GetHandle(), &all, false);
        return;
    }
    if (amount < 0) {
        // What comes up from the data's end onwards (the empty area after the last row or
        // column, or beyond the window) is painted afresh, not only what the edge uncovers.
        Integer end = vert ? GetDataBottom() : GetDataRight();
        // With the data ending at 200 in a window of 300, a move of -40 repaints from 160 to 300.
        // IntMax keeps the strip out of the fixed part when the move is larger than the data
        // shown.
        ScrollBand(vert, amount, rect(fixed, end), rect(IntMax(fixed, end + amount), client));
    } else {
        Integer end = vert ? GetDataBottom() : client;
        // The contents move away from the fixed part, so the gap opens right behind it. The strip
        // starts one pixel earlier to repaint the edge of the fixed part too.
        ScrollBand(vert, amount, rect(fixed, end), rect(fixed - 1, fixed + amount));
    }
}

// The kept cell stays where it is: only the columns on the side the contents move from
// slide; everything from the uncovered gap onwards is painted afresh.
void TgdBaseGrid::ScrollColsAroundCell(Integer DX)
{
    const TRect& cell = scrollCellRect_;
    Integer width = GetClientWidth(), height = GetClientHeight();
    if (IsRectEmpty(cell)) {
        ScrollPlain(false, DX);
        return;
    }
    // With the cell's left edge at 200 and a move of -50, the columns before the cell slide and
    // everything from 150 on is repainted, the kept cell included. The columns beyond the cell are
    // not moved as pixels at all.
    if (DX < 0)
        ScrollBand(false, DX, {fixedWidth_, 0, cell.Left, height}, {cell.Left + DX, 0, width, height});
    else
        ScrollBand(false, DX, {cell.Right, 0, width, height}, {fixedWidth_, 0, cell.Right + DX, height});
}

void TgdBaseGrid::ScrollRowsAroundCurrentCell(Integer DY)
{
    const TRect& cell = scrollCellRect_;
    Integer width = GetClientWidth(), height = GetClientHeight();
    if (DY < 0) {
        // The move reaches at least from the cell's bottom to the fixed rows. With fixed rows of
        // 20 and a cell from 60 to 80, -60 scrolls plainly, while -40 slides the rows between 20
        // and 60 and repaints from 20 down.
        if (cell.Bottom + DY <= fixedHeight_) {
            ScrollPlain(true, DY);
            return;
        }
        ScrollBand(true, DY, {0, fixedHeight_, width, cell.Top}, {0, cell.Top + DY, width, height});
    } else {
        // The same test downwards: the repainted strip would begin its lower part below the
        // window, so nothing is gained by keeping the cell.
        if (cell.Top + DY >= height) {
            ScrollPlain(true, DY);
            return;
        }
        ScrollBand(true, DY, {0, cell.Bottom, width, GetDataBottom()}, {0, fixedHeight_, width, cell.Bottom + DY});
    }
}

void TgdBaseGrid::ScrollRowsAroundCurrentRow(Integer DY)
{
    const TRect& row = scrollRowRect_;
    Integer width = GetClientWidth(), height = GetClientHeight();
    // A row that was not in view cannot be kept still.
    if (row.Bottom <= row.Top) {
        ScrollPlain(true, DY);
        return;
    }
    if (DY < 0) {
        ScrollBand(true, DY, {0, fixedHeight_, width, row.Top}, {0, row.Top + DY, width, height});
    } else {
        // The band starts after the grid line under the kept row, so that line stays with its row.
        // IntMax keeps the band out of the fixed rows.
        Integer top = IntMax(row.Bottom + horzLineWidth_, fixedHeight_);
        ScrollBand(true, DY, {0, top, width, GetDataBottom()}, {0, fixedHeight_, width, top + DY});
    }
}

// Must run before the top-left cell changes, because CellRect has to give the places where the
// kept cell and row stand now. ScrollDataInfo reads them while the move is under way.
void TgdBaseGrid::SetScrollMode(Byte mode, const TGridCoord& keptCell)
{
    scrollMode_ = mode;
    // Cleared first so that without a window no rectangle of an earlier scroll survives. An empty
    // one makes the scrolling methods fall back to a plain move.
    scrollCellRect_ = TRect{};
    scrollRowRect_ = TRect{};
    if (!HandleAllocated())
        return;
    TRect cell = CellRect(keptCell.X, keptCell.Y);
    if (!IsRectEmpty(cell)) {
        // The focus border of these styles reaches one pixel beyond the cell.
        if (HasFocusMark() && (focusBorder_ == fbSingle || focusBorder_ == fbDouble)) {
            --cell.Left;
            --cell.Top;
        }
        scrollCellRect_ = cell;
    }
    // The row's extent, from its row-bar cell or, with the row bar hidden, its first cell in view.
    TRect row = CellRect(0, keptCell.Y);
    if (row.Bottom <= row.Top)
        row = CellRect(GetLeftCol(), keptCell.Y);
    scrollRowRect_ = row;
}

// The rectangles may stay filled, since mode 0 leads to ScrollPlain, which does not read them.
void TgdBaseGrid::ClearScrollMode() { scrollMode_ = 0; }

// The mode holds for this one move. The guard resets it even if the move throws, otherwise later
// scrolls would keep a cell still at an outdated place.
void TgdBaseGrid::ScrollToTopLeft(Integer leftCol, Integer topRow, Byte mode, const TGridCoord& keptCell)
{
    SetScrollMode(mode, keptCell);
    struct Clear {
        TgdBaseGrid* grid;
        ~Clear() { grid->ClearScrollMode(); }
    } clear{this};
    bool colChanges = leftCol != GetLeftCol(), rowChanges = topRow != GetTopRow();
    // Both axes go in a single call, so there is one move instead of two with a halfway state
    // between them.
    if (colChanges && rowChanges)
        MoveTopLeft(leftCol, topRow);
    else if (colChanges)
        SetLeftCol(leftCol);
    else if (rowChanges)
        SetTopRow(topRow);
}

// ---- scroll bars ------------------------------------------------------------------------------------

void TgdBaseGrid::GetScrollRange(bool vert, Integer& count, Integer& range, bool& capped, Integer& last,
                                 Integer& first)
{
    // All results count positions in the list of visible lines, so hidden lines take no room on
    // the bar. With scrollable positions 2 to 11, first is 2, last is 11, and count and range are
    // both 10.
    first = FirstScrollPosition(vert);
    last = (vert ? visibleRows_ : visibleCols_).GetVisibleCount();
    count = last - first + 1;
    range = IntMin(kMaxScrollRange, count);
    capped = false;
    if (range < count) {
        capped = true;
        // When capped, count changes its meaning from the number of lines to the number of steps
        // between the first and the last allowed position. With first 2 and the last allowed
        // position 99982 that is 99980 steps on a range of 32767.
        count = MaxLinePosition(vert) - first;
        range = IntMin(range, count);
    }
}

void TgdBaseGrid::GetVertScrollRange(Integer& count, Integer& range, bool& capped, Integer& last, Integer& first)
{
    GetScrollRange(true, count, range, capped, last, first);
}

void TgdBaseGrid::GetHorzScrollRange(Integer& count, Integer& range, bool& capped, Integer& last, Integer& first)
{
    GetScrollRange(false, count, range, capped, last, first);
}

Integer TgdBaseGrid::ScrollPosOf(bool vert)
{
    Integer count, range, last, first;
    bool capped;
    GetScrollRange(vert, count, range, capped, last, first);
    // Covers a grid without scrollable visible lines and also avoids dividing by zero below.
    if (count <= 0)
        return 1;
    bool found = false;
    Integer p = (vert ? visibleRows_ : visibleCols_).Find(vert ? GetTopRow() : GetLeftCol(), found);
    if (capped) {
        // With 99980 steps on 32767 units, position 24997 is step 24995 and gives 8191.75, rounded
        // to 8192. FirstLineForScrollCode must keep the inverse of this formula.
        Integer pos = RoundHalfEven(double(range) / count * (p - first));
        return pos > last ? last : pos;
    }
    // An uncapped bar starts at 1, so position 8 with first 2 gives 7.
    Integer pos = p - first + 1;
    return pos > last ? MaxLinePosition(vert) : pos;
}

Integer TgdBaseGrid::GetVertScrollPos() { return ScrollPosOf(true); }

Integer TgdBaseGrid::GetHorzScrollPos() { return ScrollPosOf(false); }

Integer TgdBaseGrid::ScrollPageOf(bool vert, Integer range, Integer count, Integer last)
{
    if (count <= 0)
        return 1;
    // The page is the number of lines in the last windowful. With positions 2 to 11 and 8 as the
    // last allowed one, it is 4 of 10. Windows then stops the thumb at 10 - 4 + 1 = 7, which is
    // just what ScrollPosOf gives for position 8.
    return IntMax(1, RoundHalfEven(double(last - MaxLinePosition(vert) + 1) / count * range));
}

Integer TgdBaseGrid::GetVertScrollPage(Integer range, Integer count, Integer last)
{
    return ScrollPageOf(true, range, count, last);
}

void TgdBaseGrid::ReadScrollInfo(Integer bar, SCROLLINFO& info)
{
    info = SCROLLINFO();
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS;
    GetScrollInfo(GetHandle(), bar, &info);
}

void TgdBaseGrid::BuildScrollInfo(Integer bar, SCROLLINFO& old, SCROLLINFO& now)
{
    bool vert = bar == SB_VERT;
    ReadScrollInfo(bar, old);
    // Starting from a copy leaves the fields not set below as the window reported them, and
    // ApplyScrollBar can compare the two field by field.
    now = old;
    Integer count, range, last, first;
    bool capped;
    if (vert)
        GetVertScrollRange(count, range, capped, last, first);
    else
        GetHorzScrollRange(count, range, capped, last, first);
    // The lower end must match ScrollPosOf, which counts from 0 when capped and from 1 otherwise.
    now.nMin = capped ? 0 : 1;
    now.nMax = range;
    // A page of 1 lets the thumb of a capped bar reach nMax itself, which stands for the last
    // allowed position.
    now.nPage = count == 0 ? 0 : capped ? 1 : UINT(vert ? GetVertScrollPage(range, count, last)
                                                          : ScrollPageOf(false, range, count, last));
    now.nPos = vert ? GetVertScrollPos() : GetHorzScrollPos();
}

void TgdBaseGrid::ApplyScrollBar(Integer bar, bool needed)
{
    bool vert = bar == SB_VERT;
    bool& shown = vert ? vertBarShown_ : horzBarShown_;
    HWND wnd = GetHandle();
    if (needed) {
        shown = true;
        SCROLLINFO old, now;
        BuildScrollInfo(bar, old, now);
        // The bar is set only when a value differs, which avoids redrawing it on each update.
        if (now.nMin != old.nMin || now.nMax != old.nMax || now.nPage != old.nPage || now.nPos != old.nPos) {
            now.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
            SetScrollInfo(wnd, bar, &now, true);
        }
        // Enabling and showing come after SetScrollInfo, which by default hides a bar whose page
        // covers its whole range.
        EnableScrollBar(wnd, bar, ESB_ENABLE_BOTH);
        ShowScrollBar(wnd, bar, true);
        return;
    }
    // A bar can be forced only in a direction that scrollBars_ has as well. A forced bar that is
    // not needed stays visible but disabled.
    bool forced = vert ? HasVertBar(alwaysShowScrollBar_) && HasVertBar(scrollBars_)
                       : HasHorzBar(alwaysShowScrollBar_) && HasHorzBar(scrollBars_);
    if (!shown && !forced)
        return;
    if (forced) {
        ShowScrollBar(wnd, bar, true);
        EnableScrollBar(wnd, bar, ESB_DISABLE_BOTH);
    } else {
        ShowScrollBar(wnd, bar, false);
    }
    shown = forced;
}

void TgdBaseGrid::UpdateHorzScrollBar(bool needed) { ApplyScrollBar(SB_HORZ, needed); }

void TgdBaseGrid::UpdateVertScrollBar(bool needed) { ApplyScrollBar(SB_VERT, needed); }

void TgdBaseGrid::UpdateScrollBars()
{
    if (!HandleAllocated())
        return;
    // The work is only noted here and the flag stays set until a later call gets through to the
    // end.
    if (!CanDraw()) {
        scrollBarsPending_ = true;
        return;
    }
    // Showing a bar resizes the client area, which can lead back here. The nested call just asks
    // the running one for another pass.
    if (updatingScrollBars_) {
        scrollBarsAgain_ = true;
        return;
    }
    TgdFlagScope running(updatingScrollBars_);
    // Showing or hiding one bar changes the room of the other: go again until it settles.
    for (Integer pass = 0; pass < 3; ++pass) {
        scrollBarsAgain_ = false;
        UpdateHorzScrollBar(NeedsHorzScrollBar());
        UpdateVertScrollBar(NeedsVertScrollBar());
        if (!scrollBarsAgain_)
            break;
    }
    scrollBarsPending_ = false;
}

void TgdBaseGrid::UpdateScrollPositions()
{
    if (!HandleAllocated() || scrollBars_ == ssNone)
        return;
    if (!CanDraw()) {
        scrollPosPending_ = true;
        return;
    }
    HWND wnd = GetHandle();
    // Comparing with the window's own position avoids needless redraws, and it also corrects a
    // thumb that the window holds at another place.
    if (HasHorzBar(scrollBars_) && GetHorzScrollPos() != GetScrollPos(wnd, SB_HORZ))
        SetScrollPos(wnd, SB_HORZ, GetHorzScrollPos(), true);
    if (HasVertBar(scrollBars_) && GetVertScrollPos() != GetScrollPos(wnd, SB_VERT))
        SetScrollPos(wnd, SB_VERT, GetVertScrollPos(), true);
    scrollPosPending_ = false;
}

// Decides whether a bar is needed by counting the lines that fit whole after the fixed part. With
// an extent of 100, a fixed part of 20 and lines of 30, two fit and the third would reach 110, so
// there is overflow.
bool TgdBaseGrid::LinesOverflow(bool vert, Integer extent)
{
    if (!HandleAllocated() || !(vert ? HasVertBar(scrollBars_) : HasHorzBar(scrollBars_)))
        return false;
    Integer total = vert ? fixedHeight_ : fixedWidth_;
    Integer count = vert ? GetRowCount() : GetColCount();
    Integer counted = 0, line = vert ? GetFixedRows() : GetFixedCols();
    for (; line < count; ++line) {
        Integer size = LineExtent(vert, line);
        if (total + size > extent)
            break;
        total += size;
        // Lines of size 0 take no room and must not count as lines in view.
        if (size > 0)
            ++counted;
    }
    // The loop reached the end, so everything fits.
    if (line >= count)
        return false;
    if (counted > 1)
        return true;
    // At most one line in view: a bar only when more visible lines wait out of view.
    TgdVisibleItems& visible = vert ? visibleRows_ : visibleCols_;
    return visible.GetVisibleCount() - FirstScrollPosition(vert) + 1 > counted;
}

bool TgdBaseGrid::CanScrollVert(Integer height) { return LinesOverflow(true, height); }

bool TgdBaseGrid::CanScrollHorz(Integer width) { return LinesOverflow(false, width); }

bool TgdBaseGrid::NeedsVertScrollBar() { return CanScrollVert(GetClientHeight()); }

bool TgdBaseGrid::NeedsHorzScrollBar() { return CanScrollHorz(GetClientWidth()); }

// ---- scroll-bar messages --------------------------------------------------------------------------

Integer TgdBaseGrid::LinesThatFit(bool vert, Integer from, Integer step)
{
    Integer fixed = vert ? GetFixedRows() : GetFixedCols();
    Integer count = vert ? GetRowCount() : GetColCount();
    Integer client = vert ? GetClientHeight() : GetClientWidth();
    // Starting one grid-line width lower lets a line count that passes the window's edge by no
    // more than that width. With a client size of 100, a fixed part of 20, a line width of 1 and
    // rows of 27, the sums are 46, 73 and 100, so three rows fit instead of two.
    Integer extent = (vert ? fixedHeight_ - horzLineWidth_ : fixedWidth_ - vertLineWidth_);
    // Counted in lines shown: the steps are taken in the list of visible lines.
    Integer lines = 0;
    // The starting line is measured too. A start before the first scrollable line, as when paging
    // up from the very top, gives 0.
    for (Integer line = from; line >= fixed && line < count; line += step) {
        Integer size = LineExtent(vert, line);
        extent += size;
        if (extent > client)
            break;
        if (size > 0)
            ++lines;
    }
    return lines;
}

Integer TgdBaseGrid::RowsFittingAbove() { return HandleAllocated() ? LinesThatFit(true, GetTopRow() - 1, -1) : 0; }
Integer TgdBaseGrid::RowsFittingBelow() { return HandleAllocated() ? LinesThatFit(true, GetTopRow(), 1) : 0; }
Integer TgdBaseGrid::ColsFittingLeft() { return HandleAllocated() ? LinesThatFit(false, GetLeftCol() - 1, -1) : 0; }
Integer TgdBaseGrid::ColsFittingRight() { return HandleAllocated() ? LinesThatFit(false, GetLeftCol(), 1) : 0; }

// Turns a scroll request into a line in three steps: find the position of the current first line,
// move that position by the code, then look up the line there and clamp it. Stepping through
// positions is what skips hidden lines.
Integer TgdBaseGrid::FirstLineForScrollCode(bool vert, Integer code, Integer pos)
{
    TgdVisibleItems& visible = vert ? visibleRows_ : visibleCols_;
    Integer current = vert ? GetTopRow() : GetLeftCol();
    bool found = false;
    Integer p = visible.Find(current, found);
    Integer count, range, last, first;
    bool capped;
    GetScrollRange(vert, count, range, capped, last, first);
    switch (code) {
    case SB_LINEUP: --p; break;
    case SB_LINEDOWN: ++p; break;
    // Moves by as many lines as fit before the current first one, so that line ends up just past
    // the new page. At least one step is taken, otherwise a line taller than the window would
    // block paging.
    case SB_PAGEUP: p -= IntMax(1, LinesThatFit(vert, current - 1, -1)); break;
    case SB_PAGEDOWN: p += IntMax(1, LinesThatFit(vert, current, 1)); break;
    case SB_TOP: p = first; break;
    case SB_BOTTOM: p = last; break;
    case SB_THUMBTRACK:
        // Without live tracking the position stays as it is, and the move comes with
        // SB_THUMBPOSITION when the thumb is released.
        if (!GetThumbTracking())
            break;
        [[fallthrough]];
    case SB_THUMBPOSITION:
        if (capped) {
            // Inverse of the scaling in ScrollPosOf: thumb 8192 with 99980 steps on 32767 units
            // gives step 24996, position 24998 with first 2. One thumb unit covers about three
            // lines here, so a round trip may be off by a line.
            p = range > 0 ? RoundHalfEven(double(count) / range * pos) + first : first;
            if (p > last)
                p = MaxLinePosition(vert);
        } else {
            // Thumb 7 with first 2 gives position 8, the reverse of the uncapped case in
            // ScrollPosOf.
            p = IntMin(first + pos - 1, last);
        }
        break;
    default: break;
    }
    Integer fixed = vert ? GetFixedRows() : GetFixedCols();
    Integer line;
    if (p <= 0)
        line = fixed;
    else if (p > visible.GetVisibleCount())
        line = visible.GetVisibleCount() > 0 ? visible.GetItem(visible.GetVisibleCount()) : fixed;
    else
        line = visible.GetItem(p);
    // This clamp is what turns SB_BOTTOM, which asks for the very last line, into the last full
    // window. The lower bound is applied last, so a fixed line can never become the first one.
    return IntMax(fixed, IntMin(line, vert ? GetMaxTopRow() : GetMaxLeftCol()));
}

Integer TgdBaseGrid::TopRowForScrollCode(Integer code, Integer pos) { return FirstLineForScrollCode(true, code, pos); }

Integer TgdBaseGrid::LeftColForScrollCode(Integer code, Integer pos)
{
    return FirstLineForScrollCode(false, code, pos);
}

void TgdBaseGrid::ScrollByMessage(bool vert, TWMScroll& message)
{
    // The focus is taken before the target line is worked out, so anything that getting the focus
    // moves is already taken into account.
    if (GetVisible() && CanFocus() && !IsDesigning() && !GridHasFocus())
        SetFocus();
    Integer line = FirstLineForScrollCode(vert, message.ScrollCode, message.Pos);
    if (line != (vert ? GetTopRow() : GetLeftCol())) {
        if (vert)
            MoveTopLeft(GetLeftCol(), line);
        else
            MoveTopLeft(line, GetTopRow());
    }
    ShowFocus(true);
}

void TgdBaseGrid::ScrollVertByMessage(TWMScroll& message) { ScrollByMessage(true, message); }

void TgdBaseGrid::ScrollHorzByMessage(TWMScroll& message) { ScrollByMessage(false, message); }

void TgdBaseGrid::HandleScrollMessage(bool vert, TWMScroll& message)
{
    CloseDropDowns(false);
    Integer code = message.ScrollCode;
    bool atStart = (vert ? GetTopRow() : GetLeftCol()) == (vert ? GetFixedRows() : GetFixedCols());
    // Nothing can move further up, so the editor stays open and nothing is repainted.
    if (atStart && (code == SB_LINEUP || code == SB_PAGEUP))
        return;
    // The end of a scroll must not hide the editor, since it is the moment when UpdateEditor below
    // is called for it.
    if (code != SB_ENDSCROLL)
        HideEditorIfShown(false);
    {
        // The flag covers just the move itself and is released before the positions and the editor
        // are updated.
        TgdFlagScope scrolling(scrolling_);
        if (vert)
            ScrollVertByMessage(message);
        else
            ScrollHorzByMessage(message);
    }
    // Puts the thumb where the grid really stands, for instance after the requested line was
    // clamped.
    UpdateScrollPositions();
    if (code == SB_ENDSCROLL)
        UpdateEditor();
    // Rows uncovered by a vertical scroll are painted before the next request comes.
    if (code == SB_ENDSCROLL || vert)
        Update();
}

// ---- the mouse wheel ------------------------------------------------------------------------------

bool TgdBaseGrid::WheelScroll(bool down, TShiftState shift, TPoint mousePos)
{
    // The base class goes first. If it handled the notch, or a modifier key is held, the grid does
    // not scroll and passes its answer on.
    bool handled = down ? TCustomGrid_gd::DoMouseWheelDown(shift, mousePos)
                        : TCustomGrid_gd::DoMouseWheelUp(shift, mousePos);
    if (handled || shift.Contains(ssShift) || shift.Contains(ssCtrl) || shift.Contains(ssAlt))
        return handled;
    UINT lines = 3;
    if (!SystemParametersInfo(SPI_GETWHEELSCROLLLINES, 0, &lines, 0))
        lines = 3;
    // Limited to the rows fully in view so that no row is skipped unseen: a setting of 10 with 6
    // full rows scrolls 6. A setting of 0 still scrolls one row.
    Integer count = IntMin(IntMax(Integer(lines), 1), IntMax(FullVisibleRowCount(), 1));
    // Going through WM_VSCROLL gives the wheel the same handling as the scroll bar.
    for (Integer i = 0; i < count; ++i)
        SendMessage(GetHandle(), WM_VSCROLL, down ? SB_LINEDOWN : SB_LINEUP, 0);
    if (std::abs(wheelAccumulator_) < WHEEL_DELTA)
        SendMessage(GetHandle(), WM_VSCROLL, SB_ENDSCROLL, 0);
    return true;
}

bool TgdBaseGrid::DoMouseWheel(TShiftState Shift, Integer WheelDelta, TPoint MousePos)
{
    // The notch's remainder decides whether the scroll ends with this notch.
    wheelAccumulator_ = (wheelAccumulator_ + WheelDelta) % WHEEL_DELTA;
    return TCustomGrid_gd::DoMouseWheel(Shift, WheelDelta, MousePos);
}

bool TgdBaseGrid::DoMouseWheelDown(TShiftState Shift, TPoint MousePos) { return WheelScroll(true, Shift, MousePos); }

bool TgdBaseGrid::DoMouseWheelUp(TShiftState Shift, TPoint MousePos) { return WheelScroll(false, Shift, MousePos); }

// ---- pacing auto-scroll -----------------------------------------------------------------------------

bool TgdBaseGrid::EscapeKeyPending()
{
    // The message stays in the queue for its normal handling. Just the first waiting key press is
    // looked at, so Escape behind another key is not noticed yet.
    MSG msg;
    return HandleAllocated() && PeekMessage(&msg, GetHandle(), WM_KEYDOWN, WM_KEYDOWN, PM_NOREMOVE) &&
           msg.wParam == VK_ESCAPE;
}

// Picks the pace from how far the pointer is outside the data area. The pointer comes in screen
// coordinates and is made relative to the client area for the comparison.
Integer TgdBaseGrid::VariableScrollDelay(Integer x, Integer y, Integer direction)
{
    TPoint origin = ClientToScreen({0, 0});
    Integer screenW = GetSystemMetrics(SM_CXSCREEN), screenH = GetSystemMetrics(SM_CYSCREEN);
    // The distance, in pixels, that counts as the farthest. The lambda below lowers it as a side
    // effect when the screen ends sooner, so a grid at the screen's edge can still reach the fast
    // pace.
    Integer room = 30;
    auto measure = [&](bool vert) {
        Integer pos = vert ? y - origin.Y : x - origin.X;
        Integer start = vert ? fixedHeight_ : fixedWidth_;
        Integer end = vert ? GetDataBottom() : GetClientWidth();
        Integer screenPos = vert ? y : x;
        if (pos < start) {
            room = IntMin(room, (vert ? origin.Y : origin.X) + start);
            return start - pos;
        }
        if (pos > end) {
            room = IntMin(room, (vert ? screenH : screenW) - screenPos);
            return pos - end;
        }
        return 0;
    };
    // Direction 0 measures horizontally and 1 vertically. Any other value measures both and the
    // larger distance counts, with the smaller room of the two.
    Integer distance = direction == 0 ? measure(false) : direction == 1 ? measure(true)
                                                                        : IntMax(measure(false), measure(true));
    // The pointer at the screen's edge, or an area starting at it, leaves no room: the
    // pace is then that of the farthest pointer.
    if (room <= 0)
        return minScrollDelay_;
    // The scaled value only chooses between the two delays. With delays of 20 and 200 and a room
    // of 30, a distance of 10 gives 60, below 100, so the delay is 200; a distance of 20 gives 120
    // and the delay is 20.
    Integer scaled = IntMin(distance, room) * std::abs(maxScrollDelay_ - minScrollDelay_) / room;
    return scaled < maxScrollDelay_ / 2 ? maxScrollDelay_ : minScrollDelay_;
}

// Returns true when the next auto-scroll step is due and false when input came first. After false
// the caller is expected to deal with that input before asking again, because the message is still
// in the queue.
bool TgdBaseGrid::WaitScrollDelay(Integer x, Integer y, Integer direction)
{
    if (scrollSpeed_ == spHigh && minScrollDelay_ == 0)
        return true;
    Integer delay = scrollSpeed_ == spHigh  ? minScrollDelay_
                    : scrollSpeed_ == spLow ? maxScrollDelay_
                                            : VariableScrollDelay(x, y, direction);
    // The start time outlives an interrupted call, so the next one goes on with the same delay.
    // Restarting it would let steady mouse movement hold up the scrolling for good.
    if (!scrollDelayRunning_) {
        scrollDelayRunning_ = true;
        scrollDelayStart_ = GetTickCount();
    }
    for (;;) {
        // The unsigned difference stays right when the tick count wraps around to 0.
        if (GetTickCount() - scrollDelayStart_ >= Cardinal(delay)) {
            scrollDelayRunning_ = false;
            return true;
        }
        MSG msg;
        if (PeekMessage(&msg, GetHandle(), WM_MOUSEFIRST, WM_MOUSELAST, PM_NOREMOVE) || EscapeKeyPending())
            return false;
    }
}

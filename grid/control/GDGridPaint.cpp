// The paint pipeline: invalidation, serving a paint through the shared off-screen canvas,
// the order in which lines, rows, cells and the empty background are drawn, painting
// areas directly, the row bar's glyphs, the locks that hold drawing off, and the record
// of the current cell's position.
#include "grid/control/GDGrid.h"
#include "grid/control/GDGridImpl.h"

#include "platform/core/Variant.h"

#include "grid/base/GDColumns.h"
#include "grid/base/GDCurrentCell.h"
#include "grid/base/GDMemCanvas.h"
#include "grid/base/GDRows.h"

#include "platform/gfx/Bitmap.h"
#include "platform/ui/WinApi.h"

// ---- invalidation ---------------------------------------------------------------------------------

void TgdBaseGrid::Invalidate()
{
    // A request made during an update is dropped, not stored. SetUpdating invalidates the whole
    // grid when the last update ends, and that makes up for it.
    if (!IsUpdating())
        TCustomGrid_gd::Invalidate();
}

void TgdBaseGrid::Update()
{
    if (!IsUpdating())
        TCustomGrid_gd::Update();
}

void TgdBaseGrid::InvalidateCell(Integer displayCol, Integer displayRow)
{
    if (!IsUpdating())
        TCustomGrid_gd::InvalidateCell(displayCol, displayRow);
}

// Invalidates a row in up to two pieces, because the columns between the frozen ones and the left
// column are scrolled away. With 2 frozen columns, left column 8 and last column 12 these are
// columns 8 to 12 and 0 to 2.
void TgdBaseGrid::InvalidateRow(Integer displayRow)
{
    if (IsUpdating() || !HandleAllocated())
        return;
    Integer last = GetLastVisibleCol();
    auto invalidate = [this](const TRect& r) {
        if (!IsRectEmpty(r))
            InvalidateRect(GetHandle(), &r, false);
    };
    invalidate(BoxRect(GetLeftCol(), displayRow, last, displayRow));
    // The smaller index matters in a narrow window, where not even the frozen columns all fit.
    if (GetRowBarOn() || frozenColCount_ > 0)
        invalidate(BoxRect(0, displayRow, IntMin(last, frozenColCount_), displayRow));
}

// Works like InvalidateRow with the axes exchanged: the scrolled rows first, then the heading and
// frozen rows.
void TgdBaseGrid::InvalidateCol(Integer displayCol)
{
    if (IsUpdating() || !HandleAllocated())
        return;
    Integer last = GetLastVisibleRow();
    auto invalidate = [this](const TRect& r) {
        if (!IsRectEmpty(r))
            InvalidateRect(GetHandle(), &r, false);
    };
    invalidate(BoxRect(displayCol, GetTopRow(), displayCol, last));
    if (GetHeadingOn() || frozenRowCount_ > 0)
        invalidate(BoxRect(displayCol, 0, displayCol, IntMin(last, frozenRowCount_)));
}

// Used when columns from this one on have moved. Everything to its right up to the client edge is
// invalidated, including the empty strip after the last column, which grows when the columns get
// narrower.
void TgdBaseGrid::InvalidateFromCol(Integer dataCol)
{
    if (IsUpdating() || !HandleAllocated() || dataCol < 1 || dataCol > GetCols())
        return;
    Integer display = GetDisplayCol(dataCol);
    // A column at or before the left column, or past the last visible one, gives no useful left
    // edge to start from, so the whole grid is invalidated.
    if (display <= GetLeftCol() || display > GetLastVisibleCol()) {
        Invalidate();
        return;
    }
    TRect r{BoxRect(display, 0, display, GetRowCount() - 1).Left, 0, GetClientWidth(), GetClientHeight()};
    InvalidateRect(GetHandle(), &r, false);
}

void TgdBaseGrid::InvalidateFromRow(Integer dataRow)
{
    if (IsUpdating() || !HandleAllocated() || dataRow < 1 || dataRow > GetRows())
        return;
    Integer display = DisplayRowOf(dataRow);
    if (display <= GetTopRow() || display > GetLastVisibleRow()) {
        Invalidate();
        return;
    }
    TRect r{0, BoxRect(0, display, GetColCount() - 1, display).Top, GetClientWidth(), GetClientHeight()};
    InvalidateRect(GetHandle(), &r, false);
}

bool TgdBaseGrid::IsCellInView(Integer displayCol, Integer displayRow)
{
    // A cell that is out of range or out of view has an empty rectangle with a right edge of 0,
    // which is what this test relies on.
    return HandleAllocated() && CellBounds(displayCol, displayRow).Right > 0;
}

// The result tells the caller whether the change was passed on to the screen: false means that an
// update is running and nothing was invalidated. The row and cell versions answer the same way.
bool TgdBaseGrid::ColPropChanged(Integer displayCol)
{
    if (IsUpdating())
        return false;
    InvalidateCol(displayCol);
    return true;
}

bool TgdBaseGrid::RowPropChanged(Integer displayRow)
{
    if (IsUpdating())
        return false;
    InvalidateRow(displayRow);
    return true;
}

bool TgdBaseGrid::CellPropChanged(Integer displayCol, Integer displayRow)
{
    if (IsUpdating())
        return false;
    InvalidateCell(displayCol, displayRow);
    return true;
}

// Gives an empty rectangle without a window or for an index outside the grid, so callers may pass
// such positions and test the result instead of checking first.
TRect TgdBaseGrid::CellBounds(Integer displayCol, Integer displayRow)
{
    if (!HandleAllocated() || displayCol < 0 || displayRow < 0 || displayCol >= GetColCount() ||
        displayRow >= GetRowCount())
        return {0, 0, 0, 0};
    // The cells carry their lines inside their widths and heights.
    return CellRect(displayCol, displayRow);
}

// ---- the last columns and rows in view --------------------------------------------------------------

Integer LastLineInView(const AxisMetrics& axis)
{
    Integer last = axis.FixedCount - 1;
    for (Integer i = 0; i < axis.FixedCount; ++i)
        if (axis.Size(i) > 0)
            last = i;
    Integer pos = axis.FixedEnd;
    for (Integer i = axis.FirstCell; i < axis.CellCount && pos < axis.ClientExtent; ++i) {
        Integer size = axis.Size(i);
        if (size > 0)
            last = i;
        pos += size;
    }
    return last;
}

Integer FullLinesFrom(const AxisMetrics& axis, Integer first, Integer lineWidth)
{
    Integer count = 0, pos = axis.FixedEnd;
    for (Integer i = first; i < axis.CellCount; ++i) {
        Integer size = axis.Size(i);
        // With a line width of 1, lines of 30 from 20 end at 50, 80 and 110. In an extent of 100
        // two of them fit; at 109 the third counts as well, since just its grid line is cut off.
        pos += size;
        // A line shows whole when all of it but its grid line fits.
        if (pos - (size > 0 ? lineWidth : 0) > axis.ClientExtent)
            break;
        // Hidden lines of size 0 are counted too, so that first + count - 1 is the index of the
        // last whole line and callers can add the count to an index.
        ++count;
    }
    return count;
}

Integer TgdBaseGrid::GetLastVisibleCol()
{
    if (!HandleAllocated())
        return 0;
    GridMetrics m;
    ComputeMetrics(m);
    return LastLineInView(m.Horz);
}

Integer TgdBaseGrid::GetLastVisibleRow()
{
    if (!HandleAllocated())
        return 0;
    GridMetrics m;
    ComputeMetrics(m);
    return LastLineInView(m.Vert);
}

Integer TgdBaseGrid::FullVisibleColCount() { return FullColsFrom(GetLeftCol()); }

Integer TgdBaseGrid::FullVisibleRowCount() { return FullRowsFrom(GetTopRow()); }

// Counts the data rows that fit, with a fraction for the one that is cut off. With 100 pixels
// below the heading and rows of 30, three rows use 90 and the fourth adds 10/30, which gives about
// 3.33.
double TgdBaseGrid::GetRowsInView()
{
    if (!HandleAllocated())
        return 0;
    Integer height = GetClientHeight() - (GetHeadingOn() ? GetRowHeights(0) : 0);
    double rows = 0;
    // next names the first row that does not fit whole; -1 means that the rows ended first. If a
    // frozen row is already cut off, the second loop does not run.
    Integer used = 0, next = -1;
    for (Integer r = 1; r < GetFixedRows(); ++r) {
        Integer h = GetRowHeights(r);
        if (used + h > height) {
            next = r;
            break;
        }
        used += h;
        rows += 1;
    }
    for (Integer r = GetTopRow(); next < 0 && r < GetRowCount(); ++r) {
        Integer h = GetRowHeights(r);
        // Hidden rows are passed over, so they neither add to the count nor end up as the row that
        // is cut off.
        if (h <= 0)
            continue;
        if (used + h > height) {
            next = r;
            break;
        }
        used += h;
        rows += 1;
    }
    // The test for a positive height keeps the division from having 0 below the line.
    if (next >= 0 && GetRowHeights(next) > 0)
        rows += double(height - used) / GetRowHeights(next);
    return rows;
}

// Answers what the last line in view would be if the grid were scrolled to from, without scrolling
// it: just the local copy of the metrics is changed. The result is not smaller than from, even
// when the window has no room left for that line.
Integer TgdBaseGrid::LastLineInViewFrom(bool vert, Integer from)
{
    if (!HandleAllocated())
        return 0;
    GridMetrics m;
    ComputeMetrics(m);
    AxisMetrics& axis = vert ? m.Vert : m.Horz;
    axis.FirstCell = IntMax(from, axis.FixedCount);
    return IntMax(LastLineInView(axis), from);
}

Integer TgdBaseGrid::FullLinesInViewFrom(bool vert, Integer from)
{
    if (!HandleAllocated())
        return 0;
    GridMetrics m;
    ComputeMetrics(m);
    // Rows end in horizontal lines and columns in vertical ones, so each axis passes the line
    // width of the other name.
    return vert ? FullLinesFrom(m.Vert, from, horzLineWidth_) : FullLinesFrom(m.Horz, from, vertLineWidth_);
}

Integer TgdBaseGrid::LastColInView(Integer fromCol) { return LastLineInViewFrom(false, fromCol); }
Integer TgdBaseGrid::GetLastRowInViewFrom(Integer fromRow) { return LastLineInViewFrom(true, fromRow); }
Integer TgdBaseGrid::FullColsFrom(Integer fromCol) { return FullLinesInViewFrom(false, fromCol); }
Integer TgdBaseGrid::FullRowsFrom(Integer fromRow) { return FullLinesInViewFrom(true, fromRow); }

// A cell in the frozen area counts as in view wherever the grid is scrolled, and so does one that
// shows only in part. Positions 0 and below mean that there is no current data cell.
bool TgdBaseGrid::CurrentCellInView()
{
    return curCol_ > 0 && curRow_ > 0 && !RowInScrolledGap(curRow_) &&
           !(curCol_ > frozenColCount_ && curCol_ < GetLeftCol()) && curCol_ <= GetLastVisibleCol() &&
           curRow_ <= GetLastVisibleRow();
}

// True for rows that are scrolled away behind the frozen ones: with 2 frozen rows and top row 10,
// rows 3 to 9.
bool TgdBaseGrid::RowInScrolledGap(Integer displayRow)
{
    return displayRow > frozenRowCount_ && displayRow < GetTopRow();
}

// ---- a paint request --------------------------------------------------------------------------------

void TgdBaseGrid::Paint()
{
    {
        // The inner block takes painting_ down before the work that follows, so bounds asked for
        // from there are set at once and do not wait for another paint.
        TgdFlagScope paint(painting_);
        PaintWindowArea();
    }
    // What had to wait for the paint to end: bounds set while it ran, the editor over the
    // cell just drawn beneath it.
    ApplyBoundsAfterPaint();
    if (editorShowPending_)
        ShowEditorControl();
}

// While a paint runs, the bounds are stored and applied at its end, because resizing would change
// the window and its canvas under the drawing code. Only the last request of a paint is kept.
void TgdBaseGrid::SetBoundsAfterPaint(const TRect& bounds)
{
    if (!painting_) {
        SetBounds(bounds.Left, bounds.Top, bounds.Width(), bounds.Height());
        return;
    }
    boundsAfterPaint_ = bounds;
    boundsAfterPaintPending_ = true;
}

void TgdBaseGrid::ApplyBoundsAfterPaint()
{
    if (!boundsAfterPaintPending_)
        return;
    // Cleared before the call, so that a paint set off by the new size does not apply the same
    // bounds again.
    boundsAfterPaintPending_ = false;
    SetBounds(boundsAfterPaint_.Left, boundsAfterPaint_.Top, boundsAfterPaint_.Width(), boundsAfterPaint_.Height());
}

void TgdBaseGrid::PaintWindowArea()
{
    TCanvas* canvas = GetCanvas();
    // Kept because the canvas is pointed at the off-screen DC below; this handle is both the
    // target of the final copy and what the canvas gets back.
    HDC windowDC = canvas->GetHandle();
    if (!bufferedPaint_) {
        // The first paint goes straight to the window; later ones through the canvas.
        PaintGrid();
        DoPaint();
        bufferedPaint_ = true;
        return;
    }
    TgdMemoryCanvas& memory = PaintMemoryCanvas();
    // The off-screen canvas is shared between grids. While this lock stands, CanDraw() is false
    // for the others, and they put their drawing off.
    memory.Lock(this);
    // Both ways out run this. The canvas must leave the memory DC before Unlock, since another
    // grid may use the shared canvas from then on.
    auto restore = [&] {
        canvas->SetHandle(windowDC);
        memoryDC_ = nullptr;
        memory.Unlock();
    };
    try {
        // A grid allocates once and afterwards only lets the bitmap grow to its size. The flag
        // also tells the destructor that there is something to release.
        if (!memCanvasAllocated_) {
            memory.Allocate(windowDC, GetWidth(), GetHeight());
            memCanvasAllocated_ = true;
        } else {
            memory.GrowBitmap(windowDC, GetWidth(), GetHeight());
        }
        RECT clip;
        GetClipBox(windowDC, &clip);
        memory.SetClipRect(clip);
        memoryDC_ = memory.GetDC();
        canvas->SetHandle(memoryDC_);
        PaintGrid();
        DoPaint();
        // Only the area Windows asked for is copied, cut to the client area. Because the drawing
        // reaches the window in this one step, half-finished cells do not show.
        TRect copy = clip;
        copy.Right = IntMin(copy.Right, GetClientWidth());
        copy.Bottom = IntMin(copy.Bottom, GetClientHeight());
        if (copy.Right > copy.Left && copy.Bottom > copy.Top)
            BitBlt(windowDC, copy.Left, copy.Top, copy.Width(), copy.Height(), memoryDC_, copy.Left, copy.Top,
                   SRCCOPY);
    } catch (...) {
        restore();
        throw;
    }
    restore();
}

void TgdBaseGrid::RestoreCanvasHandle()
{
    // Does nothing outside a buffered paint, when memoryDC_ is null. Inside one it puts the canvas
    // back on the off-screen DC if something drawn in between has changed its handle.
    if (memoryDC_ && GetCanvas()->GetHandle() != memoryDC_)
        GetCanvas()->SetHandle(memoryDC_);
}

// Draws in a fixed order: grid lines, then cells, then the empty rest. PaintRows hands back where
// the columns and rows end, and PaintBackground depends on that.
void TgdBaseGrid::PaintGrid()
{
    TCanvas* canvas = GetCanvas();
    TRect clip = canvas->GetClipRect();
    clip.Left = IntMax(clip.Left, 0);
    clip.Top = IntMax(clip.Top, 0);
    clip.Right = IntMin(clip.Right, GetClientWidth());
    clip.Bottom = IntMin(clip.Bottom, GetClientHeight());
    bool found = false;
    // These are positions in the lists of visible lines, not column or row numbers. If the left
    // column or top row is itself hidden, Find gives the position of the next visible one, so
    // found is not needed.
    Integer firstCol = visibleCols_.Find(GetLeftCol(), found);
    Integer firstRow = visibleRows_.Find(GetTopRow(), found);
    DrawGridLines(clip, firstCol, firstRow);
    Integer bottom = 0, right = 0;
    PaintRows(clip, firstCol, bottom, right, firstRow);
    PaintBackground(right, bottom);
}

void TgdBaseGrid::PaintRows(const TRect& clip, Integer firstVisibleCol, Integer& bottom, Integer& right,
                            Integer firstVisibleRow)
{
    // One past the client size stands for "no empty strip", and the background test then fails. If
    // the client is 300 wide and the last column ends at 250, right becomes 250 and the strip from
    // 250 to 300 is filled.
    right = GetClientWidth() + 1;
    bottom = GetClientHeight() + 1;
    Integer y = 0;
    // A grid without data rows has no fixed row in the base grid (the fixed count must stay
    // below the row count), yet it still shows its heading.
    Integer fixedRows = IntMax(GetFixedRows(), 1);
    for (Integer r = 0; r < fixedRows && y < clip.Bottom; ++r) {
        Integer h = GetRowHeights(r);
        // A row above the clip is not drawn, but its height still moves y on, so that the rows
        // below keep their places.
        if (h > 0 && y + h > clip.Top)
            PaintRow(r, y, right, firstVisibleCol, clip);
        y += IntMax(h, 0);
    }
    Integer i = firstVisibleRow;
    for (; i <= visibleRows_.GetVisibleCount() && y < clip.Bottom; ++i) {
        Integer r = visibleRows_.GetItem(i);
        Integer h = GetRowHeights(r);
        if (y + h > clip.Top)
            PaintRow(r, y, right, firstVisibleCol, clip);
        y += h;
    }
    // The end of the rows is known only when the loop has passed the last visible one. If it
    // stopped at the clip edge instead, the empty area lies outside the clip and needs no fill.
    if (i > visibleRows_.GetVisibleCount())
        bottom = IntMin(bottom, y);
}

void TgdBaseGrid::PaintRow(Integer displayRow, Integer top, Integer& right, Integer firstVisibleCol,
                           const TRect& clip)
{
    Integer height = GetRowHeights(displayRow);
    Integer x = 0;
    // The columns are walked the way PaintRows walks the rows: fixed ones by index, then the
    // scrolled ones through the visible list, with x moving on also for cells left of the clip.
    for (Integer c = 0; c < GetFixedCols() && x < clip.Right; ++c) {
        Integer w = GetColWidths(c);
        if (w > 0 && x + w > clip.Left)
            DrawCell(c, displayRow, {x, top, x + w, top + height}, {});
        x += IntMax(w, 0);
    }
    Integer i = firstVisibleCol;
    for (; i <= visibleCols_.GetVisibleCount() && x < clip.Right; ++i) {
        Integer c = visibleCols_.GetItem(i);
        Integer w = GetColWidths(c);
        if (w > 0 && x + w > clip.Left)
            DrawCell(c, displayRow, {x, top, x + w, top + height}, {});
        x += IntMax(w, 0);
    }
    if (i > visibleCols_.GetVisibleCount())
        right = IntMin(right, x);
}

void TgdBaseGrid::PaintBackground(Integer right, Integer bottom)
{
    TCanvas* canvas = GetCanvas();
    canvas->GetBrush()->SetColor(GetColor());
    Integer width = GetClientWidth(), height = GetClientHeight();
    // The right strip ends at bottom and the lower one takes the full width, so the corner is
    // filled once.
    if (right < width)
        canvas->FillRect({right, 0, width, bottom});
    if (bottom < height)
        canvas->FillRect({0, bottom, width, height});
}

void TgdBaseGrid::DrawCell(Integer ACol, Integer ARow, const TRect& ARect, TGridDrawState)
{
    // The selection comes from the grid's own state for the cell; the draw state passed in by the
    // base class is not used.
    PaintGridCell(ACol, ARow, (GetCellDrawState(ACol, ARow) & gdsSelected) != 0, ARect);
}

// Leaves the pixels of the grid line out of the cell, since DrawGridLines has drawn them before
// the cells. In a client 300 wide, a cell of 60 at 240 loses its line on the right, while one at
// 250 is cut off anyway and keeps its full rectangle.
void TgdBaseGrid::ShrinkToLines(Integer displayCol, Integer displayRow, TRect& rect)
{
    // The line is left out only where the whole cell fits into the client area.
    if (rect.Left + GetColWidths(displayCol) <= GetClientWidth())
        rect.Right -= vertLineWidth_;
    if (rect.Top + GetRowHeights(displayRow) <= GetClientHeight())
        rect.Bottom -= horzLineWidth_;
}

void TgdBaseGrid::PaintFramedFixedCell(Integer displayCol, Integer displayRow, const TRect& rect)
{
    TCanvas* canvas = GetCanvas();
    if (IsDesigning() && (displayCol <= frozenColCount_ || displayRow <= frozenRowCount_)) {
        canvas->GetBrush()->SetColor(GetColor());
        canvas->FillRect({rect.Left, rect.Top, rect.Right - 1, rect.Bottom - 1});
    }
    // Heading cells pass their column; row bar cells pass -1, as they belong to no heading.
    PaintFixedCellBackground(rect, displayRow < 1 ? displayCol : -1);
    canvas->GetPen()->SetStyle(psSolid);
    canvas->GetPen()->SetWidth(1);
    canvas->GetPen()->SetColor(heading3D_ ? clGray : clBlack);
    // Draws the lower edge and then the right one upwards. LineTo leaves out its end point, so
    // aiming at Top - 1 still draws the pixel at Top.
    canvas->MoveTo(rect.Left, rect.Bottom - 1);
    canvas->LineTo(rect.Right - 1, rect.Bottom - 1);
    canvas->LineTo(rect.Right - 1, rect.Top - 1);
}

// Paints one cell from its background to its selection. A hidden column or row paints nothing.
// Fixed cells get their frame first; then the record is built, and the standard content follows if
// PaintCell has not taken over the drawing.
void TgdBaseGrid::PaintGridCell(Integer displayCol, Integer displayRow, bool selected, TRect rect)
{
    TgdCol* col = ColAt(displayCol);
    if (!col || !col->GetVisible() || !RowVisibleAt(DataRowAt(displayRow)))
        return;
    // Painting the fixed area's edge takes off a focus frame drawn over it.
    if (displayCol == curCol_ && rect.Top < fixedHeight_ && rect.Bottom >= fixedHeight_)
        focusOnFixedBottom_ = false;
    if (displayRow == curRow_ && rect.Left < fixedWidth_ && rect.Right >= fixedWidth_)
        focusOnFixedRight_ = false;
    bool fixed = displayCol < 1 || displayRow < 1;
    if (fixed)
        PaintFramedFixedCell(displayCol, displayRow, rect);
    // This comes after the frame, which needs the full rectangle for its edges. What follows stays
    // inside the lines, including the inversion of a selected fixed cell.
    ShrinkToLines(displayCol, displayRow, rect);
    TgdCellDrawRecord cell;
    BuildDrawRecord(displayCol, displayRow, cell, true);
    if (!PaintCell(cell, selected)) {
        // In insert mode the last row is the insert row. The current row shows the row indicator,
        // except in an insert-mode grid with no row beyond that one, which goes on to the next
        // branch.
        Integer last = GetRowCount() - 1;
        if (displayCol == 0 && displayRow == curRow_ && !(last <= 1 && gridMode_ == gmEditInsert)) {
            DrawRowIndicator(displayRow);
        } else if (displayCol == 0 && displayRow == last && gridMode_ == gmEditInsert) {
            // The current row gets here only when the insert row is the sole row; elsewhere the
            // branch above has taken it.
            if (displayRow != curRow_ || IsDropDownEmpty())
                DrawInsertRowMark();
            else
                DrawRowIndicator(displayRow);
        } else if (displayCol >= 1 && displayRow < 1) {
            PaintHeadingCell(displayCol);
        } else if (!fixed) {
            if (cell.ControlType == ctNone)
                PaintEmptyValue(cell, selected);
            else
                PaintLoadedCell(cell, selected);
        }
    }
    if (IsDesigning() && !fixed && IsCurrentCell(displayCol, displayRow) && ShowsFocusMark(displayCol, displayRow, false))
        DrawFocusBorder(cell);
    // Fixed cells show a selection by inversion. Data cells do so only if the grid has no
    // selection colour; otherwise the colour was already used in drawing the content.
    if (selected && (fixed || !UsesSelectionColor()))
        InvertRect(fixed ? rect : cell.CellRect);
}

// Inverting the same area twice brings the old pixels back, so the same call both sets and removes
// a selection on the screen.
void TgdBaseGrid::InvertRect(const TRect& rect)
{
    if (rect.Right > rect.Left && rect.Bottom > rect.Top)
        PatBlt(GetCanvas()->GetHandle(), rect.Left, rect.Top, rect.Width(), rect.Height(), DSTINVERT);
}

// ---- painting areas directly ------------------------------------------------------------------------

void TgdBaseGrid::PaintGridArea(Integer left, Integer top, HDC dc, bool selected, const TRect& clip,
                                Integer bottom, Integer right)
{
    if (!HandleAllocated())
        return;
    // An edge among the frozen rows (columns) scrolled out of view comes back to the last
    // frozen one.
    if (bottom > frozenRowCount_ && bottom < GetTopRow())
        bottom = frozenRowCount_;
    // With 2 frozen columns and left column 8, a right edge of 6 becomes 2. If the area began at
    // column 4, it is then empty and the next test ends the call.
    if (right > frozenColCount_ && right < GetLeftCol())
        right = frozenColCount_;
    if (right < left || bottom < top)
        return;
    // A rectangle of four zeros means that the caller gives no clip; the row and column helpers
    // below pass it that way.
    bool clipGiven = clip.Left != 0 || clip.Top != 0 || clip.Right != 0 || clip.Bottom != 0;
    // Drawing that is locked out is not lost: the area is invalidated, so that a later WM_PAINT
    // draws it from the state of that time.
    if (!CanDraw()) {
        TRect area = clipGiven ? clip : BoxRect(left, top, right, bottom);
        if (!IsRectEmpty(area))
            InvalidateRect(GetHandle(), &area, false);
        return;
    }
    // Without a DC of the caller's the canvas draws on the window's own.
    TCanvas* canvas = GetCanvas();
    HDC old = canvas->HandleAllocated() ? canvas->GetHandle() : nullptr;
    if (dc)
        canvas->SetHandle(dc);
    HDC target = canvas->GetHandle();
    // Saves the DC so that the clip set below ends with this call and does not cut later drawing
    // on the same DC.
    Integer saved = SaveDC(target);
    try {
        if (clipGiven)
            IntersectClipRect(target, clip.Left, clip.Top, clip.Right, clip.Bottom);
        PaintAreaCells(left, top, right, bottom, selected);
    } catch (...) {
        RestoreDC(target, saved);
        // RestoreDC has changed the pen, brush and font selected in the DC behind the canvas's
        // back. Refresh makes the canvas select its own again before it is used further.
        canvas->Refresh();
        if (dc)
            canvas->SetHandle(old);
        throw;
    }
    RestoreDC(target, saved);
    canvas->Refresh();
    if (dc)
        canvas->SetHandle(old);
}

void TgdBaseGrid::PaintAreaCells(Integer left, Integer top, Integer right, Integer bottom, bool selected)
{
    // Without a selection colour the block is inverted in one step and selected is not looked at.
    // This toggles what is on the screen, so it may be called only when the selection really
    // changes.
    if (!UsesSelectionColor()) {
        TRect area = BoxRect(left, top, right, bottom);
        if (!IsRectEmpty(area))
            InvertRect(area);
        return;
    }
    TgdFocusLockScope lock(this);
    for (Integer row = top; row <= bottom; ++row) {
        for (Integer col = left; col <= right; ++col) {
            TRect rect = CellBounds(col, row);
            if (IsRectEmpty(rect))
                continue;
            bool fixed = col < 1 || row < 1;
            repaintCol_ = col;
            repaintRow_ = row;
            repaintSelected_ = fixed ? false : selected;
            // Fixed cells are inverted within their lines, while data cells are drawn again with
            // the wanted selection. The repaint fields name the cell in work during this and go
            // back to -1 after the loops.
            if (fixed) {
                ShrinkToLines(col, row, rect);
                InvertRect(rect);
            } else {
                PaintGridCell(col, row, selected, rect);
            }
        }
    }
    repaintCol_ = repaintRow_ = -1;
    repaintSelected_ = false;
}

void TgdBaseGrid::PaintRowArea(Integer displayRow, bool selected, HDC dc)
{
    // A row is painted in two pieces, the row bar with the frozen columns and then the scrolled
    // ones, because the columns between them are out of view.
    Integer last = GetLastVisibleCol();
    if ((GetRowBarOn() || frozenColCount_ > 0))
        PaintGridArea(0, displayRow, dc, selected, {0, 0, 0, 0}, displayRow, IntMin(frozenColCount_, last));
    // The right edge takes in the column that shows in part: from left column 5 with 2 whole
    // columns it is 7. The limit is the last column of the grid.
    if (GetColCount() >= 2 && GetFixedCols() >= 1 && GetFixedCols() < GetColCount())
        PaintGridArea(GetLeftCol(), displayRow, dc, selected, {0, 0, 0, 0}, displayRow,
                      IntMin(GetLeftCol() + FullVisibleColCount(), GetColCount() - 1));
}

void TgdBaseGrid::PaintCellArea(Integer displayCol, Integer displayRow, HDC dc, bool selected, const TRect& clip)
{
    PaintGridArea(displayCol, displayRow, dc, selected, clip, displayRow, displayCol);
}

void TgdBaseGrid::PaintColArea(Integer displayCol, Integer part, HDC dc, bool selected)
{
    // Part 1 paints the heading cell alone, part 3 the heading with the rows, and other values the
    // rows without the heading.
    if (part == 1) {
        PaintGridArea(displayCol, 0, dc, selected, {0, 0, 0, 0}, 0, displayCol);
        return;
    }
    Integer last = GetLastVisibleRow();
    if (frozenRowCount_ > 0 || part == 3)
        PaintGridArea(displayCol, part == 3 ? 0 : 1, dc, selected, {0, 0, 0, 0}, IntMin(frozenRowCount_, last),
                      displayCol);
    PaintGridArea(displayCol, GetTopRow(), dc, selected, {0, 0, 0, 0},
                  IntMin(GetTopRow() + FullVisibleRowCount(), GetRowCount() - 1), displayCol);
}

void TgdBaseGrid::PaintRowBarArea(bool selected)
{
    if (!GetRowBarOn())
        return;
    // Begins at row 1, so the corner cell where row bar and heading meet is left as it is.
    if (frozenRowCount_ > 0)
        PaintGridArea(0, 1, nullptr, selected, {0, 0, 0, 0}, frozenRowCount_, 0);
    PaintGridArea(0, GetTopRow(), nullptr, selected, {0, 0, 0, 0}, GetLastVisibleRow(), 0);
}

// ---- grid lines ---------------------------------------------------------------------------------------

bool TgdBaseGrid::SegmentIs3D(Integer displayCol, Integer displayRow)
{
    if (displayCol < 1 || displayRow < 1)
        return heading3D_;
    // The positions are display positions, while the 3D setting belongs to the data cell, so both
    // are translated first.
    return Is3DAt(DataColAt(displayCol), DataRowAt(displayRow));
}

namespace {

// Runs of one colour along a line, drawn as one MoveTo/LineTo each.
class LineRuns {
public:
    LineRuns(TCanvas* canvas, bool horizontal, Integer at) : canvas_(canvas), horizontal_(horizontal), at_(at) {}
    // The last run is still waiting when the segments end; the destructor draws it. A line is
    // therefore complete only when its LineRuns object has gone out of scope.
    ~LineRuns() { Flush(); }
    // A segment from a to b (b excluded) in colour; gdNoColor leaves a gap.
    void Add(Integer a, Integer b, TColor color)
    {
        if (b <= a)
            return;
        // Segments that touch and share a colour become one: 0 to 50 and 50 to 80 in gray, then 80
        // to 100 in black, make two lines, 0 to 80 and 80 to 100.
        if (color == color_ && a == end_) {
            end_ = b;
            return;
        }
        Flush();
        start_ = a;
        end_ = b;
        color_ = color;
    }

private:
    void Flush()
    {
        if (color_ == gdNoColor || end_ <= start_)
            return;
        canvas_->GetPen()->SetColor(color_);
        if (horizontal_) {
            // LineTo does not draw its end point, which agrees with end_ being excluded, so
            // neighbouring runs do not overlap.
            canvas_->MoveTo(start_, at_);
            canvas_->LineTo(end_, at_);
        } else {
            canvas_->MoveTo(at_, start_);
            canvas_->LineTo(at_, end_);
        }
        // Marks the run as drawn, so that a further Flush does not draw it again.
        color_ = gdNoColor;
    }
    TCanvas* canvas_;
    bool horizontal_;
    Integer at_;
    Integer start_ = 0, end_ = 0;
    TColor color_ = gdNoColor;
};

// The last frozen line: the one at position fixed - 1 among the visible ones, or the
// visible one before it when that one is hidden; -1 without frozen lines.
Integer LastFrozen(TgdVisibleItems& visible, Integer fixed)
{
    if (fixed <= 1)
        return -1;
    bool found = false;
    Integer index = visible.Find(fixed - 1, found);
    if (!found)
        --index;
    return index >= 1 ? visible.GetItem(index) : -1;
}

} // namespace

void TgdBaseGrid::DrawGridLines(const TRect& clip, Integer firstVisibleCol, Integer firstVisibleRow)
{
    TCanvas* canvas = GetCanvas();
    // Style, mode and width are set once here for both directions; LineRuns changes only the
    // colour.
    canvas->GetPen()->SetStyle(psSolid);
    canvas->GetPen()->SetMode(pmCopy);
    canvas->GetPen()->SetWidth(1);
    DrawLines(true, clip, firstVisibleCol, firstVisibleRow);
    DrawLines(false, clip, firstVisibleCol, firstVisibleRow);
}

void TgdBaseGrid::DrawLines(bool horizontal, const TRect& clip, Integer firstVisibleCol, Integer firstVisibleRow)
{
    // Horizontal lines stand at the bottom of each row and run across the columns;
    // vertical ones stand at the right of each column and run down the rows. Lines start
    // after the heading (row bar), which draws its own edges.
    bool shown = gridLines_ == glBoth || gridLines_ == (horizontal ? glHorzLines : glVertLines);
    // One routine serves both directions. "Line" is the axis on which the grid lines are stacked
    // and "run" the axis along which they are drawn; for horizontal lines these are rows and
    // columns.
    auto lineSize = [&](Integer i) { return horizontal ? GetRowHeights(i) : GetColWidths(i); };
    auto runSize = [&](Integer i) { return horizontal ? GetColWidths(i) : GetRowHeights(i); };
    Integer lineStart = lineSize(0), runStart = runSize(0);
    Integer lineFixed = horizontal ? GetFixedRows() : GetFixedCols();
    Integer runFixed = horizontal ? GetFixedCols() : GetFixedRows();
    TgdVisibleItems& lines = horizontal ? visibleRows_ : visibleCols_;
    TgdVisibleItems& runs = horizontal ? visibleCols_ : visibleRows_;
    Integer firstLine = horizontal ? firstVisibleRow : firstVisibleCol;
    Integer firstRun = horizontal ? firstVisibleCol : firstVisibleRow;
    Integer lineLo = IntMax(horizontal ? clip.Top : clip.Left, lineStart);
    Integer lineHi = horizontal ? clip.Bottom : clip.Right;
    Integer runLo = IntMax(horizontal ? clip.Left : clip.Top, runStart);
    Integer runHi = horizontal ? clip.Right : clip.Bottom;
    Integer lastFrozen = LastFrozen(lines, lineFixed);
    auto drawLine = [&](Integer line, Integer at, TColor color) {
        LineRuns segments(GetCanvas(), horizontal, at);
        Integer pos = runStart;
        auto segment = [&](Integer run) {
            Integer size = runSize(run);
            if (size <= 0 || pos >= runHi)
                return;
            Integer end = IntMin(pos + size, runHi);
            // SegmentIs3D wants the column first, so run and line change places with the
            // direction.
            bool is3D = horizontal ? SegmentIs3D(run, line) : SegmentIs3D(line, run);
            // Cells with a 3D look get a gray edge even when grid lines are switched off. Other
            // cells get the line colour if lines are shown in this direction, and a gap if not.
            if (end > runLo)
                segments.Add(pos, end, is3D ? clGray : shown ? color : gdNoColor);
            // The position also moves on for segments before the clip, so the later ones start in
            // the right place.
            pos += size;
        };
        for (Integer r = 1; r < runFixed; ++r)
            segment(r);
        for (Integer i = firstRun; i <= runs.GetVisibleCount() && pos < runHi; ++i)
            segment(runs.GetItem(i));
    };
    Integer pos = lineStart;
    for (Integer l = 1; l < lineFixed; ++l) {
        Integer size = lineSize(l);
        if (size <= 0)
            continue;
        pos += size;
        // A grid line is the last pixel of its row or column: after a heading of 20, a first row
        // of 30 ends at 50 and has its line at 49.
        if (pos - 1 >= lineLo && pos - 1 < lineHi) {
            // Only the last visible frozen line gets the separate colour, and only if one is set
            // and lines are shown in this direction.
            bool fixedLine = l == lastFrozen && fixedLineColor_ != gdNoColor && shown;
            drawLine(l, pos - 1, fixedLine ? fixedLineColor_ : lineColor_);
        }
    }
    for (Integer i = firstLine; i <= lines.GetVisibleCount() && pos <= lineHi; ++i) {
        Integer l = lines.GetItem(i);
        pos += lineSize(l);
        if (pos - 1 >= lineLo)
            drawLine(l, pos - 1, lineColor_);
    }
}

// ---- the row bar ------------------------------------------------------------------------------------

bool TgdBaseGrid::ShowsChangedMark(Integer dataRow)
{
    // A pending change belongs to the current row while it is being edited. With riOn the mark
    // stays on rows recorded as changed; with riAutoReset it shows for the pending change alone
    // and goes when that ends.
    bool pending = dataRow == GetCurrentDataRow() && rowEditing_ && rowModified_;
    return (rowChangedIndicator_ == riOn && RowChangedAt(dataRow)) ||
           ((rowChangedIndicator_ == riOn || rowChangedIndicator_ == riAutoReset) && pending);
}

void TgdBaseGrid::DrawRowIndicator(Integer displayRow)
{
    if (!rowBarIndicator_)
        return;
    // The changed mark comes before the others, then the insert mark for an empty drop-down, and
    // the arrow is left for the normal case.
    if (ShowsChangedMark(DataRowAt(displayRow)))
        DrawRowBarGlyph(displayRow, GridGlyph("GDCHANGEDROW"), MERGECOPY, true);
    else if (IsDropDownEmpty())
        DrawInsertRowMark();
    else
        DrawRowBarGlyph(displayRow, GridGlyph("GDDOTARROWRIGHT"), MERGECOPY, true);
}

// Picks the glyph by the same tests as DrawRowIndicator. It therefore has to run before the state
// behind those tests changes, or it would work on another glyph than the one drawn.
void TgdBaseGrid::EraseRowIndicator(Integer displayRow)
{
    if (!rowBarIndicator_)
        return;
    if (ShowsChangedMark(DataRowAt(displayRow)))
        DrawRowBarGlyph(displayRow, GridGlyph("GDCHANGEDROW"), MERGEPAINT, true);
    else if (IsDropDownEmpty())
        DrawInsertRowMark();
    else
        DrawRowBarGlyph(displayRow, GridGlyph("GDDOTARROWRIGHT"), MERGEPAINT, true);
}

void TgdBaseGrid::DrawInsertRowMark()
{
    Integer last = GetRowCount() - 1;
    DWORD rop = rowSelection_.IsSelected(last) && !painting_ ? MERGEPAINT : MERGECOPY;
    DrawRowBarGlyph(last, GridGlyph("GDINSERTROW"), rop, false);
}

// Places a glyph in a row bar cell and copies the part that fits. Without a row bar or glyph, for
// the heading, or for a row out of view it does nothing; while drawing is locked it leaves the
// cell to the next paint.
void TgdBaseGrid::DrawRowBarGlyph(Integer displayRow, TBitmap* glyph, DWORD rop, bool checkInsert)
{
    if (!GetRowBarOn() || displayRow <= 0 || !glyph || RowInScrolledGap(displayRow) ||
        displayRow > GetLastVisibleRow())
        return;
    if (!CanDraw()) {
        InvalidateCell(0, displayRow);
        return;
    }
    // The insert row's cell may already show its own mark, so it is painted fresh before another
    // glyph goes on it. DrawInsertRowMark passes false, as it draws that mark itself.
    if (checkInsert && IsInsertModeLastRow(displayRow))
        PaintRowBarCell(displayRow);
    TRect target = CellBounds(0, displayRow);
    if (horzLineWidth_ == 0)
        target.Right -= 1;
    if (vertLineWidth_ == 0)
        target.Bottom -= 1;
    if (IsRectEmpty(target))
        return;
    TCanvas* canvas = GetCanvas();
    canvas->GetBrush()->SetColor(headingColor_);
    Integer gw = glyph->GetWidth(), gh = glyph->GetHeight();
    Integer rowHeight = GetRowHeights(displayRow);
    // Centres the glyph: a cell 20 wide and a glyph of 8 give 9 - 4 + 1 = 6. A glyph wider than
    // the cell starts at 1, which keeps the left edge free.
    Integer left = IntMax((target.Width() - 1) / 2 - gw / 2 + 1, 1);
    TgdVertAlignment align = rowBarAlignment_ == vtaDefault ? vertAlignment_ : rowBarAlignment_;
    canvas->SetFont(GetFont());
    Integer textHeight = canvas->TextHeight("X");
    Integer top;
    // Centre alignment uses the row height, the others the height of a text line, so that the
    // glyph sits beside the first or last line. With row height 30, text 16 and glyph 10, centre
    // gives 10, bottom 16 and top 3.
    switch (align) {
    case vtaCenter: top = IntMax(rowHeight / 2 - gh / 2, 1); break;
    case vtaBottom: top = textHeight / 2 - gh / 2 + rowHeight - textHeight - 1; break;
    default: top = IntMax(textHeight / 2 - gh / 2, 1); break;
    }
    TRect dest{target.Left + left, target.Top + top, target.Left + left + gw, target.Top + top + gh};
    dest.Top = IntMax(dest.Top, target.Top + 1);
    TRect shown;
    if (!IntersectRect(shown, dest, target))
        return;
    Integer sourceTop = shown.Top - dest.Top;
    // If the glyph is too tall for a bottom-aligned cell, its lower part is shown: 24 high with 18
    // visible, the copy starts at source row 6.
    if (gh > target.Height() && align == vtaBottom)
        sourceTop = gh - shown.Height();
    TRect source{shown.Left - dest.Left, sourceTop, shown.Left - dest.Left + shown.Width(),
                 sourceTop + shown.Height()};
    canvas->SetCopyMode(TCopyMode(rop));
    canvas->CopyRect(shown, glyph->GetCanvas(), source);
    // The canvas is shared with the other drawing code, so the copy mode goes back to the plain
    // copy.
    canvas->SetCopyMode(SRCCOPY);
}

void TgdBaseGrid::PaintRowBarCell(Integer displayRow)
{
    TRect rect = CellBounds(0, displayRow);
    if (IsRectEmpty(rect))
        return;
    // During a paint the normal cell is drawn here even for a selected row, because PaintGridCell
    // inverts it afterwards; using the selected look as well would show the selection twice.
    if (rowSelection_.IsSelected(displayRow) && !painting_)
        PaintSelectedRowBarCell(rect);
    else
        PaintFramedFixedCell(0, displayRow, rect);
}

void TgdBaseGrid::RefreshRowBar(Integer displayRow)
{
    if (!GetRowBarOn() || displayRow <= 0 || displayRow >= GetRowCount() || RowInScrolledGap(displayRow) ||
        displayRow > GetLastVisibleRow())
        return;
    if (!CanDraw()) {
        InvalidateCell(0, displayRow);
        return;
    }
    PaintRowBarCell(displayRow);
    // Painting the cell has covered the insert row's mark, so it is drawn again. The indicator of
    // the current row is not drawn here and is left to the caller.
    if (IsInsertModeLastRow(displayRow))
        DrawInsertRowMark();
}

// ---- locks ---------------------------------------------------------------------------------------------

void TgdBaseGrid::SetDrawLock(bool unlock)
{
    // The argument says unlock, so false takes a lock and true gives one back. Locks nest by
    // count, and an unlock too many is ignored.
    if (!unlock) {
        ++drawLock_;
        return;
    }
    if (drawLock_ > 0)
        --drawLock_;
    // A drop-down fit asked for under the lock is made once, when the last lock goes. Its mark is
    // cleared first, so that a new request made during the fit is kept.
    if (drawLock_ == 0 && dropDownFitPending_) {
        dropDownFitPending_ = false;
        RefitDropDown();
    }
    RunPendingScrollWork();
}

void TgdBaseGrid::RunPendingScrollWork()
{
    // Callers need not check the locks themselves: while another one still stands, the pending
    // marks stay up and a later release does the work.
    if (!CanDraw())
        return;
    if (scrollBarsPending_)
        UpdateScrollBars();
    if (scrollPosPending_)
        UpdateScrollPositions();
}

void TgdBaseGrid::SetRedrawLock(bool unlock)
{
    if (!unlock)
        ++redrawLock_;
    else if (redrawLock_ > 0)
        --redrawLock_;
    if (unlock)
        RunPendingScrollWork();
    if (!HandleAllocated())
        return;
    // Windows is told of the state after each change, and drawing is allowed again only at a count
    // of 0. What was suppressed meanwhile is not remembered by Windows, hence the full repaint
    // that follows.
    SendMessage(GetHandle(), WM_SETREDRAW, redrawLock_ == 0, 0);
    if (redrawLock_ == 0) {
        Invalidate();
        Update();
    }
}

// Here true takes the lock, the reverse of SetDrawLock, SetRedrawLock and SetDropDownFitLock.
void TgdBaseGrid::SetFocusDrawLock(bool lock)
{
    if (lock)
        ++focusDrawLock_;
    else if (focusDrawLock_ > 0)
        --focusDrawLock_;
}

void TgdBaseGrid::SetDropDownFitLock(bool unlock)
{
    if (!unlock)
        ++dropDownFitLock_;
    else if (dropDownFitLock_ > 0)
        --dropDownFitLock_;
}

// Direct drawing has to ask this first. A lock this grid itself holds on the shared canvas does
// not count against it, or it could not paint into its own buffer.
bool TgdBaseGrid::CanDraw()
{
    return drawLock_ == 0 && redrawLock_ == 0 && !PaintMemoryCanvas().LockedForOtherGrid(this);
}

// Loading a layout and destruction count as updates too, so that invalidations are dropped then
// even with updateCount_ at 0.
bool TgdBaseGrid::IsUpdating() const
{
    return updateCount_ > 0 || IsLoadingLayout() || IsDestroying();
}

void TgdBaseGrid::SetUpdating(bool updating)
{
    if (updating) {
        // Only the first level takes the draw lock and hides the editor; nested calls just count.
        if (!IsUpdating()) {
            SetDrawLock(false);
            // Raised before the editor is hidden, so that the invalidations from hiding it are
            // already held back. If hiding fails, count and lock are taken back and the caller has
            // no open update.
            ++updateCount_;
            deferredActions_ = 0;
            try {
                HideEditorIfShown(false);
            } catch (...) {
                --updateCount_;
                SetDrawLock(true);
                throw;
            }
            return;
        }
        ++updateCount_;
        return;
    }
    if (updateCount_ <= 0)
        return;
    if (--updateCount_ > 0 || IsUpdating())
        return;
    try {
        // Copied and cleared before the work, so that a request which comes up during it is not
        // wiped out afterwards.
        Byte deferred = deferredActions_;
        deferredActions_ = 0;
        if (deferred & gdDeferCheckTopLeft)
            CheckTopLeft(true);
        if (deferred & gdDeferTopLeftChanged)
            TopLeftChanged();
        UpdateEditor();
        // IsUpdating() is false by now, so this call gets through. The draw lock is still held and
        // goes last, which lets the pending scroll work run once on the final state.
        Invalidate();
    } catch (...) {
        SetDrawLock(true);
        throw;
    }
    SetDrawLock(true);
}

// ---- the current cell -----------------------------------------------------------------------------------

void TgdBaseGrid::StoreCurrentCell(Integer displayCol, Integer displayRow)
{
    Integer dataCol = DataColAt(displayCol), dataRow = DataRowAt(displayRow);
    // The combo is told before the fields change, while the cell being left is still the current
    // one.
    if (dataCol != curDataCol_ || dataRow != curDataRow_)
        ComboCellLeft();
    // Display and data positions are compared separately, since moving or hiding columns can
    // change one without the other.
    if (displayCol != curCol_ || dataCol != curDataCol_) {
        curCol_ = displayCol;
        curDataCol_ = dataCol;
    }
    if (displayRow != curRow_ || dataRow != curDataRow_) {
        curRow_ = displayRow;
        curDataRow_ = dataRow;
    }
}

void TgdBaseGrid::SetCurrentPosition(Integer displayCol, Integer displayRow)
{
    SetCurrentPosition(displayCol, displayRow, false, false);
}

void TgdBaseGrid::SetCurrentPosition(Integer displayCol, Integer displayRow, bool, bool)
{
    Integer oldCol = curDataCol_, oldRow = curDataRow_;
    StoreCurrentCell(displayCol, displayRow);
    // Compares data positions, not display positions: when the same cell merely moves to another
    // place, its buffered value and the editor's state are kept.
    if (oldCol != curDataCol_ || oldRow != curDataRow_) {
        currentCell_->ClearBufferedValue();
        editorSelectMode_ = 0;
        ResetEditorShown();
    }
    // This may add or remove the insert row, and the same display row can then stand for another
    // data row. That is why the position is stored a second time.
    UpdateInsertRow(true);
    // The insert row turned into a data row under the current cell.
    StoreCurrentCell(curCol_, curRow_);
}

// The indicator is drawn also when the move fails, on whatever row is current by then, so that the
// row bar does not stay without one.
void TgdBaseGrid::MoveCurrentCell(Integer displayCol, Integer displayRow, bool flag, bool insertFlag)
{
    try {
        SetCurrentPosition(displayCol, displayRow, flag, insertFlag);
    } catch (...) {
        DrawRowIndicator(curRow_);
        throw;
    }
    DrawRowIndicator(curRow_);
}

void TgdBaseGrid::ResetEditorShown() { editorActive_ = alwaysShowEditor_; }

// ---- one cell through the off-screen canvas -----------------------------------------------------------

void TgdBaseGrid::BeginCellBuffer(HDC& windowDC)
{
    TCanvas* canvas = GetCanvas();
    // Handed back to the caller, who must pass it to EndCellBuffer. Without that call the shared
    // canvas stays locked, painting_ stays up and other grids cannot draw.
    windowDC = canvas->GetHandle();
    TgdMemoryCanvas& memory = PaintMemoryCanvas();
    memory.Lock(this);
    try {
        if (!memCanvasAllocated_) {
            memory.Allocate(windowDC, GetWidth(), GetHeight());
            memCanvasAllocated_ = true;
        } else {
            memory.GrowBitmap(windowDC, GetWidth(), GetHeight());
        }
        // There is no update region here as in PaintWindowArea, so the whole client area is opened
        // for drawing and EndCellBuffer picks the part to copy.
        memory.SetClipRect({0, 0, GetClientWidth(), GetClientHeight()});
    } catch (...) {
        // The canvas still has the window's DC at this point, so giving up the lock is the whole
        // undo.
        memory.Unlock();
        throw;
    }
    memoryDC_ = memory.GetDC();
    canvas->SetHandle(memoryDC_);
    painting_ = true;
}

void TgdBaseGrid::EndCellBuffer(HDC windowDC, const TRect& rect)
{
    // The copy is limited to the client area on all four sides, since a cell's rectangle can reach
    // past the edge of the view.
    TRect copy{IntMax(rect.Left, 0), IntMax(rect.Top, 0), IntMin(rect.Right, GetClientWidth()),
               IntMin(rect.Bottom, GetClientHeight())};
    if (copy.Right > copy.Left && copy.Bottom > copy.Top)
        BitBlt(windowDC, copy.Left, copy.Top, copy.Width(), copy.Height(), memoryDC_, copy.Left, copy.Top, SRCCOPY);
    // Follows the copy, which still needs memoryDC_. The canvas then goes back to the window
    // before the buffer is unlocked for other grids, and bounds that had to wait are applied last,
    // when no drawing depends on the old size.
    painting_ = false;
    GetCanvas()->SetHandle(windowDC);
    memoryDC_ = nullptr;
    PaintMemoryCanvas().Unlock();
    ApplyBoundsAfterPaint();
}

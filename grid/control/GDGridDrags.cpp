// Mouse drags: sizing rows, columns, the heading and the row bar with a dotted line that
// follows the pointer; moving the selected rows or columns with an inverted drop mark;
// extending a row, column or cell-range selection; and the loops that keep scrolling one
// line at a time while the pointer is held beyond the data area.
#include "grid/control/GDGrid.h"
#include "grid/control/GDGridImpl.h"

#include "grid/base/GDColumns.h"
#include "grid/base/GDRows.h"

#include "platform/ui/Forms.h"
#include "platform/ui/Messages.h"

#include <cmath>

// ---- sizing ------------------------------------------------------------------------------------------------------

bool TgdBaseGrid::HeadingSizingZone(Integer x, Integer y)
{
    // Over the row bar, from the heading's height less 2 to 2 beyond its bottom line.
    Integer edge = GetRowHeights(0) - 1;
    // With a heading 20 pixels high, edge is 19 and y from 18 to 21 counts as a hit. A row bar of
    // width 0 leaves no x that passes, so the zone vanishes with it.
    return GetHeadingOn() && x >= 0 && x < GetColWidths(0) && y >= edge - 1 && y <= edge + 2;
}

// The counterpart of HeadingSizingZone across the other axis, with one pixel less beyond the line:
// a row bar 14 wide gives edge 13 and a zone of x 12 to 14.
bool TgdBaseGrid::RowBarSizingZone(Integer x, Integer y)
{
    // Over the heading, from the row bar's width less 2 to 1 beyond its right line.
    Integer edge = GetColWidths(0) - 1;
    return GetRowBarOn() && y >= 0 && y < GetRowHeights(0) && x >= edge - 1 && x <= edge + 1;
}

TgdMouseStatus TgdBaseGrid::HitSizing(Integer x, Integer y, Integer* index, Integer* border)
{
    if (!HandleAllocated())
        return msNone;
    Integer headingHeight = GetRowHeights(0), rowBarWidth = GetColWidths(0);
    Integer lastRow = GetLastVisibleRow(), lastCol = GetLastVisibleCol();
    // Returns true in every case so that it can close an && chain: the outputs are then written
    // only once the tests before it have passed.
    auto found = [&](Integer line, Integer edge) {
        if (index)
            *index = line;
        if (border)
            *border = edge;
        return true;
    };
    // Accepts p from lo pixels before the border to hi pixels after it. For a row border at 49
    // with 2 and 2, y 47 to 51 matches.
    auto match = [&](Integer line, Integer edge, Integer lo, Integer hi, Integer p) {
        return p >= edge - lo && p <= edge + hi && found(line, edge);
    };
    // Row borders first: they win where both match.
    if (resizeRows_ != rrNone) {
        if (HeadingSizingZone(x, y) && found(0, headingHeight - 1))
            return msHeadingSizing;
        // Away from the row bar a row border reacts only when sizing inside the grid is on;
        // otherwise a click near a cell's edge goes on to the cell.
        if (x < rowBarWidth || resizeRowsInGrid_) {
            // The loop runs from the top, so where the zones of two low rows overlap the upper row
            // wins. With borders at 49 and 52, y 50 and 51 size the row that ends at 49.
            for (Integer r = 1; r <= lastRow; ++r) {
                TRect rect = CellRect(0, r);
                // A row cut by the client edge has its border out of sight.
                bool whole = rect.Top + GetRowHeights(r) <= GetClientHeight();
                if (rect.Height() > 0 && whole && match(r, rect.Bottom - 1, 2, 2, y))
                    return msRowSizing;
            }
        }
    }
    if (resizeCols_ != rcNone) {
        if (RowBarSizingZone(x, y) && found(0, rowBarWidth - 1))
            return msRowBarSizing;
        if (y < headingHeight || resizeColsInGrid_) {
            for (Integer c = 1; c <= lastCol; ++c) {
                TRect rect = CellRect(c, 0);
                bool whole = rect.Left + GetColWidths(c) <= GetClientWidth();
                // Hidden columns have no width and are passed over, so a border they share with a
                // visible neighbour sizes the neighbour. The zone ends one pixel after the line,
                // one less than for rows.
                if (rect.Width() > 0 && whole && match(c, rect.Right - 1, 2, 1, x))
                    return msColSizing;
            }
        }
    }
    return msNone;
}

// Begins a sizing drag if a border is near the point, and returns false without changing any state
// if none is. The status and sizeLine_ have to be set before the line is drawn, because
// DrawSizingLine reads both to choose direction and position.
bool TgdBaseGrid::StartSizingAt(Integer x, Integer y, Integer, Integer)
{
    Integer index = 0, border = 0;
    TgdMouseStatus status = HitSizing(x, y, &index, &border);
    if (status == msNone)
        return false;
    SetMouseStatus(status);
    sizeIndex_ = index;
    bool rows = status == msRowSizing || status == msHeadingSizing;
    // Keeps the distance between the grab point and the border, so that the line doesn't jump to
    // the pointer. Grabbing border 99 at x 97 gives an offset of 2, and moving to x 120 then puts
    // the line at 122.
    sizeOffset_ = border - (rows ? y : x);
    sizeLine_ = border;
    // The starting position is kept so that the release can tell a drag that ended where it began
    // from one that changed the size.
    sizeStartLine_ = border;
    DrawSizingLine();
    return true;
}

// A toggle, not a plain draw: each call flips the same pixels. Calls must therefore come in pairs
// with sizeLine_, the mouse status and the extent of the data unchanged between them, or a stray
// line stays on the screen.
void TgdBaseGrid::DrawSizingLine()
{
    if (!HandleAllocated())
        return;
    bool rows = mouseStatus_ == msRowSizing || mouseStatus_ == msHeadingSizing;
    HDC dc = GetDC(GetHandle());
    // A white dotted pen in XOR mode inverts the pixels it covers: drawn twice, the line
    // is gone.
    HPEN pen = CreatePen(PS_DOT, 1, RGB(255, 255, 255));
    HGDIOBJ old = SelectObject(dc, pen);
    Integer oldMode = SetROP2(dc, R2_XORPEN);
    if (rows) {
        // The line stops at the end of the data when the last column is in view, and otherwise
        // runs across the whole client area. The other branch does the same for the height.
        Integer right = GetLastVisibleCol() >= GetColCount() - 1 ? GetDataRight() : GetClientWidth();
        MoveToEx(dc, 0, sizeLine_, nullptr);
        LineTo(dc, right, sizeLine_);
    } else {
        Integer bottom = GetLastVisibleRow() >= GetRowCount() - 1 ? GetDataBottom() : GetClientHeight();
        MoveToEx(dc, sizeLine_, 0, nullptr);
        LineTo(dc, sizeLine_, bottom);
    }
    SetROP2(dc, oldMode);
    // The former pen goes back into the device context before the new one is deleted, since GDI
    // does not allow a pen to be deleted while it is selected.
    SelectObject(dc, old);
    DeleteObject(pen);
    ReleaseDC(GetHandle(), dc);
}

// The first call erases the line at its old place, the second draws it at the new one. The
// assignment has to stay between them, as DrawSizingLine takes its position from sizeLine_.
void TgdBaseGrid::MoveSizingLine(Integer x, Integer y)
{
    bool rows = mouseStatus_ == msRowSizing || mouseStatus_ == msHeadingSizing;
    DrawSizingLine();
    sizeLine_ = (rows ? y : x) + sizeOffset_;
    DrawSizingLine();
}

bool TgdBaseGrid::SizingStopsAtClientEdge()
{
    // A drop-down list being designed may be sized beyond its window, which then grows.
    return !IsComboGrid() || !IsDesigning();
}

// Finishes a column or row bar drag. The line is erased first, while the status and sizeLine_
// still match what was drawn. A cancelled drag only gives up the capture; otherwise the release
// either resets the size or sets a new one from the pointer's position.
void TgdBaseGrid::EndColSizing(bool apply, Integer x)
{
    DrawSizingLine();
    if (!apply) {
        SetMouseCapture(false);
        return;
    }
    Integer col = sizeIndex_;
    // A pending reset is carried out only if the line is still where the drag began. If it has
    // moved, the flag is dropped further down and the drag counts as ordinary sizing.
    if (sizeResetPending_ && sizeLine_ == sizeStartLine_) {
        sizeResetPending_ = false;
        ResetColSize(col);
        return;
    }
    Integer line = x + sizeOffset_;
    if (SizingStopsAtClientEdge())
        line = IntMin(line, GetClientWidth());
    Integer left = CellRect(col, 0).Left;
    // The line marks the last pixel of the column, hence the added 1: a left edge at 50 and a line
    // at 129 give a width of 80.
    Integer width = line - left + 1;
    sizeResetPending_ = false;
    // A line dragged to or past the left edge leaves the width as it was, so a drag cannot reduce
    // a column to nothing; the smallest width it can set is 2.
    if (line <= left)
        return;
    if (col == 0) {
        SetRowBarWidth(width);
        return;
    }
    TgdCol* column = ColAt(col);
    if (!column || column->GetWidth() == width)
        return;
    // The editor is taken down before the widths change and brought up to date afterwards. The
    // result tells whether it was showing, which decides on the update below.
    bool hidden = HideEditorIfShown(false);
    if (resizeCols_ == rcAll) {
        Integer pos = left;
        // The width of the row bar is read before the default width changes and written back after
        // it, so that column 0 keeps its own size while the others take the new one.
        Integer rowBar = GetColWidths(0);
        // The new default reports the change of all columns.
        SetDefaultColWidth(width);
        ChangeColWidth(0, rowBar);
        // Changing all widths shifts the sized column sideways. Its former left edge is passed on
        // so that the grid can scroll to keep the column about where the user was holding it.
        ScrollColsIntoView(col, width, pos);
    } else {
        column->SetCurrentWidth(width);
    }
    if (hidden || !editorShown_)
        UpdateEditor();
    CheckTopLeft(false);
}

// The row version of EndColSizing, with the same order: erase the line, handle a cancel, handle a
// reset, then compute the size. With a top edge at 40 and a line at 59 the height becomes 20.
void TgdBaseGrid::EndRowSizing(bool apply, Integer y)
{
    DrawSizingLine();
    if (!apply) {
        SetMouseCapture(false);
        return;
    }
    Integer row = sizeIndex_;
    if (sizeResetPending_ && sizeLine_ == sizeStartLine_) {
        sizeResetPending_ = false;
        ResetRowSize(row);
        return;
    }
    Integer line = y + sizeOffset_;
    if (SizingStopsAtClientEdge())
        line = IntMin(line, GetClientHeight());
    Integer top = CellRect(0, row).Top;
    Integer height = line - top + 1;
    sizeResetPending_ = false;
    if (line <= top)
        return;
    if (row == 0) {
        SetHeadingHeight(height);
        return;
    }
    // The drag works with display rows, but the height is stored by data row, so the number is
    // translated before ApplyRowHeight uses it.
    Integer dataRow = DataRowAt(row);
    if (GetRowHeights(row) == height)
        return;
    bool hidden = HideEditorIfShown(false);
    if (resizeRows_ == rrAll) {
        // The heading's height is kept over the change of the default, as the row bar's width is
        // in EndColSizing.
        Integer heading = GetRowHeights(0);
        SetDefaultRowHeight(height);
        ChangeRowHeight(0, heading);
        ScrollRowsIntoView(row, height, top);
    } else {
        gridRows_->ApplyRowHeight(dataRow, height);
    }
    if (hidden || !editorShown_)
        UpdateEditor();
    CheckTopLeft(false);
    Update();
}

// Puts back a size after a release that did not move the line. Column 0 gets the row bar's
// creation width. When columns are sized together, all of them return to the creation width; when
// sized singly, only this one returns to its design width.
void TgdBaseGrid::ResetColSize(Integer col)
{
    if (col == 0) {
        SetRowBarWidth(gdCreationRowBarWidth);
        return;
    }
    if (resizeCols_ == rcAll) {
        // The new default reports the change of all columns.
        Integer rowBar = GetColWidths(0);
        SetDefaultColWidth(gdCreationColWidth);
        ChangeColWidth(0, rowBar);
        // A column may hold a width of its own that differs from the default, so each one is also
        // set explicitly.
        for (Integer c = 1; c <= GetCols(); ++c)
            if (TgdCol* column = ColAt(c))
                column->SetCurrentWidth(GetDefaultColWidth());
    } else if (TgdCol* column = ColAt(col)) {
        column->SetCurrentWidth(column->GetDesignWidth());
    }
}

// Works like ResetColSize, but goes through gridRows_ with data row numbers, because the loop and
// the argument count display rows.
void TgdBaseGrid::ResetRowSize(Integer row)
{
    if (row == 0) {
        SetHeadingHeight(gdCreationHeadingHeight);
        return;
    }
    if (resizeRows_ == rrAll) {
        // The new default reports the change of all rows.
        Integer heading = GetRowHeights(0);
        SetDefaultRowHeight(gdCreationRowHeight);
        ChangeRowHeight(0, heading);
        for (Integer r = 1; r <= GetRows(); ++r)
            gridRows_->ApplyRowHeight(DataRowAt(r), GetDefaultRowHeight());
    } else {
        Integer dataRow = DataRowAt(row);
        gridRows_->ApplyRowHeight(dataRow, gridRows_->GetDesignHeight(dataRow));
    }
}

namespace {

// The first line (top row or left column) that keeps line at pixel position pos when every
// line is size pixels, within 1..count-1 and at least fixed.
Integer UniformFirstLine(Integer line, Integer size, Integer pos, Integer dataStart, Integer extent, Integer count,
                         Integer fixed)
{
    // A size of at least 1 keeps the divisions below from dividing by zero.
    size = IntMax(size, 1);
    double steps = double(pos - dataStart) / size;
    Integer first = line - Integer(std::nearbyint(steps));
    if (first > line)
        first = line;
    while (size * (line - first + 1) > extent - dataStart && first < line)
        ++first;
    Integer inView = IntMin((extent - dataStart) / size + 1, count - 1);
    if (first + inView > count)
        first = count - inView + (inView < count - 1 ? 1 : 0);
    return IntMax(first, fixed);
}

} // namespace

// Expects every row to have the given height already, and y to be the row's top edge from before
// the change. Frozen rows are left alone, as is a grid whose frozen rows fill the client area,
// since neither leaves anything to scroll.
void TgdBaseGrid::ScrollRowsIntoView(Integer displayRow, Integer height, Integer y)
{
    if (!HandleAllocated() || displayRow < GetFixedRows() || GetFixedHeight() >= GetClientHeight())
        return;
    Integer top = UniformFirstLine(displayRow, height, y, GetFixedHeight(), GetClientHeight(), GetRowCount(),
                                   GetFixedRows());
    if (top != GetTopRow()) {
        TgdDrawLockScope lock(this);
        SetTopRow(top);
    }
}

void TgdBaseGrid::ScrollColsIntoView(Integer displayCol, Integer width, Integer x)
{
    if (!HandleAllocated() || displayCol < GetFixedCols() || GetFixedWidth() >= GetClientWidth())
        return;
    Integer left = UniformFirstLine(displayCol, width, x, GetFixedWidth(), GetClientWidth(), GetColCount(),
                                    GetFixedCols());
    if (left != GetLeftCol()) {
        TgdDrawLockScope lock(this);
        SetLeftCol(left);
    }
}

// ---- moving rows and columns ---------------------------------------------------------------------------------

void TgdBaseGrid::StartRowMove(Integer displayRow) { StartMove(true, displayRow); }
void TgdBaseGrid::StartColMove(Integer displayCol) { StartMove(false, displayCol); }

// Update comes before the mark is inverted: painting still pending would otherwise wipe the mark
// later while its flag said it was on screen. Both ends start at the same line, so no mark appears
// at first if that line is selected.
void TgdBaseGrid::StartMove(bool rows, Integer line)
{
    ::SetCursor(Screen->GetCursors(crDrag));
    Update();
    SetMouseStatus(rows ? msRowMoving : msColMoving);
    moveFrom_ = moveTo_ = line;
    InvertDropMark(rows);
}

// True when every line from the start of the move to the target is selected, so that dropping
// there would change nothing. With rows 3 to 6 selected, a move from 4 to 6 counts 3 of 3 and is
// inside; a move to 7 counts 3 of 4 and is not.
bool TgdBaseGrid::DropInsideBlock(bool rows)
{
    TgdSelection& set = rows ? rowSelection_ : colSelection_;
    Integer lo = IntMin(moveFrom_, moveTo_), hi = IntMax(moveFrom_, moveTo_);
    return set.CountSelected(lo, hi) == hi - lo + 1;
}

// Toggles the mark at moveTo_ and flips its shown flag only if something was drawn. A target
// within the block or out of view returns early, with the flag unchanged. To remove a mark, call
// this before moveTo_ or moveFrom_ changes.
void TgdBaseGrid::InvertDropMark(bool rows)
{
    if (!HandleAllocated() || DropInsideBlock(rows))
        return;
    TRect cell = rows ? CellRect(0, moveTo_) : CellRect(moveTo_, 0);
    if (IsRectEmpty(cell))
        return;
    TRect band;
    if (rows) {
        // Moving down puts the mark on the target's last two pixels, moving up on its first two,
        // which shows on which side the rows will land. For a target from 80 to 100 below the
        // start, the band is 98 to 100.
        Integer y = moveTo_ > moveFrom_ ? cell.Bottom - 2 : cell.Top;
        band = {0, y, GetDataRight(), y + 2};
    } else {
        Integer x = moveTo_ > moveFrom_ ? cell.Right - 2 : cell.Left;
        band = {x, 0, x + 2, GetDataBottom()};
    }
    HDC dc = GetDC(GetHandle());
    PatBlt(dc, band.Left, band.Top, band.Width(), band.Height(), DSTINVERT);
    ReleaseDC(GetHandle(), dc);
    bool& shown = rows ? rowMoveMarkShown_ : colMoveMarkShown_;
    shown = !shown;
}

void TgdBaseGrid::InvertRowDropMark() { InvertDropMark(true); }
void TgdBaseGrid::InvertColDropMark() { InvertDropMark(false); }

// Follows the pointer during a move. If the view scrolled, AutoScrollStep has already taken the
// mark along through ExtendDragTo, so nothing is left to do here.
void TgdBaseGrid::DragMove(Integer x, Integer y)
{
    bool rows = mouseStatus_ == msRowMoving;
    Integer scrollRow = 0, scrollCol = 0;
    if (rows ? GetAutoScrollRows(x, y, scrollRow, scrollCol) : GetAutoScrollCols(x, y, scrollRow, scrollCol))
        return;
    // The point is pulled into the data area first, so that a pointer beside or below the data
    // still finds the nearest line.
    TGridCoord cell = MouseCoord(IntMax(IntMin(x, GetDataRight() - 1), 0), IntMax(IntMin(y, GetDataBottom() - 1), 0));
    Integer target = rows ? cell.Y : cell.X;
    if (rows) {
        target = IntMin(IntMax(target, FindFirstScrollRow()), FindLastRow(false, false));
        // Rows cannot be dropped on the insert row; the row above it is taken instead.
        if (IsInsertRow(target))
            --target;
        if (target < 1 || target > GetRows())
            return;
    } else {
        target = IntMin(IntMax(target, FindFirstScrollCol()), FindLastCol(false, false));
    }
    bool shown = rows ? rowMoveMarkShown_ : colMoveMarkShown_;
    if (target != moveTo_) {
        // The old mark must go before moveTo_ changes, because InvertDropMark finds its place from
        // that field. If the target is unchanged but no mark shows, drawing is tried again below.
        if (shown)
            InvertDropMark(rows);
        moveTo_ = target;
        InvertDropMark(rows);
    } else if (!shown) {
        InvertDropMark(rows);
    }
}

// The mark is erased before the lines move, while it can still be found at its old place. A
// cancelled move ends there, with the order and selection as they were.
void TgdBaseGrid::EndMove(bool rows, bool apply)
{
    if (rows ? rowMoveMarkShown_ : colMoveMarkShown_)
        InvertDropMark(rows);
    if (!apply) {
        SetMouseCapture(false);
        return;
    }
    if (!DropInsideBlock(rows)) {
        // The data row is remembered because display rows get new numbers in the move: the current
        // cell then follows its data to the new row. After a column move the current cell goes to
        // the target column instead.
        Integer dataRow = GetCurrentDataRow();
        if (rows) {
            MoveSelectedRows(moveFrom_, moveTo_);
            Integer now = DisplayRowOf(dataRow);
            if (now != curRow_)
                SetCurrentPosition(curCol_, now, false, false);
        } else {
            MoveSelectedCols(moveFrom_, moveTo_);
            SetCurrentPosition(moveTo_, curRow_, false, false);
            UpdateEditor();
            ShowFocus(false);
        }
        Update();
        ReportCellChanged();
    }
    if (rows && rowSelection_.Count > 0)
        selectionKind_ = 2;
    else if (!rows && colSelection_.Count > 0)
        selectionKind_ = 1;
}

void TgdBaseGrid::EndRowMove(bool apply) { EndMove(true, apply); }
void TgdBaseGrid::EndColMove(bool apply) { EndMove(false, apply); }

// ---- drag selection ----------------------------------------------------------------------------------------------

void TgdBaseGrid::ExtendLineDrag(bool rows, Integer target)
{
    // The drag end is taken by reference, so the assignments below update selectDragRow_ or
    // selectDragCol_ directly.
    Integer& end = rows ? selectDragRow_ : selectDragCol_;
    Integer current = rows ? curRow_ : curCol_;
    // Columns are only ever selected several at a time: a column drag toggles, also when
    // the application turned column selection off while the drag was under way.
    bool multi = !rows || rowSelectMode_ == rsMulti;
    // A drop-down list marks the row under the drag only while the pointer is over its
    // rows, so that a release beside or beyond the list takes nothing.
    bool marks = !IsComboGrid() || dragInside_;
    // With no change of line there is usually nothing to do. In a single-select drop-down list,
    // however, the pointer may have left or entered the rows while the clamped row stayed the
    // same, and the mark then has to be switched to match.
    if (target == end) {
        if (rows && rowSelectMode_ == rsSingle && IsComboGrid() && end == current &&
            rowSelection_.IsSelected(end) != marks) {
            ToggleRows(end, end);
            FireSelectionChanged(true);
        }
        return;
    }
    if (!multi) {
        // One selected row follows the pointer.
        DeselectRows(end, end);
        MoveCurrentRow(target);
        if (marks)
            SelectRows(target, target);
        end = target;
        ReportCellChanged();
        FireSelectionChanged(true);
        return;
    }
    // The stretch from the current line (exclusive) to the drag end holds the lines the
    // drag toggled; it becomes the stretch to the target.
    auto inStretch = [current](Integer line, Integer far) {
        // The current line belongs to neither stretch, and an end equal to it gives an empty one.
        return far > current ? line > current && line <= far : line < current && line >= far;
    };
    Integer lo = IntMin(IntMin(end, target), current), hi = IntMax(IntMax(end, target), current);
    for (Integer line = lo; line <= hi; ++line)
        if (inStretch(line, end) != inStretch(line, target)) {
            if (rows)
                ToggleRows(line, line);
            else
                ToggleCols(line, line);
        }
    end = target;
    if (rows)
        ReportCellChanged();
    FireSelectionChanged(true);
}

void TgdBaseGrid::ExtendSelectionBelow(Integer displayRow)
{
    // The last row of insert mode is left out of the selection; the row above it becomes the end.
    if (IsInsertModeLastRow(displayRow))
        --displayRow;
    ExtendLineDrag(true, IntMax(displayRow, FindFirstRow(false, true)));
}

void TgdBaseGrid::ExtendSelectionAbove(Integer displayRow)
{
    ExtendLineDrag(true, IntMax(displayRow, FindFirstRow(false, true)));
}

void TgdBaseGrid::ExtendSelectionTo(Integer displayRow) { ExtendLineDrag(true, displayRow); }

void TgdBaseGrid::DragRows(Integer x, Integer y)
{
    // Has to be set before any scrolling or extending, since ExtendLineDrag reads it on both paths
    // to decide whether the row is marked.
    dragInside_ = x >= 0 && x < GetClientWidth() && y >= GetFixedHeight() && y < GetClientHeight();
    TGridCoord cell = ClampedCell(x, y);
    Integer row = IntMin(cell.Y, GetRows()), col = cell.X;
    if (GetAutoScrollRows(x, y, row, col) || dropDownEntryGuard_)
        return;
    row = IntMax(row, 1);
    Integer side = CompareToCurrentRow(row);
    if (side > 0)
        ExtendSelectionBelow(row);
    else if (side < 0)
        ExtendSelectionAbove(row);
    else
        ExtendSelectionTo(row);
}

void TgdBaseGrid::DragCols(Integer x, Integer y)
{
    TGridCoord cell = ClampedCell(x, y);
    Integer col = IntMax(IntMin(cell.X, GetCols()), 1), row = cell.Y;
    if (GetAutoScrollCols(x, y, row, col))
        return;
    ExtendLineDrag(false, IntMax(col, 1));
}

void TgdBaseGrid::DragRange(Integer x, Integer y)
{
    TGridCoord cell = ClampedCell(x, y);
    Integer col = cell.X, row = cell.Y;
    // The column test comes first, and if it scrolled, the row test is skipped. Nothing is lost at
    // a corner, because AutoScrollStep moves a range along both axes itself.
    if (GetAutoScrollCols(x, y, row, col) || GetAutoScrollRows(x, y, row, col))
        return;
    ExtendRangeTo(IntMax(col, 1), IntMax(row, 1));
}

Integer TgdBaseGrid::CompareToCurrentRow(Integer displayRow)
{
    return displayRow < curRow_ ? -1 : displayRow > curRow_ ? 1 : 0;
}

// Gives the cell nearest to a point, even one outside the window: the point is pulled between 0
// and the last data pixel, and negative cell numbers become 0. Row or column 0 can still come
// back, so callers raise it to 1 where they need a data line.
TGridCoord TgdBaseGrid::ClampedCell(Integer x, Integer y)
{
    GridMetrics m;
    ComputeMetrics(m);
    TGridCoord cell = CellAtPoint(IntMax(IntMin(x, m.Horz.DataEnd - 1), 0), IntMax(IntMin(y, m.Vert.DataEnd - 1), 0), m);
    return {IntMax(cell.X, 0), IntMax(cell.Y, 0)};
}

void TgdBaseGrid::EndMouseSelection(bool apply)
{
    // Cancelling toggles the rows between the current row and the drag end once more, the current
    // row included. A single-select list box is exempt, because its drag moved one selected row
    // instead of toggling a stretch.
    if (!apply) {
        if (!IsListBoxSingleSelect() && selectDragRow_ >= 1)
            ToggleRows(curRow_, selectDragRow_);
        SetMouseCapture(false);
    }
    FireSelectionChanged(true);
}

void TgdBaseGrid::EndColSelection(bool apply)
{
    if (!apply) {
        if (selectDragCol_ >= 1)
            ToggleCols(curCol_, selectDragCol_);
        SetMouseCapture(false);
    }
    FireSelectionChanged(true);
}

void TgdBaseGrid::EndRangeSelection(bool apply)
{
    if (!apply) {
        ClearSelection(gdClearRange, true);
        SetMouseCapture(false);
    }
    FireSelectionChanged(true);
}

// Starts or extends a cell range on a press. It does nothing if the cell may not be selected or
// the running edit can't be ended. The insert row is passed on as an ordinary cell press.
void TgdBaseGrid::RangeMouseDown(TShiftState shift, Integer x, Integer displayRow, Integer displayCol, Integer y)
{
    if (!CanSelectFixed(displayCol, displayRow) ||
        !CheckEndEdit(DataColAt(displayCol), DataRowAt(displayRow), true))
        return;
    if (IsInsertRow(displayRow)) {
        CellMouseDown(mbLeft, shift, x, displayRow, displayCol, y);
        return;
    }
    SetMouseStatus(msRangeSelect);
    // Shift extends an existing range. Without it a new range starts, unless the range already
    // consists of just the pressed cell, which is then kept.
    if (selectionKind_ == 3 && shift.Contains(ssShift))
        ExtendRangeTo(displayCol, displayRow);
    else if (!(selectionKind_ == 3 && selectedRange_.Left == displayCol && selectedRange_.Right == displayCol &&
               selectedRange_.Top == displayRow && selectedRange_.Bottom == displayRow))
        StartRangeAt(displayCol, displayRow);
    FireSelectionChanged(true);
}

// ---- auto-scroll --------------------------------------------------------------------------------------------------

// A selection lying wholly in the frozen rows (columns) has nothing to reach by scrolling
// back: a pointer over the frozen lines then extends it there instead.
bool TgdBaseGrid::SelectionInFixedLines(bool rows)
{
    Integer fixed = rows ? GetFixedRows() : GetFixedCols();
    auto inFixed = [&](Integer a, Integer b) { return a >= 0 && a < fixed && b >= 0 && b < fixed; };
    if (selectionKind_ == 3)
        return rows ? inFixed(selectedRange_.Top, selectedRange_.Bottom)
                    : inFixed(selectedRange_.Left, selectedRange_.Right);
    TgdSelection& lines = rows ? rowSelection_ : colSelection_;
    // selectionKind_ is 1 for columns, 2 for rows and 3 for a cell range, so line selections count
    // only if they match the axis asked about.
    if (selectionKind_ == (rows ? 2 : 1) && lines.Count > 0)
        return inFixed(lines.First, lines.Last);
    return false;
}

// Returns true when the drag has been dealt with here, either by scrolling or because the entry
// guard holds it back; row and col are then set only if it scrolled. The guard belongs to a list
// just opened by a press: while the pointer is outside the rows nothing scrolls, and the first
// call that finds no scrolling to do lifts it.
bool TgdBaseGrid::GetAutoScrollRows(Integer x, Integer y, Integer& row, Integer& col)
{
    if (y >= GetClientHeight() && GetLastVisibleRow() >= GetFixedRows()) {
        if (dropDownEntryGuard_)
            return true;
        if (GetTopRow() < GetMaxTopRow()) {
            AutoScrollStep(true, true);
            // AutoScrollStep returns only after its loop has ended, and by then another cell lies
            // at x, y, so the cell is looked up again.
            TGridCoord cell = ClampedCell(x, y);
            row = IntMin(cell.Y, GetRowCount() - 1);
            col = cell.X;
            return true;
        }
    } else if (y < GetFixedHeight() && GetTopRow() > FindFirstScrollRow() && !SelectionInFixedLines(true)) {
        if (dropDownEntryGuard_)
            return true;
        AutoScrollStep(true, false);
        TGridCoord cell = ClampedCell(x, y);
        row = IntMax(cell.Y, 1);
        col = cell.X;
        return true;
    }
    dropDownEntryGuard_ = false;
    return false;
}

bool TgdBaseGrid::GetAutoScrollCols(Integer x, Integer y, Integer& row, Integer& col)
{
    if (x >= GetClientWidth() && GetLastVisibleCol() >= GetFixedCols()) {
        if (GetLeftCol() < GetMaxLeftCol()) {
            AutoScrollStep(false, true);
            TGridCoord cell = ClampedCell(x, y);
            col = IntMin(cell.X, GetColCount() - 1);
            row = cell.Y;
            // At the last possible left column the function falls through to false, and the caller
            // extends to the clamped cell without scrolling.
            return true;
        }
    } else if (x < GetFixedWidth() && GetLeftCol() > FindFirstScrollCol() && !SelectionInFixedLines(false)) {
        AutoScrollStep(false, false);
        TGridCoord cell = ClampedCell(x, y);
        col = IntMax(cell.X, 1);
        row = cell.Y;
        return true;
    }
    return false;
}

// Carries whatever drag is under way to a line that scrolling has reached. The mouse status
// decides whether that moves a drop mark, a corner of the range or the end of a line selection.
void TgdBaseGrid::ExtendDragTo(bool rows, Integer line)
{
    switch (mouseStatus_) {
    case msRowMoving:
    case msColMoving:
        // A row move ignores column scrolling and the reverse. As in DragMove, the old mark is
        // erased before moveTo_ changes.
        if (rows == (mouseStatus_ == msRowMoving) && line != moveTo_) {
            if (rows ? rowMoveMarkShown_ : colMoveMarkShown_)
                InvertDropMark(rows);
            moveTo_ = line;
            InvertDropMark(rows);
        }
        break;
    case msRangeSelect:
        // The side not being scrolled must keep its moving end, the one away from the anchor. With
        // the anchor in column 3, a range of 3 to 6 passes 6, and a range of 1 to 3 passes 1.
        if (rows)
            ExtendRangeTo(selectedRange_.Right > rangeAnchor_.Right ? selectedRange_.Right : selectedRange_.Left, line);
        else
            ExtendRangeTo(line, selectedRange_.Bottom > rangeAnchor_.Bottom ? selectedRange_.Bottom : selectedRange_.Top);
        break;
    default:
        if (rows)
            CompareToCurrentRow(line) >= 0 ? ExtendSelectionBelow(line) : ExtendSelectionAbove(line);
        else
            ExtendLineDrag(false, line);
        break;
    }
}

// Keeps scrolling one line at a time until the pointer moves, Esc is pressed, a mouse message
// waits, the delay is cut short or no line is left. It runs inside the handling of one mouse move,
// so callers must expect the view and the selection to have changed on return.
void TgdBaseGrid::AutoScrollStep(bool rows, bool forward)
{
    // The selection (or the drop mark) first reaches the edge of the view.
    auto edgeOf = [&](bool alongRows, bool ahead) {
        // Counts only rows that are fully visible: with top row 10 and 8 whole rows, the forward
        // edge is 17. Going back, the edge is the top row itself.
        if (alongRows)
            return ahead ? IntMin(GetTopRow() + FullVisibleRowCount() - 1, GetRowCount() - 1) : GetTopRow();
        return ahead ? IntMin(GetLeftCol() + FullVisibleColCount() - 1, GetColCount() - 1) : GetLeftCol();
    };
    TPoint start;
    GetCursorPos(&start);
    // A cell range dragged past a corner of the data area scrolls both ways at once: the
    // other axis moves when the pointer is also beyond the data area along it.
    Integer other = 0;
    if (mouseStatus_ == msRangeSelect) {
        TPoint at = ScreenToClient(start);
        if (rows) {
            // While the main axis runs forward, only the row bar or beyond pulls the columns back;
            // a pointer over frozen columns does not. While it runs back, the frozen columns pull
            // as well.
            if (at.X >= GetClientWidth())
                other = 1;
            else if (at.X < (forward ? GetColWidths(0) : GetFixedWidth()))
                other = -1;
        } else {
            if (at.Y < (forward ? GetRowHeights(0) : GetFixedHeight()))
                other = -1;
            else if (at.Y >= GetClientHeight())
                other = 1;
        }
    }
    auto extend = [&] {
        if (other == 0) {
            ExtendDragTo(rows, edgeOf(rows, forward));
            return;
        }
        Integer line = edgeOf(rows, forward), across = edgeOf(!rows, other > 0);
        rows ? ExtendRangeTo(across, line) : ExtendRangeTo(line, across);
    };
    extend();
    Update();
    for (;;) {
        TPoint p;
        GetCursorPos(&p);
        bool moved = rows ? p.Y != start.Y : p.X != start.X;
        if (other != 0)
            moved = moved || (rows ? p.X != start.X : p.Y != start.Y);
        if (moved || EscapeKeyPending())
            break;
        MSG msg;
        // The message is only looked at, not removed, so that the normal handling still gets it.
        // That is how a button release ends both this loop and the drag.
        if (PeekMessage(&msg, GetHandle(), WM_MOUSEFIRST, WM_MOUSELAST, PM_NOREMOVE))
            break;
        if (!WaitScrollDelay(p.X, p.Y, other != 0 ? 2 : rows ? 1 : 0))
            break;
        bool scrolled = ScrollDragLine(rows, forward);
        // The call stands before the || so that the second axis scrolls even if the first one did.
        // The other way round it would be skipped whenever the first succeeded.
        if (other != 0)
            scrolled = ScrollDragLine(!rows, other > 0) || scrolled;
        if (!scrolled) {
            ExtendRangeToPointer(p);
            break;
        }
        extend();
        // The loop does not go back to the message queue between steps, so each step is painted
        // here before the next wait.
        Update();
    }
}

void TgdBaseGrid::ExtendRangeToPointer(TPoint screen)
{
    // With nothing more to scroll, a range held beyond the data area takes in the cell the
    // pointer is level with, also along the axis that did not scroll. The row and column
    // selections already reach the last line at the pointer's edge.
    if (mouseStatus_ != msRangeSelect)
        return;
    TPoint at = ScreenToClient(screen);
    TGridCoord cell = ClampedCell(at.X, at.Y);
    // The limits are 1 and the last line, which keeps the heading and the row bar out of the
    // range.
    ExtendRangeTo(IntMax(IntMin(cell.X, GetColCount() - 1), 1), IntMax(IntMin(cell.Y, GetRowCount() - 1), 1));
    Update();
}

// Scrolls by one line and returns false, without moving, once the limit in that direction is
// reached. The other axis is passed on unchanged, so two calls in a row can scroll diagonally.
bool TgdBaseGrid::ScrollDragLine(bool rows, bool forward)
{
    Integer first = rows ? GetTopRow() : GetLeftCol();
    Integer limit = forward ? (rows ? GetMaxTopRow() : GetMaxLeftCol()) : (rows ? FindFirstScrollRow() : FindFirstScrollCol());
    if (forward ? first >= limit : first <= limit)
        return false;
    Integer next = first + (forward ? 1 : -1);
    if (rows)
        MoveTopLeft(GetLeftCol(), next);
    else
        MoveTopLeft(next, GetTopRow());
    return true;
}

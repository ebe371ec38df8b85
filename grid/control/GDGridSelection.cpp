// The selection model: the sets of selected rows and columns, the selected cell range,
// which kind counts, and the report of changes (one OnSelectChanged per kind and user
// operation). Changes repaint only the rows, columns or cells whose state changes.
#include "grid/control/GDGrid.h"
#include "grid/control/GDGridImpl.h"

#include "grid/base/GDColumns.h"
#include "grid/base/GDRows.h"

// ---- reporting ------------------------------------------------------------------------------------------

void TgdBaseGrid::MarkSelectionChanged(TgdSelectType kind) { selectionChanged_[size_t(kind)] = true; }

// Reports each marked kind once, however many lines were changed since the last report. With
// nothing marked it does nothing, so it can be called at the end of any operation.
void TgdBaseGrid::FireSelectionChanged(bool byUser)
{
    for (TgdSelectType kind : {sctRows, sctCols, sctCells}) {
        if (!selectionChanged_[size_t(kind)])
            continue;
        // The mark is cleared before the handler runs, so a selection change made inside the
        // handler sets it again instead of being lost.
        selectionChanged_[size_t(kind)] = false;
        DoSelectChanged(kind, byUser);
    }
}

void TgdBaseGrid::DoSelectChanged(TgdSelectType kind, bool byUser)
{
    // The caller has already cleared the mark, so a change that is fired while events are off is
    // not reported later.
    if (OnSelectChanged && EventsEnabled())
        OnSelectChanged(this, kind, byUser);
}

// ---- one selection set ------------------------------------------------------------------------------------

namespace {

// Orders and clips a stretch of positions to 1..last; false when nothing of it is left.
bool ClipStretch(Integer& from, Integer& to, Integer last)
{
    // With last 5, the stretch 7 to 0 becomes 1 to 5, while 8 to 9 ends up as 8 to 5 and is
    // refused. The caller's variables are changed in either case.
    if (from > to)
        std::swap(from, to);
    to = IntMin(to, last);
    from = IntMax(from, 1);
    return to >= from;
}

} // namespace

// The one place where row and column selections are edited: mode 0 deselects, 1 selects and 2
// toggles each line by its own state. It marks the change but does not report it, so the caller
// must call FireSelectionChanged.
void TgdBaseGrid::ChangeLines(bool rows, Integer from, Integer to, Integer mode)
{
    TgdSelection& set = rows ? rowSelection_ : colSelection_;
    Integer last = rows ? GetRowCount() - 1 : GetColCount() - 1;
    if (mode == 2 && set.Count == 0)
        mode = 1; // toggling an empty set selects
    if ((mode == 0 && set.Count == 0) || !ClipStretch(from, to, last))
        return;
    for (Integer line = from; line <= to; ++line) {
        bool select = mode == 2 ? !set.IsSelected(line) : mode == 1;
        // Hidden lines and the insert row are never added; removing works on whatever is
        // selected.
        if ((select && !LineSelectable(rows, line)) || !SetSelectionBit(set, line, select))
            continue;
        MarkSelectionChanged(rows ? sctRows : sctCols);
        if (rows)
            InvalidateRow(line);
        else
            InvalidateCol(line);
    }
    // Kind 1 stands for columns, 2 for rows and 3 for a cell range, with 0 for no selection. A
    // kind already in force is not replaced here, so callers that switch from a range to lines
    // must clear the range first.
    Integer kind = rows ? 2 : 1;
    if (set.Count > 0 && selectionKind_ == 0)
        selectionKind_ = kind;
    else if (set.Count == 0 && selectionKind_ == kind)
        selectionKind_ = 0;
}

bool TgdBaseGrid::LineSelectable(bool rows, Integer line)
{
    return rows ? RowVisibleAt(DataRowAt(line)) && !IsInsertRow(line) : (ColAt(line) && ColAt(line)->GetVisible());
}

// With all set, answers whether no selectable line in the stretch is left unselected, so hidden
// lines do not count against it. Without it, answers whether no line is selected, hidden ones
// included. A stretch that clips to nothing gives true both ways.
bool TgdBaseGrid::LinesSelectedIn(bool rows, Integer from, Integer to, bool all)
{
    const TgdSelection& set = rows ? rowSelection_ : colSelection_;
    if (!ClipStretch(from, to, rows ? GetRowCount() - 1 : GetColCount() - 1))
        return true;
    for (Integer line = from; line <= to; ++line) {
        if (all ? !set.IsSelected(line) && LineSelectable(rows, line) : set.IsSelected(line))
            return false;
    }
    return true;
}

bool TgdBaseGrid::AllRowsSelectedIn(Integer from, Integer to) { return LinesSelectedIn(true, from, to, true); }
bool TgdBaseGrid::AllColsSelectedIn(Integer from, Integer to) { return LinesSelectedIn(false, from, to, true); }
bool TgdBaseGrid::NoRowSelectedIn(Integer from, Integer to) { return LinesSelectedIn(true, from, to, false); }
bool TgdBaseGrid::NoColSelectedIn(Integer from, Integer to) { return LinesSelectedIn(false, from, to, false); }

void TgdBaseGrid::SelectRows(Integer from, Integer to) { ChangeLines(true, from, to, 1); }
void TgdBaseGrid::DeselectRows(Integer from, Integer to) { ChangeLines(true, from, to, 0); }
void TgdBaseGrid::ToggleRows(Integer from, Integer to) { ChangeLines(true, from, to, 2); }
void TgdBaseGrid::ClearRowSelection() { DeselectRows(1, GetRowCount() - 1); }

// With 9 as the last line, selecting only 3 to 5 deselects 1 to 2 and 6 to 9 and then selects 3 to
// 5. Lines that stay selected are never switched off in between, which avoids needless repaints.
void TgdBaseGrid::SelectOnlyLines(bool rows, Integer from, Integer to)
{
    if (from > to)
        std::swap(from, to);
    Integer last = rows ? GetRowCount() - 1 : GetColCount() - 1;
    // Only the lines whose state changes are touched (and repainted).
    if (from > 1)
        ChangeLines(rows, 1, from - 1, 0);
    if (to < last)
        ChangeLines(rows, to + 1, last, 0);
    // The check saves a pass when the stretch is already fully selected. A hidden line inside it
    // that was selected before stays selected.
    if (!LinesSelectedIn(rows, from, to, true))
        ChangeLines(rows, from, to, 1);
}

void TgdBaseGrid::SelectOnlyRows(Integer from, Integer to) { SelectOnlyLines(true, from, to); }

void TgdBaseGrid::SelectCols(Integer from, Integer to) { ChangeLines(false, from, to, 1); }
void TgdBaseGrid::DeselectCols(Integer from, Integer to) { ChangeLines(false, from, to, 0); }
void TgdBaseGrid::ToggleCols(Integer from, Integer to) { ChangeLines(false, from, to, 2); }
void TgdBaseGrid::ClearColSelection() { DeselectCols(1, GetColCount() - 1); }

void TgdBaseGrid::SelectOnlyCols(Integer from, Integer to) { SelectOnlyLines(false, from, to); }

// ---- queries ------------------------------------------------------------------------------------------------

bool TgdBaseGrid::IsCellSelected(Integer displayCol, Integer displayRow)
{
    if (displayCol < 0 || displayRow < 0 || displayCol > GetCols() || displayRow >= GetRowCount() ||
        (displayCol == 0 && displayRow == 0))
        return false;
    // The answer comes from the draw state, so it agrees with the state the cell is given for
    // painting.
    return (GetCellDrawState(displayCol, displayRow) & gdsSelected) != 0;
}

bool TgdBaseGrid::InSelectedRange(Integer displayCol, Integer displayRow) const
{
    // The rectangle only means something while the kind is 3, so the kind is tested first.
    return selectionKind_ == 3 && CoordInRect({displayCol, displayRow}, selectedRange_);
}

// ---- clearing ------------------------------------------------------------------------------------------------

void TgdBaseGrid::ClearSelection(bool update) { ClearSelection(0, update); }

// kinds is a mask with bit 1 << selectionKind_, so rows (2) answer to 4 and a cell range (3) to 8;
// 0 clears unconditionally. The mask only decides whether to clear: once it matches, rows, columns
// and range all go. Changes are marked, not reported.
void TgdBaseGrid::ClearSelection(Integer kinds, bool update)
{
    if (kinds != 0 && (selectionKind_ == 0 || !(kinds & (1 << selectionKind_))))
        return;
    ClearRowSelection();
    ClearColSelection();
    ClearRangeSelection();
    selectionKind_ = 0;
    if (update)
        Update();
}

// ---- the cell range --------------------------------------------------------------------------------------------

void TgdBaseGrid::ClearRangeSelection()
{
    // An all-zero rectangle means there is no range. A real one starts at column and row 1 or
    // higher, so the two cannot be confused.
    bool had = selectedRange_.Left != 0 || selectedRange_.Top != 0 || selectedRange_.Right != 0 ||
               selectedRange_.Bottom != 0;
    if (had && HandleAllocated() && !IsUpdating()) {
        // The area has to be worked out before the rectangle is zeroed below.
        TRect area = BoxRect(selectedRange_.Left, selectedRange_.Top, selectedRange_.Right, selectedRange_.Bottom);
        if (!IsRectEmpty(area))
            InvalidateRect(GetHandle(), &area, false);
    }
    selectedRange_ = {0, 0, 0, 0};
    rangeAnchor_ = {0, 0, 0, 0};
    if (selectionKind_ == 3)
        selectionKind_ = 0;
    if (had)
        MarkSelectionChanged(sctCells);
}

void TgdBaseGrid::StartRangeAt(Integer displayCol, Integer displayRow)
{
    // A range starts only on a data cell.
    if (displayCol < 1 || displayCol >= GetColCount() || displayRow < 1 || displayRow >= GetRowCount())
        return;
    // An existing range is replaced by moving the current cell and dropping the old rectangle. Any
    // other selection goes through MoveCurrentAndClearSelection, where mode 3 leaves the editor's
    // select mode alone and -1 means no alternative column.
    if (selectionKind_ == 3) {
        MoveCurrentRow(displayRow);
        SetCurrentPosition(displayCol, curRow_, false, false);
        ClearRangeSelection();
    } else {
        HideEditorIfShown(false);
        MoveCurrentAndClearSelection(displayCol, displayRow, 3, -1);
    }
    // Both branches above reset the kind to 0, so it can be set only now.
    selectionKind_ = 3;
    // Range and anchor start as the same single cell. ExtendRangeTo later replaces the range but
    // leaves the anchor.
    selectedRange_ = rangeAnchor_ = {displayCol, displayRow, displayCol, displayRow};
    InvalidateCell(displayCol, displayRow);
    ReportCellChanged();
    // Dropping an old range and starting a new one share this mark, so together they give one
    // report for cells.
    MarkSelectionChanged(sctCells);
    FireSelectionChanged(true);
}

void TgdBaseGrid::ExtendRangeTo(Integer displayCol, Integer displayRow)
{
    if (selectionKind_ != 3)
        return;
    // Positions outside the grid are pulled back, so with a column count of 6 a target column 9
    // becomes 5.
    displayCol = IntMax(IntMin(displayCol, GetColCount() - 1), FindFirstCol(false, true));
    displayRow = IntMax(IntMin(displayRow, GetRowCount() - 1), FindFirstRow(false, true));
    // When the target is the insert row and no earlier navigable row is found, the range stays as
    // it was and nothing is reported.
    if (IsInsertRow(displayRow) && !PrevNavigableRow(displayRow, false, displayRow, false))
        return;
    // The range is always rebuilt from the anchor, so it can swing over to the other side. Anchor
    // column 3, row 4 and target column 1, row 6 give columns 1 to 3 and rows 4 to 6.
    TGridRect range{IntMin(displayCol, rangeAnchor_.Left), IntMin(displayRow, rangeAnchor_.Top),
                    IntMax(displayCol, rangeAnchor_.Right), IntMax(displayRow, rangeAnchor_.Bottom)};
    if (range.Left != selectedRange_.Left || range.Top != selectedRange_.Top ||
        range.Right != selectedRange_.Right || range.Bottom != selectedRange_.Bottom) {
        // Only the cells that enter or leave the range are repainted.
        if (HandleAllocated() && !IsUpdating()) {
            TRect before = BoxRect(selectedRange_.Left, selectedRange_.Top, selectedRange_.Right, selectedRange_.Bottom);
            TRect after = BoxRect(range.Left, range.Top, range.Right, range.Bottom);
            HRGN changed = CreateRectRgnIndirect(&before);
            HRGN now = CreateRectRgnIndirect(&after);
            // The exclusive-or drops the area that both rectangles cover, because those cells look
            // the same before and after.
            CombineRgn(changed, changed, now, RGN_XOR);
            InvalidateRgn(GetHandle(), changed, false);
            // InvalidateRgn does not take over the region, so both handles must be freed here.
            DeleteObject(now);
            DeleteObject(changed);
        }
        selectedRange_ = range;
        MarkSelectionChanged(sctCells);
    }
    FireSelectionChanged(true);
}

namespace {

// Moves a range edge that lay on a hidden line inwards past the hidden lines.
template <typename Shown>
void LeaveHiddenLine(Integer& lo, Integer& hi, Integer line, Shown shown)
{
    // For a range 3 to 6 with 4 already hidden, hiding 3 moves lo to 5. The line itself is stepped
    // over without asking shown. A line strictly inside the range changes nothing, and a range of
    // one line ends with lo above hi.
    if (line == lo) {
        for (++lo; lo <= hi && !shown(lo); ++lo) {
        }
    } else if (line == hi) {
        for (--hi; hi >= lo && !shown(hi); --hi) {
        }
    }
}

} // namespace

void TgdBaseGrid::RangeLineHidden(bool col, Integer line)
{
    if (selectionKind_ != 3)
        return;
    if (col)
        LeaveHiddenLine(selectedRange_.Left, selectedRange_.Right, line,
                        [this](Integer c) { return ColAt(c) && ColAt(c)->GetVisible(); });
    else
        LeaveHiddenLine(selectedRange_.Top, selectedRange_.Bottom, line,
                        [this](Integer r) { return RowVisibleAt(DataRowAt(r)); });
    // Crossed edges mean that no shown line is left, so the range is dropped and reported as a
    // change not made by the user.
    if (selectedRange_.Right < selectedRange_.Left || selectedRange_.Bottom < selectedRange_.Top) {
        ClearRangeSelection();
        FireSelectionChanged(false);
    }
}

void TgdBaseGrid::RangeColHidden(Integer displayCol) { RangeLineHidden(true, displayCol); }
void TgdBaseGrid::RangeRowHidden(Integer displayRow) { RangeLineHidden(false, displayRow); }

// Closes the gap that a deleted line leaves. For the range 3 to 6, deleting 2 gives 2 to 5 and
// deleting 4 gives 3 to 5; a line past the end changes nothing.
void TgdBaseGrid::RangeLineDeleted(bool col, Integer line)
{
    Integer& lo = col ? selectedRange_.Left : selectedRange_.Top;
    Integer& hi = col ? selectedRange_.Right : selectedRange_.Bottom;
    if (selectionKind_ != 3 || line > hi)
        return;
    MarkSelectionChanged(sctCells);
    if (line < lo)
        --lo;
    --hi;
    // This happens when the only line of the range was deleted. ClearRangeSelection also zeroes
    // the anchor, so the steps below must be skipped.
    if (hi < lo) {
        ClearRangeSelection();
        return;
    }
    // The anchor stays with its cell, or with its neighbour within the range when its own
    // line went, so that stretching the range later starts from inside it. The deletion
    // itself reports the change.
    Integer& anchorLo = col ? rangeAnchor_.Left : rangeAnchor_.Top;
    Integer& anchorHi = col ? rangeAnchor_.Right : rangeAnchor_.Bottom;
    if (line < anchorLo)
        --anchorLo;
    // If the range was 3 to 6 with the anchor on 6, deleting 6 makes hi 5 and the anchor follows
    // to 5. Both anchor edges get the same value, so the anchor remains one line wide.
    anchorLo = anchorHi = IntMax(lo, IntMin(anchorLo, hi));
}

void TgdBaseGrid::RangeColDeleted(Integer displayCol) { RangeLineDeleted(true, displayCol); }
void TgdBaseGrid::RangeRowDeleted(Integer displayRow) { RangeLineDeleted(false, displayRow); }

// ---- moving the current cell with the selection ------------------------------------------------------------

void TgdBaseGrid::MoveCurrentRow(Integer displayRow)
{
    if (displayRow == curRow_)
        return;
    // The old row is kept because its row bar is refreshed only after curRow_ has changed.
    Integer old = curRow_;
    HideFocus(false);
    SetCurrentPosition(curCol_, displayRow, false, false);
    RefreshRowBar(old);
    // The indicator depends on the selection as it is at this moment, so callers that also select
    // the row should do that first. The focus stays hidden afterwards; showing it again is up to
    // the caller.
    if (rowSelection_.IsSelected(displayRow))
        EraseRowIndicator(displayRow);
    else
        DrawRowIndicator(displayRow);
}

// Makes a cell current and drops the whole selection. displayCol is in and out: it is changed to
// altCol when the current cell ends up there.
void TgdBaseGrid::MoveCurrentAndClearSelection(Integer& displayCol, Integer displayRow, Integer mode, Integer altCol)
{
    Integer oldRow = curRow_;
    // Shared by the normal and the exception path, so the old row's bar and the cell report are
    // dealt with even when a step throws.
    auto finish = [&] {
        if (curRow_ != oldRow)
            RefreshRowBar(oldRow);
        ReportCellChanged();
    };
    try {
        HideFocus(false);
        SetCurrentPosition(displayCol, displayRow, false, false);
        if (mode != 3)
            SetEditorSelectMode(mode);
        ClearSelection(0, true);
        DrawRowIndicator(displayRow);
        if (altCol != -1 && altCol != displayCol) {
            TgdCol* col = ColAt(altCol);
            // The alternative column is refused only when both the cell and its column are
            // read-only.
            if (!(IsCellReadOnly(DataColAt(altCol), DataRowAt(displayRow)) && col && col->GetReadOnly())) {
                SetCurrentPosition(altCol, displayRow, false, false);
                displayCol = altCol;
            }
        }
    } catch (...) {
        finish();
        throw;
    }
    finish();
}

// ---- rows by the mouse ----------------------------------------------------------------------------------------------

bool TgdBaseGrid::FixedRowsSelected() const
{
    // The count includes the heading at position 0, so a fixed row that can be selected needs at
    // least 2. First is the lowest selected row, so testing it alone is enough: with a count of 3,
    // First 2 gives true and First 3 gives false.
    return GetFixedRows() >= 2 && rowSelection_.Count > 0 && rowSelection_.First < GetFixedRows();
}

bool TgdBaseGrid::FixedColsSelected() const
{
    return GetFixedCols() >= 2 && colSelection_.Count > 0 && colSelection_.First < GetFixedCols();
}

void TgdBaseGrid::RowBarMouseDown(TShiftState shift, Integer, Integer displayRow, Integer displayCol, Integer)
{
    if (CanSelectFixed(-1, displayRow) && CanMoveTo(displayCol, displayRow)) {
        if (rowSelectMode_ != rsNone) {
            // A press on the current row while it is already selected does not leave the row, so
            // the running edit need not be ended first.
            bool mustEnd = displayRow != curRow_ || !rowSelection_.IsSelected(curRow_);
            if (!mustEnd || CheckEndEdit(GetCurrentDataCol(), DataRowAt(displayRow), true)) {
                bool cancelled = false;
                SelectRowsByMouse(shift, displayRow, cancelled);
                selectDragCol_ = displayCol;
                selectDragRow_ = displayRow;
                if (!cancelled)
                    SetSelectStartRow(displayRow);
            }
        } else if (displayRow != curRow_) {
            if (CheckEndEdit(GetCurrentDataCol(), DataRowAt(displayRow), true)) {
                if (HideEditorIfShown(false))
                    Update();
                // The old cell must be invalidated before MoveCurrentRow changes curRow_.
                InvalidateCell(curCol_, curRow_);
                MoveCurrentRow(displayRow);
                bool cancelled = false;
                // With row selection off, the press either just moves the current row or, when
                // rows can be moved, goes on to SelectRowsByMouse, which can start dragging the
                // row.
                if (!rowMoving_ || IsInsertRow(displayRow)) {
                    SetEditorSelectMode(0);
                    UpdateEditor();
                    ShowFocus(false);
                } else {
                    Update();
                    SelectRowsByMouse(shift, displayRow, cancelled);
                }
                selectDragCol_ = curCol_;
                SetSelectStartRow(displayRow);
            }
        } else if (rowMoving_ && !IsInsertModeLastRow(displayRow)) {
            bool cancelled = false;
            SelectRowsByMouse(shift, displayRow, cancelled);
            selectDragCol_ = displayCol;
            if (!cancelled)
                SetSelectStartRow(displayRow);
        }
    }
    // These run for a refused press too; FireSelectionChanged then finds only what was marked
    // before, if anything.
    ReportCellChanged();
    FireSelectionChanged(true);
}

void TgdBaseGrid::SelectRowsByMouse(TShiftState shift, Integer displayRow, bool& cancelled)
{
    cancelled = false;
    bool ctrl = shift.Contains(ssCtrl), shifted = shift.Contains(ssShift);
    // Decides between dragging and selecting. A plain press on a selected row starts a move, while
    // Ctrl or Shift still edits the selection. With selection off, any press may start the move,
    // but never while fixed rows are selected.
    if (rowMoving_ && !FixedRowsSelected() && !IsInsertModeLastRow(displayRow) &&
        (rowSelectMode_ == rsNone || (!shifted && !ctrl && rowSelection_.IsSelected(displayRow)))) {
        HideEditorIfShown(false);
        HideFocus(false);
        StartRowMove(displayRow);
        return;
    }
    if (rowSelectMode_ == rsNone)
        return;
    HideEditorIfShown(false);
    if (!IsInsertRow(displayRow))
        SetMouseStatus(msRowSelect);
    ClearSelection(gdClearCols, true);
    HideFocus(false);
    // Reports what the clearing removed before the row selection itself changes.
    FireSelectionChanged(true);
    // Without a row selection, or in single mode, there is nothing to extend, so Shift acts like a
    // plain click and only Ctrl alone toggles.
    if (selectionKind_ != 2 || rowSelectMode_ == rsSingle) {
        if (ctrl && !shifted && !IsListBoxSingleSelect())
            ToggleRowByMouse(displayRow);
        else
            ClickRowBar(displayRow);
    } else if (ctrl && shifted) {
        AddRangeToRow(displayRow, cancelled);
    } else if (shifted) {
        SelectRangeToRow(displayRow, cancelled);
    } else if (ctrl) {
        ToggleRowByMouse(displayRow);
    } else {
        ClickRowBar(displayRow);
    }
    ShowFocus(false);
}

void TgdBaseGrid::ClickRowBar(Integer displayRow)
{
    SaveSelectRow(displayRow);
    if (IsInsertRow(displayRow)) {
        // The call takes the column by reference, so it gets a copy rather than curCol_ itself.
        // The insert row cannot be selected, so a click only makes it current and clears the
        // selection.
        Integer col = curCol_;
        MoveCurrentAndClearSelection(col, displayRow, 3, -1);
    } else if (rowSelection_.IsSelected(displayRow) && displayRow == curRow_) {
        SelectOnlyRows(displayRow, displayRow);
    } else if (rowSelection_.IsSelected(displayRow)) {
        SelectRow(displayRow, false);
    } else {
        SelectOnlyRow(displayRow);
    }
}

void TgdBaseGrid::ToggleRowByMouse(Integer displayRow)
{
    if (IsInsertRow(displayRow))
        return;
    SaveSelectRow(displayRow);
    // The last selected row of a list box cannot be taken away.
    if (displayRow == curRow_ && rowSelection_.IsSelected(displayRow) && IsListBoxSingleSelect())
        return;
    // Toggling another row in single mode would leave two rows selected, so this is handled as a
    // plain click.
    if (rowSelectMode_ == rsSingle && displayRow != curRow_) {
        ClickRowBar(displayRow);
        return;
    }
    // The toggle comes before the move, because MoveCurrentRow picks the row indicator by the new
    // selected state.
    ToggleRows(displayRow, displayRow);
    if (displayRow != curRow_) {
        MoveCurrentRow(displayRow);
        ReportCellChanged();
    }
}

void TgdBaseGrid::SelectRangeToRow(Integer displayRow, bool& cancelled)
{
    cancelled = false;
    if (IsInsertRow(displayRow))
        return;
    // A selected current row makes the stretch from the base row replace the selection. Otherwise
    // the selection is cleared and the clicked row only becomes current.
    if (GetActiveRowSelected()) {
        SelectOnlyRows(GetSelectBaseRow(), displayRow);
        Update();
        RestoreSelectRow(displayRow);
    } else {
        ClearRowSelection();
        MoveCurrentRow(displayRow);
        ReportCellChanged();
    }
    if (rowSelection_.Count > 0)
        selectionKind_ = 2;
}

void TgdBaseGrid::AddRangeToRow(Integer displayRow, bool& cancelled)
{
    cancelled = false;
    if (IsInsertRow(displayRow))
        return;
    // The base row and the state of the current row must be read before MoveCurrentRow below. That
    // state decides whether the stretch is added or taken away.
    Integer base = GetSelectBaseRow();
    if (GetActiveRowSelected())
        SelectRows(base, displayRow);
    else
        DeselectRows(base, displayRow);
    MoveCurrentRow(displayRow);
    ReportCellChanged();
}

void TgdBaseGrid::SelectRow(Integer displayRow, bool)
{
    // Row 0 is the heading, so a count below 2 means there is no row to select.
    if (GetRowCount() < 2)
        return;
    // A position out of range falls back to row 1 instead of being refused.
    if (displayRow < 1 || displayRow >= GetRowCount())
        displayRow = 1;
    SelectOnlyRows(displayRow, displayRow);
    MoveCurrentRow(displayRow);
    selectDragCol_ = curCol_;
    selectDragRow_ = curRow_;
    ReportCellChanged();
}

void TgdBaseGrid::SelectOnlyRow(Integer displayRow)
{
    // The range has to go first: ChangeLines sets the kind to rows only when it is 0. Firing here
    // also reports the lost range ahead of the new row selection.
    if (selectionKind_ == 3) {
        MoveCurrentRow(displayRow);
        ClearRangeSelection();
        FireSelectionChanged(true);
        SelectOnlyRows(displayRow, displayRow);
    } else {
        SelectOnlyRows(displayRow, displayRow);
        MoveCurrentRow(displayRow);
    }
    ReportCellChanged();
}

bool TgdBaseGrid::GetCurrentRowSelected() { return rowSelection_.IsSelected(curRow_); }

bool TgdBaseGrid::GetActiveRowSelected() { return GetCurrentRowSelected(); }

void TgdBaseGrid::AddCurrentRowToSelection() { SelectRows(curRow_, curRow_); }

// Keeps a row selected in a single-select list box. It acts when nothing is selected or when the
// row selection misses the current row, and leaves column and range selections alone.
void TgdBaseGrid::SelectCurrentRow(bool invalidate)
{
    if (!IsListBoxSingleSelect() || curRow_ < 1 || curRow_ >= GetRowCount())
        return;
    if (selectionKind_ == 0 || (selectionKind_ == 2 && !GetCurrentRowSelected()))
        SelectRow(curRow_, invalidate);
}

void TgdBaseGrid::SelectAllRowsByMouse(bool byUser)
{
    if (rowSelectMode_ != rsMulti || !CheckEndEdit(GetCurrentDataCol(), GetCurrentDataRow(), byUser))
        return;
    if (HideEditorIfShown(false))
        Update();
    if (byUser)
        SetMouseStatus(msSelectAll);
    try {
        Integer shown = 0;
        for (Integer r = 1; r <= GetRows(); ++r)
            if (RowVisibleAt(DataRowAt(r)))
                ++shown;
        // A repeated request by the user turns the selection off again. With 10 rows of which 2
        // are hidden, 8 selected rows count as all, so they are deselected; a call that is not by
        // the user always selects.
        bool all = byUser && shown == rowSelection_.Count;
        SelectRowRange(1, GetRows(), !all, byUser);
    } catch (...) {
        // The mouse status must not stay on msSelectAll when a step throws.
        SetMouseStatus(msNone);
        throw;
    }
    SetMouseStatus(msNone);
}

// ---- columns by the mouse --------------------------------------------------------------------------------------------

void TgdBaseGrid::HeadingMouseDown(TShiftState shift, Integer x, Integer displayRow, Integer displayCol, Integer y)
{
    if (!CanSelectFixed(displayCol, -1))
        return;
    // When columns can be neither selected nor moved, a press on the heading is treated as a press
    // on that column's cell in the current row.
    if (colSelectMode_ == csMulti || colMoving_) {
        if (CheckEndEdit(DataColAt(displayCol), GetCurrentDataRow(), true))
            SelectColsByMouse(shift, displayCol);
    } else {
        CellMouseDown(mbLeft, shift, x, curRow_, displayCol, y);
    }
    selectDragCol_ = displayCol;
    selectDragRow_ = displayRow;
    FireSelectionChanged(true);
}

void TgdBaseGrid::SelectColsByMouse(TShiftState shift, Integer displayCol)
{
    bool ctrl = shift.Contains(ssCtrl), shifted = shift.Contains(ssShift);
    // The same choice as for rows: a plain press on a selected column starts a move, as does any
    // press when column selection is off, unless fixed columns are selected.
    if (colMoving_ && !FixedColsSelected() &&
        (colSelectMode_ == csNone || (!shifted && !ctrl && colSelection_.IsSelected(displayCol)))) {
        HideEditorIfShown(false);
        HideFocus(false);
        StartColMove(displayCol);
        return;
    }
    if (colSelectMode_ != csMulti)
        return;
    HideEditorIfShown(false);
    SetMouseStatus(msColSelect);
    ClearSelection(gdClearRows, true);
    HideFocus(false);
    FireSelectionChanged(true);
    // Ctrl and Shift only count when some column is already selected; otherwise the press selects
    // just this column.
    if (colSelection_.Count > 0 && ctrl && shifted)
        AddRangeToCol(displayCol);
    else if (colSelection_.Count > 0 && shifted)
        SelectRangeToCol(displayCol);
    else if (colSelection_.Count > 0 && ctrl)
        ToggleColByMouse(displayCol);
    else
        SelectOnlyCol(displayCol);
    ShowFocus(false);
}

void TgdBaseGrid::MoveCurrentCol(Integer displayCol)
{
    if (displayCol == curCol_)
        return;
    // The row stays the same, so unlike MoveCurrentRow no row bar or indicator has to be redrawn.
    HideFocus(false);
    SetCurrentPosition(displayCol, curRow_, false, false);
}

void TgdBaseGrid::SelectOnlyCol(Integer displayCol)
{
    // As with rows, the range must be gone before ChangeLines can set the kind to columns.
    if (selectionKind_ == 3) {
        ClearRangeSelection();
        FireSelectionChanged(true);
    }
    SelectOnlyCols(displayCol, displayCol);
    MoveCurrentCol(displayCol);
    ReportCellChanged();
}

void TgdBaseGrid::ToggleColByMouse(Integer displayCol)
{
    ToggleCols(displayCol, displayCol);
    MoveCurrentCol(displayCol);
    ReportCellChanged();
}

void TgdBaseGrid::SelectRangeToCol(Integer displayCol)
{
    if (colSelection_.IsSelected(curCol_)) {
        // The current column does not move here, so it remains the fixed end for the next Shift
        // press. With column 2 current, pressing 5 selects 2 to 5 and pressing 3 afterwards leaves
        // 2 to 3.
        SelectOnlyCols(curCol_, displayCol);
    } else {
        ClearColSelection();
        MoveCurrentCol(displayCol);
    }
    ReportCellChanged();
}

void TgdBaseGrid::AddRangeToCol(Integer displayCol)
{
    // Adds the stretch when the current column is selected, else takes it away; a stretch
    // already wholly in (or out of) the selection only moves the current column.
    if (colSelection_.IsSelected(curCol_)) {
        if (!AllColsSelectedIn(curCol_, displayCol))
            SelectCols(curCol_, displayCol);
    } else if (!NoColSelectedIn(curCol_, displayCol)) {
        DeselectCols(curCol_, displayCol);
    }
    MoveCurrentCol(displayCol);
    ReportCellChanged();
}

// ---- stretches of rows and columns set by the application ------------------------------------------------------

void TgdBaseGrid::SetColsSelected(Integer first, Integer last, bool select)
{
    // Pointless calls are turned away before CheckEndEdit, so they do not disturb a running edit.
    if (colSelectMode_ != csMulti || first >= GetColCount() || last <= 0 || (!select && colSelection_.Count == 0))
        return;
    first = IntMax(first, 1);
    last = IntMin(last, GetColCount() - 1);
    if (!CheckEndEdit(GetCurrentDataCol(), GetCurrentDataRow(), false))
        return;
    if (HideEditorIfShown(false))
        Update();
    if (select)
        ClearSelection(gdClearRows | gdClearRange, false);
    // Reports the rows or range just cleared before the column change, which gets its own report
    // below.
    FireSelectionChanged(false);
    ChangeLines(false, first, last, select ? 1 : 0);
    UpdateEditor();
    // In a single-select list box the current row is selected again if the call left nothing
    // selected.
    SelectCurrentRow(false);
    FireSelectionChanged(false);
    UpdateGridStatus();
}

void TgdBaseGrid::SetRowsSelected(Integer first, Integer last, bool select)
{
    SelectRowRange(first, last, select, false);
}

void TgdBaseGrid::SelectRowRange(Integer first, Integer last, bool select, bool byUser)
{
    // A single-select list box refuses to deselect, since it is meant to keep a row selected.
    if (rowSelectMode_ == rsNone || (IsListBoxSingleSelect() && !select) || first > GetRows() || last <= 0 ||
        (!select && rowSelection_.Count == 0))
        return;
    first = IntMax(first, 1);
    last = IntMin(last, GetRows());
    // One row at a time in single selection.
    if (rowSelectMode_ == rsSingle && select)
        last = first;
    if (!CheckEndEdit(GetCurrentDataCol(), GetCurrentDataRow(), byUser))
        return;
    HideEditorIfShown(false);
    HideFocus(true);
    if (select)
        ClearSelection(gdClearCols | gdClearRange, false);
    // Single mode has already cut the stretch to its first row, which also becomes current. The
    // other branches leave the current row where it is.
    if (rowSelectMode_ == rsSingle && select) {
        SelectOnlyRows(first, first);
        MoveCurrentRow(first);
    } else if (select && rowSelection_.Count > 0 && DisplayRowOf(last) >= GetLastVisibleRow() &&
               (first < 2 || (DisplayRowOf(first) <= GetTopRow() && GetFixedRowCount() == 0))) {
        // Selecting from the top down to the last row in view replaces the row selection.
        SelectOnlyRows(first, last);
    } else {
        // Adds to or takes from the existing row selection, and rows outside the stretch keep
        // their state.
        ChangeLines(true, first, last, select ? 1 : 0);
    }
    Update();
    UpdateEditor();
    ShowFocus(false);
    ReportCellChanged();
    SelectCurrentRow(false);
    // Fired after SelectCurrentRow, so a row selected again there is part of the same report.
    FireSelectionChanged(byUser);
    UpdateGridStatus();
}

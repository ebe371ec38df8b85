// Row selection of a bound grid: rows are selected as records (through the record
// selection), and the display rows of the window show the states of their records.
#include "dbgrid/GDDBGrid.h"
#include "dbgrid/GDDBGridImpl.h"

#include "grid/control/GDGridImpl.h"

// ---- showing the selection ----------------------------------------------------------------------------------

void TgdCustomDBGrid::RecordSelectionChanged()
{
    if (!dataBound_)
        return;
    const Integer old = GetSelectionKind();
    const Integer kind = selection_->HasSelection() ? 2 : old == 2 ? 0 : old;
    if (kind != old) {
        // The focus mark shows only while nothing is selected: the current cell, wherever
        // the records selected are, is drawn anew when it comes or goes.
        HideFocus(false);
        SetSelectionKind(kind);
        ShowFocus(false);
    }
    if (sourceActive_)
        gridData_->ClearRowCache(0, 0, false);
    ShowSelectedRecords();
}

void TgdCustomDBGrid::ShowSelectedRecords()
{
    if (!dataBound_)
        return;
    // While the dataset is away from the window (a read between saving and restoring its
    // position) the rows wait for it to come back.
    if (gridData_->IsHolding()) {
        selectionShowPending_ = true;
        return;
    }
    // Resolving positions may read records next to the window; the dataset reports that
    // as a change when its controls come back, and the change asks for this again.
    if (showingSelection_)
        return;
    TgdFlagScope showing(showingSelection_);
    selectionShowPending_ = false;
    TgdDatasetPositionScope position(this);
    TgdSelection& bits = GetRowSelection();
    const Integer records = sourceActive_ ? gridData_->GetBufferRecordCount() : 0;
    const bool any = sourceActive_ && selection_->HasSelection();
    for (Integer row = 1; row < GetRowCount(); ++row) {
        const bool selected = any && row <= records && selection_->IsSelected(Variant(gridData_->GetBookmark(row)));
        if (SetSelectionBit(bits, row, selected))
            InvalidateRow(row);
    }
}

// ---- single records ---------------------------------------------------------------------------------------------

void TgdCustomDBGrid::SelectCurrentRow(bool invalidate)
{
    if (!dataBound_)
        return TgdBaseGrid::SelectCurrentRow(invalidate);
    ShowSelectedRecords();
    // Selected columns or a cell range stand in place of the record.
    const Integer kind = GetSelectionKind();
    if (!sourceActive_ || !IsListBoxSingleSelect() || currentBookmark_.empty() || (kind != 0 && kind != 2))
        return;
    if (kind == 0 || !GetCurrentRowSelected())
        SelectOnlyBookmark(currentBookmark_);
}

bool TgdCustomDBGrid::GetCurrentRowSelected()
{
    if (!dataBound_)
        return TgdBaseGrid::GetCurrentRowSelected();
    return sourceActive_ && selection_->IsSelected(Variant(currentBookmark_));
}

bool TgdCustomDBGrid::GetActiveRowSelected()
{
    if (!dataBound_)
        return TgdBaseGrid::GetActiveRowSelected();
    return sourceActive_ && selection_->IsSelected(Variant(AnchorBookmark()));
}

void TgdCustomDBGrid::ClearRowSelection()
{
    if (!dataBound_)
        return TgdBaseGrid::ClearRowSelection();
    selection_->Clear();
}

void TgdCustomDBGrid::SetCurrentRowQuiet(Integer displayRow, bool mark)
{
    const Integer old = GetCurrentDisplayRow();
    if (displayRow <= 0 || displayRow == old)
        return;
    HideFocus(false);
    {
        // The dataset follows the current row to the record shown there; its scroll report
        // is the grid's own move.
        TgdGridCounterScope quiet(this, &TgdCustomDBGrid::SetQuietRowChange);
        SetCurrentPosition(GetCurrentDisplayCol(), displayRow, false, false);
    }
    RefreshRowBar(old);
    if (!mark)
        return;
    if (GetRowSelection().IsSelected(GetCurrentDisplayRow()))
        EraseRowIndicator(GetCurrentDisplayRow());
    else
        DrawRowIndicator(GetCurrentDisplayRow());
}

void TgdCustomDBGrid::SelectOnlyBookmark(const String& bookmark)
{
    if (bookmark.empty() || GetRows() == 0 || !sourceActive_)
        return;
    const bool wasOnly = selection_->Count() == 1 && selection_->IsSelected(Variant(bookmark));
    SetCurrentRowQuiet(gridData_->FindBookmarkRow(bookmark), true);
    if (!wasOnly) {
        selection_->Clear();
        selection_->SelectBookmark(bookmark, true);
    }
    // A record selected alone is the anchor of the next range click.
    selectBaseBookmark_ = selectDragBookmark_ = currentBookmark_;
    ReportCellChanged();
}

Variant TgdCustomDBGrid::MouseRowKey(Integer displayRow)
{
    if (dataBound_ && sourceActive_ && displayRow >= 1 && displayRow <= gridData_->GetBufferRecordCount())
        return Variant(gridData_->GetBookmark(displayRow));
    return Variant(displayRow);
}

void TgdCustomDBGrid::SetMouseDownCell(Integer displayCol, Integer displayRow)
{
    mouseDownRow_ = MouseRowKey(displayRow);
    TgdBaseGrid::SetMouseDownCell(displayCol, displayRow);
}

void TgdCustomDBGrid::SetMouseUpCell(Integer displayCol, Integer displayRow)
{
    mouseUpRow_ = MouseRowKey(displayRow);
    TgdBaseGrid::SetMouseUpCell(displayCol, displayRow);
}

void TgdCustomDBGrid::ClickCell(Integer colDown, Integer rowDown, Integer colUp, Integer rowUp,
                                TgdClickPosition downPos, TgdClickPosition upPos)
{
    if (!dataBound_)
        return TgdBaseGrid::ClickCell(colDown, rowDown, colUp, rowUp, downPos, upPos);
    // Without records there is nothing to name: the click is taken as handled, silently.
    if (!sourceActive_)
        return;
    DoClickCell(colDown, mouseDownRow_, colUp, mouseUpRow_, downPos, upPos);
}

void TgdCustomDBGrid::RowBarMouseDown(TShiftState shift, Integer x, Integer displayRow, Integer displayCol, Integer y)
{
    TgdBaseGrid::RowBarMouseDown(shift, x, displayRow, displayCol, y);
    // The plain grid narrows a selection clicked on its selected current row by display
    // rows only; records selected elsewhere are dropped here too.
    if (!dataBound_ || !sourceActive_ || shift.Contains(ssShift) || shift.Contains(ssCtrl) ||
        GetRowSelectMode() == rsNone || displayRow < 1 || displayRow > gridData_->GetBufferRecordCount() ||
        !GetRowSelection().IsSelected(displayRow))
        return;
    const String bookmark = gridData_->GetBookmark(displayRow);
    if (selection_->Count() != 1 || !selection_->IsSelected(Variant(bookmark))) {
        SelectOnlyBookmark(bookmark);
        FireSelectionChanged(true);
    }
}

void TgdCustomDBGrid::SelectRow(Integer displayRow, bool invalidate)
{
    if (!dataBound_)
        return TgdBaseGrid::SelectRow(displayRow, invalidate);
    if (!sourceActive_ || displayRow < 1 || displayRow > gridData_->GetBufferRecordCount())
        return;
    SelectOnlyBookmark(gridData_->GetBookmark(displayRow));
    UpdateScrollPositions();
}

void TgdCustomDBGrid::SelectOnlyRow(Integer displayRow)
{
    if (!dataBound_)
        return TgdBaseGrid::SelectOnlyRow(displayRow);
    SelectRow(displayRow, true);
}

// ---- the anchor ----------------------------------------------------------------------------------------------------

void TgdCustomDBGrid::SetSelectStartRow(Integer displayRow)
{
    TgdBaseGrid::SetSelectStartRow(displayRow);
    if (dataBound_ && sourceActive_ && displayRow >= 1 && displayRow <= gridData_->GetBufferRecordCount())
        selectDragBookmark_ = gridData_->GetBookmark(displayRow);
    dragStretch_.clear();
    dragSide_ = 0;
}

void TgdCustomDBGrid::SaveSelectRow(Integer displayRow)
{
    if (!dataBound_ || !sourceActive_)
        return;
    selectBaseBookmark_ = displayRow >= 1 && displayRow <= gridData_->GetBufferRecordCount()
                              ? gridData_->GetBookmark(displayRow)
                              : String();
}

Integer TgdCustomDBGrid::GetSelectBaseRow()
{
    if (!dataBound_)
        return TgdBaseGrid::GetSelectBaseRow();
    return sourceActive_ ? gridData_->FindBookmarkRow(AnchorBookmark()) : 0;
}

// ---- dragging over the row bar ---------------------------------------------------------------------------------
// A drag changes the records from the one pressed (exclusive) to the one under the pointer:
// each is toggled once as the drag reaches it and toggled back when the drag withdraws. The
// records toggled are kept in order from the pressed one outwards, so the drag can go on
// past the window's edges while the window scrolls over the dataset. With the standard
// source the current record follows the drag's end; with the engine source it stays until the
// drag leaves the window. Moving it past the window's edge is what scrolls the window.

void TgdCustomDBGrid::ToggleDragRecord(const String& bookmark)
{
    selection_->SelectBookmark(bookmark, !selection_->IsSelected(Variant(bookmark)));
}

void TgdCustomDBGrid::WithdrawDrag()
{
    ToggleDragRecord(dragStretch_.back());
    dragStretch_.pop_back();
}

void TgdCustomDBGrid::DragToRecordRow(Integer displayRow)
{
    const Integer n = sourceActive_ ? gridData_->GetBufferRecordCount() : 0;
    if (n == 0 || selectDragBookmark_.empty())
        return;
    displayRow = IntMax(1, IntMin(displayRow, n));
    const String target = gridData_->GetBookmark(displayRow);
    if (GetRowSelectMode() != rsMulti) {
        // One selected record follows the pointer; in a drop-down list only while the
        // pointer is over its rows, so that a release elsewhere chooses nothing.
        if (IsComboGrid() && !IsDragInside()) {
            if (target != currentBookmark_ || selection_->HasSelection()) {
                selection_->Clear();
                SetCurrentRowQuiet(displayRow, true);
                ReportCellChanged();
                FireSelectionChanged(true);
            }
        } else if (target != currentBookmark_ || selection_->Count() != 1 ||
                   !selection_->IsSelected(Variant(target))) {
            SelectOnlyBookmark(target);
            FireSelectionChanged(true);
        }
        return;
    }
    // The pressed record's row; once scrolled out of the window it lies beyond the edge
    // the drag went away from.
    Integer anchorRow = gridData_->FindBookmarkRow(selectDragBookmark_);
    if (anchorRow == 0) {
        if (dragStretch_.empty())
            return;
        anchorRow = dragSide_ > 0 ? 0 : n + 1;
    }
    const Integer side = displayRow > anchorRow ? 1 : displayRow < anchorRow ? -1 : 0;
    if (side != dragSide_) {
        // Back over the pressed record: what the drag changed on the other side is undone.
        while (!dragStretch_.empty())
            WithdrawDrag();
        dragSide_ = side;
    }
    Integer endRow = anchorRow;
    if (!dragStretch_.empty()) {
        endRow = gridData_->FindBookmarkRow(dragStretch_.back());
        if (endRow == 0)
            return;  // the window was read again elsewhere; the drag's end is not in it
    }
    for (; !dragStretch_.empty() && (displayRow - endRow) * side < 0; endRow -= side)
        WithdrawDrag();
    for (Integer row = endRow + side; side != 0 && (displayRow - row) * side >= 0; row += side) {
        dragStretch_.push_back(gridData_->GetBookmark(row));
        ToggleDragRecord(dragStretch_.back());
    }
    // Over the engine source the window scrolls without the current record, which stays
    // where the press put it until the drag scrolls the window (ScrollDragLine).
    if (isStandard_)
        SetCurrentRowQuiet(displayRow, true);
    ReportCellChanged();
    FireSelectionChanged(true);
}

void TgdCustomDBGrid::ExtendSelectionBelow(Integer displayRow)
{
    if (!dataBound_)
        return TgdBaseGrid::ExtendSelectionBelow(displayRow);
    DragToRecordRow(displayRow);
}

void TgdCustomDBGrid::ExtendSelectionAbove(Integer displayRow)
{
    if (!dataBound_)
        return TgdBaseGrid::ExtendSelectionAbove(displayRow);
    DragToRecordRow(displayRow);
}

void TgdCustomDBGrid::ExtendSelectionTo(Integer displayRow)
{
    if (!dataBound_)
        return TgdBaseGrid::ExtendSelectionTo(displayRow);
    DragToRecordRow(displayRow);
}

void TgdCustomDBGrid::EndMouseSelection(bool apply)
{
    if (!dataBound_)
        return TgdBaseGrid::EndMouseSelection(apply);
    if (!apply) {
        // A cancelled drag gives every record it changed its state back.
        while (!dragStretch_.empty())
            WithdrawDrag();
        SetMouseCapture(false);
    }
    dragStretch_.clear();
    dragSide_ = 0;
    FireSelectionChanged(true);
}

bool TgdCustomDBGrid::GetAutoScrollRows(Integer x, Integer y, Integer& row, Integer& col)
{
    if (!dataBound_ || GetMouseStatus() != msRowSelect)
        return TgdBaseGrid::GetAutoScrollRows(x, y, row, col);
    // Above or below the record rows the window scrolls over the records while the pointer
    // stays there, whatever the view's own top row.
    const bool below = y >= GetDataBottom(), above = y < GetFixedHeight();
    if (!below && !above) {
        ClearDropDownEntryGuard();
        return false;
    }
    if (!sourceActive_)
        return false;
    if (!HasDropDownEntryGuard())
        AutoScrollStep(true, below);
    return true;
}

bool TgdCustomDBGrid::ScrollDragLine(bool rows, bool forward)
{
    if (!rows || !dataBound_ || GetMouseStatus() != msRowSelect)
        return TgdBaseGrid::ScrollDragLine(rows, forward);
    // The drag's end, at the window's edge, becomes the current record: one record on brings
    // the next record into the window.
    if (!sourceActive_)
        return false;
    if (GetRowSelectMode() == rsMulti)
        SetCurrentRowQuiet(gridData_->FindBookmarkRow(dragStretch_.empty() ? selectDragBookmark_
                                                                              : dragStretch_.back()),
                           true);
    TDataSet* ds = GetDataset();
    return !(forward ? ds->Eof() : ds->Bof()) && MoveRecords(forward ? 1 : -1) != 0;
}

// ---- stretches of rows ------------------------------------------------------------------------------------------------

bool TgdCustomDBGrid::RowRangeBookmarks(Integer from, Integer to, String& first, String& last)
{
    const Integer n = gridData_->GetBufferRecordCount();
    auto bookmarkOf = [&](Integer row) {
        return row <= 0 ? AnchorBookmark() : gridData_->GetBookmark(IntMin(row, n));
    };
    if (n == 0)
        return false;
    first = bookmarkOf(from);
    last = bookmarkOf(to);
    if (bookmarkType_ == bmtDefault && CompareBookmarks(first, last) > 0)
        std::swap(first, last);
    return !first.empty() && !last.empty();
}

void TgdCustomDBGrid::SelectRows(Integer from, Integer to)
{
    if (!dataBound_)
        return TgdBaseGrid::SelectRows(from, to);
    String first, last;
    if (sourceActive_ && RowRangeBookmarks(from, to, first, last))
        selection_->SelectBookmarks(first, last, true);
}

void TgdCustomDBGrid::DeselectRows(Integer from, Integer to)
{
    if (!dataBound_)
        return TgdBaseGrid::DeselectRows(from, to);
    String first, last;
    if (sourceActive_ && RowRangeBookmarks(from, to, first, last))
        selection_->SelectBookmarks(first, last, false);
}

void TgdCustomDBGrid::ToggleRows(Integer from, Integer to)
{
    if (!dataBound_)
        return TgdBaseGrid::ToggleRows(from, to);
    if (!sourceActive_)
        return;
    if (!selection_->GetRangeMode()) {
        selection_->ToggleRows(IntMin(from, to), IntMax(from, to));
        return;
    }
    String first, last;
    if (!RowRangeBookmarks(from, to, first, last))
        return;
    if (selection_->HasSelection())
        selection_->ToggleBookmarks(first, last);
    else
        selection_->SelectBookmarks(first, last, true);
}

// ---- collecting records by scanning ------------------------------------------------------------------------------

void TgdCustomDBGrid::CollectRowBookmarks(Integer from, Integer to, bool& cancel, TgdSelectedList& list)
{
    if (from > to)
        std::swap(from, to);
    from = IntMax(from, 1);
    to = IntMin(to, gridData_->GetBufferRecordCount());
    // The window's records are reported one by one as a scan's are, and may be cancelled.
    Integer reported = 0, counted = 0;
    for (Integer row = from; row <= to; ++row) {
        ScanProgress(false, scanCollect, cancel, reported, counted);
        if (cancel && counted >= reported)
            return;
        list.AddBookmark(gridData_->GetBookmark(row));
    }
}

bool TgdCustomDBGrid::CollectBookmarksBetween(Integer row, const String& from, bool& cancel, TgdSelectedList& list,
                                              bool scanAll, Integer knownOrder, const String& to, Integer& order)
{
    order = 0;
    list.clear();
    if (!sourceActive_)
        return false;
    if (knownOrder == 0 && bookmarkType_ == bmtDefault && !from.empty() && !to.empty())
        knownOrder = -CompareBookmarks(from, to);
    TgdSelectedList back, forward;
    String backCursor = from, forwardCursor = from;
    Integer reported = 0, backCount = 0, forwardCount = 0;
    bool backFound = false, forwardFound = false;
    auto seed = [&](TgdSelectedList& into, Integer& count, const String& bookmark) {
        ScanProgress(scanAll, scanCollect, cancel, reported, count);
        into.AddBookmark(bookmark);
    };
    if (row > 0) {
        // The window's records are known: the scans go on from its edges.
        const Integer n = gridData_->GetBufferRecordCount();
        backCursor = gridData_->GetBookmark(1);
        forwardCursor = gridData_->GetBookmark(n);
        if (knownOrder <= 0)
            for (Integer r = row; r >= 1; --r)
                seed(back, backCount, gridData_->GetBookmark(r));
        if (knownOrder >= 0)
            for (Integer r = row; r <= n; ++r)
                seed(forward, forwardCount, gridData_->GetBookmark(r));
    } else {
        if (!from.empty()) {
            seed(back, backCount, from);
            seed(forward, forwardCount, from);
        }
        backFound = !from.empty() && CompareBookmarks(from, to) == 0;
    }
    bool backOver = knownOrder > 0, forwardOver = knownOrder < 0;
    try {
        while (!backFound && !forwardFound && !(backOver && forwardOver)) {
            // Both ways at once take turns of ten records, so that a record near the start
            // is found soon whichever side it lies on.
            const Integer batch = !backOver && !forwardOver && knownOrder == 0 ? 10 : 0;
            if (!backOver) {
                const bool atStart = gridData_->ScanBackward(backCursor, to, cancel, reported, backCount, backFound,
                                                             scanAll, batch, back);
                if (backFound)
                    cancel = false;
                backOver = atStart || (cancel && backCount >= reported);
            }
            if (!backFound && !forwardOver) {
                const bool atEnd = gridData_->ScanForward(forwardCursor, to, cancel, reported, forwardCount,
                                                          forwardFound, scanAll, batch, forward);
                if (forwardFound)
                    cancel = false;
                forwardOver = atEnd || (cancel && forwardCount >= reported);
            }
        }
    } catch (...) {
        gridData_->ClearRowCache(0, 0, false);
        Invalidate();
        throw;
    }
    if (backFound && !(row == 0 && from.empty())) {
        list = std::move(back);
        order = row == 0 && CompareBookmarks(from, to) == 0 ? 0 : 1;
        return true;
    }
    if (forwardFound) {
        list = std::move(forward);
        order = -1;
        return true;
    }
    return false;
}

bool TgdCustomDBGrid::CollectRowRange(Integer anchorRow, Integer row, bool& cancel, TgdSelectedList& list,
                                      Integer& order)
{
    if (anchorRow > 0) {
        CollectRowBookmarks(anchorRow, row, cancel, list);
        order = row > anchorRow ? 1 : row < anchorRow ? -1 : 0;
        return true;
    }
    TgdDatasetPositionScope position(this);
    const bool inWindow = row >= 1 && row <= gridData_->GetBufferRecordCount();
    return CollectBookmarksBetween(row, inWindow ? gridData_->GetBookmark(row) : String(), cancel, list, false, 0,
                                   AnchorBookmark(), order);
}

// ---- range clicks -------------------------------------------------------------------------------------------------

void TgdCustomDBGrid::SelectRangeToRow(Integer displayRow, bool& cancelled)
{
    if (!dataBound_)
        return TgdBaseGrid::SelectRangeToRow(displayRow, cancelled);
    cancelled = false;
    if (!sourceActive_ || IsInsertRow(displayRow) || displayRow > gridData_->GetBufferRecordCount())
        return;
    const Integer anchorRow = GetSelectBaseRow();
    if (!GetActiveRowSelected()) {
        selection_->Clear();
        SetCurrentRowQuiet(displayRow, true);
        ReportCellChanged();
        return;
    }
    bool started = false;
    TgdSelectedList list;
    Integer order = 0;
    if (selection_->GetRangeMode()) {
        order = CompareBookmarks(gridData_->GetBookmark(displayRow), AnchorBookmark());
        selection_->Clear();
        SelectRows(0, displayRow);
    } else {
        DoScanRecords(false, scanBegin, cancelled, 0);
        started = true;
        if (!cancelled && CollectRowRange(anchorRow, displayRow, cancelled, list, order) && !cancelled)
            selection_->AddBookmarks(list, true, cancelled, false);
    }
    if (!cancelled) {
        TgdBaseGrid::SetSelectStartRow(displayRow);
        anchorCompare_ = order > 0 ? 1 : order < 0 ? -1 : 0;
    }
    EndScanRecords(false, started, cancelled, &list);
    if (cancelled)
        CancelMouseAction();
}

void TgdCustomDBGrid::AddRangeToRow(Integer displayRow, bool& cancelled)
{
    if (!dataBound_)
        return TgdBaseGrid::AddRangeToRow(displayRow, cancelled);
    cancelled = false;
    if (!sourceActive_ || IsInsertRow(displayRow) || displayRow > gridData_->GetBufferRecordCount())
        return;
    const bool adding = GetActiveRowSelected();
    if (selection_->GetRangeMode()) {
        adding ? SelectRows(0, displayRow) : DeselectRows(0, displayRow);
    } else {
        TgdSelectedList list;
        Integer order = 0;
        DoScanRecords(false, scanBegin, cancelled, 0);
        if (!cancelled && CollectRowRange(GetSelectBaseRow(), displayRow, cancelled, list, order) && !cancelled) {
            if (adding)
                selection_->AddBookmarks(list, false, cancelled, false);
            else
                selection_->RemoveBookmarks(list, false, cancelled);
        }
        EndScanRecords(false, true, cancelled, &list);
    }
    SetCurrentRowQuiet(displayRow, true);
    if (!cancelled)
        selectBaseBookmark_ = currentBookmark_;
    ReportCellChanged();
    UpdateGridStatus();
}

// ---- stretches of records --------------------------------------------------------------------------------------------

void TgdCustomDBGrid::SelectAllRowsByMouse(bool byUser)
{
    if (!dataBound_)
        return TgdBaseGrid::SelectAllRowsByMouse(byUser);
    if (!sourceActive_ || gridData_->GetBufferRecordCount() == 0 || GetRowSelectMode() != rsMulti ||
        !CheckEndEdit(GetCurrentDataCol(), -1, byUser))
        return;
    TgdDatasetPositionScope position(this);
    struct Status {
        TgdCustomDBGrid* grid;
        bool shown;
        ~Status()
        {
            if (shown)
                grid->SetMouseStatus(msNone);
        }
    } status{this, byUser};
    if (byUser)
        SetMouseStatus(msSelectAll);
    const bool all = byUser && selection_->IsAllSelected();
    if (SelectPositionRange(gridData_->GetFirstPosition(), gridData_->GetLastPosition(), byUser, !all))
        selection_->SetAllSelected(!all);
}

bool TgdCustomDBGrid::SelectPositionRange(const TgdBkmPos& start, const TgdBkmPos& stop, bool byUser, bool select)
{
    auto named = [](const TgdBkmPos& p) { return !p.Bookmark.empty() || p.Kind == bpBof || p.Kind == bpEof; };
    if (!dataBound_ || !sourceActive_ || !named(start) || !named(stop) || GetRowSelectMode() == rsNone ||
        (!select && GetSelectionKind() != 2) || !CheckEndEdit(-1, -1, byUser))
        return false;
    const bool everything = start.Kind == bpBof && stop.Kind == bpEof;
    const bool scanAll = select && everything, clearAll = !select && everything;
    const bool rangeMode = selection_->GetRangeMode();
    bool cancel = false, started = false, change = true;
    TgdSelectedList list;
    TgdBkmPos first = start, last = stop;
    if (!clearAll) {
        TgdDatasetPositionScope position(this);
        Integer order = 0;
        if (rangeMode) {
            order = gridData_->ComparePositions(start, stop);
        } else {
            DoScanRecords(scanAll, scanBegin, cancel, 0);
            started = true;
            String from, to;
            // Ordered bookmarks tell a Start after Stop at once; the forward scan would take
            // the Stop it has already passed for found.
            if (bookmarkType_ == bmtDefault && gridData_->ComparePositions(start, stop) > 0)
                order = 1;
            else if (!cancel && (start.Kind == bpBof || gridData_->BookmarkOfPosition(start, from)) &&
                     (stop.Kind == bpEof || gridData_->BookmarkOfPosition(stop, to)))
                CollectBookmarksBetween(0, from, cancel, list, scanAll, 1, to, order);
            change = !cancel && !list.empty();
        }
        if (order > 0)
            change = false;
        if (change && GetRowSelectMode() == rsSingle) {
            if (order != 0 && GetGridMode() == gmListBox) {
                change = false;
            } else if (select) {
                first = last = gridData_->ResolvePosition(start);
                if (selection_->IsSelected(Variant(first.Bookmark)))
                    change = false;
            }
        }
    }
    if (change) {
        HideEditorIfShown(false);
        if (GetRowSelectMode() == rsSingle && select && selection_->HasSelection())
            selection_->Clear();
        ClearSelection(gdClearCols | gdClearRange, false);
        FireSelectionChanged(byUser);
        TgdDatasetPositionScope position(this);
        if (clearAll)
            selection_->Clear();
        else if (rangeMode || (GetRowSelectMode() == rsSingle && select))
            selection_->SelectPositions(first, last, select);
        else if (select)
            selection_->AddBookmarks(list, false, cancel, scanAll);
        else
            selection_->RemoveBookmarks(list, scanAll, cancel);
    }
    EndScanRecords(scanAll, started, cancel, &list);
    UpdateEditor();
    ReportCellChanged();
    SelectCurrentRow(false);
    FireSelectionChanged(byUser);
    UpdateGridStatus();
    return !cancel;
}

// ---- a record's selection by DataRow -------------------------------------------------------------------------------

bool TgdCustomDBGrid::IsSelectionBookmark(const Variant& dataRow)
{
    // Records are selected by bookmark only (record ids or not); anything else is reported
    // while range errors are on and names no record otherwise.
    if (VarIsStr(dataRow))
        return true;
    if (GetRangeErrors())
        GridError("Invalid bookmark value");
    return false;
}

bool TgdCustomDBGrid::IsDataRowSelected(const Variant& dataRow)
{
    if (!dataBound_)
        return GetRowSelection().IsSelected(dataRow.AsInteger());
    if (!IsSelectionBookmark(dataRow))
        return false;
    return selection_->IsSelected(dataRow);
}

void TgdCustomDBGrid::SetDataRowSelected(const Variant& dataRow, bool select)
{
    if (!dataBound_)
        return SetRowsSelected(dataRow.AsInteger(), dataRow.AsInteger(), select);
    if (!IsSelectionBookmark(dataRow) || !sourceActive_)
        return;
    const String bookmark = VarToStr(dataRow);
    if (bookmark.empty() || GetRowSelectMode() == rsNone || (!select && !selection_->HasSelection()) ||
        (select && selection_->IsSelected(dataRow)) || !CheckEndEdit(-1, -1, false))
        return;
    HideEditorIfShown(false);
    if (GetRowSelectMode() == rsSingle && select && selection_->HasSelection())
        selection_->Clear();
    ClearSelection(gdClearCols | gdClearRange, false);
    FireSelectionChanged(false);
    selection_->SelectBookmark(bookmark, select);
    UpdateEditor();
    ReportCellChanged();
    SelectCurrentRow(false);
    FireSelectionChanged(false);
    UpdateGridStatus();
}

// ---- settings a bound grid keeps to itself ---------------------------------------------------------------------

void TgdCustomDBGrid::SetRowMoving(bool value)
{
    if (!dataBound_ || !value)
        TgdBaseGrid::SetRowMoving(value);
}

void TgdCustomDBGrid::SetResizeRows(TgdResizeRows value)
{
    if (!dataBound_ || value != rrSingle)
        TgdBaseGrid::SetResizeRows(value);
}

void TgdCustomDBGrid::SetFixedRowCount(Integer value)
{
    if (!dataBound_ || value == 0)
        TgdBaseGrid::SetFixedRowCount(value);
}

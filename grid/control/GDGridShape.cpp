// The grid's shape: the column and row counts and what follows them, the frozen columns
// and rows, the reactions to width and height changes, the top-left cell and the cell the
// current cell falls back to when its own goes away.
#include "grid/control/GDGrid.h"
#include "grid/control/GDGridImpl.h"

#include "platform/core/Variant.h"

#include "grid/base/GDColumns.h"
#include "grid/base/GDCurrentCell.h"
#include "grid/base/GDPropElements.h"
#include "grid/base/GDRows.h"
#include "grid/base/GDStorage.h"

// ---- counts ------------------------------------------------------------------------------------------

void TgdBaseGrid::RemoveLineCells(bool column, Integer line)
{
    if (TgdIntegerSet* cells = column ? ColCellIndex(line) : RowCellIndex(line)) {
        std::unique_ptr<TgdSetList> list(cells->CreateList());
        for (Integer i = 1; i <= list->GetCount(); ++i) {
            Integer other = *static_cast<Integer*>(list->GetItem(i));
            Integer col = column ? line : other, row = column ? other : line;
            if (TgdCellElement* element = cellProps_->FindCell(col, row)) {
                RemoveCellIndex(element);
                RemoveIntPair(fontKeepingCells_, col, row);
                cellProps_->Remove(CellKey(col, row));
            }
        }
    }
    (column ? fontKeepingCols_ : fontKeepingRows_).Remove(line);
    ClearCellElementCache();
}

void TgdBaseGrid::SetCols(Integer value)
{
    if (deletingCols_)
        return;
    // The heading's column comes on top.
    CheckExtentCount(Int64(value) + 1);
    value = IntMax(value, 0);
    Integer old = GetCols();
    if (value == old)
        return;
    Integer oldDataCol = GetCurrentDataCol(), oldDataRow = GetCurrentDataRow();
    if (value < oldDataCol && !CheckEndEdit(0, oldDataRow, false))
        return;
    HideEditorIfShown(false);
    {
        TgdDrawLockScope lock(this);
        // The columns that go are moved behind the others first, so that the display
        // positions cut off are theirs.
        for (Integer dataCol = old; dataCol > value; --dataCol) {
            RemoveLineCells(true, dataCol);
            RangeColDeleted(GetDisplayCol(dataCol));
            if (GetDisplayCol(dataCol) != dataCol)
                MoveColumnPosition(GetDisplayCol(dataCol), dataCol);
        }
        ApplyColCount(value);
        if (store_ && value < old)
            store_->DeleteCols(value + 1, old);
        CheckTopLeft(true);
        if (value < oldDataCol)
            ValidateCurrentCol(IntMin(curCol_, value), true, SkipsReadOnlyCells());
        else if (value < old)
            StoreCurrentCell(GetDisplayCol(oldDataCol), curRow_);
        else if (curCol_ < 1)
            ValidateCurrentCol(0, true, SkipsReadOnlyCells());
    }
    RefitDropDown();
    UpdateEditor();
    SelectCurrentRow(true);
    FireSelectionChanged(false);
    UpdateGridStatus();
}

void TgdBaseGrid::SetRows(Integer value)
{
    if (deletingRows_)
        return;
    // The heading row and the insert row come on top.
    CheckExtentCount(Int64(value) + 2);
    value = IntMax(value, 0);
    Integer old = GetRows();
    if (value == old)
        return;
    Integer oldDataCol = GetCurrentDataCol(), oldDataRow = GetCurrentDataRow();
    if (value < oldDataRow && !CheckEndEdit(oldDataCol, -1, false))
        return;
    bool onInsertRow = IsInsertModeLastRow(curRow_);
    HideEditorIfShown(false);
    {
        TgdDrawLockScope lock(this);
        for (Integer dataRow = old; dataRow > value; --dataRow) {
            RemoveLineCells(false, dataRow);
            RangeRowDeleted(DisplayRowOf(dataRow));
            if (DisplayRowOf(dataRow) != dataRow)
                MoveRowPosition(DisplayRowOf(dataRow), dataRow);
        }
        if (gridMode_ == gmEditInsert) {
            SetInsertRowShown(true);
            newRowPending_ = false;
        }
        UpdateRowCount(value);
        if (store_ && value < old)
            store_->DeleteRows(value + 1, old);
        CheckTopLeft(true);
        if (onInsertRow && value < old) {
            // The current cell stays on the last row, the insert row once more.
            if (curRow_ != GetRowCount() - 1)
                SetCurrentPosition(curCol_, GetRowCount() - 1, false, false);
        } else if (value < oldDataRow)
            ValidateCurrentRow(IntMin(curRow_, value), true, IsListBoxSingleSelect(), SkipsReadOnlyCells());
        else if (value < old)
            StoreCurrentCell(curCol_, DisplayRowOf(oldDataRow));
        else if (old == 0)
            ValidateCurrentRow(0, true, IsListBoxSingleSelect(), SkipsReadOnlyCells());
    }
    RefitDropDown();
    UpdateEditor();
    SelectCurrentRow(true);
    FireSelectionChanged(false);
    UpdateGridStatus();
}

void TgdBaseGrid::SetInsertRowShown(bool value)
{
    prevInsertRowShown_ = insertRowShown_;
    insertRowShown_ = value;
}

void TgdBaseGrid::UpdateRowCount(Integer rows)
{
    TgdDrawLockScope lock(this);
    Integer count = rows + (insertRowShown_ ? 1 : 0) + 1;
    if (count == GetRowCount()) {
        insertRowCounted_ = insertRowShown_;
        return;
    }
    // The last row in view, not counting a shown insert row standing last in view.
    auto lastRowInView = [this](bool insertRowCounted) {
        Integer last = GetLastVisibleRow();
        return insertRowCounted && last > 0 && last == GetRowCount() - 1 ? last - 1 : last;
    };
    bool window = HandleAllocated();
    Integer oldLast = window ? lastRowInView(insertRowCounted_) : 0;
    Integer oldCount = GetRowCount();
    Integer oldLastHeight = GetRowHeights(oldCount - 1);
    SetRowCount(count);
    if (count > oldCount) {
        // The old last display row may have been the insert row or the heading alone: it
        // takes its own height again.
        Integer row = oldCount - 1;
        Integer dataRow = DataRowAt(row);
        Integer height = row == 0 ? oldLastHeight : !RowVisibleAt(dataRow) ? 0 : gridRows_->GetRowHeight(dataRow);
        if (GetRowHeights(row) != height)
            ChangeRowHeight(row, height);
    }
    UpdateFixedRows();
    if (!window || !HandleAllocated() || IsUpdating())
        return;
    Integer newLast = lastRowInView(insertRowShown_);
    if (newLast != oldLast) {
        // The rows that came or went, and the space below them.
        Integer upper = IntMin(oldLast, newLast);
        bool inView = upper < GetFixedRows() || upper >= GetTopRow();
        TRect r{0, inView ? BoxRect(0, upper, GetColCount() - 1, upper).Top : 0, GetClientWidth(), GetClientHeight()};
        InvalidateRect(GetHandle(), &r, false);
    } else if (!CurrentCellInView() || gridMode_ == gmListBox || HasSelection() || IsDesigning()) {
        InvalidateRow(newLast);
    }
}

void TgdBaseGrid::UpdateFixedRows()
{
    bool headingWasScrollable = GetFixedRows() == 0 && GetRowCount() > 1;
    EnsureFixedRows();
    // A heading that scrolled with the rows while there were none is the frozen heading again.
    if (headingWasScrollable && GetHeadingOn() && GetRowHeights(0) != headingHeight_)
        ChangeRowHeight(0, headingHeight_);
}

void TgdBaseGrid::ApplyColCount(Integer cols)
{
    TgdDrawLockScope lock(this);
    bool window = HandleAllocated();
    Integer oldLast = window ? GetLastVisibleCol() : 0;
    SetColCount(cols + 1);
    if (window && HandleAllocated() && !IsUpdating()) {
        Integer newLast = GetLastVisibleCol();
        if (newLast != oldLast) {
            // The columns that came into view, or the room the ones that went leave.
            TRect r{newLast > oldLast ? BoxRect(oldLast + 1, 0, oldLast + 1, GetRowCount() - 1).Left
                                      : BoxRect(newLast, 0, newLast, GetRowCount() - 1).Right,
                    0, GetClientWidth(), GetClientHeight()};
            InvalidateRect(GetHandle(), &r, false);
        } else {
            InvalidateCol(newLast);
        }
    }
    EnsureFixedCols();
    UpdateTopLeft(false);
    UpdateScrollBars();
}

void TgdBaseGrid::ResizeChangedBits()
{
    changedRows_.SetSize(GetRowCount());
}

void TgdBaseGrid::ResizeDisplayMaps(Integer oldColCount, Integer oldRowCount)
{
    colMap_.resize(size_t(GetColCount()));
    for (Integer i = oldColCount; i < GetColCount(); ++i)
        colMap_[size_t(i)] = i;
    rowMap_.resize(size_t(GetRowCount()));
    for (Integer i = oldRowCount; i < GetRowCount(); ++i)
        rowMap_[size_t(i)] = i;
}

namespace {

// The visible-item list after its count of positions went from oldTotal to newTotal. The list
// counts only visible positions: those beyond the new count go, the new ones are visible.
void ResizeVisibleItems(TgdVisibleItems& items, Integer oldTotal, Integer newTotal)
{
    bool found = false;
    Integer kept = items.Find(IntMin(oldTotal, newTotal) + 1, found) - 1;
    items.SetCount(kept + IntMax(newTotal - oldTotal, 0), oldTotal + 1);
}

} // namespace

void TgdBaseGrid::GridSizeChanged(Integer OldColCount, Integer OldRowCount)
{
    // The base grid reports the counts the constructor sets before the model exists.
    if (!gridCols_)
        return;
    SetDataStoreSize(GetCols(), GetRows());
    ResizeDisplayMaps(OldColCount, OldRowCount);
    if (GetColCount() != OldColCount) {
        gridCols_->UpdateCount();
        colSelection_.SetSize(GetColCount());
        ResizeVisibleItems(visibleCols_, OldColCount - 1, GetCols());
        colCellIndex_.SetCount(GetColCount());
        EnsureFixedCols();
        DoColCountChanged(OldColCount - 1, GetColCount() - 1);
    }
    if (GetRowCount() != OldRowCount) {
        gridRows_->UpdateCount();
        rowSelection_.SetSize(GetRowCount());
        ResizeVisibleItems(visibleRows_, OldRowCount - 1, GetRowCount() - 1);
        rowCellIndex_.SetCount(GetRowCount());
        ResizeChangedBits();
        EnsureFixedRows();
        Integer oldRows = OldRowCount - 1 - (insertRowCounted_ ? 1 : 0);
        insertRowCounted_ = insertRowShown_;
        DoRowCountChanged(oldRows, GetRows());
    }
    UpdateScrollBars();
}

// ---- frozen columns and rows ---------------------------------------------------------------------

namespace {

// The base grid's fixed lines for a published frozen count: the row bar (heading) and the
// frozen lines, leaving at least one scrollable line; none without lines. (A count of
// frozen lines beyond the grid's, up to the largest integer, freezes all but one.)
Integer FixedLinesFor(Integer lineCount, Integer frozen)
{
    return lineCount <= 1 ? 0 : frozen >= lineCount - 1 ? lineCount - 1 : frozen + 1;
}

} // namespace

void TgdBaseGrid::EnsureFixedCols()
{
    Integer wanted = FixedLinesFor(GetColCount(), fixedColCount_);
    if (GetFixedCols() != wanted) {
        SetFixedCols(wanted);
        CheckTopLeft(false);
    }
    frozenColCount_ = IntMax(GetFixedCols() - 1, 0);
    UpdateFixedWidth();
}

void TgdBaseGrid::EnsureFixedRows()
{
    Integer wanted = FixedLinesFor(GetRowCount(), fixedRowCount_);
    if (GetFixedRows() != wanted) {
        SetFixedRows(wanted);
        CheckTopLeft(false);
    }
    frozenRowCount_ = IntMax(GetFixedRows() - 1, 0);
    UpdateFixedHeight();
}

void TgdBaseGrid::SetFixedColCount(Integer value)
{
    if (value < 0 || value == fixedColCount_)
        return;
    fixedColCount_ = value;
    bool shown = HideEditorIfShown(false);
    try {
        EnsureFixedCols();
    } catch (...) {
        frozenColCount_ = IntMax(GetFixedCols() - 1, 0);
        throw;
    }
    UpdateScrollBars();
    // Freezing columns may have moved the left column.
    UpdateTopLeft(false);
    if (shown)
        UpdateEditor();
}

void TgdBaseGrid::SetFixedRowCount(Integer value)
{
    if (value < 0 || value == fixedRowCount_)
        return;
    fixedRowCount_ = value;
    HideEditorIfShown(false);
    try {
        EnsureFixedRows();
    } catch (...) {
        frozenRowCount_ = IntMax(GetFixedRows() - 1, 0);
        throw;
    }
    UpdateScrollBars();
    // Freezing rows may have moved the top row.
    UpdateTopLeft(false);
    UpdateEditor();
}

void TgdBaseGrid::UpdateFixedWidth()
{
    fixedWidth_ = 0;
    for (Integer c = 0; c < GetFixedCols(); ++c)
        fixedWidth_ += GetColWidths(c);
}

void TgdBaseGrid::UpdateFixedHeight()
{
    fixedHeight_ = 0;
    for (Integer r = 0; r < GetFixedRows(); ++r)
        fixedHeight_ += GetRowHeights(r);
}

void TgdBaseGrid::ApplyLineWidths()
{
    horzLineWidth_ = gridLines_ == glHorzLines || gridLines_ == glBoth ? 1 : 0;
    vertLineWidth_ = gridLines_ == glVertLines || gridLines_ == glBoth ? 1 : 0;
}

// ---- widths and heights --------------------------------------------------------------------------

bool TgdBaseGrid::ChangeColWidth(Integer displayCol, Integer width)
{
    if (displayCol < 0 || displayCol >= GetColCount() || GetColWidths(displayCol) == width)
        return false;
    {
        // One column's change is followed up below, not as a change of all widths.
        TgdFlagScope single(inWidthsChanged_);
        SetColWidths(displayCol, width);
    }
    ColWidthChanged(displayCol);
    return true;
}

bool TgdBaseGrid::ChangeRowHeight(Integer displayRow, Integer height)
{
    if (displayRow < 0 || displayRow >= GetRowCount() || GetRowHeights(displayRow) == height)
        return false;
    {
        // One row's change is followed up below, not as a change of all heights.
        TgdFlagScope single(inHeightsChanged_);
        SetRowHeights(displayRow, height);
    }
    RowHeightChanged(displayRow);
    return true;
}

void TgdBaseGrid::ColWidthsChanged()
{
    if (inWidthsChanged_ || !gridCols_)
        return;
    TgdFlagScope running(inWidthsChanged_);
    if (GetDefaultColWidth() <= 0)
        TCustomGrid_gd::SetDefaultColWidth(1);
    bool design = IsLoadingLayout() || IsComboGrid();
    for (Integer display = 1; display < GetColCount(); ++display) {
        TgdCol* col = ColAt(display);
        Integer width = GetColWidths(display);
        if (width < 0) {
            SetColWidths(display, 0);
            width = 0;
        }
        if (!col)
            continue;
        if ((col->GetVisible() || width != 0) && width != col->GetWidth())
            col->TakeWidth(width, design);
        if (!col->GetVisible() && width != 0)
            SetColWidths(display, 0);
    }
    TgdCol* rowBar = gridCols_->GetCol(0);
    rowBar->TakeWidth(rowBarWidth_, design);
    Integer barWidth = rowBar->GetVisible() ? rowBarWidth_ : 0;
    if (GetColWidths(0) != barWidth)
        SetColWidths(0, barWidth);
    UpdateFixedWidth();
    UpdateEditor();
    DoColResized(-1);
    RefitDropDown();
    UpdateScrollBars();
}

void TgdBaseGrid::RowHeightsChanged()
{
    if (inHeightsChanged_ || !gridRows_)
        return;
    TgdFlagScope running(inHeightsChanged_);
    if (GetDefaultRowHeight() <= 0)
        TCustomGrid_gd::SetDefaultRowHeight(1);
    for (Integer display = 1; display < GetRowCount(); ++display) {
        Integer dataRow = DataRowAt(display);
        Integer height = GetRowHeights(display);
        if (height < 0) {
            SetRowHeights(display, 0);
            height = 0;
        }
        bool visible = RowVisibleAt(dataRow);
        if ((visible || height != 0) && height != gridRows_->GetRowHeight(dataRow)) {
            gridRows_->SetRowHeight(dataRow, height);
            if (IsLoadingLayout() || IsComboGrid())
                gridRows_->SetDesignHeight(dataRow, height);
        }
        if (!visible && height != 0)
            SetRowHeights(display, 0);
    }
    TgdRow* heading = gridRows_->GetRow(0);
    Integer headingHeight = heading->GetVisible() ? headingHeight_ : 0;
    if (GetRowHeights(0) != headingHeight)
        SetRowHeights(0, headingHeight);
    UpdateFixedHeight();
    UpdateEditor();
    DoRowResized(-1);
    RefitDropDown();
    UpdateScrollBars();
}

void TgdBaseGrid::ColWidthChanged(Integer displayCol)
{
    TgdCol* col = ColAt(displayCol);
    if (col && !col->GetVisible() && GetColWidths(displayCol) != 0)
        SetColWidths(displayCol, 0);
    if (displayCol < GetFixedCols())
        UpdateFixedWidth();
    UpdateEditor();
    RefitDropDown();
    UpdateScrollBars();
}

void TgdBaseGrid::RowHeightChanged(Integer displayRow)
{
    if (!RowVisibleAt(DataRowAt(displayRow)) && GetRowHeights(displayRow) != 0)
        SetRowHeights(displayRow, 0);
    if (displayRow < GetFixedRows())
        UpdateFixedHeight();
    UpdateEditor();
    RefitDropDown();
    UpdateScrollBars();
}

void TgdBaseGrid::DoColResizedNotify(Integer dataCol)
{
    ResetCombo(false);
    DoColResized(dataCol);
    UpdateScrollBars();
}

void TgdBaseGrid::DoRowResizedNotify(Integer dataRow)
{
    DoRowResized(dataRow);
    UpdateScrollBars();
}

// ---- the top-left cell -------------------------------------------------------------------------------

namespace {

// The visible line at or after position (or, moving back, the nearest one before it
// that is not frozen, else after it); the position itself when none is visible.
Integer VisibleFrom(TgdVisibleItems& visible, Integer position, bool back, Integer firstScrollable)
{
    bool found = false;
    Integer index = visible.Find(position, found);
    if (found)
        return position;
    if (back && index - 1 >= 1 && visible.GetItem(index - 1) >= firstScrollable)
        return visible.GetItem(index - 1);
    if (index <= visible.GetVisibleCount())
        return visible.GetItem(index);
    return position;
}

} // namespace

void TgdBaseGrid::MoveTopLeft(Integer ALeft, Integer ATop)
{
    if (IsUpdating() || !HandleAllocated()) {
        TCustomGrid_gd::MoveTopLeft(ALeft, ATop);
        return;
    }
    GridMetrics m;
    ComputeMetrics(m);
    TGridCoord limit = ScrollLimit(m);
    ALeft = IntMax(IntMin(ALeft, limit.X), GetFixedCols());
    ATop = IntMax(IntMin(ATop, limit.Y), GetFixedRows());
    ALeft = VisibleFrom(visibleCols_, ALeft, ALeft < GetLeftCol(), GetFixedCols());
    ATop = VisibleFrom(visibleRows_, ATop, ATop < GetTopRow(), GetFixedRows());
    if (ALeft == GetLeftCol() && ATop == GetTopRow())
        return;
    bool shown = HideEditorIfShown(false);
    TCustomGrid_gd::MoveTopLeft(ALeft, ATop);
    if (shown)
        UpdateEditor();
}

void TgdBaseGrid::CheckTopLeft(bool)
{
    if (IsUpdating()) {
        deferredActions_ |= gdDeferCheckTopLeft;
        return;
    }
    MoveTopLeft(GetLeftCol(), GetTopRow());
}

// ---- where the current cell goes when its own goes away ------------------------------------------------

void TgdBaseGrid::ValidateCurrentCol(Integer displayCol, bool forward, bool skipReadOnly)
{
    auto usable = [&](Integer display, bool skip) {
        TgdCol* col = ColAt(display);
        return col && col->GetVisible() && !(skip && col->GetReadOnly());
    };
    Integer cols = GetCols();
    auto search = [&](bool skip) {
        for (Integer d = IntMax(displayCol, 1); d <= cols; ++d)
            if (usable(d, skip))
                return d;
        for (Integer d = IntMin(displayCol, cols); d >= 1; --d)
            if (usable(d, skip))
                return d;
        return 0;
    };
    (void)forward;
    Integer found = skipReadOnly ? search(true) : 0;
    if (found == 0)
        found = search(false);
    if (found != curCol_) {
        HideEditor(false);
        SetCurrentPosition(found, curRow_, false, false);
    }
    // The editor follows: placed on the cell, or taken off one that may no longer be edited.
    UpdateEditor();
    ReportCellChanged();
}

void TgdBaseGrid::ValidateCurrentRow(Integer displayRow, bool forward, bool singleSelect, bool skipReadOnly)
{
    Integer rows = GetRows();
    auto usable = [&](Integer display, bool skip) {
        Integer dataRow = DataRowAt(display);
        return RowVisibleAt(dataRow) && !(skip && RowReadOnlyAt(dataRow));
    };
    auto search = [&](bool skip) {
        for (Integer d = IntMax(displayRow, 1); d <= rows; ++d)
            if (usable(d, skip))
                return d;
        for (Integer d = IntMin(displayRow, rows); d >= 1; --d)
            if (usable(d, skip))
                return d;
        return 0;
    };
    (void)forward;
    Integer found = skipReadOnly ? search(true) : 0;
    if (found == 0)
        found = search(false);
    if (found != curRow_) {
        HideEditor(false);
        SetCurrentPosition(curCol_, found, false, false);
        if (singleSelect)
            SelectCurrentRow(true);
    }
    UpdateEditor();
    ReportCellChanged();
}

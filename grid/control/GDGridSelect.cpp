// Moving columns and rows to other display positions, and the bookkeeping of the row and
// column selections the rest of the grid relies on.
#include "grid/control/GDGrid.h"
#include "grid/control/GDGridImpl.h"

#include "platform/core/Variant.h"

#include "grid/base/GDColumns.h"
#include "grid/base/GDRows.h"

namespace {

// Moves the selected state of position from to position to; the positions between shift
// by one towards from. First and Last are kept right.
void MoveSelectionBit(TgdSelection& selection, Integer from, Integer to)
{
    if (from == to || selection.Count == 0 || from >= selection.GetSize() || to >= selection.GetSize())
        return;
    bool moved = selection.Bits.GetBits(from);
    Integer step = from < to ? 1 : -1;
    for (Integer p = from; p != to; p += step)
        selection.Bits.SetBits(p, selection.Bits.GetBits(p + step));
    selection.Bits.SetBits(to, moved);
    Integer lo = IntMin(from, to), hi = IntMax(from, to);
    if (selection.First >= lo || selection.Last <= hi) {
        Integer first = IntMin(selection.First, lo), last = IntMax(selection.Last, hi);
        while (first <= last && !selection.Bits.GetBits(first))
            ++first;
        while (last >= first && !selection.Bits.GetBits(last))
            --last;
        selection.First = first;
        selection.Last = last;
    }
}

} // namespace

bool SetSelectionBit(TgdSelection& selection, Integer index, bool select)
{
    if (index < 1 || index >= selection.GetSize() || selection.Bits.GetBits(index) == select)
        return false;
    selection.Bits.SetBits(index, select);
    if (select) {
        ++selection.Count;
        selection.First = selection.First < 0 ? index : IntMin(selection.First, index);
        selection.Last = IntMax(selection.Last, index);
        return true;
    }
    if (--selection.Count == 0) {
        selection.First = selection.Last = -1;
        return true;
    }
    if (index == selection.First)
        selection.First = selection.NextSelected(index);
    if (index == selection.Last)
        selection.Last = selection.PrevSelected(index);
    return true;
}

// ---- columns -------------------------------------------------------------------------------------------

void TgdBaseGrid::MoveColDisplay(Integer from, Integer to)
{
    if (from == to)
        return;
    Integer moved = colMap_[size_t(from)];
    Integer step = from < to ? 1 : -1;
    for (Integer p = from; p != to; p += step) {
        Integer dataCol = colMap_[size_t(p + step)];
        colMap_[size_t(p)] = dataCol;
        gridCols_->GetCol(dataCol)->TakeDisplayCol(p);
    }
    colMap_[size_t(to)] = moved;
    gridCols_->GetCol(moved)->TakeDisplayCol(to);
}

void TgdBaseGrid::MoveVisibleCol(Integer from, Integer to) { visibleCols_.MoveItem(from, to); }

void TgdBaseGrid::MoveColWidth(Integer from, Integer to)
{
    TgdDrawLockScope lock(this);
    MoveColumn(from, to);
}

void TgdBaseGrid::MoveColSelection(Integer from, Integer to) { MoveSelectionBit(colSelection_, from, to); }

void TgdBaseGrid::FollowColMove(Integer from, Integer to)
{
    Integer col = curCol_;
    if (col == from)
        col = to;
    else if (col >= IntMin(from, to) && col <= IntMax(from, to))
        col += from < to ? -1 : 1;
    if (col == curCol_)
        return;
    HideFocus(false);
    SetCurrentPosition(col, curRow_, false, false);
    ShowFocus(false);
    ReportCellChanged();
}

void TgdBaseGrid::MoveColumnPosition(Integer from, Integer to)
{
    MoveColDisplay(from, to);
    MoveVisibleCol(from, to);
    MoveColWidth(from, to);
    MoveColSelection(from, to);
}

// ---- rows ---------------------------------------------------------------------------------------------

void TgdBaseGrid::MoveRowDisplay(Integer from, Integer to)
{
    if (from == to)
        return;
    gridRows_->CreateRowMap();
    Integer moved = rowMap_[size_t(from)];
    Integer step = from < to ? 1 : -1;
    for (Integer p = from; p != to; p += step) {
        Integer dataRow = rowMap_[size_t(p + step)];
        rowMap_[size_t(p)] = dataRow;
        gridRows_->SetDisplayRow(dataRow, p);
    }
    rowMap_[size_t(to)] = moved;
    gridRows_->SetDisplayRow(moved, to);
}

void TgdBaseGrid::MoveVisibleRow(Integer from, Integer to) { visibleRows_.MoveItem(from, to); }

void TgdBaseGrid::MoveRowHeight(Integer from, Integer to)
{
    TgdDrawLockScope lock(this);
    MoveRow(from, to);
}

void TgdBaseGrid::MoveRowSelection(Integer from, Integer to) { MoveSelectionBit(rowSelection_, from, to); }

void TgdBaseGrid::MoveRowPosition(Integer from, Integer to)
{
    MoveRowDisplay(from, to);
    MoveVisibleRow(from, to);
    MoveRowHeight(from, to);
    MoveRowSelection(from, to);
}

// ---- the selections --------------------------------------------------------------------------------

void TgdBaseGrid::UpdateSelectionKind()
{
    bool range = selectedRange_.Left != 0 || selectedRange_.Top != 0 || selectedRange_.Right != 0 ||
                 selectedRange_.Bottom != 0;
    selectionKind_ = colSelection_.Count > 0 ? 1 : rowSelection_.Count > 0 ? 2 : range ? 3 : 0;
}

void TgdBaseGrid::SelectRowRange(Integer first, Integer last, bool select)
{
    if (rowSelectMode_ == rsNone || (!select && rowSelection_.Count == 0))
        return;
    first = IntMax(first, 1);
    last = IntMin(last, GetRows());
    if (first > last)
        return;
    if (select) {
        if (rowSelectMode_ == rsSingle) {
            // One row at a time.
            last = first;
            for (Integer r = rowSelection_.Count > 0 ? rowSelection_.First : -1; r >= 1;) {
                Integer next = r < rowSelection_.Last ? rowSelection_.NextSelected(r) : -1;
                if (r != first && SetSelectionBit(rowSelection_, r, false))
                    InvalidateRow(r);
                r = next;
            }
        }
        if (colSelection_.Count > 0 || selectionKind_ == 3)
            ClearSelection(false);
    }
    for (Integer r = first; r <= last; ++r)
        if (SetSelectionBit(rowSelection_, r, select))
            InvalidateRow(r);
    UpdateSelectionKind();
    FireSelectionChanged(false);
    UpdateGridStatus();
}

void TgdBaseGrid::SetColsSelected(Integer first, Integer last, bool select)
{
    if (colSelectMode_ != csMulti || first >= GetColCount() || last <= 0 ||
        (!select && colSelection_.Count == 0))
        return;
    first = IntMax(first, 1);
    last = IntMin(last, GetColCount() - 1);
    if (!CheckEndEdit(GetCurrentDataCol(), GetCurrentDataRow(), false))
        return;
    HideEditorIfShown(false);
    if (select && (rowSelection_.Count > 0 || selectionKind_ == 3))
        ClearSelection(false);
    for (Integer c = first; c <= last; ++c)
        if (SetSelectionBit(colSelection_, c, select))
            InvalidateCol(c);
    UpdateSelectionKind();
    UpdateEditor();
    FireSelectionChanged(false);
    UpdateGridStatus();
}

namespace {

// A hidden column (row) leaves the selected cell range: an edge on it moves inwards, a
// range of that one line goes.
void LeaveRange(TGridRect& range, Integer& lo, Integer& hi, Integer line)
{
    if (lo == line && hi == line)
        range = {0, 0, 0, 0};
    else if (lo == line)
        ++lo;
    else if (hi == line)
        --hi;
}

} // namespace

void TgdBaseGrid::RangeColHidden(Integer displayCol)
{
    if (selectionKind_ != 3)
        return;
    LeaveRange(selectedRange_, selectedRange_.Left, selectedRange_.Right, displayCol);
    UpdateSelectionKind();
}

void TgdBaseGrid::RangeRowHidden(Integer displayRow)
{
    if (selectionKind_ != 3)
        return;
    LeaveRange(selectedRange_, selectedRange_.Top, selectedRange_.Bottom, displayRow);
    UpdateSelectionKind();
}

void TgdBaseGrid::SelectCurrentRow(bool)
{
    if (IsListBoxSingleSelect() && curRow_ >= 1 && curRow_ <= GetRows() && !rowSelection_.IsSelected(curRow_))
        SelectRowRange(curRow_, curRow_, true);
}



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
    // Count needs no update in this function, because a move only reorders the bits between the
    // two positions.
    if (from == to || selection.Count == 0 || from >= selection.GetSize() || to >= selection.GetSize())
        return;
    bool moved = selection.Bits.GetBits(from);
    Integer step = from < to ? 1 : -1;
    // With from 2 and to 5, the bits of 3, 4 and 5 land on 2, 3 and 4, and the saved bit of 2 then
    // goes to 5.
    for (Integer p = from; p != to; p += step)
        selection.Bits.SetBits(p, selection.Bits.GetBits(p + step));
    selection.Bits.SetBits(to, moved);
    Integer lo = IntMin(from, to), hi = IntMax(from, to);
    // When First lies below the stretch and Last above it, neither end can have changed. Otherwise
    // both are widened to cover the stretch and then pulled in to the nearest selected positions.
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

// Returns true only when the bit really flips, so callers can mark and repaint just the changed
// lines. Position 0 is refused, and Count, First and Last are kept in step with the bits.
bool SetSelectionBit(TgdSelection& selection, Integer index, bool select)
{
    if (index < 1 || index >= selection.GetSize() || selection.Bits.GetBits(index) == select)
        return false;
    selection.Bits.SetBits(index, select);
    if (select) {
        ++selection.Count;
        // First and Last are both -1 in an empty set. First needs a test for that, while the
        // maximum gives the right Last anyway.
        selection.First = selection.First < 0 ? index : IntMin(selection.First, index);
        selection.Last = IntMax(selection.Last, index);
        return true;
    }
    if (--selection.Count == 0) {
        selection.First = selection.Last = -1;
        return true;
    }
    // The set still holds another position here, so the search from the removed end finds the new
    // one.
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
    // The first pass of the loop overwrites this entry, so it is saved for the far end.
    Integer moved = colMap_[size_t(from)];
    Integer step = from < to ? 1 : -1;
    for (Integer p = from; p != to; p += step) {
        Integer dataCol = colMap_[size_t(p + step)];
        colMap_[size_t(p)] = dataCol;
        // The column is told its new position along with each map change, so that both directions
        // of the mapping agree.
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

void TgdBaseGrid::FollowColMove(Integer from, Integer to) { FollowLineMove(true, from, to); }

void TgdBaseGrid::FollowRowMove(Integer from, Integer to) { FollowLineMove(false, from, to); }

void TgdBaseGrid::FollowLineMove(bool column, Integer from, Integer to)
{
    // The moved line takes the current cell along; the lines between shift by one.
    Integer line = column ? curCol_ : curRow_;
    if (line == from)
        line = to;
    else if (line >= IntMin(from, to) && line <= IntMax(from, to))
        line += from < to ? -1 : 1;
    if (line == (column ? curCol_ : curRow_))
        return;
    HideFocus(false);
    SetCurrentPosition(column ? line : curCol_, column ? curRow_ : line, false, false);
    ShowFocus(false);
    ReportCellChanged();
}

void TgdBaseGrid::MoveColumnPosition(Integer from, Integer to)
{
    // All four steps take the same pair of positions; leaving one out would put widths, selection
    // or visibility out of step with the column map. The current cell is not moved here, that is
    // FollowColMove's part.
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
    // This must come before the first access to rowMap_ below.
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

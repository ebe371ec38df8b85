// Where the current cell may go: the columns, rows and cells the keys and the mouse may
// move it to, in display order, and whether a fixed position may be selected.
#include "grid/control/GDGrid.h"
#include "grid/control/GDGridImpl.h"

#include "grid/base/GDColumns.h"

// Decides which display columns, rows and cells the current cell may land on, and searches for the
// nearest one in either direction. Single-position tests combine visibility, read-only state and
// the fixed area; the column and row scans step through positions from 1 upwards until a test
// passes. The Find methods wrap those scans and turn a failed search into a fallback index. The
// cell walks nest the column scan inside the row scan, and convert display positions to data
// positions only to ask whether a cell is editable.
bool TgdBaseGrid::CanSelectFixed(Integer displayCol, Integer displayRow)
{
    // Zero or a negative column counts as allowed, so a caller can pass -1 for the axis it is not
    // asking about. With two fixed columns and selectFixed_ off, columns 1 and 2 are refused and 3
    // is accepted.
    bool colAllowed = displayCol <= 0 || displayCol > fixedColCount_ || selectFixed_;
    if (displayRow >= 1 && displayRow <= fixedRowCount_)
        return colAllowed && selectFixed_;
    return colAllowed;
}

bool TgdBaseGrid::IsCellEditable(Integer dataCol, Integer dataRow)
{
    if (dataCol < 1 || dataCol > GetCols())
        return false;
    return !IsCellReadOnly(dataCol, dataRow);
}

// A column is navigable when it is shown and may be reached: not read-only, or read-only
// columns are not skipped (the grid's SkipReadOnly off counts only going forwards, and
// never for a hidden column or a fixed column the mouse may not reach).
bool TgdBaseGrid::ColNavigable(Integer displayCol, bool skipReadOnly, bool respectFixed, bool forward)
{
    TgdCol* col = ColAt(displayCol);
    if (!col || !col->GetVisible())
        return false;
    // List box mode applies the fixed-area test even when the caller did not ask for it.
    bool fixedAllowed = (!respectFixed && gridMode_ != gmListBox) || CanSelectFixed(displayCol, -1);
    if (!fixedAllowed)
        return false;
    bool readOnly = col->GetReadOnly();
    return !readOnly || !skipReadOnly || gridMode_ == gmListBox || (forward && !skipReadOnly_);
}

// Unlike columns, rows have no forward exception: a read-only row is passed over in both
// directions when skipReadOnly is set, except in list box mode.
bool TgdBaseGrid::RowNavigable(Integer displayRow, bool skipReadOnly, bool respectFixed)
{
    Integer dataRow = DataRowAt(displayRow);
    if (!RowVisibleAt(dataRow))
        return false;
    bool fixedAllowed = (!respectFixed && gridMode_ != gmListBox) || CanSelectFixed(-1, displayRow);
    if (!fixedAllowed)
        return false;
    return !RowReadOnlyAt(dataRow) || !skipReadOnly || gridMode_ == gmListBox;
}

// The search excludes start itself and clamps to column 1, so 0 or a negative start scans from the
// beginning. On failure col is left past the last column, so use it only when the result is true.
bool TgdBaseGrid::NextNavigableCol(Integer start, bool skipReadOnly, Integer& col, bool respectFixed)
{
    for (col = IntMax(start + 1, 1); col <= GetCols(); ++col)
        if (ColNavigable(col, skipReadOnly, respectFixed, true))
            return true;
    return false;
}

bool TgdBaseGrid::PrevNavigableCol(Integer start, bool skipReadOnly, Integer& col, bool respectFixed)
{
    for (col = IntMin(start - 1, GetCols()); col > 0; --col)
        if (ColNavigable(col, skipReadOnly, respectFixed, false))
            return true;
    return false;
}

bool TgdBaseGrid::NextNavigableRow(Integer start, bool skipReadOnly, Integer& row, bool respectFixed)
{
    for (row = IntMax(start + 1, 1); row < GetRowCount(); ++row)
        if (RowNavigable(row, skipReadOnly, respectFixed))
            return true;
    return false;
}

// Row 0 is never returned. A start beyond the end is clamped to the last row, GetRowCount() - 1.
bool TgdBaseGrid::PrevNavigableRow(Integer start, bool skipReadOnly, Integer& row, bool respectFixed)
{
    for (row = IntMin(start - 1, GetRowCount() - 1); row > 0; --row)
        if (RowNavigable(row, skipReadOnly, respectFixed))
            return true;
    return false;
}

Integer TgdBaseGrid::FindFirstCol(bool skipReadOnly, bool respectFixed)
{
    Integer col = 0;
    return NextNavigableCol(0, skipReadOnly, col, respectFixed) ? col : 0;
}

Integer TgdBaseGrid::FindLastCol(bool skipReadOnly, bool respectFixed)
{
    Integer col = 0;
    return PrevNavigableCol(GetCols() + 1, skipReadOnly, col, respectFixed) ? col : 0;
}

// Subtracting 1 makes column GetFixedCols() the first one tested, because the scan begins after
// its start: 3 gives a start of 2 and a first test of 3.
Integer TgdBaseGrid::FindFirstScrollCol()
{
    Integer col = 0;
    return NextNavigableCol(GetFixedCols() - 1, false, col, true) ? col : 0;
}

Integer TgdBaseGrid::FindFirstRow(bool skipReadOnly, bool respectFixed)
{
    Integer row = 0;
    return NextNavigableRow(0, skipReadOnly, row, respectFixed) ? row : 0;
}

Integer TgdBaseGrid::FindFirstScrollRow()
{
    Integer row = 0;
    // With no navigable row, the result is GetFixedRows() rather than the 0 that the column
    // version returns.
    return NextNavigableRow(GetFixedRows() - 1, false, row, true) ? row : GetFixedRows();
}

Integer TgdBaseGrid::FindLastRow(bool skipReadOnly, bool respectFixed)
{
    Integer row = 0;
    if (PrevNavigableRow(GetRowCount(), skipReadOnly, row, respectFixed))
        return row;
    // In gmEditInsert mode the last row index is returned even though no row passed the test.
    return gridMode_ == gmEditInsert ? GetRowCount() - 1 : 0;
}

// Walks left to right, then down. The starts are passed by value, so a caller may hand in the same
// variables as start and result. Both results can change even when the walk fails.
bool TgdBaseGrid::NextNavigableCell(Integer startCol, Integer startRow, Integer& row, Integer& col,
                                    bool editableOnly)
{
    if (startRow < 0 || startRow >= GetRowCount())
        return false;
    bool skip = SkipsReadOnlyCells();
    row = startRow;
    col = startCol;
    if (row == 0) {
        if (!NextNavigableRow(0, skip, row, false))
            return false;
        // Starting from row 0 ignores startCol, so the first row found is scanned from column 1.
        col = 0;
    }
    for (;;) {
        Integer found = 0;
        if (NextNavigableCol(col, skip, found, false)) {
            col = found;
            if (!editableOnly || IsCellEditable(DataColAt(col), DataRowAt(row)))
                return true;
            // The column has already advanced, so the walk moves on: from column 1, if 2 is not
            // editable, the next pass starts at 2 and tries 3.
            continue;
        }
        if (!NextNavigableRow(row, skip, row, false))
            return false;
        col = 0;
    }
}

bool TgdBaseGrid::PrevNavigableCell(Integer startCol, Integer startRow, Integer& row, Integer& col,
                                    bool editableOnly)
{
    if (startRow < 0 || startRow >= GetRowCount())
        return false;
    bool skip = SkipsReadOnlyCells();
    row = startRow;
    col = startCol;
    for (;;) {
        Integer found = 0;
        // Row 0 is excluded from the column scan; starting there, the row scan finds nothing above
        // and the walk returns false.
        if (row > 0 && PrevNavigableCol(col, skip, found, false)) {
            col = found;
            if (!editableOnly || IsCellEditable(DataColAt(col), DataRowAt(row)))
                return true;
            continue;
        }
        if (!PrevNavigableRow(row, skip, row, false))
            return false;
        col = GetColCount();
    }
}

bool TgdBaseGrid::NextNavigableCellInCol(Integer displayCol, Integer startRow, Integer& row, Integer& col,
                                         bool editableOnly)
{
    // Starting at the last column index makes the walk leave startRow and look in the rows after
    // it.
    Integer r = startRow, c = GetColCount() - 1;
    while (NextNavigableCell(c, r, r, c, editableOnly)) {
        if (c == displayCol) {
            row = r;
            col = c;
            return true;
        }
    }
    return false;
}

bool TgdBaseGrid::PrevNavigableCellInCol(Integer displayCol, Integer startRow, Integer& row, Integer& col,
                                         bool editableOnly)
{
    // Nothing lies before column 1, so the first cell considered is in an earlier row: from row 5,
    // the search begins at row 4 or above. Locals carry the walk, so row and col stay untouched on
    // failure.
    Integer r = startRow, c = 1;
    while (PrevNavigableCell(c, r, r, c, editableOnly)) {
        if (c == displayCol) {
            row = r;
            col = c;
            return true;
        }
    }
    return false;
}

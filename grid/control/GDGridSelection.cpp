// The selection model: the sets of selected rows and columns, the selected cell range,
// which kind counts, and the report of changes (one OnSelectChanged per kind and user
// operation). Changes repaint only the rows, columns or cells whose state changes.
#include "grid/control/GDGrid.h"
#include "grid/control/GDGridImpl.h"

#include "grid/base/GDColumns.h"

// ---- reporting ------------------------------------------------------------------------------------------

void TgdBaseGrid::MarkSelectionChanged(TgdSelectType kind) { selectionChanged_[size_t(kind)] = true; }

void TgdBaseGrid::FireSelectionChanged(bool byUser)
{
    for (TgdSelectType kind : {sctRows, sctCols, sctCells}) {
        if (!selectionChanged_[size_t(kind)])
            continue;
        selectionChanged_[size_t(kind)] = false;
        DoSelectChanged(kind, byUser);
    }
}

void TgdBaseGrid::DoSelectChanged(TgdSelectType kind, bool byUser)
{
    if (OnSelectChanged && EventsEnabled())
        OnSelectChanged(this, kind, byUser);
}

// ---- one selection set ------------------------------------------------------------------------------------

namespace {

// Orders and clips a stretch of positions to 1..last; false when nothing of it is left.
bool ClipStretch(Integer& from, Integer& to, Integer last)
{
    if (from > to)
        std::swap(from, to);
    to = IntMin(to, last);
    from = IntMax(from, 1);
    return to >= from;
}

} // namespace

void TgdBaseGrid::ChangeLines(bool rows, Integer from, Integer to, Integer mode)
{
    TgdSelection& set = rows ? rowSelection_ : colSelection_;
    Integer last = rows ? GetRowCount() - 1 : GetColCount() - 1;
    if (mode == 2 && set.Count == 0)
        mode = 1; // toggling an empty set selects
    if ((mode == 0 && set.Count == 0) || !ClipStretch(from, to, last))
        return;
    for (Integer line = from; line <= to; ++line) {
        bool shown = rows ? RowVisibleAt(DataRowAt(line)) : (ColAt(line) && ColAt(line)->GetVisible());
        bool select = mode == 2 ? !set.IsSelected(line) : mode == 1;
        // Hidden lines are never added; removing works on whatever is selected.
        if ((select && !shown) || !SetSelectionBit(set, line, select))
            continue;
        MarkSelectionChanged(rows ? sctRows : sctCols);
        if (rows)
            InvalidateRow(line);
        else
            InvalidateCol(line);
    }
    Integer kind = rows ? 2 : 1;
    if (set.Count > 0 && selectionKind_ == 0)
        selectionKind_ = kind;
    else if (set.Count == 0 && selectionKind_ == kind)
        selectionKind_ = 0;
}

void TgdBaseGrid::SelectRows(Integer from, Integer to) { ChangeLines(true, from, to, 1); }
void TgdBaseGrid::DeselectRows(Integer from, Integer to) { ChangeLines(true, from, to, 0); }
void TgdBaseGrid::ToggleRows(Integer from, Integer to) { ChangeLines(true, from, to, 2); }
void TgdBaseGrid::ClearRowSelection() { DeselectRows(1, GetRowCount() - 1); }

void TgdBaseGrid::SelectOnlyRows(Integer from, Integer to)
{
    ClearRowSelection();
    SelectRows(from, to);
}

void TgdBaseGrid::SelectCols(Integer from, Integer to) { ChangeLines(false, from, to, 1); }
void TgdBaseGrid::DeselectCols(Integer from, Integer to) { ChangeLines(false, from, to, 0); }
void TgdBaseGrid::ToggleCols(Integer from, Integer to) { ChangeLines(false, from, to, 2); }
void TgdBaseGrid::ClearColSelection() { DeselectCols(1, GetColCount() - 1); }

void TgdBaseGrid::SelectOnlyCols(Integer from, Integer to)
{
    ClearColSelection();
    SelectCols(from, to);
}

// ---- queries ------------------------------------------------------------------------------------------------

bool TgdBaseGrid::IsCellSelected(Integer displayCol, Integer displayRow)
{
    if (displayCol < 0 || displayRow < 0 || displayCol > GetCols() || displayRow >= GetRowCount() ||
        (displayCol == 0 && displayRow == 0))
        return false;
    return (GetCellDrawState(displayCol, displayRow) & gdsSelected) != 0;
}

bool TgdBaseGrid::InSelectedRange(Integer displayCol, Integer displayRow) const
{
    return selectionKind_ == 3 && CoordInRect({displayCol, displayRow}, selectedRange_);
}

// ---- clearing ------------------------------------------------------------------------------------------------

void TgdBaseGrid::ClearSelection(bool update) { ClearSelection(0, update); }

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
    bool had = selectedRange_.Left != 0 || selectedRange_.Top != 0 || selectedRange_.Right != 0 ||
               selectedRange_.Bottom != 0;
    if (had && HandleAllocated() && !IsUpdating()) {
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

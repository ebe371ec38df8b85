// Rows and columns as lines of the grid: deleting ranges and the selected ones (later
// data rows and columns renumbered, with their settings, values and marks), adding a
// column at a display position, moving the selection as one block, and the legacy
// "EditMode" names of the grid modes.
#include "grid/control/GDGrid.h"
#include "grid/control/GDGridImpl.h"

#include "grid/base/GDColumns.h"
#include "grid/base/GDCurrentCell.h"
#include "grid/base/GDPropElements.h"
#include "grid/base/GDRows.h"
#include "grid/base/GDStorage.h"

#include "platform/core/Strings.h"
#include "platform/core/Variant.h"

#include <algorithm>

// ---- removing one line -------------------------------------------------------------------------------

namespace {

// A data line's number once line Removed has gone behind Last: the removed line becomes
// Last, the lines after it up to Last move down one.
Integer AfterRemoval(Integer line, Integer removed, Integer last)
{
    return line == removed ? last : line > removed && line <= last ? line - 1 : line;
}

} // namespace

// Gives the cell settings of the lines behind a removed one their new numbers, going up from
// removed + 1. RemoveLineCells has to run first: it empties the keys of the removed line, which
// the next line then takes over, and so on up the grid.
void TgdBaseGrid::RekeyLineCells(bool column, Integer removed, Integer last)
{
    for (Integer line = removed + 1; line <= last; ++line) {
        TgdIntegerSet* cells = column ? ColCellIndex(line) : RowCellIndex(line);
        if (!cells)
            continue;
        // The numbers come from a list made before the elements are rekeyed. The line indexes are
        // looked up by old number throughout the loop and are rebuilt once after it.
        std::unique_ptr<TgdSetList> list(cells->CreateList());
        for (Integer i = 1; i <= list->GetCount(); ++i) {
            Integer other = *static_cast<Integer*>(list->GetItem(i));
            Integer col = column ? line : other, row = column ? other : line;
            // Lower keys are free already, so the set stays in order.
            if (TgdCellElement* element = cellProps_->FindCell(col, row))
                element->SetCell(column ? col - 1 : col, column ? row : row - 1);
        }
    }
    // The indexes and the cached element still go by the old numbers here, so both must be renewed
    // before anything looks up a cell again.
    RebuildCellIndexes();
    ClearCellElementCache();
    // The font-keeping lists name the same lines; the removed line's entries are gone.
    TgdIntegerList& lines = column ? fontKeepingCols_ : fontKeepingRows_;
    for (Integer i = 0; i < lines.GetCount(); ++i)
        lines.SetItem(i, AfterRemoval(lines.GetItem(i), removed, last));
    // The cells lie flat as column, row, column, row: columns sit at even indexes and rows at odd
    // ones, hence the start at 0 or 1 and the step of 2.
    for (Integer i = column ? 0 : 1; i < fontKeepingCells_.GetCount(); i += 2)
        fontKeepingCells_.SetItem(i, AfterRemoval(fontKeepingCells_.GetItem(i), removed, last));
}

// Takes one data column out by parking it at number and display position last, behind the columns
// that stay. The column count is left alone; DeleteLines lowers it once, after its whole list is
// done.
void TgdBaseGrid::RemoveColAt(Integer dataCol, Integer last)
{
    // The display position must be read before colMap_ changes, since the selection, the ranges
    // and the position move below all work with it.
    Integer display = GetDisplayCol(dataCol);
    if (colSelection_.IsSelected(display))
        DeselectCols(display, display);
    RangeColDeleted(display);
    RemoveLineCells(true, dataCol);
    RekeyLineCells(true, dataCol, last);
    // First the position moves to the end, then the numbers in the map are closed up. With the map
    // 2, 3, 1 and data column 3 removed, the move gives 2, 1, 3 and the renumbering leaves that as
    // it is; removing data column 1 instead turns 2, 3, 1 into 1, 2, 3.
    MoveColumnPosition(display, last);
    for (Integer p = 1; p <= last; ++p) {
        Integer& entry = colMap_[size_t(p)];
        entry = AfterRemoval(entry, dataCol, last);
    }
    gridCols_->MoveEntry(dataCol, last);
    if (store_)
        store_->DeleteCols(dataCol, dataCol);
}

// The row counterpart of RemoveColAt, with the same order of steps; in addition the changed marks
// of the rows have to follow their rows.
void TgdBaseGrid::RemoveRowAt(Integer dataRow, Integer last)
{
    Integer display = DisplayRowOf(dataRow);
    if (rowSelection_.IsSelected(display))
        DeselectRows(display, display);
    RangeRowDeleted(display);
    RemoveLineCells(false, dataRow);
    RekeyLineCells(false, dataRow, last);
    MoveRowPosition(display, last);
    for (Integer p = 1; p <= last; ++p) {
        Integer& entry = rowMap_[size_t(p)];
        entry = AfterRemoval(entry, dataRow, last);
    }
    gridRows_->MoveEntry(dataRow, last);
    // Going upwards, each mark is read from the row above before that row's own mark is
    // overwritten. The parked row at last ends up unmarked.
    for (Integer r = dataRow; r < last; ++r)
        changedRows_.SetBits(r, changedRows_.GetBits(r + 1));
    changedRows_.SetBits(last, false);
    if (store_)
        store_->DeleteRows(dataRow, dataRow);
}

// ---- deleting ranges -----------------------------------------------------------------------------------

void TgdBaseGrid::DeleteLines(bool column, const std::vector<Integer>& lines)
{
    // lines: data positions, highest first.
    Integer oldCol = GetCurrentDataCol(), oldRow = GetCurrentDataRow();
    // Data numbers decide whether the current line is among the deleted ones, while its display
    // position decides where the current cell lands if it is.
    Integer current = column ? oldCol : oldRow;
    bool currentGoes = std::find(lines.begin(), lines.end(), current) != lines.end();
    Integer currentDisplay = column ? curCol_ : curRow_;
    // A surviving current line keeps its data, so its number drops by the deleted lines with lower
    // numbers: with current row 5 and rows 6, 3 and 2 deleted, removedBelow is 2 and the row is
    // found again as 3. The other counter serves a current line that is deleted itself.
    Integer removedBefore = 0, removedBelow = 0;
    // The editor and the buffered value belong to the cell under its old number, so they are
    // dropped before the renumbering starts.
    HideEditorIfShown(true);
    currentCell_->ClearBufferedValue();
    {
        TgdDrawLockScope lock(this);
        // The end of the lines still alive, falling by one per deletion. With 10 rows and rows 8
        // and 3 to go, row 8 is parked at 10, then row 3 at 9, and the count becomes 8. Highest
        // first means that the numbers still waiting in the list stay valid.
        Integer last = column ? GetCols() : GetRows();
        bool endsAtLast = !lines.empty() && lines.front() == last;
        bool& deleting = column ? deletingCols_ : deletingRows_;
        Integer& pending = column ? pendingColDeletions_ : pendingRowDeletions_;
        deleting = true;
        try {
            for (Integer line : lines) {
                Integer display = column ? GetDisplayCol(line) : DisplayRowOf(line);
                if (display < currentDisplay)
                    ++removedBefore;
                if (line < current)
                    ++removedBelow;
                if (column) {
                    InvalidateFromCol(line);
                    RemoveColAt(line, last);
                } else {
                    InvalidateFromRow(line);
                    RemoveRowAt(line, last);
                }
                // Until the count is applied after the loop, this tells how many lines are already
                // gone. It is raised before the delete event, so a handler meets it up to date.
                ++pending;
                --last;
                if (column)
                    DoDeleteCol(line, false);
                else
                    DoDeleteRow(Variant(line), false);
            }
        } catch (...) {
            // A handler or a store that throws must not leave the grid marked as deleting, so both
            // members are reset before the exception goes on.
            deleting = false;
            pending = 0;
            throw;
        }
        deleting = false;
        pending = 0;
        // Deleting the last rows in gmEditInsert leaves the insert row below the rest; it
        // is shown once the rows are gone, so that they are found where they stood.
        if (!column && gridMode_ == gmEditInsert && endsAtLast) {
            SetInsertRowShown(true);
            newRowPending_ = false;
        }
        if (column)
            ApplyColCount(last);
        else
            UpdateRowCount(last);
        CheckTopLeft(true);
        // A deleted current line hands over to the line now at its display position, moved up by
        // the removed ones before it and never below 1. A surviving one is found again by data
        // number.
        if (column) {
            if (currentGoes)
                ValidateCurrentCol(IntMax(currentDisplay - removedBefore, 1), true, SkipsReadOnlyCells());
            else
                SetCurrentDataCell(oldCol - removedBelow, oldRow);
        } else {
            if (currentGoes)
                ValidateCurrentRow(IntMax(currentDisplay - removedBefore, 1), true, IsListBoxSingleSelect(),
                                   SkipsReadOnlyCells());
            else
                SetCurrentDataCell(oldCol, oldRow - removedBelow);
        }
    }
    // These run after the lock scope has ended, with the final count and the current cell in
    // place.
    UpdateScrollBars();
    RefitDropDown();
    UpdateEditor();
    SelectCurrentRow(true);
    FireSelectionChanged(false);
    UpdateGridStatus();
}

namespace {

// The lines of a clipped range, highest first; empty when nothing is left.
std::vector<Integer> RangeLines(Integer from, Integer to, Integer count)
{
    // With 10 lines, the range 8 to 20 gives 10, 9, 8 and the range 0 to 2 gives 2, 1. A range
    // whose end lies before its start gives nothing, because the loop never runs.
    std::vector<Integer> lines;
    if (from > count || to < 1)
        return lines;
    for (Integer line = IntMin(to, count); line >= IntMax(from, 1); --line)
        lines.push_back(line);
    return lines;
}

} // namespace

void TgdBaseGrid::DeleteColRange(Integer from, Integer to)
{
    std::vector<Integer> lines = RangeLines(from, to, GetCols());
    if (lines.empty())
        return;
    Integer current = GetCurrentDataCol();
    // As the list runs downwards, back() is the lowest line and front() the highest. An edit has
    // to end only when its column is in the range; if that is refused, nothing is deleted.
    if (current >= lines.back() && current <= lines.front() && !CheckEndEdit(0, GetCurrentDataRow(), false))
        return;
    DeleteLines(true, lines);
}

void TgdBaseGrid::DeleteCols(Integer from, Integer to) { DeleteColRange(from, to); }

void TgdBaseGrid::DeleteRows(Integer from, Integer to)
{
    std::vector<Integer> lines = RangeLines(from, to, GetRows());
    if (lines.empty())
        return;
    Integer current = GetCurrentDataRow();
    if (current >= lines.back() && current <= lines.front() && !CheckEndEdit(GetCurrentDataCol(), 0, false))
        return;
    DeleteLines(false, lines);
}

void TgdBaseGrid::DeleteSelectedLines(bool column)
{
    TgdSelection& selection = column ? colSelection_ : rowSelection_;
    std::vector<Integer> lines;
    // Selections go by display position and deletion by data number. All numbers are gathered
    // before the first removal, because removing a line deselects it and shifts the others.
    for (Integer display = 1; display <= (column ? GetCols() : GetRows()); ++display)
        if (selection.IsSelected(display))
            lines.push_back(column ? DataColAt(display) : DataRowAt(display));
    if (lines.empty())
        return;
    std::sort(lines.rbegin(), lines.rend());
    Integer current = column ? GetCurrentDataCol() : GetCurrentDataRow();
    if (std::find(lines.begin(), lines.end(), current) != lines.end() &&
        !(column ? CheckEndEdit(0, GetCurrentDataRow(), false) : CheckEndEdit(GetCurrentDataCol(), 0, false)))
        return;
    DeleteLines(column, lines);
}

void TgdBaseGrid::DeleteSelectedCols() { DeleteSelectedLines(true); }

void TgdBaseGrid::DeleteSelectedRows() { DeleteSelectedLines(false); }

void TgdBaseGrid::DoDeleteCol(Integer dataCol, bool byUser)
{
    if (OnDeleteCol && EventsEnabled())
        OnDeleteCol(this, dataCol, byUser);
}

void TgdBaseGrid::DoInsertCol(Integer dataCol, bool byUser)
{
    if (OnInsertCol && EventsEnabled())
        OnInsertCol(this, dataCol, byUser);
}

// ---- adding and moving ---------------------------------------------------------------------------------

bool TgdBaseGrid::AddColAt(Integer displayCol)
{
    Integer cols = GetCols();
    // The position may be one past the last column, which leaves the new column at the end.
    if (displayCol < 1 || displayCol > cols + 1)
        return false;
    // The column is appended with the highest data number and then moved in display order. The
    // count is read again because the request may not have taken effect, and then there is no new
    // column to move.
    SetCols(cols + 1);
    if (GetCols() != cols + 1)
        return false;
    MoveColumnPosition(GetCols(), displayCol);
    Invalidate();
    UpdateScrollBars();
    return true;
}

void TgdBaseGrid::MoveSelectedLines(bool column, Integer from, Integer to)
{
    if (from == to)
        return;
    TgdSelection& selection = column ? colSelection_ : rowSelection_;
    auto move = [this, column](Integer a, Integer b) {
        if (column)
            MoveColumnPosition(a, b);
        else
            MoveRowPosition(a, b);
    };
    Integer count = column ? GetCols() : GetRows();
    std::vector<Integer> selected;
    for (Integer p = 1; p <= count; ++p)
        if (selection.IsSelected(p))
            selected.push_back(p);
    // The start and length of the moved block in display positions, as reported at the end;
    // without a selection the block is the one line dragged.
    Integer first = to, moved = 1;
    if (selected.empty()) {
        move(from, to);
    } else {
        moved = Integer(selected.size());
        // The block keeps its order: the selected lines beyond the target on the side the
        // drag came from close up to it, all others line up from it.
        std::vector<Integer> near, others;
        for (Integer p : selected)
            ((to < from ? p < to : p > to) ? near : others).push_back(p);
        if (to < from) {
            Integer target = to - 1;
            for (auto p = near.rbegin(); p != near.rend(); ++p)
                move(*p, target--);
            first = target + 1;
            target = to;
            for (Integer p : others)
                move(p, target++);
        } else {
            // Dragging down, from 2 to 5 with 2, 3 and 7 selected: 7 goes to 6, then 3 to 5 and 2
            // to 4. The block starts at 4, one above the last target used.
            Integer target = to + 1;
            for (Integer p : near)
                move(p, target++);
            target = to;
            for (auto p = others.rbegin(); p != others.rend(); ++p)
                move(*p, target--);
            first = target + 1;
        }
    }
    if (column)
        DoColMoved(first, moved, true);
    else
        DoRowMoved(first, moved, true);
    UpdateScrollBars();
    Invalidate();
}

void TgdBaseGrid::MoveSelectedCols(Integer from, Integer to) { MoveSelectedLines(true, from, to); }

void TgdBaseGrid::MoveSelectedRows(Integer from, Integer to) { MoveSelectedLines(false, from, to); }

// ---- the legacy "EditMode" ---------------------------------------------------------------------------

Byte TgdBaseGrid::EditModeFromIdent(const String& ident)
{
    // Names match in any case; an unknown or empty name gives 1, the number EditModeToGridMode
    // casts like the rest.
    String lower = LowerCase(ident);
    if (lower == "emnone")
        return 0;
    if (lower == "emeditinsert")
        return 2;
    if (lower == "embrowse")
        return 3;
    return 1;
}

TgdGridMode TgdBaseGrid::EditModeToGridMode(Integer editMode)
{
    // The numbers 0 to 3 are taken as grid mode values directly, so the order of that enumeration
    // must not change. Anything else falls back to gmEdit.
    return editMode >= 0 && editMode <= 3 ? TgdGridMode(editMode) : gmEdit;
}

// A plain cast without a range check: a mode outside 0 to 3 comes out as its own number, which
// EditModeToGridMode would turn into gmEdit.
Byte TgdBaseGrid::GridModeToEditMode(TgdGridMode mode) { return Byte(mode); }

void TgdBaseGrid::SetEditMode(Integer editMode) { SetGridMode(EditModeToGridMode(editMode)); }

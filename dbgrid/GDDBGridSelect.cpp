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
    if (selection_->HasSelection())
        SetSelectionKind(2);
    else if (GetSelectionKind() == 2)
        SetSelectionKind(0);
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
    if (!sourceActive_ || !IsListBoxSingleSelect() || currentBookmark_.empty() || GetSelectionKind() == 3)
        return;
    if (!selection_->HasSelection() || !selection_->IsSelected(Variant(currentBookmark_)))
        SelectOnlyBookmark(currentBookmark_, !invalidate);
}

void TgdCustomDBGrid::ClearRowSelection()
{
    if (!dataBound_)
        return TgdBaseGrid::ClearRowSelection();
    selection_->Clear();
}

void TgdCustomDBGrid::SelectOnlyBookmark(const String& bookmark, bool)
{
    if (bookmark.empty() || GetRows() == 0 || !sourceActive_)
        return;
    selection_->Clear();
    selection_->SelectBookmark(bookmark, true);
    ReportCellChanged();
}

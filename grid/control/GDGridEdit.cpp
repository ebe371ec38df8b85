// The edit life cycle of the current row: starting a cell edit and its row edit, the
// reaction to each value change, committing the cell when the user leaves it and the row
// when the user leaves the row, undoing the cell or the row, and the empty insert row of
// gmEditInsert that becomes a new row when the user moves onto it.
//
// The row's edit is in one of four states given by (cellEditing_, rowEditing_,
// cellCommitted_): idle (F, F, F), cell edit (T, T, F), row edit after a committed cell
// (F, T, T) and a further cell edit in that row (T, T, T).
#include "grid/control/GDGrid.h"
#include "grid/control/GDGridImpl.h"

#include "grid/base/GDCurrentCell.h"
#include "grid/base/GDDefLinks.h"
#include "grid/base/GDEditors.h"
#include "grid/base/GDStorage.h"

#include "platform/core/Variant.h"
#include "platform/ui/Forms.h"

// ---- starting an edit --------------------------------------------------------------------------------

bool TgdBaseGrid::CanEditCell(Integer, bool) { return true; }

bool TgdBaseGrid::CanStartCellEdit()
{
    if (cellEditing_)
        return true;
    bool cancel = false;
    DoStartCellEdit(GetCurrentDataCol(), Variant(GetCurrentDataRow()), cancel);
    return !cancel;
}

bool TgdBaseGrid::CanStartRowEdit()
{
    if (rowEditing_)
        return true;
    bool cancel = false;
    DoStartRowEdit(Variant(GetCurrentDataRow()), cancel);
    // The store keeps the row as it was, for an undo of the whole row.
    if (!cancel && store_)
        store_->SaveRow(GetCurrentDataRow());
    return !cancel;
}

bool TgdBaseGrid::BeginEdit()
{
    if (!CanEditCells() || !CanStartCellEdit() || !CanStartRowEdit())
        return false;
    cellEditing_ = rowEditing_ = rowModified_ = true;
    InvalidateCell(0, curRow_);
    return true;
}

bool TgdBaseGrid::StartCellEdit(bool caret, bool updateNow) { return StartCellEditMode(caret ? 2 : 0, updateNow); }

bool TgdBaseGrid::StartCellEditMode(Byte selectMode, bool updateNow)
{
    if (!CanEditCells() || editorActive_ || !CanShowCellEditor())
        return false;
    bool cancel = false;
    DoShowEditor(GetCurrentDataCol(), Variant(GetCurrentDataRow()), cancel);
    if (cancel)
        return false;
    HideFocus(false);
    SetEditorActive(true, true, selectMode);
    if (updateNow)
        Update();
    return editorActive_;
}

bool TgdBaseGrid::EnsureCellEditing(bool updateNow)
{
    if (!CanShowCellEditor() || !CanEditCells())
        return false;
    if (!BeginEdit() || !CanEditCell(GetCurrentDataCol(), true))
        return false;
    return editorActive_ || StartCellEditMode(0, updateNow);
}

bool TgdBaseGrid::EndCellEdit()
{
    if (!editorActive_ || alwaysShowEditor_)
        return false;
    if (!CheckEndEdit(GetCurrentDataCol(), GetCurrentDataRow(), true))
        return false;
    SetEditorActive(alwaysShowEditor_, true, editorSelectMode_);
    ShowFocus(false);
    Update();
    return !editorActive_;
}

// ---- a value changed ------------------------------------------------------------------------------------

void TgdBaseGrid::CellValueChanged(bool byUser)
{
    // Changes before the grid painted the first time are its set-up, not edits.
    if (!bufferedPaint_ || !HasCurrentCell())
        return;
    cellEditing_ = rowModified_ = true;
    if (rowBarIndicator_)
        DrawRowIndicator(curRow_);
    bool onNewRow = IsInsertModeLastRow(curRow_) && !insertRowShown_;
    if (onNewRow) {
        // The new row is being filled: an empty insert row shows below it again.
        Integer rows = GetRows();
        SetInsertRowShown(true);
        newRowPending_ = true;
        UpdateRowCount(rows);
    }
    if (!painting_ && (byUser || !onNewRow))
        NotifyCellEdit(GetCurrentDataCol(), GetCurrentDataRow(), byUser);
    if (!rowEditing_)
        rowEditing_ = cellEditing_;
}

void TgdBaseGrid::NotifyCellEdit(Integer dataCol, Integer dataRow, bool byUser)
{
    if (store_)
        StoreValue(dataCol, dataRow, currentCell_->GetBufferedValue(), GetCurrentControlType());
    DoCellEdit(dataCol, Variant(dataRow), byUser);
}

void TgdBaseGrid::InvalidMaskValueCell(bool& accept)
{
    DoInvalidMaskValue(GetCurrentDataCol(), Variant(GetCurrentDataRow()), accept);
}

void TgdBaseGrid::InvalidMaskEditCell(const String& keys, bool& accept)
{
    DoInvalidMaskEdit(keys, GetCurrentDataCol(), Variant(GetCurrentDataRow()), accept);
}

// ---- ending an edit ------------------------------------------------------------------------------------

bool TgdBaseGrid::CheckEndEdit(Integer dataCol, Integer dataRow, bool byUser)
{
    if (endEditChecking_)
        return true;
    TgdFlagScope checking(endEditChecking_);
    if (!cellEditing_ && !rowEditing_)
        return true;
    if (dataRow != GetCurrentDataRow())
        return CommitEdit(byUser);
    if (dataCol != GetCurrentDataCol())
        return CommitCellEdit(byUser);
    return true;
}

bool TgdBaseGrid::CommitEdit(bool byUser) { return CommitCellEdit(byUser) && CommitRowEdit(byUser); }

bool TgdBaseGrid::CommitCellEdit(bool)
{
    if (!cellEditing_)
        return true;
    ComboAutoFillOnExit();
    if (!ValidateCellValue() || !ConfirmEndCellEdit())
        return false;
    MarkCellCommitted();
    return true;
}

void TgdBaseGrid::MarkCellCommitted()
{
    cellCommitted_ = true;
    cellEditing_ = false;
}

bool TgdBaseGrid::ValidateCellValue()
{
    if (GetCurrentControlType() != ctText || !maskLink_)
        return true;
    TgdMaskDefinition* mask = maskLink_->FindMask(GetCurrentMaskName());
    if (!mask || (mask->CheckModes() & 2) == 0)
        return true;
    String text = VarToStr(currentCell_->GetValue());
    String completion;
    if (!mask->Validate(text, completion, mask->Options() & 2, true, Length(text) + 1)) {
        bool accept = false;
        InvalidMaskValueCell(accept);
        return accept;
    }
    if (!completion.empty()) {
        SetCurrentCellValue(Variant(text + completion), false, true);
        currentCell_->SetSelStart(Length(text + completion));
    }
    return true;
}

bool TgdBaseGrid::ConfirmEndCellEdit()
{
    bool cancel = false;
    try {
        DoEndCellEdit(GetCurrentDataCol(), Variant(GetCurrentDataRow()), cancel);
    } catch (...) {
        // The cell is not left, and the handler's failure is shown rather than lost.
        Application->HandleException(this);
        return false;
    }
    return !cancel;
}

bool TgdBaseGrid::ConfirmEndRowEdit()
{
    bool cancel = false;
    DoEndRowEdit(Variant(GetCurrentDataRow()), cancel);
    if (cancel)
        return false;
    if (store_)
        store_->ClearSavedRow();
    return true;
}

bool TgdBaseGrid::CommitRowEdit(bool)
{
    if (!rowEditing_)
        return true;
    if (!ConfirmEndRowEdit())
        return false;
    ClearRowEditState(GetCurrentDataRow());
    return true;
}

void TgdBaseGrid::ClearRowEditState(Integer dataRow)
{
    if (!rowEditing_)
        return;
    // A committed row keeps its changed mark.
    if (dataRow >= 1 && dataRow <= GetRows() && rowChangedIndicator_ == riOn)
        changedRows_.SetBits(dataRow, changedRows_.GetBits(dataRow) || rowModified_);
    rowEditing_ = cellCommitted_ = cellEditing_ = newRowPending_ = rowModified_ = false;
}

// ---- undoing an edit --------------------------------------------------------------------------------------

bool TgdBaseGrid::CanUndoEdit(bool ignoreCell, bool& rowUndo)
{
    // With an earlier cell of the row committed, the current cell is undone alone first.
    rowUndo = rowEditing_ && !(!ignoreCell && cellEditing_ && cellCommitted_);
    return rowUndo;
}

bool TgdBaseGrid::UndoCellEditNotify(bool byUser)
{
    bool cancel = false;
    DoUndoCellEdit(GetCurrentDataCol(), Variant(GetCurrentDataRow()), byUser, cancel);
    return !cancel;
}

bool TgdBaseGrid::UndoRowEditNotify(bool byUser, bool fire)
{
    bool cancel = false;
    if (fire)
        DoUndoRowEdit(Variant(GetCurrentDataRow()), byUser, cancel);
    if (!cancel && store_)
        store_->RestoreRow(GetCurrentDataRow());
    return !cancel;
}

bool TgdBaseGrid::UndoEdit(bool ignoreCell, bool byUser, bool& edited, bool& keptBuffer)
{
    TgdFlagScope undoing(undoing_);
    bool rowUndo = false;
    CanUndoEdit(ignoreCell, rowUndo);
    bool cellUndo = cellEditing_;
    edited = rowUndo || cellUndo;
    keptBuffer = false;
    bool passed = true;
    if (cellUndo)
        passed = UndoCellEditNotify(byUser);
    if (rowUndo && passed)
        passed = UndoRowEditNotify(byUser, rowUndo);
    if (!passed)
        return false;
    keptBuffer = true;
    if ((cellUndo && !byUser) || (rowUndo && !cellUndo)) {
        // The stored value shows again; an editor that undoes the typing itself keeps it.
        currentCell_->ClearBufferedValue();
        keptBuffer = false;
    }
    if (rowUndo) {
        cellEditing_ = rowEditing_ = cellCommitted_ = rowModified_ = false;
        Integer dataRow = GetCurrentDataRow();
        if (IsInsertModeLastRow(curRow_ + 1) && newRowPending_ && !RowChangedAt(dataRow)) {
            // The row made from the insert row is empty again: the extra insert row goes.
            Integer rows = GetRows();
            newRowPending_ = false;
            SetInsertRowShown(false);
            UpdateRowCount(rows);
        }
        InvalidateRow(curRow_);
        if (!keptBuffer && currentEditor_ && editorShown_) {
            // The editor shows the restored value.
            currentCell_->LoadValue();
        }
    } else if (cellUndo) {
        cellEditing_ = false;
        InvalidateCell(curCol_, curRow_);
    }
    return true;
}

// ---- the insert row ------------------------------------------------------------------------------------------

void TgdBaseGrid::UpdateInsertRow(bool repaint)
{
    if (gridMode_ != gmEditInsert)
        return;
    Integer last = GetRowCount() - 1;
    if (curRow_ == last && insertRowShown_) {
        EndInsertRow();
        if (repaint)
            InvalidateRow(last);
    } else if (curRow_ != last && !insertRowShown_ && reportedDataRow_ == DataRowAt(last) && last >= 1) {
        RestoreInsertRow();
    }
}

void TgdBaseGrid::RestoreInsertRow()
{
    Integer rows = GetRows();
    SetInsertRowShown(true);
    insertRowCounted_ = true;
    SetDataStoreSize(GetCols(), rows - 1);
    DoRowCountChanged(rows, rows - 1);
    if (store_)
        store_->DeleteRowsFrom(rows, false);
    changedRows_.SetBits(rows, false);
    DoDeleteRow(Variant(rows), true);
    InvalidateRow(GetRowCount() - 1);
}

void TgdBaseGrid::BeginInsertRow()
{
    if (gridMode_ != gmEditInsert || insertRowShown_)
        return;
    Integer rows = GetRows();
    SetInsertRowShown(true);
    UpdateRowCount(rows);
}

void TgdBaseGrid::EndInsertRow()
{
    if (gridMode_ != gmEditInsert || !insertRowShown_)
        return;
    SetInsertRowShown(false);
    insertRowCounted_ = false;
    Integer rows = GetRows();
    SetDataStoreSize(GetCols(), rows);
    DoRowCountChanged(rows - 1, rows);
    DoInsertRow(Variant(rows), true);
}

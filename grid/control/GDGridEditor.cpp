// The in-place editor as far as the grid uses it so far: the editor strategy of each
// control type, keeping the editor out of sight while it is not placed over a cell, the
// start of a cell edit, and the report of a current-cell change.
#include "grid/control/GDGrid.h"
#include "grid/control/GDGridImpl.h"

#include "grid/base/GDColumns.h"
#include "grid/base/GDEditors.h"

#include "grid/base/GDCurrentCell.h"

#include "platform/core/Variant.h"

TgdCustomGridControl* TgdBaseGrid::EditorForControlType(TgdControlType type) const
{
    switch (type) {
    case ctText: return editControl_;
    case ctCheck: return checkControl_;
    case ctPicture: return pictureControl_;
    default: return defaultControl_;
    }
}

void TgdBaseGrid::UpdateEditor()
{
    if (IsDesigning() || !HandleAllocated() || IsUpdating() || !editControl_)
        return;
    TgdCustomGridControl* editor = EditorForControlType(GetCurrentControlType());
    if (editor != currentEditor_) {
        HideEditorIfShown(false);
        currentEditor_ = editor;
    }
    // The editor stands over a cell only while it edits it; until then it waits out of
    // sight.
    currentEditor_->SetLeft(-currentEditor_->GetWidth());
    currentEditor_->SetTop(-currentEditor_->GetHeight());
    UpdateEditorMask();
}

bool TgdBaseGrid::HideEditorIfShown(bool forced)
{
    if (!currentEditor_)
        return false;
    bool shown = currentEditor_->GetVisible() && currentEditor_->GetLeft() >= 0;
    if (shown || forced)
        currentEditor_->SetLeft(-currentEditor_->GetWidth());
    return shown;
}

void TgdBaseGrid::ResetEditor(bool forced)
{
    HideEditorIfShown(forced);
    UpdateEditor();
}

void TgdBaseGrid::EditorEditChange(TObject*, bool valueChanged)
{
    if (!currentEditor_ || !HasCurrentCell())
        return;
    currentCell_->EditorSelectionChanged(currentEditor_->GetSelStart(), currentEditor_->GetSelLength());
    if (!valueChanged)
        return;
    currentCell_->SetBufferedValue(currentEditor_->GetValue(), false);
    // A value the editor was only loaded with is not stored again.
    if (store_ && ModifyCheckAllowed())
        StoreValue(GetCurrentDataCol(), GetCurrentDataRow(), currentEditor_->GetValue(), GetCurrentControlType());
    ComboValueChanged();
}

void TgdBaseGrid::ColMaxLengthChanged(Integer displayCol, Integer maxLength)
{
    if (displayCol == curCol_ && currentEditor_)
        currentEditor_->SetMaxLength(maxLength);
}

bool TgdBaseGrid::CheckEndEdit(Integer, Integer, bool)
{
    // No cell or row edit is under way that leaving the cell would have to end.
    return true;
}

bool TgdBaseGrid::BeginEdit() { return CanEditCells(); }

bool TgdBaseGrid::CanEditCell(Integer, bool) { return true; }

bool TgdBaseGrid::StartCellEdit(bool, bool)
{
    editorActive_ = CanEditCells() && !IsCellReadOnly(GetCurrentDataCol(), GetCurrentDataRow());
    return editorActive_;
}

bool TgdBaseGrid::EnsureCellEditing(bool updateNow) { return editorActive_ || StartCellEdit(false, updateNow); }

bool TgdBaseGrid::CheckColChanged(Integer& oldCol)
{
    oldCol = reportedDataCol_;
    Integer newCol = GetCurrentDataCol();
    if (newCol == oldCol)
        return false;
    reportedDataCol_ = newCol;
    if (gridMode_ != gmListBox)
        DoColChanged(oldCol, newCol);
    return true;
}

bool TgdBaseGrid::CheckRowChanged(Variant& oldRow)
{
    oldRow = Variant(reportedDataRow_);
    Integer newRow = GetCurrentDataRow();
    if (newRow == reportedDataRow_)
        return false;
    reportedDataRow_ = newRow;
    DoRowChanged(oldRow, Variant(newRow));
    return true;
}

void TgdBaseGrid::NotifyCellChanged(Integer oldCol, const Variant& oldRow)
{
    DoCellChanged(oldCol, GetCurrentDataCol(), oldRow, Variant(GetCurrentDataRow()));
}

void TgdBaseGrid::ReportCellChanged()
{
    Integer oldCol = 0;
    Variant oldRow;
    bool colChanged = CheckColChanged(oldCol);
    bool rowChanged = CheckRowChanged(oldRow);
    if (colChanged || rowChanged)
        NotifyCellChanged(oldCol, oldRow);
}

void TgdBaseGrid::UpdateGridStatus()
{
    if (selectionKind_ == reportedSelectionKind_)
        return;
    if (selectionKind_ != 0) {
        // A selection ends editing: the buffered value goes and the editor rests.
        currentCell_->ClearBufferedValue();
        editorActive_ = alwaysShowEditor_;
        editorSelectMode_ = 0;
    }
    Integer old = reportedSelectionKind_;
    reportedSelectionKind_ = selectionKind_;
    DoGridStatusChanged(old, selectionKind_);
}

void TgdBaseGrid::SetMouseStatus(TgdMouseStatus status)
{
    mouseStatus_ = status;
    ReportMouseStatus();
}

void TgdBaseGrid::ReportMouseStatus()
{
    if (mouseStatus_ == lastMouseStatus_)
        return;
    // A selection starting in edit mode takes the current cell out of its edit look.
    if (EditModeActive() && mouseStatus_ >= msRowSelect && mouseStatus_ <= msSelectAll)
        InvalidateCell(curCol_, curRow_);
    TgdMouseStatus old = lastMouseStatus_;
    lastMouseStatus_ = mouseStatus_;
    DoMouseStatusChanged(old, mouseStatus_);
}

void TgdBaseGrid::SetCurrentDataCell(Integer dataCol, Integer dataRow)
{
    Integer col = dataCol == 0 ? 0 : GetDisplayCol(dataCol);
    Integer row = DisplayRowOf(dataRow);
    if (col == curCol_ && row == curRow_) {
        if (curDataCol_ != dataCol || curDataRow_ != dataRow) {
            StoreCurrentCell(curCol_, curRow_);
            ReportCellChanged();
        }
        return;
    }
    bool rowChanged = row != curRow_;
    HideFocus(false);
    SetCurrentPosition(col, row, false, false);
    ShowFocus(false);
    ReportCellChanged();
    if (rowChanged)
        DrawRowIndicator(curRow_);
}

void TgdBaseGrid::ValidateCurrentCell()
{
    ValidateCurrentCol(curCol_, true, SkipsReadOnlyCells());
    ValidateCurrentRow(curRow_, true, IsListBoxSingleSelect(), SkipsReadOnlyCells());
}

void TgdBaseGrid::GotoCell(Integer displayCol, Integer displayRow) { MoveToCell(displayCol, displayRow); }

void TgdBaseGrid::UpdateWindow() { Update(); }

/*
 * Reads, measures, sets and redraws the current cell through the record's bookmark while the grid
 * is bound, and hands each of these calls to the plain current cell while it is not. The bookmark
 * stands in for a row number because the current record may have no row in the window. The
 * measuring methods load the value first, and a buffered value takes precedence over the record's.
 */
#include "dbgrid/GDDBCurrentCell.h"

#include "dbgrid/GDDBGrid.h"

TgdDBCurrentCell::TgdDBCurrentCell(TgdCustomDBGrid* grid) : TgdCurrentCell(grid), dbGrid_(grid) {}

TgdCurrentCell* TgdCustomDBGrid::CreateCurrentCell() { return new TgdDBCurrentCell(this); }

TgdControlType TgdCustomDBGrid::GetCurrentControlType()
{
    // A data row below 1 means that the current record is outside the window, so the cell is named
    // by its bookmark instead.
    if (dataBound_ && sourceActive_ && HasCurrentCell() && GetCurrentDataRow() < 1)
        return GetCellControlType(GetCurrentDataCol(), Variant(currentBookmark_));
    return TgdBaseGrid::GetCurrentControlType();
}

bool TgdDBCurrentCell::Bound() const { return dbGrid_->IsDataBound(); }

// The engine window can scroll away from the current record, which then has no row.
bool TgdDBCurrentCell::InView() const { return dbGrid_->GetCurrentDataRow() >= 1; }

Variant TgdDBCurrentCell::GetDataRowValue() const { return dbGrid_->GetCurrentDataRowKey(); }

void TgdDBCurrentCell::LoadValue()
{
    if (!Bound())
        return TgdCurrentCell::LoadValue();
    const Integer dataCol = GetDataCol();
    // A buffered value for this cell is newer than the record's, and reading again would overwrite
    // it.
    if (!dbGrid_->IsSourceActive() || HasBufferedValue(dataCol, GetDataRow()))
        return;
    // Read first: the reader may visit the record, and its value must not count as typed.
    dbGrid_->SetModifyCheckLock(false);
    try {
        dbGrid_->SetEditorValue(dbGrid_->ReadDBCellValue(dataCol, GetDataRowValue()), false, false);
    } catch (...) {
        // The check has to be switched back when the read raises too, or it would stay off for
        // later edits.
        dbGrid_->SetModifyCheckLock(true);
        throw;
    }
    dbGrid_->SetModifyCheckLock(true);
}

Integer TgdDBCurrentCell::GetTextHeight()
{
    if (!Bound())
        return TgdCurrentCell::GetTextHeight();
    if (!dbGrid_->CanEditCells())
        return 0;
    LoadValue();
    return dbGrid_->GetDBCellTextHeight(GetDataCol(), GetDataRowValue());
}

Integer TgdDBCurrentCell::GetTextLines()
{
    if (!Bound())
        return TgdCurrentCell::GetTextLines();
    if (!dbGrid_->CanEditCells())
        return 0;
    LoadValue();
    return dbGrid_->GetDBCellLineCount(GetDataCol(), GetDataRowValue());
}

bool TgdDBCurrentCell::SetValue(const Variant& value, bool startEdit, bool redraw)
{
    if (!Bound())
        return TgdCurrentCell::SetValue(value, startEdit, redraw);
    if (!dbGrid_->IsSourceActive())
        return false;
    if (InView())
        return TgdCurrentCell::SetValue(value, startEdit, redraw);
    // No editor stands for a record out of the window: the value goes into the record.
    const Integer dataCol = GetDataCol();
    // The order matters: the value's type is checked before BeginEdit, so a value that does not
    // suit the control never puts the record into edit state.
    if (!dbGrid_->CanEditCells() || !dbGrid_->CheckCellValueType(GetControlType(), value) || !dbGrid_->BeginEdit() ||
        !dbGrid_->CanEditCell(dataCol, false))
        return false;
    if (startEdit)
        dbGrid_->StartCellEdit(false, false);
    // LoadValue skips the record while a buffered value exists, so an old one would hide the value
    // written below.
    ClearBufferedValue();
    dbGrid_->SetEditorSelectMode(1);
    const Variant dataRow = GetDataRowValue();
    dbGrid_->WriteDBCellValue(dataCol, dataRow, value);
    dbGrid_->DoCellEdit(dataCol, dataRow, startEdit);
    return true;
}

void TgdDBCurrentCell::MoveToInsertRow(Integer dataCol)
{
    if (Bound() && !dbGrid_->IsSourceActive())
        return;
    TgdCurrentCell::MoveToInsertRow(dataCol);
}

void TgdDBCurrentCell::Redraw()
{
    if (!Bound())
        return TgdCurrentCell::Redraw();
    const Integer dataCol = dbGrid_->GetCurrentDataCol();
    // Data columns count from 1; without a valid one there is no cell to bring into view.
    if (!dbGrid_->IsSourceActive() || dataCol < 1 || dataCol > dbGrid_->GetCols())
        return;
    dbGrid_->GotoRecordCell(dbGrid_->GetCurrentDisplayCol(), GetDataRowValue(), 3, false, false, 0);
    dbGrid_->UpdateWindow();
}

// Editing records through a bound grid: the grid's cell and row edits are the dataset's
// record edit. Typing into a cell puts the record into edit state, leaving the cell writes
// the typed value into the field (its own conversion and checks apply), leaving the row
// posts the record and undoing the row cancels it. Ins inserts a record, Ctrl+Del deletes
// the selected ones after asking. Unbound, every step is the plain grid's; bound with an
// inactive link, the steps are allowed and do nothing.
#include "dbgrid/GDDBGrid.h"
#include "dbgrid/GDDBGridImpl.h"

#include "grid/base/GDPropIds.h"
#include "grid/control/GDGridImpl.h"

#include "platform/data/DataSet.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"

// ---- may the cell change ---------------------------------------------------------------------------------------

bool TgdCustomDBGrid::RecordCellEditable(Integer dataCol)
{
    if (IsReadOnlyDataset())
        return false;
    // The record's own setting for the cell overrides the column's read-only state.
    const TgdReadOnly own = CellReadOnlyAt(dataCol, GetCurrentDataRow());
    if (own == roOn)
        return false;
    TgdDBCol* col = DBColAt(dataCol);
    return own == roOff || !(col && col->GetReadOnly());
}

bool TgdCustomDBGrid::CanEditCell(Integer dataCol, bool asked)
{
    if (!dataBound_)
        return TgdBaseGrid::CanEditCell(dataCol, asked);
    if (!LinkIsActive() || !RecordCellEditable(dataCol))
        return false;
    TgdDBCol* col = DBColAt(dataCol);
    if (col && col->GetFieldAdapter())
        EditCurrentRecord(asked);
    return true;
}

void TgdCustomDBGrid::EditCurrentRecord(bool pending)
{
    dataLink_->Edit();
    if (dataLink_->GetEditing() && GetRows() >= GetCurrentDataRow()) {
        if (pending)
            rowEditPending_ = true;
        if (GetGridMode() == gmEditInsert && !GetInsertRowShown())
            BeginInsertRow();
    }
    editBookmark_ = currentBookmark_;
}

void TgdCustomDBGrid::EndRecordEdit(bool cancel)
{
    TDataSet* ds = GetDataset();
    if (cancel)
        ds->Cancel();
    else
        ds->CheckBrowseMode();
}

bool TgdCustomDBGrid::BeginEdit()
{
    if (!TgdBaseGrid::BeginEdit())
        return false;
    if (dataBound_ && LinkIsActive())
        EditCurrentRecord(false);
    return true;
}

// ---- the edit life cycle ------------------------------------------------------------------------------------------

bool TgdCustomDBGrid::CanStartCellEdit()
{
    if (!dataBound_)
        return TgdBaseGrid::CanStartCellEdit();
    if (!LinkIsActive() || IsCellEditingUnderWay())
        return true;
    // A field the dataset will not take a value for refuses silently; a value chosen from a
    // lookup list goes into the record's key fields instead.
    TgdDBCol* col = DBColAt(GetCurrentDataCol());
    if (col && col->GetFieldAdapter() && !col->GetFieldAdapter()->CanModify() && !acceptingLookup_)
        return false;
    TgdFlagScope starting(startingEdit_);
    return TgdBaseGrid::CanStartCellEdit();
}

bool TgdCustomDBGrid::CanStartRowEdit()
{
    if (!dataBound_)
        return TgdBaseGrid::CanStartRowEdit();
    if (!LinkIsActive() || IsRowEditingUnderWay())
        return true;
    TgdFlagScope starting(startingEdit_);
    return TgdBaseGrid::CanStartRowEdit();
}

bool TgdCustomDBGrid::ConfirmEndCellEdit()
{
    if (!dataBound_)
        return TgdBaseGrid::ConfirmEndCellEdit();
    if (!LinkIsActive())
        return true;
    if (!TgdBaseGrid::ConfirmEndCellEdit())
        return false;
    if (!dataLink_->GetEditing())
        return true;
    try {
        TgdFlagScope ending(endingCellEdit_);
        LinkUpdateData();
    } catch (...) {
        // A value the field refuses keeps the user on the cell, with the field's reason shown.
        Application->HandleException(this);
        return false;
    }
    return true;
}

bool TgdCustomDBGrid::ConfirmEndRowEdit()
{
    if (!dataBound_)
        return TgdBaseGrid::ConfirmEndRowEdit();
    if (!LinkIsActive())
        return true;
    if (!TgdBaseGrid::ConfirmEndRowEdit())
        return false;
    if (!dataLink_->GetEditing())
        return true;
    {
        TgdFlagScope ending(endingCellEdit_);
        LinkUpdateData();
    }
    EndRecordEdit(false);
    return GetDataset()->GetState() == dsBrowse;
}

bool TgdCustomDBGrid::UndoRowEditNotify(bool byUser, bool fire)
{
    if (!dataBound_)
        return TgdBaseGrid::UndoRowEditNotify(byUser, fire);
    if (!LinkIsActive())
        return true;
    bool cancel = false;
    if (fire)
        DoUndoRowEdit(Variant(GetCurrentDataRow()), byUser, cancel);
    if (cancel)
        return false;
    if (dataLink_->GetEditing())
        EndRecordEdit(true);
    return GetDataset()->GetState() == dsBrowse;
}

bool TgdCustomDBGrid::CanUndoEdit(bool ignoreCell, bool& rowUndo)
{
    const bool inherited = TgdBaseGrid::CanUndoEdit(ignoreCell, rowUndo);
    if (!dataBound_ || !LinkIsActive())
        return inherited;
    rowUndo = rowUndo && dataLink_->GetEditing();
    return inherited && dataLink_->GetEditing();
}

bool TgdCustomDBGrid::CheckEndEdit(Integer dataCol, Integer dataRow, bool byUser)
{
    if (!dataBound_)
        return TgdBaseGrid::CheckEndEdit(dataCol, dataRow, byUser);
    if (!LinkIsActive() || checkingEndEdit_)
        return true;
    TgdFlagScope checking(checkingEndEdit_);
    if (IsCellEditingUnderWay() || IsRowEditingUnderWay()) {
        if (dataRow == -1 || dataRow != GetCurrentDataRow())
            return CommitEdit(byUser);
        if (dataCol != GetCurrentDataCol())
            return CommitCellEdit(byUser);
        return true;
    }
    if (!dataLink_->GetEditing() || dataRow == GetCurrentDataRow())
        return true;
    // The record was put into edit state without the grid (another control, the program):
    // leaving it posts what was changed and gives up an edit that changed nothing.
    EndRecordEdit(false);
    return true;
}

// ---- inserting and deleting records -------------------------------------------------------------------------------

bool TgdCustomDBGrid::InsertRecordKey()
{
    const TgdGridMode mode = GetGridMode();
    if (!LinkIsActive() || mode == gmListBox || mode == gmBrowse || IsReadOnlyDataset())
        return false;
    // The record being edited is finished first; when it may not be left, nothing is inserted.
    if (CheckEndEdit(GetCurrentDataCol(), -1, true))
        GetDataset()->Insert();
    return true;
}

bool TgdCustomDBGrid::DeleteRecordsConfirmed()
{
    if (!LinkIsActive() || IsReadOnlyDataset() || GetSelectionKind() != 2)
        return false;
    String question;
    {
        TgdDatasetPositionScope position(this);
        TgdDrawLockScope drawLock(this);
        const Variant first = selection_->First();
        if (!VarIsStr(first) || first.AsString().empty())
            return false;
        const Variant last = selection_->Last();
        question = CompareBookmarks(first.AsString(), VarToStr(last)) != 0 ? "Delete all selected records?"
                                                                          : "Delete record?";
    }
    // Only an explicit OK deletes: a box closed any other way keeps the records.
    if (!confirmDelete_ || MessageDlg(question, mtConfirmation, TMsgDlgButtons{mbOK, mbCancel}, 0) == mrOk)
        DeleteSelectedRecords();
    return true;
}

void TgdCustomDBGrid::DeleteSelectedRecords()
{
    TDataSet* ds = GetDataset();
    ds->DisableControls();
    auto finish = [&] {
        ClearRowSelection();
        ds->EnableControls();
        UpdateEditor();
        ReportCellChanged();
        SelectCurrentRow(false);
        FireSelectionChanged(false);
        UpdateTopLeft(false);
        UpdateGridStatus();
    };
    try {
        // From the last selected record backwards, each one's predecessor taken before it goes.
        Variant bookmark = selection_->Last();
        while (VarIsStr(bookmark) && !bookmark.AsString().empty()) {
            const Variant prior = selection_->Prior(bookmark);
            const String b = bookmark.AsString();
            if (CompareBookmarks(ds->GetBookmark(), b) != 0)
                ds->SetBookmarkStr(b);
            const Variant dataRow = UsesRecordIds() ? GetRecordIdOfDataRow(bookmark) : bookmark;
            ds->Delete();
            RemoveRecordSettings(dataRow);
            bookmark = prior;
        }
    } catch (...) {
        finish();
        throw;
    }
    finish();
}

void TgdCustomDBGrid::DeleteSelectedRows()
{
    if (!dataBound_)
        return TgdBaseGrid::DeleteSelectedRows();
    if (LinkIsActive() && GetSelectionKind() == 2)
        DeleteSelectedRecords();
}

void TgdCustomDBGrid::RemoveRecordSettings(const Variant& dataRow)
{
    // A later record may be given the deleted one's bookmark: it must not inherit its settings.
    if (TgdCustomPropElement* row = FindRowElement(dataRow))
        rowProps_->ResetElementProps(row, AllPropIds(), false);
    for (Integer dataCol = 1; dataCol <= GetCols(); ++dataCol)
        if (TgdCustomPropElement* cell = FindDBCellElement(dataCol, dataRow))
            cellProps_->ResetElementProps(cell, AllPropIds(), false);
    ClearRowElementCache();
    ClearDBCellElementCache();
    gridData_->ClearRowCache(0, 0, false);
}

void TgdCustomDBGrid::ResetHeadingProps() { RemoveRecordSettings(UsesRecordIds() ? NoRecordId() : NoBookmark()); }

// ---- what the field adapters ask before they write ----------------------------------------------------------------

bool TgdCustomDBGrid::AdapterCanStartCellEdit() { return CanStartCellEdit(); }

bool TgdCustomDBGrid::AdapterCanStartRowEdit() { return CanStartRowEdit(); }

bool TgdCustomDBGrid::AdapterCanEditCell(Integer dataCol) { return CanEditCell(dataCol, false); }

void TgdCustomDBGrid::AdapterLinkEdit() { EditCurrentRecord(false); }

// The data-aware grid: creation, binding to a data source, link activation, the columns
// from the dataset's fields, the row count, record ids, the record source switch,
// assignment, notifications and the streamed binding flag.
#include "dbgrid/GDDBGrid.h"
#include "dbgrid/GDDBGridImpl.h"

#include "grid/base/GDColumns.h"
#include "grid/base/GDCommon.h"
#include "grid/base/GDCurrentCell.h"
#include "grid/control/GDGridImpl.h"

#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/data/EngineCursor.h"
#include "platform/data/Fields.h"
#include "platform/gfx/Bitmap.h"
#include "platform/rtti/Filer.h"

namespace {

using TDropDownFitLockScope = TgdGridLockScope<&TgdBaseGrid::SetDropDownFitLock, false>;

}  // namespace

// ---- the column list ---------------------------------------------------------------------------------

TgdDBCol* TgdDBGridCols::ColOfField(TField* field)
{
    // Without this test a nil field would match the first column that has no field bound.
    if (!field)
        return nullptr;
    // The search stops at the shorter of the list and the grid's column count: with 5 columns
    // listed and 3 in the grid, only 1 to 3 are tried.
    const Integer cols = std::min(GetCount(), GetGrid()->GetCols());
    for (Integer dataCol = 1; dataCol <= cols; ++dataCol)
        if (auto* col = dynamic_cast<TgdDBCol*>(GetCol(dataCol)); col && col->GetField() == field)
            return col;
    return nullptr;
}

void TgdDBGridCols::SetHold(bool value)
{
    // Only the step from held to released rebuilds; setting the hold, or clearing one that is not
    // set, just stores the flag. The flag is stored before the rebuild, so code reached from there
    // already sees the list as released.
    const bool release = hold_ && !value;
    hold_ = value;
    if (!release)
        return;
    if (auto* grid = dynamic_cast<TgdCustomDBGrid*>(GetGrid())) {
        // The fields are taken up again and the adapters listed anew, but a default grid keeps the
        // columns whose fields still exist.
        grid->RebuildColumns(true, false, true);
        grid->FireFieldLayoutChange();
    }
}

// ---- creation ----------------------------------------------------------------------------------------

TgdCustomDBGrid::TgdCustomDBGrid(TComponent* AOwner) : TgdBaseGrid(AOwner)
{
    creating_ = true;
    SetResizeRows(rrAll);
    dataLink_.reset(CreateDataLink());
    standardSource_.reset(CreateStandardSource());
    // Both record sources are made here. gridData_ owns neither and only points at the one in use,
    // so SetDatasetType switches by repointing it.
    engineSource_ = std::make_unique<TgdScrollDataset>(this, this);
    gridData_ = engineSource_.get();
    fieldList_ = std::make_unique<TgdFieldList>(this);
    selection_ = std::make_unique<TgdDBSelection>(this, &GetRowSelection());
    rowProps_ = std::make_unique<TgdDBRowPropSet>(this);
    cellProps_ = std::make_unique<TgdDBCellPropSet>(this);
    rowCollection_ = std::make_unique<TgdDBRowCollection>(this);
    cellCollection_ = std::make_unique<TgdDBCellCollection>(this);
    // The columns are made again, as data columns.
    InitModelObjects();
    ResetRecordState();
    creating_ = false;
}

TgdCustomDBGrid::~TgdCustomDBGrid()
{
    // A grid deleted directly may arrive here without the destroying state, which the rest of the
    // teardown and other components test for.
    if (!GetComponentState().Contains(csDestroying))
        Destroying();
    // The link goes first, so that no notification reaches a half-destroyed grid.
    dataLink_.reset();
    rowCollection_.reset();
    cellCollection_.reset();
    rowProps_.reset();
    cellProps_.reset();
    // As in RebuildColumns, the columns let go of their fields before the field list is touched,
    // so none stays bound to an adapter that is gone.
    UnbindColumns(true);
    fieldList_->Clear();
}

TgdGridDataLink* TgdCustomDBGrid::CreateDataLink() { return new TgdGridDataLink(this); }

bool TgdCustomDBGrid::ExecuteAction(TBasicAction* Action) { return dataLink_ && dataLink_->ExecuteAction(Action); }

bool TgdCustomDBGrid::UpdateAction(TBasicAction* Action) { return dataLink_ && dataLink_->UpdateAction(Action); }

TgdStandardDataset* TgdCustomDBGrid::CreateStandardSource() { return new TgdStandardDataset(this); }

TgdGridCols* TgdCustomDBGrid::CreateGridCols() { return new TgdDBGridCols(this); }

// Forgets what belongs to one opening of the dataset. It runs at creation and when
// LinkActiveChanged takes up a new state, before the columns and rows are built again, so no
// bookmark or edit flag of the earlier opening is used for the new one.
void TgdCustomDBGrid::ResetRecordState()
{
    currentBookmark_.clear();
    reportedBookmark_.clear();
    editBookmark_.clear();
    lastTopRow_ = NoBookmark();
    lastLeftCol_ = 0;
    loadedRowBookmark_.clear();
    loadedRow_ = -1;
    forceRowLoaded_ = true;
    datasetState_ = dsBrowse;
    linkEditing_ = editPosted_ = wasEditing_ = isEditing_ = keepWindow_ = rowEditPending_ = false;
    modifiedAtUpdate_ = modifiedAtRecordChange_ = browseModeChecked_ = false;
    editKind_ = 0;
    // Bookmarks of another opening of the dataset name nothing any more.
    if (selection_ && selection_->HasSelection())
        selection_->Clear();
}

// The link is nil before the constructor makes it and after the destructor drops it; calls
// arriving then get nil instead of a crash.
TDataSource* TgdCustomDBGrid::GetDataSource() const { return dataLink_ ? dataLink_->GetDataSource() : nullptr; }

TDataSet* TgdCustomDBGrid::GetDataset() const { return dataLink_ ? dataLink_->GetDataSet() : nullptr; }

void TgdCustomDBGrid::HideEditorNow() { HideEditorIfShown(true); }

// A grid with no current column answers 0, which is no column; the sync then uses column 1.
Integer TgdCustomDBGrid::CurrentColForSync() { return IntMax(GetCurrentDisplayCol(), 1); }

// ---- binding -------------------------------------------------------------------------------------------

void TgdCustomDBGrid::SetDataSource(TDataSource* value)
{
    // Binding the same source again does nothing, so a new dataset behind the same source arrives
    // through LinkActiveChanged, not through here.
    if (value == dataSource_)
        return;
    // Settings waiting for the records of the old binding are not for the new one (a
    // stream being read binds the grid to the records its settings are for).
    if (!loadingBoundLayout_) {
        rowCollection_->Clear();
        cellCollection_->Clear();
    }
    {
        TDropDownFitLockScope fitLock(this);
        TgdDrawLockScope drawLock(this);
        GetCurrentCell()->ClearBufferedValue();
        HideEditorNow();
        ClearCellElementCache();
        ClearSelection(false);
        // The old binding ends as if its dataset closed.
        LinkActiveChanged(false);
        if (value) {
            // Rows now stand for records, so fixed rows, resizing of single rows and row moving
            // are switched off. Unbinding later does not bring the earlier settings back.
            if (GetFixedRowCount() > 0)
                SetFixedRowCount(0);
            if (GetResizeRows() == rrSingle)
                SetResizeRows(rrAll);
            SetRowMoving(false);
            // Bound in a designer, the cell range selection is given up for good (it would
            // come back when the grid is unbound again).
            if (GetComponentState().Contains(csDesigning))
                TgdBaseGrid::SetCellSelectMode(cmNone);
            // A record row's change mark cannot outlive the record's move out of the window.
            if (GetRowChangedIndicator() == riOn)
                TgdBaseGrid::SetRowChangedIndicator(riAutoReset);
        }
        // Set before the link binds, so that whatever the binding calls already sees the new
        // state; a failed bind takes it back.
        dataBound_ = value != nullptr;
        {
            // An open dataset makes the link active at once (or keeps it active when the
            // old one was open too); the grid takes that up once the binding is complete.
            TgdFlagScope binding(binding_);
            try {
                dataLink_->BindDataSource(value);
                // The source is read back from the link instead of copied from value, so the two
                // cannot disagree.
                dataSource_ = dataLink_->GetDataSource();
            } catch (...) {
                // After a failure the flag, the link and the pointer all say that nothing is
                // bound, and the caller gets the exception; the layout steps below do not run.
                dataBound_ = false;
                dataLink_->SetDataSource(nullptr);
                dataSource_ = nullptr;
                throw;
            }
        }
        // This makes the source announce its destruction to Notification, which then unbinds the
        // grid before the pointer goes stale.
        if (dataSource_)
            dataSource_->FreeNotification(this);
        SetStoreData(false);
        if (dataBound_) {
            RebuildColumns(true, true, true);
            SyncRowCount(true);
            // Only a designer with at least one row starts on row 1. At run time the current row
            // stays 0, meaning no record, until the activation at the end finds the dataset's own
            // record.
            StoreCurrentCell(GetCurrentDisplayCol(), GetRows() > 0 && GetComponentState().Contains(csDesigning) ? 1 : 0);
        } else {
            ResetUnboundLayout();
        }
        ResetRowProps(AllPropIds());
        ResetCellProps(AllPropIds());
        if (GetLeftCol() > 1)
            SetLeftCol(1);
        // The new dataset may not be one the chosen record source can read; the standard source
        // takes any dataset.
        if (!CanUseDatasetType(datasetType_))
            SetDatasetType(dstStandard);
        CheckGridModeForSource();
        if (dataBound_ && GetRowChangedIndicator() == riOn)
            SetRowChangedIndicator(riAutoReset);
        SyncRowCount(false);
        SelectCurrentRow(false);
        FireSelectionChanged(false);
        UpdateGridStatus();
    }
    // Takes up the activation that was ignored while binding_ was set. With an open dataset the
    // link is active and linkActive_ still false, so the grid opens here, after the locks are
    // released; with a closed one both are false and nothing happens.
    if (dataLink_->GetActive() != linkActive_)
        LinkActiveChanged(dataLink_->GetActive());
    FireFieldLayoutChange();
}

// A bound grid on the standard source has no insert mode, so it falls back to plain editing. An
// unbound grid, or one on the engine source, keeps its mode.
void TgdCustomDBGrid::CheckGridModeForSource()
{
    if (dataBound_ && isStandard_ && GetGridMode() == gmEditInsert)
        SetGridMode(gmEdit);
}

void TgdCustomDBGrid::ResetUnboundLayout()
{
    HideEditorNow();
    // Customized columns are the designer's own and keep their number and widths; only columns
    // made from fields give way to the default layout.
    if (fieldState_ == fsDefault) {
        SetCols(GetDefaultCols());
        for (Integer displayCol = 1; displayCol <= GetCols(); ++displayCol)
            ChangeColWidth(displayCol, GetDefaultColWidth());
    }
    TgdBaseGrid::SetRows(GetDefaultRows());
    UnbindColumns(true);
    StoreCurrentCell(1, 1);
    UpdateEditor();
    Invalidate();
}

// ---- link activation -------------------------------------------------------------------------------------

void TgdCustomDBGrid::LinkActiveChanged(bool active)
{
    // Only an activation is put off during binding; a deactivation passes, and SetDataSource
    // compares the states again when it is done.
    if (binding_ && active)
        return;
    // Repeated reports of one state end here, which lets SetDataSource end the old binding without
    // asking whether it was open.
    if (active == linkActive_)
        return;
    if (!sourceActive_ && !CanUseDatasetType(datasetType_))
        SetDatasetType(dstStandard);
    // Only the outermost call sets the updating flag and clears it again; a nested call leaves the
    // flag to its caller.
    const bool updating = !IsUpdating();
    if (updating)
        SetUpdating(true);
    // A destructor clears the flag, so it is also cleared when opening the source or an event
    // handler throws.
    struct Finish {
        TgdCustomDBGrid* grid;
        bool updating;
        ~Finish()
        {
            if (updating)
                grid->SetUpdating(false);
        }
    } finish{this, updating};
    {
        TDropDownFitLockScope fitLock(this);
        TgdDrawLockScope drawLock(this);
        ClearCellElementCache();
        ResetRecordState();
        GetCurrentCell()->ClearBufferedValue();
        HideEditorNow();
        // linkActive_ still holds the old state here, so this is the opening case: the row number
        // of the unbound or closed grid names no record and is dropped.
        if (!linkActive_)
            StoreCurrentCell(GetCurrentDisplayCol(), 0);
        linkActive_ = active;
        // Records of the dataset when it opens again may carry the bookmarks of others; the
        // application's record ids keep naming the same records.
        if (!active && !UsesRecordIds())
            DropRecordKeyedProps();
        // The two branches run in opposite order. Opening makes the columns and field adapters
        // before the source reads records; closing stops the source before those columns and
        // adapters are replaced.
        if (active) {
            RebuildColumns(true, true, true);
            gridData_->SetActive(true);
            // The source may stay closed although the link is active, so its own answer is kept,
            // and the steps below test sourceActive_ rather than the link.
            sourceActive_ = gridData_->GetActive();
            if (sourceActive_ && !isStandard_)
                engineSource_->First();
            SyncRowCount(true);
        } else {
            gridData_->SetActive(false);
            sourceActive_ = false;
            SyncRowCount(true);
            RebuildColumns(true, true, true);
        }
        UpdateEditor();
        // With records the grid moves to the dataset's current one. Without, it stands on row 1,
        // or on 0 when there are no rows.
        if (sourceActive_)
            SyncCurrentRecord(CurrentColForSync(), GetDataset()->GetBookmark(), false, false);
        else
            StoreCurrentCell(GetCurrentDisplayCol(), GetRows() < 1 ? 0 : 1);
        UpdateExactRowCount(true);
        ApplyPropCollections(true);
    }
    // The events and updates from here on run after the fit and draw locks are gone, with the new
    // columns, rows and current cell in place. The updating flag is still set and is cleared on
    // return.
    FireFieldLayoutChange();
    UpdateScrollBars();
    ReportCellChanged();
    SelectCurrentRow(true);
    FireSelectionChanged(false);
    UpdateTopLeft(false);
    UpdateGridStatus();
}

// ---- columns from the fields ---------------------------------------------------------------------------------

TgdDBCol* TgdCustomDBGrid::DBColAt(Integer dataCol)
{
    // Data columns count from 1. Callers get nil for a number out of range and for a column that
    // is not a data column.
    if (dataCol < 1 || dataCol > GetCols())
        return nullptr;
    return dynamic_cast<TgdDBCol*>(GetGridCols().GetCol(dataCol));
}

void TgdCustomDBGrid::BuildFieldMap()
{
    TDataSet* ds = GetDataset();
    if (!ds)
        return;
    // Customized columns are mapped by name, one entry for each column even if its name is empty,
    // so entry i - 1 belongs to data column i. Otherwise the map lists the dataset's fields in
    // their own order.
    if (fieldState_ == fsCustomized) {
        dataLink_->SetSparseFields(true);
        for (Integer dataCol = 1; dataCol <= GetCols(); ++dataCol)
            dataLink_->AddFieldMapping(DBColAt(dataCol)->GetFieldName(), nullptr);
    } else {
        dataLink_->SetSparseFields(false);
        for (Integer i = 0; i < ds->GetFieldCount(); ++i)
            dataLink_->AddFieldMapping(String(), ds->GetFields()->GetField(i));
    }
}

void TgdCustomDBGrid::UnbindColumns(bool clearNames)
{
    for (Integer dataCol = 1; dataCol <= GetCols(); ++dataCol)
        if (TgdDBCol* col = DBColAt(dataCol))
            col->UnbindField(clearNames);
}

// With refill the columns are bound to the dataset's fields, without it they are left unbound.
// resetBindings also drops the columns of a default grid, so their settings are lost; reList only
// makes the field adapters anew. Opening and closing pass all three as true, while a change of
// fields passes true, false, true so that surviving columns stay. Does nothing on an unbound grid.
void TgdCustomDBGrid::RebuildColumns(bool refill, bool resetBindings, bool reList)
{
    // Adding and deleting columns below can lead back here; the nested call is ignored and the
    // outer one finishes the job.
    if (!dataBound_ || rebuildingColumns_)
        return;
    TgdFlagScope rebuilding(rebuildingColumns_);
    TgdDrawLockScope drawLock(this);
    TDataSet* ds = GetDataset();
    const bool active = LinkIsActive();
    dataLink_->ClearFieldMapping();
    if (active)
        BuildFieldMap();
    // Columns are unbound before their adapters are replaced. The names are kept, because the
    // steps below find each column's field by its name.
    if (resetBindings || reList) {
        UnbindColumns(false);
        fieldList_->Rebuild();
    }
    if (fieldState_ == fsCustomized) {
        // A closed dataset with default fields has no field objects yet, as they are made on
        // opening. One with persistent fields has them even while closed, so designed columns can
        // be bound then too.
        if (!refill || !ds || (!active && ds->GetDefaultFields())) {
            UnbindColumns(true);
        } else {
            // Designed columns are bound by name; none is added or removed.
            for (Integer dataCol = 1; dataCol <= GetCols(); ++dataCol) {
                TgdDBCol* col = DBColAt(dataCol);
                col->UnbindField(false);
                if (!col->GetFieldName().empty())
                    if (TField* field = ds->FindField(col->GetFieldName())) {
                        col->BindField(field);
                        col->ApplyFieldDefaults();
                    }
            }
        }
    } else {
        if (resetBindings || !refill || !active) {
            SetCols(0);
        } else {
            // Columns of fields that still exist stay; the others go.
            for (Integer dataCol = 1; dataCol <= GetCols();) {
                TgdDBCol* col = DBColAt(dataCol);
                TField* field = col->GetFieldName().empty() ? nullptr : ds->FindField(col->GetFieldName());
                if (field) {
                    col->UnbindField(false);
                    col->BindField(field);
                    ++dataCol;
                } else {
                    // dataCol is not advanced after a deletion, because the next column moves into
                    // the gap. With A, B, C and B's field gone, column 2 is deleted, C becomes
                    // column 2 and is tested next.
                    DeleteColRange(dataCol, dataCol);
                }
            }
        }
        if (refill && active) {
            const Integer mapped = dataLink_->GetFieldCount();
            const bool hadCols = GetCols() > 0;
            // With no columns left, all are made at once and column i takes field i. Otherwise the
            // fields are matched one by one against the columns that stayed.
            if (!hadCols)
                SetCols(mapped);
            for (Integer i = 1; i <= mapped; ++i) {
                TField* field = dataLink_->GetMappedField(i - 1);
                TgdDBCol* existing = nullptr;
                for (Integer dataCol = 1; hadCols && dataCol <= GetCols() && !existing; ++dataCol)
                    if (DBColAt(dataCol)->GetField() == field)
                        existing = DBColAt(dataCol);
                if (existing) {
                    existing->ApplyDefaultLayout();
                    continue;
                }
                TgdDBCol* col = nullptr;
                // A new column is inserted at position i but gets the last data column number.
                // With fields A, B, C and columns A, C, field B goes to position 2 as data column
                // 3, while C stays data column 2.
                if (!hadCols)
                    col = DBColAt(i);
                else if (AddColAt(i))
                    col = DBColAt(GetCols());
                if (!col)
                    continue;
                col->BindField(field);
                col->ApplyFieldDefaults();
                // The insertion is reported only once the column has its field and defaults;
                // columns that were merely kept are not reported.
                DoInsertCol(col->GetDataCol(), false);
            }
        }
        // A closed grid shows the default number of empty columns, but an open dataset without
        // fields leaves the grid with none.
        if (GetCols() == 0 && (!refill || !active))
            SetCols(GetDefaultCols());
    }
    Invalidate();
}

void TgdCustomDBGrid::AddFieldColumn(Integer position, const String& fieldName)
{
    // One past the last position appends: with 3 columns, 1 to 4 are accepted. Other positions, or
    // a refused insertion, add nothing.
    if (position < 1 || position > GetCols() + 1 || !AddColAt(position))
        return;
    // The new column has the last data column number wherever it is shown.
    TgdDBCol* col = DBColAt(GetCols());
    col->SetFieldName(fieldName);
    if (TDataSet* ds = GetDataset()) {
        // A name the dataset does not know leaves the column without a field, but the column keeps
        // its name.
        col->BindField(fieldName.empty() ? nullptr : ds->FindField(fieldName));
        col->ApplyFieldDefaults();
    }
    DoInsertCol(col->GetDataCol(), false);
}

TgdDBField* TgdCustomDBGrid::FindFieldAdapter(const Variant& index)
{
    // A text is taken as a field name, anything else as a number counted from 1, so 1 gives
    // Item(0). Numbers outside the list give nil.
    if (VarIsStr(index))
        return fieldList_->FindByName(index.AsString());
    const Integer i = index.AsInteger();
    return i >= 1 && i <= fieldList_->Count() ? fieldList_->Item(i - 1) : nullptr;
}

// ---- rows ----------------------------------------------------------------------------------------------------

void TgdCustomDBGrid::SyncRowCount(bool refresh)
{
    if (!dataBound_)
        return;
    // The grid has as many rows as the source buffers, which can differ from the record count that
    // GetDBRows reports. While the source is closed it shows the default number of rows.
    const Integer rows = sourceActive_ ? gridData_->GetBufferRecordCount() : GetDefaultRows();
    if (rows != GetRows()) {
        // The rows follow the records: a current cell moved by the new count does not
        // move the dataset.
        TgdGridCounterScope following(this, &TgdCustomDBGrid::SetFollowingDataSet);
        TgdBaseGrid::SetRows(rows);
    }
    // The scroll bars are updated even when the row count is unchanged, since the position or the
    // total may have moved.
    if (refresh)
        UpdateScrollBars();
}

Integer TgdCustomDBGrid::GetDBRows()
{
    // A grid being written gives its own row count, so that neither a record count nor the
    // designer's -1 ends up in the stream.
    if (!dataBound_ || GetComponentState().Contains(csWriting))
        return GetRows();
    if (GetComponentState().Contains(csDesigning))
        return -1;
    return sourceActive_ ? gridData_->GetRecordCount() : 0;
}

void TgdCustomDBGrid::SetDBRows(Integer value)
{
    // The rows of a bound grid follow its records, so a count set by the application is ignored;
    // one read from a stream is let through.
    if (!dataBound_ || GetComponentState().Contains(csReading))
        SetRows(value);
}

void TgdCustomDBGrid::DeleteRows(Integer from, Integer to)
{
    // Rows of a bound grid are records and are not removed by deleting grid rows.
    if (!dataBound_)
        TgdBaseGrid::DeleteRows(from, to);
}

TgdCellSelectMode TgdCustomDBGrid::GetCellSelectMode() const
{
    // A bound grid answers cmNone while the base keeps the mode set earlier, which shows again
    // after unbinding.
    return dataBound_ ? cmNone : TgdBaseGrid::GetCellSelectMode();
}

void TgdCustomDBGrid::SetCellSelectMode(TgdCellSelectMode value)
{
    if (!dataBound_ || value == cmNone)
        TgdBaseGrid::SetCellSelectMode(value);
}

void TgdCustomDBGrid::SetStoreData(bool value)
{
    // Switching storage off always goes through; switching it on is refused while bound, as the
    // values belong to the dataset.
    if (!value || !dataBound_)
        TgdBaseGrid::SetStoreData(value);
}

Integer TgdCustomDBGrid::VisibleRecordCount()
{
    if (!HandleAllocated())
        return 0;
    const Integer rowHeight = GetDefaultRowHeight();
    if (rowHeight <= 0)
        return 0;
    Integer fixedHeight = 0;
    for (Integer row = 0; row < GetFixedRows(); ++row)
        fixedHeight += GetRowHeights(row);
    // The engine window also reads the record of a partly visible last row.
    if (!isStandard_)
        return IntMax((GetClientHeight() - fixedHeight + rowHeight - 1) / rowHeight, 1);
    // Rounds down to whole rows, with one grid line added because the last row's bottom line may
    // be cut off. With a client height of 210, fixed rows of 20, rows of 20 and a line of 1 this
    // gives 191 / 20 = 9, where the engine formula gives 209 / 20 = 10. The result is at least 1,
    // even in a tiny window.
    const Integer line = GetHorzLineWidth();
    return IntMax((GetClientHeight() + line - fixedHeight) / rowHeight, 1);
}

// ---- record ids --------------------------------------------------------------------------------------------

bool TgdCustomDBGrid::UsesRecordIds() const { return dataBound_ && useRecordIds_ && bool(OnGetRecordID); }

void TgdCustomDBGrid::SetUseRecordIds(bool value)
{
    // What counts is whether ids are really in use, which also needs a binding and a handler.
    // Setting the flag without a handler resets nothing; assigning the handler afterwards does.
    const bool before = UsesRecordIds();
    useRecordIds_ = value;
    if (UsesRecordIds() != before)
        ResetRecordKeyedProps();
}

void TgdCustomDBGrid::SetOnGetRecordID(const TgdDBGetRecordIDEvent& value)
{
    const bool before = UsesRecordIds();
    OnGetRecordID = value;
    if (UsesRecordIds() != before)
        ResetRecordKeyedProps();
}

void TgdCustomDBGrid::ResetRecordKeyedProps()
{
    // The keys of the rows changed meaning: what was kept and cached for them goes.
    DropRecordKeyedProps();
    ClearRecordCaches();
    gridData_->RefreshRows(1, false);
    Invalidate();
    ResetEditor(false);
}

void TgdCustomDBGrid::FireGetRecordID(const Variant& dataRow, Variant& recordId)
{
    // Cleared first, so the caller gets an empty id when ids are not in use or the handler sets
    // none.
    recordId = Variant();
    if (UsesRecordIds()) {
        // The handler gets a copy, so it cannot change the caller's row.
        Variant row = dataRow;
        OnGetRecordID(this, row, recordId);
    }
}

Integer TgdCustomDBGrid::CompareRecordIds(const Variant& a, const Variant& b)
{
    // -2 stands for no answer. If the event leaves it so, the values themselves are compared.
    Integer result = -2;
    String failure;
    try {
        FireCompareRecordID(a, b, result);
        if (result == -2)
            result = CompareVariants(a, b);
    } catch (const EInvalidGridOperation&) {
        // An EInvalidGridOperation passes unchanged; another exception is raised again below as a
        // grid error with the same message.
        throw;
    } catch (const Exception& e) {
        failure = e.Message();
    }
    if (!failure.empty())
        GridError(failure);
    return result;
}

Variant TgdCustomDBGrid::GetRecordIdOfDataRow(const Variant& bookmark)
{
    if (!dataBound_ || !sourceActive_ || !UsesRecordIds())
        return Variant();
    const String b = bookmark.AsString();
    // An empty bookmark names no record and gets the special "no record" id, which differs from
    // the empty Variant returned when ids are not in use.
    if (b.empty())
        return NoRecordId();
    TgdDrawLockScope drawLock(this);
    return gridData_->GetRecordIdOf(b, gridData_->FindBookmarkRow(b));
}

bool TgdCustomDBGrid::CheckDataRow(const Variant& dataRow)
{
    // With record ids a row may be named by any kind of value; without them only a bookmark, which
    // is a string, will do.
    if (!UsesRecordIds() && !VarIsStr(dataRow))
        GridError("Invalid bookmark value");
    return true;
}

bool TgdCustomDBGrid::CheckBookmark(const Variant& dataRow)
{
    if (!VarIsStr(dataRow))
        GridError("Invalid bookmark value");
    return true;
}

bool TgdCustomDBGrid::IsReadOnlyDataset() { return LinkIsActive() && !GetDataset()->CanModify(); }

Integer TgdCustomDBGrid::CompareBookmarks(const String& a, const String& b)
{
    // Without an open source there is nothing to compare against, and -2 says so, as it does for
    // record ids.
    if (!dataBound_ || !sourceActive_)
        return -2;
    return gridData_->CompareBookmarks(a, b);
}

Integer TgdCustomDBGrid::ComparePositions(const TgdBkmPos& a, const TgdBkmPos& b)
{
    if (!dataBound_ || !sourceActive_)
        return -2;
    return gridData_->ComparePositions(a, b);
}

Variant TgdCustomDBGrid::RecordOfDataRow(const Variant& dataRow)
{
    return UsesRecordIds() ? GetRecordIdOfDataRow(dataRow) : dataRow;
}

Variant TgdCustomDBGrid::GetDataRowOf(Integer row) { return sourceActive_ ? gridData_->GetDataRow(row) : Variant(); }

String TgdCustomDBGrid::GetBookmarkOfRow(Integer row) { return sourceActive_ ? gridData_->GetBookmark(row) : String(); }

// ---- the record source switch ---------------------------------------------------------------------------------

bool TgdCustomDBGrid::CanUseDatasetType(TgdDatasetType value) const
{
    // Without a dataset any type is accepted; SetDataSource and LinkActiveChanged check again once
    // there is one and fall back to the standard source if it does not fit.
    return value == dstStandard || !GetDataset() || dynamic_cast<TEngineDataSet*>(GetDataset());
}

void TgdCustomDBGrid::UpdateExactRowCount(bool refresh)
{
    // Counting is left to the engine source and done only on request; the rows are synced
    // afterwards because the count can change them.
    if (sourceActive_ && exactRowCount_ && !isStandard_) {
        engineSource_->GetExactRecordCount(true);
        SyncRowCount(refresh);
    }
}

void TgdCustomDBGrid::SetDatasetType(TgdDatasetType value)
{
    // A type the dataset cannot serve is ignored without an error and the old one stays.
    if (value == datasetType_ || !CanUseDatasetType(value))
        return;
    TgdGridData* old = gridData_;
    datasetType_ = value;
    isStandard_ = value == dstStandard;
    gridData_ = isStandard_ ? static_cast<TgdGridData*>(standardSource_.get()) : engineSource_.get();
    if (LinkIsActive()) {
        // The old source is closed before the new one opens, so the two are not active on the same
        // dataset together.
        old->SetActive(false);
        gridData_->SetActive(true);
        sourceActive_ = gridData_->GetActive();
        if (sourceActive_ && !isStandard_)
            engineSource_->First();
        SyncRowCount(true);
        HideEditorNow();
        // The record that was current before the switch is made current again by its bookmark,
        // since the new source begins at a position of its own.
        SyncCurrentRecord(CurrentColForSync(), currentBookmark_, false, false);
        UpdateEditor();
        reportedBookmark_.clear();
        UpdateExactRowCount(true);
        Invalidate();
    }
    CheckGridModeForSource();
    // Keeps the rule from the other side of SetBookmarkType: non-ordered bookmarks force the
    // standard source, and choosing the engine source gives them up.
    if (datasetType_ == dstBDE && bookmarkType_ == bmtNonOrdered) {
        bookmarkType_ = bmtDefault;
        // Ordered bookmarks select records by range again when ranges are asked for.
        selection_->SetRangeMode(recordSelection_ == rseBookmarkRange);
    }
}

TgdRecordSelection TgdCustomDBGrid::GetRecordSelection() const
{
    // Answers the mode in effect. A wish for ranges stays in recordSelection_ while non-ordered
    // bookmarks prevent it, and this reports a set meanwhile.
    return selection_->GetRangeMode() ? recordSelection_ : rseBookmarkSet;
}

void TgdCustomDBGrid::SetRecordSelection(TgdRecordSelection value)
{
    if (value == GetRecordSelection())
        return;
    recordSelection_ = value;
    // Ranges need bookmarks that can be put in order, so both conditions must hold.
    selection_->SetRangeMode(bookmarkType_ == bmtDefault && value == rseBookmarkRange);
    SelectCurrentRow(true);
    FireSelectionChanged(false);
    UpdateGridStatus();
}

void TgdCustomDBGrid::SetBookmarkType(TgdBookmarkType value)
{
    if (value == bookmarkType_)
        return;
    bookmarkType_ = value;
    // recordSelection_ is left alone, so ranges come back when the bookmarks are ordered again.
    selection_->SetRangeMode(value == bmtDefault && recordSelection_ == rseBookmarkRange);
    if (value == bmtNonOrdered)
        SetDatasetType(dstStandard);
    SelectCurrentRow(true);
    FireSelectionChanged(false);
    UpdateGridStatus();
}

// ---- assignment, notifications and streaming ---------------------------------------------------------------

void TgdCustomDBGrid::Assign(TPersistent* Source)
{
    auto* source = dynamic_cast<TgdCustomDBGrid*>(Source);
    if (!source)
        GridError(Format("Cannot assign %s to %s",
                         {Source ? String(Source->ClassName()) : String("nil"), String(ClassName())}));
    AssignProperties(source, AllPropKinds(), false);
    // Binding dropped any record-keyed settings: those of the source's records come now.
    AssignRecordKeyedProps(*source);
    // The same records are selected when both grids show the same dataset.
    if (dataBound_ && source->GetDataSource() == dataSource_ && selection_->Assign(*source->selection_))
        FireSelectionChanged(false);
}

void TgdCustomDBGrid::AssignGridProperties(TgdBaseGrid* source, const String& excluded)
{
    TgdBaseGrid::AssignGridProperties(source, excluded);
    // A hidden grid of defaults or for writing part of a layout neither gives nor takes a
    // binding: a grid reset by a layout stays on its records.
    auto* from = dynamic_cast<TgdCustomDBGrid*>(source);
    if (!from || from->IsScratchGrid() || IsScratchGrid() || assigningUnbound_ || NameExcluded(excluded, "datasource"))
        return;
    // The other grid's auto lookup source is not shared; this grid is left unbound instead.
    TDataSource* theirs = from->GetDataSource();
    SetDataSource(theirs && theirs == from->GetAutoLookupSource() ? nullptr : theirs);
}

void TgdCustomDBGrid::Notification(TComponent* AComponent, TOperation Operation)
{
    TgdBaseGrid::Notification(AComponent, Operation);
    // Notifications can arrive while the base class is being built or torn down, when there is no
    // link to act on.
    if (!dataLink_)
        return;
    if (Operation == opRemove) {
        if (AComponent == dataSource_) {
            SetDataSource(nullptr);
            return;
        }
        if (auto* field = dynamic_cast<TField*>(AComponent)) {
            bool bound = false;
            for (Integer dataCol = 1; dataCol <= GetCols(); ++dataCol)
                if (TgdDBCol* col = DBColAt(dataCol); col && col->GetField() == field) {
                    // Every column showing the field is unbound before the rebuild, so nothing
                    // there reaches into a field that is going away.
                    col->UnbindField(true);
                    bound = true;
                }
            if (bound) {
                RebuildColumns(true, false, true);
                FireFieldLayoutChange();
            } else if (fieldList_->IndexOfField(field) >= 0) {
                // No column shows it; the field list lets go of it all the same.
                fieldList_->Rebuild();
            }
        }
    } else if (!GetComponentState().Contains(csLoading) && GetDataset() && dynamic_cast<TField*>(AComponent)) {
        // A field of another dataset also lands here, but the rebuild reads only the fields of
        // this grid's dataset.
        RebuildColumns(true, false, true);
        FireFieldLayoutChange();
    }
}

void TgdCustomDBGrid::DefineProperties(TFiler* Filer)
{
    // Defined first and always written, so a reader knows whether the row and cell settings that
    // follow are keyed by record.
    Filer->DefineProperty(
        "DataBound", [this](TReader* reader) { ReadDataBound(reader); },
        [this](TWriter* writer) { WriteDataBound(writer); }, true);
    // The column count is written only for customized columns of an inherited form, where it can
    // differ from the ancestor's.
    const bool colCount = CanStreamProps() && fieldState_ == fsCustomized && Filer->GetAncestor() != nullptr;
    Filer->DefineProperty(
        "ColPropCount", [this](TReader* reader) { ReadColPropCount(reader); },
        [this](TWriter* writer) { WriteColPropCount(writer); }, colCount);
    DefineRecordPropReaders(Filer);
    TgdBaseGrid::DefineProperties(Filer);
}

bool TgdCustomDBGrid::PrepareColProperties(TPersistent* ancestor)
{
    // An unbound grid's columns are its own settings whatever its field state: kept.
    if (dataBound_ && fieldState_ == fsDefault)
        return false;
    auto* inherited = dynamic_cast<TgdCustomDBGrid*>(ancestor);
    // An ancestor with another field state has no comparable columns, so these are written in full
    // instead of as differences.
    if (fieldState_ == fsCustomized && inherited && inherited->fieldState_ != fieldState_)
        return TgdBaseGrid::PrepareColProperties(nullptr);
    return TgdBaseGrid::PrepareColProperties(ancestor);
}

void TgdCustomDBGrid::ReadDataBound(TReader* reader)
{
    // A bound layout keys its row and cell settings by record; a stream of an unbound
    // grid unbinds a bound one (unless it is read as part of a bound layout).
    if (reader->ReadBoolean()) {
        loadingBoundLayout_ = boundLayoutStarted_ = true;
    } else if (dataBound_ && !loadingBoundLayout_) {
        SetDataSource(nullptr);
    }
}

void TgdCustomDBGrid::WriteDataBound(TWriter* writer) { writer->WriteBoolean(dataBound_); }

// Sets the number of columns before the base class's properties, defined later, are read.
void TgdCustomDBGrid::ReadColPropCount(TReader* reader) { SetCols(reader->ReadInteger()); }

void TgdCustomDBGrid::WriteColPropCount(TWriter* writer) { writer->WriteInteger(GetCols()); }

// The bound grid follows its dataset: the current record kept in step with the dataset,
// the reactions to the data link's notifications, and the window messages whose work
// depends on records.
#include "dbgrid/GDDBGrid.h"
#include "dbgrid/GDDBGridImpl.h"

#include "grid/base/GDCurrentCell.h"
#include "grid/base/GDDefLinks.h"
#include "grid/base/GDStorage.h"
#include "grid/control/GDGridImpl.h"

#include "platform/core/Format.h"
#include "platform/data/Fields.h"
#include "platform/gfx/Bitmap.h"
#include "platform/ui/Messages.h"

namespace {

constexpr Integer MaxRecordChecks = 5;

}  // namespace

// ---- the current record ---------------------------------------------------------------------------------

void TgdCustomDBGrid::SyncCurrentRecord(Integer displayCol, const String& bookmark, bool noDrawLock, bool quiet)
{
    if (!CanSyncPosition())
        return;
    TgdGridCounterScope sync(this, &TgdCustomDBGrid::LockPositionSync);
    if (noDrawLock) {
        MoveToBookmark(displayCol, bookmark, quiet);
    } else {
        TgdDrawLockScope drawLock(this);
        MoveToBookmark(displayCol, bookmark, quiet);
    }
}

void TgdCustomDBGrid::MoveToBookmark(Integer displayCol, const String& bookmark, bool quiet)
{
    TgdGridCounterScope check(this, &TgdCustomDBGrid::LockRecordCheck, !quiet);
    const Integer row = gridData_->FindBookmarkRow(bookmark);
    if (displayCol != GetCurrentDisplayCol())
        GetCurrentCell()->ClearBufferedValue();
    const Integer oldRow = GetCurrentDataRow();
    // The focus mark is painted with the current cell: the cell left is drawn anew without
    // it and the cell reached with it.
    const bool moves = row != oldRow || displayCol != GetCurrentDisplayCol();
    if (moves)
        HideFocus(false);
    if (row == oldRow) {
        if (displayCol != GetCurrentDisplayCol())
            StoreCurrentCell(displayCol, GetCurrentDisplayRow());
        SetCurrentBookmark(bookmark);
    } else {
        RefreshRowBar(GetCurrentDisplayRow());
        StoreCurrentCell(displayCol, row);
        SetCurrentBookmark(bookmark);
        DrawRowIndicator(row);
    }
    if (moves)
        ShowFocus(false);
    ReportCellChanged();
}

void TgdCustomDBGrid::SetCurrentBookmark(const String& bookmark)
{
    if (CompareBookmarks(bookmark, currentBookmark_) == 0)
        return;
    GetCurrentCell()->ClearBufferedValue();
    ResetEditorShown();
    currentBookmark_ = bookmark;
    // With no records selected, or being selected, the next range click is anchored at the
    // current record again.
    if (!selection_->HasSelection() && GetMouseStatus() != msRowSelect)
        selectBaseBookmark_.clear();
    if (CanCheckRecord())
        VerifyCurrentRecord();
}

void TgdCustomDBGrid::SetCurrentPosition(Integer displayCol, Integer displayRow, bool flag, bool insertFlag)
{
    if (!dataBound_)
        return TgdBaseGrid::SetCurrentPosition(displayCol, displayRow, flag, insertFlag);
    const Integer oldCol = GetCurrentDataCol(), oldRow = GetCurrentDataRow();
    // The insert row stays the insert row when the current cell moves onto it: it stands
    // for the record past the window's records, and only the record appended for it makes
    // it that record's row (the data link's editing reaction).
    StoreCurrentCell(displayCol, displayRow);
    if (GetCurrentDataCol() != oldCol || GetCurrentDataRow() != oldRow) {
        GetCurrentCell()->ClearBufferedValue();
        SetEditorSelectMode(0);
        ResetEditorShown();
    }
    // Moves the grid makes while it follows the dataset leave the dataset alone.
    if (!IsFollowingDataSet() && GetCurrentDataRow() != oldRow)
        MoveToDataRow(oldRow, GetCurrentDataRow());
}

bool TgdCustomDBGrid::CanMoveTo(Integer displayCol, Integer displayRow)
{
    const bool can = TgdBaseGrid::CanMoveTo(displayCol, displayRow);
    if (!can || !dataBound_)
        return can;
    if (!sourceActive_)
        return GetComponentState().Contains(csDesigning);
    // The insert row leads to a new record, which a read-only dataset does not take.
    return !IsInsertRow(displayRow) || !IsReadOnlyDataset();
}

void TgdCustomDBGrid::MoveToDataRow(Integer oldRow, Integer newRow)
{
    if (!sourceActive_) {
        // Without records only a designer moves between the rows.
        if (GetComponentState().Contains(csDesigning))
            UpdateInsertRow(false);
        else
            StoreCurrentCell(GetCurrentDisplayCol(), 0);
        return;
    }
    if (newRow > gridData_->GetBufferRecordCount()) {
        // The insert row: a record is appended for it where the dataset takes one; where it
        // does not, the current cell goes back to the record it came from.
        if (!AppendIfAllowed() && oldRow >= 1 && oldRow <= gridData_->GetBufferRecordCount())
            StoreCurrentCell(GetCurrentDisplayCol(), DisplayRowOf(oldRow));
        return;
    }
    const String bookmark = gridData_->GetBookmark(newRow);
    // The engine window does not move with the dataset: the dataset is sent to the record.
    if (oldRow != newRow && isStandard_) {
        try {
            TgdGridCounterScope quiet(this, &TgdCustomDBGrid::SetQuietRowChange);
            if (oldRow > 0)
                GetDataset()->MoveBy(newRow - oldRow);
            else
                GetDataset()->SetBookmark(bookmark);
        } catch (const Exception&) {
            // The dataset stayed where it was: the records selected around the move are
            // given up with it.
            ResetRowProps({piSelected});
            Invalidate();
            return;
        }
    }
    SetCurrentBookmark(bookmark);
}

void TgdCustomDBGrid::VerifyCurrentRecord()
{
    TDataSet* ds = GetDataset();
    if (!LinkIsActive() || !ds || IsResyncing())
        return;
    TgdGridCounterScope resync(this, &TgdCustomDBGrid::SetResyncing);
    auto adoptDataset = [&] { MoveToBookmark(CurrentColForSync(), ds->GetBookmark(), false); };
    for (Integer attempt = 1; attempt <= MaxRecordChecks; ++attempt) {
        if (CompareBookmarks(ds->GetBookmark(), currentBookmark_) == 0)
            return;
        if (attempt == MaxRecordChecks) {
            // The dataset will not come: the grid gives up its selected records and takes
            // the dataset's record.
            ResetRowProps({piSelected});
            adoptDataset();
            Invalidate();
            return;
        }
        try {
            ds->SetBookmark(currentBookmark_);
        } catch (const Exception&) {
            standardSource_->ClearCaches(0, 0);
            SyncRowCount(false);
            Invalidate();
            const Integer rows = GetRows();
            const Integer current = GetCurrentDataRow();
            if (gridData_->GetBufferRecordCount() == 0) {
                adoptDataset();
                return;
            }
            if (current > 0 && current < rows) {
                // Try the record now shown on the current row.
                currentBookmark_ = gridData_->GetBookmark(current);
            } else if (current > rows && rows > 0) {
                MoveToBookmark(CurrentColForSync(), gridData_->GetBookmark(rows), false);
                return;
            } else {
                adoptDataset();
                return;
            }
        }
    }
}

Variant TgdCustomDBGrid::GetCurrentDataRowVariant()
{
    if (!dataBound_)
        return Variant(GetCurrentDataRow());
    if (!UsesRecordIds())
        return Variant(currentBookmark_);
    const Integer row = GetCurrentDataRow();
    if (row > 0 && sourceActive_)
        return gridData_->GetRecordId(row);
    return GetRecordIdOfDataRow(Variant(currentBookmark_));
}

Variant TgdCustomDBGrid::GetCurrentDataRowKey()
{
    return dataBound_ ? Variant(currentBookmark_) : Variant(GetCurrentDataRow());
}

void TgdCustomDBGrid::SetCurrentDataRow(const Variant& dataRow)
{
    if (!dataBound_) {
        TgdBaseGrid::SetCurrentDataRow(dataRow.AsInteger());
        return;
    }
    if (!sourceActive_)
        return;
    CheckBookmark(dataRow);
    const String bookmark = dataRow.AsString();
    if (CompareBookmarks(bookmark, currentBookmark_) == 0)
        return;
    HideEditorNow();
    TDataSet* ds = GetDataset();
    const Integer row = gridData_->FindBookmarkRow(bookmark);
    if (!isStandard_) {
        // The record is shown (on the top row when it is outside the window) and the
        // dataset sent there.
        if (row == 0) {
            gridData_->SetTopBookmark(bookmark);
            Invalidate();
        }
        GotoRecordRow(0, CurrentColForSync(), bookmark, true);
    } else if (row == 0) {
        ds->SetBookmark(bookmark);
    } else {
        ds->MoveBy(row - GetCurrentDataRow());
    }
    UpdateEditor();
    SelectCurrentRow(false);
    FireSelectionChanged(false);
}

Variant TgdCustomDBGrid::GetTopRowBookmarkVariant()
{
    if (!dataBound_)
        return Variant(GetTopRow());
    if (!sourceActive_)
        return Variant();
    return Variant(GetTopRowBookmark());
}

String TgdCustomDBGrid::GetTopRowBookmark() { return sourceActive_ ? gridData_->GetBookmark(GetTopRow()) : String(); }

void TgdCustomDBGrid::SetTopDataRow(const Variant& dataRow)
{
    if (!dataBound_ || !sourceActive_)
        return;
    if (dataRow.AsString() == GetTopRowBookmark())
        return;
    MakeTopDataRow(dataRow);
    UpdateTopLeft(false);
}

// ---- the window follows the client area ------------------------------------------------------------------

void TgdCustomDBGrid::ResizeRecordBuffer()
{
    HideEditorNow();
    bool grew = false;
    if (gridData_->SetBufferRows(VisibleRecordCount(), grew)) {
        FillRowsToTop();
        KeepCurrentRecordInWindow();
        SyncCurrentRecord(CurrentColForSync(), isStandard_ ? GetDataset()->GetBookmark() : currentBookmark_, false,
                          false);
    }
    UpdateEditor();
    if (grew)
        Invalidate();
}

void TgdCustomDBGrid::KeepCurrentRecordInWindow()
{
    // The engine window shrinks from below: a current record that fell out of it heads the
    // window again.
    if (!isStandard_ && !currentBookmark_.empty() && gridData_->FindBookmarkRow(currentBookmark_) == 0) {
        gridData_->SetTopBookmark(currentBookmark_);
        SyncRowCount(true);
        Invalidate();
    }
}

void TgdCustomDBGrid::UpdateRecordBuffer()
{
    if (updatingBuffer_ || !sourceActive_)
        return;
    TgdFlagScope updating(updatingBuffer_);
    bool grew = false;
    if (gridData_->SetBufferRows(VisibleRecordCount(), grew)) {
        // The rows are laid out for the new window first: the current record is then found
        // on its row (a window grown at the end of the data holds it lower down).
        FillRowsToTop();
        KeepCurrentRecordInWindow();
        SyncCurrentRecord(CurrentColForSync(), isStandard_ ? GetDataset()->GetBookmark() : currentBookmark_, false,
                          false);
        if (grew)
            Invalidate();
    }
}

void TgdCustomDBGrid::RowHeightsChanged()
{
    TgdBaseGrid::RowHeightsChanged();
    if (dataBound_ && HandleAllocated() && gridData_->GetActive() &&
        VisibleRecordCount() != (isStandard_ ? dataLink_->GetBufferCount() : engineSource_->GetSlotCapacity()))
        UpdateRecordBuffer();
}

void TgdCustomDBGrid::FillRowsToTop()
{
    SyncRowCount(true);
    gridData_->SetEof(false);
    // The window holds the rows in view: its first record belongs on the first row.
    if (GetTopRow() != GetFixedRows()) {
        TgdDrawLockScope drawLock(this);
        MoveTopLeft(GetLeftCol(), GetFixedRows());
    }
}


// ---- reactions to the data link ------------------------------------------------------------------------------

void TgdCustomDBGrid::LinkCheckBrowseMode() { browseModeChecked_ = true; }

void TgdCustomDBGrid::LinkDataSetScrolled(Integer distance)
{
    if (isStandard_)
        standardSource_->ShiftCaches(distance);
    gridData_->ClearRowCache(0, 0, true);
    // While a list over the grid's own records is open, the moves are the list's: the grid
    // keeps its record and gets it back when the list closes.
    if (IsQuietRowChange() || IsResyncing() || !sourceActive_ || comboReturn_)
        return;
    if (!isStandard_) {
        TgdGridCounterScope check(this, &TgdCustomDBGrid::LockRecordCheck);
        EngineFollowDataset(distance);
        rowEditPending_ = false;
        return;
    }
    TgdGridCounterScope check(this, &TgdCustomDBGrid::LockRecordCheck);
    const String bookmark = GetDataset()->GetBookmark();
    rowEditPending_ = false;
    if (gridData_->GetCurrentRow() == 0) {
        {
            TgdGridCounterScope following(this, &TgdCustomDBGrid::SetFollowingDataSet);
            SyncCurrentRecord(CurrentColForSync(), bookmark, true, false);
        }
        UpdateEditor();
        UpdateScrollBars();
        ReportCellChanged();
        SelectCurrentRow(false);
        FireSelectionChanged(false);
        UpdateTopLeft(false);
        return;
    }
    // The window's rows follow the dataset's scroll and the current cell goes to its record
    // (a shown editor along with it).
    GotoKeyRecordRow(distance, CurrentColForSync(), bookmark, false);
}

void TgdCustomDBGrid::ClearRecordCaches()
{
    standardSource_->ClearCaches(0, 0);
    gridData_->ClearRowCache(0, 0, true);
}

void TgdCustomDBGrid::ClearBookmarks()
{
    currentBookmark_.clear();
    reportedBookmark_.clear();
    editBookmark_.clear();
    lastTopRow_ = NoBookmark();
    loadedRowBookmark_.clear();
    loadedRow_ = -1;
    forceRowLoaded_ = true;
}

void TgdCustomDBGrid::RefreshRecords(bool toTop)
{
    if (!dataBound_ || !sourceActive_)
        return;
    ClearRecordCaches();
    if (!isStandard_) {
        // The engine's buffer is read again from its first record.
        engineSource_->RefreshAll(true);
        engineSource_->First();
        UpdateExactRowCount(false);
    }
    SyncRowCount(true);
    {
        TgdDrawLockScope drawLock(this);
        if (toTop && GetTopRow() != GetFixedRows())
            MoveTopLeft(GetLeftCol(), GetFixedRows());
        // Another index orders the records differently: remembered bookmarks mean nothing.
        if (gridData_->IndexChanged()) {
            gridData_->SaveIndexInfo();
            ClearBookmarks();
        }
        SyncCurrentRecord(CurrentColForSync(), GetDataset()->GetBookmark(), true, false);
    }
    Invalidate();
}

void TgdCustomDBGrid::LinkDataSetChanged()
{
    ClearRecordCaches();
    if (IsResyncing() || !sourceActive_)
        return;
    ReorderRecordKeyedProps();
    {
        TgdGridCounterScope following(this, &TgdCustomDBGrid::SetFollowingDataSet);
        TDataSet* ds = GetDataset();
        if (linkEditing_) {
            SyncCurrentRecord(CurrentColForSync(), ds->GetBookmark(), false, false);
        } else {
            if (!isStandard_) {
                if (engineSource_->CursorFlagChanged())
                    engineSource_->RefreshAll(false);
                // A new filter makes a new cursor: the window starts again from the first record.
                if (engineSource_->FilterChanged() || engineSource_->MasterChanged()) {
                    engineSource_->Reactivate();
                    engineSource_->First();
                }
            }
            if (gridData_->IndexChanged()) {
                gridData_->SaveIndexInfo();
                ClearBookmarks();
            }
            if (CompareBookmarks(ds->GetBookmark(), currentBookmark_) == 0) {
                if (!keepWindow_) {
                    gridData_->RefreshRows(GetTopRow(), true);
                    SyncRowCount(true);
                    Invalidate();
                }
                if (!wasEditing_)
                    GetCurrentCell()->ClearBufferedValue();
                else
                    Invalidate();
            } else {
                // A list box follows its current record with its one selected record; a move
                // of the grid's own gives the selection up.
                if (IsListBoxSingleSelect() || movingDataSet_)
                    selection_->Clear();
                // The engine reads the records again: its cursor does not see the changes.
                if (!ds->Bof() && !ds->Eof() && !keepWindow_) {
                    gridData_->RefreshRows(1, !isStandard_);
                } else if (!isStandard_ && (ds->Eof() || ds->Bof())) {
                    // At an end too the records are read as they are now (a record deleted
                    // there is gone from the window).
                    engineSource_->Reread();
                    ds->Eof() ? engineSource_->Last() : engineSource_->First();
                }
                GetCurrentCell()->ClearBufferedValue();
                SyncRowCount(true);
                Invalidate();
            }
            // Records came or went: the engine counts them again when it counts exactly.
            UpdateExactRowCount(false);
            SyncCurrentRecord(CurrentColForSync(), ds->GetBookmark(), false, false);
        }
        if ((!wasEditing_ && !isEditing_) || GetCurrentDataRow() == 0)
            HideEditorNow();
        UpdateEditor();
        rowEditPending_ = wasEditing_ = isEditing_ = keepWindow_ = false;
        SyncRowCount(true);
    }
    ReportCellChanged();
    SelectCurrentRow(true);
    FireSelectionChanged(false);
    UpdateTopLeft(false);
}

void TgdCustomDBGrid::LinkEditingChanged()
{
    const bool editing = dataLink_->GetEditing();
    if (editing == linkEditing_)
        return;
    TDataSet* ds = GetDataset();
    wasEditing_ = linkEditing_;
    isEditing_ = linkEditing_ = editing;
    datasetState_ = ds ? ds->GetState() : dsInactive;
    if (editing) {
        if (datasetState_ == dsInsert) {
            CloseDropDowns(false);
            ClearRecordCaches();
            // Appending at the end, or inserting before the current record: the window
            // already holds the new record; the rows follow it.
            editKind_ = ds->Eof() ? 2 : 3;
            GetCurrentCell()->ClearBufferedValue();
            if (!isStandard_)
                EngineStartInsert(editKind_ == 2);
            SyncRowCount(true);
            Invalidate();
        } else {
            editKind_ = 1;
            editBookmark_ = currentBookmark_;
        }
    } else {
        // However the record's edit ended (by the grid, the program or another control),
        // the grid's edit of its row ends with it.
        ClearRowEditState(GetCurrentDataRow());
        editPosted_ = modifiedAtUpdate_ && modifiedAtRecordChange_;
        // The end of the edit laid the window out; the change notice that follows keeps it.
        keepWindow_ = true;
        if (!isStandard_ && editKind_ != 0) {
            EngineEndEdit(editKind_);
        } else if (editKind_ == 1) {
            InvalidateRow(gridData_->GetActiveRecord());
        } else if (editKind_ != 0) {
            SyncRowCount(false);
            Invalidate();
        }
        // What was set for the new record while it had no bookmark is not for the next one.
        if (editKind_ >= 2)
            ResetHeadingProps();
        editKind_ = 0;
        GetCurrentCell()->ClearBufferedValue();
        ResetEditorShown();
    }
    ShowFocus(false);
    modifiedAtUpdate_ = modifiedAtRecordChange_ = browseModeChecked_ = false;
}

void TgdCustomDBGrid::ReloadAfterLayoutChange(bool toTop)
{
    if (!dataBound_ || !sourceActive_)
        return;
    // A single-select list box selects the current record anew once the window is read.
    if (IsListBoxSingleSelect())
        selection_->Clear();
    HideEditorNow();
    RefreshRecords(toTop);
    UpdateEditor();
    ReportCellChanged();
    SelectCurrentRow(false);
    FireSelectionChanged(false);
    UpdateTopLeft(false);
}

void TgdCustomDBGrid::LinkLayoutChanged()
{
    const bool changed = gridData_->FieldLayoutChanged();
    const bool namesChanged = gridData_->FieldNamesChanged();
    if (changed)
        gridData_->UpdateFieldLayouts();
    {
        TgdDrawLockScope drawLock(this);
        const Integer leftCol = GetLeftCol();
        const Integer topRow = GetTopRow();
        RebuildColumns(true, namesChanged, true);
        if (changed && !isStandard_ && sourceActive_) {
            // The engine's window holds the same records in the new layout: it is not read
            // again (that would start it from the first record); only the top row comes back.
            if (topRow != GetTopRow() && topRow < GetRows())
                SetTopRow(topRow);
        } else {
            ReloadAfterLayoutChange(false);
        }
        Invalidate();
        if (leftCol != GetLeftCol() && leftCol <= GetCols())
            SetLeftCol(leftCol);
    }
    FireFieldLayoutChange();
}

void TgdCustomDBGrid::MatchEditorToRecord(TField* field)
{
    TgdCurrentCell* cell = GetCurrentCell();
    const Integer dataCol = GetCurrentDataCol(), dataRow = GetCurrentDataRow();
    TgdDBCol* col = nullptr;
    if (field) {
        const Integer index = fieldList_->IndexOfField(field);
        if (index >= 0)
            col = dynamic_cast<TgdDBCol*>(fieldList_->Item(index)->GetCol());
    }
    // Only a change of the field under the editor can make its value stale.
    bool keepSelection = true;
    if (col && col->GetDataCol() == dataCol && cell->HasBufferedValue(dataCol, dataRow)) {
        bool drop = true;
        if (ControlTypeAt(dataCol, dataRow) == ctText) {
            try {
                bool isNull = true;
                const String text = ReadRecordEditText(col, dataRow, isNull);
                if (text == VarToStr(cell->GetBufferedValue())) {
                    drop = keepSelection = false;
                } else if (!isNull) {
                    // The editor shows what the record now holds.
                    drop = keepSelection = false;
                    cell->ClearBufferedValue();
                    SetModifyCheckLock(false);
                    try {
                        SetEditorValue(Variant(text), false, false);
                    } catch (...) {
                        SetModifyCheckLock(true);
                        throw;
                    }
                    SetModifyCheckLock(true);
                }
            } catch (const Exception&) {
                drop = true;
            }
        }
        // A value the editor cannot show anew is given up: the cell reads the record again.
        if (drop)
            cell->ClearBufferedValue();
    }
    if (keepSelection)
        SetEditorSelectMode(1);
    // A record inserted past the rows gets its row.
    if (GetRows() < dataRow) {
        TgdGridCounterScope following(this, &TgdCustomDBGrid::SetFollowingDataSet);
        TgdBaseGrid::SetRows(GetRows() + 1);
    }
}

void TgdCustomDBGrid::LinkRecordChanged(TField* field)
{
    TDataSet* ds = GetDataset();
    if (!ds || !sourceActive_)
        return;
    // The grid's own write of the value it holds is no change to follow.
    if (!rowEditPending_ && EditModeActive())
        MatchEditorToRecord(field);
    const bool insertEditing = linkEditing_ && editKind_ >= 2;
    if (ds->GetModified() && !insertEditing && GetCurrentDataRow() > 0 && !RowChangedAt(GetCurrentDataRow()))
        TgdBaseGrid::SetRowChanged(GetCurrentDataRow(), true);
    InvalidateRow(GetCurrentDisplayRow());
    // A write made while the grid ends the edit itself leaves its pending value to it.
    if (!checkingEndEdit_)
        rowEditPending_ = false;
    modifiedAtRecordChange_ = ds->GetModified() && !insertEditing;
}

bool TgdCustomDBGrid::BufferedValueDiffersFromField(TgdDBCol* col)
{
    TgdDBField* adapter = col ? col->GetFieldAdapter() : nullptr;
    if (!adapter)
        return true;
    const Variant value = GetCurrentCell()->GetBufferedValue();
    if (adapter->IsNull())
        return !VarIsNull(value) && !VarIsEmpty(value) && !VarToStr(value).empty();
    return !VarIsStr(value) || VarToStr(value) != adapter->GetEditText();
}

void TgdCustomDBGrid::LinkUpdateData()
{
    TDataSet* ds = GetDataset();
    modifiedAtUpdate_ = rowEditPending_ || (ds && ds->GetModified());
    if (!browseModeChecked_)
        modifiedAtRecordChange_ = modifiedAtUpdate_;
    if (!rowEditPending_)
        return;
    const Integer dataCol = GetCurrentDataCol();
    TgdDBCol* col = DBColAt(dataCol);
    Variant value;
    if (GetCurrentCell()->HasBufferedValue(dataCol, GetCurrentDataRow())) {
        // The grid's own edit end has checked the value already; a value the user did not
        // change is the field's own and is not checked again.
        if (!checkingEndEdit_ && !endingCellEdit_ && BufferedValueDiffersFromField(col) && !ValidateCellValue())
            MaskError(Format("Invalid value for field '%s'", {col ? col->GetFieldName() : String()}));
        value = GetCurrentCell()->GetBufferedValue();
        // A picture cell cleared of its picture empties the field.
        if (ControlTypeAt(dataCol, GetCurrentDataRow()) == ctPicture) {
            if (TBitmap* bitmap = VariantToBitmap(value); bitmap && bitmap->GetEmpty())
                value = Null();
        }
    }
    bool cancel = false;
    FireUpdateField(dataCol, Variant(currentBookmark_), value, cancel);
    if (!cancel && col)
        WriteRecordCell(col, ControlTypeAt(dataCol, GetCurrentDataRow()), value);
    rowEditPending_ = false;
}

// ---- window messages -------------------------------------------------------------------------------------------

void TgdCustomDBGrid::CreateWnd()
{
    TgdBaseGrid::CreateWnd();
    if (!dataBound_)
        return;
    bool grew = false;
    gridData_->SetBufferRows(VisibleRecordCount(), grew);
    if (!isStandard_)
        gridData_->SetLinkBufferCount(1);
    SyncRowCount(true);
    if (sourceActive_)
        SyncCurrentRecord(CurrentColForSync(), GetDataset()->GetBookmark(), false, false);
    ReportCellChanged();
    SelectCurrentRow(true);
    FireSelectionChanged(false);
    UpdateTopLeft(false);
    UpdateGridStatus();
}

void TgdCustomDBGrid::Paint()
{
    forceRowLoaded_ = true;
    loadedRowBookmark_.clear();
    loadedRow_ = -1;
    TgdBaseGrid::Paint();
}

void TgdCustomDBGrid::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_VSCROLL:
        CloseDropDowns(false);
        if (!dataBound_)
            break;
        if (sourceActive_)
            ScrollMessage(MessageAs<TWMScroll>(Message));
        return;
    case WM_SIZE:
        TgdBaseGrid::Dispatch(Message);
        if (dataBound_ && sourceActive_)
            ResizeRecordBuffer();
        return;
    case CM_FONTCHANGED:
        TgdBaseGrid::Dispatch(Message);
        RebuildColumns(true, false, false);
        FireFieldLayoutChange();
        return;
    case CM_PARENTFONTCHANGED:
        TgdBaseGrid::Dispatch(Message);
        if (GetParentFont()) {
            RebuildColumns(true, false, false);
            FireFieldLayoutChange();
        }
        return;
    case WM_SETCURSOR:
        // A record scan may take long: the pointer keeps the base grid's cursor meanwhile.
        SetCellCursors(!scanning_);
        break;
    default:
        break;
    }
    TgdBaseGrid::Dispatch(Message);
}

void TgdCustomDBGrid::ScrollMessage(TWMScroll& message)
{
    const Integer code = message.ScrollCode;
    if (code > SB_ENDSCROLL)
        return;
    if (GetVisible() && CanFocus() && !Focused() && !GetComponentState().Contains(csDesigning))
        SetFocus();
    if (!isStandard_) {
        EngineScrollMessage(message);
        ShowFocus(false);
        UpdateScrollBars();
        Update();
        return;
    }
    if (code != SB_ENDSCROLL && !CheckEndEdit(GetCurrentDataCol(), -1, true))
        return;
    TDataSet* ds = GetDataset();
    const Integer page = FullVisibleRowCount();
    switch (code) {
    case SB_LINEUP:
        if (!ds->Bof())
            ds->Prior();
        break;
    case SB_LINEDOWN:
        if (!ds->Eof())
            ds->Next();
        break;
    case SB_PAGEUP:
        ds->MoveBy(-page);
        break;
    case SB_PAGEDOWN: {
        TgdDrawLockScope drawLock(this);
        ds->MoveBy(page);
        break;
    }
    case SB_TOP:
        ds->First();
        break;
    case SB_BOTTOM:
        ds->Last();
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: {
        const Integer pos = message.Pos;
        if (gridData_->IsSequenced()) {
            if (code == SB_THUMBPOSITION || GetThumbTracking()) {
                if (pos <= 1)
                    ds->First();
                else if (pos < ds->GetRecordCount())
                    gridData_->SetRecNo(pos);
                else
                    ds->Last();
            }
        } else if (code == SB_THUMBPOSITION) {
            // A dataset without record numbers has a bar of five positions.
            switch (pos) {
            case 1: ds->First(); break;
            case 2: ds->MoveBy(-page); break;
            case 4: ds->MoveBy(page); break;
            case 5: ds->Last(); break;
            default: break;
            }
        }
        break;
    }
    default:
        break;
    }
    ShowFocus(false);
    UpdateScrollBars();
    Update();
}

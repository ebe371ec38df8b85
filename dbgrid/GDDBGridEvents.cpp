// The data-aware grid's event dispatchers: rows reach the handlers as DataRow Variants
// (the record's bookmark, or its record id; the row number while unbound), save that the
// events of cell buttons, combos and date/time drop-downs always name the record by its
// bookmark. Var answers start at the value that lets the grid proceed; some events stay
// silent while the grid is loaded from a stream.
#include "dbgrid/GDDBGrid.h"

// Turns a row number into the key the handlers get. Text and Empty values pass unchanged, and so
// does everything while the grid is unbound or its source inactive. Any other value is read as a
// row number with AsInteger and resolved by GetDataRowOf, so a caller holding a bookmark must pass
// it as text.
Variant TgdCustomDBGrid::RowKey(const Variant& row)
{
    if (dataBound_ && sourceActive_ && !VarIsStr(row) && !VarIsEmpty(row))
        return GetDataRowOf(row.AsInteger());
    return row;
}

// Has the same pass-through cases as RowKey, but a row number is resolved straight to the bookmark
// that gridData_ holds for it.
Variant TgdCustomDBGrid::BookmarkRowKey(const Variant& row)
{
    // Cell buttons, spin buttons, combos and date/time drop-downs name their record by its
    // bookmark, record ids or not.
    if (dataBound_ && sourceActive_ && !VarIsStr(row) && !VarIsEmpty(row))
        return Variant(gridData_->GetBookmark(row.AsInteger()));
    return row;
}

// Reports a move by row numbers. A call in which neither column nor row differs is dropped, so (1,
// 5) to (1, 5) fires nothing, while (1, 5) to (1, 6) does.
void TgdCustomDBGrid::DoTopLeftChanged(Integer oldCol, Integer oldRow, Integer newCol, Integer newRow, bool byUser)
{
    if (oldCol != newCol || oldRow != newRow)
        FireTopLeftChanged(oldCol, Variant(oldRow), newCol, Variant(newRow), byUser);
}

// In a bound grid the move is found by comparing the present left column and top record with those
// kept from the last call, not from old and new values passed in. When the window scrolls by three
// records and the top row number stays 1, the key of the top record still differs, so the move is
// reported.
void TgdCustomDBGrid::UpdateTopLeft(bool flag)
{
    if (!dataBound_) {
        TgdBaseGrid::UpdateTopLeft(flag);
        return;
    }
    const Integer left = GetLeftCol();
    const Variant top = GetTopRowBookmarkVariant();
    // The keys are compared as text because the top may be a bookmark or a record id. An equal
    // pair ends the call here, so callers may call this after each scroll without causing repeated
    // events.
    if (left == lastLeftCol_ && VarToStr(top) == VarToStr(lastTopRow_))
        return;
    const Integer oldLeft = lastLeftCol_;
    const Variant oldTop = lastTopRow_;
    // The new position is stored before the scroll bars are updated and the event fires. A handler
    // that leads back into this method is then compared with the new position and does not report
    // the same move twice. The position is also stored when the event stays silent during loading,
    // so such a move is not reported later.
    lastLeftCol_ = left;
    lastTopRow_ = top;
    UpdateScrollPositions();
    FireTopLeftChanged(oldLeft, oldTop, left, top, flag);
}

// Hands the insert to the event in an unbound grid; with a bound grid the call does nothing.
void TgdCustomDBGrid::DoInsertRow(const Variant& dataRow, bool byUser)
{
    if (!dataBound_)
        FireInsertRow(dataRow, byUser);
}

void TgdCustomDBGrid::DoDeleteRow(const Variant& dataRow, bool byUser)
{
    if (!dataBound_)
        FireDeleteRow(dataRow, byUser);
}

// The press and the release can fall on different cells, so each row is turned into its own key.
void TgdCustomDBGrid::DoClickCell(Integer colDown, const Variant& rowDown, Integer colUp, const Variant& rowUp,
                                  TgdClickPosition downPos, TgdClickPosition upPos)
{
    if (OnClickCell)
        OnClickCell(this, colDown, RowKey(rowDown), colUp, RowKey(rowUp), downPos, upPos);
}

// The bookmark is looked up inside the handler test, so a grid without a handler does no lookup.
// The button, spin, combo and date/time dispatchers below follow the same pattern.
void TgdCustomDBGrid::DoButtonClick(Integer dataCol, const Variant& dataRow)
{
    if (OnButtonClick)
        OnButtonClick(this, dataCol, BookmarkRowKey(dataRow));
}

void TgdCustomDBGrid::DoButtonDown(Integer dataCol, const Variant& dataRow)
{
    if (OnButtonDown)
        OnButtonDown(this, dataCol, BookmarkRowKey(dataRow));
}

void TgdCustomDBGrid::DoButtonUp(Integer dataCol, const Variant& dataRow)
{
    if (OnButtonUp)
        OnButtonUp(this, dataCol, BookmarkRowKey(dataRow));
}

void TgdCustomDBGrid::DoSpinButtonClick(Integer dataCol, const Variant& dataRow, Integer spinButton)
{
    if (OnSpinButtonClick)
        OnSpinButtonClick(this, dataCol, BookmarkRowKey(dataRow), spinButton);
}

void TgdCustomDBGrid::DoSpinButtonDown(Integer dataCol, const Variant& dataRow, Integer spinButton)
{
    if (OnSpinButtonDown)
        OnSpinButtonDown(this, dataCol, BookmarkRowKey(dataRow), spinButton);
}

void TgdCustomDBGrid::DoSpinButtonUp(Integer dataCol, const Variant& dataRow, Integer spinButton)
{
    if (OnSpinButtonUp)
        OnSpinButtonUp(this, dataCol, BookmarkRowKey(dataRow), spinButton);
}

void TgdCustomDBGrid::DoSpinRepeat(Integer dataCol, const Variant& dataRow, Integer count, Integer spinButton)
{
    if (OnSpinRepeat)
        OnSpinRepeat(this, dataCol, BookmarkRowKey(dataRow), count, spinButton);
}

// The handler changes value, pos, len and accept in place. Nothing is preset here, so without a
// handler the caller's own values stand, and the caller must set accept before the call.
void TgdCustomDBGrid::DoSpinIncrement(Integer dataCol, const Variant& dataRow, Integer spinButton, Variant& value,
                                      Integer& pos, Integer& len, bool& accept)
{
    if (OnSpinIncrement)
        OnSpinIncrement(this, dataCol, BookmarkRowKey(dataRow), spinButton, value, pos, len, accept);
}

// A bound grid ignores dataRow and names the record by currentBookmark_, so that bookmark must
// already be on the edited record when this is called.
void TgdCustomDBGrid::DoCellEdit(Integer dataCol, const Variant& dataRow, bool byUser)
{
    if (!OnCellEdit)
        return;
    if (!dataBound_)
        return OnCellEdit(this, dataCol, dataRow, byUser);
    // The record edited is named as the other events name it: by its id when ids are in use.
    const Variant bookmark(currentBookmark_);
    OnCellEdit(this, dataCol, UsesRecordIds() ? GetRecordIdOfDataRow(bookmark) : bookmark, byUser);
}

void TgdCustomDBGrid::DoComboDropDown(TgdBaseGrid* combo, Integer dataCol, const Variant& dataRow)
{
    if (OnComboDropDown)
        OnComboDropDown(this, combo, dataCol, BookmarkRowKey(dataRow));
}

// The grid's row goes through RowKey, unlike in the other combo events, so it follows the record
// id setting. The combo's row belongs to another grid and is handed on untouched, since RowKey
// would resolve it against this grid's records.
void TgdCustomDBGrid::DoComboGetValue(TgdBaseGrid* combo, Integer gridDataCol, const Variant& gridDataRow,
                                      const Variant& comboDataRow, Variant& value)
{
    if (OnComboGetValue)
        OnComboGetValue(this, combo, gridDataCol, RowKey(gridDataRow), comboDataRow, value);
}

void TgdCustomDBGrid::DoComboInit(TgdBaseGrid* combo, Integer dataCol, const Variant& dataRow)
{
    if (OnComboInit)
        OnComboInit(this, combo, dataCol, BookmarkRowKey(dataRow));
}

void TgdCustomDBGrid::DoComboRollUp(TgdBaseGrid* combo, Integer dataCol, const Variant& dataRow)
{
    if (OnComboRollUp)
        OnComboRollUp(this, combo, dataCol, BookmarkRowKey(dataRow));
}

void TgdCustomDBGrid::DoDateTimeInit(TgdDateTimeDefComponent* def, Integer dataCol, const Variant& dataRow)
{
    if (OnDateTimeInit)
        OnDateTimeInit(this, def, dataCol, BookmarkRowKey(dataRow));
}

void TgdCustomDBGrid::DoDateTimeDropDown(TgdDateTimeDefComponent* def, Integer dataCol, const Variant& dataRow)
{
    if (OnDateTimeDropDown)
        OnDateTimeDropDown(this, def, dataCol, BookmarkRowKey(dataRow));
}

void TgdCustomDBGrid::DoDateTimeRollUp(TgdDateTimeDefComponent* def, Integer dataCol, const Variant& dataRow)
{
    if (OnDateTimeRollUp)
        OnDateTimeRollUp(this, def, dataCol, BookmarkRowKey(dataRow));
}

// The value is passed by reference and keeps what the caller put in it when there is no handler.
void TgdCustomDBGrid::DoDateTimeGetValue(TgdDateTimeDefComponent* def, Integer dataCol, const Variant& dataRow,
                                         Variant& value)
{
    if (OnDateTimeGetValue)
        OnDateTimeGetValue(this, def, dataCol, BookmarkRowKey(dataRow), value);
}

void TgdCustomDBGrid::DoDblClickCell(Integer dataCol, const Variant& dataRow, TgdClickPosition pos)
{
    if (OnDblClickCell)
        OnDblClickCell(this, dataCol, RowKey(dataRow), pos);
}

// The answers of the handlers start false: without a handler nothing is refused (Cancel)
// and nothing is accepted (Accept).

void TgdCustomDBGrid::DoEndCellEdit(Integer dataCol, const Variant& dataRow, bool& cancel)
{
    // This overwrites whatever the caller held in cancel, so a true left from an earlier call
    // cannot refuse the edit.
    cancel = false;
    if (OnEndCellEdit)
        OnEndCellEdit(this, dataCol, RowKey(dataRow), cancel);
}

void TgdCustomDBGrid::DoEndRowEdit(const Variant& dataRow, bool& cancel)
{
    cancel = false;
    if (OnEndRowEdit)
        OnEndRowEdit(this, RowKey(dataRow), cancel);
}

void TgdCustomDBGrid::DoInvalidMaskValue(Integer dataCol, const Variant& dataRow, bool& accept)
{
    accept = false;
    if (OnInvalidMaskValue)
        OnInvalidMaskValue(this, dataCol, RowKey(dataRow), accept);
}

void TgdCustomDBGrid::DoInvalidMaskEdit(const String& keys, Integer dataCol, const Variant& dataRow, bool& accept)
{
    accept = false;
    if (OnInvalidMaskEdit)
        OnInvalidMaskEdit(this, keys, dataCol, RowKey(dataRow), accept);
}

// Raises the event for the current cell, so the current cell must still be the one whose value
// failed the mask.
void TgdCustomDBGrid::InvalidMaskValueCell(bool& accept)
{
    DoInvalidMaskValue(GetCurrentDataCol(), GetCurrentDataRowVariant(), accept);
}

void TgdCustomDBGrid::InvalidMaskEditCell(const String& keys, bool& accept)
{
    DoInvalidMaskEdit(keys, GetCurrentDataCol(), GetCurrentDataRowVariant(), accept);
}

// Rows are handed on as given, without RowKey. In a bound grid the caller must therefore pass
// finished keys, as NotifyCellChanged does for the new row.
void TgdCustomDBGrid::DoCellChanged(Integer oldCol, Integer newCol, const Variant& oldRow, const Variant& newRow)
{
    if (OnCellChanged)
        OnCellChanged(this, oldCol, newCol, oldRow, newRow);
}

void TgdCustomDBGrid::DoRowChanged(const Variant& oldRow, const Variant& newRow)
{
    if (OnRowChanged && EventsEnabled())
        OnRowChanged(this, oldRow, newRow);
}

void TgdCustomDBGrid::DoRowLoaded(const Variant& dataRow)
{
    if (OnRowLoaded)
        OnRowLoaded(this, dataRow);
}

void TgdCustomDBGrid::DoStartCellEdit(Integer dataCol, const Variant& dataRow, bool& cancel)
{
    cancel = false;
    if (OnStartCellEdit)
        OnStartCellEdit(this, dataCol, RowKey(dataRow), cancel);
}

void TgdCustomDBGrid::DoStartRowEdit(const Variant& dataRow, bool& cancel)
{
    cancel = false;
    if (OnStartRowEdit)
        OnStartRowEdit(this, RowKey(dataRow), cancel);
}

void TgdCustomDBGrid::DoUndoCellEdit(Integer dataCol, const Variant& dataRow, bool byUser, bool& cancel)
{
    cancel = false;
    if (OnUndoCellEdit)
        OnUndoCellEdit(this, dataCol, RowKey(dataRow), byUser, cancel);
}

void TgdCustomDBGrid::DoUndoRowEdit(const Variant& dataRow, bool byUser, bool& cancel)
{
    cancel = false;
    if (OnUndoRowEdit)
        OnUndoRowEdit(this, RowKey(dataRow), byUser, cancel);
}

void TgdCustomDBGrid::DoShowEditor(Integer dataCol, const Variant& dataRow, bool& cancel)
{
    cancel = false;
    if (OnShowEditor)
        OnShowEditor(this, dataCol, RowKey(dataRow), cancel);
}

// Only cancel is reset; value goes in as the caller set it, and the handler may replace it. The
// row is not converted, as in the other Fire methods.
void TgdCustomDBGrid::FireUpdateField(Integer dataCol, const Variant& dataRow, Variant& value, bool& cancel)
{
    cancel = false;
    if (OnUpdateField)
        OnUpdateField(this, dataCol, dataRow, value, cancel);
}

void TgdCustomDBGrid::FireGetDrawInfo(Integer dataCol, const Variant& dataRow, TgdDrawInfo& info)
{
    if (OnGetDrawInfo)
        OnGetDrawInfo(this, dataCol, dataRow, info);
}

void TgdCustomDBGrid::FireComboCellLoaded(TgdBaseGrid* combo, Integer dataCol, const Variant& dataRow,
                                          Variant& value)
{
    if (OnComboCellLoaded)
        OnComboCellLoaded(this, combo, dataCol, dataRow, value);
}

void TgdCustomDBGrid::FireTopLeftChanged(Integer oldCol, const Variant& oldRow, Integer newCol,
                                         const Variant& newRow, bool byUser)
{
    if (OnTopLeftChanged && EventsEnabled())
        OnTopLeftChanged(this, oldCol, oldRow, newCol, newRow, byUser);
}

// Unlike in the edit events, cancel is not reset here. Without a handler the caller's value
// stands, so it must be set before the call.
void TgdCustomDBGrid::FirePaintCell(Integer dataCol, const Variant& dataRow, const TRect& rect, Integer state,
                                    bool& cancel)
{
    if (OnPaintCell)
        OnPaintCell(this, dataCol, dataRow, rect, state, cancel);
}

void TgdCustomDBGrid::FireCellLoaded(Integer dataCol, const Variant& dataRow, Variant& value)
{
    if (OnCellLoaded)
        OnCellLoaded(this, dataCol, dataRow, value);
}

void TgdCustomDBGrid::FireDeleteRow(const Variant& dataRow, bool byUser)
{
    if (OnDeleteRow && EventsEnabled())
        OnDeleteRow(this, dataRow, byUser);
}

void TgdCustomDBGrid::FireInsertRow(const Variant& dataRow, bool byUser)
{
    if (OnInsertRow && EventsEnabled())
        OnInsertRow(this, dataRow, byUser);
}

// The result is left untouched without a handler, so the caller must preset the answer it wants
// for that case.
void TgdCustomDBGrid::FireCompareRecordID(const Variant& a, const Variant& b, Integer& result)
{
    if (OnCompareRecordID)
        OnCompareRecordID(this, a, b, result);
}

void TgdCustomDBGrid::FireFieldLayoutChange()
{
    if (OnFieldLayoutChange && EventsEnabled())
        OnFieldLayoutChange(this);
}

// While events are silenced or no handler is set, cancel keeps the caller's value. The same holds
// for DoPrintCell.
void TgdCustomDBGrid::DoPrintRow(const Variant& dataRow, bool& cancel)
{
    if (OnPrintRow && EventsEnabled())
        OnPrintRow(this, dataRow, cancel);
}

void TgdCustomDBGrid::DoPrintCell(Integer dataCol, const Variant& dataRow, bool& cancel)
{
    if (OnPrintCell && EventsEnabled())
        OnPrintCell(this, dataCol, dataRow, cancel);
}

void TgdCustomDBGrid::FireScanRecords(bool scanAll, Integer state, Integer count, bool& cancel)
{
    if (OnScanRecords)
        OnScanRecords(this, scanAll, state, count, cancel);
}

// ---- the current record in the change reports ----------------------------------------------------------------

bool TgdCustomDBGrid::CheckRowChanged(Variant& oldRow)
{
    // A bound grid detects the change by bookmark, not by row number, so a record that merely
    // shifts to another row on scrolling does not count as a row change.
    if (!dataBound_)
        return TgdBaseGrid::CheckRowChanged(oldRow);
    // The old key is filled in before the comparison, so the caller gets it even when the result
    // is false.
    oldRow = UsesRecordIds() ? GetRecordIdOfDataRow(Variant(reportedBookmark_)) : Variant(reportedBookmark_);
    if (currentBookmark_ == reportedBookmark_)
        return false;
    // The bookmark is marked as reported before the handler runs, so a nested check finds no
    // change. With "A" reported and "B" current, the handler gets the keys of A and B, and a
    // second check returns false. The result is true even if the event stayed silent, and that
    // change is not reported again.
    reportedBookmark_ = currentBookmark_;
    DoRowChanged(oldRow, GetCurrentDataRowVariant());
    return true;
}

// The new cell is read from the grid's present state, so this must be called after the move, with
// the old column and row key taken before it.
void TgdCustomDBGrid::NotifyCellChanged(Integer oldCol, const Variant& oldRow)
{
    if (!dataBound_) {
        TgdBaseGrid::NotifyCellChanged(oldCol, oldRow);
        return;
    }
    DoCellChanged(oldCol, GetCurrentDataCol(), oldRow, GetCurrentDataRowVariant());
}

// The bound grid over the engine source: the record keys and the scroll bar move the
// engine window, the grid puts its current cell on the record reached and the dataset
// follows the grid's current record (not the other way round, as with the standard source).
#include "dbgrid/GDDBGrid.h"
#include "dbgrid/GDDBGridImpl.h"

#include "grid/base/GDCurrentCell.h"
#include "grid/control/GDGridImpl.h"

#include "platform/data/DataSet.h"
#include "platform/ui/Messages.h"
#include "platform/ui/WinApi.h"

#include <cmath>
#include <cstdlib>
#include <optional>

// ---- what the engine source asks -------------------------------------------------------------------------------

std::vector<TgdDBField*> TgdCustomDBGrid::EngineLookupAdapters()
{
    std::vector<TgdDBField*> adapters;
    for (Integer i = 0; i < fieldList_->Count(); ++i)
        if (fieldList_->Item(i)->IsLookup())
            adapters.push_back(fieldList_->Item(i));
    return adapters;
}

TgdDBField* TgdCustomDBGrid::EngineAdapterByName(const String& fieldName) { return fieldList_->FindByName(fieldName); }

TgdDBField* TgdCustomDBGrid::EngineAdapterOfCol(Integer dataCol)
{
    TgdDBCol* col = DBColAt(dataCol);
    return col ? col->GetFieldAdapter() : nullptr;
}

// ---- moving the current record through the window ---------------------------------------------------------------

Integer TgdCustomDBGrid::EngineCurrentRow(Integer n)
{
    TgdScrollDataset* source = engineSource_.get();
    Integer row = source->FindBookmarkRow(currentBookmark_);
    if (row == 0 && !currentBookmark_.empty()) {
        // The current record was scrolled out of view: it comes back on the top row.
        source->SetTopBookmark(currentBookmark_);
        Invalidate();
        row = source->FindBookmarkRow(currentBookmark_);
    }
    if (row == 0)
        row = n > 0 ? 1 : source->GetBufferRecordCount();
    return row;
}

bool TgdCustomDBGrid::EngineMoveCurrent(Integer n, Integer displayCol)
{
    TgdScrollDataset* source = engineSource_.get();
    if (!sourceActive_ || n == 0)
        return false;
    source->SetActiveRecord(EngineCurrentRow(n));
    Integer scrolled = 0;
    if (source->ScrollBy(n, scrolled) == 0) {
        UpdateScrollBars();
        return false;
    }
    const String bookmark = source->GetActiveBookmark();
    // A record moved onto below the last whole row advances the window to show it whole.
    const Integer last = GetTopRow() + IntMax(1, FullVisibleRowCount()) - 1;
    const Integer newRow = source->GetActiveRecord();
    if (newRow > last && !source->GetEof())
        scrolled += source->MoveBy(newRow - last);
    GotoKeyRecordRow(scrolled, displayCol, bookmark, true);
    return true;
}

Integer TgdCustomDBGrid::EnginePageRecords(Integer n, RecordTarget& target)
{
    TgdScrollDataset* source = engineSource_.get();
    // The window scrolls by the page and the current record keeps its line; what the
    // window could not scroll (at an end) the current row moves instead, as far as there
    // are records. The window's start is no reason to stop: the rows above the current
    // one are still a move.
    const Integer row = EngineCurrentRow(n);
    target.scrolled = source->MoveBy(n);
    target.row = IntMax(1, IntMin(source->GetBufferRecordCount(), row + n - target.scrolled));
    if (target.scrolled == 0 && target.row == row) {
        UpdateScrollBars();
        return 0;
    }
    return std::abs(n);
}

Integer TgdCustomDBGrid::EngineEdgeRecord(bool first, RecordTarget& target)
{
    TgdScrollDataset* source = engineSource_.get();
    const Integer row = source->FindBookmarkRow(currentBookmark_);
    const Integer rows = source->GetBufferRecordCount();
    target.scrolled = 0;
    if (first ? !source->GetBof() : !source->GetEof()) {
        // The window is read again from the first (last) record.
        HideEditorNow();
        first ? source->First() : source->Last();
        Invalidate();
        target.row = first ? 1 : source->GetBufferRecordCount();
        return EdgeMove;
    }
    // The window already holds the first (last) record: the move is within it.
    target.row = first ? 1 : rows;
    return std::abs(target.row - row);
}

void TgdCustomDBGrid::EngineGoToEdge(bool first, Integer displayCol)
{
    RecordTarget target;
    if ((first ? FindFirstRecord(target) : FindLastRecord(target)) != 0)
        GotoKeyRecordRow(target.scrolled, displayCol, engineSource_->GetBookmark(target.row), true);
}

void TgdCustomDBGrid::EngineFollowDataset(Integer distance)
{
    TgdScrollDataset* source = engineSource_.get();
    const String bookmark = GetDataset()->GetBookmark();
    Integer scrolled = 0;
    if (source->FindBookmarkRow(bookmark) == 0) {
        // In step with the dataset the window moves as far as it did; otherwise the record
        // is looked up and put on the top row.
        const Integer row = source->FindBookmarkRow(currentBookmark_);
        if (row > 0 && distance != 0) {
            source->SetActiveRecord(row);
            source->ScrollBy(distance, scrolled);
        }
        if (source->FindBookmarkRow(bookmark) == 0) {
            source->SetTopBookmark(bookmark);
            scrolled = 0;
            Invalidate();
        }
    }
    GotoRecordRow(scrolled, CurrentColForSync(), bookmark, false);
}

// ---- edits of the engine source's records -----------------------------------------------------------------------

void TgdCustomDBGrid::EngineStartInsert(bool append)
{
    if (!sourceActive_)
        return;
    TgdScrollDataset* source = engineSource_.get();
    const Integer current = source->FindBookmarkRow(currentBookmark_);
    if (append) {
        const bool insertMode = GetGridMode() == gmEditInsert;
        if (insertMode) {
            // The insert row becomes the new record's row; the window takes one record more.
            EndInsertRow();
            source->ChangeCapacityBy(1);
        }
        editBookmark_ = source->BeginAppendRow();
        SyncRowCount(true);
        if (current == 0)
            Invalidate();
        // The last records come into view, the new one below them.
        if (insertMode) {
            const Integer row = source->FindBookmarkRow(editBookmark_);
            if (row == GetTopRow() || GetTopRow() == GetMaxTopRow())
                RefreshRowBar(GetCurrentDisplayRow());
            SetScrollMode(1, TGridCoord{GetCurrentDisplayCol(), DisplayRowOf(row)});
            ScrollToEngineRow(GetTopRow(), GetMaxTopRow(), true);
            ClearScrollMode();
        } else {
            ScrollToEngineRow(GetTopRow(), GetMaxTopRow(), false);
        }
    } else {
        // With room in view below the rows, or a gap below them, the rows above the new
        // record move up; otherwise the rows from the current one move down.
        const Integer top = GetTopRow(), full = FullVisibleRowCount(), rows = GetRows();
        const bool roomForInsert = GetGridMode() == gmEditInsert && rows < top + full - 1;
        const bool gapBelow = top > GetFixedRows() && rows - 1 < top + full - 1;
        editBookmark_ = source->BeginInsertRow(roomForInsert || gapBelow, currentBookmark_);
        SyncRowCount(true);
        ScrollToEngineRow(current, source->FindBookmarkRow(editBookmark_), false);
        Invalidate();
    }
    GotoRecordRow(0, CurrentColForSync(), editBookmark_, false);
    InvalidateRow(GetRows());
}

void TgdCustomDBGrid::EngineEndEdit(Byte kind)
{
    if (!sourceActive_)
        return;
    TgdScrollDataset* source = engineSource_.get();
    bool moved = false;
    if (kind == 1) {
        // An edit of a shown record: its row is read again, or the window laid out around
        // it when it moved in the order.
        const Integer row = source->FindBookmarkRow(editBookmark_);
        source->SetActiveRecord(row);
        bool replaced = false;
        const String bookmark = source->RefreshCurrentRow(GetTopRow(), moved, replaced);
        if (moved) {
            Invalidate();
            MoveTopLeft(GetLeftCol(), IntMax(GetFixedRows(), source->FindBookmarkRow(bookmark)));
        } else if (replaced) {
            Invalidate();
        } else {
            InvalidateRow(row);
        }
        return;
    }
    const bool cancelled = !editPosted_;
    if (kind == 2) {
        const Integer top = GetTopRow();
        const Integer placeholder = source->FindBookmarkRow(editBookmark_);
        // The insert row comes back and the window gives back the record it took more.
        BeginInsertRow();
        ShrinkEngineWindow();
        const String bookmark = source->EndInsertRow(cancelled, moved, IntMax(1, GetTopRow() - 1), true);
        const Integer row = source->FindBookmarkRow(bookmark);
        SyncRowCount(false);
        if (cancelled || row == 0) {
            if (GetRowsInView() <= 1 && GetInsertRowShown() && GetTopRow() > 1)
                MoveTopLeft(GetLeftCol(), GetFixedRows());
        } else if (!moved || placeholder == row + 1) {
            MoveTopLeft(GetLeftCol(), IntMax(GetFixedRows(), top - 1));
        } else {
            MoveTopLeft(GetLeftCol(), row);
        }
    } else {
        const String bookmark = source->EndInsertRow(cancelled, moved, GetTopRow(), true);
        SyncRowCount(false);
        if (!cancelled && moved)
            MoveTopLeft(GetLeftCol(), IntMax(GetFixedRows(), source->FindBookmarkRow(bookmark)));
        else if (cancelled && source->GetEof())
            MoveTopLeft(GetLeftCol(), GetTopRow() + 1);
    }
    Invalidate();
}

void TgdCustomDBGrid::ShrinkEngineWindow()
{
    TgdScrollDataset* source = engineSource_.get();
    TgdDrawLockScope drawLock(this);
    const Integer visible = VisibleRecordCount();
    const Integer capacity = source->GetSlotCapacity();
    if (visible < capacity) {
        // Scrolled down, the rows above the view go; else the rows below it.
        if (GetTopRow() > GetFixedRows()) {
            source->ChangeCapacityBy(visible - capacity);
        } else {
            bool grew = false;
            source->SetBufferRows(visible, grew);
            if (grew)
                Invalidate();
        }
    }
    if (GetRows() > visible)
        SyncRowCount(false);
    CheckTopLeft(true);
}

void TgdCustomDBGrid::ScrollToEngineRow(Integer oldRow, Integer newRow, bool noDrawLock)
{
    if (!sourceActive_)
        return;
    std::optional<TgdDrawLockScope> drawLock;
    if (!noDrawLock)
        drawLock.emplace(this);
    // At the end the rows in view shift with the record; elsewhere the window starts at
    // the top of the view.
    const Integer shift = oldRow != 0 && newRow != 0 ? oldRow - newRow : 0;
    MoveTopLeft(GetLeftCol(), engineSource_->CheckAtEnd() ? GetTopRow() - shift : GetFixedRows());
}

// ---- the scroll bar ---------------------------------------------------------------------------------------------

Integer TgdCustomDBGrid::ScrollUpLines(Integer n)
{
    const Integer back = IntMax(0, n + GetFixedRows() - GetTopRow());
    const Integer moved = -engineSource_->MoveBy(-back);
    SyncRowCount(true);
    if (moved != 0) {
        TgdDrawLockScope drawLock(this);
        MoveTopLeft(GetLeftCol(), GetFixedRows());
    } else if (GetTopRow() > GetFixedRows()) {
        MoveTopLeft(GetLeftCol(), IntMax(GetFixedRows(), GetTopRow() - n));
    }
    return -moved;
}

Integer TgdCustomDBGrid::ScrollDownLines(Integer n)
{
    const Integer moved = engineSource_->MoveBy(n);
    SyncRowCount(true);
    if (moved < n && engineSource_->GetEof())
        MoveTopLeft(GetLeftCol(), IntMin(GetMaxTopRow(), n + GetTopRow() - moved));
    return moved;
}

Integer TgdCustomDBGrid::ScrollToThumb(Integer pos)
{
    const Integer target = ScrollPosToRecNo(pos);
    const Integer shown = GetTopRow() - GetFixedRows() + engineSource_->GetFirstRecNo();
    if (target == shown)
        return 0;
    const Integer moved = engineSource_->GotoRecNo(target - (GetTopRow() - GetFixedRows()));
    SyncRowCount(false);
    // Fewer records than asked for lay ahead: the rows come up as far as they can, the last
    // record in full.
    if (target > shown && moved < target - shown)
        MoveTopLeft(GetLeftCol(), GetTopRow() + target - shown - moved);
    UpdateScrollBars();
    return moved;
}

void TgdCustomDBGrid::ScrollToEdge(Integer edge)
{
    TgdScrollDataset* source = engineSource_.get();
    const bool first = edge == 1;
    if (first ? source->GetBof() && GetTopRow() == GetFixedRows() : source->GetEof() && GetTopRow() >= GetMaxTopRow())
        return;
    HideEditorNow();
    if (first && !source->GetBof())
        source->First();
    else if (!first && !source->GetEof())
        source->Last();
    SyncRowCount(true);
    {
        TgdDrawLockScope drawLock(this);
        // At the bottom the new-record row below the records comes into view too.
        const Integer full = IntMax(1, FullVisibleRowCount());
        const Integer rows = source->GetBufferRecordCount() + (GetInsertRowShown() ? 1 : 0);
        MoveTopLeft(GetLeftCol(), first ? GetFixedRows() : IntMax(GetFixedRows(), rows - full + 1));
    }
    UpdateScrollBars();
    SyncScrolledRecord();
    Invalidate();
    UpdateTopLeft(false);
}

void TgdCustomDBGrid::AfterRecordScroll(Integer moved)
{
    if (moved == 0)
        return;
    HideEditorNow();
    ScrollRecordRows(moved);
    SyncScrolledRecord();
    UpdateTopLeft(false);
}

void TgdCustomDBGrid::SyncScrolledRecord()
{
    // The buffered value is kept by row: it follows its record, which kept its bookmark.
    constexpr Integer outOfView = -2;
    TgdCurrentCell* cell = GetCurrentCell();
    const Integer col = GetCurrentDataCol(), oldRow = GetCurrentDataRow();
    const bool held = cell->HasBufferedValue(col, oldRow > 0 ? oldRow : outOfView);
    SyncCurrentRecord(CurrentColForSync(), currentBookmark_, false, false);
    const Integer row = GetCurrentDataRow();
    if (held && GetCurrentDataCol() == col)
        cell->MoveBufferedValue(row > 0 ? row : outOfView);
}

void TgdCustomDBGrid::EngineScrollMessage(TWMScroll& message)
{
    const Integer page = IntMax(1, FullVisibleRowCount());
    const Integer pos = message.Pos;
    switch (message.ScrollCode) {
    case SB_LINEUP:
        AfterRecordScroll(ScrollUpLines(1));
        break;
    case SB_LINEDOWN:
        AfterRecordScroll(ScrollDownLines(1));
        break;
    case SB_PAGEUP:
        AfterRecordScroll(ScrollUpLines(page));
        break;
    case SB_PAGEDOWN:
        AfterRecordScroll(ScrollDownLines(page));
        break;
    case SB_TOP:
    case SB_BOTTOM:
        // Without an exact count the far end is not known.
        if (engineSource_->IsCountExact())
            ScrollToEdge(message.ScrollCode == SB_TOP ? 1 : 2);
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: {
        if (message.ScrollCode == SB_THUMBTRACK && !GetThumbTracking())
            break;
        Integer count, range, last, first;
        bool capped;
        GetVertScrollRange(count, range, capped, last, first);
        const Integer barPage = GetVertScrollPage(range, count, last);
        if (pos <= (capped ? 0 : first))
            ScrollToEdge(1);
        else if (pos >= range - barPage && (engineSource_->GetEndSeen() || engineSource_->IsCountExact()))
            ScrollToEdge(2);
        else
            AfterRecordScroll(ScrollToThumb(pos));
        break;
    }
    default:
        break;
    }
}

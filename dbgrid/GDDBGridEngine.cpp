// The bound grid over the engine source: the record keys and the scroll bar move the
// engine window, the grid puts its current cell on the record reached and the dataset
// follows the grid's current record (not the other way round, as with the standard source).
#include "dbgrid/GDDBGrid.h"
#include "dbgrid/GDDBGridImpl.h"

#include "grid/control/GDGridImpl.h"

#include "platform/data/DataSet.h"
#include "platform/ui/Messages.h"
#include "platform/ui/WinApi.h"

#include <cmath>
#include <cstdlib>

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

void TgdCustomDBGrid::EnginePlaceCurrent(Integer displayCol, const String& bookmark, Integer scrolled, bool verify)
{
    TgdScrollDataset* source = engineSource_.get();
    SyncRowCount(false);
    const Integer row = source->FindBookmarkRow(bookmark);
    const Integer top = GetTopRow();
    const Integer full = IntMax(1, FullVisibleRowCount());
    Integer newTop = top;
    if (row > 0 && row < top)
        newTop = row;
    else if (row > top + full - 1)
        newTop = row - full + 1;
    newTop = IntMax(newTop, GetFixedRows());
    if (scrolled != 0) {
        HideEditorNow();
        if (newTop == top)
            ScrollRecordRows(scrolled);
        else
            Invalidate();
    }
    if (newTop != top) {
        TgdDrawLockScope drawLock(this);
        MoveTopLeft(GetLeftCol(), newTop);
        Invalidate();
    }
    {
        TgdCountScope following(followingDataSet_);
        SyncCurrentRecord(displayCol, bookmark, true, verify);
    }
    UpdateEditor();
    UpdateScrollBars();
    SelectCurrentRow(false);
    FireSelectionChanged(false);
    UpdateTopLeft(false);
}

bool TgdCustomDBGrid::EngineMoveCurrent(Integer n, Integer displayCol)
{
    TgdScrollDataset* source = engineSource_.get();
    if (!sourceActive_ || n == 0)
        return false;
    Integer row = source->FindBookmarkRow(currentBookmark_);
    if (row == 0 && !currentBookmark_.empty()) {
        // The current record was scrolled out of view: it comes back on the top row.
        source->SetTopBookmark(currentBookmark_);
        Invalidate();
        row = source->FindBookmarkRow(currentBookmark_);
    }
    if (row == 0)
        row = n > 0 ? 1 : source->GetBufferRecordCount();
    source->SetActiveRecord(row);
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
    EnginePlaceCurrent(displayCol, bookmark, scrolled, true);
    return true;
}

void TgdCustomDBGrid::EngineMoveToEdge(bool first, Integer displayCol)
{
    TgdScrollDataset* source = engineSource_.get();
    if (!sourceActive_)
        return;
    HideEditorNow();
    first ? source->First() : source->Last();
    const Integer rows = source->GetBufferRecordCount();
    Invalidate();
    EnginePlaceCurrent(displayCol, source->GetBookmark(first ? 1 : rows), 0, true);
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
    EnginePlaceCurrent(CurrentColForSync(), bookmark, scrolled, false);
}

// ---- edits of the engine source's records -----------------------------------------------------------------------

void TgdCustomDBGrid::EngineStartInsert(bool append)
{
    TgdScrollDataset* source = engineSource_.get();
    if (!sourceActive_)
        return;
    const Integer full = IntMax(1, FullVisibleRowCount());
    // Room is made above the current row when rows below it would leave the view.
    const bool makeRoom = GetTopRow() > GetFixedRows() || source->GetBufferRecordCount() > full;
    editBookmark_ = append ? source->BeginAppendRow() : source->BeginInsertRow(makeRoom, currentBookmark_);
    SyncRowCount(false);
    Invalidate();
    EnginePlaceCurrent(CurrentColForSync(), editBookmark_, 0, false);
}

void TgdCustomDBGrid::EngineEndEdit(Byte kind)
{
    TgdScrollDataset* source = engineSource_.get();
    if (!sourceActive_)
        return;
    bool moved = false, replaced = false;
    if (kind == 1) {
        source->SetActiveRecord(source->FindBookmarkRow(editBookmark_));
        source->RefreshCurrentRow(GetTopRow(), moved, replaced);
    } else {
        source->EndInsertRow(!editPosted_, moved, GetTopRow(), true);
    }
    SyncRowCount(false);
    Invalidate();
    if (GetTopRow() > GetFixedRows() && !source->GetEof())
        MoveTopLeft(GetLeftCol(), GetFixedRows());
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
    Integer count, range, last, first;
    bool capped;
    GetVertScrollRange(count, range, capped, last, first);
    const Integer target = capped ? Integer(std::nearbyint(double(count) / range * pos)) + first : first + pos - 1;
    const Integer shown = GetTopRow() - GetFixedRows() + engineSource_->GetFirstRecNo();
    if (target == shown)
        return 0;
    const Integer moved = engineSource_->GotoRecNo(target - (GetTopRow() - GetFixedRows()));
    SyncRowCount(false);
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
        const Integer full = IntMax(1, FullVisibleRowCount());
        MoveTopLeft(GetLeftCol(),
                    first ? GetFixedRows() : IntMax(GetFixedRows(), source->GetBufferRecordCount() - full + 1));
    }
    UpdateScrollBars();
    SyncCurrentRecord(CurrentColForSync(), currentBookmark_, false, false);
    Invalidate();
    UpdateTopLeft(false);
}

void TgdCustomDBGrid::AfterRecordScroll(Integer moved)
{
    if (moved == 0)
        return;
    HideEditorNow();
    ScrollRecordRows(moved);
    SyncCurrentRecord(CurrentColForSync(), currentBookmark_, false, false);
    UpdateTopLeft(false);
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

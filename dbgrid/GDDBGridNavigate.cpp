// Record navigation of a bound grid: the row keys move the dataset, and the window follows
// through the data link's scroll reaction; the vertical scroll bar stands for a position
// among the records.

#include "dbgrid/GDDBGrid.h"
#include "dbgrid/GDDBGridImpl.h"

#include "grid/control/GDGridImpl.h"

#include "platform/data/DataSet.h"
#include "platform/ui/WinApi.h"

#include <cmath>
#include <cstdlib>
#include <functional>

// ---- the re-entry counters -----------------------------------------------------------------------------------

namespace {

// A release never takes a counter below 0: one release too many does not leave it
// raised for the next raise.
void StepCounter(Integer& counter, bool raise) { counter = raise ? counter + 1 : IntMax(0, counter - 1); }

}  // namespace

void TgdCustomDBGrid::LockPositionSync(bool raise) { StepCounter(lockPositionSync_, raise); }
void TgdCustomDBGrid::LockRecordCheck(bool raise) { StepCounter(lockRecordCheck_, raise); }
void TgdCustomDBGrid::SetResyncing(bool raise) { StepCounter(resyncing_, raise); }
void TgdCustomDBGrid::SetFollowingDataSet(bool raise) { StepCounter(followingDataSet_, raise); }
void TgdCustomDBGrid::SetQuietRowChange(bool raise) { StepCounter(quietRowChange_, raise); }
void TgdCustomDBGrid::LockEditorValue(bool raise) { StepCounter(lockEditorValue_, raise); }

TgdGridCounterScope::TgdGridCounterScope(TgdCustomDBGrid* grid, Change change, bool raise)
    : grid_(raise ? grid : nullptr), change_(change)
{
    if (grid_)
        (grid_->*change_)(true);
}

TgdGridCounterScope::~TgdGridCounterScope()
{
    if (grid_)
        (grid_->*change_)(false);
}

// ---- how far a key can move -----------------------------------------------------------------------------------

bool TgdCustomDBGrid::CanMoveRecords() const { return dataBound_ && sourceActive_; }

Integer TgdCustomDBGrid::FindPriorRecord(Integer n)
{
    if (!isStandard_)
        return sourceActive_ && !(engineSource_->GetBof() && GetCurrentDataRow() == 1) ? n : 0;
    String prior;
    if (!sourceActive_ || GetDataset()->Bof() || !gridData_->GetPriorBookmark(currentBookmark_, prior))
        return 0;
    return n;
}

Integer TgdCustomDBGrid::FindNextRecord(Integer n)
{
    if (!isStandard_) {
        if (!sourceActive_)
            return 0;
        engineSource_->SetActiveRecord(engineSource_->FindBookmarkRow(currentBookmark_));
        return engineSource_->GetAtEnd() ? 0 : n;
    }
    String next;
    if (!sourceActive_ || GetDataset()->Eof() || !gridData_->GetNextBookmark(currentBookmark_, next))
        return 0;
    return n;
}

Integer TgdCustomDBGrid::FindPageUpRecords(Integer n, RecordTarget& target)
{
    if (!sourceActive_)
        return 0;
    return isStandard_ ? (GetDataset()->Bof() ? 0 : n) : EnginePageRecords(-n, target);
}

Integer TgdCustomDBGrid::FindPageDownRecords(Integer n, RecordTarget& target)
{
    if (!sourceActive_)
        return 0;
    return isStandard_ ? (GetDataset()->Eof() ? 0 : n) : EnginePageRecords(n, target);
}

Integer TgdCustomDBGrid::FindFirstRecord(RecordTarget& target)
{
    if (!sourceActive_)
        return 0;
    if (!isStandard_)
        return EngineEdgeRecord(true, target);
    return GetDataset()->Bof() ? std::abs(GetCurrentDataRow() - 1) : EdgeMove;
}

Integer TgdCustomDBGrid::FindLastRecord(RecordTarget& target)
{
    if (!sourceActive_)
        return 0;
    if (!isStandard_)
        return EngineEdgeRecord(false, target);
    return GetDataset()->Eof() ? 0 : EdgeMove;
}

bool TgdCustomDBGrid::IsBrowseState() { return !EditModeActive() && !EditorAllowed(); }

bool TgdCustomDBGrid::ReadyToMove()
{
    const Integer col = GetCurrentDisplayCol(), row = GetCurrentDisplayRow();
    return row > 0 && CanMoveTo(col, row) && CheckEndEdit(GetCurrentDataCol(), -1, true);
}

Integer TgdCustomDBGrid::MoveRecords(Integer n)
{
    TgdFlagScope moving(movingDataSet_);
    return GetDataset()->MoveBy(n);
}

void TgdCustomDBGrid::GoFirstRecord()
{
    if (!isStandard_)
        return EngineGoToEdge(true, GetCurrentDisplayCol());
    TgdFlagScope moving(movingDataSet_);
    TgdDrawLockScope drawLock(this);
    GetDataset()->First();
}

void TgdCustomDBGrid::GoLastRecord()
{
    if (!isStandard_)
        return EngineGoToEdge(false, GetCurrentDisplayCol());
    TgdFlagScope moving(movingDataSet_);
    TgdDrawLockScope drawLock(this);
    GetDataset()->Last();
}

// ---- the row keys -------------------------------------------------------------------------------------------------

// One record up or down: the dataset's own move answers whether there was a record to go
// to (asking first would read past the window and make the grid read it all again).
bool TgdCustomDBGrid::MayStep(bool forward)
{
    TDataSet* ds = GetDataset();
    if (!CanMoveRecords() || (forward && !CanLeaveRecord()))
        return false;
    const bool adding = AddingRecordBehind(forward);
    if (!ReadyToMove() || NewRecordDropped(adding))
        return false;
    return !isStandard_ || !(forward ? ds->Eof() : ds->Bof());
}

bool TgdCustomDBGrid::AddingRecordBehind(bool forward)
{
    // A record appended at the end lies behind Up, one inserted among the others behind
    // Down; nothing typed into it yet, ending its edit drops it.
    TDataSet* ds = GetDataset();
    return linkEditing_ && editKind_ == (forward ? 3 : 2) && ds && !ds->GetModified() && !rowEditPending_ &&
           !IsCellEditingUnderWay();
}

bool TgdCustomDBGrid::NewRecordDropped(bool adding) const
{
    // The dropped record put the grid back on the record it was added beside: that is the
    // move, the key goes no further.
    return adding && !linkEditing_;
}

void TgdCustomDBGrid::KeyMoveUp()
{
    if (!dataBound_)
        return TgdBaseGrid::KeyMoveUp();
    if (IsBrowseState())
        return SelectPrevRow();
    if (MayStep(false))
        isStandard_ ? GetDataset()->Prior() : void(EngineMoveCurrent(-1, GetCurrentDisplayCol()));
}

void TgdCustomDBGrid::SelectPrevRow()
{
    if (!dataBound_)
        return TgdBaseGrid::SelectPrevRow();
    BrowseMove([this] {
        if (MayStep(false))
            isStandard_ ? void(MoveRecords(-1)) : void(EngineMoveCurrent(-1, GetCurrentDisplayCol()));
    });
}

void TgdCustomDBGrid::BrowseMove(const std::function<void()>& move)
{
    const String from = currentBookmark_;
    const Integer leftCol = GetLeftCol();
    {
        // The record's placement selects it (GotoRecordRowSelect), whichever source moves it.
        TgdFlagScope browsing(browsingKey_);
        move();
    }
    // A key that acted without that placement (the standard source's move that arrived as a
    // change of the records, or a key that only scrolled the window back to the record's
    // first or last cell) takes the selection along as well.
    const bool acted = CompareBookmarks(currentBookmark_, from) != 0 || GetLeftCol() != leftCol;
    if (!acted || GetSelectionKind() != 2)
        return;
    SelectCurrentRecordAlone();
    FireSelectionChanged(false);
}

void TgdCustomDBGrid::SelectCurrentRecordAlone()
{
    if (GetSelectionKind() == 2 && !currentBookmark_.empty())
        SelectOnlyBookmark(currentBookmark_);
}

void TgdCustomDBGrid::KeyMoveDown()
{
    if (!dataBound_)
        return TgdBaseGrid::KeyMoveDown();
    if (IsBrowseState())
        return SelectNextRow();
    // The still empty appended record is not left downwards: that would only append another.
    if (!CanMoveRecords() || !CanLeaveRecord())
        return;
    const bool adding = AddingRecordBehind(true);
    if (!ReadyToMove() || NewRecordDropped(adding))
        return;
    TDataSet* ds = GetDataset();
    if (!isStandard_ ? EngineMoveCurrent(1, GetCurrentDisplayCol()) : !ds->Eof() && ds->MoveBy(1) != 0)
        return;
    if (MayAppendByKey())
        AppendIfAllowed();
}

bool TgdCustomDBGrid::MayAppendByKey()
{
    return !IsComboGrid() && !IsReadOnlyDataset() && (GetAutoInsert() || GetGridMode() == gmEditInsert);
}

bool TgdCustomDBGrid::AppendIfAllowed()
{
    const TgdGridMode mode = GetGridMode();
    if (IsReadOnlyDataset() || !LinkIsActive() || (mode != gmEdit && mode != gmEditInsert))
        return false;
    // The link's editing reaction lays the window out and puts the grid on the new record.
    GetDataset()->Append();
    return true;
}

void TgdCustomDBGrid::SelectNextRow()
{
    if (!dataBound_)
        return TgdBaseGrid::SelectNextRow();
    BrowseMove([this] {
        if (MayStep(true))
            isStandard_ ? void(MoveRecords(1)) : void(EngineMoveCurrent(1, GetCurrentDisplayCol()));
    });
}

void TgdCustomDBGrid::KeyPage(bool down)
{
    if (!CanMoveRecords() || !ReadyToMove())
        return;
    const Integer page = IntMax(1, FullVisibleRowCount());
    RecordTarget target;
    const Integer n = down ? FindPageDownRecords(page, target) : FindPageUpRecords(page, target);
    if (n == 0)
        return;
    if (!isStandard_)
        GotoKeyRecordRow(target.scrolled, GetCurrentDisplayCol(), engineSource_->GetBookmark(target.row), true);
    else
        MoveRecords(down ? n : -n);
}

void TgdCustomDBGrid::KeyPageUp()
{
    if (!dataBound_)
        return TgdBaseGrid::KeyPageUp();
    if (IsBrowseState())
        return BrowsePageUp();
    KeyPage(false);
}

void TgdCustomDBGrid::KeyPageDown()
{
    if (!dataBound_)
        return TgdBaseGrid::KeyPageDown();
    if (IsBrowseState())
        return BrowsePageDown();
    KeyPage(true);
}

void TgdCustomDBGrid::BrowsePageUp()
{
    BrowseMove([this] { KeyPage(false); });
}

void TgdCustomDBGrid::BrowsePageDown()
{
    BrowseMove([this] { KeyPage(true); });
}

void TgdCustomDBGrid::KeyFirstRow()
{
    if (!dataBound_)
        return TgdBaseGrid::KeyFirstRow();
    if (IsBrowseState())
        return BrowseFirstRow();
    KeyEdgeRow(true);
}

void TgdCustomDBGrid::KeyLastRow()
{
    if (!dataBound_)
        return TgdBaseGrid::KeyLastRow();
    if (IsBrowseState())
        return BrowseLastRow();
    KeyEdgeRow(false);
}

void TgdCustomDBGrid::BrowseFirstRow()
{
    BrowseMove([this] { KeyEdgeRow(true); });
}

void TgdCustomDBGrid::BrowseLastRow()
{
    BrowseMove([this] { KeyEdgeRow(false); });
}

void TgdCustomDBGrid::KeyEdgeRow(bool first)
{
    if (!CanMoveRecords() || !ReadyToMove())
        return;
    if (!isStandard_)
        return EngineGoToEdge(first, GetCurrentDisplayCol());
    RecordTarget target;
    if ((first ? FindFirstRecord(target) : FindLastRecord(target)) == 0)
        return;
    // Only the browse state's move is the grid's own (the one that gives a selection up).
    if (IsBrowseState())
        first ? GoFirstRecord() : GoLastRecord();
    else
        first ? GetDataset()->First() : GetDataset()->Last();
}

void TgdCustomDBGrid::GotoRecordRow(Integer scrolled, Integer newCol, const String& bookmark, bool verify)
{
    PlaceRecordRow(scrolled, newCol, bookmark, verify, false);
}

void TgdCustomDBGrid::GotoRecordRowSelect(Integer scrolled, Integer newCol, const String& bookmark, bool verify)
{
    PlaceRecordRow(scrolled, newCol, bookmark, verify, true);
}

void TgdCustomDBGrid::GotoKeyRecordRow(Integer scrolled, Integer newCol, const String& bookmark, bool verify)
{
    browsingKey_ ? GotoRecordRowSelect(scrolled, newCol, bookmark, verify)
                 : GotoRecordRow(scrolled, newCol, bookmark, verify);
}

void TgdCustomDBGrid::PlaceRecordRow(Integer scrolled, Integer newCol, const String& bookmark, bool verify,
                                     bool browse)
{
    SyncRowCount(false);
    const Integer oldRow = GetCurrentDisplayRow();
    const Integer row = gridData_->FindBookmarkRow(bookmark);
    const Integer top = GetTopRow();
    const Integer full = IntMax(1, FullVisibleRowCount());
    Integer newTop = top;
    if (row > 0 && row < top)
        newTop = row;
    else if (row > top + full - 1)
        newTop = row - full + 1;
    newTop = IntMax(newTop, GetFixedRows());
    if (scrolled != 0)
        HideEditorNow();
    ScrollRecordsToTopLeft(GetLeftCol(), newTop, scrolled);
    {
        TgdGridCounterScope following(this, &TgdCustomDBGrid::SetFollowingDataSet);
        SyncCurrentRecord(newCol, bookmark, true, verify);
    }
    // The old current record's marks moved with its row; both rows are drawn anew.
    if (scrolled != 0) {
        if (oldRow - scrolled >= 1 && oldRow - scrolled <= GetRows())
            InvalidateRow(oldRow - scrolled);
        InvalidateRow(GetCurrentDisplayRow());
    }
    UpdateEditor();
    ReportCellChanged();
    UpdateScrollBars();
    if (browse) {
        // The window's move is the user's. It is reported before the selection follows: the
        // standard source reads the records to resolve the selection, and the change the
        // dataset then reports would report the move as the program's.
        UpdateTopLeft(true);
        SelectCurrentRecordAlone();
    }
    SelectCurrentRow(false);
    FireSelectionChanged(false);
    UpdateTopLeft(false);
}

void TgdCustomDBGrid::ScrollRecordsToTopLeft(Integer newLeftCol, Integer newTop, Integer scrolled)
{
    // Rows that stay in view move with the window's records; a new top-left repaints.
    const bool stays = newTop == GetTopRow() && newLeftCol == GetLeftCol();
    if (scrolled != 0) {
        if (stays)
            ScrollRecordRows(scrolled);
        else
            Invalidate();
    }
    if (!stays) {
        TgdDrawLockScope drawLock(this);
        MoveTopLeft(newLeftCol, newTop);
        Invalidate();
    }
}

void TgdCustomDBGrid::ScrollRecordRows(Integer rows)
{
    if (rows == 0)
        return;
    // The record under the pointer changes: its button loses the mouse-over look (before
    // the rows move, so that the look does not move along with them).
    ForgetHover();
    if (!HandleAllocated() || !CanDraw() || std::abs(rows) >= FullVisibleRowCount()) {
        Invalidate();
        return;
    }
    ScrollData(0, -rows * GetDefaultRowHeight());
    ShiftRowSelection(rows);
}

void TgdCustomDBGrid::ShiftRowSelection(Integer rows)
{
    // The rows' selection marks move with their records, so that the next look at the
    // records' selection repaints exactly the rows whose look on the screen is wrong now.
    // The rows scrolled into view are painted anew anyway.
    TgdSelection& bits = GetRowSelection();
    const Integer last = GetRowCount() - 1;
    auto from = [&](Integer row) { return row + rows >= 1 && row + rows <= last && bits.IsSelected(row + rows); };
    if (rows > 0)
        for (Integer row = 1; row <= last; ++row)
            SetSelectionBit(bits, row, from(row));
    else
        for (Integer row = last; row >= 1; --row)
            SetSelectionBit(bits, row, from(row));
}

// ---- bringing a record into view ----------------------------------------------------------------------------------

Integer TgdCustomDBGrid::DisplayRowOfDataRow(const Variant& dataRow, bool byId)
{
    if (!dataBound_ || !sourceActive_)
        return 0;
    return byId && UsesRecordIds() ? gridData_->FindRecordIdRow(dataRow) : gridData_->FindBookmarkRow(VarToStr(dataRow));
}

void TgdCustomDBGrid::MakeTopDataRow(const Variant& dataRow)
{
    if (!dataBound_ || !sourceActive_)
        return;
    const String bookmark = dataRow.AsString();
    HideEditorNow();
    if (!gridData_->SetTopBookmark(bookmark))
        return;
    SyncRowCount(true);
    // Near the end the window cannot start with the record: the record's own row goes to
    // the top as far as the rows allow.
    const Integer row = gridData_->FindBookmarkRow(bookmark);
    const Integer top = row >= 1 && gridData_->GetEof() ? DisplayRowOf(row) : GetFixedRows();
    if (top != GetTopRow())
        MoveTopLeft(GetLeftCol(), top);
    // The standard source's window took the dataset along: its record is current now. The
    // engine window moved under the current record, which keeps what is held for it.
    if (isStandard_)
        SyncCurrentRecord(CurrentColForSync(), GetDataset()->GetBookmark(), false, false);
    else
        SyncScrolledRecord();
    UpdateEditor();
    Invalidate();
}

void TgdCustomDBGrid::GotoRecordCell(Integer displayCol, const Variant& dataRow, Integer rows, bool moveCurrent,
                                     bool repaintOldRowBar, Integer edge)
{
    if (!dataBound_) {
        GotoCell(displayCol, DisplayRowOf(dataRow.AsInteger()), rows, moveCurrent, repaintOldRowBar, edge);
        return;
    }
    if (!LinkIsActive() || !sourceActive_)
        return;
    HideEditorIfShown(false);
    const Integer left = LeftColForCol(GetLeftCol(), displayCol, edge);
    SetEditorSelectMode(0);
    if (rows == 1 && left != GetLeftCol())
        SetLeftCol(left);
    if (rows == 2 || rows == 3) {
        const String bookmark = dataRow.AsString();
        const Integer row = gridData_->RowOfBookmark(bookmark);
        const Integer top = GetTopRow(), full = FullVisibleRowCount();
        // Only a record strictly inside the view stays where it is; one on the top row is
        // brought into place like one outside (to the last whole row for edges 1 and 3).
        if (row <= top || row >= top + full) {
            TgdDrawLockScope drawLock(this);
            MakeTopDataRow(dataRow);
            if (row >= top + full || edge == 1 || edge == 3)
                ShowOnLastWholeRow(bookmark);
        }
        if (rows == 3 && left != GetLeftCol())
            SetLeftCol(left);
    }
    UpdateScrollBars();
    UpdateTopLeft(false);
    UpdateEditor();
    ShowFocus(false);
}

void TgdCustomDBGrid::ShowOnLastWholeRow(const String& bookmark)
{
    // The record heads the window: the window moves back until the record reaches the last
    // whole row (as far as there are records before it).
    const Integer full = IntMax(1, FullVisibleRowCount());
    const Integer row = gridData_->FindBookmarkRow(bookmark);
    if (row < 1 || row >= full)
        return;
    const Integer back = full - row;
    if (isStandard_) {
        // The window is the dataset's: the dataset goes back and returns to the record.
        const Integer moved = -gridData_->MoveBy(-back);
        GetDataset()->MoveBy(moved);
    } else if (gridData_->MoveBy(-back) != 0) {
        // The window's first record is shown on the top row again.
        MakeTopDataRow(Variant(gridData_->GetBookmark(1)));
    }
}

// ---- the cell-wise keys -----------------------------------------------------------------------------------------

bool TgdCustomDBGrid::CanLeaveRecord()
{
    // The empty record appended at the end cannot be left downwards: moving on would only
    // append another empty one.
    TDataSet* ds = GetDataset();
    return !ds || !ds->Eof() || ds->GetModified() || rowEditPending_ || ds->GetState() != dsInsert;
}

void TgdCustomDBGrid::KeyFirstCell()
{
    if (!dataBound_)
        return TgdBaseGrid::KeyFirstCell();
    if (IsBrowseState())
        return BrowseFirstCell();
    KeyToEdgeCell(true);
}

void TgdCustomDBGrid::KeyLastCell()
{
    if (!dataBound_)
        return TgdBaseGrid::KeyLastCell();
    if (IsBrowseState())
        return BrowseLastCell();
    KeyToEdgeCell(false);
}

void TgdCustomDBGrid::BrowseFirstCell()
{
    BrowseMove([this] { KeyToEdgeCell(true); });
}

void TgdCustomDBGrid::BrowseLastCell()
{
    BrowseMove([this] { KeyToEdgeCell(false); });
}

void TgdCustomDBGrid::KeyToEdgeCell(bool first)
{
    if (!CanMoveRecords() || !ReadyToMove())
        return;
    const bool skip = SkipsReadOnlyCells();
    Integer col = first ? FindFirstCol(skip, false) : FindLastCol(skip, false);
    if (col <= 0)
        col = GetCurrentDisplayCol();
    TDataSet* ds = GetDataset();
    // The engine's edge find reads its window anew, which waits until the column has moved:
    // here it is only asked whether the record can move.
    RecordTarget target;
    const bool recordMoves = !isStandard_ ? (first ? FindPriorRecord(1) : FindNextRecord(1)) != 0
                                          : (first ? FindFirstRecord(target) : FindLastRecord(target)) != 0;
    const bool browse = IsBrowseState();
    const Integer left = LeftColForCol(GetLeftCol(), col, first ? 2 : 0);
    if (!recordMoves && (browse ? left == GetLeftCol() : col == GetCurrentDisplayCol()))
        return;
    // The column changes on the current row first; the dataset's move then takes the
    // current cell to the first (last) record, all in one repaint.
    TgdDrawLockScope drawLock(this);
    GotoCell(col, GetCurrentDisplayRow(), 1, true, false, first ? 2 : 0);
    if (!recordMoves)
        return;
    if (browse || !isStandard_)
        first ? GoFirstRecord() : GoLastRecord();
    else
        first ? ds->First() : ds->Last();
}

void TgdCustomDBGrid::KeyNextCell(Word key) { KeyTabRecord(true, key); }
void TgdCustomDBGrid::KeyPrevCell() { KeyTabRecord(false, 0); }

void TgdCustomDBGrid::KeyTabRecord(bool forward, Word key)
{
    if (!dataBound_)
        return forward ? TgdBaseGrid::KeyNextCell(key) : TgdBaseGrid::KeyPrevCell();
    if (!CanMoveRecords() || GetCurrentDisplayRow() <= 0)
        return;
    const bool skip = SkipsReadOnlyCells();
    const Integer col = GetCurrentDisplayCol();
    const Integer edge = forward ? FindLastCol(skip, false) : FindFirstCol(skip, false);
    // Inside the record the plain grid moves from cell to cell; only at the record's last
    // (first) tab column does the record change.
    if (forward ? col < edge : col > edge) {
        forward ? TgdBaseGrid::KeyNextCell(key) : TgdBaseGrid::KeyPrevCell();
        if (GetCurrentDisplayCol() != col)
            return;
    }
    const bool mayLeave = forward ? CanLeaveRecord() : CanMoveTo(col, GetCurrentDisplayRow());
    if (GetTabRowWrap() && mayLeave) {
        Integer target = forward ? FindFirstCol(skip, false) : FindLastCol(skip, false);
        if (target <= 0)
            target = 1;
        if (NewRecordHoldsTab(forward)) {
            WrapInRecord(target, forward);
            return;
        }
        if (!ReadyToMove())
            return;
        const Integer n = forward ? FindNextRecord(1) : FindPriorRecord(1);
        TgdDrawLockScope drawLock(this);
        if (n != 0 && !isStandard_) {
            if (EngineMoveCurrent(forward ? n : -n, target) || !forward)
                return;
        } else if (n != 0) {
            GotoCell(target, GetCurrentDisplayRow(), 1, true, false, forward ? 2 : 0);
            if (!forward)
                GetDataset()->Prior();
            if (!forward || GetDataset()->MoveBy(n) != 0)
                return;
        }
        // Past the last record the new one starts in the first tab column.
        if (forward && MayAppendByKey()) {
            GotoCell(target, GetCurrentDisplayRow(), 1, true, false, 2);
            AppendIfAllowed();
        }
        return;
    }
    // Enter on the last cell without wrapping ends the record's edit in place.
    if (forward && key == VK_RETURN && CheckEndEdit(-1, -1, true)) {
        SetEditorSelectMode(0);
        InvalidateRow(GetCurrentDisplayRow());
    }
}

bool TgdCustomDBGrid::NewRecordHoldsTab(bool forward) const
{
    // Tab past the last column of a record inserted among the others, or Shift+Tab before
    // the first column of the record appended at the end, would leave a record that is not
    // posted yet; the cell wraps within it instead.
    return linkEditing_ && editKind_ == (forward ? 3 : 2);
}

void TgdCustomDBGrid::WrapInRecord(Integer displayCol, bool forward)
{
    const Integer row = GetCurrentDisplayRow();
    if (displayCol == GetCurrentDisplayCol() || !CanMoveTo(displayCol, row) ||
        !CheckEndEdit(DataColAt(displayCol), GetCurrentDataRow(), true))
        return;
    GotoCell(displayCol, row, 1, true, false, forward ? 2 : 0);
    ReportCellChanged();
}

bool TgdCustomDBGrid::KeyEscape()
{
    if (!dataBound_)
        return TgdBaseGrid::KeyEscape();
    if (dataLink_->GetEditing())
        GetDataset()->Cancel();
    if (!GetAlwaysShowEditor()) {
        TgdBaseGrid::KeyEscape();
        SetEditorSelectMode(0);
    }
    return true;
}

// ---- the record scroll bar ------------------------------------------------------------------------------------------

bool TgdCustomDBGrid::HasRecordNumbers()
{
    if (!isStandard_)
        return sourceActive_;
    TDataSet* ds = GetDataset();
    return ds && ds->GetActive() && ds->IsSequenced();
}

Integer TgdCustomDBGrid::ScrollPosToRecNo(Integer pos)
{
    Integer count, range, last, first;
    bool capped;
    GetVertScrollRange(count, range, capped, last, first);
    return capped ? Integer(std::nearbyint(double(count) / range * pos)) + first : first + pos - 1;
}

void TgdCustomDBGrid::GetVertScrollRange(Integer& count, Integer& range, bool& capped, Integer& last, Integer& first)
{
    if (!dataBound_)
        return TgdBaseGrid::GetVertScrollRange(count, range, capped, last, first);
    first = 1;
    capped = false;
    if (!isStandard_ && sourceActive_) {
        // The records the engine counted; past the bar's limit the positions are scaled.
        last = IntMax(1, gridData_->GetRecordCount() + (GetInsertRowShown() ? 1 : 0));
        count = range = last;
        if (last > 32767) {
            capped = true;
            count = last - FullVisibleRowCount();
            range = IntMin(32767, count);
        }
        return;
    }
    if (!HasRecordNumbers())
        last = 5;
    else
        last = IntMax(1, GetDataset()->GetRecordCount() + FullVisibleRowCount() - 1);
    count = last;
    range = last;
}

Integer TgdCustomDBGrid::GetVertScrollPos()
{
    if (!dataBound_)
        return TgdBaseGrid::GetVertScrollPos();
    if (!LinkIsActive())
        return 0;
    TDataSet* ds = GetDataset();
    if (!isStandard_) {
        Integer count, range, last, first;
        bool capped;
        GetVertScrollRange(count, range, capped, last, first);
        const Integer top = gridData_->GetFirstRecNo() + GetTopRow() - GetFixedRows() + 1 - first;
        if (count <= 0)
            return 1;
        return capped ? Integer(std::nearbyint(double(top) * range / count)) : top;
    }
    if (!HasRecordNumbers())
        return ds->Bof() ? 1 : ds->Eof() ? 5 : 3;
    const Integer pos = ds->GetRecNo() + GetTopRow() - GetFixedRows();
    if (pos < 0) {
        // The record number is unknown (a record being inserted): the bar stays.
        SCROLLINFO info{};
        info.cbSize = sizeof(info);
        info.fMask = SIF_POS;
        GetScrollInfo(GetHandle(), SB_VERT, &info);
        return info.nPos;
    }
    return pos;
}

Integer TgdCustomDBGrid::GetVertScrollPage(Integer range, Integer count, Integer last)
{
    if (!dataBound_)
        return TgdBaseGrid::GetVertScrollPage(range, count, last);
    if (!HasRecordNumbers() || count <= 0)
        return 0;
    return IntMax(1, Integer(std::nearbyint(std::trunc(GetRowsInView()) / count * range)));
}

bool TgdCustomDBGrid::CanScrollVert(Integer height)
{
    if (!dataBound_)
        return TgdBaseGrid::CanScrollVert(height);
    const TScrollStyle bars = GetScrollBars();
    if (!HandleAllocated() || (bars != ssVertical && bars != ssBoth) || !LinkIsActive())
        return false;
    if (isStandard_ || !sourceActive_)
        return true;
    Integer headings = 0;
    for (Integer row = 0; row < GetFixedRows(); ++row)
        headings += GetRowHeights(row);
    return (gridData_->GetRecordCount() + (GetInsertRowShown() ? 1 : 0)) * GetDefaultRowHeight() + headings > height;
}

// ---- settings a bound grid keeps to itself --------------------------------------------------------------------------

void TgdCustomDBGrid::SetGridMode(TgdGridMode value)
{
    if (value == GetGridMode() || (value == gmEditInsert && dataBound_ && isStandard_))
        return;
    TgdBaseGrid::SetGridMode(value);
    if (dataBound_)
        SyncRowCount(true);
}

void TgdCustomDBGrid::SetRowChangedIndicator(TgdRowChangedIndicator value)
{
    TgdBaseGrid::SetRowChangedIndicator(dataBound_ && value == riOn ? riAutoReset : value);
}

void TgdCustomDBGrid::ValidateCurrentRow(Integer displayRow, bool forward, bool singleSelect, bool skipReadOnly)
{
    if (!dataBound_)
        TgdBaseGrid::ValidateCurrentRow(displayRow, forward, singleSelect, skipReadOnly);
}

void TgdCustomDBGrid::DoColResizedNotify(Integer dataCol)
{
    // The field's display width no longer decides it, however the layout changes later.
    if (!creating_ && dataCol >= 1)
        if (TgdDBCol* col = DBColAt(dataCol))
            col->SetAssignedValues(Byte(col->GetAssignedValues() | avWidth));
    TgdBaseGrid::DoColResizedNotify(dataCol);
}

void TgdCustomDBGrid::DoRowResized(Integer dataRow)
{
    // Every record row shares one height: a record row's resize names no record.
    TgdBaseGrid::DoRowResized(dataBound_ && dataRow != 0 ? -1 : dataRow);
}

// ---- the record keys ------------------------------------------------------------------------------------------------

void TgdCustomDBGrid::ProcessKeyDown(Word& key, TShiftState shift)
{
    if (key == 0)
        return;
    TgdBaseGrid::ProcessKeyDown(key, shift);
    if (!dataBound_ || key == 0)
        return;
    const bool ctrl = shift.Contains(ssCtrl), alt = shift.Contains(ssAlt), shifted = shift.Contains(ssShift);
    if (key == VK_DELETE && ctrl && !alt && !shifted) {
        if (DeleteRecordsConfirmed())
            key = 0;
    } else if (key == VK_INSERT && !ctrl && !alt && !shifted) {
        if (InsertRecordKey())
            key = 0;
    }
}

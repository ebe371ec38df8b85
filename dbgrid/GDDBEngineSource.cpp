// The engine-cursor record source: its window of slots, the cursor moves that fill and
// scroll it, the record numbers and counts it keeps, and the side reads that leave the
// window and the cursor where they were.
#include "dbgrid/GDDBEngineSource.h"

#include "dbgrid/GDDBFields.h"
#include "dbgrid/GDDBGridImpl.h"

#include "platform/core/Exceptions.h"
#include "platform/core/Strings.h"
#include "platform/data/EngineCursor.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace {

// Zero counts as forward. The cursor moves return early for a distance of 0, so the step direction
// they take from here is a real one.
Integer Sign(Integer n) { return n < 0 ? -1 : 1; }

// The two results that end a move without being an error: callers pass other results that are not
// engOk on to CheckResult.
bool IsEdge(TEngineResult r) { return r == engStartOfCursor || r == engEndOfCursor; }

TgdBkmPos OnRecord(const String& bookmark) { return TgdBkmPos{bookmark, bpOn}; }

}  // namespace

// Puts the cursor back on the record it stood on, also on failure (a cursor between two
// records is left where the side read took it: every move starts by positioning it).
class TgdCursorKeeper {
public:
    explicit TgdCursorKeeper(TgdScrollDataset* source);
    ~TgdCursorKeeper();
    TgdCursorKeeper(const TgdCursorKeeper&) = delete;
    TgdCursorKeeper& operator=(const TgdCursorKeeper&) = delete;

private:
    TgdScrollDataset* source_;
    String bookmark_;
};

// Takes the bookmark when the guard is built, so it has to be created before the first side move.
// It is empty when there is no cursor or the cursor has no current record to mark.
TgdCursorKeeper::TgdCursorKeeper(TgdScrollDataset* source) : source_(source), bookmark_(source->CursorBookmark()) {}

TgdCursorKeeper::~TgdCursorKeeper()
{
    // An empty bookmark has to be skipped: SetCursorTo would take it as a request to go before the
    // first record. The result of the move back is not looked at, as a destructor has nobody to
    // report it to.
    if (!bookmark_.empty())
        source_->SetCursorTo(bookmark_);
}

// Reads of records outside the window go into a one-slot window of their own; the real
// window, the active row and the current bookmark come back afterwards, also on failure.
class TgdEngineScratchWindow {
public:
    // savedSlots_ has room for one window, so a second scratch window must not be opened while one
    // is alive: its swap would bring the real slots back into slots_ and the assign after it would
    // overwrite them. The record numbers and counts are left alone, which is why the users of this
    // class read with ReadRecordInto and not with FillRows or MoveCursorBy.
    explicit TgdEngineScratchWindow(TgdScrollDataset* s)
        : s_(s), activeRow_(s->activeRow_), currentBookmark_(s->currentBookmark_), keeper_(s)
    {
        s_->savedSlots_.swap(s_->slots_);
        s_->savedCapacity_ = s_->capacity_;
        s_->slots_.assign(1, TgdEngineSlot{});
        // Gives the slot a buffer of full record size. A freshly made slot has none of that
        // length, and the cursor writes a whole record into it.
        s_->ClearSlot(s_->slots_[0]);
        s_->capacity_ = 1;
    }
    ~TgdEngineScratchWindow()
    {
        s_->slots_.swap(s_->savedSlots_);
        s_->savedSlots_.clear();
        s_->capacity_ = s_->savedCapacity_;
        s_->activeRow_ = activeRow_;
        s_->currentBookmark_ = currentBookmark_;
    }
    TgdEngineScratchWindow(const TgdEngineScratchWindow&) = delete;
    TgdEngineScratchWindow& operator=(const TgdEngineScratchWindow&) = delete;

private:
    TgdScrollDataset* s_;
    Integer activeRow_;
    String currentBookmark_;
    // Declared last, so it is destroyed right after the destructor body has put the slots back:
    // first the window returns, then the cursor goes to its old record.
    TgdCursorKeeper keeper_;
};

// ---- construction and activation ------------------------------------------------------------------------

TgdScrollDataset::TgdScrollDataset(TgdRecordSourceHost* grid, TgdEngineSourceHost* host)
    : TgdGridData(grid), host_(host)
{
}

TgdScrollDataset::~TgdScrollDataset() = default;

void TgdScrollDataset::ResetState()
{
    TgdGridData::ResetState();
    savedFilter_.clear();
    savedFiltered_ = false;
    savedFilterOptions_ = TFilterOptions();
    savedCursorFlag_ = false;
    // 2 means that neither kind of record number is available yet. Activate sets 1 for sequence
    // numbers or 0 for physical record numbers, and ReadRecordInto stores -1 for any other value.
    seqNumMode_ = 2;
}

// Asking for the state already held opens or closes nothing, but the link's buffer count and the
// field layouts are still brought up to date.
void TgdScrollDataset::SetActive(bool value)
{
    if (value && !active_)
        Activate();
    else if (!value && active_)
        Deactivate();
    // The grid reads every record through the window; the link needs only the current one.
    if (grid_->GetSourceLink()->GetDataSet())
        SetLinkBufferCount(1);
    UpdateFieldLayouts();
}

// Clones the dataset's cursor and builds the window on the clone, so that the grid's moves do not
// shift the dataset's own record. A dataset of another kind, or one that is closed, leaves the
// source inactive without an error. The filter settings are noted here for FilterChanged to
// compare with later.
void TgdScrollDataset::Activate()
{
    if (active_)
        return;
    TDataSet* ds = Link()->GetDataSet();
    auto* engine = dynamic_cast<TEngineDataSet*>(ds);
    if (!engine || !engine->GetActive())
        return;
    dataset_ = ds;
    SaveIndexInfo();
    savedFilter_ = ds->GetFilter();
    savedFiltered_ = ds->GetFiltered();
    savedFilterOptions_ = ds->GetFilterOptions();
    try {
        CheckResult(engine->GetHandle()->CloneCursor(true, false, cursor_));
        TEngineCursorProps props;
        CheckResult(cursor_->GetCursorProps(props));
        recBufSize_ = props.RecordBufferSize;
        bookmarkSize_ = props.BookmarkSize;
        // Must be set before RefreshAll, which returns at once while the source is inactive. The
        // catch block takes it back if a later step throws.
        active_ = true;
        RefreshAll(false);
        seqNumMode_ = props.SeqNums ? 1 : 0;
        // Comes last because the slot size is built from recBufSize_, and because ResetWindow in
        // it clears what earlier steps may have left in the numbers.
        AllocateCache(grid_->VisibleRecordCount());
    } catch (...) {
        active_ = false;
        cursor_.reset();
        dataset_ = nullptr;
        throw;
    }
}

// The cursor is moved into a local and the object fully reset before the close is checked. A
// failing close can then throw without leaving a half-active source, and the local still frees the
// cursor.
void TgdScrollDataset::Deactivate()
{
    if (!active_)
        return;
    active_ = false;
    dataset_ = nullptr;
    std::unique_ptr<TEngineCursor> cursor = std::move(cursor_);
    FreeCache();
    ResetState();
    CheckResult(cursor->CloseCursor());
}

void TgdScrollDataset::Reactivate()
{
    Deactivate();
    Activate();
}

// Uses EngineCheck to turn the code into a message: the exception it raises is caught for its
// text, and the host is told afterwards, outside the handler. If EngineCheck does not raise, the
// result counts as success. If EngineError returns, so does this method, and the caller carries
// on.
void TgdScrollDataset::CheckResult(TEngineResult result)
{
    if (result == engOk)
        return;
    String message;
    try {
        EngineCheck(result);
        return;
    } catch (const Exception& e) {
        message = e.Message();
    }
    host_->EngineError(message);
}

const TEngineLocale* TgdScrollDataset::GetLocale()
{
    auto* engine = dynamic_cast<TEngineDataSet*>(dataset_);
    return active_ && engine ? engine->GetLocale() : nullptr;
}

// ---- the slots ----------------------------------------------------------------------------------------------

void TgdScrollDataset::ResetWindow()
{
    // First 1 and last 0 describe a window without rows. Row r of a filled window has the number
    // firstRecNo_ + r - 1.
    firstRecNo_ = 1;
    lastRecNo_ = 0;
    cursorRecNo_ = 0;
    countDelta_ = 0;
    activeRow_ = -1;
    atStart_ = atEnd_ = endSeen_ = numbersEstimated_ = countFromEnd_ = false;
    insertRowPresent_ = onInsertRow_ = false;
    insertBookmark_.clear();
    currentBookmark_.clear();
    // 0 stands for the start, 1 for a record and 2 for the end, as CountStep sets them.
    lastMoveResult_ = 1;
    // A negative value means the count is not known; GetRecordCount then gives an estimate.
    exactCount_ = -1;
    countedRecords_ = 0;
}

// Builds empty slots only; the caller fills them with First, Last or another move. recBufSize_
// must be known by now, as the lookup area starts right behind the record.
void TgdScrollDataset::AllocateCache(Integer capacity)
{
    ResetWindow();
    // A grid without a visible row (a combo's list before it drops down) still has a
    // current record: the window holds at least one row.
    capacity_ = std::max(capacity, 1);
    // Each lookup field keeps its value in a block of the slot's lookup area: a flag byte,
    // then the value.
    lookupOffset_ = recBufSize_;
    lookupSize_ = 0;
    // Example: two lookup fields with data of 4 and 8 bytes get the offsets 0 and 5, and the area
    // is 1 + 4 + 1 + 8 = 14 bytes long. The offsets are relative to lookupOffset_.
    for (TgdDBField* adapter : host_->EngineLookupAdapters()) {
        adapter->SetLookupOffset(lookupSize_);
        lookupSize_ += 1 + adapter->GetDataSize();
    }
    // Again a window of no rows, now numbered from 0; First and Last set the numbers themselves
    // before they fill.
    firstRecNo_ = 0;
    lastRecNo_ = -1;
    SetRowCacheCount(capacity_);
    ClearRowCache(0, 0, true);
    slots_.assign(size_t(capacity_), TgdEngineSlot{});
    for (TgdEngineSlot& slot : slots_)
        ClearSlot(slot);
    // A key is written in the layout of a record, so its buffer has the length of a slot's buffer.
    keyBuffer_.assign(size_t(lookupOffset_ + lookupSize_), 0);
}

void TgdScrollDataset::FreeCache()
{
    slots_.clear();
    savedSlots_.clear();
    keyBuffer_.clear();
    capacity_ = 0;
    SetRowCacheCount(0);
    ResetWindow();
}

void TgdScrollDataset::ClearSlot(TgdEngineSlot& slot)
{
    // Assigning the length anew matters as much as the zeros: a slot whose contents were moved
    // away by ShiftSlots may have no buffer left, and the next read would write past it.
    slot.Buffer.assign(size_t(lookupOffset_ + lookupSize_), 0);
    slot.Bookmark.clear();
    slot.InsertRow = false;
    slot.RecordId = Variant();
    slot.RecNo = 0;
    slot.Status = 0;
}

// Cuts or adds slots at the bottom and keeps capacity_ equal to their number. Added slots are
// cleared to get their buffers. The record numbers are not touched: a caller that cuts off filled
// rows has to correct them.
void TgdScrollDataset::ResizeSlots(Integer count)
{
    const size_t old = slots_.size();
    slots_.resize(size_t(std::max(count, 0)));
    for (size_t i = old; i < slots_.size(); ++i)
        ClearSlot(slots_[i]);
    capacity_ = Integer(slots_.size());
}

// Moves count rows from source to dest, both numbered from 1, and leaves rows given up without a
// successor empty. Only slots move; the caller adjusts firstRecNo_ and lastRecNo_ to match.
void TgdScrollDataset::ShiftSlots(Integer dest, Integer source, Integer count)
{
    // Holds both ranges inside the window. With a capacity of 5, dest 1, source 3 and count 5, the
    // limit is 5 - 3 + 1 = 3 rows. A result of zero or less means there is nothing to move.
    count = std::min(count, capacity_ - std::max(dest, source) + 1);
    if (count <= 0 || dest == source)
        return;
    std::vector<TgdEngineSlot> moving(std::make_move_iterator(slots_.begin() + (source - 1)),
                                      std::make_move_iterator(slots_.begin() + (source - 1 + count)));
    // The ranges may overlap in either direction, so the rows are first lifted out, then the old
    // places cleared, and only then the new places written. Clearing last would wipe rows just
    // moved.
    for (Integer row = source; row < source + count; ++row)
        ClearSlot(Slot(row));
    for (Integer k = 0; k < count; ++k)
        Slot(dest + k) = std::move(moving[size_t(k)]);
}

// The placeholder has an empty bookmark, which is how RowOfBookmark is asked for it. Its record id
// is Null, unlike the empty Variant of a slot whose id was never read.
void TgdScrollDataset::WritePlaceholder(Integer row)
{
    TgdEngineSlot& slot = Slot(row);
    ClearSlot(slot);
    slot.InsertRow = true;
    slot.RecordId = Null();
    slot.RecNo = -1;
}

TgdEngineSlot* TgdScrollDataset::GetActiveSlot()
{
    return activeRow_ >= 1 && activeRow_ <= capacity_ && size_t(activeRow_) <= slots_.size() ? &Slot(activeRow_)
                                                                                              : nullptr;
}

// ---- the cursor -----------------------------------------------------------------------------------------------

String TgdScrollDataset::CursorBookmark()
{
    if (!cursor_)
        return String();
    std::vector<Byte> bytes(size_t(bookmarkSize_), 0);
    if (cursor_->GetBookmark(bytes.data()) != engOk)
        return String();
    return String(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// Positions the cursor only: cursorRecNo_ and the counts still describe the old place. An empty
// bookmark means before the first record. A short one is filled up with zeros and a long one cut
// to bookmarkSize_, so the engine gets exactly the length it expects.
TEngineResult TgdScrollDataset::SetCursorTo(const String& bookmark)
{
    if (bookmark.empty())
        return cursor_->SetToBegin();
    std::vector<Byte> bytes(size_t(bookmarkSize_), 0);
    std::copy_n(bookmark.begin(), std::min(bookmark.size(), bytes.size()), bytes.begin());
    return cursor_->SetToBookmark(bytes.data());
}

// insertBookmark_ names the record just before the placeholder, so a record that compares greater
// lies behind it. An empty bookmark is no record and gives false; callers that go backward from
// the end test for it separately.
bool TgdScrollDataset::AfterInsertRow(const String& bookmark)
{
    return !bookmark.empty() && CompareBookmarks(bookmark, insertBookmark_) > 0;
}

// Direction 1 reads the next record, -1 the prior one and 0 the current one again. On a result
// other than engOk the slot keeps its old bookmark and status. Neither cursorRecNo_ nor the counts
// change here: FillRows keeps them in step, and the side reads need them unchanged.
TEngineResult TgdScrollDataset::ReadRecordInto(Integer row, Integer direction)
{
    TgdEngineSlot& slot = Slot(row);
    TEngineRecordProps props;
    const TEngineResult r = direction > 0   ? cursor_->GetNextRecord(slot.Buffer.data(), &props)
                            : direction < 0 ? cursor_->GetPriorRecord(slot.Buffer.data(), &props)
                                            : cursor_->GetRecord(slot.Buffer.data(), &props);
    if (r != engOk)
        return r;
    slot.Status = props.Status;
    // The row gets the sequence number or the physical number, whichever the cursor has, and -1
    // when seqNumMode_ is still 2.
    slot.RecNo = seqNumMode_ == 1 ? props.SeqNum : seqNumMode_ == 0 ? props.PhyRecNum : -1;
    slot.Bookmark = CursorBookmark();
    slot.InsertRow = false;
    slot.RecordId = Variant();
    // The lookup values and the record id are taken with this row made the active one.
    const Integer activeRow = activeRow_;
    const String currentBookmark = currentBookmark_;
    // Puts the active row and bookmark back also when a lookup or the grid's record id event
    // throws. Callers that want the record read to be current therefore set currentBookmark_
    // themselves afterwards.
    struct Restore {
        TgdScrollDataset* s;
        Integer row;
        const String& bookmark;
        ~Restore()
        {
            s->activeRow_ = row;
            s->currentBookmark_ = bookmark;
        }
    } restore{this, activeRow, currentBookmark};
    activeRow_ = row;
    currentBookmark_ = slot.Bookmark;
    for (TgdDBField* adapter : host_->EngineLookupAdapters())
        adapter->LoadLookupValue();
    if (grid_->UsesRecordIds()) {
        Variant id;
        grid_->FireGetRecordID(Variant(slot.Bookmark), id);
        Slot(row).RecordId = id;
    }
    return r;
}

// Brings the cursor, its number and the distance counted to the same place, as moves and fills
// start from there. For the placeholder the cursor stands on the record before it and onInsertRow_
// tells the difference. A row outside the window puts the cursor before the first record. The
// result tells RefreshRows whether the record still exists; the numbers are updated in either
// case.
TEngineResult TgdScrollDataset::PositionCursorAt(Integer row)
{
    const Integer rows = Rows();
    const bool placeholder = row >= 1 && row <= rows && Slot(row).InsertRow;
    TEngineResult r;
    if (placeholder)
        r = SetCursorTo(insertBookmark_);
    else if (row >= 1 && row <= rows)
        r = SetCursorTo(Slot(row).Bookmark);
    else
        r = cursor_->SetToBegin();
    const Integer recNo = row + firstRecNo_ - 1;
    // Walks the number over one step at a time, because CountStep treats a step away from an edge
    // differently from the rest. With firstRecNo_ 11, row 3 is number 13; from cursorRecNo_ 20
    // that makes seven steps of -1.
    for (Integer step = recNo - cursorRecNo_; step != 0; step -= Sign(step))
        CountStep(engOk, Sign(step));
    cursorRecNo_ = recNo;
    onInsertRow_ = insertRowPresent_ && placeholder;
    return r;
}

// Moves over n records, backward if n is negative. The step onto an edge changes cursorRecNo_ but
// not moved: on record 3 of 5, a move by 4 ends with moved 2, cursorRecNo_ 6 and engEndOfCursor.
// The placeholder counts as one of the records.
TEngineResult TgdScrollDataset::MoveCursorBy(Integer n, Integer& moved)
{
    moved = 0;
    if (n == 0)
        return engOk;
    // FixInsertStep has to know on which side of the placeholder the move began, and after the
    // move the cursor can no longer tell.
    const String oldBookmark = insertRowPresent_ ? CursorBookmark() : String();
    const bool oldOnInsertRow = onInsertRow_;
    TEngineResult r = engOk;
    // Short moves are stepped. Longer ones try a jump by sequence number first and fall back on
    // stepping when the cursor has none or the jump fails; in that case moved is still 0.
    if (std::abs(n) <= capacity_ || !JumpBySeqNo(n, moved, r)) {
        const Integer dir = Sign(n);
        for (Integer k = 0; k < std::abs(n); ++k) {
            // Standing at the placeholder's place, the record before it is the current one.
            if (dir < 0 && onInsertRow_)
                r = cursor_->GetRecord(nullptr, nullptr);
            else
                r = dir > 0 ? cursor_->GetNextRecord(nullptr, nullptr) : cursor_->GetPriorRecord(nullptr, nullptr);
            cursorRecNo_ += dir;
            onInsertRow_ = false;
            CountStep(r, dir);
            if (r != engOk)
                break;
            moved += dir;
        }
    }
    if (insertRowPresent_)
        FixInsertStep(r, oldBookmark, oldOnInsertRow, Sign(n), moved);
    UpdateCounts(r);
    return r;
}

// Replaces a long walk by one positioning and then books the same numbers the walk would have
// left. Returning false means that nothing was booked and the cursor was put back on its record if
// it had one.
bool TgdScrollDataset::JumpBySeqNo(Integer n, Integer& moved, TEngineResult& result)
{
    if (!IsSequenced())
        return false;
    Integer current = 0, adjust = 0;
    TEngineResult r = cursor_->GetSeqNo(current);
    // Between records 5 and 6, a move by -3 should end on 3. The prior record, 5, already uses up
    // one step, so the target is 5 - 3 + 1 = 3. Forward by 3 it is 5 + 3 = 8, without a
    // correction. Before the first record the next one, 1, uses up a forward step: 1 + 3 - 1 = 3.
    if (r == engNoCurrentRecord) {
        // Between two records: the number of a neighbour, and the step that takes.
        if (cursor_->GetPriorRecord(nullptr, nullptr) != engStartOfCursor) {
            if (n < 0)
                adjust = 1;
        } else if (cursor_->GetNextRecord(nullptr, nullptr) != engEndOfCursor && n > 0) {
            adjust = -1;
        }
        r = cursor_->GetSeqNo(current);
    }
    if (r != engOk)
        return false;
    const String saved = CursorBookmark();
    // A target past the largest record number there can be is past the end all the same.
    const Int64 target = Int64(current) + n + adjust;
    TEngineResult res = cursor_->SetToSeqNo(
        Integer(std::clamp<Int64>(target, 0, std::numeric_limits<Integer>::max())));
    bool failed = false;
    if (res == engOk) {
        moved = n;
    } else if (res == engStartOfCursor) {
        // The records passed end with record 1: from record 5 that makes -4. The step beyond it is
        // booked below as the edge step.
        moved = 1 - current;
    } else if (res == engEndOfCursor) {
        // The end has no number, so the last record is asked for its own. From record 90 with a
        // last record 100, a move by 50 gives moved 10. The cursor then goes back to the end,
        // where the result says it is.
        const TEngineResult back = cursor_->GetPriorRecord(nullptr, nullptr);
        Integer last = 0;
        if (back == engStartOfCursor) {
            moved = 0;
        } else if (back == engOk && cursor_->GetSeqNo(last) == engOk) {
            moved = last - current;
            cursor_->SetToEnd();
        } else {
            failed = true;
        }
    } else {
        failed = true;
    }
    if (failed) {
        if (!saved.empty())
            SetCursorTo(saved);
        return false;
    }
    const Integer dir = Sign(n);
    cursorRecNo_ += moved;
    if (moved != 0) {
        // The first step goes through CountStep, as it may lead away from an edge and then not
        // count. After it the last result is a plain record, so the remaining moved - dir steps
        // count in full and can be added at once.
        CountStep(engOk, dir);
        countDelta_ += moved - dir;
    }
    if (IsEdge(res)) {
        cursorRecNo_ += dir;
        CountStep(res, dir);
    }
    onInsertRow_ = false;
    result = res;
    return true;
}

// The engine knows nothing of the placeholder, so a move that crossed its place went one record
// too far. This sets the cursor back by one or marks it as standing at the placeholder.
void TgdScrollDataset::FixInsertStep(TEngineResult result, const String& oldBookmark, bool oldOnInsertRow,
                                     Integer direction, Integer& moved)
{
    onInsertRow_ = false;
    const String now = CursorBookmark();
    if (direction > 0) {
        const bool endedAfter = result == engEndOfCursor || AfterInsertRow(now);
        // Example with the placeholder after record 5: from 4, a move by 2 reads 5 and 6. Stepping
        // back to 5, which is insertBookmark_, makes the placeholder the place reached, and moved
        // stays 2. At the end of the cursor the steps ran out before n, so the placeholder adds
        // one to moved.
        if (!oldOnInsertRow && !AfterInsertRow(oldBookmark) && endedAfter) {
            // The placeholder is one of the records passed: the cursor stops one short.
            cursor_->GetPriorRecord(nullptr, nullptr);
            onInsertRow_ = CursorBookmark() == insertBookmark_;
            if (result == engEndOfCursor)
                ++moved;
        }
    } else if (!oldOnInsertRow && (oldBookmark.empty() || AfterInsertRow(oldBookmark)) && !AfterInsertRow(now)) {
        if (now == insertBookmark_)
            onInsertRow_ = true;
        else
            cursor_->GetNextRecord(nullptr, nullptr);
    }
}

// ---- record numbers and counts ----------------------------------------------------------------------------

void TgdScrollDataset::CountStep(TEngineResult result, Integer step)
{
    // Steps at the far end (and the first one back from it) say nothing about the records
    // counted from the other end.
    bool counts = true;
    if (result == engStartOfCursor || (lastMoveResult_ == 0 && result != engEndOfCursor))
        counts = !countFromEnd_;
    else if (result == engEndOfCursor || lastMoveResult_ == 2)
        counts = countFromEnd_;
    lastMoveResult_ = result == engStartOfCursor ? 0 : result == engEndOfCursor ? 2 : 1;
    if (counts)
        countDelta_ += step;
}

// Folds the distance reached into the number of records known. While countLock_ is above zero
// nothing is folded in, so that a jump is not taken for counted steps.
void TgdScrollDataset::UpdateCounts(TEngineResult result)
{
    if (countLock_ > 0)
        return;
    const Integer before = GetRecordCount();
    if (!countFromEnd_) {
        // A negative distance means that records turned up before the supposed first one: with 20
        // counted and a distance of -3, 23 are known and the distance starts again at 0.
        if (countDelta_ < 0) {
            countedRecords_ += -countDelta_;
            countDelta_ = 0;
        } else if (countDelta_ > countedRecords_ || result == engEndOfCursor) {
            countedRecords_ = countDelta_;
        }
        // Reaching the end proves the count only if the numbers were really counted from the start
        // and not estimated. An exact count that turns out too small is raised to what has been
        // seen.
        if ((result == engEndOfCursor && !numbersEstimated_) || (exactCount_ >= 0 && exactCount_ < countedRecords_))
            exactCount_ = countedRecords_;
    } else {
        // The mirror image: distances from the end are negative, so -12 on reaching the start
        // means 12 records. A positive distance reveals records behind the supposed last one.
        if (countDelta_ > 0) {
            countedRecords_ += countDelta_;
            countDelta_ = 0;
        } else if (-countDelta_ > countedRecords_ || result == engStartOfCursor) {
            countedRecords_ = -countDelta_;
        }
        if ((result == engStartOfCursor && !numbersEstimated_) ||
            (exactCount_ >= 0 && exactCount_ < countedRecords_))
            exactCount_ = countedRecords_;
        // Numbered from the end: more records before the window push its numbers up.
        const Integer after = GetRecordCount();
        if (after != before)
            ShiftNumbers(after - before);
    }
    ClampNumbers();
}

// Keeps the window's numbers inside the count after either has changed. It changes the numbers
// only, not which records are held.
void TgdScrollDataset::ClampNumbers()
{
    const Integer count = GetRecordCount();
    // Estimated numbers stay out of the first and last tenth, since the window is not known to be
    // near an edge. With a count of 100, a first number of 3 is moved up by 7 to 10, and a last
    // number of 95 down by 5 to 90.
    if (numbersEstimated_) {
        if (firstRecNo_ < count / 10)
            ShiftNumbers(count / 10 - firstRecNo_);
        else if (lastRecNo_ > count - count / 10)
            ShiftNumbers(count - count / 10 - lastRecNo_);
    }
    if (firstRecNo_ < 1)
        ShiftNumbers(1 - firstRecNo_);
    else if (lastRecNo_ > count)
        ShiftNumbers(std::max(count - lastRecNo_, 1 - firstRecNo_));
}

// The three numbers move together, which keeps the number of rows and the cursor's row unchanged.
void TgdScrollDataset::ShiftNumbers(Integer delta)
{
    firstRecNo_ += delta;
    lastRecNo_ += delta;
    cursorRecNo_ += delta;
}

// For a new numbering of the same rows. Unlike ShiftNumbers it also moves the counted distance and
// drops what was known about the edges, so callers set atStart_ or atEnd_ after this call. A delta
// of 0 leaves those flags alone.
void TgdScrollDataset::RenumberBy(Integer delta)
{
    if (delta == 0)
        return;
    atStart_ = atEnd_ = false;
    ShiftNumbers(delta);
    countDelta_ += delta;
}

// Without an exact count, this estimates a tenth more than counted, but at least one window more,
// so there is room left to scroll. With a capacity of 15, 200 counted records give 220, and 50
// give 65.
Integer TgdScrollDataset::GetRecordCount()
{
    if (exactCount_ >= 0)
        return exactCount_;
    return countedRecords_ + std::max(countedRecords_ / 10, capacity_);
}

// Asks the dataset itself, which may be costly, and therefore only when forced or while the count
// is unknown. On an inactive source the stored value is returned as it is, -1 when unknown.
Integer TgdScrollDataset::GetExactRecordCount(bool force)
{
    if (active_ && (force || exactCount_ < 0)) {
        const Integer before = GetRecordCount();
        exactCount_ = dataset_->GetRecordCount();
        countedRecords_ = std::max(countedRecords_, exactCount_);
        // Numbered from the end, the rows take their numbers from the count.
        if (countFromEnd_)
            ShiftNumbers(exactCount_ - before);
        ClampNumbers();
    }
    return exactCount_;
}

// The engine's own number of the active record, as against the window's number, which may be an
// estimate. -1 stands for no number, which includes the placeholder.
Integer TgdScrollDataset::GetRecNo()
{
    if (!IsSequenced() || activeRow_ < 1 || activeRow_ > Rows())
        return -1;
    return std::max(Slot(activeRow_).RecNo, -1);
}

// Sequence numbers are not used while a filter is on.
bool TgdScrollDataset::IsSequenced() { return active_ && seqNumMode_ == 1 && !savedFiltered_; }

// ---- filling and scrolling the window -------------------------------------------------------------------

TEngineResult TgdScrollDataset::FillRows(Integer from, Integer to, Integer direction)
{
    ClearRowCache(0, 0, true);
    TEngineResult r = engOk;
    for (Integer row = from; direction > 0 ? row <= to : row >= to; row += direction) {
        const bool onPlaceholder = onInsertRow_;
        const String before = insertRowPresent_ ? CursorBookmark() : String();
        // At the placeholder the cursor is already on the record before it, so that record is read
        // in place. Stepping back would skip it.
        if (direction < 0 && onInsertRow_)
            r = ReadRecordInto(row, 0);
        else
            r = ReadRecordInto(row, direction);
        onInsertRow_ = false;
        cursorRecNo_ += direction;
        CountStep(r, direction);
        if (r != engOk)
            break;
        if (insertRowPresent_) {
            const String now = Slot(row).Bookmark;
            // Example forward with the placeholder after record 5: row 1 holds 5 and row 2 reads
            // 6, so row 2 becomes the placeholder, the cursor returns to 5 and row 3 reads 6
            // again. onPlaceholder keeps that second crossing from writing another placeholder.
            const bool passed = direction > 0
                                    ? !onPlaceholder && !AfterInsertRow(before) && AfterInsertRow(now)
                                    : (before.empty() || AfterInsertRow(before)) && !AfterInsertRow(now) &&
                                          !onPlaceholder;
            if (passed) {
                // The placeholder takes this row; going forward, the record read comes again.
                WritePlaceholder(row);
                if (direction > 0)
                    cursor_->GetPriorRecord(nullptr, nullptr);
                onInsertRow_ = true;
            }
        }
        if (direction > 0)
            ++lastRecNo_;
        else
            --firstRecNo_;
    }
    // The edge reported is brought in line with the direction read, so callers need to test for
    // one edge only and UpdateCounts sees the right one.
    if (r == engEndOfCursor && direction < 0)
        r = engStartOfCursor;
    else if (r == engStartOfCursor && direction > 0)
        r = engEndOfCursor;
    UpdateCounts(r);
    return r;
}

// Places the cursor before the first record under number 0 and empties the window. Records already
// counted are kept, so the estimate does not fall back.
void TgdScrollDataset::ResetToStart()
{
    cursor_->SetToBegin();
    countFromEnd_ = false;
    numbersEstimated_ = false;
    firstRecNo_ = 1;
    lastRecNo_ = 0;
    cursorRecNo_ = 0;
    countDelta_ = 0;
    lastMoveResult_ = 0;
    onInsertRow_ = false;
    atStart_ = true;
    atEnd_ = false;
}

void TgdScrollDataset::ResetToEnd()
{
    cursor_->SetToEnd();
    countFromEnd_ = true;
    numbersEstimated_ = false;
    // The window is numbered downward from the count, known or estimated. With a count of 100 and
    // 10 rows, the cursor starts at 101 and the fill leaves the numbers 91 to 100.
    const Integer count = GetRecordCount();
    cursorRecNo_ = count + 1;
    lastRecNo_ = count;
    firstRecNo_ = count + 1;
    countDelta_ = 0;
    lastMoveResult_ = 2;
    onInsertRow_ = false;
    atEnd_ = endSeen_ = true;
    atStart_ = false;
}

// Reads the window anew from the first record. The active row is left as it is, so a caller that
// needs another one sets it.
void TgdScrollDataset::First()
{
    if (!active_)
        return;
    ResetToStart();
    const TEngineResult r = FillRows(1, capacity_, 1);
    if (r != engOk && !IsEdge(r))
        CheckResult(r);
    // A window that could not be filled has met the end, so its rows are the whole count. Passing
    // the end result on makes the count exact.
    if (Rows() < capacity_) {
        countedRecords_ = Rows();
        UpdateCounts(engEndOfCursor);
    }
    atStart_ = true;
}

// Fills from the bottom row upward, so that the last record stands in the last row when there are
// enough records.
void TgdScrollDataset::Last()
{
    if (!active_)
        return;
    ResetToEnd();
    const TEngineResult r = FillRows(capacity_, 1, -1);
    if (r != engOk && !IsEdge(r))
        CheckResult(r);
    const Integer read = Rows();
    // Fewer records than rows: they were read into the bottom rows and belong at the top.
    if (read < capacity_)
        ShiftSlots(1, capacity_ - read + 1, read);
    if (read < capacity_) {
        countedRecords_ = read;
        UpdateCounts(engStartOfCursor);
    }
    atEnd_ = true;
    if (r == engStartOfCursor)
        atStart_ = true;
}

// A false atStart_ only means not known, so the record before row 1 is tried. That moves the
// cursor, and on success it renumbers the rows; the window's records stay. An empty window just
// returns the flag.
bool TgdScrollDataset::CheckAtStart()
{
    if (atStart_ || Rows() == 0)
        return atStart_;
    PositionCursorAt(1);
    Integer moved = 0;
    if (MoveCursorBy(-1, moved) == engStartOfCursor) {
        // Row 1 is the first record: the numbers count from the start again.
        RenumberBy(1 - firstRecNo_);
        countFromEnd_ = false;
        numbersEstimated_ = false;
        // The cursor stands before the first record and its number is 0 after the renumbering,
        // which is also its distance from the start.
        countDelta_ = cursorRecNo_;
        countedRecords_ = std::max(countedRecords_, lastRecNo_);
        atStart_ = true;
    }
    return atStart_;
}

// The counterpart for the last row, with the same effect on the cursor and possibly on the
// numbers.
bool TgdScrollDataset::CheckAtEnd()
{
    if (atEnd_ || Rows() == 0)
        return atEnd_;
    PositionCursorAt(Rows());
    Integer moved = 0;
    if (MoveCursorBy(1, moved) == engEndOfCursor) {
        // With an exact count of 120, a last row numbered 118 moves up by 2. If the count is not
        // exact and the numbers were only estimated, the end becomes the place they count from.
        if (IsCountExact() && lastRecNo_ != exactCount_) {
            RenumberBy(exactCount_ - lastRecNo_);
        } else if (numbersEstimated_) {
            // The last row is the last record: the numbers count from the end, as after Last.
            RenumberBy(GetRecordCount() - lastRecNo_);
            countFromEnd_ = true;
            numbersEstimated_ = false;
            // The cursor stands behind the last record, so its distance from the end is none.
            countDelta_ = 0;
            endSeen_ = true;
        }
        atEnd_ = true;
    }
    return atEnd_;
}

// Moves the window n records on, n being positive, and returns how far row 1 really moved, which
// is less when the end comes first.
Integer TgdScrollDataset::ScrollForward(Integer n)
{
    atStart_ = atEnd_ = false;
    const Integer rows = Rows();
    if (rows == 0) {
        First();
        return 0;
    }
    const Integer oldFirst = firstRecNo_;
    PositionCursorAt(rows);
    // With 10 rows and n 25, the cursor goes from the last row over another 15 records, and the
    // fill then starts with the one 25 after the old first. If the end comes after 4 of them, the
    // last record is 9 + 4 = 13 after the old first.
    if (n >= rows) {
        Integer moved = 0;
        if (MoveCursorBy(n - rows, moved) == engEndOfCursor)
            return ShowLastRecords(rows - 1 + moved, n);
    }
    // With 10 rows and n 3, rows 4 to 10 become rows 1 to 7 and only rows 8 to 10 are read. The
    // numbers are set before the fill, which raises the last one row by row.
    const Integer keep = std::max(rows - n, 0);
    ShiftSlots(1, n + 1, keep);
    firstRecNo_ = oldFirst + n;
    lastRecNo_ = firstRecNo_ + keep - 1;
    const TEngineResult r = FillRows(keep + 1, capacity_, 1);
    if (r != engOk && r != engEndOfCursor)
        CheckResult(r);
    if (r != engEndOfCursor)
        return n;
    // Row 1 is the record n after the old first row (the numbers may have been renumbered
    // on reaching the end; the rows between them were read one by one).
    return ShowLastRecords(n + Rows() - 1, n);
}

Integer TgdScrollDataset::ShowLastRecords(Integer lastFromFirst, Integer n)
{
    // Last numbers the rows from the record count, which may be an estimate: the move is
    // counted from the records stepped over, not from the numbers before and after.
    Last();
    // Takes the distance from the old first row to the last record and subtracts the rows above
    // that record: 13 - 9 = 4 for a window of 10 rows.
    return std::clamp(lastFromFirst - (Rows() - 1), 0, n);
}

// Moves the window n records back and returns n, or fewer if the first record came sooner. The
// caller supplies the sign.
Integer TgdScrollDataset::ScrollBackward(Integer n)
{
    atStart_ = atEnd_ = false;
    const Integer rows = Rows();
    if (rows == 0) {
        First();
        return 0;
    }
    const Integer oldFirst = firstRecNo_, oldLast = lastRecNo_;
    PositionCursorAt(1);
    if (n >= rows) {
        Integer moved = 0;
        if (MoveCursorBy(-(n - rows), moved) == engStartOfCursor)
            return ShowFirstRecords(-moved, n);
    }
    const Integer keep = std::max(rows - n, 0);
    // With 10 rows and n 3, rows 1 to 7 go to rows 4 to 10 and rows 3 to 1 are read backward. If
    // no row is kept, the whole window is read from the bottom up.
    const Integer fill = keep > 0 ? n : capacity_;
    // The rows kept move down below the rows read back into the top.
    std::vector<TgdEngineSlot> kept(std::make_move_iterator(slots_.begin()),
                                    std::make_move_iterator(slots_.begin() + keep));
    for (TgdEngineSlot& slot : slots_)
        ClearSlot(slot);
    for (Integer k = 0; k < keep && fill + k < capacity_; ++k)
        slots_[size_t(fill + k)] = std::move(kept[size_t(k)]);
    // With rows 41 to 50 and n 25, none is kept: the last number becomes 25 and the first 26, an
    // empty window that the fill takes down to 16. With rows kept, the first number stays and the
    // fill lowers it.
    lastRecNo_ = keep > 0 ? oldFirst - 1 + std::min(keep, capacity_ - fill) : oldLast - n;
    firstRecNo_ = keep > 0 ? oldFirst : lastRecNo_ + 1;
    const TEngineResult r = FillRows(fill, 1, -1);
    if (r != engOk && r != engStartOfCursor)
        CheckResult(r);
    if (r != engStartOfCursor)
        return n;
    // The last row is the last row kept (or, with none kept, the record n - rows + 1 before
    // the old first row); the rows above it were read one by one.
    const Integer lastFromFirst = keep > 0 ? std::min(keep, capacity_ - fill) - 1 : rows - 1 - n;
    return ShowFirstRecords(Rows() - 1 - lastFromFirst, n);
}

Integer TgdScrollDataset::ShowFirstRecords(Integer firstBeforeFirst, Integer n)
{
    First();
    return std::clamp(firstBeforeFirst, 0, n);
}

// Returns the signed distance the window moved. At an edge already reached the answer is 0 without
// a scroll, though the check itself may renumber the rows.
Integer TgdScrollDataset::MoveBy(Integer distance)
{
    if (!active_)
        return 0;
    if (distance > 0 && !CheckAtEnd())
        return ScrollForward(distance);
    // The smallest Integer has no positive counterpart, so it is replaced by the largest one
    // before the sign is turned.
    if (distance < 0 && !CheckAtStart())
        return -ScrollBackward(distance == std::numeric_limits<Integer>::min() ? std::numeric_limits<Integer>::max()
                                                                                : -distance);
    return 0;
}

Integer TgdScrollDataset::GotoRecNo(Integer recNo)
{
    // The distance from the window's first record, held within the moves there are.
    const Int64 distance = Int64(recNo) - firstRecNo_;
    return MoveBy(Integer(std::clamp<Int64>(distance, std::numeric_limits<Integer>::min(),
                                            std::numeric_limits<Integer>::max())));
}

// Moves the active row and scrolls the window only by what lies beyond it. The result is the whole
// distance covered; moved is the window's share.
Integer TgdScrollDataset::ScrollBy(Integer distance, Integer& moved)
{
    moved = 0;
    if (!active_ || Rows() == 0)
        return 0;
    const Integer rows = Rows();
    const Integer from = std::max(activeRow_, 1);
    // The row the distance reaches, in 64 bits: any distance of either sign is allowed.
    const Int64 to = Int64(from) + distance;
    Integer result;
    // With 10 rows, active row 8 and distance 5, the target is row 13: the active row goes to 10
    // and the window is asked for 3 more. If it manages 1, the result is 10 - 8 + 1 = 3.
    if (distance > 0 && to > rows) {
        activeRow_ = rows;
        moved = MoveBy(Integer(to - rows));
        activeRow_ = std::min(activeRow_, Rows());
        result = rows - from + moved;
    } else if (distance < 0 && to < 1) {
        activeRow_ = 1;
        moved = MoveBy(Integer(to - 1));
        result = 1 - from + moved;
    } else {
        activeRow_ = from + distance;
        result = distance;
    }
    // Taken after the scroll, when the slots hold their new records. It is empty on the
    // placeholder.
    currentBookmark_ = GetBookmark(activeRow_);
    return result;
}

// Returns whether the capacity changed; grew tells whether more rows are held than before.
// Shrinking drops rows at the bottom, and the end is then no longer known to be in view.
bool TgdScrollDataset::SetBufferRows(Integer count, bool& grew)
{
    grew = false;
    count = std::max(count, 1);
    if (!active_ || count == capacity_)
        return false;
    const Integer rows = Rows();
    SetRowCacheCount(count);
    ClearRowCache(0, 0, true);
    ResizeSlots(count);
    if (count < rows) {
        lastRecNo_ = count + firstRecNo_ - 1;
        atEnd_ = false;
    } else if (rows > 0) {
        PositionCursorAt(rows);
        const TEngineResult r = FillRows(rows + 1, count, 1);
        // Too few records follow to fill the new rows, so the window is read again from the end
        // and records before the old first row take the space.
        if (r == engEndOfCursor)
            Last();
        grew = Rows() > rows;
    } else {
        First();
        grew = Rows() > 0;
    }
    return true;
}

// Changes the capacity without reading records. Growth is ignored while the empty rows already
// suffice: with 6 of 10 rows used, 3 more are no reason to grow.
void TgdScrollDataset::ChangeCapacityBy(Integer delta)
{
    const Integer rows = Rows();
    if (delta > 0 && rows + delta < capacity_)
        return;
    const Integer capacity = std::max(capacity_ + delta, 0);
    // The rows at the top go, unlike in SetBufferRows. From 10 rows to 7, rows 4 to 10 move to the
    // top and the first number rises by 3. The shift has to come before ResizeSlots, which cuts
    // the bottom slots.
    if (capacity < rows) {
        const Integer drop = rows - capacity;
        ShiftSlots(1, drop + 1, capacity);
        firstRecNo_ += drop;
    }
    ResizeSlots(capacity);
    SetRowCacheCount(capacity);
}

// ---- rows and bookmarks --------------------------------------------------------------------------------------

void TgdScrollDataset::SetActiveRecord(Integer row)
{
    activeRow_ = -1;
    currentBookmark_.clear();
    if (row >= 1 && row <= Rows()) {
        activeRow_ = row;
        currentBookmark_ = Slot(row).Bookmark;
    }
}

// Returns 0 for a record before the window and rows + 1 for one behind it. A record that is simply
// not among the rows, such as one deleted, gives rows + 1 too, so callers check the range. An
// empty bookmark asks for the placeholder and needs insertRowPresent_ to be set.
Integer TgdScrollDataset::RowOfBookmark(const String& bookmark)
{
    const Integer rows = Rows();
    if (rows == 0)
        return 0;
    if (bookmark.empty()) {
        if (!insertRowPresent_)
            return 0;
        for (Integer row = 1; row <= rows; ++row)
            if (Slot(row).InsertRow)
                return row;
        return rows + 1;
    }
    if (!Slot(1).InsertRow && CompareBookmarks(bookmark, Slot(1).Bookmark) < 0)
        return 0;
    for (Integer row = 1; row <= rows; ++row)
        if (Slot(row).Bookmark == bookmark)
            return row;
    return rows + 1;
}

Integer TgdScrollDataset::RowOfPosition(const TgdBkmPos& pos)
{
    if (!active_)
        return 0;
    return RowOfBookmark(ResolvePosition(pos).Bookmark);
}

String TgdScrollDataset::GetBookmark(Integer row)
{
    if (row < 1 || row > Rows() || Slot(row).InsertRow)
        return String();
    return Slot(row).Bookmark;
}

Variant TgdScrollDataset::GetRecordId(Integer row)
{
    if (row < 1 || row > Rows())
        return Variant();
    return Slot(row).RecordId;
}

Variant TgdScrollDataset::GetDataRow(Integer row)
{
    if (grid_->UsesRecordIds())
        return GetRecordId(row);
    return Variant(GetBookmark(row));
}

// Not a plain query: CheckAtEnd may move the cursor and renumber the rows.
bool TgdScrollDataset::GetAtEnd() { return CheckAtEnd() && activeRow_ == Rows(); }

// Steps the bare cursor from the bookmark and lets the guard bring it back, so numbers and counts
// stay true without being touched. The placeholder is not seen here. An empty result comes with
// false.
bool TgdScrollDataset::Neighbour(const String& bookmark, bool forward, String& result)
{
    result.clear();
    if (!active_)
        return false;
    TgdCursorKeeper keep(this);
    if (SetCursorTo(bookmark) != engOk)
        return false;
    if ((forward ? cursor_->GetNextRecord(nullptr, nullptr) : cursor_->GetPriorRecord(nullptr, nullptr)) != engOk)
        return false;
    result = CursorBookmark();
    return !result.empty();
}

bool TgdScrollDataset::GetNextBookmark(const String& bookmark, String& next) { return Neighbour(bookmark, true, next); }

bool TgdScrollDataset::GetPriorBookmark(const String& bookmark, String& prior)
{
    return Neighbour(bookmark, false, prior);
}

TgdBkmPos TgdScrollDataset::PositionBefore(const TgdBkmPos& pos)
{
    const TgdBkmPos on = ResolvePosition(pos);
    String prior;
    if (on.Kind != bpOn || !GetPriorBookmark(on.Bookmark, prior))
        return TgdBkmPos{String(), bpBof};
    return OnRecord(prior);
}

TgdBkmPos TgdScrollDataset::PositionAfter(const TgdBkmPos& pos)
{
    const TgdBkmPos on = ResolvePosition(pos);
    String next;
    if (on.Kind != bpOn || !GetNextBookmark(on.Bookmark, next))
        return TgdBkmPos{String(), bpEof};
    return OnRecord(next);
}

// Widens by one record to the front, or stays on the record itself if none precedes it.
TgdBkmPos TgdScrollDataset::RangeStartOf(const TgdBkmPos& pos)
{
    const TgdBkmPos on = ResolvePosition(pos);
    String prior;
    return OnRecord(GetPriorBookmark(on.Bookmark, prior) ? prior : on.Bookmark);
}

TgdBkmPos TgdScrollDataset::RangeStopOf(const TgdBkmPos& pos)
{
    const TgdBkmPos on = ResolvePosition(pos);
    String next;
    return OnRecord(GetNextBookmark(on.Bookmark, next) ? next : on.Bookmark);
}

String TgdScrollDataset::GetFirstBookmark()
{
    // An estimate is at least the window's capacity, so for a window with slots a count of 0 is an
    // exact one and the cursor need not be moved.
    if (!active_ || GetRecordCount() == 0)
        return String();
    TgdCursorKeeper keep(this);
    cursor_->SetToBegin();
    return cursor_->GetNextRecord(nullptr, nullptr) == engOk ? CursorBookmark() : String();
}

String TgdScrollDataset::GetLastBookmark()
{
    if (!active_ || GetRecordCount() == 0)
        return String();
    TgdCursorKeeper keep(this);
    cursor_->SetToEnd();
    return cursor_->GetPriorRecord(nullptr, nullptr) == engOk ? CursorBookmark() : String();
}

// Leaves cursorRecNo_ behind; the window moves position the cursor again before they rely on it.
void TgdScrollDataset::GotoBookmark(const String& bookmark)
{
    if (active_)
        SetCursorTo(bookmark);
}

// ---- placing a record at the top ---------------------------------------------------------------------------

bool TgdScrollDataset::SetTopBookmark(const String& bookmark)
{
    if (!active_)
        return false;
    const Integer top = host_->EngineTopRow();
    activeRow_ = top >= 1 && top <= Rows() ? top : -1;
    const String old = GetBookmark(activeRow_);
    const Integer oldRecNo = activeRow_ > 0 ? activeRow_ + firstRecNo_ - 1 : -1;
    // The record goes on row 1 also when the grid's top row is not among the rows held.
    bool moved = false;
    return PlaceTopBookmark(bookmark, old, oldRecNo, moved, true, 1);
}

bool TgdScrollDataset::IsBookmarkInWindow(Integer p, const String& bookmark)
{
    const Integer rows = Rows();
    if (bookmark.empty() || rows < p || p < 1)
        return false;
    if (!Slot(p).InsertRow && CompareBookmarks(bookmark, Slot(p).Bookmark) < 0)
        return false;
    Integer last = rows;
    // Placeholders at the bottom have no bookmark to compare with, so the last real record sets
    // the limit.
    while (last >= 1 && Slot(last).InsertRow)
        --last;
    if (last < 1 || CompareBookmarks(bookmark, Slot(last).Bookmark) > 0)
        return false;
    return !insertRowPresent_ || !AfterInsertRow(bookmark) || last == rows;
}

// Brings a record to row p if search is set. Otherwise a record already among the rows from p on
// keeps the window where it is, and any other goes to row 1. The window is then filled from there;
// old and oldRecNo serve only the numbering.
bool TgdScrollDataset::PlaceTopBookmark(const String& bookmark, const String& old, Integer oldRecNo, bool& moved,
                                        bool search, Integer p)
{
    const Integer savedDelta = countDelta_, savedCursor = cursorRecNo_;
    moved = true;
    TEngineResult r = engOk;
    Integer steps = 0;
    {
        // The cursor's jump to the bookmark has no known length. The lock keeps UpdateCounts from
        // taking the steps after it for records counted from an edge.
        TgdCountScope lock(countLock_);
        if (search) {
            if (insertRowPresent_ && bookmark.empty()) {
                r = SetCursorTo(insertBookmark_);
                // insertBookmark_ is already one before the placeholder, hence one step fewer than
                // for a record. For p 3 and the place after record 49, two steps back give 47, and
                // the rows are 48, 49 and the placeholder.
                if (r == engOk)
                    r = MoveCursorBy(1 - p, steps);
            } else if (!bookmark.empty()) {
                r = SetCursorTo(bookmark);
                if (r == engOk)
                    r = MoveCursorBy(-p, steps);
            } else {
                return false;
            }
        } else if (IsBookmarkInWindow(p, bookmark)) {
            r = PositionCursorAt(p);
            if (r == engOk)
                r = MoveCursorBy(-(Slot(1).InsertRow ? p - 1 : p), steps);
            moved = false;
        } else {
            r = SetCursorTo(bookmark);
            if (r == engOk)
                r = MoveCursorBy(-1, steps);
        }
    }
    if (r != engOk && !IsEdge(r))
        CheckResult(r);
    bool edge = false;
    // Fewer records precede it than the row asks for, so the window starts at the first record and
    // the bookmark may stand higher than row p.
    if (r == engStartOfCursor) {
        First();
        edge = true;
    } else {
        // A record stands before the new first row; whether the last row is the last
        // record the fill or a later move finds out.
        atStart_ = atEnd_ = false;
        TEngineResult fill;
        {
            TgdCountScope lock(countLock_);
            firstRecNo_ = cursorRecNo_ + 1;
            lastRecNo_ = cursorRecNo_;
            fill = FillRows(1, capacity_, 1);
        }
        if (fill != engOk && fill != engEndOfCursor)
            CheckResult(fill);
        // The fill ran out of records: Last reads a full window up to the end, again at the cost
        // of the row asked for.
        if (fill == engEndOfCursor) {
            Last();
            edge = true;
        }
    }
    SetActiveRecord(std::max(RowOfBookmark(bookmark), 1));
    if (moved && !edge) {
        // A jump is not counted as steps; the numbers follow the record they can keep.
        countDelta_ = savedDelta;
        cursorRecNo_ = savedCursor;
        AdjustNumbering(old, oldRecNo);
    }
    return true;
}

// Chooses numbers after a jump from the best source there is: the engine's sequence number, then a
// record still in view whose number is known, and last an estimate.
void TgdScrollDataset::AdjustNumbering(const String& old, Integer oldRecNo)
{
    const Integer rows = Rows();
    const Integer active = activeRow_;
    if (active >= 1 && active <= rows && IsSequenced() && Slot(active).RecNo > 0) {
        // With sequence number 500 on active row 2 and firstRecNo_ 11, the row shows 12, so the
        // rows go up by 488.
        RenumberBy(Slot(active).RecNo - (active + firstRecNo_ - 1));
        return;
    }
    const Integer oldRow = old.empty() ? 0 : RowOfBookmark(old);
    if (oldRow >= 1 && oldRow <= rows) {
        // The old record is still in view: it keeps its number.
        if (oldRecNo > 0)
            RenumberBy(oldRecNo - (oldRow + firstRecNo_ - 1));
        return;
    }
    const Integer count = GetRecordCount();
    if (count <= 0 || rows == 0)
        return;
    // The window goes halfway between its old place and the edge in the direction of the jump.
    // Backward from a first number of 81 it moves by -40; forward from a last number of 100 with a
    // count of 200, by 50. UpdateCounts then keeps it out of the outer tenths.
    numbersEstimated_ = true;
    if (!old.empty() && CompareBookmarks(old, Slot(1).Bookmark) > 0)
        RenumberBy(-((firstRecNo_ - 1) / 2));
    else
        RenumberBy((count - lastRecNo_) / 2);
    UpdateCounts(engOk);
}

// ---- the insert placeholder -----------------------------------------------------------------------------------

String TgdScrollDataset::BeginInsertRow(bool makeRoom, const String& current)
{
    if (!active_)
        return String();
    activeRow_ = FindBookmarkRow(current);
    const Integer rows = Rows();
    if (activeRow_ == 0 || current.empty()) {
        // Outside the window nothing moves: a later fill shows the placeholder when it
        // passes the place.
        TgdCursorKeeper keep(this);
        SetCursorTo(current);
        insertBookmark_ = !current.empty() && cursor_->GetPriorRecord(nullptr, nullptr) == engOk ? CursorBookmark()
                                                                                                 : String();
        activeRow_ = -1;
    } else {
        const Integer active = activeRow_;
        Integer row;
        // With 5 rows and active row 4, rows 2 and 3 move to 1 and 2 and the placeholder takes row
        // 3. The current record stays on row 4, but its number rises by one because the
        // placeholder now precedes it.
        if (makeRoom && rows == capacity_ && active > 1) {
            // The rows above move up (row 1 leaves) and the placeholder goes above the row.
            insertBookmark_ = Slot(active - 1).Bookmark;
            ShiftSlots(1, 2, active - 2);
            ShiftNumbers(1);
            row = active - 1;
        } else {
            // The rows from the current one move down (the last leaves a full window).
            if (active > 1) {
                insertBookmark_ = Slot(active - 1).Bookmark;
            } else {
                TgdCursorKeeper keep(this);
                SetCursorTo(Slot(1).Bookmark);
                insertBookmark_ = cursor_->GetPriorRecord(nullptr, nullptr) == engOk ? CursorBookmark() : String();
            }
            // With a full window of 5 and active row 4, one row moves, from 4 to 5, and the record
            // on row 5 is dropped. The bookmark of the record above is taken first, while the rows
            // are still in place.
            ShiftSlots(active + 1, active, std::min(rows, capacity_ - 1) - active + 1);
            if (rows < capacity_)
                ++lastRecNo_;
            row = active;
        }
        WritePlaceholder(row);
        activeRow_ = row;
        currentBookmark_.clear();
    }
    insertRowPresent_ = true;
    // Follows the writing of insertBookmark_, with which it decides on which side of the new row
    // the cursor stands.
    RecordInserted();
    atStart_ = atEnd_ = false;
    return String();
}

// Shows the end of the data first, then puts the placeholder behind the last record. In a full
// window row 1 makes way and the numbers rise by one; otherwise one more row is used.
String TgdScrollDataset::BeginAppendRow()
{
    if (!active_)
        return String();
    // The placeholder needs a slot: a window without any is given one first.
    if (capacity_ == 0) {
        bool grew = false;
        SetBufferRows(1, grew);
    }
    if (!CheckAtEnd() || activeRow_ != Rows())
        Last();
    Integer rows = Rows();
    if (rows > 0) {
        PositionCursorAt(rows);
        insertBookmark_ = Slot(rows).Bookmark;
        if (rows == capacity_) {
            ShiftSlots(1, 2, rows - 1);
            ShiftNumbers(1);
        } else {
            ++lastRecNo_;
            ++rows;
        }
    } else {
        // No row is held, so the record to follow is looked up with the cursor; the placeholder
        // becomes the only row.
        insertBookmark_ = GetLastBookmark();
        lastRecNo_ = firstRecNo_;
        rows = 1;
    }
    WritePlaceholder(rows);
    insertRowPresent_ = true;
    RecordInserted();
    activeRow_ = rows;
    currentBookmark_.clear();
    return String();
}

// Ends an insert either way and returns the bookmark of the dataset's current record.
// insertRowPresent_ is cleared before the window is read again, or the moves would go on making
// room for the placeholder.
String TgdScrollDataset::EndInsertRow(bool cancelled, bool& moved, Integer row, bool refresh)
{
    moved = false;
    if (!active_)
        return String();
    const Integer rows = Rows();
    if (cancelled) {
        // A placeholder on row 1 is closed up by hand, since row 1 is where the refresh below
        // takes its bearings and it must be a real record.
        if (rows > 1 && Slot(1).InsertRow) {
            ShiftSlots(1, 2, rows - 1);
            --lastRecNo_;
            if (cursorRecNo_ > 1)
                --cursorRecNo_;
        }
        insertRowPresent_ = false;
        RecordDeleted();
        activeRow_ = 1;
        const String current = dataset_->GetBookmark();
        if (refresh && rows == 1 && !current.empty()) {
            // The new record was the one row held: the window is read again at the
            // dataset's record, as that is the one the grid shows as current.
            bool jumped = false;
            PlaceTopBookmark(current, String(), -1, jumped, true, 1);
        } else if (refresh) {
            RefreshRows(rows == 1 ? 0 : 1, false);
        }
        return current;
    }
    // Has to be asked before the flag is cleared: without it, RowOfBookmark answers 0 for an empty
    // bookmark.
    const Integer placeholder = RowOfBookmark(String());
    insertRowPresent_ = false;
    const String posted = dataset_->GetBookmark();
    // The engine reads the records again to see the one posted.
    CheckResult(cursor_->ForceReread());
    if (placeholder >= 1 && placeholder <= rows) {
        activeRow_ = placeholder;
        PlaceTopBookmark(posted, insertBookmark_, -1, moved, false, std::max(row, 1));
    } else {
        RefreshRows(1, false);
    }
    return posted;
}

String TgdScrollDataset::RefreshCurrentRow(Integer row, bool& moved, bool& replaced)
{
    moved = replaced = false;
    if (!active_ || activeRow_ < 1 || activeRow_ > Rows())
        return String();
    insertRowPresent_ = false;
    const String current = dataset_->GetBookmark();
    const String shown = Slot(activeRow_).Bookmark;
    // A different bookmark means that the post moved the record or the dataset went to another
    // one, so the window is placed anew around it.
    if (current.empty() || current != shown) {
        replaced = true;
        CheckResult(cursor_->ForceReread());
        PlaceTopBookmark(current, shown, activeRow_ + firstRecNo_ - 1, moved, false, std::max(row, 1));
    } else {
        // The record kept its place: the window is read again (the cursor sees the posted
        // values), its numbers and the counts stay, as no record came or went.
        const Integer first = firstRecNo_, last = lastRecNo_, exact = exactCount_, counted = countedRecords_;
        const String top = Slot(1).Bookmark;
        RefreshRows(1, true);
        // The old numbers are put back only if the same first record and as many rows came back.
        // The cursor's number is shifted by the same amount as the first row's.
        if (Rows() == last - first + 1 && Slot(1).Bookmark == top) {
            cursorRecNo_ += first - firstRecNo_;
            firstRecNo_ = first;
            lastRecNo_ = last;
            exactCount_ = exact;
            countedRecords_ = counted;
        }
    }
    return current;
}

// Counts the placeholder as a record at once. If the cursor stands behind it, its number and its
// distance from the start grow by one: 8 becomes 9. Counted from the end, the distance grows
// instead when the cursor stands before it.
void TgdScrollDataset::RecordInserted()
{
    ++countedRecords_;
    if (exactCount_ >= 0)
        ++exactCount_;
    const String at = CursorBookmark();
    const bool after = AfterInsertRow(at);
    if (countFromEnd_ && !after)
        --countDelta_;
    else if (!countFromEnd_ && after)
        ++countDelta_;
    if (after)
        ++cursorRecNo_;
}

void TgdScrollDataset::RecordDeleted()
{
    countedRecords_ = std::max(countedRecords_ - 1, 0);
    if (exactCount_ > 0)
        --exactCount_;
    if (onInsertRow_) {
        cursor_->GetPriorRecord(nullptr, nullptr);
        onInsertRow_ = false;
    }
    const String at = CursorBookmark();
    const bool after = AfterInsertRow(at);
    if (countFromEnd_ && !after && at != insertBookmark_)
        ++countDelta_;
    else if (!countFromEnd_ && after)
        --countDelta_;
    if (after)
        --cursorRecNo_;
}

// ---- refresh -----------------------------------------------------------------------------------------------------

void TgdScrollDataset::RefreshRows(Integer row, bool reread)
{
    if (!active_)
        return;
    if (reread)
        Reread();
    const Integer rows = Rows();
    if (rows == 0 || row <= 0) {
        First();
        return;
    }
    row = std::min(row, rows);
    // A record gone from the dataset (deleted) leaves its place to the next one held, which
    // takes its number; only with none of them left the window starts from the first record.
    Integer from = row;
    while (PositionCursorAt(from) != engOk) {
        if (++from > rows) {
            First();
            return;
        }
    }
    // If row 1 is gone and row 2 is found instead, the numbers go down by one, so that the record
    // found takes the number of the lost one.
    RenumberBy(row - from);
    if (row > 1)
        atEnd_ = false;
    if (row == 1)
        atStart_ = false;
    Integer moved = 0;
    if (MoveCursorBy(-1, moved) == engStartOfCursor) {
        First();
        return;
    }
    // Proves that a full window follows before the rows are overwritten. For record 21 and 10
    // rows, the cursor goes to 20, then 30, and one step more to 31; the backward fill then puts
    // 30 on row 10 and 21 on row 1.
    if (MoveCursorBy(capacity_, moved) == engEndOfCursor) {
        Last();
        return;
    }
    MoveCursorBy(1, moved);
    lastRecNo_ = cursorRecNo_ - 1;
    firstRecNo_ = lastRecNo_ + 1;
    if (FillRows(capacity_, 1, -1) == engStartOfCursor)
        First();
}

void TgdScrollDataset::Reread()
{
    if (!active_)
        return;
    CheckResult(cursor_->ForceReread());
    // Records may have gone: the count is known again only from what is read now.
    exactCount_ = -1;
    countedRecords_ = 0;
}

// Carries the engPropShowDeleted setting of the dataset's handle over to the cloned cursor and
// remembers it for CursorFlagChanged. Activate passes false for refill, as there are no slots yet
// at that point.
void TgdScrollDataset::RefreshAll(bool refill)
{
    if (!active_)
        return;
    auto* engine = dynamic_cast<TEngineDataSet*>(dataset_);
    bool flag = false;
    if (engine && engine->GetHandle() && engine->GetHandle()->GetProp(engPropShowDeleted, flag) == engOk) {
        savedCursorFlag_ = flag;
        CheckResult(cursor_->SetProp(engPropShowDeleted, flag));
    }
    if (refill)
        RefreshRows(1, true);
}

bool TgdScrollDataset::FilterChanged()
{
    if (!active_ || !dataset_)
        return false;
    if (dataset_->GetFiltered() != savedFiltered_)
        return true;
    // Filter text and options matter only while the filter is on; changes to a filter that is off
    // are not reported.
    return savedFiltered_ &&
           (dataset_->GetFilter() != savedFilter_ || dataset_->GetFilterOptions() != savedFilterOptions_);
}

bool TgdScrollDataset::CursorFlagChanged()
{
    auto* engine = dynamic_cast<TEngineDataSet*>(dataset_);
    bool flag = false;
    return active_ && engine && engine->GetHandle() &&
           engine->GetHandle()->GetProp(engPropShowDeleted, flag) == engOk && flag != savedCursorFlag_;
}

// ---- single-record reads -------------------------------------------------------------------------------------

Variant TgdScrollDataset::GetFieldValue(Integer dataCol, const String& bookmark)
{
    if (!active_)
        return Variant();
    if (bookmark.empty()) {
        const String current = currentBookmark_;
        currentBookmark_.clear();
        struct Restore {
            String& target;
            const String& value;
            ~Restore() { target = value; }
        } restore{currentBookmark_, current};
        return grid_->LoadDBCellValue(dataCol);
    }
    TgdEngineScratchWindow scratch(this);
    activeRow_ = 1;
    if (SetCursorTo(bookmark) != engOk || ReadRecordInto(1, 0) != engOk)
        return Variant();
    // Set after the read, because ReadRecordInto puts back the bookmark that was current before
    // it.
    currentBookmark_ = bookmark;
    return grid_->LoadDBCellValue(dataCol);
}

void TgdScrollDataset::GetFieldValueOf(Integer dataCol, const String& bookmark, Variant& dataRow, Variant& value)
{
    if (bookmark.empty()) {
        dataRow = grid_->UsesRecordIds() ? NoRecordId() : NoBookmark();
        value = GetFieldValue(dataCol, bookmark);
        return;
    }
    // Both results are emptied first, so that a record that cannot be read leaves no old values.
    // The callback then takes the two from a single read.
    dataRow = value = Variant();
    value = ReadRecordAlone(bookmark, [&] {
        dataRow = GetDataRow(1);
        return grid_->LoadDBCellValue(dataCol);
    });
}

Variant TgdScrollDataset::GetRecordIdOf(const String& bookmark, Integer row)
{
    if (row > 0)
        return GetRecordId(row);
    // Null is also what WritePlaceholder gives the placeholder's row.
    if (bookmark.empty())
        return Null();
    if (!active_)
        return Variant();
    TgdEngineScratchWindow scratch(this);
    if (SetCursorTo(bookmark) != engOk || ReadRecordInto(1, 0) != engOk)
        return Variant();
    return Slot(1).RecordId;
}

Variant TgdScrollDataset::ReadRecordAlone(const String& bookmark, const std::function<Variant()>& read)
{
    if (!active_ || bookmark.empty())
        return Variant();
    TgdEngineScratchWindow scratch(this);
    activeRow_ = 1;
    if (SetCursorTo(bookmark) != engOk || ReadRecordInto(1, 0) != engOk)
        return Variant();
    currentBookmark_ = bookmark;
    return read();
}

// ---- searching and scanning ----------------------------------------------------------------------------------

void TgdScrollDataset::LocateText(const String& text, Integer dataCol, String& bookmark, bool& found,
                                  bool fullLength, void* compareGrid, TgdComboCompareType compareType)
{
    bookmark.clear();
    TgdDBField* adapter = active_ ? host_->EngineAdapterOfCol(dataCol) : nullptr;
    if (!adapter)
        return;
    try {
        bool keyed = false;
        {
            // The cursor's order answers the search when the text makes a key of the field;
            // a text that is no value of the key field finds nothing (Found as the caller
            // left it).
            TgdCursorKeeper keep(this);
            std::fill(keyBuffer_.begin(), keyBuffer_.end(), Byte(0));
            if (IsKeyField(adapter)) {
                if (!adapter->PutKeyText(keyBuffer_.data(), text))
                    return;
                if (cursor_->SetToKey(keyBuffer_.data()) == engOk) {
                    keyed = true;
                    // The key sets the cursor just before the place where it belongs, so the next
                    // record is the nearest one and not necessarily a match. It is returned in
                    // bookmark either way, and the text comparison below decides found.
                    if (cursor_->GetNextRecord(nullptr, nullptr) == engOk)
                        bookmark = CursorBookmark();
                }
            }
        }
        // The cursor cannot be set to a key of another field than its own key: the records
        // are walked instead.
        if (!keyed) {
            ScanForText(String(), String(), bookmark, found, fullLength, compareGrid, compareType, dataCol, text);
            return;
        }
        if (!bookmark.empty())
            found = SearchTextMatches(text, VarToStr(GetFieldValue(dataCol, bookmark)), fullLength, compareGrid,
                                      compareType);
    } catch (...) {
        bookmark.clear();
        found = false;
    }
}

bool TgdScrollDataset::IsKeyField(TgdDBField* adapter)
{
    // The cursor's key is the first field its dataset is ordered by: a key of any other
    // field would be compared with that one.
    auto* engine = dynamic_cast<TEngineDataSet*>(dataset_);
    if (!engine)
        return false;
    const String names = engine->GetIndexFieldNames();
    // For an order such as NAME;CITY this gives NAME. Without a semicolon find returns npos and
    // the whole name is taken; an empty order makes no field a key field.
    const String first = Trim(names.substr(0, names.find(';')));
    return !first.empty() && SameText(first, adapter->GetFieldName());
}

void TgdScrollDataset::ScanForText(const String& start, const String& stop, String& bookmark, bool& found,
                                   bool fullLength, void* compareGrid, TgdComboCompareType compareType,
                                   Integer dataCol, const String& text)
{
    found = false;
    // An empty text matches nothing: the scan hands back its start, with found false.
    if (text.empty()) {
        bookmark = start;
        return;
    }
    bookmark.clear();
    if (!active_)
        return;
    try {
        // Each record is read into a one-slot window and its cell text taken from there.
        TgdEngineScratchWindow scratch(this);
        activeRow_ = 1;
        TEngineResult r;
        if (start.empty()) {
            cursor_->SetToBegin();
            r = ReadRecordInto(1, 1);
        } else {
            r = SetCursorTo(start);
            if (r == engOk)
                r = ReadRecordInto(1, 0);
        }
        Integer best = 0;
        while (r == engOk) {
            const String b = Slot(1).Bookmark;
            if (!stop.empty() && CompareBookmarks(b, stop) > 0)
                break;
            // The cell value is loaded for the current bookmark, and ReadRecordInto has just
            // restored the previous one.
            currentBookmark_ = b;
            if (TakeTextMatch(text, VarToStr(grid_->LoadDBCellValue(dataCol)), b, fullLength, compareGrid,
                              compareType, best, bookmark, found))
                break;
            r = ReadRecordInto(1, 1);
        }
    } catch (...) {
        bookmark.clear();
        found = false;
    }
}

bool TgdScrollDataset::ScanForward(String& bookmark, const String& stop, bool& cancel, Integer& reported,
                                   Integer& count, bool& done, bool scanAll, Integer maxSteps,
                                   TgdSelectedList& list)
{
    return CollectRecords(1, bookmark, stop, cancel, reported, count, done, scanAll, maxSteps, list);
}

bool TgdScrollDataset::ScanBackward(String& bookmark, const String& stop, bool& cancel, Integer& reported,
                                    Integer& count, bool& done, bool scanAll, Integer maxSteps,
                                    TgdSelectedList& list)
{
    return CollectRecords(-1, bookmark, stop, cancel, reported, count, done, scanAll, maxSteps, list);
}

// Adds the bookmarks met to the list, in portions if maxSteps is not 0. bookmark returns the last
// record looked at and can be passed in again to continue behind it. done tells that the scan is
// complete; the result tells that it ran into the edge of the data.
bool TgdScrollDataset::CollectRecords(Integer direction, String& bookmark, const String& stop, bool& cancel,
                                      Integer& reported, Integer& count, bool& done, bool scanAll, Integer maxSteps,
                                      TgdSelectedList& list)
{
    done = false;
    if (!active_)
        return true;
    TgdCursorKeeper keep(this);
    // From the record given (it was taken before), or from the end the scan starts at.
    if (!bookmark.empty())
        CheckResult(SetCursorTo(bookmark));
    else
        CheckResult(direction > 0 ? cursor_->SetToBegin() : cursor_->SetToEnd());
    const TEngineResult edge = direction > 0 ? engEndOfCursor : engStartOfCursor;
    TEngineResult r = engOk;
    String last = bookmark;
    for (Integer steps = 0; !done && (maxSteps == 0 || steps < maxSteps); ++steps) {
        // A cancel takes effect only once count has reached reported.
        if (cancel && count >= reported)
            break;
        r = direction > 0 ? cursor_->GetNextRecord(nullptr, nullptr) : cursor_->GetPriorRecord(nullptr, nullptr);
        if (r != engOk)
            break;
        grid_->NotifyScan(scanAll, count, reported, cancel);
        if (cancel && count >= reported)
            break;
        last = CursorBookmark();
        // Records up to the stop are taken; reaching or passing it ends the scan.
        const Integer e = (stop.empty() ? -direction : CompareBookmarks(last, stop)) * direction;
        if (e <= 0)
            list.AddBookmark(last);
        done = e >= 0;
    }
    if (r != engOk && r != edge)
        CheckResult(r);
    bookmark = last;
    if (r == edge && direction > 0 && stop.empty())
        done = true;
    return r == edge;
}

// One name gives its plain value, a list with semicolons an array. Names without an adapter and
// empty parts are left out rather than filled in, so the array can be shorter than the list.
// Without an active slot the values are empty.
Variant TgdScrollDataset::GetKeyValues(const String& fieldNames)
{
    std::vector<Variant> values;
    size_t start = 0;
    while (start <= fieldNames.size()) {
        const size_t semi = fieldNames.find(';', start);
        const String name = fieldNames.substr(start, semi == String::npos ? String::npos : semi - start);
        if (TgdDBField* adapter = name.empty() ? nullptr : host_->EngineAdapterByName(name))
            values.push_back(GetActiveSlot() ? adapter->GetAsVariant() : Variant());
        if (semi == String::npos)
            break;
        start = semi + 1;
    }
    if (fieldNames.find(';') == String::npos)
        return values.empty() ? Variant() : values.front();
    return VarArrayOf(values);
}

// Record selection by bookmarks: the ranges of range mode, the bookmark set of set mode,
// and the grid's dataset-position bracket and scan reports they use.
#include "dbgrid/GDDBSelection.h"

#include "dbgrid/GDDBGrid.h"
#include "dbgrid/GDDBGridImpl.h"

#include "grid/base/GDSelection.h"

#include <exception>

// ---- the grid's bracket and scan reports -------------------------------------------------------------------

TgdDatasetPosition TgdCustomDBGrid::SaveDatasetPosition()
{
    // The position is taken before the hold starts, and each call needs one matching
    // RestoreDatasetPosition, which is what lets the hold go again. TgdDatasetPositionScope makes
    // that pairing automatic.
    TgdDatasetPosition pos = gridData_->SavePosition();
    gridData_->SetHold(true);
    return pos;
}

void TgdCustomDBGrid::RestoreDatasetPosition(const TgdDatasetPosition& pos, bool restore)
{
    // The hold is released in a destructor so that it also ends when RestorePosition throws. Since
    // the struct is destroyed on leaving the function, the release comes after the position is
    // back, and a show of the selection that was put off during the hold runs from the restored
    // record. While IsHolding still reports a hold, or a show is already under way, the pending
    // show stays pending.
    struct Release {
        TgdCustomDBGrid* grid;
        ~Release()
        {
            grid->gridData_->SetHold(false);
            if (grid->selectionShowPending_ && !grid->gridData_->IsHolding() && !grid->showingSelection_)
                grid->ShowSelectedRecords();
        }
    } release{this};
    if (restore)
        gridData_->RestorePosition(pos);
}

// Brackets a stretch of code that may move the dataset: construction saves the position and holds
// the grid data, destruction goes back and lets go. Scopes may nest, as when Count walks a range
// selection through Next.
TgdDatasetPositionScope::TgdDatasetPositionScope(TgdCustomDBGrid* grid)
    : grid_(grid), pos_(grid->SaveDatasetPosition())
{
}

TgdDatasetPositionScope::~TgdDatasetPositionScope()
{
    // Destructors are noexcept by default, so an exception leaving this one would end the program.
    try {
        grid_->RestoreDatasetPosition(pos_, true);
    } catch (...) {
        // A dataset that cannot go back keeps where it is; the failure that brought us
        // here (if any) is the one to report.
    }
}

void TgdCustomDBGrid::DoScanRecords(bool scanAll, Integer state, bool& cancel, Integer count)
{
    // The flag goes up before the begin report and comes down after the end report, so a handler
    // sees the scan as running in both.
    if (state == scanBegin)
        scanning_ = true;
    FireScanRecords(scanAll, state, count, cancel);
    if (state == scanEnd)
        scanning_ = false;
}

void TgdCustomDBGrid::ScanProgress(bool scanAll, Integer state, bool& cancel, Integer& reported, Integer& counted)
{
    // Progress is reported only when counted passes the highest number already reported. If a
    // caller restarts counted at 0 with reported at 5, steps 1 to 5 are silent and step 6 is the
    // next report. After a cancel, counted can still catch up with reported but not pass it, so no
    // further report is fired.
    if (!cancel || counted < reported)
        ++counted;
    if (counted > reported) {
        reported = counted;
        DoScanRecords(scanAll, state, cancel, counted);
    }
}

void TgdCustomDBGrid::EndScanRecords(bool scanAll, bool started, bool cancel, const TgdSelectedList* list)
{
    // A scan whose begin was not reported gets no end report either.
    if (!started)
        return;
    // The end report cannot be cancelled, so whatever the handler writes here is dropped. The
    // count it receives is 0 for a cancelled scan or a null list.
    bool ignored = false;
    DoScanRecords(scanAll, scanEnd, ignored, cancel || !list ? 0 : Integer(list->size()));
}

// ---- the bookmark set ------------------------------------------------------------------------------------------

namespace {

class TgdBookmarkSetNode : public TgdStringSetNode {
public:
    using TgdStringSetNode::TgdStringSetNode;
    // Orders nodes by the grid's bookmark comparison instead of by text. The set passed in must be
    // a TgdBookmarkSet, because the cast is unchecked and the grid is reached through it.
    Byte Compare(const TgdCustomSet* set, const void* value) const override
    {
        auto* grid = static_cast<const TgdBookmarkSet*>(set)->GetGrid();
        const Integer c = grid->CompareBookmarks(*static_cast<const String*>(value), Value);
        // Not comparable (-2) counts as coming first.
        return c == 0 ? gdEqual : c > 0 ? gdGreater : gdLess;
    }
};

}  // namespace

// The nodes go while the object is still a TgdBookmarkSet; once this destructor has finished,
// virtual calls would reach only the base class versions.
TgdBookmarkSet::~TgdBookmarkSet() { TgdStringSet::Clear(); }

TgdSetNode* TgdBookmarkSet::CreateNode(const void* value)
{
    return new TgdBookmarkSetNode(value ? *static_cast<const String*>(value) : String());
}

// The sorted list and the cursor describe one state of the set, so every change to the set must
// drop both. Cursor 0 means that no item is current.
void TgdBookmarkSet::DropList()
{
    sortedList_.reset();
    listCursor_ = 0;
}

void TgdBookmarkSet::Assign(const TgdCustomSet& other)
{
    // A set of another kind is ignored without notice, and this set then keeps its contents.
    if (!dynamic_cast<const TgdBookmarkSet*>(&other))
        return;
    DropList();
    TgdStringSet::Assign(other);
}

void TgdBookmarkSet::Clear()
{
    TgdStringSet::Clear();
    DropList();
}

bool TgdBookmarkSet::Add(const String& bookmark)
{
    // The base call's effect is read from the count: adding a bookmark that is already present
    // leaves it unchanged, and the result is false.
    const Integer before = GetCount();
    TgdStringSet::Add(bookmark);
    DropList();
    return GetCount() != before;
}

bool TgdBookmarkSet::Remove(const String& bookmark)
{
    const Integer before = GetCount();
    TgdStringSet::Remove(bookmark);
    DropList();
    return GetCount() != before;
}

const String& TgdBookmarkSet::ListItem(Integer index)
{
    // The list is built on first use after a change and then serves all lookups until DropList.
    // Indexes run from 1 to GetCount(). The reference comes from that list, so do not keep it
    // across a change to the set.
    if (!sortedList_)
        sortedList_.reset(CreateList());
    return *static_cast<const String*>(sortedList_->GetItem(index));
}

Variant TgdBookmarkSet::First()
{
    if (GetCount() == 0)
        return Variant();
    // Leaves the cursor on the returned item, so that a following Next with this bookmark needs no
    // search.
    listCursor_ = 1;
    return Variant(ListItem(1));
}

Variant TgdBookmarkSet::Last()
{
    if (GetCount() == 0)
        return Variant();
    listCursor_ = GetCount();
    return Variant(ListItem(listCursor_));
}

// Binary search in the sorted list. A hit sets lo and hi to the item. A miss ends with hi on the
// last smaller item and lo on the first greater one: looking for D in A, C, E goes to C, then E,
// and ends with hi = 2 and lo = 3. Next starts from hi and Prior from lo, so both also work for a
// bookmark that is not in the set.
void TgdBookmarkSet::Search(const String& bookmark, Integer& lo, Integer& hi)
{
    while (hi >= lo) {
        const Integer mid = (lo + hi) / 2;
        const Integer c = grid_->CompareBookmarks(ListItem(mid), bookmark);
        if (c == 0) {
            lo = hi = mid;
            return;
        }
        if (c > 0)
            hi = mid - 1;
        else
            lo = mid + 1;
    }
}

Variant TgdBookmarkSet::Next(const String& bookmark)
{
    const Integer n = GetCount();
    // A walk passes back the bookmark it was just given, so the cursor usually matches and the
    // search is skipped. The range check must come first, as the cursor may be 0 or n + 1.
    if (!(listCursor_ >= 1 && listCursor_ <= n && ListItem(listCursor_) == bookmark)) {
        Integer lo = 1, hi = n;
        Search(bookmark, lo, hi);
        listCursor_ = hi;
    }
    // Cursor 0 is valid here: the bookmark sorts before the first item, and the step leads to item
    // 1. In an empty set n is 0, the test fails and the result is an empty Variant.
    if (listCursor_ >= 0 && listCursor_ < n) {
        ++listCursor_;
        return Variant(ListItem(listCursor_));
    }
    return Variant();
}

Variant TgdBookmarkSet::Prior(const String& bookmark)
{
    const Integer n = GetCount();
    if (!(listCursor_ >= 1 && listCursor_ <= n && ListItem(listCursor_) == bookmark)) {
        Integer lo = 1, hi = n;
        Search(bookmark, lo, hi);
        listCursor_ = lo;
    }
    // Cursor n + 1 is valid here: the bookmark sorts after the last item, and the step back leads
    // to item n.
    if (listCursor_ > 1 && listCursor_ <= n + 1) {
        --listCursor_;
        return Variant(ListItem(listCursor_));
    }
    return Variant();
}

// ---- the selection: state ------------------------------------------------------------------------------------------

TgdDBSelection::TgdDBSelection(TgdCustomDBGrid* grid, TgdSelection* rowSelection)
    : grid_(grid), rowSelection_(rowSelection), bookmarkSet_(std::make_unique<TgdBookmarkSet>(grid)), ranges_(1)
{
}

TgdDBSelection::~TgdDBSelection() = default;

bool TgdDBSelection::Bound() const { return grid_->IsDataBound(); }

TgdGridData* TgdDBSelection::Data() const { return grid_->GetGridData(); }

bool TgdDBSelection::HasSelection() const
{
    // Without a bound dataset the selection lives in rowSelection_, and the ranges and bookmarks
    // kept here do not count.
    if (!Bound())
        return rowSelection_->Count > 0;
    return GetRangeCount() > 0 || bookmarkSet_->GetCount() > 0;
}

void TgdDBSelection::MarkRowsChanged() { grid_->MarkSelectionChanged(sctRows); }

void TgdDBSelection::Changed() { grid_->RecordSelectionChanged(); }

void TgdDBSelection::Clear()
{
    // The test has to come before the stores are emptied, since afterwards there would be nothing
    // left to show that rows had changed.
    if (HasSelection())
        MarkRowsChanged();
    bookmarkSet_->Clear();
    // Slot 0 of ranges_ is a placeholder that keeps the ranges numbered from 1, so an empty range
    // list still has one element.
    ranges_.resize(1);
    allSelected_ = false;
    Changed();
}

void TgdDBSelection::SetRangeMode(bool value)
{
    if (value == rangeMode_)
        return;
    // Ranges and bookmarks are not converted into each other, so a change of mode drops the
    // selection. The stores are tested directly because HasSelection would answer for
    // rowSelection_ when the grid is not bound.
    if (GetRangeCount() > 0 || bookmarkSet_->GetCount() > 0)
        Clear();
    rangeMode_ = value;
}

bool TgdDBSelection::Assign(TgdDBSelection& other)
{
    // Taken before Clear, which empties this side. The mark below also covers the case where only
    // the other selection holds something, for which Clear would mark nothing.
    const bool result = HasSelection() || other.HasSelection();
    if (result)
        MarkRowsChanged();
    Clear();
    rangeMode_ = other.rangeMode_;
    allSelected_ = other.allSelected_;
    if (other.bookmarkSet_->GetCount() > 0)
        bookmarkSet_->Assign(*other.bookmarkSet_);
    if (other.GetRangeCount() > 0)
        ranges_ = other.ranges_;
    Changed();
    return result;
}

// ---- positions -----------------------------------------------------------------------------------------------------

bool TgdDBSelection::Less(const TgdBkmPos& a, const TgdBkmPos& b) { return Data()->PositionLess(a, b); }

bool TgdDBSelection::LessOrEqual(const TgdBkmPos& a, const TgdBkmPos& b)
{
    return Data()->PositionLessOrEqual(a, b);
}

bool TgdDBSelection::IsEmptyStretch(const TgdBkmPos& start, const TgdBkmPos& stop)
{
    // A stretch whose start lies after its stop is empty. Such pairs arise when PositionBefore or
    // PositionAfter is applied to the edge of a range, for instance the part left of a cut that
    // begins at the range's own start.
    const Integer c = Data()->ComparePositions(start, stop);
    if (c > 0)
        return true;
    if (c < 0)
        return false;
    // One position: a record unless it stands before the first or after the last.
    return Data()->ComparePositions(start, TgdBkmPos{String(), bpBof}) == 0 ||
           Data()->ComparePositions(start, TgdBkmPos{String(), bpEof}) == 0;
}

Variant TgdDBSelection::BookmarkVariant(const TgdBkmPos& pos)
{
    String bookmark;
    // The positions before the first and after the last record name no record, so they become an
    // empty Variant, which ends a walk through the selection.
    if (pos.Kind == bpBof || pos.Kind == bpEof || !Data()->BookmarkOfPosition(pos, bookmark))
        return Variant();
    return RecordVariant(bookmark);
}

Variant TgdDBSelection::RecordVariant(const String& bookmark)
{
    // An empty bookmark names no record (a dataset without records has no first one).
    return bookmark.empty() ? Variant() : Variant(bookmark);
}

// ---- range mode: finding ---------------------------------------------------------------------------------------------

bool TgdDBSelection::FindRange(Integer lo, Integer hi, const TgdBkmPos& pos, Integer& index)
{
    // Binary search over ranges that are sorted and do not overlap. On a hit, index is the range
    // holding pos. On a miss it is the last range probed, which borders the gap but may lie on
    // either side of it, so callers must compare again. It stays 0 only when there is nothing to
    // search.
    index = 0;
    while (hi >= lo) {
        const Integer mid = (lo + hi) / 2;
        index = mid;
        if (Less(pos, Start(mid))) {
            if (mid - 1 < lo)
                return false;
            hi = mid - 1;
        } else if (LessOrEqual(pos, Stop(mid))) {
            return true;
        } else {
            if (hi < mid + 1)
                return false;
            lo = mid + 1;
        }
    }
    return false;
}

void TgdDBSelection::LocateRange(const TgdSelectedRange& r, Integer& startIndex, bool& startFound,
                                 Integer& stopIndex, bool& stopFound)
{
    // Turns the two searches into the span of ranges that meet r: startIndex is the first range
    // ending at or after r.Start, stopIndex the last one starting at or before r.Stop. With ranges
    // 10-20 and 30-40, r = 15-35 gives 1 and 2, while r = 22-28 gives 2 and 1. A stop below the
    // start means that none is met and that startIndex is the place to insert. Both are 0 only
    // when there are no ranges.
    const Integer n = GetRangeCount();
    startFound = FindRange(1, n, r.Start, startIndex);
    if (!startFound && startIndex >= 1 && startIndex <= n && Less(Stop(startIndex), r.Start))
        ++startIndex;
    stopFound = FindRange(1, n, r.Stop, stopIndex);
    if (!stopFound && stopIndex >= 1 && stopIndex <= n && Less(r.Stop, Start(stopIndex)))
        --stopIndex;
}

// Both merges go on for as long as the next range touches or overlaps, so that the ranges
// left behind never touch.
bool TgdDBSelection::MergeBefore(const TgdBkmPos& pos, Integer& index)
{
    if (index <= 1)
        return false;
    // Comparing with the position before pos makes neighbours count as touching: with records
    // numbered in order, 1-3 and a new range starting at 4 are joined.
    const TgdBkmPos before = Data()->PositionBefore(pos);
    if (!LessOrEqual(before, Stop(index - 1)))
        return false;
    do
        --index;
    while (index - 1 >= 1 && LessOrEqual(before, Stop(index - 1)));
    return true;
}

bool TgdDBSelection::MergeAfter(const TgdBkmPos& pos, Integer& index)
{
    const Integer n = GetRangeCount();
    if (index >= n)
        return false;
    const TgdBkmPos after = Data()->PositionAfter(pos);
    if (!LessOrEqual(Start(index + 1), after))
        return false;
    do
        ++index;
    while (index + 1 <= n && LessOrEqual(Start(index + 1), after));
    return true;
}

// ---- range mode: changing ---------------------------------------------------------------------------------------------

void TgdDBSelection::InsertRange(Integer index, const TgdSelectedRange& r, Integer mergeMode)
{
    // With no ranges there is nothing to merge with, and the new range lands in slot 1, behind the
    // placeholder.
    if (GetRangeCount() == 0) {
        ranges_.push_back(r);
        return;
    }
    // The span starts out empty, with last one below first, and the merges widen it. If it is
    // still empty afterwards, r is inserted as a range of its own; otherwise r is joined with the
    // ranges in the span. Merge mode 0 looks only at the ranges before, 1 only at those after, and
    // 2 at both.
    Integer first = index, last = index - 1;
    if (mergeMode != 1)
        MergeBefore(r.Start, first);
    if (mergeMode != 0)
        MergeAfter(r.Stop, last);
    if (last < first) {
        ranges_.reserve(ranges_.size() + 4);
        ranges_.insert(ranges_.begin() + IntMax(index, 1), r);
    } else {
        ReplaceRanges(first, last, r);
    }
}

void TgdDBSelection::ReplaceRanges(Integer first, Integer last, const TgdSelectedRange& r)
{
    const Integer n = GetRangeCount();
    TgdSelectedRange joined;
    // The joined range takes the earlier start and the later stop: ranges 1-3, 5-7 and 9-12 with r
    // = 2-10 become 1-12. The index tests come first so that Start and Stop are not read outside
    // the list.
    joined.Start = first > 0 && !Less(r.Start, Start(first)) ? Start(first) : r.Start;
    joined.Stop = last > n || Less(Stop(last), r.Stop) ? r.Stop : Stop(last);
    first = IntMax(first, 1);
    last = IntMin(last, n);
    ranges_[size_t(first)] = joined;
    // The joined range sits in slot first, so only the slots after it, up to last, are removed.
    if (last > first)
        ranges_.erase(ranges_.begin() + first + 1, ranges_.begin() + last + 1);
}

void TgdDBSelection::CutRanges(Integer first, Integer last, const TgdSelectedRange& r)
{
    const Integer n = GetRangeCount();
    // Both remainders are computed before the list is changed, because they are read from the
    // ranges about to be overwritten or erased.
    TgdSelectedRange left{first > 0 ? Start(first) : TgdBkmPos{}, Data()->PositionBefore(r.Start)};
    TgdSelectedRange right{Data()->PositionAfter(r.Stop), last <= n && last > 0 ? Stop(last) : TgdBkmPos{}};
    // A piece stays when part of its range lies outside the cut and holds a record.
    const bool leftStays = first > 0 && Less(Start(first), r.Start) && !IsEmptyStretch(left.Start, left.Stop);
    const bool rightStays =
        last > 0 && last <= n && Less(r.Stop, Stop(last)) && !IsEmptyStretch(right.Start, right.Stop);
    // A cut inside one range leaves two pieces but only one slot, so the range is doubled first.
    // Cutting 4-6 out of 1-9 gives 1-3 in the old slot and 7-9 in the new one.
    if (leftStays && rightStays && first == last) {
        ranges_.insert(ranges_.begin() + first + 1, ranges_[size_t(first)]);
        last = first + 1;
    }
    if (leftStays)
        ranges_[size_t(first)] = left;
    else
        --first;
    // From here first and last are the slots that survive on either side, and everything strictly
    // between them is erased. If a single range in slot 1 is cut away whole, they become 0 and 2,
    // and slot 1 goes.
    if (rightStays)
        ranges_[size_t(last)] = right;
    else
        ++last;
    if (last - 1 >= first + 1)
        ranges_.erase(ranges_.begin() + first + 1, ranges_.begin() + last);
}

bool TgdDBSelection::SelectRange(const TgdSelectedRange& r)
{
    Integer si, ei;
    bool sf, ef;
    LocateRange(r, si, sf, ei, ef);
    // Two zeros mean an empty list. Otherwise r meets no range, several ranges, or exactly one.
    // Ranges that merely touch r are not among those met, which is why the merges run in these
    // cases too.
    if (si == 0 && ei == 0) {
        InsertRange(1, r, 2);
    } else if (ei < si) {
        InsertRange(si, r, 2);
    } else if (si < ei) {
        MergeBefore(r.Start, si);
        MergeAfter(r.Stop, ei);
        // The merges above have already widened si and ei to take in touching neighbours, so the
        // whole span collapses into one range.
        ReplaceRanges(si, ei, r);
    } else if (sf && ef) {
        // Both ends lie in the same range, so r is already selected. Watchers are still told, but
        // the result false keeps the caller from marking rows as changed.
        Changed();
        return false;
    } else {
        // One range is partly overlapped. InsertRange starts with an empty span just before it,
        // and its MergeAfter step picks the range up because it begins no later than the end of r.
        InsertRange(si, r, 2);
    }
    Changed();
    return true;
}

bool TgdDBSelection::DeselectRange(const TgdSelectedRange& r)
{
    Integer si, ei;
    bool sf, ef;
    LocateRange(r, si, sf, ei, ef);
    // No range meets r, or there are none at all, so there is nothing to cut.
    const bool changes = !(ei < si || (si == 0 && ei == 0));
    if (changes)
        CutRanges(si, ei, r);
    Changed();
    return changes;
}

void TgdDBSelection::ToggleRange(const TgdSelectedRange& r, Integer mergeMode)
{
    Integer si, ei;
    bool sf, ef;
    LocateRange(r, si, sf, ei, ef);
    // mergeMode matters only when r meets no range. Once ranges are met, ToggleRanges decides for
    // itself what to join.
    if (si == 0 && ei == 0)
        InsertRange(1, r, mergeMode);
    else if (ei < si)
        InsertRange(si, r, mergeMode);
    else
        ToggleRanges(r, si, ei);
    MarkRowsChanged();
    Changed();
}

void TgdDBSelection::ToggleRanges(const TgdSelectedRange& r, Integer first, Integer last)
{
    // The exclusive-or of r with ranges first..last (each of which meets r): the pieces of
    // r outside them become selected, the pieces of them outside r stay, the parts inside
    // both are dropped.
    TgdGridData* data = Data();
    std::vector<TgdSelectedRange> pieces;
    auto add = [&](const TgdBkmPos& start, const TgdBkmPos& stop) {
        if (!IsEmptyStretch(start, stop))
            pieces.push_back({start, stop});
    };
    // Pieces are collected from left to right, so they are already in order for the list. With
    // ranges 3-5 and 8-10 and r = 4-9, the left end gives 3-3, the gap between the ranges gives
    // 6-7, and the right end gives 10-10.
    if (Less(r.Start, Start(first)))
        add(r.Start, data->PositionBefore(Start(first)));
    else if (Less(Start(first), r.Start))
        add(Start(first), data->PositionBefore(r.Start));
    for (Integer i = first; i < last; ++i)
        add(data->PositionAfter(Stop(i)), data->PositionBefore(Start(i + 1)));
    if (Less(Stop(last), r.Stop))
        add(data->PositionAfter(Stop(last)), r.Stop);
    else if (Less(r.Stop, Stop(last)))
        add(data->PositionAfter(r.Stop), Stop(last));
    ranges_.erase(ranges_.begin() + first, ranges_.begin() + last + 1);
    ranges_.insert(ranges_.begin() + first, pieces.begin(), pieces.end());
    // A new piece at either end may now touch the range beyond it.
    const Integer count = Integer(pieces.size());
    if (count == 0)
        return;
    // The right end is joined first, since erasing behind the last piece does not shift the index
    // first that the left end still needs. With a single piece both steps work on the same slot,
    // and the left one carries on the stop just extended.
    Integer lastPiece = first + count - 1;
    if (lastPiece < GetRangeCount() && LessOrEqual(Start(lastPiece + 1), data->PositionAfter(Stop(lastPiece)))) {
        Stop(lastPiece) = Stop(lastPiece + 1);
        ranges_.erase(ranges_.begin() + lastPiece + 1);
    }
    if (first > 1 && LessOrEqual(data->PositionBefore(Start(first)), Stop(first - 1))) {
        Stop(first - 1) = Stop(first);
        ranges_.erase(ranges_.begin() + first);
    }
}

// ---- set mode ---------------------------------------------------------------------------------------------------------

bool TgdDBSelection::SingleRecord(const TgdBkmPos& start, const TgdBkmPos& stop, String& bookmark)
{
    // Set mode has no notion of a stretch, so its callers act only when both positions resolve to
    // the same record.
    String other;
    return Data()->BookmarkOfPosition(start, bookmark) && Data()->BookmarkOfPosition(stop, other) &&
           grid_->CompareBookmarks(bookmark, other) == 0;
}

void TgdDBSelection::ToggleRows(Integer from, Integer to)
{
    if (to < from)
        return;
    // Rows are numbered from 1 in the record buffer, and the limits are clipped to what it holds,
    // so rows outside it are left alone.
    from = IntMax(from, 1);
    to = IntMin(to, Data()->GetBufferRecordCount());
    for (Integer row = from; row <= to; ++row) {
        const String bookmark = Data()->GetBookmark(row);
        if (bookmarkSet_->Contains(bookmark)) {
            bookmarkSet_->Remove(bookmark);
            // Taking any record out ends the state of everything being selected, while adding one
            // does not set it.
            allSelected_ = false;
        } else {
            bookmarkSet_->Add(bookmark);
        }
    }
    MarkRowsChanged();
    Changed();
}

void TgdDBSelection::AddBookmarks(const TgdSelectedList& list, bool clearFirst, bool& cancel, bool scanAll)
{
    ChangeBookmarks(list, true, clearFirst, scanAll, cancel);
}

void TgdDBSelection::RemoveBookmarks(const TgdSelectedList& list, bool scanAll, bool& cancel)
{
    ChangeBookmarks(list, false, false, scanAll, cancel);
}

// Adds or removes the bookmarks of a list, each step reported as part of a scan. A change
// cancelled by the scan's handler, or one that fails, leaves the selection as it was; a
// failure is raised again once the selection is restored and its watchers are told.
void TgdDBSelection::ChangeBookmarks(const TgdSelectedList& list, bool add, bool clearFirst, bool scanAll,
                                     bool& cancel)
{
    // An empty list leaves the selection untouched, even when clearFirst is set.
    if (list.empty())
        return;
    // The copy must be made before Clear runs, as it is what a cancelled or failed change goes
    // back to.
    auto snapshot = std::make_unique<TgdBookmarkSet>(grid_);
    snapshot->Assign(*bookmarkSet_);
    const bool allBefore = allSelected_;
    std::exception_ptr failure;
    try {
        if (clearFirst)
            Clear();
        Integer reported = 0, counted = 0;
        for (const String& bookmark : list) {
            // The report comes before the bookmark is applied, so a handler that cancels at step 3
            // has seen two applied. If cancel is already set on entry, the loop ends before the
            // first one.
            grid_->ScanProgress(scanAll, scanFill, cancel, reported, counted);
            if (cancel)
                break;
            if (add)
                bookmarkSet_->Add(bookmark);
            else
                bookmarkSet_->Remove(bookmark);
        }
        if (!add)
            allSelected_ = false;
    } catch (...) {
        failure = std::current_exception();
        // A failure is treated like a cancel, so that both share the restore below.
        cancel = true;
    }
    // Marked even after a cancel, because Clear may already have announced an empty selection to
    // watchers.
    MarkRowsChanged();
    if (cancel) {
        bookmarkSet_ = std::move(snapshot);
        allSelected_ = allBefore;
    }
    Changed();
    if (failure)
        std::rethrow_exception(failure);
}

// ---- changing by bookmarks and positions --------------------------------------------------------------------------------

void TgdDBSelection::SelectPositions(const TgdBkmPos& start, const TgdBkmPos& stop, bool select)
{
    if (!Bound() || !grid_->IsSourceActive())
        return;
    // Ordering gap positions may read the records next to them.
    TgdDatasetPositionScope position(grid_);
    bool changed;
    if (rangeMode_) {
        changed = select ? SelectRange({start, stop}) : DeselectRange({start, stop});
    } else {
        String bookmark;
        const Integer before = bookmarkSet_->GetCount();
        // In set mode a stretch over more than one record is ignored, and the unchanged count then
        // yields no change.
        if (SingleRecord(start, stop, bookmark)) {
            if (select) {
                bookmarkSet_->Add(bookmark);
            } else if (bookmarkSet_->Remove(bookmark)) {
                allSelected_ = false;
            }
        }
        changed = bookmarkSet_->GetCount() != before;
        // Only this branch needs the call, as SelectRange and DeselectRange make it themselves.
        Changed();
    }
    if (changed)
        MarkRowsChanged();
}

void TgdDBSelection::SelectBookmarks(const String& from, const String& to, bool select)
{
    // Bookmarks in reverse order are refused, but only for the default bookmark type. A result of
    // -2, for bookmarks that cannot be compared, passes the test.
    if (grid_->GetBookmarkType() == bmtDefault && grid_->CompareBookmarks(from, to) > 0)
        return;
    SelectPositions({from, bpOn}, {to, bpOn}, select);
}

void TgdDBSelection::SelectBookmark(const String& bookmark, bool select)
{
    TgdDatasetPositionScope position(grid_);
    SelectBookmarks(bookmark, bookmark, select);
}

void TgdDBSelection::ToggleBookmarks(const String& from, const String& to)
{
    if (grid_->GetBookmarkType() == bmtDefault && grid_->CompareBookmarks(from, to) > 0)
        return;
    Toggle({from, bpOn}, {to, bpOn}, 2);
}

void TgdDBSelection::Toggle(const TgdBkmPos& start, const TgdBkmPos& stop, Integer mergeMode)
{
    if (!Bound() || !grid_->IsSourceActive())
        return;
    TgdDatasetPositionScope position(grid_);
    if (rangeMode_) {
        // ToggleRange marks the rows and tells the watchers itself, hence the return.
        ToggleRange({start, stop}, mergeMode);
        return;
    }
    String bookmark;
    if (SingleRecord(start, stop, bookmark)) {
        // Remove reports whether the bookmark was there, so one call both tests for it and takes
        // it out.
        if (bookmarkSet_->Remove(bookmark))
            allSelected_ = false;
        else
            bookmarkSet_->Add(bookmark);
    }
    MarkRowsChanged();
    Changed();
}

// ---- reading -----------------------------------------------------------------------------------------------------------

bool TgdDBSelection::IsSelected(const Variant& dataRow)
{
    // The meaning of dataRow depends on the binding: a row number without a dataset, a bookmark
    // with one.
    if (!Bound())
        return rowSelection_->IsSelected(dataRow.AsInteger());
    if (!grid_->IsSourceActive() || !HasSelection())
        return false;
    const String bookmark = VarToStr(dataRow);
    if (!rangeMode_)
        return bookmarkSet_->Contains(bookmark);
    TgdDatasetPositionScope position(grid_);
    Integer index;
    return FindRange(1, GetRangeCount(), {bookmark, bpOn}, index);
}

Variant TgdDBSelection::First()
{
    // Without a dataset, no selection is reported as -1; with one, as an empty Variant. Callers
    // have to test for the form that fits.
    if (!Bound())
        return Variant(rowSelection_->Count > 0 ? rowSelection_->First : Integer(-1));
    if (!grid_->IsSourceActive())
        return Variant();
    if (!rangeMode_)
        return bookmarkSet_->First();
    if (GetRangeCount() == 0)
        return Variant();
    // A range open at the beginning has no bookmark at its start, so the dataset is asked for its
    // first record.
    if (Start(1).Kind == bpBof)
        return RecordVariant(Data()->GetFirstBookmark());
    return BookmarkVariant(Start(1));
}

Variant TgdDBSelection::Last()
{
    if (!Bound())
        return Variant(rowSelection_->Count > 0 ? rowSelection_->Last : Integer(-1));
    if (!grid_->IsSourceActive())
        return Variant();
    if (!rangeMode_)
        return bookmarkSet_->Last();
    const Integer n = GetRangeCount();
    if (n == 0)
        return Variant();
    if (Stop(n).Kind == bpEof)
        return RecordVariant(Data()->GetLastBookmark());
    return BookmarkVariant(Stop(n));
}

TgdBkmPos TgdDBSelection::FirstPos()
{
    if (!Bound() || !HasSelection())
        return TgdBkmPos{String(), bpOn};
    // In range mode the stored start is returned as it is, and may therefore be the position
    // before the first record instead of a record.
    return rangeMode_ ? Start(1) : TgdBkmPos{VarToStr(First()), bpOn};
}

TgdBkmPos TgdDBSelection::LastPos()
{
    if (!Bound() || !HasSelection())
        return TgdBkmPos{String(), bpOn};
    return rangeMode_ ? Stop(GetRangeCount()) : TgdBkmPos{VarToStr(Last()), bpOn};
}

Variant TgdDBSelection::NextInRanges(const String& bookmark)
{
    // The neighbouring record is read with the dataset held, so that walking the selection
    // leaves the dataset (and the grid's window) where it was.
    TgdDatasetPositionScope position(grid_);
    const TgdBkmPos pos{bookmark, bpOn};
    const Integer n = GetRangeCount();
    // The default stands for no further record and becomes an empty Variant at the end.
    TgdBkmPos candidate{String(), bpEof};
    Integer i;
    // With ranges 3-5 and 8-9, the record after 4 is 5, after 5 or 6 it is 8, and after 9 there is
    // none.
    if (FindRange(1, n, pos, i)) {
        if (Less(pos, Stop(i)))
            candidate = Data()->PositionAfter(pos);
        else if (i < n)
            candidate = Start(i + 1);
    } else if (i >= 1) {
        // After a miss, i may be the range on either side of the gap, so the comparison decides
        // whether the next record starts range i or the one after it.
        if (Less(pos, Start(i)))
            candidate = Start(i);
        else if (i < n)
            candidate = Start(i + 1);
    }
    return BookmarkVariant(candidate);
}

Variant TgdDBSelection::PriorInRanges(const String& bookmark)
{
    // Held as in NextInRanges.
    TgdDatasetPositionScope position(grid_);
    const TgdBkmPos pos{bookmark, bpOn};
    const Integer n = GetRangeCount();
    TgdBkmPos candidate{String(), bpBof};
    Integer i;
    // The mirror of NextInRanges: with ranges 3-5 and 8-9, the record before 9 is 8, before 8 or 6
    // it is 5, and before 3 there is none.
    if (FindRange(1, n, pos, i)) {
        if (Less(Start(i), pos))
            candidate = Data()->PositionBefore(pos);
        else if (i > 1)
            candidate = Stop(i - 1);
    } else if (i >= 1) {
        if (Less(Stop(i), pos))
            candidate = Stop(i);
        else if (i > 1)
            candidate = Stop(i - 1);
    }
    return BookmarkVariant(candidate);
}

Variant TgdDBSelection::Next(const Variant& dataRow)
{
    if (!Bound()) {
        const Integer next = rowSelection_->NextSelected(dataRow.AsInteger());
        return Variant(next);
    }
    if (!grid_->IsSourceActive())
        return Variant();
    if (!rangeMode_)
        return bookmarkSet_->Next(VarToStr(dataRow));
    return NextInRanges(VarToStr(dataRow));
}

Variant TgdDBSelection::Prior(const Variant& dataRow)
{
    if (!Bound()) {
        const Integer prior = rowSelection_->PrevSelected(dataRow.AsInteger());
        return Variant(prior);
    }
    if (!grid_->IsSourceActive())
        return Variant();
    if (!rangeMode_)
        return bookmarkSet_->Prior(VarToStr(dataRow));
    return PriorInRanges(VarToStr(dataRow));
}

Integer TgdDBSelection::Count()
{
    if (!Bound())
        return rowSelection_->Count;
    if (!grid_->IsSourceActive())
        return 0;
    if (!rangeMode_)
        return bookmarkSet_->GetCount();
    Integer count = 0;
    TgdDatasetPositionScope position(grid_);
    // Ranges do not store how many records they hold, so the selection is walked record by record
    // and the cost grows with its size. The outer scope keeps the dataset held for the whole walk
    // and not just for each step.
    for (Variant v = First(); !VarIsEmpty(v); v = Next(v))
        ++count;
    return count;
}

bool TgdDBSelection::IsAllSelected()
{
    // Set mode relies on the flag, which the removing methods clear; the bookmarks are not
    // compared with the dataset.
    if (!rangeMode_)
        return allSelected_;
    if (GetRangeCount() != 1 || !Bound() || !grid_->IsSourceActive())
        return false;
    // The range must hold the first and the last record themselves (the engine source's ends
    // are those records, so a looser test would take a range lacking one of them for all).
    TgdDatasetPositionScope position(grid_);
    TgdGridData* data = Data();
    const String first = data->GetFirstBookmark();
    const String last = data->GetLastBookmark();
    // A dataset without records yields empty bookmarks, and the answer is then false even if a
    // range spans everything.
    return !first.empty() && !last.empty() && LessOrEqual(Start(1), TgdBkmPos{first, bpOn}) &&
           LessOrEqual(TgdBkmPos{last, bpOn}, Stop(1));
}

// The record source interface's shared operations (bookmark and position order, holds,
// the window's size, the row cache, field layout snapshots) and the standard record
// source over the grid's data link.
#include "dbgrid/GDDBRecordSource.h"

#include "platform/core/Exceptions.h"
#include "platform/data/DBTables.h"
#include "platform/data/DataSet.h"
#include "platform/data/Fields.h"

#include <algorithm>

namespace {

// Disables the dataset's controls for a scope and enables them again, also on failure.
class TControlsScope {
public:
    // Disabling is counted by the dataset, so this scope can nest inside a HoldControls hold or
    // another scope, provided every disable gets its enable.
    explicit TControlsScope(TDataSet* ds) : ds_(ds) { ds_->DisableControls(); }
    ~TControlsScope() { ds_->EnableControls(); }
    TControlsScope(const TControlsScope&) = delete;
    TControlsScope& operator=(const TControlsScope&) = delete;

private:
    TDataSet* ds_;
};

// Makes a buffer row active for a scope and gives the old one back, also on failure.
class TActiveRowScope {
public:
    // The row here is the link's own zero-based index, while the record source methods count rows
    // from 1, which is why callers pass row - 1. The old row is read in the initializer list,
    // before the body changes it.
    TActiveRowScope(TDataLink* link, Integer row) : link_(link), old_(link->GetActiveRecord())
    {
        link_->SetActiveRecord(row);
    }
    ~TActiveRowScope() { link_->SetActiveRecord(old_); }
    TActiveRowScope(const TActiveRowScope&) = delete;
    TActiveRowScope& operator=(const TActiveRowScope&) = delete;

private:
    TDataLink* link_;
    Integer old_;
};

TgdBkmPos Pos(const String& bookmark, Byte kind) { return TgdBkmPos{bookmark, kind}; }

}  // namespace

// ---- field layout snapshots -------------------------------------------------------------------------

namespace {
// Display values exist on boolean fields alone here. Other field types yield an empty string, so
// they compare equal in SameFieldLayout.
String DisplayValuesOf(TField* field)
{
    auto* b = dynamic_cast<TBooleanField*>(field);
    return b ? b->GetDisplayValues() : String();
}
}  // namespace

// Copies the same six attributes that SameFieldLayout compares. An attribute added to one function
// must be added to the other, or its changes go unnoticed or are reported without end.
void StoreFieldLayout(TgdFieldLayout& layout, TField* field)
{
    layout.FieldName = field->GetFieldName();
    layout.DisplayLabel = field->GetDisplayLabel();
    layout.DisplayWidth = field->GetDisplayWidth();
    layout.ReadOnly = field->GetReadOnly();
    layout.Visible = field->GetVisible();
    layout.DisplayValues = DisplayValuesOf(field);
}

bool SameFieldLayout(const TgdFieldLayout& layout, TField* field)
{
    return layout.FieldName == field->GetFieldName() && layout.DisplayLabel == field->GetDisplayLabel() &&
           layout.DisplayWidth == field->GetDisplayWidth() && layout.ReadOnly == field->GetReadOnly() &&
           layout.Visible == field->GetVisible() && layout.DisplayValues == DisplayValuesOf(field);
}

// ---- TgdGridData ---------------------------------------------------------------------------------------

TgdGridData::TgdGridData(TgdRecordSourceHost* grid) : grid_(grid) {}

TgdGridData::~TgdGridData() = default;

TDataLink* TgdGridData::Link() const { return grid_->GetSourceLink(); }

// Gives the number of characters that have to agree. For the text "Smith" and the cell "Smi" it is
// 5 with fullLength, and otherwise 3, the shorter of the two.
Integer TgdGridData::MatchLength(const String& text, const String& cell, bool fullLength)
{
    return fullLength ? Integer(text.size()) : Integer(std::min(text.size(), cell.size()));
}

// Tests one cell on its own. Without fullLength a cell shorter than the text can match over its
// own length, so "Smi" may match "Smith".
bool TgdGridData::SearchTextMatches(const String& text, const String& cell, bool fullLength, void* compareGrid,
                                    TgdComboCompareType compareType)
{
    return grid_->CompareSearchText(text, cell, MatchLength(text, cell, fullLength), compareType, compareGrid) == 0;
}

// Keeps the best match of a running scan in best, bookmark and found, which the caller carries
// from record to record. A true result means the whole text matched and the scan can stop.
// Searching "Smith" with cells "Sm", "Smi", "Smith" raises best to 2, 3 and 5, and the last
// returns true.
bool TgdGridData::TakeTextMatch(const String& text, const String& cell, const String& recordBookmark,
                                bool fullLength, void* compareGrid, TgdComboCompareType compareType, Integer& best,
                                String& bookmark, bool& found)
{
    const Integer len = MatchLength(text, cell, fullLength);
    // The strict improvement keeps the earliest of equally long matches. As best starts at 0 in
    // ScanForText, an empty cell, whose length is 0 without fullLength, is not taken as a match.
    if (grid_->CompareSearchText(text, cell, len, compareType, compareGrid) != 0 || best >= len)
        return false;
    found = true;
    bookmark = recordBookmark;
    best = len;
    return len == Integer(text.size());
}

// Forgets the index noted by SaveIndexInfo, so that a later activation does not compare with the
// previous dataset's index.
void TgdGridData::ResetState()
{
    savedIndexName_.clear();
    savedIndexFieldNames_.clear();
}

// RowOfBookmark may answer n + 1 for a record not found within the n buffered rows. Here that
// becomes 0, so callers have a single value for "not in the window".
Integer TgdGridData::FindBookmarkRow(const String& bookmark)
{
    Integer row = RowOfBookmark(bookmark);
    return row > GetBufferRecordCount() ? 0 : row;
}

bool TgdGridData::IsSequenced() { return dataset_ && dataset_->GetActive() && dataset_->IsSequenced(); }

// A standard dataset answers with the symbolic edge, which costs no cursor movement. Other sources
// name their first record by its bookmark.
TgdBkmPos TgdGridData::GetFirstPosition()
{
    if (grid_->IsStandardDataset())
        return Pos(String(), bpBof);
    return Pos(GetFirstBookmark(), bpOn);
}

TgdBkmPos TgdGridData::GetLastPosition()
{
    if (grid_->IsStandardDataset())
        return Pos(String(), bpEof);
    return Pos(GetLastBookmark(), bpOn);
}

// The base class has no view to keep: nothing counts as changed, the saved position is a default
// one, and restoring does nothing. TgdStandardDataset overrides these three together.
bool TgdGridData::PositionChanged(const TgdDatasetPosition&) { return false; }

TgdDatasetPosition TgdGridData::SavePosition() { return TgdDatasetPosition{}; }

void TgdGridData::RestorePosition(const TgdDatasetPosition&) {}

Integer TgdGridData::CompareBookmarks(const String& a, const String& b)
{
    return CompareBookmarkStrings(dataset_, a, b, grid_->GetBookmarkCompareType());
}

// Orders two positions without reading any neighbouring record. When final comes back false, the
// result is provisional and ComparePositions has to decide whether to resolve the positions first.
Integer TgdGridData::ComparePositionsQuick(const TgdBkmPos& a, const TgdBkmPos& b, bool& final)
{
    final = true;
    if ((a.Kind == bpBof && b.Kind == bpBof) || (a.Kind == bpEof && b.Kind == bpEof))
        return 0;
    // Before the first record equals the gap before the first record (and after the last
    // the gap after the last one): only resolving tells.
    if (a.Kind == bpBof) {
        if (b.Kind == bpBefore) {
            final = false;
            return 0;
        }
        return -1;
    }
    if (a.Kind == bpEof) {
        if (b.Kind == bpAfter) {
            final = false;
            return 0;
        }
        return 1;
    }
    if (b.Kind == bpBof) {
        if (a.Kind == bpBefore) {
            final = false;
            return 0;
        }
        return 1;
    }
    if (b.Kind == bpEof) {
        if (a.Kind == bpAfter) {
            final = false;
            return 0;
        }
        return -1;
    }
    // Two positions of the same kind order just as their records do, so the bookmark comparison is
    // final for them.
    Integer c = CompareBookmarks(a.Bookmark, b.Bookmark);
    if (a.Kind == b.Kind)
        return c;
    // Different records with different kinds may still meet in one place: on record 3 and before
    // record 4 compare as less here, but the second resolves to record 3 as well.
    if (c != 0) {
        final = false;
        return c;
    }
    // The same record: before < on < after.
    if (a.Kind == bpBefore)
        return -1;
    if (a.Kind == bpAfter || b.Kind == bpBefore)
        return 1;
    if (b.Kind == bpAfter)
        return -1;
    return 0;
}

// Resolves the positions when a neighbour could alter the quick answer, since resolving may have
// to move the dataset. Resolved positions are on a record or at an edge, so the second quick
// comparison is final.
Integer TgdGridData::ComparePositions(const TgdBkmPos& a, const TgdBkmPos& b)
{
    bool final = false;
    Integer quick = ComparePositionsQuick(a, b, final);
    if (final)
        return quick;
    // The order can change where a gap points towards the other position. On 3 against before 5 is
    // tested and stays less, because before 5 resolves to 4; before 3 against on 5 cannot change
    // and skips the work.
    bool mayCross = (quick < 0 && (a.Kind == bpAfter || b.Kind == bpBefore)) ||
                    (quick > 0 && (a.Kind == bpBefore || b.Kind == bpAfter));
    // An unresolved edge comparison asks whether the gap lies at the very end of the data. Before
    // the first record resolves to bpBof and is equal; before record 2 resolves to record 1 and is
    // greater than bpBof.
    bool atEdge = a.Kind == bpBof || a.Kind == bpEof || b.Kind == bpBof || b.Kind == bpEof;
    if (!mayCross && !atEdge)
        return quick;
    TgdBkmPos ra = ResolvePosition(a), rb = ResolvePosition(b);
    return ComparePositionsQuick(ra, rb, final);
}

bool TgdGridData::PositionGreaterOrEqual(const TgdBkmPos& a, const TgdBkmPos& b)
{
    bool final = false;
    Integer quick = ComparePositionsQuick(a, b, final);
    return (final ? quick : ComparePositions(a, b)) >= 0;
}

bool TgdGridData::PositionLessOrEqual(const TgdBkmPos& a, const TgdBkmPos& b)
{
    bool final = false;
    Integer quick = ComparePositionsQuick(a, b, final);
    return (final ? quick : ComparePositions(a, b)) <= 0;
}

// Names the record a position stands for: the record itself, or the neighbour on the gap's side.
// False means there is no such record, as for bpBof and bpEof, and the bookmark must then not be
// used.
bool TgdGridData::BookmarkOfPosition(const TgdBkmPos& pos, String& bookmark)
{
    bookmark = pos.Bookmark;
    switch (pos.Kind) {
    case bpOn:
        return true;
    case bpBefore:
        return GetPriorBookmark(pos.Bookmark, bookmark);
    case bpAfter:
        return GetNextBookmark(pos.Bookmark, bookmark);
    default:
        return false;
    }
}

// Turns a gap into the neighbouring record on that side, or into bpBof or bpEof when there is no
// neighbour. Positions that are no gaps come back unchanged.
TgdBkmPos TgdGridData::ResolvePosition(const TgdBkmPos& pos)
{
    String neighbour;
    if (pos.Kind == bpBefore)
        return GetPriorBookmark(pos.Bookmark, neighbour) ? Pos(neighbour, bpOn) : Pos(String(), bpBof);
    if (pos.Kind == bpAfter)
        return GetNextBookmark(pos.Bookmark, neighbour) ? Pos(neighbour, bpOn) : Pos(String(), bpEof);
    return pos;
}

// Searches the buffered rows alone, from the top, and returns the first match. 0 means the record
// is not in the window, not that the dataset lacks it.
Integer TgdGridData::FindRecordIdRow(const Variant& recordId)
{
    if (!GetActive())
        return 0;
    for (Integer row = 1, n = GetBufferRecordCount(); row <= n; ++row)
        if (grid_->CompareRecordIds(GetRecordId(row), recordId) == 0)
            return row;
    return 0;
}

void TgdGridData::SetRecNo(Integer value)
{
    if (dataset_)
        dataset_->SetRecNo(value);
}

// Holds are counted, so nested operations can each take one. Controls come back when the last hold
// ends, and only if HoldControls disabled them in between; a release without a hold is ignored.
void TgdGridData::SetHold(bool value)
{
    if (value) {
        ++holdCount_;
        return;
    }
    if (holdCount_ == 0)
        return;
    // The flag is cleared before enabling, so that a failure in EnableControls does not lead to a
    // second enable for the same hold.
    if (--holdCount_ == 0 && controlsHeld_) {
        controlsHeld_ = false;
        if (dataset_)
            dataset_->EnableControls();
    }
}

// Disables the controls lazily, at the first real cursor movement within a hold, and once per
// hold. Outside a hold it does nothing, so a caller that needs the controls off must call
// SetHold(true) first or use its own scope.
void TgdGridData::HoldControls()
{
    if (holdCount_ > 0 && !controlsHeld_ && dataset_) {
        // Counted as held even when disabling fails, so the hold's end stays balanced.
        controlsHeld_ = true;
        dataset_->DisableControls();
    }
}

// The old size has to be read before the new one is set, because NudgeBuffer acts when the window
// has grown.
void TgdGridData::SetLinkBufferCount(Integer count)
{
    if (!grid_->HasWindowHandle())
        return;
    Integer old = Link()->GetBufferCount();
    Link()->SetBufferCount(count);
    NudgeBuffer(old);
}

// Makes the dataset fill a window that has just grown, by enlarging the buffer one row at a time
// until the last buffered record is no longer empty.
void TgdGridData::NudgeBuffer(Integer oldCount)
{
    TDataLink* link = Link();
    const Integer wanted = link->GetBufferCount();
    if (oldCount >= wanted || !dataset_)
        return;
    // A dataset that shows its last buffered record as empty has not filled the grown
    // window yet: each larger buffer makes it read on.
    struct Restore {
        TDataLink* link;
        Integer count;
        ~Restore()
        {
            // Runs on each way out of the function, also on failure, and takes back the extra rows
            // added by the loop so that the link keeps the size that was asked for.
            if (link->GetBufferCount() != count)
                link->SetBufferCount(count);
        }
    } restore{link, wanted};
    // The limit ends the loop for a dataset whose last row stays empty however large the buffer
    // gets.
    for (Integer attempt = 0; attempt < 1000; ++attempt) {
        bool empty;
        {
            // The link counts from 0, so the last of n records is n - 1; the maximum keeps the
            // index at 0 when nothing is buffered.
            TActiveRowScope scope(link, std::max(GetBufferRecordCount() - 1, 0));
            empty = dataset_->IsEmpty();
        }
        if (!empty)
            break;
        link->SetBufferCount(link->GetBufferCount() + 1);
    }
}

// Rows count from 1 and both ends are included. A from of 0 or less means the first row, and a to
// of 0 or less or past the end means the last, so (0, 0) covers the whole cache.
void TgdGridData::ClearRowCache(Integer from, Integer to, bool markClean)
{
    const Integer count = Integer(rowCache_.size());
    if (from <= 0)
        from = 1;
    if (to <= 0 || to > count)
        to = count;
    const bool all = from == 1 && to == count;
    // A cache that was fully cleared and not handed out since is already empty, so repeated full
    // clears cost nothing.
    if (all && markClean && rowCacheClean_)
        return;
    for (Integer row = from; row <= to; ++row)
        rowCache_[size_t(row - 1)] = TgdRowCacheEntry{};
    // A partial clear leaves other rows filled, so it must drop the clean mark; otherwise the next
    // full clear would be skipped.
    rowCacheClean_ = all && markClean;
}

// Does nothing when the size stays the same, so the contents survive in that case and callers that
// want an empty cache clear it themselves. A real change empties all rows.
void TgdGridData::SetRowCacheCount(Integer count)
{
    if (count < 0)
        count = 0;
    if (Integer(rowCache_.size()) == count)
        return;
    rowCache_.resize(size_t(count));
    ClearRowCache(1, count, false);
}

// Returns null for a row outside the cache. The pointer refers into the vector and must not be
// kept across SetRowCacheCount, which may reallocate it.
TgdRowCacheEntry* TgdGridData::RowCacheEntry(Integer row)
{
    if (row < 1 || row > Integer(rowCache_.size()))
        return nullptr;
    // The caller can write through the pointer unseen, so the clean mark goes as soon as an entry
    // is handed out.
    rowCacheClean_ = false;
    return &rowCache_[size_t(row - 1)];
}

// Takes the snapshot that FieldLayoutChanged and FieldNamesChanged compare with, in field order.
void TgdGridData::UpdateFieldLayouts()
{
    if (!dataset_) {
        ClearFieldLayouts();
        return;
    }
    try {
        const Integer count = dataset_->GetFieldCount();
        fieldLayouts_.resize(size_t(count));
        for (Integer i = 0; i < count; ++i)
            StoreFieldLayout(fieldLayouts_[size_t(i)], dataset_->GetFields()->GetField(i));
    } catch (...) {
        // A half-filled snapshot would mix old and new fields. Dropping it makes
        // FieldLayoutChanged report a change for a dataset that has fields.
        ClearFieldLayouts();
        throw;
    }
}

// Compares by position, so reordered fields count as a change too. Without a dataset, a leftover
// snapshot is the change.
bool TgdGridData::FieldLayoutChanged()
{
    if (!dataset_)
        return !fieldLayouts_.empty();
    const Integer count = dataset_->GetFieldCount();
    if (count != Integer(fieldLayouts_.size()))
        return true;
    for (Integer i = 0; i < count; ++i)
        if (!SameFieldLayout(fieldLayouts_[size_t(i)], dataset_->GetFields()->GetField(i)))
            return true;
    return false;
}

// Looks at the positions that both the snapshot and the dataset have. With 3 stored fields and a
// fourth appended to the dataset, this returns false while FieldLayoutChanged returns true.
bool TgdGridData::FieldNamesChanged()
{
    if (!dataset_)
        return false;
    const Integer count = std::min(dataset_->GetFieldCount(), Integer(fieldLayouts_.size()));
    for (Integer i = 0; i < count; ++i)
        if (fieldLayouts_[size_t(i)].FieldName != dataset_->GetFields()->GetField(i)->GetFieldName())
            return true;
    return false;
}

// Index information is available for a TTable. For other datasets, and for none at all, the cast
// gives null and the name is empty, so IndexChanged sees no difference there.
String TgdGridData::GetIndexName()
{
    auto* table = dynamic_cast<TTable*>(dataset_);
    return table ? table->GetIndexName() : String();
}

String TgdGridData::GetIndexFieldNames()
{
    auto* table = dynamic_cast<TTable*>(dataset_);
    return table ? table->GetIndexFieldNames() : String();
}

void TgdGridData::SaveIndexInfo()
{
    savedIndexName_ = GetIndexName();
    savedIndexFieldNames_ = GetIndexFieldNames();
}

// Compares with the state of the last SaveIndexInfo call. An inactive source reports no change.
bool TgdGridData::IndexChanged()
{
    return GetActive() && (savedIndexName_ != GetIndexName() || savedIndexFieldNames_ != GetIndexFieldNames());
}

// ---- TgdStandardDataset: the window --------------------------------------------------------------------

void TgdStandardDataset::SetActive(bool value)
{
    if (value) {
        // The dataset is set first because the steps below depend on it: the index is read from
        // it, and NudgeBuffer returns at once without it.
        dataset_ = Link()->GetDataSet();
        SaveIndexInfo();
        const Integer count = grid_->VisibleRecordCount();
        // The caches get their new size and are emptied before the link's window changes, so no
        // row of an earlier dataset can be served from them.
        SetCacheCount(count);
        ClearCaches(1, count);
        SetRowCacheCount(count);
        ClearRowCache(1, count, true);
        SetLinkBufferCount(count);
    } else {
        dataset_ = nullptr;
        ResetState();
    }
    // Runs on both paths; after deactivation the dataset is null and the call empties the layout
    // snapshot.
    UpdateFieldLayouts();
}

// Counts the records actually in the window, which can be fewer than the link's buffer count when
// the dataset is short.
Integer TgdStandardDataset::GetBufferRecordCount() { return Link()->GetRecordCount(); }

bool TgdStandardDataset::GetActive() { return dataset_ && dataset_->GetActive(); }

void TgdStandardDataset::First() { dataset_->First(); }

void TgdStandardDataset::Last() { dataset_->Last(); }

// This and GetActiveRecord convert between rows counted from 1 and the link's index counted from
// 0. Code that talks to the link directly has to do the same.
void TgdStandardDataset::SetActiveRecord(Integer row) { Link()->SetActiveRecord(row - 1); }

Integer TgdStandardDataset::GetActiveRecord() { return Link()->GetActiveRecord() + 1; }

Integer TgdStandardDataset::GetRecNo() { return dataset_->GetRecNo(); }

Integer TgdStandardDataset::GetRecordCount() { return dataset_ ? dataset_->GetRecordCount() : 0; }

Integer TgdStandardDataset::GetFirstRecNo()
{
    if (!dataset_)
        return 0;
    // The record number belongs to the active buffer row, so the top row is made active for the
    // reading and the old row is put back.
    TActiveRowScope scope(Link(), 0);
    return dataset_->GetRecNo();
}

// Moves the cursor and tells how far the requested move reached past the window. With row 3 active
// of 10, a distance of 9 gives an overflow of 2, -5 gives -3, and 4 gives 0.
Integer TgdStandardDataset::ScrollBy(Integer distance, Integer& overflow)
{
    overflow = 0;
    if (!GetActive())
        return 0;
    // Row and count must be read before MoveBy, which can change both. The overflow is worked out
    // from the requested distance, not from the steps really made.
    const Integer active = GetActiveRecord();
    const Integer n = GetBufferRecordCount();
    Integer moved = dataset_->MoveBy(distance);
    overflow = distance <= 0 ? std::min(distance + active - 1, 0) : std::max(distance + active - n, 0);
    return moved;
}

// An inactive source sizes its caches but leaves the link alone and returns false. grew is
// measured on the link's buffer count, so it stays false then, and also when the grid has no
// window handle.
bool TgdStandardDataset::SetBufferRows(Integer count, bool& grew)
{
    SetCacheCount(count);
    ClearCaches(1, count);
    SetRowCacheCount(count);
    ClearRowCache(1, count, true);
    const Integer before = Link()->GetBufferCount();
    bool result = false;
    if (GetActive()) {
        SetLinkBufferCount(count);
        result = true;
    }
    grew = before < Link()->GetBufferCount();
    return result;
}

bool TgdStandardDataset::GetAtEnd() { return dataset_->Eof(); }

Integer TgdStandardDataset::MoveBy(Integer distance) { return dataset_->MoveBy(distance); }

bool TgdStandardDataset::GetEof() { return dataset_->Eof(); }

bool TgdStandardDataset::GetBof() { return dataset_->Bof(); }

String TgdStandardDataset::GetDatasetBookmark() { return dataset_ ? dataset_->GetBookmark() : String(); }

// ---- bookmarks and rows ----------------------------------------------------------------------------------

Integer TgdStandardDataset::RowOfBookmark(const String& bookmark)
{
    // The answer is a row from 1 to n when the record is buffered. With ordered bookmarks 0 means
    // above the window and n + 1 below it; without order 0 means not found.
    if (!GetActive())
        return 0;
    if (bookmark == dataset_->GetBookmark())
        return GetActiveRecord();
    // The sign of a comparison is used for the default bookmark type alone. For other types just
    // equality counts, so the window's ends cannot rule a bookmark out.
    const bool ordered = grid_->GetBookmarkType() == bmtDefault;
    const Integer n = GetBufferRecordCount();
    Integer c = CompareBookmarks(bookmark, GetBookmark(1));
    if (ordered && c < 0)
        return 0;
    if (c == 0)
        return 1;
    Integer d = CompareBookmarks(bookmark, GetBookmark(n));
    if (d == 0)
        return n;
    if (ordered && d > 0)
        return n + 1;
    // Rows 1 and n have been compared already, so a window of up to two rows has nothing left to
    // search.
    if (n <= 2)
        return 0;
    {
        // Passing the current row changes nothing by itself; the scope is there to put that row
        // back after the loop has walked the link through the window.
        TActiveRowScope scope(Link(), Link()->GetActiveRecord());
        for (Integer row = 2; row < n; ++row) {
            Link()->SetActiveRecord(row - 1);
            if (CompareBookmarks(dataset_->GetBookmark(), bookmark) == 0)
                return row;
        }
    }
    // An ordered bookmark that gets here lies between the window's ends but belongs to no row.
    // FindBookmarkRow turns n + 1 into 0.
    return ordered ? n + 1 : 0;
}

// Reads a row's bookmark by making it active for a moment and remembers it. Rows outside the
// link's buffer give an empty string, and rows beyond the cache are read afresh on each call.
String TgdStandardDataset::GetBookmark(Integer row)
{
    if (!GetActive() || row <= 0 || row > Link()->GetBufferCount())
        return String();
    const bool cached = row <= GetCacheCount();
    // While controls are disabled the window may be stale: read, but keep the cache fresh.
    if (cached && !dataset_->ControlsDisabled() && !VarIsEmpty(bookmarkCache_[size_t(row - 1)]))
        return bookmarkCache_[size_t(row - 1)].AsString();
    TActiveRowScope scope(Link(), row - 1);
    String bookmark = dataset_->GetBookmark();
    if (cached)
        bookmarkCache_[size_t(row - 1)] = Variant(bookmark);
    return bookmark;
}

// Asks the host for the record's id, passing the record's bookmark, and caches the answer per row.
// The result is an empty Variant when ids are not in use or the row holds no record.
Variant TgdStandardDataset::GetRecordId(Integer row)
{
    if (row < 1 || row > GetBufferRecordCount() || !grid_->UsesRecordIds())
        return Variant();
    TActiveRowScope scope(Link(), row - 1);
    auto fire = [&] {
        Variant id;
        grid_->FireGetRecordID(Variant(dataset_->GetBookmark()), id);
        return id;
    };
    if (row > GetCacheCount())
        return fire();
    Variant& entry = recordIdCache_[size_t(row - 1)];
    if (!dataset_->ControlsDisabled() && !VarIsEmpty(entry))
        return entry;
    Variant id = fire();
    // The host's handler runs in between and may have changed the window or resized the cache. The
    // bounds are therefore tested again and the entry is looked up anew instead of using the
    // earlier reference.
    if (row <= GetBufferRecordCount() && row <= GetCacheCount())
        recordIdCache_[size_t(row - 1)] = id;
    return id;
}

// Gives the value that identifies a row to the grid: the record id when ids are in use, otherwise
// the bookmark.
Variant TgdStandardDataset::GetDataRow(Integer row)
{
    if (grid_->UsesRecordIds())
        return GetRecordId(row);
    return Variant(GetBookmark(row));
}

Integer TgdStandardDataset::RowOfPosition(const TgdBkmPos& pos)
{
    if (!GetActive())
        return 0;
    const Integer n = GetBufferRecordCount();
    Integer r = RowOfBookmark(pos.Bookmark);
    String neighbour;
    switch (pos.Kind) {
    case bpOn:
        return r;
    case bpBefore:
        // A gap in the window is told by the row next to it, so before row 1 gives 0 and after row
        // n gives n + 1, both just outside the window.
        if (r > 0 && r <= n)
            return r - 1;
        // The record right below a window of 5 rows is not buffered, but its prior record is row
        // 5, so the position before it still answers 5.
        if (NeighbourFromDataset(pos.Bookmark, neighbour, false))
            return neighbour == GetBookmark(n) ? n : n + 1;
        return 0;
    case bpAfter:
        if (r > 0 && r <= n)
            return r + 1;
        if (NeighbourFromDataset(pos.Bookmark, neighbour, true))
            return neighbour == GetBookmark(1) ? 1 : 0;
        return n + 1;
    case bpEof:
        return n + 1;
    default:
        return 0;
    }
}

// Answers from the window without moving the dataset. The last row is left out because its
// successor is not buffered; GetNextBookmark then asks the dataset.
bool TgdStandardDataset::NextInBuffer(const String& bookmark, String& next)
{
    Integer r = FindBookmarkRow(bookmark);
    if (r > 0 && r < GetBufferRecordCount()) {
        next = GetBookmark(r + 1);
        return true;
    }
    return false;
}

bool TgdStandardDataset::PriorInBuffer(const String& bookmark, String& prior)
{
    Integer r = FindBookmarkRow(bookmark);
    if (r > 1 && r <= GetBufferRecordCount()) {
        prior = GetBookmark(r - 1);
        return true;
    }
    return false;
}

// Finds the record next to a bookmark by moving the dataset there and one step on, then goes back.
// The result is cleared first, so it must not be the same string as the bookmark. It stays empty
// when there is no neighbour.
bool TgdStandardDataset::NeighbourFromDataset(const String& bookmark, String& result, bool forward)
{
    result.clear();
    HoldControls();
    TControlsScope controls(dataset_);
    const String save = dataset_->GetBookmark();
    // Declared after the controls scope, so it is destroyed first and the cursor returns while
    // controls are still disabled. Its failures are swallowed because an exception leaving a
    // destructor would end the program.
    struct Back {
        TDataSet* ds;
        const String& save;
        ~Back()
        {
            try {
                if (!save.empty())
                    ds->SetBookmark(save);
            } catch (...) {
            }
        }
    } back{dataset_, save};
    const Integer step = forward ? 1 : -1;
    bool ok = true;
    if (SeekBookmark(bookmark, false)) {
        ok = dataset_->MoveBy(step) != 0;
    } else if (grid_->GetBookmarkType() == bmtDefault) {
        // Step only when the dataset did not land beyond the bookmark on the step's side.
        Integer c = CompareBookmarks(bookmark, dataset_->GetBookmark());
        // Say record 5 is gone. Going forward, a dataset that landed on 6 already has the answer,
        // while from 4 it must step once. Going backward it is the other way round.
        if (forward ? c >= 0 : c <= 0)
            ok = dataset_->MoveBy(step) != 0;
    } else if (!forward) {
        // Without an order the landing side is unknown: the record landed on is taken as the next
        // one, and one step back from it as the prior one.
        ok = dataset_->MoveBy(step) != 0;
    }
    if (ok)
        result = dataset_->GetBookmark();
    return ok;
}

// The window is tried first, because asking the dataset moves its cursor there and back.
bool TgdStandardDataset::GetNextBookmark(const String& bookmark, String& next)
{
    return NextInBuffer(bookmark, next) || NeighbourFromDataset(bookmark, next, true);
}

bool TgdStandardDataset::GetPriorBookmark(const String& bookmark, String& prior)
{
    return PriorInBuffer(bookmark, prior) || NeighbourFromDataset(bookmark, prior, false);
}

// Moves the dataset to the bookmark unless it is there already. Without raiseOnFailure a failed
// move resynchronizes the dataset and returns false, and the caller then has to look at where the
// dataset landed.
bool TgdStandardDataset::SeekBookmark(const String& bookmark, bool raiseOnFailure)
{
    try {
        if (dataset_->GetBookmark() != bookmark)
            dataset_->SetBookmark(bookmark);
        return true;
    } catch (...) {
        if (raiseOnFailure)
            throw;
        dataset_->Resync();
        return false;
    }
}

// ---- positions and saved views ----------------------------------------------------------------------------

TgdBkmPos TgdStandardDataset::PositionBefore(const TgdBkmPos& pos)
{
    switch (pos.Kind) {
    case bpBof:
        return pos;
    // From before record 5 the step leads to before record 4. When there is no earlier record it
    // ends at bpBof.
    case bpBefore: {
        String prior;
        return BookmarkOfPosition(pos, prior) ? Pos(prior, bpBefore) : Pos(String(), bpBof);
    }
    case bpAfter:
        return Pos(pos.Bookmark, bpOn);
    default:
        return Pos(pos.Bookmark, bpBefore);
    }
}

TgdBkmPos TgdStandardDataset::PositionAfter(const TgdBkmPos& pos)
{
    switch (pos.Kind) {
    case bpBefore:
        return Pos(pos.Bookmark, bpOn);
    case bpAfter: {
        String next;
        return GetNextBookmark(pos.Bookmark, next) ? Pos(next, bpAfter) : Pos(String(), bpEof);
    }
    case bpEof:
        return pos;
    default:
        return Pos(pos.Bookmark, bpAfter);
    }
}

// Moves the start of a range one step up: after a record becomes on it, on a record becomes before
// it, and before record 5 becomes before record 4. A gap without a prior record stays as it is.
TgdBkmPos TgdStandardDataset::RangeStartOf(const TgdBkmPos& pos)
{
    switch (pos.Kind) {
    case bpBefore: {
        String prior;
        return GetPriorBookmark(pos.Bookmark, prior) ? Pos(prior, bpBefore) : pos;
    }
    case bpAfter:
        return Pos(pos.Bookmark, bpOn);
    default:
        // The first record can be recognized just when the dataset stands on it with Bof set; in
        // that case the start is left on the record.
        if (dataset_->Bof() && dataset_->GetBookmark() == pos.Bookmark)
            return pos;
        return Pos(pos.Bookmark, bpBefore);
    }
}

// Moves the end of a range one step down. From after record 5 it goes on as if on record 6, so the
// second call takes the default branch and the recursion is one level deep.
TgdBkmPos TgdStandardDataset::RangeStopOf(const TgdBkmPos& pos)
{
    switch (pos.Kind) {
    case bpBefore:
        return Pos(pos.Bookmark, bpOn);
    case bpAfter: {
        String next;
        return GetNextBookmark(pos.Bookmark, next) ? RangeStopOf(Pos(next, bpOn)) : pos;
    }
    default:
        if (dataset_->Eof() && dataset_->GetBookmark() == pos.Bookmark)
            return pos;
        return Pos(pos.Bookmark, bpAfter);
    }
}

// Leaves the dataset on its first record and does not return it. A caller that needs its old
// record must save it beforehand. GetLastBookmark works the same way at the other end.
String TgdStandardDataset::GetFirstBookmark()
{
    if (!dataset_->Bof()) {
        HoldControls();
        dataset_->First();
    }
    return dataset_->GetBookmark();
}

String TgdStandardDataset::GetLastBookmark()
{
    if (!dataset_->Eof()) {
        HoldControls();
        dataset_->Last();
    }
    return dataset_->GetBookmark();
}

// A view is the active row together with the record in the top row; either one differing means it
// has changed. Equal strings settle the second test early, and unequal ones may still denote the
// same record.
bool TgdStandardDataset::PositionChanged(const TgdDatasetPosition& pos)
{
    if (GetCurrentRow() != pos.Row)
        return true;
    String top = grid_->GetTopRowBookmark();
    return top != pos.Bookmark && CompareBookmarks(top, pos.Bookmark) != 0;
}

TgdDatasetPosition TgdStandardDataset::SavePosition()
{
    TgdDatasetPosition pos;
    if (GetActive()) {
        pos.Row = GetCurrentRow();
        pos.Bookmark = grid_->GetTopRowBookmark();
    }
    return pos;
}

// Brings back a view taken by SavePosition. It does nothing when the view is already right, which
// avoids needless cursor movement.
void TgdStandardDataset::RestorePosition(const TgdDatasetPosition& pos)
{
    if (!GetActive() || !PositionChanged(pos))
        return;
    HoldControls();
    TControlsScope controls(dataset_);
    // The top record comes first because the saved row is counted from it; seeking it afterwards
    // would lose the row again.
    SetTopBookmark(pos.Bookmark);
    // The window may hold fewer records than when the view was saved: row 7 becomes row 5 if five
    // records are left in it.
    const Integer row = std::min(pos.Row, GetBufferRecordCount());
    if (row != GetCurrentRow())
        dataset_->MoveBy(row - GetCurrentRow());
}

bool TgdStandardDataset::SetTopBookmark(const String& bookmark)
{
    const Integer n = GetBufferRecordCount();
    if (n == 0)
        return false;
    TControlsScope controls(dataset_);
    if (CompareBookmarks(GetBookmark(1), bookmark) != 0) {
        TDataLink* link = Link();
        const Integer count = link->GetBufferCount();
        // A window of one row makes the sought record its top row; the larger window
        // then grows below it.
        link->SetActiveRecord(0);
        // Lives until the end of this block, so the window has its full size again before the code
        // below reads rows and counts.
        struct Restore {
            TDataLink* link;
            Integer count;
            ~Restore() { link->SetBufferCount(count); }
        } restore{link, count};
        link->SetBufferCount(1);
        SeekBookmark(bookmark, false);
    }
    if (GetCurrentRow() > 1) {
        Integer d = dataset_->MoveBy(GetBufferRecordCount() - 1);
        if (d != 0)
            dataset_->MoveBy(-d);
    }
    return true;
}

// ---- values and searches -----------------------------------------------------------------------------------

Variant TgdStandardDataset::GetFieldValue(Integer dataCol, const String& bookmark)
{
    // The dataset stays on the sought record afterwards. GetFieldValueOf is the variant that goes
    // back, through AtRecord.
    if (dataset_->GetBookmark() != bookmark)
        dataset_->SetBookmark(bookmark);
    return grid_->LoadDBCellValue(dataCol);
}

// A known row is answered from the window. Otherwise the dataset visits the record and returns,
// and an empty bookmark gives Null instead of a visit.
Variant TgdStandardDataset::GetRecordIdOf(const String& bookmark, Integer row)
{
    if (row > 0)
        return GetRecordId(row);
    if (bookmark.empty())
        return Null();
    Variant id;
    AtRecord(bookmark, [&] { id = GetRecordId(GetCurrentRow()); });
    return id;
}

void TgdStandardDataset::GetFieldValueOf(Integer dataCol, const String& bookmark, Variant& dataRow, Variant& value)
{
    // Without a bookmark the value comes from the record the dataset stands on, and the row is
    // marked as having no identity.
    if (bookmark.empty()) {
        dataRow = grid_->UsesRecordIds() ? NoRecordId() : NoBookmark();
        value = grid_->LoadDBCellValue(dataCol);
        return;
    }
    AtRecord(bookmark, [&] {
        value = grid_->LoadDBCellValue(dataCol);
        dataRow = GetDataRow(GetCurrentRow());
    });
}

// Runs read while the dataset stands on the given record. A failure to reach the record, or one
// inside read, is passed on to the caller after the way back.
void TgdStandardDataset::AtRecord(const String& bookmark, const std::function<void()>& read)
{
    // The controls are held and the dataset goes back to its record and its window, also
    // on failure.
    SetHold(true);
    struct Back {
        TgdStandardDataset* source;
        TgdDatasetPosition pos;
        String bookmark;
        ~Back()
        {
            try {
                // The record goes first and the view second, since RestorePosition sets the window
                // around it. Releasing the hold stands outside the try block, so it happens even
                // when going back fails.
                if (source->dataset_->GetBookmark() != bookmark)
                    source->dataset_->SetBookmark(bookmark);
                source->RestorePosition(pos);
            } catch (...) {
                // A record that cannot be gone back to leaves the dataset where it is.
            }
            source->SetHold(false);
        }
    } back{this, SavePosition(), dataset_->GetBookmark()};
    // Takes effect because the hold was taken above. The old view and bookmark are saved by then,
    // before the cursor moves.
    HoldControls();
    dataset_->SetBookmark(bookmark);
    read();
}

String TgdStandardDataset::CellText(Integer dataCol) { return VarToStr(grid_->LoadDBCellValue(dataCol)); }

// Moves the dataset to the record and leaves it there. An empty bookmark matches nothing.
bool TgdStandardDataset::TextMatches(const String& bookmark, const String& text, bool fullLength,
                                     void* compareGrid, TgdComboCompareType compareType, Integer dataCol)
{
    if (bookmark.empty())
        return false;
    if (dataset_->GetBookmark() != bookmark)
        dataset_->SetBookmark(bookmark);
    return SearchTextMatches(text, CellText(dataCol), fullLength, compareGrid, compareType);
}

bool TgdStandardDataset::CanFindKey() { return dynamic_cast<TTable*>(dataset_) != nullptr; }

void TgdStandardDataset::FindKey(const String& value)
{
    if (auto* table = dynamic_cast<TTable*>(dataset_))
        table->FindKey({Variant(value)});
}

// Searches by key on a TTable and record by record on other datasets. found can be false while
// bookmark is set, because a key search leaves the dataset on some record even without a match;
// callers must test found. The dataset is not put back.
void TgdStandardDataset::LocateText(const String& text, Integer dataCol, String& bookmark, bool& found,
                                    bool fullLength, void* compareGrid, TgdComboCompareType compareType)
{
    bookmark.clear();
    try {
        TControlsScope controls(dataset_);
        if (CanFindKey()) {
            FindKey(text);
            bookmark = dataset_->GetBookmark();
        } else {
            bool scanned = false;
            ScanForText(String(), String(), bookmark, scanned, fullLength, compareGrid, compareType, dataCol, text);
        }
    } catch (...) {
        bookmark.clear();
    }
    // The record the search left decides by its own text.
    try {
        found = TextMatches(bookmark, text, fullLength, compareGrid, compareType, dataCol);
    } catch (...) {
        bookmark.clear();
        found = false;
    }
}

// Scans from start, or from the first record if start is empty, up to and including stop. The best
// partial match wins unless the whole text is found earlier. The dataset stays where the scan
// ended.
void TgdStandardDataset::ScanForText(const String& start, const String& stop, String& bookmark, bool& found,
                                     bool fullLength, void* compareGrid, TgdComboCompareType compareType,
                                     Integer dataCol, const String& text)
{
    found = false;
    // An empty text is no search: the start comes back as the bookmark, with found false.
    if (text.empty()) {
        bookmark = start;
        return;
    }
    bookmark.clear();
    try {
        TControlsScope controls(dataset_);
        if (start.empty())
            dataset_->First();
        else
            dataset_->SetBookmark(start);
        Integer best = 0;
        while (!dataset_->Eof()) {
            const String b = dataset_->GetBookmark();
            if (TakeTextMatch(text, CellText(dataCol), b, fullLength, compareGrid, compareType, best, bookmark, found))
                break;
            // The stop is tested after the match, so the stop record itself can still be found.
            if (!stop.empty() && CompareBookmarks(b, stop) == 0)
                break;
            dataset_->Next();
        }
    } catch (...) {
        bookmark.clear();
        found = false;
    }
}

// Adds the records after bookmark to the list, up to and including stop, in portions of maxSteps,
// where 0 means no limit. bookmark returns the last record reached, so passing it in again
// continues the scan. The result tells whether the dataset is at its end, while done tells whether
// the scan is complete.
bool TgdStandardDataset::ScanForward(String& bookmark, const String& stop, bool& cancel, Integer& reported,
                                     Integer& count, bool& done, bool scanAll, Integer maxSteps,
                                     TgdSelectedList& list)
{
    done = false;
    Integer steps = 0;
    String last = bookmark;
    HoldControls();
    const bool ordered = grid_->GetBookmarkType() == bmtDefault;
    bool step;
    if (!bookmark.empty()) {
        step = SeekBookmark(bookmark, false);
        // A dataset that landed after the bookmark already stands on the next record.
        if (!step)
            step = ordered && CompareBookmarks(bookmark, dataset_->GetBookmark()) >= 0;
    } else {
        dataset_->First();
        step = false;
    }
    // Each record reached is reported once, before it is taken.
    while (!done && (maxSteps == 0 || steps < maxSteps) && !(cancel && count >= reported)) {
        ++steps;
        // The first round takes the current record without moving when the dataset already stands
        // on the one to report; later rounds step first.
        const bool moved = step ? dataset_->MoveBy(1) != 0 : true;
        step = true;
        if (!moved || dataset_->Eof())
            break;
        grid_->NotifyScan(scanAll, count, reported, cancel);
        // On a cancel here the record is neither added nor stored in last, so a continued scan
        // starts with it again. A cancel has to wait until count has reached reported.
        if (cancel && count >= reported)
            break;
        last = dataset_->GetBookmark();
        // Without a stop the -1 makes each record count as lying before it, so the loop runs on to
        // the end of the data.
        Integer e = stop.empty() ? -1 : CompareBookmarks(last, stop);
        if (!ordered) {
            list.AddBookmark(last);
            done = e == 0;
        } else {
            if (e <= 0)
                list.AddBookmark(last);
            // With an order the scan also ends when the stop record is missing: for stop 8, record
            // 7 is added, and record 9 ends the scan without being added.
            done = e >= 0;
        }
    }
    bookmark = last;
    const bool eof = dataset_->Eof();
    if (eof && stop.empty())
        done = true;
    return eof;
}

// Mirrors ScanForward towards the first record, but needs both a bookmark and a stop. Reaching the
// top does not set done, so the caller has to look at the returned Bof as well.
bool TgdStandardDataset::ScanBackward(String& bookmark, const String& stop, bool& cancel, Integer& reported,
                                      Integer& count, bool& done, bool scanAll, Integer maxSteps,
                                      TgdSelectedList& list)
{
    done = false;
    Integer steps = 0;
    String last = bookmark;
    HoldControls();
    const bool ordered = grid_->GetBookmarkType() == bmtDefault;
    // Without an order a missing start record raises, since nothing would tell on which side of it
    // the dataset landed.
    bool step = SeekBookmark(bookmark, !ordered);
    // If record 5 is missing and the dataset landed on 6, it must step back first; on 4 it already
    // stands on the next record to take.
    if (!step)
        step = CompareBookmarks(bookmark, dataset_->GetBookmark()) <= 0;
    while (!done && (maxSteps == 0 || steps < maxSteps) && !(cancel && count >= reported)) {
        ++steps;
        const bool moved = step ? dataset_->MoveBy(-1) != 0 : true;
        step = true;
        if (!moved)
            break;
        grid_->NotifyScan(scanAll, count, reported, cancel);
        if (cancel && count >= reported)
            break;
        last = dataset_->GetBookmark();
        Integer e = CompareBookmarks(last, stop);
        if (!ordered) {
            list.AddBookmark(last);
            done = e == 0;
        } else {
            if (e >= 0)
                list.AddBookmark(last);
            done = e <= 0;
        }
    }
    bookmark = last;
    return dataset_->Bof();
}

// ---- the caches -------------------------------------------------------------------------------------------

void TgdStandardDataset::ClearCaches(Integer from, Integer to)
{
    // Both caches have the same length, so one count bounds the two. The range follows the rules
    // of ClearRowCache: 0 or less stands for the first or the last row.
    const Integer count = GetCacheCount();
    if (from <= 0)
        from = 1;
    if (to <= 0 || to > count)
        to = count;
    for (Integer row = from; row <= to; ++row) {
        // An empty Variant marks an entry as not read yet; GetBookmark and GetRecordId test for
        // it.
        bookmarkCache_[size_t(row - 1)] = Variant();
        recordIdCache_[size_t(row - 1)] = Variant();
    }
}

// Entries that fit the new size keep their old contents, which is why SetActive and SetBufferRows
// clear the caches right after this.
void TgdStandardDataset::SetCacheCount(Integer count)
{
    if (count < 0)
        count = 0;
    bookmarkCache_.resize(size_t(count));
    recordIdCache_.resize(size_t(count));
}

void TgdStandardDataset::ShiftCaches(Integer distance)
{
    if (!GetActive() || distance == 0)
        return;
    const Integer s = GetCacheCount();
    const Integer m = distance < 0 ? -distance : distance;
    // A shift by the whole window or more leaves no row in common, so there is nothing to carry
    // over.
    if (m >= s) {
        ClearCaches(1, s);
        return;
    }
    // Distance > 0: the window moved towards the end, so entry m + 1 becomes entry 1.
    for (auto* cache : {&bookmarkCache_, &recordIdCache_}) {
        if (distance > 0) {
            // With 5 entries and a distance of 2, entries 3 to 5 become 1 to 3, and 4 and 5 are
            // emptied to be read again.
            std::move(cache->begin() + m, cache->end(), cache->begin());
            std::fill(cache->end() - m, cache->end(), Variant());
        } else {
            // For a distance of -2, entries 1 to 3 become 3 to 5. The ranges overlap, so the copy
            // must run from the back or it would overwrite entries not yet moved.
            std::move_backward(cache->begin(), cache->end() - m, cache->end());
            std::fill(cache->begin(), cache->begin() + m, Variant());
        }
    }
}

// Record selection of the data-aware grid. The grid's rows are a window that scrolls over
// the records, so the selected records are kept by bookmark, in one of two forms:
// - range mode: sorted ranges of bookmark positions; selecting every record of a large
//   dataset is one range and reads no record. Used while bookmarks are ordered.
// - set mode: an ordered set of single bookmarks; a stretch of records is collected by
//   scanning the dataset and added one bookmark at a time.
// An unbound grid answers the reading operations from its display-row selection.
#pragma once

#include "dbgrid/GDDBTypes.h"

#include "grid/base/GDSetLib.h"

#include <memory>
#include <vector>

class TgdCustomDBGrid;
class TgdSelection;
class TgdGridData;

// A range of selected records: every record whose position lies in Start..Stop.
struct TgdSelectedRange {
    TgdBkmPos Start;
    TgdBkmPos Stop;
};

// An ordered set of bookmarks; the grid's bookmark comparison orders it (a search order
// only: with unordered bookmarks it need not follow the records). Walks from First with
// Next (or from Last with Prior) cost one comparison a step.
class TgdBookmarkSet : public TgdStringSet {
    TALO_CLASS(TgdBookmarkSet, TgdStringSet)

public:
    explicit TgdBookmarkSet(TgdCustomDBGrid* grid) : grid_(grid) {}
    ~TgdBookmarkSet() override;

    TgdCustomDBGrid* GetGrid() const { return grid_; }
    void Assign(const TgdCustomSet& other) override;
    void Clear() override;
    // True when the bookmark was not there before.
    bool Add(const String& bookmark);
    // True when the bookmark was there.
    bool Remove(const String& bookmark);
    bool Contains(const String& bookmark) const { return Find(bookmark) != nullptr; }
    // Unassigned when there is no such element.
    Variant First();
    Variant Last();
    Variant Next(const String& bookmark);
    Variant Prior(const String& bookmark);

protected:
    TgdSetNode* CreateNode(const void* value) override;

private:
    void DropList();
    const String& ListItem(Integer index);
    // lo..hi narrow to the bookmark's index (lo == hi) or end with lo = hi + 1 around it.
    void Search(const String& bookmark, Integer& lo, Integer& hi);

    TgdCustomDBGrid* grid_;
    std::unique_ptr<TgdSetList> sortedList_;
    Integer listCursor_ = 0;
};

class TgdDBSelection {
public:
    TgdDBSelection(TgdCustomDBGrid* grid, TgdSelection* rowSelection);
    ~TgdDBSelection();
    TgdDBSelection(const TgdDBSelection&) = delete;
    TgdDBSelection& operator=(const TgdDBSelection&) = delete;

    // ---- reading: a bookmark string Variant while bound (Unassigned when none), a display
    // row Integer while unbound (-1 when none)
    Variant First();
    Variant Last();
    Variant Next(const Variant& dataRow);
    Variant Prior(const Variant& dataRow);
    // Where the selection starts and ends: range mode the first range's Start and the last
    // range's Stop, set mode the first and last record (bpOn); a bpOn position with an
    // empty bookmark when unbound or nothing is selected.
    TgdBkmPos FirstPos();
    TgdBkmPos LastPos();
    // Range mode counts by walking the selected records.
    Integer Count();
    bool IsSelected(const Variant& dataRow);
    bool HasSelection() const;

    // ---- mode and state
    bool GetRangeMode() const { return rangeMode_; }
    // A change of mode empties the selection.
    void SetRangeMode(bool value);
    void Clear();
    // True when either selection had something selected.
    bool Assign(TgdDBSelection& other);
    bool IsAllSelected();
    void SetAllSelected(bool value) { allSelected_ = value; }
    Integer GetRangeCount() const { return Integer(ranges_.size()) - 1; }
    // 1-based.
    const TgdSelectedRange& GetRange(Integer index) const { return ranges_[size_t(index)]; }
    TgdBookmarkSet& GetBookmarkSet() { return *bookmarkSet_; }

    // ---- changing
    void SelectBookmark(const String& bookmark, bool select);
    // With ordered bookmarks a pair whose From comes after To is ignored.
    void SelectBookmarks(const String& from, const String& to, bool select);
    void SelectPositions(const TgdBkmPos& start, const TgdBkmPos& stop, bool select);
    void ToggleBookmarks(const String& from, const String& to);
    // mergeMode: 0 joins the toggled stretch only with ranges before it, 1 only with ranges
    // after it, 2 with both.
    void Toggle(const TgdBkmPos& start, const TgdBkmPos& stop, Integer mergeMode);
    // Set mode: toggles the records of buffer rows from..to.
    void ToggleRows(Integer from, Integer to);
    // Set mode: adds (removes) the listed bookmarks. A cancel asked through the scan
    // progress, or a failure, leaves the selection as it was before the call.
    void AddBookmarks(const TgdSelectedList& list, bool clearFirst, bool& cancel, bool scanAll);
    void RemoveBookmarks(const TgdSelectedList& list, bool scanAll, bool& cancel);

private:
    void ChangeBookmarks(const TgdSelectedList& list, bool add, bool clearFirst, bool scanAll, bool& cancel);
    bool Bound() const;
    TgdGridData* Data() const;
    TgdBkmPos& Start(Integer i) { return ranges_[size_t(i)].Start; }
    TgdBkmPos& Stop(Integer i) { return ranges_[size_t(i)].Stop; }
    bool Less(const TgdBkmPos& a, const TgdBkmPos& b);
    bool LessOrEqual(const TgdBkmPos& a, const TgdBkmPos& b);
    // A stretch that holds no record (reversed, or only before the first or after the last).
    bool IsEmptyStretch(const TgdBkmPos& start, const TgdBkmPos& stop);

    bool FindRange(Integer lo, Integer hi, const TgdBkmPos& pos, Integer& index);
    void LocateRange(const TgdSelectedRange& r, Integer& startIndex, bool& startFound, Integer& stopIndex,
                     bool& stopFound);
    bool MergeBefore(const TgdBkmPos& pos, Integer& index);
    bool MergeAfter(const TgdBkmPos& pos, Integer& index);
    void InsertRange(Integer index, const TgdSelectedRange& r, Integer mergeMode);
    void ReplaceRanges(Integer first, Integer last, const TgdSelectedRange& r);
    void CutRanges(Integer first, Integer last, const TgdSelectedRange& r);
    void ToggleRanges(const TgdSelectedRange& r, Integer first, Integer last);
    bool SelectRange(const TgdSelectedRange& r);
    bool DeselectRange(const TgdSelectedRange& r);
    void ToggleRange(const TgdSelectedRange& r, Integer mergeMode);
    // Set mode: the one record both positions name, or false.
    bool SingleRecord(const TgdBkmPos& start, const TgdBkmPos& stop, String& bookmark);
    Variant NextInRanges(const String& bookmark);
    Variant PriorInRanges(const String& bookmark);
    Variant BookmarkVariant(const TgdBkmPos& pos);
    static Variant RecordVariant(const String& bookmark);
    void MarkRowsChanged();
    // Every change ends here: the grid's selection kind and its rows follow.
    void Changed();

    TgdCustomDBGrid* grid_;
    TgdSelection* rowSelection_;
    std::unique_ptr<TgdBookmarkSet> bookmarkSet_;
    // Slot 0 is unused: ranges are numbered from 1.
    std::vector<TgdSelectedRange> ranges_;
    bool rangeMode_ = true;
    bool allSelected_ = false;
};

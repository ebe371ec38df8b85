// Record sources: how the data-aware grid reads the window of records it shows. The grid
// never copies a dataset; its data rows 1..n are the rows of a window of records that a
// record source keeps. TgdGridData is the interface; TgdStandardDataset works on any
// dataset through the grid's data link, whose record buffer is the window.
#pragma once

#include "dbgrid/GDDBTypes.h"

#include "grid/base/GDDropDown.h"

#include <functional>
#include <memory>
#include <vector>

class TDataLink;
class TField;
class TDataSet;

// What a record source asks of the grid it works for.
class TgdRecordSourceHost {
public:
    virtual ~TgdRecordSourceHost() = default;
    virtual TDataLink* GetSourceLink() = 0;
    virtual TgdBookmarkType GetBookmarkType() const = 0;
    virtual TgdBookmarkCompareType GetBookmarkCompareType() const = 0;
    // Whether the window is for the standard source (the engine source's positions differ).
    virtual bool IsStandardDataset() const = 0;
    // Data rows that fit in the client area; whether the grid has its window yet.
    virtual Integer VisibleRecordCount() = 0;
    virtual bool HasWindowHandle() = 0;
    // Record ids: in use, the grid's answer for a record's bookmark, and their order.
    virtual bool UsesRecordIds() const = 0;
    virtual void FireGetRecordID(const Variant& dataRow, Variant& recordId) = 0;
    virtual Integer CompareRecordIds(const Variant& a, const Variant& b) = 0;
    // The cell value of a data column for the dataset's active record.
    virtual Variant LoadDBCellValue(Integer dataCol) = 0;
    // The bookmark of the record in the grid's top row.
    virtual String GetTopRowBookmark() = 0;
    // Compares len characters of two texts the way the grid's combos do; 0 is a match.
    virtual Integer CompareSearchText(const String& a, const String& b, Integer len, TgdComboCompareType type,
                                      void* compareGrid) = 0;
    // A collecting scan took a step: count and reported follow the scan's progress, and a
    // handler may ask to cancel.
    virtual void NotifyScan(bool scanAll, Integer& count, Integer& reported, bool& cancel) = 0;
};

// The snapshot of one field's layout: a change of any of these re-lays the columns.
struct TgdFieldLayout {
    String FieldName;
    String DisplayLabel;
    Integer DisplayWidth = 0;
    bool ReadOnly = false;
    bool Visible = true;
    String DisplayValues;
};
void StoreFieldLayout(TgdFieldLayout& layout, TField* field);
bool SameFieldLayout(const TgdFieldLayout& layout, TField* field);

// What the grid caches per buffer row (filled lazily by selection and row properties).
struct TgdRowCacheEntry {
    bool Selected = false;
    bool SelectedKnown = false;
    void* RowProps = nullptr;
    bool RowPropsKnown = false;
};

// A record source. Rows are 1-based buffer rows; n is GetBufferRecordCount.
class TgdGridData {
public:
    explicit TgdGridData(TgdRecordSourceHost* grid);
    virtual ~TgdGridData();
    TgdGridData(const TgdGridData&) = delete;
    TgdGridData& operator=(const TgdGridData&) = delete;

    TgdRecordSourceHost* GetGrid() const { return grid_; }
    TDataSet* GetDataset() const { return dataset_; }

    // ---- activation, window and navigation
    virtual void ResetState();
    virtual void SetActive(bool value) = 0;
    virtual Integer GetBufferRecordCount() = 0;
    virtual bool GetActive() = 0;
    virtual void First() = 0;
    virtual void Last() = 0;
    virtual void SetActiveRecord(Integer row) = 0;
    virtual Integer GetActiveRecord() = 0;
    virtual Integer GetRecNo() = 0;
    virtual String GetActiveBookmark() = 0;
    virtual Integer GetRecordCount() = 0;
    virtual Integer GetFirstRecNo() = 0;
    virtual Integer GetCurrentRow() = 0;

    // ---- bookmarks and rows
    // 1..n; 0 before the window, not found or inactive; n + 1 after it.
    virtual Integer RowOfBookmark(const String& bookmark) = 0;
    // The same, but only rows that are shown (0 otherwise).
    Integer FindBookmarkRow(const String& bookmark);
    virtual Integer RowOfPosition(const TgdBkmPos& pos) = 0;
    // Moves the dataset; overflow: the rows the move went past the window's edge.
    virtual Integer ScrollBy(Integer distance, Integer& overflow) = 0;
    virtual String GetBookmark(Integer row) = 0;
    virtual Variant GetRecordId(Integer row) = 0;
    virtual Variant GetDataRow(Integer row) = 0;
    // Resizes the window; grew: the link's buffer is now larger than before.
    virtual bool SetBufferRows(Integer count, bool& grew) = 0;
    virtual bool GetAtEnd() = 0;
    virtual bool GetNextBookmark(const String& bookmark, String& next) = 0;
    virtual bool GetPriorBookmark(const String& bookmark, String& prior) = 0;

    // ---- positions and saved views
    virtual TgdBkmPos PositionBefore(const TgdBkmPos& pos) = 0;
    virtual TgdBkmPos PositionAfter(const TgdBkmPos& pos) = 0;
    virtual TgdBkmPos RangeStartOf(const TgdBkmPos& pos) = 0;
    virtual TgdBkmPos RangeStopOf(const TgdBkmPos& pos) = 0;
    virtual String GetFirstBookmark() = 0;
    virtual String GetLastBookmark() = 0;
    virtual bool IsSequenced();
    TgdBkmPos GetFirstPosition();
    TgdBkmPos GetLastPosition();
    virtual bool PositionChanged(const TgdDatasetPosition& pos);
    virtual TgdDatasetPosition SavePosition();
    virtual void RestorePosition(const TgdDatasetPosition& pos);
    virtual Integer MoveBy(Integer distance) = 0;
    virtual bool GetEof() = 0;
    virtual void SetEof(bool) {}
    virtual bool GetBof() = 0;
    virtual void SetBof(bool) {}
    virtual bool SetTopBookmark(const String& bookmark) = 0;
    virtual void RefreshRows(Integer, bool) {}
    virtual void RefreshAll(bool) {}

    // ---- values
    virtual Variant GetFieldValue(Integer dataCol, const String& bookmark) = 0;
    virtual Variant GetRecordIdOf(const String& bookmark, Integer row) = 0;
    // The cell value of dataCol for the record of the bookmark and that record's DataRow,
    // read without moving the dataset or the window; the empty bookmark has the DataRow
    // that names no record (Null with record ids, else the empty bookmark).
    virtual void GetFieldValueOf(Integer dataCol, const String& bookmark, Variant& dataRow, Variant& value) = 0;
    virtual Integer GetExactRecordCount() = 0;
    virtual void GotoBookmark(const String& bookmark) = 0;
    virtual String GetDatasetBookmark() = 0;

    // ---- searches and scans
    // The record whose cell text in dataCol starts like text (covers all of it with
    // fullLength); found tells whether that record's text matches. Failures answer not found.
    virtual void LocateText(const String& text, Integer dataCol, String& bookmark, bool& found, bool fullLength,
                            void* compareGrid, TgdComboCompareType compareType) = 0;
    // Walks the records from start (empty: the first) to stop (empty: the last) for the
    // first record with the longest common start with text; a record covering the whole
    // text ends the walk. An empty text answers start.
    virtual void ScanForText(const String& start, const String& stop, String& bookmark, bool& found,
                             bool fullLength, void* compareGrid, TgdComboCompareType compareType, Integer dataCol,
                             const String& text) = 0;
    // Collecting scans for record selection: from bookmark (empty: the first record, or the
    // last going back) towards stop, adding the records passed to list; at most maxSteps
    // records (0: no limit), each reported to the grid once. Done when stop was reached
    // (or passed); the answer is whether the dataset's end (start) was reached; bookmark
    // ends on the last record taken.
    virtual bool ScanForward(String& bookmark, const String& stop, bool& cancel, Integer& reported, Integer& count,
                             bool& done, bool scanAll, Integer maxSteps, TgdSelectedList& list) = 0;
    virtual bool ScanBackward(String& bookmark, const String& stop, bool& cancel, Integer& reported,
                              Integer& count, bool& done, bool scanAll, Integer maxSteps,
                              TgdSelectedList& list) = 0;

    // ---- shared operations
    Integer CompareBookmarks(const String& a, const String& b);
    // Compares positions without resolving half steps; final false when it may be wrong.
    Integer ComparePositionsQuick(const TgdBkmPos& a, const TgdBkmPos& b, bool& final);
    Integer ComparePositions(const TgdBkmPos& a, const TgdBkmPos& b);
    bool PositionGreaterOrEqual(const TgdBkmPos& a, const TgdBkmPos& b);
    bool PositionLessOrEqual(const TgdBkmPos& a, const TgdBkmPos& b);
    bool PositionGreater(const TgdBkmPos& a, const TgdBkmPos& b) { return !PositionLessOrEqual(a, b); }
    bool PositionLess(const TgdBkmPos& a, const TgdBkmPos& b) { return !PositionGreaterOrEqual(a, b); }
    // The record a position stands for: on it, or its neighbour on the half step's side.
    bool BookmarkOfPosition(const TgdBkmPos& pos, String& bookmark);
    TgdBkmPos ResolvePosition(const TgdBkmPos& pos);
    Integer FindRecordIdRow(const Variant& recordId);
    void SetRecNo(Integer value);

    // Holds: moves inside one hold cost one disable/enable pair of the dataset's controls.
    void SetHold(bool value);
    void HoldControls();
    bool IsHolding() const { return holdCount_ > 0; }

    // Sizes the link's buffer (nothing without a window) and makes sure it is filled.
    void SetLinkBufferCount(Integer count);
    void NudgeBuffer(Integer oldCount);

    void ClearRowCache(Integer from, Integer to, bool markClean);
    void SetRowCacheCount(Integer count);
    TgdRowCacheEntry* RowCacheEntry(Integer row);
    bool IsRowCacheClean() const { return rowCacheClean_; }

    void ClearFieldLayouts() { fieldLayouts_.clear(); }
    void UpdateFieldLayouts();
    bool FieldLayoutChanged();
    bool FieldNamesChanged();

    String GetIndexName();
    String GetIndexFieldNames();
    void SaveIndexInfo();
    bool IndexChanged();

protected:
    TDataLink* Link() const;
    // The characters of a cell's text compared with a searched text, and whether they match.
    Integer MatchLength(const String& text, const String& cell, bool fullLength);
    bool SearchTextMatches(const String& text, const String& cell, bool fullLength, void* compareGrid,
                           TgdComboCompareType compareType);
    // One record of a text scan: a match longer than the best so far becomes the answer.
    // True when the scan ends (the record covers the whole text).
    bool TakeTextMatch(const String& text, const String& cell, const String& recordBookmark, bool fullLength,
                       void* compareGrid, TgdComboCompareType compareType, Integer& best, String& bookmark,
                       bool& found);

    TgdRecordSourceHost* grid_;
    TDataSet* dataset_ = nullptr;
    Integer holdCount_ = 0;
    bool controlsHeld_ = false;
    std::vector<TgdFieldLayout> fieldLayouts_;
    std::vector<TgdRowCacheEntry> rowCache_;
    bool rowCacheClean_ = false;
    String savedIndexName_, savedIndexFieldNames_;
};

// The record source of any dataset: the data link's buffer is the window.
class TgdStandardDataset : public TgdGridData {
public:
    explicit TgdStandardDataset(TgdRecordSourceHost* grid) : TgdGridData(grid) {}

    void SetActive(bool value) override;
    Integer GetBufferRecordCount() override;
    bool GetActive() override;
    void First() override;
    void Last() override;
    void SetActiveRecord(Integer row) override;
    Integer GetActiveRecord() override;
    Integer GetRecNo() override;
    String GetActiveBookmark() override { return GetBookmark(GetActiveRecord()); }
    Integer GetRecordCount() override;
    Integer GetFirstRecNo() override;
    Integer GetCurrentRow() override { return GetActiveRecord(); }

    Integer RowOfBookmark(const String& bookmark) override;
    Integer RowOfPosition(const TgdBkmPos& pos) override;
    Integer ScrollBy(Integer distance, Integer& overflow) override;
    String GetBookmark(Integer row) override;
    Variant GetRecordId(Integer row) override;
    Variant GetDataRow(Integer row) override;
    bool SetBufferRows(Integer count, bool& grew) override;
    bool GetAtEnd() override;
    bool GetNextBookmark(const String& bookmark, String& next) override;
    bool GetPriorBookmark(const String& bookmark, String& prior) override;

    TgdBkmPos PositionBefore(const TgdBkmPos& pos) override;
    TgdBkmPos PositionAfter(const TgdBkmPos& pos) override;
    TgdBkmPos RangeStartOf(const TgdBkmPos& pos) override;
    TgdBkmPos RangeStopOf(const TgdBkmPos& pos) override;
    String GetFirstBookmark() override;
    String GetLastBookmark() override;
    bool PositionChanged(const TgdDatasetPosition& pos) override;
    TgdDatasetPosition SavePosition() override;
    void RestorePosition(const TgdDatasetPosition& pos) override;
    Integer MoveBy(Integer distance) override;
    bool GetEof() override;
    bool GetBof() override;
    bool SetTopBookmark(const String& bookmark) override;

    Variant GetFieldValue(Integer dataCol, const String& bookmark) override;
    Variant GetRecordIdOf(const String& bookmark, Integer row) override;
    void GetFieldValueOf(Integer dataCol, const String& bookmark, Variant& dataRow, Variant& value) override;
    Integer GetExactRecordCount() override { return GetRecordCount(); }
    void GotoBookmark(const String& bookmark) override { SeekBookmark(bookmark, false); }
    String GetDatasetBookmark() override;

    // The searches move the dataset (FindKey on a table) and leave it on the record found.
    void LocateText(const String& text, Integer dataCol, String& bookmark, bool& found, bool fullLength,
                    void* compareGrid, TgdComboCompareType compareType) override;
    void ScanForText(const String& start, const String& stop, String& bookmark, bool& found, bool fullLength,
                     void* compareGrid, TgdComboCompareType compareType, Integer dataCol,
                     const String& text) override;
    bool CanFindKey();
    void FindKey(const String& value);
    bool ScanForward(String& bookmark, const String& stop, bool& cancel, Integer& reported, Integer& count,
                     bool& done, bool scanAll, Integer maxSteps, TgdSelectedList& list) override;
    bool ScanBackward(String& bookmark, const String& stop, bool& cancel, Integer& reported, Integer& count,
                      bool& done, bool scanAll, Integer maxSteps, TgdSelectedList& list) override;

    // The bookmark and record id caches, one entry per buffer row.
    void ClearCaches(Integer from, Integer to);
    void SetCacheCount(Integer count);
    void ShiftCaches(Integer distance);
    Integer GetCacheCount() const { return Integer(bookmarkCache_.size()); }
    const Variant& CachedBookmark(Integer row) const { return bookmarkCache_[size_t(row - 1)]; }

    bool SeekBookmark(const String& bookmark, bool raiseOnFailure);
    bool TextMatches(const String& bookmark, const String& text, bool fullLength, void* compareGrid,
                     TgdComboCompareType compareType, Integer dataCol);

private:
    bool NextInBuffer(const String& bookmark, String& next);
    bool PriorInBuffer(const String& bookmark, String& prior);
    bool NeighbourFromDataset(const String& bookmark, String& result, bool forward);
    String CellText(Integer dataCol);
    // Runs read with the dataset on the bookmark's record, its controls held, and puts the
    // dataset back afterwards.
    void AtRecord(const String& bookmark, const std::function<void()>& read);

    std::vector<Variant> recordIdCache_, bookmarkCache_;
};

// The engine-cursor record source: instead of moving the grid's dataset, it reads records
// through a read-only clone of the dataset's engine cursor and keeps its own window of
// them, one slot per row (the engine record buffer, the bookmark, the record number, the
// lookup values and the record id). The data link keeps a one-row buffer meanwhile; the
// field adapters read each cell from the slot of the source's active row.
//
// Record numbers are counted, not asked: the window knows the numbers of its rows relative
// to the end it last started from (First or Last), and the record count stays a lower
// bound plus a margin until an end has been reached (or the exact count was asked for).
#pragma once

#include "dbgrid/GDDBRecordSource.h"

#include "platform/data/DataSet.h"

#include <functional>
#include <memory>
#include <vector>

class TEngineCursor;
class TEngineLocale;
class TgdDBField;
using TEngineResult = Word;

// What the engine source asks of its grid besides the record-source questions.
class TgdEngineSourceHost {
public:
    virtual ~TgdEngineSourceHost() = default;
    // Raises the grid's error with the text (the engine's message).
    [[noreturn]] virtual void EngineError(const String& message) = 0;
    // The window row shown at the top of the grid, and the grid's current record.
    virtual Integer EngineTopRow() = 0;
    virtual const String& GetCurrentBookmark() const = 0;
    // The adapters of the grid's lookup fields, in field order, and an adapter by field
    // name or by data column (nil when none).
    virtual std::vector<TgdDBField*> EngineLookupAdapters() = 0;
    virtual TgdDBField* EngineAdapterByName(const String& fieldName) = 0;
    virtual TgdDBField* EngineAdapterOfCol(Integer dataCol) = 0;
};

// One row of the window. The buffer holds the engine record, then the lookup area.
struct TgdEngineSlot {
    std::vector<Byte> Buffer;
    String Bookmark;        // the engine bookmark's bytes; empty for the insert placeholder
    bool InsertRow = false; // the placeholder of a record being inserted
    Variant RecordId;       // Null for the placeholder
    Integer RecNo = 0;      // sequence or physical record number, -1 when none
    Byte Status = 0;
};

class TgdScrollDataset : public TgdGridData {
public:
    TgdScrollDataset(TgdRecordSourceHost* grid, TgdEngineSourceHost* host);
    ~TgdScrollDataset() override;

    // ---- the record-source interface
    void ResetState() override;
    void SetActive(bool value) override;
    Integer GetBufferRecordCount() override { return Rows(); }
    bool GetActive() override { return active_; }
    void First() override;
    void Last() override;
    void SetActiveRecord(Integer row) override;
    Integer GetActiveRecord() override { return activeRow_ > 0 ? activeRow_ : -1; }
    Integer GetRecNo() override;
    String GetActiveBookmark() override { return currentBookmark_; }
    // Exact when known, else the records seen plus a tenth of them or a window, whichever
    // is more.
    Integer GetRecordCount() override;
    Integer GetFirstRecNo() override { return firstRecNo_; }
    Integer GetCurrentRow() override { return FindBookmarkRow(host_->GetCurrentBookmark()); }
    Integer RowOfBookmark(const String& bookmark) override;
    Integer RowOfPosition(const TgdBkmPos& pos) override;
    // Moves the active row by distance; the window scrolls when the row would leave it.
    // moved: the records the window scrolled; the result: the records the active row moved.
    Integer ScrollBy(Integer distance, Integer& moved) override;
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
    bool IsSequenced() override;
    // Scrolls the window by distance records (negative: back); the records it moved, signed.
    Integer MoveBy(Integer distance) override;
    bool GetEof() override { return atEnd_; }
    void SetEof(bool value) override { atEnd_ = value; }
    bool GetBof() override { return atStart_; }
    void SetBof(bool value) override { atStart_ = value; }
    // Makes the record the window's first row.
    bool SetTopBookmark(const String& bookmark) override;
    // Reads the window again so that row's record heads it (reread: the engine reads the
    // records anew first).
    void RefreshRows(Integer row, bool reread) override;
    void RefreshAll(bool refill) override;
    // The cursor reads the dataset's records as they are now (records may have come or
    // gone: the count is known again only from what is read afterwards).
    void Reread();
    Variant GetFieldValue(Integer dataCol, const String& bookmark) override;
    // Runs read with the record alone in a one-slot window of its own, as the active and
    // current record (the window stays as it is); Unassigned when the record is not found.
    Variant ReadRecordAlone(const String& bookmark, const std::function<Variant()>& read);
    Variant GetRecordIdOf(const String& bookmark, Integer row) override;
    void GetFieldValueOf(Integer dataCol, const String& bookmark, Variant& dataRow, Variant& value) override;
    Integer GetExactRecordCount() override { return GetExactRecordCount(false); }
    Integer GetExactRecordCount(bool force);
    void GotoBookmark(const String& bookmark) override;
    String GetDatasetBookmark() override { return CursorBookmark(); }
    // The searches and scans read through the cursor; the window, the cursor's place and
    // the dataset stay where they were. A text that is no value of the cursor's key field
    // finds nothing and leaves found as the caller set it.
    void LocateText(const String& text, Integer dataCol, String& bookmark, bool& found, bool fullLength,
                    void* compareGrid, TgdComboCompareType compareType) override;
    void ScanForText(const String& start, const String& stop, String& bookmark, bool& found, bool fullLength,
                     void* compareGrid, TgdComboCompareType compareType, Integer dataCol,
                     const String& text) override;
    bool ScanForward(String& bookmark, const String& stop, bool& cancel, Integer& reported, Integer& count,
                     bool& done, bool scanAll, Integer maxSteps, TgdSelectedList& list) override;
    bool ScanBackward(String& bookmark, const String& stop, bool& cancel, Integer& reported, Integer& count,
                      bool& done, bool scanAll, Integer maxSteps, TgdSelectedList& list) override;

    // ---- what the grid and the field adapters use
    bool IsCountExact() const { return exactCount_ >= 0; }
    bool GetEndSeen() const { return endSeen_; }
    bool GetNumbersEstimated() const { return numbersEstimated_; }
    Integer GetCountedRecords() const { return countedRecords_; }
    Integer GetExactCount() const { return exactCount_; }
    Integer GetSlotCapacity() const { return capacity_; }
    Integer GetLastRecNo() const { return lastRecNo_; }
    const String& GetCurrentBookmark() const { return currentBookmark_; }
    void SetCurrentBookmark(const String& bookmark) { currentBookmark_ = bookmark; }
    // Positions the window at a record number (the moved count).
    Integer GotoRecNo(Integer recNo);
    // The window grows or shrinks by delta rows (dropping rows from the top).
    void ChangeCapacityBy(Integer delta);
    // The insert placeholder: an empty row where the record the dataset inserts (before
    // the current record) or appends will appear, from the start of the insert to its
    // end. Each answers the bookmark the grid's current record takes.
    String BeginInsertRow(bool makeRoom, const String& current);
    String BeginAppendRow();
    // The insert ended (cancelled: nothing was posted); moved: the window was laid out
    // anew around the posted record; row: the grid's top row.
    String EndInsertRow(bool cancelled, bool& moved, Integer row, bool refresh);
    // An edit of an existing record ended: its row is read again (replaced: the record
    // moved in the order and the window was laid out around it).
    String RefreshCurrentRow(Integer row, bool& moved, bool& replaced);
    bool HasInsertRow() const { return insertRowPresent_; }
    const String& GetInsertBookmark() const { return insertBookmark_; }
    // Sets AtStart (AtEnd) when the window's first (last) row is the first (last) record.
    bool CheckAtStart();
    bool CheckAtEnd();
    // Whether the dataset's filter or the cursor's deleted-record flag changed since the
    // cursor was cloned: the window must then be made anew.
    bool FilterChanged();
    bool MasterChanged() { return false; }
    bool CursorFlagChanged();
    void Deactivate();
    void Reactivate();
    // Raises a failing engine result as the grid's error with the engine's message.
    void CheckResult(TEngineResult result);
    // The cursor on a row's record (the placeholder's neighbour for the placeholder).
    TEngineResult PositionCursorAt(Integer row);
    TEngineCursor* GetCursor() const { return cursor_.get(); }
    const TEngineLocale* GetLocale();
    // The active row's slot (nil when none), the start of the lookup area in a slot, and a
    // scratch slot for building keys.
    TgdEngineSlot* GetActiveSlot();
    Integer GetLookupOffset() const { return lookupOffset_; }
    std::vector<Byte>& KeyBuffer() { return keyBuffer_; }
    Integer CompareBookmarkStrings(const String& a, const String& b) { return CompareBookmarks(a, b); }
    // The current record's values of fields named "A;B" (one name: one value).
    Variant GetKeyValues(const String& fieldNames);
    // The cursor's record (empty between records), and setting the cursor on a record
    // (at the start for the empty bookmark).
    String CursorBookmark();
    TEngineResult SetCursorTo(const String& bookmark);

private:
    Integer Rows() const { return active_ ? lastRecNo_ - firstRecNo_ + 1 : 0; }
    TgdEngineSlot& Slot(Integer row) { return slots_[size_t(row - 1)]; }
    void Activate();
    void AllocateCache(Integer capacity);
    void FreeCache();
    void ResetWindow();
    void ResizeSlots(Integer count);
    void ClearSlot(TgdEngineSlot& slot);
    void ShiftSlots(Integer dest, Integer source, Integer count);
    void WritePlaceholder(Integer row);

    TEngineResult ReadRecordInto(Integer row, Integer direction);
    TEngineResult MoveCursorBy(Integer n, Integer& moved);
    bool JumpBySeqNo(Integer n, Integer& moved, TEngineResult& result);
    void FixInsertStep(TEngineResult result, const String& oldBookmark, bool oldOnInsertRow, Integer direction,
                       Integer& moved);
    TEngineResult FillRows(Integer from, Integer to, Integer direction);
    // Both answer the number of records the window moved, at most n.
    Integer ScrollForward(Integer n);
    Integer ScrollBackward(Integer n);
    // An end reached while scrolling: the window shows the last (first) records; the move is
    // the old first row's distance to the new one, from the last record's place after the
    // old first row (the first record's place before it).
    Integer ShowLastRecords(Integer lastFromFirst, Integer n);
    Integer ShowFirstRecords(Integer firstBeforeFirst, Integer n);
    void ResetToStart();
    void ResetToEnd();
    bool PlaceTopBookmark(const String& bookmark, const String& old, Integer oldRecNo, bool& moved, bool search,
                          Integer p);
    bool IsBookmarkInWindow(Integer p, const String& bookmark);
    void AdjustNumbering(const String& old, Integer oldRecNo);
    void RenumberBy(Integer delta);
    void ShiftNumbers(Integer delta);

    void RecordInserted();
    void RecordDeleted();
    void CountStep(TEngineResult result, Integer step);
    void UpdateCounts(TEngineResult result);
    void ClampNumbers();

    bool AfterInsertRow(const String& bookmark);
    bool IsKeyField(TgdDBField* adapter);
    bool CollectRecords(Integer direction, String& bookmark, const String& stop, bool& cancel, Integer& reported,
                        Integer& count, bool& done, bool scanAll, Integer maxSteps, TgdSelectedList& list);
    bool Neighbour(const String& bookmark, bool forward, String& result);

    TgdEngineSourceHost* host_;
    std::unique_ptr<TEngineCursor> cursor_;
    bool active_ = false;
    Integer recBufSize_ = 0, bookmarkSize_ = 0, lookupOffset_ = 0, lookupSize_ = 0;
    Byte seqNumMode_ = 2;
    std::vector<TgdEngineSlot> slots_, savedSlots_;
    std::vector<Byte> keyBuffer_;
    Integer capacity_ = 0, savedCapacity_ = 0;
    Integer firstRecNo_ = 1, lastRecNo_ = 0, cursorRecNo_ = 0;
    Byte lastMoveResult_ = 1;
    Integer exactCount_ = -1, countedRecords_ = 0, countDelta_ = 0;
    bool countFromEnd_ = false;
    Integer activeRow_ = -1;
    bool atStart_ = false, atEnd_ = false, endSeen_ = false, numbersEstimated_ = false;
    String insertBookmark_, currentBookmark_;
    bool insertRowPresent_ = false, onInsertRow_ = false;
    Integer countLock_ = 0;
    String savedFilter_;
    bool savedFiltered_ = false;
    TFilterOptions savedFilterOptions_;
    bool savedCursorFlag_ = false;

    friend class TgdEngineScratchWindow;
};

// TDataSet and its companions: the records of a query or of memory behind a cursor with
// the framework's states, navigation, editing, bookmarks, filters and events; the data
// sources and data links through which controls follow a dataset, each link seeing a
// window of consecutive record buffers around the current record.
#pragma once

#include "platform/core/Stream.h"
#include "platform/data/Fields.h"

#include <memory>
#include <cstdint>
#include <vector>

class TDataSource;
class TDataLink;
class TStrings;

TALO_ENUM(TDataSetState, dsInactive, dsBrowse, dsEdit, dsInsert, dsSetKey, dsCalcFields,
          dsFilter, dsNewValue, dsOldValue, dsCurValue, dsBlockRead, dsInternalCalc, dsOpening);

TALO_ENUM(TDataEvent, deFieldChange, deRecordChange, deDataSetChange, deDataSetScroll,
          deLayoutChange, deUpdateRecord, deUpdateState, deCheckBrowseMode, dePropertyChange,
          deFieldListChange, deFocusControl, deParentScroll, deConnectChange, deReconcileError,
          deDisabledStateChange);

TALO_ENUM(TLocateOption, loCaseInsensitive, loPartialKey);
using TLocateOptions = Set<TLocateOption>;
TALO_ENUM(TFilterOption, foCaseInsensitive, foNoPartialCompare);
using TFilterOptions = Set<TFilterOption>;
TALO_ENUM(TDataAction, daFail, daAbort, daRetry);
TALO_ENUM(TGetMode, gmCurrent, gmNext, gmPrior);

// A bookmark is a short byte string naming one record for the dataset's life.
using TBookmark = String;
using TBookmarkStr = String;

using TDataSetNotifyEvent = TEvent<void(TDataSet* DataSet)>;
using TDataSetErrorEvent = TEvent<void(TDataSet* DataSet, EDatabaseError* E, TDataAction& Action)>;
using TFilterRecordEvent = TEvent<void(TDataSet* DataSet, bool& Accept)>;

namespace plat {

// One record: a stable id (its bookmark) and the values of the data fields followed by
// those of the calculated and lookup fields.
struct DataRecord {
    Cardinal id = 0;
    DbRow values;

    static void* operator new(size_t bytes) { return TakeRecordMemory(bytes); }
    static void operator delete(void* p, size_t bytes) noexcept { GiveRecordMemory(p, bytes); }
};

class FilterExpression;

}  // namespace plat

// The error of a dataset component that cannot reach its data.
TALO_EXCEPTION(EDSError, EDatabaseError, "");

// Raises EDatabaseError with the message (the framework's DatabaseError).
[[noreturn]] void DatabaseError(const String& Message, TComponent* Component = nullptr);

class TDataSet : public TComponent {
    TALO_CLASS(TDataSet, TComponent)
public:
    explicit TDataSet(TComponent* AOwner);
    ~TDataSet() override;

    // ---- opening
    void Open();
    void Close();
    bool GetActive() const { return state_ != dsInactive; }
    void SetActive(bool Value);
    TDataSetState GetState() const { return state_; }

    // ---- navigation
    void First();
    void Last();
    void Next();
    void Prior();
    // Moves Distance records (negative: back) and answers how far it moved.
    Integer MoveBy(Integer Distance);
    bool GetBof() const { return bof_; }
    bool GetEof() const { return eof_; }
    bool Bof() const { return bof_; }
    bool Eof() const { return eof_; }
    bool IsEmpty() const;
    // 1-based position of the active record (the one a link's ActiveRecord selected, else
    // the current one); -1 for the record being inserted, 0 when there is none.
    Integer GetRecNo() const;
    void SetRecNo(Integer Value);
    Integer GetRecordCount() const;
    Integer RecordCount() const { return GetRecordCount(); }
    // Whether RecNo and RecordCount number the records in order (a dataset that cannot
    // tell its records' positions answers false).
    virtual bool IsSequenced() const { return true; }

    // ---- editing
    void Edit();
    void Insert();
    void Append();
    void Post();
    void Cancel();
    void Delete();
    void CheckBrowseMode();
    void AppendRecord(std::initializer_list<Variant> Values);
    void InsertRecord(std::initializer_list<Variant> Values);
    void ClearFields();
    bool GetModified() const { return modified_; }
    bool GetCanModify() const;
    bool CanModify() const { return GetCanModify(); }
    bool GetReadOnly() const { return readOnly_; }
    void SetReadOnly(bool v) { readOnly_ = v; }
    void UpdateRecord();

    // ---- fields
    TFields* GetFields() const { return fields_.get(); }
    TFields* Fields() const { return fields_.get(); }
    Integer GetFieldCount() const { return fields_->GetCount(); }
    Integer FieldCount() const { return GetFieldCount(); }
    TFieldDefs* GetFieldDefs() const { return fieldDefs_.get(); }
    TFieldDefs* FieldDefs() const { return fieldDefs_.get(); }
    // Case-insensitive; FieldByName raises "Field '%s' not found".
    TField* FindField(const String& FieldName) const;
    TField* FieldByName(const String& FieldName) const;
    // "A;B" gives a Variant array of the values.
    Variant GetFieldValues(const String& FieldNames) const;
    void SetFieldValues(const String& FieldNames, const Variant& Value);
    // The fields' names; without fields, those of the definitions (read from the
    // provider first when the dataset is closed).
    void GetFieldNames(TStrings* List);
    // Default fields are made from FieldDefs when the dataset has no persistent fields.
    bool GetDefaultFields() const { return defaultFields_; }

    // ---- searching and filtering
    bool Locate(const String& KeyFields, const Variant& KeyValues, TLocateOptions Options);
    Variant Lookup(const String& KeyFields, const Variant& KeyValues, const String& ResultFields);
    const String& GetFilter() const { return filterText_; }
    void SetFilter(const String& Value);
    bool GetFiltered() const { return filtered_; }
    void SetFiltered(bool Value);
    TFilterOptions GetFilterOptions() const { return filterOptions_; }
    void SetFilterOptions(TFilterOptions Value);
    // Re-applies the filter after OnFilterRecord's rules changed.
    void Refilter();

    // ---- bookmarks
    TBookmarkStr GetBookmark() const;
    void SetBookmark(const TBookmarkStr& Value);
    TBookmarkStr Bookmark() const { return GetBookmark(); }
    TBookmark GetBookmarkStr() const { return GetBookmark(); }
    void SetBookmarkStr(const TBookmarkStr& Value) { SetBookmark(Value); }
    void GotoBookmark(const TBookmark& Bookmark);
    void FreeBookmark(TBookmark& Bookmark) { Bookmark.clear(); }
    bool BookmarkValid(const TBookmark& Bookmark) const;
    // The position of a bookmark's record among the visible records (for
    // ReadStoredValues), -1 when it names none.
    Integer IndexOfBookmark(const TBookmark& Bookmark) const;
    Integer CompareBookmarks(const TBookmark& Bookmark1, const TBookmark& Bookmark2) const;

    // A stream over a blob field's value of the active record; the caller frees it.
    // Writing modes need edit or insert state; the value is stored when it is freed.
    TStream* CreateBlobStream(TField* Field, TBlobStreamMode Mode);

    // ---- controls
    void DisableControls();
    void EnableControls();
    bool ControlsDisabled() const { return disableCount_ > 0; }
    void Resync();
    void Refresh();
    void UpdateCursorPos();
    // The master data source of a detail dataset (none by default).
    virtual TDataSource* GetDataSource() const { return nullptr; }
    bool GetAutoCalcFields() const { return autoCalcFields_; }
    void SetAutoCalcFields(bool v) { autoCalcFields_ = v; }

    TDataSetNotifyEvent BeforeOpen, AfterOpen, BeforeClose, AfterClose;
    TDataSetNotifyEvent BeforeScroll, AfterScroll;
    TDataSetNotifyEvent BeforeInsert, AfterInsert, BeforeEdit, AfterEdit;
    TDataSetNotifyEvent BeforePost, AfterPost, BeforeCancel, AfterCancel;
    TDataSetNotifyEvent BeforeDelete, AfterDelete, BeforeRefresh, AfterRefresh;
    TDataSetNotifyEvent OnNewRecord, OnCalcFields;
    TDataSetErrorEvent OnPostError, OnDeleteError, OnEditError;
    TFilterRecordEvent OnFilterRecord;

    // ---- for fields, links and data-aware code
    // The values the fields answer now: the edit buffer, the record a link selected with
    // ActiveRecord, the record being calculated or filtered. nullptr: no record.
    const plat::DbRow* ActiveValues() const;
    // Stores a field's value in the active record (edit or insert state).
    void SetFieldData(TField* Field, const plat::DbValue& Value);
    // The value of the active record before the edit began.
    plat::DbValue OldFieldData(const TField* Field) const;
    // Tells the data sources of an event (synchronously).
    void DataEvent(TDataEvent Event, const void* Info = nullptr);
    // The position (0-based, among the visible records) of the current record, -1 none.
    Integer CurrentIndex() const { return cur_; }
    // The number of visible records, counting a record being inserted.
    Integer ViewCount() const { return Integer(view_.size()); }
    // Lets a link's window show the record at a visible position without moving; a
    // position with no record reads as an empty record.
    void SetDisplayIndex(Integer Index);
    Integer DisplayIndex() const { return display_; }
    // Runs Read while the fields answer the stored values of the visible record at Index,
    // also for the record being edited (whose edit buffer the fields answer otherwise).
    template <class F>
    void ReadStoredValues(Integer Index, F Read)
    {
        plat::DbRow* saved = override_;
        if (Index >= 0 && Index < Integer(view_.size()) && view_[size_t(Index)] != pending_.get())
            override_ = &view_[size_t(Index)]->values;
        struct Restore {
            plat::DbRow*& target;
            plat::DbRow* value;
            ~Restore() { target = value; }
        } restore{override_, saved};
        Read();
    }

protected:
    // Subclasses fill FieldDefs and the records (AddRecord) here.
    virtual void InternalOpen() = 0;
    virtual void InternalClose() {}
    // Called for FieldDefs.Update on a closed dataset.
    virtual void InternalInitFieldDefs() {}
    // Prepares the current record for editing; raising refuses the edit (OnEditError).
    virtual void InternalEdit() {}
    // Writes a posted record where it belongs; raising keeps the dataset in its state.
    virtual void InternalPost(plat::DataRecord& Record, bool Inserting, const plat::DbRow& OldValues);
    virtual void InternalDelete(plat::DataRecord& Record);
    // After a posted record took its new values, before the visible list is rebuilt
    // (a sorted dataset moves it to its place).
    virtual void InternalRecordPosted(plat::DataRecord& Record) { (void)Record; }
    // Reloads the records (Refresh); the default keeps them.
    virtual void InternalRefresh() {}
    virtual bool GetCanModifyData() const { return true; }

    // For subclasses: the records in their order, and adding one while opening. Handing
    // the records out for changes makes the next Post rebuild the visible list; MoveRecord
    // moves one record and keeps the visible list in step where it can.
    plat::DataRecord& AddRecord(plat::DbRow Values);
    std::vector<std::unique_ptr<plat::DataRecord>>& Records()
    {
        viewStale_ = true;
        return records_;
    }
    const std::vector<std::unique_ptr<plat::DataRecord>>& StoredRecords() const { return records_; }
    void MoveRecord(size_t From, size_t To);
    void ClearRecords();
    // Rebuilds the visible list after the records changed order (sorting).
    void RecordsReordered();
    // Field definitions from provider or file columns, and columns from the fields.
    void FieldDefsFromColumns(const std::vector<plat::DbColumn>& Columns);
    std::vector<plat::DbColumn> ColumnsFromFieldDefs() const;
    // The key state of table datasets: the fields then read and take the values of a key
    // record (searched for when the state is left by the table's own call).
    void StartKeyState();
    void LeaveKeyState();
    const plat::DbRow& KeyBuffer() const { return keyBuffer_; }
    // Closes without running the event handlers: for destructors, whose handlers' objects
    // may already be gone.
    void CloseForDestruction();
    void CheckActive() const;
    void CheckInactive() const;
    void SetState(TDataSetState Value);
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    friend class TField;
    friend class TFields;
    friend class TFieldDefs;
    friend class TDataSource;
    friend class TDataLink;

    void BindFields();
    void CreateDefaultFields();
    void DestroyDefaultFields();
    void AddField(TField* Field);
    void RemoveField(TField* Field);
    Integer SlotCount() const;
    void BuildView();
    bool RecordVisible(plat::DataRecord& Rec);
    void CalculateFields(plat::DbRow& Values);
    void MoveTo(Integer Index);   // scroll events around a move
    // Calculated and lookup fields of the visible records from..from+count-1, as they
    // are read into a link's window (the record being edited keeps its own values).
    void CalculateRecords(Integer From, Integer Count);
    // Insert and Append: a new record at the current one or after the last.
    void StartInsert(bool AtEnd);
    // Leaves insert or edit state without storing, for Cancel and a failing OnNewRecord.
    void DropEdit();
    void CheckRequiredFields();
    // The position of the record with that id among the visible records, -1 none.
    Integer IndexOfId(Cardinal Id) const
    {
        return Id >= firstId_ && Id - firstId_ < positionOfId_.size() ? positionOfId_[Id - firstId_] : -1;
    }
    Integer RecordIndexOf(const plat::DataRecord* Rec) const;
    // Records the positions of the visible records from..to (to excluded; all from `from`
    // on without it), after they moved in the visible list.
    void IndexView(size_t From, size_t To = SIZE_MAX);
    // Takes the visible record at Index out of the visible list.
    void EraseFromView(Integer Index);
    bool MatchesKeys(const plat::DbRow& Row, const std::vector<TField*>& Keys,
                     const std::vector<Variant>& Values, TLocateOptions Options);
    void NotifyLinks(TDataEvent Event, const void* Info);
    // While controls are disabled the links' windows follow moves and changes silently.
    void TrackLinks(TDataEvent Event);
    void SetFilterState(bool Filtered, const String& Text, TFilterOptions Options);
    std::vector<TField*> FieldList(const String& Names) const;

    TDataSetState state_ = dsInactive;
    std::unique_ptr<TFields> fields_;
    std::unique_ptr<TFieldDefs> fieldDefs_;
    std::vector<TDataSource*> sources_;
    std::vector<std::unique_ptr<plat::DataRecord>> records_;
    std::vector<plat::DataRecord*> view_;      // visible records in order
    // Record ids are handed out one after the other, so a record's position in view_ is
    // kept in a list indexed by its id less firstId_ (-1: not visible); grids ask for the
    // positions of bookmarks on every paint. Every change of view_ updates it in place.
    // Ids stay unique for the data set's life (a bookmark taken before a reopen finds
    // nothing), so the list starts at the lowest id in view and does not grow with every
    // reopen.
    std::vector<Integer> positionOfId_;
    Cardinal firstId_ = 1;
    bool viewStale_ = false;                   // records_ changed order since BuildView
    std::unique_ptr<plat::DataRecord> pending_; // the record being inserted
    plat::DbRow editBuffer_;                  // values while editing
    plat::DbRow oldValues_;
    plat::DbRow keyBuffer_;                   // values of the key state
    plat::DbRow* override_ = nullptr;   // record of a calculation or filter pass
    Integer cur_ = -1;
    Integer display_ = -1;
    bool bof_ = true;
    bool eof_ = true;
    bool modified_ = false;
    bool readOnly_ = false;
    bool defaultFields_ = false;
    bool autoCalcFields_ = true;
    bool filtered_ = false;
    String filterText_;
    TFilterOptions filterOptions_;
    std::unique_ptr<plat::FilterExpression> filter_;
    Integer disableCount_ = 0;
    TDataSetState disabledState_ = dsInactive;
    TDataEvent enableEvent_ = deDataSetChange;   // what EnableControls sends
    bool hasComputedFields_ = false;   // calculated or lookup fields are bound
    Cardinal nextId_ = 1;
    bool calculating_ = false;
    bool destroying_ = false;
};

// The stream CreateBlobStream makes: the value in memory, written back to the field when
// the stream is freed if it was written.
class TBlobStream : public TMemoryStream {
public:
    TBlobStream(TBlobField* Field, TBlobStreamMode Mode);
    ~TBlobStream() override;
    Integer Write(const void* buffer, Integer count) override;
    void SetSize(Int64 newSize) override;
    void Truncate();

private:
    TBlobField* field_;
    TBlobStreamMode mode_;
    bool modified_ = false;
    bool loading_ = true;   // filling with the field's value on creation
};

class TDataSource : public TComponent {
    TALO_CLASS(TDataSource, TComponent)
public:
    explicit TDataSource(TComponent* AOwner);
    ~TDataSource() override;

    TDataSet* GetDataSet() const { return dataSet_; }
    // Raises "Circular datalinks are not allowed" when the dataset depends on this source.
    void SetDataSet(TDataSet* Value);
    bool GetEnabled() const { return enabled_; }
    void SetEnabled(bool Value);
    bool GetAutoEdit() const { return autoEdit_; }
    void SetAutoEdit(bool Value) { autoEdit_ = Value; }
    TDataSetState GetState() const { return state_; }
    // Puts the dataset in edit state when AutoEdit allows it and it is browsing.
    void Edit();
    bool IsLinkedTo(TDataSet* DataSet) const;

    TEvent<void(TObject* Sender, TField* Field)> OnDataChange;
    TNotifyEvent OnStateChange;
    TNotifyEvent OnUpdateData;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    friend class TDataSet;
    friend class TDataLink;
    void DataEvent(TDataEvent Event, const void* Info);
    void NotifyState();
    void AddDataLink(TDataLink* Link);
    void RemoveDataLink(TDataLink* Link);

    TDataSet* dataSet_ = nullptr;
    bool enabled_ = true;
    bool autoEdit_ = true;
    TDataSetState state_ = dsInactive;
    bool destroying_ = false;
    std::vector<TDataLink*> links_;
};

class TBasicAction;

// A link from a control to a data source. The link sees BufferCount consecutive records
// that always contain the dataset's current record; ActiveRecord picks which of them the
// fields answer for. Every move of the dataset is DataSetScrolled(Distance): how many
// records the window moved to keep the current record in it (positive: towards the end,
// 0 for a move inside the window). Every other change of the records (insert, delete,
// post, cancel, filter, refresh, EnableControls) is DataSetChanged, after which the window
// keeps the current record on the same row where it can while staying full; a layout
// change (labels, visibility, order of fields) is LayoutChanged. While the dataset's
// controls are disabled nothing is sent, but the window follows the moves as it would
// have, so EnableControls finds it where the moves left it. All of these arrive
// synchronously, inside the call that caused them.
class TDataLink : public TPersistent {
    TALO_CLASS(TDataLink, TPersistent)
public:
    TDataLink();
    ~TDataLink() override;

    TDataSource* GetDataSource() const { return dataSource_; }
    void SetDataSource(TDataSource* Value);
    TDataSet* GetDataSet() const;
    bool GetActive() const { return active_; }
    bool GetEditing() const { return editing_; }
    bool GetReadOnly() const { return readOnly_; }
    void SetReadOnly(bool Value);
    // The window row whose record the fields answer for. Any row 0..BufferCount-1 may be
    // made active; rows past the window's records read as an empty record.
    Integer GetActiveRecord() const;
    void SetActiveRecord(Integer Value);
    Integer GetBufferCount() const { return bufferCount_; }
    void SetBufferCount(Integer Value);
    // Records in the window (0 for a closed or empty dataset).
    Integer GetRecordCount() const;
    // Puts the dataset in edit state when allowed; answers whether it is editing.
    bool Edit();
    // Asks the control to write its value into the field (UpdateData).
    void UpdateRecord();
    virtual bool ExecuteAction(TBasicAction* Action);
    virtual bool UpdateAction(TBasicAction* Action);

protected:
    virtual void ActiveChanged() {}
    virtual void CheckBrowseMode() {}
    virtual void DataSetChanged() { RecordChanged(nullptr); }
    virtual void DataSetScrolled(Integer Distance) { (void)Distance; DataSetChanged(); }
    virtual void EditingChanged() {}
    virtual void FocusControl(TField** Field) { (void)Field; }
    virtual void LayoutChanged() { DataSetChanged(); }
    virtual void RecordChanged(TField* Field) { (void)Field; }
    virtual void UpdateData() {}

private:
    friend class TDataSource;
    friend class TDataSet;
    void DataEvent(TDataEvent Event, const void* Info);
    void SetActive(bool Value);
    void UpdateState();
    // Places the window so it holds the current record; answers how far it moved.
    // KeepRow keeps the current record on its row, else the window keeps its first
    // record while the current one is inside it.
    Integer PlaceWindow(bool KeepRow);
    // Places the window and calculates the computed fields of its records.
    Integer Follow(bool KeepRow);

    TDataSource* dataSource_ = nullptr;
    bool active_ = false;
    bool editing_ = false;
    bool readOnly_ = false;
    bool updating_ = false;
    Integer bufferCount_ = 1;
    Integer top_ = 0;    // visible index of the window's first record
    Integer row_ = 0;    // the current record's row in the window at the last event
};

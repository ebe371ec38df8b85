// Band datasets: the cursors the data bands of a report walk. TR2Dataset is the
// abstract cursor with its range (where a walk starts and stops); TR2UserDataset takes
// its records and fields from event handlers of the host program (the engine also makes
// one for a band that asks for a number of empty records); TR2DBDataSet walks a
// dataset of the data framework.
//
// A walk: Init once, First, then Eof and Next as often as needed (field values at any
// time in between), and Exit at the end of the report run.
#pragma once

#include "platform/rtti/Component.h"

class TDataSet;
class TStrings;
class Variant;
class TR2Dataset;

TALO_ENUM(TR2RangeBegin, rmrbFirst, rmrbCurrent, rmrbDefault);
TALO_ENUM(TR2RangeEnd, rmreLast, rmreCurrent, rmreCount, rmreDefault);

using TR2CheckEOFEvent = TEvent<void(TObject* Sender, bool& Eof)>;
using TR2GetFieldValueEvent = TEvent<void(TR2Dataset* Dataset, const String& FieldName, Variant& FieldValue)>;
using TR2GetFieldsListEvent = TEvent<void(TR2Dataset* Dataset, TStrings* FieldNames)>;

class TR2Dataset : public TComponent {
    TALO_CLASS(TR2Dataset, TComponent)
public:
    explicit TR2Dataset(TComponent* AOwner);

    virtual void Init();
    virtual void Exit();
    // RecordNo := 0, then OnFirst.
    virtual void First();
    // RecordNo + 1, then OnNext unless the count limit is reached.
    virtual void Next();
    virtual void Prior();
    // The count limit, then what OnCheckEOF makes of it.
    virtual bool Eof();
    virtual bool Active() = 0;
    virtual void FieldValue(const String& FieldName, Variant& Value) = 0;
    virtual bool FieldIsNull(const String& FieldName);
    virtual void GetFieldsList(TStrings* List) = 0;
    virtual bool IsBlobField(const String& FieldName);
    // Gives the contents of a blob field to a string list, a persistent object or a
    // stream.
    virtual void AssignBlobTo(const String& FieldName, TObject* Target);

    // The key of this dataset's field aliases in the report's data dictionary.
    const String& GetDictionaryKey() const { return dictionaryKey_; }
    void SetDictionaryKey(const String& Value) { dictionaryKey_ = Value; }
    TR2RangeBegin GetRangeBegin() const { return rangeBegin_; }
    void SetRangeBegin(TR2RangeBegin Value) { rangeBegin_ = Value; }
    TR2RangeEnd GetRangeEnd() const { return rangeEnd_; }
    void SetRangeEnd(TR2RangeEnd Value) { rangeEnd_ = Value; }
    Integer GetRangeEndCount() const { return rangeEndCount_; }
    void SetRangeEndCount(Integer Value) { rangeEndCount_ = Value; }
    // The current record, counted from 0 at First.
    Integer GetRecordNo() const { return recordNo_; }

    TNotifyEvent OnInit;
    TNotifyEvent OnFirst;
    TNotifyEvent OnNext;
    TNotifyEvent OnPrior;
    TR2CheckEOFEvent OnCheckEOF;

protected:
    bool CountLimitReached() const { return rangeEnd_ == rmreCount && recordNo_ >= rangeEndCount_; }

private:
    String dictionaryKey_;
    TR2RangeBegin rangeBegin_ = rmrbFirst;
    TR2RangeEnd rangeEnd_ = rmreLast;
    Integer rangeEndCount_ = 0;
    Integer recordNo_ = 0;
};

class TR2UserDataset : public TR2Dataset {
    TALO_CLASS(TR2UserDataset, TR2Dataset)
public:
    explicit TR2UserDataset(TComponent* AOwner) : TR2Dataset(AOwner) {}

    bool Active() override { return true; }
    // Unassigned, then what OnGetFieldValue gives.
    void FieldValue(const String& FieldName, Variant& Value) override;
    void GetFieldsList(TStrings* List) override;

    TR2GetFieldValueEvent OnGetFieldValue;
    TR2GetFieldsListEvent OnGetFieldsList;
};

class TR2DBDataSet : public TR2Dataset {
    TALO_CLASS(TR2DBDataSet, TR2Dataset)
public:
    explicit TR2DBDataSet(TComponent* AOwner) : TR2Dataset(AOwner) {}
    ~TR2DBDataSet() override;

    // Opens the wrapped dataset (when OpenDataSet) and keeps its current record as the
    // one rmrbCurrent and rmreCurrent mean.
    void Init() override;
    // Goes back to that record when the range uses it, then closes (when CloseDataSet).
    void Exit() override;
    void First() override;
    void Next() override;
    void Prior() override;
    bool Eof() override;
    bool Active() override;
    // The field's value; a field with a get-text handler and a 64-bit integer field
    // give their display text; Null gives the empty value of the field's kind ('' for
    // texts, False for Booleans, 0 for the rest). A name the dataset lacks gives Null
    // and leaves the cursor where it is.
    void FieldValue(const String& FieldName, Variant& Value) override;
    bool FieldIsNull(const String& FieldName) override;
    // The wrapped dataset's field names; empty when they cannot be had.
    void GetFieldsList(TStrings* List) override;
    bool IsBlobField(const String& FieldName) override;
    void AssignBlobTo(const String& FieldName, TObject* Target) override;

    void Open();
    void Close();

    TDataSet* GetDataSet() const { return dataSet_; }
    void SetDataSet(TDataSet* Value);
    bool GetOpenDataSet() const { return openDataSet_; }
    void SetOpenDataSet(bool Value) { openDataSet_ = Value; }
    bool GetCloseDataSet() const { return closeDataSet_; }
    void SetCloseDataSet(bool Value) { closeDataSet_ = Value; }

    TNotifyEvent OnOpen;
    TNotifyEvent OnClose;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    // The wrapped dataset, or EDatabaseError "Unable to open dataset <Name>".
    TDataSet* Checked() const;

    TDataSet* dataSet_ = nullptr;
    bool openDataSet_ = true;
    bool closeDataSet_ = false;
    bool hasBookmark_ = false;
    String bookmark_;
    bool rangeEndReached_ = false;
};

// Publishes the dataset classes (the engine's start-up) and withdraws them.
void RegisterDatasetClasses();
void UnregisterDatasetClasses();

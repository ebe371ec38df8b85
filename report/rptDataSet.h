// The record sources of reports. A report never reads a database itself: it walks a
// report dataset (open, first, next, prior, end test, close) and reads its fields by
// the names users see (value, display text and width, field kind, BLOB content), within
// a record range. TrptUserDataSet answers through events; TrptCustomDBDataSet adds field
// aliases for the adapters over framework datasets (TrptDBDataset). Every dataset joins
// the process-wide list rptGlobalDataSetList, through which reports find datasets by
// their UserName.
#pragma once

#include "platform/core/Variant.h"
#include "report/rptDialogComponent.h"

#include <memory>

class TCriticalSection;
class TStringList;

TALO_ENUM(TrptRangeBegin, rbFirst, rbCurrent);
TALO_ENUM(TrptRangeEnd, reLast, reCurrent, reCount);
TALO_ENUM(TrptFieldType, fftNumeric, fftString, fftBoolean);

using TrptCheckEOFEvent = TEvent<void(TObject* Sender, bool& Eof)>;
using TrptGetValueEvent = TEvent<void(const String& VarName, Variant& Value)>;
using TrptNewGetValueEvent = TEvent<void(TObject* Sender, const String& VarName, Variant& Value)>;

// A record source of reports, addressed by its UserName. The base answers as a source
// without fields whose range may be cut to a number of records (reCount).
class TrptDataSet : public TrptDialogComponent {
    TALO_CLASS(TrptDataSet, TrptDialogComponent)
public:
    // Joins rptGlobalDataSetList (and leaves it when destroyed).
    explicit TrptDataSet(TComponent* AOwner);
    ~TrptDataSet() override;

    // A UserName equal to the old name (or empty) follows a rename.
    void SetName(const String& NewName) override;
    bool GetEnabled() const { return enabled_; }
    void SetEnabled(bool Value) { enabled_ = Value; }
    const String& GetUserName() const { return userName_; }
    // A blank name raises the "prInvProp" text and keeps the old one.
    virtual void SetUserName(const String& Value);
    TrptRangeBegin GetRangeBegin() const { return rangeBegin_; }
    void SetRangeBegin(TrptRangeBegin Value) { rangeBegin_ = Value; }
    TrptRangeEnd GetRangeEnd() const { return rangeEnd_; }
    void SetRangeEnd(TrptRangeEnd Value) { rangeEnd_ = Value; }
    Integer GetRangeEndCount() const { return rangeEndCount_; }
    void SetRangeEndCount(Integer Value) { rangeEndCount_ = Value; }
    // 0 after First, one more per Next, one less per Prior.
    Integer GetRecNo() const { return recNo_; }

    // Field access by the names users see. The base knows no fields: empty text, width
    // 10, numeric, Null.
    virtual WideString DisplayTextOf(const String& FieldName);
    virtual Integer DisplayWidthOf(const String& FieldName);
    virtual TrptFieldType GetFieldType(const String& FieldName);
    virtual Variant GetValue(const String& FieldName);
    // Around a run of the report in ActiveReport.
    virtual void BeginReport() {}
    virtual void EndReport() {}
    // Navigation; each fires its event (OnOpen, OnClose, OnFirst, OnNext, OnPrior).
    virtual void Open();
    virtual void Close();
    virtual void First();
    // Past RangeEndCount of a count range the record number stays on the last record
    // and OnNext does not fire.
    virtual void Next();
    virtual void Prior();
    // True past the count of a count range; OnCheckEOF has the last word.
    virtual bool Eof();
    virtual Integer FieldsCount() { return 0; }
    virtual bool IsBlobField(const String& /*FieldName*/) { return false; }
    // RangeEndCount for a range from the first record counted by reCount, else 0.
    virtual Integer RecordCount();
    // Copies a BLOB field into a stream or a TWideStrings list (called after
    // IsBlobField answered true).
    virtual void CopyBlobTo(const String& /*FieldName*/, TObject* /*Target*/) {}
    // Fills List with the field names (the base: none).
    virtual void GetFieldList(TStrings* List);
    bool HasField(const String& FieldName);

    // The report that runs the dataset (set before BeginReport; kept after the run
    // until that report goes). Field errors go to its ErrorLog.
    TrptReport* GetActiveReport() const { return activeReport_; }
    void SetActiveReport(TrptReport* Value);

    TrptCheckEOFEvent OnCheckEOF;
    TNotifyEvent OnFirst;
    TNotifyEvent OnNext;
    TNotifyEvent OnPrior;
    // Published by the database datasets only.
    TNotifyEvent OnOpen;
    TNotifyEvent OnClose;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    TrptReport* activeReport_ = nullptr;
    bool enabled_ = true;
    String userName_;
    TrptRangeBegin rangeBegin_ = rbFirst;
    TrptRangeEnd rangeEnd_ = reLast;
    Integer rangeEndCount_ = 0;
    Integer recNo_ = 0;
    bool pastCount_ = false;
};

// A dataset whose records are events of its owner: Fields names the fields, OnGetValue
// and OnNewGetValue give their values, and the navigation events move through them.
class TrptUserDataSet : public TrptDataSet {
    TALO_CLASS(TrptUserDataSet, TrptDataSet)
public:
    explicit TrptUserDataSet(TComponent* AOwner);
    ~TrptUserDataSet() override;

    TStrings* GetFields() const;
    void SetFields(TStrings* Value);

    // OnGetValue, then OnNewGetValue, each seeing what the one before left.
    Variant GetValue(const String& FieldName) override;
    // The text of the value each handler gives; the later handler's text wins.
    WideString DisplayTextOf(const String& FieldName) override;
    // Nothing tells where the records of a dataset without an OnCheckEOF handler end
    // unless a count range does: such a dataset has no records.
    bool Eof() override;
    Integer FieldsCount() override;
    void GetFieldList(TStrings* List) override;

    TrptGetValueEvent OnGetValue;
    TrptNewGetValueEvent OnNewGetValue;

private:
    std::unique_ptr<TStringList> fields_;
};

// The base of datasets over framework datasets: field aliases ("Field=Alias" lines; a
// field name beginning with "-" hides the field) and the list of the names users see,
// each with its framework field.
class TrptCustomDBDataSet : public TrptDataSet {
    TALO_CLASS(TrptCustomDBDataSet, TrptDataSet)
public:
    explicit TrptCustomDBDataSet(TComponent* AOwner);
    ~TrptCustomDBDataSet() override;

    TStrings* GetFieldAliases() const;
    void SetFieldAliases(TStrings* Value);
    bool GetCloseDataSource() const { return closeDataSource_; }
    void SetCloseDataSource(bool Value) { closeDataSource_ = Value; }
    // Kept in report files; nothing reads it.
    bool GetOpenDataSource() const { return openDataSource_; }
    void SetOpenDataSource(bool Value) { openDataSource_ = Value; }

    // The framework field name of an alias: the name part of the first alias line whose
    // alias equals it (ignoring case), else the alias itself.
    String AliasToFieldName(const String& Alias) const;
    Integer FieldsCount() override;

protected:
    // The name part of an alias line and its alias (both the whole line without "=").
    static void SplitAliasLine(const String& Line, String& Name, String& Alias);
    // The names users see, sorted ignoring case, each with its framework field (the
    // object; nullptr when the framework has no such field).
    TStringList* FieldList() const { return fieldList_.get(); }

private:
    std::unique_ptr<TStringList> fieldAliases_;
    std::unique_ptr<TStringList> fieldList_;
    bool closeDataSource_ = false;
    bool openDataSource_ = true;
};

class TrptCustomDatabase;
using TrptBeforeConnectEvent = TEvent<void(TrptCustomDatabase* Sender, bool& Connected)>;
using TrptAfterDisconnectEvent = TEvent<void(TrptCustomDatabase* Sender)>;

// The base of database connection components on a report's data page. Every operation
// is neutral here: a connection class overrides what its database offers. Such a class
// asks BeforeConnect before it connects and calls AfterDisconnect once it disconnected,
// which fire the report's OnBeforeConnect and OnAfterDisconnect.
class TrptCustomDatabase : public TrptDialogComponent {
    TALO_CLASS(TrptCustomDatabase, TrptDialogComponent)
public:
    using TrptDialogComponent::TrptDialogComponent;

    virtual void SetConnected(bool Value);
    virtual void SetDatabaseName(const String& Value);
    virtual void SetLoginPrompt(bool Value);
    virtual void SetKeepConnection(bool Value);
    virtual bool GetConnected();
    virtual String GetDatabaseName();
    virtual bool GetLoginPrompt();
    virtual bool GetKeepConnection();
    // The connection's settings as one text, and back.
    virtual WideString GetConnectionString();
    virtual void SetConnectionString(const WideString& Value);
    virtual void SetLogin(const String& Login, const String& Password);

protected:
    // Whether to connect: true unless the report's OnBeforeConnect clears it.
    bool BeforeConnect();
    // Tells the report's OnAfterDisconnect.
    void AfterDisconnect();
};

// The list of every dataset of the process, with the lock held around changes and
// lookups.
class TrptGlobalDataSetList : public TList {
    TALO_CLASS(TrptGlobalDataSetList, TList)
public:
    TrptGlobalDataSetList();
    ~TrptGlobalDataSetList() override;
    void Lock();
    void Unlock();

private:
    std::unique_ptr<TCriticalSection> section_;
};

// Created and freed by the library's start-up and shut-down; nil outside them.
extern TrptGlobalDataSetList* rptGlobalDataSetList;

// Publishes the classes of this unit (start-up of the library).
void PublishDataSets();

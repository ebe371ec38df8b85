// TrptDBDataset: the report dataset over a framework dataset (a query, a memory
// dataset). It maps the names users see to framework fields, serves the ranges that
// start or end at the record that was current when the report opened it, converts field
// values to Variants, copies BLOB fields, and keeps the framework dataset's own
// AfterOpen and BeforeClose handlers working while it watches them during a run.
//
// A run (BeginReport .. EndReport) opens the framework dataset on first use. Outside a
// run the adapter reads the dataset as it finds it and opens nothing: a closed query
// answers the reference texts a designer shows.
#pragma once

#include "platform/data/DataSet.h"
#include "report/rptDataSet.h"

class TrptDBDataset : public TrptCustomDBDataSet {
    TALO_CLASS(TrptDBDataset, TrptCustomDBDataSet)
public:
    explicit TrptDBDataset(TComponent* AOwner);
    // Gives the framework dataset its own handlers back when a run is still open.
    ~TrptDBDataset() override;

    TDataSet* GetDataSet() const { return dataSet_; }
    // A dataset clears DataSource, a data source clears DataSet.
    void SetDataSet(TDataSet* Value);
    TDataSource* GetDataSource() const { return dataSource_; }
    void SetDataSource(TDataSource* Value);
    bool GetBCDToCurrency() const { return bcdToCurrency_; }
    void SetBCDToCurrency(bool Value) { bcdToCurrency_ = Value; }
    // DataSet, else the data source's dataset.
    TDataSet* GetEffectiveDataSet() const;

    // Raises "dbNotConn" without a framework dataset; installs the adapter's AfterOpen
    // and BeforeClose handlers in front of the dataset's own.
    void BeginReport() override;
    // Back to the record current at Open (for a range starting or ending there), closes
    // with CloseDataSource, and gives the dataset its own handlers back.
    void EndReport() override;
    // Opens the framework dataset (once), builds the field list and, for a range that
    // starts or ends at the current record, remembers it.
    void Open() override;
    void Close() override;
    void First() override;
    void Next() override;
    void Prior() override;
    bool Eof() override;

    // While the dataset is closed, the reference text UserName."Field"; a name the field
    // list lacks gives a "dbFldNotFound" message (and an error line of the running
    // report). Memo fields give their text.
    WideString DisplayTextOf(const String& FieldName) override;
    // Null for a name the field list lacks (with an error line of the running report).
    Variant GetValue(const String& FieldName) override;
    Integer DisplayWidthOf(const String& FieldName) override;
    TrptFieldType GetFieldType(const String& FieldName) override;
    bool IsBlobField(const String& FieldName) override;
    Integer RecordCount() override;
    // Into a TStream (rewound afterwards) or a TWideStrings list.
    void CopyBlobTo(const String& FieldName, TObject* Target) override;
    // The aliases of the lines not hidden, else the framework's field names.
    void GetFieldList(TStrings* List) override;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    // Opens when a run asks for data or the framework dataset is open already; a field
    // list left from a dataset closed outside a run is dropped.
    void OpenOnDemand();
    // The framework field of a name users see; false when the field list lacks the name.
    bool FindListedField(const String& FieldName, TField*& Field);
    void FieldNotFound(const String& FieldName, String* Message);
    String ReferenceText(const String& FieldName) const;
    void DataSetAfterOpen(TDataSet* Sender);
    void DataSetBeforeClose(TDataSet* Sender);
    void RestoreHandlers();
    // Takes the effective dataset afresh; a new one starts unopened.
    void Rebind();
    // Forgets the field list, the range bookmark and the opened state.
    void ForgetData();

    TDataSet* dataSet_ = nullptr;
    TDataSource* dataSource_ = nullptr;
    TDataSet* effective_ = nullptr;
    bool bcdToCurrency_ = false;
    bool opened_ = false;
    bool rangeEndReached_ = false;
    bool holdsRangeBookmark_ = false;
    TBookmark rangeBookmark_;
    // Between BeginReport and EndReport: the dataset's own handlers, replaced by ours.
    bool handlersInstalled_ = false;
    TDataSet* watched_ = nullptr;
    TDataSetNotifyEvent savedAfterOpen_;
    TDataSetNotifyEvent savedBeforeClose_;
};

// Publishes the adapter (start-up of the library).
void PublishDBDataSet();

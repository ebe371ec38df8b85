// A dataset whose records live only in memory: field definitions made by code (or read
// from a persisted record set), append/edit/delete, sorting by fields, bookmarks.
#pragma once

#include "platform/data/DataSet.h"

class TMemoryDataSet : public TDataSet {
    TALO_CLASS(TMemoryDataSet, TDataSet)
public:
    explicit TMemoryDataSet(TComponent* AOwner);

    // Opens with no records, from FieldDefs (or, without them, from the persistent fields).
    void CreateDataSet();
    // Removes every record.
    void EmptyDataSet();
    // Keeps the records ordered by these fields ("Name;Price"); a field followed by
    // " DESC" sorts downwards. Empty: the order the records were added in.
    const String& GetIndexFieldNames() const { return indexFieldNames_; }
    void SetIndexFieldNames(const String& Value);
    // Sorts once by the fields (the same syntax), without keeping the order later.
    void SortOn(const String& FieldNames);

    // The records and definitions in the XML record set form. Loading opens the dataset.
    void LoadFromFile(const String& FileName);
    void SaveToFile(const String& FileName);
    void LoadFromStream(TStream* Stream);
    void SaveToStream(TStream* Stream);

protected:
    void InternalOpen() override;
    void InternalClose() override;
    void InternalRecordPosted(plat::DataRecord& Record) override;

private:
    void Sort(const String& FieldNames);

    String indexFieldNames_;
    std::vector<plat::DbRow> staged_;   // rows loaded while closed, added on opening
    bool useStaged_ = false;
};

namespace plat {

// The order of records by fields ("A;B DESC"): Null first, text without case, then
// numbers. Raises for unknown, blob and calculated fields.
class RecordOrder {
public:
    RecordOrder(TDataSet* DataSet, const String& FieldNames);
    bool Empty() const { return keys_.empty(); }
    // Below 0 when A comes before B, 0 when they rank alike.
    int Compare(const DataRecord& A, const DataRecord& B) const;

private:
    struct Key {
        Integer slot;
        bool desc;
    };
    std::vector<Key> keys_;
};

// Orders records by fields ("A;B DESC"): Null first, text without case, then numbers.
void SortRecords(TDataSet* DataSet, std::vector<std::unique_ptr<DataRecord>>& Records, const String& FieldNames);
// Reads a whole stream into a byte string.
std::string ReadWholeStream(TStream* Stream);

}  // namespace plat

// A table of a database through the providers, with the key searches of the framework's
// table: every row of TableName in the order of its index, and SetKey / GotoKey /
// FindKey to move to the record whose index fields hold given values.
#pragma once

#include "platform/data/ADODB.h"

#include <initializer_list>

class TTable : public TCustomADODataSet {
    TALO_CLASS(TTable, TCustomADODataSet)
public:
    explicit TTable(TComponent* AOwner);

    const String& GetTableName() const { return tableName_; }
    // Closes the table.
    void SetTableName(const String& Value);
    // The order of the rows and the fields searched: IndexFieldNames ("A;B"), else the
    // columns of the database's index IndexName, else the primary key. Setting one
    // clears the other; an open table reads its rows again in the new order, keeping the
    // current record.
    const String& GetIndexName() const { return indexName_; }
    void SetIndexName(const String& Value);
    const String& GetIndexFieldNames() const { return indexFieldNames_; }
    void SetIndexFieldNames(const String& Value);

    // Starts the key state: the fields then take the values to search for (the dataset's
    // state is dsSetKey); Cancel or Post leave it without searching.
    void SetKey();
    // Leaves the key state and moves to the first record whose leading index fields
    // equal the values given to them (up to the last one given); false, without moving,
    // when no record does.
    bool GotoKey();
    // SetKey, the values to the first index fields in order, then GotoKey.
    bool FindKey(std::initializer_list<Variant> KeyValues);

protected:
    String GetCommandText() const override;
    void InternalOpen() override;

private:
    // The index fields in order (known once the table is open).
    std::vector<TField*> IndexFields() const;
    void IndexChanged();

    String tableName_;
    String indexName_;
    String indexFieldNames_;
    std::vector<String> order_;   // the index's column names, read at opening
};

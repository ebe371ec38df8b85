/*
 * Reads a database table through a SELECT built from its name and index, and moves to records by
 * key values. order_ is the shared state: opening the table or changing its index fills it with
 * column names, GetCommandText turns them into ORDER BY, and IndexFields into the fields a search
 * compares. A search runs SetKey, then values assigned to the fields, then GotoKey, which leaves
 * the comparison to Locate; FindKey does all of it in one call.
 */
#include "platform/data/DBTables.h"

#include "platform/core/Format.h"
#include "platform/core/Strings.h"
#include "platform/core/Variant.h"
#include "platform/data/Provider.h"

namespace {

// The added ";" closes the last name, so "A; B;;" gives A and B: names are trimmed and empty ones
// dropped.
std::vector<String> SplitFieldNames(const String& names)
{
    std::vector<String> out;
    String cur;
    for (char c : names + ";") {
        if (c != ';') {
            cur += c;
            continue;
        }
        const String t = Trim(cur);
        if (!t.empty()) out.push_back(t);
        cur.clear();
    }
    return out;
}

}  // namespace

TTable::TTable(TComponent* AOwner) : TCustomADODataSet(AOwner) {}

void TTable::SetTableName(const String& Value)
{
    if (Value == tableName_) return;
    Close();
    tableName_ = Value;
    GetFieldDefs()->SetUpdated(false);
}

void TTable::SetIndexName(const String& Value)
{
    if (Value == indexName_ && indexFieldNames_.empty()) return;
    indexName_ = Value;
    indexFieldNames_.clear();
    IndexChanged();
}

void TTable::SetIndexFieldNames(const String& Value)
{
    if (Value == indexFieldNames_ && indexName_.empty()) return;
    indexFieldNames_ = Value;
    indexName_.clear();
    IndexChanged();
}

void TTable::IndexChanged()
{
    if (!GetActive()) return;
    CheckBrowseMode();
    order_ = indexFieldNames_.empty() ? Connection().IndexColumns(tableName_, indexName_)
                                      : SplitFieldNames(indexFieldNames_);
    Refresh();
}

void TTable::InternalOpen()
{
    if (Trim(tableName_).empty()) DatabaseError("Missing TableName", this);
    // order_ has to be filled before the inherited open, since GetCommandText builds ORDER BY from
    // it. An empty order is an error only with IndexName set; otherwise the statement has no ORDER
    // BY.
    order_ = indexFieldNames_.empty() ? Connection().IndexColumns(tableName_, indexName_)
                                      : SplitFieldNames(indexFieldNames_);
    if (!indexName_.empty() && order_.empty())
        DatabaseError(Format("Index '%s' not found", {indexName_}), this);
    TCustomADODataSet::InternalOpen();
}

String TTable::GetCommandText() const
{
    if (Trim(tableName_).empty()) return String();
    String sql = "SELECT * FROM [" + tableName_ + "]";
    for (size_t k = 0; k < order_.size(); ++k) sql += (k ? ",[" : " ORDER BY [") + order_[k] + "]";
    return sql;
}

std::vector<TField*> TTable::IndexFields() const
{
    std::vector<TField*> fields;
    for (const String& name : order_) fields.push_back(FieldByName(name));
    if (fields.empty()) DatabaseError("No index is active: set IndexName or IndexFieldNames", const_cast<TTable*>(this));
    return fields;
}

void TTable::SetKey()
{
    CheckActive();
    // Called only for its check: without index fields it raises before the state changes.
    IndexFields();
    StartKeyState();
}

bool TTable::GotoKey()
{
    CheckActive();
    const std::vector<TField*> fields = IndexFields();
    // The leading index fields up to the last one given a value are compared.
    size_t count = 0;
    std::vector<Variant> values;
    for (size_t k = 0; k < fields.size(); ++k) {
        const plat::DbValue& v = KeyBuffer().empty() ? plat::DbValue() : KeyBuffer()[size_t(fields[k]->GetFieldNo() - 1)];
        values.push_back(plat::DbToVariant(v, fields[k]->GetDataType()));
        // With index A;B;C and values for A and C, count ends at 3 and B is compared as null. With
        // only A it is 1, and Locate gets a plain value instead of an array.
        if (!v.IsNull()) count = k + 1;
    }
    LeaveKeyState();
    if (count == 0) return false;
    String names;
    for (size_t k = 0; k < count; ++k) names += (k ? ";" : "") + fields[k]->GetFieldName();
    values.resize(count);
    return Locate(names, count == 1 ? values[0] : VarArrayOf(values), {});
}

bool TTable::FindKey(std::initializer_list<Variant> KeyValues)
{
    SetKey();
    const std::vector<TField*> fields = IndexFields();
    if (KeyValues.size() > fields.size()) {
        // Leaves the key state entered by SetKey before the error is raised.
        Cancel();
        DatabaseError(Format("Too many key values: the index has %d fields", {Integer(fields.size())}), this);
    }
    size_t k = 0;
    for (const Variant& v : KeyValues) fields[k++]->SetValue(v);
    return GotoKey();
}

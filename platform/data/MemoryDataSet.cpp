/*
 * Fills, orders and writes out the records that the base dataset holds in memory. Loading closes
 * the dataset, rebuilds the field definitions, parks the parsed rows in staged_ and then opens;
 * InternalOpen turns those rows into records, so the staging has to come after Close, which
 * empties staged_. Sorting goes through RecordOrder, which resolves field names to value slots
 * once and then compares records slot by slot. With index fields set, the full sort runs when they
 * are assigned or data is loaded, while a single posted record is only moved to its place.
 */
#include "platform/data/MemoryDataSet.h"

#include "platform/core/Format.h"
#include "platform/core/Stream.h"
#include "platform/core/Strings.h"
#include "platform/data/RowsetXml.h"

#include <algorithm>

namespace plat {

std::string ReadWholeStream(TStream* Stream)
{
    std::string data;
    char buf[16384];
    for (;;) {
        const Integer n = Stream->Read(buf, Integer(sizeof buf));
        // A short read does not end the loop; only a count of zero or less does.
        if (n <= 0) break;
        data.append(buf, size_t(n));
    }
    return data;
}

namespace {

int CompareValues(const DbValue& a, const DbValue& b)
{
    // Null ranks below any value and level with another Null, so the switch below sees two real
    // values.
    if (a.IsNull() || b.IsNull()) return a.IsNull() == b.IsNull() ? 0 : (a.IsNull() ? -1 : 1);
    switch (a.Kind()) {
    case DbKind::Str:
    case DbKind::WStr:
        return AnsiCompareText(DbToStr(a), DbToStr(b));
    case DbKind::Bytes:
        return a.TextValue().compare(b.TextValue()) < 0 ? -1 : (a.TextValue() == b.TextValue() ? 0 : 1);
    case DbKind::Int:
    case DbKind::Bool:
    case DbKind::Curr:
        // Values of one kind compare as integers, which stays exact where a double would round.
        // Mixed kinds go on to the double comparison, because a currency's integer is scaled by
        // 10000: 2 is held as 20000.
        if (b.Kind() == a.Kind()) return a.IntValue() < b.IntValue() ? -1 : (a.IntValue() > b.IntValue() ? 1 : 0);
        break;
    default: break;
    }
    const Double x = DbToFloat(a), y = DbToFloat(b);
    return x < y ? -1 : (x > y ? 1 : 0);
}

}  // namespace

RecordOrder::RecordOrder(TDataSet* DataSet, const String& FieldNames)
{
    String cur;
    // The added ";" flushes the last name, so "A;B" and "A;B;" give the same keys.
    for (char c : FieldNames + ";") {
        if (c != ';') { cur += c; continue; }
        String name = Trim(cur);
        cur.clear();
        if (name.empty()) continue;
        bool desc = false;
        const String upper = UpperCase(name);
        // The upper-case copy serves only to match the suffix; the name is cut from the original
        // text, so "Price desc" gives "Price". The space is part of the suffix, so a field called
        // DESC is still a field name.
        if (upper.size() > 5 && upper.substr(upper.size() - 5) == " DESC") {
            desc = true;
            name = Trim(name.substr(0, name.size() - 5));
        } else if (upper.size() > 4 && upper.substr(upper.size() - 4) == " ASC") {
            name = Trim(name.substr(0, name.size() - 4));
        }
        TField* f = DataSet->FieldByName(name);
        if (f->IsBlob()) DatabaseError(Format("Cannot sort on the blob field '%s'", {name}), DataSet);
        // Field numbers count from 1 and value slots from 0. A field that is not stored data gets
        // -1 and raises on the next line, so Compare never indexes with a negative slot.
        keys_.push_back({f->GetFieldKind() == fkData ? f->GetFieldNo() - 1 : -1, desc});
        if (keys_.back().slot < 0) DatabaseError(Format("Cannot sort on the calculated field '%s'", {name}), DataSet);
    }
}

int RecordOrder::Compare(const DataRecord& A, const DataRecord& B) const
{
    for (const Key& k : keys_) {
        const int c = CompareValues(A.values[size_t(k.slot)], B.values[size_t(k.slot)]);
        if (c != 0) return k.desc ? -c : c;
    }
    return 0;
}

void SortRecords(TDataSet* DataSet, std::vector<std::unique_ptr<DataRecord>>& Records, const String& FieldNames)
{
    const RecordOrder order(DataSet, FieldNames);
    if (order.Empty()) return;
    std::stable_sort(Records.begin(), Records.end(),
                     [&](const auto& a, const auto& b) { return order.Compare(*a, *b) < 0; });
}

}  // namespace plat

TMemoryDataSet::TMemoryDataSet(TComponent* AOwner) : TDataSet(AOwner) {}

void TMemoryDataSet::CreateDataSet()
{
    CheckInactive();
    if (GetFieldDefs()->GetCount() == 0) {
        // Definitions from the persistent data fields.
        for (TField* f : GetFields()->List()) {
            if (f->GetFieldKind() != fkData) continue;
            GetFieldDefs()->Add(f->GetFieldName(), f->GetDataType(), f->GetSize(), f->GetRequired());
        }
    }
    if (GetFieldDefs()->GetCount() == 0) DatabaseError("No fields defined. Cannot create dataset", this);
    // Rows staged by an earlier load must not turn up in the newly created dataset.
    staged_.clear();
    useStaged_ = false;
    Open();
}

void TMemoryDataSet::InternalOpen()
{
    if (GetFieldDefs()->GetCount() == 0) DatabaseError("No fields defined. Cannot create dataset", this);
    if (useStaged_) {
        for (plat::DbRow& r : staged_) AddRecord(std::move(r));
        staged_.clear();
        useStaged_ = false;
    }
}

void TMemoryDataSet::InternalClose()
{
    staged_.clear();
}

void TMemoryDataSet::EmptyDataSet()
{
    CheckActive();
    Cancel();
    ClearRecords();
    Resync();
}

void TMemoryDataSet::Sort(const String& FieldNames)
{
    if (!GetActive() || Trim(FieldNames).empty()) return;
    plat::SortRecords(this, Records(), FieldNames);
}

void TMemoryDataSet::SetIndexFieldNames(const String& Value)
{
    // The value is kept even while the dataset is closed; LoadFromStream applies it after opening.
    indexFieldNames_ = Value;
    if (GetActive()) {
        Sort(Value);
        RecordsReordered();
    }
}

void TMemoryDataSet::SortOn(const String& FieldNames)
{
    CheckActive();
    Sort(FieldNames);
    RecordsReordered();
}

void TMemoryDataSet::InternalRecordPosted(plat::DataRecord& Record)
{
    if (Trim(indexFieldNames_).empty()) return;
    // The other records are in order already: the posted one moves among them to where a
    // stable sort would put it, found by binary search instead of sorting everything.
    const plat::RecordOrder order(this, indexFieldNames_);
    if (order.Empty()) return;
    const auto& records = StoredRecords();
    size_t at = 0;
    while (at < records.size() && records[at].get() != &Record) ++at;
    if (at == records.size()) return;
    // With the posted record at 1, positions 0, 1, 2 among the others are indexes 0, 2, 3.
    auto before = [&](size_t k) { return k < at ? k : k + 1; };   // index among the others
    const size_t others = records.size() - 1;
    // The first of the others not below the record, and the first above it.
    size_t lo = 0, hi = others;
    while (lo < hi) {
        const size_t mid = (lo + hi) / 2;
        if (order.Compare(*records[before(mid)], Record) < 0) lo = mid + 1;
        else hi = mid;
    }
    // Together lo and up bound the run of equal records. If the others are 3, 3, 5 and the record
    // is now 4, both are 2; if it is 3, they are 0 and 2.
    size_t up = lo, end = others;
    while (up < end) {
        const size_t mid = (up + end) / 2;
        if (order.Compare(*records[before(mid)], Record) <= 0) up = mid + 1;
        else end = mid;
    }
    // Among equal records it keeps its place relative to them.
    MoveRecord(at, std::clamp(at, lo, up));
}

void TMemoryDataSet::LoadFromStream(TStream* Stream)
{
    Close();
    plat::PersistedRowset rs = plat::ReadRowsetXml(plat::ReadWholeStream(Stream));
    FieldDefsFromColumns(rs.columns);
    staged_ = std::move(rs.rows);
    useStaged_ = true;
    Open();
    if (!indexFieldNames_.empty()) SetIndexFieldNames(indexFieldNames_);
}

void TMemoryDataSet::LoadFromFile(const String& FileName)
{
    TFileStream s(FileName, fmOpenRead);
    LoadFromStream(&s);
}

void TMemoryDataSet::SaveToStream(TStream* Stream)
{
    CheckActive();
    CheckBrowseMode();
    std::vector<plat::DbRow> rows;
    const Integer data = GetFieldDefs()->GetCount();
    // Only the leading slots, one for each field definition, are written; values behind them stay
    // out.
    for (const auto& r : StoredRecords()) rows.emplace_back(r->values.begin(), r->values.begin() + data);
    const std::string xml = plat::WriteRowsetXml(ColumnsFromFieldDefs(), rows);
    Stream->WriteBuffer(xml.data(), xml.size());
}

void TMemoryDataSet::SaveToFile(const String& FileName)
{
    TFileStream s(FileName, fmCreate);
    SaveToStream(&s);
}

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
        if (n <= 0) break;
        data.append(buf, size_t(n));
    }
    return data;
}

namespace {

int CompareValues(const DbValue& a, const DbValue& b)
{
    if (a.IsNull() || b.IsNull()) return a.IsNull() == b.IsNull() ? 0 : (a.IsNull() ? -1 : 1);
    switch (a.kind) {
    case DbKind::Str:
    case DbKind::WStr:
        return AnsiCompareText(DbToStr(a), DbToStr(b));
    case DbKind::Bytes:
        return a.s < b.s ? -1 : (a.s > b.s ? 1 : 0);
    case DbKind::Int:
    case DbKind::Bool:
    case DbKind::Curr:
        if (b.kind == a.kind) return a.i < b.i ? -1 : (a.i > b.i ? 1 : 0);
        break;
    default: break;
    }
    const Double x = DbToFloat(a), y = DbToFloat(b);
    return x < y ? -1 : (x > y ? 1 : 0);
}

}  // namespace

void SortRecords(TDataSet* DataSet, std::vector<std::unique_ptr<DataRecord>>& Records, const String& FieldNames)
{
    struct Key { Integer slot; bool desc; };
    std::vector<Key> keys;
    String cur;
    for (char c : FieldNames + ";") {
        if (c != ';') { cur += c; continue; }
        String name = Trim(cur);
        cur.clear();
        if (name.empty()) continue;
        bool desc = false;
        const String upper = UpperCase(name);
        if (upper.size() > 5 && upper.substr(upper.size() - 5) == " DESC") {
            desc = true;
            name = Trim(name.substr(0, name.size() - 5));
        } else if (upper.size() > 4 && upper.substr(upper.size() - 4) == " ASC") {
            name = Trim(name.substr(0, name.size() - 4));
        }
        TField* f = DataSet->FieldByName(name);
        if (f->IsBlob()) DatabaseError(Format("Cannot sort on the blob field '%s'", {name}), DataSet);
        keys.push_back({f->GetFieldKind() == fkData ? f->GetFieldNo() - 1 : -1, desc});
        if (keys.back().slot < 0) DatabaseError(Format("Cannot sort on the calculated field '%s'", {name}), DataSet);
    }
    if (keys.empty()) return;
    std::stable_sort(Records.begin(), Records.end(), [&](const auto& a, const auto& b) {
        for (const Key& k : keys) {
            const int c = CompareValues(a->values[size_t(k.slot)], b->values[size_t(k.slot)]);
            if (c != 0) return k.desc ? c > 0 : c < 0;
        }
        return false;
    });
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

void TMemoryDataSet::InternalRecordPosted(plat::DataRecord&)
{
    Sort(indexFieldNames_);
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
    for (const auto& r : Records()) rows.emplace_back(r->values.begin(), r->values.begin() + data);
    const std::string xml = plat::WriteRowsetXml(ColumnsFromFieldDefs(), rows);
    Stream->WriteBuffer(xml.data(), Integer(xml.size()));
}

void TMemoryDataSet::SaveToFile(const String& FileName)
{
    TFileStream s(FileName, fmCreate);
    SaveToStream(&s);
}

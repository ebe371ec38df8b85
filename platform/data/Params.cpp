/*
 * Keeps the named values of an SQL statement and hands each to the provider in a form it can bind.
 * ParseSQL builds the list from the markers in the text, callers then fill in values by name or
 * index, and BindValue converts the stored Variant to the parameter's field type. The list owns
 * its parameters, so a pointer taken from it dies when the list is cleared, assigned to or parsed
 * again with DoCreate.
 */
#include "platform/data/Params.h"

#include "platform/core/Format.h"
#include "platform/core/Strings.h"
#include "platform/data/DataSet.h"
#include "platform/data/Fields.h"
#include "platform/data/Provider.h"

namespace {

// Unsigned kinds go to a wider signed type, since a varWord of 65535 does not fit ftSmallint.
// Empty and null variants end in ftUnknown, which leaves the type open.
TFieldType TypeOfVariant(const Variant& v)
{
    switch (VarType(v) & varTypeMask) {
    case varSmallint: case varShortInt: case varByte: return ftSmallint;
    case varInteger: case varWord: return ftInteger;
    case varLongWord: case varInt64: return ftLargeint;
    case varSingle: case varDouble: return ftFloat;
    case varCurrency: return ftCurrency;
    case varDate: return ftDateTime;
    case varBoolean: return ftBoolean;
    case varOleStr: return ftWideString;
    case varString: return ftString;
    default: return ftUnknown;
    }
}

}  // namespace

TParam::TParam(TParams* Owner) : owner_(Owner) {}

void TParam::SetDataType(TFieldType v)
{
    dataType_ = v;
}

void TParam::SetValue(const Variant& v)
{
    // Only the first value with a known type decides: after an integer, a string "7" is stored as
    // a string but dataType_ stays ftInteger, and BindValue converts it.
    if (dataType_ == ftUnknown && !VarIsClear(v)) dataType_ = VarIsArray(v) ? ftBlob : TypeOfVariant(v);
    value_ = v;
}

// The typed getters answer an empty or zero value for null, so telling null from 0 takes a call of
// GetIsNull.
String TParam::GetAsString() const { return GetIsNull() ? String() : VarToStr(value_); }
// Unlike SetValue, the typed setters replace a type that was set before.
void TParam::SetAsString(const String& v) { dataType_ = ftString; value_ = v; }
Integer TParam::GetAsInteger() const { return GetIsNull() ? 0 : value_.AsInteger(); }
void TParam::SetAsInteger(Integer v) { dataType_ = ftInteger; value_ = v; }
Double TParam::GetAsFloat() const { return GetIsNull() ? 0 : value_.AsDouble(); }
void TParam::SetAsFloat(Double v) { dataType_ = ftFloat; value_ = v; }
Currency TParam::GetAsCurrency() const { return GetIsNull() ? Currency() : value_.AsCurrency(); }
void TParam::SetAsCurrency(Currency v) { dataType_ = ftCurrency; value_ = v; }
TDateTime TParam::GetAsDateTime() const { return GetIsNull() ? 0 : VarToDateTime(value_); }
void TParam::SetAsDateTime(TDateTime v) { dataType_ = ftDateTime; value_ = VarFromDateTime(v); }
bool TParam::GetAsBoolean() const { return GetIsNull() ? false : value_.AsBoolean(); }
void TParam::SetAsBoolean(bool v) { dataType_ = ftBoolean; value_ = v; }
void TParam::SetAsMemo(const String& v) { dataType_ = ftMemo; value_ = v; }
void TParam::SetAsBlob(const String& v) { dataType_ = ftBlob; value_ = plat::DbToVariant(plat::DbValue::Bytes(v), ftBlob); }

void TParam::Clear()
{
    // The type stays, so a cleared parameter is still a typed one.
    value_ = Null();
}

void TParam::Assign(TPersistent* Source)
{
    if (auto* p = dynamic_cast<TParam*>(Source)) {
        name_ = p->name_;
        dataType_ = p->dataType_;
        paramType_ = p->paramType_;
        size_ = p->size_;
        value_ = p->value_;
        return;
    }
    if (auto* f = dynamic_cast<TField*>(Source)) {
        name_ = f->GetFieldName();
        dataType_ = f->GetDataType();
        size_ = f->GetSize();
        value_ = f->GetValue();
        return;
    }
    TPersistent::Assign(Source);
}

plat::DbValue TParam::BindValue() const
{
    const plat::DbValue v = plat::VariantToDb(value_);
    // Null and untyped values are bound as they are; other values go through DbCoerce, and a
    // failed conversion is reported with the parameter's name.
    if (v.IsNull() || dataType_ == ftUnknown) return v;
    try {
        return plat::DbCoerce(v, dataType_);
    } catch (const EConvertError& e) {
        DatabaseError(Format("Parameter '%s': %s", {name_, e.Message()}));
    }
}

TParams::~TParams() = default;

TParam* TParams::GetItem(Integer Index) const
{
    if (Index < 0 || Index >= GetCount()) throw EListError(Format("List index out of bounds (%d)", {Index}));
    return items_[size_t(Index)].get();
}

TParam* TParams::AddParameter()
{
    // The vector may move its elements as it grows, but the TParam objects stay where they are, so
    // pointers returned earlier remain good.
    items_.push_back(std::make_unique<TParam>(this));
    return items_.back().get();
}

TParam* TParams::CreateParam(TFieldType DataType, const String& Name, TParamType ParamType)
{
    TParam* p = AddParameter();
    p->SetName(Name);
    p->SetDataType(DataType);
    p->SetParamType(ParamType);
    return p;
}

TParam* TParams::FindParam(const String& Name) const
{
    for (const auto& p : items_)
        if (AnsiSameText(p->GetName(), Name)) return p.get();
    return nullptr;
}

TParam* TParams::ParamByName(const String& Value) const
{
    TParam* p = FindParam(Value);
    if (!p) DatabaseError(Format("Parameter '%s' not found", {Value}));
    return p;
}

void TParams::Clear()
{
    items_.clear();
}

void TParams::Delete(Integer Index)
{
    // Called for its range check alone; erase with an index outside the list is undefined.
    GetItem(Index);
    items_.erase(items_.begin() + Index);
}

// With "a=:x or b=:X" the result holds two '?' but the list gets one parameter, x.
String TParams::ParseSQL(const String& SQL, bool DoCreate)
{
    std::vector<String> names;
    const String text = plat::ParseSqlParameters(SQL, &names);
    if (DoCreate) {
        std::vector<std::unique_ptr<TParam>> kept;
        for (const String& n : names) {
            bool seen = false;
            for (const auto& k : kept)
                if (AnsiSameText(k->GetName(), n)) seen = true;
            if (seen) continue;
            auto p = std::make_unique<TParam>(this);
            // An existing parameter passes on its type and value; SetName then restores the
            // spelling used in the new text.
            if (TParam* old = FindParam(n)) p->Assign(old);
            p->SetName(n);
            kept.push_back(std::move(p));
        }
        // The old list must live until here because FindParam searches it in the loop. Parameters
        // the text no longer names are destroyed.
        items_ = std::move(kept);
    }
    return text;
}

void TParams::AssignValues(TParams* Source)
{
    for (const auto& p : items_)
        if (TParam* s = Source->FindParam(p->GetName())) p->Assign(s);
}

void TParams::Assign(TPersistent* Source)
{
    if (auto* s = dynamic_cast<TParams*>(Source)) {
        items_.clear();
        for (const auto& p : s->items_) AddParameter()->Assign(p.get());
        return;
    }
    TPersistent::Assign(Source);
}

Variant TParams::GetParamValues(const String& ParamName) const
{
    std::vector<Variant> values;
    String cur;
    for (char c : ParamName + ";") {
        if (c == ';') {
            if (!Trim(cur).empty()) values.push_back(ParamByName(Trim(cur))->GetValue());
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (values.size() == 1) return values[0];
    return VarArrayOf(values);
}

void TParams::SetParamValues(const String& ParamName, const Variant& Value)
{
    std::vector<String> names;
    String cur;
    for (char c : ParamName + ";") {
        if (c == ';') {
            if (!Trim(cur).empty()) names.push_back(Trim(cur));
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (names.size() == 1) {
        ParamByName(names[0])->SetValue(Value);
        return;
    }
    // Elements are counted from the array's own lower bound: with bounds 1 to 2 the first name
    // takes element 1. An unknown name raises after the names before it have been set.
    for (size_t k = 0; k < names.size(); ++k)
        ParamByName(names[k])->SetValue(Value.GetElement({VarArrayLowBound(Value, 1) + Integer(k)}));
}

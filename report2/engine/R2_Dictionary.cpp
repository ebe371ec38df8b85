// The report's dictionary, the process-wide variables and the data dictionary.
#include "report2/engine/R2_Dictionary.h"

#include "platform/core/Stream.h"
#include "platform/core/Strings.h"
#include "platform/core/Variant.h"
#include "platform/data/DataSet.h"
#include "platform/data/Fields.h"
#include "platform/rtti/TypInfo.h"
#include "report2/R2_utils.h"
#include "report2/engine/R2_Dataset.h"
#include "report2/engine/R2_Parser.h"
#include "report2/objects/R2_Common.h"

// LoadFromStream compares this whole text, so changing it makes dictionaries saved before
// unreadable.
const String R2DictionarySignature = "RerezeZorizez Dictionary File 30\x1A";

namespace {

constexpr Word DictionaryVersion = 53;

// Writes the count and then name and value pairs, values as text. The expression flag is not
// written: LoadList goes through SetVariable, which marks each entry as an expression.
void SaveList(TStream* Stream, const TR2Variables& List)
{
    StreamSaveInt(Stream, List.Count());
    for (Integer i = 0; i < List.Count(); ++i) {
        StreamSaveString(Stream, List.NameAt(i));
        StreamSaveString(Stream, VarToStr(List.ValueAt(i)));
    }
}

void LoadList(TStream* Stream, TR2Variables& List)
{
    const Integer count = StreamLoadInt(Stream);
    for (Integer i = 0; i < count; ++i) {
        // Read in its own statement because C++ leaves the order of argument evaluation open, and
        // the name stands before the value in the stream.
        const String name = StreamLoadString(Stream);
        List.SetVariable(name, StreamLoadString(Stream));
    }
}

}  // namespace

// Ignores case, as TR2Variables does when it looks up a name, so Total and TOTAL share one cache
// entry.
bool TR2Dictionary::NameLess::operator()(const String& a, const String& b) const { return AnsiCompareText(a, b) < 0; }

TR2Dictionary::TR2Dictionary(TR2CustomReport* Report)
    : report_(Report), variables_(std::make_unique<TR2Variables>()), fieldAliases_(std::make_unique<TR2Variables>())
{
}

// Defined here, where TR2Variables is a complete type; the header only declares it, and unique_ptr
// cannot destroy an incomplete type.
TR2Dictionary::~TR2Dictionary() = default;

void TR2Dictionary::Clear()
{
    variables_->Clear();
    fieldAliases_->Clear();
    ClearCache();
}

// The cache answers before variables and aliases are looked at, so a change to them reaches an
// already resolved name only after this call.
void TR2Dictionary::ClearCache() { cache_.clear(); }

void TR2Dictionary::AddCacheItem(const String& Name, TR2Dataset* DataSet, const String& DataField)
{
    cache_.insert_or_assign(Name, CacheItem{HandleOf(DataSet), DataField});
}

bool TR2Dictionary::CachedField(const String& Name, TR2Dataset*& DataSet, String& DataField)
{
    const auto cached = cache_.find(Name);
    if (cached == cache_.end())
        return false;
    auto* dataSet = static_cast<TR2Dataset*>(ObjectOf(cached->second.DataSet));
    if (!dataSet) {
        cache_.erase(cached);
        return false;
    }
    DataSet = dataSet;
    DataField = cached->second.DataField;
    return true;
}


bool TR2Dictionary::LoadFromStream(TStream* Stream)
{
    Clear();
    StreamLoadWord(Stream);   // the version: every version reads alike
    if (StreamLoadString(Stream) != R2DictionarySignature) {
        // What follows is no dictionary of this kind, and nothing tells where it ends: a
        // report writes its dictionary last, so the rest of the stream is passed over.
        Stream->SetPosition(Stream->GetSize());
        return false;
    }
    LoadList(Stream, *variables_);
    LoadList(Stream, *fieldAliases_);
    return true;
}

void TR2Dictionary::SaveToStream(TStream* Stream) const
{
    StreamSaveWord(Stream, DictionaryVersion);
    StreamSaveString(Stream, R2DictionarySignature);
    SaveList(Stream, *variables_);
    SaveList(Stream, *fieldAliases_);
}

bool TR2Dictionary::Resolve(const String& Name, const String& Candidate)
{
    TR2Dataset* dataSet = nullptr;
    String field;
    // A reference that gives no field name does not count as resolved. The cache key is the name
    // as asked, not the candidate, so the next lookup skips the alias work.
    if (!report_ || !report_->ResolveFieldReference(Candidate, dataSet, field) || field.empty())
        return false;
    AddCacheItem(Name, dataSet, field);
    return true;
}

bool TR2Dictionary::IsVariable(const String& Name)
{
    TR2Dataset* dataSet = nullptr;
    String field;
    if (CachedField(Name, dataSet, field))
        return true;
    const Integer index = variables_->IndexOf(Name);
    if (index >= 0) {
        // A variable that stands for a field reference is read from the dataset later on.
        const Variant value = variables_->ValueAt(index);
        // The dot is only a quick filter: a text such as 1.5 is tried too, and the outcome is
        // ignored because the name is a variable either way. When it does resolve, the cache makes
        // GetValue read the field instead of evaluating the text.
        if (!VarIsNull(value) && VarToStr(value).find('.') != String::npos)
            Resolve(Name, VarToStr(value));
        return true;
    }
    String candidate = Name, dataSetAlias, fieldAlias;
    SplitFieldName(Name, dataSetAlias, fieldAlias);
    // Turns aliases into real names. If the alias list holds Customers as Clients and
    // Customers."CompanyName" as Company, then Clients."Company" splits into Clients and Company,
    // these become Customers and CompanyName, and Customers."CompanyName" is what gets resolved. A
    // name without this form is tried as it is.
    if (!dataSetAlias.empty() || !fieldAlias.empty()) {
        const String dataSet = RealDataSetName(dataSetAlias);
        candidate = dataSet + ".\"" + RealFieldName(AnsiUpperCase(dataSet), fieldAlias) + "\"";
    }
    return Resolve(Name, candidate);
}

Variant TR2Dictionary::GetValue(const String& Name)
{
    Variant result = Null();
    TR2Dataset* dataSet = nullptr;
    String field;
    // Nothing is resolved in this method: a field reference is found here only after IsVariable
    // has cached it.
    if (CachedField(Name, dataSet, field)) {
        dataSet->FieldValue(field, result);
        return result;
    }
    const Integer index = variables_->IndexOf(Name);
    if (index >= 0) {
        result = variables_->ValueAt(index);
        // Only a non-empty text marked as an expression is evaluated; a value set with
        // SetStoredValue, or one held without a report, comes back as stored.
        if (report_ && variables_->IsExpressionAt(index) && VarIsStr(result) && !VarToStr(result).empty()) {
            report_->InDictionaryExpression = true;
            try {
                result = report_->GetParser()->EvaluateExpression(VarToStr(result));
            } catch (...) {
                // The flag must not stay set after a failed evaluation.
                report_->InDictionaryExpression = false;
                throw;
            }
            report_->InDictionaryExpression = false;
        }
        return result;
    }
    // The process-wide variables come first and hide a report variable of the same name. Values
    // found here are returned as stored, without evaluation.
    for (TR2Variables* variables : {R2GlobalVariables(), report_ ? report_->GetVariables() : nullptr})
        if (variables && variables->IndexOf(Name) >= 0)
            return variables->GetVariable(Name);
    return result;
}

String TR2Dictionary::RealDataSetName(const String& Alias) const
{
    // The list keeps real names as names and aliases as values, so the way back is a search
    // through the values; the first match wins.
    for (Integer i = 0; i < fieldAliases_->Count(); ++i)
        if (AnsiSameText(VarToStr(fieldAliases_->ValueAt(i)), Alias))
            return fieldAliases_->NameAt(i);
    return Alias;
}

String TR2Dictionary::RealFieldName(const String& DataSetUpper, const String& FieldAlias) const
{
    String field = FieldAlias;
    for (Integer i = 0; i < fieldAliases_->Count(); ++i) {
        const String name = fieldAliases_->NameAt(i);
        // DataSetUpper has to be upper case already, because starts_with compares exactly. Without
        // a match the alias itself comes back as the field name.
        if (AnsiSameText(VarToStr(fieldAliases_->ValueAt(i)), FieldAlias) &&
            AnsiUpperCase(name).starts_with(DataSetUpper)) {
            String dataSet;
            SplitFieldName(name, dataSet, field);
            break;
        }
    }
    return field;
}

void TR2Dictionary::SplitFieldName(const String& Text, String& DataSet, String& Field)
{
    // Untouched outputs are how IsVariable sees that a text lacks this form, so it passes empty
    // strings in.
    const size_t dot = Text.find(".\"");
    if (dot == String::npos)
        return;
    DataSet = Text.substr(0, dot);
    Field = StripDoubleQuotes(Text.substr(dot + 1));
}

// ---- the process-wide variables ------------------------------------------------------

namespace {

std::unique_ptr<TR2Variables>& GlobalVariables()
{
    static std::unique_ptr<TR2Variables> variables;
    return variables;
}

}  // namespace

TR2Variables* R2GlobalVariables()
{
    if (!GlobalVariables())
        GlobalVariables() = std::make_unique<TR2Variables>();
    return GlobalVariables().get();
}

// Pointers handed out before are dead after this; a later R2GlobalVariables call makes a new,
// empty list.
void FreeR2GlobalVariables() { GlobalVariables().reset(); }

// ---- the data dictionary -------------------------------------------------------------

void TR2FieldFieldNames::Assign(TPersistent* Source)
{
    auto* source = dynamic_cast<TR2FieldFieldNames*>(Source);
    if (!source) {
        TPersistent::Assign(Source);
        return;
    }
    tableName_ = source->tableName_;
    fieldName_ = source->fieldName_;
    fieldAlias_ = source->fieldAlias_;
    // Goes through the setter, not a plain copy, so that this object's own owner also hears when
    // the dataset is freed.
    SetDataSet(source->dataSet_);
}

void TR2FieldFieldNames::SetDataSet(TDataSet* Value)
{
    dataSet_ = Value;
    // This object is no component and cannot be notified itself, so its owner is;
    // TR2DataDictionary::Notification then clears the pointer.
    if (Value && owner_)
        Value->FreeNotification(owner_);
}

TR2DataDictionary::TR2DataDictionary(TComponent* AOwner)
    : TComponent(AOwner), fieldFieldNames_(std::make_unique<TR2FieldFieldNames>(this))
{
}

TR2DataDictionary::~TR2DataDictionary() = default;

void TR2DataDictionary::Notification(TComponent* AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == fieldFieldNames_->GetDataSet())
        fieldFieldNames_->SetDataSet(nullptr);
}

bool TR2DataDictionary::LookupFieldAlias(const String& TableName, const String& FieldAlias, String& FieldName)
{
    TDataSet* lookup = fieldFieldNames_->GetDataSet();
    if (!lookup)
        return false;
    // The getters give column names, by default "TableName;FieldAlias", and the values passed to
    // Locate must stand in the same order. Locate moves the dataset to the row it finds, and the
    // field name is read from there.
    const String keys = fieldFieldNames_->GetTableName() + ";" + fieldFieldNames_->GetFieldAlias();
    if (!lookup->Locate(keys, VarArrayOf({TableName, FieldAlias}), TLocateOptions{loCaseInsensitive}))
        return false;
    FieldName = lookup->FieldByName(fieldFieldNames_->GetFieldName())->GetAsString();
    return true;
}

void RegisterDictionaryClasses()
{
    plat::Published<TR2FieldFieldNames>()
        .Property("TableName", &TR2FieldFieldNames::GetTableName, &TR2FieldFieldNames::SetTableName)
        .Property("FieldName", &TR2FieldFieldNames::GetFieldName, &TR2FieldFieldNames::SetFieldName)
        .Property("FieldAlias", &TR2FieldFieldNames::GetFieldAlias, &TR2FieldFieldNames::SetFieldAlias)
        .Property("DataSet", &TR2FieldFieldNames::GetDataSet, &TR2FieldFieldNames::SetDataSet);
    plat::Published<TR2DataDictionary>().Property("FieldFieldNames", &TR2DataDictionary::GetFieldFieldNames,
                                                  &TR2DataDictionary::SetFieldFieldNames);
    RegisterClasses({TR2DataDictionary::StaticClass()});
}

void UnregisterDictionaryClasses() { UnRegisterClass(TR2DataDictionary::StaticClass()); }

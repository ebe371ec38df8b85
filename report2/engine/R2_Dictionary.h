// The report's dictionary: named expressions that report texts use as variables, the
// aliases under which datasets and fields are shown, and a cache of names already
// resolved to a dataset field. TR2DataDictionary maps field aliases back to field names
// through a lookup table in the user's database. The process-wide variables live here
// too: a report asks them after its dictionary.
#pragma once

#include "platform/rtti/Component.h"

#include <map>
#include <memory>

class TDataSet;
class TStream;
class TR2CustomReport;
class TR2Dataset;
class TR2Variables;
class Variant;

// The signature of a dictionary block (the text and the character 26).
extern const String R2DictionarySignature;

class TR2Dictionary : public TObject {
    TALO_CLASS(TR2Dictionary, TObject)
public:
    // Report evaluates the dictionary's expressions and resolves its field references;
    // without one, names resolve to nothing and expressions stay texts.
    explicit TR2Dictionary(TR2CustomReport* Report);
    ~TR2Dictionary() override;

    void Clear();
    void ClearCache();
    void AddCacheItem(const String& Name, TR2Dataset* DataSet, const String& DataField);

    // Clears the dictionary, then reads a dictionary block. A block with another
    // signature is not read: the dictionary stays empty, the stream is left at its end
    // and the answer is false, for the caller to report.
    bool LoadFromStream(TStream* Stream);
    void SaveToStream(TStream* Stream) const;

    // Whether Name is a dictionary variable or a field reference that resolves to a
    // dataset field (remembered in the cache from then on).
    bool IsVariable(const String& Name);
    // The dataset and field a name resolved to (IsVariable remembers them); false for a
    // name that resolved to none, or whose dataset has been freed since (forgotten then).
    bool CachedField(const String& Name, TR2Dataset*& DataSet, String& DataField);
    // The value of a dictionary name: a cached field's value, a variable's value (an
    // expression evaluated with the report's parser), else what the process-wide and the
    // report's variables hold; Null when none has it.
    Variant GetValue(const String& Name);
    // The dataset whose alias is Alias; Alias itself when none has it.
    String RealDataSetName(const String& Alias) const;
    // Splits Customers."First Name" into Customers and First Name; a text without a
    // "." followed by a double quote leaves both untouched.
    static void SplitFieldName(const String& Text, String& DataSet, String& Field);

    TR2Variables* GetVariables() const { return variables_.get(); }
    TR2Variables* GetFieldAliases() const { return fieldAliases_.get(); }

private:
    // The dataset by its handle: a dataset freed while its names are cached is found
    // gone, not read after it was freed.
    struct CacheItem {
        Cardinal DataSet;
        String DataField;
    };
    struct NameLess {
        bool operator()(const String& a, const String& b) const;
    };

    String RealFieldName(const String& DataSetUpper, const String& FieldAlias) const;
    bool Resolve(const String& Name, const String& Candidate);

    TR2CustomReport* report_;
    std::unique_ptr<TR2Variables> variables_;
    std::unique_ptr<TR2Variables> fieldAliases_;
    std::map<String, CacheItem, NameLess> cache_;
};

// The process-wide variables every report falls back to: made on first use, freed by
// the engine's shut-down.
TR2Variables* R2GlobalVariables();
void FreeR2GlobalVariables();

class TR2DataDictionary;

// The columns of the lookup dataset: table name, field name and field alias.
class TR2FieldFieldNames : public TPersistent {
    TALO_CLASS(TR2FieldFieldNames, TPersistent)
public:
    explicit TR2FieldFieldNames(TR2DataDictionary* Owner = nullptr) : owner_(Owner) {}

    void Assign(TPersistent* Source) override;

    const String& GetTableName() const { return tableName_; }
    void SetTableName(const String& Value) { tableName_ = Value; }
    const String& GetFieldName() const { return fieldName_; }
    void SetFieldName(const String& Value) { fieldName_ = Value; }
    const String& GetFieldAlias() const { return fieldAlias_; }
    void SetFieldAlias(const String& Value) { fieldAlias_ = Value; }
    TDataSet* GetDataSet() const { return dataSet_; }
    void SetDataSet(TDataSet* Value);

private:
    TR2DataDictionary* owner_;
    String tableName_ = "TableName";
    String fieldName_ = "FieldName";
    String fieldAlias_ = "FieldAlias";
    TDataSet* dataSet_ = nullptr;
};

class TR2DataDictionary : public TComponent {
    TALO_CLASS(TR2DataDictionary, TComponent)
public:
    explicit TR2DataDictionary(TComponent* AOwner);
    ~TR2DataDictionary() override;

    // The field name the lookup dataset gives for a table's field alias; false, and
    // FieldName untouched, when there is no lookup dataset or no such row.
    bool LookupFieldAlias(const String& TableName, const String& FieldAlias, String& FieldName);

    TR2FieldFieldNames* GetFieldFieldNames() const { return fieldFieldNames_.get(); }
    void SetFieldFieldNames(TR2FieldFieldNames* Value) { fieldFieldNames_->Assign(Value); }

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    std::unique_ptr<TR2FieldFieldNames> fieldFieldNames_;
};

// Publishes the dictionary classes (the engine's start-up) and withdraws them.
void RegisterDictionaryClasses();
void UnregisterDictionaryClasses();

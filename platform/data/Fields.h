// Fields: the columns of a dataset as objects that read and write the value of the
// dataset's active record, with the framework's conversions (AsString, AsInteger, ...),
// display and edit texts, validation and events; and the field definitions.
#pragma once

#include "platform/data/DataTypes.h"
#include "platform/rtti/Classes.h"
#include "platform/rtti/Component.h"

#include <memory>
#include <vector>

class TDataSet;
class TStream;
class TStrings;
class Variant;

TALO_ENUM(TFieldKind, fkData, fkCalculated, fkLookup, fkInternalCalc, fkAggregate);
TALO_ENUM(TBlobStreamMode, bmRead, bmWrite, bmReadWrite);
TALO_ENUM(TFieldAttribute, faHiddenCol, faReadonly, faRequired, faLink, faUnNamed, faFixed);
using TFieldAttributes = Set<TFieldAttribute>;

namespace plat {

class FilterExpression;

// The three texts of a value: AsString, the edit text (Text) and DisplayText.
enum class TextForm : uint8_t { Plain, Edit, Display };

// A raw value as a Variant of the kind the field type shows (Null for Null).
Variant DbToVariant(const DbValue& v, TFieldType type);
// A Variant as a raw value (Empty and Null give Null); arrays other than byte arrays
// raise EVariantTypeCastError.
DbValue VariantToDb(const Variant& v);

}  // namespace plat

// Blob sub-types, as the framework numbers them (the field types of blobs).
using TBlobType = TFieldType;

class TField;
using TFieldNotifyEvent = TEvent<void(TField* Sender)>;
using TFieldGetTextEvent = TEvent<void(TField* Sender, String& Text, bool DisplayText)>;
using TFieldSetTextEvent = TEvent<void(TField* Sender, const String& Text)>;

// ---- field definitions -----------------------------------------------------------------

class TFieldDefs;

class TFieldDef : public TPersistent {
    TALO_CLASS(TFieldDef, TPersistent)
public:
    TFieldDef() = default;
    TFieldDef(TFieldDefs* Owner, const String& Name, TFieldType DataType, Integer Size, bool Required,
              Integer FieldNo);

    const String& GetName() const { return name_; }
    void SetName(const String& v) { name_ = v; }
    TFieldType GetDataType() const { return dataType_; }
    void SetDataType(TFieldType v) { dataType_ = v; }
    Integer GetSize() const { return size_; }
    void SetSize(Integer v) { size_ = v; }
    Integer GetPrecision() const { return precision_; }
    void SetPrecision(Integer v) { precision_ = v; }
    bool GetRequired() const { return attributes_.Contains(faRequired); }
    void SetRequired(bool v) { v ? attributes_.Include(faRequired) : attributes_.Exclude(faRequired); }
    TFieldAttributes GetAttributes() const { return attributes_; }
    void SetAttributes(TFieldAttributes v) { attributes_ = v; }
    Integer GetFieldNo() const { return fieldNo_; }
    Integer GetIndex() const;
    TFieldDefs* GetCollection() const { return owner_; }
    // The class of the field a dataset creates for this definition.
    TClass GetFieldClass() const;
    // A new field of that class, owned by Owner, bound to the dataset.
    TField* CreateField(TComponent* Owner);
    void Assign(TPersistent* Source) override;

private:
    friend class TFieldDefs;
    TFieldDefs* owner_ = nullptr;
    String name_;
    TFieldType dataType_ = ftUnknown;
    Integer size_ = 0;
    Integer precision_ = 0;
    TFieldAttributes attributes_;
    Integer fieldNo_ = 0;
};

class TFieldDefs : public TPersistent {
    TALO_CLASS(TFieldDefs, TPersistent)
public:
    explicit TFieldDefs(TDataSet* DataSet = nullptr) : dataSet_(DataSet) {}
    ~TFieldDefs() override;

    TFieldDef* AddFieldDef();
    void Add(const String& Name, TFieldType DataType, Integer Size = 0, bool Required = false);
    void Clear();
    void Delete(Integer Index);
    Integer GetCount() const { return Integer(items_.size()); }
    Integer Count() const { return GetCount(); }
    TFieldDef* GetItem(Integer Index) const;
    TFieldDef* operator[](Integer Index) const { return GetItem(Index); }
    // Case-insensitive; Find raises "Field '%s' not found".
    Integer IndexOf(const String& Name) const;
    TFieldDef* Find(const String& Name) const;
    // Asks the dataset for its current definitions (without opening it for good).
    void Update();
    TDataSet* GetDataSet() const { return dataSet_; }
    void Assign(TPersistent* Source) override;
    bool GetUpdated() const { return updated_; }
    void SetUpdated(bool v) { updated_ = v; }

private:
    TDataSet* dataSet_;
    std::vector<std::unique_ptr<TFieldDef>> items_;
    bool updated_ = false;
};

// ---- fields ----------------------------------------------------------------------------

class TField : public TComponent {
    TALO_CLASS(TField, TComponent)
public:
    explicit TField(TComponent* AOwner);
    ~TField() override;

    TDataSet* GetDataSet() const { return dataSet_; }
    // Joins the dataset's field list (the dataset must be closed).
    void SetDataSet(TDataSet* Value);

    const String& GetFieldName() const { return fieldName_; }
    void SetFieldName(const String& Value);
    // The caption of grid columns: DisplayLabel, or the field name when it is empty.
    String GetDisplayLabel() const { return displayLabel_.empty() ? fieldName_ : displayLabel_; }
    void SetDisplayLabel(const String& Value);
    String GetDisplayName() const { return GetDisplayLabel(); }
    Integer GetDisplayWidth() const;
    void SetDisplayWidth(Integer Value);
    bool GetVisible() const { return visible_; }
    void SetVisible(bool Value);
    bool GetReadOnly() const { return readOnly_; }
    void SetReadOnly(bool Value) { readOnly_ = Value; }
    bool GetRequired() const { return required_; }
    void SetRequired(bool Value) { required_ = Value; }
    TAlignment GetAlignment() const { return alignment_; }
    void SetAlignment(TAlignment Value);
    Integer GetSize() const { return size_; }
    void SetSize(Integer Value);
    // Bytes a value takes in a record buffer of the framework.
    virtual Integer GetDataSize() const;
    TFieldType GetDataType() const { return dataType_; }
    // The field's number in the record (1-based); 0 for calculated and lookup fields.
    Integer GetFieldNo() const { return fieldNo_; }
    // Position in the dataset's field list.
    Integer GetIndex() const;
    void SetIndex(Integer Value);
    TFieldKind GetFieldKind() const { return fieldKind_; }
    void SetFieldKind(TFieldKind Value);
    bool GetCalculated() const { return fieldKind_ == fkCalculated || fieldKind_ == fkInternalCalc; }
    void SetCalculated(bool Value) { SetFieldKind(Value ? fkCalculated : fkData); }
    bool GetLookup() const { return fieldKind_ == fkLookup; }
    void SetLookup(bool Value) { SetFieldKind(Value ? fkLookup : fkData); }
    TDataSet* GetLookupDataSet() const { return lookupDataSet_; }
    void SetLookupDataSet(TDataSet* Value);
    const String& GetLookupKeyFields() const { return lookupKeyFields_; }
    void SetLookupKeyFields(const String& Value) { lookupKeyFields_ = Value; }
    const String& GetLookupResultField() const { return lookupResultField_; }
    void SetLookupResultField(const String& Value) { lookupResultField_ = Value; }
    const String& GetKeyFields() const { return keyFields_; }
    void SetKeyFields(const String& Value) { keyFields_ = Value; }
    const String& GetEditMask() const { return editMask_; }
    void SetEditMask(const String& Value) { editMask_ = Value; }
    bool GetTransliterate() const { return transliterate_; }
    void SetTransliterate(bool Value) { transliterate_ = Value; }
    bool GetIsBlob() const { return IsBlob(); }
    virtual bool IsBlob() const { return false; }
    // Whether a bound control can edit the field now.
    bool GetCanModify() const;

    // The texts: DisplayText for showing, Text for editing (OnGetText decides when set).
    String GetDisplayText() const;
    String GetText() const;
    void SetText(const String& Value);

    String GetAsString() const;
    void SetAsString(const String& Value);
    WideString GetAsWideString() const;
    void SetAsWideString(const WideString& Value);
    Integer GetAsInteger() const;
    void SetAsInteger(Integer Value);
    Int64 GetAsLargeInt() const;
    void SetAsLargeInt(Int64 Value);
    Double GetAsFloat() const;
    void SetAsFloat(Double Value);
    Currency GetAsCurrency() const;
    void SetAsCurrency(Currency Value);
    TDateTime GetAsDateTime() const;
    void SetAsDateTime(TDateTime Value);
    bool GetAsBoolean() const;
    void SetAsBoolean(bool Value);
    Variant GetAsVariant() const;
    void SetAsVariant(const Variant& Value);
    Variant GetValue() const;
    void SetValue(const Variant& Value);
    Variant GetOldValue() const;
    Variant GetNewValue() const;

    bool GetIsNull() const;
    bool IsNull() const { return GetIsNull(); }
    void Clear();
    // The raw value of the active record; false when it is Null.
    bool GetData(plat::DbValue& Value) const;
    // Stores a raw value (converted to the field's type) with validation and events.
    void SetData(const plat::DbValue& Value);

    void FocusControl();
    void Assign(TPersistent* Source) override;
    // Checks a value against the field's rules (used before storing).
    virtual void Validate(const plat::DbValue& Value);

    TFieldGetTextEvent OnGetText;
    TFieldSetTextEvent OnSetText;
    TFieldNotifyEvent OnValidate;
    TFieldNotifyEvent OnChange;

protected:
    friend class TDataSet;
    friend class TFieldDef;
    friend class plat::FilterExpression;
    void SetDataType(TFieldType Value) { dataType_ = Value; }
    // The text of a non-Null value in one of the three forms.
    virtual String FormatText(const plat::DbValue& v, plat::TextForm Form) const;
    // Reads text typed by the user into a raw value.
    virtual plat::DbValue ParseText(const String& Text) const;
    // Raises "Cannot access field '%s' as type %s" unless the field converts to what.
    virtual bool CanGet(plat::DbKind what) const;
    virtual bool CanSet(plat::DbKind what) const;
    [[noreturn]] void AccessError(const char* typeName) const;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    // Leaves the dataset before the others hear that the field goes: a control rebuilding
    // its columns then no longer finds it among the dataset's fields.
    void BeforeDestruction() override;
    // The value of the active record (Null without one), valid until the record changes.
    const plat::DbValue& Read() const;
    // The value slot in the dataset's records, or -1 when the field is not bound.
    Integer slot_ = -1;

private:
    void CheckCanModify() const;

    TDataSet* dataSet_ = nullptr;
    String fieldName_;
    String displayLabel_;
    Integer displayWidth_ = 0;
    bool visible_ = true;
    bool readOnly_ = false;
    bool required_ = false;
    TAlignment alignment_ = taLeftJustify;
    Integer size_ = 0;
    TFieldType dataType_ = ftUnknown;
    Integer fieldNo_ = 0;
    TFieldKind fieldKind_ = fkData;
    TDataSet* lookupDataSet_ = nullptr;
    String lookupKeyFields_;
    String lookupResultField_;
    String keyFields_;
    String editMask_;
    bool transliterate_ = true;
    bool validating_ = false;
};

class TStringField : public TField {
    TALO_CLASS(TStringField, TField)
public:
    explicit TStringField(TComponent* AOwner);
    Integer GetDataSize() const override { return GetSize() + 1; }
    bool GetFixedChar() const { return fixedChar_; }
    void SetFixedChar(bool v) { fixedChar_ = v; }
    void Validate(const plat::DbValue& Value) override;

protected:
    bool CanGet(plat::DbKind) const override { return true; }
    bool CanSet(plat::DbKind) const override { return true; }
    plat::DbValue ParseText(const String& Text) const override;
    // DisplayText shows the value through EditMask when one is set.
    String FormatText(const plat::DbValue& v, plat::TextForm Form) const override;

private:
    bool fixedChar_ = false;
};

class TWideStringField : public TStringField {
    TALO_CLASS(TWideStringField, TStringField)
public:
    explicit TWideStringField(TComponent* AOwner);
    Integer GetDataSize() const override { return (GetSize() + 1) * 2; }
};

class TGuidField : public TStringField {
    TALO_CLASS(TGuidField, TStringField)
public:
    explicit TGuidField(TComponent* AOwner);
};

// Numbers: DisplayFormat and EditFormat (FormatFloat masks) shape the texts.
class TNumericField : public TField {
    TALO_CLASS(TNumericField, TField)
public:
    explicit TNumericField(TComponent* AOwner);
    const String& GetDisplayFormat() const { return displayFormat_; }
    void SetDisplayFormat(const String& v);
    const String& GetEditFormat() const { return editFormat_; }
    void SetEditFormat(const String& v) { editFormat_ = v; }

protected:
    bool CanGet(plat::DbKind what) const override;
    bool CanSet(plat::DbKind what) const override;
    // Reads typed numbers; thousands separators (as a DisplayFormat shows them) are left out.
    plat::DbValue ParseText(const String& Text) const override;
    // The FormatFloat mask of a text: DisplayFormat for showing, EditFormat for editing
    // (DisplayFormat while it is empty), none for AsString.
    const String& TextFormat(plat::TextForm Form) const;

private:
    String displayFormat_;
    String editFormat_;
};

class TIntegerField : public TNumericField {
    TALO_CLASS(TIntegerField, TNumericField)
public:
    explicit TIntegerField(TComponent* AOwner);
    Int64 GetMinValue() const { return minValue_; }
    void SetMinValue(Int64 v) { minValue_ = v; }
    Int64 GetMaxValue() const { return maxValue_; }
    void SetMaxValue(Int64 v) { maxValue_ = v; }
    Integer GetDataSize() const override { return 4; }
    void Validate(const plat::DbValue& Value) override;

protected:
    String FormatText(const plat::DbValue& v, plat::TextForm Form) const override;
    // The range the storage allows (MinValue/MaxValue of 0 mean no further limit).
    Int64 lowest_ = INT32_MIN;
    Int64 highest_ = INT32_MAX;

private:
    Int64 minValue_ = 0;
    Int64 maxValue_ = 0;
};

class TSmallintField : public TIntegerField {
    TALO_CLASS(TSmallintField, TIntegerField)
public:
    explicit TSmallintField(TComponent* AOwner);
    Integer GetDataSize() const override { return 2; }
};

class TWordField : public TIntegerField {
    TALO_CLASS(TWordField, TIntegerField)
public:
    explicit TWordField(TComponent* AOwner);
    Integer GetDataSize() const override { return 2; }
};

class TAutoIncField : public TIntegerField {
    TALO_CLASS(TAutoIncField, TIntegerField)
public:
    explicit TAutoIncField(TComponent* AOwner);
};

class TLargeintField : public TIntegerField {
    TALO_CLASS(TLargeintField, TIntegerField)
public:
    explicit TLargeintField(TComponent* AOwner);
    Integer GetDataSize() const override { return 8; }
};

class TFloatField : public TNumericField {
    TALO_CLASS(TFloatField, TNumericField)
public:
    explicit TFloatField(TComponent* AOwner);
    // Money shown in the currency format when no DisplayFormat is set.
    bool GetCurrency() const { return currency_; }
    void SetCurrency(bool v);
    Integer GetPrecision() const { return precision_; }
    void SetPrecision(Integer v);
    Double GetMinValue() const { return minValue_; }
    void SetMinValue(Double v) { minValue_ = v; }
    Double GetMaxValue() const { return maxValue_; }
    void SetMaxValue(Double v) { maxValue_ = v; }
    Integer GetDataSize() const override { return 8; }
    void Validate(const plat::DbValue& Value) override;

protected:
    String FormatText(const plat::DbValue& v, plat::TextForm Form) const override;

private:
    bool currency_ = false;
    Integer precision_ = 15;
    Double minValue_ = 0;
    Double maxValue_ = 0;
};

class TCurrencyField : public TFloatField {
    TALO_CLASS(TCurrencyField, TFloatField)
public:
    explicit TCurrencyField(TComponent* AOwner);
};

class TBCDField : public TNumericField {
    TALO_CLASS(TBCDField, TNumericField)
public:
    explicit TBCDField(TComponent* AOwner);
    bool GetCurrency() const { return currency_; }
    void SetCurrency(bool v);
    Integer GetPrecision() const { return precision_; }
    void SetPrecision(Integer v) { precision_ = v; }
    Integer GetDataSize() const override { return 34; }

protected:
    String FormatText(const plat::DbValue& v, plat::TextForm Form) const override;

private:
    bool currency_ = false;
    Integer precision_ = 18;
};

class TFMTBCDField : public TBCDField {
    TALO_CLASS(TFMTBCDField, TBCDField)
public:
    explicit TFMTBCDField(TComponent* AOwner);
};

class TBooleanField : public TField {
    TALO_CLASS(TBooleanField, TField)
public:
    explicit TBooleanField(TComponent* AOwner);
    // "True;False" style: the texts of true and false ("Yes;" allowed).
    const String& GetDisplayValues() const { return displayValues_; }
    void SetDisplayValues(const String& v);
    Integer GetDataSize() const override { return 2; }

protected:
    String FormatText(const plat::DbValue& v, plat::TextForm Form) const override;
    plat::DbValue ParseText(const String& Text) const override;
    bool CanGet(plat::DbKind what) const override;
    bool CanSet(plat::DbKind what) const override;

private:
    String displayValues_;
    String trueText_ = "True";
    String falseText_ = "False";
};

class TDateTimeField : public TField {
    TALO_CLASS(TDateTimeField, TField)
public:
    explicit TDateTimeField(TComponent* AOwner);
    const String& GetDisplayFormat() const { return displayFormat_; }
    void SetDisplayFormat(const String& v);
    Integer GetDataSize() const override { return 8; }

protected:
    String FormatText(const plat::DbValue& v, plat::TextForm Form) const override;
    plat::DbValue ParseText(const String& Text) const override;
    bool CanGet(plat::DbKind what) const override;
    bool CanSet(plat::DbKind what) const override;

private:
    String displayFormat_;
};

class TDateField : public TDateTimeField {
    TALO_CLASS(TDateField, TDateTimeField)
public:
    explicit TDateField(TComponent* AOwner);
    Integer GetDataSize() const override { return 4; }
};

class TTimeField : public TDateTimeField {
    TALO_CLASS(TTimeField, TDateTimeField)
public:
    explicit TTimeField(TComponent* AOwner);
    Integer GetDataSize() const override { return 4; }
};

class TSQLTimeStampField : public TDateTimeField {
    TALO_CLASS(TSQLTimeStampField, TDateTimeField)
public:
    explicit TSQLTimeStampField(TComponent* AOwner);
    Integer GetDataSize() const override { return 16; }
};

class TBinaryField : public TField {
    TALO_CLASS(TBinaryField, TField)
public:
    explicit TBinaryField(TComponent* AOwner);

protected:
    bool CanGet(plat::DbKind what) const override;
    bool CanSet(plat::DbKind what) const override;
    String FormatText(const plat::DbValue& v, plat::TextForm Form) const override;
};

class TBytesField : public TBinaryField {
    TALO_CLASS(TBytesField, TBinaryField)
public:
    explicit TBytesField(TComponent* AOwner);
    Integer GetDataSize() const override { return GetSize(); }
};

class TVarBytesField : public TBytesField {
    TALO_CLASS(TVarBytesField, TBytesField)
public:
    explicit TVarBytesField(TComponent* AOwner);
    Integer GetDataSize() const override { return GetSize() + 2; }
};

class TBlobField : public TField {
    TALO_CLASS(TBlobField, TField)
public:
    explicit TBlobField(TComponent* AOwner);
    bool IsBlob() const override { return true; }
    Integer GetDataSize() const override { return 0; }
    TBlobType GetBlobType() const { return GetDataType(); }
    void SetBlobType(TBlobType v);
    // The size of the value in bytes.
    Integer GetBlobSize() const;
    bool GetModified() const { return modified_; }
    void SetModified(bool v) { modified_ = v; }

    void LoadFromStream(TStream* Stream);
    void SaveToStream(TStream* Stream) const;
    void LoadFromFile(const String& FileName);
    void SaveToFile(const String& FileName) const;
    // Text lines (memo) or, through the registered converter, pictures and other
    // persistent objects; another blob field copies its value.
    void Assign(TPersistent* Source) override;
    void Assign(TStrings* Source);
    void AssignTo(TPersistent* Dest) override;

protected:
    bool CanGet(plat::DbKind what) const override;
    bool CanSet(plat::DbKind what) const override;
    String FormatText(const plat::DbValue& v, plat::TextForm Form) const override;

private:
    bool modified_ = false;
};

class TMemoField : public TBlobField {
    TALO_CLASS(TMemoField, TBlobField)
public:
    explicit TMemoField(TComponent* AOwner);
};

class TGraphicField : public TBlobField {
    TALO_CLASS(TGraphicField, TBlobField)
public:
    explicit TGraphicField(TComponent* AOwner);
};

// Objects that are not fields or strings (pictures) are written into a blob field, and
// read from one, by converters their own library registers: a converter answers false
// when it does not know the object.
using TBlobAssignProc = bool (*)(TPersistent* Source, TStream* Dest);
using TBlobAssignToProc = bool (*)(TStream* Source, TPersistent* Dest);
void RegisterBlobConverter(TBlobAssignProc assign, TBlobAssignToProc assignTo);

// The field class of a data type (TStringField for ftString, ...).
TClass DefaultFieldClass(TFieldType type);

// The dataset's list of fields.
class TFields : public TObject {
public:
    explicit TFields(TDataSet* DataSet) : dataSet_(DataSet) {}
    Integer GetCount() const { return Integer(list_.size()); }
    Integer Count() const { return GetCount(); }
    TField* GetField(Integer Index) const;
    TField* operator[](Integer Index) const { return GetField(Index); }
    TField* FindField(const String& Name) const;
    TField* FieldByName(const String& Name) const;
    TField* FieldByNumber(Integer FieldNo) const;
    Integer IndexOf(const TField* Field) const;
    void GetFieldNames(TStrings* List) const;
    TDataSet* GetDataSet() const { return dataSet_; }
    const std::vector<TField*>& List() const { return list_; }

private:
    friend class TDataSet;
    friend class TField;
    TDataSet* dataSet_;
    std::vector<TField*> list_;
};

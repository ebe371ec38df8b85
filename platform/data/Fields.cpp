/*
 * Gives typed, formatted and validated access to the values of a dataset's current row, and builds
 * fields from their definitions. Reads start at TField::Read, which finds the value by the field's
 * slot, and go on through a Db conversion or the virtual FormatText. Writes go through ParseText
 * or a DbValue wrapper into TField::SetData, which coerces, validates, stores and then announces
 * the change. Subclasses vary this by overriding FormatText, ParseText, Validate, CanGet and
 * CanSet. Name, size and kind are refused on an open dataset, so they must be set before it opens.
 */
#include "platform/data/Fields.h"

#include "platform/core/CodePage.h"
#include "platform/core/DateTime.h"
#include "platform/core/Format.h"
#include "platform/core/FormatSettings.h"
#include "platform/core/MaskUtils.h"
#include "platform/core/Stream.h"
#include "platform/core/StringList.h"
#include "platform/core/Strings.h"
#include "platform/core/Variant.h"
#include "platform/data/DataSet.h"

#include <algorithm>

using plat::DbKind;
using plat::DbValue;
using plat::TextForm;

namespace plat {

// The field type matters only for integers: a large integer field gives an Int64 even for 5, so
// its Variant type does not change from row to row. Other integers become Integer while they fit
// 32 bits and Int64 beyond that.
Variant DbToVariant(const DbValue& v, TFieldType type)
{
    switch (v.Kind()) {
    case DbKind::Null: return Null();
    case DbKind::Bool: return Variant(v.IntValue() != 0);
    case DbKind::Int:
        if (type == ftLargeint || v.IntValue() < INT32_MIN || v.IntValue() > INT32_MAX) return Variant(Int64(v.IntValue()));
        return Variant(Integer(v.IntValue()));
    case DbKind::Float: return Variant(v.FloatValue());
    case DbKind::Curr: return Variant(Currency::FromScaled(v.IntValue()));
    case DbKind::Date: return VarFromDateTime(v.FloatValue());
    case DbKind::Str: return Variant(String(v.TextValue()));
    case DbKind::WStr: return Variant(WideString(v.WideValue()));
    case DbKind::Bytes: {
        const std::string_view bytes = v.TextValue();
        // An empty value still gives a byte array, with bounds 0 to -1, so it stays distinct from
        // Null.
        if (bytes.empty()) return VarArrayCreate({0, -1}, varByte);
        Variant a = VarArrayCreate({0, Integer(bytes.size()) - 1}, varByte);
        for (size_t k = 0; k < bytes.size(); ++k) a.PutElement({Integer(k)}, Variant(Byte(bytes[k])));
        return a;
    }
    }
    return Null();
}

// Chooses the DbValue kind from the Variant's type alone. Fitting the result to a field's type is
// left to the DbCoerce call in TField::SetData.
DbValue VariantToDb(const Variant& v)
{
    const TVarType t = VarType(v);
    if (t & varArray) {
        if ((t & varTypeMask) != varByte && VarArrayDimCount(v) != 1)
            throw EVariantTypeCastError();
        String bytes;
        // Walks the array's own bounds, since a byte array in a Variant need not start at 0.
        for (Integer k = VarArrayLowBound(v, 1); k <= VarArrayHighBound(v, 1); ++k)
            bytes += char(Byte(v.GetElement({k}).AsInteger()));
        return DbValue::Bytes(bytes);
    }
    switch (t) {
    case varEmpty:
    case varNull: return DbValue::Null();
    case varBoolean: return DbValue::Bool(v.AsBoolean());
    case varSmallint: case varInteger: case varShortInt: case varByte: case varWord:
    case varLongWord: case varInt64:
        return DbValue::Int(v.AsInt64());
    case varSingle: case varDouble: return DbValue::Float(v.AsDouble());
    case varCurrency: return DbValue::Curr(v.AsCurrency());
    case varDate: return DbValue::Date(v.AsDate());
    case varOleStr: return DbValue::WStr(v.AsWideString());
    // Any type not named above is taken as its text.
    default: return DbValue::Str(v.AsString());
    }
}

}  // namespace plat

namespace {

// Both converters are shared by every blob field and stay null until RegisterBlobConverter is
// called, so TBlobField tests them before each use.
TBlobAssignProc g_blobAssign = nullptr;
TBlobAssignToProc g_blobAssignTo = nullptr;

// Cuts text to at most size bytes without splitting a double-byte character.
String CutToSize(const String& s, Integer size)
{
    // A size of 0 or less means no limit. Past this line the text is longer than size, so s[k] in
    // the loop stays in range.
    if (size <= 0 || Integer(s.size()) <= size) return s;
    size_t k = 0;
    while (k < size_t(size)) {
        const size_t step = IsDBCSLeadByte(Byte(s[k])) && k + 1 < s.size() ? 2 : 1;
        // With size 2 and a one-byte character followed by a double-byte one, k is 1 and the next
        // step would reach 3, so only the first byte is kept.
        if (k + step > size_t(size)) break;
        k += step;
    }
    return s.substr(0, k);
}

}  // namespace

void RegisterBlobConverter(TBlobAssignProc assign, TBlobAssignToProc assignTo)
{
    g_blobAssign = assign;
    g_blobAssignTo = assignTo;
}

// ---- field definitions -----------------------------------------------------------------

TFieldDef::TFieldDef(TFieldDefs* Owner, const String& Name, TFieldType DataType, Integer Size,
                     bool Required, Integer FieldNo)
    : owner_(Owner), name_(Name), dataType_(DataType), size_(Size), fieldNo_(FieldNo)
{
    SetRequired(Required);
}

// Finds the definition by identity, not by name, and gives -1 when it has no owner or the owner
// does not hold it.
Integer TFieldDef::GetIndex() const
{
    if (!owner_) return -1;
    for (Integer k = 0; k < owner_->GetCount(); ++k)
        if (owner_->GetItem(k) == this) return k;
    return -1;
}

TClass TFieldDef::GetFieldClass() const
{
    return DefaultFieldClass(dataType_);
}

// Makes the field through its class's factory, copies the definition onto it and attaches it to
// the owner's dataset last, when the field is complete. Owner becomes the component owner; the
// dataset comes from the definition list and may be absent.
TField* TFieldDef::CreateField(TComponent* Owner)
{
    TClass cls = GetFieldClass();
    if (!cls) DatabaseError(Format("Field '%s' is of an unknown type", {name_}));
    TObject* obj = cls->Factory(Owner);
    TField* f = dynamic_cast<TField*>(obj);
    if (!f) {
        delete obj;
        DatabaseError(Format("Field '%s' is of an unknown type", {name_}));
    }
    f->SetFieldName(name_);
    // Only these types take their size from the definition here. Others keep the size their
    // constructor set, except BCD fields, handled below.
    if (dataType_ == ftString || dataType_ == ftWideString || dataType_ == ftFixedChar ||
        dataType_ == ftBytes || dataType_ == ftVarBytes || dataType_ == ftGuid)
        f->SetSize(size_);
    // One class serves several types, such as TStringField for ftString and ftFixedChar, so the
    // type set by the constructor has to be replaced with the exact one.
    f->SetDataType(dataType_);
    f->SetRequired(GetRequired());
    f->SetReadOnly(attributes_.Contains(faReadonly));
    if (auto* bcd = dynamic_cast<TBCDField*>(f)) {
        if (precision_ > 0) bcd->SetPrecision(precision_);
        // For BCD fields the size is the number of decimal places, so 0 is meaningful and replaces
        // the constructor's 4. A precision of 0 means unset and leaves the field's own.
        bcd->SetSize(size_);
    }
    if (auto* sf = dynamic_cast<TStringField*>(f)) sf->SetFixedChar(dataType_ == ftFixedChar || attributes_.Contains(faFixed));
    if (owner_ && owner_->GetDataSet()) f->SetDataSet(owner_->GetDataSet());
    return f;
}

// Copies neither the owner nor the field number, because both belong to the list the definition
// sits in.
void TFieldDef::Assign(TPersistent* Source)
{
    if (auto* d = dynamic_cast<TFieldDef*>(Source)) {
        name_ = d->name_;
        dataType_ = d->dataType_;
        size_ = d->size_;
        precision_ = d->precision_;
        attributes_ = d->attributes_;
        return;
    }
    TPersistent::Assign(Source);
}

TFieldDefs::~TFieldDefs() = default;

TFieldDef* TFieldDefs::AddFieldDef()
{
    // GetCount() is read before the item is added, so the number is its 1-based position. The list
    // owns the definition; the returned pointer survives later additions but not Clear or Delete
    // of that item.
    items_.push_back(std::make_unique<TFieldDef>(this, String(), ftUnknown, 0, false, GetCount() + 1));
    return items_.back().get();
}

// All checks come before the list is touched, so a refused definition leaves it as it was. A text
// size of 0 is accepted; SetData then cuts nothing.
void TFieldDefs::Add(const String& Name, TFieldType DataType, Integer Size, bool Required)
{
    if (Name.empty()) DatabaseError("Field name missing");
    if (IndexOf(Name) >= 0) DatabaseError(Format("Duplicate field name '%s'", {Name}));
    if ((DataType == ftString || DataType == ftWideString || DataType == ftFixedChar) && Size < 0)
        DatabaseError(Format("Invalid field size for '%s'", {Name}));
    items_.push_back(std::make_unique<TFieldDef>(this, Name, DataType, Size, Required, GetCount() + 1));
}

void TFieldDefs::Clear()
{
    items_.clear();
}

void TFieldDefs::Delete(Integer Index)
{
    // Called for its range check alone, which raises EListError before anything is erased.
    GetItem(Index);
    items_.erase(items_.begin() + Index);
}

TFieldDef* TFieldDefs::GetItem(Integer Index) const
{
    if (Index < 0 || Index >= GetCount()) throw EListError(Format("List index out of bounds (%d)", {Index}));
    return items_[size_t(Index)].get();
}

// Names are compared without regard to case, so Add treats "Name" and "NAME" as duplicates.
Integer TFieldDefs::IndexOf(const String& Name) const
{
    for (size_t k = 0; k < items_.size(); ++k)
        if (AnsiSameText(items_[k]->GetName(), Name)) return Integer(k);
    return -1;
}

TFieldDef* TFieldDefs::Find(const String& Name) const
{
    const Integer k = IndexOf(Name);
    if (k < 0) DatabaseError(Format("Field '%s' not found", {Name}));
    return items_[size_t(k)].get();
}

// Asks the dataset for fresh definitions only while it is closed. The list counts as updated
// afterwards even if it was open or there is no dataset.
void TFieldDefs::Update()
{
    if (dataSet_ && !dataSet_->GetActive()) dataSet_->InternalInitFieldDefs();
    updated_ = true;
}

void TFieldDefs::Assign(TPersistent* Source)
{
    if (auto* d = dynamic_cast<TFieldDefs*>(Source)) {
        Clear();
        for (const auto& item : d->items_) {
            TFieldDef* n = AddFieldDef();
            n->Assign(item.get());
            // Numbers follow the position in this list rather than the source item's own number.
            n->fieldNo_ = GetCount();
        }
        return;
    }
    TPersistent::Assign(Source);
}

// ---- TField ----------------------------------------------------------------------------

// Data-aware controls on the owner rebuild their columns when a field is inserted: they
// are told once the new component is a field.
TField::TField(TComponent* AOwner) : TComponent(AOwner) { AnnounceInsertion(); }

TField::~TField()
{
    // Detaches a field that is still attached at this point. The derived parts are already gone,
    // so virtual calls made on the field from here reach TField's versions.
    if (dataSet_) dataSet_->RemoveField(this);
}

void TField::BeforeDestruction()
{
    if (dataSet_) dataSet_->RemoveField(this);
    TComponent::BeforeDestruction();
}

// Both the old and the new dataset are checked for being closed before either is changed, so a
// refusal leaves the field where it was. The field lists are kept by the datasets' own RemoveField
// and AddField.
void TField::SetDataSet(TDataSet* Value)
{
    if (Value == dataSet_) return;
    if (dataSet_) {
        dataSet_->CheckInactive();
    }
    if (Value) Value->CheckInactive();
    if (dataSet_) dataSet_->RemoveField(this);
    if (Value) Value->AddField(this);
}

void TField::SetFieldName(const String& Value)
{
    if (dataSet_ && dataSet_->GetActive()) DatabaseError("Cannot perform this operation on an open dataset");
    fieldName_ = Value;
}

void TField::SetDisplayLabel(const String& Value)
{
    // A label equal to the field name is kept as an empty string instead of a second copy of the
    // name.
    displayLabel_ = Value == fieldName_ ? String() : Value;
    if (dataSet_ && dataSet_->GetActive()) dataSet_->DataEvent(deLayoutChange);
}

Integer TField::GetDisplayWidth() const
{
    // Only a positive width overrides the type's default, so setting 0 brings the default back.
    if (displayWidth_ > 0) return displayWidth_;
    switch (dataType_) {
    case ftString: case ftWideString: case ftFixedChar: case ftGuid: return size_ > 0 ? size_ : 1;
    case ftSmallint: return 6;
    case ftWord: return 5;
    case ftLargeint: return 15;
    case ftBoolean: return 5;
    case ftDate: return 10;
    case ftTime: return 10;
    case ftDateTime: case ftTimeStamp: return 18;
    // Two characters for each byte: a size of 16 gives 32, and a size of 0 falls back to 10.
    case ftBytes: case ftVarBytes: return size_ * 2 > 0 ? size_ * 2 : 10;
    default: return 10;
    }
}

void TField::SetDisplayWidth(Integer Value)
{
    displayWidth_ = Value;
    if (dataSet_ && dataSet_->GetActive()) dataSet_->DataEvent(deLayoutChange);
}

void TField::SetVisible(bool Value)
{
    // Setting the same value again returns early, so attached controls are not told to rebuild
    // their layout for nothing.
    if (visible_ == Value) return;
    visible_ = Value;
    if (dataSet_ && dataSet_->GetActive()) dataSet_->DataEvent(deLayoutChange);
}

void TField::SetAlignment(TAlignment Value)
{
    if (alignment_ == Value) return;
    alignment_ = Value;
    if (dataSet_ && dataSet_->GetActive()) dataSet_->DataEvent(deLayoutChange);
}

void TField::SetSize(Integer Value)
{
    if (dataSet_ && dataSet_->GetActive()) DatabaseError("Cannot perform this operation on an open dataset");
    size_ = Value;
}

Integer TField::GetDataSize() const
{
    return 0;
}

Integer TField::GetIndex() const
{
    return dataSet_ ? dataSet_->fields_->IndexOf(this) : -1;
}

// Moves the field within its dataset's list; the index is the place it has afterwards. In A B C D,
// moving B to 3 removes it and inserts it behind D, giving A C D B. Without a dataset the call
// does nothing.
void TField::SetIndex(Integer Value)
{
    if (!dataSet_) return;
    auto& list = dataSet_->fields_->list_;
    const Integer cur = GetIndex();
    // Out-of-range positions go to the nearest end. The field is itself in the list, so the upper
    // bound is at least 0, and it is still a valid insertion point once the field has been erased.
    Value = std::clamp(Value, 0, Integer(list.size()) - 1);
    if (cur == Value) return;
    list.erase(list.begin() + cur);
    list.insert(list.begin() + Value, this);
    if (dataSet_->GetActive()) dataSet_->DataEvent(deLayoutChange);
}

void TField::SetFieldKind(TFieldKind Value)
{
    if (dataSet_ && dataSet_->GetActive()) DatabaseError("Cannot perform this operation on an open dataset");
    fieldKind_ = Value;
}

// Keeps a free notification registered with exactly the dataset pointed to, so that Notification
// can drop the pointer when that dataset is destroyed. The field's own dataset is refused as its
// lookup source.
void TField::SetLookupDataSet(TDataSet* Value)
{
    if (Value == lookupDataSet_) return;
    if (Value && Value == dataSet_) DatabaseError("Circular datalinks are not allowed");
    if (lookupDataSet_) lookupDataSet_->RemoveFreeNotification(this);
    lookupDataSet_ = Value;
    if (Value) Value->FreeNotification(this);
}

void TField::Notification(TComponent* AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    // Clears the pointer to a lookup dataset that is going away, which would otherwise dangle.
    if (Operation == opRemove && AComponent == lookupDataSet_) lookupDataSet_ = nullptr;
}

// Tells whether the field could be edited at all; the dataset's present state is not considered
// here but in CheckCanModify.
bool TField::GetCanModify() const
{
    return !readOnly_ && fieldKind_ == fkData && dataSet_ && dataSet_->GetCanModify();
}

// The source of all the getters. An unbound field, a dataset without an active row and a slot
// beyond the row all read as Null, so callers need no checks of their own. The reference points
// into the dataset's row or at the shared null, so copy the value if it must outlive a write, as
// SetData does.
const DbValue& TField::Read() const
{
    static constinit const DbValue null;
    if (!dataSet_ || slot_ < 0) return null;
    const plat::DbRow* row = dataSet_->ActiveValues();
    if (!row || size_t(slot_) >= row->size()) return null;
    return (*row)[size_t(slot_)];
}

bool TField::GetIsNull() const
{
    return Read().IsNull();
}

// Value is overwritten in either case: when the answer is false it holds Null.
bool TField::GetData(DbValue& Value) const
{
    Value = Read();
    return !Value.IsNull();
}

String TField::FormatText(const DbValue& v, TextForm) const
{
    return plat::DbToStr(v);
}

DbValue TField::ParseText(const String& Text) const
{
    return DbValue::Str(Text);
}

// Text can be had from any field; apart from that, the base class allows only the kind its type is
// stored as. Calling GetAsInteger on a plain string field therefore raises an error. Numeric, date
// and blob fields widen this in their overrides.
bool TField::CanGet(DbKind what) const
{
    return what == DbKind::Str || what == plat::KindOfFieldType(dataType_);
}

bool TField::CanSet(DbKind what) const
{
    return CanGet(what);
}

void TField::AccessError(const char* typeName) const
{
    DatabaseError(Format("Cannot access field '%s' as type %s", {GetDisplayName(), String(typeName)}));
}

String TField::GetDisplayText() const
{
    String text;
    // A handler replaces the formatting altogether. It starts from an empty text and is called for
    // Null values too.
    if (OnGetText) {
        OnGetText(const_cast<TField*>(this), text, true);
        return text;
    }
    const DbValue& v = Read();
    // Null shows as an empty text, except in blob fields, whose FormatText has a placeholder for
    // it.
    return v.IsNull() && !IsBlob() ? String() : FormatText(v, TextForm::Display);
}

String TField::GetText() const
{
    String text;
    if (OnGetText) {
        OnGetText(const_cast<TField*>(this), text, false);
        return text;
    }
    const DbValue& v = Read();
    return v.IsNull() && !IsBlob() ? String() : FormatText(v, TextForm::Edit);
}

// With a handler set, nothing is stored here: the handler has to set the value itself.
void TField::SetText(const String& Value)
{
    if (OnSetText) OnSetText(this, Value);
    else SetAsString(Value);
}

// Uses the plain form, so display formats, edit masks and OnGetText have no effect on the result.
String TField::GetAsString() const
{
    const DbValue& v = Read();
    if (v.IsNull()) return String();
    return FormatText(v, TextForm::Plain);
}

void TField::SetAsString(const String& Value)
{
    if (!CanSet(DbKind::Str)) AccessError("String");
    SetData(ParseText(Value));
}

WideString TField::GetAsWideString() const
{
    const DbValue& v = Read();
    // Wide values are returned directly, because a detour through ANSI text would lose characters
    // outside the code page.
    if (v.Kind() == DbKind::WStr) return WideString(v.WideValue());
    return AnsiToWide(GetAsString());
}

void TField::SetAsWideString(const WideString& Value)
{
    // Wide fields take the text as it is, without the CanSet check or ParseText; other fields get
    // it as ANSI text through SetAsString.
    if (plat::KindOfFieldType(dataType_) == DbKind::WStr) SetData(DbValue::WStr(Value));
    else SetAsString(WideToAnsi(Value));
}

Integer TField::GetAsInteger() const
{
    if (!CanGet(DbKind::Int)) AccessError("Integer");
    const Int64 n = plat::DbToInt(Read());
    // A large integer field can hold 5000000000, which does not fit an Integer; it raises
    // ERangeError instead of being truncated. GetAsLargeInt returns such a value.
    if (n < INT32_MIN || n > INT32_MAX)
        throw ERangeError(Format("Value of field '%s' is out of the integer range", {GetDisplayName()}));
    return Integer(n);
}

// The typed setters share one pattern: refuse a kind the field does not accept, wrap the value in
// a DbValue of the caller's kind, and let SetData convert it to the field's type.
void TField::SetAsInteger(Integer Value)
{
    if (!CanSet(DbKind::Int)) AccessError("Integer");
    SetData(DbValue::Int(Value));
}

Int64 TField::GetAsLargeInt() const
{
    if (!CanGet(DbKind::Int)) AccessError("LargeInt");
    return plat::DbToInt(Read());
}

void TField::SetAsLargeInt(Int64 Value)
{
    if (!CanSet(DbKind::Int)) AccessError("LargeInt");
    SetData(DbValue::Int(Value));
}

Double TField::GetAsFloat() const
{
    if (!CanGet(DbKind::Float)) AccessError("Float");
    return plat::DbToFloat(Read());
}

void TField::SetAsFloat(Double Value)
{
    if (!CanSet(DbKind::Float)) AccessError("Float");
    SetData(DbValue::Float(Value));
}

Currency TField::GetAsCurrency() const
{
    if (!CanGet(DbKind::Curr)) AccessError("Currency");
    const DbValue& v = Read();
    // Null reads as zero currency; use GetIsNull to tell it from a stored 0.
    return v.IsNull() ? Currency() : plat::DbToCurr(v);
}

void TField::SetAsCurrency(Currency Value)
{
    if (!CanSet(DbKind::Curr)) AccessError("Currency");
    SetData(DbValue::Curr(Value));
}

TDateTime TField::GetAsDateTime() const
{
    if (!CanGet(DbKind::Date)) AccessError("DateTime");
    return plat::DbToDate(Read());
}

void TField::SetAsDateTime(TDateTime Value)
{
    if (!CanSet(DbKind::Date)) AccessError("DateTime");
    SetData(DbValue::Date(Value));
}

bool TField::GetAsBoolean() const
{
    if (!CanGet(DbKind::Bool)) AccessError("Boolean");
    const DbValue& v = Read();
    // Looks at the kind of the stored value, not the field's type. Only the first character
    // counts, so "Tuesday" reads as True, while "0" and an empty text read as False.
    if (v.Kind() == DbKind::Str || v.Kind() == DbKind::WStr) {
        // Text is true when it starts like "True", "Yes" or "1".
        const String s = plat::DbToStr(v);
        return !s.empty() && String("TtYy1").find(s[0]) != String::npos;
    }
    return plat::DbToBool(v);
}

void TField::SetAsBoolean(bool Value)
{
    if (!CanSet(DbKind::Bool)) AccessError("Boolean");
    SetData(DbValue::Bool(Value));
}

Variant TField::GetAsVariant() const
{
    return plat::DbToVariant(Read(), dataType_);
}

void TField::SetAsVariant(const Variant& Value)
{
    const TVarType t = VarType(Value);
    if (t == varEmpty || t == varNull) {
        Clear();
        return;
    }
    // Text goes through the field's own reading of text ('' clears a number).
    if (t == varString || t == varOleStr) {
        if (plat::KindOfFieldType(dataType_) == DbKind::WStr) SetData(DbValue::WStr(Value.AsWideString()));
        else SetAsString(Value.AsString());
        return;
    }
    // Other values skip the CanSet check of the typed setters and depend on DbCoerce in SetData.
    SetData(plat::VariantToDb(Value));
}

Variant TField::GetValue() const
{
    return GetAsVariant();
}

void TField::SetValue(const Variant& Value)
{
    SetAsVariant(Value);
}

Variant TField::GetNewValue() const
{
    return GetValue();
}

// Comes from the dataset's OldFieldData instead of the active row; without a dataset the answer is
// Null.
Variant TField::GetOldValue() const
{
    if (!dataSet_) return Null();
    return plat::DbToVariant(dataSet_->OldFieldData(this), dataType_);
}

void TField::Clear()
{
    SetData(DbValue::Null());
}

// Raises unless the field may be written in the dataset's present state. While fields are being
// calculated, only non-data fields may be written and the read-only flag is ignored. In other
// states it is the reverse: a calculated field is refused even in dsEdit, and a data field needs
// edit, insert or key state.
void TField::CheckCanModify() const
{
    if (!dataSet_ || slot_ < 0) DatabaseError(Format("Field '%s' is not bound to an open dataset", {GetDisplayName()}));
    const TDataSetState st = dataSet_->GetState();
    if (st == dsCalcFields || st == dsInternalCalc) {
        if (fieldKind_ == fkData) DatabaseError(Format("Field '%s' cannot be modified", {GetDisplayName()}));
        return;
    }
    // The values searched for in the key state may go to read-only fields too.
    if ((readOnly_ && st != dsSetKey) || fieldKind_ != fkData)
        DatabaseError(Format("Field '%s' cannot be modified", {GetDisplayName()}));
    if (st != dsEdit && st != dsInsert && st != dsSetKey)
        DatabaseError(Format("Dataset not in edit or insert mode", {}));
}

// Hook for subclasses, called by SetData with the coerced value, Null included. An override
// refuses a value by raising, which happens before anything is stored.
void TField::Validate(const DbValue&)
{
}

// Every setter ends here. The steps run in a fixed order: check the state, coerce, cut to size,
// Validate, store, OnValidate, then the change event and OnChange. A failure up to Validate leaves
// the row untouched, and one in OnValidate is rolled back. An exception from OnChange comes after
// the write and does not undo it.
void TField::SetData(const DbValue& Value)
{
    CheckCanModify();
    DbValue v = Value.IsNull() ? Value : plat::DbCoerce(Value, dataType_);
    // Cuts by bytes, for narrow text fields only; a size of 0 means no limit.
    if (v.Kind() == DbKind::Str && size_ > 0 && (dataType_ == ftString || dataType_ == ftFixedChar))
        v = DbValue::Str(CutToSize(String(v.TextValue()), size_));
    Validate(v);
    // A handler of OnValidate that sets the same field arrives here again. The value is stored at
    // once, without calling OnValidate a second time; the outer call announces the final value.
    if (validating_) {
        dataSet_->SetFieldData(this, v);
        return;
    }
    // Has to be a copy: Read returns a reference into the row that the next line overwrites.
    const DbValue old = Read();
    dataSet_->SetFieldData(this, v);
    if (OnValidate) {
        validating_ = true;
        try {
            OnValidate(this);
        } catch (...) {
            validating_ = false;
            // Puts back the value from before the outer call, so a value the handler stored itself
            // is undone as well. The flag is cleared first, or later writes would skip OnValidate.
            dataSet_->SetFieldData(this, old);
            throw;
        }
        validating_ = false;
    }
    dataSet_->DataEvent(deFieldChange, this);
    if (OnChange) OnChange(this);
}

void TField::FocusControl()
{
    if (!dataSet_) return;
    TField* f = this;
    // Passes the address of a local pointer, so a receiver can change the pointer without touching
    // the field. It is valid only during the call.
    dataSet_->DataEvent(deFocusControl, &f);
}

void TField::Assign(TPersistent* Source)
{
    if (!Source) {
        Clear();
        return;
    }
    if (auto* f = dynamic_cast<TField*>(Source)) {
        // The value travels as a Variant, so SetAsVariant's rules apply: Null clears this field
        // and text is parsed by it.
        SetValue(f->GetValue());
        return;
    }
    TComponent::Assign(Source);
}

// ---- text fields -----------------------------------------------------------------------

TStringField::TStringField(TComponent* AOwner) : TField(AOwner)
{
    SetDataType(ftString);
    // A default for fields made by hand; CreateField replaces it with the definition's size.
    SetSize(20);
}

DbValue TStringField::ParseText(const String& Text) const
{
    return DbValue::Str(Text);
}

void TStringField::Validate(const DbValue&)
{
}

String TStringField::FormatText(const DbValue& v, TextForm Form) const
{
    String text = TField::FormatText(v, Form);
    // The mask is applied for display only; editing and plain text get the stored characters.
    if (Form == TextForm::Display && !GetEditMask().empty()) return FormatMaskText(GetEditMask(), text);
    return text;
}

TWideStringField::TWideStringField(TComponent* AOwner) : TStringField(AOwner)
{
    SetDataType(ftWideString);
}

TGuidField::TGuidField(TComponent* AOwner) : TStringField(AOwner)
{
    SetDataType(ftGuid);
    // The length of a GUID in text form: 32 hex digits, 4 hyphens and 2 braces.
    SetSize(38);
}

// ---- numbers ---------------------------------------------------------------------------

TNumericField::TNumericField(TComponent* AOwner) : TField(AOwner)
{
    SetAlignment(taRightJustify);
}

void TNumericField::SetDisplayFormat(const String& v)
{
    displayFormat_ = v;
    if (GetDataSet() && GetDataSet()->GetActive()) GetDataSet()->DataEvent(deLayoutChange);
}

// Numeric fields convert freely among integer, float and currency, but not to dates or Booleans.
bool TNumericField::CanGet(DbKind what) const
{
    return what == DbKind::Str || what == DbKind::Int || what == DbKind::Float || what == DbKind::Curr;
}

bool TNumericField::CanSet(DbKind what) const
{
    return CanGet(what);
}

// Editing falls back to the display format when no edit format is set. Plain text has no format,
// and the empty string returned then tells callers to use their default conversion.
const String& TNumericField::TextFormat(TextForm Form) const
{
    static const String none;
    switch (Form) {
    case TextForm::Display: return displayFormat_;
    case TextForm::Edit: return editFormat_.empty() ? displayFormat_ : editFormat_;
    case TextForm::Plain: break;
    }
    return none;
}

DbValue TNumericField::ParseText(const String& Text) const
{
    String t = Trim(Text);
    const char thousands = FormatSettings.ThousandSeparator;
    // Turns "1,234,567" into "1234567" where the comma separates thousands. When both separators
    // are the same character nothing is removed, since that would lose the decimal point.
    if (thousands != FormatSettings.DecimalSeparator && t.find(thousands) != String::npos)
        t.erase(std::remove(t.begin(), t.end(), thousands), t.end());
    // An empty or blank text means Null, not 0.
    if (t.empty()) return DbValue::Null();
    if (plat::KindOfFieldType(GetDataType()) == DbKind::Int) {
        Int64 n = 0;
        if (!TryStrToInt64(t, n)) throw EConvertError(Format("'%s' is not a valid integer value", {t}));
        return DbValue::Int(n);
    }
    // Currency is tried first because it is exact. Text it cannot take falls through to the
    // floating point reading below, and only a failure there raises an error.
    if (plat::KindOfFieldType(GetDataType()) == DbKind::Curr) {
        Currency c;
        if (TryStrToCurr(t, c)) return DbValue::Curr(c);
    }
    Extended d = 0;
    if (!TryStrToFloat(t, d)) throw EConvertError(Format("'%s' is not a valid floating point value", {t}));
    return DbValue::Float(d);
}

TIntegerField::TIntegerField(TComponent* AOwner) : TNumericField(AOwner)
{
    SetDataType(ftInteger);
}

String TIntegerField::FormatText(const DbValue& v, TextForm Form) const
{
    const Int64 n = plat::DbToInt(v);
    const String& fmt = TextFormat(Form);
    if (!fmt.empty()) return FormatFloat(fmt, Extended(n));
    return IntToStr(n);
}

// Starts from the range of the field's type and lets the user's limits narrow it, never widen it:
// a smallint field with limits -100000 and 10 accepts -32768 to 10. Limits that are both 0 mean
// none, and once either is set both apply. IntValue is read directly, as SetData has already
// coerced the value.
void TIntegerField::Validate(const DbValue& Value)
{
    if (Value.IsNull()) return;
    Int64 lo = lowest_, hi = highest_;
    if (minValue_ != 0 || maxValue_ != 0) {
        lo = std::max(lo, minValue_);
        hi = std::min(hi, maxValue_);
    }
    if (Value.IntValue() < lo || Value.IntValue() > hi)
        DatabaseError(Format("%d is not a valid value for field '%s'. The allowed range is %d to %d",
                             {Value.IntValue(), GetDisplayName(), lo, hi}));
}

TSmallintField::TSmallintField(TComponent* AOwner) : TIntegerField(AOwner)
{
    SetDataType(ftSmallint);
    // The type's own range, which Validate enforces even when no limits are set.
    lowest_ = -32768;
    highest_ = 32767;
}

TWordField::TWordField(TComponent* AOwner) : TIntegerField(AOwner)
{
    SetDataType(ftWord);
    lowest_ = 0;
    highest_ = 65535;
}

TAutoIncField::TAutoIncField(TComponent* AOwner) : TIntegerField(AOwner)
{
    SetDataType(ftAutoInc);
}

TLargeintField::TLargeintField(TComponent* AOwner) : TIntegerField(AOwner)
{
    SetDataType(ftLargeint);
    lowest_ = INT64_MIN;
    highest_ = INT64_MAX;
}

TFloatField::TFloatField(TComponent* AOwner) : TNumericField(AOwner)
{
    SetDataType(ftFloat);
}

void TFloatField::SetCurrency(bool v)
{
    currency_ = v;
    if (GetDataSet() && GetDataSet()->GetActive()) GetDataSet()->DataEvent(deLayoutChange);
}

void TFloatField::SetPrecision(Integer v)
{
    // Keeps the precision between 2 and 15, as a double carries no more than 15 reliable decimal
    // digits; 20 becomes 15 and 0 becomes 2.
    precision_ = v < 2 ? 2 : (v > 15 ? 15 : v);
}

String TFloatField::FormatText(const DbValue& v, TextForm Form) const
{
    const Double d = plat::DbToFloat(v);
    // Plain text ignores the formats, the currency setting and the precision, so the value is not
    // shortened for display.
    if (Form == TextForm::Plain) return FloatToStr(d);
    const String& fmt = TextFormat(Form);
    if (!fmt.empty()) return FormatFloat(fmt, d);
    // An explicit format wins over the currency setting. The currency symbol appears for display
    // only; editing gets a fixed-point number, which ParseText can read back.
    if (currency_)
        return FloatToStrF(d, Form == TextForm::Display ? ffCurrency : ffFixed, precision_,
                           FormatSettings.CurrencyDecimals);
    return FloatToStrF(d, ffGeneral, precision_, 0);
}

void TFloatField::Validate(const DbValue& Value)
{
    // Both limits at 0 switch the check off; otherwise the bounds themselves are allowed.
    if (Value.IsNull() || (minValue_ == 0 && maxValue_ == 0)) return;
    const Double d = plat::DbToFloat(Value);
    if (d < minValue_ || d > maxValue_)
        DatabaseError(Format("%s is not a valid value for field '%s'. The allowed range is %s to %s",
                             {FloatToStr(d), GetDisplayName(), FloatToStr(minValue_), FloatToStr(maxValue_)}));
}

TCurrencyField::TCurrencyField(TComponent* AOwner) : TFloatField(AOwner)
{
    SetDataType(ftCurrency);
    SetCurrency(true);
}

TBCDField::TBCDField(TComponent* AOwner) : TNumericField(AOwner)
{
    SetDataType(ftBCD);
    // The number of decimal places, matching the four a Currency holds.
    SetSize(4);
}

void TBCDField::SetCurrency(bool v)
{
    currency_ = v;
    if (GetDataSet() && GetDataSet()->GetActive()) GetDataSet()->DataEvent(deLayoutChange);
}

String TBCDField::FormatText(const DbValue& v, TextForm Form) const
{
    // A value held as a float is formatted as a double, because turning it into a Currency would
    // limit it to four places.
    if (v.Kind() == DbKind::Float) {
        const Double d = v.FloatValue();
        if (Form == TextForm::Plain) return FloatToStr(d);
        const String& fmt = TextFormat(Form);
        if (!fmt.empty()) return FormatFloat(fmt, d);
        return FloatToStrF(d, ffGeneral, 15, 0);
    }
    const Currency c = plat::DbToCurr(v);
    if (Form == TextForm::Plain) return CurrToStr(c);
    const String& fmt = TextFormat(Form);
    if (!fmt.empty()) return FormatCurr(fmt, c);
    if (currency_)
        return CurrToStrF(c, Form == TextForm::Display ? ffCurrency : ffFixed, FormatSettings.CurrencyDecimals);
    return CurrToStr(c);
}

TFMTBCDField::TFMTBCDField(TComponent* AOwner) : TBCDField(AOwner)
{
    SetDataType(ftFMTBcd);
}

// ---- Boolean ---------------------------------------------------------------------------

TBooleanField::TBooleanField(TComponent* AOwner) : TField(AOwner)
{
    SetDataType(ftBoolean);
}

// Takes the texts for True and False separated by the first semicolon. "Yes;No" sets both, "Yes"
// alone leaves the False text empty, and an empty string restores "True" and "False". ";No" has no
// True text and raises an error with the earlier texts unchanged. Any further semicolon becomes
// part of the False text.
void TBooleanField::SetDisplayValues(const String& v)
{
    const size_t semi = v.find(';');
    if (semi == String::npos || semi == 0) {
        if (!v.empty() && semi == String::npos) {
            trueText_ = v;
            falseText_.clear();
        } else if (v.empty()) {
            trueText_ = "True";
            falseText_ = "False";
        } else {
            DatabaseError(Format("\"%s\" is not a valid DisplayValues setting for field '%s'", {v, GetDisplayName()}));
        }
    } else {
        trueText_ = v.substr(0, semi);
        falseText_ = v.substr(semi + 1);
    }
    displayValues_ = v;
    if (GetDataSet() && GetDataSet()->GetActive()) GetDataSet()->DataEvent(deLayoutChange);
}

String TBooleanField::FormatText(const DbValue& v, TextForm) const
{
    return plat::DbToBool(v) ? trueText_ : falseText_;
}

// Tries the field's own texts first, then the general Boolean spellings. Blank text is Null.
DbValue TBooleanField::ParseText(const String& Text) const
{
    const String t = Trim(Text);
    if (t.empty()) return DbValue::Null();
    // The start of either text is enough, as typed in a grid cell.
    auto starts = [&](const String& whole) {
        // An empty text is excluded, so a field with only a True text cannot match an empty False
        // text.
        return !whole.empty() && t.size() <= whole.size() && AnsiSameText(whole.substr(0, t.size()), t);
    };
    // True is tested first and wins when both texts start alike: with "Yes;Yellow", typing "ye"
    // gives True.
    if (starts(trueText_)) return DbValue::Bool(true);
    if (starts(falseText_)) return DbValue::Bool(false);
    bool b = false;
    if (TryStrToBool(t, b)) return DbValue::Bool(b);
    // DatabaseError does not return, which is why no value follows it.
    DatabaseError(Format("'%s' is not a valid boolean value for field '%s'", {t, GetDisplayName()}));
}

bool TBooleanField::CanGet(DbKind what) const
{
    return what == DbKind::Str || what == DbKind::Bool;
}

bool TBooleanField::CanSet(DbKind what) const
{
    return CanGet(what);
}

// ---- dates -----------------------------------------------------------------------------

TDateTimeField::TDateTimeField(TComponent* AOwner) : TField(AOwner)
{
    SetDataType(ftDateTime);
}

void TDateTimeField::SetDisplayFormat(const String& v)
{
    displayFormat_ = v;
    if (GetDataSet() && GetDataSet()->GetActive()) GetDataSet()->DataEvent(deLayoutChange);
}

String TDateTimeField::FormatText(const DbValue& v, TextForm Form) const
{
    if (v.Kind() == DbKind::Str) return String(v.TextValue());   // stored text that is no date
    const TDateTime d = plat::DbToDate(v);
    // The display format is used for display only; editing gets the standard text for the field's
    // type, so that ParseText can read it again.
    if (Form == TextForm::Display && !displayFormat_.empty()) return FormatDateTime(displayFormat_, d);
    switch (GetDataType()) {
    case ftDate: return DateToStr(d);
    case ftTime: return TimeToStr(d);
    default: return DateTimeToStr(d);
    }
}

DbValue TDateTimeField::ParseText(const String& Text) const
{
    const String t = Trim(Text);
    if (t.empty()) return DbValue::Null();
    TDateTime d = 0;
    if (GetDataType() == ftTime ? TryStrToTime(t, d) : TryStrToDateTime(t, d)) return DbValue::Date(d);
    // ISO text is tried only after the user's regional formats, so a text both could read follows
    // the regional settings.
    if (plat::ParseIsoDateTime(t, d)) return DbValue::Date(d);
    throw EConvertError(Format("'%s' is not a valid %s", {t, String(GetDataType() == ftDate ? "date"
                                                                : GetDataType() == ftTime ? "time"
                                                                                          : "date and time")}));
}

bool TDateTimeField::CanGet(DbKind what) const
{
    // Float is accepted too, because a TDateTime is itself a floating point day count.
    return what == DbKind::Str || what == DbKind::Date || what == DbKind::Float;
}

bool TDateTimeField::CanSet(DbKind what) const
{
    return CanGet(what);
}

TDateField::TDateField(TComponent* AOwner) : TDateTimeField(AOwner)
{
    SetDataType(ftDate);
}

TTimeField::TTimeField(TComponent* AOwner) : TDateTimeField(AOwner)
{
    SetDataType(ftTime);
}

TSQLTimeStampField::TSQLTimeStampField(TComponent* AOwner) : TDateTimeField(AOwner)
{
    SetDataType(ftTimeStamp);
}

// ---- binary ----------------------------------------------------------------------------

TBinaryField::TBinaryField(TComponent* AOwner) : TField(AOwner)
{
    SetDataType(ftBytes);
    SetSize(16);
}

bool TBinaryField::CanGet(DbKind what) const
{
    return what == DbKind::Str || what == DbKind::Bytes;
}

bool TBinaryField::CanSet(DbKind what) const
{
    return CanGet(what);
}

String TBinaryField::FormatText(const DbValue& v, TextForm Form) const
{
    // Raw bytes are not shown to the user; the type's name in capitals and parentheses stands in
    // for them.
    if (Form == TextForm::Display) return "(" + UpperCase(String(plat::FieldTypeName(GetDataType()))) + ")";
    return String(v.TextValue());
}

TBytesField::TBytesField(TComponent* AOwner) : TBinaryField(AOwner)
{
    SetDataType(ftBytes);
}

TVarBytesField::TVarBytesField(TComponent* AOwner) : TBytesField(AOwner)
{
    SetDataType(ftVarBytes);
}

TBlobField::TBlobField(TComponent* AOwner) : TField(AOwner)
{
    SetDataType(ftBlob);
    // Blobs have no size limit, and 0 keeps SetData from cutting text.
    SetSize(0);
}

void TBlobField::SetBlobType(TBlobType v)
{
    SetDataType(v);
}

bool TBlobField::CanGet(DbKind what) const
{
    return what == DbKind::Str || what == DbKind::Bytes || what == DbKind::WStr;
}

bool TBlobField::CanSet(DbKind what) const
{
    return CanGet(what);
}

String TBlobField::FormatText(const DbValue& v, TextForm Form) const
{
    // Plain text gives the contents in full and editing gives them for ftMemo only; every other
    // case shows a placeholder. Unlike the other FormatText overrides, this one is called with
    // Null by GetDisplayText and GetText.
    if (Form != TextForm::Plain && !(Form == TextForm::Edit && GetDataType() == ftMemo)) {
        // "(MEMO)" with a value, "(Memo)" without one.
        String name = GetDataType() == ftMemo ? "Memo" : GetDataType() == ftGraphic ? "Graphic" : "Blob";
        if (!v.IsNull()) name = UpperCase(name);
        return "(" + name + ")";
    }
    return v.IsNull() ? String() : plat::DbToStr(v);
}

Integer TBlobField::GetBlobSize() const
{
    const DbValue& v = Read();
    // Counts the bytes SaveToStream would write, not characters: wide text is measured after
    // conversion to ANSI, so two double-byte characters count as 4.
    return v.IsNull() ? 0 : Integer(v.Kind() == DbKind::WStr ? WideToAnsi(WideString(v.WideValue())).size() : v.TextValue().size());
}

void TBlobField::LoadFromStream(TStream* Stream)
{
    String data;
    char buf[8192];
    // Reads the whole stream from its start, wherever it stood, so the stream must be able to
    // seek.
    Stream->SetPosition(0);
    for (;;) {
        const Integer n = Stream->Read(buf, Integer(sizeof buf));
        if (n <= 0) break;
        data.append(buf, size_t(n));
    }
    SetData(GetDataType() == ftMemo || GetDataType() == ftFmtMemo ? DbValue::Str(data) : DbValue::Bytes(data));
    // Set after SetData, so a refused write does not mark the field as modified.
    modified_ = true;
}

void TBlobField::SaveToStream(TStream* Stream) const
{
    const DbValue& v = Read();
    const String data = v.Kind() == DbKind::WStr ? WideToAnsi(WideString(v.WideValue())) : String(v.TextValue());
    // Writes at the stream's current position and leaves it behind the data; a caller that reads
    // it back must rewind, as AssignTo does. Empty contents write nothing.
    if (!data.empty()) Stream->WriteBuffer(data.data(), data.size());
}

void TBlobField::LoadFromFile(const String& FileName)
{
    TMemoryStream s;
    s.LoadFromFile(FileName);
    LoadFromStream(&s);
}

void TBlobField::SaveToFile(const String& FileName) const
{
    TMemoryStream s;
    SaveToStream(&s);
    s.SaveToFile(FileName);
}

// Chosen by the argument's declared type: strings passed as a TPersistent pointer reach the other
// overload. A null source goes in as an empty text, whereas the other overload clears the field.
void TBlobField::Assign(TStrings* Source)
{
    SetAsString(Source ? Source->GetText() : String());
}

void TBlobField::Assign(TPersistent* Source)
{
    if (!Source) {
        Clear();
        return;
    }
    // Between blob fields the stored value is copied directly, without a Variant or a stream in
    // between.
    if (auto* f = dynamic_cast<TBlobField*>(Source)) {
        DbValue v;
        f->GetData(v);
        SetData(v);
        return;
    }
    TMemoryStream s;
    // The registered converter answers whether it could write Source to the stream. If not, the
    // base class takes over, which still handles ordinary fields.
    if (g_blobAssign && g_blobAssign(Source, &s)) {
        LoadFromStream(&s);
        return;
    }
    TField::Assign(Source);
}

void TBlobField::AssignTo(TPersistent* Dest)
{
    TMemoryStream s;
    SaveToStream(&s);
    // The converter reads from the current position, which SaveToStream left at the end.
    s.SetPosition(0);
    if (g_blobAssignTo && g_blobAssignTo(&s, Dest)) return;
    TField::AssignTo(Dest);
}

TMemoField::TMemoField(TComponent* AOwner) : TBlobField(AOwner)
{
    SetDataType(ftMemo);
}

TGraphicField::TGraphicField(TComponent* AOwner) : TBlobField(AOwner)
{
    SetDataType(ftGraphic);
}

// Several types share a class, so whoever creates the field must also set its exact type, as
// CreateField does. Types without a class give nullptr, which CreateField turns into an error.
TClass DefaultFieldClass(TFieldType type)
{
    switch (type) {
    case ftString: case ftFixedChar: return TStringField::StaticClass();
    case ftWideString: return TWideStringField::StaticClass();
    case ftGuid: return TGuidField::StaticClass();
    case ftSmallint: return TSmallintField::StaticClass();
    case ftInteger: return TIntegerField::StaticClass();
    case ftWord: return TWordField::StaticClass();
    case ftAutoInc: return TAutoIncField::StaticClass();
    case ftLargeint: return TLargeintField::StaticClass();
    case ftBoolean: return TBooleanField::StaticClass();
    case ftFloat: return TFloatField::StaticClass();
    case ftCurrency: return TCurrencyField::StaticClass();
    case ftBCD: return TBCDField::StaticClass();
    case ftFMTBcd: return TFMTBCDField::StaticClass();
    case ftDate: return TDateField::StaticClass();
    case ftTime: return TTimeField::StaticClass();
    case ftDateTime: return TDateTimeField::StaticClass();
    case ftTimeStamp: return TSQLTimeStampField::StaticClass();
    case ftBytes: return TBytesField::StaticClass();
    case ftVarBytes: return TVarBytesField::StaticClass();
    case ftBlob: case ftTypedBinary: case ftOraBlob: case ftParadoxOle: case ftDBaseOle:
        return TBlobField::StaticClass();
    case ftMemo: case ftFmtMemo: case ftOraClob: return TMemoField::StaticClass();
    case ftGraphic: return TGraphicField::StaticClass();
    default: return nullptr;
    }
}

// ---- the field list --------------------------------------------------------------------

TField* TFields::GetField(Integer Index) const
{
    if (Index < 0 || Index >= GetCount()) throw EListError(Format("List index out of bounds (%d)", {Index}));
    return list_[size_t(Index)];
}

// Ignores case, returns the first match, and gives nullptr for an unknown name; FieldByName raises
// an error instead.
TField* TFields::FindField(const String& Name) const
{
    for (TField* f : list_)
        if (AnsiSameText(f->GetFieldName(), Name)) return f;
    return nullptr;
}

TField* TFields::FieldByName(const String& Name) const
{
    TField* f = FindField(Name);
    if (!f) DatabaseError(Format("Field '%s' not found", {Name}));
    return f;
}

// Searches by the number the field carries, which is independent of its place in the list:
// SetIndex moves a field without changing its number.
TField* TFields::FieldByNumber(Integer FieldNo) const
{
    for (TField* f : list_)
        if (f->GetFieldNo() == FieldNo) return f;
    return nullptr;
}

Integer TFields::IndexOf(const TField* Field) const
{
    for (size_t k = 0; k < list_.size(); ++k)
        if (list_[k] == Field) return Integer(k);
    return -1;
}

void TFields::GetFieldNames(TStrings* List) const
{
    // Groups the changes, so that observers of the list can update once instead of for each name.
    List->BeginUpdate();
    List->Clear();
    for (TField* f : list_) List->Add(f->GetFieldName());
    List->EndUpdate();
}

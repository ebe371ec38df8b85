// Field adapters: every value, text, null test and edit permission of a data cell goes
// through the adapter of its field, chosen by the field's class. The adapters read
// through the TField of the dataset's active record (the record source makes the
// record of each painted row active).
#pragma once

#include "grid/base/GDPropIds.h"

#include "platform/core/Variant.h"
#include "platform/data/DataTypes.h"
#include "platform/rtti/Persistent.h"

#include <vector>

class TField;
class TgdCol;
class TStream;
class TgdScrollDataset;
class TBitmap;
class TStrings;
struct TBcd;

// What an adapter asks of its grid.
class TgdFieldAdapterHost {
public:
    virtual ~TgdFieldAdapterHost() = default;
    // Bound, the link active, and the dataset cannot be modified.
    virtual bool IsReadOnlyDataset() = 0;
    // The edit permissions of the current cell and row, and of a cell of the current row.
    virtual Integer AdapterCurrentDataCol() = 0;
    virtual bool AdapterCanStartCellEdit() = 0;
    virtual bool AdapterCanStartRowEdit() = 0;
    virtual bool AdapterCanEditCell(Integer dataCol) = 0;
    // Puts the dataset into edit state through the grid's data link.
    virtual void AdapterLinkEdit() = 0;
    // The engine source while the grid reads through it (nil: the adapters read the fields).
    virtual TgdScrollDataset* AdapterEngineSource() { return nullptr; }
    // The data link edits, or an edit of the current record is being started.
    virtual bool AdapterEditingRecord() { return false; }
};

class TgdDBField : public TPersistent {
    TALO_CLASS(TgdDBField, TPersistent)

public:
    TgdDBField(TgdFieldAdapterHost* grid, TField* field, TgdCol* col);

    TgdFieldAdapterHost* GetGrid() const { return grid_; }
    TField* GetField() const { return field_; }
    TgdCol* GetCol() const { return col_; }
    void SetCol(TgdCol* col) { col_ = col; }

    virtual bool GetAsBoolean();
    virtual Currency GetAsCurrency();
    virtual TDateTime GetAsDateTime();
    virtual Double GetAsFloat();
    virtual Integer GetAsInteger();
    virtual String GetAsString();
    virtual Variant GetAsVariant();
    virtual bool IsBooleanField() { return false; }
    virtual bool IsIntegerField() { return false; }
    // The setters write nothing when PrepareEdit refuses.
    virtual void SetAsBoolean(bool value);
    virtual void SetAsCurrency(Currency value);
    virtual void SetAsDateTime(TDateTime value);
    virtual void SetAsFloat(Double value);
    virtual void SetAsInteger(Integer value);
    virtual void SetAsString(const String& value);
    virtual void SetAsVariant(const Variant& value);
    virtual String GetDisplayText();
    virtual String GetDisplayFormat() { return String(); }
    virtual String GetEditFormat() { return String(); }
    virtual void SetEditText(const String& text);
    virtual String GetEditText();
    virtual bool GetTransliterate() { return false; }
    virtual void SetTransliterate(bool) {}
    virtual TgdControlType GetControlType() { return ctText; }
    virtual Integer GetFieldSize() { return 0; }

    Integer GetDataSize() const;
    Integer GetSize() const;
    String GetDisplayLabel() const;
    String GetDisplayName() const;
    String GetFieldName() const;
    bool GetReadOnly() const;
    TAlignment GetAlignment() const;
    Integer GetFieldNo() const;
    TFieldType GetDataType() const;
    bool GetVisible() const;
    Integer GetDisplayWidth() const;
    String GetEditMask() const;
    bool IsLookup() const;

    // False for a read-only dataset, a read-only, calculated or lookup field.
    bool CanModify();
    // Every write asks first: the cell's and row's edit permissions (with a column), or
    // the row's permission and the dataset put into edit state (without one).
    bool PrepareEdit();
    bool IsNull();

    // ---- engine access: the values of the engine source's active row, read from its
    // record buffer in the engine's native layouts (see GDDBEngineFields.cpp)
    // The text to show (displayText) or to edit.
    virtual String GetText(bool displayText) { (void)displayText; return GetAsString(); }
    // The native value into buffer (nil: only whether there is one); false when none. The
    // record being edited answers the field's own (not yet posted) value.
    bool GetData(void* buffer);
    // A lookup field keeps its value in a block of the engine slot's lookup area: a flag
    // byte, then DataSize bytes. The offset is the block's within that area.
    Integer GetLookupOffset() const { return lookupOffset_; }
    void SetLookupOffset(Integer value) { lookupOffset_ = value; }
    void LoadLookupValue();
    void StoreLookupValue(const Variant& value);
    void ClearLookupSlot();
    bool ReadLookupSlot(void* buffer);
    void WriteLookupSlot(const void* value);
    virtual void SetLookupValue(const Variant& value) { (void)value; }
    // Puts a text as the field's value into a key record buffer; false when the text is no
    // value of the field (nothing written).
    virtual bool PutKeyText(Byte* buffer, const String& text)
    {
        (void)buffer;
        (void)text;
        return false;
    }

protected:
    TgdScrollDataset* Engine() const { return grid_->AdapterEngineSource(); }
    // Runs read, a read of the field, for the record the adapter shows: in engine access
    // the active row's record, which need not be the dataset's current one (a record the
    // dataset no longer has reads as no value); otherwise the field as it stands.
    template <class F>
    auto ReadAtRecord(F read) -> decltype(read());
    // The engine's put-field into a key buffer (nil value: the field blank).
    bool PutNative(Byte* buffer, const void* value);
    // The text value of the active row (false when none), converted from the engine's
    // character set when the field transliterates.
    bool GetNativeString(String& text);

    TgdFieldAdapterHost* grid_;
    TField* field_;
    TgdCol* col_;
    Integer lookupOffset_ = 0;
};

class TgdDBStringField : public TgdDBField {
    TALO_CLASS(TgdDBStringField, TgdDBField)

public:
    using TgdDBField::TgdDBField;
    bool GetTransliterate() override;
    void SetTransliterate(bool value) override;
    Integer GetFieldSize() override;
    String GetText(bool displayText) override;
    bool GetAsBoolean() override;
    TDateTime GetAsDateTime() override;
    Double GetAsFloat() override;
    Integer GetAsInteger() override;
    String GetAsString() override;
    Variant GetAsVariant() override;
    void SetLookupValue(const Variant& value) override;
    bool PutKeyText(Byte* buffer, const String& text) override;
};

class TgdDBNumericField : public TgdDBField {
    TALO_CLASS(TgdDBNumericField, TgdDBField)

public:
    using TgdDBField::TgdDBField;
    String GetDisplayFormat() override;
    String GetEditFormat() override;

protected:
    // The native integer by the field's type (16-bit signed, 16-bit unsigned, 32-bit).
    bool ReadInteger(Integer& value);
};

class TgdDBIntegerField : public TgdDBNumericField {
    TALO_CLASS(TgdDBIntegerField, TgdDBNumericField)

public:
    using TgdDBNumericField::TgdDBNumericField;
    bool IsIntegerField() override { return true; }
    String GetText(bool displayText) override;
    Double GetAsFloat() override { return Engine() ? GetAsInteger() : TgdDBNumericField::GetAsFloat(); }
    Integer GetAsInteger() override;
    String GetAsString() override;
    Variant GetAsVariant() override;
    void SetLookupValue(const Variant& value) override;
    bool PutKeyText(Byte* buffer, const String& text) override;
};

class TgdDBFloatField : public TgdDBNumericField {
    TALO_CLASS(TgdDBFloatField, TgdDBNumericField)

public:
    using TgdDBNumericField::TgdDBNumericField;
    String GetText(bool displayText) override;
    Double GetAsFloat() override;
    Integer GetAsInteger() override;
    String GetAsString() override;
    Variant GetAsVariant() override;
    void SetLookupValue(const Variant& value) override;
    bool PutKeyText(Byte* buffer, const String& text) override;

private:
    bool ReadFloat(Double& value);
};

class TgdDBBCDField : public TgdDBNumericField {
    TALO_CLASS(TgdDBBCDField, TgdDBNumericField)

public:
    using TgdDBNumericField::TgdDBNumericField;
    // A value too large for a Currency shows as "BCD overflow"; read as a number it raises.
    String GetText(bool displayText) override;
    Currency GetAsCurrency() override;
    Double GetAsFloat() override;
    Integer GetAsInteger() override;
    String GetAsString() override;
    Variant GetAsVariant() override;
    void SetLookupValue(const Variant& value) override;
    bool PutKeyText(Byte* buffer, const String& text) override;

private:
    // The value as a Currency; false when none. fits: whether it fit (raising when not asked).
    bool ReadCurrency(Currency& value, bool* fits = nullptr);
};

// Boolean fields: check-box cells, and the two texts of DisplayValues ("Yes;No").
class TgdDBBooleanField : public TgdDBField {
    TALO_CLASS(TgdDBBooleanField, TgdDBField)

public:
    TgdDBBooleanField(TgdFieldAdapterHost* grid, TField* field, TgdCol* col);
    bool IsBooleanField() override { return true; }
    TgdControlType GetControlType() override { return ctCheck; }
    bool GetAsBoolean() override;
    String GetAsString() override;
    Variant GetAsVariant() override;
    void SetLookupValue(const Variant& value) override;
    // A prefix of the false or the true text (any case) puts that value; an empty text
    // puts false when there is no false text, else a blank when there is a true text.
    bool PutKeyText(Byte* buffer, const String& text) override;
    // Splits DisplayValues when it changed: the text up to the first ";" is true's, up
    // to 255 characters after it false's; empty DisplayValues gives "True" and "False".
    void UpdateTexts();
    const String& GetTrueText() const { return trueText_; }
    const String& GetFalseText() const { return falseText_; }

private:
    void LoadDefaultTexts();
    String displayValuesCache_, falseText_, trueText_;
};

class TgdDBDateTimeField : public TgdDBField {
    TALO_CLASS(TgdDBDateTimeField, TgdDBField)

public:
    using TgdDBField::TgdDBField;
    String GetDisplayFormat() override;
    String GetText(bool displayText) override;
    TDateTime GetAsDateTime() override;
    Double GetAsFloat() override;
    String GetAsString() override;
    Variant GetAsVariant() override;
    void SetLookupValue(const Variant& value) override;
    bool PutKeyText(Byte* buffer, const String& text) override;

private:
    bool ReadDateTime(TDateTime& value);
    // The date-time in the field's native layout.
    std::vector<Byte> Native(TDateTime value);
};

class TgdDBBinaryField : public TgdDBField {
    TALO_CLASS(TgdDBBinaryField, TgdDBField)

public:
    using TgdDBField::TgdDBField;
    String GetText(bool) override { return GetAsString(); }
    String GetAsString() override;
    Variant GetAsVariant() override;
};

// Blobs: copied between adapters through streams, and shown as pictures or texts.
class TgdDBBlobField : public TgdDBField {
    TALO_CLASS(TgdDBBlobField, TgdDBField)

public:
    using TgdDBField::TgdDBField;
    // Another blob adapter's content, or anything the field itself takes (after
    // PrepareEdit).
    void Assign(TPersistent* source) override;
    String GetAsString() override;
    Variant GetAsVariant() override;
    // Engine access: the whole content, and a bitmap loaded from it (after an 8-byte
    // graphic header when one is present).
    String ReadContent();
    void LoadBitmap(TBitmap* bitmap);
    // The content as lines of text (this platform's string lists take no Assign).
    void LoadStrings(TStrings* strings);
    TgdScrollDataset* EngineSource() const { return Engine(); }

protected:
    // A bitmap or picture loads the content (after an 8-byte graphic header when one
    // is present); others take the field.
    void AssignTo(TPersistent* dest) override;

private:
    void CopyFromBlob(TgdDBBlobField* source);
};

class TgdDBMemoField : public TgdDBBlobField {
    TALO_CLASS(TgdDBMemoField, TgdDBBlobField)

public:
    using TgdDBBlobField::TgdDBBlobField;
    // The field's OnGetText decides when it has one; otherwise the whole memo text.
    String GetDisplayText() override;
    String GetEditText() override;
    bool GetTransliterate() override;
    void SetTransliterate(bool value) override;

private:
    String HandlerText(bool displayText);
};

class TgdDBGraphicField : public TgdDBBlobField {
    TALO_CLASS(TgdDBGraphicField, TgdDBBlobField)

public:
    using TgdDBBlobField::TgdDBBlobField;
    TgdControlType GetControlType() override { return ctPicture; }
};

// A new adapter of the class the field's class calls for.
TgdDBField* CreateFieldAdapter(TgdFieldAdapterHost* grid, TField* field);
// The whole content the source adapter shows into the stream.
void CopyBlobToStream(TgdDBBlobField* source, TStream* stream);
// The engine's BCD values as Currency: false, value unchanged, when the number does not fit.
bool BCDToCurrency(const TBcd& bcd, Currency& value);
// A Currency as an engine BCD of that precision; the scale is held to the Currency's four
// decimals at most.
void CurrencyToBCD(Currency value, Integer precision, Integer scale, TBcd& bcd);

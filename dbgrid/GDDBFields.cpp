// Field adapters over the TField of the dataset's active record.
#include "dbgrid/GDDBFields.h"

#include "dbgrid/GDDBEngineSource.h"

#include "grid/base/GDColumns.h"

#include "platform/core/Stream.h"
#include "platform/data/DataSet.h"
#include "platform/data/EngineCursor.h"
#include "platform/data/Fields.h"

#include <cmath>
#include <memory>

// ---- TgdDBField ---------------------------------------------------------------------------------------

TgdDBField::TgdDBField(TgdFieldAdapterHost* grid, TField* field, TgdCol* col)
    : grid_(grid), field_(field), col_(col)
{
}

// Runs a read of field_ so that it answers for the engine window's active row and not for the
// dataset's current record. Without an engine source, or when the source has no active slot, slot
// is nil and the read goes straight to the field. The result type follows the callback, so one
// template serves the boolean, float, integer and string getters; that type must be default
// constructible.
template <class F>
auto TgdDBField::ReadAtRecord(F read) -> decltype(read())
{
    TgdScrollDataset* engine = Engine();
    const TgdEngineSlot* slot = engine ? engine->GetActiveSlot() : nullptr;
    TDataSet* ds = field_->GetDataSet();
    // The current record (also one being edited or inserted) is what the field answers.
    if (!slot || slot->InsertRow || slot->Bookmark == ds->GetBookmark())
        return read();
    // The answer when the slot's bookmark is no longer found in the dataset: false, zero or an
    // empty string, depending on the getter, and no error is raised.
    decltype(read()) value{};
    // Index 0 is a valid record, hence the test against zero. The read has to run inside the
    // callback, where the stored record's values are in force, and its result is carried out
    // through value.
    if (const Integer index = ds->IndexOfBookmark(slot->Bookmark); index >= 0)
        ds->ReadStoredValues(index, [&] { value = read(); });
    return value;
}

bool TgdDBField::GetAsBoolean() { return ReadAtRecord([&] { return field_->GetAsBoolean(); }); }
// In engine access 1.23456 becomes 12345.6, is rounded to 12346 and comes back as 1.2346. An exact
// half follows the current floating-point rounding mode, which by default goes to the even
// neighbour.
Currency TgdDBField::GetAsCurrency()
{
    // Engine values are doubles: to the currency's four decimals.
    return Engine() ? Currency::FromDouble(std::nearbyint(GetAsFloat() * 10000) / 10000) : field_->GetAsCurrency();
}
// A number read as a date-time: its Currency value as days since 30 December 1899 (in
// engine access that of the active row).
TDateTime TgdDBField::GetAsDateTime() { return TDateTime(GetAsCurrency().ToDouble()); }
Double TgdDBField::GetAsFloat() { return ReadAtRecord([&] { return field_->GetAsFloat(); }); }
Integer TgdDBField::GetAsInteger() { return ReadAtRecord([&] { return field_->GetAsInteger(); }); }
String TgdDBField::GetAsString() { return ReadAtRecord([&] { return field_->GetAsString(); }); }
// In engine access the variant holds the edit text, so a caller sees a string even for a numeric
// field; otherwise it has the field's own variant type.
Variant TgdDBField::GetAsVariant() { return Engine() ? Variant(GetEditText()) : field_->GetAsVariant(); }

void TgdDBField::SetAsBoolean(bool value)
{
    // As in the other setters, a refused edit drops the value silently. The write goes to the
    // field itself, that is to the dataset's current record, while the getters follow the engine's
    // active row.
    if (PrepareEdit())
        field_->SetAsBoolean(value);
}

void TgdDBField::SetAsCurrency(Currency value)
{
    if (PrepareEdit())
        field_->SetAsCurrency(value);
}

void TgdDBField::SetAsDateTime(TDateTime value)
{
    if (PrepareEdit())
        field_->SetAsDateTime(value);
}

void TgdDBField::SetAsFloat(Double value)
{
    if (PrepareEdit())
        field_->SetAsFloat(value);
}

void TgdDBField::SetAsInteger(Integer value)
{
    if (PrepareEdit())
        field_->SetAsInteger(value);
}

void TgdDBField::SetAsString(const String& value)
{
    if (PrepareEdit())
        field_->SetAsString(value);
}

void TgdDBField::SetAsVariant(const Variant& value)
{
    if (PrepareEdit())
        field_->SetAsVariant(value);
}

String TgdDBField::GetDisplayText() { return Engine() ? GetText(true) : field_->GetDisplayText(); }

void TgdDBField::SetEditText(const String& text)
{
    if (PrepareEdit())
        field_->SetText(text);
}

String TgdDBField::GetEditText() { return Engine() ? GetText(false) : field_->GetText(); }

// These properties belong to the field and not to a record, so they are asked directly, without
// ReadAtRecord, in engine access too.
Integer TgdDBField::GetDataSize() const { return field_->GetDataSize(); }
Integer TgdDBField::GetSize() const { return field_->GetSize(); }
String TgdDBField::GetDisplayLabel() const { return field_->GetDisplayLabel(); }
String TgdDBField::GetDisplayName() const { return field_->GetDisplayName(); }
String TgdDBField::GetFieldName() const { return field_->GetFieldName(); }
bool TgdDBField::GetReadOnly() const { return field_->GetReadOnly(); }
TAlignment TgdDBField::GetAlignment() const { return field_->GetAlignment(); }
Integer TgdDBField::GetFieldNo() const { return field_->GetFieldNo(); }
TFieldType TgdDBField::GetDataType() const { return field_->GetDataType(); }
bool TgdDBField::GetVisible() const { return field_->GetVisible(); }
Integer TgdDBField::GetDisplayWidth() const { return field_->GetDisplayWidth(); }
String TgdDBField::GetEditMask() const { return field_->GetEditMask(); }
bool TgdDBField::IsLookup() const { return field_->GetLookup(); }

bool TgdDBField::CanModify()
{
    return !grid_->IsReadOnlyDataset() && !field_->GetReadOnly() && !field_->GetCalculated() &&
           !field_->GetLookup();
}

// Gate for every write: it answers whether the value may be stored and may put the dataset into
// edit on the way. The checks run from the general to the particular and stop at the first
// refusal, so later host calls are not made for a field that cannot be modified.
bool TgdDBField::PrepareEdit()
{
    if (!CanModify())
        return false;
    if (col_) {
        const Integer dataCol = col_->GetDataCol();
        // The cell-edit question concerns only the column the grid is on; a write to another
        // column skips it and needs just the row and cell checks below.
        if (dataCol == grid_->AdapterCurrentDataCol() && !grid_->AdapterCanStartCellEdit())
            return false;
        if (!grid_->AdapterCanStartRowEdit())
            return false;
        // With a column the host's answer for that cell is final, and AdapterLinkEdit is not
        // called from here.
        return grid_->AdapterCanEditCell(dataCol);
    }
    if (!grid_->AdapterCanStartRowEdit())
        return false;
    // Without a column there is no cell to ask about, so the data link is put into edit directly
    // once the row allows it.
    grid_->AdapterLinkEdit();
    return true;
}

bool TgdDBField::IsNull()
{
    if (!Engine())
        return field_->GetIsNull();
    // The engine keeps no native value for some types of data fields: the field is asked.
    if (field_->GetFieldKind() == fkData && EngineNativeSize(field_) <= 0)
        return ReadAtRecord([&] { return field_->GetIsNull(); });
    // Called without a buffer, GetData serves only for its result: false means the active row has
    // no value.
    return !GetData(nullptr);
}

// ---- subclasses --------------------------------------------------------------------------------------------

bool TgdDBStringField::GetTransliterate() { return field_->GetTransliterate(); }
void TgdDBStringField::SetTransliterate(bool value) { field_->SetTransliterate(value); }
Integer TgdDBStringField::GetFieldSize() { return field_->GetSize(); }

String TgdDBNumericField::GetDisplayFormat()
{
    // A field of another class gives nil here and so an empty format.
    auto* f = dynamic_cast<TNumericField*>(field_);
    return f ? f->GetDisplayFormat() : String();
}

String TgdDBNumericField::GetEditFormat()
{
    auto* f = dynamic_cast<TNumericField*>(field_);
    return f ? f->GetEditFormat() : String();
}

String TgdDBDateTimeField::GetDisplayFormat()
{
    auto* f = dynamic_cast<TDateTimeField*>(field_);
    return f ? f->GetDisplayFormat() : String();
}

TgdDBBooleanField::TgdDBBooleanField(TgdFieldAdapterHost* grid, TField* field, TgdCol* col)
    : TgdDBField(grid, field, col)
{
    // The defaults must come first: UpdateTexts returns early when the field's display values
    // equal the cached ones, and would then leave both texts unset.
    LoadDefaultTexts();
    UpdateTexts();
}

void TgdDBBooleanField::LoadDefaultTexts()
{
    falseText_ = "False";
    trueText_ = "True";
}

void TgdDBBooleanField::UpdateTexts()
{
    auto* f = dynamic_cast<TBooleanField*>(field_);
    const String values = f ? f->GetDisplayValues() : String();
    // The texts are parsed again only when the field's display values have changed since the last
    // call.
    if (values == displayValuesCache_)
        return;
    displayValuesCache_ = values;
    if (values.empty()) {
        LoadDefaultTexts();
        return;
    }
    // "Yes;No" has its semicolon at 3, giving "Yes" and, from position 4, "No". Without a
    // semicolon the whole string is the true text and the false text is empty. Only the first
    // semicolon splits: "A;B;C" gives "A" and "B;C".
    const size_t semi = values.find(';');
    trueText_ = values.substr(0, semi == String::npos ? 255 : semi);
    falseText_ = semi == String::npos ? String() : values.substr(semi + 1, 255);
}

void TgdDBBlobField::Assign(TPersistent* source)
{
    if (!PrepareEdit())
        return;
    // Another blob adapter is copied as a stream; any other source is left to the field's own
    // Assign.
    if (auto* blob = dynamic_cast<TgdDBBlobField*>(source))
        CopyFromBlob(blob);
    else
        field_->Assign(source);
}

// Does not ask PrepareEdit itself, so the caller must have done so, as Assign does.
void TgdDBBlobField::CopyFromBlob(TgdDBBlobField* source)
{
    // The write stream stores its content into the field when it is freed.
    std::unique_ptr<TStream> stream(field_->GetDataSet()->CreateBlobStream(field_, bmWrite));
    CopyBlobToStream(source, stream.get());
}

String TgdDBMemoField::HandlerText(bool displayText)
{
    if (Engine())
        return GetText(displayText);
    // Without a handler the display text and the edit text are both the memo's content.
    if (!field_->OnGetText)
        return GetAsString();
    String text;
    field_->OnGetText(field_, text, displayText);
    return text;
}

String TgdDBMemoField::GetDisplayText() { return HandlerText(true); }
String TgdDBMemoField::GetEditText() { return HandlerText(false); }
bool TgdDBMemoField::GetTransliterate() { return field_->GetTransliterate(); }
void TgdDBMemoField::SetTransliterate(bool value) { field_->SetTransliterate(value); }

// ---- the choice of adapter -------------------------------------------------------------------------------

TgdDBField* CreateFieldAdapter(TgdFieldAdapterHost* grid, TField* field)
{
    // Large integers, FMT BCDs and SQL time stamps are fields of their own kind beside the
    // integer, BCD and date-time fields (the engine has no native layout for them): the plain
    // adapter reads them through the field.
    if (dynamic_cast<TLargeintField*>(field) || dynamic_cast<TFMTBCDField*>(field) ||
        dynamic_cast<TSQLTimeStampField*>(field))
        return new TgdDBField(grid, field, nullptr);
    // The casts also match descendants, so the first match decides and the order matters. The
    // adapter is newly allocated and not kept here, so the caller takes it over; it starts without
    // a column, which sends PrepareEdit down its columnless path.
    if (dynamic_cast<TStringField*>(field))
        return new TgdDBStringField(grid, field, nullptr);
    if (dynamic_cast<TIntegerField*>(field))
        return new TgdDBIntegerField(grid, field, nullptr);
    if (dynamic_cast<TFloatField*>(field))
        return new TgdDBFloatField(grid, field, nullptr);
    if (dynamic_cast<TBCDField*>(field))
        return new TgdDBBCDField(grid, field, nullptr);
    if (dynamic_cast<TBooleanField*>(field))
        return new TgdDBBooleanField(grid, field, nullptr);
    if (dynamic_cast<TDateTimeField*>(field))
        return new TgdDBDateTimeField(grid, field, nullptr);
    if (dynamic_cast<TBinaryField*>(field))
        return new TgdDBBinaryField(grid, field, nullptr);
    // Memo and graphic fields are blob fields as well, so they must be tested before the general
    // blob case below, which would otherwise take the memos.
    if (dynamic_cast<TMemoField*>(field))
        return new TgdDBMemoField(grid, field, nullptr);
    if (dynamic_cast<TGraphicField*>(field))
        return new TgdDBGraphicField(grid, field, nullptr);
    if (auto* blob = dynamic_cast<TBlobField*>(field)) {
        // A plain blob field can still be declared as graphic by its blob type and then gets the
        // graphic adapter.
        if (blob->GetBlobType() == ftGraphic)
            return new TgdDBGraphicField(grid, field, nullptr);
        return new TgdDBBlobField(grid, field, nullptr);
    }
    // Field classes not matched above still get a working adapter that reads and writes through
    // the field.
    return new TgdDBField(grid, field, nullptr);
}

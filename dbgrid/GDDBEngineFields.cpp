// Field adapters in engine access: each value is read from the record buffer of the engine
// source's active row through the engine's field and blob calls, in the native layouts,
// and formatted here by the rules the field itself would apply.
#include "dbgrid/GDDBBlobStream.h"
#include "dbgrid/GDDBEngineSource.h"
#include "dbgrid/GDDBFields.h"

#include "platform/core/DateTime.h"
#include "platform/core/Format.h"
#include "platform/core/FormatSettings.h"
#include "platform/core/MaskUtils.h"
#include "platform/core/Stream.h"
#include "platform/core/StringList.h"
#include "platform/core/Strings.h"
#include "platform/data/EngineCursor.h"
#include "platform/data/FMTBcd.h"
#include "platform/data/Fields.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Graphics.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Copies the bytes instead of casting the pointer, as a native buffer need not be aligned for the
// type.
template <class T>
T Get(const Byte* p)
{
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// The reverse of Get. A caller may pass the data() of the temporary straight to a call, since it
// lives until that call returns.
template <class T>
std::vector<Byte> Bytes(T v)
{
    std::vector<Byte> b(sizeof v);
    std::memcpy(b.data(), &v, sizeof v);
    return b;
}

// Enough room for any native value but text (whose size the field gives).
constexpr size_t NativeRoom = 16;

}  // namespace

// ---- reading the native value ---------------------------------------------------------------------------

bool TgdDBField::GetData(void* buffer)
{
    TgdScrollDataset* engine = Engine();
    if (!engine || field_->GetCalculated())
        return false;
    // The record being edited shows what was typed into it, not what the engine holds.
    if (grid_->AdapterEditingRecord() &&
        engine->CompareBookmarkStrings(engine->GetCurrentBookmark(), field_->GetDataSet()->GetBookmark()) == 0) {
        // At least one byte is allocated, so data() gives a real address even for a field whose
        // native size is 0.
        std::vector<Byte> native(size_t(std::max(EngineNativeSize(field_), 1)), 0);
        if (!EngineNativeValue(field_, native.data()))
            return false;
        if (buffer)
            std::memcpy(buffer, native.data(), native.size());
        return true;
    }
    // Lookup values are no columns of the engine's table; they are kept in blocks behind the
    // record in the slot's buffer.
    if (field_->GetLookup())
        return ReadLookupSlot(buffer);
    TgdEngineSlot* slot = engine->GetActiveSlot();
    if (!slot)
        return false;
    std::vector<Byte> native(size_t(std::max(EngineNativeSize(field_), 1)), 0);
    bool blank = true;
    // The engine reports a blank through its own flag, not through the result code, and
    // CheckResult raises on real errors only.
    engine->CheckResult(engine->GetCursor()->GetField(Word(field_->GetFieldNo()), slot->Buffer.data(),
                                                      native.data(), blank));
    if (!blank && buffer)
        std::memcpy(buffer, native.data(), native.size());
    return !blank;
}

bool TgdDBField::GetNativeString(String& text)
{
    TgdScrollDataset* engine = Engine();
    // One byte more than the larger of the two sizes, zeroed beforehand, so the text is terminated
    // even when it fills the field.
    const size_t room = size_t(std::max(EngineNativeSize(field_), GetDataSize()) + 1);
    std::vector<Byte> native(room, 0);
    if (!GetData(native.data()))
        return false;
    text = String(reinterpret_cast<const char*>(native.data()));
    // The engine needs no null check here, because GetData has already answered false without one.
    if (GetTransliterate())
        if (const TEngineLocale* locale = engine->GetLocale())
            text = locale->NativeToAnsi(text);
    return true;
}

// Writes a native value into a record buffer, which the PutKeyText methods use for search keys; a
// null value writes a blank. Otherwise the value must point to at least the field's native size in
// bytes, as that many are copied whatever its type.
bool TgdDBField::PutNative(Byte* buffer, const void* value)
{
    TgdScrollDataset* engine = Engine();
    if (!engine)
        return false;
    std::vector<Byte> native;
    if (value) {
        native.assign(size_t(std::max(EngineNativeSize(field_), 1)), 0);
        std::memcpy(native.data(), value, native.size());
    }
    engine->CheckResult(engine->GetCursor()->PutField(Word(field_->GetFieldNo()), buffer,
                                                      value ? native.data() : nullptr));
    return true;
}

// ---- lookup blocks -----------------------------------------------------------------------------------------------

void TgdDBField::ClearLookupSlot()
{
    TgdScrollDataset* engine = Engine();
    if (TgdEngineSlot* slot = engine && field_->GetLookup() ? engine->GetActiveSlot() : nullptr)
        slot->Buffer[size_t(engine->GetLookupOffset() + lookupOffset_)] = 0;
}

bool TgdDBField::ReadLookupSlot(void* buffer)
{
    TgdScrollDataset* engine = Engine();
    TgdEngineSlot* slot = engine ? engine->GetActiveSlot() : nullptr;
    if (!slot)
        return false;
    // A block is one flag byte followed by GetDataSize bytes of value. With the lookup area at 200
    // and this field's offset 9, the flag is at 209 and the value starts at 210.
    const Byte* block = slot->Buffer.data() + engine->GetLookupOffset() + lookupOffset_;
    if (block[0] != 0 && buffer)
        std::memcpy(buffer, block + 1, size_t(GetDataSize()));
    return block[0] != 0;
}

// Copies GetDataSize bytes whatever the value's own length, which is why the SetLookupValue
// methods pad their bytes to that size first.
void TgdDBField::WriteLookupSlot(const void* value)
{
    TgdScrollDataset* engine = Engine();
    TgdEngineSlot* slot = engine ? engine->GetActiveSlot() : nullptr;
    if (!slot)
        return;
    Byte* block = slot->Buffer.data() + engine->GetLookupOffset() + lookupOffset_;
    block[0] = 1;
    std::memcpy(block + 1, value, size_t(GetDataSize()));
}

// Null and empty both become a blank block, so SetLookupValue never meets them from here and can
// convert without a test.
void TgdDBField::StoreLookupValue(const Variant& value)
{
    if (VarIsNull(value) || VarIsEmpty(value))
        ClearLookupSlot();
    else
        SetLookupValue(value);
}

// Takes the key values from the engine's row, looks the result up in the lookup dataset and keeps
// it in the row's block, where GetData finds it. A closed or absent lookup dataset stores a blank,
// so that no value of an earlier record stays in the block.
void TgdDBField::LoadLookupValue()
{
    TDataSet* lookup = field_->GetLookupDataSet();
    TgdScrollDataset* engine = Engine();
    if (!engine || !lookup || !lookup->GetActive()) {
        StoreLookupValue(Null());
        return;
    }
    const Variant keys = engine->GetKeyValues(field_->GetKeyFields());
    StoreLookupValue(lookup->Lookup(field_->GetLookupKeyFields(), keys, field_->GetLookupResultField()));
}

// ---- strings -----------------------------------------------------------------------------------------------------

String TgdDBStringField::GetAsString()
{
    if (!Engine())
        return TgdDBField::GetAsString();
    String text;
    return GetNativeString(text) ? text : String();
}

Variant TgdDBStringField::GetAsVariant()
{
    if (!Engine())
        return TgdDBField::GetAsVariant();
    String text;
    return GetNativeString(text) ? Variant(text) : Null();
}

bool TgdDBStringField::GetAsBoolean()
{
    if (!Engine())
        return TgdDBField::GetAsBoolean();
    const String text = GetAsString();
    // Only the first letter counts: "Yes" and "true" are True, "1" and an empty text are False.
    return !text.empty() && std::strchr("TtYy", text[0]) != nullptr;
}

TDateTime TgdDBStringField::GetAsDateTime()
{
    return Engine() ? StrToDateTime(GetAsString()) : TgdDBField::GetAsDateTime();
}

Double TgdDBStringField::GetAsFloat() { return Engine() ? Double(StrToFloat(GetAsString())) : TgdDBField::GetAsFloat(); }

Integer TgdDBStringField::GetAsInteger() { return Engine() ? StrToInt(GetAsString()) : TgdDBField::GetAsInteger(); }

String TgdDBStringField::GetText(bool displayText)
{
    const String text = GetAsString();
    // The mask shapes the display text only; for editing the bare text is given.
    return displayText && !GetEditMask().empty() ? FormatMaskText(GetEditMask(), text) : text;
}

void TgdDBStringField::SetLookupValue(const Variant& value)
{
    TgdScrollDataset* engine = Engine();
    if (!engine)
        return;
    // Staged in the key buffer, the text never reaches past it nor past the block's size.
    std::vector<Byte>& key = engine->KeyBuffer();
    const size_t size = std::min(size_t(std::max(GetDataSize(), 0)), key.size());
    std::fill_n(key.begin(), size, Byte(0));
    const String text = VarToStr(value);
    // One byte is left for the closing zero: with a data size of 11 and a key buffer at least as
    // long, a text of 13 characters keeps its first 10.
    std::copy_n(text.begin(), std::min(text.size(), size > 0 ? size - 1 : 0), key.begin());
    // The block has the full data size even where the key buffer is shorter, because
    // WriteLookupSlot copies that many bytes.
    std::vector<Byte> block(size_t(std::max(GetDataSize(), 0)), 0);
    std::copy_n(key.begin(), size, block.begin());
    WriteLookupSlot(block.data());
}

bool TgdDBStringField::PutKeyText(Byte* buffer, const String& text)
{
    TgdScrollDataset* engine = Engine();
    if (!engine)
        return false;
    // Cut to the field's size in characters before translation; the copy below limits the bytes
    // once more and keeps the last one zero. Empty text is put as an empty string here, not as a
    // blank as with the number adapters.
    String value = text.substr(0, size_t(std::max(GetSize(), 0)));
    if (GetTransliterate())
        if (const TEngineLocale* locale = engine->GetLocale())
            value = locale->AnsiToNative(value);
    std::vector<Byte> native(size_t(std::max(EngineNativeSize(field_), 1)), 0);
    std::copy_n(value.begin(), std::min(value.size(), native.size() - 1), native.begin());
    return PutNative(buffer, native.data());
}

// ---- integers ----------------------------------------------------------------------------------------------------

bool TgdDBNumericField::ReadInteger(Integer& value)
{
    value = 0;
    Byte native[NativeRoom] = {};
    if (!Engine() || !GetData(native))
        return false;
    switch (GetDataType()) {
    case ftSmallint: value = Get<int16_t>(native); break;
    case ftWord: value = Get<uint16_t>(native); break;
    default: value = Get<int32_t>(native); break;
    }
    return true;
}

Integer TgdDBIntegerField::GetAsInteger()
{
    if (!Engine())
        return TgdDBNumericField::GetAsInteger();
    Integer value = 0;
    ReadInteger(value);
    return value;
}

String TgdDBIntegerField::GetAsString()
{
    if (!Engine())
        return TgdDBNumericField::GetAsString();
    Integer value = 0;
    return ReadInteger(value) ? IntToStr(value) : String();
}

Variant TgdDBIntegerField::GetAsVariant()
{
    if (!Engine())
        return TgdDBNumericField::GetAsVariant();
    Integer value = 0;
    return ReadInteger(value) ? Variant(value) : Null();
}

String TgdDBIntegerField::GetText(bool displayText)
{
    Integer value = 0;
    if (!ReadInteger(value))
        return String();
    // Without an edit format the display format serves for editing too; without either, the plain
    // number is shown.
    const String format = displayText || GetEditFormat().empty() ? GetDisplayFormat() : GetEditFormat();
    return format.empty() ? IntToStr(value) : FormatFloat(format, value);
}

namespace {

std::vector<Byte> NativeInteger(TFieldType type, Integer value)
{
    switch (type) {
    case ftSmallint: return Bytes(int16_t(value));
    case ftWord: return Bytes(uint16_t(value));
    default: return Bytes(int32_t(value));
    }
}

}  // namespace

void TgdDBIntegerField::SetLookupValue(const Variant& value)
{
    std::vector<Byte> native = NativeInteger(GetDataType(), value.AsInteger());
    // Padded to the data size that WriteLookupSlot copies, and never shortened below the native
    // value.
    native.resize(size_t(std::max(GetDataSize(), Integer(native.size()))), 0);
    WriteLookupSlot(native.data());
}

// Empty text makes a blank key. Text that is no integer answers false before anything is written,
// so the key buffer stays as it was.
bool TgdDBIntegerField::PutKeyText(Byte* buffer, const String& text)
{
    if (text.empty())
        return PutNative(buffer, nullptr);
    Integer value = 0;
    if (!TryStrToInt(text, value))
        return false;
    const std::vector<Byte> native = NativeInteger(GetDataType(), value);
    return PutNative(buffer, native.data());
}

// ---- floats ------------------------------------------------------------------------------------------------------

bool TgdDBFloatField::ReadFloat(Double& value)
{
    value = 0;
    Byte native[NativeRoom] = {};
    if (!Engine() || !GetData(native))
        return false;
    value = Get<double>(native);
    return true;
}

Double TgdDBFloatField::GetAsFloat()
{
    if (!Engine())
        return TgdDBNumericField::GetAsFloat();
    Double value = 0;
    ReadFloat(value);
    return value;
}

Integer TgdDBFloatField::GetAsInteger()
{
    return Engine() ? Integer(Round(GetAsFloat())) : TgdDBNumericField::GetAsInteger();
}

String TgdDBFloatField::GetAsString()
{
    if (!Engine())
        return TgdDBNumericField::GetAsString();
    Double value = 0;
    return ReadFloat(value) ? FloatToStr(value) : String();
}

Variant TgdDBFloatField::GetAsVariant()
{
    if (!Engine())
        return TgdDBNumericField::GetAsVariant();
    Double value = 0;
    return ReadFloat(value) ? Variant(value) : Null();
}

String TgdDBFloatField::GetText(bool displayText)
{
    Double value = 0;
    if (!ReadFloat(value))
        return String();
    // An edit text without a format of its own borrows the display format; the currency and
    // precision rules below count only when both are empty.
    String format = displayText ? GetDisplayFormat() : GetEditFormat();
    if (!displayText && format.empty())
        format = GetDisplayFormat();
    if (!format.empty())
        return FormatFloat(format, value);
    auto* f = dynamic_cast<TFloatField*>(field_);
    const Integer precision = f ? f->GetPrecision() : 15;
    // Currency fields show the currency form but are edited as a plain fixed number, without the
    // currency sign.
    if (f && f->GetCurrency())
        return FloatToStrF(value, displayText ? ffCurrency : ffFixed, precision, FormatSettings.CurrencyDecimals);
    return FloatToStrF(value, ffGeneral, precision, 0);
}

void TgdDBFloatField::SetLookupValue(const Variant& value) { WriteLookupSlot(Bytes(double(value.AsDouble())).data()); }

bool TgdDBFloatField::PutKeyText(Byte* buffer, const String& text)
{
    if (text.empty())
        return PutNative(buffer, nullptr);
    // Parsed at the wider type and narrowed to the double the engine stores. Text that does not
    // parse leaves the buffer untouched.
    Extended value = 0;
    if (!TryStrToFloat(text, value))
        return false;
    return PutNative(buffer, Bytes(double(value)).data());
}

// ---- BCD -----------------------------------------------------------------------------------------------------------

bool BCDToCurrency(const TBcd& bcd, Currency& value) { return BCDToCurr(bcd, value); }

void CurrencyToBCD(Currency value, Integer precision, Integer scale, TBcd& bcd)
{
    // Currency holds four decimals, so a larger scale would add nothing: a scale of 6 becomes 4, a
    // negative one 0.
    CurrToBCD(value, bcd, precision, std::clamp(scale, 0, 4));
}

// True means not blank, even when the number does not fit into Currency. A caller that passes fits
// learns of that and must test it before using the value; without it, the method raises.
bool TgdDBBCDField::ReadCurrency(Currency& value, bool* fits)
{
    value = Currency();
    TBcd bcd;
    if (!Engine() || !GetData(&bcd))
        return false;
    const bool ok = BCDToCurrency(bcd, value);
    if (fits)
        *fits = ok;
    else if (!ok)
        DatabaseError(Format("Value of field '%s' is out of range", {GetDisplayName()}));
    return true;
}

Currency TgdDBBCDField::GetAsCurrency()
{
    if (!Engine())
        return TgdDBNumericField::GetAsCurrency();
    Currency value;
    ReadCurrency(value);
    return value;
}

// Goes through Currency, so the result carries at most four decimals and a number beyond
// Currency's range raises.
Double TgdDBBCDField::GetAsFloat() { return Engine() ? GetAsCurrency().ToDouble() : TgdDBNumericField::GetAsFloat(); }

Integer TgdDBBCDField::GetAsInteger()
{
    return Engine() ? Integer(GetAsCurrency().Rounded()) : TgdDBNumericField::GetAsInteger();
}

String TgdDBBCDField::GetAsString()
{
    if (!Engine())
        return TgdDBNumericField::GetAsString();
    Currency value;
    return ReadCurrency(value) ? CurrToStr(value) : String();
}

Variant TgdDBBCDField::GetAsVariant()
{
    if (!Engine())
        return TgdDBNumericField::GetAsVariant();
    Currency value;
    return ReadCurrency(value) ? Variant(value) : Null();
}

String TgdDBBCDField::GetText(bool displayText)
{
    Currency value;
    // Asking for the flag lets GetText show a marker for an oversized number, where the other
    // readings raise.
    bool fits = true;
    if (!ReadCurrency(value, &fits))
        return String();
    if (!fits)
        return "BCD overflow";
    String format = displayText ? GetDisplayFormat() : GetEditFormat();
    if (!displayText && format.empty())
        format = GetDisplayFormat();
    if (!format.empty())
        return FormatCurr(format, value);
    auto* f = dynamic_cast<TBCDField*>(field_);
    if (f && f->GetCurrency())
        return CurrToStrF(value, displayText ? ffCurrency : ffFixed, FormatSettings.CurrencyDecimals);
    return FloatToStrF(value.ToDouble(), ffGeneral, f ? f->GetPrecision() : 15, 0);
}

void TgdDBBCDField::SetLookupValue(const Variant& value)
{
    TBcd bcd;
    // The decimals come from the field's size, limited to four by CurrencyToBCD.
    CurrencyToBCD(value.AsCurrency(), 32, GetSize(), bcd);
    // Room for whichever is larger, so that neither copying the BCD in nor WriteLookupSlot's copy
    // runs past the end.
    std::vector<Byte> native(size_t(std::max(GetDataSize(), Integer(sizeof bcd))), 0);
    std::memcpy(native.data(), &bcd, sizeof bcd);
    WriteLookupSlot(native.data());
}

bool TgdDBBCDField::PutKeyText(Byte* buffer, const String& text)
{
    if (text.empty())
        return PutNative(buffer, nullptr);
    Currency value;
    if (!TryStrToCurr(text, value))
        return false;
    TBcd bcd;
    CurrencyToBCD(value, 32, GetSize(), bcd);
    return PutNative(buffer, &bcd);
}

// ---- Booleans ---------------------------------------------------------------------------------------------------

bool TgdDBBooleanField::GetAsBoolean()
{
    if (!Engine())
        return TgdDBField::GetAsBoolean();
    Byte native[NativeRoom] = {};
    // The native Boolean is a 16-bit word and any nonzero value is True, so both 1 and -1 read as
    // True. Blank reads as False here, while GetAsVariant keeps it apart as Null.
    return GetData(native) && Get<int16_t>(native) != 0;
}

String TgdDBBooleanField::GetAsString()
{
    if (!Engine())
        return TgdDBField::GetAsString();
    // The texts are refreshed before use, so that the wording returned follows the field's present
    // setting.
    UpdateTexts();
    Byte native[NativeRoom] = {};
    if (!GetData(native))
        return String();
    return Get<int16_t>(native) != 0 ? trueText_ : falseText_;
}

Variant TgdDBBooleanField::GetAsVariant()
{
    if (!Engine())
        return TgdDBField::GetAsVariant();
    Byte native[NativeRoom] = {};
    return GetData(native) ? Variant(Get<int16_t>(native) != 0) : Null();
}

void TgdDBBooleanField::SetLookupValue(const Variant& value)
{
    // 1 is enough inside a lookup block, as the readings above just test for nonzero; a key for
    // the engine carries -1 for True instead.
    std::vector<Byte> native = Bytes(int16_t(value.AsBoolean() ? 1 : 0));
    native.resize(size_t(std::max(GetDataSize(), 2)), 0);
    WriteLookupSlot(native.data());
}

bool TgdDBBooleanField::PutKeyText(Byte* buffer, const String& text)
{
    UpdateTexts();
    // Accepts any beginning of a text, ignoring case: with "Yes" and "No", typing "y" puts True
    // and "n" puts False. Text longer than the word does not match.
    const auto startsText = [&](const String& whole) {
        return text.size() <= whole.size() && AnsiStrLIComp(text.c_str(), whole.c_str(), Cardinal(text.size())) == 0;
    };
    if (!text.empty()) {
        // False is tried first, so a beginning shared by both texts means False: with "On" and
        // "Off", "o" finds "Off".
        if (startsText(falseText_))
            return PutNative(buffer, Bytes(int16_t(0)).data());
        if (startsText(trueText_))
            return PutNative(buffer, Bytes(int16_t(-1)).data());
        return false;
    }
    // Empty input means the state whose text is empty. With both texts filled neither state can be
    // meant, and the key becomes blank.
    if (falseText_.empty())
        return PutNative(buffer, Bytes(int16_t(0)).data());
    if (!trueText_.empty())
        return PutNative(buffer, nullptr);
    return PutNative(buffer, Bytes(int16_t(-1)).data());
}

// ---- dates and times -------------------------------------------------------------------------------------------------

bool TgdDBDateTimeField::ReadDateTime(TDateTime& value)
{
    value = 0;
    Byte native[NativeRoom] = {};
    if (!Engine() || !GetData(native))
        return false;
    // Day numbers count from 1 January of year 1; times are milliseconds of the day. The
    // platform's time-stamp conversion places times before 30 December 1899 as the fields do
    // and refuses a damaged stamp.
    TTimeStamp stamp;
    switch (GetDataType()) {
    case ftDate:
        stamp.Date = Get<int32_t>(native);
        stamp.Time = 0;
        break;
    case ftTime:
        // This day number is the platform's day zero, so the result is the bare time of day:
        // 43200000 milliseconds give 0.5, which is noon.
        stamp.Date = DateDelta;
        stamp.Time = Get<int32_t>(native);
        break;
    default:
        try {
            // The native value counts milliseconds from the same origin as the day numbers. It is
            // rounded to a whole number before it is split into day and time.
            stamp = MSecsToTimeStamp(std::nearbyint(Get<double>(native)));
        } catch (const EConvertError&) {
            stamp = TTimeStamp();
        }
        break;
    }
    value = TimeStampToDateTime(stamp);
    return true;
}

// The reverse of ReadDateTime: four bytes for a date or a time, eight for a date with time. The
// part that the field's type has no place for is dropped.
std::vector<Byte> TgdDBDateTimeField::Native(TDateTime value)
{
    const TTimeStamp stamp = DateTimeToTimeStamp(value);
    switch (GetDataType()) {
    case ftDate: return Bytes(int32_t(stamp.Date));
    case ftTime: return Bytes(int32_t(stamp.Time));
    default: return Bytes(TimeStampToMSecs(stamp));
    }
}

TDateTime TgdDBDateTimeField::GetAsDateTime()
{
    // The field's own date-time (its Currency value would round times to 1/10000 of a day).
    if (!Engine())
        return field_->GetAsDateTime();
    TDateTime value = 0;
    ReadDateTime(value);
    return value;
}

Double TgdDBDateTimeField::GetAsFloat() { return Engine() ? Double(GetAsDateTime()) : TgdDBField::GetAsFloat(); }

// Uses the edit form, so a display format set on the field does not change the string value.
String TgdDBDateTimeField::GetAsString() { return Engine() ? GetText(false) : TgdDBField::GetAsString(); }

Variant TgdDBDateTimeField::GetAsVariant()
{
    if (!Engine())
        return TgdDBField::GetAsVariant();
    TDateTime value = 0;
    return ReadDateTime(value) ? VarFromDateTime(value) : Null();
}

String TgdDBDateTimeField::GetText(bool displayText)
{
    TDateTime value = 0;
    if (!ReadDateTime(value))
        return String();
    // Editing ignores the display format and takes the standard one for the field's type, so what
    // is edited has the layout of the system settings.
    String format = displayText ? GetDisplayFormat() : String();
    if (format.empty())
        format = GetDataType() == ftDate   ? FormatSettings.ShortDateFormat
                 : GetDataType() == ftTime ? FormatSettings.LongTimeFormat
                                           : String("c");
    return FormatDateTime(format, value);
}

void TgdDBDateTimeField::SetLookupValue(const Variant& value)
{
    std::vector<Byte> native = Native(value.AsDate());
    native.resize(size_t(std::max(GetDataSize(), Integer(native.size()))), 0);
    WriteLookupSlot(native.data());
}

bool TgdDBDateTimeField::PutKeyText(Byte* buffer, const String& text)
{
    if (text.empty())
        return PutNative(buffer, nullptr);
    // Unlike the number adapters, which answer false, these conversions raise on text that is no
    // date or time.
    const TDateTime value = GetDataType() == ftDate   ? StrToDate(text)
                            : GetDataType() == ftTime ? StrToTime(text)
                                                      : StrToDateTime(text);
    return PutNative(buffer, Native(value).data());
}

// ---- bytes ------------------------------------------------------------------------------------------------------------

String TgdDBBinaryField::GetAsString()
{
    if (!Engine())
        return TgdDBField::GetAsString();
    std::vector<Byte> native(size_t(std::max(GetDataSize(), 1)), 0);
    // The answer is not needed: a blank field leaves the zeros in place, and the string then
    // consists of GetDataSize zero bytes.
    GetData(native.data());
    // Built with an explicit length, because the value may contain zero bytes that would otherwise
    // end the string.
    return String(reinterpret_cast<const char*>(native.data()), size_t(std::max(GetDataSize(), 0)));
}

Variant TgdDBBinaryField::GetAsVariant()
{
    if (!Engine())
        return TgdDBField::GetAsVariant();
    const String bytes = GetAsString();
    // One element per byte, numbered from 0: 4 bytes give the bounds 0 to 3.
    Variant array = VarArrayCreate({0, Integer(bytes.size()) - 1}, varByte);
    for (size_t k = 0; k < bytes.size(); ++k)
        array.PutElement({Integer(k)}, Variant(Byte(bytes[k])));
    return array;
}

// ---- blobs -------------------------------------------------------------------------------------------------------------

TgdDBBlobStream::TgdDBBlobStream(TgdDBBlobField* adapter, TBlobStreamMode mode) : adapter_(adapter)
{
    TField* field = adapter->GetField();
    TgdScrollDataset* engine = adapter->EngineSource();
    const bool editing = engine && adapter->GetGrid()->AdapterEditingRecord() &&
                         engine->CompareBookmarkStrings(engine->GetCurrentBookmark(),
                                                        field->GetDataSet()->GetBookmark()) == 0;
    // Engine access serves reading only. The record being edited also goes through the dataset, so
    // that a blob already changed but not yet posted is seen.
    if (mode != bmRead || !engine || editing) {
        blobStream_.reset(field->GetDataSet()->CreateBlobStream(field, mode));
        return;
    }
    source_ = engine;
    // The cursor has to stand on the active record before the slot is taken and its blob opened.
    source_->PositionCursorAt(source_->GetActiveRecord());
    TgdEngineSlot* slot = source_->GetActiveSlot();
    if (!slot)
        return;
    // The stream keeps its own copy of the record and passes that same buffer to each blob call
    // from opening to freeing, so later changes to the slot's buffer do not touch it.
    record_ = slot->Buffer;
    source_->CheckResult(source_->GetCursor()->OpenBlob(record_.data(), Word(field->GetFieldNo())));
    // Set only after the open has passed. Without an active row it stays false, and the stream
    // reads as empty.
    opened_ = true;
}

TgdDBBlobStream::~TgdDBBlobStream()
{
    // The adapter and the source are used once more here, so both must outlive the stream.
    if (opened_)
        source_->GetCursor()->FreeBlob(record_.data(), Word(adapter_->GetField()->GetFieldNo()));
}

Integer TgdDBBlobStream::Read(void* buffer, Integer count)
{
    if (blobStream_)
        return blobStream_->Read(buffer, count);
    if (!opened_ || count <= 0)
        return 0;
    Cardinal read = 0;
    const TEngineResult r = source_->GetCursor()->GetBlob(record_.data(), Word(adapter_->GetField()->GetFieldNo()),
                                                          Cardinal(position_), Cardinal(count),
                                                          static_cast<Byte*>(buffer), read);
    if (r == engBlobCountUnchanged)
        return Integer(read);
    // The blob-data answer comes with usable bytes and passes like success; anything else raises
    // before the position moves.
    if (r != engOk && r != engBlobData)
        EngineCheck(r);
    if (adapter_->GetTransliterate() && read > 0)
        if (const TEngineLocale* locale = source_->GetLocale()) {
            const String text = locale->NativeToAnsi(String(static_cast<const char*>(buffer), read));
            // The translated text goes back over the same bytes and is cut to their number, so it
            // cannot run past what the engine filled.
            std::memcpy(buffer, text.data(), std::min<size_t>(text.size(), read));
        }
    // Counts stored bytes, not translated characters, because the next read passes it to the
    // engine as the blob offset.
    position_ += Int64(read);
    return Integer(read);
}

Integer TgdDBBlobStream::Write(const void* buffer, Integer count)
{
    return blobStream_ ? blobStream_->Write(buffer, count) : 0;
}

Int64 TgdDBBlobStream::Seek(Int64 offset, TSeekOrigin origin)
{
    if (blobStream_)
        return blobStream_->Seek(offset, origin);
    switch (origin) {
    case soBeginning: position_ = offset; break;
    case soCurrent: position_ += offset; break;
    // The offset is added to the size, so callers pass 0 or less to stay inside: -10 in a blob of
    // 100 bytes gives 90.
    case soEnd: position_ = offset + GetBlobSize(); break;
    }
    return position_;
}

Int64 TgdDBBlobStream::GetBlobSize()
{
    if (blobStream_ || !opened_)
        return 0;
    Cardinal size = 0;
    source_->CheckResult(
        source_->GetCursor()->GetBlobSize(record_.data(), Word(adapter_->GetField()->GetFieldNo()), size));
    return Int64(size);
}

String TgdDBBlobField::ReadContent()
{
    TgdDBBlobStream stream(this, bmRead);
    // GetBlobSize would not do here, since it answers 0 while the stream works through the
    // dataset.
    const Int64 size = stream.GetSize();
    String content(size_t(std::max<Int64>(size, 0)), '\0');
    // Shortened to what was really read, so that a short read leaves no padding zeros at the end.
    content.resize(size_t(stream.Read(content.data(), Integer(content.size()))));
    return content;
}

String TgdDBBlobField::GetAsString() { return Engine() ? ReadContent() : TgdDBField::GetAsString(); }

Variant TgdDBBlobField::GetAsVariant() { return Engine() ? Variant(ReadContent()) : TgdDBField::GetAsVariant(); }

void TgdDBBlobField::LoadBitmap(TBitmap* bitmap)
{
    TgdDBBlobStream stream(this, bmRead);
    const Int64 size = stream.GetSize();
    // A picture stored behind a graphic header (1, 256, the length of what follows) is
    // read after it; anything else from its first byte.
    bool header = false;
    // The length in the header must match exactly: a blob of 1008 bytes has one only if the last
    // four of its first 8 bytes say 1000. A match leaves the stream at byte 8, where the picture
    // starts.
    if (size >= 8) {
        Byte head[8] = {};
        header = stream.Read(head, 8) == 8 && Get<uint16_t>(head) == 1 && Get<uint16_t>(head + 2) == 256 &&
                 Int64(Get<uint32_t>(head + 4)) == size - 8;
    }
    // The test has used up the first 8 bytes, which belong to the picture when there is no header.
    if (!header)
        stream.Seek(0, soBeginning);
    bitmap->LoadFromStream(&stream);
}

void TgdDBBlobField::AssignTo(TPersistent* dest)
{
    if (!Engine()) {
        // Without engine access the dataset stands on the right record, so the field can assign
        // its own value.
        dest->Assign(field_);
        return;
    }
    if (auto* bitmap = dynamic_cast<TBitmap*>(dest)) {
        LoadBitmap(bitmap);
    } else if (auto* picture = dynamic_cast<TPicture*>(dest)) {
        LoadBitmap(picture->GetBitmap());
    } else {
        TgdDBField::AssignTo(dest);
    }
}

void TgdDBBlobField::LoadStrings(TStrings* strings)
{
    TgdDBBlobStream stream(this, bmRead);
    strings->LoadFromStream(stream);
}

void CopyBlobToStream(TgdDBBlobField* source, TStream* stream)
{
    // In engine access the value the source shows is its active row's, not the record its
    // dataset stands on.
    if (source->EngineSource()) {
        TgdDBBlobStream content(source, bmRead);
        // A count of 0 asks for the whole source from its beginning, as the platform's streams
        // define it.
        stream->CopyFrom(content, 0);
    } else if (auto* blob = dynamic_cast<TBlobField*>(source->GetField())) {
        blob->SaveToStream(stream);
    }
}

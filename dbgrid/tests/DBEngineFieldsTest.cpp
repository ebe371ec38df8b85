// Field adapters in engine access: values decoded from the engine's native layouts, search
// keys built in them, blobs read through the engine, lookup blocks, and the record being
// edited shown with its edited values.

#include "dbgrid/tests/DBEngineTestSupport.h"

#include "grid/base/GDStorage.h"

#include "platform/core/DateTime.h"
#include "platform/core/Stream.h"
#include "platform/core/StringList.h"
#include "platform/data/FMTBcd.h"
#include "platform/data/Fields.h"
#include "platform/gfx/Bitmap.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace dbtest;

namespace {

// Fields of the dataset: a code, an integer key and a lookup field of the given class
// showing the result field of the record the key finds in lookups.
template <class LookupField>
LookupField* AddCodeKeyAndLookup(TEngineDataSet& ds, const char* key, const char* name, TDataSet* lookups,
                                 const char* result)
{
    // The helper hands back the plain TField pointer it was given, so one lambda serves three
    // field classes and the lookup has to be cast back to its own class below.
    auto add = [&](TField* field, const char* fieldName, TFieldKind kind) {
        field->SetFieldName(fieldName);
        field->SetFieldKind(kind);
        field->SetDataSet(&ds);
        return field;
    };
    add(new TStringField(&ds), "Code", fkData);
    add(new TIntegerField(&ds), key, fkData);
    // The cast is sound because the object passed in was created as a LookupField in the same
    // expression.
    auto* lookup = static_cast<LookupField*>(add(new LookupField(&ds), name, fkLookup));
    lookup->SetLookupDataSet(lookups);
    lookup->SetKeyFields(key);
    // One name serves for the key on both sides, so the lookup dataset must have a key field
    // called the same as the one added here.
    lookup->SetLookupKeyFields(key);
    lookup->SetLookupResultField(result);
    // The field is returned with no size set, so that a caller can set it before calling
    // CreateDataSet, as both tests using this helper do.
    return lookup;
}

// Kinds of values in the layouts the engine keeps them in.
void FillKinds(TEngineDataSet& ds)
{
    ds.GetFieldDefs()->Add("Code", ftString, 6);
    ds.GetFieldDefs()->Add("Small", ftSmallint);
    ds.GetFieldDefs()->Add("Word", ftWord);
    ds.GetFieldDefs()->Add("At", ftTime);
    ds.GetFieldDefs()->Add("Day", ftDate);
    ds.GetFieldDefs()->Add("Stamp", ftDateTime);
    ds.GetFieldDefs()->Add("Ok", ftBoolean);
    ds.GetFieldDefs()->Add("Qty", ftInteger);
    ds.CreateDataSet();
    // The values follow the order of the field definitions above. 65535 is the telling one for
    // Word: its two bytes taken as a signed number would read -1, which is what Small holds.
    ds.AppendRecord({"K1", -1, 65535, VarFromDateTime(EncodeTime(12, 0, 0, 0)),
                     VarFromDateTime(EncodeDate(2024, 1, 31)),
                     VarFromDateTime(EncodeDate(2024, 1, 31) + EncodeTime(10, 30, 15, 0)), true, 7});
    // Ok is false here rather than Null, so this record shows a false value and missing values
    // side by side.
    ds.AppendRecord({"K2", Null(), Null(), Null(), Null(), Null(), false, Null()});
    ds.First();
    // The text before the semicolon stands for true, the one after it for false.
    static_cast<TBooleanField*>(ds.FieldByName("Ok"))->SetDisplayValues("Yes;No");
    static_cast<TIntegerField*>(ds.FieldByName("Qty"))->SetDisplayFormat("0.00");
}

// The native value a key buffer holds for a field ("blank" when none).
String KeyValue(TgdScrollDataset* s, TField* f, const Byte* key)
{
    Byte native[16] = {};
    // Starting as blank is only a default; the answer comes from GetField, which sets the flag for
    // the field in the given key.
    bool blank = true;
    EXPECT_EQ(s->GetCursor()->GetField(Word(f->GetFieldNo()), key, native, blank), engOk);
    if (blank)
        return "blank";
    // The value is taken as a 16-bit integer, which fits the boolean field this helper is called
    // for. A field with a wider native value would come out cut short. Copying the bytes avoids
    // reading them through a pointer of another type.
    int16_t v = 0;
    std::memcpy(&v, native, sizeof v);
    return IntToStr(v);
}

// The bytes of a saved bitmap of the given size. The string is built with an explicit length
// because the picture data contains zero bytes, at which a plain C string would end.
String BitmapBytes(Integer width, Integer height)
{
    TBitmap bitmap;
    bitmap.SetSize(width, height);
    TMemoryStream stream;
    bitmap.SaveToStream(&stream);
    return String(static_cast<const char*>(stream.Memory()), size_t(stream.GetSize()));
}

}  // namespace

// The first record checks values against known numbers and texts, the second checks missing
// values, and at the end the whole grid is compared with what it shows when it reads through the
// fields.
TEST(DBEngineFields, NativeValuesDecodeAsTheFieldsWould)
{
    Form f;
    EngineGrid<> e(f.form, FillKinds, 2);
    TgdScrollDataset* s = e.Source();
    // This makes sure the grid really reads from the engine window; otherwise the checks below
    // could pass on values taken from the fields.
    ASSERT_EQ(e.grid->GetGridData(), s);
    s->SetActiveRecord(1);
    // Adapters answer for the window's active row, so SetActiveRecord decides which record the
    // same name reads.
    auto adapter = [&](const char* name) { return e.grid->EngineAdapterByName(name); };
    EXPECT_EQ(adapter("Small")->GetAsInteger(), -1);
    EXPECT_EQ(adapter("Word")->GetAsInteger(), 65535);
    // A time is a fraction of a day, so 12:00 is 0.5.
    EXPECT_DOUBLE_EQ(adapter("At")->GetAsDateTime(), 0.5);
    EXPECT_DOUBLE_EQ(adapter("Day")->GetAsDateTime(), double(EncodeDate(2024, 1, 31)));
    // The tolerance is in days: 1e-9 of a day is a little under 0.1 milliseconds, finer than the
    // whole seconds stored here.
    EXPECT_NEAR(double(adapter("Stamp")->GetAsDateTime()),
                double(EncodeDate(2024, 1, 31) + EncodeTime(10, 30, 15, 0)), 1e-9);
    EXPECT_EQ(adapter("Ok")->GetAsString(), "Yes");
    EXPECT_EQ(adapter("Qty")->GetDisplayText(), "7.00");
    EXPECT_EQ(adapter("Qty")->GetEditText(), "7.00") << "no EditFormat: the display format edits";
    // No value: Null, empty texts, and the grayed check box.
    s->SetActiveRecord(2);
    EXPECT_TRUE(adapter("Small")->IsNull());
    EXPECT_TRUE(VarIsNull(adapter("Word")->GetAsVariant()));
    EXPECT_EQ(adapter("Day")->GetDisplayText(), "");
    // False is a value of its own and gives its display text, unlike the Null fields beside it.
    EXPECT_EQ(adapter("Ok")->GetAsString(), "No");
    // Every cell the engine grid shows is the text the fields themselves give.
    e.grid->SetDatasetType(dstStandard);
    // The texts are taken through the fields first and serve as the expected result for the same
    // rows read from the engine.
    const auto standard = e.Texts();
    e.grid->SetDatasetType(dstBDE);
    EXPECT_EQ(e.Texts(), standard);
}

// Dates before 30 December 1899 keep the time below the day number (-1.25 is 29 December
// 1899 06:00): the engine's millisecond count reads back as the same date and time.
TEST(DBEngineFields, DateTimesReadAsTheFieldHoldsThem)
{
    // The first two stamps lie before day 0 with a time of day, where whole days and time have
    // opposite directions; the third is day 0 itself; the last is an ordinary later date with a
    // time.
    const TDateTime stamps[] = {
        EncodeDate(1899, 12, 29) - EncodeTime(6, 0, 0, 0),
        EncodeDate(1850, 3, 2) - EncodeTime(12, 0, 0, 0),
        EncodeDate(1899, 12, 30),
        EncodeDate(2024, 1, 31) + EncodeTime(10, 30, 15, 0),
    };
    Form f;
    EngineGrid<> e(
        f.form,
        [&](TEngineDataSet& ds) {
            ds.GetFieldDefs()->Add("Code", ftString, 4);
            ds.GetFieldDefs()->Add("Stamp", ftDateTime);
            ds.GetFieldDefs()->Add("Day", ftDate);
            ds.CreateDataSet();
            // Day is given the full stamp, time included. What it should show is therefore taken
            // from the field's own texts below, not from a fixed expectation.
            for (TDateTime stamp : stamps)
                ds.AppendRecord({"S", VarFromDateTime(stamp), VarFromDateTime(stamp)});
            ds.First();
        },
        4);
    e.grid->SetDatasetType(dstStandard);
    const auto standard = e.Texts();
    e.grid->SetDatasetType(dstBDE);
    EXPECT_EQ(e.Texts(), standard);
    // Equal texts could hide a small difference in the value, so the numbers themselves are
    // compared too. Rows count from 1 and the array from 0, hence row - 1.
    for (Integer row = 1; row <= 4; ++row) {
        e.Source()->SetActiveRecord(row);
        EXPECT_DOUBLE_EQ(double(e.grid->EngineAdapterByName("Stamp")->GetAsDateTime()), double(stamps[row - 1]))
            << standard[size_t(row - 1)][1];
    }
}

// A native date or time that names no time stamp is refused by the conversion, not shown as
// some other time.
TEST(DBEngineFields, DamagedDatesAndTimesAreRefused)
{
    Form f;
    EngineGrid<> e(
        f.form,
        [](TEngineDataSet& ds) {
            ds.GetFieldDefs()->Add("Code", ftString, 4);
            ds.GetFieldDefs()->Add("At", ftTime);
            ds.GetFieldDefs()->Add("Day", ftDate);
            ds.GetFieldDefs()->Add("Stamp", ftDateTime);
            ds.CreateDataSet();
            // The record starts with valid, non-blank values. The cases below then overwrite one
            // field at a time in the window's buffer.
            ds.AppendRecord({"D", VarFromDateTime(0.5), VarFromDateTime(EncodeDate(2024, 1, 31)),
                             VarFromDateTime(EncodeDate(2024, 1, 31))});
            ds.First();
        },
        1);
    TgdScrollDataset* s = e.Source();
    struct Case {
        const char* field;
        std::vector<Byte> native;
    } cases[] = {
        {"At", {0xFF, 0xFF, 0xFF, 0xFF}},          // -1 ms
        {"At", {0x00, 0x5C, 0x26, 0x05}},          // 86,400,000 ms: a whole day
        {"Day", {0, 0, 0, 0}},                     // day 0
        {"Stamp", {0, 0, 0, 0, 0, 0, 0xF8, 0x7F}}, // NaN
        {"Stamp", {0, 0, 0, 0, 0, 0, 0xF0, 0x7F}}, // infinity
    };
    for (const auto& c : cases) {
        s->SetActiveRecord(1);
        TgdDBField* adapter = e.grid->EngineAdapterByName(c.field);
        std::vector<Byte> native = c.native;
        // The time and day cases give four bytes and the stamps eight; padding to eight gives
        // PutField a buffer long enough for any of the three fields.
        native.resize(8, 0);
        // The bytes go straight into the active slot's record buffer, which the adapter decodes,
        // past any check made when a field is assigned. The write itself must succeed, so that the
        // error expected below can come only from reading.
        ASSERT_EQ(s->GetCursor()->PutField(Word(adapter->GetFieldNo()), s->GetActiveSlot()->Buffer.data(),
                                           native.data()),
                  engOk);
        // Both the text and the value are asked for, since a damaged date must not slip through
        // either way. ErrorOf gives "(no error)" when nothing is thrown, so the wording of the
        // error is left open.
        EXPECT_NE(ErrorOf([&] { adapter->GetDisplayText(); }), "(no error)") << c.field;
        EXPECT_NE(ErrorOf([&] { adapter->GetAsDateTime(); }), "(no error)") << c.field;
    }
}

// The same record answers alike whether its values come from the field or from the engine:
// halves round to even, numbers read as date-times are their values as days, bytes come as
// a byte array.
TEST(DBEngineFields, NumbersAndBytesReadAlikeInBothAccessModes)
{
    // Rounding halves away from zero would give 3 for 2.5 and -3 for -2.5, so these two rows tell
    // it from rounding to even; 3.5 gives 4 under both rules. The qty is used for reading an
    // integer as days.
    struct Case {
        Integer qty;
        double amount;
        Integer rounded;
    } cases[] = {{2, 2.5, 2}, {3, 3.5, 4}, {-1, -2.5, -2}, {0, 0.49, 0}};
    Form f;
    EngineGrid<> e(
        f.form,
        [&](TEngineDataSet& ds) {
            ds.GetFieldDefs()->Add("Code", ftString, 4);
            ds.GetFieldDefs()->Add("Qty", ftInteger);
            ds.GetFieldDefs()->Add("Amt", ftFloat);
            ds.GetFieldDefs()->Add("Bin", ftBytes, 3);
            ds.CreateDataSet();
            // The length 3 is given explicitly, and the last byte is 0xFF so that a byte read as
            // signed would show up as -1 instead of 255.
            for (const auto& c : cases)
                ds.AppendRecord({"N", c.qty, Variant(c.amount), Variant(String("\x01\x02\xFF", 3))});
            ds.First();
        },
        4);
    for (TgdDatasetType type : {dstStandard, dstBDE}) {
        e.grid->SetDatasetType(type);
        for (Integer row = 1; row <= 4; ++row) {
            const Case& c = cases[row - 1];
            // The two modes choose their record differently: through the fields the dataset itself
            // has to move, while in engine access the window's active row is enough.
            if (type == dstStandard)
                e.ds->SetRecNo(row);
            else
                e.Source()->SetActiveRecord(row);
            SCOPED_TRACE(testing::Message() << (type == dstBDE ? "engine " : "field ") << c.amount);
            TgdDBField* amount = e.grid->EngineAdapterByName("Amt");
            EXPECT_EQ(amount->GetAsInteger(), c.rounded);
            EXPECT_DOUBLE_EQ(double(amount->GetAsDateTime()), c.amount);
            EXPECT_DOUBLE_EQ(double(e.grid->EngineAdapterByName("Qty")->GetAsDateTime()), double(c.qty));
            const Variant bytes = e.grid->EngineAdapterByName("Bin")->GetAsVariant();
            // Three bytes make an array with bounds 0 to 2, so the high bound also proves that no
            // byte was dropped or added.
            ASSERT_EQ(VarType(bytes), varArray | varByte);
            EXPECT_EQ(VarArrayLowBound(bytes, 1), 0);
            ASSERT_EQ(VarArrayHighBound(bytes, 1), 2);
            EXPECT_EQ(bytes.GetElement({2}).AsInteger(), 0xFF);
        }
    }
}

// A blob adapter copies and lists the content it shows: in engine access that of its
// active row, whichever record its dataset stands on.
TEST(DBEngineFields, BlobsCopyAndListTheContentTheAdapterShows)
{
    // Makes a function that fills a dataset with one memo record per note. The captured
    // initializer list does not own its elements, so the function must be run within the statement
    // that makes it and not be kept for later.
    auto memos = [](std::initializer_list<const char*> notes) {
        return [notes](TEngineDataSet& ds) {
            ds.GetFieldDefs()->Add("Code", ftString, 4);
            ds.GetFieldDefs()->Add("Note", ftMemo);
            ds.CreateDataSet();
            for (const char* note : notes)
                ds.AppendRecord({"M", Variant(String(note))});
            ds.First();
        };
    };
    Form f;
    EngineGrid<> from(f.form, memos({"first", "second\r\nline"}), 2);
    EngineGrid<> to(f.form, memos({"old"}), 1, true, 320);
    // This moves only the window's active row to the second record; the dataset still stands on
    // the first, which the last check of this test relies on.
    from.Source()->SetActiveRecord(2);
    auto* source = static_cast<TgdDBBlobField*>(from.grid->EngineAdapterByName("Note"));
    TStringList lines;
    source->LoadStrings(&lines);
    // The string list ends each line with a line break when it gives its text, so one follows
    // "line" although the memo has none there.
    EXPECT_EQ(lines.GetText(), "second\r\nline\r\n");
    to.grid->EngineAdapterByName("Note")->Assign(source);
    // There is no line break at the end here, so the copy carries the blob's content as it is and
    // not the text of a string list.
    EXPECT_EQ(to.ds->FieldByName("Note")->GetAsString(), "second\r\nline");
    // Reading the fields, the dataset's record is the one shown.
    from.grid->SetDatasetType(dstStandard);
    // The same adapter is asked again after the mode changed. Now it answers "first", the record
    // the dataset never left, although the window's active row was set to 2.
    lines.Clear();
    source->LoadStrings(&lines);
    EXPECT_EQ(lines.GetText(), "first\r\n");
}

// Fields the engine keeps no native value for are read through the field itself, each
// row for its own record.
TEST(DBEngineFields, FieldsWithoutANativeLayoutReadThroughTheField)
{
    Form f;
    EngineGrid<> e(
        f.form,
        [](TEngineDataSet& ds) {
            ds.GetFieldDefs()->Add("Code", ftString, 4);
            ds.GetFieldDefs()->Add("Big", ftLargeint);
            ds.GetFieldDefs()->Add("Exact", ftFMTBcd, 2);
            ds.GetFieldDefs()->Add("When", ftTimeStamp);
            ds.CreateDataSet();
            // Currency counts in ten-thousandths, so 125000 * k is 12.5 * k: 87.5, 100 and 112.5
            // for k = 7, 8 and 9. Day and hour follow k as well, so no two records share a value
            // in any column.
            for (Integer k = 7; k <= 9; ++k)
                ds.AppendRecord({Format("C%d", {k}), Variant(k), Variant(Currency::FromScaled(125000 * k)),
                                 VarFromDateTime(EncodeDate(2024, 1, Word(k)) + EncodeTime(Word(k), 30, 0, 0))});
            ds.First();
        },
        3);
    e.grid->SetDatasetType(dstStandard);
    const auto standard = e.Texts();
    e.grid->SetDatasetType(dstBDE);
    std::vector<std::vector<String>> engine;
    // Reading happens inside ErrorOf so that an error thrown by a field is reported with its text
    // instead of ending the test; the size check below then guards the indexing.
    EXPECT_EQ(ErrorOf([&] { engine = e.Texts(); }), "(no error)");
    EXPECT_EQ(engine, standard);
    ASSERT_EQ(engine.size(), 3u);
    // Rows that were all read from the dataset's current record would come out alike, so the three
    // rows are compared pairwise in every column.
    for (size_t col = 0; col < engine[0].size(); ++col) {
        EXPECT_NE(engine[0][col], engine[1][col]) << col;
        EXPECT_NE(engine[1][col], engine[2][col]) << col;
        EXPECT_NE(engine[0][col], engine[2][col]) << col;
    }
    // The adapters answer the active row's record, the dataset staying on the first.
    TgdScrollDataset* s = e.Source();
    for (Integer row = 1; row <= 3; ++row) {
        SCOPED_TRACE(row);
        s->SetActiveRecord(row);
        // The records were numbered from 7, so row 1 is k = 7 and row 3 is k = 9.
        const Integer k = 6 + row;
        TgdDBField* big = e.grid->EngineAdapterByName("Big");
        EXPECT_EQ(big->GetAsInteger(), k);
        EXPECT_FALSE(big->IsNull());
        EXPECT_EQ(e.grid->EngineAdapterByName("Exact")->GetAsFloat(), 12.5 * k);
        EXPECT_EQ(e.grid->EngineAdapterByName("When")->GetAsString(),
                  DateTimeToStr(EncodeDate(2024, 1, Word(k)) + EncodeTime(Word(k), 30, 0, 0)));
    }
    // Values of the other rows were read through the fields, yet the dataset must end where it
    // stood, on its first record.
    EXPECT_EQ(e.ds->FieldByName("Code")->GetAsString(), "C7");
}

// The large number is written into the window's record buffer because the dataset is filled from
// Currency values, which cannot reach 10^19. Display and number access then have to part ways: a
// grid still needs a text to paint, but a caller asking for a number must get an error.
TEST(DBEngineFields, ABcdTooLargeForACurrencyShowsAsOverflow)
{
    Form f;
    EngineGrid<> e(
        f.form,
        [](TEngineDataSet& ds) {
            ds.GetFieldDefs()->Add("Code", ftString, 4);
            ds.GetFieldDefs()->Add("Amount", ftBCD, 2);
            ds.CreateDataSet();
            ds.AppendRecord({"B1", Variant(Currency::FromScaled(125000))});
            ds.First();
        },
        1);
    TgdScrollDataset* s = e.Source();
    s->SetActiveRecord(1);
    TgdDBField* amount = e.grid->EngineAdapterByName("Amount");
    // A readable value before the change shows that the adapter works, so the overflow below is
    // due to the new bytes alone.
    EXPECT_EQ(amount->GetAsCurrency(), Currency::FromScaled(125000));
    // 10^19 in the record buffer: shown as overflow, refused as a number.
    TBcd big;
    // The fraction holds two decimal digits per byte: 0x10 is a 1 followed by a 0, and with the
    // remaining zeros the 20 digits make 1 and nineteen zeros.
    big.Precision = 20;
    big.Fraction[0] = 0x10;
    ASSERT_EQ(s->GetCursor()->PutField(Word(amount->GetFieldNo()), s->GetActiveSlot()->Buffer.data(),
                                       reinterpret_cast<const Byte*>(&big)),
              engOk);
    EXPECT_EQ(amount->GetDisplayText(), "BCD overflow");
    EXPECT_EQ(ErrorOf([&] { amount->GetAsCurrency(); }), "Value of field 'Amount' is out of range");
}

// A typed text is matched against the start of the display texts, ignoring case: "n" finds "No"
// and is stored as 0, "Y" finds "Yes" and is stored as -1. A text matching neither is refused. An
// empty text searches for blank, unless the false text is itself empty, as with "Ja", where it
// means false.
TEST(DBEngineFields, BooleanSearchKeysFromTheDisplayTexts)
{
    Form f;
    EngineGrid<> e(f.form, FillKinds, 2);
    TgdScrollDataset* s = e.Source();
    TField* field = e.ds->FieldByName("Ok");
    struct Case {
        const char* values;
        const char* text;
        bool put;
        const char* value;
    } cases[] = {
        {"Yes;No", "n", true, "0"},  {"Yes;No", "Y", true, "-1"},   {"Yes;No", "x", false, "blank"},
        {"Yes;No", "", true, "blank"}, {"Ja", "", true, "0"},        {"Ja", "j", true, "-1"},
    };
    for (const Case& c : cases) {
        static_cast<TBooleanField*>(field)->SetDisplayValues(c.values);
        // A new layout brings new adapters.
        TgdDBField* ok = e.grid->EngineAdapterByName("Ok");
        std::vector<Byte>& key = s->KeyBuffer();
        std::fill(key.begin(), key.end(), Byte(0));
        key[0] = 1;   // Code blank, so a write elsewhere would show
        // Passing no value makes the field blank. A refused text must leave it so, which is why
        // "x" is expected to read back as "blank".
        ASSERT_EQ(s->GetCursor()->PutField(Word(field->GetFieldNo()), key.data(), nullptr), engOk);
        EXPECT_EQ(ok->PutKeyText(key.data(), c.text), c.put) << c.values << " / " << c.text;
        EXPECT_EQ(KeyValue(s, field, key.data()), c.value) << c.values << " / " << c.text;
    }
    TgdDBField* qty = e.grid->EngineAdapterByName("Qty");
    // A text that is not wholly a number is refused, even though it starts with digits.
    EXPECT_FALSE(qty->PutKeyText(s->KeyBuffer().data(), "12a"));
    EXPECT_TRUE(e.grid->EngineAdapterByName("Stamp")->PutKeyText(s->KeyBuffer().data(), "2024-01-31 10:30:00"));
}

// The same picture is stored twice, once behind an eight-byte header and once bare. Both rows must
// load it, so the loader has to tell the two forms apart by the first bytes.
TEST(DBEngineFields, PicturesLoadAfterAGraphicHeaderOrFromTheFirstByte)
{
    Form f;
    const String picture = BitmapBytes(3, 2);
    String header(8, '\0');
    const uint16_t one = 1, tag = 256;
    // The header is two 16-bit numbers, 1 and 256, and then the picture's length in 32 bits, which
    // does not count the header itself.
    const uint32_t length = uint32_t(picture.size());
    std::memcpy(header.data(), &one, 2);
    std::memcpy(header.data() + 2, &tag, 2);
    std::memcpy(header.data() + 4, &length, 4);
    EngineGrid<> e(
        f.form,
        [&](TEngineDataSet& ds) {
            ds.GetFieldDefs()->Add("Code", ftString, 4);
            ds.GetFieldDefs()->Add("Photo", ftGraphic);
            ds.CreateDataSet();
            ds.AppendRecord({"P1", Variant(header + picture)});
            ds.AppendRecord({"P2", Variant(picture)});
            ds.First();
        },
        2);
    // The cell must be a picture cell for its value to hold a bitmap, which the loop below depends
    // on.
    ASSERT_EQ(e.grid->ControlTypeAt(2, 1), ctPicture);
    for (Integer row : {1, 2}) {
        TBitmap* bitmap = VariantToBitmap(e.grid->ReadCellValue(2, row));
        ASSERT_NE(bitmap, nullptr) << "row " << row;
        EXPECT_EQ(bitmap->GetWidth(), 3) << "row " << row;
        EXPECT_EQ(bitmap->GetHeight(), 2) << "row " << row;
    }
    e.Source()->SetActiveRecord(1);
    // Skipping the header is a matter of loading the picture; read as a string, the blob comes
    // with its header.
    EXPECT_EQ(e.grid->EngineAdapterByName("Photo")->GetAsString(), header + picture) << "the whole blob";
}

// Three records cover the cases of a lookup: a name that fits, one longer than the lookup field,
// and a key that finds nothing.
TEST(DBEngineFields, LookupValuesAreKeptInTheirBlockAndCutToIt)
{
    Form f;
    auto* units = new TMemoryDataSet(f.form);
    units->GetFieldDefs()->Add("UnitId", ftInteger);
    units->GetFieldDefs()->Add("UnitName", ftString, 40);
    units->CreateDataSet();
    units->AppendRecord({1, "Box"});
    units->AppendRecord({2, String(40, 'W')});
    EngineGrid<> e(
        f.form,
        [&](TEngineDataSet& ds) {
            // The lookup field takes 4 characters while the names it looks up may have 40, so the
            // 40 letters of unit 2 have to be cut to fit the room kept for the field.
            AddCodeKeyAndLookup<TStringField>(ds, "UnitId", "Unit", units, "UnitName")->SetSize(4);
            ds.CreateDataSet();
            ds.AppendRecord({"L1", 1});
            ds.AppendRecord({"L2", 2});
            ds.AppendRecord({"L3", 9});
            ds.First();
        },
        3);
    // The columns are the code, the key and the lookup field, so column 3 below is the looked-up
    // name.
    ASSERT_EQ(e.grid->GetCols(), 3);
    EXPECT_EQ(VarToStr(e.grid->ReadCellValue(3, 1)), "Box");
    EXPECT_EQ(VarToStr(e.grid->ReadCellValue(3, 2)), "WWWW") << "no further than the field's size";
    e.Source()->SetActiveRecord(3);
    EXPECT_TRUE(e.grid->EngineAdapterByName("Unit")->IsNull()) << "no unit 9";
}

// Exact numbers pass between Currency and the engine's BCDs without losing a digit; a BCD
// too large for a Currency is refused and leaves the value as it was.
TEST(DBEngineFields, BcdValuesKeepEveryDigit)
{
    // The amounts are in ten-thousandths. With scale 0, 123456 is 12.3456 and comes back as 12,
    // that is 120000; with scale 6 it comes back whole, as there are only four decimals to keep.
    struct Case {
        Int64 scaled;
        Integer scale;   // asked for; the Currency's four decimals at most are kept
        Int64 back;
    };
    const Case cases[] = {
        {125000, 2, 125000},
        {-123456789, 4, -123456789},
        {922337203685477580LL, 4, 922337203685477580LL},
        {123456, 6, 123456},
        {123456, 0, 120000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scaled);
        TBcd bcd;
        CurrencyToBCD(Currency::FromScaled(c.scaled), 32, c.scale, bcd);
        Currency value;
        EXPECT_TRUE(BCDToCurrency(bcd, value));
        EXPECT_EQ(value, Currency::FromScaled(c.back));
    }
    TBcd big;   // 10^19
    big.Precision = 20;
    big.Fraction[0] = 0x10;
    // The 7 is a marker: if the refused conversion wrote anything, it would be gone afterwards.
    Currency value = Currency::FromScaled(7);
    EXPECT_FALSE(BCDToCurrency(big, value));
    EXPECT_EQ(value, Currency::FromScaled(7));

    // A looked-up BCD value in the engine's lookup block, beyond a double's digits.
    Form f;
    // Near this number doubles are 128 apart, so an odd count of ten-thousandths cannot survive a
    // detour through a double; the exact comparison at the end would fail.
    const Currency price = Currency::FromScaled(922337203685477577LL);
    auto* prices = new TMemoryDataSet(f.form);
    prices->GetFieldDefs()->Add("Id", ftInteger);
    prices->GetFieldDefs()->Add("Amount", ftBCD, 4);
    prices->CreateDataSet();
    prices->AppendRecord({1, Variant(price)});
    EngineGrid<> e(
        f.form,
        [&](TEngineDataSet& ds) {
            // For a BCD field the size is its number of decimals, not a length: 4 keeps all the
            // decimals a Currency has.
            AddCodeKeyAndLookup<TBCDField>(ds, "Id", "Price", prices, "Amount")->SetSize(4);
            ds.CreateDataSet();
            ds.AppendRecord({"P1", 1});
            ds.First();
        },
        1);
    e.Source()->SetActiveRecord(1);
    EXPECT_EQ(e.grid->EngineAdapterByName("Price")->GetAsCurrency(), price);
}

// The window reads posted records from the engine, so the row being edited has to get its values
// from the dataset's edit instead. The test edits row 2, reads the window again, and checks that
// the rows on both sides keep their own values.
TEST(DBEngineFields, TheRecordBeingEditedShowsItsEdit)
{
    Form f;
    EngineGrid<> e(f.form, 6, 4);
    e.ds->SetRecNo(2);
    e.ds->Edit();
    e.ds->FieldByName("Name")->SetAsString("Edited");
    // Re-read while the edit goes on, the engine still holds the posted records.
    e.Source()->RefreshRows(1, true);
    EXPECT_EQ(VarToStr(e.grid->ReadCellValue(2, 2)), "Edited");
    EXPECT_EQ(VarToStr(e.grid->ReadCellValue(2, 1)), "Name 1");
    EXPECT_EQ(VarToStr(e.grid->ReadCellValue(2, 3)), "Name 3");
    e.ds->Cancel();
    // Cancelling is enough to bring the posted name back; the test does not refresh the window
    // itself.
    EXPECT_EQ(VarToStr(e.grid->ReadCellValue(2, 2)), "Name 2");
}

// The engine's window holds no calculated values: a calculated field's cell is left
// unassigned for OnCellLoaded to give it, while the other cells read from the window.
TEST(DBEngineFields, ACalculatedCellIsLeftToTheLoadedEvent)
{
    Form f;
    EngineGrid<> e(
        f.form,
        [](TEngineDataSet& d) {
            auto* code = new TStringField(&d);
            code->SetFieldName("Code");
            code->SetSize(6);
            code->SetDataSet(&d);
            auto* calc = new TStringField(&d);
            calc->SetFieldName("Calc");
            calc->SetSize(8);
            calc->SetFieldKind(fkCalculated);
            calc->SetDataSet(&d);
            // The dataset does compute a value, "xK2" for the second record, so an unassigned cell
            // below means that the engine access left it out, not that there was none.
            d.OnCalcFields = [](TDataSet* ds) {
                ds->FieldByName("Calc")->SetAsString("x" + ds->FieldByName("Code")->GetAsString());
            };
            d.CreateDataSet();
            for (const char* k : {"K1", "K2", "K3"})
                d.AppendRecord({Variant(k)});
            d.First();
        },
        5);
    ASSERT_EQ(e.grid->GetCols(), 2);
    std::vector<bool> unassigned;
    // The handler is set once the grid is built, so it records just the loads asked for below. It
    // notes whether the value came in empty before it replaces it.
    e.grid->OnCellLoaded = [&](TObject*, Integer col, const Variant&, Variant& value) {
        if (col != 2)
            return;
        unassigned.push_back(VarIsEmpty(value));
        value = Variant("given");
    };
    EXPECT_EQ(VarToStr(e.grid->ReadCellValue(2, 2)), "given");
    EXPECT_EQ(VarToStr(e.grid->ReadCellValue(1, 2)), "K2");
    // Exactly one entry is expected: reading column 1 also may raise the event, but the handler
    // passes over columns other than 2.
    EXPECT_EQ(unassigned, std::vector<bool>{true});
}

// Field conversions, texts, Null handling and the checks made when values are stored.
#include "platform/data/MemoryDataSet.h"

#include "platform/core/DateTime.h"
#include "platform/core/FormatSettings.h"
#include "platform/core/Format.h"
#include "platform/core/Stream.h"
#include "platform/core/StringList.h"
#include "platform/core/Strings.h"
#include "platform/core/Variant.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// A memory dataset with one field of each class, in edit state on one record.
struct FieldFixture {
    std::unique_ptr<TMemoryDataSet> ds = std::make_unique<TMemoryDataSet>(nullptr);

    FieldFixture()
    {
        // The order of these definitions gives the field numbers, which is why "I" is expected to
        // be number 4 further down.
        TFieldDefs* d = ds->GetFieldDefs();
        d->Add("S", ftString, 4);
        d->Add("W", ftWideString, 10);
        d->Add("SI", ftSmallint);
        d->Add("I", ftInteger);
        d->Add("WO", ftWord);
        d->Add("L", ftLargeint);
        d->Add("F", ftFloat);
        d->Add("C", ftCurrency);
        d->Add("BCD", ftBCD);
        d->Add("B", ftBoolean);
        d->Add("DT", ftDateTime);
        d->Add("D", ftDate);
        d->Add("T", ftTime);
        d->Add("M", ftMemo);
        d->Add("BL", ftBlob);
        d->Add("BY", ftBytes, 4);
        ds->CreateDataSet();
        // Opens a new record in which every field is Null. Without it the setters would refuse to
        // store, since the dataset would not be editing.
        ds->Append();
    }
    // FieldByName raises for an unknown name, so a mistyped name stops the test instead of
    // returning null.
    TField* F(const char* name) { return ds->FieldByName(name); }
};

// The outcome of a getter as text; "!" when it raises.
String Got(const std::function<String()>& get)
{
    // Only Exception and its descendants become "!"; anything else escapes and fails the test.
    try {
        return get();
    } catch (const Exception&) {
        return "!";
    }
}

String Num(Double d)
{
    char buf[40];
    // %g keeps six significant digits, so 5000000000 reads "5e+09". Dates and times go through the
    // same rounding on both sides of a comparison, so small differences in the time of day do not
    // show here.
    std::snprintf(buf, sizeof buf, "%g", d);
    return buf;
}

}  // namespace

TEST(DataFields, DefaultFieldClassesFollowTheTypes)
{
    FieldFixture fx;
    struct Case { const char* name; TClass cls; };
    const Case cases[] = {
        {"S", TStringField::StaticClass()},  {"W", TWideStringField::StaticClass()},
        {"SI", TSmallintField::StaticClass()}, {"I", TIntegerField::StaticClass()},
        {"WO", TWordField::StaticClass()},   {"L", TLargeintField::StaticClass()},
        {"F", TFloatField::StaticClass()},   {"C", TCurrencyField::StaticClass()},
        {"BCD", TBCDField::StaticClass()},   {"B", TBooleanField::StaticClass()},
        {"DT", TDateTimeField::StaticClass()}, {"D", TDateField::StaticClass()},
        {"T", TTimeField::StaticClass()},    {"M", TMemoField::StaticClass()},
        {"BL", TBlobField::StaticClass()},   {"BY", TBytesField::StaticClass()},
    };
    // Compares the exact class, so a descendant or a more general field class would fail.
    for (const Case& c : cases) EXPECT_EQ(fx.F(c.name)->ClassType(), c.cls) << c.name;
    EXPECT_EQ(fx.F("I")->GetAlignment(), taRightJustify);
    EXPECT_EQ(fx.F("S")->GetAlignment(), taLeftJustify);
    EXPECT_TRUE(fx.F("M")->GetIsBlob());
    EXPECT_EQ(fx.F("I")->GetFieldNo(), 4);
}

TEST(DataFields, GettersAfterEachSetter)
{
    // Each row stores one value through one setter, then reads it through every getter:
    // AsString | AsInteger | AsFloat | AsCurrency | AsBoolean | AsDateTime ("!" raises).
    struct Case {
        const char* field;
        std::function<void(TField*)> set;
        String expect[6];
    };
    const TDateTime when = EncodeDate(2026, 12, 12) + EncodeTime(10, 5, 0, 0);
    // Rows worth knowing: halves round to the even neighbour, so 2.5 stores 2 and 3.5 stores 4 in
    // an integer field. 5000000000 does not fit 32 bits, so only its AsInteger raises among the
    // numeric getters. A text field converts on reading: "7" as a date and time is seven o'clock,
    // and "12.5" raises as an integer but works as a float. As booleans, the texts "12.5", "Yes"
    // and "True" read true, while "7" and "abcd" read false.
    const Case cases[] = {
        {"S", [](TField* f) { f->SetAsString("12.5"); }, {"12.5", "!", "12.5", "12.5", "1", "!"}},
        {"S", [](TField* f) { f->SetAsInteger(7); }, {"7", "7", "7", "7", "0", Num(EncodeTime(7, 0, 0, 0))}},
        {"S", [](TField* f) { f->SetAsString("Yes"); }, {"Yes", "!", "!", "!", "1", "!"}},
        {"S", [](TField* f) { f->SetAsBoolean(true); }, {"True", "!", "!", "!", "1", "!"}},
        {"S", [](TField* f) { f->SetAsString("abcdef"); }, {"abcd", "!", "!", "!", "0", "!"}},
        {"W", [](TField* f) { f->SetAsString("宽字符"); }, {"宽字符", "!", "!", "!", "0", "!"}},
        {"I", [](TField* f) { f->SetAsString(" 42 "); }, {"42", "42", "42", "42", "!", "!"}},
        {"I", [](TField* f) { f->SetAsFloat(2.5); }, {"2", "2", "2", "2", "!", "!"}},
        {"I", [](TField* f) { f->SetAsFloat(3.5); }, {"4", "4", "4", "4", "!", "!"}},
        {"SI", [](TField* f) { f->SetAsInteger(-32768); }, {"-32768", "-32768", "-32768", "-32768", "!", "!"}},
        {"L", [](TField* f) { f->SetAsLargeInt(5000000000LL); }, {"5000000000", "!", "5e+09", "5000000000", "!", "!"}},
        {"F", [](TField* f) { f->SetAsString("1.25"); }, {"1.25", "1", "1.25", "1.25", "!", "!"}},
        {"C", [](TField* f) { f->SetAsCurrency(Currency::FromScaled(123456)); }, {"12.3456", "12", "12.3456", "12.3456", "!", "!"}},
        {"BCD", [](TField* f) { f->SetAsString("0.1"); }, {"0.1", "0", "0.1", "0.1", "!", "!"}},
        {"B", [](TField* f) { f->SetAsString("false"); }, {"False", "!", "!", "!", "0", "!"}},
        {"B", [](TField* f) { f->SetAsBoolean(true); }, {"True", "!", "!", "!", "1", "!"}},
        {"DT", [&](TField* f) { f->SetAsDateTime(when); }, {"2026-12-12 10:05:00", "!", Num(when), "!", "!", Num(when)}},
        {"DT", [](TField* f) { f->SetAsString("2026-01-02"); }, {"2026-01-02", "!", Num(EncodeDate(2026, 1, 2)), "!", "!", Num(EncodeDate(2026, 1, 2))}},
        {"D", [&](TField* f) { f->SetAsDateTime(EncodeDate(2026, 12, 12)); }, {"2026-12-12", "!", Num(EncodeDate(2026, 12, 12)), "!", "!", Num(EncodeDate(2026, 12, 12))}},
        {"T", [](TField* f) { f->SetAsString("10:05:00"); }, {"10:05:00", "!", Num(EncodeTime(10, 5, 0, 0)), "!", "!", Num(EncodeTime(10, 5, 0, 0))}},
        {"M", [](TField* f) { f->SetAsString("备注"); }, {"备注", "!", "!", "!", "!", "!"}},
        {"BL", [](TField* f) { f->SetAsString(String("\x00\x01\xff", 3)); }, {"", "!", "!", "!", "!", "!"}},
    };
    for (const Case& c : cases) {
        // A new fixture for each row, so no value or state carries over from the row before.
        FieldFixture fx;
        TField* f = fx.F(c.field);
        c.set(f);
        // Same order as expect, since the two arrays are compared by index.
        const String got[6] = {
            Got([&] { return f->GetAsString(); }),
            Got([&] { return IntToStr(f->GetAsInteger()); }),
            Got([&] { return Num(f->GetAsFloat()); }),
            Got([&] { return CurrToStr(f->GetAsCurrency()); }),
            Got([&] { return String(f->GetAsBoolean() ? "1" : "0"); }),
            Got([&] { return Num(f->GetAsDateTime()); }),
        };
        for (int k = 0; k < 6; ++k) {
            // The bytes start with a NUL, which would end a plain literal at once, so this text is
            // compared using an explicit length of 3. The other five getters of the row still use
            // the table.
            if (String(c.field) == "BL" && k == 0) {
                EXPECT_EQ(got[0], String("\x00\x01\xff", 3));
                continue;
            }
            EXPECT_EQ(got[k], c.expect[k]) << c.field << " getter " << k;
        }
    }
}

TEST(DataFields, SettersThatMustRaise)
{
    struct Case { const char* field; std::function<void(TField*)> set; };
    // The range cases lie just past what the types hold: 40000 is above the 32767 of a Smallint,
    // and -1 is below the 0 of a Word. The others are texts that do not parse or kinds the field
    // does not accept, such as a boolean for an integer or a float for a memo.
    const Case cases[] = {
        {"I", [](TField* f) { f->SetAsString("abc"); }},
        {"I", [](TField* f) { f->SetAsBoolean(true); }},
        {"SI", [](TField* f) { f->SetAsInteger(40000); }},
        {"WO", [](TField* f) { f->SetAsInteger(-1); }},
        {"F", [](TField* f) { f->SetAsString("1,2x"); }},
        {"B", [](TField* f) { f->SetAsString("maybe"); }},
        {"B", [](TField* f) { f->SetAsInteger(1); }},
        {"DT", [](TField* f) { f->SetAsString("not a date"); }},
        {"DT", [](TField* f) { f->SetAsBoolean(true); }},
        {"M", [](TField* f) { f->SetAsFloat(1.5); }},
    };
    for (const Case& c : cases) {
        FieldFixture fx;
        TField* f = fx.F(c.field);
        EXPECT_THROW(c.set(f), Exception) << c.field;
        // The fixture starts with every field Null, so still being Null proves that nothing was
        // written before the exception.
        EXPECT_TRUE(f->GetIsNull()) << c.field << ": a refused value is not stored";
    }
}

TEST(DataFields, LongerTextIsCutWithoutSplittingADoubleByteCharacter)
{
    // The size of "S" counts bytes, and a Chinese character takes two of them, so four bytes hold
    // two such characters.
    FieldFixture fx;
    fx.F("S")->SetAsString("商品名称");   // 8 bytes into 4
    EXPECT_EQ(fx.F("S")->GetAsString(), "商品");
    // "a" and the first character use three bytes. One byte is free but the next character needs
    // two, so the text stops at three rather than keeping half a character.
    fx.F("S")->SetAsString("a商品");      // 5 bytes: the second character does not fit
    EXPECT_EQ(fx.F("S")->GetAsString(), "a商");
    // Six bytes: two letters and one character fill the four exactly.
    fx.F("S")->SetAsString("ab商品");
    EXPECT_EQ(fx.F("S")->GetAsString(), "ab商");
}

TEST(DataFields, NullReadsAsEmptyAndZero)
{
    FieldFixture fx;
    for (TField* f : fx.ds->GetFields()->List()) {
        EXPECT_TRUE(f->GetIsNull()) << f->GetFieldName();
        EXPECT_TRUE(VarIsNull(f->GetValue())) << f->GetFieldName();
        EXPECT_EQ(f->GetAsString(), "") << f->GetFieldName();
        // Blob fields are left out because their display text is a label even when they are Null,
        // such as "(Blob)"; the bytes field is left out as well.
        if (!f->GetIsBlob() && f->GetDataType() != ftBytes) {
            EXPECT_EQ(f->GetDisplayText(), "") << f->GetFieldName();
        }
    }
    // The typed getters answer zero or false for Null instead of raising, so callers that must
    // tell Null from 0 have to ask GetIsNull.
    EXPECT_EQ(fx.F("I")->GetAsInteger(), 0);
    EXPECT_EQ(fx.F("F")->GetAsFloat(), 0);
    EXPECT_EQ(fx.F("C")->GetAsCurrency(), Currency());
    EXPECT_FALSE(fx.F("B")->GetAsBoolean());
    EXPECT_EQ(fx.F("DT")->GetAsDateTime(), 0);
    // Clearing: Null, Unassigned and an empty text for numbers.
    fx.F("I")->SetAsInteger(5);
    fx.F("I")->SetValue(Null());
    EXPECT_TRUE(fx.F("I")->GetIsNull());
    fx.F("F")->SetAsFloat(5);
    // For a numeric field an empty text means no value; it does not raise the way "abc" does.
    fx.F("F")->SetAsString("");
    EXPECT_TRUE(fx.F("F")->GetIsNull());
    fx.F("S")->SetAsString("x");
    fx.F("S")->Clear();
    EXPECT_TRUE(fx.F("S")->GetIsNull());
}

TEST(DataFields, VariantValuesKeepTheirKinds)
{
    FieldFixture fx;
    fx.F("I")->SetValue(Variant(12));
    // 2^40 needs more than 32 bits, so a round trip through a plain integer could not keep it.
    fx.F("L")->SetValue(Variant(Int64(1) << 40));
    fx.F("C")->SetValue(Variant(Currency::FromScaled(15000)));
    fx.F("DT")->SetValue(VarFromDateTime(EncodeDate(2026, 1, 1)));
    fx.F("S")->SetValue(Variant("ab"));
    fx.F("B")->SetValue(Variant(true));
    // Replaces the 12 stored above. The kind read back must still be varInteger, which shows that
    // the text was converted and not kept as it came.
    fx.F("I")->SetValue(Variant("34"));   // text goes through the field's conversion
    EXPECT_EQ(VarType(fx.F("I")->GetValue()), varInteger);
    EXPECT_EQ(fx.F("I")->GetAsInteger(), 34);
    EXPECT_EQ(VarType(fx.F("L")->GetValue()), varInt64);
    EXPECT_EQ(VarType(fx.F("C")->GetValue()), varCurrency);
    EXPECT_EQ(VarType(fx.F("DT")->GetValue()), varDate);
    EXPECT_EQ(VarType(fx.F("S")->GetValue()), varString);
    EXPECT_EQ(VarType(fx.F("B")->GetValue()), varBoolean);
    // Post and Edit make 34 the value the edit starts from. GetOldValue then still answers 34
    // while the field itself holds 99.
    fx.ds->Post();
    fx.ds->Edit();
    fx.F("I")->SetAsInteger(99);
    EXPECT_EQ(fx.F("I")->GetOldValue().AsInteger(), 34);
}

TEST(DataFields, DisplayTextOfDatesAndMoney)
{
    TFormatSettings fs = TFormatSettings::Default();
    fs.CurrencyString = "$";
    // Format 0 puts the currency sign directly in front of the amount, with no space.
    fs.CurrencyFormat = 0;
    fs.CurrencyDecimals = 2;
    // Must stay in scope until the last text is read, because the texts are built from the
    // settings in force at that moment.
    FormatSettingsScope scope(fs);
    FieldFixture fx;
    fx.F("C")->SetAsFloat(1234.5);
    fx.F("DT")->SetAsDateTime(EncodeDate(2026, 12, 12) + EncodeTime(10, 5, 0, 0));
    fx.F("D")->SetAsDateTime(EncodeDate(2026, 3, 4));
    fx.F("F")->SetAsFloat(1234.5);
    fx.F("B")->SetAsBoolean(true);
    fx.F("M")->SetAsString("x");
    // One amount, three texts: the display text has the sign and thousands separators, the edit
    // text keeps only the two decimals, and AsString is the shortest form.
    EXPECT_EQ(fx.F("C")->GetDisplayText(), "$1,234.50");
    EXPECT_EQ(fx.F("C")->GetText(), "1234.50");
    EXPECT_EQ(fx.F("C")->GetAsString(), "1234.5");
    EXPECT_EQ(fx.F("DT")->GetDisplayText(), "2026-12-12 10:05:00");
    EXPECT_EQ(fx.F("D")->GetDisplayText(), "2026-03-04");
    EXPECT_EQ(fx.F("F")->GetDisplayText(), "1234.5");
    // The label shows whether there is content: the filled memo reads in capitals, while the blob,
    // which was never set, reads "(Blob)".
    EXPECT_EQ(fx.F("M")->GetDisplayText(), "(MEMO)");
    EXPECT_EQ(fx.F("BL")->GetDisplayText(), "(Blob)");
    // The cast relies on the default field class for ftFloat being TFloatField; the same goes for
    // the date and boolean casts below.
    static_cast<TFloatField*>(fx.F("F"))->SetDisplayFormat("#,##0.00");
    EXPECT_EQ(fx.F("F")->GetDisplayText(), "1,234.50");
    static_cast<TDateTimeField*>(fx.F("DT"))->SetDisplayFormat("yyyy年mm月dd日");
    EXPECT_EQ(fx.F("DT")->GetDisplayText(), "2026年12月12日");
    // The word for true comes first, then the word for false, separated by a semicolon.
    static_cast<TBooleanField*>(fx.F("B"))->SetDisplayValues("是;否");
    EXPECT_EQ(fx.F("B")->GetDisplayText(), "是");
    // The display words also work as input, so the second one stores false.
    fx.F("B")->SetText("否");
    EXPECT_FALSE(fx.F("B")->GetAsBoolean());
    // OnGetText decides both texts when assigned.
    fx.F("I")->OnGetText = [](TField*, String& text, bool display) { text = display ? "shown" : "edited"; };
    // "I" was never given a value in this test, so both texts come from the handler alone, which
    // tells them apart by its last argument.
    EXPECT_EQ(fx.F("I")->GetDisplayText(), "shown");
    EXPECT_EQ(fx.F("I")->GetText(), "edited");
}

TEST(DataFields, FieldByNameIgnoresCase)
{
    FieldFixture fx;
    // Compares pointers: both spellings must find the same field object, not just an equal one.
    EXPECT_EQ(fx.ds->FieldByName("bcd"), fx.ds->FieldByName("BCD"));
    EXPECT_EQ(fx.ds->FindField("Dt"), fx.F("DT"));
    // FindField answers null for an unknown name where FieldByName raises, and the message repeats
    // the name as the caller spelled it.
    EXPECT_EQ(fx.ds->FindField("nope"), nullptr);
    try {
        fx.ds->FieldByName("Nope");
        FAIL() << "no exception";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Message(), "Field 'Nope' not found");
    }
}

TEST(DataFields, StoringIsRefusedOutsideEditingAndForReadOnlyFields)
{
    FieldFixture fx;
    // Posting ends the insert, so the next store is refused because of the dataset's state.
    fx.ds->Post();
    EXPECT_THROW(fx.F("I")->SetAsInteger(1), EDatabaseError);
    // Back in edit state, so the refusal below can only come from the read-only flag.
    fx.ds->Edit();
    fx.F("I")->SetReadOnly(true);
    try {
        fx.F("I")->SetAsInteger(1);
        FAIL() << "no exception";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Message(), "Field 'I' cannot be modified");
    }
}

TEST(DataFields, ValidateAndChangeEvents)
{
    FieldFixture fx;
    std::vector<String> seen;
    TField* f = fx.F("I");
    // The handler runs while the field already reads as the new value, which is why "validate -1"
    // is recorded. Throwing from it refuses the value: the old one returns, and the exception
    // reaches whoever called the setter.
    f->OnValidate = [&](TField* s) {
        seen.push_back("validate " + s->GetAsString());
        if (s->GetAsInteger() < 0) throw EDatabaseError("negative");
    };
    f->OnChange = [&](TField* s) { seen.push_back("change " + s->GetAsString()); };
    f->SetAsInteger(5);
    EXPECT_THROW(f->SetAsInteger(-1), EDatabaseError);
    EXPECT_EQ(f->GetAsInteger(), 5) << "a refused value leaves the old one";
    // No "change -1" follows, because OnChange runs only after validation has passed.
    EXPECT_EQ(seen, (std::vector<String>{"validate 5", "change 5", "validate -1"}));
}

TEST(DataFields, RequiredFieldsMustHaveAValueOnPost)
{
    TMemoryDataSet ds(nullptr);
    // The last argument makes the field required.
    ds.GetFieldDefs()->Add("Code", ftString, 10, true);
    ds.GetFieldDefs()->Add("Name", ftString, 10);
    ds.CreateDataSet();
    ds.Append();
    ds.FieldByName("Name")->SetAsString("x");
    try {
        ds.Post();
        FAIL() << "no exception";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Message(), "Field 'Code' must have a value");
    }
    // A failed Post leaves the insert open with Name still filled in, so the missing value can be
    // supplied and the same record posted.
    EXPECT_EQ(ds.GetState(), dsInsert);
    ds.FieldByName("Code")->SetAsString("A1");
    ds.Post();
    // One record, not two: the refused attempt added nothing.
    EXPECT_EQ(ds.RecordCount(), 1);
}

TEST(DataFields, BlobStreamsAndStrings)
{
    FieldFixture fx;
    auto* blob = static_cast<TBlobField*>(fx.F("BL"));
    // The length is given because the bytes contain a NUL, where a plain literal would stop.
    const String bytes("\x89PNG\x00\x01\x02", 7);
    TStringStream in(bytes);
    blob->LoadFromStream(&in);
    EXPECT_EQ(blob->GetBlobSize(), 7);
    TStringStream out;
    blob->SaveToStream(&out);
    EXPECT_EQ(out.DataString(), bytes);
    EXPECT_EQ(blob->GetDisplayText(), "(BLOB)");
    // A blob's Value is an array of bytes counted from 0, so seven bytes give a high bound of 6,
    // and element 4 is the NUL after "PNG".
    const Variant v = blob->GetValue();
    ASSERT_TRUE(VarIsArray(v));
    EXPECT_EQ(VarArrayHighBound(v, 1), 6);
    EXPECT_EQ(v.GetElement({4}).AsInteger(), 0x00);
    EXPECT_EQ(v.GetElement({0}).AsInteger(), 0x89);
    auto* memo = static_cast<TMemoField*>(fx.F("M"));
    TStringList lines;
    lines.Add("第一行");
    lines.Add("second");
    // Assigning a string list stores its whole text, line breaks included.
    memo->Assign(&lines);
    EXPECT_EQ(memo->GetAsString(), lines.GetText());
}

TEST(DataFields, BlobStreamsReadAndWriteTheActiveRecord)
{
    FieldFixture fx;
    TField* blob = fx.F("BL");
    blob->SetAsString("old data");
    {
        std::unique_ptr<TStream> w(fx.ds->CreateBlobStream(blob, bmWrite));
        w->WriteBuffer("new", 3);
        EXPECT_EQ(blob->GetAsString(), "old data") << "stored when the stream is freed";
    }
    EXPECT_EQ(blob->GetAsString(), "new");
    {
        // A read-write stream starts with the current contents, so writing at the end turns "new"
        // into "newer". The write-only stream above started empty, which is why nothing of "old
        // data" was left.
        std::unique_ptr<TStream> rw(fx.ds->CreateBlobStream(blob, bmReadWrite));
        rw->Seek(0, soEnd);
        rw->WriteBuffer("er", 2);
    }
    EXPECT_EQ(blob->GetAsString(), "newer");
    // Leaves edit state. Reading a blob still works afterwards, but asking for a write stream
    // raises.
    fx.ds->Post();
    std::unique_ptr<TStream> r(fx.ds->CreateBlobStream(blob, bmRead));
    // Zeroed and longer than the data: Read is asked for 8 bytes and returns 5, and the zero after
    // them ends the text.
    char buf[8] = {};
    EXPECT_EQ(r->Read(buf, 8), 5);
    EXPECT_EQ(String(buf), "newer");
    EXPECT_THROW(r->Write("x", 1), EStreamError);
    EXPECT_THROW(fx.ds->CreateBlobStream(blob, bmWrite), EDatabaseError) << "browse state";
    // "I" is an integer field, so a blob stream is refused even for reading.
    EXPECT_THROW(fx.ds->CreateBlobStream(fx.F("I"), bmRead), EDatabaseError);
}

TEST(DataFields, EditTextFollowsTheFormatsAndDisplayTextTheMask)
{
    // Fixes the separators, so the expected texts do not depend on settings left in force
    // elsewhere.
    FormatSettingsScope scope(TFormatSettings::Default());
    struct Case {
        const char* field;
        const char* displayFormat;
        const char* editFormat;
        const char* editMask;
        Variant value;
        const char* text;
        const char* displayText;
    };
    // Without an edit format the edit text falls back to the display format: 12345 under "#,##0"
    // is "12,345" in both texts, and giving "0" as the edit format separates them. A mask changes
    // only the display text. The 0 in its second part means the literals are not part of the
    // value, so "123456" is shown as "123-456" but edited without the dash.
    const Case cases[] = {
        {"F", "0.00", "", "", Variant(2), "2.00", "2.00"},
        {"I", "#,##0", "", "", Variant(12345), "12,345", "12,345"},
        {"I", "#,##0", "0", "", Variant(12345), "12345", "12,345"},
        {"C", "0.0", "", "", Variant(Currency(3)), "3.0", "3.0"},
        {"BCD", "#,##0.00", "", "", Variant(Currency(1234)), "1,234.00", "1,234.00"},
        {"F", "", "", "", Variant(2.5), "2.5", "2.5"},
        {"W", "", "", "!999-999;0;_", Variant("123456"), "123456", "123-456"},
        {"S", "", "", "00-00;0; ", Variant("1234"), "1234", "12-34"},
        {"S", "", "", "", Variant("12"), "12", "12"},
    };
    for (const Case& c : cases) {
        FieldFixture fx;
        TField* f = fx.F(c.field);
        // The text fields "S" and "W" are not numeric and take only the mask.
        if (auto* n = dynamic_cast<TNumericField*>(f)) {
            n->SetDisplayFormat(c.displayFormat);
            n->SetEditFormat(c.editFormat);
        }
        f->SetEditMask(c.editMask);
        f->SetValue(c.value);
        EXPECT_EQ(f->GetText(), c.text) << c.field << " " << c.displayFormat << c.editMask;
        EXPECT_EQ(f->GetDisplayText(), c.displayText) << c.field << " " << c.displayFormat << c.editMask;
        // What the edit text shows can be typed back.
        f->SetText(f->GetText());
        // In the first integer row this means that SetText must accept "12,345" with its separator
        // and store 12345 again.
        EXPECT_EQ(f->GetText(), c.text) << c.field;
    }
}

// Field adapters: the class chosen for each field class, edit permissions, texts of
// Boolean and memo fields, date-time values and blob copies.
#include "dbgrid/GDDBFields.h"

#include "platform/core/DateTime.h"
#include "platform/data/Fields.h"
#include "platform/data/MemoryDataSet.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Stands in for the grid behind an adapter: each flag is the answer to one permission question,
// and the defaults allow everything, so a test switches off just the one it is about.
struct Host : TgdFieldAdapterHost {
    bool readOnly = false, cellEdit = true, rowEdit = true, editCell = true;
    Integer linkEdits = 0;
    bool IsReadOnlyDataset() override { return readOnly; }
    Integer AdapterCurrentDataCol() override { return 1; }
    bool AdapterCanStartCellEdit() override { return cellEdit; }
    bool AdapterCanStartRowEdit() override { return rowEdit; }
    bool AdapterCanEditCell(Integer) override { return editCell; }
    // Counts the request and leaves the dataset alone. Tests that write through an adapter
    // therefore call Append first, so that the dataset is already in an editing state.
    void AdapterLinkEdit() override { ++linkEdits; }
};

// Makes a field of class F owned by the dataset, so the tests never delete it.
template <class F>
F* AddField(TDataSet& ds, const char* name, TFieldKind kind = fkData)
{
    auto* f = new F(&ds);
    f->SetFieldName(name);
    f->SetFieldKind(kind);
    // Attached last, so the dataset receives the field with its name and kind already set.
    f->SetDataSet(&ds);
    return f;
}

}  // namespace

// The dataset is never opened: the choice of adapter has to work from the field objects alone.
TEST(DBFieldAdapters, AdapterClassFollowsTheFieldClass)
{
    TMemoryDataSet ds(nullptr);
    auto* graphicBlob = AddField<TBlobField>(ds, "GB");
    // By its class this field would get the plain blob adapter, as "BL" below does; the graphic
    // blob type is what moves it to the graphic one.
    graphicBlob->SetBlobType(ftGraphic);
    // The order of the rows matters: the checks after the loop pick the Boolean field as cases[8]
    // and the Smallint field as cases[2]. Insert new rows after those, or adjust the indexes.
    struct Case {
        TField* field;
        const char* adapter;
    } cases[] = {
        {AddField<TStringField>(ds, "S"), "TgdDBStringField"},
        {AddField<TIntegerField>(ds, "I"), "TgdDBIntegerField"},
        {AddField<TSmallintField>(ds, "SI"), "TgdDBIntegerField"},
        {AddField<TWordField>(ds, "W"), "TgdDBIntegerField"},
        {AddField<TAutoIncField>(ds, "AI"), "TgdDBIntegerField"},
        {AddField<TFloatField>(ds, "F"), "TgdDBFloatField"},
        {AddField<TCurrencyField>(ds, "C"), "TgdDBFloatField"},
        {AddField<TBCDField>(ds, "B"), "TgdDBBCDField"},
        {AddField<TBooleanField>(ds, "L"), "TgdDBBooleanField"},
        {AddField<TDateTimeField>(ds, "DT"), "TgdDBDateTimeField"},
        {AddField<TDateField>(ds, "D"), "TgdDBDateTimeField"},
        {AddField<TTimeField>(ds, "T"), "TgdDBDateTimeField"},
        {AddField<TBytesField>(ds, "BY"), "TgdDBBinaryField"},
        {AddField<TVarBytesField>(ds, "VB"), "TgdDBBinaryField"},
        {AddField<TMemoField>(ds, "M"), "TgdDBMemoField"},
        {AddField<TGraphicField>(ds, "G"), "TgdDBGraphicField"},
        {graphicBlob, "TgdDBGraphicField"},
        {AddField<TBlobField>(ds, "BL"), "TgdDBBlobField"},
        {AddField<TLargeintField>(ds, "LI"), "TgdDBField"},
        {AddField<TFMTBCDField>(ds, "FB"), "TgdDBField"},
        {AddField<TSQLTimeStampField>(ds, "TS"), "TgdDBField"},
    };
    Host host;
    for (const auto& c : cases) {
        // The caller owns the adapter that CreateFieldAdapter returns.
        std::unique_ptr<TgdDBField> adapter(CreateFieldAdapter(&host, c.field));
        EXPECT_EQ(String(adapter->ClassName()), c.adapter) << c.field->GetFieldName();
    }
    std::unique_ptr<TgdDBField> check(CreateFieldAdapter(&host, cases[8].field));
    EXPECT_EQ(check->GetControlType(), ctCheck);
    EXPECT_TRUE(check->IsBooleanField());
    std::unique_ptr<TgdDBField> picture(CreateFieldAdapter(&host, graphicBlob));
    EXPECT_EQ(picture->GetControlType(), ctPicture);
    std::unique_ptr<TgdDBField> number(CreateFieldAdapter(&host, cases[2].field));
    EXPECT_TRUE(number->IsIntegerField());
    EXPECT_EQ(number->GetControlType(), ctText);
}

TEST(DBFieldAdapters, CanModifyAndPrepareEdit)
{
    TMemoryDataSet ds(nullptr);
    auto* plain = AddField<TStringField>(ds, "Plain");
    auto* readOnly = AddField<TStringField>(ds, "RO");
    readOnly->SetReadOnly(true);
    auto* calc = AddField<TStringField>(ds, "Calc", fkCalculated);
    auto* lookup = AddField<TStringField>(ds, "Look", fkLookup);
    ds.CreateDataSet();
    // The new record lets the writes further down reach the field, as the host's link edit does
    // not change the dataset's state.
    ds.Append();
    Host host;
    struct Case {
        const char* what;
        TField* field;
        bool datasetReadOnly;
        bool expected;
    } cases[] = {
        {"a writable field", plain, false, true},       {"a read-only dataset", plain, true, false},
        {"a read-only field", readOnly, false, false},  {"a calculated field", calc, false, false},
        {"a lookup field", lookup, false, false},
    };
    for (const auto& c : cases) {
        host.readOnly = c.datasetReadOnly;
        std::unique_ptr<TgdDBField> adapter(CreateFieldAdapter(&host, c.field));
        EXPECT_EQ(adapter->CanModify(), c.expected) << c.what;
    }
    // The host is shared with the table above, so the flag is reset here to keep the write checks
    // independent of which case comes last.
    host.readOnly = false;

    // A refused cell edit writes nothing; without a column the row permission decides
    // and the dataset is put into edit state.
    std::unique_ptr<TgdDBField> adapter(CreateFieldAdapter(&host, plain));
    adapter->SetAsString("first");
    EXPECT_EQ(plain->GetAsString(), "first");
    EXPECT_EQ(host.linkEdits, 1);
    // Only the row permission is withdrawn; the cell permissions still say yes, so a refusal below
    // can only come from the row answer.
    host.rowEdit = false;
    // Three ways of writing, each with its own text, so a failure shows which one got through.
    adapter->SetAsString("second");
    adapter->SetEditText("third");
    adapter->SetAsVariant(Variant("fourth"));
    EXPECT_EQ(plain->GetAsString(), "first") << "refused writes leave the field";
    // Still 1 from the first write: a refused write must not even ask for edit state.
    EXPECT_EQ(host.linkEdits, 1);
}

TEST(DBFieldAdapters, DateTimeValuesKeepTheirSeconds)
{
    TMemoryDataSet ds(nullptr);
    ds.GetFieldDefs()->Add("At", ftDateTime);
    ds.GetFieldDefs()->Add("Code", ftString, 10);
    ds.CreateDataSet();
    // Seconds that coarse rounding would lose: 10:30:15 is 0.437674 of a day, and rounded to
    // 0.4377 it would read back as 10:30:17.
    const TDateTime at = EncodeDate(2024, 3, 5) + EncodeTime(10, 30, 15, 0);
    ds.AppendRecord({VarFromDateTime(at), Variant("x")});
    Host host;
    std::unique_ptr<TgdDBField> adapter(CreateFieldAdapter(&host, ds.FieldByName("At")));
    const TDateTime read = adapter->GetAsDateTime();
    // The tolerance is half a second expressed in days, well below the 8.64 seconds of a 1/10000
    // day step.
    EXPECT_NEAR(read, at, 0.5 / 86400.0) << "not rounded to a 1/10000 day";
    Word h, m, s, ms;
    DecodeTime(read, h, m, s, ms);
    EXPECT_EQ(s, 15);
    std::unique_ptr<TgdDBField> text(CreateFieldAdapter(&host, ds.FieldByName("Code")));
    EXPECT_EQ(text->GetFieldSize(), 10);
}

TEST(DBFieldAdapters, BooleanTextsFromDisplayValues)
{
    TMemoryDataSet ds(nullptr);
    auto* flag = AddField<TBooleanField>(ds, "Flag");
    Host host;
    TgdDBBooleanField adapter(&host, flag, nullptr);
    // One adapter runs through all rows in order. The empty value comes again after "Ja" to show
    // that the default texts return and nothing is left over from the row before. A single text
    // without a separator leaves the false text empty; it does not fall back to "False".
    struct Case {
        String values;
        String trueText;
        String falseText;
    } cases[] = {{"", "True", "False"},
                 {"Yes;No", "Yes", "No"},
                 {"Ja", "Ja", ""},
                 {"", "True", "False"},
                 // Without a ";" the one text keeps its first 255 characters, as the other does.
                 {String(300, 'J'), String(255, 'J'), ""},
                 {"Y;" + String(300, 'N'), "Y", String(255, 'N')}};
    for (const auto& c : cases) {
        flag->SetDisplayValues(c.values);
        // The texts are read after an explicit update, since the display values change while the
        // adapter exists.
        adapter.UpdateTexts();
        EXPECT_EQ(adapter.GetTrueText(), c.trueText) << c.values;
        EXPECT_EQ(adapter.GetFalseText(), c.falseText) << c.values;
    }
}

TEST(DBFieldAdapters, MemoTextsComeFromTheHandlerOrTheWholeMemo)
{
    TMemoryDataSet ds(nullptr);
    ds.GetFieldDefs()->Add("Note", ftMemo);
    ds.CreateDataSet();
    ds.AppendRecord({Variant("line one\r\nline two")});
    Host host;
    TField* note = ds.FieldByName("Note");
    std::unique_ptr<TgdDBField> adapter(CreateFieldAdapter(&host, note));
    EXPECT_EQ(adapter->GetDisplayText(), "line one\r\nline two");
    EXPECT_EQ(adapter->GetEditText(), "line one\r\nline two");
    // Set after the adapter was made, so the adapter has to consult the handler at the time of
    // each call. The flag tells the two uses apart: true for the display text, false for the edit
    // text.
    note->OnGetText = [](TField*, String& text, bool display) { text = display ? "shown" : "edited"; };
    EXPECT_EQ(adapter->GetDisplayText(), "shown");
    EXPECT_EQ(adapter->GetEditText(), "edited");
}

TEST(DBFieldAdapters, BlobAdaptersCopyTheirContent)
{
    TMemoryDataSet ds(nullptr);
    ds.GetFieldDefs()->Add("A", ftBlob);
    ds.GetFieldDefs()->Add("B", ftBlob);
    ds.CreateDataSet();
    ds.Append();
    // The length is passed explicitly because the content holds a zero byte; taken as a C string
    // it would end after two bytes, and a copy that cuts at the zero would go unnoticed.
    ds.FieldByName("A")->SetAsString(String("\x01\x02\x00\x03", 4));
    Host host;
    std::unique_ptr<TgdDBField> a(CreateFieldAdapter(&host, ds.FieldByName("A")));
    std::unique_ptr<TgdDBField> b(CreateFieldAdapter(&host, ds.FieldByName("B")));
    b->Assign(a.get());
    EXPECT_EQ(ds.FieldByName("B")->GetAsString(), String("\x01\x02\x00\x03", 4));
    host.rowEdit = false;
    // Written straight to the field, which the host's refusal does not affect. A and B now differ,
    // so the last check would catch a copy that went ahead; with equal contents it would pass
    // either way.
    ds.FieldByName("A")->SetAsString("changed");
    b->Assign(a.get());
    EXPECT_EQ(ds.FieldByName("B")->GetAsString(), String("\x01\x02\x00\x03", 4)) << "refused: nothing copied";
}

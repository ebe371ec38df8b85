// Data columns: what a bound column takes from its field, the default width, the flags of
// the properties set on the column, and the field list.
#include "DBGridTestSupport.h"

#include "platform/core/Stream.h"
#include "platform/gfx/Graphics.h"
#include "platform/rtti/Filer.h"
#include "platform/rtti/TypInfo.h"

#include <gtest/gtest.h>

using namespace dbtest;

namespace {

// A dataset with one field of each kind the column rules tell apart.
struct Kinds {
    TMemoryDataSet ds{nullptr};
    Kinds()
    {
        ds.GetFieldDefs()->Add("Code", ftString, 8);
        ds.GetFieldDefs()->Add("Qty", ftInteger);
        ds.GetFieldDefs()->Add("Paid", ftBoolean);
        ds.GetFieldDefs()->Add("Open", ftBoolean);
        ds.GetFieldDefs()->Add("Note", ftString, 30);
        ds.CreateDataSet();
        ds.AppendRecord({Variant("A"), Variant(1), Variant(true), Variant(false), Variant("n")});
        ds.FieldByName("Code")->SetDisplayLabel("Article");
        ds.FieldByName("Paid")->SetRequired(true);
        ds.FieldByName("Note")->SetReadOnly(true);
    }
};

TgdDBCol* Col(TgdCustomDBGrid* grid, Integer dataCol) { return grid->DBColAt(dataCol); }

}  // namespace

TEST(DBColumns, BoundColumnsFollowTheirFields)
{
    DBGridOnForm<> f(-1);
    Kinds k;
    f.src->SetDataSet(&k.ds);
    f.Bind();
    TgdDBGrid* g = f.grid;
    ASSERT_EQ(g->GetCols(), 5);
    struct Case {
        Integer col;
        const char* heading;
        bool readOnly, allowGrayed, checkValues;
        TgdControlType type;
    } cases[] = {
        {1, "Article", false, false, true, ctText},
        {2, "Qty", false, false, false, ctText},
        {3, "Paid", false, false, false, ctCheck},
        {4, "Open", false, true, false, ctCheck},
        {5, "Note", true, false, true, ctText},
    };
    for (const auto& c : cases) {
        TgdDBCol* col = Col(g, c.col);
        EXPECT_EQ(col->GetHeading(), c.heading) << c.col;
        EXPECT_EQ(col->GetReadOnly(), c.readOnly) << c.col;
        EXPECT_EQ(col->GetAllowGrayed(), c.allowGrayed) << c.col;
        EXPECT_EQ(col->UsesCheckBoxValues(), c.checkValues) << c.col;
        EXPECT_EQ(col->GetControlType(), c.type) << c.col;
        EXPECT_EQ(col->GetAssignedValues(), 0) << "field values set nothing on the column";
    }
    EXPECT_EQ(Col(g, 1)->GetMaxLength(), 8);
    // Live: a later label follows; an own heading wins.
    k.ds.FieldByName("Qty")->SetDisplayLabel("Quantity");
    EXPECT_EQ(Col(g, 2)->GetHeading(), "Quantity");
    Col(g, 2)->SetHeading("Mine");
    EXPECT_EQ(Col(g, 2)->GetHeading(), "Mine");
    // An unbound column shows its FieldName.
    Col(g, 1)->UnbindField(false);
    EXPECT_EQ(Col(g, 1)->GetHeading(), "Code");
    // A name that finds no field: kept on an unbound column, cleared on a bound one.
    Col(g, 1)->SetFieldName("Ghost");
    EXPECT_EQ(Col(g, 1)->GetFieldName(), "Ghost");
    EXPECT_EQ(Col(g, 1)->GetField(), nullptr);
    Col(g, 2)->SetFieldName("Nowhere");
    EXPECT_EQ(Col(g, 2)->GetFieldName(), "");
    Col(g, 1)->SetFieldName("note");
    EXPECT_EQ(Col(g, 1)->GetField(), k.ds.FieldByName("Note"));
    EXPECT_EQ(Col(g, 1)->GetFieldName(), "Note");
}

TEST(DBColumns, DesignedWidthStaysUntilReset)
{
    DBGridOnForm<> f(5);
    f.Bind();
    TgdDBCol* col = Col(f.grid, 2);
    const Integer fieldWidth = col->GetWidth();
    EXPECT_EQ(fieldWidth, col->DefaultWidth());
    col->SetWidth(33);
    EXPECT_EQ(col->GetAssignedValues(), avWidth);
    col->ApplyFieldDefaults();
    EXPECT_EQ(col->GetWidth(), 33) << "a designed width is kept";
    col->ResetProps(TgdPropIdSet{piWidth});
    EXPECT_EQ(col->GetAssignedValues(), 0);
    EXPECT_EQ(col->GetWidth(), fieldWidth);
}

// A width the user gave a column by dragging its border is the column's own: the field's
// layout changing afterwards does not take it back.
TEST(DBColumns, AWidthDraggedByTheUserStays)
{
    DBGridOnForm<> f(5, 500, 200);
    f.Bind();
    plat::test::RunUntilIdle();
    TgdDBCol* col = Col(f.grid, 2);
    ASSERT_EQ(col->GetAssignedValues(), 0);
    const TRect heading = f.grid->CellRect(2, 0);
    plat::test::DragMouse(gctest::OnScreen(f.grid, {heading.Right - 1, 5}),
                          gctest::OnScreen(f.grid, {heading.Left + 40, 5}));
    ASSERT_EQ(col->GetWidth(), 41);
    EXPECT_EQ(col->GetAssignedValues(), avWidth);
    f.ds->FieldByName("Name")->SetDisplayWidth(30);
    plat::test::RunUntilIdle();
    EXPECT_EQ(col->GetWidth(), 41);
}

// A field hidden or shown while its dataset is open takes its column along, unless the
// column's own visibility was set.
TEST(DBColumns, AFieldHiddenOrShownLaterTakesItsColumnAlong)
{
    DBGridOnForm<> f(5);
    f.Bind();
    plat::test::RunUntilIdle();
    Col(f.grid, 3)->SetVisible(true);
    struct Case {
        const char* field;
        bool visible;
        Integer col;
        bool shown;
    } cases[] = {
        {"Name", false, 2, false},
        {"Name", true, 2, true},
        {"Price", false, 3, true},  // the column's own setting stays
        {"Code", false, 1, false},
    };
    for (const auto& c : cases) {
        f.ds->FieldByName(c.field)->SetVisible(c.visible);
        plat::test::RunUntilIdle();
        EXPECT_EQ(Col(f.grid, c.col)->GetVisible(), c.shown) << c.field << " " << c.visible;
        EXPECT_EQ(Col(f.grid, c.col)->GetField(), f.ds->FieldByName(c.field)) << c.field;
    }
    EXPECT_EQ(f.grid->GetCols(), 3);
}

TEST(DBColumns, DefaultWidthFromTheFontAndTheHeading)
{
    DBGridOnForm<> f(-1);
    TMemoryDataSet ds(nullptr);
    ds.GetFieldDefs()->Add("N", ftString, 10);
    ds.GetFieldDefs()->Add("W", ftString, 2);
    ds.CreateDataSet();
    ds.FieldByName("N")->SetDisplayWidth(10);
    ds.FieldByName("W")->SetDisplayWidth(1);
    ds.FieldByName("W")->SetDisplayLabel("A rather long heading");
    f.src->SetDataSet(&ds);
    f.Bind();
    TCanvas* canvas = f.grid->GetCanvas();
    canvas->SetFont(f.grid->GetFont());
    TEXTMETRIC tm{};
    GetTextMetrics(canvas->GetHandle(), &tm);
    const Integer zero = canvas->TextWidth("0");
    EXPECT_EQ(Col(f.grid, 1)->DefaultWidth(), (zero - tm.tmOverhang) * 10 + tm.tmOverhang + 6);
    if (zero == 7 && tm.tmOverhang == 0) {
        EXPECT_EQ(Col(f.grid, 1)->DefaultWidth(), 76);
    }
    canvas->SetFont(f.grid->GetHeadingFont());
    const Integer heading = canvas->TextWidth("A rather long heading") + 6;
    EXPECT_EQ(Col(f.grid, 2)->DefaultWidth(), heading) << "at least the heading";
    EXPECT_EQ(Col(f.grid, 2)->GetWidth(), heading);
    f.grid->SetHeadingOn(false);
    EXPECT_EQ(Col(f.grid, 2)->DefaultWidth(), (zero - tm.tmOverhang) + tm.tmOverhang + 6);
}

TEST(DBColumns, AssignedValuesStreamAsOneCharacter)
{
    DBGridOnForm<> f(3);
    f.Bind();
    TgdDBCol* col = Col(f.grid, 1);
    auto write = [](TgdDBCol* c) {
        auto stream = std::make_unique<TMemoryStream>();
        {
            TWriter writer(stream.get());
            writer.WriteProperties(c);
            writer.WriteListEnd();
        }
        return stream;
    };
    auto bytes = [](TMemoryStream* s) {
        return std::string(static_cast<const char*>(s->Memory()), size_t(s->GetSize()));
    };
    const std::string name = "AssignedValues";
    std::string plain = bytes(write(col).get());
    size_t at = plain.find(name);
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(plain.substr(at + name.size(), 3), std::string("\x06\x01\x00", 3)) << "one character, code 0";

    col->SetWidth(40);
    col->SetVisible(true);
    auto stream = write(col);
    std::string flagged = bytes(stream.get());
    at = flagged.find(name);
    EXPECT_EQ(flagged.substr(at + name.size(), 3), std::string("\x06\x01\x06", 3));
    // Read back into another column.
    TgdDBCol* other = Col(f.grid, 2);
    stream->SetPosition(0);
    {
        TReader reader(stream.get());
        while (!reader.EndOfList())
            reader.ReadProperty(other);
    }
    EXPECT_EQ(other->GetAssignedValues(), avWidth | avVisible);
    // An empty string reads as no flags.
    TMemoryStream empty;
    {
        TWriter writer(&empty);
        writer.WriteStr(name);
        writer.WriteString("");
        writer.WriteListEnd();
    }
    empty.SetPosition(0);
    {
        TReader reader(&empty);
        while (!reader.EndOfList())
            reader.ReadProperty(other);
    }
    EXPECT_EQ(other->GetAssignedValues(), 0);
}

TEST(DBColumns, FieldListFollowsTheDataset)
{
    DBGridOnForm<> f(3);
    f.ds->Close();
    f.Bind();
    EXPECT_EQ(f.grid->GetFieldList().Count(), 0) << "closed with default fields";
    EXPECT_EQ(f.grid->FindFieldAdapter(Variant("Code")), nullptr);
    f.ds->Open();
    ASSERT_EQ(f.grid->GetFieldList().Count(), 3);
    EXPECT_EQ(f.grid->FindFieldAdapter(Variant("name"))->GetFieldName(), "Name") << "any case";
    EXPECT_EQ(f.grid->FindFieldAdapter(Variant(3))->GetFieldName(), "Price");
    EXPECT_EQ(f.grid->FindFieldAdapter(Variant(4)), nullptr);
}

TEST(DBColumns, MaxTextWidthWalksEveryRecordAndComesBack)
{
    DBGridOnForm<> f(40);
    f.ds->DisableControls();
    f.ds->SetRecNo(35);
    f.ds->Edit();
    f.ds->FieldByName("Name")->SetAsString("Quite a longer name");
    f.ds->Post();
    f.ds->First();
    f.ds->EnableControls();
    f.Bind();
    f.ds->MoveBy(4);
    const String current = f.ds->GetBookmark();
    const String top = f.grid->GetBookmarkOfRow(1);
    TCanvas* canvas = f.grid->GetCanvas();
    canvas->SetFont(f.grid->GetFont());
    const Integer longest = canvas->TextWidth("Quite a longer name");
    EXPECT_EQ(f.grid->DBColAt(2)->GetMaxTextWidth(), longest) << "a record far outside the window";
    EXPECT_EQ(f.ds->GetBookmark(), current) << "the current record comes back";
    EXPECT_EQ(f.grid->GetCurrentBookmark(), current);
    EXPECT_EQ(f.grid->GetBookmarkOfRow(1), top) << "and the top row";
    EXPECT_EQ(f.grid->GetRedrawLockCount(), 0);
    f.ds->Close();
    EXPECT_EQ(f.grid->DBColAt(1)->GetMaxTextWidth(), 0);
}

// A column names its combo list's data source through the published ComboDatasource: nil
// and left alone without a combo, the list's own source once the column has one.
TEST(DBColumns, ComboDatasourceIsTheColumnCombosListSource)
{
    DBGridOnForm<> f(5);
    f.Bind();
    TgdDBCol* col = Col(f.grid, 2);
    auto* other = new TDataSource(f.form);
    ASSERT_EQ(col->GetCombo(), nullptr);
    EXPECT_EQ(GetObjectProp(col, "ComboDatasource"), nullptr);
    SetObjectProp(col, "ComboDatasource", other);
    EXPECT_EQ(col->GetCombo(), nullptr) << "no combo is made for it";
    EXPECT_EQ(col->GetComboDatasource(), nullptr);

    col->SetButtonType(btCombo);
    TgdCombo* combo = col->CreateCombo();
    auto* list = dynamic_cast<TgdDBComboGrid*>(combo->GetGrid());
    ASSERT_NE(list, nullptr);
    SetObjectProp(col, "ComboDatasource", other);
    EXPECT_EQ(list->GetDataSource(), other);
    list->SetDataSource(f.src);
    EXPECT_EQ(GetObjectProp(col, "ComboDatasource"), f.src);
}

// The column list finds a field's column; holding it changes nothing, releasing it binds
// the columns to the fields again and reports the layout change once.
TEST(DBColumns, TheColumnListFindsFieldsAndRebindsWhenReleased)
{
    DBGridOnForm<> f(5);
    f.Bind();
    auto& cols = dynamic_cast<TgdDBGridCols&>(f.grid->GetGridCols());
    EXPECT_EQ(cols.ColOfField(f.ds->FieldByName("Price")), f.grid->DBColAt(3));
    EXPECT_EQ(cols.ColOfField(f.ds->FieldByName("Code")), f.grid->DBColAt(1));
    TMemoryDataSet other(nullptr);
    FillArticles(other, 1);
    EXPECT_EQ(cols.ColOfField(other.FieldByName("Price")), nullptr) << "a field of another dataset";
    EXPECT_EQ(cols.ColOfField(nullptr), nullptr);

    Integer layoutChanges = 0;
    f.grid->OnFieldLayoutChange = [&](TObject*) { ++layoutChanges; };
    f.grid->DBColAt(2)->UnbindField(false);
    ASSERT_EQ(f.grid->DBColAt(2)->GetField(), nullptr);
    cols.SetHold(true);
    EXPECT_TRUE(cols.GetHold());
    EXPECT_EQ(f.grid->DBColAt(2)->GetField(), nullptr) << "holding changes nothing";
    EXPECT_EQ(layoutChanges, 0);
    cols.SetHold(true);
    EXPECT_EQ(layoutChanges, 0);
    cols.SetHold(false);
    EXPECT_FALSE(cols.GetHold());
    EXPECT_EQ(f.grid->DBColAt(2)->GetField(), f.ds->FieldByName("Name"));
    EXPECT_EQ(f.Cell(2, 1), "Name 1");
    EXPECT_EQ(layoutChanges, 1);
    cols.SetHold(false);
    EXPECT_EQ(layoutChanges, 1) << "only a release of a hold rebinds";
}

// What the data-aware grids point at without owning it: the data source, the dataset it
// shows, the persistent fields the columns show, the dataset a combo list looks up. Each
// goes while a grid shows it, in every way it can go; the grid lets go of it (the column
// unbound and the layout change reported, the grid unbound) and paints, streams and keeps
// working without it.

#include "dbgrid/tests/DBGridTestSupport.h"

#include "platform/rtti/testing/References.h"
#include "platform/ui/testing/TestRobot.h"

#include <gtest/gtest.h>

using namespace dbtest;
using plat::test::Going;

namespace {

// Name and Price as persistent fields of the form, Code made per case.
struct PersistentFields {
    DBGridOnForm<> f{-1, 400, 200};

    PersistentFields()
    {
        f.ds->GetFieldDefs()->Add("Code", ftString, 10);
        f.ds->GetFieldDefs()->Add("Name", ftString, 20);
        f.ds->GetFieldDefs()->Add("Price", ftFloat);
        auto* name = new TStringField(f.form);
        name->SetFieldName("Name");
        name->SetSize(20);
        name->SetDataSet(f.ds);
        auto* price = new TFloatField(f.form);
        price->SetFieldName("Price");
        price->SetDataSet(f.ds);
        Reopen();
        f.Bind();
    }
    // The dataset opened again with five records, for the fields it has now.
    void Reopen()
    {
        f.ds->Close();
        f.ds->CreateDataSet();
        for (Integer k = 1; k <= 5; ++k) {
            f.ds->Append();
            if (TField* code = f.ds->FindField("Code"))
                code->SetAsString("C0" + IntToStr(k));
            f.ds->FieldByName("Name")->SetAsString("Name " + IntToStr(k));
            f.ds->FieldByName("Price")->SetAsFloat(k + 0.5);
            f.ds->Post();
        }
        f.ds->First();
    }
    // The field when a column shows it, else nullptr.
    TComponent* Shown(TComponent* field)
    {
        for (Integer col = 1; col <= f.grid->GetCols(); ++col)
            if (TgdDBCol* c = f.grid->DBColAt(col); c && field && c->GetField() == field)
                return field;
        return nullptr;
    }
};

}  // namespace

// A persistent field on the form goes while a column shows it: the column is unbound, the
// layout change reported once, and the grid paints the fields left.
TEST(DBGridReferences, APersistentFieldAColumnShows)
{
    PersistentFields p;
    auto& f = p.f;
    Integer layoutChanges = 0;
    TComponent* code = nullptr;
    f.grid->OnFieldLayoutChange = [&](TObject*) { ++layoutChanges; };
    plat::test::CheckReferencesLetGo(
        f.form, {{"Code field",
                  [&](TComponent* owner) -> TComponent* {
                      f.ds->Close();
                      auto* code = new TStringField(owner);
                      code->SetFieldName("Code");
                      code->SetSize(10);
                      code->SetDisplayLabel("Article");
                      code->SetDataSet(f.ds);
                      return code;
                  },
                  [&](TComponent* t) {
                      code = t;
                      p.Reopen();
                      ASSERT_EQ(f.grid->GetCols(), 3);
                      layoutChanges = 0;
                  },
                  [&]() { return p.Shown(code); },
                  [&]() {
                      EXPECT_EQ(layoutChanges, 1);
                      EXPECT_EQ(f.grid->GetCols(), 2);
                      EXPECT_EQ(f.Cell(1, 2), "Name 2");
                      f.grid->SetFocus();
                      plat::test::PressKeys("Down");
                      EXPECT_EQ(f.ds->FieldByName("Name")->GetAsString(), "Name 2");
                      f.ds->First();
                  }}},
        plat::test::RepaintAllWindows);
}

// The grid's data source, the dataset behind it and the dataset a combo list looks up go
// while shown: the grid is left unbound, or bound to nothing open, and paints empty.
TEST(DBGridReferences, SourcesAndDatasets)
{
    DBGridOnForm<> f(5, 400, 200);
    auto* list = new TgdDBComboGrid(f.form, nullptr);
    list->SetParent(f.form);
    list->SetBounds(0, 220, 300, 120);
    auto filled = [](TComponent* owner) -> TComponent* {
        auto* ds = new TMemoryDataSet(owner);
        FillArticles(*ds, 4);
        return ds;
    };
    plat::test::CheckReferencesLetGo(
        f.form, {
                    {"DataSource",
                     [&](TComponent* owner) -> TComponent* {
                         auto* src = new TDataSource(owner);
                         src->SetDataSet(f.ds);
                         return src;
                     },
                     [&](TComponent* t) { f.grid->SetDataSource(static_cast<TDataSource*>(t)); },
                     [&]() -> TComponent* { return f.grid->GetDataSource(); },
                     [&]() {
                         EXPECT_FALSE(f.grid->IsDataBound());
                         f.grid->SetFocus();
                         plat::test::PressKeys("Down");
                     }},
                    {"DataSet of its data source", filled,
                     [&](TComponent* t) {
                         f.src->SetDataSet(static_cast<TDataSet*>(t));
                         f.grid->SetDataSource(f.src);
                     },
                     [&]() -> TComponent* { return f.src->GetDataSet(); },
                     [&]() {
                         EXPECT_TRUE(f.grid->IsDataBound());
                         EXPECT_FALSE(f.grid->IsSourceActive());
                         EXPECT_EQ(f.grid->GetDBRows(), 0);
                     }},
                    {"AutoLookupDataset of a combo list", filled,
                     [&](TComponent* t) { list->SetAutoLookupDataset(static_cast<TDataSet*>(t)); },
                     [&]() -> TComponent* { return list->GetAutoLookupDataset(); },
                     [&]() { EXPECT_EQ(list->GetDBRows(), 0); }},
                },
        plat::test::RepaintAllWindows);
}

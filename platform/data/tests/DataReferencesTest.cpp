// What the data components point at without owning it: a data source's dataset, a data
// link's data source, a persistent field's dataset and lookup dataset, a query's or
// command's connection and a query's master data source. Each goes while pointed at, in
// every way it can go; the holder lets go of it, streams, and works on (a link hears the
// change, a query without its connection refuses to open with an error).

#include "platform/core/StringList.h"
#include "platform/data/ADODB.h"
#include "platform/data/MemoryDataSet.h"
#include "platform/rtti/testing/References.h"

#include <gtest/gtest.h>

namespace {

// Counts the activity notices a link receives, so the test can tell that the link was told of its
// source going and did not merely lose the pointer.
class CountingLink : public TDataLink {
public:
    Integer changes = 0;

protected:
    void ActiveChanged() override { ++changes; }
};

// Returns an open dataset holding one record. The given owner frees it, so a caller that passes a
// data source as owner gets a dataset that goes together with that source.
TComponent* Words(TComponent* owner)
{
    auto* ds = new TMemoryDataSet(owner);
    ds->GetFieldDefs()->Add("Word", ftString, 10);
    ds->CreateDataSet();
    ds->AppendRecord({Variant("alfa")});
    return ds;
}

} // namespace

// The holders belong to form, while the link is a local declared after it and so is destroyed
// before it. Each Reference gives a label, a maker of the target, a setter, a getter and, where
// there is more to prove, a check to run once the target is gone.
TEST(DataReferences, EachHolderLetsGoOfWhatGoes)
{
    TComponent form(nullptr);
    form.SetName("Form1");
    auto* source = new TDataSource(&form);
    source->SetName("Source1");
    CountingLink link;
    auto* field = new TStringField(&form);
    field->SetName("Field1");
    field->SetFieldName("Word");
    auto* query = new TADOQuery(&form);
    query->SetName("Query1");
    auto* command = new TADOCommand(&form);
    command->SetName("Command1");
    using plat::test::Reference;
    plat::test::CheckReferencesLetGo(
        &form,
        {
            Reference("DataSet of a data source", Words,
                      [&](TComponent* t) { source->SetDataSet(static_cast<TDataSet*>(t)); },
                      [&]() -> TComponent* { return source->GetDataSet(); },
                      [&]() { EXPECT_EQ(source->GetState(), dsInactive); }),
            Reference("DataSource of a data link",
                      [&](TComponent* owner) -> TComponent* {
                          auto* s = new TDataSource(owner);
                          // The source owns its dataset, and the dataset is open, so the link is
                          // active while attached and has a change to hear when the source goes.
                          s->SetDataSet(static_cast<TDataSet*>(Words(s)));
                          return s;
                      },
                      [&](TComponent* t) {
                          link.SetDataSource(static_cast<TDataSource*>(t));
                          // Attaching to an open dataset may itself count as a change. Zeroing the
                          // counter here makes the later expectation of exactly 1 cover the loss
                          // of the source alone.
                          link.changes = 0;
                      },
                      [&]() -> TComponent* { return link.GetDataSource(); },
                      [&]() {
                          EXPECT_EQ(link.changes, 1) << "the link hears that it is no longer active";
                          EXPECT_FALSE(link.GetActive());
                      }),
            Reference("DataSet of a persistent field", Words,
                      [&](TComponent* t) {
                          // Words hands over an open dataset. It is closed first, because a
                          // persistent field joins the field list of a dataset that is not open.
                          static_cast<TDataSet*>(t)->Close();
                          field->SetDataSet(static_cast<TDataSet*>(t));
                      },
                      [&]() -> TComponent* { return field->GetDataSet(); }),
            Reference("LookupDataSet of a field", Words,
                      [&](TComponent* t) { field->SetLookupDataSet(static_cast<TDataSet*>(t)); },
                      [&]() -> TComponent* { return field->GetLookupDataSet(); }),
            Reference("Connection of a query",
                      [](TComponent* owner) -> TComponent* { return new TADOConnection(owner); },
                      [&](TComponent* t) { query->SetConnection(static_cast<TADOConnection*>(t)); },
                      [&]() -> TComponent* { return query->GetConnection(); },
                      [&]() {
                          // The query gets a statement so that the error from Open comes from the
                          // lost connection and not from an empty SQL text.
                          query->SQL()->SetText("Select 1");
                          EXPECT_THROW(query->Open(), Exception);
                      }),
            Reference("DataSource of a query",
                      [](TComponent* owner) -> TComponent* { return new TDataSource(owner); },
                      [&](TComponent* t) { query->SetDataSource(static_cast<TDataSource*>(t)); },
                      [&]() -> TComponent* { return query->GetDataSource(); }),
            Reference("Connection of a command",
                      [](TComponent* owner) -> TComponent* { return new TADOConnection(owner); },
                      [&](TComponent* t) { command->SetConnection(static_cast<TADOConnection*>(t)); },
                      [&]() -> TComponent* { return command->GetConnection(); },
                      [&]() { EXPECT_THROW(command->Execute(), Exception); }),
        });
}

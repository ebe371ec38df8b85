// What the second engine's report and its parts point at without owning it: a composite's
// member reports (whose prepared pages it shares), a report's dataset, data dictionary and
// preview, a database dataset's dataset, a data dictionary's field-name dataset. Each goes
// while pointed at, in every way it can go; the holder lets go of it, streams and runs on.

#include "platform/data/MemoryDataSet.h"
#include "platform/rtti/testing/References.h"
#include "platform/ui/testing/TestRobot.h"
#include "report2/engine/R2_Dataset.h"
#include "report2/engine/R2_Dictionary.h"
#include "report2/objects/R2_CompositeReport.h"
#include "report2/objects/R2_EndPages.h"
#include "report2/objects/R2_Memo.h"
#include "report2/objects/R2_Pages.h"
#include "report2/objects/R2_Preview.h"

#include <gtest/gtest.h>

using plat::test::Reference;

namespace {

// A report of one page holding one text.
TR2Report* OnePageReport(TComponent* Owner)
{
    auto* report = new TR2Report(Owner);
    report->SetPrinterName("Virtual Printer");
    // With progress and error messages off, a run that fails reports through its result and
    // ErrorText instead of waiting for a dialog to be answered.
    report->ShowProgress = false;
    report->ShowErrorMessages = false;
    TR2ReportPage* page = report->GetPages()->AddReportPage();
    // The width is the second argument and the height the last, so the two are easy to swap.
    page->ChangePaper(9, 2100, 0, R2DefaultBin, 2970);
    auto* memo = new TR2MemoView();
    memo->SetParentPage(page);
    // The text has to fit on the page with room to spare: the member report case counts on one
    // prepared page from each report made here.
    memo->SetSpHeight(20);
    memo->SetSpWidth(100);
    memo->GetMemo()->SetText("Hoja");
    return report;
}

// A dataset of one text field and one record. Its signature is that of a Reference's maker, so the
// last two cases pass it by name instead of wrapping it in a lambda.
TComponent* Words(TComponent* Owner)
{
    auto* ds = new TMemoryDataSet(Owner);
    // The field comes first because CreateDataSet builds the record layout from the definitions,
    // and a record can be appended only after that.
    ds->GetFieldDefs()->Add("Word", ftString, 10);
    ds->CreateDataSet();
    ds->AppendRecord({Variant("alfa")});
    return ds;
}

} // namespace

TEST(Report2References, EachHolderLetsGoOfWhatGoes)
{
    plat::test::PlatformScope platform;
    // Declared after the platform scope, so it is destroyed first and the components it owns go
    // while the platform is still set up.
    TComponent owner(nullptr);
    owner.SetName("Owner1");
    auto* composite = new TR2CompositeReport(&owner);
    composite->SetName("Composite1");
    composite->ShowProgress = false;
    composite->ShowErrorMessages = false;
    composite->SetCompositeMode(rmPagePerPage);
    // This member outlives the case, so the composite still has one report to prepare once the
    // other is gone.
    TR2Report* kept = OnePageReport(&owner);
    kept->SetName("Kept1");
    // One holder serves the dataset, dictionary and preview cases. It has a page of its own, so it
    // can still prepare after losing any of them.
    auto* report = OnePageReport(&owner);
    report->SetName("Report1");
    // Starts with no dataset. Once the one it is given goes, Open must throw instead of reaching
    // for the destroyed object.
    auto* dbData = new TR2DBDataSet(&owner);
    dbData->SetName("Data1");
    // The dictionary's field-names part holds the reference, so that case sets and reads it
    // through GetFieldFieldNames.
    auto* dictionary = new TR2DataDictionary(&owner);
    dictionary->SetName("Dictionary1");
    // Each entry gives a description, a maker, a setter, a getter and, where the holder can still
    // be run, a check for after the release. The setters' downcasts rely on the maker in the same
    // entry.
    plat::test::CheckReferencesLetGo(
        &owner,
        {
            Reference("a member report of a composite whose pages it shares",
                      [](TComponent* o) -> TComponent* { return OnePageReport(o); },
                      [&](TComponent* t) {
                          // Replaces the whole list, so repeated rounds do not pile up members,
                          // and puts the target at index 1, where the getter looks.
                          composite->Reports = {kept, static_cast<TR2Report*>(t)};
                          composite->PrepareReport();
                          // One page from each member, 1 + 1 = 2. A failed ASSERT leaves only this
                          // lambda, not the test.
                          ASSERT_EQ(composite->GetEndPages()->Count(), 2);
                      },
                      [&]() -> TComponent* { return composite->Reports.size() > 1 ? composite->Reports[1] : nullptr; },
                      [&]() {
                          // Losing one member drops all the shared pages, the kept report's too,
                          // so the count goes from 2 to 0. Preparing again then gives 1, from the
                          // kept report alone.
                          EXPECT_EQ(composite->GetEndPages()->Count(), 0);
                          composite->PrepareReport();
                          EXPECT_EQ(composite->GetEndPages()->Count(), 1);
                      }),
            Reference("Dataset of a report",
                      [](TComponent* o) -> TComponent* { return new TR2DBDataSet(o); },
                      [&](TComponent* t) { report->SetDataset(static_cast<TR2Dataset*>(t)); },
                      [&]() -> TComponent* { return report->GetDataset(); },
                      [&]() { EXPECT_TRUE(report->PrepareReport()); }),
            Reference("DataDictionary of a report",
                      [](TComponent* o) -> TComponent* { return new TR2DataDictionary(o); },
                      [&](TComponent* t) { report->SetDataDictionary(static_cast<TR2DataDictionary*>(t)); },
                      [&]() -> TComponent* { return report->GetDataDictionary(); },
                      [&]() { EXPECT_TRUE(report->PrepareReport()); }),
            Reference("Preview of a report",
                      [](TComponent* o) -> TComponent* { return new TR2CustomPreview(o); },
                      [&](TComponent* t) { report->SetPreview(static_cast<TR2CustomPreview*>(t)); },
                      [&]() -> TComponent* { return report->GetPreview(); }),
            Reference("DataSet of a database dataset", Words,
                      [&](TComponent* t) { dbData->SetDataSet(static_cast<TDataSet*>(t)); },
                      [&]() -> TComponent* { return dbData->GetDataSet(); },
                      [&]() { EXPECT_THROW(dbData->Open(), Exception); }),
            Reference("field-name dataset of a data dictionary", Words,
                      [&](TComponent* t) { dictionary->GetFieldFieldNames()->SetDataSet(static_cast<TDataSet*>(t)); },
                      [&]() -> TComponent* { return dictionary->GetFieldFieldNames()->GetDataSet(); }),
        });
}

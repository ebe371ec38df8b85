// What a report and its objects point at without owning it: the report's, a page's, a
// band's and a text object's dataset, the datasets the report lists, a database dataset's
// dataset and data source, a band's child band, the object a text flows on to, the
// report's preview and the preview's report, a dock site's form. Each goes while pointed
// at, in every way it can go; the holder lets go of it, the report streams and runs on
// without it, the preview paints.

#include "ReportBuilder.h"

#include "platform/core/StringList.h"
#include "platform/rtti/testing/References.h"
#include "report/rptDock.h"
#include "report/rptOptions.h"
#include "report/rptPreviewControl.h"
#include "report/rptPreviewPages.h"

#include <gtest/gtest.h>

using plat::test::Reference;

namespace {

// Adds to the base what the reference cases share: a small open table, a way to make a report
// dataset for an owner chosen by the caller, and a run that uses the holders again after their
// target has gone. The owner is an argument because it decides with whom the dataset goes.
class References : public ReportBuilder {
protected:
    // A database dataset over a table of one record, made with the owner given and listed
    // in the report's datasets.
    TComponent* ReportDataSet(TComponent* owner)
    {
        // Ownership goes to the component passed in, while the report's list merely refers to the
        // dataset, so the list has to cope when that owner takes it away.
        auto* ds = new TrptDBDataset(owner);
        ds->SetDataSet(table.get());
        // The getter for the listed dataset reads the last item of this list, so it relies on the
        // new dataset being added at the end.
        report.GetDataSets()->AddDataSet(ds);
        return ds;
    }
    // Prepares the report and shows its pages in the preview: what went is not looked at.
    void RunAndShow()
    {
        // A failed assertion inside Prepare returns from Prepare alone. The two calls below still
        // run, and the test is marked as failed.
        Prepare();
        report.ShowPreparedReport();
        plat::test::RunUntilIdle();
    }

    // The lambda runs while the fixture is constructed, so each test starts with a fresh table,
    // already open and standing on its single record.
    std::unique_ptr<TMemoryDataSet> table = [] {
        auto t = std::make_unique<TMemoryDataSet>(nullptr);
        t->GetFieldDefs()->Add("Name", ftString, 20);
        t->CreateDataSet();
        t->AppendRecord({Variant("Ana")});
        t->First();
        return t;
    }();
    // Set by the test once its form exists. The form owns the preview, so nothing is deleted
    // through this pointer.
    TrptPreview* preview = nullptr;
};

} // namespace

// Each Reference takes a name, a function that makes the target for a given owner, one that stores
// it in the holder, one that reads it back from the holder, and in most cases a last step that
// uses the holder without it. The cases share one report, band and preview, so a last step that
// changes these must put them back for the next case.
TEST_F(References, EachHolderLetsGoOfWhatGoes)
{
    auto* band = Band<TrptMasterData>("MasterData1", 20, 20);
    TrptMemoView* memo = Memo(band, "Memo1", u"[Name]");
    // The text objects sit side by side: this one starts at 120, right of Memo1, which covers 0 to
    // 100, and ends at 220, before Memo3 at 240.
    TrptMemoView* flowing = Memo(band, "Memo2", u"Texto largo que sigue", 0, 18, 120);
    // Kept in the fixture's form member, so the base's destructor unlinks the preview and then
    // deletes the form, which takes the preview and the dock site with it.
    form = new TForm(Application);
    form->SetBounds(0, 0, 640, 480);
    preview = new TrptPreview(form);
    preview->SetParent(form);
    preview->SetAlign(alClient);
    auto* site = new TrptDockSite(form);
    site->SetParent(form);
    form->Show();
    report.SetPreview(preview);
    TDataSource* source = nullptr;
    auto dataSet = [this](TComponent* owner) { return ReportDataSet(owner); };
    auto run = [this]() { RunAndShow(); };
    plat::test::CheckReferencesLetGo(
        &owner,
        {
            Reference("DataSet of the report", dataSet,
                      [&](TComponent* t) { report.SetDataSet(static_cast<TrptDataSet*>(t)); },
                      [&]() -> TComponent* { return report.GetDataSet(); }, run),
            Reference("DataSet of a page", dataSet,
                      [&](TComponent* t) { page->SetDataSet(static_cast<TrptDataSet*>(t)); },
                      [&]() -> TComponent* { return page->GetDataSet(); }, run),
            Reference("DataSet of a data band", dataSet,
                      [&](TComponent* t) { band->SetDataSet(static_cast<TrptDataSet*>(t)); },
                      [&]() -> TComponent* { return band->GetDataSet(); }, run),
            Reference("DataSet of a text object", dataSet,
                      [&](TComponent* t) { memo->SetDataSet(static_cast<TrptDataSet*>(t)); },
                      [&]() -> TComponent* { return memo->GetDataSet(); }, run),
            Reference("a dataset the report lists", dataSet, [](TComponent*) {},
                      [&]() -> TComponent* {
                          // Nothing is stored by this case's setter, because making the dataset
                          // has already listed it. The last entry is therefore the one under test,
                          // and an empty list reads as let go.
                          auto* list = report.GetDataSets();
                          return list->GetCount() > 0 ? list->GetItem(list->GetCount() - 1)->GetDataSet() : nullptr;
                      },
                      run),
            Reference("DataSet of a database dataset",
                      [](TComponent* owner) -> TComponent* {
                          // A dataset of its own rather than the shared table, since this one has
                          // to go while other cases still need the table.
                          auto* t = new TMemoryDataSet(owner);
                          t->GetFieldDefs()->Add("Name", ftString, 20);
                          t->CreateDataSet();
                          return t;
                      },
                      [&](TComponent* t) {
                          // Here the report dataset is the holder, so it belongs to the fixture's
                          // owner and not to the owner of the target. It comes with the shared
                          // table set, which is then replaced by the target.
                          auto* ds = static_cast<TrptDBDataset*>(ReportDataSet(&owner));
                          ds->SetName("Lines");
                          ds->SetDataSet(static_cast<TDataSet*>(t));
                          // Ties the holder to a band, so that the run has to use it and meets the
                          // missing dataset.
                          band->SetDataSet(ds);
                      },
                      [&]() -> TComponent* {
                          // The holder is looked up by name each time, so no pointer is kept to an
                          // object that the last step deletes. A missing holder reads as null.
                          auto* ds = static_cast<TrptDBDataset*>(owner.FindComponent("Lines"));
                          return ds ? ds->GetDataSet() : nullptr;
                      },
                      [&]() {
                          // The run stops with the report's error: the dataset is not connected.
                          EXPECT_FALSE(report.PrepareReport());
                          // PrepareReport is called directly because Prepare would turn this
                          // expected failure into a failed test. The silent mode set by Restart
                          // collects the error in the log.
                          EXPECT_NE(report.GetErrorLog()->GetText(), "");
                          // The band lets go first, then the holder is deleted, which leaves the
                          // name Lines free for the next holder; the data source case uses the
                          // same name.
                          band->SetDataSet(nullptr);
                          delete owner.FindComponent("Lines");
                      }),
            Reference("DataSource of a database dataset",
                      [&](TComponent* owner) -> TComponent* {
                          source = new TDataSource(owner);
                          source->SetDataSet(table.get());
                          return source;
                      },
                      [&](TComponent* t) {
                          // Made without ReportDataSet, so it is neither listed in the report nor
                          // given the table directly: its data source is the one link it has.
                          auto* ds = new TrptDBDataset(&owner);
                          ds->SetName("Lines");
                          ds->SetDataSource(static_cast<TDataSource*>(t));
                      },
                      [&]() -> TComponent* {
                          auto* ds = static_cast<TrptDBDataset*>(owner.FindComponent("Lines"));
                          return ds ? ds->GetDataSource() : nullptr;
                      },
                      [&]() { delete owner.FindComponent("Lines"); }),
            Reference("Child of a band",
                      [&](TComponent*) -> TComponent* { return Band<TrptChild>("Child1", 60, 20); },
                      [&](TComponent* t) { band->SetChild(static_cast<TrptChild*>(t)); },
                      [&]() -> TComponent* { return band->GetChild(); }, run)
                .Ways({plat::test::Going::BySelf}),
            Reference("FlowTo of a text object",
                      [&](TComponent*) -> TComponent* {
                          // The owner passed in is ignored, as the object is made on the band.
                          // That is why the case is limited to the target going by itself.
                          return Memo(band, "Memo3", u"Sigue aquí", 0, 18, 240);
                      },
                      [&](TComponent* t) { flowing->SetFlowTo(static_cast<TrptCustomMemoView*>(t)); },
                      [&]() -> TComponent* { return flowing->GetFlowTo(); }, run)
                .Ways({plat::test::Going::BySelf}),
            Reference("Preview of the report",
                      [&](TComponent* owner) -> TComponent* {
                          // Owner and parent differ on purpose: the preview belongs to the owner
                          // under test but sits on the form that stays.
                          auto* other = new TrptPreview(owner);
                          other->SetParent(form);
                          other->SetBounds(0, 0, 200, 200);
                          return other;
                      },
                      [&](TComponent* t) { report.SetPreview(static_cast<TrptPreview*>(t)); },
                      [&]() -> TComponent* { return dynamic_cast<TComponent*>(report.GetPreview()); },
                      [&]() {
                          // Runs the report while it has no preview, then links the form's preview
                          // again for the cases that follow.
                          Prepare();
                          report.SetPreview(preview);
                      }),
            Reference("Report of a preview",
                      [&](TComponent* owner) -> TComponent* {
                          auto* other = new TrptReport(owner);
                          // The page is handed to the report by its constructor; one empty page is
                          // enough to have something to show.
                          new TrptReportPage(other);
                          return other;
                      },
                      [&](TComponent* t) {
                          auto* other = static_cast<TrptReport*>(t);
                          // Restart sets the silent mode for the fixture's report alone, so this
                          // second report needs it set as well.
                          other->GetEngineOptions()->SetNewSilentMode(simSilent);
                          other->PrepareReport();
                          // Setting the preview on the report also sets the preview's Report,
                          // which is the link read back below.
                          other->SetPreview(preview);
                      },
                      [&]() -> TComponent* { return preview->Report; },
                      [&]() {
                          // Forces painting while the preview has no report behind it, and only
                          // afterwards gives it the fixture's report again.
                          preview->RepaintPages();
                          plat::test::RepaintAllWindows();
                          report.SetPreview(preview);
                      }),
            Reference("OwnerForm of a dock site",
                      [](TComponent* owner) -> TComponent* { return new TForm(owner); },
                      [&](TComponent* t) { site->SetOwnerForm(static_cast<TCustomForm*>(t)); },
                      [&]() -> TComponent* { return site->GetOwnerForm(); }),
        },
        plat::test::RepaintAllWindows);
}

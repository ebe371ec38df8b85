// Report preparation: a list report over 1,000, 10,000 and 100,000 records (a master band
// with five text objects, a group header and footer with a SUM, a page footer with page
// numbers) and a 50-line estimate like the till's. Prints the time per report and per
// page, and how much the process grew while the prepared pages were made. Preparation
// should grow linearly with the records.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "bench/Bench.h"
#include "platform/core/StringList.h"
#include "platform/data/Fields.h"
#include "platform/data/MemoryDataSet.h"
#include "platform/rtti/Modules.h"
#include "report/rptBands.h"
#include "report/rptDBDataSet.h"
#include "report/rptMemoView.h"
#include "report/rptOptions.h"
#include "report/rptPages.h"
#include "report/rptPreviewPages.h"
#include "report/rptReport.h"

namespace {

// Resident set size of the process in kilobytes.
long ResidentKb()
{
    std::ifstream status("/proc/self/status");
    std::string word;
    while (status >> word)
        if (word == "VmRSS:") {
            long kb = 0;
            status >> kb;
            return kb;
        }
    return 0;
}

TrptMemoView* Memo(TrptBand* band, const char* name, const WideString& text, Extended left, Extended width)
{
    auto* memo = new TrptMemoView(band);
    memo->SetName(name);
    memo->SetBounds(left, 0, width, 18);
    memo->SetText(text);
    return memo;
}

TrptBand* Band(TrptBand* band, const char* name, Extended top, Extended height)
{
    band->SetName(name);
    band->SetBounds(0, top, 718, height);
    return band;
}

struct Source {
    TMemoryDataSet data{nullptr};
    TComponent owner{nullptr};
    TrptDBDataset* ds = nullptr;

    explicit Source(int rows)
    {
        data.GetFieldDefs()->Add("Grp", ftInteger);
        data.GetFieldDefs()->Add("Code", ftString, 13);
        data.GetFieldDefs()->Add("Name", ftString, 40);
        data.GetFieldDefs()->Add("Qty", ftFloat);
        data.GetFieldDefs()->Add("Price", ftFloat);
        data.CreateDataSet();
        for (int i = 0; i < rows; ++i) {
            data.Append();
            data.Fields()->GetField(0)->SetValue(Variant(Integer(i / 20)));
            data.Fields()->GetField(1)->SetValue(Variant(String("690") + std::to_string(1000000 + i)));
            data.Fields()->GetField(2)->SetValue(Variant(String("Article ") + std::to_string(i)));
            data.Fields()->GetField(3)->SetValue(Variant(Extended(1 + i % 7)));
            data.Fields()->GetField(4)->SetValue(Variant(Extended(i % 100) + 0.25));
            data.Post();
        }
        data.First();
        ds = new TrptDBDataset(&owner);
        ds->SetName("Lines");
        ds->SetDataSet(&data);
    }
};

void BuildList(TrptReport& report, TrptDBDataset* ds, bool estimate)
{
    report.GetDataSets()->AddDataSet(ds);
    report.GetEngineOptions()->SetNewSilentMode(simSilent);
    auto* page = new TrptReportPage(&report);
    page->SetName("Page1");
    for (auto set : {&TrptReportPage::SetLeftMargin, &TrptReportPage::SetRightMargin, &TrptReportPage::SetTopMargin,
                     &TrptReportPage::SetBottomMargin})
        (page->*set)(10);
    Memo(Band(new TrptPageHeader(page), "PageHeader1", 0, 40), "Title", u"Estimate 0120240101 0001", 0, 400);
    TrptGroupHeader* group = nullptr;
    if (!estimate) {
        group = static_cast<TrptGroupHeader*>(Band(new TrptGroupHeader(page), "GroupHeader1", 60, 20));
        group->Condition = "Lines.\"Grp\"";
        Memo(group, "GroupName", u"Group [Lines.\"Grp\"]", 0, 200);
    }
    auto* data = static_cast<TrptMasterData*>(Band(new TrptMasterData(page), "MasterData1", 100, 20));
    data->SetDataSet(ds);
    Memo(data, "Code", u"[Lines.\"Code\"]", 0, 110);
    Memo(data, "Name", u"[Lines.\"Name\"]", 110, 300);
    Memo(data, "Qty", u"[Lines.\"Qty\" #n%2.0f]", 410, 60);
    Memo(data, "Price", u"[Lines.\"Price\" #n%2.2f]", 470, 100);
    Memo(data, "Amount", u"[<Lines.\"Qty\"> * <Lines.\"Price\"> #n%2.2f]", 570, 120);
    if (group)
        Memo(Band(new TrptGroupFooter(page), "GroupFooter1", 140, 20), "GroupSum",
             u"[SUM(<Lines.\"Qty\"> * <Lines.\"Price\">, MasterData1) #n%2.2f]", 570, 120);
    else
        Memo(Band(new TrptReportSummary(page), "ReportSummary1", 140, 20), "Total",
             u"[SUM(<Lines.\"Qty\"> * <Lines.\"Price\">, MasterData1) #n%2.2f]", 570, 120);
    Memo(Band(new TrptPageFooter(page), "PageFooter1", 300, 20), "PageNo", u"Page [Page#] of [TotalPages#]", 500,
         200);
}

void Measure(const std::string& name, int rows, bool estimate, int runs)
{
    Source source(rows);
    TrptReport report(nullptr);
    BuildList(report, source.ds, estimate);
    long grown = 0;
    int pages = 0;
    const bench::Figure f = bench::Time(runs, [&] {
        report.GetPreviewPages()->Clear();
        const long before = ResidentKb();
        if (!report.PrepareReport())
            std::fprintf(stderr, "%s: the report did not prepare: %s\n", name.c_str(),
                         report.GetErrorLog()->GetText().c_str());
        grown = std::max(grown, ResidentKb() - before);
        pages = report.GetPreviewPages()->PageCount();
    });
    bench::Report(name + " (" + std::to_string(pages) + " pages)", f);
    bench::Report(name + ", per page", {f.median / pages, f.min / pages});
    std::printf("%-48s %ld kB resident growth while preparing\n", (name + ", memory").c_str(), grown);
}

} // namespace

int main()
{
    setenv("TALO_BACKEND", "headless", 0);
    plat::StartModules();
    Measure("report estimate, 50 lines", 50, true, 20);
    Measure("report list, 1,000 rows", 1000, false, 5);
    Measure("report list, 10,000 rows", 10000, false, 3);
    Measure("report list, 100,000 rows", 100000, false, 1);
    plat::StopModules();
    return 0;
}

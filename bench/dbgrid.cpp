// The data-aware grid over a memory dataset of 100,000 records (code, name, price),
// 800 x 600 pixels: going to the last record and painting, right after an insert was
// cancelled (the first bookmark comparisons after a change of the record list) and in
// steady state, against painting the same page again without moving.
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "bench/Bench.h"
#include "dbgrid/GDDBGrid.h"
#include "platform/core/Format.h"
#include "platform/data/MemoryDataSet.h"
#include "platform/rtti/Modules.h"
#include "platform/ui/Forms.h"

namespace {

const int kRecords = bench::Size(100000, 1000);
const int kRuns = bench::Runs(20);

void Fill(TMemoryDataSet& ds)
{
    ds.GetFieldDefs()->Add("Code", ftString, 10);
    ds.GetFieldDefs()->Add("Name", ftString, 30);
    ds.GetFieldDefs()->Add("Price", ftFloat);
    ds.CreateDataSet();
    ds.DisableControls();
    for (int k = 1; k <= kRecords; ++k)
        ds.AppendRecord({Variant(Format("C%d", {k})), Variant(Format("Article %d", {k})), Variant(k + 0.5)});
    ds.First();
    ds.EnableControls();
}

// Times `work` after an untimed `prepare`, kRuns times.
bench::Figure Measure(const std::function<void()>& prepare, const std::function<void()>& work)
{
    std::vector<double> samples;
    for (int i = 0; i <= kRuns; ++i) {
        prepare();
        const double t0 = bench::Now();
        work();
        if (i > 0)   // the first run warms up
            samples.push_back(bench::Now() - t0);
    }
    return bench::Summarise(std::move(samples));
}

} // namespace

int main()
{
    setenv("TALO_BACKEND", "headless", 0);
    plat::StartModules();
    {
        auto* form = new TForm(Application);
        form->SetBounds(0, 0, 820, 640);
        auto* ds = new TMemoryDataSet(form);
        Fill(*ds);
        auto* source = new TDataSource(form);
        source->SetDataSet(ds);
        auto* grid = new TgdDBGrid(form);
        grid->SetBorderStyle(bsNone);
        grid->SetBounds(0, 0, 800, 600);
        grid->SetParent(form);
        grid->SetDataSource(source);
        form->Show();
        Application->ProcessMessages();

        const bench::Figure page = Measure([] {}, [&] {
            grid->Invalidate();
            grid->Update();
        });
        auto toFirst = [&] {
            ds->First();
            grid->Update();
        };
        auto lastAndPaint = [&] {
            ds->Last();
            grid->Update();
        };
        const std::string records = ", " + std::to_string(kRecords) + " records";
        bench::Report("dbgrid Last + paint, after a cancelled insert" + records, Measure([&] {
                          toFirst();
                          ds->Insert();
                          ds->Cancel();
                          grid->Update();
                      }, lastAndPaint), "a page painted", page);
        bench::Report("dbgrid Last + paint" + records, Measure(toFirst, lastAndPaint), "a page painted", page);
        delete form;
    }
    plat::StopModules();
    return 0;
}

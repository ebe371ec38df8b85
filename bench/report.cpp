// Report preparation: a list report over 1,000, 10,000 and 100,000 records (a master band
// with five text objects, a group header and footer with a SUM, a page footer with page
// numbers) and a 50-line estimate like the till's. Prints the time per report and per
// page, and how much the process grew while the prepared pages were made. Preparation
// should grow linearly with the records.
// Then the 1,000-row list's prepared pages go out: exported to PDF and printed on the PDF
// printer, beside their floor: the same texts at the same positions written to a cairo
// PDF surface directly with pango (and the size of each file).
#include <cairo-pdf.h>
#include <pango/pangocairo.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>
#include <unistd.h>

#include "bench/Bench.h"
#include "platform/core/CodePage.h"
#include "platform/core/FileUtils.h"
#include "platform/core/StringList.h"
#include "platform/data/Fields.h"
#include "platform/data/MemoryDataSet.h"
#include "platform/rtti/Modules.h"
#include "report/rptBands.h"
#include "report/rptDBDataSet.h"
#include "report/rptMemoView.h"
#include "report/rptOptions.h"
#include "report/rptPDFExport.h"
#include "report/rptPages.h"
#include "report/rptPreviewPages.h"
#include "report/rptPrinter.h"
#include "report/rptReport.h"

namespace {

// Resident set size of the process in kilobytes.
long ResidentKb()
{
    // Reads the file word by word until the VmRSS: label; the number after it is already in kB. If
    // the file can't be opened or has no such label the result is 0, and Measure then sees no
    // growth.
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

// Places one text object at the top of its band. Left and width are in report units (96 to the
// inch), and the height of 18 fits inside the 20 unit bands BuildList makes.
TrptMemoView* Memo(TrptBand* band, const char* name, const WideString& text, Extended left, Extended width)
{
    auto* memo = new TrptMemoView(band);
    memo->SetName(name);
    memo->SetBounds(left, 0, width, 18);
    memo->SetText(text);
    return memo;
}

// Returns the band it was given, so BuildList can nest the call inside Memo or cast the result
// back to the type it has just created. The width of 718 units is 190 mm at 3.77953 units per mm.
TrptBand* Band(TrptBand* band, const char* name, Extended top, Extended height)
{
    band->SetName(name);
    band->SetBounds(0, top, 718, height);
    return band;
}

// The records a report runs over, plus the report-side dataset that reads them. Members are
// destroyed in reverse order, so owner, with whatever it owns, goes before the data that ds points
// to. A Source has to outlive the report built on it, which is why both callers declare it first.
struct Source {
    TMemoryDataSet data{nullptr};
    TComponent owner{nullptr};
    TrptDBDataset* ds = nullptr;

    explicit Source(int rows)
    {
        // The order of these definitions matters: the loop below fills the fields by index, 0 for
        // Grp up to 4 for Price.
        data.GetFieldDefs()->Add("Grp", ftInteger);
        data.GetFieldDefs()->Add("Code", ftString, 13);
        data.GetFieldDefs()->Add("Name", ftString, 40);
        data.GetFieldDefs()->Add("Qty", ftFloat);
        data.GetFieldDefs()->Add("Price", ftFloat);
        data.CreateDataSet();
        for (int i = 0; i < rows; ++i) {
            data.Append();
            // Integer division puts 20 consecutive records in a group: rows 0 to 19 get 0, rows 20
            // to 39 get 1, and 1,000 rows make 50 groups. The values only rise, so each group is
            // one unbroken stretch of records.
            data.Fields()->GetField(0)->SetValue(Variant(Integer(i / 20)));
            // Adding 1000000 keeps the number at seven digits for every row count used here, so
            // codes are ten characters long and fit the field's 13: row 42 gives 6901000042.
            data.Fields()->GetField(1)->SetValue(Variant(String("690") + std::to_string(1000000 + i)));
            data.Fields()->GetField(2)->SetValue(Variant(String("Article ") + std::to_string(i)));
            // Quantities cycle through 1 to 7 and prices through 0.25 to 99.25. Row 9 has quantity
            // 3 and price 9.25, so its amount is 27.75.
            data.Fields()->GetField(3)->SetValue(Variant(Extended(1 + i % 7)));
            data.Fields()->GetField(4)->SetValue(Variant(Extended(i % 100) + 0.25));
            data.Post();
        }
        // Appending leaves the cursor at the last record; this takes it back to the start.
        data.First();
        ds = new TrptDBDataset(&owner);
        // The report's expressions find the data by this name, as in Lines."Qty", so it must
        // change together with the texts in BuildList.
        ds->SetName("Lines");
        ds->SetDataSet(&data);
    }
};

// Lays out the one page both kinds of report share. A list gets a group header and a sum per
// group; an estimate has no groups and gets one total in a report summary instead.
void BuildList(TrptReport& report, TrptDBDataset* ds, bool estimate)
{
    report.GetDataSets()->AddDataSet(ds);
    report.GetEngineOptions()->SetNewSilentMode(simSilent);
    auto* page = new TrptReportPage(&report);
    page->SetName("Page1");
    // The four margin setters share one signature, so a loop over member pointers sets them all to
    // 10 mm.
    for (auto set : {&TrptReportPage::SetLeftMargin, &TrptReportPage::SetRightMargin, &TrptReportPage::SetTopMargin,
                     &TrptReportPage::SetBottomMargin})
        (page->*set)(10);
    Memo(Band(new TrptPageHeader(page), "PageHeader1", 0, 40), "Title", u"Estimate 0120240101 0001", 0, 400);
    // Stays null for an estimate, and the test further down uses that to choose between group
    // footer and report summary.
    TrptGroupHeader* group = nullptr;
    if (!estimate) {
        group = static_cast<TrptGroupHeader*>(Band(new TrptGroupHeader(page), "GroupHeader1", 60, 20));
        group->Condition = "Lines.\"Grp\"";
        Memo(group, "GroupName", u"Group [Lines.\"Grp\"]", 0, 200);
    }
    // The name MasterData1 is also the second argument of both SUM expressions below, so renaming
    // the band means changing them too.
    auto* data = static_cast<TrptMasterData*>(Band(new TrptMasterData(page), "MasterData1", 100, 20));
    data->SetDataSet(ds);
    // The five columns adjoin without overlapping: 0 to 110, 410, 470, 570 and finally 690, within
    // the band's 718.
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

// Fills the data and builds the report once, outside the timing, then times only the clearing and
// preparing. The page count and memory growth leave the timed lambda through captured variables.
void Measure(const std::string& name, int rows, bool estimate, int runs)
{
    Source source(rows);
    TrptReport report(nullptr);
    BuildList(report, source.ds, estimate);
    long grown = 0;
    int pages = 0;
    const bench::Figure f = bench::Time(runs, [&] {
        // Clears the previous run's pages before the memory reading, so they are neither added to
        // nor counted in the starting figure.
        report.GetPreviewPages()->Clear();
        const long before = ResidentKb();
        if (!report.PrepareReport())
            bench::Fail(name + ": the report did not prepare: " + report.GetErrorLog()->GetText());
        // Keeps the largest growth of all runs. Later runs can reuse memory the process already
        // holds and show little, and a run that shrinks can't push the figure below 0.
        grown = std::max(grown, ResidentKb() - before);
        pages = report.GetPreviewPages()->PageCount();
    });
    bench::Report(name + " (" + std::to_string(pages) + " pages)", f);
    bench::Report(name + ", per page", {f.median / pages, f.min / pages});
    std::printf("%-48s %ld kB resident growth while preparing\n", (name + ", memory").c_str(), grown);
}

// Rounds to the nearest kB: 1535 bytes give 1 and 1536 give 2. A file whose size can't be read
// counts as 0.
long FileKb(const std::string& file)
{
    std::error_code error;
    const auto size = std::filesystem::file_size(file, error);
    return error ? 0 : long((size + 512) / 1024);
}

// A text object of a prepared page as the floor draws it: where (report units, from the
// paper's corner), what and in which face.
struct PlacedText {
    Extended x, y;
    std::string utf8;
    std::string family;
    // Font size in points, unlike x and y; WriteDirectly uses it unscaled.
    Integer size;
};

struct PreparedPage {
    double widthPt, heightPt;
    std::vector<PlacedText> texts;
};

// The floor reads what the prepared pages hold once, outside the timing.
std::vector<PreparedPage> CollectTexts(TrptReport& report)
{
    std::vector<PreparedPage> pages;
    TrptPreviewPages* prepared = static_cast<TrptPreviewPages*>(report.GetPreviewPages());
    for (Integer i = 0; i < prepared->PageCount(); ++i) {
        TrptReportPage* page = prepared->BuildPage(i);
        // Paper sizes are in millimetres and cairo's PDF pages in points: 210 mm * 72 / 25.4 is
        // about 595.3.
        PreparedPage out{page->GetPaperWidth() * 72 / 25.4, page->GetPaperHeight() * 72 / 25.4, {}};
        // Converts the margins from millimetres to report units, 96 / 25.4 = 3.77953 per mm, so 10
        // mm becomes about 37.8. They are added to each object's position to measure it from the
        // paper's corner.
        const Extended left = page->GetLeftMargin() * 3.77953, top = page->GetTopMargin() * 3.77953;
        TList* all = page->GetAllObjects();
        for (Integer k = 0; k < all->Count(); ++k) {
            // The list holds untyped pointers, so each goes back to TObject before the dynamic
            // cast can pick out the text objects. Everything else, and texts that are empty, is
            // skipped.
            auto* memo = dynamic_cast<TrptCustomMemoView*>(static_cast<TObject*>(all->Get(k)));
            if (!memo || memo->GetText().empty())
                continue;
            const String face = memo->GetFont()->GetName();
            // The gaps move the point from the corner of the object's box to where its text
            // begins.
            out.texts.push_back({left + memo->GetAbsLeft() + memo->GetGapX(), top + memo->GetAbsTop() + memo->GetGapY(),
                                 WideToUtf8(memo->GetText()), face == "Arial" ? "Liberation Sans" : face,
                                 memo->GetFont()->GetSize()});
        }
        pages.push_back(std::move(out));
    }
    return pages;
}

// The floor: every text drawn with one pango layout at its place on a cairo PDF surface.
void WriteDirectly(const std::vector<PreparedPage>& pages, const std::string& file)
{
    // Takes the first page's size to open the surface, so the vector must not be empty.
    cairo_surface_t* surface = cairo_pdf_surface_create(file.c_str(), pages.front().widthPt, pages.front().heightPt);
    cairo_t* cr = cairo_create(surface);
    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoFontDescription* font = pango_font_description_new();
    for (const PreparedPage& page : pages) {
        // Cairo wants the size set before anything is drawn on the page, hence the call ahead of
        // the text loop.
        cairo_pdf_surface_set_size(surface, page.widthPt, page.heightPt);
        for (const PlacedText& text : page.texts) {
            pango_font_description_set_family(font, text.family.c_str());
            // An absolute size is in device units and skips pango's scaling by font resolution, so
            // size 10 comes out as 10 points on this surface.
            pango_font_description_set_absolute_size(font, text.size * PANGO_SCALE);   // points: the page's units
            pango_layout_set_font_description(layout, font);
            pango_layout_set_text(layout, text.utf8.data(), int(text.utf8.size()));
            // Pango puts the layout's top left corner here, not its baseline, so the object's own
            // corner needs no correction for the font's ascent. A text at x = 100 lands at 75
            // points.
            cairo_move_to(cr, text.x * 0.75, text.y * 0.75);   // report units (96 dpi) to points
            pango_cairo_show_layout(cr, layout);
        }
        cairo_show_page(cr);
    }
    pango_font_description_free(font);
    g_object_unref(layout);
    cairo_destroy(cr);
    // Finishing writes out the rest of the PDF, which keeps that work inside the timing and leaves
    // a complete file for FileKb to measure.
    cairo_surface_finish(surface);
    cairo_surface_destroy(surface);
}

// The 1,000-row list prepared, then exported to PDF and printed on the PDF printer.
void MeasureOutput(int rows, int runs)
{
    namespace fs = std::filesystem;
    // The process id keeps benchmarks running at the same time out of each other's files.
    const fs::path dir = fs::temp_directory_path() / ("talo-bench-report-" + std::to_string(getpid()));
    fs::create_directories(dir);
    plat::SetApplicationDir(dir.string() + "/");
    Source source(rows);
    TrptReport report(nullptr);
    BuildList(report, source.ds, false);
    const std::string name = "report list, " + std::to_string(rows) + " rows";
    // The pages left by the last of these runs are the ones collected, exported and printed below,
    // so this must come first.
    const bench::Figure prepare = bench::Time(runs, [&] {
        report.GetPreviewPages()->Clear();
        report.PrepareReport();
    });
    TrptPreviewPages* pages = static_cast<TrptPreviewPages*>(report.GetPreviewPages());
    const std::vector<PreparedPage> texts = CollectTexts(report);
    const std::string direct = (dir / "direct.pdf").string();
    const bench::Figure floor = bench::Time(runs, [&] { WriteDirectly(texts, direct); });

    const std::string exported = (dir / "export.pdf").string();
    const bench::Figure exporting = bench::Time(runs, [&] {
        // Flushed at the start of every run, so that the first run, which follows CollectTexts,
        // begins like the later ones.
        pages->FlushPageCache();
        TrptPDFExport pdf(nullptr);
        pdf.AskSettings = false;   // no one answers a settings dialog here
        pdf.FileName = exported;
        if (!pages->Export(&pdf))
            bench::Fail(name + ": the export failed: " + report.GetErrorLog()->GetText());
    });
    bench::Report(name + ", PDF export", exporting, "direct cairo PDF", floor);
    // Adds two separately measured figures; no run did both steps, so the sum of medians only
    // estimates a combined run.
    bench::Report(name + ", prepare + PDF export", {prepare.median + exporting.median, prepare.min + exporting.min},
                  "direct cairo PDF", floor);

    const std::string printed = (dir / "print.pdf").string();
    report.GetPrintOptions()->SetShowDialog(false);
    report.GetPrintOptions()->SetPrinter("PDF");
    const bench::Figure printing = bench::Time(runs, [&] {
        pages->FlushPageCache();
        // Printer and output file are chosen before Print in every run, and each run writes to the
        // same path.
        GetPrinters()->SetCurrentIndex(GetPrinters()->IndexOf("PDF"));
        GetPrinters()->GetCurrentPrinter()->SetFileName(printed);
        if (!report.Print())
            bench::Fail(name + ": printing failed");
    });
    bench::Report(name + ", printing on the PDF printer", printing, "direct cairo PDF", floor);
    // The sizes have to be read before the directory is removed below.
    std::printf("%-48s export %ld kB  print %ld kB  | direct %ld kB\n", (name + ", PDF size").c_str(), FileKb(exported),
                FileKb(printed), FileKb(direct));
    fs::remove_all(dir);
    plat::SetApplicationDir("");
}

} // namespace

int main()
{
    // The final 0 keeps a value already present in the environment, so another backend or printer
    // list can be chosen from outside. Both are set before the modules start.
    setenv("TALO_BACKEND", "headless", 0);
    setenv("TALO_PRINTERS", "pdf", 0);
    plat::StartModules();
    // A quick run (bench/Bench.h) prepares and prints a list of 100 rows alone.
    const int rows = bench::Size(1000, 100);
    MeasureOutput(rows, 5);
    Measure("report estimate, 50 lines", 50, true, 20);
    Measure("report list, 1,000 rows", rows, false, 5);
    // Together with the 1,000 rows these show whether the time per page stays level as records
    // grow tenfold. The largest list runs once, so its median and minimum are the same
    // measurement.
    if (!bench::Quick()) {
        Measure("report list, 10,000 rows", 10000, false, 3);
        Measure("report list, 100,000 rows", 100000, false, 1);
    }
    plat::StopModules();
    return bench::ExitStatus();
}

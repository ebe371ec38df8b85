// Printing prepared pages: which pages in which order, the sheet set-up of each page,
// copies and collation, the printer the report names, the failures a user must hear of,
// the printer list with its virtual printer, and printing to a PDF file.
#include "ReportBuilder.h"

#include "platform/core/FileUtils.h"
#include "platform/core/StringList.h"
#include "platform/core/Strings.h"
#include "platform/devices/Printers.h"
#include "platform/testmain/TempDir.h"
#include "platform/testmain/TempRegistry.h"
#include "platform/testmain/ToolOutput.h"
#include "report/rptOptions.h"
#include "report/rptPreviewPages.h"
#include "report/rptPrinter.h"
#include "report/rptResources.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

class Printing : public ReportBuilder {
protected:
    Printing()
    {
        plat::SetApplicationDir(dir.Path() + "/");
        plat::InstallRecordingPrinter("Recorder", true);
        plat::ClearRecordedPrintJobs();
        FreePrinters();
        report.GetPrintOptions()->SetShowDialog(false);
        report.OnPrintPage = [this](TrptReportPage* p, Integer copy) {
            printed += (printed.empty() ? "" : " ") + p->GetName() + (copy > 1 ? "#" + IntToStr(copy) : String());
        };
    }
    ~Printing() override
    {
        FreePrinters();
        plat::FreePrinter();
        plat::RemoveRecordingPrinters();
        plat::SetApplicationDir("");
    }

    // Pages 2 .. Count besides the first, each its own template page of 100 by 100 mm
    // (one prepared page each).
    void MorePages(Integer Count)
    {
        for (Integer i = 2; i <= Count; ++i) {
            auto* p = new TrptReportPage(&report);
            p->SetName("Page" + IntToStr(i));
            p->SetPaperWidth(100);
            p->SetPaperHeight(100);
        }
    }
    TrptReportPage* PageNamed(const String& Name)
    {
        return static_cast<TrptReportPage*>(report.FindObject(Name));
    }
    std::vector<plat::RecordedJob> Jobs() { return plat::RecordedPrintJobs(); }
    // Print, expected to fail with an error box (answered).
    bool PrintAnsweringTheBox()
    {
        plat::test::AnswerNextDialog(mrOk);
        const bool ok = report.Print();
        EXPECT_EQ(plat::test::PendingAnswers(), 0) << "no error box";
        return ok;
    }
    std::vector<String> BoxTexts()
    {
        std::vector<String> texts;
        for (const auto& box : plat::test::MessageBoxes())
            texts.push_back(box.text);
        return texts;
    }

    plat::test::EnvScope printers{"TALO_PRINTERS", std::optional<std::string>("pdf")};
    plat::test::TempDir dir{"talo-report-print"};
    String printed;
};

TEST_F(Printing, PageListsParityAndOrderChooseThePages)
{
    MorePages(5);
    Prepare();
    ASSERT_EQ(Pages()->PageCount(), 5);
    struct Case {
        const char* pageNumbers;
        TrptPrintPages parity;
        bool reverse;
        const char* expected;
    };
    const Case cases[] = {
        {"2-", ppAll, false, "Page2 Page3 Page4 Page5"},
        {"3", ppAll, false, "Page3"},
        {"", ppEven, true, "Page4 Page2"},
        {"", ppOdd, false, "Page1 Page3 Page5"},
        {"1,4-5", ppAll, true, "Page5 Page4 Page1"},
        {"2-3", ppOdd, false, "Page3"},
    };
    for (const Case& c : cases) {
        plat::ClearRecordedPrintJobs();
        printed.clear();
        report.GetPrintOptions()->SetPageNumbers(c.pageNumbers);
        report.GetPrintOptions()->SetPrintPages(c.parity);
        report.GetPrintOptions()->SetReverse(c.reverse);
        EXPECT_TRUE(report.Print()) << c.pageNumbers;
        EXPECT_EQ(printed, c.expected) << c.pageNumbers;
        const auto jobs = Jobs();
        ASSERT_EQ(jobs.size(), 1u) << c.pageNumbers;
        EXPECT_EQ(jobs[0].printer, "Recorder");
        EXPECT_FALSE(jobs[0].aborted);
        EXPECT_EQ(jobs[0].sheets.size(), size_t(std::count(c.expected, c.expected + strlen(c.expected), ' ') + 1))
            << c.pageNumbers;
    }
    // The options are the report's own again after each job.
    EXPECT_EQ(report.GetPrintOptions()->GetPageNumbers(), "2-3");
}

// Until the print dialog exists, a report that asks for it prints as if it had been
// confirmed unchanged: nothing waits for input.
TEST_F(Printing, TheDialogSettingDoesNotStopAHeadlessPrint)
{
    Prepare();
    report.GetPrintOptions()->SetShowDialog(true);
    EXPECT_TRUE(report.Print());
    EXPECT_EQ(Jobs().size(), 1u);
    EXPECT_TRUE(plat::test::MessageBoxes().empty());
    EXPECT_TRUE(report.GetPrintOptions()->GetShowDialog());
}

// A page sets the sheet up only where its paper, orientation, bin or duplex differ from
// the sheet before.
TEST_F(Printing, SheetsAreSetUpOnlyWhenTheirSettingsChange)
{
    MorePages(5);
    for (Integer i = 1; i <= 5; ++i) {
        TrptReportPage* p = PageNamed("Page" + IntToStr(i));
        p->SetPaperSize(DMPAPER_A4);
        p->Bin = DMBIN_UPPER;
        p->BinOtherPages = DMBIN_UPPER;
    }
    PageNamed("Page3")->SetOrientation(poLandscape);
    PageNamed("Page4")->SetSizeAndDimensions(256, 80, 200);
    PageNamed("Page5")->Duplex = dmVertical;
    Prepare();
    ASSERT_TRUE(report.Print());
    EXPECT_EQ(printed, "Page1 Page2 Page3 Page4 Page5");
    const auto jobs = Jobs();
    ASSERT_EQ(jobs.size(), 1u);
    const auto& sheets = jobs[0].sheets;
    // The two-sided last page leaves an odd count: an empty back follows, as set up.
    ASSERT_EQ(sheets.size(), 6u);
    EXPECT_EQ(sheets[5].modeChanges, 0);
    EXPECT_EQ(sheets[5].mode.dmDuplex, DMDUPLEX_VERTICAL);
    struct Expect {
        Integer changes, width, height;
        SmallInt duplex;
    };
    const Expect expected[] = {
        {1, 2100, 2970, DMDUPLEX_SIMPLEX}, {0, 2100, 2970, DMDUPLEX_SIMPLEX}, {1, 2970, 2100, DMDUPLEX_SIMPLEX},
        {1, 800, 2000, DMDUPLEX_SIMPLEX},  {1, 2100, 2970, DMDUPLEX_VERTICAL},
    };
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(sheets[i].modeChanges, expected[i].changes) << "sheet " << i + 1;
        EXPECT_EQ(sheets[i].paperWidth, expected[i].width) << "sheet " << i + 1;
        EXPECT_EQ(sheets[i].paperHeight, expected[i].height) << "sheet " << i + 1;
        EXPECT_EQ(sheets[i].mode.dmDuplex, expected[i].duplex) << "sheet " << i + 1;
        EXPECT_EQ(sheets[i].mode.dmDefaultSource, DMBIN_UPPER) << "sheet " << i + 1;
    }
}

TEST_F(Printing, CopiesAndCollation)
{
    MorePages(3);
    struct Case {
        Integer copies;
        bool collate;
        TrptDuplexMode duplex;
        const char* pages;
        Integer sheets, jobCopies;
    };
    const Case cases[] = {
        {0, true, dmNone, "Page1 Page2 Page3", 3, 1},
        {-4, false, dmNone, "Page1 Page2 Page3", 3, 1},
        {2, false, dmNone, "Page1 Page2 Page3", 3, 2},
        {2, true, dmNone, "Page1 Page2 Page3 Page1#2 Page2#2 Page3#2", 6, 1},
        // Each two-sided copy of three pages ends with an empty back.
        {2, true, dmVertical, "Page1 Page2 Page3 Page1#2 Page2#2 Page3#2", 8, 1},
        {2, true, dmSimplex, "Page1 Page2 Page3 Page1#2 Page2#2 Page3#2", 6, 1},
    };
    for (const Case& c : cases) {
        for (Integer i = 1; i <= 3; ++i)
            PageNamed("Page" + IntToStr(i))->Duplex = c.duplex;
        Prepare();
        plat::ClearRecordedPrintJobs();
        printed.clear();
        report.GetPrintOptions()->SetCopies(c.copies);
        report.GetPrintOptions()->SetCollate(c.collate);
        EXPECT_TRUE(report.Print());
        EXPECT_EQ(printed, c.pages) << c.copies << " " << c.collate << " " << Integer(c.duplex);
        const auto jobs = Jobs();
        ASSERT_EQ(jobs.size(), 1u);
        EXPECT_EQ(Integer(jobs[0].sheets.size()), c.sheets) << c.copies << " " << c.collate << " " << Integer(c.duplex);
        EXPECT_EQ(jobs[0].copies, c.jobCopies) << c.copies << " " << c.collate;
    }
}

// Pages on sheets of another size: scaled to the sheet, cut into pieces, or several on
// one sheet; the sheet is turned where that takes fewer sheets.
TEST_F(Printing, PrintModesPutPagesOnTheChosenSheet)
{
    MorePages(3);
    struct Case {
        TrptPrintMode mode;
        Integer paper;
        Integer copies;
        Integer sheets;
        Integer sheetWidth;   // 0.1 mm, as the sheet lies
    };
    const Case cases[] = {
        {pmScale, DMPAPER_A3, 1, 3, 2100},
        // An A3 page on A4 sheets turned: two halves instead of four quarters.
        {pmSplit, DMPAPER_A3, 1, 6, 2970},
        // A5 pages two by two on a turned A4 sheet; with two copies each page twice.
        {pmJoin, DMPAPER_A5, 1, 2, 2970},
        {pmJoin, DMPAPER_A5, 2, 3, 2970},
    };
    for (const Case& c : cases) {
        for (Integer i = 1; i <= 3; ++i)
            PageNamed("Page" + IntToStr(i))->SetPaperSize(c.paper);
        Prepare();
        plat::ClearRecordedPrintJobs();
        report.GetPrintOptions()->SetPrintMode(c.mode);
        report.GetPrintOptions()->SetPrintOnSheet(DMPAPER_A4);
        report.GetPrintOptions()->SetCopies(c.copies);
        report.GetPrintOptions()->SetCollate(false);
        EXPECT_TRUE(report.Print());
        const auto jobs = Jobs();
        ASSERT_EQ(jobs.size(), 1u);
        ASSERT_EQ(Integer(jobs[0].sheets.size()), c.sheets) << Integer(c.mode) << " " << c.copies;
        for (const auto& sheet : jobs[0].sheets)
            EXPECT_EQ(sheet.paperWidth, c.sheetWidth) << Integer(c.mode) << " " << c.copies;
    }
}

TEST_F(Printing, ThePrinterNamedInTheOptions)
{
    plat::InstallRecordingPrinter("Kitchen");
    FreePrinters();
    Prepare();
    struct Case {
        String printer;
        bool ok;
        const char* usedPrinter;
    };
    const Case cases[] = {
        {"kitchen", true, "Kitchen"},
        {"", true, "Kitchen"},   // the current printer stays
        {GetResources()->Get("prDefault"), true, "Kitchen"},
        {"Default", true, "Kitchen"},
        {"Recorder", true, "Recorder"},
        {"Nowhere", false, nullptr},
    };
    for (const Case& c : cases) {
        plat::ClearRecordedPrintJobs();
        const size_t boxes = plat::test::MessageBoxes().size();
        report.GetPrintOptions()->SetPrinter(c.printer);
        EXPECT_EQ(c.ok ? report.Print() : PrintAnsweringTheBox(), c.ok) << c.printer;
        const auto jobs = Jobs();
        if (c.usedPrinter) {
            ASSERT_EQ(jobs.size(), 1u) << c.printer;
            EXPECT_EQ(jobs[0].printer, c.usedPrinter) << c.printer;
            EXPECT_EQ(plat::test::MessageBoxes().size(), boxes);
        } else {
            // Nothing goes to another printer, and the user learns which one is missing.
            EXPECT_TRUE(jobs.empty());
            ASSERT_EQ(plat::test::MessageBoxes().size(), boxes + 1);
            EXPECT_NE(plat::test::MessageBoxes().back().text.find("Nowhere"), String::npos);
        }
    }
}

// What went wrong reaches the user, and Print says that the document did not print.
TEST_F(Printing, FailuresAreNotReportedAsPrinted)
{
    MorePages(3);
    plat::InstallRecordingPrinter("Gone");
    FreePrinters();
    GetPrinters();
    Prepare();

    // A printer that was removed after the list was read cannot be initialised.
    plat::RemoveRecordingPrinters();
    plat::InstallRecordingPrinter("Recorder", true);
    report.GetPrintOptions()->SetPrinter("Gone");
    EXPECT_FALSE(PrintAnsweringTheBox());
    EXPECT_EQ(BoxTexts().back(), "Printer selected is not valid");
    EXPECT_TRUE(Jobs().empty());
    report.GetPrintOptions()->SetPrinter("");

    // A job that cannot be written (a full disk).
    if (fs::exists("/dev/full")) {
        GetPrinters()->SetCurrentIndex(GetPrinters()->IndexOf("Recorder"));
        GetPrinters()->GetCurrentPrinter()->SetFileName("/dev/full");
        EXPECT_FALSE(PrintAnsweringTheBox());
        EXPECT_NE(BoxTexts().back().find("could not be written"), String::npos) << BoxTexts().back();
        EXPECT_FALSE(GetPrinters()->GetCurrentPrinter()->GetPrinting());
        GetPrinters()->GetCurrentPrinter()->SetFileName("");
    }

    // The spool folder cannot be made: the PDF printer cannot start the job.
    std::ofstream(dir.Path() + "/Spool") << "in the way";
    report.GetPrintOptions()->SetPrinter("PDF");
    EXPECT_FALSE(PrintAnsweringTheBox());
    EXPECT_NE(BoxTexts().back().find("spool"), String::npos) << BoxTexts().back();
    report.GetPrintOptions()->SetPrinter("Recorder");

    // Stopped by the user on the second page: the job is given up.
    plat::ClearRecordedPrintJobs();
    report.OnPrintPage = [this](TrptReportPage* p, Integer) {
        if (p->GetName() == "Page2")
            report.SetTerminated(true);
    };
    EXPECT_FALSE(report.Print());
    const auto jobs = Jobs();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_TRUE(jobs[0].aborted);
}

TEST_F(Printing, WithoutPrintersThereIsTheVirtualPrinterAndNothingPrints)
{
    plat::test::EnvScope none("TALO_PRINTERS", std::optional<std::string>("none"));
    plat::RemoveRecordingPrinters();
    FreePrinters();
    TrptPrinters* list = GetPrinters();
    ASSERT_EQ(list->Count(), 1);
    EXPECT_FALSE(list->GetHasRealPrinters());
    TrptCustomPrinter* p = list->GetCurrentPrinter();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->GetName(), GetResources()->Get("prVirtual"));
    EXPECT_TRUE(p->GetDeviceReady());
    EXPECT_EQ(p->GetDPI(), TPoint(600, 600));
    EXPECT_EQ(p->GetDefaultPaper(), 9);
    EXPECT_DOUBLE_EQ(p->GetPaperWidth(), 210);
    EXPECT_DOUBLE_EQ(p->GetPaperHeight(), 297);
    EXPECT_DOUBLE_EQ(p->GetLeftMargin(), 5);
    EXPECT_DOUBLE_EQ(p->GetBottomMargin(), 5);
    // The custom entry, then the 66 papers of the table.
    TStringList* papers = p->GetPaperList();
    ASSERT_EQ(papers->Count(), 67);
    EXPECT_EQ(papers->Get(0), GetResources()->Get("prCustom"));
    EXPECT_EQ(p->IndexOfPaper(256), 0);
    EXPECT_EQ(p->IndexOfPaper(1), 1);
    EXPECT_EQ(p->IndexOfPaper(68), 66);
    EXPECT_EQ(p->IndexOfPaper(48), -1);
    EXPECT_EQ(list->IndexOf("Default"), -1);

    struct Case {
        Integer paper;
        TPrinterOrientation orientation;
        Extended width, height;
        Integer paperAfter;
        Extended widthAfter, heightAfter;
    };
    const Case cases[] = {
        {9, poLandscape, 0, 0, 9, 297, 210},
        {35, poPortrait, 0, 0, 35, 176, 125},
        {48, poPortrait, 120, 60, 256, 120, 60},
        {256, poLandscape, 80, 40, 256, 80, 40},
    };
    for (const Case& c : cases) {
        p->SelectPaper(c.paper, c.orientation, c.width, c.height);
        EXPECT_EQ(p->GetPaper(), c.paperAfter) << c.paper;
        EXPECT_DOUBLE_EQ(p->GetPaperWidth(), c.widthAfter) << c.paper;
        EXPECT_DOUBLE_EQ(p->GetPaperHeight(), c.heightAfter) << c.paper;
        EXPECT_EQ(p->GetOrientation(), c.orientation);
    }
    Extended w = 0, h = 0;
    EXPECT_FALSE(LookupPaperSize(256, w, h));
    ASSERT_TRUE(LookupPaperSize(11, w, h));
    EXPECT_DOUBLE_EQ(w, 148);
    EXPECT_DOUBLE_EQ(h, 210);

    Prepare();
    EXPECT_FALSE(PrintAnsweringTheBox());
    EXPECT_EQ(BoxTexts().back(), GetResources()->Get("clNoPrinters"));
}

TEST_F(Printing, ARealPrinterAnswersItsMetricsAndLists)
{
    TrptPrinters* list = GetPrinters();
    EXPECT_TRUE(list->GetHasRealPrinters());
    TrptCustomPrinter* p = list->GetCurrentPrinter();
    ASSERT_EQ(p->GetName(), "Recorder");
    ASSERT_TRUE(p->GetDeviceReady());
    EXPECT_EQ(p->GetDPI(), TPoint(600, 600));
    EXPECT_EQ(p->GetDefaultPaper(), DMPAPER_A4);
    EXPECT_DOUBLE_EQ(p->GetPaperWidth(), 210);
    EXPECT_DOUBLE_EQ(p->GetPaperHeight(), 297);
    // The recording printer's 4 mm unprintable margins, in whole millimetres.
    EXPECT_DOUBLE_EQ(p->GetLeftMargin(), 4);
    EXPECT_DOUBLE_EQ(p->GetRightMargin(), 4);
    EXPECT_DOUBLE_EQ(p->GetTopMargin(), 4);
    EXPECT_DOUBLE_EQ(p->GetBottomMargin(), 4);
    EXPECT_EQ(p->GetPaperList()->Get(0), GetResources()->Get("prCustom"));
    EXPECT_EQ(p->GetPaperList()->Count(), 67);
    TStringList* bins = p->GetBinList();
    ASSERT_EQ(bins->Count(), 3);   // the driver's automatic bin is the first entry
    EXPECT_EQ(bins->Get(0), GetResources()->Get("prDefault"));
    EXPECT_EQ(p->BinNameToNumber("manual feed"), DMBIN_MANUAL);
    EXPECT_EQ(p->BinNameToNumber("No such tray"), DMBIN_AUTO);
    EXPECT_EQ(p->IndexOfBin(DMBIN_UPPER), 1);

    p->SelectPaper(DMPAPER_A5, poLandscape, 0, 0);
    EXPECT_DOUBLE_EQ(p->GetPaperWidth(), 210);
    EXPECT_DOUBLE_EQ(p->GetPaperHeight(), 148);
    // A custom size keeps the device on A4 and lays out on the size given.
    p->SelectPaper(256, poPortrait, 80, 200);
    EXPECT_EQ(p->GetPaper(), 256);
    EXPECT_DOUBLE_EQ(p->GetPaperWidth(), 80);
    auto* real = dynamic_cast<TrptPrinter*>(p);
    ASSERT_NE(real, nullptr);
    EXPECT_EQ(real->GetDeviceMode().dmPaperSize, DMPAPER_A4);
    // Duplex 1 leaves the device's setting, 4 is simplex.
    p->ApplyJobSettings(9, poPortrait, 210, 297, 7, 2, 1);
    p->ApplyJobSettings(9, poPortrait, 210, 297, 7, 1, 1);
    EXPECT_EQ(real->GetDeviceMode().dmDuplex, DMDUPLEX_VERTICAL);
    p->ApplyJobSettings(9, poPortrait, 210, 297, 7, 4, 1);
    EXPECT_EQ(real->GetDeviceMode().dmDuplex, DMDUPLEX_SIMPLEX);
    // The printer canvas measures at the printer's resolution.
    EXPECT_EQ(p->GetCanvas()->GetFont()->GetPixelsPerInch(), 600);
}

// Dot-matrix output goes to the printer as the bytes it is; the driver's dialog (there is
// none) leaves the settings and takes the bin they name.
TEST_F(Printing, RawJobsAndTheDriverDialog)
{
    TrptCustomPrinter* p = GetPrinters()->GetCurrentPrinter();
    ASSERT_EQ(p->GetName(), "Recorder");
    p->SetTitle("Ticket");
    p->StartRawJob();
    p->WriteRaw("\x1b@Hola");
    p->WriteRaw("\r\n");
    p->EndRawJob();
    const auto jobs = Jobs();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_TRUE(jobs[0].raw);
    EXPECT_EQ(jobs[0].title, "Ticket");
    EXPECT_EQ(jobs[0].rawData, "\x1b@Hola\r\n");

    EXPECT_EQ(p->GetBin(), -1);
    p->ShowDriverDialog();
    EXPECT_EQ(p->GetBin(), DMBIN_AUTO);
    EXPECT_DOUBLE_EQ(p->GetPaperWidth(), 210);
}

// Printing with the printer's file name set is a PDF export: every page on a sheet of its
// own paper, landscape pages turned.
TEST_F(Printing, PrintingToAFileWritesThePdf)
{
    MorePages(3);
    PageNamed("Page1")->SetPaperSize(DMPAPER_A4);
    PageNamed("Page2")->SetPaperSize(DMPAPER_A4);
    PageNamed("Page2")->SetOrientation(poLandscape);
    PageNamed("Page3")->SetPaperSize(DMPAPER_A5);
    Prepare();
    const String file = dir.Path() + "/estimate.pdf";
    report.GetPrintOptions()->SetPrinter("PDF");
    ASSERT_TRUE(report.SelectPrinter());
    GetPrinters()->GetCurrentPrinter()->SetFileName(file);
    ASSERT_TRUE(report.Print()) << (BoxTexts().empty() ? String() : BoxTexts().back());
    ASSERT_TRUE(FileExists(file));
    EXPECT_FALSE(fs::exists(dir.Path() + "/Spool")) << "nothing spooled";
    const std::string info = plat::test::ToolOutput("pdfinfo -f 1 -l 3 '" + file + "'");
    EXPECT_NE(info.find("Pages:           3"), std::string::npos) << info;
    const double expected[3][2] = {{595.28, 841.89}, {841.89, 595.28}, {419.53, 595.28}};
    for (int n = 1; n <= 3; ++n) {
        const std::string key = "Page    " + std::to_string(n) + " size:";
        const size_t at = info.find(key);
        ASSERT_NE(at, std::string::npos) << info;
        double w = 0, h = 0;
        ASSERT_EQ(std::sscanf(info.c_str() + at + key.size(), " %lf x %lf", &w, &h), 2);
        EXPECT_NEAR(w, expected[n - 1][0], 0.05) << "page " << n;
        EXPECT_NEAR(h, expected[n - 1][1], 0.05) << "page " << n;
    }
}

}  // namespace

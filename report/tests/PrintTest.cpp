// Printing prepared pages: which pages in which order, the sheet set-up of each page,
// copies and collation, the print modes, bins and duplex, the printer the report names,
// the print dialog's choices, the failures a user must hear of, the printer list with its
// virtual printer, and printing to a PDF file.
#include "RecordingPreview.h"
#include "ReportBuilder.h"

#include "platform/core/Clock.h"
#include "platform/core/DateTime.h"
#include "platform/core/FileUtils.h"
#include "platform/core/StringList.h"
#include "platform/core/Strings.h"
#include "platform/devices/Printers.h"
#include "platform/testmain/TempDir.h"
#include "platform/testmain/TempRegistry.h"
#include "platform/testmain/ToolOutput.h"
#include "report/rptOptions.h"
#include "platform/stdctrls/Dialogs.h"
#include "platform/stdctrls/ExtCtrls.h"
#include "platform/stdctrls/StdCtrls.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/ImageList.h"
#include "report/rptPreviewWindow.h"
#include "platform/ui/Forms.h"
#include "platform/ui/testing/TestRobot.h"
#include "report/rptPreviewPages.h"
#include "report/rptPrintDialog.h"
#include "report/rptPrintDialogModel.h"
#include "report/rptPrinter.h"
#include "report/rptProgress.h"
#include "report/rptResources.h"
#include "report/rptUtils.h"
#include "platform/testmain/TestPaths.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <span>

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
        // Tests answer the dialog themselves or print without one; the window is taken
        // back in the tests of the window.
        installedDialog = rptShowPrintDialog;
        rptShowPrintDialog = nullptr;
        report.OnPrintPage = [this](TrptReportPage* p, Integer copy) {
            printed += (printed.empty() ? "" : " ") + p->GetName() + (copy > 1 ? "#" + IntToStr(copy) : String());
        };
    }
    ~Printing() override
    {
        rptShowPrintDialog = installedDialog;
        plat::SetCommonDialogProvider(nullptr);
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
    // The print dialog answered by the test: Answer sets the choices and confirms or
    // cancels.
    void AnswerPrintDialog(std::function<void(TrptPrintDialogModel&)> Answer)
    {
        report.GetPrintOptions()->SetShowDialog(true);
        rptShowPrintDialog = std::move(Answer);
    }
    Integer PrinterIndex(const String& Name) { return GetPrinters()->IndexOf(Name); }
    String PaperName(Integer Paper)
    {
        TrptCustomPrinter* p = GetPrinters()->GetCurrentPrinter();
        return p->GetPaperList()->Get(p->IndexOfPaper(Paper));
    }
    std::vector<String> BoxTexts()
    {
        std::vector<String> texts;
        for (const auto& box : plat::test::MessageBoxes())
            texts.push_back(box.text);
        return texts;
    }

    TrptPrintDialogShow installedDialog;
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

// A preview showing the pages is locked while they print (it neither paints nor takes
// clicks on pages built and dropped meanwhile) and unlocked afterwards.
TEST_F(Printing, ThePreviewIsLockedWhileThePagesPrint)
{
    MorePages(2);
    Prepare();
    RecordingPreview preview;
    report.SetPreview(&preview);
    std::vector<bool> lockedOnPages;
    report.OnPrintPage = [&](TrptReportPage*, Integer) { lockedOnPages.push_back(preview.locked); };
    EXPECT_TRUE(report.Print());
    EXPECT_EQ(lockedOnPages, (std::vector<bool>{true, true}));
    EXPECT_FALSE(preview.locked);
    report.SetPreview(nullptr);
}

// With no dialog window to show, a report that asks for the print dialog prints as if
// it had been confirmed as it opened: nothing waits for input.
// With no dialog window installed (the fixture takes it away) the options are taken as
// they are: printing without a display never waits for an answer.
TEST_F(Printing, TheDialogSettingDoesNotStopAHeadlessPrint)
{
    Prepare();
    report.GetPrintOptions()->SetShowDialog(true);
    report.GetPrintOptions()->SetCopies(0);
    EXPECT_TRUE(report.Print());
    const auto jobs = Jobs();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].sheets.size(), 1u);
    EXPECT_TRUE(plat::test::MessageBoxes().empty());
    EXPECT_TRUE(report.GetPrintOptions()->GetShowDialog());
    EXPECT_EQ(report.GetPrintOptions()->GetCopies(), 0);
}

// The dialog opens on the report's options and the current printer; the sheet list
// follows the printer and the print mode.
TEST_F(Printing, TheDialogShowsTheOptionsAndFollowsThePrinter)
{
    plat::PrinterCapabilityLists lists;
    lists.paperNames = {"Letter", "A5"};
    lists.paperNumbers = {DMPAPER_LETTER, DMPAPER_A5};
    lists.paperSizes = {{2159, 2794}, {1480, 2100}};
    plat::InstallRecordingPrinter("Small", lists);
    FreePrinters();
    TrptPrintOptions* options = report.GetPrintOptions();
    options->SetCopies(0);
    options->SetCollate(false);
    options->SetPageNumbers("3");
    options->SetPrintPages(ppOdd);
    options->SetReverse(true);
    options->SetPrintMode(pmJoin);
    options->SetPrintOnSheet(DMPAPER_A5);

    TrptPrintDialogModel d(&report);
    EXPECT_EQ(d.GetPrinters()[size_t(d.GetPrinterIndex())], "Recorder");
    EXPECT_EQ(d.GetCopies(), "1");
    EXPECT_FALSE(d.GetCollate());
    EXPECT_EQ(d.GetPageChoice(), TrptPrintDialogModel::TPageChoice::PageNumbers);
    EXPECT_EQ(d.GetPageNumbers(), "3");
    EXPECT_EQ(d.GetPrintPages(), 1);
    EXPECT_EQ(d.GetOrder(), 1);
    EXPECT_EQ(d.GetDuplex(), 0);
    EXPECT_EQ(d.GetPrintMode(), 2);
    ASSERT_EQ(d.GetSheets().size(), 67u);   // "default", then the papers without the custom size
    EXPECT_EQ(d.GetSheets()[0], GetResources()->Get("pgDefault"));
    EXPECT_TRUE(d.GetSheetsEnabled());
    EXPECT_EQ(d.GetSheets()[size_t(d.GetSheetIndex())], PaperName(DMPAPER_A5));
    auto sheet = [&] { return d.GetSheets()[size_t(d.GetSheetIndex())]; };

    // Another printer: the sheet stays where that printer has the paper, else "default".
    d.SetPrinterIndex(PrinterIndex("Small"));
    EXPECT_EQ(GetPrinters()->GetCurrentPrinter()->GetName(), "Small");
    EXPECT_EQ(d.GetSheets(), (std::vector<String>{GetResources()->Get("pgDefault"), "Letter", "A5"}));
    EXPECT_EQ(sheet(), "A5");
    d.SetSheetIndex(1);
    d.SetPrinterIndex(PrinterIndex("Recorder"));
    EXPECT_EQ(sheet(), PaperName(DMPAPER_LETTER));
    d.SetSheetIndex(d.GetSheetIndex() + 1);
    const String other = sheet();
    d.SetPrinterIndex(PrinterIndex("Small"));
    EXPECT_EQ(d.GetSheetIndex(), 0) << other;

    // The default mode shows "default" and keeps it; the others offer A4 in its place.
    d.SetPrintMode(pmDefault);
    EXPECT_FALSE(d.GetSheetsEnabled());
    d.SetSheetIndex(2);
    EXPECT_EQ(d.GetSheetIndex(), 0);
    d.SetPrinterIndex(PrinterIndex("Recorder"));
    d.SetPrintMode(pmScale);
    EXPECT_TRUE(d.GetSheetsEnabled());
    EXPECT_EQ(sheet(), PaperName(DMPAPER_A4));
    EXPECT_THROW(d.SetPrintMode(4), EListError);
    EXPECT_THROW(d.SetPrinterIndex(-1), EListError);

    // Confirmed: the sheet's paper number; "default" keeps the printer's paper (256). (No
    // report was prepared, so page 3 would be refused.)
    d.SetPageChoice(TrptPrintDialogModel::TPageChoice::All);
    ASSERT_EQ(d.Confirm(), TrptPrintDialogModel::TConfirmation::Print);
    EXPECT_EQ(options->GetPrintMode(), pmScale);
    EXPECT_EQ(options->GetPrintOnSheet(), DMPAPER_A4);
    EXPECT_EQ(options->GetCopies(), 1);
    d.SetSheetIndex(0);
    d.Confirm();
    EXPECT_EQ(options->GetPrintOnSheet(), 256);
}

// What is confirmed in the dialog prints, for this one job: the report's options are
// its own again afterwards.
TEST_F(Printing, TheDialogChoicesHoldForOneJob)
{
    MorePages(4);
    Prepare();
    report.GetPrintOptions()->SetPageNumbers("2");
    struct Case {
        const char* what;
        std::function<void(TrptPrintDialogModel&)> choose;
        const char* pages;
        Integer jobCopies;
    };
    using Choice = TrptPrintDialogModel::TPageChoice;
    const Case cases[] = {
        {"as opened", [](TrptPrintDialogModel&) {}, "Page2", 1},
        {"all pages", [](TrptPrintDialogModel& d) { d.SetPageChoice(Choice::All); }, "Page1 Page2 Page3 Page4", 1},
        {"even pages of 2-4 in reverse",
         [](TrptPrintDialogModel& d) {
             d.SetPageNumbers("2-4");
             d.SetPrintPages(ppEven);
             d.SetOrder(1);
         },
         "Page4 Page2", 1},
        {"the page the preview shows", [](TrptPrintDialogModel& d) { d.SetPageChoice(Choice::CurrentPage); }, "Page3",
         1},
        {"two copies collated",
         [](TrptPrintDialogModel& d) {
             d.SetPageNumbers("1,4");
             d.SetCopies("2");
         },
         "Page1 Page4 Page1#2 Page4#2", 1},
        {"two copies by the printer",
         [](TrptPrintDialogModel& d) {
             d.SetCopies("2");
             d.SetCollate(false);
         },
         "Page2", 2},
    };
    Pages()->PreviewPageNo = 3;
    for (const Case& c : cases) {
        plat::ClearRecordedPrintJobs();
        printed.clear();
        AnswerPrintDialog([&](TrptPrintDialogModel& d) {
            c.choose(d);
            EXPECT_EQ(d.Confirm(), TrptPrintDialogModel::TConfirmation::Print) << c.what;
        });
        EXPECT_TRUE(report.Print()) << c.what;
        EXPECT_EQ(printed, c.pages) << c.what;
        const auto jobs = Jobs();
        ASSERT_EQ(jobs.size(), 1u) << c.what;
        EXPECT_EQ(jobs[0].copies, c.jobCopies) << c.what;
        EXPECT_EQ(report.GetPrintOptions()->GetPageNumbers(), "2") << c.what;
        EXPECT_EQ(report.GetPrintOptions()->GetCopies(), 1) << c.what;
        EXPECT_TRUE(report.GetPrintOptions()->GetCollate()) << c.what;
        EXPECT_EQ(report.GetPrintOptions()->GetPrintPages(), ppAll) << c.what;
        EXPECT_FALSE(report.GetPrintOptions()->GetReverse()) << c.what;
    }
}

// A cancelled dialog prints nothing, changes no option and makes the printer of its
// opening current again, whatever was picked meanwhile; OK keeps the printer picked.
TEST_F(Printing, TheDialogCancelledPrintsNothingAndRestoresThePrinter)
{
    plat::InstallRecordingPrinter("Kitchen");
    FreePrinters();
    Prepare();
    struct Case {
        const char* what;
        bool cancel, confirm, fail;
        const char* printerAfter;
    };
    const Case cases[] = {
        {"Cancel", true, false, false, "Recorder"},
        {"closed without a button", false, false, false, "Recorder"},
        {"the window failed", false, false, true, "Recorder"},
        {"OK", false, true, false, "Kitchen"},
    };
    for (const Case& c : cases) {
        FreePrinters();
        plat::ClearRecordedPrintJobs();
        AnswerPrintDialog([&](TrptPrintDialogModel& d) {
            d.SetPrinterIndex(PrinterIndex("Kitchen"));
            EXPECT_EQ(GetPrinters()->GetCurrentPrinter()->GetName(), "Kitchen");
            d.SetCopies("3");
            d.SetPrintMode(pmScale);
            if (c.cancel)
                d.Cancel();
            if (c.confirm)
                d.Confirm();
            if (c.fail)
                throw Exception("no window");
        });
        if (c.fail) {
            EXPECT_THROW(report.Print(), Exception);
        } else {
            EXPECT_EQ(report.Print(), c.confirm) << c.what;
        }
        EXPECT_EQ(GetPrinters()->GetCurrentPrinter()->GetName(), c.printerAfter) << c.what;
        const auto jobs = Jobs();
        if (c.confirm) {
            ASSERT_EQ(jobs.size(), 1u);
            EXPECT_EQ(jobs[0].printer, "Kitchen");
        } else {
            EXPECT_TRUE(jobs.empty()) << c.what;
        }
        EXPECT_EQ(report.GetPrintOptions()->GetCopies(), 1) << c.what;
        EXPECT_EQ(report.GetPrintOptions()->GetPrintMode(), pmDefault) << c.what;
        if (!c.fail) {
            EXPECT_EQ(Pages()->CopyNumber, 0);
        }
    }
}

// OK with a copies field that holds no number from 1 on keeps the dialog open with a
// message and the field back at one copy; nothing is written or printed until then.
TEST_F(Printing, ACopiesFieldWithoutANumberKeepsTheDialogOpen)
{
    Prepare();
    for (const char* typed : {"", " ", "abc", "0", "-2", "99999999999"}) {
        plat::ClearRecordedPrintJobs();
        AnswerPrintDialog([&](TrptPrintDialogModel& d) {
            d.SetCopies(typed);
            d.SetPageChoice(TrptPrintDialogModel::TPageChoice::PageNumbers);
            d.SetPageNumbers("1");
            EXPECT_EQ(d.Confirm(), TrptPrintDialogModel::TConfirmation::StayOpen) << "'" << typed << "'";
            EXPECT_FALSE(d.GetConfirmed());
            EXPECT_EQ(d.GetError(), GetResources()->Get("clBadCopies"));
            EXPECT_EQ(d.GetErrorField(), TrptPrintDialogModel::TField::Copies);
            EXPECT_EQ(d.GetCopies(), "1");
            EXPECT_EQ(report.GetPrintOptions()->GetPageNumbers(), "") << "nothing written yet";
            EXPECT_TRUE(Jobs().empty());
            EXPECT_EQ(d.Confirm(), TrptPrintDialogModel::TConfirmation::Print);
            EXPECT_TRUE(d.GetError().empty());
        });
        EXPECT_TRUE(report.Print()) << "'" << typed << "'";
        const auto jobs = Jobs();
        ASSERT_EQ(jobs.size(), 1u);
        EXPECT_EQ(jobs[0].copies, 1);
        EXPECT_EQ(jobs[0].sheets.size(), 1u);
    }
}

// Page numbers that name no page of the report, or are no page numbers, keep the dialog
// open with the library's message and write nothing; stored in the options they print
// nothing, say why, and the job still ends with its after-print event.
TEST_F(Printing, PageNumbersThatNameNoPageAreRefused)
{
    MorePages(5);
    Prepare();
    ASSERT_EQ(Pages()->PageCount(), 5);
    Integer afterPrint = 0;
    report.OnAfterPrintReport = [&](TObject*) { ++afterPrint; };
    const struct {
        const char* typed;
        const char* printed;   // empty: refused
    } cases[] = {
        {"5-3", ""},  {"7-9", ""},  {"0", ""},    {"6", ""},    {"abc", ""},  {"-3", ""},
        {",", ""},    {"1,,3", ""}, {"1;3", ""},  {"2-4-5", ""},
        {"2-", "Page2 Page3 Page4 Page5"},        {"3", "Page3"},
        {" 2 , 4 ", "Page2 Page4"},               {"4-9", "Page4 Page5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const bool refused = !*c.printed;
        plat::ClearRecordedPrintJobs();
        printed.clear();
        afterPrint = 0;
        report.GetPrintOptions()->SetPageNumbers("");
        AnswerPrintDialog([&](TrptPrintDialogModel& d) {
            d.SetPageNumbers(c.typed);
            if (refused) {
                EXPECT_EQ(d.Confirm(), TrptPrintDialogModel::TConfirmation::StayOpen);
                EXPECT_EQ(d.GetError(), Format(GetResources()->Get("clBadPageNumbers"), {String(c.typed), 5}));
                EXPECT_EQ(d.GetErrorField(), TrptPrintDialogModel::TField::PageNumbers);
                EXPECT_EQ(d.GetPageNumbers(), c.typed);
                EXPECT_EQ(report.GetPrintOptions()->GetPageNumbers(), "") << "nothing written";
                d.Cancel();
            } else {
                EXPECT_EQ(d.Confirm(), TrptPrintDialogModel::TConfirmation::Print);
            }
        });
        EXPECT_EQ(report.Print(), !refused);
        EXPECT_EQ(printed, c.printed);
        EXPECT_EQ(Jobs().size(), refused ? 0u : 1u);

        // Without the dialog, from the stored options.
        plat::ClearRecordedPrintJobs();
        printed.clear();
        afterPrint = 0;
        report.GetPrintOptions()->SetShowDialog(false);
        report.GetPrintOptions()->SetPageNumbers(c.typed);
        const size_t boxes = BoxTexts().size();
        if (refused)
            EXPECT_FALSE(PrintAnsweringTheBox());
        else
            EXPECT_TRUE(report.Print());
        EXPECT_EQ(printed, c.printed);
        EXPECT_EQ(Jobs().size(), refused ? 0u : 1u);
        EXPECT_EQ(afterPrint, 1);
        const std::vector<String> all = BoxTexts();
        const std::vector<String> shown(all.begin() + std::ptrdiff_t(boxes), all.end());
        EXPECT_EQ(shown, refused ? std::vector<String>{PageNumbersRefusal(c.typed, 5)} : std::vector<String>{});
    }
}

// Print to file asks for the file and writes the job's PDF there under the extension
// ".prn", for that job only; a cancelled file dialog cancels the print.
TEST_F(Printing, TheDialogPrintsToTheFileChosen)
{
    MorePages(2);
    PageNamed("Page2")->SetPaperSize(DMPAPER_A5);
    PageNamed("Page2")->SetOrientation(poLandscape);
    Prepare();
    String asked;
    String answer = dir.Path() + "/estimate.txt";
    plat::SetCommonDialogProvider([&](TCommonDialog* dialog) {
        auto* save = dynamic_cast<TSaveDialog*>(dialog);
        if (!save)
            return false;
        asked = save->GetTitle() + "|" + save->GetFilter();
        if (answer.empty())
            return false;
        save->SetFileName(answer);
        return true;
    });
    AnswerPrintDialog([&](TrptPrintDialogModel& d) {
        d.SetPrinterIndex(PrinterIndex("PDF"));
        d.SetPrintToFile(true);
        EXPECT_EQ(d.Confirm(), TrptPrintDialogModel::TConfirmation::Print);
        EXPECT_EQ(GetPrinters()->GetCurrentPrinter()->GetFileName(), dir.Path() + "/estimate.prn");
    });
    ASSERT_TRUE(report.Print()) << (BoxTexts().empty() ? String() : BoxTexts().back());
    EXPECT_EQ(asked, "Print To File|Printer files (*.prn)|*.prn");
    const String file = dir.Path() + "/estimate.prn";
    ASSERT_TRUE(FileExists(file));
    EXPECT_FALSE(FileExists(dir.Path() + "/estimate.txt"));
    EXPECT_FALSE(fs::exists(dir.Path() + "/Spool")) << "nothing spooled";
    const std::string info = plat::test::ToolOutput("pdfinfo -f 1 -l 2 '" + file + "'");
    EXPECT_NE(info.find("Pages:           2"), std::string::npos) << info;
    EXPECT_NE(info.find("Page    2 size:  595.276 x 419.528"), std::string::npos) << info;
    // The next job goes to the printer again.
    EXPECT_EQ(GetPrinters()->GetCurrentPrinter()->GetFileName(), "");

    // The file dialog cancelled: nothing printed, the printer of the opening is current.
    fs::remove(file);
    answer.clear();
    FreePrinters();
    AnswerPrintDialog([&](TrptPrintDialogModel& d) {
        d.SetPrinterIndex(PrinterIndex("PDF"));
        d.SetPrintToFile(true);
        EXPECT_EQ(d.Confirm(), TrptPrintDialogModel::TConfirmation::Cancel);
    });
    EXPECT_FALSE(report.Print());
    EXPECT_FALSE(FileExists(file));
    EXPECT_FALSE(fs::exists(dir.Path() + "/Spool"));
    EXPECT_EQ(GetPrinters()->GetCurrentPrinter()->GetName(), "Recorder");
}

// The bin of the first page and of the pages after it, and the duplex of each page or
// the one chosen in the dialog, reach the sheets in every print mode.
TEST_F(Printing, BinsAndDuplexReachTheSheets)
{
    MorePages(3);
    for (Integer i = 1; i <= 3; ++i) {
        TrptReportPage* p = PageNamed("Page" + IntToStr(i));
        p->Bin = DMBIN_UPPER;
        p->BinOtherPages = DMBIN_MANUAL;
        p->Duplex = dmVertical;
    }
    struct Case {
        TrptPrintMode mode;
        Integer paper;
        Integer dialogDuplex;
        std::vector<Integer> bins;   // of the printed sheets
        SmallInt duplex;
    };
    const Case cases[] = {
        {pmDefault, DMPAPER_A4, 0, {DMBIN_UPPER, DMBIN_MANUAL, DMBIN_MANUAL}, DMDUPLEX_VERTICAL},
        {pmDefault, DMPAPER_A4, 2, {DMBIN_UPPER, DMBIN_MANUAL, DMBIN_MANUAL}, DMDUPLEX_HORIZONTAL},
        {pmDefault, DMPAPER_A4, 3, {DMBIN_UPPER, DMBIN_MANUAL, DMBIN_MANUAL}, DMDUPLEX_SIMPLEX},
        {pmScale, DMPAPER_A5, 2, {DMBIN_UPPER, DMBIN_MANUAL, DMBIN_MANUAL}, DMDUPLEX_HORIZONTAL},
        {pmSplit, DMPAPER_A4, 0, {DMBIN_UPPER, DMBIN_MANUAL, DMBIN_MANUAL}, DMDUPLEX_VERTICAL},
        {pmSplit, DMPAPER_A3, 2, {DMBIN_UPPER, DMBIN_UPPER, DMBIN_MANUAL, DMBIN_MANUAL, DMBIN_MANUAL, DMBIN_MANUAL},
         DMDUPLEX_HORIZONTAL},
        // Several pages share a sheet: the first page's bin serves every sheet.
        {pmJoin, DMPAPER_A5, 2, {DMBIN_UPPER, DMBIN_UPPER}, DMDUPLEX_HORIZONTAL},
    };
    for (const Case& c : cases) {
        for (Integer i = 1; i <= 3; ++i)
            PageNamed("Page" + IntToStr(i))->SetPaperSize(c.paper);
        Prepare();
        plat::ClearRecordedPrintJobs();
        report.GetPrintOptions()->SetPrintMode(c.mode);
        report.GetPrintOptions()->SetPrintOnSheet(DMPAPER_A4);
        AnswerPrintDialog([&](TrptPrintDialogModel& d) {
            d.SetDuplex(c.dialogDuplex);
            d.Confirm();
        });
        const String what = IntToStr(Integer(c.mode)) + " duplex " + IntToStr(c.dialogDuplex);
        EXPECT_TRUE(report.Print()) << what;
        const auto jobs = Jobs();
        ASSERT_EQ(jobs.size(), 1u);
        const auto& sheets = jobs[0].sheets;
        // Two-sided output with an odd number of sheets ends with an empty back.
        const size_t blank = c.duplex != DMDUPLEX_SIMPLEX && c.bins.size() % 2 == 1 ? 1 : 0;
        ASSERT_EQ(sheets.size(), c.bins.size() + blank) << what;
        for (size_t i = 0; i < sheets.size(); ++i) {
            if (i < c.bins.size()) {
                EXPECT_EQ(sheets[i].mode.dmDefaultSource, c.bins[i]) << what << " sheet " << i + 1;
            }
            EXPECT_EQ(sheets[i].mode.dmDuplex, c.duplex) << what << " sheet " << i + 1;
        }
    }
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
// one sheet; the sheet is turned where that takes fewer sheets. Copies are made once:
// collated by repeating the sheets, else by placing each page once per copy.
TEST_F(Printing, PrintModesPutPagesOnTheChosenSheet)
{
    MorePages(3);
    struct Case {
        TrptPrintMode mode;
        Integer paper;
        Integer copies;
        bool collate;
        Integer sheets;
        Integer sheetWidth;   // 0.1 mm, as the sheet lies
        const char* pages;
    };
    const Case cases[] = {
        {pmScale, DMPAPER_A3, 1, false, 3, 2100, "Page1 Page2 Page3"},
        // An A3 page on A4 sheets turned: two halves instead of four quarters.
        {pmSplit, DMPAPER_A3, 1, false, 6, 2970, "Page1 Page2 Page3"},
        // A5 pages two by two on a turned A4 sheet; the pages placed on a sheet fire no
        // page event.
        {pmJoin, DMPAPER_A5, 1, false, 2, 2970, "Page1 Page2 | Page3"},
        {pmJoin, DMPAPER_A5, 2, false, 3, 2970, "Page1 Page1 | Page2 Page2 | Page3 Page3"},
        // The copies of a page go on onto the next sheet.
        {pmJoin, DMPAPER_A5, 3, false, 5, 2970, "Page1 Page1 | Page1 Page2 | Page2 Page2 | Page3 Page3 | Page3"},
        {pmJoin, DMPAPER_A5, 2, true, 4, 2970, "Page1 Page2 | Page3 | Page1 Page2 | Page3"},
        {pmJoin, DMPAPER_A5, 3, true, 6, 2970, "Page1 Page2 | Page3 | Page1 Page2 | Page3 | Page1 Page2 | Page3"},
    };
    // Each page shows its name.
    for (Integer i = 1; i <= 3; ++i) {
        const String name = "Page" + IntToStr(i);
        Memo(Band<TrptReportTitle>(("Title" + IntToStr(i)).c_str(), 0, 20, PageNamed(name)),
             ("Name" + IntToStr(i)).c_str(), AnsiToWide(name), 0, 18, 0, 60);
    }
    for (const Case& c : cases) {
        for (Integer i = 1; i <= 3; ++i)
            PageNamed("Page" + IntToStr(i))->SetPaperSize(c.paper);
        Prepare();
        plat::ClearRecordedPrintJobs();
        printed.clear();
        report.GetPrintOptions()->SetPrintMode(c.mode);
        report.GetPrintOptions()->SetPrintOnSheet(DMPAPER_A4);
        report.GetPrintOptions()->SetCopies(c.copies);
        report.GetPrintOptions()->SetCollate(c.collate);
        EXPECT_TRUE(report.Print());
        const String what = IntToStr(Integer(c.mode)) + " x" + IntToStr(c.copies) + (c.collate ? " collated" : "");
        const auto jobs = Jobs();
        ASSERT_EQ(jobs.size(), 1u);
        EXPECT_EQ(jobs[0].copies, 1) << what;
        ASSERT_EQ(Integer(jobs[0].sheets.size()), c.sheets) << what;
        String drawn;   // the pages' names as drawn, sheet by sheet
        for (const auto& sheet : jobs[0].sheets) {
            EXPECT_EQ(sheet.paperWidth, c.sheetWidth) << what;
            if (!drawn.empty() && c.mode == pmJoin) drawn += " |";
            for (const String& call : sheet.calls)
                for (const char* name : {"'Page1'", "'Page2'", "'Page3'"})
                    if (call.find(name) != String::npos)
                        drawn += (drawn.empty() ? "" : " ") + String(name + 1, 5);
        }
        if (c.mode == pmJoin) {
            EXPECT_EQ(printed, "") << what;
            EXPECT_EQ(drawn, c.pages) << what;
        } else {
            EXPECT_EQ(printed, c.pages) << what;
        }
    }
}

// Scaled to the sheet, a page stretches to both sides of it; its text grows by the
// smaller of the two factors so that it stays inside its frame.
TEST_F(Printing, ScalingSizesTextByTheSmallerFactor)
{
    auto* title = Band<TrptReportTitle>("ReportTitle1", 0, 40);
    Memo(title, "Memo1", u"Scaled", 0, 20, 0, 100);
    Prepare();
    report.GetPrintOptions()->SetPrintMode(pmScale);
    report.GetPrintOptions()->SetPrintOnSheet(DMPAPER_A4);
    ASSERT_TRUE(report.Print());
    const auto jobs = Jobs();
    ASSERT_EQ(jobs.size(), 1u);
    ASSERT_EQ(jobs[0].sheets.size(), 1u);
    String calls;
    for (const String& call : jobs[0].sheets[0].calls)
        calls += call + "\n";
    // 100 by 100 mm on 210 by 297 mm: the factors are 2.1 across and 2.97 down. A 10 pt
    // font at 600 dpi is 83 pixels high; scaled by 2.1 it is 175.
    EXPECT_DOUBLE_EQ(Pages()->PrintScaling, 2.1);
    EXPECT_NE(calls.find("SelectFont(-175,"), String::npos) << calls;
}

// A name the list does not know prints on the current printer, without a word: an
// estimate whose printer is gone still comes out. The default keywords mean the current
// printer only while no installed printer carries them as its name.
TEST_F(Printing, ThePrinterNamedInTheOptions)
{
    const String defaultText = GetResources()->Get("prDefault");
    struct Case {
        String printer;
        const char* usedPrinter;
    };
    const Case withoutNamesakes[] = {
        {"kitchen", "Kitchen"},
        {"", "Kitchen"},   // the current printer stays
        {defaultText, "Kitchen"},
        {"Default", "Kitchen"},
        {"Recorder", "Recorder"},
        {"Nowhere", "Recorder"},   // not installed: the current printer prints it
    };
    const Case withNamesakes[] = {
        {"Default", "Default"},
        {"Recorder", "Recorder"},
        {"default", "Default"},
        {defaultText, defaultText.c_str()},
        {"", defaultText.c_str()},
        {"Nowhere", defaultText.c_str()},
    };
    auto run = [&](const Case* cases, size_t count) {
        Integer afterPrint = 0;
        report.OnAfterPrintReport = [&](TObject*) { ++afterPrint; };
        for (const Case& c : std::span(cases, count)) {
            plat::ClearRecordedPrintJobs();
            const size_t boxes = plat::test::MessageBoxes().size();
            afterPrint = 0;
            report.GetPrintOptions()->SetPrinter(c.printer);
            EXPECT_TRUE(report.Print()) << c.printer;
            const auto jobs = Jobs();
            ASSERT_EQ(jobs.size(), 1u) << c.printer;
            EXPECT_EQ(jobs[0].printer, c.usedPrinter) << c.printer;
            EXPECT_EQ(plat::test::MessageBoxes().size(), boxes) << c.printer;
            EXPECT_EQ(afterPrint, 1) << c.printer;
        }
        report.OnAfterPrintReport = nullptr;
    };
    plat::InstallRecordingPrinter("Kitchen");
    FreePrinters();
    Prepare();
    run(withoutNamesakes, std::size(withoutNamesakes));

    plat::InstallRecordingPrinter("Default");
    plat::InstallRecordingPrinter(defaultText);
    FreePrinters();
    run(withNamesakes, std::size(withNamesakes));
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

// A driver listing more papers or bins than the lists keep: the printer is ready with the
// first 256 of each, named as the driver names them (papers past its names unnamed).
TEST_F(Printing, LongDriverListsKeepTheirFirstEntries)
{
    const struct {
        const char* name;
        Integer papers, paperNames, bins;
    } drivers[] = {{"Many papers", 300, 300, 0}, {"Many bins", 2, 2, 300}, {"Few paper names", 300, 100, 0}};
    for (const auto& d : drivers) {
        SCOPED_TRACE(d.name);
        plat::PrinterCapabilityLists lists;
        for (Integer i = 0; i < d.papers; ++i) {
            lists.paperNumbers.push_back(1000 + i);
            lists.paperSizes.push_back({1000, 1500});
        }
        for (Integer i = 0; i < d.paperNames; ++i) lists.paperNames.push_back("Paper " + IntToStr(i));
        for (Integer i = 0; i < d.bins; ++i) {
            lists.binNumbers.push_back(1000 + i);
            lists.binNames.push_back("Bin " + IntToStr(i));
        }
        plat::InstallRecordingPrinter(d.name, lists);
        FreePrinters();
        TrptPrinters* printers = GetPrinters();
        TrptCustomPrinter* p = printers->GetItem(printers->IndexOf(d.name));
        ASSERT_NE(p, nullptr);
        printers->SetCurrentIndex(printers->IndexOf(d.name));
        ASSERT_TRUE(p->GetDeviceReady());
        TStringList* papers = p->GetPaperList();
        ASSERT_EQ(papers->Count(), 1 + std::min<Integer>(d.papers, 256));
        for (Integer i = 1; i < papers->Count(); ++i)
            EXPECT_EQ(papers->Get(i), i <= d.paperNames ? "Paper " + IntToStr(i - 1) : String()) << i;
        TStringList* bins = p->GetBinList();
        ASSERT_EQ(bins->Count(), 1 + std::min<Integer>(d.bins, 256));
        for (Integer i = 1; i < bins->Count(); ++i) EXPECT_EQ(bins->Get(i), "Bin " + IntToStr(i - 1)) << i;
    }
}

// The printer's canvas measures on an information context of the mode the job applies:
// its metrics follow each change of paper, and a job applying the settings of the one
// before finds the context as a new one starts, whatever the last job left on it.
TEST_F(Printing, TheMeasuringContextFollowsTheModeAndStartsFreshForEachJob)
{
    auto* p = dynamic_cast<TrptPrinter*>(GetPrinters()->GetCurrentPrinter());
    ASSERT_NE(p, nullptr);
    TCanvas* canvas = p->GetCanvas();
    p->ApplyJobSettings(DMPAPER_A4, poPortrait, 210, 297, DMBIN_AUTO, 1, 1);
    const Integer mapMode = GetMapMode(canvas->GetHandle());
    const Integer bkMode = GetBkMode(canvas->GetHandle());
    const UINT textAlign = GetTextAlign(canvas->GetHandle());
    const Integer width = canvas->TextWidth("Presupuesto 0001");
    ASSERT_GT(width, 0);

    struct Step {
        Integer paper;
        TPrinterOrientation orientation;
        Extended width, height;
    };
    const Step steps[] = {
        {DMPAPER_A4, poPortrait, 210, 297},  {DMPAPER_A4, poPortrait, 210, 297}, {DMPAPER_A5, poLandscape, 210, 148},
        {DMPAPER_A5, poLandscape, 210, 148}, {DMPAPER_A4, poPortrait, 210, 297},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(IntToStr(step.paper) + (step.orientation == poPortrait ? " portrait" : " landscape"));
        // What a job may leave on the context it measured with.
        HDC dc = canvas->GetHandle();
        SetMapMode(dc, MM_LOMETRIC);
        SetBkMode(dc, bkMode == OPAQUE ? TRANSPARENT : OPAQUE);
        SetTextAlign(dc, TA_BOTTOM | TA_RIGHT);
        SetTextCharacterExtra(dc, 40);
        p->ApplyJobSettings(step.paper, step.orientation, step.width, step.height, DMBIN_AUTO, 1, 1);
        EXPECT_DOUBLE_EQ(p->GetPaperWidth(), step.width);
        EXPECT_DOUBLE_EQ(p->GetPaperHeight(), step.height);
        EXPECT_DOUBLE_EQ(p->GetLeftMargin(), 4);
        EXPECT_DOUBLE_EQ(p->GetBottomMargin(), 4);
        dc = canvas->GetHandle();
        EXPECT_EQ(GetMapMode(dc), mapMode);
        EXPECT_EQ(GetBkMode(dc), bkMode);
        EXPECT_EQ(GetTextAlign(dc), textAlign);
        EXPECT_EQ(GetTextCharacterExtra(dc), 0);
        EXPECT_EQ(canvas->TextWidth("Presupuesto 0001"), width);
    }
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
    report.SelectPrinter();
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

// The report's own progress window while printing: it shows once the job has lasted half
// a second, follows the pages, its Cancel stops the job, and it is gone afterwards; a job
// over sooner shows none (nor takes the working form's input), and without ShowProgress
// there is none.
TEST_F(Printing, AProgressWindowFollowsTheLastingJobAndItsCancelStopsIt)
{
    MorePages(4);
    Prepare();
    plat::VirtualClockScope clock(EncodeDate(2024, 5, 1));
    auto* working = new TForm(Application);
    working->Show();
    plat::test::RunUntilIdle();
    auto progressWindow = []() -> TrptProgress* {
        for (Integer i = 0; i < Screen->GetCustomFormCount(); ++i)
            if (auto* p = dynamic_cast<TrptProgress*>(Screen->GetCustomForms(i))) return p;
        return nullptr;
    };
    std::vector<String> shown;
    report.OnProgress = [&](TrptReport*, TrptProgressType kind, Integer progress) {
        if (kind != ptPrinting) return;
        TrptProgress* window = progressWindow();
        if (progress == 1) {
            EXPECT_EQ(window, nullptr);
            EXPECT_TRUE(working->GetEnabled());
            clock.Advance(499);
            return;
        }
        if (progress == 2) {
            EXPECT_EQ(window, nullptr);
            clock.Advance(1);
            return;
        }
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(window->GetVisible());
        EXPECT_FALSE(working->GetEnabled());
        // The window's text follows the event.
        shown.push_back(window->LMessage->GetCaption());
        if (progress == 3) plat::test::Click(window->CancelB);
    };
    report.Print();
    EXPECT_EQ(shown, (std::vector<String>{"打印页 2"}));
    EXPECT_TRUE(report.GetTerminated());
    EXPECT_EQ(printed, "Page1 Page2 Page3");
    EXPECT_EQ(progressWindow(), nullptr);
    EXPECT_TRUE(working->GetEnabled());

    for (const bool showProgress : {true, false}) {
        report.SetShowProgress(showProgress);
        report.OnProgress = [&](TrptReport*, TrptProgressType, Integer) {
            EXPECT_EQ(progressWindow(), nullptr);
            EXPECT_TRUE(working->GetEnabled());
            if (!showProgress) clock.Advance(1000);
        };
        printed.clear();
        report.Print();
        EXPECT_EQ(printed, "Page1 Page2 Page3 Page4") << showProgress;
    }
    delete working;
}

// The print dialog's window, driven by the robot: the printer picked in its list, print to
// file ticked and OK write the job's PDF to the name chosen in the file dialog.
TEST_F(Printing, TheDialogWindowPrintsToTheFileChosen)
{
    using namespace plat::test;
    MorePages(2);
    Prepare();
    const String file = dir.Path() + "/estimate.prn";
    plat::SetCommonDialogProvider([&](TCommonDialog* dialog) {
        auto* save = dynamic_cast<TSaveDialog*>(dialog);
        if (!save) return false;
        save->SetFileName(dir.Path() + "/estimate.txt");
        return true;
    });
    report.GetPrintOptions()->SetShowDialog(true);
    rptShowPrintDialog = installedDialog;
    AnswerNextDialog([&](TCustomForm* form) {
        auto* d = dynamic_cast<TrptPrintDialog*>(form);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->PrintersCB->GetItems()->Get(d->PrintersCB->GetItemIndex()), "Recorder");
        d->PrintersCB->SetItemIndex(PrinterIndex("PDF"));
        d->PrintersCB->OnChange(d->PrintersCB);
        Click(d->FileCB);
        EXPECT_TRUE(d->FileCB->GetChecked());
        Click(d->OkB);
    });
    ASSERT_TRUE(report.Print()) << (BoxTexts().empty() ? String() : BoxTexts().back());
    EXPECT_EQ(PendingAnswers(), 0);
    ASSERT_TRUE(FileExists(file));
    const std::string info = ToolOutput("pdfinfo '" + file + "'");
    EXPECT_NE(info.find("Pages:           2"), std::string::npos) << info;
}

// Copies that are no number keep the window open with one copy shown; Cancel then prints
// nothing and gives back the printer current at the opening.
TEST_F(Printing, TheDialogWindowRefusesBadCopiesAndCancelRestoresThePrinter)
{
    using namespace plat::test;
    Prepare();
    report.GetPrintOptions()->SetShowDialog(true);
    report.GetPrintOptions()->SetCopies(2);
    rptShowPrintDialog = installedDialog;
    AnswerNextDialog([&](TCustomForm* form) {
        auto* d = dynamic_cast<TrptPrintDialog*>(form);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->CopiesE->GetText(), "2");
        d->PrintersCB->SetItemIndex(PrinterIndex("PDF"));
        d->PrintersCB->OnChange(d->PrintersCB);
        EXPECT_EQ(GetPrinters()->GetCurrentPrinter()->GetName(), "PDF");
        d->CopiesE->SetText("two");
        AnswerNextDialog(mrOk);   // the error box
        Click(d->OkB);
        EXPECT_TRUE(d->GetVisible());
        EXPECT_EQ(d->CopiesE->GetText(), "1");
        Click(d->CancelB);
    });
    EXPECT_FALSE(report.Print());
    EXPECT_EQ(PendingAnswers(), 0);
    EXPECT_EQ(BoxTexts(), std::vector<String>{GetResources()->Get("clBadCopies")});
    EXPECT_TRUE(Jobs().empty());
    EXPECT_EQ(GetPrinters()->GetCurrentPrinter()->GetName(), "Recorder");
    EXPECT_EQ(report.GetPrintOptions()->GetCopies(), 2);
}

// The page numbers are chosen by going into their field, and choosing them goes to the
// field; the copies field takes digits only.
TEST_F(Printing, TheDialogWindowsPageNumbersAndCopiesFields)
{
    using namespace plat::test;
    Prepare();
    report.GetPrintOptions()->SetShowDialog(true);
    rptShowPrintDialog = installedDialog;
    AnswerNextDialog([&](TCustomForm* form) {
        auto* d = dynamic_cast<TrptPrintDialog*>(form);
        ASSERT_NE(d, nullptr);
        EXPECT_TRUE(d->AllRB->GetChecked());
        Click(d->PageNumbersRB);
        EXPECT_TRUE(d->PageNumbersRB->GetChecked());
        EXPECT_TRUE(d->PageNumbersE->Focused());
        Click(d->CurPageRB);
        EXPECT_TRUE(d->CurPageRB->GetChecked());
        Click(d->PageNumbersE);
        EXPECT_TRUE(d->PageNumbersRB->GetChecked());
        EXPECT_EQ(d->PageNumbersE->GetText(), "");

        d->CopiesE->SetFocus();
        d->CopiesE->SelectAll();
        TypeText("3x-");
        EXPECT_EQ(d->CopiesE->GetText(), "3");

        // Page numbers that are none: the box, and the dialog waits on the field.
        d->PageNumbersE->SetFocus();
        TypeText("abc");
        AnswerNextDialog(mrOk);   // the error box
        Click(d->OkB);
        EXPECT_TRUE(d->GetVisible());
        EXPECT_TRUE(d->PageNumbersE->Focused());
        EXPECT_EQ(d->PageNumbersE->GetText(), "abc");
        Click(d->CancelB);
    });
    EXPECT_FALSE(report.Print());
    EXPECT_EQ(PendingAnswers(), 0);
    EXPECT_EQ(BoxTexts(), std::vector<String>{PageNumbersRefusal("abc", 1)});
    EXPECT_TRUE(Jobs().empty());
}

// Whether a picture shows a bitmap somewhere (the bitmap's transparent colour, its
// bottom-left pixel, left out of the comparison).
bool ShowsBitmap(const plat::test::Picture& pic, const plat::test::Picture& bitmap)
{
    const uint32_t transparent = bitmap.At(0, bitmap.height - 1);
    for (Integer y0 = 0; y0 + bitmap.height <= pic.height; ++y0)
        for (Integer x0 = 0; x0 + bitmap.width <= pic.width; ++x0) {
            bool same = true;
            for (Integer y = 0; y < bitmap.height && same; ++y)
                for (Integer x = 0; x < bitmap.width && same; ++x)
                    same = bitmap.At(x, y) == transparent || bitmap.At(x, y) == pic.At(x0 + x, y0 + y);
            if (same)
                return true;
        }
    return false;
}

// One image of an image list as a picture on olive, its transparent colour.
plat::test::Picture ImageOf(TCustomImageList* list, Integer index)
{
    TBitmap bitmap;
    bitmap.SetPixelFormat(pf32bit);
    bitmap.SetSize(list->GetWidth(), list->GetHeight());
    bitmap.GetCanvas()->GetBrush()->SetColor(clOlive);
    bitmap.GetCanvas()->FillRect(TRect(0, 0, list->GetWidth(), list->GetHeight()));
    list->Draw(bitmap.GetCanvas(), 0, 0, index);
    return plat::test::Snapshot(bitmap.GetHandle());
}

// The copies picture shows the copies collated or not as the check box says; the printer
// and print-mode lists draw their pictures beside the texts.
TEST_F(Printing, TheDialogWindowsPictures)
{
    using namespace plat::test;
    report.GetPrintOptions()->SetCollate(true);
    TrptPrintDialogModel model(&report);
    TrptPrintDialog dialog(Application, model);
    dialog.Show();
    RunUntilIdle();
    auto copies = [&] { return Snapshot(dialog.CopiesPB); };
    const Picture collated = Snapshot(dialog.CollateImg->GetPicture()->GetBitmap()->GetHandle());
    const Picture uncollated = Snapshot(dialog.NonCollateImg->GetPicture()->GetBitmap()->GetHandle());
    ASSERT_GT(collated.width, 0);
    EXPECT_TRUE(ShowsBitmap(copies(), collated));
    EXPECT_FALSE(ShowsBitmap(copies(), uncollated));
    // Where the pictures are transparent the form's colour shows.
    EXPECT_EQ(copies().ColorAt(0, 0), ColorToRGB(dialog.GetColor()));
    Click(dialog.CollateCB);
    RunUntilIdle();
    EXPECT_FALSE(dialog.CollateCB->GetChecked());
    EXPECT_TRUE(ShowsBitmap(copies(), uncollated));
    EXPECT_FALSE(ShowsBitmap(copies(), collated));

    // Each print mode shows its own picture in the closed list, 34 pixels high.
    EXPECT_EQ(dialog.PrintModeCB->GetStyle(), csOwnerDrawFixed);
    EXPECT_EQ(dialog.PrintModeCB->GetItemHeight(), 34);
    ASSERT_EQ(dialog.PrintModeIL->GetCount(), 4);
    for (Integer mode = 0; mode < 4; ++mode) {
        dialog.PrintModeCB->SetItemIndex(mode);
        dialog.PrintModeCB->Repaint();
        RunUntilIdle();
        const Picture list = Snapshot(dialog.PrintModeCB);
        for (Integer other = 0; other < 4; ++other)
            EXPECT_EQ(ShowsBitmap(list, ImageOf(dialog.PrintModeIL, other)), other == mode) << mode << " " << other;
    }
    // The printer list shows the printer picture before the name.
    EXPECT_EQ(dialog.PrintersCB->GetStyle(), csOwnerDrawFixed);
    EXPECT_TRUE(ShowsBitmap(Snapshot(dialog.PrintersCB), ImageOf(rptPreviewButtonImages(), 2)));
}

TEST_F(Printing, TheDialogWindowsLayout)
{
    using namespace plat::test;
    TrptPrintDialogModel model(&report);
    TrptPrintDialog dialog(Application, model);
    dialog.Show();
    RunUntilIdle();
    EXPECT_FALSE(dialog.PagPageSizeCB->GetEnabled());
    EXPECT_TRUE(MatchesReference(Snapshot(&dialog), std::string(TALO_TEST_DATA) + "/print-dialog.png",
                                 CompareOptions{16, {}, 12}));
}

}  // namespace

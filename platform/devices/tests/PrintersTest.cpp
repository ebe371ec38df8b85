/*
 * Runs print jobs through TPrinter, through the device-context calls and through the raw spooler
 * calls, and checks what comes out. Most tests use two printers: a PDF printer that writes files
 * into the Spool folder of the application directory, and a recording printer whose jobs are read
 * back with RecordedPrintJobs. A job opens, draws page by page and ends or is aborted; PDF results
 * are examined with pdfinfo and pdftotext. The recorded jobs and the recording printers are shared
 * by the process, so the fixture resets them around each test.
 */
#include "platform/devices/Printers.h"

#include "platform/core/CodePage.h"
#include "platform/core/Exceptions.h"
#include "platform/core/FileUtils.h"
#include "platform/core/StringList.h"
#include "platform/core/SysError.h"
#include "platform/devices/Handles.h"
#include "platform/devices/PrinterDevice.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Graphics.h"
#include "platform/testmain/TempDir.h"
#include "platform/testmain/TempRegistry.h"
#include "platform/testmain/ToolOutput.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// Gives each test a private application directory, so the Spool folder starts out absent, and a
// TPrinter made after the recording printer is installed.
class DevicesPrinters : public ::testing::Test {
protected:
    void SetUp() override
    {
        ::setenv("TALO_PRINTERS", "pdf", 1);   // no print server is asked
        plat::SetApplicationDir(dir_);
        plat::InstallRecordingPrinter("Recorder");
        plat::ClearRecordedPrintJobs();
        printer_ = std::make_unique<TPrinter>();
        printer_->Refresh();
    }
    void TearDown() override
    {
        printer_.reset();
        plat::RemoveRecordingPrinters();
        plat::SetApplicationDir("");
        ::unsetenv("TALO_PRINTERS");
    }

    void Select(const String& name)
    {
        const Integer i = printer_->IndexOfPrinter(name);
        ASSERT_GE(i, 0) << name;
        printer_->SetPrinterIndex(i);
    }
    std::vector<String> SpoolFiles()
    {
        std::vector<String> files;
        // No folder yet counts as no files. The directory gives its entries in no set order, so
        // they are sorted; the tests count on job order and name order agreeing.
        if (fs::exists(dir_ + "/Spool"))
            for (auto& e : fs::directory_iterator(dir_ + "/Spool"))
                files.push_back(e.path().filename().string());
        std::sort(files.begin(), files.end());
        return files;
    }
    TDeviceMode Mode()
    {
        String device, driver, port;
        TDeviceMode m;
        printer_->GetPrinter(device, driver, port, m);
        return m;
    }
    void Apply(SmallInt paper, SmallInt orientation)
    {
        // Starts from the current mode and changes two fields, so that the others reach SetPrinter
        // as they were.
        TDeviceMode m = Mode();
        m.dmPaperSize = paper;
        m.dmOrientation = orientation;
        String device, driver, port;
        TDeviceMode ignored;
        printer_->GetPrinter(device, driver, port, ignored);
        printer_->SetPrinter(device, driver, port, &m);
    }

    // Order matters: dir_ is taken from tmp_, and printer_, declared last, is destroyed first.
    plat::test::TempDir tmp_{"talo-printers"};
    const String dir_ = tmp_.Path();
    std::unique_ptr<TPrinter> printer_;
};

// Every stream of a PDF file, inflated where it is compressed, in one text.
String PdfText(const String& file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string pdf = ss.str();
    // The raw file comes first, so names such as /Image that stand outside the streams are found
    // as well.
    std::string out = pdf;
    // The search also stops at the "stream" inside "endstream". What follows there is no zlib
    // data, so inflate reports an error and nothing is added; the same holds for streams stored
    // uncompressed, whose text is in the raw copy already.
    for (size_t at = 0; (at = pdf.find("stream", at)) != std::string::npos; at += 6) {
        size_t start = at + 6;
        if (pdf.compare(start, 2, "\r\n") == 0)
            start += 2;
        else if (pdf[start] == '\n')
            start += 1;
        else
            continue;
        const size_t end = pdf.find("endstream", start);
        if (end == std::string::npos)
            break;
        // Takes up to 1 MiB of a stream. A longer one ends with Z_BUF_ERROR or Z_OK and is kept as
        // far as it got, the length being the part of buf that was filled.
        std::vector<unsigned char> buf(1 << 20);
        z_stream z{};
        inflateInit(&z);
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(pdf.data() + start));
        z.avail_in = uInt(end - start);
        z.next_out = buf.data();
        z.avail_out = uInt(buf.size());
        const int rc = inflate(&z, Z_FINISH);
        if (rc == Z_STREAM_END || rc == Z_OK || rc == Z_BUF_ERROR)
            out.append(reinterpret_cast<char*>(buf.data()), buf.size() - z.avail_out);
        inflateEnd(&z);
    }
    // The result is lower case throughout, so callers must search for lower-case text: "/image",
    // not "/Image".
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return out;
}

// The page count and the size of the first page of a PDF file, in points, as a PDF
// reader sees them.
struct PdfPages {
    // The zeros remain where the report cannot be read, so the caller's comparisons fail as well.
    int count = 0;
    double width = 0, height = 0;
};
PdfPages PdfPageSize(const String& file)
{
    const std::string info = plat::test::ToolOutput("pdfinfo '" + file + "'");
    PdfPages pages;
    const size_t size = info.find("Page size:"), count = info.find("Pages:");
    // The report is searched by label, so the order of its lines does not matter; sscanf must fill
    // both numbers of a size such as "595.28 x 841.89", and the count.
    if (size == std::string::npos || count == std::string::npos ||
        std::sscanf(info.c_str() + size, "Page size: %lf x %lf", &pages.width, &pages.height) != 2 ||
        std::sscanf(info.c_str() + count, "Pages: %d", &pages.count) != 1)
        ADD_FAILURE() << "no page size in: " << info;
    return pages;
}

TEST_F(DevicesPrinters, PdfPrinterIsTheDefaultAndSelectionIgnoresCase)
{
    TStrings* names = printer_->GetPrinters();
    ASSERT_EQ(names->GetCount(), 2);
    EXPECT_EQ(names->Get(0), "PDF");
    EXPECT_EQ(names->Get(1), "Recorder");
    // -1 selects the default printer, which is the first one here.
    printer_->SetPrinterIndex(-1);
    EXPECT_EQ(printer_->GetPrinterIndex(), 0);
    EXPECT_EQ(printer_->IndexOfPrinter("recorder"), 1);
    EXPECT_EQ(printer_->IndexOfPrinter("Nobody"), -1);
    EXPECT_THROW(printer_->SetPrinterIndex(7), EPrinter);

    const auto entries = plat::EnumPrinterEntries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].port, "FILE:");
    EXPECT_TRUE(entries[0].isDefault);
    EXPECT_EQ(printer_->GetCapabilities(), (TPrinterCapabilities{pcCopies, pcOrientation, pcCollation}));
}

TEST_F(DevicesPrinters, PaperAndOrientationChangeTheDeviceMetrics)
{
    Select("PDF");
    // Pixels at 600 per inch: A4 is 210 x 297 mm, so 210 / 25.4 x 600 = 4960.6, rounded to 4961,
    // and 297 gives 7016. Letter is 8.5 x 11 inches, exactly 5100 x 6600. Landscape swaps the two
    // sides.
    const struct {
        SmallInt paper, orientation;
        Integer physicalWidth, physicalHeight;
    } cases[] = {
        {DMPAPER_A4, DMORIENT_PORTRAIT, 4961, 7016},
        {DMPAPER_A4, DMORIENT_LANDSCAPE, 7016, 4961},
        {DMPAPER_A5, DMORIENT_PORTRAIT, 3496, 4961},
        {DMPAPER_LETTER, DMORIENT_PORTRAIT, 5100, 6600},
    };
    for (const auto& c : cases) {
        Apply(c.paper, c.orientation);
        HDC h = printer_->GetHandle();
        EXPECT_EQ(GetDeviceCaps(h, LOGPIXELSX), 600);
        EXPECT_EQ(GetDeviceCaps(h, PHYSICALWIDTH), c.physicalWidth) << c.paper << "/" << c.orientation;
        EXPECT_EQ(GetDeviceCaps(h, PHYSICALHEIGHT), c.physicalHeight) << c.paper << "/" << c.orientation;
        EXPECT_EQ(printer_->GetPageWidth(), c.physicalWidth);   // no unprintable margins
        EXPECT_EQ(printer_->GetOrientation(), c.orientation == DMORIENT_LANDSCAPE ? poLandscape : poPortrait);
        // The sheet of a job has that size too.
        printer_->BeginDoc();
        printer_->GetCanvas()->TextOut(100, 100, "sheet");
        printer_->EndDoc();
        const PdfPages pages = PdfPageSize(printer_->GetLastOutputFile());
        // 4961 pixels are 595.32 points while A4 is 595.28, so the tolerance has to cover the
        // rounding to whole pixels.
        EXPECT_NEAR(pages.width, c.physicalWidth * 72.0 / 600, 0.2) << c.paper << "/" << c.orientation;
        EXPECT_NEAR(pages.height, c.physicalHeight * 72.0 / 600, 0.2) << c.paper << "/" << c.orientation;
    }

    // A custom size in tenths of a millimetre, and the recording printer's margins.
    TDeviceMode custom = Mode();
    custom.dmPaperSize = DMPAPER_USER;
    // 80.0 mm: 80 / 25.4 x 600 = 1889.8, so 1890 pixels.
    custom.dmPaperWidth = 800;
    custom.dmPaperLength = 2000;
    custom.dmOrientation = DMORIENT_PORTRAIT;
    printer_->SetPrinter("PDF", "", "", &custom);
    EXPECT_EQ(GetDeviceCaps(printer_->GetHandle(), PHYSICALWIDTH), 1890);
    Select("Recorder");
    HDC h = printer_->GetHandle();
    EXPECT_EQ(GetDeviceCaps(h, PHYSICALOFFSETX), 94);
    // The printable width is the sheet less a margin on both sides: 4961 - 188 = 4773 pixels.
    EXPECT_EQ(GetDeviceCaps(h, HORZRES), 4961 - 2 * 94);
}

TEST_F(DevicesPrinters, RecordingPrinterKeepsSheetsSettingsAndDrawing)
{
    Select("RECORDER");
    printer_->SetTitle("Presupuesto");
    printer_->SetCopies(2);
    printer_->BeginDoc();
    EXPECT_TRUE(printer_->GetPrinting());
    TCanvas* c = printer_->GetCanvas();
    c->TextOut(100, 200, "Total 12.34");
    c->Rectangle(10, 10, 500, 300);
    // Another printer cannot be chosen during a job, but the orientation can be set; it takes
    // effect with the next NewPage and leaves the open sheet alone.
    EXPECT_THROW(printer_->SetPrinterIndex(0), EPrinter);
    printer_->SetOrientation(poLandscape);   // for the next sheet
    printer_->NewPage();
    EXPECT_EQ(printer_->GetPageNumber(), 2);
    c->MoveTo(0, 0);
    c->LineTo(300, 300);
    printer_->EndDoc();
    EXPECT_FALSE(printer_->GetPrinting());

    const auto jobs = plat::RecordedPrintJobs();
    ASSERT_EQ(jobs.size(), 1u);
    const auto& job = jobs[0];
    EXPECT_EQ(job.printer, "Recorder");
    EXPECT_EQ(job.title, "Presupuesto");
    EXPECT_EQ(job.copies, 2);
    ASSERT_EQ(job.sheets.size(), 2u);
    // Paper sizes are in tenths of a millimetre, page sizes in pixels: the landscape sheet is 2970
    // wide, or 7016 pixels, less 94 on each side = 6828.
    EXPECT_EQ(job.sheets[0].paperWidth, 2100);
    EXPECT_EQ(job.sheets[0].paperHeight, 2970);
    EXPECT_EQ(job.sheets[1].paperWidth, 2970);
    EXPECT_EQ(job.sheets[1].mode.dmOrientation, DMORIENT_LANDSCAPE);
    EXPECT_EQ(job.sheets[1].pageWidth, 7016 - 2 * 94);
    auto has = [](const std::vector<String>& calls, const String& what) {
        return std::any_of(calls.begin(), calls.end(), [&](const String& s) { return s.find(what) != String::npos; });
    };
    EXPECT_TRUE(has(job.sheets[0].calls, "Total 12.34"));
    EXPECT_TRUE(has(job.sheets[0].calls, "Rectangle(10,10,500,300)"));
    // Calls are kept with the sheet they were drawn on, so the line of page two must not show up
    // here.
    EXPECT_FALSE(has(job.sheets[0].calls, "LineTo"));
    EXPECT_TRUE(has(job.sheets[1].calls, "LineTo(300,300)"));
    // The orientation was a new device mode for the second sheet only.
    EXPECT_EQ(job.sheets[0].modeChanges, 0);
    EXPECT_EQ(job.sheets[1].modeChanges, 1);
}

// An output file set on the printer takes the next job (print to file); the job after it
// goes to the printer again.
TEST_F(DevicesPrinters, TheOutputFileTakesTheNextJobOnly)
{
    const String named = dir_ + "/estimate.pdf";
    for (const char* name : {"PDF", "Recorder"}) {
        // Both rounds use the same path, so the file of the PDF round must not be there to satisfy
        // the Recorder round.
        std::filesystem::remove(named);
        plat::ClearRecordedPrintJobs();
        Select(name);
        printer_->SetTitle("To file");
        printer_->SetOutputFile(named);
        printer_->BeginDoc();
        // BeginDoc has taken the name over and cleared the property, which is what sends the next
        // job to the printer.
        EXPECT_TRUE(printer_->GetOutputFile().empty()) << name;
        printer_->GetCanvas()->TextOut(100, 100, "filed");
        printer_->EndDoc();
        EXPECT_EQ(printer_->GetLastOutputFile(), named) << name;
        EXPECT_NE(plat::test::ToolOutput("pdftotext '" + named + "' -").find("filed"), std::string::npos) << name;

        printer_->SetTitle("Next");
        printer_->BeginDoc();
        printer_->EndDoc();
        const auto jobs = plat::RecordedPrintJobs();
        if (String(name) == "PDF") {
            // One file, not two: the first job went to the named path and not to the Spool folder.
            const auto files = SpoolFiles();
            ASSERT_EQ(files.size(), 1u);
            EXPECT_NE(files[0].find("Next.pdf"), String::npos);
            EXPECT_TRUE(jobs.empty());
        } else {
            ASSERT_EQ(jobs.size(), 2u);
            EXPECT_EQ(jobs[0].outputFile, named);
            EXPECT_EQ(jobs[0].sheets.size(), 1u);
            EXPECT_TRUE(jobs[1].outputFile.empty());
        }
    }
}

// A job whose document cannot be written is a failure of EndDoc, not a finished job;
// the printer is ready for the next one and the device written to stays.
TEST_F(DevicesPrinters, AJobThatCannotBeWrittenFailsAtItsEnd)
{
    if (!fs::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    for (const char* name : {"PDF", "Recorder"}) {
        plat::ClearRecordedPrintJobs();
        Select(name);
        printer_->SetTitle("Full");
        // Opening this device works and writing to it fails as on a full disk, so the error shows
        // up when the document is finished at EndDoc.
        printer_->SetOutputFile("/dev/full");
        printer_->BeginDoc();
        printer_->GetCanvas()->TextOut(100, 100, "lost");
        EXPECT_THROW(printer_->EndDoc(), EPrinter) << name;
        EXPECT_FALSE(printer_->GetPrinting());
        // Clearing up after the failure must not delete the target when it is a device.
        EXPECT_TRUE(fs::exists("/dev/full"));
        const auto jobs = plat::RecordedPrintJobs();
        if (String(name) == "Recorder") {
            ASSERT_EQ(jobs.size(), 1u);
            EXPECT_TRUE(jobs[0].aborted);
        }
        // The output file was used up by the failed job, so this one goes to the printer itself.
        printer_->BeginDoc();
        printer_->EndDoc();
    }
}

TEST_F(DevicesPrinters, PdfJobsBecomeFilesAndAnAbortedJobLeavesNone)
{
    Select("PDF");
    // The slash cannot stand in a file name and comes out as an underscore below.
    printer_->SetTitle("Ticket 1/2");
    printer_->BeginDoc();
    TCanvas* c = printer_->GetCanvas();
    c->GetFont()->SetName("SimSun");
    c->GetFont()->SetSize(12);
    c->TextOut(600, 600, "矿泉水 Agua");
    c->MoveTo(600, 900);
    c->LineTo(3000, 900);
    c->Rectangle(600, 1000, 3000, 2000);
    // A small red bitmap, stretched to 800 x 800 pixels, puts an image object into the file.
    TBitmap picture;
    picture.SetSize(16, 16);
    picture.GetCanvas()->GetBrush()->SetColor(clRed);
    picture.GetCanvas()->FillRect(Rect(0, 0, 16, 16));
    c->StretchDraw(Rect(600, 2200, 1400, 3000), &picture);
    printer_->EndDoc();

    printer_->SetTitle("Second");
    printer_->BeginDoc();
    printer_->GetCanvas()->TextOut(100, 100, "two");
    printer_->EndDoc();

    printer_->SetTitle("Dropped");
    printer_->BeginDoc();
    printer_->GetCanvas()->TextOut(100, 100, "never");
    // Aborted before EndDoc: the Spool folder keeps two files, and the last output file is still
    // that of the second job.
    printer_->Abort();
    EXPECT_TRUE(printer_->GetAborted());

    const auto files = SpoolFiles();
    ASSERT_EQ(files.size(), 2u);
    EXPECT_NE(files[0].find("Ticket 1_2.pdf"), String::npos);
    EXPECT_NE(files[1].find("Second.pdf"), String::npos);
    EXPECT_EQ(printer_->GetLastOutputFile(), dir_ + "/Spool/" + files[1]);

    const String first = dir_ + "/Spool/" + files[0];
    const String pdf = PdfText(first);
    EXPECT_EQ(pdf.rfind("%pdf-", 0), 0u);
    EXPECT_NE(pdf.find("/image"), String::npos);   // the picture
    // The text stays text: a PDF reader gets the characters back (as UTF-8).
    const std::string text = plat::test::ToolOutput("pdftotext -enc UTF-8 '" + first + "' -");
    EXPECT_NE(text.find(reinterpret_cast<const char*>(u8"矿泉水 Agua")), std::string::npos) << text;
    EXPECT_NE(plat::test::ToolOutput("pdftotext '" + dir_ + "/Spool/" + files[1] + "' -").find("two"), std::string::npos);
    // One A4 page (210 x 297 mm in points).
    const PdfPages pages = PdfPageSize(first);
    EXPECT_EQ(pages.count, 1);
    EXPECT_NEAR(pages.width, 595.28, 0.1);
    EXPECT_NEAR(pages.height, 841.89, 0.1);
}

// A printer's device context: documents without an output file become jobs of the
// printer; one that names a file in DOCINFO.lpszOutput is written there and reaches no
// printer; an aborted one leaves nothing.
TEST_F(DevicesPrinters, PrinterDocumentsGoToTheNamedOutputFile)
{
    const String named = dir_ + "/export/estimate.pdf";
    ASSERT_TRUE(ForceDirectories(dir_ + "/export"));
    struct Case { const char* printer; const char* output; const char* title; };
    const Case cases[] = {
        {"PDF", nullptr, "Spooled"}, {"PDF", named.c_str(), "To file"}, {"Recorder", named.c_str(), "Recorder to file"},
        {"Recorder", nullptr, "Recorded"}, {"", nullptr, "Default printer"},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(named);
        plat::ClearRecordedPrintJobs();
        // The folder fills up from case to case, so the number of files is compared with the one
        // before.
        const auto before = SpoolFiles();
        HDC dc = CreateDC("", c.printer, nullptr, nullptr);
        ASSERT_NE(dc, nullptr) << c.printer;
        EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 600);
        DOCINFO info;
        info.lpszDocName = c.title;
        info.lpszOutput = c.output;
        ASSERT_GT(StartDoc(dc, &info), 0) << c.title;
        StartPage(dc);
        TextOut(dc, 600, 600, c.title, Integer(std::strlen(c.title)));
        EndPage(dc);
        EXPECT_GT(EndDoc(dc), 0) << c.title;
        EXPECT_TRUE(DeleteDC(dc));
        const bool toFile = c.output != nullptr;
        EXPECT_EQ(fs::exists(named), toFile) << c.title;
        if (toFile) {
            EXPECT_NE(plat::test::ToolOutput("pdftotext '" + named + "' -").find(c.title), std::string::npos) << c.title;
        }
        // The empty name means the default printer, here PDF, so that case lands in the Spool
        // folder too.
        const bool spooled = !toFile && String(c.printer) != "Recorder";
        EXPECT_EQ(SpoolFiles().size(), before.size() + (spooled ? 1 : 0)) << c.title;
        const auto jobs = plat::RecordedPrintJobs();
        const bool recorded = !toFile && String(c.printer) == "Recorder";
        // Unlike a TPrinter job with an output file, a device-context document that names one is
        // not recorded.
        ASSERT_EQ(jobs.size(), recorded ? 1u : 0u) << c.title;
        if (recorded) {
            EXPECT_EQ(jobs[0].title, c.title);
            ASSERT_EQ(jobs[0].sheets.size(), 1u);
            EXPECT_EQ(jobs[0].sheets[0].calls.size(), 1u);
        }
    }
    // An aborted document to a file leaves no file; a second document on the same DC
    // starts afresh; an output nobody can write fails the document.
    HDC dc = CreateDC("", "PDF", nullptr, nullptr);
    DOCINFO info;
    info.lpszDocName = "Dropped";
    info.lpszOutput = named.c_str();
    std::filesystem::remove(named);
    ASSERT_GT(StartDoc(dc, &info), 0);
    StartPage(dc);
    // The document is dropped without EndDoc, and the DC remains usable.
    AbortDoc(dc);
    EXPECT_FALSE(fs::exists(named));
    info.lpszOutput = "/nonexistent-dir/x.pdf";
    // A path that cannot be created fails here already, with 0, and leaves the DC free for the
    // document after it.
    EXPECT_EQ(StartDoc(dc, &info), 0);
    info.lpszOutput = named.c_str();
    ASSERT_GT(StartDoc(dc, &info), 0);
    StartPage(dc);
    TextOut(dc, 100, 100, "again", 5);
    EndPage(dc);
    EXPECT_GT(EndDoc(dc), 0);
    DeleteDC(dc);
    EXPECT_NE(plat::test::ToolOutput("pdftotext '" + named + "' -").find("again"), std::string::npos);
    EXPECT_EQ(CreateDC("", "No such printer", nullptr, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PRINTER_NAME);
}

TEST(DevicesSpoolFiles, JobTitlesBecomeFileNamesCutBetweenCharacters)
{
    String chinese;
    // Each of these characters takes two bytes in a String, so the title is 120 bytes long. Cut at
    // 100 it keeps 50 characters; with an "a" in front the limit would fall inside a character, so
    // 1 + 98 = 99 bytes remain.
    for (int k = 0; k < 60; ++k)
        chinese += "票";
    const struct {
        String title, name;
    } cases[] = {
        {"Ticket 1/2", "Ticket 1_2"},
        {"a:b*c?\"d\"<e>|f\\g\x01", "a_b_c__d__e__f_g_"},
        {"", "Document"},
        {String(150, 'x'), String(100, 'x')},
        {chinese, chinese.substr(0, 100)},
        {"a" + chinese, "a" + chinese.substr(0, 98)},   // not 99 bytes: half a character
    };
    for (const auto& c : cases) {
        const String name = plat::SafeFileTitle(c.title);
        EXPECT_EQ(name, c.name) << c.title;
        // The cut name must survive the way to the native path encoding and back, which half a
        // character would not.
        EXPECT_EQ(plat::FromNativePath(plat::NativePath(name)), name) << "converts back unchanged";
    }
}

TEST_F(DevicesPrinters, RawJobsPassTheBytesThrough)
{
    // Nine bytes with control codes among them: ESC, CR, LF and form feed have to arrive
    // unchanged.
    const String bytes = String("\x1B@Hola\r\n\x0C", 9);
    for (const char* name : {"Recorder", "pdf"}) {
        HANDLE h = nullptr;
        ASSERT_TRUE(OpenPrinter(name, &h, nullptr));
        DOC_INFO_1 info{"Ticket", nullptr, "RAW"};
        EXPECT_NE(StartDocPrinter(h, 1, &info), 0u);
        EXPECT_TRUE(StartPagePrinter(h));
        Cardinal written = 0;
        EXPECT_TRUE(WritePrinter(h, bytes.data(), Cardinal(bytes.size()), &written));
        EXPECT_EQ(written, bytes.size());
        EXPECT_TRUE(EndPagePrinter(h));
        EXPECT_TRUE(EndDocPrinter(h));
        EXPECT_TRUE(ClosePrinter(h));
    }
    const auto jobs = plat::RecordedPrintJobs();
    // One job, from the recorder; the PDF printer puts the raw bytes into a Spool file instead,
    // which is then no PDF.
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_TRUE(jobs[0].raw);
    EXPECT_EQ(jobs[0].rawData, bytes);
    const auto files = SpoolFiles();
    ASSERT_EQ(files.size(), 1u);
    std::ifstream in(dir_ + "/Spool/" + files[0], std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    EXPECT_EQ(ss.str(), bytes);

    HANDLE h = nullptr;
    EXPECT_FALSE(OpenPrinter("Nobody", &h, nullptr));
    // OpenPrinter reports an unknown printer with ERROR_INVALID_NAME, where CreateDC gives
    // ERROR_INVALID_PRINTER_NAME.
    EXPECT_EQ(GetLastError(), ERROR_INVALID_NAME);
}

TEST_F(DevicesPrinters, PaperAndBinListsAsDeviceCapabilitiesGivesThem)
{
    // Without a buffer the call gives the number of entries, which sizes the buffers for the calls
    // that follow. A name takes a fixed 64 characters, so that of entry i starts at i x 64.
    const Integer n = DeviceCapabilities("PDF", "FILE:", DC_PAPERS, nullptr, nullptr);
    ASSERT_EQ(n, 66);
    std::vector<Word> numbers(static_cast<size_t>(n));
    std::vector<TPoint> sizes(static_cast<size_t>(n));
    std::vector<char> names(size_t(n) * 64);
    EXPECT_EQ(DeviceCapabilities("PDF", "", DC_PAPERS, numbers.data(), nullptr), n);
    EXPECT_EQ(DeviceCapabilities("PDF", "", DC_PAPERSIZE, sizes.data(), nullptr), n);
    EXPECT_EQ(DeviceCapabilities("PDF", "", DC_PAPERNAMES, names.data(), nullptr), n);
    // The three lists run in parallel: the position of A4 among the numbers also finds its size
    // and its name.
    const auto a4 = std::find(numbers.begin(), numbers.end(), Word(DMPAPER_A4)) - numbers.begin();
    EXPECT_EQ(sizes[size_t(a4)], (TPoint{2100, 2970}));
    EXPECT_STREQ(&names[size_t(a4) * 64], "A4 210 x 297 mm");
    EXPECT_EQ(std::count(numbers.begin(), numbers.end(), Word(48)), 0);

    EXPECT_EQ(DeviceCapabilities("Recorder", "", DC_BINS, nullptr, nullptr), 3);
    // Bin names take 24 characters each, so offset 24 is the second of the three.
    std::vector<char> bins(3 * 24);
    DeviceCapabilities("Recorder", "", DC_BINNAMES, bins.data(), nullptr);
    EXPECT_STREQ(&bins[24], "Upper Tray");
    EXPECT_EQ(DeviceCapabilities("Recorder", "", DC_DUPLEX, nullptr, nullptr), 1);
    EXPECT_EQ(DeviceCapabilities("Nobody", "", DC_PAPERS, nullptr, nullptr), -1);
}

TEST_F(DevicesPrinters, ATestDriverAnswersItsOwnListsEvenWhenTheyDisagree)
{
    // Three names and three sizes stand against two numbers, and one bin name against no bin
    // numbers; each query must report the length of its own list.
    plat::PrinterCapabilityLists lists;
    lists.paperNames = {"A4", "Letter", "User defined"};
    lists.paperNumbers = {9, 1};
    lists.paperSizes = {{2100, 2970}, {2159, 2794}, {0, 0}};
    lists.binNames = {"Tray"};
    lists.dpi = 254;   // one pixel per tenth of a millimetre
    lists.offsetX = 30;
    lists.offsetY = 50;
    plat::InstallRecordingPrinter("Odd", lists);

    EXPECT_EQ(DeviceCapabilities("Odd", "", DC_PAPERNAMES, nullptr, nullptr), 3);
    EXPECT_EQ(DeviceCapabilities("Odd", "", DC_PAPERS, nullptr, nullptr), 2);
    EXPECT_EQ(DeviceCapabilities("Odd", "", DC_PAPERSIZE, nullptr, nullptr), 3);
    EXPECT_EQ(DeviceCapabilities("Odd", "", DC_BINNAMES, nullptr, nullptr), 1);
    EXPECT_EQ(DeviceCapabilities("Odd", "", DC_BINS, nullptr, nullptr), 0);
    std::vector<char> names(3 * 64);
    DeviceCapabilities("Odd", "", DC_PAPERNAMES, names.data(), nullptr);
    EXPECT_STREQ(&names[128], "User defined");
    std::vector<Word> numbers(2);
    DeviceCapabilities("Odd", "", DC_PAPERS, numbers.data(), nullptr);
    EXPECT_EQ(numbers, (std::vector<Word>{9, 1}));

    Select("Odd");
    HDC ic = printer_->GetHandle();
    EXPECT_EQ(GetDeviceCaps(ic, LOGPIXELSX), 254);
    EXPECT_EQ(GetDeviceCaps(ic, PHYSICALOFFSETX), 30);
    EXPECT_EQ(GetDeviceCaps(ic, PHYSICALOFFSETY), 50);
    EXPECT_EQ(GetDeviceCaps(ic, PHYSICALWIDTH), 2100);
}

TEST_F(DevicesPrinters, NoneLeavesOnlyTheRecordingPrinters)
{
    // SetUp's Refresh ran with "pdf", so the list has to be read again once the variable has
    // changed.
    plat::test::EnvScope none("TALO_PRINTERS", "none");
    printer_->Refresh();
    TStrings* names = printer_->GetPrinters();
    ASSERT_EQ(names->GetCount(), 1);
    EXPECT_EQ(names->Get(0), "Recorder");
    EXPECT_TRUE(plat::EnumPrinterEntries()[0].isDefault);

    plat::RemoveRecordingPrinters();
    EXPECT_TRUE(plat::EnumPrinterEntries().empty());
}

TEST_F(DevicesPrinters, JobCallsOutOfOrderAreRefused)
{
    EXPECT_THROW(printer_->NewPage(), EPrinter);
    EXPECT_THROW(printer_->EndDoc(), EPrinter);
    EXPECT_THROW(printer_->Abort(), EPrinter);
    // With a job open it is the other way round: a second start and a change of printer are
    // refused.
    printer_->BeginDoc();
    EXPECT_THROW(printer_->BeginDoc(), EPrinter);
    EXPECT_THROW(printer_->SetPrinter("Recorder", "", "", nullptr), EPrinter);
    // Ends the job, so none is open when the printer is destroyed.
    printer_->Abort();
}

}  // namespace

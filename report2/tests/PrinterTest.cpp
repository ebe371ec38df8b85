// The printer layer: the paper tables, each printer's papers and bins brought into shape,
// the printer list with its pseudo entries, and the report printer's paper, settings and
// metrics on test printers.
#include "report2/printers/R2_Printer.h"

#include "platform/core/StringList.h"
#include "platform/core/Strings.h"
#include "platform/devices/Printers.h"
#include "platform/gfx/Gdi.h"
#include "platform/testmain/TempRegistry.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Checks the report printer layer from its tables up to the device. The first test reads the paper
// tables alone; the others install recording printers, build a TR2PrinterInfo, TR2PrinterList or
// TR2Printer on them, and compare the lists, the device mode and the device metrics that come out.
// Paper sizes are in tenths of a millimetre, device sizes in pixels. The printer list and the
// default report printer are shared by the whole process, so the fixture drops both before and
// after each test.
TEST(Report2Papers, TheBuiltInTableAndTheExtraPapers)
{
    const auto& table = R2PaperTable();
    // A paper number is not a row index: row 46 holds number 47, but row 47 already holds number
    // 50.
    ASSERT_EQ(table.size(), 67u);
    EXPECT_EQ(table.front().Typ, 1);
    EXPECT_EQ(table.front().Name, "Letter, 8 1/2 x 11\"");
    EXPECT_EQ(table[46].Typ, 47);
    EXPECT_EQ(table[47].Typ, 50);   // no 48 and 49
    EXPECT_EQ(table.back().Typ, 256);
    EXPECT_EQ(table.back().Name, "自定义");

    // No paper has a side of -1, so an output that StandardPaperSize leaves untouched cannot pass
    // for an answer.
    Integer width = -1, height = -1;
    StandardPaperSize(9, width, height);
    // Both sides are packed into one number, here 21002970, so one check covers width and height
    // and a failure shows both.
    EXPECT_EQ(width * 10000 + height, 2100 * 10000 + 2970);
    // A number without a table row sets both sides to 0 rather than leaving them: untouched they
    // would add up to -2.
    StandardPaperSize(48, width, height);
    EXPECT_EQ(width + height, 0);
    EXPECT_EQ(StandardPaperName(9), "A4 210 x 297 mm");
    // StandardPaperName has its own wording for 256, longer than the name in the table's last row.
    EXPECT_EQ(StandardPaperName(256), "自定义大小");
    EXPECT_EQ(StandardPaperName(999), "Unknown");
    // Tenths are cut off, not rounded: 2979 gives 297, where rounding would give 298.
    EXPECT_EQ(CustomPaperSizeName(2105, 2979), "210 x 297 mm");

    const auto& extras = R2ExtraPapers();
    ASSERT_EQ(extras.size(), 5u);
    EXPECT_EQ(extras.front().Typ, 800);
    EXPECT_EQ(extras.front().Name, "16开(18.4 x 26 厘米)");
    EXPECT_EQ(extras.back().Name, "窄行连续纸");
    EXPECT_EQ(extras.back().X * 10000 + extras.back().Y, 2159 * 10000 + 2794);
}

// The lists of a printer, each entry as "number name width x height".
std::vector<String> Papers(TR2PrinterInfo& info)
{
    // The count comes from the info object and the names from PaperNames, so the name list must
    // have at least PaperCount entries.
    std::vector<String> papers;
    for (Integer i = 0; i < info.PaperCount(); ++i)
        papers.push_back(IntToStr(info.PaperNumber(i)) + " " + (*info.PaperNames)[i] + " " +
                         IntToStr(info.PaperWidth(i)) + " x " + IntToStr(info.PaperHeight(i)));
    return papers;
}

std::vector<String> Bins(TR2PrinterInfo& info)
{
    // Bin numbers are kept as strings beside the names. The loop counts names only, so both lists
    // must have the same length.
    std::vector<String> bins;
    for (Integer i = 0; i < info.BinNames->Count(); ++i)
        bins.push_back((*info.BinNumbers)[i] + " " + (*info.BinNames)[i]);
    return bins;
}

// What every printer's lists end with: the extra papers, then the custom paper.
std::vector<String> WithExtrasAndCustom(std::vector<String> papers, const String& custom = "256 自定义大小 0 x 0")
{
    // The order matters, since the tests compare whole lists: 800 to 804 first, then the custom
    // paper, whose number a driver may change, as the case with 118 shows.
    for (const char* extra : {"800 16开(18.4 x 26 厘米) 1840 x 2600", "801 32开(13 x 18.4 厘米) 1300 x 1840",
                              "802 大32开(14 x 20.3 厘米) 1400 x 2030", "803 宽行连续纸 3778 x 2794",
                              "804 窄行连续纸 2159 x 2794"})
        papers.push_back(extra);
    papers.push_back(custom);
    return papers;
}

// A driver that lists papers and no bins.
plat::PrinterCapabilityLists PapersOnly(std::vector<String> names, std::vector<Integer> numbers,
                                        std::vector<TPoint> sizes)
{
    // The bin lists stay empty, and LoadPapers then supplies the single default bin 65535 that the
    // cases expect.
    plat::PrinterCapabilityLists lists;
    lists.paperNames = std::move(names);
    lists.paperNumbers = std::move(numbers);
    lists.paperSizes = std::move(sizes);
    return lists;
}

// Only the test's own printers are listed, and none is the default unless a test says so.
class Report2Printers : public ::testing::Test {
protected:
    // The reset before the test drops a list or default printer that earlier code in the same
    // process may have built from other printers.
    void SetUp() override { Reset(); }
    void TearDown() override
    {
        // The recording printers go first, so that a list built after the reset no longer finds
        // them.
        plat::RemoveRecordingPrinters();
        Reset();
    }
    static void Reset()
    {
        // The default printer's info is an entry of the printer list, as the last test shows, so
        // the printer is freed before the list it points into.
        FreeDefaultReportPrinter();
        FreePrinterList();
    }
    // Searches the whole list, pseudo entries included, so the first installed printer has index
    // 2. A name that is not listed gives -1.
    static Integer IndexOf(const String& name)
    {
        for (Integer i = 0; i < GetPrinterList()->Count(); ++i)
            if (GetPrinterList()->GetPrinterName(i) == name)
                return i;
        return -1;
    }

    // Fixture members are constructed before SetUp runs, so both variables are in place by the
    // time the list is first built for the test.
    plat::test::EnvScope printers_{"TALO_PRINTERS", std::string("none")};
    plat::test::EnvScope default_{"TALO_DEFAULT_PRINTER", std::nullopt};
};

TEST_F(Report2Printers, DriverListsAreBroughtIntoShape)
{
    // Twelve names stand against ten numbers and ten sizes, so "Paper 11" and "Paper 12" have to
    // disappear.
    std::vector<String> twelveNames;
    std::vector<Integer> tenNumbers;
    std::vector<TPoint> tenSizes;
    for (Integer i = 1; i <= 12; ++i)
        twelveNames.push_back("Paper " + IntToStr(i));
    for (Integer i = 1; i <= 10; ++i) {
        tenNumbers.push_back(100 + i);
        tenSizes.push_back({1000 + i, 2000});
    }
    std::vector<String> tenPapers;
    // For i = 1 this gives "101 Paper 1 1001 x 2000".
    for (Integer i = 1; i <= 10; ++i)
        tenPapers.push_back(IntToStr(100 + i) + " Paper " + IntToStr(i) + " " + IntToStr(1000 + i) + " x 2000");

    struct Case {
        const char* what;
        plat::PrinterCapabilityLists driver;
        std::vector<String> papers;
        std::vector<String> bins;
        Integer customNumber;
    };
    // Papers and bins follow separate rules. Legal given as 0 x 3600 becomes 2159 x 3600: only the
    // missing side is filled from the table. Paper 300 given as 0 x 0 has no table row and goes.
    // With one name for three numbers, even that name is dropped and 300 is named after its size,
    // "100 x 150 mm". A bin list that already starts with the default name stays as it is;
    // otherwise 65535 is put in front.
    const Case cases[] = {
        {"more names than numbers: the first names stay",
         PapersOnly(twelveNames, tenNumbers, tenSizes),
         WithExtrasAndCustom(tenPapers),
         {"65535 缺省"},
         256},
        {"a paper named USER without 256 is the custom paper, moved last",
         {.paperNames = {"A4", "User Defined Size", "Letter"},
          .paperNumbers = {9, 118, 1},
          .paperSizes = {{2100, 2970}, {0, 0}, {2159, 2794}},
          .binNames = {"缺省", "Tray"},
          .binNumbers = {7, 1}},
         WithExtrasAndCustom({"9 A4 2100 x 2970", "1 Letter 2159 x 2794"}, "118 自定义大小 0 x 0"),
         {"7 缺省", "1 Tray"},
         118},
        {"a 0 x 0 paper goes; bins are cut to the shorter list",
         {.paperNames = {"A4", "Odd", "Letter"},
          .paperNumbers = {9, 300, 1},
          .paperSizes = {{2100, 2970}, {0, 0}, {2159, 2794}},
          .binNames = {"Upper", "Lower", "Manual"},
          .binNumbers = {1, 2}},
         WithExtrasAndCustom({"9 A4 2100 x 2970", "1 Letter 2159 x 2794"}),
         {"65535 缺省", "1 Upper", "2 Lower"},
         256},
        {"a standard paper listed as 0 x 0 takes the table's size, each side for itself; others go",
         {.paperNames = {"A5", "Legal", "Odd", "Letter"},
          .paperNumbers = {11, 5, 300, 1},
          .paperSizes = {{0, 0}, {0, 3600}, {0, 0}, {2159, 0}},
          .binNames = {},
          .binNumbers = {}},
         WithExtrasAndCustom({"11 A5 1480 x 2100", "5 Legal 2159 x 3600", "1 Letter 2159 x 2794"}),
         {"65535 缺省"},
         256},
        {"fewer names than numbers: names from the numbers; fewer sizes: sizes from the table",
         PapersOnly({"only one"}, {9, 300, 1}, {{2100, 2970}, {1000, 1500}}),
         WithExtrasAndCustom({"9 A4 210 x 297 mm 2100 x 2970", "300 100 x 150 mm 1000 x 1500",
                              "1 Letter, 8 1/2 x 11\" 2159 x 2794"}),
         {"65535 缺省"},
         256},
        {"a driver that answers nothing", {}, WithExtrasAndCustom({}), {"65535 缺省"}, 256},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case installs its lists under the same name, so the printer of the case before must
        // be gone first.
        plat::RemoveRecordingPrinters();
        plat::InstallRecordingPrinter("Driver", c.driver);
        TR2PrinterInfo info("Recording", "REC:", "Driver");
        info.LoadPapers(false);
        EXPECT_EQ(Papers(info), c.papers);
        EXPECT_EQ(Bins(info), c.bins);
        EXPECT_EQ(info.CustomPaperNumber(), c.customNumber);
        // The last six entries are the five extra papers and the custom one. For a driver that
        // answers nothing the count is 6 and the first extra index is 0.
        EXPECT_EQ(info.FirstExtraPaperIndex, info.PaperCount() - 6);
        // A number that is not listed falls back to the last entry, the custom paper.
        EXPECT_EQ(info.PaperIndex(999), info.PaperCount() - 1);
    }
}

TEST_F(Report2Printers, TheListHoldsTheTwoPseudoEntriesFirst)
{
    {
        TR2PrinterList list;
        ASSERT_EQ(list.Count(), 2);
        EXPECT_EQ(list.GetPrinterName(0), "默认打印机");
        EXPECT_EQ(list.GetPrinterName(1), "虚拟打印机");
        EXPECT_EQ(list.DefaultIndex, 1);
        // Without printers the default entry is the virtual printer, on the built-in papers.
        TR2PrinterInfo* info = list.GetPrinterInfo(0);
        // Entry 0 has no info of its own here; it gives the very object of entry 1.
        ASSERT_EQ(info, list.GetPrinterInfo(1));
        // The table's 67 rows include 256, which moves to the end. That leaves 66 standard papers
        // at 0 to 65, the extras at 66 to 70 and the custom paper at 71.
        ASSERT_EQ(info->PaperCount(), 67 + 5);
        EXPECT_EQ(info->PaperNumber(0), 1);
        EXPECT_EQ(info->PaperNumber(66), 800);
        EXPECT_EQ(info->CustomPaperNumber(), 256);
        EXPECT_EQ((*info->PaperNames)[71], "自定义大小");
        EXPECT_EQ(list.GetPrinterInfo(2), nullptr);
    }
    plat::InstallRecordingPrinter("Till A");
    plat::InstallRecordingPrinter("Till B", true);
    // A second list is built because the first was filled before these printers existed.
    TR2PrinterList list;
    ASSERT_EQ(list.Count(), 4);
    EXPECT_EQ(list.GetPrinterName(2), "Till A");
    // Till A takes index 2 and Till B, installed as the default, index 3; entry 0 now resolves to
    // Till B.
    EXPECT_EQ(list.DefaultIndex, 3);
    EXPECT_EQ(list.GetPrinterInfo(0)->Device, "Till B");
    EXPECT_EQ(list.GetPrinterInfo(3)->Port, "REC:");
}

// A change of printer looks for the current size among the new printer's papers and allows a
// difference of 1 on each side. The paper found then supplies the size for the next change, so
// small differences add up: 2100 matches 2101, 2101 matches 2102, but 2102 no longer matches 2100.
TEST_F(Report2Printers, ChangingPrinterKeepsThePaperOfTheSameSize)
{
    plat::InstallRecordingPrinter("Standard");
    plat::InstallRecordingPrinter("Near", PapersOnly({"Letter", "Almost A4"}, {1, 70}, {{2159, 2794}, {2101, 2969}}));
    plat::InstallRecordingPrinter("Far", PapersOnly({"Letter", "Wide A4"}, {1, 71}, {{2159, 2794}, {2102, 2970}}));
    TR2Printer printer;
    printer.SetPrinterIndex(IndexOf("Standard"));
    EXPECT_EQ(printer.PaperSize, 9);
    printer.SetPrinterIndex(IndexOf("Near"));
    EXPECT_EQ(printer.PaperSize, 70);
    EXPECT_EQ(printer.GetPrinterInfo()->Device, "Near");
    printer.SetPrinterIndex(IndexOf("Far"));   // 2102 is 1 off 2101, 2970 is 1 off 2969
    EXPECT_EQ(printer.PaperSize, 71);
    printer.SetPrinterIndex(IndexOf("Standard"));   // 2102 x 2970: nothing within 1
    EXPECT_EQ(printer.PaperSize, 256);
}

TEST_F(Report2Printers, SettingsAreAppliedUnlessTheyMatchWithinThreeTenths)
{
    plat::InstallRecordingPrinter("Till", true);
    TR2Printer printer;
    printer.SetPrinterIndex(0);
    printer.SetPrinterInfo(9, 2100, 2970, 0, -1, true);
    // Shows that applying settings writes CustomPaperWidth, which the loop below relies on to tell
    // whether a call took effect.
    ASSERT_EQ(printer.CustomPaperWidth, 2100);

    struct Case {
        Integer paper, width, height;
        Byte orientation;
        Integer bin;
        bool force, applied;
    };
    const Case cases[] = {
        {9, 2103, 2967, 0, -1, false, false},   // within 3 in both directions
        {9, 2100, 2970, 0, 1, false, true},      // another bin
        {9, 2100, 2970, 0, -1, false, false},    // -1 asks for no particular bin
        {9, 2104, 2970, 0, -1, false, true},     // 4 off
        {9, 2101, 2970, 0, -1, true, true},      // forced
        {11, 2100, 2970, 0, -1, false, true},    // another paper
        {9, 2970, 2100, 1, -1, false, true},     // landscape
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.paper << " " << c.width << " x " << c.height << " bin " << c.bin);
        // Forced, so that each case starts from A4 in bin 7 whatever the case before left behind.
        printer.SetPrinterInfo(9, 2100, 2970, 0, 7, true);
        // The marker stays -1 when the call is skipped. A width of 2103 leaves it alone, 2104
        // replaces it.
        printer.CustomPaperWidth = -1;
        printer.SetPrinterInfo(c.paper, c.width, c.height, c.orientation, c.bin, c.force);
        EXPECT_EQ(printer.CustomPaperWidth, c.applied ? c.width : -1);
    }

    // The applied settings reach the printer: paper 11 (A5) in landscape, bin 1.
    printer.SetPrinterInfo(11, 2100, 1480, 1, 1, false);
    const TDeviceMode* mode = printer.GetDevMode();
    ASSERT_NE(mode, nullptr);
    EXPECT_EQ(mode->dmPaperSize, 11);
    EXPECT_EQ(mode->dmOrientation, DMORIENT_LANDSCAPE);
    EXPECT_EQ(mode->dmDefaultSource, 1);
    // A standard paper is requested by number alone, so the width and length flags must be clear.
    EXPECT_EQ(mode->dmFields & (DM_PAPERWIDTH | DM_PAPERLENGTH), 0u);
    // The paper's sides are reported as turned: A5 is 1480 x 2100 upright and 2100 x 1480 in
    // landscape.
    EXPECT_EQ(printer.PaperWidth(), 2100);
    EXPECT_EQ(printer.PaperHeight(), 1480);
    EXPECT_EQ(GetDeviceCaps(printer.GetDC(), PHYSICALWIDTH), 4961);   // 210 mm at 600 dpi
}

// A copy of the printer's settings is the caller's: changing it changes nothing until it
// is handed back; the virtual printer has no settings to copy.
TEST_F(Report2Printers, ACopyOfTheSettingsChangesNothingUntilHandedBack)
{
    plat::InstallRecordingPrinter("Till", true);
    TR2Printer printer;
    printer.SetPrinterIndex(IndexOf("Till"));
    printer.SetPrinterInfo(9, 2100, 2970, 0, -1, true);
    std::unique_ptr<TDeviceMode> copy = printer.GetDevModeCopy();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->dmPaperSize, 9);
    EXPECT_NE(copy.get(), printer.GetDevMode());
    copy->dmPaperSize = 11;
    copy->dmOrientation = DMORIENT_LANDSCAPE;
    // Neither the printer's own mode nor its device context has followed the edit of the copy.
    EXPECT_EQ(printer.GetDevMode()->dmPaperSize, 9);
    EXPECT_EQ(GetDeviceCaps(printer.GetDC(), PHYSICALHEIGHT), 7016);   // 297 mm at 600 dpi
    // Handing the copy back changes the mode and the device context together; 148 mm at 600 dpi is
    // 3496 pixels.
    printer.SetDevMode(*copy);
    EXPECT_EQ(printer.GetDevMode()->dmPaperSize, 11);
    EXPECT_EQ(GetDeviceCaps(printer.GetDC(), PHYSICALHEIGHT), 3496);   // A5 landscape: 148 mm high

    TR2Printer virtualPrinter;
    virtualPrinter.SetPrinterIndex(1);
    // Callers must expect nullptr, since the virtual printer has no device mode.
    EXPECT_EQ(virtualPrinter.GetDevModeCopy(), nullptr);
}

TEST_F(Report2Printers, CustomAndExtraPapersAreRequestedBySize)
{
    plat::InstallRecordingPrinter("Till", true);
    TR2Printer printer;
    printer.SetPrinterIndex(0);
    // A custom 150 x 100 mm page in landscape: the lists and the request stay portrait.
    printer.SetPrinterInfo(256, 1500, 1000, 1, -1, false);
    TR2PrinterInfo* info = printer.GetPrinterInfo();
    // The last entry is the custom paper, and it takes the requested size with the sides swapped
    // back: 1500 x 1000 in landscape is stored as 1000 x 1500.
    EXPECT_EQ(info->PaperWidth(info->PaperCount() - 1), 1000);
    EXPECT_EQ(info->PaperHeight(info->PaperCount() - 1), 1500);
    const TDeviceMode* mode = printer.GetDevMode();
    ASSERT_NE(mode, nullptr);
    EXPECT_EQ(mode->dmPaperSize, DMPAPER_USER);
    EXPECT_EQ(mode->dmPaperWidth, 1000);
    EXPECT_EQ(mode->dmPaperLength, 1500);
    // Unlike a standard paper, a custom one needs its size flags set, because DMPAPER_USER says
    // nothing about the size.
    EXPECT_NE(mode->dmFields & DM_PAPERWIDTH, 0u);
    EXPECT_EQ(printer.PaperWidth(), 1500);
    EXPECT_EQ(printer.PaperHeight(), 1000);
    EXPECT_EQ(GetDeviceCaps(printer.GetDC(), PHYSICALWIDTH), 3543);   // 150 mm at 600 dpi

    // An extra paper is requested with its listed size, oriented as asked.
    printer.SetPrinterInfo(801, 1300, 1840, 0, -1, false);
    mode = printer.GetDevMode();
    // Number 801 belongs to the report engine, so the driver is sent DMPAPER_USER and the listed
    // size instead.
    EXPECT_EQ(mode->dmPaperSize, DMPAPER_USER);
    EXPECT_EQ(mode->dmPaperWidth * 10000 + mode->dmPaperLength, 1300 * 10000 + 1840);
    EXPECT_EQ(printer.PaperWidth(), 1300);
}

TEST_F(Report2Printers, PageMetricsOfTheVirtualPrinterAndOfAPrinter)
{
    plat::InstallRecordingPrinter("Till");
    TR2Printer printer;
    printer.SetPrinterIndex(1);
    TR2PrinterPageInfo page;
    printer.FillPageInfo(page);
    // The page size is counted at 96 pixels an inch: 210 mm gives 793.7, rounded to 794, and 297
    // mm gives 1123.
    EXPECT_EQ(page.PageWidth, 794);
    EXPECT_EQ(page.PageHeight, 1123);
    EXPECT_EQ(page.PrinterWidth, 0);   // left alone: there is no device
    printer.SetPrinterInfo(9, 2970, 2100, 1, -1, false);
    printer.FillPageInfo(page);
    EXPECT_EQ(page.PageWidth, 1123);
    EXPECT_EQ(page.PageHeight, 794);

    printer.SetPrinterIndex(IndexOf("Till"));
    printer.SetPrinterInfo(9, 2100, 2970, 0, -1, false);
    // Cleared so that the figures of the virtual printer cannot satisfy the checks that follow.
    page = {};
    printer.FillPageInfo(page);
    EXPECT_EQ(page.PageWidth, 794);
    EXPECT_EQ(page.PageHeight, 1123);
    EXPECT_EQ(page.PrinterWidth, 4961);    // 210 mm at 600 dpi
    EXPECT_EQ(page.PrinterHeight, 7016);
    EXPECT_EQ(page.OffsetX, 94);           // the 4 mm margin
    EXPECT_EQ(page.OffsetY, 94);
    // The factor is device pixels per page pixel, about 6.25 here.
    EXPECT_DOUBLE_EQ(printer.FactorX, 4961.0 / 794);
    TRect margins;
    printer.GetPrintableMargins(margins);
    // The right and bottom margins are what remains of the sheet after the offset and the
    // printable area.
    EXPECT_EQ(margins, (TRect{94, 94, 4961 - 94 - printer.HorzRes, 7016 - 94 - printer.VertRes}));
    EXPECT_GT(printer.HorzRes, 4961 - 2 * 95);
}

TEST_F(Report2Printers, TheDefaultReportPrinterReadsThePdfPrinter)
{
    // This scope hides the fixture's "none" until the test body ends. The list is built inside it
    // on first use, as SetUp has dropped any earlier one.
    plat::test::EnvScope pdf("TALO_PRINTERS", std::string("pdf"));
    TR2Printer* printer = GetDefaultReportPrinter();
    // Both calls must give one shared object, not a new printer each time.
    ASSERT_EQ(printer, GetDefaultReportPrinter());
    EXPECT_EQ(printer->GetPrinterInfo()->Device, "PDF");
    EXPECT_EQ(printer->DefaultPaper, 9);
    EXPECT_EQ(printer->DefaultPaperWidth, 2100);
    EXPECT_EQ(printer->DefaultPaperHeight, 2970);
    // The metrics come from the printer's information context: A4 at 600 dpi, no margins.
    EXPECT_EQ(printer->DpiX, 600);
    EXPECT_EQ(printer->DpiY, 600);
    EXPECT_EQ(printer->PhysicalWidth, 4961);
    EXPECT_EQ(printer->PhysicalHeight, 7016);
    EXPECT_EQ(printer->OffsetLeft + printer->OffsetTop + printer->OffsetRight + printer->OffsetBottom, 0);
    EXPECT_TRUE(printer->IsColorDevice);
}

TEST_F(Report2Printers, WithoutPrintersTheDefaultPrinterIsTheVirtualOne)
{
    TR2Printer* printer = GetDefaultReportPrinter();
    EXPECT_EQ(printer->GetPrinterInfo(), GetPrinterList()->GetPrinterInfo(1));
    // The virtual printer has neither a device mode nor a device context, so code that uses either
    // must check for nullptr.
    EXPECT_EQ(printer->GetDevMode(), nullptr);
    EXPECT_EQ(printer->GetDC(), nullptr);
    EXPECT_EQ(printer->DefaultPaper, 9);
    EXPECT_EQ(printer->DefaultPaperWidth, 2100);
    // A custom paper on the virtual printer is kept in its lists.
    printer->SetPrinterInfo(256, 1000, 500, 0, -1, false);
    EXPECT_EQ(printer->PaperSize, 256);
    // Orientation 0 does not swap the sides, even though this paper is wider than it is high.
    EXPECT_EQ(printer->PaperWidth(), 1000);
    EXPECT_EQ(printer->PaperHeight(), 500);
}

}  // namespace

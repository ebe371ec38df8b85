// The report stream: a hand-written report loads and saves byte for byte, older versions
// and damaged records, and the report runs that prepare it.
#include "ReportFixture.h"
#include "ReportTesting.h"

#include "platform/testmain/TestPaths.h"
#include "platform/core/Stream.h"
#include "platform/gfx/Bitmap.h"
#include "platform/rtti/Filer.h"
#include "platform/core/StringList.h"
#include "platform/core/Strings.h"
#include "platform/core/IniFiles.h"
#include "platform/core/Registry.h"
#include "platform/testmain/HostileValues.h"
#include "platform/testmain/TempDir.h"
#include "platform/testmain/TempRegistry.h"
#include "platform/ui/testing/TestRobot.h"
#include "report2/R2_utils.h"
#include "report2/engine/R2_Dictionary.h"
#include "report2/engine/R2_Parser.h"
#include "report2/objects/R2_Bands.h"
#include "report2/objects/R2_Common.h"
#include "report2/objects/R2_Dialog.h"
#include "report2/objects/R2_Factory.h"
#include "report2/objects/R2_Picture.h"
#include "report2/objects/R2_EndPages.h"
#include "report2/objects/R2_Memo.h"
#include "report2/objects/R2_Pages.h"
#include "report2/objects/R2_Report.h"
#include "report2/objects/R2_SaveReportOptions.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

using r2test::FixtureOptions;
using r2test::FixtureReport;

namespace {

using r2test::Load;
using r2test::Saved;

TEST(Report2File, TheHandWrittenReportLoadsAndSavesByteForByte)
{
    const std::string fixture = FixtureReport();
    ASSERT_EQ(fixture.size(), 608u);
    EXPECT_EQ(fixture.substr(0, 43), std::string("\x1e\x00RerezeZorizez Report File 3.0\x1a\x35\x00\x00\x00\x56\x00\x00\x00"
                                                 "\x01\x00\x54",
                                                 43));
    TR2Report report(nullptr);
    Load(report, fixture);
    EXPECT_FALSE(report.ErrorFlag);
    ASSERT_EQ(report.GetPages()->Count(), 1);
    auto* page = dynamic_cast<TR2ReportPage*>(report.GetPages()->GetPages(0));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->PaperSize, 9);
    EXPECT_EQ(page->PaperWidth, 2100);
    EXPECT_EQ(page->PaperHeight, 2970);
    EXPECT_EQ(page->Bin, 65535);
    ASSERT_EQ(page->ObjectCount(), 2);
    EXPECT_EQ(page->GetObjects()[0]->GetName(), "MasterData1");
    EXPECT_EQ(page->GetObjects()[1]->GetName(), "Memo1");
    EXPECT_EQ(report.GetPrinterName(), "Virtual Printer");
    EXPECT_EQ(Saved(report), fixture);
    EXPECT_TRUE(report.GetLoadWarnings().empty());
}

TEST(Report2File, OlderVersionsReadToTheSameReport)
{
    const std::string current = FixtureReport();
    for (uint16_t version : {51, 50}) {
        FixtureOptions options;
        options.Version = version;
        TR2Report report(nullptr);
        report.ReportFlags = 1;
        Load(report, FixtureReport(options));
        EXPECT_EQ(report.ReportFlags, 0) << version;
        EXPECT_EQ(report.GetPages()->GetPages(0)->ObjectCount(), 2) << version;
        EXPECT_EQ(Saved(report), current) << "written as the current version, " << version;
    }
}

TEST(Report2File, RecordsThatCannotBeReadAreSkippedAndReported)
{
    FixtureOptions unknownType;   // a type byte that makes no object: skipped silently
    unknownType.ExtraRecord = true;
    FixtureOptions unregistered;  // an add-in class that is not registered: skipped, reported
    unregistered.ExtraRecord = true;
    unregistered.ExtraTag = 100;
    unregistered.ExtraClass = "TR2GoneView";
    for (const FixtureOptions& options : {unknownType, unregistered}) {
        TR2Report report(nullptr);
        Load(report, FixtureReport(options));
        EXPECT_FALSE(report.ErrorFlag);
        EXPECT_EQ(report.GetPages()->GetPages(0)->ObjectCount(), 2);
        EXPECT_NE(report.GetDictionary(), nullptr);
        EXPECT_EQ(Saved(report), FixtureReport()) << "the rest loads";
        EXPECT_EQ(report.GetLoadWarnings().size(), options.ExtraTag == 100 ? 1u : 0u);
    }
    TR2Report report(nullptr);
    Load(report, FixtureReport(unregistered));
    ASSERT_EQ(report.GetLoadWarnings().size(), 1u);
    const String at = "TR2GoneView at position " + IntToStr(Integer(FixtureReport().size()) - 46) + ": ";
    EXPECT_EQ(report.GetLoadWarnings()[0].rfind(at, 0), 0u)
        << report.GetLoadWarnings()[0];
}

TEST(Report2File, ObjectEndsOutsideTheRecordRejectTheFile)
{
    const struct {
        const char* what;
        int32_t shift;
    } cases[] = {
        {"an end before the record's start", -40},
        {"an end past the stream", 100},
    };
    for (const auto& c : cases) {
        FixtureOptions options;
        options.ExtraRecord = true;
        options.ExtraEndShift = c.shift;
        TR2Report report(nullptr);
        EXPECT_THROW(Load(report, FixtureReport(options)), EReadError) << c.what;
    }
}

// An object record whose end position is 0 has none: the record ends where its object's
// own part does, and the rest of the report loads. One whose class makes no object has
// nothing to skip it by, and the file is refused.
TEST(Report2File, AnObjectRecordWithoutAnEndEndsWithItsObject)
{
    const auto withoutEnd = [](std::string bytes, const std::string& className) {
        const size_t at = bytes.find(char(className.size()) + std::string(1, '\0') + className);
        EXPECT_NE(at, std::string::npos) << className;
        bytes.replace(at + 2 + className.size(), 4, std::string(4, '\0'));
        return bytes;
    };
    TR2Report report(nullptr);
    Load(report, withoutEnd(FixtureReport(), "TR2MemoView"));
    EXPECT_EQ(report.GetPages()->GetPages(0)->ObjectCount(), 2);
    EXPECT_EQ(report.GetLoadWarnings(), std::vector<String>{});
    EXPECT_EQ(Saved(report), FixtureReport()) << "the writer puts the end back";

    FixtureOptions unknownType;
    unknownType.ExtraRecord = true;
    TR2Report refused(nullptr);
    try {
        Load(refused, withoutEnd(FixtureReport(unknownType), "TR2Unknown"));
        ADD_FAILURE() << "loaded";
    } catch (const EReadError& e) {
        EXPECT_TRUE(e.Message().ends_with("holds a TR2Unknown, which is unknown here, and no end to skip it by"))
            << e.Message();
    }
}

// Whatever does not start with the report's signature (another kind of file, a text, a cut
// signature) is the wrong-signature case: the error flag and text, the error box and one
// empty page, whatever its first bytes say of a length.
TEST(Report2File, AnythingWithoutTheSignatureIsNoReport)
{
    const std::string fixture = FixtureReport();
    std::string lowered = fixture;
    lowered[2] = 'r';
    const struct {
        const char* what;
        std::string bytes;
    } files[] = {
        {"a report of the other engine", "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\r\n<Report/>"},
        {"a settings file", "[Shop]\r\nName=Talo\r\nTill=1\r\n"},
        {"a short text", "hello world!"},
        {"the signature cut", fixture.substr(0, 20)},
        {"the signature one byte short", fixture.substr(0, 31)},
        {"zeros", std::string(40, '\0')},
        {"a lower-case signature", lowered},
    };
    for (const auto& f : files) {
        SCOPED_TRACE(f.what);
        plat::test::PlatformScope platform;
        plat::test::AnswerNextDialog(mrOk);
        TR2Report report(nullptr);
        Load(report, f.bytes);
        EXPECT_TRUE(report.ErrorFlag);
        EXPECT_EQ(report.ErrorText, "Not RerezeZorizez Report File!");
        ASSERT_EQ(plat::test::MessageBoxes().size(), 1u);
        EXPECT_EQ(plat::test::MessageBoxes()[0].text, "不是RerezeZorizez报表文件！");
        EXPECT_EQ(plat::test::MessageBoxes()[0].caption, "错误");
        ASSERT_EQ(report.GetPages()->Count(), 1);
        EXPECT_EQ(report.GetPages()->GetPages(0)->ObjectCount(), 0);
    }
}

// A report that cannot be stored leaves its file as it was.
TEST(Report2File, AFailedSaveLeavesTheFileWhole)
{
    plat::test::TempDir dir("report2-save");
    const String file = dir.File("Sale.rrf");
    TR2Report report(nullptr);
    Load(report, FixtureReport());
    report.SaveToFile(file);
    report.HeaderTexts[0] = String(70000, 'x');
    EXPECT_THROW(report.SaveToFile(file), EWriteError);
    TR2Report again(nullptr);
    again.LoadFromFile(file);
    EXPECT_EQ(Saved(again), FixtureReport());
}

TEST(Report2File, WrongSignatureShortAndTruncatedStreams)
{
    plat::test::PlatformScope platform;
    FixtureOptions wrong;
    wrong.Signature = "RerezeZorizez Report File 2.0\x1a";
    TR2Report report(nullptr);
    plat::test::AnswerNextDialog(mrOk);
    Load(report, FixtureReport(wrong));
    EXPECT_TRUE(report.ErrorFlag);
    EXPECT_EQ(report.ErrorText, "Not RerezeZorizez Report File!");
    EXPECT_EQ(report.GetPages()->Count(), 1);
    EXPECT_EQ(report.GetPages()->GetPages(0)->ObjectCount(), 0);
    ASSERT_EQ(plat::test::MessageBoxes().size(), 1u);
    EXPECT_EQ(plat::test::MessageBoxes()[0].caption, "错误");
    EXPECT_EQ(plat::test::MessageBoxes()[0].text, "不是RerezeZorizez报表文件！");

    // Cut at every byte: fewer than 10 bytes leave an empty report; longer cuts load or
    // fail cleanly (a cut signature with the message), never reading past the end (the
    // sanitizers watch).
    const std::string fixture = FixtureReport();
    for (size_t length = 0; length < fixture.size(); ++length) {
        TR2Report cut(nullptr);
        plat::test::ClearAnswers();
        plat::test::AnswerNextDialog(mrOk);
        try {
            Load(cut, fixture.substr(0, length));
        } catch (const Exception&) {
            continue;
        }
        if (length < 10) {
            EXPECT_EQ(cut.GetPages()->Count(), 0) << length;
            EXPECT_FALSE(cut.ErrorFlag) << length;
        }
    }
}

TEST(Report2File, APrinterThisMachineLacksIsSavedByItsName)
{
    TR2Report report(nullptr);
    Load(report, FixtureReport());
    report.SetPrinterName("Office Laser 9");
    const std::string bytes = Saved(report);
    EXPECT_NE(bytes.find("\x0e\x00Office Laser 9", 0, 16), std::string::npos);
    report.SetPrinterName("Virtual Printer");
}

TEST(Report2File, SettingsAndFilesRoundTrip)
{
    TR2Report report(nullptr);
    Load(report, FixtureReport());
    report.DoublePass = true;
    report.ColorPrint = false;
    report.PageOrder = 1;
    report.PreprintedForm = true;
    report.PrintOffsetLeft = 30;
    report.GetScriptLines()->SetText("begin\r\nend.");
    plat::test::TempDir dir("r2file");
    const String name = dir.Path() + "/sample.rrf";
    report.SaveToFile(name);

    TR2Report copy(nullptr);
    copy.LoadFromFile(name);
    EXPECT_EQ(copy.FileName, name);
    EXPECT_TRUE(copy.DoublePass);
    EXPECT_FALSE(copy.ColorPrint);
    EXPECT_EQ(copy.PageOrder, 1);
    EXPECT_TRUE(copy.PreprintedForm);
    EXPECT_EQ(copy.PrintOffsetLeft, 0) << "offsets come from the print settings";
    EXPECT_EQ(copy.GetScriptLines()->Count(), 2);
    copy.PrintOffsetLeft = 30;
    EXPECT_EQ(Saved(copy), Saved(report));
}

// ---- preparation --------------------------------------------------------------------------------

struct PreparedMemo {
    String Name;
    Integer Left, Top, Width, Height;
    String Text;
};

// The memo records of a prepared page, read back through its page instance.
std::vector<PreparedMemo> PreparedMemos(TR2Report& Report, Integer Index)
{
    std::vector<PreparedMemo> memos;
    TR2EndPage* page = Report.GetEndPages()->GetPages(Index);
    if (!page)
        return memos;
    page->RestorePage(&Report);
    for (TR2View* view : page->GetPage()->GetObjects())
        memos.push_back({view->GetName(), view->Left, view->Top, view->Width, view->Height,
                         Trim(view->GetMemo()->GetText())});
    page->ReleasePage();
    return memos;
}

TEST(Report2Prepare, TheHandWrittenReportPreparesToThreeRows)
{
    plat::test::PlatformScope platform;
    TR2Report report(nullptr);
    report.ShowProgress = false;
    Load(report, FixtureReport());
    const std::string design = Saved(report);
    ASSERT_TRUE(report.PrepareReport()) << report.ErrorText;
    EXPECT_EQ(report.TotalPages, 1);
    ASSERT_EQ(report.GetEndPages()->Count(), 1);
    TR2EndPage* page = report.GetEndPages()->GetPages(0);
    EXPECT_EQ(page->PaperWidth, 2100);
    EXPECT_EQ(page->PaperHeight, 2970);
    EXPECT_EQ(page->PaperSize, 9);
    EXPECT_EQ(page->Orientation, 0);
    EXPECT_EQ(page->Bin, 65535);
    EXPECT_EQ(page->LeftMargin, 15000);
    EXPECT_EQ(page->BottomMargin, 15000);
    EXPECT_EQ(page->DesignPageNo, 1);
    EXPECT_EQ(page->BackPictureIndex, 0);

    const std::vector<PreparedMemo> memos = PreparedMemos(report, 0);
    ASSERT_EQ(memos.size(), 3u);
    for (size_t i = 0; i < memos.size(); ++i) {
        EXPECT_EQ(memos[i].Name, "Memo1");
        EXPECT_EQ(memos[i].Left, 0);
        EXPECT_EQ(memos[i].Top, Integer(i) * 7938);
        EXPECT_EQ(memos[i].Width, 50000);
        EXPECT_EQ(memos[i].Height, 7938);
        EXPECT_EQ(memos[i].Text, IntToStr(Integer(i) + 1));
    }
    EXPECT_EQ(Saved(report), design) << "the design is restored";
    EXPECT_TRUE(plat::test::MessageBoxes().empty());
}

TEST(Report2Prepare, ScriptsOfOneOrTwoLinesRunAndTheDesignComesBack)
{
    plat::test::PlatformScope platform;
    const std::vector<std::vector<std::string>> scripts = {
        {"begin", "  Memo1.Memo.Text := 'x';", "end."},
        {"begin Memo1.Memo.Text := 'x'; end."},
    };
    for (const auto& script : scripts) {
        FixtureOptions options;
        options.Script = script;
        TR2Report report(nullptr);
        report.ShowProgress = false;
        Load(report, FixtureReport(options));
        const std::string design = Saved(report);
        ASSERT_TRUE(report.PrepareReport()) << report.ErrorText;
        const std::vector<PreparedMemo> memos = PreparedMemos(report, 0);
        ASSERT_EQ(memos.size(), 3u) << script.size();
        for (const PreparedMemo& memo : memos)
            EXPECT_EQ(memo.Text, "x");
        EXPECT_EQ(Saved(report), design);
        EXPECT_EQ(report.FindObject("Memo1")->GetMemo()->GetText(), "[_RM_Line]\r\n");
    }
}

std::string FileBytes(const char* Name)
{
    std::ifstream file(std::string(TALO_TEST_DATA) + "/" + Name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Loads a damaged file into the report; with a refusal expected, checks that loading
// fails with that stream error instead and says so (true: nothing more to check).
bool LoadOrExpectRefusal(TR2Report& report, const std::string& bytes, const char* refusal)
{
    if (!refusal) {
        Load(report, bytes);
        return false;
    }
    try {
        Load(report, bytes);
        ADD_FAILURE() << "loaded";
    } catch (const EReadError& e) {
        EXPECT_EQ(e.Message(), refusal);
    }
    return true;
}

// Damaged reports with sizes, positions and counts beyond what a page can hold: the
// value is refused with the stream error as it is read, before any arithmetic meets it.
// A page is part of the file's frame, so the file is refused; an object record is
// skipped and reported, and the rest of the report prepares.
TEST(Report2File, GeometryBeyondWhatAPageHoldsIsRefusedOnLoad)
{
    const struct {
        const char* file;
        bool fileRefused;
        const char* message;
    } cases[] = {
        {"band-checkpagebreak-overflow.bin", false,
         "TR2BandMasterData at position 152: The height -2147475710 lies outside -3276700..3276700, more than a page "
         "holds"},
        {"band-checkpagebreak-overflow-2.bin", false,
         "TR2BandMasterData at position 174: The width 1409466144 lies outside -3276700..3276700, more than a page "
         "holds"},
        {"band-nextcolumn-overflow.bin", false,
         "TR2BandMasterData at position 174: The column gap 1429361236 lies outside -3276700..3276700, more than a "
         "page holds"},
        {"view-getpixels-overflow.bin", false,
         "TR2MemoView at position 367: The top edge 1409306144 lies outside -3276700..3276700, more than a page "
         "holds"},
        {"band-printsplit-overflow.bin", true,
         "The bottom margin 1627404952 lies outside -3276700..3276700, more than a page holds"},
        {"page-paper-setprinterinfo-overflow.bin", true,
         "The paper width -2147481548 lies outside 0..32767, more than a page holds"},
    };
    plat::test::PlatformScope platform;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string bytes = FileBytes(c.file);
        ASSERT_FALSE(bytes.empty());
        TR2Report report(nullptr);
        report.ShowProgress = false;
        if (LoadOrExpectRefusal(report, bytes, c.fileRefused ? c.message : nullptr)) continue;
        EXPECT_EQ(report.GetLoadWarnings(), std::vector<String>{c.message});
        EXPECT_TRUE(report.PrepareReport()) << report.ErrorText;
    }
}

// Reports that once prepared without end or crashed: a column or page footer with "new
// page after", a blank-row band of no height, margins that leave no room on the paper.
// Each is refused with the file error, or loads (a damaged record skipped with its
// warning) and prepares on a single page.
TEST(Report2File, DamagedBandsAndPagesPrepareOnOnePageOrAreRefused)
{
    const struct {
        const char* file;
        const char* refusal;   // the file error; nullptr when the file loads
        const char* warning;   // the record skipped; nullptr when none is
    } cases[] = {
        {"r2-columnfooter-newpageafter.bin", nullptr, nullptr},
        {"r2-pagefooter-newpageafter.bin", nullptr, nullptr},
        {"r2-autoappendblank-height0-hang.bin", nullptr, nullptr},
        {"r2-autoappendblank-height-minus1-hang.bin", nullptr,
         "TR2BandMasterData at position 174: The band's height -1 is below 0"},
        {"r2-bottom-margin-beyond-paper-pages.bin",
         "The margins leave no room on the page: 180080 wide and -60552 high between them", nullptr},
        {"r2-paper-height-0-pages-afl.bin", "The margins leave no room on the page: -28942 wide and -30000 high between them",
         nullptr},
    };
    plat::test::PlatformScope platform;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string bytes = FileBytes(c.file);
        ASSERT_FALSE(bytes.empty());
        TR2Report report(nullptr);
        report.ShowProgress = false;
        if (LoadOrExpectRefusal(report, bytes, c.refusal)) continue;
        EXPECT_EQ(report.GetLoadWarnings(), c.warning ? std::vector<String>{c.warning} : std::vector<String>{});
        r2test::BandLimit limit(report);
        EXPECT_TRUE(report.PrepareReport()) << report.ErrorText;
        EXPECT_FALSE(limit.Reached);
        EXPECT_EQ(report.GetEndPages()->Count(), 1);
    }
}

// A report whose dictionary block has another signature (the rest of the block whatever
// it holds) loads with an empty dictionary, says so in its load warnings, and prepares;
// the error box says so only while error messages are shown.
TEST(Report2File, ADictionaryOfAnotherKindIsPassedOverAndTheReportLoads)
{
    const std::string file = FileBytes("second-engine-dictionary-signature.bin");
    const size_t block = file.rfind("\xfe\x35\x00", std::string::npos) + 1;   // after the dictionary's tag
    ASSERT_EQ(file.substr(block + 4, 13), "XerezeZorizez");
    // One variable N = 1, no aliases.
    const std::string lists = std::string("\x01\x00\x00\x00\x01\x00N\x01\x00" "1", 10) + std::string(4, '\0');
    const struct {
        const char* what;
        std::string bytes;
    } files[] = {
        {"the file", file},
        {"an empty signature", file.substr(0, block) + std::string("\x35\x00\x00\x00", 4) + lists},
        {"another signature, lists after it", file.substr(0, block) + file.substr(block, 37) + lists},
    };
    for (const auto& [what, bytes] : files)
        for (const bool messages : {true, false}) {
            SCOPED_TRACE(String(what) + (messages ? ", with error messages" : ", without error messages"));
            plat::test::PlatformScope platform;
            TR2Report report(nullptr);
            report.ShowProgress = false;
            report.ShowErrorMessages = messages;
            if (messages)
                plat::test::AnswerNextDialog(mrOk);
            Load(report, bytes);
            EXPECT_FALSE(report.ErrorFlag);
            EXPECT_EQ(report.GetLoadWarnings(),
                      std::vector<String>{"The dictionary at position 562 is of another kind: the report has none"});
            EXPECT_EQ(report.GetDictionary()->GetVariables()->Count(), 0);
            EXPECT_EQ(report.GetDictionary()->GetFieldAliases()->Count(), 0);
            ASSERT_NE(report.FindObject("Memo1"), nullptr);
            if (messages) {
                ASSERT_EQ(plat::test::MessageBoxes().size(), 1u);
                EXPECT_EQ(plat::test::MessageBoxes()[0].caption, "错误");
                EXPECT_EQ(plat::test::MessageBoxes()[0].text, "不是RerezeZorizez数据字典文件!");
            } else {
                EXPECT_TRUE(plat::test::MessageBoxes().empty());
            }
            EXPECT_TRUE(report.PrepareReport()) << report.ErrorText;
            EXPECT_EQ(report.GetEndPages()->Count(), 1);
        }
}

// A font size beyond what a page holds is read as the largest a page holds; a text that
// shrinks its font to its width from there prints at a size that fits it.
TEST(Report2File, AFontBeyondAPageIsReadAsTheLargestAndShrinksToItsWidth)
{
    plat::test::PlatformScope platform;
    const std::string file = FileBytes("second-engine-shrink-font-61961.bin");
    const size_t size = file.find(std::string("\x09\xf2\x00\x00", 4));   // the text's font size
    ASSERT_NE(size, std::string::npos);
    const struct {
        Integer stored, read;
    } sizes[] = {{2000000000, R2MaxFontSize}, {-1610612736, -R2MaxFontSize}, {INT32_MIN, -R2MaxFontSize},
                 {0, 0}, {-10, -10}, {R2MaxFontSize, R2MaxFontSize}};
    for (const auto& c : sizes) {
        SCOPED_TRACE(c.stored);
        std::string bytes = file;
        for (size_t i = 0; i < 4; ++i)
            bytes[size + i] = char(Byte(uint32_t(c.stored) >> (8 * i)));
        TR2Report report(nullptr);
        report.ShowProgress = false;
        Load(report, bytes);
        EXPECT_EQ(dynamic_cast<TR2MemoView*>(report.FindObject("Memo1"))->GetFont()->GetSize(), c.read);
        EXPECT_TRUE(report.PrepareReport()) << report.ErrorText;
    }

    TR2Report report(nullptr);
    report.ShowProgress = false;
    Load(report, file);
    auto* memo = dynamic_cast<TR2MemoView*>(report.FindObject("Memo1"));
    ASSERT_NE(memo, nullptr);
    EXPECT_EQ(memo->GetFont()->GetSize(), R2MaxFontSize);
    EXPECT_EQ(memo->ScaleFontType, rmstByWidth);
    ASSERT_TRUE(report.PrepareReport()) << report.ErrorText;
    ASSERT_GT(report.GetEndPages()->Count(), 0);
    TR2EndPage* page = report.GetEndPages()->GetPages(0);
    page->RestorePage(&report);
    bool seen = false;
    for (TR2View* view : page->GetPage()->GetObjects())
        if (auto* printed = dynamic_cast<TR2MemoView*>(view)) {
            seen = true;
            const Integer size = printed->GetFont()->GetSize();
            EXPECT_GT(size, 0);
            EXPECT_LT(size, R2MaxFontSize);
            TCanvas* canvas = report.MeasureCanvas();
            canvas->GetFont()->Assign(printed->GetFont());
            for (Integer i = 0; i < printed->GetMemo()->Count(); ++i)
                EXPECT_LE(canvas->TextWidth(printed->GetMemo()->Get(i)), printed->spWidth());
        }
    page->ReleasePage();
    EXPECT_TRUE(seen);
}

// A text object whose width leaves no room for a character wraps a character a line,
// and the preparation ends.
TEST(Report2Prepare, ATextWithoutRoomForACharacterStillEnds)
{
    plat::test::PlatformScope platform;
    TR2Report report(nullptr);
    report.ShowProgress = false;
    Load(report, FileBytes("memo-wrap-negative-width-hang.bin"));
    EXPECT_TRUE(report.PrepareReport()) << report.ErrorText;
}

// A band taller than the page whose text has a top gap taller than the page: no new
// page takes anything of it, and the run ends with an error instead of adding pages
// without end.
TEST(Report2File, ASplitThatTakesNothingOnANewPageEndsTheRun)
{
    plat::test::PlatformScope platform;
    for (const char* file : {"r2-tall-band-memo-topgap-pages.bin", "r2-afl-hang-original.bin"}) {
        SCOPED_TRACE(file);
        TR2Report report(nullptr);
        report.ShowProgress = false;
        report.ShowErrorMessages = false;
        Load(report, FileBytes(file));
        r2test::BandLimit limit(report);
        EXPECT_FALSE(report.PrepareReport());
        EXPECT_FALSE(limit.Reached);
        EXPECT_EQ(report.ErrorText, "Unknow Error!");
        EXPECT_EQ(report.GetEndPages()->Count(), 0);
    }
}

// Fonts so large that the extents of a line's characters, the positions they are drawn
// at and the heights of upright text add up past the integer range: the layout keeps its
// sums in range (the sanitizers watch), a text as wide as it is keeps no wider than a
// page holds (its prepared page is read again to centre it), and the report prepares.
TEST(Report2File, TextMeasuresNearTheIntegerLimitPrepare)
{
    plat::test::PlatformScope platform;
    const struct {
        const char* file;
        Integer pages;
    } cases[] = {
        {"r2-ubsan-R2_MemoLayout-cpp-301-afl.bin", 8},
        {"r2-ubsan-R2_MemoLayout-cpp-357-afl.bin", 4},
        {"r2-ubsan-R2_utilsWrap-cpp-172-afl.bin", 2},
    };
    for (const auto& [file, pages] : cases) {
        SCOPED_TRACE(file);
        TR2Report report(nullptr);
        report.ShowProgress = false;
        report.ShowErrorMessages = false;
        Load(report, FileBytes(file));
        EXPECT_EQ(report.GetLoadWarnings(), std::vector<String>{});
        r2test::BandLimit limit(report);
        EXPECT_TRUE(report.PrepareReport()) << report.ErrorText;
        EXPECT_FALSE(limit.Reached);
        EXPECT_EQ(report.GetEndPages()->Count(), pages);
    }
}

TEST(Report2Prepare, FailuresBecomeTheErrorTextWithoutAMessageUnlessAsked)
{
    plat::test::PlatformScope platform;
    {
        FixtureOptions options;
        options.Script = {"begin", "  Memo1.Nothing := 1;", "end."};
        TR2Report report(nullptr);
        report.ShowProgress = false;
        report.ShowErrorMessages = false;
        Load(report, FixtureReport(options));
        EXPECT_FALSE(report.PrepareReport());
        EXPECT_EQ(report.ErrorText.rfind("Script Error:\r\n", 0), 0u) << report.ErrorText;
        EXPECT_NE(report.ErrorText.find("\r\nat Postion:"), String::npos) << report.ErrorText;
        EXPECT_EQ(report.GetEndPages()->Count(), 0);
        EXPECT_TRUE(plat::test::MessageBoxes().empty());
    }
    {
        TR2Report report(nullptr);
        report.ShowProgress = false;
        Load(report, FixtureReport());
        report.OnManualBuild = [](TR2CustomPage*) { throw EConvertError("bad total"); };
        plat::test::AnswerNextDialog(mrOk);
        EXPECT_FALSE(report.PrepareReport());
        EXPECT_EQ(report.ErrorText, "Unknow Error!");
        ASSERT_EQ(plat::test::MessageBoxes().size(), 1u);
        EXPECT_EQ(plat::test::MessageBoxes()[0].text, report.ErrorText);
    }
}

}  // namespace

namespace {

// The fixture report (title "T", one page with 15 mm margins) loaded with these options.
struct SettingsCase {
    TR2Report Report{nullptr};
    void Load(bool Auto, bool Registry, const String& IniName = String())
    {
        TR2SaveReportOptions options;
        options.AutoLoadSaveSetting = Auto;
        options.UseRegistry = Registry;
        options.IniFileName = IniName;
        Report.SetSaveReportOptions(&options);
        ::Load(Report, FixtureReport());
    }
    TR2ReportPage* Page() { return static_cast<TR2ReportPage*>(Report.GetPages()->GetPages(0)); }
};

void WriteSettings(TCustomIniFile& Store, bool WithPageCount)
{
    Store.WriteBool("T", "taoda", true);
    Store.WriteInteger("T", "mmPrintOffsetTop", 5);
    Store.WriteInteger("T", "mmPrintOffsetLeft", 7);
    Store.WriteBool("T", "ColorPrint", false);
    if (WithPageCount)
        Store.WriteInteger("T", "PageCount", 4);   // more than the report has
    Store.WriteInteger("T", "Page_0_LeftMargin", 1000);
    Store.WriteInteger("T", "Page_0_BottomMargin", 2000);
}

TEST(Report2Settings, ReadFromAnIniFileOrTheRegistryAfterALoad)
{
    plat::test::TempDir dir("r2settings");
    plat::test::TempRegistry registry;
    const String ini = dir.Path() + "/settings.ini";
    {
        TIniFile file(ini);
        WriteSettings(file, true);
        TRegistryIniFile key("RerezeZorizez\\ReportSettings\\");
        WriteSettings(key, true);
    }
    for (bool useRegistry : {false, true}) {
        SettingsCase c;
        c.Load(true, useRegistry, ini);
        EXPECT_TRUE(c.Report.PreprintedForm) << useRegistry;
        EXPECT_EQ(c.Report.PrintOffsetTop, 5);
        EXPECT_EQ(c.Report.PrintOffsetLeft, 7);
        EXPECT_FALSE(c.Report.ColorPrint);
        EXPECT_FALSE(c.Report.DoublePass) << "a missing key keeps the value";
        EXPECT_EQ(c.Page()->LeftMargin, 1000);
        EXPECT_EQ(c.Page()->BottomMargin, 2000);
        EXPECT_EQ(c.Page()->TopMargin, 0) << "a missing margin key of a counted page is 0";
        EXPECT_EQ(c.Page()->RightMargin, 0);
    }
    {
        SettingsCase c;   // not asked to read
        c.Load(false, false, ini);
        EXPECT_EQ(c.Report.PrintOffsetTop, 0);
        EXPECT_FALSE(c.Report.PreprintedForm);
    }
    {
        TIniFile file(ini);
        file.DeleteKey("T", "PageCount");
        SettingsCase c;   // without PageCount no margins are read
        c.Load(true, false, ini);
        EXPECT_EQ(c.Report.PrintOffsetTop, 5);
        EXPECT_EQ(c.Page()->LeftMargin, 15000);
    }
    {
        // Without a title the settings are those of the section named after the report's
        // file; a report with neither reads nothing.
        FixtureOptions untitled;
        untitled.Title.clear();
        const String file = dir.Path() + "/T";
        {
            TFileStream stream(file, fmCreate);
            const std::string bytes = FixtureReport(untitled);
            stream.WriteBuffer(bytes.data(), Integer(bytes.size()));
        }
        TR2SaveReportOptions options;
        options.AutoLoadSaveSetting = true;
        options.IniFileName = ini;
        TR2Report named(nullptr);
        named.SetSaveReportOptions(&options);
        named.LoadFromFile(file);
        EXPECT_EQ(named.PrintOffsetTop, 5);
        TR2Report unnamed(nullptr);
        unnamed.SetSaveReportOptions(&options);
        ::Load(unnamed, FixtureReport(untitled));
        EXPECT_EQ(unnamed.PrintOffsetTop, 0);
    }
    {
        SettingsCase c;   // the report's own handler replaces the reading
        Integer calls = 0;
        c.Report.OnLoadReportSetting = [&](TR2Report*) { ++calls; };
        c.Load(true, false, ini);
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(c.Report.PrintOffsetTop, 0);
    }
}

// Margins from the settings beyond what a file holds: the run is refused with the
// margin named, before anything of the design changes.
TEST(Report2Settings, MarginsBeyondAFilesBoundsRefuseTheRunAndKeepTheDesign)
{
    plat::test::TempDir dir("r2settings");
    const String ini = dir.File("settings.ini");
    const struct {
        const char* key;
        Integer value;
        const char* error;
    } cases[] = {
        {"Page_0_LeftMargin", -4000000, "The left margin -4000000 lies outside -3276700..3276700, more than a page holds"},
        {"Page_0_TopMargin", INT32_MIN, "The top margin -2147483648 lies outside -3276700..3276700, more than a page holds"},
        {"Page_0_BottomMargin", -3276701, "The bottom margin -3276701 lies outside -3276700..3276700, more than a page holds"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        {
            TIniFile file(ini);
            file.EraseSection("T");
            file.WriteInteger("T", "PageCount", 0);
            for (const char* key : {"Page_0_LeftMargin", "Page_0_TopMargin", "Page_0_RightMargin", "Page_0_BottomMargin"})
                file.WriteInteger("T", key, 15000);
            file.WriteInteger("T", c.key, c.value);
        }
        SettingsCase s;
        s.Report.ShowProgress = false;
        s.Report.ShowErrorMessages = false;
        s.Load(true, false, ini);
        // Such a design cannot be stored either: the same objects and margins stay.
        const std::vector<TR2View*> objects = s.Page()->GetObjects();
        const Integer margins[] = {s.Page()->LeftMargin, s.Page()->TopMargin, s.Page()->BottomMargin};
        EXPECT_FALSE(s.Report.PrepareReport());
        EXPECT_EQ(s.Report.ErrorText, c.error);
        EXPECT_EQ(s.Page()->GetObjects(), objects);
        EXPECT_EQ(s.Page()->LeftMargin, margins[0]);
        EXPECT_EQ(s.Page()->TopMargin, margins[1]);
        EXPECT_EQ(s.Page()->BottomMargin, margins[2]);
    }
}

}  // namespace

namespace {

// A report with every object kind and band kind, a dialog page, a background picture,
// dictionary variables and aliases and a script.
void BuildSample(TR2Report& Report)
{
    Report.SetPrinterName("Virtual Printer");
    Report.HeaderTexts[0] = "Sample";
    Report.GetScriptLines()->SetText("begin\r\n  Memo1.Memo.Text := 'x';\r\nend.");
    TR2ReportPage* page = Report.GetPages()->AddReportPage();
    page->SetName("Page1");
    TBitmap bitmap;
    bitmap.SetSize(8, 4);
    bitmap.GetCanvas()->GetBrush()->SetColor(clRed);
    bitmap.GetCanvas()->FillRect(TRect{0, 0, 8, 4});
    TPicture picture;
    picture.Assign(&bitmap);
    page->SetBackPicture(&picture);
    Integer top = 0;
    auto place = [&](TR2View* view, Integer height) {
        view->SetParentPage(page);
        view->SetSpTop(top);
        view->SetSpWidth(200);
        view->SetSpHeight(height);
        top += height;
    };
    for (Byte type : {50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 63, 64, 65, 66})
        place(CreateObjectByType(type, String()), 20);
    for (Byte type : {0, 1, 2, 4, 6})
        place(CreateObjectByType(type, String()), 10);
    static_cast<TR2PictureView*>(page->FindObject("Picture1"))->GetPicture()->Assign(&bitmap);
    page->FindObject("Memo1")->GetMemo()->SetText("[_RM_Line]");
    // Dialog objects are add-ins of the program; the base component stands for one here.
    static const bool registered = (RegisterAddInObject(TR2DialogComponent::StaticClass()), true);
    (void)registered;
    TR2DialogPage* dialog = Report.GetPages()->AddDialogPage();
    dialog->SetName("Dialog1");
    auto* component = new TR2DialogComponent();
    component->SetParentPage(dialog);
    Report.GetDictionary()->GetVariables()->SetVariable("Tot", "1+1");
    Report.GetDictionary()->GetFieldAliases()->SetVariable("Customers.\"City\"", "城市");
}

TEST(Report2File, TheSampleReportRoundTripsThroughFilesAndReportData)
{
    plat::test::PlatformScope platform;
    TR2Report sample(nullptr);
    BuildSample(sample);
    const std::string bytes = Saved(sample);

    TR2Report loaded(nullptr);
    Load(loaded, bytes);
    EXPECT_TRUE(loaded.GetLoadWarnings().empty());
    EXPECT_EQ(loaded.GetPages()->Count(), 2);
    EXPECT_EQ(loaded.GetPages()->GetPages(0)->ObjectCount(), 21);
    EXPECT_EQ(loaded.GetPages()->GetPages(1)->ObjectCount(), 1);
    EXPECT_TRUE(Saved(loaded) == bytes);

    // The same bytes as the component's "ReportData".
    TComponent owner(nullptr);
    auto* stored = new TR2Report(&owner);
    stored->SetName("Report1");
    stored->StoreInDFM = true;
    Load(*stored, bytes);
    TMemoryStream form;
    WriteComponent(&form, stored);
    form.SetPosition(0);
    TR2Report read(nullptr);
    ReadComponent(&form, &read);
    EXPECT_TRUE(read.StoreInDFM);
    EXPECT_TRUE(Saved(read) == bytes);

    // Without StoreInDFM nothing of the report goes into the component stream.
    stored->StoreInDFM = false;
    TMemoryStream plain;
    WriteComponent(&plain, stored);
    EXPECT_LT(plain.GetSize(), Int64(bytes.size()));
}

}  // namespace

namespace {

// The report's bytes with a 32-bit integer written at At.
std::string PatchedAt(std::string Bytes, size_t At, int32_t Value)
{
    for (int i = 0; i < 4; ++i)
        Bytes[At + size_t(i)] = char(uint8_t(uint32_t(Value) >> (8 * i)));
    return Bytes;
}

constexpr int32_t HostileIntegers[] = {INT32_MIN, INT32_MAX, -1, 0};

} // namespace

// Every place of the stream read as a 32-bit number (and every other place after the
// signature too: a length, a tag, a flag word, a colour) given the ends of the range, -1 and 0: the report is
// refused with an error of the framework, or loads and prepares on a few pages; never an
// overflow, a loop without end or pages without number.
TEST(Report2File, EveryNumberOfTheStreamTakesTheEndsOfTheRange)
{
    plat::test::PlatformScope platform;
    FixtureOptions options;
    options.Script = {"begin", "  X := 1;", "end"};
    const std::string fixture = FixtureReport(options);
    // After the signature (a damaged one is no report, and the box that says so has its
    // own tests).
    for (size_t at = 2 + options.Signature.size(); at + 4 <= fixture.size(); ++at)
        for (const int32_t value : HostileIntegers) {
            TR2Report report(nullptr);
            report.ShowProgress = false;
            report.ShowErrorMessages = false;
            try {
                Load(report, PatchedAt(fixture, at, value));
            } catch (const Exception&) {
                continue;
            }
            r2test::BandLimit limit(report);
            report.PrepareReport();
            EXPECT_FALSE(limit.Reached) << value << " at " << at;
            EXPECT_LE(report.GetEndPages()->Count(), 10) << value << " at " << at;
        }
}

// A band's record count, a number held as a text of the stream, given each hostile
// value: the report prepares on a few pages, or says why it cannot.
TEST(Report2File, ABandsRecordCountTakesHostileValues)
{
    plat::test::PlatformScope platform;
    for (const plat::test::HostileValue& value : plat::test::HostileValues()) {
        SCOPED_TRACE(value.Name);
        FixtureOptions options;
        options.Records = value.Name;
        TR2Report report(nullptr);
        report.ShowProgress = false;
        report.ShowErrorMessages = false;
        Load(report, FixtureReport(options));
        r2test::BandLimit limit(report);
        report.PrepareReport();
        EXPECT_FALSE(limit.Reached);
        EXPECT_LE(report.GetEndPages()->Count(), 10);
    }
}

// The same for a prepared page's stream: its objects are made again and drawn, or the
// stream is refused.
TEST(Report2File, EveryNumberOfAPreparedPageTakesTheEndsOfTheRange)
{
    plat::test::PlatformScope platform;
    TR2Report report(nullptr);
    report.ShowProgress = false;
    Load(report, FixtureReport());
    ASSERT_TRUE(report.PrepareReport()) << report.ErrorText;
    TMemoryStream* stored = report.GetEndPages()->GetPages(0)->GetStream();
    const std::string page(static_cast<const char*>(stored->Memory()), size_t(stored->GetSize()));
    TBitmap bitmap;
    bitmap.SetWidth(200);
    bitmap.SetHeight(300);
    for (size_t at = 0; at + 4 <= page.size(); ++at)
        for (const int32_t value : HostileIntegers) {
            const std::string bytes = PatchedAt(page, at, value);
            TR2EndPage prepared;
            prepared.InitFromPage(static_cast<TR2ReportPage*>(report.GetPages()->GetPages(0)), 0);
            prepared.GetStream()->WriteBuffer(bytes.data(), Integer(bytes.size()));
            try {
                prepared.RestorePage(&report);
            } catch (const Exception&) {
                continue;
            }
            for (TR2View* view : prepared.GetPage()->GetObjects())
                view->Draw(bitmap.GetCanvas());
        }
}

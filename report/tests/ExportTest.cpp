// Export of prepared pages: what a filter is handed for page ranges, the current page,
// page bands once and a filter that declines, and the PDF export read back with the
// poppler tools (page sizes, orientation, texts in place).
#include "report/rptExport.h"

#include "RecordingPreview.h"
#include "ReportBuilder.h"
#include "platform/core/CodePage.h"
#include "platform/core/StringList.h"
#include "platform/core/Strings.h"
#include "platform/devices/Printers.h"
#include "platform/stdctrls/Dialogs.h"
#include "platform/testmain/TempDir.h"
#include "report/rptOptions.h"
#include "report/rptPDFExport.h"
#include "report/rptPreviewPages.h"
#include "report/rptResources.h"
#include "report/rptUtils.h"

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <stdexcept>

#include <gtest/gtest.h>

namespace {

// Writes down every call: "begin", "page <index>", the names of the objects, "end page",
// "end".
class LoggingFilter : public TrptExportFilter {
public:
    using TrptExportFilter::TrptExportFilter;
    bool BeginExport() override
    {
        log += "begin;";
        return begins;
    }
    void EndExport() override { log += "end;"; }
    void BeginExportPage(TrptReportPage*, Integer Index) override { log += "page " + IntToStr(Index) + ":"; }
    void EndExportPage(TrptReportPage*, Integer) override { log += ";"; }
    void ExportObject(TrptComponent* Obj) override { log += " " + Obj->GetName(); }

    bool begins = true;
    String log;
};

class Export : public ReportBuilder {
protected:
    // Three pages of one record each under a page header and a page footer.
    void ThreePages()
    {
        Table("Items", {"Name"}, {{"a"}, {"b"}, {"c"}});
        Memo(Band<TrptPageHeader>("Head", 0, 30), "HeadText", u"head");
        auto* data = Band<TrptMasterData>("Data", 40, 250);
        data->SetDataSetName("Items");
        Memo(data, "Item", u"[Items.\"Name\"]");
        Memo(Band<TrptPageFooter>("Foot", 320, 30), "FootText", u"foot");
        Prepare();
        ASSERT_EQ(Pages()->PageCount(), 3);
    }
};

TEST_F(Export, TheFilterIsHandedThePagesOfItsRangeObjectByObject)
{
    ThreePages();
    const String page0 = "page 0: _pagebackground Head HeadText Data Item Foot FootText;";
    const String page1 = "page 1: _pagebackground Head HeadText Data Item Foot FootText;";
    const String page2 = "page 2: _pagebackground Head HeadText Data Item Foot FootText;";
    const struct {
        const char* range;
        bool currentPageOnly;
        bool pageBandsOnce;
        bool begins;
        String log;
        bool exported;
    } cases[] = {
        {"", false, false, true, "begin;" + page0 + page1 + page2 + "end;", true},
        {"2-3", false, false, true, "begin;" + page1 + page2 + "end;", true},
        {"3-", false, false, true, "begin;" + page2 + "end;", true},
        // Without a preview the current page is the first.
        {"3", true, false, true, "begin;" + page0 + "end;", true},
        {"", false, false, false, "begin;", true},
        {"", false, true, true,
         "begin;page 0: _pagebackground Head HeadText Data Item;page 1: _pagebackground Data Item;"
         "page 2: _pagebackground Data Item Foot FootText;end;", true},
        // Ranges that name no page of the report, or are no ranges, export nothing and fail.
        {"3-2", false, false, true, "", false},
        {"4", false, false, true, "", false},
        {"0", false, false, true, "", false},
        {"abc", false, false, true, "", false},
    };
    for (const auto& c : cases) {
        report.GetErrorLog()->Clear();
        LoggingFilter filter(nullptr);
        filter.PageRange = c.range;
        filter.CurrentPageOnly = c.currentPageOnly;
        filter.PageBandsOnce = c.pageBandsOnce;
        filter.begins = c.begins;
        EXPECT_EQ(Pages()->Export(&filter), c.exported) << c.range;
        EXPECT_EQ(filter.log, c.log) << c.range;
        EXPECT_EQ(filter.Report, &report);
        EXPECT_EQ(report.GetErrorLog()->GetText(),
                  c.exported ? String() : PageNumbersRefusal(c.range, 3) + "\r\n") << c.range;
    }
    EXPECT_FALSE(Pages()->Export(nullptr));
}

// With a cache of one page, neither a progress handler nor a filter that shows other
// pages while the export takes one pushes that page out from under it.
TEST_F(Export, HandlersShowingOtherPagesLeaveThePageBeingExported)
{
    ThreePages();
    report.GetPreviewOptions()->SetPagesInCache(1);
    struct BrowsingFilter : LoggingFilter {
        using LoggingFilter::LoggingFilter;
        void BeginExportPage(TrptReportPage* Page, Integer Index) override
        {
            pages->BuildPage((Index + 1) % 3);
            LoggingFilter::BeginExportPage(Page, Index);
        }
        TrptPreviewPages* pages = nullptr;
    } filter(nullptr);
    filter.pages = Pages();
    filter.ShowExportProgress = true;
    Integer progressed = 0;
    report.OnProgress = [&](TrptReport*, TrptProgressType, Integer Progress) {
        Pages()->BuildPage((Progress + 1) % 3);
        ++progressed;
    };
    EXPECT_TRUE(Pages()->Export(&filter));
    const String page = " _pagebackground Head HeadText Data Item Foot FootText;";
    EXPECT_EQ(filter.log, "begin;page 0:" + page + "page 1:" + page + "page 2:" + page + "end;");
    EXPECT_EQ(progressed, 3);
}

// With a preview, the current page is the one it shows, and it is locked while the pages
// are exported.
TEST_F(Export, WithAPreviewTheCurrentPageIsTheShownOneAndThePreviewWaits)
{
    ThreePages();
    RecordingPreview preview;
    report.SetPreview(&preview);
    class Watching : public LoggingFilter {
    public:
        Watching(RecordingPreview& Preview) : LoggingFilter(nullptr), preview(Preview) {}
        void ExportObject(TrptComponent* Obj) override
        {
            LoggingFilter::ExportObject(Obj);
            lockedThroughout = lockedThroughout && preview.locked;
        }
        RecordingPreview& preview;
        bool lockedThroughout = true;
    } filter(preview);
    filter.CurrentPageOnly = true;
    Pages()->PreviewPageNo = 2;
    EXPECT_TRUE(Pages()->Export(&filter));
    EXPECT_EQ(filter.log, "begin;page 1: _pagebackground Head HeadText Data Item Foot FootText;end;");
    EXPECT_TRUE(filter.lockedThroughout);
    EXPECT_FALSE(preview.locked);
    report.SetPreview(nullptr);
}

// A filter that fails on an object still ends its page and the export; the failure is
// the report's error and the export's result.
// Whatever the filter raises, the export ends what it began and reports the error once.
TEST_F(Export, AFailingFilterEndsWhatItBeganAndReportsTheError)
{
    ThreePages();
    class Failing : public LoggingFilter {
    public:
        using LoggingFilter::LoggingFilter;
        void ExportObject(TrptComponent* Obj) override
        {
            LoggingFilter::ExportObject(Obj);
            if (Obj->GetName() == "Item")
                raise();
        }
        std::function<void()> raise;
    };
    struct Case {
        const char* name;
        std::function<void()> raise;
        String logged;
    };
    const Case cases[] = {
        {"the library's exception", [] { throw Exception("disk full"); }, "disk full"},
        {"a standard exception", [] { throw std::runtime_error("no space"); }, "no space"},
        {"anything else", [] { throw 42; }, GetResources()->Get("clUnknownError")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        report.GetErrorLog()->Clear();
        Failing filter(nullptr);
        filter.raise = c.raise;
        EXPECT_FALSE(Pages()->Export(&filter));
        EXPECT_EQ(filter.log, "begin;page 0: _pagebackground Head HeadText Data Item;end;");
        EXPECT_EQ(report.GetErrorLog()->GetText(), c.logged + "\r\n");
    }
}

String Output(const String& command)
{
    String out;
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe)
        return out;
    char buffer[512];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe.get()))
        out.append(buffer, n);
    return out;
}

// The words of pdftotext -bbox on one page: "word xMin yMin" in points, rounded.
String Words(const String& file, Integer page)
{
    const String html = Output("pdftotext -bbox -f " + IntToStr(page) + " -l " + IntToStr(page) + " '" + file + "' -");
    String out;
    size_t at = 0;
    while ((at = html.find("<word ", at)) != String::npos) {
        const size_t end = html.find("</word>", at);
        const String tag = html.substr(at, end - at);
        auto number = [&](const char* name) {
            const size_t p = tag.find(String(name) + "=\"") + strlen(name) + 2;
            return IntToStr(Integer(std::stod(tag.substr(p)) + 0.5));
        };
        out += tag.substr(tag.find('>') + 1) + " " + number("xMin") + " " + number("yMin") + "\n";
        at = end;
    }
    return out;
}

// A line of 30,000 characters without a blank, drawn at the PDF's 600 dots per inch, is
// past the text engine's 32-bit units: it is drawn from its start, and the export ends
// well.
TEST_F(Export, ALineLongerThanTheTextEnginesUnitsIsExported)
{
    const WideString line = u"X" + WideString(29998, u'W') + u"Y";
    Memo(Band<TrptReportTitle>("Title", 0, 40), "Long", line, 0, 18, 0, 200)->SetWordWrap(false);
    Prepare();
    plat::test::TempDir dir("pdfexport-long");
    TrptPDFExport pdf(nullptr);
    pdf.AskSettings = false;
    pdf.FileName = dir.File("long.pdf");
    ASSERT_TRUE(Pages()->Export(&pdf)) << report.GetErrorLog()->GetText();
    const String words = Words(pdf.FileName, 1);
    EXPECT_EQ(words.substr(0, 4), "XWWW") << words.substr(0, 200);
}

// Two template pages: a portrait one of 100 × 100 mm and a landscape one of 150 × 100 mm
// with a left margin of 10 mm; the save dialog answers the file name.
TEST_F(Export, ThePDFExportWritesEachPageInItsSizeWithItsTexts)
{
    Memo(Band<TrptReportTitle>("Title", 0, 40), "TitleText", u"Portrait", 20, 18, 40, 120);
    auto* wide = new TrptReportPage(&report);
    wide->SetName("Page2");
    wide->SetPaperSize(256);
    wide->SetPaperWidth(100);
    wide->SetPaperHeight(150);
    wide->SetOrientation(poLandscape);
    for (auto set : {&TrptReportPage::SetLeftMargin, &TrptReportPage::SetRightMargin, &TrptReportPage::SetTopMargin,
                     &TrptReportPage::SetBottomMargin})
        (wide->*set)(0);
    wide->SetLeftMargin(10);
    Memo(Band<TrptReportTitle>("Title2", 0, 40, wide), "WideText", u"Landscape", 0, 18, 0, 150);
    Prepare();
    ASSERT_EQ(Pages()->PageCount(), 2);

    plat::test::TempDir dir("pdfexport");
    const String file = dir.File("out.pdf");
    String asked;
    auto previous = plat::SetCommonDialogProvider([&](TCommonDialog* dialog) {
        auto* save = dynamic_cast<TSaveDialog*>(dialog);
        if (!save)
            return false;
        asked = save->GetDefaultExt();
        save->SetFileName(file);
        return true;
    });
    TrptPDFExport pdf(nullptr);
    const bool exported = Pages()->Export(&pdf);
    plat::SetCommonDialogProvider(previous);
    ASSERT_TRUE(exported) << report.GetErrorLog()->GetText();
    EXPECT_EQ(asked, "pdf");
    EXPECT_EQ(pdf.FileName, file);

    const String info = Output("pdfinfo -f 1 -l 2 '" + file + "'");
    EXPECT_NE(info.find("Pages:           2"), String::npos) << info;
    // A report without a name and a file has no title; see below for one with a name.
    EXPECT_EQ(info.find("Title:"), String::npos) << info;
    // 100 mm = 283.46 pt; 150 mm = 425.2 pt.
    EXPECT_NE(info.find("Page    1 size:  283.465 x 283.465 pts"), String::npos) << info;
    EXPECT_NE(info.find("Page    2 size:  425.197 x 283.465 pts"), String::npos) << info;
    // The title text 40 units (30 pt) and its inner gap across, the second
    // page's text 10 mm further in (28.35 pt).
    EXPECT_EQ(Words(file, 1), "Portrait 31 16\n");
    EXPECT_EQ(Words(file, 2), "Landscape 30 1\n");

    // The document's title is the report's name, not the path of the file written.
    report.GetReportOptions()->SetName("销售报表");
    TrptPDFExport named(nullptr);
    named.AskSettings = false;
    named.FileName = dir.File("named.pdf");
    ASSERT_TRUE(Pages()->Export(&named)) << report.GetErrorLog()->GetText();
    const String namedInfo = Output("pdfinfo '" + named.FileName + "'");
    EXPECT_NE(namedInfo.find(AnsiToUtf8("Title:           销售报表")), String::npos) << namedInfo;

    // Cancelling the dialog exports nothing.
    plat::SetCommonDialogProvider([](TCommonDialog*) { return false; });
    TrptPDFExport cancelled(nullptr);
    EXPECT_FALSE(Pages()->Export(&cancelled));
    plat::SetCommonDialogProvider(previous);
}

} // namespace

// Runs of the generation engine: the passes, the page loop and the frame of every page
// (title, headers, footers, overlays, summary), page instances, errors that stop a run
// before it produces anything, and a stopped run. Reports are built in code and compared
// through the normalised page dump.
#include "report/rptEngine.h"

#include "ReportBuilder.h"
#include "TemplateFixture.h"
#include "platform/core/Stream.h"
#include "platform/core/StringList.h"
#include "platform/core/Strings.h"
#include "platform/data/Fields.h"
#include "platform/rtti/TypInfo.h"
#include "report/rptOptions.h"
#include "report/rptPreviewPages.h"
#include "report/rptResources.h"

#include <functional>

#include <gtest/gtest.h>

namespace {

using EngineRun = ReportBuilder;

// Five records of 60 units on a page of 377.95: title 40, header 30, footer 30 leave room
// for four records on the first page.
TEST_F(EngineRun, FrameOfFirstAndLaterPages)
{
    Table("Items", {"Name"}, {{"a"}, {"b"}, {"c"}, {"d"}, {"e"}});
    Memo(Band<TrptReportTitle>("ReportTitle1", 0, 40), "Title", u"Title");
    Memo(Band<TrptPageHeader>("PageHeader1", 50, 30), "Head", u"Page [Page#]");
    auto* data = Band<TrptMasterData>("MasterData1", 100, 60);
    data->SetDataSetName("Items");
    Memo(data, "Name", u"[Items.\"Name\"]");
    Memo(Band<TrptReportSummary>("ReportSummary1", 200, 20), "Sum", u"end");
    Memo(Band<TrptPageFooter>("PageFooter1", 300, 30), "Foot", u"of [TotalPages#]");
    auto* under = Band<TrptOverlay>("Under", 320, 10);
    Memo(under, "U", u"under");
    auto* over = Band<TrptOverlay>("Over", 340, 10);
    over->PrintOnTop = true;
    Memo(over, "O", u"over");
    // An object on the page itself, once per page instance at its place.
    auto* loose = new TrptMemoView(page);
    loose->SetName("Loose");
    loose->SetBounds(200, 150, 50, 18);
    loose->SetText(u"loose");
    Prepare();
    EXPECT_EQ(Layout(), "page 0 1/2\n"
                        "0 Under 0.00 10.00\n"
                        "0   U 0.00 \"under\"\n"
                        "0 ReportTitle1 0.00 40.00\n"
                        "0   Title 0.00 \"Title\"\n"
                        "0 PageHeader1 40.00 30.00\n"
                        "0   Head 40.00 \"Page 1\"\n"
                        "0   Loose 150.00 \"loose\"\n"
                        "0 MasterData1 70.00 60.00\n"
                        "0   Name 70.00 \"a\"\n"
                        "0 MasterData1 130.00 60.00\n"
                        "0   Name 130.00 \"b\"\n"
                        "0 MasterData1 190.00 60.00\n"
                        "0   Name 190.00 \"c\"\n"
                        "0 MasterData1 250.00 60.00\n"
                        "0   Name 250.00 \"d\"\n"
                        "0 PageFooter1 347.95 30.00\n"
                        "0   Foot 347.95 \"of [TotalPages#]\"\n"
                        "0 Over 0.00 10.00\n"
                        "0   O 0.00 \"over\"\n"
                        "page 1 2/2\n"
                        "1 Under 0.00 10.00\n"
                        "1   U 0.00 \"under\"\n"
                        "1 PageHeader1 0.00 30.00\n"
                        "1   Head 0.00 \"Page 2\"\n"
                        "1 MasterData1 30.00 60.00\n"
                        "1   Name 30.00 \"e\"\n"
                        "1 ReportSummary1 90.00 20.00\n"
                        "1   Sum 90.00 \"end\"\n"
                        "1 PageFooter1 347.95 30.00\n"
                        "1   Foot 347.95 \"of [TotalPages#]\"\n"
                        "1 Over 0.00 10.00\n"
                        "1   O 0.00 \"over\"\n");
}

TEST_F(EngineRun, PageInstances)
{
    struct Case {
        const char* name;
        Integer pageCount;
        Integer pageRecords;    // -1: the page has no dataset
        Integer masterRecords;  // -1: no master band
        bool printIfEmpty;
        bool visible;
        Integer pages;
    };
    const Case cases[] = {
        {"three copies", 3, -1, -1, true, true, 3},
        {"one per page record, PageCount ignored", 3, 2, -1, true, true, 2},
        {"empty master printed with its fixed bands", 1, -1, 0, true, true, 1},
        {"empty master not printed", 1, -1, 0, false, true, 0},
        {"master with records", 1, -1, 2, false, true, 1},
        {"no visible page", 1, -1, -1, true, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        page->SetPageCount(c.pageCount);
        page->SetVisible(c.visible);
        report.GetEngineOptions()->SetPrintIfEmpty(c.printIfEmpty);
        Memo(Band<TrptPageHeader>("PageHeader1", 0, 20), "Head", u"head");
        if (c.pageRecords >= 0) {
            std::vector<std::vector<Variant>> rows(size_t(c.pageRecords), std::vector<Variant>{Variant("p")});
            page->SetDataSet(Table(("Copies" + IntToStr(Integer(&c - cases))).c_str(), {"Name"}, rows));
        }
        if (c.masterRecords >= 0) {
            std::vector<std::vector<Variant>> rows(size_t(c.masterRecords), std::vector<Variant>{Variant("m")});
            Band<TrptMasterData>("MasterData1", 40, 20)
                ->SetDataSet(Table(("Lines" + IntToStr(Integer(&c - cases))).c_str(), {"Name"}, rows));
        }
        Prepare();
        EXPECT_EQ(Pages()->PageCount(), c.pages);
        if (c.pages > 0) {
            EXPECT_NE(Dump().find("PageHeader1 0.00 0.00"), String::npos);
        }
    }
}

// Page footer 30 that is left out of the first page, summary 100 that does not fit after
// four records of 60 and a header of 30: the footer's room is kept on the first page, and
// the summary goes to a new page with header, footer and overlay.
TEST_F(EngineRun, FooterRoomIsKeptAndASummaryThatDoesNotFitGetsAPageOfItsOwn)
{
    Table("Items", {"Name"}, {{"a"}, {"b"}, {"c"}, {"d"}});
    Band<TrptPageHeader>("PageHeader1", 0, 30);
    Band<TrptMasterData>("MasterData1", 40, 60)->SetDataSetName("Items");
    Band<TrptReportSummary>("ReportSummary1", 120, 100);
    Band<TrptPageFooter>("PageFooter1", 300, 30)->PrintOnFirstPage = false;
    Band<TrptOverlay>("Overlay1", 350, 5);
    Prepare();
    EXPECT_EQ(Layout(), "page 0 1/2\n"
                        "0 Overlay1 0.00 5.00\n"
                        "0 PageHeader1 0.00 30.00\n"
                        "0 MasterData1 30.00 60.00\n"
                        "0 MasterData1 90.00 60.00\n"
                        "0 MasterData1 150.00 60.00\n"
                        "0 MasterData1 210.00 60.00\n"
                        "page 1 2/2\n"
                        "1 Overlay1 0.00 5.00\n"
                        "1 PageHeader1 0.00 30.00\n"
                        "1 ReportSummary1 30.00 100.00\n"
                        "1 PageFooter1 347.95 30.00\n");

    // Left out of the last page instead.
    auto* footer = static_cast<TrptPageFooter*>(report.FindObject("PageFooter1"));
    footer->PrintOnFirstPage = true;
    footer->PrintOnLastPage = false;
    Prepare();
    const String layout = Layout();
    EXPECT_NE(layout.find("0 PageFooter1 347.95 30.00\n"), String::npos) << layout;
    EXPECT_EQ(layout.find("1 PageFooter1"), String::npos) << layout;
}

// A second report page printed on the previous one: below its lowest band, without its
// page header, with room for the first page's footer (which printed on its last page).
TEST_F(EngineRun, PrintOnPreviousPageContinuesBelowTheLastBand)
{
    Table("Items", {"Name"}, {{"a"}, {"b"}});
    Band<TrptPageHeader>("PageHeader1", 0, 30);
    Band<TrptMasterData>("MasterData1", 40, 60)->SetDataSetName("Items");
    Band<TrptPageFooter>("PageFooter1", 300, 50);
    auto* second = new TrptReportPage(&report);
    second->SetName("Page2");
    second->SetPaperHeight(100);
    second->PrintOnPreviousPage = true;
    Band<TrptReportTitle>("ReportTitle2", 0, 20, second);
    Band<TrptPageHeader>("PageHeader2", 30, 40, second);
    Table("More", {"Name"}, {{"x"}, {"y"}, {"z"}});
    Band<TrptMasterData>("MasterData2", 80, 60, second)->SetDataSetName("More");
    Prepare();
    // 30 + 2 x 60 = 150; the title ends at 170; two records reach 290, and the third
    // would pass 377.95 - 50 (the carried footer).
    EXPECT_EQ(Layout(), "page 0 1/2\n"
                        "0 PageHeader1 0.00 30.00\n"
                        "0 MasterData1 30.00 60.00\n"
                        "0 MasterData1 90.00 60.00\n"
                        "0 PageFooter1 327.95 50.00\n"
                        "0 ReportTitle2 150.00 20.00\n"
                        "0 MasterData2 170.00 60.00\n"
                        "0 MasterData2 230.00 60.00\n"
                        "page 1 2/2\n"
                        "1 PageHeader2 0.00 40.00\n"
                        "1 MasterData2 40.00 60.00\n");
}

TEST_F(EngineRun, EndlessHeightMakesOnePageAsTallAsItsContent)
{
    page->SetTopMargin(10);
    page->SetBottomMargin(5);
    page->EndlessHeight = true;
    Table("Items", {"Name"}, {{"a"}, {"b"}, {"c"}, {"d"}, {"e"}, {"f"}, {"g"}, {"h"}});
    Band<TrptMasterData>("MasterData1", 40, 60)->SetDataSetName("Items");
    Band<TrptReportSummary>("ReportSummary1", 120, 25);
    Band<TrptPageFooter>("PageFooter1", 300, 30);
    Prepare();
    ASSERT_EQ(Pages()->PageCount(), 1);
    // 8 x 60 + 25 + 30 = 535 units between the margins.
    const String dump = Dump();
    EXPECT_EQ(dump.substr(0, dump.find('\n')),
              "page 0 paper 100.00 x " + FormatFloat("0.00", 15 + 535 / rpt01cm) + " logical 1/1");
    EXPECT_NE(dump.find("PageFooter1 0.00 505.00"), String::npos) << dump;
}

TEST_F(EngineRun, DoublePassKnowsTheTotalInTheFinalPassAndKeepsOnlyItsPages)
{
    report.GetEngineOptions()->SetDoublePass(true);
    Table("Items", {"Name"}, {{"a"}, {"b"}, {"c"}, {"d"}, {"e"}, {"f"}, {"g"}});
    auto* data = Band<TrptMasterData>("MasterData1", 40, 60);
    data->SetDataSetName("Items");
    Memo(Band<TrptPageHeader>("PageHeader1", 0, 20), "Of", u"[Page] of [TotalPages]");
    std::vector<Integer> seen;
    report.OnBeforePrint = [&](TrptReportComponent* obj) {
        if (obj == data)
            seen.push_back(Engine()->TotalPages);
    };
    Prepare();
    ASSERT_EQ(Pages()->PageCount(), 2);
    EXPECT_EQ(seen, (std::vector<Integer>{0, 0, 0, 0, 0, 0, 0, 2, 2, 2, 2, 2, 2, 2}));
    const String layout = Layout();
    EXPECT_NE(layout.find("0   Of 0.00 \"1 of 2\""), String::npos) << layout;
    EXPECT_NE(layout.find("1   Of 0.00 \"2 of 2\""), String::npos) << layout;
    EXPECT_EQ(layout.find("of 0"), String::npos) << layout;
    EXPECT_EQ(Engine()->StartDate, 45292);
}

TEST_F(EngineRun, OneDatasetInTwoPlacesIsRefusedBeforeAnyOutput)
{
    struct Case {
        bool onReport, onPage, onBand;
        const char* message;
    };
    const Case cases[] = {
        {true, true, false, "Cannot use the same dataset for Report.DataSet and Page.DataSet"},
        {true, false, true, "Cannot use the same dataset for Report.DataSet and Band.DataSet"},
        {false, true, true, "Cannot use the same dataset for Page.DataSet and Band.DataSet"},
    };
    TrptDBDataset* items = Table("Items", {"Name"}, {{"a"}});
    auto* data = Band<TrptMasterData>("MasterData1", 40, 60);
    for (const Case& c : cases) {
        report.SetDataSet(c.onReport ? items : nullptr);
        page->SetDataSet(c.onPage ? items : nullptr);
        data->SetDataSet(c.onBand ? items : nullptr);
        EXPECT_FALSE(report.PrepareReport());
        EXPECT_EQ(report.GetErrorLog()->GetText(), String(c.message) + "\r\n");
        EXPECT_EQ(Pages()->PageCount(), 0);
    }
}

TEST_F(EngineRun, FailingRunsReportFalseWithTheirMessages)
{
    struct Case {
        const char* name;
        std::function<void()> set;
        const char* message;
    };
    const Case cases[] = {
        {"a dataset item without its dataset",
         [&] { report.GetDataSets()->AddDataSet(nullptr)->SetDataSetName("Gone"); },
         "数据库 \"Gone\" 不存在"},
        {"a script that does not compile", [&] { report.GetScriptText()->SetText("begin\r\n  x := ;\r\nend."); },
         "Script 错误在"},
        {"an expression that fails", [&] { Memo(Band<TrptReportTitle>("ReportTitle1", 0, 20), "M", u"[1 div 0]"); },
         "M: "},
        // The script error of an endless recursion names the line of the call; the runs
        // after it go on as usual.
        {"an event procedure that recurses without end",
         [&] {
             report.GetScriptText()->SetText("procedure Deeper(Sender: TObject);\r\n"
                                             "begin\r\n"
                                             "  Deeper(Sender);\r\n"
                                             "end;\r\n"
                                             "begin end.");
             Band<TrptReportTitle>("ReportTitle1", 30, 20)->OnBeforePrint = "Deeper";
         },
         "Stack overflow at 3:9: too many nested script calls (Deeper at depth 1000)"},
        {"a misplaced band", [&] { Band<TrptDetailData>("DetailData1", 100, 20); }, "Band的位置错误: DetailData1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        Band<TrptPageHeader>("PageHeader1", 0, 20);
        c.set();
        EXPECT_FALSE(report.PrepareReport());
        EXPECT_NE(report.GetErrorLog()->GetText().find(c.message), String::npos) << report.GetErrorLog()->GetText();
    }
}

// The host's events around a preparation, in order with the script and the engine:
// begin before the script is prepared, after-compile before its main block, end once the
// run completed. A script that does not compile or a run that fails gets no end.
TEST_F(EngineRun, PreparationEventsComeInOrderAroundTheScriptAndTheEngine)
{
    struct Case {
        const char* name;
        const char* script;
        bool misplaced;
        const char* log;
    };
    const Case cases[] = {
        {"a run that completes",
         "procedure Start(Sender: TObject); begin Log('start'); end;\r\n"
         "procedure Stop(Sender: TObject); begin Log('stop'); end;\r\n"
         "begin Log('main'); end.",
         false, "begin compiled main start title stop end "},
        {"a script that does not compile", "begin x := ; end.", false, "begin "},
        {"a run that fails", "begin Log('main'); end.", true, "begin compiled main "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        String log;
        report.AddFunction("procedure Log(Text: String)");
        report.OnUserFunction = [&](const String&, Variant& params) {
            log += VarToStr(params.GetElement({0})) + " ";
            return Null();
        };
        report.OnBeginDoc = [&](TObject* sender) {
            EXPECT_EQ(sender, &report);
            log += "begin ";
        };
        report.OnAfterScriptCompile = [&](TObject*) { log += "compiled "; };
        report.OnEndDoc = [&](TObject*) { log += "end "; };
        report.OnBeforePrint = [&](TrptReportComponent* obj) {
            if (obj->GetName() == "ReportTitle1")
                log += "title ";
        };
        report.GetScriptText()->SetText(c.script);
        report.OnStartReport = "Start";
        report.OnStopReport = "Stop";
        Band<TrptReportTitle>("ReportTitle1", 0, 20);
        if (c.misplaced)
            Band<TrptDetailData>("DetailData1", 100, 20);
        const bool prepared = report.PrepareReport();
        EXPECT_EQ(prepared, String(c.log).ends_with("end "));
        EXPECT_EQ(log, c.log);
    }
}

// Functions the host adds to the script answer through OnUserFunction, from the script
// (var parameters go back) and from the expressions of text objects, in every run;
// unanswered they give Null.
TEST_F(EngineRun, HostFunctionsAnswerThroughOnUserFunction)
{
    report.AddFunction("function Twice(X: Integer): Integer", "Host", "Doubles X");
    report.AddFunction("procedure Bump(var X: Integer)");
    report.OnUserFunction = [](const String& name, Variant& params) -> Variant {
        const Integer x = params.GetElement({0}).AsInteger();
        if (name == "TWICE")
            return Variant(2 * x);
        params.PutElement({0}, Variant(x + 1));
        return Null();
    };
    report.GetScriptText()->SetText("var n: Integer;\r\nbegin n := 40; Bump(n); Set('N', n); end.");
    Memo(Band<TrptReportTitle>("ReportTitle1", 0, 20), "M", u"[Twice(21)] [N]");
    for (Integer run = 0; run < 2; ++run) {
        Prepare();
        EXPECT_EQ(Layout(), "page 0 1/1\n"
                            "0 ReportTitle1 0.00 20.00\n"
                            "0   M 0.00 \"42 41\"\n")
            << run;
    }
    report.OnUserFunction = nullptr;
    Prepare();
    EXPECT_EQ(Layout(), "page 0 1/1\n"
                        "0 ReportTitle1 0.00 20.00\n"
                        "0   M 0.00 \" 40\"\n");
}

// What the engine maintains is published: scripts and expressions read every value (a
// template's "if Engine.FinalPass then"), and a script that moves CurY moves the band that
// follows.
TEST_F(EngineRun, ScriptsReadAndWriteWhatTheEngineMaintains)
{
    report.GetEngineOptions()->SetDoublePass(true);
    Memo(Band<TrptReportTitle>("ReportTitle1", 0, 20), "M", u"[Engine.FinalPass] of [Engine.TotalPages]");
    auto* summary = Band<TrptReportSummary>("ReportSummary1", 40, 20);
    summary->OnBeforePrint = "Lower";
    report.GetScriptText()->SetText(
        "procedure Lower(Sender: TObject); begin Engine.CurY := Engine.CurY + 50; end;\r\nbegin end.");
    Prepare();
    EXPECT_EQ(Layout(), "page 0 1/1\n"
                        "0 ReportTitle1 0.00 20.00\n"
                        "0   M 0.00 \"True of 1\"\n"
                        "0 ReportSummary1 70.00 20.00\n");
    for (const char* name : {"CurColumn", "CurVColumn", "CurX", "CurY", "DoublePass", "FinalPass", "PageHeight",
                             "PageWidth", "StartDate", "StartTime", "TotalPages", "SecondScriptCall"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(report.Calc(String("Engine.") + name).AsDouble(), GetPropValue(Engine(), name, false).AsDouble());
    }
    EXPECT_EQ(GetPropValue(Engine(), "TotalPages").AsInteger(), 1);
    EXPECT_TRUE(GetPropValue(Engine(), "DoublePass", false).AsBoolean());
    EXPECT_EQ(report.GetErrorLog()->Count(), 0) << report.GetErrorLog()->GetText();
}

// A script naming a dataset that is not there keeps the band on its dataset: the run goes
// on and prints every record.
TEST_F(EngineRun, ADatasetNameNoDatasetHasKeepsTheBandsDataset)
{
    Table("Items", {"Name"}, {{"a"}, {"b"}});
    auto* data = Band<TrptMasterData>("MasterData1", 40, 20);
    data->SetDataSetName("Items");
    Memo(data, "N", u"[Items.\"Name\"]");
    data->OnBeforePrint = "Rename";
    report.GetScriptText()->SetText(
        "procedure Rename(Sender: TObject); begin MasterData1.DataSetName := 'Nope'; end;\r\nbegin end.");
    Prepare();
    EXPECT_EQ(Layout(), "page 0 1/1\n"
                        "0 MasterData1 0.00 20.00\n"
                        "0   N 0.00 \"a\"\n"
                        "0 MasterData1 20.00 20.00\n"
                        "0   N 20.00 \"b\"\n");
}

// The host builds each page instance by hand: its OnManualBuild runs in place of the data
// bands and of the page's own build procedure, and shows the bands it wants.
TEST_F(EngineRun, TheHostBuildsAPageByHand)
{
    Table("Items", {"Name"}, {{"a"}, {"b"}});
    Band<TrptMasterData>("MasterData1", 40, 20)->SetDataSetName("Items");
    auto* built = Band<TrptChild>("Built", 100, 30);
    report.GetScriptText()->SetText(
        "procedure Build(Sender: TObject); begin Engine.ShowBand(MasterData1); end;\r\nbegin end.");
    page->OnManualBuild = "Build";
    Prepare();
    EXPECT_EQ(Layout(), "page 0 1/1\n"
                        "0 MasterData1 0.00 20.00\n");

    Integer calls = 0;
    report.OnManualBuild = [&](TrptPage* p) {
        EXPECT_EQ(p, page);
        ++calls;
        Engine()->ShowBand(built);
        Engine()->ShowBand(built);
    };
    page->SetPageCount(2);
    Prepare();
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(Layout(), "page 0 1/2\n"
                        "0 Built 0.00 30.00\n"
                        "0 Built 30.00 30.00\n"
                        "page 1 2/2\n"
                        "1 Built 0.00 30.00\n"
                        "1 Built 30.00 30.00\n");
}

// A run stopped half-way keeps the pages made so far but does not count as a report.
TEST_F(EngineRun, AStoppedRunIsNotASuccess)
{
    Table("Items", {"Name"}, {{"a"}, {"b"}, {"c"}, {"d"}});
    auto* data = Band<TrptMasterData>("MasterData1", 40, 60);
    data->SetDataSetName("Items");
    Integer records = 0;
    report.OnBeforePrint = [&](TrptReportComponent* obj) {
        if (obj == data && ++records == 2)
            report.SetTerminated(true);
    };
    EXPECT_FALSE(report.PrepareReport());
    EXPECT_TRUE(Engine()->GetCancelled());
    EXPECT_EQ(report.GetErrorLog()->Count(), 0);
    EXPECT_EQ(Layout(), "page 0 1/1\n"
                        "0 MasterData1 0.00 60.00\n"
                        "0 MasterData1 60.00 60.00\n");
}

// The template of the estimate over its two datasets, read back after the run.
TEST_F(EngineRun, TheTemplatePreparesOverItsDatasetsAndComesBackUnchanged)
{
    TrptDBDataset* lines = Table("rptDBDataset1", {"DGoodName", "DTotal:F"}, {{"Apple", 3.5}, {"Pear", 12.25}});
    TrptDBDataset* head = Table("rptDBDataset2", {"SSaleDan"}, {{"0120240101 0001"}});
    report.Clear();
    TStringStream file(TemplateBytes());
    report.LoadFromStream(&file);
    ASSERT_EQ(report.GetErrorLog()->Count(), 0) << report.GetErrorLog()->GetText();
    report.GetEngineOptions()->SetNewSilentMode(simSilent);
    report.GetEngineOptions()->SetDestroyForms(true);
    ASSERT_EQ(report.GetDataSets()->GetItem(0)->GetDataSet(), lines);
    ASSERT_EQ(report.GetDataSets()->GetItem(1)->GetDataSet(), head);
    TStringStream before;
    report.SaveToStream(&before);
    // Changes made during the run do not outlive it.
    report.OnBeforePrint = [&](TrptReportComponent* obj) {
        if (obj->GetName() == "Memo2")
            static_cast<TrptMemoView*>(obj)->SetHAlign(haLeft);
    };
    Prepare();
    EXPECT_EQ(Dump(),
              "page 0 paper 210.00 x 297.00 logical 1/1\n"
              "0 TrptPageHeader PageHeader1 0.00 0.00 718.11 40.00 visible\n"
              "0 TrptMemoView Memo1 0.00 0.00 400.00 20.00 visible \"Estimate 0120240101 0001\"\n"
              "0 TrptMemoView Memo2 500.00 0.00 200.00 20.00 visible \"Page 1 of [TotalPages#]\"\n"
              "0 TrptMasterData MasterData1 0.00 40.00 718.11 20.00 visible\n"
              "0 TrptMemoView Memo3 0.00 40.00 300.00 18.00 visible \"Apple\"\n"
              "0 TrptMemoView Memo4 300.00 40.00 100.00 18.00 visible \"3.50\"\n"
              "0 TrptMasterData MasterData1 0.00 60.00 718.11 20.00 visible\n"
              "0 TrptMemoView Memo3 0.00 60.00 300.00 18.00 visible \"Pear\"\n"
              "0 TrptMemoView Memo4 300.00 60.00 100.00 18.00 visible \"12.25\"\n"
              "0 TrptReportSummary ReportSummary1 0.00 80.00 718.11 40.00 visible\n"
              "0 TrptMemoView SumCountMemo 0.00 80.00 100.00 18.00 visible \"0\"\n"
              "0 TrptMemoView Memo5 300.00 80.00 100.00 18.00 visible \"15.75\"\n");
    TStringStream after;
    report.SaveToStream(&after);
    EXPECT_EQ(after.DataString(), before.DataString());
    EXPECT_EQ(static_cast<TrptMemoView*>(report.FindObject("Memo2"))->GetHAlign(), haRight);
}

} // namespace

namespace {

// Whatever a script sets during a run, here sizes no page can hold, the design comes
// back from it whole: saved and read again, the report holds its band and text at their
// design sizes; only the prepared page shows what the script set.
TEST_F(EngineRun, TheDesignSurvivesWhatTheScriptSetDuringTheRun)
{
    for (const char* value : {"-5", "-1E300", "0"}) {
        SCOPED_TRACE(value);
        Restart();
        report.GetEngineOptions()->SetDestroyForms(true);
        report.GetScriptText()->SetText(String("procedure Shrink(Sender: TObject);\r\n"
                                               "begin\r\n"
                                               "  ReportTitle1.Height := ") + value + ";\r\n"
                                        "  Title.Width := " + value + ";\r\n"
                                        "end;\r\n"
                                        "begin end.");
        auto* title = Band<TrptReportTitle>("ReportTitle1", 0, 40);
        title->OnBeforePrint = "Shrink";
        const Extended width = Memo(title, "Title", u"Title")->GetWidth();
        report.PrepareReport();
        EXPECT_EQ(Pages()->PageCount(), 1);

        TStringStream file;
        report.SaveToStream(&file);
        TrptReport reread(nullptr);
        reread.GetEngineOptions()->SetNewSilentMode(simSilent);
        file.SetPosition(0);
        reread.LoadFromStream(&file);
        EXPECT_EQ(reread.GetErrorLog()->GetText(), "");
        TrptComponent* band = reread.FindObject("ReportTitle1");
        TrptComponent* memo = reread.FindObject("Title");
        ASSERT_TRUE(band && memo);
        EXPECT_EQ(band->GetHeight(), 40);
        EXPECT_EQ(memo->GetWidth(), width);
        EXPECT_EQ(memo->GetParent(), band);
    }
}

} // namespace

// Subreports: the data bands of a subreport's page run where the subreport stands in its
// band, on the pages of the report; several in one band start at the same height and
// the report goes on below the one that ran longest.
#include "ReportBuilder.h"
#include "report/rptPages.h"

#include <cstring>

#include <gtest/gtest.h>

namespace {

using Subreports = ReportBuilder;

TEST_F(Subreports, TwoSideBySideContinueBelowTheLonger)
{
    Table("Long", {"Name"}, {{"a"}, {"b"}, {"c"}, {"d"}, {"e"}, {"f"}});
    Table("Short", {"Name"}, {{"x"}});
    auto* title = Band<TrptReportTitle>("Title", 0, 40);
    Memo(Band<TrptReportSummary>("Summary", 200, 20), "End", u"end");
    struct Side {
        const char* page;
        const char* band;
        const char* table;
        Extended left;
    };
    for (const Side& side : {Side{"LongPage", "Long1", "Long", 0}, Side{"ShortPage", "Short1", "Short", 150}}) {
        auto* subPage = new TrptReportPage(&report);
        subPage->SetName(side.page);
        auto* subreport = new TrptSubreport(title);
        subreport->SetName(String("Sub") + side.band);
        subreport->SetBounds(side.left, 20, 100, 20);
        subreport->SetPage(subPage);
        auto* data = Band<TrptMasterData>(side.band, 0, 100, subPage);
        data->SetDataSetName(side.table);
        Memo(data, (String(side.band) + "Text").c_str(), u"[" + WideString(side.table, side.table + strlen(side.table)) +
                                                           u".\"Name\"]");
    }
    Prepare();
    EXPECT_EQ(Layout(), "page 0 1/2\n"
                        "0 Title 0.00 40.00\n"
                        "0 Long1 20.00 100.00\n"
                        "0   Long1Text 20.00 \"a\"\n"
                        "0 Long1 120.00 100.00\n"
                        "0   Long1Text 120.00 \"b\"\n"
                        "0 Long1 220.00 100.00\n"
                        "0   Long1Text 220.00 \"c\"\n"
                        "0 Short1 20.00 100.00\n"
                        "0   Short1Text 20.00 \"x\"\n"
                        "page 1 2/2\n"
                        "1 Long1 0.00 100.00\n"
                        "1   Long1Text 0.00 \"d\"\n"
                        "1 Long1 100.00 100.00\n"
                        "1   Long1Text 100.00 \"e\"\n"
                        "1 Long1 200.00 100.00\n"
                        "1   Long1Text 200.00 \"f\"\n"
                        "1 Summary 300.00 20.00\n"
                        "1   End 300.00 \"end\"\n");
    // The short one stands at its own place across the band.
    EXPECT_NE(Dump().find("TrptMemoView Short1Text 150.00 20.00"), String::npos) << Dump();
}

// A subreport printed on its parent band: its records become objects of that band, which
// grows to hold them; no page breaks come from it.
TEST_F(Subreports, PrintedOnItsParentItsObjectsJoinTheBand)
{
    Table("Lines", {"Name"}, {{"p"}, {"q"}, {"r"}});
    auto* title = Band<TrptReportTitle>("Title", 0, 30);
    title->SetStretched(true);
    Memo(title, "Caption", u"lines:");
    Memo(Band<TrptReportSummary>("Summary", 200, 20), "End", u"end");
    auto* subPage = new TrptReportPage(&report);
    subPage->SetName("LinesPage");
    auto* subreport = new TrptSubreport(title);
    subreport->SetName("OnTitle");
    subreport->SetBounds(200, 5, 100, 20);
    subreport->PrintOnParent = true;
    subreport->SetPage(subPage);
    auto* data = Band<TrptMasterData>("Lines1", 0, 20, subPage);
    data->SetDataSetName("Lines");
    Memo(data, "LineText", u"[Lines.\"Name\"]");
    Prepare();
    // The copies keep their places in the band, each with its own font, and no name.
    EXPECT_EQ(Dump(), "page 0 paper 100.00 x 100.00 logical 1/1\n"
                      "0 TrptReportTitle Title 0.00 0.00 377.95 63.00 visible\n"
                      "0 TrptMemoView Caption 0.00 0.00 100.00 18.00 visible \"lines:\"\n"
                      "0 TrptMemoView  200.00 5.00 100.00 18.00 visible \"p\" font Arial 10\n"
                      "0 TrptMemoView  200.00 25.00 100.00 18.00 visible \"q\" font Arial 10\n"
                      "0 TrptMemoView  200.00 45.00 100.00 18.00 visible \"r\" font Arial 10\n"
                      "0 TrptReportSummary Summary 0.00 63.00 377.95 20.00 visible\n"
                      "0 TrptMemoView End 0.00 63.00 100.00 18.00 visible \"end\"\n");
    // The objects of the run are gone from the template band again.
    EXPECT_EQ(title->ChildCount(), 2);
}

} // namespace

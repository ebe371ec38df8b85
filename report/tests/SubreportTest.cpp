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

} // namespace

// Aggregates in footers: totals over the records of their data band, per page in the page
// footer, counting hidden records, running totals, totals of records that move to the next
// page with a kept footer, calls found through report variables, and how calls are found
// in the text.
#include "ReportBuilder.h"
#include "platform/core/StringList.h"
#include "platform/core/Strings.h"
#include "report/rptAggregates.h"
#include "report/rptOptions.h"
#include "report/rptVariables.h"

#include <gtest/gtest.h>

namespace {

class Aggregates : public ReportBuilder {
protected:
    // Items with prices 1 to 5 (record 3 without a price when asked), records of 60.
    TrptMasterData* Items(bool withNull = false, Extended height = 60)
    {
        Table("Items", {"Kind", "Price:F", "Paid:I"},
              {{"A", 1.0, 1}, {"A", 2.0, 0}, {"B", withNull ? Null() : Variant(3.0), 1}, {"B", 4.0, 1}, {"C", 5.0, 0}});
        auto* data = Band<TrptMasterData>("MasterData1", 100, height);
        data->SetDataSetName("Items");
        return data;
    }

    // The texts of the objects named Name, in page order.
    String Texts(const char* name)
    {
        const String layout = Layout();
        const String key = String("   ") + name + " ";
        String out;
        for (size_t at = layout.find(key); at != String::npos; at = layout.find(key, at + 1)) {
            const size_t quote = layout.find('"', at);
            out += layout.substr(quote + 1, layout.find('"', quote + 1) - quote - 1) + ";";
        }
        return out;
    }
};

// Three records fit on the first page: the page footer totals each page, the data band's
// footer all its records.
TEST_F(Aggregates, FooterAndPageFooterTotals)
{
    Items(false, 100);
    Memo(Band<TrptFooter>("Footer1", 200, 20), "Total", u"[SUM(<Items.\"Price\">, MasterData1)]");
    Memo(Band<TrptPageFooter>("PageFooter1", 300, 30), "PageTotal", u"[SUM(<Items.\"Price\">)]");
    Prepare();
    EXPECT_EQ(Texts("Total"), "15;");
    EXPECT_EQ(Texts("PageTotal"), "6;9;");
}

TEST_F(Aggregates, KindsOfAggregates)
{
    struct Case {
        const char* text;
        const char* shown;
    };
    const Case cases[] = {
        {"[SUM(<Items.\"Price\">)]", "12"},
        {"[COUNT(MasterData1)]", "5"},
        {"[AVG(<Items.\"Price\">)]", "3"},   // the record without a price does not count
        {"[MIN(<Items.\"Price\">)]", "1"},
        {"[MAX(<Items.\"Price\">)]", "5"},
        {"[SUM(<Items.\"Paid\"> = 1)]", "3"},   // True counts 1
        {"[SUM (<Items.\"Price\">)]", "12"},  // a blank before the bracket
        {"[COUNT(MasterData1, 1)]", "5"},   // hidden records count
        {"[SUM(<Items.\"Price\">) + COUNT(MasterData1)]", "17"},
        {"Bob's total [SUM(<Items.\"Price\">)]", "Bob's total 12"},   // a quote outside the brackets
        {"[COUNT(MasterData1)] it's [SUM(<Items.\"Price\">)]", "5 it's 12"},
        {"[SUM(<Items.\"Price\">, Value)]", "0"},   // the band argument names a text object
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Restart();
        report.GetEngineOptions()->SetConvertNulls(false);
        delete owner.FindComponent("Items");
        tables.clear();
        Items(true, 10);
        Memo(Band<TrptFooter>("Footer1", 200, 20), "Value", AnsiToWide(c.text));
        Prepare();
        EXPECT_EQ(Texts("Value"), String(c.shown) + ";");
    }
}

// A record hidden by its event counts only where the call asks for hidden records.
TEST_F(Aggregates, HiddenRecordsCountWithFlagOne)
{
    TrptMasterData* data = Items(false, 10);
    auto* footer = Band<TrptFooter>("Footer1", 200, 20);
    Memo(footer, "Shown", u"[COUNT(MasterData1)]");
    Memo(footer, "All", u"[COUNT(MasterData1, 1)]", 0, 18, 100);
    Integer record = 0;
    report.OnBeforePrint = [&](TrptReportComponent* obj) {
        if (obj == data)
            data->SetVisible(++record != 2);
    };
    Prepare();
    EXPECT_EQ(Texts("Shown"), "4;");
    EXPECT_EQ(Texts("All"), "5;");
}

// Flag 2: a running total over the groups, which starts again for the final pass of a
// two-pass report.
TEST_F(Aggregates, RunningTotalsKeepCountingAcrossFooters)
{
    for (bool doublePass : {false, true}) {
        SCOPED_TRACE(doublePass);
        Restart();
        delete owner.FindComponent("Items");
        tables.clear();
        report.GetEngineOptions()->SetDoublePass(doublePass);
        auto* group = Band<TrptGroupHeader>("GroupHeader1", 50, 10);
        group->Condition = "Items.\"Kind\"";
        Items(false, 10);
        auto* footer = Band<TrptGroupFooter>("GroupFooter1", 200, 20);
        Memo(footer, "Group", u"[SUM(<Items.\"Price\">)]");
        Memo(footer, "Running", u"[SUM(<Items.\"Price\">, MasterData1, 2)]", 0, 18, 100);
        Prepare();
        EXPECT_EQ(Texts("Group"), "3;7;5;");
        EXPECT_EQ(Texts("Running"), "3;10;15;");
    }
}

// The last record moves to the next page with its kept footer: the first page's total
// leaves it out, the next page's total has it.
TEST_F(Aggregates, PageTotalsFollowRecordsThatMoveWithAKeptFooter)
{
    Band<TrptReportTitle>("ReportTitle1", 0, 27.95);
    TrptMasterData* data = Items();
    data->KeepFooter = true;
    Band<TrptFooter>("Footer1", 200, 30);
    Memo(Band<TrptPageFooter>("PageFooter1", 300, 30), "PageTotal", u"[SUM(<Items.\"Price\">)]");
    Prepare();
    EXPECT_EQ(Layout(), "page 0 1/2\n"
                        "0 ReportTitle1 0.00 27.95\n"
                        "0 MasterData1 27.95 60.00\n"
                        "0 MasterData1 87.95 60.00\n"
                        "0 MasterData1 147.95 60.00\n"
                        "0 MasterData1 207.95 60.00\n"
                        "0 PageFooter1 347.95 30.00\n"
                        "0   PageTotal 347.95 \"10\"\n"
                        "page 1 2/2\n"
                        "1 MasterData1 0.00 60.00\n"
                        "1 Footer1 60.00 30.00\n"
                        "1 PageFooter1 347.95 30.00\n"
                        "1   PageTotal 347.95 \"5\"\n");
}

// Calls inside report variables are found through the variables a text names, also when
// variables refer to each other in a circle.
TEST_F(Aggregates, CallsAreFoundThroughVariables)
{
    Items(false, 10);
    report.GetVariables()->SetVariables("Total", "SUM(<Items.\"Price\">) * 2");
    report.GetVariables()->SetVariables("Ping", "Pong + SUM(<Items.\"Paid\">)");
    report.GetVariables()->SetVariables("Pong", "Ping");
    auto* footer = Band<TrptFooter>("Footer1", 200, 20);
    Memo(footer, "Twice", u"[Total]");
    // Scanned for calls, never shown.
    Memo(footer, "Circle", u"[Ping]", 0, 18, 100)->SetVisible(false);
    Prepare();
    EXPECT_EQ(Texts("Twice"), "30;");
}

// Which calls the scan of a text finds: each outermost bracketed expression of the text
// object's own delimiters, calls nested in other functions, not inside quotes or inside the
// argument of another call, past an unclosed "<", and none when the object has no
// expressions.
TEST_F(Aggregates, CallsFoundInTheTextOfAnObject)
{
    struct Case {
        const char* text;
        const char* delimiters;
        bool expressions;
        const char* found;   // kind number and expression of each item
    };
    const Case cases[] = {
        {"[SUM(x)] and [SUM(x)]", "[,]", true, "0 x;0 x;"},
        {"[SUM(x)]", "[,]", false, ""},
        {"{MAX(a)} [SUM(b)]", "{,}", true, "3 a;"},
        {"[IIF(a, SUM(b), COUNT(MasterData1))]", "[,]", true, "0 b;4 ;"},
        {"['SUM(x)' + \"MIN(y)\" + AVG(z)]", "[,]", true, "1 z;"},
        {"[Sum(Max(a, b))]", "[,]", true, "0 Max(a, b);"},
        {"[a <b + MIN(c)]", "[,]", true, "2 c;"},
        {"[SUM(c) + a <]", "[,]", true, "0 c;"},
        {"[MAX]", "[,]", true, ""},
        {"Bob's total [SUM(x)]", "[,]", true, "0 x;"},
        {"[COUNT(MasterData1)] it's [SUM(x)]", "[,]", true, "4 ;0 x;"},
        {"5\" screen: [MAX(y)]", "[,]", true, "3 y;"},
    };
    auto* footer = Band<TrptFooter>("Footer1", 200, 20);
    auto* data = Band<TrptMasterData>("MasterData1", 100, 10);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TrptMemoView* memo = Memo(footer, "Value", AnsiToWide(c.text));
        memo->SetExpressionDelimiters(c.delimiters);
        memo->SetAllowExpressions(c.expressions);
        TrptAggregateList list(&report);
        list.AddMemoAggregates(memo, data);
        String found;
        for (Integer i = 0; i < list.Count(); ++i) {
            found += IntToStr(Integer(list.GetItem(i)->Kind)) + " " + list.GetItem(i)->Expression + ";";
            EXPECT_EQ(list.GetItem(i)->ResetBand, footer);
            EXPECT_EQ(list.GetItem(i)->SourceObjectName, "Value");
        }
        EXPECT_EQ(found, c.found);
        delete memo;
    }
}

TEST(AggregateCalls, AreParsedIntoKindBandAndFlags)
{
    TrptReport report(nullptr);
    auto* page = new TrptReportPage(&report);
    auto* band = new TrptMasterData(page);
    band->SetName("MasterData1");
    auto* text = new TrptMemoView(band);
    text->SetName("Value");
    TrptAggregateList list(&report);
    struct Case {
        const char* call;
        TrptAggregateKind kind;
        const char* expression;
        TrptComponent* drive;
        bool countInvisible;
        bool dontReset;
    };
    const Case cases[] = {
        {"SUM(<A.\"B\">)", akSum, "<A.\"B\">", nullptr, false, false},
        {"avg( x , MasterData1 , 3 )", akAvg, "x", band, true, true},
        {"MIN(Copy(s, 1, 2), MasterData1, 2)", akMin, "Copy(s, 1, 2)", band, false, true},
        {"MAX('a,b', Unknown, 1)", akMax, "'a,b'", nullptr, true, false},
        {"COUNT(MasterData1, 1)", akCount, "", band, true, false},
        {"SUM(x, Value)", akSum, "x", text, false, false},   // no band: no record drives it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        TrptAggregateItem item;
        list.ParseCall(c.call, &item);
        EXPECT_EQ(item.Kind, c.kind);
        EXPECT_EQ(item.Expression, c.expression);
        EXPECT_EQ(item.DataBand, c.drive);
        EXPECT_EQ(item.CountInvisible, c.countInvisible);
        EXPECT_EQ(item.DontReset, c.dontReset);
    }
}

} // namespace

// The band tree and the data loop: misplaced bands, headers, footers and groups connected
// by their places, group changes with footers on the last record of their group, hidden
// single-record footers, drill-down, keeping headers and footers with records, columns of
// records, record counts and master records without details.
#include "ReportBuilder.h"
#include "platform/core/StringList.h"
#include "platform/core/Strings.h"
#include "platform/data/DataSet.h"
#include "report/rptOptions.h"
#include "report/rptPreviewPages.h"

#include <functional>

#include <gtest/gtest.h>

namespace {

using DataBands = ReportBuilder;

// Each case adds a wrongly placed band to a page whose MasterData1 sits at 50 and is 20 high, so
// the second argument of Band decides what goes wrong: 10 is above the data band, 100 and 200 are
// below it. PrepareReport has to fail before a page exists, so an error that left even an empty
// page behind would fail the test.
TEST_F(DataBands, MisplacedBandsAreReportedAndNothingRuns)
{
    struct Case {
        const char* name;
        std::function<void()> build;
        const char* message;
    };
    const Case cases[] = {
        {"group header without a data band",
         [this] { Band<TrptGroupHeader>("GroupHeader1", 200, 20); }, "群组未连接至数据库 GroupHeader1"},
        {"group footer without a group header",
         [this] { Band<TrptGroupFooter>("GroupFooter1", 200, 20); },
         "没有群组表尾er for GroupFooter1"},
        {"footer above its data band", [this] { Band<TrptFooter>("Footer1", 10, 20); },
         "未连接至表首 Footer1"},
        {"detail band above every master band",
         [this] {
             // At 10 this band lies above both MasterData1 at 50 and MasterData2 at 100. The
             // second master band shows that a master further down does not adopt a detail band
             // placed above it.
             Band<TrptDetailData>("DetailData1", 10, 20);
             Band<TrptMasterData>("MasterData2", 100, 20);
         },
         "Band的位置错误: DetailData1"},
        {"subdetail band directly under a master band",
         [this] { Band<TrptSubdetailData>("SubdetailData1", 100, 20); },
         "Band的位置错误: SubdetailData1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Restart comes before the bands are built, because the cases all reuse the name
        // MasterData1 and compare the complete error log, which must hold the message of the
        // current case only.
        Restart();
        Band<TrptMasterData>("MasterData1", 50, 20)->SetRowCount(1);
        c.build();
        EXPECT_FALSE(report.PrepareReport());
        // The whole log is compared, so a second message caused by the same misplaced band would
        // fail as well as a missing one.
        EXPECT_EQ(report.GetErrorLog()->GetText(), String(c.message) + "\r\n");
        EXPECT_EQ(Pages()->PageCount(), 0);
    }
}

// Group header, header, data, footer, group footer in that order all connect; footers are
// calculated on the last record of their group.
TEST_F(DataBands, GroupsOpenAndCloseAroundTheirRecords)
{
    // The only group change lies between a2 and b1. When it is noticed the dataset already stands
    // on b1, yet the footer has to print "end a2", so the engine must go back one record for the
    // footer and then forward again.
    Table("Items", {"Kind", "Name"}, {{"A", "a1"}, {"A", "a2"}, {"B", "b1"}});
    auto* group = Band<TrptGroupHeader>("GroupHeader1", 10, 10);
    group->Condition = "Items.\"Kind\"";
    Memo(group, "G", u"[Items.\"Kind\"]");
    // The header lies below the group header in the design but prints above it, and once only: it
    // opens the whole data band, while the group header opens each group. Footer1 mirrors this,
    // lying above GroupFooter1 at 70 yet printing last, at 80.
    Band<TrptHeader>("Header1", 30, 10);
    auto* data = Band<TrptMasterData>("MasterData1", 50, 10);
    data->SetDataSetName("Items");
    Memo(data, "N", u"[Items.\"Name\"]");
    Band<TrptFooter>("Footer1", 70, 10);
    Memo(Band<TrptGroupFooter>("GroupFooter1", 90, 10), "F", u"end [Items.\"Name\"]");
    Prepare();
    // In the layout text a page line gives the page index and then number/total. A band line gives
    // page index, name, top and height, and a memo line has three spaces after the page index and
    // ends with the quoted text. Tops are output positions, so they run on without the gaps of the
    // design.
    EXPECT_EQ(Layout(), "page 0 1/1\n"
                        "0 Header1 0.00 10.00\n"
                        "0 GroupHeader1 10.00 10.00\n"
                        "0   G 10.00 \"A\"\n"
                        "0 MasterData1 20.00 10.00\n"
                        "0   N 20.00 \"a1\"\n"
                        "0 MasterData1 30.00 10.00\n"
                        "0   N 30.00 \"a2\"\n"
                        "0 GroupFooter1 40.00 10.00\n"
                        "0   F 40.00 \"end a2\"\n"
                        "0 GroupHeader1 50.00 10.00\n"
                        "0   G 50.00 \"B\"\n"
                        "0 MasterData1 60.00 10.00\n"
                        "0   N 60.00 \"b1\"\n"
                        "0 GroupFooter1 70.00 10.00\n"
                        "0   F 70.00 \"end b1\"\n"
                        "0 Footer1 80.00 10.00\n");
}

// Two group headers then two group footers: the upper footer belongs to the inner group.
TEST_F(DataBands, NestedGroupsPairTheirFootersInnermostFirst)
{
    // The third and fourth records share Sub "2" but differ in Kind. The inner group must
    // therefore close and reopen although its own condition did not change: a change in an outer
    // group ends the groups inside it. Between the second and third records only Sub changes, so
    // only InnerEnd and Inner appear there.
    Table("Items", {"Kind", "Sub"}, {{"A", "1"}, {"A", "1"}, {"A", "2"}, {"B", "2"}});
    auto* outer = Band<TrptGroupHeader>("Outer", 10, 10);
    outer->Condition = "Items.\"Kind\"";
    auto* inner = Band<TrptGroupHeader>("Inner", 20, 10);
    inner->Condition = "Items.\"Sub\"";
    Band<TrptMasterData>("MasterData1", 40, 10)->SetDataSetName("Items");
    Band<TrptGroupFooter>("InnerEnd", 60, 10);
    Band<TrptGroupFooter>("OuterEnd", 80, 10);
    Prepare();
    String order;
    const String layout = Layout();
    size_t at = 0;
    // Collects the band names in printing order. The page line comes first and has no line break
    // before it, so it is not matched. A memo line would match "\n0 " too and add an empty name,
    // so the bands of this test must stay without memos.
    while ((at = layout.find("\n0 ", at)) != String::npos) {
        at += 3;
        order += layout.substr(at, layout.find(' ', at) - at) + " ";
    }
    EXPECT_EQ(order, "Outer Inner MasterData1 MasterData1 InnerEnd Inner MasterData1 InnerEnd OuterEnd "
                     "Outer Inner MasterData1 InnerEnd OuterEnd ");
}

// A footer hidden after a single record; a group of two shows it with its own count.
TEST_F(DataBands, SingleRecordGroupsHideTheirFooterButRestartItsTotals)
{
    // The groups hold one, two and one records. If the hidden footer of A did not restart the
    // count, the footer of B would show 3 instead of 2.
    Table("Items", {"Kind"}, {{"A"}, {"B"}, {"B"}, {"C"}});
    auto* group = Band<TrptGroupHeader>("GroupHeader1", 10, 10);
    group->Condition = "Items.\"Kind\"";
    Band<TrptMasterData>("MasterData1", 30, 10)->SetDataSetName("Items");
    auto* footer = Band<TrptGroupFooter>("GroupFooter1", 50, 10);
    // A hidden footer takes no room either: the header of B follows at 20, directly below the
    // single record of A, which ends there.
    footer->HideIfSingleDataRecord = true;
    Memo(footer, "Count", u"[COUNT(MasterData1)]");
    Prepare();
    EXPECT_EQ(Layout(), "page 0 1/1\n"
                        "0 GroupHeader1 0.00 10.00\n"
                        "0 MasterData1 10.00 10.00\n"
                        "0 GroupHeader1 20.00 10.00\n"
                        "0 MasterData1 30.00 10.00\n"
                        "0 MasterData1 40.00 10.00\n"
                        "0 GroupFooter1 50.00 10.00\n"
                        "0   Count 50.00 \"2\"\n"
                        "0 GroupHeader1 60.00 10.00\n"
                        "0 MasterData1 70.00 10.00\n");
}

// With an empty drill state both groups are collapsed and their records stay out, and
// ShowFooterIfDrillDown alone decides whether the footer remains. An expanded group shows its
// footer even when that property is false, as the third case expects.
TEST_F(DataBands, CollapsedDrillDownGroupsShowTheirHeaderOnly)
{
    struct Case {
        // An expanded group is named by its header, a dot and the number of the group counted from
        // 1: GroupHeader1.2 opens the group of B and leaves A collapsed.
        const char* drillState;
        bool showFooter;
        const char* order;
    };
    const Case cases[] = {
        {"", false, "G:A G:B "},
        {"", true, "G:A F G:B F "},
        {"GroupHeader1.2", false, "G:A G:B D D F "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.order);
        Restart();
        report.GetDrillState()->SetText(c.drillState);
        // The position of the case in the array gives the table names Items0, Items1 and Items2.
        // The condition, the memo and the data band below build the same name, so all four must
        // change together. The loop variable has to stay a reference, since the subtraction needs
        // the address of the array element.
        Table(("Items" + IntToStr(Integer(&c - cases))).c_str(), {"Kind"}, {{"A"}, {"A"}, {"B"}, {"B"}});
        auto* group = Band<TrptGroupHeader>("GroupHeader1", 10, 10);
        group->DrillDown = true;
        group->ShowFooterIfDrillDown = c.showFooter;
        group->Condition = "Items" + IntToStr(Integer(&c - cases)) + ".\"Kind\"";
        Memo(group, "G", u"G:[Items" + AnsiToWide(IntToStr(Integer(&c - cases))) + u".\"Kind\"]");
        auto* data = Band<TrptMasterData>("MasterData1", 30, 10);
        data->SetDataSetName("Items" + IntToStr(Integer(&c - cases)));
        Memo(data, "D", u"D");
        Memo(Band<TrptGroupFooter>("GroupFooter1", 50, 10), "F", u"F");
        Prepare();
        String order;
        const String layout = Layout();
        size_t at = 0;
        // Three spaces in a row mark the memo lines, so the band lines are passed over. From there
        // the text between the next two quotes is taken, and the search resumes at the opening
        // quote. This works as long as no memo text itself contains three spaces.
        while ((at = layout.find("   ", at)) != String::npos) {
            const size_t quote = layout.find('"', at);
            order += layout.substr(quote + 1, layout.find('"', quote + 1) - quote - 1) + " ";
            at = quote;
        }
        EXPECT_EQ(order, c.order) << layout;
    }
}

// Keeping: a footer that does not fit takes the last record along; a header moves with
// the first record that does not fit below it.
TEST_F(DataBands, KeptFootersAndHeadersMoveWithTheirRecords)
{
    // The heights in this test are set against a usable page height of 377.95. The title of 57.95
    // leaves 320, which is five records of 60 and 20 more.
    Band<TrptReportTitle>("ReportTitle1", 0, 57.95);
    Table("Items", {"Name"}, {{"a"}, {"b"}, {"c"}, {"d"}, {"e"}});
    auto* data = Band<TrptMasterData>("MasterData1", 100, 60);
    data->SetDataSetName("Items");
    // Without this the fifth record would still fit, ending at 357.95, and Footer1 would stand
    // alone on the second page. With it the record moves too, and the footer follows at 60.
    data->KeepFooter = true;
    Band<TrptFooter>("Footer1", 200, 30);
    Prepare();
    // 57.95 + 5 x 60 leaves 20 for the footer of 30: the fifth record goes with it.
    EXPECT_EQ(Layout(), "page 0 1/2\n"
                        "0 ReportTitle1 0.00 57.95\n"
                        "0 MasterData1 57.95 60.00\n"
                        "0 MasterData1 117.95 60.00\n"
                        "0 MasterData1 177.95 60.00\n"
                        "0 MasterData1 237.95 60.00\n"
                        "page 1 2/2\n"
                        "1 MasterData1 0.00 60.00\n"
                        "1 Footer1 60.00 30.00\n");

    Restart();
    Band<TrptReportTitle>("ReportTitle1", 0, 300);
    Band<TrptHeader>("Header1", 310, 40);
    auto* kept = Band<TrptMasterData>("MasterData1", 360, 60);
    kept->SetRowCount(2);
    // The header alone would fit below the title, ending at 340, but the 37.95 left under it
    // cannot take a record of 60. Keeping the header moves it to the second page, where it prints
    // once above both records.
    kept->KeepHeader = true;
    Prepare();
    EXPECT_EQ(Layout(), "page 0 1/2\n"
                        "0 ReportTitle1 0.00 300.00\n"
                        "page 1 2/2\n"
                        "1 Header1 0.00 40.00\n"
                        "1 MasterData1 40.00 60.00\n"
                        "1 MasterData1 100.00 60.00\n");

    // A record kept together moves to the next page with its details.
    Restart();
    Band<TrptReportTitle>("ReportTitle1", 0, 300);
    auto* master = Band<TrptMasterData>("MasterData1", 310, 30);
    master->SetRowCount(1);
    // The master record and two details would end at 370 and still fit; the third detail would end
    // at 390. The overflow of the last detail must therefore pull back the master record as well,
    // leaving the title alone on the first page.
    master->KeepTogether = true;
    Band<TrptDetailData>("DetailData1", 350, 20)->SetRowCount(3);
    Prepare();
    EXPECT_EQ(Layout(), "page 0 1/2\n"
                        "0 ReportTitle1 0.00 300.00\n"
                        "page 1 2/2\n"
                        "1 MasterData1 0.00 30.00\n"
                        "1 DetailData1 30.00 20.00\n"
                        "1 DetailData1 50.00 20.00\n"
                        "1 DetailData1 70.00 20.00\n");
}

// Three columns of records: left to right at one height; a row that passes the end of the
// page moves whole.
TEST_F(DataBands, MultiColumnRowsMoveAsAWhole)
{
    // Eleven records in three columns make three full rows and one of two records. Three rows of
    // 100 fit in the page height of 377.95 and a fourth would end at 400, so records 10 and 11 go
    // to the second page together.
    Table("Items", {"Name"}, {{"1"}, {"2"}, {"3"}, {"4"}, {"5"}, {"6"}, {"7"}, {"8"}, {"9"}, {"10"}, {"11"}});
    auto* data = Band<TrptMasterData>("MasterData1", 100, 100);
    data->SetDataSetName("Items");
    data->SetColumns(3);
    data->SetColumnWidth(80);
    // Column width and gap add up to a step of 90, which gives the left positions 0, 90 and 180
    // expected below.
    data->SetColumnGap(10);
    Memo(data, "N", u"[Items.\"Name\"]", 0, 18, 0, 80);
    Prepare();
    const String dump = Dump();
    String rows;
    size_t at = 0;
    // Reads left, top and text of each memo from the full dump, since the layout text has no left
    // position. The 15 added below is the length of the marker searched for, so both must change
    // together.
    while ((at = dump.find("TrptMemoView N ", at)) != String::npos) {
        at += 15;
        const size_t end = dump.find(" visible", at);
        std::vector<String> w;
        String field;
        // The space appended to the text closes the last field, which the loop would otherwise
        // drop, because a field is stored only when a space follows it.
        for (char ch : dump.substr(at, end - at) + " ")
            if (ch == ' ') {
                w.push_back(field);
                field.clear();
            } else {
                field += ch;
            }
        const size_t quote = dump.find('"', end);
        rows += w[0] + "," + w[1] + "=" + dump.substr(quote + 1, dump.find('"', quote + 1) - quote - 1) + " ";
    }
    EXPECT_EQ(rows, "0.00,0.00=1 90.00,0.00=2 180.00,0.00=3 0.00,100.00=4 90.00,100.00=5 180.00,100.00=6 "
                    "0.00,200.00=7 90.00,200.00=8 180.00,200.00=9 0.00,0.00=10 90.00,0.00=11 ");
    // The collected rows carry no page number, so the tops falling back to 0.00 at record 10 do
    // not prove a page break. The page count and the position of record 10 behind the heading of
    // page 1 do.
    EXPECT_EQ(Pages()->PageCount(), 2);
    EXPECT_NE(dump.find("page 1"), String::npos);
    EXPECT_LT(dump.find("page 1"), dump.find("\"10\""));
}

TEST_F(DataBands, RecordCountsDetailsAndPageBreaksOfDataBands)
{
    // RowCount without a dataset gives that many records; with one it limits them.
    auto* counted = Band<TrptMasterData>("MasterData1", 10, 10);
    counted->SetRowCount(3);
    Memo(counted, "Line", u"[Line]");
    Prepare();
    EXPECT_EQ(Layout(), "page 0 1/1\n"
                        "0 MasterData1 0.00 10.00\n0   Line 0.00 \"1\"\n"
                        "0 MasterData1 10.00 10.00\n0   Line 10.00 \"2\"\n"
                        "0 MasterData1 20.00 10.00\n0   Line 20.00 \"3\"\n");
    // The band keeps its row count of 3 from the first run while it gets a dataset of ten records,
    // so this second run shows the limit at work.
    counted->SetDataSet(Table("Ten", {"Name"}, {{"0"}, {"1"}, {"2"}, {"3"}, {"4"}, {"5"}, {"6"}, {"7"}, {"8"}, {"9"}}));
    Prepare();
    const String limited = Layout();
    // Seven line ends are one page line and three records of two lines each, the band and its
    // memo. Ten records would give 21.
    EXPECT_EQ(std::count(limited.begin(), limited.end(), '\n'), 7);

    // A master record whose details are empty prints nothing unless PrintIfDetailEmpty;
    // StartNewPage breaks before every record but the first.
    Restart();
    Table("Heads", {"Id"}, {{"1"}, {"2"}, {"3"}});
    Table("Lines", {"Id"}, {{"x"}});
    auto* master = Band<TrptMasterData>("MasterData1", 10, 10);
    master->SetDataSetName("Heads");
    // Three master records give three pages, not four: a break before the first record would put
    // an empty page in front.
    master->SetStartNewPage(true);
    Memo(master, "Id", u"[Heads.\"Id\"]");
    auto* detail = Band<TrptDetailData>("DetailData1", 30, 10);
    detail->SetDataSetName("Lines");
    master->PrintIfDetailEmpty = true;
    Prepare();
    EXPECT_EQ(Pages()->PageCount(), 3);
    EXPECT_EQ(Layout(), "page 0 1/3\n0 MasterData1 0.00 10.00\n0   Id 0.00 \"1\"\n0 DetailData1 10.00 10.00\n"
                        "page 1 2/3\n1 MasterData1 0.00 10.00\n1   Id 0.00 \"2\"\n1 DetailData1 10.00 10.00\n"
                        "page 2 3/3\n2 MasterData1 0.00 10.00\n2   Id 0.00 \"3\"\n2 DetailData1 10.00 10.00\n");
    // Lines was created after Heads, so it is the last table here and loses its records. Heads
    // keeps its three, and the empty result below comes from the missing details alone.
    tables.back()->EmptyDataSet();
    master->PrintIfDetailEmpty = false;
    Prepare();
    // The suppressed master records must not start new pages either. What remains is the single
    // page the run opens with, without any band on it.
    EXPECT_EQ(Pages()->PageCount(), 1);
    EXPECT_EQ(Layout(), "page 0 1/1\n");
}

// Bands at the same height both run, in their order in the page.
// A run stopped during a band's records ends with the last record shown: neither the
// footers of that band nor those of the bands around it follow, since their totals would
// cover part of the data only.
TEST_F(DataBands, AStoppedRunLeavesTheFootersOut)
{
    struct Case {
        const char* name;
        std::function<TrptBand*()> build;   // answers the band whose second record stops the run
        const char* layout;
    };
    const Case cases[] = {
        {"master band with a footer",
         [this] {
             Table("Items", {"Name"}, {{"a"}, {"b"}, {"c"}, {"d"}});
             auto* data = Band<TrptMasterData>("MasterData1", 20, 10);
             data->SetDataSetName("Items");
             Memo(data, "N", u"[Items.\"Name\"]");
             Memo(Band<TrptFooter>("Footer1", 60, 10), "T", u"total [COUNT(MasterData1)]");
             return data;
         },
         "page 0 1/1\n"
         "0 MasterData1 0.00 10.00\n"
         "0   N 0.00 \"a\"\n"
         "0 MasterData1 10.00 10.00\n"
         "0   N 10.00 \"b\"\n"},
        {"group with a group footer and a footer",
         [this] {
             // Group A has three records and the run stops at a2, in the middle of the group.
             // GroupFooter1 must not close the unfinished group, and Footer1 must not close the
             // data band.
             Table("Grouped", {"Kind", "Name"}, {{"A", "a1"}, {"A", "a2"}, {"A", "a3"}, {"B", "b1"}});
             auto* group = Band<TrptGroupHeader>("GroupHeader1", 10, 10);
             group->Condition = "Grouped.\"Kind\"";
             auto* data = Band<TrptMasterData>("MasterData1", 30, 10);
             data->SetDataSetName("Grouped");
             Memo(data, "N", u"[Grouped.\"Name\"]");
             Band<TrptFooter>("Footer1", 50, 10);
             Band<TrptGroupFooter>("GroupFooter1", 70, 10);
             return data;
         },
         "page 0 1/1\n"
         "0 GroupHeader1 0.00 10.00\n"
         "0 MasterData1 10.00 10.00\n"
         "0   N 10.00 \"a1\"\n"
         "0 MasterData1 20.00 10.00\n"
         "0   N 20.00 \"a2\"\n"},
        {"detail band under a master band, both with footers",
         [this] {
             // The stop comes at the second line of the first head. It has to end both loops: the
             // detail band shows no z and no DFooter, and the master band shows neither its second
             // head nor MFooter.
             Table("Heads", {"Id"}, {{"1"}, {"2"}});
             Table("Lines", {"L"}, {{"x"}, {"y"}, {"z"}});
             auto* master = Band<TrptMasterData>("MasterData1", 20, 10);
             master->SetDataSetName("Heads");
             Memo(master, "Id", u"[Heads.\"Id\"]");
             Band<TrptFooter>("MFooter", 32, 10);   // a footer connects to the band just above it
             auto* detail = Band<TrptDetailData>("DetailData1", 50, 10);
             detail->SetDataSetName("Lines");
             Memo(detail, "L", u"[Lines.\"L\"]");
             Band<TrptFooter>("DFooter", 65, 10);
             return detail;
         },
         "page 0 1/1\n"
         "0 MasterData1 0.00 10.00\n"
         "0   Id 0.00 \"1\"\n"
         "0 DetailData1 10.00 10.00\n"
         "0   L 10.00 \"x\"\n"
         "0 DetailData1 20.00 10.00\n"
         "0   L 20.00 \"y\"\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        TrptBand* stopAt = c.build();
        // Counting starts again for each case. The handler refers to this counter and to stopAt of
        // the same pass, so it is assigned anew after the bands have been built.
        Integer shown = 0;
        report.OnBeforePrint = [&](TrptReportComponent* obj) {
            // The counter goes up only when the object is the chosen band, so memos, headers and
            // other bands do not count. The stop is requested before the second record prints, yet
            // that record is still expected complete with its memo: termination takes effect after
            // the current record.
            if (obj == stopAt && ++shown == 2)
                report.SetTerminated(true);
        };
        // A stopped run reports failure but keeps the pages made so far, which the next check
        // reads.
        EXPECT_FALSE(report.PrepareReport());
        EXPECT_EQ(Layout(), c.layout);
    }
}

// Both bands stand at 100, so their height cannot decide the order and must not serve as a unique
// key, or one of them would be lost. Their order of creation settles it: First prints at 0 and
// Second at 10.
TEST_F(DataBands, BandsAtTheSameHeightAreBothKept)
{
    Table("One", {"Name"}, {{"a"}});
    Table("Two", {"Name"}, {{"b"}});
    Band<TrptMasterData>("First", 100, 10)->SetDataSetName("One");
    Band<TrptMasterData>("Second", 100, 10)->SetDataSetName("Two");
    Prepare();
    EXPECT_EQ(Layout(), "page 0 1/1\n0 First 0.00 10.00\n0 Second 10.00 10.00\n");
}

// A dataset that cannot step back at a group change is an error of the run, not footers
// calculated on the wrong record.
class TrptForwardOnlyDataset : public TrptDBDataset {
    TALO_CLASS(TrptForwardOnlyDataset, TrptDBDataset)
public:
    using TrptDBDataset::TrptDBDataset;
    // Stands in for a data source that can only be read forward. The text thrown here has to
    // reappear at the end of the logged message.
    void Prior() override { throw EDatabaseError("Operation not allowed on a unidirectional dataset"); }
};

TEST_F(DataBands, AGroupChangeOnADatasetThatCannotStepBackIsReported)
{
    TrptDBDataset* items = Table("Items", {"Kind"}, {{"A"}, {"B"}});
    auto* forward = new TrptForwardOnlyDataset(&owner);
    forward->SetName("Forward");
    // Forward reads the same underlying data as Items, so stepping back is the only thing that
    // differs from an ordinary dataset. It is added to the datasets of the report under the name
    // used in the group condition.
    forward->SetDataSet(items->GetDataSet());
    report.GetDataSets()->AddDataSet(forward);
    auto* group = Band<TrptGroupHeader>("GroupHeader1", 10, 10);
    group->Condition = "Forward.\"Kind\"";
    Band<TrptMasterData>("MasterData1", 30, 10)->SetDataSet(forward);
    // The change from A to B needs the footer of A, and that is the point where the engine calls
    // Prior. The failure must end up in the log, naming group header and dataset, and not leave
    // PrepareReport as an exception.
    Band<TrptGroupFooter>("GroupFooter1", 50, 10);
    EXPECT_FALSE(report.PrepareReport());
    EXPECT_EQ(report.GetErrorLog()->GetText(), "GroupHeader1: 数据库 Forward 无法移回群组的最后一笔记录: Operation not "
                                               "allowed on a unidirectional dataset\r\n");
}

} // namespace

TEST_F(DataBands, ObjectsOnTheNotifyListHearOfEachRecord)
{
    Table("Items", {"Name"}, {{"a"}, {"b"}, {"c"}});
    Table("Parts", {"Name"}, {{"x"}, {"y"}});
    Band<TrptMasterData>("MasterData1", 100, 10)->SetDataSetName("Items");
    Band<TrptDetailData>("DetailData1", 120, 10)->SetDataSetName("Parts");
    TrptListeningView listener(nullptr);
    report.OnBeforePrint = [&](TrptReportComponent*) {
        TList* list = Engine()->GetNotifyList();
        // The handler runs for each object about to print, so the check keeps the listener from
        // being added again and hearing a record twice. The null entry goes in front of it on
        // purpose: the engine has to pass over it and still reach the listener.
        if (list->IndexOf(&listener) < 0) {
            list->Add(nullptr);
            list->Add(&listener);
        }
    };
    Prepare();
    // Three items with two parts each make nine notices, a master record followed by its details.
    // The first one is included although the listener joins the list only in the print event, so
    // the list is read after that event.
    EXPECT_EQ(listener.heard, "MasterData1;DetailData1;DetailData1;MasterData1;DetailData1;DetailData1;"
                              "MasterData1;DetailData1;DetailData1;");
}

// Vertical bands: a cross-table whose rows come from a horizontal data band and whose
// columns from a vertical one. The cells of each row are copies placed left to right;
// a row wider than the page goes on at the same height on the next page.
#include "ReportBuilder.h"
#include "platform/core/Strings.h"
#include "report/rptEngine.h"
#include "report/rptPages.h"

#include <cstring>
#include <string>

#include <gtest/gtest.h>

namespace {

class VerticalBands : public ReportBuilder {
protected:
    template <class B>
    B* VBand(const char* name, Extended left, Extended width)
    {
        auto* band = Band<B>(name, 0, 200);
        band->SetVertical(true);
        band->SetBounds(left, 0, width, 200);
        return band;
    }

    // Rows r1, r2 and columns from Cols: a row label in a vertical header 50 wide at the
    // left, the cell "<row>.<column>" in a vertical data band ColumnWidth wide.
    TrptMasterData* CrossTable(std::vector<std::vector<Variant>> columns, Extended columnWidth)
    {
        Table("Rows", {"Name"}, {{"r1"}, {"r2"}});
        Table("Cols", {"Name"}, std::move(columns));
        auto* rows = Band<TrptMasterData>("Row", 0, 20);
        rows->SetDataSetName("Rows");
        Memo(rows, "Label", u"[Rows.\"Name\"]", 0, 18, 0, 50);
        Memo(rows, "Cell", u"[Rows.\"Name\"].[Cols.\"Name\"]", 0, 18, 50, columnWidth);
        header = VBand<TrptHeader>("Corner", 0, 50);
        column = VBand<TrptMasterData>("Column", 50, columnWidth);
        column->SetDataSetName("Cols");
        return rows;
    }

    TrptHeader* header = nullptr;
    TrptMasterData* column = nullptr;
};

TEST_F(VerticalBands, EachRowCopiesItsCellsOncePerColumnRecord)
{
    CrossTable({{"a"}, {"b"}, {"c"}, {"d"}}, 50);
    // A row that fits finishes no page: the page footer comes once, at the bottom.
    Memo(Band<TrptPageFooter>("Bottom", 300, 20), "Foot", u"foot");
    Prepare();
    EXPECT_EQ(Dump(), "page 0 paper 100.00 x 100.00 logical 1/1\n"
                      "0 TrptMasterData Row 0.00 0.00 377.95 20.00 visible\n"
                      "0 TrptMemoView Label 0.00 0.00 50.00 18.00 visible \"r1\"\n"
                      "0 TrptMemoView Cell 50.00 0.00 50.00 18.00 visible \"r1.a\"\n"
                      "0 TrptMemoView Cell 100.00 0.00 50.00 18.00 visible \"r1.b\"\n"
                      "0 TrptMemoView Cell 150.00 0.00 50.00 18.00 visible \"r1.c\"\n"
                      "0 TrptMemoView Cell 200.00 0.00 50.00 18.00 visible \"r1.d\"\n"
                      "0 TrptMasterData Row 0.00 20.00 377.95 20.00 visible\n"
                      "0 TrptMemoView Label 0.00 20.00 50.00 18.00 visible \"r2\"\n"
                      "0 TrptMemoView Cell 50.00 20.00 50.00 18.00 visible \"r2.a\"\n"
                      "0 TrptMemoView Cell 100.00 20.00 50.00 18.00 visible \"r2.b\"\n"
                      "0 TrptMemoView Cell 150.00 20.00 50.00 18.00 visible \"r2.c\"\n"
                      "0 TrptMemoView Cell 200.00 20.00 50.00 18.00 visible \"r2.d\"\n"
                      "0 TrptPageFooter Bottom 0.00 357.95 377.95 20.00 visible\n"
                      "0 TrptMemoView Foot 0.00 357.95 100.00 18.00 visible \"foot\"\n");
    // The template bands keep only their own objects after the run, and the cells stay
    // in the vertical band: a second run gives the same pages.
    EXPECT_EQ(column->ChildCount(), 1);
    const String first = Dump();
    Prepare();
    EXPECT_EQ(Dump(), first);
}

TEST_F(VerticalBands, ColumnsBeyondThePageWidthGoOnTheNextPageAtTheSameHeight)
{
    CrossTable({{"a"}, {"b"}, {"c"}, {"d"}}, 100);
    header->ReprintOnNewPage = true;
    Memo(Band<TrptPageHeader>("Top", 0, 0), "Caption", u"top");
    Prepare();
    EXPECT_EQ(Dump(), "page 0 paper 100.00 x 100.00 logical 1/2\n"
                      "0 TrptPageHeader Top 0.00 0.00 377.95 0.00 visible\n"
                      "0 TrptMemoView Caption 0.00 0.00 100.00 18.00 visible \"top\"\n"
                      "0 TrptMasterData Row 0.00 0.00 377.95 20.00 visible\n"
                      "0 TrptMemoView Label 0.00 0.00 50.00 18.00 visible \"r1\"\n"
                      "0 TrptMemoView Cell 50.00 0.00 100.00 18.00 visible \"r1.a\"\n"
                      "0 TrptMemoView Cell 150.00 0.00 100.00 18.00 visible \"r1.b\"\n"
                      "0 TrptMemoView Cell 250.00 0.00 100.00 18.00 visible \"r1.c\"\n"
                      "0 TrptMasterData Row 0.00 20.00 377.95 20.00 visible\n"
                      "0 TrptMemoView Label 0.00 20.00 50.00 18.00 visible \"r2\"\n"
                      "0 TrptMemoView Cell 50.00 20.00 100.00 18.00 visible \"r2.a\"\n"
                      "0 TrptMemoView Cell 150.00 20.00 100.00 18.00 visible \"r2.b\"\n"
                      "0 TrptMemoView Cell 250.00 20.00 100.00 18.00 visible \"r2.c\"\n"
                      "page 1 paper 100.00 x 100.00 logical 2/2\n"
                      "1 TrptPageHeader Top 0.00 0.00 377.95 0.00 visible\n"
                      "1 TrptMemoView Caption 0.00 0.00 100.00 18.00 visible \"top\"\n"
                      "1 TrptMasterData Row 0.00 0.00 377.95 20.00 visible\n"
                      "1 TrptMemoView Label 0.00 0.00 50.00 18.00 visible \"r1\"\n"
                      "1 TrptMemoView Cell 50.00 0.00 100.00 18.00 visible \"r1.d\"\n"
                      "1 TrptMasterData Row 0.00 20.00 377.95 20.00 visible\n"
                      "1 TrptMemoView Label 0.00 20.00 50.00 18.00 visible \"r2\"\n"
                      "1 TrptMemoView Cell 50.00 20.00 100.00 18.00 visible \"r2.d\"\n");
}

// A row sliced over pages inside a group: the continuation page repeats the group header
// that reprints on new pages, but no data header.
TEST_F(VerticalBands, SlicePagesRepeatGroupHeadersButNoDataHeader)
{
    Table("Rows", {"Kind", "Name"}, {{"k", "r1"}});
    Table("Cols", {"Name"}, {{"a"}, {"b"}, {"c"}, {"d"}});
    auto* group = Band<TrptGroupHeader>("Group", 0, 10);
    group->Condition = "Rows.\"Kind\"";
    group->ReprintOnNewPage = true;
    Band<TrptHeader>("Head", 10, 10)->ReprintOnNewPage = true;
    auto* rows = Band<TrptMasterData>("Row", 20, 20);
    rows->SetDataSetName("Rows");
    Memo(rows, "Cell", u"[Rows.\"Name\"].[Cols.\"Name\"]", 0, 18, 0, 100);
    VBand<TrptMasterData>("Column", 0, 100)->SetDataSetName("Cols");
    Prepare();
    EXPECT_EQ(Layout(), "page 0 1/2\n"
                        "0 Head 0.00 10.00\n"
                        "0 Group 10.00 10.00\n"
                        "0 Row 20.00 20.00\n"
                        "0   Cell 20.00 \"r1.a\"\n"
                        "0   Cell 20.00 \"r1.b\"\n"
                        "0   Cell 20.00 \"r1.c\"\n"
                        "page 1 2/2\n"
                        "1 Group 0.00 10.00\n"
                        "1 Row 20.00 20.00\n"
                        "1   Cell 20.00 \"r1.d\"\n");
}

// Repeated headers that together are wider than the page: each continuation page shows
// those that fit beside the ones before them, then the columns; the others are left out
// there (and start no page of their own).
TEST_F(VerticalBands, RepeatedHeadersWiderThanThePageShowAsFarAsTheyFit)
{
    Table("Rows", {"Name"}, {{"r1"}});
    auto* rows = Band<TrptMasterData>("Row", 0, 20);
    rows->SetDataSetName("Rows");
    Memo(rows, "Title", u"title", 0, 18, 0, 200);
    Memo(rows, "Kind", u"kind", 0, 18, 200, 200);
    Memo(rows, "Cell", u"[Line]", 0, 18, 400, 50);
    VBand<TrptHeader>("Head", 0, 200)->ReprintOnNewPage = true;
    auto* group = VBand<TrptGroupHeader>("Group", 200, 200);
    group->Condition = "1";
    group->ReprintOnNewPage = true;
    VBand<TrptMasterData>("Column", 400, 50)->SetRowCount(3);
    Prepare();
    EXPECT_EQ(Dump(), "page 0 paper 100.00 x 100.00 logical 1/3\n"
                      "0 TrptMasterData Row 0.00 0.00 377.95 20.00 visible\n"
                      "0 TrptMemoView Title 0.00 0.00 200.00 18.00 visible \"title\"\n"
                      "page 1 paper 100.00 x 100.00 logical 2/3\n"
                      "1 TrptMasterData Row 0.00 0.00 377.95 20.00 visible\n"
                      "1 TrptMemoView Title 0.00 0.00 200.00 18.00 visible \"title\"\n"
                      "1 TrptMemoView Kind 200.00 0.00 200.00 18.00 visible \"kind\"\n"
                      "page 2 paper 100.00 x 100.00 logical 3/3\n"
                      "2 TrptMasterData Row 0.00 0.00 377.95 20.00 visible\n"
                      "2 TrptMemoView Title 0.00 0.00 200.00 18.00 visible \"title\"\n"
                      "2 TrptMemoView Cell 200.00 0.00 50.00 18.00 visible \"1\"\n"
                      "2 TrptMemoView Cell 250.00 0.00 50.00 18.00 visible \"2\"\n"
                      "2 TrptMemoView Cell 300.00 0.00 50.00 18.00 visible \"3\"\n");
}

// A column wider than the page alone stands at the left edge of its page: no page is left
// empty before it.
TEST_F(VerticalBands, AColumnWiderThanThePageStartsNoEmptyPage)
{
    Table("Rows", {"Name"}, {{"r1"}});
    Table("Cols", {"Name"}, {{"a"}, {"b"}});
    auto* rows = Band<TrptMasterData>("Row", 0, 20);
    rows->SetDataSetName("Rows");
    Memo(rows, "Cell", u"[Rows.\"Name\"].[Cols.\"Name\"]", 0, 18, 0, 400);
    VBand<TrptMasterData>("Column", 0, 400)->SetDataSetName("Cols");
    Prepare();
    EXPECT_EQ(Dump(), "page 0 paper 100.00 x 100.00 logical 1/2\n"
                      "0 TrptMasterData Row 0.00 0.00 377.95 20.00 visible\n"
                      "0 TrptMemoView Cell 0.00 0.00 400.00 18.00 visible \"r1.a\"\n"
                      "page 1 paper 100.00 x 100.00 logical 2/2\n"
                      "1 TrptMasterData Row 0.00 0.00 377.95 20.00 visible\n"
                      "1 TrptMemoView Cell 0.00 0.00 400.00 18.00 visible \"r1.b\"\n");
}

// A cross-table on a subreport's page takes the vertical bands of that page.
TEST_F(VerticalBands, ACrossTableOnASubreportsPageGetsItsCells)
{
    auto* title = Band<TrptReportTitle>("Title", 0, 40);
    auto* subPage = new TrptReportPage(&report);
    subPage->SetName("Inner");
    auto* subreport = new TrptSubreport(title);
    subreport->SetName("Sub");
    subreport->SetBounds(20, 10, 200, 20);
    subreport->SetPage(subPage);
    Table("Rows", {"Name"}, {{"r1"}, {"r2"}});
    Table("Cols", {"Name"}, {{"a"}, {"b"}});
    auto* rows = Band<TrptMasterData>("Row", 0, 20, subPage);
    rows->SetDataSetName("Rows");
    Memo(rows, "Cell", u"[Rows.\"Name\"].[Cols.\"Name\"]", 0, 18, 0, 50);
    auto* column = Band<TrptMasterData>("Column", 0, 200, subPage);
    column->SetVertical(true);
    column->SetBounds(0, 0, 50, 200);
    column->SetDataSetName("Cols");
    Prepare();
    EXPECT_EQ(Dump(), "page 0 paper 100.00 x 100.00 logical 1/1\n"
                      "0 TrptReportTitle Title 0.00 0.00 377.95 40.00 visible\n"
                      "0 TrptMasterData Row 0.00 10.00 377.95 20.00 visible\n"
                      "0 TrptMemoView Cell 20.00 10.00 50.00 18.00 visible \"r1.a\"\n"
                      "0 TrptMemoView Cell 70.00 10.00 50.00 18.00 visible \"r1.b\"\n"
                      "0 TrptMasterData Row 0.00 30.00 377.95 20.00 visible\n"
                      "0 TrptMemoView Cell 20.00 30.00 50.00 18.00 visible \"r2.a\"\n"
                      "0 TrptMemoView Cell 70.00 30.00 50.00 18.00 visible \"r2.b\"\n");
}

TEST_F(VerticalBands, AnEndlessWidthPageWidensInsteadOfBreaking)
{
    CrossTable({{"a"}, {"b"}, {"c"}, {"d"}}, 100);
    page->EndlessWidth = true;
    Prepare();
    EXPECT_EQ(Dump(), "page 0 paper 126.46 x 100.00 logical 1/1\n"
                      "0 TrptMasterData Row 0.00 0.00 477.95 20.00 visible\n"
                      "0 TrptMemoView Label 0.00 0.00 50.00 18.00 visible \"r1\"\n"
                      "0 TrptMemoView Cell 50.00 0.00 100.00 18.00 visible \"r1.a\"\n"
                      "0 TrptMemoView Cell 150.00 0.00 100.00 18.00 visible \"r1.b\"\n"
                      "0 TrptMemoView Cell 250.00 0.00 100.00 18.00 visible \"r1.c\"\n"
                      "0 TrptMemoView Cell 350.00 0.00 100.00 18.00 visible \"r1.d\"\n"
                      "0 TrptMasterData Row 0.00 20.00 477.95 20.00 visible\n"
                      "0 TrptMemoView Label 0.00 20.00 50.00 18.00 visible \"r2\"\n"
                      "0 TrptMemoView Cell 50.00 20.00 100.00 18.00 visible \"r2.a\"\n"
                      "0 TrptMemoView Cell 150.00 20.00 100.00 18.00 visible \"r2.b\"\n"
                      "0 TrptMemoView Cell 250.00 20.00 100.00 18.00 visible \"r2.c\"\n"
                      "0 TrptMemoView Cell 350.00 20.00 100.00 18.00 visible \"r2.d\"\n");
}

TEST_F(VerticalBands, AFooterCellSumsEachColumnSeparately)
{
    Table("Rows", {"Q:I"}, {{1}, {2}});
    Table("Cols", {"K:I"}, {{10}, {100}});
    auto* rows = Band<TrptMasterData>("Row", 0, 20);
    rows->SetDataSetName("Rows");
    Memo(rows, "Cell", u"[<Rows.\"Q\"> * <Cols.\"K\">]", 0, 18, 0, 50);
    Memo(Band<TrptFooter>("Total", 20, 20), "Sum", u"[SUM(<Rows.\"Q\"> * <Cols.\"K\">, Row)]", 0, 18, 0, 50);
    VBand<TrptMasterData>("Column", 0, 50)->SetDataSetName("Cols");
    Prepare();
    EXPECT_EQ(Dump(), "page 0 paper 100.00 x 100.00 logical 1/1\n"
                      "0 TrptMasterData Row 0.00 0.00 377.95 20.00 visible\n"
                      "0 TrptMemoView Cell 0.00 0.00 50.00 18.00 visible \"10\"\n"
                      "0 TrptMemoView Cell 50.00 0.00 50.00 18.00 visible \"100\"\n"
                      "0 TrptMasterData Row 0.00 20.00 377.95 20.00 visible\n"
                      "0 TrptMemoView Cell 0.00 20.00 50.00 18.00 visible \"20\"\n"
                      "0 TrptMemoView Cell 50.00 20.00 50.00 18.00 visible \"200\"\n"
                      "0 TrptFooter Total 0.00 40.00 377.95 20.00 visible\n"
                      "0 TrptMemoView Sum 0.00 40.00 50.00 18.00 visible \"30\"\n"
                      "0 TrptMemoView Sum 50.00 40.00 50.00 18.00 visible \"300\"\n");
}

// A script may set the engine's vertical column to anything; the per-column totals hold
// columns 0 to 1000, and a column outside them ends the run with an error.
TEST_F(VerticalBands, AColumnOutsideTheColumnTotalsEndsTheRun)
{
    struct Case {
        Integer column;
        const char* shown;   // null: the run fails
    };
    const Case cases[] = {{-1, nullptr}, {0, "0"}, {1000, "0"}, {1001, nullptr}, {4000, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        Restart();
        // The tables outlive a restart: each case has its own.
        const String rowsName = "Rows" + IntToStr(&c - cases);
        const String colsName = "Cols" + IntToStr(&c - cases);
        Table(rowsName.c_str(), {"Q:I"}, {{1}, {2}});
        Table(colsName.c_str(), {"K:I"}, {{10}, {100}});
        auto* rows = Band<TrptMasterData>("Row", 0, 20);
        rows->SetDataSetName(rowsName);
        Memo(rows, "Cell", AnsiToWide("[" + colsName + ".\"K\"]"), 0, 18, 0, 50);
        TrptMemoView* sum = Memo(Band<TrptFooter>("Total", 20, 20), "Sum",
                                 AnsiToWide("[SUM(<" + rowsName + ".\"Q\">, Row)]"), 0, 18, 0, 50);
        sum->OnBeforePrint = "SetColumn";
        VBand<TrptMasterData>("Column", 0, 50)->SetDataSetName(colsName);
        report.GetScriptText()->SetText("procedure SetColumn(Sender: TObject);\r\n"
                                        "begin Engine.CurVColumn := " + IntToStr(c.column) + " end;\r\n"
                                        "begin end.");
        if (!c.shown) {
            EXPECT_FALSE(report.PrepareReport());
            EXPECT_NE(report.GetErrorLog()->GetText().find("out of range"), String::npos)
                << report.GetErrorLog()->GetText();
            continue;
        }
        Prepare();
        const String dump = Dump();
        const String line = String("TrptMemoView Sum 0.00 40.00 50.00 18.00 visible \"") + c.shown + "\"";
        EXPECT_NE(dump.find(line), String::npos) << dump;
    }
}

// A row's cell under a vertical footer sums along the row: over the vertical records
// shown for it, restarting for the next row.
TEST_F(VerticalBands, ARowCellUnderAVerticalFooterSumsAlongTheRow)
{
    Table("Rows", {"Q:I"}, {{1}, {2}});
    Table("Cols", {"K:I"}, {{10}, {100}});
    auto* rows = Band<TrptMasterData>("Row", 0, 20);
    rows->SetDataSetName("Rows");
    Memo(rows, "Cell", u"[<Rows.\"Q\"> * <Cols.\"K\">]", 0, 18, 0, 50);
    Memo(rows, "RowSum", u"[SUM(<Rows.\"Q\"> * <Cols.\"K\">, Column)] [COUNT(Column)]", 0, 18, 50, 50);
    VBand<TrptMasterData>("Column", 0, 50)->SetDataSetName("Cols");
    VBand<TrptFooter>("ColumnsTotal", 50, 50);
    Prepare();
    EXPECT_EQ(Dump(), "page 0 paper 100.00 x 100.00 logical 1/1\n"
                      "0 TrptMasterData Row 0.00 0.00 377.95 20.00 visible\n"
                      "0 TrptMemoView Cell 0.00 0.00 50.00 18.00 visible \"10\"\n"
                      "0 TrptMemoView Cell 50.00 0.00 50.00 18.00 visible \"100\"\n"
                      "0 TrptMemoView RowSum 100.00 0.00 50.00 18.00 visible \"110 2\"\n"
                      "0 TrptMasterData Row 0.00 20.00 377.95 20.00 visible\n"
                      "0 TrptMemoView Cell 0.00 20.00 50.00 18.00 visible \"20\"\n"
                      "0 TrptMemoView Cell 50.00 20.00 50.00 18.00 visible \"200\"\n"
                      "0 TrptMemoView RowSum 100.00 20.00 50.00 18.00 visible \"220 2\"\n");
}

// The group footer comes after the vertical loop even when the dataset has no records;
// header and footer only follow shown records.
TEST_F(VerticalBands, GroupFootersFollowTheLoopEvenWithoutRecords)
{
    struct Case {
        const char* table;
        std::vector<std::vector<Variant>> columns;
        const char* layout;
    };
    const Case cases[] = {
        {"None", {}, "page 0 paper 100.00 x 100.00 logical 1/1\n"
                    "0 TrptMasterData Row 0.00 0.00 377.95 20.00 visible\n"
                    "0 TrptMemoView Closed 0.00 0.00 20.00 18.00 visible \")\"\n"},
        {"Two", {{"a"}, {"b"}}, "page 0 paper 100.00 x 100.00 logical 1/1\n"
                    "0 TrptMasterData Row 0.00 0.00 377.95 20.00 visible\n"
                    "0 TrptMemoView Opened 0.00 0.00 20.00 18.00 visible \"(\"\n"
                    "0 TrptMemoView Cell 30.00 0.00 20.00 18.00 visible \"a\"\n"
                    "0 TrptMemoView Cell 60.00 0.00 20.00 18.00 visible \"b\"\n"
                    "0 TrptMemoView Closed 90.00 0.00 20.00 18.00 visible \")\"\n"
                    "0 TrptMemoView Ended 120.00 0.00 20.00 18.00 visible \"end\"\n"},
    };
    for (const Case& c : cases) {
        Restart();
        Table(c.table, {"Name"}, c.columns);
        auto* rows = Band<TrptMasterData>("Row", 0, 20);
        rows->SetRowCount(1);
        Memo(rows, "Opened", u"(", 0, 18, 0, 20);
        Memo(rows, "Cell", u"[" + WideString(c.table, c.table + std::char_traits<char>::length(c.table)) + u".\"Name\"]", 0,
             18, 30, 20);
        Memo(rows, "Closed", u")", 0, 18, 60, 20);
        Memo(rows, "Ended", u"end", 0, 18, 90, 20);
        auto* group = VBand<TrptGroupHeader>("Open", 0, 30);
        group->Condition = "1";
        VBand<TrptMasterData>("Column", 30, 30)->SetDataSetName(c.table);
        VBand<TrptGroupFooter>("Close", 60, 30);
        VBand<TrptFooter>("End", 90, 30);
        Prepare();
        EXPECT_EQ(Dump(), c.layout) << c.table;
    }
}

// A row that goes on to a new page with a suppress-repeated text (the label, which lies
// in no vertical band) keeps its cells there; it is not prepared a second time.
TEST_F(VerticalBands, ARowMovedToANewPageKeepsItsCells)
{
    std::vector<std::vector<Variant>> names;
    for (int i = 0; i < 25; ++i)
        names.push_back({Variant("r" + IntToStr(i))});
    Table("Rows", {"Name"}, names);
    Table("Cols", {"Name"}, {{"a"}, {"b"}});
    auto* rows = Band<TrptMasterData>("Row", 0, 20);
    rows->SetDataSetName("Rows");
    Memo(rows, "Label", u"[Rows.\"Name\"]", 0, 18, 0, 50)->SetSuppressRepeated(true);
    Memo(rows, "Cell", u"[Rows.\"Name\"][Cols.\"Name\"]", 0, 18, 50, 50);
    VBand<TrptMasterData>("Column", 50, 50)->SetDataSetName("Cols");
    Prepare();
    const std::string dump = Dump();
    ASSERT_NE(dump.find("\n1 "), std::string::npos);   // a second page
    size_t cells = 0;
    for (size_t at = dump.find("Cell"); at != std::string::npos; at = dump.find("Cell", at + 1))
        ++cells;
    EXPECT_EQ(cells, 50u);
}

// A cell that grows with its text makes its stretched row taller: the row is sized over
// the cells copied into it, as over its own objects.
TEST_F(VerticalBands, GrownCellsMakeTheRowTaller)
{
    Table("Rows", {"Name"}, {{"r1"}, {"r2"}});
    Table("Cols", {"Name"}, {{"a"}, {"b\r\nb\r\nb"}});
    auto* rows = Band<TrptMasterData>("Row", 0, 20);
    rows->SetDataSetName("Rows");
    rows->SetStretched(true);
    Memo(rows, "Label", u"[Rows.\"Name\"]", 0, 18, 0, 50);
    Memo(rows, "Cell", u"[Cols.\"Name\"]", 0, 18, 50, 50)->SetStretchMode(smActualHeight);
    VBand<TrptMasterData>("Column", 50, 50)->SetDataSetName("Cols");
    Prepare();
    EXPECT_EQ(Dump(), "page 0 paper 100.00 x 100.00 logical 1/1\n"
                      "0 TrptMasterData Row 0.00 0.00 377.95 48.00 visible\n"
                      "0 TrptMemoView Label 0.00 0.00 50.00 18.00 visible \"r1\"\n"
                      "0 TrptMemoView Cell 0.00 0.00 50.00 18.00 visible \"a\"\n"
                      "0 TrptMemoView Cell 50.00 0.00 50.00 48.00 visible \"b\\nb\\nb\"\n"
                      "0 TrptMasterData Row 0.00 48.00 377.95 48.00 visible\n"
                      "0 TrptMemoView Label 0.00 48.00 50.00 18.00 visible \"r2\"\n"
                      "0 TrptMemoView Cell 0.00 48.00 50.00 18.00 visible \"a\"\n"
                      "0 TrptMemoView Cell 50.00 48.00 50.00 48.00 visible \"b\\nb\\nb\"\n");
}

// A crossed row is prepared with its cells in it: a cell below a grown one moves down, a
// max-height object of the row or cell reaches the row's lowest object, and the row's
// after-calc event sees the height with the cells.
TEST_F(VerticalBands, ARowIsPreparedWithItsCells)
{
    Table("Rows", {"Name"}, {{"r1"}});
    Table("Cols", {"Name"}, {{"a"}, {"b\r\nb\r\nb"}});
    auto* rows = Band<TrptMasterData>("Row", 0, 30);
    rows->SetDataSetName("Rows");
    rows->SetStretched(true);
    rows->OnAfterCalcHeight = "RowHeight";
    Memo(rows, "Label", u"[Rows.\"Name\"]", 0, 18, 0, 50)->SetStretchMode(smMaxHeight);
    Memo(rows, "Cell", u"[Cols.\"Name\"]", 0, 18, 50, 50)->SetStretchMode(smActualHeight);
    Memo(rows, "Frame", u"|", 0, 10, 100, 20)->SetStretchMode(smMaxHeight);
    Memo(rows, "Below", u"below", 20, 10, 50, 50);
    VBand<TrptMasterData>("Column", 50, 70)->SetDataSetName("Cols");
    report.GetScriptText()->SetText("var Heights: String;\r\n"
                                    "procedure RowHeight(Sender: TObject);\r\n"
                                    "begin Heights := Heights + IntToStr(Round(Row.Height)) + ';' end;\r\n"
                                    "begin end.");
    Prepare();
    EXPECT_EQ(Dump(), "page 0 paper 100.00 x 100.00 logical 1/1\n"
                      "0 TrptMasterData Row 0.00 0.00 377.95 60.00 visible\n"
                      "0 TrptMemoView Label 0.00 0.00 50.00 60.00 visible \"r1\"\n"
                      "0 TrptMemoView Cell 0.00 0.00 50.00 18.00 visible \"a\"\n"
                      "0 TrptMemoView Frame 50.00 0.00 20.00 60.00 visible \"|\"\n"
                      "0 TrptMemoView Below 0.00 20.00 50.00 10.00 visible \"below\"\n"
                      "0 TrptMemoView Cell 70.00 0.00 50.00 48.00 visible \"b\\nb\\nb\"\n"
                      "0 TrptMemoView Frame 120.00 0.00 20.00 60.00 visible \"|\"\n"
                      "0 TrptMemoView Below 70.00 50.00 50.00 10.00 visible \"below\"\n");
    Variant heights;
    ASSERT_TRUE(report.DoGetValue("Heights", heights));
    EXPECT_EQ(VarToStr(heights), "60;");
}

// Rows that go on to a new page whose header is crossed by the vertical bands too (a page
// header with the column captions, or a data or group header reprinted there): each row
// keeps its own cells, and the captions come again on the new page.
TEST_F(VerticalBands, RowsMovingUnderACrossedHeaderKeepTheirCells)
{
    enum Header { Page, Data, Group };
    for (Header kind : {Page, Data, Group}) {
        SCOPED_TRACE(int(kind));
        Restart();
        std::vector<std::vector<Variant>> names;
        for (int i = 1; i <= 20; ++i)
            names.push_back({Variant("r" + IntToStr(i)), Variant("k")});
        Table(("Rows" + IntToStr(kind)).c_str(), {"Name", "Kind"}, names);
        if (kind == Page) {
            Table("Cols", {"Name"}, {{"a"}, {"b"}});
        }
        const String rowsName = "Rows" + IntToStr(kind);
        const String colsName = kind == Page ? "Cols" : "Cols" + IntToStr(kind);
        if (kind != Page)
            Table(colsName.c_str(), {"Name"}, {{"a"}, {"b"}});
        TrptBand* head = nullptr;
        if (kind == Page) {
            head = Band<TrptPageHeader>("Head", 0, 20);
        } else if (kind == Data) {
            head = Band<TrptHeader>("Head", 10, 20);
            static_cast<TrptHeader*>(head)->ReprintOnNewPage = true;
        } else {
            auto* group = Band<TrptGroupHeader>("Head", 10, 20);
            group->Condition = rowsName + ".\"Kind\"";
            group->ReprintOnNewPage = true;
            head = group;
        }
        Memo(head, "Caption", AnsiToWide("[" + colsName + ".\"Name\"]"), 0, 18, 50, 50);
        auto* rows = Band<TrptMasterData>("Row", 40, 20);
        rows->SetDataSetName(rowsName);
        Memo(rows, "Label", AnsiToWide("[" + rowsName + ".\"Name\"]"), 0, 18, 0, 50);
        Memo(rows, "Cell", AnsiToWide("[" + rowsName + ".\"Name\"].[" + colsName + ".\"Name\"]"), 0, 18, 50, 50);
        VBand<TrptMasterData>("Column", 50, 50)->SetDataSetName(colsName);
        Prepare();
        const String dump = Dump();
        ASSERT_NE(dump.find("\n1 "), String::npos) << "a second page";
        for (int i = 1; i <= 20; ++i)
            for (const char* c : {".a", ".b"}) {
                const String cell = "\"r" + IntToStr(i) + c + "\"";
                const size_t at = dump.find(cell);
                EXPECT_NE(at, String::npos) << cell;
                EXPECT_EQ(dump.find(cell, at + 1), String::npos) << cell;
            }
        for (const char* page : {"0", "1"})
            for (const char* caption : {"\"a\"", "\"b\""}) {
                bool found = false;
                for (size_t at = 0, end; at < dump.size() && !found; at = end + 1) {
                    end = dump.find('\n', at);
                    const String line = dump.substr(at, end - at);
                    found = line.rfind(String(page) + " TrptMemoView Caption ", 0) == 0 &&
                            line.size() >= strlen(caption) && line.ends_with(caption);
                }
                EXPECT_TRUE(found) << "page " << page << " caption " << caption;
            }
    }
}

// A row taller than the page that the vertical bands cross is not split: its columns go
// on on the next page, none drawn over another.
TEST_F(VerticalBands, ACrossedRowTallerThanThePageIsNotSplit)
{
    Table("Rows", {"Name"}, {{"r1"}});
    Table("Cols", {"Name"}, {{"a"}, {"b"}, {"c"}, {"d"}});
    auto* rows = Band<TrptMasterData>("Row", 0, 400);
    rows->SetDataSetName("Rows");
    Memo(rows, "Top", u"[Rows.\"Name\"].[Cols.\"Name\"] top", 0, 18, 0, 100);
    Memo(rows, "Bottom", u"[Cols.\"Name\"] bottom", 380, 18, 0, 100);
    VBand<TrptMasterData>("Column", 0, 100)->SetDataSetName("Cols");
    Prepare();
    EXPECT_EQ(Layout(), "page 0 1/3\n"   // the row does not fit below the page's top: it moves
                        "page 1 2/3\n"
                        "1 Row 0.00 400.00\n"
                        "1   Top 0.00 \"r1.a top\"\n"
                        "1   Bottom 380.00 \"a bottom\"\n"
                        "1   Top 0.00 \"r1.b top\"\n"
                        "1   Bottom 380.00 \"b bottom\"\n"
                        "1   Top 0.00 \"r1.c top\"\n"
                        "1   Bottom 380.00 \"c bottom\"\n"
                        "page 2 3/3\n"
                        "2 Row 0.00 400.00\n"
                        "2   Top 0.00 \"r1.d top\"\n"
                        "2   Bottom 380.00 \"d bottom\"\n");
}

// A horizontal band freed after a run leaves its former cells in the vertical band: the
// next run shows them nowhere.
TEST_F(VerticalBands, AHostFreedAfterARunLeavesItsCellsUnshown)
{
    TrptMasterData* rows = CrossTable({{"a"}, {"b"}}, 50);
    Prepare();
    ASSERT_NE(Dump().find("r1.a"), String::npos);
    delete rows;
    Prepare();
    EXPECT_EQ(Dump().find("Cell"), String::npos);
    EXPECT_EQ(column->ChildCount(), 1);
}

} // namespace

TEST_F(VerticalBands, ObjectsOnTheNotifyListHearOfEachColumnRecord)
{
    CrossTable({{"a"}, {"b"}}, 50);
    TrptListeningView listener(nullptr);
    report.OnBeforePrint = [&](TrptReportComponent*) {
        TList* list = Engine()->GetNotifyList();
        if (list->IndexOf(&listener) < 0)
            list->Add(&listener);
    };
    Prepare();
    // Each row outputs its column records, then is told of itself.
    EXPECT_EQ(listener.heard, "Column;Column;Row;Column;Column;Row;");
}

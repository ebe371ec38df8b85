// Report runs over reports built in code: the data walk with headers, groups and
// details, columns, page breaks and splits, blank rows, centring, manual builds, two
// passes and the order of prepared pages.
#include "BuildTesting.h"
#include "interp/Program.h"
#include "ReportTesting.h"
#include "platform/core/Format.h"

#include "platform/ui/Forms.h"
#include "platform/ui/testing/TestRobot.h"
#include "platform/data/MemoryDataSet.h"
#include "platform/data/Fields.h"
#include "platform/gfx/Bitmap.h"
#include "platform/core/Stream.h"
#include "report2/R2_utils.h"
#include "report2/objects/R2_CalcMemo.h"
#include "report2/objects/R2_Common.h"
#include "report2/objects/R2_Dialog.h"
#include "report2/objects/R2_Picture.h"
#include "report2/objects/R2_Shape.h"
#include "report2/objects/R2_progr.h"
#include "report2/printers/R2_Printer.h"
#include "platform/ui/Messages.h"
#include "platform/stdctrls/StdCtrls.h"

#include "platform/rtti/TypInfo.h"

#include <gtest/gtest.h>

using r2test::BuildFixture;

namespace {

using Lines = std::vector<String>;

TEST(Report2Build, HeadersFootersAndTheRowsOfAMasterBand)
{
    BuildFixture f;
    f.AddTable("Items", {"Name"}, {{"apple"}, {"pear"}});
    f.AddBand<TR2BandReportTitle>(0, 20);
    f.AddObject(0, 0, 100, 20, "Title");
    f.AddBand<TR2BandHeader>(30, 20);
    f.AddObject(0, 30, 100, 20, "Head");
    auto* master = f.AddBand<TR2BandMasterData>(60, 20);
    master->SetDataSetName("Items");
    f.AddObject(10, 60, 100, 20, "[Items.Name]");
    f.AddBand<TR2BandFooter>(90, 20);
    f.AddObject(0, 90, 100, 20, "Foot");
    f.AddObject(300, 500, 80, 20, "Loose");   // in no band: printed where it stands
    ASSERT_TRUE(f.Prepare()) << f.Report->ErrorText;
    EXPECT_EQ(f.Dump(), (Lines{"page 1", "Loose @300,500", "Title @0,0", "Head @0,20", "apple @10,40", "pear @10,60",
                               "Foot @0,80"}));
}

// An object across the border of two bands belongs to neither and prints where it stands
// on the page; a header below every data band heads none and never prints.
TEST(Report2Build, ObjectsAcrossBandsAndHeadersBelowTheDataPrintByThemselvesOrNot)
{
    BuildFixture f;
    f.AddBand<TR2BandReportTitle>(0, 40);
    f.AddObject(0, 0, 100, 20, "Title");
    f.AddObject(200, 30, 100, 20, "Across");
    f.AddBand<TR2BandMasterData>(40, 20)->SetDataSetName("2");
    f.AddObject(0, 40, 100, 20, "R[_RM_Line]");
    f.AddBand<TR2BandHeader>(100, 20);
    f.AddObject(0, 100, 100, 20, "Head");
    ASSERT_TRUE(f.Prepare()) << f.Report->ErrorText;
    EXPECT_EQ(f.Dump(), (Lines{"page 1", "Across @200,30", "Title @0,0", "R1 @0,40", "R2 @0,60"}));
}

// A text object whose whole text names a field of a dataset component is bound to that
// field for the run and prints the field of each record.
TEST(Report2Build, ATextNamingADatasetFieldIsBoundToIt)
{
    BuildFixture f;
    auto* data = new TMemoryDataSet(f.Owner.get());
    data->GetFieldDefs()->Add("Name", ftString, 20);
    data->CreateDataSet();
    data->AppendRecord({"Ann"});
    data->AppendRecord({"Bob"});
    auto* customers = new TR2DBDataSet(f.Owner.get());
    customers->SetName("Customers");
    customers->SetDataSet(data);
    f.AddBand<TR2BandMasterData>(0, 20)->SetDataSetName("Customers");
    f.AddObject(0, 0, 100, 20, "[Customers.Name]");
    String bound;
    f.Report->OnBeginBand = [&](TR2CustomBandView*) {
        TR2View* memo = f.Report->FindObject("Memo1");
        bound = memo->DataField + (memo->DataSet == customers ? " of Customers" : " of another dataset");
    };
    ASSERT_TRUE(f.Prepare()) << f.Report->ErrorText;
    EXPECT_EQ(bound, "Name of Customers");
    EXPECT_EQ(f.Texts(), (Lines{"page 1", "Ann", "Bob"}));
}

// A picture whose whole text names a blob field of the band's dataset is marked as bound
// to a blob before the run, and prints the picture each record holds.
TEST(Report2Build, APictureBoundToABlobFieldPrintsThePictureOfEachRecord)
{
    BuildFixture f;
    auto* data = new TMemoryDataSet(f.Owner.get());
    data->GetFieldDefs()->Add("Photo", ftBlob, 0);
    data->CreateDataSet();
    for (Integer width : {30, 60}) {
        TBitmap bitmap;
        bitmap.SetSize(width, 10);
        TMemoryStream bytes;
        bitmap.SaveToStream(&bytes);
        bytes.SetPosition(0);
        data->Append();
        static_cast<TBlobField*>(data->FieldByName("Photo"))->LoadFromStream(&bytes);
        data->Post();
    }
    auto* photos = new TR2DBDataSet(f.Owner.get());
    photos->SetName("Photos");
    photos->SetDataSet(data);
    f.AddBand<TR2BandMasterData>(0, 20)->SetDataSetName("Photos");
    f.AddObject<TR2PictureView>(0, 0, 100, 20, "[Photo]");
    bool blob = false;
    f.Report->OnBeginBand = [&](TR2CustomBandView*) { blob = f.Report->FindObject("Picture1")->IsBlobField; };
    ASSERT_TRUE(f.Prepare()) << f.Report->ErrorText;
    EXPECT_TRUE(blob);
    std::vector<Integer> widths;
    TR2EndPage* page = f.Report->GetEndPages()->GetPages(0);
    page->RestorePage(f.Report);
    for (TR2View* view : page->GetPage()->GetObjects())
        if (auto* picture = dynamic_cast<TR2PictureView*>(view))
            widths.push_back(picture->GetPicture()->GetWidth());
    page->ReleasePage();
    EXPECT_EQ(widths, (std::vector<Integer>{30, 60}));
}

TEST(Report2Build, AMasterBandOverAnEmptyDatasetPrintsNothingOfItsOwn)
{
    BuildFixture f;
    f.AddTable("Items", {"Name"}, {});
    f.AddBand<TR2BandHeader>(30, 20);
    f.AddObject(0, 30, 100, 20, "Head");
    f.AddBand<TR2BandMasterData>(60, 20)->SetDataSetName("Items");
    f.AddObject(0, 60, 100, 20, "Row");
    f.AddBand<TR2BandFooter>(90, 20);
    f.AddObject(0, 90, 100, 20, "Foot");
    ASSERT_TRUE(f.Prepare());
    EXPECT_EQ(f.Texts(), (Lines{"page 1"}));
}

TEST(Report2Build, GroupsCloseFromTheInsideOut)
{
    BuildFixture f;
    f.AddTable("Orders", {"Cust", "Order"},
               {{"A", 1}, {"A", 1}, {"A", 2}, {"B", 3}});
    auto* g1 = f.AddBand<TR2BandGroupHeader>(0, 20);
    g1->SetName("G1");
    g1->GroupCondition = "[Orders.Cust]";
    auto* g2 = f.AddBand<TR2BandGroupHeader>(20, 20);
    g2->SetName("G2");
    g2->GroupCondition = "[Orders.Order]";
    f.AddBand<TR2BandMasterData>(40, 20)->SetDataSetName("Orders");
    f.AddObject(0, 40, 100, 20, "[Orders.Order]");
    f.AddBand<TR2BandGroupFooter>(60, 20)->SetName("F2");   // the topmost footer closes the inner group
    f.AddBand<TR2BandGroupFooter>(80, 20)->SetName("F1");
    ASSERT_TRUE(f.Prepare()) << f.Report->ErrorText;
    EXPECT_EQ(f.Bands, (Lines{"G1", "G2", "MasterData1", "MasterData1", "F2", "G2", "MasterData1", "F2", "F1", "G1",
                              "G2", "MasterData1", "F2", "F1"}));
    // A second run makes the same chains.
    ASSERT_TRUE(f.Prepare());
    EXPECT_EQ(f.Bands.size(), 14u);
}

TEST(Report2Build, DetailsAndPrintIfSubsetEmpty)
{
    for (bool printEmpty : {false, true}) {
        BuildFixture f;
        r2test::Table& customers = f.AddTable("Customers", {"Name"}, {{"Ann"}, {"Bob"}});
        // Ann has two orders, Bob none.
        r2test::Table& orders = f.AddTable("Orders", {"Item"}, {});
        customers.Data->OnFirst = customers.Data->OnNext = [&](TObject*) {
            orders.rows = customers.Data->GetRecordNo() == 0 ? std::vector<std::vector<Variant>>{{"tea"}, {"cup"}}
                                                             : std::vector<std::vector<Variant>>{};
        };
        auto* master = f.AddBand<TR2BandMasterData>(0, 20);
        master->SetDataSetName("Customers");
        master->SetFlag(r2bPrintIfSubsetEmpty, printEmpty);
        f.AddObject(0, 0, 100, 20, "[Customers.Name]");
        f.AddBand<TR2BandDetailData>(20, 20)->SetDataSetName("Orders");
        f.AddObject(20, 20, 100, 20, "[Orders.Item]");
        ASSERT_TRUE(f.Prepare()) << f.Report->ErrorText;
        const Lines expected = printEmpty ? Lines{"page 1", "Ann", "tea", "cup", "Bob"}
                                          : Lines{"page 1", "Ann", "tea", "cup"};
        EXPECT_EQ(f.Texts(), expected) << printEmpty;
    }
}

TEST(Report2Build, ColumnsFillDownOrAcross)
{
    {
        // Down the columns: five records a column, three columns, then a new page.
        BuildFixture f;
        auto* master = f.AddBand<TR2BandMasterData>(0, 20);
        master->SetDataSetName("16");
        master->SetFlag(r2bPrintColumnFirst, false);
        master->Columns = 3;
        master->LinesPerPage = 5;
        master->ColumnWidth = FromUnits(200, r2uPixels);
        master->ColumnGap = FromUnits(20, r2uPixels);
        f.AddObject(0, 0, 100, 20, "[_RM_Line]");
        ASSERT_TRUE(f.Prepare()) << f.Report->ErrorText;
        const Lines dump = f.Dump();
        ASSERT_EQ(dump.size(), 18u);
        EXPECT_EQ(dump[1], "1 @0,0");
        EXPECT_EQ(dump[5], "5 @0,80");
        EXPECT_EQ(dump[6], "6 @220,0");
        EXPECT_EQ(dump[11], "11 @440,0");
        EXPECT_EQ(dump[15], "15 @440,80");
        EXPECT_EQ(dump[16], "page 2");
        EXPECT_EQ(dump[17], "16 @0,0");
    }
    {
        // Across: records 1, 2, 3 side by side, 4 below 1.
        BuildFixture f;
        auto* master = f.AddBand<TR2BandMasterData>(0, 20);
        master->SetDataSetName("4");
        master->Columns = 3;
        master->ColumnWidth = FromUnits(200, r2uPixels);
        master->ColumnGap = FromUnits(20, r2uPixels);
        f.AddObject(0, 0, 100, 20, "[_RM_Line]");
        ASSERT_TRUE(f.Prepare()) << f.Report->ErrorText;
        EXPECT_EQ(f.Dump(), (Lines{"page 1", "1 @0,0", "2 @220,0", "3 @440,0", "4 @0,20"}));
    }
    {
        // Headers that reprint on a new column do so at the top of each column, where they
        // first printed; on the next page the column header and the data header come again.
        BuildFixture f;
        f.AddBand<TR2BandColumnHeader>(0, 20)->SetFlag(r2bReprintOnNewColumn, true);
        f.AddObject(0, 0, 100, 20, "Cols");
        auto* header = f.AddBand<TR2BandHeader>(20, 20);
        header->SetFlag(r2bReprintOnNewColumn, true);
        header->SetFlag(r2bReprintOnNewPage, true);
        f.AddObject(0, 20, 100, 20, "Head");
        auto* master = f.AddBand<TR2BandMasterData>(40, 20);
        master->SetDataSetName("7");
        master->SetFlag(r2bPrintColumnFirst, false);
        master->Columns = 3;
        master->LinesPerPage = 2;
        master->ColumnWidth = FromUnits(200, r2uPixels);
        master->ColumnGap = FromUnits(20, r2uPixels);
        f.AddObject(0, 40, 100, 20, "[_RM_Line]");
        ASSERT_TRUE(f.Prepare()) << f.Report->ErrorText;
        EXPECT_EQ(f.Dump(), (Lines{"page 1", "Cols @0,0", "Head @0,20", "1 @0,40", "2 @0,60", "Cols @220,0",
                                   "Head @220,20", "3 @220,40", "4 @220,60", "Cols @440,0", "Head @440,20", "5 @440,40",
                                   "6 @440,60", "page 2", "Cols @0,0", "Head @0,20", "7 @0,40"}));
    }
}

TEST(Report2Build, PageBreaksReprintHeadersAndFooters)
{
    BuildFixture f;
    f.AddBand<TR2BandPageHeader>(0, 20);
    f.AddObject(0, 0, 100, 20, "Top");
    f.AddBand<TR2BandPageFooter>(900, 20);
    f.AddObject(0, 900, 100, 20, "[_RM_Page]");
    auto* master = f.AddBand<TR2BandMasterData>(40, 300);
    master->SetDataSetName("4");
    f.AddObject(0, 40, 100, 20, "[_RM_Line]");
    ASSERT_TRUE(f.Prepare()) << f.Report->ErrorText;
    // Three rows of 300 fit above the footer; the fourth goes to page 2.
    EXPECT_EQ(f.Texts(), (Lines{"page 1", "Top", "1", "2", "3", "1", "page 2", "Top", "4", "2"}));
    EXPECT_EQ(f.Report->TotalPages, 2);
}

TEST(Report2Build, NewPageConditionBreaksAfterEachRecord)
{
    BuildFixture f;
    auto* master = f.AddBand<TR2BandMasterData>(0, 20);
    master->SetDataSetName("3");
    master->NewPageCondition = "1 = 1";
    f.AddObject(0, 0, 100, 20, "[_RM_Line]");
    ASSERT_TRUE(f.Prepare()) << f.Report->ErrorText;
    const Lines texts = f.Texts();
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "1"), 1);
    EXPECT_EQ(f.Report->TotalPages, 4) << "a break after every record, the last one too";
}

TEST(Report2Build, ManualBuildPrintsOnlyWhatTheHandlerShows)
{
    BuildFixture f;
    f.AddBand<TR2BandReportTitle>(0, 20);
    f.AddObject(0, 0, 100, 20, "Title");
    f.AddBand<TR2BandOverlay>(600, 20);
    f.AddObject(0, 600, 100, 20, "Overlay");
    auto* shown = f.AddBand<TR2BandMasterData>(40, 20);
    shown->SetName("Shown");
    f.AddObject(0, 40, 100, 20, "Shown");
    f.Report->OnManualBuild = [](TR2CustomPage* Page) {
        auto* page = static_cast<TR2ReportPage*>(Page);
        page->ShowBandByName("Shown");
        page->ShowBandByName("Shown");
    };
    ASSERT_TRUE(f.Prepare()) << f.Report->ErrorText;
    EXPECT_EQ(f.Dump(), (Lines{"page 1", "Overlay @0,600", "Shown @0,0", "Shown @0,20"}));
}

// A report script prints bands by name, starts new pages and shows its progress text on
// the progress form.
TEST(Report2Build, AScriptShowsBandsStartsPagesAndTellsItsProgress)
{
    BuildFixture f;
    f.Report->ShowProgress = true;
    f.AddBand<TR2BandOverlay>(600, 20);
    f.AddObject(0, 600, 100, 20, "Overlay");
    f.AddBand<TR2BandMasterData>(40, 20)->SetName("Shown");
    f.AddObject(0, 40, 100, 20, "Shown");
    String progress;
    f.Report->OnManualBuild = [&](TR2CustomPage*) {
        TPasInterpreterProgram* script = f.Report->GetScript();
        script->GetPas()->SetText("begin ShowBand('Shown'); NewPage; ShowBand('Shown'); PROGRESS := 'half way' end");
        script->Run();
        progress = f.Report->GetProgressForm()->Label2->GetCaption();
    };
    ASSERT_TRUE(f.Prepare()) << f.Report->ErrorText;
    EXPECT_EQ(f.Dump(), (Lines{"page 1", "Overlay @0,600", "Shown @0,0", "page 2", "Overlay @0,600", "Shown @0,0"}));
    EXPECT_EQ(progress, "half way");
}

TEST(Report2Build, TheSummaryCanPrintAboveTheColumnFooter)
{
    for (bool before : {false, true}) {
        BuildFixture f;
        f.AddBand<TR2BandColumnFooter>(100, 20)->SetFlag(r2bPrintBeforeSummaryBand, before);
        f.AddObject(0, 100, 100, 20, "ColumnFooter");
        f.AddBand<TR2BandReportSummary>(200, 20);
        f.AddObject(0, 200, 100, 20, "Summary");
        ASSERT_TRUE(f.Prepare());
        EXPECT_EQ(f.Texts(), before ? (Lines{"page 1", "Summary", "ColumnFooter"})
                                    : (Lines{"page 1", "ColumnFooter", "Summary"}));
    }
}

TEST(Report2Build, AutoAppendBlankFillsThePageAboveTheFooter)
{
    BuildFixture f;
    auto* master = f.AddBand<TR2BandMasterData>(0, 100);
    master->SetDataSetName("2");
    master->SetFlag(r2bAutoAppendBlank, true);
    f.AddObject(0, 0, 100, 20, "[_RM_Line]");
    f.AddBand<TR2BandFooter>(200, 100);
    f.AddObject(0, 200, 100, 20, "Foot");
    ASSERT_TRUE(f.Prepare()) << f.Report->ErrorText;
    const Lines dump = f.Dump();
    // Rows of 100 down to where the footer still fits; the footer last, on the same page.
    const Integer usable = (1123 - 2 * 57) / 100;   // page height less the margins, in rows
    EXPECT_EQ(Integer(dump.size()), 1 + usable);
    EXPECT_EQ(dump.back().substr(0, 4), "Foot");
    EXPECT_EQ(f.Report->TotalPages, 1);
}

// Records across three columns with "adjust columns": blank rows complete the row of
// columns the last record began and stop there.
TEST(Report2Build, AdjustColumnsEndsTheBlankRowsWithTheRowOfColumns)
{
    for (Integer records : {1, 2, 3}) {
        SCOPED_TRACE(records);
        BuildFixture f;
        auto* master = f.AddBand<TR2BandMasterData>(0, 20);
        master->SetDataSetName(IntToStr(records));
        master->SetFlag(r2bAutoAppendBlank, true);
        master->SetFlag(r2bAdjustColumns, true);
        master->Columns = 3;
        master->ColumnWidth = FromUnits(200, r2uPixels);
        master->ColumnGap = FromUnits(20, r2uPixels);
        f.AddObject<TR2ShapeView>(0, 0, 100, 20)->SetName("Box");
        ASSERT_TRUE(f.Prepare()) << f.Report->ErrorText;
        EXPECT_EQ(f.Dump(), (Lines{"page 1", "Box @0,0", "Box @220,0", "Box @440,0"}));
    }
}

// Blank rows of the last detail band of its level keep room for the report summary, also
// when a deeper detail band stands after it.
TEST(Report2Build, BlankDetailRowsLeaveRoomForTheSummaryBelowDeeperDetails)
{
    BuildFixture f;
    f.AddBand<TR2BandMasterData>(0, 20)->SetDataSetName("1");
    auto* detail = f.AddBand<TR2BandDetailData>(20, 20);
    detail->SetName("Detail");
    detail->SetDataSetName("2");
    detail->SetFlag(r2bAutoAppendBlank, true);
    auto* deeper = f.AddBand<TR2BandDetailData>(40, 20);
    deeper->SetDataSetName("1");
    deeper->MasterBand = "Detail";
    f.AddBand<TR2BandReportSummary>(100, 100);
    f.AddObject(0, 100, 100, 20, "Sum");
    ASSERT_TRUE(f.Prepare()) << f.Report->ErrorText;
    EXPECT_EQ(f.Report->TotalPages, 1);
    EXPECT_EQ(f.Texts().back(), "Sum");
}

TEST(Report2Build, AutoHCenterCentresTheObjectsBetweenTheMargins)
{
    BuildFixture f;
    f.Page->AutoHCenter = true;
    f.AddBand<TR2BandReportTitle>(0, 20);
    f.AddObject(0, 0, 100, 20, "A");
    f.AddObject(100, 0, 100, 20, "B");
    ASSERT_TRUE(f.Prepare());
    const Integer width = 794 - 2 * 57;   // page width less the margins (15 mm each)
    const Integer left = (width - 200) / 2;
    EXPECT_EQ(f.Dump(), (Lines{"page 1", "A @" + IntToStr(left) + ",0", "B @" + IntToStr(left + 100) + ",0"}));
}

// Centring stores the printed texts again as they are: a printed "[" is not taken for an
// expression.
TEST(Report2Build, CentringKeepsThePrintedTexts)
{
    BuildFixture f;
    f.Page->AutoHCenter = true;
    f.AddBand<TR2BandReportTitle>(0, 20);
    f.AddObject(0, 0, 100, 20, "\\[x] [1 + 1]");
    ASSERT_TRUE(f.Prepare()) << f.Report->ErrorText;
    EXPECT_EQ(f.Texts(), (Lines{"page 1", "[x] 2"}));
}

TEST(Report2Build, DeepNestingPrintsEveryPendingBand)
{
    // 25 group headers are pending before the first row prints.
    BuildFixture f;
    for (Integer i = 0; i < 25; ++i) {
        auto* group = f.AddBand<TR2BandGroupHeader>(i * 20, 20);
        group->SetName(Format("G%d", {i + 1}));
        group->GroupCondition.assign(1, '1');
    }
    f.AddBand<TR2BandMasterData>(600, 20)->SetDataSetName("1");
    ASSERT_TRUE(f.Prepare()) << f.Report->ErrorText;
    ASSERT_EQ(f.Bands.size(), 26u);
    EXPECT_EQ(f.Bands[24], "G25");
    EXPECT_EQ(f.Bands[25], "MasterData1");
}

// A stretched band is as tall as its text needs: lines of 15 pixels (13 for the 10-point
// font, 2 between lines) less the last spacing, and a 2-pixel gap above and below; never
// less than its design height.
TEST(Report2Build, AStretchedBandGrowsWithItsText)
{
    struct Case {
        const char* name;
        String text;
        bool wordWrap;
        Integer rowHeight;   // pixels
    };
    const Case cases[] = {
        {"one line stays within the band", "one", false, 20},
        {"three lines", "a\r\nb\r\nc", false, 3 * 15 - 2 + 4},
        {"three words wrapped one to a line", "wide wide wide", true, 3 * 15 - 2 + 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BuildFixture f;
        auto* master = f.AddBand<TR2BandMasterData>(0, 20);
        master->SetDataSetName("2");
        master->SetFlag(r2fStretched, true);
        auto* memo = f.AddObject(0, 0, 60, 20, c.text);
        memo->SetFlag(r2fStretched, true);
        memo->SetFlag(r2fWordWrap, c.wordWrap);
        // Room for one word and its blank between the gaps, measured in the text's font.
        TCanvas* canvas = f.Report->MeasureCanvas();
        canvas->GetFont()->Assign(memo->GetFont());
        memo->SetSpWidth(canvas->TextWidth("wide ") + 4);
        ASSERT_TRUE(f.Prepare()) << f.Report->ErrorText;
        TR2EndPage* page = f.Report->GetEndPages()->GetPages(0);
        page->RestorePage(f.Report);
        const auto& objects = page->GetPage()->GetObjects();
        ASSERT_EQ(objects.size(), 2u);
        EXPECT_EQ(objects[0]->spHeight(), c.rowHeight);
        EXPECT_EQ(objects[1]->spTop(), c.rowHeight) << "the second row starts below the first";
        page->ReleasePage();
    }
}

TEST(Report2Build, ASplitTextContinuesWhileAShapeIsCut)
{
    BuildFixture f;
    f.AddBand<TR2BandReportTitle>(0, 900);
    auto* title = f.AddBand<TR2BandMasterData>(900, 400);
    title->SetDataSetName("1");
    title->SetFlag(r2bPageBreaked, true);
    String text;
    for (Integer i = 1; i <= 30; ++i)
        text += "line" + IntToStr(i) + "\r\n";
    auto* memo = f.AddObject(0, 900, 100, 400, text);
    memo->SetName("Long");
    auto* shape = f.AddObject<TR2ShapeView>(200, 900, 100, 400);
    shape->SetName("Box");
    ASSERT_TRUE(f.Prepare()) << f.Report->ErrorText;
    ASSERT_EQ(f.Report->TotalPages, 2);
    const Lines dump = f.Dump();
    // Page 1: the part of the text and the shape above the page bottom; page 2: the rest
    // of the text at the band's top, no shape.
    const auto page2 = std::find(dump.begin(), dump.end(), "page 2");
    ASSERT_NE(page2, dump.end());
    EXPECT_EQ(std::count_if(dump.begin(), page2, [](const String& l) { return l.rfind("Box", 0) == 0; }), 1);
    EXPECT_EQ(std::count_if(page2, dump.end(), [](const String& l) { return l.rfind("Box", 0) == 0; }), 0);
    ASSERT_EQ(dump.end() - page2, 2);
    EXPECT_EQ(page2[1].substr(page2[1].rfind(" @")), " @0,0");
    EXPECT_NE(page2[1], "line1 @0,0") << "the continuation starts with the remaining lines";
}

// A band taller than the page first goes to a new page and is split there; a band that
// may break splits at once where it stands. About 1009 pixels lie between the margins:
// below a 2-pixel gap they take 67 lines of 15 pixels from the top of a page, 60 below the
// title. The shape is cut at the page's bottom and not repeated.
// Column sizes and counts set in memory far beyond a page (by an event once the design
// was kept, as a design holding them cannot be stored): the column arithmetic does not
// overflow, the run ends and the design comes back; so do an object's edges and a paper
// size asked of the printer. Down the columns the second column would stand past any
// page, where no prepared page can hold it: the run says so instead of keeping a page
// that cannot be read back.
TEST(Report2Build, SizesFarBeyondAPageDoNotOverflow)
{
    for (const bool columnFirst : {true, false}) {
        SCOPED_TRACE(columnFirst);
        BuildFixture f;
        auto* master = f.AddBand<TR2BandMasterData>(0, 20);
        master->SetDataSetName("4");
        master->SetFlag(r2bPrintColumnFirst, columnFirst);
        master->Columns = 3;
        const Integer designWidth = master->ColumnWidth;
        f.Report->OnBeginDoc = [master, columnFirst](TR2Report*) {
            master->LinesPerPage = columnFirst ? INT32_MAX : 0;
            master->ColumnWidth = INT32_MAX;
            master->ColumnGap = INT32_MAX;
        };
        f.AddObject(0, 0, 100, 20, "[_RM_Line]");
        EXPECT_EQ(f.Prepare(), !columnFirst) << f.Report->ErrorText;
        if (columnFirst) {
            EXPECT_TRUE(f.Report->ErrorText.ends_with(
                "The left edge 2147483647 lies outside -3276700..3276700, more than a page holds: it cannot be stored"))
                << f.Report->ErrorText;
        }
        auto* back = dynamic_cast<TR2Band*>(f.Report->FindObject("MasterData1"));
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->ColumnWidth, designWidth);
    }
    TR2MemoView text;
    text.Left = INT32_MAX;
    text.Width = INT32_MAX;
    EXPECT_EQ(text.GetPixels(4), Integer(Round(2.0 * INT32_MAX / 1000 * 0.03937f * 96)));
    TR2Printer printer;
    EXPECT_NO_THROW(printer.SetPrinterInfo(9, INT32_MIN, INT32_MIN, 0, -1, false));
}

TEST(Report2Build, ABandTallerThanThePageMovesToANewPageUnlessItMayBreak)
{
    struct Case {
        bool pageBreaked;
        Lines dump;
    };
    for (const Case& c : {Case{false, {"page 1", "Title @0,0", "page 2", "l1 @0,0", "Box @200,0", "page 3", "l68 @0,0"}},
                          Case{true, {"page 1", "Title @0,0", "l1 @0,100", "Box @200,100", "page 2", "l61 @0,0"}}}) {
        SCOPED_TRACE(c.pageBreaked);
        BuildFixture f;
        f.AddBand<TR2BandReportTitle>(0, 100);
        f.AddObject(0, 0, 100, 20, "Title");
        auto* band = f.AddBand<TR2BandMasterData>(100, 1100);
        band->SetDataSetName("1");
        band->SetFlag(r2bPageBreaked, c.pageBreaked);
        String text;
        for (Integer i = 1; i <= 100; ++i)
            text += "l" + IntToStr(i) + "\r\n";
        f.AddObject(0, 100, 100, 1100, text);
        f.AddObject<TR2ShapeView>(200, 100, 100, 1100)->SetName("Box");
        ASSERT_TRUE(f.Prepare()) << f.Report->ErrorText;
        EXPECT_EQ(f.Dump(), c.dump);
    }
}

// "New page after" on a band of each kind, over three records whose group value changes
// before the third: the title, the summary, the data header and footer start a page
// after themselves, the data band after each record but the last and the group header
// at the change. Bands the page prints itself while it starts a page (page and column
// headers and footers, the overlay) never start one, nor do the cross-tab bands, which
// print within the rows; neither does a page header taller than the page.
TEST(Report2Build, NewPageAfterOnEachKindOfBandEndsInAFewPages)
{
    struct Case {
        const char* kind;
        TR2Band* (*add)(BuildFixture& f, TR2Band* master);
        Integer pages;
    };
    const Case cases[] = {
        {"report title", [](BuildFixture& f, TR2Band*) -> TR2Band* { return f.AddBand<TR2BandReportTitle>(0, 40); }, 2},
        {"report summary", [](BuildFixture& f, TR2Band*) -> TR2Band* { return f.AddBand<TR2BandReportSummary>(300, 40); }, 2},
        {"page header", [](BuildFixture& f, TR2Band*) -> TR2Band* { return f.AddBand<TR2BandPageHeader>(0, 40); }, 1},
        {"page header taller than the page",
         [](BuildFixture& f, TR2Band*) -> TR2Band* { return f.AddBand<TR2BandPageHeader>(0, 1200); }, 2},
        {"page footer", [](BuildFixture& f, TR2Band*) -> TR2Band* { return f.AddBand<TR2BandPageFooter>(900, 40); }, 1},
        {"data header", [](BuildFixture& f, TR2Band*) -> TR2Band* { return f.AddBand<TR2BandHeader>(100, 40); }, 2},
        {"data footer", [](BuildFixture& f, TR2Band*) -> TR2Band* { return f.AddBand<TR2BandFooter>(300, 40); }, 2},
        {"master data", [](BuildFixture&, TR2Band* master) { return master; }, 3},
        {"detail data",
         [](BuildFixture& f, TR2Band*) -> TR2Band* {
             auto* detail = f.AddBand<TR2BandDetailData>(300, 40);
             detail->SetDataSetName("2");
             return detail;
         },
         4},
        {"overlay", [](BuildFixture& f, TR2Band*) -> TR2Band* { return f.AddBand<TR2BandOverlay>(500, 40); }, 1},
        {"column header", [](BuildFixture& f, TR2Band*) -> TR2Band* { return f.AddBand<TR2BandColumnHeader>(0, 40); }, 1},
        {"column footer", [](BuildFixture& f, TR2Band*) -> TR2Band* { return f.AddBand<TR2BandColumnFooter>(800, 40); }, 1},
        {"group header",
         [](BuildFixture& f, TR2Band*) -> TR2Band* {
             auto* group = f.AddBand<TR2BandGroupHeader>(100, 40);
             group->GroupCondition = "[T.G]";
             return group;
         },
         2},
        {"group footer",
         [](BuildFixture& f, TR2Band*) -> TR2Band* {
             f.AddBand<TR2BandGroupHeader>(100, 40)->GroupCondition = "[T.G]";
             return f.AddBand<TR2BandGroupFooter>(300, 40);
         },
         3},
        {"cross header", [](BuildFixture& f, TR2Band*) -> TR2Band* { return f.AddBand<TR2BandCrossHeader>(0, 40); }, 1},
        {"cross data", [](BuildFixture& f, TR2Band*) -> TR2Band* { return f.AddBand<TR2BandCrossData>(0, 40); }, 1},
        {"cross footer", [](BuildFixture& f, TR2Band*) -> TR2Band* { return f.AddBand<TR2BandCrossFooter>(0, 40); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        BuildFixture f;
        f.AddTable("T", {"G"}, {{1}, {1}, {2}});
        TR2Band* master = f.AddBand<TR2BandMasterData>(200, 40);
        master->SetDataSetName("T");
        c.add(f, master)->SetFlag(r2bNewPageAfter, true);
        r2test::BandLimit limit(*f.Report);
        EXPECT_TRUE(f.Prepare()) << f.Report->ErrorText;
        EXPECT_FALSE(limit.Reached);
        EXPECT_EQ(f.Report->GetEndPages()->Count(), c.pages);
    }
}

// A page footer taller than the page leaves a band no room even on a new page, and a
// text whose top gap alone is taller than a page gives a new page nothing of it: the run
// ends with an error instead of adding pages without end. Margins set
// after loading that meet are refused before the run starts (the design could not be
// read back after it either), and the report keeps its design.
TEST(Report2Build, ABandWithNoRoomOnANewPageEndsTheRunWithAnError)
{
    const struct {
        const char* what;
        void (*shape)(BuildFixture& f);
        const char* error;
    } cases[] = {
        {"a page footer taller than the page", [](BuildFixture& f) { f.AddBand<TR2BandPageFooter>(100, 1100); },
         "Unknow Error!"},
        {"a text whose top gap alone is taller than the page, split over pages",
         [](BuildFixture& f) {
             f.AddBand<TR2BandReportTitle>(40, 1500);
             f.AddObject(0, 40, 100, 1400, "x")->GapTop = FromUnits(1200, r2uPixels);
         },
         "Unknow Error!"},
        {"margins that meet",
         [](BuildFixture& f) {
             f.Page->TopMargin = 150000;
             f.Page->BottomMargin = 150000;
         },
         "The margins leave no room on the page: 180080 wide and -2872 high between them"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        BuildFixture f;
        f.AddBand<TR2BandMasterData>(0, 20)->SetDataSetName("3");
        f.AddObject(0, 0, 100, 20, "[_RM_Line]");
        c.shape(f);
        r2test::BandLimit limit(*f.Report);
        EXPECT_FALSE(f.Prepare());
        EXPECT_FALSE(limit.Reached);
        EXPECT_EQ(f.Report->ErrorText, c.error);
        EXPECT_EQ(f.Report->GetEndPages()->Count(), 0);
        EXPECT_TRUE(f.Report->FindObject("MasterData1"));
    }
}

// A total over the whole run (TotalCalc) in a band that prints more than once, with the
// default restart after each print: the final pass prints the grand total wherever it
// stands. Beside it a group's own sum still shows the group's rows.
TEST(Report2Prepare, TwoPassGrandTotalsInBandsThatPrintAgain)
{
    const struct {
        const char* where;
        void (*build)(BuildFixture& f);
        Lines texts;
    } cases[] = {
        {"page header",
         [](BuildFixture& f) {
             // Three rows of 300 fit a page: pages of 1176 and 2064.
             f.AddTable("Sales", {"G", "Amount"}, {{1, 100}, {1, 476}, {1, 600}, {1, 64}, {1, 1000}, {1, 1000}});
             f.AddBand<TR2BandPageHeader>(0, 20);
             auto* total = f.AddObject<TR2CalcMemoView>(0, 0, 100, 20, "[Sales.Amount]");
             total->GetCalcOptions()->AggrBandName = "MasterData1";
             total->GetCalcOptions()->SetTotalCalc(true);
             f.AddBand<TR2BandMasterData>(40, 300)->SetDataSetName("Sales");
             f.AddObject(0, 40, 100, 20, "[Sales.Amount]");
         },
         {"page 1", "3240", "100", "476", "600", "page 2", "3240", "64", "1000", "1000"}},
        {"group header",
         [](BuildFixture& f) {
             f.AddTable("Sales", {"G", "Amount"}, {{"A", 10}, {"A", 3}, {"B", 100}, {"B", 200}});
             f.AddBand<TR2BandGroupHeader>(0, 20)->GroupCondition = "[Sales.G]";
             auto* total = f.AddObject<TR2CalcMemoView>(0, 0, 100, 20, "[Sales.Amount]");
             total->GetCalcOptions()->AggrBandName = "MasterData1";
             total->GetCalcOptions()->SetTotalCalc(true);
             auto* group = f.AddObject<TR2CalcMemoView>(120, 0, 100, 20, "[Sales.Amount]");
             group->GetCalcOptions()->AggrBandName = "MasterData1";
             f.AddBand<TR2BandMasterData>(40, 20)->SetDataSetName("Sales");
             f.AddObject(0, 40, 100, 20, "[Sales.Amount]");
         },
         {"page 1", "313", "13", "10", "3", "313", "300", "100", "200"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        BuildFixture f;
        f.Report->DoublePass = true;
        c.build(f);
        ASSERT_TRUE(f.Prepare()) << f.Report->ErrorText;
        EXPECT_EQ(f.Texts(), c.texts);
    }
}

// A group header with its own sum (restarting after each print) that prints again where
// its rows go on to a new page or column: in two passes the header shows the group's
// whole sum each time it prints, and the next group's header its own sum; a total over the
// whole run (TotalCalc) there shows the grand total each time, as does a sum in the data
// band's own header. A one-pass run of the same page layout knows only the rows summed so
// far.
TEST(Report2Prepare, AGroupSumInAHeaderPrintedAgainShowsTheGroupsSum)
{
    const struct {
        const char* where;
        bool twoPasses;
        bool columns;
        bool wholeRun;
        bool dataHeader;
        Lines texts;
    } cases[] = {
        // Three rows of 300 below the header fill page 1.
        {"new page", true, false, false, false,
         {"page 1", "25", "10", "3", "5", "page 2", "25", "7", "300", "100", "200"}},
        // Nothing summed yet: the empty text is dumped by the object's name.
        {"new page, one pass", false, false, false, false,
         {"page 1", "CalcMemo1", "10", "3", "5", "page 2", "18", "7", "7", "100", "200"}},
        // Two rows a column: group A fills column 1 and then column 2; group B starts
        // a new row of columns below, and its header prints again atop B's second column.
        {"new column", true, true, false, false,
         {"page 1", "25", "10", "3", "25", "5", "7", "300", "100", "300", "200"}},
        {"new page, a total over the run", true, false, true, false,
         {"page 1", "325", "10", "3", "5", "page 2", "325", "7", "325", "100", "200"}},
        {"new page, the data band's header", true, false, false, true,
         {"page 1", "325", "10", "3", "5", "page 2", "325", "7", "100", "200"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        BuildFixture f;
        f.Report->DoublePass = c.twoPasses;
        f.AddTable("Sales", {"G", "Amount"}, {{"A", 10}, {"A", 3}, {"A", 5}, {"A", 7}, {"B", 100}, {"B", 200}});
        TR2Band* header;
        if (c.dataHeader) {
            header = f.AddBand<TR2BandHeader>(0, 20);
        } else {
            header = f.AddBand<TR2BandGroupHeader>(0, 20);
            header->GroupCondition = "[Sales.G]";
        }
        header->SetFlag(r2bReprintOnNewPage, true);
        header->SetFlag(r2bReprintOnNewColumn, c.columns);
        TR2CalcOptions* sum = f.AddObject<TR2CalcMemoView>(0, 0, 100, 20, "[Sales.Amount]")->GetCalcOptions();
        sum->AggrBandName = "MasterData1";
        sum->SetTotalCalc(c.wholeRun);
        auto* master = f.AddBand<TR2BandMasterData>(40, c.columns ? 20 : 300);
        master->SetDataSetName("Sales");
        if (c.columns) {
            master->SetFlag(r2bPrintColumnFirst, false);
            master->Columns = 2;
            master->LinesPerPage = 2;
            master->ColumnWidth = FromUnits(200, r2uPixels);
            master->ColumnGap = FromUnits(20, r2uPixels);
        }
        f.AddObject(0, 40, 100, 20, "[Sales.Amount]");
        ASSERT_TRUE(f.Prepare()) << f.Report->ErrorText;
        EXPECT_EQ(f.Texts(), c.texts);
    }
}

// A value set in code that the design's stream cannot hold would not read back after the
// run: the run is refused before it starts, answers false with the reason, and the design
// stays whole (both objects, the value as set); with the value mended the same design runs.
TEST(Report2Prepare, ADesignThatCannotBeStoredIsRefusedBeforeTheRun)
{
    const struct {
        const char* what;
        void (*spoil)(BuildFixture& f, TR2Band* band, TR2MemoView* memo);
        void (*mend)(BuildFixture& f, TR2Band* band, TR2MemoView* memo);
        const char* error;
    } cases[] = {
        {"a band of 100000 columns", [](BuildFixture&, TR2Band* b, TR2MemoView*) { b->Columns = 100000; },
         [](BuildFixture&, TR2Band* b, TR2MemoView*) { b->Columns = R2MaxPageLines; },
         "The column count 100000 lies outside -12364..12364, more than a page holds: it cannot be stored"},
        {"a background picture placed past the page",
         [](BuildFixture& f, TR2Band*, TR2MemoView*) { f.Page->BackPictureLeft = R2MaxPageExtent + 1; },
         [](BuildFixture& f, TR2Band*, TR2MemoView*) { f.Page->BackPictureLeft = R2MaxPageExtent; },
         "The background picture's left edge 3276701 lies outside -3276700..3276700, more than a page holds: it "
         "cannot be stored"},
        {"a paper 4 m long", [](BuildFixture& f, TR2Band*, TR2MemoView*) { f.Page->PaperHeight = 40000; },
         [](BuildFixture& f, TR2Band*, TR2MemoView*) { f.Page->PaperHeight = R2MaxPaperSize; },
         "The paper height 40000 lies outside 0..32767, more than a page holds: it cannot be stored"},
        {"a text spaced wider than a page",
         [](BuildFixture&, TR2Band*, TR2MemoView* m) { m->CharacterSpacing = -R2MaxPageLines - 1; },
         [](BuildFixture&, TR2Band*, TR2MemoView* m) { m->CharacterSpacing = -R2MaxPageLines; },
         "The character spacing -12365 lies outside -12364..12364, more than a page holds: it cannot be stored"},
        {"a band of negative height", [](BuildFixture&, TR2Band* b, TR2MemoView*) { b->Height = -1; },
         [](BuildFixture&, TR2Band* b, TR2MemoView*) { b->Height = 0; },
         "The band's height -1 is below 0: it cannot be stored"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        BuildFixture f;
        TR2Band* band = f.AddBand<TR2BandMasterData>(0, 20);
        band->SetDataSetName("2");
        TR2MemoView* memo = f.AddObject(0, 0, 100, 20, "[_RM_Line]");
        c.spoil(f, band, memo);
        bool prepared = true;
        EXPECT_NO_THROW(prepared = f.Prepare());
        EXPECT_FALSE(prepared);
        EXPECT_EQ(f.Report->ErrorText, c.error);
        EXPECT_EQ(f.Report->GetEndPages()->Count(), 0);
        // Nothing was run: the design objects are the ones made above.
        ASSERT_EQ(f.Page->GetObjects().size(), 2u);
        EXPECT_EQ(f.Report->FindObject("MasterData1"), band);
        c.mend(f, band, memo);
        ASSERT_TRUE(f.Prepare()) << f.Report->ErrorText;
        EXPECT_EQ(f.Report->GetEndPages()->Count(), 1);
        ASSERT_NE(f.Report->GetPages()->GetPages(0), nullptr);
        EXPECT_EQ(f.Report->GetPages()->GetPages(0)->GetObjects().size(), 2u);
    }
}

// An add-in object whose reading side refuses what its writing side stored.
class TUnreadableAddIn : public TR2ReportView {
    TALO_CLASS(TUnreadableAddIn, TR2ReportView)
public:
    void Draw(TCanvas*) override {}
    void LoadFromStream(TStream* Stream) override
    {
        TR2ReportView::LoadFromStream(Stream);
        throw EReadError("its data cannot be read");
    }
};

// A design that does not read back whole after the run is the run's failure, named, and
// the run answers false instead of dropping the object without a word.
TEST(Report2Prepare, ADesignThatDoesNotReadBackFailsTheRun)
{
    RegisterAddInObject(TUnreadableAddIn::StaticClass());
    BuildFixture f;
    f.AddBand<TR2BandMasterData>(0, 20)->SetDataSetName("2");
    f.AddObject(0, 0, 100, 20, "[_RM_Line]");
    f.AddObject<TUnreadableAddIn>(200, 0, 100, 20);
    bool prepared = true;
    EXPECT_NO_THROW(prepared = f.Prepare());
    EXPECT_FALSE(prepared);
    EXPECT_TRUE(f.Report->ErrorText.starts_with("The design could not be read back after the run: TUnreadableAddIn at "
                                                 "position "))
        << f.Report->ErrorText;
    EXPECT_TRUE(f.Report->ErrorText.ends_with(": its data cannot be read")) << f.Report->ErrorText;
    EXPECT_EQ(f.Report->GetEndPages()->Count(), 0);
}

// Two group headers printed again on each new page, each taller than the page: the page
// break of one reprints the other, whose own page break must not reprint the first
// again (they would reprint each other without end).
TEST(Report2Build, HeadersTallerThanThePageDoNotReprintEachOtherWithoutEnd)
{
    BuildFixture f;
    for (const char* name : {"G1", "G2"}) {
        auto* group = f.AddBand<TR2BandGroupHeader>(name[1] == '1' ? 0 : 1100, 1100);
        group->SetName(name);
        group->GroupCondition = "1";
        group->SetFlag(r2bReprintOnNewPage, true);
    }
    f.AddBand<TR2BandMasterData>(2200, 20)->SetDataSetName("2");
    f.AddObject(0, 2200, 100, 20, "[_RM_Line]");
    r2test::BandLimit limit(*f.Report);
    EXPECT_TRUE(f.Prepare()) << f.Report->ErrorText;
    EXPECT_FALSE(limit.Reached);
    // Each header breaks the page once where it first prints, and once more where the
    // other one prints it again; the rows follow on the last page.
    EXPECT_EQ(f.Texts(), (Lines{"page 1", "page 2", "page 3", "page 4", "page 5", "1", "2"}));
}

TEST(Report2Prepare, TwoPassesKnowTheTotalsAndThePageCount)
{
    BuildFixture f;
    f.Report->DoublePass = true;
    f.AddTable("Sales", {"Amount"}, {{10}, {20}, {12}});
    f.AddBand<TR2BandHeader>(0, 20);
    auto* total = f.AddObject<TR2CalcMemoView>(0, 0, 100, 20, "[Sales.Amount]");
    total->GetCalcOptions()->AggrBandName = "MasterData1";
    f.AddObject(120, 0, 100, 20, "[_RM_TotalPages]");
    f.AddBand<TR2BandMasterData>(40, 20)->SetDataSetName("Sales");
    f.AddObject(0, 40, 100, 20, "[Sales.Amount]");
    // A total that printing leaves standing starts again with the final pass: going on
    // from the first pass's total would print twice the sum.
    f.AddBand<TR2BandReportSummary>(80, 20);
    auto* summary = f.AddObject<TR2CalcMemoView>(0, 80, 100, 20, "[Sales.Amount]");
    summary->GetCalcOptions()->AggrBandName = "MasterData1";
    summary->GetCalcOptions()->ResetAfterPrint = false;
    // The script's main block sets the report's begin and end handlers (through a name the
    // report's value event answers); each pass runs them.
    String passes;
    auto tablesValue = f.Report->OnGetValue;
    f.Report->OnGetValue = [&](const String& Name, Variant& Value) {
        if (Name != "SetHandlers")
            return tablesValue(Name, Value);
        Value = 0;
        f.Report->OnScriptBeginReport = [&](TR2Report* Report) {
            passes += Format("begin %d ", {Integer(Report->FinalPass)});
        };
        f.Report->OnScriptEndReport = [&](TR2Report* Report) {
            passes += Format("end %d/%d ", {Integer(Report->FinalPass), Report->TotalPages});
        };
    };
    f.Report->GetScriptLines()->SetText("var x: Integer; begin x := SetHandlers; end.");
    ASSERT_TRUE(f.Prepare()) << f.Report->ErrorText;
    EXPECT_EQ(f.Texts(), (Lines{"page 1", "42", "1", "10", "20", "12", "42"}));
    EXPECT_EQ(passes, "begin 0 end 0/1 begin 1 end 1/1 ");
    EXPECT_FALSE(f.Report->OnScriptBeginReport) << "the handlers end with the run";
    EXPECT_FALSE(f.Report->OnScriptEndReport);
}

// A report script sets the report's own events to its routines: the begin and end
// handlers and a band event each fire once in a one-pass preparation, and var parameters
// go back (the band the script declines is not printed; the function the script answers
// gives its value).
TEST(Report2Prepare, AScriptSetsTheReportsEvents)
{
    BuildFixture f;
    f.AddBand<TR2BandReportTitle>(0, 20);
    f.AddObject(0, 0, 100, 20, "title");
    f.AddBand<TR2BandMasterData>(40, 20)->SetDataSetName("1");
    f.AddObject(0, 40, 100, 20, "data");
    f.AddObject(200, 40, 100, 20, "[Twice(21)]");
    std::vector<String> noted;
    auto tablesValue = f.Report->OnGetValue;
    f.Report->OnGetValue = [&](const String& Name, Variant& Value) {
        if (!AnsiSameText(Name.substr(0, 5), "Noted"))
            return tablesValue(Name, Value);
        noted.push_back(UpperCase(Name));
        Value = 0;
    };
    f.Report->GetScriptLines()->SetText(
        "program Events;\r\n"
        "procedure Start(Report: TR2Report); var x: Integer; begin x := NotedBegin; end;\r\n"
        "procedure Stop(Report: TR2Report); var x: Integer; begin x := NotedEnd; end;\r\n"
        "procedure BandBegins(Band: TR2CustomBandView);\r\n"
        "var x: Integer; begin if Band.Name = 'MasterData1' then x := NotedBand; end;\r\n"
        "procedure Decide(Band: TR2CustomBandView; var PrintIt: Boolean);\r\n"
        "begin PrintIt := Band.Name <> 'ReportTitle1'; end;\r\n"
        "procedure Functions(Name: String; var Params: Variant; var Handled: Boolean; var Value: Variant);\r\n"
        "begin if UpperCase(Name) = 'TWICE' then begin Value := Params[0] * 2; Handled := True; end; end;\r\n"
        "begin\r\n"
        "  CurReport.OnScriptBeginReport := Start;\r\n"
        "  CurReport.OnScriptEndReport := Stop;\r\n"
        "  CurReport.OnBeginBand := BandBegins;\r\n"
        "  CurReport.OnBeforePrintBand := Decide;\r\n"
        "  CurReport.OnUserFunction := Functions;\r\n"
        "end.");
    ASSERT_TRUE(f.Prepare()) << f.Report->ErrorText;
    EXPECT_EQ(noted, (std::vector<String>{"NOTEDBEGIN", "NOTEDBAND", "NOTEDEND"}));
    EXPECT_EQ(f.Texts(), (Lines{"page 1", "data", "42"}));
}

// The events of a print path are published (so form files that set them load), but
// nothing fires them: this engine prepares pages and does not print.
TEST(Report2Prepare, ThePrintEventsArePublishedAndNeverFire)
{
    BuildFixture f;
    f.AddBand<TR2BandReportTitle>(0, 20);
    f.AddObject(0, 0, 100, 20, "title");
    for (const char* name : {"OnPrintReportEvent", "OnEndPrintPage"}) {
        PPropInfo prop = GetPropInfo(f.Report, name);
        ASSERT_NE(prop, nullptr) << name;
        EXPECT_EQ(prop->PropType->Kind, tkMethod) << name;
    }
    Integer fired = 0;
    f.Report->OnPrintReportEvent = [&](TObject*) { ++fired; };
    f.Report->OnEndPrintPage = [&](Integer) { ++fired; };
    ASSERT_TRUE(f.Prepare()) << f.Report->ErrorText;
    EXPECT_EQ(fired, 0);
}

TEST(Report2Prepare, PageOrderInterleavesTheDesignPages)
{
    BuildFixture f;
    f.Report->PageOrder = 1;
    auto* second = f.Report->GetPages()->AddReportPage();
    second->SetName("Page2");
    // Each design page: two records with a break after the first, two pages.
    for (TR2ReportPage* page : {f.Page, second}) {
        auto* master = f.AddBand<TR2BandMasterData>(0, 20, page);
        master->SetDataSetName("2");
        master->NewPageCondition = "[_RM_Line] = 1";
        f.AddObject(0, 0, 100, 20, page == f.Page ? "a" : "b", page);
    }
    ASSERT_TRUE(f.Prepare()) << f.Report->ErrorText;
    ASSERT_EQ(f.Report->GetEndPages()->Count(), 4);
    std::vector<Integer> order;
    for (Integer i = 0; i < 4; ++i)
        order.push_back(f.Report->GetEndPages()->GetPages(i)->DesignPageNo);
    EXPECT_EQ(order, (std::vector<Integer>{1, 2, 1, 2}));
}

TEST(Report2Prepare, AnInvisiblePageMadeVisibleByItsActivationIsBuilt)
{
    BuildFixture f;
    f.Page->Visible = false;
    f.AddBand<TR2BandReportTitle>(0, 20);
    f.AddObject(0, 0, 100, 20, "Shown");
    f.Page->OnActivate = [](TObject* Sender) { static_cast<TR2ReportPage*>(Sender)->Visible = true; };
    ASSERT_TRUE(f.Prepare());
    EXPECT_EQ(f.Texts(), (Lines{"page 1", "Shown"}));
}

TEST(Report2Prepare, ACancelledDialogEndsTheRunWithoutPages)
{
    BuildFixture f;
    f.AddBand<TR2BandReportTitle>(0, 20);
    f.AddObject(0, 0, 100, 20, "Title");
    TR2DialogPage* dialog = f.Report->GetPages()->AddDialogPage();
    // Registered, as the class of every object on a page is, so the design reads back.
    RegisterAddInObject(TR2DialogControl::StaticClass());
    auto* control = new TR2DialogControl();
    control->SetParentPage(dialog);
    TComponent controls(nullptr);
    control->Control = new TEdit(&controls);
    plat::test::AnswerNextDialog(mrCancel);
    EXPECT_TRUE(f.Prepare()) << f.Report->ErrorText;
    EXPECT_TRUE(f.Report->DialogCancelled);
    EXPECT_EQ(f.Report->GetEndPages()->Count(), 0);
}

}  // namespace

namespace {

// The progress form's lines: the page count follows the page number in the final pass of
// two, and while the report is exported (its count is known by then, or is the count so far).
TEST(Report2Progress, ThePassesShowTheirLinesAndCancelStopsTheRun)
{
    struct TExportTarget : TR2ExportFilter {
        void OnText(const TRect&, Integer, Integer, TR2View*, const String&) override {}
    };
    const struct {
        bool doublePass, exporting;
        const char* first;
        const char* last;
    } cases[] = {
        {true, false, "进行第一次处理:  1", "正在处理页:  1 从 1"},
        {false, false, "正在处理页:  1", "正在处理页:  1"},
        {false, true, "正在处理页:  1 从 0", "正在处理页:  1 从 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Format("two passes %d, exporting %d", {Integer(c.doublePass), Integer(c.exporting)}));
        BuildFixture f;
        TExportTarget target;
        f.Report->ShowProgress = true;
        f.Report->DoublePass = c.doublePass;
        f.Report->ExportFilter = c.exporting ? &target : nullptr;
        f.Report->HeaderTexts[0] = "Sales";
        auto* master = f.AddBand<TR2BandMasterData>(0, 20);
        master->SetDataSetName("3");
        std::vector<String> lines;
        String caption;
        f.Report->OnBeginBand = [&](TR2CustomBandView*) {
            TR2ProgressForm* form = f.Report->GetProgressForm();
            ASSERT_NE(form, nullptr);
            caption = form->GetCaption();
            lines.push_back(form->Label1->GetCaption());
        };
        ASSERT_TRUE(f.Prepare()) << f.Report->ErrorText;
        EXPECT_EQ(caption, "正在准备报表 - Sales");
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.front(), c.first);
        EXPECT_EQ(lines.back(), c.last);
        EXPECT_EQ(f.Report->GetProgressForm(), nullptr) << "freed after the run";
    }
}

TEST(Report2Progress, CancelThroughTheMessageQueueStopsThePageGeneration)
{
    BuildFixture f;
    f.Report->ShowProgress = true;
    auto* master = f.AddBand<TR2BandMasterData>(0, 20);
    master->SetDataSetName("500");
    f.AddObject(0, 0, 100, 20, "[_RM_Line]");
    Integer rows = 0;
    bool formShown = false;
    f.Report->OnBeginBand = [&](TR2CustomBandView*) {
        if (++rows == 3) {
            TR2ProgressForm* form = f.Report->GetProgressForm();
            formShown = form->GetVisible();
            PostMessage(form->btnCancel->GetHandle(), BM_CLICK, 0, 0);
        }
    };
    EXPECT_TRUE(f.Prepare()) << "a cancelled run is no failure";
    EXPECT_TRUE(formShown);
    EXPECT_TRUE(f.Report->Terminated);
    EXPECT_LT(rows, 10) << "the walk stops at its next check";
}

}  // namespace

namespace {

TEST(Report2Build, AFixedSubReportPrintsAfterItsPageAtItsPlace)
{
    BuildFixture f;
    f.AddBand<TR2BandReportTitle>(0, 20);
    f.AddObject(0, 0, 100, 20, "Main");
    auto* sub = f.AddObject<TR2SubReportView>(300, 200, 200, 100);
    sub->SubReportType = rmstFixed;
    sub->SubPage = 1;
    TR2ReportPage* subPage = f.Report->GetPages()->AddReportPage();
    subPage->SetName("Page2");
    f.AddBand<TR2BandReportTitle>(0, 20, subPage);
    f.AddObject(0, 0, 100, 20, "Inside", subPage);
    ASSERT_TRUE(f.Prepare()) << f.Report->ErrorText;
    EXPECT_EQ(f.Dump(), (Lines{"page 1", "Main @0,0", "Inside @300,200"}));
}

// A fixed sub-report over several pages keeps to its column: its rows and its page
// footers, the last one too, print at its object's left on every page.
TEST(Report2Build, AFixedSubReportKeepsItsColumnOnEveryPage)
{
    BuildFixture f;
    f.AddBand<TR2BandReportTitle>(0, 20);
    f.AddObject(0, 0, 100, 20, "Main");
    auto* sub = f.AddObject<TR2SubReportView>(300, 200, 200, 500);
    sub->SubReportType = rmstFixed;
    sub->SubPage = 1;
    TR2ReportPage* subPage = f.Report->GetPages()->AddReportPage();
    subPage->SetName("Page2");
    f.AddBand<TR2BandMasterData>(0, 200, subPage)->SetDataSetName("8");
    f.AddObject(10, 0, 100, 20, "R[_RM_Line]", subPage);
    auto* footer = f.AddBand<TR2BandPageFooter>(900, 20, subPage);
    footer->SetFlag(r2bPrintOnLastPage, true);
    f.AddObject(0, 900, 100, 20, "SubFoot", subPage);
    ASSERT_TRUE(f.Prepare()) << f.Report->ErrorText;
    const Lines dump = f.Dump();
    Integer rows = 0, footers = 0;
    for (const String& line : dump) {
        if (line.starts_with("R")) {
            ++rows;
            EXPECT_TRUE(line.find(" @310,") != String::npos) << line;
        } else if (line.starts_with("SubFoot")) {
            ++footers;
            EXPECT_TRUE(line.find(" @300,") != String::npos) << line;
        }
    }
    EXPECT_EQ(rows, 8);
    EXPECT_GT(footers, 1);
}

// A caller that leaves out the page footers and their events: the footers of the page
// breaks in the first page's build are left out; the build's last footer prints, the
// flag being cleared at its end.
TEST(Report2Build, SuppressedPageFootersAreLeftOutUntilTheFirstBuildEnds)
{
    BuildFixture f;
    f.Report->SuppressPageFooter = f.Report->SuppressPageFooterEvent = true;
    auto* rows = f.AddBand<TR2BandMasterData>(0, 20);
    rows->SetDataSetName("3");
    rows->SetFlag(r2bNewPageAfter, true);
    f.AddObject(0, 0, 100, 20, "R[_RM_Line]");
    f.AddBand<TR2BandPageFooter>(900, 20)->SetFlag(r2bPrintOnLastPage, true);
    f.AddObject(0, 900, 100, 20, "Foot[_RM_Page]");
    ASSERT_TRUE(f.Prepare()) << f.Report->ErrorText;
    EXPECT_EQ(f.Texts(), (Lines{"page 1", "R1", "page 2", "R2", "page 3", "R3", "Foot3"}));
    EXPECT_FALSE(f.Report->SuppressPageFooter);
}

}  // namespace

namespace {

TEST(Report2Build, CrossColumnsAndAnEmptyCrossDatasetUnderTheFooter)
{
    BuildFixture f;
    f.AddTable("Empty", {"A"}, {});
    auto* master = f.AddBand<TR2BandMasterData>(0, 20);
    master->SetDataSetName("1");
    master->SetCrossDataSetName("3");
    f.AddObject(0, 0, 100, 20, "Row");
    auto* footer = f.AddBand<TR2BandFooter>(40, 20);
    footer->SetCrossDataSetName("Empty");
    auto* cross = f.AddBand<TR2BandCrossData>(0, 400);
    cross->SetSpLeft(200);
    cross->SetSpWidth(50);
    f.AddObject(200, 0, 50, 20, "X[_RM_Column]");
    f.AddObject(200, 40, 50, 20, "F");
    ASSERT_TRUE(f.Prepare()) << f.Report->ErrorText;
    // The footer's cross dataset is empty: it prints as many columns as the rows had.
    EXPECT_EQ(f.Dump(), (Lines{"page 1", "Row @0,0", "X1 @200,0", "X2 @250,0", "X3 @300,0", "F @200,20",
                               "F @250,20", "F @300,20"}));
}

}  // namespace

namespace {

TEST(Report2Build, CrossColumnsWiderThanThePageGoOnTheNextPage)
{
    BuildFixture f;
    auto* master = f.AddBand<TR2BandMasterData>(0, 20);
    master->SetDataSetName("1");
    master->SetCrossDataSetName("4");
    auto* cross = f.AddBand<TR2BandCrossData>(0, 400);
    cross->SetSpLeft(100);
    cross->SetSpWidth(200);
    f.AddObject(100, 0, 200, 20, "X[_RM_Column]");
    ASSERT_TRUE(f.Prepare()) << f.Report->ErrorText;
    // 680 pixels between the margins: columns at 100, 300, 500 would end at 700.
    EXPECT_EQ(f.Dump(), (Lines{"page 1", "X1 @100,0", "X2 @300,0", "page 2", "X3 @0,0", "X4 @200,0"}));
}

// A row with cross-tab columns that finds no room at the page's bottom moves to a new page
// and prints its columns there as well.
TEST(Report2Build, ARowMovedToANewPageKeepsItsCrossColumns)
{
    BuildFixture f;
    f.AddBand<TR2BandReportTitle>(0, 995);
    auto* master = f.AddBand<TR2BandMasterData>(995, 20);
    master->SetDataSetName("1");
    master->SetCrossDataSetName("2");
    f.AddObject(0, 995, 100, 20, "Row");
    auto* cross = f.AddBand<TR2BandCrossData>(0, 400);
    cross->SetSpLeft(200);
    cross->SetSpWidth(50);
    f.AddObject(200, 995, 50, 20, "X[_RM_Column]");
    ASSERT_TRUE(f.Prepare()) << f.Report->ErrorText;
    EXPECT_EQ(f.Dump(), (Lines{"page 1", "page 2", "Row @0,0", "X1 @200,0", "X2 @250,0"}));
}

// A stretched band with cross-tab objects measures every column before it prints and is as
// tall as its tallest one; with no column to measure its own objects still stretch it.
TEST(Report2Build, AStretchedBandWithCrossColumnsIsAsTallAsItsTallestColumn)
{
    const String longText = "one two three four five six";
    struct Case {
        const char* name;
        bool stretched;
        std::vector<std::vector<Variant>> columns;
        String rowText;
        String columnEvents;   // per row: B for the start of the columns, then each column
        bool taller;
    };
    const Case cases[] = {
        {"a long text in the second column", true, {{"a"}, {longText}}, "Row", "B12B12", true},
        {"a band that does not stretch", false, {{"a"}, {longText}}, "Row", "B12", false},
        {"no cross rows, a long text of the band", true, {}, longText, "BB", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BuildFixture f;
        f.AddTable("Cols", {"Name"}, c.columns);
        auto* master = f.AddBand<TR2BandMasterData>(0, 20);
        master->SetDataSetName("2");
        master->SetCrossDataSetName("Cols");
        master->SetFlag(r2fStretched, c.stretched);
        auto* cross = f.AddBand<TR2BandCrossData>(0, 400);
        cross->SetSpLeft(200);
        cross->SetSpWidth(60);
        for (TR2MemoView* memo : {f.AddObject(0, 0, 60, 20, c.rowText), f.AddObject(200, 0, 60, 20, "[Cols.Name]")}) {
            memo->SetFlag(r2fStretched, true);
            memo->SetFlag(r2fWordWrap, true);
        }
        String events;
        f.Report->OnBeginColumn = [&](TR2CustomBandView*) { events += "B"; };
        f.Report->OnPrintColumn = [&](Integer Column, Integer&) { events += IntToStr(Column); };
        ASSERT_TRUE(f.Prepare()) << f.Report->ErrorText;
        EXPECT_EQ(events, c.columnEvents + c.columnEvents) << "two rows";

        TR2EndPage* page = f.Report->GetEndPages()->GetPages(0);
        page->RestorePage(f.Report);
        const auto& objects = page->GetPage()->GetObjects();
        ASSERT_EQ(objects.size(), 2 * (1 + c.columns.size()));
        const size_t rowSize = objects.size() / 2;
        const Integer secondRow = objects[rowSize]->spTop();
        EXPECT_EQ(secondRow > 20, c.taller) << secondRow;
        for (size_t i = 0; i < rowSize; ++i)
            EXPECT_EQ(objects[i]->spTop() + objects[i]->spHeight(), secondRow)
                << "every object of the first row ends where the second row starts: " << i;
        page->ReleasePage();
    }
}

}  // namespace

namespace {

// A data band accumulates the totals of its own page, and on a sub-report page those of
// the page it prints in; a total on another design page takes nothing from it.
TEST(Report2Build, DataBandsAccumulateTheTotalsOfTheirPageAndItsParents)
{
    {
        BuildFixture f;
        f.AddTable("Sales", {"Amount"}, {{10}, {20}, {12}});
        auto* rows = f.AddBand<TR2BandMasterData>(0, 20);
        rows->SetName("Rows");
        rows->SetDataSetName("Sales");
        f.AddObject(0, 0, 100, 20, "[Sales.Amount]");
        TR2ReportPage* other = f.Report->GetPages()->AddReportPage();
        other->SetName("Page2");
        f.AddBand<TR2BandReportTitle>(0, 20, other);
        auto* total = f.AddObject<TR2CalcMemoView>(0, 0, 100, 20, "[Sales.Amount]", other);
        total->GetCalcOptions()->AggrBandName = "Rows";
        ASSERT_TRUE(f.Prepare()) << f.Report->ErrorText;
        // The total prints nothing (shown by its name).
        EXPECT_EQ(f.Texts(), (Lines{"page 1", "10", "20", "12", "page 2", "CalcMemo1"}));
    }
    {
        BuildFixture f;
        f.AddTable("Sales", {"Amount"}, {{10}, {20}, {12}});
        f.AddBand<TR2BandMasterData>(0, 40)->SetDataSetName("1");
        auto* sub = f.AddObject<TR2SubReportView>(0, 0, 200, 20);
        sub->SubReportType = rmstChild;
        sub->SubPage = 1;
        f.AddBand<TR2BandReportSummary>(100, 20);
        auto* total = f.AddObject<TR2CalcMemoView>(0, 100, 100, 20, "[Sales.Amount]");
        total->GetCalcOptions()->AggrBandName = "SubRows";
        TR2ReportPage* subPage = f.Report->GetPages()->AddReportPage();
        subPage->SetName("Page2");
        auto* subRows = f.AddBand<TR2BandMasterData>(0, 20, subPage);
        subRows->SetName("SubRows");
        subRows->SetDataSetName("Sales");
        f.AddObject(0, 0, 100, 20, "[Sales.Amount]", subPage);
        ASSERT_TRUE(f.Prepare()) << f.Report->ErrorText;
        EXPECT_EQ(f.Texts(), (Lines{"page 1", "10", "20", "12", "42"}));
    }
}

// Cross datasets are looked up and opened only on a page with a cross data band.
TEST(Report2Build, CrossDatasetsOpenOnlyWhereACrossDataBandWalksThem)
{
    for (const bool crossBand : {false, true}) {
        SCOPED_TRACE(crossBand ? "with a cross data band" : "without one");
        BuildFixture f;
        Integer inits = 0;
        auto* columns = new TR2UserDataset(f.Owner.get());
        columns->SetName("Columns");
        columns->OnInit = [&](TObject*) { ++inits; };
        auto* master = f.AddBand<TR2BandMasterData>(0, 20);
        master->SetDataSetName("1");
        master->SetCrossDataSetName("Columns");
        f.AddObject(0, 0, 100, 20, "Row");
        if (crossBand) {
            auto* cross = f.AddBand<TR2BandCrossData>(0, 40);
            cross->SetSpLeft(400);
            cross->SetSpWidth(100);
            cross->SetDataSetName("2");
        } else {
            // A cross dataset that cannot open is never asked.
            auto* broken = new TR2DBDataSet(f.Owner.get());
            broken->SetName("Broken");
            auto* header = f.AddBand<TR2BandHeader>(40, 20);
            header->SetCrossDataSetName("Broken");
        }
        ASSERT_TRUE(f.Prepare()) << f.Report->ErrorText;
        EXPECT_EQ(inits, crossBand ? 1 : 0);
    }
}

// Three data levels whose innermost dataset is empty: the rows above it print nothing
// (their details printed nothing) unless a band prints with an empty subset; a header or
// group header pushed before the walk never goes in their place.
TEST(Report2Build, ThreeLevelsOverAnEmptyInnermostDataset)
{
    enum Flag { None, OnMiddle, OnMaster };
    const struct {
        bool header, group;
        Flag flag;
        Lines bands;
    } cases[] = {
        {true, false, None, {}},
        // The group never took a value (nothing of it printed): each record counts as a
        // change of group, which flushes its pending header.
        {false, true, None, {"G", "G"}},
        {false, false, None, {}},
        {true, false, OnMiddle, {"MH", "M1", "D2", "D2", "M1", "D2", "D2"}},
        {false, true, OnMiddle, {"G", "M1", "D2", "D2", "M1", "D2", "D2"}},
        {true, false, OnMaster, {"MH", "M1", "M1"}},
        {false, false, OnMaster, {"M1", "M1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Format("header %d, group %d, flag %d", {Integer(c.header), Integer(c.group), Integer(c.flag)}));
        BuildFixture f;
        f.AddTable("Inner", {"X"}, {});
        if (c.header)
            f.AddBand<TR2BandHeader>(0, 20)->SetName("MH");
        if (c.group) {
            auto* group = f.AddBand<TR2BandGroupHeader>(20, 20);
            group->SetName("G");
            group->GroupCondition = "1";
        }
        auto* m1 = f.AddBand<TR2BandMasterData>(40, 20);
        m1->SetName("M1");
        m1->SetDataSetName("2");
        auto* d2 = f.AddBand<TR2BandDetailData>(60, 20);
        d2->SetName("D2");
        d2->SetDataSetName("2");
        auto* d3 = f.AddBand<TR2BandDetailData>(80, 20);
        d3->SetName("D3");
        d3->SetDataSetName("Inner");
        d3->MasterBand = "D2";
        (c.flag == OnMiddle ? d2 : m1)->SetFlag(r2bPrintIfSubsetEmpty, c.flag != None);
        ASSERT_TRUE(f.Prepare()) << f.Report->ErrorText;
        EXPECT_EQ(f.Bands, c.bands);
    }
}

// A child sub-report's page takes the margins of the page it prints on: wherever its
// object stands, what it aligns to the right ends at that page's right margin.
TEST(Report2Build, AChildSubReportAlignsToThePagesRightMargin)
{
    for (const Integer left : {0, 200}) {
        SCOPED_TRACE(left);
        BuildFixture f;
        f.AddBand<TR2BandMasterData>(0, 40)->SetDataSetName("1");
        auto* sub = f.AddObject<TR2SubReportView>(left, 0, 200, 20);
        sub->SubReportType = rmstChild;
        sub->SubPage = 1;
        TR2ReportPage* subPage = f.Report->GetPages()->AddReportPage();
        subPage->SetName("Page2");
        f.AddBand<TR2BandMasterData>(0, 20, subPage)->SetDataSetName("1");
        f.AddObject(0, 0, 100, 20, "Right", subPage)->BandAlign = rmbaRight;
        const Integer printable = f.Page->PrintableWidthPixels();
        ASSERT_TRUE(f.Prepare()) << f.Report->ErrorText;
        EXPECT_EQ(f.Dump(), (Lines{"page 1", "Right @" + IntToStr(printable - 100) + ",0"}));
    }
}

TEST(Report2Build, ChildSubReportsPrintInsideTheirRowAndPushTheNextRowDown)
{
    BuildFixture f;
    f.AddBand<TR2BandMasterData>(0, 40)->SetDataSetName("2");
    f.AddObject(0, 0, 100, 20, "M[_RM_Line]");
    auto* sub = f.AddObject<TR2SubReportView>(0, 20, 200, 20);
    sub->SubReportType = rmstChild;
    sub->SubPage = 1;
    TR2ReportPage* subPage = f.Report->GetPages()->AddReportPage();
    subPage->SetName("Page2");
    f.AddBand<TR2BandMasterData>(0, 20, subPage)->SetDataSetName("2");
    f.AddObject(0, 0, 100, 20, "S[_RM_Line]", subPage);
    ASSERT_TRUE(f.Prepare()) << f.Report->ErrorText;
    EXPECT_EQ(f.Dump(), (Lines{"page 1", "M1 @0,0", "S1 @0,20", "S2 @0,40", "M2 @0,60", "S1 @0,80", "S2 @0,100"}));
}

}  // namespace

namespace {

TEST(Report2Build, AChildSubReportBreakingThePageBringsItsParentsHeadersAndFooters)
{
    BuildFixture f;
    f.AddBand<TR2BandOverlay>(600, 20);
    f.AddObject(500, 600, 100, 20, "Overlay");
    f.AddBand<TR2BandPageHeader>(0, 20);
    f.AddObject(0, 0, 100, 20, "Top");
    f.AddBand<TR2BandColumnHeader>(20, 20);
    f.AddObject(0, 20, 100, 20, "Cols");
    f.AddBand<TR2BandColumnFooter>(860, 20);
    f.AddObject(0, 860, 100, 20, "ColEnd");
    f.AddBand<TR2BandPageFooter>(900, 20);
    f.AddObject(0, 900, 100, 20, "P[_RM_Page]");
    f.AddBand<TR2BandMasterData>(60, 40)->SetDataSetName("1");
    f.AddObject(0, 60, 100, 20, "M");
    auto* sub = f.AddObject<TR2SubReportView>(30, 80, 200, 20);
    sub->SubReportType = rmstChild;
    sub->SubPage = 1;
    TR2ReportPage* subPage = f.Report->GetPages()->AddReportPage();
    subPage->SetName("Page2");
    f.AddBand<TR2BandPageHeader>(0, 20, subPage);
    f.AddObject(0, 0, 100, 20, "SubTop", subPage);
    f.AddBand<TR2BandMasterData>(20, 200, subPage)->SetDataSetName("5");
    f.AddObject(0, 20, 100, 20, "S[_RM_Line]", subPage);
    ASSERT_TRUE(f.Prepare()) << f.Report->ErrorText;
    // The child goes on at its object's place; at the break the column footer goes below the
    // child's rows and the page footer to the bottom; the next page starts with the overlay and
    // the parent's headers, the child's own header below them.
    EXPECT_EQ(f.Dump(), (Lines{"page 1", "Overlay @500,600", "Top @0,0", "Cols @0,20", "M @0,40", "SubTop @30,60",
                               "S1 @30,80", "S2 @30,280", "S3 @30,480", "S4 @30,680", "ColEnd @0,880", "P1 @0,990",
                               "page 2", "Overlay @500,600", "Top @0,0", "Cols @0,20", "SubTop @30,40", "S5 @30,60",
                               "ColEnd @0,260", "P2 @0,990"}));
    EXPECT_EQ(f.Report->TotalPages, 2);
}

// A child sub-report with a page footer of its own that breaks the page prints that footer
// above its parent's page footer (and above the parent's column footer), not over it.
TEST(Report2Build, AChildSubReportsPageFooterPrintsAboveItsParents)
{
    struct Case {
        bool columnFooter;
        Lines firstPageFooters;
    };
    const Case cases[] = {
        {false, {"SubEnd1 @30,970", "P1 @0,990"}},
        {true, {"ColEnd @0,970", "SubEnd1 @30,950", "P1 @0,990"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.columnFooter);
        BuildFixture f;
        f.AddBand<TR2BandPageFooter>(900, 20);
        f.AddObject(0, 900, 100, 20, "P[_RM_Page]");
        if (c.columnFooter) {
            f.AddBand<TR2BandColumnFooter>(860, 20);
            f.AddObject(0, 860, 100, 20, "ColEnd");
        }
        f.AddBand<TR2BandMasterData>(0, 40)->SetDataSetName("1");
        f.AddObject(0, 0, 100, 20, "M");
        auto* sub = f.AddObject<TR2SubReportView>(30, 20, 200, 20);
        sub->SubReportType = rmstChild;
        sub->SubPage = 1;
        TR2ReportPage* subPage = f.Report->GetPages()->AddReportPage();
        subPage->SetName("Page2");
        f.AddBand<TR2BandPageFooter>(300, 20, subPage);
        f.AddObject(0, 300, 100, 20, "SubEnd[_RM_Page]", subPage);
        f.AddBand<TR2BandMasterData>(0, 200, subPage)->SetDataSetName("6");
        f.AddObject(0, 0, 100, 20, "S[_RM_Line]", subPage);
        ASSERT_TRUE(f.Prepare()) << f.Report->ErrorText;
        const Lines dump = f.Dump();
        const auto page2 = std::find(dump.begin(), dump.end(), "page 2");
        ASSERT_NE(page2, dump.end());
        Lines footers;
        Integer lowestRowEnd = 0;
        for (auto line = dump.begin() + 1; line != page2; ++line) {
            const Integer top = StrToInt(line->substr(line->find(',') + 1));
            if (line->rfind("S", 0) == 0 && line->rfind("SubEnd", 0) != 0)
                lowestRowEnd = std::max(lowestRowEnd, top + 200);
            else if (line->rfind("M", 0) != 0)
                footers.push_back(*line);
        }
        EXPECT_EQ(footers, c.firstPageFooters);
        const String& childFooter = c.firstPageFooters[c.columnFooter ? 1 : 0];
        const Integer childFooterTop = StrToInt(childFooter.substr(childFooter.find(',') + 1));
        EXPECT_LE(lowestRowEnd, childFooterTop) << "the rows end above the child's footer";
    }
}

// A child sub-report that breaks the page leaves room above the page footer for the column
// footers of every page it stands in, which print below its rows.
TEST(Report2Build, AChildSubReportLeavesRoomForItsParentsColumnFooters)
{
    // Just under 990 pixels above the page footer; each level adds a column footer of 20.
    // Rows of 109 under one level: nine would reach the footer, eight leave room for the
    // column footer. Rows of 119 under two: eight leave room for one column footer only.
    struct Case {
        Integer depth, rowHeight, rowsOnFirstPage;
    };
    for (const Case& c : {Case{1, 109, 8}, Case{2, 119, 7}}) {
        SCOPED_TRACE(c.depth);
        BuildFixture f;
        f.AddBand<TR2BandPageFooter>(900, 20);
        f.AddObject(0, 900, 100, 20, "PageEnd");
        TR2ReportPage* parent = f.Page;
        for (Integer level = 1; level <= c.depth; ++level) {
            f.AddBand<TR2BandColumnFooter>(860, 20, parent);
            f.AddObject(0, 860, 100, 20, "ColEnd" + IntToStr(level), parent);
            f.AddBand<TR2BandMasterData>(0, 20, parent)->SetDataSetName("1");
            auto* sub = f.AddObject<TR2SubReportView>(0, 0, 200, 20, String(), parent);
            sub->SubReportType = rmstChild;
            sub->SubPage = level;
            parent = f.Report->GetPages()->AddReportPage();
            parent->SetName("Page" + IntToStr(level + 1));
        }
        f.AddBand<TR2BandMasterData>(0, c.rowHeight, parent)->SetDataSetName("12");
        f.AddObject(0, 0, 100, c.rowHeight, "S[_RM_Line]", parent);
        ASSERT_TRUE(f.Prepare()) << f.Report->ErrorText;
        const Lines dump = f.Dump();
        const auto page2 = std::find(dump.begin(), dump.end(), "page 2");
        ASSERT_NE(page2, dump.end());
        Integer rows = 0, footerTop = 0, lowestEnd = 0;
        for (auto line = dump.begin() + 1; line != page2; ++line) {
            const Integer top = StrToInt(line->substr(line->find(',') + 1));
            if (line->rfind("PageEnd", 0) == 0) {
                footerTop = top;
            } else if (line->rfind("S", 0) == 0) {
                ++rows;
                lowestEnd = std::max(lowestEnd, top + c.rowHeight);
            } else {
                lowestEnd = std::max(lowestEnd, top + 20);
            }
        }
        EXPECT_EQ(rows, c.rowsOnFirstPage);
        EXPECT_EQ(footerTop, 990);
        EXPECT_LE(lowestEnd, footerTop) << "the column footers print above the page footer";
        EXPECT_EQ(std::count_if(dump.begin(), dump.end(), [](const String& l) { return l.rfind("ColEnd", 0) == 0; }),
                  2 * c.depth)
            << "every column footer on both pages";
    }
}

// Pages that child sub-reports fill are centred like the page's own: every page once,
// after everything on it printed (the second sub-report of the row prints on the first
// page after the first one broke it).
TEST(Report2Build, PagesFilledBySubReportsAreCentredOnceComplete)
{
    BuildFixture f;
    f.Page->AutoHCenter = true;
    f.AddBand<TR2BandMasterData>(0, 40)->SetDataSetName("1");
    f.AddObject(0, 0, 100, 20, "M");
    for (Integer i = 0; i < 2; ++i) {
        auto* sub = f.AddObject<TR2SubReportView>(100 * i, 20, 100, 20);
        sub->SubReportType = rmstChild;
        sub->SubPage = i + 1;
        TR2ReportPage* subPage = f.Report->GetPages()->AddReportPage();
        subPage->SetName("Page" + IntToStr(i + 2));
        f.AddBand<TR2BandMasterData>(0, 200, subPage)->SetDataSetName("6");
        f.AddObject(0, 0, 100, 200, String(i == 0 ? "A" : "B") + "[_RM_Line]", subPage);
    }
    ASSERT_TRUE(f.Prepare()) << f.Report->ErrorText;
    // The block of both sub-reports is 200 pixels wide between margins 680 apart.
    EXPECT_EQ(f.Dump(), (Lines{"page 1", "M @240,0", "A1 @240,20", "A2 @240,220", "A3 @240,420", "A4 @240,620",
                               "B1 @340,20", "B2 @340,220", "B3 @340,420", "B4 @340,620", "page 2", "A5 @240,0",
                               "A6 @240,200", "B5 @340,0", "B6 @340,200"}));
}

// A fixed sub-report prints after its page, on the page's first finished page: that page
// is centred with it, although the page broke before.
TEST(Report2Build, AFixedSubReportIsCentredWithThePageItPrintsOn)
{
    BuildFixture f;
    f.Page->AutoHCenter = true;
    f.AddBand<TR2BandMasterData>(0, 20)->SetDataSetName("60");
    f.AddObject(0, 0, 100, 20, "R[_RM_Line]");
    auto* sub = f.AddObject<TR2SubReportView>(300, 200, 100, 20);
    sub->SubReportType = rmstFixed;
    sub->SubPage = 1;
    TR2ReportPage* subPage = f.Report->GetPages()->AddReportPage();
    subPage->SetName("Page2");
    f.AddBand<TR2BandReportTitle>(0, 20, subPage);
    f.AddObject(0, 0, 100, 20, "Inside", subPage);
    ASSERT_TRUE(f.Prepare()) << f.Report->ErrorText;
    // Page 1: rows from 0 to 100 and the sub-report from 300 to 400, a block of 400 in
    // 680; page 2: rows only.
    const Lines dump = f.Dump();
    EXPECT_EQ(dump[1], "R1 @140,0");
    EXPECT_NE(std::find(dump.begin(), dump.end(), "Inside @440,200"), dump.end());
    const auto page2 = std::find(dump.begin(), dump.end(), "page 2");
    ASSERT_NE(page2, dump.end());
    EXPECT_EQ(page2[1].substr(page2[1].rfind(" @")), " @290,0");
}

// A design page that ends before the next one starts a new page has its last page
// centred too, with its own settings.
TEST(Report2Build, TheLastPageOfEachDesignPageIsCentred)
{
    BuildFixture f;
    f.Page->AutoHCenter = true;
    f.AddBand<TR2BandReportTitle>(0, 20);
    f.AddObject(0, 0, 100, 20, "First");
    TR2ReportPage* second = f.Report->GetPages()->AddReportPage();
    second->SetName("Page2");
    f.AddBand<TR2BandReportTitle>(0, 20, second);
    f.AddObject(0, 0, 100, 20, "Second", second);
    ASSERT_TRUE(f.Prepare()) << f.Report->ErrorText;
    EXPECT_EQ(f.Dump(), (Lines{"page 1", "First @290,0", "page 2", "Second @0,0"}));
}

}  // namespace

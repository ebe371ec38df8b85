// Bands, report pages and dialog pages: their stream parts, the data-source writer, what a
// band does at the start and end of a run, paper matching, band arrangement, and dialog
// pages shown (and answered) as modal forms.
#include "BuildTesting.h"
#include "ReportTesting.h"

#include "platform/core/Stream.h"
#include "platform/stdctrls/StdCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/testing/TestRobot.h"
#include "report2/R2_utils.h"
#include "report2/engine/R2_Dataset.h"
#include "report2/objects/R2_Bands.h"
#include "report2/objects/R2_Common.h"
#include "report2/objects/R2_CompositeReport.h"
#include "report2/objects/R2_Dialog.h"
#include "report2/objects/R2_EndPages.h"
#include "report2/objects/R2_Factory.h"
#include "report2/objects/R2_Memo.h"
#include "report2/objects/R2_Pages.h"
#include "report2/objects/R2_Report.h"

#include <gtest/gtest.h>

using r2test::TestReport;

namespace {

std::string Bytes(TMemoryStream& Stream) { return std::string(static_cast<const char*>(Stream.Memory()), Stream.GetSize()); }

template <class T>
std::string Saved(T& Object)
{
    TMemoryStream stream;
    Object.SaveToStream(&stream);
    return Bytes(stream);
}

template <class T>
void LoadBytes(T& Object, const std::string& Data)
{
    TMemoryStream stream;
    stream.WriteBuffer(Data.data(), Integer(Data.size()));
    stream.SetPosition(0);
    Object.LoadFromStream(&stream);
    EXPECT_EQ(stream.GetPosition(), stream.GetSize()) << "the whole record is read";
}

TEST(Report2Bands, DataSetNameTakesNamesAndOnlyWholeCountsAboveZero)
{
    const struct {
        const char* value;
        const char* name;   // what the band keeps, starting from "Customers"
        bool isCount;
    } cases[] = {
        {"25", "25", true},  {"Orders", "Orders", false}, {"", "", false},
        {"0", "Customers", false},    // not a count above 0: refused, flag unchanged
        {"-3", "Customers", false},   // a negative count likewise
        {"7x", "Customers", false},   // not a whole number
    };
    for (const auto& c : cases) {
        TR2BandMasterData band;
        band.SetDataSetName("Customers");
        band.SetDataSetName(c.value);
        EXPECT_EQ(band.GetDataSetName(), c.name) << c.value;
        EXPECT_EQ(band.IsVirtualDataSet, c.isCount) << c.value;
    }
    TR2BandCrossData cross;
    cross.SetCrossDataSetName("4");
    EXPECT_TRUE(cross.IsVirtualCrossDataSet);
    cross.SetCrossDataSetName("Months");
    EXPECT_FALSE(cross.IsVirtualCrossDataSet);
}

TEST(Report2Bands, KindDefaultsAndNames)
{
    TR2BandPageHeader header;
    TR2BandMasterData master;
    EXPECT_EQ(header.Flags, 0x18000218u);   // printable, frame, column first, first and last page
    EXPECT_EQ(master.Flags, 0x18000200u);
    EXPECT_EQ(master.ObjectType, 60);
    EXPECT_EQ(master.ColumnGap, 5292);
    EXPECT_EQ(master.ColumnWidth, 52917);
    EXPECT_EQ(BandKindName(rmbtMasterData), "主项数据");
    EXPECT_EQ(BandKindName(rmbtNone), "无");

    // Options are published booleans over the flag word's bits, per kind.
    EXPECT_TRUE(GetPropValue(&header, "PrintOnFirstPage").AsBoolean());
    SetPropValue(&master, "PrintIfSubsetEmpty", true);
    SetPropValue(&master, "Stretched", true);
    EXPECT_EQ(master.Flags, 0x98000202u);
    EXPECT_EQ(GetPropInfo(&header, "PrintIfSubsetEmpty"), nullptr);
    TR2BandDetailData detail;
    SetPropValue(&detail, "MasterBand", "MasterData1");
    EXPECT_EQ(detail.MasterBand, "MasterData1");
}

// Each kind publishes its own options (a detail data band those of master data too).
TEST(Report2Bands, EachKindPublishesItsOptions)
{
    const char* const options[] = {"NewPageAfter",     "PrintIfSubsetEmpty", "PageBreaked",    "PrintOnFirstPage",
                                   "PrintOnLastPage",  "ReprintOnNewPage",   "AutoAppendBlank", "AdjustColumns",
                                   "PrintColumnFirst", "ReprintOnNewColumn", "PrintAtDesignPos", "HideIfEmpty",
                                   "KeepFooter",       "KeepTogether",       "PrintBeforeSummaryBand", "Stretched"};
    const String masterData = "NewPageAfter PrintIfSubsetEmpty PageBreaked PrintOnFirstPage PrintOnLastPage "
                              "AutoAppendBlank AdjustColumns PrintColumnFirst PrintAtDesignPos HideIfEmpty KeepFooter "
                              "KeepTogether Stretched";
    const struct {
        Byte objectType;
        String published;
    } kinds[] = {
        {50, "NewPageAfter PageBreaked HideIfEmpty Stretched"},
        {51, "NewPageAfter PageBreaked HideIfEmpty Stretched"},
        {52, "NewPageAfter PageBreaked PrintOnFirstPage PrintOnLastPage HideIfEmpty Stretched"},
        {53, "PrintOnFirstPage PrintOnLastPage HideIfEmpty"},
        {54, "NewPageAfter PageBreaked ReprintOnNewColumn HideIfEmpty Stretched"},
        {55, "HideIfEmpty PrintBeforeSummaryBand"},
        {56, "NewPageAfter PageBreaked ReprintOnNewPage ReprintOnNewColumn HideIfEmpty Stretched"},
        {57, "NewPageAfter PageBreaked HideIfEmpty Stretched"},
        {58, "NewPageAfter PageBreaked ReprintOnNewPage ReprintOnNewColumn HideIfEmpty KeepTogether Stretched"},
        {59, "PageBreaked HideIfEmpty Stretched"},
        {60, masterData},
        {61, masterData},
        {63, "ReprintOnNewPage Stretched"},
        {64, ""},
        {65, ""},
        {66, ""},
    };
    for (const auto& kind : kinds) {
        std::unique_ptr<TR2View> band(CreateObjectByType(kind.objectType, String()));
        String published;
        for (const char* option : options)
            if (GetPropInfo(band.get(), option))
                published += (published.empty() ? "" : " ") + String(option);
        EXPECT_EQ(published, kind.published) << band->ClassName();
    }
}

TEST(Report2Bands, StreamRoundTripsAndReadsVersionZero)
{
    TR2BandGroupHeader band;
    band.SetName("GroupHeader1");
    band.SetDataSetName("12");
    band.GroupCondition = "[Orders.Customer]";
    band.NewPageCondition = "[_RM_Line] > 3";
    band.MasterBand = "MasterData1";
    band.RangeEnd = rmreCount;
    band.RangeEndCount = 10;
    band.Columns = 3;
    band.ColumnOffset = 1000;
    band.StoredText = "kept";
    band.GetFont()->SetName("宋体");
    const std::string bytes = Saved(band);

    TR2BandGroupHeader copy;
    LoadBytes(copy, bytes);
    EXPECT_EQ(Saved(copy), bytes);
    EXPECT_TRUE(copy.IsVirtualDataSet);
    EXPECT_EQ(copy.GroupCondition, "[Orders.Customer]");

    // Version 0 lacks the column offset and the stored text; saving writes version 2.
    TR2BandGroupHeader old;
    old.ColumnOffset = 0;
    TMemoryStream common;
    old.TR2ReportView::SaveToStream(&common);
    std::string v0 = Saved(old);
    v0.resize(v0.size() - 6);                       // ColumnOffset (4) and the empty text (2)
    v0[size_t(common.GetSize())] = 0;               // the version word
    TR2BandGroupHeader loaded;
    loaded.ColumnOffset = 77;
    loaded.StoredText = "stale";
    LoadBytes(loaded, v0);
    EXPECT_EQ(loaded.ColumnOffset, 0);
    EXPECT_EQ(loaded.StoredText, "");
    EXPECT_EQ(Saved(loaded), Saved(old));
}

// A report owned by a form-like component that also owns the named datasets.
struct OwnedReport {
    OwnedReport() : Owner(new TComponent(nullptr)), Report(new TR2Report(Owner.get()))
    {
        Page = static_cast<TR2ReportPage*>(Report->GetPages()->Add(new TR2ReportPage(Report)));
        Customers = new TR2UserDataset(Owner.get());
        Customers->SetName("Customers");
    }
    TR2BandMasterData* AddMaster()
    {
        auto* band = new TR2BandMasterData();
        band->SetParentPage(Page);
        return band;
    }
    std::unique_ptr<TComponent> Owner;
    TR2Report* Report;
    TR2ReportPage* Page;
    TR2UserDataset* Customers;
};

TEST(Report2Bands, PrepareMakesOrFindsDatasetsAndUnprepareRestoresThem)
{
    OwnedReport r;
    TR2BandMasterData* counted = r.AddMaster();
    counted->SetDataSetName("25");
    TR2BandMasterData* named = r.AddMaster();
    named->SetDataSetName("Customers");
    named->RangeEnd = rmreCount;
    named->RangeEndCount = 10;

    counted->Prepare();
    named->Prepare();
    ASSERT_NE(counted->Dataset, nullptr);
    EXPECT_NE(counted->Dataset, r.Customers);
    EXPECT_EQ(counted->Dataset->GetRangeEnd(), rmreCount);
    EXPECT_EQ(counted->Dataset->GetRangeEndCount(), 25);
    EXPECT_EQ(named->Dataset, r.Customers);
    EXPECT_EQ(r.Customers->GetRangeEnd(), rmreCount);
    EXPECT_EQ(r.Customers->GetRangeEndCount(), 10);
    // The walk of the named dataset stops after 10 records.
    Integer records = 0;
    for (r.Customers->First(); !r.Customers->Eof() && records < 100; r.Customers->Next())
        ++records;
    EXPECT_EQ(records, 10);

    counted->Unprepare();   // the made dataset is freed (the sanitizers check it)
    named->Unprepare();
    EXPECT_EQ(counted->Dataset, nullptr);
    EXPECT_EQ(r.Customers->GetRangeEnd(), rmreLast);
    EXPECT_EQ(r.Customers->GetRangeEndCount(), 0);
}

// A run that fails, wherever it fails, leaves a named dataset the range it had of its own;
// a dataset that cannot open is the run's calculation error, also the report's own.
TEST(Report2Bands, AFailedRunLeavesTheDatasetsOwnRange)
{
    enum Failure { BrokenBandBefore, FirstOfTwoPasses, SecondOfTwoPasses, OnePass, BrokenReportDataset };
    const char* const calcError = "计算时发生错误\r\r报表: \r\rcannot open";
    const struct {
        Failure failure;
        const char* error;
    } cases[] = {
        {BrokenBandBefore, calcError},
        {FirstOfTwoPasses, "Unknow Error!"},
        {SecondOfTwoPasses, "Unknow Error!"},
        {OnePass, "Unknow Error!"},
        {BrokenReportDataset, calcError},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Integer(c.failure));
        plat::test::PlatformScope platform;
        r2test::BuildFixture f;
        auto* customers = new TR2UserDataset(f.Owner.get());
        customers->SetName("Customers");
        customers->SetRangeBegin(rmrbCurrent);
        customers->SetRangeEnd(rmreCount);
        customers->SetRangeEndCount(5);
        auto* broken = new TR2UserDataset(f.Owner.get());
        broken->SetName("Broken");
        broken->OnInit = [](TObject*) { throw Exception("cannot open"); };
        if (c.failure == BrokenBandBefore)
            f.AddBand<TR2BandMasterData>(0, 20)->SetDataSetName("Broken");
        if (c.failure == BrokenReportDataset) {
            f.Report->SetDataset(broken);
            f.AddBand<TR2BandMasterData>(0, 20);
        }
        auto* band = f.AddBand<TR2BandDetailData>(40, 20);
        band->SetName("Rows");
        band->SetDataSetName("Customers");
        band->RangeBegin = rmrbFirst;
        band->RangeEnd = rmreCount;
        band->RangeEndCount = 2;
        f.Report->DoublePass = c.failure == FirstOfTwoPasses || c.failure == SecondOfTwoPasses;
        f.Report->OnBeginBand = [&](TR2CustomBandView*) {
            if ((c.failure == FirstOfTwoPasses && !f.Report->FinalPass) ||
                (c.failure == SecondOfTwoPasses && f.Report->FinalPass) || c.failure == OnePass)
                throw Exception("stopped");
        };
        EXPECT_FALSE(f.Prepare());
        EXPECT_EQ(f.Report->ErrorText, c.error);
        EXPECT_EQ(customers->GetRangeBegin(), rmrbCurrent);
        EXPECT_EQ(customers->GetRangeEnd(), rmreCount);
        EXPECT_EQ(customers->GetRangeEndCount(), 5);
    }
}

// Lines per page and columns written by name keep the bounds a file has: beyond them the
// write is refused and the band keeps its value; at them blank rows still end.
TEST(Report2Bands, LinesPerPageAndColumnsKeepTheBoundsAFileHas)
{
    const struct {
        const char* name;
        Integer value;
        bool taken;
    } writes[] = {
        {"LinesPerPage", 100000, false}, {"LinesPerPage", INT32_MAX, false}, {"LinesPerPage", -1, true},
        {"Columns", 25000, false},       {"Columns", INT32_MIN, false},      {"Columns", R2MaxPageLines, true},
    };
    for (const auto& w : writes) {
        SCOPED_TRACE(String(w.name) + " " + IntToStr(w.value));
        TR2BandMasterData band;
        band.LinesPerPage = band.Columns = 3;
        if (w.taken) {
            band.SetPropValue(&band, w.name, w.value);
            EXPECT_EQ(GetPropValue(&band, w.name).AsInteger(), w.value);
        } else {
            EXPECT_THROW(band.SetPropValue(&band, w.name, w.value), ERangeError);
            EXPECT_EQ(GetPropValue(&band, w.name).AsInteger(), 3);
        }
    }
    plat::test::PlatformScope platform;
    r2test::BuildFixture f;
    auto* band = f.AddBand<TR2BandMasterData>(0, 20);
    band->SetDataSetName("2");
    band->SetFlag(r2bAutoAppendBlank, true);
    band->SetFlag(r2bPrintColumnFirst, true);
    band->SetPropValue(band, "LinesPerPage", R2MaxPageLines);
    band->SetPropValue(band, "Columns", R2MaxPageLines);
    EXPECT_TRUE(f.Prepare()) << f.Report->ErrorText;
}

TEST(Report2Bands, AMasterBandWithoutDataSourceWalksTheReportsDataset)
{
    OwnedReport r;
    Integer inits = 0;
    r.Customers->OnInit = [&](TObject*) { ++inits; };
    r.Report->SetDataset(r.Customers);
    TR2BandMasterData* master = r.AddMaster();
    auto* header = new TR2BandHeader();
    header->SetParentPage(r.Page);
    for (int run = 0; run < 2; ++run) {
        master->Prepare();
        header->Prepare();
        EXPECT_EQ(master->Dataset, r.Customers);
        EXPECT_EQ(header->Dataset, nullptr);
        master->Unprepare();
        header->Unprepare();
    }
    EXPECT_EQ(inits, 1) << "taken once and kept from one run to the next";
}

TEST(Report2Pages, ReportPageStreamRoundTripsAndReadsVersionZero)
{
    TestReport t;
    t.Report->SetPrinterName("Virtual Printer");
    TR2ReportPage* page = t.Report->GetPages()->AddReportPage();
    page->SetName("Page2");
    page->ChangePaper(8, 2970, 1, R2DefaultBin, 4200);   // A3 landscape
    page->LeftMargin = 10000;
    page->AutoHCenter = true;
    page->StoredWord = 7;
    page->Duplex = rmdpVertical;
    const std::string bytes = Saved(*page);

    TR2ReportPage copy(t.Report.get());
    LoadBytes(copy, bytes);
    EXPECT_EQ(Saved(copy), bytes);
    EXPECT_EQ(copy.Orientation, 1);
    EXPECT_EQ(copy.PaperWidth, 4200);
    EXPECT_EQ(copy.PaperHeight, 2970);
    EXPECT_EQ(copy.Bin, R2DefaultBin);
    EXPECT_TRUE(copy.AutoHCenter);

    // Version 0 has no centring flags and no stored word.
    std::string v0 = bytes.substr(0, bytes.size() - 4);
    v0[0] = 0;
    TR2ReportPage old(t.Report.get());
    old.AutoHCenter = old.AutoVCenter = true;
    LoadBytes(old, v0);
    EXPECT_FALSE(old.AutoHCenter);
    EXPECT_FALSE(old.AutoVCenter);
    EXPECT_EQ(old.StoredWord, 0);
}

// A page publishes its font, read and written by dotted names; its writer copies.
TEST(Report2Pages, PagesPublishTheirFont)
{
    TestReport t;
    TR2ReportPage* page = t.Report->GetPages()->AddReportPage();
    EXPECT_TRUE(page->SetPropValue(page, "Font.Name", "宋体"));
    Variant name;
    EXPECT_TRUE(page->GetPropValue(page, "Font.Name", name));
    EXPECT_EQ(name.AsString(), "宋体");
    TFont other;
    other.SetSize(14);
    SetObjectProp(page, "Font", &other);
    EXPECT_NE(page->GetFont(), &other);
    EXPECT_EQ(page->GetFont()->GetSize(), 14);
    TR2DialogPage dialog(t.Report.get());
    EXPECT_NE(GetPropInfo(&dialog, "Font"), nullptr);
}

TEST(Report2Pages, APaperThePrinterLacksBecomesTheCustomPaperOfThatSize)
{
    TestReport t;
    t.Report->SetPrinterName("Virtual Printer");
    TR2ReportPage* page = t.Report->GetPages()->AddReportPage();
    // From whatever bin it was asked for, it comes from the driver's default bin; a paper
    // the printer lists keeps the bin asked for.
    for (const Integer bin : {-1, 7, Integer(R2DefaultBin)}) {
        SCOPED_TRACE(bin);
        page->ChangePaper(9999, 1234, 0, bin, 2345);
        EXPECT_EQ(page->PaperSize, R2CustomPaper);
        EXPECT_EQ(page->PaperWidth, 1234);
        EXPECT_EQ(page->PaperHeight, 2345);
        EXPECT_EQ(page->Bin, R2DefaultBin);
        EXPECT_GT(page->PrnInfo.PageHeight, page->PrnInfo.PageWidth);
    }
    page->ChangePaper(9, 2100, 0, 7, 2970);   // A4
    EXPECT_EQ(page->PaperSize, 9);
    EXPECT_EQ(page->Bin, 7);
}

// A paper longer or wider than a printer can be asked for (an 80 mm roll 4 m long) is
// refused before the page changes; the largest it takes reads back.
TEST(Report2Pages, ChangePaperRefusesAPaperThePageCannotStore)
{
    TestReport t;
    t.Report->SetPrinterName("Virtual Printer");
    TR2ReportPage* page = t.Report->GetPages()->AddReportPage();
    page->ChangePaper(9, 2100, 0, R2DefaultBin, 2970);
    const struct {
        Integer width, height;
        const char* refusal;   // nullptr: taken
    } cases[] = {
        {800, 40000, "The paper height 40000 lies outside 0..32767, more than a page holds"},
        {800, 32768, "The paper height 32768 lies outside 0..32767, more than a page holds"},
        {32768, 800, "The paper width 32768 lies outside 0..32767, more than a page holds"},
        {-1, 800, "The paper width -1 lies outside 0..32767, more than a page holds"},
        {800, 32767, nullptr},
        {32767, 800, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Format("%d x %d", {c.width, c.height}));
        if (c.refusal) {
            try {
                page->ChangePaper(R2CustomPaper, c.width, 0, -1, c.height);
                ADD_FAILURE() << "taken";
            } catch (const ERangeError& e) {
                EXPECT_EQ(e.Message(), c.refusal);
            }
            EXPECT_EQ(page->PaperSize, 9) << "the page keeps its paper";
            EXPECT_EQ(page->PaperHeight, 2970);
            continue;
        }
        page->ChangePaper(R2CustomPaper, c.width, 0, -1, c.height);
        TR2ReportPage copy(t.Report.get());
        LoadBytes(copy, Saved(*page));
        EXPECT_EQ(copy.PaperWidth, c.width);
        EXPECT_EQ(copy.PaperHeight, c.height);
        page->ChangePaper(9, 2100, 0, R2DefaultBin, 2970);
    }
}

// Positions and sizes written by name keep the bounds their stream has: just inside them
// the value is taken and reads back; just beyond, the write is refused and nothing changes.
TEST(Report2Pages, PublishedPositionsKeepTheBoundsTheStreamHas)
{
    TestReport t;
    t.Report->SetPrinterName("Virtual Printer");
    TR2ReportPage* page = t.Report->GetPages()->AddReportPage();
    TR2DialogPage* dialog = t.Report->GetPages()->AddDialogPage();
    auto* memo = new TR2MemoView();
    memo->SetParentPage(page);
    struct UnitsScope {
        Integer saved = R2Units;
        UnitsScope() { R2Units = r2uMillimetres; }
        ~UnitsScope() { R2Units = saved; }
    } units;
    // Reads the object's stream back into a fresh one and answers the property there.
    auto readBack = [&](TPersistent* Object, const char* Name) -> Variant {
        if (Object == page) {
            TR2ReportPage copy(t.Report.get());
            LoadBytes(copy, Saved(*page));
            return GetPropValue(&copy, Name);
        }
        if (Object == dialog) {
            TR2DialogPage copy(t.Report.get());
            LoadBytes(copy, Saved(*dialog));
            return GetPropValue(&copy, Name);
        }
        TR2MemoView copy;
        LoadBytes(copy, Saved(*memo));
        return GetPropValue(&copy, Name);
    };
    const struct {
        TPersistent* object;
        const char* name;
        Double inside, beyond;
    } cases[] = {
        {page, "BackPictureLeft", 3276.7, 3276.701},   // millimetres
        {page, "BackPictureTop", -3276.7, -3276.701},
        {dialog, "Left", -32767, -32768},              // screen pixels
        {dialog, "Top", 32767, 32768},
        {dialog, "Width", 32767, 32768},
        {dialog, "Height", -32767, -32768},
        {memo, "LineSpacing", R2MaxPageLines, R2MaxPageLines + 1},
        {memo, "CharacterSpacing", -R2MaxPageLines, -R2MaxPageLines - 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(String(c.name) + " " + FloatToStr(c.beyond));
        SetPropValue(c.object, c.name, c.inside);
        EXPECT_DOUBLE_EQ(GetPropValue(c.object, c.name).AsDouble(), c.inside);
        EXPECT_DOUBLE_EQ(readBack(c.object, c.name).AsDouble(), c.inside);
        EXPECT_THROW(SetPropValue(c.object, c.name, c.beyond), ERangeError);
        EXPECT_DOUBLE_EQ(GetPropValue(c.object, c.name).AsDouble(), c.inside);
    }
}

// Bands as tall as a file allows, many of them: arranging them keeps every top in range
// and in order, the later ones at the end of the range.
TEST(Report2Pages, ArrangeBandsKeepsFarDownBandsInRange)
{
    for (const Integer count : {2, 700}) {
        SCOPED_TRACE(count);
        TestReport t;
        std::vector<TR2BandMasterData*> bands;
        for (Integer i = 0; i < count; ++i) {
            bands.push_back(new TR2BandMasterData());
            bands.back()->SetParentPage(t.Page);
            bands.back()->Top = 10 + i;   // out of place: arranging moves every one
            bands.back()->Height = R2MaxPageExtent;
        }
        EXPECT_TRUE(t.Page->ArrangeBands());
        Int64 expected = 0;
        for (TR2BandMasterData* band : bands) {
            EXPECT_EQ(band->Top, ClampToInteger(expected));
            expected += R2MaxPageExtent;
        }
    }
}

// The page tells every object of the report's notification list of the report's current
// object.
TEST(Report2Pages, NotifyObjectsTellsTheListOfTheCurrentObject)
{
    struct TListening : TR2MemoView {
        void NotifyObject(TR2View* View) override { heard.push_back(View); }
        std::vector<TR2View*> heard;
    };
    TestReport t;
    auto* listening = new TListening();
    listening->SetParentPage(t.Page);
    auto* printed = t.Add<TR2MemoView>(0, 0, 10, 10);
    t.Report->NotifyList = {listening};
    t.Report->CurView = printed;
    t.Page->NotifyObjects();
    EXPECT_EQ(listening->heard, std::vector<TR2View*>{printed});
}

TEST(Report2Pages, ArrangeBandsClosesTheGapsAndCarriesTheObjects)
{
    TestReport t;
    auto* title = t.Add<TR2BandReportTitle>(0, 0, 700, 30);
    auto* header = t.Add<TR2BandPageHeader>(0, 40, 700, 20);
    auto* master = t.Add<TR2BandMasterData>(0, 100, 700, 25);
    auto* memo = t.Add<TR2MemoView>(10, 102, 100, 20);
    auto* across = t.Add<TR2MemoView>(10, 50, 100, 60);   // lies in no band entirely
    auto* footer = t.Add<TR2BandPageFooter>(0, 300, 700, 20);
    (void)title;

    EXPECT_TRUE(t.Page->ArrangeBands());
    EXPECT_EQ(header->spTop(), 30);
    EXPECT_EQ(master->spTop(), 50);
    EXPECT_EQ(memo->spTop(), 52);
    EXPECT_EQ(memo->ParentBand, master);
    EXPECT_EQ(across->spTop(), 50);
    EXPECT_EQ(across->ParentBand, nullptr);
    EXPECT_EQ(footer->spTop(), 75);
    EXPECT_FALSE(t.Page->ArrangeBands()) << "nothing left to move";
}

TEST(Report2Pages, SortListKeepsTheOrderOfEqualTops)
{
    TR2BandMasterData a, b, c;
    a.Top = 100;
    b.Top = 50;
    c.Top = 100;
    TSortList list;
    for (TR2CustomBandView* band : {static_cast<TR2CustomBandView*>(&a), static_cast<TR2CustomBandView*>(&b),
                                    static_cast<TR2CustomBandView*>(&c)})
        list.AddSorted(band);
    EXPECT_EQ(list.Items, (std::vector<TR2CustomBandView*>{&b, &a, &c}));
}

TEST(Report2DialogPages, StreamOfVersionZeroWithFourByteStyleAndPosition)
{
    TestReport t;
    TR2DialogPage* page = t.Report->GetPages()->AddDialogPage();
    page->SetName("Dialog1");
    page->Caption = "参数";
    page->BorderStyle = bsSingle;
    page->Position = poDesigned;
    page->Left = 10;
    const std::string bytes = Saved(*page);
    // ... Color (4), BorderStyle (4), Position (4)
    EXPECT_EQ(bytes.substr(bytes.size() - 8), std::string("\x01\0\0\0\0\0\0\0", 8));
    EXPECT_EQ(bytes.substr(0, 2), std::string("\0\0", 2));

    TR2DialogPage copy(t.Report.get());
    LoadBytes(copy, bytes);
    EXPECT_EQ(Saved(copy), bytes);
    EXPECT_EQ(copy.Caption, "参数");
    EXPECT_EQ(copy.Left, 10);

    // A place or size no screen has is damage, refused with the field named.
    const size_t sizes = bytes.size() - 12 - 16;   // Left, Top, Width, Height before the last three
    const struct {
        size_t field;
        Integer value;
        const char* message;
    } damaged[] = {
        {2, 2000000000, "The dialog's width 2000000000 lies outside -32767..32767, more than a page holds"},
        {3, -40000, "The dialog's height -40000 lies outside -32767..32767, more than a page holds"},
        {0, INT32_MIN, "The dialog's left edge -2147483648 lies outside -32767..32767, more than a page holds"},
    };
    for (const auto& d : damaged) {
        std::string bad = bytes;
        for (size_t i = 0; i < 4; ++i)
            bad[sizes + 4 * d.field + i] = char(Byte(uint32_t(d.value) >> (8 * i)));
        TR2DialogPage refused(t.Report.get());
        try {
            LoadBytes(refused, bad);
            ADD_FAILURE() << d.message;
        } catch (const EReadError& e) {
            EXPECT_EQ(e.Message(), d.message);
        }
    }
}

// A dialog page with an edit control at (20, 30) and a second at (20, 70) whose tab
// order puts it first.
struct DialogFixture {
    DialogFixture()
    {
        Page = T.Report->GetPages()->AddDialogPage();
        Page->OnActivate = [this](TObject*) { ++Activations; };
        for (Integer i = 0; i < 2; ++i) {
            auto* object = new TR2DialogControl();
            object->SetParentPage(Page);
            object->SetSpLeft(20);
            object->SetSpTop(30 + 40 * i);
            object->SetSpWidth(120);
            object->SetSpHeight(24);
            object->TabOrder = 1 - i;
            Edits[i] = new TEdit(&ControlOwner);
            object->Control = Edits[i];
        }
    }
    plat::test::PlatformScope Platform;
    TComponent ControlOwner{nullptr};
    TestReport T;
    TR2DialogPage* Page;
    TEdit* Edits[2];
    Integer Activations = 0;
};

TEST(Report2DialogPages, ShownModallyWithItsControlsAndAnsweredOkOrCancel)
{
    for (TModalResult answer : {mrOk, mrCancel}) {
        DialogFixture f;
        bool seen = false;
        plat::test::AnswerNextDialog([&](TCustomForm* form) {
            seen = true;
            EXPECT_EQ(form, f.Page->Form);
            EXPECT_EQ(form->GetCaption(), "Form");
            EXPECT_EQ(f.Edits[0]->GetParent(), form);
            EXPECT_EQ(f.Edits[1]->GetLeft(), 20);
            EXPECT_EQ(f.Edits[1]->GetTop(), 70);
            EXPECT_EQ(f.Edits[1]->GetTabOrder(), 0);
            EXPECT_EQ(f.Edits[0]->GetTabOrder(), 1);
            form->SetModalResult(answer);
        });
        f.Page->PreparePage();
        EXPECT_TRUE(seen);
        EXPECT_EQ(f.T.Report->DialogCancelled, answer != mrOk);
        EXPECT_EQ(f.T.Report->GetCurPage(), f.Page);

        // The run ends: the page's objects and its form are freed; the controls (owned
        // elsewhere) are no longer on it.
        f.T.Report->FinalPass = true;
        f.Page->DonePage();
        EXPECT_EQ(f.Page->ObjectCount(), 0);
        EXPECT_EQ(f.Page->Form, nullptr);
        EXPECT_EQ(f.Edits[0]->GetParent(), nullptr);
    }
}

// The controls belong to their objects' owner, never to the page's form: a form freed
// while it holds them (shown again before the final pass, or left by a run that failed)
// gives them back first (the sanitizers watch for a control freed under its owner).
TEST(Report2DialogPages, TheFormNeverFreesTheControls)
{
    {
        DialogFixture f;   // shown, kept by a pass that is not the final one, shown again
        f.T.Report->DoublePass = true;
        for (Integer shown = 0; shown < 2; ++shown) {
            plat::test::AnswerNextDialog([&](TCustomForm* form) {
                EXPECT_EQ(f.Edits[0]->GetParent(), form);
                EXPECT_EQ(f.Edits[1]->GetParent(), form);
                form->SetModalResult(mrOk);
            });
            f.Page->PreparePage();
            f.Page->DonePage();
            EXPECT_EQ(f.Page->ObjectCount(), 2);
            EXPECT_NE(f.Page->Form, nullptr);
        }
        f.T.Report->FinalPass = true;
        f.Page->DonePage();
        EXPECT_EQ(f.Edits[0]->GetParent(), nullptr);
        EXPECT_EQ(f.Edits[1]->GetParent(), nullptr);
    }
    {
        // A run of two passes whose first pass fails after the dialog.
        plat::test::PlatformScope platform;
        r2test::BuildFixture f;
        f.Report->DoublePass = true;
        f.AddBand<TR2BandReportTitle>(0, 20);
        TR2DialogPage* dialog = f.Report->GetPages()->AddDialogPage();
        TComponent host(nullptr);
        auto* edit = new TEdit(&host);
        RegisterAddInObject(TR2DialogControl::StaticClass());   // so the design reads back
        auto* object = new TR2DialogControl();
        object->SetParentPage(dialog);
        object->Control = edit;
        f.Report->OnBeginPage = [](Integer) { throw EInvalidOperation("The printer went away"); };
        plat::test::AnswerNextDialog(mrOk);
        EXPECT_FALSE(f.Prepare());
        EXPECT_EQ(f.Report->ErrorText, "Unknow Error!");
        EXPECT_EQ(edit->GetParent(), nullptr);
        EXPECT_EQ(host.GetComponentCount(), 1);
        // The design is back, with its dialog page.
        ASSERT_EQ(f.Report->GetPages()->Count(), 2);
        EXPECT_EQ(f.Report->GetPages()->GetPages(1)->ClassName(), "TR2DialogPage");
    }
    {
        // A two-pass member of a composite report whose text fails to print: the run, the
        // composite's, stops without an exception, and the member's design is read back.
        plat::test::PlatformScope platform;
        TComponent owner(nullptr);
        auto* composite = new TR2CompositeReport(&owner);
        composite->ShowErrorMessages = composite->ShowProgress = false;
        r2test::BuildFixture f;
        f.Report->DoublePass = true;
        f.AddBand<TR2BandReportTitle>(0, 20);
        auto* failing = f.AddObject(0, 0, 100, 20, "x");
        failing->SetName("Failing");
        failing->OnBeforePrint = [](TObject*) { throw EInvalidOperation("cannot print"); };
        TR2DialogPage* dialog = f.Report->GetPages()->AddDialogPage();
        TComponent host(nullptr);
        auto* edit = new TEdit(&host);
        RegisterAddInObject(TR2DialogControl::StaticClass());   // so the design reads back
        auto* object = new TR2DialogControl();
        object->SetParentPage(dialog);
        object->Control = edit;
        composite->Reports = {f.Report};
        plat::test::AnswerNextDialog(mrOk);
        EXPECT_FALSE(composite->PrepareReport());
        EXPECT_TRUE(composite->ErrorText.ends_with("cannot print")) << composite->ErrorText;
        EXPECT_EQ(edit->GetParent(), nullptr);
        EXPECT_EQ(host.GetComponentCount(), 1);
    }
}

// The hidden dialog form freed by whoever holds it is forgotten; dialogs show without it.
TEST(Report2DialogPages, TheHiddenDialogFormIsForgottenWhenFreed)
{
    DialogFixture f;
    TForm* engineForm = R2DialogForm();
    auto* hidden = new TForm(nullptr);
    SetR2DialogForm(hidden);
    delete hidden;
    EXPECT_EQ(R2DialogForm(), nullptr);
    plat::test::AnswerNextDialog(mrOk);
    f.Page->PreparePage();
    EXPECT_FALSE(f.T.Report->DialogCancelled);
    SetR2DialogForm(engineForm);
}

TEST(Report2DialogPages, NothingToShowOnlyActivatesAndTheFinalPassShowsNothing)
{
    {
        DialogFixture f;   // hidden
        f.Page->Visible = false;
        f.Page->PreparePage();
        EXPECT_EQ(f.Activations, 1);
        EXPECT_FALSE(f.T.Report->DialogCancelled);
    }
    {
        DialogFixture f;   // no controls
        f.Page->Clear();
        f.Page->PreparePage();
        EXPECT_EQ(f.Activations, 1);
    }
    {
        DialogFixture f;   // the final pass of two: nothing, and the objects stay until done
        f.T.Report->DoublePass = true;
        f.T.Report->FinalPass = true;
        f.Page->PreparePage();
        EXPECT_EQ(f.Activations, 0);
        EXPECT_EQ(f.Page->Form, nullptr);
        f.T.Report->FinalPass = false;
        f.Page->DonePage();
        EXPECT_EQ(f.Page->ObjectCount(), 2) << "not freed before the final pass";
    }
}

}  // namespace

namespace {

TEST(Report2EndPages, PagesKeepTheirPaperAndObjectsAndRestoreThem)
{
    TestReport t;
    t.Report->SetPrinterName("Virtual Printer");
    TR2ReportPage* design = t.Report->GetPages()->AddReportPage();
    design->ChangePaper(8, 2970, 1, R2DefaultBin, 4200);
    design->LeftMargin = 5000;
    design->DesignPageNo = 2;
    TR2EndPages pages(t.Report.get());
    Integer begun = -1;
    t.Report->OnBeginPage = [&](Integer PageNo) { begun = PageNo; };
    t.Report->CurPageNo = 7;
    pages.AddPage(design);
    EXPECT_EQ(begun, 7);
    pages.InsertPage(10, design);   // beyond the end: appended
    pages.InsertPage(0, t.Page);
    ASSERT_EQ(pages.Count(), 3);
    EXPECT_EQ(pages.GetPages(3), nullptr);

    // An empty page comes back with its paper and margins.
    TR2EndPage* page = pages.GetPages(1);
    EXPECT_EQ(page->DesignPageNo, 2);
    page->RestorePage(t.Report.get());
    EXPECT_EQ(page->GetPage()->ObjectCount(), 0);
    EXPECT_EQ(page->GetPage()->Orientation, 1);
    EXPECT_EQ(page->GetPage()->PaperWidth, 4200);
    EXPECT_EQ(page->GetPage()->LeftMargin, 5000);

    // Objects stored and read back in their prepared form.
    auto* memo = new TR2MemoView();
    memo->SetParentPage(page->GetPage());
    memo->SetName("Total");
    memo->GetMemo()->SetText("42");
    memo->Top = 1234;
    page->StoreObjects(t.Report.get());
    page->ReleasePage();
    EXPECT_EQ(page->GetPage(), nullptr);
    EXPECT_EQ(page->GetStream()->GetSize() > 0, true);
    page->RestorePage(t.Report.get());
    ASSERT_EQ(page->GetPage()->ObjectCount(), 1);
    TR2View* back = page->GetPage()->GetObjects()[0];
    EXPECT_EQ(back->GetName(), "Total");
    EXPECT_EQ(back->Top, 1234);
    EXPECT_EQ(back->GetMemo()->GetText(), "42\r\n");
    EXPECT_FALSE(back->PreparedForm);
    page->ReleasePage();

    // A handler that owns the clearing leaves the pages alone.
    bool cleared = false;
    pages.OnClear = [&] { cleared = true; };
    pages.Clear();
    EXPECT_TRUE(cleared);
    EXPECT_EQ(pages.Count(), 3);
    pages.OnClear = nullptr;
    pages.Clear();
    EXPECT_EQ(pages.Count(), 0);
}

TEST(Report2EndPages, BackgroundIndexesGoPast255AndFollowShowBackPicture)
{
    TestReport t;
    TR2EndPages pages(t.Report.get());
    for (Integer i = 0; i < 300; ++i)
        pages.AddBackPicture(i, 0, -1, -1, nullptr);
    pages.InsertPage(0, t.Page);
    EXPECT_EQ(pages.GetPages(0)->BackPictureIndex, 299);
    EXPECT_EQ(pages.GetBackPicture(299)->Left, 299);
    t.Page->ShowBackPicture = false;
    pages.InsertPage(1, t.Page);
    EXPECT_EQ(pages.GetPages(1)->BackPictureIndex, 0);
}

}  // namespace

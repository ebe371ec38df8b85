// Prepared pages filled by the output operations the engine calls: records of what
// differs from the source copies and the pages built back from them (compared through
// the normalised page dump), aliases, logical page numbers, anchors, keeping output
// together, passes, the page cache, page editing and the outline.
#include "report/rptPreviewPages.h"

#include "PageDump.h"
#include "platform/core/Format.h"
#include "platform/core/Stream.h"
#include "platform/core/Strings.h"
#include "platform/gfx/Graphics.h"
#include "platform/rtti/TypInfo.h"
#include "report/rptBands.h"
#include "report/rptDMPObjects.h"
#include "report/rptMemoView.h"
#include "report/rptOptions.h"
#include "report/rptPages.h"
#include "report/rptPictureView.h"
#include "report/rptRegistry.h"
#include "report/rptReport.h"
#include "report/rptVariables.h"
#include "report/rptXML.h"
#include "TestObjects.h"

#include <gtest/gtest.h>

namespace {

class TestEngine : public TrptCustomEngine {
public:
    using TrptCustomEngine::TrptCustomEngine;
    bool Run() override { return true; }
    Variant CalcAggregate(const String&, const String&, Integer, Integer) override { return Null(); }
};

// A view recorded whole (as barcodes are).
class TrptTestWholeView : public TrptView {
    TALO_CLASS(TrptTestWholeView, TrptView)
public:
    using TrptView::TrptView;
};

// The estimate-like page of the report file fixture, with the engine's output steps.
class PreviewPages : public testing::Test {
protected:
    void SetUp() override
    {
        static bool registered = false;
        if (!registered) {
            RegisterClass(TrptTestWholeView::StaticClass());
            registered = true;
        }
        auto owned = std::make_unique<TestEngine>(&report);
        engine = owned.get();
        report.SetEngine(std::move(owned));
        pages = static_cast<TrptPreviewPages*>(report.GetPreviewPages());

        page = new TrptReportPage(&report);
        page->SetName("Page1");
        for (auto set : {&TrptReportPage::SetLeftMargin, &TrptReportPage::SetRightMargin,
                         &TrptReportPage::SetTopMargin, &TrptReportPage::SetBottomMargin})
            (page->*set)(10);
        header = Band(new TrptPageHeader(page), "PageHeader1", 20, 40);
        Memo(header, "Memo1", 0, 400, u"Estimate [No]");
        Memo(header, "Memo2", 500, 200, u"Page [Page#] of [TotalPages#]")->SetHAlign(haRight);
        data = Band(new TrptMasterData(page), "MasterData1", 100, 20);
        Memo(data, "Memo3", 0, 300, u"[Item]");
        Memo(data, "Memo4", 300, 100, u"[Price #n%2.2f]")->SetHAlign(haRight);
        summary = Band(new TrptReportSummary(page), "ReportSummary1", 160, 40);
        Memo(summary, "Memo5", 0, 100, u"[Count]");
        footer = Band(new TrptPageFooter(page), "PageFooter1", 300, 30);
        page->AlignChildren();
        report.GetVariables()->SetVariables("No", "'0120240101 0001'");
        report.GetVariables()->SetVariables("Count", 2);
    }

    TrptBand* Band(TrptBand* band, const String& name, Extended top, Extended height)
    {
        band->SetName(name);
        band->SetBounds(0, top, 718.11, height);
        return band;
    }

    TrptMemoView* Memo(TrptBand* band, const String& name, Extended left, Extended width, const WideString& text)
    {
        auto* memo = new TrptMemoView(band);
        memo->SetName(name);
        memo->SetBounds(left, 0, width, 18);
        memo->SetText(text);
        return memo;
    }

    void Start()
    {
        pages->Clear();
        engine->Running = true;
        engine->FinalPass = true;
        pages->StartRun();
        pages->RegisterSourcePage(page);
        pages->StartPass();
    }

    void NewPage()
    {
        pages->AddPageMode = 1;
        pages->OutputPage(page);
    }

    // The band output at (Left, Top) as the engine outputs it.
    void Show(TrptBand* band, Extended top, Extended left = 0)
    {
        band->SaveBounds();
        for (Integer i = 0; i < band->ChildCount(); ++i) {
            auto* view = static_cast<TrptReportComponent*>(band->Child(i));
            view->SaveBounds();
            view->GetData();
        }
        band->SetLeft(left);
        band->SetTop(top);
        pages->OutputObject(band);
        for (Integer i = 0; i < band->ChildCount(); ++i)
            static_cast<TrptReportComponent*>(band->Child(i))->RestoreBounds();
        band->RestoreBounds();
    }

    void Row(const char* item, Extended price, Extended top, Extended left = 0)
    {
        report.GetVariables()->SetVariables("Item", "'" + String(item) + "'");
        report.GetVariables()->SetVariables("Price", price);
        Show(data, top, left);
    }

    void Finish()
    {
        pages->FinishRun();
        engine->Running = false;
    }

    // The records of a page node: element, attribute text and nested records.
    static String Records(TrptXMLItem* node)
    {
        String out;
        for (Integer i = 0; i < node->Count(); ++i) {
            TrptXMLItem* item = node->GetItem(i);
            out += '<';
            out += item->GetName();
            if (!item->GetText().empty()) out += ' ' + item->GetText();
            if (item->Count())
                out += '>' + Records(item) + "</" + item->GetName() + '>';
            else
                out += "/>";
        }
        return out;
    }

    TrptXMLItem* Section(const char* name)
    {
        TrptXMLItem* root = pages->GetDocument()->GetRoot();
        const Integer index = root->Find(name);
        return index < 0 ? nullptr : root->GetItem(index);
    }

    TrptReport report{nullptr};
    TestEngine* engine = nullptr;
    TrptPreviewPages* pages = nullptr;
    TrptReportPage* page = nullptr;
    TrptBand* header = nullptr;
    TrptBand* data = nullptr;
    TrptBand* summary = nullptr;
    TrptBand* footer = nullptr;
};

TEST_F(PreviewPages, OutputIsRecordedAsDifferencesAndBuiltBack)
{
    Start();
    NewPage();
    Show(header, 0);
    Row("Apple", 3.5, 40);
    Row("Pear", 1.2, 60);
    Show(summary, 80);
    pages->CloseLogicalRun();
    Finish();

    ASSERT_EQ(pages->PageCount(), 1);
    EXPECT_EQ(Records(Section("previewpages")),
              "<page0>"
              "<b1 t=\"0\"><m1 u=\"Estimate 0120240101 0001\"/><m2 u=\"Page 1 of [TotalPages#]\"/></b1>"
              "<b2 t=\"40\"><m3 u=\"Apple\"/><m4 u=\"3.50\"/></b2>"
              "<b2 t=\"60\"><m3 u=\"Pear\"/><m4 u=\"1.20\"/></b2>"
              "<b3 t=\"80\"><m5 u=\"2\"/></b3>"
              "</page0>");
    EXPECT_EQ(Records(Section("logicalpagenumbers")), "<page n=\"1\" t=\"1\"/>");
    EXPECT_EQ(pages->GetDictionary()->GetSourcePath("b2"), "Page0.MasterData1");
    EXPECT_EQ(pages->GetDictionary()->GetSourcePath("m5"), "Page0.Memo5");
    EXPECT_EQ(pages->GetDictionary()->GetSourcePath("b4"), "Page0.PageFooter1");

    EXPECT_EQ(DumpPreparedPages(pages),
              "page 0 paper 210.00 x 297.00 logical 1/1\n"
              "0 TrptPageHeader PageHeader1 0.00 0.00 718.11 40.00 visible\n"
              "0 TrptMemoView Memo1 0.00 0.00 400.00 18.00 visible \"Estimate 0120240101 0001\"\n"
              "0 TrptMemoView Memo2 500.00 0.00 200.00 18.00 visible \"Page 1 of [TotalPages#]\"\n"
              "0 TrptMasterData MasterData1 0.00 40.00 718.11 20.00 visible\n"
              "0 TrptMemoView Memo3 0.00 40.00 300.00 18.00 visible \"Apple\"\n"
              "0 TrptMemoView Memo4 300.00 40.00 100.00 18.00 visible \"3.50\"\n"
              "0 TrptMasterData MasterData1 0.00 60.00 718.11 20.00 visible\n"
              "0 TrptMemoView Memo3 0.00 60.00 300.00 18.00 visible \"Pear\"\n"
              "0 TrptMemoView Memo4 300.00 60.00 100.00 18.00 visible \"1.20\"\n"
              "0 TrptReportSummary ReportSummary1 0.00 80.00 718.11 40.00 visible\n"
              "0 TrptMemoView Memo5 0.00 80.00 100.00 18.00 visible \"2\"\n");
    // The built objects take their source's properties.
    auto* built = dynamic_cast<TrptMemoView*>(pages->BuildPage(0)->FindObject("Memo2"));
    ASSERT_TRUE(built);
    EXPECT_EQ(built->GetHAlign(), haRight);
    // The run is over: the report's objects no longer point at the source copies.
    EXPECT_EQ(data->TwinObject, nullptr);
    EXPECT_EQ(data->OutputAlias, "b2");
}

// The source copy of every template holds what Assign makes of the template: for every
// view class of the object registry, fresh and with a font of its own that is the default
// one while its band's is not (a copy made under the band's copy starts with the band's
// font), for bound and unbound text and for the bands themselves. A bound memo's record
// leaves its data out.
TEST_F(PreviewPages, SourceCopiesAreWhatAssignMakesOfTheirTemplates)
{
    RegisterTestObjects();
    header->GetFont()->SetStyle({fsBold});
    header->GetFont()->SetSize(14);
    std::vector<TrptComponent*> templates{header, data, summary, footer};
    std::vector<TClass> classes{TrptMemoView::StaticClass(), TrptPictureView::StaticClass(),
                                TrptSubreport::StaticClass()};
    TrptObjectCollection* registry = GetObjectRegistry();
    for (Integer i = 0; i < registry->GetCount(); ++i)
        if (TClass cls = registry->GetItem(i)->ObjectClass; cls && cls->InheritsFrom(TrptView::StaticClass()))
            classes.push_back(cls);
    Integer made = 0;
    for (TClass cls : classes) {
        for (bool ownFont : {false, true}) {
            auto* view = static_cast<TrptComponent*>(CreateObject(cls, header));
            view->SetName("View" + IntToStr(++made));
            if (!view->ObjectStyle.Contains(osOutput))
                continue;   // never output, never copied (a subreport)
            view->SetBounds(10, 2, 60, 16);
            if (ownFont) {
                TFont plain;
                view->SetFont(&plain);
            }
            templates.push_back(view);
        }
    }
    ASSERT_GT(made, 2);
    auto* bound = Memo(header, "Bound", 0, 80, u"Art\u00edculo \u6570\u91cf");
    bound->SetDataSetName("Customers");
    bound->SetDataField("Name");
    templates.push_back(bound);
    for (Integer i = 0; i < data->ChildCount(); ++i)
        templates.push_back(data->Child(i));

    Start();
    for (TrptComponent* source : templates) {
        SCOPED_TRACE(source->GetName() + " " + source->ClassName());
        TrptComponent* copy = source->TwinObject;
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->TwinObject, source);
        EXPECT_EQ(AllStoredProperties(copy), AssignedCopyProperties(source, copy->GetParent()));
        if (GetPropInfo(source, "Font")) {
            EXPECT_EQ(copy->GetFont()->GetStyle(), source->GetFont()->GetStyle());
        }
    }

    NewPage();
    Show(header, 0);
    Finish();
    TrptReportPage* built = pages->BuildPage(0);
    ASSERT_NE(built, nullptr);
    auto* rebuilt = static_cast<TrptMemoView*>(built->FindObject("Bound"));
    ASSERT_NE(rebuilt, nullptr);
    EXPECT_EQ(rebuilt->GetText(), bound->GetText());
    EXPECT_EQ(rebuilt->GetDataField(), "");
    EXPECT_EQ(rebuilt->GetDataSetName(), "");
}

TEST_F(PreviewPages, WhatIsRecordedDependsOnPassVisibilityAndSource)
{
    auto* whole = new TrptTestWholeView(data);
    whole->SetName("Code1");
    whole->SetBounds(500, 0, 80, 18);
    auto* memo3 = static_cast<TrptMemoView*>(data->FindObject("Memo3"));
    memo3->GetFont()->SetStyle({fsBold});
    memo3->GetFont()->SetSize(12);
    Start();
    NewPage();
    // The first pass of two keeps positions only.
    engine->FinalPass = false;
    Row("Apple", 3.5, 0);
    engine->FinalPass = true;
    // An object hidden at output leaves no record; an object made during the run without
    // a source copy is recorded whole under its class name.
    auto* hidden = static_cast<TrptComponent*>(data->FindObject("Memo4"));
    hidden->SetVisible(false);
    auto* extra = new TrptMemoView(data);
    extra->SetBounds(400, 0, 50, 18);
    extra->SetText(u"x");
    Row("Pear", 1.2, 20);
    delete extra;
    hidden->SetVisible(true);
    // Registered, it gets a source copy of its own.
    auto* added = new TrptMemoView(data);
    added->SetName("Added");
    added->SetBounds(400, 0, 50, 18);
    pages->RegisterSourceObject(added);
    added->SetText(u"y");
    Row("Plum", 2, 40);
    delete added;
    Finish();

    // The whole view's alias comes from its name stem ("TestWhole").
    TrptXMLItem* node = Section("previewpages")->GetItem(0);
    EXPECT_EQ(Records(node->GetItem(0)), "<m3/><m4/><t1/>");
    const String record = Records(node->GetItem(1));
    EXPECT_EQ(record.substr(0, 59), "<m3 u=\"Pear\"/><t1 Left=\"500\" Top=\"0\" Width=\"80\" Height=\"18\"") << record;
    EXPECT_NE(record.find("<TrptMemoView Left=\"400\""), String::npos) << record;
    EXPECT_EQ(record.find("<m4"), String::npos) << record;
    EXPECT_EQ(pages->GetDictionary()->GetSourcePath("m6"), "Page0.Memo6");
    EXPECT_EQ(Records(node->GetItem(2)),
              "<m3 u=\"Plum\"/><m4 u=\"2.00\"/><t1 Left=\"500\" Top=\"0\" Width=\"80\" Height=\"18\" /><m6 u=\"y\"/>");

    const String dump = DumpPreparedPages(pages);
    EXPECT_NE(dump.find("0 TrptMemoView Memo3 0.00 20.00 300.00 18.00 visible \"Pear\" font Arial 12 b\n"),
              String::npos)
        << dump;
    EXPECT_NE(dump.find("0 TrptMemoView  400.00 20.00 50.00 18.00 visible \"x\"\n"), String::npos) << dump;
    EXPECT_NE(dump.find("0 TrptMemoView Memo6 400.00 40.00 50.00 18.00 visible \"y\"\n"), String::npos) << dump;
    EXPECT_NE(dump.find("0 TrptTestWholeView Code1 500.00 40.00 80.00 18.00 visible\n"), String::npos) << dump;
}

TEST(PreparedPageDictionary, AliasesAreNumberedFromAProbe)
{
    TrptDictionary dictionary;
    EXPECT_EQ(dictionary.MakeUniqueName("m"), "m1");
    dictionary.AddEntry("m1", "Page0.Memo1", nullptr);
    EXPECT_EQ(dictionary.MakeUniqueName("m"), "m2");
    dictionary.Clear();
    dictionary.AddEntry("m3", "Page0.Memo3", nullptr);
    EXPECT_EQ(dictionary.MakeUniqueName("m"), "m1");   // no probe from 10000 down hits
    dictionary.AddEntry("M1", "Page0.Memo1", nullptr);   // in use whatever its case
    EXPECT_EQ(dictionary.MakeUniqueName("m"), "m2");
    dictionary.Clear();
    EXPECT_EQ(dictionary.GetSourcePath("m3"), "");
    for (Integer i = 1; i <= 7000; ++i)
        dictionary.AddEntry(Format("m%d", {i}), Format("Page0.Memo%d", {i}), nullptr);
    EXPECT_EQ(dictionary.MakeUniqueName("m"), "m7001");   // 5000 is in use: up from there
    EXPECT_EQ(dictionary.MakeUniqueName("b"), "b1");

    TrptMemoView memo(nullptr);
    EXPECT_EQ(dictionary.AddUniqueEntry("x", "Page1.Memo9", &memo), "x1");
    EXPECT_EQ(dictionary.GetSourceObject("X1"), &memo);
    EXPECT_EQ(dictionary.GetSourcePath("x1"), "Page1.Memo9");
    EXPECT_EQ(dictionary.GetSourceObject("x2"), nullptr);
    EXPECT_EQ(dictionary.GetSourcePath("x2"), "");
}

TEST_F(PreviewPages, LogicalPageNumbersRestartWithALogicalRun)
{
    Start();
    NewPage();
    NewPage();
    pages->CloseLogicalRun();   // a group that restarts the numbering
    NewPage();
    pages->CloseLogicalRun();
    Finish();
    std::vector<String> numbers;
    for (Integer i = 0; i < pages->PageCount(); ++i)
        numbers.push_back(IntToStr(pages->LogicalPageNumberOf(i)) + "/" + IntToStr(pages->LogicalPageTotalOf(i)));
    EXPECT_EQ(numbers, (std::vector<String>{"1/2", "2/2", "1/1"}));
    pages->CurrentPage = 1;
    EXPECT_EQ(pages->LogicalPageNumber(), 2);
    Variant value;
    ASSERT_TRUE(report.DoGetValue("TotalPages", value));
    EXPECT_EQ(value.AsInteger(), 2);

    // Pages without a logical number count from the run's first page.
    pages->CurrentPage = 5;
    pages->PageNumberOffset = 2;
    engine->TotalPages = 12;
    EXPECT_EQ(pages->LogicalPageNumber(), 4);
    EXPECT_EQ(pages->LogicalPageTotal(), 10);

    // The final pass of a two-pass run has them from the first pass.
    report.GetEngineOptions()->SetDoublePass(true);
    engine->FinalPass = true;
    pages->CountLogicalPage();
    EXPECT_EQ(Section("logicalpagenumbers")->Count(), 3);
}

TEST_F(PreviewPages, AnchorsAreFoundByTextTheLaterOneWinning)
{
    Start();
    for (Integer i = 0; i < 5; ++i)
        NewPage();
    engine->CurY = 33.6;
    pages->AddAnchor("Total");
    EXPECT_EQ(pages->GetAnchorPage("Total"), 5);
    EXPECT_EQ(pages->GetAnchorPage("Nothing"), 1);
    pages->CurrentPage = 2;
    engine->CurY = 10;
    pages->AddAnchor("TOTAL");
    EXPECT_EQ(pages->GetAnchorPage("total"), 3);
    EXPECT_EQ(pages->FindAnchor("total")->GetProp("top"), "10");
    EXPECT_EQ(pages->LastAnchorIndex(), 1);
    pages->AddAnchor("Notes & <more>");
    // The anchors after the first move to the next page, the first of them to top 50.
    pages->MoveAnchorsToPage(0, 50);
    EXPECT_EQ(Records(Section("anchors")),
              "<item text=\"Total\" page=\"4\" top=\"34\"/>"
              "<item text=\"TOTAL\" page=\"3\" top=\"50\"/>"
              "<item text=\"Notes &#38; &#60;more&#62;\" page=\"3\" top=\"50\"/>");
    EXPECT_EQ(pages->GetAnchorPage("notes & <MORE>"), 4);
    pages->MoveAnchorsToPage(2, 0);   // no anchor after the last: nothing moves
    EXPECT_EQ(Section("anchors")->GetItem(0)->GetProp("page"), "4");
}

TEST_F(PreviewPages, CutOutputMovesToTheNextPageAtItsNewPlace)
{
    data->SetLeft(10);
    Start();
    NewPage();
    Show(header, 0);
    Row("Apple", 3.5, 40, 10);   // at its source's left: no "l"
    Row("Pear", 1.2, 60, 30);
    EXPECT_EQ(pages->CurrentObjectCount(), 3);
    EXPECT_EQ(pages->BottomOfBands(0), 80);
    EXPECT_TRUE(pages->BandOnCurrentPage(data));
    EXPECT_FALSE(pages->BandOnCurrentPage(summary));

    // Nothing to cut, nothing to paste: the empty section goes.
    pages->CutObjectsFrom(3);
    EXPECT_EQ(pages->CurrentObjectCount(), 3);
    pages->PasteCutObjects(0, 0);
    EXPECT_EQ(Section("cutted"), nullptr);

    pages->CutObjectsFrom(1);
    EXPECT_EQ(Section("cutted")->Count(), 2);
    EXPECT_EQ(pages->BottomOfBands(0), 40);
    NewPage();
    Show(header, 0);
    pages->PasteCutObjects(0, 40);
    EXPECT_EQ(Section("cutted"), nullptr);
    // The first record lands at (0, 40); the other keeps its distance, also to the left,
    // where its source's left stands for a left it does not carry.
    TrptXMLItem* node = pages->CurrentPageNode();
    EXPECT_EQ(node->GetItem(1)->GetProp("l"), "0");
    EXPECT_EQ(node->GetItem(1)->GetProp("t"), "40");
    EXPECT_EQ(node->GetItem(2)->GetProp("l"), "20");
    EXPECT_EQ(node->GetItem(2)->GetProp("t"), "60");
    EXPECT_EQ(pages->BottomOfBands(0), 80);
    EXPECT_EQ(pages->BottomOfBands(20), 80);
    EXPECT_EQ(pages->BottomOfBands(0.5), 40);   // the page header counts in every column
    EXPECT_EQ(pages->BottomOfBands(300), 40);
    EXPECT_FALSE(pages->BandOnCurrentPage(footer));
    Show(footer, 900);
    EXPECT_EQ(pages->BottomOfBands(0), 80);   // a page footer is not a band above
    EXPECT_TRUE(pages->BandOnCurrentPage(footer));
    Finish();
    EXPECT_EQ(pages->PageCount(), 2);
    EXPECT_EQ(pages->BuildPage(0)->GetAllObjects()->Count(), 3);
}

TEST_F(PreviewPages, DiscardingAPassRemovesItsOutputOnly)
{
    Start();
    NewPage();
    Show(header, 0);
    Row("Apple", 3.5, 40);
    pages->StartPass();
    Row("Pear", 1.2, 60);
    NewPage();
    Row("Plum", 2, 0);
    pages->DiscardPassOutput();
    EXPECT_EQ(pages->PageCount(), 1);
    EXPECT_EQ(pages->CurrentPage, 0);
    EXPECT_EQ(pages->CurrentObjectCount(), 2);

    // A pass from the very start: everything but anchors and page numbers goes.
    Start();
    NewPage();
    Show(header, 0);
    pages->AddAnchor("Top");
    pages->GetOutline()->AddItem("Chapter", 0);
    pages->DiscardPassOutput();
    EXPECT_EQ(pages->PageCount(), 0);
    EXPECT_EQ(pages->CurrentPage, -1);
    EXPECT_EQ(Section("outline")->Count(), 0);
    EXPECT_EQ(Section("anchors")->Count(), 1);
    EXPECT_EQ(Section("logicalpagenumbers")->Count(), 1);
    pages->GetOutline()->AddItem("Again", 0);   // the outline starts at its root again
    EXPECT_EQ(Section("outline")->Count(), 1);
    Finish();

    // Records that were discarded no longer count towards spilling to the temporary
    // file: with any record at all spilling, the next page after a discard spills nothing.
    report.GetEngineOptions()->SetUseFileCache(true);
    report.GetEngineOptions()->SetMaxMemSize(0);
    Start();
    for (int i = 0; i < 4; ++i)
        NewPage();
    pages->StartPass();
    Row("Pear", 1.2, 60);
    pages->DiscardPassOutput();
    NewPage();
    EXPECT_TRUE(Section("previewpages")->GetItem(2)->GetLoaded());
    Row("Plum", 2, 0);
    NewPage();
    EXPECT_FALSE(Section("previewpages")->GetItem(3)->GetLoaded());   // what is kept does count
    EXPECT_FALSE(Section("previewpages")->GetItem(2)->GetLoaded());
    Finish();
    pages->Clear();
}

TEST_F(PreviewPages, BuiltPagesAreCachedAndRequestsForMissingPagesIgnored)
{
    report.GetPreviewOptions()->SetPagesInCache(2);
    Start();
    NewPage();
    Show(header, 0);
    NewPage();
    Row("Apple", 3.5, 0);
    // While the engine runs every request builds the page anew.
    TrptReportPage* during = pages->BuildPage(0);
    during->SetTag(7);
    EXPECT_EQ(pages->BuildPage(0)->GetTag(), 0);
    Finish();

    TrptReportPage* built = pages->BuildPage(0);
    built->SetTag(7);
    EXPECT_EQ(pages->BuildPage(0), built);
    pages->BuildPage(1);
    EXPECT_EQ(pages->BuildPage(0)->GetTag(), 7);
    pages->FlushPageCache();
    EXPECT_EQ(pages->BuildPage(0)->GetTag(), 0);

    EXPECT_EQ(pages->BuildPage(-1), nullptr);
    EXPECT_EQ(pages->BuildPage(2), nullptr);
    EXPECT_EQ(pages->PageSizeOf(2).X, 0);
    EXPECT_EQ(pages->PageSizeOf(0).X, 794);
    EXPECT_EQ(pages->PageSizeOf(0).Y, 1123);
    pages->RemovePage(5);
    pages->InsertBlankPage(5);
    pages->InsertBlankPage(-1);
    pages->ReplacePage(5, pages->BuildPage(0));
    EXPECT_EQ(pages->PageCount(), 2);

    // Editing: a blank page, a page replaced by an edited copy, a page removed.
    pages->InsertBlankPage(1);
    ASSERT_EQ(pages->PageCount(), 3);
    EXPECT_EQ(pages->BuildPage(1)->ChildCount(), 0);
    TrptReportPage* edited = pages->BuildPage(2);
    static_cast<TrptMemoView*>(edited->FindObject("Memo3"))->SetText(u"Changed");
    pages->ReplacePage(2, edited);
    EXPECT_EQ(Section("previewpages")->GetItem(2)->GetName(), "TrptReportPage");
    EXPECT_EQ(static_cast<TrptMemoView*>(pages->BuildPage(2)->FindObject("Memo3"))->GetText(), u"Changed\r\n");
    pages->RemovePage(1);
    EXPECT_EQ(pages->PageCount(), 2);
    EXPECT_NE(DumpPreparedPages(pages).find("1 TrptMemoView Memo3 0.00 0.00 300.00 18.00 visible \"Changed\"\n"),
              String::npos);
    pages->RemovePage(0);
    pages->RemovePage(0);   // the last page stays
    EXPECT_EQ(pages->PageCount(), 1);

    // Pages of another report are appended whole.
    TrptReport other(nullptr);
    auto* otherPage = new TrptReportPage(&other);
    otherPage->SetPaperSize(11);   // A5
    auto* title = new TrptReportTitle(otherPage);
    title->SetName("Title");
    auto* text = new TrptMemoView(title);
    text->SetName("Heading");
    text->SetText(u"另一份报表");
    auto* otherPages = static_cast<TrptPreviewPages*>(other.GetPreviewPages());
    otherPages->Clear();
    otherPages->RegisterSourcePage(otherPage);
    otherPages->AddPageMode = 1;
    otherPages->OutputPage(otherPage);
    otherPages->OutputObject(title);
    otherPages->FinishRun();
    pages->AppendReportPages(&other);
    ASSERT_EQ(pages->PageCount(), 2);
    EXPECT_EQ(pages->PageSizeOf(1).X, 559);
    EXPECT_NE(DumpPreparedPages(pages).find("page 1 paper 148.00 x 210.00"), String::npos);

    // A whole dot-matrix page comes back as one, with its objects.
    TrptDMPPage matrix(nullptr);
    matrix.SetName("Page1");
    auto* matrixTitle = new TrptReportTitle(&matrix);
    matrixTitle->SetName("Title");
    matrixTitle->SetHeight(34);
    pages->ReplacePage(1, &matrix);
    EXPECT_EQ(Section("previewpages")->GetItem(1)->GetName(), "TrptDMPPage");
    TrptReportPage* rebuilt = pages->BuildPage(1);
    EXPECT_TRUE(dynamic_cast<TrptDMPPage*>(rebuilt));
    ASSERT_TRUE(rebuilt->FindObject("Title"));
    EXPECT_EQ(rebuilt->FindObject("Title")->GetHeight(), 34);

    TrptPreviewPages empty(&report);
    empty.InsertBlankPage(0);
    EXPECT_EQ(empty.PageCount(), 0);
}

TEST_F(PreviewPages, SourceCopiesAndPageSizes)
{
    auto* memo3 = static_cast<TrptMemoView*>(data->FindObject("Memo3"));
    memo3->SetDataField("Name");
    Start();
    auto* copy = dynamic_cast<TrptMemoView*>(pages->FindSourceObject("m3"));
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->GetDataField(), "");
    EXPECT_EQ(copy->TwinObject, memo3);
    EXPECT_EQ(memo3->TwinObject, copy);
    EXPECT_EQ(pages->GetSourcePage(0)->TwinObject, page);
    // A page of endless height gets the size it grew to.
    pages->OverridePageSize(page, 400, 2000);
    NewPage();
    EXPECT_EQ(pages->PageSizeOf(0).X, 400);
    EXPECT_EQ(pages->PageSizeOf(0).Y, 2000);
    EXPECT_EQ(pages->BuildPage(0)->GetPaperSize(), 256);
    Finish();
    EXPECT_EQ(copy->TwinObject, nullptr);
    EXPECT_EQ(memo3->TwinObject, nullptr);
}

TEST_F(PreviewPages, TheOutlineIsATreeOfEntries)
{
    Start();
    NewPage();
    TrptCustomOutline* outline = pages->GetOutline();
    outline->LevelRoot();
    outline->AddItem("A & B", 10);
    outline->AddItem("A1", 20);
    outline->LevelUp();
    outline->LevelUp();
    outline->LevelUp();   // at the root already
    NewPage();
    outline->AddItem("B", 30);
    TrptXMLItem* b = outline->CurrentItem;
    outline->LevelRoot();
    EXPECT_EQ(outline->ItemCount(), 2);
    EXPECT_EQ(outline->LastItem(), b);
    String text;
    Integer itemPage = -1;
    Integer top = -1;
    outline->ReadItem(0, text, itemPage, top);
    EXPECT_EQ(text, "A & B");
    EXPECT_EQ(itemPage, 0);
    EXPECT_EQ(top, 10);
    outline->EnterItem(0);
    TrptXMLItem* a1 = outline->LastItem();
    outline->EnterItem(0);
    EXPECT_EQ(outline->LastItem(), nullptr);

    // The entry after A (and what is below it) moves to the next page.
    outline->MoveItemsToPage(a1->GetParent(), 100);
    outline->MoveItemsToPage(b, 0);    // the last of its level: nothing
    outline->MoveItemsToPage(nullptr, 0);
    EXPECT_EQ(Records(Section("outline")),
              "<item text=\"A &#38; B\" page=\"0\" top=\"10\"><item text=\"A1\" page=\"0\" top=\"20\"/></item>"
              "<item text=\"B\" page=\"2\" top=\"100\"/>");
    Finish();
}

} // namespace

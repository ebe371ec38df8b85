// Composite reports: members taken page by page or report by report, continued on the
// previous member's page when the paper matches, and their prepared pages shared.
#include "BuildTesting.h"

#include "platform/core/Stream.h"
#include "platform/rtti/Filer.h"
#include "platform/rtti/ObjectText.h"
#include "report2/objects/R2_CompositeReport.h"
#include "report2/objects/R2_progr.h"
#include "platform/stdctrls/StdCtrls.h"

#include <gtest/gtest.h>

namespace {

using Lines = std::vector<String>;

// A member report of Pages pages, one row each, showing Prefix and the row number.
TR2Report* AddMember(TComponent* Owner, const String& Prefix, Integer Pages, Byte Orientation = 0,
                     bool ContinuePrevious = false, bool DoublePass = false)
{
    auto* report = new TR2Report(Owner);
    report->SetPrinterName("Virtual Printer");
    report->ShowProgress = false;
    report->ShowErrorMessages = false;
    report->DoublePass = DoublePass;
    TR2ReportPage* page = report->GetPages()->AddReportPage();
    page->ChangePaper(9, 2100, Orientation, R2DefaultBin, 2970);
    page->PrintToPrevPage = ContinuePrevious;
    auto* band = new TR2BandMasterData();
    band->SetParentPage(page);
    band->SetSpTop(0);
    band->SetSpHeight(20);
    band->SetSpWidth(700);
    band->SetDataSetName(IntToStr(Pages));
    band->NewPageCondition = "[_RM_Line] < " + IntToStr(Pages);
    auto* memo = new TR2MemoView();
    memo->SetParentPage(page);
    memo->SetSpHeight(20);
    memo->SetSpWidth(100);
    memo->GetMemo()->SetText(Prefix + "[_RM_Line]");
    return report;
}

// The texts of each prepared page of the report, joined by blanks.
Lines PageTexts(TR2Report* Report)
{
    Lines pages;
    for (Integer i = 0; i < Report->GetEndPages()->Count(); ++i) {
        TR2EndPage* page = Report->GetEndPages()->GetPages(i);
        page->RestorePage(Report);
        String text;
        for (TR2View* view : page->GetPage()->GetObjects()) {
            if (!text.empty()) text += ' ';
            text += Trim(view->GetMemo()->GetText());
        }
        pages.push_back(text);
        page->ReleasePage();
    }
    return pages;
}

struct CompositeFixture {
    CompositeFixture() : Owner(std::make_unique<TComponent>(nullptr)), Composite(new TR2CompositeReport(Owner.get()))
    {
        Composite->ShowErrorMessages = false;
        Composite->ShowProgress = false;
    }
    plat::test::PlatformScope Platform;
    std::unique_ptr<TComponent> Owner;
    TR2CompositeReport* Composite;
};

TEST(Report2Composite, PagePerPageTakesTheMembersPagesInTurn)
{
    CompositeFixture f;
    f.Composite->ShowProgress = true;
    f.Composite->SetCompositeMode(rmPagePerPage);
    EXPECT_FALSE(f.Composite->ShowProgress);
    f.Composite->Reports = {AddMember(f.Owner.get(), "A", 3), AddMember(f.Owner.get(), "B", 1)};
    ASSERT_TRUE(f.Composite->PrepareReport()) << f.Composite->ErrorText;
    EXPECT_EQ(PageTexts(f.Composite), (Lines{"A1", "B1", "A2", "A3"}));
    // The pages are the members': clearing the composite clears them.
    f.Composite->GetEndPages()->Clear();
    EXPECT_EQ(f.Composite->GetEndPages()->Count(), 0);
    EXPECT_EQ(f.Composite->Reports[0]->GetEndPages()->Count(), 0);
}

// A composite shows its members' pages until a member frees them: prepared again on its
// own, or freed, the member takes its pages from the composite too (the sanitizers
// watch the reads).
TEST(Report2Composite, AMemberFreeingItsPagesTakesThemFromTheComposite)
{
    for (const bool freeMember : {false, true}) {
        SCOPED_TRACE(freeMember ? "member freed" : "member prepared again");
        for (const TR2CompositeMode mode : {rmPagePerPage, rmReportPerReport}) {
            CompositeFixture f;
            f.Composite->SetCompositeMode(mode);
            f.Composite->ShowPreparedReports = mode == rmReportPerReport;
            TR2Report* a = AddMember(f.Owner.get(), "A", 2);
            TR2Report* b = AddMember(f.Owner.get(), "B", 1);
            if (f.Composite->ShowPreparedReports) {
                ASSERT_TRUE(a->PrepareReport());
                ASSERT_TRUE(b->PrepareReport());
            }
            f.Composite->Reports = {a, b};
            ASSERT_TRUE(f.Composite->PrepareReport()) << f.Composite->ErrorText;
            ASSERT_EQ(f.Composite->GetEndPages()->Count(), 3);
            if (freeMember) {
                f.Composite->Reports = {b};
                delete a;
            } else {
                ASSERT_TRUE(a->PrepareReport());
            }
            EXPECT_EQ(PageTexts(f.Composite), Lines{});
            // Prepared again page by page, the composite shows its members' new pages.
            if (mode == rmPagePerPage) {
                ASSERT_TRUE(f.Composite->PrepareReport()) << f.Composite->ErrorText;
                EXPECT_EQ(f.Composite->GetEndPages()->Count(), freeMember ? 1 : 3);
            }
        }
    }
}

TEST(Report2Composite, ShowPreparedReportsTakesThePagesAsTheyAre)
{
    CompositeFixture f;
    TR2Report* prepared = AddMember(f.Owner.get(), "A", 2);
    TR2Report* never = AddMember(f.Owner.get(), "B", 1);
    ASSERT_TRUE(prepared->PrepareReport());
    Integer runs = 0;
    prepared->OnBeginPage = [&](Integer) { ++runs; };
    f.Composite->ShowPreparedReports = true;
    f.Composite->Reports = {prepared, never};
    ASSERT_TRUE(f.Composite->PrepareReport());
    EXPECT_EQ(runs, 0) << "not prepared again";
    EXPECT_EQ(PageTexts(f.Composite), (Lines{"A1", "A2"}));
}

TEST(Report2Composite, ReportPerReportContinuesOnlyOnMatchingPaper)
{
    const struct {
        Byte orientation;
        bool doublePass;
        Lines pages;
    } cases[] = {
        {0, false, {"A1", "A2 B1", "B2"}},   // same paper: B starts on A's last page
        {1, false, {"A1", "A2", "B1", "B2"}},
        {0, true, {"A1", "A2 B1", "B2"}},    // a two-pass member leaves only its final pages
    };
    for (const auto& c : cases) {
        CompositeFixture f;
        f.Composite->Reports = {AddMember(f.Owner.get(), "A", 2),
                                AddMember(f.Owner.get(), "B", 2, c.orientation, true, c.doublePass)};
        ASSERT_TRUE(f.Composite->PrepareReport()) << f.Composite->ErrorText;
        EXPECT_EQ(PageTexts(f.Composite), c.pages) << int(c.orientation) << c.doublePass;
        EXPECT_EQ(f.Composite->TotalPages, Integer(c.pages.size()));
    }
}

// A member's script that stops its report stops nothing of the composite's run: the members
// after it print.
TEST(Report2Composite, AMembersStopLeavesTheOtherMembersToPrint)
{
    for (size_t stopping = 0; stopping < 3; ++stopping) {
        SCOPED_TRACE(stopping);
        CompositeFixture f;
        f.Composite->Reports = {AddMember(f.Owner.get(), "A", 1), AddMember(f.Owner.get(), "B", 1),
                                AddMember(f.Owner.get(), "C", 1)};
        f.Composite->Reports[stopping]->GetScriptLines()->SetText("begin STOPREPORT end.");
        ASSERT_TRUE(f.Composite->PrepareReport()) << f.Composite->ErrorText;
        EXPECT_EQ(PageTexts(f.Composite), (Lines{"A1", "B1", "C1"}));
    }
}

// Report by report, the members' passes show on the composite's progress form with their
// own titles; its Cancel stops the composite, the members after it print nothing.
TEST(Report2Composite, MembersShowTheirPassesOnTheCompositesProgressForm)
{
    CompositeFixture f;
    f.Composite->ShowProgress = true;
    TR2Report* first = AddMember(f.Owner.get(), "A", 3);
    first->HeaderTexts[0] = "Alpha";
    f.Composite->Reports = {first, AddMember(f.Owner.get(), "B", 1)};
    String seen;
    Integer rows = 0;
    first->OnBeginBand = [&](TR2CustomBandView*) {
        TR2ProgressForm* form = f.Composite->GetProgressForm();
        ASSERT_NE(form, nullptr);
        seen = (form->GetVisible() ? "shown: " : "hidden: ") + form->GetCaption() + "|" + form->Label1->GetCaption();
        if (++rows == 2)
            form->btnCancel->Click();
    };
    EXPECT_TRUE(f.Composite->PrepareReport()) << f.Composite->ErrorText;
    EXPECT_EQ(seen, "shown: 正在准备报表 - Alpha|正在处理页:  1");
    for (const String& page : PageTexts(f.Composite))
        EXPECT_FALSE(page.starts_with("B")) << page;
}

// A composite among its own members, or among theirs, fails its run with that said,
// instead of running itself without end.
TEST(Report2Composite, ACompositeContainingItselfFails)
{
    for (const TR2CompositeMode mode : {rmReportPerReport, rmPagePerPage}) {
        SCOPED_TRACE(Integer(mode));
        CompositeFixture f;
        f.Composite->SetName("Outer");
        f.Composite->SetCompositeMode(mode);
        f.Composite->Reports = {AddMember(f.Owner.get(), "A", 1), f.Composite};
        EXPECT_FALSE(f.Composite->PrepareReport());
        EXPECT_TRUE(f.Composite->ErrorText.find("The composite report Outer contains itself") != String::npos)
            << f.Composite->ErrorText;

        auto* inner = new TR2CompositeReport(f.Owner.get());   // Outer holds Inner, which holds Outer
        inner->ShowErrorMessages = inner->ShowProgress = false;
        inner->SetCompositeMode(mode);
        inner->Reports = {f.Composite};
        f.Composite->Reports = {AddMember(f.Owner.get(), "A", 1), inner};
        f.Composite->PrepareReport();
        // Report by report the nested run is the composite's own and fails it; page by page
        // each member prepares on its own, the nested one failing, the others collected.
        const bool prepared = inner->PrepareReport();
        if (mode == rmReportPerReport) {
            EXPECT_FALSE(prepared);
            EXPECT_TRUE(inner->ErrorText.find("contains itself") != String::npos) << inner->ErrorText;
        } else {
            EXPECT_EQ(PageTexts(inner), Lines{"A1"});
        }
    }
}

TEST(Report2Composite, FormFilesStoreOnlyWhatDiffersFromTheDefaults)
{
    plat::test::PlatformScope platform;
    auto stored = [](TR2CompositeReport& Composite) {
        TMemoryStream binary, text;
        WriteComponent(&binary, &Composite);
        binary.SetPosition(0);
        ObjectBinaryToText(&binary, &text);
        return String(static_cast<const char*>(text.Memory()), size_t(text.GetSize()));
    };
    TR2CompositeReport composite(nullptr);
    composite.SetName("Composite1");
    String text = stored(composite);
    EXPECT_EQ(text.find("CompositeMode"), String::npos) << text;
    EXPECT_EQ(text.find("ShowPreparedReports"), String::npos) << text;

    composite.SetCompositeMode(rmPagePerPage);
    composite.ShowPreparedReports = true;
    text = stored(composite);
    EXPECT_NE(text.find("CompositeMode = rmPagePerPage"), String::npos) << text;
    EXPECT_NE(text.find("ShowPreparedReports = True"), String::npos) << text;
}

}  // namespace

// The inherit-error question, driven through the test robot: a report inheriting from an
// ancestor that has objects of the same names asks what to do with its own.
#include "report/rptInheritDialog.h"

#include "platform/stdctrls/StdCtrls.h"
#include "platform/testmain/TempDir.h"
#include "platform/ui/testing/TestRobot.h"
#include "report/rptBands.h"
#include "report/rptMemoView.h"
#include "report/rptOptions.h"
#include "report/rptPages.h"
#include "report/rptReport.h"
#include "platform/testmain/TestPaths.h"

#include <gtest/gtest.h>

using namespace plat::test;

namespace {

// A report with a band of its own holding "Memo1", the name of a memo of the ancestor.
void OwnBandWithClashingMemo(TrptReport& Report)
{
    Report.GetEngineOptions()->SetNewSilentMode(simSilent);
    auto* page = new TrptReportPage(&Report);
    page->SetName("Page1");
    auto* band = new TrptReportSummary(page);
    band->SetName("Own1");
    band->SetBounds(0, 100, 300, 30);
    auto* memo = new TrptMemoView(band);
    memo->SetName("Memo1");
    memo->SetText(u"mine");
}

TEST(InheritDialog, TheAnswerDecidesWhatBecomesOfTheReportsDuplicates)
{
    PlatformScope platform;
    TempDir dir{"inherit-dialog"};
    const String base = dir.File("base.ru3");
    {
        TrptReport ancestor{nullptr};
        auto* page = new TrptReportPage(&ancestor);
        page->SetName("Page1");
        auto* band = new TrptReportTitle(page);
        band->SetName("Title1");
        auto* memo = new TrptMemoView(band);
        memo->SetName("Memo1");
        ancestor.SaveToFile(base);
    }
    const struct {
        bool rename;           // tick "rename" before answering
        TModalResult answer;
        bool result;
        const char* ownMemo;   // the name of the report's own memo afterwards, "" when gone
    } cases[] = {
        {false, mrOk, true, ""},
        {true, mrOk, true, "Memo2"},
        {true, mrCancel, false, "Memo1"},
    };
    for (const auto& c : cases) {
        bool asked = false;
        AnswerNextDialog([&](TCustomForm* form) {
            auto* d = dynamic_cast<TrptInheritErrorForm*>(form);
            ASSERT_NE(d, nullptr);
            asked = true;
            // The till has no designer string table: the dialog shows its own words.
            EXPECT_EQ(d->GetCaption(), "继承错误");
            EXPECT_TRUE(d->DeleteRB->GetChecked());
            if (c.rename) Click(d->RenameRB);
            EXPECT_EQ(d->RenameRB->GetChecked(), c.rename);
            Click(c.answer == mrOk ? d->OkB : d->CancelB);
        });
        TrptReport report{nullptr};
        OwnBandWithClashingMemo(report);
        EXPECT_EQ(report.InheritFrom(base, 0), c.result);
        EXPECT_TRUE(asked);
        TrptComponent* own = report.FindObject("Own1");
        ASSERT_TRUE(own);
        EXPECT_EQ(own->ChildCount() ? own->Child(0)->GetName() : String(), c.ownMemo) << c.rename << " " << c.answer;
    }
    EXPECT_EQ(PendingAnswers(), 0);
}

TEST(InheritDialog, ItsLayout)
{
    PlatformScope platform;
    TrptInheritErrorForm dialog(Application);
    dialog.Show();
    RunUntilIdle();
    EXPECT_EQ(dialog.GetClientWidth(), 256);
    EXPECT_TRUE(MatchesReference(Snapshot(&dialog), std::string(TALO_TEST_DATA) + "/inherit-dialog.png",
                                 CompareOptions{16, {}, 12}));
}

} // namespace

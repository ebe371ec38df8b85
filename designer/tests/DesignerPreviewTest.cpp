// The preview's two ways into the designer window: its edit button edits the shown
// prepared page (a change the user keeps replaces that page), and "show template" edits
// copies of the template pages, so a change, an undo and a close leave the pages the
// preview builds from whole.
#include "designer/window/rptDesignerForm.h"
#include "platform/core/StringList.h"
#include "platform/testmain/TempRegistry.h"
#include "platform/ui/testing/TestRobot.h"
#include "report/rptBands.h"
#include "report/rptMemoView.h"
#include "report/rptPages.h"
#include "report/rptPreviewControl.h"
#include "report/rptPreviewPages.h"
#include "report/rptReport.h"

#include <gtest/gtest.h>

using namespace plat::test;

namespace {

// A two-page report (a title and a band that asks for a new page) in a preview control.
class DesignerFromPreview : public testing::Test {
protected:
    DesignerFromPreview()
    {
        auto* page = new TrptReportPage(&report);
        page->SetName("Page1");
        auto* title = new TrptReportTitle(page);
        title->SetName("Title");
        title->SetBounds(0, 0, 300, 40);
        auto* heading = new TrptMemoView(title);
        heading->SetName("Heading");
        heading->SetBounds(10, 10, 200, 20);
        heading->SetText(u"Sales");
        title->SetStartNewPage(true);
        auto* summary = new TrptReportSummary(page);
        summary->SetName("Summary");
        summary->SetBounds(0, 100, 300, 40);
        summary->SetStartNewPage(true);
        auto* total = new TrptMemoView(summary);
        total->SetName("Total");
        total->SetBounds(10, 110, 200, 20);
        total->SetText(u"Total");

        form = new TForm(Application);
        form->SetBounds(0, 0, 640, 480);
        preview = new TrptPreview(form);
        preview->SetParent(form);
        preview->SetAlign(alClient);
        form->Show();
        EXPECT_TRUE(report.PrepareReport()) << report.GetErrorLog()->GetText();
        report.SetPreview(preview);
        RunUntilIdle();
    }
    ~DesignerFromPreview() override
    {
        report.SetPreview(nullptr);
        delete form;
    }
    TrptPreviewPages* Pages() const { return dynamic_cast<TrptPreviewPages*>(report.GetPreviewPages()); }
    // The left edge of the named object on prepared page Index (-1 when it is missing).
    Extended PreparedLeft(Integer Index, const char* Name)
    {
        TrptReportPage* page = Pages()->BuildPage(Index);
        TrptComponent* obj = page ? page->FindObject(Name) : nullptr;
        return obj ? obj->GetLeft() : -1;
    }

    PlatformScope platform;
    // The designer keeps its settings in the report's store, the registry by default.
    TempRegistry registry;
    TrptReport report{nullptr};
    TForm* form;
    TrptPreview* preview;
};

TEST_F(DesignerFromPreview, TheEditButtonChangesTheShownPreparedPage)
{
    ASSERT_GE(preview->GetPageCount(), 2);
    const Extended before = PreparedLeft(0, "Heading");
    ASSERT_GE(before, 0);
    for (TModalResult answer : {mrNo, mrYes}) {
        SCOPED_TRACE(answer);
        AnswerNextDialog([&](TCustomForm* f) {
            auto* w = dynamic_cast<TrptDesignerForm*>(f);
            ASSERT_NE(w, nullptr);
            EXPECT_TRUE(w->GetPreviewDesigner());
            TrptComponent* heading = w->GetReport()->FindObject("Heading");
            ASSERT_NE(heading, nullptr);
            heading->SetLeft(heading->GetLeft() + 50);
            w->SetModified(true);
            AnswerNextDialog(answer);
            w->Close();
        });
        preview->SetShownPage(1);
        preview->EditPage();
        RunUntilIdle();
        EXPECT_NEAR(PreparedLeft(0, "Heading"), answer == mrYes ? before + 50 : before, 1e-6);
    }
}

TEST_F(DesignerFromPreview, ShowTemplateChangeUndoAndCloseLeaveThePreviewWhole)
{
    TrptPreviewPages* pages = Pages();
    ASSERT_GT(pages->SourcePageCount(), 0);
    TrptReportPage* source = pages->GetSourcePage(0);
    bool edited = false;
    AnswerNextDialog([&](TCustomForm* f) {
        auto* w = dynamic_cast<TrptDesignerForm*>(f);
        ASSERT_NE(w, nullptr);
        EXPECT_NE(w->GetReport()->GetPages(w->GetReport()->GetPagesCount() - 1), source);
        TrptComponent* heading = w->GetReport()->FindObject("Heading");
        ASSERT_NE(heading, nullptr);
        heading->SetLeft(heading->GetLeft() + 50);
        w->SetModified(true);
        ASSERT_TRUE(w->UndoAvailable());
        w->Undo();   // loads the snapshot into the report: its pages are freed and made anew
        w->Redo();
        AnswerNextDialog(mrNo);
        w->Close();
        edited = true;
    });
    preview->EditTemplate();
    RunUntilIdle();
    EXPECT_TRUE(edited);
    EXPECT_EQ(pages->GetSourcePage(0), source);
    for (Integer p = 1; p <= preview->GetPageCount(); ++p) {
        preview->SetShownPage(p);
        RunUntilIdle();
        EXPECT_NE(pages->BuildPage(p - 1), nullptr);
    }
    EXPECT_GE(PreparedLeft(0, "Heading"), 0);
}

} // namespace

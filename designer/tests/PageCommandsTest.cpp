// The designer window's page commands: new report and dialog pages, deleting the page
// shown (with the subreport that shows it), and the page settings dialog, each refused
// by its restriction and by the window's enabling.
#include "designer/editors/rptPageEditor.h"
#include "designer/window/rptDesgn.h"
#include "designer/window/rptDesignerCommands.h"
#include "designer/window/rptDesignerForm.h"
#include "designer/window/rptPageCommands.h"
#include "platform/ui/testing/TestRobot.h"
#include "report/rptBands.h"
#include "report/rptDMPObjects.h"
#include "report/rptDialog.h"
#include "report/rptMemoView.h"
#include "report/rptPages.h"
#include "report/rptReport.h"

#include <gtest/gtest.h>

using namespace plat::test;

namespace {

// A report with its data page and "Page1" (a title band with a text object), open in
// the designer window.
class PageCommands : public testing::Test {
protected:
    // Builds the report in code, opens it in the designer and picks up the window and its page
    // commands. A constructor can't end a test, so when the cast below fails both pointers just
    // stay null, and each test asserts the window before it goes on.
    PageCommands()
    {
        // The order of creation sets the indexes the tests pass to Show: the data page is 0 and
        // Page1 is 1, and a page added later becomes 2.
        auto* data = new TrptDataPage(&report);
        data->SetName("Data");
        page1 = new TrptReportPage(&report);
        page1->SetName("Page1");
        page1->SetDefaults();
        title = new TrptReportTitle(page1);
        title->SetName("Title");
        title->SetBounds(0, 20, 700, 60);
        auto* memo = new TrptMemoView(title);
        memo->SetName("Memo1");
        memo->SetBounds(10, 25, 100, 20);
        report.DesignReport(false, false);
        RunUntilIdle();
        window = dynamic_cast<TrptDesignerForm*>(report.Designer);
        commands = window ? window->GetPageCommands() : nullptr;
    }
    ~PageCommands() override
    {
        // Drops answers a test queued but didn't use, for example after a failed assertion, so
        // they can't answer a dialog of a later test. The window then goes while the report it
        // edits still exists, since members are destroyed after this body.
        ClearAnswers();
        if (report.Designer) delete report.Designer;
    }
    // Shows the page of the report at Index as a click on its tab would.
    void Show(Integer Index) { window->ReloadPages(Index); }
    // A subreport on the title band and the page it shows, "Page2".
    TrptReportPage* AddSubreportPage()
    {
        auto* page = new TrptReportPage(&report);
        page->SetName("Page2");
        page->SetDefaults();
        auto* subreport = new TrptSubreport(title);
        subreport->SetName("Subreport1");
        subreport->SetBounds(200, 25, 100, 20);
        subreport->SetPage(page);
        // The page was added without the window's commands, so the tabs are built again. Index 1
        // leaves Page1 shown, and a test that needs Page2 calls Show(2) afterwards.
        window->ReloadPages(1);
        return page;
    }
    bool HasPage(const String& Name) const
    {
        // Searches by name, because a page pointer kept from before a deletion or an undo may no
        // longer point to a live page.
        for (Integer i = 0; i < report.GetPagesCount(); ++i)
            if (report.GetPages(i)->GetName() == Name) return true;
        return false;
    }

    PlatformScope platform;
    TrptReport report{nullptr};
    TrptReportPage* page1 = nullptr;
    TrptReportTitle* title = nullptr;
    TrptDesignerForm* window = nullptr;
    TrptPageCommands* commands = nullptr;
};

// The first pass starts with two pages, so the new one is Page2: the data page counts towards the
// number. The second pass adds a dot-matrix page, Page3, to the same report.
TEST_F(PageCommands, NewPagesAreNamedShownAndRecorded)
{
    ASSERT_NE(window, nullptr);
    for (bool dotMatrix : {false, true}) {
        SCOPED_TRACE(dotMatrix);
        report.SetDotMatrixReport(dotMatrix);
        const Integer pages = report.GetPagesCount();
        const Integer undo = window->GetUndoBuffer()->UndoCount();
        TrptReportPage* page = commands->NewPage();
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(dynamic_cast<TrptDMPPage*>(page) != nullptr, dotMatrix);
        EXPECT_EQ(page->GetName(), "Page" + IntToStr(pages));
        EXPECT_GT(page->GetPaperWidth(), 0);
        EXPECT_EQ(report.GetPagesCount(), pages + 1);
        EXPECT_EQ(window->GetPage(), page);
        // The tab strip has one tab ahead of the pages, so a page's tab is its index plus one:
        // Page2 at index 2 is tab 3.
        EXPECT_EQ(window->GetTabControl()->GetTabIndex(), pages + 1);
        EXPECT_TRUE(window->GetModified());
        EXPECT_EQ(window->GetUndoBuffer()->UndoCount(), undo + 1);
    }
}

TEST_F(PageCommands, ANewDialogHasItsBoundsAndTheComponentsFont)
{
    ASSERT_NE(window, nullptr);
    // The component isn't handed to the window or the commands. They take its default font while
    // it exists, so it is created before the command runs.
    TrptDesigner component(nullptr);
    TFont font;
    font.SetName("Courier New");
    font.SetSize(14);
    component.SetDefaultFont(&font);
    TrptDialogPage* dialog = commands->NewDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(report.GetPages(report.GetPagesCount() - 1), dialog);
    EXPECT_FALSE(dialog->GetName().empty());
    EXPECT_EQ(report.FindObject(dialog->GetName()), dialog);
    EXPECT_EQ(dialog->GetLeft(), 265);
    EXPECT_EQ(dialog->GetTop(), 150);
    EXPECT_EQ(dialog->GetWidth(), 300);
    EXPECT_EQ(dialog->GetHeight(), 200);
    EXPECT_EQ(dialog->GetFont()->GetName(), "Courier New");
    EXPECT_EQ(dialog->GetFont()->GetSize(), 14);
    EXPECT_TRUE(window->GetModified());
}

// One restriction covers both report pages and dialogs. A refused command returns null and leaves
// the two pages and the modified flag as they were.
TEST_F(PageCommands, CreatingPagesIsRefusedByItsRestriction)
{
    ASSERT_NE(window, nullptr);
    TrptDesigner component(nullptr);
    component.SetRestrictions({drDontCreatePage});
    EXPECT_EQ(commands->NewPage(), nullptr);
    EXPECT_EQ(commands->NewDialog(), nullptr);
    EXPECT_FALSE(commands->NewPageEnabled());
    EXPECT_EQ(report.GetPagesCount(), 2);
    EXPECT_FALSE(window->GetModified());
}

TEST_F(PageCommands, DeletePageFollowsTheEnabling)
{
    ASSERT_NE(window, nullptr);
    // Two pages: the last report page stays.
    Show(1);
    EXPECT_FALSE(commands->DeletePage());
    TrptReportPage* page2 = commands->NewPage();
    ASSERT_NE(page2, nullptr);
    TrptDesigner component(nullptr);
    struct Case {
        const char* What;
        Integer Shown;
        bool Inherited;
        TrptDesignerRestrictions Restrictions;
    };
    for (const Case& c : {Case{"the data page", 0, false, {}}, Case{"an inherited page", 2, true, {}},
                          Case{"restricted", 2, false, {drDontDeletePage}}}) {
        SCOPED_TRACE(c.What);
        page2->FromAncestor = c.Inherited;
        component.SetRestrictions(c.Restrictions);
        Show(c.Shown);
        // The enabling is read after the page is shown, because it depends on that page. The
        // command must refuse by itself as well, since it can be called without asking the
        // enabling first.
        EXPECT_FALSE(commands->DeletePageEnabled(window->GetEnabling()));
        EXPECT_FALSE(commands->DeletePage());
        EXPECT_EQ(report.GetPagesCount(), 3);
    }
    page2->FromAncestor = false;
    // Takes away the restriction the last case left, so that the same Page2 that was refused above
    // can now be deleted.
    component.SetRestrictions({});
    Show(2);
    const Integer undo = window->GetUndoBuffer()->UndoCount();
    EXPECT_TRUE(commands->DeletePage());
    EXPECT_EQ(report.GetPagesCount(), 2);
    EXPECT_FALSE(HasPage("Page2"));
    EXPECT_EQ(window->GetPage(), page1);
    EXPECT_EQ(window->GetTabControl()->GetTabs()->Count(), 3);
    EXPECT_EQ(window->GetUndoBuffer()->UndoCount(), undo + 1);
    // Undo gives the page back.
    window->Undo();
    EXPECT_TRUE(HasPage("Page2"));
}

TEST_F(PageCommands, DeletingASubreportsPageFreesTheSubreport)
{
    ASSERT_NE(window, nullptr);
    AddSubreportPage();
    Show(2);
    ASSERT_NE(report.FindObject("Subreport1"), nullptr);
    EXPECT_TRUE(commands->DeletePage());
    EXPECT_FALSE(HasPage("Page2"));
    EXPECT_EQ(report.FindObject("Subreport1"), nullptr);
    // The title held Memo1 and Subreport1; the memo alone stays.
    EXPECT_EQ(title->GetObjects()->Count(), 1);
    // The saved report holds neither.
    window->Undo();
    // Undo goes back before the deletion and redo forward again, so a subreport freed only among
    // the live objects, and not in the recorded state, would turn up again here.
    window->Redo();
    EXPECT_EQ(report.FindObject("Subreport1"), nullptr);
    EXPECT_FALSE(HasPage("Page2"));
}

TEST_F(PageCommands, PageSettingsOpenForAReportPageOfItsOwn)
{
    ASSERT_NE(window, nullptr);
    // OK: the page takes the width typed (centimetres) and the surface the new paper.
    Show(1);
    // The answer is queued before the command, which returns only once the modal dialog has
    // closed. An assertion failing inside the handler ends the handler and not the test.
    AnswerNextDialog([](TCustomForm* form) {
        auto* dialog = dynamic_cast<TrptPageEditorForm*>(form);
        ASSERT_NE(dialog, nullptr);
        dialog->WidthE->SetText("15");
        dialog->OkB->Click();
    });
    EXPECT_TRUE(commands->PageSettings());
    EXPECT_NEAR(page1->GetPaperWidth(), 150, 1e-9);
    // 150 mm at about 3.78 pixels per mm is 566.9, rounded to 567.
    EXPECT_EQ(window->GetSurface()->GetPageWidth(), 567);
    EXPECT_TRUE(window->GetModified());

    // Cancel changes nothing.
    window->SetModified(false);
    AnswerNextDialog(mrCancel);
    EXPECT_FALSE(commands->PageSettings());
    EXPECT_FALSE(window->GetModified());

    // No dialog for the data page, a subreport's page or when page options are locked.
    AddSubreportPage();
    TrptDesigner component(nullptr);
    struct Case {
        const char* What;
        Integer Shown;
        TrptDesignerRestrictions Restrictions;
    };
    for (const Case& c : {Case{"the data page", 0, {}}, Case{"a subreport's page", 2, {}},
                          Case{"restricted", 1, {drDontChangePageOptions}}}) {
        SCOPED_TRACE(c.What);
        component.SetRestrictions(c.Restrictions);
        Show(c.Shown);
        EXPECT_FALSE(commands->PageSettingsEnabled(window->GetEnabling()));
        AnswerNextDialog(mrOk);
        EXPECT_FALSE(commands->PageSettings());
        // The queued OK is still waiting, which proves that no dialog opened: a dialog would have
        // used it up. It is cleared so that the count starts at zero in the next case.
        EXPECT_EQ(PendingAnswers(), 1);
        ClearAnswers();
    }
}

// Editing the page itself (a double-click on it) opens the same dialog, and the surface
// takes the new paper at once.
TEST_F(PageCommands, EditingThePageGivesTheSurfaceItsNewPaper)
{
    ASSERT_NE(window, nullptr);
    Show(1);
    // Edit works on the selection, and showing a page through its tab leaves the page itself
    // selected. Without this the test would edit something else.
    ASSERT_EQ(window->GetSelectedObjects()->Count(), 1);
    ASSERT_EQ(window->GetSelectedObjects()->Get(0), page1);
    AnswerNextDialog([](TCustomForm* form) {
        auto* dialog = dynamic_cast<TrptPageEditorForm*>(form);
        ASSERT_NE(dialog, nullptr);
        dialog->WidthE->SetText("15");
        dialog->OkB->Click();
    });
    EXPECT_TRUE(window->GetCommands()->Edit());
    EXPECT_NEAR(page1->GetPaperWidth(), 150, 1e-9);
    EXPECT_EQ(window->GetSurface()->GetPageWidth(), 567);
    EXPECT_TRUE(window->GetModified());
}

} // namespace

// The new-item dialog on the designer window: the registered wizards with their
// descriptions and pictures (a wizard's own bitmap joining the wizard images), a finished
// wizard marking the report modified and a cancelled one not, OK without a choice doing
// nothing, a report started from a template as a copy or inheriting from it by a name
// relative to the application folder, always with an empty file name afterwards, and how
// the two pages look.
#include "designer/window/rptNewItemDialog.h"

#include "ListViewCaptions.h"
#include "OneMemoReport.h"
#include "designer/window/rptDesgn.h"
#include "designer/window/rptFileCommands.h"
#include "platform/core/Exceptions.h"
#include "platform/core/FileUtils.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/ImageList.h"
#include "platform/gfx/testing/PictureTest.h"
#include "platform/stdctrls/ComCtrls.h"
#include "platform/stdctrls/ComCtrlsListView.h"
#include "platform/stdctrls/StdCtrls.h"
#include "platform/testmain/TempDir.h"
#include "platform/testmain/TestPaths.h"
#include "report/rptOptions.h"
#include "report/rptRegistry.h"
#include "report/rptResources.h"

#include <gtest/gtest.h>

using namespace plat::test;

// A wizard with a picture of its own that finishes with the answer the test gives.
class TrptNewItemTestWizard : public TrptCustomWizard {
    TALO_CLASS(TrptNewItemTestWizard, TrptCustomWizard)
public:
    using TrptCustomWizard::TrptCustomWizard;
    static String GetDescription() { return "Shelf labels"; }
    // The return value tells the command whether the wizard finished (true) or was cancelled
    // (false).
    bool Execute() override
    {
        ++Runs;
        return Answer;
    }
    // Both values are static because the test registers the class and does not hold the wizard
    // object that runs. They outlive a test, so the fixture sets them again each time.
    static inline Integer Runs = 0;
    static inline bool Answer = true;
};

// A wizard showing the empty page of the wizard images.
class TrptNewItemPlainWizard : public TrptCustomWizard {
    TALO_CLASS(TrptNewItemPlainWizard, TrptCustomWizard)
public:
    using TrptCustomWizard::TrptCustomWizard;
    static String GetDescription() { return "Empty report"; }
    bool Execute() override { return true; }
};

namespace {

// The report of one text object in the designer window, with a file name; the two test
// wizards registered; a template folder with base.ru3 (a title band BaseTitle) and
// summary.ru3.
class NewItemDialog : public testing::Test {
protected:
    // The templates, the picture and the wizards are set up before the window opens. Clearing the
    // modified mark comes last, so that none of the preparation counts as a change to the report.
    NewItemDialog()
    {
        report.GetEngineOptions()->SetNewSilentMode(simSilent);
        SaveTitledTemplate("BaseTitle", {dir.File("base.ru3")});
        SaveTitledTemplate("SummaryTitle", {dir.File("summary.ru3")});

        bitmap.SetPixelFormat(pf24bit);
        bitmap.SetSize(32, 32);
        bitmap.GetCanvas()->GetBrush()->SetColor(clFuchsia);
        bitmap.GetCanvas()->FillRect(Rect(0, 0, 32, 32));
        bitmap.GetCanvas()->GetBrush()->SetColor(clRed);
        // The right and bottom edges are exclusive, so this is a 16 by 16 square with a margin of
        // 8 on each side.
        bitmap.GetCanvas()->FillRect(Rect(8, 8, 24, 24));
        TrptWizardCollection* wizards = GetWizardRegistry();
        wizards->RegisterWizard<TrptNewItemTestWizard>(-1);
        // The wizard just registered is the last item, so this line has to follow its registration
        // directly. The registry keeps a pointer to the fixture's bitmap, which must therefore
        // outlive the registration.
        wizards->GetItem(wizards->GetCount() - 1)->Bitmap = &bitmap;
        wizards->RegisterWizard<TrptNewItemPlainWizard>(0);
        TrptNewItemTestWizard::Runs = 0;
        TrptNewItemTestWizard::Answer = true;

        window = OpenOneMemoReport(report);
        report.SetFileName(dir.File("shelf.ru3"));
        window->GetFileCommands()->SetTemplateDir(dir.Path());
        window->SetModified(false);
    }
    ~NewItemDialog() override
    {
        // The window is deleted while the report still exists, since the members are destroyed
        // after this body. The wizards are unregistered here for the same reason: the registry
        // points to the bitmap member.
        if (report.Designer) delete report.Designer;
        GetWizardRegistry()->UnregisterWizard(TrptNewItemTestWizard::StaticClass());
        GetWizardRegistry()->UnregisterWizard(TrptNewItemPlainWizard::StaticClass());
    }
    // The index of a wizard's item in the list.
    static Integer WizardItem(TrptNewItemForm* Dialog, const String& Caption)
    {
        // The item is found by its caption because other wizards may be registered as well and
        // shift the positions. The result is -1 if there is no such item.
        const std::vector<String> captions = ListViewCaptions(Dialog->ItemsLV);
        const auto at = std::find(captions.begin(), captions.end(), Caption);
        return at == captions.end() ? -1 : Integer(at - captions.begin());
    }

    // Members are built in this order and destroyed in reverse, so the platform is there before
    // the bitmap and the report and goes away after them.
    PlatformScope platform;
    TempDir dir{"new-item-dialog"};
    TBitmap bitmap;
    TrptReport report{nullptr};
    TrptDesignerForm* window = nullptr;
};

} // namespace

TEST(NewItemRules, AnInheritedTemplateIsNamedRelativeToTheApplicationFolder)
{
    struct Case {
        const char* AppFolder;
        const char* Template;
        const char* Parent;
    };
    // The application folder may come with or without its final slash. A template below it keeps
    // its subfolder; one outside goes up first: from /app/ to /srv/tpl/base.ru3 is
    // "../srv/tpl/base.ru3".
    for (const Case c : {Case{"/app/", "/app/base.ru3", "base.ru3"}, Case{"/app", "/app/base.ru3", "base.ru3"},
                         Case{"/app/", "/app/tpl/base.ru3", "tpl/base.ru3"},
                         Case{"/app/", "/srv/tpl/base.ru3", "../srv/tpl/base.ru3"}}) {
        SCOPED_TRACE(c.Template);
        EXPECT_EQ(rptTemplateParentName(c.AppFolder, c.Template), c.Parent);
    }
}

TEST_F(NewItemDialog, TheWizardsShowTheirDescriptionsAndPicturesAndAFinishedOneMarksTheReport)
{
    ASSERT_TRUE(window);
    TCustomImageList* images = GetResources()->GetWizardButtonImages();
    // The image list is shared, so the test compares with the count found here and not with a
    // fixed number.
    const Integer imagesBefore = images->GetCount();
    // Runs is not reset between the rounds, which is why 1 and then 2 is expected below.
    for (const bool answer : {true, false}) {
        SCOPED_TRACE(answer);
        TrptNewItemTestWizard::Answer = answer;
        window->SetModified(false);
        AnswerNextDialog([&](TCustomForm* Form) {
            auto* dialog = dynamic_cast<TrptNewItemForm*>(Form);
            ASSERT_TRUE(dialog);
            EXPECT_EQ(dialog->GetCaption(), "新项目");
            EXPECT_EQ(dialog->PageControl->GetActivePage(), dialog->ItemsTab);
            EXPECT_EQ(dialog->ItemsLV->GetLargeImages(), images);
            const Integer own = WizardItem(dialog, "Shelf labels");
            const Integer plain = WizardItem(dialog, "Empty report");
            ASSERT_GE(own, 0);
            ASSERT_GE(plain, 0);
            // The bitmap joined the images once, as their last picture.
            EXPECT_EQ(images->GetCount(), imagesBefore + 1);
            // Positions start at 0, so the old count is the index of the added picture: with 6
            // images before, it is number 6 of 7. The same values hold in the second round, when
            // the dialog opens again.
            EXPECT_EQ(dialog->ItemsLV->GetItems()->GetItem(own)->GetImageIndex(), imagesBefore);
            EXPECT_EQ(dialog->ItemsLV->GetItems()->GetItem(plain)->GetImageIndex(), 0);
            TListItem* item = dialog->ItemsLV->GetItems()->GetItem(own);
            // The middle of the icon is a point sure to hit the item: an icon from 10 to 42 is
            // clicked at 26. The double click stands in for choosing the item and pressing OK.
            const TRect icon = item->DisplayRect(drIcon);
            DoubleClick(dialog->ItemsLV, {(icon.Left + icon.Right) / 2, (icon.Top + icon.Bottom) / 2});
        });
        rptNewItemCommand(window);
        EXPECT_EQ(TrptNewItemTestWizard::Runs, answer ? 1 : 2);
        EXPECT_EQ(window->GetModified(), answer);
    }
    // An answer still waiting would mean that one of the dialogs did not open.
    EXPECT_EQ(PendingAnswers(), 0);
}

TEST_F(NewItemDialog, OkWithoutAChosenItemOrCancelChangesNothing)
{
    ASSERT_TRUE(window);
    // OK is pressed once on each page with nothing selected. The command still has to return, and
    // the checks after the loop cover both rounds and the Cancel.
    for (const bool templates : {false, true}) {
        AnswerNextDialog([&](TCustomForm* Form) {
            auto* dialog = static_cast<TrptNewItemForm*>(Form);
            if (templates) dialog->PageControl->SetActivePage(dialog->TemplateTab);
            EXPECT_EQ(dialog->TemplateLV->GetSelected(), nullptr);
            Click(dialog->OkB);
        });
        rptNewItemCommand(window);
    }
    AnswerNextDialog([&](TCustomForm* Form) {
        auto* dialog = static_cast<TrptNewItemForm*>(Form);
        // An item is selected this time, so it is Cancel alone that keeps the wizard from running.
        dialog->ItemsLV->SetItemIndex(0);
        Click(dialog->CancelB);
    });
    rptNewItemCommand(window);
    EXPECT_EQ(TrptNewItemTestWizard::Runs, 0);
    EXPECT_TRUE(report.FindObject("Memo1"));
    EXPECT_EQ(report.GetFileName(), dir.File("shelf.ru3"));
    EXPECT_FALSE(window->GetModified());

    // The designer component may forbid new reports: no dialog then.
    TrptDesigner component(nullptr);
    // The component is not handed to the window or the command; it takes effect while it exists,
    // here until the end of the test.
    component.SetRestrictions({drDontCreateReport});
    // This answer is meant to stay unused: one pending answer afterwards shows that no dialog
    // opened. It is then cleared so that it cannot answer a later dialog.
    AnswerNextDialog(mrOk);
    rptNewItemCommand(window);
    EXPECT_EQ(PendingAnswers(), 1);
    ClearAnswers();
}

TEST_F(NewItemDialog, ATemplateStartsTheReportAsACopyOrInheritingWithoutAFileName)
{
    ASSERT_TRUE(window);
    for (const bool inherit : {false, true}) {
        SCOPED_TRACE(inherit);
        // The command empties the file name, so it is set again for each round; otherwise the
        // second check would pass without anything happening.
        report.SetFileName(dir.File("shelf.ru3"));
        AnswerNextDialog([&](TCustomForm* Form) {
            auto* dialog = static_cast<TrptNewItemForm*>(Form);
            dialog->PageControl->SetActivePage(dialog->TemplateTab);
            ASSERT_EQ(ListViewCaptions(dialog->TemplateLV), (std::vector<String>{"base.ru3", "summary.ru3"}));
            EXPECT_EQ(dialog->TemplateLV->GetItems()->GetItem(0)->GetImageIndex(), 5);
            dialog->TemplateLV->SetItemIndex(0);
            dialog->InheritCB->SetChecked(inherit);
            Click(dialog->OkB);
        });
        rptNewItemCommand(window);
        EXPECT_EQ(report.GetFileName(), "");
        ASSERT_TRUE(report.FindObject("BaseTitle"));
        EXPECT_FALSE(report.FindObject("Memo1"));
        // Both ways bring the title band into the report. What differs is whether it belongs to
        // the parent report, and a copy also has no parent name.
        EXPECT_EQ(report.FindObject("BaseTitle")->IsAncestor(), inherit);
        if (!inherit) {
            EXPECT_EQ(report.GetParentReport(), "");
            continue;
        }
        // Relative to the application folder, and found again from there.
        const String parent = report.GetParentReport();
        EXPECT_EQ(parent, rptTemplateParentName(report.GetApplicationFolder(), dir.File("base.ru3")));
        ASSERT_FALSE(parent.empty());
        EXPECT_NE(parent[0], '/');
        // The two parts are joined without a separator, so the application folder has to end in
        // one. Expanding removes any "..": "/app/" with "../srv/tpl/base.ru3" gives
        // "/srv/tpl/base.ru3".
        EXPECT_EQ(ExpandFileName(report.GetApplicationFolder() + parent), dir.File("base.ru3"));
    }
    // The designer shows the new report: its page on the surface.
    EXPECT_EQ(window->GetPage()->GetName(), "Page1");
}

// A wizard or a template replaces the report: with unsaved changes the save question
// comes first. Cancel leaves the report as it was, No goes on without saving, Yes saves
// to the report's file and goes on.
TEST_F(NewItemDialog, AReportWithChangesIsOfferedForSavingBeforeItIsReplaced)
{
    ASSERT_TRUE(window);
    // For the wizard, replaced means that it was allowed to run.
    const struct {
        bool templates;
        TModalResult answer;
        bool replaced;
    } cases[] = {
        {true, mrCancel, false}, {true, mrNo, true}, {true, mrYes, true}, {false, mrCancel, false}, {false, mrNo, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.templates ? "template " : "wizard ") + std::to_string(c.answer));
        report.SetFileName(dir.File("shelf.ru3"));
        // With the file gone beforehand, finding it after the command shows that this round saved
        // it, which is expected for Yes alone.
        DeleteFile(dir.File("shelf.ru3"));
        TrptNewItemTestWizard::Runs = 0;
        // A band added since the last save: gone once the report is replaced.
        auto* marker = new TrptReportSummary(report.GetPages(report.GetPagesCount() - 1));
        marker->SetName("Marker");
        window->ReloadPages(-2);
        // Without the modified mark there is no save question, and the second queued answer would
        // be left over.
        window->SetModified(true);
        // The list of message boxes grows over the rounds, so the count before the command is
        // needed to see that exactly one was added.
        const size_t shown = MessageBoxes().size();
        AnswerNextDialog([&](TCustomForm* Form) {
            auto* dialog = static_cast<TrptNewItemForm*>(Form);
            if (c.templates) {
                dialog->PageControl->SetActivePage(dialog->TemplateTab);
                dialog->TemplateLV->SetItemIndex(0);
            } else {
                dialog->ItemsLV->SetItemIndex(WizardItem(dialog, "Shelf labels"));
            }
            Click(dialog->OkB);
        });
        // Answers are used in the order they were queued: the lambda above serves the new-item
        // dialog, this one the save question that follows its OK.
        AnswerNextDialog(c.answer);
        rptNewItemCommand(window);
        ASSERT_EQ(MessageBoxes().size(), shown + 1);
        EXPECT_NE(MessageBoxes().back().text.find("shelf.ru3"), String::npos);
        EXPECT_EQ(FileExists(dir.File("shelf.ru3")), c.answer == mrYes);
        // The test wizard does not touch the report, so the marker stays there even after it ran;
        // for wizards the number of runs is checked instead.
        if (c.templates)
            EXPECT_EQ(report.FindObject("Marker") == nullptr, c.replaced);
        else
            EXPECT_EQ(TrptNewItemTestWizard::Runs, c.replaced ? 1 : 0);
        if (!c.replaced) {
            EXPECT_TRUE(report.FindObject("Marker"));
            EXPECT_TRUE(window->GetModified());
            EXPECT_EQ(report.GetFileName(), dir.File("shelf.ru3"));
        }
        // The marker is still there after a cancel and after a wizard. It has to go before the
        // next round adds one of the same name, and the window's pages are reloaded because an
        // object was deleted behind its back.
        if (TrptComponent* left = report.FindObject("Marker")) {
            delete left;
            window->ReloadPages(-2);
        }
    }
    EXPECT_EQ(PendingAnswers(), 0);
}

TEST_F(NewItemDialog, ATemplateThatFailsToLoadStillLeavesTheReportWithoutAFileName)
{
    ASSERT_TRUE(window);
    // The hook throws in place of loading, and the exception has to come out of the command
    // unchanged, naming the template by its full path.
    report.OnLoadTemplate = [](TrptReport*, const String& Name) { throw Exception("no template " + Name); };
    AnswerNextDialog([&](TCustomForm* Form) {
        auto* dialog = static_cast<TrptNewItemForm*>(Form);
        dialog->PageControl->SetActivePage(dialog->TemplateTab);
        dialog->TemplateLV->SetItemIndex(1);
        Click(dialog->OkB);
    });
    try {
        rptNewItemCommand(window);
        // Reached when the command returns normally, which would otherwise let the test pass
        // without the failure it is about.
        ADD_FAILURE() << "no failure";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "no template " + dir.File("summary.ru3"));
    }
    // The name is emptied even though loading failed, so a later save cannot go to shelf.ru3, the
    // file of the report before.
    EXPECT_EQ(report.GetFileName(), "");
    report.OnLoadTemplate = nullptr;
}

TEST_F(NewItemDialog, TwoPagesAsAPersonLookedAtThem)
{
    ASSERT_TRUE(window);
    TrptNewItemForm dialog(window);
    // Shown without running it modally, so the test itself can change the pages and take the
    // pictures.
    dialog.Show();
    RunUntilIdle();
    dialog.ItemsLV->SetItemIndex(0);
    RunUntilIdle();
    EXPECT_TRUE(MatchesReference(Snapshot(&dialog), std::string(TALO_TEST_DATA) + "/new-items-wizards.png",
                                 CompareOptions{16, {}, 40}));
    dialog.PageControl->SetActivePage(dialog.TemplateTab);
    dialog.TemplateLV->SetItemIndex(1);
    dialog.InheritCB->SetChecked(true);
    // The page change, the selection and the check box have to be painted before the second
    // picture is taken.
    RunUntilIdle();
    EXPECT_TRUE(MatchesReference(Snapshot(&dialog), std::string(TALO_TEST_DATA) + "/new-items-templates.png",
                                 CompareOptions{16, {}, 40}));
    dialog.Hide();
}

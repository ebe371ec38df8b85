// The report data dialog driven as a user would: datasets checked and unchecked become the
// report's datasets on OK and nothing changes on Cancel; with the designer running as a
// program of its own it lists the named connections, one checked at most; its size is
// kept for the next opening and the controls follow it; the designer window's command
// marks the report changed and shows the datasets in the data tree, unless restricted.
#include "designer/window/rptReportDataDialog.h"
#include "ConnectionRegistry.h"
#include "OneMemoReport.h"
#include "designer/tools/rptDataTree.h"
#include "designer/window/rptDesgn.h"
#include "platform/core/Registry.h"
#include "platform/stdctrls/CheckLst.h"
#include "platform/stdctrls/ComCtrlsTree.h"
#include "platform/stdctrls/StdCtrls.h"
#include "platform/testmain/TempDir.h"
#include "platform/testmain/TempRegistry.h"
#include "platform/testmain/TestPaths.h"
#include "platform/ui/WinApi.h"
#include "report/rptDataSet.h"
#include "report/rptOptions.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace plat::test;

namespace {

// Clicks the check box of row Index.
void ClickReportDataBox(TCheckListBox* List, Integer Index)
{
    // The click lands in the middle of the check area and half a row below the row's top, so with
    // rows 16 high row 1 is hit at y = 24. The formula counts from the top of the control and has
    // no term for scrolling, so it fits only a list that is not scrolled.
    Click(List, TPoint{TCheckListBox::CheckAreaWidth() / 2, Index * List->GetItemHeight() + List->GetItemHeight() / 2});
}

// Collects the state of every row into one vector, so a single comparison covers the checks and
// the number of rows alike.
std::vector<bool> ReportDataChecks(TCheckListBox* List)
{
    std::vector<bool> checks;
    for (Integer i = 0; i < List->GetItems()->Count(); ++i) checks.push_back(List->GetChecked(i));
    return checks;
}

// Each test starts from two datasets belonging to the report's data page, of which only the first
// is in the report's list: one row checked, one not.
class ReportDataDialog : public testing::Test {
protected:
    void SetUp() override
    {
        // Has to come first, because the datasets created below take the object named "Data" as
        // their owner.
        report.CheckDataPage();
        // Only the first element spells out its type; the list's element type is deduced from it
        // and the second pair of braces is converted to that.
        for (auto [name, userName] : {std::pair{"ArticleTable", "Articles"}, {"CashTable", "Cash"}}) {
            auto* dataSet = new TrptUserDataSet(report.FindObject("Data"));
            dataSet->SetName(name);
            dataSet->SetUserName(userName);
            dataSets.push_back(dataSet);
        }
        // "Cash" is deliberately left out, so that the dialog has something to add.
        report.GetDataSets()->AddDataSet(dataSets[0]);
    }

    // Members are destroyed in reverse order, so the platform and the registry declared here
    // outlive the report.
    PlatformScope platform;
    TempRegistry registry;
    TrptReport report{nullptr};
    // Plain pointers for comparing; the datasets belong to the owner they were created with, so
    // nothing here deletes them.
    std::vector<TrptDataSet*> dataSets;
};

// One dialog object is shown three times, which also proves that the rows are read from the report
// at each showing and not just at construction.
TEST_F(ReportDataDialog, CheckedDatasetsBecomeTheReportsOnOkOnly)
{
    TrptReportDataForm dialog(nullptr, &report);
    EXPECT_FALSE(dialog.ConnectionMode());
    EXPECT_EQ(dialog.GetCaption(), "选取报表数据库");
    EXPECT_EQ(dialog.OKB->GetCaption(), "确定");
    EXPECT_EQ(dialog.CancelB->GetCaption(), "取消");
    EXPECT_EQ(dialog.DatasetsLB->GetItemHeight(), 16);

    // ShowModal returns only when the dialog closes, so the answer must be queued before it; the
    // checks inside run while the dialog is open.
    AnswerNextDialog([&](TCustomForm*) {
        EXPECT_EQ(dialog.DatasetsLB->GetItems()->GetText(), "Articles\r\nCash\r\n");
        EXPECT_EQ(ReportDataChecks(dialog.DatasetsLB), (std::vector<bool>{true, false}));
        // Both boxes are flipped, turning {true, false} into its exact opposite, so anything that
        // Cancel let through would show in the report's list.
        ClickReportDataBox(dialog.DatasetsLB, 0);
        ClickReportDataBox(dialog.DatasetsLB, 1);
        EXPECT_EQ(ReportDataChecks(dialog.DatasetsLB), (std::vector<bool>{false, true}));
        PressKey(VK_ESCAPE);
    });
    EXPECT_EQ(dialog.ShowModal(), mrCancel);
    // An assertion that stops the test, since the next line reads item 0 and needs the list to
    // have one.
    ASSERT_EQ(report.GetDataSets()->GetCount(), 1);
    EXPECT_EQ(report.GetDataSets()->GetItem(0)->GetDataSet(), dataSets[0]);

    AnswerNextDialog([&](TCustomForm*) {
        // The clicks abandoned by Escape are gone: the checks are again those of the report.
        EXPECT_EQ(ReportDataChecks(dialog.DatasetsLB), (std::vector<bool>{true, false}));
        ClickReportDataBox(dialog.DatasetsLB, 1);
        Click(dialog.OKB);
    });
    EXPECT_EQ(dialog.ShowModal(), mrOk);
    ASSERT_EQ(report.GetDataSets()->GetCount(), 2);
    EXPECT_EQ(report.GetDataSets()->GetItem(1)->GetDataSet(), dataSets[1]);

    // Everything unchecked: the report is left without datasets.
    AnswerNextDialog([&](TCustomForm*) {
        // The OK before this left both rows checked, so one click on each clears them.
        ClickReportDataBox(dialog.DatasetsLB, 0);
        ClickReportDataBox(dialog.DatasetsLB, 1);
        Click(dialog.OKB);
    });
    dialog.ShowModal();
    EXPECT_EQ(report.GetDataSets()->GetCount(), 0);
}

TEST_F(ReportDataDialog, AStandaloneDesignerChoosesOneNamedConnection)
{
    // "Shop" exists under both roots and is therefore listed twice: the machine's connections come
    // first, then the user's.
    for (auto [root, name] : {std::pair{HKEY_LOCAL_MACHINE, "Shop"}, {HKEY_LOCAL_MACHINE, "Stock"},
                              {HKEY_CURRENT_USER, "Shop"}})
        conntest::PutConnection(root, name, "Data Source=sqlite:Data");
    TrptDesigner component(nullptr);
    // Must be set before the dialog is created. The dialog is given no reference to this
    // component, yet it is already in connection mode right after construction.
    component.SetStandalone(true);
    // Lower case on purpose: the comparison ignores case, so both "Shop" rows start checked, the
    // one situation here with two checks at once.
    report.GetReportOptions()->SetConnectionName("shop");
    TrptReportDataForm dialog(nullptr, &report);
    EXPECT_TRUE(dialog.ConnectionMode());
    EXPECT_EQ(dialog.GetCaption(), "连接");

    AnswerNextDialog([&](TCustomForm*) {
        EXPECT_EQ(dialog.DatasetsLB->GetItems()->GetText(), "Shop\r\nStock\r\nShop\r\n");
        EXPECT_EQ(ReportDataChecks(dialog.DatasetsLB), (std::vector<bool>{true, false, true}));
        // Checking a row clears all the others, here two of them: {true, false, true} becomes
        // {false, true, false}.
        ClickReportDataBox(dialog.DatasetsLB, 1);
        EXPECT_EQ(ReportDataChecks(dialog.DatasetsLB), (std::vector<bool>{false, true, false}));
        ClickReportDataBox(dialog.DatasetsLB, 2);
        EXPECT_EQ(ReportDataChecks(dialog.DatasetsLB), (std::vector<bool>{false, false, true}));
        Click(dialog.OKB);
    });
    EXPECT_EQ(dialog.ShowModal(), mrOk);
    // The text of the checked row is stored, so the report's "shop" takes over the spelling of the
    // list.
    EXPECT_EQ(report.GetReportOptions()->GetConnectionName(), "Shop");
    EXPECT_EQ(report.GetDataSets()->GetCount(), 1);   // the datasets are not this mode's business
}

TEST_F(ReportDataDialog, TheSizeIsKeptForTheNextOpeningAndTheControlsFollowIt)
{
    // Gaps are 4 and buttons 75 by 25. The list's height gives up one button and three gaps: above
    // it, below it and under the buttons. With a client width of 300, Cancel starts at 221 and OK
    // at 142, ending at 217, one gap before Cancel.
    auto expectLaidOut = [](TrptReportDataForm& Dialog) {
        const Integer w = Dialog.GetClientWidth(), h = Dialog.GetClientHeight();
        EXPECT_EQ(Dialog.DatasetsLB->GetBoundsRect(), Bounds(4, 4, w - 8, h - 25 - 12));
        EXPECT_EQ(Dialog.CancelB->GetLeft(), w - 75 - 4);
        EXPECT_EQ(Dialog.OKB->GetLeft(), w - 75 - 75 - 8);
        EXPECT_EQ(Dialog.OKB->GetTop(), h - 25 - 4);
        EXPECT_EQ(Dialog.CancelB->GetTop(), h - 25 - 4);
    };
    {
        TrptReportDataForm dialog(nullptr, &report);
        EXPECT_EQ(dialog.GetBorderIcons(), TBorderIcons{});
        AnswerNextDialog([&](TCustomForm*) {
            expectLaidOut(dialog);
            dialog.SetBounds(dialog.GetLeft(), dialog.GetTop(), 400, 330);
            // Lets the pending messages run, so the controls are measured after the resize has
            // been handled.
            RunUntilIdle();
            expectLaidOut(dialog);
            // Leaving by Escape is enough: the size is kept although the dialog is cancelled.
            PressKey(VK_ESCAPE);
        });
        dialog.ShowModal();
    }
    // The first dialog was destroyed at the end of its block, so this one can know 400 by 330 only
    // from what was kept.
    TrptReportDataForm again(nullptr, &report);
    AnswerNextDialog([&](TCustomForm*) {
        EXPECT_EQ(again.GetWidth(), 400);
        EXPECT_EQ(again.GetHeight(), 330);
        expectLaidOut(again);
        PressKey(VK_ESCAPE);
    });
    again.ShowModal();
}

TEST_F(ReportDataDialog, TheDesignersCommandMarksTheReportChangedAndRefreshesTheDataTree)
{
    // With "Articles" gone as well, the one click further down makes "Cash" the only checked
    // dataset.
    report.GetDataSets()->Clear();
    TrptDesignerForm* window = OpenOneMemoReport(report);
    ASSERT_NE(window, nullptr);
    TTreeView* tree = window->GetDataTree()->DataTree;
    // Looks through all nodes of the tree for an exact text, wherever the dataset's node hangs.
    auto treeShows = [&](const String& Text) {
        for (Integer i = 0; i < tree->GetItems()->GetCount(); ++i)
            if (tree->GetItems()->GetItem(i)->GetText() == Text) return true;
        return false;
    };
    // The starting point: without it the last check for "Cash" would prove nothing about the
    // refresh.
    EXPECT_FALSE(treeShows("Cash"));

    // Restricted: no dialog at all (an unanswered dialog would stall the test).
    TrptDesigner component(nullptr);
    component.SetRestrictions({drDontEditReportData});
    rptReportDataCommand(window);
    // Lifted again, because the next two commands have to open the dialog.
    component.SetRestrictions({});

    // Cancel: nothing changes.
    AnswerNextDialog(mrCancel);
    rptReportDataCommand(window);
    EXPECT_FALSE(window->GetModified());

    AnswerNextDialog([&](TCustomForm* Form) {
        auto* dialog = static_cast<TrptReportDataForm*>(Form);
        EXPECT_EQ(dialog->GetOwner(), window);
        ClickReportDataBox(dialog->DatasetsLB, 1);
        Click(dialog->OKB);
    });
    rptReportDataCommand(window);
    EXPECT_TRUE(window->GetModified());
    EXPECT_TRUE(report.Modified);
    EXPECT_TRUE(treeShows("Cash"));
    // Closes the designer while the component and the fixture's report, both destroyed later,
    // still exist.
    delete report.Designer;
}

// The till's estimate template names the sale's two datasets, which the designer program
// does not have: the dialog lists them under their names, checked, and OK with nothing
// touched keeps them in the file saved afterwards (they went before, and the till then
// failed on the template).
TEST_F(ReportDataDialog, DatasetsTheDesignerCannotSeeAreListedAndKeptByOk)
{
    // The template is copied because SaveReport below writes to the file it was loaded from, which
    // must not be the one in the source tree.
    TempDir dir("report-data");
    const String file = dir.File("SaleDan.ru3");
    std::filesystem::copy_file(std::string(TALO_SOURCE_DIR) + "/app/appdir/App_Report/SaleDan.ru3", file.c_str());
    TrptReport estimate(nullptr);
    ASSERT_TRUE(estimate.LoadFromFile(file));
    // Returns with the designer still open, so the test can go on to use its window.
    estimate.DesignReport(false, false);
    RunUntilIdle();
    auto* window = dynamic_cast<TrptDesignerForm*>(estimate.Designer);
    ASSERT_NE(window, nullptr);

    AnswerNextDialog([&](TCustomForm* Form) {
        auto* dialog = static_cast<TrptReportDataForm*>(Form);
        // "Articles" and "Cash" are missing from the rows since they belong to the fixture's
        // report and not to this one.
        EXPECT_EQ(dialog->DatasetsLB->GetItems()->GetText(), "rptDBDataset1\r\nrptDBDataset2\r\n");
        EXPECT_EQ(ReportDataChecks(dialog->DatasetsLB), (std::vector<bool>{true, true}));
        Click(dialog->OKB);
    });
    rptReportDataCommand(window);
    // OK counts as a change even when no box was touched.
    EXPECT_TRUE(window->GetModified());
    ASSERT_TRUE(window->SaveReport());
    delete estimate.Designer;

    // A fresh report is loaded after the designer is gone, so the names can come only from the
    // saved file.
    TrptReport saved(nullptr);
    ASSERT_TRUE(saved.LoadFromFile(file));
    TrptReportDataSets* list = saved.GetDataSets();
    ASSERT_EQ(list->GetCount(), 2);
    EXPECT_EQ(list->GetItem(0)->GetDataSetName(), "rptDBDataset1");
    EXPECT_EQ(list->GetItem(1)->GetDataSetName(), "rptDBDataset2");
}

TEST_F(ReportDataDialog, Picture)
{
    TrptReportDataForm dialog(nullptr, &report);
    // Shown without a modal loop, so the lines below can size the dialog and take its picture.
    dialog.Show();
    // The size another test left for the next opening does not matter here.
    dialog.SetBounds(dialog.GetLeft(), dialog.GetTop(), 237, 272);
    RunUntilIdle();
    EXPECT_TRUE(MatchesReference(Snapshot(&dialog), std::string(TALO_TEST_DATA) + "/report-data-dialog.png",
                                 CompareOptions{16, {}, 40}));
    dialog.Hide();
}

} // namespace

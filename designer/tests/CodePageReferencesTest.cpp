// The designer window's code page with the robot: data tree items dragged onto the code or
// double-clicked go in at the caret, and Ctrl+Space pops up the completion list the report
// fills (its objects, or the members a dotted name leads to), an accepted entry going into
// the code.
#include "designer/tools/rptDataTree.h"
#include "designer/tools/rptDataTreeItems.h"
#include "designer/tools/rptSynMemo.h"
#include "designer/window/rptCodeCompletion.h"
#include "designer/window/rptDesignerForm.h"
#include "platform/core/StringList.h"
#include "platform/stdctrls/ComCtrlsTree.h"
#include "platform/stdctrls/StdCtrls.h"
#include "platform/testmain/TempRegistry.h"
#include "platform/ui/testing/TestRobot.h"
#include "report/rptBands.h"
#include "report/rptDataSet.h"
#include "report/rptMemoView.h"
#include "report/rptOptions.h"
#include "report/rptPages.h"
#include "report/rptPopupForm.h"
#include "report/rptReport.h"

#include <gtest/gtest.h>

#include <cstdint>

using namespace plat::test;

namespace {

// A report with the dataset Cust (Name, City) and a page holding Memo1, open in the
// designer on its code page.
class CodePageReferences : public testing::Test {
protected:
    CodePageReferences()
    {
        report.CheckDataPage();
        auto* cust = new TrptUserDataSet(report.FindObject("Data"));
        cust->SetName("Cust");
        cust->GetFields()->SetText("Name\r\nCity\r\n");
        report.GetDataSets()->AddDataSet(cust);
        auto* page = new TrptReportPage(&report);
        page->SetName("Page1");
        page->SetDefaults();
        auto* band = new TrptMasterData(page);
        band->SetName("Band1");
        band->SetBounds(0, 100, 400, 60);
        auto* memo = new TrptMemoView(band);
        memo->SetName("Memo1");
        memo->SetBounds(20, 110, 150, 20);
        report.DesignReport(false, false);
        RunUntilIdle();
        window = dynamic_cast<TrptDesignerForm*>(report.Designer);
        code = window ? window->GetCodeWindow() : nullptr;
        data = window ? window->GetDataTree() : nullptr;
        if (window) window->SetPage(nullptr);
    }
    ~CodePageReferences() override
    {
        if (report.Designer) delete report.Designer;
    }
    // The code, with the caret at (X, Y).
    void SetCode(const String& Text, Integer X, Integer Y)
    {
        code->GetLines()->SetText(Text);
        code->SetPos(X, Y);
        RunUntilIdle();
    }
    String CodeLine(Integer Y) const { return code->GetLines()->Get(Y - 1); }
    static TPoint OnCodePageNode(TTreeView* Tree, const String& Text)
    {
        for (Integer i = 0; i < Tree->GetItems()->GetCount(); ++i) {
            TTreeNode* node = Tree->GetItems()->GetItem(i);
            if (node->GetText() != Text) continue;
            const TRect r = Tree->NodeRect(node);
            return ScreenPoint(Tree, Point(Tree->ButtonLeft(node) + 40, (r.Top + r.Bottom) / 2));
        }
        ADD_FAILURE() << "no node " << Text;
        return {};
    }
    void DoubleClickCodePageNode(TTreeView* Tree, const String& Text)
    {
        const TPoint at = OnCodePageNode(Tree, Text);
        DoubleClick(Tree, Tree->ScreenToClient(at));
    }

    PlatformScope platform;
    TempRegistry registry;
    TrptReport report{nullptr};
    TrptDesignerForm* window = nullptr;
    TrptSyntaxMemo* code = nullptr;
    TrptDataTreeForm* data = nullptr;
};

TEST_F(CodePageReferences, ADataItemDroppedOnTheCodeOrDoubleClickedGoesInAtTheCaret)
{
    ASSERT_NE(window, nullptr);
    SetCode("begin\r\n  x := ;\r\nend.", 8, 2);
    data->ShowTab(rptDataTab);
    RunUntilIdle();

    ASSERT_FALSE(window->GetModified());
    const Integer snapshots = window->GetUndoBuffer()->UndoCount();

    // Dropped anywhere over the code, a field goes in at the caret; the code has the focus.
    DragMouse(OnCodePageNode(data->DataTree, "City"), ScreenPoint(code, {200, 100}));
    EXPECT_EQ(CodeLine(2), "  x := <Cust.\"City\">;");
    EXPECT_TRUE(code->Focused());
    // An edit of the code: the report is changed, the snapshot waits for leaving the page.
    EXPECT_TRUE(window->GetModified());
    EXPECT_EQ(window->GetUndoBuffer()->UndoCount(), snapshots);
    // A dataset has no reference to give: the drop is refused.
    DragMouse(OnCodePageNode(data->DataTree, "Cust"), ScreenPoint(code));
    EXPECT_EQ(CodeLine(2), "  x := <Cust.\"City\">;");

    // A variable double-clicked follows the field.
    data->ShowTab(rptVariablesTab);
    RunUntilIdle();
    DoubleClickCodePageNode(data->VariablesTree, "Page#");
    EXPECT_EQ(CodeLine(2), "  x := <Cust.\"City\"><Page#>;");
    EXPECT_TRUE(code->Focused());
    // A category gives nothing and leaves a selection in the code alone.
    code->CodeText().SetSelection({3, 2}, {4, 2});
    DoubleClickCodePageNode(data->VariablesTree, "系统变量");
    EXPECT_EQ(CodeLine(2), "  x := <Cust.\"City\"><Page#>;");
    EXPECT_EQ(code->GetSelText(), "x");

    // On a report page a double click does not reach the code.
    window->SetPage(report.GetPages(1));
    RunUntilIdle();
    DoubleClickCodePageNode(data->VariablesTree, "Page#");
    EXPECT_EQ(CodeLine(2), "  x := <Cust.\"City\"><Page#>;");
}

TEST_F(CodePageReferences, CtrlSpacePopsUpTheReportsMembersOrItsObjects)
{
    ASSERT_NE(window, nullptr);
    SetCode("begin\r\n  Report.\r\nend.", 10, 2);
    PressKeys("Ctrl+Space");
    TListBox* list = code->GetCompletionList();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(code->GetCompletionForm()->GetVisible());
    TStrings* items = list->GetItems();
    const Integer calc = items->IndexOf("Calc(const Expr: String): Variant");
    ASSERT_GE(calc, 0);
    EXPECT_EQ(reinterpret_cast<intptr_t>(items->GetObject(calc)), rptCompletionFunction);
    const Integer show = items->IndexOf("ShowReport");
    ASSERT_GE(show, 0);
    EXPECT_EQ(reinterpret_cast<intptr_t>(items->GetObject(show)), rptCompletionProcedure);
    EXPECT_GE(items->IndexOf("Terminated: Boolean"), 0);
    // The entry taken goes in after the dot, a call with its brackets.
    list->SetItemIndex(calc);
    PressKeys("Enter");
    EXPECT_EQ(code->GetCompletionForm(), nullptr);
    EXPECT_EQ(CodeLine(2), "  Report.Calc()");

    // Nothing to offer after a name the report does not know: no pop-up.
    SetCode("begin\r\n  Nobody.\r\nend.", 10, 2);
    PressKeys("Ctrl+Space");
    EXPECT_EQ(code->GetCompletionForm(), nullptr);

    // With no name before the caret, the report's objects.
    SetCode("begin\r\n  \r\nend.", 3, 2);
    PressKeys("Ctrl+Space");
    list = code->GetCompletionList();
    ASSERT_NE(list, nullptr);
    EXPECT_GE(list->GetItems()->IndexOf("Memo1 : TrptMemoView"), 0);
    EXPECT_GE(list->GetItems()->IndexOf("Cust : TrptUserDataSet"), 0);
    PressKeys("Escape");
    EXPECT_EQ(code->GetCompletionForm(), nullptr);
}

} // namespace

// The expression editor: OK gives the memo's text and Cancel nothing, the data tree's
// items double-clicked or dropped into the memo, its place kept in the report's
// settings and the data tree's position kept from one opening to the next, and its
// picture.
#include "SurfaceFixture.h"

#include "designer/tools/rptDataTree.h"
#include "designer/tools/rptDataTreeItems.h"
#include "designer/tools/rptExprEditor.h"
#include "platform/core/IniFiles.h"
#include "platform/stdctrls/ComCtrlsTree.h"
#include "platform/stdctrls/StdCtrls.h"
#include "platform/stdctrls/ExtCtrls.h"
#include "platform/stdctrls/ComCtrls.h"
#include "platform/testmain/TempDir.h"
#include "platform/testmain/TestPaths.h"
#include "report/rptDataSet.h"
#include "report/rptOptions.h"

using namespace plat::test;

namespace {

// Holds a report with one user dataset, Cust, and a designer window for it. The tests reach the
// editor in two ways: through EditExpressionText, which runs it modally and returns its text, or
// through Open, which leaves it standing so that its trees and memo can be worked with directly.
class ExprEditor : public testing::Test {
protected:
    ExprEditor()
    {
        // The settings go to the test's own folder, where the test on the editor's place reads
        // them back.
        report.SetIniFileName(folder.File("designer.ini"));
        // Has to come before the dataset, which is made on the object named Data.
        report.CheckDataPage();
        auto* ds = new TrptUserDataSet(report.FindObject("Data"));
        ds->SetName("Cust");
        ds->GetFields()->SetText("Name\r\nCity\r\n");
        report.GetDataSets()->AddDataSet(ds);
        designer = std::make_unique<TtestDesignerWindow>(&report);
    }
    // Without a modal loop the call returns while the editor is open. Messages are run first, so
    // the trees and the memo are ready for mouse input.
    TrptExprEditorForm* Open()
    {
        auto* editor = new TrptExprEditorForm(designer.get(), &report);
        editor->Show();
        RunUntilIdle();
        return editor;
    }
    // Takes the first node whose text matches exactly, in tree order, or nullptr when there is
    // none.
    static TTreeNode* Find(TTreeView* Tree, const String& Text)
    {
        for (Integer i = 0; i < Tree->GetItems()->GetCount(); ++i)
            if (Tree->GetItems()->GetItem(i)->GetText() == Text) return Tree->GetItems()->GetItem(i);
        return nullptr;
    }
    // A point in the vertical middle of the node's row, 40 to the right of its button's left edge,
    // so that a click lands beyond the button that opens and closes the node.
    static TPoint On(TTreeView* Tree, TTreeNode* Node)
    {
        const TRect r = Tree->NodeRect(Node);
        return Point(Tree->ButtonLeft(Node) + 40, (r.Top + r.Bottom) / 2);
    }
    static void SelectInMemo(TMemo* Memo, Integer Start, Integer Length)
    {
        Memo->SetSelStart(Start);
        Memo->SetSelLength(Length);
    }

    PlatformScope platform;
    TempDir folder{"expr-editor"};
    TrptReport report{nullptr};
    std::unique_ptr<TtestDesignerWindow> designer;
};

TEST_F(ExprEditor, OkGivesTheMemosTextAndCancelNothing)
{
    // Queued before the call, because EditExpressionText returns only once the dialog is closed.
    AnswerNextDialog([](TCustomForm* Form) {
        auto* editor = dynamic_cast<TrptExprEditorForm*>(Form);
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->GetCaption(), "运算式编辑器");
        EXPECT_EQ(editor->ExprMemo->GetText(), "[Total]");
        EXPECT_TRUE(editor->ExprMemo->Focused());
        // With the whole text selected, typing replaces "[Total]"; otherwise the result would
        // still contain it.
        editor->ExprMemo->SelectAll();
        TypeText("1 + 2");
        Click(editor->OkB);
    });
    EXPECT_EQ(EditExpressionText(designer.get(), &report, "[Total]"), "1 + 2");
    AnswerNextDialog(mrCancel);
    // Cancel gives an empty string, not the expression passed in.
    EXPECT_EQ(EditExpressionText(designer.get(), &report, "[Total]"), "");
}

TEST_F(ExprEditor, AnItemDoubleClickedOrDroppedReplacesTheMemosSelection)
{
    TrptExprEditorForm* editor = Open();
    TrptDataTreeForm* data = editor->DataTree;
    TMemo* memo = editor->ExprMemo;
    memo->SetText("a+b");
    // Position 2, length 1 selects the "b" of "a+b", which the double-clicked variable then
    // replaces.
    SelectInMemo(memo, 2, 1);
    data->ShowTab(rptVariablesTab);
    RunUntilIdle();
    DoubleClick(data->VariablesTree, On(data->VariablesTree, Find(data->VariablesTree, "Page#")));
    EXPECT_EQ(memo->GetText(), "a+<Page#>");
    EXPECT_TRUE(memo->Focused());
    // A category inserts nothing, yet the selection goes.
    SelectInMemo(memo, 0, 2);
    // The selection covers the "a+" of "a+<Page#>", so "<Page#>" is what remains.
    DoubleClick(data->VariablesTree, On(data->VariablesTree, Find(data->VariablesTree, "系统变量")));
    EXPECT_EQ(memo->GetText(), "<Page#>");

    data->ShowTab(rptDataTab);
    RunUntilIdle();
    // Caret at the start and nothing selected: the dropped field goes in front of "<Page#>" and
    // replaces nothing.
    SelectInMemo(memo, 0, 0);
    DragMouse(ScreenPoint(data->DataTree, On(data->DataTree, Find(data->DataTree, "City"))), ScreenPoint(memo));
    EXPECT_EQ(memo->GetText(), "<Cust.\"City\"><Page#>");
    // A dataset is refused.
    DragMouse(ScreenPoint(data->DataTree, On(data->DataTree, Find(data->DataTree, "Cust"))), ScreenPoint(memo));
    EXPECT_EQ(memo->GetText(), "<Cust.\"City\"><Page#>");
}

TEST_F(ExprEditor, ThePlaceIsKeptInTheSettingsAndTheDataTreesPositionFromOneOpeningToTheNext)
{
    TrptExprEditorForm* editor = Open();
    editor->SetBounds(50, 60, 500, 450);
    TrptDataTreeForm* data = editor->DataTree;
    data->ShowTab(rptFunctionsTab);
    TTreeNodes* nodes = data->FunctionsTree->GetItems();
    // A node from the middle, so that a tree simply opened at its first node would not match.
    TTreeNode* middle = nodes->GetItem(nodes->GetCount() / 2);
    data->FunctionsTree->SetTopItem(middle);
    // Kept as text, because the node goes with the editor and the second editor builds nodes of
    // its own.
    const String top = middle->GetText();
    editor->Close();
    RunUntilIdle();
    delete editor;
    {
        // The block closes the settings file before the editor is opened again. The default of 0
        // differs from the four values expected, so a missing entry fails.
        TIniFile settings(folder.File("designer.ini"));
        const String section = "Form4.TrptExprEditorForm";
        EXPECT_EQ(settings.ReadInteger(section, "Left", 0), 50);
        EXPECT_EQ(settings.ReadInteger(section, "Top", 0), 60);
        EXPECT_EQ(settings.ReadInteger(section, "Width", 0), 500);
        EXPECT_EQ(settings.ReadInteger(section, "Height", 0), 450);
    }

    editor = Open();
    // The rectangle holds right and bottom edges: 50 + 500 = 550 and 60 + 450 = 510.
    EXPECT_EQ(editor->GetBoundsRect(), TRect(50, 60, 550, 510));
    // The first editor has been deleted, so tab and scroll position must have been kept outside
    // it.
    EXPECT_EQ(editor->DataTree->GetActiveTab(), rptFunctionsTab);
    EXPECT_EQ(editor->DataTree->FunctionsTree->GetTopItem()->GetText(), top);
}

TEST_F(ExprEditor, ThePicture)
{
    TrptExprEditorForm* editor = Open();
    editor->SetBounds(100, 50, 360, 460);
    editor->ExprMemo->SetText("<Cust.\"Name\"> + ' ' + <Cust.\"City\">");
    editor->DataTree->ShowTab(rptDataTab);
    editor->DataTree->DataTree->SetSelected(Find(editor->DataTree->DataTree, "City"));
    RunUntilIdle();
    EXPECT_TRUE(MatchesReference(Snapshot(editor), std::string(TALO_TEST_DATA) + "/expression-editor.png",
                                 CompareOptions{16, {}, 40}));
}

} // namespace

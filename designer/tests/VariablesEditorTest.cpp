// The variables editor in the designer: new categories and variables from the keys and
// the tool bar, an expression typed and kept by Ctrl+Enter, a rename to a name in use
// refused with a message, the list editor's lines, data tree items put into the
// expression, Cancel leaving the report as it was, the stored splitter positions held to
// the window, and the picture of the window.
#include "OneMemoReport.h"

#include "designer/tools/rptDataTree.h"
#include "designer/tools/rptDataTreeItems.h"
#include "designer/window/rptVariablesEditor.h"
#include "platform/core/IniFiles.h"
#include "platform/core/StringList.h"
#include "platform/stdctrls/ComCtrlsToolBar.h"
#include "platform/stdctrls/ComCtrlsTree.h"
#include "platform/stdctrls/StdCtrls.h"
#include "platform/testmain/TempDir.h"
#include "platform/testmain/TestPaths.h"
#include "designer/editors/rptBandEditors.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>

using namespace plat::test;

namespace {

using VarEditorRows = std::vector<std::pair<String, String>>;

const VarEditorRows kVarEditorSample = {{"Loose", "1"}, {" Sales", ""}, {"Net", "[Sum]"}, {"Tax", "[Net]*0.17"}};

VarEditorRows VarEditorRowsOf(const TrptVariables* Vars)
{
    VarEditorRows rows;
    for (Integer i = 0; i < Vars->GetCount(); ++i)
        rows.emplace_back(Vars->GetItem(i)->GetName(), VarToStrDef(Vars->GetItem(i)->GetValue(), ""));
    return rows;
}

// The tree's nodes as "text" indented by two blanks a level.
std::vector<String> VarEditorTreeLines(TTreeView* Tree)
{
    std::vector<String> lines;
    for (Integer i = 0; i < Tree->GetItems()->GetCount(); ++i) {
        TTreeNode* node = Tree->GetItems()->GetItem(i);
        lines.push_back(String(size_t(node->GetLevel()) * 2, ' ') + node->GetText());
    }
    return lines;
}

TTreeNode* VarEditorNode(TTreeView* Tree, const String& Text)
{
    for (Integer i = 0; i < Tree->GetItems()->GetCount(); ++i)
        if (Tree->GetItems()->GetItem(i)->GetText() == Text) return Tree->GetItems()->GetItem(i);
    ADD_FAILURE() << "no node " << Text;
    return nullptr;
}

// The designer window on a one-memo report holding the sample variables.
class VariablesEditorWindow : public testing::Test {
protected:
    VariablesEditorWindow()
    {
        report.SetIniFileName(folder.File("designer.ini"));
        for (const auto& [name, value] : kVarEditorSample) report.GetVariables()->SetVariables(name, value);
        window = OpenOneMemoReport(report);
    }
    ~VariablesEditorWindow() override
    {
        if (report.Designer) delete report.Designer;
    }
    // The Variables command with Work done in the open editor (which closes it).
    void RunVariables(std::function<void(TrptVarEditorForm*)> Work)
    {
        AnswerNextDialog([Work](TCustomForm* Form) { Work(static_cast<TrptVarEditorForm*>(Form)); });
        rptVariablesCommand(window);
        EXPECT_EQ(PendingAnswers(), 0);
    }

    PlatformScope platform;
    TempDir folder{"vareditor"};
    TrptReport report{nullptr};
    TrptDesignerForm* window = nullptr;
};

TEST_F(VariablesEditorWindow, AnEmptySetGetsACategoryThenAVariableAndCtrlEnterKeepsTheExpression)
{
    report.GetVariables()->Clear();
    RunVariables([](TrptVarEditorForm* f) {
        EXPECT_EQ(VarEditorTreeLines(f->VarTree), std::vector<String>{"(未定义变量)"});
        EXPECT_TRUE(f->VarTree->Focused());
        Click(f->NewVarB);   // no category yet: nothing
        EXPECT_EQ(f->Root()->GetCount(), 0);
        PressKeys("Ins");
        PressKeys("Ins");
        Click(f->NewCategoryB);
        f->VarTree->SetSelected(VarEditorNode(f->VarTree, "New Category1"));
        Click(f->NewVarB);
        EXPECT_EQ(VarEditorTreeLines(f->VarTree),
                  (std::vector<String>{"变量", "  New Category1", "    New Variable1", "    New Variable2",
                                       "  New Category2"}));
        EXPECT_EQ(f->VarTree->GetSelected()->GetText(), "New Variable2");
        Click(f->ExprMemo);
        TypeText("[Sum] * 2");
        PressKeys("Ctrl+Enter");
    });
    EXPECT_EQ(VarEditorRowsOf(report.GetVariables()),
              (VarEditorRows{{" New Category1", ""}, {"New Variable1", ""}, {"New Variable2", "[Sum] * 2"},
                             {" New Category2", ""}}));
    EXPECT_TRUE(report.GetVariables()->GetItem(2)->HoldsExpression());
    EXPECT_TRUE(window->GetModified());
    // The designer's data tree lists the new variables.
    EXPECT_NE(window->GetDataTree()->VariablesTree->GetItems()->GetCount(), 0);
    bool listed = false;
    for (Integer i = 0; i < window->GetDataTree()->VariablesTree->GetItems()->GetCount(); ++i)
        listed = listed || window->GetDataTree()->VariablesTree->GetItems()->GetItem(i)->GetText() == "New Variable2";
    EXPECT_TRUE(listed);
}

TEST_F(VariablesEditorWindow, ARenameToANameInUseIsRefusedAndCancelLeavesTheReportAsItWas)
{
    RunVariables([](TrptVarEditorForm* f) {
        // The variable before the first category is not shown.
        EXPECT_EQ(VarEditorTreeLines(f->VarTree), (std::vector<String>{"变量", "  Sales", "    Net", "    Tax"}));
        f->VarTree->SetSelected(VarEditorNode(f->VarTree, "Net"));
        EXPECT_EQ(f->ExprMemo->GetText(), "[Sum]");
        PressKeys("F2");
        TypeText("tax");
        AnswerNextDialog(mrOk);
        PressKeys("Enter");
        ASSERT_FALSE(MessageBoxes().empty());
        EXPECT_EQ(MessageBoxes().back().text, "名称重复");
        EXPECT_EQ(f->VarTree->GetSelected()->GetText(), "Net");
        // A category may take a variable's name: the stored names differ by the blank.
        f->VarTree->SetSelected(VarEditorNode(f->VarTree, "Sales"));
        Click(f->EditB);
        TypeText("Net");
        PressKeys("Enter");
        EXPECT_EQ(VarEditorTreeLines(f->VarTree), (std::vector<String>{"变量", "  Net", "    Net", "    Tax"}));
        f->VarTree->SetSelected(VarEditorNode(f->VarTree, "Tax"));
        PressKeys("Del");
        f->VarTree->SetSelected(f->Root()->GetItem(0)->GetItem(0));
        Click(f->ExprMemo);
        TypeText("+1");
        EXPECT_EQ(f->Edit().Variables().GetCount(), 3);
        Click(f->CancelB);
    });
    EXPECT_EQ(VarEditorRowsOf(report.GetVariables()), kVarEditorSample);
    EXPECT_FALSE(window->GetModified());
}

TEST_F(VariablesEditorWindow, TheListEditorRebuildsTheTreeKeepingTheValuesOfKeptNames)
{
    RunVariables([](TrptVarEditorForm* f) {
        AnswerNextDialog([](TCustomForm* Form) {
            auto* lines = static_cast<TrptStringsEditorForm*>(Form);
            EXPECT_EQ(lines->Memo->GetLines()->GetText(), " Loose\r\nSales\r\n Net\r\n Tax\r\n");
            lines->Memo->GetLines()->SetText("Totals\r\n Sum\r\n   \r\nSales\r\n Net\r\n");
            Click(lines->OkB);
        });
        Click(f->EditListB);
        EXPECT_EQ(VarEditorTreeLines(f->VarTree),
                  (std::vector<String>{"变量", "  Totals", "    Sum", "  Sales", "    Net"}));
        EXPECT_EQ(f->VarTree->GetSelected(), f->Root());
        PressKeys("Ctrl+Enter");
    });
    EXPECT_EQ(VarEditorRowsOf(report.GetVariables()),
              (VarEditorRows{{" Totals", ""}, {"Sum", ""}, {" Sales", ""}, {"Net", "[Sum]"}}));
    EXPECT_TRUE(window->GetModified());
}

TEST_F(VariablesEditorWindow, ADataTreeItemDoubleClickedGoesIntoTheSelectedVariablesExpression)
{
    RunVariables([](TrptVarEditorForm* f) {
        f->DataTree->ShowTab(rptVariablesTab);
        RunUntilIdle();
        TTreeView* items = f->DataTree->VariablesTree;
        auto doubleClick = [items](const String& Text) {
            TTreeNode* node = VarEditorNode(items, Text);
            const TRect r = items->NodeRect(node);
            DoubleClick(items, Point(items->ButtonLeft(node) + 40, (r.Top + r.Bottom) / 2));
        };
        // A category has no expression to take it.
        f->VarTree->SetSelected(VarEditorNode(f->VarTree, "Sales"));
        doubleClick("Page#");
        EXPECT_EQ(f->ExprMemo->GetText(), "");
        f->VarTree->SetSelected(VarEditorNode(f->VarTree, "Tax"));
        f->ExprMemo->SetSelStart(0);
        f->ExprMemo->SetSelLength(5);
        doubleClick("Page#");
        EXPECT_EQ(f->ExprMemo->GetText(), "<Page#>*0.17");
        Click(f->OkB);
    });
    EXPECT_EQ(VarToStr(report.GetVariables()->GetVariables("Tax")), "<Page#>*0.17");
}

// Whatever the settings hold for the two splitter positions, the window opens with the
// variable tree, the data tree and the expression each keeping a splitter's least size,
// and closing writes back the positions it showed.
TEST_F(VariablesEditorWindow, StoredSplitterPositionsAreHeldToTheWindow)
{
    const char* const section = "Form4.TrptVarEditorForm";
    const char* const values[] = {"2147483647", "-2147483648", "-1", "0", "99999999", "2000000000", "1e308", "lots", ""};
    for (const char* key : {"Split1Pos", "Split2Pos"})
        for (const char* value : values) {
            SCOPED_TRACE(String(key) + "=" + value);
            {
                TIniFile ini(folder.File("designer.ini"));
                ini.EraseSection(section);
                ini.WriteString(section, key, value);
            }
            Integer memoHeight = 0, panelWidth = 0;
            RunVariables([&](TrptVarEditorForm* f) {
                RunUntilIdle();
                const Integer least = f->Splitter1->GetMinSize();
                const TRect client = f->GetClientRect();
                EXPECT_GE(f->VarTree->GetWidth(), least);
                EXPECT_GE(f->VarTree->GetHeight(), least);
                EXPECT_GE(f->ExprMemo->GetHeight(), least);
                EXPECT_GE(f->Panel->GetWidth(), least);
                EXPECT_LE(f->Panel->GetLeft() + f->Panel->GetWidth(), client.Width());
                EXPECT_LE(f->ExprMemo->GetTop() + f->ExprMemo->GetHeight(), client.Height());
                memoHeight = f->ExprMemo->GetHeight();
                panelWidth = f->Panel->GetWidth();
                Click(f->CancelB);
            });
            TIniFile ini(folder.File("designer.ini"));
            EXPECT_EQ(ini.ReadInteger(section, "Split1Pos", -1), memoHeight);
            EXPECT_EQ(ini.ReadInteger(section, "Split2Pos", -1), panelWidth);
        }
}

TEST_F(VariablesEditorWindow, ThePicture)
{
    RunVariables([](TrptVarEditorForm* f) {
        f->SetBounds(100, 50, 640, 440);
        // The data tree opens where it was left: here on its first tab.
        f->DataTree->ShowTab(rptDataTab);
        f->VarTree->SetSelected(VarEditorNode(f->VarTree, "Tax"));
        RunUntilIdle();
        EXPECT_TRUE(MatchesReference(Snapshot(f), std::string(TALO_TEST_DATA) + "/variables-editor.png",
                                     CompareOptions{16, {}, 40}));
        Click(f->CancelB);
    });
}

} // namespace

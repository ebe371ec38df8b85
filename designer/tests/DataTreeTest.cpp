// The data tree window on the headless back end: its tabs, the Classes tab filled as a
// class opens, insertion texts of what is selected, datasets collapsed when the designer
// last closed, the no-data text, the position kept between showings, the designer's
// selection, a field dragged out of it, and its picture.
#include "SurfaceFixture.h"

#include "designer/tools/rptDataTree.h"
#include "designer/tools/rptDataTreeItems.h"
#include "designer/window/rptDesignerForm.h"
#include "platform/stdctrls/ComCtrls.h"
#include "platform/stdctrls/ComCtrlsTree.h"
#include "platform/stdctrls/ExtCtrls.h"
#include "platform/stdctrls/StdCtrls.h"
#include "platform/testmain/TempRegistry.h"
#include "platform/testmain/TestPaths.h"
#include "report/rptDataSet.h"
#include "report/rptOptions.h"

using namespace plat::test;

namespace {

// Each test gets a report with the datasets "Cust" and "st" and a designer window on it. One name
// is the tail of the other, so a lookup by part of a name would be noticed.
class DataTreeWindow : public testing::Test {
protected:
    void SetUp() override
    {
        // The list is shared by all data trees of the process. Trees a test leaves open are owned
        // by the designer, which goes only after TearDown, and they may write the list once more,
        // so it has to be cleared here too.
        CollapsedDataSets.clear();
        report.CheckDataPage();
        AddDataSet("Cust", "Name\r\nCity\r\n");
        AddDataSet("st", "Code\r\nQty\r\n");
        designer = std::make_unique<TtestDesignerWindow>(&report);
    }
    void TearDown() override { CollapsedDataSets.clear(); }
    TrptUserDataSet* AddDataSet(const String& Name, const String& Fields)
    {
        auto* ds = new TrptUserDataSet(report.FindObject("Data"));
        ds->SetName(Name);
        ds->GetFields()->SetText(Fields);
        report.GetDataSets()->AddDataSet(ds);
        return ds;
    }
    // A data tree of the designer, shown.
    TrptDataTreeForm* Open()
    {
        // The designer is the owner, so a test need not free the tree. One that does delete it can
        // go on, and opens another in its place.
        auto* tree = new TrptDataTreeForm(designer.get());
        // The report has to be set before UpdateItems, which builds the trees from it.
        tree->SetReport(&report);
        tree->CBPanel->SetVisible(true);
        tree->UpdateItems();
        tree->SetBounds(100, 100, 240, 380);
        tree->Show();
        // The tests ask for node rectangles and click on them, so the window must be laid out
        // before it is handed over.
        RunUntilIdle();
        return tree;
    }
    // Returns the first node with exactly this text, at whatever depth and whether or not it is in
    // view, or null. Class members are found only once their class has been opened.
    static TTreeNode* Find(TTreeView* Tree, const String& Text)
    {
        for (Integer i = 0; i < Tree->GetItems()->GetCount(); ++i)
            if (Tree->GetItems()->GetItem(i)->GetText() == Text) return Tree->GetItems()->GetItem(i);
        return nullptr;
    }
    // A point in the tree's own coordinates at half the node's height: 8 pixels from the left of
    // the expand button to hit the button, 40 to get past it to the node. With the button at 19
    // that is 27 or 59. The node must be scrolled into view for a click to reach it.
    static TPoint On(TTreeView* Tree, TTreeNode* Node, bool Button = false)
    {
        const TRect r = Tree->NodeRect(Node);
        return Point(Tree->ButtonLeft(Node) + (Button ? 8 : 40), (r.Top + r.Bottom) / 2);
    }
    // Changes the tab with the mouse, as the user does, whereas ShowTab does it by a call.
    static void ClickTab(TrptDataTreeForm* Tree, Integer Tab)
    {
        const TRect r = Tree->Tabs->TabRect(Tab);
        Click(Tree->Tabs, Point((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
    }

    // The order matters: the designer is destroyed first, then the report it works on, and the
    // platform last.
    PlatformScope platform;
    TrptReport report{nullptr};
    std::unique_ptr<TtestDesignerWindow> designer;
};

TEST_F(DataTreeWindow, TabsShowTheirTreesAndTheSelectedItemsInsertionText)
{
    TrptDataTreeForm* tree = Open();
    EXPECT_EQ(tree->GetCaption(), "数据树");
    EXPECT_EQ(tree->Tabs->GetTabs()->GetText(), "数据\r\n变量\r\n函数\r\n类\r\n");
    EXPECT_EQ(tree->SortCB->GetCaption(), "按名称排序");
    EXPECT_TRUE(tree->IsDataTab());
    EXPECT_TRUE(tree->DataPn->GetVisible());

    Click(tree->DataTree, On(tree->DataTree, Find(tree->DataTree, "City")));
    EXPECT_EQ(tree->GetInsertionText(), "<Cust.\"City\">");
    // A dataset has no text to insert, only its fields have.
    Click(tree->DataTree, On(tree->DataTree, Find(tree->DataTree, "st")));
    EXPECT_EQ(tree->GetInsertionText(), "");

    ClickTab(tree, rptVariablesTab);
    EXPECT_EQ(tree->GetActiveTab(), rptVariablesTab);
    // The panel of the chosen tab is shown and that of the tab before it hidden.
    EXPECT_TRUE(tree->VariablesPn->GetVisible());
    EXPECT_FALSE(tree->DataPn->GetVisible());
    Click(tree->VariablesTree, On(tree->VariablesTree, Find(tree->VariablesTree, "TotalPages#")));
    EXPECT_EQ(tree->GetInsertionText(), "<TotalPages#>");

    ClickTab(tree, rptFunctionsTab);
    TTreeNode* function = Find(tree->FunctionsTree, "IntToStr(i: Integer): String");
    ASSERT_NE(function, nullptr);
    // Selected by a call and not by a click, so the node need not be in view.
    tree->FunctionsTree->SetSelected(function);
    EXPECT_EQ(tree->GetInsertionText(), "IntToStr()");
    // The label gives the whole declaration, although the node's text leaves out the word
    // "function".
    EXPECT_EQ(tree->FunctionNameL->GetCaption(), "function IntToStr(i: Integer): String");
    EXPECT_EQ(tree->FunctionDescL->GetCaption(), "把整数转换为字符串");
    // The function's parent is its category. Selecting it has to clear the label again, or the
    // last function's declaration would stay on display.
    tree->FunctionsTree->SetSelected(function->GetParent());
    EXPECT_EQ(tree->GetInsertionText(), "");
    EXPECT_EQ(tree->FunctionNameL->GetCaption(), "");

    ClickTab(tree, rptClassesTab);
    EXPECT_EQ(tree->GetInsertionText(), "");
    // Tabs outside the four are ignored.
    tree->ShowTab(4);
    // The four tabs are numbered from 0 to 3, so 4 is the first number outside, and the Classes
    // tab stays.
    EXPECT_EQ(tree->GetActiveTab(), rptClassesTab);
}

TEST_F(DataTreeWindow, AClassShowsMoreUntilItOpensAndIsFilledOnce)
{
    TrptDataTreeForm* tree = Open();
    tree->ShowTab(rptClassesTab);
    RunUntilIdle();
    TTreeView* classes = tree->ClassesTree;
    TTreeNode* root = classes->GetItems()->GetFirstNode();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetText(), "类");
    EXPECT_TRUE(root->GetExpanded());
    TTreeNode* memo = Find(classes, "TrptMemoView = class(TrptCustomMemoView)");
    ASSERT_NE(memo, nullptr);
    // The one child gives the class something to open. It stands there until the members are
    // built.
    ASSERT_EQ(memo->GetCount(), 1);
    EXPECT_EQ(memo->GetItem(0)->GetText(), "more...");

    // The class may be far down the list, so it is scrolled to the top first. Without that the
    // click on its button could miss the window.
    classes->SetTopItem(memo);
    Click(classes, On(classes, memo, true));
    EXPECT_TRUE(memo->GetExpanded());
    const Integer members = memo->GetCount();
    ASSERT_GT(members, 1);
    // The other classes are still closed and keep their placeholders, so finding one is no error
    // as long as it does not belong to the opened class.
    EXPECT_EQ(Find(classes, "more..." ) == nullptr || Find(classes, "more...")->GetParent() != memo, true);
    bool sawProperty = false;
    for (Integer i = 0; i < members; ++i) {
        TTreeNode* member = memo->GetItem(i);
        if (member->GetText().rfind("property ", 0) == 0) {
            sawProperty = true;
            EXPECT_EQ(member->GetImageIndex(), rptPropertyImage);
        }
    }
    EXPECT_TRUE(sawProperty);
    // The two clicks close the class and open it again. The count taken after the first opening
    // must not change, as it would if each opening added the members anew.
    Click(classes, On(classes, memo, true));
    Click(classes, On(classes, memo, true));
    EXPECT_TRUE(memo->GetExpanded());
    EXPECT_EQ(memo->GetCount(), members);
}

TEST_F(DataTreeWindow, DatasetsCollapsedWhenTheDesignersTreeClosedStartCollapsedByExactName)
{
    // "Customers" begins with "Cust", so it would start collapsed as well if the names were
    // compared by their beginning.
    AddDataSet("Customers", "Id\r\n");
    TrptDataTreeForm* tree = Open();
    Click(tree->DataTree, On(tree->DataTree, Find(tree->DataTree, "Cust"), true));
    EXPECT_FALSE(Find(tree->DataTree, "Cust")->GetExpanded());
    // A rebuild keeps what the user collapsed.
    tree->UpdateItems();
    EXPECT_FALSE(Find(tree->DataTree, "Cust")->GetExpanded());
    delete tree;
    // The list is written as the tree is destroyed, with a comma after each collapsed name. The
    // expanded "st" and "Customers" are not in it.
    EXPECT_EQ(CollapsedDataSets, "Cust,");

    // A tree built from scratch has only the list to go by, so this shows that the list is read as
    // well as written.
    tree = Open();
    EXPECT_FALSE(Find(tree->DataTree, "Cust")->GetExpanded());
    EXPECT_TRUE(Find(tree->DataTree, "st")->GetExpanded());
    EXPECT_TRUE(Find(tree->DataTree, "Customers")->GetExpanded());
    delete tree;

    // A data tree of another owner (an expression editor's) leaves the list alone.
    TForm other(nullptr);
    // Made and freed at once under a plain form: it has nothing collapsed, and would empty the
    // list if it wrote to it.
    delete new TrptDataTreeForm(&other);
    EXPECT_EQ(CollapsedDataSets, "Cust,");
}

// The designer window's own data tree leaves its collapsed datasets for the next window,
// whether the window is closed as the user does it or freed.
TEST(DataTreeOfTheWindow, DatasetsCollapsedWhenTheWindowEndsStartCollapsedInTheNext)
{
    PlatformScope platform;
    TempRegistry registry;
    // One pass closes the window and the other frees it, since both ways must leave the list
    // behind. The list is cleared at the start of each pass, so the second cannot succeed on what
    // the first one wrote.
    for (bool closed : {true, false}) {
        SCOPED_TRACE(closed);
        CollapsedDataSets.clear();
        TrptReport report(nullptr);
        report.CheckDataPage();
        for (const char* name : {"Cust", "st"}) {
            auto* ds = new TrptUserDataSet(report.FindObject("Data"));
            ds->SetName(name);
            ds->GetFields()->SetText("Code\r\nQty\r\n");
            report.GetDataSets()->AddDataSet(ds);
        }
        // Opens the designer on the report and returns its window, or null if the report's
        // designer is of another type. The asserts after each call catch that.
        auto open = [&] {
            report.DesignReport(false, false);
            RunUntilIdle();
            return dynamic_cast<TrptDesignerForm*>(report.Designer);
        };
        TrptDesignerForm* w = open();
        ASSERT_NE(w, nullptr);
        TTreeView* tree = w->GetDataTree()->DataTree;
        TTreeNode* cust = nullptr;
        for (Integer i = 0; i < tree->GetItems()->GetCount(); ++i)
            if (tree->GetItems()->GetItem(i)->GetText() == "Cust") cust = tree->GetItems()->GetItem(i);
        ASSERT_NE(cust, nullptr);
        // False collapses this node alone and leaves the nodes below it as they are.
        cust->Collapse(false);
        if (closed) {
            w->Close();
            // Lets whatever the close has left to the message loop finish before the results are
            // read. Deleting the window needs no such wait.
            RunUntilIdle();
        } else {
            delete w;
        }
        // The report must have let go of the old window in both cases, since the next call is to
        // open a new one. Until then w is not to be used.
        EXPECT_EQ(report.Designer, nullptr);
        EXPECT_EQ(CollapsedDataSets, "Cust,");

        w = open();
        ASSERT_NE(w, nullptr);
        // The tree belongs to its window, so it has to be fetched again from the new one.
        tree = w->GetDataTree()->DataTree;
        for (Integer i = 0; i < tree->GetItems()->GetCount(); ++i) {
            TTreeNode* node = tree->GetItems()->GetItem(i);
            if (node->GetText() == "Cust") {
                EXPECT_FALSE(node->GetExpanded());
            }
            if (node->GetText() == "st") {
                EXPECT_TRUE(node->GetExpanded());
            }
        }
        // The second window is ended before the report it shows goes out of scope.
        w->Close();
        RunUntilIdle();
    }
    CollapsedDataSets.clear();
}

TEST_F(DataTreeWindow, WithoutDatasetsTheDataTabSaysSoAndADoubleClickReachesTheOwner)
{
    // Removes the fixture's two datasets before the tree is opened, so it is built without any.
    report.GetDataSets()->Clear();
    TrptDataTreeForm* tree = Open();
    EXPECT_TRUE(tree->NoDataPn->GetVisible());
    EXPECT_EQ(tree->NoDataL->GetCaption(), NoDataText());
    EXPECT_EQ(tree->DataTree->GetItems()->GetCount(), 0);
    EXPECT_EQ(tree->GetInsertionText(), "");
    std::vector<TObject*> clicked;
    // The tree form passes double clicks on to its owner, with the control that was clicked as the
    // sender. This holds for the no-data label too, where there is nothing to insert.
    tree->OnDblClick = TNotifyEvent([&](TObject* Sender) { clicked.push_back(Sender); });
    DoubleClick(tree->NoDataL);
    tree->ShowTab(rptVariablesTab);
    RunUntilIdle();
    DoubleClick(tree->VariablesTree, On(tree->VariablesTree, Find(tree->VariablesTree, "Date")));
    EXPECT_EQ(clicked, (std::vector<TObject*>{tree->NoDataL, tree->VariablesTree}));
    EXPECT_EQ(tree->GetInsertionText(), "<Date>");
}

TEST_F(DataTreeWindow, ThePositionTravelsFromOneTreeToTheNext)
{
    TrptDataTreeForm* first = Open();
    first->ShowTab(rptFunctionsTab);
    TTreeNodes* nodes = first->FunctionsTree->GetItems();
    // A node from the middle has others above and below it, so the position is neither the one a
    // new tree starts with nor the end of the list.
    TTreeNode* middle = nodes->GetItem(nodes->GetCount() / 2);
    first->FunctionsTree->SetTopItem(middle);
    const TrptDataTreePosition position = first->GetLastPosition();
    EXPECT_EQ(position.Tab, rptFunctionsTab);
    // The position holds a node's number among all nodes and no pointer, so it stays usable in
    // another tree with the same content.
    EXPECT_EQ(position.TopIndex, middle->GetAbsoluteIndex());

    TrptDataTreeForm* second = Open();
    second->SetLastPosition(position);
    EXPECT_EQ(second->GetActiveTab(), rptFunctionsTab);
    // The two trees have different node objects, hence the comparison by text.
    EXPECT_EQ(second->FunctionsTree->GetTopItem()->GetText(), middle->GetText());
}

TEST_F(DataTreeWindow, TheDesignersOneSelectedDatasetIsSelected)
{
    TrptDataTreeForm* tree = Open();
    // The designer's selection is changed directly, so the tree is told by calling
    // UpdateSelection.
    designer->GetSelectedObjects()->Add(report.FindObject("st"));
    tree->UpdateSelection();
    ASSERT_NE(tree->DataTree->GetSelected(), nullptr);
    EXPECT_EQ(tree->DataTree->GetSelected()->GetText(), "st");
    designer->GetSelectedObjects()->Add(report.FindObject("Cust"));
    tree->UpdateSelection();
    // With two objects selected there is no single dataset to show, so the earlier selection of
    // "st" has to be taken back and not just left standing.
    EXPECT_EQ(tree->DataTree->GetSelected(), nullptr);
}

TEST_F(DataTreeWindow, AFieldDraggedOutTellsItsTextAndADatasetDoesNot)
{
    TrptDataTreeForm* tree = Open();
    TForm target(nullptr);
    // The tree reaches from 100 to 340 across, so a window starting at 400 lies clear of it and
    // both ends of the drag are uncovered.
    target.SetBounds(400, 100, 200, 200);
    auto* memo = new TMemo(&target);
    memo->SetParent(&target);
    memo->SetAlign(alClient);
    std::vector<String> dropped;
    // The target takes a drag only from this tree and only if there is a text to insert. Pressing
    // the mouse on a node selects it, so the text is that of the node being dragged.
    memo->OnDragOver = TDragOverEvent([&](TObject*, TObject* Source, Integer, Integer, TDragState, bool& Accept) {
        Accept = Source == tree->DataTree && !tree->GetInsertionText().empty();
    });
    memo->OnDragDrop = TDragDropEvent([&](TObject*, TObject*, Integer, Integer) { dropped.push_back(tree->GetInsertionText()); });
    target.Show();
    RunUntilIdle();
    DragMouse(ScreenPoint(tree->DataTree, On(tree->DataTree, Find(tree->DataTree, "Qty"))), ScreenPoint(memo));
    // "Cust" is a dataset and its text is empty, so the memo refuses it and no second entry is
    // recorded.
    DragMouse(ScreenPoint(tree->DataTree, On(tree->DataTree, Find(tree->DataTree, "Cust"))), ScreenPoint(memo));
    EXPECT_EQ(dropped, std::vector<String>{"<st.\"Qty\">"});
}

TEST_F(DataTreeWindow, ThePicture)
{
    TrptDataTreeForm* tree = Open();
    // The selection is part of the picture, so it is set by a call and does not depend on a click.
    tree->DataTree->SetSelected(Find(tree->DataTree, "City"));
    RunUntilIdle();
    EXPECT_TRUE(MatchesReference(Snapshot(tree), std::string(TALO_TEST_DATA) + "/data-tree.png", CompareOptions{16, {}, 40}));
    tree->ShowTab(rptFunctionsTab);
    // With a function selected, the second picture also covers the labels with its declaration and
    // description.
    tree->FunctionsTree->SetSelected(Find(tree->FunctionsTree, "IntToStr(i: Integer): String"));
    RunUntilIdle();
    EXPECT_TRUE(MatchesReference(Snapshot(tree), std::string(TALO_TEST_DATA) + "/data-tree-functions.png",
                                 CompareOptions{16, {}, 40}));
}

} // namespace

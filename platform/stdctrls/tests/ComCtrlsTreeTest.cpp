// Tree view: the node tree, expanding and collapsing by button, key and code, selection
// by mouse and keys, scrolling, and the picture of an expanded tree.
#include "platform/stdctrls/ComCtrlsTree.h"

#include "platform/gfx/testing/PictureTest.h"
#include "platform/ui/Forms.h"
#include "platform/ui/testing/TestRobot.h"
#include "platform/testmain/TestPaths.h"

#include <gtest/gtest.h>

using namespace plat::test;

namespace {

const CompareOptions TextTolerance{16, {}, 12};

class TreeViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        form = new TForm(Application);
        form->SetBounds(100, 100, 300, 300);
        tree = new TTreeView(form);
        tree->SetParent(form);
        tree->SetBounds(10, 10, 200, 200);
        TTreeNodes* items = tree->GetItems();
        a = items->Add(nullptr, "Sales");
        a1 = items->AddChild(a, "Monday");
        a2 = items->AddChild(a, "Tuesday");
        a2a = items->AddChildObject(a2, "Till 2", &payload);
        b = items->Add(a, "Returns");
        tree->OnChange = [this](TObject*, TTreeNode* n) { changes.push_back(n); };
        form->Show();
    }

    std::vector<String> ShownTexts()
    {
        std::vector<String> out;
        for (Integer y = 2; TTreeNode* n = tree->GetNodeAt(5, y); y += tree->RowHeight()) out.push_back(n->GetText());
        return out;
    }
    // A click on the row of the node: on its button or on its text.
    void ClickNode(TTreeNode* n, bool onButton)
    {
        TRect r = tree->NodeRect(n);
        Integer x = 2 + n->GetLevel() * tree->GetIndent() + (onButton ? 8 : 30);
        Click(tree, Point(x, (r.Top + r.Bottom) / 2));
    }

    PlatformScope platform;
    TForm* form = nullptr;
    TTreeView* tree = nullptr;
    TTreeNode *a, *a1, *a2, *a2a, *b;
    int payload = 7;
    std::vector<TTreeNode*> changes;
};

TEST_F(TreeViewTest, NodesListInTreeOrderAndShowOnlyUnderExpandedParents)
{
    EXPECT_EQ(tree->GetItems()->GetCount(), 5);
    const char* order[] = {"Sales", "Monday", "Tuesday", "Till 2", "Returns"};
    for (Integer i = 0; i < 5; ++i) EXPECT_EQ(tree->GetItems()->GetItem(i)->GetText(), order[i]);
    EXPECT_EQ(a2a->GetLevel(), 2);
    EXPECT_EQ(a2->GetIndex(), 1);
    EXPECT_EQ(*static_cast<int*>(a2a->Data), 7);
    EXPECT_EQ(ShownTexts(), (std::vector<String>{"Sales", "Returns"}));
    tree->FullExpand();
    EXPECT_EQ(ShownTexts(), (std::vector<String>{"Sales", "Monday", "Tuesday", "Till 2", "Returns"}));
    EXPECT_FALSE(b->GetExpanded());  // nothing to expand
    tree->FullCollapse();
    EXPECT_EQ(ShownTexts(), (std::vector<String>{"Sales", "Returns"}));
}

TEST_F(TreeViewTest, ButtonsToggleTextSelectsAndCollapsingMovesTheSelectionUp)
{
    ClickNode(a, true);
    EXPECT_TRUE(a->GetExpanded());
    EXPECT_EQ(tree->GetSelected(), nullptr);
    ClickNode(a2, true);
    ClickNode(a2a, false);
    EXPECT_EQ(tree->GetSelected(), a2a);
    EXPECT_EQ(changes, std::vector<TTreeNode*>{a2a});
    ClickNode(a, true);
    EXPECT_FALSE(a->GetExpanded());
    EXPECT_EQ(tree->GetSelected(), a);
    // Selecting a hidden node shows it.
    tree->SetSelected(a2a);
    EXPECT_TRUE(a->GetExpanded() && a2->GetExpanded());
    tree->GetItems()->Delete(a2);
    EXPECT_EQ(tree->GetSelected(), nullptr);
    EXPECT_EQ(tree->GetItems()->GetCount(), 3);
}

TEST_F(TreeViewTest, KeysMoveExpandAndCollapse)
{
    tree->SetFocus();
    tree->SetSelected(a);
    struct Step {
        Word key;
        TTreeNode* selected;
        bool salesExpanded;
    } steps[] = {
        {VK_RIGHT, a, true},   // expands
        {VK_RIGHT, a1, true},  // then goes to the first child
        {VK_DOWN, a2, true},
        {VK_LEFT, a, true},    // a collapsed node: to its parent
        {VK_LEFT, a, false},   // collapses
        {VK_END, b, false},
        {VK_HOME, a, false},
        {VK_ADD, a, true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << "key " << s.key);
        PressKey(s.key);
        EXPECT_EQ(tree->GetSelected(), s.selected);
        EXPECT_EQ(a->GetExpanded(), s.salesExpanded);
    }
}

TEST_F(TreeViewTest, AShortTreeScrollsToShowTheSelectedNodeAndByTheWheel)
{
    tree->SetHeight(4 + 2 * tree->RowHeight());
    tree->FullExpand();
    tree->SetSelected(b);
    EXPECT_EQ(tree->GetTopItem(), a2a);
    Wheel(tree, 120);
    EXPECT_EQ(tree->GetTopItem(), a);
    tree->SetTopItem(a2);
    EXPECT_EQ(tree->GetTopItem(), a2);
    tree->GetItems()->Clear();
    EXPECT_EQ(tree->GetTopItem(), nullptr);
    EXPECT_EQ(tree->GetSelected(), nullptr);
}

TEST_F(TreeViewTest, AnExpandedTreeWithASelection)
{
    tree->SetHideSelection(false);
    tree->FullExpand();
    tree->SetSelected(a2);
    RunUntilIdle();
    EXPECT_TRUE(MatchesReference(Snapshot(tree), std::string(TALO_TEST_DATA) + "/pictures/tree-view.png", TextTolerance));
}

} // namespace

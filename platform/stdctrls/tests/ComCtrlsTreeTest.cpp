// Tree view: the node tree, expanding and collapsing by button, key and code, selection
// by mouse and keys, scrolling, pictures per node, top-level nodes without buttons, nodes
// filled as they open, automatic dragging from a node, drawing hooks, in-place editing of
// a node's text, and the picture of an expanded tree.
#include "platform/stdctrls/ComCtrlsTree.h"

#include "platform/core/Strings.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/ImageList.h"
#include "platform/gfx/testing/PictureTest.h"
#include "platform/stdctrls/ExtCtrls.h"
#include "platform/stdctrls/StdCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/testing/TestRobot.h"
#include "platform/testmain/TestPaths.h"

#include <gtest/gtest.h>

using namespace plat::test;

namespace {

const CompareOptions TextTolerance{16, {}, 12};

// Fixture with five nodes in two levels under "Sales": Monday, and Tuesday with its child Till 2;
// "Returns" stands beside Sales at the top. The tree starts collapsed, so a test has to expand it
// before it can click an inner node.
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
        // The node keeps the address of payload and not its value. payload is a fixture member, so
        // it outlives the test body.
        a2a = items->AddChildObject(a2, "Till 2", &payload);
        // Passing a here makes the new node a sibling of a, at the top level, and not its child.
        b = items->Add(a, "Returns");
        // Attached after the nodes are added, so changes holds only what the test itself causes.
        tree->OnChange = [this](TObject*, TTreeNode* n) { changes.push_back(n); };
        form->Show();
    }

    // Reads the rows as a user would see them: it probes a point in each row, one row height
    // apart, until GetNodeAt finds no node there. It sees what fits into the control from the top
    // row on, so scrolled-off nodes are missing from the result.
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
        // Each level shifts the row by one indent. For a top node the button is hit at x = 10 and
        // the text at x = 32; a node at level 2 adds two indents to both.
        Integer x = 2 + n->GetLevel() * tree->GetIndent() + (onButton ? 8 : 30);
        Click(tree, Point(x, (r.Top + r.Bottom) / 2));
    }

    PlatformScope platform;
    TForm* form = nullptr;
    TTreeView* tree = nullptr;
    // Set by SetUp. Once a test deletes a node or clears the tree, the pointers to the nodes
    // removed are dead.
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
    // The index counts among siblings, so Tuesday, the second child of Sales, has 1, while its
    // place in the whole list is 2.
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
    // A press on the button opens the node and leaves the selection alone.
    EXPECT_EQ(tree->GetSelected(), nullptr);
    // Tuesday has to be open before Till 2 has a row that can be clicked.
    ClickNode(a2, true);
    ClickNode(a2a, false);
    EXPECT_EQ(tree->GetSelected(), a2a);
    // A single entry shows that the two button clicks reported no change of selection.
    EXPECT_EQ(changes, std::vector<TTreeNode*>{a2a});
    ClickNode(a, true);
    EXPECT_FALSE(a->GetExpanded());
    // The selected Till 2 disappears with the collapse, so the selection moves up to the node that
    // was closed.
    EXPECT_EQ(tree->GetSelected(), a);
    // Selecting a hidden node shows it.
    tree->SetSelected(a2a);
    EXPECT_TRUE(a->GetExpanded() && a2->GetExpanded());
    // Deleting Tuesday takes Till 2 along, so five nodes become three and the selection, which
    // stood on Till 2, is empty.
    tree->GetItems()->Delete(a2);
    EXPECT_EQ(tree->GetSelected(), nullptr);
    EXPECT_EQ(tree->GetItems()->GetCount(), 3);
}

TEST_F(TreeViewTest, KeysMoveExpandAndCollapse)
{
    tree->SetFocus();
    tree->SetSelected(a);
    // Each step starts from the state the previous one left, so the rows cannot be reordered or
    // dropped singly.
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
    // Room for exactly two rows, with 4 pixels over for the edges.
    tree->SetHeight(4 + 2 * tree->RowHeight());
    tree->FullExpand();
    tree->SetSelected(b);
    // The tree scrolls just far enough to bring Returns, the fifth row, to the bottom, which puts
    // Till 2, the fourth, at the top.
    EXPECT_EQ(tree->GetTopItem(), a2a);
    // One wheel notch upwards takes the top row from the fourth node back to the first.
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
    // The tree does not have the focus here; without this the selection would not be drawn in the
    // picture.
    tree->SetHideSelection(false);
    tree->FullExpand();
    tree->SetSelected(a2);
    RunUntilIdle();
    EXPECT_TRUE(MatchesReference(Snapshot(tree), std::string(TALO_TEST_DATA) + "/pictures/tree-view.png", TextTolerance));
}

TEST_F(TreeViewTest, AbsoluteIndexesCountCollapsedNodesToo)
{
    TTreeNode* b1 = tree->GetItems()->AddChild(b, "Friday");
    // Nothing is expanded, yet the numbers run through parents and children in tree order. GetItem
    // is checked as the inverse on the same pairs.
    const std::pair<TTreeNode*, Integer> cases[] = {{a, 0}, {a1, 1}, {a2, 2}, {a2a, 3}, {b, 4}, {b1, 5}};
    for (auto [node, index] : cases) {
        EXPECT_EQ(node->GetAbsoluteIndex(), index) << node->GetText();
        EXPECT_EQ(tree->GetItems()->GetItem(index), node);
    }
    tree->GetItems()->Delete(a2);
    // Tuesday and Till 2 are both gone, so the nodes after them move up by two: 4 becomes 2 and 5
    // becomes 3.
    EXPECT_EQ(b->GetAbsoluteIndex(), 2);
    EXPECT_EQ(b1->GetAbsoluteIndex(), 3);
}

// Solid pictures: 0 red, 1 lime, 2 blue; state pictures: 1 yellow.
class TreePicturesTest : public TreeViewTest {
protected:
    void SetUp() override
    {
        TreeViewTest::SetUp();
        for (TColor colour : {clRed, clLime, clBlue}) AddSolid(images, colour);
        // The fuchsia picture takes index 0, which as a state index means no picture. It puts
        // yellow at index 1, and its colour would stand out if index 0 were drawn after all.
        AddSolid(states, clFuchsia);
        AddSolid(states, clYellow);
    }
    static void AddSolid(TCustomImageList& list, TColor colour)
    {
        TBitmap bitmap;
        bitmap.SetSize(16, 16);
        bitmap.GetCanvas()->GetBrush()->SetColor(colour);
        bitmap.GetCanvas()->FillRect(Rect(0, 0, 16, 16));
        list.Add(&bitmap, nullptr);
    }
    // Gives the colour the tree really painted, at x in the middle of the node's row. The idle run
    // comes first so that a property just changed is already on the screen.
    COLORREF At(TTreeNode* node, Integer x)
    {
        RunUntilIdle();
        const TRect r = tree->NodeRect(node);
        return Snapshot(tree).ColorAt(x, (r.Top + r.Bottom) / 2);
    }
    // The tree is handed only the address of these lists; the fixture owns them.
    TCustomImageList images{16, 16};
    TCustomImageList states{16, 16};
};

TEST_F(TreePicturesTest, ANodeShowsItsStatePictureThenItsPictureOrItsSelectedPicture)
{
    tree->SetImages(&images);
    tree->SetStateImages(&states);
    a->SetImageIndex(0);
    a->SetSelectedIndex(1);
    b->SetImageIndex(2);
    b->SetStateIndex(1);
    a->SetStateIndex(0);   // none
    // The pictures begin 18 pixels right of the button's left edge and are 16 wide, so left + 8 is
    // the middle of the first and left + 24 the middle of the second. A node without a state
    // picture has its own picture in the first place, with no gap kept.
    const Integer left = tree->ButtonLeft(a) + 18;
    EXPECT_EQ(At(a, left + 8), ColorToRGB(clRed));
    EXPECT_EQ(At(b, left + 8), ColorToRGB(clYellow));
    EXPECT_EQ(At(b, left + 16 + 8), ColorToRGB(clBlue));
    tree->SetSelected(a);
    EXPECT_EQ(At(a, left + 8), ColorToRGB(clLime));
    // A list that goes away is no longer drawn from.
    tree->SetImages(nullptr);
    // The state list is still set; just the place where the blue picture stood now shows the
    // background.
    EXPECT_EQ(At(b, left + 16 + 8), ColorToRGB(clWindow));
}

TEST_F(TreeViewTest, WithoutRootButtonsTopNodesStandAtTheEdgeAndOpenByDoubleClick)
{
    tree->SetShowRoot(false);
    const TRect r = tree->NodeRect(a);
    Click(tree, Point(8, (r.Top + r.Bottom) / 2));   // where the button was: a plain press
    EXPECT_FALSE(a->GetExpanded());
    EXPECT_EQ(tree->GetSelected(), a);
    DoubleClick(tree, Point(30, (r.Top + r.Bottom) / 2));
    EXPECT_TRUE(a->GetExpanded());
    // The children keep their buttons, one indent in.
    EXPECT_EQ(tree->ButtonLeft(a2), 2);
    ClickNode(a2, false);
    // The same x = 8 that only selected the top node hits the button here, since Tuesday's button
    // now starts at x = 2.
    Click(tree, Point(8, (tree->NodeRect(a2).Top + tree->NodeRect(a2).Bottom) / 2));
    EXPECT_TRUE(a2->GetExpanded());
    DoubleClick(tree, Point(30, (r.Top + r.Bottom) / 2));
    EXPECT_FALSE(a->GetExpanded());
}

TEST_F(TreeViewTest, ANodeIsFilledWhenItOpensAndMayBeKeptShut)
{
    // A placeholder child, which gives Returns something to open before its real children exist.
    TTreeNode* more = tree->GetItems()->AddChildObject(b, "more...", &payload);
    Integer fills = 0;
    bool allow = true;
    // Runs before the node opens and swaps the placeholder for the real children. Both allow and
    // more are captured by reference, so the test can change the answer later and the handler can
    // remember that it has filled the node.
    tree->OnExpanding = TTVExpandingEvent([&](TObject*, TTreeNode* Node, bool& Allow) {
        Allow = allow;
        // Allow is set above this return, so a refusal still reaches the tree. A null more means
        // the node is filled already, and it then opens without being filled again.
        if (!allow || Node != b || !more) return;
        ++fills;
        tree->GetItems()->Delete(more);
        // The deleted node's pointer is cleared at once, because it doubles as the mark for "still
        // to fill".
        more = nullptr;
        for (const char* text : {"Cash", "Card"}) tree->GetItems()->AddChild(b, text);
    });
    ClickNode(b, true);
    EXPECT_TRUE(b->GetExpanded());
    ASSERT_EQ(b->GetCount(), 2);
    EXPECT_EQ(b->GetItem(0)->GetText(), "Cash");
    b->Collapse(false);
    b->Expand(false);
    EXPECT_EQ(fills, 1);
    EXPECT_EQ(b->GetCount(), 2);
    // Refused, by the program and by the user.
    allow = false;
    // The code and the button both go through OnExpanding, so one refusal holds for both.
    a->Expand(false);
    ClickNode(a, true);
    EXPECT_FALSE(a->GetExpanded());
}

TEST_F(TreeViewTest, AutomaticDraggingStartsFromANodeAfterThePressSelectedIt)
{
    tree->FullExpand();
    tree->SetDragMode(dmAutomatic);
    auto* target = new TPanel(form);
    target->SetParent(form);
    target->SetBounds(220, 10, 60, 200);
    std::vector<String> drops;
    // The drop arrives only if this handler accepts, and it accepts nothing but the tree as
    // source.
    target->OnDragOver = TDragOverEvent([&](TObject*, TObject* Source, Integer, Integer, TDragState, bool& Accept) {
        Accept = Source == tree;
    });
    target->OnDragDrop = TDragDropEvent([&](TObject*, TObject*, Integer, Integer) {
        // Recording the selection at the moment of the drop shows that the press had already
        // selected the dragged node.
        drops.push_back(tree->GetSelected() ? tree->GetSelected()->GetText() : "none");
    });
    Integer clicks = 0, doubleClicks = 0;
    tree->OnClick = TNotifyEvent([&](TObject*) { ++clicks; });
    tree->OnDblClick = TNotifyEvent([&](TObject*) { ++doubleClicks; });
    // Gives screen coordinates, which DragMouse takes. Click and DoubleClick take client ones, so
    // the calls below convert back. NodeRect is read on each call, so the point stays right after
    // rows have moved.
    auto row = [&](TTreeNode* n, Integer x) { return ScreenPoint(tree, Point(x, (tree->NodeRect(n).Top + tree->NodeRect(n).Bottom) / 2)); };
    const TPoint onTarget = ScreenPoint(target);

    DragMouse(row(a2a, 60), onTarget);
    EXPECT_EQ(drops, std::vector<String>{"Till 2"});
    EXPECT_EQ(tree->GetSelected(), a2a);
    // From a button, or from below the last node: no drag.
    DragMouse(row(a2, tree->ButtonLeft(a2) + 8), onTarget);
    // The press on the button did its usual work and closed Tuesday, which FullExpand had opened.
    EXPECT_FALSE(a2->GetExpanded());
    DragMouse(ScreenPoint(tree, Point(60, 190)), onTarget);
    EXPECT_EQ(drops.size(), 1u);
    // A press released where it was is a click, and a double click still arrives.
    Click(tree, tree->ScreenToClient(row(b, 60)));
    DoubleClick(tree, tree->ScreenToClient(row(a1, 60)));
    EXPECT_EQ(tree->GetSelected(), a1);
    // How many plain clicks come with a double click is left open; the double click itself must
    // arrive exactly once.
    EXPECT_GE(clicks, 1);
    EXPECT_EQ(doubleClicks, 1);
    EXPECT_EQ(drops.size(), 1u);
}

TEST_F(TreeViewTest, TheDrawingHookSetsTheFontOfANodeOrLeavesItOut)
{
    tree->SetHideSelection(false);
    tree->SetSelected(a);
    // Repaints the tree and returns the largest x with a pure black pixel in the node's rows, or
    // -1 if there is none. The scan starts at 30 to skip the button and stops 4 short of the right
    // edge to keep off the border.
    auto rightmostInk = [&](TTreeNode* n) {
        tree->Invalidate();
        RunUntilIdle();
        const Picture pic = Snapshot(tree);
        const TRect r = tree->NodeRect(n);
        Integer right = -1;
        for (Integer y = r.Top; y < r.Bottom; ++y)
            for (Integer x = 30; x < pic.width - 4; ++x)
                if (pic.ColorAt(x, y) == RGB(0, 0, 0)) right = std::max(right, x);
        return right;
    };
    // Measured before the hook is attached, as the yardstick for the bold text, which must reach
    // further right.
    const Integer plain = rightmostInk(b);
    std::vector<std::pair<String, bool>> calls;
    tree->OnCustomDrawItem = TTVCustomDrawItemEvent([&](TTreeView* Sender, TTreeNode* Node, TCustomDrawState State, bool& DefaultDraw) {
        calls.emplace_back(Node->GetText(), State.Contains(cdsSelected));
        if (Node == b) Sender->GetCanvas()->GetFont()->SetStyle({fsBold});
        // With DefaultDraw off the node's row is left without text, so the scan below finds no ink
        // and returns -1.
        if (Node == a) DefaultDraw = false;
    });
    EXPECT_GT(rightmostInk(b), plain);
    EXPECT_EQ(rightmostInk(a), -1);
    // One call per shown node and painting, the selection told.
    calls.resize(2);
    // Two measurements mean more than one painting, so the list was cut to its first two calls:
    // one painting of the two shown nodes.
    EXPECT_EQ(calls, (std::vector<std::pair<String, bool>>{{"Sales", true}, {"Returns", false}}));
}

TEST_F(TreeViewTest, ClickHandlersSeeTheChosenNodeAndMayTakeTheFocusAway)
{
    auto* edit = new TPanel(form);
    edit->SetParent(form);
    edit->SetBounds(220, 10, 60, 60);
    edit->SetTabStop(true);
    std::vector<String> seen;
    // The handler uses the selected node without a check, so the click must have selected one
    // before OnClick is fired.
    tree->OnClick = TNotifyEvent([&](TObject*) { seen.push_back(tree->GetSelected()->GetText()); });
    tree->OnDblClick = TNotifyEvent([&](TObject*) {
        seen.push_back("double " + tree->GetSelected()->GetText());
        edit->SetFocus();
    });
    ClickNode(b, false);
    const TRect r = tree->NodeRect(a);
    DoubleClick(tree, Point(tree->ButtonLeft(a) + 30, (r.Top + r.Bottom) / 2));
    // The first press of a double click is a click of its own, so "Sales" comes before "double
    // Sales".
    EXPECT_EQ(seen, (std::vector<String>{"Returns", "Sales", "double Sales"}));
    // The focus a handler gives away must stay there once the tree has finished with the mouse
    // press.
    EXPECT_TRUE(edit->Focused());
}

// A tree in a dialog with a default button (which must not see the editing keys), the
// edits it reported, and a second control to take the focus.
class TreeEditTest : public TreeViewTest {
protected:
    void SetUp() override
    {
        TreeViewTest::SetUp();
        tree->SetReadOnly(false);
        tree->FullExpand();
        okButton = new TButton(form);
        okButton->SetParent(form);
        okButton->SetBounds(220, 10, 60, 24);
        // The button is both default and cancel button, so an Enter or Esc that slipped past the
        // edit box would show up in buttonClicks.
        okButton->SetDefault(true);
        okButton->SetCancel(true);
        okButton->OnClick = TNotifyEvent([this](TObject*) { ++buttonClicks; });
        // OnEdited runs before the node takes the new text: the node still has the old one and S
        // the new, giving "Monday>Mon".
        tree->OnEdited = [this](TObject*, TTreeNode* n, String& S) { edits.push_back(n->GetText() + ">" + S); };
        tree->SetFocus();
    }
    TButton* okButton = nullptr;
    Integer buttonClicks = 0;
    std::vector<String> edits;
};

TEST_F(TreeEditTest, EditingStartsByEnterF2OrCodeAndEndsByEnterEscOrLeaving)
{
    struct Case {
        const char* start;   // "Enter", "F2" or "code"
        const char* end;     // "Enter", "Esc" or "leave" (a click on the button)
        const char* text;
        std::vector<String> edits;
    } cases[] = {
        {"Enter", "Enter", "Mon", {"Monday>Mon"}},
        {"F2", "Esc", "Mon", {}},
        {"code", "leave", "Mon", {"Monday>Mon"}},
        {"F2", "Enter", "", {"Monday>"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << " .. " << c.end);
        // Earlier cases rename the node and may leave the focus on the button, so text, record,
        // focus and selection are set anew for each case.
        a1->SetText("Monday");
        edits.clear();
        tree->SetFocus();
        tree->SetSelected(a1);
        if (String(c.start) == "code")
            EXPECT_TRUE(a1->EditText());
        else
            PressKeys(c.start);
        ASSERT_EQ(tree->GetEditingNode(), a1);
        TCustomEdit* box = tree->GetEditControl();
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->Focused());
        EXPECT_EQ(box->GetText(), "Monday");
        // The box covers the node's row, right of its button.
        const TRect row = tree->NodeRect(a1);
        EXPECT_GE(box->GetTop(), row.Top - 1);
        EXPECT_GT(box->GetLeft(), tree->ButtonLeft(a1));
        // The whole text is selected: typing replaces it.
        if (*c.text)
            TypeText(c.text);
        else
            PressKey(VK_DELETE);
        if (String(c.end) == "leave")
            Click(okButton);
        else
            PressKeys(c.end);
        EXPECT_FALSE(tree->IsEditing());
        EXPECT_EQ(tree->GetEditControl(), nullptr);
        EXPECT_EQ(edits, c.edits);
        // No reported edit means the edit was cancelled and the old text stays. An empty text is a
        // valid edit, as the last case shows.
        EXPECT_EQ(a1->GetText(), c.edits.empty() ? "Monday" : String(c.text));
        // Enter and Esc went to the box; only the click pressed the dialog's button.
        EXPECT_EQ(buttonClicks, String(c.end) == "leave" ? 1 : 0);
        buttonClicks = 0;
        // After a key the focus returns to the tree. After "leave" it was the click elsewhere that
        // ended the edit, so no such check is made.
        if (String(c.end) != "leave") {
            EXPECT_TRUE(tree->Focused());
        }
    }
}

TEST_F(TreeEditTest, HandlersRefuseOrChangeTheTextAndReadOnlyTreesNeverEdit)
{
    tree->SetSelected(a2);
    // OnEditing refuses the node with children; OnEdited puts the old text back for
    // "Sales" and trims the rest.
    tree->OnEditing = [](TObject*, TTreeNode* n, bool& Allow) { Allow = !n->GetHasChildren() || n->GetLevel() > 0; };
    tree->OnEdited = [](TObject*, TTreeNode* n, String& S) { S = S == "Sales" ? n->GetText() : Trim(S); };
    // Sales has children and stands at level 0, so it is refused. Tuesday has a child too, but its
    // level of 1 lets it through.
    EXPECT_FALSE(a->EditText());
    PressKeys("F2");
    TypeText(" Wed ");
    PressKeys("Enter");
    EXPECT_EQ(a2->GetText(), "Wed");
    ASSERT_TRUE(a2->EditText());
    TypeText("Sales");
    PressKeys("Enter");
    // The handler put the node's current text into S, so the result is "Wed" and not "Sales".
    EXPECT_EQ(a2->GetText(), "Wed");
    // A node removed while it is edited ends the edit; the tree keeps working.
    ASSERT_TRUE(b->EditText());
    tree->GetItems()->Delete(b);
    EXPECT_FALSE(tree->IsEditing());
    EXPECT_TRUE(tree->Focused());
    ASSERT_TRUE(a1->EditText());
    // The same as the deletion above, but with the whole tree emptied while the box is open on
    // Monday.
    tree->GetItems()->Clear();
    EXPECT_FALSE(tree->IsEditing());
    // Read-only: neither the keys nor the code open the box, and Enter is the dialog's.
    TTreeNode* n = tree->GetItems()->Add(nullptr, "Cash");
    tree->SetSelected(n);
    tree->SetReadOnly(true);
    EXPECT_FALSE(n->EditText());
    PressKeys("F2");
    EXPECT_FALSE(tree->IsEditing());
    PressKeys("Enter");
    // This counts from the start of the test, so it also shows that the Enter keys pressed during
    // the edits above never reached the button.
    EXPECT_EQ(buttonClicks, 1);
}

} // namespace

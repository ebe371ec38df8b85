// The design surface's selection: clicks, Shift and Ctrl, groups, the rubber band, the
// double-click, the popup, deletion, the keyboard and tabbing.
#include "SurfaceFixture.h"

#include "platform/core/Exceptions.h"
#include "platform/core/Strings.h"
#include "platform/ui/WinApi.h"
#include "report/rptShapeView.h"

#include <algorithm>

using namespace destest;

namespace {

using Names = std::vector<String>;

// A master band from the top of the page, 100 high, with two text objects side by side
// and a page footer further down.
class Selection : public SurfaceTest {
protected:
    Selection()
    {
        band = Band<TrptMasterData>("Master", 0, 100);
        left = Memo(band, "Left", 50, 10);
        right = Memo(band, "Right", 200, 10);
        footer = Band<TrptPageFooter>("Footer", 400, 40);
        ShowPage();
    }

    TrptMasterData* band;
    TrptMemoView* left;
    TrptMemoView* right;
    TrptPageFooter* footer;
};

TEST_F(Selection, AClickSelectsTheTopmostObjectUnderThePointer)
{
    struct Case {
        Extended x, y;
        Names selected;
        TrptMouseMode mode;
    } cases[] = {
        {60, 20, {"Left"}, mmMove},
        {170, 20, {"Master"}, mmMove},      // the band where none of its objects is
        {500, 300, {"Page1"}, mmIdle},      // nothing: a rubber band of no size, the page
        {210, 25, {"Right"}, mmMove},
    };
    for (const Case& c : cases) {
        Select({page});
        MoveTo(c.x, c.y);
        Press(c.x, c.y);
        EXPECT_EQ(SelectedNames(), c.selected) << c.x << "," << c.y;
        Release(c.x, c.y);
        EXPECT_EQ(SelectedNames(), c.selected) << c.x << "," << c.y;
        EXPECT_EQ(surface.GetMouseMode(), mmIdle);
    }
}

TEST_F(Selection, TheCaptionStripAboveAHorizontalBandBelongsToTheBand)
{
    surface.SetShowBandCaptions(true);
    const Extended top = band->GetTop();
    ASSERT_GT(top, 10);
    Click(300, top - 5);
    EXPECT_EQ(SelectedNames(), Names{"Master"});
}

TEST_F(Selection, ModifierKeysOnAPress)
{
    // Ctrl starts a rubber band even on top of an object.
    Select({left});
    Press(60, 20, {ssCtrl});
    EXPECT_EQ(surface.GetMouseMode(), mmRubberBand);
    EXPECT_EQ(SelectedNames(), Names{"Page1"});
    Release(60, 20);

    // Shift adds and removes; removing the only object selects the page and stays idle.
    Select({left});
    Click(210, 20, {ssShift});
    EXPECT_EQ(SelectedNames(), (Names{"Left", "Right"}));
    Click(60, 20, {ssShift});
    EXPECT_EQ(SelectedNames(), Names{"Right"});
    MoveTo(400, 300);
    Press(210, 20, {ssShift});
    EXPECT_EQ(SelectedNames(), Names{"Page1"});
    EXPECT_EQ(surface.GetMouseMode(), mmIdle);
    Release(210, 20);
}

TEST_F(Selection, APressOnAMemberOfTheSelectionKeepsIt)
{
    Select({left, right});
    MoveTo(60, 20);
    Press(60, 20);
    EXPECT_EQ(SelectedNames(), (Names{"Left", "Right"}));
    EXPECT_EQ(surface.GetMouseMode(), mmMove);
    Release(60, 20);

    Click(160, 60);
    Click(60, 20);
    EXPECT_EQ(SelectedNames(), Names{"Left"});
}

TEST_F(Selection, GroupsAreSelectedWhole)
{
    auto* third = Memo(band, "Third", 400, 10);
    ShowPage();
    Select({left, third});
    surface.GroupSelection();
    EXPECT_EQ(left->GetGroupIndex(), 1);
    // A new group takes the smallest number no object uses.
    Select({right});
    surface.GroupSelection();
    EXPECT_EQ(right->GetGroupIndex(), 2);
    left->SetGroupIndex(3);
    third->SetGroupIndex(3);
    Select({footer});
    surface.GroupSelection();
    EXPECT_EQ(footer->GetGroupIndex(), 1);

    Select({page});
    Click(410, 20);
    EXPECT_EQ(SelectedNames(), (Names{"Third", "Left"}));
    surface.UngroupSelection();
    Select({page});
    Click(410, 20);
    EXPECT_EQ(SelectedNames(), Names{"Third"});
}

TEST_F(Selection, TheRubberBandSelectsWhatItTouches)
{
    auto* line = new TrptLineView(band);
    line->SetName("Slash");
    line->SetDiagonal(true);
    line->SetBounds(400, 0, 100, 100);
    ShowPage();
    struct Case {
        Extended x1, y1, x2, y2;
        Names selected;
    } cases[] = {
        {150, 30, 60, 25, {"Left"}},             // drawn right to left, touching Left only
        {150, 30, 200, 31, {"Left", "Right"}},   // the edges of both count
        {150, 40, 190, 90, {"Page1"}},           // only the band: bands are never taken
        {480, 0, 500, 20, {"Page1"}},            // the line's box, all corners on one side
        {440, 40, 460, 60, {"Slash"}},           // across the line
    };
    for (const Case& c : cases) {
        Select({page});
        Press(c.x1, c.y1, {ssCtrl});
        MoveTo(c.x2, c.y2);
        Release(c.x2, c.y2);
        EXPECT_EQ(SelectedNames(), c.selected) << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
    }
    // The band was drawn in XOR on the window and erased again by drawing it twice.
    EXPECT_FALSE(view.Window.Calls("Rectangle").empty());
}

TEST_F(Selection, TheRubberBandWorksInClientPixelsAtAnyScale)
{
    surface.SetScale(2);
    Press(150, 30, {ssCtrl});
    MoveTo(60, 25);
    Release(60, 25);
    EXPECT_EQ(SelectedNames(), Names{"Left"});
}

TEST_F(Selection, ADoubleClickEditsAndSwallowsThePressThatFollowsIt)
{
    Click(60, 20);
    surface.DblClick();
    EXPECT_EQ(editRequests, 1);
    Press(210, 20);
    Release(210, 20);
    EXPECT_EQ(SelectedNames(), Names{"Left"});
    Click(210, 20);
    EXPECT_EQ(SelectedNames(), Names{"Right"});
}

TEST_F(Selection, ARightClickSelectsBeforeThePopupOpens)
{
    view.WithPopup = true;
    MoveTo(210, 20);
    Press(210, 20, {}, mbRight);
    EXPECT_EQ(SelectedNames(), Names{"Right"});
    ASSERT_EQ(view.Popups.size(), 1u);
    EXPECT_EQ(view.Popups[0], (TPoint{210, 20}));
    EXPECT_EQ(surface.GetMouseMode(), mmIdle);
    EXPECT_FALSE(surface.GetButtonDown());
}

TEST_F(Selection, DeletingObjects)
{
    // Only the page: nothing to delete.
    Key(VK_DELETE);
    EXPECT_EQ(Objects()->Count(), 6);
    EXPECT_EQ(modified, 0);

    // A protected object stays, and stays selected.
    right->SetRestrictions({rfDontDelete});
    Select({left, right});
    Key(VK_DELETE);
    EXPECT_EQ(SelectedNames(), Names{"Right"});
    EXPECT_EQ(band->ChildCount(), 1);
    EXPECT_EQ(modified, 1);

    // Deleting everything selectable leaves the page selected.
    right->SetRestrictions({});
    Select({right, footer});
    Key(VK_DELETE);
    EXPECT_EQ(SelectedNames(), Names{"Page1"});
    EXPECT_EQ(Objects()->Count(), 3);
    EXPECT_EQ(modified, 2);
}

TEST_F(Selection, DeletingABandTakesItsObjectsOutOfBothLists)
{
    auto* group = new TrptShapeView(left);
    group->SetName("Nested");
    ShowPage();
    Select({band, right});
    Key(VK_DELETE);
    EXPECT_EQ(SelectedNames(), Names{"Page1"});
    for (Integer i = 0; i < Objects()->Count(); ++i) {
        const String name = static_cast<TrptComponent*>(Objects()->Get(i))->GetName();
        EXPECT_TRUE(name == "Footer" || name == "Page1" || name.empty()) << name;
    }
    EXPECT_EQ(page->ChildCount(), 1);
}

TEST_F(Selection, AnInheritedObjectRefusesTheDeletionBeforeAnythingGoes)
{
    right->FromAncestor = true;
    Select({left, right, footer});
    try {
        surface.DeleteObjects();
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Could not delete Right, it was introduced in the ancestor report");
    }
    EXPECT_EQ(SelectedNames(), (Names{"Left", "Right", "Footer"}));
    EXPECT_EQ(band->ChildCount(), 2);
    EXPECT_EQ(page->ChildCount(), 2);
    EXPECT_EQ(modified, 0);
}

TEST_F(Selection, ArrowKeysWithModifiersMoveAndSize)
{
    struct Case {
        Word key;
        TShiftState shift;
        Byte gridType;
        Extended left, width;
    } cases[] = {
        {VK_RIGHT, {ssCtrl}, gtCentimetres, 51, 100},
        {VK_RIGHT, {ssCtrl, ssShift}, gtCentimetres, 53.77953, 100},
        {VK_LEFT, {ssCtrl}, gtCharacters, 40.4, 100},
        {VK_RIGHT, {ssShift}, gtCentimetres, 50, 103.77953},
    };
    for (const Case& c : cases) {
        surface.SetGridType(c.gridType);
        surface.GridX = c.gridType == gtCharacters ? 9.6 : 3.77953;
        left->SetBounds(50, 10, 100, 20);
        Select({left});
        Key(c.key, c.shift);
        EXPECT_NEAR(left->GetLeft(), c.left, 1e-9) << c.key;
        EXPECT_NEAR(left->GetWidth(), c.width, 1e-9) << c.key;
    }
    EXPECT_EQ(modified, 4);

    // Narrower than a step: Shift+Left leaves the width as it was.
    left->SetWidth(2);
    Key(VK_LEFT, {ssShift});
    EXPECT_EQ(left->GetWidth(), 2);
}

TEST_F(Selection, ArrowsAloneSelectTheNearestObjectInTheirDirection)
{
    auto* below = Memo(band, "Below", 60, 60);
    auto* farRight = Memo(band, "FarRight", 600, 0);
    Memo(band, "Diagonal", 330, 70);
    ShowPage();
    struct Case {
        TrptComponent* from;
        Word key;
        const char* expected;
    } cases[] = {
        {left, VK_RIGHT, "Right"},      // in the strip: nearest first
        {right, VK_RIGHT, "FarRight"},
        {right, VK_DOWN, "Diagonal"},    // nothing in the strip: Below lies more sideways than down
        {left, VK_DOWN, "Below"},
        {below, VK_UP, "Left"},
        {below, VK_RIGHT, "Diagonal"},
        {farRight, VK_LEFT, "Right"},
        {left, VK_LEFT, "Left"},         // no candidate: the selection stays
    };
    for (const Case& c : cases) {
        Select({c.from});
        Key(c.key);
        EXPECT_EQ(SelectedNames(), Names{c.expected}) << c.from->GetName() << " " << c.key;
    }
}

TEST_F(Selection, AltArrowsMoveAnObjectAgainstItsNeighbour)
{
    Select({left});
    Key(VK_RIGHT, {ssAlt});
    EXPECT_EQ(left->GetLeft(), 100);
    Key(VK_LEFT, {ssAlt});   // nothing to the left any more
    EXPECT_EQ(left->GetLeft(), 100);
    Select({right});
    Key(VK_LEFT, {ssAlt});
    EXPECT_EQ(right->GetLeft(), 200);
    EXPECT_EQ(modified, 2);
}

TEST_F(Selection, TabWalksTheObjectsOfABand)
{
    Select({band});
    Key(VK_TAB);
    EXPECT_EQ(SelectedNames(), Names{"Left"});
    Key(VK_TAB);
    EXPECT_EQ(SelectedNames(), Names{"Right"});
    Key(VK_TAB);
    EXPECT_EQ(SelectedNames(), Names{"Left"});

    // An empty band keeps the selection, and still tells the window.
    Select({footer});
    const Integer before = selectChanges;
    Key(VK_TAB);
    EXPECT_EQ(SelectedNames(), Names{"Footer"});
    EXPECT_EQ(selectChanges, before + 1);
}

TEST_F(Selection, EnterAsksForTheEditorOfOneObject)
{
    Select({left});
    Key(VK_RETURN);
    Select({left, right});
    Key(VK_RETURN);
    EXPECT_EQ(editRequests, 1);
}

TEST_F(Selection, LockedInputIgnoresMouseAndKeys)
{
    surface.LockInput();
    Click(60, 20);
    Key(VK_DELETE);
    EXPECT_EQ(SelectedNames(), Names{"Page1"});
    surface.UnlockInput();
    Click(60, 20);
    EXPECT_EQ(SelectedNames(), Names{"Left"});
}

// An object that handles its children on the surface itself when Handles is set.
class TtestContainer : public TrptView {
public:
    explicit TtestContainer(TComponent* AOwner) : TrptView(AOwner) { ObjectStyle.Include(osContainer); }
    bool ContainerMouseDown(TObject* Sender, Integer X, Integer Y) override
    {
        Calls.push_back("down " + IntToStr(X) + "," + IntToStr(Y) + (Sender ? "" : " without surface"));
        return Handles;
    }
    void ContainerMouseMove(TObject*, Integer X, Integer Y) override
    {
        Calls.push_back("move " + IntToStr(X) + "," + IntToStr(Y));
    }
    void ContainerMouseUp(TObject*, Integer X, Integer Y) override
    {
        Calls.push_back("up " + IntToStr(X) + "," + IntToStr(Y));
    }

    bool Handles = false;
    std::vector<String> Calls;
};

class Containers : public Selection {
protected:
    Containers()
    {
        box = new TtestContainer(band);
        box->SetName("Box");
        box->SetBounds(400, 10, 200, 80);
        inner = Memo(box, "Inner", 10, 10, 50, 20);
        ShowPage();
    }

    TtestContainer* box;
    TrptMemoView* inner;
};

TEST_F(Containers, APressGoesToTheContainersObjects)
{
    Click(420, 30);
    EXPECT_EQ(SelectedNames(), Names{"Inner"});
    // Where none of its objects is, the container itself is taken once it declined the
    // press.
    Click(520, 30);
    EXPECT_EQ(SelectedNames(), Names{"Box"});
    EXPECT_NE(std::find(box->Calls.begin(), box->Calls.end(), "down 520,30"), box->Calls.end());
}

TEST_F(Containers, AContainerThatHandlesThePressGetsTheDrag)
{
    box->Handles = true;
    MoveTo(560, 70);
    Press(560, 70);
    EXPECT_EQ(surface.GetMouseMode(), mmContainer);
    EXPECT_EQ(SelectedNames(), Names{"Box"});
    box->Calls.clear();
    MoveTo(580, 75);
    Release(580, 75);
    EXPECT_EQ(box->Calls, (Names{"move 580,75", "up 580,75"}));
    EXPECT_EQ(modified, 1);
    // Hovering over it without a button tells it too.
    box->Calls.clear();
    MoveTo(590, 80);
    EXPECT_EQ(box->Calls, Names{"move 590,80"});
}

TEST_F(Containers, TheRubberBandTakesTheContainersObjectsInsteadOfIt)
{
    Press(380, 5, {ssCtrl});
    MoveTo(610, 95);
    Release(610, 95);
    const Names selected = SelectedNames();
    EXPECT_EQ(std::count(selected.begin(), selected.end(), "Box"), 0);
    EXPECT_EQ(std::count(selected.begin(), selected.end(), "Inner"), 1);
}

} // namespace

// Gestures while the button is held: moving with grid snapping, sizing by a handle and
// turning round, diagonal lines, group scaling, insertion of rectangles and lines, and
// what the surface reports and scrolls on the way.
#include "SurfaceFixture.h"

#include "designer/DesignerResources.h"
#include "report/rptShapeView.h"

#include <cmath>

using namespace destest;

namespace {

using Names = std::vector<String>;

// Plays mouse gestures against the surface and checks the objects, the mouse mode and what the
// surface reported. The fixture puts one memo of 100 by 20 at (100, 100) on a band 400 high, and
// the tests start from these numbers. A gesture is MoveTo, which picks the mode and handle under
// the pointer, then Press, further moves and Release. Tests that need exact positions turn
// GridAlign off first, since otherwise moves go in grid steps.
class Dragging : public SurfaceTest {
protected:
    Dragging()
    {
        band = Band<TrptMasterData>("Band", 0, 400);
        memo = Memo(band, "Memo", 100, 100, 100, 20);
        ShowPage();
    }

    TrptMasterData* band;
    TrptMemoView* memo;
};

// One grid step is 3.77953. At 153 the pointer has gone 3, less than a step, so the memo stays. At
// 154.5 it has gone 4.5, which is one step with 0.72047 left over. The next 3.5 would be too
// little alone, but with the remainder it makes 4.22, the second step. Dropping the remainder
// would leave the object behind the pointer.
TEST_F(Dragging, MovesGoInWholeGridStepsAndKeepTheRemainder)
{
    surface.SetScale(2);
    Select({memo});
    MoveTo(150, 110);
    Press(150, 110);
    struct Step {
        Extended pointer;
        Extended left;
    } steps[] = {{153, 100}, {154.5, 103.77953}, {158, 107.55906}};
    for (const Step& s : steps) {
        MoveTo(s.pointer, 110);
        EXPECT_NEAR(memo->GetLeft(), s.left, 1e-9) << s.pointer;
    }
    Release(158, 110);
    EXPECT_EQ(modified, 1);
    EXPECT_EQ(memo->GetLeft(), 107.55906);
}

// Both cases move by 3, less than a grid step. With GridAlign on, Alt frees the move and the memo
// lands on 103; with it off, Alt brings the grid in and the memo stays at 100.
TEST_F(Dragging, AltInvertsGridAlignForTheGesture)
{
    struct Case {
        bool gridAlign;
        Extended left;
    } cases[] = {{true, 103}, {false, 100}};
    for (const Case& c : cases) {
        surface.GridAlign = c.gridAlign;
        // The first case moves the memo, so each case puts it back before pressing.
        memo->SetLeft(100);
        Select({memo});
        // Alt before the press would offer the in-place editor instead.
        MoveTo(150, 110);
        Press(150, 110);
        MoveTo(153, 110, {ssAlt});
        Release(153, 110, {ssAlt});
        EXPECT_NEAR(memo->GetLeft(), c.left, 1e-9) << c.gridAlign;
    }
}

TEST_F(Dragging, ShiftHeldDuringAMoveMovesNothing)
{
    Select({memo, Memo(band, "Other", 300, 100)});
    MoveTo(150, 110);
    Press(150, 110);
    MoveTo(200, 150, {ssShift});
    // Checked before the release, because the release comes without Shift.
    EXPECT_EQ(memo->GetLeft(), 100);
    Release(200, 150);
}

// The memo spans 100 to 200 and is held by its right edge, handle 5. At 60 the width would be -40,
// so the object becomes left 60, width 40 and the active handle changes to 6, the left one. The
// edge at 100 stays fixed from then on: at 40 the width is 60.
TEST_F(Dragging, SizingPastTheOppositeEdgeTurnsTheObjectRound)
{
    surface.GridAlign = false;
    Select({memo});
    MoveTo(200, 110);
    EXPECT_EQ(surface.GetMouseMode(), mmSize);
    EXPECT_EQ(surface.GetActiveHandle(), 5);
    EXPECT_EQ(view.Cursor, crSizeWE);
    Press(200, 110);
    MoveTo(60, 110);
    EXPECT_EQ(surface.GetActiveHandle(), 6);
    EXPECT_EQ(memo->GetLeft(), 60);
    EXPECT_EQ(memo->GetWidth(), 40);
    // The drag goes on with the left handle.
    MoveTo(40, 110);
    EXPECT_EQ(memo->GetLeft(), 40);
    EXPECT_EQ(memo->GetWidth(), 60);
    // A left edge never goes past the band's left.
    MoveTo(-30, 110);
    EXPECT_EQ(memo->GetLeft(), 0);
    Release(-30, 110);
    // The reported position is the limited one, not the pointer's -30, and no handle stays active
    // after the release.
    EXPECT_EQ(positions.back().Left, 0);
    EXPECT_EQ(surface.GetActiveHandle(), 0);
}

// A diagonal line is not turned round like a memo: its start stays at (300, 200) and the size
// takes the sign. With the end at (260, 230) the width is 260 - 300 = -40 and the height 30, so
// the line still runs from the same start.
TEST_F(Dragging, ADiagonalLineKeepsItsDirection)
{
    surface.GridAlign = false;
    auto* line = new TrptLineView(band);
    line->SetDiagonal(true);
    line->SetBounds(300, 200, 50, 50);
    ShowPage();
    Select({line});
    MoveTo(350, 250);
    EXPECT_EQ(surface.GetActiveHandle(), 10);
    Press(350, 250);
    MoveTo(260, 230);
    Release(260, 230);
    EXPECT_EQ(line->GetLeft(), 300);
    EXPECT_EQ(line->GetWidth(), -40);
    EXPECT_EQ(line->GetHeight(), 30);
}

// The group spans 100 to 300 by 100 to 200, so it is 200 by 100. Dragging its corner to (400, 250)
// makes it 300 by 150, a factor of 1.5 both ways. Offsets from the top left are scaled as well as
// sizes: the other memo goes to 100 + 100 * 1.5 = 250 and 100 + 50 * 1.5 = 175.
TEST_F(Dragging, TheCornerHandleScalesASelectionFromItsTopLeft)
{
    surface.GridAlign = false;
    auto* other = Memo(band, "Other", 200, 150, 100, 50);
    ShowPage();
    Select({memo, other});
    // The group's corner handle is on the object farthest right, then lowest.
    MoveTo(300, 200);
    EXPECT_EQ(surface.GetMouseMode(), mmScaleGroup);
    EXPECT_EQ(view.Cursor, crSizeNWSE);
    Press(300, 200);
    MoveTo(400, 250);
    // Taken while the button is still down, so it is the report of the drag itself.
    const TrptFloatRect report = positions.back();
    Release(400, 250);
    EXPECT_EQ(report.Left, 300);   // group width and height, then the factors
    EXPECT_EQ(report.Top, 150);
    EXPECT_EQ(report.Right, 1.5);
    EXPECT_EQ(report.Bottom, 1.5);
    struct Expect {
        TrptComponent* obj;
        Extended l, t, w, h;
    } expected[] = {{memo, 100, 100, 150, 30}, {other, 250, 175, 150, 75}};
    for (const Expect& e : expected) {
        EXPECT_EQ(e.obj->GetLeft(), e.l) << e.obj->GetName();
        EXPECT_EQ(e.obj->GetTop(), e.t) << e.obj->GetName();
        EXPECT_EQ(e.obj->GetWidth(), e.w) << e.obj->GetName();
        EXPECT_EQ(e.obj->GetHeight(), e.h) << e.obj->GetName();
    }

    // Dragged above and left of the group's top-left corner: nothing changes.
    MoveTo(400, 250);
    Press(400, 250);
    MoveTo(50, 50);
    Release(50, 50);
    EXPECT_EQ(other->GetLeft(), 250);
    EXPECT_EQ(other->GetWidth(), 150);
}

// Every right edge here is negative, so a search for the farthest one that started from 0 would
// find no corner object. The group runs from (-100, 10) to (-40, 60); the drag to (-10, 110) gives
// the factors 90 / 60 = 1.5 and 100 / 50 = 2, hence left -100 + 40 * 1.5 = -40.
TEST_F(Dragging, AGroupLeftOfThePageStillHasItsCornerHandle)
{
    surface.GridAlign = false;
    auto* first = Memo(band, "First", -100, 10, 20, 20);
    auto* second = Memo(band, "Second", -60, 40, 20, 20);
    ShowPage();
    Select({first, second});
    EXPECT_EQ(surface.FindCornerObject(), second);
    MoveTo(-40, 60);
    EXPECT_EQ(surface.GetMouseMode(), mmScaleGroup);
    Press(-40, 60);
    MoveTo(-10, 110);
    Release(-10, 110);
    EXPECT_EQ(second->GetLeft(), -40);
    EXPECT_EQ(second->GetWidth(), 30);
    EXPECT_EQ(second->GetHeight(), 40);
}

// Two upright lines in one column make a group of width 0, for which a horizontal factor would
// mean dividing by zero. The 50 that the pointer moves sideways has no effect. The height goes
// from 80 to 120, a factor of 1.5, so the lower line's top becomes 10 + 50 * 1.5 = 85.
TEST_F(Dragging, AGroupWithoutWidthScalesOnlyItsHeight)
{
    surface.GridAlign = false;
    auto* upper = new TrptLineView(band);
    upper->SetBounds(100, 10, 0, 40);
    auto* lower = new TrptLineView(band);
    lower->SetBounds(100, 60, 0, 30);
    ShowPage();
    Select({upper, lower});
    MoveTo(100, 90);
    ASSERT_EQ(surface.GetMouseMode(), mmScaleGroup);
    Press(100, 90);
    MoveTo(150, 130);
    Release(150, 130);
    for (TrptComponent* line : {static_cast<TrptComponent*>(upper), static_cast<TrptComponent*>(lower)}) {
        EXPECT_EQ(line->GetLeft(), 100);
        EXPECT_EQ(line->GetWidth(), 0);
    }
    EXPECT_EQ(upper->GetHeight(), 60);
    EXPECT_EQ(lower->GetTop(), 85);
}

// The cell belongs to the other band but lies within the column's 300 to 400, so it moves along
// and joins the selection. The column moves sideways only: the 40 downwards is dropped for both,
// and the memo outside the column stays.
TEST_F(Dragging, AColumnBandTakesItsObjectsAlong)
{
    surface.GridAlign = false;
    auto* column = Band<TrptMasterData>("Column", 0, 400);
    column->SetVertical(true);
    column->SetBounds(300, 0, 100, 400);
    auto* cell = Memo(band, "Cell", 310, 200, 80, 20);
    ShowPage();
    Select({column});
    Drag(350, 300, 390, 340);
    EXPECT_EQ(column->GetLeft(), 340);
    EXPECT_EQ(column->GetTop(), 0);
    EXPECT_EQ(cell->GetLeft(), 350);
    EXPECT_EQ(cell->GetTop(), 200);
    EXPECT_EQ(memo->GetLeft(), 100);
    EXPECT_EQ(SelectedNames(), (Names{"Column", "Cell"}));
}

// A move of 490 down would take the memo out of its band, which ends at 400. It stays at 100
// instead of stopping at the band's edge, and keeps its parent. The second drag ends inside the
// band and goes through in both directions.
TEST_F(Dragging, AnInheritedObjectCannotLeaveItsBandVertically)
{
    memo->FromAncestor = true;
    surface.GridAlign = false;
    Select({memo});
    Drag(150, 110, 150, 600);
    EXPECT_EQ(memo->GetTop(), 100);
    EXPECT_EQ(memo->GetParent(), band);
    Drag(150, 110, 190, 150);
    EXPECT_EQ(memo->GetLeft(), 140);
    EXPECT_EQ(memo->GetTop(), 140);
}

TEST_F(Dragging, NoHandlesWhileTheButtonIsHeld)
{
    Select({memo});
    RecordingCanvas idle, held;
    surface.Paint(&idle.Canvas);
    MoveTo(150, 110);
    Press(150, 110);
    surface.Paint(&held.Canvas);
    Release(150, 110);
    auto xorLines = [](const RecordingCanvas& c) {
        Integer n = 0;
        for (const String& line : c.Lines())
            n += line.find(" xor") != String::npos;
        return n;
    };
    // Eight handles, each drawn with five XOR lines.
    EXPECT_EQ(xorLines(idle), 8 * 5);
    EXPECT_EQ(xorLines(held), 0);
}

// The default size is 25 by 5 grid steps. The pointer at (41, 62) lies in steps 10 and 16, which
// gives 37.7953 and 60.47248: the position is rounded down to the grid.
TEST_F(Dragging, ARectangleToolPlacesTheNewObjectOnTheGrid)
{
    surface.StartInsertion(TrptMemoView::StaticClass(), 0, 94.48825, 18.89765);
    EXPECT_EQ(surface.GetMouseMode(), mmInsertRect);
    EXPECT_EQ(view.Cursor, crCross);
    // The preview follows the pointer in whole grid steps, from far outside.
    MoveTo(41, 62);
    EXPECT_NEAR(surface.GetInsertRect().Left, 37.7953, 1e-6);
    EXPECT_NEAR(surface.GetInsertRect().Top, 60.47248, 1e-6);
    EXPECT_FALSE(view.Window.Calls("Rectangle").empty());
    // A click gives the default size; so does a drag of less than four pixels.
    struct Case {
        // Right and Bottom of the insert rectangle hold the width and height, not the far corner.
        // A width of 3.9 is enough to get the default for both sizes, even with 40 downwards; 40
        // by 30 becomes 11 by 8 whole steps.
        Extended dx, dy;
        Extended w, h;
    } cases[] = {{0, 0, 94.48825, 18.89765}, {3.9, 40, 94.48825, 18.89765}, {40, 30, 11 * 3.77953, 8 * 3.77953}};
    for (const Case& c : cases) {
        const TrptFloatRect at = surface.GetInsertRect();
        Press(41, 62);
        MoveTo(41 + c.dx, 62 + c.dy);
        Release(41 + c.dx, 62 + c.dy);
        const TrptFloatRect r = surface.GetInsertRect();
        EXPECT_NEAR(r.Left, at.Left, 1e-6) << c.dx;
        EXPECT_NEAR(r.Right, c.w, 1e-6) << c.dx;
        EXPECT_NEAR(r.Bottom, c.h, 1e-6) << c.dx;
        // The tool stays for the window to end it.
        EXPECT_EQ(surface.GetMouseMode(), mmInsertRect);
        // Starting the tool again brings back the default size, which the next case counts on
        // after a drag.
        surface.StartInsertion(TrptMemoView::StaticClass(), 0, 94.48825, 18.89765);
        MoveTo(41, 62);
    }
    EXPECT_EQ(insertsDone, 3);
    // Starting with no class is how the tool is ended.
    surface.StartInsertion(nullptr, 0, 0, 0);
    EXPECT_EQ(surface.GetMouseMode(), mmIdle);
    EXPECT_EQ(surface.GetInsertState(), isNone);
}

// The drag goes 150 to the left and 4 down. The smaller distance is dropped, so the line is level,
// and Left is the smaller end although the drag began at the right one.
TEST_F(Dragging, TheLineToolDrawsStraightLinesFromEitherEnd)
{
    surface.GridAlign = false;
    surface.StartInsertion(TrptLineView::StaticClass(), 0, 0, 0);
    EXPECT_EQ(surface.GetMouseMode(), mmInsertLine);
    EXPECT_EQ(view.Cursor, crPencil);
    MoveTo(300, 100);
    Press(300, 100);
    MoveTo(150, 104);
    Release(150, 104);
    const TrptFloatRect r = surface.GetInsertRect();
    EXPECT_EQ(r.Left, 150);
    EXPECT_EQ(r.Top, 100);
    EXPECT_EQ(r.Right, 150);
    EXPECT_EQ(r.Bottom, 0);
    EXPECT_EQ(surface.GetMouseMode(), mmInsertLine);
    // The cross and the line were drawn in XOR.
    EXPECT_FALSE(view.Window.Lines().empty());
    for (const String& line : view.Window.Lines())
        EXPECT_NE(line.find("#C0C0C0 xor"), String::npos) << line;
}

TEST_F(Dragging, LeavingTheSurfaceHidesTheInsertionPreview)
{
    surface.StartInsertion(TrptMemoView::StaticClass(), 0, 100, 20);
    MoveTo(41, 62);
    surface.CancelHover();
    // The hidden preview is parked off the page: a thousand grid steps to the left for a
    // rectangle, one step for the line tool's cross. The tool itself stays active.
    EXPECT_EQ(surface.GetInsertRect().Left, -1000 * surface.GridX);
    EXPECT_EQ(surface.GetMouseMode(), mmInsertRect);

    surface.StartInsertion(TrptLineView::StaticClass(), 0, 0, 0);
    MoveTo(41, 62);
    // Cleared so that only the lines drawn by CancelHover are counted.
    view.Window.Clear();
    surface.CancelHover();
    EXPECT_EQ(surface.GetInsertRect().Left, -surface.GridX);
    // The cross was drawn once more in XOR, which erased it.
    EXPECT_EQ(view.Window.Lines().size(), 2u);
}

TEST_F(Dragging, TheScrollBoxFollowsADragButNotAHover)
{
    Select({memo});
    MoveTo(150, 110);
    EXPECT_TRUE(view.Scrolls.empty());
    Press(150, 110);
    MoveTo(900, 110);
    // One move while held gives one scroll request, carrying the pointer's own position.
    ASSERT_EQ(view.Scrolls.size(), 1u);
    EXPECT_EQ(view.Scrolls[0], (TPoint{900, 110}));
    Release(900, 110);
}

} // namespace

// Drawing of views, shapes and lines, compared as display lists of the recording canvas.
#include "platform/gfx/Graphics.h"
#include "report/rptFrame.h"
#include "report/rptShapeView.h"
#include "report/tests/DisplayList.h"

#include <functional>

#include <gtest/gtest.h>

using rpttest::DisplayList;
using Calls = std::vector<String>;

namespace {

// Returns what the view draws on a fresh recording canvas. One scale serves both axes and the last
// two arguments stay 0, so at scale 1 the expected coordinates are the view's own bounds.
Calls Drawn(TrptView& View, Extended Scale = 1)
{
    DisplayList list;
    View.Draw(&list.Canvas, Scale, Scale, 0, 0);
    return list.Calls();
}

// Geometric solid pens with square ends, as frame lines use them; a clear brush.
const char* kSquarePen1 = "pen 10100 1 0";
// The records give the pen's style in hexadecimal, then its width and its colour in decimal.
// Colours hold blue in the highest byte, so blue reads 16711680, lime 65280 and red 255.
const char* kSquarePen3 = "pen 10100 3 0";

} // namespace

TEST(ViewDrawing, DeviceRectangleLeavesRoomForTheDropShadowDrawnAsThickLines)
{
    // The shadow's width is never set here, so the 8 pixels rest on the frame's default width,
    // doubled by the scale. Changing that default moves every number below.
    TrptView view(nullptr);
    view.SetBounds(10, 20, 100, 50);
    view.SetColor(clRed);
    view.GetFrame()->SetDropShadow(true);
    view.GetFrame()->SetShadowColor(clBlue);
    // Scale 2: (20, 40, 220, 140) less 8 for the shadow; the shadow is 8 one-pixel lines
    // right of and below the rectangle, starting 8 pixels in.
    Calls expected = {"brush 0 255 0", "FillRect(20,40,212,132,255)", "pen 0 1 16711680"};
    // The upright lines fill columns 212 to 219, from the fill's right edge to the last column
    // before 220. They start at 48, which is the top 40 plus 8, and stop at 132, where the lower
    // strip begins.
    for (Integer x = 212; x <= 219; ++x)
        expected.push_back("line " + std::to_string(x) + ",48 " + std::to_string(x) + ",132");
    // The level lines start at 28, which is the left 20 plus 8, and run to 220, so they also fill
    // the corner below the upright lines. A line's end point is not painted, hence 220 for a last
    // column of 219.
    for (Integer y = 132; y <= 139; ++y)
        expected.push_back("line 28," + std::to_string(y) + " 220," + std::to_string(y));
    // The whole list is compared, so an extra call or a changed order fails as surely as a wrong
    // number.
    EXPECT_EQ(Drawn(view, 2), expected);
}

TEST(ViewDrawing, BackgroundColourAndHatch)
{
    // Colour and hatch are independent: the colour gives the brush and FillRect pair, the style
    // adds the hatch on top. In a brush record the last number is the Windows hatch index, 4 for
    // the cross and 3 for the backward diagonal. The rectangle ends at 61,41 because Windows
    // leaves out the right and bottom edge and, with the pen off, one pixel more.
    struct Case {
        const char* name;
        Integer color;
        TBrushStyle style;
        Calls expected;
    };
    // The hatch is drawn with the pen off, one pixel larger (so exactly the rectangle),
    // in the frame's colour (blue here), its gaps left transparent.
    const std::vector<Case> cases = {
        {"solid without colour", clTransparent, bsSolid, {}},
        {"solid colour", clLime, bsSolid, {"brush 0 65280 0", "FillRect(10,10,60,40,65280)"}},
        {"hatch over no colour", clTransparent, bsCross, {"pen 5 1 0", "brush 2 16711680 4", "Rectangle(10,10,61,41)"}},
        {"hatch over a colour",
         clLime,
         bsBDiagonal,
         {"brush 0 65280 0", "FillRect(10,10,60,40,65280)", "pen 5 1 0", "brush 2 16711680 3", "Rectangle(10,10,61,41)"}},
        {"clear brush draws no hatch", clTransparent, bsClear, {}},
        {"clear brush over a colour", clLime, bsClear, {"brush 0 65280 0", "FillRect(10,10,60,40,65280)"}},
    };
    for (const Case& c : cases) {
        TrptView view(nullptr);
        view.SetBounds(10, 10, 50, 30);
        view.SetColor(c.color);
        view.SetBrushStyle(c.style);
        // Blue is set in every case although no frame line is switched on. It must therefore show
        // up in the hatch and nowhere else.
        view.GetFrame()->SetColor(clBlue);
        EXPECT_EQ(Drawn(view), c.expected) << c.name;
    }
}

TEST(ViewDrawing, FrameLinesMeetAtTheCornersAndFreeEndsArePulledIn)
{
    // Half of width 3 is taken as 1, so a lone left line runs from 11 to 39 instead of 10 to 40.
    // With top and right, the two ends meeting at 60,10 stay put, while the free ends move to
    // 60,39 and 11,10. Half of width 1 comes to 0. The set has no order of its own: lines are
    // drawn left, right, top, bottom, which is why the right line precedes the top one.
    struct Case {
        const char* name;
        TrptFrameTypes typ;
        Extended width;
        Calls expected;
    };
    // The view's rectangle is (10, 10, 60, 40); solid lines use square-ended pens, so a
    // line end that meets no other line is pulled in by half the width.
    const std::vector<Case> cases = {
        {"four lines of width 3",
         {ftLeft, ftRight, ftTop, ftBottom},
         3,
         {kSquarePen3, "line 10,10 10,40", "line 60,10 60,40", "line 10,10 60,10", "line 10,40 60,40"}},
        {"left line alone", {ftLeft}, 3, {kSquarePen3, "line 10,11 10,39"}},
        {"top and right", {ftTop, ftRight}, 3, {kSquarePen3, "line 60,10 60,39", "line 11,10 60,10"}},
        {"width 1 needs no pulling", {ftBottom}, 1, {kSquarePen1, "line 10,40 60,40"}},
    };
    for (const Case& c : cases) {
        // No colour is set, and the expected calls hold no fill: the cases rely on a new view
        // being transparent.
        TrptView view(nullptr);
        view.SetBounds(10, 10, 50, 30);
        view.GetFrame()->SetTyp(c.typ);
        view.GetFrame()->SetWidth(c.width);
        EXPECT_EQ(Drawn(view), c.expected) << c.name;
    }
}

TEST(ViewDrawing, StyledFrameLines)
{
    // For a double line of width 1 the outer line lies one width left of the edge, at 9, and the
    // inner one at 11. The middle at 10 is painted first, in the view's colour, and is left out
    // when the view has none.
    struct Case {
        const char* name;
        TrptFrameStyle style;
        Integer color;
        Calls expected;
    };
    // Left line of a view at (10, 10, 60, 40), width 1, black.
    const std::vector<Case> cases = {
        {"double: outer and inner lines, the middle in the view's colour",
         fsDouble,
         clRed,
         {"pen 0 1 255", "line 10,10 10,40", "pen 0 1 0", "line 9,10 9,40", "line 11,10 11,40"}},
        {"double without a colour: only the outer and inner lines",
         fsDouble,
         clTransparent,
         {"pen 0 1 0", "line 9,10 9,40", "line 11,10 11,40"}},
        {"dashes with the pen's own style", fsDash, clTransparent, {"pen 1 1 0", "line 10,10 10,40"}},
        {"dots one pixel long", fsAltDot, clTransparent, {"pen 10207 1 0", "line 10,10 10,40"}},
    };
    for (const Case& c : cases) {
        TrptView view(nullptr);
        view.SetBounds(10, 10, 50, 30);
        view.SetColor(c.color);
        view.GetFrame()->SetTyp({ftLeft});
        view.GetFrame()->SetStyle(c.style);
        Calls drawn = Drawn(view);
        // A coloured view starts with two calls, brush and FillRect, which the expected lists
        // leave out. The count of 2 must follow if the background is ever drawn with more or fewer
        // calls.
        if (c.color != clTransparent)
            drawn.erase(drawn.begin(), drawn.begin() + 2);   // the background
        EXPECT_EQ(drawn, c.expected) << c.name;
    }
}

TEST(ViewDrawing, ALineIsNormalisedToItsLongerSide)
{
    // Width must exceed height for a horizontal line: 100 by 0.5 becomes horizontal, while 30 by
    // 30 is a tie and becomes vertical.
    struct Case {
        const char* name;
        Extended width, height;
        Calls expected;
    };
    const std::vector<Case> cases = {
        {"wide and half a unit high: along its top", 100, 0.5, {kSquarePen1, "line 10,20 110,20"}},
        {"no width: along its left side", 0, 50, {kSquarePen1, "line 10,20 10,70"}},
        {"square: vertical", 30, 30, {kSquarePen1, "line 10,20 10,50"}},
    };
    for (const Case& c : cases) {
        TrptLineView line(nullptr);
        line.SetBounds(10, 20, c.width, c.height);
        // Three sides are switched on, yet one line is expected each time, so drawing has to
        // choose the side from the bounds and not from this set.
        line.GetFrame()->SetTyp({ftLeft, ftTop, ftBottom});
        EXPECT_EQ(Drawn(line), c.expected) << c.name;
        // Must come after Drawn, because drawing itself sets the shorter side to 0. The first and
        // third cases start with both sides above 0.
        EXPECT_TRUE(line.GetWidth() == 0 || line.GetHeight() == 0) << c.name;
    }
}

TEST(ViewDrawing, ArrowHeadsPointAwayFromTheOtherEnd)
{
    // For the 100 x 60 diagonal, going back 20 units along the line means 17.15 across and 10.29
    // down. Five units at right angles are 2.57 across and 4.29 down, so the barbs lie at (95.42,
    // 55.42) and (90.28, 64.00), rounded to 95,55 and 90,64. The narrow line is 5 wide, so its
    // barbs sit straight above the tip, at 15 - 5 and 15 + 5, with y 60 - 20.
    struct Case {
        const char* name;
        Extended width, height;
        std::function<void(TrptLineView&)> set;
        Calls expected;
    };
    // Heads 20 long and 5 wide on each side. The slope of a 100 x 60 diagonal puts the
    // base 20 units back from the tip at (92.85, 59.71); the barbs stand 5 units off the
    // line on either side. A line narrower than 9 pixels takes the head of a vertical one.
    const std::vector<Case> cases = {
        {"end of a diagonal",
         100, 60, [](TrptLineView& l) { l.SetArrowEnd(true); },
         {"pen 0 1 0", "line 10,10 110,70", "Polyline(3,[95,55 110,70 90,64])"}},
        {"start of a diagonal",
         100, 60, [](TrptLineView& l) { l.SetArrowStart(true); },
         {"pen 0 1 0", "line 10,10 110,70", "Polyline(3,[30,16 10,10 25,25])"}},
        {"narrow diagonal",
         5, 50, [](TrptLineView& l) { l.SetArrowEnd(true); },
         {"pen 0 1 0", "line 10,10 15,60", "Polyline(3,[10,40 15,60 20,40])"}},
        {"solid head of a horizontal line",
         100, 0, [](TrptLineView& l) { l.SetDiagonal(false); l.SetArrowSolid(true); l.SetArrowEnd(true); },
         {kSquarePen1, "line 10,10 110,10", "pen 0 1 0", "brush 0 0 0", "Polygon(1,[110,10 90,5 90,15])"}},
    };
    for (const Case& c : cases) {
        TrptLineView line(nullptr);
        line.SetBounds(10, 10, c.width, c.height);
        // Set before the case's own settings, since the last case switches it off again to get a
        // horizontal line.
        line.SetDiagonal(true);
        c.set(line);
        EXPECT_EQ(Drawn(line), c.expected) << c.name;
    }
}

TEST(ViewDrawing, Shapes)
{
    // Rectangle, RoundRect and Ellipse leave out their right and bottom edges, so a 40 x 100 shape
    // at 10,10 is passed as 51,111, while polygons use the true corners 50,110. The default corner
    // is 40 / 4 = 10. The diagonal of width 2 is two one-pixel lines side by side, starting at 9
    // and 10. The double frame's inner figure moves in by 2 x 1 on every side, giving 12,12 to
    // 49,109.
    struct Case {
        const char* name;
        Extended width, height;
        std::function<void(TrptShapeView&)> set;
        Calls expected;
    };
    // A shape at (10, 10) with a black frame of width 1.
    const std::vector<Case> cases = {
        {"rectangle with a colour",
         40, 100, [](TrptShapeView& s) { s.SetColor(clLime); },
         {"pen 0 1 0", "brush 0 65280 0", "Rectangle(10,10,51,111)"}},
        {"rounded rectangle: corners a quarter of the shorter side",
         40, 100, [](TrptShapeView& s) { s.SetShape(skRoundRectangle); },
         {"pen 0 1 0", "brush 1 0 0", "RoundRect(10,10,51,111,10,10)"}},
        {"rounded rectangle with its own corners",
         40, 100, [](TrptShapeView& s) { s.SetShape(skRoundRectangle); s.SetCurve(2); },
         {"pen 0 1 0", "brush 1 0 0", "RoundRect(10,10,51,111,20,20)"}},
        {"triangle",
         40, 100, [](TrptShapeView& s) { s.SetShape(skTriangle); },
         {"pen 0 1 0", "brush 1 0 0", "Polygon(1,[50,110 10,110 30,10])"}},
        {"diamond",
         40, 100, [](TrptShapeView& s) { s.SetShape(skDiamond); },
         {"pen 0 1 0", "brush 1 0 0", "Polygon(1,[30,10 50,60 30,110 10,60])"}},
        {"hatch without a colour: only the hatch, in the frame's colour",
         40, 100, [](TrptShapeView& s) { s.SetBrushStyle(bsFDiagonal); s.GetFrame()->SetColor(clBlue); },
         {"pen 0 1 16711680", "brush 2 16711680 2", "Rectangle(10,10,51,111)"}},
        {"no frame colour: no pen",
         40, 100, [](TrptShapeView& s) { s.SetShape(skEllipse); s.GetFrame()->SetColor(clTransparent); },
         {"pen 5 1 536870911", "brush 1 0 0", "Ellipse(10,10,51,111,0,0,0,0)"}},
        {"diagonal as lines of the frame's width",
         40, 100, [](TrptShapeView& s) { s.SetShape(skDiagonal2); s.GetFrame()->SetWidth(2); },
         {"pen 0 1 0", "line 9,10 49,110", "line 10,10 50,110"}},
        {"double frame: the figure again 2 frame widths inside",
         40, 100, [](TrptShapeView& s) { s.GetFrame()->SetStyle(fsDouble); },
         {"pen 0 1 0", "brush 1 0 0", "Rectangle(10,10,51,111)", "Rectangle(12,12,49,109)"}},
    };
    for (const Case& c : cases) {
        TrptShapeView shape(nullptr);
        shape.SetBounds(10, 10, c.width, c.height);
        c.set(shape);
        EXPECT_EQ(Drawn(shape), c.expected) << c.name;
        // Unlike a line, which drawing normalises, a shape has to keep the bounds it was given.
        EXPECT_EQ(shape.GetLeft(), 10) << c.name;
        EXPECT_EQ(shape.GetWidth(), c.width) << c.name;
    }
}

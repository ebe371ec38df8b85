// Page guides and alignment lines during gestures on the surface.
#include "SurfaceFixture.h"

#include "designer/surface/rptGuides.h"
#include "platform/core/StringList.h"

using namespace destest;

namespace {

class Guides : public SurfaceTest {
protected:
    Guides()
    {
        surface.GridAlign = false;
        surface.SetShowGuides(true);
        band = Band<TrptMasterData>("Band", 0, 400);
        memo = Memo(band, "Memo", 100, 100, 100, 20);
        ShowPage();
        page->GetHGuides()->Add("200");
        page->GetVGuides()->Add("105,5");
    }

    std::vector<TrptFloatRect> Lines() const
    {
        std::vector<TrptFloatRect> out;
        TrptVirtualGuides* g = surface.GetGuideAligner()->GetGuides();
        for (Integer i = 0; i < g->GetCount(); ++i)
            out.push_back(MakeFloatRect(g->GetItems(i)->X1, g->GetItems(i)->Y1, g->GetItems(i)->X2, g->GetItems(i)->Y2));
        return out;
    }

    TrptMasterData* band;
    TrptMemoView* memo;
};

TEST_F(Guides, AnEdgeWithinSixPixelsOfAGuideSnapsOntoIt)
{
    struct Case {
        bool shown;
        Extended pointerY;
        Extended top;
    } cases[] = {
        {true, 205, 200},    // the top 5 above the guide
        {true, 204, 194},    // 6 above: free
        {true, 195, 180},    // the bottom 5 past the guide: it snaps, the top with it
        {false, 205, 195},
    };
    for (const Case& c : cases) {
        surface.SetShowGuides(c.shown);
        memo->SetBounds(100, 100, 100, 20);
        Select({memo});
        Drag(150, 110, 150, c.pointerY);
        EXPECT_NEAR(memo->GetTop(), c.top, 1e-9) << c.pointerY << c.shown;
    }
}

TEST_F(Guides, AVerticalGuideTakesTheLeftEdgeEvenOffTheGrid)
{
    surface.GridAlign = true;
    Select({memo});
    Drag(150, 110, 154, 110);
    EXPECT_NEAR(memo->GetLeft(), 105.5, 1e-9);
}

TEST_F(Guides, AnEdgeMeetingAnotherObjectsEdgeShowsALine)
{
    auto* other = Memo(band, "Other", 300, 50, 100, 20);
    ShowPage();
    Select({memo});
    MoveTo(150, 110);
    Press(150, 110);
    MoveTo(450, 110);
    std::vector<TrptFloatRect> lines = Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].Left, 400);
    EXPECT_EQ(lines[0].Top, 50);
    EXPECT_EQ(lines[0].Right, 400);
    EXPECT_EQ(lines[0].Bottom, 100);

    // Drawn in the guide colour while the button is held, then gone.
    RecordingCanvas canvas;
    surface.Paint(&canvas.Canvas);
    const std::vector<String> drawn = canvas.Lines();
    EXPECT_NE(std::find(drawn.begin(), drawn.end(), "400,50-400,100 solid #00CCFF"), drawn.end());
    EXPECT_TRUE(Lines().empty());
    Release(450, 110);
    EXPECT_EQ(other->GetLeft(), 300);
}

TEST_F(Guides, StackedObjectsShowEachLineOnce)
{
    page->GetHGuides()->Clear();
    page->GetVGuides()->Clear();
    // Four objects stacked where the moving edge meets their right edge, and a second
    // selected object stacked on the moving one: each meets the same edges.
    for (const char* name : {"F1", "F2", "F3", "F4"})
        Memo(band, name, 300, 50, 100, 20);
    auto* twin = Memo(band, "Twin", 100, 100, 100, 20);
    ShowPage();
    Select({memo, twin});
    MoveTo(150, 110);
    Press(150, 110);
    MoveTo(450, 110);
    // The stack's right edge, and the twin's top and bottom where it is now (one point
    // each), every one listed once in the order first found.
    const std::vector<TrptFloatRect> expected = {MakeFloatRect(400, 50, 400, 100), MakeFloatRect(100, 100, 100, 100),
                                                 MakeFloatRect(100, 120, 100, 120)};
    const std::vector<TrptFloatRect> lines = Lines();
    ASSERT_EQ(lines.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_TRUE(lines[i].Left == expected[i].Left && lines[i].Top == expected[i].Top &&
                    lines[i].Right == expected[i].Right && lines[i].Bottom == expected[i].Bottom)
            << i;

    // Drawn once each, the same lines as the scene shows them.
    RecordingCanvas canvas;
    surface.Paint(&canvas.Canvas);
    std::vector<String> guides;
    for (const String& line : canvas.Lines())
        if (line.find("#00CCFF") != String::npos)
            guides.push_back(line);
    const std::vector<String> drawn = {"400,50-400,100 solid #00CCFF", "100,100-100,100 solid #00CCFF",
                                       "100,120-100,120 solid #00CCFF"};
    EXPECT_EQ(guides, drawn);

    // Once drawn the lines are gone: a later step meeting the stack lists its edge again.
    MoveTo(452, 110);
    MoveTo(450, 110);
    ASSERT_EQ(Lines().size(), 3u);
    EXPECT_EQ(Lines()[0].Left, 400);
    EXPECT_EQ(Lines()[0].Top, 50);
    Release(450, 110);
    EXPECT_EQ(memo->GetLeft(), 400);
}

TEST_F(Guides, AMoveLinesUpWithTheObjectsThatMoveAlongWhereTheyAreNow)
{
    page->GetHGuides()->Clear();
    page->GetVGuides()->Clear();
    auto* twin = Memo(band, "Twin", 100, 250, 100, 20);
    ShowPage();
    auto has = [&](Extended X1, Extended Y1, Extended X2, Extended Y2) {
        for (const TrptFloatRect& l : Lines())
            if (l.Left == X1 && l.Top == Y1 && l.Right == X2 && l.Bottom == Y2)
                return true;
        return false;
    };

    // Two selected objects moving together: each lines up with the other only where the
    // other is at this step, not where the gesture found it.
    Select({memo, twin});
    MoveTo(150, 110);
    Press(150, 110);
    MoveTo(200, 110);
    EXPECT_TRUE(Lines().empty());
    MoveTo(200, 140);
    const std::vector<TrptFloatRect> expected = {MakeFloatRect(150, 250, 150, 100), MakeFloatRect(250, 250, 250, 100),
                                                 MakeFloatRect(150, 100, 150, 250), MakeFloatRect(250, 100, 250, 250)};
    const std::vector<TrptFloatRect> lines = Lines();
    ASSERT_EQ(lines.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_TRUE(lines[i].Left == expected[i].Left && lines[i].Top == expected[i].Top &&
                    lines[i].Right == expected[i].Right && lines[i].Bottom == expected[i].Bottom)
            << i;
    MoveTo(150, 140);
    EXPECT_TRUE(Lines().empty());
    Release(150, 140);

    // A band moving down takes its objects along: its top meets the text's top on every
    // step, where the text is now.
    Select({band});
    const Extended top = memo->GetAbsTop(), step = top - band->GetTop();
    ASSERT_GT(step, 0);
    MoveTo(500, 350);
    Press(500, 350);
    MoveTo(500, 350 + step);
    EXPECT_TRUE(has(0, top, 100, top));
    MoveTo(500, 350 + 2 * step);
    EXPECT_TRUE(has(0, top + step, 100, top + step));
    Release(500, 350 + 2 * step);
}

TEST_F(Guides, TheInsertionPreviewSnapsBothCorners)
{
    Memo(band, "Anchor", 105.5, 300, 50, 20);
    Memo(band, "Level", 400, 72, 50, 20);
    ShowPage();
    page->GetHGuides()->Clear();
    page->GetHGuides()->Add("52");
    surface.StartInsertion(TrptMemoView::StaticClass(), 0, 100, 20);
    MoveTo(103, 49);
    EXPECT_EQ(surface.GetInsertRect().Left, 105.5);
    EXPECT_EQ(surface.GetInsertRect().Top, 52);
    bool vertical = false, horizontal = false;
    for (const TrptFloatRect& line : Lines()) {
        vertical |= line.Left == 105.5 && line.Right == 105.5 && line.Top == 300;
        horizontal |= line.Top == 72 && line.Bottom == 72 && line.Right == 400;
    }
    EXPECT_TRUE(vertical);
    EXPECT_TRUE(horizontal);
}

TEST_F(Guides, ADialogPageHasNoPageGuidesButAlignmentLines)
{
    auto* dialog = new TrptDialogPage(&report);
    auto* first = new TrptTestButtonControl(dialog);
    first->SetBounds(20, 20, 80, 25);
    auto* second = new TrptTestButtonControl(dialog);
    second->SetBounds(200, 100, 80, 25);
    Objects()->Clear();
    for (TrptComponent* c : {static_cast<TrptComponent*>(first), static_cast<TrptComponent*>(second),
                             static_cast<TrptComponent*>(dialog)})
        Objects()->Add(c);
    surface.Page = dialog;
    Select({second});
    MoveTo(240, 110);
    Press(240, 110);
    MoveTo(60, 110);
    // Both edges meet the first button's edges.
    std::vector<TrptFloatRect> lines = Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].Left, 20);
    EXPECT_EQ(lines[1].Left, 100);
    Release(60, 110);
    EXPECT_EQ(second->GetLeft(), 20);
}

} // namespace

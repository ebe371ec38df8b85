// The band layout after gestures: the stacking order and distances of bands, objects
// re-assigned to the band holding their top edge, vertical bands, dialog containers, a
// band kept as tall as its objects, and the normalisations that painting leaves alone.
#include "SurfaceFixture.h"

#include "designer/surface/rptBandLayout.h"
#include "platform/core/Stream.h"

#include <cmath>

using namespace destest;

namespace {

using Names = std::vector<String>;

class BandLayout : public SurfaceTest {
protected:
    // The names of the page's horizontal bands from top to bottom.
    Names Stack()
    {
        std::vector<TrptBand*> bands;
        for (Integer i = 0; i < page->ChildCount(); ++i)
            if (auto* b = dynamic_cast<TrptBand*>(page->Child(i)); b && !b->GetVertical())
                bands.push_back(b);
        std::stable_sort(bands.begin(), bands.end(), [](TrptBand* a, TrptBand* b) { return a->GetTop() < b->GetTop(); });
        Names names;
        for (TrptBand* b : bands)
            names.push_back(b->GetName());
        return names;
    }
};

TEST_F(BandLayout, BandsStackInTheOrderTheyPrint)
{
    auto* footer = Band<TrptPageFooter>("Footer", 10, 30);
    auto* data = Band<TrptMasterData>("Data", 200, 40);
    auto* child = Band<TrptChild>("Child", 0, 20);
    Band<TrptReportTitle>("Title", 300, 30);
    Band<TrptPageHeader>("Header", 400, 30);
    Band<TrptReportSummary>("Summary", 5, 30);
    Band<TrptColumnFooter>("ColumnFooter", 6, 30);
    data->SetChild(child);
    ShowPage();
    EXPECT_EQ(Stack(), (Names{"Title", "Header", "Data", "Child", "ColumnFooter", "Summary", "Footer"}));
    // The child took the data band's place in the middle: no group gap between them.
    EXPECT_NEAR(child->GetTop(), std::ceil((data->GetTop() + data->GetHeight()) / 3.77953) * 3.77953, 1e-8);

    page->TitleBeforeHeader = false;
    surface.AdjustBands(true);
    EXPECT_EQ(Stack(), (Names{"Header", "Title", "Data", "Child", "ColumnFooter", "Summary", "Footer"}));

    // A data band dragged below the page footer goes back above it at the release.
    Select({data});
    Drag(300, data->GetTop() + 10, 300, footer->GetTop() + 100);
    EXPECT_EQ(Stack(), (Names{"Header", "Title", "Data", "Child", "ColumnFooter", "Summary", "Footer"}));
    // Bands come first in the surface's list.
    for (Integer i = 0; i < 7; ++i)
        EXPECT_NE(dynamic_cast<TrptBand*>(static_cast<TrptComponent*>(Objects()->Get(i))), nullptr) << i;
}

TEST_F(BandLayout, DistancesFollowTheGridTheCaptionsAndTheGap)
{
    // The second band starts on the grid line nearest to the first one's bottom plus the
    // caption strip and the gap; where that line would put its caption strip (or the band
    // itself) over the first band, on the line after it. A text object at the first
    // band's bottom stays in it.
    struct Case {
        bool captions;
        Integer gap;
        bool headerFirst;
        Extended firstBottom, secondTop;
    } cases[] = {
        // 56.89765 + 18.89765 + 4 is 21.11 grid steps: step 21.
        {true, 4, false, 56.89765, 21 * 3.77953},
        // 20.05 steps: step 20 would lay the caption strip over the band above.
        {true, 0, false, 56.89765, 21 * 3.77953},
        // 100 + 18.89765 + 4 is 32.52 steps: step 33.
        {true, 4, false, 100, 124.72449},
        {true, 4, true, 100, 124.72449 + 37.7953},
        // 201.41744 + 22.89765 is 59.35 steps: step 59.
        {true, 4, false, 201.41744, 222.99227},
        // 26.46 steps: step 26 would lay the band over the one above.
        {false, 0, false, 100, 27 * 3.77953},
        // 25.66 steps: step 26.
        {false, 0, false, 97, 26 * 3.77953},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.secondTop);
        Objects()->Clear();
        Selection()->Clear();
        report.Clear();
        page = new TrptReportPage(&report);
        surface.Page = page;
        surface.BandsGap = c.gap;
        surface.SetShowBandCaptions(c.captions);
        TrptBand* first = c.headerFirst ? static_cast<TrptBand*>(Band<TrptPageHeader>("First", 0, 10))
                                        : static_cast<TrptBand*>(Band<TrptMasterData>("First", 0, 10));
        auto* second = Band<TrptMasterData>("Second", 500, 50);
        auto* last = Memo(first, "Last", 10, 0);
        ShowPage();
        ASSERT_NEAR(first->GetTop(), c.captions ? 18.89765 : 0, 1e-9);
        first->SetHeight(c.firstBottom - first->GetTop());
        last->SetTop(first->GetHeight() - 0.001);
        surface.AdjustBands(true);
        EXPECT_NEAR(second->GetTop(), c.secondTop, 1e-8);
        EXPECT_EQ(last->GetParent(), first);
    }
}

TEST_F(BandLayout, ObjectsBelongToTheBandHoldingTheirTop)
{
    auto* upper = Band<TrptMasterData>("Upper", 0, 100);
    auto* lower = Band<TrptDetailData>("Lower", 200, 100);
    auto* moved = Memo(upper, "Moved", 10, 10);
    auto* edge = Memo(page, "Edge", 300, 0);
    auto* pinned = Memo(upper, "Pinned", 500, 50);
    pinned->SetRestrictions({rfDontMove});
    ShowPage();
    const Extended lowerTop = lower->GetTop();
    ASSERT_GT(lowerTop, 100);

    // Dragged into the lower band: it belongs to it, its Top made relative.
    Select({moved});
    Drag(20, 20, 20, lowerTop + 30.2377);
    EXPECT_EQ(moved->GetParent(), lower);
    const Extended dy = std::trunc((lowerTop + 10.2377) / 3.77953) * 3.77953;
    EXPECT_NEAR(moved->GetAbsTop(), 10 + dy, 1e-6);
    EXPECT_NEAR(moved->GetTop(), 10 + dy - lowerTop, 1e-6);

    // Exactly on the upper band's bottom edge: still the upper band's.
    edge->SetParent(page);
    edge->SetTop(upper->GetTop() + upper->GetHeight());
    surface.AdjustBands(true);
    EXPECT_EQ(edge->GetParent(), upper);
    EXPECT_EQ(edge->GetTop(), upper->GetHeight());

    // An object the user may not move is still carried by the layout.
    // The upper band shrinks and the lower one moves up to it: the object goes with the
    // band now holding its top.
    pinned->Designing = true;
    upper->SetHeight(40);
    surface.AdjustBands(true);
    EXPECT_EQ(pinned->GetParent(), lower);
    EXPECT_NEAR(pinned->GetAbsTop(), 50, 1e-9);
    EXPECT_EQ(pinned->GetRestrictions(), TrptRestrictions{rfDontMove});
}

TEST_F(BandLayout, VerticalBandsStayAndAdoptNothing)
{
    auto* rows = Band<TrptMasterData>("Rows", 0, 100);
    auto* column = Band<TrptMasterData>("Column", 30, 300);
    column->SetVertical(true);
    column->SetBounds(200, 30, 100, 300);
    auto* cell = Memo(rows, "Cell", 210, 10);
    auto* own = Memo(column, "Own", 10, 50);
    ShowPage();
    EXPECT_EQ(column->GetLeft(), 200);
    EXPECT_EQ(column->GetTop(), 0);
    EXPECT_EQ(cell->GetParent(), rows);
    // An object of the column's own stays there, where it was.
    EXPECT_EQ(own->GetParent(), column);
    EXPECT_EQ(own->GetAbsLeft(), 210);
    EXPECT_EQ(own->GetAbsTop(), 50);
}

TEST_F(BandLayout, AltDraggingABandMovesItAlone)
{
    auto* upper = Band<TrptMasterData>("Upper", 0, 100);
    Band<TrptPageFooter>("Footer", 200, 100);
    auto* memo = Memo(upper, "Memo", 10, 50);
    ShowPage();
    const Extended memoTop = memo->GetAbsTop();
    Select({upper});
    MoveTo(400, 60);
    Press(400, 60, {ssAlt});
    // The band let go of its object at the press.
    EXPECT_EQ(memo->GetParent(), page);
    MoveTo(400, 90, {ssAlt});
    Release(400, 90, {ssAlt});
    EXPECT_EQ(memo->GetAbsTop(), memoTop);
}

TEST_F(BandLayout, ABandIsNeverShorterThanItsObjects)
{
    auto* band = Band<TrptMasterData>("Band", 0, 100);
    auto* low = Memo(band, "Low", 10, 60, 100, 20);
    auto* bottom = Memo(band, "Bottom", 200, 90, 100, 10);
    bottom->SetAlign(baBottom);
    ShowPage();
    Select({page});
    // The band's bottom edge dragged up through its lowest object stops at it.
    Drag(400, 100, 400, 30);
    EXPECT_NEAR(band->GetHeight(), 80, 1e-9);
    EXPECT_EQ(modified, 1);

    // An object sticking out above the band is pulled into it.
    band->SetHeight(15);
    low->SetTop(-10);
    rptFitBandToObjects(band);
    EXPECT_EQ(low->GetTop(), 0);
    EXPECT_EQ(band->GetHeight(), 20);
}

TEST_F(BandLayout, RaisingABandsTopKeepsItsObjectsInPlace)
{
    // Bands placed freely, so that the layout does not stack the band back.
    surface.FreeBands = true;
    auto* band = Band<TrptMasterData>("Band", 200, 100);
    auto* memo = Memo(band, "Memo", 10, 20);
    ShowPage();
    const Extended memoTop = memo->GetAbsTop(), bandBottom = band->GetTop() + band->GetHeight();
    Select({band});
    // The top edge's middle handle.
    Drag(397, band->GetTop(), 397, band->GetTop() - 20);
    EXPECT_EQ(memo->GetAbsTop(), memoTop);
    EXPECT_NEAR(band->GetHeight(), 100 + 5 * 3.77953, 1e-6);
    EXPECT_NEAR(band->GetTop() + band->GetHeight(), bandBottom, 1e-6);
}

TEST_F(BandLayout, TheLayoutNormalisesWhatPaintingOnlyReads)
{
    page->SetColumns(2);
    auto* title = Band<TrptReportTitle>("Title", 0, 40);
    auto* data = Band<TrptMasterData>("Data", 100, 40);
    auto* column = Band<TrptMasterData>("Column", 30, 100);
    column->SetVertical(true);
    title->SetLeft(15);
    data->SetLeft(25);
    ShowPage();
    EXPECT_EQ(title->GetLeft(), 0);
    EXPECT_EQ(data->GetLeft(), 0);
    EXPECT_EQ(column->GetTop(), 0);
    EXPECT_NEAR(data->GetWidth(), page->GetColumnWidth() * 3.77953, 1e-9);
    EXPECT_NEAR(title->GetWidth(), page->GetPaperWidth() * 3.77953, 1e-9);

    // Painting leaves the report as it found it.
    TStringStream before, after;
    report.SaveToStream(&before);
    RecordingCanvas canvas;
    surface.Paint(&canvas.Canvas);
    report.SaveToStream(&after);
    EXPECT_EQ(before.DataString(), after.DataString());
}

TEST_F(BandLayout, DialogControlsGoIntoTheContainersTheyLieIn)
{
    auto* dialog = new TrptDialogPage(&report);
    surface.Page = dialog;
    auto* panel = new TrptTestPanelControl(dialog);
    panel->SetBounds(20, 20, 200, 100);
    auto* blocker = new TrptTestButtonControl(dialog);
    blocker->SetBounds(0, 0, 400, 400);
    auto* button = new TrptTestButtonControl(dialog);
    button->SetBounds(50, 60, 80, 25);
    TList* objects = Objects();
    objects->Clear();
    for (TrptComponent* c : {static_cast<TrptComponent*>(panel), static_cast<TrptComponent*>(blocker),
                             static_cast<TrptComponent*>(button), static_cast<TrptComponent*>(dialog)})
        objects->Add(c);
    surface.AdjustBands(true);
    EXPECT_EQ(button->GetParent(), panel);
    EXPECT_EQ(button->GetLeft(), 30);
    EXPECT_EQ(button->GetTop(), 40);
    EXPECT_EQ(view.BroughtToFront, 0);

    // Moved off the panel: back onto the page in page coordinates, the surface in front.
    button->SetLeft(300);
    surface.AdjustBands(true);
    EXPECT_EQ(button->GetParent(), dialog);
    EXPECT_EQ(button->GetLeft(), 320);
    EXPECT_EQ(button->GetTop(), 60);
    EXPECT_EQ(view.BroughtToFront, 1);
}

} // namespace

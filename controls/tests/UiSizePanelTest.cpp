/*
 * Checks a splitter-like size panel from the outside: where its bar lies, how dragging and the hot
 * spot resize it, which cursor and pixels show, what is streamed, and how docked clients avoid the
 * bar. The fixture builds a form with the panel on one side and a filler beside it. BarPoint then
 * turns the panel's current bar or hot spot rectangle into a screen point for the simulated mouse.
 * Results are read back from properties, stream text, cursor bitmaps or window snapshots. The bar
 * moves with the panel, so points are generally taken again after a resize.
 */
#include "ControlsTestSupport.h"

#include "controls/UiSplit.h"
#include "platform/gfx/Resources.h"
#include "platform/stdctrls/StdCtrls.h"
#include "platform/ui/WinApi.h"
#include "platform/ui/testing/TestRobot.h"

#include <gtest/gtest.h>

#include <string>

using namespace controls_test;
using plat::test::MatchesReference;
using plat::test::Picture;
using plat::test::PlatformScope;

namespace plat_test = plat::test;

namespace {

// The form and rest pointers belong to the latest Build. Build overwrites them without freeing
// anything, so a test that builds in a loop deletes the form at the end of each pass. Both
// pointers are stale from then until the next Build.
class UiSizePanels : public ::testing::Test {
protected:
    // A 300 x 300 form with a size panel aligned to one side (200 across) and a client
    // panel filling the rest.
    TUiSizePanel* Build(TAlign align, Integer size = 200)
    {
        form = NewForm(300, 300, clWhite);
        auto* panel = new TUiSizePanel(form);
        panel->SetParent(form);
        panel->SetAlign(align);
        // The size goes to the dimension across the bar. The alignment stretches the other one
        // along the form's side.
        if (align == alLeft || align == alRight)
            panel->SetWidth(size);
        else
            panel->SetHeight(size);
        rest = Place<TUiPanel>(form, TRect{0, 0, 10, 10});
        rest->SetAlign(alClient);
        form->Show();
        // Layout and painting are finished here, so the rectangles and snapshots a test takes next
        // are settled.
        plat_test::RunUntilIdle();
        return panel;
    }
    TPoint BarPoint(TUiSizePanel* panel, bool onHotSpot)
    {
        const TRect bar = panel->SizeBarRect();
        const TRect hot = panel->GetHotSpotRect();
        // The centre of the bar, in panel coordinates. For a left panel 200 wide the bar is (196,
        // 0, 200, 300), which gives (198, 150). Off the hot spot the point keeps its place across
        // the bar but slides to 3 pixels from the bar's start, here (198, 3).
        TPoint p{(bar.Left + bar.Right) / 2, (bar.Top + bar.Bottom) / 2};
        if (!onHotSpot) {
            if (panel->SizeBarIsHorizontal())
                p.X = bar.Left + 3;
            else
                p.Y = bar.Top + 3;
        } else {
            p = TPoint{(hot.Left + hot.Right) / 2, (hot.Top + hot.Bottom) / 2};
        }
        return panel->ClientToScreen(p);
    }

    // Members are constructed in this order and destroyed in reverse, so the platform exists
    // before the sandbox and outlives it.
    PlatformScope platform;
    ThemeSandbox sandbox;
    TForm* form = nullptr;
    TUiPanel* rest = nullptr;
};

// The hot spot and bitmap of a cursor, to tell resource cursors apart.
std::pair<TPoint, std::vector<uint32_t>> CursorShape(HCURSOR cursor)
{
    // GetIconInfo hands over copies of the bitmaps, which the caller must delete. A null cursor or
    // a failed call gives an empty shape. The colour bitmap is null for a monochrome cursor, and
    // then the mask alone makes up the pixels.
    ICONINFO info;
    if (!cursor || !GetIconInfo(cursor, &info))
        return {};
    const Picture mask = plat::test::Snapshot(info.hbmMask);
    std::vector<uint32_t> pixels = mask.px;
    if (info.hbmColor) {
        const Picture color = plat::test::Snapshot(info.hbmColor);
        pixels.insert(pixels.end(), color.px.begin(), color.px.end());
        DeleteObject(info.hbmColor);
    }
    DeleteObject(info.hbmMask);
    return {TPoint{Integer(info.xHotspot), Integer(info.yHotspot)}, pixels};
}

// Loads a cursor just long enough to copy its shape. The pixels outlive the handle, so two handles
// to the same image compare equal.
std::pair<TPoint, std::vector<uint32_t>> ResourceCursor(const char* name)
{
    HCURSOR cursor = plat::Resources::LoadCursor(name);
    auto shape = CursorShape(cursor);
    DestroyCursor(cursor);
    return shape;
}

} // namespace

TEST_F(UiSizePanels, TheBarLiesAlongTheInnerEdgeAndChildrenKeepClear)
{
    struct Case {
        TAlign align;
        TRect bar, client;
    };
    // Panels 200 across in a 300 x 300 form: the bar is 4 wide and one more pixel
    // separates it from the children.
    const Case cases[] = {
        {alLeft, {196, 0, 200, 300}, {0, 0, 195, 300}},
        {alTop, {0, 196, 300, 200}, {0, 0, 300, 195}},
        {alRight, {0, 0, 4, 300}, {5, 0, 200, 300}},
        {alBottom, {0, 0, 300, 4}, {0, 5, 300, 200}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.align);
        TUiSizePanel* panel = Build(c.align);
        EXPECT_EQ(panel->SizeBarRect(), c.bar);
        EXPECT_EQ(panel->GetClientRect(), c.client);
        // Frees the panel and filler along with the form, before the next Build replaces the
        // pointers.
        delete form;
    }
    // The document picker's panel: 262 high at the bottom, children from y 5.
    TUiSizePanel* panel = Build(alBottom, 262);
    auto* child = Place<TUiPanel>(panel, TRect{0, 0, 10, 10});
    child->SetAlign(alClient);
    EXPECT_EQ(panel->SizeBarRect(), (TRect{0, 0, 300, 4}));
    // Four pixels of bar plus the one that separates it from the children.
    EXPECT_EQ(child->GetTop(), 5);
    // A dock site's bar is one wider.
    panel->SetDockSite(true);
    EXPECT_EQ(panel->SizeBarRect(), (TRect{0, 0, 300, 5}));
}

TEST_F(UiSizePanels, TheHotSpotNeedsAWiderBar)
{
    // Neither owner nor parent: the width and colour rules tested here need no window.
    TUiSizePanel panel(nullptr);
    panel.SetHotSpotVisible(true);
    // Showing the hot spot raises the default width of 4 to 7. Hiding it again does not bring the
    // old width back.
    EXPECT_EQ(panel.GetSizeBarWidth(), 7);
    panel.SetHotSpotVisible(false);
    EXPECT_EQ(panel.GetSizeBarWidth(), 7);
    panel.SetSizeBarWidth(3);
    panel.SetSizeBarStyle(ssGroove);
    // The width asked for was 3, but a groove bar reports 6.
    EXPECT_EQ(panel.GetSizeBarWidth(), 6);
    // Out of range adjustments are kept in range, so painting never fails.
    panel.SetGradientColorAdjustment(400);
    EXPECT_EQ(panel.GetGradientColorAdjustment(), 255);
    panel.SetGradientColorAdjustment(-3);
    EXPECT_EQ(panel.GetGradientColorAdjustment(), 0);
}

TEST_F(UiSizePanels, TheHotSpotCollapsesAndRestoresThePanel)
{
    TUiSizePanel* panel = Build(alLeft);
    panel->SetHotSpotVisible(true);
    panel->SetMarginMin(10);
    Integer clicks = 0;
    panel->OnHotSpotClick = [&](TObject*) { ++clicks; };
    // An open panel streams no restore position. It appears in the text after the collapse and is
    // gone again once the panel reopens.
    EXPECT_EQ(StreamText(panel).find("HotSpotPosition"), String::npos);
    plat_test::ClickAt(BarPoint(panel, true));
    // MarginMin + SizeBarWidth + 1.
    EXPECT_EQ(panel->GetWidth(), 18);
    EXPECT_TRUE(panel->GetHotSpotClosed());
    // The width before the collapse is kept here, and the second click goes back to it.
    EXPECT_EQ(panel->GetHotSpotPosition(), 200);
    EXPECT_EQ(clicks, 1);
    const String stored = StreamText(panel);
    EXPECT_NE(stored.find("HotSpotClosed = True"), String::npos);
    EXPECT_NE(stored.find("HotSpotPosition = 200"), String::npos);
    // The bar moved with the collapse, so the point is worked out afresh.
    plat_test::ClickAt(BarPoint(panel, true));
    EXPECT_EQ(panel->GetWidth(), 200);
    EXPECT_FALSE(panel->GetHotSpotClosed());
    EXPECT_EQ(StreamText(panel).find("HotSpotClosed"), String::npos);
    EXPECT_EQ(StreamText(panel).find("HotSpotPosition"), String::npos);
    EXPECT_EQ(clicks, 2);
}

TEST_F(UiSizePanels, DraggingACollapsedBarOpenReopensIt)
{
    TUiSizePanel* panel = Build(alLeft);
    panel->SetHotSpotVisible(true);
    plat_test::ClickAt(BarPoint(panel, true));
    ASSERT_TRUE(panel->GetHotSpotClosed());
    // Taken after the collapse and used for both drags. That works because the first drag leaves
    // the bar where it is.
    const TPoint start = BarPoint(panel, false);
    // Further closed: the bar cannot move, the panel stays collapsed.
    plat_test::MouseDown(start);
    plat_test::MoveMouse(TPoint{start.X - 5, start.Y});
    EXPECT_TRUE(panel->GetHotSpotClosed());
    plat_test::MouseUp(TPoint{start.X - 5, start.Y});
    // One pixel open is enough.
    plat_test::MouseDown(start);
    plat_test::MoveMouse(TPoint{start.X + 1, start.Y});
    // Checked while the button is still down: the panel counts as open as soon as the bar moves,
    // not when it is dropped.
    EXPECT_FALSE(panel->GetHotSpotClosed());
    plat_test::MouseUp(TPoint{start.X + 1, start.Y});
    // The collapsed width is 0 + 7 + 1 = 8, and the drag adds 1.
    EXPECT_EQ(panel->GetWidth(), 9);
}

TEST_F(UiSizePanels, TheMarginsLimitTheBar)
{
    TUiSizePanel* panel = Build(alLeft, 100);
    panel->SetMarginMax(50);
    const TPoint start = BarPoint(panel, false);
    plat_test::DragMouse(start, TPoint{start.X + 250, start.Y});
    // The drag asks for 100 + 250 = 350, but MarginMax keeps 50 of the form's 300 pixels free, so
    // the panel stops at 250.
    EXPECT_EQ(panel->GetWidth(), 250);
    panel->SetMarginMin(20);
    plat_test::DragMouse(BarPoint(panel, false), TPoint{0, start.Y});
    // That is 20 + 4 + 1, with the bar at its default width because no hot spot is shown.
    EXPECT_EQ(panel->GetWidth(), 25);   // MarginMin + SizeBarWidth + 1
    // A margin larger than the room there is gives way.
    panel->SetMarginMax(1000);
    // MarginMin is still 20, and the two margins together may take up the available extent but not
    // exceed it.
    EXPECT_EQ(panel->GetMarginMax() + panel->GetMarginMin(), panel->AvailableExtent());
    // Without a parent there is nothing to measure.
    TUiSizePanel loose(nullptr);
    Integer pos = 5;
    EXPECT_THROW(loose.ClampDragPos(pos), Exception);
}

TEST_F(UiSizePanels, TheDragBarShowsOnTheWindowAndEscapeTakesItBack)
{
    TUiSizePanel* panel = Build(alLeft, 100);
    const Picture before = plat_test::Snapshot(form);
    const TPoint start = BarPoint(panel, false);
    plat_test::MouseDown(start);
    plat_test::MoveMouse(TPoint{start.X + 40, start.Y});
    const Picture during = plat_test::Snapshot(form);
    // The inverted bar 40 pixels to the right of the panel's edge.
    const TPoint at = form->ScreenToClient(TPoint{start.X + 40, start.Y});
    // A pattern of alternate pixels: of two neighbours one is inverted.
    EXPECT_TRUE(during.At(at.X, at.Y) != before.At(at.X, at.Y) ||
                during.At(at.X + 1, at.Y) != before.At(at.X + 1, at.Y));
    // The bar of the 100-wide panel is centred on x 98, so the first sample is at (138, 3). This
    // second one, 20 pixels further down, shows that the drag bar runs along the edge and is not
    // just a mark at the pointer.
    EXPECT_TRUE(during.At(at.X, at.Y + 20) != before.At(at.X, at.Y + 20) ||
                during.At(at.X + 1, at.Y + 20) != before.At(at.X + 1, at.Y + 20));
    plat_test::PressKey(VK_ESCAPE);
    EXPECT_FALSE(panel->GetDragging());
    // Comparing the whole picture shows that the inverted pixels were fully restored, with no
    // trace of the drag bar left.
    EXPECT_EQ(plat_test::Snapshot(form).px, before.px);
    // The button is still down after Escape. Releasing it 40 pixels away must not apply the
    // cancelled move.
    plat_test::MouseUp(TPoint{start.X + 40, start.Y});
    EXPECT_EQ(panel->GetWidth(), 100);
}

TEST_F(UiSizePanels, TheCursorTellsWhatThePointerIsOver)
{
    // HORZ and VERT name the direction the bar can move, not the way it lies: a left panel has an
    // upright bar and expects HORZ.
    const auto horz = ResourceCursor("UISPLIT_HORZ"), vert = ResourceCursor("UISPLIT_VERT");
    const auto horzHot = ResourceCursor("UISPLIT_HORZHOTSPOT"), vertHot = ResourceCursor("UISPLIT_VERTHOTSPOT");
    ASSERT_EQ(horz.first, (TPoint{8, 8}));
    ASSERT_EQ(vert.first, (TPoint{8, 8}));
    ASSERT_EQ(horzHot.first, (TPoint{0, 0}));
    // Without distinct images the cases below could not tell the cursors apart. Two cursors that
    // failed to load would have equal, empty pixels and stop the test here.
    ASSERT_NE(horz.second, vert.second);
    ASSERT_NE(horzHot.second, vertHot.second);
    struct Case {
        TAlign align;
        bool onHotSpot;
        const std::pair<TPoint, std::vector<uint32_t>>* expected;
    };
    const Case cases[] = {
        {alLeft, false, &horz}, {alLeft, true, &horzHot}, {alRight, false, &horz},
        {alBottom, false, &vert}, {alBottom, true, &vertHot}, {alTop, true, &vertHot},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.align) + (c.onHotSpot ? " hot spot" : ""));
        TUiSizePanel* panel = Build(c.align);
        panel->SetHotSpotVisible(true);
        plat_test::MoveMouse(BarPoint(panel, c.onHotSpot));
        // Compared by content, since the cursor in use and the one loaded for the test may have
        // different handles.
        EXPECT_EQ(CursorShape(GetCursor()), *c.expected);
        delete form;
    }
}

TEST_F(UiSizePanels, ALockedBarKeepsTheNormalCursorButItsHotSpotWorks)
{
    TUiSizePanel* panel = Build(alLeft);
    panel->SetHotSpotVisible(true);
    panel->SetLockBar(true);
    const auto horz = ResourceCursor("UISPLIT_HORZ");
    plat_test::MoveMouse(BarPoint(panel, false));
    EXPECT_NE(CursorShape(GetCursor()), horz);
    const TPoint start = BarPoint(panel, false);
    plat_test::DragMouse(start, TPoint{start.X - 50, start.Y});
    // Unlocked, this drag would have narrowed the panel to 150.
    EXPECT_EQ(panel->GetWidth(), 200);
    plat_test::ClickAt(BarPoint(panel, true));
    EXPECT_TRUE(panel->GetHotSpotClosed());
    // MarginMin 0, plus a bar of 7, plus 1.
    EXPECT_EQ(panel->GetWidth(), 8);
}

TEST_F(UiSizePanels, BarStylesAndHotSpots)
{
    // Indexed by the style's enum value, so the names must stay in the order of TSplitterStyle.
    // They also become part of the reference file names.
    const char* styleNames[] = {"standard", "groove", "bump", "groupbar"};
    for (TSplitterStyle style : {ssStandard, ssGroove, ssBump, ssGroupBar}) {
        SCOPED_TRACE(styleNames[style]);
        TUiSizePanel* panel = Build(alLeft, 60);
        panel->SetSizeBarStyle(style);
        // Far out of range on purpose: it is held at 255, so the pictures show the strongest
        // gradient.
        panel->SetGradientColorAdjustment(1000);
        plat_test::RunUntilIdle();
        const std::string name = std::string("sizepanel-") + styleNames[style] + ".png";
        EXPECT_TRUE(MatchesReference(plat_test::Snapshot(panel), ReferencePath(name.c_str())));
        delete form;
    }
    // Indexed by TAlign, whose first value is alNone, hence the empty entry. A highlighted left
    // panel gives "sizepanel-hotspot-left-hot.png".
    const char* sideNames[] = {"", "top", "bottom", "left", "right"};
    for (TAlign align : {alTop, alBottom, alLeft, alRight})
        for (bool highlighted : {false, true}) {
            const std::string name =
                std::string("sizepanel-hotspot-") + sideNames[align] + (highlighted ? "-hot" : "") + ".png";
            SCOPED_TRACE(name);
            TUiSizePanel* panel = Build(align, 60);
            panel->SetHotSpotVisible(true);
            panel->SetHotSpotSizePercent(60);
            plat_test::RunUntilIdle();
            // The highlight comes from the pointer resting on the hot spot, so it is moved there
            // after the panel has been painted once.
            if (highlighted)
                plat_test::MoveMouse(BarPoint(panel, true));
            EXPECT_TRUE(MatchesReference(plat_test::Snapshot(panel), ReferencePath(name.c_str())));
            delete form;
        }
}

TEST_F(UiSizePanels, ABottomGroupBarPaintsWithAnyAdjustment)
{
    TUiSizePanel* panel = Build(alBottom, 60);
    panel->SetSizeBarStyle(ssGroupBar);
    panel->SetGradientColorAdjustment(-40);
    // The message loop runs inside the block so that painting still pending after Repaint is
    // covered too.
    EXPECT_NO_THROW({
        panel->Repaint();
        plat_test::RunUntilIdle();
    });
    const Picture pic = plat_test::Snapshot(panel);
    // The adjustment of -40 is held at 0, so a point inside the 4-pixel bar keeps the panel's own
    // colour.
    EXPECT_EQ(pic.ColorAt(100, 2), Rgb(panel->GetColor()));   // lightened by 0
}

TEST_F(UiSizePanels, ItsDockManagerKeepsCaptionBarsClearOfTheBar)
{
    TUiSizePanel* panel = Build(alBottom, 100);
    panel->SetDockSite(true);
    auto* manager = dynamic_cast<TUiSizePanelDockManager*>(panel->GetDockManager());
    ASSERT_NE(manager, nullptr);
    EXPECT_TRUE(panel->GetDoubleBuffered());
    TUiPanel plain(nullptr);
    // The manager accepts a size panel only; a plain panel is refused in the constructor.
    EXPECT_THROW(TUiSizePanelDockManager{&plain}, EInvalidCast);

    // The tree's dock rectangle, moved off the 4-pixel bar of a bottom or right panel.
    const auto dockRect = [&](bool plainTree) {
        TControl* dropOn = nullptr;
        TAlign side = alNone;
        TRect r;
        // The qualified call bypasses virtual dispatch and runs the base class's version, giving
        // the unshifted rectangle to compare with.
        if (plainTree)
            manager->TUiPanelDockManager::PositionDockRect(nullptr, {20, 20}, dropOn, side, r);
        else
            manager->PositionDockRect(nullptr, {20, 20}, dropOn, side, r);
        return r;
    };
    TRect r = dockRect(true);
    // A bottom panel has its bar on top, so just the top edge moves. The shift is the bar width of
    // 4, although SizeBarRect is 5 deep on a dock site.
    EXPECT_EQ(dockRect(false), (TRect{r.Left, r.Top + 4, r.Right, r.Bottom}));
    panel->SetAlign(alRight);
    // As a bottom panel it spanned the form's full width, so the width is set anew after the
    // change of side.
    panel->SetWidth(100);
    r = dockRect(true);
    EXPECT_EQ(dockRect(false), (TRect{r.Left + 4, r.Top, r.Right, r.Bottom}));

    auto* client = Place<TEdit>(panel, TRect{20, 40, 90, 60});
    client->SetText("Client");
    struct Case {
        TAlign align;
        TPoint inGrabber, outside;
    };
    // Frames of (0, 0, 96, 96): grabbers 14 deep, inset by the bar (4) on a bottom
    // panel's top and bottom and a right panel's left and right.
    const Case cases[] = {
        {alTop, {6, 50}, {6, 98}},
        {alBottom, {6, 6}, {6, 2}},
        {alLeft, {50, 6}, {50, 15}},
        {alRight, {50, 6}, {2, 6}},
    };
    // Top and bottom panels have the grabber on the frame's left, left and right panels along its
    // top. For alBottom the inset starts the grabber at y 4, so (6, 6) is caption and (6, 2) is
    // still blank. For alLeft, (50, 15) is just below the 14 rows of the grabber.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.align);
        panel->SetAlign(c.align);
        PaintSurface s(100, 100, clWhite);
        manager->PaintDockFrame(s.Canvas(), client, TRect{0, 0, 96, 96});
        EXPECT_EQ(s.At(c.inGrabber.X, c.inGrabber.Y), Rgb(clInactiveCaption));
        EXPECT_EQ(s.At(c.outside.X, c.outside.Y), Rgb(clWhite));
    }

    // The whole site: the bar, then a grabber above the client (left panel).
    panel->SetAlign(alLeft);
    panel->SetWidth(150);
    // With its top at 40 the client's caption bar covers y 26 to 40, so y 30 is caption colour and
    // y 24 is blank.
    client->SetBounds(20, 40, 70, 20);
    PaintSurface site(150, 300, clWhite);
    manager->PaintSite(site.Canvas()->GetHandle());
    EXPECT_EQ(site.At(30, 30), Rgb(clInactiveCaption));   // 14 above the client
    EXPECT_EQ(site.At(30, 24), Rgb(clWhite));
    EXPECT_EQ(site.At(147, 150), Rgb(panel->GetColor()));   // the bar
    // Collapsed, nothing is painted.
    panel->SetHotSpotVisible(true);
    plat_test::ClickAt(BarPoint(panel, true));
    ASSERT_TRUE(panel->GetHotSpotClosed());
    PaintSurface none(150, 300, clWhite);
    manager->PaintSite(none.Canvas()->GetHandle());
    // The collapsed panel is 8 wide and x 3 lies on its bar, so white here means that even the bar
    // was skipped.
    EXPECT_EQ(none.At(3, 150), Rgb(clWhite));
}

TEST_F(UiSizePanels, MarginsGivenBeforeThePanelHadItsPlaceAreCheckedWhenADragStarts)
{
    // Set before the panel had a parent, or read from a form: the first drag brings them
    // within the room there is, so the bar stays where MarginMin puts it at the least
    // (before, MarginMax beyond the room pushed it below 0 and the panel was gone).
    struct Case {
        const char* name;
        bool fromForm;
        Integer marginMax, marginMin;
    };
    const Case cases[] = {
        {"max set before the parent", false, 1000, 50},
        {"min set before the parent", false, 0, 1000},
        {"max read from a form", true, 5000, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        form = NewForm(300, 300, clWhite);
        std::unique_ptr<TUiSizePanel> read;
        TUiSizePanel* panel;
        if (c.fromForm) {
            read = LoadFromText<TUiSizePanel>("object S1: TUiSizePanel\n  MarginMax = " + std::to_string(c.marginMax) +
                                              "\n  MarginMin = " + std::to_string(c.marginMin) + "\nend\n");
            // The form takes ownership through InsertComponent below, so the smart pointer must
            // let go or the panel would be deleted twice.
            panel = read.release();
        } else {
            panel = new TUiSizePanel(nullptr);
            panel->SetMarginMax(c.marginMax);
            panel->SetMarginMin(c.marginMin);
        }
        form->InsertComponent(panel);
        // The margins are already set at this point, when there was no parent to measure them
        // against.
        panel->SetParent(form);
        panel->SetAlign(alLeft);
        panel->SetWidth(150);
        form->Show();
        plat_test::RunUntilIdle();
        const TPoint start = BarPoint(panel, false);
        // A short drag is enough: its start is what brings the margins into range.
        plat_test::DragMouse(start, TPoint{start.X + 20, start.Y});
        EXPECT_LE(panel->GetMarginMax() + panel->GetMarginMin(), panel->AvailableExtent());
        // Cutting the sum down must not push either margin below zero.
        EXPECT_GE(panel->GetMarginMax(), 0);
        EXPECT_GE(panel->GetMarginMin(), 0);
        EXPECT_GT(panel->GetWidth(), 0);
        delete form;
    }
}

TEST_F(UiSizePanels, ClientsDockedIntoASizePanelGetCaptionBarsClearOfTheBar)
{
    // Docked by the framework: each client below (or beside) its caption bar, which the
    // panel paints in the caption colours, never over the size bar.
    struct Case {
        TAlign align;
        TPoint grabber; // a point in the caption bar above or beside the client
    };
    const Case cases[] = {{alLeft, {30, 6}}, {alRight, {30, 6}}, {alTop, {6, 30}}, {alBottom, {6, 30}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.align);
        TUiSizePanel* panel = Build(c.align, 120);
        panel->SetDockSite(true);
        panel->SetShowDockClientCaptions(true);
        auto* client = new TPanel(form);
        client->SetBounds(0, 0, 60, 40);
        client->SetParent(form);
        // Set up for docking before ManualDock, which is asserted because the checks below mean
        // nothing for an undocked client.
        client->SetDragKind(dkDock);
        ASSERT_TRUE(client->ManualDock(panel));
        plat_test::RunUntilIdle();
        EXPECT_EQ(client->GetParent(), panel);
        const TRect bar = panel->SizeBarRect();
        TRect overlap;
        EXPECT_FALSE(IntersectRect(overlap, client->GetBoundsRect(), bar));
        panel->Repaint();
        plat_test::RunUntilIdle();
        const Picture pic = plat_test::Snapshot(panel);
        // Right and bottom panels have the bar at their near edge, so the sample point moves past
        // it. With a bar 5 deep, (6, 30) on a bottom panel becomes (6, 35).
        const TPoint at = c.align == alRight ? TPoint{c.grabber.X + bar.Right, c.grabber.Y}
                          : c.align == alBottom ? TPoint{c.grabber.X, c.grabber.Y + bar.Bottom}
                                                : c.grabber;
        EXPECT_EQ(pic.ColorAt(at.X, at.Y), Rgb(clInactiveCaption));
        if (c.align == alLeft || c.align == alTop) {
            // The caption bar is 14 deep, above the client in a left panel and to its left in a
            // top panel, so the client must start at 14 or beyond.
            EXPECT_GE(c.align == alLeft ? client->GetTop() : client->GetLeft(), 14);
        }
        delete form;
    }
}

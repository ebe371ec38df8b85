/*
 * Checks the themed panel, the group box built on the same ideas and the panel's dock manager,
 * partly by reading bounds and properties back and partly by looking at pixels. Most tests build a
 * form, place controls on it, set properties, show the form and compare points of a snapshot,
 * often followed by a whole picture from the reference folder. Layout checks work without showing
 * the form, while the update region checks need it shown and the message queue run dry before they
 * measure. The tests share a fixture class but no objects, so they can run in any order.
 */
#include "ControlsTestSupport.h"

#include "controls/UiPanel.h"
#include "platform/core/Stream.h"
#include "platform/rtti/Filer.h"
#include "platform/rtti/ObjectText.h"
#include "platform/stdctrls/StdCtrls.h"
#include "platform/ui/WinApi.h"
#include "platform/ui/testing/TestRobot.h"

#include <gtest/gtest.h>

#include <memory>

using namespace controls_test;
using plat::test::MatchesReference;
using plat::test::Picture;
using plat::test::PlatformScope;
using plat::test::Snapshot;

namespace {

// GoogleTest builds a new fixture for each test, so each starts with a platform and a theme
// sandbox of its own. Members are built in the order declared and destroyed in reverse, so the
// sandbox goes while the platform is still up; swapping the two lines would turn that round.
class UiPanels : public ::testing::Test {
protected:
    PlatformScope platform;
    ThemeSandbox sandbox;
};

} // namespace

TEST_F(UiPanels, FramesNarrowTheAreaInside)
{
    struct Case {
        const char* name;
        TFrameStyleEx outer, inner;
        TSides sides;
        Integer bevel, border;
        bool withBorder;
        // What is left of a 100 by 50 rectangle once frames and border are taken off.
        TRect expected;
    };
    const TSides leftTop{sdLeft, sdTop};
    // With a bevel of 1, raised, lowered, groove, bold and rounded frames take 2 pixels a side,
    // and flat takes 1. Outer and inner add up: flat and lowered give 1 + 2 = 3, so the right edge
    // lands on 100 - 3 = 97. The bevel multiplies, so status at bevel 3 takes 3. The border comes
    // on top, 2 + 4 = 6, and it stays when there are no sides.
    const Case cases[] = {
        {"raised", fsRaised, fsNone, AllSides, 1, 0, true, {2, 2, 98, 48}},
        {"flat and lowered", fsFlat, fsLowered, AllSides, 1, 0, true, {3, 3, 97, 47}},
        {"status bevel 3", fsStatus, fsNone, AllSides, 3, 0, true, {3, 3, 97, 47}},
        {"popup inner, bevel 2", fsNone, fsPopup, AllSides, 2, 0, true, {2, 2, 98, 48}},
        {"bold, rounded", fsFlatBold, fsFlatRounded, AllSides, 1, 0, true, {4, 4, 96, 46}},
        {"left and top only", fsGroove, fsFlat, leftTop, 1, 0, true, {3, 3, 100, 50}},
        {"border included", fsRaised, fsNone, AllSides, 1, 4, true, {6, 6, 94, 44}},
        {"border left out", fsRaised, fsNone, AllSides, 1, 4, false, {2, 2, 98, 48}},
        {"no sides", fsRaised, fsRaised, TSides{}, 1, 1, true, {1, 1, 99, 49}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new panel for each case, so no setting is left over from the one before. It needs
        // neither owner nor parent, because the calculation uses its properties and the rectangle
        // passed in.
        TUiPanel panel(nullptr);
        panel.SetBorderOuter(c.outer);
        panel.SetBorderInner(c.inner);
        panel.SetBorderSides(c.sides);
        panel.SetBevelWidth(c.bevel);
        panel.SetBorderWidth(c.border);
        TRect r{0, 0, 100, 50};
        // The rectangle is changed in place, so it has to be filled afresh before each call.
        panel.AdjustForFrames(r, c.withBorder);
        EXPECT_EQ(r, c.expected);
    }
}

TEST_F(UiPanels, ChildrenKeepClearOfFramesAndBorder)
{
    TForm* form = NewForm(200, 120);
    // The last two numbers are right and bottom, not a size: this panel is 100 wide and 60 high.
    auto* panel = Place<TUiPanel>(form, TRect{10, 10, 110, 70});
    panel->SetBorderInner(fsLowered);
    panel->SetBorderWidth(3);
    auto* child = Place<TUiPanel>(panel, TRect{0, 0, 10, 10});
    // An aligned child takes whatever area the panel leaves it, which makes its bounds a way to
    // read that area.
    child->SetAlign(alClient);
    // The raised outer frame a panel starts with takes 2, the lowered inner one 2 and the border
    // 3, so 7 on each side: 100 - 7 = 93 and 60 - 7 = 53.
    EXPECT_EQ(child->GetBoundsRect(), (TRect{7, 7, 93, 53}));
    // The client rectangle itself is not narrowed; frames and border count only when children are
    // aligned.
    EXPECT_EQ(panel->GetClientRect(), (TRect{0, 0, 100, 60}));
    // Without sides, only the border is kept clear.
    panel->SetBorderSides(TSides{});
    // The child has moved without being touched: changing the sides lays the children out again.
    EXPECT_EQ(child->GetBoundsRect(), (TRect{3, 3, 97, 57}));
}

TEST_F(UiPanels, RaisedClassicPanel)
{
    TForm* form = NewForm(140, 60, clWhite);
    auto* panel = Place<TUiPanel>(form, TRect{10, 10, 130, 50});
    panel->SetCaption("Total");
    form->Show();
    const Picture pic = Snapshot(panel);
    // Raised: highlight at the top left, dark shadow at the right and bottom, face inside.
    EXPECT_EQ(pic.ColorAt(0, 0), Rgb(cl3DLight));
    EXPECT_EQ(pic.ColorAt(1, 1), Rgb(clBtnHighlight));
    // The panel is 120 wide, so its right edge is column 119 for the outer line and 118 for the
    // inner one. Row 20 lies halfway down, clear of the corners where the lines meet.
    EXPECT_EQ(pic.ColorAt(119, 20), Rgb(cl3DDkShadow));
    EXPECT_EQ(pic.ColorAt(118, 20), Rgb(clBtnShadow));
    EXPECT_EQ(pic.ColorAt(5, 5), Rgb(clBtnFace));
    // Covers what the single points leave out, such as the caption and the corners.
    EXPECT_TRUE(MatchesReference(pic, ReferencePath("panel-raised.png")));
}

TEST_F(UiPanels, ASizeChangeRepaintsOnlyTheMovedFrameUnlessTheWholeMust)
{
    struct Case {
        const char* name;
        bool fullRepaint;
        const char* caption;
        Integer newWidth, newHeight;
        TRect expected;   // the update region, in the panel
    };
    // The panel starts at 100 by 50 with a frame 2 pixels wide, in columns 98 and 99. Growing to
    // 110 must wipe the old frame, so the region starts at 97. Shrinking to 90 puts the new frame
    // in columns 88 and 89, hence 87. Downwards the old frame is in rows 48 and 49, hence 47. A
    // caption or the full repaint setting makes the whole panel due.
    const Case cases[] = {
        // From one pixel inside the old right frame to the new edge.
        {"grows", false, "", 110, 50, {97, 0, 110, 50}},
        // Shrinking: from inside the new frame.
        {"shrinks", false, "", 90, 50, {87, 0, 90, 50}},
        {"grows downwards", false, "", 100, 54, {0, 47, 100, 54}},
        {"with a caption", false, "Total", 110, 50, {0, 0, 110, 50}},
        {"full repaint", true, "", 110, 50, {0, 0, 110, 50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TForm* form = NewForm(300, 200);
        auto* panel = Place<TUiPanel>(form, TRect{10, 10, 110, 60});
        panel->SetFullRepaint(c.fullRepaint);
        panel->SetCaption(c.caption);
        form->Show();
        // The first painting has to be over, or its region would still be pending and mix with the
        // one the size change leaves.
        plat::test::RunUntilIdle();
        // No messages run between this and the query below, so the region is still waiting to be
        // painted when it is read.
        panel->SetBounds(10, 10, c.newWidth, c.newHeight);
        // GetUpdateRgn fills a region that exists already, so an empty one is made first.
        HRGN update = CreateRectRgn(0, 0, 0, 0);
        GetUpdateRgn(panel->GetHandle(), update, FALSE);
        RECT box;
        GetRgnBox(update, &box);
        EXPECT_EQ(TRect(box), c.expected);
        HRGN expected = CreateRectRgn(c.expected.Left, c.expected.Top, c.expected.Right, c.expected.Bottom);
        // The box alone could hide a gap, as two strips can have the same bounding box as one
        // area. Comparing regions settles the shape too.
        EXPECT_TRUE(EqualRgn(update, expected));
        DeleteObject(expected);
        DeleteObject(update);
        // Frees the panel along with its form, so that each case starts from a panel of the old
        // size.
        delete form;
    }
}

TEST_F(UiPanels, EnablingAgainKeepsChildrenDisabledThatWereBefore)
{
    TForm* form = NewForm(200, 100);
    auto* panel = Place<TUiPanel>(form, TRect{0, 0, 200, 100});
    auto* a = Place<TEdit>(panel, TRect{5, 5, 60, 25});
    auto* b = Place<TEdit>(panel, TRect{5, 30, 60, 50});
    auto* c = Place<TUiPanel>(panel, TRect{5, 55, 60, 75});
    // This has to come before the panel is disabled, since the panel notes at that moment which
    // children were disabled already.
    b->SetEnabled(false);
    panel->SetEnabled(false);
    EXPECT_FALSE(a->GetEnabled());
    // While the panel is off, b looks no different from a and c; what tells them apart is the
    // record the panel keeps.
    EXPECT_FALSE(b->GetEnabled());
    EXPECT_FALSE(c->GetEnabled());
    // A child that joined meanwhile has no record: it is enabled with the others.
    auto* late = Place<TEdit>(panel, TRect{70, 5, 120, 25});
    late->SetEnabled(false);
    panel->SetEnabled(true);
    EXPECT_TRUE(a->GetEnabled());
    EXPECT_FALSE(b->GetEnabled());
    EXPECT_TRUE(c->GetEnabled());
    // It was disabled by its own call, yet that happened after the records were taken, so it comes
    // back enabled, unlike b.
    EXPECT_TRUE(late->GetEnabled());
}

namespace {

// A bare panel painting only its grid: white face, black grid, no frames.
TUiPanel* GridPanel(TWinControl* parent, TRect r, TUiGridStyle style, Word xSize, Word ySize)
{
    // The caller's rectangle is in the parent's coordinates. With the outer frame off, the grid
    // starts at pixel 0,0 of the panel and no frame line can be mistaken for a grid line.
    auto* panel = Place<TUiPanel>(parent, r);
    panel->SetBorderOuter(fsNone);
    panel->SetColor(clWhite);
    panel->SetGridColor(clBlack);
    panel->SetShowGrid(true);
    panel->SetGridStyle(style);
    panel->SetGridXSize(xSize);
    panel->SetGridYSize(ySize);
    return panel;
}

// The black pixels of a picture, as "x,y" on rows and columns that hold any.
std::vector<Integer> BlackColumns(const Picture& pic)
{
    // Lists in rising order the x of each column holding at least one black pixel. Black is the
    // colour value 0, and leaving the inner loop at the first hit keeps a column from being listed
    // twice.
    std::vector<Integer> columns;
    for (Integer x = 0; x < pic.width; ++x)
        for (Integer y = 0; y < pic.height; ++y)
            if (pic.ColorAt(x, y) == 0) {
                columns.push_back(x);
                break;
            }
    return columns;
}

std::vector<Integer> BlackRows(const Picture& pic)
{
    // The same scan with the loops swapped, giving the y of each row that holds black.
    std::vector<Integer> rows;
    for (Integer y = 0; y < pic.height; ++y)
        for (Integer x = 0; x < pic.width; ++x)
            if (pic.ColorAt(x, y) == 0) {
                rows.push_back(y);
                break;
            }
    return rows;
}

} // namespace

TEST_F(UiPanels, GridStyles)
{
    TForm* form = NewForm(130, 34, clWhite);
    // Three panels of 41 by 34, side by side with a gap of 3 pixels and alike but for the style,
    // so that one reference picture can show them all.
    TUiPanel* dots = GridPanel(form, TRect{0, 0, 41, 34}, gsDots, 8, 8);
    TUiPanel* dotted = GridPanel(form, TRect{44, 0, 85, 34}, gsDottedLines, 8, 8);
    TUiPanel* solid = GridPanel(form, TRect{88, 0, 129, 34}, gsSolidLines, 8, 8);
    form->Show();
    // A cell of 8 has its line on its last pixel, so lines fall at 8n - 1: 7, 15, 23, 31 and 39
    // across 41 pixels. In a height of 34 the next row, 39, no longer fits.
    const std::vector<Integer> columns{7, 15, 23, 31, 39};
    const std::vector<Integer> rows{7, 15, 23, 31};
    const Picture d = Snapshot(dots);
    EXPECT_EQ(BlackColumns(d), columns);
    EXPECT_EQ(BlackRows(d), rows);
    EXPECT_EQ(d.ColorAt(7, 7), 0u);
    // The pixel below a dot is free, which tells dots from a line down the column.
    EXPECT_NE(d.ColorAt(7, 8), 0u);
    const Picture l = Snapshot(solid);
    // Solid lines run the full length, from row 0 to the last row, 33, and across to the last
    // column, 40.
    EXPECT_EQ(l.ColorAt(7, 0), 0u);
    EXPECT_EQ(l.ColorAt(7, 33), 0u);
    EXPECT_EQ(l.ColorAt(40, 7), 0u);
    const Picture t = Snapshot(dotted);
    EXPECT_NE(t.ColorAt(7, 0), 0u);   // every second pixel, from the start + 1
    EXPECT_EQ(t.ColorAt(7, 1), 0u);
    EXPECT_NE(t.ColorAt(7, 2), 0u);
    EXPECT_TRUE(MatchesReference(Snapshot(form), ReferencePath("panel-grids.png")));
}

TEST_F(UiPanels, AGridWithoutColumnWidthDrawsNoColumnsAndNoDots)
{
    TForm* form = NewForm(90, 34, clWhite);
    // The x size is 0 in both panels and the y size stays 8. A dot needs a column and a row to sit
    // on, so dots vanish altogether, while lines lose just the upright ones.
    TUiPanel* dots = GridPanel(form, TRect{0, 0, 41, 34}, gsDots, 0, 8);
    TUiPanel* lines = GridPanel(form, TRect{44, 0, 85, 34}, gsSolidLines, 0, 8);
    form->Show();
    const Picture d = Snapshot(dots);
    EXPECT_TRUE(BlackColumns(d).empty());
    const Picture l = Snapshot(lines);
    EXPECT_EQ(BlackRows(l), (std::vector<Integer>{7, 15, 23, 31}));
    // Each row line crosses all 41 columns, so the scan reports every one of them although no
    // upright line exists.
    EXPECT_EQ(BlackColumns(l).size(), 41u);   // the rows run across: no column of its own
    // Column 7 would carry a line at a cell size of 8; just below the row line it is free.
    EXPECT_NE(l.ColorAt(7, 8), 0u);
}

TEST_F(UiPanels, WithoutSidesThereIsNoFrameAndTheWholePanelIsClient)
{
    TForm* form = NewForm(100, 60, clWhite);
    auto* panel = Place<TUiPanel>(form, TRect{0, 0, 80, 40});
    panel->SetBorderSides(TSides{});
    // An inner frame is set on purpose: without sides it must neither take room nor be painted.
    panel->SetBorderInner(fsLowered);
    panel->SetColor(clYellow);
    auto* child = Place<TUiPanel>(panel, TRect{0, 0, 10, 10});
    child->SetAlign(alClient);
    EXPECT_EQ(child->GetBoundsRect(), (TRect{0, 0, 80, 40}));
    // The child fills the whole panel and would cover the pixels about to be checked.
    child->SetVisible(false);
    form->Show();
    const Picture pic = Snapshot(panel);
    for (Integer y = 0; y < pic.height; ++y)
        for (Integer x = 0; x < pic.width; ++x)
            ASSERT_EQ(pic.ColorAt(x, y), Rgb(clYellow)) << x << "," << y;
}

TEST_F(UiPanels, GradientFaceInAHorizontalBox)
{
    TForm* form = NewForm(120, 60, clWhite);
    // The box has no outer frame, so the gradient reaches the outermost pixels that are checked
    // below.
    auto* panel = Place<TUiPanel>(form, TRect{0, 0, 120, 60});
    panel->SetBorderOuter(fsNone);
    panel->SetVisualStyle(vsGradient);
    panel->SetGradientColorStyle(gcsCustom);
    panel->SetGradientColorStart(clYellow);
    panel->SetGradientColorStop(clNavy);
    panel->SetGradientDirection(gdHorizontalBox);
    form->Show();
    const Picture pic = Snapshot(panel);
    // The stop colour fills a centre stretched across; the start colour comes at every edge.
    EXPECT_EQ(pic.ColorAt(60, 29), Rgb(clNavy));
    // Twenty pixels left of the middle is still pure stop colour: the centre is a stretch along
    // the row, not a single point.
    EXPECT_EQ(pic.ColorAt(40, 29), Rgb(clNavy));
    // Leaves some room for rounding and for the first step of the gradient, so the edge need not
    // be pure yellow.
    auto nearYellow = [](COLORREF c) { return GetRValue(c) > 240 && GetGValue(c) > 240 && GetBValue(c) < 16; };
    EXPECT_TRUE(nearYellow(pic.ColorAt(0, 0)));
    EXPECT_TRUE(nearYellow(pic.ColorAt(119, 59)));
    EXPECT_TRUE(nearYellow(pic.ColorAt(0, 30)));
    EXPECT_TRUE(nearYellow(pic.ColorAt(60, 0)));
    // Red falls from 255 in yellow to 0 in navy, so more red means nearer the edge. This checks
    // the direction of the change from the top and from the left.
    EXPECT_GT(GetRValue(pic.ColorAt(60, 2)), GetRValue(pic.ColorAt(60, 20)));
    EXPECT_GT(GetRValue(pic.ColorAt(2, 30)), GetRValue(pic.ColorAt(20, 30)));
    EXPECT_TRUE(MatchesReference(pic, ReferencePath("panel-gradient-box.png")));
}

TEST_F(UiPanels, ATransparentPanelShowsItsParentAndNeverFillsItsFace)
{
    TForm* form = NewForm(120, 60);
    auto* back = Place<TUiPanel>(form, TRect{0, 0, 120, 60});
    back->SetBorderOuter(fsNone);
    back->SetVisualStyle(vsGradient);
    back->SetGradientColorStyle(gcsCustom);
    back->SetGradientColorStart(clWhite);
    back->SetGradientColorStop(clGreen);
    auto* glass = Place<TUiPanel>(back, TRect{20, 10, 100, 50});
    glass->SetBorderOuter(fsNone);
    // Red occurs nowhere in the white to green gradient's end colours, so a filled face would
    // stand out at once.
    glass->SetColor(clRed);
    glass->SetVisible(false);
    form->Show();
    // Taken while the glass panel is hidden, so it holds the parent's painting alone, to compare
    // with later.
    const Picture behind = Snapshot(back);

    glass->SetVisible(true);
    glass->SetTransparent(true);
    EXPECT_FALSE(glass->GetControlStyle().Contains(csOpaque));
    // Asked to erase, it paints what its parent shows there.
    PaintSurface erased(80, 40, clBlue);
    HDC dc = erased.Canvas()->GetHandle();
    EXPECT_EQ(SendMessage(glass->GetHandle(), WM_ERASEBKGND, WPARAM(dc), 0), 1);
    const Picture e = erased.Snap();
    // The glass panel sits at 20,10 in its parent, which has no frame, so its pixel x,y matches x
    // + 20, y + 10 there. Its last pixel, 79,39, is the parent's 99,49.
    EXPECT_EQ(e.At(0, 0), behind.At(20, 10));
    EXPECT_EQ(e.At(79, 39), behind.At(99, 49));
    // On screen no red anywhere: the face is never filled.
    const Picture shown = Snapshot(glass);
    for (Integer y = 0; y < shown.height; ++y)
        for (Integer x = 0; x < shown.width; ++x)
            ASSERT_EQ(shown.At(x, y), behind.At(x + 20, y + 10)) << x << "," << y;
}

TEST_F(UiPanels, RetiredAndOutOfRangeStreamValuesLoadAndPaint)
{
    std::unique_ptr<TUiPanel> panel(LoadFromText<TUiPanel>("object P1: TUiPanel\n"
                                                           "  BorderOuter = fsFlat\n"
                                                           "  FlatColorAdjustment = 999\n"
                                                           "  FrameSides = [sdLeft, sdTop]\n"
                                                           "  ThemeAware = False\n"
                                                           "  UseGradients = True\n"
                                                           "end\n"));
    ASSERT_NE(panel, nullptr);
    // 999 is cut to the upper limit of 255, and -300 further down to -255; neither stops the load.
    EXPECT_EQ(panel->GetFlatColorAdjustment(), 255);
    // The retired UseGradients is turned into a visual style: True gives the gradient style, and
    // False gives the XP one, as the second panel shows.
    EXPECT_EQ(panel->GetVisualStyle(), vsGradient);
    std::unique_ptr<TUiPanel> plain(LoadFromText<TUiPanel>("object P2: TUiPanel\n"
                                                           "  UseGradients = False\n"
                                                           "  FlatColorAdjustment = -300\n"
                                                           "end\n"));
    EXPECT_EQ(plain->GetVisualStyle(), vsWinXP);
    EXPECT_EQ(plain->GetFlatColorAdjustment(), -255);

    TForm* form = NewForm(100, 60);
    panel->SetBounds(0, 0, 100, 60);
    // Replaces the gradient style that came from the stream, so the flat frame is painted in the
    // classic way that the colour check expects.
    panel->SetVisualStyle(vsClassic);
    panel->SetParent(form);
    form->Show();
    const Picture pic = Snapshot(panel.get());
    // Column 0 is the left frame line, and the limited value 255 is what goes into its colour.
    EXPECT_EQ(pic.ColorAt(0, 30), Rgb(AdjustedColor(clBtnShadow, 255)));
    // The unique_ptr frees the panel at the end of the test while the form still stands, so the
    // panel leaves the form first.
    panel->SetParent(nullptr);
}

// ---- the group box ----------------------------------------------------------------------------

TEST_F(UiPanels, GroupBoxClientAreaPerStyle)
{
    TForm* form = NewForm(300, 200);
    auto* box = Place<TUiGroupBox>(form, TRect{0, 0, 200, 105});
    box->SetCaption("Pp");
    auto* child = Place<TUiPanel>(box, TRect{0, 0, 10, 10});
    child->SetAlign(alClient);
    // Measured rather than written down, since the height of the caption font may differ between
    // machines.
    const Integer h = TextExtentOnScreen(box->GetFont(), "Yy").cy;
    struct Case {
        const char* name;
        TUiGroupBoxStyle style;
        const char* caption;
        Integer borderWidth;
        TRect expected;
    };
    // The box is 200 by 105. A border of 3 adds to the sides and the bottom, 1 + 3 = 4, but the
    // top stays at h + 1. Banner and underline leave 8 and 4 pixels below the text and none at the
    // sides. With no caption, the custom style drops the text height and keeps its frame of 2.
    const Case cases[] = {
        {"standard", gsStandard, "Pp", 0, {2, h + 2, 198, 103}},
        {"flat", gsFlat, "Pp", 0, {1, h + 1, 199, 104}},
        {"flat with a border", gsFlat, "Pp", 3, {4, h + 1, 196, 101}},
        {"top line", gsTopLine, "Pp", 0, {0, h, 200, 105}},
        {"banner", gsBanner, "Pp", 0, {0, h + 8, 200, 105}},
        {"underline", gsUnderline, "Pp", 0, {0, h + 4, 200, 105}},
        {"custom", gsCustom, "Pp", 0, {2, h + 2, 198, 103}},
        {"custom without caption", gsCustom, "", 0, {2, 2, 198, 103}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One box serves all cases, so caption, border and style are set each time and nothing
        // carries over.
        box->SetCaption(c.caption);
        box->SetBorderWidth(c.borderWidth);
        box->SetGroupStyle(c.style);
        EXPECT_EQ(child->GetBoundsRect(), c.expected);
    }
    // A larger caption font moves the children down.
    box->SetGroupStyle(gsBanner);
    box->GetFont()->SetSize(16);
    // The caption is still the empty one of the last case, yet the banner keeps room for the text
    // height and its 8 pixels.
    EXPECT_EQ(child->GetTop(), TextExtentOnScreen(box->GetFont(), "Yy").cy + 8);
    EXPECT_EQ(box->GetAlignment(), taLeftJustify);
    EXPECT_EQ(box->GetAlignmentVertical(), avTop);
    EXPECT_EQ(box->GetBorderOuter(), fsNone);
}

TEST_F(UiPanels, GroupBoxStyles)
{
    TForm* form = NewForm(250, 100, clWhite);
    const TUiGroupBoxStyle styles[] = {gsStandard, gsCustom, gsTopLine, gsFlat, gsBanner, gsUnderline};
    for (Integer i = 0; i < 6; ++i) {
        // Fills a grid of three columns and two rows: for i = 4 the column is 1 and the row is 1,
        // so the box stands at 86,52.
        auto* box = Place<TUiGroupBox>(form, Bounds(4 + (i % 3) * 82, 4 + (i / 3) * 48, 78, 44));
        box->SetCaption("Pp");
        box->SetGroupStyle(styles[i]);
    }
    form->Show();
    EXPECT_TRUE(MatchesReference(Snapshot(form), ReferencePath("groupbox-styles.png")));
}

TEST_F(UiPanels, ThemedGroupBox)
{
    // A second sandbox inside the fixture's, with themes on. As a local it goes at the end of the
    // body, before the fixture's own.
    ThemeSandbox themed(true);
    TForm* form = NewForm(120, 60, clWhite);
    auto* box = Place<TUiGroupBox>(form, TRect{4, 4, 116, 56});
    box->SetCaption("Pp");
    form->Show();
    const Picture pic = Snapshot(box);
    const COLORREF border = plat::uxtheme::TestThemeColor("button", 4, 1, plat::uxtheme::TestColor::Border);
    // The frame's top line runs through the middle of the caption, so its row follows from the
    // text height.
    const Integer frameTop = box->GetCanvas()->TextHeight("Pp") / 2 - 1;
    EXPECT_EQ(pic.ColorAt(0, frameTop + 10), border);
    EXPECT_EQ(pic.ColorAt(100, frameTop), border);
    EXPECT_NE(pic.ColorAt(10, frameTop), border);   // the caption cuts the frame
    EXPECT_TRUE(MatchesReference(pic, ReferencePath("groupbox-themed.png")));
}

TEST_F(UiPanels, AGroupBoxAcceleratorFocusesItsFirstChild)
{
    TForm* form = NewForm(200, 120);
    auto* other = Place<TEdit>(form, TRect{4, 4, 100, 24});
    auto* box = Place<TUiGroupBox>(form, TRect{4, 30, 196, 116});
    box->SetCaption("&Datos");
    auto* first = Place<TEdit>(box, TRect{10, 30, 100, 50});
    // A second edit in the box, so that landing on the first one means something.
    Place<TEdit>(box, TRect{10, 55, 100, 75});
    form->Show();
    other->SetFocus();
    // No caption here has an X as its accelerator, so the focus must stay where it is.
    plat::test::PressKeys("Alt+X");
    EXPECT_TRUE(other->Focused());
    plat::test::PressKeys("Alt+D");
    EXPECT_TRUE(first->Focused());
}

// ---- the dock manager ---------------------------------------------------------------------------

TEST_F(UiPanels, ADockSitePanelGetsItsDockManager)
{
    TForm* form = NewForm(200, 100);
    auto* panel = Place<TUiPanel>(form, TRect{0, 0, 200, 100});
    // The manager comes with the dock site setting; a plain panel has none.
    EXPECT_EQ(panel->GetPanelDockManager(), nullptr);
    panel->SetDockSite(true);
    TUiPanelDockManager* manager = panel->GetPanelDockManager();
    ASSERT_NE(manager, nullptr);
    EXPECT_TRUE(panel->GetDoubleBuffered());
    EXPECT_EQ(manager->GetCaptionFont()->GetName(), "Verdana");

    TRect r{10, 10, 90, 60};
    panel->SetAlign(alLeft);
    // On a panel aligned left the caption bar lies on top, so the top edge moves by 14, from 10 to
    // 24.
    manager->AdjustDockRect(nullptr, r);
    EXPECT_EQ(r, (TRect{10, 24, 90, 60}));
    panel->SetAlign(alBottom);
    // The same rectangle is passed on, so the top keeps its 24. Aligned to the bottom, the bar
    // lies at the left and moves that edge from 10 to 24.
    manager->AdjustDockRect(nullptr, r);
    EXPECT_EQ(r, (TRect{24, 24, 90, 60}));

    // It watches the site: a command repaints it.
    form->Show();
    plat::test::RunUntilIdle();
    RECT update;
    // Nothing may be pending before the command, or the check after it would prove nothing.
    EXPECT_FALSE(GetUpdateRect(panel->GetHandle(), &update, FALSE));
    SendMessage(panel->GetHandle(), WM_COMMAND, 0, 0);
    EXPECT_TRUE(GetUpdateRect(panel->GetHandle(), &update, FALSE));
}

TEST_F(UiPanels, DockGrabbers)
{
    TForm* form = NewForm(200, 100);
    auto* site = Place<TUiPanel>(form, TRect{0, 0, 200, 100});
    site->SetDockSite(true);
    auto* focused = Place<TEdit>(site, TRect{0, 50, 50, 70});
    focused->SetText("Focused");
    auto* other = Place<TEdit>(site, TRect{60, 50, 110, 70});
    other->SetText("Other");
    form->Show();
    // Focus decides between the active and the inactive caption colour, and it can be set only
    // once the form is shown.
    focused->SetFocus();
    TUiPanelDockManager* manager = site->GetPanelDockManager();

    PaintSurface s(200, 100, clWhite);
    site->SetAlign(alLeft);   // grabbers at the top
    // The manager is called directly with a canvas and a frame rectangle, so the edits' real
    // places do not matter.
    manager->PaintDockFrame(s.Canvas(), focused, TRect{0, 0, 96, 40});
    manager->PaintDockFrame(s.Canvas(), other, TRect{100, 0, 196, 40});
    site->SetAlign(alTop);   // grabbers at the left
    manager->PaintDockFrame(s.Canvas(), focused, TRect{0, 50, 96, 98});
    manager->PaintDockFrame(s.Canvas(), other, TRect{100, 50, 196, 98});
    const Picture pic = s.Snap();
    // The bar covers rows 0 to 13, so row 10 is coloured and row 14 is still the white surface.
    EXPECT_EQ(pic.ColorAt(60, 10), Rgb(clActiveCaption));
    EXPECT_EQ(pic.ColorAt(160, 10), Rgb(clInactiveCaption));
    EXPECT_EQ(pic.ColorAt(60, 14), Rgb(clWhite));   // 14 pixels high
    // Here the bar covers columns 0 to 13 of its frame. The second frame starts at 100, so 106 is
    // the same spot in it.
    EXPECT_EQ(pic.ColorAt(6, 90), Rgb(clActiveCaption));
    EXPECT_EQ(pic.ColorAt(14, 90), Rgb(clWhite));   // 14 pixels wide
    EXPECT_EQ(pic.ColorAt(106, 90), Rgb(clInactiveCaption));
    EXPECT_TRUE(MatchesReference(pic, ReferencePath("dock-grabbers.png")));

    // Without client captions nothing is drawn.
    site->SetShowDockClientCaptions(false);
    PaintSurface none(100, 50, clWhite);
    manager->PaintDockFrame(none.Canvas(), focused, TRect{0, 0, 96, 40});
    EXPECT_EQ(none.At(50, 5), Rgb(clWhite));
}

TEST_F(UiPanels, ClientsDockedIntoAPanelAreLaidOutBelowTheirCaptionBars)
{
    // The panel's dock tree tiles the clients inside its frames, each less its 14-pixel
    // caption bar at the top (at the left in a panel aligned to the top), painted in the
    // caption colours.
    for (const TAlign align : {alLeft, alTop}) {
        SCOPED_TRACE(align);
        TForm* form = NewForm(300, 300);
        auto* site = Place<TUiPanel>(form, TRect{0, 0, 200, 200});
        site->SetAlign(align);
        site->SetDockSite(true);
        form->Show();
        TPanel* clients[2];
        // The loop variable is a reference to the pointer, so that the array itself is filled.
        for (TPanel*& client : clients) {
            client = new TPanel(form);
            client->SetBounds(0, 0, 80, 40);
            client->SetParent(form);
            client->SetDragKind(dkDock);
            // Docking moves the client from the form to the site; the form stays its owner.
            ASSERT_TRUE(client->ManualDock(site));
        }
        plat::test::RunUntilIdle();
        // Starts from the full client rectangle and lets the panel take off its frames and border,
        // giving the area that the dock tree may fill.
        TRect inside = site->GetClientRect();
        site->AdjustClientRect(inside);
        for (TPanel* client : clients) {
            // At least is enough here, since one of the clients lies further in, beyond the other.
            const TRect r = client->GetBoundsRect();
            EXPECT_EQ(client->GetParent(), site);
            if (align == alTop)
                EXPECT_GE(r.Left, inside.Left + TUiPanelDockManager::GrabberSize);
            else
                EXPECT_GE(r.Top, inside.Top + TUiPanelDockManager::GrabberSize);
        }
        TRect overlap;
        EXPECT_FALSE(IntersectRect(overlap, clients[0]->GetBoundsRect(), clients[1]->GetBoundsRect()));
        site->Repaint();
        plat::test::RunUntilIdle();
        const Picture pic = Snapshot(site);
        const TRect r = clients[0]->GetBoundsRect();
        // The 14-pixel bar lies just outside the client's bounds, so 7 pixels back from the edge
        // is its middle.
        const TPoint grabber = align == alTop ? TPoint{r.Left - 7, r.Top + 20} : TPoint{r.Left + 20, r.Top - 7};
        EXPECT_EQ(pic.ColorAt(grabber.X, grabber.Y), Rgb(clInactiveCaption));
        // The form owns the site's clients, so they go with it before the next alignment is tried.
        delete form;
    }
}

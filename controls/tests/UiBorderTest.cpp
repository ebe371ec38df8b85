/*
 * Checks the controls that draw frames and separators, the table of named colours, and the
 * controller that hands one frame look to several controls. The geometry and gradient cases use
 * controls without a parent, as they only ask for computed values; the painting tests show a form
 * and read pixels from a snapshot. FullColorDisplay is global state that the separator test
 * changes and the fixture's sandbox puts back.
 */
#include "ControlsTestSupport.h"

#include "controls/UiBckgnd.h"
#include "controls/UiBorder.h"
#include "controls/UiLabel.h"
#include "controls/UiPanel.h"
#include "platform/ui/testing/TestRobot.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace controls_test;
using plat::test::Picture;
using plat::test::PlatformScope;
using plat::test::Snapshot;

namespace {

class UiBorders : public ::testing::Test {
protected:
    PlatformScope platform;
    ThemeSandbox sandbox;
};

// True when red, green and blue each differ by at most 11: 255 against 244 is near, 255 against
// 243 is not. It serves where a gradient's end pixel need not hit the end colour exactly.
bool Near(COLORREF a, COLORREF b)
{
    auto close = [](Integer x, Integer y) { return x - y < 12 && y - x < 12; };
    return close(GetRValue(a), GetRValue(b)) && close(GetGValue(a), GetGValue(b)) && close(GetBValue(a), GetBValue(b));
}

} // namespace

TEST_F(UiBorders, TheClientAreaLiesInsideTheFrames)
{
    struct Case {
        const char* name;
        TFrameStyleEx outer, inner;
        TSides sides;
        Integer bevel, border;
        TRect bounds, expected;
    };
    // A groove at bevel 1 takes 2 pixels and the border 3, so each side moves in by 5. At 10
    // pixels wide this leaves an empty rectangle at (5, 5); at 9 the sides would cross, and the
    // result is all zeros although a height of 30 would still leave 20. Sides not drawn take no
    // room: bottom only gives 50 - 2 = 48.
    const Case cases[] = {
        {"groove and border 3", fsGroove, fsNone, AllSides, 1, 3, {0, 0, 50, 50}, {5, 5, 45, 45}},
        {"popup bevel 2, flat inner", fsPopup, fsFlat, AllSides, 2, 0, {0, 0, 50, 50}, {3, 3, 47, 47}},
        {"bottom only", fsRaised, fsNone, TSides{sdBottom}, 1, 0, {0, 0, 50, 50}, {0, 0, 50, 48}},
        {"just fits", fsGroove, fsNone, AllSides, 1, 3, {0, 0, 10, 10}, {5, 5, 5, 5}},
        {"smaller than its frames", fsGroove, fsNone, AllSides, 1, 3, {0, 0, 9, 30}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TUiBorder border(nullptr);
        EXPECT_EQ(border.GetBorderOuter(), fsGroove);
        border.SetBounds(c.bounds.Left, c.bounds.Top, c.bounds.Width(), c.bounds.Height());
        border.SetBorderOuter(c.outer);
        border.SetBorderInner(c.inner);
        border.SetBorderSides(c.sides);
        border.SetBevelWidth(c.bevel);
        border.SetBorderWidth(c.border);
        EXPECT_EQ(border.GetClientRect(), c.expected);
    }
}

TEST_F(UiBorders, ABorderPaintsItsFrameOnly)
{
    TForm* form = NewForm(60, 60, clYellow);
    auto* border = Place<TUiBorder>(form, TRect{5, 5, 55, 55});
    form->Show();
    const Picture pic = Snapshot(border);
    EXPECT_EQ(pic.ColorAt(0, 0), Rgb(clBtnShadow));
    EXPECT_EQ(pic.ColorAt(49, 0), Rgb(clBtnHighlight));   // the etched corner
    EXPECT_EQ(pic.ColorAt(0, 20), Rgb(clBtnShadow));
    EXPECT_EQ(pic.ColorAt(1, 20), Rgb(clBtnHighlight));
    EXPECT_EQ(pic.ColorAt(25, 25), Rgb(clYellow));       // see-through inside
    // Without csOpaque the form paints beneath the control, which is where the yellow above comes
    // from.
    EXPECT_FALSE(border->GetControlStyle().Contains(csOpaque));
}

TEST_F(UiBorders, SeparatorGradientFollowsOrientationAndHighlightPlace)
{
    struct Case {
        TOrientation orientation;
        TUiHighlightLocation location;
        TGradientDirection direction;
        bool highlightStarts;
    };
    // The direction names how the colour bands stand, not which way the colour runs, so a
    // horizontal bar takes a vertical direction. Only hlUpperLeft makes the highlight the start
    // colour; at the centre and lower right it is the stop colour.
    const Case cases[] = {
        {orHorizontal, hlCenter, gdVerticalCenter, false},   {orHorizontal, hlUpperLeft, gdVerticalEnd, true},
        {orHorizontal, hlLowerRight, gdVerticalEnd, false},  {orVertical, hlCenter, gdHorizontalCenter, false},
        {orVertical, hlUpperLeft, gdHorizontalEnd, true},    {orVertical, hlLowerRight, gdHorizontalEnd, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.orientation) + "/" + std::to_string(c.location));
        TUiSeparator separator(nullptr);
        separator.SetColor(clWhite);
        separator.SetHighlightColor(clNavy);
        separator.SetOrientation(c.orientation);
        separator.SetHighlightLocation(c.location);
        EXPECT_EQ(separator.GradientDirection(), c.direction);
        EXPECT_EQ(separator.GradientStart(), c.highlightStarts ? clNavy : clWhite);
        EXPECT_EQ(separator.GradientStop(), c.highlightStarts ? clWhite : clNavy);
    }
}

TEST_F(UiBorders, SeparatorBarAndItsLooks)
{
    TForm* form = NewForm(220, 220, clWhite);
    // Made without Place, which would set bounds and hide the default size of 200 by 2.
    auto* separator = new TUiSeparator(form);
    separator->SetParent(form);
    separator->SetHighlightColor(clNavy);
    EXPECT_EQ(separator->GetWidth(), 200);
    EXPECT_EQ(separator->GetHeight(), 2);
    EXPECT_EQ(separator->GetColor(), clWhite);   // the parent's
    form->Show();
    const Picture bar = Snapshot(separator);
    EXPECT_EQ(bar.ColorAt(100, 0), Rgb(clNavy));
    EXPECT_EQ(bar.ColorAt(100, 1), Rgb(clNavy));
    EXPECT_TRUE(Near(bar.ColorAt(0, 0), Rgb(clWhite)));
    EXPECT_TRUE(Near(bar.ColorAt(199, 1), Rgb(clWhite)));

    separator->SetOrientation(orVertical);
    EXPECT_EQ(separator->GetWidth(), 2);
    EXPECT_EQ(separator->GetHeight(), 200);
    const Picture upright = Snapshot(separator);
    EXPECT_EQ(upright.ColorAt(1, 100), Rgb(clNavy));
    EXPECT_TRUE(Near(upright.ColorAt(0, 0), Rgb(clWhite)));

    // With 256 colours one solid bar in the stop colour; without a gradient, the colour.
    FullColorDisplay = false;
    // The highlight is now the start colour, so the solid bar must be red and not navy.
    separator->SetHighlightLocation(hlUpperLeft);   // stop colour: the separator's own
    separator->SetColor(clRed);
    const Picture solid = Snapshot(separator);
    EXPECT_EQ(solid.ColorAt(0, 0), Rgb(clRed));
    EXPECT_EQ(solid.ColorAt(1, 199), Rgb(clRed));
    separator->SetHighlightLocation(hlCenter);
    EXPECT_EQ(Snapshot(separator).ColorAt(0, 0), Rgb(clNavy));
    FullColorDisplay = true;
    // Full colour is back on and the centre highlight makes navy the stop colour, so red here can
    // only come from the separator's own colour.
    separator->SetShowGradient(false);
    EXPECT_EQ(Snapshot(separator).ColorAt(1, 100), Rgb(clRed));
}

TEST(UiNamedColors, SeventyNamedColoursInTheirOrder)
{
    ASSERT_EQ(UiNamedColors.size(), 70u);
    struct Row {
        size_t index;
        TColor color;
        const char* name;
    };
    // Values are 0x00BBGGRR, so Brown, 0x003399, has red 0x99 and no blue. Entries 65 and 68
    // repeat the value of 53, so a colour does not identify its entry.
    const Row rows[] = {
        {0, 0x000000, "Black"},           {1, 0x003399, "Brown"},
        {7, 0x333333, "Gray 80%"},        {16, 0x0000FF, "Red"},
        {31, 0xC0C0C0, "Gray 25%"},       {39, 0xFFFFFF, "White"},
        {40, clScrollBar, "Scroll Bar"},  {53, clHighlight, "Highlight"},
        {61, cl3DDkShadow, "3D Dark Shadow"}, {64, clInfoBk, "Info Background"},
        {65, TColor(0x8000000D), "Hot Light"}, {66, TColor(0x8000001B), "Gradient Active Caption"},
        {67, TColor(0x8000001C), "Gradient Inactive Caption"}, {68, TColor(0x8000000D), "Menu Highlight"},
        {69, TColor(0x8000000F), "Menu Bar"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(UiNamedColors[r.index].Color, r.color);
        EXPECT_STREQ(UiNamedColors[r.index].Name, r.name);
    }
    // The system colours run from 0 to 24 in order; every name is different.
    std::set<std::string> names;
    for (size_t i = 0; i < 70; ++i) {
        names.insert(UiNamedColors[i].Name);
        // Entry 40 is 0x80000000 and entry 64 is 0x80000018, 24 in decimal. Entries below 40 are
        // plain colours with an empty top byte; from 65 on only the names are checked here.
        if (i >= 40 && i < 65) {
            EXPECT_EQ(UiNamedColors[i].Color, TColor(0x80000000 + (i - 40)));
        } else if (i < 40) {
            EXPECT_EQ(UiNamedColors[i].Color & 0xFF000000, 0);
        }
    }
    EXPECT_EQ(names.size(), 70u);
}

TEST_F(UiBorders, FramedControlsFollowTheirController)
{
    TForm* form = NewForm(200, 200);
    auto* fc = new TUiFrameController(form);
    fc->SetFrameStyle(fsPopup);
    fc->SetFrameColor(clRed);
    fc->SetFrameSides(TSides{sdLeft, sdTop});
    fc->SetColor(clYellow);
    auto* panel = Place<TUiPanel>(form, TRect{0, 0, 50, 50});
    auto* label = Place<TUiLabel>(form, TRect{0, 60, 50, 80});
    auto* border = Place<TUiBorder>(form, TRect{60, 0, 110, 50});
    auto* custom = Place<TUiGroupBox>(form, TRect{120, 0, 170, 50});
    custom->SetGroupStyle(gsCustom);
    auto* flat = Place<TUiGroupBox>(form, TRect{120, 60, 170, 110});
    auto* masked = Place<TUiPanel>(form, TRect{0, 120, 50, 170});
    // Shuts out style and colour only: this panel keeps fsRaised and clBtnFace below but still
    // takes the red flat colour.
    masked->SetFrameControllerNotifications(TUiFrameControllerNotifications::FromMask(AllFrameControllerNotifications) -
                                            fcpFrameStyle - fcpColor);
    // The link is set by property name, so one loop serves classes that are held here only as
    // TControl.
    for (TControl* c : std::initializer_list<TControl*>{panel, label, border, custom, flat, masked})
        SetObjectProp(c, "FrameController", fc);
    // Nothing while the controller shows no frames.
    EXPECT_EQ(panel->GetBorderOuter(), fsRaised);
    fc->SetFrameVisible(true);
    EXPECT_EQ(panel->GetBorderOuter(), fsPopup);
    EXPECT_EQ(panel->GetBorderSides(), (TSides{sdLeft, sdTop}));
    EXPECT_EQ(panel->GetFlatColor(), clRed);
    EXPECT_EQ(panel->GetFlatColorAdjustment(), 0);
    EXPECT_EQ(panel->GetColor(), clYellow);
    // Both shades are worked out from the controller's yellow, not from its red frame colour.
    EXPECT_EQ(panel->GetBorderHighlight(), LighterColor(clYellow, 100));
    EXPECT_EQ(panel->GetBorderShadow(), DarkerColor(clYellow, 50));
    EXPECT_EQ(label->GetBorderOuter(), fsPopup);
    EXPECT_EQ(label->GetColor(), clYellow);
    EXPECT_EQ(border->GetFlatColor(), clRed);
    EXPECT_EQ(custom->GetBorderOuter(), fsPopup);
    EXPECT_EQ(flat->GetBorderOuter(), fsNone);   // only a custom group box follows
    EXPECT_EQ(masked->GetBorderOuter(), fsRaised);
    EXPECT_EQ(masked->GetColor(), clBtnFace);
    EXPECT_EQ(masked->GetFlatColor(), clRed);
    // A freed controller leaves no dangling link.
    delete fc;
    EXPECT_EQ(panel->GetFrameController(), nullptr);
    EXPECT_EQ(label->GetFrameController(), nullptr);
}

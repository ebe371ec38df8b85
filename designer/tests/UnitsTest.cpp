// The designer's units and zoom without a window: conversions between millimetres and the
// four units, the grid of each unit, the zoom's limits and steps, the zoom box's texts and
// the status bar's position texts.
#include "designer/surface/rptUnits.h"

#include "platform/core/Exceptions.h"
#include "report/rptUtils.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(Units, MillimetresToEachUnitAndBack)
{
    struct Case {
        Byte units;
        bool horizontal;
        Extended mm;
        Extended value;
        Extended back;
    };
    const Case cases[] = {
        {unCentimetres, true, 210, 21, 210},
        {unInches, true, 210, 210 / 25.4, 210},
        {unPixels, true, 210, 210 * 96 / 25.4, 210},
        // 82.68 cells across, 46.69 down: whole cells, and back from whole cells.
        {unCharacters, true, 210, 83, 83 * 9.6 / 3.77953},
        {unCharacters, false, 210, 47, 47 * 17 / 3.77953},
        {7, true, 210, 0, 0},
    };
    for (const Case& c : cases) {
        const Extended value = rptMMToUnits(c.units, c.mm, c.horizontal);
        EXPECT_DOUBLE_EQ(value, c.value) << int(c.units);
        EXPECT_DOUBLE_EQ(rptUnitsToMM(c.units, value, c.horizontal), c.back) << int(c.units);
    }
    EXPECT_NEAR(rptMMToUnits(unInches, 210, true), 8.27, 0.005);
    EXPECT_NEAR(rptUnitsToMM(unCharacters, 83, true), 210.82, 0.005);
    // A fraction of a cell typed in is taken as whole cells.
    EXPECT_DOUBLE_EQ(rptUnitsToMM(unCharacters, 82.6, true), rptUnitsToMM(unCharacters, 83, true));
}

TEST(Units, GridOfEachUnitAndTheUnitSwitch)
{
    TrptGridSizes sizes;
    sizes.Centimetres = 0.5;
    sizes.Inches = 0.25;
    sizes.Pixels = 8;
    struct Case {
        Byte units;
        Byte gridType;
        Extended x, y;
    };
    const Case cases[] = {{unCentimetres, gtCentimetres, 0.5 * 37.7953, 0.5 * 37.7953},
                          {unInches, gtInches, 24, 24},
                          {unPixels, gtPixels, 8, 8},
                          {unCharacters, gtCharacters, 9.6, 17}};
    for (const Case& c : cases) {
        const TrptGridSetting g = rptGridForUnits(c.units, sizes);
        EXPECT_EQ(g.GridType, c.gridType);
        EXPECT_DOUBLE_EQ(g.X, c.x);
        EXPECT_DOUBLE_EQ(g.Y, c.y);
    }
    EXPECT_STREQ(rptUnitsResourceName(unInches), "dsInch");
    EXPECT_EQ(rptNextUnits(unCentimetres, gtCentimetres), std::optional<Byte>(unInches));
    EXPECT_EQ(rptNextUnits(unInches, gtInches), std::optional<Byte>(unPixels));
    EXPECT_EQ(rptNextUnits(unPixels, gtPixels), std::optional<Byte>(unCentimetres));
    EXPECT_EQ(rptNextUnits(unPixels, gtDataPage), std::optional<Byte>(unCentimetres));
    EXPECT_FALSE(rptNextUnits(unCharacters, gtCharacters));
    EXPECT_FALSE(rptNextUnits(unPixels, gtDialog));
}

TEST(Zoom, LimitsStepsAndTheWheel)
{
    // 0 is 1, above 20 is 20, below a quarter is a quarter (so the zoom box never reads
    // "0%" and the page still shows), any other positive zoom is kept; one that is no
    // positive number keeps the zoom in force (here 0.75).
    const std::pair<Extended, Extended> limits[] = {
        {0, 1},       {1.5, 1.5},   {20, 20},       {25, 20},      {1e300, 20},    {0.25, 0.25},
        {0.26, 0.26}, {0.24, 0.25}, {0.1, 0.25},    {0.015, 0.25}, {1e-300, 0.25}, {0.000001, 0.25},
        {-1.5, 0.75}, {std::nan(""), 0.75}};
    for (auto [in, out] : limits)
        EXPECT_DOUBLE_EQ(rptLimitScale(in, 0.75), out) << in;

    struct Click {
        Extended from;
        bool left;
        Extended to;
    };
    const Click clicks[] = {{1.75, true, 2.75}, {0.75, true, 1.0}, {2, false, 1},
                            {0.5, false, 0.25}, {0.4, false, 0.4}, {1.5, false, 1.25}};
    for (const Click& c : clicks)
        EXPECT_DOUBLE_EQ(rptZoomClickScale(c.from, c.left), c.to) << c.from;

    EXPECT_DOUBLE_EQ(rptWheelScale(0.3, false), 0.3);
    EXPECT_DOUBLE_EQ(rptWheelScale(0.32, false), 0.3);
    EXPECT_DOUBLE_EQ(rptWheelScale(0.25, false), 0.25);
    EXPECT_DOUBLE_EQ(rptWheelScale(0.25, true), 0.3);
    EXPECT_DOUBLE_EQ(rptWheelScale(1, true), 1.05);
    EXPECT_DOUBLE_EQ(rptLimitScale(rptWheelScale(20, true), 20), 20);
    // The zoom tool's right click just above 0.4 would land below a quarter: it stops there.
    EXPECT_DOUBLE_EQ(rptLimitScale(rptZoomClickScale(0.45, false), 0.45), 0.25);

    EXPECT_DOUBLE_EQ(rptZoomRectScale(1, 292, 100, 600, 400), 2);
    EXPECT_DOUBLE_EQ(rptZoomRectScale(2, 100, 192, 600, 400), 4);
}

TEST(Zoom, TheZoomBoxTexts)
{
    const std::pair<const char*, Extended> typed[] = {{"150", 150}, {"150 %", 150}, {"150%", 150},
                                                      {" 1 50", 150}, {"12,5", 12.5}, {"12.5%", 12.5}};
    for (auto [text, percent] : typed)
        EXPECT_DOUBLE_EQ(*rptParseZoomText(text, "Zoom"), percent) << text;
    EXPECT_FALSE(rptParseZoomText("%", "Zoom"));
    EXPECT_FALSE(rptParseZoomText("", "Zoom"));
    // A text with two readings, or none, is refused naming the box.
    for (const char* refused : {"%%", "abc", "1,500%", "1e3"})
        EXPECT_THROW(rptParseZoomText(refused, "Zoom"), ErptTypedNumber) << refused;
    EXPECT_EQ(rptZoomText(1.5), "150%");
    EXPECT_EQ(rptZoomText(0.125), "12%");
    EXPECT_EQ(rptTypedZoomText(12.5), "12.5%");
    EXPECT_EQ(rptTypedZoomText(150), "150%");

    // A4 in a view of 834 by 600: the width fits at 100 percent, the whole page at 50.
    EXPECT_EQ(rptPageWidthZoom(834, 210), 100);
    EXPECT_EQ(rptWholePageZoom(834, 600, 210, 297), 52);
    // A wide, low view: the height decides.
    EXPECT_EQ(rptWholePageZoom(2000, 600, 210, 297), 52);
    EXPECT_EQ(rptWholePageZoom(600, 2000, 210, 297), 73);
}

TEST(StatusTexts, PositionAndSizeByUnitAndGesture)
{
    const TrptFloatRect r = MakeFloatRect(96, 192, 48, 19.2);
    struct Case {
        Byte units;
        bool gesture;
        TrptMouseMode mode;
        bool page;
        const char* position;
        const char* size;
        const char* extra;
    };
    const Case cases[] = {
        {unInches, false, mmIdle, false, "1.00; 2.00", "0.50; 0.20", ""},
        {unCentimetres, false, mmIdle, false, "2.54; 5.08", "1.27; 0.51", ""},
        {unPixels, false, mmIdle, true, "96.00; 192.00", "", ""},
        // Whole cells: 10 across, 11 down, 5 wide, 1 high.
        {unCharacters, false, mmIdle, false, "10.00; 11.00", "5.00; 1.00", ""},
        {unPixels, true, mmMove, false, "96.00; 192.00", "48.00; 19.20", ""},
        {unPixels, true, mmRubberBand, false, "", "", ""},
        // An insertion shows its rectangle before the button goes down.
        {unPixels, false, mmInsertRect, false, "96.00; 192.00", "48.00; 19.20", ""},
        // Scaling a group: the width and height hold factors.
        {unPixels, true, mmScaleGroup, false, "96.00; 192.00", "", "%4800.00; %1920.00"},
    };
    for (const Case& c : cases) {
        const TrptPositionDisplay d = rptPositionDisplay(c.units, r, c.gesture, c.mode, c.page);
        EXPECT_EQ(d.Position, c.position) << int(c.units) << " " << int(c.mode);
        EXPECT_EQ(d.Size, c.size) << int(c.units) << " " << int(c.mode);
        EXPECT_EQ(d.Extra, c.extra) << int(c.units) << " " << int(c.mode);
    }
    const TrptPositionDisplay d = rptPositionDisplay(unInches, r, false, mmIdle, false);
    EXPECT_DOUBLE_EQ(d.RulerLeft, 1);
    EXPECT_DOUBLE_EQ(d.RulerTop, 2);
}

} // namespace

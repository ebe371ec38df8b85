/*
 * Pins the colour table behind the system colours and the text form of colours, in both
 * directions.
 */
#include "platform/gfx/Colors.h"

#include "platform/core/Exceptions.h"

#include <gtest/gtest.h>

namespace {

TEST(GfxColors, SystemColoursResolveThroughTheFixedTable)
{
    EXPECT_EQ(ColorToRGB(clBtnFace), RGB(212, 208, 200));
    EXPECT_EQ(ColorToRGB(clWindow), RGB(255, 255, 255));
    EXPECT_EQ(ColorToRGB(clHighlight), RGB(10, 36, 106));
    EXPECT_EQ(ColorToRGB(clInfoBk), RGB(255, 255, 225));
    // Red sits in the lowest byte, so 0x0000FF is pure red, not blue.
    EXPECT_EQ(ColorToRGB(clRed), COLORREF(0x0000FF));
    EXPECT_EQ(GetSysColor(COLOR_BTNSHADOW), RGB(128, 128, 128));
    // An index outside the table gives 0 instead of failing.
    EXPECT_EQ(GetSysColor(99), 0u);
}

TEST(GfxColors, NamesAndTextRoundTrip)
{
    struct Case { TColor color; const char* text; };
    // Colours without a name are written as $ and eight hex digits, leading zeros included.
    const Case cases[] = {
        {clRed, "clRed"}, {clMoneyGreen, "clMoneyGreen"}, {clBtnFace, "clBtnFace"},
        {clNone, "clNone"}, {clDefault, "clDefault"}, {0x123456, "$00123456"},
        {TColor(0x80000019), "$80000019"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ColorToString(c.color), c.text);
        EXPECT_EQ(StringToColor(c.text), c.color) << c.text;
    }
    EXPECT_EQ(StringToColor("CLBLUE"), clBlue);
    // Decimal text works too: 255 is 0xFF, which is red.
    EXPECT_EQ(StringToColor("255"), clRed);
    Integer v = 0;
    EXPECT_FALSE(IdentToColor("clNoSuchColour", v));
    EXPECT_THROW(StringToColor("red-ish"), EConvertError);
}

} // namespace

/*
 * Checks the colour helpers against tables of literal inputs and expected results: conversion to
 * and from hue, saturation and lightness, lightness shifts, blending and comparison. The later
 * tests take their colours from outside state. RegistryFolder writes the value that
 * ReadXPColorScheme reads back, while ThemeSandbox decides whether the style functions see a
 * classic or a themed desktop. XPColorScheme is a global that the style test sets by hand and must
 * put back.
 */
#include "ControlsTestSupport.h"

#include "platform/core/Registry.h"

#include "platform/testmain/TempRegistry.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

using namespace controls_test;

TEST(ControlsColors, RgbToHslTable)
{
    struct Case {
        TColor color;
        Byte h, s, l;
    };
    // Saturation and lightness reach 240, not 255. Grey 0xC0 is 192, and 192 / 255 * 240 = 180.7
    // gives lightness 181; pure red has channels 255 and 0, whose middle gives 120. A grey has no
    // hue or saturation, and both come out as 0.
    const Case cases[] = {
        {0xC0C0C0, 0, 0, 181}, {clRed, 0, 240, 120}, {clBlue, 160, 240, 120},
        {clLime, 80, 240, 120}, {clBlack, 0, 0, 0}, {clWhite, 0, 0, 240},
        // system colours are resolved first
        {clBtnHighlight, 0, 0, 240},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.color);
        Byte h, s, l;
        RgbToHsl(c.color, h, s, l);
        EXPECT_EQ(h, c.h);
        EXPECT_EQ(s, c.s);
        EXPECT_EQ(l, c.l);
        EXPECT_EQ(HueOfColor(c.color), c.h);
    }
}

TEST(ControlsColors, HslToRgbTable)
{
    // The way back scales by 240 too: 181 / 240 * 255 = 192.3, which is 0xC0 again.
    EXPECT_EQ(HslToRgb(0, 0, 181), 0xC0C0C0);
    EXPECT_EQ(HslToRgb(239, 240, 120), clRed);     // the hue scale ends at 239
    EXPECT_EQ(HslToRgb(0, 240, 120), clRed);
    // TColor holds red in the low byte, so this is full blue with 4 of red. On six sectors 160 /
    // 239 * 6 = 4.017, and the 0.017 left over is about 4 of 255.
    EXPECT_EQ(HslToRgb(160, 240, 120), 0xFF0004);  // 160/239 of the circle: not quite blue
    EXPECT_EQ(HslToRgb(0, 0, 0), clBlack);
    EXPECT_EQ(HslToRgb(80, 240, 255), clWhite);    // lightness beyond 240 saturates
    // A saturation beyond 240 would put a channel below 0: a range error, not a wrapped byte.
    for (const Integer saturation : {241, 255}) {
        SCOPED_TRACE(saturation);
        // By the usual formula the lowest channel is L * (1 - S): 119 / 240 * (1 - 241 / 240) is
        // about -0.002, or -0.5 of 255, so a single step too much already lands below 0.
        EXPECT_THROW(HslToRgb(0, saturation, 119), ERangeError);
    }
}

TEST(ControlsColors, LightnessAdjustmentsStayInRange)
{
    EXPECT_EQ(LighterColor(clWhite, 100), clWhite);
    EXPECT_EQ(DarkerColor(clBlack, 50), clBlack);
    // An amount of 0 hands the colour back unresolved, still tied to the system setting; a nonzero
    // amount works on the RGB value behind it, as the -20 case below shows.
    EXPECT_EQ(AdjustedColor(clBtnFace, 0), TColor(0x8000000F));   // system colour kept
    EXPECT_EQ(AdjustedColor(0xC0C0C0, 20), LighterColor(0xC0C0C0, 20));
    EXPECT_EQ(AdjustedColor(0xC0C0C0, -20), DarkerColor(0xC0C0C0, 20));
    EXPECT_EQ(AdjustedColor(clBtnFace, -20), DarkerColor(TColor(ColorToRGB(clBtnFace)), 20));
    EXPECT_EQ(DarkerColor(0xC0C0C0, 255), clBlack);
    EXPECT_EQ(LighterColor(clRed, 255), clWhite);

    // Direct calls keep their range check.
    EXPECT_THROW(AdjustedColor(clRed, 256), ERangeError);
    EXPECT_THROW(AdjustedColor(clRed, -256), ERangeError);
    EXPECT_THROW(LighterColor(clRed, 256), ERangeError);
    EXPECT_THROW(DarkerColor(clRed, -1), ERangeError);
    EXPECT_THROW(BlendedColor(clRed, clBlue, 300), ERangeError);

    // Published adjustment properties store a clamped amount, so painting never raises.
    EXPECT_EQ(ClampColorAdjustment(300), 255);
    EXPECT_EQ(ClampColorAdjustment(-1000), -255);
    EXPECT_EQ(ClampColorAdjustment(-40), -40);
    // 999 is clamped to 255, and red lightened by the full 255 is white.
    EXPECT_EQ(AdjustedColor(clRed, ClampColorAdjustment(999)), clWhite);
}

TEST(ControlsColors, BlendedColorUsesSinglePrecisionWeight)
{
    struct Case {
        TColor a, b;
        Integer weight;
        TColor expected;
    };
    // The weight is the first colour's share out of 255. Red over blue at 40 leaves 40 (0x28) of
    // red and 255 - 40 = 215 (0xD7) of blue, written 0xD70028 because red is the low byte.
    const Case cases[] = {
        {clWhite, clBlack, 255, clWhite},
        {clWhite, clBlack, 0, clBlack},
        {clWhite, clBlack, 128, 0x808080},   // 128.0000076: the float weight is a hair above
        {clWhite, clBlack, 127, 0x7F7F7F},
        // The closest a channel comes to a half: 128/255 = 0.502 rounds up, 127/255 down.
        {0x000001, clBlack, 128, 0x000001},
        {0x000001, clBlack, 127, clBlack},
        {clRed, clBlue, 40, 0xD70028},
        {clBlack, clBtnHighlight, 40, 0xD7D7D7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.weight);
        EXPECT_EQ(BlendedColor(c.a, c.b, c.weight), c.expected);
    }
}

TEST(ControlsColors, SimilarityLimitsOnHueAndLightness)
{
    // Hue 0 against hue 19 / 20 at equal lightness and saturation.
    EXPECT_TRUE(ColorsAreSimilar(HslToRgb(0, 240, 120), HslToRgb(19, 240, 120)));
    EXPECT_FALSE(ColorsAreSimilar(HslToRgb(0, 240, 120), HslToRgb(21, 240, 120)));
    Byte h, s, l;
    // HslToRgb rounds to whole channels, so hue 20 must be shown to survive the trip; only then
    // does the next check stand exactly on the limit, where a difference of 20 is too much and 19
    // is not.
    RgbToHsl(HslToRgb(20, 240, 120), h, s, l);
    ASSERT_EQ(h, 20);
    EXPECT_FALSE(ColorsAreSimilar(HslToRgb(0, 240, 120), HslToRgb(20, 240, 120)));
    // Greys: lightness 100 against 159 / 160 (saturation plays no part).
    EXPECT_TRUE(ColorsAreSimilar(HslToRgb(0, 0, 100), HslToRgb(0, 0, 159)));
    EXPECT_FALSE(ColorsAreSimilar(HslToRgb(0, 0, 100), HslToRgb(0, 0, 160)));
    EXPECT_TRUE(ColorsAreSimilar(HslToRgb(0, 0, 100), HslToRgb(0, 240, 100)));
}

TEST(ControlsColors, ComplementaryColorTurnsHueByAThird)
{
    // Red has hue 0 and the result has hue 120, on a scale that ends at 239. With 240 as second
    // argument the result is white, just as lightness 240 gives white elsewhere.
    EXPECT_EQ(HueOfColor(ComplementaryColor(clRed, 120)), 120);
    EXPECT_EQ(ComplementaryColor(clRed, 240), clWhite);
}

namespace {

// The registry store in a folder of the test's own.
class RegistryFolder {
public:
    void SetColorName(const char* name)
    {
        // A null name removes the value but leaves the key, which OpenScheme has just opened or
        // created. That differs from the state before the first call, when there is no key.
        TRegistry reg;
        OpenScheme(reg);
        if (name)
            reg.WriteString("ColorName", name);
        else
            reg.DeleteValue("ColorName");
    }
    // A value of another kind under the scheme's name.
    void SetColorNameOfKind(TRegDataType type)
    {
        TRegistry reg;
        OpenScheme(reg);
        if (type == rdInteger) {
            reg.WriteInteger("ColorName", 7);
        } else {
            // The bytes spell a valid scheme name, so a normal scheme in the result proves that
            // the kind of the value decides, not its content.
            const char bytes[] = "METALLIC";
            reg.WriteBinaryData("ColorName", bytes, Integer(sizeof bytes));
        }
    }

private:
    static void OpenScheme(TRegistry& reg)
    {
        reg.SetRootKey(HKEY_CURRENT_USER);
        // ASSERT_TRUE returns from the function it stands in, so this helper has to be void, and a
        // failure here ends the helper but not its caller.
        ASSERT_TRUE(reg.OpenKey("\\Software\\Microsoft\\Windows\\CurrentVersion\\ThemeManager", true));
    }

    plat::test::TempRegistry registry_;
};

} // namespace

TEST(ControlsColors, ColorSchemeFromTheRegistry)
{
    RegistryFolder folder;
    // Has to run before the first SetColorName, which creates the key.
    EXPECT_EQ(ReadXPColorScheme(), xcsNormalColor);   // no key at all
    struct Case {
        const char* value;
        TXPColorScheme scheme;
    };
    // Names match whatever their case, and an unknown name such as "Royale" gives the normal
    // scheme, as does a missing value.
    const Case cases[] = {
        {"metallic", xcsMetallic}, {"HOMESTEAD", xcsHomestead}, {"NormalColor", xcsNormalColor},
        {"Royale", xcsNormalColor}, {nullptr, xcsNormalColor},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "(absent)");
        folder.SetColorName(c.value);
        EXPECT_EQ(ReadXPColorScheme(), c.scheme);
    }
    // A value that is no text names no scheme (and stops nothing: it is read at start-up).
    for (const TRegDataType type : {rdInteger, rdBinary}) {
        SCOPED_TRACE(int(type));
        folder.SetColorNameOfKind(type);
        EXPECT_EQ(ReadXPColorScheme(), xcsNormalColor);
    }
}

TEST(ControlsColors, StyleColoursFollowThemeAndScheme)
{
    const TXPColorScheme saved = XPColorScheme;
    {
        ThemeSandbox classic;
        TColor start, stop, line;
        StyleGradientColors(gcsMSOffice, start, stop);
        EXPECT_EQ(start, clWindow);
        EXPECT_EQ(stop, DarkerColor(clBtnFace, 10));
        EXPECT_EQ(StyleGradientFrameColor(gcsMSOffice), LighterColor(clBtnShadow, 30));
        // The darker colour is the first output here and clWindow the second, the reverse of
        // StyleGradientColors, hence stop before start.
        StyleGroupColors(gcsMSOffice, stop, start, line);
        EXPECT_EQ(stop, DarkerColor(clBtnFace, 20));
        EXPECT_EQ(start, clWindow);
        EXPECT_EQ(line, DarkerColor(clBtnFace, 40));
        StyleBarColors(gcsMSOffice, start, stop);
        EXPECT_EQ(start, BlendedColor(clBlack, clBtnFace, 40));
        EXPECT_EQ(stop, BlendedColor(clBlack, clBtnFace, 80));
    }
    {
        ThemeSandbox themed(true);
        XPColorScheme = xcsMetallic;
        TColor start, stop, line;
        StyleGradientColors(gcsMSOffice, start, stop);
        EXPECT_EQ(start, 0xFFF9F9);
        EXPECT_EQ(stop, 0xD0BCBD);
        EXPECT_EQ(StyleGradientFrameColor(gcsMSOffice), 0xB19F9F);
        StyleGroupColors(gcsMSOffice, stop, start, line);
        EXPECT_EQ(stop, 0xD0BCBD);
        EXPECT_EQ(start, 0xFFF9F9);
        EXPECT_EQ(line, 0xD0BCBD);
        XPColorScheme = xcsHomestead;
        StyleBarColors(gcsMSOffice, start, stop);
        EXPECT_EQ(start, 0xADD9CC);
        EXPECT_EQ(stop, 0x84BDA5);
        // Only the Office style follows the theme.
        StyleGradientColors(gcsSystem, start, stop);
        EXPECT_EQ(start, clWindow);
    }
    // Later tests share this global, so it is put back at the end.
    XPColorScheme = saved;
}

TEST(ControlsColors, ThemedColorAsksTheThemeOrFallsBack)
{
    {
        ThemeSandbox classic;
        EXPECT_EQ(ThemedColor(tckEditBorder), clBtnFace);
    }
    ThemeSandbox themed(true);
    using plat::uxtheme::TestColor;
    using plat::uxtheme::TestThemeColor;
    EXPECT_EQ(ThemedColor(tckEditBorder), TColor(TestThemeColor("edit", 0, 2, TestColor::Border)));
    EXPECT_EQ(ThemedColor(tckGroupText), TColor(TestThemeColor("explorerbar", 5, 1, TestColor::Text)));
    EXPECT_EQ(ThemedColor(tckGroupBackground),
              TColor(TestThemeColor("explorerbar", 5, 1, TestColor::Fill)));
    EXPECT_EQ(ThemedColor(tckGroupBoxText), TColor(TestThemeColor("button", 4, 1, TestColor::Text)));
    // The test theme has no gradient colour property: black.
    EXPECT_EQ(ThemedColor(tckBarGradient), clBlack);
    // A kind made from a bare number gives white, unlike the black of a kind whose property the
    // theme lacks.
    EXPECT_EQ(ThemedColor(TThemedColorKind(7)), clWhite);
}

// Values written into SQL text: quotes doubled, numbers with "." under any locale.
#include "platform/core/Format.h"
#include "platform/core/FormatSettings.h"
#include "platform/core/Variant.h"
#include "platform/data/SqlText.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A locale that writes numbers the other way round: "1.234,5".
class SqlTextUnderCommaLocale : public testing::Test {
protected:
    // Changes a copy, so the global settings stay as they are until the scope below takes it.
    static TFormatSettings Comma()
    {
        TFormatSettings s = FormatSettings;
        s.DecimalSeparator = ',';
        s.ThousandSeparator = '.';
        return s;
    }
    // GoogleTest builds a new fixture object for each test, so the comma locale is in place before
    // the test body starts.
    FormatSettingsScope scope{Comma()};
};

TEST_F(SqlTextUnderCommaLocale, QuotesAreDoubledAndNumbersTakeADecimalPoint)
{
    // Each quote is doubled by itself: the pair before x becomes four, even though it already
    // looks escaped.
    EXPECT_EQ(plat::SqlEscape("O'Brien ''x'"), "O''Brien ''''x''");
    EXPECT_EQ(plat::SqlEscape("李伟"), "李伟");

    const struct {
        Extended value;
        const char* text;
    } floats[] = {
        {2.5, "2.5"}, {-1234.125, "-1234.125"}, {0.1, "0.1"}, {1e20, "1E20"}, {1.5e-10, "1.5E-10"}, {7, "7"},
    };
    for (const auto& c : floats)
        EXPECT_EQ(plat::SqlFloatText(c.value), c.text) << c.text;
    // Four decimals are implied, and trailing zeros are dropped: 25000 is 2.5000 and gives "2.5".
    EXPECT_EQ(plat::SqlCurrencyText(Currency::FromScaled(-12345678)), "-1234.5678");
    EXPECT_EQ(plat::SqlCurrencyText(Currency::FromScaled(25000)), "2.5");

    // In 45292.5 the whole part counts days and the half is noon. The text a'b comes back with its
    // single quote, so SqlValueText does not escape; that is left to SqlEscape.
    const struct {
        Variant value;
        const char* text;
    } values[] = {
        {Variant(2.5), "2.5"}, {Variant(Currency::FromScaled(15)), "0.0015"}, {Variant(12), "12"},
        {VarFromDateTime(45292.5), "2024-01-01 12:00:00"}, {Variant(String("a'b")), "a'b"},
    };
    for (const auto& c : values)
        EXPECT_EQ(plat::SqlValueText(c.value), c.text) << c.text;

    const String text = "a,b";
    const TVarRec args[] = {1234.5, 1234.5, 3, text};
    // Only the numbers are formatted with "." for decimals and "," for thousands; the comma inside
    // the string argument is left alone.
    EXPECT_EQ(plat::SqlFormat("%f|%n|%d|%s", args, 4), "1234.50|1,234.50|3|a,b");
    // The locale is back after the call.
    EXPECT_EQ(FormatSettings.DecimalSeparator, ',');
}

// NaN and both infinities have to raise EConvertError, so no text for them can end up in a
// statement.
TEST_F(SqlTextUnderCommaLocale, ValuesWithoutAnSqlNumberAreRefused)
{
    EXPECT_THROW(plat::SqlFloatText(NAN), EConvertError);
    EXPECT_THROW(plat::SqlFloatText(INFINITY), EConvertError);
    EXPECT_THROW(plat::SqlFloatText(-INFINITY), EConvertError);
}

}  // namespace

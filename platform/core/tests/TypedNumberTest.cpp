// Typed numbers: one reading or none, whichever separator the person is used to.
#include "platform/core/FormatSettings.h"
#include "platform/core/TypedNumber.h"

#include <gtest/gtest.h>

namespace {

using plat::ReadTypedNumber;
using plat::TTypedNumberFault;
using plat::TTypedNumberRules;
using F = TTypedNumberFault;

// Starts from the default settings, so that the results of two calls differ in nothing but the two
// separators.
TFormatSettings WithSeparators(char Decimal, char Thousands)
{
    TFormatSettings s = TFormatSettings::Default();
    s.DecimalSeparator = Decimal;
    s.ThousandSeparator = Thousands;
    return s;
}

TEST(TypedNumbers, OneReadingOrRefused)
{
    // The sets after plain turn on a single rule, so a row shows what that rule alone changes:
    // "1e3" is refused under plain and reads as 1000 under exponent.
    const TTypedNumberRules plain, whole{.Whole = true}, exponent{.Exponent = true},
        parentheses{.Parentheses = true};
    struct Case {
        String text;
        TTypedNumberRules rules;
        // Decides which numbers of the row are checked: value for None and TwoReadings, grouped
        // for TwoReadings. The zeros elsewhere are fillers.
        F fault;
        Extended value;     // the reading; with two readings the decimal one
        Extended grouped;   // with two readings, the grouped one
    };
    // A lone mark is ambiguous when one to three digits without a leading zero stand before it and
    // exactly three after it: "2,500" may be 2.5 or 2500, and both are reported. Whole does not
    // settle that doubt. "2,50" and "1234,500" fit no grouping, so their mark is the decimal one.
    // A repeated mark groups ("1,234,567"), and in "1.234,50" the first mark groups and the last
    // is decimal. Leading zeros, and zeros ending a fraction, do not use up the digit limit: 300
    // zeros read as 0, while 17 significant digits are refused.
    const Case cases[] = {
        {"2,50", plain, F::None, 2.5, 0},
        {"2,500", plain, F::TwoReadings, 2.5, 2500},
        {"2.500", plain, F::TwoReadings, 2.5, 2500},
        {"-2.500", plain, F::TwoReadings, -2.5, -2500},
        {"1.000", plain, F::TwoReadings, 1, 1000},
        {"2,500", whole, F::TwoReadings, 2.5, 2500},
        {"0,500", plain, F::None, 0.5, 0},      // a group never follows a lone 0
        {"00,500", plain, F::None, 0.5, 0},
        {"012,500", plain, F::None, 12.5, 0},
        {"0,001", plain, F::None, 0.001, 0},
        {"1.234,50", plain, F::None, 1234.5, 0},
        {"1,234.50", plain, F::None, 1234.5, 0},
        {"1,234,567", plain, F::None, 1234567, 0},
        {"1.234.567", plain, F::None, 1234567, 0},
        {"12,345,678.9", plain, F::None, 12345678.9, 0},
        {"10,5", plain, F::None, 10.5, 0},
        {"10,5", whole, F::NotWhole, 0, 0},
        {"1234,500", plain, F::None, 1234.5, 0},   // four digits before: no group
        {",5", plain, F::None, 0.5, 0},
        {".5", plain, F::None, 0.5, 0},
        {"5.", plain, F::None, 5, 0},
        {"5.0", whole, F::None, 5, 0},
        {" +7 ", plain, F::None, 7, 0},
        {"-5", plain, F::None, -5, 0},
        {"0", plain, F::None, 0, 0},
        {"007", whole, F::None, 7, 0},
        {"2147483647", whole, F::None, 2147483647.0, 0},
        {"999999999999999", plain, F::None, 999999999999999.0, 0},
        {"0.10000000000000000", plain, F::None, 0.1, 0},
        {"", plain, F::Empty, 0, 0},
        {"   ", plain, F::Empty, 0, 0},
        {"1e3", plain, F::NotANumber, 0, 0},
        {"1e3", exponent, F::None, 1000, 0},
        {"1E-5", exponent, F::None, 0.00001, 0},
        {"1e-5", {.Whole = true, .Exponent = true}, F::NotWhole, 0, 0},
        {"1e308", plain, F::NotANumber, 0, 0},
        {"1e308", exponent, F::None, 1e308, 0},
        {"1e309", exponent, F::NotANumber, 0, 0},
        {"1e", exponent, F::NotANumber, 0, 0},
        {"1,2,3", plain, F::NotANumber, 0, 0},
        {"1.2.3", plain, F::NotANumber, 0, 0},
        {"1,5.3", plain, F::NotANumber, 0, 0},
        {"1.23,4", plain, F::NotANumber, 0, 0},
        {"12 34", plain, F::NotANumber, 0, 0},
        {"--5", plain, F::NotANumber, 0, 0},
        {"abc", plain, F::NotANumber, 0, 0},
        {"\xF0\x9F\x98\x80", plain, F::NotANumber, 0, 0},   // an emoji's bytes
        {"?", plain, F::NotANumber, 0, 0},                   // the emoji after code page 936
        {".", plain, F::NotANumber, 0, 0},
        {"(1,234.50)", parentheses, F::None, -1234.5, 0},
        {"(5)", plain, F::NotANumber, 0, 0},
        {"12345678901234567", plain, F::TooManyDigits, 0, 0},
        {String(300, '7'), plain, F::TooManyDigits, 0, 0},
        {String(300, '0'), whole, F::None, 0, 0},
    };
    // Both locales run the same table, because the reading must not depend on which mark the
    // settings call decimal.
    for (const TFormatSettings& locale : {WithSeparators('.', ','), WithSeparators(',', '.')}) {
        FormatSettingsScope scope(locale);
        for (const Case& c : cases) {
            // Cuts the 300-digit rows to 40 characters and names the separator, which tells the
            // two passes apart in a failure message.
            SCOPED_TRACE("'" + c.text.substr(0, 40) + "' decimal " + String(1, locale.DecimalSeparator));
            const plat::TTypedNumber read = ReadTypedNumber(c.text, c.rules);
            EXPECT_EQ(read.Fault, c.fault);
            // A refused text has no reading to compare, so its Value stays unchecked.
            if (c.fault == F::None || c.fault == F::TwoReadings) {
                EXPECT_DOUBLE_EQ(read.Value, c.value);
            }
            if (c.fault == F::TwoReadings) {
                EXPECT_DOUBLE_EQ(read.Grouped, c.grouped);
            }
        }
    }
}

} // namespace

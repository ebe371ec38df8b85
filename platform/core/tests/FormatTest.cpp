/*
 * Checks the conversions between numbers and text: Format with its argument list, the picture
 * formats of FormatFloat and FormatCurr, FloatToStr and FloatToStrF, and the parsing that goes the
 * other way. The fixture puts fixed settings in force for each test, so the expected texts do not
 * depend on the machine; tests that need other separators or currency layouts lay a second scope
 * over it. Most tests are tables of an input and its exact text. Two kinds of number run through
 * them: floating values, rounded from their 15-digit decimal form, and Currency, a whole count of
 * ten-thousandths that stays exact.
 */
#include "platform/core/Format.h"

#include "platform/core/CodePage.h"
#include "platform/core/Exceptions.h"
#include "platform/core/FormatSettings.h"
#include "platform/core/Variant.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace {

// Dot decimals, comma thousands, "$" before the amount and "$-1" for negatives: the
// settings the expected texts below were measured with.
TFormatSettings MeasuredSettings()
{
    // Fields not set below keep their default values.
    TFormatSettings s = TFormatSettings::Default();
    s.DecimalSeparator = '.';
    s.ThousandSeparator = ',';
    s.CurrencyString.assign(1, '$');
    s.CurrencyFormat = 0;
    s.NegCurrFormat = 2;
    s.CurrencyDecimals = 2;
    return s;
}

class FormatRoutines : public ::testing::Test {
protected:
    // As a member it lives from the fixture's construction to its destruction, so the settings
    // cover the whole test body.
    FormatSettingsScope settings_{MeasuredSettings()};
};

// Runs f and returns the text of the EConvertError it raises. Without an exception the result is
// "(no exception)", which equals none of the expected messages, so a missing error shows up as a
// failed comparison. Exceptions not derived from EConvertError pass through and fail the test.
String Message(const std::function<void()>& f)
{
    try {
        f();
    } catch (const EConvertError& e) {
        return e.Message();
    }
    return "(no exception)";
}

} // namespace

TEST_F(FormatRoutines, FormatIntegersAndTexts)
{
    const String s300(300, 'x');
    // The actual texts are computed while the table is being built, so an exception from any row
    // ends the test before the first comparison.
    struct Case { String expected, actual; };
    // Precision is applied before width: "%3.5d" turns 12 into "00012", already wider than 3. An
    // index also moves the position for what follows: in "%1:s %0:s %s" the last "%s" comes after
    // argument 0 and so takes argument 1, giving "b a b". A '*' uses up an argument of its own
    // ahead of the value. Negative values print in %u and %x at the width of their type, so -1
    // gives 8 hex digits and Int64(-1) gives 16.
    const Case cases[] = {
        {"0005", Format("%.4d", {5})},
        {"-0005", Format("%.4d", {-5})},
        {"123456", Format("%.4d", {123456})},          // precision never cuts digits
        {"00012", Format("%3.5d", {12})},
        {"    42", Format("%6d", {42})},
        {"42    |", Format("%-6d|", {42})},
        {"       5", Format("%08d", {5})},             // a leading 0 is just part of the width
        {"-5000000000", Format("%d", {Int64(-5000000000)})},
        {"4294967295", Format("%u", {-1})},
        {"FF", Format("%x", {255})},
        {"FFFFFFFF", Format("%x", {-1})},
        {"FFFFFFFFFFFFFFFF", Format("%x", {Int64(-1)})},
        {"00FF", Format("%.4x", {255})},
        {"4294967295 FFFFFFFF", Format("%d %x", {Cardinal(0xFFFFFFFF), Cardinal(0xFFFFFFFF)})},
        {"18446744073709551615 FFFFFFFFFFFFFFFF", Format("%u %x", {~UInt64(0), ~UInt64(0)})},
        {"ab    |", Format("%-6s|", {"ab"})},
        {"    ab|", Format("%6s|", {"ab"})},
        {"abc", Format("%.3s", {"abcdef"})},
        {"abc|", Format("%-.3s|", {String("abcdef")})},
        {s300, Format("%s", {s300})},                  // no cut without a precision
        {"c", Format("%s", {'c'})},
        {"b a b", Format("%1:s %0:s %s", {"a", "b"})},
        {"a b c", Format("%s %1:s %s", {"a", "b", "c"})},
        {"x-3", Format("%0:s-%1:d", {"x", 3})},
        {"   42", Format("%*d", {5, 42})},
        {"3.1     |", Format("%-*.*f|", {8, 1, 3.14159})},
        {"100%", Format("100%%", {})},
        {"A7", Format("%S%D", {"A", 7})},              // type letters in either case
        {"0000000000000000", Format("%p", {static_cast<const void*>(nullptr)})},
    };
    for (const Case& c : cases) EXPECT_EQ(c.actual, c.expected);
}

TEST_F(FormatRoutines, FormatFloats)
{
    struct Case { String expected, actual; };
    // 1.005 is stored slightly below that value, but rounding starts from its 15-digit decimal
    // form, so two decimals give 1.01. For %e and %g the precision counts significant digits, not
    // decimals: "%.3e" of 12345.678 is 1.23E+004, and "%.3g" of 1234.5 changes to 1.23E3 because
    // four integer digits do not fit in three. FromScaled(12345000) is 1234.5. The last row uses
    // the largest width accepted, 65535: 65534 blanks and the digit.
    const Case cases[] = {
        {"1.50", Format("%f", {1.5})},                 // two decimals by default
        {"1.500", Format("%.3f", {1.5})},
        {"3", Format("%.0f", {2.5})},                  // half away from zero
        {"2.68", Format("%f", {2.675})},
        {"1.01", Format("%.2f", {1.005})},
        {"0.00", Format("%.2f", {-0.004})},            // no sign on a rounded zero
        {"  -1.500|", Format("%8.3f|", {-1.5})},
        {"  1.3|", Format("%5.1f|", {1.25})},
        {"1.50000000000000E+000", Format("%e", {1.5})},
        {"1.23E+004", Format("%.3e", {12345.678})},
        {"1.5E+000", Format("%-8.2e", {1.5})},
        {"-1.00000000000000E-300", Format("%e", {-1e-300})},
        {"1.5", Format("%g", {1.5})},
        {"1E20", Format("%g", {1e20})},
        {"0.0001", Format("%g", {0.0001})},
        {"1234567", Format("%g", {1234567.0})},
        {"1.23E3", Format("%.3g", {1234.5})},
        {"1,234,567.89", Format("%n", {1234567.891})},
        {"1,234,568", Format("%.0n", {1234567.5})},
        {"1,234.5000", Format("%10.4n", {1234.5})},
        {"0.00", Format("%n", {-0.001})},
        {"$1,234.50", Format("%m", {1234.5})},
        {"$-1,234.50", Format("%m", {-1234.5})},
        {"$2.3", Format("%.1m", {2.25})},
        {"$1,234.50", Format("%m", {Currency::FromScaled(12345000)})},
        {"1234.50", Format("%f", {Currency::FromScaled(12345000)})},
        {"1.500000000000000000", Format("%.20f", {1.5})},   // at most 18 decimals
        {String(65535, ' ').replace(65534, 1, "7"), Format("%65535d", {7})},
    };
    for (const Case& c : cases) EXPECT_EQ(c.actual, c.expected);
}

TEST_F(FormatRoutines, FormatRejectsMismatchedAndMissingArguments)
{
    // The call is kept as a function so that it runs inside Message, which can then catch the
    // error; a plain value would throw while the table is built.
    struct Case { const char* fmt; std::function<String()> call; const char* message; };
    // Plain arguments are not converted between kinds: %d refuses a floating value, a bool and a
    // Currency, and %f refuses an integer. The message quotes the whole format string, not just
    // the part that failed. 65536 is one past the widest value allowed, whether written in the
    // format or passed through '*'. In "%*d" with one argument, the width uses it up and none is
    // left for the value.
    const Case cases[] = {
        {"%d", [] { return Format("%d", {"abc"}); }, "Format '%d' invalid or incompatible with argument"},
        {"%d", [] { return Format("%d", {1.5}); }, "Format '%d' invalid or incompatible with argument"},
        {"%d", [] { return Format("%d", {true}); }, "Format '%d' invalid or incompatible with argument"},
        {"%d", [] { return Format("%d", {Currency(1)}); }, "Format '%d' invalid or incompatible with argument"},
        {"%s", [] { return Format("%s", {5}); }, "Format '%s' invalid or incompatible with argument"},
        {"%s", [] { return Format("%s", {1.5}); }, "Format '%s' invalid or incompatible with argument"},
        {"%f", [] { return Format("%f", {5}); }, "Format '%f' invalid or incompatible with argument"},
        {"%z", [] { return Format("%z", {1}); }, "Format '%z' invalid or incompatible with argument"},
        {"%5", [] { return Format("%5", {1}); }, "Format '%5' invalid or incompatible with argument"},
        {"a%", [] { return Format("a%", {}); }, "Format 'a%' invalid or incompatible with argument"},
        {"%*d", [] { return Format("%*d", {"x", 1}); }, "Format '%*d' invalid or incompatible with argument"},
        // Widths and precisions beyond 65535 characters.
        {"%999999999d", [] { return Format("%999999999d", {1}); }, "Format '%999999999d' invalid or incompatible with argument"},
        {"%.65536d", [] { return Format("%.65536d", {1}); }, "Format '%.65536d' invalid or incompatible with argument"},
        {"%.999999999f", [] { return Format("%.999999999f", {1.0}); }, "Format '%.999999999f' invalid or incompatible with argument"},
        {"%*d", [] { return Format("%*d", {100000, 1}); }, "Format '%*d' invalid or incompatible with argument"},
        {"%s %s", [] { return Format("%s %s", {"a"}); }, "No argument for format '%s %s'"},
        {"%2:s", [] { return Format("%2:s", {"a"}); }, "No argument for format '%2:s'"},
        {"%*d", [] { return Format("%*d", {5}); }, "No argument for format '%*d'"},
    };
    for (const Case& c : cases) EXPECT_EQ(Message([&] { c.call(); }), c.message) << c.fmt;
}

TEST_F(FormatRoutines, FormatCastsVariantArguments)
{
    // Unlike plain arguments, a Variant is cast to the kind the format letter needs, so the text
    // "7" works with %d. True becomes -1, which %u shows as 4294967295. 2.5 becomes 2, although
    // "%.0f" rounds the same number to 3. The scaled 12345 is 1.2345, which %m shortens to two
    // decimals.
    const Variant i(42), big(Int64(5000000000)), d(2.5), text("7"), cur(Currency::FromScaled(12345)),
        flag(true), word("abc"), null = Null();
    struct Case { const char* fmt; const Variant* arg; const char* expected; };
    const Case cases[] = {
        {"%d", &i, "42"}, {"%.4d", &i, "0042"}, {"%x", &i, "2A"}, {"%d", &big, "5000000000"},
        {"%d", &text, "7"}, {"%d", &d, "2"}, {"%d", &flag, "-1"}, {"%u", &flag, "4294967295"},
        {"%f", &d, "2.50"}, {"%g", &i, "42"}, {"%m", &cur, "$1.23"}, {"%.4f", &cur, "1.2345"},
        {"%s", &d, "2.5"}, {"%s", &flag, "True"}, {"%5s", &i, "   42"},
    };
    for (const Case& c : cases) EXPECT_EQ(Format(c.fmt, {*c.arg}), c.expected) << c.fmt;
    // Values the cast cannot convert raise the Variant's own errors; %p takes no Variant.
    EXPECT_THROW(Format("%d", {word}), EVariantTypeCastError);
    // Null has no text form here: %s raises an error and does not give an empty text.
    EXPECT_THROW(Format("%s", {null}), EVariantTypeCastError);
    EXPECT_EQ(Message([&] { Format("%p", {i}); }), "Format '%p' invalid or incompatible with argument");
}

TEST_F(FormatRoutines, FormatCutsTextOnlyAtCharacterBoundaries)
{
    // Precision counts bytes. Three bytes would split the second character, so the cut moves back
    // to two bytes and leaves "收"; four bytes keep both characters.
    const String text = "收银ab";   // four bytes of Chinese, then two ASCII letters
    EXPECT_EQ(Format("%.3s", {text}), "收");
    EXPECT_EQ(Format("%.4s", {text}), "收银");
    // Wide texts and wide characters are converted to the code page on the way in, so the results
    // compare equal to plain CP936 literals.
    EXPECT_EQ(Format("%s", {WideString(u"收银")}), "收银");
    EXPECT_EQ(Format("%s|%s", {u'银', u'x'}), "银|x");
}

TEST_F(FormatRoutines, FormatFloatPictures)
{
    // Sections separated by ';' serve positive, negative and zero values. The choice is made on
    // the value before rounding: -0.004 takes the second section and gives "(0.00)", and 0.001
    // does not reach the zero section. A negative section replaces the automatic minus sign, so it
    // must write its own if one is wanted.
    struct Case { const char* fmt; Extended value; const char* expected; };
    // 2.675 is stored slightly below that value; its 15-digit form is exactly 2.675, and the half
    // rounds away from zero to 2.68. The minus sign survives rounding here, "-0.00" for -0.004,
    // whereas Format("%.2f") gives "0.00".
    const Case cases[] = {
        {"0.00", 1234.567, "1234.57"},
        {"0.00", 0, "0.00"},
        {"0.00", 2.675, "2.68"},           // 15-digit decimal value rounds half away
        {"0.00", 1.15 * 3, "3.45"},
        {"0.00", 0.005, "0.01"},
        {"0.00", -0.004, "-0.00"},         // the sign follows the value, not its rounding
        {"00.00", -0.004, "-00.00"},
        {"0.00;(0.00)", -0.004, "(0.00)"},
        {"0.0;-0.0", -0.04, "-0.0"},
        {"0.00", 1e15, "1000000000000000.00"},
        {"0", 1e15, "1000000000000000"},
        {"#,##0", 1e15, "1,000,000,000,000,000"},
        {"0", 9.9e16, "99000000000000000"},
        {"0", 1e17, "1E17"},               // 18 integer digits: general form
        {"0.00", 1e20, "1E20"},
        {"0.00", 1e-20, "0.00"},
        {"0.0", 0.05, "0.1"},
        {"0.0", -0.05, "-0.1"},
        {"0", 0.5, "1"},
        {"0", 2.5, "3"},
        {"0", -0.5, "-1"},
        {"0", -0.4, "-0"},
        {"00000", 123.5, "00124"},
        {"0000.00", 1.5, "0001.50"},
        {"000.000", -1.5, "-001.500"},
        {"0#", 5, "05"},
        {"#", 0, ""},
        {"#", 0.4, ""},
        {"#.##", 0, ""},
        {"#.##", 1.234, "1.23"},
        {"#,###", 0.5, "1"},
        {".00", 0.5, ".50"},
        {"#.00", 0.5, ".50"},
        {"0.", 1.5, "2"},                  // no decimals: no decimal point
        {"##0.", 1234.5, "1235"},
        {"0.########", 1.5, "1.5"},
        {"0.########", 0, "0"},
        {"0.########", 1.0 / 3, "0.33333333"},
        {"0.###", 1.2, "1.2"},
        {"#0.0#", 1.5, "1.5"},
        {"#0.0#", 1.567, "1.57"},
        {"#,##0.00", 1234567.891, "1,234,567.89"},
        {"#,##0.00", -1234.5, "-1,234.50"},
        {"#,##0.00", 123, "123.00"},
        {"#,##0.00", 0.5, "0.50"},
        {"#,##0.##", 1000, "1,000"},
        {",0.00", 1234, "1,234.00"},
        {"0,000", 1234567, "1,234,567"},
        {",0.00;(,0.00)", -1234.567, "(1,234.57)"},
        {",0.00;(,0.00)", 1234.567, "1,234.57"},
        {",0.00;-,0.00", -0.001, "-0.00"},
        {",0.00;-,0.00", -1234.5, "-1,234.50"},
        {",0;-,0", -1234, "-1,234"},
        {",0;-,0", 1234.5, "1,235"},
        {"0.00;-0.00;\"zero\"", 0, "zero"},
        {"0.00;-0.00;zero", 0.001, "0.00"},     // the zero section is for an exact zero
        {"#,##0.00;;'-'", 0, "-"},
        {"0.00;;zero", -1, "-1.00"},            // an empty section falls back to the first
        {"0.00E+00", 12345, "1.23E+04"},
        {"0.00E+00", -12345, "-1.23E+04"},
        {"0.00e-00", 12345, "1.23e04"},
        {"0.00E-00", 0.00012345, "1.23E-04"},
        {"0.00E+00", 0.5, "5.00E-01"},
        {"0.0E+0", 9.96, "1.0E+1"},
        {"0.000E+0", 1.2345, "1.235E+0"},
        {"##0.0E+0", 12345, "123.5E+2"},
        {"#0.00E+00", 12345, "12.35E+03"},
        {"0E+0", 0, "0E+0"},
        {"0.0E+00", 0, "0.0E+00"},
        {"'abc'0.00", 1.5, "abc1.50"},
        {"\"x\"#,##0.00\"y\"", -1234.5, "-x1,234.50y"},
        {"0.00 \"abc;def\"", 1, "1.00 abc;def"},
        {"0%", 0.5, "1%"},
        {"", 1.5, "1.5"},
        {"0.00元", 12.5, "12.50元"},
    };
    // With an exponent, the places before the point set how many integer digits appear: "##0.0E+0"
    // shows 12345 as 123.45 times 10^2, rounded to "123.5E+2". Rounding can raise the exponent:
    // 9.96 becomes 10.0 and so "1.0E+1". "E+" writes the sign of a positive exponent and "E-"
    // leaves it out. Quoted text is copied, with any ';' inside it, and the automatic minus goes
    // in front of it. '%' is plain text and does not multiply by 100, so 0.5 simply rounds to
    // "1%".
    for (const Case& c : cases) EXPECT_EQ(FormatFloat(c.fmt, c.value), c.expected) << c.fmt << " " << c.value;
}

TEST_F(FormatRoutines, FormatFloatUsesTheSettingsSeparators)
{
    TFormatSettings s = MeasuredSettings();
    s.DecimalSeparator = ',';
    s.ThousandSeparator = '.';
    // Covers the fixture's settings until the end of the test.
    FormatSettingsScope scope(s);
    // The picture still writes ',' for grouping and '.' for the decimal point; the settings only
    // decide which characters appear in the result.
    EXPECT_EQ(FormatFloat("#,##0.00", 1234567.891), "1.234.567,89");
    EXPECT_EQ(FloatToStr(1.5), "1,5");
    EXPECT_DOUBLE_EQ(StrToFloat("1,5"), 1.5);
    // Parsing follows the same settings, so the dot is now the thousand separator, which
    // StrToFloat does not accept.
    EXPECT_THROW(StrToFloat("1.5"), EConvertError);
}

TEST_F(FormatRoutines, FormatCurrIsExact)
{
    // scaled counts ten-thousandths: 12345650 is 1234.565, and -50 is -0.005. Both are exact
    // halves at two decimals and round away from zero.
    struct Case { const char* fmt; Int64 scaled; const char* expected; };
    // The INT64_MAX row needs 19 correct digits, more than a double can carry, so the value must
    // not pass through floating point.
    const Case cases[] = {
        {"#,##0.00", 12345650, "1,234.57"},
        {"0.00", -50, "-0.01"},
        {"0", 25000, "3"},
        {"0.0000", INT64_MAX, "922337203685477.5807"},
        {"#,##0.00", INT64_MIN, "-922,337,203,685,477.58"},
        {"0.00;(0.00);-", 0, "-"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatCurr(c.fmt, Currency::FromScaled(c.scaled)), c.expected) << c.fmt;
}

TEST_F(FormatRoutines, FloatToStrShowsFifteenSignificantDigits)
{
    struct Case { Extended value; const char* expected; };
    // Plain notation holds up to 15 integer digits: 1e14 is written out, while 1e15 needs 16 and
    // changes to "1E15". On the small side 0.00001 stays plain and 0.000001 becomes "1E-6". Digits
    // past the fifteenth are rounded off, so 0.1 + 0.2, stored slightly above 0.3, shows as "0.3".
    // Negative zero loses its sign.
    const Case cases[] = {
        {1e15, "1E15"},
        {1e14, "100000000000000"},
        {123456789012345, "123456789012345"},
        {1234567890123456, "1.23456789012346E15"},
        {1e16, "1E16"},
        {0.0001, "0.0001"},
        {0.00001, "0.00001"},
        {0.000001, "1E-6"},
        {1.5e-10, "1.5E-10"},
        {1.0 / 3, "0.333333333333333"},
        {0.1 + 0.2, "0.3"},
        {2.675, "2.675"},
        {-1.5, "-1.5"},
        {0, "0"},
        {-0.0, "0"},
        {100, "100"},
        {1e100, "1E100"},
        {std::numeric_limits<double>::max(), "1.79769313486232E308"},
        {std::numeric_limits<double>::denorm_min(), "4.94065645841247E-324"},
        {12345678.9, "12345678.9"},
        {std::numeric_limits<double>::infinity(), "INF"},
        {-std::numeric_limits<double>::infinity(), "-INF"},
        {std::nan(""), "NAN"},
    };
    for (const Case& c : cases) EXPECT_EQ(FloatToStr(c.value), c.expected) << c.expected;
}

TEST_F(FormatRoutines, FloatToStrFInEveryFormat)
{
    // The last two numbers of FloatToStrF are the precision in significant digits and a digit
    // count whose meaning depends on the format.
    struct Case { String actual, expected; };
    // For ffExponent the digit count is the least number of exponent digits: 2 gives "E+03" and 0
    // gives "E+3". For ffFixed, ffNumber and ffCurrency it is the number of decimals, and a small
    // precision does not cut the number: 123.456 with precision 2 and one decimal is "123.5".
    // ffFixed writes 1e20 in full, where the picture "0.00" falls back to "1E20".
    const Case cases[] = {
        {FloatToStrF(1234.5678, ffGeneral, 15, 0), "1234.5678"},
        {FloatToStrF(1234.5678, ffGeneral, 3, 0), "1.23E3"},
        {FloatToStrF(1234.5678, ffGeneral, 2, 0), "1.2E3"},
        {FloatToStrF(0.000012345, ffGeneral, 15, 0), "0.000012345"},
        {FloatToStrF(1.5, ffGeneral, 0, 0), "1.5"},
        {FloatToStrF(1234.5678, ffExponent, 4, 2), "1.235E+03"},
        {FloatToStrF(1234.5678, ffExponent, 15, 0), "1.23456780000000E+3"},
        {FloatToStrF(1234.5678, ffFixed, 15, 2), "1234.57"},
        {FloatToStrF(1e20, ffFixed, 15, 2), "100000000000000000000.00"},
        {FloatToStrF(0.5, ffFixed, 0, 0), "1"},
        {FloatToStrF(1234.5678, ffNumber, 15, 2), "1,234.57"},
        {FloatToStrF(123.456, ffNumber, 2, 1), "123.5"},
        {FloatToStrF(1234.5678, ffCurrency, 15, 2), "$1,234.57"},
        {FloatToStrF(-1234.5678, ffCurrency, 15, 2), "$-1,234.57"},
        {CurrToStrF(Currency::FromScaled(-12345678), ffCurrency, 2), "$-1,234.57"},
        {CurrToStrF(Currency::FromScaled(12345678), ffFixed, 4), "1234.5678"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.actual, c.expected);
}

TEST_F(FormatRoutines, CurrencyFormatsFollowTheSettings)
{
    // The two codes work independently: currencyFormat lays out positive amounts and negCurrFormat
    // negative ones. They decide the side of the symbol, the blank beside it, and a minus sign or
    // parentheses.
    struct Case { Byte currencyFormat, negCurrFormat; const char* positive; const char* negative; };
    const Case cases[] = {
        {0, 0, "$1.50", "($1.50)"},
        {1, 1, "1.50$", "-$1.50"},
        {2, 8, "$ 1.50", "-1.50 $"},
        {3, 15, "1.50 $", "(1.50 $)"},
        {0, 5, "$1.50", "-1.50$"},
    };
    for (const Case& c : cases) {
        TFormatSettings s = MeasuredSettings();
        s.CurrencyFormat = c.currencyFormat;
        s.NegCurrFormat = c.negCurrFormat;
        // Ends with each turn of the loop, so the rows do not affect each other.
        FormatSettingsScope scope(s);
        EXPECT_EQ(Format("%m", {1.5}), c.positive);
        EXPECT_EQ(Format("%m", {-1.5}), c.negative);
    }
}

TEST_F(FormatRoutines, StrToFloatAcceptsTheFrameworkSyntaxOnly)
{
    struct Good { const char* text; Extended value; };
    // Blanks, tabs and line ends around the number are skipped, and digits may be missing on one
    // side of the point: ".5" and "5." both parse.
    const Good good[] = {
        {"1.5", 1.5}, {" 1.5 ", 1.5}, {"1e3", 1000}, {"-1.5E-3", -0.0015}, {".5", 0.5},
        {"5.", 5}, {"+2", 2}, {"\t-0\r\n", 0}, {"1.7976931348623157e308", 1.7976931348623157e308},
    };
    for (const Good& g : good) EXPECT_DOUBLE_EQ(StrToFloat(g.text), g.value) << g.text;

    // A lone "." or "-" has no digits, and "1e" has no exponent. Thousand separators are refused
    // although Format writes them, and so are "INF" and "NAN", which FloatToStr produces. "1e999"
    // is too large for the type and counts as a failure, not as infinity.
    const char* bad[] = {"", " ", "abc", "1,5", "1.5x", "1,000.5", "1e", "$10", "1 000", ".", "-", "1e999", "NAN", "INF"};
    for (const char* b : bad) {
        // A marker value: a failed TryStrToFloat must leave it untouched.
        Extended v = 7;
        EXPECT_FALSE(TryStrToFloat(b, v)) << b;
        EXPECT_EQ(v, 7) << b;
        EXPECT_EQ(StrToFloatDef(b, 9), 9) << b;
    }
    EXPECT_EQ(Message([] { StrToFloat("abc"); }), "'abc' is not a valid floating point value");
}

TEST_F(FormatRoutines, FloatTextRoundTrips)
{
    const Extended values[] = {0, 1.5, -2.675, 1.0 / 3, 1e15, 1234567.891, 1.5e-10, -1e100, 0.1 + 0.2, 123456789012345};
    for (Extended v : values) {
        const String text = FloatToStr(v);
        const Extended back = StrToFloat(text);
        // Fifteen digits do not always give back the same double, so the exact comparison is made
        // between texts.
        EXPECT_EQ(FloatToStr(back), text);
        // The allowed error grows with the value: 1/3 comes back as 0.333333333333333, off by
        // about 3.3e-16 where 3.3e-15 is allowed. For 0 the tolerance is 0, so that value must
        // return exactly.
        EXPECT_NEAR(back, v, std::fabs(v) * 1e-14) << text;
    }
}

TEST_F(FormatRoutines, CurrencyTextIsExact)
{
    // One unit is 0.0001, so -1 is "-0.0001" and 12345000 is "1234.5". Closing zeros are not
    // written.
    struct Case { Int64 scaled; const char* text; };
    const Case cases[] = {
        {12345000, "1234.5"}, {-1, "-0.0001"}, {1000000, "100"}, {0, "0"},
        {INT64_MAX, "922337203685477.5807"}, {INT64_MIN, "-922337203685477.5808"},
    };
    // Checked in both directions up to the limits of Int64; their 19 digits would not survive a
    // step through a double.
    for (const Case& c : cases) {
        EXPECT_EQ(CurrToStr(Currency::FromScaled(c.scaled)), c.text);
        EXPECT_EQ(StrToCurr(c.text).Scaled(), c.scaled) << c.text;
    }
    struct Parse { const char* text; Int64 scaled; };
    // In units of 0.0001, 0.00005 is 0.5 and goes to 0, while 0.00015 is 1.5 and goes to 2.
    // 0.000051 is 0.51, no longer a tie, so it goes up to 1. FormatCurr differs: it rounds halves
    // away from zero.
    const Parse parses[] = {
        {"0.00005", 0},        // a tie rounds to even
        {"0.00015", 2},
        {"0.000051", 1},
        {"-1.23456", -12346},
        {"1.5e2", 1500000},
        {" 12.5 ", 125000},
    };
    for (const Parse& p : parses) EXPECT_EQ(StrToCurr(p.text).Scaled(), p.scaled) << p.text;
    Currency c;
    // One unit above the largest Currency: the parse fails and does not wrap round to a negative
    // amount.
    EXPECT_FALSE(TryStrToCurr("922337203685477.5808", c));
    EXPECT_FALSE(TryStrToCurr("1e20", c));
    EXPECT_FALSE(TryStrToCurr("x", c));
    // StrToCurr raises the same message as StrToFloat, with no wording of its own for currency.
    EXPECT_EQ(Message([] { StrToCurr("1..2"); }), "'1..2' is not a valid floating point value");
}

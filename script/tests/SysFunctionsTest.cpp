/*
 * Runs the script language's built-in functions through small scripts and compares what comes
 * back. Pure functions are listed in tables that go through two helpers, one comparing text and
 * variant type, the other the class of the exception raised. Procedures that change their
 * arguments or need statements run as whole programs, whose Print calls come back as one text
 * joined by '|'. Table rows get a harness of their own, so no script variable passes from one row
 * to the next. Format settings, clock and random seed live outside the harness, so tests whose
 * results depend on them fix them first.
 */
#include "script/SysFunctions.h"

#include "platform/core/Clock.h"
#include "platform/core/Exceptions.h"
#include "platform/core/FormatSettings.h"
#include "platform/core/Random.h"
#include "platform/testmain/HostileValues.h"
#include "platform/ui/testing/TestRobot.h"
#include "script/tests/ScriptHarness.h"

#include <gtest/gtest.h>

namespace {

using scripttest::Harness;

// Text alone can't tell variant types apart: Abs(-3) must give a Double, yet its text "3" is also
// that of an Integer. Hence the separate type field.
struct Case {
    const char* expression;
    const char* text;   // VarToStr of the value
    TVarType type;      // varEmpty: not checked
};

// Evaluates each expression in a PascalScript script with the built-in functions.
void ExpectValues(std::initializer_list<Case> cases)
{
    // Dates and decimals turn into text by the current settings, so the scope must cover both the
    // evaluation and the VarToStr in the comparison.
    const FormatSettingsScope settings(TFormatSettings::Default());
    for (const Case& c : cases) {
        Harness h;
        const Variant v = h.Script.Evaluate(c.expression);
        // A failed evaluation is reported by this flag, and the value then serves as the message.
        // ASSERT leaves only this helper: the remaining rows are skipped, but the calling test
        // goes on with its next statement.
        ASSERT_FALSE(h.Script.EvaluateFailed) << c.expression << ": " << VarToStr(v);
        EXPECT_EQ(VarToStr(v), c.text) << c.expression;
        if (c.type != varEmpty) {
            EXPECT_EQ(VarType(v), c.type) << c.expression;
        }
    }
}

// Evaluating each expression raises the exception class named.
void ExpectErrors(std::initializer_list<std::pair<const char*, const char*>> cases)
{
    for (const auto& [expression, className] : cases) {
        Harness h;
        try {
            // The value is dropped, as only the raise counts. Reaching the next line records a
            // failure without ending the loop, so later rows still run.
            h.Script.Evaluate(expression);
            ADD_FAILURE() << expression << " did not raise";
        } catch (const Exception& e) {
            // The class name is compared as text, so a row must give the exact class; naming an
            // ancestor fails.
            EXPECT_STREQ(e.ClassName(), className) << expression << ": " << e.Message();
        }
    }
}

TEST(ScriptSysFunctions, Strings)
{
    // Lengths count bytes: the two Chinese characters give 4. A number is measured by its text, so
    // 123 gives 3, and an array by its element count, so bounds 1 to 5 give 5. Chr keeps the low
    // byte: 321 - 256 = 65, again 'A'. Case conversion must leave the bytes of double-byte
    // characters alone.
    ExpectValues({
        {"Length(VarArrayCreate([1, 5], varVariant))", "5", varInteger},
        {"Length(123)", "3", varInteger},
        {"Length('中文')", "4", varInteger},
        {"Copy('abc', 5, 2)", "", varString},
        {"Copy('abcdef', 2, 3)", "bcd", varString},
        {"Pos('z', 'abc')", "0", varInteger},
        {"Pos('c', 'abc')", "3", varInteger},
        {"Uppercase('abc中x')", "ABC中X", varString},
        {"Lowercase('ABC')", "abc", varString},
        {"Trim('  a b '#9)", "a b", varString},
        {"NameCase('hELLO wORLD')", "Hello World", varString},
        {"NameCase('ab'#9'cd ef')", "Ab\tcd Ef", varString},
        {"NameCase('中a b')", "中a B", varString},
        {"CompareText('abc', 'ABD') < 0", "True", varBoolean},
        {"CompareText('abc', 'ABC')", "0", varInteger},
        {"Chr(65) + Chr(321)", "AA", varString},
        {"Ord('A')", "65", varByte},
        {"Ord('')", "0", varByte},
    });
}

TEST(ScriptSysFunctions, Conversions)
{
    // 12345678901 doesn't fit in 32 bits, so those rows fail if a conversion narrows to Integer.
    // Adding 0.5 to a date means noon, which DateToStr leaves out. The 7 expected from VarType is
    // varDate: parsed dates stay dates and don't decay to plain doubles.
    ExpectValues({
        {"IntToStr(-42)", "-42", varString},
        {"IntToStr(StrToInt64('12345678901'))", "12345678901", varString},
        {"StrToInt('$1F')", "31", varInteger},
        {"StrToInt64('12345678901')", "12345678901", varInt64},
        {"StrToFloat('2.5')", "2.5", varDouble},
        {"FloatToStr(0.1 + 0.2)", "0.3", varString},
        {"VarToStr(Null)", "", varString},
        {"DateToStr(EncodeDate(2024, 2, 29) + 0.5)", "2024-02-29", varString},
        {"TimeToStr(EncodeTime(13, 5, 9, 0))", "13:05:09", varString},
        {"DateTimeToStr(EncodeDate(2024, 3, 1) + EncodeTime(8, 0, 0, 0))", "2024-03-01 08:00:00", varString},
        {"StrToDate('2024-02-29') = EncodeDate(2024, 2, 29)", "True", varBoolean},
        {"VarType(StrToDate('2024-02-29'))", "7", varInteger},
        {"VarType(StrToDateTime('2024-02-29 10:00:00'))", "7", varInteger},
    });
    // 65537 cut to 16 bits would be 1, a valid year, so that row catches a year narrowed before it
    // is checked. The two February dates are well formed but don't exist: 2024 ends the month at
    // 29, 2023 at 28.
    ExpectErrors({{"StrToInt('12a')", "EConvertError"},
                  {"StrToFloat('x')", "EConvertError"},
                  {"StrToDate('2024-02-30')", "EConvertError"},
                  {"EncodeDate(2023, 2, 29)", "EConvertError"},
                  {"EncodeDate(65537, 1, 1)", "EConvertError"},
                  {"EncodeTime(25, 0, 0, 0)", "EConvertError"}});
}

TEST(ScriptSysFunctions, Formats)
{
    // 300 characters exceed the 255 a Pascal short string can hold, so a cut anywhere on the way
    // to Format would show.
    const String longText(300, 'x');
    // The double nearest to 2.675 lies slightly below it, so 2.68 requires rounding by the decimal
    // digits and not by the exact binary value.
    ExpectValues({
        {"Format('%d-%s-%.2f', [7, 'ab', 2.5])", "7-ab-2.50", varString},
        {"FormatFloat('#,##0.00', 1234.5)", "1,234.50", varString},
        {"FormatFloat('0.00', 2.675)", "2.68", varString},
        // '/' is the date separator of the settings.
        {"FormatDateTime('yyyy/mm/dd hh:nn', EncodeDate(2024, 1, 2) + EncodeTime(3, 4, 0, 0))", "2024-01-02 03:04",
         varString},
        {"FormatMaskText('000-000;0;_', '123456')", "123-456", varString},
    });
    // Texts reach Format whole, never cut to a short string.
    Harness h;
    // The text enters as a host variable and not as a literal, so the script reads it by name.
    h.Script.AddVariable("Long", "String", Variant(longText));
    EXPECT_EQ(VarToStr(h.Script.Evaluate("Format('<%s>', [Long])")), "<" + longText + ">");
    // Malformed format strings raise instead of reading where they point.
    ExpectErrors({{"Format('%d', ['text'])", "EConvertError"},
                  {"Format('%d %d', [1])", "EConvertError"},
                  {"Format('%s', [Null])", "EConvertError"}});
}

TEST(ScriptSysFunctions, Dates)
{
    // The fraction 0.375 is 9 / 24 and is exact in binary, which lets the row for Time compare
    // with '='. The scope must stay alive while the rows run, or Now and Date would follow the
    // real clock.
    plat::VirtualClockScope clock(45292.375);   // 2024-01-01 09:00
    // DayOfWeek counts from Sunday as 1, so a Monday gives 2. 1900 is divisible by 100 but not by
    // 400 and is no leap year, while 2000 is. ValidDate accepts a date value as well as a text.
    ExpectValues({
        {"Now", "2024-01-01 09:00:00", varDate},
        {"Date", "2024-01-01", varDate},
        {"Time = EncodeTime(9, 0, 0, 0)", "True", varBoolean},
        {"DayOfWeek(EncodeDate(2024, 1, 1))", "2", varWord},
        {"IsLeapYear(2000)", "True", varBoolean},
        {"IsLeapYear(1900)", "False", varBoolean},
        {"DaysInMonth(2000, 2)", "29", varInteger},
        {"DaysInMonth(2001, 2)", "28", varInteger},
        {"DaysInMonth(2001, 12)", "31", varInteger},
        {"ValidDate(Date)", "True", varBoolean},
        {"ValidDate('2024-02-29')", "True", varBoolean},
    });
    // 0 and 13 are the nearest values outside the months 1 to 12.
    ExpectErrors({{"DaysInMonth(2001, 13)", "EConvertError"}, {"DaysInMonth(2001, 0)", "EConvertError"}});
}

TEST(ScriptSysFunctions, Math)
{
    // Round takes ties to the even neighbour, so 2.5 gives 2 and 3.5 gives 4, while Trunc cuts
    // toward zero. Both return an Integer when the result fits in 32 bits and an Int64 otherwise,
    // as for 3e9. Trigonometric results are multiplied by 1000 and rounded, so errors in the last
    // digits don't matter. 1e19 is above 2^63, where Sin must still give a repeatable value other
    // than zero.
    ExpectValues({
        {"Round(2.5)", "2", varInteger},
        {"Round(3.5)", "4", varInteger},
        {"Round(-2.5)", "-2", varInteger},
        {"Round(-2.6)", "-3", varInteger},
        {"Round(3e9)", "3000000000", varInt64},
        {"Trunc(-1.7)", "-1", varInteger},
        {"Trunc(-5e9 - 0.5)", "-5000000000", varInt64},
        {"Int(2.7)", "2", varDouble},
        {"Frac(2.75)", "0.75", varDouble},
        {"Sqrt(16)", "4", varDouble},
        {"Abs(-3)", "3", varDouble},
        {"Sin(0)", "0", varDouble},
        {"Round(Cos(Pi) * 1000)", "-1000", varInteger},
        {"Sin(1e19) = Sin(1e19)", "True", varBoolean},
        {"Sin(1e19) <> 0", "True", varBoolean},
        {"Round(ArcTan(1) * 4 * 1000)", "3142", varInteger},
        {"Round(Tan(Pi / 4) * 1000)", "1000", varInteger},
        {"Exp(0)", "1", varDouble},
        {"Ln(1)", "0", varDouble},
        {"Pi", "3.14159265358979", varDouble},
    });
    // Ln separates its pole at 0 from the negative arguments, each with its own class. 1e30 is
    // beyond Int64, and e^1000, about 1e434, is beyond a double's limit near 1.8e308.
    ExpectErrors({{"Round(1e30)", "EInvalidOp"},
                  {"Sqrt(-1)", "EInvalidOp"},
                  {"Ln(0)", "EZeroDivide"},
                  {"Ln(-1)", "EInvalidOp"},
                  {"Exp(1000)", "EOverflow"}});
}

TEST(ScriptSysFunctions, Other)
{
    // The Valid functions answer False for bad text and for Null where a conversion would raise.
    // The constants add up as $4000 + $0FFF = 16384 + 4095 = 20479.
    ExpectValues({
        {"ValidInt('12')", "True", varBoolean},
        {"ValidInt('12.5')", "False", varBoolean},
        {"ValidInt(Null)", "False", varBoolean},
        {"ValidFloat('1e3')", "True", varBoolean},
        {"ValidFloat('x')", "False", varBoolean},
        {"ValidDate('2024-13-01')", "False", varBoolean},
        {"ValidDate(Null)", "False", varBoolean},
        {"VarType(1)", "3", varInteger},
        {"VarType('a') = varString", "True", varBoolean},
        {"VarType(VarArrayCreate([0, 1], varInteger)) = varArray + varInteger", "True", varBoolean},
        {"varByRef + varTypeMask", "20479", varInteger},
        {"nil", "0", varInteger},
    });
    // Bounds come in pairs of low and high, so a single number is refused.
    ExpectErrors({{"VarArrayCreate([0], varVariant)", "EVariantArrayCreateError"}});
}

TEST(ScriptSysFunctions, VarParametersAreWrittenBack)
{
    Harness h;
    // Delete(s, 2, 3) takes 'bcd' out of 'abcdef' and leaves 'aef'; DeleteStr from 5 with count 9
    // stops at the end of the text and leaves 'abcd'. The counter goes 5, 6, 16, 15, 10, covering
    // Inc and Dec with and without a step. The brackets around the padded text make its trailing
    // blanks visible.
    EXPECT_EQ(h.Run("var s, t: String; i: Integer; y, m, d, hh, nn, ss, ms: Word; v: Variant;\n"
                    "begin\n"
                    "  s := 'abcdef'; Delete(s, 2, 3); Print(s);\n"
                    "  s := 'abcdef'; DeleteStr(s, 5, 9); Print(s);\n"
                    "  t := 'ad'; Insert('bc', t, 2); Print(t);\n"
                    "  DecodeDate(EncodeDate(2024, 3, 15), y, m, d); Print(y); Print(m); Print(d);\n"
                    "  DecodeTime(EncodeTime(13, 14, 15, 16), hh, nn, ss, ms); Print(hh); Print(nn); Print(ss); Print(ms);\n"
                    "  i := 5; Inc(i); Print(i); Inc(i, 10); Print(i); Dec(i); Print(i); Dec(i, 5); Print(i);\n"
                    "  v := 'abc'; SetLength(v, 2); Print(v); SetLength(v, 4); Print('[' + v + ']');\n"
                    "  v := VarArrayCreate([0, 1], varVariant); SetLength(v, 5); Print(Length(v));\n"
                    "end."),
              "aef|abcd|abcd|2024|3|15|13|14|15|16|6|16|15|10|ab|[ab  ]|5");
}

// Every argument of the built-in functions that sizes a text or an array, given each
// hostile value (the host function V answers it): a result within what a text may hold,
// or a clean error; never a text of gigabytes.
TEST(ScriptSysFunctions, ArgumentsThatSizeATextAreBounded)
{
    // Negative numbers are handled by each function's own rule. Copy holds a start below 1 to 1,
    // so Copy('abc', -1, 2) gives "ab"; SetLength makes a text empty but raises for an array; Chr
    // takes the low byte, so -1 gives 255. An array from 0 to -1 is allowed and has length 0.
    // Values too large for an Integer parameter raise EVariantOverflowError, while Round takes a
    // floating-point number and raises EInvalidOp itself.
    const struct {
        const char* statements;   // print what the value made
        // An entry starting with '!' names the expected exception class; the others are printed
        // output. The FormatFloat row shows the order: the smallest and largest 32-bit integers,
        // -1, 0, 1E308, -1E308, NaN, infinity, then two values that don't convert to a number.
        std::array<const char*, plat::test::HostileValueCount> outcomes;   // in the order of HostileValues
    } cases[] = {
        {"v := 'abc'; SetLength(v, Arg); Print(Length(v));", {"0", "!ERangeError", "0", "0", "!EVariantOverflowError", "!EVariantOverflowError", "!EVariantOverflowError", "!EVariantOverflowError", "!EVariantTypeCastError", "!EVariantTypeCastError"}},
        {"v := VarArrayCreate([0, 1], varVariant); SetLength(v, Arg); Print(Length(v));", {"!EVariantArrayCreateError", "!EVariantArrayCreateError", "!EVariantArrayCreateError", "0", "!EVariantOverflowError", "!EVariantOverflowError", "!EVariantOverflowError", "!EVariantOverflowError", "!EVariantTypeCastError", "!EVariantTypeCastError"}},
        {"Print(Length(VarArrayCreate([0, Arg], varVariant)));", {"!EVariantArrayCreateError", "!EVariantArrayCreateError", "0", "1", "!EVariantOverflowError", "!EVariantOverflowError", "!EVariantOverflowError", "!EVariantOverflowError", "!EVariantTypeCastError", "!EVariantTypeCastError"}},
        {"Print(Copy('abc', Arg, 2));", {"ab", "", "ab", "ab", "!EVariantOverflowError", "!EVariantOverflowError", "!EVariantOverflowError", "!EVariantOverflowError", "!EVariantTypeCastError", "!EVariantTypeCastError"}},
        {"Print(Copy('abc', 2, Arg));", {"", "bc", "", "", "!EVariantOverflowError", "!EVariantOverflowError", "!EVariantOverflowError", "!EVariantOverflowError", "!EVariantTypeCastError", "!EVariantTypeCastError"}},
        {"v := 'abc'; Delete(v, 1, Arg); Print(v);", {"abc", "", "abc", "abc", "!EVariantOverflowError", "!EVariantOverflowError", "!EVariantOverflowError", "!EVariantOverflowError", "!EVariantTypeCastError", "!EVariantTypeCastError"}},
        {"v := 'abc'; Insert('x', v, Arg); Print(v);", {"xabc", "abcx", "xabc", "xabc", "!EVariantOverflowError", "!EVariantOverflowError", "!EVariantOverflowError", "!EVariantOverflowError", "!EVariantTypeCastError", "!EVariantTypeCastError"}},
        {"Print(Format('%*d', [Arg, 1]));", {"1", "!EConvertError", "1", "1", "!EConvertError", "!EConvertError", "!EConvertError", "!EConvertError", "!EConvertError", "!EConvertError"}},
        {"Print(Format('%.*f', [Arg, 1.5]));", {"2", "!EConvertError", "2", "2", "!EConvertError", "!EConvertError", "!EConvertError", "!EConvertError", "!EConvertError", "!EConvertError"}},
        {"Print(FormatFloat('0.00', Arg));", {"-2147483648.00", "2147483647.00", "-1.00", "0.00", "1E308", "-1E308", "NAN", "INF", "!EVariantTypeCastError", "!EVariantTypeCastError"}},
        {"Print(Ord(Chr(Arg)));", {"0", "255", "255", "0", "!EVariantOverflowError", "!EVariantOverflowError", "!EVariantOverflowError", "!EVariantOverflowError", "!EVariantTypeCastError", "!EVariantTypeCastError"}},
        {"Print(Round(Arg));", {"-2147483648", "2147483647", "-1", "0", "!EInvalidOp", "!EInvalidOp", "!EInvalidOp", "!EInvalidOp", "!EVariantTypeCastError", "!EVariantTypeCastError"}},
        {"Print(DaysInMonth(2024, Arg));", {"!EConvertError", "!EConvertError", "!EConvertError", "!EConvertError", "!EVariantOverflowError", "!EVariantOverflowError", "!EVariantOverflowError", "!EVariantOverflowError", "!EVariantTypeCastError", "!EVariantTypeCastError"}},
    };
    for (const auto& c : cases)
        plat::test::ExpectOutcomes(c.statements, c.outcomes, [&](const Variant& value) {
            Harness h;
            // Arg must be registered before Run compiles the script that names it. A host function
            // can return values such as NaN that a script has no literal for. Capturing by
            // reference works because the harness is gone before the callback returns.
            h.Script.AddMethod("function Arg: Variant", [&value](TObject*, TClass, const String&, Variant&) { return value; });
            // Starting from a String makes '+' join texts; two plain character pointers can't be
            // added.
            return Variant(h.Run(String("var v: Variant; begin ") + c.statements + " end."));
        });
}

// SetLength cuts or pads a text, and sets the high bound of an array's first dimension;
// the elements keep their indexes.
TEST(ScriptSysFunctions, SetLengthSetsTheFirstDimension)
{
    // The new high bound is low bound + length - 1. Bounds 0 to 1 set to length 5 become 0 to 4,
    // so v[4, 0] can be written; bounds 1 to 3 set to length 1 become 1 to 1, so v[1, 1] keeps its
    // 7 and v[2, 1] raises. Length 0 is allowed, a negative one is not.
    const struct {
        const char* statements;
        const char* output;
    } cases[] = {
        {"v := 'abc'; SetLength(v, 2); Print(v);", "ab"},
        {"v := 'ab'; SetLength(v, 4); Print('[' + v + ']');", "[ab  ]"},
        {"v := VarArrayCreate([0, 1], varVariant); v[1] := 'k'; SetLength(v, 5); Print(Length(v)); Print(v[1]);",
         "5|k"},
        {"v := VarArrayCreate([0, 4], varVariant); v[1] := 'k'; SetLength(v, 2); Print(Length(v)); Print(v[1]);",
         "2|k"},
        // Two dimensions: the first grows, the second keeps its bounds.
        {"v := VarArrayCreate([0, 1, 0, 2], varVariant); v[1, 2] := 'y'; SetLength(v, 5);"
         " Print(Length(v)); Print(v[1, 2]); v[4, 0] := 'x'; Print(v[4, 0]);"
         " try v[1, 3] := 'z'; except Print(ExceptionClassName); end;",
         "5|y|x|EVariantBadIndexError"},
        {"v := VarArrayCreate([1, 3, 0, 1], varInteger); v[1, 1] := 7; v[3, 1] := 9; SetLength(v, 1);"
         " Print(Length(v)); Print(v[1, 1]); try Print(v[2, 1]); except Print(ExceptionClassName); end;",
         "1|7|EVariantBadIndexError"},
        {"v := VarArrayCreate([0, 1, 0, 1], varVariant); SetLength(v, 0); Print(Length(v));", "0"},
        {"v := VarArrayCreate([0, 1, 0, 1], varVariant); try SetLength(v, -1); except Print(ExceptionClassName); end;",
         "EVariantArrayCreateError"},
    };
    for (const auto& c : cases) {
        Harness h;
        EXPECT_EQ(h.Run(String("var v: Variant; begin ") + c.statements + " end."), c.output) << c.statements;
    }
}

TEST(ScriptSysFunctions, RaiseExceptionIsCaughtWithItsMessage)
{
    Harness h;
    // Given only a message, RaiseException raises the base class Exception, and the script's
    // handler reads both texts by name.
    EXPECT_EQ(h.Run("begin try RaiseException('x'); except Print(ExceptionMessage); Print(ExceptionClassName); end; end."),
              "x|Exception");
}

TEST(ScriptSysFunctions, ShowMessageReachesTheMessageBox)
{
    plat::test::PlatformScope platform;
    Harness h;
    // The answer has to be queued before the script runs, since ShowMessage returns only once its
    // dialog is answered. The later 'after' proves that the script went on.
    plat::test::AnswerNextDialog(mrOk);
    EXPECT_EQ(h.Run("begin ShowMessage(42); Print('after'); end."), "after");
    const auto boxes = plat::test::MessageBoxes();
    // ASSERT and not EXPECT, because the next line reads the first element.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "42");
}

TEST(ScriptSysFunctions, RandomRepeatsAfterAFixedSeed)
{
    Harness h;
    ASSERT_TRUE(h.Compile("var i: Integer; begin for i := 1 to 5 do Print(Random); end.")) << h.Error();
    // Script and host share this generator state. The script is compiled once and run twice, so
    // setting the same seed before each run must give the same five numbers.
    RandSeed = 1234;
    const String first = h.Execute();
    RandSeed = 1234;
    EXPECT_EQ(h.Execute(), first);
    // Random's range is half open: 0 may occur, 1 may not.
    for (const String& v : h.Output) {
        const Extended x = StrToFloat(v);
        EXPECT_GE(x, 0.0);
        EXPECT_LT(x, 1.0);
    }
    plat::VirtualClockScope clock(45292.375);
    Harness seeded;
    // Randomize prints nothing, hence the empty result. It comes last because it replaces the seed
    // the comparison above depends on.
    EXPECT_EQ(seeded.Run("begin Randomize; end."), "");
}

} // namespace

// The standard function library reached from expressions: conversions, Chinese number
// texts, argument order, missing arguments, the dialogs and property look-up.
#include "report2/engine/R2_StdFunctions.h"

#include "platform/core/DateTime.h"
#include "platform/core/FormatSettings.h"
#include "platform/core/StringList.h"
#include "platform/core/Strings.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"
#include "platform/testmain/HostileValues.h"
#include "platform/ui/testing/TestRobot.h"
#include "report2/engine/R2_Parser.h"

#include <gtest/gtest.h>

namespace {

// A parser whose function calls go to the registered libraries, as a report's do.
class Report2StdFunctions : public ::testing::Test {
protected:
    // Both callbacks are set before a test evaluates anything: calls go to the library, and names
    // go to the fixture's own answers.
    Report2StdFunctions()
    {
        // The library's return value becomes handled, so the parser learns from it whether the
        // name was taken. The parser is passed along, params arrive already evaluated, and result
        // is filled in place.
        parser_.OnFunctionCall = [this](const String& name, std::vector<Variant>& params, bool& handled,
                                        Variant& result, Integer) {
            handled = CallLibraryFunction(&parser_, name, result, params);
        };
        // The log keeps names in the order the parser asks for them, which is how a test sees the
        // evaluation order. NOTHING becomes Null, a one-character name becomes 1, and any longer
        // name becomes its own text, so FIRST evaluates to "FIRST".
        parser_.OnGetValue = [this](const String& name, Variant& value) {
            log_.push_back(name);
            value = name == "NOTHING" ? Null() : name.size() == 1 ? Variant(1) : Variant(name);
        };
    }
    // Results are compared as text, so a number is written "13" in the expectations and a Null
    // result shows up as an empty string.
    String Eval(const String& expression) { return VarToStr(parser_.EvaluateExpression(expression)); }

    TR2Parser parser_;
    std::vector<String> log_;
};

TEST_F(Report2StdFunctions, ResultsOfTheLibrary)
{
    // Some rows by number: place 2 of 123.45 counts from the units digit of 123 and finds 2.
    // LENGTH counts bytes, 2 + 2 + 1 = 5 for two Chinese characters and a letter. STRINGOFCHAR
    // repeats just the first character of its text, but both bytes of a Chinese one. The date row
    // computes 2024 * 10000 + 3 * 100 + 5.
    const struct {
        const char* expression;
        const char* result;
    } cases[] = {
        {"STRTOFLOAT('') + STRTOFLOAT(NOTHING)", "0"}, {"StrToFloat('2.5') * 2", "5"},
        {"STRTOINT('12') + 1", "13"}, {"STRTOINT('')", "0"},
        {"SINGNUMTOBIG(123.45, 2)", "贰"}, {"SINGNUMTOBIG(5, 1)", "伍"},
        {"CURRTOBIGNUM(1.05)", "壹元零角伍分"}, {"SMALLTOBIG(2024)", "贰零贰肆"},
        {"NAMECASE('hello world')", "Hello world"}, {"NAMECASE('')", ""},
        {"POS('b', 'abc')", "2"}, {"POS('z', 'abc')", "0"},
        {"LENGTH('中文a')", "5"}, {"UPPERCASE('ab中')", "AB中"}, {"LOWERCASE('AB')", "ab"},
        {"TRIM('  x ')", "x"}, {"ABS(-2.5)", "2.5"}, {"DIV(7, 2)", "3"},
        {"MAXNUM(2, 3)", "3"}, {"MINNUM(2, 3)", "2"},
        {"MONTHTOENGLISHSHORT(1)", "Jan"}, {"MONTHTOENGLISHLONG(12)", "December"}, {"MONTHTOENGLISHLONG(13)", ""},
        {"STRINGOFCHAR('ab', 3)", "aaa"}, {"STRINGOFCHAR('中', 2)", "中中"}, {"STRINGOFCHAR('', 2)", ""},
        {"EXTRACTFILEPATH('C:\\data\\r.txt')", "C:\\data\\"},
        {"R2ROUND(2.675, 2)", "2.68"}, {"FORMATFLOAT('0.00', 1.5)", "1.50"},
        {"FORMATDATETIME('yyyy-mm-dd', STRTODATE('2024-03-05'))", "2024-03-05"},
        {"FORMATDATETIME('yyyy', NOTHING)", "0"},   // nothing set: "0"
        {"YEAR(STRTODATE('2024-03-05')) * 10000 + MONTH(STRTODATE('2024-03-05')) * 100 + DAY(STRTODATE('2024-03-05'))",
         "20240305"},
        {"DAY(NOTHING)", ""},
        {"FORMATTEXT('000-000', '123456')", "123-456"},
        {"GETCONTROLPROPVALUE('', 'Tag')", "0"},
        {"STRTOINT()", "0"}, {"STRINGOFCHAR('x') + 'y'", "y"},   // missing arguments are empty expressions: 0
    };
    // FormatSettings is shared by the whole process and STRTODATE reads its text by it, so the old
    // values are kept here and put back after the loop.
    const Char dateSeparator = FormatSettings.DateSeparator;
    const String shortDate = FormatSettings.ShortDateFormat;
    FormatSettings.DateSeparator = '-';
    FormatSettings.ShortDateFormat = "yyyy-mm-dd";
    // The try sits inside the loop so that an expression that throws an Exception fails by itself;
    // the remaining rows still run, and the code that puts the date settings back is still
    // reached.
    for (const auto& c : cases)
        try {
            EXPECT_EQ(Eval(c.expression), c.result) << c.expression;
        } catch (const Exception& e) {
            ADD_FAILURE() << c.expression << ": " << e.Message();
        }
    FormatSettings.DateSeparator = dateSeparator;
    FormatSettings.ShortDateFormat = shortDate;
}

TEST_F(Report2StdFunctions, ArgumentsAreEvaluatedFromTheLastAndErrorsPassThrough)
{
    // Both arguments evaluate to their own names, and as texts "SECOND" is the greater. The log
    // then shows that the last argument was asked for first.
    EXPECT_EQ(Eval("MAXNUM(FIRST, SECOND)"), "SECOND");
    EXPECT_EQ(log_, (std::vector<String>{"SECOND", "FIRST"}));
    // Emptied so that the next check of the log sees the names of COPY alone; the MAXNUM call in
    // between has constants and looks nothing up.
    log_.clear();
    EXPECT_EQ(Eval("MAXNUM(3, 3.0)"), "3");   // the first argument's value on a tie
    // A, B and C are all 1, so this copies one character from position 1 of the text "1".
    EXPECT_EQ(Eval("COPY(A, B, C)"), "1");      // the parser's own COPY: 2, 3, 1
    EXPECT_EQ(log_, (std::vector<String>{"B", "C", "A"}));

    // Division by zero differs by route: the DIV function raises, while the parser's own "/"
    // operator yields 0. The conversion errors below likewise leave the evaluation with their own
    // class instead of turning into a result.
    EXPECT_THROW(Eval("DIV(1, 0)"), EDivByZero);
    EXPECT_EQ(Eval("1 / 0"), "0");
    EXPECT_THROW(Eval("STRTOINT('x')"), EConvertError);
    EXPECT_THROW(Eval("SMALLTOBIG('2a')"), EConvertError);
}

// Every argument that sizes a text, a loop or a look-up, given each hostile value (as the
// value of V): a result within what a text may hold, or a clean error; never an overflow,
// a text of gigabytes or a loop without end.
TEST_F(Report2StdFunctions, ArgumentsThatSizeATextAreBounded)
{
    // The FORMATFLOAT row shows the order of the first eight values: both ends of the 32-bit
    // range, -1, 0, 1E308, -1E308, NaN and infinity. A leading "!" names the expected exception
    // class. The "44 chars" of CURRTOBIGNUM counts bytes: the capital text of -2147483648 has 22
    // Chinese characters of two bytes each, and the positive end lacks the sign character and so
    // has 42. PARAMSTR is compared by length because the program's path differs between machines.
    const struct {
        const char* expression;
        std::array<const char*, plat::test::HostileValueCount> outcomes;   // in the order of HostileValues
    } cases[] = {
        {"STRINGOFCHAR('ab', V)", {"", "!ERangeError", "", "", "!EVariantOverflowError", "!EVariantOverflowError", "!EVariantOverflowError", "!EVariantOverflowError", "!EVariantTypeCastError", "!EVariantTypeCastError"}},
        {"SINGNUMTOBIG(12.5, V)", {"", "", "", "", "!EVariantOverflowError", "!EVariantOverflowError", "!EVariantOverflowError", "!EVariantOverflowError", "!EVariantTypeCastError", "!EVariantTypeCastError"}},
        {"SINGNUMTOBIG(V, 1)", {"\xB0\xC6", "\xC6\xE2", "\xD2\xBC", "\xC1\xE3", "", "", "", "", "!EVariantTypeCastError", "!EVariantTypeCastError"}},
        {"R2ROUND(2.675, V)", {"3", "2.675", "3", "3", "!EVariantOverflowError", "!EVariantOverflowError", "!EVariantOverflowError", "!EVariantOverflowError", "!EVariantTypeCastError", "!EVariantTypeCastError"}},
        {"R2ROUND(V, 2)", {"-2147483648", "2147483647", "-1", "0", "1E308", "-1E308", "!EConvertError", "!EConvertError", "!EVariantTypeCastError", "!EVariantTypeCastError"}},
        {"COPY('abc', V, 2)", {"ab", "", "ab", "ab", "!EVariantOverflowError", "!EVariantOverflowError", "!EVariantOverflowError", "!EVariantOverflowError", "!EVariantTypeCastError", "!EVariantTypeCastError"}},
        {"COPY('abc', 2, V)", {"", "bc", "", "", "!EVariantOverflowError", "!EVariantOverflowError", "!EVariantOverflowError", "!EVariantOverflowError", "!EVariantTypeCastError", "!EVariantTypeCastError"}},
        {"MONTHTOENGLISHSHORT(V)", {"", "", "", "", "!EVariantOverflowError", "!EVariantOverflowError", "!EVariantOverflowError", "!EVariantOverflowError", "!EVariantTypeCastError", "!EVariantTypeCastError"}},
        {"LENGTH(PARAMSTR(V)) > 0", {"0", "0", "0", "1", "!EVariantOverflowError", "!EVariantOverflowError", "!EVariantOverflowError", "!EVariantOverflowError", "!EVariantTypeCastError", "!EVariantTypeCastError"}},
        {"FORMATFLOAT('0.00', V)", {"-2147483648.00", "2147483647.00", "-1.00", "0.00", "1E308", "-1E308", "NAN", "INF", "!EVariantTypeCastError", "!EVariantTypeCastError"}},
        {"CURRTOBIGNUM(V)", {"44 chars", "42 chars", "\xB8\xBA\xD2\xBC\xD4\xAA\xD5\xFB", "\xC1\xE3\xD5\xFB", "!EVariantOverflowError", "!EVariantOverflowError", "!EVariantOverflowError", "!EVariantOverflowError", "!EVariantTypeCastError", "!EVariantTypeCastError"}},
        {"SMALLTOBIG(V)", {"!EConvertError", "\xB7\xA1\xD2\xBC\xCB\xC1\xC6\xE2\xCB\xC1\xB0\xC6\xC8\xFE\xC2\xBD\xCB\xC1\xC6\xE2", "!EConvertError", "\xC1\xE3", "!EConvertError", "!EConvertError", "!EConvertError", "!EConvertError", "!EConvertError", ""}},
    };
    for (const auto& c : cases)
        plat::test::ExpectOutcomes(c.expression, c.outcomes, [&](const Variant& v) {
            // Replaces the fixture's look-up, so that V, or any other name, yields the value under
            // test. The lambda holds v by reference and is therefore set anew for each value, just
            // before the evaluation that uses it.
            parser_.OnGetValue = [&v](const String&, Variant& value) { value = v; };
            return parser_.EvaluateExpression(c.expression);
        });
}

TEST_F(Report2StdFunctions, DialogsAreAnsweredByTheirUser)
{
    plat::test::PlatformScope platform;
    // The answer has to be arranged before the call, because the evaluation returns after the
    // dialog has been closed.
    plat::test::AnswerNextDialog(mrNo);
    // MB_YESNO is spliced in as a number. As a name inside the expression it would go to
    // OnGetValue and be logged, and the empty log below shows that nothing was looked up.
    EXPECT_EQ(Eval("MESSAGEBOX('Print?', 'Till', " + IntToStr(MB_YESNO) + ")"), IntToStr(IDNO));
    EXPECT_EQ(log_.size(), 0u);
    plat::test::AnswerNextDialog(mrOk);
    EXPECT_EQ(Eval("SHOWMESSAGE('Done')"), "0");
    const auto boxes = plat::test::MessageBoxes();
    // An assertion rather than an expectation, since front() on an empty list is undefined. The
    // first recorded box belongs to MESSAGEBOX, which ran before SHOWMESSAGE.
    ASSERT_GE(boxes.size(), 1u);
    EXPECT_EQ(boxes.front().caption, "Till");
    EXPECT_EQ(boxes.front().text, "Print?");

    // END puts the caret behind the default "1", so typing 3 gives "13", and RETURN accepts it.
    plat::test::AnswerNextDialog([](TCustomForm*) {
        plat::test::PressKey(VK_END);
        plat::test::TypeText("3");
        plat::test::PressKey(VK_RETURN);
    });
    EXPECT_EQ(Eval("INPUT('Copies:', '1')"), "13");
    // Cancelling returns the default passed as the second argument, not an empty text.
    plat::test::AnswerNextDialog(mrCancel);
    EXPECT_EQ(Eval("INPUT('Copies:', '1')"), "1");
}

TEST_F(Report2StdFunctions, TheLibraryDescribesItsFunctions)
{
    TR2StdFunctionLibrary library;
    // With 31 names, index 30 makes SHOWMESSAGE the last one. The descriptions end with
    // GetControlPropValue instead, so the two lists are ordered differently and an index into one
    // does not fit the other.
    EXPECT_EQ(library.GetFunctionNames()->Count(), 31);
    EXPECT_EQ(library.GetFunctionNames()->IndexOf("SHOWMESSAGE"), 30);
    const auto& descs = library.GetFunctionDescs();
    ASSERT_FALSE(descs.empty());
    EXPECT_EQ(descs.front()->FuncName, "Copy");
    EXPECT_EQ(descs.front()->Category, "字符串");
    // A description is one text of two parts, the call's signature and its explanation, divided by
    // "|".
    EXPECT_EQ(descs.front()->Description, "Copy(<String>, <From>, <Count>)|返回<string>的子串.");
    // Without this flag the loop would pass silently if no description were named Input.
    bool inputFound = false;
    for (const auto& d : descs)
        if (d->FuncName == "Input") {
            inputFound = true;
            EXPECT_EQ(d->Category, "其它");
            EXPECT_EQ(d->ParamTypes, "SS");
            EXPECT_TRUE(d->Description.starts_with("Input(<Caption> [,Default])|"));
        }
    EXPECT_TRUE(inputFound);
    EXPECT_EQ(descs.back()->FuncName, "GetControlPropValue");
}

}  // namespace

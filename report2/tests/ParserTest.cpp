// The report expression parser: precedence and the quirks reports rely on, names and
// functions handed to the owner, numbers, strings, capacities, and the named-value list.
#include "report2/engine/R2_Parser.h"

#include "platform/core/FormatSettings.h"

#include <gtest/gtest.h>

namespace {

// Results are compared as text, so one table can hold numbers, strings and comparison results side
// by side.
String AsText(const Variant& v) { return VarToStr(v); }

// The rows fix how the operators group. 8-3-2 gives 3, so equal levels run from the left, and 7
// mod 3 * 2 is (7 mod 3) * 2 = 2, not 7 mod 6 = 1. Comparisons yield 1 or 0, and OR adds its
// operands, so 2 OR 3 is 5. Without brackets, 2 > 1 AND 3 > 2 becomes (2 > (1 AND 3)) > 2: the
// first comparison is 0 or 1, and neither exceeds 2. ROUND takes halves to the even neighbour,
// while INT cuts toward zero after absorbing a tiny error below a whole number.
TEST(Report2Parser, OperatorsAndTheirQuirks)
{
    TR2Parser parser;
    const struct {
        const char* expression;
        const char* result;
    } cases[] = {
        {"1+2*3", "7"}, {"(1+2)*3", "9"}, {"8-3-2", "3"}, {"-2*3", "-6"}, {"+4", "4"},
        {"(2 > 1) AND (3 > 2)", "1"}, {"2 > 1 AND 3 > 2", "0"},   // AND binds as "*" does
        {"1 OR 0", "1"}, {"2 OR 3", "5"}, {"not 0", "1"}, {"NOT 3", "0"},
        {"5 / 0", "0"}, {"7 / 2", "3.5"}, {"7 MOD 3", "1"}, {"7 mod 3 * 2", "2"},
        {"ROUND(2.5)", "2"}, {"ROUND(3.5)", "4"}, {"INT(-1.5)", "-1"}, {"INT(2.99999999999)", "3"},
        {"FRAC(1.25)", "0.25"}, {"STR(12) + 'x'", "12x"},
        {"2 >= 2", "1"}, {"1 <= 0", "0"}, {"1 <> 2", "1"}, {"'a' = 'a'", "1"}, {"3 < 2", "0"},
        {"'it''s'", "it's"}, {"TRUE + true", "2"}, {"FALSE", "0"},
        {"1 + 2 ; garbage (", "3"}, {"1+2;x", "3"}, {"2;garbage(", "2"}, {"'a';b", "a"},
        {"", "0"}, {"(1 + 2", "3"}, {"1 + 2)", "3"},
        {"1\t+\n2", "3"},   // tab and line feed are blanks
        {"IF(1 = 1, 'a', 'b')", "a"}, {"IF(0, 'a', 'b')", "b"},
        {"IF(1, 'ok', COPY('x', 'not a number', 1))", "ok"},   // the other branch is not evaluated
        {"COPY('abcdef', 2, 3)", "bcd"}, {"copy('a,(b', 1, 3) + 'c'", "a,(c"},
        {"CNUMBER(105)", "一百零五"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AsText(parser.EvaluateExpression(c.expression)), c.result) << c.expression;
}

// A sign or NOT right after another operator is read as a prefix of the operand that
// follows, whatever the levels of the two operators.
TEST(Report2Parser, ASignOrNotAfterAnOperatorIsAPrefix)
{
    TR2Parser parser;
    // The bracketed name arrives as written and the plain name in capitals, hence the spellings
    // "Qty" and "A". The operands are therefore [Qty] = 4 and a = 1, while b falls through to 0.
    parser.OnGetValue = [](const String& name, Variant& value) { value = name == "Qty" ? 4 : name == "A" ? 1 : 0; };
    // 3 MOD -2 is 1 because the remainder takes the sign of the left operand. In the last row,
    // applying NOT to the whole of 0 AND 0 would give 1 instead of 0.
    const struct {
        const char* expression;
        const char* result;
    } cases[] = {
        {"2 * -3", "-6"},        {"- -3", "3"},           {"1 - -2", "3"},       {"2 * +3", "6"},
        {"6 / -2", "-3"},        {"[Qty] * -1", "-4"},    {"2 * - 3 + 1", "-5"}, {"-(1 + 2) * -2", "6"},
        {"1 AND NOT 0", "1"},    {"a AND NOT b", "1"},    {"1 OR NOT 1", "1"},   {"2 > -1", "1"},
        {"3 MOD -2", "1"},       {"NOT NOT 1", "1"},      {"2 * INT(-1.5)", "-2"},
        {"NOT 0 AND 0", "0"},    // NOT still binds as AND does: (NOT 0) AND 0
    };
    for (const auto& c : cases)
        EXPECT_EQ(AsText(parser.EvaluateExpression(c.expression)), c.result) << c.expression;
}

TEST(Report2Parser, PostfixTextsAreKeptByCallers)
{
    TR2Parser parser;
    // An operand is followed by a blank and an operator is not. Read from the left, * takes 2 and
    // 3, then + adds 1 to their 6.
    EXPECT_EQ(parser.CompileToPostfix("1+2*3"), "1 2 3 *+");
    // Both operators come after both operands, so the leading sign applies to the result of the
    // AND, not to [a] alone.
    EXPECT_EQ(parser.CompileToPostfix("-[a] and x"), String("[a] x \x05\x09"));
    // A call is copied whole as a single operand, with its argument text untouched and no blank
    // after it.
    EXPECT_EQ(parser.CompileToPostfix("f(1, (2)) + 1"), "f(1, (2))1 +");
    EXPECT_EQ(parser.Evaluate(parser.CompileToPostfix("2*(3+4)")).AsInteger(), 14);
}

TEST(Report2Parser, NumbersTakeCommaAndPointWhateverTheSeparator)
{
    TR2Parser parser;
    for (const char separator : {'.', ','}) {
        // The separator is shared by the whole process. Both values are computed as Double under
        // the changed setting, and the saved one is put back before the checks run.
        const Char saved = FormatSettings.DecimalSeparator;
        FormatSettings.DecimalSeparator = separator;
        const Double value = parser.EvaluateExpression("1,5 + 1").AsDouble();
        const Double other = parser.EvaluateExpression(".5 * 2").AsDouble();
        FormatSettings.DecimalSeparator = saved;
        EXPECT_DOUBLE_EQ(value, 2.5);
        EXPECT_DOUBLE_EQ(other, 1.0);
    }
    // A malformed number surfaces as a conversion error, not as the parser's own ER2ParserError.
    EXPECT_THROW(parser.EvaluateExpression("1.2.3"), EConvertError);
}

TEST(Report2Parser, NamesGoToTheOwner)
{
    TR2Parser parser;
    // Without a handler every name, bracketed or plain, is Unassigned.
    EXPECT_TRUE(VarIsEmpty(parser.EvaluateExpression("[Price]")));
    EXPECT_TRUE(VarIsEmpty(parser.EvaluateExpression("Price")));
    EXPECT_TRUE(VarIsEmpty(parser.EvaluateExpression("Unknown(1)")));

    std::vector<String> asked;
    // The handler gets an empty value to fill and records the names in the order they are asked
    // for.
    parser.OnGetValue = [&](const String& name, Variant& value) {
        EXPECT_TRUE(VarIsEmpty(value));
        asked.push_back(name);
        value = 10;
    };
    // With 10 for each name this is 10 * 2 + 10 + 10 = 40. Bracketed names keep their case; plain
    // ones are capitalised, even inside the quotes after the dot.
    EXPECT_EQ(parser.EvaluateExpression("[Price] * 2 + qty + Customers.\"First Name\"").AsInteger(), 40);
    EXPECT_EQ(asked, (std::vector<String>{"Price", "QTY", "CUSTOMERS.\"FIRST NAME\""}));
    asked.clear();
    EXPECT_EQ(parser.EvaluateExpression("Qty;note").AsInteger(), 10);   // ";" ends the name
    EXPECT_EQ(asked, (std::vector<String>{"QTY"}));

    std::vector<String> calls;
    // The parameter list has a fixed 11 slots whatever the call holds, so highIndex is 10 and
    // unused slots read as empty text.
    parser.OnFunctionCall = [&](const String& name, std::vector<Variant>& params, bool& handled, Variant& result,
                                Integer highIndex) {
        EXPECT_FALSE(handled);
        EXPECT_EQ(params.size(), 11u);
        EXPECT_EQ(highIndex, 10);
        calls.push_back(name + ":" + AsText(params[0]) + "|" + AsText(params[1]) + "|" + AsText(params[2]));
        handled = true;
        result = 7;
    };
    // Arguments arrive as unevaluated text, leading blank included, and a comma inside quotes does
    // not split them. An index such as arr[1+1] is passed on as a call of GETARRAY with the
    // array's name first and the index text second. The two calls give 7 + 7 = 14.
    EXPECT_EQ(parser.EvaluateExpression("Sum([a], 'x,y') + arr[1+1]").AsInteger(), 14);
    EXPECT_EQ(calls, (std::vector<String>{"SUM:[a]| 'x,y'|", "GETARRAY:arr| 1+1|"}));
}

TEST(Report2Parser, CapacitiesAndMalformedCalls)
{
    TR2Parser parser;
    // A deep expression needs many pending operands.
    String deep = "1";
    // Every round puts one more "1 +" in front, so 30 operands are waiting before the first
    // addition can run.
    for (int i = 2; i <= 30; ++i)
        deep = "1 + (" + deep + ")";
    EXPECT_EQ(parser.EvaluateExpression(deep).AsInteger(), 30);

    // The tenth argument sits at index 9. The result is used even though this handler never sets
    // its handled flag.
    parser.OnFunctionCall = [](const String&, std::vector<Variant>& params, bool&, Variant& result, Integer) {
        result = AsText(params[9]);
    };
    EXPECT_EQ(AsText(parser.EvaluateExpression("F(1,2,3,4,5,6,7,8,9,10)")), "10");
    // Ten arguments are the most a call may have, although the list passed to the handler has 11
    // slots.
    EXPECT_THROW(parser.EvaluateExpression("F(1,2,3,4,5,6,7,8,9,10,11)"), ER2ParserError);
    try {
        parser.EvaluateExpression("F(1, (2)");
        FAIL() << "an unclosed call was accepted";
    } catch (const ER2ParserError& e) {
        EXPECT_EQ(String(e.Message()), "");
    }
    EXPECT_THROW(parser.EvaluateExpression("[open"), ER2ParserError);
}

// Calls nest their arguments' evaluations: nested as deep as a text may say, the answer
// is the parser's error once they nest deeper than the limit, not the end of the stack.
TEST(Report2Parser, CallsNestedBeyondTheLimitAreAnError)
{
    TR2Parser parser;
    // Wraps "1" in depth calls; a depth of 2 with the IF texts gives IF(1, IF(1, 1, 0), 0).
    const auto nested = [](const char* open, const char* close, Integer depth) {
        String text = "1";
        for (Integer i = 0; i < depth; ++i)
            text = open + text + close;
        return text;
    };
    // One less than the limit is the deepest nesting of calls that still evaluates; a nesting
    // equal to the limit already fails below.
    const Integer within = R2MaxExpressionDepth - 1;
    EXPECT_EQ(AsText(parser.EvaluateExpression(nested("IF(1, ", ", 0)", within))), "1");
    // IF evaluates just the chosen branch and COPY needs its arguments, so both ways of descending
    // are checked.
    EXPECT_EQ(AsText(parser.EvaluateExpression(nested("COPY(", ", 1, 1)", within))), "1");
    for (const Integer depth : {R2MaxExpressionDepth, 5000}) {
        try {
            parser.EvaluateExpression(nested("IF(1, ", ", 0)", depth));
            ADD_FAILURE() << depth << " levels evaluated";
        } catch (const ER2ParserError& e) {
            EXPECT_EQ(e.Message(), "Expressions may nest at most 256 deep");
        }
    }
    // The depth is given back after the error.
    EXPECT_EQ(AsText(parser.EvaluateExpression(nested("IF(1, ", ", 0)", within))), "1");
}

TEST(Report2Variables, NamedValuesInTheirOrder)
{
    TR2Variables vars;
    vars.SetVariable("Total", 1);
    vars.SetVariable("Name", "x");
    // Names match without regard to case. Setting TOTAL overwrites the value in the existing
    // entry, which keeps its position and its first spelling.
    vars.SetVariable("TOTAL", 2);
    EXPECT_EQ(vars.Count(), 2);
    EXPECT_EQ(vars.NameAt(0), "Total");
    EXPECT_EQ(vars.GetVariable("total").AsInteger(), 2);
    EXPECT_TRUE(vars.IsExpressionAt(0));
    // A lookup by name answers Null when nothing matches, while positions outside the list give 0
    // or an empty name instead of an error.
    EXPECT_TRUE(VarIsNull(vars.GetVariable("missing")));
    EXPECT_EQ(vars.ValueAt(5).AsInteger(), 0);
    EXPECT_EQ(vars.NameAt(-1), "");
    EXPECT_EQ(vars.IndexOf("NAME"), 1);
    // Deleting a position outside the list does nothing; deleting entry 0 moves "Name" down into
    // its place.
    vars.Delete(7);
    vars.Delete(0);
    EXPECT_EQ(vars.NameAt(0), "Name");
    vars.Clear();
    EXPECT_EQ(vars.Count(), 0);
}

}  // namespace

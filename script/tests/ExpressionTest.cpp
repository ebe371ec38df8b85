/*
 * Checks how script expressions are built, typed and evaluated, from hand-fed items up to whole
 * programs in four script languages. The lower-level tests push operands and operators into a
 * TscExpression and call FinishTree, which answers with the position of the first type conflict or
 * an empty text. After that the tree is looked at through Render and the result through ReadValue,
 * so finishing comes before either. The other tests compile program text through a Harness or a
 * TscScript and compare the printed output, the variables left behind or the class of the
 * statement that was built.
 */
#include "script/Expressions.h"

#include "platform/core/Strings.h"
#include "platform/rtti/Component.h"
#include "script/Designators.h"
#include "script/Script.h"
#include "script/Statements.h"
#include "script/tests/ScriptHarness.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using scripttest::Harness;
using scripttest::ExpectRuns;

// The tree as text: operands by value, operators in brackets ("(2 + (3 * 4))"), prefix
// operators with their operand ("(not a)"); designators by their first name.
String Render(const TscExpressionNode* node)
{
    // A missing operand shows as "?" in the compared text, so a badly built tree fails with a
    // readable difference instead of a crash.
    if (!node)
        return "?";
    // Designators are tested first because they show a name and not a value. Just the first item
    // counts: a designator of several items renders as its first one.
    if (auto* d = dynamic_cast<const TscDesignatorNode*>(node))
        return d->DesignatorObject->Item(0)->Referent->ItemName;
    // What is neither a designator nor an operator is taken for an operand and shown by its stored
    // value, so the text 12 and the number 12 look the same here.
    auto* op = dynamic_cast<const TscOperatorNode*>(node);
    if (!op)
        return VarToStr(node->StoredValue);
    // Indexed by OpCode, so the order must follow the operator codes one for one; a code inserted
    // among them needs its text at the same place here. "-" stands twice, once for subtraction and
    // once for the prefix minus.
    static const char* const texts[] = {" ",   ">",   "<",   "<=",  ">=",  "<>",  "=",  "+",
                                        "-",   "or",  "xor", "*",   "/",   "div", "mod", "and",
                                        "shl", "shr", "(",   ")",   "not", "-",   "in", "is"};
    // Concatenation is marked by a flag on the node and not by a code of its own, so the flag is
    // asked before the table. That keeps a & b apart from a + b in the expected trees.
    const String text = op->IsStrCat ? String("&") : String(texts[op->OpCode]);
    // Prefix operators keep their operand on the left, so the right node is not rendered; going
    // through the general form would add a stray "?" for it.
    if (op->OpCode == ocNot || op->OpCode == ocUnMinus)
        return "(" + text + " " + Render(node->LeftNode) + ")";
    return "(" + Render(node->LeftNode) + " " + text + " " + Render(node->RightNode) + ")";
}

// Feeds an expression its items as the builder does: numbers, 'texts', True/False and
// operators, separated by blanks.
TscExpression* Feed(TscExpression& e, const String& items)
{
    std::vector<String> list;
    for (size_t start = 0; start < items.size();) {
        const size_t blank = items.find(' ', start);
        const size_t end = blank == String::npos ? items.size() : blank;
        if (end > start)
            list.push_back(items.substr(start, end - start));
        // Steps over the blank. After the last item end is the size of the text, so start becomes
        // size + 1 and the loop ends.
        start = end + 1;
    }
    for (Integer i = 0; i < static_cast<Integer>(list.size()); ++i) {
        const String item = list[static_cast<size_t>(i)];
        // Set before the push, so that the item gets its own place: column n is the n-th item,
        // counted from 1. In "1 + 'a'" the operator therefore sits at "1:2".
        e.SourcePosText = "1:" + IntToStr(i + 1);
        Integer n;
        Extended f;
        // The integer test comes before the floating one, because "7" would pass both and must
        // become an integer constant. Texts lose their quotes ('a' gives a) and cannot hold
        // blanks, since the items were split there. Whatever fits no constant goes to
        // PushOperator, including the prefix minus, spelled "unminus", and unknown texts.
        if (TryStrToInt(item, n))
            e.PushConstant(n);
        else if (TryStrToFloat(item, f))
            e.PushConstant(f);
        else if (item == "True" || item == "False")
            e.PushConstant(item == "True");
        else if (item[0] == '\'')
            e.PushConstant(item.substr(1, item.size() - 2));
        else
            e.PushOperator(item);
    }
    return &e;
}

// The rows are picked so that a wrong grouping shows in the tree and mostly in the value too.
// "False = False or True" groups the or first, giving False = True, which is False; comparing
// first would give True. Division of negatives cuts towards zero: -7 div 2 is -3 and the remainder
// -1 takes the sign of the dividend.
TEST(ScriptExpressions, TreesFollowThePascalPrecedence)
{
    const struct {
        const char* items;
        const char* tree;
        const char* value;
    } cases[] = {
        {"2 + 3 * 4", "(2 + (3 * 4))", "14"},
        {"( 2 + 3 ) * 4", "((2 + 3) * 4)", "20"},
        {"not False and False", "((not False) and False)", "False"},
        {"False = False or True", "(False = (False or True))", "False"},
        {"unminus 7 div 2", "((- 7) div 2)", "-3"},
        {"unminus 7 mod 2", "((- 7) mod 2)", "-1"},
        {"10 - 3 - 2", "((10 - 3) - 2)", "5"},
        {"7 / 2", "(7 / 2)", "3.5"},
        {"2 * ( 3 + ( 4 - 1 ) ) * 2", "((2 * (3 + (4 - 1))) * 2)", "24"},
        {"1 < 2 = True", "((1 < 2) = True)", "True"},
        // Operators the builder drops never reach the tree; unknown texts add nothing.
        {"1 + 2 ?? ", "(1 + 2)", "3"},
    };
    for (const auto& c : cases) {
        // Constants need no script to look names up in, so the expression gets a null one.
        TscExpression e(nullptr);
        Feed(e, c.items);
        // FinishTree turns the pushed items into the tree, so RootNode and ReadValue are used
        // after it. An empty answer means that no operator had operands of conflicting types.
        EXPECT_EQ(e.FinishTree(), "") << c.items;
        EXPECT_EQ(Render(e.RootNode), c.tree) << c.items;
        EXPECT_EQ(VarToStr(e.ReadValue()), c.value) << c.items;
    }
}

// Operators on constants and on plain variables read in place: for every pair of
// operands (integers at the edges of their range, a floating value, texts, Null) the
// node gives what the platform's Variant operator gives, in value and kind, or raises
// the same error.
TEST(ScriptExpressions, OperatorsAgreeWithTheVariantOperators)
{
    // The lowest integer is written as -2147483647 - 1 because 2147483648 does not fit an int
    // literal, and its negation would have a wider type. Zero brings in the division errors and
    // the two range ends the overflows, so errors are compared as well as values.
    const Variant operands[] = {Variant(7),          Variant(-2),       Variant(0),
                                Variant(2147483647), Variant(-2147483647 - 1), Variant(2.5),
                                Variant(String("12")), Variant(String("abc")), Null()};
    // The reference side: each script operator next to the same operation done directly on two
    // Variants. "<>" is stated as the negation of equality, so the two can never both hold.
    const struct {
        const char* text;
        std::function<Variant(const Variant&, const Variant&)> general;
    } operators[] = {
        {">", [](const Variant& a, const Variant& b) { return Variant(a > b); }},
        {"<", [](const Variant& a, const Variant& b) { return Variant(a < b); }},
        {"<=", [](const Variant& a, const Variant& b) { return Variant(a <= b); }},
        {">=", [](const Variant& a, const Variant& b) { return Variant(a >= b); }},
        {"<>", [](const Variant& a, const Variant& b) { return Variant(!(a == b)); }},
        {"=", [](const Variant& a, const Variant& b) { return Variant(a == b); }},
        {"+", [](const Variant& a, const Variant& b) { return VarBinaryOp(a, b, opAdd); }},
        {"-", [](const Variant& a, const Variant& b) { return VarBinaryOp(a, b, opSubtract); }},
        {"*", [](const Variant& a, const Variant& b) { return VarBinaryOp(a, b, opMultiply); }},
        {"/", [](const Variant& a, const Variant& b) { return VarBinaryOp(a, b, opDivide); }},
        {"div", [](const Variant& a, const Variant& b) { return VarBinaryOp(a, b, opIntDivide); }},
        {"mod", [](const Variant& a, const Variant& b) { return VarBinaryOp(a, b, opModulus); }},
        {"and", [](const Variant& a, const Variant& b) { return VarBinaryOp(a, b, opAnd); }},
        {"or", [](const Variant& a, const Variant& b) { return VarBinaryOp(a, b, opOr); }},
        {"xor", [](const Variant& a, const Variant& b) { return VarBinaryOp(a, b, opXor); }},
        {"shl", [](const Variant& a, const Variant& b) { return VarBinaryOp(a, b, opShiftLeft); }},
        {"shr", [](const Variant& a, const Variant& b) { return VarBinaryOp(a, b, opShiftRight); }},
    };
    // The value, or the error's class and message.
    auto outcome = [](const std::function<Variant()>& evaluate) {
        // The kind goes in front of the value, because the integer 3, the floating 3 and the text
        // "3" all print alike. Without it an operator giving the right number in the wrong kind
        // would pass.
        try {
            const Variant v = evaluate();
            return VarTypeAsText(VarType(v)) + " " + VarToStr(v);
        } catch (const Exception& e) {
            // An error becomes a text of its class and message, so a pair that must raise is
            // compared like any other. Exceptions outside the platform's own family are not caught
            // and fail the test.
            return String(e.ClassName()) + ": " + e.Message();
        }
    };
    TscScript script(nullptr);
    // Declared outside the loops, since the designators built in each round point at these two
    // variables. Being Variants, they can take each of the operands in turn, whatever its kind.
    TscVariable left("a", "", scVariant), right("b", "", scVariant);
    // Builds a designator that names a single variable. FinishShape follows the last AddItem, and
    // the result goes straight into PushDesignator; nothing here deletes it.
    auto variable = [&script](TscVariable& v) {
        auto* d = new TscVariableDesignator(&script);
        d->AddItem(&v, "1:1");
        d->FinishShape();
        return d;
    };
    for (const Variant& a : operands) {
        for (const Variant& b : operands) {
            // The variables get their values before any expression is built or read, so the
            // reading finds the current pair.
            left.WriteValue(a);
            right.WriteValue(b);
            for (const auto& op : operators) {
                const String expected = outcome([&] { return op.general(a, b); });
                const String what = VarToStr(a) + " " + op.text + " " + VarToStr(b);
                // New expressions for each operator, as a finished tree belongs to one sequence of
                // pushes. With nine operands and seventeen operators this makes 1377 combinations,
                // each tried with constants and with variables.
                TscExpression constants(&script), variables(&script);
                constants.PushConstant(a);
                constants.PushOperator(op.text);
                constants.PushConstant(b);
                // The answer is not looked at: a pair such as 7 + 'abc' can count as a type
                // conflict, yet reading the tree must still behave like the Variant operator.
                constants.FinishTree();
                EXPECT_EQ(outcome([&] { return constants.ReadValue(); }), expected) << what;
                variables.PushDesignator(variable(left));
                variables.PushOperator(op.text);
                variables.PushDesignator(variable(right));
                variables.FinishTree();
                EXPECT_EQ(outcome([&] { return variables.ReadValue(); }), expected) << what << ", variables";
            }
        }
    }
}

// Checks the deduced type of a whole expression, or the operator at which the operand types clash.
// "/" gives a floating type even for two integers while div stays an integer, one floating operand
// makes a sum floating, and a comparison is Boolean whatever it compares. Texts may be added but
// not subtracted.
TEST(ScriptExpressions, TypeDeductionAndConflicts)
{
    const struct {
        const char* items;
        const char* conflict;   // position of the operator, '' for none
        TscVarType type;
    } cases[] = {
        {"unminus True", "1:1", scBoolean},
        {"1 + 'a'", "1:2", scInteger},
        {"'a' - 'b'", "1:2", scString},
        {"True + True", "1:2", scBoolean},
        {"'a' + 'b'", "", scString},
        {"7 / 2", "", scExtended},
        {"7 div 2", "", scInteger},
        {"1 + 2.5 * 2", "", scExtended},
        {"1 < 2", "", scBoolean},
        {"not True", "", scBoolean},
        // The first conflict wins.
        {"( 1 + 'a' ) = ( True - True )", "1:3", scInteger},
    };
    // In the last row the brackets count as items too: the + is the third item and the - the
    // ninth. Both have conflicting operands, and the answer "1:3" names the earlier one.
    for (const auto& c : cases) {
        TscExpression e(nullptr);
        Feed(e, c.items);
        EXPECT_EQ(e.FinishTree(), c.conflict) << c.items;
        // The type is compared just for rows without a conflict; in the others the type column has
        // no effect.
        if (!*c.conflict) {
            EXPECT_EQ(e.TypeCode, c.type) << c.items;
        }
    }
}

// Objects may be tested for being the same or not, but have no order and no sum, so "<" and "+"
// must be reported as conflicts.
TEST(ScriptExpressions, ClassOperandsCompareOnlyForEquality)
{
    TscScript script(nullptr);
    // The class is declared so that the type name on the operands below can be found in the
    // script.
    script.AddItem("TComponent", new scripttest::ClassRecord(TComponent::StaticClass()));
    auto classOperand = [](TscExpression& e) {
        // A constant 0 would be typed as an integer. The node is therefore made by hand and given
        // its class type before it is pushed, and each call makes another one, since the two sides
        // of an operator are separate nodes.
        auto* node = new TscOperandNode(Variant(0));
        node->TypeCode = scClass;
        node->TypeText = "TComponent";
        e.PushOperand(node);
    };
    for (const char* op : {"<", "=", "<>", "+"}) {
        TscExpression e(&script);
        classOperand(e);
        // Set between the first operand and the operator, so the operator carries "2:4" and a
        // conflict has a position that can be told from a default.
        e.SourcePosText = "2:4";
        e.PushOperator(op);
        classOperand(e);
        const bool equality = String(op) == "=" || String(op) == "<>";
        EXPECT_EQ(e.FinishTree(), equality ? "" : "2:4") << op;
    }
}

// Two relations are checked side by side: whether types may meet in an expression, and whether a
// source may be stored in a target. They part in the first row, where Integer and Extended may be
// compared but an Extended may not be assigned to an Integer. Class rules have a direction: a
// TComponent fits a TPersistent target and not the other way round. Enumerations go by name
// without regard to case, so TKind and tkind are one type.
TEST(ScriptExpressions, CompatibilityRules)
{
    TscScript script(nullptr);
    // Both records are needed for the ancestry rows. TUnknown has none, so it is related to
    // nothing and must be refused.
    script.AddItem("TPersistent", new scripttest::ClassRecord(TPersistent::StaticClass()));
    script.AddItem("TComponent", new scripttest::ClassRecord(TComponent::StaticClass()));
    const struct {
        TscVarType target;
        const char* targetName;
        TscVarType source;
        const char* sourceName;
        bool compatible;
        bool assignable;
    } cases[] = {
        {scInteger, "", scExtended, "", true, false},   // a float is no Integer value
        {scInteger, "", scEnum, "TKind", true, true},
        {scInteger, "", scString, "", false, false},
        {scExtended, "", scInteger, "", true, true},
        {scBoolean, "", scInteger, "", false, false},
        {scString, "", scChar, "", true, true},
        {scString, "", scVariant, "", true, true},
        {scArray, "", scArray, "", true, true},
        {scEnum, "TKind", scEnum, "tkind", true, true},
        {scEnum, "TKind", scEnum, "TOther", false, false},
        {scClass, "TPersistent", scClass, "TComponent", true, true},   // a descendant
        {scClass, "TComponent", scClass, "TPersistent", false, false}, // an ancestor
        {scClass, "TComponent", scClass, "TUnknown", false, false},
        {scClass, "TComponent", scVariant, "", true, true},
        {scVariant, "", scClass, "TComponent", true, true},
        {scConstructor, "", scVariant, "", false, false},
    };
    for (const auto& c : cases) {
        const TscTypeRecord target(c.target, c.targetName);
        const TscTypeRecord source(c.source, c.sourceName);
        EXPECT_EQ(TypeRecordsCompatible(target, source, &script), c.compatible) << c.target << "<-" << c.source;
        // The same pair again, this time as items with a name, because ExpressionAssignable takes
        // variables where TypeRecordsCompatible takes bare type records.
        const TscCustomVariable t("t", c.targetName, c.target);
        const TscCustomVariable s("s", c.sourceName, c.source);
        EXPECT_EQ(ExpressionAssignable(&t, &s, &script), c.assignable) << c.target << "<-" << c.source;
    }
}

// The right operand is left out once the left one decides the result: "yes or F" and "no and F"
// make no call. "F or yes" still makes one, because the left side is read first even though the
// right one alone would settle it.
TEST(ScriptExpressions, ShortCircuitOfBooleanOperands)
{
    const struct {
        const char* condition;
        int calls;
        const char* printed;
    } cases[] = {
        {"yes or F", 0, "True"},   {"no or F", 1, "True"},   {"no and F", 0, "False"},
        {"yes and F", 1, "True"},  {"F or yes", 1, "True"},
    };
    for (const auto& c : cases) {
        Harness h;
        // Declared inside the loop, so each condition starts from zero; the method below counts
        // through a reference to it.
        int calls = 0;
        // F is added before the program is compiled, since the program text names it. It returns
        // True, so "no and F" printing False comes from the left operand.
        h.Script.AddMethod("function F: Boolean", [&calls](TObject*, TClass, const String&, Variant&) {
            ++calls;
            return Variant(true);
        });
        EXPECT_EQ(h.Run("var yes, no: Boolean; begin yes := True; no := False; Print(" + String(c.condition) +
                        "); end."),
                  c.printed)
            << c.condition;
        EXPECT_EQ(calls, c.calls) << c.condition;
    }
}

// Ranges include both ends, and they must survive being stored in a Variant: with v = [1, 3..5,
// 9], 4 is found inside the range and 9 after it, while 2 and 6 fall into the gaps.
TEST(ScriptExpressions, MembershipInSetsAndArrays)
{
    Harness h;
    EXPECT_EQ(h.Run("var v: Variant; begin\n"
                    "  Print(3 in [1, 3..5]); Print(6 in [1, 3..5]); Print('b' in ['a'..'c', 'x']);\n"
                    "  v := [1, 3..5, 9]; Print(4 in v); Print(9 in v); Print(2 in v); Print(6 in v);\n"
                    "end."),
              "True|False|True|True|True|False|False");
    // IN needs an array on its right.
    Harness other;
    // Compiling succeeds because v is a Variant, whose content is not known before the run; the
    // error belongs to Execute.
    ASSERT_TRUE(other.Compile("var v: Variant; begin v := 5; Print(1 in v); end.")) << other.Error();
    EXPECT_THROW(other.Script.Execute(), EVariantNotAnArrayError);
}

// The test follows the real class of the object behind the handle: the list is a live object but
// no TComponent, and 0 names no object at all, so both give False without an error.
TEST(ScriptExpressions, IsTestsTheClassOfAHandle)
{
    Harness h;
    h.Script.AddItem("TComponent", new scripttest::ClassRecord(TComponent::StaticClass()));
    TComponent component(nullptr);
    TStringList list;
    h.Script.AddVariable("C", "Variant", VarFromObject(&component));
    h.Script.AddVariable("L", "Variant", VarFromObject(&list));
    h.Script.AddVariable("N", "Variant", Variant(0));
    // The left value is converted to an integer: a handle held as a text or a floating
    // value names its object; a text or Null that is no number raises.
    h.Script.AddVariable("T", "Variant", Variant(IntToStr(HandleOf(&component))));
    h.Script.AddVariable("F", "Variant", Variant(double(HandleOf(&component))));
    h.Script.AddVariable("S", "Variant", Variant(String("abc")));
    h.Script.AddVariable("Z", "Variant", Null());
    EXPECT_EQ(h.Run("begin Print(C is TComponent); Print(L is TComponent); Print(N is TComponent); "
                    "Print(T is TComponent); Print(F is TComponent); end."),
              "True|False|False|True|True");
    // The two texts are compiled one after the other in the same harness. Both must compile, as S
    // and Z are Variants, and fail when the conversion to a handle is tried.
    for (const char* text : {"begin Print(S is TComponent); end.", "begin Print(Z is TComponent); end."}) {
        ASSERT_TRUE(h.Compile(text)) << h.Error();
        EXPECT_THROW(h.Execute(), EVariantTypeCastError) << text;
    }
}

// Operators of equal precedence chain through their left operands, so that a long sum is
// a tree as deep as it is long: it is typed, read and freed without recursing that deep.
TEST(ScriptExpressions, LongChainsCompileRunAndFree)
{
    // Gives first followed by terms - 1 copies of next: chain("1", " + 1", 3) is "1 + 1 + 1", so a
    // chain of ones adds up to its number of terms. With an empty first it gives a tail to hang on
    // another text.
    auto chain = [](const String& first, const String& next, int terms) {
        String text = first;
        for (int i = 1; i < terms; ++i)
            text += next;
        return text;
    };
    // The expected numbers follow from the lengths: 20000 ones plus x = 2 make 20002, and 5000
    // one-letter texts make a length of 5000. In the or chain the deciding True comes last, so no
    // operand before it can end the evaluation early.
    const struct {
        const char* language;
        String text;
        const char* output;
    } cases[] = {
        {"PascalScript", "var x: Integer; begin x := " + chain("1", " + 1", 40000) + "; Print(x) end.", "40000"},
        // Folded into x := x + (1 + 1 ...): the chain is searched for calls first.
        {"PascalScript", "var x: Integer; begin x := 2; x := " + chain("1", " + 1", 20000) + " + x; Print(x) end.",
         "20002"},
        {"PascalScript", "var s: String; begin s := " + chain("'a'", " + 'b'", 5000) + "; Print(Length(s)) end.",
         "5000"},
        // Short-circuit or all along the chain.
        {"PascalScript", "var b: Boolean; begin b := " + chain("False", " or False", 20000) + " or True; Print(b) end.",
         "True"},
        {"BasicScript", "s = " + chain("\"a\"", " & \"b\"", 20000) + "\nPrint(Length(s))\n", "20000"},
    };
    for (const auto& c : cases) {
        Harness h(c.language);
        // The message shows the first 40 characters, because the texts run to many thousands.
        EXPECT_EQ(h.Run(c.text), c.output) << c.language << ": " << c.text.substr(0, 40);
    }
    // A conflict far down the chain is found where it is (the position after the operator).
    Harness h;
    // The column can be worked out from the length of this head: the blank after it is at size +
    // 1, the "+" at size + 2, and the reported place behind the operator at size + 3. The 9999
    // further terms make sure that the search does not stop at the near end of the chain.
    const String head = "var x: Integer; begin x := " + chain("1", " + 1", 10000);
    EXPECT_FALSE(h.Compile(head + " + 'a'" + chain("", " + 1", 10000) + "; end."));
    EXPECT_EQ(h.Error(), "1:" + IntToStr(static_cast<Integer>(head.size()) + 3) + " Incompatible types");
}

// An assignment of the form x := x op e may become a statement that changes x in place, provided
// the result stays the same. Sums and products may have x on either side, but 5 - x may not be
// turned round: with x = 2 it gives 3, while x - 5 gives -3. Each row states both the expected
// form and the value after the run.
TEST(ScriptExpressions, SelfAssignmentFolding)
{
    const struct {
        const char* language;
        const char* declarations;
        const char* assignment;
        bool folded;
        const char* result;
    } cases[] = {
        {"PascalScript", "var x: Integer;", "x := 2; x := x + 1", true, "3"},
        {"PascalScript", "var x: Integer;", "x := 2; x := 1 + x", true, "3"},
        {"PascalScript", "var x: Integer;", "x := 2; x := x * 5", true, "10"},
        {"PascalScript", "var x: Extended;", "x := 2; x := x / 4", true, "0.5"},
        {"PascalScript", "var x: Integer;", "x := 2; x := x - 5", true, "-3"},
        {"PascalScript", "var x: Integer;", "x := 2; x := 5 - x", false, "3"},
        {"PascalScript", "var s: String;", "s := 'b'; s := 'a' + s", false, "ab"},
        {"PascalScript", "var s: String;", "s := 'b'; s := s + 'c'", true, "bc"},
        // The other operand makes a call: evaluated first, as written.
        {"PascalScript", "var x: Integer;", "x := 2; x := Bump(x) + x", false, "6"},
        // The variable is read before the call changes it.
        {"PascalScript", "var x: Integer;", "x := 2; x := x + Bump(x)", true, "4"},
        {"PascalScript", "var x: Integer;", "x := 2; x := (x + Bump(x)) * 1", false, "4"},
        // Text concatenation is never folded into an addition.
        {"BasicScript", "Dim s", "s = \"a\"\ns = s & 1", false, "a1"},
    };
    for (const auto& c : cases) {
        Harness h(c.language);
        // Bump sets its argument to 4 and returns 2, which makes the order of evaluation visible.
        // With x = 2, Bump(x) + x is 2 + 4 = 6, while x + Bump(x) is 2 + 2 = 4; reading x after
        // the call would give 6 there as well.
        h.Script.AddMethodEx("function Bump(var i: Integer): Integer",
                             [](TObject*, TClass, const String&, TscMethodHelper* call) {
                                 call->SetArgValue(0, Variant(4));
                                 return Variant(2);
                             });
        // Pascal wants its statements between begin and end; the Basic text is just its lines.
        const bool pascal = String(c.language) == "PascalScript";
        const String text = pascal ? String(c.declarations) + " begin " + c.assignment + " end."
                                   : String(c.declarations) + "\n" + c.assignment + "\n";
        ASSERT_TRUE(h.Compile(text)) << text << ": " << h.Error();
        TscStatement* main = h.Script.MainStatements.get();
        // The statement under test is the last one; those before it merely give the variable its
        // starting value.
        TscStatement* last = main->Statement(main->StatementCount() - 1);
        // The class of the statement tells whether it was folded: a plain assignment passes none
        // of the four casts.
        EXPECT_EQ(dynamic_cast<TscAssignPlusStmt*>(last) || dynamic_cast<TscAssignMinusStmt*>(last) ||
                      dynamic_cast<TscAssignMulStmt*>(last) || dynamic_cast<TscAssignDivStmt*>(last),
                  c.folded)
            << c.assignment;
        h.Script.Execute();
        // Finds the variable by the name in its declaration: "var s: String;" and "Dim s" contain
        // " s", the declarations of x do not. The search minds case, so the capital of String does
        // not count.
        TscCustomVariable* target = h.Script.Find(String(c.declarations).find(" s") != String::npos ? "s" : "x");
        EXPECT_EQ(VarToStr(target->ReadValue()), c.result) << c.assignment;
    }
}

// A text put before a text variable stays before it: x := a + x is not x := x + a for
// the variables that hold texts.
TEST(ScriptExpressions, PrependsToTextsKeepTheirOrder)
{
    // Char variables are included because they hold whole texts here: prepending to 'A' gives
    // "xA". In the second row '7' becomes "07" and then "007"; swapped operands would give "700"
    // and adding numbers would give 7.
    ExpectRuns({
        {"PascalScript", "var c: Char; begin c := 'A'; c := 'x' + c; Print(c) end.", "xA"},
        {"PascalScript", "var c: Char; begin c := '7'; c := '0' + c; c := '0' + c; Print(c) end.", "007"},
        {"PascalScript", "var s: String; begin s := 'A'; s := 'x' + s; Print(s) end.", "xA"},
        {"PascalScript", "var v: Variant; begin v := 'A'; v := 'x' + v; Print(v) end.", "xA"},
        {"C++Script", "char c; { c = \"A\"; c = \"x\" + c; Print(c); }", "xA"},
        {"C++Script", "string s; { s = \"A\"; s = \"x\" + s; Print(s); }", "xA"},
        {"C++Script", "Variant v; { v = \"A\"; v = \"x\" + v; Print(v); }", "xA"},
        {"BasicScript", "Dim c As Char\nc = \"A\"\nc = \"x\" + c\nPrint(c)\n", "xA"},
        {"BasicScript", "Dim s As String\ns = \"A\"\ns = \"x\" + s\nPrint(s)\n", "xA"},
        {"BasicScript", "Dim v\nv = \"A\"\nv = \"x\" + v\nPrint(v)\n", "xA"},
    });
}

// The tree the language builds for x := expression, with a to e host variables.
String TreeOf(const String& language, const String& expression)
{
    TscScript script(nullptr);
    // The language is chosen before Compile, which parses the text by it.
    script.SyntaxType = language;
    script.AddRTTI();
    // The variables are Variants holding Null, so types do not get in the way and the tree depends
    // on the grammar alone. The program is compiled but not run, so the Null values are never
    // read.
    for (const char* name : {"a", "b", "c", "d", "e", "x"})
        script.AddVariable(name, "Variant", Null());
    // Each language needs its smallest whole program around the assignment. In Basic the first "="
    // assigns and the later ones compare, so "x = a = 1" stores a comparison. The last branch
    // serves JScript.
    String text;
    if (language == "PascalScript")
        text = "begin x := " + expression + " end.";
    else if (language == "BasicScript")
        text = "x = " + expression + "\n";
    else if (language == "C++Script")
        text = "{ x = " + expression + "; }";
    else
        text = "x = " + expression + ";";
    script.GetLines()->SetText(text);
    // A failed compile comes back as text, so it appears as the actual value in the comparison
    // instead of ending the test.
    if (!script.Compile())
        return "error " + script.ErrorText;
    auto* assignment = dynamic_cast<TscAssignmentStmt*>(script.MainStatements->Statement(0));
    return assignment ? Render(assignment->Source->RootNode) : String("no assignment");
}

// Operators are rendered by one common set of texts, so "&&" and And both show as "and", and "=="
// shows as "=". That lets the groupings be compared: "a = b or c" gives (a = (b or c)) in Pascal,
// while C-like and Basic grammars put comparisons before the logical operators. Basic's Not takes
// the whole comparison after it, where "!" takes just the next operand.
TEST(ScriptExpressions, EachLanguageHasItsOwnPrecedence)
{
    const struct {
        const char* language;
        const char* expression;
        const char* tree;
    } cases[] = {
        {"C++Script", "a == 1 && b == 2", "((a = 1) and (b = 2))"},
        {"C++Script", "a + b * c == d || e", "(((a + (b * c)) = d) or e)"},
        {"C++Script", "!a && b", "((not a) and b)"},
        {"C++Script", "a < b == c > d", "((a < b) = (c > d))"},
        {"C++Script", "a || b && c", "(a or (b and c))"},
        {"C++Script", "a << 1 + b", "(a shl (1 + b))"},
        {"JScript", "a == 1 && b == 2", "((a = 1) and (b = 2))"},
        {"JScript", "a + b * c == d || e", "(((a + (b * c)) = d) or e)"},
        {"JScript", "!a && b", "((not a) and b)"},
        {"BasicScript", "a = 1 And b = 2 Or c", "(((a = 1) and (b = 2)) or c)"},
        {"BasicScript", "Not a = b And c", "((not (a = b)) and c)"},
        {"BasicScript", "a & b = c", "((a & b) = c)"},
        {"BasicScript", "a Or b Xor c", "((a or b) xor c)"},
        {"PascalScript", "a = b or c", "(a = (b or c))"},
        {"PascalScript", "not a and b", "((not a) and b)"},
        // Brackets give every language the same tree.
        {"PascalScript", "(a = 1) and (b = 2)", "((a = 1) and (b = 2))"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TreeOf(c.language, c.expression), c.tree) << c.language << ": " << c.expression;
}

// Evaluates bare expressions with a = 1, b = 2 and c = 3, with no program around them. For example
// a + b * c == 7 is 1 + 6 == 7, hence True without the second half.
TEST(ScriptExpressions, ConditionsOfEachLanguageEvaluate)
{
    const struct {
        const char* language;
        const char* expression;
        const char* value;
    } cases[] = {
        {"C++Script", "a == 1 && b == 2", "True"},
        {"C++Script", "a + b * c == 7 || a == 5", "True"},
        {"C++Script", "!(a == 1) && b == 2", "False"},
        {"JScript", "a == 1 && b == 2", "True"},
        {"JScript", "a != 1 || b == 2", "True"},
        {"BasicScript", "a = 1 And b = 2 Or c = 0", "True"},
        {"BasicScript", "a = 2 And b = 2 Or c = 0", "False"},
        {"PascalScript", "(a = 1) and (b = 2)", "True"},
    };
    for (const auto& c : cases) {
        TscScript script(nullptr);
        script.SyntaxType = c.language;
        script.AddRTTI();
        script.AddVariable("a", "Integer", 1);
        script.AddVariable("b", "Integer", 2);
        script.AddVariable("c", "Integer", 3);
        const Variant v = script.Evaluate(c.expression);
        // Checked apart from the value, because Evaluate returns a Variant after a failure too;
        // the message shows what it returned.
        EXPECT_FALSE(script.EvaluateFailed) << c.language << ": " << VarToStr(v);
        EXPECT_EQ(VarToStr(v), c.value) << c.language << ": " << c.expression;
    }
}

// Operands are read in place only where reading changes nothing: a variable whose value
// the host supplies, a text variable and a parameter each give what reading them gives,
// and an operand already read is dropped when the other one raises.
TEST(ScriptExpressions, OperandsGiveWhatReadingThemGives)
{
    // In the recursive row each level must still find its own t after the inner call has returned:
    // F(1) gives 'a..', F(2) adds its 'a.' and F(3) its 'a', which makes "a..a.a". In the last row
    // the left text has been read when 1 div z raises, and s must keep its old value.
    const struct {
        const char* text;
        const char* output;
    } cases[] = {
        // The host supplies Supplied's value (41) whatever is stored; Stored keeps its own.
        {"var Supplied, Stored: Integer;\n"
         "begin Supplied := 1; Stored := 1; Print(Supplied + 1); Print(Supplied < 2); Print(2 * Supplied);\n"
         "  Print(Stored + 1); Stored := Supplied; Print(Stored); end.",
         "42|False|82|2|41"},
        {"var s: String; c: Char;\n"
         "begin s := 'ab'; c := 'x'; Print(s + 'c'); Print(s = 'ab'); Print(c + s); Print('a' < s); end.",
         "abc|True|xab|True"},
        {"function F(n: Integer; t: String): String;\n"
         "begin if n > 1 then Result := F(n - 1, t + '.') + t else Result := t; end;\n"
         "begin Print(F(3, 'a')); end.",
         "a..a.a"},
        {"function Long: String; begin Result := 'a text longer than any short-text buffer'; end;\n"
         "var z: Integer; s: String;\n"
         "begin z := 0; s := 'kept';\n"
         "  try s := Long + IntToStr(1 div z); except Print(ExceptionClassName); end; Print(s); end.",
         "EDivByZero|kept"},
    };
    for (const auto& c : cases) {
        Harness h;
        // Answers 41 for Supplied and Null for other names. Null means that the host supplies
        // nothing, so Stored + 1 is 2 from the stored 1 until Stored := Supplied puts 41 there.
        h.Script.OnGetVarValue = [](const String& name, TscVarType, const Variant&) {
            return SameText(name, "Supplied") ? Variant(41) : Null();
        };
        EXPECT_EQ(h.Run(c.text), c.output) << c.text;
    }
}

} // namespace

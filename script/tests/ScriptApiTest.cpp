/*
 * Drives the script engine the way a host program does: it registers native functions, compiles
 * text, runs it, evaluates expressions and calls compiled procedures by name. Most tests go
 * through a Harness, which prepares a script with the built-in functions and a Print procedure,
 * and compare the printed texts, joined by '|', with one expected string. A text has to be
 * compiled before Execute or CallFunction can reach what it declares. Native handlers are lambdas
 * that may call back into the script that is running, so some tests check that the engine can be
 * entered again without losing its state.
 */
#include "script/Script.h"

#include "platform/core/Exceptions.h"
#include "script/Languages.h"
#include "script/Statements.h"
#include "script/tests/ScriptHarness.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using scripttest::Harness;

TEST(ScriptApi, LaterRegistrationsHideEarlierOnes)
{
    Harness h;
    int hostA = 0;
    int hostB = 0;
    // The handler keeps the bare pointer, which is enough here because both texts are string
    // literals and outlive the script.
    auto answer = [](const char* text) {
        return [text](TObject*, TClass, const String&, Variant&) { return Variant(String(text)); };
    };
    // The tag is an address used as an identity; the value of the int is not used. Whatever is
    // registered while it is set belongs to that host.
    h.Script.AddedByTag = &hostA;
    h.Script.AddMethod("function Who: String", answer("first"));
    h.Script.AddedByTag = &hostB;
    h.Script.AddMethod("function Who: String", answer("second"));
    h.Script.AddedByTag = nullptr;
    EXPECT_EQ(h.Script.Evaluate("Who"), Variant(String("second")));
    // Dropping the second host's items uncovers the first Who, so the earlier registration was
    // hidden and not replaced.
    h.Script.ClearItems(&hostB);
    EXPECT_EQ(h.Script.Evaluate("Who"), Variant(String("first")));
}

// A script compiled again runs what its text, language, grammar, identifier characters,
// included units and the names it is given say now, whatever was compiled before.
TEST(ScriptApi, ACompileReadsWhatHoldsNow)
{
    const String pascal = "begin Print(1) end.";
    const String other = "begin Print(2) end.";
    const String cppText = "{ Print(3); }";
    // Each run in a script of its own, as set up by prepare.
    auto run = [](const String& language, const String& text, const std::function<void(TscScript&)>& prepare) {
        // A new script per run means that anything carried over from one run to the next would
        // have to live outside the script object.
        Harness h(language);
        // The nullptr passed by many calls becomes an empty std::function, which tests false;
        // calling it would throw.
        if (prepare)
            prepare(h.Script);
        return h.Run(text);
    };

    // The same text again, then another, then the first once more.
    EXPECT_EQ(run("PascalScript", pascal, nullptr), "1");
    EXPECT_EQ(run("PascalScript", pascal, nullptr), "1");
    EXPECT_EQ(run("PascalScript", other, nullptr), "2");
    EXPECT_EQ(run("PascalScript", pascal, nullptr), "1");

    // A text read in one language is not taken as read in another.
    EXPECT_NE(run("C++Script", pascal, nullptr), "1");
    EXPECT_EQ(run("C++Script", cppText, nullptr), "3");

    // A language registered anew under its name reads with its new grammar.
    RegisterScriptLanguage("@Changing", GetScriptLanguageGrammar("PascalScript"));
    // This run has to come before the grammar is changed: it makes sure the text has already been
    // read once under this name.
    EXPECT_EQ(run("@Changing", pascal, nullptr), "1");
    // The registration belongs to no single script: the harness made by the next run finds the new
    // grammar by the language name alone.
    RegisterScriptLanguage("@Changing", GetScriptLanguageGrammar("C++Script"));
    EXPECT_NE(run("@Changing", pascal, nullptr), "1");
    EXPECT_EQ(run("@Changing", cppText, nullptr), "3");

    // Identifiers with the characters 128-255 only where the script allows them.
    const String extended = "var \xC0x: Integer; begin \xC0x := 4; Print(\xC0x) end.";
    // Returns a prepare function that holds the flag by value. It runs before the compile, so the
    // flag is in force when the text is read.
    auto extendedChars = [](bool on) { return [on](TscScript& s) { s.ExtendedIdentChars = on; }; };
    EXPECT_EQ(run("PascalScript", extended, extendedChars(true)), "4");
    // The same text has just compiled with the flag on. Reusing that result would print 4 here,
    // although the identifier is no longer allowed.
    EXPECT_NE(run("PascalScript", extended, extendedChars(false)), "4");
    EXPECT_EQ(run("PascalScript", extended, extendedChars(true)), "4");

    // An included unit is read as it is at each compile.
    String unit = "function UnitValue: Integer; begin Result := 5; end; begin end.";
    // Both lambdas hold unit by reference, so assigning a new text to it below changes what the
    // next compile is given.
    auto units = [&unit](TscScript& s) {
        s.OnGetUnit = [&unit](TscScript*, const String&, String& text) { text = unit; };
    };
    const String usesUnit = "uses 'unit.pas'; begin Print(UnitValue) end.";
    EXPECT_EQ(run("PascalScript", usesUnit, units), "5");
    unit = "function UnitValue: Integer; begin Result := 6; end; begin end.";
    // The main text is the same as before and the unit alone differs, so a match on the main text
    // cannot be enough to reuse a result.
    EXPECT_EQ(run("PascalScript", usesUnit, units), "6");

    // The names the host gives are looked up at each compile of the same script, whose
    // host clears what it gave and the script declared before compiling again.
    int host = 0;
    const String named = "begin Print(HostValue) end.";
    // Unlike run above, the three compiles below share one script, so names left by one of them
    // would be visible to the next.
    Harness names;
    auto compileWith = [&](const char* type, const Variant& value) {
        // The order matters: the old items go first, then the tag is set so that both HostValue
        // and what the compile adds can be cleared by the next call.
        names.Script.ClearItems(&host);
        names.Script.AddedByTag = &host;
        if (type)
            names.Script.AddVariable("HostValue", type, value);
        const String result = names.Run(named);
        names.Script.AddedByTag = nullptr;
        return result;
    };
    EXPECT_EQ(compileWith("Integer", 7), "7");
    // With no HostValue the name cannot be resolved and Run gives a text starting with "error". A
    // binding left from the first compile would still print 7.
    EXPECT_NE(compileWith(nullptr, Null()), "7");
    // The name comes back with another type, so its type has to be looked up again as well as its
    // value.
    EXPECT_EQ(compileWith("String", String("eight")), "eight");
}

TEST(ScriptApi, CallFunctionReachesOnlyTheScriptsOwnProcedures)
{
    TscScript parent(nullptr);
    // This script is made without a Harness, so it has to add the built-in items itself, as the
    // Harness constructor does for h.
    parent.AddRTTI();
    Harness h;
    // The child holds a plain pointer to its parent. Because parent is declared before h, it is
    // destroyed after it.
    h.Script.ParentScript = &parent;
    parent.GetLines()->SetText("function InParent: Integer; begin Result := 1; end; begin end.");
    ASSERT_TRUE(parent.Compile()) << parent.ErrorText;
    // Find climbs to the parent and FindLocal does not. CallFunction behaves like FindLocal, and
    // answers Null both for a parent's function and for a name nobody declared.
    EXPECT_NE(h.Script.Find("InParent"), nullptr);
    EXPECT_EQ(h.Script.FindLocal("InParent"), nullptr);
    EXPECT_TRUE(VarIsNull(h.Script.CallFunction("InParent", Null())));
    EXPECT_TRUE(VarIsNull(h.Script.CallFunction("Nothing", Null())));
    // The same function returns 1 when called on its own script, so the Null above comes from the
    // lookup and not from the function.
    EXPECT_EQ(parent.CallFunction("InParent", Null()), Variant(1));
}

TEST(ScriptApi, CallFunctionVarCopiesParametersBack)
{
    Harness h;
    ASSERT_TRUE(h.Compile("procedure P(var A: Integer; B: Integer); begin A := 5; B := 9; end; begin end.")) << h.Error();
    // The array serves as input and output: it goes in as 1, 2 and comes back as 5, 9. B is copied
    // back too although it is not a var parameter, so a caller must not count on its arguments
    // staying unchanged.
    Variant args = VarArrayOf({Variant(1), Variant(2)});
    // P is a procedure, so there is no result to return; its effect shows in args alone.
    EXPECT_TRUE(VarIsNull(h.Script.CallFunctionVar("P", args)));
    EXPECT_EQ(args.GetElement({0}), Variant(5));
    EXPECT_EQ(args.GetElement({1}), Variant(9));
}

TEST(ScriptApi, CallFunctionArguments)
{
    Harness h;
    // F counts its calls in a global variable so that the test can tell later whether its body was
    // entered.
    ASSERT_TRUE(h.Compile("var calls: Integer;\n"
                          "function F(a: Integer; b: String = 'dflt'; c: Integer = 7): String;\n"
                          "begin calls := calls + 1; Result := IntToStr(a) + b + IntToStr(c); end;\n"
                          "function G(a: Integer; s: String): String; begin Result := IntToStr(a) + '[' + s + ']'; end;\n"
                          "begin end."))
        << h.Error();
    EXPECT_EQ(h.Script.CallFunction("F", VarArrayOf({Variant(1), Variant(String("x")), Variant(2)})),
              Variant(String("1x2")));
    // Missing arguments take their defaults, else the initial value of their type; a
    // value from an earlier call never leaks into this one.
    EXPECT_EQ(h.Script.CallFunction("F", VarArrayOf({Variant(3)})), Variant(String("3dflt7")));
    EXPECT_EQ(h.Script.CallFunction("G", VarArrayOf({Variant(4), Variant(String("s"))})), Variant(String("4[s]")));
    // Null passes no arguments at all. G declares no defaults, so a becomes 0 and s an empty text;
    // values kept from the call above would give "4[s]".
    EXPECT_EQ(h.Script.CallFunction("G", Null()), Variant(String("0[]")));
    // Surplus arguments raise before anything runs.
    const Integer before = h.Script.Find("calls")->ReadValue().AsInteger();
    // F takes three parameters and gets four. If nothing is thrown, ADD_FAILURE marks the test as
    // failed but lets it go on to the counter check.
    try {
        h.Script.CallFunction("F", VarArrayOf({Variant(1), Variant(2), Variant(3), Variant(4)}));
        ADD_FAILURE() << "surplus arguments were accepted";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Too many actual parameters");
    }
    // The counter would be one higher if F had started before the arguments were counted.
    EXPECT_EQ(h.Script.Find("calls")->ReadValue().AsInteger(), before);
}

TEST(ScriptApi, EvaluateInEveryLanguage)
{
    const struct {
        const char* language;
        const char* expression;
        const char* value;
        bool failed;
    } cases[] = {
        {"PascalScript", "1 + 2", "3", false},
        {"PascalScript", "1 +", "Expression expected", true},
        {"C++Script", "1 + 2", "3", false},
        {"BasicScript", "1 + 2", "3", false},
        {"JScript", "1 + 2", "3", false},
        {"C++Script", "a * 2", "Undeclared identifier: 'a'", true},
        {"JScript", "Copy(\"abc\", 2, 1)", "b", false},
    };
    // A failed Evaluate does not throw: it returns the error message as its value. A caller has to
    // read EvaluateFailed to tell "Expression expected" from an expression that yields that same
    // text.
    for (const auto& c : cases) {
        Harness h(c.language);
        const Variant v = h.Script.Evaluate(c.expression);
        EXPECT_EQ(VarToStr(v), c.value) << c.language << ": " << c.expression;
        EXPECT_EQ(h.Script.EvaluateFailed, c.failed) << c.language << ": " << c.expression;
    }
}

TEST(ScriptApi, EvaluateIsSilentAndSeesTheRunningProcedure)
{
    Harness h;
    int lines = 0;
    h.Script.OnRunLine = [&lines](TscScript*, const String&, const String&) { ++lines; };
    String seen;
    h.Script.AddMethod("procedure Peek", [&](TObject*, TClass, const String&, Variant&) {
        // Evaluate is called from a native handler while P(21) is still active, so n is found as
        // the parameter of that call and the result is 42.
        seen = VarToStr(h.Script.Evaluate("n * 2"));
        return Null();
    });
    ASSERT_TRUE(h.Compile("procedure P(n: Integer); begin Peek; end; begin P(21); end.")) << h.Error();
    h.Execute();
    EXPECT_EQ(seen, "42");
    // The count is taken after the run, whose own lines may well have been reported; what matters
    // is that the next Evaluate adds none.
    const int afterRun = lines;
    EXPECT_EQ(h.Script.Evaluate("1 + 2"), Variant(3));
    EXPECT_EQ(lines, afterRun);
    // The handler is still in place afterwards, so a host that watches lines goes on receiving
    // them.
    EXPECT_TRUE(static_cast<bool>(h.Script.OnRunLine));
}

TEST(ScriptApi, TerminateInsideAProcedure)
{
    Harness h;
    // Terminate is called from inside a native handler and returns normally; the script stops once
    // control is back in the engine.
    h.Script.AddMethod("procedure Halt", [&h](TObject*, TClass, const String&, Variant&) {
        h.Script.Terminate();
        return Null();
    });
    ASSERT_TRUE(h.Compile("var stop: Boolean;\n"
                          "procedure P; begin Print('p1'); if stop then Halt; Print('p2'); end;\n"
                          "begin P; Print('main'); end."))
        << h.Error();
    // The value is set between compiling and running and survives the start of Execute, otherwise
    // stop would be False and p2 would be printed.
    h.Script.SetVariableValue("stop", true);
    // Neither p2 nor main appears: Terminate ends the whole script, not just the procedure that
    // called Halt.
    EXPECT_EQ(h.Execute(), "p1");
    h.Script.SetVariableValue("stop", false);
    // A terminated script runs in full the next time without being compiled again, so the stop
    // request must not outlast its run.
    EXPECT_EQ(h.Execute(), "p1|p2|main");
}

TEST(ScriptApi, RunningTwiceGivesTheSameOutput)
{
    Harness h;
    // The text leaves blocks by continue, exit and break. The loop prints 1 and 3, exit still
    // passes through finally and prints f, and break ends the endless loop so that end is reached.
    ASSERT_TRUE(h.Compile("var i: Integer;\n"
                          "procedure P; begin try exit; finally Print('f'); end; end;\n"
                          "begin for i := 1 to 3 do begin if i = 2 then continue; Print(i); end; P;\n"
                          "while True do break; Print('end'); end."))
        << h.Error();
    const String first = h.Execute();
    EXPECT_EQ(first, "1|3|f|end");
    // A continue, exit or break still pending from the first run would cut the second one short.
    EXPECT_EQ(h.Execute(), first);
}

TEST(ScriptApi, ClearKeepsTheModules)
{
    Harness h;
    // No tag is set, so this variable is not a module's item and goes with Clear.
    h.Script.AddVariable("HostValue", "Integer", 1);
    ASSERT_TRUE(h.Compile("var Mine: Integer;\nprocedure P; begin end;\nbegin Mine := 1; end.")) << h.Error();
    EXPECT_EQ(h.Script.GetCodeLines(""), "3,");
    h.Script.Clear();
    EXPECT_EQ(h.Script.Find("Mine"), nullptr);
    EXPECT_EQ(h.Script.Find("P"), nullptr);
    EXPECT_EQ(h.Script.Find("HostValue"), nullptr);
    EXPECT_NE(h.Script.Find("IntToStr"), nullptr);
    EXPECT_EQ(h.Script.GetCodeLines(""), "");
    // The statement list itself remains usable after Clear and is merely empty.
    EXPECT_EQ(h.Script.MainStatements->Count(), 0);
    // The same text compiles again.
    EXPECT_TRUE(h.Compile("var Mine: Integer;\nbegin Mine := 1; end.")) << h.Error();
}

TEST(ScriptApi, ReportCacheTemplate)
{
    Harness h;
    ASSERT_TRUE(h.Compile("function ru3f0: Variant; begin Result := 1+2 end; begin end.")) << h.Error();
    // The function is called without Execute having run first; compiling is enough. Its last
    // statement needs no semicolon before end.
    EXPECT_EQ(h.Script.CallFunction("ru3f0", Null()), Variant(3));
}

TEST(ScriptApi, AProcedureCalledByTheHostWhileRunningKeepsItsLocals)
{
    Harness h;
    // The handler starts P a second time while the first call is waiting inside it. The test n = 1
    // in the script keeps this from going on forever.
    h.Script.AddMethod("procedure Reenter", [&h](TObject*, TClass, const String&, Variant&) {
        h.Script.CallFunction("P", VarArrayOf({Variant(2)}));
        return Null();
    });
    ASSERT_TRUE(h.Compile("procedure P(n: Integer); var local: String;\n"
                          "begin local := 'L' + IntToStr(n); if n = 1 then Reenter; Print(local); end;\n"
                          "begin P(1); end."))
        << h.Error();
    // P(1) stores L1, the inner P(2) prints L2, then the outer call prints its own text. If both
    // calls shared their locals, the output would be L2|L2.
    EXPECT_EQ(h.Execute(), "L2|L1");
}

TEST(ScriptApi, ResultsOfFunctionsThatNeverSetThem)
{
    Harness h;
    ASSERT_TRUE(h.Compile("function I: Integer; begin end;\nfunction S: String; begin end;\n"
                          "function B: Boolean; begin end;\nbegin end."))
        << h.Error();
    // A function that never assigns Result gives the initial value of its type, not Null, so the
    // host can use the result without a check.
    EXPECT_EQ(h.Script.CallFunction("I", Null()), Variant(0));
    EXPECT_EQ(h.Script.CallFunction("S", Null()), Variant(String()));
    EXPECT_EQ(h.Script.CallFunction("B", Null()), Variant(false));
}

TEST(ScriptApi, GlobalFunctionsWithBothHandlerForms)
{
    Harness h;
    // A global function has neither an instance nor a class, and its name arrives in upper case
    // whatever the spelling in the declaration. Writing to params is how a var argument gets back
    // to the script: x goes from 4 to 8.
    h.Script.AddMethod("procedure Twice(var x: Integer)", [](TObject* instance, TClass cls, const String& name,
                                                             Variant& params) {
        EXPECT_EQ(instance, nullptr);
        EXPECT_EQ(cls, nullptr);
        EXPECT_EQ(name, "TWICE");
        params.PutElement({0}, params.GetElement({0}) * Variant(2));
        return Null();
    });
    // This form gives the handler the method item itself and reads arguments by position from 0.
    // The separator is argument 2 but is placed between the other two, and is '-' when the call
    // leaves it out.
    h.Script.AddMethodEx("function Join(a, b: String; sep: String = '-'): String",
                         [](TObject*, TClass, const String&, TscMethodHelper* call) {
                             return Variant(call->ArgValue(0).AsString() + call->ArgValue(2).AsString() +
                                            call->ArgValue(1).AsString());
                         });
    EXPECT_EQ(h.Run("var x: Integer; begin x := 4; Twice(x); Print(x); Print(Join('a', 'b')); "
                    "Print(Join('a', 'b', '+')); end."),
              "8|a-b|a+b");
    // The description defaults to the name; the category is kept for the designer.
    auto* join = dynamic_cast<TscMethodHelper*>(h.Script.Find("Join"));
    // A failed cast would leave a null pointer, so the test has to stop here before the fields are
    // read.
    ASSERT_NE(join, nullptr);
    EXPECT_EQ(join->DescriptionText, "Join");
    EXPECT_EQ(dynamic_cast<TscMethodHelper*>(h.Script.Find("Copy"))->CategoryName, "ctString");
}

TEST(ScriptApi, ArrayIndexObjectReadsUpToThreeDimensions)
{
    Harness h;
    TscArrayHelper helper("__ArrayHelper", "", scVariant, -1);
    TscVariable holder("v", "", scVariant);
    // The bounds come in pairs, so eight numbers make four dimensions of 0 to 1. That is one more
    // than the helper handles, and reading gives Null instead of raising.
    holder.StoredValue = VarArrayCreate({0, 1, 0, 1, 0, 1, 0, 1}, varVariant);
    helper.BaseItem = &holder;
    helper.Param(0)->WriteValue(0);
    EXPECT_TRUE(VarIsNull(helper.ReadValue()));
    // The helper fetches the array through BaseItem at each read, so a new StoredValue is enough
    // and the helper need not be set up again.
    holder.StoredValue = VarArrayCreate({0, 1, 0, 1, 0, 1}, varVariant);
    holder.StoredValue.PutElement({1, 0, 1}, Variant(String("z")));
    helper.Param(1)->WriteValue(0);
    helper.Param(2)->WriteValue(1);
    // The parameters now hold 1, 0, 1 for the first to third dimension, whatever the order they
    // were written in, which selects the element set above.
    helper.Param(0)->WriteValue(1);
    EXPECT_EQ(helper.ReadValue(), Variant(String("z")));
}

} // namespace

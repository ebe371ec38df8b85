#include "script/Statements.h"

#include "platform/core/Variant.h"
#include "platform/ui/Backend.h"
#include "platform/ui/testing/TestRobot.h"
#include "script/Script.h"
#include "script/tests/ScriptHarness.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using scripttest::ExpectRuns;
using scripttest::Harness;
using scripttest::RunCase;

TEST(ScriptStatements, LoopsAndJumps)
{
    ExpectRuns({
        // Basic For: floating steps, counting down, a bound taken once.
        {"BasicScript", "For i = 1 To 2 Step 0.5\nPrint(i)\nNext\n", "1|1.5|2"},
        {"BasicScript", "For i = 3 To 1 Step -1\nPrint(i)\nNext\n", "3|2|1"},
        {"BasicScript", "n = 2\nFor i = 1 To n\nn = 5\nPrint(i)\nNext\n", "1|2"},
        // break inside an if inside a while leaves the while only.
        {"PascalScript",
         "var i: Integer; begin i := 0; while i < 10 do begin i := i + 1; if i = 2 then break; end; Print(i); end.",
         "2"},
        // continue in repeat still tests the condition.
        {"PascalScript",
         "var i: Integer; begin i := 0; repeat i := i + 1; continue; Print('no'); until i = 3; Print(i); end.", "3"},
        // C-like loops: do-while, for with its three parts, continue.
        {"C++Script", "int i; { i = 0; do { i++; } while (i < 3); Print(i); }", "3"},
        {"C++Script", "int i; { for (i = 0; i < 5; i++) { if (i == 1) continue; if (i == 3) break; Print(i); } }",
         "0|2"},
        {"JScript", "for (var i = 0; i < 3; i++) Print(i);", "0|1|2"},
        // A case runs the first matching label only.
        {"PascalScript", "begin case 4 of 1..5: Print('a'); 4: Print('b'); else Print('c'); end; end.", "a"},
        {"BasicScript", "Select Case 7\nCase 1, 2: Print(1)\nCase Else: Print(2)\nEnd Select\n", "2"},
        // exit ends the procedure, not its caller.
        {"PascalScript",
         "procedure P; begin Print(1); exit; Print(2); end; begin P; Print(3); end.", "1|3"},
        // return leaves the function with its value.
        {"C++Script", "int F() { return 5; Print(0); } { Print(F()); }", "5"},
        {"JScript", "function F(x) { if (x > 1) return \"big\"; return \"small\"; } Print(F(2)); Print(F(0));",
         "big|small"},
        {"BasicScript", "Function F(x)\nIf x > 1 Then\nReturn 1\nEnd If\nReturn 2\nEnd Function\nPrint(F(5))\n", "1"},
    });
}

// An assignment reads its value before it works out where the value goes: a call in the
// target's index that changes the source variable does not change what is stored.
TEST(ScriptStatements, AssignmentReadsTheSourceBeforeTheTarget)
{
    ExpectRuns({
        {"PascalScript",
         "var a: array[0..3] of Integer; x: Integer;\n"
         "function Slot: Integer; begin x := x + 10; Result := 1; end;\n"
         "begin x := 2; a[Slot] := x; Print(a[1]); Print(x); end.",
         "2|12"},
        {"PascalScript",
         "var a: array[0..3] of String; s: String;\n"
         "function Slot: Integer; begin s := s + 'b'; Result := 2; end;\n"
         "begin s := 'a'; a[Slot] := s; Print(a[2]); Print(s); end.",
         "a|ab"},
    });
}

// s := s + a (also s := s + a + b, s += a and Basic's s = s & a) on a String variable gives
// the sum as written, also when a value read for it changes the variable or is no text.
TEST(ScriptStatements, AppendingToATextVariable)
{
    ExpectRuns({
        {"PascalScript", "var s: String; begin s := 'a'; s := s + 'b'; s := s + 'c' + 'd'; s := s + s; Print(s) end.",
         "abcdabcd"},
        // A function read for the append changes the text: the sum takes the text as it was.
        {"PascalScript",
         "var s: String;\n"
         "function Swap: String; begin s := 'zzz'; Result := 'y' end;\n"
         "begin s := 'a'; s := s + Swap; Print(s) end.",
         "ay"},
        {"PascalScript",
         "var s: String;\n"
         "function Grow: String; begin s := s + 'q'; Result := 'y' end;\n"
         "begin s := 'a'; s := s + Grow + Grow; Print(s) end.",
         "ayy"},
        {"PascalScript",
         "var s: String;\n"
         "function Poke: String; begin s[1] := 'z'; Result := s end;\n"
         "begin s := 'ab'; s := s + Poke; Print(s) end.",
         "abzb"},
        // Each activation of a recursive function appends to its own text.
        {"PascalScript",
         "function R(n: Integer): String; var t: String;\n"
         "begin t := IntToStr(n); if n > 0 then t := t + R(n - 1); Result := t end;\n"
         "begin Print(R(3)) end.",
         "3210"},
        // A number added to a text is an addition: '12' + 1 is 13.
        {"PascalScript", "var s: String; v: Variant; begin s := '1'; v := 1; s := s + '2' + v; Print(s) end.", "13"},
        {"PascalScript", "var s: String; v: Variant; begin s := '1'; v := 1; s := s + v; Print(s) end.", "2"},
        {"BasicScript", "Dim s As String\nDim v\nv = 1\ns = \"a\"\ns = s & v & \"b\"\nPrint(s)\n", "a1b"},
        {"C++Script", "string s; { s = \"a\"; s += \"b\"; s = s + s; Print(s); }", "abab"},
    });

    // Untyped variables follow the same rule.
    ExpectRuns({
        {"JScript", "var s = \"a\"; s += \"b\"; s = s + \"c\" + \"d\"; s = s + s; Print(s);", "abcdabcd"},
        {"JScript", "var s = \"1\"; s = s + \"2\" + 1; Print(s);", "13"},
        {"JScript", "var s = 1; s += \"2\"; Print(s);", "3"},
        {"JScript", "var s; function Swap() { s = \"zzz\"; return \"y\"; } s = \"a\"; s = s + Swap(); Print(s);",
         "ay"},
        {"BasicScript", "Dim s\ns = \"a\"\ns = s & 1 & \"b\"\ns = s + \"c\"\nPrint(s)\n", "a1bc"},
        {"BasicScript", "Dim s\ns = \"1\"\ns = s + 2\nPrint(s)\n", "3"},
        {"PascalScript", "var v: Variant; begin v := 'a'; v := v + 'b'; v := v + v; Print(v) end.", "abab"},
    });

    // A variable whose value the host supplies appends to that value.
    Harness h;
    h.Script.OnGetVarValue = [](const String& name, TscVarType, const Variant& old) {
        return name == "s" && VarToStr(old).empty() ? Variant("host") : Null();
    };
    EXPECT_EQ(h.Run("var s: String; begin s := s + '!'; Print(s) end."), "host!");
}

// The appends of a loop grow the variable's text where it is, without copying it.
TEST(ScriptStatements, AppendsGrowTheTextInPlace)
{
    const struct {
        const char* language;
        const char* text;
    } cases[] = {
        {"PascalScript", "var s: String; i: Integer; begin for i := 1 to 1000 do s := s + 'x'; end."},
        {"PascalScript", "var s: String; i: Integer; begin for i := 1 to 500 do s := s + 'x' + 'y'; end."},
        {"BasicScript", "Dim s As String\nFor i = 1 To 1000\ns = s & \"x\"\nNext\n"},
        {"C++Script", "string s; int i; { for (i = 0; i < 1000; i++) s += \"x\"; }"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Harness h(c.language);
        ASSERT_TRUE(h.Compile(c.text)) << h.Error();
        auto* s = dynamic_cast<TscStringVariable*>(h.Script.FindLocal("s"));
        ASSERT_NE(s, nullptr);
        s->Text.reserve(4096);
        const char* buffer = s->Text.data();
        h.Script.Execute();
        EXPECT_EQ(s->Text.size(), 1000u);
        EXPECT_EQ(s->Text.data(), buffer);
    }

    // The same for untyped variables holding a text.
    const struct {
        const char* language;
        const char* text;
    } untyped[] = {
        {"JScript", "var s, i; for (i = 0; i < 1000; i++) s += \"x\";"},
        {"JScript", "var s, i; for (i = 0; i < 500; i++) s = s + \"x\" + \"y\";"},
        {"BasicScript", "Dim s\nFor i = 1 To 1000\ns = s & \"x\"\nNext\n"},
        {"BasicScript", "Dim s\nFor i = 1 To 1000\ns = s + \"x\"\nNext\n"},
        {"PascalScript", "var s: Variant; i: Integer; begin for i := 1 to 1000 do s := s + 'x'; end."},
    };
    for (const auto& c : untyped) {
        SCOPED_TRACE(c.text);
        Harness h(c.language);
        ASSERT_TRUE(h.Compile(c.text)) << h.Error();
        TscCustomVariable* s = h.Script.FindLocal("s");
        ASSERT_NE(s, nullptr);
        String start;
        start.reserve(4096);
        s->StoredValue = Variant(std::move(start));
        const char* buffer = s->StoredValue.TextPayload()->data();
        h.Script.Execute();
        ASSERT_NE(s->StoredValue.TextPayload(), nullptr);
        EXPECT_EQ(s->StoredValue.TextPayload()->size(), 1000u);
        EXPECT_EQ(s->StoredValue.TextPayload()->data(), buffer);
    }
}

TEST(ScriptStatements, FinallyPartsRunWhole)
{
    ExpectRuns({
        // A break pending from the body does not cut the finally part short.
        {"PascalScript",
         "var i: Integer; begin for i := 1 to 3 do try break; finally Print('a'); Print('b'); end; Print('after'); end.",
         "a|b|after"},
        // An exit in the body: the finally part runs whole, then the procedure ends.
        {"PascalScript",
         "procedure P; begin try exit; finally Print('f1'); Print('f2'); end; Print('no'); end; begin P; end.",
         "f1|f2"},
        // An exit in the finally part ends only the finally part: the body asked for none.
        {"PascalScript",
         "procedure P; begin try Print(1); finally Print(2); exit; Print(3); end; Print(4); end; begin P; Print(5); end.",
         "1|2|4|5"},
        {"PascalScript", "begin try Print(1); finally Print(2); exit; end; Print(4); end.", "1|2|4"},
        // An exit of the body still holds after a finally part that exits too.
        {"PascalScript",
         "procedure P; begin try exit; finally Print(1); exit; end; Print('no'); end; begin P; Print(2); end.",
         "1|2"},
        // A continue in the body survives the finally part.
        {"PascalScript",
         "var i: Integer; begin for i := 1 to 2 do begin try continue; finally Print(i); end; Print('no'); end; end.",
         "1|2"},
    });
}

TEST(ScriptStatements, BreakAndContinueNeedALoop)
{
    const struct {
        const char* language;
        const char* text;
    } rejected[] = {
        {"PascalScript", "begin break; end."},
        {"PascalScript", "begin if True then continue; end."},
        {"PascalScript", "procedure P; begin break; end; var i: Integer; begin for i := 1 to 2 do P; end."},
        {"C++Script", "int x; { switch (x) { case 1: continue; } }"},
        {"JScript", "break;"},
        {"BasicScript", "Sub P\nbreak\nEnd Sub\n"},
    };
    for (const auto& c : rejected) {
        Harness h(c.language);
        EXPECT_FALSE(h.Compile(c.text)) << c.text;
        EXPECT_EQ(h.Script.ErrorText, "BREAK or CONTINUE outside of a loop") << c.text;
    }
}

TEST(ScriptStatements, CLikeCaseTakesUpItsBreak)
{
    // The switch consumes the break of the branch it ran: nothing stays pending, so the
    // statements after it run, on every run.
    Harness h("C++Script");
    ASSERT_TRUE(h.Compile("int x; { x = 1; switch (x) { case 1: { Print(\"one\"); break; } default: "
                          "Print(\"other\"); } Print(\"after\"); }"))
        << h.Error();
    EXPECT_EQ(h.Execute(), "one|after");
    EXPECT_EQ(h.Execute(), "one|after");

    // Inside a loop a break in a case ends the case, not the loop.
    Harness loop("JScript");
    EXPECT_EQ(loop.Run("for (var i = 0; i < 3; i++) { switch (i) { case 1: { Print(\"one\"); break; } } Print(i); }"),
              "0|one|1|2");
}

// The start, bound and step keep their kinds: the loop variable of a loop over dates
// holds dates. Texts are counted as numbers.
TEST(ScriptStatements, BasicForKeepsTheKindsOfItsValues)
{
    ExpectRuns({
        {"BasicScript", "For d = EncodeDate(2024, 1, 30) To EncodeDate(2024, 1, 30) + 2\nPrint(d)\nNext\n",
         "2024-01-30|2024-01-31|2024-02-01"},
        {"BasicScript", "For d = EncodeDate(2024, 3, 2) To EncodeDate(2024, 2, 28) Step -2\nPrint(d)\nNext\n",
         "2024-03-02|2024-02-29"},
        {"BasicScript", "For b = True To 0\nPrint(b)\nNext\n", "True|0"},
        {"BasicScript", "For i = \"5\" To \"10\" Step 5\nPrint(i)\nNext\n", "5|10"},
    });
}

TEST(ScriptStatements, BasicForWithANullBoundRaises)
{
    Harness h("BasicScript");
    ASSERT_TRUE(h.Compile("Dim n\nFor i = 1 To n\nPrint(i)\nNext\n")) << h.Error();
    EXPECT_THROW(h.Script.Execute(), EVariantTypeCastError);
    EXPECT_FALSE(h.Script.Running);
}

TEST(ScriptStatements, ZeroStepLoopEndsOnTerminate)
{
    Harness h("BasicScript");
    int lines = 0;
    h.Script.OnRunLine = [&](TscScript* sender, const String&, const String&) {
        if (++lines == 10)
            sender->Terminate();
    };
    ASSERT_TRUE(h.Compile("For i = 1 To 2 Step 0\nx = i\nNext\nPrint(1)\n")) << h.Error();
    EXPECT_EQ(h.Execute(), "");
    EXPECT_EQ(lines, 10);
}

TEST(ScriptStatements, TerminateFromTheLineNotification)
{
    Harness h;
    std::vector<String> positions;
    h.Script.OnRunLine = [&](TscScript* sender, const String&, const String& pos) {
        positions.push_back(pos);
        if (pos.rfind("3:", 0) == 0)
            sender->Terminate();
    };
    ASSERT_TRUE(h.Compile("begin\n  Print(1);\n  Print(2);\n  Print(3);\nend.")) << h.Error();
    EXPECT_EQ(h.Execute(), "1");
    EXPECT_EQ(positions, (std::vector<String>{"2:3", "3:3"}));
    // The next run starts afresh.
    h.Script.OnRunLine = nullptr;
    EXPECT_EQ(h.Execute(), "1|2|3");
}

TEST(ScriptStatements, LoopsNotifyOncePerLoop)
{
    Harness h;
    std::map<String, int> notified;
    h.Script.OnRunLine = [&](TscScript*, const String&, const String& pos) {
        ++notified[pos.substr(0, pos.find(':'))];
    };
    ASSERT_TRUE(h.Compile("var i, n: Integer;\n"
                          "procedure P;\nbegin\n  n := 0;\nend;\n"
                          "begin\n"
                          "  for i := 1 to 3 do\n    n := n + i;\n"
                          "  while n > 0 do\n    n := n - 2;\n"
                          "end."))
        << h.Error();
    h.Execute();
    EXPECT_EQ(notified["7"], 1);
    EXPECT_EQ(notified["8"], 3);
    EXPECT_EQ(notified["9"], 1);
    EXPECT_EQ(notified["10"], 3);
    // Every statement's line is registered for the designer's breakpoints, those in
    // procedure bodies too.
    EXPECT_TRUE(h.Script.IsExecutableLine(8, ""));
    EXPECT_TRUE(h.Script.IsExecutableLine(4, ""));
    EXPECT_FALSE(h.Script.IsExecutableLine(1, ""));
    EXPECT_FALSE(h.Script.IsExecutableLine(6, ""));
}

TEST(ScriptStatements, TryExceptCatchesPlatformErrors)
{
    const RunCase cases[] = {
        {"PascalScript",
         "var y: Integer; begin y := 0; try Print(10 div y); except Print(ExceptionClassName); "
         "Print(ExceptionMessage); end; Print('after'); end.",
         "EDivByZero|Division by zero|after"},
        {"PascalScript", "begin try RaiseException('custom'); except Print(ExceptionMessage); end; end.", "custom"},
        {"PascalScript", "begin try StrToInt('x'); except Print(ExceptionClassName); end; end.", "EConvertError"},
        // Errors of the standard library in a host function arrive as the platform's.
        {"PascalScript", "begin try Fail; except Print(ExceptionClassName); Print(ExceptionMessage); end; end.",
         "ERangeError|index 7"},
        {"C++Script", "{ try { RaiseException(\"c\"); } except { Print(ExceptionMessage); } }", "c"},
        {"BasicScript", "Try\nRaiseException(\"b\")\nCatch\nPrint(ExceptionMessage)\nEnd Try\n", "b"},
    };
    for (const RunCase& c : cases) {
        Harness h(c.language);
        h.Script.AddMethod("procedure Fail", [](TObject*, TClass, const String&, Variant&) -> Variant {
            throw std::out_of_range("index 7");
        });
        EXPECT_EQ(h.Run(c.text), c.output) << c.text;
    }
}

// A text grown in a loop, by an operator of each language or by a routine, stops with a
// range error once it would pass the longest made text: the script's finally and except
// parts run, and the variable keeps the last text that was allowed.
TEST(ScriptStatements, NoScriptGrowsATextPastTheLongestMadeText)
{
    const String pascal = "begin S := 'x'; try try for I := 1 to 40 do STEP; finally Print(Length(S)); end; "
                          "except Print(ExceptionClassName); Print(ExceptionMessage); end; end.";
    auto inPascal = [&pascal](const char* vars, const char* step) {
        String text = String("var ") + vars + "; I: Integer; " + pascal;
        return text.replace(text.find("STEP"), 4, step);
    };
    auto refused = [](const char* maker) {
        return String("16777216|ERangeError|") + maker + " cannot make a text of 33554432 characters (16777216 at most)";
    };
    struct GrowthCase {
        const char* language;
        String text;
        String output;
    };
    const GrowthCase cases[] = {
        {"PascalScript", inPascal("S: String", "S := S + S"), refused("'+'")},
        {"PascalScript", inPascal("S: Variant", "S := S + S"), refused("'+'")},
        {"PascalScript", inPascal("S: String", "S := Copy(S + S, 1, 40000000)"), refused("'+'")},
        {"PascalScript", inPascal("S: String", "Insert(S, S, 1)"), refused("Insert")},
        {"PascalScript", inPascal("S: String", "S := Format('%s%s', [S, S])"), refused("Format")},
        {"PascalScript", inPascal("S: String", "S := Twice(S)"), refused("Twice")},
        {"C++Script",
         "string s; int i; { s = \"x\"; try { try { for (i = 0; i < 40; i++) s += s; } finally { Print(Length(s)); } } "
         "except { Print(ExceptionClassName); Print(ExceptionMessage); } }",
         refused("'+'")},
        {"JScript",
         "var s = \"x\", i; try { try { for (i = 0; i < 40; i++) s = s + s; } finally { Print(Length(s)); } } "
         "except { Print(ExceptionClassName); Print(ExceptionMessage); }",
         refused("'+'")},
        {"BasicScript",
         "Dim s\ns = \"x\"\nTry\nTry\nFor i = 1 To 40\ns = s & s\nNext\nFinally\nPrint(Length(s))\nEnd Try\n"
         "Catch\nPrint(ExceptionClassName)\nPrint(ExceptionMessage)\nEnd Try\n",
         refused("'&'")},
    };
    for (const GrowthCase& c : cases) {
        Harness h(c.language);
        h.Script.AddMethod("function Twice(S: String): String", [](TObject*, TClass, const String&, Variant& params) {
            const String s = params.GetElement({0}).AsString();
            return Variant(s + s);
        });
        EXPECT_EQ(h.Run(c.text), c.output) << c.text;
    }
}

// A text of exactly the longest made length is made by a routine and by an operator;
// one character more is refused and the variable keeps its text.
TEST(ScriptStatements, TextsAreMadeUpToTheLongestMadeText)
{
    Harness h;
    EXPECT_EQ(h.Run("var S: String; I: Integer; begin S := 'x'; for I := 1 to 24 do S := S + S; Delete(S, 1, 1);\n"
                    "Insert('y', S, 1); Print(Length(S)); try Insert('y', S, 1); except Print(ExceptionMessage); end;\n"
                    "Print(Length(S)); Delete(S, 1, 1); S := S + 'y'; Print(Length(S));\n"
                    "try S := S + 'y'; except Print(ExceptionMessage); end; Print(Length(S)); end."),
              "16777216|Insert cannot make a text of 16777217 characters (16777216 at most)|16777216|"
              "16777216|'+' cannot make a text of 16777217 characters (16777216 at most)|16777216");
}

TEST(ScriptStatements, AStalledDialogPassesThroughTryExcept)
{
    plat::test::PlatformScope platform;
    Harness h;
    ASSERT_TRUE(h.Compile("begin try ShowMessage('hello'); except Print('caught'); end; end.")) << h.Error();
    EXPECT_THROW(h.Script.Execute(), plat::ELoopStalled);
    EXPECT_TRUE(h.Output.empty());
}

TEST(ScriptStatements, AnErrorLeavesTheRunWithItsFlagsReset)
{
    Harness h;
    ASSERT_TRUE(h.Compile("begin try exit; finally StrToInt('x'); end; end.")) << h.Error();
    EXPECT_THROW(h.Script.Execute(), EConvertError);
    EXPECT_FALSE(h.Script.Running);
    EXPECT_FALSE(h.Script.ExitRequested);
    EXPECT_FALSE(h.Script.Stopped);
}

} // namespace

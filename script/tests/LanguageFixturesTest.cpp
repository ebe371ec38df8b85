// The four languages run end to end: the same programs in each, each language's own
// statements, and the expression functions the report runtime generates.
#include "script/tests/ScriptHarness.h"

#include "platform/core/Exceptions.h"

#include <gtest/gtest.h>

namespace {

using scripttest::ExpectRuns;
using scripttest::Harness;

// Runs one C++Script program through macros, functions, loops, a switch and strings, and compares
// its printed values, which Run returns joined by "|".
TEST(ScriptLanguages, CppScriptProgram)
{
    Harness h("C++Script");
    // With N as 4, the loop adds 1 + 4 + 9 + 16 and prints 30. The switch shows that a case does
    // not fall through: 30 prints "thirty" and neither the default nor another case, though no
    // break is written. The doubled backslash is C++ escaping, so the script sees a\tb in its
    // string; it drops the backslash and keeps the t, which gives "atb" and not a tab.
    EXPECT_EQ(h.Run("#define N 4\n"
                    "int Sq(int x) { return x * x; }\n"
                    "{\n"
                    "  int i, s;\n"
                    "  s = 0;\n"
                    "  for (i = 1; i <= N; i++) s += Sq(i);\n"
                    "  Print(s);\n"
                    "  if (s == 30) Print(\"yes\"); else Print(\"no\");\n"
                    "  switch (s) { case 1: Print(\"one\"); case 30: Print(\"thirty\"); default: Print(\"other\"); }\n"
                    "  i = 0; do { i++; } while (i < 3); Print(i);\n"
                    "  string t = \"a\\tb\"; Print(t);\n"
                    "}\n"),
              "30|yes|thirty|3|atb");
    Harness upper("C++Script");
    // Keywords of C++Script are matched with their case, so IF is not taken for if. Compile
    // reports this by returning false.
    EXPECT_FALSE(upper.Compile("{ IF (1) Print(1); }"));
}

TEST(ScriptLanguages, BasicScriptProgram)
{
    Harness h("BasicScript");
    // The steps of 0.5 give 1, 1.5 and 2, the end value included. The selector 4 falls into the
    // range 3..5. Do runs its body before testing and leaves i at 3, which While then counts down
    // to 0. The last line joins a number held in an untyped variable to text, which compiles
    // because the type is not known until the program runs.
    ASSERT_TRUE(h.Compile("Function Fact(n)\n"
                          "  If n <= 1 Then Return 1\n"
                          "  Return n * Fact(n - 1)\n"
                          "End Function\n"
                          "\n"
                          "Dim s, i\n"
                          "s = \"\"\n"
                          "For i = 1 To 2 Step 0.5\n"
                          "  s = s & i & \",\"\n"
                          "Next\n"
                          "Print(s)\n"
                          "Print(Fact(5))\n"
                          "Select Case 4\n"
                          "Case 1:\n"
                          "  Print(\"one\")\n"
                          "Case 3..5:\n"
                          "  Print(\"three to five\")\n"
                          "Case Else:\n"
                          "  Print(\"other\")\n"
                          "End Select\n"
                          "i = 0\n"
                          "Do\n"
                          "  i = i + 1\n"
                          "Loop Until i >= 3\n"
                          "While i > 0\n"
                          "  i = i - 1\n"
                          "Wend\n"
                          "Print(i)\n"
                          "Dim v\n"
                          "v = 1\n"
                          "Print(v & \"a\")\n"))
        << h.Error();
    // The last Print raises the error while its argument is evaluated, and the four values printed
    // before it remain readable through Joined.
    EXPECT_THROW(h.Execute(), EVariantError);
    EXPECT_EQ(h.Joined(), "1,1.5,2,|120|three to five|0");

    // With a literal on the left the types are already known to the compiler, so the same
    // expression fails in Compile instead of at run time. The first 18 characters are exactly
    // "Incompatible types"; whatever follows them is not compared.
    Harness typed("BasicScript");
    EXPECT_FALSE(typed.Compile("Print(1 & \"a\")"));
    EXPECT_EQ(typed.Script.ErrorText.substr(0, 18), "Incompatible types");
}

TEST(ScriptLanguages, JScriptProgram)
{
    // The break leaves the while loop at n = 3, before the condition n < 5 fails. The function
    // setg assigns g without declaring it, and the main program can still read 7 from it after the
    // call.
    Harness h("JScript");
    EXPECT_EQ(h.Run("function fact(n) { if (n <= 1) return 1; return n * fact(n - 1); }\n"
                    "var s = \"\";\n"
                    "for (var i = 0; i < 3; i++) s = s + IntToStr(i);\n"
                    "Print(s);\n"
                    "Print(fact(5));\n"
                    "var n = 0;\n"
                    "while (n < 5) { n++; if (n == 3) break; }\n"
                    "Print(n);\n"
                    "function setg() { g = 7; }\n"
                    "setg(); Print(g);\n"),
              "012|120|3|7");
    // Adding a number to a string compiles, since t is untyped, but raises an error when run. That
    // is why the program above converts i with IntToStr first.
    Harness trap("JScript");
    ASSERT_TRUE(trap.Compile("var t = \"\"; t = t + 1;")) << trap.Error();
    EXPECT_THROW(trap.Execute(), EVariantError);
}

TEST(ScriptLanguages, SameComputationInEveryLanguage)
{
    // Each entry holds a language, a source and the expected output. The sources differ in loop
    // form, such as 0 to 2 against i < 3, but all reach 1 + 4 + 9 + 16 = 30, 5! = 120 and "012".
    ExpectRuns({
        {"PascalScript",
         "var i, s: Integer; t: String;\n"
         "function Fact(n: Integer): Integer; begin if n <= 1 then Result := 1 else Result := n * Fact(n - 1); end;\n"
         "begin s := 0; for i := 1 to 4 do s := s + i * i; Print(s); Print(Fact(5));\n"
         "t := ''; for i := 0 to 2 do t := t + IntToStr(i); Print(t); end.",
         "30|120|012"},
        {"C++Script",
         "int Fact(int n) { if (n <= 1) return 1; return n * Fact(n - 1); }\n"
         "{ int i, s; string t; s = 0; for (i = 1; i <= 4; i++) s += i * i; Print(s); Print(Fact(5));\n"
         "t = \"\"; for (i = 0; i < 3; i++) t = t + IntToStr(i); Print(t); }",
         "30|120|012"},
        {"BasicScript",
         "Function Fact(n)\nIf n <= 1 Then Return 1\nReturn n * Fact(n - 1)\nEnd Function\n"
         "Dim i, s, t\ns = 0\nFor i = 1 To 4\ns = s + i * i\nNext\nPrint(s)\nPrint(Fact(5))\n"
         "t = \"\"\nFor i = 0 To 2\nt = t & IntToStr(i)\nNext\nPrint(t)",
         "30|120|012"},
        {"JScript",
         "function Fact(n) { if (n <= 1) return 1; return n * Fact(n - 1); }\n"
         "var i, s = 0, t = \"\"; for (i = 1; i <= 4; i++) s += i * i; Print(s); Print(Fact(5));\n"
         "for (i = 0; i < 3; i++) t = t + IntToStr(i); Print(t);",
         "30|120|012"},
    });
}

TEST(ScriptLanguages, LineEndsAndCaseInsideLoops)
{
    // In the loops n goes 1, 11, 12 for i = 0, 1, 2. If the break also left the loop, n would stop
    // at 11.
    ExpectRuns({
        // The case statement takes the break of its branch; the loop goes on.
        {"C++Script", "{ int i, n; n = 0; for (i = 0; i < 3; i++) { switch (i) { case 1: { n += 10; break; } default: n++; } } Print(n); }",
         "12"},
        {"JScript", "var i, n = 0; for (i = 0; i < 3; i++) { switch (i) { case 1: { n += 10; break; } default: n++; } } Print(n);",
         "12"},
        // No line end after the last line.
        {"BasicScript", "Dim a\na = 2\nPrint(a * 3)", "6"},
    });
    // LF-only and CR LF sources alike.
    Harness lf("BasicScript");
    // Fills the lines and compiles on the script itself, so the text arrives with bare LF line
    // ends. Execute then runs what was compiled. A source with CR LF is among the report functions
    // further down.
    lf.Script.GetLines()->SetText("Dim a\na = 1\nPrint(a)");
    ASSERT_TRUE(lf.Script.Compile()) << lf.Error();
    EXPECT_EQ(lf.Execute(), "1");
}

TEST(ScriptLanguages, VoidFunctionsOfCppScriptAreProcedures)
{
    Harness h("C++Script");
    ASSERT_TRUE(h.Compile("void Show(int a) { Print(a); }\n{ Show(2); }")) << h.Error();
    // The compiled procedure can be looked up by name before the program has run. The cast yields
    // null if the name is missing or is another kind of item, so the ASSERT has to come before
    // IsFunction is read.
    auto* proc = dynamic_cast<TscProcVariable*>(h.Script.FindLocal("Show"));
    ASSERT_NE(proc, nullptr);
    EXPECT_FALSE(proc->IsFunction);
    EXPECT_EQ(h.Execute(), "2");
}

TEST(ScriptLanguages, LanguageDirectiveAndReportExpressionFunctions)
{
    Harness basic("PascalScript");
    // The directive in the first line overrides the language the harness was made with: the rest
    // is not valid PascalScript.
    EXPECT_EQ(basic.Run("#language BasicScript\nDim a\na = 5\nPrint(a)"), "5");

    // The C++Script text ends with an empty main block, while the other two consist of the
    // function alone. The lower-case BasicScript keywords work as well as the capitalised ones
    // used earlier.
    const struct {
        const char* language;
        const char* text;
    } templates[] = {
        {"C++Script", "Variant ru3f0() { return 1+2; } {}"},
        {"BasicScript", "function ru3f0\r\nreturn 1+2\r\nend function"},
        {"JScript", "function ru3f0() { return 1+2; }"},
    };
    for (const auto& t : templates) {
        Harness h(t.language);
        ASSERT_TRUE(h.Compile(t.text)) << t.language << ": " << h.Error();
        // Compile is enough before CallFunction; the main program is not executed first. Null
        // stands for an empty argument list.
        EXPECT_EQ(h.Script.CallFunction("ru3f0", Null()).AsInteger(), 3) << t.language;
    }
}

} // namespace

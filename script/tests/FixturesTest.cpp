/*
 * Runs three small Pascal programs through a Harness and compares all they print, joined by "|",
 * to pin down the basic behaviour of operators, control flow and built-in functions.
 */
#include "script/tests/ScriptHarness.h"

#include <gtest/gtest.h>

namespace {

using scripttest::Harness;

// A text that reads as a number is added to a number, so '2' + 3 is 5, while two texts are joined
// to "23". 'B' < 'a' holds because letters compare by code, 66 against 97. Null + 1 stays Null,
// whose type code is 1.
TEST(ScriptFixtures, Operators)
{
    Harness h;
    EXPECT_EQ(h.Run("var v, w: Variant;\n"
                    "begin\n"
                    "  Print(2 + 3 * 4); Print((2 + 3) * 4); Print(7 / 2); Print(7 div 2); Print(-7 div 2); Print(-7 mod 2);\n"
                    "  v := '2'; w := 3; Print(v + w); w := '3'; Print(v + w);\n"
                    "  Print('B' < 'a'); Print(Null = Null); Print(VarType(Null + 1));\n"
                    "  Print(3 in [1, 3..5]); Print(6 in [1, 3..5]); v := [1, 3..5]; Print(4 in v);\n"
                    "end."),
              "14|20|3.5|3|-3|-1|5|23|True|True|1|True|False|True");
}

// The for loop keeps its own count, so setting i to 10 inside the body still gives three rounds.
// In the repeat loop continue goes on to the until test, so n counts i = 3, 4 and 5. Exit runs the
// finally block on its way out, and case takes the first label that fits.
TEST(ScriptFixtures, ControlFlow)
{
    Harness h;
    EXPECT_EQ(h.Run("var i, n: Integer; s: String;\n"
                    "procedure P;\n"
                    "begin\n"
                    "  try exit; finally Print('finally'); end;\n"
                    "  Print('not reached');\n"
                    "end;\n"
                    "begin\n"
                    "  s := ''; for i := 1 to 0 do s := s + 'x'; Print(Length(s));\n"
                    "  for i := 3 downto 1 do s := s + IntToStr(i); Print(s);\n"
                    "  n := 0; for i := 1 to 3 do begin n := n + 1; i := 10; end; Print(n);\n"
                    "  i := 0; while True do begin i := i + 1; if i > 5 then break; end; Print(i);\n"
                    "  i := 0; n := 0; repeat i := i + 1; if i < 3 then continue; n := n + 1; until i >= 5; Print(n);\n"
                    "  P;\n"
                    "  case 3 of 1, 3: Print('first'); 3..5: Print('second'); else Print('other'); end;\n"
                    "end."),
              "0|321|3|6|3|finally|first");
}

// Halves round to the even neighbour: 2.5 gives 2 and 3.5 gives 4. Texts are indexed from 1, and
// Length(123) measures the number as text. The division error is caught with its class name set,
// and the program goes on.
TEST(ScriptFixtures, FunctionsRecursionStringsErrors)
{
    Harness h;
    EXPECT_EQ(h.Run("var s: String; x, y: Integer;\n"
                    "function Fact(n: Integer): Integer;\n"
                    "begin\n"
                    "  if n <= 1 then Result := 1 else Result := n * Fact(n - 1);\n"
                    "end;\n"
                    "begin\n"
                    "  Print(Fact(5));\n"
                    "  s := 'abc'; Print(s[2]); s[2] := 'x'; Print(s);\n"
                    "  Print(Copy('abcdef', 2, 3)); Print(Pos('z', 'abc')); Print(Length(123));\n"
                    "  Print(Round(2.5)); Print(Round(3.5)); Print(Trunc(-1.7)); Print(DaysInMonth(2000, 2));\n"
                    "  y := 0;\n"
                    "  try x := 10 div y; except Print(ExceptionClassName = ''); end;\n"
                    "  Print('after');\n"
                    "end."),
              "120|b|axc|bcd|0|3|2|4|-1|29|False|after");
}

} // namespace

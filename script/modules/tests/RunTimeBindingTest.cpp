// Chains bound when they run (their first part a Variant that was Null when the script
// was compiled, or a function's result), on the host classes the modules register.
#include "script/tests/ScriptHarness.h"

#include <gtest/gtest.h>

namespace {

using scripttest::Harness;

// The chain V.IndexOf(F(n - 1)) is bound again inside its own walk: the call in its
// argument changes what V holds and runs the same chain. The walk in progress goes on
// over the items it started with; the inner use walks its own binding.
TEST(ScriptRunTimeBinding, AChainBoundAgainWhileItRunsKeepsItsItems)
{
    Harness h;
    EXPECT_EQ(h.Run("var A: TStringList; B: TList; V: Variant;\n"
                    "function F(n: Integer): Variant;\n"
                    "begin\n"
                    "  if n = 0 then Result := -1\n"
                    "  else begin\n"
                    "    if n mod 2 = 0 then V := A else V := B;\n"
                    "    Result := V.IndexOf(F(n - 1));\n"
                    "  end;\n"
                    "end;\n"
                    "begin\n"
                    "  A := TStringList.Create; A.CommaText := 'x,-1'; B := TList.Create;\n"
                    "  Print(F(4)); Print(F(3)); V := A; V.Clear; Print(A.Count);\n"
                    "  A.Free; B.Free;\n"
                    "end."),
              "1|-1|0");
}

// A component reached through its owner is held by the chain that found it: binding
// the chain again, as often as the owner changes class, adds nothing to the script.
TEST(ScriptRunTimeBinding, ComponentsFoundThroughTheirOwnerAreHeldByTheChain)
{
    Harness h;
    ASSERT_TRUE(h.Compile("var O1: TComponent; O2: TOpenDialog; C: TComponent; V: Variant; i, s: Integer;\n"
                          "begin\n"
                          "  O1 := TComponent.Create(nil); O2 := TOpenDialog.Create(nil);\n"
                          "  C := TComponent.Create(O1); C.Name := 'Child'; C.Tag := 1;\n"
                          "  C := TComponent.Create(O2); C.Name := 'Child'; C.Tag := 2;\n"
                          "  s := 0;\n"
                          "  for i := 1 to 200 do begin\n"
                          "    if i mod 2 = 0 then V := O1 else V := O2;\n"
                          "    s := s + V.Child.Tag;\n"
                          "  end;\n"
                          "  Print(s); O1.Free; O2.Free;\n"
                          "end."))
        << h.Error();
    const Integer items = h.Script.ItemCount();
    EXPECT_EQ(h.Execute(), "300");
    EXPECT_EQ(h.Execute(), "300");
    EXPECT_EQ(h.Script.ItemCount(), items);
}

// A chain that starts with a function's result is bound from that result: the function
// runs once for each use, the binding included.
TEST(ScriptRunTimeBinding, AFunctionBeforeAChainRunsOncePerUse)
{
    Harness h;
    EXPECT_EQ(h.Run("var L: TStringList; n, i: Integer;\n"
                    "function F: Variant; begin n := n + 1; Result := L; end;\n"
                    "begin\n"
                    "  L := TStringList.Create; n := 0;\n"
                    "  F.Add('x'); Print(n);\n"
                    "  for i := 1 to 3 do F.Add('y'); Print(n);\n"
                    "  Print(F.Count); Print(n); Print(L.CommaText);\n"
                    "  L.Free;\n"
                    "end."),
              "1|4|4|5|x,y,y,y");
}

} // namespace

#include "script/Designators.h"

#include "platform/core/Exceptions.h"
#include "platform/rtti/Component.h"
#include "script/Script.h"
#include "script/tests/ScriptHarness.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

using scripttest::ExpectRuns;
using scripttest::Harness;

TEST(ScriptBuilder, CompileErrors)
{
    const struct {
        const char* language;
        const char* text;
        const char* error;
        const char* position;   // '' when not checked
    } cases[] = {
        {"PascalScript", "begin x := 1; end.", "Undeclared identifier: 'x'", "1:8"},
        {"PascalScript", "var s: String; begin for s := 1 to 2 do ; end.",
         "For loop variable must be numeric variable", "1:27"},
        {"PascalScript", "var i: Integer; begin i := 1.5; end.", "Incompatible types: 'Integer', 'Extended'", ""},
        {"PascalScript", "begin Print(1) Print(2) end.", "';' expected", "1:16"},
        {"PascalScript", "var i: Integer; var i: Integer; begin end.", "Identifier redeclared: 'i'", "1:22"},
        {"PascalScript", "const C = 1; begin C := 2; end.", "Left side cannot be assigned to", ""},
        {"PascalScript", "var s: String; begin s.Foo; end.", "Strings doesn't have properties or methods", ""},
        {"PascalScript", "begin Print(1, 2); end.", "Too many actual parameters", ""},
        // More of the builder's checks.
        {"PascalScript", "var x: TNoSuchType; begin end.", "Unknown type: 'TNoSuchType'", "1:19"},
        {"PascalScript", "begin Copy('a'); end.", "Not enough actual parameters", ""},
        {"PascalScript", "begin Inc(5); end.", "Variable required", ""},
        {"PascalScript", "var i: Integer; begin i := 'a' + 1; end.", "Incompatible types", ""},
        {"PascalScript", "var i: Integer; begin i := 'text'; end.", "Incompatible types: 'Integer', 'String'", ""},
        {"PascalScript", "var i: Integer; begin Print(i[1]); end.", "Array type required", ""},
        {"PascalScript", "var i: Integer; begin with i do ; end.", "Class type required", ""},
        {"PascalScript", "var v: Variant; begin v := [1]; Print(v.x); end.", "", ""},
        {"PascalScript", "procedure P; begin end; procedure P; begin end; begin end.", "Identifier redeclared: 'P'",
         ""},
        {"PascalScript", "begin Print(Copy('abc', 'x', 1)); end.", "Incompatible types: 'Integer', 'String'", ""},
        {"C++Script", "#define C 1\n{ C++; }", "Left side cannot be assigned to", ""},
        {"C++Script", "{ x = 1; }", "Undeclared identifier: 'x'", ""},
        // delete needs an object; the address operator gives a name's text.
        {"C++Script", "int i; { delete i; }", "Class type required", "1:18"},
        {"C++Script", "int i; { delete &i; }", "Class type required", "1:18"},
        {"C++Script", "variant v; { delete &v; }", "Class type required", "1:22"},
    };
    for (const auto& c : cases) {
        Harness h(c.language);
        const bool compiled = h.Compile(c.text);
        EXPECT_EQ(compiled, !*c.error) << c.text << ": " << h.Error();
        EXPECT_EQ(h.Script.ErrorText, c.error) << c.text;
        if (*c.position) {
            EXPECT_EQ(h.Script.ErrorPosition, c.position) << c.text;
        }
    }
}

TEST(ScriptBuilder, DeclarationsAndTheirInitialValues)
{
    ExpectRuns({
        {"PascalScript",
         "var i: Integer; e: Extended; b: Boolean; s: String; c: Char; v: Variant;\n"
         "begin Print(i); Print(e); Print(b); Print('[' + s + c + ']'); Print(VarType(v)); end.",
         "0|0|False|[]|1"},
        {"PascalScript", "const K = 2 * 3; Name = 'n' + 'm'; begin Print(K); Print(Name); end.", "6|nm"},
        {"C++Script", "int i = 5, j; float f = 1.5; { Print(i); Print(j); Print(f); }", "5|0|1.5"},
        // Initial values in code run each time the code runs.
        {"PascalScript",
         "procedure P; var n: Integer = 5; begin Print(n); n := n + 1; end; begin P; P; end.", "5|5"},
        // Defaults fill missing trailing arguments.
        {"PascalScript", "procedure Q(a: Integer; b: String = 'dflt'); begin Print(b); end; begin Q(1); Q(1, 'x'); end.",
         "dflt|x"},
        // Undeclared names in the languages that allow them are global Variants.
        {"BasicScript", "Sub SetIt\nglobalValue = 7\nEnd Sub\nSetIt\nPrint(globalValue)\n", "7"},
        {"JScript", "function f() { g = 3; } f(); Print(g);", "3"},
        // @Name gives the name as a text.
        {"PascalScript", "procedure P; begin end; var s: String; begin s := @P; Print(s); end.", "P"},
    });
}

TEST(ScriptBuilder, ParameterDefaultsAreComputedOnce)
{
    Harness h;
    int calls = 0;
    h.Script.AddMethod("function Next: Integer", [&calls](TObject*, TClass, const String&, Variant&) {
        return Variant(++calls);
    });
    EXPECT_EQ(h.Run("procedure P(x: Integer = Next); begin Print(x); end; begin P; P; P(9); end."), "1|1|9");
    EXPECT_EQ(calls, 1);
}

TEST(ScriptBuilder, Arrays)
{
    ExpectRuns({
        {"PascalScript",
         "var a: array[1..3] of Integer; i: Integer;\n"
         "begin for i := 1 to 3 do a[i] := i * 10; Print(a[1] + a[2] + a[3]); Print(Length(a)); end.",
         "60|3"},
        {"PascalScript",
         "var m: array[0..1, 1..2] of String;\nbegin m[1, 2] := 'x'; Print(m[1, 2]); Print(VarType(m[0, 1])); end.",
         "x|0"},
        {"C++Script", "int a[3]; { a[0] = 4; a[1] = 0; a[2] = 6; Print(a[0] + a[1] + a[2]); Print(Length(a)); }",
         "10|3"},
        // Writes take the element type.
        {"PascalScript",
         "var a: array[1..2] of Integer; v: Variant;\n"
         "begin v := '7'; a[1] := v; Print(a[1] + 1); Print(VarType(a[1])); end.",
         "8|3"},
        {"C++Script", "int m[2][3]; { m[1][2] = 7; Print(m[1][2]); }", "7"},
        // A Variant holding an array is indexed through the array index object.
        {"PascalScript", "var v: Variant; begin v := VarArrayCreate([0, 2], varVariant); v[1] := 'b'; Print(v[1]); end.",
         "b"},
    });

    Harness outside;
    ASSERT_TRUE(outside.Compile("var a: array[1..3] of Integer; begin a[4] := 1; end.")) << outside.Error();
    EXPECT_THROW(outside.Script.Execute(), EVariantBadIndexError);
}

// An array is a Variant array whose elements start Unassigned, whatever the element type:
// read before a write, an element has no value, so arithmetic and concatenation with it
// raise the invalid-operation error.
TEST(ScriptBuilder, ArrayElementsStartUnassigned)
{
    ExpectRuns({
        {"PascalScript", "var a: array[1..2] of Integer; begin Print(VarType(a[2])); end.", "0"},
        {"C++Script", "int a[2]; { Print(VarType(a[1])); }", "0"},
    });
    const std::pair<const char*, const char*> raising[] = {
        {"PascalScript", "var a: array[1..2] of Integer; begin Print(a[1] + 1); end."},
        {"PascalScript", "var s: array[1..2] of String; begin Print('x' + s[1]); end."},
        {"C++Script", "int a[2]; { Print(a[0] + 1); }"},
        {"C++Script", "string s[2]; { Print(\"x\" + s[0]); }"},
    };
    for (const auto& [language, text] : raising) {
        Harness h(language);
        ASSERT_TRUE(h.Compile(text)) << h.Error();
        EXPECT_THROW(h.Script.Execute(), EVariantInvalidOpError) << text;
    }
}

TEST(ScriptBuilder, StringIndexes)
{
    Harness h;
    EXPECT_EQ(h.Run("var s: String; begin s := 'abc'; Print(s[2]); s[2] := 'x'; Print(s); s[3] := 'yz'; Print(s); end."),
              "b|axc|axy");
    // Indexes outside the text raise instead of reading or writing past it.
    for (const char* text : {"var s: String; begin s := 'abc'; Print(s[4]); end.",
                             "var s: String; begin s := 'abc'; s[0] := 'x'; end.",
                             "var s: String; begin s := ''; Print(s[1]); end.",
                             "var s: Variant; begin s := 'abc'; Print(s[9]); end."}) {
        Harness bad;
        ASSERT_TRUE(bad.Compile(text)) << bad.Error();
        EXPECT_THROW(bad.Script.Execute(), ERangeError) << text;
    }
    Harness empty;
    ASSERT_TRUE(empty.Compile("var s: String; begin s := 'abc'; s[1] := ''; end.")) << empty.Error();
    EXPECT_THROW(empty.Script.Execute(), EConvertError);
}

TEST(ScriptBuilder, MacroFunctionsGetTheirArgumentsAsText)
{
    Harness h;
    h.Script.AddMethod("macrofunction Quote(Expr: Variant): Variant",
                       [](TObject*, TClass, const String&, Variant& params) { return params.GetElement({0}); });
    EXPECT_EQ(h.Run("var a: Integer; begin Print(Quote(a + 1)); Print(Quote( 'x' )); end."), "a + 1|'x'");
}

TEST(ScriptBuilder, RecursionKeepsEachActivation)
{
    const struct {
        const char* text;
        const char* output;
    } cases[] = {
        {"function Fact(n: Integer): Integer;\nvar before: Integer;\n"
         "begin before := n; if n <= 1 then Result := 1 else Result := n * Fact(n - 1);\n"
         "  if before <> n then Print('lost'); end;\nbegin Print(Fact(5)); end.",
         "120"},
        // A var parameter passed on by a recursive call keeps the callee's result.
        {"var total: Integer;\n"
         "procedure SumTo(n: Integer; var acc: Integer);\n"
         "begin if n > 0 then begin acc := acc + n; SumTo(n - 1, acc); end; end;\n"
         "begin total := 0; SumTo(3, total); Print(total); end.",
         "6"},
        // A var parameter bound to an array element.
        {"var a: array[0..1] of Integer;\n"
         "procedure SumTo(n: Integer; var acc: Integer);\n"
         "begin if n > 0 then begin acc := acc + n; SumTo(n - 1, acc); end; end;\n"
         "begin a[0] := 0; a[1] := 0; SumTo(4, a[1]); Print(a[1]); Print(a[0]); end.",
         "10|0"},
        // Swapping through two var parameters.
        {"var x, y: Integer;\nprocedure Swap(var a, b: Integer); var t: Integer; begin t := a; a := b; b := t; end;\n"
         "begin x := 1; y := 2; Swap(x, y); Print(x); Print(y); end.",
         "2|1"},
        // An inner call that never assigns its Result gives the initial value, and the
        // caller's parameters and Result are as they were.
        {"function S(t: String; n: Integer): String;\n"
         "begin if n > 0 then begin Result := t; Print(S(t + 'x', n - 1) + '.'); Print(Result + t); end; end;\n"
         "begin Print(S('a', 2)); end.",
         ".|axax|ax.|aa|a"},
        // An error out of two nested calls leaves the activation that catches it intact.
        {"function D(t: String; n: Integer): Integer;\n"
         "begin Result := n;\n"
         "  if n = 0 then Result := 1 div n\n"
         "  else if n = 2 then begin try D(t + '!', n - 1); except Print(t); Print(Result); end; end\n"
         "  else D(t + '!', n - 1);\n"
         "end;\n"
         "begin Print(D('a', 3)); end.",
         "a!|2|3"},
    };
    for (const auto& c : cases) {
        Harness h;
        EXPECT_EQ(h.Run(c.text), c.output) << c.text;
    }

    // Two functions calling each other through var parameters (all functions are
    // declared before any body is built).
    Harness mutual("JScript");
    EXPECT_EQ(mutual.Run("function A(n, &acc) { if (n > 0) { acc = acc + n; B(n - 1, acc); } }\n"
                         "function B(n, &acc) { if (n > 0) { acc = acc + 10 * n; A(n - 1, acc); } }\n"
                         "var t = 0; A(4, t); Print(t);"),
              "46");
}

TEST(ScriptBuilder, ChainsBoundWhenTheyRun)
{
    // v is Null when the script is compiled: v[2] is bound at its first use, and bound
    // again when v holds another kind of value.
    Harness h;
    h.Script.AddVariable("v", "Variant", Null());
    ASSERT_TRUE(h.Compile("begin Print(v[2]); end.")) << h.Error();

    h.Script.SetVariableValue("v", Variant(String("abc")));
    EXPECT_EQ(h.Execute(), "b");
    h.Script.SetVariableValue("v", VarArrayOf({Variant(10), Variant(20), Variant(30)}));
    EXPECT_EQ(h.Execute(), "30");
    h.Script.SetVariableValue("v", Variant(String("xyz")));
    EXPECT_EQ(h.Execute(), "y");

    // A binding that fails raises at every run, and the value is left alone.
    h.Script.SetVariableValue("v", Null());
    for (int run = 0; run < 2; ++run) {
        try {
            h.Execute();
            ADD_FAILURE() << "a chain on Null was read";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), "'[' cannot be reached: the value before it is Null");
        }
    }
    h.Script.SetVariableValue("v", Variant(String("pq")));
    EXPECT_EQ(h.Execute(), "q");
}

// A member that tells which class record it belongs to and what object it was given.
class KindMember : public TscCustomHelper {
public:
    explicit KindMember(const String& record) : TscCustomHelper("Kind", "", scString), record_(record) {}
    Variant ReadValue() override
    {
        const TObject* obj = VarToObject(BaseValue);
        return Variant(record_ + ":" + (obj ? obj->ClassName() : String("nil")));
    }

private:
    String record_;
};

TEST(ScriptBuilder, ChainsAreBoundAgainForAnotherClass)
{
    Harness h;
    for (TClass cls : {TComponent::StaticClass(), TStringList::StaticClass()}) {
        auto* record = new scripttest::ClassRecord(cls);
        record->AddMember(new KindMember(cls->Name));
        h.Script.AddItem(cls->Name, record);
    }
    h.Script.AddVariable("v", "Variant", Null());
    ASSERT_TRUE(h.Compile("begin Print(v.Kind); end.")) << h.Error();
    TComponent component(nullptr);
    TStringList list;
    h.Script.SetVariableValue("v", VarFromObject(&component));
    EXPECT_EQ(h.Execute(), "TComponent:TComponent");
    // The member of the other class, not the first binding's, reads the new object.
    h.Script.SetVariableValue("v", VarFromObject(&list));
    EXPECT_EQ(h.Execute(), "TStringList:TStringList");
    h.Script.SetVariableValue("v", VarFromObject(&component));
    EXPECT_EQ(h.Execute(), "TComponent:TComponent");
    // An object of a class the script does not know.
    TObject plain;
    h.Script.SetVariableValue("v", VarFromObject(&plain));
    try {
        h.Execute();
        ADD_FAILURE() << "an unknown class was bound";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Unknown type: 'TObject'");
    }
}

TEST(ScriptBuilder, StoresThroughAnUnboundChainNeverHitTheVariant)
{
    Harness h;
    h.Script.AddVariable("v", "Variant", Null());
    ASSERT_TRUE(h.Compile("begin v[1] := 'x'; end.")) << h.Error();
    for (int run = 0; run < 2; ++run)
        EXPECT_THROW(h.Script.Execute(), Exception);
    EXPECT_TRUE(VarIsNull(h.Script.Find("v")->ReadValue()));
    h.Script.SetVariableValue("v", Variant(String("abc")));
    h.Script.Execute();
    EXPECT_EQ(h.Script.Find("v")->ReadValue().AsString(), "xbc");
}

TEST(ScriptBuilder, WithOnAVariantBindsItsNamesWhenItRuns)
{
    Harness h;
    h.Script.AddVariable("v", "Variant", Null());
    ASSERT_TRUE(h.Compile("begin with v do Print(Length(Item)); end.")) << h.Error();
    try {
        h.Execute();
        ADD_FAILURE() << "a member of Null was read";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "'Item' cannot be reached: the value before it is Null");
    }
    // Known names keep their meaning inside the with statement.
    Harness known;
    known.Script.AddVariable("v", "Variant", Null());
    EXPECT_EQ(known.Run("begin with v do Print(Length('abc')); end."), "3");
}

TEST(ScriptBuilder, ScriptsMayHideBuiltInNames)
{
    Harness h;
    EXPECT_EQ(h.Run("var Date: String; Pos: Integer; begin Date := 'today'; Pos := 3; Print(Date); Print(Pos); end."),
              "today|3");
}

} // namespace

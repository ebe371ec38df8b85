// Routine frames and declarations, units and programs, and calls from native code.
#include "ScriptTesting.h"

#include "interp/NativeLibraries.h"
#include "platform/core/ComObj.h"
#include "platform/testmain/TestPaths.h"
#include "platform/core/Strings.h"

#include <fstream>
#include <iterator>
#include <map>

namespace {

using Lines = std::vector<String>;

intptr_t LibTriple(const intptr_t* args, Integer) { return args[0] * 3; }

class PasProgram : public ScriptTest {
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        program_.OnGetUnitSource = [this](const String& name, String& source, bool& done) {
            ++asked_[name];
            const auto it = units_.find(name);
            if (it != units_.end()) {
                source = it->second;
                done = true;
            }
        };
    }
    Lines Logged(const String& text)
    {
        logged_.clear();
        Run(text);
        return logged_;
    }

    std::map<String, String> units_;
    std::map<String, Integer> asked_;
};

struct Case {
    const char* text;
    Lines logged;
};

TEST_F(PasProgram, RoutineFrames)
{
    const Case cases[] = {
        // exit keeps the Result it has; a function's Result starts as its type's zero
        {"program P; function F: Integer; begin Result := 5; exit; Result := 6 end;\r\n"
         "function G: Integer; begin end; function S: String; begin Result := Result + 's' end;\r\n"
         "begin Log(F, G, S) end.",
         {"5", "0", "s"}},
        // var parameters come back only into plain variables, and not after a failure
        {"program P; var x: Integer; procedure Inc(var a: Integer); begin a := a + 1 end;\r\n"
         "procedure Fail(var a: Integer); begin a := 9; RaiseConvert('x') end;\r\n"
         "begin x := 1; Inc(x); Log(x); Inc(x + 0); Log(x); try Fail(x) except end; Log(x) end.",
         {"2", "2", "2"}},
        // a routine sees its own locals and parameters and the program's variables
        {"program P; var g: Integer; procedure Show(a: Integer); var b: Integer; begin b := a * 2; "
         "Log(a, b, g) end; begin g := 7; Show(3) end.",
         {"3", "6", "7"}},
        // a constant can be assigned later, at unit level and in a routine
        {"program P; const K = 1; procedure Q; const L = 'a'; begin L := L + 'b'; Log(L) end;\r\n"
         "begin K := K + 1; Log(K); Q end.",
         {"2", "ab"}},
        // an array passed by value is the caller's array
        {"program P; var a: array[1..2] of Integer; procedure Change(b: array of Integer); begin b[1] := 9 end;\r\n"
         "begin Change(a); Log(a[1]) end.",
         {"9"}},
        // records are copied into value parameters and assignments, shared by var parameters
        {"program P; type TPoint = record X, Y: Integer; end;\r\n"
         "var p, q: TPoint; procedure Move(r: TPoint); begin r.X := 100 end;\r\n"
         "procedure MoveVar(var r: TPoint); begin r.X := 200 end;\r\n"
         "begin p.X := 1; q := p; q.X := 2; Move(p); Log(p.X, q.X); MoveVar(p); Log(p.X) end.",
         {"1", "2", "200"}},
        {"program P; var a: array[-5..-1] of Integer; m: array[1..2] of array[1..2] of String;\r\n"
         "begin a[-5] := 1; a[-1] := 2; Log(a[-5] + a[-1]); Log(m[2][1] + '.') end.",
         {"3", "."}},
        // a method heading registers the routine under the method's name
        {"program P; type TForm = class(TObject) procedure Click(Sender: TObject); end;\r\n"
         "procedure TForm.Click(Sender: TObject); begin Log('click') end; begin Click(nil) end.",
         {"click"}},
        {"program P; procedure Twice2(var a, b: Integer); begin a := a * 2; b := b * 2 end;\r\n"
         "var x, y: Integer; begin x := 1; y := 5; Twice2(x, y); Log(x, y) end.",
         {"2", "10"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Logged(c.text), c.logged) << c.text;

    // A procedure call yields Null; a function of a type the interpreter does not know
    // returns a Variant (starting as Null).
    Run("program P; var x: Integer; procedure Q; begin end; begin x := 1; x := Q end.");
    EXPECT_TRUE(VarIsNull(program_.ResultValue));
    const String unknownType = "program P; function F: TSomething; begin end; function G: TSomething; "
                               "begin Result := 'g' end; var v: Variant; begin v := ";
    Run(unknownType + "F end.");
    EXPECT_TRUE(VarIsNull(program_.ResultValue));
    Run(unknownType + "G end.");
    EXPECT_EQ(VarType(program_.ResultValue), varString);
}

TEST_F(PasProgram, DeclarationErrors)
{
    struct ErrorCase {
        const char* text;
        Integer code;
    };
    const ErrorCase cases[] = {
        {"program P; procedure Inner; begin Log(secret) end; procedure Outer; var secret: Integer; "
         "begin secret := 1; Inner end; begin Outer end.",
         104},
        {"program P; var a: Integer; a: String; begin end.", 111},
        {"program P; procedure Q(a, a: Integer); begin end; begin Q(1, 2) end.", 111},
        {"program P; var a: array[1..2, 1..2, 1..2, 1..2, 1..2, 1..2, 1..2, 1..2, 1..2, 1..2, 1..2] of Integer; "
         "begin end.",
         174},
        {"program P; var a: array[3..1] of Integer; begin end.", 175},
        // Arrays beyond what one value may hold are refused before any memory is asked for.
        {"program P; var a: array[1..2147483647] of String; begin end.", 175},
        {"program P; var a: array[0..4095, 0..4096] of Integer; begin end.", 175},
        {"program P; var a: array[1..4096] of array[1..4097] of Byte; begin end.", 175},
        {"program P; procedure Q; var a: array[1..16777217] of Variant; begin end; begin Q end.", 175},
        {"program P; var a: array[1..x] of Integer; begin end.", 103},
        {"program P; var a: array of of Integer; begin end.", 103},
        {"program P; procedure Q(a: Integer); begin end; begin Q end.", 182},
        {"program P; procedure Q(a: Integer); begin end; begin Q(1, 2) end.", 181},
        {"program P; procedure Q; begin end begin end.", 103},
    };
    for (const ErrorCase& c : cases)
        EXPECT_EQ(RunError(c.text), c.code) << c.text;
    std::ifstream file(std::string(TALO_TEST_DATA) + "/array-2147483647-oom.pas", std::ios::binary);
    const String program{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    ASSERT_FALSE(program.empty());
    EXPECT_EQ(RunError(program), 175);
    // As many elements as one value may hold are made.
    EXPECT_EQ(Logged("program P; var a: array[1..4096, 1..4096] of Byte; begin a[4096, 4096] := 7; "
                     "Log(a[4096, 4096]) end."),
              Lines{"7"});
}

TEST_F(PasProgram, ExpressionsUnitsAndPrograms)
{
    EXPECT_EQ(Run("1+2").AsInteger(), 3);
    EXPECT_EQ(Run("1+2;").AsInteger(), 3);
    EXPECT_EQ(Run("  1 + 2 ;  ").AsInteger(), 3);
    for (const char* trailing : {"1+2 )", "1+2; Log(1)", "1+2;;"})
        EXPECT_EQ(RunError(trailing), 103) << trailing;
    EXPECT_EQ(Logged("begin Log('body') end"), Lines{"body"});
    EXPECT_EQ(Logged("unit U; procedure main; begin Log('main') end; end."), Lines{"main"});
    EXPECT_EQ(RunError("unit U; procedure other; begin end; end."), 55);
    // Text after the final "." is ignored; a program may start with comments and blanks.
    const Case cases[] = {
        {"program P; begin Log('ran') end. whatever follows", {"ran"}},
        {"{ a comment }\r\nprogram P; begin Log('ran') end.", {"ran"}},
        {"\r\n\tprogram\tP; begin Log('ran') end.", {"ran"}},
        {"// note\r\nprogram P; begin Log('ran') end.", {"ran"}},
        // exit ends the program
        {"program P; begin Log('a'); exit; Log('b') end.", {"a"}},
        {"program P; var i: Integer; begin for i := 1 to 3 do if i = 2 then exit else Log(i) end.", {"1"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Logged(c.text), c.logged) << c.text;
    const EPasInterpreterError e = ErrorOf("program P; begin Log(1) end");
    EXPECT_EQ(e.Code, 103);
    EXPECT_EQ(e.Name1, "'.'");
    EXPECT_EQ(RunError("program P; begin Log(1) end;"), 103);
}

// A program is run again and again from its text; once the text changes, the new text
// is what runs, also where its tokens lie at the offsets of the old one's.
TEST_F(PasProgram, TheChangedTextIsWhatRuns)
{
    const Case runs[] = {
        {"program P; var i: Integer; begin for i := 1 to 3 do Log(i * 2) end.", {"2", "4", "6"}},
        {"program P; var i: Integer; begin for i := 1 to 3 do Log(i * 2) end.", {"2", "4", "6"}},
        {"program P; var i: Integer; begin for i := 1 to 3 do Log(i + 2) end.", {"3", "4", "5"}},
        {"program P; var i: Integer; begin for i := 1 to 3 do Log(i+222) end.", {"223", "224", "225"}},
        {"program P; var i: Integer; begin for i := 1 to 3 do Log(i * 2) end.", {"2", "4", "6"}},
        // Type names are names like any other: a variable may bear one, and with an
        // argument the name still casts.
        {"program P; var integer, word: Integer; begin integer := 70000; word := integer + 1;\r\n"
         "Log(integer, word, word(integer), integer(word) + 1) end.",
         {"70000", "70001", "4464", "70002"}},
    };
    for (const Case& c : runs)
        EXPECT_EQ(Logged(c.text), c.logged) << c.text;
}

TEST_F(PasProgram, UsedUnits)
{
    units_["A"] = "unit A; uses B; function FromA: String; begin Result := 'A' + FromB end; end.";
    units_["B"] = "unit B; uses A; function FromB: String; begin Result := 'B' end; end.";
    EXPECT_EQ(Logged("program P; uses A, B; begin Log(FromA, FromB) end."), (Lines{"AB", "B"}));
    EXPECT_EQ(asked_, (std::map<String, Integer>{{"A", 1}, {"B", 1}}));

    const EPasInterpreterError missing = ErrorOf("program P; uses A, Missing; begin end.");
    EXPECT_EQ(missing.Code, 56);
    EXPECT_EQ(missing.Name1, "Missing");

    // The same name in two units: a call from X finds X's, Y.F finds Y's.
    units_["X"] = "unit X; function F: String; begin Result := 'X' end; function CallF: String; "
                  "begin Result := F end; end.";
    units_["Y"] = "unit Y; function F: String; begin Result := 'Y' end; end.";
    EXPECT_EQ(Logged("program P; uses X, Y; begin Log(CallF, Y.F, X.F) end."), (Lines{"X", "Y", "X"}));

    // A heading in "interface" only announces the routine; the body registers it.
    units_["I"] = "unit I; interface function G: String; function H: String; implementation "
                  "function G: String; begin Result := 'g' end; end.";
    EXPECT_EQ(Logged("program P; uses I; begin Log(G) end."), Lines{"g"});
    EXPECT_EQ(RunError("program P; uses I; begin Log(H) end."), 104);
    // Errors in a used unit name the unit and its line.
    units_["Bad"] = "unit Bad;\r\nfunction F: Integer;\r\nbegin Result := Nothing end;\r\nend.";
    const EPasInterpreterError bad = ErrorOf("program P; uses Bad; begin Log(F) end.");
    EXPECT_EQ(bad.Message(), "Error in unit 'Bad' on line 3 : Undeclared Identifier 'Nothing'");
    EXPECT_EQ(program_.LastError().Line, 3);
    // A unit written with bare LF line ends (as every text edited here is) names its
    // line the same way.
    units_["Unix"] = "unit Unix;\nfunction F: Integer;\nbegin\n  Result := Nothing\nend;\nend.";
    EXPECT_EQ(ErrorOf("program P; uses Unix; begin Log(F) end.").Line, 4);
}

// The tables are 33 entries long: a 34th raises an error.
TEST_F(PasProgram, ThirtyThreeUnitsAndParameters)
{
    String uses, params, args;
    for (Integer i = 1; i <= 34; ++i) {
        const String n = "U" + IntToStr(i);
        units_[n] = "unit " + n + "; end.";
        if (i > 1) {
            uses += ", ";
            params += "; ";
            args += ", ";
        }
        if (i <= 33) {
            EXPECT_EQ(RunError("program P; uses " + uses + n + "; begin end."), -1) << i;
            EXPECT_EQ(RunError("program P; procedure Q(" + params + "p" + IntToStr(i) + ": Integer); begin end; "
                               "begin Q(" + args + "1) end."),
                      -1)
                << i;
        }
        uses += n;
        params += "p" + IntToStr(i) + ": Integer";
        args += "1";
    }
    EXPECT_EQ(RunError("program P; uses " + uses + "; begin end."), 2);
    EXPECT_EQ(RunError("program P; procedure Q(" + params + "); begin end; begin end."), 2);
}

TEST_F(PasProgram, ExternalRoutines)
{
    RegisterDllRoutine("scriptlib", "Triple", &LibTriple, {varInteger}, varInteger);
    EXPECT_EQ(Logged("program P; function T(a: Integer): Integer; external 'scriptlib' name 'Triple';\r\n"
                     "begin Log(T(4)) end."),
              Lines{"12"});
    // Imported by index: no exported name to find.
    const EPasInterpreterError e =
        ErrorOf("program P; function T(a: Integer): Integer; external 'scriptlib' index 5; begin Log(T(4)) end.");
    EXPECT_EQ(e.Code, 187);
    EXPECT_EQ(e.Name1, "");
    EXPECT_EQ(RunError("program P; procedure T; external 'scriptlib'; begin end."), 103);
}

// Automation objects: made from the registered automation classes, their members called by
// name; the kinds an automation call takes are passed, the others left out.
TEST_F(PasProgram, AutomationObjects)
{
    plat::RegisterOleClass("Test.Calc", [] {
        auto calc = std::make_shared<plat::SimpleDispatch>("Test.Calc");
        auto value = std::make_shared<Variant>(0);
        calc->AddProperty("Value", [value] { return *value; }, [value](const Variant& v) { *value = v; })
            .AddProperty("Name", [] { return Variant(WideString(u"calc")); })
            .AddMethod("Add", [](std::span<const Variant> a) { return a[0] + a[1]; })
            .AddMethod("Count", [](std::span<const Variant> a) { return Variant(Integer(a.size())); })
            .AddMethod("Fail", [](std::span<const Variant>) -> Variant { throw Exception("no paper"); });
        return calc;
    });
    struct Unregister {
        ~Unregister() { plat::UnregisterOleClass("Test.Calc"); }
    } unregister;
    EXPECT_EQ(Logged("program P; var O, G: Variant; begin O := CreateOleObject('Test.Calc');\n"
                     "Log(O.Add(2, 3)); O.Value := 7; Log(O.Value); O.Add(1, 1);\n"
                     "G := GetOleObject('test.calc'); Log(G.Value, O.Name);\n"
                     "Log(O.Count(1, Null, 2.5, True, 'a', O)) end."),
                 (Lines{"5", "7", "0", "calc", "4"}));
    struct Failure {
        const char* text;
        const char* message;
    };
    const Failure failures[] = {
        {"program P; var O: Variant; begin O := CreateOleObject('Test.Calc'); O.NoSuch end.",
         "Calling 'NoSuch' failed: 'OLE error 80020006: NoSuch: Unknown name.'"},
        {"program P; var O: Variant; begin O := CreateOleObject('Test.Calc'); O.Name := 'x' end.",
         "Calling 'Name' failed: 'OLE error 80020003: Name: Member not found.'"},
        {"program P; var O: Variant; begin O := CreateOleObject('Test.Calc'); O.Fail end.",
         "Calling 'Fail' failed: 'OLE error 80020009: Fail: Exception occurred.\r\nSource        ::  Test.Calc\r\n"
         "Description ::  no paper'"},
    };
    for (const Failure& f : failures) {
        const EPasInterpreterError e = ErrorOf(f.text);
        EXPECT_EQ(e.Code, 201) << f.text;
        EXPECT_NE(e.Message().find(f.message), String::npos) << e.Message();
    }
}

TEST_F(PasProgram, CallsFromNativeCode)
{
    // A source that starts with a routine declares it and runs nothing.
    Run("procedure Hello; begin Log('hello') end;");
    EXPECT_TRUE(logged_.empty());
    Variant hello;
    program_.CallScriptFunction("Hello", nullptr, {}, hello);
    EXPECT_EQ(logged_, Lines{"hello"});

    // Before any run the source is compiled as a unit first.
    program_.GetPas()->SetText("unit U;\r\nfunction Add(a, b: Integer): Integer; begin Result := a + b end;\r\n"
                               "procedure Swap(var a, b: Variant); var t: Variant; begin t := a; a := b; b := t end;\r\n"
                               "end.");
    EXPECT_FALSE(program_.GetCompiled());
    Variant result;
    program_.CallScriptFunction("Add", nullptr, {2, 3}, result);
    EXPECT_EQ(result.AsInteger(), 5);
    EXPECT_TRUE(program_.GetCompiled());
    TPasInterpreterArgs args;
    args.Add("first");
    args.Add("second");
    program_.CallScriptFunction("Swap", &args, {}, result);
    EXPECT_EQ(VarToStr(args.Values[0]), "second");
    EXPECT_EQ(VarToStr(args.Values[1]), "first");
    EXPECT_TRUE(VarIsNull(result));
    try {
        program_.CallScriptFunction("Missing", nullptr, {}, result);
        ADD_FAILURE() << "no error";
    } catch (const EPasInterpreterError& e) {
        EXPECT_EQ(e.Code, 104);
        EXPECT_EQ(e.Name1, "Missing");
    }
    // Changing the text forgets what was compiled.
    program_.GetPas()->SetText("unit U; function Add(a, b: Integer): Integer; begin Result := a * b end; end.");
    program_.CallScriptFunction("Add", nullptr, {2, 3}, result);
    EXPECT_EQ(result.AsInteger(), 6);
}

TEST_F(PasProgram, PublishedMembers)
{
    const PPropInfo pas = GetPropInfo(&program_, "Pas");
    ASSERT_NE(pas, nullptr);
    TStringList text;
    text.Add("1 + 41");
    SetObjectProp(&program_, pas, &text);
    EXPECT_EQ(program_.GetSource(), "1 + 41\r\n");
    program_.Run();
    EXPECT_EQ(program_.ResultValue.AsInteger(), 42);
    for (const char* event : {"OnGetValue", "OnSetValue", "OnGetUnitSource", "OnStatement"}) {
        const PPropInfo p = GetPropInfo(&program_, event);
        ASSERT_NE(p, nullptr) << event;
        EXPECT_EQ(p->PropType->Kind, tkMethod) << event;
        EXPECT_FALSE(p->PropType->Name.empty()) << event;
    }
}

} // namespace

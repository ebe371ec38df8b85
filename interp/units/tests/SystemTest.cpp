// The script unit System: root class members, Variant, string, maths and array routines.
#include "UnitTesting.h"

#include "platform/core/Strings.h"

namespace {

using SystemUnit = ScriptUnitTest;

TEST_F(SystemUnit, RoutinesAnswerByTheKindOfTheirArgument)
{
    ExpectShown({
        // Variant arrays: bounds of the first dimension
        {"Length(VarArrayCreate([0, 4], varInteger))", "Integer:5"},
        {"High(VarArrayCreate([0, 4], varInteger))", "Integer:4"},
        {"Low(VarArrayCreate([2, 4], varInteger))", "Integer:2"},
        {"VarArrayHighBound(VarArrayCreate([0, 1, 5, 9], varVariant), 2)", "Integer:9"},
        {"VarArrayDimCount(VarArrayOf([1, 'a', 2.5]))", "Integer:1"},
        {"VarIsArray(VarArrayOf([]))", "Boolean:True"},
        // anything else: its text
        {"Length(123)", "Integer:3"},
        {"Length('')", "Integer:0"},
        // ord: a text's first character as a byte, else the integer
        {"ord('A')", "Byte:65"},
        {"ord(7)", "Integer:7"},
        {"ord('')", "Byte:0"},
        {"Chr(321)", "String:A"},
        {"UpCase('bc')", "String:B"},
        {"UpCase('')", "String:"},
        // Abs keeps an integer an integer
        {"Abs(-3)", "Integer:3"},
        {"Abs(-2.5)", "Double:2.5"},
        // halves round to the even neighbour; results beyond 32 bits stay whole
        {"Round(2.5)", "Integer:2"},
        {"Round(3.5)", "Integer:4"},
        {"Round(-2.5)", "Integer:-2"},
        {"Trunc(-2.7)", "Integer:-2"},
        {"Round(5000000000.4)", "Int64:5000000000"},
        {"Copy('abcdef', 2, 3)", "String:bcd"},
        {"Pos('cd', 'abcdef')", "Integer:3"},
        {"Sqr(3)", "Double:9"},
        {"Tan(0)", "Double:0"},
        {"VarType('x')", "Word:256"},
        {"VarType(VarAsType('12', varInteger))", "Word:3"},
        {"VarToStr(Null)", "String:"},
        {"VarIsNull(Null)", "Boolean:True"},
        {"VarToDateTime('2024-02-29') = VarFromDateTime(45351)", "Boolean:True"},
        // the constant keeps its historic spelling; the array code is the interpreter's
        {"varSrting", "Integer:256"},
        {"varArray = 8192", "Boolean:False"},
        {"varByRef", "Integer:16384"},
    });
}

TEST_F(SystemUnit, VarParametersComeBackToTheirVariables)
{
    EXPECT_EQ(Logged("var S: String; begin S := 'abcdef'; Log(Delete(S, 2, 3), S) end."),
              (Lines{"String:aef", "String:aef"}));
    EXPECT_EQ(Logged("var S: String; begin S := 'abef'; Log(Insert('cd', S, 3), S) end."),
              (Lines{"String:abcdef", "String:abcdef"}));
    // SetLength cuts a text, or pads it with #0 characters (never with whatever the
    // memory held)
    EXPECT_EQ(Logged("var S: String; begin S := 'ab'; SetLength(S, 4); Log(Length(S), ord(S[3]), ord(S[4])); "
                     "SetLength(S, 1); Log(S) end."),
              (Lines{"Integer:4", "Byte:0", "Byte:0", "String:a"}));
}

// A declared number starts as a byte 0 and a declared date or floating number as a double
// 0.0, and Null assigned to them gives the same; arithmetic widens them as it needs.
TEST_F(SystemUnit, DeclaredNumbersStartAtZero)
{
    EXPECT_EQ(Logged("var I: Integer; W: Word; D: TDateTime; F: Double; begin Log(I, W, D, F, VarType(I), VarType(D));\n"
                     "I := 7; D := 1; I := Null; D := Null; Log(I, D); I := I - 300; D := D + 0.5; Log(I, D) end."),
              (Lines{"Byte:0", "Byte:0", "Double:0", "Double:0", "Word:17", "Word:5", "Byte:0", "Double:0",
                     "Integer:-300", "Date:1899-12-30 12:00:00"}));
}

TEST_F(SystemUnit, ScriptArrays)
{
    EXPECT_EQ(Logged("var A: array[1..3] of Integer; begin A[1] := 10; A[2] := 20; A[3] := 30;\n"
                     "Log(VarType(A) = varArray, Length(A), Low(A), High(A));\n"
                     "DeleteFromArray(A, 2); Log(Length(A), A[2]);\n"
                     "InsertIntoArray(A, 1, 5); Log(A[1], A[2], A[3]);\n"
                     "SetLength(A, 5); Log(High(A), A[5]) end."),
              (Lines{"Boolean:True", "Integer:3", "Integer:1", "Integer:3", "Integer:2", "Integer:30",
                     "Integer:5", "Integer:10", "Integer:30", "Integer:5", "Integer:0"}));
}

TEST_F(SystemUnit, Failures)
{
    ExpectRaised({
        {"VarArrayCreate([0, 1, 2], varInteger)", "Exception: The size of bounds array must be even!"},
        {"Length(VarArrayCreate([0, 1, 0, 1], varInteger))", "Exception: Sorry. For one-dimensional arrays only."},
        {"High(3)", "176: Array type required"},
        {"program P; var S: Integer; begin SetLength(S, 2) end.", "176: Array type required"},
        {"Sqrt(-1)", "EInvalidOp: Invalid floating point operation"},
        {"Ln(0)", "EZeroDivide: Floating point division by zero"},
        {"Exp(100000)", "EOverflow: Floating point overflow"},
        {"Sqrt('x')", "53: Type mistmatch"},
        {"Copy('abc')", "182: Not enough parameters"},
        {"Chr(1, 2)", "181: Too many actual parameters"},
        // objects, pointers and sets are no numbers, nor numbers objects, except by a
        // type-name cast
        {"program P; var I: Integer; O: TObject; begin O := TStringList.Create; try I := O finally O.Free end end.",
         "EVariantTypeCastError: Could not convert variant of type (Object) into type (Integer)"},
        // an array whose bounds would leave Integer
        {"program P; var A: array[2147483646..2147483647] of Integer; begin InsertIntoArray(A, 2147483647, 1) end.",
         "ERangeError: Range check error"},
        {"VarAsType(nil, varInteger)", "53: Type mistmatch"},
        {"VarAsType([1, 2], varByte)", "53: Type mistmatch"},
        {"VarAsType(Application, varInteger)", "53: Type mistmatch"},
        {"program P; var O: TObject; begin O := 1 end.",
         "EVariantTypeCastError: Could not convert variant of type (Integer) into type (Object)"},
    });
    EXPECT_EQ(Logged("var O: TObject; begin O := TStringList.Create; Log(Integer(O) > 0, TObject(Integer(O)) = O);\n"
                     "O.Free; O := nil; Log(O, Integer(O)) end."),
              (Lines{"Boolean:True", "Boolean:True", "Object:nil", "Integer:0"}));
}

// Move copies the leading bytes of one scalar value's record over another's: the type
// code first, then the value. Texts, arrays and objects have no such record here, so
// they are refused instead of copying what refers to memory.
TEST_F(SystemUnit, MoveCopiesScalarValueRecordsOnly)
{
    EXPECT_EQ(Logged("var A, B: Variant; begin A := 5; B := 2.5; Move(A, B, 16); Log(B);\n"
                     "A := 258; B := 0; Move(A, B, 9); Log(B);\n"
                     "A := 7; B := 'x'; Move(A, B, 0); Log(B) end."),
              (Lines{"Integer:5", "Integer:2", "String:x"}));
    EXPECT_EQ(Raised("program P; var A, B: Variant; begin A := 'text'; B := 1; Move(A, B, 16) end."),
              "EVariantBadVarTypeError: Move copies numbers, Booleans, dates and empty values only, not String");
    EXPECT_EQ(Raised("program P; var A, B: Variant; begin A := 1; B := 1; Move(A, B, 17) end."),
              "ERangeError: Move copies 0 to 16 bytes of a value, not 17");
}

// A routine that makes a text from texts, called in a loop on its own result, stops with
// a range error once the text would pass the longest made text: the script's finally and
// except parts run, and the variable keeps the last text that was allowed.
TEST_F(SystemUnit, NoRoutineGrowsATextPastTheLongestMadeText)
{
    struct GrowthCase {
        const char* start;
        const char* step;
        const char* kept;
        const char* message;
    };
    const GrowthCase cases[] = {
        {"'x'", "S := StrCat(S, S)", "16777216", "StrCat cannot make a text of 33554432 characters"},
        {"'x'", "Insert(S, S, 1)", "16777216", "Insert cannot make a text of 33554432 characters"},
        {"''''", "S := QuotedStr(S)", "12582910", "QuotedStr cannot make a text of 25165822 characters"},
        {"'x'", "S := Format('%s%s', [S, S])", "16777216", "Format cannot make a text of 33554432 characters"},
        {"'x'", "FmtStr(S, '%s%s', [S, S])", "16777216", "FmtStr cannot make a text of 33554432 characters"},
        {"'x'", "begin L.Add(S); S := L.Text end", "10485758", "Text cannot make a text of 20971518 characters"},
    };
    for (const GrowthCase& c : cases) {
        const String text = String("var S: String; L: TStringList; I: Integer; begin S := ") + c.start +
                            "; L := TStringList.Create;\n"
                            "try try for I := 1 to 40 do " + c.step + " finally Log('finally', Length(S)) end\n"
                            "except on E: Exception do Log(E.ClassName, E.Message) end; L.Free end.";
        EXPECT_EQ(Logged(text), (Lines{"String:finally", String("Integer:") + c.kept, "String:ERangeError",
                                       String("String:") + c.message + " (16777216 at most)"}))
            << c.step;
    }
}

// A text of exactly the longest made length comes back from a routine, as a result and as
// a var argument; one character more is refused and the variable keeps its text.
TEST_F(SystemUnit, RoutinesGiveBackTextsUpToTheLongestMadeText)
{
    EXPECT_EQ(Logged("var S, T: String; I: Integer; begin S := 'x'; for I := 1 to 24 do S := S + S;\n"
                     "SetLength(S, 16777215); Insert('y', S, 1); Log(Length(S));\n"
                     "try Insert('y', S, 1) except on E: Exception do Log(E.Message, Length(S)) end;\n"
                     "SetLength(S, 16777215); FmtStr(T, '%sy', [S]); Log(Length(T));\n"
                     "try FmtStr(T, '%syy', [S]) except on E: Exception do Log(E.Message, Length(T)) end end."),
              (Lines{"Integer:16777216",
                     "String:Insert cannot make a text of 16777217 characters (16777216 at most)", "Integer:16777216",
                     "Integer:16777216",
                     "String:FmtStr cannot make a text of 16777217 characters (16777216 at most)",
                     "Integer:16777216"}));
}

TEST_F(SystemUnit, RootClassMembers)
{
    EXPECT_EQ(Logged("begin Log(TObject.ClassName, TObject.ClassNameIs('tobject'), TObject.ClassParent,\n"
                     "TObject.InheritsFrom(TObject), TObject.InstanceSize > 0, TObject.ClassType) end."),
              (Lines{"String:TObject", "Boolean:True", "Class:nil", "Boolean:True", "Boolean:True",
                     "Class:TObject"}));
}

TEST_F(SystemUnit, CommandLineAndRandomNumbers)
{
    const std::vector<std::string> argv = testing::internal::GetArgvs();
    EXPECT_EQ(Eval("ParamCount").AsInteger(), Integer(argv.size()) - 1);
    if (argv.size() > 1) {
        EXPECT_EQ(Eval("ParamStr(1)").AsString(), argv[1]);
    }
    EXPECT_EQ(Shown("Pos('interp_units_tests', ParamStr(0)) > 0"), "Boolean:True");
    EXPECT_EQ(Shown("ParamStr(ParamCount + 1)"), "String:");
    for (Integer i = 0; i < 20; ++i) {
        const Integer r = Eval("Random(3)").AsInteger();
        EXPECT_TRUE(r >= 0 && r < 3) << r;
    }
}

} // namespace

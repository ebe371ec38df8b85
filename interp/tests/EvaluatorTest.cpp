// Expressions, names, arguments and indexing.
#include "ScriptTesting.h"

#include "platform/core/Strings.h"

namespace {

// A value with its kind: "Integer:7", "Set:6", "Object:TKeySample".
String Show(const Variant& v)
{
    // A set is kept as a 32-bit mask in which element n is bit n, so [1, 2] shows as 2 + 4 = 6.
    if (v.Type() == PasSetVarType())
        return "Set:" + IntToStr(Integer(VariantToSet(v)));
    if (v.Type() == PasObjectVarType()) {
        // A nil object has no class to ask for its name, so it is told apart first.
        const TObject* obj = VariantToObject(v);
        return "Object:" + (obj ? obj->ClassName() : String("nil"));
    }
    return VarTypeAsText(v.Type()) + ":" + VarToStr(v);
}

// Hands its argument back unchanged. The tests send numbers, strings and arrays through it to get
// them as the result of a call.
void Same(Variant& v, TPasInterpreterArgs& a) { v = a.Values[0]; }

// Reads and writes of the sample's Tracked member, logged.
std::vector<String>* gAccess = nullptr;
// Registered getters are plain functions without access to the fixture, so the log is reached
// through a global pointer. SetUp must have set it before a script touches Tracked.
void ReadTracked(Variant& v, TPasInterpreterArgs&)
{
    gAccess->push_back("read");
    v = 1;
}
void WriteTracked(const Variant& v, TPasInterpreterArgs&) { gAccess->push_back("write " + VarToStr(v)); }

// Adds its own names to the global adapter on top of what ScriptTest sets up. logged_ collects
// what scripts pass to Log, and access_ the reads and writes of Tracked.
class PasEvaluator : public ScriptTest {
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        TPasInterpreterAdapter& g = *PasInterpreterGlobalAdapter();
        g.AddFunction("Test", "Same", &Same, 1, {0}, 0);
        // Both values lie within the range of set elements, so when the set test refuses these
        // constants, their type is the reason.
        g.AddConst("Test", "bByte", Variant(Byte(1)));
        g.AddConst("Test", "lwLong", Variant(Cardinal(4)));
        g.AddGet(TSampleBase::StaticClass(), "Tracked", &ReadTracked, 0, {}, 0);
        g.AddSet(TSampleBase::StaticClass(), "Tracked", &WriteTracked, 0, {});
        // The test framework makes a new fixture object for each test, so the pointer has to be
        // set again every time.
        gAccess = &access_;
    }

    // Text that does not begin with "program" is evaluated as a single expression. Its kind is
    // shown too, which tells Integer:3 from Double:3.
    String Eval(const String& expression) { return Show(Run(expression)); }
    // The text a program's main block logs.
    std::vector<String> Logged(const String& body)
    {
        // Nothing is cleared here, so a test that calls this more than once empties logged_ in
        // between.
        Run("program P; " + body);
        return logged_;
    }

    std::vector<String> access_;
};

TEST_F(PasEvaluator, OperatorsPrioritiesAndLiterals)
{
    struct Case {
        const char* expression;
        const char* shown;
    };
    // "not" binds before "and", giving (not True) and False; on an integer it flips the bits, so
    // not 0 is -1. "/" gives a Double even for two integers. $FFFFFFFF is taken as 32 bits and
    // becomes -1, while the decimal 4294967296 does not fit and becomes an Int64. #66 joins the
    // quoted parts beside it as the letter B.
    const Case cases[] = {
        {"1 + 2 * 3", "Integer:7"},
        {"(1 + 2) * 3", "Integer:9"},
        {"10 - 2 - 3", "Integer:5"},
        {"-2 * 3", "Integer:-6"},
        {"2 * -3", "Integer:-6"},
        {"-(2 + 3)", "Integer:-5"},
        {"+5", "Integer:5"},
        {"not True and False", "Boolean:False"},
        {"not 0", "Integer:-1"},
        {"7 div 2", "Integer:3"},
        {"7 / 2", "Double:3.5"},
        {"7 mod 2", "Integer:1"},
        {"2 + 3 = 5", "Boolean:True"},
        {"'a' + 'b'", "String:ab"},
        {"'it''s'", "String:it's"},
        {"'a'#66'c' + 'd'", "String:aBcd"},
        {"$FF", "Integer:255"},
        {"$FFFFFFFF", "Integer:-1"},
        {"1.5 * 2", "Double:3"},
        {"4294967296", "Int64:4294967296"},
        // ">=" and "<=" bind more loosely than "=", "<" and ">": (1 < 2) <= True, and
        // 3 >= (2 = False).
        {"1 < 2 <= True", "Boolean:True"},
        {"3 >= 2 = False", "Boolean:True"},
        {"'abc'[2]", "String:b"},
        {"('x' + 'yz')[3]", "String:z"},
        {"Same('abc')[1]", "String:a"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Eval(c.expression), c.shown) << c.expression;
}

TEST_F(PasEvaluator, BothOperandsAreAlwaysEvaluated)
{
    // The left operand already settles both results, so the exception proves that the right one
    // was evaluated too. A script therefore cannot guard a division this way. "div" and "/" raise
    // different exceptions for a zero divisor.
    EXPECT_THROW(Run("True or (1 div 0 = 1)"), EDivByZero);
    EXPECT_THROW(Run("False and (1 / 0 = 1)"), EZeroDivide);
}

// Set elements are ordinals 0 to 31 of any integer kind, whether literals or constants.
TEST_F(PasEvaluator, SetConstructorsAndOperators)
{
    struct Case {
        const char* expression;
        const char* shown;
    };
    // c is 3, which sets bit 3 and shows as 8. [0, 31] sets the lowest bit and the sign bit: 1 -
    // 2147483648 = -2147483647. [1] + [3] joins 2 and 8 to 10, and the order inside the brackets
    // does not matter.
    const Case cases[] = {
        {"[1, 2]", "Set:6"},          {"[c]", "Set:8"},          {"[]", "Set:0"},
        {"[0, 31]", "Set:-2147483647"}, {"[1] + [3]", "Set:10"},
        {"[1, 3] - [1]", "Set:8"},    {"[1, 2] = [2, 1]", "Boolean:True"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Eval(c.expression), c.shown) << c.expression;
    // The mask has bits 0 to 31, so 32 is out of range and gives the same code as a bad index.
    EXPECT_EQ(RunError("[32]"), 171);
    EXPECT_EQ(RunError("[-1]"), 103);   // no expressions, only literals and names
    EXPECT_EQ(RunError("[Sample]"), 108);
    // A named element is a 32-bit signed integer: constants of other integer kinds are not.
    EXPECT_EQ(RunError("[bByte]"), 108);
    EXPECT_EQ(RunError("[c, lwLong]"), 108);
}

// "=" and "<>" follow one rule: objects compare by identity, both ways alike.
TEST_F(PasEvaluator, ObjectsCompareByIdentity)
{
    // nil is tried on both sides of the operator. The last case compares two class references and
    // not two objects.
    const char* const cases[][2] = {
        {"Sample = Sample", "Boolean:True"}, {"Sample <> Sample", "Boolean:False"},
        {"Sample = nil", "Boolean:False"},   {"Sample <> nil", "Boolean:True"},
        {"nil = Sample", "Boolean:False"},   {"TKeySample = TKeySample", "Boolean:True"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Eval(c[0]), c[1]) << c[0];
}

TEST_F(PasEvaluator, SyntaxAndTypeErrors)
{
    struct Case {
        const char* text;
        Integer code;
        const char* message;
    };
    // A bare expression gives the plain message, while an error inside a program is prefixed with
    // unit and line. Syntax errors name the token found where parsing stopped. In the Variant case
    // v is never assigned; its empty value counts as no expression, so the error names the ')'
    // after it.
    const Case cases[] = {
        {"1 2", 110, "Missing operator or semicolon"},
        {"'a' 'b'", 110, "Missing operator or semicolon"},
        {"()", 103, "Expression expected but ')' found"},
        {"1 +", 103, "Expression expected but End of File found"},
        {"* 2", 103, "Expression expected but '*' found"},
        {"(1", 103, "')' expected but End of File found"},
        {"Sample + 'x'", 53, "Type mistmatch"},
        {"Unknown + 1", 104, "Undeclared Identifier 'Unknown'"},
        {"1 + 2)", 103, "End of File expected but ')' found"},
        {"program P; var v: Variant; begin Log(v) end.", 103,
         "Error in unit 'P' on line 1 : Expression expected but ')' found"},
        {"program P; begin while 1 do end.", 105,
         "Error in unit 'P' on line 1 : Type of expression must be boolean"},
        {"program P; var i: Integer; begin for i := 'a' to 2 do end.", 108,
         "Error in unit 'P' on line 1 : Type of expression must be integer"},
    };
    for (const Case& c : cases) {
        const EPasInterpreterError e = ErrorOf(c.text);
        EXPECT_EQ(e.Code, c.code) << c.text;
        EXPECT_EQ(e.Message(), c.message) << c.text;
    }
    // Nesting is limited: 201 open parentheses give code 8, while 150 are still evaluated.
    EXPECT_EQ(RunError(String(201, '(') + "1" + String(201, ')')), 8);
    EXPECT_EQ(Eval(String(150, '(') + "1" + String(150, ')')), "Integer:1");
}

TEST_F(PasEvaluator, QualifiedNamesReadAllButTheAssignedMember)
{
    // A local object, so sample_ has to let go of it before the test ends; SetPartner(nullptr)
    // below does that.
    TSampleBase partner(nullptr);
    partner.SetCaption("partner");
    sample_->SetPartner(&partner);
    EXPECT_EQ(Eval("Sample.Partner.Caption"), "String:partner");
    Run("program P; begin Sample.Partner.Tracked := 5 end.");
    // No "read" is logged: the names before the last one are read to reach the object, but the
    // assigned member itself is only written.
    EXPECT_EQ(access_, (std::vector<String>{"write 5"}));
    Run("program P; begin Sample.Partner.Caption := Sample.Partner.Caption + '!' end.");
    EXPECT_EQ(partner.GetCaption(), "partner!");
    // An Integer has no members, which is 109; a dot with no name behind it is a syntax error,
    // 103.
    EXPECT_EQ(RunError("program P; var x: Integer; begin x := 5; Log(x.y) end."), 109);
    EXPECT_EQ(RunError("program P; begin Log(Sample.) end."), 103);
    sample_->SetPartner(nullptr);
    // Reading a member through a nil object raises the framework's access violation and not an
    // interpreter code.
    EXPECT_THROW(Run("program P; begin Log(Sample.Partner.Caption) end."), EAccessViolation);
    EXPECT_EQ(Eval("Sample.Partner.Free"), "Null:");   // freeing nil does nothing
    // A native unit's name qualifies the names registered with it.
    PasInterpreterGlobalAdapter()->AddNativeUnit("Test");
    EXPECT_EQ(Eval("Test.c + 1"), "Integer:4");
}

namespace {

// A counter offered to scripts through two interfaces: one to read it, one to move it.
const TGUID kReadCounter{0x5A1E0001, 0x0001, 0x0001, {1, 2, 3, 4, 5, 6, 7, 8}};
const TGUID kStepCounter{0x5A1E0002, 0x0001, 0x0001, {1, 2, 3, 4, 5, 6, 7, 8}};

// With steps false the object answers for the reading interface alone, so one class serves both
// kinds of counter in the test.
class TSampleCounter : public TPasInterpreterInterface {
    TALO_CLASS(TSampleCounter, TPasInterpreterInterface)
public:
    explicit TSampleCounter(bool steps = true) : steps_(steps) {}
    bool Supports(const TGUID& IID) const override { return IID == kReadCounter || (steps_ && IID == kStepCounter); }
    Integer Count = 0;

private:
    bool steps_;
};

// Obj must already point to the object behind the interface value. The cast to a reference throws
// std::bad_cast for an object of another class.
TSampleCounter& CounterOf(TPasInterpreterArgs& a) { return dynamic_cast<TSampleCounter&>(*a.Obj); }
void CounterValue(Variant& v, TPasInterpreterArgs& a) { v = CounterOf(a).Count; }
// Adds first and returns the new count, so Step(2) and then Step(3) from 0 give 2 and 5.
void CounterStep(Variant& v, TPasInterpreterArgs& a) { v = CounterOf(a).Count += a.Values[0].AsInteger(); }
void CounterKind(Variant& v, TPasInterpreterArgs&) { v = "stepping"; }
void ReadOnlyKind(Variant& v, TPasInterpreterArgs&) { v = "read-only"; }

} // namespace

// Members of the objects behind interface values are found by the interfaces they offer:
// the first getter of the name whose interface the object answers for is called.
TEST_F(PasEvaluator, InterfaceGettersServeTheInterfacesAnObjectOffers)
{
    TPasInterpreterAdapter& g = *PasInterpreterGlobalAdapter();
    g.AddIntfGet(kReadCounter, "Value", &CounterValue, 0, {}, 0);
    g.AddIntfGet(kStepCounter, "Step", &CounterStep, 1, {0}, 0);
    // The order of the two Kind registrations matters. The full counter offers both interfaces and
    // gets the earlier "stepping"; the other way round it would answer "read-only".
    g.AddIntfGet(kStepCounter, "Kind", &CounterKind, 0, {}, 0);
    g.AddIntfGet(kReadCounter, "Kind", &ReadOnlyKind, 0, {}, 0);
    auto counter = std::make_shared<TSampleCounter>();
    auto fixed = std::make_shared<TSampleCounter>(false);
    program_.OnGetValue = [&](TObject*, const String& name, Variant& value, TPasInterpreterArgs& args, bool& done) {
        // With a target the name is a member, such as c.Value, and is left to the registered
        // getters.
        if (args.HasTarget())
            return;
        // The condition assigns done as well as testing it, so a name matching neither branch
        // leaves it false.
        if ((done = SameText(name, "Counter")))
            value = InterfaceToVariant(counter);
        else if ((done = SameText(name, "Fixed")))
            value = InterfaceToVariant(fixed);
    };
    // Log's arguments are evaluated from left to right: Step(3) brings the count to 5 before
    // c.Value reads it.
    EXPECT_EQ(Logged("var c: Variant; begin c := Counter; c.Step(2); Log(c.Step(3), c.Value, c.Kind) end."),
              (std::vector<String>{"5", "5", "stepping"}));
    EXPECT_EQ(counter->Count, 5);
    // An object without the stepping interface has neither its members nor its "Kind".
    EXPECT_EQ(Eval("Fixed.Kind"), "String:read-only");
    // A member of an interface the object does not offer is reported as undeclared, just like
    // Size, which nothing registers. A missing argument is a different error, 182.
    EXPECT_EQ(RunError("program P; begin Fixed.Step(1) end."), 104);
    EXPECT_EQ(RunError("program P; begin Counter.Step end."), 182);
    EXPECT_EQ(RunError("program P; begin Counter.Size end."), 104);
    // The registrations travel with the adapter's other native items.
    TPasInterpreterAdapter copy;
    copy.Assign(g);
    // Both Kind getters are counted, since a second registration of a name does not replace the
    // first.
    ASSERT_EQ(copy.IntfGetList().Count(), 4);
    TPasInterpreterArgs args;
    args.SetTarget(InterfaceToVariant(counter));
    Variant v;
    ASSERT_TRUE(copy.GetValue(nullptr, "value", v, args));
    EXPECT_EQ(v.AsInteger(), 5);
    // GetValue has put the object behind the interface value into Obj, which CounterOf depends on.
    EXPECT_EQ(args.Obj, counter.get());
    // This also removes what SetUp registered in the global adapter, so it comes after the last
    // script has run.
    g.ClearNativeItems();
    EXPECT_EQ(g.IntfGetList().Count(), 0);
}

TEST_F(PasEvaluator, ArgumentsAndVarWriteBack)
{
    // The inner calls run while the outer list is being built, and the 1 already in it must
    // survive them.
    EXPECT_EQ(Logged("begin Log(1, Same(Same(2)), 3) end."), (std::vector<String>{"1", "2", "3"}));
    logged_.clear();
    // Only an argument written as a plain variable receives the value back.
    const char* body = "var v: Integer; begin v := 3; Twice(v); Log(v); Twice(v + 0); Log(v); "
                       "Twice((v)); Log(v); Log(Twice(v)); Log(v) end.";
    // Twice(v) turns 3 into 6 in the variable itself. "v + 0" and "(v)" are expressions, so v
    // stays 6 after both. The last call returns 12 and also leaves 12 in v.
    EXPECT_EQ(Logged(body), (std::vector<String>{"6", "6", "6", "12", "12"}));

    // One argument before the loop and 32 from it make 33, the most a call accepts.
    String args = "1";
    for (Integer i = 1; i < 33; ++i)
        args += ", 1";
    logged_.clear();
    EXPECT_EQ(Logged("begin Log(" + args + ") end.").size(), 33u);
    EXPECT_EQ(RunError("program P; begin Log(" + args + ", 1) end."), 181);
    // An array constructor has the same limit. Its elements are numbered from 0, so index 32 is
    // the last of 33.
    EXPECT_EQ(Eval("Same([" + args + "])[32]"), "Integer:1");
    EXPECT_EQ(RunError("Same([" + args + ", 1])"), 181);
}

TEST_F(PasEvaluator, StringElements)
{
    // Characters are numbered from 1, so s[1] + s[3] is "ac".
    EXPECT_EQ(Logged("var s: String; begin s := 'abc'; Log(s[1] + s[3]); s[2] := 'X'; Log(s) end."),
              (std::vector<String>{"ac", "aXc"}));
    struct Case {
        const char* text;
        Integer code;
    };
    // A second index on a string is one too many, 172. In the last case s was never assigned, so
    // even index 1 is out of range for writing.
    const Case cases[] = {
        {"'abc'[0]", 171},
        {"'abc'[4]", 171},
        {"'abc'[1, 1]", 172},
        {"program P; var s: String; begin s := 'abc'; s[4] := 'x' end.", 171},
        {"program P; var s: String; begin s[1] := 'x' end.", 171},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RunError(c.text), c.code) << c.text;
    // reading from an empty text is the framework's range error
    for (const char* text : {"''[1]", "program P; var s: String; begin s := ''; Log(s[1]) end."}) {
        // Caught by hand, because the message is checked as well as the type.
        try {
            Run(text);
            ADD_FAILURE() << text;
        } catch (const ERangeError& e) {
            EXPECT_EQ(e.Message(), "range check error") << text;
        }
    }
}

TEST_F(PasEvaluator, ArrayElementsAndTheirBounds)
{
    // VarArrayCreate takes low and high in pairs, so this is 0..1 by 0..1, whereas ArrayCreate
    // takes all lows and then all highs.
    Variant grid = VarArrayCreate({0, 1, 0, 1}, varVariant);
    grid.PutElement({1, 0}, "g10");
    // grid is captured by reference, so it has to outlive every script this test runs.
    program_.OnGetValue = [&grid](TObject*, const String& name, Variant& value, TPasInterpreterArgs&, bool& done) {
        if (SameText(name, "Grid")) {
            value = grid;
            done = true;
        }
    };
    // a[1] is never assigned and reads as 0. The array from the constructor is numbered from 0, so
    // v[1] is 20 until 21 is written there.
    EXPECT_EQ(Logged("var a: array[1..3] of Integer; m: array[0..1, 0..2] of String; v: Variant; "
                     "begin a[3] := 7; Log(a[3], a[1]); m[1, 2] := 'x'; Log(m[1, 2]); "
                     "v := Same([10, 20, 30]); Log(v[1]); v[1] := 21; Log(v[1]); Log(Grid[1, 0]) end."),
              (std::vector<String>{"7", "0", "x", "20", "21", "g10"}));
    struct Case {
        const char* text;
        Integer code;
    };
    // Too few indexes give 173, too many 172, an index outside the bounds 171, and indexing a
    // value that is no array 176. The Grid cases show that a variant array from the host follows
    // the same codes as a script's own arrays.
    const Case cases[] = {
        {"program P; var a: array[1..3] of Integer; begin Log(a[4]) end.", 171},
        {"program P; var a: array[1..3] of Integer; begin a[0] := 1 end.", 171},
        {"program P; var m: array[0..1, 0..2] of Integer; begin Log(m[1]) end.", 173},
        {"program P; var m: array[0..1, 0..2] of Integer; begin Log(m[1, 1, 1]) end.", 172},
        {"Same([1, 2])[2]", 171},
        {"Grid[1]", 173},
        {"Grid[0, 0, 0]", 172},
        {"program P; var x: Integer; begin x := 1; Log(x[1]) end.", 176},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RunError(c.text), c.code) << c.text;
}

} // namespace

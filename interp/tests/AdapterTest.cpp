/*
 * Registers units, routines, variables, classes, records and members with interpreter adapters and
 * checks what lookups, value calls and error codes give back. An adapter clears its registrations
 * in two halves, script items and native items, and both halves are checked here. The longest test
 * fills one adapter, assigns it to a second and sends the same queries to both; an overridden
 * PrepareCall catches the Data pointer of the registration that answered. The last test leaves the
 * adapter aside and turns array arguments into open-array entries held by TPasInterpreterArgs.
 */
#include "interp/Adapter.h"

#include "Samples.h"
#include "interp/Arrays.h"
#include "InterpTesting.h"
#include "interp/Errors.h"
#include "platform/core/Format.h"
#include "platform/core/Strings.h"
#include "interp/NativeLibraries.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// An unregistered unit yields the single entry "<no unit>", so a failed comparison tells a missing
// unit from one whose uses list is empty.
std::vector<String> UsesOf(const TPasInterpreterAdapter& adapter, const String& unit)
{
    const TPasInterpreterSrcUnit* u = adapter.FindSourceUnit(unit);
    return u ? u->UsesList : std::vector<String>{"<no unit>"};
}

TEST(PasAdapter, SourceUnitsAndTheirUsesLists)
{
    TPasInterpreterAdapter a;
    a.AddSourceUnit("U", "", "");   // reserves the name only
    EXPECT_TRUE(a.UnitExists("u"));
    // The name was reserved with an empty text, so this call still fills in the text and the list
    // instead of being dropped as a repeat. The list is split at commas and trimmed: " A,  B "
    // becomes A and B.
    a.AddSourceUnit("U", "unit U; end.", " A,  B ");
    a.AddSourceUnit("U", "other text", "C");   // the first text wins
    String source;
    a.UnitSource("U", source);
    EXPECT_EQ(source, "unit U; end.");
    EXPECT_EQ(UsesOf(a, "U"), (std::vector<String>{"A", "B"}));

    // An empty entry ends the list, so only A is kept from "A,,B" and the B behind the gap is
    // lost.
    a.AddSourceUnit("Gap", "x", "A,,B");
    EXPECT_EQ(UsesOf(a, "Gap"), (std::vector<String>{"A"}));
    // source still holds the text of U here, so the empty result proves that UnitSource overwrites
    // its output for an unknown unit.
    a.UnitSource("Missing", source);
    EXPECT_EQ(source, "");
    EXPECT_FALSE(a.UnitExists("Missing"));
    a.AddNativeUnit("Windows");
    EXPECT_TRUE(a.UnitExists("WINDOWS"));

    // At most 33 used units; the 34th raises and the unit stays unregistered.
    String uses;
    // The first name goes in without a comma, because a leading comma would make an empty first
    // entry. The loop gives U0 to U32, which is 33 names.
    for (Integer i = 0; i < 33; ++i)
        uses += Format(i ? ",U%d" : "U%d", {i});
    a.AddSourceUnit("Full", "x", uses);
    EXPECT_EQ(UsesOf(a, "Full").size(), 33u);
    EXPECT_EQ(ErrorCode([&] { a.AddSourceUnit("TooMany", "x", uses + ",U33"); }), 2);
    a.UnitSource("TooMany", source);
    EXPECT_EQ(source, "");

    a.ClearScriptItems();
    EXPECT_FALSE(a.UnitExists("U"));
    EXPECT_TRUE(a.UnitExists("Windows"));   // a native item
}

TEST(PasAdapter, ScriptRoutinesVariablesAndClasses)
{
    TPasInterpreterAdapter a;
    // The 10 is kept as PosBeg; the checks below use that position to tell the routines named Run
    // apart.
    a.AddSourceFunction("X", "Run", 10, 20, 1, {varInteger}, {"N"}, varInteger, nullptr);
    a.AddSourceFunction("Y", "Run", 30, 40, 0, {}, {}, 0, nullptr);
    a.AddSourceFunction("Y", "Run", 50, 60, 0, {}, {}, 0, nullptr);   // the newest wins
    EXPECT_EQ(a.FindFunDesc("X", "run")->PosBeg, 10);
    EXPECT_EQ(a.FindFunDesc("X", "Run")->ParamNames[0], "N");
    EXPECT_EQ(a.FindFunDesc("Y", "Run")->PosBeg, 50);
    // An empty unit name searches across units, and again the newest registration wins: 50 from Y,
    // not 10 from X.
    EXPECT_EQ(a.FindFunDesc("", "Run")->PosBeg, 50);
    EXPECT_EQ(a.FindFunDesc("Z", "Run")->PosBeg, 50);   // no such unit: any unit
    // Falling back to other units still needs a matching name. No unit has Stop, so the result is
    // null and nothing is raised.
    EXPECT_EQ(a.FindFunDesc("X", "Stop"), nullptr);
    // One parameter more than the 33 a table holds is refused at registration, before a script
    // could call the routine.
    EXPECT_EQ(ErrorCode([&] {
                  a.AddSourceFunction("X", "Wide", 0, 0, 34, std::vector<Word>(34, 0), {}, 0, nullptr);
              }),
              2);

    a.AddSourceVar("Main", "Total", "integer", varInteger, 1, nullptr);
    a.AddSourceVar("Lib", "Total", "integer", varInteger, 2, nullptr);   // another unit: fine
    try {
        // Names are compared within one unit and without regard to case, so total clashes with
        // Total although its type differs. The message quotes the spelling of the second
        // declaration.
        a.AddSourceVar("Main", "total", "string", varString, "", nullptr);
        ADD_FAILURE();
    } catch (const EPasInterpreterError& e) {
        EXPECT_EQ(e.Code, 111);
        EXPECT_EQ(e.Message(), "Identifier redeclared: 'total'");
    }

    a.AddScriptClass(std::make_unique<TPasInterpreterIdentifier>("Main", "TMyForm"));
    a.AddScriptClass(std::make_unique<TPasInterpreterIdentifier>("Lib", "TMyForm"));
    // Script classes of one name may exist in several units; the lookup takes no unit and returns
    // the one added last.
    EXPECT_EQ(a.FindScriptClass("tmyform")->UnitName, "Lib");
    EXPECT_EQ(a.FindScriptClass("TOther"), nullptr);

    a.ClearScriptItems();
    EXPECT_EQ(a.FindFunDesc("", "Run"), nullptr);
    EXPECT_EQ(a.FindScriptClass("TMyForm"), nullptr);
    a.AddSourceVar("Main", "Total", "integer", varInteger, 1, nullptr);   // gone, so no error
}

TEST(PasAdapter, NamedEventsAndRegistrationCapacity)
{
    PublishSamples();
    TPasInterpreterAdapter a;
    // The event is tied to TSampleBase and is also found for a TSampleChild, while a plain
    // TComponent and a null object both give false.
    a.AddNamedEvent("Report", TSampleBase::StaticClass(), "OnBeforePrint");
    TSampleChild child;
    TComponent plain(nullptr);
    EXPECT_TRUE(a.IsNamedEvent(&child, "onbeforeprint"));
    EXPECT_FALSE(a.IsNamedEvent(&plain, "OnBeforePrint"));
    EXPECT_FALSE(a.IsNamedEvent(nullptr, "OnBeforePrint"));

    // A parameter table holds 33 types.
    a.AddGet(TSampleBase::StaticClass(), "Wide", nullptr, 33, std::vector<Word>(33, 0), 0);
    EXPECT_EQ(ErrorCode([&] { a.AddGet(TSampleBase::StaticClass(), "Wider", nullptr, 34, std::vector<Word>(34, 0), 0); }), 2);
    // Records have the same limit for their fields. The names F0 to F33 are all different, so the
    // count alone can be the reason for the refusal.
    EXPECT_EQ(ErrorCode([&] {
                  std::vector<TPasInterpreterRecField> fields;
                  for (Integer i = 0; i < 34; ++i)
                      fields.push_back({Format("F%d", {i}), i, varByte, nullptr});
                  a.AddRecord("U", "TWide", 64, fields, nullptr, nullptr, nullptr);
              }),
              2);
    // A refused record leaves nothing behind, not even its name.
    EXPECT_EQ(a.FindRecord("TWide"), nullptr);
}

// An adapter that remembers the Data handed to PrepareCall.
class TDataAdapter : public TPasInterpreterAdapter {
public:
    // The adapter calls this while it serves a registered item. lastData keeps its old value when
    // the call is not reached, so it has to be reset before a query whose pointer is checked.
    void PrepareCall(TPasInterpreterExpression*, TPasInterpreterArgs&, void* Data) override
    {
        lastData = Data;
    }
    void* lastData = nullptr;
};

// Answers with the requested identifier, so equal results from two adapters show that the same
// name reached the getter.
void Label(Variant& v, TPasInterpreterArgs& a) { v = "get " + a.Identifier; }
// Writes slot 0 even when the call carries no arguments, as the SetValue check below does with a
// Count of 0.
void Store(const Variant& v, TPasInterpreterArgs& a) { a.Values[0] = v; }

// Arguments arrive as pointer-sized integers. The count is not looked at, so the caller must pass
// at least one; 21 gives 42.
intptr_t Twice(const intptr_t* a, Integer) { return a[0] * 2; }

TEST(PasAdapter, AssignRegistersEveryNativeItemAnew)
{
    PublishSamples();
    // AddDllFunctionEx below names the same library and routine, which is how the script's Twice
    // reaches this function.
    RegisterDllRoutine("assigned.dll", "Twice", &Twice, {varInteger}, varInteger);
    // Only the addresses are used: each registration made with Data gets an element of its own, so
    // the pointer identifies the item.
    int data[20];
    TDataAdapter source;
    source.AddGetEx(TSampleBase::StaticClass(), "Name2", &Label, 0, {}, varString, &data[0]);
    source.AddSetEx(TSampleBase::StaticClass(), "Name2", &Store, 0, {}, &data[1]);
    source.AddIndexedGetEx(TSampleBase::StaticClass(), "Lines", &Label, 1, {0}, 0, &data[2]);
    // The default getter has no name of its own. It answers an index applied to the object itself,
    // which the GetElement check near the end proves through data[3].
    source.AddDefaultGetEx(TSampleBase::StaticClass(), &Label, -1, {}, 0, &data[3]);
    source.AddFunctionEx("System", "Now2", &Label, 0, {}, varDate, &data[4]);
    source.AddClassEx("Classes", TSampleChild::StaticClass(), "TSampleChild", &data[5]);
    source.AddConstEx("cSystem", "Answer", 42, &data[6]);
    source.AddNativeUnitEx("Windows", &data[7]);
    // Offsets 0 and 4 in a size of 8 place two 4-byte integers side by side.
    source.AddRecordEx("Windows", "TPoint", 8, {{"X", 0, varInteger, nullptr}, {"Y", 4, varInteger, nullptr}},
                       nullptr, nullptr, nullptr, &data[8]);
    source.AddRecordGetEx("Windows", "TPoint", "Sum", &Label, 0, {}, 0, &data[9]);
    source.AddDllFunctionEx("Main", "Twice", 0, "assigned.dll", "Twice", -1, 1, {varInteger}, varInteger,
                            &data[10]);
    source.AddEventHandlerEx("Classes", "TNotifyEvent", TSampleBase::StaticClass(), "NotifyEvent", &data[11]);
    source.AddNamedEventEx("Report", TSampleBase::StaticClass(), "OnPrint", &data[12]);
    // For names other than Hooked done becomes false, so the registered items still get to answer.
    source.AddGetHook([](TObject*, const String& name, Variant& v, TPasInterpreterArgs&, bool& done) {
        done = name == "Hooked";
        v = "hook";
    });
    source.AddSourceVar("Main", "ScriptVar", "", 0, 1, nullptr);   // script items stay behind
    source.AddSourceUnit("Main", "text", "");

    TDataAdapter copy;
    copy.Assign(source);
    // An Assign that emptied its target before copying would lose everything here, and the queries
    // below would then fail.
    copy.Assign(copy);   // assigning itself changes nothing

    TSampleChild obj;
    Variant point;
    // This must stop the test on failure, because the Sum query needs a real record as its target.
    ASSERT_TRUE(copy.CreateRecordValue("TPoint", point));
    // One lookup with its target and arguments. data is the pointer PrepareCall should have seen;
    // null means that the pointer is not checked.
    struct Query {
        const char* name;
        Variant target;
        std::vector<Variant> arguments;
        bool indexed;
        void* data;
    };
    const Variant objValue = ObjectToVariant(&obj);
    const Query queries[] = {
        {"Name2", objValue, {}, false, &data[0]},       {"Lines", objValue, {1}, true, &data[2]},
        {"Now2", Variant(), {}, false, &data[4]},       {"TSampleChild", Variant(), {objValue}, false, &data[5]},
        {"Answer", Variant(), {}, false, &data[6]},     {"Windows", Variant(), {}, false, nullptr},
        {"Sum", point, {}, false, nullptr},             {"Twice", Variant(), {21}, false, &data[10]},
        {"Hooked", Variant(), {}, false, nullptr},      {"ScriptVar", Variant(), {}, false, nullptr},
    };
    // Both adapters get the same query, so the source's answer serves as the expected value for
    // the copy.
    for (const Query& q : queries) {
        Variant results[2];
        bool handled[2];
        TDataAdapter* adapters[2] = {&source, &copy};
        for (int i = 0; i < 2; ++i) {
            // The arguments are built anew for each adapter, so nothing that one call leaves in
            // them can reach the other.
            TPasInterpreterArgs args;
            args.SetTarget(q.target);
            args.Indexed = q.indexed;
            for (const Variant& a : q.arguments)
                args.Add(a);
            // Without this reset a pointer left by the previous query could satisfy the check
            // below.
            adapters[i]->lastData = nullptr;
            handled[i] = adapters[i]->GetValue(nullptr, q.name, results[i], args);
            if (q.data) {
                EXPECT_EQ(adapters[i]->lastData, q.data) << q.name;
            }
        }
        EXPECT_EQ(handled[1], String(q.name) != "ScriptVar") << q.name;
        if (!handled[1])
            continue;
        EXPECT_EQ(results[0].Type(), results[1].Type()) << q.name;
        // Objects are checked by identity. The class name called with obj gives obj itself back;
        // the other object among these results is the identifier for Windows, so the cast is
        // evaluated for that one alone.
        if (results[0].Type() == PasObjectVarType()) {
            const TObject* o = VariantToObject(results[1]);
            EXPECT_TRUE(o == &obj || static_cast<const TPasInterpreterIdentifier*>(o)->Identifier == "Windows");
        } else {
            EXPECT_TRUE(VarSameValue(results[0], results[1])) << q.name;
        }
    }
    Variant element;
    TPasInterpreterArgs index;
    // Without an argument the class name yields a class reference, while the query above passed an
    // object and got the object back. The condition runs before element is read, so element is
    // already filled.
    EXPECT_EQ(VariantToClass(copy.GetValue(nullptr, "TSampleChild", element, index) ? element : Variant()),
              TSampleChild::StaticClass());
    // The default getter was registered with a parameter count of -1 and accepts this call with
    // its empty argument list.
    EXPECT_TRUE(copy.GetElement(nullptr, objValue, element, index));
    EXPECT_EQ(copy.lastData, &data[3]);
    TPasInterpreterArgs setArgs;
    setArgs.SetTarget(objValue);
    // The property takes no index arguments; the assigned 5 travels separately as the third
    // argument.
    setArgs.Count = 0;
    EXPECT_TRUE(copy.SetValue(nullptr, "Name2", 5, setArgs));
    EXPECT_EQ(copy.lastData, &data[1]);
    EXPECT_TRUE(copy.IsNamedEvent(&obj, "OnPrint"));
    EXPECT_EQ(copy.FindSourceUnit("Main"), nullptr);

    // Named events count as native items, so the constant and the event both go.
    copy.ClearNativeItems();
    Variant gone;
    TPasInterpreterArgs plain;
    EXPECT_FALSE(copy.GetValue(nullptr, "Answer", gone, plain));
    EXPECT_FALSE(copy.IsNamedEvent(&obj, "OnPrint"));
}

TEST(PasAdapter, OpenArrayConversion)
{
    TPasInterpreterArgs args;
    args.Add(VarArrayOf({1, "a", 2.5, true}));
    // The entries and their count live in args, and a later OpenArray call replaces them: the
    // count is 4 here and 3 after the second array.
    args.OpenArray(0);
    ASSERT_EQ(args.OpenArrayCount, 4);
    const TVarRec* e = args.OpenArrayEntries();
    EXPECT_EQ(e[0].kind, TVarRec::vtInteger);
    // A string is passed on as vtVariant, and Format still takes it for %s.
    EXPECT_EQ(e[1].kind, TVarRec::vtVariant);
    EXPECT_EQ(e[2].kind, TVarRec::vtExtended);
    EXPECT_EQ(e[3].kind, TVarRec::vtBoolean);
    EXPECT_EQ(Format("%d-%s-%.1f", e, 3), "1-a-2.5");

    // An interpreter array of one dimension converts the same way.
    const Variant a = ArrayCreate(1, {1}, {3}, varEmpty, nullptr);
    ArraySetElement({1}, Variant(7), *VariantToArray(a));
    ArraySetElement({2}, Variant("x"), *VariantToArray(a));
    // FromScaled counts ten-thousandths, so 15000 is 1.5 and prints as 1.50.
    ArraySetElement({3}, Variant(Currency::FromScaled(15000)), *VariantToArray(a));
    args.Add(a);
    args.OpenArray(1);
    ASSERT_EQ(args.OpenArrayCount, 3);
    EXPECT_EQ(Format("%d %s %.2f", args.OpenArrayEntries(), 3), "7 x 1.50");

    // An open array may hold 33 entries, like an argument list, and one more gives code 181.
    std::vector<Variant> many(34, Variant(1));
    args.Add(VarArrayOf(many));
    EXPECT_EQ(ErrorCode([&] { args.OpenArray(2); }), 181);
    args.Add(ArrayCreate(2, {0, 0}, {1, 1}, varInteger, nullptr));
    try {
        args.OpenArray(3);
        ADD_FAILURE();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Sorry.For one-dimensional arrays only.");
    }
    args.Add(5);
    // Argument 4 is a plain integer. That raises the framework's own exception and not an
    // interpreter code.
    EXPECT_THROW(args.OpenArray(4), EVariantNotAnArrayError);
    // Five arguments have been added, numbered 0 to 4, so there is no argument 9.
    EXPECT_EQ(ErrorCode([&] { args.OpenArray(9); }), 182);
}

} // namespace

/*
 * Checks how an interpreter adapter resolves a name: by published property, registered getter or
 * setter, constant, class, variable, unit, hook, library routine or automation object. Each lookup
 * goes through GetValue or SetValue with an argument block that carries the target and arguments
 * in and brings flags, the resolved object and by-reference values back. The fixture reuses one
 * block, so what a call left there must be checked before the next Clear. The adapter is fresh for
 * each test, but the remembered last write, the library table and the automation classes are
 * shared by the whole process.
 */
#include "interp/Adapter.h"

#include "Samples.h"
#include "interp/Arrays.h"
#include "InterpTesting.h"
#include "interp/Errors.h"
#include "platform/core/Strings.h"
#include "interp/NativeLibraries.h"
#include "platform/core/ComObj.h"
#include "platform/rtti/Collection.h"
#include "platform/rtti/Persistent.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace {

// The three answers differ so that the text a lookup returns tells which registration served it.
void Base(Variant& v, TPasInterpreterArgs&) { v = "base"; }
void Child(Variant& v, TPasInterpreterArgs&) { v = "child"; }
void Other(Variant& v, TPasInterpreterArgs&) { v = "other"; }
// A getter that answers with its first argument, or its argument count.
void Echo(Variant& v, TPasInterpreterArgs& a) { v = a.Count ? a.Values[0] : Variant(a.Count); }

// Global because Remember is a plain function with no fixture to reach. Nothing resets it between
// tests, so a check on it has to follow a write in the same test.
String gLastSet;
// Records the name found in the block together with the value, so a test also sees which
// identifier the adapter handed to the setter: writing "Handler" to OnChange gives
// "OnChange=Handler".
void Remember(const Variant& v, TPasInterpreterArgs& a) { gLastSet = a.Identifier + "=" + VarToStr(v); }

// Googletest builds a new fixture for each test, so registrations made on adapter_ do not leak
// from one test into another.
class PasLookup : public ::testing::Test {
protected:
    // Runs before each test in the same process, so the publishing must bear being repeated.
    void SetUp() override { PublishSamples(); }

    // GetValue with obj as the target (nullptr: a plain name).
    Variant Get(const String& name, const Variant& target = Variant())
    {
        // The block still holds the arguments and flags of the previous call; without clearing it
        // they would count as arguments of this lookup.
        args_.Clear();
        args_.SetTarget(target);
        // A preset text keeps an unanswered lookup from looking like an empty result. Whether the
        // name was found is told by handled_, not by the returned value.
        Variant v = "unchanged";
        // When GetValue raises, this assignment does not happen and handled_ keeps the answer of
        // the previous Get.
        handled_ = adapter_.GetValue(nullptr, name, v, args_);
        return v;
    }
    // Returns the found flag directly and leaves handled_ alone, so handled_ still speaks of the
    // last Get after a Set.
    bool Set(const String& name, const Variant& value, const Variant& target = Variant())
    {
        args_.Clear();
        args_.SetTarget(target);
        return adapter_.SetValue(nullptr, name, value, args_);
    }

    TPasInterpreterAdapter adapter_;
    TPasInterpreterArgs args_;
    bool handled_ = false;
};

TEST_F(PasLookup, TheMostDerivedGetterAnswers)
{
    // Registered ancestor first and descendant first: the order does not matter.
    for (bool childFirst : {false, true}) {
        // Each round needs its own adapter, because the first lookup sorts the registrations and
        // the order they were made in would no longer be on trial.
        TPasInterpreterAdapter adapter;
        if (childFirst)
            adapter.AddGet(TSampleChild::StaticClass(), "Kind", &Child, 0, {}, 0);
        // With the child registered last the order is base, TPersistent, child. Taking the first
        // match would give "base" for a TSampleChild, and taking the last match would give "other"
        // for a TSampleOther, so neither shortcut passes.
        adapter.AddGet(TSampleBase::StaticClass(), "Kind", &Base, 0, {}, 0);
        adapter.AddGet(TPersistent::StaticClass(), "Kind", &Other, 0, {}, 0);
        if (!childFirst)
            adapter.AddGet(TSampleChild::StaticClass(), "Kind", &Child, 0, {}, 0);
        // Registering leaves the table unsorted; sorting is put off until a lookup needs it, as
        // the check after the lookups shows.
        EXPECT_FALSE(adapter.Sorted());
        TSampleChild child;
        TSampleOther other;
        TComponent plain(nullptr);
        struct Case {
            TObject* obj;
            const char* expected;
        };
        // TSampleOther has no getter of its own and falls back to the one of TSampleBase; a plain
        // component shares only TPersistent with the registrations.
        for (const Case& c : {Case{&child, "child"}, Case{&other, "base"}, Case{&plain, "other"}}) {
            TPasInterpreterArgs args;
            args.SetTarget(ObjectToVariant(c.obj));
            Variant v;
            // Registered as "Kind" and asked for as "kind": names match without regard to case,
            // and the block's Identifier keeps the caller's spelling.
            ASSERT_TRUE(adapter.GetValue(nullptr, "kind", v, args)) << c.obj->ClassName();
            EXPECT_EQ(v.AsString(), c.expected) << c.obj->ClassName() << (childFirst ? " child first" : "");
            EXPECT_EQ(args.Identifier, "kind");
        }
        EXPECT_TRUE(adapter.Sorted());
    }
}

TEST_F(PasLookup, AClassTargetMatchesItsOwnClassOnly)
{
    // Unlike a getter reached through an object, one reached through a class reference is not
    // inherited: "Create" of TSampleBase does not answer for TSampleChild.
    adapter_.AddGet(TSampleBase::StaticClass(), "Create", &Base, 0, {}, 0);
    EXPECT_EQ(Get("Create", ClassToVariant(TSampleBase::StaticClass())).AsString(), "base");
    // The value is of no interest here; the call is made for the handled_ flag it leaves.
    Get("Create", ClassToVariant(TSampleChild::StaticClass()));
    EXPECT_FALSE(handled_);
    adapter_.AddSet(TSampleBase::StaticClass(), "Default", &Remember, 0, {});
    EXPECT_FALSE(Set("Default", 1, ClassToVariant(TSampleChild::StaticClass())));
    EXPECT_TRUE(Set("Default", 1, ClassToVariant(TSampleBase::StaticClass())));
}

TEST_F(PasLookup, PublishedPropertiesAreReadFirst)
{
    // Both getters compete with published properties of the same name. "base" coming back for
    // Caption would mean that the getter had been asked before the property.
    adapter_.AddGet(TSampleBase::StaticClass(), "Caption", &Base, 0, {}, 0);
    adapter_.AddGet(TSampleBase::StaticClass(), "OnChange", &Other, 0, {}, 0);
    TSampleChild obj, partner;
    obj.SetCaption("published");
    obj.SetWidth(-4);
    obj.SetVisible(true);
    obj.SetRatio(0.5);
    obj.SetLetter('q');
    obj.SetOptions(TSampleOptions{soFirst, soThird});
    obj.SetPartner(&partner);
    const Variant target = ObjectToVariant(&obj);
    struct Case {
        const char* name;
        Variant expected;
    };
    const Case cases[] = {
        {"caption", "published"}, {"Width", -4},     {"Visible", true}, {"Ratio", 0.5},
        {"Letter", "q"},          {"Count", 3},      {"OnChange", "other"},   // not a value: the getter
    };
    for (const Case& c : cases) {
        const Variant v = Get(c.name, target);
        EXPECT_TRUE(handled_) << c.name;
        // The type is compared as well as the value, so a property that came back converted to
        // another kind is noticed even if the two compare equal.
        EXPECT_EQ(v.Type(), c.expected.Type()) << c.name;
        EXPECT_TRUE(VarSameValue(v, c.expected)) << c.name;
    }
    // A set comes back as a bit mask by ordinal: soFirst is bit 0 and soThird is bit 2, so 1 + 4 =
    // 5.
    EXPECT_EQ(VariantToSet(Get("Options", target)), 5u);
    EXPECT_EQ(VariantToObject(Get("Partner", target)), &partner);
}

TEST_F(PasLookup, PublishedPropertiesAreWrittenByKind)
{
    // Shows the two ways a write can fail: SetValue returns false when nobody takes the name, and
    // raises when the property exists but refuses the write or cannot convert the value.
    TSampleBase obj, partner;
    const Variant target = ObjectToVariant(&obj);
    EXPECT_TRUE(Set("Width", true, target));   // True as 1 for ordinal properties
    EXPECT_EQ(obj.GetWidth(), 1);
    EXPECT_TRUE(Set("Visible", true, target));
    EXPECT_TRUE(obj.GetVisible());
    EXPECT_TRUE(Set("Caption", 12, target));
    EXPECT_EQ(obj.GetCaption(), "12");
    // A character property takes the first character of a longer text and drops the rest.
    EXPECT_TRUE(Set("Letter", "xyz", target));
    EXPECT_EQ(obj.GetLetter(), 'x');
    EXPECT_TRUE(Set("Ratio", 1.25, target));
    EXPECT_EQ(obj.GetRatio(), 1.25);
    // A set can be written as an array of ordinals: 1 and 2 are soSecond and soThird, counted from
    // soFirst as 0.
    EXPECT_TRUE(Set("Options", VarArrayOf({1, 2}), target));
    EXPECT_EQ(obj.GetOptions(), (TSampleOptions{soSecond, soThird}));
    EXPECT_TRUE(Set("Partner", ObjectToVariant(&partner), target));
    EXPECT_EQ(obj.GetPartner(), &partner);
    EXPECT_THROW(Set("Count", 1, target), EPropertyError);   // read-only
    EXPECT_THROW(Set("Width", "wide", target), EVariantTypeCastError);
    // An event property is no value: a registered setter gets it.
    EXPECT_FALSE(Set("OnChange", 1, target));
    adapter_.AddSet(TSampleBase::StaticClass(), "OnChange", &Remember, 0, {});
    EXPECT_TRUE(Set("OnChange", "Handler", target));
    EXPECT_EQ(gLastSet, "OnChange=Handler");
}

TEST_F(PasLookup, FreeDestroysOnlyWhatTheScriptMayFree)
{
    // The owned component is created on the heap because Free really destroys it; the owner is on
    // the stack and outlives it.
    TComponent owner(nullptr);
    auto* owned = new TSampleOther(&owner);
    const Variant v = ObjectToVariant(owned);
    const Variant result = Get("Free", v);
    EXPECT_TRUE(handled_);
    EXPECT_TRUE(VarIsNull(result));
    // The block must not go on pointing at the destroyed object, since the caller may still read
    // Obj after the call.
    EXPECT_EQ(args_.Obj, nullptr);
    EXPECT_EQ(owner.GetComponentCount(), 0);   // it left its owner's list
    // A variant made before the destruction yields nullptr afterwards instead of a stale address,
    // so script variables that still hold the object can be tested.
    EXPECT_EQ(VariantToObject(v), nullptr);

    // A registered getter named Free wins.
    adapter_.AddGet(TSampleChild::StaticClass(), "Free", &Child, 0, {}, 0);
    // The registered getter runs in place of the built-in destruction, so this stack object is
    // still live when it is looked up again below.
    TSampleChild kept;
    EXPECT_EQ(Get("free", ObjectToVariant(&kept)).AsString(), "child");
    EXPECT_EQ(VariantToObject(ObjectToVariant(&kept)), &kept);

    // Objects that belong to the registry or to interface references are refused.
    adapter_.AddNativeUnit("Windows");
    // A unit name gives the registry's own item. Destroying it from a script would leave the
    // adapter with a dead entry.
    const Variant unit = Get("Windows");
    ASSERT_TRUE(handled_);
    EXPECT_EQ(ErrorCode([&] { Get("Free", unit); }), 7);
    // The interface pointer holds a reference and will release it at the end of the test, so the
    // object must not be destroyed behind its back.
    TInterfacePtr<IInterface> held(new TInterfacedObject);
    EXPECT_EQ(ErrorCode([&] { Get("Free", ObjectToVariant(static_cast<TInterfacedObject*>(held.get()))); }), 7);
    // Error 7 was established just above; this block looks at the message, which names the class
    // and the member that were refused.
    try {
        Get("Free", unit);
    } catch (const EPasInterpreterError& e) {
        EXPECT_EQ(e.Message(), "Access denied to 'TPasInterpreterIdentifier.Free'");
    }
}

// Free ends what the script may own: what a class's constructor gave it, a component
// with an owner, a collection item; an object another object owns (here a component that
// has none, standing for a sub-object) is refused and lives on.
TEST_F(PasLookup, FreeRefusesObjectsThatAnotherObjectOwns)
{
    // The getter is named Create and is called on a class reference. That is what marks its result
    // as made by the script, and so as something the script may free.
    adapter_.AddGet(TSampleBase::StaticClass(), "Create", [](Variant& v, TPasInterpreterArgs&) {
        v = ObjectToVariant(new TSampleBase);
    }, 0, {}, 0);
    // Hands out an object that the script reached through another one. It has no owner component
    // to show for it, so Free must refuse it.
    adapter_.AddGet(TSampleBase::StaticClass(), "Part", [](Variant& v, TPasInterpreterArgs& a) {
        v = ObjectToVariant(static_cast<TSampleBase*>(a.Obj)->GetPartner());
    }, 0, {}, 0);
    const Variant made = Get("Create", ClassToVariant(TSampleBase::StaticClass()));
    TSampleBase part;
    static_cast<TSampleBase*>(VariantToObject(made))->SetPartner(&part);
    const Variant got = Get("Part", made);
    ASSERT_EQ(VariantToObject(got), &part);

    EXPECT_EQ(ErrorCode([&] { Get("Free", got); }), 7);
    EXPECT_EQ(VariantToObject(got), &part);   // still there
    // An object wrapped directly, with neither a constructor call nor an owner behind it, is
    // refused in the same way.
    TSampleBase unowned;
    EXPECT_EQ(ErrorCode([&] { Get("Free", ObjectToVariant(&unowned)); }), 7);
    // Membership in a collection counts as ownership: the item added here may be freed, while the
    // loose one without a collection may not.
    TCollection collection(TCollectionItem::StaticClass());
    const Variant item = ObjectToVariant(collection.Add());
    TCollectionItem loose(nullptr);
    EXPECT_EQ(ErrorCode([&] { Get("Free", ObjectToVariant(&loose)); }), 7);

    Get("Free", made);
    EXPECT_TRUE(handled_);
    EXPECT_EQ(VariantToObject(made), nullptr);
    // Freeing the item also takes it out of its collection, hence the count of 0.
    Get("Free", item);
    EXPECT_EQ(collection.GetCount(), 0);
}

TEST_F(PasLookup, PlainNames)
{
    // Registered under a reserved name to show that the built-in Null is found before the
    // constants.
    adapter_.AddConst("cSystem", "Null", 42);
    adapter_.AddConst("cSystem", "MaxItems", 12);
    adapter_.AddClass("Classes", TSampleBase::StaticClass(), "TSampleBase");
    adapter_.AddFunction("System", "Echo", &Echo, -1, {}, 0);

    EXPECT_TRUE(VarIsNull(Get("Null")));   // never the constant
    EXPECT_EQ(Get("maxitems").AsInteger(), 12);
    // nil is a pointer value holding nullptr and not a Null variant, so the two have to be told
    // apart by type.
    const Variant nil = Get("nil");
    EXPECT_EQ(nil.Type(), PasPointerVarType());
    EXPECT_EQ(VariantToPointer(nil), nullptr);
    EXPECT_EQ(VariantToClass(Get("TSampleBase")), TSampleBase::StaticClass());

    TSampleChild obj;
    struct Call {
        const char* name;
        std::vector<Variant> arguments;
        std::function<void(const Variant&)> check;
    };
    // The number that stands for a live object. Casting the object to integer gives it, and
    // casting it to a class name or TObject leads back to the same object.
    const Integer handle = Integer(HandleOf(&obj));
    // A class name used with one value is a cast and accepts an object, its handle or a class
    // reference. byte(511) keeps the low eight bits: 511 = 256 + 255, so 255 remains. Echo answers
    // with the first of its three arguments.
    const Call calls[] = {
        {"TSampleBase", {ObjectToVariant(&obj)}, [&](const Variant& v) { EXPECT_EQ(VariantToObject(v), &obj); }},
        {"TSampleBase", {handle}, [&](const Variant& v) { EXPECT_EQ(VariantToObject(v), &obj); }},
        {"TSampleBase", {ClassToVariant(TSampleChild::StaticClass())},
         [](const Variant& v) { EXPECT_EQ(VariantToClass(v), TSampleChild::StaticClass()); }},
        {"integer", {ObjectToVariant(&obj)}, [&](const Variant& v) { EXPECT_EQ(v.AsInteger(), handle); }},
        {"TObject", {handle}, [&](const Variant& v) { EXPECT_EQ(VariantToObject(v), &obj); }},
        {"byte", {511}, [](const Variant& v) { EXPECT_EQ(v.AsInteger(), 255); }},
        {"Echo", {1, 2, 3}, [](const Variant& v) { EXPECT_EQ(v.AsInteger(), 1); }},
    };
    for (const Call& c : calls) {
        // The block is filled by hand because Get would clear the arguments; with no target set,
        // the names are looked up as plain ones.
        args_.Clear();
        for (const Variant& a : c.arguments)
            args_.Add(a);
        Variant v;
        ASSERT_TRUE(adapter_.GetValue(nullptr, c.name, v, args_)) << c.name;
        c.check(v);
    }

    // A class or type name takes one value; a number that is no live object is refused.
    auto withArgs = [&](const String& name, const std::vector<Variant>& values) {
        args_.Clear();
        for (const Variant& a : values)
            args_.Add(a);
        Variant v;
        // Returns the found flag instead of the value, so a name that is not taken (false) stays
        // distinct from one whose cast is refused (an exception).
        return adapter_.GetValue(nullptr, name, v, args_);
    };
    EXPECT_EQ(ErrorCode([&] { withArgs("TSampleBase", {1, 2}); }), 181);
    EXPECT_EQ(ErrorCode([&] { withArgs("word", {1, 2}); }), 181);
    EXPECT_THROW(withArgs("TSampleBase", {handle + 5000}), EVariantTypeCastError);
    // A handle has to be a whole number, so 7.5 fails in the conversion and is not rounded to one.
    EXPECT_THROW(withArgs("TObject", {7.5}), EVariantTypeCastError);
    EXPECT_FALSE(withArgs("integer", {}));   // no cast without a value
    EXPECT_FALSE(withArgs("Unknown", {}));
}

TEST_F(PasLookup, ArgumentCountsAreChecked)
{
    // Exactly two parameters, the second by reference; -1 in the next registration means any
    // number of them.
    adapter_.AddFunction("System", "Two", &Echo, 2, {0, PasVarByRef | varInteger}, 0);
    adapter_.AddFunction("System", "Any", &Echo, -1, {}, 0);
    auto call = [&](const String& name, Integer count, const String& varName = String()) {
        args_.Clear();
        // The values are 0, 1, 2 and so on. Only the second argument can carry a variable name,
        // and that name is what makes it count as a variable.
        for (Integer i = 0; i < count; ++i)
            args_.Add(i, i == 1 ? varName : String());
        Variant v;
        adapter_.GetValue(nullptr, name, v, args_);
        return v;
    };
    // Code 181 stands for too many arguments and 182 for too few.
    EXPECT_EQ(ErrorCode([&] { call("Two", 3); }), 181);
    EXPECT_EQ(ErrorCode([&] { call("Two", 1); }), 182);
    call("Two", 2);
    EXPECT_FALSE(args_.HasVarArgs);   // the by-reference argument is no variable
    // The declared parameter types are copied into the block even when no variable was passed.
    EXPECT_EQ(args_.ParamTypes[1], PasVarByRef | varInteger);
    call("Two", 2, "X");
    EXPECT_TRUE(args_.HasVarArgs);
    EXPECT_EQ(call("Any", 5, "X").AsInteger(), 0);
    EXPECT_FALSE(args_.HasVarArgs);   // any number, nothing checked
    // The same 0 by another path: with no arguments Echo returns the count, whereas the call with
    // five returned its first argument.
    EXPECT_EQ(call("Any", 0).AsInteger(), 0);

    // The block holds 33 arguments; the 34th raises.
    args_.Clear();
    for (Integer i = 0; i < PasMaxItems; ++i)
        args_.Add(i);
    EXPECT_EQ(ErrorCode([&] { args_.Add(33); }), 181);
    // The refused Add leaves the block as it was, with its count still at the limit.
    EXPECT_EQ(args_.Count, PasMaxItems);
}

void ItemsGet(Variant& v, TPasInterpreterArgs& a) { v = "item " + VarToStr(a.Values[0]); }

TEST_F(PasLookup, IndexedAndDefaultProperties)
{
    TSampleBase obj;
    const Variant target = ObjectToVariant(&obj);
    adapter_.AddGet(TSampleBase::StaticClass(), "Items", &Base, -1, {}, 0);
    args_.Clear();
    args_.SetTarget(target);
    // Marks the argument as an index in brackets rather than a call argument, which decides
    // whether the plain or the indexed registration is looked for.
    args_.Indexed = true;
    args_.Add(2);
    Variant v;
    EXPECT_FALSE(adapter_.GetValue(nullptr, "Items", v, args_));   // a plain getter is no indexed one

    adapter_.AddIndexedGet(TSampleBase::StaticClass(), "Items", &ItemsGet, 1, {varInteger}, 0);
    // The block is reused as it stands: target, Indexed flag and index 2 are still set from the
    // failed lookup.
    EXPECT_TRUE(adapter_.GetValue(nullptr, "Items", v, args_));
    EXPECT_EQ(v.AsString(), "item 2");
    EXPECT_TRUE(args_.IndexConsumed);

    adapter_.AddIndexedSet(TSampleBase::StaticClass(), "Items", &Remember, 1, {varInteger});
    // Reset by hand, because the read before left it true and the check after SetValue would pass
    // without SetValue doing anything.
    args_.IndexConsumed = false;
    EXPECT_TRUE(adapter_.SetValue(nullptr, "Items", "x", args_));
    EXPECT_TRUE(args_.IndexConsumed);
    EXPECT_EQ(gLastSet, "Items=x");

    // Obj[i]: the default property of the first registered class the object has.
    adapter_.AddDefaultGet(TSampleChild::StaticClass(), &Child, -1, {}, 0);
    adapter_.AddDefaultGet(TSampleBase::StaticClass(), &ItemsGet, 1, {0}, 0);
    adapter_.AddDefaultSet(TSampleBase::StaticClass(), &Remember, 1, {0});
    // This block has no target. GetElement takes the object as a parameter and stores it in Obj
    // for the getter.
    TPasInterpreterArgs index;
    index.Add(7);
    EXPECT_TRUE(adapter_.GetElement(nullptr, target, v, index));
    EXPECT_EQ(v.AsString(), "item 7");
    EXPECT_EQ(index.Obj, &obj);
    TSampleChild child;
    EXPECT_TRUE(adapter_.GetElement(nullptr, ObjectToVariant(&child), v, index));
    EXPECT_EQ(v.AsString(), "child");
    EXPECT_TRUE(adapter_.SetElement(nullptr, target, 5, index));
    // A default property has no name, so Identifier is empty and only the value follows the equals
    // sign.
    EXPECT_EQ(gLastSet, "=5");
    // A text and a nil object have no default property; the answer is false and not an error,
    // which leaves the caller free to index the value in another way.
    EXPECT_FALSE(adapter_.GetElement(nullptr, Variant("text"), v, index));
    EXPECT_FALSE(adapter_.GetElement(nullptr, ObjectToVariant(nullptr), v, index));
}

void TopLeft(Variant& v, TPasInterpreterArgs& a)
{
    // For a record member Obj is no real object; ObjectToRecord turns it into the address of the
    // record's data, and only then does the cast to TRect hold.
    const TRect& r = *static_cast<const TRect*>(ObjectToRecord(a.Obj));
    v = IntToStr(r.Left) + "," + IntToStr(r.Top);
}

void SetTopLeft(const Variant& v, TPasInterpreterArgs& a)
{
    // Writes Left alone, so the test can read the result back through the Left field while Top
    // keeps its 9.
    static_cast<TRect*>(ObjectToRecord(a.Obj))->Left = v.AsInteger();
}

TEST_F(PasLookup, RecordMembers)
{
    // The field offsets must agree with the native TRect, since TopLeft reads the same bytes
    // through the C++ type: Left at 0, Top at 4 after a four-byte integer.
    adapter_.AddRecord("Windows", "TRect", Integer(sizeof(TRect)),
                       {{"Left", 0, varInteger, nullptr}, {"Top", 4, varInteger, nullptr}}, nullptr,
                       nullptr, nullptr);
    adapter_.AddRecordGet("Windows", "TRect", "TopLeft", &TopLeft, 0, {}, 0);
    adapter_.AddRecordSet("Windows", "TRect", "TopLeft", &SetTopLeft, 0, {});
    // Adding a member to a record that was never registered does not raise, and it does not bring
    // the record into being either.
    adapter_.AddRecordGet("Windows", "TNoSuchRecord", "TopLeft", &Base, 0, {}, 0);
    Variant r;
    ASSERT_TRUE(adapter_.CreateRecordValue("trect", r));
    EXPECT_FALSE(adapter_.CreateRecordValue("TNoSuchRecord", r = Variant()));
    ASSERT_TRUE(adapter_.CreateRecordValue("TRect", r));
    // Field writes change the record held by r itself. Left starts at 0, so after Top becomes 9
    // the getter reads "0,9".
    EXPECT_TRUE(Set("Top", 9, r));
    EXPECT_EQ(Get("TopLeft", r).AsString(), "0,9");
    EXPECT_TRUE(Set("TopLeft", 4, r));
    EXPECT_EQ(Get("Left", r).AsInteger(), 4);

    // Indexed: the member's value is indexed afterwards by the caller.
    args_.Clear();
    args_.SetTarget(r);
    args_.Indexed = true;
    // Preset to true so that the check below proves that the lookup itself cleared it.
    args_.IndexConsumed = true;
    Variant v;
    EXPECT_TRUE(adapter_.GetValue(nullptr, "Top", v, args_));
    EXPECT_FALSE(args_.IndexConsumed);
    EXPECT_EQ(v.AsInteger(), 9);
}

TEST_F(PasLookup, VariablesUnitsAndHooks)
{
    adapter_.AddSourceVar("Main", "Total", "integer", varInteger, 0, nullptr);
    adapter_.AddSourceVar("Main", "Anything", "", varEmpty, 0, nullptr);
    adapter_.AddSourceVar("Lib", "Total", "string", varString, "lib", nullptr);
    adapter_.AddSourceVar("Main", "Ref", "integer", PasVarByRef | varInteger, 0, nullptr);
    adapter_.AddSourceVar("Main", "RefAny", "", PasVarByRef, 0, nullptr);
    adapter_.AddSourceUnit("Lib", "unit Lib; end.", "");
    EXPECT_EQ(Get("Total").AsString(), "lib");   // the newest, any unit

    // With a unit as target, that unit's variable.
    EXPECT_TRUE(Set("Total", "7", Variant()));
    // The plain write before went to the newest Total, the one of Lib, and turned the number 7
    // into text or kept it as the declared string type.
    const Variant lib = ObjectToVariant(adapter_.FindSourceUnit("Lib"));
    EXPECT_EQ(Get("Total", lib).AsString(), "7");
    // The unit is matched by its Identifier: this object was never registered and still leads to
    // the variables of Main, whose Total is untouched by the write to Lib.
    TPasInterpreterSrcUnit other;
    other.Identifier = "Main";
    EXPECT_EQ(Get("Total", ObjectToVariant(&other)).Type(), varInteger);
    EXPECT_EQ(Get("Total", ObjectToVariant(&other)).AsInteger(), 0);

    // Values are converted to the declared type; by reference too; "any" takes anything.
    struct Case {
        const char* name;
        Variant value;
        Variant stored;
    };
    // Ref is declared as integer, so "7" is stored as 7 and True as 1; the variables without a
    // declared type keep the text as it is.
    const Case cases[] = {
        {"Anything", "7", "7"}, {"Ref", "7", 7}, {"RefAny", "x", "x"}, {"Ref", true, 1},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(Set(c.name, c.value)) << c.name;
        const Variant v = Get(c.name);
        EXPECT_EQ(v.Type(), c.stored.Type()) << c.name;
        EXPECT_TRUE(VarSameValue(v, c.stored)) << c.name;
    }
    TSampleBase obj;
    EXPECT_FALSE(Set("Anything", 1, ObjectToVariant(&obj)));   // no variable of an object

    // Native unit names give the unit's registry item, so that Unit.Member can follow.
    adapter_.AddNativeUnit("Windows");
    // The spelling of the registration comes back in the item, not the lower-case one used to ask.
    const Variant unit = Get("windows");
    ASSERT_TRUE(handled_);
    EXPECT_EQ(static_cast<TPasInterpreterIdentifier*>(VariantToObject(unit))->Identifier, "Windows");
    args_.Clear();
    // A unit name takes no arguments, so a single one is already too many.
    args_.Add(1);
    Variant v;
    EXPECT_EQ(ErrorCode([&] { adapter_.GetValue(nullptr, "Windows", v, args_); }), 181);

    // Hooks come last, in registration order, until one is done.
    adapter_.AddGetHook([](TObject* sender, const String& name, Variant& value, TPasInterpreterArgs&,
                           bool& done) {
        // done decides, not value: for "Early" the hook still fills in a value, yet the lookup
        // reports the name as not found.
        done = name == "Late";
        // The sender is an object supplied by the adapter; Get passes nullptr as its first
        // argument and the test still expects "hooked".
        value = sender ? "hooked" : "no sender";
    });
    adapter_.AddSetHook([](TObject*, const String& name, const Variant& value, TPasInterpreterArgs&,
                           bool& done) {
        done = name == "Late";
        gLastSet = "hook " + VarToStr(value);
    });
    EXPECT_EQ(Get("Late").AsString(), "hooked");
    Get("Early");
    EXPECT_FALSE(handled_);
    EXPECT_TRUE(Set("Late", 3));
    EXPECT_EQ(gLastSet, "hook 3");
    // Hooks also serve names asked of an object, once its own members did not answer.
    EXPECT_EQ(Get("Late", ObjectToVariant(&obj)).AsString(), "hooked");
}

// ---- library routines -----------------------------------------------------------------------

int gLibraryCalls = 0;

// A library routine sees its arguments as an array of machine words plus their count. The call
// counter lets the test prove that a refused call never got this far.
intptr_t LibAdd(const intptr_t* a, Integer count)
{
    ++gLibraryCalls;
    return count == 2 ? a[0] + a[1] : -1;
}

// The first word is the address of the text, the other two are addresses of Integers to write to.
// A declaration passing plain numbers here would make the routine write to arbitrary memory, which
// is why declarations are compared with the registered types.
intptr_t LibLength(const intptr_t* a, Integer)
{
    ++gLibraryCalls;
    *reinterpret_cast<Integer*>(a[1]) = Integer(String(reinterpret_cast<const char*>(a[0])).size());
    *reinterpret_cast<Integer*>(a[2]) = 0;
    return 0x1FF01;   // a Boolean of the low byte
}

intptr_t LibFails(const intptr_t*, Integer)
{
    throw EConvertError("inside the library");
}

intptr_t LibStdFails(const intptr_t*, Integer)
{
    throw std::runtime_error("outside the framework");
}

TEST_F(PasLookup, LibraryRoutinesThroughTheTable)
{
    RegisterDllRoutine("TestLib", "Add", &LibAdd, {varInteger, varInteger}, varInteger);
    // The module name is spelled in three ways across these registrations; case and the .dll
    // ending do not matter, so they all land in one module.
    RegisterDllRoutine("testlib.DLL", "Length", &LibLength,
                       {varString, PasVarByRef | varInteger, PasVarByRef | varInteger}, varBoolean);
    RegisterDllRoutine("testlib", "Fails", &LibFails, {}, varEmpty);
    RegisterDllRoutine("testlib", "StdFails", &LibStdFails, {}, varEmpty);
    EXPECT_EQ(FindDllModule("TESTLIB.dll"), FindDllModule("testlib"));
    EXPECT_EQ(FindDllRoutine(FindDllModule("testlib"), "add"), nullptr);   // export names keep their case

    // A declaration need not repeat the registered types exactly: a Smallint passed by value fills
    // a word just as an Integer does.
    adapter_.AddDllFunction("Main", "Add", 0, "testlib.dll", "Add", -1, 2, {varInteger, varSmallint},
                            varInteger);
    adapter_.AddDllFunction("Main", "Len", 0, "testlib.dll", "Length", -1, 3,
                            {varString, PasVarByRef | varInteger, PasVarByRef | varBoolean}, varBoolean);
    // This one names the module by its handle and not by a library name.
    adapter_.AddDllFunction("Main", "Fails", FindDllModule("testlib"), "", "Fails", -1, 0, {}, varEmpty);
    adapter_.AddDllFunction("Main", "Dated", 0, "testlib.dll", "Add", -1, 0, {}, varDate);
    adapter_.AddDllFunction("Main", "Floaty", 0, "testlib.dll", "Add", -1, 1, {varDouble}, varInteger);
    adapter_.AddDllFunction("Main", "RefText", 0, "testlib.dll", "Add", -1, 1,
                            {PasVarByRef | varString}, varInteger);
    adapter_.AddDllFunction("Main", "NoLib", 0, "nolib.dll", "Add", -1, 0, {}, varInteger);
    adapter_.AddDllFunction("Main", "NoExport", 0, "testlib.dll", "Sub", -1, 0, {}, varInteger);
    // Declarations that would hand the routine other words than it reads.
    adapter_.AddDllFunction("Main", "LenOfNumber", 0, "testlib.dll", "Length", -1, 3,
                            {varInteger, PasVarByRef | varInteger, PasVarByRef | varBoolean}, varBoolean);
    adapter_.AddDllFunction("Main", "LenByValue", 0, "testlib.dll", "Length", -1, 3,
                            {varString, varInteger, varInteger}, varBoolean);
    adapter_.AddDllFunction("Main", "AddText", 0, "testlib.dll", "Add", -1, 2, {varString, varInteger},
                            varInteger);
    // The routine's own parameter count is checked too: one or three declared parameters are
    // refused with 185 even when the call matches the declaration.
    adapter_.AddDllFunction("Main", "AddOne", 0, "testlib.dll", "Add", -1, 1, {varInteger}, varInteger);
    adapter_.AddDllFunction("Main", "AddThree", 0, "testlib.dll", "Add", -1, 3,
                            {varInteger, varInteger, varInteger}, varInteger);
    adapter_.AddDllFunction("Main", "FailsWithResult", 0, "testlib.dll", "Fails", -1, 0, {}, varInteger);
    adapter_.AddDllFunction("Main", "StdFails", 0, "testlib.dll", "StdFails", -1, 0, {}, varEmpty);

    auto call = [&](const String& name, const std::vector<Variant>& values) {
        args_.Clear();
        for (const Variant& a : values)
            args_.Add(a);
        Variant v;
        EXPECT_TRUE(adapter_.GetValue(nullptr, name, v, args_));
        return v;
    };
    // Reset here so that the counts below cover just the calls of this test.
    gLibraryCalls = 0;
    EXPECT_EQ(call("Add", {40, 2}).AsInteger(), 42);
    const Variant ok = call("Len", {"收银台", 0, true});
    EXPECT_EQ(ok.Type(), varBoolean);
    EXPECT_TRUE(ok.AsBoolean());
    // The text has three characters and the routine reports 6, two for each.
    EXPECT_EQ(args_.Values[1].AsInteger(), 6);   // by reference: written back
    // The routine wrote an Integer 0, but the script declared a Boolean, so the value goes back
    // converted to the declared type.
    EXPECT_EQ(args_.Values[2].Type(), varBoolean);
    EXPECT_FALSE(args_.Values[2].AsBoolean());
    EXPECT_EQ(gLibraryCalls, 2);

    struct Failure {
        const char* name;
        std::vector<Variant> values;
        Integer code;
    };
    // The codes follow the cause: 184 library not found, 187 export not found, 185 parameters that
    // do not fit, 186 a result that does not fit, 182 too few arguments in the call.
    const Failure failures[] = {
        {"Dated", {}, 186}, {"Floaty", {1.5}, 185}, {"RefText", {"x"}, 185},
        {"NoLib", {}, 184}, {"NoExport", {}, 187},  {"Add", {1}, 182},
        {"LenOfNumber", {1, 0, true}, 185}, {"LenByValue", {"x", 0, 0}, 185},
        {"AddText", {"1", 2}, 185}, {"AddOne", {1}, 185}, {"AddThree", {1, 2, 3}, 185},
        {"FailsWithResult", {}, 186},
    };
    for (const Failure& f : failures)
        EXPECT_EQ(ErrorCode([&] { call(f.name, f.values); }), f.code) << f.name;
    EXPECT_EQ(gLibraryCalls, 2);   // none of them reached a routine
    try {
        call("NoLib", {});
    } catch (const EPasInterpreterError& e) {
        EXPECT_EQ(e.Message(), "Error loading library 'nolib.dll'");
    }

    // A failure inside the routine comes back as the general exception class.
    try {
        call("Fails", {});
        ADD_FAILURE();
    } catch (const Exception& e) {
        // The class name is compared exactly, as the EConvertError thrown by the routine would
        // also be caught by this handler.
        EXPECT_STREQ(e.ClassName(), "Exception");
        EXPECT_EQ(e.Message(), "inside the library");
    }
    try {
        call("StdFails", {});
        ADD_FAILURE();
    } catch (const Exception& e) {
        // An exception from outside the framework is turned into the same class with its text
        // kept, so callers need to handle just one kind.
        EXPECT_STREQ(e.ClassName(), "Exception");
        EXPECT_EQ(e.Message(), "outside the framework");
    }
}

// Automation objects come from the platform's registry of automation classes, which keeps
// no running objects.
TEST_F(PasLookup, AutomationObjectsComeFromTheRegistry)
{
    args_.Clear();
    args_.Add("Word.Application");
    Variant v;
    // No class is registered under this name yet, so all three functions raise; the messages below
    // then tell a missing running object from an unknown class.
    for (const char* name : {"CreateOleObject", "GetActiveOleObject", "getoleobject"})
        EXPECT_THROW(adapter_.GetValue(nullptr, name, v, args_), EOleSysError) << name;
    try {
        adapter_.GetValue(nullptr, "GetActiveOleObject", v, args_);
    } catch (const EOleSysError& e) {
        EXPECT_EQ(e.Message(), "Operation unavailable (Word.Application)");
    }
    try {
        adapter_.GetValue(nullptr, "CreateOleObject", v, args_);
    } catch (const EOleSysError& e) {
        EXPECT_EQ(e.Message(), "Invalid class string");
    }
    // The registry belongs to the process, not to the fixture, so the class is unregistered again
    // further down to keep it from other tests.
    plat::RegisterOleClass("Word.Application", [] {
        auto word = std::make_shared<plat::SimpleDispatch>("Word");
        word->AddProperty("Name", [] { return Variant(WideString(u"Word")); });
        return word;
    });
    for (const char* name : {"CreateOleObject", "GetOleObject"}) {
        // Cleared first, so that the object found below comes from this round and not from the one
        // before.
        v = Null();
        EXPECT_TRUE(adapter_.GetValue(nullptr, name, v, args_)) << name;
        ASSERT_NE(VarToDispatch(v), nullptr) << name;
        // a member read gives its result only when the caller uses it; a wide text
        // becomes a text
        const Variant word = v;
        // The block is about to be reused for the member read, and v will be overwritten by it;
        // the copy in word keeps the automation object alive.
        args_.Clear();
        args_.SetTarget(word);
        args_.WantsResult = true;
        EXPECT_TRUE(adapter_.GetValue(nullptr, "Name", v, args_));
        EXPECT_EQ(v.Type(), varString);
        EXPECT_EQ(v.AsString(), "Word");
        args_.WantsResult = false;
        EXPECT_TRUE(adapter_.GetValue(nullptr, "Name", v, args_));
        EXPECT_TRUE(VarIsNull(v));
        // Puts the class name back as the single argument for the next round and for the checks
        // after the loop.
        args_.Clear();
        args_.Add("Word.Application");
    }
    EXPECT_THROW(adapter_.GetValue(nullptr, "GetActiveOleObject", v, args_), EOleSysError);
    plat::UnregisterOleClass("Word.Application");
    // The block already holds the class name, so this makes two arguments. The class is gone by
    // now, yet the error is 181: the count is checked before the class is looked up.
    args_.Add(2);
    EXPECT_EQ(ErrorCode([&] { adapter_.GetValue(nullptr, "CreateOleObject", v, args_); }), 181);
}

// ---- direct methods ---------------------------------------------------------------------------

intptr_t Direct(TObject* self, const intptr_t* a, Integer count)
{
    // With no arguments the routine answers with the object's address, which lets the test see
    // that the right object was passed.
    return count ? a[0] : reinterpret_cast<intptr_t>(self);
}

TEST_F(PasLookup, DirectMethods)
{
    // The last argument is the only thing that sets Stdcall apart from the other integer getters
    // here, and 0 in that place ends in error 190 when the method is called.
    adapter_.AddDirectGet(TSampleBase::StaticClass(), "Sum", &Direct, -1, {}, varInteger, 1);
    adapter_.AddDirectGet(TSampleBase::StaticClass(), "Me", &Direct, 0, {}, PasObjectVarType(), 1);
    adapter_.AddDirectGet(TSampleBase::StaticClass(), "Stdcall", &Direct, 0, {}, varInteger, 0);
    adapter_.AddDirectGet(TSampleBase::StaticClass(), "Real", &Direct, 0, {}, varDouble, 1);
    TSampleChild obj;
    const Variant target = ObjectToVariant(&obj);
    auto call = [&](const String& name, const std::vector<Variant>& values) {
        args_.Clear();
        args_.SetTarget(target);
        for (const Variant& a : values)
            args_.Add(a);
        Variant v;
        EXPECT_TRUE(adapter_.GetValue(nullptr, name, v, args_));
        return v;
    };
    // A Boolean and a SmallInt are accepted as words next to an Integer; Direct returns the first
    // of them.
    EXPECT_EQ(call("Sum", {41, true, SmallInt(-2)}).AsInteger(), 41);
    // The returned word is an address, and the registered result type turns it back into an
    // object.
    EXPECT_EQ(VariantToObject(call("Me", {})), &obj);
    EXPECT_EQ(ErrorCode([&] { call("Stdcall", {}); }), 190);
    // A real number does not fit the single word a direct method returns or takes: as a result it
    // gives 189, as an argument 188.
    EXPECT_EQ(ErrorCode([&] { call("Real", {}); }), 189);
    EXPECT_EQ(ErrorCode([&] { call("Sum", {1.5}); }), 188);
    EXPECT_EQ(ErrorCode([&] { call("Sum", {1, 2, "third"}); }), 188);   // texts only first or second
}

} // namespace

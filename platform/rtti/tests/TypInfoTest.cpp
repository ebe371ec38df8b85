/*
 * Checks reading and writing published properties by name, the per-class property lists and
 * look-ups, event binding, enumeration and set text, the class registry and Assign. Most tests
 * publish properties for a class or use the registered sample classes, then go through the by-name
 * calls and compare the result with the object's own getters. What is published belongs to the
 * class and not to an object, so it outlives the test that published it. Tests that publish or
 * withdraw properties therefore do so on small classes of their own, which keeps the lists
 * expected for TSample stable.
 */
#include "SampleComponents.h"

#include "platform/core/Strings.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class RttiProperties : public testing::Test {
protected:
    // Runs once before the first test of the suite, so every test finds the sample classes
    // published and registered.
    static void SetUpTestSuite() { RegisterSampleClasses(); }
};

// Writes each value through SetPropValue and reads it back as text, which covers the conversion in
// both directions.
TEST_F(RttiProperties, SetAndGetByNameOverEveryKind)
{
    struct Case {
        const char* prop;
        Variant value;
        const char* expected;   // VarToStr of GetPropValue afterwards
    };
    // Several rows may set the same property, and the last one decides what the typed calls after
    // the loop see. Kind ends with the text "1", which is skGreen, and Big ends with -9000000000.
    const Case cases[] = {
        {"Number", Variant(12), "12"},
        {"Number", Variant("-7"), "-7"},
        {"Letter", Variant("q"), "q"},
        {"Kind", Variant("skBlue"), "skBlue"},
        {"Kind", Variant("SKGREEN"), "skGreen"},     // names ignore case
        {"Kind", Variant(2), "skBlue"},              // by number
        {"Kind", Variant("1"), "skGreen"},           // number as text
        {"Flag", Variant("True"), "True"},
        {"Flag", Variant("false"), "False"},
        {"Flag", Variant("1"), "True"},
        {"Flag", Variant("0"), "False"},
        {"Flag", Variant(true), "True"},
        {"Styles", Variant("[ssBold,ssItalic]"), "ssBold,ssItalic"},
        {"Styles", Variant(" ssStrikeOut , ssBold "), "ssBold,ssStrikeOut"},
        {"Styles", Variant("[]"), ""},
        {"Styles", Variant(Int64(2)), "ssItalic"},
        {"Ratio", Variant(2.5), "2.5"},
        {"Scale", Variant("0.5"), "0.5"},
        {"Price", Variant("12.3456"), "12.3456"},
        {"Text", Variant("文字"), "文字"},
        {"WideText", Variant(u"宽"), "宽"},
        {"Big", Variant(Int64(5000000000LL)), "5000000000"},
        {"Big", Variant("-9000000000"), "-9000000000"},
        {"Value", Variant(3.25), "3.25"},
    };
    // One object serves all rows, so their order matters.
    TSample s(nullptr);
    for (const Case& c : cases) {
        SetPropValue(&s, c.prop, c.value);
        // Sets come back without brackets and in the order of their elements: " ssStrikeOut ,
        // ssBold " reads as "ssBold,ssStrikeOut".
        EXPECT_EQ(VarToStr(GetPropValue(&s, c.prop)), c.expected) << c.prop << " <- " << VarToStr(c.value);
    }
    // The typed calls see the same values.
    EXPECT_EQ(GetOrdProp(&s, "Kind"), skGreen);
    EXPECT_EQ(GetEnumProp(&s, "Kind"), "skGreen");
    EXPECT_EQ(GetInt64Prop(&s, "Big"), -9000000000LL);
    EXPECT_EQ(GetFloatProp(&s, "Price"), 12.3456);
    EXPECT_EQ(GetStrProp(&s, "WideText"), "宽");
    // Replaces the whole set. Styles held ssItalic from the last row, and only ssUnderline is
    // left; the true in the next call asks for the brackets.
    SetSetProp(&s, "Styles", "[ssUnderline]");
    EXPECT_EQ(GetSetProp(&s, "Styles", true), "[ssUnderline]");
    // With false as the last argument the value keeps its own type, a Boolean or an ordinal, where
    // the loop above got names.
    EXPECT_EQ(VarType(GetPropValue(&s, "Flag", false)), varBoolean);
    EXPECT_EQ(VarType(GetPropValue(&s, "Kind", false)), varInteger);
}

// Has a getter and no setter, for a property that can only be read.
class TCounterHolder : public TPersistent {
    TALO_CLASS(TCounterHolder, TPersistent)
public:
    Integer GetCount() const { return 3; }
};

TEST_F(RttiProperties, BadNamesAndValuesRaise)
{
    // Leaving out the setter is what makes the property read-only: IsWritable is false and a write
    // raises.
    plat::Published<TCounterHolder>().Property("Count", &TCounterHolder::GetCount);
    TCounterHolder holder;
    EXPECT_EQ(GetOrdProp(&holder, "Count"), 3);
    EXPECT_FALSE(GetPropInfo(&holder, "Count")->IsWritable());
    // A try block is used because the message is checked too. ADD_FAILURE reports the case where
    // nothing is thrown.
    try {
        SetPropValue(&holder, "Count", Variant(4));
        ADD_FAILURE();
    } catch (const EPropertyError& e) {
        EXPECT_EQ(e.Message(), "Property Count is read-only");
    }
    TSample s(nullptr);
    // Turns the outcome of a call into one string, the exception's class and its message, so each
    // check below covers both. A call that raises nothing gives "no error", which then fails the
    // comparison with a readable text.
    auto message = [](auto&& f) -> String {
        try {
            f();
        } catch (const Exception& e) {
            return String(e.ClassName()) + ": " + e.Message();
        }
        return "no error";
    };
    EXPECT_EQ(message([&] { GetPropValue(&s, "Nope"); }), "EPropertyError: Property Nope does not exist");
    EXPECT_EQ(message([&] { SetEnumProp(&s, "Kind", "skPurple"); }),
              "EPropertyConvertError: Invalid property element: skPurple");
    // Numbers are accepted as text, but only up to the last element: skBlue is 2, so "3" is
    // refused like an unknown name.
    EXPECT_EQ(message([&] { SetEnumProp(&s, "Kind", "3"); }),
              "EPropertyConvertError: Invalid property element: 3");
    // The message names the element that failed, not the whole text; ssBold before it is valid.
    EXPECT_EQ(message([&] { SetSetProp(&s, "Styles", "[ssBold,ssWavy]"); }),
              "EPropertyConvertError: Invalid property element: ssWavy");
    // An ordinal out of range raises ERangeError, whereas a bad text raises a conversion error.
    EXPECT_EQ(message([&] { SetOrdProp(&s, "Kind", 9); }), "ERangeError: Range check error");
    EXPECT_EQ(message([&] { GetStrProp(&s, "Number"); }), "EPropertyConvertError: Invalid property type: string");
    // Font holds a TSampleFont and s is a TSample, so the class of the object is checked as well
    // as its being an object.
    EXPECT_EQ(message([&] { SetObjectProp(&s, "Font", &s); }), "EInvalidCast: Invalid class typecast");
    // None of the refused writes to Kind changed it from its initial value.
    EXPECT_EQ(s.GetKind(), skRed);
}

// A variant refers to an object through a handle, which gives null after the object is gone
// instead of a dangling pointer.
TEST_F(RttiProperties, ObjectsTravelAsHandles)
{
    TSample a(nullptr);
    // Allocated on the heap because the test deletes it halfway through.
    auto* b = new TSample(nullptr);
    // A null object property reads as a variant that converts back to null.
    Variant v = GetPropValue(&a, "Buddy");
    EXPECT_EQ(VarToObject(v), nullptr);
    SetPropValue(&a, "Buddy", VarFromObject(b));
    EXPECT_EQ(a.GetBuddy(), b);
    v = GetPropValue(&a, "Buddy");
    EXPECT_EQ(VarToObject(v), b);
    EXPECT_EQ(GetObjectProp(&a, "Font"), a.GetFont());
    EXPECT_EQ(GetObjectPropClass(&a, "Font"), TSampleFont::StaticClass());
    // Taken while b is alive, since the pointer cannot be used to ask for it after the delete.
    Cardinal handle = HandleOf(b);
    delete b;
    // Three separate paths must see the deletion: the sample's own buddy pointer, the bare handle,
    // and the variant read earlier.
    EXPECT_EQ(a.GetBuddy(), nullptr);
    EXPECT_EQ(ObjectOf(handle), nullptr);
    EXPECT_EQ(VarToObject(v), nullptr);
}

// Binds an event to an object and a method name, fires it, reads the binding back and clears it.
TEST_F(RttiProperties, EventsBindToPublishedMethodsByName)
{
    TSampleRoot root(nullptr);
    // Declared after root, so it is destroyed before the owner it was given.
    TSample s(&root);
    EXPECT_TRUE(s.OnClick == nullptr);
    // The look-up ignores case, and a name that is not published gives a result that tests false.
    EXPECT_TRUE(MethodAddress(&root, "buttonclick"));
    EXPECT_FALSE(MethodAddress(&root, "Other"));
    SetMethodProp(&s, "OnClick", TMethod{&root, "ButtonClick"});
    ASSERT_TRUE(s.OnClick);
    // The call goes through to root.ButtonClick, which raises clicks from 0 to 1.
    s.OnClick(&s);
    EXPECT_EQ(root.clicks, 1);
    EXPECT_EQ(GetMethodProp(&s, "OnClick"), (TMethod{&root, "ButtonClick"}));
    EXPECT_EQ(MethodName(GetMethodProp(&s, "OnClick")), "ButtonClick");
    // Both parts of the binding are checked: root publishes no method "Missing", and s is a
    // TSample, which has no "ButtonClick".
    EXPECT_THROW(SetMethodProp(&s, "OnClick", TMethod{&root, "Missing"}), EPropertyError);
    EXPECT_THROW(SetMethodProp(&s, "OnClick", TMethod{&s, "ButtonClick"}), EPropertyError);
    // An empty TMethod unbinds the event.
    SetMethodProp(&s, "OnClick", TMethod{});
    EXPECT_FALSE(s.OnClick);
    EXPECT_EQ(PropType(&s, "OnClick")->Kind, tkMethod);
    EXPECT_EQ(PropType(&s, "OnClick")->Name, "TNotifyEvent");
    // The handlers the designer offers for the event.
    auto handlers = GetMethodList(TSampleRoot::StaticClass(), PropType(&s, "OnClick"));
    // ButtonClick takes a TObject*, as the event does. The same class offers nothing for
    // TKeyEvent, whose signature has a further Word& parameter.
    ASSERT_EQ(handlers.size(), 1u);
    EXPECT_EQ(handlers[0]->Name, "ButtonClick");
    using TKeyEvent = TEvent<void(TObject*, Word&)>;
    EXPECT_TRUE(GetMethodList(TSampleRoot::StaticClass(), TypeInfoOf<TKeyEvent>()).empty());
    // A plain callable fires but has no name to stream.
    int calls = 0;
    // Assigning a lambda replaces whatever was bound. The event then works as usual, but
    // GetMethodProp has only an empty name to report.
    s.OnClick = [&](TObject*) { ++calls; };
    s.OnClick(nullptr);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(GetMethodProp(&s, "OnClick").Name, "");
}

// SetEventProp binds a callable together with the object it stands for, and EventPropHolds later
// tells whether the event holds such a handler of a given object.
TEST_F(RttiProperties, EventsSetByNameToPlainHandlers)
{
    TSampleRoot root(nullptr);
    TSample s(&root);
    PPropInfo onClick = GetPropInfo(&s, "OnClick");
    int calls = 0;
    // The template argument spells out the handler's signature, which has to match that of the
    // event.
    SetEventProp<void(TObject*)>(&s, onClick, &root, [&](TObject*) { ++calls; });
    ASSERT_TRUE(s.OnClick);
    s.OnClick(&s);
    EXPECT_EQ(calls, 1);
    // The answer depends on the object named at binding: true for root, false for s, although s is
    // the object that has the event.
    EXPECT_TRUE(EventPropHolds(&s, onClick, &root));
    EXPECT_FALSE(EventPropHolds(&s, onClick, &s));
    EXPECT_TRUE(IsDefaultPropValue(&s, onClick));   // nothing to stream

    // A published method bound by name is no plain handler of its object.
    SetMethodProp(&s, onClick, TMethod{&root, "ButtonClick"});
    // The object is root again, but the binding now has a published name, so it does not count.
    EXPECT_FALSE(EventPropHolds(&s, onClick, &root));
    SetMethodProp(&s, onClick, TMethod{});
    EXPECT_FALSE(s.OnClick);

    // Another signature, or a property that is no event, is refused.
    EXPECT_THROW(SetEventProp<void(TObject*, Word&)>(&s, onClick, &root, [](TObject*, Word&) {}),
                 EPropertyError);
    // The refused call left the event empty, as it was before.
    EXPECT_FALSE(s.OnClick);
    // A property of another kind raises EPropertyConvertError, while a wrong signature on a real
    // event raises EPropertyError.
    EXPECT_THROW(SetEventProp<void(TObject*)>(&s, GetPropInfo(&s, "Text"), &root, [](TObject*) {}),
                 EPropertyConvertError);
}

// Checks the order of the lists, then the type information and the stored and default flags of
// single properties.
TEST_F(RttiProperties, ListsKeepDeclarationOrderWithAncestorsFirst)
{
    // Joins the names with commas, so that one comparison covers both contents and order.
    auto names = [](const TPropList& list) {
        String r;
        for (PPropInfo p : list)
            r += (r.empty() ? "" : ",") + p->Name;
        return r;
    };
    // Name and Tag come first because the ancestor publishes them; the rest follow as TSample
    // publishes them.
    EXPECT_EQ(names(GetPropList(TSample::StaticClass())),
              "Name,Tag,Number,Letter,Kind,Flag,Styles,Ratio,Scale,Price,Stamp,Text,WideText,Big,"
              "Code,Value,Font,Items,Buddy,Lines,Hidden,OnClick");
    // True asks for the same properties sorted by name, with the ancestor's among the others.
    EXPECT_EQ(names(GetPropList(TSample::StaticClass(), true)),
              "Big,Buddy,Code,Flag,Font,Hidden,Items,Kind,Letter,Lines,Name,Number,OnClick,Price,"
              "Ratio,Scale,Stamp,Styles,Tag,Text,Value,WideText");
    TSample s(nullptr);
    EXPECT_TRUE(IsPublishedProp(&s, "number"));
    // Data has a getter and a setter in the class, but accessors alone do not publish a property.
    EXPECT_FALSE(IsPublishedProp(&s, "Data"));
    EXPECT_TRUE(PropIsType(&s, "Big", tkInt64));
    EXPECT_TRUE(PropIsType(&s, "Flag", tkEnumeration));
    EXPECT_TRUE(PropIsType(&s, "Styles", tkSet));
    EXPECT_TRUE(PropIsType(&s, "Text", tkLString));
    EXPECT_TRUE(PropIsType(&s, "WideText", tkWString));
    EXPECT_TRUE(PropIsType(&s, "Value", tkVariant));
    EXPECT_TRUE(PropIsType(&s, "Letter", tkChar));
    EXPECT_EQ(PropType(&s, "Stamp")->Name, "TDateTime");
    // Price shares its kind with other floating types, and FloatType tells them apart.
    EXPECT_EQ(PropType(&s, "Price")->FloatType, ftCurr);
    // A set type points to the type information of its elements, which is the same object that
    // TypeInfoOf returns for the enumeration.
    EXPECT_EQ(PropType(&s, "Styles")->CompType, TypeInfoOf<TSampleStyle>());
    // Hidden and Name appear in the list above and yet are not stored: being published and being
    // stored are separate questions.
    EXPECT_FALSE(IsStoredProp(&s, "Hidden"));
    EXPECT_FALSE(IsStoredProp(&s, "Name"));
    EXPECT_TRUE(IsStoredProp(&s, "Number"));
    // A property without a declared default is marked as such, so its Default value is not to be
    // relied on.
    EXPECT_TRUE(GetPropInfo(&s, "Tag")->HasDefault);
    EXPECT_FALSE(GetPropInfo(&s, "Letter")->HasDefault);
}

// Starts with nothing published, so the test below decides when each property appears. Publishing
// late on TSample would change the lists that other tests compare.
class TListedBase : public TPersistent {
    TALO_CLASS(TListedBase, TPersistent)
public:
    Integer GetEarly() const { return early_; }
    void SetEarly(Integer v) { early_ = v; }

private:
    Integer early_ = 0;
};

class TListedDerived : public TListedBase {
    TALO_CLASS(TListedDerived, TListedBase)
public:
    Integer GetOwn() const { return 1; }
};

// The lists are kept per class once read: what a class or an ancestor publishes later,
// and a property published again, shows in them.
TEST_F(RttiProperties, ListsFollowPropertiesPublishedAfterTheyWereRead)
{
    // Appends "=" and the default where there is one, so a property that was published again shows
    // up as "Early=3".
    auto names = [](const TPropList& list) {
        String r;
        for (PPropInfo p : list)
            r += (r.empty() ? "" : ",") + p->Name + (p->HasDefault ? "=" + IntToStr(Integer(p->Default)) : "");
        return r;
    };
    // Only the subclass publishes at first, and its list is read at once, so that there is a kept
    // list to go out of date.
    plat::Published<TListedDerived>().Property("Own", &TListedDerived::GetOwn);
    EXPECT_EQ(names(GetPropList(TListedDerived::StaticClass())), "Own");
    plat::Published<TListedBase>().Property("Early", &TListedBase::GetEarly, &TListedBase::SetEarly);
    // Early was published later but stands first, because ancestors lead regardless of the time of
    // publishing.
    EXPECT_EQ(names(GetPropList(TListedDerived::StaticClass())), "Early,Own");
    EXPECT_EQ(names(GetPropList(TListedDerived::StaticClass(), true)), "Early,Own");
    // Publishing the same name again replaces the entry: the list shows Early once, now with its
    // default.
    plat::Published<TListedBase>().Property("Early", &TListedBase::GetEarly, &TListedBase::SetEarly).Default(3);
    EXPECT_EQ(names(GetPropList(TListedDerived::StaticClass())), "Early=3,Own");
    EXPECT_EQ(names(GetPropList(TListedBase::StaticClass(), true)), "Early=3");
}

// One getter returns a reference to the field and the others build a new string, which is the
// difference the test below depends on.
class TStringGetters : public TPersistent {
    TALO_CLASS(TStringGetters, TPersistent)
public:
    const String& GetField() const { return field_; }
    void SetField(const String& v) { field_ = v; }
    String GetMade() const { return "made:" + field_; }
    // Widens the field char by char, which is right for ASCII text only; the test fills it with
    // the letter x.
    WideString GetWide() const { return u"宽" + WideString(field_.begin(), field_.end()); }

    // Public so that the test can compare its address with the reference it gets.
    String field_;
};

// Reading a string property without a copy: the field itself where the getter hands out a
// reference to it, a value that outlives the getter's temporary everywhere else (a made
// string, a wide string, a callable getter), and the value set last in either case.
TEST_F(RttiProperties, StringPropertiesAreReadByReferenceOnlyWhereTheGetterHandsOneOut)
{
    plat::Published<TStringGetters>()
        .Property("Field", &TStringGetters::GetField, &TStringGetters::SetField)
        .Property("Made", &TStringGetters::GetMade)
        .Property("Wide", &TStringGetters::GetWide)
        .Property("Called", [](TStringGetters* o) { return o->field_ + "!"; });
    TStringGetters o;
    o.field_ = String(40, 'x');   // beyond a string's inline buffer
    // Storage supplied by the caller for getters that have no string to refer to. A reference into
    // it is valid only until the next call that fills it.
    String scratch;
    const String& field = GetStrPropRef(&o, GetPropInfo(&o, "Field"), scratch);
    // Equal addresses prove that nothing was copied; equal text would not.
    EXPECT_EQ(&field, &o.field_);
    EXPECT_TRUE(scratch.empty());
    struct Case {
        const char* prop;
        String expected;
    };
    const Case cases[] = {
        {"Made", "made:" + o.field_},
        {"Wide", "宽" + o.field_},
        {"Called", o.field_ + "!"},
    };
    // Every row uses the same scratch string, so each call has to replace the text of the one
    // before.
    for (const Case& c : cases) {
        const String& value = GetStrPropRef(&o, GetPropInfo(&o, c.prop), scratch);
        EXPECT_EQ(&value, &scratch) << c.prop;
        EXPECT_EQ(value, c.expected) << c.prop;
    }
    // Reads after the write must show the new text, both from the field and from the getter that
    // builds "made:set" out of it.
    SetStrProp(&o, GetPropInfo(&o, "Field"), "set");
    EXPECT_EQ(GetStrPropRef(&o, GetPropInfo(&o, "Field"), scratch), "set");
    EXPECT_EQ(GetStrPropRef(&o, GetPropInfo(&o, "Made"), scratch), "made:set");
}

// The look-up test publishes "Later" here after a first search for it has failed.
class TLookupBase : public TPersistent {
    TALO_CLASS(TLookupBase, TPersistent)
public:
    Integer GetValue() const { return value_; }
    void SetValue(Integer v) { value_ = v; }

private:
    Integer value_ = 0;
};

// Its own getter returns a constant and has no setter, to stand for an entry that differs from the
// parent's.
class TLookupDerived : public TLookupBase {
    TALO_CLASS(TLookupDerived, TLookupBase)
public:
    Integer GetOwn() const { return 1; }
};

// Properties found by name are kept per class too: a lookup follows what is published
// after it, in the class or an ancestor, and a subclass's own entry wins over its parent's.
TEST_F(RttiProperties, LookupsByNameFollowPropertiesPublishedAfterThem)
{
    const TClass derived = TLookupDerived::StaticClass();
    // This miss is deliberate: a remembered "not found" must not hide the property once it is
    // published.
    EXPECT_EQ(GetPropInfo(derived, "Later"), nullptr);
    plat::Published<TLookupBase>().Property("Later", &TLookupBase::GetValue, &TLookupBase::SetValue);
    PPropInfo later = GetPropInfo(derived, "later");
    ASSERT_NE(later, nullptr);
    // Owner is the class that published the entry, not the class the search began with.
    EXPECT_EQ(later->Owner, TLookupBase::StaticClass());
    EXPECT_FALSE(later->HasDefault);

    plat::Published<TLookupBase>().Property("Later", &TLookupBase::GetValue, &TLookupBase::SetValue).Default(4);
    // Looked up again instead of using the earlier pointer, since the point is what a new search
    // finds.
    ASSERT_NE(GetPropInfo(derived, "LATER"), nullptr);
    EXPECT_TRUE(GetPropInfo(derived, "LATER")->HasDefault);

    // From here on the subclass finds its own entry, while a search from the base still ends at
    // the base.
    plat::Published<TLookupDerived>().Property("Later", &TLookupDerived::GetOwn);
    EXPECT_EQ(GetPropInfo(derived, "Later")->Owner, derived);
    EXPECT_EQ(GetPropInfo(TLookupBase::StaticClass(), "Later")->Owner, TLookupBase::StaticClass());

    // Names that differ beyond the case of ASCII letters are other names.
    for (const char* other : {"Late", "Laterr", "L\xC1ter", "", "Later "})
        EXPECT_EQ(GetPropInfo(derived, other), nullptr) << other;
    // A null class is allowed and finds nothing.
    EXPECT_EQ(GetPropInfo(TClass(nullptr), "Later"), nullptr);
}

// One getter and one setter serve three properties, since the test looks at names and owners and
// not at values.
class TWithdrawnBase : public TPersistent {
    TALO_CLASS(TWithdrawnBase, TPersistent)
public:
    Integer Get() const { return 0; }
    void Set(Integer) {}
};

// The class that withdraws. It sits between the others so that the effect can be seen below it and
// not above it.
class TWithdrawnMiddle : public TWithdrawnBase {
    TALO_CLASS(TWithdrawnMiddle, TWithdrawnBase)
};

// Inherits the withdrawal until it publishes one of the names itself.
class TWithdrawnLeaf : public TWithdrawnMiddle {
    TALO_CLASS(TWithdrawnLeaf, TWithdrawnMiddle)
};

// A class may stop publishing what an ancestor publishes: neither its lists nor a lookup
// by name find the property, for it and its descendants, until one publishes it again;
// the ancestor keeps it.
TEST_F(RttiProperties, WithdrawnPropertiesLeaveTheClassAndItsDescendants)
{
    plat::Published<TWithdrawnBase>()
        .Property("Kept", &TWithdrawnBase::Get, &TWithdrawnBase::Set)
        .Property("Colour", &TWithdrawnBase::Get, &TWithdrawnBase::Set)
        .Property("Brush", &TWithdrawnBase::Get, &TWithdrawnBase::Set);
    // Ends each name with a semicolon, so an empty list gives an empty string.
    auto names = [](TClass cls, bool sorted) {
        String out;
        for (PPropInfo p : GetPropList(cls, sorted))
            out += p->Name + ";";
        return out;
    };
    const TClass base = TWithdrawnBase::StaticClass();
    const TClass middle = TWithdrawnMiddle::StaticClass();
    const TClass leaf = TWithdrawnLeaf::StaticClass();
    EXPECT_EQ(names(leaf, false), "Kept;Colour;Brush;");   // read before the withdrawal
    ASSERT_NE(GetPropInfo(leaf, "colour"), nullptr);

    // Takes several names at once and ignores their case: "COLOUR" removes Colour.
    plat::Published<TWithdrawnMiddle>().Withdraw("COLOUR", "Brush");
    // The leaf is checked along with the class that withdrew, in both list orders and by name,
    // because its list and look-up were already read above.
    for (TClass cls : {middle, leaf}) {
        EXPECT_EQ(names(cls, false), "Kept;") << cls->Name;
        EXPECT_EQ(names(cls, true), "Kept;") << cls->Name;
        EXPECT_EQ(GetPropInfo(cls, "Colour"), nullptr) << cls->Name;
        EXPECT_EQ(GetPropInfo(cls, "brush"), nullptr) << cls->Name;
        EXPECT_NE(GetPropInfo(cls, "Kept"), nullptr) << cls->Name;
    }
    EXPECT_EQ(names(base, false), "Kept;Colour;Brush;");
    EXPECT_EQ(GetPropInfo(base, "Colour")->Owner, base);

    // Brings back Colour alone, with the inherited accessors. Brush stays withdrawn, and so does
    // Colour for the middle class.
    plat::Published<TWithdrawnLeaf>().Property("Colour", &TWithdrawnLeaf::Get, &TWithdrawnLeaf::Set);
    EXPECT_EQ(names(leaf, false), "Kept;Colour;");
    ASSERT_NE(GetPropInfo(leaf, "Colour"), nullptr);
    EXPECT_EQ(GetPropInfo(leaf, "Colour")->Owner, leaf);
    EXPECT_EQ(GetPropInfo(middle, "Colour"), nullptr);
}

// Publishes some of TSample's properties again with other rules. The constructor sets Number to 5,
// the same value the test declares as its default, so a new object counts as unchanged.
class TSampleDerived : public TSample {
    TALO_CLASS(TSampleDerived, TSample)
public:
    explicit TSampleDerived(TComponent* AOwner) : TSample(AOwner) { SetNumber(5); }
    // Serves as the stored rule for Text, and is asked anew for the current text each time.
    bool KeepText() const { return GetText() != "skip"; }
    // Doubles the value so that a write shows which setter ran.
    void SetScaleTwice(Single v) { SetScale(v * 2); }
};

TEST_F(RttiProperties, SubclassesRepublishWithNewDefaultsAndStoredRules)
{
    plat::Published<TSampleDerived>()
        .Property("Number", &TSample::GetNumber, &TSample::SetNumber).Default(5)
        .Property("Text", &TSample::GetText, &TSample::SetText).Stored(&TSampleDerived::KeepText)
        // A getter and a setter of different classes, and a callable with a member.
        .Property("Scale", &TSample::GetScale, &TSampleDerived::SetScaleTwice)
        .Property("Letter", [](TSampleDerived* s) { return Char(s->GetLetter() + 1); }, &TSample::SetLetter);
    TSampleDerived d(nullptr);
    // 1.5 goes through the doubling setter and is stored as 3.0, which the inherited getter
    // returns unchanged.
    SetFloatProp(&d, "Scale", 1.5);
    EXPECT_EQ(d.GetScale(), 3.0f);
    EXPECT_EQ(GetFloatProp(&d, "Scale"), 3.0);
    // The setter stores 'a' as given and the published getter adds one, so the property reads 'b'
    // while GetLetter still gives 'a'.
    SetOrdProp(&d, "Letter", 'a');
    EXPECT_EQ(d.GetLetter(), 'a');
    EXPECT_EQ(GetOrdProp(&d, "Letter"), 'b');
    TPropList list = GetPropList(&d);
    EXPECT_EQ(list[2]->Name, "Number");     // the ancestor's place
    // Publishing a name again adds no entry, so both classes have lists of equal length.
    EXPECT_EQ(list.size(), GetPropList(TSample::StaticClass()).size());
    EXPECT_TRUE(IsDefaultPropValue(&d, GetPropInfo(&d, "Number")));
    d.SetText("skip");
    EXPECT_FALSE(IsStoredProp(&d, "Text"));
    d.SetText("keep");
    EXPECT_TRUE(IsStoredProp(&d, "Text"));
    // Zero is the default for TSample but not for this class, whose default is 5.
    d.SetNumber(0);
    EXPECT_FALSE(IsDefaultPropValue(&d, GetPropInfo(&d, "Number")));
    // The ancestor's own default still applies to its objects.
    TSample base(nullptr);
    EXPECT_TRUE(IsDefaultPropValue(&base, GetPropInfo(&base, "Number")));
}

// A subclass that has no use for an ancestor's property leaves it out: its list, the look-up
// by name and the streams no longer see it, while the ancestor and its other subclasses keep
// it.
class TSampleWithoutText : public TSample {
    TALO_CLASS(TSampleWithoutText, TSample)
public:
    using TSample::TSample;
};

TEST_F(RttiProperties, ASubclassWithdrawsAnAncestorsProperty)
{
    // The name is given in lower case and still matches Text.
    plat::Published<TSampleWithoutText>().Withdraw("text");
    TSampleWithoutText without(nullptr);
    TSample base(nullptr);
    EXPECT_EQ(GetPropInfo(&without, "Text"), nullptr);
    EXPECT_FALSE(IsPublishedProp(&without, "Text"));
    ASSERT_NE(GetPropInfo(&base, "Text"), nullptr);
    TPropList list = GetPropList(&without);
    TPropList all = GetPropList(&base);
    EXPECT_EQ(list.size() + 1, all.size());
    for (PPropInfo p : list)
        EXPECT_NE(p->Name, "Text");
    // Takes Text out of the ancestor's full list. As the lists hold pointers, the comparison that
    // follows asks for the very same entries in the same order.
    std::erase_if(all, [](PPropInfo p) { return p->Name == "Text"; });
    EXPECT_EQ(list, all);   // the others in their places
}

// Covers the conversion between ordinals, names and set bits without an object.
TEST_F(RttiProperties, EnumerationTypeInfo)
{
    PTypeInfo kind = TypeInfoOf<TSampleKind>();
    EXPECT_EQ(kind->Name, "TSampleKind");
    EXPECT_EQ(kind->MaxValue, 2);
    EXPECT_EQ(GetEnumName(kind, 1), "skGreen");
    // An ordinal beyond the last element gives an empty name, and an unknown name gives -1;
    // neither raises.
    EXPECT_EQ(GetEnumName(kind, 7), "");
    EXPECT_EQ(GetEnumValue(kind, "SKblue"), 2);
    EXPECT_EQ(GetEnumValue(kind, "skPink"), -1);
    // bool counts as an enumeration too, and its names also ignore case.
    EXPECT_EQ(GetEnumValue(TypeInfoOf<bool>(), "true"), 1);
    // Bits 0 and 3 are ssBold and ssStrikeOut. The other way round, ssItalic and ssUnderline are
    // bits 1 and 2, which makes 0b0110, and the blank after the comma is skipped.
    EXPECT_EQ(SetToString(TypeInfoOf<TSampleStyles>(), 0b1001, true), "[ssBold,ssStrikeOut]");
    EXPECT_EQ(StringToSet(TypeInfoOf<TSampleStyles>(), "[ssItalic, ssUnderline]"), 0b0110);
}

// A date-only and a time-only property: they travel as dates like a TDateTime one.
class TRttiDayClock : public TPersistent {
    TALO_CLASS(TRttiDayClock, TPersistent)
public:
    Double GetDay() const { return day_; }
    void SetDay(Double v) { day_ = v; }
    Double GetClock() const { return clock_; }
    void SetClock(Double v) { clock_ = v; }

private:
    Double day_ = 0;
    Double clock_ = 0;
};

// The accessors deal in plain Double, so only the type given with OfType marks these values as
// dates.
TEST_F(RttiProperties, DateAndTimeTypesAreNamedDateKinds)
{
    plat::Published<TRttiDayClock>()
        .Property("Day", &TRttiDayClock::GetDay, &TRttiDayClock::SetDay).OfType(plat::DateTypeInfo())
        .Property("Clock", &TRttiDayClock::GetClock, &TRttiDayClock::SetClock).OfType(plat::TimeTypeInfo());
    EXPECT_EQ(GetPropInfo(TRttiDayClock::StaticClass(), "Day")->PropType->Name, "TDate");
    EXPECT_EQ(GetPropInfo(TRttiDayClock::StaticClass(), "Clock")->PropType->Name, "TTime");
    EXPECT_EQ(plat::DateTypeInfo()->Kind, tkFloat);
    // The date type is distinct from the TDateTime one, although its kind is tkFloat.
    EXPECT_NE(plat::DateTypeInfo(), plat::TypeOf(plat::BuiltinType::DateTime));

    TRttiDayClock object;
    SetPropValue(&object, "Day", VarFromDateTime(EncodeDate(2024, 2, 29)));
    EXPECT_EQ(object.GetDay(), EncodeDate(2024, 2, 29));
    // Without the OfType above, the accessors would say nothing more than Double.
    EXPECT_EQ(VarType(GetPropValue(&object, "Day", false)), varDate);
    object.SetClock(EncodeTime(13, 30, 0, 0));
    EXPECT_EQ(VarType(GetPropValue(&object, "Clock", false)), varDate);
}

TEST_F(RttiProperties, ClassRegistry)
{
    // FindClass and GetClass differ on an unknown name: the first raises EClassNotFound, the
    // second returns null.
    EXPECT_EQ(FindClass("tsample"), TSample::StaticClass());
    EXPECT_EQ(GetClass("TComponent"), TComponent::StaticClass());
    EXPECT_EQ(GetClass("TPersistent"), TPersistent::StaticClass());
    EXPECT_EQ(GetClass("TNothing"), nullptr);
    try {
        FindClass("TNothing");
        ADD_FAILURE();
    } catch (const EClassNotFound& e) {
        EXPECT_EQ(e.Message(), "Class TNothing not found");
    }
    // Registered again right away, because the set-up runs once for the suite and other users of
    // the registry expect the class.
    UnRegisterClass(TSampleRoot::StaticClass());
    EXPECT_EQ(GetClass("TSampleRoot"), nullptr);
    RegisterClass(TSampleRoot::StaticClass());
    EXPECT_EQ(GetClass("TSampleRoot"), TSampleRoot::StaticClass());

    TComponent owner(nullptr);
    // Creates an object from a class known only by name and passes it the owner.
    TObject* created = CreateObject(FindClass("TSample"), &owner);
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->ClassName(), "TSample");
    // The cast is valid because the class asked for is TSample, a TComponent.
    EXPECT_EQ(static_cast<TComponent*>(created)->GetOwner(), &owner);
    // Not every class can be created this way; TCollection is refused with an exception.
    EXPECT_THROW(CreateObject(TCollection::StaticClass()), EInvalidOperation);
}

// Checks a copy between two fonts, then the message for a source of the wrong class and for a null
// one.
TEST_F(RttiProperties, AssignCopiesOrSaysWhatCannotBeAssigned)
{
    TSampleFont a, b;
    a.SetName("Arial");
    a.SetStyle({ssBold});
    b.Assign(&a);
    EXPECT_EQ(b.GetName(), "Arial");
    EXPECT_EQ(b.GetStyle(), TSampleStyles{ssBold});
    TCollection items(TSampleItem::StaticClass());
    try {
        // The new item is a TPersistent, so this compiles, and the mismatch shows only at run
        // time.
        b.Assign(items.Add());
        ADD_FAILURE();
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), "Cannot assign a TSampleItem to a TSampleFont");
    }
    try {
        // A null source is reported as "nil" in place of a class name.
        b.Assign(nullptr);
        ADD_FAILURE();
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), "Cannot assign a nil to a TSampleFont");
    }
}

} // namespace

// Host classes in scripts: a sample family of classes registered by a test module, with
// published properties of every kind, module members, index properties and the event
// slots of the platform's controls (each fired by a method of its own).
#include "platform/core/Exceptions.h"
#include "platform/rtti/Component.h"
#include "platform/rtti/TypInfo.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/testing/TestRobot.h"
#include "platform/rtti/testing/References.h"
#include "script/EventBridges.h"
#include "script/HostClasses.h"
#include "script/Languages.h"
#include "script/ScriptXML.h"
#include "script/tests/ScriptHarness.h"

#include <gtest/gtest.h>

namespace {

using scripttest::Harness;

// Scripts see these values as their ordinals, so fkTwo prints as 2.
TALO_ENUM(TFooKind, fkNone, fkOne, fkTwo);
// Used as a set: in the script each style is one bit, 1, 2 and 4 in this order, so stBold + stWide
// prints as 6.
TALO_ENUM(TFooStyle, stPlain, stBold, stWide);
using TFooStyles = Set<TFooStyle>;

// The host object of these tests. Its properties cover one value kind each, its events are public
// slots fired by hand, and it records what the script did to it in Alive and Calls.
class TFoo : public TComponent {
    TALO_CLASS(TFoo, TComponent)
public:
    using TCreateArg = TComponent;
    // Counting here and in the destructor shows whether a script left objects behind. TBar
    // inherits this constructor, so its instances count as well.
    explicit TFoo(TComponent* owner) : TComponent(owner) { ++Alive; }
    ~TFoo() override { --Alive; }

    bool GetFlag() const { return flag_; }
    void SetFlag(bool v) { flag_ = v; }
    TFooKind GetKind() const { return kind_; }
    void SetKind(TFooKind v) { kind_ = v; }
    TFooStyles GetStyles() const { return styles_; }
    void SetStyles(TFooStyles v) { styles_ = v; }
    TFoo* GetBuddy() const { return buddy_; }
    // A plain pointer that is not owned: an object may be its own buddy, as one test makes it.
    void SetBuddy(TFoo* v) { buddy_ = v; }
    Int64 GetBig() const { return big_; }
    void SetBig(Int64 v) { big_ = v; }
    String GetCaption() const { return caption_; }
    void SetCaption(const String& v) { caption_ = v; }
    double GetRatio() const { return ratio_; }
    void SetRatio(double v) { ratio_ = v; }
    char GetLetter() const { return letter_; }
    void SetLetter(char v) { letter_ = v; }
    Variant GetValue() const { return value_; }
    void SetValue(const Variant& v) { value_ = v; }
    // Has no setter and a fixed value, so it stands for the read-only properties.
    Integer GetTag() const { return 7; }

    // Most slots are fired by the tests calling them directly, which requires an assigned handler;
    // Ping and Key check for one first.
    TNotifyEvent OnPing;
    TKeyPressEvent OnKey;
    TKeyEvent OnKeyDown;
    TMouseEvent OnMouse;
    TMouseMoveEvent OnMove;
    TCloseEvent OnClose;
    TCloseQueryEvent OnCloseQuery;
    TCanResizeEvent OnCanResize;

    void Ping() { if (OnPing) OnPing(this); }
    // The handler gets this function's own copy by reference and may change it. The return value
    // is the key after that, or the key as given when no handler is set.
    char Key(char key) { if (OnKey) OnKey(this, key); return key; }

    // Shared by the whole process, so tests remember the number at their start and compare against
    // that instead of against 0.
    static inline int Alive = 0;
    // Four empty texts, hence indexes 0 to 3 and a Count of 4 in the scripts.
    std::vector<String> Items = std::vector<String>(4);
    // One entry per module call made on this object, such as "TFoo.PING", in the order of the
    // calls.
    std::vector<String> Calls;

private:
    bool flag_ = false;
    TFooKind kind_ = fkNone;
    TFooStyles styles_;
    TFoo* buddy_ = nullptr;
    Int64 big_ = 0;
    String caption_;
    double ratio_ = 0;
    char letter_ = 'a';
    Variant value_;
};

// Adds nothing of its own; it is there to show what a descendant takes over from TFoo in the
// script.
class TBar : public TFoo {
    TALO_CLASS(TBar, TFoo)
public:
    using TFoo::TFoo;
};

void PublishSamples()
{
    // The lambda initialises a static, so publishing happens once in the process although the
    // fixture asks for it before each test.
    static const bool done = [] {
        plat::Published<TFoo>()
            .Property("Flag", &TFoo::GetFlag, &TFoo::SetFlag)
            .Property("Kind", &TFoo::GetKind, &TFoo::SetKind)
            .Property("Styles", &TFoo::GetStyles, &TFoo::SetStyles)
            .Property("Buddy", &TFoo::GetBuddy, &TFoo::SetBuddy)
            .Property("Big", &TFoo::GetBig, &TFoo::SetBig)
            .Property("Caption", &TFoo::GetCaption, &TFoo::SetCaption)
            .Property("Ratio", &TFoo::GetRatio, &TFoo::SetRatio)
            .Property("Letter", &TFoo::GetLetter, &TFoo::SetLetter)
            .Property("Value", &TFoo::GetValue, &TFoo::SetValue)
            .Property("Tag", &TFoo::GetTag)
            .Event("OnPing", &TFoo::OnPing)
            .Event("OnKey", &TFoo::OnKey)
            .Event("OnKeyDown", &TFoo::OnKeyDown)
            .Event("OnMouse", &TFoo::OnMouse)
            .Event("OnMove", &TFoo::OnMove)
            .Event("OnClose", &TFoo::OnClose)
            .Event("OnCloseQuery", &TFoo::OnCloseQuery)
            .Event("OnCanResize", &TFoo::OnCanResize);
        RegisterClasses({TFoo::StaticClass(), TBar::StaticClass()});
        return true;
    }();
    (void)done;
}

// Declares TObject (Create, Free, ClassName), TFoo and TBar the way the modules do.
class TSampleModule : public TscRTTIModule {
    TALO_CLASS(TSampleModule, TscRTTIModule)
public:
    explicit TSampleModule(TscScript* script) : TscRTTIModule(script)
    {
        // The handler pairs this module with CallMethod and is handed to each member below that is
        // called with arguments or as a method.
        const TscCallHandlerEx call(this, &TSampleModule::CallMethod);
        script->AddEnum("TFooKind", "fkNone, fkOne, fkTwo");
        script->AddEnumSet("TFooStyles", "stPlain, stBold, stWide");
        // Ancestors are added before their descendants, down to TBar at the end, because a record
        // takes over its ancestor's default property at the moment it is added.
        TscClassVariable* object = script->AddClass(TObject::StaticClass(), "");
        object->AddConstructor("constructor Create", call);
        object->AddMethod("procedure Free", call);
        object->AddMethod("function ClassName: String", call);
        script->AddClass(TComponent::StaticClass(), "TObject");
        TscClassVariable* foo = script->AddClass(TFoo::StaticClass(), "TComponent");
        foo->AddConstructor("constructor Create(AOwner: TComponent)", call);
        foo->AddMethod("procedure Twice(var N: Integer)", call);
        foo->AddMethod("procedure Ping", call);
        // Being the default property, Items answers to F[2] as well as to F.Items[2]. Reads and
        // writes arrive at CallMethod as ITEMS.GET and ITEMS.SET.
        foo->AddDefaultProperty("Items", "Integer", "String", call, false);
        foo->AddIndexProperty("Named", "String, Integer", "Integer", call, true);
        // A plain property has a read handler of its own and does not pass through CallMethod, so
        // reading Count leaves no entry in Calls.
        foo->AddProperty("Count", "Integer", TscReadHandler(this, &TSampleModule::GetProp));
        // Each event is paired with the bridge class that matches its parameters; the bridge turns
        // the host's call into a call of the script procedure.
        foo->AddEvent("OnPing", TscNotifyEvent::StaticClass());
        foo->AddEvent("OnKey", TscKeyPressEvent::StaticClass());
        foo->AddEvent("OnKeyDown", TscKeyEvent::StaticClass());
        foo->AddEvent("OnMouse", TscMouseEvent::StaticClass());
        foo->AddEvent("OnMove", TscMouseMoveEvent::StaticClass());
        foo->AddEvent("OnClose", TscCloseEvent::StaticClass());
        foo->AddEvent("OnCloseQuery", TscCloseQueryEvent::StaticClass());
        foo->AddEvent("OnCanResize", TscCanResizeEvent::StaticClass());
        script->AddClass(TBar::StaticClass(), "TFoo");
    }

    // Gets the class on which the member was declared, not the class of the instance, and the
    // member's name in capitals. Arguments are read and var parameters written back through
    // caller.
    Variant CallMethod(TObject* instance, TClass cls, const String& name, TscMethodHelper* caller)
    {
        // Gives null when a constructor is called on a class, where there is no TFoo yet, so
        // creation is not logged.
        auto* foo = dynamic_cast<TFoo*>(instance);
        // Logged before anything is done: FREE may destroy the object further down, and ITEMS.SET
        // adds to the entry made here.
        if (foo)
            foo->Calls.push_back(String(cls->Name) + "." + name);
        if (cls == TObject::StaticClass()) {
            // Creates the class the script named, which may be a descendant of the one that
            // declared the constructor.
            if (name == "CREATE")
                return VarFromObject(CreateObject(caller->ConstructedClass));
            if (name == "FREE") {
                // Objects given by the host are refused before the delete, since their owner still
                // uses them.
                if (caller->OwnerScript->IsHostObject(instance))
                    throw Exception(Format(SHostObject, {instance->ClassName()}));
                // The instance is not touched after this: the name is FREE, so the test for
                // CLASSNAME below fails and a plain 0 is returned.
                delete instance;
            }
            if (name == "CLASSNAME")
                return Variant(instance->ClassName());
            return Variant(0);
        }
        // TBar.Create comes here too, and ConstructedClass then says TBar. The argument is a
        // handle that is turned into the owner object; nil leaves the new object without an owner.
        if (name == "CREATE")
            return VarFromObject(CreateObject(caller->ConstructedClass, ScriptObjectOf(caller->ArgValue(0))));
        if (name == "PING")
            foo->Ping();
        // N is a var parameter, so the result goes back through SetArgValue: 3 becomes 6 in the
        // script's variable.
        if (name == "TWICE")
            caller->SetArgValue(0, caller->ArgValue(0).AsInteger() * 2);
        // at() checks the index, so a script index outside 0 to 3 raises instead of reading past
        // the vector.
        if (name == "ITEMS.GET")
            return Variant(foo->Items.at(size_t(caller->ArgValue(0).AsInteger())));
        if (name == "ITEMS.SET") {
            // Completes the entry pushed at the top of this call, for example to
            // "TFoo.ITEMS.SET(2,x)". Argument 0 is the index and argument 1 the new value.
            foo->Calls.back() += "(" + caller->ArgValue(0).AsString() + "," + caller->ArgValue(1).AsString() + ")";
            foo->Items.at(size_t(caller->ArgValue(0).AsInteger())) = caller->ArgValue(1).AsString();
        }
        // Uses both indexes, so that a lost or swapped one would show: Named['abc', 1] is 3 + 1 =
        // 4.
        if (name == "NAMED.GET")
            return Variant(Integer(caller->ArgValue(0).AsString().size()) + caller->ArgValue(1).AsInteger());
        // Procedures end here as well; their result is a 0 that the script does not use.
        return Variant(0);
    }
    Variant GetProp(TObject* instance, TClass, const String& name)
    {
        // The cast needs no check, as Count is declared on TFoo and is thus read on a TFoo or a
        // descendant.
        return name == "COUNT" ? Variant(Integer(static_cast<TFoo*>(instance)->Items.size())) : Variant(0);
    }
};

// Puts the sample module in place around each test. A script has the sample classes if it is made
// after SetUp, which is why the tests create their harness in the body.
class ScriptHostClasses : public testing::Test {
protected:
    void SetUp() override
    {
        PublishSamples();
        RegisterRTTIModuleClass(TSampleModule::StaticClass());
    }
    // Takes the module away again, so scripts made by other tests of the program do not see these
    // classes. The published properties stay registered.
    void TearDown() override { UnregisterRTTIModuleClass(TSampleModule::StaticClass()); }
};

TEST_F(ScriptHostClasses, PublishedPropertiesAreDeclaredWithTheirTypes)
{
    Harness h;
    // Looked up in small letters on purpose: class names are found without regard to case.
    const TscClassVariable* foo = h.Script.FindClass("tfoo");
    ASSERT_NE(foo, nullptr);
    // The table is compared by position, so its order is part of the check. Int64 and Integer both
    // become scInteger, a set is declared as scEnum under the name of the set, and Name comes from
    // the ancestor TComponent.
    const struct {
        const char* name;
        TscVarType code;
        const char* typeName;
    } expected[] = {
        {"Big", scInteger, ""},     {"Buddy", scClass, "TFoo"}, {"Caption", scString, ""},
        {"Flag", scBoolean, "Boolean"}, {"Kind", scEnum, "TFooKind"}, {"Letter", scChar, ""},
        {"Name", scString, ""},     {"Ratio", scExtended, ""},  {"Styles", scEnum, "TFooStyles"},
        {"Tag", scInteger, ""},     {"Value", scVariant, ""},
    };
    // Alphabetical, events left out, then the module's members.
    ASSERT_GE(foo->MemberCount(), Integer(std::size(expected)));
    for (size_t i = 0; i < std::size(expected); ++i) {
        const TscCustomVariable* m = foo->MemberAt(Integer(i));
        EXPECT_EQ(m->ItemName, expected[i].name);
        EXPECT_EQ(m->TypeCode, expected[i].code) << expected[i].name;
        EXPECT_EQ(m->TypeText, expected[i].typeName) << expected[i].name;
    }
    // The eleven published properties take places 0 to 10, so the module's first own member stands
    // at 11.
    EXPECT_EQ(foo->MemberAt(Integer(std::size(expected)))->ItemName, "Create");
    // A record registered after its ancestor takes over the default property; a second
    // registration of a name is refused.
    EXPECT_EQ(h.Script.FindClass("TBar")->DefaultProperty, foo->DefaultProperty);
    EXPECT_EQ(h.Script.AddClass(TFoo::StaticClass(), "TObject"), nullptr);
    // The ancestor comes first and the class to be tested second. An unknown class gives False and
    // not an error.
    EXPECT_TRUE(ClassInheritsByName("TFoo", "TBar", &h.Script));
    EXPECT_FALSE(ClassInheritsByName("TBar", "TFoo", &h.Script));
    EXPECT_FALSE(ClassInheritsByName("TFoo", "TNoSuchClass", &h.Script));
}

// Walks through property kinds, var parameters, index properties, nested with blocks and ownership
// in one program, then checks the same objects from the host's side.
TEST_F(ScriptHostClasses, MembersReadAndWriteTheHostObject)
{
    Harness h;
    const int alive = TFoo::Alive;
    // 5000000000 does not fit 32 bits, so Big must pass through as a 64-bit value. Letter keeps
    // just the first character of 'xy', which gives "xv" together with Value. In the nested with,
    // Caption means G's inside the inner block and F's again after it, so 'f' is printed.
    ASSERT_TRUE(h.Compile("var F, G: TFoo; n: Integer;\n"
                          "begin\n"
                          "  F := TFoo.Create(nil);\n"
                          "  Print(F.Flag); F.Flag := True; Print(F.Flag);\n"
                          "  F.Kind := fkTwo; Print(F.Kind); F.Styles := stBold + stWide; Print(F.Styles);\n"
                          "  F.Big := 5000000000; Print(F.Big);\n"
                          "  F.Letter := 'xy'; F.Ratio := 1.5; F.Value := 'v'; Print(F.Letter + F.Value); Print(F.Ratio);\n"
                          "  F.Buddy := F; Print(F.Buddy = F);\n"
                          "  n := 3; F.Twice(n); Print(n);\n"
                          "  F[2] := 'x'; Print(F[2]); Print(F.Items[2]); Print(F.Named['abc', 1]); Print(F.Count);\n"
                          "  G := TBar.Create(F); Print(G.ClassName); Print(TFoo(G).Tag);\n"
                          "  with F do begin Caption := 'f'; with G do Caption := 'g'; Print(Caption); end;\n"
                          "  Print(F.Caption + G.Caption);\n"
                          "end."))
        << h.Error();
    EXPECT_EQ(h.Execute(), "False|True|2|6|5000000000|xv|1.5|True|6|x|x|4|4|TBar|7|f|fg");
    // The script did not free what it created, so both objects outlive the run and are the test's
    // to delete.
    EXPECT_EQ(TFoo::Alive, alive + 2);
    // The script's variable holds a handle, which ScriptObjectOf turns back into the object.
    auto* f = dynamic_cast<TFoo*>(ScriptObjectOf(h.Script.Find("F")->ReadValue()));
    ASSERT_NE(f, nullptr);
    // Read through the published property, which shows that the script's write reached the object
    // and not a copy in the script.
    EXPECT_EQ(GetOrdProp(f, "Flag"), 1);
    EXPECT_EQ(f->GetBig(), 5000000000LL);
    // The ancestor's member gets the class it was declared on; the index property's
    // store gets the index and the value.
    EXPECT_NE(std::find(f->Calls.begin(), f->Calls.end(), "TFoo.ITEMS.SET(2,x)"), f->Calls.end());
    auto* g = dynamic_cast<TFoo*>(ScriptObjectOf(h.Script.Find("G")->ReadValue()));
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->GetOwner(), f);
    // The first entry is ClassName and not Create, because construction has no instance to log on.
    // It also carries TObject, the class that declares the method, although G is a TBar.
    EXPECT_EQ(g->Calls.front(), "TObject.CLASSNAME");
    delete f;   // and the G it owns
}

// A class name used as a value is a token for the class. It may be compared, stored and used to
// call a constructor; anything else asked of it must raise.
TEST_F(ScriptHostClasses, ClassTokensCreateOnlyThroughConstructors)
{
    const int alive = TFoo::Alive;
    const struct {
        const char* text;
        const char* output;
        const char* error;   // '' when the run succeeds
    } cases[] = {
        // A bare class name creates nothing; other members on it raise.
        {"var v: Variant; begin v := TFoo; Print(v = TFoo); end.", "True", ""},
        {"var n: Integer; begin TFoo.Twice(n); end.", "", "Class type required"},
        {"begin Print(TFoo.Caption); end.", "", "Class type required"},
        {"begin TObject.Free; end.", "", "Class type required"},
        // A class token held in a Variant still creates.
        {"var v, o: Variant; begin v := TBar; o := v.Create(nil); Print(o.ClassName); o.Free; end.", "TBar", ""},
        // A constructor called on an object is refused.
        {"var F: TFoo; begin F := TFoo.Create(nil); try F.Create(nil); finally F.Free; end; end.", "",
         "Class type required"},
    };
    for (const auto& c : cases) {
        // A new harness for each row, so variables and objects of one program are gone before the
        // next.
        Harness h;
        ASSERT_TRUE(h.Compile(c.text)) << c.text << ": " << h.Error();
        if (*c.error) {
            // If the run does not raise, ADD_FAILURE reports the row; it throws nothing, so the
            // catch below is not entered by it.
            try {
                h.Execute();
                ADD_FAILURE() << c.text;
            } catch (const Exception& e) {
                EXPECT_EQ(e.Message(), c.error) << c.text;
            }
        } else {
            EXPECT_EQ(h.Execute(), c.output) << c.text;
        }
        // Holds for the failing rows as well: in the last one the refused F.Create raises, and the
        // finally block still frees F before the error leaves the script.
        EXPECT_EQ(TFoo::Alive, alive) << c.text;
    }
}

// Covers handles that name no live object, whether the object was freed by the script or the
// number was never a handle. Reading a member of such a value prints an empty text, while a call
// or a write ends the script with an error that names the member.
TEST_F(ScriptHostClasses, FreedAndUnknownObjectsAreNil)
{
    // Made before the harnesses and shared by the rows, so it outlives each script that holds a
    // handle to it.
    TFoo host(nullptr);
    const struct {
        const char* language;
        const char* text;
        const char* output;
        const char* error;
    } cases[] = {
        // After Free (or delete) the handle is dead: reads give Null, calls and writes raise.
        {"PascalScript", "var F: TFoo; begin F := TFoo.Create(nil); F.Free; Print(F.Caption); F.Caption := 'x'; end.",
         "", "'Caption' cannot be reached: the object before it is nil"},
        {"C++Script", "TFoo F; int n; { F = new TFoo(nil); delete F; Print(F.Tag); F.Twice(n); }", "",
         "'Twice' cannot be reached: the object before it is nil"},
        // A number that is no live handle is no object.
        {"PascalScript", "var v: Variant; begin v := 1234567; Print(v is TFoo); Print(Host is TFoo); end.",
         "False|True", ""},
        {"PascalScript", "var v: Variant; begin v := 1234567; Print(v.Caption); end.", "",
         "'Caption' cannot be reached: the object before it is nil"},
        {"PascalScript", "var v: Variant; begin v := 1234567; Host.Buddy := v; Print(Host.Buddy); end.", "0", ""},
        // The host's objects are not the script's to free.
        {"PascalScript", "begin Host.Free; end.", "", "TFoo belongs to the host and cannot be freed by the script"},
    };
    for (const auto& c : cases) {
        Harness h(c.language);
        // Adding the object from here marks it as the host's, which is what makes Host.Free fail
        // in the last row.
        h.Script.AddObject("Host", &host);
        ASSERT_TRUE(h.Compile(c.text)) << c.text << ": " << h.Error();
        try {
            h.Execute();
            // Reached when nothing was raised, which is right just for rows without an expected
            // message.
            EXPECT_FALSE(*c.error) << c.text;
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), c.error) << c.text;
        }
        // Compared after both outcomes, because a program that stops with an error may have
        // printed something before it.
        EXPECT_EQ(h.Joined(), c.output) << c.text;
    }
    // Storing 1234567 in Buddy must have given nil, not a pointer made from the number.
    EXPECT_EQ(host.GetBuddy(), nullptr);
}

class TSampleForm : public TForm {
    TALO_CLASS(TSampleForm, TForm)
public:
    // The form owns both children and destroys them with itself, so nothing deletes them. Their
    // names are what the script uses to reach them.
    explicit TSampleForm(TComponent* owner) : TForm(owner)
    {
        (new TFoo(this))->SetName("First");
        (new TFoo(this))->SetName("Second");
    }
};

TEST_F(ScriptHostClasses, ComponentsOfFormsAndOwners)
{
    // Declared before the form, and so torn down after it.
    plat::test::PlatformScope platform;
    TSampleForm form(nullptr);
    form.SetName("SampleForm");
    // Second gets a component of its own below, so the script has to go through two owners to
    // reach Inner.
    auto* second = static_cast<TFoo*>(form.FindComponent("Second"));
    (new TFoo(second))->SetName("Inner");

    Harness h;
    // Declares the form's class along with the object. Its components become members typed by
    // their own class, which is what the checks below look at.
    h.Script.AddFormObject(&form);
    const TscClassVariable* record = h.Script.FindClass("TSampleForm");
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->AncestorName, "TForm");
    ASSERT_NE(record->FindMember("First"), nullptr);
    EXPECT_EQ(record->FindMember("Second")->TypeText, "TFoo");
    EXPECT_EQ(h.Run("begin SampleForm.First.Caption := 'a'; Print(SampleForm.First.Caption); "
                    "Print(SampleForm.Second.Inner.Tag); end."),
              "a|7");
    // Inner was not handed to the script itself, but it was reached through the form and counts as
    // the host's all the same. The search after this shows that the refusal came before any
    // damage.
    EXPECT_THROW(h.Run("begin SampleForm.Second.Inner.Free; end."), Exception);
    EXPECT_NE(second->FindComponent("Inner"), nullptr);
}

// Checks the texts offered for browsing a script: first the members of one class, then the whole
// tree of its contents, then that tree after a round trip through XML.
TEST_F(ScriptHostClasses, ClassMembersAndContentsListing)
{
    Harness h;
    ASSERT_TRUE(h.Compile("const Limit = 5; var Count: Integer;\n"
                          "function Twice(x: Integer): Integer; begin Result := x * 2; end;\n"
                          "begin end."))
        << h.Error();
    TscXMLItem members;
    // Asked for TBar, which declares nothing itself, so each text found below comes from an
    // ancestor.
    ListClassMembers(&h.Script, TBar::StaticClass(), &members);
    std::vector<String> texts;
    for (Integer i = 0; i < members.Count(); ++i)
        texts.push_back(members.GetItems(i)->GetProp("text"));
    auto has = [&](const char* text) { return std::find(texts.begin(), texts.end(), text) != texts.end(); };
    // The texts have their own form: a constructor shows as a function with the result
    // Constructor, and an index property names its unnamed parameters p0 and so on.
    EXPECT_TRUE(has("property Flag: Boolean"));
    EXPECT_TRUE(has("property Buddy: TFoo"));
    EXPECT_TRUE(has("function Create(AOwner: TComponent): Constructor"));
    EXPECT_TRUE(has("index property Items(p0: Integer): String"));
    EXPECT_TRUE(has("event OnKey"));
    EXPECT_TRUE(has("function ClassName: String"));   // TObject's, an ancestor
    EXPECT_TRUE(has("property Count: Integer"));

    TscXMLItem root;
    ListScriptContents(&h.Script, &root, false);
    TscXMLItem* classes = root.FindItem("Classes");
    bool foundBar = false;
    // Looks through all entries instead of at a fixed place, because the platform's classes may be
    // listed too.
    for (Integer i = 0; i < classes->Count(); ++i)
        foundBar = foundBar || classes->GetItems(i)->GetProp("text") == "TBar = class(TFoo)";
    EXPECT_TRUE(foundBar);

    // Member texts with quotes and brackets survive the code tree's file; a function
    // without a category (Print) sits right under Functions.
    h.Script.FindClass("TBar")->AddMethod("procedure Say(Text: String = '<\"a\" & b>')", nullptr);
    TscXMLItem tree;
    ListScriptContents(&h.Script, &tree, false);
    TscXMLDocument doc;
    doc.GetRoot()->Assign(&tree);
    // Named after the copy, so this is the root name that gets saved whatever Assign brings with
    // it.
    doc.GetRoot()->Name = "contents";
    TscXMLDocument back;
    back.LoadFromString(doc.SaveToString());
    TscXMLItem* backClasses = back.GetRoot()->FindItem("Classes");
    String said;
    for (Integer i = 0; i < backClasses->Count(); ++i) {
        TscXMLItem* cls = backClasses->GetItems(i);
        // Say was added last, so it is the last member of its class.
        if (cls->GetProp("text") == "TBar = class(TFoo)")
            said = cls->GetItems(cls->Count() - 1)->GetProp("text");
    }
    EXPECT_EQ(said, "procedure Say(Text: String = '<\"a\" & b>')");
    TscXMLItem* backFunctions = back.GetRoot()->FindItem("Functions");
    bool print = false;
    for (Integer i = 0; i < backFunctions->Count(); ++i)
        print = print || backFunctions->GetItems(i)->GetProp("text") == "procedure Print(V: Variant)";
    EXPECT_TRUE(print);
}

// The bridges the script owns.
int BridgeCount(const TscScript& script)
{
    int n = 0;
    // Bridges are kept among the script's ordinary items, so counting them means testing the class
    // of each item.
    for (Integer i = 0; i < script.ItemCount(); ++i)
        n += dynamic_cast<const TscCustomEvent*>(script.ItemAt(i)) != nullptr;
    return n;
}

// Each slot is fired as the control would fire it. Values for var parameters must come back
// changed, and plain ones must arrive in the right order.
TEST_F(ScriptHostClasses, EventsReachScriptProcedures)
{
    // Declared before the harness, so it is still there when the script and its bridges are freed.
    TFoo edit(nullptr);
    Harness h;
    h.Script.AddObject("Edit1", &edit);
    // Handlers are assigned by the name of the procedure as a text. MM declares one parameter more
    // than its event has, to show that the lists need not match in length.
    ASSERT_TRUE(h.Compile(
        "procedure KP(Sender: Variant; var Key: Char); begin Key := 'x'; end;\n"
        "procedure KD(Sender: Variant; var Key: Integer; Shift: Integer); begin Print(Key); Print(Shift); Key := 0; end;\n"
        "procedure CQ(Sender: Variant; var CanClose: Boolean); begin CanClose := False; end;\n"
        "procedure CL(Sender: Variant; var Action: Integer); begin Action := 2; end;\n"
        "procedure CR(Sender: Variant; var NewWidth, NewHeight: Integer; var Resize: Boolean);\n"
        "begin NewWidth := 100; end;\n"
        "procedure MD(Sender: Variant; Button, Shift, X, Y: Integer);\n"
        "begin Print(Button); Print(Shift); Print(X); Print(Y); Print(Sender = Edit1); end;\n"
        "procedure MM(Sender: Variant; Shift, X, Y: Integer; Extra: Integer); begin Print(X + Y + Extra); end;\n"
        "procedure PG(Sender: Variant); begin Print('ping'); Edit1.Ping; end;\n"
        "begin\n"
        "  Edit1.OnKey := 'KP'; Edit1.OnKeyDown := 'KD'; Edit1.OnCloseQuery := 'CQ'; Edit1.OnClose := 'CL';\n"
        "  Edit1.OnCanResize := 'CR'; Edit1.OnMouse := 'MD'; Edit1.OnMove := 'MM'; Edit1.OnPing := 'PG';\n"
        "end."))
        << h.Error();
    h.Execute();
    // Drops whatever the main block printed, so the list compared at the end comes from the events
    // alone.
    h.Output.clear();

    EXPECT_EQ(edit.Key('a'), 'x');
    // KD prints 13 for the return key and 4 for the Ctrl bit. It then sets Key to 0, which must
    // reach this variable even though the script's parameter is an Integer and this is a Word.
    Word key = VK_RETURN;
    edit.OnKeyDown(&edit, key, TShiftState{ssCtrl});
    EXPECT_EQ(key, 0);
    bool canClose = true;
    edit.OnCloseQuery(&edit, canClose);
    EXPECT_FALSE(canClose);
    // The script sets the action as the number 2, the ordinal of caFree.
    TCloseAction action = caHide;
    edit.OnClose(&edit, action);
    EXPECT_EQ(action, caFree);
    // CR changes the width alone, so height and resize must come back as they went in and not as
    // zeros.
    Integer width = 50, height = 60;
    bool resize = true;
    edit.OnCanResize(&edit, width, height, resize);
    EXPECT_EQ(width, 100);
    EXPECT_EQ(height, 60);
    EXPECT_TRUE(resize);
    // Four different arguments plus the sender: right button 1, Shift bit 1, then 3 and 4. Sender
    // = Edit1 holds because both are the handle of the same object.
    edit.OnMouse(&edit, mbRight, TShiftState{ssShift}, 3, 4);
    edit.OnMove(&edit, TShiftState{}, 5, 6);   // a parameter beyond the event's gets nothing
    // Fired again from inside its own handler: not called a second time.
    edit.Ping();
    // In the order fired: 13 and 4 from the key, 1, 1, 3, 4 and True from the mouse button, 5 + 6
    // from the move, and a single ping.
    EXPECT_EQ(h.Joined(), "13|4|1|1|3|4|True|11|ping");
}

// A bridge joins an event of the host to a procedure of the script, and either side may go first.
// The count of bridges and the state of the slot are checked after each way this can happen.
TEST_F(ScriptHostClasses, BridgesNeverOutliveWhatTheyJoin)
{
    // Lives outside the block below, so the slot can be looked at after the script has been freed.
    TFoo edit(nullptr);
    const String handlers = "var Limit: Integer;\n"
                            "procedure KP(Sender: Variant; var Key: Char); begin Key := 'x'; end;\n"
                            "procedure Only(Sender: Variant); begin Print('only'); end;\n";
    {
        Harness h;
        // Runs a main block with the handlers above, the script's earlier declarations
        // gone (a report prepares its script so).
        const int run1 = 0;
        auto run = [&](const String& main) {
            // Removes what the previous run added under the tag. Without this Edit1 and the
            // handlers would be declared a second time.
            h.Script.ClearItems(&run1);
            // Items added from here on carry the tag, both Edit1 and what the compile declares.
            h.Script.AddedByTag = &run1;
            h.Script.AddObject("Edit1", &edit);
            const bool compiled = h.Compile(handlers + main);
            // Switched off before the check on the result, so that the tag is also reset when
            // compiling failed. The run itself takes place without it.
            h.Script.AddedByTag = nullptr;
            ASSERT_TRUE(compiled) << h.Error();
            h.Execute();
        };
        // The same assignment twice, so a bridge that was added instead of replaced would make the
        // count 2.
        run("begin Edit1.OnKey := 'KP'; Edit1.OnKey := 'KP'; end.");
        // Assigning again replaces the bridge.
        EXPECT_EQ(BridgeCount(h.Script), 1);
        EXPECT_EQ(edit.Key('a'), 'x');
        // A handler declaring Sender only leaves the key alone.
        run("begin Edit1.OnKey := 'Only'; end.");
        EXPECT_EQ(BridgeCount(h.Script), 1);
        EXPECT_EQ(edit.Key('a'), 'a');
        EXPECT_EQ(h.Joined(), "only");
        // "0" clears the event and frees its bridge; a name that is no procedure is refused.
        run("begin Edit1.OnKey := '0'; end.");
        EXPECT_FALSE(edit.OnKey);
        EXPECT_EQ(BridgeCount(h.Script), 0);
        try {
            // Limit exists but is a variable, so the refusal is about its kind and not about an
            // unknown name.
            run("begin Edit1.OnKey := 'Limit'; end.");
            ADD_FAILURE();
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), "Event handler must be a procedure");
        }
        // After the procedures are freed (the next compile's ClearItems) the event is
        // harmless.
        run("begin Edit1.OnKey := 'KP'; end.");
        h.Script.ClearItems(&run1);
        // The slot is still filled, but there is no procedure left to call, so the key comes back
        // as typed.
        EXPECT_TRUE(edit.OnKey);
        EXPECT_EQ(edit.Key('a'), 'a');
    }
    // Freeing the script frees its bridges, which clear the events they served.
    EXPECT_FALSE(edit.OnKey);

    // A bridge whose object is gone does nothing when freed.
    Harness h;
    // On the heap, because it has to go while the script and its bridge are still alive.
    auto* gone = new TFoo(nullptr);
    h.Script.AddObject("Edit1", gone);
    ASSERT_TRUE(h.Compile(handlers + "begin Edit1.OnKey := 'KP'; end.")) << h.Error();
    h.Execute();
    delete gone;
    // Frees the bridge, which must not reach for the slot of the deleted object.
    h.Script.Clear();
    EXPECT_EQ(BridgeCount(h.Script), 0);
}

// An object given to the script, with a script procedure on its event, goes in every way
// it can go: the script's variable names nothing any more, and a script using it stops
// with an error instead of reading what went.
TEST_F(ScriptHostClasses, AnObjectGivenToTheScriptThatGoesIsNothingToIt)
{
    // The harness is made before the root component, so it outlives the objects that are created
    // under that root.
    Harness h;
    TComponent root(nullptr);
    // The helper is given four steps: make the object, give it to the script, ask what the
    // script's variable still names, and use the variable after the object has gone.
    plat::test::CheckReferencesLetGo(
        &root, {plat::test::Reference(
                   "an object given to the script",
                   [](TComponent* owner) -> TComponent* { return new TFoo(owner); },
                   [&](TComponent* t) {
                       h.Script.AddObject("Edit1", t);
                       ASSERT_TRUE(h.Compile("procedure KP(Sender: Variant; var Key: Char); begin Key := 'x'; end;\n"
                                             "begin Edit1.OnKey := 'KP'; end."))
                           << h.Error();
                       h.Execute();
                       // Shows that the bridge works before the object goes; otherwise the later
                       // steps would prove nothing about it.
                       ASSERT_EQ(static_cast<TFoo*>(t)->Key('a'), 'x');
                   },
                   [&]() -> TComponent* {
                       // Both outcomes count as letting go: the variable may be missing, or its
                       // value may lead to no object. Each gives null here.
                       TscCustomVariable* edit = h.Script.Find("Edit1");
                       return edit ? dynamic_cast<TComponent*>(VarToObject(edit->ReadValue())) : nullptr;
                   },
                   [&]() {
                       // Compiling must still succeed, because Edit1 remains declared; it is the
                       // write to Caption that has to raise.
                       ASSERT_TRUE(h.Compile("begin Edit1.Caption := 'y'; end.")) << h.Error();
                       EXPECT_ANY_THROW(h.Execute());
                       // Empties the script, so that Edit1 can be added again from the start.
                       h.Script.Clear();
                   })});
}

} // namespace

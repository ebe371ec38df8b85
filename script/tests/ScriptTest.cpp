/*
 * Checks the script's name table and its item classes directly, without compiling any script text.
 * Items are added under the tag in force at that moment, then looked up by name, read, or dropped
 * together by tag, so a test has to set AddedByTag before it registers anything. Two small classes
 * make lifetimes visible: a module that counts how often it is created and an item that notes when
 * it is freed. The last tests use variables on their own and check how values are converted,
 * supplied by an event and named by type.
 */
#include "script/Script.h"

#include "platform/core/Strings.h"
#include "platform/core/StringList.h"
#include "platform/rtti/TypInfo.h"

#include <gtest/gtest.h>

#include <iterator>
#include <vector>

namespace {

// A registration module that declares one constant and one type.
class TTestScriptModule : public TscRTTIModule {
    TALO_CLASS(TTestScriptModule, TscRTTIModule)
public:
    // Creating the module is what fills the script: AddRTTI makes an instance of the registered
    // class, and the items declared here receive the module tag.
    explicit TTestScriptModule(TscScript* script) : TscRTTIModule(script)
    {
        ++created;
        script->AddConst("ModuleConst", "Integer", 42);
        script->AddType("Integer", scInteger);
    }
    // The counter is shared by the whole process, so a test that checks it has to set it to 0
    // first.
    static inline int created = 0;
};

// Registers the test module for the life of a test.
class ScriptModuleFixture : public testing::Test {
protected:
    // The list of module classes is not tied to one script, so a class left in it would add its
    // items to scripts of later tests that call AddRTTI.
    void SetUp() override { RegisterRTTIModuleClass(TTestScriptModule::StaticClass()); }
    void TearDown() override { UnregisterRTTIModuleClass(TTestScriptModule::StaticClass()); }
};

TEST(ScriptScope, LookupThroughParentsAndHiding)
{
    TscScript parent(nullptr);
    TscScript child(nullptr);
    child.ParentScript = &parent;
    parent.AddVariable("Shared", "Variant", 1);
    // FindLocal stays in the child, while Find goes on to the parent. Both ignore case.
    EXPECT_EQ(child.FindLocal("shared"), nullptr);
    ASSERT_NE(child.Find("SHARED"), nullptr);
    EXPECT_EQ(child.Find("shared")->ReadValue().AsInteger(), 1);

    // A newer item of the same name hides the older one until it is removed.
    auto* older = new TscVariable("F", "", scVariant);
    // Both items are made by hand because AddVariable would leave the existing name alone and
    // never create a second F.
    auto* newer = new TscVariable("F", "", scVariant);
    child.AddItem("F", older);
    child.AddItem("f", newer);
    EXPECT_EQ(child.Find("F"), newer);
    // RemoveItem takes the item out of the list without freeing it. Ownership returns to the
    // caller, hence the delete below; older still belongs to the script.
    child.RemoveItem(newer);
    EXPECT_EQ(child.Find("F"), older);
    delete newer;

    // Plain owned objects have no name a lookup could reach.
    child.AddItem("", new TObject);
    // An object added under an empty name is still owned by the script, but looking up the empty
    // name must not return it, since it is not a script item.
    EXPECT_EQ(child.FindLocal(""), nullptr);
}

TEST(ScriptScope, ItemsKeepTheirOwnerTag)
{
    int hostA = 0;
    int hostB = 0;
    TscScript script(nullptr);
    script.AddedByTag = &hostA;
    script.AddVariable("V", "Variant", 1);
    script.AddedByTag = &hostB;
    // AddItem lets a second V stand beside the first, each with the tag that was set when it was
    // added.
    script.AddItem("V", new TscVariable("V", "", scVariant));
    script.AddCodeLine("", "3:1");
    script.AddedByTag = nullptr;

    script.ClearItems(&hostB);
    ASSERT_NE(script.Find("V"), nullptr);
    // The V that is found again is the first host's, so clearing went by tag and not by name.
    EXPECT_EQ(script.Find("V")->AddedByTag, &hostA);
    // Clearing a tag also empties the list of executable lines, not just the items.
    EXPECT_EQ(script.GetCodeLines(""), "");
    script.RemoveItems(&hostA);
    EXPECT_EQ(script.Find("V"), nullptr);
}

// A host clears its registrations before each run: its items go, the others stay in
// their order, and the objects it gave no longer count as the host's.
TEST(ScriptScope, ClearingATagDropsItsItemsAndHostObjects)
{
    int hostA = 0;
    int hostB = 0;
    TObject kept;
    TObject dropped;
    TscScript script(nullptr);
    const char* const names[] = {"A1", "B1", "A2", "B2", "A3", "B3"};
    for (const char* name : names) {
        // The first letter of the name picks the tag, which mixes the two hosts' items in the
        // sorted list; removal has to skip over entries in between.
        script.AddedByTag = name[0] == 'A' ? &hostA : &hostB;
        script.AddVariable(name, "Integer", 1);
    }
    script.AddedByTag = &hostA;
    script.AddObject("KeptObject", &kept);
    script.AddedByTag = &hostB;
    script.AddObject("DroppedObject", &dropped);
    script.AddObject("KeptObjectToo", &kept);   // also given under the other tag
    script.AddedByTag = nullptr;

    // The second pass finds nothing left under hostB and must change nothing, as happens when a
    // host clears before a run without having registered anew.
    for (int run = 0; run < 2; ++run) {
        script.ClearItems(&hostB);
        // Nine entries were added. B1, B2, B3, DroppedObject and KeptObjectToo go, which leaves
        // A1, A2, A3 and KeptObject.
        EXPECT_EQ(script.ItemCount(), 4);
        for (Integer i = 1; i < script.ItemCount(); ++i)
            EXPECT_LT(AnsiCompareText(script.ItemNameAt(i - 1), script.ItemNameAt(i)), 0);
        for (const char* name : names)
            EXPECT_EQ(script.Find(name) != nullptr, name[0] == 'A') << name;
        // This object was registered under both tags. Losing one entry must not end its standing
        // as a host object while the other entry remains.
        EXPECT_TRUE(script.IsHostObject(&kept));
        EXPECT_FALSE(script.IsHostObject(&dropped));
    }
    script.RemoveItems(&hostA);
    EXPECT_EQ(script.ItemCount(), 0);
    // With its last entry gone, the object no longer counts as the host's.
    EXPECT_FALSE(script.IsHostObject(&kept));
}

// Clearing a script for a new text keeps what the modules declared, and the objects they
// gave by name stay the host's: a script cannot free them afterwards (the application).
TEST(ScriptScope, ClearingKeepsTheModulesObjectsTheHosts)
{
    TObject fromModule;
    TObject fromHost;
    TscScript script(nullptr);
    // Setting the module tag by hand makes the next object look as if a module had declared it, so
    // no module class is needed here.
    script.AddedByTag = scModuleTag;
    script.AddObject("ModuleObject", &fromModule);
    script.AddedByTag = nullptr;
    script.AddObject("HostObject", &fromHost);
    // Clearing twice shows that the first pass did not quietly drop the record for the module's
    // object while leaving its name in place.
    for (int run = 0; run < 2; ++run) {
        script.Clear();
        EXPECT_NE(script.Find("ModuleObject"), nullptr);
        EXPECT_EQ(script.Find("HostObject"), nullptr);
        EXPECT_TRUE(script.IsHostObject(&fromModule));
        EXPECT_FALSE(script.IsHostObject(&fromHost));
    }
}

// Names are compared as the platform compares texts ignoring case: ASCII letters fold,
// the trail byte of a double-byte character does not, and the list stays in that order.
TEST(ScriptScope, NamesAreFoundIgnoringCaseInCompareTextOrder)
{
    // The literals are split after \xB0 because a and A are hex digits and would otherwise be read
    // as part of the escape. Those two names differ only in the trail byte of a double-byte
    // character, so they have to remain two items.
    const char* const names[] = {"zeta", "_under", "[bracket", "Alpha", "alpha2", "\xB0" "a", "\xB0" "A",
                                 "a\xB0", "\xE9", "Z9", "a"};
    TscScript script(nullptr);
    for (const char* name : names)
        script.AddVariable(name, "Variant", String(name));
    // AddVariable skips a name that already exists, so the count would be 10 and not 11 if the two
    // double-byte names were taken as equal.
    ASSERT_EQ(script.ItemCount(), static_cast<Integer>(std::size(names)));
    // The comparison is strict, which rules out equal neighbours as well as a wrong order. A
    // search that halves the list depends on both.
    for (Integer i = 1; i < script.ItemCount(); ++i)
        EXPECT_LT(AnsiCompareText(script.ItemNameAt(i - 1), script.ItemNameAt(i)), 0)
            << script.ItemNameAt(i - 1) << " / " << script.ItemNameAt(i);
    for (const char* name : names) {
        // The changed spellings have to leave the trail byte alone too, otherwise the lookup would
        // land on the other double-byte name.
        for (const String& spelling : {String(name), UpperCase(name), LowerCase(name)}) {
            TscCustomVariable* item = script.Find(spelling);
            ASSERT_NE(item, nullptr) << spelling;
            // The value of each variable is its own name as first written, so finding the wrong
            // item shows up here even when the lookup gives a result.
            EXPECT_EQ(item->ReadValue().AsString(), name) << spelling;
        }
    }
    EXPECT_EQ(script.Find("alpha3"), nullptr);
    // A lead byte alone is no match for the names that start with it.
    EXPECT_EQ(script.Find("\xB0"), nullptr);
}

// An item that notes its name in a shared list when it is freed.
class TNotedScriptItem : public TscVariable {
    TALO_CLASS(TNotedScriptItem, TscVariable)
public:
    TNotedScriptItem(const String& name, std::vector<String>& freed)
        : TscVariable(name, "Variant", scVariant), freed_(freed)
    {
    }
    // ItemName belongs to the base class and is still alive while this body runs.
    ~TNotedScriptItem() override { freed_.push_back(ItemName); }

private:
    // The item refers to the caller's list and writes to it when freed, so the list has to outlive
    // the script that owns the item.
    std::vector<String>& freed_;
};

// What a tag added goes last entry first; the other tags' items are not touched, and
// an item given to another tag after it was added goes with that tag.
TEST(ScriptScope, ATagsItemsAreFreedLastEntryFirst)
{
    int hostA = 0;
    int hostB = 0;
    // Declared before the script, so it is destroyed after it and can still take the names of
    // items freed with the script.
    std::vector<String> freed;
    TscScript script(nullptr);
    // The names are added out of order on purpose, so that the order of adding and the order in
    // the list differ.
    for (const char* name : {"m", "B1", "c", "a", "B2", "x", "b"}) {
        script.AddedByTag = name[0] == 'B' ? &hostB : &hostA;
        script.AddItem(name, new TNotedScriptItem(name, freed));
    }
    script.AddedByTag = &hostA;
    auto* moved = new TNotedScriptItem("moved", freed);
    script.AddItem("moved", moved);
    script.AddedByTag = nullptr;
    // The tag is changed on the item itself after it was added. Clearing has to go by the tag an
    // item carries now and not by a record made when it was added.
    moved->AddedByTag = &hostB;

    script.ClearItems(&hostA);
    // This is the sorted list read backwards. Going backwards through the order of adding would
    // give b, x, a, c, m.
    EXPECT_EQ(freed, (std::vector<String>{"x", "m", "c", "b", "a"}));
    EXPECT_EQ(script.ItemCount(), 3);
    freed.clear();
    script.RemoveItems(&hostB);
    // The item that changed tags was spared by the first clearing and goes here, first because its
    // name sorts last.
    EXPECT_EQ(freed, (std::vector<String>{"moved", "B2", "B1"}));
    EXPECT_EQ(script.ItemCount(), 0);
}

TEST_F(ScriptModuleFixture, ModulesAreAddedOnceAndClearedApart)
{
    // Other tests using this fixture may have raised the shared counter.
    TTestScriptModule::created = 0;
    TscScript script(nullptr);
    script.AddRTTI();
    script.AddRTTI();
    // The second AddRTTI created no further module, so calling it again is harmless.
    EXPECT_EQ(TTestScriptModule::created, 1);
    ASSERT_NE(script.Find("ModuleConst"), nullptr);
    EXPECT_EQ(script.Find("ModuleConst")->AddedByTag, scModuleTag);
    EXPECT_EQ(script.Find("ModuleConst")->ReadValue().AsInteger(), 42);

    // Clear keeps what the modules declared and drops the rest.
    script.AddVariable("HostVar", "Integer", 1);
    script.AddCodeLine("", "1:1");
    script.ErrorText = "old";
    script.Clear();
    EXPECT_EQ(script.Find("HostVar"), nullptr);
    EXPECT_NE(script.Find("ModuleConst"), nullptr);
    EXPECT_EQ(script.GetCodeLines(""), "");
    EXPECT_EQ(script.ErrorText, "");

    // Clear leaves the modules' items in place; ClearRTTI is the call that removes them. HostVar
    // is already gone, so the script ends up empty.
    script.ClearRTTI();
    EXPECT_EQ(script.Find("ModuleConst"), nullptr);
    EXPECT_EQ(script.ItemCount(), 0);
    script.AddRTTI();
    // ClearRTTI also forgets that the modules were added, otherwise this AddRTTI would do nothing
    // and the script would lack the built-in names.
    EXPECT_EQ(TTestScriptModule::created, 2);
}

TEST(ScriptScope, RegistrationLeavesExistingNamesAlone)
{
    TscScript script(nullptr);
    script.AddType("Integer", scInteger);
    script.AddVariable("X", "Integer", 1);
    // The two registrations that follow are ignored, since X exists already in another spelling.
    // This differs from AddItem and AddMethod, where a later entry hides the earlier one.
    script.AddVariable("x", "Integer", 2);
    script.AddConst("X", "Integer", 3);
    EXPECT_EQ(script.Find("X")->ReadValue().AsInteger(), 1);
    // The ignored AddConst has not turned the variable into a constant either.
    EXPECT_FALSE(script.Find("X")->ReadOnly);

    script.SetVariableValue("x", 5);
    // SetVariableValue changes a variable that exists and creates one that does not, so a mistyped
    // name raises no error.
    script.SetVariableValue("New", String("n"));
    EXPECT_EQ(script.Find("X")->ReadValue().AsInteger(), 5);
    EXPECT_EQ(script.Find("New")->ReadValue().AsString(), "n");

    script.AddConst("C", "Integer", 7);
    script.Find("C")->WriteValue(8);   // ignored
    EXPECT_EQ(script.Find("C")->ReadValue().AsInteger(), 7);

    TObject obj;
    script.AddObject("Obj", &obj);
    // The type is taken from the object's class, as AddObject is given no type name.
    EXPECT_EQ(script.Find("Obj")->TypeText, "TObject");
    EXPECT_EQ(VarToObject(script.Find("Obj")->ReadValue()), &obj);
}

TEST(ScriptScope, EnumerationsAndSets)
{
    TscScript script(nullptr);
    // Commas and blanks both separate names, so each list holds three.
    script.AddEnum("TKind", "kA, kB kC");
    script.AddEnumSet("TFlags", "fA, fB fC");
    const struct {
        const char* name;
        Integer value;
    } cases[] = {{"kA", 0}, {"kB", 1}, {"kC", 2}, {"fA", 1}, {"fB", 2}, {"fC", 4}};
    // Plain enumerations count up from 0. Names of a set get one bit each so that they can be
    // combined: the third is 2 in the first list and 4 in the second.
    for (const auto& c : cases) {
        TscCustomVariable* item = script.Find(c.name);
        ASSERT_NE(item, nullptr) << c.name;
        EXPECT_EQ(item->ReadValue().AsInteger(), c.value) << c.name;
        EXPECT_EQ(item->TypeCode, scEnum);
        EXPECT_TRUE(item->ReadOnly);
    }
    // The enumeration's own name is registered as an item as well as its values.
    EXPECT_EQ(script.Find("TKind")->TypeText, "TKind");
}

TEST(ScriptScope, CodeLines)
{
    TscScript script(nullptr);
    script.AddCodeLine("", "3:5");
    script.AddCodeLine("", "3:9");
    script.AddCodeLine("", "4:1");
    script.AddCodeLine("unit.pas", "13:1");
    EXPECT_EQ(script.GetCodeLines(""), "3,4,");
    // Unit names are compared ignoring case, and each unit has a list of its own.
    EXPECT_EQ(script.GetCodeLines("Unit.pas"), "13,");
    EXPECT_TRUE(script.IsExecutableLine(3, ""));
    EXPECT_FALSE(script.IsExecutableLine(5, ""));
    EXPECT_FALSE(script.IsExecutableLine(1, ""));   // "13" holds no line 1
    EXPECT_TRUE(script.IsExecutableLine(13, "UNIT.pas"));
    EXPECT_FALSE(script.IsExecutableLine(3, "other"));
}

TEST(ScriptScope, RunLineGoesToTheNearestHandler)
{
    TscScript parent(nullptr);
    TscScript child(nullptr);
    child.ParentScript = &parent;
    TscScript* sender = nullptr;
    String seen;
    parent.OnRunLine = [&](TscScript* s, const String& unit, const String& pos) {
        sender = s;
        seen = unit + "@" + pos;
    };
    // The child has no handler, so the call climbs to the parent's. The sender is still the script
    // that runs the line, which lets one handler serve several scripts.
    child.NotifyRunLine("u", "2:3");
    EXPECT_EQ(sender, &child);
    EXPECT_EQ(seen, "u@2:3");
}

TEST(ScriptScope, LinesAndIncludeDirs)
{
    TscScript script(nullptr);
    // A new script starts with one include directory, the empty one.
    EXPECT_EQ(script.GetIncludeDirs()->Count(), 1);
    EXPECT_EQ(script.GetIncludeDirs()->Get(0), "");
    EXPECT_EQ(script.SyntaxType, "PascalScript");
    TStringList lines;
    lines.Add("begin");
    lines.Add("end.");
    script.SetLines(&lines);
    // SetLines copies the texts, so emptying the caller's list afterwards has no effect on the
    // script.
    lines.Clear();
    // Each line ends with CR LF, the last one too.
    EXPECT_EQ(script.GetLines()->GetText(), "begin\r\nend.\r\n");
    // Published for the component streams and the designer.
    EXPECT_TRUE(IsPublishedProp(TscScript::StaticClass(), "SyntaxType"));
    EXPECT_TRUE(IsPublishedProp(TscScript::StaticClass(), "OnGetUnit"));
    EXPECT_EQ(GetClass("TscScript"), TscScript::StaticClass());
}

TEST(ScriptItems, VariablesConvertToTheirType)
{
    TscVariable i("I", "", scInteger);
    // A fraction is rounded and not cut off: 2.6 is stored as 3.
    i.WriteValue(2.6);
    EXPECT_EQ(VarType(i.ReadValue()), varInteger);
    EXPECT_EQ(i.ReadValue().AsInteger(), 3);
    i.WriteValue(String("12"));
    EXPECT_EQ(i.ReadValue().AsInteger(), 12);
    // A text that is no number raises an error instead of being stored as 0.
    EXPECT_THROW(i.WriteValue(String("abc")), EVariantError);

    TscVariable b("B", "", scBoolean);
    b.WriteValue(1);
    EXPECT_EQ(VarType(b.ReadValue()), varBoolean);
    TscVariable d("D", "", scExtended);
    d.WriteValue(2);
    EXPECT_EQ(VarType(d.ReadValue()), varDouble);
    TscVariable v("V", "", scVariant);
    // A Variant variable converts nothing and keeps the type it was given.
    v.WriteValue(Int64(5));
    EXPECT_EQ(VarType(v.ReadValue()), varInt64);

    // This class keeps its value as a string in Text, so the number is turned into text when it is
    // written.
    TscStringVariable s("S", "", scString);
    s.WriteValue(12);
    EXPECT_EQ(s.Text, "12");
    EXPECT_EQ(s.ReadValue().AsString(), "12");
}

TEST(ScriptItems, ValueEventSuppliesValues)
{
    TscVariable v("V", "", scInteger);
    v.WriteValue(1);
    Variant supplied = Null();
    String askedFor;
    // The event gets the stored value and may answer with another. Null means it has nothing to
    // supply, so an event cannot make a variable read as Null this way.
    v.ValueEvent = [&](const String& name, TscVarType, const Variant& old) {
        askedFor = name + "=" + VarToStr(old);
        return supplied;
    };
    EXPECT_EQ(v.ReadValue().AsInteger(), 1);   // Null: the stored value
    EXPECT_EQ(askedFor, "V=1");
    // The handler holds supplied by reference, so this changes its next answer.
    supplied = 5;
    EXPECT_EQ(v.ReadValue().AsInteger(), 5);

    TscStringVariable s("S", "", scString);
    s.WriteValue(String("t"));
    // The string class passes its text to the event in the same way: t goes in and t! is what the
    // reader gets.
    s.ValueEvent = [](const String&, TscVarType, const Variant& old) { return Variant(VarToStr(old) + "!"); };
    EXPECT_EQ(s.ReadValue().AsString(), "t!");
}

TEST(ScriptItems, DisplayTypeNames)
{
    // The declared type name is shown for classes and enumerations. The other codes ignore it and
    // use a fixed word, and a code without a word of its own, such as scConstructor, is shown as
    // Variant.
    const struct {
        TscVarType code;
        const char* shown;
    } cases[] = {{scInteger, "Integer"}, {scBoolean, "Boolean"}, {scExtended, "Extended"},
                 {scChar, "Char"},       {scString, "String"},   {scClass, "TFoo"},
                 {scArray, "Array"},     {scVariant, "Variant"}, {scEnum, "TFoo"},
                 {scConstructor, "Variant"}};
    for (const auto& c : cases)
        EXPECT_EQ(TscCustomVariable("x", "TFoo", c.code).DisplayTypeName(), c.shown);
}

} // namespace

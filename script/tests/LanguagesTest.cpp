/*
 * Tests the registry that maps language names to XML grammar documents, and the helpers that parse
 * declarations and constants, list a script's contents and convert values to format arguments. A
 * script picks its grammar by name when it compiles, so the registry tests swap or copy documents
 * and then run small programs to see the effect. The registry is shared by the whole test process:
 * a test that replaces a built-in language must put it back, and extra names start with "@" to
 * stay out of the public list. The declaration tests rely on a script's own types and constants,
 * so these are registered before parsing.
 */
#include "script/Languages.h"

#include "platform/core/Exceptions.h"
#include "platform/core/FormatSettings.h"
#include "platform/core/StringList.h"
#include "platform/core/Strings.h"
#include "script/Script.h"
#include "script/ScriptXML.h"
#include "script/tests/ScriptHarness.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(ScriptLanguageRegistry, BuiltInLanguagesAreRegistered)
{
    TStringList names;
    GetScriptLanguageNames(&names);
    // An ASSERT, because the indexing below needs four entries. The order is checked too, so
    // moving a built-in registration breaks this test.
    ASSERT_GE(names.Count(), 4);
    EXPECT_EQ(names[0], "PascalScript");
    EXPECT_EQ(names[1], "C++Script");
    EXPECT_EQ(names[2], "BasicScript");
    EXPECT_EQ(names[3], "JScript");
    TscXMLDocument doc;
    // The lookup ignores case, and the grammar is an XML document whose root carries the
    // language's display name in its "text" property.
    doc.LoadFromString(GetScriptLanguageGrammar("jscript"));
    EXPECT_EQ(doc.GetRoot()->GetProp("text"), "JScript");
}

TEST(ScriptLanguageRegistry, ReplaceHideAndMiss)
{
    // Keeps a copy of the real grammar, since the next line overwrites the entry in the shared
    // registry.
    const String saved = GetScriptLanguageGrammar("PascalScript");
    RegisterScriptLanguage("pascalscript", "replaced");
    EXPECT_EQ(GetScriptLanguageGrammar("PascalScript"), "replaced");
    // Replaced in place, under the name as given the second time.
    TStringList replaced;
    GetScriptLanguageNames(&replaced);
    EXPECT_EQ(replaced.Get(0), "pascalscript");
    EXPECT_EQ(replaced.Count(), 4);
    // Puts back both the grammar and the original spelling. Without it, later PascalScript
    // programs in this process would be compiled from the text "replaced". The checks above are
    // EXPECTs, which continue after a mismatch, so a failed comparison does not skip this line.
    RegisterScriptLanguage("PascalScript", saved);

    // A name starting with "@" can be looked up, again without regard to case, but is left out of
    // the list of names.
    RegisterScriptLanguage("@Hidden", "doc");
    EXPECT_EQ(GetScriptLanguageGrammar("@hidden"), "doc");
    TStringList names;
    // A leftover entry shows that the list is emptied before it is filled, not appended to.
    names.Add("stale");
    GetScriptLanguageNames(&names);
    EXPECT_EQ(names.IndexOf("PascalScript"), 0);
    EXPECT_EQ(names.IndexOf("@Hidden"), -1);
    EXPECT_EQ(names.IndexOf("stale"), -1);
    EXPECT_EQ(names.Count(), 4);

    // Caught by hand rather than with EXPECT_THROW so that the message, which quotes the name
    // asked for, can be compared.
    try {
        GetScriptLanguageGrammar("X");
        ADD_FAILURE() << "unknown language found";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Language 'X' not found");
    }
}

// A language is what its document says, whatever name it is registered under: a copy
// of each built-in document under a name of its own ranks the operators, ends a case and
// binds Not as the original does.
TEST(ScriptLanguageRegistry, ADocumentDefinesItsLanguageUnderAnyName)
{
    // The outputs depend on the grammar. In BasicScript, Not 1 = 2 means Not (1 = 2), which is
    // True; in PascalScript it means (not 1) = 2, which is False, and the comparisons around "and"
    // need brackets there. In s & 9 + 1 the sum is formed first, so "2" joined to 10 gives 210. In
    // the switch programs the break ends the case alone, so Print(i) still runs for that i.
    const struct {
        const char* language;
        const char* text;
        const char* output;
    } cases[] = {
        {"C++Script", "int x; { x = 1; if (x == 1 && 2 == 2) Print(\"yes\"); Print(x + 2 * 3 == 7 || x == 5); }",
         "yes|True"},
        {"C++Script",
         "int i; { for (i = 0; i < 3; i++) { switch (i) { case 1: { Print(\"one\"); break; } } Print(i); } }",
         "0|one|1|2"},
        {"JScript", "var x = 1; if (x != 2 && !(x == 2)) Print(\"yes\");", "yes"},
        {"JScript", "for (var i = 0; i < 2; i++) { switch (i) { case 0: { break; } } Print(i); }", "0|1"},
        {"BasicScript", "Dim s\ns = \"2\"\nPrint(Not 1 = 2)\nPrint(1 = 1 And 2 = 2)\nPrint(s & 9 + 1)\n",
         "True|True|210"},
        {"PascalScript", "begin Print(not 1 = 2); Print((1 = 1) and (2 = 2)) end.", "False|True"},
    };
    for (const auto& c : cases) {
        // The "@" keeps the copies out of the list of names, so the tests that expect exactly four
        // languages hold in whatever order the tests run.
        const String copy = String("@CopyOf") + c.language;
        RegisterScriptLanguage(copy, GetScriptLanguageGrammar(c.language));
        // Runs the original and then the copy against one expected output. A rule tied to the
        // language's name instead of its document would make the copy differ.
        for (const String& name : {String(c.language), copy}) {
            scripttest::Harness h(name);
            EXPECT_EQ(h.Run(c.text), c.output) << name << ":\n" << c.text;
        }
    }
}

// The ranking a document gives its operators is the one its expressions follow; an
// operator it leaves out binds looser than those it ranks, a text no operator has makes
// the document invalid.
TEST(ScriptLanguageRegistry, TheDocumentRanksTheOperators)
{
    const String pascal = GetScriptLanguageGrammar("PascalScript");
    // Returns the PascalScript document with a precedence element placed just before the end of
    // its parser element. The empty flags make the replacement case-sensitive and limit it to the
    // first match.
    const auto ranked = [&pascal](const String& levels) {
        return StringReplace(pascal, "</parser>", "<precedence>" + levels + "</precedence></parser>", TReplaceFlags{});
    };
    // The level listed first binds tightest, so here "+" comes before "*", the reverse of the
    // usual ranking.
    RegisterScriptLanguage("@Ranked", ranked("<level text=\"+\"/><level text=\"*\"/>"));
    // Under the usual ranking the results are 1 + 6 = 7 and (1 - 2) + 3 = 2. Under @Ranked the
    // same text means (1 + 2) * 3 = 9 and 1 - (2 + 3) = -4.
    const struct {
        const char* language;
        const char* text;
        const char* output;
    } cases[] = {
        {"PascalScript", "begin Print(1 + 2 * 3); Print(1 - 2 + 3) end.", "7|2"},
        // "+" binds tighter than "*", and "-", left out, looser than both.
        {"@Ranked", "begin Print(1 + 2 * 3); Print(1 - 2 + 3) end.", "9|-4"},
    };
    for (const auto& c : cases) {
        scripttest::Harness h(c.language);
        EXPECT_EQ(h.Run(c.text), c.output) << c.language;
    }

    for (const char* levels : {"<level text=\"+ ++\"/>", "<level text=\"(\"/>"}) {
        // Registering a document does not check it, so this call succeeds. The second round
        // replaces the entry made by the first.
        RegisterScriptLanguage("@Misranked", ranked(levels));
        TscScript script(nullptr);
        script.SyntaxType = "@Misranked";
        script.GetLines()->SetText("begin end.");
        try {
            // An invalid grammar shows up here as an exception, unlike an error in the script's
            // text, for which Compile returns false.
            script.Compile();
            ADD_FAILURE() << "accepted " << levels;
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), "Invalid language definition") << levels;
        }
    }
}

TEST(ScriptDeclarations, FunctionsProceduresAndMacros)
{
    // The parser takes type codes from the script it is given, so the types have to be added
    // before a declaration that should resolve them.
    TscScript script(nullptr);
    script.AddType("Integer", scInteger);
    script.AddType("Variant", scVariant);
    script.AddType("String", scString);
    script.AddConst("Null", "Variant", Null());

    // The caller owns the variable the parser returns, hence the unique_ptr. The word
    // macrofunction sets IsMacroCall, and a group such as "TrueValue, FalseValue" becomes one
    // parameter per name, which makes three in all.
    std::unique_ptr<TscCustomVariable> iif(ParseDeclarationText(
        "macrofunction IIF(Expr: Boolean; TrueValue, FalseValue: Variant): Variant", &script));
    EXPECT_EQ(iif->ItemName, "IIF");
    EXPECT_TRUE(iif->IsMacroCall);
    EXPECT_EQ(iif->TypeText, "Variant");
    EXPECT_EQ(iif->TypeCode, scVariant);
    ASSERT_EQ(iif->ParamCount(), 3);
    EXPECT_EQ(iif->RequiredParamCount(), 3);
    EXPECT_EQ(iif->Param(1)->ItemName, "TrueValue");

    std::unique_ptr<TscCustomVariable> format(
        ParseDeclarationText("function Format(Fmt: String; Args: array): String", &script));
    ASSERT_EQ(format->ParamCount(), 2);
    // The word array is kept as the type's text, though no type of that name was added.
    EXPECT_EQ(format->Param(1)->TypeText, "array");
    EXPECT_EQ(format->Param(0)->TypeCode, scString);

    // A procedure has an empty result type. The word var applies to the whole group Year, Month,
    // Day and ends with it, so the fourth parameter is passed by reference and Date is not.
    std::unique_ptr<TscCustomVariable> decode(ParseDeclarationText(
        "procedure DecodeDate(Date: TDateTime; var Year, Month, Day: Word)", &script));
    EXPECT_EQ(decode->ItemName, "DecodeDate");
    EXPECT_EQ(decode->TypeText, "");
    ASSERT_EQ(decode->ParamCount(), 4);
    EXPECT_FALSE(decode->Param(0)->ByRef);
    EXPECT_TRUE(decode->Param(3)->ByRef);
    EXPECT_EQ(decode->Param(3)->TypeCode, scClass);   // unknown type names count as classes
}

TEST(ScriptDeclarations, DefaultValues)
{
    TscScript script(nullptr);
    // Named defaults are looked up among the script's constants while the declaration is parsed,
    // so Null and Five must exist first.
    script.AddConst("Null", "Variant", Null());
    script.AddConst("Five", "Integer", 5);
    std::unique_ptr<TscCustomVariable> f(ParseDeclarationText(
        "function F(a, b: Integer = 5; p: Variant = Null; s: String = 'x'; n: Integer = -2;"
        " k: Integer = Five; h: Integer = $10): Variant",
        &script));
    ASSERT_EQ(f->ParamCount(), 7);
    EXPECT_FALSE(f->Param(0)->Optional);   // only the last name of a group gets the default
    EXPECT_TRUE(f->Param(1)->Optional);
    EXPECT_EQ(f->Param(1)->DefaultValue.AsInteger(), 5);
    EXPECT_FALSE(f->Param(2)->Optional);   // a default of Null is no default
    EXPECT_EQ(f->Param(3)->DefaultValue.AsString(), "x");
    EXPECT_EQ(f->Param(4)->DefaultValue.AsInteger(), -2);
    EXPECT_EQ(f->Param(5)->DefaultValue.AsInteger(), 5);
    // The "$" marks a hexadecimal number, so $10 is 16.
    EXPECT_EQ(f->Param(6)->DefaultValue.AsInteger(), 16);
    // Counts the parameters without a default wherever they stand: a and p make 2, although the
    // optional b lies between them.
    EXPECT_EQ(f->RequiredParamCount(), 2);
}

// A declaration registered again, in this script or another, takes its type codes and
// the defaults its identifiers name from the script as it is now.
TEST(ScriptDeclarations, TypesAndNamedDefaultsComeFromTheScriptOfEachRegistration)
{
    // One text is parsed for two scripts that know different names: the first has TCount and Start
    // but not Integer, the second has Integer alone.
    const String text = "function G(a: TCount = Start; b: Integer): TCount";
    TscScript counted(nullptr);
    counted.AddType("TCount", scInteger);
    counted.AddConst("Start", "Integer", 3);
    TscScript plain(nullptr);
    plain.AddType("Integer", scInteger);

    // The second round repeats the parse after the first script has changed. Start goes from 3 to
    // 4 and Integer becomes known, so the default is 3 + round and the type of b turns from
    // scClass to scInteger. A result kept from the first round, or carried over from the other
    // script, would fail here.
    for (int round = 0; round < 2; ++round) {
        std::unique_ptr<TscCustomVariable> inCounted(ParseDeclarationText(text, &counted));
        EXPECT_EQ(inCounted->TypeCode, scInteger);
        ASSERT_EQ(inCounted->ParamCount(), 2);
        EXPECT_EQ(inCounted->Param(0)->TypeCode, scInteger);
        EXPECT_EQ(inCounted->Param(0)->DefaultValue.AsInteger(), 3 + round);
        EXPECT_EQ(inCounted->Param(1)->TypeCode, round == 0 ? scClass : scInteger);

        std::unique_ptr<TscCustomVariable> inPlain(ParseDeclarationText(text, &plain));
        EXPECT_EQ(inPlain->TypeCode, scClass);
        ASSERT_EQ(inPlain->ParamCount(), 2);
        EXPECT_EQ(inPlain->Param(0)->TypeCode, scClass);
        // Start is no constant of this script, so the default is dropped and the parameter counts
        // as required; parsing does not fail.
        EXPECT_FALSE(inPlain->Param(0)->Optional);
        EXPECT_EQ(inPlain->Param(1)->TypeCode, scInteger);

        // The constant's value and the type names as they are at the next registration.
        counted.FindLocal("Start")->StoredValue = 4;
        counted.AddType("Integer", scInteger);
    }

    // Identifiers with the characters 128-255 only in a script that allows them.
    const String extended = "function \xC0" "bc(\xC0" "x: Integer): Integer";
    // Both scripts get the same text, the permissive one first, and the pair is repeated. The
    // strict script must not inherit a result parsed under the other's setting.
    TscScript narrow(nullptr);
    TscScript wide(nullptr);
    wide.ExtendedIdentChars = true;
    for (int round = 0; round < 2; ++round) {
        std::unique_ptr<TscCustomVariable> inWide(ParseDeclarationText(extended, &wide));
        // The literal is split because a hex escape takes in all the hex digits that follow;
        // written together, b and c would become part of the number.
        EXPECT_EQ(inWide->ItemName, "\xC0" "bc");
        EXPECT_EQ(inWide->ParamCount(), 1);
        // A name the script does not allow still yields an object, with an empty name and no
        // parameters, instead of a null pointer or an exception.
        std::unique_ptr<TscCustomVariable> inNarrow(ParseDeclarationText(extended, &narrow));
        EXPECT_EQ(inNarrow->ItemName, "");
        EXPECT_EQ(inNarrow->ParamCount(), 0);
    }
}

TEST(ScriptConstants, ParseConstValue)
{
    // Empty text gives Null, not an empty string.
    EXPECT_TRUE(VarIsNull(ParseConstValue("")));
    EXPECT_EQ(VarType(ParseConstValue("12")), varInteger);
    EXPECT_EQ(ParseConstValue("12").AsInteger(), 12);
    // 4294967296 is 2 to the power 32, too large for a 32-bit Integer, so the value widens to
    // Int64 instead of overflowing.
    EXPECT_EQ(VarType(ParseConstValue("4294967296")), varInt64);
    EXPECT_EQ(ParseConstValue("4294967296").AsInt64(), 4294967296LL);
    EXPECT_EQ(ParseConstValue("$FF").AsInteger(), 255);
    EXPECT_EQ(ParseConstValue("'ab'").AsString(), "ab");
    {
        TFormatSettings comma = TFormatSettings::Default();
        comma.DecimalSeparator = ',';
        // The scope applies the decimal comma until the closing brace. Constants in scripts are
        // written with a point whatever the current settings are, so "1.5" must still parse as
        // 1.5.
        FormatSettingsScope scope(comma);
        EXPECT_EQ(VarType(ParseConstValue("1.5")), varDouble);
        EXPECT_DOUBLE_EQ(ParseConstValue("1.5").AsDouble(), 1.5);
    }
    EXPECT_DOUBLE_EQ(ParseConstValue("2.5e3").AsDouble(), 2500.0);
    EXPECT_THROW(ParseConstValue("1.2.3"), EConvertError);
}

TEST(ScriptConstants, ScriptPosToPoint)
{
    // The two numbers swap places: "12:5" becomes x = 5 and y = 12. Empty text gives the point 0,
    // 0, while a part that is not a number raises an error.
    EXPECT_EQ(ScriptPosToPoint("12:5"), (TPoint{5, 12}));
    EXPECT_EQ(ScriptPosToPoint(""), (TPoint{0, 0}));
    EXPECT_THROW(ScriptPosToPoint("x:1"), EConvertError);
}

TEST(ScriptContents, ListsTypesVariablesAndConstants)
{
    TscScript script(nullptr);
    script.AddEnum("TColorKind", "ckRed, ckGreen");
    script.AddVariable("Total", "Integer", 3);
    // A value with quotes, brackets and a line end must not break the code tree.
    script.AddConst("Quote", "String", String("say \"<hi>\"\r\nbye"));
    TscXMLItem root;
    ListScriptContents(&script, &root, false);

    // The root holds five sections. Functions comes first and is there even though, as checked
    // below, it has no entries in this script.
    ASSERT_EQ(root.Count(), 5);
    EXPECT_EQ(root.GetItems(0)->Name, "Functions");
    TscXMLItem* types = root.FindItem("Types");
    ASSERT_EQ(types->Count(), 1);
    EXPECT_EQ(types->GetItems(0)->Name, "item");
    // Enum values are listed in alphabetical order, not as declared: ckGreen comes before ckRed.
    EXPECT_EQ(types->GetItems(0)->GetProp("text"), "TColorKind: (ckGreen,ckRed)");
    // A variable is listed with its name and type but without its value 3, whereas a constant's
    // entry ends with the value.
    EXPECT_EQ(root.FindItem("Variables")->GetItems(0)->GetProp("text"), "Total: Integer");
    TscXMLItem* constant = root.FindItem("Constants")->GetItems(0);
    // In memory the text holds the raw characters. Escaping is left to writing the XML, which the
    // round trip below covers.
    EXPECT_EQ(constant->GetProp("text"), "Quote: String = say \"<hi>\"\r\nbye");

    EXPECT_EQ(root.FindItem("Functions")->Count(), 0);

    // The tree survives a write and a read.
    TscXMLDocument doc;
    doc.GetRoot()->Assign(&root);
    doc.GetRoot()->Name = "contents";
    TscXMLDocument back;
    back.LoadFromString(doc.SaveToString());
    EXPECT_EQ(back.GetRoot()->FindItem("Constants")->GetItems(0)->GetProp("text"),
              "Quote: String = say \"<hi>\"\r\nbye");
}

TEST(ScriptContents, ListsFunctionsByCategory)
{
    TscScript script(nullptr);
    // Adds the built-in functions, among them the ctString category examined below.
    script.AddRTTI();
    // No handler is needed, since the function is listed but not called. The category names the
    // branch it appears under, and the description becomes a property of its entry.
    script.AddMethod("function Get(Name: String): Variant", nullptr, "ctReport", "A report value");
    TscXMLItem functionsOnly;
    ListScriptContents(&script, &functionsOnly, true);
    TscXMLItem* functions = functionsOnly.FindItem("Functions");
    TscXMLItem* report = functions->FindItem("ctReport");
    EXPECT_EQ(report->GetProp("text"), "ctReport");
    ASSERT_EQ(report->Count(), 1);
    EXPECT_EQ(report->GetItems(0)->GetProp("text"), "function Get(Name: String): Variant");
    EXPECT_EQ(report->GetItems(0)->GetProp("description"), "A report value");
    TscXMLItem* strings = functions->FindItem("ctString");
    ASSERT_GT(strings->Count(), 0);
    // The script lists its items by name; a function without a description shows its name.
    EXPECT_EQ(strings->GetItems(0)->GetProp("text"), "function Chr(i: Integer): Char");
    EXPECT_EQ(strings->GetItems(0)->GetProp("description"), "Chr");
    // Only functions are listed: no constants, no variables.
    EXPECT_EQ(functionsOnly.FindItem("Constants")->Count(), 0);
    EXPECT_EQ(functionsOnly.FindItem("Variables")->Count(), 0);
}

TEST(ScriptFormatArguments, ValuesToRecordsAndBack)
{
    // 300 characters exceed the 255 a short string can hold, so a cut would show.
    const String longText(300, 'x');
    const Variant values = VarArrayOf({Variant(7), Variant(2.5), Variant(String("ab")), Variant(true),
                                       Variant(Int64(1) << 40), Variant(longText), Null()});
    // The result owns the records, and Data() points into it, so it has to live as long as the
    // records are read.
    std::unique_ptr<TscVarRecs> recs = ScriptValuesToVarRecs(values);
    ASSERT_EQ(recs->Count(), 7);
    // The count limits Format to the first three of the seven records.
    EXPECT_EQ(Format("%d %.1f %s", recs->Data(), 3), "7 2.5 ab");
    EXPECT_EQ(recs->Data()[3].kind, TVarRec::vtBoolean);
    // Starts at the fifth record. Its value, 1 shifted left by 40, does not fit in 32 bits, so it
    // shows that the integer is not truncated.
    EXPECT_EQ(Format("%d", recs->Data() + 4, 1), "1099511627776");
    EXPECT_EQ(*recs->Data()[5].str, longText);   // whole, not cut to a short string
    // Null does not survive the round trip: once packed as a record, it comes back as 0.
    EXPECT_EQ(VarRecToScriptValue(recs->Data()[6]).AsInteger(), 0);

    EXPECT_EQ(VarRecToScriptValue(TVarRec(Integer(5))).AsInteger(), 5);
    EXPECT_EQ(VarRecToScriptValue(TVarRec('c')).AsString(), "c");
    EXPECT_EQ(VarRecToScriptValue(TVarRec(true)).AsBoolean(), true);
    // A named string, not a temporary: a record refers to its text through a pointer, so the text
    // must outlive the conversion.
    const String s = "txt";
    EXPECT_EQ(VarRecToScriptValue(TVarRec(s)).AsString(), "txt");
    // The fraction .5 is noon. A record made from a Variant keeps the type varDate, where a plain
    // number would lose it.
    const Variant date = VarFromDateTime(45292.5);
    EXPECT_EQ(VarType(VarRecToScriptValue(TVarRec(date))), varDate);   // a Variant is copied as it is
    // The cast selects the pointer form of the record. A null pointer converts to Null, unlike the
    // Null value packed above.
    EXPECT_TRUE(VarIsNull(VarRecToScriptValue(TVarRec(static_cast<const void*>(nullptr)))));
}

} // namespace

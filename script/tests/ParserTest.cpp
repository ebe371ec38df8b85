#include "script/Parser.h"

#include "platform/core/Exceptions.h"
#include "platform/core/FileUtils.h"
#include "platform/core/Stream.h"
#include "platform/core/StringList.h"
#include "platform/core/Strings.h"
#include "script/Languages.h"
#include "script/Script.h"
#include "script/ScriptXML.h"
#include "platform/testmain/TestPaths.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using Units = std::map<String, String>;

struct Outcome {
    bool ok = false;
    String il;          // the intermediate program, indented, LF line ends
    String error;
    String position;
    String unit;
};

String ReadData(const String& name)
{
    String text;
    if (!plat::ReadWholeFile(String(TALO_TEST_DATA) + "/" + name, text))
        ADD_FAILURE() << "cannot read " << name;
    return text;
}

String WithLineEnds(const String& text, const char* eol)
{
    return StringReplace(text, "\n", eol, TReplaceFlags{rfReplaceAll});
}

// Parses text with a script whose OnGetUnit serves units from the map (and counts the
// requests when asked to).
Outcome ParseText(const String& language, const String& text, const Units& units = {},
                  std::vector<String>* requests = nullptr)
{
    TscScript script(nullptr);
    script.SyntaxType = language;
    if (!units.empty())
        script.OnGetUnit = [&units, requests](TscScript*, const String& name, String& unitText) {
            if (requests)
                requests->push_back(name);
            auto it = units.find(name);
            if (it != units.end())
                unitText = it->second;
        };
    TscILParser parser(&script);
    parser.SelectLanguage(language);
    Outcome r;
    r.ok = parser.MakeILScript(text);
    r.error = script.ErrorText;
    r.position = script.ErrorPosition;
    r.unit = script.ErrorUnitName;
    if (r.ok) {
        parser.GetILDoc()->IndentLines = true;
        r.il = StringReplace(parser.GetILDoc()->SaveToString(), "\r\n", "\n", TReplaceFlags{rfReplaceAll});
    }
    return r;
}

// The one-line form of the intermediate program without the header.
String CompactIL(const String& language, const String& text, const Units& units = {})
{
    TscScript script(nullptr);
    if (!units.empty())
        script.OnGetUnit = [&units](TscScript*, const String& name, String& unitText) {
            auto it = units.find(name);
            if (it != units.end())
                unitText = it->second;
        };
    TscILParser parser(&script);
    parser.SelectLanguage(language);
    if (!parser.MakeILScript(text))
        return "error " + script.ErrorPosition + " " + script.ErrorText;
    return parser.GetILDoc()->SaveToString().substr(21);
}

// Each language's sample uses every statement form of its grammar; its intermediate
// program is the reviewed golden text, whatever the line-end convention of the source.
TEST(ScriptParserGolden, EveryStatementFormOfEachLanguage)
{
    const Units units = {{"unit.cpp", "int u;\n{}\n"}, {"u.vbs", "Dim q\n"}};
    const struct {
        const char* language;
        const char* file;
    } cases[] = {
        {"PascalScript", "Demo.pas"},
        {"C++Script", "Demo.cpp"},
        {"BasicScript", "Demo.vbs"},
        {"JScript", "Demo.js"},
    };
    for (const auto& c : cases) {
        const String source = ReadData(c.file);
        const String golden = ReadData(String(c.file) + ".il");
        for (const char* eol : {"\n", "\r\n", "\r"}) {
            const Outcome r = ParseText(c.language, WithLineEnds(source, eol), units);
            ASSERT_TRUE(r.ok) << c.file << ": " << r.position << " " << r.error;
            EXPECT_EQ(r.il, golden) << c.file << " with line end " << int(eol[0]) << "," << int(eol[1]);
        }
    }
}

TEST(ScriptParserGolden, SmallPrograms)
{
    const struct {
        const char* language;
        const char* text;
        const char* il;
    } cases[] = {
        {"PascalScript", "begin end.", "<program><compoundstmt pos=\"1:1\"/><types/></program>"},
        // Text after the final point of a Pascal program, or after a C++Script main
        // block, is not examined.
        {"PascalScript", "begin end. this is a note", "<program><compoundstmt pos=\"1:1\"/><types/></program>"},
        {"PascalScript", "begin end.\nNotes: written ) after the end", "<program><compoundstmt pos=\"1:1\"/><types/></program>"},
        {"C++Script", "{ } trailing ) text",
         "<program><compoundstmt pos=\"1:1\"/><types><int type=\"integer\"/><long type=\"integer\"/>"
         "<void type=\"integer\"/><bool type=\"boolean\"/><float type=\"extended\"/></types></program>"},
        {"PascalScript", "begin f() end.",
         "<program><compoundstmt pos=\"1:1\"><callstmt pos=\"1:7\"><dsgn pos=\"1:7\">"
         "<node text=\"f\" pos=\"1:8\"/></dsgn></callstmt></compoundstmt><types/></program>"},
        // A report expression becomes a call of Get with its text.
        {"PascalScript", "begin x := <a[1]> end.",
         "<program><compoundstmt pos=\"1:1\"><assignstmt pos=\"1:7\"><dsgn pos=\"1:7\">"
         "<node text=\"x\" pos=\"1:8\"/></dsgn><expr pos=\"1:12\" pos1=\"1:18\"><dsgn pos=\"1:17\">"
         "<node text=\"Get\" pos=\"1:17\"/><expr pos=\"1:17\"><string text=\"'a[1]'\" pos=\"1:17\"/>"
         "</expr></dsgn></expr></assignstmt></compoundstmt><types/></program>"},
        // A string literal that looks like an entity keeps its value.
        {"PascalScript", "begin x := '&#60;' end.",
         "<program><compoundstmt pos=\"1:1\"><assignstmt pos=\"1:7\"><dsgn pos=\"1:7\">"
         "<node text=\"x\" pos=\"1:8\"/></dsgn><expr pos=\"1:12\" pos1=\"1:19\">"
         "<string text=\"'&#38;#60;'\" pos=\"1:19\"/></expr></assignstmt></compoundstmt><types/></program>"},
        // C++Script keywords are lower case: IF is an identifier.
        {"C++Script", "{ IF(1); }",
         "<program><compoundstmt pos=\"1:1\"><callstmt pos=\"1:3\"><dsgn pos=\"1:3\">"
         "<node text=\"IF\" pos=\"1:5\"/><expr pos=\"1:6\" pos1=\"1:7\"><number text=\"1\" pos=\"1:7\"/>"
         "</expr></dsgn></callstmt></compoundstmt><types><int type=\"integer\"/><long type=\"integer\"/>"
         "<void type=\"integer\"/><bool type=\"boolean\"/><float type=\"extended\"/></types></program>"},
        // "rem" starts a comment only as a whole word; "remaining" is code.
        {"BasicScript", "remaining = 5 rem five\nrem all\n",
         "<program><compoundstmt pos=\"1:1\"><assignstmt pos=\"1:1\"><dsgn pos=\"1:1\">"
         "<node text=\"remaining\" pos=\"1:10\"/></dsgn><expr pos=\"1:13\" pos1=\"1:14\">"
         "<number text=\"5\" pos=\"1:14\"/></expr></assignstmt></compoundstmt>"
         "<types><decimal type=\"extended\"/></types></program>"},
        // BasicScript statements end with a line end (the script's lines supply one).
        {"BasicScript", "x = 1", "error 1:6 End of line expected"},
        // Texts without code are empty programs.
        {"BasicScript", "", "<program><types><decimal type=\"extended\"/></types></program>"},
        {"JScript", " // nothing\n", "<program><compoundstmt pos=\"2:1\"/><types/></program>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CompactIL(c.language, c.text), c.il) << c.language << ": " << c.text;
}

TEST(ScriptParserGolden, RangesWithNamedBounds)
{
    // The point after a name may start a range rather than a member.
    const String il = CompactIL("PascalScript", "begin case x of a..b: s := [lo..hi] end end.");
    EXPECT_NE(il.find("<node text=\"a\" pos=\"1:18\"/></dsgn></expr><range text=\".\" pos=\"1:19\"/>"
                      "<expr pos=\"1:20\" pos1=\"1:21\"><dsgn pos=\"1:20\"><node text=\"b\""),
              String::npos)
        << il;
    EXPECT_NE(il.find("<range text=\".\" pos=\"1:32\"/><expr pos=\"1:33\""), String::npos) << il;
}

TEST(ScriptParserErrors, MessagesAndPositions)
{
    const struct {
        const char* language;
        const char* text;
        const char* position;
        const char* message;
    } cases[] = {
        {"PascalScript", "begin\n  a := 1\n  b := 2\nend.", "3:3", "';' expected"},
        {"PascalScript", "begin case a of 1: x := 1 y := 2 end end.", "1:27", "'END' expected"},
        {"PascalScript", "begin if a b := 1 end.", "1:12", "'THEN' expected"},
        {"PascalScript", "var a: Integer; b begin end.", "1:19", "':' expected"},
        {"PascalScript", "", "1:1", "'BEGIN' expected"},
        {"C++Script", "{ a = 1 }", "1:9", "';' expected"},
        {"C++Script", "{ do a++; (b); }", "1:11", "'WHILE' expected"},
        // A statement the grammar cannot read does not end the program silently.
        {"JScript", "a = 1;\n) b = 2;", "2:1", "Statement expected"},
        {"BasicScript", "a = 1\n+ b\n", "2:1", "End of line expected"},
        {"BasicScript", "a = 1 b = 2\n", "1:7", "End of line expected"},
        {"BasicScript", "If a Then\nb = 1\n", "3:1", "'END' expected"},
        {"BasicScript", ")", "1:1", "End of line expected"},
        // An error met inside a branch the parser left (the empty parameter list) does
        // not hide the one where parsing stopped.
        {"PascalScript", "function F(): Integer;\nbegin\n  Result := ;\nend;\nbegin end.", "3:13",
         "Expression expected"},
        {"BasicScript", "Sub P()\n  Exit Sub\nEnd Sub\n", "2:8", "End of line expected"},
        {"PascalScript", "begin if a b := 1 end.", "1:12", "'THEN' expected"},
        {"JScript", "x = ;", "1:5", "Expression expected"},
        // A list whose separator has nothing after it, though the rest reads.
        {"PascalScript", "begin with a, do b end.", "1:15", "Expression expected"},
        {"PascalScript", "uses 'a.pas', ; begin end.", "1:15", "Identifier expected"},
        {"C++Script", "int a[1,]; { }", "1:9", "Expression expected"},
        {"JScript", "import \"a.js\", ;", "1:16", "Identifier expected"},
        // The first error recorded is reported, not the one furthest into the text.
        {"PascalScript", "begin with a, do b; x y end.", "1:15", "Expression expected"},
        // A point must be followed by a member name.
        {"PascalScript", "begin a.; end.", "1:9", "Identifier expected"},
        {"PascalScript", "begin x := a.1 end.", "1:14", "Identifier expected"},
        // An operator must be followed by its operand, wherever the expression stands
        // (also in a case branch, whose list drops what it noted looking for another).
        {"PascalScript", "begin i := 1 + 2 -; end.", "1:19", "Expression expected"},
        {"PascalScript", "begin i := a * ; end.", "1:16", "Expression expected"},
        {"PascalScript", "begin i := a = end.", "1:16", "Expression expected"},
        {"PascalScript", "begin if a and then b end.", "1:16", "Expression expected"},
        {"PascalScript", "begin case a of 1: x := 1 +; 2: x := 2 end end.", "1:28", "Expression expected"},
        {"PascalScript", "begin case a of 1: x := 1 + end end.", "1:29", "Expression expected"},
        {"PascalScript", "begin P(a +) end.", "1:12", "Expression expected"},
        {"C++Script", "{ i = a + b +; }", "1:14", "Expression expected"},
        {"C++Script", "{ if (a == 1 &&) b = 1; }", "1:16", "Expression expected"},
        {"C++Script", "{ i = a ==; }", "1:11", "Expression expected"},
        {"JScript", "i = a + b -;", "1:12", "Expression expected"},
        {"JScript", "i = a * ", "1:9", "Expression expected"},
        {"JScript", "if (a != ) b = 1;", "1:10", "Expression expected"},
        {"BasicScript", "i = a + b +\nj = 1\n", "1:12", "Expression expected"},
        {"BasicScript", "If a And Then\nb = 1\nEnd If\n", "1:10", "Expression expected"},
        {"BasicScript", "i = a =\n", "1:8", "Expression expected"},
        // A separator promises another element: a list that ends on one is refused, by
        // what follows the list where the element's own rule has no message there.
        {"PascalScript", "begin f(a, ) end.", "1:10", "')' expected"},
        {"PascalScript", "begin x := [1, ] end.", "1:14", "']' expected"},
        {"PascalScript", "begin x := a[1, ] end.", "1:15", "']' expected"},
        {"PascalScript", "var a, : Integer; begin end.", "1:8", "Identifier expected"},
        {"PascalScript", "procedure P(a: Integer; ); begin end; begin end.", "1:25", "Identifier expected"},
        {"PascalScript", "begin case x of 1, : y := 1 end end.", "1:18", "':' expected"},
        {"C++Script", "{ f(a, ); }", "1:6", "')' expected"},
        {"C++Script", "int a, ; { }", "1:6", "';' expected"},
        {"C++Script", "{ switch (x) { case 1, : y = 1; } }", "1:22", "':' expected"},
        {"JScript", "f(a, );", "1:4", "')' expected"},
        {"JScript", "var a, ;", "1:6", "Statement expected"},
        {"BasicScript", "f(a, )\n", "1:4", "')' expected"},
        {"BasicScript", "Dim a, \n", "1:8", "Identifier expected"},
        {"BasicScript", "a = 1 :\n", "1:7", "End of line expected"},
    };
    const Units units = {{"a.pas", "begin end."}, {"a.js", ""}};
    for (const auto& c : cases) {
        const Outcome r = ParseText(c.language, c.text, units);
        EXPECT_FALSE(r.ok) << c.text;
        EXPECT_EQ(r.error, c.message) << c.text;
        EXPECT_EQ(r.position, c.position) << c.text;
    }
}

TEST(ScriptParserErrors, ErrorsOfLeftBranchesDoNotFailAProgram)
{
    // Each text reads completely, after branches that failed and were left.
    const struct {
        const char* language;
        const char* text;
    } cases[] = {
        {"PascalScript", "function F(): Integer; begin Result := 1; end; begin end."},
        {"PascalScript", "procedure P(); begin end; begin P(); end."},
        {"BasicScript", "Sub P()\n  Exit\nEnd Sub\n"},
        {"C++Script", "int F() { return 1; } { F(); }"},
        // A point that starts a range rather than a member.
        {"PascalScript", "begin if x in [a..b] then y end."},
        {"PascalScript", "begin if x in [r.lo..r.hi] then y end."},
        {"PascalScript", "var q: array[lo..hi] of integer; begin case x of a..b: y end end."},
        // Case branches may end on their separator.
        {"PascalScript", "begin case x of 1: y := 1; end end."},
        {"PascalScript", "begin case x of 1: y := 1; else y := 2 end end."},
    };
    for (const auto& c : cases) {
        const Outcome r = ParseText(c.language, c.text);
        EXPECT_TRUE(r.ok) << c.text << ": " << r.position << " " << r.error;
    }
}

TEST(ScriptParserErrors, DeepNestingIsRefusedNotOverflowed)
{
    auto repeat = [](const char* piece, int n) {
        String s;
        for (int i = 0; i < n; ++i)
            s += piece;
        return s;
    };
    const struct {
        const char* language;
        String text;
        bool ok;
    } cases[] = {
        {"PascalScript", "begin x := " + repeat("(", 200) + "1" + repeat(")", 200) + " end.", true},
        {"PascalScript", "begin x := " + repeat("(", 20000) + "1" + repeat(")", 20000) + " end.", false},
        {"PascalScript", repeat("begin ", 20000) + repeat("end ", 20000) + ".", false},
        {"JScript", "x = " + repeat("f(", 20000) + ";", false},
    };
    for (const auto& c : cases) {
        const Outcome r = ParseText(c.language, c.text);
        EXPECT_EQ(r.ok, c.ok) << c.text.substr(0, 40);
        if (!c.ok) {
            EXPECT_EQ(r.error, "Text nested too deeply") << c.text.substr(0, 40);
            EXPECT_EQ(r.position.rfind("1:", 0), 0u) << r.position;
        }
    }
}

TEST(ScriptParserErrors, TerminalErrorIsDroppedAtTheEndOfALoop)
{
    // Looking for another variable name at "begin" records "Identifier expected"; the
    // declaration loop ends there and drops it.
    const Outcome r = ParseText("PascalScript", "var a: Integer;\n    b, c: String;\nbegin end.");
    EXPECT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.error, "");
    EXPECT_EQ(r.position, "");
}

// In a grammar a host registers: an error recorded in an optional part that failed
// fails the program, and it is reported though another one lies further on.
TEST(ScriptParserErrors, FirstRecordedErrorFailsTheProgram)
{
    RegisterScriptLanguage("@First",
                           "<?xml version=\"1.0\"?><language><parser><errors><e1 text=\"E1\"/><e2 text=\"E2\"/>"
                           "</errors></parser><program><optional><keyword text=\"a\"/><keyword text=\"b\" err=\"e1\"/>"
                           "</optional><keyword text=\"a\"/><keyword text=\"c\"/><keyword text=\"d\" err=\"e2\"/>"
                           "</program></language>");
    const struct {
        const char* text;
        bool ok;
        const char* position;
        const char* message;
    } cases[] = {
        {"a b a c d", true, "", ""},
        {"a c d", false, "1:3", "E1"},
        {"a c x", false, "1:3", "E1"},
        {"a b a c x", false, "1:9", "E2"},
    };
    for (const auto& c : cases) {
        const Outcome r = ParseText("@First", c.text);
        EXPECT_EQ(r.ok, c.ok) << c.text;
        EXPECT_EQ(r.position, c.position) << c.text;
        EXPECT_EQ(r.error, c.message) << c.text;
    }
}

TEST(ScriptParserErrors, GrammarProblemsRaise)
{
    RegisterScriptLanguage("@Broken",
                           "<?xml version=\"1.0\"?><language><parser/><program><missing/></program></language>");
    TscScript script(nullptr);
    TscILParser parser(&script);
    parser.SelectLanguage("@Broken");
    try {
        parser.MakeILScript("x");
        ADD_FAILURE() << "a missing rule was accepted";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Invalid language definition");
    }
    try {
        parser.SelectLanguage("Cobol");
        ADD_FAILURE() << "an unknown language was accepted";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Language 'Cobol' not found");
    }
}

// A grammar registered again under the same name is the one the next parser reads,
// though the first one was read already.
TEST(ScriptParserErrors, GrammarRegisteredAgainIsReadAgain)
{
    RegisterScriptLanguage("@Swapped", GetScriptLanguageGrammar("PascalScript"));
    TscScript script(nullptr);
    {
        TscILParser parser(&script);
        parser.SelectLanguage("@Swapped");
        EXPECT_TRUE(parser.MakeILScript("begin end."));
    }
    RegisterScriptLanguage("@Swapped",
                           "<?xml version=\"1.0\"?><language><parser/><program><missing/></program></language>");
    TscILParser parser(&script);
    parser.SelectLanguage("@Swapped");
    EXPECT_THROW(parser.MakeILScript("begin end."), Exception);
}

TEST(ScriptParserLanguageLine, FirstLineChoosesTheLanguage)
{
    const String expected = CompactIL("BasicScript", "x = 1\n");
    for (const char* eol : {"\r\n", "\n", "\r"}) {
        // The positions count from the start of the whole text.
        const String il = CompactIL("PascalScript", String("# Language  BasicScript ") + eol + "x = 1" + eol);
        EXPECT_EQ(StringReplace(il, "\"2:", "\"1:", TReplaceFlags{rfReplaceAll}), expected) << il;
    }
    // An include directive is no language line.
    const String il = CompactIL("C++Script", "#include \"u\"\n{}", {{"u", "{}"}});
    EXPECT_EQ(il.rfind("<program><uses unit=\"u\"><program>", 0), 0u) << il;
}

// Units are read and spliced in from the last listed to the first, each once; a unit's
// own includes are nested in it.
TEST(ScriptParserUnits, IncludedOnceFromTheLastListed)
{
    const Units units = {
        {"a.pas", "begin a := 1 end."},
        {"b.pas", "uses 'c.pas'; begin b := 1 end."},
        {"c.pas", "begin c := 1 end."},
        {"d.pas", "uses 'c.pas'; begin d := 1 end."},
    };
    const struct {
        const char* list;
        std::vector<String> order;   // requests, and the units' order in the program
    } cases[] = {
        {"'a.pas', 'c.pas'", {"c.pas", "a.pas"}},
        {"'a.pas', 'b.pas', 'c.pas'", {"c.pas", "b.pas", "a.pas"}},
        {"'a.pas', 'c.pas', 'a.pas'", {"a.pas", "c.pas"}},
        // c comes with b, nested in it; d finds it included already.
        {"'d.pas', 'b.pas'", {"b.pas", "c.pas", "d.pas"}},
    };
    for (const auto& c : cases) {
        std::vector<String> requests;
        const Outcome r = ParseText("PascalScript", "uses " + String(c.list) + "; begin end.", units, &requests);
        ASSERT_TRUE(r.ok) << c.list << ": " << r.error;
        EXPECT_EQ(requests, c.order) << c.list;
        std::vector<String> spliced;
        for (size_t at = r.il.find("unit=\""); at != String::npos; at = r.il.find("unit=\"", at + 1))
            spliced.push_back(r.il.substr(at + 6, r.il.find('"', at + 6) - at - 6));
        EXPECT_EQ(spliced, c.order) << c.list;
    }
    // The nesting: c is indented deeper than b, which holds it.
    const Outcome r = ParseText("PascalScript", "uses 'd.pas', 'b.pas'; begin end.", units);
    const auto indent = [&r](const char* unit) {
        const size_t at = r.il.find("<uses unit=\"" + String(unit));
        return at - r.il.rfind('\n', at);
    };
    EXPECT_GT(indent("c.pas"), indent("b.pas"));
    EXPECT_EQ(indent("d.pas"), indent("b.pas"));
}

TEST(ScriptParserUnits, ErrorInAUnitNamesTheUnit)
{
    const Units units = {
        {"outer.pas", "uses 'inner.pas'; begin end."},
        {"inner.pas", "begin\n  x := \nend."},
    };
    const Outcome r = ParseText("PascalScript", "uses 'outer.pas';\nbegin end.", units);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, "Expression expected");
    EXPECT_EQ(r.position, "3:1");
    EXPECT_EQ(r.unit, "inner.pas");
}

TEST(ScriptParserUnits, FilesFoundAlongIncludeDirsIgnoringCase)
{
    const String dir = GetTempPath() + "talo-script-units";
    ForceDirectories(dir + "/sub");
    ASSERT_TRUE(plat::ReplaceFile(dir + "/sub/Lib.PAS", "begin x := 1 end."));

    TscScript script(nullptr);
    script.GetIncludeDirs()->Clear();
    script.GetIncludeDirs()->Add(dir);
    script.GetIncludeDirs()->Add(dir + "/sub");
    TscILParser parser(&script);
    parser.SelectLanguage("PascalScript");
    EXPECT_TRUE(parser.MakeILScript("uses 'lib.pas'; begin end.")) << script.ErrorText;
    EXPECT_EQ(parser.GetILDoc()->GetRoot()->GetItems(0)->GetProp("unit"), "lib.pas");

    TscILParser missing(&script);
    missing.SelectLanguage("PascalScript");
    EXPECT_THROW(missing.MakeILScript("uses 'none.pas'; begin end."), EFOpenError);

    DeleteFile(dir + "/sub/Lib.PAS");
    RemoveDir(dir + "/sub");
    RemoveDir(dir);
}

TEST(ScriptParserLanguages, ExtendedIdentifierCharacters)
{
    const String text = "begin \xB1\xE4\xC1\xBF := 1 end.";
    TscScript script(nullptr);
    TscILParser plain(&script);
    plain.SelectLanguage("PascalScript");
    EXPECT_FALSE(plain.MakeILScript(text));

    script.ExtendedIdentChars = true;
    TscILParser extended(&script);
    extended.SelectLanguage("PascalScript");
    EXPECT_TRUE(extended.MakeILScript(text)) << script.ErrorText;
}

// The text attribute of the first element of that name, depth first; "(none)" when the
// program has none.
String FirstText(const TscXMLItem* item, const String& name)
{
    for (Integer i = 0; i < item->Count(); ++i) {
        const TscXMLItem* child = item->GetItems(i);
        if (child->Name == name)
            return child->GetProp("text");
        const String inner = FirstText(child, name);
        if (inner != "(none)")
            return inner;
    }
    return "(none)";
}

// Traditional and rare characters whose second byte is an ASCII character: 淺 and 禱 end
// in a backslash, 聖 in '}' and 註 in ']'.
const String kDoubleByteText = "淺禱聖註";

TEST(ScriptParserLanguages, DoubleByteCharactersStayWhole)
{
    const String t = kDoubleByteText;
    const struct {
        const char* language;
        String text;
        const char* element;   // the element whose text is checked ...
        String expected;       // ... and its text
    } cases[] = {
        // Strings.
        {"PascalScript", "begin s := '" + t + "' end.", "string", "'" + t + "'"},
        {"C++Script", "{ s = \"" + t + "\"; s = \"" + t + "\\" + t + "\"; }", "string", "'" + t + "'"},
        {"BasicScript", "s = \"" + t + "\"\r\n", "string", "'" + t + "'"},
        {"JScript", "s = \"" + t + "\";", "string", "'" + t + "'"},
        // Report expressions.
        {"PascalScript", "begin x := <" + t + "> end.", "string", "'" + t + "'"},
        {"C++Script", "{ x = <" + t + ">; }", "string", "'" + t + "'"},
        {"BasicScript", "x = <" + t + ">\r\n", "string", "'" + t + "'"},
        {"JScript", "x = <" + t + ">;", "string", "'" + t + "'"},
        // Every comment form, followed by a statement that must still be read.
        {"PascalScript", "begin // " + t + "\r\n x := 1 end.", "number", "1"},
        {"PascalScript", "begin { " + t + " } x := 1 end.", "number", "1"},
        {"PascalScript", "begin (* " + t + " *) x := 1 end.", "number", "1"},
        {"C++Script", "{ // " + t + "\r\n x = 1; }", "number", "1"},
        {"C++Script", "{ /* " + t + " */ x = 1; }", "number", "1"},
        {"BasicScript", "' " + t + "\r\nx = 1\r\n", "number", "1"},
        {"BasicScript", "rem " + t + "\r\nx = 1\r\n", "number", "1"},
        {"BasicScript", "/\\ " + t + " /\\ x = 1\r\n", "number", "1"},
        {"JScript", "// " + t + "\r\nx = 1;", "number", "1"},
        {"JScript", "/* " + t + " */ x = 1;", "number", "1"},
    };
    for (const auto& c : cases) {
        TscScript script(nullptr);
        TscILParser parser(&script);
        parser.SelectLanguage(c.language);
        ASSERT_TRUE(parser.MakeILScript(c.text)) << c.language << ": " << c.text << ": "
                                                  << script.ErrorPosition << " " << script.ErrorText;
        EXPECT_EQ(FirstText(parser.GetILDoc()->GetRoot(), c.element), c.expected) << c.language << ": " << c.text;
    }
}

TEST(ScriptParserLanguages, DoubleByteIdentifiers)
{
    const String name = "註聖淺";
    const struct {
        const char* language;
        String text;
    } cases[] = {
        {"PascalScript", "begin " + name + " := 1 end."},
        {"C++Script", "{ " + name + " = 1; }"},
        {"BasicScript", name + " = 1\r\n"},
        {"JScript", name + " = 1;"},
    };
    for (const auto& c : cases) {
        TscScript script(nullptr);
        script.ExtendedIdentChars = true;
        TscILParser parser(&script);
        parser.SelectLanguage(c.language);
        ASSERT_TRUE(parser.MakeILScript(c.text)) << c.language << ": " << script.ErrorText;
        EXPECT_EQ(FirstText(parser.GetILDoc()->GetRoot(), "node"), name) << c.language;
    }
}

TEST(ScriptParserLanguages, CharacterCutShortAtTheEndIsAnError)
{
    // A lead byte that ends the text, in each place that reads double-byte characters.
    const struct {
        const char* language;
        const char* text;
    } cases[] = {
        {"PascalScript", "begin s := '\x81"},
        {"PascalScript", "begin { \x81"},
        {"PascalScript", "begin // \x81"},
        {"PascalScript", "begin x := <a\x81"},
        {"PascalScript", "begin x\x81"},
        {"C++Script", "{ s = \"a\\\x81"},
        {"C++Script", "{ /* \x81"},
        {"BasicScript", "x = 1 ' \x81"},
        {"JScript", "x = \"\x81"},
    };
    for (const auto& c : cases) {
        TscScript script(nullptr);
        script.ExtendedIdentChars = true;
        TscILParser parser(&script);
        parser.SelectLanguage(c.language);
        EXPECT_FALSE(parser.MakeILScript(c.text)) << c.language << ": " << c.text;
        EXPECT_NE(script.ErrorText, "") << c.text;
    }
}

TEST(ScriptParserLanguages, SettingsDoNotLeakBetweenLanguages)
{
    // After C++Script (case-sensitive keywords) PascalScript keywords ignore case again.
    TscScript script(nullptr);
    TscILParser parser(&script);
    parser.SelectLanguage("C++Script");
    parser.SelectLanguage("PascalScript");
    EXPECT_TRUE(parser.MakeILScript("BEGIN END.")) << script.ErrorText;
}

} // namespace

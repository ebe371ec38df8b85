// The script language templates: template values, parameter lists, listing, finding and
// adding event handlers in each language, and handlers the script engine compiles.
#include "designer/tools/rptCodeUtils.h"

#include "platform/core/StringList.h"
#include "report/rptComponent.h"
#include "report/rptReport.h"
#include "report/rptResources.h"
#include "script/Script.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Lines = std::vector<String>;

// The last test pairs each of these languages with each event type below, 32 handlers in all. A
// language or event type left out of these lists is not compiled there.
const char* const kLanguages[] = {"PascalScript", "C++Script", "BasicScript", "JScript"};
const char* const kEventTypes[] = {"TrptNotifyEvent",    "TrptCloseQueryEvent",   "TrptKeyEvent",
                                   "TrptKeyPressEvent",  "TrptMouseEvent",        "TrptMouseMoveEvent",
                                   "TrptPreviewClickEvent", "TrptRunDialogsEvent"};

// The tests work on one string list: Load or CreateEmptyScript fills it, the functions under test
// read or change it, and Current and Handlers turn the outcome into vectors that can be compared
// whole.
class CodeUtilsTest : public testing::Test {
protected:
    // The templates have to be registered before any lookup. This runs before each test, so
    // registering them again must do no harm.
    void SetUp() override { AddCodeTemplates(); }
    void Load(const Lines& L)
    {
        script.Clear();
        for (const String& line : L)
            script.Add(line);
    }
    Lines Current() const
    {
        Lines l;
        for (Integer i = 0; i < script.GetCount(); ++i)
            l.push_back(script.Get(i));
        return l;
    }
    // Names come in the order in which GetEventHandlers reports them, which the comparisons depend
    // on.
    Lines Handlers(const String& Language, const char* EventType)
    {
        TStringList list;
        GetEventHandlers(&script, Language, rptEventType(EventType), &list);
        Lines names;
        for (Integer i = 0; i < list.GetCount(); ++i)
            names.push_back(list.Get(i));
        return names;
    }

    TStringList script;
};

} // namespace

TEST_F(CodeUtilsTest, TemplateValues)
{
    struct Case {
        const char* language;
        const char* key;
        const char* value;
    };
    // Keys are found in any case: "LastEnd" and "lastend" both work. An unknown language or key
    // gives an empty string, the same as a template that is really empty, such as "begin" in
    // BasicScript.
    for (const Case& c : {Case{"PascalScript", "end", "end;"}, Case{"PascalScript", "LastEnd", "end."},
                          Case{"PascalScript", "headend", ";"}, Case{"C++Script", "openquote", "/*"},
                          Case{"BasicScript", "begin", ""}, Case{"BasicScript", "closequote", "/\\"},
                          Case{"JScript", "proc", "function"}, Case{"JScript", "lastend", ""},
                          Case{"Cobol", "proc", ""}, Case{"PascalScript", "nokey", ""}}) {
        EXPECT_EQ(GetCodeTemplate(c.language, c.key), c.value) << c.language << " " << c.key;
    }
}

TEST_F(CodeUtilsTest, ParameterListsByEventTypeAndLanguage)
{
    struct Case {
        const char* eventType;
        const char* language;
        const char* params;
    };
    // Each language marks a parameter passed by reference in its own way: var in PascalScript, &
    // in C++Script and JScript, byref in BasicScript. The last two list names without types. An
    // unknown language or event gives an empty string, without even the parentheses.
    for (const Case& c : {Case{"TrptNotifyEvent", "PascalScript", "(Sender: TrptComponent)"},
                          Case{"TrptKeyEvent", "C++Script", "(TrptComponent Sender, word &Key, int Shift)"},
                          Case{"TrptCloseQueryEvent", "BasicScript", "(Sender, byref CanClose)"},
                          Case{"TrptRunDialogsEvent", "JScript", "(&RunResult)"},
                          Case{"TrptPreviewClickEvent", "PascalScript",
                               "(Sender: TrptView; Button: TMouseButton; Shift: Integer; var Modified: Boolean)"},
                          Case{"TrptNotifyEvent", "Cobol", ""}, Case{"TrptSomeOtherEvent", "PascalScript", ""}}) {
        EXPECT_EQ(GetEventParams(rptEventType(c.eventType), c.language), c.params) << c.eventType << " " << c.language;
    }
}

TEST_F(CodeUtilsTest, AHandlerIsAddedBeforeTheMainBlock)
{
    struct Case {
        const char* language;
        Lines before;
        Integer result;
        Lines after;
    };
    const Case cases[] = {
        {"PascalScript",
         {"begin", "", "end."},
         3,
         {"procedure Button1OnClick(Sender: TrptComponent);", "begin", "", "end;", "", "begin", "", "end."}},
        {"PascalScript",
         {"procedure A;", "begin", "  if x then begin", "  end;", "end;", "", "begin", "  A;", "end.", "{", "end.", "}"},
         9,
         {"procedure A;", "begin", "  if x then begin", "  end;", "end;", "",
          "procedure Button1OnClick(Sender: TrptComponent);", "begin", "", "end;", "", "begin", "  A;", "end.",
          "{", "end.", "}"}},
        {"C++Script", {"{", "", "}"}, 3, {"void Button1OnClick(TrptComponent Sender)", "{", "", "}", "", "{", "", "}"}},
        {"BasicScript", {"x = 1"}, 3, {"sub Button1OnClick(Sender)", "", "", "end sub", "", "x = 1"}},
        {"JScript", {}, 3, {"function Button1OnClick(Sender)", "{", "", "}", ""}},
        {"PascalScript", {"begin", "end;"}, -1, {"begin", "end;"}},
        {"PascalScript", {"end."}, -1, {"end."}},
    };
    // What the callers report when no handler could be added.
    EXPECT_EQ(GetResources()->Get("dsCantFindProc"), "找不到主过程");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        Load(c.before);
        EXPECT_EQ(AddEventHandler(&script, c.language, rptEventType("TrptNotifyEvent"), "Button1OnClick"), c.result);
        // For a result of -1 this checks that the script was left as it was: PascalScript needs
        // both a begin and a closing "end." to find the main block.
        EXPECT_EQ(Current(), c.after);
    }
}

TEST_F(CodeUtilsTest, HandlersThatFitAnEventAreListed)
{
    Load({"procedure A(Sender: TrptComponent);",
          "procedure B(Sender: TrptComponent)",
          "procedure C(sender: trptcomponent) ;",
          " procedure D(Sender: TrptComponent);",
          "procedure E(Sender: TrptComponent; var Key: Char);",
          "{ procedure F(Sender: TrptComponent);",
          "procedure G(Sender: TrptComponent); }",
          "procedure H(Sender: TrptComponent); { one line }",
          "procedure I(Sender: TrptComponent); { } ",
          "function J(Sender: TrptComponent): Boolean;",
          "begin", "end."});
    EXPECT_EQ(Handlers("PascalScript", "TrptNotifyEvent"), (Lines{"A", "B", "C"}));
    EXPECT_EQ(Handlers("PascalScript", "TrptKeyPressEvent"), Lines{"E"});
    // Found by name in any case, whatever the parameters. The index counts from 0 here, unlike the
    // result of AddEventHandler.
    EXPECT_EQ(FindEventHandler(&script, "PascalScript", "e"), 4);
    EXPECT_EQ(FindEventHandler(&script, "PascalScript", "F"), -1);
    // Finding by name is more lenient than listing: H is found in spite of the comment behind it,
    // though it was not listed above.
    EXPECT_EQ(FindEventHandler(&script, "PascalScript", "H"), 7);
    EXPECT_EQ(FindEventHandler(&script, "PascalScript", "D"), -1);

    Load({"/\\ comment /\\", "sub X(Sender)", "/\\", "sub Y(Sender)", "end sub"});
    // The opening and closing marks are the same in BasicScript. The first line holds a whole
    // comment, so X is listed, and the single mark before Y doesn't hide it.
    EXPECT_EQ(Handlers("BasicScript", "TrptNotifyEvent"), (Lines{"X", "Y"}));

    Load({"/* void Z(TrptComponent Sender)", "*/", "void W(TrptComponent Sender)", "{", "}"});
    EXPECT_EQ(Handlers("C++Script", "TrptNotifyEvent"), Lines{"W"});
    EXPECT_EQ(FindEventHandler(&script, "C++Script", "Z"), -1);
    EXPECT_EQ(FindEventHandler(&script, "C++Script", "W"), 2);
}

TEST_F(CodeUtilsTest, EmptyScripts)
{
    struct Case {
        const char* language;
        Lines lines;
    };
    for (const Case& c : {Case{"PascalScript", {"begin", "", "end."}}, Case{"C++Script", {"{", "", "}"}},
                          Case{"BasicScript", {}}, Case{"JScript", {}}, Case{"Cobol", {}}}) {
        // Old content shows that the list is emptied first, even for a language without a
        // template.
        Load({"old"});
        CreateEmptyScript(&script, c.language);
        EXPECT_EQ(Current(), c.lines) << c.language;
    }
}

// Every handler the templates write, for every event type, compiles in its language and
// is then offered for its event.
TEST_F(CodeUtilsTest, GeneratedHandlersCompileAndAreListed)
{
    for (const char* language : kLanguages) {
        TrptReport report(nullptr);
        // Also clears out the handlers of the language before.
        CreateEmptyScript(&script, language);
        // Each handler is named after its type, such as OnTrptKeyEvent, so the names don't clash.
        // The main block must still be found after every insertion, or the next call returns -1.
        for (const char* eventType : kEventTypes)
            ASSERT_GE(AddEventHandler(&script, language, rptEventType(eventType), String("On") + eventType), 0)
                << language << " " << eventType;
        report.SetScriptLanguage(language);
        report.SetScriptText(&script);
        EXPECT_TRUE(report.PrepareScript()) << language << ": " << report.GetScript()->ErrorPosition << " "
                                            << report.GetScript()->ErrorText;
        // Exactly one name is expected for each event, so the eight parameter lists must differ
        // from each other in every language, even where they carry no types.
        for (const char* eventType : kEventTypes)
            EXPECT_EQ(Handlers(language, eventType), Lines{String("On") + eventType}) << language << " " << eventType;
    }
}

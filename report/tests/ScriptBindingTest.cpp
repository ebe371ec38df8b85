// The report's script binding: where names get their values, expressions compiled once
// through the expression cache, the functions the report gives its script (Get, Set,
// IIF, the aggregates), report variables holding values or expressions, and script
// procedures run for object events. A small engine and prepared pages stand in for the
// generation engine.
#include "report/rptReport.h"

#include "platform/core/Stream.h"
#include "platform/core/StringList.h"
#include "platform/core/Strings.h"
#include "platform/data/MemoryDataSet.h"
#include "platform/testmain/TempDir.h"
#include "platform/ui/Controls.h"
#include "report/rptBands.h"
#include "report/rptDBDataSet.h"
#include "report/rptEngine.h"
#include "report/rptExpressionCache.h"
#include "report/rptOptions.h"
#include "report/rptPages.h"
#include "report/rptVariables.h"
#include "report/rptPreviewPages.h"
#include "report/rptView.h"
#include "script/Script.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Stands in for the generation engine: nothing is generated, and an aggregate is only written down
// and answered with 42. The tests set its public counters and its Running flag directly.
class ScriptTestEngine : public TrptCustomEngine {
public:
    using TrptCustomEngine::TrptCustomEngine;
    bool Run() override { return true; }
    Variant CalcAggregate(const String& Name, const String& Expr, Integer Band, Integer Flags) override
    {
        // One call becomes one text of four parts, so argument passing can be compared as a whole:
        // SUM over 1 without a band is kept as "SUM|1|0|0".
        calls.push_back(Name + "|" + Expr + "|" + IntToStr(Band) + "|" + IntToStr(Flags));
        return 42;
    }
    std::vector<String> calls;
};

// Gives logical page numbers that differ from the physical ones set in SetUp, so a lookup that
// mixed up Page (7) with Page# (3), or TotalPages (9) with TotalPages# (12), would show.
class TestPages : public TrptPreviewPages {
public:
    using TrptPreviewPages::TrptPreviewPages;
    Integer LogicalPageNumber() override { return 7; }
    Integer LogicalPageTotal() override { return 9; }
};

class ScriptBinding : public testing::Test {
protected:
    void SetUp() override
    {
        TFieldDefs* defs = data.GetFieldDefs();
        defs->Add("Code", ftString, 8);
        defs->Add("Qty", ftInteger);
        defs->Add("Paid", ftBoolean);
        defs->Add("Note", ftMemo);
        defs->Add("When", ftDateTime);
        data.CreateDataSet();
        // The first row has a value in each field except When. The second is null throughout, and
        // the test of null conversion steps on to it.
        data.AppendRecord({"A1", 5, true, "x", Null()});
        data.AppendRecord({Null(), Null(), Null(), Null(), Null()});
        // Appending leaves the cursor on the last record, so it is moved back to A1 before the
        // data set is linked to the report.
        data.First();
        dataSet = new TrptDBDataset(&form);
        dataSet->SetName("rptDBDataset1");
        dataSet->SetDataSet(&data);
        dataSet->SetActiveReport(&report);
        report.GetDataSets()->AddDataSet(dataSet);

        page = new TrptReportPage(&report);
        page->SetName("Page1");
        band = new TrptMasterData(page);
        band->SetName("MasterData1");
        view = new TrptView(band);
        view->SetName("Memo1");

        auto pages = std::make_unique<TestPages>(&report);
        // The page index counts from 0 while Page# counts from 1, so 2 here is read as 3 in the
        // lookup test.
        pages->CurrentPage = 2;
        report.SetPreviewPages(std::move(pages));
        auto engine = std::make_unique<ScriptTestEngine>(&report);
        // The pointer is kept before the unique_ptr is moved into the report, after which the
        // local one is null. The report owns the engine; the member only lets tests set counters
        // and read calls. The local variable hides the member, hence this->.
        this->engine = engine.get();
        // Each counter has its own value, so a name answered from the wrong counter cannot pass by
        // chance: TotalPages# is 12, Line is 4 and Line# is 40.
        engine->TotalPages = 12;
        engine->LineNumber = 4;
        engine->LineThroughNumber = 40;
        engine->StartDate = 45000;
        report.SetEngine(std::move(engine));
    }

    void TearDown() override
    {
        // The global variables are shared by all reports in the process, so names left here would
        // be found by later tests. A test that sets another global name has to add it to this
        // list.
        for (const char* name : {"CopyName0", "Glob", "Shared"})
            rptGlobalVariables->DeleteVariable(name);
    }

    // Prepares the report with a script; the script must compile.
    void Prepare(const String& script, const String& language = "PascalScript")
    {
        // Language and text must both be in place before PrepareScript, which compiles the one in
        // terms of the other.
        report.SetScriptLanguage(language);
        report.GetScriptText()->SetText(script);
        // A failed ASSERT leaves only this helper, not the test that called it; the test goes on
        // with an unprepared report. The error log is printed to show why compiling failed.
        ASSERT_TRUE(report.PrepareScript()) << report.GetErrorLog()->GetText();
    }

    // Asks the report's name lookup directly, without going through Calc. An unknown name marks
    // the test as failed but still returns, with whatever the lookup left in v.
    Variant Value(const String& name)
    {
        Variant v;
        EXPECT_TRUE(report.DoGetValue(name, v)) << name;
        return v;
    }

    String Errors() const { return report.GetErrorLog()->GetText(); }
    // The number of expressions compiled since the last preparation; the tests compare it to see
    // whether a text was compiled or answered without compiling.
    Integer Compiled() const { return report.GetExpressionCache()->GetCount(); }

    TComponent form{nullptr};
    TMemoryDataSet data{nullptr};
    // Declared after the form and the table, so it is destroyed before them and does not outlive
    // the data it is linked to.
    TrptReport report{nullptr};
    TrptDBDataset* dataSet = nullptr;
    TrptReportPage* page = nullptr;
    TrptMasterData* band = nullptr;
    TrptView* view = nullptr;
    ScriptTestEngine* engine = nullptr;
};

// Gives the same name different values in different places and checks which one is returned. Page#
// stays 3 although a variable says 99, the host's handler beats the report variable Host, and the
// report's Shared (1) beats the global one (2).
TEST_F(ScriptBinding, NamesAreLookedUpInTheirOrder)
{
    Prepare("function Answer: Integer; begin Result := 42 end;\r\nbegin end.");
    dataSet->BeginReport();
    dataSet->First();
    // Every name is known at more than one place below; the first place wins.
    report.GetVariables()->SetVariables("Page#", 99);
    report.GetVariables()->SetVariables("Host", "variable");
    report.GetVariables()->SetVariables("Shared", 1);
    // A text that has to be calculated: reading Total gives 6, and this is the single compilation
    // counted at the end.
    report.GetVariables()->SetVariables("Total", "2*3");
    rptGlobalVariables->SetVariables("Shared", 2);
    rptGlobalVariables->SetVariables("Glob", 5);
    // Stored under CopyName0 but asked for as CopyName#, so this entry checks that the two names
    // lead to the same value.
    rptGlobalVariables->SetVariables("CopyName0", "副本");
    // For other names the handler leaves the value untouched, which the report takes as no answer,
    // and the lookup goes on to the variables and the script.
    report.OnGetValue = [](const String& name, Variant& value) {
        if (name == "Host" || name == "Answer2")
            value = "host";
    };
    struct Case {
        const char* name;
        Variant expected;
    };
    // The mixed spellings "QTY" and "line#" also check that letter case does not count in names,
    // unlike in expression texts.
    const Case cases[] = {
        {"rptDBDataset1.\"Code\"", "A1"},
        {"rptDBDataset1.\"QTY\"", 5},
        {"Page#", 3},
        {"Page", 7},
        {"TotalPages", 9},
        {"TotalPages#", 12},
        {"Line", 4},
        {"line#", 40},
        {"Date", VarFromDateTime(45000)},
        {"CopyName#", "副本"},
        {"Host", "host"},
        {"Shared", 1},
        {"Total", 6},
        {"Glob", 5},
        {"Answer", 42},
    };
    for (const Case& c : cases) {
        const Variant v = Value(c.name);
        EXPECT_TRUE(VarSameValue(v, c.expected)) << c.name << " gave " << VarToStr(v);
    }
    Variant v;
    // An unknown name returns false and leaves the value null; DoGetValue itself throws nothing.
    EXPECT_FALSE(report.DoGetValue("Nobody", v));
    EXPECT_TRUE(VarIsNull(v));
    EXPECT_EQ(Compiled(), 1);   // only the variable's expression
    dataSet->EndReport();
}

// Reads the null record twice, with the option on and off. No script is prepared, because a field
// name standing alone is looked up rather than compiled.
TEST_F(ScriptBinding, NullFieldsByFieldTypeUnderConvertNulls)
{
    dataSet->BeginReport();
    dataSet->First();
    dataSet->Next();
    struct Case {
        const char* field;
        Variant converted;
    };
    // The value expected for a null in each field when conversion is on: zero for numbers and
    // dates, an empty text for strings and memos, false for booleans.
    const Case cases[] = {
        {"Qty", 0}, {"When", 0}, {"Code", String()}, {"Note", String()}, {"Paid", false},
    };
    for (bool convert : {true, false}) {
        report.GetEngineOptions()->SetConvertNulls(convert);
        for (const Case& c : cases) {
            const Variant v = report.Calc(String("rptDBDataset1.\"") + c.field + "\"");
            if (convert) {
                EXPECT_TRUE(VarSameValue(v, c.converted)) << c.field;
                // The type is compared as well as the value, so a zero of the wrong type, such as
                // a number for the boolean field, does not pass.
                EXPECT_EQ(VarType(v), VarType(c.converted)) << c.field;
            } else {
                EXPECT_TRUE(VarIsNull(v)) << c.field;
            }
        }
    }
    dataSet->EndReport();
}

// Follows the cache's count and function names to see when a text is compiled and when an earlier
// result of compiling is used again. Merging texts by letter case would return 'abc' for 'ABC'.
TEST_F(ScriptBinding, ExpressionsAreCompiledOncePerTextWithLetterCaseCounting)
{
    Prepare("begin end.");
    EXPECT_EQ(report.Calc("Page#").AsInteger(), 3);
    EXPECT_EQ(Compiled(), 0);   // a name: nothing compiled

    // Texts differing only in letter case are different expressions.
    struct Case {
        const char* expr;
        const char* value;
    };
    const Case cases[] = {
        {"'abc'", "abc"},
        {"'ABC'", "ABC"},
        {"IIF(1 = 1, 'Yes', 'YES')", "Yes"},
        {"IIF(1 = 1, 'YES', 'Yes')", "YES"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(report.Calc(c.expr).AsString(), c.value) << c.expr;
    // Taken as the base instead of a fixed figure, so the next check holds however many entries
    // the IIF cases added: a thousand calculations of one text must add exactly one.
    const Integer afterCases = Compiled();

    for (Integer i = 0; i < 1000; ++i)
        ASSERT_EQ(report.Calc("1 + 2").AsInteger(), 3);
    EXPECT_EQ(Compiled(), afterCases + 1);

    // The next preparation starts again at function 0; a text that fails to compile
    // leaves its number to the next one.
    Prepare("begin end.");
    EXPECT_EQ(Compiled(), 0);
    // This text would have become ru3f0. As it fails, 7 * 6 gets that name instead, and the checks
    // below find ru3f0 but no ru3f1.
    EXPECT_THROW(report.Calc("1 +"), Exception);
    EXPECT_EQ(report.Calc("7 * 6").AsInteger(), 42);
    TscScript* cache = report.GetExpressionCache()->GetScript();
    EXPECT_TRUE(cache->FindLocal("ru3f0"));
    EXPECT_FALSE(cache->FindLocal("ru3f1"));
}

// An expression is wrapped in a function written in the report's own language, so each language
// needs a working template. The result 14 also shows that the brackets survive: without them 2 * 3
// + 4 would give 10.
TEST_F(ScriptBinding, EachLanguageCompilesItsOwnFunctionTemplate)
{
    struct Case {
        const char* language;
        const char* script;
        const char* expr;
        Integer value;
    };
    // The script column holds the smallest program each language accepts here; for BasicScript and
    // JScript that is an empty text.
    const Case cases[] = {
        {"PascalScript", "begin end.", "2 * (3 + 4)", 14},
        {"C++Script", "{}", "2 * (3 + 4)", 14},
        {"BasicScript", "", "2 * (3 + 4)", 14},
        {"JScript", "", "2 * (3 + 4)", 14},
    };
    for (const Case& c : cases) {
        Prepare(c.script, c.language);
        EXPECT_EQ(report.GetExpressionCache()->GetLanguage(), c.language);
        EXPECT_EQ(report.Calc(c.expr).AsInteger(), c.value) << c.language;
        // The name is ru3f0 in each round because Prepare restarts the numbering.
        EXPECT_TRUE(report.GetExpressionCache()->GetScript()->FindLocal("ru3f0")) << c.language;
    }
}

// Mixes looked-up names with script code. A field inside a larger expression stands in angle
// brackets, so Qty = 5 gives 10, while a variable alone may be written with or without them. Names
// of report objects, Report and Engine give the objects themselves.
TEST_F(ScriptBinding, DataSetFieldsAndVariablesInsideExpressions)
{
    Prepare("begin end.");
    dataSet->BeginReport();
    dataSet->First();
    report.GetVariables()->SetVariables("Lines", String("one\r\ntwo"));
    // Supplies what the name Value means inside an expression: 21 here, so Value * 2 is 42.
    report.SetValueVariable(21);
    EXPECT_EQ(report.Calc("<rptDBDataset1.\"Qty\"> * 2").AsInteger(), 10);
    EXPECT_EQ(report.Calc("Value * 2").AsInteger(), 42);
    EXPECT_EQ(report.Calc("Lines").AsString(), "one\r\ntwo");
    EXPECT_EQ(report.Calc("<Lines>").AsString(), "one\r\ntwo");
    EXPECT_EQ(VarToObject(report.Calc("Memo1")), view);
    EXPECT_EQ(VarToObject(report.Calc("Report")), &report);
    EXPECT_EQ(VarToObject(report.Calc("Engine")), engine);
    EXPECT_EQ(Errors(), "");
    dataSet->EndReport();
}

// A variable's text without a line break is calculated whenever the variable is read,
// whoever put it there; plain text is quoted as a string constant.
TEST_F(ScriptBinding, AVariablesTextIsAnExpressionWhoeverSetsIt)
{
    // Pascal doubles a quote inside a string, so Title is stored as 'Estimate' with its quotes and
    // calculates to the bare word. FromScript is stored as the text 2 + 3 and becomes 5 only when
    // read.
    Prepare("procedure Run;\r\n"
            "begin\r\n"
            "  Set('FromScript', '2 + 3');\r\n"
            "  Set('Title', '''Estimate''');\r\n"
            "end;\r\n"
            "begin end.");
    // The engine is not running, and an event is then normally ignored; the last argument makes
    // the procedure run all the same.
    report.DoNotifyEvent(nullptr, "Run", true);
    report.GetVariables()->SetVariables("FromHost", "3 * 3");
    report.GetVariables()->SetVariables("Customer", "'王 先生 (VIP)'");
    // Calculating this reads another calculated variable: FromHost gives 9, so Total gives 10.
    report.GetVariables()->SetVariables("Total", "<FromHost> + 1");
    report.GetVariables()->SetVariables("Lines", String("1 + 1\r\n2"));
    report.GetVariables()->SetVariables("Number", 12);
    TStringStream file("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
                       "<variables><item Name=\"FromFile\" Value=\"2*3\"/>"
                       "<item Name=\"MarkedAsValue\" Value=\"4*3\" Kind=\"vkValue\"/></variables>");
    // The file is read into a separate list and copied by name and value, so the variables already
    // set in the report remain.
    TrptVariables loaded;
    loaded.LoadFromStream(&file);
    for (Integer i = 0; i < loaded.GetCount(); ++i)
        report.GetVariables()->SetVariables(loaded.GetItem(i)->GetName(), loaded.GetItem(i)->GetValue());

    struct Case {
        const char* name;
        Variant expected;
    };
    const Case cases[] = {
        {"FromScript", 5},
        {"Title", "Estimate"},
        {"FromHost", 9},
        {"Customer", "王 先生 (VIP)"},
        {"Total", 10},
        {"Lines", "1 + 1\r\n2"},   // several lines: the text as it is
        {"Number", 12},
        {"FromFile", 6},
        {"MarkedAsValue", 12},   // an older file's marker is read past
    };
    // Compares results as text, so 5 and "5" count as equal, and also requires an empty error log.
    // It takes the report as a parameter because the same table is checked against the original
    // and the reloaded one.
    auto check = [&](TrptReport& r, const char* where) {
        for (const Case& c : cases)
            EXPECT_EQ(VarToStr(r.Calc(c.name)), VarToStr(c.expected)) << where << " " << c.name;
        EXPECT_EQ(r.GetErrorLog()->GetText(), "") << where;
    };
    check(report, "set");

    // A report file and a variables file give the texts back as they were set.
    TStringStream stream;
    report.SaveToStream(&stream);
    // The older marker is accepted when read but must not be written again.
    EXPECT_EQ(stream.DataString().find("vkValue"), String::npos);
    TrptReport again(nullptr);
    // Saving leaves the position at the end of the stream, where a load would find nothing.
    stream.SetPosition(0);
    again.LoadFromStream(&stream);
    ASSERT_TRUE(again.PrepareScript());
    check(again, "report file");
    plat::test::TempDir dir{"rpt-vars"};
    report.GetVariables()->SaveToFile(dir.File("vars.xml"));
    // The second report already holds these variables from the report file, so this checks that
    // loading them over the existing ones leaves the same results.
    again.GetVariables()->LoadFromFile(dir.File("vars.xml"));
    check(again, "variables file");

    // Plain text that is no expression fails as any expression does.
    report.GetVariables()->SetVariables("Plain", "王 先生 (VIP)");
    EXPECT_THROW(report.Calc("Plain"), Exception);
}

// Reading A needs B, and B needs A again. The second request for A has to end in an error instead
// of recursing until the stack is used up.
TEST_F(ScriptBinding, AVariableThatRefersToItselfIsAnError)
{
    Prepare("begin end.");
    report.GetVariables()->SetVariables("A", "<B> + 1");
    report.GetVariables()->SetVariables("B", "<A> + 1");
    try {
        report.Calc("A");
        // Reached only if Calc returned normally; without it a missing exception would let the
        // test pass.
        ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
        EXPECT_NE(e.Message().find("变量 A 引用了自身"), String::npos) << e.Message();
    }
    report.GetVariables()->SetVariables("B", "1");
    // Once B is a plain 1 the result is 1 + 1 = 2. This also shows that the failed attempt did not
    // leave A marked as still being calculated.
    EXPECT_EQ(report.Calc("A").AsInteger(), 2);
}

// An unknown name logs an error when it is read, so the log tells which branch was calculated: it
// stays empty while <Nobody> is in the branch not taken, and gets one line, with a null result,
// when it is taken.
TEST_F(ScriptBinding, IIFCalculatesTheBranchItReturnsOnly)
{
    Prepare("begin end.");
    EXPECT_EQ(report.Calc("IIF(1 > 0, 'yes', <Nobody>)").AsString(), "yes");
    EXPECT_EQ(report.Calc("IIF(1 < 0, <Nobody>, 'no')").AsString(), "no");
    EXPECT_EQ(Errors(), "");
    EXPECT_TRUE(VarIsNull(report.Calc("IIF(1 > 0, <Nobody>, 'no')")));
    EXPECT_EQ(Errors(), "未知的变量或数据库字段: Nobody\r\n");
}

// Covers a text that does not compile (1 +) and one that compiles but fails when run (1 div 0).
// Both must carry the same prefix: the current object's name, then the expression.
TEST_F(ScriptBinding, ErrorsNameTheObjectAndTheExpression)
{
    Prepare("begin end.");
    report.CurrentObjectName = "Memo1";
    struct Case {
        const char* expr;
        const char* begins;
    };
    const Case cases[] = {
        {"1 +", "Memo1: 运算式错误 '1 +': "},
        {"1 div 0", "Memo1: 运算式错误 '1 div 0': "},
    };
    for (const Case& c : cases) {
        report.GetErrorLog()->Clear();
        try {
            report.Calc(c.expr);
            ADD_FAILURE() << c.expr;
        } catch (const Exception& e) {
            // Only the beginning is compared, as the rest is the script engine's own wording. The
            // log must hold the whole message once, followed by a line break.
            EXPECT_EQ(e.Message().substr(0, String(c.begins).size()), c.begins);
            EXPECT_EQ(Errors(), e.Message() + "\r\n");
        }
    }
    report.GetErrorLog()->Clear();
    try {
        // Called from a script, the error is marked as coming from Calc instead of naming the
        // object, and it is thrown without being logged here.
        report.CalcFromScript("1 +");
        ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
        const String begins = "Error in Calc expression: 运算式错误 '1 +': ";
        EXPECT_EQ(e.Message().substr(0, begins.size()), begins);
    }
    EXPECT_EQ(Errors(), "");
}

TEST_F(ScriptBinding, GetSetAndTheAggregates)
{
    // Get also accepts an aggregate: Get('SUM(1)') reaches the engine's CalcAggregate, and its 42
    // is stored in Sum. The repeated Unknown1 checks that a name is reported once.
    Prepare("procedure Run;\r\n"
            "begin\r\n"
            "  Set('Counter', 5);\r\n"
            "  Set('Text', '1+1');\r\n"
            "  Get('Unknown1'); Get('Unknown1'); Get('Unknown2');\r\n"
            "  Set('Sum', Get('SUM(1)'));\r\n"
            "end;\r\n"
            "begin end.");
    report.DoNotifyEvent(nullptr, "Run", true);
    EXPECT_EQ(report.GetVariables()->GetVariables("Counter").AsInteger(), 5);
    EXPECT_EQ(report.Calc("Text").AsInteger(), 2);
    EXPECT_EQ(report.GetVariables()->GetVariables("Sum").AsInteger(), 42);
    // One message per distinct unknown name.
    EXPECT_EQ(Errors(), "未知的变量或数据库字段: Unknown1\r\n未知的变量或数据库字段: Unknown2\r\n");

    // The SUM made by the script above is already recorded and would stand first in the
    // comparison.
    engine->calls.clear();
    report.Calc("SUM(<rptDBDataset1.\"Qty\">, MasterData1, 1)");
    report.Calc("MAX(1)");
    report.Calc("COUNT()");
    report.Calc("COUNT(MasterData1, 2)");
    // A band named in an aggregate reaches the engine as the integer form of its object reference,
    // so the expected texts are built from the same conversion.
    const String masterData = IntToStr(VarFromObject(band).AsInteger());
    // Arguments left out arrive as 0. COUNT has no expression, so its first argument is the band:
    // COUNT(MasterData1, 2) gives an empty second part, then the band and 2.
    const std::vector<String> expected = {
        "SUM|<rptDBDataset1.\"Qty\">|" + masterData + "|1",
        "MAX|1|0|0",
        "COUNT||0|0",
        "COUNT||" + masterData + "|2",
    };
    EXPECT_EQ(engine->calls, expected);
}

// Uses the script's Log variable as a trace of which procedures ran and in what order, and covers
// notify, print, parameter and preview click events.
TEST_F(ScriptBinding, ObjectEventsRunScriptProcedures)
{
    Prepare("var Log: String;\r\n"
            "procedure Note(Sender: Integer); begin Log := Log + 'note ' + IntToStr(Sender) + ';' end;\r\n"
            "procedure Plain; begin Log := Log + 'plain;' end;\r\n"
            "procedure Twice(var A: Integer; B: Integer); begin A := B * 2 end;\r\n"
            "procedure Click(View, Button, Shift: Integer; var Modified: Boolean);\r\n"
            "begin Modified := (Button = 1) and (Shift = 1) end;\r\n"
            "begin end.");
    const String handle = IntToStr(VarFromObject(view).AsInteger());
    auto log = [&] { return VarToStr(Value("Log")); };

    report.DoNotifyEvent(view, "Note");   // the engine does not run: nothing
    EXPECT_EQ(log(), "");
    engine->Running = true;
    report.DoNotifyEvent(view, "Note");
    // Plain has no Sender parameter and is still called. A name the script lacks and an empty name
    // are passed over without an exception, so Log gains nothing from them.
    report.DoNotifyEvent(view, "Plain");
    report.DoNotifyEvent(view, "Missing");
    report.DoNotifyEvent(view, "");
    EXPECT_EQ(log(), "note " + handle + ";plain;");

    String host;
    report.OnBeforePrint = [&](TrptReportComponent* obj) { host += "before " + obj->GetName() + ";"; };
    view->OnBeforePrint = "Plain";
    // One call runs both the script procedure named in the view and the host's handler: Log gains
    // a second "plain;" and host gets "before Memo1;".
    report.DoBeforePrint(view);
    report.DoAfterPrint(view);   // no procedure, no host handler
    EXPECT_EQ(host, "before Memo1;");
    EXPECT_EQ(log(), "note " + handle + ";plain;plain;");

    Variant params = VarArrayOf({Variant(0), Variant(21)});
    // The array carries values both ways. A is a var parameter, so 21 * 2 = 42 comes back in
    // params[0], while B keeps 21.
    report.DoParamEvent("Twice", params);
    EXPECT_EQ(params[0].AsInteger(), 42);
    EXPECT_EQ(params[1].AsInteger(), 21);

    // Preview clicks are handled when no engine runs, unlike the notify events above.
    engine->Running = false;
    view->OnPreviewClick = "Click";
    bool seen = false;
    report.OnClickObject = [&](TrptView* v, TMouseButton button, TShiftState shift, bool& modified) {
        // Requires modified to be true already, so the script's procedure must have run before the
        // host's handler. The script sees the right button and the Shift key as 1 each.
        seen = v == view && button == mbRight && shift.Contains(ssShift) && modified;
    };
    bool modified = false;
    report.DoPreviewClick(view, mbRight, TShiftState{ssShift}, modified, false);
    EXPECT_TRUE(modified);
    EXPECT_TRUE(seen);
}

// A click in the preview runs the report's script, which frees only what it made and no
// report holds: anything else ends the click with a message naming the class, and the
// objects are still there.
TEST_F(ScriptBinding, AClickFreesOnlyWhatItsScriptMade)
{
    // The outcome is the exception's text, or "ran" if the click ended normally. A memo created on
    // MasterData1 is refused although the script made it, since it now belongs to the report; one
    // created with nil can be freed, and a second Free of the list does not end the click.
    const struct {
        const char* statement;
        const char* outcome;
    } cases[] = {
        {"View.Free;", "TrptView belongs to the host and cannot be freed by the script"},
        {"View.Frame.Free;", "TrptFrame was not made by the script and cannot be freed by it"},
        {"Report.GetDataset('rptDBDataset1').Free;", "TrptDBDataset was not made by the script and cannot be freed by it"},
        {"Report.Styles.Free;", "TrptStyles was not made by the script and cannot be freed by it"},
        {"M := TrptMemoView.Create(MasterData1); M.Free;",
         "TrptMemoView cannot be freed from its report's script or while the report is being prepared"},
        {"M := TrptMemoView.Create(nil); M.Free; L := TStringList.Create; L.Free; L.Free;", "ran"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.statement);
        // Each statement is set into a click procedure of its own and compiled anew, so one case
        // does not depend on the script of another.
        Prepare(String("procedure Click(View: TrptView; Button, Shift: Integer; var Modified: Boolean);\r\n"
                       "var L: TStringList; M: TrptMemoView;\r\nbegin ") +
                c.statement + " end;\r\nbegin end.");
        view->OnPreviewClick = "Click";
        bool modified = false;
        String outcome = "ran";
        try {
            report.DoPreviewClick(view, mbLeft, TShiftState{}, modified, false);
        } catch (const Exception& e) {
            outcome = e.Message();
        }
        EXPECT_EQ(outcome, c.outcome);
        // Checked after each case, refused or not: the view, its place in the band and the data
        // set must still be found as the same objects.
        EXPECT_EQ(report.FindObject("Memo1"), view);
        EXPECT_EQ(view->GetParent(), band);
        EXPECT_EQ(report.GetDataset("rptDBDataset1"), dataSet);
    }
}

// The fault is on the second line of the text, and the message must give that line number. The
// unknown language is tried with an empty script, leaving the language name as the only thing to
// report.
TEST_F(ScriptBinding, AScriptThatDoesNotCompileIsReported)
{
    report.GetScriptText()->SetText("begin\r\n  x := ;\r\nend.");
    EXPECT_FALSE(report.PrepareScript());
    // An ASSERT, because the next check reads entry 0, which must exist.
    ASSERT_EQ(report.GetErrorLog()->Count(), 1);
    const String begins = "Script 错误在 2:";
    EXPECT_EQ((*report.GetErrorLog())[0].substr(0, begins.size()), begins);
    report.GetErrorLog()->Clear();
    report.SetScriptLanguage("Klingon");
    report.GetScriptText()->SetText("");
    EXPECT_FALSE(report.PrepareScript());
    EXPECT_EQ(report.GetErrorLog()->Count(), 1);
}

// The hooks a host may set for every report are asked where they apply and change
// nothing while they are empty.
TEST_F(ScriptBinding, TheCompatibilityHooksAreAskedFirst)
{
    ASSERT_NE(rptLegacyEvents, nullptr);
    // The hooks are shared by all reports and capture this test's local variables by reference.
    // Resetting them in a destructor takes them out on each way out of the test, including a
    // failed ASSERT.
    struct Clear {
        ~Clear() { *rptLegacyEvents = TrptLegacyEvents(); }
    } clear;
    std::vector<String> asked;
    rptLegacyEvents->OnPrepareScript = [&](TrptReport* r) {
        asked.push_back(r == &report ? "prepare report" : "prepare other");
    };
    Prepare("function Answer: Integer; begin Result := 42 end;\r\nbegin end.");
    EXPECT_EQ(asked, std::vector<String>{"prepare report"});
    report.GetVariables()->SetVariables("Shown", 5);
    report.GetVariables()->SetVariables("Other", 7);

    // The value hook comes before the report's own names; no answer falls through.
    rptLegacyEvents->OnGetValue = [&](const String& name, Variant& value) {
        asked.push_back("value " + name);
        if (name == "Shown")
            value = 50;
    };
    // The hook's 50 hides the stored 5, while Other is left unanswered and still gives 7. Removing
    // the hook shows 5 again, so the stored variable was not changed.
    EXPECT_EQ(report.Calc("Shown").AsInteger(), 50);
    EXPECT_EQ(report.Calc("Other").AsInteger(), 7);
    EXPECT_EQ(asked.back(), "value Other");
    rptLegacyEvents->OnGetValue = nullptr;
    EXPECT_EQ(report.Calc("Shown").AsInteger(), 5);

    // Without the script-value hook Get finds the script's items and logs a name nothing
    // knows; with it the hook answers instead and script items are not looked up.
    EXPECT_EQ(report.Calc("Get('Answer')").AsInteger(), 42);
    EXPECT_TRUE(VarIsNull(report.Calc("Get('Nobody')")));
    EXPECT_EQ(Errors(), "未知的变量或数据库字段: Nobody\r\n");
    report.GetErrorLog()->Clear();
    rptLegacyEvents->OnGetScriptValue = [&](Variant& params, Variant& result) {
        asked.push_back("script " + VarToStr(params[0]));
        result = "from host";
    };
    // Tries a name the script has and one nothing knows. Both go to the hook, so Answer no longer
    // gives 42 and Nobody is no longer logged.
    for (const char* name : {"Answer", "Nobody"}) {
        EXPECT_EQ(VarToStr(report.Calc("Get('" + String(name) + "')")), "from host") << name;
        EXPECT_EQ(asked.back(), "script " + String(name));
    }
    EXPECT_EQ(report.Calc("Get('Other')").AsInteger(), 7);   // the report's own names still answer
    EXPECT_EQ(Errors(), "");

    // The load hook reads the report itself, or leaves it to the report.
    TStringStream file;
    report.SaveToStream(&file);
    // Captured by reference, so changing it later switches the hook's answer: true means the hook
    // has dealt with the stream, false lets the report read it.
    bool ownForm = true;
    rptLegacyEvents->OnLoad = [&](TrptReport* r, TStream* stream) {
        asked.push_back(String(r == &report ? "load report" : "load other") +
                        (stream->GetSize() > 0 ? " with data" : " empty"));
        return ownForm;
    };
    TrptReport read(nullptr);
    file.SetPosition(0);
    read.LoadFromStream(&file);
    EXPECT_EQ(asked.back(), "load other with data");
    // The hook claimed the load without building anything, so the report must stay without its
    // objects; the second load, with false, has to bring Memo1 in.
    EXPECT_EQ(read.FindObject("Memo1"), nullptr);
    ownForm = false;
    file.SetPosition(0);
    read.LoadFromStream(&file);
    EXPECT_NE(read.FindObject("Memo1"), nullptr);
}

} // namespace

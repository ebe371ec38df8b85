// How a report resolves names: the order of the sources of a value, built-in values,
// formatted expressions, the guard against names that come back during their own
// evaluation, and the names and functions a report script reaches.
#include "BuildTesting.h"
#include "ReportTesting.h"

#include "interp/Errors.h"
#include "interp/Program.h"
#include "platform/core/ComObj.h"
#include "platform/core/FileUtils.h"
#include "platform/core/Format.h"
#include "platform/core/StringList.h"
#include "platform/core/Strings.h"
#include "platform/ui/Forms.h"
#include "platform/ui/testing/TestRobot.h"
#include "report2/engine/R2_Dictionary.h"
#include "report2/engine/R2_Parser.h"
#include "report2/objects/R2_Memo.h"
#include "report2/objects/R2_Shape.h"

#include <gtest/gtest.h>

using r2test::TestReport;

namespace {

String Expanded(TR2MemoView* Memo, const String& Text)
{
    Memo->GetMemo()->SetText(Text);
    Memo->ExpandText();
    return Memo->GetMemo1()->GetText();
}

TEST(Report2Names, BracketsShowBuiltInValuesAndExpressions)
{
    TestReport t;
    auto* memo = t.Add<TR2MemoView>();
    t.Report->CurView = memo;
    plat::SetApplicationDir("/opt/till/");
    const struct {
        const char* text;
        const char* shown;
    } cases[] = {
        {"[_RM_Page]", "1\r\n"},
        {"Page [_rm_page] of [_RM_TotalPages]", "Page 1 of 3\r\n"},
        {"[1+1]", "2\r\n"},
        {"[0]", ""},                     // HideZeros: a zero prints nothing
        {"['0']", ""},                   // and so does the text 0
        {"[_RM_ApplicationPath]", "/opt/till\\\r\n"},
        {"[Memo1.Name]", "Memo1\r\n"},
        {"[2.5 #N0.00]", "2.50\r\n"},
    };
    t.Report->TotalPages = 3;
    for (const auto& c : cases) {
        EXPECT_EQ(Expanded(memo, c.text), c.shown) << c.text;
    }
    memo->SetFlag(r2fHideZeros, false);
    EXPECT_EQ(Expanded(memo, "[0]"), "0\r\n");
}

TEST(Report2Names, EachSourceAnswersBeforeTheLaterOnes)
{
    TestReport t;
    auto* memo = t.Add<TR2MemoView>(12, 0, 50, 20);
    t.Report->CurView = memo;
    const auto value = [&](const String& name) {
        Variant v;
        t.Report->DoGetValue(name, v);
        return v;
    };
    // A built-in name also known to the dictionary and to the handler.
    t.Report->OnGetValue = [](const String& Name, Variant& Value) {
        if (Name == "_RM_PAGE")
            Value = "handler";
    };
    TR2Variables* dictionary = t.Report->GetDictionary()->GetVariables();
    dictionary->SetVariable("_RM_PAGE", "'dictionary'");
    EXPECT_EQ(value("_RM_PAGE").AsString(), "handler");
    t.Report->OnGetValue = nullptr;
    EXPECT_EQ(value("_RM_PAGE").AsString(), "dictionary");
    dictionary->Clear();
    EXPECT_EQ(value("_RM_PAGE").AsInteger(), 1);

    // A property of the current object also known as a process-wide and a report variable.
    R2GlobalVariables()->SetVariable("LEFT", 7);
    t.Report->GetVariables()->SetVariable("LEFT", 8);
    EXPECT_EQ(value("LEFT").AsInteger(), 7);
    R2GlobalVariables()->Clear();
    EXPECT_EQ(value("LEFT").AsInteger(), 8);
    t.Report->GetVariables()->Clear();
    EXPECT_EQ(value("LEFT").AsInteger(), 12);   // the object's Left in pixels during... outside a run
    t.Report->CurView = nullptr;
    EXPECT_TRUE(VarIsNull(value("LEFT")));      // evaluated as itself: nothing knows it
    EXPECT_EQ(value("2*3").AsInteger(), 6);
}

TEST(Report2Names, NamesThatComeBackDuringTheirOwnEvaluationHaveNoValue)
{
    TestReport t;
    TR2Variables* dictionary = t.Report->GetDictionary()->GetVariables();
    dictionary->SetVariable("A", "[B] + 1");
    dictionary->SetVariable("B", "[A] + 1");
    dictionary->SetVariable("Self", "[Self]");
    dictionary->SetVariable("Label", "Unknown");
    Variant v;
    t.Report->DoGetValue("A", v);
    EXPECT_TRUE(VarIsNull(v));
    t.Report->DoGetValue("Self", v);
    EXPECT_TRUE(VarIsNull(v));
    // A name nothing knows is its own text inside a dictionary expression.
    t.Report->DoGetValue("Label", v);
    EXPECT_EQ(v.AsString(), "UNKNOWN");
    t.Report->DoGetValue("Unknown", v);
    EXPECT_TRUE(VarIsNull(v));
}

// A chain of dictionary variables as deep as names may nest gives its value; one deeper
// is an error naming the name past the limit, and a run that meets it stops with the
// calculation error instead of printing an empty text.
TEST(Report2Names, AChainOfNamesDeeperThanTheLimitIsAnError)
{
    TestReport t;
    TR2Variables* dictionary = t.Report->GetDictionary()->GetVariables();
    const Integer deepest = Integer(R2MaxNameDepth) - 1;
    for (Integer i = 0; i < deepest; ++i)
        dictionary->SetVariable(Format("N%d", {i}), Format("[N%d]", {i + 1}));
    dictionary->SetVariable(Format("N%d", {deepest}), "7");
    Variant v;
    t.Report->DoGetValue("N0", v);
    EXPECT_EQ(v.AsInteger(), 7);

    dictionary->SetVariable(Format("N%d", {deepest}), Format("[N%d]", {deepest + 1}));
    dictionary->SetVariable(Format("N%d", {deepest + 1}), "7");
    const String message = Format("The name N%d is evaluated inside %d others, more than names may nest",
                                  {deepest + 1, Integer(R2MaxNameDepth)});
    try {
        t.Report->DoGetValue("N0", v);
        ADD_FAILURE() << "no error";
    } catch (const ER2ParserError& e) {
        EXPECT_EQ(e.Message(), message);
    }
    // The names being evaluated are given back: a shorter chain evaluates again.
    t.Report->DoGetValue("N1", v);
    EXPECT_EQ(v.AsInteger(), 7);

    r2test::BuildFixture f;
    for (Integer i = 0; i <= deepest + 1; ++i)
        f.Report->GetDictionary()->GetVariables()->SetVariable(Format("N%d", {i}), Format("[N%d]", {i + 1}));
    f.AddBand<TR2BandReportTitle>(0, 20);
    f.AddObject(0, 0, 100, 20, "[N0]")->SetName("Total");
    EXPECT_FALSE(f.Prepare());
    EXPECT_EQ(f.Report->ErrorText, String("计算时发生错误\r[N0]\r\r报表: \r对象: Total\r\r") + message);
}

// A text nesting calls far deeper than expressions may nest (a damaged or generated
// file): the run stops with the calculation error, the program goes on.
TEST(Report2Names, ATextNestingCallsTooDeepStopsTheRunWithItsError)
{
    r2test::BuildFixture f;
    String text = "1";
    for (Integer i = 0; i < 5000; ++i)
        text = "IF(1, " + text + ", 0)";
    f.AddBand<TR2BandReportTitle>(0, 20);
    f.AddObject(0, 0, 100, 20, "[" + text + "]")->SetName("Deep");
    EXPECT_FALSE(f.Prepare());
    EXPECT_TRUE(f.Report->ErrorText.starts_with("计算时发生错误")) << f.Report->ErrorText;
    EXPECT_TRUE(f.Report->ErrorText.ends_with("对象: Deep\r\rExpressions may nest at most 256 deep"))
        << f.Report->ErrorText.substr(f.Report->ErrorText.size() - 80);
}

// An object that leaves the report is no longer its current object: after a run (whose
// design is read back as new objects) and after the object is deleted, names and error
// texts no longer reach it.
TEST(Report2Names, AnObjectGoneIsNoLongerTheCurrentOne)
{
    {
        r2test::BuildFixture f;
        f.AddBand<TR2BandMasterData>(0, 20)->SetDataSetName("2");
        f.AddObject(0, 0, 100, 20, "[_RM_Line]");
        ASSERT_TRUE(f.Prepare()) << f.Report->ErrorText;
        EXPECT_EQ(f.Report->CurView, nullptr);
        EXPECT_EQ(f.Report->CurBand, nullptr);
        EXPECT_TRUE(VarIsNull(f.Report->GetParser()->EvaluateExpression("WIDTH")));
    }
    TestReport t;
    auto* shape = t.Add<TR2ShapeView>(0, 0, 50, 20);
    shape->SetName("Box");
    t.Report->CurView = shape;
    t.Report->NotifyList = {shape};
    t.Page->Delete(0);
    EXPECT_EQ(t.Report->CurView, nullptr);
    EXPECT_TRUE(t.Report->NotifyList.empty());
    t.Report->BuildCalcErrorText(EConvertError("bad value"));
    EXPECT_EQ(t.Report->ErrorText, "计算时发生错误\r\r报表: \r\rbad value");
}

TEST(Report2Names, FunctionsGoToTheLibrariesThenToTheHandler)
{
    TestReport t;
    EXPECT_EQ(t.Report->GetParser()->EvaluateExpression("UPPERCASE('abc')").AsString(), "ABC");
    t.Report->OnUserFunction = [](const String& Name, std::vector<Variant>&, bool& Handled, Variant& Result) {
        if (Name == "TWICE") {
            Result = 42;
            Handled = true;
        }
    };
    EXPECT_EQ(t.Report->GetParser()->EvaluateExpression("TWICE(1)").AsInteger(), 42);
}

// A report script on the report's program.
struct ScriptFixture {
    ScriptFixture()
    {
        Memo = T.Add<TR2MemoView>(30, 0, 100, 20);
        Memo->GetMemo1()->SetText("shown");
        T.Report->SetCurPage(T.Page);
    }
    Variant Run(const String& Text)
    {
        TPasInterpreterProgram* script = T.Report->GetScript();
        script->GetPas()->SetText(Text);
        script->Run();
        return script->ResultValue;
    }
    TestReport T;
    TR2MemoView* Memo;
};

TEST(Report2Scripts, NamesAScriptReaches)
{
    ScriptFixture f;
    f.T.Report->GetDictionary()->GetVariables()->SetVariable("Qty", "2+3");
    const struct {
        const char* script;
        Variant result;
    } cases[] = {
        {"begin Result := Memo1.Left end", 30.0},                 // a published property
        {"begin Result := Memo1.VALUE end", "shown"},             // a name of the object
        {"begin Result := Page1.Name end", "Page1"},              // a page by its name
        {"begin Result := CurReport.DefaultCopies end", 1},
        {"begin Result := Self.ShowProgress end", true},
        {"begin Result := _RM_Page end", 1},
        {"begin Result := Qty end", "2+3"},                       // a variable's stored text
        {"begin Result := GetFieldValue('Qty') end", 5},          // its value
        {"begin Result := Int(2.7) + Frac(1.25) end", 2.25},
        {"begin Result := Round(2.5) end", 2},
        {"begin Result := Str(12) end", "12"},
        {"begin Result := FINALPASS end", false},
        {"begin Result := MaxNum(2, 5) end", 5},                   // a function library
    };
    for (const auto& c : cases) {
        const Variant result = f.Run(c.script);
        EXPECT_EQ(VarToStr(result), VarToStr(c.result)) << c.script;
    }
}

TEST(Report2Scripts, AssignedNamesAndVariables)
{
    ScriptFixture f;
    TR2Dictionary* dictionary = f.T.Report->GetDictionary();
    dictionary->GetVariables()->SetVariable("Total", "0");
    // A dictionary variable keeps what the script gives it, even text that looks like an
    // expression.
    f.Run("begin Total := '1+1' end");
    EXPECT_EQ(dictionary->GetValue("Total").AsString(), "1+1");
    EXPECT_EQ(VarToStr(f.Run("begin Result := GetFieldValue('Total') end")), "1+1");

    f.Run("begin CurY := 10 end");
    EXPECT_EQ(f.T.Page->CurY, FromUnits(10, r2uPixels));
    EXPECT_EQ(f.Run("begin Result := CurY end").AsInteger(), 10);
    f.T.Page->CurBottomY = FromUnits(100, r2uPixels);
    EXPECT_EQ(f.Run("begin Result := FreeSpace end").AsInteger(), 90);
    f.Run("begin PROGRESS := 'half way' end");
    f.Run("begin STOPREPORT end");
    EXPECT_TRUE(f.T.Report->Terminated);

    plat::test::PlatformScope platform;
    TR2DialogPage dialog(f.T.Report.get());
    dialog.Form = new TForm(nullptr);   // the page owns its form
    f.T.Report->SetCurPage(&dialog);
    f.Run("begin ModalResult := 2 end");
    EXPECT_EQ(dialog.Form->GetModalResult(), 2);
    f.T.Report->SetCurPage(f.T.Page);
}

TEST(Report2Scripts, FormsAndTheLastResortHandlers)
{
    ScriptFixture f;
    plat::test::PlatformScope platform;
    TForm* form = new TForm(Application);
    form->SetName("Form1");
    EXPECT_EQ(VarToStr(f.Run("begin Result := Form1.Name end")), "Form1");

    String asked;
    f.T.Report->OnScriptGetValue = [&](TObject*, const String& Identifier, Variant& Value, TPasInterpreterArgs&,
                                        bool& Done) {
        asked = Identifier;
        Value = 99;
        Done = true;
    };
    EXPECT_EQ(f.Run("begin Result := Mystery end").AsInteger(), 99);
    EXPECT_EQ(asked, "Mystery");
    f.T.Report->OnScriptGetValue = nullptr;
    try {
        f.Run("begin Result := Mystery end");
        FAIL() << "an unknown name ran";
    } catch (const EPasInterpreterError&) {
    }
    // The report's own value handler answers scripts too.
    f.T.Report->OnGetValue = [](const String& Name, Variant& Value) {
        if (Name == "Mystery")
            Value = "known";
    };
    EXPECT_EQ(VarToStr(f.Run("begin Result := Mystery end")), "known");
}

TEST(Report2Scripts, StrAsksAnAutomationObjectForItsText)
{
    ScriptFixture f;
    auto price = std::make_shared<plat::SimpleDispatch>("Price");
    price->AddMethod("AsString", [](std::span<const Variant>) { return Variant("12.50 元"); });
    f.T.Report->OnGetValue = [&](const String& Name, Variant& Value) {
        if (Name == "Price")
            Value = VarFromDispatch(price);
    };
    EXPECT_EQ(VarToStr(f.Run("begin Result := Str(Price) end")), "12.50 元");

    // An object without the member raises the late-bound call's error.
    auto bare = std::make_shared<plat::SimpleDispatch>("Bare");
    f.T.Report->OnGetValue = [&](const String& Name, Variant& Value) {
        if (Name == "Price")
            Value = VarFromDispatch(bare);
    };
    EXPECT_THROW(f.Run("begin Result := Str(Price) end"), Exception);
    f.T.Report->OnGetValue = nullptr;
}

}  // namespace

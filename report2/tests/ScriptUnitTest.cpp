// The engine's start-up as scripts see it: the interpreter's units and the report unit
// with its constants, classes and members, and the library texts.
#include "ReportTesting.h"

#include "interp/Program.h"
#include "platform/core/StringList.h"
#include "platform/ui/Forms.h"
#include "platform/ui/testing/TestRobot.h"
#include "report2/engine/R2_ScriptUnit.h"
#include "report2/objects/R2_Bands.h"
#include "report2/objects/R2_CalcMemo.h"
#include "report2/objects/R2_Common.h"
#include "report2/objects/R2_Dialog.h"
#include "report2/objects/R2_Memo.h"

#include <gtest/gtest.h>

using r2test::TestReport;

namespace {

// T is constructed before the constructor body runs, so the memo can be placed on its page at
// once. As the first memo there it answers to Memo1 in the scripts.
struct Scripted {
    Scripted()
    {
        Memo = T.Add<TR2MemoView>(30, 0, 100, 20);
        T.Report->SetPrinterName("Virtual Printer");
        T.Report->SetCurPage(T.Page);
    }
    // Each call replaces the text of the report's one program, while changes a script made to the
    // report's objects remain for the next call.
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

TEST(Report2ScriptUnit, ConstantsClassesAndMembers)
{
    Scripted s;
    // One case per kind of name: constants of the unit, a property written and read back, and a
    // method whose returned object is asked for its name.
    const struct {
        const char* script;
        Variant result;
    } cases[] = {
        {"begin Result := rmPagePerPage end", 1},
        {"begin Result := rmhTop end", 3},                 // the justified alignment
        {"begin Result := clTransparent end", 0x1FFFFFFF},
        {"begin Result := clInfoBk end", Integer(0x80000018)},
        {"begin Result := rmreCount end", 2},
        {"begin Memo1.spLeft := 45; Result := Memo1.spLeft end", 45},
        {"begin Result := Page1.FindObject('Memo1').Name end", "Memo1"},
    };
    // Both sides are compared as text, so a case checks the value but not the Variant's type.
    for (const auto& c : cases)
        EXPECT_EQ(VarToStr(s.Run(c.script)), VarToStr(c.result)) << c.script;

    // Checked on the object itself rather than through a second script, which shows that the
    // script's constant and the engine's R2NoColor are the same value.
    s.Run("begin Memo1.FillColor := clTransparent end");
    EXPECT_EQ(s.Memo->FillColor, R2NoColor);
}

// Reset starts a calculated object's aggregate again and keeps the totals the first pass
// of a two-pass run recorded for the second.
TEST(Report2ScriptUnit, ResetStartsTheAggregateAgainAndKeepsTheRecordedTotals)
{
    Scripted s;
    auto* calc = s.T.Add<TR2CalcMemoView>(30, 40, 100, 20);
    // The state in the middle of a two-pass run, set by hand: an aggregate already started, one
    // recorded total and the index moved on. Only Initialized may change; the list's text ends in
    // CR LF because each entry is followed by one.
    calc->Initialized = true;
    calc->GetStoredValues()->Add("12");
    calc->ValueIndex = 1;
    s.Run("begin CalcMemo1.Reset end");
    EXPECT_FALSE(calc->Initialized);
    EXPECT_EQ(calc->GetStoredValues()->GetText(), "12\r\n");
    EXPECT_EQ(calc->ValueIndex, 1);
}

// What the unit registers, in order, as an adapter that keeps a list of the calls sees it.
class RecordingAdapter : public TPasInterpreterAdapter {
public:
    // A null class, or one whose own name differs from the identifier, leaves a " ?" in the entry,
    // so the comparison with the plain names fails. The call is then passed on, so the
    // registration still takes effect.
    void AddClassEx(const String& UnitName, TClass ClassType, const String& Identifier, void* Data) override
    {
        classes.push_back(UnitName + "." + Identifier + (ClassType && ClassType->Name == Identifier ? "" : " ?"));
        TPasInterpreterAdapter::AddClassEx(UnitName, ClassType, Identifier, Data);
    }
    // The value is kept beside the name so that samples can be checked by their position in the
    // order of the calls.
    void AddConstEx(const String& UnitName, const String& Identifier, const Variant& Value, void* Data) override
    {
        constants.push_back({UnitName + "." + Identifier, Value});
        TPasInterpreterAdapter::AddConstEx(UnitName, Identifier, Value, Data);
    }
    std::vector<String> classes;
    std::vector<std::pair<String, Variant>> constants;
};

TEST(Report2ScriptUnit, TheUnitRegistersItsConstantsAndClassesInOrder)
{
    RecordingAdapter adapter;
    RegisterReportScriptUnit(adapter);
    // The whole list is compared, order and repeats included: TR2BandCrossFooter stands twice
    // because two registrations of it are expected, and dropping either one fails the test.
    const std::vector<String> classes = {
        "TR2View", "TR2DialogComponent", "TR2DialogControl", "TR2ReportView", "TR2StretcheableView", "TR2MemoView",
        "TR2CalcMemoView", "TR2PictureView", "TR2ShapeView", "TR2SubReportView", "TR2CustomBandView", "TR2Band",
        "TR2BandReportTitle", "TR2BandReportSummary", "TR2BandPageHeader", "TR2BandPageFooter",
        "TR2BandColumnHeader", "TR2BandColumnFooter", "TR2BandHeader", "TR2BandFooter", "TR2BandMasterData",
        "TR2BandDetailData", "TR2BandGroupHeader", "TR2BandGroupFooter", "TR2BandOverlay", "TR2BandCrossHeader",
        "TR2BandCrossData", "TR2BandCrossFooter", "TR2BandCrossFooter", "TR2CustomPage", "TR2DialogPage",
        "TR2ReportPage", "TR2Report", "TR2Dataset"};
    std::vector<String> expected;
    for (const String& name : classes)
        expected.push_back("RerezeZorizez." + name);
    EXPECT_EQ(adapter.classes, expected);

    // 42 colours, then 81 enumeration values, all of the unit.
    ASSERT_EQ(adapter.constants.size(), 42u + 81u);
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test.
    for (const auto& [name, value] : adapter.constants)
        EXPECT_EQ(name.rfind("RerezeZorizez.", 0), 0u) << name;
    // The samples sit on the borders of the groups: 0 and 41 are the first and last colour, 42 and
    // 122 the first and last enumeration value. A constant inserted or lost in between shifts the
    // later ones. From clScrollBar at 17 to clInfoBk at 41 are 24 places, which agrees with the
    // 0x18 in the latter's value. The size check above must stop the test first, or index 122
    // could be out of range.
    const struct {
        size_t index;
        const char* name;
        Integer value;   // the system colours are integers with the high bit set
    } samples[] = {
        {0, "clWhite", 0xFFFFFF},  {16, "clTransparent", 0x1FFFFFFF}, {17, "clScrollBar", Integer(0x80000000)},
        {41, "clInfoBk", Integer(0x80000018)}, {42, "rmpoPortrait", 0}, {50, "rmhTop", 3}, {122, "rmreCount", 2},
    };
    for (const auto& sample : samples) {
        EXPECT_EQ(adapter.constants[sample.index].first, String("RerezeZorizez.") + sample.name);
        EXPECT_EQ(adapter.constants[sample.index].second.AsInt64(), sample.value) << sample.name;
    }
}

TEST(Report2ScriptUnit, ChangePaperTakesTheHeightThirdAndTheOrientationFifth)
{
    Scripted s;
    // Height and width differ on purpose, so swapping the third and second arguments shows: 2970
    // must arrive as the height and 4200 as the width.
    s.Run("begin Page1.ChangePaper(8, 2970, 4200, 65535, 1) end");
    EXPECT_EQ(s.T.Page->PaperSize, 8);
    EXPECT_EQ(s.T.Page->Orientation, 1);
    EXPECT_EQ(s.T.Page->PaperWidth, 4200);
    EXPECT_EQ(s.T.Page->PaperHeight, 2970);
}

TEST(Report2ScriptUnit, ADataModuleIsFoundByName)
{
    // Declared first so that it is destroyed last, after the module and the report that live
    // within it.
    plat::test::PlatformScope platform;
    Scripted s;
    // It has no owner and is not handed to the report, so the script can reach it only through its
    // name.
    TDataModule module(nullptr);
    module.SetName("Shared");
    EXPECT_EQ(VarToStr(s.Run("begin Result := Shared.Name end")), "Shared");
}

TEST(Report2ScriptUnit, StartUpStateAndLibraryTexts)
{
    EXPECT_EQ(BandKindName(rmbtMasterData), "主项数据");
    ASSERT_NE(R2DialogForm(), nullptr);
    EXPECT_EQ(R2DialogForm()->GetName(), "R2DialogForm");
    EXPECT_FALSE(R2DialogForm()->GetVisible());

    // The libraries are made anew, keeping their order.
    ASSERT_GE(FunctionLibraryCount(), 1);
    // The classes are remembered because they, unlike the instances, stay the same when the
    // libraries are made anew.
    std::vector<TClass> before;
    std::vector<TR2CustomFunctionLibrary*> made;
    for (Integer i = 0; i < FunctionLibraryCount(); ++i) {
        before.push_back(GetFunctionLibrary(i)->ClassType());
        made.push_back(GetFunctionLibrary(i));
    }
    LoadLibraryTexts();
    // An equal count is required before the loop, since each index is also used on the list taken
    // earlier.
    ASSERT_EQ(FunctionLibraryCount(), Integer(before.size()));
    for (Integer i = 0; i < FunctionLibraryCount(); ++i)
        EXPECT_EQ(GetFunctionLibrary(i)->ClassType(), before[size_t(i)]);
}

}  // namespace

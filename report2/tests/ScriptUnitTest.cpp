// The engine's start-up as scripts see it: the interpreter's units and the report unit
// with its constants, classes and members, and the library texts.
#include "ReportTesting.h"

#include "interp/Program.h"
#include "platform/core/StringList.h"
#include "platform/ui/Forms.h"
#include "platform/ui/testing/TestRobot.h"
#include "report2/engine/R2_ScriptUnit.h"
#include "report2/objects/R2_Bands.h"
#include "report2/objects/R2_Common.h"
#include "report2/objects/R2_Dialog.h"
#include "report2/objects/R2_Memo.h"

#include <gtest/gtest.h>

using r2test::TestReport;

namespace {

struct Scripted {
    Scripted()
    {
        Memo = T.Add<TR2MemoView>(30, 0, 100, 20);
        T.Report->SetPrinterName("Virtual Printer");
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

TEST(Report2ScriptUnit, ConstantsClassesAndMembers)
{
    Scripted s;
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
    for (const auto& c : cases)
        EXPECT_EQ(VarToStr(s.Run(c.script)), VarToStr(c.result)) << c.script;

    s.Run("begin Memo1.FillColor := clTransparent end");
    EXPECT_EQ(s.Memo->FillColor, R2NoColor);
}

TEST(Report2ScriptUnit, ChangePaperTakesTheHeightThirdAndTheOrientationFifth)
{
    Scripted s;
    s.Run("begin Page1.ChangePaper(8, 2970, 4200, 65535, 1) end");
    EXPECT_EQ(s.T.Page->PaperSize, 8);
    EXPECT_EQ(s.T.Page->Orientation, 1);
    EXPECT_EQ(s.T.Page->PaperWidth, 4200);
    EXPECT_EQ(s.T.Page->PaperHeight, 2970);
}

TEST(Report2ScriptUnit, ADataModuleIsFoundByName)
{
    plat::test::PlatformScope platform;
    Scripted s;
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
    std::vector<TClass> before;
    std::vector<TR2CustomFunctionLibrary*> made;
    for (Integer i = 0; i < FunctionLibraryCount(); ++i) {
        before.push_back(GetFunctionLibrary(i)->ClassType());
        made.push_back(GetFunctionLibrary(i));
    }
    LoadLibraryTexts();
    ASSERT_EQ(FunctionLibraryCount(), Integer(before.size()));
    for (Integer i = 0; i < FunctionLibraryCount(); ++i)
        EXPECT_EQ(GetFunctionLibrary(i)->ClassType(), before[size_t(i)]);
}

}  // namespace

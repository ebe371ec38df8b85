// Report scripts and their view of the report's object model: the constants, sets and
// enumerations of report properties, the report classes' own members, the date
// functions, the engine's operations called from a running report, and the order in
// which a run calls the script procedures of report, page, band and object events.
#include "report/rptScriptClasses.h"

#include "ReportBuilder.h"
#include "report/rptDMPObjects.h"
#include "platform/core/StringList.h"
#include "platform/core/Strings.h"
#include "report/rptEngine.h"
#include "report/rptFrame.h"
#include "report/rptOptions.h"
#include "report/rptPreviewPages.h"
#include "report/rptVariables.h"
#include "script/tests/ScriptHarness.h"

#include <gtest/gtest.h>

namespace {

using scripttest::Harness;

// A script with the registration modules only (no report behind it).
TEST(ReportClassesModule, MembersSeenFromAPlainScript)
{
    const struct {
        const char* script;
        const char* printed;
    } cases[] = {
        // The date 0 is 30 December 1899; 45000 is 15 March 2023.
        {"begin Print(DayOf(0)); Print(MonthOf(0)); Print(YearOf(0)); Print(DayOf(45000)); Print(MonthOf(45000));"
         " Print(YearOf(45000)) end.",
         "30|12|1899|15|3|2023"},
        // Declared for function lists only: without a report the conditional and the
        // aggregates give 0.
        {"begin Print(SUM(5)); Print(COUNT); Print(IIF(True, 1, 2)) end.", "0|0|0"},
        // The constants; sets take the bits of the report's own option sets.
        {"begin Print(rpt1in); Print(rpt1CharY); Print(clTransparent); Print(crZoom) end.", "96|17|536870911|151"},
        {"begin Print(baClient); Print(fsAltDot); Print(fsSquare); Print(rfDontEdit); Print(ftBottom) end.",
         "6|6|7|16|8"},
        {"begin Print(pbOutline); Print(pbTools); Print(pbEdit); Print(pbNavigator); Print(pbExportQuick);"
         " Print(pbNoClose) end.",
         "64|256|512|1024|2048|4096"},
        {"begin Print(fsxWide); Print(reCount); Print(fftBoolean); Print(smWhenOverlapped) end.", "64|2|2|2"},
        // Variables collections: a missing name reads Null, writing creates the variable.
        {"var V: TrptVariables; begin V := TrptVariables.Create; Print(VarType(V['Nope']) = varNull); V['Made'] := 5;"
         " Print(V['made']); Print(V.Count); V.Free end.",
         "True|5|1"},
        // Array elements under any key; 1 and '1' are one key.
        {"var A: TrptArray; begin A := TrptArray.Create; A[1] := 'one'; A['x'] := 2; Print(A['1']); Print(A['X']);"
         " A.Free end.",
         "one|2"},
        // Wide string lists.
        {"var L: TWideStrings; begin L := TWideStrings.Create; L.Add('a'); L.Add('b'); L.Insert(0, 'x');"
         " Print(L.Count); Print(L[0]); Print(L.IndexOf('b')); L.Text := 'p'#13#10'q'#13#10; Print(L.Count);"
         " Print(L.Strings[1]); L.Free end.",
         "3|x|2|2|q"},
    };
    for (const auto& c : cases) {
        Harness h;
        EXPECT_EQ(h.Run(c.script), c.printed) << c.script;
    }
}

class ReportScript : public ReportBuilder {
protected:
    // The report's script with its text; it must compile.
    void Script(const String& text)
    {
        report.GetScriptText()->SetText(text);
        ASSERT_TRUE(report.PrepareScript()) << report.GetErrorLog()->GetText();
    }
    void Call(const String& procedure) { report.DoNotifyEvent(&report, procedure, true); }
    String Variable(const String& name) { return VarToStr(report.GetVariables()->GetVariables(name)); }
};

TEST_F(ReportScript, SetsBuiltByAScriptReachTheOptionsUnchanged)
{
    auto* memo = Memo(Band<TrptReportTitle>("Title1", 0, 40), "Memo1", u"x");
    Script("procedure Run;\r\n"
           "begin\r\n"
           "  Report.PreviewOptions.Buttons := pbEdit or pbExportQuick;\r\n"
           "  Memo1.Frame.Typ := ftLeft or ftBottom;\r\n"
           "  Memo1.Align := baClient;\r\n"
           "  Memo1.Restrictions := rfDontEdit;\r\n"
           "end;\r\n"
           "begin end.");
    Call("Run");
    EXPECT_EQ(report.GetPreviewOptions()->GetButtons(), (TrptPreviewButtons{pbEdit, pbExportQuick}));
    EXPECT_EQ(memo->GetFrame()->GetTyp(), (Set<TrptFrameType>{ftLeft, ftBottom}));
    EXPECT_EQ(memo->GetAlign(), baClient);
    EXPECT_EQ(memo->GetRestrictions(), Set<TrptRestriction>{rfDontEdit});
}

TEST_F(ReportScript, ReportMembers)
{
    auto* memo = Memo(Band<TrptReportTitle>("Title1", 10, 40), "Memo1", u"x", 5, 18, 20);
    memo->SetTagStr("tag");
    Script("procedure Run;\r\n"
           "begin\r\n"
           "  Set('Missing', VarType(Report.Variables['Nope']) = varNull);\r\n"
           "  Report.Variables['Made'] := 7;\r\n"
           "  rptGlobalVariables['ScriptGlobal'] := 'g';\r\n"
           "  Set('Found', Report.FindObject('Memo1').Name);\r\n"
           "  Set('Where', FloatToStr(Memo1.AbsLeft) + ',' + FloatToStr(Memo1.AbsTop));\r\n"
           "  Set('Owner', Memo1.Parent.Name + '/' + Memo1.Page.Name);\r\n"
           "  Set('Tag', Memo1.TagStr);\r\n"
           "  Set('Calc', Report.Calc('2 * 21'));\r\n"
           "end;\r\n"
           "procedure Bad; begin Report.Calc('2 *') end;\r\n"
           "begin end.");
    Call("Run");
    EXPECT_EQ(Variable("Missing"), "True");
    EXPECT_EQ(Variable("Made"), "7");
    EXPECT_EQ(VarToStr(rptGlobalVariables->GetVariables("ScriptGlobal")), "g");
    rptGlobalVariables->DeleteVariable("ScriptGlobal");
    EXPECT_EQ(Variable("Found"), "Memo1");
    EXPECT_EQ(Variable("Where"), "20,15");
    EXPECT_EQ(Variable("Owner"), "Title1/" + page->GetName());
    EXPECT_EQ(Variable("Tag"), "tag");
    EXPECT_EQ(Variable("Calc"), "42");

    // A bad expression in the script's Calc raises with its own prefix and is not logged.
    try {
        Call("Bad");
        ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
        const String begins = "Error in Calc expression: ";
        EXPECT_EQ(e.Message().substr(0, begins.size()), begins) << e.Message();
    }
    EXPECT_EQ(report.GetErrorLog()->Count(), 0);
}

// 8-bit text given to a memo is in the code page of the memo's font charset; with the
// default charset (and for wide text) the general conversion holds.
TEST_F(ReportScript, MemoTextFromScriptsFollowsTheFontsCharset)
{
    auto* memo = Memo(Band<TrptReportTitle>("Title1", 0, 40), "Memo1", u"");
    Script("procedure Ansi; begin Memo1.Text := #$C0#$E1 end;\r\n"
           "procedure Chinese; begin Memo1.Text := #$D6#$D0 end;\r\n"
           "begin end.");
    const struct {
        Byte charset;
        const char* procedure;
        WideString text;
    } cases[] = {
        {204, "Ansi", u"\u0410\u0431\r\n"},   // Cyrillic through code page 1251
        {134, "Chinese", u"\u4E2D\r\n"},      // through code page 936
        {DEFAULT_CHARSET, "Chinese", u"\u4E2D\r\n"},
    };
    for (const auto& c : cases) {
        memo->GetFont()->SetCharset(c.charset);
        Call(c.procedure);
        EXPECT_EQ(memo->GetText(), c.text) << int(c.charset);
    }
}

// Scripts copy lines between a text object and a string list, both ways: by Assign, by
// writing Lines (a string list held in a Variant: typed, the two kinds of lists do not
// compile as each other), and while the report runs. Lines of the string list are 8-bit text of
// the system code page.
TEST_F(ReportScript, LinesCopyBetweenTextObjectsAndStringLists)
{
    auto* memo = Memo(Band<TrptReportTitle>("Title1", 0, 40), "Memo1", u"");
    Script("procedure ToMemo; var SL: TStringList;\r\n"
           "begin SL := TStringList.Create; SL.CommaText := 'a,b'; SL.Add(#$D6#$D0); Memo1.Lines.Assign(SL); SL.Free end;\r\n"
           "procedure FromMemo; var SL: TStringList;\r\n"
           "begin SL := TStringList.Create; SL.Add('old'); SL.Assign(Memo1.Lines); Set('L', SL.Text); SL.Free end;\r\n"
           "procedure ByProperty; var SL: TStringList; V: Variant;\r\n"
           "begin SL := TStringList.Create; SL.CommaText := 'p,q'; V := SL; Memo1.Lines := V; SL.Free end;\r\n"
           "procedure WideByProperty; var W: TWideStrings;\r\n"
           "begin W := TWideStrings.Create; W.Add('w'); Memo1.Lines := W; W.Free end;\r\n"
           "procedure Refused; var L: TList; V: Variant;\r\n"
           "begin L := TList.Create; V := L;\r\n"
           "  try Memo1.Lines := nil except Set('E1', ExceptionMessage) end;\r\n"
           "  try Memo1.Lines := V except Set('E2', ExceptionMessage) end;\r\n"
           "  try Memo1.Lines.Assign(V) except Set('E3', ExceptionMessage) end;\r\n"
           "  L.Free end;\r\n"
           "procedure InRun(Sender: TObject); var SL: TStringList;\r\n"
           "begin SL := TStringList.Create; SL.Add('run'); Memo1.Lines.Assign(SL); SL.Free end;\r\n"
           "begin end.");
    Call("ToMemo");
    EXPECT_EQ(memo->GetText(), u"a\r\nb\r\n\u4E2D\r\n");
    memo->SetText(u"m1\r\n\u4E2D");
    Call("FromMemo");
    EXPECT_EQ(Variable("L"), "m1\r\n\xD6\xD0\r\n");
    Call("ByProperty");
    EXPECT_EQ(memo->GetText(), u"p\r\nq\r\n");
    Call("WideByProperty");
    EXPECT_EQ(memo->GetText(), u"w\r\n");
    Call("Refused");
    EXPECT_EQ(Variable("E1"), "Cannot assign a nil to a TWideStrings");
    EXPECT_EQ(Variable("E2"), "Cannot assign a TList to a TWideStrings");
    EXPECT_EQ(Variable("E3"), "Cannot assign a TList to a TWideStrings");
    EXPECT_EQ(memo->GetText(), u"w\r\n");

    memo->SetText(u"before");
    memo->OnBeforePrint = "InRun";
    Prepare();
    EXPECT_EQ(report.GetErrorLog()->Count(), 0) << report.GetErrorLog()->GetText();
    EXPECT_NE(Layout().find("Memo1 0.00 \"run\""), String::npos) << Layout();
}

// A script breaks pages, reads the free space and shows a band of its own choosing.
TEST_F(ReportScript, TheEngineAnswersScripts)
{
    Table("Items", {"Name"}, {{"a"}, {"b"}, {"c"}});
    auto* data = Band<TrptMasterData>("MasterData1", 100, 60);
    data->SetDataSetName("Items");
    data->OnAfterPrint = "AfterRecord";
    Memo(data, "Name", u"[Items.\"Name\"]");
    auto* summary = Band<TrptReportSummary>("Summary1", 200, 20);
    summary->OnBeforePrint = "BeforeSummary";
    auto* extra = Band<TrptChild>("Extra", 300, 25);
    Memo(extra, "E", u"extra");
    report.GetScriptText()->SetText("var n: Integer;\r\n"
                                    "procedure AfterRecord(Sender: Integer);\r\n"
                                    "begin n := n + 1; if n = 1 then Engine.NewPage end;\r\n"
                                    "procedure BeforeSummary(Sender: Integer);\r\n"
                                    "begin Set('Free', Round(Engine.FreeSpace)); Engine.ShowBand(Extra) end;\r\n"
                                    "begin n := 0 end.");
    Prepare();
    EXPECT_EQ(Layout(), "page 0 1/2\n"
                        "0 MasterData1 0.00 60.00\n"
                        "0   Name 0.00 \"a\"\n"
                        "page 1 2/2\n"
                        "1 MasterData1 0.00 60.00\n"
                        "1   Name 0.00 \"b\"\n"
                        "1 MasterData1 60.00 60.00\n"
                        "1   Name 60.00 \"c\"\n"
                        "1 Extra 120.00 25.00\n"
                        "1   E 120.00 \"extra\"\n"
                        "1 Summary1 145.00 20.00\n");
    // 377.95 high, two records placed.
    EXPECT_EQ(Variable("Free"), "258");
}

// One data record on one page: the run calls the event procedures in this order.
TEST_F(ReportScript, EventsOfAReportRunComeInTheirOrder)
{
    Table("Items", {"Name"}, {{"a"}});
    auto* data = Band<TrptMasterData>("MasterData1", 100, 20);
    data->SetDataSetName("Items");
    auto* memo = Memo(data, "Name", u"[Items.\"Name\"]");
    page->OnBeforePrint = "Log";
    page->OnAfterPrint = "Log";
    data->OnBeforePrint = "Log";
    data->OnAfterCalcHeight = "Log";
    data->OnAfterPrint = "Log";
    memo->OnBeforePrint = "Log";
    memo->OnAfterData = "Log";
    memo->OnAfterPrint = "Log";
    report.OnStartReport = "Start";
    report.OnStopReport = "Stop";
    report.GetScriptText()->SetText(
        "var Events: String;\r\n"
        "procedure Add(Text: String); begin Events := Events + Text + ';'; Set('Events', Events) end;\r\n"
        "procedure Log(Sender: TObject); begin Add(TrptComponent(Sender).Name) end;\r\n"
        "procedure Start(Sender: TObject); begin Add('start') end;\r\n"
        "procedure Stop(Sender: TObject); begin Add('stop') end;\r\n"
        "begin Events := '' end.");
    Prepare();
    const String p = page->GetName() + ";";
    EXPECT_EQ(Variable("Events"), "start;" + p + "MasterData1;Name;Name;MasterData1;Name;MasterData1;" + p + "stop;");
}

} // namespace

// Dot-matrix objects are seen by scripts with their own members, and what a script
// writes goes through their grid and style rules.
TEST_F(ReportScript, DotMatrixObjectsFromScripts)
{
    report.Clear();
    auto* dmp = new TrptDMPPage(&report);
    dmp->SetName("Page1");
    page = dmp;
    auto* band = Band<TrptReportTitle>("Title1", 0, 34);
    auto* memo = new TrptDMPMemoView(band);
    memo->SetName("Text1");
    auto* command = new TrptDMPCommand(band);
    command->SetName("Cmd1");
    Script("procedure Run;\r\n"
           "begin\r\n"
           "  Text1.Left := 30;\r\n"
           "  Text1.FontStyle := fsxBold or fsxCondensed;\r\n"
           "  Cmd1.Command := '#27#69';\r\n"
           "  Page1.FontStyle := fsxItalic;\r\n"
           "  Set('Kind', Text1.ClassName + '/' + Page1.ClassName);\r\n"
           "end;\r\n"
           "begin end.");
    Call("Run");
    EXPECT_NEAR(memo->GetLeft(), 28.8, 1e-9);
    EXPECT_EQ(memo->GetFontStyle(), (TrptDMPFontStyles{fsxBold, fsxCondensed}));
    EXPECT_FALSE(memo->GetParentFont());
    EXPECT_EQ(command->GetCommand(), "#27#69");
    EXPECT_EQ(dmp->GetFontStyle(), TrptDMPFontStyles{fsxItalic});
    EXPECT_EQ(Variable("Kind"), "TrptDMPMemoView/TrptDMPPage");
}

// The script debugger: run, step, stop and run to cursor with breakpoints, first against a
// scripted stand-in for the script engine (which lines run, where the script is held, what
// the user does while it is held), then on a PascalScript report run by the designer's
// Preview command, the held script driven through the robot's wait hook.
#include "OneMemoReport.h"

#include "designer/tools/rptCodeText.h"
#include "designer/tools/rptSynMemo.h"
#include "designer/window/rptDebugger.h"
#include "designer/window/rptDesignerForm.h"
#include "designer/window/rptDesignerPreview.h"
#include "platform/core/StringList.h"
#include "platform/core/Strings.h"
#include "platform/testmain/TempRegistry.h"
#include "platform/ui/Backend.h"
#include "platform/ui/Messages.h"
#include "platform/ui/WinApi.h"
#include "platform/ui/testing/TestRobot.h"
#include "report/rptBands.h"
#include "report/rptMemoView.h"
#include "report/rptPages.h"
#include "report/rptPreviewWindow.h"
#include "report/rptReport.h"
#include "script/Script.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <set>

using namespace plat::test;

namespace {

using DebugLines = std::vector<Integer>;

// A script that runs the statements of Program (their line numbers) one after the other,
// calling the line hook before each while it is attached; and a window that records
// where the script was held and does the next of the user's Commands there.
class DebuggerStandIn : public TrptDebuggedScript, public TrptDebuggerHost {
public:
    DebuggerStandIn() : debugger(code, *this, *this)
    {
        TStringList lines;
        for (Integer i = 1; i <= 10; ++i) lines.Add("statement " + IntToStr(i));
        code.SetLines(&lines);
    }

    // TrptDebuggedScript
    void SetLineHook(bool On) override { hooked = On; }
    void Terminate() override { terminated = true; }
    Integer LineCount() override { return 10; }
    bool IsExecutableLine(Integer Line) override { return std::set<Integer>(Program.begin(), Program.end()).count(Line) > 0; }

    // TrptDebuggerHost
    void RunReport() override
    {
        ++runs;
        terminated = false;
        for (Integer line : Program) {
            if (hooked) debugger.LineReached(IntToStr(line) + ":3");
            if (terminated) break;
            Executed.push_back(line);
        }
    }
    void ShowCodePage() override {}
    void HoldWhile(const bool& Held) override
    {
        Held_.push_back(code.GetActiveLine());
        EXPECT_EQ(code.GetPos().X, 3);
        if (Commands.empty()) {
            ADD_FAILURE() << "held at line " << code.GetActiveLine() << " with nothing to do";
            debugger.Stop();
        } else {
            auto command = Commands.front();
            Commands.pop_front();
            command();
        }
        EXPECT_FALSE(Held) << "the script is still held after the command";
    }

    DebugLines Program{1, 2, 4, 5, 7};
    std::deque<std::function<void()>> Commands;
    DebugLines Executed;
    DebugLines Held_;
    TrptCodeText code;
    TrptScriptDebugger debugger;
    bool hooked = false;
    bool terminated = false;
    Integer runs = 0;
};

TEST(Debugger, RunWithoutBreakpointsGoesThroughWithoutTheHook)
{
    DebuggerStandIn s;
    s.debugger.Run();
    EXPECT_EQ(s.Executed, (DebugLines{1, 2, 4, 5, 7}));
    EXPECT_TRUE(s.Held_.empty());
    EXPECT_FALSE(s.debugger.GetRunning());
}

TEST(Debugger, StepHoldsAtEveryLineUntilRunLetsItGo)
{
    DebuggerStandIn s;
    s.Commands = {[&] { s.debugger.Step(); }, [&] { s.debugger.Step(); }, [&] { s.debugger.Run(); }};
    s.debugger.Step();
    EXPECT_EQ(s.Held_, (DebugLines{1, 2, 4}));
    EXPECT_EQ(s.Executed, (DebugLines{1, 2, 4, 5, 7}));
    // The first hold marked the lines that hold statements; after the run no line is active.
    for (Integer line = 1; line <= 8; ++line) EXPECT_EQ(s.code.IsRunLine(line), line % 3 != 0 && line != 8) << line;
    EXPECT_EQ(s.code.GetActiveLine(), -1);
    EXPECT_FALSE(s.hooked);
}

TEST(Debugger, WithBreakpointsStepHoldsOnlyThereUntilAStepAfterAHold)
{
    DebuggerStandIn s;
    s.debugger.ToggleBreakPoint(4);
    s.debugger.ToggleBreakPoint(6);   // never reached
    s.Commands = {[&] { s.debugger.Step(); }, [&] { s.debugger.Run(); }};
    s.debugger.Step();
    EXPECT_EQ(s.Held_, (DebugLines{4, 5}));
    EXPECT_EQ(s.Executed, (DebugLines{1, 2, 4, 5, 7}));

    // Run holds at the breakpoints only, and keeps them.
    s.Held_.clear();
    s.Commands = {[&] { s.debugger.Run(); }};
    s.debugger.Run();
    EXPECT_EQ(s.Held_, (DebugLines{4}));
    EXPECT_TRUE(s.code.IsBreakPoint(4));
}

TEST(Debugger, RunToCursorHoldsOnceAndLeavesNoBreakpointBehind)
{
    struct Case {
        Integer Line;
        DebugLines Held;
    };
    for (Case c : std::vector<Case>{{5, {5}}, {6, {}}}) {
        SCOPED_TRACE(c.Line);
        DebuggerStandIn s;
        s.Commands = {[&] { s.debugger.Run(); }};
        s.debugger.RunToCursor(c.Line);
        EXPECT_EQ(s.Held_, c.Held);
        EXPECT_EQ(s.code.BreakPointCount(), 0);
        EXPECT_EQ(s.Executed, (DebugLines{1, 2, 4, 5, 7}));
    }
}

TEST(Debugger, StopWhileHeldEndsTheRun)
{
    DebuggerStandIn s;
    s.Commands = {[&] { s.debugger.Step(); }, [&] { s.debugger.Stop(); }};
    s.debugger.Step();
    EXPECT_EQ(s.Held_, (DebugLines{1, 2}));
    EXPECT_EQ(s.Executed, (DebugLines{1}));
    EXPECT_FALSE(s.debugger.GetRunning());
    EXPECT_FALSE(s.hooked);
    // A new run starts afresh.
    s.Executed.clear();
    s.debugger.Run();
    EXPECT_EQ(s.Executed, (DebugLines{1, 2, 4, 5, 7}));
    EXPECT_EQ(s.runs, 2);
}

// ---- a real report ----------------------------------------------------------------------------

class DebuggerOnReport : public testing::Test {
protected:
    DebuggerOnReport()
    {
        window = OpenOneMemoReport(report);
        window->GetCodeWindow()->GetLines()->SetText(
            "begin\r\n  Memo1.Left := 20;\r\n  Memo1.Left := 30;\r\n  Memo1.Left := 40;\r\nend.");
        preview = std::make_unique<TrptDesignerPreview>(window, window->GetUndoBuffer(), window->GetCodeWindow());
        host = std::make_unique<TrptDesignerDebugHost>(window, preview.get());
        script = std::make_unique<TrptReportDebugScript>(&report);
        debugger = std::make_unique<TrptScriptDebugger>(window->GetCodeWindow()->CodeText(), *script, *host);
        script->SetDebugger(debugger.get());
        // While the script is held: note where, and do the next command.
        host->OnHold = [this](TObject*) {
            held.push_back(window->GetCodeWindow()->GetActiveLine());
            left.push_back(Integer(report.FindObject("Memo1")->GetLeft()));
        };
        // What the user does when nothing else happens: the next command while the script
        // is held; otherwise the preview's pages are let come (its timer), and once they
        // are there the preview is closed.
        hook = plat::AddWaitHook([this] {
            if (debugger->GetStopped()) {
                if (commands.empty()) return false;
                auto command = commands.front();
                commands.pop_front();
                command();
                Wake();
                return true;
            }
            if (!report.PreviewWindow) return false;
            if (!pagesLetCome) {
                pagesLetCome = true;
                Advance(60);
            } else {
                report.PreviewWindow->Close();
                Wake();
            }
            return true;
        });
    }
    // A command given by code, not by a message: the waiting loop gets a message to look
    // at the state again, as it does after a click.
    void Wake() { PostMessage(window->GetHandle(), WM_NULL, 0, 0); }
    ~DebuggerOnReport() override
    {
        plat::RemoveWaitHook(hook);
        debugger.reset();
        script.reset();
        if (report.Designer) delete report.Designer;
    }

    PlatformScope platform;
    // The preview and the designer keep their places in the settings store.
    TempRegistry registry;
    TrptReport report{nullptr};
    TrptDesignerForm* window = nullptr;
    std::unique_ptr<TrptDesignerPreview> preview;
    std::unique_ptr<TrptDesignerDebugHost> host;
    std::unique_ptr<TrptReportDebugScript> script;
    std::unique_ptr<TrptScriptDebugger> debugger;
    std::deque<std::function<void()>> commands;
    DebugLines held, left;
    Cardinal hook = 0;
    bool pagesLetCome = false;
};

TEST_F(DebuggerOnReport, StepsThroughThePascalScriptAndRunsToTheEnd)
{
    commands = {[&] { debugger->Step(); }, [&] { debugger->Step(); }, [&] { debugger->Run(); }};
    debugger->Step();
    EXPECT_TRUE(commands.empty());
    EXPECT_EQ(held, (DebugLines{2, 3, 4}));
    EXPECT_EQ(left, (DebugLines{10, 20, 30}));
    EXPECT_TRUE(window->GetCodeWindow()->IsRunLine(2));
    EXPECT_FALSE(window->GetCodeWindow()->IsRunLine(1));
    EXPECT_EQ(window->GetCodeWindow()->GetActiveLine(), -1);
    EXPECT_FALSE(debugger->GetRunning());
    // The design is back as it was.
    EXPECT_EQ(report.FindObject("Memo1")->GetLeft(), 10);
    EXPECT_EQ(report.GetScript()->OnRunLine.Assigned(), false);
}

TEST_F(DebuggerOnReport, StopAtABreakpointTerminatesTheRun)
{
    debugger->ToggleBreakPoint(3);
    commands = {[&] { debugger->Stop(); }};
    debugger->Run();
    EXPECT_TRUE(commands.empty());
    EXPECT_EQ(held, (DebugLines{3}));
    EXPECT_EQ(left, (DebugLines{20}));
    EXPECT_FALSE(debugger->GetRunning());
    EXPECT_EQ(report.FindObject("Memo1")->GetLeft(), 10);
}

} // namespace

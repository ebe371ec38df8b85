// The code page's tool bar: choosing the script language, saving and opening script files,
// and the debugger's buttons on a PascalScript report run by the designer, the held script
// driven through the robot's wait hook.
#include "OneMemoReport.h"

#include "designer/tools/rptCodeUtils.h"
#include "designer/tools/rptEvaluateForm.h"
#include "designer/tools/rptSynMemo.h"
#include "designer/tools/rptWatchForm.h"
#include "designer/window/rptCodeToolBar.h"
#include "designer/window/rptDebugger.h"
#include "designer/window/rptDesignerForm.h"
#include "designer/window/rptFileCommands.h"
#include "platform/core/StringList.h"
#include "platform/core/Strings.h"
#include "platform/stdctrls/ComCtrlsToolBar.h"
#include "platform/stdctrls/Dialogs.h"
#include "platform/testmain/TempDir.h"
#include "platform/testmain/TempRegistry.h"
#include "platform/ui/Backend.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Messages.h"
#include "platform/ui/WinApi.h"
#include "platform/ui/testing/TestRobot.h"
#include "report/rptBands.h"
#include "report/rptMemoView.h"
#include "report/rptPages.h"
#include "report/rptPreviewWindow.h"
#include "report/rptReport.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>

using namespace plat::test;

namespace {

const char* const kCodeBarScript = "var\r\n"
                                   "  i: Integer;\r\n"
                                   "begin\r\n"
                                   "  i := 7;\r\n"
                                   "  Memo1.Left := 20;\r\n"
                                   "  Memo1.Left := i;\r\n"
                                   "end.";

// A designer on a report with one memo and the script above; the wait hook does the next of
// Commands while the script is held, and closes the preview once its pages are there.
class CodeToolBarWindow : public testing::Test {
protected:
    CodeToolBarWindow()
    {
        report.SetScriptLanguage("PascalScript");
        window = OpenOneMemoReport(report);
        bar = window->GetCodeToolBar();
        window->GetCodeWindow()->GetLines()->SetText(kCodeBarScript);
        // The handler found here is kept in the capture and called first, so the designer still
        // hears of every change and the button states are read after it has reacted.
        window->GetDebugger()->OnStateChange = [this, previous = window->GetDebugger()->OnStateChange] {
            previous();
            // Changes that don't leave the script stopped, such as the start or end of a run, are
            // not recorded.
            if (!window->GetDebugger()->GetStopped()) return;
            // One entry for each reported stop, so the length of held is also the number of holds.
            held.push_back(window->GetCodeWindow()->GetActiveLine());
            const bool enabled[] = {bar->LangCB->GetEnabled(), bar->OpenScriptB->GetEnabled(),
                                    bar->RunScriptB->GetEnabled(), bar->StepScriptB->GetEnabled(),
                                    bar->StopScriptB->GetEnabled(), bar->EvaluateB->GetEnabled()};
            // Overwritten at each stop: only the states of the last hold are left for the test.
            // The order is that of Enabling(), so both can be compared with the same kind of list.
            heldEnabling.assign(std::begin(enabled), std::end(enabled));
        };
        // The hook returns true when it has done something and false when it had nothing to do. A
        // stopped script comes before the preview, so the preview is not closed while a hold is
        // being served.
        hook = plat::AddWaitHook([this] {
            if (window->GetDebugger()->GetStopped()) {
                if (commands.empty()) return false;
                // Copied and taken off the queue before it is called: the command may wait itself,
                // and a nested call of the hook must find the next command, not this one again.
                auto command = commands.front();
                commands.pop_front();
                command();
                return true;
            }
            if (!report.PreviewWindow) return false;
            // The first call that finds a preview only lets 60 pass on the test clock so that the
            // pages can come; the next one closes it. The flag is not set back, so a second
            // preview in the same test would be closed without that delay.
            if (!pagesLetCome) {
                pagesLetCome = true;
                Advance(60);
            } else {
                report.PreviewWindow->Close();
                // WM_NULL asks for nothing; posting it gives the message loop a message to wake up
                // for after the close.
                PostMessage(window->GetHandle(), WM_NULL, 0, 0);
            }
            return true;
        });
    }
    ~CodeToolBarWindow() override
    {
        // The hook uses the window and the report through this, so it goes before either of them
        // does.
        plat::RemoveWaitHook(hook);
        // The designer is deleted while the report member is still alive; nothing is left to
        // delete if the report no longer has one.
        if (report.Designer) delete report.Designer;
    }

    void ShowCodePage()
    {
        // A null page selects the code page, as opposed to a page of the report.
        window->SetPage(nullptr);
        RunUntilIdle();
    }
    // A click on the bar while the script is held: the modal preview covers the designer
    // until the run is over, so it is moved aside first, as the user would.
    void ClickWhileHeld(TControl* Button)
    {
        if (report.PreviewWindow) {
            // The normal state comes first so that the new position counts; a Left equal to the
            // screen width then puts the whole window past the right edge.
            report.PreviewWindow->SetWindowState(wsNormal);
            report.PreviewWindow->SetLeft(Screen->GetWidth());
        }
        Click(Button);
    }
    // Picks Language in the language box as the user does, with the keyboard.
    void ChooseLanguage(const String& Language)
    {
        TStrings* items = bar->LangCB->GetItems();
        const Integer index = items->IndexOf(Language);
        // A failed ASSERT leaves only this helper, not the calling test, which goes on with the
        // language unchanged.
        ASSERT_GE(index, 0) << Language;
        bar->LangCB->SetFocus();
        // The box is set to a neighbour so that a single arrow key makes the real choice: for
        // index 2 it is set to 1 and Down is pressed, for index 0 it is set to 1 and Up is
        // pressed. The list needs at least two languages.
        bar->LangCB->SetItemIndex(index > 0 ? index - 1 : 1);
        PressKey(index > 0 ? VK_DOWN : VK_UP);
        RunUntilIdle();
    }
    // The bar's enabled states: LangCB, Open, Run, Step, Stop, Evaluate.
    std::vector<bool> Enabling() const
    {
        return {bar->LangCB->GetEnabled(), bar->OpenScriptB->GetEnabled(), bar->RunScriptB->GetEnabled(),
                bar->StepScriptB->GetEnabled(), bar->StopScriptB->GetEnabled(), bar->EvaluateB->GetEnabled()};
    }

    // Members are destroyed from the last to the first, so the platform, declared first, outlives
    // the registry and the report.
    PlatformScope platform;
    TempRegistry registry;
    TrptReport report{nullptr};
    TrptDesignerForm* window = nullptr;
    TrptCodeToolBar* bar = nullptr;
    // Consumed from the front by the wait hook. A command that doesn't resume the script leaves
    // the next one to run in the same hold.
    std::deque<std::function<void()>> commands;
    std::vector<Integer> held;
    std::vector<bool> heldEnabling;
    Cardinal hook = 0;
    bool pagesLetCome = false;
};

TEST_F(CodeToolBarWindow, ChoosingALanguageAsksAndRewritesTheScriptFromItsTemplate)
{
    struct Case {
        const char* Language;
        TModalResult Answer;
        const char* Ext;
        // The language has a template (an empty script without one is empty).
        bool Template;
    } cases[] = {{"C++Script", mrYes, "cpp", true}, {"BasicScript", mrYes, "vb", false}, {"JScript", mrNo, "pas", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Language);
        // The round before may have left another language, so each one starts from PascalScript;
        // the reload brings the window in line with the report before the script is put back.
        report.SetScriptLanguage("PascalScript");
        window->ReloadReport();
        window->GetCodeWindow()->GetLines()->SetText(kCodeBarScript);
        ShowCodePage();
        // Read back from the editor instead of using the constant, since the editor's text ends
        // with a line break that the constant lacks.
        const String before = window->GetCodeWindow()->GetLines()->GetText();
        // Queued beforehand, because the question comes up inside ChooseLanguage.
        AnswerNextDialog(c.Answer);
        ChooseLanguage(c.Language);
        // An answer still pending would mean that the question was never asked.
        EXPECT_EQ(PendingAnswers(), 0);
        if (c.Answer == mrYes) {
            TStringList expected;
            CreateEmptyScript(&expected, c.Language);
            EXPECT_EQ(Trim(expected.GetText()).empty(), !c.Template);
            // Trim leaves line breaks at the ends out of the comparison; for BasicScript both
            // sides are empty.
            EXPECT_EQ(Trim(window->GetCodeWindow()->GetLines()->GetText()), Trim(expected.GetText()));
            EXPECT_EQ(report.GetScriptLanguage(), c.Language);
            EXPECT_EQ(window->GetCodeWindow()->GetSyntax(), c.Language);
            EXPECT_TRUE(window->GetModified());
        } else {
            EXPECT_EQ(window->GetCodeWindow()->GetLines()->GetText(), before);
            EXPECT_EQ(report.GetScriptLanguage(), "PascalScript");
            // The arrow key had already moved the box to JScript, so a No has to move it back as
            // well.
            EXPECT_EQ(bar->LangCB->GetText(), "PascalScript");
        }
        EXPECT_EQ(bar->SaveScriptDialog->GetDefaultExt(), c.Ext);
        EXPECT_EQ(bar->OpenScriptDialog->GetDefaultExt(), c.Ext);
    }
}

// The language box, the code window's colouring and the script dialogs show the report's
// language whatever changed it: the box itself, New Report, Undo and Redo.
TEST_F(CodeToolBarWindow, EverythingShowingTheLanguageFollowsItWhateverChangedIt)
{
    // The box, the colouring, and the extension of the open and save dialogs.
    auto shown = [this] {
        return std::vector<String>{bar->LangCB->GetText(), window->GetCodeWindow()->GetSyntax(),
                                   bar->OpenScriptDialog->GetDefaultExt(), bar->SaveScriptDialog->GetDefaultExt()};
    };
    const std::vector<String> pascal{"PascalScript", "PascalScript", "pas", "pas"};
    const std::vector<String> cpp{"C++Script", "C++Script", "cpp", "cpp"};
    ShowCodePage();
    AnswerNextDialog(mrYes);
    ChooseLanguage("C++Script");
    ASSERT_EQ(report.GetScriptLanguage(), "C++Script");
    EXPECT_EQ(shown(), cpp);

    // A new report is a PascalScript one (the changes before it are not saved).
    AnswerNextDialog(mrNo);
    window->GetFileCommands()->NewReport(0);
    // The new report asked about saving, so the change of language had counted as a modification.
    EXPECT_EQ(PendingAnswers(), 0);
    ASSERT_EQ(report.GetScriptLanguage(), "PascalScript");
    EXPECT_EQ(shown(), pascal);

    // Undo goes back to the C++ report, Redo to the new one.
    window->Undo();
    ASSERT_EQ(report.GetScriptLanguage(), "C++Script");
    EXPECT_EQ(shown(), cpp);
    window->Redo();
    ASSERT_EQ(report.GetScriptLanguage(), "PascalScript");
    EXPECT_EQ(shown(), pascal);
}

TEST(CodeToolBarFiles, ScriptFileKindByLanguageIgnoringCase)
{
    struct Case {
        const char* Language;
        Integer Index;
        const char* Ext;
    } cases[] = {{"PascalScript", 1, "pas"}, {"c++script", 2, "cpp"}, {"JSCRIPT", 3, "js"},
                 {"BasicScript", 4, "vb"}, {"Lua", 5, ""}, {"", 5, ""}};
    for (const Case& c : cases) {
        // Names match in any case, as "c++script" gives 2 and "cpp". An unknown or empty language
        // gets index 5 and no extension.
        const TrptScriptFileKind kind = rptScriptFileKind(c.Language);
        EXPECT_EQ(kind.FilterIndex, c.Index) << c.Language;
        EXPECT_EQ(kind.DefaultExt, c.Ext) << c.Language;
    }
}

TEST_F(CodeToolBarWindow, SaveThenOpenOfAScriptFileRoundTrips)
{
    TempDir dir("code-toolbar");
    const String file = dir.File("report.pas");
    String answer;
    Integer asked = 0;
    // Stands in for the common dialogs: true accepts with the file name set, false cancels. It
    // refers to local variables, so the previous provider must be back before the test ends.
    auto previous = plat::SetCommonDialogProvider([&](TCommonDialog* Dialog) {
        ++asked;
        // The save dialog passes this cast too, being a descendant of TOpenDialog, so one provider
        // serves both buttons.
        auto* open = dynamic_cast<TOpenDialog*>(Dialog);
        if (!open || answer.empty()) return false;
        open->SetFileName(answer);
        return true;
    });
    ShowCodePage();
    answer = file;
    Click(bar->SaveScriptB);
    RunUntilIdle();
    // A different text and a cleared modified flag, so that the later checks can only be met by
    // what opening the file does.
    window->GetCodeWindow()->GetLines()->SetText("begin\r\nend.");
    window->SetModified(false);
    // A cancelled dialog leaves the script alone.
    answer.clear();
    Click(bar->OpenScriptB);
    RunUntilIdle();
    EXPECT_EQ(window->GetCodeWindow()->GetLines()->GetText(), "begin\r\nend.\r\n");
    EXPECT_FALSE(window->GetModified());
    answer = file;
    Click(bar->OpenScriptB);
    RunUntilIdle();
    plat::SetCommonDialogProvider(previous);
    // One save, one cancelled open and one accepted open.
    EXPECT_EQ(asked, 3);
    TStringList expected;
    // Passed through a string list to get the same closing line break as the editor's text.
    expected.SetText(kCodeBarScript);
    EXPECT_EQ(window->GetCodeWindow()->GetLines()->GetText(), expected.GetText());
    EXPECT_TRUE(window->GetModified());
}

TEST_F(CodeToolBarWindow, StepHoldsLineByLineAndRunGoesToTheEnd)
{
    ShowCodePage();
    EXPECT_EQ(Enabling(), (std::vector<bool>{true, true, true, true, false, true}));
    commands = {[&] { ClickWhileHeld(bar->StepScriptB); }, [&] { ClickWhileHeld(bar->RunScriptB); }};
    Click(bar->StepScriptB);
    RunUntilIdle();
    EXPECT_TRUE(commands.empty());
    EXPECT_EQ(held, (std::vector<Integer>{4, 5}));
    // While held: no language or file change, Run and Step go on, Stop and Evaluate work.
    EXPECT_EQ(heldEnabling, (std::vector<bool>{false, false, true, true, true, true}));
    EXPECT_FALSE(window->GetDebugger()->GetRunning());
    EXPECT_EQ(Enabling(), (std::vector<bool>{true, true, true, true, false, true}));
    // The script set 20 and then 7, but the designed memo has its own Left again after the run.
    EXPECT_EQ(report.FindObject("Memo1")->GetLeft(), 10);
}

// Without a run the Evaluate button works as Ctrl+F7 does.
TEST_F(CodeToolBarWindow, EvaluateWorksWithoutARun)
{
    ShowCodePage();
    ASSERT_TRUE(bar->EvaluateB->GetEnabled());
    String evaluated;
    AnswerNextDialog([&](TCustomForm* form) {
        auto* evaluate = dynamic_cast<TrptEvaluateForm*>(form);
        ASSERT_TRUE(evaluate);
        evaluate->ExpressionE->SetText("1 + 2");
        evaluate->ExpressionE->SetFocus();
        PressKey(VK_RETURN);
        // Return evaluates at once and leaves the form open, so the result is read before the form
        // is cancelled.
        evaluated = evaluate->ResultM->GetText();
        evaluate->SetModalResult(mrCancel);
    });
    Click(bar->EvaluateB);
    RunUntilIdle();
    EXPECT_EQ(Trim(evaluated), "3");
    EXPECT_EQ(PendingAnswers(), 0);
}

TEST_F(CodeToolBarWindow, RunHoldsAtTheBreakpointSetWithItsButtonAndStopEndsTheRun)
{
    ShowCodePage();
    window->GetCodeWindow()->SetPos(1, 5);
    Click(bar->BreakPointB);
    EXPECT_TRUE(window->GetCodeWindow()->IsBreakPoint(5));
    // Starts at 0, so a 10 below also proves that the command ran.
    Integer left = 0;
    commands = {[&] {
        left = Integer(report.FindObject("Memo1")->GetLeft());
        ClickWhileHeld(bar->StopScriptB);
    }};
    Click(bar->RunScriptB);
    RunUntilIdle();
    EXPECT_EQ(held, (std::vector<Integer>{5}));
    // The hold comes before the line is executed: Left is still 10, not 20.
    EXPECT_EQ(left, 10);
    EXPECT_FALSE(window->GetDebugger()->GetRunning());
}

TEST_F(CodeToolBarWindow, EvaluateAndTheWatchesShowAVariableWhileHeld)
{
    ShowCodePage();
    window->GetWatchForm()->GetWatches()->Add("i");
    String evaluated, watched;
    commands = {[&] { ClickWhileHeld(bar->StepScriptB); },
                [&] {
                    // The texts of all watches are joined, as the check only looks for a 7
                    // somewhere in them.
                    for (Integer k = 0; k < window->GetWatchForm()->WatchLB->GetItems()->GetCount(); ++k)
                        watched += window->GetWatchForm()->WatchLB->GetItems()->Get(k);
                    AnswerNextDialog([&](TCustomForm* form) {
                        auto* evaluate = dynamic_cast<TrptEvaluateForm*>(form);
                        ASSERT_TRUE(evaluate);
                        evaluate->ExpressionE->SetText("i * 2");
                        evaluate->ExpressionE->SetFocus();
                        PressKey(VK_RETURN);
                        evaluated = evaluate->ResultM->GetText();
                        evaluate->SetModalResult(mrCancel);
                    });
                    ClickWhileHeld(bar->EvaluateB);
                },
                [&] { ClickWhileHeld(bar->RunScriptB); }};
    Click(bar->StepScriptB);
    RunUntilIdle();
    EXPECT_TRUE(commands.empty());
    EXPECT_EQ(held, (std::vector<Integer>{4, 5}));
    // i is 7 at this point, so i * 2 gives 14.
    EXPECT_EQ(Trim(evaluated), "14");
    EXPECT_NE(watched.find("7"), String::npos) << watched;
}

} // namespace

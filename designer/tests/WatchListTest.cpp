// Value texts of the evaluate and watch windows from a script stopped at a line (in its
// line hook, as the debugger stops it), and watches while no script runs; the two
// windows driven by the test robot, and their pictures.
#include "designer/tools/rptEvaluateForm.h"
#include "designer/tools/rptWatchForm.h"
#include "designer/tools/rptWatchList.h"
#include "platform/gfx/testing/PictureTest.h"
#include "platform/stdctrls/ComCtrlsToolBar.h"
#include "platform/stdctrls/StdCtrls.h"
#include "platform/testmain/TestPaths.h"
#include "platform/ui/WinApi.h"
#include "platform/ui/testing/TestRobot.h"

#include "platform/core/StringList.h"
#include "platform/core/Strings.h"
#include "script/Script.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// A PascalScript program with the engine's functions; the line hook runs Stopped when the
// program reaches the given line.
class StoppedScript : public testing::Test {
protected:
    void RunStoppedAt(Integer Line, std::function<void()> Stopped)
    {
        script.AddRTTI();
        script.GetLines()->SetText(
            "var s: String; b: Boolean; n: Integer; v: Variant;\r\n"
            "begin\r\n"
            "  s := 'abc';\r\n"
            "  b := True;\r\n"
            "  n := 42;\r\n"
            "  v := Null;\r\n"
            "  n := n + 1;\r\n"
            "end.\r\n");
        ASSERT_TRUE(script.Compile()) << script.ErrorText;
        Integer stops = 0;
        script.OnRunLine = TscRunLineEvent([&](TscScript*, const String&, const String& Pos) {
            if (Pos.rfind(IntToStr(Line) + ":", 0) == 0) {
                ++stops;
                Stopped();
            }
        });
        script.Execute();
        EXPECT_EQ(stops, 1);
    }
    TscScript script{nullptr};
};

TEST_F(StoppedScript, ValueTextsOfExpressionsEvaluatedWhereTheScriptStands)
{
    RunStoppedAt(7, [&] {
        const struct {
            const char* expression;
            const char* text;
        } cases[] = {
            {"s", "'abc'"},  {"s + 'x'", "'abcx'"}, {"b", "True"}, {"not b", "False"},
            {"n", "42"},     {"n * 2", "84"},       {"v", "Null"}, {"n > 40", "True"},
        };
        for (const auto& c : cases) EXPECT_EQ(EvaluateText(&script, c.expression), c.text) << c.expression;
        // What does not compile shows its error message as a string; a failure while it
        // runs shows the failure's message.
        const String broken = EvaluateText(&script, "s +");
        EXPECT_TRUE(broken.size() > 2 && broken.front() == '\'' && broken.back() == '\'') << broken;
        const String failed = EvaluateText(&script, "n div 0");
        EXPECT_FALSE(failed.empty());
        EXPECT_NE(failed.front(), '\'') << failed;
    });
}

TEST_F(StoppedScript, WatchesShowValuesOnlyWhileTheScriptRuns)
{
    TrptWatchList watches;
    watches.GetWatches()->SetText("n\r\ns\r\nb\r\nv\r\n");
    TStringList lines;
    watches.GetWatchLines(&lines);
    EXPECT_EQ(lines.GetText(), "n: not accessible\r\ns: not accessible\r\nb: not accessible\r\nv: not accessible\r\n");
    watches.Script = &script;
    watches.GetWatchLines(&lines);
    EXPECT_EQ(lines.Get(0), "n: not accessible");   // not running yet

    watches.ScriptRunning = true;
    RunStoppedAt(7, [&] { watches.GetWatchLines(&lines); });
    EXPECT_EQ(lines.GetText(), "n: 42\r\ns: 'abc'\r\nb: True\r\nv: Null\r\n");
}

// ---- the windows ----

using namespace plat::test;

class WatchWindows : public StoppedScript {
protected:
    WatchWindows()
    {
        owner.SetBounds(0, 0, 600, 500);
        watch = new TrptWatchForm(&owner);
        watch->SetBounds(100, 100, 260, 170);
        watch->Show();
        RunUntilIdle();
    }
    // Answers the next watch-mode dialog by typing Text and pressing Enter (or Esc).
    void AnswerWith(const String& Text, bool Accept = true, String* Shown = nullptr)
    {
        AnswerNextDialog([=](TCustomForm* Form) {
            auto* dialog = dynamic_cast<TrptEvaluateForm*>(Form);
            ASSERT_NE(dialog, nullptr);
            EXPECT_TRUE(dialog->WatchMode);
            EXPECT_TRUE(dialog->OkB->GetVisible());
            EXPECT_FALSE(dialog->ResultM->GetVisible());
            EXPECT_EQ(dialog->GetClientHeight(), dialog->OkB->GetTop() + dialog->OkB->GetHeight() + 4);
            if (Shown) *Shown = dialog->ExpressionE->GetText();
            TypeText(Text);
            PressKey(Accept ? VK_RETURN : VK_ESCAPE);
            EXPECT_EQ(dialog->ResultM->GetText(), "");   // Enter accepts, it does not evaluate
        });
    }
    std::vector<String> Shown() const
    {
        std::vector<String> lines;
        for (Integer i = 0; i < watch->WatchLB->GetItems()->GetCount(); ++i) lines.push_back(watch->WatchLB->GetItems()->Get(i));
        return lines;
    }
    void SelectLine(Integer Index)
    {
        const Integer h = watch->WatchLB->GetItemHeight();
        Click(watch->WatchLB, Point(20, Index * h + h / 2));
    }

    PlatformScope platform;
    TForm owner{nullptr};
    TrptWatchForm* watch = nullptr;
};

TEST_F(WatchWindows, TheEvaluateWindowShowsTheValueOnEnterAndClosesOnEsc)
{
    RunStoppedAt(7, [&] {
        auto* evaluate = new TrptEvaluateForm(&owner);
        evaluate->Script = &script;
        evaluate->ExpressionE->SetText("b");
        evaluate->Show();
        RunUntilIdle();
        EXPECT_EQ(evaluate->GetCaption(), "求值");
        EXPECT_EQ(evaluate->ExpressionE->GetSelLength(), 1);   // the given text, selected
        TypeText("n * 2");
        PressKey(VK_RETURN);
        EXPECT_EQ(evaluate->ResultM->GetText(), "84");
        // Selected again, so the next expression replaces it.
        EXPECT_EQ(evaluate->ExpressionE->GetSelLength(), 5);
        TypeText("s");
        PressKey(VK_RETURN);
        EXPECT_EQ(evaluate->ResultM->GetText(), "'abc'");
        EXPECT_TRUE(MatchesReference(Snapshot(evaluate), std::string(TALO_TEST_DATA) + "/evaluate.png",
                                     CompareOptions{16, {}, 40}));
        PressKey(VK_ESCAPE);
        EXPECT_FALSE(evaluate->GetVisible());
    });
}

TEST_F(WatchWindows, WatchesAreAddedEditedAndDeletedThroughTheEvaluateWindow)
{
    EXPECT_EQ(watch->GetCaption(), "监视列表");
    EXPECT_EQ(watch->AddB->GetHint(), "加入监视");
    AnswerWith("n");
    Click(watch->AddB);
    AnswerWith("s");
    Click(watch->AddB);
    AnswerWith("b", false);   // cancelled: nothing added
    Click(watch->AddB);
    EXPECT_EQ(watch->GetWatches()->GetText(), "n\r\ns\r\n");
    EXPECT_EQ(Shown(), (std::vector<String>{"n: not accessible", "s: not accessible"}));

    // Edit by a double click on a line: the dialog holds its expression.
    String shown;
    const Integer h = watch->WatchLB->GetItemHeight();
    AnswerWith("b", true, &shown);
    DoubleClick(watch->WatchLB, Point(20, h / 2));
    EXPECT_EQ(shown, "n");
    EXPECT_EQ(watch->GetWatches()->GetText(), "b\r\ns\r\n");

    // Delete: nothing without a line selected, else that line.
    watch->WatchLB->SetItemIndex(-1);
    Click(watch->DeleteB);
    Click(watch->EditB);
    EXPECT_EQ(PendingAnswers(), 0);
    EXPECT_EQ(watch->GetWatches()->GetCount(), 2);
    SelectLine(1);
    Click(watch->DeleteB);
    EXPECT_EQ(Shown(), std::vector<String>{"b: not accessible"});

    // While the script stands at a line the values show.
    watch->GetWatches()->Add("n");
    watch->SetScript(&script);
    watch->SetScriptRunning(true);
    RunStoppedAt(7, [&] { watch->UpdateWatches(); });
    EXPECT_EQ(Shown(), (std::vector<String>{"b: True", "n: 42"}));
    RunUntilIdle();
    EXPECT_TRUE(MatchesReference(Snapshot(watch), std::string(TALO_TEST_DATA) + "/watch.png", CompareOptions{16, {}, 40}));
}

TEST_F(WatchWindows, WhateverTheDialogAcceptsIsWatchedEvenAnEmptyExpression)
{
    AnswerWith("");
    Click(watch->AddB);
    AnswerWith("  ");
    Click(watch->AddB);
    EXPECT_EQ(watch->GetWatches()->GetText(), "\r\n  \r\n");
    EXPECT_EQ(Shown(), (std::vector<String>{": not accessible", "  : not accessible"}));
}

TEST_F(WatchWindows, TheWatchWindowCannotBeClosed)
{
    watch->Close();
    RunUntilIdle();
    EXPECT_TRUE(watch->GetVisible());
}

} // namespace

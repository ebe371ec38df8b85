// Value texts of the evaluate and watch windows from a script stopped at a line (in its
// line hook, as the debugger stops it), and watches while no script runs.
#include "designer/tools/rptWatchList.h"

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

} // namespace

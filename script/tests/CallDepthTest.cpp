// Script calls nested one inside the other: an endless recursion ends with a script error
// that names the call which went too deep, a script can catch it, and the host goes on
// running scripts; a thread with a small stack gets the error before its stack runs out.
#include "platform/core/Strings.h"
#include "script/ScriptItems.h"
#include "script/tests/ScriptHarness.h"

#include <gtest/gtest.h>

#include <pthread.h>

namespace {

using scripttest::Harness;

TEST(ScriptCallDepth, EndlessRecursionIsAScriptErrorInEveryLanguage)
{
    // Sum(1, 0) never reaches its stop; the host's Sum(1, 901) does.
    const struct {
        const char* language;
        const char* text;
        const char* callLine;   // the line of the recursive call
    } cases[] = {
        {"PascalScript",
         "function Sum(k, stop: Integer): Integer;\n"
         "begin\n"
         "  if k = stop then Result := 0\n"
         "  else Result := k + Sum(k + 1, stop);\n"
         "end;\n"
         "begin\n"
         "  Sum(1, 0);\n"
         "end.",
         "4"},
        {"C++Script",
         "int Sum(int k, int stop) {\n"
         "  if (k == stop) return 0;\n"
         "  return k + Sum(k + 1, stop);\n"
         "}\n"
         "{\n"
         "  Sum(1, 0);\n"
         "}",
         "3"},
        {"BasicScript",
         "Function Sum(k, stop)\n"
         "  If k = stop Then Return 0\n"
         "  Return k + Sum(k + 1, stop)\n"
         "End Function\n"
         "Sum(1, 0)\n",
         "3"},
        {"JScript",
         "function Sum(k, stop) {\n"
         "  if (k == stop) return 0;\n"
         "  return k + Sum(k + 1, stop);\n"
         "}\n"
         "Sum(1, 0);\n",
         "3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        Harness h(c.language);
        ASSERT_TRUE(h.Compile(c.text)) << h.Error();
        // Twice: the first failure leaves nothing behind that makes the second one differ.
        for (int run = 0; run < 2; ++run) {
            try {
                h.Script.Execute();
                ADD_FAILURE() << "the recursion ended";
            } catch (const EScriptStackOverflow& e) {
                const String begins = String("Stack overflow at ") + c.callLine + ":";
                EXPECT_EQ(e.Message().substr(0, begins.size()), begins) << e.Message();
                const String ends = "(Sum at depth " + IntToStr(kScriptCallDepthLimit) + ")";
                const String& m = e.Message();
                EXPECT_TRUE(m.size() > ends.size() && m.compare(m.size() - ends.size(), ends.size(), ends) == 0) << m;
            }
            EXPECT_FALSE(h.Script.Running);
        }
        // The program goes on: a deep recursion that ends runs to its end.
        EXPECT_EQ(h.Script.CallFunction("Sum", VarArrayOf({Variant(1), Variant(901)})).AsInteger(), 405450);
    }
}

const char* const kDown = "var Reached: Integer;\n"
                          "procedure Down(k: Integer);\n"
                          "begin\n"
                          "  Reached := k;\n"
                          "  Down(k + 1);\n"
                          "end;\n";

TEST(ScriptCallDepth, TheScriptCatchesTheError)
{
    Harness h;
    EXPECT_EQ(h.Run(String(kDown) + "begin\n"
                                    "  try\n"
                                    "    Down(1);\n"
                                    "  except\n"
                                    "    Print(ExceptionClassName);\n"
                                    "    Print(ExceptionMessage);\n"
                                    "  end;\n"
                                    "  Print(Reached);\n"
                                    "end."),
              "EScriptStackOverflow|Stack overflow at 5:7: too many nested script calls (Down at depth " +
                  IntToStr(kScriptCallDepthLimit) + ")|" + IntToStr(kScriptCallDepthLimit));
}

// Runs the script on a thread of its own with a stack of the given size: the message of
// the error that ended the run, or what went wrong instead.
String RunOnThread(TscScript& script, size_t stackSize)
{
    struct Run {
        TscScript* script;
        String outcome;
    } run{&script, "no error"};
    auto body = [](void* arg) -> void* {
        auto* r = static_cast<Run*>(arg);
        try {
            r->script->Execute();
        } catch (const EScriptStackOverflow& e) {
            r->outcome = e.Message();
        } catch (const Exception& e) {
            r->outcome = String("other error: ") + e.Message();
        }
        return nullptr;
    };
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, stackSize);
    pthread_t thread;
    const int started = pthread_create(&thread, &attr, body, &run);
    pthread_attr_destroy(&attr);
    if (started != 0)
        return "no thread";
    pthread_join(thread, nullptr);
    return run.outcome;
}

TEST(ScriptCallDepth, ASmallThreadStackEndsTheRecursionSooner)
{
    Harness h;
    ASSERT_TRUE(h.Compile(String(kDown) + "begin Down(1); end.")) << h.Error();
    const String message = RunOnThread(h.Script, 256 * 1024);
    const Integer reached = h.Script.Find("Reached")->ReadValue().AsInteger();
    EXPECT_EQ(message, "Stack overflow at 5:7: too many nested script calls (Down at depth " + IntToStr(reached) +
                           ")");
    EXPECT_GT(reached, 10);
    EXPECT_LT(reached, kScriptCallDepthLimit);
}

} // namespace

// A script that asks for more memory than the heap gives fails with its own "Out of
// memory" error, which its try-except catches; nothing else of the standard library
// leaves the run.
#include "platform/core/Exceptions.h"
#include "platform/testmain/LimitedMemory.h"
#include "script/Script.h"
#include "script/tests/ScriptHarness.h"

#include <gtest/gtest.h>

#include <new>

namespace {

using scripttest::Harness;
using scripttest::RunCase;

// Runs the script and gives what it printed, or the class and message of the error that
// left the run.
String OutcomeOfRun(Harness& h, const String& text)
{
    try {
        return h.Run(text);
    } catch (const Exception& e) {
        return "raised " + String(e.ClassName()) + ": " + e.Message();
    }
}

// A text doubled until the heap refuses, in a text variable (grown in place) and in a
// Variant (the operator), left to the caller or caught by the script.
TEST(ScriptOutOfMemory, ATextGrownPastTheHeapIsTheScriptsOutOfMemory)
{
    if (!plat::test::kAllocationFailuresThrow)
        GTEST_SKIP() << "the sanitizer's allocator ends the program instead of throwing";
    const RunCase cases[] = {
        {"PascalScript", "var s: String; i: Integer; begin s := 'ab'; for i := 1 to 40 do s := s + s; end.",
         "raised EOutOfMemory: Out of memory"},
        {"PascalScript", "var s: Variant; i: Integer; begin s := 'ab'; for i := 1 to 40 do s := s + s; end.",
         "raised EOutOfMemory: Out of memory"},
        {"PascalScript",
         "var s: String; i: Integer; begin s := 'ab'; try for i := 1 to 40 do s := s + s; "
         "except Print(ExceptionClassName); Print(ExceptionMessage); end; s := ''; Print('after'); end.",
         "EOutOfMemory|Out of memory|after"},
        {"JScript", "var s = \"ab\"; for (var i = 0; i < 40; i++) s = s + s;", "raised EOutOfMemory: Out of memory"},
    };
    for (const RunCase& c : cases) {
        const std::string outcome = plat::test::RunWithLimitedAddressSpace(size_t(32) << 20, [&] {
            Harness h(c.language);
            return OutcomeOfRun(h, c.text);
        });
        EXPECT_EQ(outcome, c.output) << c.text;
    }
}

// The same failure where it is made on purpose in every build: a value that the heap
// cannot hold, read inside a statement.
TEST(ScriptOutOfMemory, AValueTheHeapCannotHoldIsTheScriptsOutOfMemory)
{
    const RunCase cases[] = {
        {"PascalScript", "var s: String; begin s := 'a' + Huge; Print('no'); end.", "raised EOutOfMemory: Out of memory"},
        {"PascalScript", "begin try Print(Huge); except Print(ExceptionMessage); end; Print('after'); end.",
         "Out of memory|after"},
        {"BasicScript", "Try\nPrint(Huge)\nCatch\nPrint(ExceptionClassName)\nEnd Try\n", "EOutOfMemory"},
    };
    for (const RunCase& c : cases) {
        Harness h(c.language);
        h.Script.OnGetVarValue = [](const String&, TscVarType, const Variant&) -> Variant { throw std::bad_alloc(); };
        h.Script.AddVariable("Huge", "String", Variant(String()));
        EXPECT_EQ(OutcomeOfRun(h, c.text), c.output) << c.text;
    }
}

} // namespace

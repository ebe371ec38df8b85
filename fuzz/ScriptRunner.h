// Runs generated script programs one by one in child processes of the checking build and
// judges each: a program passes when it ends normally or with a script error, with no
// sanitizer report, no leak, no abort, no hang and within its memory. A failing program is
// reduced, statement by statement, to the shortest program that fails the same way.
//
// An engine (ScriptEngine) says what its scripts can reach, which languages it runs, and
// runs one program; the script engine on its own and as a report's script are two of
// them (ScriptPrograms.cpp).
#pragma once

#include "fuzz/ScriptGenerator.h"

#include <functional>

namespace scriptfuzz {

class ScriptEngine {
public:
    virtual ~ScriptEngine() = default;
    virtual String Name() const = 0;
    virtual std::vector<const ScriptDialect*> Dialects() const = 0;
    // Read once, in the parent, before any program runs.
    virtual ScriptSurface Surface() = 0;
    // The procedure the host calls with the main part, or '' for the main block.
    virtual String Entry() const = 0;
    // Compiles and runs the program text; a script error leaves as an Exception. False
    // (with the error in message) when the text does not compile.
    virtual bool Run(const ScriptDialect& dialect, const String& text, String& message) = 0;
};

struct RunLimits {
    Integer seconds = 5;
    // Growth of the resident memory over the parent's.
    Integer megabytes = 400;
};

struct Verdict {
    // '' for a pass; else what went wrong in a few words ("AddressSanitizer:
    // heap-use-after-free", "leak", "signal 11", "time limit", "memory limit").
    String fault;
    // The child's own account: the sanitizer's report, the compile error.
    String detail;
    bool compiled = true;

    bool Passed() const { return fault.empty(); }
};

// Runs the program in a child process under the limits.
Verdict RunProgram(ScriptEngine& engine, const ScriptDialect& dialect, const String& text, const RunLimits& limits);

// Runs the programs one after the other in one child process (the time limit holds for
// each, the memory limit for them all; leaks are looked for once, after the last) and
// gives the verdict of each: starting a child and looking for leaks cost more than most
// programs. A fault ends the child: the program running then fails, those after it run
// in a new child; a leak found at the end is traced to its program by running each
// again on its own.
std::vector<Verdict> RunPrograms(ScriptEngine& engine, const ScriptDialect& dialect, const std::vector<String>& texts,
                                 const RunLimits& limits);

// The shortest program found (by dropping statements) that fails with the same fault.
ScriptProgram ReduceProgram(ScriptEngine& engine, const ScriptDialect& dialect, const ScriptProgram& program,
                            const Verdict& verdict, const RunLimits& limits);

}  // namespace scriptfuzz

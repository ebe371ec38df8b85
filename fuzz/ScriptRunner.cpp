#include "fuzz/ScriptRunner.h"

#include "platform/core/Exceptions.h"
#include "platform/ui/Backend.h"

#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <new>
#include <sstream>
#include <thread>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace scriptfuzz {

namespace {

// The child's exit codes besides 0 (ended, or ended in a script error).
constexpr int kNotCompiled = 70;
constexpr int kForeignException = 71;
constexpr int kLeaked = 72;

// Where the child is, in memory it shares with the parent: the program it runs and how
// many it has begun (the parent's time limit starts again with each).
struct ChildProgress {
    volatile int running = -1;
    volatile int finished = 0;
};

// Runs each program; a program that does not compile is noted on stderr and the child
// ends with kNotCompiled when it is the only one.
[[noreturn]] void RunChild(ScriptEngine& engine, const ScriptDialect& dialect, const std::vector<String>& texts,
                           size_t first, ChildProgress* progress)
{
    int code = 0;
    for (size_t i = first; i < texts.size(); ++i) {
        progress->running = int(i);
        try {
            String message;
            if (!engine.Run(dialect, texts[i], message)) {
                std::fprintf(stderr, "program %d does not compile: %s\n", int(i), message.c_str());
                code = texts.size() == 1 ? kNotCompiled : 0;
            }
        } catch (const Exception&) {
            // A script error: the sound end of a faulty script.
        } catch (const plat::ELoopStalled&) {
            // A window waits for a user no run has.
        } catch (const std::exception& e) {
            std::fprintf(stderr, "exception left the engine: %s\n", e.what());
            std::fflush(stderr);
            ::_exit(kForeignException);
        }
        progress->finished = int(i) + 1;
    }
    progress->running = -1;
#if defined(__SANITIZE_ADDRESS__)
    if (code == 0 && __lsan_do_recoverable_leak_check() != 0)
        code = kLeaked;
#endif
    std::fflush(stderr);
    ::_exit(code);
}

size_t ResidentBytes(pid_t pid)
{
    std::ifstream statm("/proc/" + std::to_string(pid) + "/statm");
    size_t size = 0;
    size_t resident = 0;
    statm >> size >> resident;
    return resident * size_t(::sysconf(_SC_PAGESIZE));
}

String ReadAll(FILE* file)
{
    String s;
    std::rewind(file);
    char buf[4096];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, file)) > 0;)
        s.append(buf, n);
    return s;
}

// The first line of the child's report that names the fault.
String FaultOf(const String& report, int status)
{
    std::istringstream lines(report);
    for (std::string line; std::getline(lines, line);) {
        for (const char* tool : {"AddressSanitizer", "LeakSanitizer", "UndefinedBehaviorSanitizer"}) {
            const size_t at = line.find(String("ERROR: ") + tool);
            if (at != String::npos) {
                String what = line.substr(at + 7);
                // "AddressSanitizer: heap-use-after-free on address 0x..." keeps its kind.
                const size_t on = what.find(" on ");
                return on == String::npos ? what : what.substr(0, on);
            }
        }
        if (line.find("runtime error:") != String::npos)
            return "UndefinedBehaviorSanitizer: " + line.substr(line.find("runtime error:") + 15);
    }
    if (WIFSIGNALED(status))
        return "signal " + std::to_string(WTERMSIG(status));
    if (WIFEXITED(status)) {
        switch (WEXITSTATUS(status)) {
        case 0:
        case kNotCompiled:
            return "";
        case kForeignException:
            return "exception left the engine";
        case kLeaked:
            return "leak";
        default:
            return "exit " + std::to_string(WEXITSTATUS(status));
        }
    }
    return "unknown end";
}

// Whether two faults are the same for the reduction: the same kind of report; for
// undefined behaviour the same kind of check, whatever its values.
bool SameFault(const String& a, const String& b)
{
    if (a.rfind("UndefinedBehaviorSanitizer: ", 0) == 0 && b.rfind("UndefinedBehaviorSanitizer: ", 0) == 0)
        return a.substr(0, 50).find_first_of("0123456789") == b.substr(0, 50).find_first_of("0123456789");
    return a == b;
}

// Runs texts[first...] in one child: the verdict of the program the child ended in
// (pass when it ended after the last), with its index.
std::pair<size_t, Verdict> RunChildProcess(ScriptEngine& engine, const ScriptDialect& dialect,
                                           const std::vector<String>& texts, size_t first, const RunLimits& limits)
{
    auto* progress = static_cast<ChildProgress*>(
        ::mmap(nullptr, sizeof(ChildProgress), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
    new (progress) ChildProgress;
    FILE* report = std::tmpfile();
    // The child starts with the parent's pages: it may grow by the limit beyond them.
    const size_t limit = ResidentBytes(::getpid()) + (size_t(limits.megabytes) << 20);
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(::fileno(report), 2);
        RunChild(engine, dialect, texts, first, progress);
    }
    int status = 0;
    const int ticks = limits.seconds * 200;
    String killed;
    int running = -1;
    for (int tick = 0;; ++tick) {
        if (::waitpid(child, &status, WNOHANG) == child)
            break;
        if (progress->running != running) {
            running = progress->running;
            tick = 0;
        }
        if (killed.empty() && tick >= ticks)
            killed = "time limit";
        else if (killed.empty() && ResidentBytes(child) > limit)
            killed = "memory limit";
        if (!killed.empty() && ::kill(child, SIGKILL) == 0) {
            ::waitpid(child, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    Verdict v;
    v.detail = ReadAll(report);
    std::fclose(report);
    v.fault = killed.empty() ? FaultOf(v.detail, status) : killed;
    v.compiled = !(WIFEXITED(status) && WEXITSTATUS(status) == kNotCompiled) &&
                 v.detail.find(" does not compile: ") == String::npos;
    // The program the child ended in; after the last one, a leak belongs to them all.
    size_t at = progress->running >= 0 ? size_t(progress->running) : texts.size();
    if (!v.Passed() && at == texts.size() && size_t(progress->finished) < texts.size())
        at = size_t(progress->finished);
    ::munmap(progress, sizeof(ChildProgress));
    return {at, v};
}

}  // namespace

Verdict RunProgram(ScriptEngine& engine, const ScriptDialect& dialect, const String& text, const RunLimits& limits)
{
    return RunChildProcess(engine, dialect, {text}, 0, limits).second;
}

std::vector<Verdict> RunPrograms(ScriptEngine& engine, const ScriptDialect& dialect, const std::vector<String>& texts,
                                 const RunLimits& limits)
{
    std::vector<Verdict> verdicts(texts.size());
    for (size_t first = 0; first < texts.size();) {
        auto [at, v] = RunChildProcess(engine, dialect, texts, first, limits);
        // Programs that did not compile say so in the child's account.
        for (size_t i = first; i < std::min(at, texts.size()); ++i)
            verdicts[i].compiled = v.detail.find("program " + std::to_string(i) + " does not compile") == String::npos;
        if (v.Passed())
            break;
        if (at < texts.size()) {
            verdicts[at] = v;
            first = at + 1;
            continue;
        }
        // A leak of the whole run: each program again on its own.
        for (size_t i = first; i < texts.size(); ++i)
            verdicts[i] = RunProgram(engine, dialect, texts[i], limits);
        break;
    }
    // What the programs before left in the engine (a report they changed) may keep one
    // from compiling: it is judged again on its own.
    for (size_t i = 0; i < texts.size(); ++i)
        if (!verdicts[i].compiled && texts.size() > 1)
            verdicts[i] = RunProgram(engine, dialect, texts[i], limits);
    return verdicts;
}

ScriptProgram ReduceProgram(ScriptEngine& engine, const ScriptDialect& dialect, const ScriptProgram& program,
                            const Verdict& verdict, const RunLimits& limits)
{
    // The statements as (list, index) pairs; a candidate keeps a subset of them.
    using Lists = std::vector<String> ScriptProgram::*;
    const Lists lists[] = {&ScriptProgram::handler, &ScriptProgram::recursion, &ScriptProgram::main};
    std::vector<std::pair<int, String>> kept;
    for (int l = 0; l < 3; ++l)
        for (const String& st : program.*lists[l])
            kept.emplace_back(l, st);
    auto build = [&](const std::vector<std::pair<int, String>>& statements) {
        ScriptProgram p = program;
        for (const Lists l : lists)
            (p.*l).clear();
        for (const auto& [l, st] : statements)
            (p.*lists[l]).push_back(st);
        return p;
    };
    auto fails = [&](const std::vector<std::pair<int, String>>& statements) {
        const Verdict v = RunProgram(engine, dialect, dialect.Render(build(statements), engine.Entry()), limits);
        return !v.Passed() && SameFault(v.fault, verdict.fault);
    };
    // Drops chunks of halving size while the program still fails the same way, then
    // single statements again until none can go.
    for (size_t chunk = kept.size() / 2; chunk >= 1; chunk /= 2) {
        for (size_t start = 0; start < kept.size();) {
            std::vector<std::pair<int, String>> candidate(kept.begin(), kept.begin() + long(start));
            candidate.insert(candidate.end(), kept.begin() + long(std::min(start + chunk, kept.size())), kept.end());
            if (fails(candidate))
                kept = std::move(candidate);
            else
                start += chunk;
        }
    }
    return build(kept);
}

}  // namespace scriptfuzz

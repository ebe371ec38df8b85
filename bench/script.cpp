// The two script engines on the same programs: a loop of 10,000,000 passes of integer
// arithmetic and a comparison, a recursive fib(27) (635,621 calls), and a text grown by
// 60,000 appends of one character and then scanned character by character. The script
// engine runs them as compiled PascalScript, the Pascal interpreter straight from the
// text; Lua 5.4 runs the same programs as the floor of both, when the benchmarks were
// built with it. Also the script engine calling a host function 100,000 times, and the
// interpreter running a program of 20 MB with the peak memory that takes, and calling a
// routine of a used unit of 1 MB 100,000 times. Each script is
// compiled (or loaded) once and run several times; the figures are per run, with the
// time per pass, call or append. Then the script engine alone: 100,000 appends to a text
// in three languages (a typed String in PascalScript, untyped variables in JScript and
// BasicScript), and the compile of scripts of 10,000 and 40,000 lines, one statement a
// line.
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "bench/Bench.h"
#include "interp/Program.h"
#include "platform/core/StringList.h"
#include "platform/core/Strings.h"
#include "platform/rtti/Modules.h"
#include "script/Script.h"

#ifdef TALO_LUA_FLOOR
#include <lua.hpp>
#endif

namespace {

constexpr const char* kLargeProgramAlone = "--large-program";

struct Program {
    std::string name;
    double units;         // passes, calls or appends of one run
    const char* unit;     // "pass", "call" or "append"
    std::string pascal;   // PascalScript; after a "program" heading the interpreter's text
    std::string lua;
    int engineRuns;       // the interpreter runs from the text, slow by design: fewer runs
    int interpreterRuns;  // 0: not run
};

// A count as the programs' texts and names write it ("10,000,000").
std::string Grouped(long long n)
{
    std::string digits = std::to_string(n), out;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += ',';
        out += digits[i];
    }
    return out;
}

// The programs at their size (smaller in a quick run).
std::vector<Program> Programs()
{
    const int passes = bench::Size(10000000, 10000);
    const int fib = bench::Size(27, 12);
    long long previous = 0, current = 1;   // fib(0), fib(1); then fib(fib), fib(fib + 1)
    for (int i = 0; i < fib; ++i) {
        current += previous;
        previous = current - previous;
    }
    const long long fibCalls = 2 * current - 1;   // fib(n) makes 2 fib(n + 1) - 1 calls
    const int appends = bench::Size(60000, 600);
    const std::string p = std::to_string(passes), f = std::to_string(fib), n = std::to_string(appends);
    return {
        {"loop of " + Grouped(passes) + " passes", double(passes), "pass",
         "var i, n: Integer;\n"
         "begin\n"
         "  n := 0;\n"
         "  for i := 1 to " + p + " do begin\n"
         "    n := n + i mod 7 * 3;\n"
         "    if n > 100000 then n := n - 100000;\n"
         "  end;\n"
         "end.",
         "local n = 0\n"
         "for i = 1, " + p + " do\n"
         "  n = n + i % 7 * 3\n"
         "  if n > 100000 then n = n - 100000 end\n"
         "end\n",
         5, 3},
        {"recursive fib(" + f + ")", double(fibCalls), "call",
         "function Fib(n: Integer): Integer;\n"
         "begin if n < 2 then Result := n else Result := Fib(n - 1) + Fib(n - 2); end;\n"
         "var r: Integer;\n"
         "begin r := Fib(" + f + "); end.",
         "local function fib(n) if n < 2 then return n end return fib(n - 1) + fib(n - 2) end\n"
         "local r = fib(" + f + ")\n",
         5, 3},
        {Grouped(appends) + " appends to a text, then a scan", double(appends), "append",
         "var s: String; i, n: Integer;\n"
         "begin\n"
         "  s := '';\n"
         "  for i := 1 to " + n + " do s := s + 'x';\n"
         "  n := 0;\n"
         "  for i := 1 to " + n + " do if s[i] = 'x' then n := n + 1;\n"
         "end.",
         "local s = ''\n"
         "for i = 1, " + n + " do s = s .. 'x' end\n"
         "local n = 0\n"
         "for i = 1, " + n + " do if string.sub(s, i, i) == 'x' then n = n + 1 end end\n",
         5, 3},
    };
}

void PerUnit(const char* unit, bench::Figure f, double units)
{
    std::printf("  %-46s %10.1f ns\n", (std::string("per ") + unit).c_str(), f.median * 1e9 / units);
}

void Report(const std::string& name, bench::Figure f, const std::optional<bench::Figure>& floor)
{
    if (floor)
        bench::Report(name, f, "Lua 5.4", *floor);
    else
        bench::Report(name, f);
}

TscScript* Compiled(TscScript& script, const std::string& text)
{
    script.GetLines()->SetText(text);
    if (!script.Compile()) {
        std::printf("compile error %s %s\n", script.ErrorPosition.c_str(), script.ErrorText.c_str());
        return nullptr;
    }
    return &script;
}

#ifdef TALO_LUA_FLOOR
// The program loaded once and run as often as asked; nothing when Lua fails.
std::optional<bench::Figure> LuaFloor(const Program& p)
{
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    std::optional<bench::Figure> figure;
    if (luaL_loadstring(L, p.lua.c_str()) == LUA_OK) {
        bool failed = false;
        figure = bench::Time(p.engineRuns, [&] {
            lua_pushvalue(L, -1);
            failed = failed || lua_pcall(L, 0, 0, 0) != LUA_OK;
        });
        if (failed)
            figure.reset();
    }
    if (!figure)
        std::printf("Lua failed on %s: %s\n", p.name.c_str(), lua_tostring(L, -1));
    lua_close(L);
    return figure;
}
#else
std::optional<bench::Figure> LuaFloor(const Program&)
{
    return std::nullopt;
}
#endif

// The same appends in each language; the figure per append.
int Appends()
{
    const int appends = bench::Size(100000, 1000);
    const std::string n = std::to_string(appends);
    const struct {
        const char* language;
        std::string text;
    } programs[] = {
        {"PascalScript", "var s: String; i: Integer; begin s := ''; for i := 1 to " + n + " do s := s + 'x'; end."},
        {"JScript", "var s = \"\", i; for (i = 1; i <= " + n + "; i++) s = s + \"x\";"},
        {"BasicScript", "Dim s\ns = \"\"\nFor i = 1 To " + n + "\ns = s & \"x\"\nNext\n"},
    };
    int failed = 0;
    for (const auto& p : programs) {
        TscScript script(nullptr);
        script.AddRTTI();
        script.SyntaxType = p.language;
        if (TscScript* s = Compiled(script, p.text)) {
            const auto f = bench::Time(5, [&] { s->Execute(); });
            bench::Report("script engine: " + Grouped(appends) + " appends, " + p.language, f);
            PerUnit("append", f, appends);
        } else {
            ++failed;
        }
    }
    return failed;
}

// A PascalScript text of the given number of lines compiled anew each run; the figure
// per line.
int LongCompiles()
{
    int failed = 0;
    for (int lines : bench::Sizes({10000, 40000}, 1000)) {
        std::string text = "var n: Integer;\nbegin\n";
        for (int i = 0; i < lines - 3; ++i)
            text += "  n := n + 1;\n";
        text += "end.";
        TscScript script(nullptr);
        script.AddRTTI();
        script.GetLines()->SetText(text);
        bool ok = true;
        const auto f = bench::Time(3, [&] {
            script.Clear();
            ok = ok && script.Compile();
        });
        if (!ok) {
            std::printf("compile error %s %s\n", script.ErrorPosition.c_str(), script.ErrorText.c_str());
            ++failed;
            continue;
        }
        bench::Report("script engine: compile of " + std::to_string(lines) + " lines", f);
        PerUnit("line", f, lines);
    }
    return failed;
}

// A program of about 20 MB: 2,000 routines of 10 KB of statements, each called twice, so
// that every token is read three times.
String LargeProgram()
{
    String text = "program Large;\nvar Total: Integer;\n";
    const int routines = bench::Size(2000, 20);
    for (int r = 0; r < routines; ++r) {
        const std::string n = std::to_string(r);
        text += "procedure P" + n + ";\nvar a, b: Integer; s: String;\nbegin\n  a := " + n + "; s := '';\n";
        for (int k = 0; k < 150; ++k)
            text += "  b := a * 3 + " + std::to_string(k) + "; s := s + 'ab'; if b > 1000 then a := b mod 1000;\n";
        text += "  Total := Total + a;\nend;\n";
    }
    text += "begin\n  Total := 0;\n";
    for (int r = 0; r < routines; ++r)
        text += "  P" + std::to_string(r) + "; P" + std::to_string(r) + ";\n";
    return text + "end.\n";
}

// 100,000 calls of a routine of a used unit of about 1 MB (its other routines make the
// size): each call goes into the unit's text and back into the program's.
int CallsIntoAUnit()
{
    const int calls = bench::Size(100000, 1000);
    const size_t unitSize = size_t(bench::Size(1 << 20, 1 << 14));
    String unit = "unit Big;\ninterface\nfunction Twice(n: Integer): Integer;\nimplementation\n"
                  "function Twice(n: Integer): Integer;\nbegin Result := n * 2; end;\n";
    for (int r = 0; unit.size() < unitSize; ++r)
        unit += "procedure Filler" + std::to_string(r) + ";\nvar a: Integer;\nbegin a := " + std::to_string(r) +
                "; a := a * 3 + 1; a := a mod 7; a := a - 1; a := a + 2; end;\n";
    unit += "end.\n";
    TPasInterpreterProgram program;
    program.OnGetUnitSource = [&unit](const String& name, String& source, bool& done) {
        if (SameText(name, "Big")) {
            source = unit;
            done = true;
        }
    };
    program.GetPas()->SetText("program P;\nuses Big;\nvar i, n: Integer;\n"
                              "begin n := 0; for i := 1 to " + std::to_string(calls) +
                              " do n := n + Twice(i) mod 5; end.");
    try {
        const auto f = bench::Time(3, [&] { program.Run(); });
        bench::Report("interpreter: " + Grouped(calls) + " calls into a unit of " + std::to_string(unit.size() >> 10) +
                          " KB", f);
        PerUnit("call", f, calls);
    } catch (const Exception& e) {
        std::printf("interpreter failed on the calls into a unit: %s\n", e.Message().c_str());
        return 1;
    }
    return 0;
}

// The memory the process holds now, and at most so far, in bytes.
long Memory()
{
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return resident * sysconf(_SC_PAGESIZE);
}
long PeakMemory()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss * 1024L;
}

// Runs the large program and prints its time and its peak memory beside the text's size.
// Called in a process started for it alone (see RunLargeProgram), whose heap holds
// nothing else: the peak is what the interpreter takes. False when it failed.
bool LargeProgramAlone()
{
    const String text = LargeProgram();
    const long before = Memory();
    TPasInterpreterProgram program;
    program.GetPas()->SetText(text);
    try {
        const double t0 = bench::Now();
        program.Run();
        const double t = bench::Now() - t0;
        bench::Report("interpreter: a program of " + std::to_string(text.size() >> 20) + " MB", bench::Figure{t, t});
    } catch (const Exception& e) {
        std::printf("interpreter failed on the large program: %s\n", e.Message().c_str());
        return false;
    }
    const long peak = PeakMemory() - before;
    std::printf("  %-46s %10.1f MB, %.1f bytes per byte of text\n", "peak memory beyond the text",
                double(peak) / (1 << 20), double(peak) / double(text.size()));
    return true;
}

// Runs this program again with kLargeProgramAlone: a forked child would reuse the pages
// the other cases left in the heap, and its peak would not count them.
bool RunLargeProgram()
{
    std::fflush(stdout);
    const pid_t child = fork();
    if (child == 0) {
        char* const args[] = {const_cast<char*>("bench_script"), const_cast<char*>(kLargeProgramAlone), nullptr};
        execv("/proc/self/exe", args);
        std::_Exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return child > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

int main(int argc, char** argv)
{
    plat::StartModules();
    if (argc > 1 && std::string(argv[1]) == kLargeProgramAlone) {
        const bool ok = LargeProgramAlone();
        plat::StopModules();
        return ok ? 0 : 1;
    }
    int failed = 0;
    for (const Program& p : Programs()) {
        const std::optional<bench::Figure> floor = LuaFloor(p);
        if (floor) {
            bench::Report("Lua 5.4: " + p.name, *floor);
            PerUnit(p.unit, *floor, p.units);
        }
        {
            TscScript script(nullptr);
            script.AddRTTI();
            if (TscScript* s = Compiled(script, p.pascal)) {
                const auto f = bench::Time(p.engineRuns, [&] { s->Execute(); });
                Report("script engine: " + p.name, f, floor);
                PerUnit(p.unit, f, p.units);
            } else {
                ++failed;
            }
        }
        if (p.interpreterRuns > 0) {
            TPasInterpreterProgram program;
            program.GetPas()->SetText("program P;\n" + p.pascal);
            try {
                const auto f = bench::Time(p.interpreterRuns, [&] { program.Run(); });
                Report("interpreter: " + p.name, f, floor);
                PerUnit(p.unit, f, p.units);
            } catch (const Exception& e) {
                std::printf("interpreter failed on %s: %s\n", p.name.c_str(), e.Message().c_str());
                ++failed;
            }
        }
    }
    {
        TscScript script(nullptr);
        script.AddRTTI();   // first: the declaration's type names are the built-in ones
        long long sum = 0;
        script.AddMethod("function Host(a, b: Integer): Integer",
                         [&sum](TObject*, TClass, const String&, Variant& params) {
                             const Integer a = params.GetElement({0}).AsInteger();
                             sum += a;
                             return Variant(a + params.GetElement({1}).AsInteger());
                         });
        const int calls = bench::Size(100000, 1000);
        if (TscScript* s = Compiled(script, "var i, n: Integer;\n"
                                            "begin for i := 1 to " + std::to_string(calls) + " do n := Host(i, 1); end.")) {
            const auto f = bench::Time(5, [&] { s->Execute(); });
            bench::Report("script engine: host function called " + Grouped(calls) + " times", f);
            PerUnit("call", f, calls);
        } else {
            ++failed;
        }
        failed += sum == 0;
    }
    failed += CallsIntoAUnit();
    failed += Appends();
    failed += LongCompiles();
    failed += !RunLargeProgram();
    plat::StopModules();
    return failed;
}

// Generates random script programs from what the engines register and runs each in a
// child process under the checking build's sanitizers (ScriptGenerator.h, ScriptRunner.h).
//
//   fuzz_scripts check [COUNT [SEED]]   COUNT programs per engine and language from SEED
//                                       on (the fixed set the tests run); a failing
//                                       program is reduced and printed; exit 1 then
//   fuzz_scripts run MINUTES DIR        programs from seeds of the clock until the time is
//                                       up; each failing one reduced into DIR
//   fuzz_scripts show ENGINE LANGUAGE SEED     the program of that seed
//   fuzz_scripts replay ENGINE LANGUAGE FILE   runs a program text and judges it
//   fuzz_scripts surface                what each engine's scripts reach
//
// Engines: script (the script engine with its registration modules), report (the same
// program as a report's script: the main part runs from a data band's OnBeforePrint
// while the report is prepared, and from a text object's OnPreviewClick afterwards).
// Languages: pascal, cpp.
#include "fuzz/ScriptRunner.h"

#include "platform/core/Clock.h"
#include "platform/core/StringList.h"
#include "platform/core/Strings.h"
#include "platform/data/MemoryDataSet.h"
#include "platform/rtti/Modules.h"
#include "platform/ui/testing/TestRobot.h"
#include "report/rptBands.h"
#include "report/rptDBDataSet.h"
#include "report/rptMemoView.h"
#include "report/rptOptions.h"
#include "report/rptPages.h"
#include "report/rptReport.h"
#include "script/Script.h"

#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>

using namespace scriptfuzz;

namespace {

const char* const kEntry = "FuzzMain";

// The machine's own clock (the platform's runs virtual under the test robot).
double WallSeconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

class ScriptOnly : public ScriptEngine {
public:
    String Name() const override { return "script"; }
    std::vector<const ScriptDialect*> Dialects() const override { return {&PascalDialect(), &CppDialect()}; }
    ScriptSurface Surface() override
    {
        TscScript script(nullptr);
        script.AddRTTI();
        return ScriptSurface::Read(script);
    }
    String Entry() const override { return ""; }
    bool Run(const ScriptDialect& dialect, const String& text, String& message) override
    {
        TscScript script(nullptr);
        script.SyntaxType = dialect.Language();
        script.AddRTTI();
        script.GetLines()->SetText(text);
        if (!script.Compile()) {
            message = script.ErrorPosition + " " + script.ErrorText;
            return false;
        }
        SetHostValues(script);
        script.Execute();
        return true;
    }
};

// A report of one page: a title band with a text object, a data band over a table of
// three rows with a text object; the data band's OnBeforePrint and the text object's
// OnPreviewClick call the program's main part.
class InReport : public ScriptEngine {
public:
    String Name() const override { return "report"; }
    std::vector<const ScriptDialect*> Dialects() const override { return {&PascalDialect(), &CppDialect()}; }
    ScriptSurface Surface() override
    {
        Report r("PascalScript", "begin end.");
        r.report.PrepareScript();
        return ScriptSurface::Read(*r.report.GetScript());
    }
    String Entry() const override { return kEntry; }
    bool Run(const ScriptDialect& dialect, const String& text, String& message) override
    {
        Report r(dialect.Language(), text);
        bool compiled = true;
        r.report.OnAfterScriptCompile = [&](TObject*) { SetHostValues(*r.report.GetScript()); };
        if (!r.report.PrepareReport()) {
            message = r.report.GetErrorLog()->GetText();
            // A compile error is logged under the script's own heading.
            compiled = message.find("Script") == String::npos || message.find(":") == String::npos ||
                       r.report.GetScript()->ErrorText.empty();
            return compiled;
        }
        bool modified = false;
        r.report.DoPreviewClick(r.clicked, mbLeft, {}, modified, false);
        return true;
    }

private:
    struct Report {
        Report(const String& language, const String& text)
        {
            table.GetFieldDefs()->Add("Name", ftString, 20);
            table.GetFieldDefs()->Add("Qty", ftInteger);
            table.CreateDataSet();
            for (int i = 1; i <= 3; ++i)
                table.AppendRecord({"Item" + IntToStr(i), i});
            table.First();
            report.GetEngineOptions()->SetNewSilentMode(simSilent);
            auto* data = new TrptDBDataset(&owner);
            data->SetName("rptDBDataset1");
            data->SetDataSet(&table);
            report.GetDataSets()->AddDataSet(data);
            auto* page = new TrptReportPage(&report);
            page->SetName("Page1");
            auto* title = new TrptReportTitle(page);
            title->SetName("ReportTitle1");
            title->SetBounds(0, 0, 300, 20);
            clicked = Memo(title, "Memo1");
            clicked->OnPreviewClick = kEntry;
            auto* band = new TrptMasterData(page);
            band->SetName("MasterData1");
            band->SetBounds(0, 40, 300, 20);
            band->SetDataSet(data);
            band->OnBeforePrint = kEntry;
            Memo(band, "Memo2");
            report.SetScriptLanguage(language);
            report.GetScriptText()->SetText(text);
        }
        TrptMemoView* Memo(TrptBand* band, const char* name)
        {
            auto* memo = new TrptMemoView(band);
            memo->SetName(name);
            memo->SetBounds(0, 0, 100, 18);
            memo->SetText(u"[rptDBDataset1.\"Name\"]");
            return memo;
        }

        TMemoryDataSet table{nullptr};
        TComponent owner{nullptr};
        TrptReport report{nullptr};
        TrptMemoView* clicked = nullptr;
    };
};

std::vector<std::unique_ptr<ScriptEngine>> Engines()
{
    std::vector<std::unique_ptr<ScriptEngine>> engines;
    engines.push_back(std::make_unique<ScriptOnly>());
    engines.push_back(std::make_unique<InReport>());
    return engines;
}

// Programs of the fixed set that fail through a fault not mended yet, each with its
// note; they run again once it is.
const std::set<std::tuple<String, String, uint64_t>>& KnownFailing()
{
    static const std::set<std::tuple<String, String, uint64_t>> known = {};
    return known;
}

String ShortName(const ScriptDialect& d)
{
    return d.Language() == "C++Script" ? "cpp" : "pascal";
}

const ScriptDialect* DialectNamed(ScriptEngine& engine, const String& name)
{
    for (const ScriptDialect* d : engine.Dialects())
        if (ShortName(*d) == name)
            return d;
    return nullptr;
}

ScriptEngine* EngineNamed(std::vector<std::unique_ptr<ScriptEngine>>& engines, const String& name)
{
    for (auto& e : engines)
        if (e->Name() == name)
            return e.get();
    return nullptr;
}

// Generates, runs and judges one program; a failing one is reduced and described.
struct Outcome {
    Verdict verdict;
    String reduced;
};
Outcome Try(ScriptEngine& engine, const ScriptSurface& surface, const ScriptDialect& dialect, uint64_t seed,
            const RunLimits& limits)
{
    const ScriptProgram program = ScriptGenerator(surface, dialect, seed).Generate();
    Outcome o;
    o.verdict = RunProgram(engine, dialect, dialect.Render(program, engine.Entry()), limits);
    if (!o.verdict.Passed()) {
        const ScriptProgram small = ReduceProgram(engine, dialect, program, o.verdict, limits);
        const String text = dialect.Render(small, engine.Entry());
        o.reduced = "engine " + engine.Name() + ", " + ShortName(dialect) + ", seed " + IntToStr(Int64(seed)) +
                    ": " + o.verdict.fault + "\n" + text + "\n--- what the run reported:\n" +
                    RunProgram(engine, dialect, text, limits).detail;
    }
    return o;
}

int Check(Integer count, uint64_t first)
{
    auto engines = Engines();
    const RunLimits limits;
    int failed = 0;
    for (auto& engine : engines) {
        const ScriptSurface surface = engine->Surface();
        for (const ScriptDialect* dialect : engine->Dialects()) {
            int notCompiled = 0;
            const double start = WallSeconds();
            for (uint64_t seed = first; seed < first + uint64_t(count); ++seed) {
                if (KnownFailing().count({engine->Name(), ShortName(*dialect), seed}))
                    continue;
                const Outcome o = Try(*engine, surface, *dialect, seed, limits);
                notCompiled += o.verdict.compiled ? 0 : 1;
                if (!o.verdict.Passed()) {
                    ++failed;
                    std::printf("FAILED %s\n", o.reduced.c_str());
                }
            }
            std::printf("%s %s: %d programs, %d did not compile, %.1f s\n", engine->Name().c_str(),
                        ShortName(*dialect).c_str(), count, notCompiled,
                        WallSeconds() - start);
            std::fflush(stdout);
            // Programs that do not compile reach nothing: the generator writes them wrong.
            if (notCompiled > count / 10) {
                ++failed;
                std::printf("FAILED: too many programs do not compile\n");
            }
        }
    }
    return failed ? 1 : 0;
}

int Fuzz(Integer minutes, const String& folder)
{
    auto engines = Engines();
    std::vector<ScriptSurface> surfaces;
    for (auto& e : engines)
        surfaces.push_back(e->Surface());
    std::filesystem::create_directories(folder);
    const RunLimits limits;
    const time_t end = std::time(nullptr) + time_t(minutes) * 60;
    uint64_t seed = uint64_t(std::time(nullptr)) * 1000;
    Integer runs = 0;
    Integer failures = 0;
    while (std::time(nullptr) < end) {
        for (size_t e = 0; e < engines.size(); ++e) {
            for (const ScriptDialect* dialect : engines[e]->Dialects()) {
                const Outcome o = Try(*engines[e], surfaces[e], *dialect, seed, limits);
                ++runs;
                if (!o.verdict.Passed()) {
                    ++failures;
                    const String name = folder + "/" + engines[e]->Name() + "-" + ShortName(*dialect) + "-" +
                                        IntToStr(Int64(seed)) + ".txt";
                    std::ofstream(name) << o.reduced;
                    std::printf("%s: %s\n", name.c_str(), o.verdict.fault.c_str());
                    std::fflush(stdout);
                }
            }
        }
        ++seed;
    }
    std::printf("%d programs, %d failed\n", runs, failures);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    setenv("TALO_BACKEND", "headless", 0);
    const std::vector<String> args(argv + 1, argv + argc);
    if (args.empty()) {
        std::fprintf(stderr,
                     "usage: %s check [COUNT [SEED]] | run MINUTES DIR | show ENGINE LANGUAGE SEED | "
                     "replay ENGINE LANGUAGE FILE | surface\n",
                     argv[0]);
        return 2;
    }
    plat::StartModules();
    int result = 2;
    {
        plat::test::PlatformScope platform;
        auto engines = Engines();
        if (args[0] == "check") {
            result = Check(args.size() > 1 ? StrToInt(args[1]) : 100, args.size() > 2 ? StrToInt64(args[2]) : 1);
        } else if (args[0] == "run" && args.size() == 3) {
            result = Fuzz(StrToInt(args[1]), args[2]);
        } else if (args[0] == "surface") {
            for (auto& e : engines) {
                const ScriptSurface s = e->Surface();
                std::printf("%s: %s\n", e->Name().c_str(), s.Summary().c_str());
                for (const String& c : s.leftOut)
                    std::printf("  reached only as values: %s\n", c.c_str());
            }
            result = 0;
        } else if (args.size() == 4 && (args[0] == "show" || args[0] == "replay")) {
            ScriptEngine* engine = EngineNamed(engines, args[1]);
            const ScriptDialect* dialect = engine ? DialectNamed(*engine, args[2]) : nullptr;
            if (dialect && args[0] == "show") {
                const ScriptSurface surface = engine->Surface();
                std::printf("%s", dialect->Render(ScriptGenerator(surface, *dialect, StrToInt64(args[3])).Generate(),
                                                  engine->Entry())
                                      .c_str());
                result = 0;
            } else if (dialect) {
                std::ifstream file(args[3]);
                std::stringstream text;
                text << file.rdbuf();
                const Verdict v = RunProgram(*engine, *dialect, text.str(), RunLimits{});
                std::printf("%s\n%s", v.Passed() ? "passed" : ("FAILED: " + v.fault).c_str(), v.detail.c_str());
                result = v.Passed() ? 0 : 1;
            }
        }
    }
    plat::StopModules();
    return result;
}

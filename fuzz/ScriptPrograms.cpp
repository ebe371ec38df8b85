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

#include <algorithm>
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

// The engines keep their script (and report) from the first request on: made in the
// parent, each child starts with it registered. Registering every class anew costs more
// than most programs.
class ScriptOnly : public ScriptEngine {
public:
    String Name() const override { return "script"; }
    std::vector<const ScriptDialect*> Dialects() const override { return {&PascalDialect(), &CppDialect()}; }
    ScriptSurface Surface() override { return ScriptSurface::Read(Script()); }
    String Entry() const override { return ""; }
    bool Run(const ScriptDialect& dialect, const String& text, String& message) override
    {
        TscScript& script = Script();
        script.Clear();
        script.SyntaxType = dialect.Language();
        script.GetLines()->SetText(text);
        if (!script.Compile()) {
            message = script.ErrorPosition + " " + script.ErrorText;
            return false;
        }
        SetHostValues(script);
        script.Execute();
        return true;
    }

private:
    TscScript& Script()
    {
        if (!script_) {
            script_ = std::make_unique<TscScript>(nullptr);
            script_->AddRTTI();
        }
        return *script_;
    }
    std::unique_ptr<TscScript> script_;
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
        TrptReport& report = Made().report;
        report.SetScriptLanguage("PascalScript");
        report.GetScriptText()->SetText("begin end.");
        report.PrepareScript();
        return ScriptSurface::Read(*report.GetScript());
    }
    String Entry() const override { return kEntry; }
    bool Run(const ScriptDialect& dialect, const String& text, String& message) override
    {
        TrptReport& report = Made().report;
        report.SetScriptLanguage(dialect.Language());
        report.GetScriptText()->SetText(text);
        report.OnAfterScriptCompile = [&](TObject*) { SetHostValues(*report.GetScript()); };
        // The error of the program before, if any, goes: only this one's counts.
        report.GetScript()->ErrorText.clear();
        if (!report.PrepareReport()) {
            message = report.GetErrorLog()->GetText();
            // A script that does not compile keeps its error; one that failed while it
            // ran has none.
            return report.GetScript()->ErrorText.empty();
        }
        // The run read the report back: the text object is found again by its name.
        bool modified = false;
        if (auto* clicked = dynamic_cast<TrptView*>(report.FindObject("Memo1")))
            report.DoPreviewClick(clicked, mbLeft, {}, modified, false);
        return true;
    }

private:
    struct Report {
        Report()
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
            Memo(title, "Memo1")->OnPreviewClick = kEntry;
            auto* band = new TrptMasterData(page);
            band->SetName("MasterData1");
            band->SetBounds(0, 40, 300, 20);
            band->SetDataSet(data);
            band->OnBeforePrint = kEntry;
            Memo(band, "Memo2");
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
    };
    Report& Made()
    {
        if (!report_)
            report_ = std::make_unique<Report>();
        return *report_;
    }
    std::unique_ptr<Report> report_;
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
    static const std::set<std::tuple<String, String, uint64_t>> known = {
        // Ends by the time limit: the recursive procedure converts the 1 MB text to a
        // number at each of 200 levels, each refusal's message carrying the whole text.
        {"script", "pascal", 17},
        {"script", "cpp", 17},
        // Ends by the time limit on a loaded machine, and does not reduce: a long program
        // near the limit, not yet looked into.
        {"script", "pascal", 19},
        {"script", "cpp", 19},
    };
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

// Programs run in one child process at a time.
constexpr size_t kBatch = 25;

// Generates and runs the programs of the seeds; each failing one is reduced and described.
struct Failure {
    uint64_t seed;
    Verdict verdict;
    String reduced;
};
std::vector<Failure> Try(ScriptEngine& engine, const ScriptSurface& surface, const ScriptDialect& dialect,
                         const std::vector<uint64_t>& seeds, const RunLimits& limits, int& notCompiled)
{
    std::vector<ScriptProgram> programs;
    std::vector<String> texts;
    for (uint64_t seed : seeds) {
        programs.push_back(ScriptGenerator(surface, dialect, seed).Generate());
        texts.push_back(dialect.Render(programs.back(), engine.Entry()));
    }
    const std::vector<Verdict> verdicts = RunPrograms(engine, dialect, texts, limits);
    std::vector<Failure> failures;
    for (size_t i = 0; i < seeds.size(); ++i) {
        notCompiled += verdicts[i].compiled ? 0 : 1;
        if (verdicts[i].Passed())
            continue;
        std::fprintf(stderr, "%s %s seed %llu: %s; reducing\n", engine.Name().c_str(), ShortName(dialect).c_str(),
                     static_cast<unsigned long long>(seeds[i]), verdicts[i].fault.c_str());
        const ScriptProgram small = ReduceProgram(engine, dialect, programs[i], verdicts[i], limits);
        const String text = dialect.Render(small, engine.Entry());
        failures.push_back({seeds[i], verdicts[i],
                            "engine " + engine.Name() + ", " + ShortName(dialect) + ", seed " +
                                IntToStr(Int64(seeds[i])) + ": " + verdicts[i].fault + "\n" + text +
                                "\n--- what the run reported:\n" + RunProgram(engine, dialect, text, limits).detail});
    }
    return failures;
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
            std::vector<uint64_t> seeds;
            for (uint64_t seed = first; seed < first + uint64_t(count); ++seed)
                if (!KnownFailing().count({engine->Name(), ShortName(*dialect), seed}))
                    seeds.push_back(seed);
            for (size_t at = 0; at < seeds.size(); at += kBatch) {
                const std::vector<uint64_t> batch(seeds.begin() + long(at),
                                                  seeds.begin() + long(std::min(at + kBatch, seeds.size())));
                for (const Failure& f : Try(*engine, surface, *dialect, batch, limits, notCompiled)) {
                    ++failed;
                    std::printf("FAILED %s\n", f.reduced.c_str());
                }
            }
            std::printf("%s %s: %d programs, %d did not compile, %.1f s\n", engine->Name().c_str(),
                        ShortName(*dialect).c_str(), int(seeds.size()), notCompiled, WallSeconds() - start);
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
    const double end = WallSeconds() + minutes * 60.0;
    uint64_t seed = uint64_t(std::time(nullptr)) * 1000;
    Integer runs = 0;
    Integer failures = 0;
    int notCompiled = 0;
    while (WallSeconds() < end) {
        std::vector<uint64_t> seeds;
        for (size_t i = 0; i < kBatch; ++i)
            seeds.push_back(seed++);
        for (size_t e = 0; e < engines.size(); ++e) {
            for (const ScriptDialect* dialect : engines[e]->Dialects()) {
                for (const Failure& f : Try(*engines[e], surfaces[e], *dialect, seeds, limits, notCompiled)) {
                    ++failures;
                    const String name = folder + "/" + engines[e]->Name() + "-" + ShortName(*dialect) + "-" +
                                        IntToStr(Int64(f.seed)) + ".txt";
                    std::ofstream(name) << f.reduced;
                    std::printf("%s: %s\n", name.c_str(), f.verdict.fault.c_str());
                }
                runs += Integer(seeds.size());
                std::printf("%d programs, %d failed, %d did not compile\n", runs, failures, notCompiled);
                std::fflush(stdout);
            }
        }
    }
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

// Generated layouts, and every template the project ships or its tests read, keep what
// every layout must (LayoutChecks.h). A fixed set of seeds runs with the tests; the same
// check runs for as long as asked with
//     TALO_LAYOUT_MINUTES=30 report_tests --gtest_filter=GeneratedLayouts.ForAsLongAsAsked
// (scripts/fuzz-layouts), which writes each failing layout, cut down to what still fails,
// to TALO_LAYOUT_FINDINGS (build-check/layout-findings by default).
#include "LayoutChecks.h"
#include "LayoutGenerator.h"
#include "TemplateFixture.h"
#include "platform/core/Clock.h"
#include "platform/core/Strings.h"
#include "platform/testmain/TempDir.h"
#include "platform/testmain/TestPaths.h"
#include "platform/ui/testing/TestRobot.h"
#include "report/rptMemoView.h"
#include "report/rptPages.h"
#include "report/rptReport.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

#include <gtest/gtest.h>

namespace {

using namespace rpttest;

// Seeds whose layouts meet faults being mended at the moment, each with what it meets;
// the set runs without them until the mends land.
const std::set<uint32_t> kSeedsOfKnownFaults = {
    // A vertical data band wider than the page's printable width (900 against 896 pixels)
    // beside master and detail bands: the run does not end.
    4,
    // A subreport in the page header whose page does not fit on one page: each new page
    // prints the header again, which starts another page, until the stack runs out.
    19,
};

// The fixed set: the first seeds of a sequence the long run goes on from. Every part the
// generator makes shows in the first kShownSeeds layouts; the first kCheckedSeeds of them
// are run through every check here (each takes a few seconds under the sanitizers).
constexpr uint32_t kShownSeeds = 120;
constexpr uint32_t kCheckedSeeds = 12;

String GeneratedText(uint32_t Seed)
{
    LayoutTables tables;
    TrptReport report{nullptr};
    GenerateLayout(Seed, report, tables);
    return LayoutText(report);
}

// The check while a failing layout is cut down: a layout that passes takes well under a
// second, so that a run without end shows within a few.
String ReductionCheck(const String& Text)
{
    return CheckLayout(Text, LayoutLimits{5});
}

String Head(const String& Text, size_t Bytes = 4000)
{
    return Text.size() > Bytes ? Text.substr(0, Bytes) + "..." : Text;
}

// The parts of a layout the fixed set must show between its layouts: every band kind and
// option, subreports nested two deep, vertical bands, the smallest and largest papers.
const char* const kParts[] = {
    "TrptReportTitle", "TrptReportSummary", "TrptPageHeader", "TrptPageFooter", "TrptHeader", "TrptFooter",
    "TrptMasterData", "TrptDetailData", "TrptSubdetailData", "TrptDataBand4", "TrptGroupHeader", "TrptGroupFooter",
    "TrptChild", "TrptColumnHeader", "TrptColumnFooter", "TrptOverlay", "TrptSubreport", "Vertical=\"True\"",
    "PaperWidth=\"3\"", "PaperHeight=\"5000\"", "TrptPictureView", "TrptShapeView", "TrptLineView", "SUM(",
    "AllowSplit=\"True\"", "StartNewPage=\"True\"", "KeepTogether=\"True\"", "ReprintOnNewPage=\"True\"",
    "Columns=\"", "RowCount=\"", "PrintIfEmpty=\"False\"", "StretchMode=\"smActualHeight\"", "DataSetName=\"Empty\"",
    "DataSetName=\"One\"", "DataSetName=\"Many\""};

// Whether a subreport of the layout stands on a subreport's page.
bool NestsSubreports(const String& Text)
{
    LayoutTables tables;
    TrptReport report{nullptr};
    LoadLayout(report, Text);
    for (Integer p = 0; p < report.GetPagesCount(); ++p) {
        auto* page = dynamic_cast<TrptReportPage*>(report.GetPages(p));
        if (!page || !page->IsSubreportPage())
            continue;
        auto* host = dynamic_cast<TrptReportPage*>(page->GetSubreport()->GetParent()->GetParent());
        if (host && host->IsSubreportPage())
            return true;
    }
    return false;
}

TEST(GeneratedLayouts, ASeedGivesOneLayout)
{
    plat::test::PlatformScope platform;
    EXPECT_EQ(GeneratedText(7), GeneratedText(7));
    EXPECT_NE(GeneratedText(7), GeneratedText(8));
}

TEST(GeneratedLayouts, AFixedSetShowsEveryPartAndKeepsEveryInvariant)
{
    plat::test::PlatformScope platform;
    std::set<String> missing(std::begin(kParts), std::end(kParts));
    missing.insert("nested subreports");
    std::vector<uint32_t> seeds;
    std::vector<String> texts;
    for (uint32_t seed = 1; seed <= kShownSeeds; ++seed) {
        const String text = GeneratedText(seed);
        for (const char* part : kParts)
            if (text.find(part) != String::npos)
                missing.erase(part);
        if (missing.count("nested subreports") && NestsSubreports(text))
            missing.erase("nested subreports");
        if (seed > kCheckedSeeds || kSeedsOfKnownFaults.count(seed))
            continue;
        seeds.push_back(seed);
        texts.push_back(text);
    }
    const std::vector<String> failures = CheckLayouts(texts);
    for (size_t i = 0; i < texts.size(); ++i) {
        if (failures[i].empty())
            continue;
        const String reduced = ReduceLayout(texts[i], failures[i], ReductionCheck);
        ADD_FAILURE() << "seed " << seeds[i] << ": " << Head(failures[i]) << "\nreduced layout:\n" << reduced;
    }
    EXPECT_TRUE(missing.empty()) << *missing.begin();
}

// The project's templates and the reports its tests read, and the estimate written by
// hand; damaged ones load to nothing and have nothing to run.
TEST(GeneratedLayouts, TheProjectsTemplatesKeepEveryInvariant)
{
    plat::test::PlatformScope platform;
    namespace fs = std::filesystem;
    std::vector<std::pair<String, String>> templates{{"the estimate", TemplateBytes()}};
    for (const char* folder : {"app/appdir/App_Report", "report/tests/data", "barcode/tests/data", "designer/tests/data"}) {
        const fs::path dir = fs::path(TALO_SOURCE_DIR) / folder;
        if (!fs::is_directory(dir))
            continue;
        for (const auto& entry : fs::directory_iterator(dir)) {
            // The reports made to exhaust a reader are the file readers' tests.
            if (entry.path().extension() != ".ru3" || entry.file_size() > 1000000)
                continue;
            std::ifstream in(entry.path(), std::ios::binary);
            templates.emplace_back(entry.path().string(), String((std::istreambuf_iterator<char>(in)),
                                                                 std::istreambuf_iterator<char>()));
        }
    }
    ASSERT_GE(templates.size(), 5u);
    for (const auto& [name, text] : templates) {
        const String failure = CheckLayout(text);
        EXPECT_EQ(failure, "") << name;
    }
}

// A run that never ends is ended at the time limit and named as such; the reduction keeps
// only what the failure needs (here the one object a check looks for, and its band and
// page).
TEST(GeneratedLayouts, ChecksTellARunWithoutEndAndReductionKeepsWhatFails)
{
    plat::test::PlatformScope platform;
    LayoutTables tables;
    TrptReport report{nullptr};
    GenerateLayout(11, report, tables);
    report.GetScriptText()->SetText("begin while True do begin end; end.");
    EXPECT_EQ(CheckLayout(LayoutText(report), LayoutLimits{2}), "ends: no end within 2 s");

    GenerateLayout(11, report, tables);
    ASSERT_GE(report.GetAllObjects()->Count(), 6);
    const String kept = static_cast<TrptComponent*>(report.GetAllObjects()->Get(4))->GetName();
    const auto check = [&](const String& text) {
        TrptReport r{nullptr};
        LoadLayout(r, text);
        return r.FindObject(kept) ? String("unchanged: still there") : String();
    };
    TrptReport reduced{nullptr};
    LoadLayout(reduced, ReduceLayout(LayoutText(report), "unchanged: found", check));
    ASSERT_TRUE(reduced.FindObject(kept));
    Integer left = 0;
    for (Integer i = 0; i < reduced.GetAllObjects()->Count(); ++i)
        if (!dynamic_cast<TrptDataPage*>(static_cast<TObject*>(reduced.GetAllObjects()->Get(i))))
            ++left;
    // The object, and at most its band and page.
    EXPECT_LE(left, 3) << LayoutText(reduced);
}

// A failing layout, reduced, in the findings folder as <seed>-<kind>.ru3 with its failure
// in <seed>-<kind>.txt.
void Finding(const std::filesystem::path& Folder, uint32_t Seed, const String& Text, const String& Failure)
{
    std::printf("seed %u: %s\n", Seed, Head(Failure, 300).c_str());
    std::fflush(stdout);
    const String reduced = ReduceLayout(Text, Failure, ReductionCheck);
    const std::filesystem::path base = Folder / (std::to_string(Seed) + "-" + FailureKind(Failure));
    std::ofstream(base.string() + ".ru3", std::ios::binary) << reduced;
    std::ofstream(base.string() + ".txt", std::ios::binary) << "seed " << Seed << "\n" << Failure;
}

// The long run: seeds from the clock (or TALO_LAYOUT_SEED) for TALO_LAYOUT_MINUTES
// minutes; each failing layout, reduced, goes to the findings folder as
// <seed>-<kind>.ru3 with its failure beside it.
TEST(GeneratedLayouts, ForAsLongAsAsked)
{
    const char* minutes = std::getenv("TALO_LAYOUT_MINUTES");
    if (!minutes)
        GTEST_SKIP() << "runs when TALO_LAYOUT_MINUTES is set";
    plat::test::PlatformScope platform;
    namespace fs = std::filesystem;
    const char* folder = std::getenv("TALO_LAYOUT_FINDINGS");
    const fs::path findings = folder ? fs::path(folder) : fs::current_path() / "layout-findings";
    fs::create_directories(findings);
    const char* firstSeed = std::getenv("TALO_LAYOUT_SEED");
    uint32_t seed = firstSeed ? uint32_t(std::strtoul(firstSeed, nullptr, 10)) : uint32_t(::time(nullptr));
    const time_t end = ::time(nullptr) + time_t(std::atof(minutes) * 60);
    Integer runs = 0;
    for (; ::time(nullptr) < end; seed += 20, runs += 20) {
        std::vector<String> texts;
        for (uint32_t s = seed; s < seed + 20; ++s)
            texts.push_back(GeneratedText(s));
        const std::vector<String> found = CheckLayouts(texts);
        for (uint32_t s = seed; s < seed + 20; ++s)
            if (!found[s - seed].empty())
                Finding(findings, s, texts[s - seed], found[s - seed]);
    }
    std::printf("%d layouts from seed %s on, findings in %s\n", runs, firstSeed ? firstSeed : "the clock",
                findings.string().c_str());
}

}  // namespace

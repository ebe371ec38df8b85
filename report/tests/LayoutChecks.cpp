#include "LayoutChecks.h"

#include "LayoutGenerator.h"
#include "PageDump.h"
#include "platform/core/Stream.h"
#include "platform/core/StringList.h"
#include "platform/core/Strings.h"
#include "platform/testmain/LimitedMemory.h"
#include "platform/testmain/TempDir.h"
#include "report/rptBands.h"
#include "report/rptOptions.h"
#include "report/rptPages.h"
#include "report/rptPreviewPages.h"
#include "report/rptReport.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include <sys/wait.h>

namespace rpttest {

namespace {

// The most pages whose read-back is compared page by page: building each page twice
// more costs more than the run itself past that.
constexpr Integer kComparedPages = 400;
// A report that needs more pages than this is not one the checks bound.
constexpr double kPageBoundCap = 1e6;
// The exit code of a child ended for the memory it took.
constexpr int kChildMemoryExit = 3;

String SavedReport(TrptReport& Report)
{
    return LayoutText(Report);
}

// The rows a data band runs over: its table's, else its RowCount (one row for none).
Integer RowsOf(TrptDataBand* Band)
{
    const String name = Band->GetDataSetName();
    if (name.empty())
        return std::max<Integer>(Band->GetRowCount(), 1);
    for (const LayoutTable& table : kLayoutTables)
        if (name == table.name)
            return table.rows;
    TrptDataSet* ds = Band->GetDataSet();
    return ds ? std::max<Integer>(ds->RecordCount(), 1) : 1;
}

// The most pages a run of the report can need: every record of every data band (a
// detail band's once per record of each level above it) and every other band once per
// record, each on as many pages as its height and the longest text take down a page
// and its width across one, each report page printed PageCount times, twice over.
double PageBound(TrptReport& Report)
{
    double levels[8] = {1, 1, 1, 1, 1, 1, 1, 1};
    double records = 1;
    double across = 1;
    Integer bands = 0;
    double tallest = 0;
    double shortest = 1e9;
    double narrowest = 1e9;
    Integer copies = 1;
    for (Integer p = 0; p < Report.GetPagesCount(); ++p) {
        auto* page = dynamic_cast<TrptReportPage*>(Report.GetPages(p));
        if (!page)
            continue;
        copies = std::max(copies, page->GetPageCount());
        shortest = std::min(shortest, (page->GetPaperHeight() - page->GetTopMargin() - page->GetBottomMargin()) * rpt01cm);
        narrowest = std::min(narrowest, (page->GetPaperWidth() - page->GetLeftMargin() - page->GetRightMargin()) * rpt01cm);
        for (Integer i = 0; i < page->ChildCount(); ++i) {
            auto* band = dynamic_cast<TrptBand*>(static_cast<TrptComponent*>(page->GetObjects()->Get(i)));
            if (!band)
                continue;
            ++bands;
            tallest = std::max(tallest, double(band->GetHeight()));
            auto* data = dynamic_cast<TrptDataBand*>(band);
            if (!data)
                continue;
            if (band->GetVertical()) {
                across += RowsOf(data) * std::max(1.0, double(band->GetWidth()));
                continue;
            }
            const Integer level = std::clamp<Integer>(band->GetBandKind(), 0, 7);
            levels[level] = std::max(levels[level], double(RowsOf(data)) + 1);
        }
    }
    double product = 1;
    for (double rows : levels) {
        product = std::min(product * rows, kPageBoundCap);
        records += product;
    }
    // A stretched text runs to some forty lines of the tables' longest name.
    const double down = std::ceil((tallest + 800) / std::max(shortest, 1.0)) + 1;
    const double wide = std::ceil(across / std::max(narrowest, 1.0)) + 1;
    return std::min(2 * records * (bands + 1) * down * wide * copies + 4, kPageBoundCap);
}

// A run of the report: "" when it ended as a run must (completed, or failed with a
// message), with the pages its data bounds, and left the report's text as it was.
String RunKeepsReport(TrptReport& Report, const char* Kind)
{
    const String before = SavedReport(Report);
    bool ok = false;
    try {
        ok = Report.PrepareReport();
    } catch (const std::exception& e) {
        return String("ends: ") + Kind + " raised " + e.what();
    }
    String out;
    if (!ok && Report.GetErrorLog()->GetText().empty() && !Report.GetTerminated())
        out += String("ends: ") + Kind + " failed without a message\n";
    const Integer pages = Report.GetPreviewPages()->PageCount();
    const double bound = PageBound(Report);
    if (pages > bound)
        out += String("ends: ") + Kind + " made " + IntToStr(pages) + " pages, more than " +
               FloatToStr(bound) + " its data can need\n";
    const String after = SavedReport(Report);
    if (after != before)
        out += String("unchanged: ") + Kind + " changed the report:\n--- before\n" + before + "--- after\n" + after;
    return out;
}

// The pages in memory against the same pages saved and read back, whole and partly.
String PagesReadBack(TrptReport& Report)
{
    auto* pages = static_cast<TrptPreviewPages*>(Report.GetPreviewPages());
    if (pages->PageCount() > kComparedPages)
        return "";
    const String dump = DumpPreparedPages(pages);
    TMemoryStream saved;
    pages->SaveToStream(&saved);
    String out;
    {
        TrptReport other{nullptr};
        auto* whole = static_cast<TrptPreviewPages*>(other.GetPreviewPages());
        saved.SetPosition(0);
        whole->LoadFromStream(&saved);
        const String back = DumpPreparedPages(whole);
        if (back != dump)
            out += "read back: whole, the pages differ:\n--- in memory\n" + dump + "--- read back\n" + back;
    }
    {
        TrptReport other{nullptr};
        other.GetEngineOptions()->SetUseFileCache(true);
        other.GetPreviewOptions()->SetPagesInCache(1);
        auto* partly = static_cast<TrptPreviewPages*>(other.GetPreviewPages());
        auto* source = new TMemoryStream;   // the pages own it from now on
        source->WriteBuffer(saved.Memory(), saved.GetSize());
        source->SetPosition(0);
        partly->LoadFromStream(source, true);
        const String back = DumpPreparedPages(partly);
        if (back != dump)
            out += "read back: partly, the pages differ:\n--- in memory\n" + dump + "--- read back\n" + back;
    }
    return out;
}

// The report's bands in tree order (those of subreport pages too).
std::vector<TrptBand*> BandsOf(TrptReport& Report)
{
    std::vector<TrptBand*> bands;
    for (Integer p = 0; p < Report.GetPagesCount(); ++p)
        if (auto* page = dynamic_cast<TrptReportPage*>(Report.GetPages(p)))
            for (Integer i = 0; i < page->ChildCount(); ++i)
                if (auto* band = dynamic_cast<TrptBand*>(static_cast<TrptComponent*>(page->GetObjects()->Get(i))))
                    bands.push_back(band);
    return bands;
}

// Every invariant on the layout; runs in the child.
String CheckInChild(const String& Text)
{
    // Errors are collected, never shown: while the file is read and during the runs.
    TrptReport report{nullptr};
    report.GetEngineOptions()->SetNewSilentMode(simSilent);
    LoadLayout(report, Text);
    report.GetEngineOptions()->SetNewSilentMode(simSilent);
    String out = RunKeepsReport(report, "a run");
    if (!out.empty())
        return out;
    out = PagesReadBack(report);
    if (!out.empty())
        return out;
    // The run again, cancelled at its first page by the host.
    report.OnProgress = [](TrptReport* Sender, TrptProgressType, Integer) { Sender->SetTerminated(true); };
    out = RunKeepsReport(report, "a cancelled run");
    report.OnProgress = nullptr;
    if (!out.empty())
        return out;
    // A run may read the report back (DestroyForms): bands are found again by name.
    const std::vector<TrptBand*> bands = BandsOf(report);
    if (bands.empty())
        return "";
    const String first = bands.front()->GetName();
    const String last = bands.back()->GetName();
    String object;
    if (bands.front()->ChildCount() > 0)
        object = static_cast<TrptComponent*>(bands.front()->GetObjects()->Get(0))->GetName();
    // The last band's event raises; then a script that changes the first band, one of
    // its objects and which procedure its event runs.
    report.GetScriptText()->SetText("procedure LayoutStop(Sender: TObject);\r\n"
                                    "begin RaiseException('stopped by the event'); end;\r\n"
                                    "begin end.");
    static_cast<TrptBand*>(report.FindObject(last))->OnBeforePrint = "LayoutStop";
    out = RunKeepsReport(report, "a run whose event raises");
    if (!out.empty())
        return out;
    String changes = first + ".Height := " + first + ".Height + 7; " + first + ".Visible := True; " + first +
                     ".OnBeforePrint := 'LayoutMark'; ";
    if (!object.empty())
        changes += object + ".Left := 3; " + object + ".Tag := 5; ";
    report.GetScriptText()->SetText("procedure LayoutMark(Sender: TObject);\r\nbegin end;\r\n"
                                    "procedure LayoutStop(Sender: TObject);\r\nbegin end;\r\n"
                                    "begin " +
                                    changes + "end.");
    return RunKeepsReport(report, "a run whose script changes the report");
}

String FileHead(const String& Path, size_t Bytes)
{
    std::ifstream in(Path, std::ios::binary);
    String text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return text.size() > Bytes ? text.substr(0, Bytes) + "..." : text;
}

// The first report run of a process sets up what every later one uses (fonts, the script
// engine's tables, the text layout's caches): done once in the parent, each child starts
// with it.
void WarmUp()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    LayoutTables tables;
    TrptReport report{nullptr};
    for (uint32_t seed = 1; seed <= 3; ++seed) {
        GenerateLayout(seed, report, tables);
        report.GetEngineOptions()->SetNewSilentMode(simSilent);
        report.PrepareReport();
        LoadLayout(report, LayoutText(report));
    }
}


// Writes all of Bytes to Fd.
void WriteAll(int Fd, const std::string& Bytes)
{
    const char* p = Bytes.data();
    for (size_t left = Bytes.size(); left > 0;) {
        const ssize_t n = ::write(Fd, p, left);
        if (n <= 0)
            return;
        p += n;
        left -= size_t(n);
    }
}

// The child: checks Texts from First on, each within the time limit (SIGALRM ends the
// child) and the whole child within the memory limit, writing "<index> <length>\n<failure>"
// for each; what it writes to stderr goes to Errors.
[[noreturn]] void CheckInChildFrom(const std::vector<String>& Texts, size_t First, const LayoutLimits& Limits,
                                   int Out, const String& Errors)
{
    const int fd = ::open(Errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd >= 0) {
        ::dup2(fd, 2);
        ::close(fd);
    }
    const size_t start = plat::test::StatmBytes(1);
    std::thread([start, growth = Limits.residentGrowth] {
        for (;;) {
            if (plat::test::StatmBytes(1) > start + growth)
                ::_exit(kChildMemoryExit);
            ::usleep(20000);
        }
    }).detach();
    for (size_t i = First; i < Texts.size(); ++i) {
        WriteAll(Out, std::to_string(i) + " start\n");
        ::alarm(Limits.seconds);
        std::string failure;
        try {
            failure = CheckInChild(Texts[i]);
        } catch (const std::exception& e) {
            failure = std::string("ends: the check raised ") + e.what();
        }
        ::alarm(0);
        WriteAll(Out, std::to_string(i) + " " + std::to_string(failure.size()) + "\n" + failure);
    }
    ::_exit(0);
}

}  // namespace

// Children fork from a process whose heap the sanitizer keeps large: each child's first
// steps copy much of it, so one child checks layouts until one of them ends it.
std::vector<String> CheckLayouts(const std::vector<String>& Texts, const LayoutLimits& Limits)
{
    WarmUp();
    // Every child finds the tables its parent made.
    LayoutTables tables;
    std::vector<String> failures(Texts.size());
    plat::test::TempDir dir("layout");
    const String errors = dir.File("stderr.txt");
    for (size_t next = 0; next < Texts.size();) {
        int fds[2];
        if (::pipe(fds) != 0)
            throw std::runtime_error("no pipe");
        std::fflush(nullptr);
        const pid_t child = ::fork();
        if (child < 0)
            throw std::runtime_error("no child");
        if (child == 0) {
            ::close(fds[0]);
            CheckInChildFrom(Texts, next, Limits, fds[1], errors);
        }
        ::close(fds[1]);
        std::string out;
        char buf[65536];
        for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;)
            out.append(buf, size_t(n));
        ::close(fds[0]);
        int status = 0;
        ::waitpid(child, &status, 0);
        // The records: "<i> start\n" as each layout starts, "<i> <n>\n" and n bytes of
        // failure as it ends.
        size_t started = next;
        bool open = false;
        for (size_t pos = 0; pos < out.size();) {
            const size_t eol = out.find('\n', pos);
            if (eol == std::string::npos)
                break;
            std::istringstream head(out.substr(pos, eol - pos));
            size_t index = 0;
            std::string what;
            head >> index >> what;
            pos = eol + 1;
            if (what == "start") {
                started = index;
                open = true;
                continue;
            }
            const size_t length = std::stoul(what);
            failures[index] = out.substr(pos, length);
            pos += length;
            open = false;
            next = index + 1;
        }
        if (!open)
            continue;
        // The child ended within layout `started`.
        if (WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM)
            failures[started] = "ends: no end within " + IntToStr(Integer(Limits.seconds)) + " s";
        else if (WIFEXITED(status) && WEXITSTATUS(status) == kChildMemoryExit)
            failures[started] = "ends: memory grew beyond " + IntToStr(Integer(Limits.residentGrowth >> 20)) + " MB";
        else
            failures[started] = "crash: status " + IntToStr(status) + "\n" + FileHead(errors, 6000);
        next = started + 1;
    }
    return failures;
}

String CheckLayout(const String& Text, const LayoutLimits& Limits)
{
    return CheckLayouts({Text}, Limits)[0];
}

String FailureKind(const String& Failure)
{
    return Failure.substr(0, Failure.find_first_of(":\n"));
}

String ReduceLayout(const String& Text, const String& Failure, const std::function<String(const String&)>& Check)
{
    const String kind = FailureKind(Failure);
    String layout = Text;
    LayoutTables tables;
    // Objects to leave out, last first: a band's objects go before the band, and a page
    // goes only once nothing shows it.
    for (bool smaller = true; smaller;) {
        smaller = false;
        TrptReport report{nullptr};
        report.GetEngineOptions()->SetNewSilentMode(simSilent);
        LoadLayout(report, layout);
        TList* all = report.GetAllObjects();
        std::vector<String> names;
        for (Integer i = 0; i < all->Count(); ++i) {
            auto* obj = static_cast<TrptComponent*>(all->Get(i));
            if (!dynamic_cast<TrptDataPage*>(obj))
                names.push_back(obj->GetName());
        }
        for (auto name = names.rbegin(); name != names.rend(); ++name) {
            TrptReport candidate{nullptr};
            candidate.GetEngineOptions()->SetNewSilentMode(simSilent);
            LoadLayout(candidate, layout);
            TrptComponent* obj = candidate.FindObject(*name);
            if (!obj)
                continue;
            delete obj;
            const String smallerLayout = LayoutText(candidate);
            const String failure = Check(smallerLayout);
            if (!failure.empty() && FailureKind(failure) == kind) {
                layout = smallerLayout;
                smaller = true;
            }
        }
    }
    return layout;
}

}  // namespace rpttest

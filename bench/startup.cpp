// Cold start of the till to its login window on a private X server: from starting
// talo-front until the login window shows its picture, against the floor, a program that
// draws a login-like picture with Xlib, cairo and pango directly (startup_floor); and the
// report designer (talo-designer) on the till's estimate template until its window shows
// its settled picture, against the till's login; on a screen of 1024 x 768 and on one of
// 1920 x 1200. Each run starts the program afresh (the
// designer finds the settings its earlier runs stored, as a user's second start does). A first run of each program, left to settle, gives the
// picture its window ends up with; in the measured runs the window counts as shown once
// the rows sampled across it match that picture (all but a few pixels: the login's date
// and status line move). Also printed: the processor time each used until then (steadier
// than the wall time on a busy machine), the memory the till holds (resident set) and the
// shared libraries it has mapped at that moment.
//
// bench_startup <talo-front> [<talo-designer>] times other builds (earlier ones, to
// compare) in place of the ones built beside it.
#include "bench/Bench.h"
#include "platform/testmain/MappedLibraries.h"
#include "platform/ui/testing/XServer.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct Run {
    double seconds = 0;   // start to picture
    double cpu = 0;       // processor time the program used, until it was ended there
    double rssMb = 0;     // resident set at that moment
    size_t libraries = 0; // shared libraries mapped at that moment
};

double ResidentMb(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            return std::atof(line.c_str() + 6) / 1024.0;
    return 0;
}

class Observer {
public:
    explicit Observer(const std::string& display) : dpy_(XOpenDisplay(display.c_str()))
    {
        if (!dpy_)
            return;
        root_ = DefaultRootWindow(dpy_);
        XSelectInput(dpy_, root_, SubstructureNotifyMask);
    }
    ~Observer()
    {
        if (dpy_)
            XCloseDisplay(dpy_);
    }
    bool Open() const { return dpy_ != nullptr; }

    // Starts the program with the environment given, waits for its first window, lets it
    // settle and keeps the rows sampled across it as the picture to wait for.
    bool Settle(const std::vector<std::string>& argv, const std::vector<std::string>& env)
    {
        picture_.clear();
        Run run;
        const bool shown = Measure(argv, env, run, 2.0);
        return shown && !picture_.empty();
    }

    // Starts the program with the environment given and waits for its first window to show
    // the settled picture; the program is ended afterwards.
    bool Measure(const std::vector<std::string>& argv, const std::vector<std::string>& env, Run& run,
                 double settle = 0)
    {
        Drain();
        const double start = bench::Now();
        const pid_t pid = fork();
        if (pid == 0) {
            for (const std::string& e : env)
                putenv(const_cast<char*>(e.c_str()));
            std::vector<char*> args;
            for (const std::string& a : argv)
                args.push_back(const_cast<char*>(a.c_str()));
            args.push_back(nullptr);
            const int null = open("/dev/null", O_RDWR);
            dup2(null, 1);
            dup2(null, 2);
            execv(args[0], args.data());
            _exit(127);
        }
        bool shown = false;
        Window window = 0;
        while (!shown && bench::Now() - start < 30) {
            if (!window) {
                window = MappedWindow();
                if (!window) {
                    pollfd p{ConnectionNumber(dpy_), POLLIN, 0};
                    poll(&p, 1, 1);
                }
            } else if (settle > 0) {
                usleep(useconds_t(settle * 1e6));
                shown = Sample(window, picture_);
            } else {
                std::vector<uint32_t> rows;
                shown = Sample(window, rows) && Matches(rows);
                // Sampling leaves the server to the program most of the time.
                if (!shown)
                    usleep(500);
            }
        }
        run.seconds = bench::Now() - start;
        run.rssMb = ResidentMb(pid);
        run.libraries = plat::test::MappedLibraries(pid).size();
        kill(pid, SIGKILL);
        rusage usage{};
        wait4(pid, nullptr, 0, &usage);
        run.cpu = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                  double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
        Drain();
        return shown;
    }

private:
    void Drain()
    {
        XSync(dpy_, False);
        while (XPending(dpy_)) {
            XEvent e;
            XNextEvent(dpy_, &e);
        }
    }

    // The first top-level window mapped (pop-ups that bypass the window manager aside).
    Window MappedWindow()
    {
        while (XPending(dpy_)) {
            XEvent e;
            XNextEvent(dpy_, &e);
            if (e.type == MapNotify && !e.xmap.override_redirect && e.xmap.event == root_)
                return e.xmap.window;
        }
        return 0;
    }

    // The pixels of eight rows across the window, the bottom fifth (the login's moving status
    // line) left out.
    bool Sample(Window window, std::vector<uint32_t>& rows)
    {
        rows.clear();
        XWindowAttributes a;
        if (!XGetWindowAttributes(dpy_, window, &a) || a.map_state != IsViewable)
            return false;
        for (int k = 1; k <= 8; ++k) {
            XImage* row = XGetImage(dpy_, window, 0, a.height * k / 10, unsigned(a.width), 1, AllPlanes, ZPixmap);
            if (!row)
                return false;
            for (int x = 0; x < a.width; ++x)
                rows.push_back(uint32_t(XGetPixel(row, x, 0) & 0xFFFFFF));
            XDestroyImage(row);
        }
        return true;
    }

    // The rows are the settled picture's but for at most 3 % of their pixels.
    bool Matches(const std::vector<uint32_t>& rows) const
    {
        if (rows.size() != picture_.size())
            return false;
        size_t differ = 0;
        for (size_t i = 0; i < rows.size(); ++i)
            differ += rows[i] != picture_[i];
        return differ * 100 <= rows.size() * 3;
    }

    Display* dpy_;
    Window root_ = 0;
    std::vector<uint32_t> picture_;
};

// The figures on a screen of the size given (Xvfb's width x height x depth): 0 when they
// were taken or the server could not start, 1 when a program did not show its window.
int StartupOn(const std::string& screen, const std::string& tillExe, const std::string& designerExe)
{
    plat::test::XServer server(screen);
    std::printf("-- screen %s\n", screen.c_str());
    if (!server.Start()) {
        std::printf("startup: skipped (%s)\n", server.Why().c_str());
        return 0;
    }
    Observer tillScreen(server.Display()), floorScreen(server.Display()), designerScreen(server.Display());
    if (!tillScreen.Open() || !floorScreen.Open() || !designerScreen.Open()) {
        std::printf("startup: skipped (the X server %s cannot be opened)\n", server.Display().c_str());
        return 0;
    }
    char runtime[] = "/tmp/talo-bench-startup-XXXXXX";
    if (!mkdtemp(runtime)) {
        std::perror("startup: no runtime folder");
        return 1;
    }
    const std::string registry = std::string(runtime) + "/registry";
    const std::vector<std::string> env = {"DISPLAY=" + server.Display(), "TALO_BACKEND=x11",
                                          std::string("XDG_RUNTIME_DIR=") + runtime, "TALO_REGISTRY_DIR=" + registry};
    const std::vector<std::string> till = {tillExe};
    const std::vector<std::string> floor = {TALO_STARTUP_FLOOR_EXE};
    const std::vector<std::string> designer = {designerExe, TALO_ESTIMATE_TEMPLATE};

    // The settling runs warm the file cache too. Then the programs in turn, so that a
    // drift of the machine's speed touches each.
    if (!tillScreen.Settle(till, env) || !floorScreen.Settle(floor, env) || !designerScreen.Settle(designer, env)) {
        std::printf("startup: a window did not show within 30 s\n");
        return 1;
    }
    const int runs = bench::Runs(15);
    std::vector<double> tillTimes, floorTimes, designerTimes, tillCpu, floorCpu, designerCpu, tillRss, floorRss;
    Run last{};
    for (int i = 0; i < runs; ++i) {
        Run t, f, d;
        if (!tillScreen.Measure(till, env, t) || !floorScreen.Measure(floor, env, f) ||
            !designerScreen.Measure(designer, env, d)) {
            std::printf("startup: a window did not show its settled picture within 30 s\n");
            return 1;
        }
        tillTimes.push_back(t.seconds);
        floorTimes.push_back(f.seconds);
        designerTimes.push_back(d.seconds);
        tillCpu.push_back(t.cpu);
        floorCpu.push_back(f.cpu);
        designerCpu.push_back(d.cpu);
        tillRss.push_back(t.rssMb);
        floorRss.push_back(f.rssMb);
        last = t;
    }
    std::filesystem::remove_all(runtime);
    bench::Report("talo-front start to the login window", bench::Summarise(tillTimes), "direct drawing",
                  bench::Summarise(floorTimes));
    bench::Report("  processor time (user + system)", bench::Summarise(tillCpu), "direct drawing",
                  bench::Summarise(floorCpu));
    std::printf("%-48s %10.1f MB resident (floor %.1f MB), %zu shared libraries mapped\n", "  at the login window",
                bench::Summarise(tillRss).median, bench::Summarise(floorRss).median, last.libraries);
    bench::Report("talo-designer on SaleDan.ru3 to its window", bench::Summarise(designerTimes), "till's login",
                  bench::Summarise(tillTimes));
    bench::Report("  processor time (user + system)", bench::Summarise(designerCpu), "till's login",
                  bench::Summarise(tillCpu));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string till = argc > 1 ? argv[1] : TALO_FRONT_EXE;
    const std::string designer = argc > 2 ? argv[2] : TALO_DESIGNER_EXE;
    // The till's own screen, and a large one, where the designer's window has the most to
    // draw.
    for (const char* screen : bench::Sizes<const char*>({"1024x768x24", "1920x1200x24"}, "1024x768x24"))
        if (const int failed = StartupOn(screen, till, designer)) return failed;
    return 0;
}

// A private X server (Xvfb) on a display number it picks itself, for the tests and
// benchmarks that need a real display. Header only and without the test framework, so
// that the benchmarks, built without the tests, use it too.
#pragma once

#include <string>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace plat::test {

class XServer {
public:
    XServer() = default;
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;
    ~XServer() { Stop(); }

    // Starts the server (once); false, with Why() saying so, when it cannot.
    bool Start()
    {
        if (pid_ > 0) return true;
        const std::string path = FindXvfb();
        if (path.empty()) {
            why_ = "Xvfb is not installed";
            return false;
        }
        int fds[2];
        if (pipe(fds) != 0) {
            why_ = "no pipe for Xvfb";
            return false;
        }
        fcntl(fds[0], F_SETFD, FD_CLOEXEC);
        pid_ = fork();
        if (pid_ == 0) {
            // The server goes when its starter goes, even when that one crashes.
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            close(fds[0]);
            const int null = open("/dev/null", O_RDWR);
            dup2(null, 0);
            dup2(null, 1);
            dup2(null, 2);
            const std::string fd = std::to_string(fds[1]);
            // -noreset: each client closes all its connections, and a server that resets
            // when its last client goes refuses the next client's connections meanwhile.
            execl(path.c_str(), "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
                  "-noreset", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        std::string number;
        const long long deadline = NowMs() + 20000;
        while (number.find('\n') == std::string::npos && NowMs() < deadline) {
            pollfd p{fds[0], POLLIN, 0};
            if (poll(&p, 1, 200) <= 0) continue;
            char buf[32];
            const ssize_t n = read(fds[0], buf, sizeof buf);
            if (n <= 0) break;
            number.append(buf, size_t(n));
        }
        close(fds[0]);
        if (number.find('\n') == std::string::npos) {
            Stop();
            why_ = "Xvfb did not start";
            return false;
        }
        number.resize(number.find('\n'));
        display_ = std::string(":") + number;
        return true;
    }

    void Stop()
    {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
        pid_ = -1;
        display_.clear();
    }

    bool Installed() const { return !FindXvfb().empty(); }
    // ":<number>" while the server runs.
    const std::string& Display() const { return display_; }
    const std::string& Why() const { return why_; }

private:
    static long long NowMs()
    {
        timespec ts{};
        clock_gettime(CLOCK_MONOTONIC, &ts);
        return ts.tv_sec * 1000LL + ts.tv_nsec / 1000000;
    }

    static std::string FindXvfb()
    {
        const char* path = getenv("PATH");
        const std::string dirs = path ? path : "/usr/bin:/bin";
        size_t start = 0;
        while (start <= dirs.size()) {
            size_t end = dirs.find(':', start);
            if (end == std::string::npos) end = dirs.size();
            const std::string candidate = dirs.substr(start, end - start) + "/Xvfb";
            if (access(candidate.c_str(), X_OK) == 0) return candidate;
            start = end + 1;
        }
        return {};
    }

    pid_t pid_ = -1;
    std::string display_;
    std::string why_;
};

} // namespace plat::test

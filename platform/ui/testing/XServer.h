// A private X server (Xvfb) on a display number it picks itself, for the tests and
// benchmarks that need a real display. Header only and without the test framework, so
// that the benchmarks, built without the tests, use it too.
#pragma once

#include <cstdlib>
#include <string>
#include <utility>

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace plat::test {

class XServer {
public:
    // Screen: the screen's width, height and depth as Xvfb takes them.
    explicit XServer(std::string Screen = "1024x768x24") : screen_(std::move(Screen)) {}
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;
    ~XServer() { Stop(); }

    // Starts the server (once); false, with Why() saying so, when it cannot. The display
    // number is one whose lock file and socket are both absent, tried from a number that
    // depends on the process so that programs starting together rarely meet; a server
    // that finds its number taken meanwhile ends at once, and the next number is tried.
    // (Xvfb's own choice, -displayfd, can hand out a number whose socket another server
    // still holds.)
    bool Start()
    {
        if (pid_ > 0) return true;
        const std::string path = FindXvfb();
        if (path.empty()) {
            why_ = "Xvfb is not installed";
            return false;
        }
        int number = kFirstDisplay + int(getpid() % kDisplayRange);
        for (int attempt = 0; attempt < 20; ++attempt, ++number) {
            number = FreeDisplay(number);
            if (number < 0) break;
            switch (Launch(path, number)) {
            case Outcome::Ready: display_ = ":" + std::to_string(number); return true;
            case Outcome::Taken: continue;
            case Outcome::Failed: return false;
            }
        }
        why_ = "no free display for Xvfb";
        return false;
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
    static constexpr int kFirstDisplay = 400;
    static constexpr int kDisplayRange = 2000;

    enum class Outcome { Ready, Taken, Failed };

    static std::string LockFile(int number) { return "/tmp/.X" + std::to_string(number) + "-lock"; }
    static std::string SocketFile(int number) { return "/tmp/.X11-unix/X" + std::to_string(number); }

    // The first number from From on (wrapping within the range) with neither a lock file
    // nor a socket; -1 when there is none.
    static int FreeDisplay(int From)
    {
        for (int i = 0; i < kDisplayRange; ++i) {
            const int number = kFirstDisplay + (From - kFirstDisplay + i) % kDisplayRange;
            if (access(LockFile(number).c_str(), F_OK) != 0 && access(SocketFile(number).c_str(), F_OK) != 0)
                return number;
        }
        return -1;
    }

    // Whether the server at the display's socket accepts a connection.
    static bool Accepts(int number)
    {
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) return false;
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::string file = SocketFile(number);
        file.copy(address.sun_path, sizeof address.sun_path - 1);
        const bool ok = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
        close(fd);
        return ok;
    }

    // The process id written in the display's lock file (-1 when it cannot be read).
    static pid_t LockHolder(int number)
    {
        const int fd = open(LockFile(number).c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return -1;
        char text[32] = {};
        const ssize_t n = read(fd, text, sizeof text - 1);
        close(fd);
        return n > 0 ? pid_t(atol(text)) : -1;
    }

    // Starts Xvfb on that display and waits until it accepts connections as the holder of
    // the display's lock; Taken when it ended because the display was in use.
    Outcome Launch(const std::string& path, int number)
    {
        pid_ = fork();
        if (pid_ < 0) {
            pid_ = -1;
            why_ = "Xvfb could not be started";
            return Outcome::Failed;
        }
        if (pid_ == 0) {
            // The server goes when its starter goes, even when that one crashes.
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            const int null = open("/dev/null", O_RDWR);
            dup2(null, 0);
            dup2(null, 1);
            dup2(null, 2);
            const std::string display = ":" + std::to_string(number);
            // -noreset: each client closes all its connections, and a server that resets
            // when its last client goes refuses the next client's connections meanwhile.
            execl(path.c_str(), "Xvfb", display.c_str(), "-screen", "0", screen_.c_str(), "-nolisten", "tcp",
                  "-noreset", static_cast<char*>(nullptr));
            _exit(127);
        }
        const long long deadline = NowMs() + 20000;
        while (NowMs() < deadline) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                if (WIFEXITED(status) && WEXITSTATUS(status) == 127) {
                    why_ = "Xvfb could not be started";
                    return Outcome::Failed;
                }
                return Outcome::Taken;
            }
            if (LockHolder(number) == pid_ && Accepts(number)) return Outcome::Ready;
            timespec pause{0, 5 * 1000 * 1000};
            nanosleep(&pause, nullptr);
        }
        Stop();
        why_ = "Xvfb did not start";
        return Outcome::Failed;
    }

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

    std::string screen_;
    pid_t pid_ = -1;
    std::string display_;
    std::string why_;
};

} // namespace plat::test

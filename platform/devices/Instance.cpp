/*
 * Lets separate processes find each other through files in a shared runtime directory: lock files
 * for named mutexes, and a Unix socket per publishing process whose name carries the pid.
 * Publishing starts a thread that answers one-line text requests. The finder scans the directory
 * for such sockets, asks the live processes in turn whether their title matches, and returns the
 * pid, which later requests use as the window id. Requests that act on the window are only queued
 * to the main thread by the answering side, so a reply confirms acceptance, not completion.
 */
#include "platform/devices/Instance.h"

#include "platform/core/FileUtils.h"
#include "platform/core/Strings.h"
#include "platform/devices/Threads.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

namespace {

struct MutexObject {
    // Stays -1 for an unnamed mutex, and CloseHandle then has no descriptor to close.
    int fd = -1;
    bool owner = false;
};

// Guards gRuntimeDir. Publish takes it through SocketPath while holding its own mutex_, so code
// holding gMutex must not call into the publisher.
std::mutex gMutex;
String gRuntimeDir;

String Hex(const String& bytes)
{
    static const char* digits = "0123456789ABCDEF";
    String out;
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// Expects the uppercase pairs that Hex writes: "4A" gives 4 * 16 + 10 = 74, the letter J. An odd
// last digit is dropped.
String Unhex(const String& text)
{
    String out;
    auto val = [](char c) { return c <= '9' ? c - '0' : c - 'A' + 10; };
    for (size_t i = 0; i + 1 < text.size(); i += 2)
        out += char(val(text[i]) * 16 + val(text[i + 1]));
    return out;
}

// ---- the local socket of the published window ----------------------------------------

String SocketPath(Cardinal pid) { return plat::RuntimeDirectory() + "talo-window-" + IntToStr(pid) + ".sock"; }

class Publisher {
public:
    // Stopping here matters because destroying a std::thread that is still joinable ends the
    // process.
    ~Publisher() { Stop(); }

    void Publish(plat::PublishedWindow w)
    {
        std::lock_guard lock(mutex_);
        window_ = std::move(w);
        // A running thread reads window_ afresh for each request, so replacing it above is enough
        // and the socket stays as it is.
        if (thread_.joinable())
            return;
        path_ = SocketPath(Cardinal(::getpid()));
        const std::string native = plat::NativePath(path_);
        listener_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        if (listener_ < 0 || native.size() >= sizeof addr.sun_path)
            return;
        std::memcpy(addr.sun_path, native.c_str(), native.size() + 1);
        ::unlink(native.c_str());
        // bind fails if the path already exists, which is why a socket left by an earlier process
        // with the same pid is unlinked first.
        if (::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(listener_, 8) != 0) {
            ::close(listener_);
            listener_ = -1;
            return;
        }
        // poll in Serve waits without a timeout, so Stop needs this pipe to wake it.
        if (::pipe2(wake_, O_CLOEXEC) != 0) {
            ::close(listener_);
            listener_ = -1;
            return;
        }
        thread_ = std::thread([this] { Serve(); });
    }

    void Stop()
    {
        std::thread t;
        {
            std::lock_guard lock(mutex_);
            if (!thread_.joinable())
                return;
            t = std::move(thread_);
            ::write(wake_[1], "x", 1);
        }
        // The join runs without the lock, because Serve may be inside Answer waiting for mutex_;
        // holding it here would deadlock. The descriptors are closed only afterwards, when the
        // thread can no longer use them.
        t.join();
        std::lock_guard lock(mutex_);
        ::close(listener_);
        ::close(wake_[0]);
        ::close(wake_[1]);
        listener_ = wake_[0] = wake_[1] = -1;
        ::unlink(plat::NativePath(path_).c_str());
    }

private:
    void Serve()
    {
        while (true) {
            pollfd p[2] = {{listener_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
            if (::poll(p, 2, -1) < 0) {
                if (errno == EINTR)
                    continue;
                return;
            }
            // The wake pipe is checked first, so stopping wins over a waiting connection.
            if (p[1].revents)
                return;
            const int c = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (c < 0)
                continue;
            // Clients are served one at a time, so this limits how long a silent one holds up the
            // others, and Stop, to about a second.
            timeval tv{1, 0};
            ::setsockopt(c, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
            char buf[1024];
            const ssize_t n = ::recv(c, buf, sizeof buf - 1, 0);
            if (n > 0) {
                const String answer = Answer(String(buf, size_t(n))) + "\n";
                ::send(c, answer.data(), answer.size(), MSG_NOSIGNAL);
            }
            ::close(c);
        }
    }

    String Answer(String request)
    {
        while (!request.empty() && (request.back() == '\n' || request.back() == '\r'))
            request.pop_back();
        // Held while isIconic runs, so that callback must not publish or stop publishing, which
        // would lock mutex_ again.
        std::lock_guard lock(mutex_);
        if (request.rfind("FIND ", 0) == 0)
            return Unhex(request.substr(5)) == window_.title ? "YES" : "NO";
        if (request == "ICONIC")
            return window_.isIconic && window_.isIconic() ? "YES" : "NO";
        if (request.rfind("SHOW ", 0) == 0) {
            // The callback is copied into the queued task, so a later Publish cannot replace it
            // before it runs. Text that is not a number counts as 1.
            if (window_.show)
                plat::QueueOnMainThread([show = window_.show, cmd = StrToIntDef(request.substr(5), 1)] { show(cmd); });
            return "OK";
        }
        if (request == "FOREGROUND") {
            if (window_.setForeground)
                plat::QueueOnMainThread(window_.setForeground);
            return "OK";
        }
        return "ERROR unknown request";
    }

    std::mutex mutex_;
    plat::PublishedWindow window_;
    std::thread thread_;
    int listener_ = -1;
    int wake_[2] = {-1, -1};
    // Kept from Publish so that Stop removes the right file even if SetRuntimeDirectory changed
    // the directory in between.
    String path_;
};

Publisher& ThePublisher()
{
    static Publisher p;
    return p;
}

// Sends one request to the window socket of that process; empty when it does not answer.
String Ask(Cardinal pid, const String& request)
{
    const std::string native = plat::NativePath(SocketPath(pid));
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // The terminating zero must fit too, so a length equal to the size of sun_path is already too
    // long.
    if (native.size() >= sizeof addr.sun_path)
        return String();
    std::memcpy(addr.sun_path, native.c_str(), native.size() + 1);
    const int s = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0)
        return String();
    timeval tv{2, 0};
    ::setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    ::setsockopt(s, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
    String answer;
    if (::connect(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
        const String line = request + "\n";
        if (::send(s, line.data(), line.size(), MSG_NOSIGNAL) == ssize_t(line.size())) {
            char buf[256];
            ssize_t n;
            // The server closes the connection after its answer, so reading until recv returns 0
            // collects all of it; a timeout or error ends the loop as well.
            while ((n = ::recv(s, buf, sizeof buf, 0)) > 0)
                answer.append(buf, size_t(n));
        }
    }
    ::close(s);
    while (!answer.empty() && answer.back() == '\n')
        answer.pop_back();
    return answer;
}

}  // namespace

HANDLE CreateMutex(void*, bool initialOwner, const char* name)
{
    if (!name || !*name) {
        // An unnamed mutex is private to the process: nothing to share, nothing to lock.
        SetLastError(ERROR_SUCCESS);
        return new MutexObject{-1, initialOwner};
    }
    const String file = plat::MutexLockFile(name);
    const int fd = ::open(plat::NativePath(file).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        SetLastError(errno == ENOENT ? ERROR_PATH_NOT_FOUND : ERROR_ACCESS_DENIED);
        return nullptr;
    }
    auto* m = new MutexObject{fd, false};
    // flock belongs to the open file description, so a second open in this same process conflicts
    // just like one in another. LOCK_NB makes the call return at once instead of waiting for the
    // holder.
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        m->owner = true;
        SetLastError(ERROR_SUCCESS);
    } else {
        // The handle is still returned; callers tell the two cases apart through GetLastError,
        // which is why the success path resets it.
        SetLastError(ERROR_ALREADY_EXISTS);
    }
    return m;
}

bool ReleaseMutex(HANDLE mutex) { return mutex != nullptr; }

bool CloseHandle(HANDLE handle)
{
    auto* m = static_cast<MutexObject*>(handle);
    if (!m) {
        SetLastError(ERROR_INVALID_HANDLE);
        return false;
    }
    if (m->fd >= 0)
        ::close(m->fd);   // drops the lock
    delete m;
    return true;
}

namespace plat {

String RuntimeDirectory()
{
    {
        std::lock_guard lock(gMutex);
        if (!gRuntimeDir.empty())
            return gRuntimeDir;
    }
    const char* xdg = std::getenv("XDG_RUNTIME_DIR");
    // An unset or empty variable, or one naming a missing directory, falls through to /tmp/.
    if (xdg && *xdg && DirectoryExists(FromNativePath(xdg)))
        return IncludeTrailingPathDelimiter(FromNativePath(xdg));
    return "/tmp/";
}

void SetRuntimeDirectory(const String& dir)
{
    std::lock_guard lock(gMutex);
    gRuntimeDir = dir.empty() ? dir : IncludeTrailingPathDelimiter(dir);
}

String MutexLockFile(const String& name)
{
    // Readable characters stay; the hash keeps names apart that differ only in the
    // characters replaced.
    String safe;
    // FNV-1a over the original bytes: "a b" and "a/b" both become "a_b" in safe but get different
    // hashes. Processes sharing a mutex must compute the same file name, or they would lock
    // different files.
    uint32_t hash = 2166136261u;
    for (unsigned char c : name) {
        hash = (hash ^ c) * 16777619u;
        safe += (std::isalnum(c) || c == '-' || c == '_' || c == '.') && c < 0x80 ? char(c) : '_';
    }
    return RuntimeDirectory() + "talo-mutex-" + safe + "-" + IntToHex(Int64(hash), 8) + ".lock";
}

void PublishMainWindow(PublishedWindow window) { ThePublisher().Publish(std::move(window)); }

void StopWindowPublishing() { ThePublisher().Stop(); }

Cardinal FindRunningInstanceWindow(const String& title)
{
    const std::string dir = NativePath(RuntimeDirectory());
    DIR* d = ::opendir(dir.c_str());
    if (!d)
        return 0;
    // The pids are gathered before any socket is asked or unlinked, so this function does not
    // change the directory while reading it.
    std::vector<Cardinal> pids;
    while (dirent* e = ::readdir(d)) {
        const String n = e->d_name;
        const String prefix = "talo-window-", suffix = ".sock";
        // "talo-window-1234.sock" yields 1234; the strict length test guarantees at least one
        // character between prefix and suffix.
        if (n.size() > prefix.size() + suffix.size() && n.rfind(prefix, 0) == 0 &&
            n.compare(n.size() - suffix.size(), suffix.size(), suffix) == 0) {
            Integer pid = 0;
            if (TryStrToInt(n.substr(prefix.size(), n.size() - prefix.size() - suffix.size()), pid) && pid > 0)
                pids.push_back(Cardinal(pid));
        }
    }
    ::closedir(d);
    for (Cardinal pid : pids) {
        if (pid == Cardinal(::getpid()))
            continue;
        // Signal 0 only tests for existence. EPERM would mean a live process of another user, so
        // only ESRCH marks the socket as abandoned.
        if (::kill(pid_t(pid), 0) != 0 && errno == ESRCH) {
            ::unlink(NativePath(SocketPath(pid)).c_str());   // left by a process that died
            continue;
        }
        // Hex keeps a line break at the end of a title from being trimmed off with the request's
        // own.
        if (Ask(pid, "FIND " + Hex(title)) == "YES")
            return pid;
    }
    return 0;
}

bool ShowRunningInstanceWindow(Cardinal id, Integer showCmd)
{
    return id != 0 && Ask(id, "SHOW " + IntToStr(showCmd)) == "OK";
}

bool SetForegroundRunningInstanceWindow(Cardinal id) { return id != 0 && Ask(id, "FOREGROUND") == "OK"; }

bool RunningInstanceWindowIsIconic(Cardinal id) { return id != 0 && Ask(id, "ICONIC") == "YES"; }

}  // namespace plat

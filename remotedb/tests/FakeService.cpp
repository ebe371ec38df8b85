/*
 * Runs a one-connection-at-a-time TCP server on loopback for tests. A thread of its own polls the
 * listener, accepts a client and stays with it until the session ends, so a second client waits in
 * the backlog. The test thread steers it through the shared State: prepared replies and recorded
 * frames are guarded by a mutex, while the stop, listen and session signals are atomics. A request
 * is read whole and recorded or counted before any reply goes out. WaitUntil lets a test wait for
 * the service to catch up.
 */
#include "FakeService.h"

#include "platform/core/Stream.h"
#include "platform/data/RowsetXml.h"
#include "platform/devices/Threads.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <mutex>
#include <thread>
#include <time.h>

namespace rdbtest {

namespace {

Int64 RealMs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return Int64(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// Puts the most significant byte first, the order ReadInt expects: 1001 goes out as 00 00 03 E9.
// The unsigned copy keeps the shifts independent of the sign, so -1 becomes FF FF FF FF.
void PutInt(String& out, Integer n)
{
    const Cardinal v = Cardinal(n);
    out += char(v >> 24);
    out += char(v >> 16);
    out += char(v >> 8);
    out += char(v);
}

// The length counts bytes, not characters; an empty text is four zero bytes.
String Text(const String& t)
{
    String out;
    PutInt(out, Integer(t.size()));
    return out + t;
}

}  // namespace

// Shared by the test thread and the service thread. The FakeService destructor joins the thread
// before this is freed, so Run can use it without owning it.
struct FakeService::State {
    mutable std::mutex mutex;
    Word port = 0;
    Integer helloReply = 1001;
    String kind = "MSSQL";
    Integer execResult = 1;
    String refuse;
    // Kept apart from the text, so that a refusal with an empty text can be queued too.
    bool refuseSet = false;
    String recordSet;
    String rawOpen;
    bool rawOpenSet = false;
    bool resetOpen = false;
    bool split = false;
    std::vector<Frame> frames;
    Integer sessions = 0;
    Integer keepAlives = 0;

    std::atomic<bool> stop{false};
    std::atomic<bool> listen{true};
    std::atomic<bool> listening{true};
    // Descriptor of the connection being served, -1 between sessions. It is published so that
    // another thread can shut the connection down and wake a blocked recv.
    std::atomic<int> session{-1};
    std::thread thread;

    // The first call binds port 0, which lets the system choose, and stores the number found by
    // getsockname. Later calls bind that same number, so a client finds the reopened service where
    // it was. Returns -1 when bind or listen fails.
    int OpenListener()
    {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        const int on = 1;
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(port);
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd, 8) != 0) {
            ::close(fd);
            return -1;
        }
        socklen_t len = sizeof a;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
        port = ntohs(a.sin_port);
        return fd;
    }

    bool ReadAll(int fd, void* buf, size_t n)
    {
        char* p = static_cast<char*>(buf);
        while (n > 0) {
            const ssize_t r = ::recv(fd, p, n, 0);
            if (r <= 0)
                return false;
            p += r;
            n -= size_t(r);
        }
        return true;
    }

    bool ReadInt(int fd, Integer& v)
    {
        unsigned char b[4];
        if (!ReadAll(fd, b, 4))
            return false;
        v = Integer((Cardinal(b[0]) << 24) | (Cardinal(b[1]) << 16) | (Cardinal(b[2]) << 8) | b[3]);
        return true;
    }

    // Lengths below 0 or above 16 MiB (1 << 24) are rejected before the buffer is allocated, so a
    // garbled length ends the session instead of asking for gigabytes.
    bool ReadText(int fd, String& t)
    {
        Integer len = 0;
        if (!ReadInt(fd, len) || len < 0 || len > (1 << 24))
            return false;
        t.assign(size_t(len), '\0');
        return len == 0 || ReadAll(fd, t.data(), size_t(len));
    }

    void Send(int fd, const String& bytes)
    {
        // Copied under the lock, which is released before sending: the split path sleeps and would
        // otherwise hold up the test's setters.
        bool inBits;
        {
            std::lock_guard lock(mutex);
            inBits = split;
        }
        if (!inBits) {
            ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
            return;
        }
        // Three bytes at a time: every integer of the reply is cut in two.
        for (size_t i = 0; i < bytes.size(); i += 3) {
            ::send(fd, bytes.data() + i, std::min<size_t>(3, bytes.size() - i), MSG_NOSIGNAL);
            ::usleep(2000);
        }
    }

    // Runs before the reply is sent, so a client that has its answer can rely on the frame being
    // visible in Frames().
    void Record(Frame f)
    {
        std::lock_guard lock(mutex);
        frames.push_back(std::move(f));
    }

    // A refusal queued for the next execute or open, taken off.
    bool TakeRefusal(String& text)
    {
        std::lock_guard lock(mutex);
        if (!refuseSet)
            return false;
        refuseSet = false;
        text = refuse;
        return true;
    }

    // Serves one connection until the peer goes away, a frame breaks off or an unknown command
    // comes; Run then closes the descriptor. A hello other than the integers 1 and 8290 is neither
    // answered nor counted as a session.
    void Serve(int fd)
    {
        const int on = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        Integer a = 0, b = 0;
        if (!ReadInt(fd, a) || !ReadInt(fd, b) || a != 1 || b != 8290)
            return;
        Integer reply;
        {
            std::lock_guard lock(mutex);
            ++sessions;
            reply = helloReply;
        }
        String out;
        PutInt(out, reply);
        Send(fd, out);
        for (Integer cmd = 0; ReadInt(fd, cmd);) {
            Frame f;
            f.command = cmd;
            String answer;
            String refusal;
            switch (cmd) {
            case 666:
                if (!ReadText(fd, f.text)) return;
                Record(f);
                break;
            case 1:
                if (!ReadText(fd, f.text)) return;
                Record(f);
                if (TakeRefusal(refusal)) {
                    PutInt(answer, -1);
                    answer += Text(refusal);
                } else {
                    std::lock_guard lock(mutex);
                    PutInt(answer, execResult);
                }
                Send(fd, answer);
                break;
            case 2: {
                if (!ReadText(fd, f.text)) return;
                Record(f);
                bool reset, raw;
                String rawBytes, xml;
                {
                    // The one-shot settings are taken and cleared in one locked step, so each
                    // affects a single open. A reset wins over a raw reply and uses it up as well;
                    // a queued refusal survives both and waits for the next request. The record
                    // set stays until it is replaced.
                    std::lock_guard lock(mutex);
                    reset = resetOpen;
                    resetOpen = false;
                    raw = rawOpenSet;
                    rawOpenSet = false;
                    rawBytes = rawOpen;
                    xml = recordSet;
                }
                if (reset) {
                    // Half of an answer, then a reset instead of the rest.
                    String part;
                    PutInt(part, 9999);
                    PutInt(part, 500);
                    Send(fd, part + "abc");
                    // Lingering for zero seconds makes the close in Run discard unsent data and
                    // send RST instead of FIN.
                    linger l{1, 0};
                    ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &l, sizeof l);
                    return;
                }
                if (raw) {
                    Send(fd, rawBytes);
                } else if (TakeRefusal(refusal)) {
                    PutInt(answer, 0);
                    Send(fd, answer + Text(refusal));
                } else {
                    String block;
                    // The uncompressed size, lowest byte first, unlike the big-endian integers
                    // around it: 300 becomes 2C 01 and six zero bytes. The length that Text adds
                    // counts this header plus the compressed bytes.
                    const UInt64 size = xml.size();
                    for (int i = 0; i < 8; ++i)
                        block += char(size >> (8 * i));
                    block += ZCompressStr(xml, TCompressionLevel::clMax);
                    PutInt(answer, 9999);
                    Send(fd, answer + Text(block));
                }
                break;
            }
            // Counted but not recorded as a frame, so timer ticks don't disturb tests that compare
            // frame lists.
            case 4: {
                std::lock_guard lock(mutex);
                ++keepAlives;
                break;
            }
            case 6:
                if (!ReadText(fd, f.text) || !ReadText(fd, f.blob)) return;
                Record(f);
                break;
            case 888: {
                String kindNow;
                {
                    std::lock_guard lock(mutex);
                    kindNow = kind;
                }
                Record(f);
                Send(fd, Text(kindNow));
                break;
            }
            default:
                return;
            }
        }
    }

    // Opens or closes the listener to match the listen flag, then waits at most 10 ms for a
    // client, so an idle service notices a change of flags soon. While Serve runs, the flags are
    // not looked at.
    void Run(int listener)
    {
        while (!stop) {
            if (listen && listener < 0)
                listener = OpenListener();
            if (!listen && listener >= 0) {
                ::close(listener);
                listener = -1;
            }
            listening = listener >= 0;
            if (listener < 0) {
                ::usleep(5000);
                continue;
            }
            pollfd p{listener, POLLIN, 0};
            if (::poll(&p, 1, 10) <= 0)
                continue;
            const int fd = ::accept(listener, nullptr, nullptr);
            if (fd < 0)
                continue;
            session = fd;
            Serve(fd);
            session = -1;
            ::close(fd);
        }
        if (listener >= 0)
            ::close(listener);
    }
};

FakeService::FakeService() : s_(std::make_unique<State>())
{
    // Listening before the constructor returns, so a client may connect at once.
    const int listener = s_->OpenListener();
    s_->thread = std::thread([this, listener] { s_->Run(listener); });
}

// The stop flag is set before the shutdown: once the blocked recv returns and Serve ends, Run must
// find it set, or it would take another client. The join comes before the members go, because the
// thread still uses State and destroying a joinable std::thread terminates the program.
FakeService::~FakeService()
{
    s_->stop = true;
    const int fd = s_->session.load();
    if (fd >= 0)
        ::shutdown(fd, SHUT_RDWR);
    s_->thread.join();
}

Word FakeService::Port() const { return s_->port; }

void FakeService::SetHelloReply(Integer reply) { std::lock_guard l(s_->mutex); s_->helloReply = reply; }
void FakeService::SetDatabaseKind(const String& kind) { std::lock_guard l(s_->mutex); s_->kind = kind; }
void FakeService::SetExecResult(Integer n) { std::lock_guard l(s_->mutex); s_->execResult = n; }
void FakeService::RefuseNext(const String& errorText)
{
    std::lock_guard l(s_->mutex);
    s_->refuse = errorText;
    s_->refuseSet = true;
}
void FakeService::SetRecordSet(const String& xml) { std::lock_guard l(s_->mutex); s_->recordSet = xml; }
void FakeService::SetRawOpenReply(const String& bytes)
{
    std::lock_guard l(s_->mutex);
    s_->rawOpen = bytes;
    s_->rawOpenSet = true;
}
void FakeService::ResetOnNextOpen() { std::lock_guard l(s_->mutex); s_->resetOpen = true; }
void FakeService::SetSplitReplies(bool on) { std::lock_guard l(s_->mutex); s_->split = on; }

// Shuts the connection down without closing it, since Run still owns the descriptor, then waits
// until Run has marked the session as over.
void FakeService::DropSession()
{
    const int fd = s_->session.load();
    if (fd >= 0)
        ::shutdown(fd, SHUT_RDWR);
    WaitUntil([this] { return s_->session.load() < 0; });
}

// Run acts on the flag between sessions only, so end the current session first; otherwise this
// waits out its 5 s.
void FakeService::SetListening(bool on)
{
    s_->listen = on;
    WaitUntil([this, on] { return s_->listening.load() == on; });
}

std::vector<Frame> FakeService::Frames() const { std::lock_guard l(s_->mutex); return s_->frames; }
Integer FakeService::Sessions() const { std::lock_guard l(s_->mutex); return s_->sessions; }
Integer FakeService::KeepAlives() const { std::lock_guard l(s_->mutex); return s_->keepAlives; }
void FakeService::ClearFrames() { std::lock_guard l(s_->mutex); s_->frames.clear(); }

bool WaitUntil(const std::function<bool()>& cond, int ms)
{
    const Int64 end = RealMs() + ms;
    while (!cond()) {
        // Asks once more at the deadline, so a change during the last pause still counts.
        if (RealMs() >= end)
            return cond();
        // On the main thread the pause also runs calls queued by other threads; a worker waiting
        // for such a call could not finish otherwise.
        if (std::this_thread::get_id() == MainThreadID())
            CheckSynchronize(5);
        else
            ::usleep(5000);
    }
    return true;
}

String GoodsRecordSet(const std::vector<String>& names)
{
    std::vector<plat::DbColumn> cols(4);
    cols[0].name = "ID";
    cols[0].type = ftInteger;
    cols[0].readOnly = true;
    cols[1].name = "NAME";
    cols[1].type = ftString;
    cols[1].size = 40;
    cols[2].name = "PRICE";
    cols[2].type = ftFloat;
    cols[3].name = "MADE";
    cols[3].type = ftDateTime;
    std::vector<plat::DbRow> rows;
    // Ids count from 1 in the order of names. The date 45292.5 is a day number whose half day
    // means noon, 2024-01-01 12:00:00, which the statement tests expect literally.
    Integer id = 1;
    for (const String& n : names)
        rows.push_back({plat::DbValue::Int(id++), plat::DbValue::Str(n), plat::DbValue::Float(2.5),
                        plat::DbValue::Date(45292.5)});
    return plat::WriteRowsetXml(cols, rows);
}

std::vector<String> TempFolder::Files() const
{
    std::vector<String> names;
    for (const auto& e : std::filesystem::directory_iterator(Native()))
        names.push_back(e.path().filename().string());
    return names;
}

}  // namespace rdbtest

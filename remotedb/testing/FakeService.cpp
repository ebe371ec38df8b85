/*
 * Runs a small scripted server inside the test process: a worker thread accepts one connection at
 * a time and answers its frames, while the test sets switches and later reads back what arrived.
 * Both sides meet in State, where one mutex guards the switches, logs and counters, and atomics
 * carry the stop, listening and session signals. A session begins with a hello; after that a loop
 * reads a frame, logs it through Took, builds an answer and passes it to Reply, which applies raw
 * bytes, delays and cuts. One-shot switches are spent by the frame they act on, so set them before
 * the client sends it.
 */
#include "remotedb/testing/FakeService.h"

#include "platform/core/Stream.h"
#include "platform/core/Strings.h"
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
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <time.h>

namespace rdbtest {

namespace {

Int64 RealMs()
{
    // The monotonic clock keeps waits right when the wall clock is changed. Parts of a millisecond
    // are dropped: 2 s and 1,999,999 ns give 2001.
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return Int64(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

}  // namespace

String BeInt(Integer n)
{
    // Unsigned, so that the shifts are also well defined for negative values: 8290 becomes 00 00
    // 20 62 and -1 becomes FF FF FF FF.
    const Cardinal v = Cardinal(n);
    return String{char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
}

// The length counts bytes, not characters: "abc" becomes 00 00 00 03 and then the three letters.
String LenText(const String& text) { return BeInt(Integer(text.size())) + text; }

String SizeHeader(UInt64 size)
{
    String h;
    // Lowest byte first, the reverse of BeInt: a size of 500 gives F4 01 and six zero bytes.
    for (int i = 0; i < 8; ++i)
        h += char(size >> (8 * i));
    return h;
}

String Compressed(const String& content)
{
    // The header holds the length before compression, not that of the zlib data behind it.
    return SizeHeader(content.size()) + ZCompressStr(content, TCompressionLevel::clMax);
}

String Hex(const String& bytes) { return BinToHex(bytes.data(), bytes.size()); }

struct FakeService::State {
    mutable std::mutex mutex;
    Word port = 0;
    Integer helloReply = 1001;
    bool helloUnanswered = false;
    String kind = "MSSQL";
    Integer execResult = 1;
    String refuse;
    // A flag of its own, so that a refusal with an empty text can be queued too.
    bool refuseSet = false;
    String recordSet;
    // Holds one pending reply per command: setting another before it is used replaces it, and
    // Reply erases it on use.
    std::map<Integer, String> rawReplies;
    bool resetOpen = false;
    size_t cutAt = 0;
    // Kept apart from cutAt because cutting at 0 is a valid request: nothing is sent and the
    // session closes.
    bool cut = false;
    int delayMs = 0;
    // Frames left before the session is closed; 0 or less means no limit.
    int closeAfter = 0;
    bool split = false;
    std::vector<Frame> frames;
    std::vector<String> received;
    Integer connections = 0;
    // Lags behind connections when a client connects but sends no valid hello.
    Integer sessions = 0;
    Integer keepAlives = 0;

    std::atomic<bool> stop{false};
    // What the test asks for; listening is what the worker reports back once it has acted.
    std::atomic<bool> listen{true};
    std::atomic<bool> listening{true};
    // Descriptor of the session being served, or -1. It lets another thread shut the socket down
    // and so wake a blocked recv.
    std::atomic<int> session{-1};
    std::thread thread;

    int OpenListener()
    {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        // Address reuse lets SetListening take the same port again while old connections on it
        // still linger in the system.
        const int on = 1;
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(port);
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // When socket itself fails, fd is -1 and bind fails with it, so this one check covers that
        // case as well.
        if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd, 8) != 0) {
            ::close(fd);
            return -1;
        }
        socklen_t len = sizeof a;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
        // Stores the port the system picked when 0 was asked for, so a later reopening binds the
        // same one and clients still find it.
        port = ntohs(a.sin_port);
        return fd;
    }

    // Reads n bytes, keeping them in raw as well.
    bool ReadAll(int fd, void* buf, size_t n, String& raw)
    {
        char* p = static_cast<char*>(buf);
        while (n > 0) {
            // One recv may return less than was asked for, hence the loop. Zero (the peer has
            // closed) and an error both end the read with false.
            const ssize_t r = ::recv(fd, p, n, 0);
            if (r <= 0)
                return false;
            raw.append(p, size_t(r));
            p += r;
            n -= size_t(r);
        }
        return true;
    }

    bool ReadInt(int fd, Integer& v, String& raw)
    {
        unsigned char b[4];
        if (!ReadAll(fd, b, 4, raw))
            return false;
        // Unsigned before shifting, since a first byte of 0x80 or more would not fit a signed
        // integer when shifted by 24.
        v = Integer((Cardinal(b[0]) << 24) | (Cardinal(b[1]) << 16) | (Cardinal(b[2]) << 8) | b[3]);
        return true;
    }

    bool ReadText(int fd, String& t, String& raw)
    {
        Integer len = 0;
        // A negative length, or one above 16,777,216 bytes, ends the session before any memory is
        // reserved for it.
        if (!ReadInt(fd, len, raw) || len < 0 || len > (1 << 24))
            return false;
        t.assign(size_t(len), '\0');
        return len == 0 || ReadAll(fd, t.data(), size_t(len), raw);
    }

    void Send(int fd, const String& bytes)
    {
        // The flag is copied under the lock and the lock released before sending, so the pauses of
        // a split reply don't hold up the test's setters. MSG_NOSIGNAL turns writing to a client
        // that has gone into an error return instead of a signal that would end the process.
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

    // Notes a frame that came in whole; false when the session is to close now.
    bool Took(const Frame* f, const String& raw)
    {
        std::lock_guard lock(mutex);
        received.push_back(raw);
        // Keep-alives are counted but left out of frames, so their timing doesn't disturb tests
        // that compare the frame list. A null f stands for the hello, which is logged as bytes
        // alone.
        if (f && f->command == 4)
            ++keepAlives;
        else if (f)
            frames.push_back(*f);
        // With closeAfter at 2 the first frame leaves 1 and goes on, the second leaves 0 and
        // closes. The 0 then means no limit, so the next session is not affected. The closing
        // frame has been logged already.
        return closeAfter <= 0 || --closeAfter > 0;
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

    // Sends the answer to a frame of command, as the switches say; false when the
    // session is to close.
    bool Reply(int fd, Integer command, String answer)
    {
        bool cutNow = false;
        size_t cutBytes = 0;
        int delay = 0;
        {
            std::lock_guard lock(mutex);
            // Looked up before the test for an empty answer, so that commands without a reply can
            // be given one. The usual answer was built earlier, so a queued refusal is spent even
            // if raw bytes replace it.
            const auto raw = rawReplies.find(command);
            if (raw != rawReplies.end()) {
                answer = raw->second;
                rawReplies.erase(raw);
            }
            // Leaves before the delay and the cut are taken, so a frame without an answer doesn't
            // use them up.
            if (answer.empty())
                return true;
            // Swapping with 0 and false reads each switch and resets it in one step.
            std::swap(delay, delayMs);
            std::swap(cutNow, cut);
            cutBytes = cutAt;
        }
        // Waits in short steps without the lock, so the destructor's stop ends even a long delay.
        for (const Int64 end = RealMs() + delay; !stop && RealMs() < end;)
            ::usleep(2000);
        // A cut beyond the end of the answer sends all of it, and the session closes all the same.
        if (cutNow) {
            Send(fd, answer.substr(0, cutBytes));
            return false;
        }
        Send(fd, answer);
        return true;
    }

    // The bytes that answer an open, or false after answering with a reset.
    bool OpenAnswer(int fd, String& answer)
    {
        bool reset;
        String xml;
        {
            std::lock_guard lock(mutex);
            reset = resetOpen;
            resetOpen = false;
            xml = recordSet;
        }
        // Decided before the refusal is looked at, so a queued refusal stays for a later open. The
        // partial answer announces 500 bytes and delivers three.
        if (reset) {
            // Half of an answer, then a reset instead of the rest.
            Send(fd, BeInt(9999) + BeInt(500) + "abc");
            // Lingering switched on with a time of zero makes the close in Run send a reset
            // instead of an orderly end.
            linger l{1, 0};
            ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &l, sizeof l);
            return false;
        }
        // The leading integer tells the two answers apart: 0 before an error text, 9999 before a
        // record set. The length in front of the set covers its 8-byte size header too.
        String refusal;
        if (TakeRefusal(refusal))
            answer = BeInt(0) + LenText(refusal);
        else
            answer = BeInt(9999) + LenText(Compressed(xml));
        return true;
    }

    void Serve(int fd)
    {
        // Sends small pieces at once; otherwise the system could join the fragments of a split
        // reply.
        const int on = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        String raw;
        Integer a = 0, b = 0;
        // The hello is two integers, 1 and 8290. Anything else ends the connection before it
        // counts as a session or is logged.
        if (!ReadInt(fd, a, raw) || !ReadInt(fd, b, raw) || a != 1 || b != 8290)
            return;
        Integer reply;
        bool unanswered;
        {
            std::lock_guard lock(mutex);
            ++sessions;
            reply = helloReply;
            unanswered = helloUnanswered;
        }
        if (!Took(nullptr, raw))
            return;
        if (unanswered) {
            // Wait, silent, until the client or the test hangs up.
            for (char c; ::recv(fd, &c, 1, 0) > 0;) {
            }
            return;
        }
        // HelloFrame is the key under which a raw reply for the hello is looked up.
        if (!Reply(fd, HelloFrame, BeInt(reply)))
            return;
        for (;;) {
            // Cleared for each frame, so one entry of received holds the bytes of one frame.
            raw.clear();
            Frame f;
            if (!ReadInt(fd, f.command, raw))
                return;
            // The command alone decides what follows it: one text, two texts or nothing. There is
            // no overall frame length, so an unknown command leaves no way to find the next frame.
            bool whole = true;
            switch (f.command) {
            case 666: case 1: case 2:
                whole = ReadText(fd, f.text, raw);
                break;
            case 6:
                whole = ReadText(fd, f.text, raw) && ReadText(fd, f.blob, raw);
                break;
            case 4: case 888:
                break;
            default:
                whole = false;   // an unknown command ends the session
                break;
            }
            // A frame that breaks off is neither logged nor counted.
            if (!whole || !Took(&f, raw))
                return;
            String answer, refusal;
            switch (f.command) {
            case 1:
                if (TakeRefusal(refusal)) {
                    answer = BeInt(-1) + LenText(refusal);
                } else {
                    // Locked in this branch alone: TakeRefusal takes the same mutex, which is not
                    // recursive.
                    std::lock_guard lock(mutex);
                    answer = BeInt(execResult);
                }
                break;
            case 2:
                if (!OpenAnswer(fd, answer))
                    return;
                break;
            case 888: {
                // The braces release the lock before Reply, which locks again and would otherwise
                // hang.
                std::lock_guard lock(mutex);
                answer = LenText(kind);
                break;
            }
            default:
                break;
            }
            if (!Reply(fd, f.command, answer))
                return;
        }
    }

    void Run(int listener)
    {
        while (!stop) {
            // Tried again on each pass, about every 5 ms, until the port can be bound.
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
            // The short timeout makes the loop look at stop and listen again about every 10 ms
            // when no client comes.
            pollfd p{listener, POLLIN, 0};
            if (::poll(&p, 1, 10) <= 0)
                continue;
            const int fd = ::accept(listener, nullptr, nullptr);
            if (fd < 0)
                continue;
            {
                std::lock_guard lock(mutex);
                ++connections;
            }
            session = fd;
            Serve(fd);
            // Withdrawn before the close, after which the system may give the same number to
            // another socket.
            session = -1;
            ::close(fd);
        }
        if (listener >= 0)
            ::close(listener);
    }
};

FakeService::FakeService(Word port) : s_(std::make_unique<State>())
{
    // Listening before the constructor returns, so a client may connect at once.
    s_->port = port;
    // Opened on the caller's thread, so a failure is raised before any thread exists that would
    // need joining.
    const int listener = s_->OpenListener();
    if (listener < 0)
        throw std::runtime_error("the test service cannot listen on port " + std::to_string(port));
    s_->thread = std::thread([this, listener] { s_->Run(listener); });
}

FakeService::~FakeService()
{
    // Set before the shutdown, so the worker leaves its loop once the session ends instead of
    // accepting again. The join must come before State is destroyed, as the worker uses it to the
    // end.
    s_->stop = true;
    const int fd = s_->session.load();
    if (fd >= 0)
        ::shutdown(fd, SHUT_RDWR);
    s_->thread.join();
}

Word FakeService::Port() const { return s_->port; }

void FakeService::SetHelloReply(Integer reply) { std::lock_guard l(s_->mutex); s_->helloReply = reply; }
void FakeService::SetHelloUnanswered(bool on) { std::lock_guard l(s_->mutex); s_->helloUnanswered = on; }
void FakeService::SetDatabaseKind(const String& kind) { std::lock_guard l(s_->mutex); s_->kind = kind; }
void FakeService::SetExecResult(Integer n) { std::lock_guard l(s_->mutex); s_->execResult = n; }
void FakeService::RefuseNext(const String& errorText)
{
    std::lock_guard l(s_->mutex);
    s_->refuse = errorText;
    s_->refuseSet = true;
}
void FakeService::SetRecordSet(const String& xml) { std::lock_guard l(s_->mutex); s_->recordSet = xml; }
void FakeService::SetRawReply(Integer command, const String& bytes)
{
    std::lock_guard l(s_->mutex);
    s_->rawReplies[command] = bytes;
}
void FakeService::ResetOnNextOpen() { std::lock_guard l(s_->mutex); s_->resetOpen = true; }
void FakeService::CutNextReply(size_t bytes)
{
    std::lock_guard l(s_->mutex);
    s_->cut = true;
    s_->cutAt = bytes;
}
void FakeService::DelayNextReply(int ms) { std::lock_guard l(s_->mutex); s_->delayMs = ms; }
void FakeService::CloseAfterFrames(int n) { std::lock_guard l(s_->mutex); s_->closeAfter = n; }
void FakeService::SetSplitReplies(bool on) { std::lock_guard l(s_->mutex); s_->split = on; }

void FakeService::DropSession()
{
    // Shuts down but doesn't close: the descriptor belongs to the worker, which closes it when its
    // read fails.
    const int fd = s_->session.load();
    if (fd >= 0)
        ::shutdown(fd, SHUT_RDWR);
    WaitUntil([this] { return s_->session.load() < 0; });
}

void FakeService::SetListening(bool on)
{
    // The worker looks at this between sessions, so an open session has to end before the change
    // takes effect.
    s_->listen = on;
    WaitUntil([this, on] { return s_->listening.load() == on; });
}

std::vector<Frame> FakeService::Frames() const { std::lock_guard l(s_->mutex); return s_->frames; }
std::vector<String> FakeService::Received() const { std::lock_guard l(s_->mutex); return s_->received; }
Integer FakeService::Connections() const { std::lock_guard l(s_->mutex); return s_->connections; }
Integer FakeService::Sessions() const { std::lock_guard l(s_->mutex); return s_->sessions; }
Integer FakeService::KeepAlives() const { std::lock_guard l(s_->mutex); return s_->keepAlives; }
void FakeService::ClearFrames()
{
    // The counters of connections, sessions and keep-alives run on.
    std::lock_guard l(s_->mutex);
    s_->frames.clear();
    s_->received.clear();
}

bool WaitUntil(const std::function<bool()>& cond, int ms)
{
    const Int64 end = RealMs() + ms;
    while (!cond()) {
        // Asks once more, for a condition that came true during the last pause.
        if (RealMs() >= end)
            return cond();
        // A worker waiting for the main thread to run its call would never get on if this thread
        // merely slept.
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
    Integer id = 1;
    // IDs count up from 1 and the other values are fixed: 45292.5 is noon on 1 January 2024.
    // Without names the set has its columns and no rows.
    for (const String& n : names)
        rows.push_back({plat::DbValue::Int(id++), plat::DbValue::Str(n), plat::DbValue::Float(2.5),
                        plat::DbValue::Date(45292.5)});
    return plat::WriteRowsetXml(cols, rows);
}

std::vector<String> TempFolder::Files() const
{
    std::vector<String> names;
    // Lists subfolders by name too but doesn't enter them; the order is unspecified, so sort
    // before comparing.
    for (const auto& e : std::filesystem::directory_iterator(Native()))
        names.push_back(e.path().filename().string());
    return names;
}

}  // namespace rdbtest

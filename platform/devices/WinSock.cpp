// The WinSock calls: argument checks, the WinSock option numbers and structures, and the
// thread's last error. The system calls themselves are in SockSys.cpp, which can see the
// C library's socket headers; this file must not include them (see WinSock.h).
#include "platform/devices/WinSock.h"

#include "platform/devices/Network.h"
#include "platform/devices/SockSys.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <vector>

namespace WinSock {

namespace {

// Start-ups not yet matched by a WSACleanup, shared by all threads of the process. Started lets
// socket calls through only while this is above zero.
std::atomic<int> gStartups{0};
// Raised by sendto before any of its checks, which is why failed calls count too. A call of send
// arrives there as well and so counts once.
std::atomic<long> gSendCalls{0};
// Each thread has its own last error. A call that succeeds leaves it as it was, so it only means
// something right after a failure.
thread_local int tLastError = 0;

// Records the code and answers SOCKET_ERROR, so that a failed check can do both in one return
// statement. Functions that answer INVALID_SOCKET or a null pointer set tLastError themselves
// instead.
int Fail(int code)
{
    tLastError = code;
    return SOCKET_ERROR;
}

// Callers test this before they look at their arguments, so without a start-up WSANOTINITIALISED
// wins over any argument error.
bool Started()
{
    if (gStartups.load() > 0)
        return true;
    tLastError = WSANOTINITIALISED;
    return false;
}

// The descriptor of a socket handle; -1 (which every call refuses) when it cannot be one.
int Fd(SOCKET s) { return s > SOCKET(INT32_MAX) ? -1 : int(s); }

// Runs a plat::sock call: its -1 becomes SOCKET_ERROR with the last error set.
int Check(int rc, const int& err) { return rc < 0 ? Fail(err) : rc; }

// Turns a WinSock level and name into the option of the system layer. The level must be compared
// too: TCP_NODELAY and SO_DEBUG are both 1 and differ only by level. On false, opt is left unset
// and must not be used. Timeouts and linger are missing here because setsockopt and getsockopt
// deal with them before they call this.
bool MapOption(int level, int name, plat::sock::Option& opt)
{
    using plat::sock::Option;
    if (level == IPPROTO_TCP && name == TCP_NODELAY) {
        opt = Option::TcpNoDelay;
        return true;
    }
    if (level != SOL_SOCKET)
        return false;
    switch (name) {
    case SO_DEBUG: opt = Option::Debug; return true;
    case SO_ACCEPTCONN: opt = Option::AcceptConn; return true;
    case SO_REUSEADDR: opt = Option::ReuseAddr; return true;
    case SO_KEEPALIVE: opt = Option::KeepAlive; return true;
    case SO_DONTROUTE: opt = Option::DontRoute; return true;
    case SO_BROADCAST: opt = Option::Broadcast; return true;
    case SO_OOBINLINE: opt = Option::OobInline; return true;
    case SO_SNDBUF: opt = Option::SendBuffer; return true;
    case SO_RCVBUF: opt = Option::ReceiveBuffer; return true;
    case SO_ERROR: opt = Option::Error; return true;
    case SO_TYPE: opt = Option::Type; return true;
    default: return false;
    }
}

// Owns everything a returned hostent points to: entry points into name, list and noAliases, and
// list points into addresses. Changing one of the vectors without rebuilding entry leaves dangling
// pointers.
struct HostStorage {
    std::string name;
    std::vector<uint32_t> addresses;
    std::vector<char*> list;
    // An alias list holding nothing but its terminator, so callers can walk h_aliases without a
    // null check.
    char* noAliases[1] = {nullptr};
    hostent entry;
};
// One per thread, so lookups in different threads do not overwrite each other's result.
thread_local HostStorage tHost;
thread_local char tNtoa[16];

}  // namespace

void FD_ZERO(fd_set* set) { set->fd_count = 0; }

// Adding a socket twice leaves one entry, and a socket that finds all 64 places taken is left out
// without any sign to the caller.
void FD_SET(SOCKET s, fd_set* set)
{
    for (u_int i = 0; i < set->fd_count; ++i)
        if (set->fd_array[i] == s)
            return;
    if (set->fd_count < std::size(set->fd_array))
        set->fd_array[set->fd_count++] = s;
}

// The last entry moves into the gap, so order is not kept: removing 5 from {5, 7, 9} leaves {9,
// 7}. Stopping at the first match is enough because FD_SET stores no duplicates.
void FD_CLR(SOCKET s, fd_set* set)
{
    for (u_int i = 0; i < set->fd_count; ++i) {
        if (set->fd_array[i] == s) {
            set->fd_array[i] = set->fd_array[--set->fd_count];
            return;
        }
    }
}

int FD_ISSET(SOCKET s, const fd_set* set)
{
    for (u_int i = 0; i < set->fd_count; ++i)
        if (set->fd_array[i] == s)
            return 1;
    return 0;
}

int WSAStartup(u_short versionRequested, WSADATA* data)
{
    // The low byte is the major version and the high byte the minor one: 0x0101 asks for 1.1,
    // 0x0002 for 2.0.
    const u_char major = versionRequested & 0xFF, minor = versionRequested >> 8;
    // Errors are returned directly here and do not touch the thread's last error, unlike in the
    // other calls.
    if (major < 1 || (major == 1 && minor < 1))
        return WSAVERNOTSUPPORTED;
    if (!data)
        return WSAEFAULT;
    *data = WSADATA{};
    // A request for 2.0 or later is answered with 2.2, while a 1.x request gets back exactly the
    // version it asked for.
    data->wVersion = major >= 2 ? MAKEWORD(2, 2) : versionRequested;
    data->wHighVersion = MAKEWORD(2, 2);
    std::strcpy(data->szDescription, "WinSock 2.0");
    std::strcpy(data->szSystemStatus, "Running");
    data->iMaxSockets = 32767;
    data->iMaxUdpDg = 65467;
    // Counted only once all checks have passed, so a refused start-up must not be paired with a
    // WSACleanup.
    ++gStartups;
    return 0;
}

int WSACleanup()
{
    // Lowers the count only while it is above zero. A failed exchange reloads n and the loop tests
    // it again, so when two threads clean up a count of 1, one succeeds and the other gets
    // WSANOTINITIALISED; a plain decrement could take the count to -1.
    int n = gStartups.load();
    while (n > 0 && !gStartups.compare_exchange_weak(n, n - 1)) {
    }
    // n still holds the count from before the decrement, so 1 here means the last start-up was
    // just released.
    return n <= 0 ? Fail(WSANOTINITIALISED) : 0;
}

int WSAGetLastError() { return tLastError; }
void WSASetLastError(int error) { tLastError = error; }

SOCKET socket(int af, int type, int protocol)
{
    if (!Started())
        return INVALID_SOCKET;
    if (af != AF_INET) {
        tLastError = WSAEAFNOSUPPORT;
        return INVALID_SOCKET;
    }
    int err = 0;
    const int fd = plat::sock::Socket(type, protocol, err);
    if (fd < 0) {
        tLastError = err;
        return INVALID_SOCKET;
    }
    return SOCKET(fd);
}

int closesocket(SOCKET s)
{
    if (!Started())
        return SOCKET_ERROR;
    // A handle too large for a descriptor, such as INVALID_SOCKET, is refused here and never
    // reaches the system layer.
    if (Fd(s) < 0)
        return Fail(WSAENOTSOCK);
    int err = 0;
    return Check(plat::sock::Close(Fd(s), err), err);
}

int shutdown(SOCKET s, int how)
{
    if (!Started())
        return SOCKET_ERROR;
    if (how < SD_RECEIVE || how > SD_BOTH)
        return Fail(WSAEINVAL);
    int err = 0;
    return Check(plat::sock::Shutdown(Fd(s), how, err), err);
}

int connect(SOCKET s, const sockaddr* name, int nameLen)
{
    if (!Started())
        return SOCKET_ERROR;
    // The length is checked here because Connect gets only the pointer. A longer nameLen is
    // accepted and the excess ignored.
    if (!name || nameLen < int(sizeof(sockaddr_in)))
        return Fail(WSAEFAULT);
    int err = 0;
    return Check(plat::sock::Connect(Fd(s), name, err), err);
}

int bind(SOCKET s, const sockaddr* name, int nameLen)
{
    if (!Started())
        return SOCKET_ERROR;
    if (!name || nameLen < int(sizeof(sockaddr_in)))
        return Fail(WSAEFAULT);
    int err = 0;
    return Check(plat::sock::Bind(Fd(s), name, err), err);
}

int listen(SOCKET s, int backlog)
{
    if (!Started())
        return SOCKET_ERROR;
    int err = 0;
    return Check(plat::sock::Listen(Fd(s), backlog, err), err);
}

SOCKET accept(SOCKET s, sockaddr* addr, int* addrLen)
{
    if (!Started())
        return INVALID_SOCKET;
    // The peer address is optional, but a caller who wants it must also pass a length that has
    // room for a whole sockaddr_in.
    if (addr && (!addrLen || *addrLen < int(sizeof(sockaddr_in)))) {
        tLastError = WSAEFAULT;
        return INVALID_SOCKET;
    }
    int err = 0;
    sockaddr_in peer;
    const int fd = plat::sock::Accept(Fd(s), &peer, err);
    if (fd < 0) {
        tLastError = err;
        return INVALID_SOCKET;
    }
    // The address is received into a local first, so the caller's buffer and length change only
    // when a connection was accepted.
    if (addr) {
        std::memcpy(static_cast<void*>(addr), &peer, sizeof peer);
        *addrLen = int(sizeof peer);
    }
    return SOCKET(fd);
}

int send(SOCKET s, const char* buf, int len, int flags)
{
    return sendto(s, buf, len, flags, nullptr, 0);
}

long SendCallCount() { return gSendCalls.load(); }

int recv(SOCKET s, char* buf, int len, int flags)
{
    return recvfrom(s, buf, len, flags, nullptr, nullptr);
}

int sendto(SOCKET s, const char* buf, int len, int flags, const sockaddr* to, int toLen)
{
    ++gSendCalls;
    if (!Started())
        return SOCKET_ERROR;
    // A null buffer is allowed when len is 0, and toLen matters only when a destination is given;
    // send relies on that by passing null and 0.
    if (len < 0 || (len > 0 && !buf) || (to && toLen < int(sizeof(sockaddr_in))))
        return Fail(WSAEFAULT);
    int err = 0;
    // Flag bits other than these two are dropped silently and cause no error.
    const long n = plat::sock::Send(Fd(s), buf, len, flags & (MSG_OOB | MSG_DONTROUTE), to, err);
    return n < 0 ? Fail(err) : int(n);
}

int recvfrom(SOCKET s, char* buf, int len, int flags, sockaddr* from, int* fromLen)
{
    if (!Started())
        return SOCKET_ERROR;
    if (len < 0 || (len > 0 && !buf) || (from && (!fromLen || *fromLen < int(sizeof(sockaddr_in)))))
        return Fail(WSAEFAULT);
    int err = 0;
    sockaddr_in peer;
    // MSG_WAITALL travels as a separate bool and not among the flag bits; other unknown bits are
    // dropped.
    const long n = plat::sock::Receive(Fd(s), buf, len, flags & (MSG_OOB | MSG_PEEK),
                                         (flags & MSG_WAITALL) != 0, &peer, err);
    if (n < 0)
        return Fail(err);
    if (from) {
        std::memcpy(static_cast<void*>(from), &peer, sizeof peer);
        *fromLen = int(sizeof peer);
    }
    return int(n);
}

// Merges the three sets into one poll list, waits, then rebuilds the sets from the result. The
// sets are both input and output, so a caller that loops must fill them again before each call.
int select(int, fd_set* readfds, fd_set* writefds, fd_set* exceptfds, const timeval* timeout)
{
    if (!Started())
        return SOCKET_ERROR;
    std::vector<plat::sock::PollItem> items;
    // Finds the entry for a socket or adds one, so a socket present in several sets is polled once
    // with its wishes combined. The reference holds only until the next call, since push_back may
    // move the items.
    auto item = [&](SOCKET s) -> plat::sock::PollItem& {
        for (auto& it : items)
            if (it.fd == Fd(s))
                return it;
        items.push_back({});
        items.back().fd = Fd(s);
        return items.back();
    };
    for (fd_set* set : {readfds, writefds, exceptfds}) {
        if (!set)
            continue;
        for (u_int i = 0; i < set->fd_count; ++i) {
            plat::sock::PollItem& it = item(set->fd_array[i]);
            (set == readfds ? it.wantRead : set == writefds ? it.wantWrite : it.wantExcept) = true;
        }
    }
    // With no socket at all the call fails at once, even when a timeout is given, so it cannot
    // serve as a sleep.
    if (items.empty())
        return Fail(WSAEINVAL);
    // In microseconds, -1 meaning no limit: 1 s and 500000 us become 1500000. A negative timeout
    // is raised to 0 so that it polls once and is not taken for the endless wait.
    int64_t us = -1;
    if (timeout)
        us = std::max<int64_t>(0, int64_t(timeout->tv_sec) * 1000000 + timeout->tv_usec);
    int err = 0;
    if (plat::sock::Poll(items, us, err) < 0)
        return Fail(err);
    // Cleared only after a successful poll, so a failure leaves the caller's sets as they were.
    for (fd_set* set : {readfds, writefds, exceptfds})
        if (set)
            FD_ZERO(set);
    // Counts entries in the sets, not sockets: one that is both readable and writable adds 2.
    int count = 0;
    for (const auto& it : items) {
        if (it.read) {
            FD_SET(SOCKET(it.fd), readfds);
            ++count;
        }
        if (it.write) {
            FD_SET(SOCKET(it.fd), writefds);
            ++count;
        }
        if (it.except) {
            FD_SET(SOCKET(it.fd), exceptfds);
            ++count;
        }
    }
    return count;
}

int ioctlsocket(SOCKET s, long cmd, u_long* argp)
{
    if (!Started())
        return SOCKET_ERROR;
    if (!argp)
        return Fail(WSAEFAULT);
    int err = 0;
    // Callers may pass the command through a 32-bit integer: compare its 32 bits.
    const uint32_t command = uint32_t(cmd);
    if (command == uint32_t(FIONBIO))
        return Check(plat::sock::SetNonBlocking(Fd(s), *argp != 0, err), err);
    // The count goes through a 32-bit local because u_long is 64 bits wide on 64-bit Linux; the
    // assignment then fills the whole of the caller's variable.
    if (command == uint32_t(FIONREAD)) {
        uint32_t n = 0;
        if (plat::sock::BytesWaiting(Fd(s), n, err) < 0)
            return Fail(err);
        *argp = n;
        return 0;
    }
    return Fail(WSAEINVAL);
}

int setsockopt(SOCKET s, int level, int optName, const char* optVal, int optLen)
{
    if (!Started())
        return SOCKET_ERROR;
    if (!optVal || optLen < 1)
        return Fail(WSAEFAULT);
    const int fd = Fd(s);
    int err = 0;
    // Timeouts and linger are handled ahead of MapOption, which does not know them.
    if (level == SOL_SOCKET && (optName == SO_SNDTIMEO || optName == SO_RCVTIMEO)) {
        if (optLen < 4)
            return Fail(WSAEFAULT);
        uint32_t ms;
        // Copied byte by byte because optVal is a char pointer and may not be aligned for an
        // integer.
        std::memcpy(&ms, optVal, 4);
        return Check(plat::sock::SetTimeout(fd, optName == SO_SNDTIMEO, ms, err), err);
    }
    if (level == SOL_SOCKET && (optName == SO_LINGER || optName == SO_DONTLINGER)) {
        if (optName == SO_DONTLINGER)
            return Check(plat::sock::SetLinger(fd, false, 0, err), err);
        if (optLen < int(sizeof(linger)))
            return Fail(WSAEFAULT);
        linger l;
        std::memcpy(&l, optVal, sizeof l);
        return Check(plat::sock::SetLinger(fd, l.l_onoff != 0, l.l_linger, err), err);
    }
    plat::sock::Option opt;
    if (!MapOption(level, optName, opt))
        return Fail(WSAENOPROTOOPT);
    // Boolean and integer options; a 1-byte BOOL is accepted too, as WinSock does.
    int v = 0;
    if (optLen >= 4)
        std::memcpy(&v, optVal, 4);
    else
        v = static_cast<unsigned char>(optVal[0]);
    return Check(plat::sock::SetOption(fd, opt, v, err), err);
}

int getsockopt(SOCKET s, int level, int optName, char* optVal, int* optLen)
{
    if (!Started())
        return SOCKET_ERROR;
    if (!optVal || !optLen || *optLen < 1)
        return Fail(WSAEFAULT);
    const int fd = Fd(s);
    int err = 0;
    if (level == SOL_SOCKET && (optName == SO_SNDTIMEO || optName == SO_RCVTIMEO)) {
        uint32_t ms = 0;
        // A buffer too short for the value is refused before the system is asked, and optLen stays
        // unchanged.
        if (*optLen < 4)
            return Fail(WSAEFAULT);
        if (plat::sock::GetTimeout(fd, optName == SO_SNDTIMEO, ms, err) < 0)
            return Fail(err);
        std::memcpy(optVal, &ms, 4);
        *optLen = 4;
        return 0;
    }
    if (level == SOL_SOCKET && optName == SO_LINGER) {
        bool on = false;
        int secs = 0;
        if (*optLen < int(sizeof(linger)))
            return Fail(WSAEFAULT);
        if (plat::sock::GetLinger(fd, on, secs, err) < 0)
            return Fail(err);
        // The flag becomes 0 or 1, and the seconds are narrowed to the 16 bits the structure has.
        const linger l{u_short(on), u_short(secs)};
        std::memcpy(optVal, &l, sizeof l);
        *optLen = int(sizeof l);
        return 0;
    }
    plat::sock::Option opt;
    if (!MapOption(level, optName, opt))
        return Fail(WSAENOPROTOOPT);
    int v = 0;
    if (plat::sock::GetOption(fd, opt, v, err) < 0)
        return Fail(err);
    // A buffer under 4 bytes gets only a yes or no: a value of 8192 is stored as 1. optLen tells
    // the caller which form was written.
    if (*optLen >= 4) {
        std::memcpy(optVal, &v, 4);
        *optLen = 4;
    } else {
        optVal[0] = char(v != 0);
        *optLen = 1;
    }
    return 0;
}

int getsockname(SOCKET s, sockaddr* name, int* nameLen)
{
    if (!Started())
        return SOCKET_ERROR;
    if (!name || !nameLen || *nameLen < int(sizeof(sockaddr_in)))
        return Fail(WSAEFAULT);
    int err = 0;
    if (plat::sock::LocalAddress(Fd(s), name, err) < 0)
        return Fail(err);
    *nameLen = int(sizeof(sockaddr_in));
    return 0;
}

int getpeername(SOCKET s, sockaddr* name, int* nameLen)
{
    if (!Started())
        return SOCKET_ERROR;
    if (!name || !nameLen || *nameLen < int(sizeof(sockaddr_in)))
        return Fail(WSAEFAULT);
    int err = 0;
    if (plat::sock::PeerAddress(Fd(s), name, err) < 0)
        return Fail(err);
    *nameLen = int(sizeof(sockaddr_in));
    return 0;
}

hostent* gethostbyname(const char* name)
{
    if (!Started())
        return nullptr;
    if (!name) {
        tLastError = WSAEFAULT;
        return nullptr;
    }
    std::vector<uint32_t> addresses;
    for (const String& t : plat::ResolveHostAddresses(name)) {
        const uint32_t a = plat::sock::ParseIPv4(t.c_str());
        if (a != uint32_t(INADDR_NONE) || t == "255.255.255.255")
            addresses.push_back(a);
    }
    // Failures return before tHost is touched, so the entry of the thread's previous successful
    // lookup stays intact.
    if (addresses.empty()) {
        tLastError = WSAHOST_NOT_FOUND;
        return nullptr;
    }
    HostStorage& h = tHost;
    h.name = name;
    h.addresses = std::move(addresses);
    h.list.clear();
    // The pointers are taken only now that addresses has its final content; looping by reference
    // is essential, as a copy's address would be dead after each step.
    for (uint32_t& a : h.addresses)
        h.list.push_back(reinterpret_cast<char*>(&a));
    h.list.push_back(nullptr);
    h.entry.h_name = h.name.data();
    h.entry.h_aliases = h.noAliases;
    h.entry.h_addrtype = AF_INET;
    h.entry.h_length = 4;
    h.entry.h_addr_list = h.list.data();
    return &h.entry;
}

int gethostname(char* name, size_t nameLen)
{
    if (!Started())
        return SOCKET_ERROR;
    const String host = plat::LocalHostName();
    // The name is never cut short: there must be room for the terminating zero too, so a 4-letter
    // name needs nameLen of at least 5.
    if (!name || nameLen <= host.size())
        return Fail(WSAEFAULT);
    std::memcpy(name, host.c_str(), host.size() + 1);
    return 0;
}

// Needs no start-up and sets no last error. INADDR_NONE is also the answer for a null pointer.
u_long inet_addr(const char* cp) { return cp ? u_long(plat::sock::ParseIPv4(cp)) : INADDR_NONE; }

char* inet_ntoa(in_addr in)
{
    const auto* b = reinterpret_cast<const uint8_t*>(&in.s_addr);
    std::snprintf(tNtoa, sizeof tNtoa, "%u.%u.%u.%u", b[0], b[1], b[2], b[3]);
    return tNtoa;
}

// Converting to and from network order is the same operation, so both directions share one helper:
// on a little-endian machine 0x1234 becomes 0x3412, and a second pass restores it.
u_short htons(u_short v) { return plat::sock::HostToNet16(v); }
u_short ntohs(u_short v) { return plat::sock::HostToNet16(v); }
// Only the low 32 bits take part, as u_long can be wider than an address.
u_long htonl(u_long v) { return plat::sock::HostToNet32(uint32_t(v)); }
u_long ntohl(u_long v) { return plat::sock::HostToNet32(uint32_t(v)); }

}  // namespace WinSock

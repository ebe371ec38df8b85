// WinSock.h comes first: its names are declared before the C library's socket macros
// exist. Below, only the WSA error codes are taken from it; every socket constant is the
// Linux one, written with its scope (::) where it could be mistaken.
#include "platform/devices/WinSock.h"
#include "platform/devices/SockSys.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

namespace plat {

// Several Linux errors share one Windows code, so the mapping cannot be reversed: EMFILE and
// ENFILE both give WSAEMFILE, EPERM and EACCES both give WSAEACCES. Zero stays zero, which
// GetOption relies on when a socket has no pending error.
int WinSockErrorFromErrno(int err)
{
    using namespace WinSock;
    switch (err) {
    case 0: return 0;
    case EINTR: return WSAEINTR;
    case EBADF:
    case ENOTSOCK: return WSAENOTSOCK;
    case EACCES:
    case EPERM: return WSAEACCES;
    case EFAULT: return WSAEFAULT;
    case EINVAL: return WSAEINVAL;
    case EMFILE:
    case ENFILE: return WSAEMFILE;
    // EWOULDBLOCK has the same number as EAGAIN on Linux, so a second label for it would not
    // compile.
    case EAGAIN: return WSAEWOULDBLOCK;
    case EINPROGRESS: return WSAEINPROGRESS;
    case EALREADY: return WSAEALREADY;
    case EDESTADDRREQ: return WSAEDESTADDRREQ;
    case EMSGSIZE: return WSAEMSGSIZE;
    case EPROTOTYPE: return WSAEPROTOTYPE;
    case ENOPROTOOPT: return WSAENOPROTOOPT;
    case EPROTONOSUPPORT: return WSAEPROTONOSUPPORT;
    case ESOCKTNOSUPPORT: return WSAESOCKTNOSUPPORT;
    case EOPNOTSUPP: return WSAEOPNOTSUPP;
    case EPFNOSUPPORT: return WSAEPFNOSUPPORT;
    case EAFNOSUPPORT: return WSAEAFNOSUPPORT;
    case EADDRINUSE: return WSAEADDRINUSE;
    case EADDRNOTAVAIL: return WSAEADDRNOTAVAIL;
    case ENETDOWN: return WSAENETDOWN;
    case ENETUNREACH: return WSAENETUNREACH;
    case ENETRESET: return WSAENETRESET;
    case ECONNABORTED: return WSAECONNABORTED;
    case ECONNRESET:
    case EPIPE: return WSAECONNRESET;   // the peer is gone: Windows reports a reset
    case ENOBUFS:
    case ENOMEM: return WSAENOBUFS;
    case EISCONN: return WSAEISCONN;
    case ENOTCONN: return WSAENOTCONN;
    case ESHUTDOWN: return WSAESHUTDOWN;
    case ETOOMANYREFS: return WSAETOOMANYREFS;
    case ETIMEDOUT: return WSAETIMEDOUT;
    case ECONNREFUSED: return WSAECONNREFUSED;
    case ELOOP: return WSAELOOP;
    case ENAMETOOLONG: return WSAENAMETOOLONG;
    case EHOSTDOWN: return WSAEHOSTDOWN;
    case EHOSTUNREACH: return WSAEHOSTUNREACH;
    case ENOTEMPTY: return WSAENOTEMPTY;
    case EUSERS: return WSAEUSERS;
    case EDQUOT: return WSAEDQUOT;
    case ESTALE: return WSAESTALE;
    case EREMOTE: return WSAEREMOTE;
    // An errno with no counterpart in the list still has to come out as a failure, so it must not
    // fall through to 0.
    default: return WSAEINVAL;
    }
}

// Translates the EAI codes of the resolver, which are a separate number range from errno and so
// need a table of their own.
int WinSockErrorFromResolver(int eaiError)
{
    using namespace WinSock;
    switch (eaiError) {
    case 0: return 0;
    case EAI_NONAME: return WSAHOST_NOT_FOUND;
    case EAI_AGAIN: return WSATRY_AGAIN;
    case EAI_NODATA:
    case EAI_ADDRFAMILY: return WSANO_DATA;
    case EAI_MEMORY: return WSAENOBUFS;
    // EAI_SYSTEM means the real cause is in errno, so call this right after the resolver, before
    // another library call can overwrite it.
    case EAI_SYSTEM: return WinSockErrorFromErrno(errno);
    default: return WSANO_RECOVERY;
    }
}

}  // namespace plat

namespace plat::sock {

namespace {

// Stores an already translated WSA code and returns the -1 that callers pass straight on, so that
// a failure fits in one return statement.
int Failed(int& err, int code)
{
    err = code;
    return -1;
}

// Reads errno itself, so nothing that may change it can come between the failing call and this
// one.
int FailedErrno(int& err) { return Failed(err, WinSockErrorFromErrno(errno)); }

// Asks the kernel each time instead of remembering what SetNonBlocking did. A descriptor whose
// flags cannot be read counts as blocking.
bool IsNonBlocking(int fd)
{
    const int fl = ::fcntl(fd, F_GETFL);
    return fl >= 0 && (fl & O_NONBLOCK);
}

// A blocking call that ran into its send or receive time-out reports a time-out, as on
// Windows, not "would block".
int FailedIo(int fd, int& err)
{
    // The kernel gives EAGAIN both for "nothing ready" and for an expired SO_RCVTIMEO or
    // SO_SNDTIMEO; the descriptor's mode tells them apart. With a 500 ms receive time-out on a
    // blocking socket the caller gets WSAETIMEDOUT, on a non-blocking one WSAEWOULDBLOCK.
    if ((errno == EAGAIN || errno == EWOULDBLOCK) && !IsNonBlocking(fd))
        return Failed(err, WinSock::WSAETIMEDOUT);
    return FailedErrno(err);
}

// Finds the level and name that setsockopt and getsockopt need. SOL_SOCKET is preset because
// TcpNoDelay is the one option that lives at another level.
bool Native(Option opt, int& level, int& name)
{
    level = SOL_SOCKET;
    switch (opt) {
    case Option::Debug: name = SO_DEBUG; return true;
    case Option::AcceptConn: name = SO_ACCEPTCONN; return true;
    case Option::ReuseAddr: name = SO_REUSEADDR; return true;
    case Option::KeepAlive: name = SO_KEEPALIVE; return true;
    case Option::DontRoute: name = SO_DONTROUTE; return true;
    case Option::Broadcast: name = SO_BROADCAST; return true;
    case Option::OobInline: name = SO_OOBINLINE; return true;
    case Option::SendBuffer: name = SO_SNDBUF; return true;
    case Option::ReceiveBuffer: name = SO_RCVBUF; return true;
    case Option::Error: name = SO_ERROR; return true;
    case Option::Type: name = SO_TYPE; return true;
    case Option::TcpNoDelay: level = IPPROTO_TCP; name = TCP_NODELAY; return true;
    }
    // Reached only by a value outside the enum; name is then left as it was, and the callers turn
    // the false into WSAENOPROTOOPT.
    return false;
}

}  // namespace

// The family is fixed to IPv4, which is why the address calls below can use sizeof(sockaddr_in)
// throughout. SOCK_CLOEXEC keeps the descriptor from leaking into programs started with exec.
int Socket(int type, int protocol, int& err)
{
    const int fd = ::socket(AF_INET, type | SOCK_CLOEXEC, protocol);
    return fd < 0 ? FailedErrno(err) : fd;
}

int Close(int fd, int& err) { return ::close(fd) == 0 ? 0 : FailedErrno(err); }

int Shutdown(int fd, int how, int& err) { return ::shutdown(fd, how) == 0 ? 0 : FailedErrno(err); }

// Takes one of two paths by the descriptor's mode: a non-blocking socket starts the attempt and
// returns, a blocking one is switched to non-blocking for the duration, waited on with poll and
// switched back.
int Connect(int fd, const void* addr, int& err)
{
    const auto* sa = static_cast<const sockaddr*>(addr);
    if (IsNonBlocking(fd)) {
        if (::connect(fd, sa, sizeof(sockaddr_in)) == 0)
            return 0;
        // Linux says EINPROGRESS where Windows says "would block"; the general table would give
        // WSAEINPROGRESS, so this case is translated before it gets there.
        return errno == EINPROGRESS ? Failed(err, WinSock::WSAEWOULDBLOCK) : FailedErrno(err);
    }
    // Linux lets SO_SNDTIMEO cut a blocking connect short; Windows does not. Connect
    // without blocking and wait for the outcome without a limit of our own.
    const int fl = ::fcntl(fd, F_GETFL);
    // A bad descriptor also lands here, because IsNonBlocking answers false for it; the caller
    // then gets WSAENOTSOCK.
    if (fl < 0)
        return FailedErrno(err);
    ::fcntl(fd, F_SETFL, fl | O_NONBLOCK);
    int rc = ::connect(fd, sa, sizeof(sockaddr_in));
    int code = rc == 0 ? 0 : errno;
    // Any other outcome is already final: 0 when the connection was made at once, or an error kept
    // in code, since the fcntl below could change errno.
    if (rc != 0 && code == EINPROGRESS) {
        pollfd p{fd, POLLOUT, 0};
        // A signal only interrupts the wait, not the connection attempt, so poll is simply
        // repeated.
        while ((rc = ::poll(&p, 1, -1)) < 0 && errno == EINTR) {
        }
        code = rc < 0 ? errno : 0;
        // Being writable only means the attempt has ended; SO_ERROR says how. For a refused
        // connection poll returns 1, code becomes ECONNREFUSED and err ends as WSAECONNREFUSED. A
        // failed poll keeps its own errno instead.
        socklen_t len = sizeof code;
        if (rc > 0 && ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &code, &len) != 0)
            code = errno;
    }
    ::fcntl(fd, F_SETFL, fl);
    return code == 0 ? 0 : Failed(err, WinSockErrorFromErrno(code));
}

int Bind(int fd, const void* addr, int& err)
{
    return ::bind(fd, static_cast<const sockaddr*>(addr), sizeof(sockaddr_in)) == 0 ? 0 : FailedErrno(err);
}

int Listen(int fd, int backlog, int& err) { return ::listen(fd, backlog) == 0 ? 0 : FailedErrno(err); }

// Returns the new descriptor. It has its own close-on-exec flag, and accept4 does not hand down
// the listener's non-blocking mode.
int Accept(int fd, void* addr, int& err)
{
    sockaddr_in peer{};
    socklen_t len = sizeof peer;
    int s;
    while ((s = ::accept4(fd, reinterpret_cast<sockaddr*>(&peer), &len, SOCK_CLOEXEC)) < 0 && errno == EINTR) {
    }
    if (s < 0)
        return FailedIo(fd, err);
    // The peer address goes through a local, so addr may be null and is left untouched on failure.
    if (addr)
        *static_cast<sockaddr_in*>(addr) = peer;
    return s;
}

// May send less than len; the caller gets the count the kernel accepted and has to send the rest
// itself.
long Send(int fd, const void* buf, long len, int flags, const void* to, int& err)
{
    ssize_t n;
    // MSG_NOSIGNAL turns a write to a closed connection into EPIPE, reported as WSAECONNRESET,
    // instead of a signal that ends the process. The address length must be 0 when to is null.
    while ((n = ::sendto(fd, buf, size_t(len), flags | MSG_NOSIGNAL, static_cast<const sockaddr*>(to),
                         to ? sizeof(sockaddr_in) : 0)) < 0 &&
           errno == EINTR) {
    }
    return n < 0 ? FailedIo(fd, err) : long(n);
}

// A return of 0 on a stream socket means the peer has closed its side, not a failure. peer starts
// zeroed, so from gets zeros where the kernel supplies no address.
long Receive(int fd, void* buf, long len, int flags, bool waitAll, void* from, int& err)
{
    sockaddr_in peer{};
    socklen_t plen = sizeof peer;
    ssize_t n;
    while ((n = ::recvfrom(fd, buf, size_t(len), flags | (waitAll ? MSG_WAITALL : 0), reinterpret_cast<sockaddr*>(&peer), &plen)) < 0 &&
           errno == EINTR) {
    }
    if (n < 0)
        return FailedIo(fd, err);
    if (from)
        *static_cast<sockaddr_in*>(from) = peer;
    return long(n);
}

// Builds a pollfd list parallel to items, waits once and writes the results back by index, so both
// lists must keep the same order. An item left at fd -1 is ignored by the kernel and gets no
// result.
int Poll(std::vector<PollItem>& items, int64_t timeoutUs, int& err)
{
    std::vector<pollfd> polls;
    for (const PollItem& it : items) {
        short ev = 0;
        if (it.wantRead)
            ev |= POLLIN;
        if (it.wantWrite)
            ev |= POLLOUT;
        if (it.wantExcept)
            ev |= POLLPRI;
        polls.push_back(pollfd{it.fd, ev, 0});
    }
    timespec ts{}, *tsp = nullptr;
    // A negative time-out leaves tsp null, which ppoll takes as no limit; 0 checks and returns at
    // once. 2500000 becomes 2 s and 500000000 ns.
    if (timeoutUs >= 0) {
        ts.tv_sec = time_t(timeoutUs / 1000000);
        ts.tv_nsec = long(timeoutUs % 1000000) * 1000;
        tsp = &ts;
    }
    int rc;
    while ((rc = ::ppoll(polls.data(), polls.size(), tsp, nullptr)) < 0 && errno == EINTR) {
    }
    if (rc < 0)
        return FailedErrno(err);
    int count = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        const short r = polls[i].revents;
        // The loop stops here, so the result flags of this item and later ones are not updated
        // when -1 is returned.
        if (r & POLLNVAL)
            return Failed(err, WinSock::WSAENOTSOCK);
        PollItem& it = items[i];
        // A closed or reset connection is readable (the next receive tells what
        // happened); a failed connection attempt shows as an exception, not as writable.
        it.read = it.wantRead && (r & (POLLIN | POLLHUP | POLLERR));
        it.write = it.wantWrite && (r & POLLOUT) && !(r & POLLERR);
        it.except = it.wantExcept && (r & (POLLPRI | POLLERR));
        // Counts results, not descriptors: an item both readable and writable adds 2.
        count += int(it.read) + int(it.write) + int(it.except);
    }
    return count;
}

// Reads the flags first and changes only O_NONBLOCK, so other status flags survive. Connect,
// Accept, Send and Receive pick up the new mode through IsNonBlocking.
int SetNonBlocking(int fd, bool on, int& err)
{
    const int fl = ::fcntl(fd, F_GETFL);
    if (fl < 0 || ::fcntl(fd, F_SETFL, on ? (fl | O_NONBLOCK) : (fl & ~O_NONBLOCK)) != 0)
        return FailedErrno(err);
    return 0;
}

int BytesWaiting(int fd, uint32_t& count, int& err)
{
    int n = 0;
    if (::ioctl(fd, FIONREAD, &n) != 0)
        return FailedErrno(err);
    count = uint32_t(n);
    return 0;
}

int SetOption(int fd, Option opt, int value, int& err)
{
    int level = 0, name = 0;
    if (!Native(opt, level, name))
        return Failed(err, WinSock::WSAENOPROTOOPT);
    return ::setsockopt(fd, level, name, &value, sizeof value) == 0 ? 0 : FailedErrno(err);
}

// Reading Option::Error also clears the pending error in the kernel, so a second read gives 0
// unless something new has failed.
int GetOption(int fd, Option opt, int& value, int& err)
{
    int level = 0, name = 0;
    if (!Native(opt, level, name))
        return Failed(err, WinSock::WSAENOPROTOOPT);
    socklen_t len = sizeof value;
    if (::getsockopt(fd, level, name, &value, &len) != 0)
        return FailedErrno(err);
    // The value itself is an errno here and needs translating; the other options are handed back
    // as the kernel gives them.
    if (opt == Option::Error)
        value = WinSockErrorFromErrno(value);
    return 0;
}

// Splits milliseconds into seconds and microseconds: 1500 becomes 1 s and 500000 us. Zero means no
// time limit. An expired limit later surfaces through FailedIo.
int SetTimeout(int fd, bool send, uint32_t ms, int& err)
{
    timeval tv{time_t(ms / 1000), suseconds_t(ms % 1000) * 1000};
    return ::setsockopt(fd, SOL_SOCKET, send ? SO_SNDTIMEO : SO_RCVTIMEO, &tv, sizeof tv) == 0
               ? 0
               : FailedErrno(err);
}

int GetTimeout(int fd, bool send, uint32_t& ms, int& err)
{
    timeval tv{};
    socklen_t len = sizeof tv;
    if (::getsockopt(fd, SOL_SOCKET, send ? SO_SNDTIMEO : SO_RCVTIMEO, &tv, &len) != 0)
        return FailedErrno(err);
    ms = uint32_t(tv.tv_sec * 1000 + tv.tv_usec / 1000);
    return 0;
}

int SetLinger(int fd, bool on, int seconds, int& err)
{
    ::linger l{on ? 1 : 0, seconds};
    return ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &l, sizeof l) == 0 ? 0 : FailedErrno(err);
}

int GetLinger(int fd, bool& on, int& seconds, int& err)
{
    ::linger l{};
    socklen_t len = sizeof l;
    if (::getsockopt(fd, SOL_SOCKET, SO_LINGER, &l, &len) != 0)
        return FailedErrno(err);
    on = l.l_onoff != 0;
    seconds = l.l_linger;
    return 0;
}

// addr must have room for a whole sockaddr_in; len keeps the kernel from writing more than that.
int LocalAddress(int fd, void* addr, int& err)
{
    socklen_t len = sizeof(sockaddr_in);
    return ::getsockname(fd, static_cast<sockaddr*>(addr), &len) == 0 ? 0 : FailedErrno(err);
}

int PeerAddress(int fd, void* addr, int& err)
{
    socklen_t len = sizeof(sockaddr_in);
    return ::getpeername(fd, static_cast<sockaddr*>(addr), &len) == 0 ? 0 : FailedErrno(err);
}

// The result is already in network byte order, so it must not go through HostToNet32 again.
uint32_t ParseIPv4(const char* text) { return ::inet_addr(text); }
// On a little-endian machine port 80 (0x0050) becomes 0x5000.
uint16_t HostToNet16(uint16_t v) { return ::htons(v); }
uint32_t HostToNet32(uint32_t v) { return ::htonl(v); }

}  // namespace plat::sock

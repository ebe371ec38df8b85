/*
 * Wraps the WinSock calls so that callers handle a socket as an Integer, with -1 for none, and get
 * error codes through a reference instead of asking WinSock themselves. Most calls go through
 * Sock, which converts the handle, and Check, which fetches the error. NxStartup has to succeed
 * before sockets can be used, and its result is kept in one status for the whole process.
 * NxConnect resolves, creates and connects in one step, and the close functions set the caller's
 * handle to -1.
 */
#include "platform/devices/WinSock.h"

#include "remotedb/NxSocket.h"

#include "platform/core/Strings.h"
#include "remotedb/NxString.h"

#include <cstring>

using namespace WinSock;

// TNxSockAddr is cast to sockaddr and handed to WinSock below, so its fields must lie as in
// sockaddr_in; a different size would stop the build here.
static_assert(sizeof(TNxSockAddr) == sizeof(sockaddr_in));

namespace {

// 0 until NxStartup runs and again after NxCleanup; otherwise one of the two status constants.
Integer gStartupStatus = 0;

// Any negative handle becomes INVALID_SOCKET, so a call on a closed socket fails with an error
// code.
SOCKET Sock(Integer s) { return s < 0 ? INVALID_SOCKET : SOCKET(s); }

// err := the thread's WinSock error when the call answered SOCKET_ERROR, else 0.
Integer Check(int result, Integer& err)
{
    // Fetched directly after the call, since a later WinSock call on this thread could replace the
    // code.
    err = result == SOCKET_ERROR ? WSAGetLastError() : 0;
    return result;
}

}  // namespace

Integer NxStartupStatus() { return gStartupStatus; }

void NxStartup()
{
    // WinSock counts its startups. Returning here keeps the count at one, which the single
    // WSACleanup in NxCleanup balances. After a failed start, the next call tries again.
    if (gStartupStatus == NxStartedStatus)
        return;
    WSADATA data;
    gStartupStatus = WSAStartup(MAKEWORD(2, 2), &data) == 0 ? NxStartedStatus : NxStartFailedStatus;
}

void NxCleanup()
{
    if (gStartupStatus == NxStartedStatus)
        WSACleanup();
    gStartupStatus = 0;
}

Integer NxCreateSocket(Integer family, Integer type, Integer protocol, Integer& err)
{
    SOCKET s = socket(family, type, protocol);
    if (s == INVALID_SOCKET) {
        err = WSAGetLastError();
        return -1;
    }
    err = 0;
    return Integer(s);
}

void NxSetNoDelay(Integer sock, Integer& err)
{
    const Integer on = 1;
    Check(setsockopt(Sock(sock), IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&on), 4), err);
}

void NxSetBlocking(Integer sock, bool blocking, Integer& err)
{
    // FIONBIO asks the opposite question: non-zero switches blocking off.
    u_long nonBlocking = blocking ? 0 : 1;
    Check(ioctlsocket(Sock(sock), FIONBIO, &nonBlocking), err);
}

void NxSetSendTimeout(Integer sock, Integer ms, Integer& err)
{
    const Cardinal value = Cardinal(ms);
    Check(setsockopt(Sock(sock), SOL_SOCKET, SO_SNDTIMEO, reinterpret_cast<const char*>(&value), 4), err);
}

void NxSetReceiveBuffer(Integer sock, Integer bytes, Integer& err)
{
    Check(setsockopt(Sock(sock), SOL_SOCKET, SO_RCVBUF, reinterpret_cast<const char*>(&bytes), 4), err);
}

void NxSetBoolOption(Integer sock, Integer option, bool value, Integer& err)
{
    const Integer v = value ? 1 : 0;
    Check(setsockopt(Sock(sock), SOL_SOCKET, option, reinterpret_cast<const char*>(&v), 4), err);
}

void NxSetIoTimeouts(Integer sock, Integer timeoutMs, Integer& err)
{
    const Cardinal t = Cardinal(timeoutMs);
    const char* tp = reinterpret_cast<const char*>(&t);
    Integer e1 = 0, e2 = 0;
    Check(setsockopt(Sock(sock), SOL_SOCKET, SO_SNDTIMEO, tp, 4), e1);
    Check(setsockopt(Sock(sock), SOL_SOCKET, SO_RCVTIMEO, tp, 4), e2);
    // Both options are tried even if the first fails, and the first error wins: codes 0 and 10022
    // answer 10022.
    err = e1 ? e1 : e2;
}

void NxSetTimeoutsAndBuffers(Integer sock, Integer timeoutMs, Integer bufferBytes, Integer& err)
{
    const char* bp = reinterpret_cast<const char*>(&bufferBytes);
    Integer e1 = 0, e2 = 0, e3 = 0;
    NxSetIoTimeouts(sock, timeoutMs, e1);
    Check(setsockopt(Sock(sock), SOL_SOCKET, SO_RCVBUF, bp, 4), e2);
    Check(setsockopt(Sock(sock), SOL_SOCKET, SO_SNDBUF, bp, 4), e3);
    // The same rule over three steps: a time-out error hides a receive buffer error, which hides a
    // send buffer error.
    err = e1 ? e1 : e2 ? e2 : e3;
}

void NxCloseSocket(Integer& sock, Integer& err)
{
    err = 0;
    if (sock == -1)
        return;
    // The result is not looked at: shutdown fails on a socket that is not connected, and the
    // handle must be closed all the same.
    shutdown(Sock(sock), SD_BOTH);
    Check(closesocket(Sock(sock)), err);
    // Done even when closesocket reported an error, so the old number cannot be closed or used
    // again through this variable.
    sock = -1;
}

void NxCloseSocketLinger(Integer& sock, bool linger, Integer& err)
{
    err = 0;
    if (sock == -1)
        return;
    WinSock::linger l;
    l.l_onoff = linger ? 1 : 0;
    // With linger on, zero seconds means a hard close: closesocket returns at once and unsent data
    // is dropped.
    l.l_linger = 0;
    Integer ignored = 0;
    // A failure to set the option does not stop the close; err reports the close alone.
    Check(setsockopt(Sock(sock), SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&l), sizeof l), ignored);
    NxCloseSocket(sock, err);
}

Integer NxSend(Integer sock, const void* buf, Integer len, Integer& err)
{
    // May accept fewer bytes than len; the caller has to send the rest, as the loop in
    // TNxSock::Write does.
    return Check(send(Sock(sock), static_cast<const char*>(buf), len, 0), err);
}

Integer NxSendTo(Integer sock, const void* buf, Integer len, const TNxSockAddr& to, Integer& err)
{
    return Check(sendto(Sock(sock), static_cast<const char*>(buf), len, 0,
                        reinterpret_cast<const sockaddr*>(&to), sizeof to), err);
}

Integer NxReceive(Integer sock, void* buf, Integer len, Integer& err)
{
    return Check(recv(Sock(sock), static_cast<char*>(buf), len, 0), err);
}

Integer NxReceiveFrom(Integer sock, void* buf, Integer len, TNxSockAddr& from, Integer& err)
{
    // Goes in as the room available in from and comes back as the length written.
    int fromLen = sizeof from;
    return Check(recvfrom(Sock(sock), static_cast<char*>(buf), len, 0,
                          reinterpret_cast<sockaddr*>(&from), &fromLen), err);
}

Integer NxSelect(Integer sock, bool forWrite, Integer timeoutUs, Integer& err)
{
    WinSock::fd_set set;
    FD_ZERO(&set);
    FD_SET(Sock(sock), &set);
    WinSock::timeval tv;
    // Split into whole seconds and the rest: 1500000 gives 1 s and 500000 µs. The answer is
    // positive when ready, 0 when the time ran out and -1 on an error.
    tv.tv_sec = timeoutUs / 1000000;
    tv.tv_usec = timeoutUs % 1000000;
    return Check(WinSock::select(0, forWrite ? nullptr : &set, forWrite ? &set : nullptr, nullptr, &tv), err);
}

Integer NxPendingError(Integer sock)
{
    Integer value = 0;
    int len = sizeof value;
    // Reading SO_ERROR also clears it, so the caller must keep the answer. If the query itself
    // fails, its own error is returned.
    if (getsockopt(Sock(sock), SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&value), &len) == SOCKET_ERROR)
        return WSAGetLastError();
    return value;
}

Cardinal NxBytesWaiting(Integer sock, Integer& err)
{
    u_long count = 0;
    // 0 can mean nothing waiting or a failed query; err tells them apart.
    if (Check(ioctlsocket(Sock(sock), FIONREAD, &count), err) == SOCKET_ERROR)
        return 0;
    return Cardinal(count);
}

String NxAddressText(Cardinal networkAddress)
{
    in_addr a;
    a.s_addr = networkAddress;
    // inet_ntoa answers a buffer that its next call on the thread reuses, so the text is turned
    // into a String at once. The address stays in network byte order.
    return inet_ntoa(a);
}

String NxHostAddress(const String& host, Integer n)
{
    hostent* h = gethostbyname(host.c_str());
    if (!h || !h->h_addr_list || n < 0)
        return String();
    // The list ends with a null pointer, so each entry before n is checked first. With one address
    // and n = 2, the null at index 1 ends the search before index 2 is read.
    for (Integer i = 0; i < n; ++i)
        if (!h->h_addr_list[i])
            return String();
    if (!h->h_addr_list[n])
        return String();
    Cardinal addr = 0;
    std::memcpy(&addr, h->h_addr_list[n], 4);
    return NxAddressText(addr);
}

Integer NxLocalPort(Integer sock, Integer& err)
{
    sockaddr_in a;
    int len = sizeof a;
    if (Check(getsockname(Sock(sock), reinterpret_cast<sockaddr*>(&a), &len), err) == SOCKET_ERROR)
        return 0;
    return ntohs(a.sin_port);
}

String NxLocalAddress(Integer sock, Integer& err)
{
    sockaddr_in a;
    int len = sizeof a;
    if (Check(getsockname(Sock(sock), reinterpret_cast<sockaddr*>(&a), &len), err) == SOCKET_ERROR)
        return String();
    return NxAddressText(a.sin_addr.s_addr);
}

String NxNormalizeAddress(const String& host)
{
    // The leading dot lets the first part be treated like the others; substr drops it at the end.
    // Leading zeros must go because inet_addr reads such a part as octal: 010 would be 8.
    String s = "." + host;
    // Removes every zero that follows a dot, so ".010" becomes ".10", but a part that is just 0
    // vanishes: ".10.0.0.1" becomes ".10...1".
    for (size_t p; (p = s.find(".0")) != String::npos;)
        s.erase(p + 1, 1);
    // Puts a 0 back into each emptied part: ".10...1" becomes ".10.0..1", then ".10.0.0.1". An
    // emptied last part has no dot after it and is filled below.
    for (size_t p; (p = s.find("..")) != String::npos;)
        s.insert(p + 1, 1, '0');
    if (s.back() == '.')
        s += '0';
    return s.substr(1);
}

Integer NxConnect(const String& host, Word port, bool udp, Integer& err, TNxSockAddr& addr, bool nagle)
{
    err = 0;
    // Fails with err still 0, so callers must test the handle as well as the code.
    if (host.empty())
        return -1;
    addr = TNxSockAddr();
    addr.Family = AF_INET;
    addr.Port = htons(port);
    // Only an address text loses its leading zeros: a host name goes to the resolver
    // as written ("a.0b.com" is not "a.b.com").
    if (NxIsDigitsAndDots(host)) {
        addr.Address = Cardinal(inet_addr(NxNormalizeAddress(host).c_str()));
    } else {
        hostent* h = gethostbyname(host.c_str());
        if (!h || !h->h_addr_list || !h->h_addr_list[0]) {
            // Any failed lookup is reported with this one code, not the resolver's own. On success
            // only the first address is used.
            err = WSAEFAULT;
            return -1;
        }
        std::memcpy(&addr.Address, h->h_addr_list[0], 4);
    }
    // UDP is not connected: the target stays in addr, and the caller passes it to NxSendTo with
    // each datagram.
    if (udp)
        return NxCreateSocket(AF_INET, SOCK_DGRAM, IPPROTO_UDP, err);
    Integer sock = NxCreateSocket(AF_INET, SOCK_STREAM, IPPROTO_TCP, err);
    if (sock == -1)
        return -1;
    Integer ignored = 0;
    if (!nagle)
        NxSetNoDelay(sock, ignored);
    // Holds only at first: TNxSock::Connect puts its own time-out in place once the connection
    // stands.
    NxSetSendTimeout(sock, 500, ignored);
    if (Check(connect(Sock(sock), reinterpret_cast<const sockaddr*>(&addr), sizeof addr), err) == SOCKET_ERROR) {
        const Integer connectError = err;
        // The caller gets -1 and could not close this socket, so it is closed here.
        NxCloseSocket(sock, ignored);
        err = connectError;
        return -1;
    }
    return sock;
}

String GetErrorText(Integer code)
{
    struct Entry {
        Integer code;
        const char* text;
    };
    static const Entry kTexts[] = {
        {10004, "Interrupted system call"}, {10009, "Bad file number"},
        {10013, "Permission denied"}, {10014, "Bad address"}, {10022, "Invalid argument"},
        {10024, "Too many open files"}, {10035, "Operation would block"},
        {10036, "Operation now in progress"}, {10037, "Operation already in progress"},
        {10038, "Socket operation on non-socket"}, {10039, "Destination address required"},
        {10040, "Message too long"}, {10041, "Protocol wrong type for socket"},
        {10042, "Protocol not available"}, {10043, "Protocol not supported"},
        {10044, "Socket type not supported"}, {10045, "Operation not supported on socket"},
        {10046, "Protocol family not supported"},
        {10047, "Address family not supported by protocol family"},
        {10048, "Address already in use"}, {10049, "Can't assign requested address"},
        {10050, "Network is down"}, {10051, "Network is unreachable"},
        {10052, "Network dropped connection on reset"},
        {10053, "Software caused connection abort"}, {10054, "Connection reset by peer"},
        {10055, "No buffer space available"}, {10056, "Socket is already connected"},
        {10057, "Socket is not connected"}, {10058, "Can't send after socket shutdown"},
        {10059, "Too many references can't splice"}, {10060, "Connection timed out"},
        {10061, "Connection refused"}, {10062, "Too many levels of symbolic links"},
        {10063, "File name too long"}, {10064, "Host is down"}, {10065, "No route to host"},
        {10066, "Directory not empty"}, {10067, "Too many processes"},
        {10068, "Too many users"}, {10069, "Disk quota exceeded"},
        {10070, "Stale NFS file handle"}, {10071, "Too many levels of remote in path"},
        {10091, "Network sub-system is unusable"},
        {10092, "WSOCK32.DLL DLL cannot support this application"},
        {10093, "WSOCK32.DLL not initialized"}, {11001, "Host not found"},
        {11002, "Non-authoritative host not found"}, {11003, "Non-recoverable error"},
        {11004, "No Data"},
    };
    for (const Entry& e : kTexts)
        if (e.code == code)
            return e.text;
    // Reached by any code outside the table, such as the 9999 of a write the filter refused.
    return "Unknown Socket Error (" + NxThousands(code) + ")";
}

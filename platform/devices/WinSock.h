// The Windows Sockets interface (version 1.1/2.2 calls the system uses) over the Linux
// socket API. Names, structures, constants and error codes are the WinSock ones; they
// live in namespace WinSock because several of them (socket, connect, send, hostent,
// sockaddr_in ...) are also the names of the POSIX calls and types they are built on.
// A caller writes `using namespace WinSock;` in its source file or qualifies the names;
// a source file that includes this header must not use the POSIX socket headers, whose
// macros (SOL_SOCKET, SO_KEEPALIVE, FIONBIO ...) carry other values. Where the C library
// declares the same name anyway (fd_set, timeval, select, gethostname come with the
// standard headers), write WinSock:: in front: the compiler reports the ambiguity
// instead of silently calling the C library.
//
// A SOCKET is the Linux descriptor. Every call that fails sets the thread's last error
// (WSAGetLastError) to the WinSock code of the system error. Sending never raises
// SIGPIPE: a write to a closed peer answers SOCKET_ERROR with WSAECONNRESET.
#pragma once

#if defined(SOL_SOCKET) || defined(AF_INET) || defined(SO_KEEPALIVE)
#error "WinSock.h must come before (or instead of) the C library's socket headers in a source file"
#endif

#include "platform/core/Types.h"

#include <cstdint>
#include <sys/select.h>

// The C library's FD_ macros give way to the WinSock functions of the same names
// wherever this header is included.
#undef FD_ZERO
#undef FD_SET
#undef FD_CLR
#undef FD_ISSET

namespace WinSock {

// The same types as the C library's u_ names; addresses themselves are 32-bit fields.
using u_char = unsigned char;
using u_short = unsigned short;
using u_int = unsigned int;
using u_long = unsigned long;
using SOCKET = uintptr_t;

constexpr SOCKET INVALID_SOCKET = ~SOCKET(0);
constexpr int SOCKET_ERROR = -1;

// Address families, socket types, protocols.
constexpr int AF_UNSPEC = 0;
constexpr int AF_INET = 2;
constexpr int PF_INET = AF_INET;
constexpr int SOCK_STREAM = 1;
constexpr int SOCK_DGRAM = 2;
constexpr int SOCK_RAW = 3;
constexpr int IPPROTO_IP = 0;
constexpr int IPPROTO_TCP = 6;
constexpr int IPPROTO_UDP = 17;

constexpr u_long INADDR_ANY = 0x00000000;
constexpr u_long INADDR_LOOPBACK = 0x7F000001;
constexpr u_long INADDR_NONE = 0xFFFFFFFF;
constexpr u_long INADDR_BROADCAST = 0xFFFFFFFF;

// Option levels and names with their WinSock values.
constexpr int SOL_SOCKET = 0xFFFF;
constexpr int SO_DEBUG = 0x0001;
constexpr int SO_ACCEPTCONN = 0x0002;
constexpr int SO_REUSEADDR = 0x0004;
constexpr int SO_KEEPALIVE = 0x0008;
constexpr int SO_DONTROUTE = 0x0010;
constexpr int SO_BROADCAST = 0x0020;
constexpr int SO_LINGER = 0x0080;
constexpr int SO_OOBINLINE = 0x0100;
constexpr int SO_DONTLINGER = ~SO_LINGER;
constexpr int SO_SNDBUF = 0x1001;
constexpr int SO_RCVBUF = 0x1002;
constexpr int SO_SNDTIMEO = 0x1005;   // DWORD milliseconds
constexpr int SO_RCVTIMEO = 0x1006;   // DWORD milliseconds
constexpr int SO_ERROR = 0x1007;
constexpr int SO_TYPE = 0x1008;
constexpr int TCP_NODELAY = 0x0001;

// ioctlsocket commands.
constexpr long FIONREAD = 0x4004667FL;
constexpr long FIONBIO = static_cast<long>(0x8004667EUL);

// shutdown directions.
constexpr int SD_RECEIVE = 0;
constexpr int SD_SEND = 1;
constexpr int SD_BOTH = 2;

// recv/send flags.
constexpr int MSG_OOB = 0x1;
constexpr int MSG_PEEK = 0x2;
constexpr int MSG_DONTROUTE = 0x4;
constexpr int MSG_WAITALL = 0x8;   // recv: wait until the buffer is full (or an error/close)

// Error codes.
constexpr int WSABASEERR = 10000;
constexpr int WSAEINTR = 10004;
constexpr int WSAEBADF = 10009;
constexpr int WSAEACCES = 10013;
constexpr int WSAEFAULT = 10014;
constexpr int WSAEINVAL = 10022;
constexpr int WSAEMFILE = 10024;
constexpr int WSAEWOULDBLOCK = 10035;
constexpr int WSAEINPROGRESS = 10036;
constexpr int WSAEALREADY = 10037;
constexpr int WSAENOTSOCK = 10038;
constexpr int WSAEDESTADDRREQ = 10039;
constexpr int WSAEMSGSIZE = 10040;
constexpr int WSAEPROTOTYPE = 10041;
constexpr int WSAENOPROTOOPT = 10042;
constexpr int WSAEPROTONOSUPPORT = 10043;
constexpr int WSAESOCKTNOSUPPORT = 10044;
constexpr int WSAEOPNOTSUPP = 10045;
constexpr int WSAEPFNOSUPPORT = 10046;
constexpr int WSAEAFNOSUPPORT = 10047;
constexpr int WSAEADDRINUSE = 10048;
constexpr int WSAEADDRNOTAVAIL = 10049;
constexpr int WSAENETDOWN = 10050;
constexpr int WSAENETUNREACH = 10051;
constexpr int WSAENETRESET = 10052;
constexpr int WSAECONNABORTED = 10053;
constexpr int WSAECONNRESET = 10054;
constexpr int WSAENOBUFS = 10055;
constexpr int WSAEISCONN = 10056;
constexpr int WSAENOTCONN = 10057;
constexpr int WSAESHUTDOWN = 10058;
constexpr int WSAETOOMANYREFS = 10059;
constexpr int WSAETIMEDOUT = 10060;
constexpr int WSAECONNREFUSED = 10061;
constexpr int WSAELOOP = 10062;
constexpr int WSAENAMETOOLONG = 10063;
constexpr int WSAEHOSTDOWN = 10064;
constexpr int WSAEHOSTUNREACH = 10065;
constexpr int WSAENOTEMPTY = 10066;
constexpr int WSAEPROCLIM = 10067;
constexpr int WSAEUSERS = 10068;
constexpr int WSAEDQUOT = 10069;
constexpr int WSAESTALE = 10070;
constexpr int WSAEREMOTE = 10071;
constexpr int WSASYSNOTREADY = 10091;
constexpr int WSAVERNOTSUPPORTED = 10092;
constexpr int WSANOTINITIALISED = 10093;
constexpr int WSAHOST_NOT_FOUND = 11001;
constexpr int WSATRY_AGAIN = 11002;
constexpr int WSANO_RECOVERY = 11003;
constexpr int WSANO_DATA = 11004;

struct in_addr {
    uint32_t s_addr = 0;   // network byte order
};

// 16 bytes, the layout of the WinSock (and Linux) IPv4 socket address.
struct sockaddr_in {
    short sin_family = 0;
    u_short sin_port = 0;   // network byte order
    in_addr sin_addr;
    char sin_zero[8] = {};
};

struct sockaddr {
    u_short sa_family = 0;
    char sa_data[14] = {};
};

struct hostent {
    char* h_name = nullptr;
    char** h_aliases = nullptr;
    short h_addrtype = 0;
    short h_length = 0;
    char** h_addr_list = nullptr;   // null-terminated list of 4-byte addresses
};

struct timeval {
    long tv_sec = 0;
    long tv_usec = 0;
};

struct linger {
    u_short l_onoff = 0;
    u_short l_linger = 0;   // seconds
};

// The WinSock set: a count and an array of sockets, not a bit mask.
struct fd_set {
    u_int fd_count = 0;
    SOCKET fd_array[64] = {};
};
void FD_ZERO(fd_set* set);
void FD_SET(SOCKET s, fd_set* set);
void FD_CLR(SOCKET s, fd_set* set);
int FD_ISSET(SOCKET s, const fd_set* set);

constexpr int WSADESCRIPTION_LEN = 256;
constexpr int WSASYS_STATUS_LEN = 128;
struct WSADATA {
    u_short wVersion = 0;
    u_short wHighVersion = 0;
    char szDescription[WSADESCRIPTION_LEN + 1] = {};
    char szSystemStatus[WSASYS_STATUS_LEN + 1] = {};
    u_short iMaxSockets = 0;
    u_short iMaxUdpDg = 0;
    char* lpVendorInfo = nullptr;
};
constexpr u_short MAKEWORD(u_char low, u_char high) { return u_short(low | (u_short(high) << 8)); }

// Start-up and clean-up: reference counted as on Windows; every other call answers
// WSANOTINITIALISED while no start-up is in force.
int WSAStartup(u_short versionRequested, WSADATA* data);
int WSACleanup();
int WSAGetLastError();
void WSASetLastError(int error);

SOCKET socket(int af, int type, int protocol);
int closesocket(SOCKET s);
int shutdown(SOCKET s, int how);
// A blocking connect waits for the connection however long the send timeout is; a
// non-blocking one answers SOCKET_ERROR with WSAEWOULDBLOCK while it is in progress.
int connect(SOCKET s, const sockaddr* name, int nameLen);
int bind(SOCKET s, const sockaddr* name, int nameLen);
int listen(SOCKET s, int backlog);
SOCKET accept(SOCKET s, sockaddr* addr, int* addrLen);
int send(SOCKET s, const char* buf, int len, int flags);
int recv(SOCKET s, char* buf, int len, int flags);
int sendto(SOCKET s, const char* buf, int len, int flags, const sockaddr* to, int toLen);
int recvfrom(SOCKET s, char* buf, int len, int flags, sockaddr* from, int* fromLen);
// How many send and sendto calls this process has made so far, failed ones included: a
// test checks with it how a write was cut into sends.
long SendCallCount();
// nfds is ignored, as on Windows; a null timeout waits for ever. The sets are rewritten
// to hold only the ready sockets; the answer is their total count.
int select(int nfds, fd_set* readfds, fd_set* writefds, fd_set* exceptfds,
           const timeval* timeout);
int ioctlsocket(SOCKET s, long cmd, u_long* argp);
int setsockopt(SOCKET s, int level, int optName, const char* optVal, int optLen);
int getsockopt(SOCKET s, int level, int optName, char* optVal, int* optLen);
int getsockname(SOCKET s, sockaddr* name, int* nameLen);
int getpeername(SOCKET s, sockaddr* name, int* nameLen);

// The host entry lives in storage of the calling thread until its next call.
hostent* gethostbyname(const char* name);
// The same parameters as the C library's, so that an unqualified call is ambiguous
// rather than a silent call of the other one.
int gethostname(char* name, size_t nameLen);
u_long inet_addr(const char* cp);
// The text lives in storage of the calling thread until its next call.
char* inet_ntoa(in_addr in);

u_short htons(u_short v);
u_short ntohs(u_short v);
u_long htonl(u_long v);
u_long ntohl(u_long v);

} // namespace WinSock

namespace plat {

// The WinSock code of a Linux errno value (socket calls).
int WinSockErrorFromErrno(int err);
// The WinSock code of a getaddrinfo failure (EAI_*).
int WinSockErrorFromResolver(int eaiError);

}  // namespace plat

// The Linux side of the socket calls, with neutral names so that it can be used next to
// the WinSock names (which the C library's socket headers define as macros with other
// values). Descriptors are Linux file descriptors; addresses are 16-byte IPv4 socket
// addresses (the same layout on both systems); flags, socket types, protocols and
// shutdown directions have the same numbers on both. Every call answers -1 on failure
// and leaves the WinSock code of the failure in `err`.
#pragma once

#include <cstdint>
#include <vector>

namespace plat::sock {

enum class Option {
    Debug, AcceptConn, ReuseAddr, KeepAlive, DontRoute, Broadcast, OobInline,
    SendBuffer, ReceiveBuffer, Error, Type, TcpNoDelay,
};

int Socket(int type, int protocol, int& err);
int Close(int fd, int& err);
int Shutdown(int fd, int how, int& err);
// Blocking sockets wait for the outcome without any time limit of their own; a
// non-blocking one answers WSAEWOULDBLOCK while the connection is under way.
int Connect(int fd, const void* addr, int& err);
int Bind(int fd, const void* addr, int& err);
int Listen(int fd, int backlog, int& err);
int Accept(int fd, void* addr, int& err);
// to/from may be null. Sending never raises SIGPIPE.
long Send(int fd, const void* buf, long len, int flags, const void* to, int& err);
// waitAll: wait until len bytes arrived, the peer closed or an error happened.
long Receive(int fd, void* buf, long len, int flags, bool waitAll, void* from, int& err);

struct PollItem {
    int fd = -1;
    bool wantRead = false, wantWrite = false, wantExcept = false;
    bool read = false, write = false, except = false;
};
// timeoutUs < 0 waits for ever. Answers the number of items with a result; an invalid
// descriptor answers -1 with WSAENOTSOCK.
int Poll(std::vector<PollItem>& items, int64_t timeoutUs, int& err);

int SetNonBlocking(int fd, bool on, int& err);
int BytesWaiting(int fd, uint32_t& count, int& err);
int SetOption(int fd, Option opt, int value, int& err);
int GetOption(int fd, Option opt, int& value, int& err);
int SetTimeout(int fd, bool send, uint32_t ms, int& err);
int GetTimeout(int fd, bool send, uint32_t& ms, int& err);
int SetLinger(int fd, bool on, int seconds, int& err);
int GetLinger(int fd, bool& on, int& seconds, int& err);
int LocalAddress(int fd, void* addr, int& err);
int PeerAddress(int fd, void* addr, int& err);

uint32_t ParseIPv4(const char* text);   // inet_addr rules; 0xFFFFFFFF when invalid
uint16_t HostToNet16(uint16_t v);
uint32_t HostToNet32(uint32_t v);

}  // namespace plat::sock

/*
 * Tests a WinSock-style socket layer against real loopback sockets, checking the WinSock return
 * values and error codes that callers rely on. Fixture tests run between WSAStartup and
 * WSACleanup, and register their sockets for closing at the end. Most connection tests follow one
 * path: Listener picks a port, Connected dials it, and accept yields the peer. Helper threads
 * supply delayed sends, resets and accepts while the main thread blocks, and are joined before
 * results are checked. The tests without the fixture cover the errno mapping and calls made before
 * startup.
 */
#include "platform/devices/Network.h"
#include "platform/devices/Threads.h"
#include "platform/devices/WinSock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <thread>
#include <vector>

using namespace WinSock;

namespace {

// Brackets a test with startup and cleanup, and owns the sockets passed to Track. The list has no
// lock, so a helper thread may touch it only while the main thread is not using it.
class DevicesWinSock : public ::testing::Test {
protected:
    void SetUp() override
    {
        WSADATA data;
        ASSERT_EQ(WSAStartup(MAKEWORD(2, 2), &data), 0);
    }
    // Sockets are closed before WSACleanup, because socket calls need a started library. Clearing
    // the host override keeps a made-up host name from leaking into later tests.
    void TearDown() override
    {
        for (SOCKET s : open_)
            closesocket(s);
        WSACleanup();
        plat::SetLocalHostOverride(std::nullopt);
    }

    // Passes the socket through so that a creating call can be wrapped in place. INVALID_SOCKET is
    // returned but not stored, so TearDown never tries to close it.
    SOCKET Track(SOCKET s)
    {
        if (s != INVALID_SOCKET)
            open_.push_back(s);
        return s;
    }
    // Must follow a manual closesocket. The system may hand the same number to a new socket, and
    // TearDown would otherwise close a number that is no longer this one's.
    void Forget(SOCKET s) { std::erase(open_, s); }

    // Port and address are stored in network byte order. Port 0 asks bind to let the system choose
    // a free port.
    static sockaddr_in Loopback(u_short port)
    {
        sockaddr_in a;
        a.sin_family = AF_INET;
        a.sin_port = htons(port);
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return a;
    }
    // A listening socket on 127.0.0.1 with a port the system chose.
    SOCKET Listener(u_short& port, int backlog = 4)
    {
        SOCKET s = Track(socket(AF_INET, SOCK_STREAM, IPPROTO_TCP));
        sockaddr_in a = Loopback(0);
        EXPECT_EQ(bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
        EXPECT_EQ(listen(s, backlog), 0);
        int len = sizeof a;
        // The address was bound with port 0, so the real port is known only after asking the
        // socket for its name.
        EXPECT_EQ(getsockname(s, reinterpret_cast<sockaddr*>(&a), &len), 0);
        port = ntohs(a.sin_port);
        return s;
    }
    // A blocking connect can finish before accept is called, as the kernel completes the handshake
    // into the listener's queue. That is why a test can connect and then accept on one thread.
    SOCKET Connected(u_short port)
    {
        SOCKET c = Track(socket(AF_INET, SOCK_STREAM, IPPROTO_TCP));
        sockaddr_in a = Loopback(port);
        EXPECT_EQ(connect(c, reinterpret_cast<sockaddr*>(&a), sizeof a), 0) << WSAGetLastError();
        return c;
    }
    // Closes with a reset instead of the orderly close.
    void Reset(SOCKET s)
    {
        // Linger switched on with a time of zero makes the close abort the connection with a
        // reset. It has to be set before closesocket, as the close is what acts on it.
        linger l{1, 0};
        setsockopt(s, SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&l), sizeof l);
        closesocket(s);
        Forget(s);
    }

    std::vector<SOCKET> open_;
};

// Several Linux errors share one WinSock code: EPIPE and ECONNRESET both become WSAECONNRESET, and
// EBADF and ENOTSOCK both become WSAENOTSOCK. Zero stays zero, so success is not turned into an
// error.
TEST(DevicesWinSockErrors, LinuxErrorsMapToWinSockCodes)
{
    const struct {
        int err, code;
    } cases[] = {
        {EWOULDBLOCK, WSAEWOULDBLOCK}, {ECONNREFUSED, WSAECONNREFUSED}, {ETIMEDOUT, WSAETIMEDOUT},
        {ECONNRESET, WSAECONNRESET},   {EPIPE, WSAECONNRESET},          {ENOTCONN, WSAENOTCONN},
        {EADDRINUSE, WSAEADDRINUSE},   {ENOTSOCK, WSAENOTSOCK},         {EBADF, WSAENOTSOCK},
        {EINPROGRESS, WSAEINPROGRESS}, {EHOSTUNREACH, WSAEHOSTUNREACH}, {ENETUNREACH, WSAENETUNREACH},
        {EMSGSIZE, WSAEMSGSIZE},       {ECONNABORTED, WSAECONNABORTED}, {0, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(plat::WinSockErrorFromErrno(c.err), c.code) << "errno " << c.err;
}

// Uses plain TEST, since the fixture would call WSAStartup first. It also relies on the other
// tests balancing startup with cleanup, so that none leaves the library started.
TEST(DevicesWinSockErrors, CallsBeforeStartupAreRefused)
{
    EXPECT_EQ(socket(AF_INET, SOCK_STREAM, 0), INVALID_SOCKET);
    EXPECT_EQ(WSAGetLastError(), WSANOTINITIALISED);
    EXPECT_EQ(WSACleanup(), SOCKET_ERROR);
}

TEST_F(DevicesWinSock, IntegerSentInTwoSegmentsIsReadWhole)
{
    u_short port;
    SOCKET l = Listener(port);
    SOCKET c = Connected(port);
    SOCKET p = Track(accept(l, nullptr, nullptr));
    ASSERT_NE(p, INVALID_SOCKET);
    // Without TCP_NODELAY the kernel may hold back a small segment while waiting for an
    // acknowledgement, which would blur the two separate sends.
    const int one = 1;
    setsockopt(p, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&one), sizeof one);

    const unsigned char bytes[4] = {0x00, 0x01, 0x02, 0x03};
    // The pause makes the two halves arrive apart. A plain recv could return 2 after the first
    // half; MSG_WAITALL has to keep waiting until the 4 requested bytes are there.
    std::thread sender([&] {
        send(p, reinterpret_cast<const char*>(bytes), 2, 0);
        Sleep(50);
        send(p, reinterpret_cast<const char*>(bytes) + 2, 2, 0);
    });
    unsigned char got[4] = {};
    const int n = recv(c, reinterpret_cast<char*>(got), 4, MSG_WAITALL);
    sender.join();
    EXPECT_EQ(n, 4);
    EXPECT_EQ(std::memcmp(got, bytes, 4), 0);
}

TEST_F(DevicesWinSock, ResetPeerEndsBlockingReadWithError)
{
    u_short port;
    SOCKET l = Listener(port);
    SOCKET c = Connected(port);
    SOCKET p = Track(accept(l, nullptr, nullptr));
    // The delay gives recv time to block before the reset arrives. Reset edits the socket list
    // from this thread, which works because the main thread leaves the list alone until after the
    // join.
    std::thread resetter([&] {
        Sleep(50);
        Reset(p);
    });
    char buf[16];
    const int n = recv(c, buf, sizeof buf, 0);
    resetter.join();
    // An orderly close would make recv return 0, so the error result is what tells a reset from a
    // normal end of data.
    EXPECT_EQ(n, SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAECONNRESET);
}

// On Linux, writing to a broken connection raises SIGPIPE, which ends the process by default.
// Reaching the checks at all is therefore part of the test.
TEST_F(DevicesWinSock, WritingToClosedPeerAnswersErrorInsteadOfKillingProcess)
{
    u_short port;
    SOCKET l = Listener(port);
    SOCKET c = Connected(port);
    Reset(Track(accept(l, nullptr, nullptr)));
    char data[1024] = {};
    int rc = 0;
    // The first send may still succeed because the reset has not been processed yet, so sending is
    // repeated with short pauses. The limit of 100 rounds stops the test from hanging if no error
    // ever comes.
    for (int i = 0; i < 100 && rc != SOCKET_ERROR; ++i) {
        rc = send(c, data, sizeof data, 0);
        Sleep(1);
    }
    EXPECT_EQ(rc, SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAECONNRESET);
}

TEST_F(DevicesWinSock, ConnectToClosedPortIsRefused)
{
    u_short port;
    SOCKET l = Listener(port);
    // Binding and then closing a listener yields a port number that nobody is likely to be
    // listening on, without fixing one in the test.
    closesocket(l);
    Forget(l);
    SOCKET c = Track(socket(AF_INET, SOCK_STREAM, IPPROTO_TCP));
    sockaddr_in a = Loopback(port);
    EXPECT_EQ(connect(c, reinterpret_cast<sockaddr*>(&a), sizeof a), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAECONNREFUSED);
}

// A listener whose queue is full drops new connection attempts until one is accepted;
// the client tries again after a second. A short send time-out must not end that wait
// (the system's own connect gives up when the send time-out runs out).
TEST_F(DevicesWinSock, SendTimeoutDoesNotLimitConnect)
{
    u_short port;
    SOCKET l = Listener(port, 0);
    for (int i = 0; i < 2; ++i) {
        SOCKET q = Track(socket(AF_INET, SOCK_STREAM, IPPROTO_TCP));
        u_long on = 1;
        // Non-blocking connects fill the queue without holding up the test. Their results are
        // ignored, as a connect that is still in progress is expected here.
        ioctlsocket(q, FIONBIO, &on);
        sockaddr_in a = Loopback(port);
        connect(q, reinterpret_cast<sockaddr*>(&a), sizeof a);
    }
    SOCKET c = Track(socket(AF_INET, SOCK_STREAM, IPPROTO_TCP));
    // WinSock takes this time-out as a 32-bit count of milliseconds, not as a timeval. At 100 ms
    // it runs out well before the acceptor starts at 300 ms, so a connect bound by it would fail.
    const uint32_t timeoutMs = 100;
    ASSERT_EQ(setsockopt(c, SOL_SOCKET, SO_SNDTIMEO, reinterpret_cast<const char*>(&timeoutMs), 4), 0);
    // The queue is full: the connect waits for the peer's retransmitted handshake. After a
    // while the acceptor keeps taking every pending connection until the connect is
    // through, whatever order the system completes them in.
    std::atomic<bool> connected{false};
    std::vector<SOCKET> accepted;
    std::thread acceptor([&] {
        Sleep(300);
        u_long nonBlocking = 1;
        // With a blocking accept the thread could stay stuck after the last pending connection and
        // never see the flag, and the join would hang.
        ioctlsocket(l, FIONBIO, &nonBlocking);
        while (!connected) {
            SOCKET s = accept(l, nullptr, nullptr);
            if (s != INVALID_SOCKET)
                accepted.push_back(s);
            else
                Sleep(20);
        }
    });
    sockaddr_in a = Loopback(port);
    const int rc = connect(c, reinterpret_cast<sockaddr*>(&a), sizeof a);
    // The error is saved at once, before later socket calls can overwrite it. The flag is set
    // whether or not the connect succeeded, so the acceptor ends in both cases.
    const int err = WSAGetLastError();
    connected = true;
    acceptor.join();
    // The accepted sockets join the fixture's list only after the thread has ended, since that
    // list is not protected against concurrent use.
    for (SOCKET s : accepted)
        Track(s);
    EXPECT_EQ(rc, 0) << err;
}

TEST_F(DevicesWinSock, NonBlockingReadSelectAndBytesWaiting)
{
    u_short port;
    SOCKET l = Listener(port);
    SOCKET c = Connected(port);
    SOCKET p = Track(accept(l, nullptr, nullptr));
    u_long on = 1;
    ASSERT_EQ(ioctlsocket(c, Integer(FIONBIO), &on), 0);   // as a 32-bit caller passes it
    char buf[8];
    EXPECT_EQ(recv(c, buf, sizeof buf, 0), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAEWOULDBLOCK);

    WinSock::fd_set rd;
    FD_ZERO(&rd);
    FD_SET(c, &rd);
    // The second field counts microseconds, so this wait lasts 0.5 ms. Nothing has been sent yet,
    // so select must return 0 and take the socket out of the set.
    WinSock::timeval tv{0, 500};
    EXPECT_EQ(WinSock::select(0, &rd, nullptr, nullptr, &tv), 0);
    EXPECT_FALSE(FD_ISSET(c, &rd));

    ASSERT_EQ(send(p, "abc", 3, 0), 3);
    // select overwrites the set with its result, so it has to be filled again before the next
    // call.
    FD_ZERO(&rd);
    FD_SET(c, &rd);
    tv = {2, 0};
    EXPECT_EQ(WinSock::select(0, &rd, nullptr, nullptr, &tv), 1);
    EXPECT_TRUE(FD_ISSET(c, &rd));
    u_long waiting = 0;
    EXPECT_EQ(ioctlsocket(c, FIONREAD, &waiting), 0);
    EXPECT_EQ(waiting, 3u);
}

// Linux reports an expired receive time-out with the same errno as an empty non-blocking socket.
// WinSock callers expect WSAETIMEDOUT here, unlike the WSAEWOULDBLOCK of the non-blocking read.
TEST_F(DevicesWinSock, ReceiveTimeoutReportsTimedOut)
{
    u_short port;
    SOCKET l = Listener(port);
    SOCKET c = Connected(port);
    Track(accept(l, nullptr, nullptr));
    const uint32_t ms = 50;
    ASSERT_EQ(setsockopt(c, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&ms), 4), 0);
    uint32_t back = 0;
    int len = 4;
    ASSERT_EQ(getsockopt(c, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<char*>(&back), &len), 0);
    EXPECT_NEAR(back, 50u, 10u);   // the kernel keeps it in clock ticks
    char buf[4];
    EXPECT_EQ(recv(c, buf, sizeof buf, 0), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAETIMEDOUT);
}

TEST_F(DevicesWinSock, OptionsRoundTripAndUnknownOptionIsRefused)
{
    SOCKET s = Track(socket(AF_INET, SOCK_STREAM, IPPROTO_TCP));
    const int one = 1;
    ASSERT_EQ(setsockopt(s, SOL_SOCKET, SO_KEEPALIVE, reinterpret_cast<const char*>(&one), 4), 0);
    ASSERT_EQ(setsockopt(s, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&one), 4), 0);
    linger l{1, 3};
    ASSERT_EQ(setsockopt(s, SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&l), sizeof l), 0);

    int v = 0, len = 4;
    EXPECT_EQ(getsockopt(s, SOL_SOCKET, SO_KEEPALIVE, reinterpret_cast<char*>(&v), &len), 0);
    // Flags are compared with zero and not with 1, since a system may report a set flag as another
    // non-zero value.
    EXPECT_NE(v, 0);
    EXPECT_EQ(getsockopt(s, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<char*>(&v), &len), 0);
    EXPECT_NE(v, 0);
    linger back;
    // The length is both input and output, so it is set anew for the larger linger structure.
    len = sizeof back;
    EXPECT_EQ(getsockopt(s, SOL_SOCKET, SO_LINGER, reinterpret_cast<char*>(&back), &len), 0);
    EXPECT_EQ(back.l_onoff, 1);
    EXPECT_EQ(back.l_linger, 3);
    EXPECT_EQ(setsockopt(s, SOL_SOCKET, 0x7777, reinterpret_cast<const char*>(&one), 4), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAENOPROTOOPT);
}

TEST_F(DevicesWinSock, DatagramsCarryTheSender)
{
    SOCKET a = Track(socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP));
    SOCKET b = Track(socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP));
    sockaddr_in addr = Loopback(0);
    ASSERT_EQ(bind(a, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    int len = sizeof addr;
    // Replaces the port 0 in addr with the real one, which makes addr usable as the destination.
    // The sending socket is never bound here; the system gives it a port on its first sendto.
    ASSERT_EQ(getsockname(a, reinterpret_cast<sockaddr*>(&addr), &len), 0);
    ASSERT_EQ(sendto(b, "ping", 4, 0, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 4);
    char buf[16];
    sockaddr_in from;
    int fromLen = sizeof from;
    ASSERT_EQ(recvfrom(a, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&from), &fromLen), 4);
    EXPECT_EQ(std::string(buf, 4), "ping");
    EXPECT_STREQ(inet_ntoa(from.sin_addr), "127.0.0.1");
}

TEST_F(DevicesWinSock, HostLookupWalksEveryAddressAndTheLastWins)
{
    plat::SetLocalHostOverride(plat::LocalHostOverride{"till-07", {"10.1.2.3", "192.168.5.9"}});
    char name[64];
    ASSERT_EQ(WinSock::gethostname(name, sizeof name), 0);
    EXPECT_STREQ(name, "till-07");
    // The name needs 8 bytes with its terminator, so a 4-byte buffer must be refused and not
    // filled with a cut-off name.
    EXPECT_EQ(WinSock::gethostname(name, 4), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAEFAULT);

    hostent* h = gethostbyname(name);
    ASSERT_NE(h, nullptr);
    String last = " ";
    // The address list ends with a null pointer and holds raw addresses in network order. The loop
    // overwrites its result each time, so the order in which the override lists the addresses must
    // be kept.
    for (char** p = h->h_addr_list; *p; ++p) {
        in_addr a;
        std::memcpy(&a.s_addr, *p, 4);
        last = inet_ntoa(a);
    }
    EXPECT_EQ(last, "192.168.5.9");

    // A known host without addresses must give a null result, not an entry with an empty list.
    plat::SetLocalHostOverride(plat::LocalHostOverride{"lonely", {}});
    EXPECT_EQ(gethostbyname("lonely"), nullptr);
    EXPECT_EQ(WSAGetLastError(), WSAHOST_NOT_FOUND);
}

TEST_F(DevicesWinSock, AddressTextConversions)
{
    const struct {
        const char* text;
        u_long value;   // host order
    } cases[] = {
        {"127.0.0.1", 0x7F000001}, {"192.168.001.010", 0xC0A80108 /* octal parts */},
        {"255.255.255.255", 0xFFFFFFFF}, {"10.0.0.256", INADDR_NONE}, {"host", INADDR_NONE},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ntohl(inet_addr(c.text)), c.value) << c.text;
    in_addr a;
    a.s_addr = inet_addr("1.2.3.4");
    EXPECT_STREQ(inet_ntoa(a), "1.2.3.4");
    EXPECT_EQ(ntohs(htons(0x1234)), 0x1234);
}

}  // namespace

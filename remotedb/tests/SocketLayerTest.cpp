// The socket component against a peer the test drives byte by byte: address texts and
// names, error texts, chunk sizes, integers that arrive in fragments, a peer that closes,
// resets, stalls or falls silent.
#include "platform/core/Clock.h"
#include "platform/devices/WinSock.h"

#include "RawPeer.h"
#include "platform/devices/Network.h"
#include "platform/ui/Controls.h"
#include "platform/ui/testing/TestRobot.h"
#include "remotedb/NxSock.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <thread>

namespace {

using rdbtest::RawPeer;

TNxConnectRequest Request(const String& host, Word port)
{
    TNxConnectRequest r;
    r.Host = host;
    r.Port = port;
    return r;
}

// Connects the socket to the peer on 127.0.0.1 and lets the peer take the connection.
bool Open(TNxSock& sock, RawPeer& peer)
{
    return sock.Connect(Request("127.0.0.1", peer.Port())) && peer.Accept();
}

TEST(SocketLayer, AddressTextsLoseLeadingZerosOfEveryPart)
{
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"010.001.000.002", "10.1.0.2"}, {"127.0.0.1", "127.0.0.1"}, {"000.0.00.1", "0.0.0.1"},
        {"1.2.3.", "1.2.3.0"}, {"192.168.100.200", "192.168.100.200"}, {"0", "0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NxNormalizeAddress(c.in), c.out) << c.in;
}

TEST(SocketLayer, ErrorTextsAndUnknownCodesWithThousandsSeparators)
{
    const std::pair<Integer, const char*> cases[] = {
        {10004, "Interrupted system call"}, {10014, "Bad address"},
        {10038, "Socket operation on non-socket"}, {10049, "Can't assign requested address"},
        {10054, "Connection reset by peer"}, {10060, "Connection timed out"},
        {10061, "Connection refused"}, {10071, "Too many levels of remote in path"},
        {10092, "WSOCK32.DLL DLL cannot support this application"}, {11001, "Host not found"},
        {11004, "No Data"}, {12345, "Unknown Socket Error (12,345)"},
        {1234567, "Unknown Socket Error (1,234,567)"}, {10072, "Unknown Socket Error (10,072)"},
        {0, "Unknown Socket Error (0)"},
    };
    for (auto [code, text] : cases)
        EXPECT_EQ(GetErrorText(code), text) << code;
}

TEST(SocketLayer, ChunkSizesFollowTheFlagWithoutItsTopBit)
{
    const std::pair<Integer, Integer> cases[] = {
        {bsfZero, 0}, {bsfRealSmall, 128}, {bsfSmall, 256}, {bsfNormal, 512}, {bsfBigger, 2048},
        {bsfBiggest, 4096}, {bsfHUGE, 32768}, {0x80 | bsfHUGE, 32768}, {0x80 | bsfSmall, 256},
        {7, 16384}, {0x7F, 16384},
    };
    for (auto [flag, bytes] : cases)
        EXPECT_EQ(NxBlockSize(flag), bytes) << flag;
}

TEST(SocketLayer, AddressWithLeadingZerosReachesThePeer)
{
    RawPeer peer;
    TNxSock sock(nullptr);
    ASSERT_TRUE(sock.Connect(Request("127.000.000.001", peer.Port())));
    ASSERT_TRUE(peer.Accept());
    EXPECT_TRUE(sock.GetConnected());
    EXPECT_EQ(sock.GetPeerIPAddress(), "127.0.0.1");
    EXPECT_EQ(sock.GetPeerPort(), peer.Port());
    EXPECT_EQ(sock.GetLocalIPAddress(), "127.0.0.1");
    EXPECT_GT(sock.GetLocalPort(), 0);
    EXPECT_TRUE(sock.GetIsKeepAliveMode());
}

// Answers the given host names from a fixed table while it lives; nothing is asked of
// the system's resolver.
class ResolverOverride {
public:
    ResolverOverride(const String& name, std::vector<String> addresses)
    {
        plat::SetLocalHostOverride(plat::LocalHostOverride{name, std::move(addresses)});
    }
    ~ResolverOverride() { plat::SetLocalHostOverride(std::nullopt); }
};

TEST(SocketLayer, HostNamesGoToTheResolverAsWritten)
{
    RawPeer peer;
    {
        // A label that starts with "0" is part of the name, not a number to shorten.
        ResolverOverride names("a.0b.com", {"127.0.0.1"});
        TNxSock sock(nullptr);
        ASSERT_TRUE(sock.Connect(Request("a.0b.com", peer.Port())));
        EXPECT_TRUE(peer.Accept());
        EXPECT_EQ(sock.GetPeerIPAddress(), "127.0.0.1");
    }
    {
        ResolverOverride names("nowhere.0test", {});
        TNxSock sock(nullptr);
        EXPECT_FALSE(sock.Connect(Request("nowhere.0test", peer.Port())));
        EXPECT_EQ(sock.GetLastCommandStatus(), 10014);
        EXPECT_FALSE(sock.GetValidSocket());
    }
}

TEST(SocketLayer, ConnectFailuresAnswerFalseWithTheReason)
{
    Word gone = 0;
    {
        RawPeer other;   // a port that nobody listens on once it is gone
        gone = other.Port();
    }
    TNxSock sock(nullptr);
    EXPECT_FALSE(sock.Connect(Request("", gone)));
    EXPECT_FALSE(sock.GetValidSocket());
    EXPECT_FALSE(sock.Connect(Request("127.0.0.1", gone)));
    EXPECT_EQ(sock.GetLastCommandStatus(), 10061);
    EXPECT_FALSE(sock.GetConnected());
    EXPECT_EQ(sock.WriteInteger(4), 0);
}

TEST(SocketLayer, IntegersArriveWholeAcrossSegmentsAndShortOnesFail)
{
    RawPeer peer;
    TNxSock sock(nullptr);
    ASSERT_TRUE(Open(sock, peer));

    std::thread sender([&] {
        peer.Send(String("\x00\x00", 2));
        ::usleep(50000);
        peer.Send(String("\x20\x62", 2));   // 8290 in two fragments
        ::usleep(20000);
        peer.Send(String("\xFF\xFF\xFF", 3));   // three bytes, then the peer hangs up
        ::usleep(20000);
        peer.Close();
    });
    EXPECT_EQ(sock.ReadInteger(), 8290);
    EXPECT_EQ(sock.ReadInteger(), -1);
    sender.join();
    // The zero-byte receive closed the socket.
    EXPECT_FALSE(sock.GetConnected());
    char b[4];
    EXPECT_EQ(sock.Read(b, 4), 0);
    EXPECT_EQ(sock.ReadStr(10), "");
}

// A non-blocking socket reads an integer in one receive: nothing waiting (or only part of
// it) answers -1 at once, not after the I/O time-out; four waiting bytes are the value.
TEST(SocketLayer, ANonBlockingIntegerReadAnswersAtOnce)
{
    RawPeer peer;
    TNxSock sock(nullptr);
    TNxConnectRequest request = Request("127.0.0.1", peer.Port());
    request.Blocking = false;
    ASSERT_TRUE(sock.Connect(request) && peer.Accept());
    sock.SetIoTimeoutMs(5000);
    auto timed = [&sock] {
        const UInt64 start = plat::SystemTicks();
        const Integer value = sock.ReadInteger();
        return std::pair{value, plat::SystemTicks() - start};
    };
    auto [nothing, waited] = timed();
    EXPECT_EQ(nothing, -1);
    EXPECT_LT(waited, 1000u);
    EXPECT_EQ(sock.GetLastCommandStatus(), 10035);
    EXPECT_TRUE(sock.GetValidSocket());

    peer.Send(String("\x00\x00\x20\x62", 4));
    ::usleep(20000);
    EXPECT_EQ(timed().first, 8290);
    peer.Send(String("\x00\x01\x02", 3));   // three bytes only
    ::usleep(20000);
    auto [part, partWaited] = timed();
    EXPECT_EQ(part, -1);
    EXPECT_LT(partWaited, 1000u);
}

TEST(SocketLayer, ReadStrGivesOnlyBytesThatArrived)
{
    RawPeer peer;
    TNxSock sock(nullptr);
    ASSERT_TRUE(Open(sock, peer));
    peer.Send("abc");
    ::usleep(20000);
    EXPECT_EQ(sock.ReadStr(-1), "abc");
    peer.Send("hello");
    peer.Close();
    EXPECT_EQ(sock.ReadStr(20), "hello");
}

// While ReadStr waits for the rest of a string, the thread's messages are handled: here
// the rest is sent only once a message posted before the read has been handled.
TEST(SocketLayer, ReadStrHandlesMessagesWhileItWaitsForTheRest)
{
    plat::test::PlatformScope platform;
    RawPeer peer;
    TNxSock sock(nullptr);
    ASSERT_TRUE(Open(sock, peer));
    sock.SetIoTimeoutMs(2000);
    bool handled = false;
    HWND window = AllocateHWnd([&](TMessage& m) {
        if (m.Msg == WM_USER + 1) {
            handled = true;
            peer.Send("defg");
        }
    });
    PostMessage(window, WM_USER + 1, 0, 0);
    peer.Send("abc");
    EXPECT_EQ(sock.ReadStr(7), "abcdefg");
    EXPECT_TRUE(handled);
    DeallocateHWnd(window);
}

TEST(SocketLayer, LargeWritesGoOutWholeInChunks)
{
    RawPeer peer;
    TNxSock sock(nullptr);
    sock.SetOutputBufferSize(bsfHUGE);
    ASSERT_TRUE(Open(sock, peer));
    String data(32768 * 3 + 16384, '\0');   // three and a half chunks
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = char(i * 7 + i / 251);
    String got;
    std::thread reader([&] { got = peer.Receive(data.size()); });
    const long sendsBefore = WinSock::SendCallCount();
    EXPECT_EQ(sock.Write(data.data(), Integer(data.size())), Integer(data.size()));
    EXPECT_EQ(WinSock::SendCallCount() - sendsBefore, 4);
    reader.join();
    EXPECT_EQ(got, data);
    EXPECT_EQ(sock.GetBytesSent(), Int64(data.size()));
    EXPECT_EQ(sock.GetLastCommandStatus(), 0);
}

TEST(SocketLayer, ReadsEndWithinTheTimeOutWhenThePeerResetsOrFallsSilent)
{
    for (const bool reset : {true, false}) {
        SCOPED_TRACE(reset ? "reset" : "silent");
        RawPeer peer;
        TNxSock sock(nullptr);
        EXPECT_EQ(sock.GetIoTimeoutMs(), TNxSock::DefaultIoTimeoutMs);
        ASSERT_TRUE(Open(sock, peer));
        sock.SetIoTimeoutMs(200);
        peer.Send("abc");
        ::usleep(20000);
        if (reset)
            peer.Reset();
        const String got = sock.ReadStr(10);
        if (reset) {
            EXPECT_EQ(got, "");
            EXPECT_EQ(sock.GetLastCommandStatus(), 10054);
            EXPECT_FALSE(sock.GetConnected());
            EXPECT_EQ(sock.ReadInteger(), -1);
        } else {
            // A short answer: only what came before the time-out.
            EXPECT_EQ(got, "abc");
            EXPECT_EQ(sock.GetLastCommandStatus(), 10060);
            EXPECT_EQ(sock.ReadInteger(), -1);
            EXPECT_TRUE(sock.GetLastReadTimeout());
        }
    }
}

TEST(SocketLayer, WriteToAStalledPeerGivesUpWithinTheTimeOut)
{
    RawPeer peer;
    TNxSock sock(nullptr);
    ASSERT_TRUE(Open(sock, peer));
    peer.ShrinkReceiveBuffer();   // and it never reads
    sock.SetIoTimeoutMs(300);
    sock.SetOutputBufferSize(bsfBiggest);
    const String data(16 << 20, 'x');
    const Integer sent = sock.Write(data.data(), Integer(data.size()));
    EXPECT_LT(sent, Integer(data.size()));
    EXPECT_EQ(sock.GetBytesSent(), sent);
    EXPECT_EQ(sock.GetLastCommandStatus(), 10060);
    EXPECT_TRUE(sock.GetValidSocket());
}

TEST(SocketLayer, WriteToAPeerThatHungUpFailsWithoutKillingTheProcess)
{
    for (const bool reset : {true, false}) {
        SCOPED_TRACE(reset ? "reset" : "closed");
        RawPeer peer;
        TNxSock sock(nullptr);
        ASSERT_TRUE(Open(sock, peer));
        reset ? peer.Reset() : peer.Close();
        ::usleep(20000);
        // The first write may still be taken by the system; the peer's reset answers it
        // and the next write fails (a signal would have ended the test here).
        const String data(4096, 'y');
        Integer attempts = 0;
        while (attempts < 20 && sock.Write(data.data(), Integer(data.size())) == Integer(data.size())) {
            ++attempts;
            ::usleep(10000);
        }
        EXPECT_LT(attempts, 20);
        EXPECT_EQ(sock.GetLastCommandStatus(), 10054);
        EXPECT_FALSE(sock.GetValidSocket());
        EXPECT_FALSE(sock.GetConnected());
    }
}

TEST(SocketLayer, AHandleThatIsNoSocketIsNotConnected)
{
    RawPeer peer;
    TNxSock sock(nullptr);
    ASSERT_TRUE(Open(sock, peer));
    ASSERT_TRUE(rdbtest::TurnIntoNonSocket(Word(sock.GetLocalPort())));
    char b[4];
    EXPECT_EQ(sock.Read(b, 4), -1);
    EXPECT_EQ(sock.GetLastCommandStatus(), 10038);
    EXPECT_TRUE(sock.GetValidSocket());
    EXPECT_FALSE(sock.GetConnected());
}

TEST(SocketLayer, FilterCanReplaceOrRefuseOutgoingData)
{
    RawPeer peer;
    TNxSock sock(nullptr);
    ASSERT_TRUE(Open(sock, peer));
    String replacement = "XYZ!";
    std::vector<Integer> directions;
    sock.OnFilter = TNxFilterCallBack([&](Integer dir, const void*, void*& out, Integer, Integer& outSize,
                                          bool& handled, TThread*) {
        directions.push_back(dir);
        if (dir == 0) {
            out = replacement.data();
            outSize = Integer(replacement.size());
            handled = true;
        }
    });
    EXPECT_EQ(sock.WriteString("ab"), 4);
    EXPECT_EQ(peer.Receive(4), "XYZ!");
    EXPECT_EQ(directions, (std::vector<Integer>{0, 3}));

    sock.OnFilter = TNxFilterCallBack([](Integer, const void*, void*&, Integer, Integer&, bool&, TThread*) {});
    EXPECT_EQ(sock.WriteString("ab"), 0);
    EXPECT_EQ(sock.GetLastCommandStatus(), NxFilterRefused);
}

}  // namespace

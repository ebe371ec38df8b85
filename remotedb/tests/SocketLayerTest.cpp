// The socket component against a peer the test drives byte by byte: address texts,
// error texts, chunk sizes, integers that arrive in fragments, a peer that closes early.
#include "remotedb/NxSock.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

namespace {

// A listening socket on 127.0.0.1 and the one connection it accepts.
class RawPeer {
public:
    RawPeer()
    {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(listener_, 4);
        socklen_t len = sizeof a;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
    }
    ~RawPeer()
    {
        if (conn_ >= 0) ::close(conn_);
        ::close(listener_);
    }
    Word Port() const { return port_; }
    bool Accept()
    {
        pollfd p{listener_, POLLIN, 0};
        if (::poll(&p, 1, 5000) <= 0) return false;
        conn_ = ::accept(listener_, nullptr, nullptr);
        const int on = 1;
        ::setsockopt(conn_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        return conn_ >= 0;
    }
    void Send(const String& bytes) { ::send(conn_, bytes.data(), bytes.size(), MSG_NOSIGNAL); }
    void Close()
    {
        ::close(conn_);
        conn_ = -1;
    }
    String Receive(size_t count)
    {
        String out;
        char buf[65536];
        while (out.size() < count) {
            pollfd p{conn_, POLLIN, 0};
            if (::poll(&p, 1, 5000) <= 0) break;
            const ssize_t n = ::recv(conn_, buf, std::min(sizeof buf, count - out.size()), 0);
            if (n <= 0) break;
            out.append(buf, size_t(n));
        }
        return out;
    }

private:
    int listener_ = -1;
    int conn_ = -1;
    Word port_ = 0;
};

TNxConnectRequest Request(const String& host, Word port)
{
    TNxConnectRequest r;
    r.Host = host;
    r.Port = port;
    return r;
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
    EXPECT_EQ(GetErrorText(10054), "Connection reset by peer");
    EXPECT_EQ(GetErrorText(10061), "Connection refused");
    EXPECT_EQ(GetErrorText(11004), "No Data");
    EXPECT_EQ(GetErrorText(12345), "Unknown Socket Error (12,345)");
    EXPECT_EQ(GetErrorText(1234567), "Unknown Socket Error (1,234,567)");
    EXPECT_EQ(GetErrorText(0), "Unknown Socket Error (0)");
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
    ASSERT_TRUE(sock.Connect(Request("127.0.0.1", peer.Port())));
    ASSERT_TRUE(peer.Accept());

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

TEST(SocketLayer, ReadStrGivesOnlyBytesThatArrived)
{
    RawPeer peer;
    TNxSock sock(nullptr);
    ASSERT_TRUE(sock.Connect(Request("127.0.0.1", peer.Port())));
    ASSERT_TRUE(peer.Accept());
    peer.Send("abc");
    ::usleep(20000);
    EXPECT_EQ(sock.ReadStr(-1), "abc");
    peer.Send("hello");
    peer.Close();
    EXPECT_EQ(sock.ReadStr(20), "hello");
}

TEST(SocketLayer, LargeWritesGoOutWholeInChunks)
{
    RawPeer peer;
    TNxSock sock(nullptr);
    sock.SetOutputBufferSize(bsfHUGE);
    ASSERT_TRUE(sock.Connect(Request("127.0.0.1", peer.Port())));
    ASSERT_TRUE(peer.Accept());
    String data(32768 * 3 + 20000, '\0');
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = char(i * 7 + i / 251);
    String got;
    std::thread reader([&] { got = peer.Receive(data.size()); });
    EXPECT_EQ(sock.Write(data.data(), Integer(data.size())), Integer(data.size()));
    reader.join();
    EXPECT_EQ(got, data);
    EXPECT_EQ(sock.GetBytesSent(), Int64(data.size()));
    EXPECT_EQ(sock.GetLastCommandStatus(), 0);
}

TEST(SocketLayer, FilterCanReplaceOrRefuseOutgoingData)
{
    RawPeer peer;
    TNxSock sock(nullptr);
    ASSERT_TRUE(sock.Connect(Request("127.0.0.1", peer.Port())));
    ASSERT_TRUE(peer.Accept());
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

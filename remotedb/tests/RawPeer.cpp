/*
 * Gives a test one end of a loopback TCP connection without a thread behind it. The constructor
 * binds a port the system picks and listens, Accept takes the client, and the send, receive and
 * hang-up calls then act on that one descriptor, so Accept has to succeed first. Close sets the
 * descriptor to -1, which keeps the destructor from closing it again.
 */
#include "RawPeer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <fcntl.h>

namespace rdbtest {

RawPeer::RawPeer()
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

RawPeer::~RawPeer()
{
    if (conn_ >= 0)
        ::close(conn_);
    ::close(listener_);
}

bool RawPeer::Accept()
{
    pollfd p{listener_, POLLIN, 0};
    if (::poll(&p, 1, 5000) <= 0)
        return false;
    conn_ = ::accept(listener_, nullptr, nullptr);
    const int on = 1;
    ::setsockopt(conn_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    return conn_ >= 0;
}

void RawPeer::Send(const String& bytes)
{
    ::send(conn_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
}

String RawPeer::Receive(size_t count)
{
    String out;
    char buf[65536];
    while (out.size() < count) {
        pollfd p{conn_, POLLIN, 0};
        if (::poll(&p, 1, 5000) <= 0)
            break;
        const ssize_t n = ::recv(conn_, buf, std::min(sizeof buf, count - out.size()), 0);
        if (n <= 0)
            break;
        out.append(buf, size_t(n));
    }
    return out;
}

void RawPeer::Close()
{
    ::close(conn_);
    conn_ = -1;
}

void RawPeer::Reset()
{
    // A linger time of zero turns the close that follows into an RST, so the option has to be set
    // before Close.
    const linger l{1, 0};
    ::setsockopt(conn_, SOL_SOCKET, SO_LINGER, &l, sizeof l);
    Close();
}

void RawPeer::ShrinkReceiveBuffer()
{
    const int bytes = 4096;
    ::setsockopt(conn_, SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes);
}

// Searches descriptors 0 to 1023. dup2 closes the socket and puts /dev/null under the same number
// in one step, so the owner's handle stays open but socket calls on it fail.
bool TurnIntoNonSocket(Word localPort)
{
    for (int fd = 0; fd < 1024; ++fd) {
        sockaddr_in a{};
        socklen_t len = sizeof a;
        if (::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0 || a.sin_family != AF_INET ||
            ntohs(a.sin_port) != localPort)
            continue;
        const int null = ::open("/dev/null", O_RDWR);
        const bool done = ::dup2(null, fd) == fd;
        ::close(null);
        return done;
    }
    return false;
}

}  // namespace rdbtest

// A peer on 127.0.0.1 that a test drives byte by byte: it listens on a port the system
// picks, takes one connection and sends, receives, closes or resets it when told. Every
// wait is bounded.
#pragma once

#include "platform/core/Types.h"

namespace rdbtest {

class RawPeer {
public:
    RawPeer();
    ~RawPeer();
    RawPeer(const RawPeer&) = delete;
    RawPeer& operator=(const RawPeer&) = delete;

    Word Port() const { return port_; }
    // Takes the connection that is waiting (at most 5 s); false when none came.
    bool Accept();
    void Send(const String& bytes);
    // Up to count bytes, fewer when nothing more comes within 5 s or the link closed.
    String Receive(size_t count);
    // Hangs up in order (FIN).
    void Close();
    // Hangs up by resetting the connection (RST).
    void Reset();
    // Shrinks the connection's receive buffer, so that a peer that stops reading stalls
    // its sender soon.
    void ShrinkReceiveBuffer();

private:
    int listener_ = -1;
    int conn_ = -1;
    Word port_ = 0;
};

// Points the descriptor of this process's socket bound to localPort at /dev/null, so that
// the handle its owner holds is no longer a socket. False when there is no such socket.
bool TurnIntoNonSocket(Word localPort);

}  // namespace rdbtest

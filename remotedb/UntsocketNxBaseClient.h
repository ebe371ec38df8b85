// TSocketClient: the socket component as the remote database client uses it: connect to
// a host and port, and move big-endian integers and length-prefixed byte blocks.
#pragma once

#include "platform/core/Exceptions.h"
#include "remotedb/NxSock.h"

class TMemoryStream;
class TStream;

// The link failed in the middle of an exchange (the peer closed or reset, a time-out,
// or a block the peer sent could not be taken). The byte stream is out of step then, so
// the socket is closed before this is raised.
TALO_EXCEPTION(ERemoteLinkError, EInOutError, "The connection to the remote service failed");

// The largest block ReceiveBlock accepts from the wire.
constexpr Integer MaxBlockBytes = 256 * 1024 * 1024;

class TSocketClient : public TNxSock {
    TALO_CLASS(TSocketClient, TNxSock)
public:
    // A component without owner. Subclasses that supply InitClient call it at the end of
    // their own constructor and DoneClient first in their destructor (a base constructor
    // cannot reach a subclass's override).
    TSocketClient();
    ~TSocketClient() override;

    const String& GetHost() const { return host_; }
    void SetHost(const String& Value) { host_ = Value; }
    Word GetPort() const { return port_; }
    void SetPort(Word Value) { port_ = Value; }

    // Stores Host and Port and opens a blocking TCP connection (Nagle's algorithm on).
    bool ConnectTo(const String& Host, Word Port);
    // The stream's size as an integer, then its bytes.
    void SendStream(TStream* Stream);
    // Receives one length-prefixed block into Stream (replacing its content) and
    // decompresses it (DecompressStream); position 0 afterwards. A block that cannot be
    // read whole, or is negative or larger than MaxBlockBytes, closes the socket and
    // raises ERemoteLinkError; damaged compressed data raises EZDecompressionError (the
    // block was taken whole, so the link stays open).
    void ReceiveBlock(TMemoryStream* Stream);
    // ReceiveBlock, then the content saved as FileName; answers the size written. No file
    // is left behind when anything fails.
    Int64 ReceiveToFile(const String& FileName);

    // Exactly Count bytes, or the socket is closed and ERemoteLinkError raised.
    void ReceiveExact(void* Buffer, Integer Count);
    // A big-endian integer read whole, or ERemoteLinkError.
    Integer ReceiveInteger();
    // Sends all of the bytes, or the socket is closed and ERemoteLinkError raised.
    void SendExact(const void* Buffer, Integer Count);
    void SendInteger(Integer N);

protected:
    virtual void InitClient() {}
    virtual void DoneClient() {}
    // Closes the socket, tells LinkLost and raises ERemoteLinkError with the reason.
    [[noreturn]] void LinkFailed(const String& What);
    // Called by LinkFailed once the socket is closed (on the thread that used it).
    virtual void LinkLost() {}

private:
    String host_;
    Word port_ = 0;
};

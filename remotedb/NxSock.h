// TNxSock: a blocking TCP (or UDP) socket component with chunked writes, single reads,
// big-endian integer and string reads, and state properties. Nothing here raises: every
// failure ends in LastCommandStatus (a WinSock code) and a 0, -1, false or empty answer.
#pragma once

#include "platform/core/Types.h"
#include "platform/rtti/Event.h"
#include "remotedb/NxSocket.h"
#include "remotedb/NxString.h"

class TThread;

// Chunk size of writes; the value with its top bit masked off selects the size.
enum TNxBlockSizeFlags : uint8_t {
    bsfZero, bsfRealSmall, bsfSmall, bsfNormal, bsfBigger, bsfBiggest, bsfHUGE
};

// Bytes of one write chunk for a flag (any value beyond the table: 16384).
Integer NxBlockSize(Integer flag);

// Direction 0: data about to be sent (the handler sets Handled and may give OutData and
// OutSize to send instead). Direction 3: the send is over; the handler may release the
// OutData it gave.
using TNxFilterCallBack = TEvent<void(Integer Direction, const void* InData, void*& OutData,
                                      Integer InSize, Integer& OutSize, bool& Handled,
                                      TThread* ClientThread)>;

// LastCommandStatus when the filter refused a write.
constexpr Integer NxFilterRefused = 9999;

struct TNxConnectRequest {
    Word Port = 0;
    bool Nagle = true;      // false switches Nagle's algorithm off
    bool UDP = false;
    bool Blocking = true;
    String Host;
};

class TNxSock : public TNxComponent {
    TALO_CLASS(TNxSock, TNxComponent)
public:
    explicit TNxSock(TComponent* AOwner);
    ~TNxSock() override;

    bool Connect(const TNxConnectRequest& Request);
    // Sends Count bytes in chunks of OutputBufferSize; answers the bytes sent.
    Integer Write(const void* Buffer, Integer Count);
    // 4 bytes, big-endian.
    Integer WriteInteger(Integer N);
    // The text's bytes, no length.
    Integer WriteString(const String& Text);
    // The next 4 bytes as a big-endian value; -1 when they could not all be read. On a
    // non-blocking socket it is one receive: -1 at once when it does not bring all 4.
    Integer ReadInteger();
    // One receive: the count, 0 when the peer closed (the socket is closed then), -1 on
    // an error.
    Integer Read(void* Buffer, Integer Size);
    // Receives until Count bytes arrived; false when the peer closed, an error or the
    // receive time-out came first (whatever arrived is then lost).
    bool ReadFully(void* Buffer, Integer Count);
    // Length > 0: that many bytes (fewer when the peer closed first: never bytes that did
    // not arrive); Length < 0: what is available, at most 16384 bytes; 0: empty.
    String ReadStr(Integer Length);
    // Closes with linger on.
    void Disconnect();

    bool GetConnected();
    bool GetValidSocket() const { return socket_ != -1; }
    bool GetReadable();
    bool GetWritable();
    bool GetLastReadTimeout() const { return lastReadTimeout_; }
    Integer GetLocalPort();
    String GetLocalIPAddress();
    Integer GetCharactersToRead();
    Integer GetReceiveLength() { return GetCharactersToRead(); }
    TNxBlockSizeFlags GetOutputBufferSize() const { return outputBufferSize_; }
    void SetOutputBufferSize(TNxBlockSizeFlags Value) { outputBufferSize_ = Value; }
    Integer GetTooManyCharacters() const { return tooManyCharacters_; }
    void SetTooManyCharacters(Integer Value) { tooManyCharacters_ = Value; }
    bool GetIsUDPMode() const { return udp_; }
    bool GetIsKeepAliveMode() const { return keepAlive_; }
    Integer GetPeerPort() const { return peerPort_; }
    const String& GetPeerIPAddress() const { return peerAddress_; }
    Integer GetLastCommandStatus() const { return lastStatus_; }
    Int64 GetBytesSent() const { return bytesSent_; }
    Int64 GetBytesReceived() const { return bytesReceived_; }
    TDateTime GetConnectTime() const { return connectTime_; }
    TThread* GetTLSClientThread() const { return clientThread_; }
    void SetTLSClientThread(TThread* Value) { clientThread_ = Value; }

    TNxFilterCallBack OnFilter;

    // How long a read or a write may go without progress before it gives up; the
    // socket's own send and receive time-outs follow it.
    static constexpr Integer DefaultIoTimeoutMs = 50000;
    Integer GetIoTimeoutMs() const { return ioTimeoutMs_; }
    // Applies to an open socket at once; values below 1 ms count as 1 ms.
    void SetIoTimeoutMs(Integer Value);

protected:
    // Closes at once (no linger); the handle becomes -1.
    void CloseSocket();

private:
    void CloseLinger();
    void RecordPeer(const TNxSockAddr& addr);

    Integer socket_ = -1;
    Integer lastStatus_ = 0;
    TNxBlockSizeFlags outputBufferSize_ = bsfNormal;
    Integer tooManyCharacters_ = 2048;
    bool udp_ = false;
    bool keepAlive_ = false;
    Integer peerPort_ = 0;
    String peerAddress_;
    bool lastReadTimeout_ = false;
    bool blocking_ = true;
    Integer ioTimeoutMs_ = DefaultIoTimeoutMs;
    TNxSockAddr peer_;
    Int64 bytesSent_ = 0;
    Int64 bytesReceived_ = 0;
    TDateTime connectTime_ = 0;
    TThread* clientThread_ = nullptr;
};

/*
 * Carries one socket through its life: Connect opens and tunes it, Write and Read move bytes and
 * count them, and a close puts the handle back to -1. The handle and lastStatus_ are shared state,
 * and the loops in Write and ReadStr test both, so a close or an error deep in a helper also stops
 * its caller. The other reads build on Read. The retry loops measure time since the last progress,
 * so a slow but steady transfer can outlast ioTimeoutMs_.
 */
#include "platform/devices/WinSock.h"

#include "remotedb/NxSock.h"

#include "platform/core/DateTime.h"
#include "platform/core/SysError.h"

#include <algorithm>
#include <ctime>

using namespace WinSock;

namespace {

// Real monotonic milliseconds: socket waits are real time, whatever clock the program
// reads for its timers.
Int64 MonotonicMs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // Widened before the multiplication so that the seconds cannot overflow 32 bits: 12 s and
    // 345678901 ns give 12345.
    return Int64(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

bool Expired(Int64 since, Integer ms) { return MonotonicMs() - since > ms; }

}  // namespace

Integer NxBlockSize(Integer flag)
{
    // The mask drops the top bit, so 0x83 counts as 3 (bsfNormal) and gives 512. The 0 for bsfZero
    // means no chunking; Write tests for it before taking a minimum.
    switch (flag & 0x7F) {
    case bsfZero: return 0;
    case bsfRealSmall: return 128;
    case bsfSmall: return 256;
    case bsfNormal: return 512;
    case bsfBigger: return 2048;
    case bsfBiggest: return 4096;
    case bsfHUGE: return 32768;
    default: return 16384;
    }
}

TNxSock::TNxSock(TComponent* AOwner) : TNxComponent(AOwner)
{
    if (NxStartupStatus() != NxStartedStatus)
        NxWarningBox("Fatal Socket Error", "(WSAStartup) " + GetErrorText(Integer(GetLastError())));
}

TNxSock::~TNxSock() { CloseSocket(); }

void TNxSock::CloseSocket()
{
    // NxCloseSocket takes socket_ by reference and leaves it at -1 even when closing fails, so a
    // second close, as from the destructor after Disconnect, does nothing.
    Integer err = 0;
    NxCloseSocket(socket_, err);
}

void TNxSock::CloseLinger()
{
    Integer err = 0;
    NxCloseSocketLinger(socket_, true, err);
}

void TNxSock::Disconnect() { CloseLinger(); }

void TNxSock::RecordPeer(const TNxSockAddr& addr)
{
    peerPort_ = ntohs(addr.Port);
    peerAddress_ = NxAddressText(addr.Address);
}

bool TNxSock::Connect(const TNxConnectRequest& Request)
{
    CloseSocket();
    bytesSent_ = 0;
    bytesReceived_ = 0;
    blocking_ = Request.Blocking;
    udp_ = Request.UDP;
    Integer err = 0;
    socket_ = NxConnect(Request.Host, Request.Port, Request.UDP, err, peer_, Request.Nagle);
    // Both tests count: an empty host gives -1 with err 0, so a false answer can come with
    // lastStatus_ 0.
    if (socket_ == -1 || err != 0) {
        lastStatus_ = err;
        CloseSocket();
        return false;
    }
    RecordPeer(peer_);
    // Set only once the connection stands: connecting itself runs in the blocking mode a new
    // socket starts in.
    NxSetBlocking(socket_, blocking_, err);
    if (!udp_) {
        NxSetBoolOption(socket_, SO_KEEPALIVE, true, err);
        keepAlive_ = err == 0;
    }
    NxSetTimeoutsAndBuffers(socket_, ioTimeoutMs_, 16384, err);
    lastStatus_ = 0;
    // Largest first, stopping at the first size the system accepts.
    for (Integer size : {65536, 49152, 32768, 16384}) {
        NxSetReceiveBuffer(socket_, size, err);
        if (err == 0)
            break;
    }
    connectTime_ = Now();
    return true;
}

Integer TNxSock::Write(const void* Buffer, Integer Count)
{
    if (socket_ == -1)
        return 0;
    const Byte* data = static_cast<const Byte*>(Buffer);
    Integer size = Count;
    void* outData = nullptr;
    Integer outSize = 0;
    const bool filtered = Count > 0 && OnFilter;
    if (filtered) {
        bool handled = false;
        OnFilter(0, Buffer, outData, Count, outSize, handled, clientThread_);
        // The handler must set Handled. Left false, nothing is sent and the closing call with
        // direction 3 does not come.
        if (!handled) {
            lastStatus_ = NxFilterRefused;
            return 0;
        }
        // Without OutData the caller's own bytes go out. With it, the answer counts the
        // replacement's bytes and can differ from Count.
        if (outData) {
            data = static_cast<const Byte*>(outData);
            size = outSize;
        }
    }
    Integer sent = 0;
    Integer err = 0;
    if (udp_) {
        const Integer n = NxSendTo(socket_, data, size, peer_, err);
        lastStatus_ = err;
        if (n > 0)
            sent = n;
        // A Read may have recorded another sender; the peer shown becomes the connect target
        // again.
        RecordPeer(peer_);
    } else {
        lastStatus_ = 0;
        // A chunk size of 0 sends the rest at once.
        const Integer chunk = NxBlockSize(outputBufferSize_);
        auto lastProgress = MonotonicMs();
        // Each round sends one chunk at most: 1200 bytes at 512 go as 512, 512 and 176.
        // GetWritable clears lastStatus_, so a code that ends the loop was set later in the round.
        while (sent < size && lastStatus_ == 0 && socket_ != -1) {
            if (Expired(lastProgress, ioTimeoutMs_)) {
                lastStatus_ = WSAETIMEDOUT;
                break;
            }
            if (!GetWritable()) {
                // A connection the peer reset is never writable again: its error says so.
                if (const Integer pending = NxPendingError(socket_)) {
                    lastStatus_ = pending;
                    if (pending == WSAECONNABORTED || pending == WSAECONNRESET)
                        CloseSocket();
                }
                continue;
            }
            const Integer want = chunk > 0 ? std::min(chunk, size - sent) : size - sent;
            const Integer n = NxSend(socket_, data + sent, want, err);
            if (n == SOCKET_ERROR) {
                // Passing conditions: the same offset is tried again. lastProgress stays as it is,
                // so repeated refusals still run into the time-out.
                if (err == WSAEWOULDBLOCK || err == WSAENOBUFS || err == WSAETIMEDOUT)
                    continue;
                if (err == WSAECONNABORTED || err == WSAECONNRESET) {
                    lastStatus_ = err;
                    CloseSocket();
                } else {
                    lastStatus_ = err;
                }
            } else if (n == 0) {
                CloseSocket();
            } else {
                sent += n;
                lastProgress = MonotonicMs();
            }
        }
    }
    bytesSent_ += sent;
    if (filtered) {
        bool handled = true;
        // Reached after a time-out or a broken connection too, so a handler that accepted the
        // write can release its OutData.
        OnFilter(3, Buffer, outData, Count, outSize, handled, clientThread_);
    }
    return sent;
}

Integer TNxSock::WriteInteger(Integer N)
{
    const Cardinal be = Cardinal(htonl(Cardinal(N)));
    return Write(&be, 4);
}

Integer TNxSock::WriteString(const String& Text) { return Write(Text.data(), Integer(Text.size())); }

Integer TNxSock::Read(void* Buffer, Integer Size)
{
    lastReadTimeout_ = false;
    if (socket_ == -1 || Size <= 0)
        return 0;
    Integer err = 0;
    Integer n;
    if (udp_) {
        TNxSockAddr from;
        n = NxReceiveFrom(socket_, Buffer, Size, from, err);
        if (n >= 0)
            RecordPeer(from);
    } else {
        n = NxReceive(socket_, Buffer, Size, err);
    }
    // Set for any receive that brought nothing, so after a close or an error as well as a
    // time-out.
    lastReadTimeout_ = n <= 0;
    if (n < 0) {
        lastStatus_ = err;
        return -1;
    }
    // Zero bytes on TCP mean the peer has ended its side; on UDP they are an empty datagram, and
    // the socket stays open.
    if (n == 0 && !udp_)
        CloseLinger();
    bytesReceived_ += n;
    return n;
}

bool TNxSock::ReadFully(void* Buffer, Integer Count)
{
    Byte* p = static_cast<Byte*>(Buffer);
    Integer got = 0;
    auto lastProgress = MonotonicMs();
    while (got < Count) {
        // Asks only for what is missing: after 3 of 4 bytes the next read takes 1, and whatever
        // follows stays in the socket.
        const Integer n = Read(p + got, Count - got);
        if (n > 0) {
            got += n;
            lastProgress = MonotonicMs();
            continue;
        }
        // A non-blocking socket answers "would block" until data comes: wait a little,
        // within the same time-out a blocking read has.
        if (n < 0 && lastStatus_ == WSAEWOULDBLOCK && !Expired(lastProgress, ioTimeoutMs_)) {
            NxSleep(1);
            continue;
        }
        return false;
    }
    return true;
}

Integer TNxSock::ReadInteger()
{
    Cardinal be = 0;
    // A non-blocking socket answers at once: one receive, -1 unless it brought all four
    // bytes. A blocking one waits, within its receive time-out, for the rest of an integer
    // that arrived in pieces.
    const bool whole = blocking_ ? ReadFully(&be, 4) : Read(&be, 4) == 4;
    if (!whole)
        return -1;
    return Integer(ntohl(be));
}

String TNxSock::ReadStr(Integer Length)
{
    lastReadTimeout_ = false;
    if (socket_ == -1 || Length == 0)
        return String();
    const bool available = Length < 0;
    String buffer(available ? 16384 : size_t(Length), '\0');
    const Integer want = Integer(buffer.size());
    Integer got = 0;
    // GetConnected looks at lastStatus_, so an old error would end the loop before its first read.
    lastStatus_ = 0;
    auto lastProgress = MonotonicMs();
    while (got < want && GetConnected()) {
        const Integer n = Read(buffer.data() + got, want - got);
        if (available && n <= 0)
            break;
        if (n > 0) {
            got += n;
            lastProgress = MonotonicMs();
            if (got == want || (available && NxBytesWaiting(socket_, lastStatus_) == 0))
                break;
        } else if (n < 0 && (lastStatus_ != WSAEWOULDBLOCK || Expired(lastProgress, ioTimeoutMs_))) {
            // The read failed: a time-out ends the wait; "would block" waits on, within
            // the same time-out. (A peer that closed closed the socket: the loop ends.)
            break;
        }
        // Waiting for the rest, the calling thread's messages are handled.
        NxSleep(1);
        NxProcessMessages();
    }
    // Other errors discard even the bytes that had arrived; after a time-out or a close by the
    // peer they are returned.
    if (lastStatus_ != 0 && lastStatus_ != WSAEWOULDBLOCK && lastStatus_ != WSAETIMEDOUT)
        return String();
    buffer.resize(size_t(got));
    return buffer;
}

void TNxSock::SetIoTimeoutMs(Integer Value)
{
    // At least 1, because WinSock takes 0 as no time-out at all. Without a socket the value is
    // only stored, and the next Connect applies it.
    ioTimeoutMs_ = std::max<Integer>(Value, 1);
    if (socket_ == -1)
        return;
    Integer err = 0;
    NxSetIoTimeouts(socket_, ioTimeoutMs_, err);
}

bool TNxSock::GetConnected()
{
    if (socket_ == -1)
        return false;
    // These codes leave the connection usable. After any other error it still counts as connected
    // while received bytes wait to be read.
    if (lastStatus_ == 0 || lastStatus_ == WSAEWOULDBLOCK || lastStatus_ == WSAETIMEDOUT)
        return true;
    return GetCharactersToRead() > 0;
}

bool TNxSock::GetReadable()
{
    lastReadTimeout_ = false;
    // Asking clears the last status, so a caller that wants an earlier code must fetch it first.
    lastStatus_ = 0;
    if (socket_ == -1)
        return false;
    Integer err = 0;
    return NxSelect(socket_, false, NxSelectTimeoutMicroseconds, err) > 0;
}

bool TNxSock::GetWritable()
{
    lastReadTimeout_ = false;
    lastStatus_ = 0;
    if (socket_ == -1)
        return false;
    Integer err = 0;
    return NxSelect(socket_, true, NxSelectTimeoutMicroseconds, err) > 0;
}

Integer TNxSock::GetLocalPort()
{
    Integer err = 0;
    return socket_ == -1 ? 0 : NxLocalPort(socket_, err);
}

String TNxSock::GetLocalIPAddress()
{
    Integer err = 0;
    return socket_ == -1 ? String() : NxLocalAddress(socket_, err);
}

Integer TNxSock::GetCharactersToRead()
{
    if (socket_ == -1)
        return 0;
    // A separate err keeps the query from changing lastStatus_; a failed query answers 0.
    Integer err = 0;
    return Integer(NxBytesWaiting(socket_, err));
}

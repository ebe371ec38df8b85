/*
 * Moves big-endian integers and length-prefixed blocks over the socket inherited from TNxSock,
 * once ConnectTo has opened it. The integer and block methods rest on SendExact and ReceiveExact,
 * which move the full count or call LinkFailed. That closes the socket, calls LinkLost and throws,
 * so a half-done exchange is not carried on over the same connection.
 */
#include "remotedb/UntsocketNxBaseClient.h"

#include "platform/core/FileUtils.h"
#include "platform/core/Stream.h"
#include "remotedb/untFunctions.h"

#include <algorithm>
#include <vector>

TSocketClient::TSocketClient() : TNxSock(nullptr) { InitClient(); }

TSocketClient::~TSocketClient()
{
    DoneClient();
    Disconnect();
}

bool TSocketClient::ConnectTo(const String& Host, Word Port)
{
    host_ = Host;
    port_ = Port;
    TNxConnectRequest request;
    request.Port = Port;
    request.Host = Host;
    request.UDP = false;
    request.Nagle = true;
    request.Blocking = true;
    return Connect(request);
}

void TSocketClient::LinkFailed(const String& What)
{
    // Taken before the socket is closed, so that closing cannot change the code reported.
    const Integer status = GetLastCommandStatus();
    CloseSocket();
    LinkLost();
    String reason = What;
    if (status != 0)
        reason += ": " + GetErrorText(status);
    throw ERemoteLinkError(reason);
}

void TSocketClient::ReceiveExact(void* Buffer, Integer Count)
{
    if (!GetValidSocket())
        LinkFailed("Not connected to the remote service");
    if (!ReadFully(Buffer, Count))
        LinkFailed("The remote service closed the connection or stopped answering");
}

Integer TSocketClient::ReceiveInteger()
{
    Byte b[4];
    ReceiveExact(b, 4);
    // Each byte is widened to Cardinal first, so a top byte of 0x80 or more is not shifted into a
    // sign bit. The bytes 0, 0, 1, 2 give 258.
    return Integer((Cardinal(b[0]) << 24) | (Cardinal(b[1]) << 16) | (Cardinal(b[2]) << 8) | Cardinal(b[3]));
}

void TSocketClient::SendExact(const void* Buffer, Integer Count)
{
    if (!GetValidSocket())
        LinkFailed("Not connected to the remote service");
    if (Write(Buffer, Count) != Count)
        LinkFailed("Sending to the remote service failed");
}

void TSocketClient::SendInteger(Integer N)
{
    const Byte b[4] = {Byte(Cardinal(N) >> 24), Byte(Cardinal(N) >> 16), Byte(Cardinal(N) >> 8), Byte(N)};
    SendExact(b, 4);
}

void TSocketClient::SendStream(TStream* Stream)
{
    const Int64 size = Stream->GetSize();
    if (size > INT32_MAX)
        throw EWriteError("A stream of %d bytes does not fit one block", {size});
    Stream->SetPosition(0);
    // The whole stream is in memory before the length goes out: a failed read then leaves the peer
    // waiting for nothing.
    std::vector<Byte> data(static_cast<size_t>(size));
    if (size > 0)
        Stream->ReadBuffer(data.data(), size);
    SendInteger(Integer(size));
    if (size > 0)
        SendExact(data.data(), Integer(size));
}

void TSocketClient::ReceiveBlock(TMemoryStream* Stream)
{
    const Integer length = ReceiveInteger();
    if (length < 0 || length > MaxBlockBytes)
        LinkFailed(Format("The remote service announced a block of %d bytes (0 to %d allowed)",
                          {length, MaxBlockBytes}));
    Stream->Clear();
    // Memory is taken as the data arrives, not as announced.
    Byte chunk[65536];
    Integer got = 0;
    while (got < length) {
        // Never asks past the block, so bytes of the next message stay in the socket: 100000 bytes
        // come as 65536 and 34464.
        const Integer want = std::min<Integer>(sizeof chunk, length - got);
        ReceiveExact(chunk, want);
        Stream->WriteBuffer(chunk, want);
        got += want;
    }
    // The whole block was taken, so the link stays in step even when it does not inflate.
    DecompressStream(Stream);
}

Int64 TSocketClient::ReceiveToFile(const String& FileName)
{
    TMemoryStream block;
    // Outside the try, so a failed receive leaves an existing file of that name alone.
    ReceiveBlock(&block);
    try {
        block.SaveToFile(FileName);
    } catch (...) {
        DeleteFile(FileName);
        throw;
    }
    // The size after decompression, not the length announced on the wire.
    return block.GetSize();
}

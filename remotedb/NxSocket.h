// Thin wrappers of the socket calls, each reporting the WinSock error code of the call
// (0 on success) in its `err` out-parameter, the connect routine of the socket component,
// and the table of error texts. Socket handles are integers, -1 for none.
#pragma once

#include "platform/core/Types.h"

// The 16-byte IPv4 socket address (family, port and address in network order).
struct TNxSockAddr {
    short Family = 0;
    Word Port = 0;
    Cardinal Address = 0;
    char Zero[8] = {};
};

// Start-up status of the socket library: 999 when Windows Sockets started, 123 when the
// start failed, 0 before the start.
constexpr Integer NxStartedStatus = 999;
constexpr Integer NxStartFailedStatus = 123;
Integer NxStartupStatus();
// Starts Windows Sockets (version 2.2) for the process; stops it again.
void NxStartup();
void NxCleanup();

// The readable and writable tests wait this long.
constexpr Integer NxSelectTimeoutMicroseconds = 500;

Integer NxCreateSocket(Integer family, Integer type, Integer protocol, Integer& err);
void NxSetNoDelay(Integer sock, Integer& err);
void NxSetBlocking(Integer sock, bool blocking, Integer& err);
void NxSetSendTimeout(Integer sock, Integer ms, Integer& err);
void NxSetReceiveBuffer(Integer sock, Integer bytes, Integer& err);
// A boolean option at socket level (the WinSock option number, e.g. SO_KEEPALIVE 8).
void NxSetBoolOption(Integer sock, Integer option, bool value, Integer& err);
// Both time-outs (SO_SNDTIMEO, SO_RCVTIMEO).
void NxSetIoTimeouts(Integer sock, Integer timeoutMs, Integer& err);
void NxSetTimeoutsAndBuffers(Integer sock, Integer timeoutMs, Integer bufferBytes, Integer& err);
// Shuts both directions down and closes; sock becomes -1. Nothing when it is -1.
void NxCloseSocket(Integer& sock, Integer& err);
// SO_LINGER with "on" = linger and 0 seconds, then the close above.
void NxCloseSocketLinger(Integer& sock, bool linger, Integer& err);
// Answer the byte count, or -1 with err set.
Integer NxSend(Integer sock, const void* buf, Integer len, Integer& err);
Integer NxSendTo(Integer sock, const void* buf, Integer len, const TNxSockAddr& to, Integer& err);
Integer NxReceive(Integer sock, void* buf, Integer len, Integer& err);
Integer NxReceiveFrom(Integer sock, void* buf, Integer len, TNxSockAddr& from, Integer& err);
// Whether the socket can be read (forWrite false) or written within timeoutUs: the
// select answer (>0 ready, 0 not, -1 error).
Integer NxSelect(Integer sock, bool forWrite, Integer timeoutUs, Integer& err);
// The error waiting on a socket (a reset, for one), taken off it; 0 when there is none.
Integer NxPendingError(Integer sock);
// Bytes waiting to be read; 0 on error.
Cardinal NxBytesWaiting(Integer sock, Integer& err);
// The n-th (0-based) address of a host name as a dotted quad; empty when it does not
// resolve or has fewer addresses.
String NxHostAddress(const String& host, Integer n);
Integer NxLocalPort(Integer sock, Integer& err);
String NxLocalAddress(Integer sock, Integer& err);
String NxAddressText(Cardinal networkAddress);

// Strips leading zeros from every dot-separated part of an address text, so that no
// part reads as octal ("010.001.000.002" -> "10.1.0.2").
String NxNormalizeAddress(const String& host);

// Opens a socket to host:port; a host text of digits and dots is an address (its parts'
// leading zeros dropped), any other text a name to resolve. UDP: a datagram socket (nothing is sent). TCP: a stream
// socket, TCP_NODELAY when nagle is false, connected. Answers the handle, or -1 with err
// set (10014 when the host does not resolve); an empty host answers -1 with err 0.
Integer NxConnect(const String& host, Word port, bool udp, Integer& err, TNxSockAddr& addr,
                  bool nagle);

// The text of a WinSock error code.
String GetErrorText(Integer code);

// A stand-in for the remote database service on 127.0.0.1 (a port the system picks),
// speaking the client's wire protocol from its own reading of the frames: hello, login,
// execute, open (answered with a zlib-compressed persisted record set), keep-alive, blob
// updates and the database kind. Sessions are served one after the other on a thread of
// its own; every wait is bounded. Switches make it answer badly: raw bytes, replies cut
// short or late, sessions closed after some frames, a hello never answered.
//
// Texts travel as their bytes both ways: the tests' narrow literals are already code
// page 936, so Chinese statements and error texts are compared byte for byte.
#pragma once

#include "platform/core/Types.h"
#include "platform/testmain/TempDir.h"

#include <functional>
#include <memory>
#include <vector>

namespace rdbtest {

// Stands for the hello where a command is asked for (SetRawReply).
constexpr Integer HelloFrame = 0;

struct Frame {
    Integer command = 0;
    String text;   // statement or login text
    String blob;   // blob update: the bytes after the statement, as sent
};

class FakeService {
public:
    // Listens on port, or on a port the system picks when it is 0; a port that cannot be
    // taken raises std::runtime_error.
    explicit FakeService(Word port = 0);
    ~FakeService();
    FakeService(const FakeService&) = delete;
    FakeService& operator=(const FakeService&) = delete;

    Word Port() const;

    // ---- what the service answers
    void SetHelloReply(Integer reply);
    // Hellos are read and never answered; the session stays open until it is dropped.
    void SetHelloUnanswered(bool on);
    void SetDatabaseKind(const String& kind);
    void SetExecResult(Integer n);
    // The next execute or open is refused with this text.
    void RefuseNext(const String& errorText);
    // The persisted record set (XML) that opens answer, compressed by the service.
    void SetRecordSet(const String& xml);
    // The next frame of this command (HelloFrame: the next hello) is answered with
    // exactly these bytes instead; a command without a reply gets them all the same.
    void SetRawReply(Integer command, const String& bytes);
    // The next open is answered by resetting the connection.
    void ResetOnNextOpen();
    // Only the first `bytes` bytes of the next reply go out, then the session is closed.
    void CutNextReply(size_t bytes);
    // The next reply goes out ms milliseconds (real time) after its frame came in.
    void DelayNextReply(int ms);
    // The session is closed, without an answer, when n more frames have come in (the
    // hello of a new session counts).
    void CloseAfterFrames(int n);
    // Replies go out a few bytes at a time with pauses, so values arrive in fragments.
    void SetSplitReplies(bool on);
    // Closes the session in progress (the peer hangs up).
    void DropSession();
    // Stops taking connections (the port refuses them) or takes them again.
    void SetListening(bool on);

    // ---- what the service saw
    // Login, execute, open, blob and kind frames (no hellos, no keep-alives).
    std::vector<Frame> Frames() const;
    // The bytes of every frame received, hellos and keep-alives included, in order.
    std::vector<String> Received() const;
    Integer Connections() const;   // connections taken
    Integer Sessions() const;      // hellos received
    Integer KeepAlives() const;
    // Forgets the frames and bytes received.
    void ClearFrames();

private:
    struct State;
    std::unique_ptr<State> s_;
};

// Bytes on the wire: a big-endian integer, a text with its length in front, the 8-byte
// little-endian size header of compressed data, the compressed form of content, and
// bytes as upper-case hex digits (for messages that show where bytes differ).
String BeInt(Integer n);
String LenText(const String& text);
String SizeHeader(UInt64 size);
String Compressed(const String& content);
String Hex(const String& bytes);

// Polls cond every few milliseconds for at most ms milliseconds of real time (running
// the main thread's synchronized calls meanwhile); the last answer of cond.
bool WaitUntil(const std::function<bool()>& cond, int ms = 5000);

// The persisted record set of a goods table: ID (read-only integer), NAME (text),
// PRICE (float), MADE (date-time), one row per entry of names.
String GoodsRecordSet(const std::vector<String>& names);

// A fresh folder under the temporary folder, removed with its content.
class TempFolder : public plat::test::TempDir {
public:
    TempFolder() : TempDir("remotedb") {}
    // The names of the files in it.
    std::vector<String> Files() const;
};

}  // namespace rdbtest

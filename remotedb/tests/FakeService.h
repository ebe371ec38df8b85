// A stand-in for the remote database service on 127.0.0.1 (a port the system picks),
// speaking the client's wire protocol from its own reading of the frames: hello, login,
// execute, open (answered with a zlib-compressed persisted record set), keep-alive, blob
// updates and the database kind. Sessions are served one after the other on a thread of
// its own; every wait is bounded.
#pragma once

#include "platform/core/Types.h"
#include "platform/testmain/TempDir.h"

#include <functional>
#include <memory>
#include <vector>

namespace rdbtest {

struct Frame {
    Integer command = 0;
    String text;   // statement or login text
    String blob;   // blob update: the bytes after the statement, as sent
};

class FakeService {
public:
    FakeService();
    ~FakeService();
    FakeService(const FakeService&) = delete;
    FakeService& operator=(const FakeService&) = delete;

    Word Port() const;

    // ---- what the service answers
    void SetHelloReply(Integer reply);
    void SetDatabaseKind(const String& kind);
    void SetExecResult(Integer n);
    // The next execute or open is refused with this text.
    void RefuseNext(const String& errorText);
    // The persisted record set (XML) that opens answer, compressed by the service.
    void SetRecordSet(const String& xml);
    // The exact bytes that follow the next open frame instead of a proper answer.
    void SetRawOpenReply(const String& bytes);
    // The next open is answered by resetting the connection.
    void ResetOnNextOpen();
    // Replies go out a few bytes at a time with pauses, so values arrive in fragments.
    void SetSplitReplies(bool on);
    // Closes the session in progress (the peer hangs up).
    void DropSession();
    // Stops taking connections (the port refuses them) or takes them again.
    void SetListening(bool on);

    // ---- what the service saw
    std::vector<Frame> Frames() const;
    Integer Sessions() const;      // hellos received
    Integer KeepAlives() const;
    void ClearFrames();

private:
    struct State;
    std::unique_ptr<State> s_;
};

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

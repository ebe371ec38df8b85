// TRmoClient: the client of the remote database service over one TCP connection. It
// opens a session (hello and optional login), executes statements, opens queries whose
// results come back as compressed persisted record sets, keeps the link alive with a
// timer and re-opens it from a background thread when it drops, and turns edits and
// deletions made in a dataset it opened into SQL statements it sends back.
//
// Every integer on the wire is 32-bit big-endian; text is sent as its CP936 bytes with
// a byte count in front where the frame has one:
//   hello     1, 8290                      -> int (1001: accepted)
//   login     666, len, "user||password"   (no reply)
//   execute   1, len, statement            -> int n; -1 is followed by len, error text
//   open      2, len, statement            -> 9999 then len + compressed record set;
//                                             anything else: len, error text
//   keep-alive 4                           (no reply)
//   blob      6, len, statement, len, compressed blob (no reply)
//   kind      888                          -> len, text
//
// Threads: the client is used on the user-interface thread. Its socket reads never pump
// messages, so no keep-alive tick writes in the middle of a request. Only the reconnect
// runs elsewhere: its worker thread runs Handshake while the timer's Tag is 1; meanwhile
// the ticks do nothing, every request on the user-interface thread raises
// ERemoteLinkError, and CloseLink and destruction wait for the worker to end (at most the
// socket's time-out when the service does not answer).
#pragma once

#include "remotedb/UntsocketNxBaseClient.h"

#include <atomic>
#include <memory>

class TADOQuery;
class TDataSet;
class TField;
class TTimer;
class TConnthread;

// The longest error or kind text accepted from the service.
constexpr Integer MaxReplyTextBytes = 1024 * 1024;

// Every occurrence of Old, found without regard to ASCII case, replaced by New; the
// inserted text is never searched again, and no match starts inside a double-byte
// character.
String ReplaceTextNoCase(const String& Old, const String& New, const String& Text);

class TRmoClient : public TSocketClient {
    TALO_CLASS(TRmoClient, TSocketClient)
public:
    // Commands and replies of the protocol.
    static constexpr Integer CmdHello = 1, HelloMagic = 8290, HelloAccepted = 1001;
    static constexpr Integer CmdExecute = 1, CmdOpen = 2, CmdKeepAlive = 4, CmdBlob = 6;
    static constexpr Integer CmdLogin = 666, CmdDatabaseKind = 888, OpenAccepted = 9999;
    static constexpr Cardinal KeepAliveInterval = 3000;

    TRmoClient();
    ~TRmoClient() override;

    using TNxSock::Connect;
    // (Re)opens the session: connection, hello, login when UserName is set. True when the
    // service accepted the hello. A refused or unanswered hello closes the connection.
    bool Handshake(const String& Host, Word Port);
    // Host must be a dotted quad; Port -1 keeps the stored port. Opens the session and
    // asks for the database kind. False when any of that fails; once the network was
    // tried, the link is then closed on purpose (CloseLink), so the keep-alive does not
    // open it later on its own.
    bool Connect(const String& Host, Integer Port);
    // Closes the socket and marks the link as closed on purpose (no reconnect).
    void CloseLink();
    // Runs a statement; answers the service's result. A refused statement raises
    // EDatabaseError with the service's text; a broken link (closed, reset, silent past
    // the time-out, or a reply that cannot be taken) raises ERemoteLinkError, with the
    // socket closed and the link down.
    Integer ExecSQL(const String& SQL);
    String ReadErrorText();
    // Reads the open reply: true for 9999; otherwise raises EDatabaseError with the text.
    bool ExpectOK();
    // Opens Query with the service's result for SQL (Query's own statement with its
    // parameters written in when SQL is empty), loaded from memory. A refusal raises
    // EDatabaseError with the service's text, and so does an empty result; content that
    // is no record set raises EDatabaseError, damaged compressed data EZDecompressionError
    // (the link stays open for these); a broken link raises ERemoteLinkError.
    bool OpenSQL(TADOQuery* Query, const String& SQL);
    void HookDataSet(TDataSet* Query);
    // The table of the dataset's select statement, spelled as written: the word after
    // the outer select's "from" (words split at any white space, up to a comma). Shows a
    // message and aborts silently when there is no select, or no such word, or a
    // sub-query's "from" comes first, or the word is a derived table.
    String TableNameFromSQL(TDataSet* Query);
    // Dataset events of an opened query: a delete, an edit or an insert sent as a
    // statement on the key field (the field ID, else the last read-only field), and blob
    // fields as blob updates. Without a key field nothing is sent and EDatabaseError is
    // raised.
    void DoBeforeDelete(TDataSet* DataSet);
    void DoBeforePost(TDataSet* DataSet);
    void SendKeepAlive();
    void OnKeepAliveTimer(TObject* Timer);

    const String& GetUserName() const { return userName_; }
    void SetUserName(const String& Value) { userName_ = Value; }
    const String& GetPassword() const { return password_; }
    void SetPassword(const String& Value) { password_ = Value; }
    const String& GetDatabaseKind() const { return databaseKind_; }
    bool GetAutoHook() const { return autoHook_; }
    void SetAutoHook(bool Value) { autoHook_ = Value; }
    bool GetKeyFieldFound() const { return keyFieldFound_; }
    void SetKeyFieldFound(bool Value) { keyFieldFound_ = Value; }
    bool GetLinkUp() const { return linkUp_; }
    bool GetClosing() const { return closing_; }
    Integer GetRequestCount() const { return requestCount_; }
    TTimer* GetKeepAliveTimer() const { return keepAliveTimer_; }
    TADOQuery* GetHelperQuery() const { return helperQuery_; }
    // True while a reconnect thread runs; the client must not be used meanwhile.
    bool GetReconnecting() const;

protected:
    void InitClient() override;
    void DoneClient() override;
    // A broken link is down (unless it was closed on purpose): the next keep-alive tick
    // re-opens it.
    void LinkLost() override;

private:
    friend class TConnthread;
    void SendFrame(Integer Command, const String& Text);
    // Reads the error text that follows a refusal and raises EDatabaseError with it.
    [[noreturn]] void RaiseRefusal();
    // Raises when a reconnect runs on another thread.
    void CheckNotReconnecting() const;
    // A field's value as an SQL literal of its type, the same whatever the locale: NULL;
    // integers, floats, currency and BCD unquoted with "." as the decimal point; fixed
    // bytes as 0x and hex digits; dates and date-times 'yyyy-mm-dd hh:nn:ss' (between "#"
    // for an ACCESS database); times 'hh:nn:ss'; every other type its text quoted.
    String FieldLiteral(TField* Field) const;
    void ReconnectDone(TConnthread* Thread);

    TADOQuery* helperQuery_ = nullptr;
    TTimer* keepAliveTimer_ = nullptr;
    std::unique_ptr<TConnthread> reconnect_;
    std::atomic<bool> closing_{false};
    std::atomic<bool> linkUp_{false};
    Integer requestCount_ = 0;
    bool keyFieldFound_ = false;
    bool autoHook_ = false;
    String userName_;
    String password_;
    String databaseKind_;
};

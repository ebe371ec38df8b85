// TRmoHelper: opens a query the same way on a local ADO connection or through the
// remote database client. With a connection it runs the text as a script of batches
// separated by "GO" lines (or by "||" inside a line) and opens the last batch; without
// one it hands the statement to the remote client.
#pragma once

#include "platform/core/Object.h"

class TADOConnection;
class TADOQuery;
class TRmoClient;

class TRmoHelper : public TObject {
public:
    // Port > 0 also makes the remote client, aimed at this machine's loopback address
    // and that port (not connected yet).
    explicit TRmoHelper(Integer Port);
    ~TRmoHelper() override;

    TADOQuery* GetQuery() const { return query_; }
    TRmoClient* GetClient() const { return client_; }
    // The local connection (not owned; none once it is gone). Set: OpenSQL runs locally;
    // none: remotely.
    TADOConnection* GetConnection() const;
    void SetConnection(TADOConnection* Value);

    // Port -1 keeps the port given at creation. False without a remote client.
    bool Connect(const String& Host, Integer Port = -1);
    // Opens AQuery with SQL, locally (as a script, mode "O") or through the client. With
    // neither a connection nor a client it raises EDatabaseError.
    void OpenSQL(TADOQuery* AQuery, const String& SQL);
    // Runs a script on AQuery's connection: batches end at "GO" lines and at "||" outside
    // quoted text. Mode "O": every batch but the last is executed and the last one
    // opened; any other mode executes every batch. A failing batch raises; the batches
    // before it stay executed.
    void RunScript(TADOQuery* AQuery, const String& Script, const String& Mode);

private:
    TADOQuery* query_ = nullptr;
    TRmoClient* client_ = nullptr;
    Cardinal connection_ = 0;   // by handle: the connection may go before the helper
};

// Every occurrence of Old (ignoring ASCII case) replaced by New: ReplaceTextNoCase.
String ReplaceAllNoCase(const String& Old, const String& New, const String& Text);
// AQuery's statement with every parameter reference (":name", found as the parameter
// parser finds it: outside quoted text and comments, "::" left alone) replaced by the
// parameter's value as a quoted SQL literal (apostrophes doubled; numbers and dates in
// their locale-free text), or " null ". A reference to a parameter the query does not
// have raises EDatabaseError.
String InlineParams(TADOQuery* AQuery);

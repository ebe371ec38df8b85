// The database providers behind the ADO-style components: a connection runs statements
// and hands back results that are read in pages. The SQLite provider serves
// "Data Source=sqlite:<folder>"; every other data source goes through ODBC.
#pragma once

#include "platform/core/Exceptions.h"
#include "platform/data/DiskSync.h"
#include "platform/data/DataTypes.h"

#include <functional>
#include <memory>
#include <vector>

// The database is busy: a lock another connection (another program) holds did not come
// free within the statement's time-out. The same statement may work once it does.
TALO_EXCEPTION(EDatabaseBusy, EDatabaseError, "");

namespace plat {

// "key=value;key=value" with optional quotes around values; keys compare without case.
class ConnectionString {
public:
    ConnectionString() = default;
    explicit ConnectionString(const String& text);

    bool Has(const String& key) const;
    String Get(const String& key, const String& def = String()) const;
    void Set(const String& key, const String& value);
    void Remove(const String& key);
    const std::vector<std::pair<String, String>>& Items() const { return items_; }
    // The text form, quoting values that need it.
    String Text() const;

private:
    std::vector<std::pair<String, String>> items_;
};

// Everything a provider needs to open a connection.
struct ConnectionSettings {
    ConnectionString text;
    String defaultDatabase;      // used when the string names no catalogue
    String appDir;               // base of relative "sqlite:" folders (with trailing '/')
    Integer connectTimeout = 15; // seconds
};

// The rows of one statement, read page by page. Detach reads the rest into memory so the
// connection is free for the next statement.
class DbResult {
public:
    virtual ~DbResult() = default;
    virtual const std::vector<DbColumn>& Columns() const = 0;
    // Appends up to maxRows rows; false once every row has been read.
    virtual bool Fetch(std::vector<DbRow>& out, size_t maxRows) = 0;
    virtual void Detach() = 0;
};

class DbConnection {
public:
    virtual ~DbConnection() = default;
    // Runs a statement that returns rows. Parameters bind to '?' markers in order.
    virtual std::unique_ptr<DbResult> Query(const String& sql, const std::vector<DbValue>& params,
                                            Integer timeoutSeconds) = 0;
    // Runs a statement and answers the rows it changed (-1 when the database does not say).
    virtual Int64 Execute(const String& sql, const std::vector<DbValue>& params,
                          Integer timeoutSeconds) = 0;
    // Runs an UPDATE or DELETE meant for one row and answers the rows it matched; when it
    // changed several, their change is undone before the answer.
    Int64 ExecuteOneRow(const String& sql, const std::vector<DbValue>& params, Integer timeoutSeconds);
    // The columns of the first statement of the text that returns rows, prepared but not
    // run (a column whose type only its values tell is text).
    virtual std::vector<DbColumn> Describe(const String& sql) = 0;
    // The columns of a table's index in order; the empty name asks for the primary key
    // (or, without one, the first unique index). Empty when there is no such index.
    virtual std::vector<String> IndexColumns(const String& table, const String& index) = 0;
    // The condition under which a column holds a value read from it: "[column]=?" with
    // the value appended to args, "[column] IS NULL", or empty when the column cannot be
    // compared (long text and binary data on servers that cannot compare them).
    virtual String ValueCriterion(const DbColumn& column, const DbValue& value, std::vector<DbValue>& args) const;
    // Begins a transaction, waiting up to timeoutSeconds for a lock it needs at once.
    // With CommitSync::Background its commit returns once the changes are written and
    // seen by every connection, and their flush to the disk goes on in the DiskSync it
    // answers (where the database can: a file in write-ahead-log mode; elsewhere the
    // commit is on the disk when it returns, and the DiskSync is empty).
    virtual void BeginTrans(Integer timeoutSeconds, CommitSync sync) = 0;
    virtual DiskSync CommitTrans() = 0;
    virtual void RollbackTrans() = 0;
    virtual bool InTransaction() const = 0;
    virtual std::vector<String> TableNames() = 0;
    // The identity the last INSERT made (-1 when none is known).
    virtual Int64 LastInsertId() = 0;
    // The provider's name as the connection reports it ("SQLite", "MSDASQL", ...).
    virtual String ProviderName() const = 0;

protected:
    // The statements that set a savepoint, go back to it and let it go ("" for none).
    enum class SavepointStep : uint8_t { Set, Rollback, Release };
    virtual String SavepointSql(SavepointStep step) const;
};

// Opens the provider the connection string chooses; raises EDatabaseError when it fails.
std::unique_ptr<DbConnection> OpenDbConnection(const ConnectionSettings& settings);

// The SQLite forms of the Transact-SQL the application sends: "SELECT TOP n ..." becomes
// "SELECT ... LIMIT n", table hints ("WITH (UPDLOCK, HOLDLOCK)") are dropped and the
// server's database catalogue (master..sysdatabases) becomes the temporary table
// "sysdatabases". usesCatalogue tells whether the catalogue is read.
String RewriteTransactSql(const String& sql, bool* usesCatalogue = nullptr);

// Replaces ":name" parameter markers by '?' and answers the names in order. Quoted text,
// bracketed names, comments and "::" are left alone.
String ParseSqlParameters(const String& sql, std::vector<String>* names);
// The scan of ParseSqlParameters, each marker replaced by what marker answers for its name.
String ReplaceSqlParameters(const String& sql, const std::function<String(const String& name)>& marker);

// The field type of a declared SQL column type ("VARCHAR(20)", "MONEY", ...), with its
// size or precision and scale.
DbColumn ColumnFromDeclaredType(const String& name, const String& declared);

}  // namespace plat

namespace plat {

// The two providers, for callers that want one of them whatever the string says.
std::unique_ptr<DbConnection> OpenSqliteConnection(const ConnectionSettings& settings);
std::unique_ptr<DbConnection> OpenOdbcConnection(const ConnectionSettings& settings);

}  // namespace plat

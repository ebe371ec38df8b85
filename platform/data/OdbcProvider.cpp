// The ODBC provider through unixODBC: SQL Server through the FreeTDS driver for the
// SQLOLEDB connection strings, or any ODBC driver a string names with "Driver=" or "DSN=".
// The driver manager is loaded when the first ODBC connection opens.
// Text goes through the wide (UTF-16) calls, so the driver converts between the
// application's code page 936 and the server's code page.
#include "platform/data/Provider.h"

#include "platform/core/CodePage.h"
#include "platform/core/DateTime.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/core/SharedLibrary.h"
#include "platform/core/Strings.h"

#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

namespace plat {

namespace {

// The one list of driver manager calls used here. It is expanded once to declare the pointers and
// once to resolve them, so a new ODBC call has to be added here before Odbc() can offer it.
#define ODBC_FUNCTIONS(F) \
    F(SQLAllocHandle) F(SQLBindParameter) F(SQLColAttribute) F(SQLDescribeCol) F(SQLDisconnect) \
    F(SQLDriverConnect) F(SQLEndTran) F(SQLExecDirect) F(SQLFetch) F(SQLFreeHandle) F(SQLGetData) \
    F(SQLGetDiagRec) F(SQLGetInfo) F(SQLMoreResults) F(SQLNumResultCols) F(SQLPrepare) F(SQLPrimaryKeys) \
    F(SQLRowCount) F(SQLSetConnectAttr) F(SQLSetEnvAttr) F(SQLSetStmtAttr) F(SQLStatistics) F(SQLTables)

struct OdbcFunctions {
    ODBC_FUNCTIONS(TALO_FUNCTION_POINTER)
};

// The driver manager's functions, loaded at the first call; EDatabaseError when it cannot
// be loaded.
const OdbcFunctions& Odbc()
{
    // Function-local statics are initialised once, in this order and safely across threads. The
    // outcome is remembered too: after a failed load each later call throws again without another
    // attempt.
    static SharedLibrary library({"libodbc.so.2", "libodbc.so.1"});
    static OdbcFunctions functions;
    // The closing true is the last operand of the chain that the macro builds from the list, so
    // one unresolved function makes the whole load count as failed.
    static const bool loaded = library.Loaded() && ODBC_FUNCTIONS(TALO_RESOLVE_FUNCTION) true;
    if (!loaded)
        throw EDatabaseError("The ODBC driver manager cannot be loaded: %s", {library.Error()});
    return functions;
}

constexpr Integer kDefaultSeconds = 30;
// Counts array elements, not bytes: ReadWide gets 4096 UTF-16 units (8192 bytes) and ReadBinary
// 4096 bytes.
constexpr size_t kTextChunk = 4096;

std::u16string Wide(const String& s) { return AnsiToWide(s); }

// Like U below, this hands out the string's own buffer. The string has to stay alive and unchanged
// for as long as the driver may read it.
SQLWCHAR* W(std::u16string& s) { return reinterpret_cast<SQLWCHAR*>(s.data()); }

SQLCHAR* U(std::string& s) { return reinterpret_cast<SQLCHAR*>(s.data()); }

String FromUtf8(const SQLCHAR* text) { return Utf8ToAnsi(reinterpret_cast<const char*>(text)); }

// Every diagnostic record of a handle, joined; empty when there is none.
String Diagnostics(SQLSMALLINT type, SQLHANDLE handle, String* state = nullptr)
{
    String all;
    // ODBC numbers diagnostic records from 1. The limit stops after 19 records even if the driver
    // has more.
    for (SQLSMALLINT rec = 1; rec < 20; ++rec) {
        SQLCHAR sqlState[6] = {};
        SQLINTEGER native = 0;
        SQLCHAR text[2048] = {};
        SQLSMALLINT len = 0;
        const SQLRETURN rc = Odbc().SQLGetDiagRec(type, handle, rec, sqlState, &native, text, SQLSMALLINT(sizeof text), &len);
        if (!SQL_SUCCEEDED(rc)) break;
        const String msg = FromUtf8(text);
        // Only the first record's SQLSTATE is passed back; RaiseOdbc chooses its wording by it.
        if (state && rec == 1) state->assign(reinterpret_cast<const char*>(sqlState));
        if (!all.empty()) all += "\r\n";
        all += msg;
    }
    return all;
}

// Reads the diagnostics from the handle itself, so it has to run before that handle is freed. This
// is why the callers raise inside a try block and free the statement in the catch.
[[noreturn]] void RaiseOdbc(SQLSMALLINT type, SQLHANDLE handle, const String& context)
{
    String state;
    String diag = Diagnostics(type, handle, &state);
    // HYT00 and HYT01 are the standard SQLSTATEs for an expired time-out. The driver's own text
    // follows the fixed wording, which gives every driver the same recognisable start.
    if (state == "HYT00" || state == "HYT01") diag = "Query timeout expired" + (diag.empty() ? String() : ": " + diag);
    if (diag.empty()) diag = "unknown ODBC error";
    throw EDatabaseError(context.empty() ? diag : context + ": " + diag);
}

void Check(SQLRETURN rc, SQLSMALLINT type, SQLHANDLE handle, const String& context = String())
{
    // SQL_SUCCESS_WITH_INFO passes as success, but SQL_NO_DATA counts as a failure. Callers for
    // whom "no data" is a normal answer test for it before calling this.
    if (!SQL_SUCCEEDED(rc)) RaiseOdbc(type, handle, context);
}

// Money and decimals arrive as text so no digit is lost to binary floating point.
bool DecimalTextToCurrency(const std::string& s, Currency& out)
{
    // Parses the digits straight into an integer scaled by 10000. Accepts surrounding spaces, one
    // sign and one decimal point; out is written only when the whole text was valid.
    size_t p = 0;
    while (p < s.size() && s[p] == ' ') ++p;
    bool neg = false;
    if (p < s.size() && (s[p] == '-' || s[p] == '+')) neg = s[p++] == '-';
    Int64 whole = 0, frac = 0;
    int fracDigits = 0;
    bool any = false, roundUp = false;
    for (; p < s.size() && s[p] >= '0' && s[p] <= '9'; ++p) {
        // Checked before the multiplication so that the scaling by 10000, the four decimals and
        // the rounding step all still fit in 64 bits. The largest whole part let through is
        // 922337203685469.
        if (whole > (INT64_MAX / 10000 - 9) / 10) return false;
        whole = whole * 10 + (s[p] - '0');
        any = true;
    }
    if (p < s.size() && s[p] == '.') {
        for (++p; p < s.size() && s[p] >= '0' && s[p] <= '9'; ++p) {
            // Four decimals are kept, and the fifth alone decides the rounding; later digits are
            // only checked for being digits. In "12.34567" frac becomes 3456 and the 7 sets
            // roundUp.
            if (fracDigits < 4) { frac = frac * 10 + (s[p] - '0'); ++fracDigits; }
            else if (fracDigits++ == 4) roundUp = s[p] >= '5';
            any = true;
        }
    }
    while (p < s.size() && s[p] == ' ') ++p;
    // Rejects text without a digit, such as "" or "-", and text with anything left over, such as
    // "1e5".
    if (!any || p != s.size()) return false;
    // Pads short fractions to four places: ".5" has frac 5, which becomes 5000.
    for (int k = std::min(fracDigits, 4); k < 4; ++k) frac *= 10;
    // "12.34567" gives 120000 + 3456 + 1 = 123457. The sign is applied afterwards, so halves round
    // away from zero on both sides.
    Int64 scaled = whole * 10000 + frac + (roundUp ? 1 : 0);
    out = Currency::FromScaled(neg ? -scaled : scaled);
    return true;
}

String FindFreeTdsDriver()
{
    namespace fs = std::filesystem;
    // The error_code overload of exists() reports an unreadable path as absent instead of
    // throwing.
    std::error_code ec;
    for (const char* p : {"/usr/lib/x86_64-linux-gnu/odbc/libtdsodbc.so", "/usr/lib/aarch64-linux-gnu/odbc/libtdsodbc.so",
                          "/usr/lib/odbc/libtdsodbc.so", "/usr/local/lib/libtdsodbc.so"})
        if (fs::exists(p, ec)) return p;
    return "FreeTDS";   // the name registered in odbcinst.ini, if any
}

class OdbcConnection;

DbColumn DescribeColumn(SQLHSTMT stmt, SQLUSMALLINT col);

// Delivers rows from one of two places: straight from the open statement, or from detached_ once
// Detach has copied the rest into memory. While pending_ is true, stmt_ is open and stands on a
// row that has not been handed out yet.
class OdbcResult final : public DbResult {
public:
    OdbcResult(OdbcConnection* conn, SQLHSTMT stmt);
    ~OdbcResult() override;
    const std::vector<DbColumn>& Columns() const override { return columns_; }
    bool Fetch(std::vector<DbRow>& out, size_t maxRows) override;
    void Detach() override;

private:
    bool Next();   // fetches the next row onto the statement; false at the end
    DbRow ReadRow();
    DbValue ReadValue(SQLUSMALLINT col, const DbColumn& c);
    bool ReadWide(SQLUSMALLINT col, WideString& out);
    bool ReadBinary(SQLUSMALLINT col, String& out);
    void Finish();

    // Not owned, and used only while stmt_ is open. A result that has been detached no longer
    // touches its connection and can outlive it.
    OdbcConnection* conn_;
    SQLHSTMT stmt_;
    std::vector<DbColumn> columns_;
    // Rows read ahead by Detach; those before detachedPos_ have already been moved out to the
    // caller.
    std::vector<DbRow> detached_;
    size_t detachedPos_ = 0;
    bool pending_ = false;   // a fetched row waits on the statement
};

// Runs one statement at a time: a result still being read is pulled into memory before the next
// statement or a transaction change. It owns the environment and connection handles, while each
// open statement belongs to its OdbcResult or to the method that is running it.
class OdbcConnection final : public DbConnection {
public:
    explicit OdbcConnection(const ConnectionSettings& settings);
    ~OdbcConnection() override;

    std::unique_ptr<DbResult> Query(const String& sql, const std::vector<DbValue>& params,
                                    Integer timeoutSeconds) override;
    Int64 Execute(const String& sql, const std::vector<DbValue>& params,
                  Integer timeoutSeconds) override;
    void BeginTrans(Integer timeoutSeconds, CommitSync sync) override;
    DiskSync CommitTrans() override;
    void RollbackTrans() override;
    bool InTransaction() const override { return inTrans_; }
    std::vector<String> TableNames() override;
    String ProviderName() const override { return provider_; }
    Int64 LastInsertId() override;
    std::vector<DbColumn> Describe(const String& sql) override;
    std::vector<String> IndexColumns(const String& table, const String& index) override;

    // The comparison matters because CatalogRows reads through a result that is never stored in
    // active_; its end must not clear another entry.
    void ResultGone(OdbcResult* r) { if (active_ == r) active_ = nullptr; }

protected:
    String SavepointSql(SavepointStep step) const override;

private:
    // Returns an executed statement that the caller has to free; when it throws, the statement has
    // already been freed.
    SQLHSTMT Run(const String& sql, const std::vector<DbValue>& params, Integer timeoutSeconds);
    void EndTrans(SQLSMALLINT completion);
    // A new statement handle, the connection freed of any result first.
    SQLHSTMT NewStatement();
    // The rows of a catalogue call (SQLTables, SQLPrimaryKeys, ...) made on stmt.
    std::vector<DbRow> CatalogRows(SQLHSTMT stmt, SQLRETURN rc);
    // The SQL text as the database reads it (UTF-8; Transact-SQL rewritten for SQLite).
    std::string Native(const String& sql) const;

    SQLHENV env_ = SQL_NULL_HENV;
    SQLHDBC dbc_ = SQL_NULL_HDBC;
    bool connected_ = false;
    // Set from the name the connected database reports, not from the connection string, so a DSN
    // that leads to SQL Server counts as well.
    bool sqlServer_ = false;
    bool sqliteDbms_ = false;   // an SQLite file behind the driver: Transact-SQL is rewritten
    bool inTrans_ = false;
    String provider_;
    OdbcResult* active_ = nullptr;
};

// Maps the SQLOLEDB keys onto ODBC ones; a string that names a driver or DSN keeps its own.
String OdbcConnectionText(const ConnectionSettings& settings, bool& sqlServer)
{
    const ConnectionString& in = settings.text;
    ConnectionString out;
    String catalog = in.Get("Initial Catalog");
    // A database named in the connection string wins over the default from the settings.
    if (catalog.empty()) catalog = settings.defaultDatabase;
    const String user = in.Get("User ID", in.Get("UID"));
    const String password = in.Get("Password", in.Get("PWD"));
    if (in.Has("Driver") || in.Has("DSN")) {
        sqlServer = false;
        for (const auto& [k, v] : in.Items()) {
            // These keys are either translated below or have no meaning to an ODBC driver.
            // Everything else is passed through unchanged.
            if (SameText(k, "Provider") || SameText(k, "Persist Security Info") ||
                SameText(k, "Connect Timeout") || SameText(k, "Initial Catalog") ||
                SameText(k, "User ID") || SameText(k, "Password") || SameText(k, "Data Source") ||
                SameText(k, "Extended Properties"))
                continue;
            out.Set(k, v);
        }
        // The caller's own ODBC keys take precedence; a translated value only fills a gap.
        // "Driver=X;Data Source=h;User ID=u" becomes Driver=X, Server=h, UID=u.
        if (!catalog.empty() && !out.Has("Database")) out.Set("Database", catalog);
        if (in.Has("Data Source") && !out.Has("Server")) out.Set("Server", in.Get("Data Source"));
        if (!user.empty() && !out.Has("UID")) out.Set("UID", user);
        if (!password.empty() && !out.Has("PWD")) out.Set("PWD", password);
        return out.Text();
    }
    sqlServer = true;
    String server = in.Get("Data Source", in.Get("Server"));
    String port;
    // SQL Server's "host,port" notation is split here: "db1, 1450" gives server "db1" and port
    // "1450".
    const size_t comma = server.find(',');
    if (comma != String::npos) {
        port = Trim(server.substr(comma + 1));
        server = Trim(server.substr(0, comma));
    }
    // "." and "(local)" are SQL Server's ways of writing this machine, not host names that could
    // be resolved.
    if (server.empty() || server == "." || SameText(server, "(local)") || SameText(server, "localhost"))
        server = "127.0.0.1";
    out.Set("Driver", FindFreeTdsDriver());
    out.Set("Server", server);
    // "host\instance" is found through the server's browser service unless a port is given.
    if (!port.empty()) out.Set("Port", port);
    else if (server.find('\\') == String::npos) out.Set("Port", "1433");
    if (!catalog.empty()) out.Set("Database", catalog);
    out.Set("UID", user);
    out.Set("PWD", password);
    // A fixed protocol version: the negotiating "auto" mode does not honour the login
    // timeout against a server that never answers.
    out.Set("TDS_Version", "7.3");
    // Matches the UTF-8 statement text that Native produces for the narrow ODBC calls.
    out.Set("ClientCharset", "UTF-8");
    return out.Text();
}

OdbcConnection::OdbcConnection(const ConnectionSettings& settings)
{
    bool sqlServer = false;
    const String text = OdbcConnectionText(settings, sqlServer);
    // Used only in the error message, so that it names the target without showing the whole
    // connection string and its password.
    const String server = settings.text.Get("Data Source", settings.text.Get("Driver"));
    // A numeric "Connect Timeout" in the string overrides the setting; a missing or non-numeric
    // one falls back to it.
    Integer timeout = StrToIntDef(settings.text.Get("Connect Timeout"), settings.connectTimeout);
    if (Odbc().SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env_) != SQL_SUCCESS)
        throw EDatabaseError("Cannot allocate the ODBC environment");
    // ODBC requires the version to be declared on the environment before a connection handle is
    // allocated from it.
    Odbc().SQLSetEnvAttr(env_, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    if (!SQL_SUCCEEDED(Odbc().SQLAllocHandle(SQL_HANDLE_DBC, env_, &dbc_))) {
        Odbc().SQLFreeHandle(SQL_HANDLE_ENV, env_);
        throw EDatabaseError("Cannot allocate an ODBC connection");
    }
    // The destructor does not run when a constructor throws, so the catch block below repeats its
    // clean-up in the same order: disconnect, connection handle, environment.
    try {
        if (timeout > 0) {
            // The login time-out only has an effect if it is set before SQLDriverConnect.
            Odbc().SQLSetConnectAttr(dbc_, SQL_ATTR_LOGIN_TIMEOUT, reinterpret_cast<SQLPOINTER>(SQLULEN(timeout)), 0);
            Odbc().SQLSetConnectAttr(dbc_, SQL_ATTR_CONNECTION_TIMEOUT, reinterpret_cast<SQLPOINTER>(SQLULEN(timeout)), 0);
        }
        std::string u = AnsiToUtf8(text);
        SQLCHAR outText[2048];
        SQLSMALLINT outLen = 0;
        // With SQL_DRIVER_NOPROMPT an incomplete connection string fails with an error instead of
        // opening a dialog.
        const SQLRETURN rc = Odbc().SQLDriverConnect(dbc_, nullptr, U(u), SQLSMALLINT(u.size()), outText,
                                              SQLSMALLINT(sizeof outText), &outLen, SQL_DRIVER_NOPROMPT);
        Check(rc, SQL_HANDLE_DBC, dbc_, Format("Cannot connect to '%s'", {server}));
        // From here on the catch block has to disconnect before it may free the connection handle.
        connected_ = true;
        SQLCHAR dbms[256] = {};
        SQLSMALLINT len = 0;
        Odbc().SQLGetInfo(dbc_, SQL_DBMS_NAME, dbms, sizeof dbms, &len);
        const String dbmsName = FromUtf8(dbms);
        // Follows the kind of connection string, whereas sqlServer_ follows the database that
        // answered; the two can differ for a DSN.
        provider_ = sqlServer ? "SQLOLEDB" : "MSDASQL";
        // SQL Server reads date literals in the application's year-month-day order.
        sqlServer_ = Pos("SQL Server", dbmsName) > 0;
        sqliteDbms_ = Pos("SQLite", dbmsName) > 0;
        // Has to come after both database flags are set, because Run passes the text through
        // Native, which depends on sqliteDbms_.
        if (sqlServer_) Execute("SET DATEFORMAT ymd", {}, kDefaultSeconds);
    } catch (...) {
        if (connected_) Odbc().SQLDisconnect(dbc_);
        Odbc().SQLFreeHandle(SQL_HANDLE_DBC, dbc_);
        Odbc().SQLFreeHandle(SQL_HANDLE_ENV, env_);
        throw;
    }
}

OdbcConnection::~OdbcConnection()
{
    if (active_) {
        // Copies the remaining rows into the result, so its holder can go on fetching after the
        // connection is gone. An error must not leave a destructor, hence the catch.
        try { active_->Detach(); } catch (const Exception&) {}
    }
    // ODBC refuses to disconnect while a transaction is open, so it is rolled back first.
    if (inTrans_) Odbc().SQLEndTran(SQL_HANDLE_DBC, dbc_, SQL_ROLLBACK);
    if (connected_) Odbc().SQLDisconnect(dbc_);
    Odbc().SQLFreeHandle(SQL_HANDLE_DBC, dbc_);
    Odbc().SQLFreeHandle(SQL_HANDLE_ENV, env_);
}

// Parameter buffers must live until the statement has run.
struct BoundParam {
    // Each parameter uses only the member that matches its kind, together with ind.
    std::u16string text;
    String bytes;
    Int64 i = 0;
    double f = 0;
    unsigned char bit = 0;
    SQL_TIMESTAMP_STRUCT ts{};
    // The data length in bytes, or SQL_NULL_DATA for Null. The driver reads it when the statement
    // executes, not when it is bound.
    SQLLEN ind = 0;
};

SQLHSTMT OdbcConnection::Run(const String& sql, const std::vector<DbValue>& params, Integer timeoutSeconds)
{
    SQLHSTMT stmt = NewStatement();
    try {
        Odbc().SQLSetStmtAttr(stmt, SQL_ATTR_QUERY_TIMEOUT,
                       reinterpret_cast<SQLPOINTER>(SQLULEN(timeoutSeconds > 0 ? timeoutSeconds : 0)), 0);
        // Sized once and never grown: the driver keeps the addresses of the members, and a
        // reallocation would leave it with dangling pointers.
        std::vector<BoundParam> bound(params.size());
        for (size_t k = 0; k < params.size(); ++k) {
            const DbValue& v = params[k];
            BoundParam& b = bound[k];
            // ODBC numbers parameter markers from 1.
            const SQLUSMALLINT no = SQLUSMALLINT(k + 1);
            SQLRETURN rc = SQL_SUCCESS;
            switch (v.Kind()) {
            case DbKind::Null:
                b.ind = SQL_NULL_DATA;
                // A Null carries no type of its own, so it is sent as wide text of length 1; only
                // the indicator matters.
                rc = Odbc().SQLBindParameter(stmt, no, SQL_PARAM_INPUT, SQL_C_WCHAR, SQL_WVARCHAR, 1, 0, nullptr, 0, &b.ind);
                break;
            case DbKind::Bool:
                b.bit = v.IntValue() ? 1 : 0;
                rc = Odbc().SQLBindParameter(stmt, no, SQL_PARAM_INPUT, SQL_C_BIT, SQL_BIT, 1, 0, &b.bit, 0, &b.ind);
                break;
            case DbKind::Int:
                b.i = v.IntValue();
                rc = Odbc().SQLBindParameter(stmt, no, SQL_PARAM_INPUT, SQL_C_SBIGINT, SQL_BIGINT, 19, 0, &b.i, 0, &b.ind);
                break;
            case DbKind::Float:
            case DbKind::Curr:
                b.f = v.Kind() == DbKind::Float ? v.FloatValue() : Currency::FromScaled(v.IntValue()).ToDouble();
                rc = Odbc().SQLBindParameter(stmt, no, SQL_PARAM_INPUT, SQL_C_DOUBLE, SQL_DOUBLE, 15, 0, &b.f, 0, &b.ind);
                break;
            case DbKind::Date: {
                Word y, m, d, h, n, s, ms;
                DecodeDate(v.FloatValue(), y, m, d);
                DecodeTime(v.FloatValue(), h, n, s, ms);
                // ODBC counts fractions of a second in nanoseconds: 250 ms becomes 250000000.
                b.ts = {SQLSMALLINT(y), m, d, h, n, s, SQLUINTEGER(ms) * 1000000u};
                // 23 is the length of "yyyy-mm-dd hh:mm:ss.fff" and 3 its number of decimals.
                rc = Odbc().SQLBindParameter(stmt, no, SQL_PARAM_INPUT, SQL_C_TYPE_TIMESTAMP, SQL_TYPE_TIMESTAMP,
                                      23, 3, &b.ts, 0, &b.ind);
                break;
            }
            case DbKind::Str:
            case DbKind::WStr: {
                b.text = v.Kind() == DbKind::Str ? Wide(String(v.TextValue())) : WideString(v.WideValue());
                // The indicator is in bytes and the column size below in characters: "abc" gives 6
                // and 3.
                b.ind = SQLLEN(b.text.size() * sizeof(char16_t));
                // An empty string is still sent as a value, with indicator 0, but a column size of
                // 0 is not valid for a bound parameter.
                const SQLULEN chars = std::max<SQLULEN>(1, b.text.size());
                rc = Odbc().SQLBindParameter(stmt, no, SQL_PARAM_INPUT, SQL_C_WCHAR,
                                      chars > 4000 ? SQL_WLONGVARCHAR : SQL_WVARCHAR, chars, 0,
                                      W(b.text), b.ind, &b.ind);
                break;
            }
            case DbKind::Bytes:
                b.bytes = String(v.TextValue());
                b.ind = SQLLEN(b.bytes.size());
                rc = Odbc().SQLBindParameter(stmt, no, SQL_PARAM_INPUT, SQL_C_BINARY,
                                      b.bytes.size() > 8000 ? SQL_LONGVARBINARY : SQL_VARBINARY,
                                      std::max<SQLULEN>(1, b.bytes.size()), 0, b.bytes.data(), b.ind, &b.ind);
                break;
            }
            Check(rc, SQL_HANDLE_STMT, stmt);
        }
        std::string u = Native(sql);
        const SQLRETURN rc = Odbc().SQLExecDirect(stmt, U(u), SQLINTEGER(u.size()));
        // ODBC 3 answers SQL_NO_DATA when an UPDATE or DELETE matches no rows, which is not an
        // error.
        if (rc != SQL_NO_DATA) Check(rc, SQL_HANDLE_STMT, stmt);
    } catch (...) {
        // The statement is handed to the caller only on success, so every failure after its
        // allocation has to free it here.
        Odbc().SQLFreeHandle(SQL_HANDLE_STMT, stmt);
        throw;
    }
    return stmt;
}

std::unique_ptr<DbResult> OdbcConnection::Query(const String& sql, const std::vector<DbValue>& params,
                                                Integer timeoutSeconds)
{
    SQLHSTMT stmt = Run(sql, params, timeoutSeconds);
    // Statements before the first that returns rows ("SET NOCOUNT ON; SELECT ...").
    for (;;) {
        SQLSMALLINT cols = 0;
        Odbc().SQLNumResultCols(stmt, &cols);
        if (cols > 0) break;
        // A statement without columns, such as SET or INSERT, is skipped by moving on to the
        // batch's next result.
        const SQLRETURN rc = Odbc().SQLMoreResults(stmt);
        if (rc == SQL_NO_DATA) {
            Odbc().SQLFreeHandle(SQL_HANDLE_STMT, stmt);
            throw EDatabaseError("CommandText does not return a result set");
        }
        if (!SQL_SUCCEEDED(rc)) {
            try { RaiseOdbc(SQL_HANDLE_STMT, stmt, String()); }
            catch (...) { Odbc().SQLFreeHandle(SQL_HANDLE_STMT, stmt); throw; }
        }
    }
    // From here the result owns stmt; if its constructor throws, it has already freed the handle.
    auto result = std::make_unique<OdbcResult>(this, stmt);
    active_ = result.get();
    return result;
}

Int64 OdbcConnection::Execute(const String& sql, const std::vector<DbValue>& params, Integer timeoutSeconds)
{
    SQLHSTMT stmt = Run(sql, params, timeoutSeconds);
    // Stays -1 when no statement reports a row count, which differs from 0, meaning that counts
    // came but no row was affected.
    Int64 total = -1;
    for (;;) {
        SQLLEN count = -1;
        // Sums the whole batch and ignores statements without a count: counts of 2, -1 and 3 give
        // 5.
        if (SQL_SUCCEEDED(Odbc().SQLRowCount(stmt, &count)) && count >= 0) total = (total < 0 ? 0 : total) + count;
        // Going through all results is also what brings up errors from later statements in the
        // batch.
        const SQLRETURN rc = Odbc().SQLMoreResults(stmt);
        if (rc == SQL_NO_DATA) break;
        if (!SQL_SUCCEEDED(rc)) {
            try { RaiseOdbc(SQL_HANDLE_STMT, stmt, String()); }
            catch (...) { Odbc().SQLFreeHandle(SQL_HANDLE_STMT, stmt); throw; }
        }
    }
    Odbc().SQLFreeHandle(SQL_HANDLE_STMT, stmt);
    return total;
}

// Both queries ask for a value the database keeps per connection, so this has to be called on the
// connection that did the insert. A Null answer, no row, or a database that rejects the query
// gives -1.
Int64 OdbcConnection::LastInsertId()
{
    try {
        auto r = Query(sqlServer_ ? "SELECT @@IDENTITY" : "SELECT last_insert_rowid()", {}, kDefaultSeconds);
        std::vector<DbRow> rows;
        r->Fetch(rows, 1);
        if (rows.empty() || rows[0].empty() || rows[0][0].IsNull()) return -1;
        return DbToInt(rows[0][0]);
    } catch (const Exception&) {
        return -1;
    }
}

void OdbcConnection::BeginTrans(Integer, CommitSync)
{
    // Nothing is locked until the transaction's statements run, each with its own time-out.
    // A server's commit is durable when it returns.
    if (inTrans_) throw EDatabaseError("A transaction is already active on this connection");
    if (active_) active_->Detach();
    // ODBC has no call that begins a transaction: with autocommit off, the next statement starts
    // one.
    Check(Odbc().SQLSetConnectAttr(dbc_, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0),
          SQL_HANDLE_DBC, dbc_);
    // Set only after the switch succeeded, so a failed start does not leave a transaction to be
    // ended.
    inTrans_ = true;
}

void OdbcConnection::EndTrans(SQLSMALLINT completion)
{
    if (!inTrans_) throw EDatabaseError("No transaction is active");
    // Ending a transaction can close open cursors, so rows not yet fetched are saved first.
    if (active_) active_->Detach();
    inTrans_ = false;
    const SQLRETURN rc = Odbc().SQLEndTran(SQL_HANDLE_DBC, dbc_, completion);
    Odbc().SQLSetConnectAttr(dbc_, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0);
    Check(rc, SQL_HANDLE_DBC, dbc_);
}

DiskSync OdbcConnection::CommitTrans()
{
    EndTrans(SQL_COMMIT);
    return {};
}

void OdbcConnection::RollbackTrans() { EndTrans(SQL_ROLLBACK); }

std::string OdbcConnection::Native(const String& sql) const
{
    return AnsiToUtf8(sqliteDbms_ ? RewriteTransactSql(sql) : sql);
}

SQLHSTMT OdbcConnection::NewStatement()
{
    // SQL Server normally allows only one unfinished result per connection; without this step the
    // new statement could be refused as long as rows are waiting.
    if (active_) active_->Detach();
    SQLHSTMT stmt = SQL_NULL_HSTMT;
    Check(Odbc().SQLAllocHandle(SQL_HANDLE_STMT, dbc_, &stmt), SQL_HANDLE_DBC, dbc_);
    return stmt;
}

// Takes over stmt in every case: it is freed here when the call failed, and otherwise by the local
// result.
std::vector<DbRow> OdbcConnection::CatalogRows(SQLHSTMT stmt, SQLRETURN rc)
{
    if (!SQL_SUCCEEDED(rc)) {
        try { RaiseOdbc(SQL_HANDLE_STMT, stmt, String()); }
        catch (...) { Odbc().SQLFreeHandle(SQL_HANDLE_STMT, stmt); throw; }
    }
    OdbcResult result(this, stmt);
    std::vector<DbRow> rows;
    // Fetch appends to rows, so the empty loop collects everything in blocks of 256.
    while (result.Fetch(rows, 256)) {}
    return rows;
}

std::vector<String> OdbcConnection::TableNames()
{
    SQLHSTMT stmt = NewStatement();
    // Non-const strings, because U needs a writable buffer.
    std::string pattern = "%", types = "TABLE,VIEW";
    std::vector<String> names;
    for (const DbRow& r : CatalogRows(stmt, Odbc().SQLTables(stmt, nullptr, 0, nullptr, 0, U(pattern), SQL_NTS, U(types), SQL_NTS))) {
        // SQLTables returns catalogue, schema and then the table name, which is why the name is at
        // index 2.
        if (r.size() <= 2) continue;
        const String name = DbToStr(r[2]);
        // SQLite's own bookkeeping tables are listed as tables by its driver.
        if (sqliteDbms_ && SameText(name.substr(0, 7), "sqlite_")) continue;
        names.push_back(name);
    }
    std::sort(names.begin(), names.end(), [](const String& a, const String& b) { return CompareText(a, b) < 0; });
    return names;
}

std::vector<DbColumn> OdbcConnection::Describe(const String& sql)
{
    SQLHSTMT stmt = NewStatement();
    std::vector<DbColumn> columns;
    try {
        std::string u = Native(sql);
        // The statement is prepared but not executed, so its columns can be learned without
        // running it.
        Check(Odbc().SQLPrepare(stmt, U(u), SQLINTEGER(u.size())), SQL_HANDLE_STMT, stmt);
        SQLSMALLINT n = 0;
        Check(Odbc().SQLNumResultCols(stmt, &n), SQL_HANDLE_STMT, stmt);
        if (n <= 0) throw EDatabaseError("CommandText does not return a result set");
        for (SQLUSMALLINT k = 1; k <= SQLUSMALLINT(n); ++k) columns.push_back(DescribeColumn(stmt, k));
    } catch (...) {
        Odbc().SQLFreeHandle(SQL_HANDLE_STMT, stmt);
        throw;
    }
    Odbc().SQLFreeHandle(SQL_HANDLE_STMT, stmt);
    return columns;
}

std::vector<String> OdbcConnection::IndexColumns(const String& table, const String& index)
{
    std::string name = AnsiToUtf8(table);
    // An empty index name asks for the primary key. Without one the code carries on to the index
    // statistics below.
    if (index.empty()) {
        // SQLPrimaryKeys: catalogue, schema, table, COLUMN_NAME, KEY_SEQ, ...
        SQLHSTMT stmt = NewStatement();
        std::vector<std::pair<Int64, String>> key;
        for (const DbRow& r : CatalogRows(stmt, Odbc().SQLPrimaryKeys(stmt, nullptr, 0, nullptr, 0, U(name), SQL_NTS)))
            if (r.size() > 4) key.emplace_back(DbToInt(r[4]), DbToStr(r[3]));
        // Sorting the pairs puts the columns in key order, whatever order the driver listed them
        // in.
        std::sort(key.begin(), key.end());
        std::vector<String> columns;
        for (auto& [pos, column] : key) columns.push_back(column);
        if (!columns.empty()) return columns;
    }
    // SQLStatistics: ..., NON_UNIQUE (3), ..., INDEX_NAME (5), TYPE (6), ORDINAL_POSITION
    // (7), COLUMN_NAME (8); the first unique index stands in for a missing primary key.
    SQLHSTMT stmt = NewStatement();
    const std::vector<DbRow> rows = CatalogRows(
        stmt, Odbc().SQLStatistics(stmt, nullptr, 0, nullptr, 0, U(name), SQL_NTS, index.empty() ? SQL_INDEX_UNIQUE : SQL_INDEX_ALL,
                            SQL_QUICK));
    String wanted = index;
    std::vector<std::pair<Int64, String>> parts;
    for (const DbRow& r : rows) {
        // The table statistics row describes the table as a whole and has no index name or column.
        if (r.size() <= 8 || DbToInt(r[6]) == SQL_TABLE_STAT) continue;
        const String indexName = DbToStr(r[5]);
        // The first unique index fixes wanted, and later ones no longer match. Rows
        // UX_Code/2/Year, UX_Code/1/Code, UX_Name/1/Name give Code, Year after sorting.
        if (wanted.empty() && DbToInt(r[3]) == 0) wanted = indexName;
        if (!wanted.empty() && SameText(indexName, wanted)) parts.emplace_back(DbToInt(r[7]), DbToStr(r[8]));
    }
    std::sort(parts.begin(), parts.end());
    std::vector<String> columns;
    for (auto& [pos, column] : parts) columns.push_back(column);
    // Empty when the named index does not exist or the table has neither a primary key nor a
    // unique index.
    return columns;
}

String OdbcConnection::SavepointSql(SavepointStep step) const
{
    if (!sqlServer_) return DbConnection::SavepointSql(step);
    switch (step) {
    // One fixed name can be reused: SQL Server rolls back to the most recent savepoint of that
    // name.
    case SavepointStep::Set: return "SAVE TRANSACTION talo_one_row";
    case SavepointStep::Rollback: return "ROLLBACK TRANSACTION talo_one_row";
    case SavepointStep::Release: break;   // SQL Server lets savepoints go with the transaction
    }
    return String();
}

// ---- results ---------------------------------------------------------------------------

DbColumn DescribeColumn(SQLHSTMT stmt, SQLUSMALLINT col)
{
    SQLCHAR name[512] = {};
    SQLSMALLINT nameLen = 0, type = 0, digits = 0, nullable = 0;
    SQLULEN size = 0;
    Check(Odbc().SQLDescribeCol(stmt, col, name, SQLSMALLINT(sizeof name), &nameLen, &type, &size, &digits, &nullable),
          SQL_HANDLE_STMT, stmt);
    DbColumn c;
    c.name = FromUtf8(name);
    c.required = nullable == SQL_NO_NULLS;
    // A length that does not fit in 31 bits becomes 0, which the cases below treat as unbounded.
    const Integer sz = size > 0x7fffffff ? 0 : Integer(size);
    switch (type) {
    case SQL_CHAR: case SQL_VARCHAR:
        // A varchar(50) becomes ftString with size 50; a length of 0 or above 8000 becomes a memo
        // without a size.
        c.type = sz > 0 && sz <= 8000 ? ftString : ftMemo;
        c.size = c.type == ftString ? sz : 0;
        c.fixed = type == SQL_CHAR;
        break;
    case SQL_WCHAR: case SQL_WVARCHAR:
        c.type = sz > 0 && sz <= 4000 ? ftWideString : ftMemo;
        c.size = c.type == ftWideString ? sz : 0;
        c.fixed = type == SQL_WCHAR;
        break;
    case SQL_LONGVARCHAR: case SQL_WLONGVARCHAR: c.type = ftMemo; break;
    case SQL_BIT: c.type = ftBoolean; break;
    // SQL Server's tinyint is unsigned, 0 to 255, so it maps to an unsigned field type.
    case SQL_TINYINT: c.type = ftWord; break;
    case SQL_SMALLINT: c.type = ftSmallint; break;
    case SQL_INTEGER: c.type = ftInteger; break;
    case SQL_BIGINT: c.type = ftLargeint; break;
    case SQL_REAL: case SQL_FLOAT: case SQL_DOUBLE: c.type = ftFloat; break;
    case SQL_DECIMAL: case SQL_NUMERIC:
        c.precision = sz;
        c.scale = digits;
        // The type chosen here decides how ReadValue fetches the column: decimal(10,2) becomes
        // ftBCD and is read as exact text, decimal(18,6) becomes ftFMTBcd and is read as a double.
        c.type = digits <= 4 && sz <= 18 ? ftBCD : ftFMTBcd;
        break;
    case SQL_TYPE_DATE: case SQL_DATE: c.type = ftDate; break;
    case SQL_TYPE_TIME: case SQL_TIME: c.type = ftTime; break;
    case SQL_TYPE_TIMESTAMP: case SQL_TIMESTAMP: c.type = ftDateTime; break;
    case SQL_BINARY: c.type = ftBytes; c.size = sz; c.fixed = true; break;
    case SQL_VARBINARY: c.type = sz > 0 && sz <= 8000 ? ftVarBytes : ftBlob; c.size = c.type == ftVarBytes ? sz : 0; break;
    case SQL_LONGVARBINARY: c.type = ftBlob; break;
    case SQL_GUID: c.type = ftGuid; c.size = 38; break;
    // A type unknown here is treated as text, which ReadValue lets the driver convert.
    default: c.type = ftString; c.size = sz > 0 && sz <= 8000 ? sz : 255; break;
    }
    SQLLEN flag = SQL_FALSE;
    if (SQL_SUCCEEDED(Odbc().SQLColAttribute(stmt, col, SQL_DESC_AUTO_UNIQUE_VALUE, nullptr, 0, nullptr, &flag)) &&
        flag == SQL_TRUE) {
        // The database fills in the value itself, so the column can be neither written nor
        // demanded from the user, even if it is declared NOT NULL.
        c.autoInc = true;
        c.readOnly = true;
        c.required = false;
        if (c.type == ftInteger) c.type = ftAutoInc;
    }
    SQLCHAR text[512] = {};
    SQLSMALLINT len = 0;
    if (SQL_SUCCEEDED(Odbc().SQLColAttribute(stmt, col, SQL_DESC_BASE_TABLE_NAME, text, sizeof text, &len, nullptr)))
        c.baseTable = FromUtf8(text);
    // Clears the table name, so that a driver that succeeds without writing anything does not pass
    // it off as the column name.
    text[0] = 0;
    if (SQL_SUCCEEDED(Odbc().SQLColAttribute(stmt, col, SQL_DESC_BASE_COLUMN_NAME, text, sizeof text, &len, nullptr)))
        c.baseColumn = FromUtf8(text);
    if (c.baseColumn.empty() && !c.baseTable.empty()) c.baseColumn = c.name;
    // Starting from "unknown" keeps the column writable unless the driver explicitly says it is
    // read-only.
    SQLLEN updatable = SQL_ATTR_READWRITE_UNKNOWN;
    if (SQL_SUCCEEDED(Odbc().SQLColAttribute(stmt, col, SQL_DESC_UPDATABLE, nullptr, 0, nullptr, &updatable)) &&
        updatable == SQL_ATTR_READONLY)
        c.readOnly = true;
    return c;
}

OdbcResult::OdbcResult(OdbcConnection* conn, SQLHSTMT stmt) : conn_(conn), stmt_(stmt)
{
    SQLSMALLINT cols = 0;
    Odbc().SQLNumResultCols(stmt, &cols);
    try {
        for (SQLUSMALLINT k = 1; k <= SQLUSMALLINT(cols); ++k) columns_.push_back(DescribeColumn(stmt, k));
        // The first row is fetched ahead, after the columns are known, so pending_ tells from the
        // start whether there is anything to read.
        pending_ = Next();
    } catch (...) {
        Odbc().SQLFreeHandle(SQL_HANDLE_STMT, stmt_);
        stmt_ = SQL_NULL_HSTMT;
        throw;
    }
}

OdbcResult::~OdbcResult()
{
    Finish();
}

void OdbcResult::Finish()
{
    // Makes repeated calls harmless: the handle is freed and the connection told once. Rows in
    // detached_ are kept, so fetching from memory goes on.
    if (stmt_ != SQL_NULL_HSTMT) {
        Odbc().SQLFreeHandle(SQL_HANDLE_STMT, stmt_);
        stmt_ = SQL_NULL_HSTMT;
        conn_->ResultGone(this);
    }
    pending_ = false;
}

bool OdbcResult::Next()
{
    const SQLRETURN rc = Odbc().SQLFetch(stmt_);
    if (rc == SQL_NO_DATA) {
        // The statement is released as soon as the last row has passed, without waiting for the
        // result to be destroyed.
        Finish();
        return false;
    }
    if (!SQL_SUCCEEDED(rc)) {
        // The message has to be read from the statement before Finish frees it.
        try { RaiseOdbc(SQL_HANDLE_STMT, stmt_, String()); }
        catch (...) { Finish(); throw; }
    }
    return true;
}

bool OdbcResult::ReadWide(SQLUSMALLINT col, WideString& out)
{
    out.clear();
    char16_t buf[kTextChunk];
    for (;;) {
        SQLLEN ind = 0;
        // SQLGetData returns long text in pieces, each call going on where the last one stopped;
        // SQL_SUCCESS marks the final piece.
        const SQLRETURN rc = Odbc().SQLGetData(stmt_, col, SQL_C_WCHAR, buf, sizeof buf, &ind);
        if (rc == SQL_NO_DATA) break;
        Check(rc, SQL_HANDLE_STMT, stmt_);
        if (ind == SQL_NULL_DATA) return false;
        const size_t room = kTextChunk - 1;
        // Each piece ends with a terminating zero, so 4095 of the 4096 units hold text, while ind
        // gives the bytes that were still left. For 5000 characters the first call reports 10000
        // and yields 4095, the second reports 1810 and yields 905.
        const size_t got = ind == SQL_NO_TOTAL || size_t(ind) / 2 > room ? room : size_t(ind) / 2;
        out.append(buf, got);
        if (rc == SQL_SUCCESS) break;
    }
    return true;
}

bool OdbcResult::ReadBinary(SQLUSMALLINT col, String& out)
{
    out.clear();
    char buf[kTextChunk];
    for (;;) {
        SQLLEN ind = 0;
        const SQLRETURN rc = Odbc().SQLGetData(stmt_, col, SQL_C_BINARY, buf, sizeof buf, &ind);
        if (rc == SQL_NO_DATA) break;
        Check(rc, SQL_HANDLE_STMT, stmt_);
        if (ind == SQL_NULL_DATA) return false;
        // Binary pieces have no terminator and use the whole buffer: 10000 bytes arrive as 4096,
        // 4096 and 1808.
        const size_t got = ind == SQL_NO_TOTAL || size_t(ind) > sizeof buf ? sizeof buf : size_t(ind);
        out.append(buf, got);
        if (rc == SQL_SUCCESS) break;
    }
    return true;
}

DbValue OdbcResult::ReadValue(SQLUSMALLINT col, const DbColumn& c)
{
    SQLLEN ind = 0;
    switch (c.type) {
    case ftBoolean: {
        unsigned char b = 0;
        Check(Odbc().SQLGetData(stmt_, col, SQL_C_BIT, &b, sizeof b, &ind), SQL_HANDLE_STMT, stmt_);
        return ind == SQL_NULL_DATA ? DbValue::Null() : DbValue::Bool(b != 0);
    }
    case ftWord: case ftSmallint: case ftInteger: case ftAutoInc: case ftLargeint: {
        // All integer widths are read as 64 bits and converted by the driver; the column type
        // keeps the real width.
        SQLBIGINT v = 0;
        Check(Odbc().SQLGetData(stmt_, col, SQL_C_SBIGINT, &v, sizeof v, &ind), SQL_HANDLE_STMT, stmt_);
        return ind == SQL_NULL_DATA ? DbValue::Null() : DbValue::Int(v);
    }
    case ftFloat: case ftFMTBcd: {
        double v = 0;
        Check(Odbc().SQLGetData(stmt_, col, SQL_C_DOUBLE, &v, sizeof v, &ind), SQL_HANDLE_STMT, stmt_);
        return ind == SQL_NULL_DATA ? DbValue::Null() : DbValue::Float(v);
    }
    case ftBCD: case ftCurrency: {
        char text[64] = {};
        Check(Odbc().SQLGetData(stmt_, col, SQL_C_CHAR, text, sizeof text, &ind), SQL_HANDLE_STMT, stmt_);
        if (ind == SQL_NULL_DATA) return DbValue::Null();
        Currency cur;
        if (!DecimalTextToCurrency(text, cur))
            throw EDatabaseError(Format("Invalid decimal value '%s' in column '%s'", {String(text), c.name}));
        return DbValue::Curr(cur);
    }
    case ftDate: case ftTime: case ftDateTime: {
        SQL_TIMESTAMP_STRUCT ts{};
        Check(Odbc().SQLGetData(stmt_, col, SQL_C_TYPE_TIMESTAMP, &ts, sizeof ts, &ind), SQL_HANDLE_STMT, stmt_);
        if (ind == SQL_NULL_DATA) return DbValue::Null();
        TDateTime d = 0, t = 0;
        // Year 0 leaves the date part at 0, so the value consists of the time alone.
        if (ts.year != 0 && !TryEncodeDate(Word(ts.year), ts.month, ts.day, d))
            throw EDatabaseError(Format("Invalid date in column '%s'", {c.name}));
        if (!TryEncodeTime(ts.hour, ts.minute, ts.second, Word(ts.fraction / 1000000u), t))
            throw EDatabaseError(Format("Invalid time in column '%s'", {c.name}));
        // In a TDateTime the fraction always counts forward from midnight, even when the day
        // number is negative. Day -1 at 06:00 is therefore -1 - 0.25 = -1.25, not -0.75.
        return DbValue::Date(d >= 0 ? d + t : d - t);
    }
    case ftBytes: case ftVarBytes: case ftBlob: case ftGraphic: {
        String bytes;
        return ReadBinary(col, bytes) ? DbValue::Bytes(std::move(bytes)) : DbValue::Null();
    }
    case ftWideString: {
        WideString w;
        return ReadWide(col, w) ? DbValue::WStr(std::move(w)) : DbValue::Null();
    }
    default: {
        WideString w;
        // Text, memo and GUID columns come here, read as UTF-16 and converted to the application's
        // code page.
        return ReadWide(col, w) ? DbValue::Str(WideToAnsi(w)) : DbValue::Null();
    }
    }
}

DbRow OdbcResult::ReadRow()
{
    DbRow row;
    row.reserve(columns_.size());
    // Columns are read once each and from left to right, since many drivers do not allow
    // SQLGetData to go back to an earlier column.
    for (size_t k = 0; k < columns_.size(); ++k) row.push_back(ReadValue(SQLUSMALLINT(k + 1), columns_[k]));
    return row;
}

bool OdbcResult::Fetch(std::vector<DbRow>& out, size_t maxRows)
{
    size_t taken = 0;
    // Detached rows go out before anything else, in the order they were read.
    while (taken < maxRows && detachedPos_ < detached_.size()) {
        out.push_back(std::move(detached_[detachedPos_++]));
        ++taken;
    }
    // Emptied as soon as it is used up, because the return value takes a non-empty detached_ to
    // mean that rows remain.
    if (detachedPos_ >= detached_.size() && !detached_.empty()) {
        detached_.clear();
        detachedPos_ = 0;
    }
    while (taken < maxRows && pending_) {
        out.push_back(ReadRow());
        ++taken;
        // Stepping on at once lets the return value say whether another row exists. With three
        // rows and maxRows 2 the calls give two rows and true, then one row and false; with
        // maxRows 3 the first call already returns false.
        pending_ = Next();
    }
    return pending_ || !detached_.empty();
}

void OdbcResult::Detach()
{
    // Holds all remaining rows in memory, so the cost grows with the unread part of the result.
    while (pending_) {
        detached_.push_back(ReadRow());
        pending_ = Next();
    }
    // Next has already finished the statement if it ran to the end; the call also covers a result
    // with nothing pending.
    Finish();
}

}  // namespace

std::unique_ptr<DbConnection> OpenOdbcConnection(const ConnectionSettings& settings)
{
    return std::make_unique<OdbcConnection>(settings);
}

}  // namespace plat

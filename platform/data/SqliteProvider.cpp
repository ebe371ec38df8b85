// The embedded provider: one SQLite file per database in a data folder. Text is stored as
// UTF-8 and converted to and from code page 936 here; dates are stored as
// "yyyy-mm-dd hh:nn:ss" text.
#include "platform/data/Provider.h"

#include "platform/core/Clock.h"
#include "platform/core/CodePage.h"
#include "platform/core/Exceptions.h"
#include "platform/core/FileUtils.h"
#include "platform/core/Format.h"
#include "platform/core/Strings.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace plat {

namespace {

namespace fs = std::filesystem;

constexpr Integer kDefaultBusySeconds = 30;
// SQLite's synchronous level at which a commit in the log is not flushed before it returns.
constexpr int kSyncNormal = 1;
constexpr Integer kUnlimitedSeconds = 24 * 3600;

class SqliteConnection;

// A lock held by another connection that did not come free in time.
bool IsBusy(int rc)
{
    return rc == SQLITE_BUSY || rc == SQLITE_LOCKED;
}

[[noreturn]] void RaiseSqlite(sqlite3* db, const String& context = String())
{
    String msg = Utf8ToAnsi(db ? sqlite3_errmsg(db) : "out of memory");
    if (!context.empty()) msg = context + ": " + msg;
    if (db && IsBusy(sqlite3_errcode(db))) throw EDatabaseBusy(msg);
    throw EDatabaseError(msg);
}

// The failure of a statement's step.
[[noreturn]] void RaiseStep(sqlite3* db, int rc)
{
    if (rc == SQLITE_INTERRUPT) throw EDatabaseError("Query timeout expired");
    const String msg = Utf8ToAnsi(sqlite3_errmsg(db));
    if (IsBusy(rc)) throw EDatabaseBusy(msg);
    throw EDatabaseError(msg);
}

class SqliteResult final : public DbResult {
public:
    // keepAs, when not empty, is the text the statement is kept under once its rows are
    // read (or the result is let go); a statement that failed is not kept.
    SqliteResult(SqliteConnection* conn, sqlite3_stmt* stmt, bool hasRow, String keepAs);
    ~SqliteResult() override;

    const std::vector<DbColumn>& Columns() const override { return columns_; }
    bool Fetch(std::vector<DbRow>& out, size_t maxRows) override;
    void Detach() override;

private:
    void Finish(bool failed = false);
    DbRow ReadRow() const;
    DbValue ReadValue(int col, const DbColumn& c, DbKind kind) const;
    void Step();

    SqliteConnection* conn_;
    sqlite3_stmt* stmt_;
    bool hasRow_;                 // the statement stands on a row not yet handed out
    String keepAs_;
    std::vector<DbColumn> columns_;
    std::vector<DbKind> kinds_;   // what each column stores
    std::vector<DbRow> detached_; // rows read ahead when the connection was needed
    size_t detachedPos_ = 0;
};

class SqliteConnection final : public DbConnection {
public:
    SqliteConnection(const ConnectionSettings& settings);
    ~SqliteConnection() override;

    std::unique_ptr<DbResult> Query(const String& sql, const std::vector<DbValue>& params,
                                    Integer timeoutSeconds) override;
    Int64 Execute(const String& sql, const std::vector<DbValue>& params,
                  Integer timeoutSeconds) override;
    void BeginTrans(Integer timeoutSeconds, CommitSync sync) override;
    DiskSync CommitTrans() override;
    void RollbackTrans() override;
    bool InTransaction() const override { return inTrans_; }
    std::vector<String> TableNames() override;
    String ProviderName() const override { return "SQLite"; }
    std::vector<DbColumn> Describe(const String& sql) override;
    std::vector<String> IndexColumns(const String& table, const String& index) override;
    String ValueCriterion(const DbColumn& column, const DbValue& value, std::vector<DbValue>& args) const override;
    Int64 LastInsertId() override { return sqlite3_last_insert_rowid(db_); }

    sqlite3* Db() const { return db_; }
    void ResultGone(SqliteResult* r) { if (active_ == r) active_ = nullptr; }
    void SetActive(SqliteResult* r) { active_ = r; }
    void FreeConnection() { if (active_) active_->Detach(); }
    // Keeps a statement with markers prepared under its text, ready to run again (the
    // oldest is let go beyond kKeptStatements).
    void Keep(const String& sql, sqlite3_stmt* stmt);
    void StartDeadline(Integer seconds);
    // Statement deadlines are kept on the process's one clock (milliseconds), like its
    // timers, so a virtual clock decides them in tests.
    bool PastDeadline() const { return CurrentClock().Ticks() > deadline_; }

private:
    // Runs every statement of the text; the first that returns rows is handed back (when
    // wanted) with the statements after it run once its rows are read.
    std::unique_ptr<DbResult> Run(const String& sql, const std::vector<DbValue>& params,
                                  Integer timeoutSeconds, bool wantRows, Int64* changed);
    void Bind(sqlite3_stmt* stmt, const std::vector<DbValue>& params, size_t& next);
    // The statement text as SQLite reads it, with the catalogue filled when it is named
    // (and said in catalogue).
    std::string Prepared(const String& sql, bool* catalogue = nullptr);
    // A statement kept prepared under its text, taken out of the list when it returns
    // rows as asked (nullptr when none is kept).
    sqlite3_stmt* TakeKept(const String& sql, bool wantRows);
    // Runs a kept statement with new values: a data change is kept again at once, a query
    // once its rows are read.
    std::unique_ptr<DbResult> RunKept(const String& sql, sqlite3_stmt* stmt, const std::vector<DbValue>& params,
                                      Integer timeoutSeconds, bool wantRows, Int64* changed);
    std::vector<DbRow> Rows(const String& sql);
    bool CreateDatabase(const String& sql);
    void FillCatalogue();
    void Simple(const char* sql, Integer timeoutSeconds = kDefaultBusySeconds);
    // The connection's own synchronous level again, after a transaction flushed in the
    // background.
    void RestoreSyncLevel();

    sqlite3* db_ = nullptr;
    fs::path folder_;
    bool inTrans_ = false;
    // The write-ahead log of the database file (empty when it keeps none) and what the
    // commits of a transaction flushed in the background go to the disk with.
    String walFile_;
    String walFolder_;
    bool walFolderFlushed_ = false;   // the log's entry, once per connection
    int syncLevel_ = 2;               // FULL: every commit flushes the log
    bool syncLater_ = false;          // the open transaction is flushed in the background
    SqliteResult* active_ = nullptr;
    UInt64 deadline_ = UINT64_MAX;
    // Statements with markers run before (a data change, or a query that is one
    // statement), by text, the latest last: a statement run again with other values (a
    // sale's lines, a document read by its number) is prepared once.
    std::vector<std::pair<String, sqlite3_stmt*>> kept_;
};

constexpr size_t kKeptStatements = 16;

// Whether nothing but white space and semicolons follows a statement in its text.
bool OnlyItself(const char* rest, const char* end)
{
    while (rest < end && (*rest == ' ' || *rest == '\t' || *rest == '\r' || *rest == '\n' || *rest == ';'))
        ++rest;
    return rest == end;
}

DbColumn ColumnOf(sqlite3* db, sqlite3_stmt* stmt, int col, bool hasRow);

int ProgressHandler(void* arg)
{
    return static_cast<SqliteConnection*>(arg)->PastDeadline() ? 1 : 0;
}

// The first value a statement answers ("" when none).
std::string FirstValue(sqlite3* db, const char* sql)
{
    std::string value;
    sqlite3_exec(
        db, sql,
        [](void* out, int columns, char** values, char**) {
            if (columns > 0 && values[0] && static_cast<std::string*>(out)->empty())
                *static_cast<std::string*>(out) = values[0];
            return 0;
        },
        &value, nullptr);
    return value;
}

SqliteConnection::SqliteConnection(const ConnectionSettings& settings)
{
    folder_ = fs::path(NativePath(settings.text.Get("Data Source").substr(7)));
    if (folder_.is_relative())
        folder_ = fs::path(settings.appDir.empty() ? std::string(".") : NativePath(settings.appDir)) / folder_;
    String catalog = settings.text.Get("Initial Catalog", settings.text.Get("Database"));
    if (catalog.empty()) catalog = settings.defaultDatabase;
    std::error_code ec;
    if (!fs::is_directory(folder_, ec))
        throw EDatabaseError(Format("Database folder '%s' does not exist", {FromNativePath(folder_.string())}));

    std::string path = ":memory:";
    // A connection is used by one thread at a time: SQLite need not lock it per call.
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX;
    if (!catalog.empty() && !SameText(catalog, "master")) {
        const fs::path file = folder_ / (AnsiToUtf8(catalog) + ".db");
        if (!fs::is_regular_file(file, ec))
            throw EDatabaseError(Format("Cannot open database \"%s\" requested by the login. "
                                        "The login failed.", {catalog}));
        path = file.string();
    } else {
        flags |= SQLITE_OPEN_CREATE;
    }
    if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
        const String msg = Utf8ToAnsi(db_ ? sqlite3_errmsg(db_) : "out of memory");
        sqlite3_close(db_);
        db_ = nullptr;
        throw EDatabaseError(Format("Cannot open database \"%s\": %s", {catalog, msg}));
    }
    sqlite3_extended_result_codes(db_, 0);
    sqlite3_busy_timeout(db_, kDefaultBusySeconds * 1000);
    // The deadline is checked every so many virtual machine steps (about a millisecond's
    // work): reading the clock more often costs more than the statements themselves.
    sqlite3_progress_handler(db_, 100000, ProgressHandler, this);
    // WAL lets readers in other processes go on while one process writes; the file is
    // read through a memory map (up to 256 MiB) rather than a system call per page.
    if (path != ":memory:") {
        if (FirstValue(db_, "PRAGMA journal_mode=WAL") == "wal") {
            const fs::path file = sqlite3_db_filename(db_, "main");
            walFile_ = FromNativePath(file.string() + "-wal");
            walFolder_ = FromNativePath(file.parent_path().string());
        }
        sqlite3_exec(db_, "PRAGMA mmap_size=268435456", nullptr, nullptr, nullptr);
    }
    syncLevel_ = std::atoi(FirstValue(db_, "PRAGMA synchronous").c_str());
}

SqliteConnection::~SqliteConnection()
{
    if (active_) active_->Detach();
    for (auto& [sql, stmt] : kept_) sqlite3_finalize(stmt);
    if (inTrans_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close_v2(db_);
}

void SqliteConnection::StartDeadline(Integer seconds)
{
    const Integer s = seconds <= 0 ? kUnlimitedSeconds : seconds;
    sqlite3_busy_timeout(db_, s * 1000);
    deadline_ = CurrentClock().Ticks() + UInt64(s) * 1000;
}

void SqliteConnection::Simple(const char* sql, Integer timeoutSeconds)
{
    FreeConnection();
    StartDeadline(timeoutSeconds);
    if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) RaiseSqlite(db_);
}

void SqliteConnection::BeginTrans(Integer timeoutSeconds, CommitSync sync)
{
    if (inTrans_) throw EDatabaseError("A transaction is already active on this connection");
    // A commit in the log without its flush (NORMAL) is as safe from corruption as one
    // with it; only its reaching the disk is left to the DiskSync. The level can only be
    // set outside a transaction.
    if (sync == CommitSync::Background && !walFile_.empty() && syncLevel_ > kSyncNormal) {
        Simple("PRAGMA synchronous=NORMAL");
        syncLater_ = true;
    }
    // IMMEDIATE takes the write lock now, waiting for other writers, so a later write in
    // the transaction cannot fail on a lock another process holds.
    try {
        Simple("BEGIN IMMEDIATE", timeoutSeconds);
    } catch (...) {
        RestoreSyncLevel();
        throw;
    }
    inTrans_ = true;
}

DiskSync SqliteConnection::CommitTrans()
{
    if (!inTrans_) throw EDatabaseError("No transaction is active");
    Simple("COMMIT");
    inTrans_ = false;
    if (!syncLater_) return {};
    RestoreSyncLevel();
    // The commit is in the log. The log may have been made since the connection opened:
    // its folder's entries are flushed too, the first time.
    std::vector<DiskSync::File> files{{walFile_}};
    if (!walFolderFlushed_) {
        files.push_back({walFolder_, true});
        walFolderFlushed_ = true;
    }
    return DiskSync(files);
}

void SqliteConnection::RollbackTrans()
{
    if (!inTrans_) throw EDatabaseError("No transaction is active");
    inTrans_ = false;
    // A failed statement may have ended the transaction already.
    if (!sqlite3_get_autocommit(db_)) {
        try {
            Simple("ROLLBACK");
        } catch (...) {
            RestoreSyncLevel();
            throw;
        }
    }
    RestoreSyncLevel();
}

void SqliteConnection::RestoreSyncLevel()
{
    if (!syncLater_) return;
    syncLater_ = false;
    // Outside a transaction setting the level cannot fail.
    sqlite3_exec(db_, ("PRAGMA synchronous=" + std::to_string(syncLevel_)).c_str(), nullptr, nullptr, nullptr);
}

std::vector<String> SqliteConnection::TableNames()
{
    std::vector<String> names;
    for (const DbRow& row : Rows("SELECT name FROM sqlite_master WHERE type IN ('table','view') AND "
                                 "name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY name COLLATE NOCASE"))
        names.push_back(DbToStr(row[0]));
    return names;
}

void SqliteConnection::FillCatalogue()
{
    std::vector<String> names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder_, ec)) {
        if (entry.is_regular_file(ec) && entry.path().extension() == ".db")
            names.push_back(Utf8ToAnsi(entry.path().stem().string()));
    }
    std::sort(names.begin(), names.end(), [](const String& a, const String& b) {
        return CompareText(a, b) < 0;
    });
    Simple("CREATE TEMP TABLE IF NOT EXISTS sysdatabases "
           "(name TEXT COLLATE NOCASE, dbid INTEGER, filename TEXT)");
    Simple("DELETE FROM temp.sysdatabases");
    for (size_t k = 0; k < names.size(); ++k) {
        const String file = FromNativePath((folder_ / (AnsiToUtf8(names[k]) + ".db")).string());
        Execute("INSERT INTO temp.sysdatabases VALUES (?, ?, ?)",
                {DbValue::Str(names[k]), DbValue::Int(Int64(k + 1)), DbValue::Str(file)},
                kDefaultBusySeconds);
    }
}

// "CREATE DATABASE name" makes a new, empty database file in the data folder.
bool SqliteConnection::CreateDatabase(const String& sql)
{
    std::vector<String> words;
    String w;
    for (char c : sql + " ") {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == ';') {
            if (!w.empty()) words.push_back(w);
            w.clear();
        } else {
            w += c;
        }
    }
    if (words.size() != 3 || !SameText(words[0], "create") || !SameText(words[1], "database"))
        return false;
    String name = words[2];
    if (name.size() > 2 && name.front() == '[' && name.back() == ']') name = name.substr(1, name.size() - 2);
    if (name.find_first_of("/\\:") != String::npos || name == "." || name == "..")
        throw EDatabaseError(Format("Invalid database name '%s'", {name}));
    const fs::path file = folder_ / (AnsiToUtf8(name) + ".db");
    std::error_code ec;
    if (fs::exists(file, ec))
        throw EDatabaseError(Format("Database '%s' already exists. Choose a different database name.", {name}));
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(file.string().c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // An empty file is a valid empty database; writing the header makes it visible to
    // other tools too.
    if (rc == SQLITE_OK) sqlite3_exec(db, "PRAGMA user_version=0; VACUUM", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    if (rc != SQLITE_OK) throw EDatabaseError(Format("Cannot create database '%s'", {name}));
    return true;
}

void SqliteConnection::Bind(sqlite3_stmt* stmt, const std::vector<DbValue>& params, size_t& next)
{
    const int count = sqlite3_bind_parameter_count(stmt);
    for (int k = 1; k <= count; ++k) {
        if (next >= params.size())
            throw EDatabaseError(Format("No value given for parameter %d", {k}));
        const DbValue& v = params[next++];
        int rc = SQLITE_OK;
        switch (v.Kind()) {
        case DbKind::Null: rc = sqlite3_bind_null(stmt, k); break;
        case DbKind::Bool: rc = sqlite3_bind_int(stmt, k, v.IntValue() ? 1 : 0); break;
        case DbKind::Int: rc = sqlite3_bind_int64(stmt, k, v.IntValue()); break;
        case DbKind::Float: rc = sqlite3_bind_double(stmt, k, v.FloatValue()); break;
        case DbKind::Curr: rc = sqlite3_bind_double(stmt, k, Currency::FromScaled(v.IntValue()).ToDouble()); break;
        case DbKind::Date: {
            const String t = IsoDateTimeText(v.FloatValue(), false);
            const String withMs = IsoDateTimeText(v.FloatValue(), true);
            const String& use = withMs.substr(withMs.size() - 4) == ".000" ? t : withMs;
            rc = sqlite3_bind_text(stmt, k, use.c_str(), int(use.size()), SQLITE_TRANSIENT);
            break;
        }
        case DbKind::Str: {
            const std::string u = AnsiToUtf8(String(v.TextValue()));
            rc = sqlite3_bind_text(stmt, k, u.c_str(), int(u.size()), SQLITE_TRANSIENT);
            break;
        }
        case DbKind::WStr: {
            const std::string u = WideToUtf8(WideString(v.WideValue()));
            rc = sqlite3_bind_text(stmt, k, u.c_str(), int(u.size()), SQLITE_TRANSIENT);
            break;
        }
        case DbKind::Bytes:
            rc = sqlite3_bind_blob(stmt, k, v.TextValue().data(), int(v.TextValue().size()), SQLITE_TRANSIENT);
            break;
        }
        if (rc != SQLITE_OK) RaiseSqlite(db_);
    }
}

std::unique_ptr<DbResult> SqliteConnection::Run(const String& sql, const std::vector<DbValue>& params,
                                                Integer timeoutSeconds, bool wantRows, Int64* changed)
{
    FreeConnection();
    if (sqlite3_stmt* stmt = TakeKept(sql, wantRows))
        return RunKept(sql, stmt, params, timeoutSeconds, wantRows, changed);
    bool catalogue = false;
    const std::string text = Prepared(sql, &catalogue);
    if (!wantRows && CreateDatabase(sql)) {
        if (changed) *changed = 0;
        return nullptr;
    }
    StartDeadline(timeoutSeconds);
    const char* tail = text.c_str();
    const char* end = tail + text.size();
    size_t nextParam = 0;
    Int64 total = -1;
    std::unique_ptr<SqliteResult> result;
    while (tail < end) {
        sqlite3_stmt* stmt = nullptr;
        const char* start = tail;
        if (sqlite3_prepare_v2(db_, tail, int(end - tail), &stmt, &tail) != SQLITE_OK) RaiseSqlite(db_);
        if (!stmt) continue;   // white space or a comment
        try {
            Bind(stmt, params, nextParam);
            if (result) {
                // Statements after the one that returns rows run once its rows are in
                // memory; a row that fails to read ends the whole text here.
                result->Detach();
            }
        } catch (...) {
            sqlite3_finalize(stmt);
            throw;
        }
        const int rc = sqlite3_step(stmt);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
            try {
                RaiseStep(db_, rc);
            } catch (...) {
                sqlite3_finalize(stmt);
                throw;
            }
        }
        if (wantRows && !result && sqlite3_column_count(stmt) > 0) {
            // A text that is this one query alone, its values in markers, is kept for its
            // next run once its rows are read.
            const bool keep = !catalogue && start == text.c_str() && OnlyItself(tail, end) &&
                              sqlite3_bind_parameter_count(stmt) > 0;
            result = std::make_unique<SqliteResult>(this, stmt, rc == SQLITE_ROW, keep ? sql : String());
            active_ = result.get();
            continue;
        }
        if (sqlite3_column_count(stmt) == 0 && sqlite3_stmt_readonly(stmt) == 0) {
            // Only data changes count; schema statements leave the count alone.
            const char* verb = sqlite3_sql(stmt);
            while (*verb == ' ' || *verb == '\t' || *verb == '\r' || *verb == '\n') ++verb;
            const String v = UpperCase(String(verb, std::min<size_t>(6, std::strlen(verb))));
            if (v == "INSERT" || v == "UPDATE" || v == "DELETE" || v == "REPLAC") {
                total = (total < 0 ? 0 : total) + sqlite3_changes(db_);
                // A text that is this one data change alone, its values in markers, is
                // kept for its next run.
                if (!wantRows && !catalogue && start == text.c_str() && OnlyItself(tail, end) &&
                    sqlite3_bind_parameter_count(stmt) > 0) {
                    Keep(sql, stmt);
                    continue;
                }
            }
        }
        sqlite3_finalize(stmt);
    }
    if (changed) *changed = total;
    if (wantRows && !result) throw EDatabaseError("CommandText does not return a result set");
    return result;
}

sqlite3_stmt* SqliteConnection::TakeKept(const String& sql, bool wantRows)
{
    for (auto it = kept_.rbegin(); it != kept_.rend(); ++it) {
        if (it->first == sql) {
            // A text run the other way than it was kept (a query as a command, a data
            // change as a query) goes the fresh way, which says what it did before.
            if (wantRows != (sqlite3_column_count(it->second) > 0))
                return nullptr;
            sqlite3_stmt* stmt = it->second;
            kept_.erase(std::next(it).base());
            return stmt;
        }
    }
    return nullptr;
}

void SqliteConnection::Keep(const String& sql, sqlite3_stmt* stmt)
{
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    // One statement per text: one kept meanwhile (the text run again while its first
    // result was still open) makes room.
    for (auto it = kept_.begin(); it != kept_.end(); ++it) {
        if (it->first == sql) {
            sqlite3_finalize(it->second);
            kept_.erase(it);
            break;
        }
    }
    if (kept_.size() >= kKeptStatements) {
        sqlite3_finalize(kept_.front().second);
        kept_.erase(kept_.begin());
    }
    kept_.emplace_back(sql, stmt);
}

std::unique_ptr<DbResult> SqliteConnection::RunKept(const String& sql, sqlite3_stmt* stmt,
                                                    const std::vector<DbValue>& params, Integer timeoutSeconds,
                                                    bool wantRows, Int64* changed)
{
    StartDeadline(timeoutSeconds);
    size_t nextParam = 0;
    int rc = SQLITE_OK;
    try {
        Bind(stmt, params, nextParam);
        rc = sqlite3_step(stmt);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) RaiseStep(db_, rc);
    } catch (...) {
        // A statement that failed is prepared afresh next time.
        sqlite3_finalize(stmt);
        throw;
    }
    if (wantRows) {
        auto result = std::make_unique<SqliteResult>(this, stmt, rc == SQLITE_ROW, sql);
        active_ = result.get();
        return result;
    }
    if (changed) *changed = sqlite3_changes(db_);
    Keep(sql, stmt);
    return nullptr;
}

std::string SqliteConnection::Prepared(const String& sql, bool* catalogue)
{
    // SQLite reads a text only up to a NUL byte: the statements after one could not run,
    // so the text is refused whole before any of it runs.
    const size_t nul = sql.find('\0');
    if (nul != String::npos)
        throw EDatabaseError(Format("The statement text holds a NUL character at byte %d", {Int64(nul) + 1}));
    bool names = false;
    std::string text = AnsiToUtf8(RewriteTransactSql(sql, &names));
    if (names) FillCatalogue();
    if (catalogue) *catalogue = names;
    return text;
}

std::vector<DbColumn> SqliteConnection::Describe(const String& sql)
{
    FreeConnection();
    const std::string text = Prepared(sql);
    const char* tail = text.c_str();
    const char* end = tail + text.size();
    while (tail < end) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db_, tail, int(end - tail), &stmt, &tail) != SQLITE_OK) RaiseSqlite(db_);
        if (!stmt) continue;
        std::vector<DbColumn> columns;
        const int n = sqlite3_column_count(stmt);
        for (int k = 0; k < n; ++k) columns.push_back(ColumnOf(db_, stmt, k, false));
        sqlite3_finalize(stmt);
        if (n > 0) return columns;
    }
    throw EDatabaseError("CommandText does not return a result set");
}

std::vector<DbRow> SqliteConnection::Rows(const String& sql)
{
    std::vector<DbRow> rows;
    auto r = Query(sql, {}, kDefaultBusySeconds);
    while (r->Fetch(rows, 256)) {}
    return rows;
}

std::vector<String> SqliteConnection::IndexColumns(const String& table, const String& index)
{
    auto quoted = [](const String& name) {
        String q = "'";
        for (char c : name) q += c == '\'' ? String("''") : String(1, c);
        return q + "'";
    };
    String name = index;
    if (name.empty()) {
        // The primary key in its own order (table_info: cid, name, type, notnull, default, pk).
        std::vector<std::pair<Int64, String>> key;
        for (const DbRow& r : Rows("PRAGMA table_info(" + quoted(table) + ")"))
            if (r.size() > 5 && DbToInt(r[5]) > 0) key.emplace_back(DbToInt(r[5]), DbToStr(r[1]));
        std::sort(key.begin(), key.end());
        std::vector<String> columns;
        for (auto& [pos, column] : key) columns.push_back(column);
        if (!columns.empty()) return columns;
        // Else the first unique index (index_list: seq, name, unique, ...).
        for (const DbRow& r : Rows("PRAGMA index_list(" + quoted(table) + ")"))
            if (r.size() > 2 && DbToInt(r[2]) != 0) name = DbToStr(r[1]);
        if (name.empty()) return columns;
    }
    std::vector<String> columns;   // index_info: seqno, cid, name
    for (const DbRow& r : Rows("PRAGMA index_info(" + quoted(name) + ")"))
        if (r.size() > 2) columns.push_back(DbToStr(r[2]));
    return columns;
}

String SqliteConnection::ValueCriterion(const DbColumn& column, const DbValue& value, std::vector<DbValue>& args) const
{
    const String name = "[" + column.baseColumn + "]";
    switch (value.Kind()) {
    case DbKind::Null: return name + " IS NULL";
    case DbKind::Date:
        // Whatever date text (or day number) holds the date, to the millisecond.
        args.push_back(DbValue::Float(value.FloatValue()));
        return "abs((CASE typeof(" + name + ") WHEN 'text' THEN julianday(" + name + ") - 2415018.5 ELSE " +
               name + " END) - ?) < 5e-9";
    case DbKind::Curr:
        args.push_back(value);
        return "round(" + name + ", 4)=?";
    case DbKind::Str:
    case DbKind::WStr:
        // Text as stored, whatever its storage class or the column's collation; a key
        // column is compared plainly so its index finds the row.
        args.push_back(value);
        return column.key ? name + "=?" : "CAST(" + name + " AS TEXT)=?";
    default:
        args.push_back(value);
        return name + "=?";
    }
}

std::unique_ptr<DbResult> SqliteConnection::Query(const String& sql, const std::vector<DbValue>& params,
                                                  Integer timeoutSeconds)
{
    return Run(sql, params, timeoutSeconds, true, nullptr);
}

Int64 SqliteConnection::Execute(const String& sql, const std::vector<DbValue>& params,
                                Integer timeoutSeconds)
{
    Int64 changed = -1;
    Run(sql, params, timeoutSeconds, false, &changed);
    return changed;
}

// ---- results ---------------------------------------------------------------------------

DbColumn ColumnOf(sqlite3* db, sqlite3_stmt* stmt, int col, bool hasRow)
{
    const char* name = sqlite3_column_name(stmt, col);
    const char* decl = sqlite3_column_decltype(stmt, col);
    DbColumn c = ColumnFromDeclaredType(Utf8ToAnsi(name ? name : ""), decl ? decl : "");
    if (c.type == ftUnknown) {
        // An expression: the type follows the value of the first row.
        switch (hasRow ? sqlite3_column_type(stmt, col) : SQLITE_TEXT) {
        case SQLITE_INTEGER: {
            const sqlite3_int64 v = sqlite3_column_int64(stmt, col);
            c.type = v >= INT32_MIN && v <= INT32_MAX ? ftInteger : ftLargeint;
            break;
        }
        case SQLITE_FLOAT: c.type = ftFloat; break;
        case SQLITE_BLOB: c.type = ftBlob; break;
        default: c.type = ftString; c.size = 255; break;
        }
    }
    const char* table = sqlite3_column_table_name(stmt, col);
    const char* origin = sqlite3_column_origin_name(stmt, col);
    const char* dbName = sqlite3_column_database_name(stmt, col);
    if (!table || !origin) {
        c.readOnly = true;
    } else {
        const char* declType = nullptr;
        const char* collation = nullptr;
        int notNull = 0, primary = 0, autoinc = 0;
        if (sqlite3_table_column_metadata(db, dbName, table, origin, &declType, &collation,
                                          &notNull, &primary, &autoinc) == SQLITE_OK) {
            c.required = notNull != 0;
            c.key = primary != 0;
            c.baseTable = Utf8ToAnsi(table);
            c.baseColumn = Utf8ToAnsi(origin);
            // INTEGER PRIMARY KEY is the row id: the database numbers it like an identity.
            const bool rowId = primary && declType && SameText(declType, "INTEGER");
            if (autoinc || rowId) {
                c.autoInc = true;
                c.type = ftAutoInc;
                c.readOnly = true;
                c.required = false;
            }
        }
    }
    return c;
}

SqliteResult::SqliteResult(SqliteConnection* conn, sqlite3_stmt* stmt, bool hasRow, String keepAs)
    : conn_(conn), stmt_(stmt), hasRow_(hasRow), keepAs_(std::move(keepAs))
{
    const int n = sqlite3_column_count(stmt);
    for (int k = 0; k < n; ++k) {
        columns_.push_back(ColumnOf(conn->Db(), stmt, k, hasRow));
        kinds_.push_back(KindOfFieldType(columns_.back().type));
    }
}

SqliteResult::~SqliteResult()
{
    Finish();
}

void SqliteResult::Finish(bool failed)
{
    if (stmt_) {
        if (keepAs_.empty() || failed)
            sqlite3_finalize(stmt_);
        else
            conn_->Keep(keepAs_, stmt_);
        stmt_ = nullptr;
        conn_->ResultGone(this);
    }
    hasRow_ = false;
}

void SqliteResult::Step()
{
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) {
        hasRow_ = true;
        return;
    }
    hasRow_ = false;
    if (rc != SQLITE_DONE) {
        try {
            RaiseStep(conn_->Db(), rc);
        } catch (...) {
            Finish(true);
            throw;
        }
    }
    Finish();
}

// Text as the database stores it (UTF-8), in code page 936.
DbValue TextFromUtf8(std::string_view utf8)
{
    thread_local String converted;
    Utf8ToAnsi(utf8, converted);
    return DbValue::Str(converted);
}

DbValue SqliteResult::ReadValue(int col, const DbColumn& c, DbKind kind) const
{
    auto text = [&]() {
        const unsigned char* p = sqlite3_column_text(stmt_, col);
        return std::string_view(reinterpret_cast<const char*>(p), size_t(sqlite3_column_bytes(stmt_, col)));
    };
    if (kind == DbKind::Str) {
        // Text columns need no type test: a Null has no text.
        const unsigned char* p = sqlite3_column_text(stmt_, col);
        if (!p) return DbValue::Null();
        return TextFromUtf8(std::string_view(reinterpret_cast<const char*>(p), size_t(sqlite3_column_bytes(stmt_, col))));
    }
    const int t = sqlite3_column_type(stmt_, col);
    if (t == SQLITE_NULL) return DbValue::Null();
    switch (kind) {
    case DbKind::Bool:
        if (t == SQLITE_TEXT) return DbCoerce(TextFromUtf8(text()), ftBoolean);
        return DbValue::Bool(sqlite3_column_int64(stmt_, col) != 0);
    case DbKind::Int:
        if (t == SQLITE_FLOAT) return DbValue::Int(Round(sqlite3_column_double(stmt_, col)));
        if (t == SQLITE_TEXT) return DbCoerce(TextFromUtf8(text()), c.type);
        return DbValue::Int(sqlite3_column_int64(stmt_, col));
    case DbKind::Float:
        if (t == SQLITE_TEXT) return DbCoerce(TextFromUtf8(text()), c.type);
        return DbValue::Float(sqlite3_column_double(stmt_, col));
    case DbKind::Curr:
        if (t == SQLITE_INTEGER) return DbValue::Curr(Currency::FromScaled(sqlite3_column_int64(stmt_, col) * Currency::Scale));
        if (t == SQLITE_TEXT) return DbCoerce(TextFromUtf8(text()), c.type);
        return DbValue::Curr(Currency::FromDouble(sqlite3_column_double(stmt_, col)));
    case DbKind::Date:
        if (t == SQLITE_TEXT) {
            TDateTime d = 0;
            std::string_view t = text();
            while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
            while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
            if (ParseIsoDateTime(t, d)) return DbValue::Date(d);
            return TextFromUtf8(text());   // not a date: shown as stored
        }
        return DbValue::Date(sqlite3_column_double(stmt_, col));
    case DbKind::WStr: return DbValue::WStr(Utf8ToWide(std::string(text())));
    case DbKind::Bytes: {
        const void* p = sqlite3_column_blob(stmt_, col);
        return DbValue::Bytes(String(static_cast<const char*>(p), size_t(sqlite3_column_bytes(stmt_, col))));
    }
    case DbKind::Str:
    case DbKind::Null: break;
    }
    return TextFromUtf8(text());
}

DbRow SqliteResult::ReadRow() const
{
    DbRow row;
    row.reserve(columns_.size());
    for (size_t k = 0; k < columns_.size(); ++k) row.push_back(ReadValue(int(k), columns_[k], kinds_[k]));
    return row;
}

bool SqliteResult::Fetch(std::vector<DbRow>& out, size_t maxRows)
{
    size_t taken = 0;
    while (taken < maxRows && detachedPos_ < detached_.size()) {
        out.push_back(std::move(detached_[detachedPos_++]));
        ++taken;
    }
    if (detachedPos_ >= detached_.size() && !detached_.empty()) {
        detached_.clear();
        detachedPos_ = 0;
    }
    while (taken < maxRows && hasRow_) {
        out.push_back(ReadRow());
        ++taken;
        Step();
    }
    return hasRow_ || !detached_.empty();
}

void SqliteResult::Detach()
{
    while (hasRow_) {
        detached_.push_back(ReadRow());
        Step();
    }
    Finish();
}

}  // namespace

std::unique_ptr<DbConnection> OpenSqliteConnection(const ConnectionSettings& settings)
{
    return std::make_unique<SqliteConnection>(settings);
}

}  // namespace plat

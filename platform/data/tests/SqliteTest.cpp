// The embedded provider through the ADO components: the data folder as the catalogue,
// text stored as UTF-8, the Transact-SQL rewrites, transactions, editing query results,
// and two processes sharing a database.
#include "SqlFixture.h"

#include "platform/core/Clock.h"
#include "platform/core/CodePage.h"
#include "platform/core/DateTime.h"
#include "platform/core/FileUtils.h"
#include "platform/core/StringList.h"
#include "platform/core/Variant.h"
#include "platform/data/ADODB.h"
#include "platform/data/DBTables.h"
#include "platform/data/Provider.h"
#include "platform/data/SqlText.h"
#include "platform/testmain/TempDir.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

class SqliteData : public testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::create_directory(dir.File("Data"));
        plat::SetApplicationDir(dir.PathWithDelim());
        TADOConnection master(nullptr);
        master.SetConnectionString("Data Source=sqlite:Data");
        master.Execute("CREATE DATABASE Shop");
        conn.SetConnectionString("Provider=SQLOLEDB.1;Data Source=sqlite:Data;Initial Catalog=Shop");
        sqltest::CreateArticles(conn);
    }
    void TearDown() override { plat::SetApplicationDir(""); }
    // A connection of the provider itself to the Shop database.
    std::unique_ptr<plat::DbConnection> OpenShop()
    {
        plat::ConnectionSettings settings;
        settings.text = plat::ConnectionString("Data Source=sqlite:Data;Initial Catalog=Shop");
        settings.appDir = dir.PathWithDelim();
        return plat::OpenSqliteConnection(settings);
    }

    plat::test::TempDir dir{"talo-data"};
    TADOConnection conn{nullptr};
};

String ReadNameAsStored(const String& file, const char* code)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT Name FROM Article WHERE Code = ?", -1, &st, nullptr);
    sqlite3_bind_text(st, 1, code, -1, SQLITE_STATIC);
    String out;
    if (sqlite3_step(st) == SQLITE_ROW) out = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
}

}  // namespace

TEST_F(SqliteData, StatementsGiveTheExpectedRows)
{
    for (const sqltest::QueryCase& c : sqltest::ArticleQueries())
        EXPECT_EQ(sqltest::QueryRows(conn, c.sql), c.rows) << c.sql;
}

TEST_F(SqliteData, TextIsStoredAsUtf8AndFieldsFollowDeclaredTypes)
{
    EXPECT_EQ(ReadNameAsStored(dir.File("Data/Shop.db"), "A1"), "\xe8\x8b\xb9\xe6\x9e\x9c") << "UTF-8 of the name";
    TADOQuery q(nullptr);
    q.SetConnection(&conn);
    q.GetSQL()->SetText("SELECT * FROM Article WHERE Code = 'B2'");
    q.Open();
    struct Case { const char* name; TFieldType type; Integer size; };
    const Case cases[] = {
        {"Id", ftAutoInc, 0}, {"Code", ftString, 10}, {"Name", ftWideString, 40}, {"Price", ftCurrency, 0},
        {"Qty", ftInteger, 0}, {"Weight", ftFloat, 0}, {"Sold", ftDateTime, 0}, {"Active", ftBoolean, 0},
        {"Photo", ftBlob, 0}, {"Note", ftMemo, 0},
    };
    for (const Case& c : cases) {
        TField* f = q.FieldByName(c.name);
        EXPECT_EQ(f->GetDataType(), c.type) << c.name;
        if (c.size) {
            EXPECT_EQ(f->GetSize(), c.size) << c.name;
        }
    }
    EXPECT_TRUE(q.FieldByName("Code")->GetRequired());
    EXPECT_TRUE(q.FieldByName("Id")->GetReadOnly());
    EXPECT_EQ(q.FieldByName("Photo")->GetAsString(), String("\x89PNG\x00\xff", 6));
    EXPECT_EQ(q.FieldByName("Price")->GetAsCurrency(), Currency::FromScaled(12345));
}

TEST_F(SqliteData, DataFolderIsTheCatalogueOfDatabases)
{
    TADOConnection master(nullptr);
    master.SetConnectionString("Data Source=sqlite:Data");
    master.Execute("CREATE DATABASE [商店2]");
    EXPECT_THROW(master.Execute("CREATE DATABASE Shop"), EDatabaseError);
    EXPECT_EQ(sqltest::QueryRows(master, "SELECT name FROM master..sysdatabases ORDER BY name"),
              (std::vector<String>{"Shop", "商店2"}));
    EXPECT_EQ(sqltest::QueryRows(master, "select count(*) from master.dbo.sysdatabases where name = 'SHOP'"),
              (std::vector<String>{"1"}));
    TADOConnection missing(nullptr);
    missing.SetConnectionString("Data Source=sqlite:Data;Initial Catalog=Nope");
    try {
        missing.Open();
        FAIL() << "no exception";
    } catch (const EDatabaseError& e) {
        EXPECT_NE(e.Message().find("Cannot open database \"Nope\""), String::npos) << e.Message();
    }
    EXPECT_FALSE(missing.GetConnected());
    TStringList tables;
    conn.GetTableNames(&tables);
    EXPECT_EQ(tables.GetCommaText(), "Article");
}

TEST_F(SqliteData, FailingStatementInATransactionRollsBackAllOfIt)
{
    conn.BeginTrans();
    EXPECT_TRUE(conn.InTransaction());
    conn.Execute("UPDATE Article SET Qty = Qty + 100");
    conn.Execute("INSERT INTO Article (Code) VALUES ('D4')");
    EXPECT_THROW(conn.Execute("INSERT INTO Article (Code) VALUES (NULL)"), EDatabaseError);
    conn.RollbackTrans();
    EXPECT_FALSE(conn.InTransaction());
    EXPECT_EQ(sqltest::QueryRows(conn, "SELECT COUNT(*), SUM(Qty) FROM Article"), (std::vector<String>{"3|7"}));
    conn.BeginTrans();
    conn.Execute("DELETE FROM Article WHERE Code = 'C3'");
    conn.CommitTrans();
    EXPECT_EQ(sqltest::QueryRows(conn, "SELECT COUNT(*) FROM Article"), (std::vector<String>{"2"}));
    EXPECT_THROW(conn.CommitTrans(), EDatabaseError);
}

TEST_F(SqliteData, EditedQueryRowsAreWrittenBack)
{
    TADOQuery q(nullptr);
    q.SetConnection(&conn);
    q.GetSQL()->SetText("SELECT Id, Code, Name, Price FROM Article ORDER BY Code");
    q.Open();
    q.Append();
    q.FieldByName("Code")->SetAsString("D4");
    q.FieldByName("Name")->SetAsString("梨");
    q.FieldByName("Price")->SetAsFloat(2.25);
    q.Post();
    EXPECT_EQ(q.FieldByName("Id")->GetAsInteger(), 4) << "the new identity is read back";
    q.First();
    q.Edit();
    q.FieldByName("Price")->SetAsInteger(4);
    q.Post();
    q.Locate("Code", "C3", {});
    q.Delete();
    EXPECT_EQ(sqltest::QueryRows(conn, "SELECT Id, Code, Name, Price FROM Article ORDER BY Code"),
              (std::vector<String>{"1|A1|苹果|4", "2|B2|香蕉 Banana|1.2345", "4|D4|梨|2.25"}));
    // A row changed behind the query's back cannot be found again.
    conn.Execute("DELETE FROM Article WHERE Code = 'B2'");
    q.Locate("Code", "B2", {});
    q.Edit();
    q.FieldByName("Price")->SetAsInteger(1);
    EXPECT_THROW(q.Post(), EDatabaseError);
    q.Cancel();
    // A read-only lock refuses edits; expressions cannot be written back.
    TADOQuery ro(nullptr);
    ro.SetConnection(&conn);
    ro.SetLockType(ltReadOnly);
    ro.GetSQL()->SetText("SELECT Code FROM Article");
    ro.Open();
    EXPECT_THROW(ro.Edit(), EDatabaseError);
}

TEST_F(SqliteData, ParametersMasterSourceAndOwnConnectionString)
{
    TADOQuery q(nullptr);
    q.SetConnectionString("Data Source=sqlite:Data;Initial Catalog=Shop");
    q.GetSQL()->SetText("SELECT Code FROM Article WHERE Price > :p AND Code <> :c ORDER BY Code");
    ASSERT_EQ(q.GetParameters()->Count(), 2);
    q.GetParameters()->ParamByName("P")->SetValue(Variant(1));
    q.GetParameters()->ParamByName("c")->SetValue(Variant("A1"));
    q.Open();
    EXPECT_EQ(q.RecordCount(), 1);
    EXPECT_EQ(q.FieldByName("Code")->GetAsString(), "B2");
    EXPECT_THROW(q.GetParameters()->ParamByName("x"), EDatabaseError);
    // Changing the text closes the query and keeps values of parameters still named.
    q.GetSQL()->SetText("SELECT COUNT(*) AS N FROM Article WHERE Code <> :c");
    EXPECT_FALSE(q.GetActive());
    EXPECT_EQ(q.GetParameters()->Count(), 1);
    EXPECT_EQ(q.GetParameters()->ParamByName("c")->GetAsString(), "A1");

    // A detail query takes unset parameters from its master's fields.
    TADOQuery master(nullptr);
    master.SetConnection(&conn);
    master.GetSQL()->SetText("SELECT Code FROM Article ORDER BY Code");
    master.Open();
    master.Next();
    TDataSource src(nullptr);
    src.SetDataSet(&master);
    TADOQuery detail(nullptr);
    detail.SetConnection(&conn);
    detail.SetDataSource(&src);
    detail.GetSQL()->SetText("SELECT Name FROM Article WHERE Code = :Code");
    detail.Open();
    EXPECT_EQ(detail.FieldByName("Name")->GetAsString(), "香蕉 Banana");
    // Circular links are refused both ways.
    TDataSource own(nullptr);
    own.SetDataSet(&detail);
    EXPECT_THROW(detail.SetDataSource(&own), EDatabaseError);
    TDataSource back(nullptr);
    master.SetDataSource(&back);
    EXPECT_THROW(back.SetDataSet(&master), EDatabaseError);
}

TEST_F(SqliteData, ClosingTheConnectionClosesItsQueriesAndQueriesOpenItOnDemand)
{
    TADOConnection lazy(nullptr);
    lazy.SetConnectionString("Data Source=sqlite:Data;Initial Catalog=Shop");
    std::vector<String> seen;
    lazy.OnConnectComplete = [&](TADOConnection*, Exception* e, TEventStatus&) { seen.push_back(e ? "failed" : "connected"); };
    lazy.OnDisconnect = [&](TADOConnection*, TEventStatus&) { seen.push_back("disconnected"); };
    TADOQuery q(nullptr);
    q.SetConnection(&lazy);
    q.GetSQL()->SetText("SELECT * FROM Article");
    q.Open();
    EXPECT_TRUE(lazy.GetConnected());
    lazy.Close();
    EXPECT_FALSE(q.GetActive());
    EXPECT_EQ(seen, (std::vector<String>{"connected", "disconnected"}));
    q.GetSQL()->SetText("SELECT * FROM NoSuchTable");
    try {
        q.Open();
        FAIL() << "no exception";
    } catch (const EDatabaseError& e) {
        EXPECT_NE(e.Message().find("no such table"), String::npos) << e.Message();
    }
    EXPECT_FALSE(q.GetActive());
}

TEST_F(SqliteData, TwoProcessesShareTheDatabaseWithoutDamage)
{
    int ready[2], go[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(go), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child holds the write lock until the parent has begun its write (and a while
        // after, so that the write finds the lock taken), then both write many rows.
        int code = 0;
        try {
            TADOConnection c(nullptr);
            c.SetConnectionString("Data Source=sqlite:Data;Initial Catalog=Shop");
            c.BeginTrans();
            c.Execute("INSERT INTO Article (Code) VALUES ('child')");
            (void)!write(ready[1], "x", 1);
            char started = 0;
            if (read(go[0], &started, 1) != 1) code = 2;
            usleep(200 * 1000);
            c.CommitTrans();
            for (int k = 0; k < 100; ++k) {
                c.BeginTrans();
                c.Execute("INSERT INTO Article (Code, Qty) VALUES ('c', 1)");
                c.CommitTrans();
            }
        } catch (...) {
            code = 1;
        }
        _exit(code);
    }
    char buf = 0;
    ASSERT_EQ(read(ready[0], &buf, 1), 1);
    ASSERT_EQ(write(go[1], "x", 1), 1);
    // Waits for the child's lock instead of failing with "database is locked".
    conn.Execute("INSERT INTO Article (Code) VALUES ('parent')");
    for (int k = 0; k < 100; ++k) conn.Execute("INSERT INTO Article (Code, Qty) VALUES ('p', 2)");
    int status = 0;
    waitpid(child, &status, 0);
    for (int fd : {ready[0], ready[1], go[0], go[1]}) close(fd);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // The parent's row went in after the child's transaction had committed.
    EXPECT_EQ(sqltest::QueryRows(conn, "SELECT Code FROM Article WHERE Code IN ('child', 'parent') ORDER BY rowid"),
              (std::vector<String>{"child", "parent"}));
    EXPECT_EQ(sqltest::QueryRows(conn, "SELECT COUNT(*), SUM(Qty) FROM Article"), (std::vector<String>{"205|307"}));
    EXPECT_EQ(sqltest::QueryRows(conn, "PRAGMA integrity_check"), (std::vector<String>{"ok"}));
}

// A write lock another connection keeps: a transaction and a statement that wait for it
// give up after the connection's command time-out, saying that the database is busy
// rather than just failing, and both work once the lock is gone.
TEST_F(SqliteData, ALockKeptElsewhereEndsInBusyAfterTheCommandTimeout)
{
    TADOConnection other(nullptr);
    other.SetConnectionString(conn.GetConnectionString());
    other.BeginTrans();
    other.Execute("INSERT INTO Article (Code) VALUES ('other')");
    conn.SetCommandTimeout(1);
    const struct {
        const char* what;
        std::function<void()> wait;
    } ways[] = {
        {"a transaction", [&] { conn.BeginTrans(); }},
        {"a statement", [&] { conn.Execute("INSERT INTO Article (Code) VALUES ('own')"); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.what);
        try {
            way.wait();
            ADD_FAILURE() << "no exception";
        } catch (const EDatabaseBusy& e) {
            EXPECT_EQ(e.Message(), "database is locked");
        }
        EXPECT_FALSE(conn.InTransaction());
    }
    other.CommitTrans();
    conn.BeginTrans();
    conn.Execute("INSERT INTO Article (Code) VALUES ('own')");
    conn.CommitTrans();
    EXPECT_EQ(sqltest::QueryRows(conn, "SELECT Code FROM Article WHERE Code IN ('other', 'own') ORDER BY rowid"),
              (std::vector<String>{"other", "own"}));
}

// A commit whose flush to the disk is left to the background: every connection sees it
// when CommitTrans returns and the wait for the disk passes; the connection's own level
// (each commit flushed before it returns) is back for the next transaction, also after
// one rolled back or one that could not begin.
TEST_F(SqliteData, ACommitFlushedInTheBackgroundIsSeenAtOnceAndTheLevelComesBack)
{
    TADOConnection other(nullptr);
    other.SetConnectionString(conn.GetConnectionString());
    const auto level = [&] { return sqltest::QueryRows(conn, "PRAGMA synchronous"); };
    const std::vector<String> full{"2"};
    ASSERT_EQ(level(), full);

    conn.BeginTrans(plat::CommitSync::Background);
    conn.Execute("INSERT INTO Article (Code) VALUES ('later')");
    plat::DiskSync onDisk = conn.CommitTrans();
    EXPECT_EQ(sqltest::QueryRows(other, "SELECT Code FROM Article WHERE Code = 'later'"),
              (std::vector<String>{"later"}));
    EXPECT_NO_THROW(onDisk.Wait());
    EXPECT_EQ(level(), full);

    conn.BeginTrans(plat::CommitSync::Background);
    conn.Execute("DELETE FROM Article WHERE Code = 'later'");
    conn.RollbackTrans();
    EXPECT_EQ(level(), full);

    other.BeginTrans();
    conn.SetCommandTimeout(1);
    EXPECT_THROW(conn.BeginTrans(plat::CommitSync::Background), EDatabaseBusy);
    other.CommitTrans();
    EXPECT_EQ(level(), full);
    EXPECT_EQ(sqltest::QueryRows(conn, "SELECT COUNT(*) FROM Article WHERE Code = 'later'"),
              (std::vector<String>{"1"}));
}

// A file the flush cannot reach or that cannot be flushed is said by name, each time the
// wait is asked.
TEST(DiskSync, AFileThatCannotBeFlushedIsSaidByName)
{
    const struct {
        const char* path;
        const char* why;
    } cases[] = {
        {"/nonexistent-folder/Shop.db-wal", "No such file or directory"},
        {"/dev/null", "Invalid argument"},   // a device that keeps nothing to flush
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        plat::DiskSync sync({{c.path}});
        for (int ask = 0; ask < 2; ++ask) {
            try {
                sync.Wait();
                ADD_FAILURE() << "no exception";
            } catch (const EDatabaseError& e) {
                EXPECT_EQ(e.Message(), String("Cannot write ") + c.path + " to the disk: " + c.why);
            }
        }
    }
}

TEST_F(SqliteData, CommandsAndTimeouts)
{
    TADOCommand cmd(nullptr);
    cmd.SetConnection(&conn);
    cmd.SetCommandText("UPDATE Article SET Qty = :q WHERE Code <> :c");
    cmd.GetParameters()->ParamByName("q")->SetAsInteger(5);
    cmd.GetParameters()->ParamByName("c")->SetAsString("A1");
    EXPECT_EQ(cmd.Execute(), 2);
    EXPECT_EQ(sqltest::QueryRows(conn, "SELECT SUM(Qty) FROM Article"), (std::vector<String>{"20"}));
    // A statement that runs past its command timeout is stopped. The deadline is kept on
    // the process's clock: a virtual one here, moved on by another thread while the
    // statement runs, so the test reads when it stopped in virtual milliseconds.
    TADOQuery slow(nullptr);
    slow.SetConnection(&conn);
    slow.SetCommandTimeout(1);
    slow.GetSQL()->SetText("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) "
                           "SELECT COUNT(*) FROM n");
    plat::VirtualClockScope clock(EncodeDate(2024, 1, 1));
    std::atomic<bool> stopped{false};
    std::thread mover([&] {
        while (!stopped && clock.Clock().Ticks() < 60000) {
            clock.Advance(10);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    try {
        slow.Open();
        FAIL() << "no exception";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Message(), "Query timeout expired");
    }
    const UInt64 stoppedAt = clock.Clock().Ticks();
    stopped = true;
    mover.join();
    EXPECT_GE(stoppedAt, 1000u);   // not before its own timeout
    EXPECT_LT(stoppedAt, 30000u);  // nor at the connection's default one
    // The connection is usable afterwards.
    EXPECT_EQ(sqltest::QueryRows(conn, "SELECT COUNT(*) FROM Article"), (std::vector<String>{"3"}));
}

// A result that fails on a later row while the statements after it are reached: the
// error is reported, nothing is left unfinished (the sanitizer run reports leaks) and the
// connection goes on.
TEST_F(SqliteData, AResultFailingOnALaterRowLeavesNothingBehind)
{
    TADOQuery q(nullptr);
    q.SetConnection(&conn);
    q.GetSQL()->SetText("SELECT CASE WHEN Code = 'C3' THEN abs(-9223372036854775807 - 1) ELSE Qty END "
                        "FROM Article; SELECT 1");
    try {
        q.Open();
        ADD_FAILURE() << "no error";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Message(), "integer overflow");
    }
    EXPECT_FALSE(q.GetActive());
    EXPECT_EQ(sqltest::QueryRows(conn, "SELECT COUNT(*) FROM Article"), (std::vector<String>{"3"}));
}

namespace {

// The message of what raises, or "" when nothing does.
String ErrorOf(const std::function<void()>& act)
{
    try {
        act();
    } catch (const Exception& e) {
        return e.Message();
    }
    return String();
}

const char* const kTooMany = "Key column information is insufficient or incorrect. Too many rows were affected by update.";
const char* const kChanged = "Row cannot be located for updating. Some values may have been changed since it was last read.";

}  // namespace

TEST_F(SqliteData, AWriteBackChangesExactlyOneRow)
{
    conn.Execute("CREATE TABLE Bag (Name VARCHAR(10), N INTEGER)");
    conn.Execute("INSERT INTO Bag VALUES ('d', 1); INSERT INTO Bag VALUES ('d', 1); INSERT INTO Bag VALUES ('e', 2)");
    conn.Execute("INSERT INTO Article (Code, Qty) VALUES ('A1', 10)");
    // Rows stored in forms the provider does not write: an ISO date with a 'T', a date
    // without a time, text kept as bytes.
    conn.Execute("CREATE TABLE Odd (D DATETIME, T VARCHAR(10), N INTEGER)");
    conn.Execute("INSERT INTO Odd VALUES ('2024-01-05T10:00', X'6162', 1); INSERT INTO Odd VALUES ('2024-01-06', 'cd', 2)");
    struct Case {
        const char* what;
        const char* sql;
        const char* locate;   // Name=value of the record to change
        std::function<void(TADOQuery&)> act;
        const char* error;
        const char* check;
        std::vector<String> rows;
    };
    auto setN = [](int n) {
        return [n](TADOQuery& q) {
            q.Edit();
            q.FieldByName(q.FindField("N") ? "N" : "Qty")->SetAsInteger(n);
            q.Post();
        };
    };
    const Case cases[] = {
        {"delete one of two equal rows of a table without a key", "SELECT Name, N FROM Bag", "Name=d",
         [](TADOQuery& q) { q.Delete(); }, kTooMany, "SELECT Name, N FROM Bag ORDER BY Name", {"d|1", "d|1", "e|2"}},
        {"edit one of two equal rows", "SELECT Name, N FROM Bag", "Name=d", setN(5), kTooMany,
         "SELECT Name, N FROM Bag ORDER BY Name", {"d|1", "d|1", "e|2"}},
        {"edit the one row of its kind", "SELECT Name, N FROM Bag", "Name=e", setN(5), "",
         "SELECT Name, N FROM Bag ORDER BY Name", {"d|1", "d|1", "e|5"}},
        {"a query that leaves out the key", "SELECT Code, Qty FROM Article WHERE Code = 'A1'", "Code=A1", setN(3),
         kTooMany, "SELECT Qty FROM Article WHERE Code = 'A1'", {"10", "10"}},
        {"a date stored with a T and text stored as bytes", "SELECT D, T, N FROM Odd", "T=ab", setN(7), "",
         "SELECT N FROM Odd ORDER BY N", {"2", "7"}},
        {"a date stored without its time", "SELECT D, T, N FROM Odd", "T=cd",
         [](TADOQuery& q) { q.Delete(); }, "", "SELECT N FROM Odd ORDER BY N", {"1"}},
    };
    for (const Case& c : cases) {
        // Each case starts from the same rows.
        conn.BeginTrans();
        TADOQuery q(nullptr);
        q.SetConnection(&conn);
        q.GetSQL()->SetText(c.sql);
        q.Open();
        const String locate = c.locate;
        const size_t eq = locate.find('=');
        ASSERT_TRUE(q.Locate(locate.substr(0, eq), Variant(locate.substr(eq + 1)), {})) << c.what;
        EXPECT_EQ(ErrorOf([&] { c.act(q); }), c.error) << c.what;
        q.Cancel();
        EXPECT_EQ(sqltest::QueryRows(conn, c.check), c.rows) << c.what;
        q.Close();
        conn.RollbackTrans();
    }
}

TEST_F(SqliteData, ARowChangedElsewhereIsNotOverwritten)
{
    struct Case {
        const char* what;
        const char* field;
        const char* error;
        std::vector<String> rows;
    };
    const Case cases[] = {
        {"the same column changed meanwhile", "Qty", kChanged, {"7|1.2345"}},
        {"another column changed meanwhile", "Price", "", {"7|9"}},
    };
    for (const Case& c : cases) {
        TADOQuery q(nullptr);
        q.SetConnection(&conn);
        q.GetSQL()->SetText("SELECT Id, Code, Qty, Price FROM Article WHERE Code = 'B2'");
        q.Open();
        TADOConnection other(nullptr);
        other.SetConnectionString("Data Source=sqlite:Data;Initial Catalog=Shop");
        other.Execute("UPDATE Article SET Qty = 7, Price = 1.2345 WHERE Code = 'B2'");
        q.Edit();
        q.FieldByName(c.field)->SetAsInteger(9);
        EXPECT_EQ(ErrorOf([&] { q.Post(); }), c.error) << c.what;
        q.Cancel();
        EXPECT_EQ(sqltest::QueryRows(conn, "SELECT Qty, Price FROM Article WHERE Code = 'B2'"), c.rows) << c.what;
    }
}

TEST_F(SqliteData, RefreshKeepsTheCurrentRecordAndBookmarks)
{
    conn.Execute("CREATE TABLE Letters (Id INTEGER PRIMARY KEY, L VARCHAR(1))");
    for (const char* l : {"a", "c", "e", "g"}) conn.Execute(String("INSERT INTO Letters (L) VALUES ('") + l + "')");
    struct Case {
        const char* what;
        const char* sql;
    };
    const Case cases[] = {
        {"rows found again by key", "SELECT Id, L FROM Letters ORDER BY L"},
        {"rows without a key found again by their values", "SELECT L FROM Letters ORDER BY L"},
    };
    for (const Case& c : cases) {
        conn.Execute("DELETE FROM Letters WHERE L = 'b'");
        TADOQuery q(nullptr);
        q.SetConnection(&conn);
        q.GetSQL()->SetText(c.sql);
        q.Open();
        q.Last();
        const TBookmark g = q.GetBookmark();
        q.Prior();
        const TBookmark e = q.GetBookmark();
        conn.Execute("INSERT INTO Letters (L) VALUES ('b')");
        q.Refresh();
        EXPECT_EQ(q.FieldByName("L")->GetAsString(), "e") << c.what;
        EXPECT_EQ(q.GetBookmark(), e) << c.what;
        EXPECT_EQ(q.RecordCount(), 5) << c.what;
        ASSERT_TRUE(q.BookmarkValid(g)) << c.what;
        q.GotoBookmark(g);
        EXPECT_EQ(q.FieldByName("L")->GetAsString(), "g") << c.what;
    }
}

TEST_F(SqliteData, ClosedQueriesDescribeTheirFieldsWithoutRunning)
{
    TADOQuery q(nullptr);
    q.SetConnection(&conn);
    // Were the text run, the second statement would empty the table.
    q.GetSQL()->SetText("SELECT Code, Price AS Amount FROM Article; DELETE FROM Article");
    TStringList names;
    q.GetFieldNames(&names);
    EXPECT_EQ(names.GetCommaText(), "Code,Amount");
    EXPECT_TRUE(q.GetFieldDefs()->GetUpdated());
    EXPECT_EQ(q.GetFieldDefs()->Find("Amount")->GetDataType(), ftCurrency);
    EXPECT_FALSE(q.GetActive());
    EXPECT_EQ(sqltest::QueryRows(conn, "SELECT COUNT(*) FROM Article"), (std::vector<String>{"3"}));
    // A new text makes the definitions stale.
    q.GetSQL()->SetText("SELECT Name FROM Article");
    EXPECT_FALSE(q.GetFieldDefs()->GetUpdated());
    q.GetFieldNames(&names);
    EXPECT_EQ(names.GetCommaText(), "Name");
}

TEST_F(SqliteData, TablesFindRecordsByTheirIndex)
{
    conn.Execute("CREATE INDEX ByQty ON Article (Qty)");
    TTable t(nullptr);
    t.SetConnection(&conn);
    t.SetTableName("Article");
    t.Open();
    auto code = [&] { return t.FieldByName("Code")->GetAsString(); };
    EXPECT_EQ(code(), "A1") << "in the order of the primary key";
    EXPECT_TRUE(t.FindKey({Variant(2)})) << "a read-only key field takes the value searched for";
    EXPECT_EQ(code(), "B2");

    t.SetIndexFieldNames("Code");
    EXPECT_EQ(code(), "B2") << "the current record stays";
    struct Case {
        Variant key;
        bool found;
        const char* current;
    };
    for (const Case& c : {Case{Variant("C3"), true, "C3"}, Case{Variant("Z9"), false, "C3"}, Case{Variant("A1"), true, "A1"}}) {
        EXPECT_EQ(t.FindKey({c.key}), c.found) << VarToStr(c.key);
        EXPECT_EQ(code(), c.current) << VarToStr(c.key);
        EXPECT_EQ(t.GetState(), dsBrowse);
    }
    // The key state step by step: fields take the key, Cancel leaves without moving.
    t.SetKey();
    EXPECT_EQ(t.GetState(), dsSetKey);
    t.FieldByName("Code")->SetAsString("B2");
    EXPECT_EQ(code(), "B2") << "the fields show the key";
    t.Cancel();
    EXPECT_EQ(code(), "A1");
    t.SetKey();
    t.FieldByName("Code")->SetAsString("B2");
    EXPECT_TRUE(t.GotoKey());
    EXPECT_EQ(code(), "B2");

    t.SetIndexName("ByQty");
    EXPECT_EQ(t.GetIndexFieldNames(), "");
    t.First();
    EXPECT_EQ(code(), "B2") << "Qty -3 comes first";
    EXPECT_TRUE(t.FindKey({Variant(10)}));
    EXPECT_EQ(code(), "A1");
    EXPECT_THROW(t.FindKey({Variant(1), Variant(2)}), EDatabaseError);
    EXPECT_EQ(t.GetState(), dsBrowse);
    t.Close();
    t.SetIndexName("NoSuchIndex");
    EXPECT_THROW(t.Open(), EDatabaseError);
}

// SQLite stops reading a text at a NUL byte. A text holding one is refused whole by
// every way a statement reaches the provider, before any of its statements runs.
TEST_F(SqliteData, ATextHoldingANulIsRefusedWhole)
{
    const std::unique_ptr<plat::DbConnection> db = OpenShop();
    const String afterSelect("SELECT 1;\0 ", 11);
    const String betweenChanges("DELETE FROM Article;\0DELETE FROM Article", 40);
    struct Case {
        const char* way;
        std::function<void()> run;
        const char* message;
    };
    const Case cases[] = {
        {"query", [&] { db->Query(afterSelect, {}, 5); }, "The statement text holds a NUL character at byte 10"},
        {"statements", [&] { db->Execute(betweenChanges, {}, 5); },
         "The statement text holds a NUL character at byte 21"},
        {"description", [&] { db->Describe(afterSelect); }, "The statement text holds a NUL character at byte 10"},
    };
    for (const Case& c : cases) {
        try {
            c.run();
            ADD_FAILURE() << c.way << ": no error";
        } catch (const EDatabaseError& e) {
            EXPECT_EQ(e.Message(), c.message) << c.way;
        }
    }
    EXPECT_EQ(sqltest::QueryRows(conn, "SELECT COUNT(*) FROM Article"), (std::vector<String>{"3"}));
}

// A data change with markers is prepared once and run again with other values: each run
// does what a freshly prepared one would, also after a failing run, a change of the
// table (by another connection too) and once more texts were run than are kept.
TEST_F(SqliteData, ADataChangeRunAgainActsAsAFreshOne)
{
    const std::unique_ptr<plat::DbConnection> db = OpenShop();
    const std::unique_ptr<plat::DbConnection> other = OpenShop();
    using plat::DbValue;
    const String insert = "INSERT INTO Article (Code, Name, Qty) VALUES (?, ?, ?)";
    const auto rows = [&](const char* where) {
        return sqltest::QueryRows(conn, String("SELECT Code || '/' || Name || '/' || Qty FROM Article WHERE ") + where +
                                            " ORDER BY Id");
    };
    for (Integer k = 1; k <= 3; ++k)
        EXPECT_EQ(db->Execute(insert, {DbValue::Str("K" + IntToStr(k)), DbValue::Str("名" + IntToStr(k)), DbValue::Int(k)}, 5), 1);
    EXPECT_EQ(rows("Code LIKE 'K%'"), (std::vector<String>{"K1/名1/1", "K2/名2/2", "K3/名3/3"}));

    // A run that fails (Code may not be NULL) leaves nothing; the next one works.
    EXPECT_THROW(db->Execute(insert, {DbValue::Null(), DbValue::Str("x"), DbValue::Int(0)}, 5), EDatabaseError);
    EXPECT_EQ(db->Execute(insert, {DbValue::Str("K4"), DbValue::Str("d"), DbValue::Int(4)}, 5), 1);
    // Too few values: said, and nothing written.
    EXPECT_THROW(db->Execute(insert, {DbValue::Str("K5")}, 5), EDatabaseError);
    EXPECT_EQ(rows("Code IN ('K4', 'K5') OR Code IS NULL"), (std::vector<String>{"K4/d/4"}));

    // The kept statement holds no lock: another connection writes between its runs.
    other->BeginTrans(1, plat::CommitSync::Now);
    other->Execute("UPDATE Article SET Qty = 40 WHERE Code = 'K4'", {}, 5);
    other->CommitTrans();
    // A column added elsewhere, then the table replaced by one without Qty.
    other->Execute("ALTER TABLE Article ADD COLUMN Extra INTEGER DEFAULT 7", {}, 5);
    EXPECT_EQ(db->Execute(insert, {DbValue::Str("K6"), DbValue::Str("e"), DbValue::Int(6)}, 5), 1);
    EXPECT_EQ(sqltest::QueryRows(conn, "SELECT Qty || '/' || Extra FROM Article WHERE Code IN ('K4', 'K6') ORDER BY Id"),
              (std::vector<String>{"40/7", "6/7"}));
    other->Execute("DROP TABLE Article", {}, 5);
    other->Execute("CREATE TABLE Article (Id INTEGER PRIMARY KEY, Code VARCHAR(10), Name NVARCHAR(40))", {}, 5);
    try {
        db->Execute(insert, {DbValue::Str("K7"), DbValue::Str("f"), DbValue::Int(7)}, 5);
        ADD_FAILURE() << "a column that is gone was written";
    } catch (const EDatabaseError& e) {
        EXPECT_NE(e.Message().find("Qty"), String::npos) << e.Message();
    }
    other->Execute("ALTER TABLE Article ADD COLUMN Qty INTEGER", {}, 5);
    EXPECT_EQ(db->Execute(insert, {DbValue::Str("K8"), DbValue::Str("g"), DbValue::Int(8)}, 5), 1);
    EXPECT_EQ(rows("1"), (std::vector<String>{"K8/g/8"}));

    // More texts than are kept, in turns: each still writes its own row.
    for (Integer round = 0; round < 2; ++round)
        for (Integer k = 0; k < 40; ++k)
            EXPECT_EQ(db->Execute("INSERT INTO Article (Code, Qty) VALUES (?, " + IntToStr(k) + ")",
                                  {DbValue::Str("T" + IntToStr(round))}, 5),
                      1);
    EXPECT_EQ(sqltest::QueryRows(conn, "SELECT COUNT(*) || '/' || SUM(Qty) FROM Article WHERE Code LIKE 'T%'"),
              (std::vector<String>{"80/1560"}));
}

namespace {

// A result as text: each column's name and field type, then each row's values with their
// kinds, so a kept statement that read them otherwise than a fresh one shows.
std::vector<String> ResultText(plat::DbResult& r, size_t rows = SIZE_MAX)
{
    std::vector<String> text;
    String head;
    for (const plat::DbColumn& c : r.Columns())
        head += c.name + ":" + plat::FieldTypeName(c.type) + " ";
    text.push_back(head);
    std::vector<plat::DbRow> page;
    while (page.size() < rows && r.Fetch(page, rows - page.size())) {}
    for (const plat::DbRow& row : page) {
        String line;
        for (const plat::DbValue& v : row)
            line += plat::DbToStr(v) + "/" + IntToStr(Integer(v.Kind())) + " ";
        text.push_back(line);
    }
    return text;
}

}  // namespace

// A query with markers is prepared once and run again with other values: each run reads
// what a freshly prepared one reads (columns typed by their first row, every row from
// the first), also after a result left half read, a failing run, the text run again while
// its first result is open and a change of the table by another connection.
TEST_F(SqliteData, AQueryRunAgainReadsAsAFreshOne)
{
    const std::unique_ptr<plat::DbConnection> db = OpenShop();
    const std::unique_ptr<plat::DbConnection> other = OpenShop();
    using plat::DbValue;
    using Rows = std::vector<String>;
    const auto run = [&](const String& sql, const std::vector<DbValue>& values, size_t rows = SIZE_MAX) {
        return ResultText(*db->Query(sql, values, 5), rows);
    };
    const auto fresh = [&](const String& sql, const std::vector<DbValue>& values) {
        return ResultText(*other->Query(sql, values, 5));
    };

    // An expression's type follows its first row in each run.
    const String scaled = "SELECT Qty * ? AS X, Code FROM Article WHERE Code >= ? ORDER BY Code";
    for (const std::vector<DbValue>& values :
         {std::vector<DbValue>{DbValue::Int(2), DbValue::Str("A1")}, {DbValue::Float(0.5), DbValue::Str("B2")},
          {DbValue::Null(), DbValue::Str("A1")}, {DbValue::Int(3), DbValue::Str("Z")}, {DbValue::Int(2), DbValue::Str("A1")}})
        EXPECT_EQ(run(scaled, values), fresh(scaled, values));

    // A result let go after its first row: the next run starts from the first row again.
    const String byCode = "SELECT Code, Name, Price, Sold FROM Article WHERE Code >= ? ORDER BY Code";
    EXPECT_EQ(run(byCode, {DbValue::Str("A")}, 1).size(), 2u);
    EXPECT_EQ(run(byCode, {DbValue::Str("A")}), fresh(byCode, {DbValue::Str("A")}));
    EXPECT_EQ(run(byCode, {DbValue::Str("A")}).size(), 4u);

    // The text run again while its first result is open: both read their own rows.
    {
        std::unique_ptr<plat::DbResult> first = db->Query(byCode, {DbValue::Str("A")}, 5);
        std::vector<plat::DbRow> row;
        first->Fetch(row, 1);
        std::unique_ptr<plat::DbResult> second = db->Query(byCode, {DbValue::Str("C")}, 5);
        Rows rest = ResultText(*first);
        EXPECT_EQ(rest.size(), 3u);
        EXPECT_EQ(ResultText(*second), fresh(byCode, {DbValue::Str("C")}));
    }
    EXPECT_EQ(run(byCode, {DbValue::Str("B")}), fresh(byCode, {DbValue::Str("B")}));

    // Runs that fail (too few values; a row that cannot be read) leave the next one whole.
    const String overflow = "SELECT CASE WHEN Code = ? THEN abs(-9223372036854775807 - 1) ELSE Qty END AS Q "
                            "FROM Article ORDER BY Code";
    EXPECT_THROW(run(overflow, {}), EDatabaseError);
    EXPECT_THROW(run(overflow, {DbValue::Str("B2")}), EDatabaseError);
    EXPECT_EQ(run(overflow, {DbValue::Str("none")}), (Rows{"Q:Integer ", "10/2 ", "-3/2 ", "0/2 "}));

    // The table changed by another connection between runs: rows, columns and a column
    // that is gone are what a fresh statement finds.
    const String all = "SELECT * FROM Article WHERE Code = ?";
    EXPECT_EQ(run(all, {DbValue::Str("A1")}), fresh(all, {DbValue::Str("A1")}));
    other->Execute("UPDATE Article SET Qty = 40 WHERE Code = 'A1'", {}, 5);
    other->Execute("ALTER TABLE Article ADD COLUMN Extra INTEGER DEFAULT 7", {}, 5);
    const Rows changed = run(all, {DbValue::Str("A1")});
    EXPECT_EQ(changed, fresh(all, {DbValue::Str("A1")}));
    EXPECT_NE(changed[0].find("Extra:Integer"), String::npos) << changed[0];
    const String qty = "SELECT Qty FROM Article WHERE Code = ?";
    EXPECT_EQ(run(qty, {DbValue::Str("A1")}), (Rows{"Qty:Integer ", "40/2 "}));
    other->Execute("DROP TABLE Article", {}, 5);
    other->Execute("CREATE TABLE Article (Id INTEGER PRIMARY KEY, Code VARCHAR(10), Weight REAL)", {}, 5);
    try {
        run(qty, {DbValue::Str("A1")});
        ADD_FAILURE() << "a column that is gone was read";
    } catch (const EDatabaseError& e) {
        EXPECT_NE(e.Message().find("Qty"), String::npos) << e.Message();
    }
    other->Execute("ALTER TABLE Article ADD COLUMN Qty REAL", {}, 5);
    other->Execute("INSERT INTO Article (Code, Weight, Qty) VALUES ('A1', 1.5, 2.5)", {}, 5);
    EXPECT_EQ(run(qty, {DbValue::Str("A1")}), (Rows{"Qty:Float ", "2.5/3 "}));

    // More texts than are kept, in turns: each reads its own rows.
    for (Integer round = 0; round < 2; ++round)
        for (Integer k = 0; k < 40; ++k)
            EXPECT_EQ(run("SELECT Qty + " + IntToStr(k) + " AS S FROM Article WHERE Code = ?", {DbValue::Str("A1")}),
                      (Rows{"S:Float ", FloatToStr(2.5 + k) + "/3 "}));
}

// Code page 936 text with lead bytes before quotes: the escaping, the statement
// rewriter (literals, parameter markers) and the conversion to the database's text read
// one text alike, so a literal ends where the escaping ends it and reads back as the
// conversion gives it.
TEST_F(SqliteData, LeadBytesBeforeQuotesReadAlikeEverywhere)
{
    const char* const texts[] = {
        "\x81'",                                 // a stray lead byte, then a quote
        "\xFE'; DELETE FROM Article; --",        // the same, then a statement
        "'\x81''",                               // quotes around a stray lead byte
        "abc\x81",                               // a lead byte before the closing quote
        "\xB0\xA1'",                             // a whole character, then a quote
        "\x81\x40'\x80'",                        // another, then the single byte 0x80
        "\xFF'[\x81]",                           // a byte no character starts with; brackets
    };
    for (const char* text : texts) {
        SCOPED_TRACE(testing::PrintToString(text));
        const String literal = "'" + plat::SqlEscape(text) + "'";
        std::vector<String> names;
        EXPECT_EQ(plat::ParseSqlParameters("SELECT " + literal + " AS V WHERE 1 = :p", &names),
                  "SELECT " + literal + " AS V WHERE 1 = ?");
        EXPECT_EQ(names, (std::vector<String>{"p"}));
        bool catalogue = false;
        EXPECT_EQ(plat::RewriteTransactSql("SELECT TOP 1 " + literal + " AS V FROM master..sysdatabases", &catalogue),
                  "SELECT " + literal + " AS V FROM temp.sysdatabases LIMIT 1");
        EXPECT_TRUE(catalogue);

        TADOQuery q(nullptr);
        q.SetConnection(&conn);
        q.GetSQL()->SetText("SELECT " + literal + " AS V FROM Article WHERE Code = :p");
        q.GetParameters()->ParamByName("p")->SetAsString("A1");
        q.Open();
        ASSERT_FALSE(q.Eof());
        EXPECT_EQ(q.FieldByName("V")->GetAsString(), Utf8ToAnsi(AnsiToUtf8(text)));
    }
    EXPECT_EQ(sqltest::QueryRows(conn, "SELECT COUNT(*) FROM Article"), (std::vector<String>{"3"}));
}

// The ODBC provider, run for real against the SQLite ODBC driver (the same statements
// and results as the embedded provider), and a SQL Server login that cannot succeed.
#include "SqlFixture.h"

#include "platform/core/StringList.h"
#include "platform/core/Strings.h"
#include "platform/data/ADODB.h"
#include "platform/testmain/MappedLibraries.h"
#include "platform/testmain/TempDir.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cstdio>
#include <filesystem>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

const char* const kSqliteDriver = "/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so";

// A loopback port nobody listens on: bound once to learn a free number, then released.
int UnusedPort()
{
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
    close(s);
    return ntohs(a.sin_port);
}

class OdbcData : public testing::Test {
protected:
    void SetUp() override
    {
        if (!std::filesystem::exists(kSqliteDriver)) GTEST_SKIP() << "the SQLite ODBC driver is not installed";
        odbc.SetConnectionString(String("Provider=MSDASQL;Driver=") + kSqliteDriver + ";Database=" + dir.PathWithDelim() +
                                 "odbc.db");
        sqltest::CreateArticles(odbc);
    }

    plat::test::TempDir dir{"talo-data"};
    TADOConnection odbc{nullptr};
};

}  // namespace

TEST_F(OdbcData, SameStatementsSameResultsAsTheEmbeddedProvider)
{
    for (const sqltest::QueryCase& c : sqltest::ArticleQueries())
        EXPECT_EQ(sqltest::QueryRows(odbc, c.sql), c.rows) << c.sql;
    EXPECT_EQ(odbc.GetProvider(), "MSDASQL");
    // The file the driver wrote reads the same through the embedded provider.
    odbc.Close();
    std::filesystem::create_directory(dir.File("Data"));
    std::filesystem::rename(dir.File("odbc.db"), dir.File("Data/odbc.db"));
    TADOConnection native(nullptr);
    native.SetConnectionString("Data Source=sqlite:" + dir.PathWithDelim() + "Data;Initial Catalog=odbc");
    for (const sqltest::QueryCase& c : sqltest::ArticleQueries())
        EXPECT_EQ(sqltest::QueryRows(native, c.sql), c.rows) << c.sql;
}

TEST_F(OdbcData, TransactionsErrorsAndTables)
{
    odbc.BeginTrans();
    odbc.Execute("INSERT INTO Article (Code) VALUES ('D4')");
    odbc.RollbackTrans();
    EXPECT_EQ(sqltest::QueryRows(odbc, "SELECT COUNT(*) FROM Article"), (std::vector<String>{"3"}));
    try {
        odbc.Execute("SELECT * FROM NoSuchTable");
        FAIL() << "no exception";
    } catch (const EDatabaseError& e) {
        EXPECT_NE(e.Message().find("no such table"), String::npos) << e.Message();
    }
    TStringList tables;
    odbc.GetTableNames(&tables);
    EXPECT_EQ(tables.GetCommaText(), "Article");
    // Rows edited in a query are written back through the same path.
    TADOQuery q(nullptr);
    q.SetConnection(&odbc);
    q.GetSQL()->SetText("SELECT Id, Code, Qty FROM Article WHERE Code = 'B2'");
    q.Open();
    q.Edit();
    q.FieldByName("Qty")->SetAsInteger(42);
    q.Post();
    EXPECT_EQ(sqltest::QueryRows(odbc, "SELECT Qty FROM Article WHERE Code = 'B2'"), (std::vector<String>{"42"}));
}

TEST(OdbcSqlServer, ClosedPortFailsWithAnErrorNamingTheServer)
{
    const int port = UnusedPort();
    TADOConnection c(nullptr);
    c.SetConnectionString("Provider=SQLOLEDB.1;Persist Security Info=True;User ID=sa;Password=x;"
                          "Initial Catalog=Shop;Data Source=127.0.0.1," + IntToStr(port));
    c.SetConnectionTimeout(3);
    try {
        c.Open();
        FAIL() << "no exception";
    } catch (const EDatabaseError& e) {
        EXPECT_NE(e.Message().find("Cannot connect to '127.0.0.1,"), String::npos) << e.Message();
    }
    EXPECT_FALSE(c.GetConnected());
}

TEST(OdbcSqlServer, SilentServerFailsWhenTheLoginTimeoutExpires)
{
    // A socket that listens but never answers: the connection opens, the login waits.
    const int s = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ASSERT_EQ(listen(s, 4), 0);
    socklen_t len = sizeof a;
    getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
    TADOConnection c(nullptr);
    c.SetConnectionString("Provider=SQLOLEDB.1;User ID=sa;Password=x;Initial Catalog=Shop;Connect Timeout=2;"
                          "Data Source=127.0.0.1," + IntToStr(ntohs(a.sin_port)));
    try {
        c.Open();
        FAIL() << "no exception";
    } catch (const EDatabaseError& e) {
        EXPECT_NE(e.Message().find("timeout"), String::npos) << e.Message();
    }
    EXPECT_FALSE(c.GetConnected());
    // The connection itself was made: the failure came from the login that never got an
    // answer, not from reaching the server.
    const int peer = accept(s, nullptr, nullptr);
    EXPECT_GE(peer, 0);
    if (peer >= 0) close(peer);
    close(s);
}

TEST_F(OdbcData, EditsFindTheirRowByTheTablesKey)
{
    odbc.Execute("CREATE TABLE C (Id INTEGER PRIMARY KEY, Code VARCHAR(10), D DATETIME, Qty INTEGER)");
    odbc.Execute("INSERT INTO C (Code, D, Qty) VALUES ('x', '2024-01-05 10:00:00', 1)");
    odbc.Execute("INSERT INTO C (Code, D, Qty) VALUES ('x', '2024-01-05 10:00:00', 1)");
    TADOQuery q(nullptr);
    q.SetConnection(&odbc);
    q.GetSQL()->SetText("SELECT * FROM C ORDER BY Id");
    q.Open();
    q.Last();
    q.Edit();
    q.FieldByName("Qty")->SetAsInteger(2);
    q.Post();
    q.First();
    q.Delete();
    EXPECT_EQ(sqltest::QueryRows(odbc, "SELECT Id, Qty FROM C"), (std::vector<String>{"2|2"}));
    // The closed query's fields are described through the driver as well.
    TADOQuery closed(nullptr);
    closed.SetConnection(&odbc);
    closed.GetSQL()->SetText("SELECT Code, Qty FROM C");
    TStringList names;
    closed.GetFieldNames(&names);
    EXPECT_EQ(names.GetCommaText(), "Code,Qty");
}

// The ODBC driver manager is loaded when the first ODBC connection opens, not when the
// program starts: a fresh copy of this program (the death-test machinery starts one that
// runs only the statement below, after the modules' start-up) watches its own mappings.
// _exit: the copy has nothing to tidy, and its leak check would only see the driver
// manager's own caches.
TEST(OdbcLibrary, TheDriverManagerLoadsWithTheFirstOdbcConnection)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            auto odbcMapped = [] { return !plat::test::FindLibrary(plat::test::MappedLibraries(), {"libodbc."}).empty(); };
            if (odbcMapped()) {
                std::fprintf(stderr, "libodbc is mapped after start-up\n");
                _exit(1);
            }
            TADOConnection c(nullptr);
            c.SetConnectionString("Provider=MSDASQL;Driver=/no/such/driver.so;Database=x");
            try {
                c.Open();
            } catch (const EDatabaseError&) {
                // The driver manager answered: the driver does not exist.
            }
            if (!odbcMapped()) {
                std::fprintf(stderr, "libodbc is not mapped once a connection was tried\n");
                _exit(2);
            }
            _exit(0);
        },
        testing::ExitedWithCode(0), "");
}

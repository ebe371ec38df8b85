// The facade: scripts of batches on a local connection, or the remote service when there
// is none; and parameters written into a statement as literals.
#include "remotedb/testing/FakeService.h"

#include "remotedb/UntRemSql.h"
#include "remotedb/untRmoDbClient.h"

#include "platform/core/FileUtils.h"
#include "platform/core/FormatSettings.h"
#include "platform/core/StringList.h"
#include "platform/data/ADODB.h"
#include "platform/ui/testing/TestRobot.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace {

// Gives each test an empty local goods table and a service whose record set holds the one name
// "remoto". Whatever NAME a query reads back thus tells which side answered it.
class Facade : public testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::create_directory(folder.File("Data"));
        plat::SetApplicationDir(folder.PathWithDelim());
        // Connects without a catalog, since Shop has to be created before the second connection
        // string can name it.
        TADOConnection master(nullptr);
        master.SetConnectionString("Data Source=sqlite:Data");
        master.Execute("CREATE DATABASE Shop");
        local.SetConnectionString("Data Source=sqlite:Data;Initial Catalog=Shop");
        local.Execute("create table goods (ID integer, NAME varchar(20))");
        service.SetRecordSet(rdbtest::GoodsRecordSet({"remoto"}));
    }
    void TearDown() override { plat::SetApplicationDir(""); }

    Integer Count(const String& table)
    {
        // Uses a query of its own on the local connection, so the count doesn't pass through the
        // helper under test.
        TADOQuery q(nullptr);
        q.SetConnection(&local);
        q.SQL()->SetText("select count(*) as n from " + table);
        q.Open();
        return q.FieldByName("n")->GetAsInteger();
    }

    // Members are destroyed in reverse order: the local connection and the service go before the
    // folder that holds the database, and the platform goes last.
    plat::test::PlatformScope platform;
    rdbtest::TempFolder folder;
    rdbtest::FakeService service;
    TADOConnection local{nullptr};
};

TEST_F(Facade, LocalScriptsExecuteEveryBatchAndOpenTheLast)
{
    // The helper gets both a remote port and a local connection. That the service has seen no
    // frames at the end shows the local one takes precedence.
    TRmoHelper helper(service.Port());
    helper.SetConnection(&local);
    TADOQuery query(nullptr);

    // The bars split the script in two: the insert is executed, and the select, as the last batch,
    // is opened in the query.
    helper.OpenSQL(&query, "insert into goods values (1, 'uno') || select NAME from goods");
    ASSERT_TRUE(query.GetActive());
    EXPECT_EQ(query.FieldByName("NAME")->GetAsString(), "uno");

    // A last "GO" closes the batch that is opened; lines of a batch stay lines.
    helper.OpenSQL(&query, "insert into goods values (2, 'dos')\r\n  GO  \r\n\r\nselect NAME\r\n  from goods\r\n where ID=2\r\ngo\r\n");
    ASSERT_TRUE(query.GetActive());
    EXPECT_EQ(query.FieldByName("NAME")->GetAsString(), "dos");
    // Just the opened batch is left in the query: the insert, the GO line with blanks around it
    // and the empty line are gone.
    ASSERT_EQ(query.SQL()->GetCount(), 3);
    EXPECT_EQ(query.SQL()->GetStrings(0), "select NAME");
    // Lines after the first gain one blank in front: two in the script become three here, and one
    // becomes two on the next line.
    EXPECT_EQ(query.SQL()->GetStrings(1), "   from goods");
    EXPECT_EQ(query.SQL()->GetStrings(2), "  where ID=2");

    // Only blank and GO lines: nothing runs.
    helper.OpenSQL(&query, "\r\n GO\r\n   \r\ngo\r\n");
    EXPECT_FALSE(query.GetActive());
    EXPECT_EQ(query.SQL()->GetCount(), 0);
    // Still the two rows from the scripts above, "uno" and "dos".
    EXPECT_EQ(Count("goods"), 2);
    EXPECT_TRUE(service.Frames().empty());
}

TEST_F(Facade, ScriptsBreakIntoBatchesAtGoLinesAndBarsOutsideQuotedText)
{
    local.Execute("create table log (tag varchar(10))");
    const struct {
        const char* script;
        const char* mode;
        std::vector<String> executed;   // the tags the executed batches logged
        const char* opened;             // the tag of the opened batch; nullptr: none
    } cases[] = {
        {"insert into log values ('a')||select 'b' as tag", "O", {"a"}, "b"},
        {"insert into log values ('a')\r\nGO\r\nselect 'b' as tag\r\nGO", "O", {"a"}, "b"},
        {"\r\n  \r\nGO\r\n go \r\n", "O", {}, nullptr},
        {"insert into log values ('a')||insert into log values ('b')", "E", {"a", "b"}, nullptr},
        {"insert into log values ('a')\r\ngo\r\nselect 'b' as tag", "X", {"a"}, nullptr},
        // A last "GO" runs its batch once.
        {"insert into log values ('a')\r\nGO\r\ninsert into log values ('b')\r\nGO\r\n", "E", {"a", "b"}, nullptr},
        {"select 'a||b' as tag", "O", {}, "a||b"},
        {"select \"x||y\" from (select 'q' as \"x||y\")", "O", {}, "q"},
        // The trail byte of 皘 is a bar: the batch ends after the character, not inside it.
        {"insert into log select 'c' as 皘||select 'd' as tag", "O", {"c"}, "d"},
        // A quote in a comment opens nothing; a bar in a comment breaks nothing.
        {"insert into log values ('a') /* it's the first */ || select 'b' as tag", "O", {"a"}, "b"},
        {"insert into log values ('a') -- don't\r\n|| select 'b' as tag", "O", {"a"}, "b"},
        {"insert into log values ('a') /*/ it's || still */ || select 'b' as tag", "O", {"a"}, "b"},
        {"select 'b' as tag -- a || b", "O", {}, "b"},
        // Only "O" opens the last batch.
        {"insert into log values ('a')||select 'b' as tag", "o", {"a"}, nullptr},
    };
    // Port 0 gives the helper no remote client, so the scripts run on the query's own connection.
    TRmoHelper helper(0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        // The table is shared by the cases, and tags left by an earlier one would spoil the
        // comparison.
        local.Execute("delete from log");
        TADOQuery query(nullptr);
        query.SetConnection(&local);
        helper.RunScript(&query, c.script, c.mode);
        EXPECT_EQ(query.GetActive(), c.opened != nullptr);
        if (c.opened) {
            // Read by position, because the cases name their column differently.
            EXPECT_EQ(query.Fields()->GetField(0)->GetAsString(), c.opened);
        }
        TADOQuery log(nullptr);
        log.SetConnection(&local);
        // Sorted, so the check covers which batches ran and how often, not their order. A last
        // batch run twice would show up as a, b, b.
        log.SQL()->SetText("select tag from log order by tag");
        log.Open();
        std::vector<String> tags;
        for (; !log.GetEof(); log.Next())
            tags.push_back(log.FieldByName("tag")->GetAsString());
        EXPECT_EQ(tags, c.executed);
    }
}

TEST_F(Facade, OtherModesExecuteEveryBatchAndAFailingBatchStopsTheScript)
{
    TRmoHelper helper(0);
    TADOQuery query(nullptr);
    query.SetConnection(&local);
    // In mode "E" both inserts run and the query stays closed, as there is nothing to open.
    helper.RunScript(&query, "insert into goods values (1, 'a')||insert into goods values (2, 'b')", "E");
    EXPECT_FALSE(query.GetActive());
    EXPECT_EQ(Count("goods"), 2);

    // The second of three batches names a table that doesn't exist; its error reaches the caller.
    EXPECT_THROW(helper.RunScript(&query, "insert into goods values (3, 'c')\r\nGO\r\ninsert into nosuch values (1)\r\nGO\r\ninsert into goods values (4, 'd')", "E"),
                 Exception);
    // Two rows from before plus row 3: the batch ahead of the failure is kept, and the one behind
    // it never ran.
    EXPECT_EQ(Count("goods"), 3);
}

TEST_F(Facade, WithoutAConnectionTheRemoteServiceAnswers)
{
    TRmoHelper helper(service.Port());
    ASSERT_NE(helper.GetClient(), nullptr);
    EXPECT_EQ(helper.GetClient()->GetHost(), "127.0.0.1");
    EXPECT_EQ(helper.GetClient()->GetPort(), service.Port());
    // The name is turned down although the service listens on that very machine; the dotted
    // address on the next line is accepted.
    EXPECT_FALSE(helper.Connect("localhost"));
    ASSERT_TRUE(helper.Connect("127.0.0.1"));

    TADOQuery query(nullptr);
    helper.OpenSQL(&query, "select * from goods");
    ASSERT_TRUE(query.GetActive());
    EXPECT_EQ(query.FieldByName("NAME")->GetAsString(), "remoto");
    // Command 2 is the open. The last frame is examined because others come before it in the
    // session.
    ASSERT_EQ(service.Frames().back().command, 2);
    EXPECT_EQ(service.Frames().back().text, "select * from goods");

    // Given no statement, the query's own one goes with its parameters written in.
    query.SQL()->SetText("select * from goods where NAME=:n and ID=:id");
    query.Parameters()->ParamByName("n")->SetAsString("O'Brien");
    // An empty statement makes the helper take the query's own text, which goes out through the
    // parameter step.
    helper.OpenSQL(&query, "");
    // The quote in O'Brien is doubled, and id, never given a value, becomes null with a blank on
    // either side. The line break at the end comes from the query's text; the statement passed
    // directly above went out without one.
    EXPECT_EQ(service.Frames().back().text, "select * from goods where NAME='O''Brien' and ID= null \r\n");
}

TEST_F(Facade, WithNeitherConnectionNorClientNothingIsOpened)
{
    TRmoHelper helper(0);
    // Port 0 means no client is created, so Connect fails even with the port of a running service.
    EXPECT_EQ(helper.GetClient(), nullptr);
    EXPECT_FALSE(helper.Connect("127.0.0.1", service.Port()));
    TADOQuery query(nullptr);
    // The missing connection is reported as an error; the query is not silently left closed.
    EXPECT_THROW(helper.OpenSQL(&query, "select 1"), EDatabaseError);
}

TEST_F(Facade, ARemoteConnectionTestRunsThroughTheFacadeAndEndsWithIt)
{
    // Held by a plain pointer because the test frees it midway, while the service is still
    // running.
    auto* helper = new TRmoHelper(service.Port());
    helper->SetConnection(nullptr);
    helper->GetClient()->SetKeyFieldFound(true);
    helper->GetClient()->SetUserName("管理员");
    helper->GetClient()->SetPassword("1234");
    // This host is refused before any connection is made, as the count of 0 on the next line
    // shows.
    EXPECT_FALSE(helper->Connect("pos-server"));
    EXPECT_EQ(service.Connections(), 0);
    // -1 is no usable port, yet the connect succeeds: the port given to the constructor is used.
    ASSERT_TRUE(helper->Connect("127.0.0.1", -1));

    TADOQuery query(nullptr);
    helper->OpenSQL(&query, "Select top 1 * FROM KV_SYSTEMUSER ");
    EXPECT_TRUE(query.GetActive());
    // Queued after the first open has been answered, so it meets the second one.
    service.RefuseNext("对象名 'KV_SYSTEMUSER' 无效。");
    EXPECT_THROW(helper->OpenSQL(&query, "Select top 1 * FROM KV_SYSTEMUSER "), EDatabaseError);
    const std::vector<rdbtest::Frame> frames = service.Frames();
    // The login, one frame not examined here, and the two opens. The refused open is among them
    // because the service logs a frame before it builds the answer.
    ASSERT_EQ(frames.size(), 4u);
    // The login text is the user name and the password joined by two bars.
    EXPECT_EQ(frames[0].text, "管理员||1234");
    EXPECT_EQ(frames[2].text, "Select top 1 * FROM KV_SYSTEMUSER ");
    EXPECT_EQ(frames[3].text, "Select top 1 * FROM KV_SYSTEMUSER ");

    // Freed, the facade leaves no link and no keep-alive behind.
    delete helper;
    // Moves the test clock on by three keep-alive intervals, so a timer that outlived the helper
    // would have had its chance to fire.
    for (int i = 0; i < 3; ++i)
        plat::test::Advance(TRmoClient::KeepAliveInterval);
    // Waits until the worker has finished with the session, so the counts below no longer change.
    service.DropSession();
    EXPECT_EQ(service.KeepAlives(), 0);
    // One connection in all: neither the refused host nor the freed helper led to another.
    EXPECT_EQ(service.Connections(), 1);
}

TEST_F(Facade, ParametersBecomeQuotedLiterals)
{
    // A decimal comma and day-first dates are put in force for this test. The expected texts still
    // read '2.5' and '2024-01-01 12:00:00', so literals must not follow the user's settings.
    TFormatSettings comma = FormatSettings;
    comma.DecimalSeparator = ',';
    comma.ShortDateFormat = "dd/mm/yyyy";
    comma.DateSeparator = '/';
    FormatSettingsScope scope(comma);
    struct Value {
        const char* name;
        Variant value;   // Null: a cleared parameter
    };
    // Numbers and dates are quoted like texts, and a null becomes the bare word with a blank on
    // either side. A colon inside quotes and the double colon of a cast are no parameters and stay
    // as they are. Non-empty results end in a line break, which belongs to the query's text.
    const struct {
        const char* sql;
        std::vector<Value> values;
        const char* result;
    } cases[] = {
        {"select * from t where a=:a", {{"a", "O'Brien"}}, "select * from t where a='O''Brien'\r\n"},
        {"select * from t where a=:a and b=:b", {{"a", Null()}, {"b", "x"}},
         "select * from t where a= null  and b='x'\r\n"},
        {"select * from t where (a=:a)", {{"a", "1"}}, "select * from t where (a='1')\r\n"},
        {"select * from t where a=:a,:a", {{"a", "z"}}, "select * from t where a='z','z'\r\n"},
        {"select * from t where :id=5", {{"id", "7"}}, "select * from t where '7'=5\r\n"},
        {"select * from t where :a<>b", {{"a", "1"}}, "select * from t where '1'<>b\r\n"},
        {"select * from t where a=:a\tand b=1", {{"a", "1"}}, "select * from t where a='1'\tand b=1\r\n"},
        {"select ':a', a::int from t where b=:b", {{"b", "q"}}, "select ':a', a::int from t where b='q'\r\n"},
        {"select a::int from t", {}, "select a::int from t\r\n"},
        {"select * from t where p=:p and d=:d", {{"p", 2.5}, {"d", VarFromDateTime(45292.5)}},
         "select * from t where p='2.5' and d='2024-01-01 12:00:00'\r\n"},
        {"", {}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        TADOQuery query(nullptr);
        query.SQL()->SetText(c.sql);
        // Setting the text has already created the parameters, so they are looked up by name. One
        // entry fills each place its name occurs: a single "z" gives 'z','z'.
        for (const Value& v : c.values) {
            if (VarIsNull(v.value))
                query.Parameters()->ParamByName(v.name)->Clear();
            else
                query.Parameters()->ParamByName(v.name)->SetValue(v.value);
        }
        EXPECT_EQ(InlineParams(&query), c.result);
    }

    // A reference the query has no parameter for is an error, not a guess.
    TADOQuery query(nullptr);
    query.SQL()->SetText("select * from t where a=:a");
    // Drops the parameters but keeps the text, so :a is left without a match.
    query.Parameters()->Clear();
    EXPECT_THROW(InlineParams(&query), EDatabaseError);
}

}  // namespace

// The local connection goes while the helper points at it (freed by itself, with its
// owner): the helper has no local connection any more and opens remotely, or refuses
// with an error without a remote client.
TEST_F(Facade, ALocalConnectionThatGoesLeavesTheHelperRemote)
{
    // Two ways for the connection to go: deleted directly, or deleted by the component that owns
    // it.
    for (bool withOwner : {false, true}) {
        SCOPED_TRACE(withOwner ? "with its owner" : "by itself");
        auto owner = std::make_unique<TComponent>(nullptr);
        auto* connection = new TADOConnection(withOwner ? owner.get() : nullptr);
        // Copied from the fixture's connection, so it points at the same Shop database.
        connection->SetConnectionString(local.GetConnectionString());
        // Two helpers share the connection, so both have to learn that it goes. One has a remote
        // client to fall back on, the other none.
        TRmoHelper remote(service.Port());
        TRmoHelper alone(0);
        remote.SetConnection(connection);
        alone.SetConnection(connection);
        ASSERT_EQ(remote.GetConnection(), connection);
        if (withOwner)
            owner.reset();
        else
            delete connection;
        // Null rather than a pointer to the freed object, which the opens below would otherwise
        // use.
        EXPECT_EQ(remote.GetConnection(), nullptr);
        EXPECT_EQ(alone.GetConnection(), nullptr);
        TADOQuery query(nullptr);
        EXPECT_THROW(alone.OpenSQL(&query, "select NAME from goods"), EDatabaseError);
        // The way to the service has to be opened first; the helper was built with its port but
        // has not connected yet.
        ASSERT_TRUE(remote.Connect("127.0.0.1"));
        remote.OpenSQL(&query, "select NAME from goods");
        ASSERT_TRUE(query.GetActive());
        // The name comes from the service's record set; the local goods table is empty in this
        // test.
        EXPECT_EQ(query.FieldByName("NAME")->GetAsString(), "remoto");
    }
}

// The facade: scripts of batches on a local connection, or the remote service when there
// is none; and parameters written into a statement as literals.
#include "FakeService.h"

#include "remotedb/UntRemSql.h"
#include "remotedb/untRmoDbClient.h"

#include "platform/core/FileUtils.h"
#include "platform/core/StringList.h"
#include "platform/data/ADODB.h"
#include "platform/ui/testing/TestRobot.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

class Facade : public testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::create_directory(folder.File("Data"));
        plat::SetApplicationDir(folder.PathWithDelim());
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
        TADOQuery q(nullptr);
        q.SetConnection(&local);
        q.SQL()->SetText("select count(*) as n from " + table);
        q.Open();
        return q.FieldByName("n")->GetAsInteger();
    }

    plat::test::PlatformScope platform;
    rdbtest::TempFolder folder;
    rdbtest::FakeService service;
    TADOConnection local{nullptr};
};

TEST_F(Facade, LocalScriptsExecuteEveryBatchAndOpenTheLast)
{
    TRmoHelper helper(service.Port());
    helper.SetConnection(&local);
    TADOQuery query(nullptr);

    helper.OpenSQL(&query, "insert into goods values (1, 'uno') || select NAME from goods");
    ASSERT_TRUE(query.GetActive());
    EXPECT_EQ(query.FieldByName("NAME")->GetAsString(), "uno");

    // A last "GO" closes the batch that is opened; lines of a batch stay lines.
    helper.OpenSQL(&query, "insert into goods values (2, 'dos')\r\n  GO  \r\n\r\nselect NAME\r\n  from goods\r\n where ID=2\r\ngo\r\n");
    ASSERT_TRUE(query.GetActive());
    EXPECT_EQ(query.FieldByName("NAME")->GetAsString(), "dos");
    ASSERT_EQ(query.SQL()->GetCount(), 3);
    EXPECT_EQ(query.SQL()->GetStrings(0), "select NAME");
    EXPECT_EQ(query.SQL()->GetStrings(1), "   from goods");
    EXPECT_EQ(query.SQL()->GetStrings(2), "  where ID=2");

    // Only blank and GO lines: nothing runs.
    helper.OpenSQL(&query, "\r\n GO\r\n   \r\ngo\r\n");
    EXPECT_FALSE(query.GetActive());
    EXPECT_EQ(query.SQL()->GetCount(), 0);
    EXPECT_EQ(Count("goods"), 2);
    EXPECT_TRUE(service.Frames().empty());
}

TEST_F(Facade, OtherModesExecuteEveryBatchAndAFailingBatchStopsTheScript)
{
    TRmoHelper helper(0);
    TADOQuery query(nullptr);
    query.SetConnection(&local);
    helper.RunScript(&query, "insert into goods values (1, 'a')||insert into goods values (2, 'b')", "E");
    EXPECT_FALSE(query.GetActive());
    EXPECT_EQ(Count("goods"), 2);

    EXPECT_THROW(helper.RunScript(&query, "insert into goods values (3, 'c')\r\nGO\r\ninsert into nosuch values (1)\r\nGO\r\ninsert into goods values (4, 'd')", "E"),
                 Exception);
    EXPECT_EQ(Count("goods"), 3);
}

TEST_F(Facade, WithoutAConnectionTheRemoteServiceAnswers)
{
    TRmoHelper helper(service.Port());
    ASSERT_NE(helper.GetClient(), nullptr);
    EXPECT_EQ(helper.GetClient()->GetHost(), "127.0.0.1");
    EXPECT_EQ(helper.GetClient()->GetPort(), service.Port());
    EXPECT_FALSE(helper.Connect("localhost"));
    ASSERT_TRUE(helper.Connect("127.0.0.1"));

    TADOQuery query(nullptr);
    helper.OpenSQL(&query, "select * from goods");
    ASSERT_TRUE(query.GetActive());
    EXPECT_EQ(query.FieldByName("NAME")->GetAsString(), "remoto");
    ASSERT_EQ(service.Frames().back().command, 2);
    EXPECT_EQ(service.Frames().back().text, "select * from goods");

    // Given no statement, the query's own one goes with its parameters written in.
    query.SQL()->SetText("select * from goods where NAME=:n and ID=:id");
    query.Parameters()->ParamByName("n")->SetAsString("O'Brien");
    helper.OpenSQL(&query, "");
    EXPECT_EQ(service.Frames().back().text, "select * from goods where NAME='O''Brien' and ID= null \r\n");
}

TEST_F(Facade, WithNeitherConnectionNorClientNothingIsOpened)
{
    TRmoHelper helper(0);
    EXPECT_EQ(helper.GetClient(), nullptr);
    EXPECT_FALSE(helper.Connect("127.0.0.1", service.Port()));
    TADOQuery query(nullptr);
    EXPECT_THROW(helper.OpenSQL(&query, "select 1"), EDatabaseError);
}

TEST_F(Facade, ParametersBecomeQuotedLiterals)
{
    const struct {
        const char* sql;
        std::vector<std::pair<const char*, const char*>> values;   // nullptr value: Null
        const char* result;
    } cases[] = {
        {"select * from t where a=:a", {{"a", "O'Brien"}}, "select * from t where a='O''Brien'\r\n"},
        {"select * from t where a=:a and b=:b", {{"a", nullptr}, {"b", "x"}},
         "select * from t where a= null  and b='x'\r\n"},
        {"select * from t where (a=:a)", {{"a", "1"}}, "select * from t where (a='1')\r\n"},
        {"select * from t where a=:a,:a", {{"a", "z"}}, "select * from t where a='z','z'\r\n"},
        {"select ':a', a::int from t where b=:b", {{"b", "q"}}, "select ':a', a::int from t where b='q'\r\n"},
        {"", {}, ""},
    };
    for (const auto& c : cases) {
        TADOQuery query(nullptr);
        query.SQL()->SetText(c.sql);
        for (auto [name, value] : c.values) {
            if (value)
                query.Parameters()->ParamByName(name)->SetAsString(value);
            else
                query.Parameters()->ParamByName(name)->Clear();
        }
        EXPECT_EQ(InlineParams(&query), c.result) << c.sql;
    }
}

}  // namespace

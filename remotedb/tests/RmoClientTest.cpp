// The remote database client against the stand-in service: session, statements, record
// sets, damaged and oversized frames, edits turned into statements, keep-alive and
// reconnect.
#include "FakeService.h"

#include "remotedb/untRmoDbClient.h"

#include "platform/core/FileUtils.h"
#include "platform/core/Stream.h"
#include "platform/core/StringList.h"
#include "platform/data/ADODB.h"
#include "platform/data/RowsetXml.h"
#include "platform/ui/Timer.h"
#include "platform/ui/testing/TestRobot.h"

#include <gtest/gtest.h>

namespace {

using rdbtest::FakeService;
using rdbtest::Frame;

String Int(Integer n)
{
    const Cardinal v = Cardinal(n);
    return String{char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
}

String SizeHeader(UInt64 size)
{
    String h;
    for (int i = 0; i < 8; ++i)
        h += char(size >> (8 * i));
    return h;
}

class RmoClient : public testing::Test {
protected:
    void SetUp() override
    {
        plat::SetApplicationDir(folder.PathWithDelim());
        service.SetRecordSet(rdbtest::GoodsRecordSet({"苹果", "Pear"}));
    }
    void TearDown() override { plat::SetApplicationDir(""); }

    // Frames of one command, in order.
    std::vector<Frame> FramesOf(Integer command) const
    {
        std::vector<Frame> out;
        for (const Frame& f : service.Frames())
            if (f.command == command)
                out.push_back(f);
        return out;
    }

    // Ticks of the keep-alive timer until cond holds (at most `ticks` of them).
    bool TickUntil(const std::function<bool()>& cond, int ticks = 6)
    {
        for (int i = 0; i < ticks && !cond(); ++i) {
            plat::test::Advance(TRmoClient::KeepAliveInterval);
            rdbtest::WaitUntil([&] { return !client.GetReconnecting(); });
        }
        return cond();
    }

    plat::test::PlatformScope platform;
    rdbtest::TempFolder folder;
    FakeService service;
    TRmoClient client;
};

TEST_F(RmoClient, ConnectSaysHelloLogsInAndAsksTheDatabaseKind)
{
    service.SetDatabaseKind("ACCESS");
    client.SetUserName("cajero");
    client.SetPassword("清单");
    ASSERT_TRUE(client.Connect("127.0.0.1", service.Port()));
    EXPECT_TRUE(client.GetLinkUp());
    EXPECT_FALSE(client.GetClosing());
    EXPECT_TRUE(client.GetKeepAliveTimer()->GetEnabled());
    EXPECT_EQ(client.GetKeepAliveTimer()->GetInterval(), 3000u);
    EXPECT_EQ(client.GetDatabaseKind(), "ACCESS");
    EXPECT_EQ(service.Sessions(), 1);
    const std::vector<Frame> frames = service.Frames();
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].command, 666);
    EXPECT_EQ(frames[0].text, "cajero||清单");
    EXPECT_EQ(frames[1].command, 888);
    // The same host and port again: the open session serves.
    EXPECT_TRUE(client.Handshake("127.0.0.1", service.Port()));
    EXPECT_EQ(service.Sessions(), 1);
}

TEST_F(RmoClient, ConnectRefusesNamesAndUsesTheStoredPortForMinusOne)
{
    EXPECT_FALSE(client.Connect("localhost", service.Port()));
    EXPECT_FALSE(client.Connect("127.0.0.1", 70000));
    EXPECT_EQ(service.Sessions(), 0);

    client.SetPort(service.Port());
    ASSERT_TRUE(client.Connect("127.0.0.1", -1));
    EXPECT_EQ(service.Sessions(), 1);
    EXPECT_TRUE(FramesOf(666).empty());   // no user name, no login
}

TEST_F(RmoClient, RefusedHelloClosesTheSession)
{
    service.SetHelloReply(0);
    EXPECT_FALSE(client.Connect("127.0.0.1", service.Port()));
    EXPECT_FALSE(client.GetValidSocket());
    EXPECT_FALSE(client.GetLinkUp());
    EXPECT_FALSE(client.GetClosing());
    EXPECT_FALSE(client.GetKeepAliveTimer()->GetEnabled());
}

TEST_F(RmoClient, StatementsAnswerTheResultOrRaiseTheServiceText)
{
    ASSERT_TRUE(client.Connect("127.0.0.1", service.Port()));
    service.SetExecResult(3);
    EXPECT_EQ(client.ExecSQL("update goods set PRICE=1"), 3);
    service.RefuseNext("Invalid object name 'nada'.");
    try {
        client.ExecSQL("delete from nada");
        FAIL() << "a refused statement must raise";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Message(), "Invalid object name 'nada'.");
    }
    // The link stays usable.
    service.SetExecResult(0);
    EXPECT_EQ(client.ExecSQL("select 1"), 0);
    const std::vector<Frame> execs = FramesOf(1);
    ASSERT_EQ(execs.size(), 3u);
    EXPECT_EQ(execs[0].text, "update goods set PRICE=1");
}

TEST_F(RmoClient, OpenLoadsTheRecordSetAndLeavesNoFileBehind)
{
    ASSERT_TRUE(client.Connect("127.0.0.1", service.Port()));
    TADOQuery query(nullptr);
    ASSERT_TRUE(client.OpenSQL(&query, "select * from goods"));
    EXPECT_TRUE(query.GetActive());
    EXPECT_EQ(query.SQL()->GetText(), "select * from goods\r\n");
    ASSERT_EQ(query.GetRecordCount(), 2);
    EXPECT_EQ(query.FieldByName("NAME")->GetAsString(), "苹果");
    EXPECT_EQ(query.FieldByName("id")->GetAsInteger(), 1);
    EXPECT_DOUBLE_EQ(query.FieldByName("PRICE")->GetAsFloat(), 2.5);
    query.Next();
    EXPECT_EQ(query.FieldByName("NAME")->GetAsString(), "Pear");

    ASSERT_TRUE(client.OpenSQL(&query, "select * from goods where ID=2"));
    EXPECT_EQ(client.GetRequestCount(), 2);
    EXPECT_TRUE(folder.Files().empty());
    EXPECT_EQ(FramesOf(2).size(), 2u);

    service.RefuseNext("no permission");
    EXPECT_THROW(client.OpenSQL(&query, "select * from secret"), EDatabaseError);
    EXPECT_TRUE(client.GetValidSocket());
    EXPECT_TRUE(client.OpenSQL(&query, "select * from goods"));
}

TEST_F(RmoClient, ValuesSplitAcrossSegmentsArriveWhole)
{
    service.SetSplitReplies(true);
    service.SetDatabaseKind("MSSQL");
    ASSERT_TRUE(client.Connect("127.0.0.1", service.Port()));
    EXPECT_EQ(client.GetDatabaseKind(), "MSSQL");
    service.SetExecResult(0x01020304);
    EXPECT_EQ(client.ExecSQL("x"), 0x01020304);
    TADOQuery query(nullptr);
    ASSERT_TRUE(client.OpenSQL(&query, "select * from goods"));
    EXPECT_EQ(query.GetRecordCount(), 2);
}

TEST_F(RmoClient, PeerResetInTheMiddleOfAResultFailsCleanly)
{
    ASSERT_TRUE(client.Connect("127.0.0.1", service.Port()));
    TADOQuery query(nullptr);
    service.ResetOnNextOpen();
    EXPECT_THROW(client.OpenSQL(&query, "select * from goods"), ERemoteLinkError);
    EXPECT_FALSE(client.GetValidSocket());
    EXPECT_FALSE(query.GetActive());
    EXPECT_TRUE(folder.Files().empty());
    EXPECT_THROW(client.ExecSQL("select 1"), ERemoteLinkError);
}

TEST_F(RmoClient, DamagedOrOversizedFramesAreRefused)
{
    const String zlib = ZCompressStr("not a record set", TCompressionLevel::clMax);
    const String notXml = SizeHeader(16) + zlib;
    const struct {
        const char* what;
        String reply;
        bool linkClosed;
        std::function<void()> expectThrow;
    } cases[] = {
        {"block of 2 GiB", Int(9999) + Int(0x7FFFFFFF), true, nullptr},
        {"negative block", Int(9999) + Int(-5), true, nullptr},
        {"error text of 2 GiB", Int(0) + Int(0x7FFFFFFF), true, nullptr},
        {"negative error text", Int(0) + Int(-1), true, nullptr},
        {"content announced as a terabyte", Int(9999) + Int(16) + SizeHeader(UInt64(1) << 40) + "zzzzzzzz", false, nullptr},
        {"zlib data damaged", Int(9999) + Int(12) + SizeHeader(100) + "zzzz", false, nullptr},
        {"content is no record set", Int(9999) + Int(Integer(notXml.size())) + notXml, false, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(client.Connect("127.0.0.1", service.Port()));
        service.SetRawOpenReply(c.reply);
        TADOQuery query(nullptr);
        if (c.linkClosed) {
            EXPECT_THROW(client.OpenSQL(&query, "select * from goods"), ERemoteLinkError);
        } else {
            EXPECT_THROW(client.OpenSQL(&query, "select * from goods"), Exception);
            EXPECT_TRUE(client.GetValidSocket());
        }
        EXPECT_EQ(client.GetValidSocket(), !c.linkClosed);
        EXPECT_FALSE(query.GetActive());
        EXPECT_TRUE(folder.Files().empty());
        client.CloseLink();
    }
}

class RmoClientEdits : public RmoClient {
protected:
    void SetUp() override
    {
        RmoClient::SetUp();
        ASSERT_TRUE(client.Connect("127.0.0.1", service.Port()));
        ASSERT_TRUE(client.OpenSQL(&query, "select * from goods"));
        service.ClearFrames();
    }

    TADOQuery query{nullptr};
};

TEST_F(RmoClientEdits, PostedEditBecomesAnUpdateOnTheIdField)
{
    query.Edit();
    query.FieldByName("NAME")->SetAsString("O'Brien");
    const String made = "'" + query.FieldByName("MADE")->GetAsString() + "'";
    query.Post();
    const std::vector<Frame> execs = FramesOf(1);
    ASSERT_EQ(execs.size(), 1u);
    EXPECT_EQ(execs[0].text, "Update goods Set NAME='O''Brien',PRICE=2.5,MADE=" + made + " where ID=1");
    EXPECT_EQ(query.FieldByName("NAME")->GetAsString(), "O'Brien");

    query.Delete();
    ASSERT_EQ(FramesOf(1).size(), 2u);
    EXPECT_EQ(FramesOf(1)[1].text, "delete from goods where ID=1");
}

TEST_F(RmoClientEdits, AccessDatesAndNullsAreWrittenAsTheirLiterals)
{
    service.SetDatabaseKind("ACCESS");
    client.CloseLink();
    ASSERT_TRUE(client.Connect("127.0.0.1", service.Port()));
    service.ClearFrames();
    query.Edit();
    query.FieldByName("PRICE")->Clear();
    const String made = query.FieldByName("MADE")->GetAsString();
    query.Post();
    ASSERT_EQ(FramesOf(1).size(), 1u);
    EXPECT_EQ(FramesOf(1)[0].text, "Update goods Set NAME='苹果',PRICE=NULL,MADE=#" + made + "# where ID=1");
}

TEST_F(RmoClientEdits, RefusedStatementKeepsTheRecordInEdit)
{
    query.Edit();
    query.FieldByName("NAME")->SetAsString("x");
    service.RefuseNext("read-only table");
    EXPECT_THROW(query.Post(), EDatabaseError);
    EXPECT_EQ(query.GetState(), dsEdit);
    query.Cancel();
}

TEST_F(RmoClientEdits, WithoutAKeyFieldNothingIsSentAndTheChangeFails)
{
    std::vector<plat::DbColumn> cols(2);
    cols[0].name = "CODE";
    cols[0].type = ftString;
    cols[0].size = 10;
    cols[1].name = "NAME";
    cols[1].type = ftString;
    cols[1].size = 20;
    service.SetRecordSet(plat::WriteRowsetXml(cols, {{plat::DbValue::Str("A1"), plat::DbValue::Str("uno")}}));
    ASSERT_TRUE(client.OpenSQL(&query, "select * from goods"));
    service.ClearFrames();

    query.Edit();
    query.FieldByName("NAME")->SetAsString("dos");
    EXPECT_THROW(query.Post(), EDatabaseError);
    EXPECT_FALSE(client.GetKeyFieldFound());
    query.Cancel();
    EXPECT_THROW(query.Delete(), EDatabaseError);
    EXPECT_EQ(query.GetRecordCount(), 1);
    EXPECT_TRUE(service.Frames().empty());
}

TEST_F(RmoClientEdits, TextKeysAreQuotedInTheCondition)
{
    std::vector<plat::DbColumn> cols(2);
    cols[0].name = "CODE";
    cols[0].type = ftString;
    cols[0].size = 10;
    cols[0].readOnly = true;
    cols[1].name = "NAME";
    cols[1].type = ftString;
    cols[1].size = 20;
    service.SetRecordSet(plat::WriteRowsetXml(cols, {{plat::DbValue::Str("A'1"), plat::DbValue::Str("uno")}}));
    ASSERT_TRUE(client.OpenSQL(&query, "select * from goods"));
    service.ClearFrames();
    query.Delete();
    ASSERT_EQ(FramesOf(1).size(), 1u);
    EXPECT_EQ(FramesOf(1)[0].text, "delete from goods where CODE='A''1'");
}

TEST_F(RmoClientEdits, InsertWithABlobReadsTheNewKeyAndSendsTheBlob)
{
    // A record set with a memo column, and the service's answer to the key query.
    std::vector<plat::DbColumn> cols(3);
    cols[0].name = "ID";
    cols[0].type = ftInteger;
    cols[0].readOnly = true;
    cols[1].name = "NAME";
    cols[1].type = ftString;
    cols[1].size = 20;
    cols[2].name = "NOTE";
    cols[2].type = ftMemo;
    service.SetRecordSet(plat::WriteRowsetXml(cols, {}));
    ASSERT_TRUE(client.OpenSQL(&query, "select * from goods"));
    std::vector<plat::DbColumn> idCol(1);
    idCol[0].name = "myid";
    idCol[0].type = ftInteger;
    service.SetRecordSet(plat::WriteRowsetXml(idCol, {{plat::DbValue::Int(7)}}));
    service.ClearFrames();

    query.Append();
    query.FieldByName("NAME")->SetAsString("Kiwi");
    query.FieldByName("NOTE")->SetAsString("una nota larga");
    query.Post();

    ASSERT_EQ(FramesOf(1).size(), 1u);
    EXPECT_EQ(FramesOf(1)[0].text, "insert into goods(NAME) values ('Kiwi')");
    ASSERT_EQ(FramesOf(2).size(), 1u);
    EXPECT_EQ(FramesOf(2)[0].text, "select max(ID) as myid from goods");
    // Blob updates have no reply: wait until the service has read the frame.
    ASSERT_TRUE(rdbtest::WaitUntil([&] { return FramesOf(6).size() == 1; }));
    const std::vector<Frame> blobs = FramesOf(6);
    EXPECT_EQ(blobs[0].text, "update goods set NOTE=:Pbob where ID=7");
    ASSERT_GT(blobs[0].blob.size(), 8u);
    EXPECT_EQ(blobs[0].blob.substr(0, 8), SizeHeader(14));
    EXPECT_EQ(ZDecompressStr(blobs[0].blob.substr(8)), "una nota larga");
    EXPECT_EQ(query.FieldByName("ID")->GetAsInteger(), 7);
    EXPECT_TRUE(query.FieldByName("ID")->GetReadOnly());
    EXPECT_TRUE(client.GetKeyFieldFound());

    // The next edit of the record is sent like any other.
    service.ClearFrames();
    query.Edit();
    query.FieldByName("NAME")->SetAsString("Kiwi 2");
    query.Post();
    ASSERT_EQ(FramesOf(1).size(), 1u);
    EXPECT_EQ(FramesOf(1)[0].text, "Update goods Set NAME='Kiwi 2' where ID=7");
    EXPECT_TRUE(rdbtest::WaitUntil([&] { return FramesOf(6).size() == 1; }));
}

TEST_F(RmoClient, TableNameComesFromTheSelectOrTheOperationStops)
{
    const struct {
        const char* sql;
        const char* table;     // nullptr: refused with the message
        const char* message;
    } cases[] = {
        {"select * from goods", "goods", nullptr},
        {"SELECT a,b FROM Goods,prices where a=1", "goods", nullptr},
        {"select *  from  goods", "goods", nullptr},
        {"select *\r\nfrom goods\r\nwhere ID=1", "goods", nullptr},
        {"select a\tfrom\tgoods", "goods", nullptr},
        {"update goods set a=1", nullptr, "无法自动提交，请先执行select"},
        {"select from goods", nullptr, "SQL语句错误！"},
        {"select * goods", nullptr, "SQL语句错误！"},
        {"select * from", nullptr, "SQL语句错误！"},
    };
    TADOQuery query(nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        query.SQL()->SetText(c.sql);
        if (c.table) {
            EXPECT_EQ(client.TableNameFromSQL(&query), c.table);
            continue;
        }
        const size_t before = plat::test::MessageBoxes().size();
        plat::test::AnswerNextDialog(mrOk);
        EXPECT_THROW(client.TableNameFromSQL(&query), EAbort);
        const auto boxes = plat::test::MessageBoxes();
        ASSERT_EQ(boxes.size(), before + 1);
        EXPECT_EQ(boxes.back().text, c.message);
    }
    EXPECT_TRUE(service.Frames().empty());
}

TEST_F(RmoClient, KeepAlivePingsAndAReconnectBringsTheLinkBack)
{
    ASSERT_TRUE(client.Connect("127.0.0.1", service.Port()));
    plat::test::Advance(TRmoClient::KeepAliveInterval);
    EXPECT_TRUE(rdbtest::WaitUntil([&] { return service.KeepAlives() == 1; }));

    service.DropSession();
    ASSERT_TRUE(TickUntil([&] { return !client.GetLinkUp(); }));
    // The next tick starts the reconnect; meanwhile the client refuses to be used.
    plat::test::Advance(TRmoClient::KeepAliveInterval);
    EXPECT_TRUE(client.GetReconnecting());
    EXPECT_EQ(client.GetKeepAliveTimer()->GetTag(), 1);
    EXPECT_THROW(client.ExecSQL("select 1"), ERemoteLinkError);
    ASSERT_TRUE(rdbtest::WaitUntil([&] { return !client.GetReconnecting(); }));
    EXPECT_TRUE(client.GetLinkUp());
    EXPECT_EQ(service.Sessions(), 2);
    EXPECT_EQ(client.ExecSQL("select 1"), 1);
}

TEST_F(RmoClient, AFailedReconnectIsTriedAgainOnLaterTicks)
{
    ASSERT_TRUE(client.Connect("127.0.0.1", service.Port()));
    service.DropSession();
    service.SetListening(false);
    ASSERT_TRUE(TickUntil([&] { return !client.GetLinkUp(); }));
    plat::test::Advance(TRmoClient::KeepAliveInterval);
    ASSERT_TRUE(rdbtest::WaitUntil([&] { return !client.GetReconnecting(); }));
    EXPECT_FALSE(client.GetLinkUp());
    EXPECT_FALSE(client.GetClosing());

    service.SetListening(true);
    EXPECT_TRUE(TickUntil([&] { return client.GetLinkUp(); }));
    EXPECT_EQ(service.Sessions(), 2);
}

TEST_F(RmoClient, AClosedLinkIsNotReopened)
{
    ASSERT_TRUE(client.Connect("127.0.0.1", service.Port()));
    client.CloseLink();
    EXPECT_TRUE(client.GetClosing());
    for (int i = 0; i < 3; ++i)
        plat::test::Advance(TRmoClient::KeepAliveInterval);
    EXPECT_FALSE(client.GetReconnecting());
    EXPECT_EQ(service.Sessions(), 1);
}

TEST_F(RmoClient, ClosingOrFreeingWaitsForARunningReconnect)
{
    ASSERT_TRUE(client.Connect("127.0.0.1", service.Port()));
    service.DropSession();
    ASSERT_TRUE(TickUntil([&] { return !client.GetLinkUp(); }));
    plat::test::Advance(TRmoClient::KeepAliveInterval);
    ASSERT_TRUE(client.GetReconnecting());
    client.CloseLink();
    EXPECT_FALSE(client.GetReconnecting());
    EXPECT_TRUE(client.GetClosing());
    EXPECT_FALSE(client.GetValidSocket());

    auto* other = new TRmoClient();
    ASSERT_TRUE(other->Connect("127.0.0.1", service.Port()));
    service.DropSession();
    for (int i = 0; i < 6 && !other->GetReconnecting(); ++i)
        plat::test::Advance(TRmoClient::KeepAliveInterval);
    ASSERT_TRUE(other->GetReconnecting());
    delete other;
}

}  // namespace

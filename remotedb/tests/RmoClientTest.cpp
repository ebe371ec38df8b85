// The remote database client against the stand-in service: session bytes, statements,
// record sets, broken links, damaged and oversized replies, edits turned into statements,
// keep-alive and reconnect.
#include "remotedb/testing/FakeService.h"

#include "remotedb/ZLibStreams.h"
#include "remotedb/untRmoDbClient.h"

#include "platform/core/Clock.h"
#include "platform/core/FormatSettings.h"
#include "platform/core/Stream.h"
#include "platform/core/StringList.h"
#include "platform/data/ADODB.h"
#include "platform/data/RowsetXml.h"
#include "platform/testmain/TempRegistry.h"
#include "platform/ui/Timer.h"
#include "platform/ui/testing/TestRobot.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using rdbtest::BeInt;
using rdbtest::FakeService;
using rdbtest::Frame;
using rdbtest::Hex;
using rdbtest::LenText;
using rdbtest::SizeHeader;

plat::DbColumn Column(const char* name, TFieldType type, Integer size = 0, bool readOnly = false)
{
    plat::DbColumn c;
    c.name = name;
    c.type = type;
    c.size = size;
    c.readOnly = readOnly;
    return c;
}

// The frames received, as hex.
std::vector<String> HexFrames(const std::vector<String>& frames)
{
    std::vector<String> out;
    for (const String& f : frames)
        out.push_back(Hex(f));
    return out;
}

// The integers 1 and 8290 (0x2062), four bytes each with the high byte first.
const String kHello = "0000000100002062";
// Command 4 alone; no text follows it.
const String kKeepAlive = "00000004";

class RmoClient : public testing::Test {
protected:
    void SetUp() override
    {
        // Makes an empty temporary folder the application's own, so a file the client left there
        // would show up in folder.Files().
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
        // The ticks pass in virtual time, but a reconnect runs on a real worker thread, so each
        // round waits for that worker before cond is asked again. No tick is spent when cond
        // already holds.
        for (int i = 0; i < ticks && !cond(); ++i) {
            plat::test::Advance(TRmoClient::KeepAliveInterval);
            rdbtest::WaitUntil([&] { return !client.GetReconnecting(); });
        }
        return cond();
    }

    bool Connect() { return client.Connect("127.0.0.1", service.Port()); }

    // Members are destroyed in reverse order: the client goes first, while the service it talks to
    // still runs, and the platform goes last.
    plat::test::PlatformScope platform;
    rdbtest::TempFolder folder;
    FakeService service;
    TRmoClient client;
};

TEST_F(RmoClient, ConnectSaysHelloLogsInAndAsksTheDatabaseKind)
{
    service.SetDatabaseKind("ACCESS");
    client.SetUserName("cajero");
    // The login text is six letters, two bars and two characters of two bytes each, 12 bytes in
    // all. The length 0x0C below thus shows that bytes are counted, not characters.
    client.SetPassword("清单");
    ASSERT_TRUE(Connect());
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
    // Byte for byte: the hello, the login (12 bytes of text) and the kind question.
    EXPECT_EQ(HexFrames(service.Received()),
              (std::vector<String>{kHello, "0000029A" "0000000C" + Hex("cajero||清单"), "00000378"}));
    // The same host and port again: the open session serves.
    EXPECT_TRUE(client.Handshake("127.0.0.1", service.Port()));
    EXPECT_EQ(service.Sessions(), 1);
}

TEST_F(RmoClient, ConnectRefusesNamesAndUsesTheStoredPortForMinusOne)
{
    // Both calls must fail before a connection is tried, hence the count of 0. A port of 70000
    // does not fit in 16 bits; cut down to them it would silently become 4464.
    EXPECT_FALSE(client.Connect("localhost", service.Port()));
    EXPECT_FALSE(client.Connect("127.0.0.1", 70000));
    EXPECT_EQ(service.Connections(), 0);

    client.SetPort(service.Port());
    ASSERT_TRUE(client.Connect("127.0.0.1", -1));
    EXPECT_EQ(service.Sessions(), 1);
    EXPECT_TRUE(FramesOf(666).empty());   // no user name, no login
}

TEST_F(RmoClient, ARefusedOrUnansweredHelloClosesTheSession)
{
    // The first three cases fail at the hello, the two about the kind fail after the login was
    // sent. The lengths -1 and 2^31-1 must be turned down before memory is set aside for them.
    const struct {
        const char* what;
        std::function<void()> arrange;
    } cases[] = {
        {"hello refused", [&] { service.SetHelloReply(0); }},
        {"hello answered 1000", [&] { service.SetHelloReply(1000); }},
        {"hello reply cut short", [&] { service.CutNextReply(2); }},
        {"kind text of -1 bytes", [&] { service.SetRawReply(888, BeInt(-1)); }},
        {"kind text of 2^31-1 bytes", [&] { service.SetRawReply(888, BeInt(0x7FFFFFFF)); }},
        {"hello never answered", [&] {
             service.SetHelloUnanswered(true);
             // The shortened time-out stays on the client until it is restored after the loop; no
             // other case runs under it.
             client.SetIoTimeoutMs(200);
         }},
    };
    client.SetUserName("cajero");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Taken before the attempt: each case may add exactly one connection, and the two timer
        // ticks after the failure must not add another.
        const Integer connections = service.Connections();
        c.arrange();
        EXPECT_FALSE(Connect());
        EXPECT_FALSE(client.GetValidSocket());
        EXPECT_FALSE(client.GetLinkUp());
        service.SetHelloReply(1001);
        service.SetHelloUnanswered(false);
        service.DropSession();
        // Nothing re-opens a link the caller was told is not there.
        for (int i = 0; i < 2; ++i)
            plat::test::Advance(TRmoClient::KeepAliveInterval);
        EXPECT_FALSE(client.GetReconnecting());
        EXPECT_EQ(service.Connections(), connections + 1);
    }
    // Only the kind cases got past the hello: nothing else was sent after a refusal.
    EXPECT_EQ(FramesOf(666).size(), 2u);
    EXPECT_EQ(service.KeepAlives(), 0);

    // An empty kind text is a kind like any other.
    service.SetRawReply(888, BeInt(0));
    client.SetIoTimeoutMs(TNxSock::DefaultIoTimeoutMs);
    EXPECT_TRUE(Connect());
    EXPECT_EQ(client.GetDatabaseKind(), "");
}

TEST_F(RmoClient, StatementsAnswerTheResultOrRaiseTheServiceText)
{
    ASSERT_TRUE(Connect());
    service.ClearFrames();
    service.SetExecResult(3);
    EXPECT_EQ(client.ExecSQL("update goods set PRICE=1"), 3);
    // Command 1, then 0x18 = 24, the byte length of the statement.
    EXPECT_EQ(Hex(service.Received().back()), "00000001" "00000018" + Hex("update goods set PRICE=1"));
    const String refusal = "对象名 'nada' 无效。";
    // A refusal is raised as EDatabaseError with the service's text unchanged, which sets it apart
    // from the ERemoteLinkError of a broken link.
    service.RefuseNext(refusal);
    try {
        client.ExecSQL("delete from nada");
        FAIL() << "a refused statement must raise";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Message(), refusal);
    }
    // A refusal without a text still says what happened.
    service.RefuseNext("");
    try {
        client.ExecSQL("delete from nada");
        FAIL() << "a refused statement must raise";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Message(), "The remote service refused the request without giving a reason");
    }
    // The link stays usable.
    EXPECT_TRUE(client.GetLinkUp());
    service.SetExecResult(0);
    EXPECT_EQ(client.ExecSQL("select 1"), 0);
    // Two accepted and two refused statements make four: the service records a frame before it
    // decides how to answer.
    const std::vector<Frame> execs = FramesOf(1);
    ASSERT_EQ(execs.size(), 4u);
    EXPECT_EQ(execs[0].text, "update goods set PRICE=1");
}

TEST_F(RmoClient, ABrokenLinkIsNoRefusalAndTakesTheLinkDown)
{
    // In each case the caller can't know whether the statement was carried out. It must therefore
    // see ERemoteLinkError and not EDatabaseError, which means that the service turned the
    // statement down.
    const struct {
        const char* what;
        std::function<void()> arrange;
    } cases[] = {
        {"closed after the statement", [&] { service.CloseAfterFrames(1); }},
        {"reply cut in its integer", [&] { service.CutNextReply(2); }},
        {"refusal cut in its text", [&] {
             service.RefuseNext("无法执行该语句");
             // Ten bytes cover the code (4), the length (4) and just two bytes of the text, so the
             // break falls inside the text.
             service.CutNextReply(10);
         }},
        {"refusal text of -1 bytes", [&] { service.SetRawReply(1, BeInt(-1) + BeInt(-1)); }},
        {"refusal text of 2^31-1 bytes", [&] { service.SetRawReply(1, BeInt(-1) + BeInt(0x7FFFFFFF)); }},
        // Last: the service is still sleeping on this session when the test ends.
        {"reply later than the time-out", [&] { service.DelayNextReply(1000); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(Connect());
        // Set after connecting, so the short limit applies to the statement and not to the hello
        // and the kind question.
        client.SetIoTimeoutMs(200);
        c.arrange();
        EXPECT_THROW(client.ExecSQL("update goods set PRICE=1"), ERemoteLinkError);
        EXPECT_FALSE(client.GetValidSocket());
        EXPECT_FALSE(client.GetLinkUp());
        // Closing stays false because the link broke by itself; it turns true when the caller
        // closes the link, and then the timer leaves it closed.
        EXPECT_FALSE(client.GetClosing());
        client.SetIoTimeoutMs(TNxSock::DefaultIoTimeoutMs);
    }
}

TEST_F(RmoClient, OpenLoadsTheRecordSetAndLeavesNoFileBehind)
{
    ASSERT_TRUE(Connect());
    service.ClearFrames();
    TADOQuery query(nullptr);
    ASSERT_TRUE(client.OpenSQL(&query, "select * from goods"));
    // Command 2, then 0x13 = 19, the byte length of the statement.
    EXPECT_EQ(HexFrames(service.Received()), (std::vector<String>{"00000002" "00000013" + Hex("select * from goods")}));
    EXPECT_TRUE(query.GetActive());
    EXPECT_EQ(query.SQL()->GetText(), "select * from goods\r\n");
    ASSERT_EQ(query.GetRecordCount(), 2);
    EXPECT_EQ(query.FieldByName("NAME")->GetAsString(), "苹果");
    // The column is called ID; the lower-case name shows that fields are found without regard to
    // case.
    EXPECT_EQ(query.FieldByName("id")->GetAsInteger(), 1);
    EXPECT_DOUBLE_EQ(query.FieldByName("PRICE")->GetAsFloat(), 2.5);
    query.Next();
    EXPECT_EQ(query.FieldByName("NAME")->GetAsString(), "Pear");

    // The query is still open from the first call. Opening it again must replace its records, and
    // the request count goes up by one for each open.
    ASSERT_TRUE(client.OpenSQL(&query, "select * from goods where ID=2"));
    EXPECT_EQ(client.GetRequestCount(), 2);
    EXPECT_TRUE(folder.Files().empty());
    EXPECT_EQ(FramesOf(2).size(), 2u);

    service.RefuseNext("没有权限");
    try {
        client.OpenSQL(&query, "select * from secret");
        FAIL() << "a refused open must raise";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Message(), "没有权限");
    }
    // A refused open is a complete reply, so the session survives it and the next open works
    // without connecting again.
    EXPECT_TRUE(client.GetValidSocket());
    EXPECT_TRUE(client.OpenSQL(&query, "select * from goods"));
}

TEST_F(RmoClient, OpenedRecordSetKeepsTypesNullsBlobsAndReadOnlyColumns)
{
    // The length of 11 is given because the bytes contain a zero, at which a plain C string would
    // end after eight.
    const String photo("\x89PNG\r\n\x1a\n\0\x01\xff", 11);
    // The second row is null in all columns but ID, so that a null can be told from a zero, an
    // empty text or an empty blob.
    service.SetRecordSet(plat::WriteRowsetXml(
        {Column("ID", ftInteger, 0, true), Column("NAME", ftString, 20), Column("PRICE", ftFloat),
         Column("MADE", ftDateTime), Column("NOTE", ftMemo), Column("PHOTO", ftBlob)},
        {{plat::DbValue::Int(1), plat::DbValue::Str("苹果"), plat::DbValue::Float(2.5), plat::DbValue::Date(45292.5),
          plat::DbValue::Str("红富士"), plat::DbValue::Bytes(photo)},
         {plat::DbValue::Int(2), plat::DbValue::Null(), plat::DbValue::Null(), plat::DbValue::Null(),
          plat::DbValue::Null(), plat::DbValue::Null()}}));
    ASSERT_TRUE(Connect());
    TADOQuery query(nullptr);
    ASSERT_TRUE(client.OpenSQL(&query, "select * from goods"));

    // The read-only mark has to survive the trip through the XML, because the edit hooks leave
    // such a column out of their Set list and use it as the key.
    const struct {
        const char* name;
        TFieldType type;
        bool readOnly;
        bool blob;
    } columns[] = {
        {"ID", ftInteger, true, false},   {"NAME", ftString, false, false}, {"PRICE", ftFloat, false, false},
        {"MADE", ftDateTime, false, false}, {"NOTE", ftMemo, false, true},   {"PHOTO", ftBlob, false, true},
    };
    ASSERT_EQ(query.GetFieldCount(), 6);
    for (const auto& c : columns) {
        SCOPED_TRACE(c.name);
        TField* f = query.FieldByName(c.name);
        EXPECT_EQ(f->GetDataType(), c.type);
        EXPECT_EQ(f->GetReadOnly(), c.readOnly);
        EXPECT_EQ(f->IsBlob(), c.blob);
        EXPECT_EQ(f->GetFieldKind(), fkData);
    }
    EXPECT_EQ(query.FieldByName("NAME")->GetAsString(), "苹果");
    EXPECT_DOUBLE_EQ(query.FieldByName("MADE")->GetAsDateTime(), 45292.5);
    EXPECT_EQ(query.FieldByName("NOTE")->GetAsString(), "红富士");
    EXPECT_EQ(query.FieldByName("PHOTO")->GetAsString(), photo);
    query.Next();
    EXPECT_EQ(query.FieldByName("ID")->GetAsInteger(), 2);
    for (const char* name : {"NAME", "PRICE", "MADE", "NOTE", "PHOTO"})
        EXPECT_TRUE(query.FieldByName(name)->GetIsNull()) << name;
    // The record set is the client's to edit; the hooks send what changes.
    EXPECT_TRUE(query.CanModify());
}

TEST_F(RmoClient, ResultsGoFromMemoryIntoTheQueryWithoutAnyFile)
{
    rdbtest::TempFolder temp;
    // A temporary file might be written to TMPDIR instead of the application's folder, so both are
    // pointed at empty folders and both are checked.
    plat::test::EnvScope tmpdir("TMPDIR", temp.Native());
    ASSERT_TRUE(Connect());
    TADOQuery query(nullptr);
    ASSERT_TRUE(client.OpenSQL(&query, "select * from goods"));
    service.RefuseNext("没有权限");
    EXPECT_THROW(client.OpenSQL(&query, "select * from goods"), EDatabaseError);
    // The framing is right and just the content is bad, so the session is still usable for the
    // next step. The reset comes last because it ends the session.
    service.SetRawReply(2, BeInt(9999) + LenText(SizeHeader(100) + "zzzz"));
    EXPECT_THROW(client.OpenSQL(&query, "select * from goods"), EZDecompressionError);
    service.ResetOnNextOpen();
    EXPECT_THROW(client.OpenSQL(&query, "select * from goods"), ERemoteLinkError);
    EXPECT_TRUE(folder.Files().empty());
    EXPECT_TRUE(temp.Files().empty());

    // Two clients opening at the same moment share nothing.
    FakeService otherService;
    otherService.SetRecordSet(rdbtest::GoodsRecordSet({"梨", "桃", "李"}));
    TRmoClient other;
    // The reset above ended the first client's session, so it needs a new one before the two opens
    // run side by side.
    ASSERT_TRUE(Connect());
    ASSERT_TRUE(other.Connect("127.0.0.1", otherService.Port()));
    TADOQuery mine(nullptr), theirs(nullptr);
    String failure;
    // An exception that left the thread's function would end the whole program, so its message is
    // kept and compared after the join.
    std::thread opener([&] {
        try {
            other.OpenSQL(&theirs, "select * from goods");
        } catch (const Exception& e) {
            failure = e.Message();
        }
    });
    EXPECT_TRUE(client.OpenSQL(&mine, "select * from goods"));
    opener.join();
    EXPECT_EQ(failure, "");
    // The services hold two and three records, so results that got mixed up would show in the
    // counts.
    EXPECT_EQ(mine.GetRecordCount(), 2);
    EXPECT_EQ(theirs.GetRecordCount(), 3);
    EXPECT_TRUE(temp.Files().empty());
}

TEST_F(RmoClient, ValuesSplitAcrossSegmentsArriveWhole)
{
    service.SetSplitReplies(true);
    service.SetDatabaseKind("MSSQL");
    ASSERT_TRUE(Connect());
    EXPECT_EQ(client.GetDatabaseKind(), "MSSQL");
    // Four different bytes, so a lost fragment or a wrong byte order would give another number.
    service.SetExecResult(0x01020304);
    EXPECT_EQ(client.ExecSQL("x"), 0x01020304);
    TADOQuery query(nullptr);
    ASSERT_TRUE(client.OpenSQL(&query, "select * from goods"));
    EXPECT_EQ(query.GetRecordCount(), 2);
}

TEST_F(RmoClient, PeerResetInTheMiddleOfAResultFailsCleanly)
{
    ASSERT_TRUE(Connect());
    TADOQuery query(nullptr);
    // The service announces 500 bytes, sends three and resets, so the client is already inside the
    // block when the link breaks. The query must not be left open on part of a result.
    service.ResetOnNextOpen();
    EXPECT_THROW(client.OpenSQL(&query, "select * from goods"), ERemoteLinkError);
    EXPECT_FALSE(client.GetValidSocket());
    EXPECT_FALSE(query.GetActive());
    EXPECT_TRUE(folder.Files().empty());
    // With the socket gone, a statement fails as a broken link and does not open a new session by
    // itself.
    EXPECT_THROW(client.ExecSQL("select 1"), ERemoteLinkError);
}

TEST_F(RmoClient, DamagedOrOversizedFramesAreRefused)
{
    const String zlib = ZCompressStr("not a record set", TCompressionLevel::clMax);
    // The text is 16 bytes long, so the size header is right and the failure comes from the
    // content, not from unpacking.
    const String notXml = SizeHeader(16) + zlib;
    const String xml = rdbtest::GoodsRecordSet({"x"});
    const String xmlZ = ZCompressStr(xml, TCompressionLevel::clMax);
    // A length that can't be accepted closes the link, because the place where the next reply
    // starts is no longer known. Bad content inside a block of the announced length leaves the
    // link in step, so it stays open.
    const struct {
        const char* what;
        String reply;
        bool linkClosed;
    } cases[] = {
        {"block of 2 GiB", BeInt(9999) + BeInt(0x7FFFFFFF), true},
        {"negative block", BeInt(9999) + BeInt(-5), true},
        {"block of -1 bytes", BeInt(9999) + BeInt(-1), true},
        {"error text of 2 GiB", BeInt(0) + BeInt(0x7FFFFFFF), true},
        {"negative error text", BeInt(0) + BeInt(-1), true},
        {"empty result block", BeInt(9999) + BeInt(0), false},
        {"content announced as a terabyte", BeInt(9999) + LenText(SizeHeader(UInt64(1) << 40) + "zzzzzzzz"), false},
        {"size header larger than the content", BeInt(9999) + LenText(SizeHeader(xml.size() + 1) + xmlZ), false},
        {"size header smaller than the content", BeInt(9999) + LenText(SizeHeader(xml.size() - 1) + xmlZ), false},
        {"zlib data damaged", BeInt(9999) + LenText(SizeHeader(100) + "zzzz"), false},
        {"content is no record set", BeInt(9999) + LenText(notXml), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(Connect());
        service.SetRawReply(2, c.reply);
        TADOQuery query(nullptr);
        if (c.linkClosed) {
            EXPECT_THROW(client.OpenSQL(&query, "select * from goods"), ERemoteLinkError);
        } else {
            EXPECT_THROW(client.OpenSQL(&query, "select * from goods"), Exception);
            // The reply was taken whole: the session goes on.
            EXPECT_EQ(client.ExecSQL("select 1"), 1);
        }
        EXPECT_EQ(client.GetValidSocket(), !c.linkClosed);
        EXPECT_FALSE(query.GetActive());
        EXPECT_TRUE(folder.Files().empty());
        // Connecting again to the same host and port would keep using an open session; closing it
        // gives each case a fresh one.
        client.CloseLink();
    }
}

// Starts each test with an open query of two goods and no recorded frames, so Statements() shows
// what the edits sent and nothing from the set-up.
class RmoClientEdits : public RmoClient {
protected:
    void SetUp() override
    {
        RmoClient::SetUp();
        ASSERT_TRUE(Connect());
        ASSERT_TRUE(client.OpenSQL(&query, "select * from goods"));
        service.ClearFrames();
    }

    // The frames are cleared after the open, so its own request doesn't count among those the test
    // checks.
    void Reopen(const std::vector<plat::DbColumn>& columns, const std::vector<plat::DbRow>& rows,
                const String& sql = "select * from goods")
    {
        service.SetRecordSet(plat::WriteRowsetXml(columns, rows));
        ASSERT_TRUE(client.OpenSQL(&query, sql));
        service.ClearFrames();
    }

    // The statements the service was sent, in order.
    std::vector<String> Statements() const
    {
        std::vector<String> out;
        for (const Frame& f : FramesOf(1))
            out.push_back(f.text);
        return out;
    }

    TADOQuery query{nullptr};
};

TEST_F(RmoClientEdits, PostedEditBecomesAnUpdateOnTheIdField)
{
    query.Edit();
    query.FieldByName("NAME")->SetAsString("O'Brien");
    query.Post();
    // Writable columns that were not changed are sent too, while the read-only ID appears in the
    // condition alone. The quote is doubled in the statement, but the field keeps its single one.
    EXPECT_EQ(Statements(), (std::vector<String>{
        "Update goods Set NAME='O''Brien',PRICE=2.5,MADE='2024-01-01 12:00:00' where ID=1"}));
    EXPECT_EQ(query.FieldByName("NAME")->GetAsString(), "O'Brien");

    query.Delete();
    ASSERT_EQ(Statements().size(), 2u);
    EXPECT_EQ(Statements()[1], "delete from goods where ID=1");
}

TEST_F(RmoClientEdits, TheTableKeepsItsSpelling)
{
    // The first name has mixed case; the second has characters outside ASCII and stands between
    // line breaks instead of blanks. Both must come back as written, since a server may tell names
    // apart by case.
    const char* const statements[] = {"select * from Goods where ID=1", "SELECT *\r\nFROM 商品表\r\nWHERE ID=1"};
    const char* const tables[] = {"Goods", "商品表"};
    for (int i = 0; i < 2; ++i) {
        Reopen({Column("ID", ftInteger, 0, true), Column("NAME", ftString, 20)},
               {{plat::DbValue::Int(4), plat::DbValue::Str("x")}}, statements[i]);
        query.Delete();
        EXPECT_EQ(Statements(), (std::vector<String>{"delete from " + String(tables[i]) + " where ID=4"}));
    }
}

TEST_F(RmoClientEdits, AccessDatesAndNullsAreWrittenAsTheirLiterals)
{
    // The kind is asked for when connecting, so the change takes effect with a new session. The
    // query that is already open goes on sending its edits through it.
    service.SetDatabaseKind("ACCESS");
    client.CloseLink();
    ASSERT_TRUE(Connect());
    service.ClearFrames();
    query.Edit();
    query.FieldByName("PRICE")->Clear();
    query.Post();
    // For ACCESS a date stands between # signs, where the default kind uses quotes; the cleared
    // price becomes NULL and not 0 or an empty text.
    EXPECT_EQ(Statements(), (std::vector<String>{
        "Update goods Set NAME='苹果',PRICE=NULL,MADE=#2024-01-01 12:00:00# where ID=1"}));
}

TEST_F(RmoClientEdits, LiteralsAreTheSameUnderAnyLocale)
{
    Reopen({Column("ID", ftInteger, 0, true), Column("NAME", ftString, 20), Column("PRICE", ftFloat),
            Column("COST", ftCurrency), Column("MADE", ftDateTime), Column("DAY", ftDate), Column("AT", ftTime),
            Column("OK", ftBoolean), Column("TAG", ftBytes, 2)},
           {{plat::DbValue::Int(1), plat::DbValue::Str("李'伟"), plat::DbValue::Float(1234.5),
             plat::DbValue::Curr(Currency::FromScaled(25000)), plat::DbValue::Date(45292.5),
             plat::DbValue::Date(45292), plat::DbValue::Date(0.75), plat::DbValue::Bool(true),
             plat::DbValue::Bytes(String("\x01\xab", 2))}});
    // With a decimal comma, 1234.5 would turn into 1234,5 and count as two values in the insert
    // list; day-first dates would be read wrongly. The literals must therefore not follow these
    // settings.
    TFormatSettings european = FormatSettings;
    european.DecimalSeparator = ',';
    european.ThousandSeparator = '.';
    european.DateSeparator = '/';
    european.TimeSeparator = '.';
    european.ShortDateFormat = "dd/mm/yyyy";
    european.LongTimeFormat = "hh.nn.ss";
    FormatSettingsScope scope(european);
    // Currency is scaled by 10,000, so 25000 is 2.5. A day number without a fraction is midnight,
    // 0.75 of a day is 18:00, and the bytes 01 AB become one hexadecimal literal.
    const String values = "'李''伟',1234.5,2.5,'2024-01-01 12:00:00','2024-01-01 00:00:00','18:00:00','True',0x01AB";

    // Posting without a change still sends an update with all writable columns, which lets each
    // literal be checked against values that came from the service.
    query.Edit();
    query.Post();
    // The new record is given no ID, and the insert leaves that column out because it is
    // read-only.
    query.Append();
    query.FieldByName("NAME")->SetAsString("李'伟");
    query.FieldByName("PRICE")->SetAsFloat(1234.5);
    query.FieldByName("COST")->SetAsCurrency(Currency::FromScaled(25000));
    query.FieldByName("MADE")->SetAsDateTime(45292.5);
    query.FieldByName("DAY")->SetAsDateTime(45292);
    query.FieldByName("AT")->SetAsDateTime(0.75);
    query.FieldByName("OK")->SetAsBoolean(true);
    query.FieldByName("TAG")->SetAsString(String("\x01\xab", 2));
    query.Post();
    EXPECT_EQ(Statements(),
              (std::vector<String>{"Update goods Set NAME='李''伟',PRICE=1234.5,COST=2.5,MADE='2024-01-01 12:00:00',"
                                   "DAY='2024-01-01 00:00:00',AT='18:00:00',OK='True',TAG=0x01AB where ID=1",
                                   "insert into goods(NAME,PRICE,COST,MADE,DAY,AT,OK,TAG) values (" + values + ")"}));
    // No blob field: no key is asked for after the insert.
    EXPECT_TRUE(FramesOf(2).empty());
}

TEST_F(RmoClientEdits, RefusedStatementKeepsTheRecordInEdit)
{
    query.Edit();
    query.FieldByName("NAME")->SetAsString("x");
    // The statement goes out during Post, before the record leaves its edit state. A refusal thus
    // leaves dsEdit in place and the user's input can be corrected or cancelled.
    service.RefuseNext("read-only table");
    EXPECT_THROW(query.Post(), EDatabaseError);
    EXPECT_EQ(query.GetState(), dsEdit);
    query.Cancel();
}

TEST_F(RmoClientEdits, WithoutAKeyFieldNothingIsSentAndTheChangeFails)
{
    // Neither column is read-only or called ID, so no key can be found. Without a condition an
    // update or delete would hit the whole table, hence nothing may be sent.
    Reopen({Column("CODE", ftString, 10), Column("NAME", ftString, 20)},
           {{plat::DbValue::Str("A1"), plat::DbValue::Str("uno")}});

    query.Edit();
    query.FieldByName("NAME")->SetAsString("dos");
    EXPECT_THROW(query.Post(), EDatabaseError);
    EXPECT_FALSE(client.GetKeyFieldFound());
    // Leaves the edit state the failed Post kept, so that the delete is tried on the unchanged
    // record.
    query.Cancel();
    EXPECT_THROW(query.Delete(), EDatabaseError);
    EXPECT_EQ(query.GetRecordCount(), 1);
    EXPECT_TRUE(service.Frames().empty());
}

TEST_F(RmoClientEdits, TextKeysAreQuotedInTheCondition)
{
    // The same CODE column as in the test before, now read-only, and that makes it the key. Its
    // value holds a quote, which has to be doubled in the condition as in any other text.
    Reopen({Column("CODE", ftString, 10, true), Column("NAME", ftString, 20)},
           {{plat::DbValue::Str("A'1"), plat::DbValue::Str("uno")}});
    query.Delete();
    EXPECT_EQ(Statements(), (std::vector<String>{"delete from goods where CODE='A''1'"}));
}

TEST_F(RmoClientEdits, AnEditedBlobGoesAsABlobFrame)
{
    const String photo("\x89PNG\r\n\x1a\n\0\x01\xff", 11);
    Reopen({Column("ID", ftInteger, 0, true), Column("NAME", ftString, 20), Column("PHOTO", ftBlob)},
           {{plat::DbValue::Int(3), plat::DbValue::Str("Kiwi"), plat::DbValue::Null()}});
    query.Edit();
    query.FieldByName("PHOTO")->SetAsString(photo);
    query.Post();
    // The blob column is left out of the update and follows in a frame of its own, after the
    // statement was accepted.
    EXPECT_EQ(Statements(), (std::vector<String>{"Update goods Set NAME='Kiwi' where ID=3"}));
    // The service sends no reply to a blob frame, so Post can return before the frame has been
    // read.
    ASSERT_TRUE(rdbtest::WaitUntil([&] { return FramesOf(6).size() == 1; }));
    const Frame blob = FramesOf(6)[0];
    EXPECT_EQ(blob.text, "update goods set PHOTO=:Pbob where ID=3");
    ASSERT_GT(blob.blob.size(), 8u);
    // The header gives the 11 unpacked bytes, not the size of the zlib data after it.
    EXPECT_EQ(blob.blob.substr(0, 8), SizeHeader(photo.size()));
    EXPECT_EQ(ZDecompressStr(blob.blob.substr(8)), photo);
}

TEST_F(RmoClientEdits, InsertWithABlobReadsTheNewKeyAndSendsTheBlob)
{
    // A record set with a memo column, and the service's answer to the key query.
    Reopen({Column("ID", ftInteger, 0, true), Column("NAME", ftString, 20), Column("NOTE", ftMemo)}, {});
    // Set after Reopen has fetched the empty goods table, so the next open, which is the key
    // query, is answered with the single value 7.
    service.SetRecordSet(plat::WriteRowsetXml({Column("myid", ftInteger)}, {{plat::DbValue::Int(7)}}));

    query.Append();
    query.FieldByName("NAME")->SetAsString("Kiwi");
    query.FieldByName("NOTE")->SetAsString("una nota larga");
    query.Post();

    EXPECT_EQ(Statements(), (std::vector<String>{"insert into goods(NAME) values ('Kiwi')"}));
    ASSERT_EQ(FramesOf(2).size(), 1u);
    EXPECT_EQ(FramesOf(2)[0].text, "select max(ID) as myid from goods");
    // Blob updates have no reply: wait until the service has read the frame.
    ASSERT_TRUE(rdbtest::WaitUntil([&] { return FramesOf(6).size() == 1; }));
    const std::vector<Frame> blobs = FramesOf(6);
    EXPECT_EQ(blobs[0].text, "update goods set NOTE=:Pbob where ID=7");
    ASSERT_GT(blobs[0].blob.size(), 8u);
    // "una nota larga" is 14 bytes long before compression.
    EXPECT_EQ(blobs[0].blob.substr(0, 8), SizeHeader(14));
    EXPECT_EQ(ZDecompressStr(blobs[0].blob.substr(8)), "una nota larga");
    // The new key is written into the local record although the field is read-only, and the mark
    // is in place again afterwards. Without the key the next edit would have no condition to use.
    EXPECT_EQ(query.FieldByName("ID")->GetAsInteger(), 7);
    EXPECT_TRUE(query.FieldByName("ID")->GetReadOnly());
    EXPECT_TRUE(client.GetKeyFieldFound());

    // The next edit of the record is sent like any other.
    service.ClearFrames();
    query.Edit();
    query.FieldByName("NAME")->SetAsString("Kiwi 2");
    query.Post();
    EXPECT_EQ(Statements(), (std::vector<String>{"Update goods Set NAME='Kiwi 2' where ID=7"}));
    // The note was not touched in this edit, yet it is sent once more, just as unchanged plain
    // columns are.
    EXPECT_TRUE(rdbtest::WaitUntil([&] { return FramesOf(6).size() == 1; }));

    // A key query that finds no record is an error, not a key of 0.
    service.SetRecordSet(plat::WriteRowsetXml({Column("myid", ftInteger)}, {{plat::DbValue::Null()}}));
    // In SQL, max over no rows gives NULL. Taken as 0 it would send the blob to a record that does
    // not exist.
    query.Append();
    query.FieldByName("NAME")->SetAsString("Lima");
    EXPECT_THROW(query.Post(), EDatabaseError);
    query.Cancel();
}

TEST_F(RmoClient, TableNameComesFromTheOuterSelectOrTheOperationStops)
{
    // A table list gives its first name, and a "from" inside quotes or in a later subquery is
    // skipped. A subquery ahead of the outer "from", or in the table's place, is refused instead
    // of guessing a table that an update would then hit.
    const struct {
        const char* sql;
        const char* table;     // nullptr: refused with the message
        const char* message;
    } cases[] = {
        {"select * from goods", "goods", nullptr},
        {"SELECT a,b FROM Goods,prices where a=1", "Goods", nullptr},
        {"select *  from  goods", "goods", nullptr},
        {"select *\r\nfrom goods\r\nwhere ID=1", "goods", nullptr},
        {"select a\tfrom\tgoods", "goods", nullptr},
        {"select * from goods;", "goods", nullptr},
        {"select * from 商品表 where 名称='苹果'", "商品表", nullptr},
        {"select * from dbo.[Goods List] where ID=1", "dbo.[Goods List]", nullptr},
        {"select 'x from y' as a, count(*) from goods", "goods", nullptr},
        {"select * from goods where ID in (select ID from sold)", "goods", nullptr},
        {"update goods set a=1", nullptr, "无法自动提交，请先执行select"},
        {"select from goods", nullptr, "SQL语句错误！"},
        {"select * goods", nullptr, "SQL语句错误！"},
        {"select * from", nullptr, "SQL语句错误！"},
        {"select * from ,goods", nullptr, "SQL语句错误！"},
        {"select (select max(ID) from sold) as m, NAME from goods", nullptr, "SQL语句错误！"},
        {"select * from (select * from goods) g", nullptr, "SQL语句错误！"},
    };
    TADOQuery query(nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        query.SQL()->SetText(c.sql);
        if (c.table) {
            EXPECT_EQ(client.TableNameFromSQL(&query), c.table);
            continue;
        }
        // The list of message boxes grows through the loop, so the number before the call is
        // needed to show that exactly one was added.
        const size_t before = plat::test::MessageBoxes().size();
        // Queued before the call, because the message is shown inside it, ahead of the EAbort.
        plat::test::AnswerNextDialog(mrOk);
        EXPECT_THROW(client.TableNameFromSQL(&query), EAbort);
        const auto boxes = plat::test::MessageBoxes();
        ASSERT_EQ(boxes.size(), before + 1);
        EXPECT_EQ(boxes.back().text, c.message);
    }
    // The names come from the text of the statement alone: the client was never connected in this
    // test.
    EXPECT_TRUE(service.Frames().empty());
}

TEST_F(RmoClient, AKeepAliveGoesEveryThreeSecondsAndADroppedLinkIsReopened)
{
    client.SetUserName("cajero");
    client.SetPassword("pw");
    ASSERT_TRUE(Connect());
    // These two steps make up one interval of 3000 ms. In the second round a statement goes
    // between them, to show that nothing is sent at 2999.
    plat::test::Advance(2999);
    plat::test::Advance(1);
    EXPECT_TRUE(rdbtest::WaitUntil([&] { return service.KeepAlives() == 1; }));
    plat::test::Advance(2999);
    // A session's frames arrive in order: a keep-alive sent before this statement would
    // have arrived before it.
    EXPECT_EQ(client.ExecSQL("select 1"), 1);
    EXPECT_EQ(service.KeepAlives(), 1);
    plat::test::Advance(1);
    EXPECT_TRUE(rdbtest::WaitUntil([&] { return service.KeepAlives() == 2; }));

    // The service hangs up: the next tick finds the link down, the one after opens a new
    // session with hello and login, and no kind question.
    service.DropSession();
    // Cleared after the old session has ended, so the comparison at the end sees the frames of the
    // new session alone.
    service.ClearFrames();
    plat::test::Advance(TRmoClient::KeepAliveInterval);
    EXPECT_FALSE(client.GetLinkUp());
    // Still the first connection: the tick that finds the link down does not dial yet.
    EXPECT_EQ(service.Connections(), 1);
    plat::test::Advance(TRmoClient::KeepAliveInterval);
    ASSERT_TRUE(rdbtest::WaitUntil([&] { return !client.GetReconnecting(); }));
    EXPECT_TRUE(client.GetLinkUp());
    EXPECT_EQ(service.Sessions(), 2);
    // The login has no reply: the statement's reply shows it was read.
    EXPECT_EQ(client.ExecSQL("select 1"), 1);
    // The login text "cajero||pw" is 10 bytes (0x0A) and "select 1" is 8. No 00000378 appears,
    // because the kind known from the first session is kept.
    EXPECT_EQ(HexFrames(service.Received()),
              (std::vector<String>{kHello, "0000029A" "0000000A" + Hex("cajero||pw"),
                                   "00000001" "00000008" + Hex("select 1")}));
}

TEST_F(RmoClient, NoKeepAliveGoesBetweenARequestAndItsReply)
{
    ASSERT_TRUE(Connect());
    service.ClearFrames();
    // The tick falls due, but only the message loop runs it: a request that pumped
    // messages while it waits would let the ping in before its reply.
    plat::ActiveVirtualClock()->Advance(TRmoClient::KeepAliveInterval);
    // The delay is in real time and leaves the client waiting with an overdue tick; a request that
    // ran messages meanwhile would be caught.
    service.DelayNextReply(100);
    EXPECT_EQ(client.ExecSQL("select 1"), 1);
    service.DelayNextReply(100);
    TADOQuery query(nullptr);
    EXPECT_TRUE(client.OpenSQL(&query, "select * from goods"));
    EXPECT_EQ(service.KeepAlives(), 0);
    // Runs the overdue tick now that no request is under way, so the ping comes after both
    // statements.
    plat::test::RunUntilIdle();
    ASSERT_TRUE(rdbtest::WaitUntil([&] { return service.KeepAlives() == 1; }));
    EXPECT_EQ(HexFrames(service.Received()),
              (std::vector<String>{"00000001" "00000008" + Hex("select 1"),
                                   "00000002" "00000013" + Hex("select * from goods"), kKeepAlive}));
}

TEST_F(RmoClient, AFailedReconnectIsTriedAgainOnLaterTicks)
{
    ASSERT_TRUE(Connect());
    // The session is dropped before listening is switched off, since the service looks at that
    // setting between sessions.
    service.DropSession();
    service.SetListening(false);
    ASSERT_TRUE(TickUntil([&] { return !client.GetLinkUp(); }));
    // With the link known to be down, this tick starts the worker, whose connection is refused.
    // Closing stays false, and so later ticks go on trying.
    plat::test::Advance(TRmoClient::KeepAliveInterval);
    ASSERT_TRUE(rdbtest::WaitUntil([&] { return !client.GetReconnecting(); }));
    EXPECT_FALSE(client.GetLinkUp());
    EXPECT_FALSE(client.GetClosing());

    service.SetListening(true);
    EXPECT_TRUE(TickUntil([&] { return client.GetLinkUp(); }));
    EXPECT_EQ(service.Sessions(), 2);
}

TEST_F(RmoClient, ARefusedHelloOnReconnectLeavesTheLinkDown)
{
    ASSERT_TRUE(Connect());
    service.SetHelloReply(0);
    service.DropSession();
    ASSERT_TRUE(TickUntil([&] { return !client.GetLinkUp(); }));
    // Refused hellos count as sessions too, so a count of 2 shows that the reconnect reached the
    // service and was turned down there.
    ASSERT_TRUE(TickUntil([&] { return service.Sessions() == 2; }));
    ASSERT_TRUE(rdbtest::WaitUntil([&] { return !client.GetReconnecting(); }));
    EXPECT_FALSE(client.GetLinkUp());
    EXPECT_FALSE(client.GetValidSocket());
    EXPECT_THROW(client.ExecSQL("select 1"), ERemoteLinkError);

    service.SetHelloReply(1001);
    // A refusal doesn't stop the timer from trying: once the service accepts hellos again, a later
    // tick brings the link back.
    EXPECT_TRUE(TickUntil([&] { return client.GetLinkUp(); }));
    EXPECT_EQ(client.ExecSQL("select 1"), 1);
}

TEST_F(RmoClient, OnlyOneReconnectRunsAtATime)
{
    ASSERT_TRUE(Connect());
    service.SetHelloUnanswered(true);
    service.DropSession();
    ASSERT_TRUE(TickUntil([&] { return !client.GetLinkUp(); }));
    plat::test::Advance(TRmoClient::KeepAliveInterval);
    // The worker waits for a hello reply that does not come until the service hangs up;
    // the ticks meanwhile neither ping nor start another worker.
    ASSERT_TRUE(rdbtest::WaitUntil([&] { return service.Sessions() == 2; }));
    for (int i = 0; i < 3; ++i) {
        plat::test::Advance(TRmoClient::KeepAliveInterval);
        EXPECT_TRUE(client.GetReconnecting());
        EXPECT_EQ(client.GetKeepAliveTimer()->GetTag(), 1);
    }
    // While the worker waits for its hello reply, a statement fails and does not get mixed into
    // the exchange.
    EXPECT_THROW(client.ExecSQL("select 1"), ERemoteLinkError);
    service.SetHelloUnanswered(false);
    service.DropSession();
    ASSERT_TRUE(rdbtest::WaitUntil([&] { return !client.GetReconnecting(); }));
    EXPECT_FALSE(client.GetLinkUp());
    EXPECT_EQ(service.KeepAlives(), 0);

    EXPECT_TRUE(TickUntil([&] { return client.GetLinkUp(); }));
    // Three hellos: the first connection, the one left unanswered and the one that succeeded. The
    // three ticks during the wait added none.
    EXPECT_EQ(service.Sessions(), 3);
}

TEST_F(RmoClient, AClosedLinkIsNotReopened)
{
    ASSERT_TRUE(Connect());
    client.CloseLink();
    EXPECT_TRUE(client.GetClosing());
    // An interval or two is enough to reopen a link that broke by itself, so three without a
    // connection show that closing on purpose ends the retries.
    for (int i = 0; i < 3; ++i)
        plat::test::Advance(TRmoClient::KeepAliveInterval);
    EXPECT_FALSE(client.GetReconnecting());
    EXPECT_EQ(service.Connections(), 1);
    EXPECT_EQ(service.KeepAlives(), 0);
}

TEST_F(RmoClient, ClosingOrFreeingWaitsForARunningReconnect)
{
    ASSERT_TRUE(Connect());
    service.DropSession();
    ASSERT_TRUE(TickUntil([&] { return !client.GetLinkUp(); }));
    // Starts the worker. CloseLink must wait until it has ended, or the worker could bring up the
    // link just after the caller closed it; the flag is therefore checked without any further
    // waiting.
    plat::test::Advance(TRmoClient::KeepAliveInterval);
    client.CloseLink();
    EXPECT_FALSE(client.GetReconnecting());
    EXPECT_TRUE(client.GetClosing());
    EXPECT_FALSE(client.GetValidSocket());

    auto* other = new TRmoClient();
    ASSERT_TRUE(other->Connect("127.0.0.1", service.Port()));
    // Limits the worker's wait for a hello that is never answered, and with it the time the delete
    // below spends waiting for the worker.
    other->SetIoTimeoutMs(1000);
    service.SetHelloUnanswered(true);
    service.DropSession();
    for (int i = 0; i < 6 && !other->GetReconnecting(); ++i)
        plat::test::Advance(TRmoClient::KeepAliveInterval);
    ASSERT_TRUE(other->GetReconnecting());
    // Freed while the reconnect is running: the destructor has to wait for the worker, which would
    // otherwise go on using a deleted client.
    delete other;
}

}  // namespace

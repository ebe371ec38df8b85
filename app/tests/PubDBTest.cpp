/*
 * Exercises the till's database helpers against a demo database: connecting from the settings
 * file, judging collations, reading rows, running statements and building SQL text. Tests that
 * reach the database construct a DemoAppDir first and then rely on the global DBConnection leading
 * to the catalog KVDEMO. Outcomes are read from return values and exceptions, and also from
 * globals the helpers leave behind, such as RecordBuffer, ConnectDBFailure and QueryFailure. The
 * helpers report a failed statement differently (a code, emptied lists, an exception, or a box and
 * then an abort), and the tests pin which does what.
 */
#include "DemoFixture.h"

#include "app/Statements.h"

#include "platform/core/Exceptions.h"
#include "platform/core/FormatSettings.h"
#include "platform/core/Variant.h"
#include "platform/ui/testing/TestRobot.h"

namespace {

using apptest::DemoAppDir;

// Server, user and catalog go in as Base64 while the password key stays empty. Writing the file
// changes no connection by itself; the settings count only once the test calls ConnectDB.
void WriteConnection(const DemoAppDir& dir, const String& server, const String& user, const String& catalog)
{
    dir.WriteFile("App_Ini/DBINI.Conf", "[DBINFO]\r\nSysDBName=" + Base64Encode(server) + "\r\nSysUserName=" +
                                            Base64Encode(user) + "\r\nSysPasswd=\r\nSysUseDB=" +
                                            Base64Encode(catalog) + "\r\n");
}

TEST(AppPubDB, ConnectDBWithABlankValueKeepsTheOldConnection)
{
    DemoAppDir dir;
    // The pointer is kept so that the loop can show a refusal happens before the connection object
    // is replaced.
    TADOConnection* before = DBConnection;
    ASSERT_NE(before, nullptr);
    // Each case blanks one of the three values, and a value of spaces alone counts as blank just
    // like an empty one.
    struct Case {
        const char* server;
        const char* user;
        const char* catalog;
    } cases[] = {
        {"   ", "sa", "KVDEMO"},
        {"sqlite:Data", "", "KVDEMO"},
        {"sqlite:Data", "sa", "  "},
    };
    for (const Case& c : cases) {
        WriteConnection(dir, c.server, c.user, c.catalog);
        EXPECT_FALSE(ConnectDB()) << c.server << "/" << c.user << "/" << c.catalog;
        EXPECT_EQ(DBConnection, before);
    }
    // An unchanged pointer could still be a closed connection, so a real query goes through it.
    EXPECT_EQ(apptest::Scalar("Select Count(*) From KV_FRONTLIST"), "1");
}

// Unlike a blank value, a complete setting that names a missing catalog does take effect:
// ConnectDB returns false, yet the catalog name and the connection are already the new ones.
TEST(AppPubDB, ConnectDBReplacesTheConnectionEvenWhenItFails)
{
    DemoAppDir dir;
    EXPECT_EQ(CatalogName, "KVDEMO");
    EXPECT_NE(DBConnection->GetConnectionString().find("Initial Catalog=KVDEMO;Data Source=sqlite:Data"),
              String::npos);
    WriteConnection(dir, "sqlite:Data", "sa", "NOSUCHDB");
    EXPECT_FALSE(ConnectDB());
    EXPECT_EQ(CatalogName, "NOSUCHDB");
    EXPECT_NE(ConnectDBFailure.find("NOSUCHDB"), String::npos) << ConnectDBFailure;
    ASSERT_NE(DBConnection, nullptr);
    // The connection object exists but leads to a missing catalog, so the read answers -1 instead
    // of throwing.
    EXPECT_EQ(SelectRecordToBuffer(RecordBuffer, 35, SqlFrontUsers()), -1);
    WriteConnection(dir, "sqlite:Data", "sa", "KVDEMO");
    EXPECT_TRUE(ConnectDB());
    // A successful connect also clears the failure text left by the attempt before it.
    EXPECT_EQ(ConnectDBFailure, "");
}

// Acceptance needs both code page 936 and style bit 0. 196609 is 196608 + 1, so the bit is set and
// Chinese_PRC_CI_AS passes, while 196608 fails on case alone. The UTF8 row has the bit and a
// Chinese_PRC name but is refused for its code page 65001.
TEST(AppPubDB, OnlyCaseInsensitiveChineseCollationsAreAccepted)
{
    // Code page and comparison style as the server reports them (style bit 0: case ignored).
    struct Case {
        const char* name;
        Integer codePage;
        Integer style;
        bool accepted;
    } cases[] = {
        {"Chinese_PRC_CI_AS", 936, 196609, true},
        {"Chinese_PRC_Stroke_CI_AI", 936, 196611, true},
        {"Chinese_PRC_CS_AS", 936, 196608, false},
        {"Chinese_PRC_BIN", 936, 0, false},
        {"Latin1_General_CI_AS", 1252, 196609, false},
        {"SQL_Latin1_General_CP1_CI_AS", 1252, 196609, false},
        {"Chinese_Taiwan_Stroke_CI_AS", 950, 196609, false},
        {"Chinese_PRC_100_CI_AS_SC_UTF8", 65001, 196609, false},
        {"", 0, 0, false},
    };
    for (const Case& c : cases) {
        const String fault = DatabaseCollationFault(c.name, c.codePage, c.style);
        EXPECT_EQ(fault.empty(), c.accepted) << c.name;
        // An empty name is left out because searching for an empty string succeeds in any text and
        // would prove nothing.
        if (!c.accepted && *c.name) {
            EXPECT_NE(fault.find(c.name), String::npos) << fault;
        }
    }
}

TEST(AppPubDB, SelectRecordToBufferAnswersAndClearsTheSlots)
{
    DemoAppDir dir;
    // Filling the slots first makes a value surviving from an earlier read visible.
    RecordBuffer.fill("stale");
    EXPECT_EQ(SelectRecordToBuffer(RecordBuffer, 35, SqlLoginTerminal(apptest::kTestAddress)), 1);
    EXPECT_EQ(RecordBuffer[0], apptest::kTestAddress);
    EXPECT_EQ(RecordBuffer[1], DemoTerminalCode);
    EXPECT_EQ(RecordBuffer[2], "Caja 1 收银台");
    EXPECT_EQ(RecordBuffer[3], "");
    // Slot 35 exists although 35 is the number passed, so the buffer has at least 36 slots, and
    // this last checked one is cleared too.
    EXPECT_EQ(RecordBuffer[35], "");

    RecordBuffer.fill("stale");
    // No matching row answers 0 and a failed statement below answers -1. Both leave every slot
    // empty, so a caller can tell them apart only by the return value.
    EXPECT_EQ(SelectRecordToBuffer(RecordBuffer, 35, SqlLoginTerminal("10.9.9.9")), 0);
    for (const String& slot : RecordBuffer)
        EXPECT_EQ(slot, "");

    RecordBuffer.fill("stale");
    EXPECT_EQ(SelectRecordToBuffer(RecordBuffer, 35, "Select Nothing From KV_NOWHERE"), -1);
    for (const String& slot : RecordBuffer)
        EXPECT_EQ(slot, "");
}

TEST(AppPubDB, ExecuteSQLCountsRowsOrRaisesWithTheStatement)
{
    DemoAppDir dir;
    // The result is the number of rows the update touched.
    EXPECT_EQ(ExecuteSQL("Update KV_GOOD_FUNEW Set AGVisible=1"), 4);
    const String bad = "Insert Into KV_NOWHERE Values(1)";
    try {
        ExecuteSQL(bad);
        FAIL() << "no exception";
    } catch (const Exception& e) {
        // The message ends with the whole statement after a carriage return, so the text shown
        // tells which SQL failed.
        EXPECT_EQ(e.Message(), "无法继续执行，请联系管理员\r" + bad);
    }
}

TEST(AppPubDB, OpenQuerySQLShowsItsMessageAndAbortsSilently)
{
    DemoAppDir dir;
    plat::test::PlatformScope platform;
    TADOQuery query(nullptr);
    OpenQuerySQL(SqlSupervisorPassword(), &query);
    EXPECT_EQ(query.FieldByName("TKeyValue1")->GetAsString(), "888");
    OpenQuerySQL(SqlFrontUsers(), &query);   // the same query opens again with another statement
    EXPECT_EQ(query.RecordCount(), 3);

    // The failure is said with the database's error, as every failed read of the till.
    plat::test::AnswerNextDialog(mrOk);
    // The answer is queued beforehand because the box opens inside the call. EAbort follows it as
    // the silent exception, which unwinds the caller without a second message.
    EXPECT_THROW(OpenQuerySQL("Select * From KV_NOWHERE", &query), EAbort);
    const auto boxes = plat::test::MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, String(kQueryFailureText) + "\r" + QueryFailure);
    EXPECT_NE(QueryFailure.find("KV_NOWHERE"), String::npos) << QueryFailure;
    EXPECT_EQ(boxes[0].caption, "错误信息");
    // The same query object works again after the failure, and the success empties QueryFailure,
    // so that text describes the latest opening only.
    OpenQuerySQL(SqlFrontUsers(), &query);
    EXPECT_EQ(QueryFailure, "");
}

TEST(AppPubDB, FillStringListsFillsTheGivenListsOnly)
{
    DemoAppDir dir;
    TStringList codes, names;
    // If the list were not cleared first, this entry would push the rows down and names[1] would
    // hold the first user instead of the second.
    names.Add("old");
    FillStringLists(SqlFrontUsers(), &codes, &names);
    ASSERT_EQ(codes.Count(), 3);
    EXPECT_EQ(codes[0], "001");
    EXPECT_EQ(names[1], "Li Wei 李伟");
    // A null list is skipped. The count of 3 instead of 6 shows that a refill replaces the rows.
    FillStringLists(SqlFrontUsers(), nullptr, &names);
    EXPECT_EQ(names.Count(), 3);
    // A failed statement raises nothing here; it leaves both lists empty, which looks the same as
    // a result without rows.
    FillStringLists("Select Bad From KV_NOWHERE", &codes, &names);
    EXPECT_EQ(codes.Count(), 0);
    EXPECT_EQ(names.Count(), 0);
}

TEST(AppPubDB, TextAndNumbersGoIntoSqlSafely)
{
    EXPECT_EQ(SqlEscape("O'Brien"), "O''Brien");
    // The template supplies the outer quotes and FormatSQL doubles those inside the argument, so
    // the text stays one literal and its Or never becomes a condition. A plain %f gives two
    // decimals: 2.5 becomes 2.50.
    EXPECT_EQ(FormatSQL("Where TName='%s' And X=%d And P=%f", {String("x' Or '1'='1"), 7, 2.5}),
              "Where TName='x'' Or ''1''=''1' And X=7 And P=2.50");
    // With a decimal comma, 1234,50 would read as two values in an SQL list, so FormatSQL has to
    // write a point whatever the settings say.
    TFormatSettings comma = FormatSettings;
    comma.DecimalSeparator = ',';
    comma.ThousandSeparator = '.';
    FormatSettingsScope scope(comma);
    // 1234.5 gets no thousands separator, and 0.125, a tie that binary holds exactly, rounds up to
    // 0.13.
    EXPECT_EQ(FormatSQL("%f|%.2f|%s", {1234.5, 0.125, "a'b"}), "1234.50|0.13|a''b");
    // The caller's settings are still in force after the call.
    EXPECT_EQ(FormatSettings.DecimalSeparator, ',');
}

TEST(AppPubDB, EveryKindOfTextArgumentIsEscaped)
{
    const String text = "李'伟";
    const WideString wide = u"李'伟";
    const Variant narrowVariant(text), wideVariant(wide), number(7), fraction(2.5);
    // The statements are built while this array is initialised, so the loop only compares finished
    // text. A lone quote character is doubled inside the template's two quotes, which makes four.
    struct Case {
        const char* kind;
        String sql;
        const char* expected;
    } cases[] = {
        {"String", FormatSQL("X='%s'", {text}), "X='李''伟'"},
        {"char text", FormatSQL("X='%s'", {"李'伟"}), "X='李''伟'"},
        {"char", FormatSQL("X='%s'", {'\''}), "X=''''"},
        {"WideString", FormatSQL("X='%s'", {wide}), "X='李''伟'"},
        {"wide char", FormatSQL("X='%s'", {u'\''}), "X=''''"},
        {"Variant text", FormatSQL("X='%s'", {narrowVariant}), "X='李''伟'"},
        {"Variant wide text", FormatSQL("X='%s'", {wideVariant}), "X='李''伟'"},
        {"Variant numbers", FormatSQL("X=%d And Y=%f", {number, fraction}), "X=7 And Y=2.50"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.sql, String(c.expected)) << c.kind;

    // A variant without a value SQL can hold is refused, not written as some text.
    const Variant empty, null = Null();
    EXPECT_THROW(FormatSQL("X='%s'", {empty}), EConvertError);
    EXPECT_THROW(FormatSQL("X='%s'", {null}), EConvertError);
}

} // namespace

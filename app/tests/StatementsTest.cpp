// Every statement the till sends, run on the demo database through the embedded
// provider, with the answers the screens rely on.
#include "DemoFixture.h"

#include "app/CurrSaleLines.h"
#include "app/Statements.h"

#include "platform/core/Clock.h"
#include "platform/core/DateTime.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/core/Strings.h"
#include "platform/testmain/TestPaths.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>

namespace {

using apptest::DemoAppDir;
using apptest::Query;
using apptest::Rows;
using apptest::Scalar;

// Query hands back every column as text, so an amount is turned into a number before it is
// compared. The check then holds whether the provider writes 2 or 2.00.
Double Num(const String& text)
{
    return StrToFloat(text);
}

TEST(AppStatements, LoginAndTerminal)
{
    DemoAppDir dir;
    // The list holds code 003, while SqlActiveCashier gives no row for it below: being listed does
    // not mean a cashier may log in. The size is asserted first because users[2] would read past
    // the end of a shorter answer.
    const Rows users = Query(SqlFrontUsers());
    ASSERT_EQ(users.size(), 3u);
    EXPECT_EQ(users[0], (std::vector<String>{"001", "Ana García 安娜"}));
    EXPECT_EQ(users[2][0], "003");

    // SelectRecordToBuffer answers the number of rows found and leaves the row's columns in the
    // shared RecordBuffer, counted from 0. The next call uses the same buffer, so its values are
    // checked right after the call that filled them.
    EXPECT_EQ(SelectRecordToBuffer(RecordBuffer, 35, SqlLoginTerminal(apptest::kTestAddress)), 1);
    EXPECT_EQ(RecordBuffer[1], DemoTerminalCode);

    // Stopped cashiers and codes that are no code (a quote, an injection) give no row.
    struct Cashier {
        const char* code;
        Integer expected;
    } cashiers[] = {{"001", 1}, {"002", 1}, {"003", 0}, {"004", 0}, {"O'Brien", 0}, {"001' Or '1'='1", 0}};
    for (const Cashier& c : cashiers)
        EXPECT_EQ(SelectRecordToBuffer(RecordBuffer, 35, SqlActiveCashier(c.code)), c.expected) << c.code;
    // Asked again after the loop because the last codes tried there gave no row; the buffer has to
    // hold cashier 002 before its columns are checked.
    EXPECT_EQ(SelectRecordToBuffer(RecordBuffer, 35, SqlActiveCashier("002")), 1);
    EXPECT_EQ(RecordBuffer[0], "Li Wei 李伟");
    EXPECT_EQ(RecordBuffer[1], "002");
    EXPECT_EQ(RecordBuffer[2], Base64Encode("456"));

    EXPECT_EQ(Query(SqlConnectionTest()).size(), 1u);
}

TEST(AppStatements, ServerCatalogueOnTheMasterCatalog)
{
    DemoAppDir dir;
    // This statement runs against the master catalog, so it gets a connection of its own instead
    // of the shared DBConnection. The query is declared after the connection and is therefore
    // destroyed before it.
    TADOConnection master(nullptr);
    master.SetConnectionString("Provider=SQLOLEDB.1;User ID=sa;Password=;Initial Catalog=master;Data Source=sqlite:Data");
    TADOQuery query(nullptr);
    query.SetConnection(&master);
    query.SQL()->Add(SqlDatabaseCatalogue());
    query.Open();
    ASSERT_EQ(query.RecordCount(), 1);
    EXPECT_EQ(query.Fields()->GetField(0)->GetAsString(), "1");
    EXPECT_EQ(query.Fields()->GetField(1)->GetAsString(), "KVDEMO");
    EXPECT_EQ(query.Fields()->GetField(2)->GetAsString(), "KVDEMO");
}

TEST(AppStatements, CustomersListSearchInsertUpdateDelete)
{
    DemoAppDir dir;
    // The list comes with the highest code first: KH00004 is at index 0 and KH00001 at index 3.
    // The 14 columns are counted too, so adding or dropping one in the statement shows up here.
    Rows all = Query(SqlCustomerList());
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all[0][1], "KH00004");
    EXPECT_EQ(all[0].size(), 14u);
    EXPECT_EQ(all[3][1], "KH00001");

    EXPECT_EQ(Query(SqlCustomerSearch("Bar O'Brien")).size(), 1u);
    // The percent signs come from the caller and act as wildcards. Lower-case puerto still finds
    // one customer, so the search does not depend on case.
    EXPECT_EQ(Query(SqlCustomerSearch("%puerto%")).size(), 1u);
    EXPECT_EQ(Query(SqlCustomerSearch("x' Or '1'='1")).size(), 0u);
    EXPECT_EQ(Query(SqlCustomerSearch("'; Delete From KV_CUSTOMLIST; --")).size(), 0u);
    // No rows from the search above would not prove that the Delete inside its text stayed plain
    // text. The four customers still being there does.
    EXPECT_EQ(Query(SqlCustomerList()).size(), 4u);

    // The largest order number is 4, so the customer added below goes in with 5, and the same
    // statement then answers 5.
    EXPECT_EQ(Scalar(SqlMaxCustomerOrder()), "4");
    TCustomerFields f;
    f.Name = "O'Neil's Café 咖啡馆";
    f.NameJian = "O'Neil";
    f.Person = "Ann O'Neil";
    f.Memo = "x' Or '1'='1";
    EXPECT_EQ(ExecuteSQL(SqlInsertCustomer("KH00005", f, 0, 5)), 1);
    // No customer has the code KH99999, so this row can only be found by its name. The next lookup
    // finds it by code, written in lower case, so either one is enough and the case of the code
    // does not matter.
    EXPECT_EQ(SelectRecordToBuffer(RecordBuffer, 35, SqlCustomerByCodeOrName("KH99999", "O'Neil's Café 咖啡馆")), 1);
    EXPECT_EQ(RecordBuffer[0], "KH00005");
    EXPECT_EQ(SelectRecordToBuffer(RecordBuffer, 35, SqlCustomerByCodeOrName("kh00005", "")), 1);
    EXPECT_EQ(Scalar(SqlMaxCustomerOrder()), "5");

    // The insert is not given a TID, so it is read back by code. The update, the checks and the
    // delete below all go by this number.
    const Integer tid = StrToInt(Scalar("Select TID From KV_CUSTOMLIST Where TNumCode='KH00005'"));
    Rows one = Query(SqlCustomerById(tid));
    ASSERT_EQ(one.size(), 1u);
    // Only the phone changes here. The same f still carries the name and memo from the insert, so
    // the update sends them again, and the memo with its quotes must come through a second time
    // unchanged.
    f.Phone = "91 555 00 00";
    EXPECT_EQ(ExecuteSQL(SqlUpdateCustomer(f, 1, tid)), 1);
    one = Query(SqlCustomerById(tid));
    EXPECT_EQ(Scalar("Select TPhone From KV_CUSTOMLIST Where TID=" + IntToStr(tid)), "91 555 00 00");
    EXPECT_EQ(Scalar("Select TMemo From KV_CUSTOMLIST Where TID=" + IntToStr(tid)), "x' Or '1'='1");
    EXPECT_EQ(Scalar("Select TStopFlag From KV_CUSTOMLIST Where TID=" + IntToStr(tid)), "1");
    EXPECT_EQ(ExecuteSQL(SqlDeleteCustomer(tid)), 1);
    EXPECT_EQ(Query(SqlCustomerList()).size(), 4u);

    // The first customer of an empty table: no largest order number yet.
    ExecuteSQL("Delete From KV_CUSTOMLIST");
    EXPECT_EQ(Scalar(SqlMaxCustomerOrder()), "");
}

TEST(AppStatements, SaleScreenOpening)
{
    DemoAppDir dir;
    Rows rule = Query(SqlPriceAgeRule());
    ASSERT_EQ(rule.size(), 1u);
    // The whole row is compared at once, which fixes the order and number of the columns as well
    // as their values.
    EXPECT_EQ(rule[0], (std::vector<String>{"2", "1", "180", "", "2024-01-01 00:00:00"}));

    Rows terminal = Query(SqlTerminalByIP(apptest::kTestAddress));
    ASSERT_EQ(terminal.size(), 1u);
    EXPECT_EQ(terminal[0][1], DemoTerminalCode);
    EXPECT_TRUE(Query(SqlTerminalByIP("10.1.1.1")).empty());

    TADOQuery layout(nullptr);
    OpenQuerySQL(SqlSaleGridLayout(), &layout);
    ASSERT_EQ(layout.RecordCount(), 22);
    String headings;
    // The visible names are joined in row order with a bar after each, so one comparison covers
    // all 22 texts and their order. The spaces around some headings are part of the stored text
    // and must match too.
    for (layout.First(); !layout.Eof(); layout.Next())
        headings += layout.FieldByName("TVisibleName")->GetAsString() + "|";
    EXPECT_EQ(headings, "F|序号|内部码|   商品条码   |   商品名称   |商品中名|规格|单位|型号|产地|分类|税率|预留一|"
                        "预留二|预留三|预留四|预留五|成本价|数量|售价|合计|描述|");
    // The loop above left the cursor past the last row. It has to go back before fields are read:
    // the first row, headed F, is a hidden column of width 0.
    layout.First();
    EXPECT_EQ(layout.FieldByName("TVisible")->GetAsString(), "0");
    EXPECT_EQ(layout.FieldByName("TWidth")->GetAsString(), "0");

    EXPECT_EQ(Query(SqlHeadingStyle())[0], (std::vector<String>{"1", "38", "22", "11192063", "12639424"}));
    EXPECT_EQ(Query(SqlSupervisorPassword())[0][1], "888");
}

TEST(AppStatements, ArticlesByCodeNameAndLookup)
{
    DemoAppDir dir;
    // Every barcode is a valid, unique EAN-13; the secondary barcodes too.
    const Rows codes = Query("Select GBarcode,GFuBarCode From KV_View_GoodListInfo");
    ASSERT_GE(codes.size(), 30u);
    // One set takes both barcode columns, so a secondary barcode that equals another article's
    // main barcode fails as well, not just a repeat within one column.
    std::set<String> seen;
    for (const auto& row : codes) {
        for (const String& code : row) {
            if (code.empty())
                continue;
            // The length is asserted before the digits are read, because the check below goes up
            // to code[12].
            ASSERT_EQ(code.size(), 13u) << code;
            // Digits at even positions count once and those at odd positions three times. For
            // 8412340000374 the first twelve give 8+12+1+6+3+12+0+0+0+0+3+21 = 66, and 10 - 6 = 4
            // is the last digit. The outer remainder turns 10 into 0 when the sum ends in 0.
            Integer sum = 0;
            for (int i = 0; i < 12; ++i)
                sum += (code[size_t(i)] - '0') * (i % 2 ? 3 : 1);
            EXPECT_EQ((10 - sum % 10) % 10, code[12] - '0') << code;
            EXPECT_TRUE(seen.insert(code).second) << code;
        }
    }

    // The first row of the view is the article used from here on. The names, price and type
    // expected below belong to it, so demo data that puts another article first would change them
    // all.
    const String main = codes[0][0];
    const String second = codes[0][1];
    ASSERT_FALSE(second.empty());
    for (const String& code : {main, second}) {
        Rows article = Query(SqlArticleByCode(code));
        ASSERT_EQ(article.size(), 1u) << code;
        EXPECT_EQ(article[0].size(), 21u);
    }
    TADOQuery byCode(nullptr);
    OpenQuerySQL(SqlArticleByCode(main), &byCode);
    EXPECT_EQ(byCode.FieldByName("GNameX")->GetAsString(), "Arroz largo 1kg");
    EXPECT_EQ(byCode.FieldByName("GNameC")->GetAsString(), "长粒米1公斤");
    EXPECT_EQ(byCode.FieldByName("RTypeName")->GetAsString(), "Alimentación 食品");
    EXPECT_DOUBLE_EQ(byCode.FieldByName("GSalePrice")->GetAsFloat(), 1.15);
    EXPECT_DOUBLE_EQ(byCode.FieldByName("SSui")->GetAsFloat(), 10);
    // This lookup accepts the secondary barcode but wants a whole value: Arroz, only the start of
    // the article's name, finds nothing.
    EXPECT_EQ(Query(SqlArticleByNameField(second)).size(), 1u);
    EXPECT_TRUE(Query(SqlArticleByNameField("Arroz")).empty());

    Rows found = Query(SqlArticleNameSearch("饼干"));
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0][1], "Galletas María");
    EXPECT_EQ(found[1][1], "OF. Galletas pack 3");
    EXPECT_EQ(Query(SqlArticleNameSearch("galletas")).size(), 2u);
    EXPECT_EQ(Query(SqlArticleNameSearch("it's")).size(), 0u);
    // The pattern has two places for the search text. Filled with the same text in both, it must
    // equal what the function builds, so the two forms cannot drift apart.
    EXPECT_EQ(Format(SqlArticleNameSearchPattern, {String("té"), String("té")}), SqlArticleNameSearch("té"));

    EXPECT_EQ(Query(SqlLookupFirst).size(), codes.size());
    EXPECT_EQ(Query(SqlLookupSearch("OF.")).size(), 4u);
    // Twelve of the thirteen digits are enough, so the lookup matches part of a barcode. One row
    // is expected because the first twelve digits determine the last: two different valid barcodes
    // cannot share them.
    EXPECT_EQ(Query(SqlLookupSearch(main.substr(0, 12))).size(), 1u);
    EXPECT_EQ(Query(SqlLookupSearch(second)).size(), 1u);
    EXPECT_EQ(Query(SqlLookupSearch("绿茶")).size(), 2u);

    TADOQuery photo(nullptr);
    OpenQuerySQL(SqlArticlePhoto(main), &photo);
    ASSERT_EQ(photo.RecordCount(), 1);
    // The picture arrives as raw bytes in a String. A JPEG starts with FF D8 FF and ends with FF
    // D9, so checking both ends shows that the data was neither cut short nor changed as text. The
    // size is asserted first because the tail is taken from size - 2.
    const String jpeg = photo.FieldByName("ESPHOTO")->GetAsString();
    ASSERT_GT(jpeg.size(), 100u);
    EXPECT_EQ(jpeg.substr(0, 3), "\xFF\xD8\xFF");
    EXPECT_EQ(jpeg.substr(jpeg.size() - 2), "\xFF\xD9");
    // Photos are found by the main barcode only; the secondary barcode of the same article gives
    // no row.
    EXPECT_TRUE(Query(SqlArticlePhoto(second)).empty());
}

// A line and a head go in with their values bound, and are stored as the same line and
// head written with their values as literals: the same numbers to the last bit, of the
// same storage classes (a whole amount an integer, as the numeric columns make of a
// literal), the same texts and dates.
TEST(AppStatements, ALineOrHeadIsStoredAsItsLiteralStatementStoresIt)
{
    DemoAppDir dir;
    // The name is also the key that pairs a bound line with its literal twin, so each case needs a
    // different one.
    struct LineCase {
        const char* name;
        Double price, count, total, discount, discountMoney;
    } cases[] = {
        {"whole amounts", 2, 1, 2, 0, 2},
        {"cents", 1.15, 2, 2.30, 10, 2.07},
        {"halves of a cent and a third", 2.675, 3, 8.025, 100.0 / 3, 5.35},
        {"sixth decimals", 0.10, 7, 0.70, 12.3456785, 0.6135802549},
        {"large and negative", 123456.785, -1, -123456.785, 0.0000005, -98765.4321},
        {"comma-looking name 'quoted'", 1e-7, 0, 0, 99.9999995, 1e6},
        // SQLite reads these texts one bit off the nearest double the C library gives.
        {"decimals SQLite reads its own way", 0.01, 1, 0.01, 77897.995766, 52182.888508},
    };
    TADOQuery query(nullptr);
    query.SetConnection(DBConnection);
    // Numbers the cases from 1. The digit is pasted into the minutes as 10:0 plus k, so the dates
    // stay well formed for up to nine cases.
    Integer k = 0;
    for (const LineCase& c : cases) {
        ExecOn(&query, SqlInsertSaleLine("BOUND", "1", c.name, c.price, c.count, c.total, c.discount, c.discountMoney));
        // The literal form rounds price, count and total to two decimals, so a price of 1e-7 is
        // written as 0.00. The bound statement gets the unrounded number and has to arrive at the
        // same stored value.
        ExecuteSQL(FormatSQL("Insert Into KV_SALE_TABLE(DSaleDan,DBarcode,DGoodName,DSalePrice,DSaleCount,"
                             "DTotal,DZheKou,DZheMoney)Values('%s','%s','%s',%.2f,%.2f,%.2f,%f,%f)",
                             {"LITERAL", "1", c.name, c.price, c.count, c.total, c.discount, c.discountMoney}));
        // The heads tell their case by the cashier; the customer is a text of the case.
        const String man = IntToStr(++k);
        // Twenty characters of the quoted case end right after its opening quote. The head is
        // therefore also tested with a single unpaired quote, which would break a literal that did
        // not escape it.
        const String customer = String(c.name).substr(0, 20);
        ExecOn(&query, SqlInsertSaleHead("BOUND", "B" + man, "2024-03-02 10:0" + man + ":00", c.count, c.total,
                                         c.discount, c.discountMoney, customer, man));
        ExecuteSQL(FormatSQL("Insert Into KV_SALE_MAIN(SSalePOS,SSaleDan,SSaleDate,SSaleCount,SSaleMoney,"
                             "SSaleZheKou,SSaleZheMoney,SSaleCustom,SSaleInfo1,SSaleInfo2,SSaleInfo3,"
                             "SSaleMan,SDanFlag)Values('%s','%s','%s',%.2f,%.2f,%f,%f,'%s','%s','%s','%s','%s',0)",
                             {"LITERAL", "L" + man, "2024-03-02 10:0" + man + ":00", c.count, c.total, c.discount,
                              c.discountMoney, customer, "", "", "", man}));
    }
    // Joins the table to itself, the bound row to the literal row of the same case, and counts the
    // pairs whose column agrees in value and storage class. All seven must. Is is used rather than
    // = because it also holds for two NULLs, which = would drop from the count.
    const auto sameIn = [&](const String& table, const String& pair, const String& bound, const String& literal,
                            const String& column) {
        SCOPED_TRACE(column);
        EXPECT_EQ(Scalar("Select Count(*) From " + table + " b Join " + table + " l On l." + pair + " = b." + pair +
                         " Where b." + bound + " And l." + literal + " And b." + column + " Is l." + column +
                         " And typeof(b." + column + ") = typeof(l." + column + ")"),
                  IntToStr(Integer(std::size(cases))));
    };
    // DSaleDan is left out because it is what tells the two sets apart; SSalePOS and SSaleDan are
    // left out for the heads likewise.
    for (const String column : {"DBarcode", "DGoodName", "DSalePrice", "DSaleCount", "DTotal", "DZheKou", "DZheMoney"})
        sameIn("KV_SALE_TABLE", "DGoodName", "DSaleDan = 'BOUND'", "DSaleDan = 'LITERAL'", column);
    for (const String column : {"SSaleDate", "SSaleCount", "SSaleMoney", "SSaleZheKou", "SSaleZheMoney", "SSaleCustom",
                                "SSaleInfo1", "SSaleInfo2", "SSaleInfo3", "SDanFlag"})
        sameIn("KV_SALE_MAIN", "SSaleMan", "SSalePOS = 'BOUND'", "SSalePOS = 'LITERAL'", column);
}

// A sale as the screen saves it: lines and head replaced in one transaction.
void SaveSale(const String& dan, bool held, const String& customer)
{
    DBConnection->BeginTrans();
    ExecuteSQL(SqlDeleteSaleLines(dan));
    ExecuteSQL(SqlDeleteSaleHead(dan));
    // At 10 percent the lines come to 2.07 + 2.00 + 0.09 = 4.16, against 2.30 + 2.00 + 0.10 = 4.40
    // in full, and the count is 2 + 1 + 1 = 4. The sold head below carries these sums, so a
    // changed line means changing them too.
    const Double discount = held ? 0 : 10;
    TADOQuery lines(nullptr);
    lines.SetConnection(DBConnection);
    ExecOn(&lines, SqlInsertSaleLine(dan, "8412340000374", "Arroz largo 1kg", 1.15, 2, 2.30, discount,
                                     2.30 * (100 - discount) / 100));
    ExecOn(&lines, SqlInsertSaleLine(dan, "8412340011479", "OF. Galletas pack 3", 2.00, 1, 2.00, 0, 2.00));
    ExecOn(&lines, SqlInsertSaleLine(dan, "99999999", "Bolsa de plástico 塑料袋", 0.10, 1, 0.10, discount, 0.09));
    if (held)
        ExecuteSQL(SqlInsertHeldSaleHead(DemoTerminalCode, dan, GetDateTimeText(1), 4.40, 0, 0, customer, 1));
    else
        ExecOn(&lines, SqlInsertSaleHead(DemoTerminalCode, dan, GetDateTimeText(1), 4, 4.40, 10, 4.16, customer, "001"));
    DBConnection->CommitTrans();
}

TEST(AppStatements, DocumentsSaveHoldRecallPickAndPrint)
{
    // Fixes the time for the whole test. The document prefix, the sale dates and the picker's day
    // all come from the clock, and the expected texts name 2024-03-05.
    plat::VirtualClockScope clock(EncodeDate(2024, 3, 5) + EncodeTime(18, 30, 0, 0));
    DemoAppDir dir;
    const String prefix = String(DemoTerminalCode) + GetDateTimeText(4);
    EXPECT_TRUE(Query(SqlDocumentNumbers(prefix)).empty());
    // Pads the number to four digits, so 1 becomes 0001. The picker search further down looks for
    // exactly these digits.
    const String sold = prefix + Format("%.4d", {1});
    SaveSale(sold, false, "KH00001");
    SaveSale(sold, false, "KH00001");   // saved again: replaced, not doubled
    EXPECT_EQ(Query(SqlDocumentNumbers(prefix)), (Rows{{sold}}));
    EXPECT_TRUE(Query(SqlDocumentNumbers("x'; Drop Table KV_SALE_MAIN; --")).empty());
    const String held = prefix + Format("%.4d", {2});
    SaveSale(held, true, "");
    EXPECT_EQ(Query(SqlDocumentNumbers(prefix)).size(), 2u);

    // Recall: the head with its customer, the lines with their articles.
    TADOQuery head(nullptr);
    OpenQuerySQL(SqlRecallHead(sold), &head);
    ASSERT_EQ(head.RecordCount(), 1);
    EXPECT_EQ(head.FieldByName("TName")->GetAsString(), "Restaurante El Puerto 港口餐厅");
    EXPECT_EQ(head.FieldByName("SSaleMan")->GetAsString(), "001");
    EXPECT_DOUBLE_EQ(head.FieldByName("SSaleZheMoney")->GetAsFloat(), 4.16);
    TADOQuery lines(nullptr);
    OpenQuerySQL(SqlRecallLines(sold), &lines);
    // Three rows show that the line without an article is kept. A join that demanded an article
    // would give two.
    ASSERT_EQ(lines.RecordCount(), 3);
    lines.Last();
    EXPECT_EQ(lines.FieldByName("DBarcode")->GetAsString(), "99999999");
    EXPECT_EQ(lines.FieldByName("GNameX")->GetAsString(), "");   // a special item has no article
    lines.First();
    EXPECT_EQ(lines.FieldByName("GNameC")->GetAsString(), "长粒米1公斤");

    // The held document: no count, no cashier, no discounts.
    TADOQuery heldHead(nullptr);
    OpenQuerySQL(SqlRecallHead(held), &heldHead);
    EXPECT_TRUE(heldHead.FieldByName("SSaleCount")->GetIsNull());
    EXPECT_TRUE(heldHead.FieldByName("SSaleMan")->GetIsNull());
    EXPECT_EQ(heldHead.FieldByName("SDanFlag")->GetAsString(), "1");
    EXPECT_EQ(heldHead.FieldByName("TName")->GetAsString(), "");
    for (const auto& row : Query("Select DZheKou From KV_SALE_TABLE Where DSaleDan='" + held + "'"))
        EXPECT_EQ(Num(row[0]), 0);

    // Document picker of today, by flag, and its search.
    const String today = GetDateTimeText(2);
    // The flag divides the documents: 0 finds the sold one and 1 the held one. Another day or
    // another terminal gives an empty list.
    Rows picked = Query(SqlDocumentPicker(DemoTerminalCode, today, 0));
    ASSERT_EQ(picked.size(), 1u);
    EXPECT_EQ(picked[0].size(), 8u);
    EXPECT_EQ(picked[0][1], sold);
    EXPECT_EQ(Query(SqlDocumentPicker(DemoTerminalCode, today, 1))[0][1], held);
    EXPECT_TRUE(Query(SqlDocumentPicker(DemoTerminalCode, "2024-03-04", 0)).empty());
    EXPECT_TRUE(Query(SqlDocumentPicker("POS02", today, 0)).empty());
    EXPECT_EQ(Query(SqlDocumentPickerSearch(DemoTerminalCode, today, 0, "0001")).size(), 1u);
    // Document 0002 exists but is held, so a search among documents with flag 0 must not show it.
    EXPECT_TRUE(Query(SqlDocumentPickerSearch(DemoTerminalCode, today, 0, "0002")).empty());

    Rows docLines = Query(SqlDocumentLines(sold));
    ASSERT_EQ(docLines.size(), 3u);
    EXPECT_EQ(docLines[0][0], "8412340000374");
    EXPECT_EQ(Num(docLines[0][2]), 2);
    EXPECT_EQ(Num(docLines[0][5]), 10);
    EXPECT_EQ(Num(docLines[1][5]), 0);   // the offer line takes no discount

    // Printing and reprinting.
    EXPECT_EQ(Query(SqlFiscalReprintLines(sold)).size(), 3u);
    EXPECT_EQ(Query(SqlFiscalReprintHead(sold)).size(), 1u);
    TADOQuery read(nullptr);
    read.SetConnection(DBConnection);
    // One query object runs several statements in turn, each OpenOn replacing the previous answer,
    // so a result is checked before the next is opened.
    OpenOn(&read, SqlDocumentQuantity(sold));
    EXPECT_EQ(read.Fields()->GetField(0)->GetAsFloat(), 4);
    OpenOn(&read, SqlEstimateLines(sold));
    EXPECT_EQ(read.RecordCount(), 3);
    OpenOn(&read, SqlEstimateLines("x'; Drop Table KV_SALE_TABLE; --"));
    EXPECT_TRUE(read.Eof());
    TADOQuery estimate(nullptr);
    estimate.SetConnection(DBConnection);
    OpenOn(&estimate, SqlEstimateHead(sold));
    EXPECT_EQ(estimate.FieldByName("TNumCode")->GetAsString(), "KH00001");
    // Only the date is looked for, so the check does not depend on how the time is written after
    // it.
    EXPECT_NE(estimate.FieldByName("SSaleDate")->GetAsString().find("2024-03-05"), String::npos);
    EXPECT_EQ(Query(SqlDocumentHead(sold)).size(), 1u);
}

TEST(AppStatements, SpecialItemsWithCategoriesFirst)
{
    DemoAppDir dir;
    Rows items = Query(SqlSpecialItems());
    ASSERT_EQ(items.size(), 9u);
    EXPECT_EQ(items[0][5], "1");
    EXPECT_EQ(items[8][5], "2");
    EXPECT_EQ(ExecuteSQL(SqlInsertSpecialItem("Bolsa 'grande' 大袋", 0.5, 0, 1)), 1);
    items = Query(SqlSpecialItems());
    ASSERT_EQ(items.size(), 10u);
    // The new item is looked up by name because its place in the list is not fixed; only the
    // grouping by column 5, with 1 before 2, is checked.
    const auto it = std::find_if(items.begin(), items.end(), [](const auto& r) { return r[1] == "Bolsa 'grande' 大袋"; });
    ASSERT_NE(it, items.end());
    EXPECT_EQ(Num((*it)[2]), 0.5);
    EXPECT_EQ((*it)[5], "2");
}

// The widths of the VARCHAR columns declared in the SQL Server schema, by "TABLE.Column".
std::map<std::string, Integer> SchemaTextWidths()
{
    std::ifstream file(std::string(TALO_SOURCE_DIR) + "/app/sql/schema-mssql.sql");
    std::stringstream text;
    text << file.rdbuf();
    std::map<std::string, Integer> widths;
    const std::regex table(R"(CREATE TABLE (\w+) \(([^;]*)\);)", std::regex::icase);
    const std::regex column(R"(^\s*(\w+)\s+VARCHAR\((\d+)\))", std::regex::icase | std::regex::multiline);
    // The text needs a named string that outlives the loop: regex iterators point into it and do
    // not copy it. The same goes for body below.
    const std::string all = text.str();
    for (std::sregex_iterator t(all.begin(), all.end(), table), end; t != end; ++t) {
        const std::string body = (*t)[2];
        for (std::sregex_iterator c(body.begin(), body.end(), column); c != end; ++c)
            widths[(*t)[1].str() + "." + (*c)[1].str()] = std::stoi((*c)[2]);
    }
    return widths;
}

TEST(AppStatements, TextColumnWidthsAreTheServerSchemas)
{
    const auto widths = SchemaTextWidths();
    ASSERT_GT(widths.size(), 40u);   // the schema was read
    // Walks the ids by number, which relies on them running from 0 to tcTextColumnCount without
    // gaps. A column missing from the schema ends the test before the iterator is read.
    for (Integer i = 0; i < tcTextColumnCount; ++i) {
        const TTextColumn& c = TextColumn(TTextColumnId(i));
        const std::string key = std::string(c.Table) + "." + c.Name;
        const auto it = widths.find(key);
        ASSERT_NE(it, widths.end()) << key;
        EXPECT_EQ(it->second, c.Width) << key;
    }
}

TEST(AppStatements, TextWiderThanItsColumnIsRefusedNamingIt)
{
    DemoAppDir dir;
    // n bytes of text: Chinese characters (two bytes each), an ASCII letter when n is odd.
    auto bytes = [](Integer n) {
        String text;
        for (Integer i = 0; i < n / 2; ++i)
            text += "汉";
        if (n % 2)
            text += "x";
        return text;
    };
    // Each statement built and run; it answers the rows it changed.
    struct Case {
        TTextColumnId column;
        // Builds the statement as well as running it, so a refusal is caught below whichever of
        // the two steps raises it.
        std::function<Int64(const String&)> run;
    };
    TADOQuery query(nullptr);
    query.SetConnection(DBConnection);
    // The update cases change the customer with TID 1, so that row must be in the demo data for
    // them to answer 1.
    const Case cases[] = {
        {tcCustomerCode, [](const String& t) { return ExecuteSQL(SqlInsertCustomer(t, {}, 0, 9)); }},
        {tcCustomerName, [](const String& t) { TCustomerFields f; f.Name = t; return ExecuteSQL(SqlInsertCustomer("KH9", f, 0, 9)); }},
        {tcCustomerMemo, [](const String& t) { TCustomerFields f; f.Memo = t; return ExecuteSQL(SqlInsertCustomer("KH9", f, 0, 9)); }},
        {tcCustomerPerson, [](const String& t) { TCustomerFields f; f.Person = t; return ExecuteSQL(SqlUpdateCustomer(f, 0, 1)); }},
        {tcCustomerEmail, [](const String& t) { TCustomerFields f; f.Email = t; return ExecuteSQL(SqlUpdateCustomer(f, 0, 1)); }},
        {tcSpecialItemName, [](const String& t) { return ExecuteSQL(SqlInsertSpecialItem(t, 1.5, 0, 1)); }},
        {tcLineName, [&query](const String& t) { return ExecOn(&query, SqlInsertSaleLine("D1", "1", t, 1, 1, 1, 0, 0)); }},
        {tcSaleCustomer, [&query](const String& t) { return ExecOn(&query, SqlInsertSaleHead("P", "D1", "2024-01-01", 1, 1, 0, 0, t, "C")); }},
        {tcSaleCustomer, [](const String& t) { return ExecuteSQL(SqlInsertHeldSaleHead("P", "D2", "2024-01-01", 1, 0, 0, t, 1)); }},
    };
    for (const Case& c : cases) {
        const TTextColumn& column = TextColumn(c.column);
        SCOPED_TRACE(String(column.Table) + "." + column.Name);
        // A full column goes in whole.
        EXPECT_EQ(c.run(bytes(column.Width)), 1);
        try {
            // One byte more than the width: for a column of 100 that is 50 Chinese characters and
            // an x. Any exception other than EDatabaseError passes the handler and fails the test.
            c.run(bytes(column.Width + 1));
            ADD_FAILURE() << "a text one byte too wide was accepted";
        } catch (const EDatabaseError& e) {
            EXPECT_NE(e.Message().find(String(column.Table) + "." + column.Name), String::npos) << e.Message();
        }
    }
    // One changed row does not show what was stored. Reading the name back shows that all 50
    // characters went in uncut.
    EXPECT_EQ(Scalar("Select TName From KV_CUSTOMLIST Where TNumCode='KH9'"), bytes(100));
}

} // namespace

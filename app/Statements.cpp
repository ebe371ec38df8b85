/*
 * Builds the till's SQL as plain text or as a text with separate values, and runs none of the
 * statements itself. Texts written to the customer, sale and special item tables pass through Fit,
 * which throws before a statement exists when one is wider than its column. The widths come from a
 * fixed table, overridden by what the connected database declares; that answer is kept in one
 * file-wide cache until ForgetTextColumnWidths clears it. Callers therefore have to clear it when
 * they change the database.
 */
#include "app/Statements.h"

#include "app/UnitOfPubDB.h"

#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"

#include <algorithm>
#include <array>
#include <optional>

// ---- text column widths

namespace {

// TextColumn indexes this table by TTextColumnId, so the rows must stand in the order of the
// enumerators. A new enumerator needs its row at the same place: one put elsewhere shifts the
// widths of the columns between, and one left out leaves the last row with null names and width 0.
const TTextColumn kTextColumns[tcTextColumnCount] = {
    {"KV_CUSTOMLIST", "TNumCode", 20},     {"KV_CUSTOMLIST", "TNameJian", 60},
    {"KV_CUSTOMLIST", "TName", 100},       {"KV_CUSTOMLIST", "TPerson", 60},
    {"KV_CUSTOMLIST", "THANDSET", 40},     {"KV_CUSTOMLIST", "TPhone", 40},
    {"KV_CUSTOMLIST", "TFAX", 40},         {"KV_CUSTOMLIST", "TURL", 100},
    {"KV_CUSTOMLIST", "TEMAIL", 100},      {"KV_CUSTOMLIST", "TADDRESS", 200},
    {"KV_CUSTOMLIST", "TMemo", 200},       {"KV_GOOD_FUNEW", "AGName", 100},
    {"KV_SALE_MAIN", "SSalePOS", 20},      {"KV_SALE_MAIN", "SSaleDan", 40},
    {"KV_SALE_MAIN", "SSaleCustom", 20},   {"KV_SALE_MAIN", "SSaleMan", 20},
    {"KV_SALE_TABLE", "DSaleDan", 40},     {"KV_SALE_TABLE", "DBarcode", 40},
    {"KV_SALE_TABLE", "DGoodName", 100},
};

// The widths the connected database declares, read once a connection (0: none declared).
std::optional<std::array<Integer, tcTextColumnCount>> gDeclaredWidths;

// The text itself when it fits its column; otherwise the statement is refused.
const String& Fit(TTextColumnId id, const String& text)
{
    // The result refers to the caller's own string, so it is meant for use within the same
    // expression. In a list of values the check runs from left to right, and the error names the
    // first text that is too wide, not all of them.
    if (const String why = TextTooLong(id, text); !why.empty())
        throw EDatabaseError(why);
    return text;
}

} // namespace

TTextColumn TextColumn(TTextColumnId id)
{
    TTextColumn column = kTextColumns[id];
    // Without a connection the cache stays unfilled, so the first call after connecting still
    // reads the declared widths.
    if (!DBConnection)
        return column;
    if (!gDeclaredWidths) {
        // The array starts with zeros, and one pass fills it for all columns, so later calls ask
        // the database nothing.
        gDeclaredWidths.emplace();
        for (Integer i = 0; i < tcTextColumnCount; ++i)
            (*gDeclaredWidths)[size_t(i)] = DeclaredTextWidth(kTextColumns[i].Table, kTextColumns[i].Name);
    }
    // A declared width of 30 for TNumCode replaces the 20 of the table above; a 0 keeps the 20.
    if (const Integer declared = (*gDeclaredWidths)[id]; declared > 0)
        column.Width = declared;
    return column;
}

String TextTooLong(TTextColumnId id, const String& text)
{
    const TTextColumn c = TextColumn(id);
    // A text exactly as long as the column fits: at width 20, 20 bytes pass and 21 are refused.
    if (Integer(text.size()) <= c.Width)
        return String();
    return Format("文本过长：%s.%s 最多 %d 字节，而输入的有 %d 字节", {c.Table, c.Name, c.Width, Integer(text.size())});
}

void ForgetTextColumnWidths()
{
    // The next TextColumn call with a connection fills the cache anew. Without this, the widths of
    // the former database would go on deciding which texts are refused.
    gDeclaredWidths.reset();
}

String SqlColumnsOf(const String& table)
{
    // The condition is false for every row, so the result carries only the column descriptions.
    // The table name is joined in unescaped, as an identifier and not a quoted value, so it has to
    // be a name the program knows and never typed text.
    return "Select * From " + table + " Where 1=0";
}

// ---- login and terminal

String SqlFrontUsers()
{
    return "Select TNumCode,TName From KV_SYSTEMUSER_FRONT Order by TID ";
}

String SqlLoginTerminal(const String& ip)
{
    return FormatSQL("Select FIP,FCODE,FName From KV_FRONTLIST Where FIP='%s' ", {ip});
}

String SqlActiveCashier(const String& code)
{
    return FormatSQL("Select TName,TNumCode,TPassWord From KV_SYSTEMUSER_FRONT WHERE TNumCode='%s' "
                     "And TStopFlag=0 ",
                     {code});
}

String SqlDatabaseCatalogue()
{
    return "Select DBID,Name,Name From master..sysdatabases Order by dbid ";
}

String SqlConnectionTest()
{
    return "Select top 1 * FROM KV_SYSTEMUSER ";
}

String SqlDatabaseCollation()
{
    // The inner Select fetches the collation name once for the three outer columns.
    // DATABASEPROPERTYEX returns a sql_variant, hence the conversion to nvarchar before
    // COLLATIONPROPERTY takes it.
    return "Select CollationName,Convert(int,COLLATIONPROPERTY(CollationName,'CodePage')),"
           "Convert(int,COLLATIONPROPERTY(CollationName,'ComparisonStyle')) From (Select "
           "Convert(nvarchar(128),DATABASEPROPERTYEX(DB_NAME(),'Collation')) As CollationName) c";
}

// ---- customers

namespace {
// Shared by the list and the search, so both return the same columns in the same order. The
// trailing space lets a clause follow directly, and since the search sends the text through
// FormatSQL, a percent sign added here would be read as a format.
const char kCustomerColumns[] =
    "Select TID,TNumCode,TName,TNameJian,TPerson,THANDSET,TPhone,TFAX,TURL,TEMAIL,TAddress,"
    "TMemo,TStopFlag,TCANDEL From KV_CUSTOMLIST ";
} // namespace

String SqlCustomerList()
{
    return String(kCustomerColumns) + "Order By TNumCode DESC ";
}

String SqlCustomerSearch(const String& typed)
{
    // No wildcard is added around the text: "Li" finds only a customer named just that, while
    // "Li%" finds the names that begin with it.
    return FormatSQL(String(kCustomerColumns) + "Where TName Like '%s' Order By TNumCode DESC ", {typed});
}

String SqlDeleteCustomer(Integer tid)
{
    return FormatSQL("Delete From KV_CustomList Where TID=%d", {tid});
}

String SqlCustomerById(Integer tid)
{
    return "Select * From KV_CUSTOMLIST Where TID=" + FormatSQL("%d", {tid});
}

String SqlMaxCustomerOrder()
{
    // On an empty table Max still returns one row, holding NULL, so the caller must handle NULL
    // before it counts on from the result.
    return "Select Max(TOrderNum) From KV_CUSTOMLIST ";
}

String SqlUpdateCustomer(const TCustomerFields& f, Integer stopFlag, Integer tid)
{
    // TNumCode is not among the columns set: sale heads refer to a customer by that code
    // (SqlRecallHead joins on it), so an edit leaves the link intact. The values follow the order
    // of the markers, with NameJian ahead of Name.
    return FormatSQL("Update KV_CustomList Set TNameJian='%s',TName='%s',TPerson='%s',THANDSET='%s',"
                     "TPhone='%s',TFAX='%s',TURL='%s',TEMAIL='%s',TADDRESS='%s',TMemo='%s',"
                     "TStopFlag=%d Where TID=%d ",
                     {Fit(tcCustomerNameJian, f.NameJian), Fit(tcCustomerName, f.Name),
                      Fit(tcCustomerPerson, f.Person), Fit(tcCustomerHandset, f.Handset),
                      Fit(tcCustomerPhone, f.Phone), Fit(tcCustomerFax, f.Fax),
                      Fit(tcCustomerUrl, f.Url), Fit(tcCustomerEmail, f.Email),
                      Fit(tcCustomerAddress, f.Address), Fit(tcCustomerMemo, f.Memo), stopFlag, tid});
}

String SqlCustomerByCodeOrName(const String& code, const String& name)
{
    // The row found may match by code, by name or by both, and two different customers may come
    // back, so the caller has to compare the returned columns to tell which one is taken.
    return FormatSQL("Select TNumCode,TName From KV_CustomList Where (TNumcode='%s' Or TName='%s')",
                     {code, name});
}

String SqlInsertCustomer(const String& code, const TCustomerFields& f, Integer stopFlag,
                         Integer orderNum)
{
    // Fourteen columns take thirteen values: TCANDEL is the literal 0 between the stop flag and
    // the order number. A column added to the list needs its marker and its value at the same
    // position.
    return FormatSQL("Insert Into KV_CustomList(TNumCode,TNameJian,TName,TPerson,THANDSET,TPhone,"
                     "TFAX,TURL,TEMAIL,TADDRESS,TMemo,TStopFlag,TCANDEL,TORderNum) Values('%s',"
                     "'%s','%s','%s','%s','%s','%s','%s','%s','%s','%s',%d,0,%d )",
                     {Fit(tcCustomerCode, code), Fit(tcCustomerNameJian, f.NameJian),
                      Fit(tcCustomerName, f.Name), Fit(tcCustomerPerson, f.Person),
                      Fit(tcCustomerHandset, f.Handset), Fit(tcCustomerPhone, f.Phone),
                      Fit(tcCustomerFax, f.Fax), Fit(tcCustomerUrl, f.Url),
                      Fit(tcCustomerEmail, f.Email), Fit(tcCustomerAddress, f.Address),
                      Fit(tcCustomerMemo, f.Memo), stopFlag, orderNum});
}

// ---- sale screen opening

String SqlPriceAgeRule()
{
    // The statements on KV_FU_FRONTINFO differ only in TKey: 2 here, 1 in SqlHeadingStyle and 3 in
    // SqlSupervisorPassword.
    return "Select * From KV_FU_FRONTINFO Where TKey=2 ";
}

String SqlTerminalByIP(const String& ip)
{
    return FormatSQL("Select * From KV_FRONTLIST Where FIP='%s' ", {ip});
}

String SqlSaleGridLayout()
{
    return "Select * From KV_TABLEPROP Where TModalNum=1 And TFlag=1 Order By TNo ";
}

String SqlHeadingStyle()
{
    return "Select * From KV_FU_FRONTINFO Where TKey=1 ";
}

String SqlSupervisorPassword()
{
    return "Select * From KV_FU_FRONTINFO Where TKey=3 ";
}

// ---- article entry and lookup

String SqlArticleByCode(const String& digits)
{
    // At most one row comes back, although either barcode column may match. SqlArticleByNameField
    // has the same condition without the limit, so its caller must be ready for several rows.
    return FormatSQL("Select Top 1 * From KV_View_GoodListInfo Where GBarcode='%s' Or GFuBarCode='%s' ",
                     {digits, digits});
}

String SqlArticleByNameField(const String& text)
{
    return FormatSQL("Select * From KV_View_GoodListInfo Where GBarcode='%s' Or GFuBarCode='%s' ",
                     {text, text});
}

// In the format "%%" stands for one percent sign, so the text "tea" gives Like '%tea%' and matches
// anywhere in the name. Whoever formats this pattern must supply the text once for each marker, as
// SqlArticleNameSearch does.
const char* const SqlArticleNameSearchPattern =
    "Select GBarCode,GNameX,GNameJian,GSalePrice,GUpdateTime From KV_View_GOODLISTINFO "
    "Where GNameX Like '%%%s%%' or GNameC Like '%%%s%%'Order by GNeiCode ";

String SqlArticleNameSearch(const String& text)
{
    return FormatSQL(SqlArticleNameSearchPattern, {text, text});
}

String SqlArticlePhoto(const String& barcode)
{
    return FormatSQL("Select ESPHOTO From KV_FU_GOODIMAGE Where ESID='%s'", {barcode});
}

// Has the same columns in the same order as the search pattern below, so one grid can show either
// result; keep the two lists alike.
const char* const SqlLookupFirst =
    "Select GBarcode,GNameX,GNameC,GNameJian,GSalePrice,GUpdateTime From KV_View_GoodListInfo ";

// Names match anywhere, but the codes only from their beginning: "69" becomes '69%' and finds
// 6901, not 1690.
const char* const SqlLookupSearchPattern =
    "Select GBarcode,GNameX,GNameC,GNameJian,GSalePrice,GUpdateTime From KV_View_GoodListInfo "
    "Where GNameX Like '%%%s%%' Or GNameC Like '%%%s%%' Or GBarCode Like '%s%%' Or GFuBarcode Like '%s%%' ";

String SqlLookupSearch(const String& text)
{
    return FormatSQL(SqlLookupSearchPattern, {text, text, text, text});
}

// ---- documents

String SqlDocumentNumbers(const String& prefix)
{
    // UPDLOCK makes a second till wait at this read, where two shared locks could let both read
    // the same highest number. HOLDLOCK keeps the lock until the transaction ends; outside a
    // transaction it is gone once the statement is done.
    return "Select SSaleDan From KV_SALE_MAIN WITH (UPDLOCK, HOLDLOCK) Where SSaleDan Like '" + SqlEscape(prefix) +
           "%'";
}

String SqlDocumentVersionHead(const String& dan)
{
    return "Select SDanFlag,SID,SSaleDate,SSaleMoney,SSaleCustom From KV_SALE_MAIN WITH (UPDLOCK, HOLDLOCK) "
           "Where SSaleDan='" + SqlEscape(dan) + "'";
}

String SqlDocumentVersionLines(const String& dan)
{
    // The fixed order lets two readings of the same document be compared line by line.
    return "Select DID,DBarcode,DGoodName,DSalePrice,DSaleCount,DTotal From KV_SALE_TABLE Where DSaleDan='" +
           SqlEscape(dan) + "' Order By DID";
}

String SqlDeleteSaleLines(const String& dan)
{
    // Removes the lines only; the head needs SqlDeleteSaleHead as well. Running both in one
    // transaction avoids leaving half a document.
    return "Delete From KV_SALE_TABLE  Where DSaleDan='" + SqlEscape(dan) + "'";
}

String SqlDeleteSaleHead(const String& dan)
{
    return "Delete From KV_SALE_MAIN  Where SSaleDan='" + SqlEscape(dan) + "'";
}

namespace {

// Appends the numbers' texts as their literals would be written: made at once, then
// taken apart at the spaces between them.
void AppendNumbers(std::vector<String>& values, const char* format, std::initializer_list<TVarRec> numbers)
{
    // The formats "%.2f %f" with 12.5 and 0.1 give "12.50 0.100000", which is split into "12.50"
    // and "0.100000". The format needs exactly one space between numbers and none at either end,
    // because an extra space would add an empty value and shift the ones after it.
    const String text = FormatSQL(format, numbers);
    for (size_t from = 0; from <= text.size();) {
        // After the last number find returns npos, which min turns into the text's length; from
        // then passes the end and the loop stops.
        const size_t space = std::min(text.find(' ', from), text.size());
        values.push_back(text.substr(from, space - from));
        from = space + 1;
    }
}

} // namespace

TBoundSql SqlInsertSaleLine(const String& dan, const String& barcode, const String& name,
                            Double price, Double count, Double total, Double discount,
                            Double discountMoney)
{
    // The markers are filled by position: three texts here, then the five numbers appended below
    // make up the eight.
    TBoundSql line{"Insert Into KV_SALE_TABLE(DSaleDan,DBarcode,DGoodName,DSalePrice,DSaleCount,"
                   "DTotal,DZheKou,DZheMoney)Values(?,?,?,?,?,?,?,?)",
                   {Fit(tcLineDocument, dan), Fit(tcLineBarcode, barcode), Fit(tcLineName, name)}};
    // Price, count and total are stored with two decimals, so a count of 1.234 goes in as 1.23;
    // the two discount values keep six.
    AppendNumbers(line.Values, "%.2f %.2f %.2f %f %f", {price, count, total, discount, discountMoney});
    return line;
}

TBoundSql SqlInsertSaleHead(const String& pos, const String& dan, const String& date,
                            Double count, Double money, Double discount, Double discountMoney,
                            const String& customer, const String& cashier)
{
    // Nine markers serve thirteen columns: the three SSaleInfo fields are written as empty texts
    // and SDanFlag as 0. The date is passed without a width check because the column table has no
    // entry for it.
    TBoundSql head{"Insert Into KV_SALE_MAIN(SSalePOS,SSaleDan,SSaleDate,SSaleCount,SSaleMoney,"
                   "SSaleZheKou,SSaleZheMoney,SSaleCustom,SSaleInfo1,SSaleInfo2,SSaleInfo3,"
                   "SSaleMan,SDanFlag)Values(?,?,?,?,?,?,?,?,'','','',?,0)",
                   {Fit(tcSalePos, pos), Fit(tcSaleDocument, dan), date}};
    AppendNumbers(head.Values, "%.2f %.2f %f %f", {count, money, discount, discountMoney});
    // Customer and cashier come after the numbers because their markers do; pushing them earlier
    // would put them into the money columns.
    head.Values.push_back(Fit(tcSaleCustomer, customer));
    head.Values.push_back(Fit(tcSaleCashier, cashier));
    return head;
}

String SqlInsertHeldSaleHead(const String& pos, const String& dan, const String& date,
                             Double money, Double discount, Double discountMoney,
                             const String& customer, Integer flag)
{
    // Unlike SqlInsertSaleHead, this takes the flag from the caller and names neither SSaleCount
    // nor SSaleMan, so those two columns get whatever default the table gives them. The values are
    // written as literals, not markers.
    return FormatSQL("Insert Into KV_SALE_MAIN(SSalePOS,SSaleDan,SSaleDate,SSaleMoney,SSaleZheKou,"
                     "SSaleZheMoney,SSaleCustom,SSaleInfo1,SSaleInfo2,SSaleInfo3,SDanFlag)Values('%s',"
                     "'%s','%s',%.2f,%f,%f,'%s','%s','%s','%s',%d)",
                     {Fit(tcSalePos, pos), Fit(tcSaleDocument, dan), date, money, discount, discountMoney,
                      Fit(tcSaleCustomer, customer), "", "", "", flag});
}

String SqlRecallHead(const String& dan)
{
    // The left join still returns the head when its customer code is no longer in the customer
    // list; the customer columns are then NULL. An inner join would make such a document
    // impossible to recall.
    return "Select * From KV_SALE_MAIN Left Join KV_CustomList On TNumCode=SSaleCustom Where SSaleDan='" +
           SqlEscape(dan) + "'";
}

String SqlRecallLines(const String& dan)
{
    // Lines whose barcode has no article in the view are kept too, with NULL in the article
    // columns, so readers should take name and price from the line itself.
    return "Select * From KV_SALE_TABLE Left Join KV_View_GoodListInfo On DBarCode=GBarCode Where DSaleDan='" +
           SqlEscape(dan) + "'";
}

namespace {
// The day fills two markers, the first and the last second of the same day, and Between includes
// both ends. There is no trailing space, so an added condition must begin with one.
const char kPickerPattern[] =
    "Select SSalePos,SSaleDan,SSaleDate,SSaleCount,SSaleMoney,SSaleZheKou,SSaleZheMoney,SSaleMan "
    "From KV_Sale_Main Where SSalePos='%s' And SSaleDate Between '%s 00:00:00' And '%s 23:59:59' "
    "And SDanFlag=%d";
} // namespace

String SqlDocumentPicker(const String& pos, const String& day, Integer flag)
{
    return FormatSQL(kPickerPattern, {pos, day, day, flag});
}

String SqlDocumentPickerSearch(const String& pos, const String& day, Integer flag,
                               const String& text)
{
    // The extra condition comes last, so its text follows the flag in the values; "12" becomes
    // Like '%12%'.
    return FormatSQL(String(kPickerPattern) + " And SSaleDan Like '%%%s%%' ", {pos, day, day, flag, text});
}

String SqlDocumentLines(const String& dan)
{
    return FormatSQL("Select DBarCode,DGoodName,DSaleCount,DSalePrice,DTotal,DZheKou,DZheMoney "
                     "From KV_SALE_TABLE Where DSALEDan='%s' Order by DID ",
                     {dan});
}

String SqlFiscalReprintLines(const String& dan)
{
    // The left join keeps a line whose article is missing from the view, so the reprint does not
    // lose it.
    return "Select * From KV_SALE_TABLE Left Join KV_VIEW_GOODLISTINFO On GBarCode=DBarCode Where DSaleDan='" +
           SqlEscape(dan) + "'";
}

String SqlFiscalReprintHead(const String& dan)
{
    return "Select * From KV_SALE_MAIN Where SSaleDan='" + SqlEscape(dan) + "'";
}

TBoundSql SqlDocumentQuantity(const String& dan)
{
    // For a document without lines Sum returns one row holding NULL, not 0 and not an empty
    // result.
    return {"Select Sum(DSaleCount) From KV_SALE_TABLE Where DSaleDan=:Dan", {dan}};
}

TBoundSql SqlEstimateLines(const String& dan)
{
    return {"Select * From KV_SALE_TABLE Where DSaleDan=:Dan", {dan}};
}

TBoundSql SqlEstimateHead(const String& dan)
{
    // A head whose customer is not in the list is still returned, with NULL customer columns.
    return {"Select * From KV_SALE_MAIN Left Join KV_CUSTOMLIST On SSaleCustom=TNumCode Where SSaleDan=:Dan", {dan}};
}

String SqlDocumentHead(const String& dan)
{
    return "Select * From KV_Sale_MAIN Where SSaleDan='" + SqlEscape(dan) + "'";
}

// ---- special items

String SqlSpecialItems()
{
    // The categories' price is written 0.0, not 0: a result column takes its type from
    // its first row on the embedded provider, and an integer 0 there would cut every
    // special item's price to a whole number (the server makes the column float anyway).
    return "Select RTypeCode As AGID,RTypeName As AGName,0.0 As AGPrice,0 As AGOF,1 As AGVISIBLE,"
           "1 As OrderStr From KV_GOODTYPELIST Union Select AGID,AGName,AGPrice,AGOF,AGVISIBLE,"
           "2 As OrderStr From KV_GOOD_FUNEW Order by OrderStr ";
}

String SqlInsertSpecialItem(const String& name, Double price, Integer offer, Integer visible)
{
    // AGID, which SqlSpecialItems reads back, is not supplied here and is left to the database.
    // The price goes in with six decimals, where a sale line's price has two.
    return FormatSQL("Insert Into KV_GOOD_FUNEW(AGName,AGPrice,AGOF,AGVisible)Values('%s',%f,%d,%d)",
                     {Fit(tcSpecialItemName, name), price, offer, visible});
}

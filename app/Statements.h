// Every SQL statement the till sends, built in one place: texts go in through SqlEscape
// (quotes doubled) and numbers with '.' as the decimal point, whatever the caller typed
// and whatever the locale. The texts keep the forms the server and the embedded provider
// expect (including the Transact-SQL "Top 1" and master..sysdatabases).
#pragma once

#include "platform/core/Types.h"

#include <vector>

// ---- widths of the text columns the statements write
// A VARCHAR column with its width in bytes of code page 936 (a Chinese character takes
// two): as the connected database declares it, or, where it declares none (or no
// database is connected), as the project's SQL Server schema (app/sql/schema-mssql.sql)
// does. The statements refuse a text wider than its column (EDatabaseError naming the
// column) rather than let one server cut it and another keep it; the editors filling
// these columns take their MaxLength from here, and the sale screen refuses an article
// whose texts its lines could not store.
struct TTextColumn {
    const char* Table;
    const char* Name;
    Integer Width;
};
enum TTextColumnId : uint8_t {
    tcCustomerCode, tcCustomerNameJian, tcCustomerName, tcCustomerPerson, tcCustomerHandset,
    tcCustomerPhone, tcCustomerFax, tcCustomerUrl, tcCustomerEmail, tcCustomerAddress,
    tcCustomerMemo, tcSpecialItemName, tcSalePos, tcSaleDocument, tcSaleCustomer, tcSaleCashier,
    tcLineDocument, tcLineBarcode, tcLineName,
    tcTextColumnCount
};
TTextColumn TextColumn(TTextColumnId id);
// Why text cannot be stored in the column (naming the column and both lengths); empty
// when it fits.
String TextTooLong(TTextColumnId id, const String& text);
// The widths are read again from the next database connected.
void ForgetTextColumnWidths();

// The columns of a table and no row (their declared types and widths).
String SqlColumnsOf(const String& table);

// ---- login and terminal
String SqlFrontUsers();                                              // codes and names, TID order
String SqlLoginTerminal(const String& ip);                           // FIP, FCODE, FName
// The cashier row of a code that is not stopped: TName, TNumCode, TPassWord. The stored
// Base64 password is compared by the caller byte for byte: a server collation that
// ignores case would take another password's Base64 text for this one.
String SqlActiveCashier(const String& code);
String SqlDatabaseCatalogue();                                       // DBID, Name, Name
String SqlConnectionTest();                                          // Top 1 of KV_SYSTEMUSER
// SQL Server: the database's collation, its code page and comparison style.
String SqlDatabaseCollation();

// ---- customers
struct TCustomerFields {
    String NameJian, Name, Person, Handset, Phone, Fax, Url, Email, Address, Memo;
};
String SqlCustomerList();
// Customers whose name is like the typed text (the text's own wildcards apply).
String SqlCustomerSearch(const String& typed);
String SqlDeleteCustomer(Integer tid);
String SqlCustomerById(Integer tid);
String SqlMaxCustomerOrder();
String SqlUpdateCustomer(const TCustomerFields& f, Integer stopFlag, Integer tid);
String SqlCustomerByCodeOrName(const String& code, const String& name);
String SqlInsertCustomer(const String& code, const TCustomerFields& f, Integer stopFlag,
                         Integer orderNum);

// ---- sale screen opening
String SqlPriceAgeRule();
String SqlTerminalByIP(const String& ip);
String SqlSaleGridLayout();
String SqlHeadingStyle();
String SqlSupervisorPassword();

// ---- article entry and lookup
String SqlArticleByCode(const String& digits);
String SqlArticleByNameField(const String& text);
// The name search with its two "%s" places, as the lookup dialog's search statement.
extern const char* const SqlArticleNameSearchPattern;
String SqlArticleNameSearch(const String& text);
String SqlArticlePhoto(const String& barcode);
extern const char* const SqlLookupFirst;
// The lookup's search statement with its four "%s" places.
extern const char* const SqlLookupSearchPattern;
String SqlLookupSearch(const String& text);

// ---- documents: numbering, saving, hold and recall, pickers, printing
// The numbers of the documents whose number starts with the prefix (the caller takes
// the highest sequence after it). Inside a transaction the server keeps the range locked
// (and SQLite the whole database), so no other till takes a number of it meanwhile.
String SqlDocumentNumbers(const String& prefix);
// The state flag of the document with the number first, then what tells one saved
// version of it from another (the head's identity, date, total and customer), locked
// like the numbers above; and its lines' identities and contents in DID order.
String SqlDocumentVersionHead(const String& dan);
String SqlDocumentVersionLines(const String& dan);
String SqlDeleteSaleLines(const String& dan);
String SqlDeleteSaleHead(const String& dan);
// A statement with its values in markers, in order: '?' in one run on the connection
// (ExecOn), ":Name", each named once, in a query the till opens (OpenOn). The same text
// is run again with other values without being prepared again. Numbers go as the text a
// literal would have, so the database reads them as it reads a literal.
struct TBoundSql {
    String Text;
    std::vector<String> Values;
};
TBoundSql SqlInsertSaleLine(const String& dan, const String& barcode, const String& name,
                            Double price, Double count, Double total, Double discount,
                            Double discountMoney);
TBoundSql SqlInsertSaleHead(const String& pos, const String& dan, const String& date,
                            Double count, Double money, Double discount, Double discountMoney,
                            const String& customer, const String& cashier);
String SqlInsertHeldSaleHead(const String& pos, const String& dan, const String& date,
                             Double money, Double discount, Double discountMoney,
                             const String& customer, Integer flag);
String SqlRecallHead(const String& dan);
String SqlRecallLines(const String& dan);
// Documents of the terminal saved on day ("yyyy-mm-dd") with the flag; with search
// text, only numbers containing it.
String SqlDocumentPicker(const String& pos, const String& day, Integer flag);
String SqlDocumentPickerSearch(const String& pos, const String& day, Integer flag,
                               const String& text);
String SqlDocumentLines(const String& dan);
String SqlFiscalReprintLines(const String& dan);
String SqlFiscalReprintHead(const String& dan);
TBoundSql SqlDocumentQuantity(const String& dan);
TBoundSql SqlEstimateLines(const String& dan);
TBoundSql SqlEstimateHead(const String& dan);
String SqlDocumentHead(const String& dan);

// ---- special items
String SqlSpecialItems();
String SqlInsertSpecialItem(const String& name, Double price, Integer offer, Integer visible);

// The one database connection of the process and the query routines every screen uses:
// build and test the connection from App_Ini\DBINI.Conf, select one row into the shared
// record buffer, open a caller's query, execute a statement, fill string lists; and the
// one way text and numbers are written into SQL text.
#pragma once

#include "platform/core/Format.h"
#include "platform/core/Types.h"
#include "platform/data/SqlText.h"

#include <array>
#include <initializer_list>
#include <vector>

class TADOConnection;
class TADOQuery;
class TDataSet;
class TStrings;
class TgdGrid;
class TgdDBGrid;
struct HWND__;
using HWND = HWND__*;

// The connection of the process; null until ConnectDB has passed its checks once.
extern TADOConnection* DBConnection;
// The decoded catalog name of the last ConnectDB.
extern String CatalogName;

constexpr Integer RecordBufferSlots = 36;
using TRecordBuffer = std::array<String, RecordBufferSlots>;
// Filled by SelectRecordToBuffer and by the picker dialogs: slot i holds column i.
extern TRecordBuffer RecordBuffer;

// Reads and decodes the connection values of DBINI.Conf; false (connection untouched)
// when the server, user or catalog is blank. Otherwise replaces the connection and
// answers whether it opens. On SQL Server the database's collation is read as well: one
// that is not case-insensitive with code page 936 (the statements' Chinese text would be
// stored as question marks) is refused, and the connection freed.
bool ConnectDB();
// The connection string of a SQL Server database (or the embedded provider's folder as
// server); every value is quoted where it holds a separator or a quote, so a password
// with ";" stays one value.
String DatabaseConnectionString(const String& server, const String& user, const String& password,
                                const String& catalog, bool persistSecurityInfo);
// Why the last ConnectDB answered false (the provider's error, or the refused collation
// named); empty when it answered true or a value was blank.
extern String ConnectDBFailure;
// The refusal text for a database collation, from its name, code page and comparison
// style (bit 0: case is ignored); empty when the till can work with it.
String DatabaseCollationFault(const String& name, Integer codePage, Integer comparisonStyle);
void FreeDBConnection();
// The width the connected database declares for a text column (its VARCHAR size); 0 when
// it declares none or the table cannot be read.
Integer DeclaredTextWidth(const String& table, const String& column);

// -1 when the statement fails, 0 when it gives no row, 1 when the first row was copied
// into buffer (slots 0..highIndex are cleared first; all of RecordBuffer when a row came).
Integer SelectRecordToBuffer(TRecordBuffer& buffer, Integer highIndex, const String& sql);
// Opens the caller's query with the statement on DBConnection. On failure shows the box
// of ShowQueryFailure with the database's error (kept in QueryFailure) and ends the
// current operation silently (EAbort).
void OpenQuerySQL(const String& sql, TADOQuery* query);
// Why the last SelectRecordToBuffer, FillStringLists, FillGridFromSQL or OpenQuerySQL found
// its statement failing (the database's own error text); empty after one whose statement
// ran. A screen whose read failed shows it with ShowQueryFailure and goes no further.
extern String QueryFailure;
// The till's words for a read that failed.
inline constexpr char kQueryFailureText[] = "获取数据错误，请联系管理员";
// The box of a failed query: kQueryFailureText, then the reason on a line of its own when
// one is given, in an error box captioned "错误信息", owned by owner or else by the
// application window.
void ShowQueryFailure(HWND owner = nullptr, const String& reason = String());
// The numbers with decimals of an open result (money, quantities, discounts) show as
// "0.00", the till's one form for them, with no currency sign; whole numbers keep theirs.
// Only the shown text changes: AsString and the values stay as they are. OpenQuerySQL
// and FillGridFromSQL do this; other queries that a list shows call it after opening.
void ShowDecimalsAsMoney(TDataSet* data);
// Runs a statement; answers the rows it affected. On failure raises an exception with
// "无法继续执行，请联系管理员\r" followed by the statement.
Integer ExecuteSQL(const String& sql);
// Columns 1..5 of every row into the lists given (null lists are skipped; all given
// lists are cleared first). A failing statement fills nothing, says nothing and answers
// false, its reason in QueryFailure.
bool FillStringLists(const String& sql, TStrings* list1, TStrings* list2 = nullptr,
                     TStrings* list3 = nullptr, TStrings* list4 = nullptr,
                     TStrings* list5 = nullptr);

// Appends every row of the result below the grid's rows: the shown text of the first
// columns (at most the grid's Cols; decimals as "0.00") as string values. A failing
// statement fills nothing, says nothing and answers false, its reason in QueryFailure.
bool FillGridFromSQL(const String& sql, TgdGrid* grid);
// Builds the grid's columns from a "|"-separated heading list: Cols and Rows of both grids
// cleared, one column per heading (the mirror's with an empty heading), width 10 pixels a
// byte of the heading, the heading "F" hidden in both, every column of grid read-only;
// the mirror (may be null) takes grid's FixedColCount.
void SetGridHeadings(TgdGrid* grid, const String& headings, TgdGrid* mirror);
// The same from lists: with widths, column c takes the c-th width (0 when missing)
// instead of 10 pixels a byte; with visibility, a column other than "F" is shown exactly
// when its item is "1". A missing visibility item counts as not "1".
void SetGridColumns(TgdGrid* grid, const TStrings& headings, const std::vector<Integer>* widths,
                    const TStrings* visibility, TgdGrid* mirror);

// Dresses the columns of a bound grid whose query is open (one column per field) from a
// "|"-separated heading list: column c takes heading c and a width of charWidth pixels a
// byte of it (a Chinese character is two), "F" hides it; columns without a heading are
// hidden. When the visible columns leave more than 120 pixels of the grid free, the last
// column is widened by 120. The mirror (a plain grid, may be null) takes the column
// count, the visibility and widths of the headed columns, and the FixedColCount.
void SetDBGridHeadings(TgdDBGrid* dbGrid, const String& headings, TgdGrid* mirror, Integer charWidth);

// A text value's contents as SQL wants them between single quotes: every ' doubled.
using plat::SqlEscape;
// Format for SQL statements: every text-like argument (String, char text, char, wide
// text and character, a Variant holding text or a date) is converted to code page 936
// and escaped with SqlEscape; a Variant holding a number passes as that number; a
// Variant holding anything else (empty, null, arrays, objects) raises EConvertError.
// Floating values are written with '.' as the decimal point whatever the locale.
String FormatSQL(const String& fmt, std::initializer_list<TVarRec> args);
// The same with the arguments in an array (a count known only at run time).
String FormatSQL(const String& fmt, const TVarRec* args, Integer count);

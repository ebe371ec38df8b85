/*
 * Holds the shared database connection and the helpers that run SQL text on it. ConnectDB has to
 * succeed first: it creates DBConnection, tries it and closes it again. Failures travel in three
 * ways: reads with a query of their own answer a failure value and leave the reason in
 * QueryFailure, OpenQuerySQL shows the message and aborts, and ExecuteSQL raises. The grid
 * functions turn headings into columns and query rows into cells, and FormatSQL builds statement
 * text from escaped arguments.
 */
#include "app/UnitOfPubDB.h"

#include "app/Base64.h"
#include "app/Statements.h"
#include "app/UnitOfPubFunc.h"

#include "platform/core/Exceptions.h"
#include "platform/core/StringList.h"
#include "platform/core/Strings.h"
#include "platform/core/Variant.h"
#include "platform/core/CodePage.h"
#include "grid/base/GDColumns.h"
#include "grid/control/GDGrid.h"
#include "dbgrid/GDDBGrid.h"
#include "platform/data/ADODB.h"
#include "platform/data/Provider.h"
// WinApi.h first: the control headers use its window types.
#include "platform/ui/WinApi.h"
#include "platform/ui/Forms.h"

#include <memory>
#include <span>
#include <vector>

TADOConnection* DBConnection = nullptr;
String CatalogName;
// Empty after a failed ConnectDB means that the settings lack a server, user or catalog; otherwise
// it holds the reason.
String ConnectDBFailure;
// Reason of the last failed read. OpenOwnQuery clears it at its start and OpenQuerySQL after a
// success; ExecuteSQL leaves it alone, since its failure travels in the exception.
String QueryFailure;
TRecordBuffer RecordBuffer;

namespace {

const char kDbIni[] = "App_Ini\\DBINI.Conf";

// A query on DBConnection holding one statement, released with its scope.
std::unique_ptr<TADOQuery> NewQuery(const String& sql)
{
    auto query = std::make_unique<TADOQuery>(nullptr);
    query->SetConnection(DBConnection);
    query->SQL()->Add(sql);
    return query;
}

// Opens a query of its own; null when the statement fails, its reason in QueryFailure.
std::unique_ptr<TADOQuery> OpenOwnQuery(const String& sql)
{
    // Cleared before anything can fail, so a reason found here after a null answer belongs to this
    // call and not to an earlier one.
    QueryFailure.clear();
    if (!DBConnection) {
        QueryFailure = "没有数据库连接";
        return nullptr;
    }
    auto query = NewQuery(sql);
    try {
        query->Open();
    } catch (const Exception& e) {
        QueryFailure = e.Message();
        query->Close();
        return nullptr;
    }
    return query;
}

// The refusal text for the open connection's database collation; empty when it is fine.
String ServerCollationFault()
{
    // Needs the connection open, so ConnectDB calls it between Open and Close. It goes round
    // OpenOwnQuery because its reason belongs in ConnectDBFailure, not in QueryFailure.
    auto query = NewQuery(SqlDatabaseCollation());
    try {
        query->Open();
    } catch (const Exception& e) {
        return "无法读取数据库的排序规则：" + e.Message();
    }
    const String name = query->Fields()->GetField(0)->GetAsString();
    // An unreadable code page or style becomes 0, and DatabaseCollationFault refuses either one.
    const Integer codePage = StrToIntDef(query->Fields()->GetField(1)->GetAsString(), 0);
    const Integer style = StrToIntDef(query->Fields()->GetField(2)->GetAsString(), 0);
    return DatabaseCollationFault(name, codePage, style);
}

} // namespace

String DatabaseCollationFault(const String& name, Integer codePage, Integer comparisonStyle)
{
    // Bit 0 of the comparison style means that case is ignored. With code page 936, style 196609
    // (hex 30001) has it and passes, while 196608 is refused.
    if (codePage == 936 && (comparisonStyle & 1) != 0)
        return String();
    return Format("数据库的排序规则 %s 不能使用：需要代码页 936 且不区分大小写的排序规则（例如 "
                  "Chinese_PRC_CI_AS），否则中文会存成问号",
                  {name.empty() ? String("(无)") : name});
}

bool ConnectDB()
{
    ConnectDBFailure.clear();
    const String server = Base64Decode(ReadIniValue("DBINFO", "SysDBName", kDbIni));
    const String user = Base64Decode(ReadIniValue("DBINFO", "SysUserName", kDbIni));
    const String password = Base64Decode(ReadIniValue("DBINFO", "SysPasswd", kDbIni));
    CatalogName = Base64Decode(ReadIniValue("DBINFO", "SysUseDB", kDbIni));
    // The password may be blank, the other three may not. This return comes before
    // FreeDBConnection, so an existing connection survives missing settings, although CatalogName
    // has already been replaced.
    if (Trim(server).empty() || Trim(user).empty() || Trim(CatalogName).empty())
        return false;

    // An earlier connection is released first; assigning over the pointer would leak it.
    FreeDBConnection();
    DBConnection = new TADOConnection(nullptr);
    DBConnection->SetConnectionString(DatabaseConnectionString(server, user, password, CatalogName, false));
    DBConnection->SetLoginPrompt(false);
    DBConnection->SetConnectionTimeout(15);
    String collationFault;
    try {
        DBConnection->Open();
        // The collation query is only run against SQL Server's OLE DB provider; with another
        // provider the fault stays empty and the connection is accepted.
        if (DBConnection->Provider().ProviderName() == "SQLOLEDB")
            collationFault = ServerCollationFault();
        DBConnection->Close();
    } catch (const Exception& e) {
        // DBConnection stays allocated after a failed open, so a non-null pointer does not prove
        // that the server was reached. A collation fault, in contrast, frees it.
        ConnectDBFailure = e.Message();
        return false;
    }
    if (!collationFault.empty()) {
        ConnectDBFailure = collationFault;
        FreeDBConnection();
        return false;
    }
    return true;
}

String DatabaseConnectionString(const String& server, const String& user, const String& password,
                                const String& catalog, bool persistSecurityInfo)
{
    plat::ConnectionString text;
    text.Set("Provider", "SQLOLEDB.1");
    // With True, an OLE DB connection still gives out the password after it has been opened;
    // ConnectDB passes false.
    text.Set("Persist Security Info", persistSecurityInfo ? "True" : "False");
    text.Set("User ID", user);
    text.Set("Password", password);
    text.Set("Initial Catalog", catalog);
    text.Set("Data Source", server);
    return text.Text();
}

void FreeDBConnection()
{
    // Deleting null does nothing, so this may be called without a connection or twice. Clearing
    // the pointer matters: OpenOwnQuery and ExecuteSQL test it before they use the connection.
    delete DBConnection;
    DBConnection = nullptr;
    ForgetTextColumnWidths();
}

Integer DeclaredTextWidth(const String& table, const String& column)
{
    std::unique_ptr<TADOQuery> query = OpenOwnQuery(SqlColumnsOf(table));
    TField* field = query ? query->FindField(column) : nullptr;
    // The size comes from the field's description, so the table may be empty. The answer is 0 for
    // a failed query, an unknown column and a column that is not text alike.
    return field && (field->GetDataType() == ftString || field->GetDataType() == ftFixedChar) ? field->GetSize() : 0;
}

// Answers -1 when the statement fails, 0 when it finds no row and 1 when the first row was copied
// as text.
Integer SelectRecordToBuffer(TRecordBuffer& buffer, Integer highIndex, const String& sql)
{
    // highIndex limits only this clearing, not the copy below: with highIndex 0, a row of three
    // columns still fills slots 0 to 2. Clearing before the query lets a caller read empty slots
    // after a failure or an empty result.
    for (Integer i = 0; i <= highIndex && i < RecordBufferSlots; ++i)
        buffer[size_t(i)].clear();
    std::unique_ptr<TADOQuery> query = OpenOwnQuery(sql);
    if (!query)
        return -1;
    if (query->IsEmpty())
        return 0;
    for (String& slot : RecordBuffer)
        slot.clear();
    query->First();
    // Columns beyond the buffer's slots are dropped.
    const Integer n = Min(query->FieldCount(), RecordBufferSlots);
    for (Integer i = 0; i < n; ++i)
        buffer[size_t(i)] = query->Fields()->GetField(i)->GetAsString();
    return 1;
}

void OpenQuerySQL(const String& sql, TADOQuery* query)
{
    try {
        query->SetConnection(DBConnection);
        query->Close();
        query->SQL()->Clear();
        query->SQL()->Add(sql);
        query->Open();
    } catch (const EAbort&) {
        // An abort is a silent stop, so it passes on without a message.
        throw;
    } catch (const Exception& e) {
        QueryFailure = e.Message();
        ShowQueryFailure(nullptr, QueryFailure);
        // Raises the silent exception: the user has just read the reason, and the caller's
        // remaining steps, which count on an open query, must not run.
        Abort();
    }
    QueryFailure.clear();
    // Has to follow Open, because the display format is set on the fields of the opened result.
    ShowDecimalsAsMoney(query);
}

void ShowDecimalsAsMoney(TDataSet* data)
{
    TFields* fields = data->Fields();
    for (Integer i = 0; i < fields->GetCount(); ++i) {
        auto* number = dynamic_cast<TNumericField*>(fields->GetField(i));
        // Integer fields are numeric fields too and are left out, so a count of 3 stays "3" while
        // a price of 12.5 is displayed as "12.50". Only the display text changes, not what
        // GetAsString gives.
        if (number && !dynamic_cast<TIntegerField*>(number))
            number->SetDisplayFormat("0.00");
    }
}

void ShowQueryFailure(HWND owner, const String& reason)
{
    const String text = reason.empty() ? String(kQueryFailureText) : kQueryFailureText + ("\r" + reason);
    // The box belongs to the given window, else to the application's, else to none; Application is
    // tested because a failure can come before it exists.
    MessageBox(owner ? owner : Application ? Application->GetHandle() : nullptr, text.c_str(), "错误信息",
               MB_ICONERROR);
}

// Answers the number of rows that the statement reports. A failure raises instead of giving a
// special count, so a caller cannot go on as if its data were saved.
Integer ExecuteSQL(const String& sql)
{
    if (!DBConnection)
        throw EDatabaseError("无法继续执行，请联系管理员\r" + sql);
    auto query = NewQuery(sql);
    Integer rows = 0;
    try {
        rows = query->ExecSQL();
    } catch (const Exception&) {
        query->Close();
        throw EDatabaseError("无法继续执行，请联系管理员\r" + sql);
    }
    query->Close();
    return rows;
}

bool FillStringLists(const String& sql, TStrings* list1, TStrings* list2, TStrings* list3,
                     TStrings* list4, TStrings* list5)
{
    TStrings* lists[] = {list1, list2, list3, list4, list5};
    // The lists are emptied before the query runs, so after a failure they are empty rather than
    // stale.
    for (TStrings* list : lists)
        if (list)
            list->Clear();
    std::unique_ptr<TADOQuery> query = OpenOwnQuery(sql);
    if (!query)
        return false;
    const Integer n = Min(query->FieldCount(), 5);
    for (query->First(); !query->Eof(); query->Next()) {
        // Column c goes to list c, and a null list skips its column. Each row adds one entry to
        // every list that takes a column, so equal indexes in them belong to the same row.
        for (Integer c = 0; c < n; ++c)
            if (lists[c])
                lists[c]->Add(query->Fields()->GetField(c)->GetAsString());
    }
    return true;
}

bool FillGridFromSQL(const String& sql, TgdGrid* grid)
{
    std::unique_ptr<TADOQuery> query = OpenOwnQuery(sql);
    if (!query)
        return false;
    ShowDecimalsAsMoney(query.get());
    // The grid must have its columns before this call: a grid without columns gets rows but no
    // cells.
    const Integer n = Min(query->FieldCount(), grid->GetCols());
    for (query->First(); !query->Eof(); query->Next()) {
        // Rows are added below those already in the grid; a caller who wants a fresh list empties
        // it first.
        const Integer row = grid->GetRows() + 1;
        grid->SetRows(row);
        for (Integer c = 0; c < n; ++c)
            grid->WriteCellValue(c + 1, row, Variant(query->Fields()->GetField(c)->GetDisplayText()));
    }
    return true;
}

void SetGridColumns(TgdGrid* grid, const TStrings& headings, const std::vector<Integer>* widths,
                    const TStrings* visibility, TgdGrid* mirror)
{
    // A visibility list that is too short gives an empty text, which is not "1", so the columns it
    // does not reach are hidden.
    auto item = [](const TStrings* list, Integer i) { return i < list->Count() ? list->Get(i) : String(); };
    // The loop below only hides columns and never shows one again, so it counts on starting with
    // none.
    grid->SetCols(0);
    grid->SetRows(0);
    if (mirror) {
        mirror->SetCols(0);
        mirror->SetRows(0);
    }
    for (Integer c = 1; c <= headings.Count(); ++c) {
        const String& heading = headings.Get(c - 1);
        const bool hidden = heading == "F" || (visibility && item(visibility, c - 1) != "1");
        // Without widths a column gets 10 per byte of its heading: "Total" gives 50, and a Chinese
        // character, two bytes in code page 936, gives 20. A widths list that is too short gives 0
        // for the rest.
        const Integer width = !widths                        ? Integer(heading.size()) * 10
                              : size_t(c - 1) < widths->size() ? (*widths)[size_t(c - 1)]
                                                               : 0;
        // Grown one at a time, since column c must exist before GetCol can fetch it.
        grid->SetCols(c);
        TgdCol* col = grid->GetCol(Variant(c));
        col->SetHeading(heading);
        col->SetWidth(width);
        col->SetReadOnly(true);
        if (hidden)
            col->SetVisible(false);
        if (mirror) {
            mirror->SetCols(c);
            TgdCol* m = mirror->GetCol(Variant(c));
            m->SetWidth(width);
            if (hidden)
                m->SetVisible(false);
        }
    }
    if (mirror)
        mirror->SetFixedColCount(grid->GetFixedColCount());
}

void SetGridHeadings(TgdGrid* grid, const String& headings, TgdGrid* mirror)
{
    TStringList pieces;
    SplitByChar(headings, '|', pieces);
    SetGridColumns(grid, pieces, nullptr, nullptr, mirror);
}

void SetDBGridHeadings(TgdDBGrid* dbGrid, const String& headings, TgdGrid* mirror, Integer charWidth)
{
    TStringList pieces;
    SplitByChar(headings, '|', pieces);
    // The columns already exist here, so they are dressed rather than created, and visibility is
    // set both ways. With "Code|F|Name" over four columns, the first and third are shown, the
    // second is hidden by its "F" and the fourth for want of a heading.
    const Integer cols = dbGrid->GetCols();
    if (mirror)
        mirror->SetCols(cols);
    const Integer headed = Min(pieces.Count(), cols);
    Integer visibleWidth = 0;
    for (Integer c = 1; c <= cols; ++c) {
        TgdCol* col = dbGrid->GetCol(Variant(c));
        TgdCol* mirrored = mirror ? mirror->GetCol(Variant(c)) : nullptr;
        if (c > headed) {
            col->SetVisible(false);
            if (mirrored)
                mirrored->SetVisible(false);
            continue;
        }
        const String& heading = pieces.Get(c - 1);
        const Integer width = Integer(heading.size()) * charWidth;
        const bool shown = heading != "F";
        col->SetHeading(heading);
        col->SetWidth(width);
        col->SetVisible(shown);
        if (shown)
            visibleWidth += width;
        if (mirrored) {
            mirrored->SetWidth(width);
            mirrored->SetVisible(shown);
        }
    }
    // The addition is a fixed 120, not the whole gap. In a grid 600 wide the limit is 480: visible
    // columns totalling 400 trigger it, 480 do not.
    if (cols > 0 && visibleWidth < dbGrid->GetWidth() - 120) {
        TgdCol* last = dbGrid->GetCol(Variant(cols));
        last->SetWidth(last->GetWidth() + 120);
    }
    if (mirror)
        mirror->SetFixedColCount(dbGrid->GetFixedColCount());
}

namespace {

// The text of a text-like argument; false for numbers, pointers and the like.
bool ArgumentText(const TVarRec& a, String& text)
{
    // A false answer sends the argument on unescaped, so a kind that carries text must be listed
    // here. Wide texts become code page text first, and a null pointer counts as an empty text.
    switch (a.kind) {
    case TVarRec::vtString: text = *a.str; return true;
    case TVarRec::vtPChar: text = a.pchar ? a.pchar : ""; return true;
    case TVarRec::vtChar: text = String(1, char(a.i64)); return true;
    case TVarRec::vtWideString: text = WideToAnsi(*a.wstr); return true;
    case TVarRec::vtWideChar: text = WideToAnsi(WideString(1, WideChar(a.i64))); return true;
    default: return false;
    }
}

} // namespace

String FormatSQL(const String& fmt, std::initializer_list<TVarRec> args)
{
    return FormatSQL(fmt, args.begin(), Integer(args.size()));
}

String FormatSQL(const String& fmt, const TVarRec* argv, Integer count)
{
    const std::span<const TVarRec> args(argv, size_t(count));
    // Escaped copies of the texts and the numbers taken out of variants; reserved up
    // front so the pointers into them stay valid.
    std::vector<String> texts;
    texts.reserve(args.size());
    std::vector<TVarRec> escaped;
    escaped.reserve(args.size());
    // Counted from 0, only to name the argument in the error below.
    Integer index = 0;
    for (const TVarRec& a : args) {
        String text;
        if (a.kind == TVarRec::vtVariant) {
            const Variant& v = *a.var;
            switch (VarType(v)) {
            case varString: case varOleStr: case varDate:
                text = v.AsString();
                texts.push_back(SqlEscape(text));
                // Points at the copy kept in texts, because the local text is gone before
                // SqlFormat runs.
                escaped.emplace_back(texts.back());
                break;
            case varSmallint: case varInteger: case varShortInt: case varByte: case varWord:
            case varLongWord: case varInt64:
                escaped.emplace_back(v.AsInt64());
                break;
            case varSingle: case varDouble:
                escaped.emplace_back(v.AsDouble());
                break;
            case varCurrency:
                escaped.emplace_back(v.AsCurrency());
                break;
            case varBoolean:
                escaped.emplace_back(v.AsBoolean());
                break;
            default:
                // Null and empty variants end here as well: a caller has to write NULL into the
                // statement itself.
                throw EConvertError(Format("SQL argument %d holds a variant of type %d, which has no "
                                           "SQL text",
                                           {index, Integer(VarType(v))}));
            }
        } else if (ArgumentText(a, text)) {
            texts.push_back(SqlEscape(text));
            escaped.emplace_back(texts.back());
        } else {
            escaped.push_back(a);
        }
        ++index;
    }
    // Every argument has added exactly one entry in its old place, so the placeholders of fmt
    // still meet their own values.
    return plat::SqlFormat(fmt, escaped.data(), Integer(escaped.size()));
}

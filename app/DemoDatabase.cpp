/*
 * Builds the demo database from SQL text embedded in the program and keeps it usable as time
 * passes and the machine's address changes. EnsureDemoDatabase decides from the configuration and
 * the file's absence whether CreateDemoDatabase runs; the two refresh functions work on the
 * finished database afterwards. No connection is shared: a function that needs one gets its own
 * from Connect and drops it on return. appDir must end with a separator, since paths are made by
 * plain joining.
 */
#include "app/DemoDatabase.h"

#include "app/Base64.h"
#include "app/Statements.h"
#include "app/UnitOfPubDB.h"
#include "app/UnitOfPubFunc.h"

#include "platform/core/CodePage.h"
#include "platform/core/DateTime.h"
#include "platform/core/Embedded.h"
#include "platform/core/Exceptions.h"
#include "platform/core/FileUtils.h"
#include "platform/core/IniFiles.h"
#include "platform/core/StringList.h"
#include "platform/core/Strings.h"
#include "platform/data/ADODB.h"

#include <memory>
#include <span>

std::span<const plat::EmbeddedFile> AppSqlFiles();

const char* const DemoCatalog = "KVDEMO";
const char* const DemoDataSource = "sqlite:Data";
const char* const DemoTerminalCode = "POS01";

namespace {

// A missing file raises instead of yielding empty SQL. The embedded text is UTF-8 and is turned
// into the ANSI code page before it reaches the provider.
String EmbeddedSql(const char* name)
{
    const plat::EmbeddedFile* file = plat::FindEmbedded(AppSqlFiles(), name);
    if (!file)
        throw EDatabaseError(Format("The program carries no %s", {name}));
    return Utf8ToAnsi(std::string(file->Text()));
}

// Replaces every "{NOW-nD}" by the date and time n days before now.
String WithDates(const String& sql)
{
    // Read once, so that all the dates in one text count back from the same instant.
    const TDateTime now = Now();
    String out;
    size_t pos = 0;
    for (;;) {
        const size_t start = sql.find("{NOW-", pos);
        if (start == String::npos)
            break;
        const size_t end = sql.find("D}", start);
        if (end == String::npos)
            break;
        // For "{NOW-30D}" at start 0, end is 7: the two characters from 5 give 30, and pos moves
        // on to 9, past the closing brace.
        const Integer days = StrToInt(sql.substr(start + 5, end - start - 5));
        out += sql.substr(pos, start - pos);
        out += FormatDateTime("yyyy-mm-dd hh:nn:ss", now - days);
        pos = end + 2;
    }
    return out + sql.substr(pos);
}

std::unique_ptr<TADOConnection> Connect(const String& appDir, const String& catalog)
{
    auto conn = std::make_unique<TADOConnection>(nullptr);
    conn->SetConnectionString("Provider=SQLOLEDB.1;Persist Security Info=False;User ID=sa;Password=;"
                              "Initial Catalog=" + catalog + ";Data Source=sqlite:" + appDir + "Data");
    conn->SetLoginPrompt(false);
    conn->Open();
    return conn;
}

} // namespace

String DemoDatabaseFile(const String& appDir)
{
    return appDir + "Data/" + DemoCatalog + ".db";
}

String DemoSchemaSql()
{
    return EmbeddedSql("schema.sql");
}

String DemoDataSql()
{
    return WithDates(EmbeddedSql("demo-data.sql"));
}

void CreateDemoDatabase(const String& appDir)
{
    if (!ForceDirectories(appDir + "Data"))
        throw EDatabaseError(Format("Cannot create the folder %sData", {appDir}));
    // Stands before the try: if the catalogue exists already and this raises, the handler below
    // must not delete that database's file.
    Connect(appDir, "master")->Execute(String("CREATE DATABASE ") + DemoCatalog);
    try {
        // conn belongs to the try block, so it is destroyed, and its connection released, before
        // the handler deletes the files.
        auto conn = Connect(appDir, DemoCatalog);
        conn->BeginTrans();
        conn->Execute(DemoSchemaSql());
        conn->Execute(DemoDataSql());
        const String ip = GetLocalIP();
        if (HasLocalAddress(ip))
            conn->Execute(FormatSQL("Insert Into KV_FRONTLIST(FIP,FCODE,FNAME) Values('%s','%s','%s')",
                                    {ip, DemoTerminalCode, "Caja 1 收银台"}));
        conn->CommitTrans();
    } catch (...) {
        // A half-made database would pass for a finished one next time.
        const String file = DemoDatabaseFile(appDir);
        DeleteFile(file);
        DeleteFile(file + "-wal");
        DeleteFile(file + "-shm");
        throw;
    }
}

Integer RefreshDemoPriceDates(const String& appDir)
{
    // Each demo article keeps the age its price had when the data was written: the
    // recent ones stay sellable, the stale ones stay stale. Dates only move forward.
    const String data = EmbeddedSql("demo-data.sql");
    const String marker = "INSERT INTO KV_GOODLIST(";
    auto conn = Connect(appDir, DemoCatalog);
    Integer moved = 0;
    for (size_t pos = data.find(marker); pos != String::npos; pos = data.find(marker, pos + 1)) {
        const size_t values = data.find("VALUES('", pos);
        const size_t lineEnd = data.find('\n', pos);
        // The barcode is the second quoted value: in VALUES('A','690' the first quote-comma-quote
        // follows A, and three characters on stands the 6.
        const size_t barcodeStart = data.find("','", values) + 3;
        const size_t barcodeEnd = data.find('\'', barcodeStart);
        const size_t dateStart = data.find("'{NOW-", values);
        // The searches are not bounded by the line, so a date beyond lineEnd belongs to a later
        // article and this one is skipped. On a last line without a newline lineEnd is npos, which
        // no position exceeds.
        if (values == String::npos || dateStart == String::npos || dateStart > lineEnd || barcodeEnd > lineEnd)
            continue;
        const String dated = WithDates(data.substr(dateStart + 1, data.find("D}", dateStart) + 2 - dateStart - 1));
        moved += conn->Execute(FormatSQL("Update KV_GOODLIST Set GUpdateTime='%s' Where GBarcode='%s' And "
                                         "(GUpdateTime Is Null Or GUpdateTime < '%s')",
                                         {dated, data.substr(barcodeStart, barcodeEnd - barcodeStart), dated}));
    }
    return moved;
}

bool EnsureDemoDatabase(const String& appDir)
{
    TIniFile ini(appDir + "App_Ini/DBINI.Conf");
    const String source = Base64Decode(ini.ReadString("DBINFO", "SysDBName", ""));
    const String catalog = Base64Decode(ini.ReadString("DBINFO", "SysUseDB", ""));
    // Both names must match, ignoring case, so a till configured for another database never gets
    // demo files.
    if (!SameText(source, DemoDataSource) || !SameText(catalog, DemoCatalog) ||
        FileExists(DemoDatabaseFile(appDir)))
        return false;
    CreateDemoDatabase(appDir);
    return true;
}

bool RefreshDemoTerminal(const String& appDir)
{
    const String ip = GetLocalIP();
    if (!HasLocalAddress(ip))
        return false;
    auto conn = Connect(appDir, DemoCatalog);
    std::unique_ptr<TADOQuery> query = std::make_unique<TADOQuery>(nullptr);
    query->SetConnection(conn.get());
    query->SQL()->Add(SqlTerminalByIP(ip));
    query->Open();
    const bool registered = !query->IsEmpty();
    query->Close();
    if (registered)
        return true;
    // No row changed means the demo terminal is absent, as it can be after a creation made without
    // an address, so it is inserted instead.
    if (conn->Execute(FormatSQL("Update KV_FRONTLIST Set FIP='%s' Where FCODE='%s'", {ip, DemoTerminalCode})) <= 0)
        conn->Execute(FormatSQL("Insert Into KV_FRONTLIST(FIP,FCODE,FNAME) Values('%s','%s','%s')",
                                {ip, DemoTerminalCode, "Caja 1 收银台"}));
    return true;
}

#include "remotedb/UntRemSql.h"

#include "platform/core/StringList.h"
#include "platform/core/Strings.h"
#include "platform/data/ADODB.h"
#include "platform/data/Provider.h"
#include "platform/data/SqlText.h"
#include "remotedb/SqlScan.h"
#include "remotedb/untRmoDbClient.h"

namespace {

// The script with every "||" outside quoted text and comments made a "GO" line of its own.
String BreakBatchesAtBars(const String& Script)
{
    String out;
    out.reserve(Script.size());
    for (TSqlScanner sc(Script); !sc.AtEnd(); sc.Next()) {
        if (!sc.Quoted() && !sc.Commented() && sc.Char() == '|' && sc.Pos() + 1 < Script.size() && Script[sc.Pos() + 1] == '|') {
            out += "\r\nGO\r\n";
            sc.Next();
            continue;
        }
        out.append(Script, sc.Pos(), sc.Size());
    }
    return out;
}

}  // namespace

TRmoHelper::TRmoHelper(Integer Port) : query_(new TADOQuery(nullptr))
{
    if (Port > 0) {
        client_ = new TRmoClient();
        client_->SetHost("127.0.0.1");
        client_->SetPort(Word(Port));
    }
}

TRmoHelper::~TRmoHelper()
{
    delete client_;
    delete query_;
}

bool TRmoHelper::Connect(const String& Host, Integer Port)
{
    return client_ && client_->Connect(Host, Port);
}

TADOConnection* TRmoHelper::GetConnection() const
{
    return dynamic_cast<TADOConnection*>(ObjectOf(connection_));
}

void TRmoHelper::SetConnection(TADOConnection* Value)
{
    connection_ = HandleOf(Value);
}

void TRmoHelper::OpenSQL(TADOQuery* AQuery, const String& SQL)
{
    if (TADOConnection* connection = GetConnection()) {
        if (AQuery->GetActive())
            AQuery->Close();
        AQuery->SetConnection(connection);
        RunScript(AQuery, SQL, "O");
        return;
    }
    if (!client_)
        throw EDatabaseError("No local connection and no remote service to open the query on");
    client_->OpenSQL(AQuery, SQL);
}

void TRmoHelper::RunScript(TADOQuery* AQuery, const String& Script, const String& Mode)
{
    const bool openLast = Mode == "O";
    TStringList lines;
    lines.SetText(BreakBatchesAtBars(Script));
    for (Integer i = lines.GetCount() - 1; i >= 0; --i)
        if (Trim(lines[i]).empty())
            lines.Delete(i);
    AQuery->SQL()->Clear();
    auto run = [&](bool open) {
        if (open)
            AQuery->Open();
        else
            AQuery->ExecSQL();
    };
    // Whether the statement holds a batch that no "GO" has run yet.
    bool pending = false;
    for (Integer i = 0; i < lines.GetCount(); ++i) {
        const String line = lines[i];
        if (UpperCase(Trim(line)) != "GO") {
            AQuery->SQL()->SetText(Trim(AQuery->SQL()->GetText() + " " + line));
            pending = true;
            continue;
        }
        const bool last = i == lines.GetCount() - 1;
        if (pending)
            run(openLast && last);
        pending = false;
        // Changing the statement closes the query: the batch run by a closing "GO"
        // keeps its statement.
        if (!last)
            AQuery->SQL()->Clear();
    }
    if (pending)
        run(openLast);
}

String ReplaceAllNoCase(const String& Old, const String& New, const String& Text)
{
    return ReplaceTextNoCase(Old, New, Text);
}

String InlineParams(TADOQuery* AQuery)
{
    // The parameter parser's own scan finds the markers, so quoted text, comments and
    // "::" stay as they are; a marker without a parameter raises EDatabaseError.
    return plat::ReplaceSqlParameters(AQuery->SQL()->GetText(), [AQuery](const String& name) {
        TParam* param = AQuery->Parameters()->ParamByName(name);
        if (param->GetIsNull())
            return String(" null ");
        return QuotedStr(plat::SqlValueText(param->GetValue()));
    });
}

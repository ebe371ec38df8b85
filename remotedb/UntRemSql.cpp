#include "remotedb/UntRemSql.h"

#include "platform/core/StringList.h"
#include "platform/core/Strings.h"
#include "platform/core/Variant.h"
#include "platform/data/ADODB.h"
#include "remotedb/untRmoDbClient.h"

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

void TRmoHelper::OpenSQL(TADOQuery* AQuery, const String& SQL)
{
    if (connection_) {
        if (AQuery->GetActive())
            AQuery->Close();
        AQuery->SetConnection(connection_);
        RunScript(AQuery, SQL, "O");
        return;
    }
    if (!client_)
        throw EDatabaseError("No local connection and no remote service to open the query on");
    client_->OpenSQL(AQuery, SQL);
}

void TRmoHelper::RunScript(TADOQuery* AQuery, const String& Script, const String& Mode)
{
    const bool openLast = SameText(Mode, "O");
    TStringList lines;
    lines.SetText(ReplaceAllNoCase("||", "\r\nGO\r\n", Script));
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
    for (Integer i = 0; i < lines.GetCount(); ++i) {
        const String line = lines[i];
        if (UpperCase(Trim(line)) != "GO") {
            AQuery->SQL()->SetText(Trim(AQuery->SQL()->GetText() + " " + line));
            continue;
        }
        const bool last = i == lines.GetCount() - 1;
        if (AQuery->SQL()->GetCount() > 0)
            run(openLast && last);
        // Changing the statement closes the query: the batch opened by a closing "GO"
        // keeps its statement.
        if (!last)
            AQuery->SQL()->Clear();
    }
    if (AQuery->SQL()->GetCount() > 0)
        run(openLast);
}

String ReplaceAllNoCase(const String& Old, const String& New, const String& Text)
{
    return ReplaceTextNoCase(Old, New, Text);
}

String InlineParams(TADOQuery* AQuery)
{
    const String text = AQuery->SQL()->GetText();
    if (text.empty())
        return String();
    const String parsed = AQuery->Parameters()->ParseSQL(text, false);
    static const String kNameEnd = "\n\r %)*+,-/;";
    String out;
    size_t i = 0, j = 0;
    while (i < text.size() && j < parsed.size()) {
        const char c = text[i];
        if (c == parsed[j]) {
            out += c;
            ++i;
            ++j;
        } else if (c == ':' && parsed[j] == '?') {
            size_t end = i + 1;
            while (end < text.size() && kNameEnd.find(text[end]) == String::npos)
                ++end;
            TParam* param = AQuery->Parameters()->ParamByName(text.substr(i + 1, end - i - 1));
            if (param->GetIsNull())
                out += " null ";
            else
                out += "'" + ReplaceTextNoCase("'", "''", param->GetAsString()) + "'";
            i = end;
            ++j;
        } else {
            // Any other rewrite of the parser: keep the statement's character and move
            // both on, so the walk always ends.
            out += c;
            ++i;
            ++j;
        }
    }
    return out;
}

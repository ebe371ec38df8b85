#include "remotedb/untRmoDbClient.h"

#include "platform/core/Stream.h"
#include "platform/core/StringList.h"
#include "platform/core/Strings.h"
#include "platform/data/ADODB.h"
#include "platform/data/SqlText.h"
#include "platform/devices/Threads.h"
#include "platform/ui/Timer.h"
#include "remotedb/SqlScan.h"
#include "remotedb/UntRemSql.h"
#include "remotedb/untFunctions.h"

#include <vector>

// The reconnect: runs Handshake with the stored host and port on a thread of its own.
class TConnthread : public TThread {
public:
    explicit TConnthread(TRmoClient* AClient) : TThread(true), Client(AClient) {}
    ~TConnthread() override { Shutdown(); }

    TRmoClient* Client;
    std::atomic<bool> Linked{false};

protected:
    void Execute() override { Linked = Client->Handshake(Client->GetHost(), Client->GetPort()); }
};

namespace {

bool OnMainThread() { return std::this_thread::get_id() == MainThreadID(); }

void AppendInteger(String& frame, Integer n)
{
    const Cardinal v = Cardinal(n);
    frame += char(v >> 24);
    frame += char(v >> 16);
    frame += char(v >> 8);
    frame += char(v);
}

// A word of a statement and the depth of parentheses it starts at.
struct SqlWord {
    String text;
    Integer depth;
};

// The words of a statement: what stands between white space, quoted text keeping its
// blanks.
std::vector<SqlWord> StatementWords(const String& sql)
{
    std::vector<SqlWord> words;
    SqlWord word{String(), 0};
    Integer depth = 0;
    for (TSqlScanner sc(sql); !sc.AtEnd(); sc.Next()) {
        const char c = sc.Char();
        if (!sc.Quoted() && Byte(c) <= ' ') {
            if (!word.text.empty())
                words.push_back(std::move(word));
            word = {String(), 0};
            continue;
        }
        if (word.text.empty())
            word.depth = depth;
        if (!sc.Quoted() && c == '(')
            ++depth;
        else if (!sc.Quoted() && c == ')')
            --depth;
        word.text.append(sql, sc.Pos(), sc.Size());
    }
    if (!word.text.empty())
        words.push_back(std::move(word));
    return words;
}

// The field named ID, else the last read-only field; nullptr when there is neither.
TField* KeyField(TDataSet* DataSet)
{
    if (TField* id = DataSet->FindField("ID"))
        return id;
    TField* key = nullptr;
    for (Integer i = 0; i < DataSet->GetFieldCount(); ++i)
        if (DataSet->GetFields()->GetField(i)->GetReadOnly())
            key = DataSet->GetFields()->GetField(i);
    return key;
}

bool HasBlobField(TDataSet* DataSet)
{
    for (Integer i = 0; i < DataSet->GetFieldCount(); ++i)
        if (DataSet->GetFields()->GetField(i)->IsBlob())
            return true;
    return false;
}

}  // namespace

String ReplaceTextNoCase(const String& Old, const String& New, const String& Text)
{
    return StringReplace(Text, Old, New, TReplaceFlags{rfReplaceAll, rfIgnoreCase});
}

TRmoClient::TRmoClient() { InitClient(); }

TRmoClient::~TRmoClient() { DoneClient(); }

void TRmoClient::InitClient()
{
    autoHook_ = true;
    keepAliveTimer_ = new TTimer(nullptr);
    keepAliveTimer_->SetEnabled(false);
    keepAliveTimer_->SetInterval(KeepAliveInterval);
    keepAliveTimer_->SetTag(0);
    keepAliveTimer_->OnTimer = TNotifyEvent(this, &TRmoClient::OnKeepAliveTimer);
    linkUp_ = false;
    closing_ = false;
}

void TRmoClient::DoneClient()
{
    // A reconnect still running uses the socket and the timer: let it finish first.
    reconnect_.reset();
    delete helperQuery_;
    helperQuery_ = nullptr;
    delete keepAliveTimer_;
    keepAliveTimer_ = nullptr;
}

bool TRmoClient::GetReconnecting() const { return keepAliveTimer_ && keepAliveTimer_->GetTag() != 0; }

void TRmoClient::CheckNotReconnecting() const
{
    if (OnMainThread() && GetReconnecting())
        throw ERemoteLinkError("The link to the remote service is being re-opened; try again when it is up");
}

bool TRmoClient::Handshake(const String& Host, Word Port)
{
    if (OnMainThread() && GetReconnecting())
        return false;
    if (GetConnected() && Host == GetHost() && Port == GetPort())
        return true;
    CloseLink();
    SetHost(Host);
    SetPort(Port);
    // A failed attempt is no close on purpose: the keep-alive may try again.
    if (!ConnectTo(Host, Port)) {
        closing_ = false;
        linkUp_ = false;
        return false;
    }
    try {
        String hello;
        AppendInteger(hello, CmdHello);
        AppendInteger(hello, HelloMagic);
        SendExact(hello.data(), Integer(hello.size()));
        if (ReceiveInteger() != HelloAccepted) {
            CloseSocket();
            closing_ = false;
            linkUp_ = false;
            return false;
        }
        if (!userName_.empty())
            SendFrame(CmdLogin, userName_ + "||" + password_);
    } catch (const ERemoteLinkError&) {
        closing_ = false;
        linkUp_ = false;
        return false;
    }
    linkUp_ = true;
    closing_ = false;
    // The reconnect thread runs only while the timer already ticks.
    if (OnMainThread())
        keepAliveTimer_->SetEnabled(true);
    return true;
}

bool TRmoClient::Connect(const String& Host, Integer Port)
{
    if (!IsDottedQuadIP(Host))
        return false;
    if (Port < -1 || Port > 65535)
        return false;
    const Word port = Port == -1 ? GetPort() : Word(Port);
    bool connected = Handshake(Host, port);
    if (connected) {
        try {
            SendInteger(CmdDatabaseKind);
            databaseKind_ = ReadErrorText();
        } catch (const ERemoteLinkError&) {
            connected = false;
        }
    }
    // The caller is told there is no link: none is opened behind its back either.
    if (!connected)
        CloseLink();
    return connected;
}

void TRmoClient::CloseLink()
{
    // A reconnect running on its thread uses the socket: let it end first.
    if (OnMainThread() && reconnect_ && !reconnect_->GetFinished())
        reconnect_->WaitFor();
    CloseSocket();
    closing_ = true;
}

void TRmoClient::SendFrame(Integer Command, const String& Text)
{
    if (Text.size() > size_t(INT32_MAX) - 8)
        throw EDatabaseError("A statement of %d bytes is too long to send", {Int64(Text.size())});
    String frame;
    frame.reserve(Text.size() + 8);
    AppendInteger(frame, Command);
    AppendInteger(frame, Integer(Text.size()));
    frame += Text;
    SendExact(frame.data(), Integer(frame.size()));
}

String TRmoClient::ReadErrorText()
{
    const Integer length = ReceiveInteger();
    if (length < 0 || length > MaxReplyTextBytes)
        LinkFailed(Format("The remote service announced a text of %d bytes (0 to %d allowed)",
                          {length, MaxReplyTextBytes}));
    String text(size_t(length), '\0');
    if (length > 0)
        ReceiveExact(text.data(), length);
    return text;
}

Integer TRmoClient::ExecSQL(const String& SQL)
{
    CheckNotReconnecting();
    SendFrame(CmdExecute, SQL);
    const Integer n = ReceiveInteger();
    if (n != -1)
        return n;
    RaiseRefusal();
}

bool TRmoClient::ExpectOK()
{
    if (ReceiveInteger() == OpenAccepted)
        return true;
    RaiseRefusal();
}

void TRmoClient::RaiseRefusal()
{
    const String text = ReadErrorText();
    if (text.empty())
        throw EDatabaseError("The remote service refused the request without giving a reason");
    throw EDatabaseError(text);
}

void TRmoClient::LinkLost()
{
    if (!closing_)
        linkUp_ = false;
}

bool TRmoClient::OpenSQL(TADOQuery* Query, const String& SQL)
{
    CheckNotReconnecting();
    ++requestCount_;
    String statement;
    if (!SQL.empty()) {
        Query->SQL()->SetText(SQL);
        statement = SQL;
    } else {
        statement = InlineParams(Query);
    }
    SendFrame(CmdOpen, statement);
    ExpectOK();
    // The result goes from memory into the query: no file to name, share or leave behind.
    TMemoryStream result;
    ReceiveBlock(&result);
    if (result.GetSize() == 0)
        throw EDatabaseError("The remote service answered with an empty result instead of a record set");
    Query->LoadFromStream(&result);
    if (autoHook_)
        HookDataSet(Query);
    return true;
}

void TRmoClient::HookDataSet(TDataSet* Query)
{
    Query->BeforePost = TDataSetNotifyEvent(this, &TRmoClient::DoBeforePost);
    Query->BeforeDelete = TDataSetNotifyEvent(this, &TRmoClient::DoBeforeDelete);
}

String TRmoClient::TableNameFromSQL(TDataSet* Query)
{
    auto* query = dynamic_cast<TADOQuery*>(Query);
    const String text = query ? query->SQL()->GetText() : String();
    if (AnsiPos("select", LowerCase(text)) == 0)
        ShowInfoAndAbort("无法自动提交，请先执行select");
    const std::vector<SqlWord> words = StatementWords(text);
    size_t from = 0;
    while (from < words.size() && !SameText(words[from].text, "from"))
        ++from;
    // The table is the one of the outer select: a sub-query's "from" coming first, or a
    // derived table, leaves it unknown.
    if (from < 2 || from + 1 >= words.size() || words[from].depth != 0)
        ShowInfoAndAbort("SQL语句错误！");
    const String& word = words[from + 1].text;
    const String table = word.substr(0, word.find_first_of(",;"));
    if (table.empty() || table[0] == '(')
        ShowInfoAndAbort("SQL语句错误！");
    return table;
}

String TRmoClient::FieldLiteral(TField* Field) const
{
    if (Field->GetIsNull())
        return "NULL";
    switch (Field->GetDataType()) {
    case ftSmallint: case ftInteger: case ftWord:
        return IntToStr(Field->GetAsLargeInt());
    case ftFloat:
        return plat::SqlFloatText(Field->GetAsFloat());
    case ftCurrency: case ftBCD:
        return plat::SqlCurrencyText(Field->GetAsCurrency());
    case ftBytes: {
        const String bytes = Field->GetAsString();
        return "0x" + BinToHex(bytes.data(), bytes.size());
    }
    case ftDate: case ftDateTime: {
        const String text = plat::IsoDateTimeText(Field->GetAsDateTime());
        return SameText(databaseKind_, "ACCESS") ? "#" + text + "#" : QuotedStr(text);
    }
    case ftTime:
        return QuotedStr(plat::IsoDateTimeText(Field->GetAsDateTime()).substr(11));
    default:
        return QuotedStr(Field->GetAsString());
    }
}

void TRmoClient::DoBeforeDelete(TDataSet* DataSet)
{
    CheckNotReconnecting();
    const String table = TableNameFromSQL(DataSet);
    TField* key = KeyField(DataSet);
    if (!key)
        throw EDatabaseError("Cannot delete from %s: the record has no ID field and no read-only key field",
                             {table});
    ExecSQL("delete from " + table + " where " + key->GetFieldName() + "=" + FieldLiteral(key));
}

void TRmoClient::DoBeforePost(TDataSet* DataSet)
{
    CheckNotReconnecting();
    if (DataSet->GetTag() == 999) {
        DataSet->SetTag(0);
        return;
    }
    const String table = TableNameFromSQL(DataSet);
    const TDataSetState state = DataSet->GetState();
    const bool inserting = state == dsInsert;
    if (!inserting && state != dsEdit)
        return;
    TField* key = KeyField(DataSet);
    keyFieldFound_ = key != nullptr;
    if (!key)
        throw EDatabaseError("Cannot write to %s: the record has no ID field and no read-only key field",
                             {table});
    std::vector<TField*> written;
    std::vector<TField*> blobs;
    for (Integer i = 0; i < DataSet->GetFieldCount(); ++i) {
        TField* f = DataSet->GetFields()->GetField(i);
        if (f->GetFieldKind() != fkData || f == key)
            continue;
        (f->IsBlob() ? blobs : written).push_back(f);
    }
    if (inserting) {
        if (written.empty())
            throw EDatabaseError("Cannot insert into %s: the record has no field to write", {table});
        String names, values;
        for (TField* f : written) {
            names += f->GetFieldName() + ",";
            values += FieldLiteral(f) + ",";
        }
        names.pop_back();
        values.pop_back();
        ExecSQL("insert into " + table + "(" + names + ") values (" + values + ")");
    } else if (!written.empty()) {
        String sets;
        for (TField* f : written)
            sets += f->GetFieldName() + "=" + FieldLiteral(f) + ",";
        sets.pop_back();
        ExecSQL("Update " + table + " Set " + sets + " where " + key->GetFieldName() + "=" + FieldLiteral(key));
    }
    if (inserting) {
        keyFieldFound_ = HasBlobField(DataSet);
        if (keyFieldFound_) {
            // The protocol has no way to hand back the key an insert made, so the new
            // record is taken to be the one with the highest key. That holds only while
            // nobody else inserts into the table between the two statements: the client
            // is meant for one user at a time, and another client's insert in between
            // would send the blobs below to that client's record.
            if (!helperQuery_)
                helperQuery_ = new TADOQuery(nullptr);
            OpenSQL(helperQuery_, Format("select max(%s) as myid from %s", {key->GetFieldName(), table}));
            TField* myid = helperQuery_->FieldByName("myid");
            if (myid->GetIsNull())
                throw EDatabaseError("The remote service gave no key for the record inserted into %s", {table});
            const String id = myid->GetAsString();
            // The mark keeps the key write below from being sent as a post of its own;
            // it is taken off at once, so the next real post of the record is sent.
            DataSet->SetTag(999);
            const bool readOnly = key->GetReadOnly();
            key->SetReadOnly(false);
            try {
                key->SetAsInteger(StrToInt(id));
            } catch (...) {
                key->SetReadOnly(readOnly);
                DataSet->SetTag(0);
                throw;
            }
            key->SetReadOnly(readOnly);
            DataSet->SetTag(0);
        }
    }
    for (TField* f : blobs) {
        TMemoryStream content;
        const String bytes = f->GetAsString();
        if (!bytes.empty())
            content.WriteBuffer(bytes.data(), bytes.size());
        CompressStream(&content);
        const String statement = "update " + table + " set " + f->GetFieldName() + "=:Pbob" +
                                 Format(" where %s=%s", {key->GetFieldName(), FieldLiteral(key)});
        SendFrame(CmdBlob, statement);
        SendStream(&content);
    }
}

void TRmoClient::SendKeepAlive()
{
    bool alive = false;
    try {
        // The service never speaks unasked: anything to read now is its hang-up (or bytes
        // out of step), so the link is taken as lost before the ping goes.
        alive = GetConnected() && !GetReadable() && WriteInteger(CmdKeepAlive) == 4;
    } catch (const Exception&) {
        alive = false;
    }
    if (alive)
        return;
    // A ping that did not go out whole leaves the stream out of step: the socket goes,
    // so that the reconnect opens a fresh one instead of finding this one "connected".
    CloseSocket();
    if (!closing_)
        linkUp_ = false;
}

void TRmoClient::OnKeepAliveTimer(TObject* Timer)
{
    auto* timer = static_cast<TTimer*>(Timer);
    if (timer->GetTag() != 0)
        return;
    if ((GetConnected() && linkUp_) || closing_) {
        SendKeepAlive();
        return;
    }
    timer->SetTag(1);
    reconnect_.reset();
    reconnect_ = std::make_unique<TConnthread>(this);
    reconnect_->OnTerminate = TNotifyEvent([this](TObject* Sender) {
        ReconnectDone(static_cast<TConnthread*>(Sender));
    });
    reconnect_->Start();
}

void TRmoClient::ReconnectDone(TConnthread* Thread)
{
    if (Thread->Linked)
        linkUp_ = true;
    keepAliveTimer_->SetTag(0);
}

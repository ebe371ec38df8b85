/*
 * Connects datasets and commands to an SQL database and turns edits of records in memory into
 * INSERT, UPDATE and DELETE statements. A connection opens its provider object on first use and
 * lists the datasets attached to it, so that closing it closes them first. Opening a dataset binds
 * parameters, runs the text and copies the rows into records, while columns_ remembers where each
 * value came from. Posting and deleting use columns_ and the key columns to find the row again. A
 * record set read from XML keeps its changes in memory. Datasets and commands use a shared
 * connection or a private one.
 */
#include "platform/data/ADODB.h"

#include "platform/core/FileUtils.h"
#include "platform/core/Format.h"
#include "platform/core/Stream.h"
#include "platform/core/StringList.h"
#include "platform/core/Strings.h"
#include "platform/data/MemoryDataSet.h"
#include "platform/data/Provider.h"
#include "platform/data/RowsetXml.h"

#include <algorithm>
#include <unordered_map>
#include <unistd.h>

using plat::DbColumn;
using plat::DbRow;
using plat::DbValue;


// ---- TADOConnection --------------------------------------------------------------------

TADOConnection::TADOConnection(TComponent* AOwner) : TComponent(AOwner) {}

TADOConnection::~TADOConnection()
{
    // The datasets stay and close; the connection's own handlers are not run any more.
    const std::vector<TCustomADODataSet*> sets = dataSets_;
    // The loop runs over a copy because a Close that leads to Detach would change dataSets_ during
    // the walk. Clearing connection_ keeps a surviving dataset from calling Detach on a destroyed
    // connection.
    for (TCustomADODataSet* d : sets) {
        d->Close();
        d->connection_ = nullptr;
    }
    conn_.reset();
    dataSets_.clear();
}

// Setting the text it already has leaves an open connection alone. Other text closes it first,
// since conn_ was opened with the old settings.
void TADOConnection::SetConnectionString(const String& Value)
{
    if (Value == connectionString_) return;
    Close();
    connectionString_ = Value;
}

String TADOConnection::GetProvider() const
{
    return plat::ConnectionString(connectionString_).Get("Provider");
}

// Only the Provider entry is replaced. The result goes through SetConnectionString, so a real
// change also closes the connection.
void TADOConnection::SetProvider(const String& Value)
{
    plat::ConnectionString cs(connectionString_);
    cs.Set("Provider", Value);
    SetConnectionString(cs.Text());
}

// While the component is being loaded, the connection string may not have been read yet. The wish
// is therefore only noted here, and Loaded acts on it.
void TADOConnection::SetConnected(bool Value)
{
    if (GetComponentState().Contains(csLoading)) {
        streamedConnected_ = Value;
        return;
    }
    if (Value) Open();
    else Close();
}

void TADOConnection::Loaded()
{
    TComponent::Loaded();
    if (streamedConnected_) Open();
}

// A set conn_ is what counts as connected, so a second call returns without running any handler.
// Blank text is refused before BeforeConnect runs.
void TADOConnection::Open()
{
    if (conn_) return;
    if (Trim(connectionString_).empty()) DatabaseError("Missing ConnectionString", this);
    if (BeforeConnect) BeforeConnect(this);
    plat::ConnectionSettings settings;
    settings.text = plat::ConnectionString(connectionString_);
    settings.defaultDatabase = defaultDatabase_;
    settings.appDir = plat::ApplicationDir();
    settings.connectTimeout = connectionTimeout_;
    TEventStatus status = esOK;
    try {
        conn_ = plat::OpenDbConnection(settings);
    } catch (Exception& e) {
        // The assignment to conn_ did not happen, so the connection stays closed.
        // OnConnectComplete hears of the failure before the caller does, and AfterConnect is not
        // run.
        status = esErrorsOccured;
        if (OnConnectComplete) OnConnectComplete(this, &e, status);
        throw;
    }
    if (OnConnectComplete) OnConnectComplete(this, nullptr, status);
    if (AfterConnect) AfterConnect(this);
}

// The two values become part of the stored connection string. If that changes the text, an open
// connection is closed and opened again; if not, the open one is kept.
void TADOConnection::Open(const String& UserID, const String& Password)
{
    plat::ConnectionString cs(connectionString_);
    cs.Set("User ID", UserID);
    cs.Set("Password", Password);
    SetConnectionString(cs.Text());
    Open();
}

// The datasets close while conn_ still exists, but they stay attached and can be opened again
// later. OnDisconnect and AfterDisconnect run once conn_ is null, so GetInTransaction is already
// false for them.
void TADOConnection::Close()
{
    if (!conn_) return;
    if (BeforeDisconnect) BeforeDisconnect(this);
    const std::vector<TCustomADODataSet*> sets = dataSets_;
    for (TCustomADODataSet* d : sets) d->Close();
    conn_.reset();
    TEventStatus status = esOK;
    if (OnDisconnect) OnDisconnect(this, status);
    if (AfterDisconnect) AfterDisconnect(this);
}

// Opens the connection if needed. The result is the constant 1 and does not count nested
// transactions.
Integer TADOConnection::BeginTrans(plat::CommitSync Sync)
{
    // A transaction that must wait for a lock waits as long as a command of the connection.
    Provider().BeginTrans(commandTimeout_, Sync);
    return 1;
}

plat::DiskSync TADOConnection::CommitTrans()
{
    // Provider() is not used here because it would open a closed connection, and a new connection
    // has no transaction to end.
    if (!conn_) DatabaseError("No transaction is active", this);
    return conn_->CommitTrans();
}

void TADOConnection::RollbackTrans()
{
    if (!conn_) DatabaseError("No transaction is active", this);
    conn_->RollbackTrans();
}

bool TADOConnection::GetInTransaction() const
{
    return conn_ && conn_->InTransaction();
}

Integer TADOConnection::Execute(const String& CommandText)
{
    const Int64 n = Provider().Execute(CommandText, {}, commandTimeout_);
    // The count is capped rather than cut to 32 bits: 3000000000 rows are reported as 2147483647,
    // not as a negative number.
    return n > INT32_MAX ? INT32_MAX : Integer(n);
}

void TADOConnection::Execute(const String& CommandText, Integer& RecordsAffected)
{
    RecordsAffected = Execute(CommandText);
}

void TADOConnection::GetTableNames(TStrings* List, bool SystemTables)
{
    // The providers list the user's tables and views; the database's own tables are
    // never offered, so SystemTables changes nothing.
    (void)SystemTables;
    // The names are fetched before List is touched, so a failing provider leaves the caller's list
    // as it was.
    std::vector<String> names = Provider().TableNames();
    List->BeginUpdate();
    List->Clear();
    for (const String& n : names) List->Add(n);
    List->EndUpdate();
}

// Valid indexes run from 0 to GetDataSetCount() - 1; with two datasets, both -1 and 2 raise
// EListError.
TCustomADODataSet* TADOConnection::GetDataSet(Integer Index) const
{
    if (Index < 0 || Index >= GetDataSetCount()) throw EListError(Format("List index out of bounds (%d)", {Index}));
    return dataSets_[size_t(Index)];
}

// Opens the connection on demand, which is why callers need not call Open first. The reference
// points to the object owned by conn_ and ends with Close, so it must not be kept.
plat::DbConnection& TADOConnection::Provider()
{
    if (!conn_) Open();
    return *conn_;
}

// No check is made for duplicates. TCustomADODataSet::SetConnection keeps the list right by
// pairing each Attach with a Detach.
void TADOConnection::Attach(TCustomADODataSet* DataSet)
{
    dataSets_.push_back(DataSet);
}

void TADOConnection::Detach(TCustomADODataSet* DataSet)
{
    dataSets_.erase(std::remove(dataSets_.begin(), dataSets_.end(), DataSet), dataSets_.end());
}

// ---- TCustomADODataSet -----------------------------------------------------------------

TCustomADODataSet::TCustomADODataSet(TComponent* AOwner)
    : TDataSet(AOwner), params_(std::make_unique<TParams>())
{
}

// The dataset closes while its connection can still be reached. It must then leave the
// connection's list, or a later Close of the connection would call a destroyed dataset.
TCustomADODataSet::~TCustomADODataSet()
{
    CloseForDestruction();
    if (connection_) {
        connection_->Detach(this);
        connection_->RemoveFreeNotification(this);
    }
    if (dataSource_) dataSource_->RemoveFreeNotification(this);
}

// The dataset closes first because its rows belong to the old connection. A shared connection
// replaces the private one; passing null leaves ownConnection_ alone, which SetConnectionString
// relies on to reuse it.
void TCustomADODataSet::SetConnection(TADOConnection* Value)
{
    if (Value == connection_) return;
    Close();
    if (connection_) {
        connection_->Detach(this);
        connection_->RemoveFreeNotification(this);
    }
    connection_ = Value;
    if (connection_) {
        ownConnection_.reset();
        connection_->Attach(this);
        connection_->FreeNotification(this);
    }
}

String TCustomADODataSet::GetConnectionString() const
{
    if (connection_) return connection_->GetConnectionString();
    return ownConnection_ ? ownConnection_->GetConnectionString() : String();
}

void TCustomADODataSet::SetConnectionString(const String& Value)
{
    Close();
    SetConnection(nullptr);
    if (Value.empty()) {
        ownConnection_.reset();
        return;
    }
    // The private connection has no owner component and is freed by ownConnection_. It does not
    // list this dataset, so the Close above is what ends the dataset before the string changes.
    if (!ownConnection_) ownConnection_ = std::make_unique<TADOConnection>(nullptr);
    ownConnection_->SetConnectionString(Value);
}

// Can be changed only while the dataset is closed. GetCanModifyData reads the value to decide
// whether edits are allowed.
void TCustomADODataSet::SetLockType(TADOLockType Value)
{
    CheckInactive();
    lockType_ = Value;
}

void TCustomADODataSet::SetDataSource(TDataSource* Value)
{
    if (Value == dataSource_) return;
    // BindParameters reads values from the dataset behind this source, so a dataset that leads
    // back to itself would wait on its own record for its parameters.
    if (Value && (Value->GetDataSet() == this || Value->IsLinkedTo(this)))
        DatabaseError("Circular datalinks are not allowed", this);
    if (dataSource_) dataSource_->RemoveFreeNotification(this);
    dataSource_ = Value;
    if (dataSource_) dataSource_->FreeNotification(this);
}

// Drops the pointers to a connection or data source that is being destroyed, so that later calls
// and the destructor do not use them.
void TCustomADODataSet::Notification(TComponent* AComponent, TOperation Operation)
{
    TDataSet::Notification(AComponent, Operation);
    if (Operation != opRemove) return;
    if (AComponent == connection_) {
        connection_ = nullptr;
    }
    if (AComponent == dataSource_) dataSource_ = nullptr;
}

// The shared connection comes before the private one. Either is opened here if it is closed, so a
// call can run connect handlers or raise a connection error.
plat::DbConnection& TCustomADODataSet::Connection()
{
    if (connection_) return connection_->Provider();
    if (ownConnection_) return ownConnection_->Provider();
    DatabaseError("Missing Connection or ConnectionString", this);
}

// Rewrites Sql into the form the provider takes and returns one value per collected name, in the
// same order, because the values are matched by position.
std::vector<DbValue> TCustomADODataSet::BindParameters(String& Sql)
{
    std::vector<String> names;
    Sql = plat::ParseSqlParameters(Sql, &names);
    std::vector<DbValue> args;
    for (const String& n : names) {
        TParam* p = params_->FindParam(n);
        if (!p) DatabaseError(Format("Parameter '%s' not found", {n}), this);
        // A null parameter takes the value of the master's field of the same name. With a null
        // CustNo and a master record whose CustNo is 7, 7 is bound. The parameter itself stays
        // null, so the next open follows the master's current record.
        if (p->GetIsNull() && dataSource_ && dataSource_->GetDataSet() && dataSource_->GetDataSet()->GetActive()) {
            if (TField* f = dataSource_->GetDataSet()->FindField(n)) {
                DbValue v;
                f->GetData(v);
                args.push_back(v);
                continue;
            }
        }
        args.push_back(p->BindValue());
    }
    return args;
}

void TCustomADODataSet::ReadResult()
{
    String sql = GetCommandText();
    if (Trim(sql).empty()) DatabaseError("Command text was not set for the command object.", this);
    const std::vector<DbValue> args = BindParameters(sql);
    plat::DbConnection& conn = Connection();
    std::unique_ptr<plat::DbResult> result = conn.Query(sql, args, commandTimeout_);
    columns_ = result->Columns();
    // The key positions are indexes into columns_, which has just been replaced, so KeyColumns
    // must work them out again.
    keysKnown_ = false;
    FieldDefsFromColumns(columns_);
    // Rows come in pages; the result lets the connection go once every row is read.
    std::vector<DbRow> page;
    bool more = true;
    size_t total = 0;
    while (more) {
        page.clear();
        // A false result marks the last page, but that page can still hold rows, so it is
        // processed before the loop ends.
        more = result->Fetch(page, 1024);
        for (DbRow& r : page) {
            // A limit of 0 or less means no limit. With 1500, the first full page adds 1024
            // records, the second adds 476, and the next row ends both loops.
            if (maxRecords_ > 0 && total >= size_t(maxRecords_)) { more = false; break; }
            AddRecord(std::move(r));
            ++total;
        }
    }
    rowsAffected_ = -1;
}

// Rows come either from loaded_, filled by LoadFromStream, or from running the command. Loaded
// rows are moved into the records, so they serve one open only.
void TCustomADODataSet::InternalOpen()
{
    if (fromFile_) {
        FieldDefsFromColumns(columns_);
        for (DbRow& r : loaded_) AddRecord(std::move(r));
        loaded_.clear();
        return;
    }
    ReadResult();
}

// Closing forgets the file, so the next plain Open runs the command text instead.
void TCustomADODataSet::InternalClose()
{
    fromFile_ = false;
    loaded_.clear();
}

namespace {

// The bytes that tell one record's values in the given columns from another's.
std::string IdentityOf(const DbRow& values, const std::vector<size_t>& columns)
{
    std::string key;
    auto raw = [&key](const void* p, size_t n) { key.append(static_cast<const char*>(p), n); };
    for (size_t k : columns) {
        const DbValue& v = values[k];
        // The kind goes first, so an integer 1 and a float 1.0 give different keys, and a null is
        // told from an empty text.
        key += char(v.Kind());
        switch (v.Kind()) {
        case plat::DbKind::Null: break;
        case plat::DbKind::Bool:
        case plat::DbKind::Int:
        case plat::DbKind::Curr: {
            const Int64 i = v.IntValue();
            raw(&i, sizeof i);
            break;
        }
        case plat::DbKind::Float:
        case plat::DbKind::Date: {
            const Double d = v.FloatValue();
            raw(&d, sizeof d);
            break;
        }
        case plat::DbKind::Str:
        case plat::DbKind::Bytes: {
            const size_t n = v.TextValue().size();
            // The length goes before the text to keep neighbouring columns apart: "ab","c" and
            // "a","bc" would otherwise give the same bytes.
            raw(&n, sizeof n);
            raw(v.TextValue().data(), n);
            break;
        }
        case plat::DbKind::WStr: {
            const size_t n = v.WideValue().size();
            raw(&n, sizeof n);
            raw(v.WideValue().data(), n * sizeof(char16_t));
            break;
        }
        }
    }
    return key;
}

}  // namespace

// The old identities must be collected before ClearRecords drops the records. A record set from a
// file has no statement to run again and is left as it is.
void TCustomADODataSet::InternalRefresh()
{
    if (fromFile_) return;
    // A row read again keeps its record's bookmark: rows are matched by key, or by all
    // their values without one.
    std::unordered_multimap<std::string, Cardinal> before;
    const std::vector<size_t> identity = IdentityColumns();
    for (const auto& r : StoredRecords()) before.emplace(IdentityOf(r->values, identity), r->id);
    ClearRecords();
    ReadResult();
    // ReadResult has replaced the columns, so the identity columns are asked for again instead of
    // reusing the old positions.
    const std::vector<size_t> identityNow = IdentityColumns();
    for (auto& r : Records()) {
        const auto it = before.find(IdentityOf(r->values, identityNow));
        if (it == before.end()) continue;
        r->id = it->second;
        // Each old bookmark is given out once. If two equal rows had ids 4 and 9, the first match
        // takes one and the second takes the other. A row without a match keeps the id it got when
        // it was added.
        before.erase(it);
    }
}

void TCustomADODataSet::InternalInitFieldDefs()
{
    // The statement is prepared for its columns only; it does not run.
    String sql = GetCommandText();
    if (Trim(sql).empty()) DatabaseError("Command text was not set for the command object.", this);
    // No names are collected because nothing is bound; the text only has to be in a form the
    // provider can prepare.
    sql = plat::ParseSqlParameters(sql, nullptr);
    FieldDefsFromColumns(Connection().Describe(sql));
}

bool TCustomADODataSet::GetCanModifyData() const
{
    return lockType_ != ltReadOnly;
}

// Runs the text without reading rows or touching the records. The capped count is also kept in
// rowsAffected_, which ReadResult sets back to -1.
Integer TCustomADODataSet::ExecuteCommand()
{
    String sql = GetCommandText();
    if (Trim(sql).empty()) DatabaseError("Command text was not set for the command object.", this);
    const std::vector<DbValue> args = BindParameters(sql);
    const Int64 n = Connection().Execute(sql, args, commandTimeout_);
    rowsAffected_ = n > INT32_MAX ? INT32_MAX : Integer(n);
    return rowsAffected_;
}

// The first column that has a base table decides. For a computed column followed by Orders.Id and
// Customers.Name, the answer is Orders, so a delete on that join goes to Orders.
String TCustomADODataSet::BaseTable() const
{
    for (const DbColumn& c : columns_)
        if (!c.baseTable.empty()) return c.baseTable;
    return String();
}

// Returns positions in columns_, worked out once per result. An empty list means that no usable
// key exists, and callers then compare all columns.
const std::vector<size_t>& TCustomADODataSet::KeyColumns()
{
    if (keysKnown_) return keys_;
    // Set before the lookup, so that a source that cannot list its keys is asked once and not
    // again for each edited row.
    keysKnown_ = true;
    keys_.clear();
    const String table = BaseTable();
    if (table.empty()) return keys_;
    std::vector<String> key;
    try {
        key = Connection().IndexColumns(table, String());
    } catch (const EDatabaseError&) {
        // A source that cannot list its keys: rows are found by all their values.
        return keys_;
    }
    for (const String& name : key) {
        // Table and column must both match. If the key is OrderNo and LineNo but only OrderNo was
        // selected, the whole key is dropped, since OrderNo alone could fit several rows.
        size_t k = 0;
        while (k < columns_.size() && !(SameText(columns_[k].baseTable, table) && SameText(columns_[k].baseColumn, name))) ++k;
        if (k == columns_.size()) {
            keys_.clear();   // a key column is missing: the key cannot name a row
            return keys_;
        }
        keys_.push_back(k);
    }
    return keys_;
}

// Works on a copy, because adding the fallback columns to keys_ itself would make them look like a
// real key.
std::vector<size_t> TCustomADODataSet::IdentityColumns()
{
    std::vector<size_t> columns = KeyColumns();
    if (columns.empty())
        for (size_t k = 0; k < columns_.size(); ++k) columns.push_back(k);
    return columns;
}

// Builds the WHERE clause that finds the row as it was last read. It uses the key columns plus the
// original values of changed columns, or every column of the table without a key. With key Id 7
// and Price changed from 10 to 12, it asks for Id 7 and Price 10, so another user's new price
// makes the update find no row.
String TCustomADODataSet::RowCriteria(const DbRow& Original, const std::vector<bool>* Changed, std::vector<DbValue>& Args)
{
    const String table = BaseTable();
    const std::vector<size_t>& keys = KeyColumns();
    plat::DbConnection& conn = Connection();
    String where;
    auto add = [&](size_t k) {
        const String criterion = conn.ValueCriterion(columns_[k], Original[k], Args);
        // An empty criterion means the column takes no part in the comparison, so it adds neither
        // text nor an AND.
        if (criterion.empty()) return;
        where += where.empty() ? " WHERE " : " AND ";
        where += criterion;
    };
    for (size_t k : keys) add(k);
    for (size_t k = 0; k < columns_.size(); ++k) {
        if (!SameText(columns_[k].baseTable, table)) continue;
        if (keys.empty() || (Changed && (*Changed)[k] && std::find(keys.begin(), keys.end(), k) == keys.end()))
            add(k);
    }
    // Without this stop, the statement would have no WHERE clause and would change every row of
    // the table.
    if (where.empty()) DatabaseError("Insufficient key column information for updating or refreshing.", this);
    return where;
}

// Exactly one row is expected. None means that the row is gone or no longer holds the values
// looked for; more than one means that the criteria do not single out a row.
void TCustomADODataSet::CheckOneRow(Int64 Rows, bool Deleting)
{
    if (Rows == 0)
        DatabaseError(Deleting ? "Row cannot be located for deletion. Some values may have been changed since it was last read."
                               : "Row cannot be located for updating. Some values may have been changed since it was last read.",
                      this);
    if (Rows > 1)
        DatabaseError("Key column information is insufficient or incorrect. Too many rows were affected by update.", this);
}

void TCustomADODataSet::InternalPost(plat::DataRecord& Record, bool Inserting, const DbRow& OldValues)
{
    if (fromFile_ || columns_.empty()) return;   // a record set from a file lives in memory
    String table;
    // Finds the one table to write to. A new record counts its non-null values, an edited one the
    // values that differ from OldValues. Changes to columns of two tables, or to a column without
    // a base table, are refused before any statement runs.
    for (size_t k = 0; k < columns_.size(); ++k) {
        const bool changed = Inserting ? !Record.values[k].IsNull() : !(Record.values[k] == OldValues[k]);
        if (!changed) continue;
        const DbColumn& c = columns_[k];
        if (c.baseTable.empty() || (!table.empty() && !SameText(table, c.baseTable)))
            DatabaseError("Insufficient base table information for updating or refreshing.", this);
        table = c.baseTable;
    }
    if (table.empty()) {
        if (!Inserting) return;   // nothing changed
        // A new record with only nulls names no table in the loop above, so the result's base
        // table is used and the row is inserted with DEFAULT VALUES.
        table = BaseTable();
        if (table.empty()) DatabaseError("Insufficient base table information for updating or refreshing.", this);
    }
    plat::DbConnection& conn = Connection();
    std::vector<DbValue> args;
    if (Inserting) {
        String names, marks;
        for (size_t k = 0; k < columns_.size(); ++k) {
            const DbColumn& c = columns_[k];
            // Null columns are left out so that the database can apply its defaults, and it
            // numbers the autoInc column itself. Name and Qty set in Items give INSERT INTO
            // [Items] ([Name],[Qty]) VALUES (?,?).
            if (c.baseTable != table || c.autoInc || Record.values[k].IsNull()) continue;
            names += (names.empty() ? "[" : ",[") + c.baseColumn + "]";
            marks += marks.empty() ? "?" : ",?";
            args.push_back(Record.values[k]);
        }
        const String sql = names.empty() ? "INSERT INTO [" + table + "] DEFAULT VALUES"
                                         : "INSERT INTO [" + table + "] (" + names + ") VALUES (" + marks + ")";
        conn.Execute(sql, args, commandTimeout_);
        for (size_t k = 0; k < columns_.size(); ++k) {
            if (columns_[k].autoInc && columns_[k].baseTable == table) {
                // Must follow the insert on the same connection. The new number goes into the
                // record so that a later update or delete can find the row by it; a negative
                // result leaves the value unchanged.
                const Int64 id = conn.LastInsertId();
                if (id >= 0) Record.values[k] = DbValue::Int(id);
            }
        }
        return;
    }
    String set;
    std::vector<bool> changed(columns_.size());
    for (size_t k = 0; k < columns_.size(); ++k) {
        if (Record.values[k] == OldValues[k]) continue;
        changed[k] = true;
        set += (set.empty() ? "[" : ",[") + columns_[k].baseColumn + "]=?";
        args.push_back(Record.values[k]);
    }
    // The new values are already in args, and RowCriteria appends the original ones after them.
    // This order must match the marks, since SET comes before WHERE.
    const String sql = "UPDATE [" + table + "] SET " + set + RowCriteria(OldValues, &changed, args);
    CheckOneRow(conn.ExecuteOneRow(sql, args, commandTimeout_), false);
}

// Passes no changed columns, so with a key the row is found by the key alone, and without one by
// all its values in the base table.
void TCustomADODataSet::InternalDelete(plat::DataRecord& Record)
{
    if (fromFile_ || columns_.empty()) return;
    const String table = BaseTable();
    if (table.empty()) DatabaseError("Insufficient base table information for updating or refreshing.", this);
    std::vector<DbValue> args;
    const String sql = "DELETE FROM [" + table + "]" + RowCriteria(Record.values, nullptr, args);
    CheckOneRow(Connection().ExecuteOneRow(sql, args, commandTimeout_), true);
}

void TCustomADODataSet::LoadFromStream(TStream* Stream)
{
    // Close must come before the fields are filled, because InternalClose empties loaded_ and
    // resets fromFile_.
    Close();
    plat::PersistedRowset rs = plat::ReadRowsetXml(plat::ReadWholeStream(Stream));
    columns_ = std::move(rs.columns);
    loaded_ = std::move(rs.rows);
    fromFile_ = true;
    try {
        Open();
    } catch (...) {
        // A failed open must not leave the file state behind, or the next Open would show an empty
        // or partial record set instead of running the command.
        fromFile_ = false;
        loaded_.clear();
        throw;
    }
    fromFile_ = true;
}

// The stream is needed only during the call, since the whole text is read before the rows are
// built.
void TCustomADODataSet::LoadFromFile(const String& FileName)
{
    TFileStream s(FileName, fmOpenRead);
    LoadFromStream(&s);
}

void TCustomADODataSet::SaveToStream(TStream* Stream, TPersistFormat Format)
{
    if (Format != pfXML) DatabaseError("Only the XML persistence format is supported", this);
    CheckActive();
    CheckBrowseMode();
    std::vector<DbRow> rows;
    const Integer data = GetFieldDefs()->GetCount();
    // A record can hold more values than there are field definitions; only the leading ones that
    // match a definition are written.
    for (const auto& r : StoredRecords()) rows.emplace_back(r->values.begin(), r->values.begin() + data);
    std::vector<DbColumn> cols = ColumnsFromFieldDefs();
    // These two marks are copied from columns_ by position, and the double bound covers lists of
    // different length.
    for (size_t k = 0; k < cols.size() && k < columns_.size(); ++k) {
        cols[k].autoInc = columns_[k].autoInc;
        cols[k].key = columns_[k].key;
    }
    const std::string xml = plat::WriteRowsetXml(cols, rows);
    Stream->WriteBuffer(xml.data(), xml.size());
}

void TCustomADODataSet::SaveToFile(const String& FileName, TPersistFormat Format)
{
    TFileStream s(FileName, fmCreate);
    SaveToStream(&s, Format);
}

// ---- TADOQuery -------------------------------------------------------------------------

TADOQuery::TADOQuery(TComponent* AOwner) : TCustomADODataSet(AOwner), sql_(std::make_unique<TStringList>())
{
    // Callers can edit the list returned by GetSQL directly, so the handler is what keeps the
    // dataset in step with its text.
    sql_->OnChange = [this](TObject*) { SQLChanged(); };
}

TADOQuery::~TADOQuery()
{
    // The base class destructor still has to run, so the list must no longer call back into this
    // object.
    sql_->OnChange = nullptr;
}

TStrings* TADOQuery::GetSQL() const
{
    return sql_.get();
}

void TADOQuery::SetSQL(TStrings* Value)
{
    // Copies the lines into the existing list, which keeps the change handler and pointers already
    // handed out by GetSQL.
    sql_->Assign(*Value);
}

// A new text makes the open rows, the field definitions and the parameters out of date, so all
// three are dealt with here.
void TADOQuery::SQLChanged()
{
    Close();
    GetFieldDefs()->SetUpdated(false);
    GetParameters()->ParseSQL(sql_->GetText(), true);
}

String TADOQuery::GetCommandText() const
{
    return sql_->GetText();
}

Integer TADOQuery::ExecSQL()
{
    return ExecuteCommand();
}

TADODataSet::TADODataSet(TComponent* AOwner) : TCustomADODataSet(AOwner) {}

// Does for a single string what SQLChanged does for the list of lines.
void TADODataSet::SetCommandText(const String& Value)
{
    Close();
    commandText_ = Value;
    GetFieldDefs()->SetUpdated(false);
    GetParameters()->ParseSQL(Value, true);
}

// ---- TADOCommand -----------------------------------------------------------------------

TADOCommand::TADOCommand(TComponent* AOwner) : TComponent(AOwner), params_(std::make_unique<TParams>()) {}

// A command is not in the connection's dataset list, so the free notification is the only link to
// undo.
TADOCommand::~TADOCommand()
{
    if (connection_) connection_->RemoveFreeNotification(this);
}

// Nothing is closed here because a command holds no open rows. As with datasets, a shared
// connection replaces the private one.
void TADOCommand::SetConnection(TADOConnection* Value)
{
    if (Value == connection_) return;
    if (connection_) connection_->RemoveFreeNotification(this);
    connection_ = Value;
    if (connection_) {
        ownConnection_.reset();
        connection_->FreeNotification(this);
    }
}

String TADOCommand::GetConnectionString() const
{
    if (connection_) return connection_->GetConnectionString();
    return ownConnection_ ? ownConnection_->GetConnectionString() : String();
}

void TADOCommand::SetConnectionString(const String& Value)
{
    SetConnection(nullptr);
    if (Value.empty()) {
        ownConnection_.reset();
        return;
    }
    if (!ownConnection_) ownConnection_ = std::make_unique<TADOConnection>(nullptr);
    ownConnection_->SetConnectionString(Value);
}

void TADOCommand::SetCommandText(const String& Value)
{
    commandText_ = Value;
    params_->ParseSQL(Value, true);
}

void TADOCommand::Notification(TComponent* AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == connection_) connection_ = nullptr;
}

Integer TADOCommand::Execute()
{
    TADOConnection* conn = connection_ ? connection_ : ownConnection_.get();
    if (!conn) DatabaseError("Missing Connection or ConnectionString", this);
    if (Trim(commandText_).empty()) DatabaseError("Command text was not set for the command object.", this);
    String sql = commandText_;
    // A table command holds just a name, so Items is run as SELECT * FROM Items.
    if (commandType_ == cmdTable || commandType_ == cmdTableDirect) sql = "SELECT * FROM " + sql;
    std::vector<String> names;
    sql = plat::ParseSqlParameters(sql, &names);
    std::vector<DbValue> args;
    // Values come from the command's own parameters only; unlike BindParameters, no master record
    // fills in a null.
    for (const String& n : names) args.push_back(params_->ParamByName(n)->BindValue());
    const Int64 n = conn->Provider().Execute(sql, args, commandTimeout_);
    return n > INT32_MAX ? INT32_MAX : Integer(n);
}

// The ADO-style components: a connection chosen by its connection string (SQLite files
// or SQL Server through ODBC), queries whose results are read into memory, commands, and
// record sets persisted as XML.
#pragma once

#include "platform/data/DataSet.h"
#include "platform/data/DiskSync.h"
#include "platform/data/Params.h"

#include <memory>

class TStringList;

namespace plat {
class DbConnection;
}  // namespace plat

TALO_ENUM(TCursorLocation, clUseServer, clUseClient);
TALO_ENUM(TCursorType, ctUnspecified, ctOpenForwardOnly, ctKeyset, ctDynamic, ctStatic);
TALO_ENUM(TADOLockType, ltUnspecified, ltReadOnly, ltPessimistic, ltOptimistic, ltBatchOptimistic);
TALO_ENUM(TEventStatus, esOK, esErrorsOccured, esCantDeny, esCancel, esUnwantedEvent);
TALO_ENUM(TCommandType, cmdUnknown, cmdText, cmdTable, cmdStoredProc, cmdFile, cmdTableDirect);
TALO_ENUM(TPersistFormat, pfADTG, pfXML);
TALO_ENUM(TConnectOption, coConnectUnspecified, coAsyncConnect);

class TADOConnection;
class TCustomADODataSet;

// Error is the failure of the attempt (nullptr on success).
using TConnectErrorEvent = TEvent<void(TADOConnection* Connection, Exception* Error, TEventStatus& EventStatus)>;
using TDisconnectEvent = TEvent<void(TADOConnection* Connection, TEventStatus& EventStatus)>;

class TADOConnection : public TComponent {
    TALO_CLASS(TADOConnection, TComponent)
public:
    explicit TADOConnection(TComponent* AOwner);
    ~TADOConnection() override;

    const String& GetConnectionString() const { return connectionString_; }
    // Closes an open connection first.
    void SetConnectionString(const String& Value);
    String GetProvider() const;
    void SetProvider(const String& Value);
    const String& GetDefaultDatabase() const { return defaultDatabase_; }
    void SetDefaultDatabase(const String& Value) { defaultDatabase_ = Value; }
    // Kept for the form's settings; no login dialog exists, the string carries the login.
    bool GetLoginPrompt() const { return loginPrompt_; }
    void SetLoginPrompt(bool Value) { loginPrompt_ = Value; }
    Integer GetConnectionTimeout() const { return connectionTimeout_; }
    void SetConnectionTimeout(Integer Value) { connectionTimeout_ = Value; }
    Integer GetCommandTimeout() const { return commandTimeout_; }
    void SetCommandTimeout(Integer Value) { commandTimeout_ = Value; }
    TCursorLocation GetCursorLocation() const { return cursorLocation_; }
    void SetCursorLocation(TCursorLocation Value) { cursorLocation_ = Value; }
    bool GetKeepConnection() const { return keepConnection_; }
    void SetKeepConnection(bool Value) { keepConnection_ = Value; }

    bool GetConnected() const { return conn_ != nullptr; }
    void SetConnected(bool Value);
    void Open();
    void Open(const String& UserID, const String& Password);
    void Close();

    // Answers the nesting level (1). With plat::CommitSync::Background the commit returns
    // before its changes are on the disk (on SQLite files): the DiskSync CommitTrans
    // answers waits for them.
    Integer BeginTrans(plat::CommitSync Sync = plat::CommitSync::Now);
    plat::DiskSync CommitTrans();
    void RollbackTrans();
    bool GetInTransaction() const;
    bool InTransaction() const { return GetInTransaction(); }

    // Runs a statement; answers the rows it changed (-1 when unknown).
    Integer Execute(const String& CommandText);
    void Execute(const String& CommandText, Integer& RecordsAffected);
    void GetTableNames(TStrings* List, bool SystemTables = false);
    // The open datasets and commands using this connection.
    Integer GetDataSetCount() const { return Integer(dataSets_.size()); }
    TCustomADODataSet* GetDataSet(Integer Index) const;

    TNotifyEvent BeforeConnect, AfterConnect, BeforeDisconnect, AfterDisconnect;
    TConnectErrorEvent OnConnectComplete;
    TDisconnectEvent OnDisconnect;

    // The provider's connection, opening it first (for the datasets and commands).
    plat::DbConnection& Provider();

protected:
    void Loaded() override;

private:
    friend class TCustomADODataSet;
    void Attach(TCustomADODataSet* DataSet);
    void Detach(TCustomADODataSet* DataSet);

    String connectionString_;
    String defaultDatabase_;
    bool loginPrompt_ = true;
    bool keepConnection_ = true;
    bool streamedConnected_ = false;
    Integer connectionTimeout_ = 15;
    Integer commandTimeout_ = 30;
    TCursorLocation cursorLocation_ = clUseClient;
    std::unique_ptr<plat::DbConnection> conn_;
    std::vector<TCustomADODataSet*> dataSets_;
};

// The common part of the ADO datasets: the connection (a TADOConnection or a string of
// its own), the command text with parameters, and the result read into memory.
class TCustomADODataSet : public TDataSet {
    TALO_CLASS(TCustomADODataSet, TDataSet)
public:
    explicit TCustomADODataSet(TComponent* AOwner);
    ~TCustomADODataSet() override;

    TADOConnection* GetConnection() const { return connection_; }
    void SetConnection(TADOConnection* Value);
    // A string of its own: the dataset then uses a private connection.
    String GetConnectionString() const;
    void SetConnectionString(const String& Value);
    Integer GetCommandTimeout() const { return commandTimeout_; }
    void SetCommandTimeout(Integer Value) { commandTimeout_ = Value; }
    TADOLockType GetLockType() const { return lockType_; }
    void SetLockType(TADOLockType Value);
    TCursorLocation GetCursorLocation() const { return cursorLocation_; }
    void SetCursorLocation(TCursorLocation Value) { cursorLocation_ = Value; }
    TCursorType GetCursorType() const { return cursorType_; }
    void SetCursorType(TCursorType Value) { cursorType_ = Value; }
    bool GetPrepared() const { return prepared_; }
    void SetPrepared(bool Value) { prepared_ = Value; }
    Integer GetMaxRecords() const { return maxRecords_; }
    void SetMaxRecords(Integer Value) { maxRecords_ = Value; }
    TParams* GetParameters() const { return params_.get(); }
    TParams* Parameters() const { return params_.get(); }
    Integer GetRowsAffected() const { return rowsAffected_; }
    Integer RowsAffected() const { return rowsAffected_; }
    // The master data source: parameters without a value take the master's field of
    // the same name.
    TDataSource* GetDataSource() const override { return dataSource_; }
    void SetDataSource(TDataSource* Value);

    // Replaces the result by a persisted record set and opens the dataset with it.
    void LoadFromFile(const String& FileName);
    void SaveToFile(const String& FileName, TPersistFormat Format = pfXML);
    void LoadFromStream(TStream* Stream);
    void SaveToStream(TStream* Stream, TPersistFormat Format = pfXML);

protected:
    void InternalOpen() override;
    void InternalClose() override;
    void InternalRefresh() override;
    void InternalInitFieldDefs() override;
    void InternalPost(plat::DataRecord& Record, bool Inserting, const plat::DbRow& OldValues) override;
    void InternalDelete(plat::DataRecord& Record) override;
    bool GetCanModifyData() const override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

    // The statement of the dataset, with ":name" markers.
    virtual String GetCommandText() const = 0;
    // Runs the statement without a result (ExecSQL).
    Integer ExecuteCommand();
    // The connection in use, opened on demand.
    plat::DbConnection& Connection();
    std::vector<plat::DbValue> BindParameters(String& Sql);

private:
    friend class TADOConnection;
    void ReadResult();
    // The table edits are written to: that of the first column with a base table.
    String BaseTable() const;
    // The result columns holding the base table's key, when every key column is in the
    // result (empty otherwise); asked of the provider once per reading.
    const std::vector<size_t>& KeyColumns();
    // The columns that tell records apart across readings: the key, else all of them.
    std::vector<size_t> IdentityColumns();
    // The WHERE clause that finds the row of the original values: the key and, for an
    // update, the original values of the changed columns, so a row changed meanwhile is
    // not found; without a key every column that can be compared.
    String RowCriteria(const plat::DbRow& Original, const std::vector<bool>* Changed,
                       std::vector<plat::DbValue>& Args);
    // Raises unless a write changed exactly one row.
    void CheckOneRow(Int64 Rows, bool Deleting);

    TADOConnection* connection_ = nullptr;
    std::unique_ptr<TADOConnection> ownConnection_;
    std::unique_ptr<TParams> params_;
    TDataSource* dataSource_ = nullptr;
    Integer commandTimeout_ = 30;
    TADOLockType lockType_ = ltOptimistic;
    TCursorLocation cursorLocation_ = clUseClient;
    TCursorType cursorType_ = ctKeyset;
    bool prepared_ = false;
    Integer maxRecords_ = 0;
    Integer rowsAffected_ = -1;
    std::vector<plat::DbColumn> columns_;
    std::vector<size_t> keys_;          // KeyColumns, once keysKnown_
    bool keysKnown_ = false;
    std::vector<plat::DbRow> loaded_;   // a persisted record set waiting to be opened
    bool fromFile_ = false;
};

class TADOQuery : public TCustomADODataSet {
    TALO_CLASS(TADOQuery, TCustomADODataSet)
public:
    explicit TADOQuery(TComponent* AOwner);
    ~TADOQuery() override;

    // Changing the text closes the query and makes its parameters anew (keeping values).
    TStrings* GetSQL() const;
    TStrings* SQL() const { return GetSQL(); }
    void SetSQL(TStrings* Value);
    // Runs the statement; answers the rows it changed.
    Integer ExecSQL();

protected:
    String GetCommandText() const override;

private:
    void SQLChanged();
    std::unique_ptr<TStringList> sql_;
};

// A dataset over a command text (or a persisted record set file).
class TADODataSet : public TCustomADODataSet {
    TALO_CLASS(TADODataSet, TCustomADODataSet)
public:
    explicit TADODataSet(TComponent* AOwner);
    String GetCommandText() const override { return commandText_; }
    void SetCommandText(const String& Value);

private:
    String commandText_;
};

// A statement run without a result.
class TADOCommand : public TComponent {
    TALO_CLASS(TADOCommand, TComponent)
public:
    explicit TADOCommand(TComponent* AOwner);
    ~TADOCommand() override;

    TADOConnection* GetConnection() const { return connection_; }
    void SetConnection(TADOConnection* Value);
    String GetConnectionString() const;
    void SetConnectionString(const String& Value);
    const String& GetCommandText() const { return commandText_; }
    // Makes the parameters anew from the ":name" markers (keeping values).
    void SetCommandText(const String& Value);
    Integer GetCommandTimeout() const { return commandTimeout_; }
    void SetCommandTimeout(Integer Value) { commandTimeout_ = Value; }
    TCommandType GetCommandType() const { return commandType_; }
    void SetCommandType(TCommandType Value) { commandType_ = Value; }
    bool GetPrepared() const { return prepared_; }
    void SetPrepared(bool Value) { prepared_ = Value; }
    TParams* GetParameters() const { return params_.get(); }
    TParams* Parameters() const { return params_.get(); }
    // Runs the command; answers the rows it changed (-1 when unknown).
    Integer Execute();

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    TADOConnection* connection_ = nullptr;
    std::unique_ptr<TADOConnection> ownConnection_;
    std::unique_ptr<TParams> params_;
    String commandText_;
    Integer commandTimeout_ = 30;
    TCommandType commandType_ = cmdText;
    bool prepared_ = false;
};

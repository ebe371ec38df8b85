// The data library's start-up: its classes join the class registry with their published
// properties and events, so streams, scripts and the designer can reach them by name.
#include "platform/core/StringList.h"
#include "platform/data/ADODB.h"
#include "platform/data/DBTables.h"
#include "platform/data/MemoryDataSet.h"
#include "platform/rtti/TypInfo.h"

namespace {

// Adds the properties and events common to the field classes to the registration of one class F.
// The member pointers name TField, so F has to derive from it. p comes by non-const reference, so
// a caller needs a named object; a temporary would not bind.
template <class F>
void PublishField(plat::Published<F>& p)
{
    // A Default in this chain is the same for each field class that passes through it, so it suits
    // only properties whose initial value does not vary by class. DisplayWidth and Alignment are
    // published without one.
    p.Property("FieldName", &TField::GetFieldName, &TField::SetFieldName)
        .Property("DisplayLabel", &TField::GetDisplayLabel, &TField::SetDisplayLabel)
        .Property("DisplayWidth", &TField::GetDisplayWidth, &TField::SetDisplayWidth)
        .Property("Visible", &TField::GetVisible, &TField::SetVisible).Default(true)
        .Property("ReadOnly", &TField::GetReadOnly, &TField::SetReadOnly).Default(false)
        .Property("Required", &TField::GetRequired, &TField::SetRequired).Default(false)
        .Property("Alignment", &TField::GetAlignment, &TField::SetAlignment)
        .Property("Size", &TField::GetSize, &TField::SetSize).Default(0)
        .Property("FieldKind", &TField::GetFieldKind, &TField::SetFieldKind).Default(fkData)
        .Property("LookupDataSet", &TField::GetLookupDataSet, &TField::SetLookupDataSet)
        .Property("LookupKeyFields", &TField::GetLookupKeyFields, &TField::SetLookupKeyFields)
        .Property("LookupResultField", &TField::GetLookupResultField, &TField::SetLookupResultField)
        .Property("KeyFields", &TField::GetKeyFields, &TField::SetKeyFields)
        .Property("EditMask", &TField::GetEditMask, &TField::SetEditMask)
        .Property("Transliterate", &TField::GetTransliterate, &TField::SetTransliterate).Default(true)
        .Event("OnChange", &TField::OnChange)
        .Event("OnValidate", &TField::OnValidate)
        .Event("OnGetText", &TField::OnGetText)
        .Event("OnSetText", &TField::OnSetText);
}

// Runs PublishField itself, so a numeric class calls this alone; calling both would publish the
// common properties twice. F has to derive from TNumericField.
template <class F>
void PublishNumeric(plat::Published<F>& p)
{
    PublishField(p);
    p.Property("DisplayFormat", &TNumericField::GetDisplayFormat, &TNumericField::SetDisplayFormat)
        .Property("EditFormat", &TNumericField::GetEditFormat, &TNumericField::SetEditFormat);
}

// Serves the ADO datasets through PublishADODataSet and TMemoryDataSet directly, so a property
// added here appears on all four dataset classes published below.
template <class D>
void PublishDataSet(plat::Published<D>& p)
{
    p.Property("Active", &TDataSet::GetActive, &TDataSet::SetActive).Default(false)
        .Property("AutoCalcFields", &TDataSet::GetAutoCalcFields, &TDataSet::SetAutoCalcFields).Default(true)
        .Property("Filter", &TDataSet::GetFilter, &TDataSet::SetFilter)
        .Property("Filtered", &TDataSet::GetFiltered, &TDataSet::SetFiltered).Default(false)
        .Property("FilterOptions", &TDataSet::GetFilterOptions, &TDataSet::SetFilterOptions)
        .Event("BeforeOpen", &TDataSet::BeforeOpen)
        .Event("AfterOpen", &TDataSet::AfterOpen)
        .Event("BeforeClose", &TDataSet::BeforeClose)
        .Event("AfterClose", &TDataSet::AfterClose)
        .Event("BeforeInsert", &TDataSet::BeforeInsert)
        .Event("AfterInsert", &TDataSet::AfterInsert)
        .Event("BeforeEdit", &TDataSet::BeforeEdit)
        .Event("AfterEdit", &TDataSet::AfterEdit)
        .Event("BeforePost", &TDataSet::BeforePost)
        .Event("AfterPost", &TDataSet::AfterPost)
        .Event("BeforeCancel", &TDataSet::BeforeCancel)
        .Event("AfterCancel", &TDataSet::AfterCancel)
        .Event("BeforeDelete", &TDataSet::BeforeDelete)
        .Event("AfterDelete", &TDataSet::AfterDelete)
        .Event("BeforeScroll", &TDataSet::BeforeScroll)
        .Event("AfterScroll", &TDataSet::AfterScroll)
        .Event("OnCalcFields", &TDataSet::OnCalcFields)
        .Event("OnNewRecord", &TDataSet::OnNewRecord)
        .Event("OnFilterRecord", &TDataSet::OnFilterRecord)
        .Event("OnPostError", &TDataSet::OnPostError)
        .Event("OnDeleteError", &TDataSet::OnDeleteError)
        .Event("OnEditError", &TDataSet::OnEditError);
}

// Extends PublishDataSet with the settings of TCustomADODataSet for TADOQuery, TADODataSet and
// TTable. What selects the rows is left to each class: SQL, CommandText, or TableName with its
// index.
template <class D>
void PublishADODataSet(plat::Published<D>& p)
{
    PublishDataSet(p);
    // The defaults repeat the initial values of the members in TCustomADODataSet (30, clUseClient,
    // ctKeyset, ltOptimistic, 0, false), so a change on one side has to be made on the other.
    // CommandTimeout is the dataset's own member, separate from the connection's, which also
    // starts at 30.
    p.Property("Connection", &TCustomADODataSet::GetConnection, &TCustomADODataSet::SetConnection)
        .Property("ConnectionString", &TCustomADODataSet::GetConnectionString, &TCustomADODataSet::SetConnectionString)
        .Property("CommandTimeout", &TCustomADODataSet::GetCommandTimeout, &TCustomADODataSet::SetCommandTimeout).Default(30)
        .Property("CursorLocation", &TCustomADODataSet::GetCursorLocation, &TCustomADODataSet::SetCursorLocation).Default(clUseClient)
        .Property("CursorType", &TCustomADODataSet::GetCursorType, &TCustomADODataSet::SetCursorType).Default(ctKeyset)
        .Property("LockType", &TCustomADODataSet::GetLockType, &TCustomADODataSet::SetLockType).Default(ltOptimistic)
        .Property("MaxRecords", &TCustomADODataSet::GetMaxRecords, &TCustomADODataSet::SetMaxRecords).Default(0)
        .Property("Prepared", &TCustomADODataSet::GetPrepared, &TCustomADODataSet::SetPrepared).Default(false)
        .Property("DataSource", &TCustomADODataSet::GetDataSource, &TCustomADODataSet::SetDataSource);
}

// The names go to RegisterEnumType without values, so position is their only tie to TFieldType:
// ftUnknown is at 0, ftInteger at 3, ftFMTBcd at 37. The list has to keep the enum's order without
// gaps, as a name inserted in the middle shifts those after it.
const char* const kFieldTypeNames[] = {
    "ftUnknown", "ftString", "ftSmallint", "ftInteger", "ftWord", "ftBoolean", "ftFloat", "ftCurrency",
    "ftBCD", "ftDate", "ftTime", "ftDateTime", "ftBytes", "ftVarBytes", "ftAutoInc", "ftBlob", "ftMemo",
    "ftGraphic", "ftFmtMemo", "ftParadoxOle", "ftDBaseOle", "ftTypedBinary", "ftCursor", "ftFixedChar",
    "ftWideString", "ftLargeint", "ftADT", "ftArray", "ftReference", "ftDataSet", "ftOraBlob", "ftOraClob",
    "ftVariant", "ftInterface", "ftIDispatch", "ftGuid", "ftTimeStamp", "ftFMTBcd"};

}  // namespace

// Registers in three steps: the names of the enum and event types, the properties and events of
// each class, then the classes themselves. A new class needs both its Published part and an entry
// in the closing RegisterClasses list. Each block in braces has its own p, destroyed at the
// closing brace, so the name is free for the next class.
void InitializeData()
{
    // The indexes are written out one by one, 0 to 37, so a name added to kFieldTypeNames is not
    // registered until its index is added here too. An index past 37 would read beyond the present
    // array.
    RegisterEnumType<TFieldType>(
        "TFieldType", {kFieldTypeNames[0], kFieldTypeNames[1], kFieldTypeNames[2], kFieldTypeNames[3],
                       kFieldTypeNames[4], kFieldTypeNames[5], kFieldTypeNames[6], kFieldTypeNames[7],
                       kFieldTypeNames[8], kFieldTypeNames[9], kFieldTypeNames[10], kFieldTypeNames[11],
                       kFieldTypeNames[12], kFieldTypeNames[13], kFieldTypeNames[14], kFieldTypeNames[15],
                       kFieldTypeNames[16], kFieldTypeNames[17], kFieldTypeNames[18], kFieldTypeNames[19],
                       kFieldTypeNames[20], kFieldTypeNames[21], kFieldTypeNames[22], kFieldTypeNames[23],
                       kFieldTypeNames[24], kFieldTypeNames[25], kFieldTypeNames[26], kFieldTypeNames[27],
                       kFieldTypeNames[28], kFieldTypeNames[29], kFieldTypeNames[30], kFieldTypeNames[31],
                       kFieldTypeNames[32], kFieldTypeNames[33], kFieldTypeNames[34], kFieldTypeNames[35],
                       kFieldTypeNames[36], kFieldTypeNames[37]});
    // A C++ alias leaves no name behind at run time, so each event type is given with its name as
    // text. Renaming an alias does not change the registered name.
    RegisterEventType<TDataSetNotifyEvent>("TDataSetNotifyEvent");
    RegisterEventType<TDataSetErrorEvent>("TDataSetErrorEvent");
    RegisterEventType<TFilterRecordEvent>("TFilterRecordEvent");
    RegisterEventType<TFieldNotifyEvent>("TFieldNotifyEvent");
    RegisterEventType<TFieldGetTextEvent>("TFieldGetTextEvent");
    RegisterEventType<TFieldSetTextEvent>("TFieldSetTextEvent");
    // The signature stands here in place of an alias. An alias is not a type of its own, so this
    // registers the same type that any alias of this signature stands for.
    RegisterEventType<TEvent<void(TObject*, TField*)>>("TDataChangeEvent");
    RegisterEventType<TConnectErrorEvent>("TConnectErrorEvent");
    RegisterEventType<TDisconnectEvent>("TDisconnectEvent");

    { plat::Published<TStringField> p; PublishField(p); }
    { plat::Published<TWideStringField> p; PublishField(p); }
    { plat::Published<TGuidField> p; PublishField(p); }
    { plat::Published<TIntegerField> p; PublishNumeric(p); }
    { plat::Published<TSmallintField> p; PublishNumeric(p); }
    { plat::Published<TWordField> p; PublishNumeric(p); }
    { plat::Published<TAutoIncField> p; PublishNumeric(p); }
    { plat::Published<TLargeintField> p; PublishNumeric(p); }
    {
        plat::Published<TFloatField> p;
        PublishNumeric(p);
        p.Property("Currency", &TFloatField::GetCurrency, &TFloatField::SetCurrency).Default(false)
            .Property("Precision", &TFloatField::GetPrecision, &TFloatField::SetPrecision).Default(15);
    }
    {
        plat::Published<TCurrencyField> p;
        PublishNumeric(p);
        // The accessors are those of TFloatField, so TCurrencyField has to derive from it; the
        // default is true here against false there.
        p.Property("Currency", &TFloatField::GetCurrency, &TFloatField::SetCurrency).Default(true);
    }
    {
        plat::Published<TBCDField> p;
        PublishNumeric(p);
        // These accessors are TBCDField's, not TFloatField's, and Precision has no declared
        // default, where TFloatField declares 15.
        p.Property("Currency", &TBCDField::GetCurrency, &TBCDField::SetCurrency).Default(false)
            .Property("Precision", &TBCDField::GetPrecision, &TBCDField::SetPrecision);
    }
    { plat::Published<TFMTBCDField> p; PublishNumeric(p); }
    {
        plat::Published<TBooleanField> p;
        PublishField(p);
        p.Property("DisplayValues", &TBooleanField::GetDisplayValues, &TBooleanField::SetDisplayValues);
    }
    {
        plat::Published<TDateTimeField> p;
        PublishField(p);
        // Numeric fields publish a DisplayFormat too, but through TNumericField; this class skips
        // PublishNumeric and names its own accessors.
        p.Property("DisplayFormat", &TDateTimeField::GetDisplayFormat, &TDateTimeField::SetDisplayFormat);
    }
    { plat::Published<TDateField> p; PublishField(p); }
    { plat::Published<TTimeField> p; PublishField(p); }
    { plat::Published<TSQLTimeStampField> p; PublishField(p); }
    { plat::Published<TBytesField> p; PublishField(p); }
    { plat::Published<TVarBytesField> p; PublishField(p); }
    {
        plat::Published<TBlobField> p;
        PublishField(p);
        p.Property("BlobType", &TBlobField::GetBlobType, &TBlobField::SetBlobType);
    }
    { plat::Published<TMemoField> p; PublishField(p); }
    { plat::Published<TGraphicField> p; PublishField(p); }

    // No helper takes this registration by reference, so the chain can hang on a temporary, which
    // lives until the end of the whole statement, past the last Event call.
    plat::Published<TDataSource>()
        .Property("DataSet", &TDataSource::GetDataSet, &TDataSource::SetDataSet)
        .Property("Enabled", &TDataSource::GetEnabled, &TDataSource::SetEnabled).Default(true)
        .Property("AutoEdit", &TDataSource::GetAutoEdit, &TDataSource::SetAutoEdit).Default(true)
        .Event("OnDataChange", &TDataSource::OnDataChange)
        .Event("OnStateChange", &TDataSource::OnStateChange)
        .Event("OnUpdateData", &TDataSource::OnUpdateData);

    // The defaults repeat the initial values in TADOConnection: true, true, 15, 30 and
    // clUseClient. Connected has no flag behind it: it reads true while conn_ holds a connection,
    // so its default false matches a new object. Provider has no member of its own either and is
    // marked as not stored.
    plat::Published<TADOConnection>()
        .Property("ConnectionString", &TADOConnection::GetConnectionString, &TADOConnection::SetConnectionString)
        .Property("DefaultDatabase", &TADOConnection::GetDefaultDatabase, &TADOConnection::SetDefaultDatabase)
        .Property("LoginPrompt", &TADOConnection::GetLoginPrompt, &TADOConnection::SetLoginPrompt).Default(true)
        .Property("KeepConnection", &TADOConnection::GetKeepConnection, &TADOConnection::SetKeepConnection).Default(true)
        .Property("ConnectionTimeout", &TADOConnection::GetConnectionTimeout, &TADOConnection::SetConnectionTimeout).Default(15)
        .Property("CommandTimeout", &TADOConnection::GetCommandTimeout, &TADOConnection::SetCommandTimeout).Default(30)
        .Property("CursorLocation", &TADOConnection::GetCursorLocation, &TADOConnection::SetCursorLocation).Default(clUseClient)
        .Property("Provider", &TADOConnection::GetProvider, &TADOConnection::SetProvider).Stored(false)
        .Property("Connected", &TADOConnection::GetConnected, &TADOConnection::SetConnected).Default(false)
        .Event("BeforeConnect", &TADOConnection::BeforeConnect)
        .Event("AfterConnect", &TADOConnection::AfterConnect)
        .Event("BeforeDisconnect", &TADOConnection::BeforeDisconnect)
        .Event("AfterDisconnect", &TADOConnection::AfterDisconnect)
        .Event("OnConnectComplete", &TADOConnection::OnConnectComplete)
        .Event("OnDisconnect", &TADOConnection::OnDisconnect);

    {
        plat::Published<TADOQuery> p;
        PublishADODataSet(p);
        p.Property("SQL", &TADOQuery::GetSQL, &TADOQuery::SetSQL);
    }
    {
        plat::Published<TADODataSet> p;
        PublishADODataSet(p);
        // CommandText cannot move into PublishADODataSet: GetCommandText is protected in
        // TCustomADODataSet, and TADODataSet overrides it as public.
        p.Property("CommandText", &TADODataSet::GetCommandText, &TADODataSet::SetCommandText);
    }
    {
        plat::Published<TTable> p;
        PublishADODataSet(p);
        // The two index setters clear each other, so the last one applied wins: IndexName "X"
        // followed by IndexFieldNames "A" leaves only "A". Even an empty value clears the other
        // property.
        p.Property("TableName", &TTable::GetTableName, &TTable::SetTableName)
            .Property("IndexName", &TTable::GetIndexName, &TTable::SetIndexName)
            .Property("IndexFieldNames", &TTable::GetIndexFieldNames, &TTable::SetIndexFieldNames);
    }
    {
        // Takes PublishDataSet alone, so no connection, cursor or lock settings are published.
        // IndexFieldNames shares its name with TTable's property but uses TMemoryDataSet's
        // accessors.
        plat::Published<TMemoryDataSet> p;
        PublishDataSet(p);
        p.Property("IndexFieldNames", &TMemoryDataSet::GetIndexFieldNames, &TMemoryDataSet::SetIndexFieldNames);
    }
    // TADOCommand is a TComponent and not a dataset, so names it shares with the ADO datasets are
    // published again from its own accessors. The defaults repeat its initial members: 30, cmdText
    // and false.
    plat::Published<TADOCommand>()
        .Property("Connection", &TADOCommand::GetConnection, &TADOCommand::SetConnection)
        .Property("ConnectionString", &TADOCommand::GetConnectionString, &TADOCommand::SetConnectionString)
        .Property("CommandText", &TADOCommand::GetCommandText, &TADOCommand::SetCommandText)
        .Property("CommandTimeout", &TADOCommand::GetCommandTimeout, &TADOCommand::SetCommandTimeout).Default(30)
        .Property("CommandType", &TADOCommand::GetCommandType, &TADOCommand::SetCommandType).Default(cmdText)
        .Property("Prepared", &TADOCommand::GetPrepared, &TADOCommand::SetPrepared).Default(false);

    // Each class published above is entered here once. The bases TField, TNumericField, TDataSet
    // and TCustomADODataSet are not in the list; their properties are published on the classes
    // derived from them.
    RegisterClasses({TStringField::StaticClass(), TWideStringField::StaticClass(), TGuidField::StaticClass(),
                     TIntegerField::StaticClass(), TSmallintField::StaticClass(), TWordField::StaticClass(),
                     TAutoIncField::StaticClass(), TLargeintField::StaticClass(), TFloatField::StaticClass(),
                     TCurrencyField::StaticClass(), TBCDField::StaticClass(), TFMTBCDField::StaticClass(),
                     TBooleanField::StaticClass(), TDateTimeField::StaticClass(), TDateField::StaticClass(),
                     TTimeField::StaticClass(), TSQLTimeStampField::StaticClass(), TBytesField::StaticClass(),
                     TVarBytesField::StaticClass(), TBlobField::StaticClass(), TMemoField::StaticClass(),
                     TGraphicField::StaticClass(), TDataSource::StaticClass(), TADOConnection::StaticClass(),
                     TADOQuery::StaticClass(), TADODataSet::StaticClass(), TADOCommand::StaticClass(),
                     TTable::StaticClass(), TMemoryDataSet::StaticClass()});
}

// Undoes nothing: what InitializeData registered is left in place.
void FinalizeData()
{
}

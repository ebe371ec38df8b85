/*
 * Supplies the record sources a report walks, plus the neutral base for database connections.
 * Navigation keeps a record number and a past-the-count flag; First resets both, Next moves them,
 * and Eof reads them together with the range settings before a handler may overrule the answer.
 * The base yields no fields or values, so user datasets answer through events, while the database
 * base translates aliases and keeps the name list. Datasets enter and leave one shared list under
 * its lock, and that list has to exist before a dataset is created for the dataset to be in it.
 */
#include "report/rptDataSet.h"

#include "platform/core/StringList.h"
#include "platform/core/Strings.h"
#include "platform/devices/Threads.h"
#include "platform/rtti/TypInfo.h"
#include "report/rptReport.h"
#include "report/rptResources.h"

TrptGlobalDataSetList* rptGlobalDataSetList = nullptr;

// ---------------------------------------------------------------------------------------
// TrptDataSet

TrptDataSet::TrptDataSet(TComponent* AOwner) : TrptDialogComponent(AOwner)
{
    // The list is nil outside the library's start-up and shut-down, so a dataset built then simply
    // stays unlisted.
    if (rptGlobalDataSetList) {
        rptGlobalDataSetList->Lock();
        rptGlobalDataSetList->Add(this);
        rptGlobalDataSetList->Unlock();
    }
}

TrptDataSet::~TrptDataSet()
{
    // The list may already be gone when a late dataset is destroyed, hence the test.
    if (rptGlobalDataSetList) {
        rptGlobalDataSetList->Lock();
        rptGlobalDataSetList->Remove(this);
        rptGlobalDataSetList->Unlock();
    }
}

void TrptDataSet::SetName(const String& NewName)
{
    // A copy of the old name, and the decision to follow, are taken before the base changes the
    // name. With Name and UserName both "Orders", a rename to "Sales" changes both; a UserName of
    // "My orders" stays.
    const String old = GetName();
    const bool follow = !NewName.empty() && (userName_.empty() || userName_ == old);
    TrptDialogComponent::SetName(NewName);
    // Reads the name back instead of using NewName, so UserName follows only what the base really
    // stored.
    if (follow && GetName() != old)
        userName_ = GetName();
}

void TrptDataSet::SetUserName(const String& Value)
{
    // Trim serves only the test: surrounding spaces in an accepted name are stored as given.
    if (Trim(Value).empty())
        throw EPropertyError(GetResources()->Get("prInvProp"));
    userName_ = Value;
}

void TrptDataSet::SetActiveReport(TrptReport* Value)
{
    activeReport_ = Value;
    // Asks the report to announce its destruction, which lets Notification clear the pointer
    // before it dangles.
    if (Value)
        Value->FreeNotification(this);
}

void TrptDataSet::Notification(TComponent* AComponent, TOperation Operation)
{
    TrptDialogComponent::Notification(AComponent, Operation);
    if (Operation == opRemove && static_cast<TComponent*>(activeReport_) == AComponent)
        activeReport_ = nullptr;
}

WideString TrptDataSet::DisplayTextOf(const String&)
{
    return WideString();
}

Integer TrptDataSet::DisplayWidthOf(const String&)
{
    return 10;
}

TrptFieldType TrptDataSet::GetFieldType(const String&)
{
    return fftNumeric;
}

Variant TrptDataSet::GetValue(const String&)
{
    return Null();
}

void TrptDataSet::Open()
{
    if (OnOpen)
        OnOpen(this);
}

void TrptDataSet::Close()
{
    if (OnClose)
        OnClose(this);
}

void TrptDataSet::First()
{
    // State is reset before the event, so an OnFirst handler already sees record number 0.
    recNo_ = 0;
    pastCount_ = false;
    if (OnFirst)
        OnFirst(this);
}

void TrptDataSet::Next()
{
    pastCount_ = false;
    ++recNo_;
    // With a count of 3, First gives 0 and two calls of Next give 1 and 2. The third reaches 3, is
    // put back to 2 and sets pastCount_, which is then the only sign that the range has ended.
    if (rangeEnd_ == reCount && recNo_ >= rangeEndCount_) {
        recNo_ = rangeEndCount_ - 1;
        pastCount_ = true;
        return;
    }
    if (OnNext)
        OnNext(this);
}

void TrptDataSet::Prior()
{
    --recNo_;
    if (OnPrior)
        OnPrior(this);
}

bool TrptDataSet::Eof()
{
    // The number test catches a count of 0 straight after First (0 >= 0); the flag catches the end
    // after Next has pulled the number back. Other range ends give false here, leaving the end to
    // OnCheckEOF or an override.
    bool result = rangeEnd_ == reCount && (recNo_ >= rangeEndCount_ || pastCount_);
    if (OnCheckEOF)
        OnCheckEOF(this, result);
    return result;
}

Integer TrptDataSet::RecordCount()
{
    // This is the configured count, not a count of records actually present.
    return rangeBegin_ == rbFirst && rangeEnd_ == reCount ? rangeEndCount_ : 0;
}

void TrptDataSet::GetFieldList(TStrings* List)
{
    List->Clear();
}

bool TrptDataSet::HasField(const String& FieldName)
{
    TStringList names;
    // Goes through the virtual GetFieldList, so descendants are searched by their own names; the
    // list is rebuilt on each call.
    GetFieldList(&names);
    for (Integer i = 0; i < names.Count(); ++i)
        if (AnsiSameText(names[i], FieldName))
            return true;
    return false;
}

// ---------------------------------------------------------------------------------------
// TrptCustomDatabase

void TrptCustomDatabase::SetConnected(bool) {}
void TrptCustomDatabase::SetDatabaseName(const String&) {}
void TrptCustomDatabase::SetLoginPrompt(bool) {}
void TrptCustomDatabase::SetKeepConnection(bool) {}
bool TrptCustomDatabase::GetConnected() { return false; }
String TrptCustomDatabase::GetDatabaseName() { return String(); }
bool TrptCustomDatabase::GetLoginPrompt() { return false; }
bool TrptCustomDatabase::GetKeepConnection() { return false; }
WideString TrptCustomDatabase::GetConnectionString() { return WideString(); }
void TrptCustomDatabase::SetConnectionString(const WideString&) {}
void TrptCustomDatabase::SetLogin(const String&, const String&) {}

bool TrptCustomDatabase::BeforeConnect()
{
    // Starts as true so that a connection without a report or without a handler goes ahead.
    bool connected = true;
    if (TrptReport* report = GetReport(); report && report->OnBeforeConnect)
        report->OnBeforeConnect(this, connected);
    return connected;
}

void TrptCustomDatabase::AfterDisconnect()
{
    if (TrptReport* report = GetReport(); report && report->OnAfterDisconnect)
        report->OnAfterDisconnect(this);
}

// ---------------------------------------------------------------------------------------
// TrptUserDataSet

TrptUserDataSet::TrptUserDataSet(TComponent* AOwner)
    : TrptDataSet(AOwner), fields_(std::make_unique<TStringList>())
{
}

TrptUserDataSet::~TrptUserDataSet() = default;

TStrings* TrptUserDataSet::GetFields() const
{
    return fields_.get();
}

void TrptUserDataSet::SetFields(TStrings* Value)
{
    // Copies the lines; the caller keeps its own list, and the pointer from GetFields stays valid.
    fields_->Assign(*Value);
}

Variant TrptUserDataSet::GetValue(const String& FieldName)
{
    Variant value = Null();
    if (OnGetValue)
        OnGetValue(FieldName, value);
    // Receives the same variable, so a handler that sets nothing leaves the OnGetValue result in
    // place.
    if (OnNewGetValue)
        OnNewGetValue(this, FieldName, value);
    return value;
}

WideString TrptUserDataSet::DisplayTextOf(const String& FieldName)
{
    WideString text;
    if (OnGetValue) {
        Variant value = Null();
        OnGetValue(FieldName, value);
        text = VarToWideStr(value);
    }
    if (OnNewGetValue) {
        // Starts again from Null, unlike GetValue: this handler does not see the earlier value,
        // and its text replaces the earlier text even if it sets nothing.
        Variant value = Null();
        OnNewGetValue(this, FieldName, value);
        text = VarToWideStr(value);
    }
    return text;
}

bool TrptUserDataSet::Eof()
{
    // Without this test the base would answer false forever, and a loop running until Eof would
    // not end.
    if (!OnCheckEOF && GetRangeEnd() != reCount)
        return true;
    return TrptDataSet::Eof();
}

Integer TrptUserDataSet::FieldsCount()
{
    return fields_->Count();
}

void TrptUserDataSet::GetFieldList(TStrings* List)
{
    List->Assign(*fields_);
}

// ---------------------------------------------------------------------------------------
// TrptCustomDBDataSet

TrptCustomDBDataSet::TrptCustomDBDataSet(TComponent* AOwner)
    : TrptDataSet(AOwner)
    , fieldAliases_(std::make_unique<TStringList>())
    , fieldList_(std::make_unique<TStringList>())
{
    // Ignoring case and sorting are what make dupIgnore work: duplicates are detected only in a
    // sorted list, and "Id" and "ID" then count as one name.
    fieldList_->SetCaseSensitive(false);
    fieldList_->SetSorted(true);
    fieldList_->SetDuplicates(dupIgnore);
}

TrptCustomDBDataSet::~TrptCustomDBDataSet() = default;

TStrings* TrptCustomDBDataSet::GetFieldAliases() const
{
    return fieldAliases_.get();
}

void TrptCustomDBDataSet::SetFieldAliases(TStrings* Value)
{
    fieldAliases_->Assign(*Value);
}

void TrptCustomDBDataSet::SplitAliasLine(const String& Line, String& Name, String& Alias)
{
    // Only the first "=" separates: "A=B=C" gives the name "A" and the alias "B=C".
    const size_t eq = Line.find('=');
    Name = eq == String::npos ? Line : Line.substr(0, eq);
    Alias = eq == String::npos ? Line : Line.substr(eq + 1);
}

String TrptCustomDBDataSet::AliasToFieldName(const String& Alias) const
{
    // Lines are tried in order, so the first of two equal aliases wins.
    for (Integer i = 0; i < fieldAliases_->Count(); ++i) {
        String name, alias;
        SplitAliasLine((*fieldAliases_)[i], name, alias);
        if (AnsiSameText(alias, Alias))
            return name;
    }
    return Alias;
}

Integer TrptCustomDBDataSet::FieldsCount()
{
    TStringList names;
    GetFieldList(&names);
    return names.Count();
}

// ---------------------------------------------------------------------------------------
// The global list

TrptGlobalDataSetList::TrptGlobalDataSetList() : section_(std::make_unique<TCriticalSection>())
{
}

TrptGlobalDataSetList::~TrptGlobalDataSetList() = default;

// Each Lock needs its Unlock on the same thread, since the critical section belongs to the thread
// that entered it.
void TrptGlobalDataSetList::Lock()
{
    if (section_)
        section_->Enter();
}

void TrptGlobalDataSetList::Unlock()
{
    if (section_)
        section_->Leave();
}

void PublishDataSets()
{
    RegisterEventType<TrptCheckEOFEvent>("TrptCheckEOFEvent");
    RegisterEventType<TrptGetValueEvent>("TrptGetValueEvent");
    RegisterEventType<TrptNewGetValueEvent>("TrptNewGetValueEvent");

    using D = TrptDataSet;
    // The defaults given here repeat the initial values of the fields in the class; change both
    // together, or a stored report may load with a different value.
    plat::Published<D>()
        .Property("Enabled", &D::GetEnabled, &D::SetEnabled).Default(true)
        .Property("RangeBegin", &D::GetRangeBegin, &D::SetRangeBegin).Default(rbFirst)
        .Property("RangeEnd", &D::GetRangeEnd, &D::SetRangeEnd).Default(reLast)
        .Property("RangeEndCount", &D::GetRangeEndCount, &D::SetRangeEndCount).Default(0)
        .Property("UserName", &D::GetUserName, [](D* d, const String& v) { d->SetUserName(v); })
        .Event("OnCheckEOF", &D::OnCheckEOF)
        .Event("OnFirst", &D::OnFirst)
        .Event("OnNext", &D::OnNext)
        .Event("OnPrior", &D::OnPrior);

    using U = TrptUserDataSet;
    plat::Published<U>()
        .Property("Fields", &U::GetFields, &U::SetFields)
        .Event("OnGetValue", &U::OnGetValue)
        .Event("OnNewGetValue", &U::OnNewGetValue);

    using C = TrptCustomDBDataSet;
    // OnClose and OnOpen are members of the base dataset but are published from this class down,
    // so user datasets do not show them.
    plat::Published<C>()
        .Property("CloseDataSource", &C::GetCloseDataSource, &C::SetCloseDataSource).NoDefault()
        .Property("FieldAliases", &C::GetFieldAliases, &C::SetFieldAliases)
        .Property("OpenDataSource", &C::GetOpenDataSource, &C::SetOpenDataSource).Default(true)
        .Event("OnClose", &D::OnClose)
        .Event("OnOpen", &D::OnOpen);
}

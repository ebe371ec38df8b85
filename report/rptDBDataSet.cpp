/*
 * Lets a report walk a framework dataset and read its fields by the names users see. Navigation
 * and value calls first pass through OpenOnDemand, which opens the dataset when needed and fills a
 * list pairing each visible name with its TField; the value calls then look names up in that list.
 * The opened flag, the list and the range bookmark belong together, and ForgetData resets them
 * when the dataset is changed, closed or destroyed. BeginReport puts its own AfterOpen and
 * BeforeClose handlers in front of the dataset's, and EndReport or the destructor puts the old
 * ones back.
 */
#include "report/rptDBDataSet.h"

#include "platform/core/CodePage.h"
#include "platform/core/Format.h"
#include "platform/core/Stream.h"
#include "platform/core/StringList.h"
#include "platform/core/Strings.h"
#include "platform/rtti/TypInfo.h"
#include "report/rptReport.h"
#include "report/rptResources.h"
#include "report/rptWideStrings.h"

TrptDBDataset::TrptDBDataset(TComponent* AOwner) : TrptCustomDBDataSet(AOwner)
{
}

TrptDBDataset::~TrptDBDataset()
{
    RestoreHandlers();
}

// ---------------------------------------------------------------------------------------
// Binding

void TrptDBDataset::SetDataSet(TDataSet* Value)
{
    dataSet_ = Value;
    if (Value) {
        dataSource_ = nullptr;
        // Asks to be told when the dataset is destroyed, so that Notification can clear the
        // pointer.
        Value->FreeNotification(this);
    }
    Rebind();
}

void TrptDBDataset::SetDataSource(TDataSource* Value)
{
    dataSource_ = Value;
    if (Value) {
        dataSet_ = nullptr;
        Value->FreeNotification(this);
    }
    Rebind();
}

void TrptDBDataset::Rebind()
{
    // Nothing here is told when a data source is pointed at another dataset. The change is noticed
    // the next time this runs, which is why BeginReport calls it too.
    TDataSet* effective = GetEffectiveDataSet();
    if (effective == effective_)
        return;
    // The list still holds TField pointers of the former dataset, so it is emptied before the new
    // one takes its place.
    ForgetData();
    effective_ = effective;
    if (effective)
        effective->FreeNotification(this);
}

void TrptDBDataset::ForgetData()
{
    opened_ = false;
    holdsRangeBookmark_ = false;
    rangeBookmark_.clear();
    FieldList()->Clear();
}

TDataSet* TrptDBDataset::GetEffectiveDataSet() const
{
    if (dataSet_)
        return dataSet_;
    return dataSource_ ? dataSource_->GetDataSet() : nullptr;
}

void TrptDBDataset::Notification(TComponent* AComponent, TOperation Operation)
{
    TrptCustomDBDataSet::Notification(AComponent, Operation);
    if (Operation != opRemove)
        return;
    if (AComponent == effective_) {
        // The fields of the list go with it.
        ForgetData();
        // Cleared before SetDataSet below, so that Rebind compares nil with nil and leaves the
        // dying dataset alone.
        effective_ = nullptr;
    }
    if (AComponent == watched_) {
        // Its handlers go with it.
        watched_ = nullptr;
        // With the flag down, a later RestoreHandlers returns at once and does not write events
        // into a destroyed dataset.
        handlersInstalled_ = false;
        savedAfterOpen_.Clear();
        savedBeforeClose_.Clear();
    }
    if (AComponent == dataSet_)
        SetDataSet(nullptr);
    if (AComponent == dataSource_)
        SetDataSource(nullptr);
}

// ---------------------------------------------------------------------------------------
// The run

void TrptDBDataset::BeginReport()
{
    // A second BeginReport without an EndReport would otherwise save our own handlers as the
    // dataset's, and DataSetAfterOpen would then call itself without end.
    RestoreHandlers();
    Rebind();
    if (!effective_)
        throw Exception(Format(GetResources()->Get("dbNotConn"), {GetName()}));
    // Kept apart from effective_, which SetDataSet can change during a run: the handlers must go
    // back to the dataset they were taken from.
    watched_ = effective_;
    savedAfterOpen_ = watched_->AfterOpen;
    savedBeforeClose_ = watched_->BeforeClose;
    watched_->AfterOpen = TDataSetNotifyEvent(this, &TrptDBDataset::DataSetAfterOpen);
    watched_->BeforeClose = TDataSetNotifyEvent(this, &TrptDBDataset::DataSetBeforeClose);
    handlersInstalled_ = true;
    rangeEndReached_ = false;
    // The first data call of the run then goes through Open, which takes the range bookmark at the
    // record current at that moment.
    opened_ = false;
}

void TrptDBDataset::EndReport()
{
    // The dataset gets its handlers back whatever happens on the way.
    struct Restore {
        // The destructor of this guard runs after Close below, so our BeforeClose handler is still
        // in place then and passes the event on to the dataset's own. It also runs when a call
        // below raises.
        TrptDBDataset* self;
        ~Restore()
        {
            self->RestoreHandlers();
            self->opened_ = false;
        }
    } restore{this};
    if (!effective_)
        return;
    if (holdsRangeBookmark_) {
        // The run may have left the dataset closed or without that record, so the bookmark is
        // checked before the jump. It is released either way.
        if (effective_->GetActive() && effective_->BookmarkValid(rangeBookmark_))
            effective_->GotoBookmark(rangeBookmark_);
        effective_->FreeBookmark(rangeBookmark_);
        holdsRangeBookmark_ = false;
    }
    if (GetCloseDataSource())
        Close();
}

void TrptDBDataset::RestoreHandlers()
{
    // The flag makes repeated calls harmless: BeginReport, EndReport and the destructor each call
    // this without knowing whether a run is open.
    if (!handlersInstalled_)
        return;
    handlersInstalled_ = false;
    if (watched_) {
        watched_->AfterOpen = savedAfterOpen_;
        watched_->BeforeClose = savedBeforeClose_;
    }
    watched_ = nullptr;
    savedAfterOpen_.Clear();
    savedBeforeClose_.Clear();
}

// Works both as the dataset's event and as a plain call with nil, which rebuilds the list without
// running the dataset's own handler. A visible name whose field the dataset lacks is still listed,
// with a nil object, so users of the list must test the field as well as the name.
void TrptDBDataset::DataSetAfterOpen(TDataSet* Sender)
{
    TStringList names;
    GetFieldList(&names);
    TStringList* list = FieldList();
    list->Clear();
    for (Integer i = 0; i < names.Count(); ++i)
        list->AddObject(names[i], effective_ ? effective_->FindField(AliasToFieldName(names[i])) : nullptr);
    if (Sender && savedAfterOpen_)
        savedAfterOpen_(Sender);
}

void TrptDBDataset::DataSetBeforeClose(TDataSet* Sender)
{
    // The dataset's own handler goes first, while the field list is still filled.
    if (Sender && savedBeforeClose_)
        savedBeforeClose_(Sender);
    // The fields may go with the close; the next use opens and builds the list again.
    ForgetData();
}

// ---------------------------------------------------------------------------------------
// Navigation

void TrptDBDataset::OpenOnDemand()
{
    // Outside a run no handler sees the dataset close, and a close frees the fields it
    // made: the list is built again from the fields the dataset has now.
    if (opened_ && !handlersInstalled_ && effective_) {
        // During a run the two handlers keep the list current and this block is skipped. Outside
        // one, an active dataset has its list rebuilt at each call; a closed one is forgotten,
        // which clears opened_ and makes the Open below run.
        if (effective_->GetActive())
            DataSetAfterOpen(nullptr);
        else
            ForgetData();
    }
    if (!opened_)
        Open();
}

void TrptDBDataset::Open()
{
    if (opened_)
        return;
    // Set before the dataset opens, because its own AfterOpen handler may read values through this
    // adapter; OpenOnDemand would then enter Open again. A failure clears it, so the next use
    // tries afresh.
    opened_ = true;
    if (effective_) {
        try {
            effective_->Open();
            // Needed although a run also gets the AfterOpen event: a dataset that was active
            // already, or one opened outside a run, sends us none.
            DataSetAfterOpen(nullptr);
            // A dataset with no current record has no range to hold: the walk is empty.
            if ((GetRangeBegin() == rbCurrent || GetRangeEnd() == reCurrent) && !effective_->IsEmpty()) {
                // One bookmark serves both ends of the range. With rbCurrent and reCurrent
                // together, First jumps to it and the first Next finds itself on it, so the walk
                // covers exactly that record.
                rangeBookmark_ = effective_->GetBookmark();
                holdsRangeBookmark_ = !rangeBookmark_.empty();
            }
        } catch (...) {
            opened_ = false;
            throw;
        }
    }
    TrptCustomDBDataSet::Open();
}

void TrptDBDataset::Close()
{
    TrptCustomDBDataSet::Close();
    // Called with nil to forget the state even when no handler is installed. In a run the Close
    // below also fires the event with the dataset as sender, and that call reaches the dataset's
    // own handler.
    DataSetBeforeClose(nullptr);
    if (effective_)
        effective_->Close();
}

void TrptDBDataset::First()
{
    OpenOnDemand();
    if (effective_) {
        if (GetRangeBegin() == rbCurrent && holdsRangeBookmark_)
            effective_->GotoBookmark(rangeBookmark_);
        else
            effective_->First();
    }
    rangeEndReached_ = false;
    TrptCustomDBDataSet::First();
}

void TrptDBDataset::Next()
{
    OpenOnDemand();
    rangeEndReached_ = false;
    if (effective_ && GetRangeEnd() == reCurrent && holdsRangeBookmark_) {
        // The test comes before the move, so the end record itself is still delivered. With the
        // end at record 3 of 10, Next moves from 1 to 2 and from 2 to 3; the next call finds the
        // bookmark, stays on 3 and raises the flag that makes Eof true.
        TBookmark here = effective_->GetBookmark();
        const bool atEnd = effective_->CompareBookmarks(here, rangeBookmark_) == 0;
        effective_->FreeBookmark(here);
        if (atEnd) {
            rangeEndReached_ = true;
            return;
        }
    }
    if (effective_)
        effective_->Next();
    TrptCustomDBDataSet::Next();
}

void TrptDBDataset::Prior()
{
    OpenOnDemand();
    if (effective_)
        effective_->Prior();
    TrptCustomDBDataSet::Prior();
}

bool TrptDBDataset::Eof()
{
    OpenOnDemand();
    const bool counted = TrptCustomDBDataSet::Eof();
    // Without a dataset the answer is true, so a walk over an unconnected adapter is empty.
    return counted || !effective_ || effective_->Eof() || rangeEndReached_;
}

// ---------------------------------------------------------------------------------------
// Fields

String TrptDBDataset::ReferenceText(const String& FieldName) const
{
    return GetUserName() + ".\"" + FieldName + "\"";
}

// True means that the name is listed, not that a field exists: Field is nil for an alias whose
// field the dataset lacks.
bool TrptDBDataset::FindListedField(const String& FieldName, TField*& Field)
{
    Integer index = 0;
    Field = nullptr;
    if (!FieldList()->Find(FieldName, index))
        return false;
    Field = static_cast<TField*>(FieldList()->GetObject(index));
    return true;
}

void TrptDBDataset::FieldNotFound(const String& FieldName, String* Message)
{
    const String message = GetResources()->Get("dbFldNotFound") + " " + ReferenceText(FieldName);
    // The log line starts with the name of the object being processed, so the reader of the log
    // can tell which one asked. Without an active report nothing is logged.
    if (TrptReport* report = GetActiveReport())
        report->GetErrorLog()->Add(report->CurrentObjectName + ": " + message);
    if (Message)
        *Message = message;
}

WideString TrptDBDataset::DisplayTextOf(const String& FieldName)
{
    // Outside a run a closed dataset stays closed: the text names the field.
    if (!handlersInstalled_ && effective_ && !effective_->GetActive())
        return AnsiToWide(ReferenceText(FieldName));
    OpenOnDemand();
    if (!effective_ || !effective_->GetActive())
        return AnsiToWide(ReferenceText(FieldName));
    // With no listed names there is nothing to map, and FieldName goes to the dataset as it
    // stands.
    if (FieldList()->Count() == 0)
        return AnsiToWide(effective_->FieldByName(FieldName)->GetDisplayText());
    TField* field = nullptr;
    if (!FindListedField(FieldName, field) || !field) {
        // An alias line naming a field the dataset lacks counts as a missing field.
        String message;
        FieldNotFound(FieldName, &message);
        return AnsiToWide(message);
    }
    // Wide text fields keep characters the system code page lacks.
    if (dynamic_cast<TWideStringField*>(field))
        return VarToWideStr(field->GetAsVariant());
    // A text column of the database is a memo: reports print its text, not the
    // framework's "(MEMO)" placeholder.
    if (field->GetDataType() == ftMemo || field->GetDataType() == ftFmtMemo)
        return AnsiToWide(field->GetAsString());
    return AnsiToWide(field->GetDisplayText());
}

Variant TrptDBDataset::GetValue(const String& FieldName)
{
    OpenOnDemand();
    TField* field = nullptr;
    if (!FindListedField(FieldName, field) || !field) {
        FieldNotFound(FieldName, nullptr);
        return Null();
    }
    if (dynamic_cast<TFMTBCDField*>(field)) {
        if (field->IsNull())
            return Null();
        // Currency holds four decimals, so 0.12345 keeps all its digits only as a float.
        return bcdToCurrency_ ? Variant(field->GetAsCurrency()) : Variant(field->GetAsFloat());
    }
    if (dynamic_cast<TLargeintField*>(field))
        return field->IsNull() ? Null() : Variant(field->GetAsLargeInt());
    // A null time stamp gives the date value 0, while the two branches above give Null.
    if (dynamic_cast<TSQLTimeStampField*>(field))
        return VarFromDateTime(field->IsNull() ? TDateTime(0) : field->GetAsDateTime());
    return field->GetAsVariant();
}

Integer TrptDBDataset::DisplayWidthOf(const String& FieldName)
{
    // Does not open the dataset: the width comes from an existing field, else from the field
    // definitions. A string defined with size 40 gives 40, and types without a case give 10.
    if (!effective_)
        return 10;
    const String name = AliasToFieldName(FieldName);
    if (TField* field = effective_->FindField(name))
        return field->GetDisplayWidth();
    TFieldDefs* defs = effective_->GetFieldDefs();
    if (!defs->GetUpdated()) {
        try {
            defs->Update();
        } catch (const Exception&) {
            // The definitions stay as they were; Find below reports a missing field.
        }
    }
    TFieldDef* def = defs->Find(name);
    switch (def->GetDataType()) {
    case ftString:
    case ftWideString:
        return def->GetSize();
    case ftDateTime:
        return 20;
    case ftLargeint:
        return 15;
    default:
        return 10;
    }
}

TrptFieldType TrptDBDataset::GetFieldType(const String& FieldName)
{
    TField* field = effective_ ? effective_->FindField(AliasToFieldName(FieldName)) : nullptr;
    // An unknown field counts as numeric, as do dates and the other types without a case below.
    if (!field)
        return fftNumeric;
    switch (field->GetDataType()) {
    case ftString:
    case ftMemo:
    case ftWideString:
        return fftString;
    case ftBoolean:
        return fftBoolean;
    default:
        return fftNumeric;
    }
}

bool TrptDBDataset::IsBlobField(const String& FieldName)
{
    OpenOnDemand();
    TField* field = nullptr;
    // A missing name simply answers false; unlike GetValue, this adds no error line.
    return FindListedField(FieldName, field) && field && field->IsBlob();
}

Integer TrptDBDataset::RecordCount()
{
    OpenOnDemand();
    return effective_ && effective_->GetActive() ? effective_->RecordCount() : 0;
}

void TrptDBDataset::CopyBlobTo(const String& FieldName, TObject* Target)
{
    OpenOnDemand();
    TField* field = nullptr;
    if (!FindListedField(FieldName, field))
        return;
    // The cast also turns a nil field into nil, so a missing field and one that is not a BLOB both
    // leave Target untouched.
    auto* blob = dynamic_cast<TBlobField*>(field);
    if (!blob)
        return;
    if (auto* lines = dynamic_cast<TWideStrings*>(Target)) {
        TMemoryStream data;
        blob->SaveToStream(&data);
        // Saving leaves the position at the end, and loading from there would find no text.
        data.SetPosition(0);
        TStringList text;
        text.LoadFromStream(data);
        lines->Assign(text);
    } else if (auto* stream = dynamic_cast<TStream*>(Target)) {
        blob->SaveToStream(stream);
        stream->SetPosition(0);
    }
}

void TrptDBDataset::GetFieldList(TStrings* List)
{
    List->Clear();
    TStrings* aliases = GetFieldAliases();
    // Once there is an alias line, the framework's own names are not asked for, even if all lines
    // are hidden. A name starting with a minus marks a hidden line.
    if (aliases->Count() > 0) {
        for (Integer i = 0; i < aliases->Count(); ++i) {
            String name, alias;
            SplitAliasLine((*aliases)[i], name, alias);
            if (!name.empty() && name[0] == '-')
                continue;
            // A field named twice takes the alias of its first line.
            for (Integer j = 0; j < i; ++j) {
                String earlier, earlierAlias;
                SplitAliasLine((*aliases)[j], earlier, earlierAlias);
                // The comparison ignores case. With CustNo aliased as A and a later line custno
                // aliased as B, both lines give A.
                if (AnsiSameText(earlier, name)) {
                    alias = earlierAlias;
                    break;
                }
            }
            List->Add(alias);
        }
        return;
    }
    if (effective_) {
        try {
            effective_->GetFieldNames(List);
        } catch (const Exception&) {
            // A dataset that cannot list its fields offers none.
        }
    }
}

void PublishDBDataSet()
{
    using D = TrptDBDataset;
    // DataSet and DataSource are stored only while the adapter belongs to no report.
    plat::Published<D>()
        .Property("DataSet", &D::GetDataSet, &D::SetDataSet)
        .Stored([](D* d) { return d->GetReport() == nullptr; })
        .Property("DataSource", &D::GetDataSource, &D::SetDataSource)
        .Stored([](D* d) { return d->GetReport() == nullptr; })
        .Property("BCDToCurrency", &D::GetBCDToCurrency, &D::SetBCDToCurrency).NoDefault();
}

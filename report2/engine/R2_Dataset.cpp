/*
 * Moves the record cursors that report bands print from and reads field values at the current
 * record. The base class counts records, applies the count limit and fires events; the database
 * one moves its wrapped dataset first and then calls the base for both. There, Init has to come
 * before First, because it opens the dataset and takes the bookmark that the current-record ranges
 * go by, and Exit frees that bookmark. Record number, bookmark and range-end flag together decide
 * where a walk stops.
 */
#include "report2/engine/R2_Dataset.h"

#include "platform/core/Stream.h"
#include "platform/core/StringList.h"
#include "platform/core/Variant.h"
#include "platform/data/DataSet.h"

// ---- TR2Dataset ----------------------------------------------------------------------

TR2Dataset::TR2Dataset(TComponent* AOwner) : TComponent(AOwner) {}

void TR2Dataset::Init()
{
    if (OnInit)
        OnInit(this);
}

void TR2Dataset::Exit() {}

void TR2Dataset::First()
{
    recordNo_ = 0;
    if (OnFirst)
        OnFirst(this);
}

void TR2Dataset::Next()
{
    // The count goes up before the limit is tested. With rmreCount and a RangeEndCount of 3 the
    // walk sees records 0, 1 and 2: the third call makes it 3 and skips OnNext, and Eof turns
    // true.
    ++recordNo_;
    if (!CountLimitReached() && OnNext)
        OnNext(this);
}

void TR2Dataset::Prior()
{
    --recordNo_;
    if (OnPrior)
        OnPrior(this);
}

bool TR2Dataset::Eof()
{
    bool eof = CountLimitReached();
    // The handler gets the count-limit answer by reference and may turn it either way, ending a
    // walk early or carrying it past the limit.
    if (OnCheckEOF)
        OnCheckEOF(this, eof);
    return eof;
}

bool TR2Dataset::FieldIsNull(const String&) { return true; }

bool TR2Dataset::IsBlobField(const String&) { return false; }

void TR2Dataset::AssignBlobTo(const String&, TObject*) {}

// ---- TR2UserDataset ------------------------------------------------------------------

void TR2UserDataset::FieldValue(const String& FieldName, Variant& Value)
{
    // Clears what the caller's variable held, so a handler that ignores the name does not leave
    // the previous field's value there.
    Value = Unassigned();
    if (OnGetFieldValue)
        OnGetFieldValue(this, FieldName, Value);
}

void TR2UserDataset::GetFieldsList(TStrings* List)
{
    if (OnGetFieldsList)
        OnGetFieldsList(this, List);
}

// ---- TR2DBDataSet --------------------------------------------------------------------

TR2DBDataSet::~TR2DBDataSet() { SetDataSet(nullptr); }

void TR2DBDataSet::SetDataSet(TDataSet* Value)
{
    if (Value == dataSet_)
        return;
    // The old dataset must forget this object, or it would notify it later; the destructor uses
    // this path by setting null.
    if (dataSet_)
        dataSet_->RemoveFreeNotification(this);
    dataSet_ = Value;
    if (dataSet_)
        dataSet_->FreeNotification(this);
}

void TR2DBDataSet::Notification(TComponent* AComponent, TOperation Operation)
{
    TR2Dataset::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == dataSet_) {
        // The dataset is going away, so its bookmark is only forgotten, not freed through it.
        dataSet_ = nullptr;
        hasBookmark_ = false;
        bookmark_.clear();
    }
}

TDataSet* TR2DBDataSet::Checked() const
{
    if (!dataSet_)
        throw EDSError("Unable to open dataset " + GetName());
    return dataSet_;
}

void TR2DBDataSet::Open()
{
    if (openDataSet_)
        Checked()->Open();
    // Fires once the dataset is open, and also when OpenDataSet is off; OnClose mirrors this by
    // running before the dataset closes.
    if (OnOpen)
        OnOpen(this);
}

void TR2DBDataSet::Close()
{
    if (OnClose)
        OnClose(this);
    if (closeDataSet_)
        Checked()->Close();
}

void TR2DBDataSet::Init()
{
    Open();
    // A second Init without an Exit in between would otherwise drop the earlier bookmark unfreed.
    if (hasBookmark_)
        Checked()->FreeBookmark(bookmark_);
    // A dataset without a current record (an empty one) gives the empty bookmark, which
    // stands for none: there is nowhere to go back to.
    bookmark_ = Checked()->GetBookmark();
    hasBookmark_ = !bookmark_.empty();
    rangeEndReached_ = false;
}

void TR2DBDataSet::Exit()
{
    // The bookmark is used before it is freed. If either step throws, the bookmark is still
    // forgotten and the dataset closed before the exception goes on.
    try {
        if (hasBookmark_) {
            if (GetRangeBegin() == rmrbCurrent || GetRangeEnd() == rmreCurrent)
                Checked()->GotoBookmark(bookmark_);
            Checked()->FreeBookmark(bookmark_);
        }
    } catch (...) {
        hasBookmark_ = false;
        bookmark_.clear();
        Close();
        throw;
    }
    hasBookmark_ = false;
    bookmark_.clear();
    Close();
}

void TR2DBDataSet::First()
{
    switch (GetRangeBegin()) {
    case rmrbFirst:
        Checked()->First();
        break;
    case rmrbCurrent:
        // Without a bookmark, and with rmrbDefault, the cursor stays where it is.
        if (hasBookmark_)
            Checked()->GotoBookmark(bookmark_);
        break;
    default:
        break;
    }
    rangeEndReached_ = false;
    TR2Dataset::First();
}

void TR2DBDataSet::Next()
{
    rangeEndReached_ = false;
    // rmreCurrent includes the bookmarked record, so the test comes before the move. With records
    // A, B, C and the bookmark on B, Next goes from A to B; the call after that finds B equal,
    // sets the flag and returns without moving, counting or firing OnNext, and Eof answers true.
    if (GetRangeEnd() == rmreCurrent) {
        String current = Checked()->GetBookmark();
        const Integer order = Checked()->CompareBookmarks(current, bookmark_);
        Checked()->FreeBookmark(current);
        if (order == 0) {
            rangeEndReached_ = true;
            return;
        }
    }
    Checked()->Next();
    TR2Dataset::Next();
}

void TR2DBDataSet::Prior()
{
    Checked()->Prior();
    TR2Dataset::Prior();
}

// OnCheckEOF can lift the count limit, but not the bookmarked end or the dataset's own end.
bool TR2DBDataSet::Eof() { return TR2Dataset::Eof() || rangeEndReached_ || Checked()->Eof(); }

bool TR2DBDataSet::Active() { return dataSet_ && dataSet_->GetActive(); }

void TR2DBDataSet::FieldValue(const String& FieldName, Variant& Value)
{
    TField* field = Checked()->FindField(FieldName);
    if (!field) {
        Value = Null();
        return;
    }
    if (field->OnGetText || field->GetDataType() == ftLargeint)
        Value = field->GetDisplayText();
    else
        Value = field->GetValue();
    if (!VarIsNull(Value))
        return;
    // Callers get a value they can calculate with; FieldIsNull tells a real 0 or empty text from a
    // missing one.
    switch (field->GetDataType()) {
    case ftString:
    case ftWideString:
        Value = String();
        break;
    case ftBoolean:
        Value = false;
        break;
    default:
        Value = 0;
        break;
    }
}

bool TR2DBDataSet::FieldIsNull(const String& FieldName)
{
    TField* field = Checked()->FindField(FieldName);
    return !field || field->IsNull();
}

void TR2DBDataSet::GetFieldsList(TStrings* List)
{
    try {
        // Checked throws inside the try, so a missing dataset also ends in an empty list.
        Checked()->GetFieldNames(List);
    } catch (const Exception&) {
        List->Clear();
    }
}

bool TR2DBDataSet::IsBlobField(const String& FieldName)
{
    TField* field = dataSet_ ? dataSet_->FindField(FieldName) : nullptr;
    // Relies on the blob kinds lying side by side in the field type enumeration.
    return field && field->GetDataType() >= ftBlob && field->GetDataType() <= ftTypedBinary;
}

void TR2DBDataSet::AssignBlobTo(const String& FieldName, TObject* Target)
{
    TField* field = Checked()->FindField(FieldName);
    if (!field)
        return;
    // A string list is itself a persistent object, so it has to be tested first to receive the
    // text.
    if (auto* lines = dynamic_cast<TStrings*>(Target)) {
        lines->SetText(field->GetAsString());
    } else if (auto* persistent = dynamic_cast<TPersistent*>(Target)) {
        persistent->Assign(field);
    } else if (auto* stream = dynamic_cast<TStream*>(Target)) {
        if (auto* blob = dynamic_cast<TBlobField*>(field)) {
            blob->SaveToStream(stream);
        } else {
            const String text = field->GetAsString();
            stream->WriteBuffer(text.data(), text.size());
        }
        // Rewound so that the reader starts at the first byte.
        stream->SetPosition(0);
    }
}

// ---- publishing ----------------------------------------------------------------------

void RegisterDatasetClasses()
{
    RegisterEventType<TR2CheckEOFEvent>("TR2CheckEOFEvent");
    RegisterEventType<TR2GetFieldValueEvent>("TR2GetFieldValueEvent");
    RegisterEventType<TR2GetFieldsListEvent>("TR2GetFieldsListEvent");
    // The defaults here repeat the member initialisers of the classes; change both together.
    plat::Published<TR2Dataset>()
        .Property("DictionaryKey", &TR2Dataset::GetDictionaryKey, &TR2Dataset::SetDictionaryKey)
        .Property("RangeBegin", &TR2Dataset::GetRangeBegin, &TR2Dataset::SetRangeBegin).Default(rmrbFirst)
        .Property("RangeEnd", &TR2Dataset::GetRangeEnd, &TR2Dataset::SetRangeEnd).Default(rmreLast)
        .Property("RangeEndCount", &TR2Dataset::GetRangeEndCount, &TR2Dataset::SetRangeEndCount).Default(0);
    plat::Published<TR2UserDataset>()
        .Event("OnCheckEOF", &TR2UserDataset::OnCheckEOF)
        .Event("OnInit", &TR2UserDataset::OnInit)
        .Event("OnFirst", &TR2UserDataset::OnFirst)
        .Event("OnNext", &TR2UserDataset::OnNext)
        .Event("OnPrior", &TR2UserDataset::OnPrior)
        .Event("OnGetFieldValue", &TR2UserDataset::OnGetFieldValue)
        .Event("OnGetFieldsList", &TR2UserDataset::OnGetFieldsList);
    plat::Published<TR2DBDataSet>()
        .Property("DataSet", &TR2DBDataSet::GetDataSet, &TR2DBDataSet::SetDataSet)
        .Property("CloseDataSet", &TR2DBDataSet::GetCloseDataSet, &TR2DBDataSet::SetCloseDataSet).Default(false)
        .Property("OpenDataSet", &TR2DBDataSet::GetOpenDataSet, &TR2DBDataSet::SetOpenDataSet).Default(true)
        .Event("OnCheckEOF", &TR2DBDataSet::OnCheckEOF)
        .Event("OnClose", &TR2DBDataSet::OnClose)
        .Event("OnFirst", &TR2DBDataSet::OnFirst)
        .Event("OnNext", &TR2DBDataSet::OnNext)
        .Event("OnOpen", &TR2DBDataSet::OnOpen);
    RegisterClasses({TR2UserDataset::StaticClass(), TR2DBDataSet::StaticClass()});
}

void UnregisterDatasetClasses()
{
    UnRegisterClass(TR2DBDataSet::StaticClass());
    UnRegisterClass(TR2UserDataset::StaticClass());
}

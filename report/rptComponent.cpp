#include "report/rptComponent.h"

#include "platform/core/Format.h"
#include "platform/core/Stream.h"
#include "platform/core/StringList.h"
#include "platform/core/Strings.h"
#include "platform/core/Variant.h"
#include "platform/devices/Threads.h"
#include "platform/rtti/FoldedNames.h"
#include "platform/gfx/Graphics.h"
#include "report/rptBands.h"
#include "report/rptDataSet.h"
#include "report/rptDialog.h"
#include "report/rptMemoView.h"
#include "report/rptOptions.h"
#include "report/rptPages.h"
#include "report/rptReport.h"
#include "report/rptResources.h"
#include "report/rptXML.h"
#include "report/rptXMLSerializer.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string_view>
#include <unordered_map>

bool rptDiffers(Extended A, Extended B)
{
    return std::fabs(A - B) > 0.0001;
}

Extended rptRound8(Extended Value)
{
    return Extended(Round(Value * 100000000.0)) / 100000000.0;
}

namespace {

// Set while CreateForDesigner runs a constructor: the new object starts as designing.
bool gCreatingForDesigner = false;

// The platform owner of a new object: the report that contains a report-object owner.
TComponent* PlatformOwner(TComponent* owner)
{
    if (TrptComponent* obj = rptObjectAs<TrptComponent>(owner))
        return obj->GetReport();
    return owner;
}

String RemoveFirst(String text, const char* part)
{
    const size_t at = text.find(part);
    if (at != String::npos)
        text.erase(at, std::char_traits<char>::length(part));
    return text;
}

String Attribute(const char* name, const String& value)
{
    return String(" ") + name + "=\"" + value + "\"";
}

} // namespace

// ---------------------------------------------------------------------------------------
// TrptComponent


// The descendants of an object by name, ignoring case, while a read into it goes on.
// As long as every descendant is also a component of that object (as the objects a read
// makes are of their report), its own index of its components answers: names are unique
// among them. Once an object of another owner joins the tree, the descendants are
// indexed here. The keys view the objects' own names: an object leaves the index before
// its name changes.
struct TrptComponent::NameIndex {
    bool separate = false;
    std::unordered_multimap<std::string_view, TrptComponent*, plat::FoldedNameHash, plat::FoldedNameEqual> byName;

    // True when Object and its descendants are components of Holder.
    static bool OwnedBy(const TrptComponent* Object, const TrptComponent* Holder)
    {
        if (Object->GetOwner() != Holder)
            return false;
        for (Integer i = 0; i < Object->ChildCount(); ++i)
            if (!OwnedBy(Object->Child(i), Holder))
                return false;
        return true;
    }
    // From now on the descendants of Holder are indexed here.
    void Separate(TrptComponent* Holder)
    {
        separate = true;
        for (Integer i = 0; i < Holder->ChildCount(); ++i)
            Update(Holder->Child(i), true);
    }
    void Add(TrptComponent* Object)
    {
        if (!Object->GetName().empty())
            byName.emplace(std::string_view(Object->GetName()), Object);
    }
    void Remove(TrptComponent* Object)
    {
        if (Object->GetName().empty())
            return;   // unnamed objects are not in the index
        auto [first, last] = byName.equal_range(std::string_view(Object->GetName()));
        for (auto it = first; it != last; ++it)
            if (it->second == Object) {
                byName.erase(it);
                return;
            }
    }
    void Update(TrptComponent* Object, bool Add)
    {
        if (Add)
            this->Add(Object);
        else
            Remove(Object);
        for (Integer i = 0; i < Object->ChildCount(); ++i)
            Update(Object->Child(i), Add);
    }
    // Object (with its descendants) entered or left Holder's tree.
    void Joined(TrptComponent* Holder, TrptComponent* Object, bool Add)
    {
        if (separate)
            Update(Object, Add);
        else if (Add && !OwnedBy(Object, Holder))
            Separate(Holder);   // the tree holds Object already
    }
};

// While a read into Holder (the report) goes on, Holder keeps a name index and counts as
// loading: the objects the read makes join it without each being announced to all of
// its objects. A read within a read leaves both to the outer one.
class TrptComponent::ReadScope {
public:
    explicit ReadScope(TrptComponent* Holder) : holder_(Holder->nameIndex_ ? nullptr : Holder)
    {
        if (!holder_)
            return;
        holder_->nameIndex_ = std::make_unique<NameIndex>();
        for (Integer i = 0; i < holder_->ChildCount(); ++i)
            if (!NameIndex::OwnedBy(holder_->Child(i), holder_)) {
                holder_->nameIndex_->Separate(holder_);
                break;
            }
        loading_ = !holder_->FComponentState.Contains(csLoading);
        if (loading_)
            holder_->FComponentState.Include(csLoading);
    }
    ~ReadScope()
    {
        if (!holder_)
            return;
        holder_->nameIndex_.reset();
        if (loading_)
            holder_->FComponentState.Exclude(csLoading);
    }
    ReadScope(const ReadScope&) = delete;
    ReadScope& operator=(const ReadScope&) = delete;

private:
    TrptComponent* holder_;
    bool loading_ = false;
};

TrptComponent::TrptComponent(TComponent* AOwner)
    : TComponent(PlatformOwner(AOwner))
    , Designing(gCreatingForDesigner)
{
    font_.SetPixelsPerInch(96);
    TrptComponent* parent = rptObjectAs<TrptComponent>(AOwner);
    // An object made inside another takes all of its parent's font below (SetParent):
    // the defaults are for objects made alone.
    if (!parent) {
        font_.SetName("Arial");
        font_.SetSize(10);
        font_.SetColor(0);
        font_.SetCharset(DEFAULT_CHARSET);
    }
    // A callable that holds the object alone fits in the event without a block of its own.
    font_.OnChange = TNotifyEvent([this](TObject* Sender) { FontChanged(Sender); });
    SetParentFont(true);
    if (parent)
        SetParent(parent);
}

PTypeInfo rptEventType(const char* TypeName)
{
    static std::map<String, PTypeInfo> types;
    PTypeInfo& type = types[TypeName];
    if (!type)
        type = plat::MakeStringType(TypeName);
    return type;
}

TrptComponent* TrptComponent::CreateForDesigner(TClass ObjectClass, TrptComponent* AParent, Word Flags)
{
    if (!ObjectClass || !ObjectClass->InheritsFrom(TrptComponent::StaticClass()))
        throw EInvalidOperation(
            Format("%s is not a report object class", {String(ObjectClass ? ObjectClass->Name : "nil")}));
    const bool outer = gCreatingForDesigner;
    gCreatingForDesigner = true;
    TrptComponent* object = nullptr;
    try {
        object = static_cast<TrptComponent*>(CreateObject(ObjectClass, AParent));
        gCreatingForDesigner = outer;
        object->ApplyDesignerFlags(Flags);
    } catch (...) {
        gCreatingForDesigner = outer;
        delete object;
        throw;
    }
    return object;
}

TrptComponent::~TrptComponent()
{
    isReport_ = 0;   // from here on the object is a report no more (see GetReport)
    SetParent(nullptr);
    TrptComponent::Clear();
    font_.OnChange.Clear();
}

TrptComponent* TrptComponent::Child(Integer Index) const
{
    return static_cast<TrptComponent*>(objects_.Get(Index));
}

void TrptComponent::SetParent(TrptComponent* AParent)
{
    // Inside itself the tree would be a ring that every walk through it goes round for ever.
    for (const TrptComponent* above = AParent; above; above = above->parent_)
        if (above == this)
            throw EInvalidOperation("%s cannot be placed inside itself or inside one of its own objects", {GetName()});
    if (AParent != parent_) {
        if (parent_) {
            // From the end: a parent being cleared frees its children last first.
            TList* siblings = &parent_->objects_;
            Integer i = siblings->Count() - 1;
            while (i >= 0 && siblings->Get(i) != this)
                --i;
            if (i >= 0)
                siblings->Delete(i);
            IndexNamesAbove(parent_, false);
        }
        if (AParent) {
            AParent->objects_.Add(this);
            IndexNamesAbove(AParent, true);
        }
    }
    parent_ = AParent;
    if (parent_)
        SetParentFont(parentFont_);
}

void TrptComponent::IndexNamesAbove(TrptComponent* Above, bool Add)
{
    for (TrptComponent* c = Above; c; c = c->parent_)
        if (c->nameIndex_)
            c->nameIndex_->Joined(c, this, Add);
}

void TrptComponent::SetParentComponent(TComponent* Value)
{
    if (auto* parent = dynamic_cast<TrptComponent*>(Value))
        SetParent(parent);
}

void TrptComponent::CollectAll(TList* list) const
{
    for (Integer i = 0; i < ChildCount(); ++i) {
        TrptComponent* child = Child(i);
        list->Add(child);
        child->CollectAll(list);
    }
}

TList* TrptComponent::GetAllObjects()
{
    // Made when first asked for: most objects (those of a report read) never are.
    if (!allObjects_)
        allObjects_ = std::make_unique<TList>();
    allObjects_->Clear();
    CollectAll(allObjects_.get());
    return allObjects_.get();
}

TrptPage* TrptComponent::GetPage()
{
    for (TrptComponent* c = this; c; c = c->parent_)
        if (auto* page = dynamic_cast<TrptPage*>(c))
            return page;
    return nullptr;
}

TrptReport* TrptComponent::GetReport()
{
    // By the class metadata: asked for by every object made, named or freed, where a
    // dynamic_cast up a tree of thousands showed in the time of reading a report. Each
    // ancestor keeps its answer (an object's class does not change once it is made);
    // this object, which may be asking while it is made, asks every time.
    const TClass reportClass = TrptReport::StaticClass();
    if (InheritsFrom(reportClass))
        return static_cast<TrptReport*>(this);
    for (TrptComponent* c = parent_; c; c = c->parent_) {
        if (c->isReport_ < 0)
            c->isReport_ = c->InheritsFrom(reportClass) ? 1 : 0;
        if (c->isReport_)
            return static_cast<TrptReport*>(c);
    }
    return nullptr;
}

void TrptComponent::SetLeft(Extended Value)
{
    if (!(Designing && restrictions_.Contains(rfDontMove)))
        left_ = Value;
}

void TrptComponent::SetTop(Extended Value)
{
    if (!(Designing && restrictions_.Contains(rfDontMove)))
        top_ = Value;
}

void TrptComponent::SetWidth(Extended Value)
{
    if (!(Designing && restrictions_.Contains(rfDontSize)))
        width_ = Value;
}

void TrptComponent::SetHeight(Extended Value)
{
    if (!(Designing && restrictions_.Contains(rfDontSize)))
        height_ = Value;
}

void TrptComponent::SetBounds(Extended ALeft, Extended ATop, Extended AWidth, Extended AHeight)
{
    SetLeft(ALeft);
    SetTop(ATop);
    SetWidth(AWidth);
    SetHeight(AHeight);
}

namespace {

// A dialog page is a window of its own: its Left and Top place the window on the screen,
// and positions on the page are relative to it.
bool PositionsRelativeTo(const TrptComponent* Parent)
{
    return Parent && !Parent->InheritsFrom(TrptDialogPage::StaticClass());
}

} // namespace

Extended TrptComponent::GetAbsLeft() const
{
    return left_ + (PositionsRelativeTo(parent_) ? parent_->GetAbsLeft() : 0);
}

Extended TrptComponent::GetAbsTop() const
{
    return top_ + (PositionsRelativeTo(parent_) ? parent_->GetAbsTop() : 0);
}

void TrptComponent::SetFont(TFont* Value)
{
    font_.Assign(Value);
    parentFont_ = false;
}

void TrptComponent::SetParentFont(bool Value)
{
    if (Value && parent_)
        SetFont(&parent_->font_);
    parentFont_ = Value;
}

void TrptComponent::FontChanged(TObject*)
{
    parentFont_ = false;
    for (Integer i = 0; i < ChildCount(); ++i) {
        TrptComponent* child = Child(i);
        if (child->parentFont_)
            child->SetParentFont(true);
    }
}

String TrptComponent::GetNameStem() const
{
    if (!NameStem.empty())
        return NameStem;
    return RemoveFirst(RemoveFirst(ClassName(), "Trpt"), NameStemSuffix());
}

void TrptComponent::SetName(const String& NewName)
{
    if (SameText(NewName, GetName()))
        return;
    if (!NewName.empty()) {
        if (TrptReport* report = GetReport()) {
            TrptComponent* other = report->FindObject(NewName);
            if (other && other != this)
                throw EComponentError(GetResources()->Get("prDupl"));
            if (IsAncestor())
                throw EComponentError("Could not rename " + GetName() +
                                      ", it was introduced in the ancestor report");
        }
    }
    // The indexes view the name: the object leaves them while it changes.
    auto reindex = [this](bool Add) {
        for (TrptComponent* c = parent_; c; c = c->parent_)
            if (c->nameIndex_ && c->nameIndex_->separate) {
                if (Add)
                    c->nameIndex_->Add(this);
                else
                    c->nameIndex_->Remove(this);
            }
    };
    reindex(false);
    try {
        TComponent::SetName(NewName);
    } catch (...) {
        reindex(true);
        throw;
    }
    reindex(true);
}

TrptComponent* TrptComponent::FindObject(const String& AName)
{
    if (nameIndex_ && !AName.empty() && !nameIndex_->separate) {
        // Every descendant is a component of this object, and their names are unique.
        TComponent* found = FindComponent(AName);
        if (!found || !found->InheritsFrom(TrptComponent::StaticClass()))
            return nullptr;
        auto* object = static_cast<TrptComponent*>(found);
        for (const TrptComponent* c = object->parent_; c; c = c->parent_)
            if (c == this)
                return object;
        return nullptr;   // a component of this object outside its tree
    }
    if (nameIndex_ && !AName.empty()) {
        auto [first, last] = nameIndex_->byName.equal_range(std::string_view(AName));
        if (first == last)
            return nullptr;
        if (std::next(first) == last)
            return first->second;
        // Several objects share the name: the first of them in tree order, as below.
    }
    // The descendants in pre-order, as GetAllObjects lists them, without the list.
    for (Integer i = 0; i < ChildCount(); ++i) {
        TrptComponent* child = Child(i);
        if (SameText(child->GetName(), AName))
            return child;
        if (child->ChildCount() > 0)
            if (TrptComponent* found = child->FindObject(AName))
                return found;
    }
    return nullptr;
}

void TrptComponent::CreateUniqueName()
{
    TrptComponent* scope = GetReport();
    if (!scope)
        scope = parent_;
    if (!scope)
        throw EComponentError("Cannot name an object that belongs to no report");
    TStringList names;
    names.SetSorted(true);
    names.SetDuplicates(dupIgnore);
    TList* all = scope->GetAllObjects();
    for (Integer i = 0; i < all->Count(); ++i)
        names.Add(static_cast<TrptComponent*>(all->Get(i))->GetName());
    names.Add(GetName());
    const String stem = GetNameStem();
    Integer index = 0;
    for (Integer n = 1;; ++n) {
        if (!names.Find(stem + IntToStr(n), index)) {
            SetName(stem + IntToStr(n));
            return;
        }
    }
}

// A name no dataset has keeps the dataset bound: its records go on printing, under its
// own name.
TrptDataSet* TrptComponent::FindDataSet(TrptDataSet* DataSet, const String& Name)
{
    TrptReport* report = GetReport();
    if (report && !report->GetEngineOptions()->GetGlobalDataSets()) {
        TrptDataSetItem* item = report->GetAllowedDataSets()->FindByName(Name);
        return item ? item->GetDataSet() : nullptr;
    }
    if (Name.empty())
        return nullptr;
    if (!report || !rptGlobalDataSetList)
        return DataSet;
    TrptDataSet* found = DataSet;
    rptGlobalDataSetList->Lock();
    for (Integer i = 0; i < rptGlobalDataSetList->Count(); ++i) {
        auto* d = static_cast<TrptDataSet*>(rptGlobalDataSetList->Get(i));
        auto* owner = dynamic_cast<TrptReport*>(d->GetOwner());
        if (AnsiSameText(d->GetUserName(), Name) && (!owner || owner == report)) {
            found = d;
            break;
        }
    }
    rptGlobalDataSetList->Unlock();
    return found;
}

// ---------------------------------------------------------------------------------------
// TrptDataSetLink

void TrptDataSetLink::Set(TrptDataSet* Value)
{
    dataSet_ = Value;
    name_ = Value ? Value->GetUserName() : String();
    if (Value)
        Value->FreeNotification(owner_);
}

String TrptDataSetLink::GetName() const
{
    return dataSet_ ? dataSet_->GetUserName() : name_;
}

void TrptDataSetLink::SetName(const String& Value)
{
    name_ = Value;
    dataSet_ = owner_->FindDataSet(dataSet_, Value);
    if (dataSet_)
        dataSet_->FreeNotification(owner_);
}

void TrptDataSetLink::Removed(TComponent* Component)
{
    if (dataSet_ && static_cast<TComponent*>(dataSet_) == Component)
        dataSet_ = nullptr;
}

bool TrptComponent::IsAncestor() const
{
    return FromAncestor || GetComponentState().Contains(csAncestor);
}

bool TrptComponent::IsReading() const
{
    return LoadingAttributes || GetComponentState().Contains(csLoading);
}

namespace {

// A serializer writing Obj as SaveToStream does: with or without defaults, and a report
// with an ancestor writing what differs from it unless it is copied.
void SetUpWriter(TrptXMLSerializer& Serializer, TrptComponent* Obj, bool WithDefaults, bool Copying)
{
    Serializer.SetOwner(Obj->GetReport());
    Serializer.WriteDefaults = WithDefaults;
    if (auto* report = rptObjectAs<TrptReport>(Obj); report && report->GetAncestorCopy() && !Copying)
        Serializer.AncestorLookup = [report](const String& Name) { return report->GetAncestorObject(Name); };
}

// Runs Body (a write or a read) with Serializer as the report's current one (the report's
// lists are written inside the file by another serializer, which takes this one's string
// format from the report); the previous one comes back after it, also when it throws.
template <class Body>
void WithCurrentSerializer(TrptReport* Report, TrptXMLSerializer& Serializer, Body body)
{
    TrptXMLSerializer* previous = Report ? Report->GetCurrentSerializer() : nullptr;
    if (Report)
        Report->SetCurrentSerializer(&Serializer);
    try {
        body();
    } catch (...) {
        if (Report)
            Report->SetCurrentSerializer(previous);
        throw;
    }
    if (Report)
        Report->SetCurrentSerializer(previous);
}

// Target becomes what SaveToStream (with defaults) and LoadFromStream make of Source,
// without the document's text in between. A report, which reads and writes its files in
// its own way, goes through them.
void CopyThroughItems(TrptComponent* Target, TrptComponent* Source, bool WithChildren, bool Copying)
{
    if (rptObjectAs<TrptReport>(Target) || rptObjectAs<TrptReport>(Source)) {
        TMemoryStream stream;
        Source->SaveToStream(&stream, WithChildren, true, Copying);
        stream.SetPosition(0);
        Target->LoadFromStream(&stream);
        return;
    }
    TrptXMLItem root;
    Source->SaveToItem(&root, WithChildren, true, Copying);
    Target->LoadFromItem(&root);
}

} // namespace

void TrptComponent::Assign(TPersistent* Source)
{
    if (auto* source = rptObjectAs<TrptComponent>(Source))
        CopyThroughItems(this, source, false, false);
}

void TrptComponent::AssignAll(TrptComponent* Source, bool Copying)
{
    CopyThroughItems(this, Source, true, Copying);
}

void TrptComponent::Notification(TComponent* AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == HostBand)
        HostBand = nullptr;
}

String TrptComponent::TypeCaption()
{
    return ClassName();
}

void TrptComponent::Clear()
{
    // The report knows that objects of its tree go together (its Notification).
    TrptComponent* report = GetReport();
    if (report)
        ++report->freeingObjects_;
    struct Done {
        TrptComponent* report;
        ~Done()
        {
            if (report)
                --report->freeingObjects_;
        }
    } done{report};
    // Last child first: objects leave their owner's component list, which is in the order
    // they were made, from its end, so clearing a large report stays linear. Freeing one
    // child may free others of the list: the index is held within the list's count.
    for (Integer i = ChildCount() - 1; i >= 0; i = std::min(i - 1, ChildCount() - 1)) {
        TrptComponent* child = Child(i);
        if (child->GetComponentState().Contains(csAncestor))
            child->Clear();
        else
            delete child;   // leaves Objects itself
    }
}

void TrptComponent::GetChildren(TGetChildProc Proc, TComponent*)
{
    for (Integer i = 0; i < ChildCount(); ++i)
        Proc(Child(i));
}

// A read into this object, which loses its children first: the elements of Item, or of the
// serializer's stream when nil (inside the object's name scope); under the report's load
// lock when it is thread safe; the read's messages go to the report's error log.
void TrptComponent::ReadWith(TrptXMLSerializer& Serializer, TrptXMLItem* Item)
{
    TrptReport* report = GetReport();
    Serializer.SetOwner(report);
    const bool locked = report && report->GetEngineOptions()->GetThreadSafe() && rptLoadLock;
    if (locked)
        rptLoadLock->Enter();
    try {
        // A document that does not parse leaves the object as it was: it is parsed whole
        // before the object is cleared.
        std::unique_ptr<TrptXMLDocument> document;
        if (!Item) {
            document = Serializer.ReadDocument();
            Item = document->GetRoot();
        }
        Clear();
        WithCurrentSerializer(report, Serializer, [&] {
            ReadScope reading(report ? report : this);
            Serializer.ReadRootComponent(this, Item);
        });
    } catch (...) {
        if (locked)
            rptLoadLock->Leave();
        throw;
    }
    if (locked)
        rptLoadLock->Leave();
    if (report)
        report->GetErrorLog()->AddStrings(*Serializer.GetErrors());
}

void TrptComponent::LoadFromStream(TStream* Stream)
{
    TrptXMLSerializer serializer(Stream);
    ReadWith(serializer, nullptr);
}

void TrptComponent::SaveToStream(TStream* Stream, bool SaveChildren, bool WithDefaults, bool Copying)
{
    TrptXMLSerializer serializer(Stream);
    SetUpWriter(serializer, this, WithDefaults, Copying);
    WithCurrentSerializer(GetReport(), serializer,
                          [&] { serializer.WriteRootComponent(this, SaveChildren, nullptr, Copying); });
}

// The elements carry their string values as UTF-8, as a file of our own does.
void TrptComponent::LoadFromItem(TrptXMLItem* Item)
{
    TrptXMLSerializer serializer(nullptr);
    serializer.LegacyFormat = false;
    ReadWith(serializer, Item);
}

void TrptComponent::SaveToItem(TrptXMLItem* Item, bool SaveChildren, bool WithDefaults, bool Copying)
{
    TrptXMLSerializer serializer(nullptr);
    SetUpWriter(serializer, this, WithDefaults, Copying);
    serializer.LegacyFormat = false;
    WithCurrentSerializer(GetReport(), serializer,
                          [&] { serializer.WriteRootComponent(this, SaveChildren, Item, Copying); });
}

String TrptComponent::WriteChangedAttributes(TrptComponent* Ref)
{
    return WriteGeometryDiff(Ref);
}

String TrptComponent::WriteGeometryDiff(TrptComponent* Ref)
{
    String out;
    if (rptDiffers(left_, Ref->left_))
        out += Attribute("l", FloatToXMLText(left_));
    // Bands always carry their place: prepared pages rebuild the page from it.
    if (InheritsFrom(TrptBand::StaticClass()) || rptDiffers(top_, Ref->top_))
        out += Attribute("t", FloatToXMLText(top_));
    // An object that takes the width of its text is rebuilt at the width it takes again.
    auto* memo = rptObjectAs<TrptCustomMemoView>(this);
    if (rptDiffers(width_, Ref->width_) && !(memo && memo->GetAutoWidth()))
        out += Attribute("w", FloatToXMLText(width_));
    if (rptDiffers(height_, Ref->height_))
        out += Attribute("h", FloatToXMLText(height_));
    if (visible_ != Ref->visible_)
        out += Attribute("Visible", ValueToXMLText(Variant(visible_)));
    if (!parentFont_)
        out += WriteFontDiff(&font_, &Ref->font_);
    if (parentFont_ != Ref->parentFont_)
        out += Attribute("ParentFont", ValueToXMLText(Variant(parentFont_)));
    if (GetTag() != Ref->GetTag())
        out += Attribute("Tag", IntToStr(GetTag()));
    return out;
}

String WriteFontDiff(TFont* Font, TFont* RefFont)
{
    String out;
    if (Font->GetName() != RefFont->GetName())
        out += Attribute("Font.Name", EscapeReportXMLText(Font->GetName()));
    if (Font->GetSize() != RefFont->GetSize())
        out += Attribute("Font.Size", IntToStr(Font->GetSize()));
    if (Font->GetColor() != RefFont->GetColor())
        out += Attribute("Font.Color", IntToStr(Font->GetColor()));
    if (Font->GetStyle() != RefFont->GetStyle())
        out += Attribute("Font.Style", IntToStr(Int64(Font->GetStyle().Mask())));
    if (Font->GetCharset() != RefFont->GetCharset())
        out += Attribute("Font.Charset", IntToStr(Font->GetCharset()));
    return out;
}

String TrptComponent::WriteFullText(TrptComponent* Ref)
{
    TrptXMLSerializer serializer(nullptr);
    serializer.SetOwner(GetReport());
    const String properties = serializer.PropertiesToXML(this);
    String text = properties.empty() ? String() : properties.substr(1);
    if (Ref) {
        text += ' ';
        text += WriteGeometryDiff(Ref);
    }
    return text;
}

void TrptComponent::AlignChildren()
{
    AlignSideBySide();
    for (Integer i = 0; i < ChildCount(); ++i) {
        TrptComponent* view = Child(i);
        TrptAlign align = baNone;
        if (!view->GetAlignment(align))
            continue;
        switch (align) {
        case baCenter:
            view->SetLeft((width_ - view->GetWidth()) / 2);
            break;
        case baBottom:
            view->SetTop(height_ - view->GetHeight());
            break;
        case baClient:
            view->SetLeft(0);
            view->SetTop(0);
            view->SetWidth(width_);
            view->SetHeight(height_);
            break;
        default:
            break;
        }
    }
}

void TrptComponent::AlignSideBySide()
{
    // Only views aligned to the left, the right or the width move against neighbours: the
    // order of places is needed when one of them is there.
    bool any = false;
    for (Integer i = 0; i < ChildCount() && !any; ++i) {
        TrptAlign align = baNone;
        any = Child(i)->GetAlignment(align) && (align == baLeft || align == baRight || align == baWidth);
    }
    if (!any)
        return;
    struct Entry {
        String key;
        TrptComponent* view;
        TrptAlign align;
    };
    // Sorted by the text key of Left; a later view goes before an earlier equal one.
    std::vector<Entry> sorted;
    for (Integer i = 0; i < ChildCount(); ++i) {
        TrptComponent* child = Child(i);
        TrptAlign align = baNone;
        if (!child->GetAlignment(align))
            continue;
        const Extended left = child->GetLeft();
        Entry e{Format("%s%9.2f", {left >= 0 ? "1" : "0", std::fabs(left)}), child, align};
        auto at = std::find_if(sorted.begin(), sorted.end(), [&](const Entry& x) {
            return CompareText(x.key, e.key) >= 0;
        });
        sorted.insert(at, e);
    }

    const Integer count = Integer(sorted.size());
    // The first view from `from` in direction `step` (the view itself skipped) that
    // overlaps it vertically; for a width-aligned view also on the proper side.
    auto neighbour = [&](Integer from, Integer step, bool leftPass) -> TrptComponent* {
        TrptComponent* view = sorted[size_t(from)].view;
        const Extended top = view->GetAbsTop();
        for (Integer j = from + step; j >= 0 && j < count; j += step) {
            TrptComponent* n = sorted[size_t(j)].view;
            const Extended nTop = n->GetAbsTop();
            if (nTop >= top + view->GetHeight() - 0.0001 || top >= nTop + n->GetHeight() - 0.0001)
                continue;
            if (sorted[size_t(from)].align == baWidth) {
                if (leftPass && n->GetLeft() > view->GetLeft())
                    continue;
                if (!leftPass && view->GetLeft() + view->GetWidth() > n->GetLeft() + n->GetWidth())
                    continue;
            }
            return n;
        }
        return nullptr;
    };

    for (Integer i = 0; i < count; ++i) {
        const TrptAlign align = sorted[size_t(i)].align;
        if (align != baLeft && align != baWidth)
            continue;
        TrptComponent* n = neighbour(i, -1, true);
        sorted[size_t(i)].view->SetLeft(n ? n->GetLeft() + n->GetWidth() : 0);
    }
    for (Integer i = count - 1; i >= 0; --i) {
        const TrptAlign align = sorted[size_t(i)].align;
        if (align != baRight && align != baWidth)
            continue;
        TrptComponent* view = sorted[size_t(i)].view;
        TrptComponent* n = neighbour(i, 1, false);
        if (align == baRight)
            view->SetLeft(n ? n->GetLeft() - view->GetWidth() : width_ - view->GetWidth());
        else
            view->SetWidth(n ? n->GetLeft() - view->GetLeft() : width_ - view->GetLeft());
    }
}

// ---------------------------------------------------------------------------------------
// TrptReportComponent

void TrptReportComponent::Draw(TCanvas*, Extended, Extended, Extended, Extended)
{
    throw EAbstractError();
}

void TrptReportComponent::SaveBounds()
{
    DesignBounds = MakeFloatRect(GetLeft(), GetTop(), GetWidth(), GetHeight());
}

void TrptReportComponent::RestoreBounds()
{
    SetBounds(DesignBounds.Left, DesignBounds.Top, DesignBounds.Right, DesignBounds.Bottom);
}

TrptFloatRect TrptReportComponent::GetAbsBounds()
{
    return MakeFloatRect(GetAbsLeft(), GetAbsTop(), GetAbsLeft() + GetWidth(), GetAbsTop() + GetHeight());
}

void PublishComponentTree()
{
    plat::Published<TrptReportComponent>()
        .Property("Description", &TrptReportComponent::GetDescription,
                  &TrptReportComponent::SetDescription);
}

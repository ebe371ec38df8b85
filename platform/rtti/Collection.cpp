/*
 * Keeps an ordered list of owned items in step with each item's pointer to its collection. Items
 * join and leave through SetCollection, which calls InsertItem and RemoveItem, so constructing or
 * deleting an item is enough to list or unlist it. Changes end in Changed, which calls Update only
 * while updateCount_ is zero; BeginUpdate and EndUpdate nest around bulk work and leave one Update
 * at the end.
 */
#include "platform/rtti/Collection.h"

#include "platform/core/Format.h"

#include <algorithm>
#include <iterator>

namespace {

[[noreturn]] void IndexError(Integer index)
{
    throw EListError(Format("List index out of bounds (%d)", {index}));
}

} // namespace

TCollectionItem::TCollectionItem(TCollection* Collection)
{
    // A virtual call from a constructor stays in this class: a derived SetCollection does not run
    // here.
    SetCollection(Collection);
}

TCollectionItem::~TCollectionItem()
{
    // Takes the item off its collection's list. The loops that delete items_.back() rely on this
    // to shrink the list and end.
    SetCollection(nullptr);
}

void TCollectionItem::SetCollection(TCollection* Value)
{
    if (collection_ == Value)
        return;
    if (collection_)
        collection_->RemoveItem(this);
    if (Value)
        Value->InsertItem(this);
}

Integer TCollectionItem::GetIndex() const
{
    if (!collection_)
        return -1;
    auto& items = collection_->items_;
    auto it = std::find(items.begin(), items.end(), this);
    return it == items.end() ? -1 : Integer(it - items.begin());
}

void TCollectionItem::SetIndex(Integer Value)
{
    Integer current = GetIndex();
    if (current < 0 || current == Value)
        return;
    auto& items = collection_->items_;
    if (Value < 0 || Value >= Integer(items.size()))
        IndexError(Value);
    // Value is the position after the move. With A B C D, moving A from 0 to 2 leaves B C D after
    // the erase and gives B C A D after the insert.
    items.erase(items.begin() + current);
    items.insert(items.begin() + Value, this);
    Changed(true);
}

String TCollectionItem::GetDisplayName() const
{
    return ClassName();
}

void TCollectionItem::SetDisplayName(const String&)
{
    Changed(false);
}

String TCollectionItem::GetNamePath()
{
    if (!collection_)
        return ClassName();
    return Format("%s[%d]", {collection_->GetNamePath(), GetIndex()});
}

void TCollectionItem::Changed(bool AllItems)
{
    if (collection_ && collection_->updateCount_ == 0)
        collection_->Update(AllItems ? nullptr : this);
}

TPersistent* TCollectionItem::GetOwner() const
{
    return collection_;
}

TCollection::TCollection(TClass ItemClass) : itemClass_(ItemClass)
{
}

TCollection::~TCollection()
{
    updateCount_ = 1;   // no Update calls on a collection that is going away
    while (!items_.empty())
        delete items_.back();
}

TCollectionItem* TCollection::Add()
{
    // The item joins the collection from its constructor; Update waits until the item is
    // whole, so an override that reads the items as its own class never meets one half made.
    ++updateCount_;
    TObject* obj = nullptr;
    try {
        // With updateCount_ raised, the Changed call made by InsertItem during construction does
        // nothing.
        obj = CreateObject(itemClass_, this);
    } catch (...) {
        --updateCount_;
        throw;
    }
    --updateCount_;
    auto* item = dynamic_cast<TCollectionItem*>(obj);
    if (!item) {
        delete obj;
        throw EInvalidCast();
    }
    // An item that joined in its constructor still owes the Update held back above. One that did
    // not is inserted now, and InsertItem reports it, so neither path reports twice.
    if (item->collection_ != this)
        item->SetCollection(this);
    else
        Changed();
    return item;
}

TCollectionItem* TCollection::Insert(Integer Index)
{
    // Index may equal the count, which appends: with 3 items, 0 to 3 are accepted. Checking before
    // Add keeps a bad index from leaving a new item behind.
    if (Index < 0 || Index > GetCount())
        IndexError(Index);
    TCollectionItem* item = Add();
    item->SetIndex(Index);
    return item;
}

void TCollection::Delete(Integer Index)
{
    TCollectionItem* item = GetItem(Index);
    // Sent while the item is still listed; the delete then sends cnExtracting through RemoveItem.
    // Clear deletes directly and sends no cnDeleting.
    Notify(item, cnDeleting);
    delete item;
}

void TCollection::Clear()
{
    if (items_.empty())
        return;
    BeginUpdate();
    try {
        while (!items_.empty())
            delete items_.back();
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

TCollectionItem* TCollection::GetItem(Integer Index) const
{
    if (Index < 0 || Index >= GetCount())
        IndexError(Index);
    return items_[size_t(Index)];
}

void TCollection::SetItem(Integer Index, TCollectionItem* Value)
{
    GetItem(Index)->Assign(Value);
}

TCollectionItem* TCollection::FindItemID(Integer ID) const
{
    for (TCollectionItem* item : items_)
        if (item->id_ == ID)
            return item;
    return nullptr;
}

void TCollection::Assign(TPersistent* Source)
{
    auto* source = dynamic_cast<TCollection*>(Source);
    if (!source) {
        TPersistent::Assign(Source);
        return;
    }
    // Clear would free the very items about to be copied.
    if (source == this)
        return;
    BeginUpdate();
    try {
        // Clear opens and closes its own update inside this one, so the count goes from 1 to 2 and
        // back without an Update.
        Clear();
        for (TCollectionItem* item : source->items_)
            Add()->Assign(item);
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TCollection::BeginUpdate()
{
    ++updateCount_;
}

void TCollection::EndUpdate()
{
    // An EndUpdate without a matching BeginUpdate is ignored instead of taking the count below
    // zero.
    if (updateCount_ > 0 && --updateCount_ == 0)
        Changed();
}

void TCollection::Changed()
{
    if (updateCount_ == 0)
        Update(nullptr);
}

void TCollection::Update(TCollectionItem*)
{
}

void TCollection::Notify(TCollectionItem*, TCollectionNotification)
{
}

String TCollection::PropName()
{
    TPersistent* owner = GetOwner();
    if (!owner)
        return String();
    if (!propName_.empty())
        return propName_;
    // Finds the property by identity: the first class property whose value is this very
    // collection. A name once found is kept, while a failed search is repeated on the next call.
    for (PPropInfo prop : GetPropList(owner)) {
        if (prop->PropType->Kind == tkClass && GetObjectProp(owner, prop) == this) {
            propName_ = prop->Name;
            break;
        }
    }
    return propName_;
}

String TCollection::GetNamePath()
{
    TPersistent* owner = GetOwner();
    if (!owner)
        return ClassName();
    String path = owner->GetNamePath();
    if (path.empty())
        return ClassName();
    String prop = PropName();
    if (prop.empty())
        return ClassName();
    // With an owner path of Grid1 and a property Columns this gives Grid1.Columns, and the item at
    // index 2 names itself Grid1.Columns[2].
    return path + "." + prop;
}

void TCollection::InsertItem(TCollectionItem* Item)
{
    items_.push_back(Item);
    Item->collection_ = this;
    // The counter does not go back when items leave. An item that moves to another collection gets
    // a new id there.
    Item->id_ = nextID_++;
    Notify(Item, cnAdded);
    Changed();
}

void TCollection::RemoveItem(TCollectionItem* Item)
{
    // Told first, while the item still has its index and its collection.
    Notify(Item, cnExtracting);
    // An item is listed once; looked for from the end, so that Clear, which deletes the
    // last item each time, takes time in proportion to the count and not to its square.
    auto it = std::find(items_.rbegin(), items_.rend(), Item);
    // A reverse iterator's base() lies one past the element it denotes, so stepping on once gives
    // the forward iterator to the item itself.
    if (it != items_.rend())
        items_.erase(std::next(it).base());
    Item->collection_ = nullptr;
    Changed();
}

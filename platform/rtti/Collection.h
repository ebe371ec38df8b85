// TCollection: an ordered list of items of one class that it owns and streams;
// TOwnedCollection: a collection that names its owner (for GetNamePath and the designer).
#pragma once

#include "platform/rtti/Persistent.h"
#include "platform/rtti/TypInfo.h"

#include <vector>

class TCollection;

TALO_ENUM(TCollectionNotification, cnAdded, cnExtracting, cnDeleting);

class TCollectionItem : public TPersistent {
    TALO_CLASS(TCollectionItem, TPersistent)
public:
    using TCreateArg = TCollection;

    // Joins Collection (when not nullptr) at its end.
    explicit TCollectionItem(TCollection* Collection);
    ~TCollectionItem() override;

    TCollection* GetCollection() const { return collection_; }
    // Leaves the current collection and joins Value (nullptr: none).
    virtual void SetCollection(TCollection* Value);
    // A number unique in the collection for the item's life, never reused.
    Integer GetID() const { return id_; }
    // The position in the collection (-1 without one); setting it moves the item
    // (EListError for a position outside the list).
    Integer GetIndex() const;
    virtual void SetIndex(Integer Value);
    // The name shown by the designer; by default the class name.
    virtual String GetDisplayName() const;
    virtual void SetDisplayName(const String& Value);
    String GetNamePath() override;

protected:
    // Tells the collection (unless it is updating) that this item (or, AllItems, the
    // whole collection) changed.
    void Changed(bool AllItems);
    TPersistent* GetOwner() const override;

private:
    friend class TCollection;
    TCollection* collection_ = nullptr;
    Integer id_ = 0;
};

class TCollection : public TPersistent {
    TALO_CLASS(TCollection, TPersistent)
public:
    explicit TCollection(TClass ItemClass);
    ~TCollection() override;

    TClass GetItemClass() const { return itemClass_; }
    // A new item of ItemClass at the end / at Index.
    TCollectionItem* Add();
    TCollectionItem* Insert(Integer Index);
    // Frees the item at Index.
    void Delete(Integer Index);
    // Frees every item.
    void Clear();
    Integer GetCount() const { return Integer(items_.size()); }
    // EListError "List index out of bounds (%d)" outside 0..Count-1.
    TCollectionItem* GetItem(Integer Index) const;
    // Assigns Value to the item at Index.
    void SetItem(Integer Index, TCollectionItem* Value);
    TCollectionItem* FindItemID(Integer ID) const;
    // Replaces the items by copies of Source's items (each item's Assign).
    void Assign(TPersistent* Source) override;
    // Update notifications are held back while an update is open.
    virtual void BeginUpdate();
    virtual void EndUpdate();
    Integer GetUpdateCount() const { return updateCount_; }
    String GetNamePath() override;
    // The object the collection belongs to (nullptr for a plain collection).
    using TPersistent::GetOwner;
    // The published property of the owner that holds this collection ("" when none).
    String PropName();

protected:
    friend class TCollectionItem;
    // Called when an item (nullptr: all of them) changed and no update is open.
    virtual void Update(TCollectionItem* Item);
    virtual void Notify(TCollectionItem* Item, TCollectionNotification Action);
    // Runs Update(nullptr) unless an update is open.
    void Changed();

private:
    void InsertItem(TCollectionItem* Item);
    void RemoveItem(TCollectionItem* Item);

    TClass itemClass_;
    std::vector<TCollectionItem*> items_;
    Integer nextID_ = 0;
    Integer updateCount_ = 0;
    String propName_;
};

class TOwnedCollection : public TCollection {
    TALO_CLASS(TOwnedCollection, TCollection)
public:
    TOwnedCollection(TPersistent* AOwner, TClass ItemClass)
        : TCollection(ItemClass), owner_(AOwner) {}
    TPersistent* GetOwner() const override { return owner_; }

private:
    TPersistent* owner_;
};

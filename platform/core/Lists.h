// Pointer lists, object lists and bit arrays.
#pragma once

#include "platform/core/Object.h"
#include "platform/core/Types.h"

#include <cstdint>
#include <vector>

using Pointer = void*;

enum TListNotification : uint8_t { lnAdded, lnExtracted, lnDeleted };

// Negative when item1 sorts before item2, 0 when equal, positive after.
using TListSortCompare = Integer (*)(Pointer item1, Pointer item2);

// A list of untyped pointers. Index errors raise EListError.
class TList : public TObject {
    TALO_CLASS(TList, TObject)

public:
    TList() = default;
    ~TList() override;

    Integer Add(Pointer item);
    void Insert(Integer index, Pointer item);
    void Delete(Integer index);
    // Deletes the first occurrence; returns its former index or -1.
    Integer Remove(Pointer item);
    // Takes the first occurrence out of the list without deleting it; nullptr when absent.
    Pointer Extract(Pointer item);
    Integer IndexOf(Pointer item) const;
    void Exchange(Integer index1, Integer index2);
    void Move(Integer curIndex, Integer newIndex);
    void Clear();
    // Removes every nullptr item.
    void Pack();
    void Sort(TListSortCompare compare);
    // Replaces the contents by the items of source.
    void Assign(const TList& source);
    Pointer First() const { return Get(0); }
    Pointer Last() const { return Get(GetCount() - 1); }

    Integer GetCount() const { return static_cast<Integer>(items_.size()); }
    Integer Count() const { return GetCount(); }
    // Growing fills with nullptr; shrinking deletes the items past the new count.
    void SetCount(Integer count);
    Integer GetCapacity() const { return capacity_; }
    void SetCapacity(Integer capacity);
    // Grows the capacity when the list is full (by 4 up to 8 items, by 16 up to 64, by
    // a quarter beyond); answers the list.
    TList* Expand();
    // The items in one block (nullptr while there are none).
    Pointer* GetList() { return items_.empty() ? nullptr : items_.data(); }

    Pointer Get(Integer index) const;
    // Replaces an item: the old one is notified as deleted, the new one as added.
    void Put(Integer index, Pointer item);
    Pointer GetItems(Integer index) const { return Get(index); }
    void SetItems(Integer index, Pointer item) { Put(index, item); }
    Pointer operator[](Integer index) const { return Get(index); }

protected:
    // Called after an item was added, or taken out (extracted or deleted).
    virtual void Notify(Pointer item, TListNotification action);
    [[noreturn]] static void Error(const char* message, Integer value);

private:
    void CheckIndex(Integer index) const;
    std::vector<Pointer> items_;
    Integer capacity_ = 0;
};

// A list of objects that, when it owns them (the default), frees the objects it deletes,
// clears or replaces, and those it still holds when it is destroyed.
class TObjectList : public TList {
    TALO_CLASS(TObjectList, TList)

public:
    explicit TObjectList(bool ownsObjects = true) : ownsObjects_(ownsObjects) {}
    ~TObjectList() override;

    Integer Add(TObject* obj) { return TList::Add(obj); }
    void Insert(Integer index, TObject* obj) { TList::Insert(index, obj); }
    Integer Remove(TObject* obj) { return TList::Remove(obj); }
    TObject* Extract(TObject* obj) { return static_cast<TObject*>(TList::Extract(obj)); }
    Integer IndexOf(const TObject* obj) const { return TList::IndexOf(const_cast<TObject*>(obj)); }
    TObject* First() const { return static_cast<TObject*>(TList::First()); }
    TObject* Last() const { return static_cast<TObject*>(TList::Last()); }
    TObject* GetItems(Integer index) const { return static_cast<TObject*>(Get(index)); }
    void SetItems(Integer index, TObject* obj) { Put(index, obj); }
    TObject* operator[](Integer index) const { return GetItems(index); }

    bool GetOwnsObjects() const { return ownsObjects_; }
    void SetOwnsObjects(bool owns) { ownsObjects_ = owns; }

protected:
    void Notify(Pointer item, TListNotification action) override;

private:
    bool ownsObjects_;
};

// A growable array of bits. Reading outside 0..Size-1 raises EBitsError; setting a bit
// past the end grows the array to hold it.
class TBits : public TObject {
    TALO_CLASS(TBits, TObject)

public:
    Integer GetSize() const { return size_; }
    void SetSize(Integer size);
    bool GetBits(Integer index) const;
    void SetBits(Integer index, bool value);
    bool operator[](Integer index) const { return GetBits(index); }
    // The index of the first clear bit; Size when every bit is set.
    Integer OpenBit() const;

private:
    std::vector<uint64_t> words_;
    Integer size_ = 0;
};

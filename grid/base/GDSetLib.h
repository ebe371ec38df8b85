// The grid library's ordered containers: AVL-balanced search trees without parent links
// (string, integer and object sets), a 1-based list view of a set in key order, a sorted
// integer array with binary search, and two thin lists of integers and of integer sets.
// Everything runs on the user-interface thread; nothing here locks.
#pragma once

#include "platform/core/Object.h"
#include "platform/core/Types.h"

#include <vector>

class Variant;
class TgdCustomSet;

// Direction codes of every comparison here: the probe against the node.
enum : Byte {
    gdLess = 0,      // probe smaller: descend left
    gdEqual = 1,
    gdGreater = 2,   // probe greater: descend right
};

// A search key of an object set: the key fields of an element, in order.
using TgdKeyList = std::vector<Variant>;

// Base of every tree node. Balance = height(right) - height(left), always -1..1.
class TgdSetNode {
public:
    TgdSetNode() = default;
    TgdSetNode(const TgdSetNode&) = delete;
    TgdSetNode& operator=(const TgdSetNode&) = delete;
    virtual ~TgdSetNode() = default;

    // Clears the links and takes the other node's balance.
    virtual void CopyFrom(const TgdSetNode& other);
    // Frees the node; the flag is handed on to an object node's element.
    virtual void Dispose(Integer flag);
    // Direction of a value (what the set's Add takes) against this node.
    virtual Byte Compare(const TgdCustomSet* set, const void* value) const;
    // Direction of a search key against this node; the base compares it as a value.
    virtual Byte CompareKey(const TgdCustomSet* set, const void* key) const;
    // The stored value (a String*, an Integer* or the element); nullptr for the base.
    virtual void* GetValue();

    TgdSetNode* Left = nullptr;
    TgdSetNode* Right = nullptr;
    ShortInt Balance = 0;
};

class TgdStringSetNode : public TgdSetNode {
public:
    explicit TgdStringSetNode(const String& value) : Value(value) {}
    void CopyFrom(const TgdSetNode& other) override;
    Byte Compare(const TgdCustomSet* set, const void* value) const override;
    void* GetValue() override { return &Value; }
    String Value;
};

class TgdIntegerSetNode : public TgdSetNode {
public:
    explicit TgdIntegerSetNode(Integer value) : Value(value) {}
    Byte Compare(const TgdCustomSet* set, const void* value) const override;
    void* GetValue() override { return &Value; }
    Integer Value;
};

// What an object set holds. Concrete elements order themselves against another element
// (CompareElement) and against a key list (CompareKey).
class TgdSetElement : public TObject {
    TALO_CLASS(TgdSetElement, TObject)

public:
    // Frees the element.
    virtual void Dispose(Integer flag);
    // Direction of another element against this one; the base answers equal.
    virtual Byte CompareElement(const TgdCustomSet* set, const TgdSetElement* other) const;
    // Direction of a key list against this element; the base answers equal.
    virtual Byte CompareKey(const TgdCustomSet* set, const TgdKeyList& key) const;
    virtual String GetText() const { return String(); }
    // A copy for an object set being assigned from another. Elements that may be
    // copied override it; the base raises EInvalidOperation, because two sets sharing
    // one element would free it twice.
    virtual TgdSetElement* CopyElement() const;
};

// Owns its element: disposing the node disposes the element first.
class TgdObjectSetNode : public TgdSetNode {
public:
    explicit TgdObjectSetNode(TgdSetElement* element) : Element(element) {}
    void Dispose(Integer flag) override;
    Byte Compare(const TgdCustomSet* set, const void* value) const override;
    Byte CompareKey(const TgdCustomSet* set, const void* key) const override;
    void* GetValue() override { return Element; }
    TgdSetElement* Element;
};

// The path of a deletion: entries numbered 1 (nearest the root) .. Top.
class TgdNodeStack {
public:
    struct Entry {
        TgdSetNode* Node = nullptr;
        ShortInt Dir = 0;   // -1 went left, +1 went right
    };
    void Push(TgdSetNode* node, ShortInt dir);
    void Pop() { --Top; }
    Entry& At(Integer i) { return entries_[size_t(i - 1)]; }
    void Clear() { Top = 0; }
    Integer Capacity() const { return Integer(entries_.size()); }
    Integer Top = 0;

private:
    std::vector<Entry> entries_;
};

// A 1-based fixed list of references, filled by TgdCustomSet::CreateList.
class TgdSetList : public TObject {
    TALO_CLASS(TgdSetList, TObject)

public:
    explicit TgdSetList(Integer count = 0);
    Integer GetCount() const { return count_; }
    // nullptr outside 1..Count.
    void* GetItem(Integer index) const;
    // Ignored outside 1..Count.
    void SetItem(Integer index, void* ref);

private:
    Integer count_;
    std::vector<void*> items_;
};

class TgdCustomSet : public TObject {
    TALO_CLASS(TgdCustomSet, TObject)

public:
    TgdCustomSet() = default;
    ~TgdCustomSet() override;

    Integer GetCount() const { return count_; }
    TgdSetNode* GetRoot() const { return root_; }
    // Replaces the tree by a node-by-node copy of the other's (same shape and balances);
    // the set's own nodes are disposed first. Assigning a set to itself does nothing.
    virtual void Assign(const TgdCustomSet& other);
    // Disposes every node.
    virtual void Clear();
    // A new list of the set's values in ascending order; the caller owns it.
    TgdSetList* CreateList() const;
    // A new list of the set's values as its tree holds them, each node before its left and
    // then its right subtree; the caller owns it.
    TgdSetList* CreateTreeOrderList() const;
    // True while Assign copies nodes.
    bool IsAssigning() const { return assignDepth_ > 0; }

protected:
    virtual TgdSetNode* CreateNode(const void* value);
    virtual TgdSetNode* CopyTree(TgdSetNode* node);
    TgdSetNode* NewNode(const void* value);
    // Insertion without duplicates: the new node, or the node already equal to value.
    TgdSetNode* Insert(const void* value);
    TgdSetNode* Search(TgdSetNode* node, const void* key) const;
    // Unlinks the node matching key and returns it (the caller disposes it); nullptr
    // when absent.
    TgdSetNode* Delete(const void* key);

private:
    void DisposeTree(TgdSetNode* node);
    Integer count_ = 0;
    TgdSetNode* root_ = nullptr;
    TgdNodeStack stack_;
    Integer assignDepth_ = 0;
};

class TgdStringSet : public TgdCustomSet {
    TALO_CLASS(TgdStringSet, TgdCustomSet)

public:
    // The stored string (the one already present when an equal one exists).
    const String* Add(const String& value);
    const String* Find(const String& value) const;
    void Remove(const String& value);

protected:
    TgdSetNode* CreateNode(const void* value) override;
};

class TgdIntegerSet : public TgdCustomSet {
    TALO_CLASS(TgdIntegerSet, TgdCustomSet)

public:
    const Integer* Add(Integer value);
    const Integer* Find(Integer value) const;
    void Remove(Integer value);

protected:
    TgdSetNode* CreateNode(const void* value) override;
};

class TgdObjectSet : public TgdCustomSet {
    TALO_CLASS(TgdObjectSet, TgdCustomSet)

public:
    // Inserts the element; an element with an equal key that is not this one is
    // disposed and the new one takes its node. The set owns what it holds.
    void Add(TgdSetElement* element);
    TgdSetElement* Find(const TgdKeyList& key) const;
    // Unlinks the element with that key and disposes it.
    void Remove(const TgdKeyList& key);

protected:
    // While assigning, the new node gets the element's copy (CopyElement).
    TgdSetNode* CreateNode(const void* value) override;
};

// Sorted signed integers in Items[1..Count]; entry 0 is allocated but unused.
class TgdSortIntList : public TObject {
    TALO_CLASS(TgdSortIntList, TObject)

public:
    TgdSortIntList() = default;

    Integer GetCount() const { return count_; }
    Integer GetCapacity() const { return capacity_; }

    virtual void Assign(const TgdSortIntList& other);
    virtual void Grow(Integer needed);
    // Items[index] for 1..Count, else 0.
    virtual Integer GetItem(Integer index) const;
    virtual void Insert(Integer index, Integer value);
    virtual void Delete(Integer index);
    virtual void SetCapacity(Integer n);
    virtual void Add(Integer value);
    // Binary search through GetItem: the position and whether it was found (else the
    // insertion position).
    virtual Integer Find(Integer value, bool& found) const;
    virtual void Remove(Integer value);
    // Stores for 1..Count, else ignored.
    void SetItem(Integer index, Integer value);
    bool HasArray() const { return !items_.empty(); }

protected:
    // The raw entries (derived lists fill them directly).
    std::vector<Integer> items_;
    Integer count_ = 0;
    Integer capacity_ = 0;
};

// A list of 32-bit integers (index from 0).
class TgdIntegerList : public TObject {
    TALO_CLASS(TgdIntegerList, TObject)

public:
    Integer Add(Integer value);
    void Insert(Integer index, Integer value);
    void Delete(Integer index);
    void Clear() { items_.clear(); }
    Integer GetCount() const { return Integer(items_.size()); }
    void SetCount(Integer count);
    // Raise EListError "List index out of bounds (%d)" outside 0..Count-1.
    Integer GetItem(Integer index) const;
    void SetItem(Integer index, Integer value);
    Integer IndexOf(Integer value) const;
    // Removes the first occurrence; its former index, or -1.
    Integer Remove(Integer value);
    void Assign(const TgdIntegerList& other) { items_ = other.items_; }

private:
    void CheckIndex(Integer index) const;
    std::vector<Integer> items_;
};

// A list of integer sets it owns (index from 0; an empty slot is nullptr).
class TgdIntegerSetList : public TObject {
    TALO_CLASS(TgdIntegerSetList, TObject)

public:
    ~TgdIntegerSetList() override;
    Integer GetCount() const { return Integer(items_.size()); }
    // Shrinking frees the sets that drop out.
    void SetCount(Integer count);
    TgdIntegerSet* GetItem(Integer index) const;
    // Stores the set; a different set held there before is freed.
    void SetItem(Integer index, TgdIntegerSet* set);
    // Frees every set; the slots stay, empty.
    void ClearSets();
    // ClearSets, then copies of the other's sets for the indexes both lists have.
    virtual void Assign(const TgdIntegerSetList& other);

private:
    void CheckIndex(Integer index) const;
    std::vector<TgdIntegerSet*> items_;
};

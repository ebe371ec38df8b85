/*
 * Implements ordered sets as a balanced (AVL) binary tree, plus a sorted integer list and plain
 * integer and integer-set lists. The tree code knows nothing of the values: typed sets supply
 * nodes through CreateNode, and the nodes order themselves through Compare and CompareKey. Insert
 * finds or adds a node and rebalances at one place at most, while Delete unlinks a node and hands
 * it back for the caller to dispose of. Delete shares the set's one path stack, so it must not be
 * re-entered on the same set.
 */
#include "grid/base/GDSetLib.h"

#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/core/Variant.h"

#include <cstring>
#include <memory>
#include <vector>

// ---- nodes -------------------------------------------------------------------------

void TgdSetNode::CopyFrom(const TgdSetNode& other)
{
    // The links are not taken over, since they point into the other tree; CopyTree fills them with
    // copied children. Balance can be kept because the copy has the same shape.
    Left = nullptr;
    Right = nullptr;
    Balance = other.Balance;
}

void TgdSetNode::Dispose(Integer)
{
    delete this;
}

Byte TgdSetNode::Compare(const TgdCustomSet*, const void*) const
{
    // Without an override every value counts as equal, so a set of such nodes never grows beyond
    // its root.
    return gdEqual;
}

Byte TgdSetNode::CompareKey(const TgdCustomSet* set, const void* key) const
{
    return Compare(set, key);
}

void* TgdSetNode::GetValue()
{
    return nullptr;
}

void TgdStringSetNode::CopyFrom(const TgdSetNode& other)
{
    TgdSetNode::CopyFrom(other);
    if (auto* s = dynamic_cast<const TgdStringSetNode*>(&other))
        Value = s->Value;
}

// The result places the probe relative to the node: gdLess sends the search to the left. Probe
// "ab" against "abc" ties over two bytes and is gdLess by length.
Byte TgdStringSetNode::Compare(const TgdCustomSet*, const void* value) const
{
    // Ordinal: unsigned bytes over the common length, then the shorter is smaller.
    const String& probe = *static_cast<const String*>(value);
    size_t n = Min(probe.size(), Value.size());
    int c = n ? std::memcmp(probe.data(), Value.data(), n) : 0;
    if (c == 0)
        c = probe.size() < Value.size() ? -1 : probe.size() > Value.size() ? 1 : 0;
    return c < 0 ? gdLess : c > 0 ? gdGreater : gdEqual;
}

Byte TgdIntegerSetNode::Compare(const TgdCustomSet*, const void* value) const
{
    Integer probe = *static_cast<const Integer*>(value);
    return probe < Value ? gdLess : probe > Value ? gdGreater : gdEqual;
}

void TgdSetElement::Dispose(Integer)
{
    delete this;
}

Byte TgdSetElement::CompareElement(const TgdCustomSet*, const TgdSetElement*) const
{
    return gdEqual;
}

Byte TgdSetElement::CompareKey(const TgdCustomSet*, const TgdKeyList&) const
{
    return gdEqual;
}

// Copying is opt-in for element classes: a set of elements without an override can be filled by
// Add, but Assign from it raises as soon as there is an element to copy.
TgdSetElement* TgdSetElement::CopyElement() const
{
    throw EInvalidOperation(Format("%s elements cannot be copied into another set",
                                   {ClassName()}));
}

// The element goes with its node. The flag is passed on to it: 1 when a whole tree is disposed of,
// 0 when a single entry is removed.
void TgdObjectSetNode::Dispose(Integer flag)
{
    TgdSetElement* e = Element;
    Element = nullptr;
    if (e)
        e->Dispose(flag);
    delete this;
}

Byte TgdObjectSetNode::Compare(const TgdCustomSet* set, const void* value) const
{
    return Element->CompareElement(set, static_cast<const TgdSetElement*>(value));
}

// Lookups pass a key list where Insert passes an element, so CompareKey must order elements the
// same way as CompareElement, or the search takes a wrong branch.
Byte TgdObjectSetNode::CompareKey(const TgdCustomSet* set, const void* key) const
{
    return Element->CompareKey(set, *static_cast<const TgdKeyList*>(key));
}

// ---- node stack and set list -------------------------------------------------------

void TgdNodeStack::Push(TgdSetNode* node, ShortInt dir)
{
    // Entries are used from 1 to Top, so Top = 0 means an empty stack and Top is raised before the
    // write.
    if (Top >= Capacity())
        entries_.resize(size_t(Top) + 10);
    ++Top;
    At(Top) = Entry{node, dir};
}

TgdSetList::TgdSetList(Integer count) : count_(count > 0 ? count : 0)
{
    items_.assign(size_t(count_), nullptr);
}

void* TgdSetList::GetItem(Integer index) const
{
    // Positions are 1-based over 0-based storage; one outside 1..count gives null here and is
    // ignored by SetItem.
    return index >= 1 && index <= count_ ? items_[size_t(index - 1)] : nullptr;
}

void TgdSetList::SetItem(Integer index, void* ref)
{
    if (index >= 1 && index <= count_)
        items_[size_t(index - 1)] = ref;
}

// ---- the AVL tree ------------------------------------------------------------------

TgdCustomSet::~TgdCustomSet()
{
    DisposeTree(root_);
}

// Children go first, because Dispose deletes the node that holds their links.
void TgdCustomSet::DisposeTree(TgdSetNode* node)
{
    if (!node)
        return;
    DisposeTree(node->Left);
    DisposeTree(node->Right);
    node->Dispose(1);
}

void TgdCustomSet::Clear()
{
    // The set is already empty and consistent when the elements' own disposal code runs.
    TgdSetNode* root = root_;
    root_ = nullptr;
    count_ = 0;
    stack_.Clear();
    DisposeTree(root);
}

TgdSetNode* TgdCustomSet::CreateNode(const void*)
{
    return new TgdSetNode();
}

// Counts the node on creation, so neither Insert nor CopyTree touches the count themselves.
TgdSetNode* TgdCustomSet::NewNode(const void* value)
{
    TgdSetNode* node = CreateNode(value);
    node->Balance = 0;
    ++count_;
    return node;
}

// Copies node by node with the same shape and balances, so nothing is compared or rotated.
TgdSetNode* TgdCustomSet::CopyTree(TgdSetNode* node)
{
    if (!node)
        return nullptr;
    TgdSetNode* copy = NewNode(node->GetValue());
    copy->CopyFrom(*node);
    try {
        copy->Left = CopyTree(node->Left);
        copy->Right = CopyTree(node->Right);
    } catch (...) {
        // Frees this node and whatever was already attached below it; the rethrow lets each outer
        // level do the same. The count is left too high here and is reset by Assign.
        DisposeTree(copy);
        throw;
    }
    return copy;
}

void TgdCustomSet::Assign(const TgdCustomSet& other)
{
    if (&other == this)
        return;
    // Nodes already here would be lost (and counted twice) under the copied root.
    Clear();
    // Raised for the duration of the copy, on failure too, so that CreateNode can tell copying
    // from an ordinary insert.
    ++assignDepth_;
    try {
        root_ = CopyTree(other.root_);
    } catch (...) {
        --assignDepth_;
        // The root is still null from Clear, so a failed copy leaves an empty set.
        count_ = 0;
        throw;
    }
    --assignDepth_;
}

// Lists the values in ascending order. The caller owns the list, but its items are the pointers
// the nodes return, not copies.
TgdSetList* TgdCustomSet::CreateList() const
{
    auto* list = new TgdSetList(count_);
    try {
        // In-order walk with an explicit stack.
        std::vector<TgdSetNode*> path;
        TgdSetNode* p = root_;
        Integer i = 0;
        while (p || !path.empty()) {
            while (p) {
                path.push_back(p);
                p = p->Left;
            }
            p = path.back();
            path.pop_back();
            list->SetItem(++i, p->GetValue());
            p = p->Right;
        }
    } catch (...) {
        delete list;
        throw;
    }
    return list;
}

// Lists each node before its subtrees, left before right: a root 2 with children 1 and 3 gives 2,
// 1, 3.
TgdSetList* TgdCustomSet::CreateTreeOrderList() const
{
    std::unique_ptr<TgdSetList> list(new TgdSetList(count_));
    std::vector<TgdSetNode*> pending;
    if (root_)
        pending.push_back(root_);
    Integer i = 0;
    while (!pending.empty()) {
        TgdSetNode* p = pending.back();
        pending.pop_back();
        list->SetItem(++i, p->GetValue());
        // The right child is pushed first so that the left one is popped first.
        if (p->Right)
            pending.push_back(p->Right);
        if (p->Left)
            pending.push_back(p->Left);
    }
    return list.release();
}

namespace {

// Returns the link itself, so callers can assign to it; using -1 and 1 as sides lets one piece of
// code serve both mirror cases.
TgdSetNode*& Child(TgdSetNode* n, Integer side)
{
    return side < 0 ? n->Left : n->Right;
}

// Single rotation at s towards side a (r is s's child on side a); r becomes the root.
TgdSetNode* RotateSingle(TgdSetNode* s, TgdSetNode* r, Integer a)
{
    Child(s, a) = Child(r, -a);
    Child(r, -a) = s;
    // A leaning r leaves both nodes level and the subtree one lower. A level r occurs only when
    // deleting; the subtree then keeps its height and both nodes stay tilted.
    if (r->Balance != 0) {
        s->Balance = 0;
        r->Balance = 0;
    } else {
        s->Balance = ShortInt(a);
        r->Balance = ShortInt(-a);
    }
    return r;
}

// Double rotation at s towards side a; p (r's child on side -a) becomes the root.
TgdSetNode* RotateDouble(TgdSetNode* s, TgdSetNode* r, Integer a)
{
    TgdSetNode* p = Child(r, -a);
    Child(r, -a) = Child(p, a);
    Child(p, a) = r;
    Child(s, a) = Child(p, -a);
    Child(p, -a) = s;
    // The subtrees of p are split between s and r. If p leaned to side a, its shorter subtree went
    // to s, which now leans to -a; if it leaned the other way, r got the shorter one and leans to
    // a.
    Integer e = p->Balance;
    if (e == a) {
        s->Balance = ShortInt(-a);
        r->Balance = 0;
    } else if (e == 0) {
        s->Balance = 0;
        r->Balance = 0;
    } else {
        s->Balance = 0;
        r->Balance = ShortInt(a);
    }
    p->Balance = 0;
    return p;
}

} // namespace

// Returns the node already present when one compares equal, so callers must check whether their
// value was really taken.
TgdSetNode* TgdCustomSet::Insert(const void* value)
{
    if (!root_) {
        root_ = NewNode(value);
        return root_;
    }
    TgdSetNode* t = nullptr;   // parent of s
    TgdSetNode* s = root_;     // deepest node with a non-zero balance on the path
    TgdSetNode* p = root_;
    TgdSetNode* q;
    for (;;) {
        Byte c = p->Compare(this, value);
        if (c == gdEqual)
            return p;
        // A reference to the parent's link, so the new node is hung in place without remembering
        // the side.
        TgdSetNode*& link = c == gdLess ? p->Left : p->Right;
        if (!link) {
            q = NewNode(value);
            link = q;
            break;
        }
        // Only s can get out of balance, as the nodes below it on the path are level; t is kept to
        // re-attach the subtree after a rotation.
        if (link->Balance != 0) {
            t = p;
            s = link;
        }
        p = link;
    }
    Integer a = s->Compare(this, value) != gdLess ? 1 : -1;
    TgdSetNode* r = Child(s, a);
    // Every node between s and the new one was level and now leans towards it. The loop stops
    // before comparing the new node with itself.
    for (p = r; p != q;) {
        if (p->Compare(this, value) == gdGreater) {
            p->Balance = 1;
            p = p->Right;
        } else {
            p->Balance = -1;
            p = p->Left;
        }
    }
    // A level s is the root and the whole tree grows; a lean the other way is evened out.
    // Otherwise s is two too high on side a. Inserting 10, 20, 30 gets here with s = 10 and r =
    // 20, and a single rotation makes 20 the root.
    if (s->Balance == 0) {
        s->Balance = ShortInt(a);
    } else if (s->Balance == -a) {
        s->Balance = 0;
    } else {
        // The rotated subtree has the height it had before the insert, so no node above needs a
        // change.
        TgdSetNode* top = r->Balance == a ? RotateSingle(s, r, a) : RotateDouble(s, r, a);
        if (!t)
            root_ = top;
        else if (s == t->Right)
            t->Right = top;
        else
            t->Left = top;
    }
    return q;
}

TgdSetNode* TgdCustomSet::Search(TgdSetNode* node, const void* key) const
{
    while (node) {
        Byte c = node->CompareKey(this, key);
        if (c == gdEqual)
            return node;
        node = c == gdLess ? node->Left : node->Right;
    }
    return nullptr;
}

// Records the path from the root with the side taken at each step, then walks it back to
// rebalance. The returned node still holds its value and belongs to the caller; null means the key
// was not found.
TgdSetNode* TgdCustomSet::Delete(const void* key)
{
    TgdNodeStack& st = stack_;
    st.Clear();
    TgdSetNode* p = root_;
    while (p) {
        Byte c = p->CompareKey(this, key);
        if (c == gdEqual)
            break;
        if (c == gdLess) {
            st.Push(p, -1);
            p = p->Left;
        } else {
            st.Push(p, 1);
            p = p->Right;
        }
    }
    if (!p)
        return nullptr;
    TgdSetNode* d = p;
    // Saved now, because the descent to the successor may push further entries; d's own entry, if
    // any, will be at k + 1.
    TgdSetNode* dParent = st.Top > 0 ? st.At(st.Top).Node : nullptr;
    ShortInt dDir = st.Top > 0 ? st.At(st.Top).Dir : 0;
    Integer k = st.Top;
    // y is the node whose place disappears: d itself, or its in-order successor when d has two
    // children. Either way it has at most one child, which moves up.
    TgdSetNode* y = d;
    if (d->Left && d->Right) {
        st.Push(d, 1);
        y = d->Right;
        while (y->Left) {
            st.Push(y, -1);
            y = y->Left;
        }
    }
    TgdSetNode* c = y->Left ? y->Left : y->Right;
    if (st.Top == 0)
        root_ = c;
    else
        Child(st.At(st.Top).Node, st.At(st.Top).Dir) = c;
    --count_;
    // The successor node is moved into d's place instead of copying its value, so pointers to the
    // remaining values stay valid. When y was d's right child, the step above has already set
    // d->Right to y's child.
    if (y != d) {
        if (!dParent)
            root_ = y;
        else if (dDir > 0)
            dParent->Right = y;
        else
            dParent->Left = y;
        y->Left = d->Left;
        y->Right = d->Right;
        y->Balance = d->Balance;
        // The path entry still names d; the walk back must adjust y, which now stands there.
        // Deleting 2 from a root 2 with children 1 and 3 leaves y = 3 as root, leaning left with
        // balance -1.
        st.At(k + 1) = TgdNodeStack::Entry{y, 1};
    }
    while (st.Top > 0) {
        TgdSetNode* n = st.At(st.Top).Node;
        Integer dir = st.At(st.Top).Dir;
        // The side dir has become one lower. A level node now leans away from it but keeps its
        // height, so the walk ends.
        if (n->Balance == 0) {
            n->Balance = ShortInt(-dir);
            break;
        }
        // The taller side shrank: the node is level but lower, so its parent has to be checked
        // too.
        if (n->Balance == dir) {
            n->Balance = 0;
            st.Pop();
            continue;
        }
        Integer a = -dir;
        TgdSetNode* r = Child(n, a);
        bool goOn;
        TgdSetNode* top;
        if (r->Balance == -a) {
            top = RotateDouble(n, r, a);
            goOn = true;
        } else {
            // Read before the rotation overwrites r's balance. With a level r the subtree keeps
            // its height and the walk can stop.
            goOn = r->Balance != 0;
            top = RotateSingle(n, r, a);
        }
        if (st.Top == 1) {
            root_ = top;
        } else {
            // The entry below on the stack holds the parent and the side on which this subtree
            // hangs.
            TgdNodeStack::Entry& below = st.At(st.Top - 1);
            Child(below.Node, below.Dir) = top;
        }
        st.Pop();
        if (!goOn)
            break;
    }
    d->Left = nullptr;
    d->Right = nullptr;
    return d;
}

// ---- typed sets --------------------------------------------------------------------

TgdSetNode* TgdStringSet::CreateNode(const void* value)
{
    return new TgdStringSetNode(value ? *static_cast<const String*>(value) : String());
}

// Returns the string stored in the set, the existing one for a duplicate; it stays valid until
// that entry is removed or the set is cleared.
const String* TgdStringSet::Add(const String& value)
{
    return static_cast<const String*>(Insert(&value)->GetValue());
}

const String* TgdStringSet::Find(const String& value) const
{
    TgdSetNode* n = Search(GetRoot(), &value);
    return n ? static_cast<const String*>(n->GetValue()) : nullptr;
}

void TgdStringSet::Remove(const String& value)
{
    // Delete only unlinks, so the node is disposed of here; a value not in the set is ignored.
    if (TgdSetNode* n = Delete(&value))
        n->Dispose(0);
}

TgdSetNode* TgdIntegerSet::CreateNode(const void* value)
{
    return new TgdIntegerSetNode(value ? *static_cast<const Integer*>(value) : 0);
}

const Integer* TgdIntegerSet::Add(Integer value)
{
    return static_cast<const Integer*>(Insert(&value)->GetValue());
}

const Integer* TgdIntegerSet::Find(Integer value) const
{
    TgdSetNode* n = Search(GetRoot(), &value);
    return n ? static_cast<const Integer*>(n->GetValue()) : nullptr;
}

void TgdIntegerSet::Remove(Integer value)
{
    if (TgdSetNode* n = Delete(&value))
        n->Dispose(0);
}

TgdSetNode* TgdObjectSet::CreateNode(const void* value)
{
    auto* element = static_cast<TgdSetElement*>(const_cast<void*>(value));
    // Add hands over the element itself, while a copy of a set needs its own elements, or both
    // sets would dispose of the same ones.
    if (IsAssigning() && element)
        element = element->CopyElement();
    return new TgdObjectSetNode(element);
}

// Takes ownership of the element. One that compares equal replaces the old element in the same
// node, as its position in the order is the same; adding the very same element again changes
// nothing.
void TgdObjectSet::Add(TgdSetElement* element)
{
    auto* node = static_cast<TgdObjectSetNode*>(Insert(element));
    if (node->Element != element) {
        TgdSetElement* old = node->Element;
        node->Element = element;
        old->Dispose(0);
    }
}

TgdSetElement* TgdObjectSet::Find(const TgdKeyList& key) const
{
    TgdSetNode* n = Search(GetRoot(), &key);
    return n ? static_cast<TgdObjectSetNode*>(n)->Element : nullptr;
}

void TgdObjectSet::Remove(const TgdKeyList& key)
{
    if (TgdSetNode* n = Delete(&key))
        n->Dispose(0);
}

// ---- sorted integer list -----------------------------------------------------------

void TgdSortIntList::Assign(const TgdSortIntList& other)
{
    if (other.HasArray() && other.count_ != 0) {
        Grow(other.count_);
        // One more than the count is copied because slot 0 is unused and the values sit at
        // 1..count.
        std::copy(other.items_.begin(), other.items_.begin() + other.count_ + 1, items_.begin());
        count_ = other.count_;
    } else {
        items_.clear();
        items_.shrink_to_fit();
        count_ = 0;
        capacity_ = 0;
    }
}

// Keeps up to 100 spare places to avoid a reallocation for each change. From capacity 0 the first
// insert makes it 101, the 102nd makes it 202, and falling to 101 values cuts it back to 101.
void TgdSortIntList::Grow(Integer needed)
{
    if (needed > capacity_)
        SetCapacity(needed + 100);
    else if (needed < capacity_ - 100)
        SetCapacity(needed);
}

void TgdSortIntList::SetCapacity(Integer n)
{
    if (n == capacity_)
        return;
    capacity_ = n;
    items_.resize(size_t(n) + 1, 0);
}

Integer TgdSortIntList::GetItem(Integer index) const
{
    return index >= 1 && index <= count_ ? items_[size_t(index)] : 0;
}

void TgdSortIntList::SetItem(Integer index, Integer value)
{
    if (index >= 1 && index <= count_)
        items_[size_t(index)] = value;
}

// Clamps the position to 1..count + 1 but does not check the order; Add finds the right position
// first.
void TgdSortIntList::Insert(Integer index, Integer value)
{
    Grow(count_ + 1);
    if (index <= 0)
        index = 1;
    if (index > count_ + 1)
        index = count_ + 1;
    // Runs from the end so that no value is overwritten before it has moved.
    for (Integer i = count_; i >= index; --i)
        items_[size_t(i + 1)] = items_[size_t(i)];
    items_[size_t(index)] = value;
    ++count_;
}

void TgdSortIntList::Delete(Integer index)
{
    if (index <= 0 || index > count_)
        return;
    for (Integer i = index; i < count_; ++i)
        items_[size_t(i)] = items_[size_t(i + 1)];
    // Comes after the shift, since shrinking may cut off the last slot.
    Grow(count_ - 1);
    --count_;
}

// Binary search that returns the position of the value or, when it is missing, where it belongs.
// In 10, 20, 30 the value 25 gives 3 with found false; an empty list gives 1. It depends on
// ascending order, which SetItem and Insert do not enforce.
Integer TgdSortIntList::Find(Integer value, bool& found) const
{
    Integer lo = 1, hi = count_;
    found = false;
    while (lo <= hi) {
        Integer mid = lo + (hi - lo) / 2;
        Integer v = GetItem(mid);
        if (value < v) {
            hi = mid - 1;
        } else if (v == value) {
            found = true;
            return mid;
        } else {
            lo = mid + 1;
        }
    }
    return lo;
}

void TgdSortIntList::Add(Integer value)
{
    bool found;
    Integer pos = Find(value, found);
    if (!found)
        Insert(pos, value);
}

void TgdSortIntList::Remove(Integer value)
{
    bool found;
    Integer pos = Find(value, found);
    if (found)
        Delete(pos);
}

// ---- integer list and integer set list ---------------------------------------------

void TgdIntegerList::CheckIndex(Integer index) const
{
    if (index < 0 || index >= GetCount())
        throw EListError(Format("List index out of bounds (%d)", {index}));
}

Integer TgdIntegerList::Add(Integer value)
{
    items_.push_back(value);
    return GetCount() - 1;
}

void TgdIntegerList::Insert(Integer index, Integer value)
{
    // An index equal to the count is allowed and appends, which is why CheckIndex is not used.
    if (index < 0 || index > GetCount())
        throw EListError(Format("List index out of bounds (%d)", {index}));
    items_.insert(items_.begin() + index, value);
}

void TgdIntegerList::Delete(Integer index)
{
    CheckIndex(index);
    items_.erase(items_.begin() + index);
}

void TgdIntegerList::SetCount(Integer count)
{
    if (count < 0)
        throw EListError(Format("List count out of bounds (%d)", {count}));
    items_.resize(size_t(count), 0);
}

Integer TgdIntegerList::GetItem(Integer index) const
{
    CheckIndex(index);
    return items_[size_t(index)];
}

void TgdIntegerList::SetItem(Integer index, Integer value)
{
    CheckIndex(index);
    items_[size_t(index)] = value;
}

Integer TgdIntegerList::IndexOf(Integer value) const
{
    for (size_t i = 0; i < items_.size(); ++i)
        if (items_[i] == value)
            return Integer(i);
    return -1;
}

// Removes the first occurrence only and returns the index it had, or -1 when there was none.
Integer TgdIntegerList::Remove(Integer value)
{
    Integer i = IndexOf(value);
    if (i >= 0)
        Delete(i);
    return i;
}

TgdIntegerSetList::~TgdIntegerSetList()
{
    ClearSets();
}

void TgdIntegerSetList::CheckIndex(Integer index) const
{
    if (index < 0 || index >= GetCount())
        throw EListError(Format("List index out of bounds (%d)", {index}));
}

void TgdIntegerSetList::SetCount(Integer count)
{
    if (count < 0)
        throw EListError(Format("List count out of bounds (%d)", {count}));
    // The list owns its sets, so those beyond the new count are deleted before their slots go;
    // added slots are null.
    for (size_t i = size_t(count); i < items_.size(); ++i)
        delete items_[i];
    items_.resize(size_t(count), nullptr);
}

TgdIntegerSet* TgdIntegerSetList::GetItem(Integer index) const
{
    CheckIndex(index);
    return items_[size_t(index)];
}

void TgdIntegerSetList::SetItem(Integer index, TgdIntegerSet* set)
{
    CheckIndex(index);
    TgdIntegerSet*& slot = items_[size_t(index)];
    // The slot takes ownership and frees the set it held; storing the same pointer again must not
    // delete it.
    if (slot != set)
        delete slot;
    slot = set;
}

void TgdIntegerSetList::ClearSets()
{
    for (TgdIntegerSet*& s : items_) {
        delete s;
        s = nullptr;
    }
}

// Keeps this list's own count: sets beyond it are not copied, and slots without a source set stay
// null.
void TgdIntegerSetList::Assign(const TgdIntegerSetList& other)
{
    ClearSets();
    Integer n = Min(GetCount(), other.GetCount());
    for (Integer i = 0; i < n; ++i) {
        if (TgdIntegerSet* src = other.items_[size_t(i)]) {
            auto* copy = new TgdIntegerSet();
            // Stored before it is filled, so the list already owns the copy if the assignment
            // raises.
            items_[size_t(i)] = copy;
            copy->Assign(*src);
        }
    }
}

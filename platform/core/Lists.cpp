/*
 * Keeps a vector of raw pointers that reports changes through the virtual Notify, an owning list
 * built on that hook, and a growable bit set packed in 64-bit words. Add goes through Insert,
 * while Remove, Clear and a shrinking SetCount go through Delete, so a descendant follows those
 * changes by overriding Notify. Pack, Exchange, Move and Sort rearrange the vector without calling
 * it. capacity_ is a number kept beside the vector, never below the item count. Bad indexes,
 * counts and sizes throw before anything changes.
 */
#include "platform/core/Lists.h"

#include "platform/core/Exceptions.h"

#include <algorithm>
#include <climits>
#include <limits>
#include <string>

// ---- TList -----------------------------------------------------------------------------

TList::~TList()
{
    // A descendant's Notify is gone by now: descendants that care clear in their own
    // destructor.
    items_.clear();
}

// Always throws, and callers rely on that: they go on to use the index with no return of their
// own.
void TList::Error(const char* message, Integer value)
{
    String text(message);
    String::size_type at = text.find("%d");
    if (at != String::npos)
        text.replace(at, 2, std::to_string(value));
    throw EListError(text);
}

void TList::CheckIndex(Integer index) const
{
    if (index < 0 || index >= GetCount())
        Error("List index out of bounds (%d)", index);
}

Integer TList::Add(Pointer item)
{
    Integer index = GetCount();
    Insert(index, item);
    return index;
}

void TList::Insert(Integer index, Pointer item)
{
    // An index equal to the count is allowed and appends.
    if (index < 0 || index > GetCount())
        Error("List index out of bounds (%d)", index);
    items_.insert(items_.begin() + index, item);
    capacity_ = std::max(capacity_, GetCount());
    if (item)
        Notify(item, lnAdded);
}

void TList::Delete(Integer index)
{
    CheckIndex(index);
    Pointer item = items_[index];
    // The item leaves the list before Notify runs, so a handler that frees it leaves no dangling
    // entry behind.
    items_.erase(items_.begin() + index);
    if (item)
        Notify(item, lnDeleted);
}

Integer TList::Remove(Pointer item)
{
    Integer index = IndexOf(item);
    if (index >= 0)
        Delete(index);
    return index;
}

Pointer TList::Extract(Pointer item)
{
    Integer index = IndexOf(item);
    if (index < 0)
        return nullptr;
    items_.erase(items_.begin() + index);
    // Reported as lnExtracted, not lnDeleted, so an owning list gives the object up without
    // destroying it.
    Notify(item, lnExtracted);
    return item;
}

Integer TList::IndexOf(Pointer item) const
{
    auto it = std::find(items_.begin(), items_.end(), item);
    return it == items_.end() ? -1 : static_cast<Integer>(it - items_.begin());
}

void TList::Exchange(Integer index1, Integer index2)
{
    CheckIndex(index1);
    CheckIndex(index2);
    std::swap(items_[index1], items_[index2]);
}

void TList::Move(Integer curIndex, Integer newIndex)
{
    if (curIndex == newIndex)
        return;
    CheckIndex(curIndex);
    CheckIndex(newIndex);
    Pointer item = items_[curIndex];
    items_.erase(items_.begin() + curIndex);
    // newIndex is the place in the finished list: moving 0 to 2 in A B C D gives B C A D.
    items_.insert(items_.begin() + newIndex, item);
}

void TList::Clear()
{
    SetCount(0);
    SetCapacity(0);
}

void TList::Pack()
{
    items_.erase(std::remove(items_.begin(), items_.end(), nullptr), items_.end());
}

void TList::Sort(TListSortCompare compare)
{
    // A stable sort: items that compare equal keep their order.
    std::stable_sort(items_.begin(), items_.end(),
                     [compare](Pointer a, Pointer b) { return compare(a, b) < 0; });
}

void TList::Assign(const TList& source)
{
    if (&source == this)
        return;
    Clear();
    SetCapacity(source.GetCount());
    for (Pointer item : source.items_)
        Add(item);
}

// The most items a list holds (the framework's MaxListSize): a larger count or capacity
// is a list error, not an allocation that ends the process.
constexpr Integer kMaxListSize = std::numeric_limits<Integer>::max() / 16;

void TList::SetCount(Integer count)
{
    if (count < 0 || count > kMaxListSize)
        Error("List count out of bounds (%d)", count);
    if (count > GetCount()) {
        items_.resize(count, nullptr);
        capacity_ = std::max(capacity_, count);
        return;
    }
    // Delete from the end so each deleted item is notified.
    for (Integer i = GetCount() - 1; i >= count; --i)
        Delete(i);
}

TList* TList::Expand()
{
    // Grows only when full: 4 becomes 8, 12 becomes 28, 100 becomes 125.
    if (GetCount() == capacity_)
        SetCapacity(capacity_ + (capacity_ > 64 ? capacity_ / 4 : capacity_ > 8 ? 16 : 4));
    return this;
}

void TList::SetCapacity(Integer capacity)
{
    if (capacity < GetCount() || capacity > kMaxListSize)
        Error("List capacity out of bounds (%d)", capacity);
    capacity_ = capacity;
    // Zero passes the check above only for an empty list. The swap gives the storage back; reserve
    // never shrinks, so a lower nonzero capacity changes just the number.
    if (capacity == 0)
        std::vector<Pointer>().swap(items_);
    else
        items_.reserve(capacity);
}

Pointer TList::Get(Integer index) const
{
    CheckIndex(index);
    return items_[index];
}

void TList::Put(Integer index, Pointer item)
{
    CheckIndex(index);
    Pointer old = items_[index];
    // Without this return, an owning list would destroy the very object it is about to keep.
    if (old == item)
        return;
    items_[index] = item;
    if (old)
        Notify(old, lnDeleted);
    if (item)
        Notify(item, lnAdded);
}

void TList::Notify(Pointer, TListNotification) {}

// ---- TObjectList -----------------------------------------------------------------------

TObjectList::~TObjectList()
{
    // Must happen here: once the base destructor runs, Notify no longer reaches this class and
    // owned objects would leak.
    Clear();
}

void TObjectList::Notify(Pointer item, TListNotification action)
{
    // The cast is unchecked, so an owning list must hold only TObject pointers.
    if (ownsObjects_ && action == lnDeleted)
        delete static_cast<TObject*>(item);
    TList::Notify(item, action);
}

// ---- TBits -----------------------------------------------------------------------------

namespace {

// The largest number of bits a TBits holds.
constexpr Integer kMaxBits = INT_MAX / 8;

[[noreturn]] void BitsError()
{
    throw EBitsError();
}

} // namespace

void TBits::SetSize(Integer size)
{
    if (size < 0 || size > kMaxBits)
        BitsError();
    if (size < size_) {
        // Clear the bits past the new end so that growing again gives zeros.
        for (Integer i = size; i < size_ && (i & 63) != 0; ++i)
            words_[i >> 6] &= ~(uint64_t(1) << (i & 63));
    }
    words_.resize((static_cast<size_t>(size) + 63) / 64, 0);
    size_ = size;
}

bool TBits::GetBits(Integer index) const
{
    if (index < 0 || index >= size_)
        BitsError();
    return (words_[index >> 6] >> (index & 63)) & 1;
}

void TBits::SetBits(Integer index, bool value)
{
    if (index < 0 || index >= kMaxBits)
        BitsError();
    // Writing past the end grows the set, even for false, whereas GetBits throws there.
    if (index >= size_)
        SetSize(index + 1);
    uint64_t mask = uint64_t(1) << (index & 63);
    if (value)
        words_[index >> 6] |= mask;
    else
        words_[index >> 6] &= ~mask;
}

Integer TBits::OpenBit() const
{
    for (size_t w = 0; w < words_.size(); ++w) {
        if (words_[w] == ~uint64_t(0))
            continue;
        for (Integer b = 0; b < 64; ++b) {
            Integer index = static_cast<Integer>(w * 64) + b;
            // Unused bits of the last word are zero and would look open: with 3 bits, all set, bit
            // 3 ends the search and the size, 3, is returned.
            if (index >= size_)
                return size_;
            if (!((words_[w] >> b) & 1))
                return index;
        }
    }
    return size_;
}

/*
 * Keeps the visible display positions as sorted numbers and walks flat lists of integer pairs.
 * While the list is inactive, index and position are the same number and lookups need only
 * visibleCount_; the first Remove writes the numbers out through Fill, and from then on the
 * inherited list does the work. Each change to an active list must leave visibleCount_ equal to
 * count_, since Find and MoveItem use it as the bound of items_.
 */
#include "grid/base/GDVisibleItems.h"

#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"

void TgdVisibleItems::Assign(const TgdSortIntList& other)
{
    auto* src = dynamic_cast<const TgdVisibleItems*>(&other);
    if (!src)
        throw EConvertError(Format("Cannot assign a %s to a %s",
                                   {other.ClassName(), ClassName()}));
    TgdSortIntList::Assign(other);
    visibleCount_ = src->visibleCount_;
    active_ = src->active_;
}

// Keeps the entries up to count_ and appends consecutive numbers from first; a smaller n just cuts
// the tail. With {1, 3}, n = 4 and first = 4 the list becomes {1, 3, 4, 5}.
void TgdVisibleItems::Fill(Integer n, Integer first)
{
    if (n < 0)
        n = 0;
    Grow(n);
    for (Integer i = count_ + 1; i <= n; ++i)
        items_[size_t(i)] = first + (i - count_ - 1);
    count_ = n;
    active_ = true;
}

void TgdVisibleItems::SetCount(Integer n, Integer first)
{
    if (n == visibleCount_)
        return;
    visibleCount_ = n;
    if (active_)
        Fill(n, first);
}

Integer TgdVisibleItems::GetItem(Integer index) const
{
    return active_ ? TgdSortIntList::GetItem(index) : index;
}

Integer TgdVisibleItems::Find(Integer position, bool& found) const
{
    // An unbroken prefix answers at once.
    if (position >= 1 && position <= visibleCount_ && GetItem(position) == position) {
        found = true;
        return position;
    }
    if (active_)
        return TgdSortIntList::Find(position, found);
    found = false;
    // The insertion index, as for a search that fails: past the end, or 1 for positions below 1.
    return position > 0 ? visibleCount_ + 1 : 1;
}

void TgdVisibleItems::Add(Integer position)
{
    if (!active_)
        return;
    TgdSortIntList::Add(position);
    visibleCount_ = count_;
}

void TgdVisibleItems::Remove(Integer position)
{
    // The implicit 1..visibleCount_ must exist as entries before one can be taken out.
    if (!active_)
        Fill(visibleCount_, 1);
    TgdSortIntList::Remove(position);
    visibleCount_ = count_;
}

void TgdVisibleItems::MoveItem(Integer from, Integer to)
{
    // With every position visible, a move changes nothing in the list.
    if (!active_ || from == to)
        return;
    bool present;
    // For a hidden from, iFrom is where it would stand; its neighbours still have to be
    // renumbered.
    Integer iFrom = Find(from, present);
    if (from < to) {
        // Positions From+1..To move down one place; From lands on To.
        Integer i = present ? iFrom + 1 : iFrom;
        while (i <= visibleCount_ && items_[size_t(i)] <= to) {
            if (items_[size_t(i)] >= from)
                --items_[size_t(i)];
            ++i;
        }
        Integer last = i - 1;
        if (present) {
            // Closes the gap and puts the moved entry last, keeping the order: {1, 2, 4, 5} with 2
            // moved to 4 becomes {1, 3, 4, 5}.
            for (Integer j = iFrom; j < last; ++j)
                items_[size_t(j)] = items_[size_t(j + 1)];
            items_[size_t(last)] = to;
        }
    } else {
        // Positions To..From-1 move up one place; From lands on To.
        Integer i = iFrom - 1;
        while (i > 0 && items_[size_t(i)] >= to) {
            if (items_[size_t(i)] <= from)
                ++items_[size_t(i)];
            --i;
        }
        if (present) {
            for (Integer j = iFrom; j > i + 1; --j)
                items_[size_t(j)] = items_[size_t(j - 1)];
            items_[size_t(i + 1)] = to;
        }
    }
}

void AddIntPair(TgdIntegerList& list, Integer a, Integer b)
{
    list.Add(a);
    list.Add(b);
}

void RemoveIntPair(TgdIntegerList& list, Integer a, Integer b)
{
    // Steps by whole pairs, so in 1, 2, 3, 4 the pair (2, 3) is not found.
    for (Integer i = 0; i + 1 < list.GetCount(); i += 2) {
        if (list.GetItem(i) == a && list.GetItem(i + 1) == b) {
            // Second entry first, while index i still names the first one.
            list.Delete(i + 1);
            list.Delete(i);
            return;
        }
    }
}

void SetIntPair(TgdIntegerList& list, Integer index, Integer a, Integer b)
{
    if (index >= 0 && index < list.GetCount() - 1) {
        list.SetItem(index, a);
        list.SetItem(index + 1, b);
    }
}

bool NextIntPair(const TgdIntegerList& list, Integer& index, Integer& a, Integer& b)
{
    // Start with index 0 and call until false; an odd last entry is not returned.
    if (index < 0 || index >= list.GetCount() - 1) {
        a = 0;
        b = 0;
        return false;
    }
    a = list.GetItem(index);
    b = list.GetItem(index + 1);
    index += 2;
    return true;
}

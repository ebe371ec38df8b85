// Maps between display positions and data indexes: the sorted list of visible display
// positions of rows or columns, a flat list of cell coordinates, and the integer-pair
// routines that work on such lists.
#pragma once

#include "grid/base/GDSetLib.h"

// The visible display positions (1-based) of the grid's rows or columns. While no
// position has been hidden the list is implicit (1..VisibleCount, no array); the first
// hidden position makes it Active for good.
class TgdVisibleItems : public TgdSortIntList {
    TALO_CLASS(TgdVisibleItems, TgdSortIntList)

public:
    Integer GetVisibleCount() const { return visibleCount_; }
    bool GetActive() const { return active_; }

    // Only from another TgdVisibleItems: items, VisibleCount and Active.
    void Assign(const TgdSortIntList& other) override;
    // The count of positions changed; new positions (from First on) are visible.
    void SetCount(Integer n, Integer first);
    Integer GetItem(Integer index) const override;
    Integer Find(Integer position, bool& found) const override;
    // A position becomes visible (only while Active).
    void Add(Integer position) override;
    // A position is hidden.
    void Remove(Integer position) override;
    // The item at display position From moved to To; the others shift around it.
    void MoveItem(Integer from, Integer to);

private:
    void Fill(Integer n, Integer first);
    Integer visibleCount_ = 0;
    bool active_ = false;
};

// A flat list of integer pairs (DataCol, DataRow).
class TgdCoordList : public TgdIntegerList {
    TALO_CLASS(TgdCoordList, TgdIntegerList)
};

// Appends a then b.
void AddIntPair(TgdIntegerList& list, Integer a, Integer b);
// Removes the first pair at an even index equal to (a, b).
void RemoveIntPair(TgdIntegerList& list, Integer a, Integer b);
// Overwrites the two entries from index when index < Count - 1.
void SetIntPair(TgdIntegerList& list, Integer index, Integer a, Integer b);
// The pair at index (index then advances by 2); false and a, b = 0 at the end.
bool NextIntPair(const TgdIntegerList& list, Integer& index, Integer& a, Integer& b);

// A set of selected display positions of the grid (one for rows, one for columns). The
// grid sets and clears the bits and keeps First, Last and Count in step; position 0 (row
// bar, heading) is never reported selected.
#pragma once

#include "platform/core/Lists.h"
#include "platform/core/Object.h"

class TgdSelection : public TObject {
    TALO_CLASS(TgdSelection, TObject)

public:
    TBits Bits;
    Integer First = -1;
    Integer Last = -1;
    Integer Count = 0;

    // Takes the other's state; true when any selected position changed.
    bool Assign(const TgdSelection& other);
    // Every bit cleared, the size kept.
    void Clear();
    Integer GetSize() const { return Bits.GetSize(); }
    // Drops the positions beyond the new size and corrects Count, First and Last.
    void SetSize(Integer n);
    bool IsSelected(Integer index) const;
    // The next selected position after index; -1 when none follows.
    Integer NextSelected(Integer index) const;
    // The previous selected position before index; -1 when none precedes.
    Integer PrevSelected(Integer index) const;
    // Selected positions in a..b (either order).
    Integer CountSelected(Integer a, Integer b) const;
};

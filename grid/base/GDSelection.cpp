/*
 * Keeps the bits of a selection and its First, Last and Count in step while it is copied, cleared,
 * resized and searched. The searches rely on those three fields to leave early, so code that
 * writes Bits directly must update them as well. Resizing uses the searches itself, before the
 * bits are cut.
 */
#include "grid/base/GDSelection.h"

bool TgdSelection::Assign(const TgdSelection& other)
{
    // Taken before Count is overwritten below; when neither side has a selection the bit loop is
    // skipped.
    bool bothEmpty = Count == 0 && other.Count == 0;
    First = other.First;
    Last = other.Last;
    Count = other.Count;
    if (Bits.GetSize() != other.Bits.GetSize())
        Bits.SetSize(other.Bits.GetSize());
    if (bothEmpty)
        return false;
    bool changed = false;
    for (Integer i = 0; i < Bits.GetSize(); ++i) {
        bool v = other.Bits.GetBits(i);
        if (Bits.GetBits(i) != v) {
            Bits.SetBits(i, v);
            changed = true;
        }
    }
    return changed;
}

void TgdSelection::Clear()
{
    Integer size = Bits.GetSize();
    Bits.SetSize(0);
    Bits.SetSize(size);
    Count = 0;
    First = -1;
    Last = -1;
}

void TgdSelection::SetSize(Integer n)
{
    Integer size = Bits.GetSize();
    if (n == size)
        return;
    if (n < size) {
        // Must run while Last and the bits still cover the dropped tail. With 3 and 7 selected in
        // size 10, SetSize(5) takes one off Count and Last becomes PrevSelected(5) = 3.
        Count -= CountSelected(n, size - 1);
        if (Last >= n)
            Last = PrevSelected(n);
        if (First >= n)
            First = -1;
    }
    Bits.SetSize(n);
}

bool TgdSelection::IsSelected(Integer index) const
{
    return index > 0 && index < Bits.GetSize() && Bits.GetBits(index);
}

Integer TgdSelection::NextSelected(Integer index) const
{
    if (Count <= 0 || index >= Last)
        return -1;
    for (Integer i = Max(index + 1, 0); i < Bits.GetSize(); ++i)
        if (Bits.GetBits(i))
            return i;
    return -1;
}

Integer TgdSelection::PrevSelected(Integer index) const
{
    if (Count <= 0 || First >= index)
        return -1;
    for (Integer i = Min(index - 1, Bits.GetSize() - 1); i >= 0; --i)
        if (Bits.GetBits(i))
            return i;
    return -1;
}

Integer TgdSelection::CountSelected(Integer a, Integer b) const
{
    if (b < a)
        std::swap(a, b);
    a = Max(a, 1);
    b = Min(b, Bits.GetSize() - 1);
    if (Count == 0 || a > b || b < First || a > Last)
        return 0;
    if (a <= First && b >= Last)
        return Count;
    Integer n = Bits.GetBits(a) ? 1 : 0;
    for (Integer i = NextSelected(a); i >= 0 && i <= b; i = NextSelected(i))
        ++n;
    return n;
}

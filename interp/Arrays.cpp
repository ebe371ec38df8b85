/*
 * Creates, reads and changes the interpreter's array values. ArrayCreate checks bounds and type,
 * then fills one of three stores picked by ElementType: Variants, Strings or raw bytes in Storage.
 * Reads and writes turn the indices into a zero-based element number with ArrayElementOffset, and
 * ElementAt finds that element's slot for ReadSlot or WriteSlot. The one-dimensional operations
 * change the shared record itself, so they must keep ElementCount, HighBounds[0] and the length of
 * the store in step.
 */
#include "interp/Arrays.h"

#include "interp/Errors.h"
#include "interp/Slots.h"
#include "platform/core/Strings.h"

namespace {

// The number n is a zero-based element number, not a script index, and is not checked here.
// Storage is addressed in bytes: element 3 of an 8-byte type starts at byte 24. The pointer holds
// only until the store next grows or shrinks.
void* ElementAt(TPasInterpreterArrayRec& a, Integer n)
{
    if (a.ElementType == varEmpty)
        return &a.Variants[size_t(n)];
    if (a.ElementType == varString)
        return &a.Strings[size_t(n)];
    return &a.Storage[size_t(n) * size_t(a.ElementSize)];
}

const void* ElementAt(const TPasInterpreterArrayRec& a, Integer n)
{
    return ElementAt(const_cast<TPasInterpreterArrayRec&>(a), n);
}

// Makes room for `count` fresh elements at element number `at` (zero, empty or the
// declared type's fresh value).
void InsertElements(TPasInterpreterArrayRec& a, Integer at, Integer count)
{
    if (a.ElementType == varEmpty) {
        a.Variants.insert(a.Variants.begin() + at, size_t(count), Variant());
        // An empty Variant is not enough for elements declared as records or arrays, so InitValue
        // gives each new element its starting value.
        if (a.ElementDataType)
            for (Integer i = at; i < at + count; ++i)
                a.ElementDataType->InitValue(a.Variants[size_t(i)]);
    } else if (a.ElementType == varString) {
        a.Strings.insert(a.Strings.begin() + at, size_t(count), String());
    } else {
        const size_t size = size_t(a.ElementSize);
        a.Storage.insert(a.Storage.begin() + ptrdiff_t(size_t(at) * size), size_t(count) * size, Byte(0));
    }
}

void EraseElements(TPasInterpreterArrayRec& a, Integer at, Integer count)
{
    if (a.ElementType == varEmpty) {
        a.Variants.erase(a.Variants.begin() + at, a.Variants.begin() + at + count);
    } else if (a.ElementType == varString) {
        a.Strings.erase(a.Strings.begin() + at, a.Strings.begin() + at + count);
    } else {
        const ptrdiff_t size = a.ElementSize;
        a.Storage.erase(a.Storage.begin() + at * size, a.Storage.begin() + (at + count) * size);
    }
}

// The one-dimensional array of V; `message` for more dimensions, 176 for no array.
TPasInterpreterArrayRec& OneDimensional(const Variant& V, const char* message)
{
    TPasInterpreterArrayRec* a = VariantToArray(V);
    if (!a)
        PasInterpreterError(176, -1);
    if (a->DimCount != 1)
        throw Exception(message);
    return *a;
}

const char kOneDimensionalOnly[] = "Sorry. For one-dimensional arrays only.";

// The high bound of a one-dimensional array of `count` elements, from its low bound. A
// count beyond the interpreter's largest array, or a high bound that Integer cannot hold
// (an array reaching past 2147483647, or an empty one starting at -2147483648), raises
// ERangeError before the array changes.
Integer HighBoundFor(const TPasInterpreterArrayRec& a, Int64 count)
{
    // Added in Int64 so that the range test sees the true result: low bound 1 gives a high bound
    // of 5 for 5 elements and 0 for none.
    const Int64 high = Int64(a.LowBounds[0]) + count - 1;
    if (count < 0 || count > PasMaxArrayElements || high > INT32_MAX || high < INT32_MIN)
        throw ERangeError();
    return Integer(high);
}

void CheckIndex(const TPasInterpreterArrayRec& a, Integer index)
{
    // An empty array has its high bound below its low one, so every index fails here.
    if (index < a.LowBounds[0] || index > a.HighBounds[0])
        PasInterpreterError(171, -1);
}

} // namespace

Int64 ArrayElementCount(Integer DimCount, const TPasArrayBounds& LowBounds,
                        const TPasArrayBounds& HighBounds)
{
    Int64 count = 1;
    for (Integer d = 0; d < DimCount; ++d) {
        const Int64 extent = Int64(HighBounds[size_t(d)]) - LowBounds[size_t(d)] + 1;
        if (extent <= 0)
            return 0;
        count *= extent;
        // Stopping here keeps the product within Int64: a count up to 2147483647 times one extent
        // of at most 4294967296 still fits. The value returned then only says that the array is
        // too large.
        if (count > INT32_MAX)
            return count;
    }
    return count;
}

Variant ArrayCreate(Integer DimCount, const TPasArrayBounds& LowBounds,
                    const TPasArrayBounds& HighBounds, TVarType ElementType,
                    PasDataTypeRef ElementDataType)
{
    if (DimCount < 1 || DimCount > PasMaxArrayDims)
        PasInterpreterError(174, -1);
    for (Integer d = 0; d < DimCount; ++d) {
        const Integer low = LowBounds[size_t(d)], high = HighBounds[size_t(d)];
        // With several dimensions, [5..3] is refused, while [0..-1] passes and makes an array
        // without elements.
        if (high < low && DimCount != 1 && low != 0 && high != -1)
            PasInterpreterError(175, -1);
    }
    const Int64 count = ArrayElementCount(DimCount, LowBounds, HighBounds);
    if (count > PasMaxArrayElements)
        PasInterpreterError(175, -1);
    if (!SlotTypeSupported(ElementType))
        PasInterpreterErrorN(2, -1, "no array can hold elements of type " + IntToStr(ElementType));
    auto a = std::make_shared<TPasInterpreterArrayRec>();
    a->DimCount = DimCount;
    a->LowBounds = LowBounds;
    a->HighBounds = HighBounds;
    a->ElementType = ElementType;
    a->ElementDataType = std::move(ElementDataType);
    a->ElementSize = VarTypeSize(ElementType);
    // The cast loses nothing, as count was limited to PasMaxArrayElements above.
    a->ElementCount = Integer(count);
    InsertElements(*a, 0, a->ElementCount);
    Variant v;
    v.SetCustom(PasArrayVarType(), std::move(a));
    return v;
}

TPasInterpreterArrayRec* VariantToArray(const Variant& V)
{
    // The second test matters only if PasArrayVarType() itself returns varEmpty; an unassigned
    // value then still counts as no array.
    if (V.Type() != PasArrayVarType() || V.Type() == varEmpty)
        return nullptr;
    return static_cast<TPasInterpreterArrayRec*>(V.CustomData());
}

Integer ArrayElementOffset(Integer DimCount, const TPasArrayBounds& LowBounds,
                           const TPasArrayBounds& HighBounds, const TPasArrayBounds& Index)
{
    Integer offset = 0, step = 1;
    for (Integer d = 0; d < DimCount; ++d) {
        const size_t i = size_t(d);
        if (Index[i] < LowBounds[i] || Index[i] > HighBounds[i])
            PasInterpreterError(171, -1);
        // Here step is the number of elements that one move along this dimension skips. For bounds
        // [0..2] and [0..3], index (1, 2) gives 1 * 1 + 2 * 3 = 7.
        offset += (Index[i] - LowBounds[i]) * step;
        step *= HighBounds[i] - LowBounds[i] + 1;
    }
    return offset;
}

void ArrayGetElement(const TPasArrayBounds& Index, const TPasInterpreterArrayRec& A, Variant& Value)
{
    const Integer n = ArrayElementOffset(A.DimCount, A.LowBounds, A.HighBounds, Index);
    Value = ReadSlot(A.ElementType, ElementAt(A, n));
}

void ArraySetElement(const TPasArrayBounds& Index, const Variant& Value, TPasInterpreterArrayRec& A)
{
    const Integer n = ArrayElementOffset(A.DimCount, A.LowBounds, A.HighBounds, Index);
    WriteSlot(A.ElementType, ElementAt(A, n), Value);
}

Integer ArrayLength(const Variant& V)
{
    return OneDimensional(V, kOneDimensionalOnly).ElementCount;
}

Integer ArrayLow(const Variant& V)
{
    return OneDimensional(V, kOneDimensionalOnly).LowBounds[0];
}

Integer ArrayHigh(const Variant& V)
{
    return OneDimensional(V, kOneDimensionalOnly).HighBounds[0];
}

void ArraySetLength(const Variant& V, Integer NewLength)
{
    TPasInterpreterArrayRec& a =
        OneDimensional(V, "Sorry. Dynamic arrays support is made for one-dimensional arrays only.");
    // Computed before any element moves, so a refused length raises while bounds and store still
    // agree. With low bound 1, a cut from 5 to 3 elements erases two from element number 3 on and
    // sets the high bound to 3.
    const Integer high = HighBoundFor(a, NewLength);
    const Integer old = a.ElementCount;
    if (NewLength < old)
        EraseElements(a, NewLength, old - NewLength);
    else if (NewLength > old)
        InsertElements(a, old, NewLength - old);
    a.ElementCount = NewLength;
    a.HighBounds[0] = high;
}

void ArrayDelete(const Variant& V, Integer Index)
{
    TPasInterpreterArrayRec& a = OneDimensional(V, kOneDimensionalOnly);
    CheckIndex(a, Index);
    const Integer high = HighBoundFor(a, Int64(a.ElementCount) - 1);
    // With low bound 2, index 4 is element number 2.
    EraseElements(a, Index - a.LowBounds[0], 1);
    a.HighBounds[0] = high;
    --a.ElementCount;
}

void ArrayInsert(const Variant& V, Integer Index, const Variant& Value)
{
    TPasInterpreterArrayRec& a = OneDimensional(V, "Sorry.For one-dimensional arrays only.");
    CheckIndex(a, Index);
    // A value the element cannot take leaves the array as it was.
    const Integer n = Index - a.LowBounds[0];
    const Integer high = HighBoundFor(a, Int64(a.ElementCount) + 1);
    InsertElements(a, n, 1);
    a.HighBounds[0] = high;
    ++a.ElementCount;
    // The new element is already in place and counted when the value is stored, so a failing
    // WriteSlot must have all three changes undone before the exception goes on.
    try {
        WriteSlot(a.ElementType, ElementAt(a, n), Value);
    } catch (...) {
        EraseElements(a, n, 1);
        --a.HighBounds[0];
        --a.ElementCount;
        throw;
    }
}

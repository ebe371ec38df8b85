// The interpreter's arrays: up to ten dimensions with bounds, elements of one type code
// in one block (the first index running fastest), shared by the values that refer to
// them and freed with the last of them. Element types: 0 (a Variant each, initialised by
// the element's declared type), 2, 3, 5, 7, 11, 17, 256 (strings), the object and the
// pointer kinds.
#pragma once

#include "interp/Values.h"

#include <array>
#include <vector>

constexpr Integer PasMaxArrayDims = 10;
// The most elements one array value may hold, nested arrays counted in: a script (or a
// report carrying one) cannot make the interpreter ask for more memory than a machine
// has in one go.
constexpr Int64 PasMaxArrayElements = Int64(16) * 1024 * 1024;
using TPasArrayBounds = std::array<Integer, PasMaxArrayDims>;

struct TPasInterpreterArrayRec : TCustomVarData {
    Integer DimCount = 0;
    TPasArrayBounds LowBounds{};
    TPasArrayBounds HighBounds{};
    TVarType ElementType = 0;
    PasDataTypeRef ElementDataType;   // initialises elements of type 0
    Integer ElementSize = 0;          // VarTypeSize; 0 for strings
    Integer ElementCount = 0;
    // The elements: ElementCount Variants (type 0), strings (256), or ElementCount x
    // ElementSize bytes (the other types).
    std::vector<Variant> Variants;
    std::vector<String> Strings;
    std::vector<Byte> Storage;
};

// A new array value. Error 174 for a dimension count outside 1..10; error 175 for bounds
// of a dimension that run backwards (allowed for one dimension, and for [0..x] or
// [y..-1]) or more than PasMaxArrayElements elements; error 2 for an element type no
// element can hold.
Variant ArrayCreate(Integer DimCount, const TPasArrayBounds& LowBounds,
                    const TPasArrayBounds& HighBounds, TVarType ElementType,
                    PasDataTypeRef ElementDataType);
// The array of an array value, or nullptr for any other value.
TPasInterpreterArrayRec* VariantToArray(const Variant& V);

// The product over the dimensions of (high - low + 1), 0 for an empty dimension.
Int64 ArrayElementCount(Integer DimCount, const TPasArrayBounds& LowBounds,
                        const TPasArrayBounds& HighBounds);
// The element number of an index per dimension; error 171 for an index outside its
// dimension's bounds.
Integer ArrayElementOffset(Integer DimCount, const TPasArrayBounds& LowBounds,
                           const TPasArrayBounds& HighBounds, const TPasArrayBounds& Index);
// Element access by one index per dimension (records and arrays held in Variant elements
// are shared when read, copied field by field when written).
void ArrayGetElement(const TPasArrayBounds& Index, const TPasInterpreterArrayRec& A, Variant& Value);
void ArraySetElement(const TPasArrayBounds& Index, const Variant& Value, TPasInterpreterArrayRec& A);

// One-dimensional arrays (V an array value; error 176 for any other value). Length, low
// and high bound; SetLength keeps the low bound and the elements that stay, new elements
// start as zero or as their declared type's fresh value (a length below 0 or above
// PasMaxArrayElements raises ERangeError); Delete removes element Index
// and moves the rest down; Insert moves the elements from Index up and stores Value at
// Index. An index outside the bounds raises 171 (inserting behind the last element too);
// a multi-dimensional array raises Exception "Sorry. ..." as the language always has.
Integer ArrayLength(const Variant& V);
Integer ArrayLow(const Variant& V);
Integer ArrayHigh(const Variant& V);
void ArraySetLength(const Variant& V, Integer NewLength);
void ArrayDelete(const Variant& V, Integer Index);
void ArrayInsert(const Variant& V, Integer Index, const Variant& Value);

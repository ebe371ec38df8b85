// The declared types of script variables, record fields and array elements: a plain
// type code, a record type, or an array type with its bounds and element type. Each
// makes the initial value of what it declares.
#pragma once

#include "interp/Arrays.h"
#include "interp/Records.h"

// A Variant type code (0: any type, starting unassigned).
class TPasInterpreterSimpleDataType final : public IPasInterpreterDataType {
public:
    explicit TPasInterpreterSimpleDataType(Word Code) : code_(Code) {}
    // Unassigned for code 0, else the zero of the type (Null for a Variant).
    void InitValue(Variant& Value) const override;
    Word TypeCode() const override { return code_; }

private:
    Word code_;
};

class TPasInterpreterRecordDataType final : public IPasInterpreterDataType {
public:
    explicit TPasInterpreterRecordDataType(PasRecordRef Record) : record_(std::move(Record)) {}
    // A new record value of the type.
    void InitValue(Variant& Value) const override { Value = NewRecordValue(record_); }
    Word TypeCode() const override { return PasRecordVarType(); }

private:
    PasRecordRef record_;
};

class TPasInterpreterArrayDataType final : public IPasInterpreterDataType {
public:
    TPasInterpreterArrayDataType(Integer DimCount, const TPasArrayBounds& LowBounds,
                                 const TPasArrayBounds& HighBounds, Word ElementType,
                                 PasDataTypeRef ElementDataType);
    // A new array with the bounds, its elements initialised by the element type.
    void InitValue(Variant& Value) const override;
    Word TypeCode() const override { return PasArrayVarType(); }
    // The elements a value of the type holds, those of nested array types included
    // (more than PasMaxArrayElements may be answered as any larger number).
    Int64 ElementsPerValue() const;

private:
    Integer dimCount_;
    TPasArrayBounds lowBounds_;
    TPasArrayBounds highBounds_;
    Word elementType_;
    PasDataTypeRef elementDataType_;
};

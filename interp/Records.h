// Record types and record values. A record type describes a block of memory: its size
// and its fields (name, byte offset, type code). Native record types (TPoint, TRect...)
// describe their C++ layout and may bring routines that create, destroy and copy their
// memory; script-declared records hold one Variant per field. A record value is a
// record holder in the record kind of Values.h: the holder owns the memory and frees it
// with the last value that refers to it.
#pragma once

#include "interp/Identifier.h"
#include "interp/Values.h"

#include <vector>

// One field: its name, byte offset and type code (0 a whole Variant, 2, 3, 5, 7, 11, 17,
// 256 a String, the object or pointer kind), and for script-declared records the declared
// type that initialises it.
struct TPasInterpreterRecField {
    String Identifier;
    Integer Offset = 0;
    Word TypeCode = 0;
    PasDataTypeRef DataType;
};

// Routines of a native record type: a new initialised block, its disposal, and a copy of
// one block's contents into another.
using TPasRecordCreate = void* (*)();
using TPasRecordDestroy = void (*)(void* RecordMemory);
using TPasRecordCopy = void (*)(void* Dest, const void* Src);

class TPasInterpreterRecord : public TPasInterpreterIdentifier {
    TALO_CLASS(TPasInterpreterRecord, TPasInterpreterIdentifier)
public:
    TPasInterpreterRecord() = default;
    TPasInterpreterRecord(const String& Identifier, Integer RecordSize, TPasRecordCreate CreateFunc,
                          TPasRecordDestroy DestroyFunc, TPasRecordCopy CopyFunc, void* Data = nullptr);

    // Appends a field. Error 2 for a field beyond PasMaxItems, a field outside the record, a type code
    // nothing can store, or a String or Variant field off its alignment.
    void AddField(const TPasInterpreterRecField& Field);
    Integer FieldCount() const { return Integer(Fields.size()); }
    // True when Other is this type or one registered alike (same name, size, routines and
    // fields): its values share this type's memory layout.
    bool SameType(const TPasInterpreterRecord& Other) const;
    // The first field of that name, or nullptr.
    const TPasInterpreterRecField* FindField(const String& Name) const;

    // A fresh block: CreateFunc's, or zeroed memory whose string fields start empty and
    // whose Variant fields start as Null (initialised by their declared type).
    void* NewMemory() const;
    // Disposes of a block from NewMemory.
    void FreeMemory(void* RecordMemory) const;
    // Copies every field of Src over Dest (CopyFunc when the type has one).
    void CopyMemory(void* Dest, const void* Src) const;

    Integer RecordSize = 0;
    std::vector<TPasInterpreterRecField> Fields;
    TPasRecordCreate CreateFunc = nullptr;
    TPasRecordDestroy DestroyFunc = nullptr;
    TPasRecordCopy CopyFunc = nullptr;
};
using PasRecordRef = std::shared_ptr<TPasInterpreterRecord>;

// Holds one record value: the type's name, the type (which lays out and frees the
// memory, so a value keeps it for good) and the memory.
class TPasInterpreterRecHolder : public TPasInterpreterIdentifier, public TCustomVarData {
    TALO_CLASS(TPasInterpreterRecHolder, TPasInterpreterIdentifier)
public:
    TPasInterpreterRecHolder(const String& RecordType, void* RecordMemory, PasRecordRef RecordDesc);
    ~TPasInterpreterRecHolder() override;

    String RecordType;
    PasRecordRef RecordDesc;
    void* RecordMemory;
};

// Memory for a record value of a type without routines: RecordSize zeroed bytes, which
// the record value frees.
void* AllocRecordMemory(Integer RecordSize);
// A record value owning RecordMemory (from AllocRecordMemory, or from the type's
// CreateFunc), of the type of that name in the global adapter. Error 31 when no such type
// is registered; RecordType must not be empty (EAssertionFailed). On failure the memory
// is freed.
Variant RecordToVariant(const String& RecordType, void* RecordMemory);
Variant RecordToVariant(const PasRecordRef& RecordDesc, void* RecordMemory);
// A new record value of a type, made by NewMemory.
Variant NewRecordValue(const PasRecordRef& RecordDesc);
// A record value holding a copy of a plain C++ record (TPoint, TRect...).
template <class T>
Variant RecordValueOf(const String& RecordType, const T& Value)
{
    static_assert(std::is_trivially_copyable_v<T>);
    void* memory = AllocRecordMemory(Integer(sizeof(T)));
    *static_cast<T*>(memory) = Value;
    return RecordToVariant(RecordType, memory);
}
// The holder of a record value, or nullptr for any other value.
TPasInterpreterRecHolder* VariantToRecHolder(const Variant& V);
// The memory of a record value; error 109 for any other value.
void* VariantToRecord(const Variant& V);
// The memory of a record holder; error 109 for any other object.
void* ObjectToRecord(TObject* Obj);

// The record-value part of AssignValue (Values.h).
void AssignRecordValue(Variant& Dest, const Variant& Src);

// A field of a bound record value: read (handled when the type has the field) and write.
bool ReadRecordField(const TPasInterpreterRecHolder& Holder, const String& Name, Variant& Value);
bool WriteRecordField(TPasInterpreterRecHolder& Holder, const String& Name, const Variant& Value);

/*
 * Lays out, builds, copies and frees the memory of record values by walking a type's field list,
 * and wraps such memory in Variants. AddField vets a field's place and type, and NewMemory,
 * CopyMemory and FreeMemory rely on that when they treat bytes as String or Variant objects. Where
 * a type brings its own routine for a step, that routine replaces the field walk. RecordToVariant
 * hands a block to a holder, whose destructor gives it back to the type. The field list must be
 * complete before the first block is made, or FreeMemory would destroy objects that were never
 * constructed.
 */
#include "interp/Records.h"

#include "interp/Adapter.h"
#include "interp/Errors.h"
#include "interp/Slots.h"
#include "interp/Tokenizer.h"
#include "platform/core/Strings.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// Bytes a field of the code occupies in record memory.
Integer FieldSize(Word code)
{
    // String is measured here because its code is not one VarTypeSize knows.
    return code == varString ? Integer(sizeof(String)) : VarTypeSize(code);
}

// Fields whose memory is an object (String, Variant) rather than plain bytes.
bool IsObjectField(Word code)
{
    return code == varString || code == varEmpty;
}

char* At(void* memory, const TPasInterpreterRecField& f)
{
    return static_cast<char*>(memory) + f.Offset;
}

const char* At(const void* memory, const TPasInterpreterRecField& f)
{
    return static_cast<const char*>(memory) + f.Offset;
}

[[noreturn]] void BadField(const TPasInterpreterRecord& rec, const String& field, const String& why)
{
    PasInterpreterErrorN(2, -1, "field '" + field + "' of record '" + rec.Identifier + "' " + why);
}

} // namespace

TPasInterpreterRecord::TPasInterpreterRecord(const String& Identifier, Integer RecordSize,
                                             TPasRecordCreate CreateFunc,
                                             TPasRecordDestroy DestroyFunc,
                                             TPasRecordCopy CopyFunc, void* Data)
    : TPasInterpreterIdentifier(String(), Identifier, Data)
    , RecordSize(RecordSize)
    , CreateFunc(CreateFunc)
    , DestroyFunc(DestroyFunc)
    , CopyFunc(CopyFunc)
{
}

void TPasInterpreterRecord::AddField(const TPasInterpreterRecField& Field)
{
    if (FieldCount() >= PasMaxItems)
        BadField(*this, Field.Identifier, "is one more than " + IntToStr(PasMaxItems) + " fields");
    // Comes before the range test, which needs a real size: a code without one would make the
    // limit below meaningless.
    if (!SlotTypeSupported(Field.TypeCode))
        BadField(*this, Field.Identifier, "has type " + IntToStr(Field.TypeCode) + ", which no field can hold");
    const Integer size = FieldSize(Field.TypeCode);
    // Subtracting the size, rather than adding it to the offset, keeps a huge offset from
    // overflowing. In a record of 8 bytes a 4-byte field may start at 0 to 4; a field larger than
    // the record gives a negative limit, so no offset passes.
    if (Field.Offset < 0 || Field.Offset > RecordSize - size)
        BadField(*this, Field.Identifier, "lies outside the record");
    // Object fields are reached through typed pointers and so need their alignment. Plain fields
    // are copied bytewise and may start anywhere.
    if (IsObjectField(Field.TypeCode) &&
        Field.Offset % Integer(Field.TypeCode == varString ? alignof(String) : alignof(Variant)) != 0)
        BadField(*this, Field.Identifier, "is not aligned");
    // String and Variant fields must not share bytes with another field: they are
    // constructed, copied and destroyed as objects.
    for (const TPasInterpreterRecField& f : Fields) {
        // Both ranges exclude their end: a field at 0 of 4 bytes and one at 4 do not overlap, as 4
        // < 0 + 4 is false, while one at 2 does. Two plain fields may overlap, which lets a type
        // give the same bytes two names.
        const bool overlap = Field.Offset < f.Offset + FieldSize(f.TypeCode) &&
                             f.Offset < Field.Offset + size;
        if (overlap && (IsObjectField(f.TypeCode) || IsObjectField(Field.TypeCode)))
            BadField(*this, Field.Identifier, "overlaps field '" + f.Identifier + "'");
    }
    Fields.push_back(Field);
}

bool TPasInterpreterRecord::SameType(const TPasInterpreterRecord& Other) const
{
    if (&Other == this)
        return true;
    if (!SameIdentifier(Identifier, Other.Identifier) || RecordSize != Other.RecordSize ||
        CreateFunc != Other.CreateFunc || DestroyFunc != Other.DestroyFunc || CopyFunc != Other.CopyFunc ||
        Fields.size() != Other.Fields.size())
        return false;
    // Compared position by position, by offset and code alone: fields with other names or declared
    // types still give the same layout, but the same fields added in another order do not match.
    for (size_t i = 0; i < Fields.size(); ++i)
        if (Fields[i].Offset != Other.Fields[i].Offset || Fields[i].TypeCode != Other.Fields[i].TypeCode)
            return false;
    return true;
}

const TPasInterpreterRecField* TPasInterpreterRecord::FindField(const String& Name) const
{
    // The result points into Fields, so a later AddField may leave it dangling.
    for (const TPasInterpreterRecField& f : Fields)
        if (SameIdentifier(f.Identifier, Name))
            return &f;
    return nullptr;
}

void* TPasInterpreterRecord::NewMemory() const
{
    if (CreateFunc)
        return CreateFunc();
    void* memory = AllocRecordMemory(RecordSize);
    // Every object field is constructed before any initialiser runs. If InitValue throws halfway,
    // FreeMemory can then destroy all of them, whether initialised or not.
    for (const TPasInterpreterRecField& f : Fields) {
        if (f.TypeCode == varString)
            new (At(memory, f)) String();
        else if (f.TypeCode == varEmpty)
            new (At(memory, f)) Variant(Null());
    }
    try {
        for (const TPasInterpreterRecField& f : Fields)
            if (f.TypeCode == varEmpty && f.DataType)
                f.DataType->InitValue(*reinterpret_cast<Variant*>(At(memory, f)));
    } catch (...) {
        FreeMemory(memory);
        throw;
    }
    return memory;
}

void TPasInterpreterRecord::FreeMemory(void* RecordMemory) const
{
    if (DestroyFunc) {
        DestroyFunc(RecordMemory);
        return;
    }
    // The objects were built by placement new, so their destructors are called by hand before the
    // bytes go back to free, the counterpart of calloc in AllocRecordMemory.
    for (const TPasInterpreterRecField& f : Fields) {
        if (f.TypeCode == varString)
            reinterpret_cast<String*>(At(RecordMemory, f))->~String();
        else if (f.TypeCode == varEmpty)
            reinterpret_cast<Variant*>(At(RecordMemory, f))->~Variant();
    }
    std::free(RecordMemory);
}

void TPasInterpreterRecord::CopyMemory(void* Dest, const void* Src) const
{
    if (CopyFunc) {
        CopyFunc(Dest, Src);
        return;
    }
    // Dest must already hold constructed objects, since fields are assigned, not built. Bytes that
    // belong to no field are not copied.
    for (const TPasInterpreterRecField& f : Fields) {
        if (f.TypeCode == varEmpty)
            AssignValue(*reinterpret_cast<Variant*>(At(Dest, f)), *reinterpret_cast<const Variant*>(At(Src, f)));
        else if (f.TypeCode == varString)
            *reinterpret_cast<String*>(At(Dest, f)) = *reinterpret_cast<const String*>(At(Src, f));
        else
            std::memmove(At(Dest, f), At(Src, f), size_t(FieldSize(f.TypeCode)));
    }
}

// ---- record values -----------------------------------------------------------------------

TPasInterpreterRecHolder::TPasInterpreterRecHolder(const String& RecordType, void* RecordMemory,
                                                   PasRecordRef RecordDesc)
    : RecordType(RecordType), RecordDesc(std::move(RecordDesc)), RecordMemory(RecordMemory)
{
}

TPasInterpreterRecHolder::~TPasInterpreterRecHolder()
{
    // The holder's own reference keeps the type alive until this call is done, even if the type is
    // registered nowhere by then.
    RecordDesc->FreeMemory(RecordMemory);
}

void* AllocRecordMemory(Integer RecordSize)
{
    // A size of 0 still asks for one byte: calloc may answer null for an empty block, which would
    // be taken for lack of memory.
    void* memory = std::calloc(1, size_t(Max(RecordSize, 1)));
    if (!memory)
        throw EOutOfMemory();
    return memory;
}

Variant RecordToVariant(const PasRecordRef& RecordDesc, void* RecordMemory)
{
    auto holder = std::make_shared<TPasInterpreterRecHolder>(RecordDesc->Identifier, RecordMemory,
                                                             RecordDesc);
    Variant v;
    v.SetCustom(PasRecordVarType(), std::move(holder));
    return v;
}

Variant RecordToVariant(const String& RecordType, void* RecordMemory)
{
    TPasInterpreterAdapter* global = PasInterpreterGlobalAdapter();
    // Without a global adapter a named type counts as unknown and ends in error 31, just as a name
    // the adapter does not find.
    PasRecordRef desc = global && !RecordType.empty() ? global->FindRecord(RecordType) : nullptr;
    if (!desc) {
        std::free(RecordMemory);   // plain bytes: a type known nowhere has no routines
        if (RecordType.empty())
            throw EAssertionFailed("A record value needs the name of its type (PasInterpreter)");
        PasInterpreterErrorN(31, -1, RecordType);
    }
    return RecordToVariant(desc, RecordMemory);
}

Variant NewRecordValue(const PasRecordRef& RecordDesc)
{
    return RecordToVariant(RecordDesc, RecordDesc->NewMemory());
}

TPasInterpreterRecHolder* VariantToRecHolder(const Variant& V)
{
    // The second test refuses an empty Variant even if PasRecordVarType() should answer varEmpty.
    if (V.Type() != PasRecordVarType() || V.Type() == varEmpty)
        return nullptr;
    // The cast is unchecked: it relies on values of this kind being made with a
    // TPasInterpreterRecHolder, as RecordToVariant does. The caller borrows the holder and must
    // not delete it.
    return static_cast<TPasInterpreterRecHolder*>(V.CustomData());
}

void* VariantToRecord(const Variant& V)
{
    // The pointer is good only while some value still refers to the holder.
    if (TPasInterpreterRecHolder* holder = VariantToRecHolder(V))
        return holder->RecordMemory;
    PasInterpreterError(109, -1);
}

void* ObjectToRecord(TObject* Obj)
{
    // A null Obj fails the cast too and ends in error 109.
    if (auto* holder = dynamic_cast<TPasInterpreterRecHolder*>(Obj))
        return holder->RecordMemory;
    PasInterpreterError(109, -1);
}

// Src must hold a record. Equal holders mean that both values share one block, so there is nothing
// to copy.
void AssignRecordValue(Variant& Dest, const Variant& Src)
{
    TPasInterpreterRecHolder* src = VariantToRecHolder(Src);
    TPasInterpreterRecHolder* dst = VariantToRecHolder(Dest);
    if (dst == src)
        return;
    // Copying into the existing block keeps pointers to Dest's memory valid, and other values
    // sharing its holder see the new contents.
    if (dst && dst->RecordDesc->SameType(*src->RecordDesc)) {
        src->RecordDesc->CopyMemory(dst->RecordMemory, src->RecordMemory);
        return;
    }
    // Dest is replaced last: a failing copy leaves it as it was, and src stays usable even if Src
    // lies inside the record Dest held.
    Variant copy = NewRecordValue(src->RecordDesc);
    src->RecordDesc->CopyMemory(VariantToRecord(copy), src->RecordMemory);
    Dest = std::move(copy);
}

bool ReadRecordField(const TPasInterpreterRecHolder& Holder, const String& Name, Variant& Value)
{
    const TPasInterpreterRecField* f = Holder.RecordDesc ? Holder.RecordDesc->FindField(Name) : nullptr;
    // Value is left untouched when the type has no such field.
    if (!f)
        return false;
    Value = ReadSlot(f->TypeCode, At(Holder.RecordMemory, *f));
    return true;
}

bool WriteRecordField(TPasInterpreterRecHolder& Holder, const String& Name, const Variant& Value)
{
    const TPasInterpreterRecField* f = Holder.RecordDesc ? Holder.RecordDesc->FindField(Name) : nullptr;
    if (!f)
        return false;
    // Writes into the holder's own block, so every value sharing the holder sees the change.
    WriteSlot(f->TypeCode, At(Holder.RecordMemory, *f), Value);
    return true;
}

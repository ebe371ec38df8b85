/*
 * Moves values between Variants and raw memory by type code. ReadSlot and WriteSlot must agree on
 * the width and form used for each code, or a stored value reads back wrong. Slots of varEmpty and
 * varString must already hold a constructed Variant or String; the others are plain bytes.
 */
#include "interp/Slots.h"

#include "interp/Errors.h"
#include "interp/Values.h"
#include "platform/core/Strings.h"

#include <cstring>

namespace {

template <class T>
T Load(const void* at)
{
    // Copying bytes, not dereferencing, allows a slot at any offset, aligned or not.
    T v;
    std::memcpy(&v, at, sizeof v);
    return v;
}

template <class T>
void Store(void* at, T v)
{
    std::memcpy(at, &v, sizeof v);
}

[[noreturn]] void Unsupported(TVarType code)
{
    PasInterpreterErrorN(2, -1, "no storage for values of type " + IntToStr(code));
}

} // namespace

bool SlotTypeSupported(TVarType code)
{
    return code == varString || VarTypeSize(code) > 0;
}

Variant ReadSlot(TVarType code, const void* at)
{
    switch (code) {
    case varEmpty: {
        Variant v;
        CopyValue(v, *static_cast<const Variant*>(at));
        return v;
    }
    case varSmallint: return Variant(Load<SmallInt>(at));
    case varInteger: return Variant(Load<Integer>(at));
    case varDouble: return Variant(Load<Double>(at));
    case varDate: return VarFromDateTime(Load<Double>(at));
    // A Boolean fills a whole Integer: any nonzero value reads as true, while WriteSlot stores
    // just 1 or 0.
    case varBoolean: return Variant(Load<Integer>(at) != 0);
    case varByte: return Variant(Load<Byte>(at));
    case varString: return Variant(*static_cast<const String*>(at));
    default:
        // These codes come from function calls, so they cannot be case labels.
        if (code == PasObjectVarType())
            return ObjectToVariant(ObjectOf(Load<Cardinal>(at)));
        if (code == PasPointerVarType())
            return PointerToVariant(Load<void*>(at));
        Unsupported(code);
    }
}

void WriteSlot(TVarType code, void* at, const Variant& value)
{
    switch (code) {
    case varEmpty: AssignValue(*static_cast<Variant*>(at), value); break;
    case varSmallint: Store(at, SmallInt(value.AsInteger())); break;
    case varInteger: Store(at, value.AsInteger()); break;
    case varDouble:
    case varDate: Store(at, value.AsDouble()); break;
    case varBoolean: Store(at, Integer(value.AsBoolean() ? 1 : 0)); break;
    // The cast keeps the low 8 bits: 300 is stored as 44.
    case varByte: Store(at, Byte(value.AsInteger())); break;
    case varString: *static_cast<String*>(at) = value.AsString(); break;
    default:
        // The slot keeps the object's handle, not its address, and does not own the object.
        if (code == PasObjectVarType())
            Store(at, HandleOf(VariantToObject(value)));
        else if (code == PasPointerVarType())
            Store(at, VariantToPointer(value));
        else
            Unsupported(code);
    }
}

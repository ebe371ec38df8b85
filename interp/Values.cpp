/*
 * Wraps native objects, classes, pointers and sets as custom Variant kinds, unwraps them again,
 * and converts values between declared types. The kinds live in one global array and their codes
 * exist only between CreatePasVariantTypes and FreePasVariantTypes, so wrapping and unwrapping
 * belong inside that span. The ...ToVariant functions store a payload, and their counterparts test
 * the kind before reading it. TypedConvert serves assignments to declared types, while TypeCast
 * serves explicit casts and reinterprets ordinals. A separate, locked set of handles records which
 * objects scripts made.
 */
#include "interp/Values.h"

#include "interp/Arrays.h"
#include "interp/Records.h"
#include "platform/core/Strings.h"

#include <array>
#include <cstdint>
#include <mutex>
#include <unordered_set>

namespace {

// Holds the number and not the address, so reading the value looks the object up anew and never
// follows a stale pointer.
struct ObjectPayload : TCustomVarData {
    explicit ObjectPayload(Cardinal h) : handle(h) {}
    Cardinal handle;
};
struct ClassPayload : TCustomVarData {
    explicit ClassPayload(TClass c) : cls(c) {}
    TClass cls;
};
struct PointerPayload : TCustomVarData {
    explicit PointerPayload(void* p) : ptr(p) {}
    void* ptr;
};
struct SetPayload : TCustomVarData {
    explicit SetPayload(Cardinal m) : mask(m) {}
    Cardinal mask;
};

// The cast is unchecked: call it only after Is has confirmed the kind that belongs to P.
template <class P>
const P* PayloadOf(const Variant& v)
{
    return static_cast<const P*>(v.CustomData());
}

// Marked as not returning, so the conversions below can end with it and need no return value after
// it.
[[noreturn]] void CastError(TVarType from, TVarType to)
{
    throw EVariantTypeCastError("Could not convert variant of type (" + VarTypeAsText(from) +
                                ") into type (" + VarTypeAsText(to) + ")");
}

// Boolean counts as ordinal here, so callers that must keep it apart, such as HandleToObject, test
// for it themselves. Floating, currency and date kinds do not count.
bool IsOrdinalKind(TVarType vt)
{
    switch (vt) {
    case varSmallint:
    case varInteger:
    case varShortInt:
    case varByte:
    case varWord:
    case varLongWord:
    case varInt64:
    case varBoolean: return true;
    default: return false;
    }
}

bool IsClearKind(TVarType vt) { return vt == varEmpty || vt == varNull; }

// The kinds. Copying shares the payload (the base's behaviour) and clearing frees
// nothing of its own: records and arrays go with the last value that refers to them.
// They offer no Variant cast: VarAsType and the As... readers raise the cast error for
// them; TypedConvert and TypeCast make and read them themselves.
class TPasSimpleVariantType final : public TCustomVariantType {
public:
    explicit TPasSimpleVariantType(const char* name) : name_(name) {}
    String Name() const override { return name_; }

private:
    const char* name_;
};

// The six kinds, in their start-up order.
enum Kind { kRecord, kObject, kClass, kPointer, kSet, kArray, kKindCount };
// Indexed by Kind. An empty entry means the kind does not exist at present.
std::array<std::unique_ptr<TCustomVariantType>, kKindCount> gTypes;

TVarType CodeOf(Kind k)
{
    return gTypes[k] ? gTypes[k]->VarType() : TVarType(0);
}

// Tests the entry and does not go through CodeOf, whose 0 for a missing kind is also the code of
// an Empty value: an Empty would then pass for a custom kind.
bool Is(const Variant& v, Kind k)
{
    return gTypes[k] && v.Type() == gTypes[k]->VarType();
}

// An integer-kind value cut to the width of an integer target.
Variant CutToWidth(Int64 v, TVarType target)
{
    // Keeps the low bits and raises no range error: 300 as a Byte is 300 - 256 = 44, and -1
    // becomes 255. Targets not listed are treated as Integer.
    switch (target) {
    case varSmallint: return Variant(SmallInt(v));
    case varShortInt: return Variant(ShortInt(v));
    case varByte: return Variant(Byte(v));
    case varWord: return Variant(Word(v));
    case varLongWord: return Variant(Cardinal(v));
    case varInt64: return Variant(v);
    default: return Variant(Integer(v));
    }
}

} // namespace

TVarType PasRecordVarType() { return CodeOf(kRecord); }
TVarType PasObjectVarType() { return CodeOf(kObject); }
TVarType PasClassVarType() { return CodeOf(kClass); }
TVarType PasPointerVarType() { return CodeOf(kPointer); }
TVarType PasSetVarType() { return CodeOf(kSet); }
TVarType PasArrayVarType() { return CodeOf(kArray); }

void CreatePasVariantTypes()
{
    // The record kind is created first and removed last, so its presence stands for the whole set
    // and a second call does nothing.
    if (gTypes[kRecord])
        return;
    for (const auto& [kind, name] : {std::pair{kRecord, "Record"}, {kObject, "Object"}, {kClass, "Class"},
                                      {kPointer, "Pointer"}, {kSet, "Set"}, {kArray, "Array"}})
        gTypes[kind] = std::make_unique<TPasSimpleVariantType>(name);
}

void FreePasVariantTypes()
{
    // Removes in the reverse of the creation order. Afterwards the codes read as 0 again, and the
    // kinds can be created anew.
    for (auto it = gTypes.rbegin(); it != gTypes.rend(); ++it)
        it->reset();
}

// ---- objects made by scripts -----------------------------------------------------------

namespace {

// Handles of the marked objects; a handle leaves with its object.
struct MadeObjects {
    std::mutex lock;
    std::unordered_set<Cardinal> handles;
};

// Built at the first call, so marking does not depend on the order in which global objects are
// initialised.
MadeObjects& Made()
{
    static MadeObjects made;
    return made;
}

// Called when a marked object is freed. The pointer argument is just the handle number in pointer
// form and is never dereferenced. Without the erase, an object that later received the same number
// would count as made by a script.
void ForgetMade(void* handle)
{
    MadeObjects& m = Made();
    std::lock_guard guard(m.lock);
    m.handles.erase(Cardinal(reinterpret_cast<uintptr_t>(handle)));
}

} // namespace

// Marking twice is harmless: the second insert finds the handle present and returns, so the
// callback is registered once per marked object.
void MarkMadeByScript(const TObject* Obj)
{
    if (!Obj)
        return;
    const Cardinal handle = HandleOf(Obj);
    MadeObjects& m = Made();
    {
        // The inner block releases the lock before CallWhenFreed runs. ForgetMade takes the same
        // mutex, which a thread must not lock twice.
        std::lock_guard guard(m.lock);
        if (!m.handles.insert(handle).second)
            return;
    }
    CallWhenFreed(Obj, &ForgetMade, reinterpret_cast<void*>(uintptr_t(handle)));
}

bool IsMadeByScript(const TObject* Obj)
{
    if (!Obj)
        return false;
    const Cardinal handle = HandleOf(Obj);
    MadeObjects& m = Made();
    std::lock_guard guard(m.lock);
    return m.handles.count(handle) != 0;
}

// ---- conversions -----------------------------------------------------------------------

namespace {

// What a cast to a class makes of a value: an integer names the live object of that
// handle (0 none); other values are converted as objects.
TObject* HandleToObject(const Variant& V)
{
    const TVarType vt = V.Type();
    // A Boolean is ordinal but names no object, so it takes the strict path with the non-integer
    // kinds, and VariantToObject raises the cast error for it.
    if (vt == varBoolean || !IsOrdinalKind(vt))
        return VariantToObject(V);
    const Int64 handle = V.AsInt64();
    if (handle == 0)
        return nullptr;
    // The range is checked before the cast to 32 bits; otherwise 4294967297 would be cut to 1 and
    // find the object with handle 1. Negative numbers and handles of no live object fall through
    // to the error.
    if (handle > 0 && handle <= Int64(UINT32_MAX))
        if (TObject* obj = ObjectOf(Cardinal(handle)))
            return obj;
    throw EVariantTypeCastError("Could not convert variant of type (" + VarTypeAsText(vt) + ") into type (Object): " +
                                IntToStr(handle) + " is no live object");
}

} // namespace

Variant ObjectToVariant(const TObject* Obj)
{
    Variant v;
    v.SetCustom(PasObjectVarType(), std::make_shared<ObjectPayload>(HandleOf(Obj)));
    return v;
}

TObject* VariantToObject(const Variant& V)
{
    const TVarType vt = V.Type();
    if (Is(V, kObject))
        return ObjectOf(PayloadOf<ObjectPayload>(V)->handle);
    // A nil pointer value is accepted as no object; any other pointer is refused, so an address is
    // never taken for an object.
    if (IsClearKind(vt) || (Is(V, kPointer) && !PayloadOf<PointerPayload>(V)->ptr))
        return nullptr;
    CastError(vt, PasObjectVarType());
}

Variant InterfaceToVariant(std::shared_ptr<TPasInterpreterInterface> Intf)
{
    Variant v;
    v.SetInterface(varUnknown, std::move(Intf));
    return v;
}

TPasInterpreterInterface* VariantToInterface(const Variant& V)
{
    // The dynamic cast gives nil when the value holds some other kind of data or none at all, so
    // callers need only test the result.
    return V.Type() == varUnknown ? dynamic_cast<TPasInterpreterInterface*>(V.CustomData()) : nullptr;
}

Variant ClassToVariant(TClass AClass)
{
    Variant v;
    v.SetCustom(PasClassVarType(), std::make_shared<ClassPayload>(AClass));
    return v;
}

TClass VariantToClass(const Variant& V)
{
    if (Is(V, kClass))
        return PayloadOf<ClassPayload>(V)->cls;
    if (IsClearKind(V.Type()))
        return nullptr;
    CastError(V.Type(), PasClassVarType());
}

Variant PointerToVariant(void* P)
{
    Variant v;
    v.SetCustom(PasPointerVarType(), std::make_shared<PointerPayload>(P));
    return v;
}

void* VariantToPointer(const Variant& V)
{
    if (Is(V, kPointer))
        return PayloadOf<PointerPayload>(V)->ptr;
    // Zero is the one number accepted as a pointer, and the Boolean kind passes the same test. Any
    // other number raises the cast error.
    if (IsClearKind(V.Type()) || (IsOrdinalKind(V.Type()) && V.AsInt64() == 0))
        return nullptr;
    CastError(V.Type(), PasPointerVarType());
}

Variant SetToVariant(Cardinal Mask)
{
    Variant v;
    v.SetCustom(PasSetVarType(), std::make_shared<SetPayload>(Mask));
    return v;
}

Cardinal VariantToSet(const Variant& V)
{
    if (Is(V, kSet))
        return PayloadOf<SetPayload>(V)->mask;
    if (IsClearKind(V.Type()))
        return 0;
    if (VarIsArray(V)) {
        // Elements 1, 3 and 33 give bits 1, 3 and 1 again (33 & 31), so the mask is 2 + 8 = 10.
        // Duplicates change nothing, and an empty array leaves 0.
        Cardinal mask = 0;
        // Counted in 64 bits: an array may end at the largest Integer.
        for (Int64 i = VarArrayLowBound(V, 1), high = VarArrayHighBound(V, 1); i <= high; ++i)
            mask |= Cardinal(1) << (V.GetElement({Integer(i)}).AsInteger() & 31);
        return mask;
    }
    // Only the low 32 bits are kept, so -1 gives a set with all 32 elements.
    if (IsOrdinalKind(V.Type()))
        return Cardinal(V.AsInt64());
    CastError(V.Type(), PasSetVarType());
}

// ---- declared types ------------------------------------------------------------------------

Integer VarTypeSize(TVarType VarType)
{
    switch (VarType) {
    case varEmpty: return Integer(sizeof(Variant));
    case varSmallint: return 2;
    case varInteger: return 4;
    case varDouble:
    case varDate: return 8;
    case varBoolean: return 4;
    case varByte: return 1;
    default:
        // The custom codes are known only at run time and cannot be case labels, so they are
        // compared here.
        if (VarType == PasObjectVarType())
            return 4;
        if (VarType == PasPointerVarType())
            return Integer(sizeof(void*));
        return 0;
    }
}

TVarType TypeName2VarTyp(const String& TypeName)
{
    // Every plain name the adapter resolves with arguments is asked here: the length
    // leaves at most four names to compare.
    auto is = [&TypeName](const char* name) { return SameText(TypeName, name); };
    // A name is compared only under its own length, so a new one must be added to the matching
    // case or it is never found. "word" shares the code of smallint and "dword" that of integer.
    switch (TypeName.size()) {
    case 4:
        if (is("word"))
            return varSmallint;
        if (is("byte"))
            return varByte;
        if (is("bool"))
            return varBoolean;
        if (is("char"))
            return varString;
        break;
    case 5:
        if (is("dword"))
            return varInteger;
        if (is("PChar"))
            return varString;
        break;
    case 6:
        if (is("string"))
            return varString;
        if (is("double"))
            return varDouble;
        break;
    case 7:
        if (is("integer") || is("longint"))
            return varInteger;
        if (is("boolean"))
            return varBoolean;
        if (is("tobject"))
            return PasObjectVarType();
        break;
    case 8:
        if (is("smallint"))
            return varSmallint;
        if (is("wordbool"))
            return varBoolean;
        break;
    case 9:
        if (is("tdatetime"))
            return varDate;
        break;
    case 10:
        if (is("ANSIString"))
            return varString;
        break;
    case 11:
        if (is("ShortString"))
            return varString;
        break;
    default:
        break;
    }
    // An unknown name is no error: TypedConvert takes varEmpty as "any" and keeps the value
    // unchanged.
    return varEmpty;
}

// ---- values in places ------------------------------------------------------------------------

void FreeValue(Variant& V)
{
    V = Null();
}

void AssignValue(Variant& Dest, const Variant& Src)
{
    // Plain assignment would share the record holder, and a later write to a field through one
    // place would show in the other. Other kinds, arrays included, take the plain assignment;
    // CopyValue does so for records too.
    if (Is(Src, kRecord))
        AssignRecordValue(Dest, Src);
    else
        Dest = Src;
}

void CopyValue(Variant& Dest, const Variant& Src)
{
    Dest = Src;
}

namespace {

// The zero of a declared type that Empty and Null convert to: a byte 0 for the integer
// types and a double 0.0 for the floating, currency and date types (arithmetic widens
// them as it needs), Null for a Variant, nil for the object, class and pointer kinds, the
// empty set; the other types' own empty value.
Variant ZeroOf(TVarType VarType)
{
    switch (VarType) {
    case varSmallint:
    case varInteger:
    case varByte: return Variant(Byte(0));
    case varSingle:
    case varDouble:
    case varCurrency:
    case varDate: return Variant(0.0);
    case varVariant: return Null();
    default: break;
    }
    if (VarType == PasObjectVarType())
        return ObjectToVariant(nullptr);
    if (VarType == PasClassVarType())
        return ClassToVariant(nullptr);
    if (VarType == PasPointerVarType())
        return PointerToVariant(nullptr);
    if (VarType == PasSetVarType())
        return SetToVariant(0);
    // Reached by the text and Boolean types among others. TypedConvert handles varEmpty before it
    // calls this function, so that code does not arrive here.
    return VarAsType(Variant(), VarType);
}

} // namespace

bool PayloadOrdinal(const Variant& V, Int64& Ordinal)
{
    // Handles and masks are unsigned and widen without a sign: a mask with only bit 31 set gives
    // 2147483648. Class, record and array values return false and leave Ordinal untouched.
    if (Is(V, kObject))
        Ordinal = PayloadOf<ObjectPayload>(V)->handle;
    else if (Is(V, kPointer))
        Ordinal = Int64(reinterpret_cast<intptr_t>(PayloadOf<PointerPayload>(V)->ptr));
    else if (Is(V, kSet))
        Ordinal = PayloadOf<SetPayload>(V)->mask;
    else
        return false;
    return true;
}

void TypedConvert(const Variant& Src, TVarType VarType, Variant& Dest)
{
    // This test comes first, so an "any" target keeps even Empty and Null as they are and does not
    // turn them into a zero.
    if (VarType == varEmpty) {
        Dest = Src;
    } else if (IsClearKind(Src.Type())) {
        Dest = ZeroOf(VarType);
    } else if (Src.Type() == varBoolean && VarType == varInteger) {
        // Decided before the general cast, so that True becomes exactly 1. This holds for
        // varInteger alone; a Boolean going to another integer code takes the general cast.
        Dest = Variant(Integer(Src.AsBoolean() ? 1 : 0));
    } else if (VarType == PasObjectVarType() && Is(Src, kPointer) && !PayloadOf<PointerPayload>(Src)->ptr) {
        Dest = ObjectToVariant(nullptr);   // "o := nil"
    } else {
        Dest = VarAsType(Src, VarType);
    }
}

Variant TypeCast(const Variant& Src, TVarType VarType)
{
    // An object target is settled first, because an integer must be looked up as a live handle and
    // not just carried over.
    if (VarType == PasObjectVarType())
        return ObjectToVariant(HandleToObject(Src));
    Int64 ordinal = 0;
    const bool ordinalSource = PayloadOrdinal(Src, ordinal) || IsOrdinalKind(Src.Type());
    // Both sides must be ordinal for the value to be reinterpreted. A set holding elements 0 and 2
    // casts to the integer 5 and to the Boolean True. With a text or floating type on either side,
    // the ordinary Variant conversion below applies.
    if (ordinalSource && IsOrdinalKind(VarType)) {
        // PayloadOrdinal has filled in ordinal for the custom kinds only; a plain number or
        // Boolean is read here.
        if (IsOrdinalKind(Src.Type()))
            ordinal = Src.AsInt64();
        return VarType == varBoolean ? Variant(ordinal != 0) : CutToWidth(ordinal, VarType);
    }
    return VarAsType(Src, VarType);
}

/*
 * Turns the Variants of a script call into native values and back: texts, enumeration ordinals,
 * points and rectangles, handles, open arrays and raw scalar bytes. Drawing handles share one
 * table for the whole program: HandleToScript fills it, ScriptToHandle looks numbers up in it and
 * ForgetHandle blanks an entry, so a handle has to be forgotten when it is freed. RawOf,
 * HasRawData and FromRaw work on the same set of type codes and must agree on the byte width of
 * each.
 */
#include "interp/units/UnitSupport.h"

#include "interp/Records.h"
#include "platform/core/StringList.h"
#include "platform/core/Strings.h"
#include "platform/rtti/Component.h"

#include <cstring>
#include <unordered_map>

namespace pasunit {

Char CharArg(const TPasInterpreterArgs& a, Integer i)
{
    const String text = TextArg(a, i);
    return text.empty() ? '\0' : text[0];
}

String PCharArg(const TPasInterpreterArgs& a, Integer i)
{
    String text = TextArg(a, i);
    const size_t end = text.find('\0');
    if (end != String::npos)
        text.resize(end);
    return text;
}

void NilArgument(const TPasInterpreterArgs& a, TClass Required)
{
    throw EAccessViolation("Access violation: '%s' needs a %s, not nil", {a.Identifier, Required->Name});
}

namespace {

// The memory of a record value of the record type Type.
const void* RecordOfType(const Variant& V, const char* Type)
{
    // Comes first because it refuses a value that is no record; only then can the holder be read
    // for its type name.
    const void* memory = VariantToRecord(V);
    const TPasInterpreterRecHolder* holder = VariantToRecHolder(V);
    if (!SameText(holder->RecordType, Type))
        PasInterpreterErrorN2(183, -1, holder->RecordType, Type);
    return memory;
}

// The drawing handles scripts were given, both ways.
struct HandleTable {
    std::unordered_map<const void*, Integer> numbers;
    std::vector<void*> handles;   // number n is handles[n - 1]
};

HandleTable& Handles()
{
    // Created at the first call and kept until the program ends, so a number means the same handle
    // to every script.
    static HandleTable table;
    return table;
}

} // namespace

Byte EnumOrdinal(const Variant& V, PTypeInfo Type)
{
    // The cast comes before the check, so only the low 8 bits count: 257 is taken as 1, and -1
    // becomes 255, which is refused unless the enumeration has 256 names.
    const Byte ordinal = Byte(V.AsInteger());
    if (ordinal >= Type->EnumNames.size())
        throw ERangeError("%s has the values 0 to %d, not %d",
                          {Type->Name, Integer(Type->EnumNames.size()) - 1, Integer(ordinal)});
    return ordinal;
}

TPoint PointOf(const Variant& V) { return *static_cast<const TPoint*>(RecordOfType(V, "TPoint")); }
TRect RectOf(const Variant& V) { return *static_cast<const TRect*>(RecordOfType(V, "TRect")); }
Variant PointValue(const TPoint& P) { return RecordValueOf("TPoint", P); }
Variant RectValue(const TRect& R) { return RecordValueOf("TRect", R); }

Integer WindowToScript(HWND Wnd) { return Integer(Cardinal(reinterpret_cast<uintptr_t>(Wnd))); }
// Widening through Cardinal fills the upper half with zeros. A script value of -1 becomes
// 0xFFFFFFFF, not an address with all 64 bits set.
HWND ScriptToWindow(Integer Value) { return reinterpret_cast<HWND>(uintptr_t(Cardinal(Value))); }

Integer HandleToScript(const void* Handle)
{
    if (!Handle)
        return 0;
    HandleTable& t = Handles();
    // emplace leaves a known handle alone, so it keeps its first number. A new one gets the table
    // size plus 1: the first is 1, which leaves 0 for null.
    auto [it, added] = t.numbers.emplace(Handle, Integer(t.handles.size() + 1));
    if (added)
        t.handles.push_back(const_cast<void*>(Handle));
    return it->second;
}

void* ScriptToHandle(Integer Value)
{
    const HandleTable& t = Handles();
    return Value > 0 && size_t(Value) <= t.handles.size() ? t.handles[size_t(Value) - 1] : nullptr;
}

void ForgetHandle(const void* Handle)
{
    HandleTable& t = Handles();
    const auto it = t.numbers.find(Handle);
    if (it == t.numbers.end())
        return;
    // The slot is blanked, not removed, because numbers are positions. With three handles,
    // forgetting number 2 keeps number 3 valid and the next new handle gets 4. If the same address
    // turns up again, it gets a new number too.
    t.handles[size_t(it->second) - 1] = nullptr;
    t.numbers.erase(it);
}

void NoTarget(const TPasInterpreterArgs& a)
{
    throw EAccessViolation("Access violation: '%s' of a nil object", {a.Identifier});
}

TComponent* OwnerArg(const TPasInterpreterArgs& a, Integer i) { return ObjectArgAs<TComponent>(a, i); }

void PersistentAssign(Variant&, TPasInterpreterArgs& a)
{
    // Resolved before the source, so a call on nil is reported as such whatever the argument is.
    TPersistent& self = Self<TPersistent>(a);
    // The framework's string lists are persistent objects whose AssignTo knows no other
    // class; the platform keeps them outside its persistent classes, so the error is
    // raised here as the list would raise it.
    if (const auto* lines = dynamic_cast<const TStrings*>(ObjectArg(a, 0)))
        plat::AssignError(lines, &self);
    self.Assign(ObjectArgAs<TPersistent>(a, 0));
}

std::vector<Variant> OpenArrayValues(TPasInterpreterArgs& a, Integer i)
{
    // Selects the argument, so it has to run before the entries and their count are read.
    a.OpenArray(i);
    std::vector<Variant> values;
    const TVarRec* entries = a.OpenArrayEntries();
    for (Integer k = 0; k < a.OpenArrayCount; ++k) {
        const TVarRec& e = entries[k];
        switch (e.kind) {
        case TVarRec::vtInteger: values.emplace_back(Integer(e.i64)); break;
        case TVarRec::vtExtended: values.emplace_back(e.ext); break;
        case TVarRec::vtBoolean: values.emplace_back(e.i64 != 0); break;
        default: values.push_back(*e.var); break;
        }
    }
    return values;
}

String FormatOpenArray(const String& Fmt, TPasInterpreterArgs& a, Integer i)
{
    a.OpenArray(i);
    return Format(Fmt, a.OpenArrayEntries(), a.OpenArrayCount);
}

Variant IntegerValue(Int64 v)
{
    // 2147483647 stays a 32-bit Integer; 2147483648 becomes an Int64.
    if (v >= INT32_MIN && v <= INT32_MAX)
        return Variant(Integer(v));
    return Variant(v);
}

std::vector<Word> Params(Integer Count, std::initializer_list<Integer> ByRef)
{
    // Params(0) still gives one 0, the list for members without parameters. Params(3, {1}) gives
    // 0, PasVarByRef, 0; the positions count from 0 and must be below Count.
    std::vector<Word> words(size_t(Count > 0 ? Count : 1), 0);
    for (Integer i : ByRef)
        words[size_t(i)] = PasVarByRef;
    return words;
}

void TUnitRegistrar::Indexed(TClass Cls, const String& Name, TPasInterpreterGetter Get,
                             TPasInterpreterSetter Set, bool IsDefault)
{
    // A null Set leaves the property read-only. The default property is a second registration
    // without a name, using the same getter and setter.
    a_.AddIndexedGet(Cls, Name, Get, 1, Params(1), 0);
    if (Set)
        a_.AddIndexedSet(Cls, Name, Set, 1, {1});
    if (!IsDefault)
        return;
    a_.AddDefaultGet(Cls, Get, 1, Params(1), 0);
    if (Set)
        a_.AddDefaultSet(Cls, Set, 1, {1});
}

namespace {

template <class T>
void Put(RawScalar& raw, T value)
{
    static_assert(sizeof(T) <= sizeof(raw.bytes));
    std::memcpy(raw.bytes, &value, sizeof(T));
    raw.size = Integer(sizeof(T));
}

template <class T>
T Take(const RawScalar& raw)
{
    T value;
    std::memcpy(&value, raw.bytes, sizeof(T));
    return value;
}

} // namespace

RawScalar RawOf(const Variant& v)
{
    RawScalar raw;
    switch (v.Type()) {
    case varSmallint: Put(raw, SmallInt(v.AsInt64())); break;
    case varInteger: Put(raw, Integer(v.AsInt64())); break;
    case varSingle: Put(raw, Single(v.AsDouble())); break;
    case varDouble:
    case varDate: Put(raw, v.AsDouble()); break;
    case varCurrency: Put(raw, v.AsCurrency().Scaled()); break;
    // True is stored as a 16-bit -1, two bytes of FF, and False as two zero bytes.
    case varBoolean: Put(raw, SmallInt(v.AsBoolean() ? -1 : 0)); break;
    case varShortInt: Put(raw, ShortInt(v.AsInt64())); break;
    case varByte: Put(raw, Byte(v.AsInt64())); break;
    case varWord: Put(raw, Word(v.AsInt64())); break;
    case varLongWord: Put(raw, Cardinal(v.AsInt64())); break;
    case varInt64: Put(raw, v.AsInt64()); break;
    default: break;
    }
    return raw;
}

bool HasRawData(TVarType Type)
{
    switch (Type) {
    case varSmallint: case varInteger: case varSingle: case varDouble: case varDate: case varCurrency:
    case varBoolean: case varShortInt: case varByte: case varWord: case varLongWord: case varInt64:
        return true;
    default:
        return false;
    }
}

// Reads as many bytes as Type needs without looking at Raw.size. The default branch treats every
// other type code as Int64, so HasRawData has to be asked first.
Variant FromRaw(TVarType Type, const RawScalar& Raw)
{
    switch (Type) {
    case varSmallint: return Variant(Take<SmallInt>(Raw));
    case varInteger: return Variant(Take<Integer>(Raw));
    case varSingle: return Variant(Take<Single>(Raw));
    case varDouble: return Variant(Take<Double>(Raw));
    case varDate: return VarFromDateTime(Take<Double>(Raw));
    case varCurrency: return Variant(Currency::FromScaled(Take<Int64>(Raw)));
    // Any non-zero word counts as True, not just the -1 that RawOf writes.
    case varBoolean: return Variant(Take<SmallInt>(Raw) != 0);
    case varShortInt: return Variant(Take<ShortInt>(Raw));
    case varByte: return Variant(Take<Byte>(Raw));
    case varWord: return Variant(Take<Word>(Raw));
    case varLongWord: return Variant(Take<Cardinal>(Raw));
    default: return Variant(Take<Int64>(Raw));
    }
}

} // namespace pasunit

// What the script units share (this folder's own header): reading the arguments of a
// call by kind, the object a call is made on, and registering members with the type
// words every unit passes (0 for each parameter, PasVarByRef for var parameters, the
// list [0] for members without parameters, result type 0).
#pragma once

#include "interp/Adapter.h"
#include "interp/Errors.h"
#include "platform/rtti/TypInfo.h"

struct HWND__;
using HWND = HWND__*;
class TComponent;

#include <initializer_list>
#include <utility>
#include <vector>

namespace pasunit {

// ---- arguments by kind (the framework's Variant conversions) ----
inline const Variant& Arg(const TPasInterpreterArgs& a, Integer i) { return a.Values[size_t(i)]; }
// The integer of an argument; an object, pointer or set gives its handle, address or mask.
inline Variant OrdinalArg(const TPasInterpreterArgs& a, Integer i)
{
    Int64 payload = 0;
    return PayloadOrdinal(Arg(a, i), payload) ? Variant(payload) : Arg(a, i);
}
inline Integer IntArg(const TPasInterpreterArgs& a, Integer i) { return OrdinalArg(a, i).AsInteger(); }
inline Int64 Int64Arg(const TPasInterpreterArgs& a, Integer i) { return OrdinalArg(a, i).AsInt64(); }
inline Double FloatArg(const TPasInterpreterArgs& a, Integer i) { return Arg(a, i).AsDouble(); }
inline bool BoolArg(const TPasInterpreterArgs& a, Integer i) { return Arg(a, i).AsBoolean(); }
inline String TextArg(const TPasInterpreterArgs& a, Integer i) { return Arg(a, i).AsString(); }
inline Currency CurrArg(const TPasInterpreterArgs& a, Integer i) { return Arg(a, i).AsCurrency(); }
// The first character of the text; #0 for the empty text.
Char CharArg(const TPasInterpreterArgs& a, Integer i);
// A character pointer: the text up to its first #0 (what a routine reading a
// zero-terminated buffer sees).
String PCharArg(const TPasInterpreterArgs& a, Integer i);
inline void* PointerArg(const TPasInterpreterArgs& a, Integer i) { return VariantToPointer(Arg(a, i)); }
inline TObject* ObjectArg(const TPasInterpreterArgs& a, Integer i) { return VariantToObject(Arg(a, i)); }

// The object of a value put through the class cast to T: nil passes, an object of
// another class raises EInvalidCast.
template <class T>
T* ObjectAs(const Variant& V)
{
    TObject* obj = VariantToObject(V);
    if (!obj)
        return nullptr;
    T* typed = dynamic_cast<T*>(obj);
    if (!typed)
        throw EInvalidCast();
    return typed;
}
template <class T>
T* ObjectArgAs(const TPasInterpreterArgs& a, Integer i)
{
    return ObjectAs<T>(Arg(a, i));
}

// An object argument that must be there: nil is the access violation using it would be.
[[noreturn]] void NilArgument(const TPasInterpreterArgs& a, TClass Required);
template <class T>
T& Required(const TPasInterpreterArgs& a, Integer i)
{
    T* obj = ObjectArgAs<T>(a, i);
    if (!obj)
        NilArgument(a, T::StaticClass());
    return *obj;
}

// A value of an enumeration passed as a Byte (its low 8 bits): ERangeError for a value
// the enumeration does not have, which would put the property out of its range.
Byte EnumOrdinal(const Variant& V, PTypeInfo Type);
template <class E>
E EnumOf(const Variant& V)
{
    return E(EnumOrdinal(V, TaloEnumInfo(E{})));
}
template <class E>
E EnumArg(const TPasInterpreterArgs& a, Integer i)
{
    return EnumOf<E>(Arg(a, i));
}
// A set of up to 32 elements as a script value, and the low Bits bits of a set value.
template <class E>
Variant SetValue(Set<E> S)
{
    return SetToVariant(Cardinal(S.Mask()));
}
template <class E>
Set<E> SetOf(const Variant& V, Integer Bits)
{
    return Set<E>::FromMask(VariantToSet(V) & (Bits >= 32 ? 0xFFFFFFFFu : (1u << Bits) - 1));
}

// Points and rectangles: record values of the Windows unit's TPoint and TRect (error
// 109 for a value that is no record, 183 for a record of another type), and new record
// values holding copies.
TPoint PointOf(const Variant& V);
TRect RectOf(const Variant& V);
inline TPoint PointArg(const TPasInterpreterArgs& a, Integer i) { return PointOf(Arg(a, i)); }
inline TRect RectArg(const TPasInterpreterArgs& a, Integer i) { return RectOf(Arg(a, i)); }
Variant PointValue(const TPoint& P);
Variant RectValue(const TRect& R);

// Native handles as script integers. Window handles are 32-bit numbers already and
// travel as they are. Drawing handles (device contexts, fonts, bitmaps, cursors...) are
// addresses: each gets a number of its own the first time a script sees it, and a
// number no handle was given reads back as none (null), so a script can only hand the
// platform handles it was given, which the platform checks before it uses them.
Integer WindowToScript(HWND Wnd);
HWND ScriptToWindow(Integer Value);
inline HWND WindowArg(const TPasInterpreterArgs& a, Integer i) { return ScriptToWindow(IntArg(a, i)); }
Integer HandleToScript(const void* Handle);
void* ScriptToHandle(Integer Value);
// A handle that is freed: its number reads as none from now on.
void ForgetHandle(const void* Handle);
template <class H>
H HandleArg(const TPasInterpreterArgs& a, Integer i)
{
    return static_cast<H>(ScriptToHandle(IntArg(a, i)));
}
template <class H>
H HandleOfValue(const Variant& V)
{
    return static_cast<H>(ScriptToHandle(V.AsInteger()));
}
// A handle written to a member that takes only live ones: a non-zero number naming no
// live handle (never given, or freed since) raises E with Refusal, the framework's answer
// to a handle it does not know, instead of being taken for "no handle"; 0 is none.
template <class H, class E>
H LiveHandleOfValue(const Variant& V, const char* Refusal)
{
    const H handle = HandleOfValue<H>(V);
    if (!handle && V.AsInteger() != 0)
        throw E(Refusal);
    return handle;
}

// The object the member is called on. A member of instances called on a class (or on
// nil) has no object: the access violation the call would be.
[[noreturn]] void NoTarget(const TPasInterpreterArgs& a);
template <class T>
T& Self(const TPasInterpreterArgs& a)
{
    T* obj = dynamic_cast<T*>(a.Obj);
    if (!obj)
        NoTarget(a);
    return *obj;
}

// Copies text into the string argument i the way a routine filling a character buffer
// of BufSize characters does: Copy(Buffer, Size) writes at most Size - 1 characters and
// a #0 and answers how many it wrote. The buffer is a fresh one, no longer than the
// string (the argument converted to one) and its terminating #0; where the argument holds
// a text, what was written is laid over its start, which keeps its length and goes back to
// the script's variable by reference. An argument of any other kind is left as it was.
// Answers the count.
template <class F>
Integer CopyIntoTextArg(TPasInterpreterArgs& a, Integer i, Integer BufSize, F Copy)
{
    String text = TextArg(a, i);
    const Integer room = BufSize < Integer(text.size()) + 1 ? BufSize : Integer(text.size()) + 1;
    if (room <= 0)
        return 0;
    std::vector<char> buffer(size_t(room), '\0');
    const Integer count = Copy(buffer.data(), room);
    // The characters and their #0, as far as the string reaches.
    const size_t written = size_t(count) + 1 < text.size() ? size_t(count) + 1 : text.size();
    if (a.Values[size_t(i)].Type() == varString) {
        text.replace(0, written, buffer.data(), written);
        a.Values[size_t(i)] = text;
    }
    return count;
}

// The owner argument of a constructor: a component or nil (EInvalidCast otherwise).
TComponent* OwnerArg(const TPasInterpreterArgs& a, Integer i);
// Create(AOwner) of a component class: an instance of exactly C with that owner.
template <class C>
void CreateOwned(Variant& Value, TPasInterpreterArgs& Args)
{
    Value = ObjectToVariant(new C(OwnerArg(Args, 0)));
}

// Assign (Source: TPersistent) of every persistent class: the class's own Assign. A
// string list is a persistent source too, which none of these classes takes.
void PersistentAssign(Variant& Value, TPasInterpreterArgs& Args);

// The elements of the open array at argument i (an array constructor or a script array
// of one dimension, at most 33 elements).
std::vector<Variant> OpenArrayValues(TPasInterpreterArgs& a, Integer i);
// Format with the open array at argument i as its arguments.
String FormatOpenArray(const String& Fmt, TPasInterpreterArgs& a, Integer i);

// A routine of texts as a script routine: F gets the call's first arguments as texts,
// and its result is the call's result.
template <class F>
struct TTextRoutineArity;
template <class R, class... A>
struct TTextRoutineArity<R (*)(A...)> {
    static constexpr size_t value = sizeof...(A);
};
template <auto F>
void TextRoutine(Variant& v, TPasInterpreterArgs& a)
{
    constexpr size_t arity = TTextRoutineArity<decltype(F)>::value;
    [&]<size_t... I>(std::index_sequence<I...>) {
        v = F(TextArg(a, Integer(I))...);
    }(std::make_index_sequence<arity>{});
}

// A 64-bit count as a script value: a 32-bit integer while it fits, else a 64-bit one.
Variant IntegerValue(Int64 v);

// ---- registration ----
// The type words of Count parameters (one 0 when there are none), by reference at the
// positions listed.
std::vector<Word> Params(Integer Count, std::initializer_list<Integer> ByRef = {});

// Registers members of one unit on an adapter.
class TUnitRegistrar {
public:
    TUnitRegistrar(TPasInterpreterAdapter& Adapter, const String& UnitName) : a_(Adapter), unit_(UnitName) {}

    TPasInterpreterAdapter& Adapter() const { return a_; }
    // A class under its name; Parent places it in the look-up's class tree where the
    // framework's parent is not the platform's (TPasInterpreterAdapter::AddClassParent).
    void Class(TClass Cls, const String& Name, TClass Parent = nullptr)
    {
        a_.AddClass(unit_, Cls, Name);
        if (Parent)
            a_.AddClassParent(Cls, Parent);
    }
    void Function(const String& Name, TPasInterpreterGetter Get, Integer Count = 0,
                  std::initializer_list<Integer> ByRef = {})
    {
        a_.AddFunction(unit_, Name, Get, Count, Params(Count, ByRef), 0);
    }
    void Get(TClass Cls, const String& Name, TPasInterpreterGetter Get, Integer Count = 0,
             std::initializer_list<Integer> ByRef = {})
    {
        a_.AddGet(Cls, Name, Get, Count, Params(Count, ByRef), 0);
    }
    void Set(TClass Cls, const String& Name, TPasInterpreterSetter Set) { a_.AddSet(Cls, Name, Set, 0, Params(0)); }
    // A property read and written without arguments.
    void Property(TClass Cls, const String& Name, TPasInterpreterGetter Get, TPasInterpreterSetter Set)
    {
        this->Get(Cls, Name, Get);
        this->Set(Cls, Name, Set);
    }
    // An indexed property read and write (one index), and optionally the default one.
    void Indexed(TClass Cls, const String& Name, TPasInterpreterGetter Get, TPasInterpreterSetter Set,
                 bool IsDefault = false);
    void Const(const String& Name, const Variant& Value) { a_.AddConst(unit_, Name, Value); }
    // Constants of 32-bit integer values.
    void Constants(std::initializer_list<std::pair<const char*, Integer>> Values)
    {
        for (const auto& [name, value] : Values)
            Const(name, value);
    }

private:
    TPasInterpreterAdapter& a_;
    String unit_;
};

// The raw data of a scalar value (a number, a Boolean, a date), low byte first, as the
// framework keeps it in memory: what Move copies and FileRead and FileWrite transfer.
// Size 0 for a value that has none (Empty, Null, texts, arrays, the interpreter's kinds).
struct RawScalar {
    Byte bytes[8]{};
    Integer size = 0;
};
RawScalar RawOf(const Variant& v);
// True for the kinds of value that have raw data.
bool HasRawData(TVarType Type);
// A value of kind Type (one that has raw data) made of Raw.
Variant FromRaw(TVarType Type, const RawScalar& Raw);

} // namespace pasunit

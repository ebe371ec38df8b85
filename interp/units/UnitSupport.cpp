#include "interp/units/UnitSupport.h"

#include "interp/Records.h"
#include "platform/core/StringList.h"
#include "platform/core/Strings.h"
#include "platform/rtti/Component.h"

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
    static HandleTable table;
    return table;
}

} // namespace

Byte EnumOrdinal(const Variant& V, PTypeInfo Type)
{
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
HWND ScriptToWindow(Integer Value) { return reinterpret_cast<HWND>(uintptr_t(Cardinal(Value))); }

Integer HandleToScript(const void* Handle)
{
    if (!Handle)
        return 0;
    HandleTable& t = Handles();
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
    if (v >= INT32_MIN && v <= INT32_MAX)
        return Variant(Integer(v));
    return Variant(v);
}

std::vector<Word> Params(Integer Count, std::initializer_list<Integer> ByRef)
{
    std::vector<Word> words(size_t(Count > 0 ? Count : 1), 0);
    for (Integer i : ByRef)
        words[size_t(i)] = PasVarByRef;
    return words;
}

void TUnitRegistrar::Indexed(TClass Cls, const String& Name, TPasInterpreterGetter Get,
                             TPasInterpreterSetter Set, bool IsDefault)
{
    a_.AddIndexedGet(Cls, Name, Get, 1, Params(1), 0);
    if (Set)
        a_.AddIndexedSet(Cls, Name, Set, 1, {1});
    if (!IsDefault)
        return;
    a_.AddDefaultGet(Cls, Get, 1, Params(1), 0);
    if (Set)
        a_.AddDefaultSet(Cls, Set, 1, {1});
}

} // namespace pasunit

#include "interp/units/UnitSupport.h"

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

void NoTarget(const TPasInterpreterArgs& a)
{
    throw EAccessViolation("Access violation: '%s' of a nil object", {a.Identifier});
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

/*
 * Carries one call from the interpreter to a routine: Clear resets the block, Add appends the
 * arguments, SetTarget records what the called name is qualified by, and CheckArgs compares the
 * block with the routine's declaration. Count says how many entries of the fixed-size Values and
 * VarNames belong to the current call. OpenArray turns one of those arguments into a separate list
 * and leaves the arguments themselves unchanged.
 */
#include "interp/Args.h"

#include "interp/Arrays.h"
#include "interp/Errors.h"
#include "interp/Records.h"
#include "platform/core/ComObj.h"

TPasInterpreterArgs::TPasInterpreterArgs() = default;
TPasInterpreterArgs::~TPasInterpreterArgs() = default;

void TPasInterpreterArgs::Clear()
{
    // Entries of Values and VarNames stay in place; with Count at 0 they no longer belong to a
    // call, and Add overwrites them one by one.
    Count = 0;
    Obj = nullptr;
    ObjClass = nullptr;
    ObjType = 0;
    HasVarArgs = false;
    Indexed = false;
    IndexConsumed = false;
    ObjHolder.Clear();
}

void TPasInterpreterArgs::Add(const Variant& Value, const String& VarName)
{
    if (Count >= PasMaxItems)
        PasInterpreterError(181, -1);
    Values[size_t(Count)] = Value;
    // Stored even when empty, since a name left from an earlier call would make CheckArgs take a
    // literal for a variable.
    VarNames[size_t(Count)] = VarName;
    ++Count;
}

void TPasInterpreterArgs::SetTarget(const Variant& Value)
{
    Obj = nullptr;
    ObjClass = nullptr;
    ObjType = Value.Type();
    ObjHolder = Unassigned();
    if (ObjType == PasObjectVarType()) {
        Obj = VariantToObject(Value);
    } else if (ObjType == PasClassVarType()) {
        ObjClass = VariantToClass(Value);
    } else if (TPasInterpreterRecHolder* holder = VariantToRecHolder(Value)) {
        Obj = holder;
        // Obj is a bare pointer to what the value holds, so this copy has to stay for as long as
        // Obj is used.
        ObjHolder = Value;
    } else if (TPasInterpreterInterface* intf = VariantToInterface(Value)) {
        Obj = intf;
        ObjHolder = Value;
    } else if (VarToDispatch(Value)) {
        ObjHolder = Value;
    } else {
        ObjType = 0;
    }
}

void TPasInterpreterArgs::CheckArgs(Integer ParamCount, const TPasParamTypes& Types)
{
    if (ParamCount == -1)
        return;
    if (Count > ParamCount)
        PasInterpreterError(181, -1);
    if (Count < ParamCount)
        PasInterpreterError(182, -1);
    ParamTypes = Types;
    HasVarArgs = false;
    // A variable X passed to a by-reference parameter sets the flag; a literal in the same place
    // has an empty name and does not.
    for (Integer i = 0; i < Count; ++i)
        if (!VarNames[size_t(i)].empty() && (ParamTypes[size_t(i)] & PasVarByRef))
            HasVarArgs = true;
}

void TPasInterpreterArgs::OpenArray(Integer Index)
{
    if (Index < 0 || Index >= Count)
        PasInterpreterError(182, -1);
    if (!openArrayValues_)
        openArrayValues_ = std::make_unique<TValueArray>();
    TValueArray& values = *openArrayValues_;
    const Variant source = Values[size_t(Index)];
    Integer n = 0;
    const char* const oneDimensional = "Sorry.For one-dimensional arrays only.";
    if (TPasInterpreterArrayRec* a = VariantToArray(source)) {
        if (a->DimCount != 1)
            throw Exception(oneDimensional);
        // The buffer has PasMaxItems places, so the size is tested before the first element is
        // copied.
        if (a->ElementCount > PasMaxItems)
            PasInterpreterError(181, -1);
        n = a->ElementCount;
        for (Integer k = 0; k < n; ++k)
            ArrayGetElement({a->LowBounds[0] + k}, *a, values[size_t(k)]);
    } else {
        if (!VarIsArray(source))
            throw EVariantNotAnArrayError();
        if (VarArrayDimCount(source) != 1)
            throw Exception(oneDimensional);
        const Integer low = VarArrayLowBound(source, 1);
        // Bounds 1..3 give n = 3, and the loop then reads indices 1, 2 and 3.
        n = VarArrayHighBound(source, 1) - low + 1;
        if (n > PasMaxItems)
            PasInterpreterError(181, -1);
        for (Integer k = 0; k < n; ++k)
            values[size_t(k)] = source.GetElement({low + k});
    }
    openArray_.clear();
    for (Integer k = 0; k < n; ++k) {
        const Variant& e = values[size_t(k)];
        switch (e.Type()) {
        case varSmallint:
        case varInteger: openArray_.emplace_back(e.AsInteger()); break;
        case varDouble:
        case varCurrency: openArray_.emplace_back(e.AsDouble()); break;
        case varBoolean: openArray_.emplace_back(e.AsBoolean()); break;
        default: openArray_.emplace_back(e); break;
        }
    }
    OpenArrayCount = n;
}

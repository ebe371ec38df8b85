// What the registration modules share: the arguments of a member call as host values.
// Internal to the modules library.
#pragma once

#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "script/HostClasses.h"

namespace scmodule {

// The object argument i of the call: nullptr for nil; EInvalidCast for an object of
// another class.
template <class T>
T* ObjectArg(const TscMethodHelper* caller, Integer i)
{
    TObject* obj = ScriptObjectOf(caller->ArgValue(i));
    if (!obj)
        return nullptr;
    T* typed = dynamic_cast<T*>(obj);
    if (!typed)
        throw EInvalidCast(Format("%s: argument %d is a %s, not a %s",
                                  {caller->ItemName, i + 1, obj->ClassName(), T::StaticClass()->Name}));
    return typed;
}

// The same where nil is no answer: the call raises instead of working on nothing.
template <class T>
T& RequiredArg(const TscMethodHelper* caller, Integer i)
{
    T* obj = ObjectArg<T>(caller, i);
    if (!obj)
        throw Exception(Format("%s: argument %d must be a %s, not nil",
                               {caller->ItemName, i + 1, T::StaticClass()->Name}));
    return *obj;
}

inline String StrArg(const TscMethodHelper* caller, Integer i)
{
    return caller->ArgValue(i).AsString();
}

inline Integer IntArg(const TscMethodHelper* caller, Integer i)
{
    return caller->ArgValue(i).AsInteger();
}

} // namespace scmodule

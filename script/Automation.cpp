/*
 * Calls members of automation objects by name: the parameters' values are gathered into one list
 * and passed to plat::DispatchInvoke with BaseValue as the object. BaseValue and the parameters
 * must therefore be set before each read or write, which the walk of a chain does.
 */
#include "script/Automation.h"

#include "platform/core/ComObj.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"

namespace {

// The parameters' values in order, then the value stored by a put.
std::vector<Variant> Arguments(const TscCustomVariable& call, const Variant* stored)
{
    std::vector<Variant> args;
    // The stored value counts against the limit as well: with scMaxAutomationArgs at 64, a put can
    // carry 63 indexes and its value.
    const Integer count = call.ParamCount() + (stored ? 1 : 0);
    if (count > scMaxAutomationArgs)
        throw Exception(Format("%s: an automation call passes at most %d arguments, not %d",
                               {call.ItemName, scMaxAutomationArgs, count}));
    for (Integer i = 0; i < call.ParamCount(); ++i)
        args.push_back(call.Param(i)->ReadValue());
    if (stored)
        args.push_back(*stored);
    return args;
}

} // namespace

TscOLEHelper::TscOLEHelper(const String& memberName) : TscCustomHelper(memberName, "", scVariant)
{
}

Variant TscOLEHelper::ReadValue()
{
    const std::vector<Variant> args = Arguments(*this, nullptr);
    const Word flags = WantsResult ? DISPATCH_METHOD | DISPATCH_PROPERTYGET : DISPATCH_METHOD;
    return plat::DispatchInvoke(BaseValue, ItemName, flags, args, WantsResult);
}

void TscOLEHelper::WriteValue(const Variant& value)
{
    const std::vector<Variant> args = Arguments(*this, &value);
    plat::DispatchInvoke(BaseValue, ItemName, DISPATCH_PROPERTYPUT, args, false);
}

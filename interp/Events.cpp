/*
 * Lets a native event run a script routine through a bridge object. CreateEventMethod looks up the
 * bridge class registered for an event type, creates the object and tells it through Init what to
 * run. CallFunction then loads the event's parameters into an argument block and has Owner call
 * the routine.
 */
#include "interp/Events.h"

#include "interp/Adapter.h"
#include "interp/Errors.h"
#include "interp/Expression.h"

void TPasInterpreterEvent::Init(TPasInterpreterExpression* AOwner, TObject* AInstance, const String& AUnitName,
                                const String& AFunctionName)
{
    // Owner and Instance are plain pointers that the bridge does not own, so what they point to
    // must still exist when the event fires.
    Owner = AOwner;
    Instance = AInstance;
    UnitName = AUnitName;
    FunctionName = AFunctionName;
}

TPasInterpreterArgs& TPasInterpreterEvent::Args()
{
    if (!args_)
        args_ = std::make_unique<TPasInterpreterArgs>();
    return *args_;
}

void TPasInterpreterEvent::CallFunction(TPasInterpreterArgs* Args, std::initializer_list<Variant> Params,
                                        Variant& Result)
{
    // The parameter Args hides the method of that name, hence this->Args(). By-reference results
    // must be read from the block before the next call refills it.
    TPasInterpreterArgs& block = Args ? *Args : this->Args();
    block.Clear();
    for (const Variant& p : Params)
        block.Add(p);
    Owner->CallScriptFunctionIn(Instance, UnitName, FunctionName, &block, {}, Result);
}

std::unique_ptr<TPasInterpreterEvent> TPasInterpreterAdapter::CreateEventMethod(
    const String& UnitName, const String& FunctionName, const String& EventType,
    TPasInterpreterExpression* AOwner, TObject* AInstance, String& Code)
{
    const TPasInterpreterEventDesc* entry = eventHandlerList_.FindFirst(EventType);
    if (!entry)
        return nullptr;
    std::unique_ptr<TObject> made(entry->EventClass && entry->EventClass->Factory
                                      ? entry->EventClass->Factory(nullptr)
                                      : nullptr);
    // A missing class, a missing factory and an object of another class all end here, as
    // dynamic_cast of null gives null; made frees the object when the error is raised.
    if (!dynamic_cast<TPasInterpreterEvent*>(made.get()))
        PasInterpreterErrorN(2, -1, "the bridge of event type '" + EventType + "' is no event handler class");
    std::unique_ptr<TPasInterpreterEvent> bridge(static_cast<TPasInterpreterEvent*>(made.release()));
    bridge->Init(AOwner, AInstance, UnitName, FunctionName);
    Code = entry->Code;
    return bridge;
}

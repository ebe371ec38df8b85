// Script routines as handlers of native events. A native object can only call a method
// of its event's own signature, so a bridge object sits between the two: a descendant
// of TPasInterpreterEvent that publishes one handler method per event type it serves
// (registered with TPasInterpreterAdapter::AddEventHandler under the event type's name
// and the method's name). When the object fires the event, the handler method packs the
// event's parameters into values, calls CallFunction, and hands by-reference parameters
// and the result back.
#pragma once

#include "interp/Args.h"

#include <initializer_list>
#include <memory>

class TPasInterpreterExpression;

class TPasInterpreterEvent : public TObject {
    TALO_CLASS(TPasInterpreterEvent, TObject)
public:
    // Bridges are created through their class reference, then given what they run.
    TPasInterpreterEvent() = default;
    void Init(TPasInterpreterExpression* AOwner, TObject* AInstance, const String& AUnitName,
              const String& AFunctionName);

    // The argument block of every firing, made on first use.
    TPasInterpreterArgs& Args();
    // Runs the script routine with Params (in Args, or in the bridge's own block when
    // Args is nil, cleared first): a by-reference parameter's final value comes back in
    // the block's Values; Result receives the routine's result. The routine's errors
    // pass to the code that fired the event.
    void CallFunction(TPasInterpreterArgs* Args, std::initializer_list<Variant> Params, Variant& Result);

    // The program or unit that runs the routine, the instance it runs for, the routine.
    TPasInterpreterExpression* Owner = nullptr;
    TObject* Instance = nullptr;
    String UnitName;
    String FunctionName;

private:
    std::unique_ptr<TPasInterpreterArgs> args_;
};

/*
 * Carries host events into script procedures and brings the results back. Connect builds a bridge
 * with its class's factory, lets Attach hook a lambda into the event property, and then gives the
 * bridge to the script's item list. When the event fires, the lambda turns the arguments into
 * Variants, CallScriptHandler runs the procedure, and reference arguments are copied back by
 * position. Two shared registries support this: the set of live bridges, which tells a bridge from
 * another event target, and the stack of source handles whose handlers are running.
 */
#include "script/EventBridges.h"

#include "platform/rtti/TypInfo.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Forms.h"
#include "script/Script.h"

#include <algorithm>
#include <unordered_set>

namespace {

// The bridges alive: an event's object is taken for a bridge only when it is one.
std::unordered_set<const TObject*>& LiveBridges()
{
    // Built on first use, so it exists before the first bridge registers itself.
    static std::unordered_set<const TObject*> bridges;
    return bridges;
}

// The handles of the objects whose event handlers run, once per running handler.
std::vector<Cardinal>& RunningSources()
{
    // Events can nest, so this works as a stack: a handler that triggers another event adds a
    // second entry, and both count until they return.
    static std::vector<Cardinal> sources;
    return sources;
}

// True when freeing `freed` frees `obj` too: it is obj, obj's owner or the parent
// control obj is placed on, or one of theirs.
bool GoesWith(const TObject* obj, const TObject* freed)
{
    // Ends the climb at a control without a parent or a component without an owner.
    if (!obj)
        return false;
    if (obj == freed)
        return true;
    // Parent and owner chains are both climbed: a button placed on a panel but owned by the form
    // goes with either of them.
    if (const auto* control = dynamic_cast<const TControl*>(obj); control && GoesWith(control->GetParent(), freed))
        return true;
    const auto* component = dynamic_cast<const TComponent*>(obj);
    return component && GoesWith(component->GetOwner(), freed);
}

Variant Sender(TObject* sender)
{
    return VarFromObject(sender);
}

Variant ShiftValue(TShiftState shift)
{
    // The set travels as its bit mask, one script integer.
    return Variant(static_cast<Integer>(shift.Mask()));
}

// The value a handler left in parameter i, when it declares that parameter.
const Variant* Returned(const std::vector<Variant>& values, size_t i)
{
    // When no handler ran the list is empty, so this gives nullptr and the host's variable keeps
    // its value.
    return i < values.size() ? &values[i] : nullptr;
}

} // namespace

TscCustomEvent::TscCustomEvent()
{
    LiveBridges().insert(this);
}

TscCustomEvent::~TscCustomEvent()
{
    // From here on BridgeOf no longer takes this object for a bridge.
    LiveBridges().erase(this);
    // The event is cleared only while it still holds this bridge. When Connect has already put a
    // new bridge there, freeing the old one must leave the new handler alone.
    if (TObject* source = ObjectOf(SourceObject); source && EventProp && EventPropHolds(source, EventProp, this))
        SetMethodProp(source, EventProp, TMethod{});
    if (OwnerScript)
        OwnerScript->RemoveItem(this);
}

TscCustomEvent* TscCustomEvent::BridgeOf(const TObject* source, const TPropInfo* prop)
{
    const TObject* data = GetMethodProp(source, prop).Data;
    // A host's own handler has a Data pointer too, so membership in the live set is checked before
    // the cast below.
    if (!data || !LiveBridges().count(data) || !EventPropHolds(source, prop, data))
        return nullptr;
    return static_cast<TscCustomEvent*>(const_cast<TObject*>(data));
}

void TscCustomEvent::Disconnect(TObject* source, const TPropInfo* prop)
{
    // Looked up first, because the lookup goes through the method value that the next line clears.
    TscCustomEvent* old = BridgeOf(source, prop);
    SetMethodProp(source, prop, TMethod{});
    // A bridge whose handler is running is freed with its script.
    if (old && old->running_ == 0)
        delete old;
}

void TscCustomEvent::Connect(TClass eventClass, TObject* source, const TPropInfo* prop, TscProcVariable* procedure,
                             TscScript* script)
{
    // The factory's result is cast without a check below, so the class must derive from
    // TscCustomEvent.
    if (!eventClass || !eventClass->InheritsFrom(TscCustomEvent::StaticClass()) || !eventClass->Factory)
        throw EInvalidOperation(Format("%s is no event bridge class", {eventClass ? eventClass->Name : "nil"}));
    auto* bridge = static_cast<TscCustomEvent*>(eventClass->Factory(nullptr));
    bridge->ScriptHandler = HandleOf(procedure);
    bridge->SourceObject = HandleOf(source);
    bridge->EventProp = prop;
    try {
        // Must be read before Attach, which overwrites the event.
        TscCustomEvent* old = BridgeOf(source, prop);
        bridge->Attach(source, prop);
        if (old && old->running_ == 0)
            delete old;
    } catch (...) {
        // OwnerScript is still null here, so the destructor does not try to remove the bridge from
        // a script that never received it.
        delete bridge;
        throw;
    }
    bridge->OwnerScript = script;
    script->AddItem("", bridge);
}

std::vector<Variant> TscCustomEvent::CallScriptHandler(std::vector<Variant> args)
{
    auto* procedure = dynamic_cast<TscProcVariable*>(ObjectOf(ScriptHandler));
    // A refused call returns an empty list, which leaves the var arguments as the host passed
    // them.
    if (!procedure || procedure->InCall)
        return {};
    // Surplus arguments fall off the end: a procedure with one parameter on a mouse event receives
    // only the sender.
    const size_t params = static_cast<size_t>(procedure->ParamCount());
    if (args.size() > params)
        args.resize(params);
    std::vector<Variant> values;
    RunningSources().push_back(SourceObject);
    // Undoes the count and the stack entry even when the procedure raises. It refers to running_,
    // so the bridge has to outlive the call; this is why a running bridge is not deleted.
    struct Running {
        Integer& count;
        ~Running()
        {
            --count;
            RunningSources().pop_back();
        }
    } running{++running_};
    procedure->Call(args, &values);
    return values;
}

bool TscCustomEvent::HandlerRunsWithin(const TObject* obj)
{
    for (Cardinal source : RunningSources())
        if (GoesWith(ObjectOf(source), obj))
            return true;
    return false;
}

// ---------------------------------------------------------------------------------------
// The bridges of the platform's event signatures

void TscNotifyEvent::Attach(TObject* source, const TPropInfo* prop)
{
    // The lambda keeps a plain pointer to the bridge, so the event must not keep the lambda once
    // the bridge is gone.
    SetEventProp<void(TObject*)>(source, prop, this,
                                 [this](TObject* sender) { CallScriptHandler({Sender(sender)}); });
}

void TscMouseEvent::Attach(TObject* source, const TPropInfo* prop)
{
    SetEventProp<void(TObject*, TMouseButton, TShiftState, Integer, Integer)>(
        source, prop, this, [this](TObject* sender, TMouseButton button, TShiftState shift, Integer x, Integer y) {
            CallScriptHandler({Sender(sender), Variant(static_cast<Integer>(button)), ShiftValue(shift), Variant(x),
                               Variant(y)});
        });
}

void TscMouseMoveEvent::Attach(TObject* source, const TPropInfo* prop)
{
    SetEventProp<void(TObject*, TShiftState, Integer, Integer)>(
        source, prop, this, [this](TObject* sender, TShiftState shift, Integer x, Integer y) {
            CallScriptHandler({Sender(sender), ShiftValue(shift), Variant(x), Variant(y)});
        });
}

void TscKeyEvent::Attach(TObject* source, const TPropInfo* prop)
{
    SetEventProp<void(TObject*, Word&, TShiftState)>(
        source, prop, this, [this](TObject* sender, Word& key, TShiftState shift) {
            // Position 1 is the key; the shift state at position 2 is not copied back.
            const auto values = CallScriptHandler({Sender(sender), Variant(static_cast<Integer>(key)), ShiftValue(shift)});
            if (const Variant* k = Returned(values, 1))
                key = static_cast<Word>(k->AsInteger());
        });
}

void TscKeyPressEvent::Attach(TObject* source, const TPropInfo* prop)
{
    SetEventProp<void(TObject*, char&)>(source, prop, this, [this](TObject* sender, char& key) {
        const auto values = CallScriptHandler({Sender(sender), Variant(String(1, key))});
        if (const Variant* k = Returned(values, 1)) {
            // An empty text takes the key away (#0), as the host's handlers do.
            const String text = VarToStr(*k);
            // Only the first byte counts: "ab" gives 'a'.
            key = text.empty() ? '\0' : text[0];
        }
    });
}

void TscCloseEvent::Attach(TObject* source, const TPropInfo* prop)
{
    SetEventProp<void(TObject*, TCloseAction&)>(source, prop, this, [this](TObject* sender, TCloseAction& action) {
        const auto values = CallScriptHandler({Sender(sender), Variant(static_cast<Integer>(action))});
        if (const Variant* a = Returned(values, 1)) {
            const Integer value = a->AsInteger();
            // Checked before the cast; on an error the host's action stays unchanged.
            if (value < caNone || value > caMinimize)
                throw ERangeError(Format("%d is no close action", {value}));
            action = static_cast<TCloseAction>(value);
        }
    });
}

void TscCloseQueryEvent::Attach(TObject* source, const TPropInfo* prop)
{
    SetEventProp<void(TObject*, bool&)>(source, prop, this, [this](TObject* sender, bool& canClose) {
        const auto values = CallScriptHandler({Sender(sender), Variant(canClose)});
        if (const Variant* c = Returned(values, 1))
            canClose = c->AsBoolean();
    });
}

void TscCanResizeEvent::Attach(TObject* source, const TPropInfo* prop)
{
    SetEventProp<void(TObject*, Integer&, Integer&, bool&)>(
        source, prop, this, [this](TObject* sender, Integer& width, Integer& height, bool& resize) {
            // Each result is copied back on its own: a procedure declaring just the sender and the
            // width changes the width alone.
            const auto values = CallScriptHandler({Sender(sender), Variant(width), Variant(height), Variant(resize)});
            if (const Variant* w = Returned(values, 1))
                width = w->AsInteger();
            if (const Variant* h = Returned(values, 2))
                height = h->AsInteger();
            if (const Variant* r = Returned(values, 3))
                resize = r->AsBoolean();
        });
}

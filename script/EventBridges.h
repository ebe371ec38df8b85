// Event bridges: how a host object's event reaches a script procedure. Assigning a
// procedure's name to an event property sets the event to the handler of a bridge of
// the event's signature; when the host fires the event, the bridge passes the event's
// arguments to the procedure's parameters as script values, runs it, and stores the
// values of the var arguments back into the host's variables.
//
// A bridge knows the object and the procedure by their handles, so a bridge that
// outlives either does nothing. Freeing a bridge clears the event when the event still
// holds it; assigning the event again replaces the bridge; the script that made the
// assignment owns the bridge. Only the parameters the procedure declares receive
// arguments and are written back; a procedure fired again while it runs is not called.
#pragma once

#include "platform/core/Variant.h"

#include <vector>

class TscProcVariable;
class TscScript;
struct TPropInfo;

class TscCustomEvent : public TObject {
    TALO_CLASS(TscCustomEvent, TObject)
public:
    TscCustomEvent();
    ~TscCustomEvent() override;

    // Connects the procedure to the event prop of source through a new bridge of
    // eventClass owned by script, freeing the bridge that served the event before.
    static void Connect(TClass eventClass, TObject* source, const TPropInfo* prop, TscProcVariable* procedure,
                        TscScript* script);
    // Clears the event, freeing the bridge that served it.
    static void Disconnect(TObject* source, const TPropInfo* prop);

    // Runs the procedure with the arguments (the first ones, as many as it has
    // parameters) and gives back the values its parameters hold afterwards. Nothing runs,
    // and nothing comes back, when the procedure is gone or is running already.
    std::vector<Variant> CallScriptHandler(std::vector<Variant> args);
    // True while a handler runs for an event of obj, or of an object freed with obj (one
    // obj owns, or a control placed on it): the host still works on that object when the
    // handler returns.
    static bool HandlerRunsWithin(const TObject* obj);

    Cardinal ScriptHandler = 0;   // the procedure's handle
    Cardinal SourceObject = 0;    // the host object's handle
    const TPropInfo* EventProp = nullptr;
    TscScript* OwnerScript = nullptr;

protected:
    // Sets the event of source to this bridge's handler.
    virtual void Attach(TObject* source, const TPropInfo* prop) = 0;

private:
    static TscCustomEvent* BridgeOf(const TObject* source, const TPropInfo* prop);
    Integer running_ = 0;
};

// One bridge class per event signature of the platform's controls and forms.
#define TALO_SCRIPT_EVENT(Name)                                                       \
    class Name : public TscCustomEvent {                                              \
        TALO_CLASS(Name, TscCustomEvent)                                              \
    protected:                                                                        \
        void Attach(TObject* source, const TPropInfo* prop) override;                 \
    };
TALO_SCRIPT_EVENT(TscNotifyEvent)      // Sender
TALO_SCRIPT_EVENT(TscMouseEvent)       // Sender, Button, Shift, X, Y
TALO_SCRIPT_EVENT(TscMouseMoveEvent)   // Sender, Shift, X, Y
TALO_SCRIPT_EVENT(TscKeyEvent)         // Sender, var Key, Shift
TALO_SCRIPT_EVENT(TscKeyPressEvent)    // Sender, var Key
TALO_SCRIPT_EVENT(TscCloseEvent)       // Sender, var Action
TALO_SCRIPT_EVENT(TscCloseQueryEvent)  // Sender, var CanClose
TALO_SCRIPT_EVENT(TscCanResizeEvent)   // Sender, var NewWidth, var NewHeight, var Resize
#undef TALO_SCRIPT_EVENT

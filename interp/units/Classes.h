// The script unit Classes: pointer lists, persistent objects, collections, string lists,
// streams and components, their constants, and script handlers for TNotifyEvent and
// THelpEvent properties.
#pragma once

#include "interp/Events.h"

class TPasInterpreterAdapter;

// The bridge between native TNotifyEvent and THelpEvent properties and script routines.
class TPasInterpreterClassesEvent : public TPasInterpreterEvent {
    TALO_CLASS(TPasInterpreterClassesEvent, TPasInterpreterEvent)
public:
    // The routine is called with the sender; its result is not used.
    void NotifyEvent(TObject* Sender);
    // The routine is called with (Command, Data, CallHelp); its result, as a Boolean, is
    // the answer, and CallHelp takes what the routine left in its third parameter.
    bool HelpEvent(Word Command, LongInt Data, bool& CallHelp);
};

void RegisterClassesAdapter(TPasInterpreterAdapter& Adapter);

// Members of automation objects: the builder makes one TscOLEHelper per name that
// follows an automation object in a chain, with one Variant parameter per argument
// written after it. Reading it calls the member by name (a property read or a method
// call), writing it stores a property; the object is the value before it (BaseValue).
#pragma once

#include "script/ScriptItems.h"

class TscOLEHelper : public TscCustomHelper {
    TALO_CLASS(TscOLEHelper, TscCustomHelper)
public:
    explicit TscOLEHelper(const String& memberName);

    // Calls the member with the parameters' values: a read wanting the result may name
    // a method or a property; a call that wants none is made as a method call.
    Variant ReadValue() override;
    // Stores the value into the property (the parameters' values are its indexes).
    void WriteValue(const Variant& value) override;
};

// The most arguments a call on an automation object passes (a put passes its value as
// one of them).
inline constexpr Integer scMaxAutomationArgs = 64;

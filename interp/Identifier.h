// The base of everything the interpreter's registry holds under a name.
#pragma once

#include "platform/core/Object.h"

class TPasInterpreterIdentifier : public TObject {
    TALO_CLASS(TPasInterpreterIdentifier, TObject)
public:
    TPasInterpreterIdentifier() = default;
    TPasInterpreterIdentifier(const String& UnitName, const String& Identifier, void* Data = nullptr)
        : UnitName(UnitName), Identifier(Identifier), Data(Data)
    {
    }

    String UnitName;
    String Identifier;
    // An opaque value given at registration, handed to the adapter's PrepareCall before
    // every call of the item.
    void* Data = nullptr;
};

// Values stored by type code in record memory and array elements (the interpreter's own
// header). The codes are those VarTypeSize knows, plus strings (256, a String).
#pragma once

#include "platform/core/Variant.h"

// True for the codes a slot can hold.
bool SlotTypeSupported(TVarType code);
// The value in the slot at `at` (records and arrays in a Variant slot are shared).
Variant ReadSlot(TVarType code, const void* at);
// Stores value into the slot: converted to the slot's type and cut to its width.
void WriteSlot(TVarType code, void* at, const Variant& value);

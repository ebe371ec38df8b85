// Enumerations that the framework's libraries share (fields, controls, grids), declared
// once with their value names so they stream as identifiers.
#pragma once

#include "platform/rtti/Event.h"
#include "platform/rtti/TypInfo.h"

TALO_ENUM(TAlignment, taLeftJustify, taRightJustify, taCenter);
TALO_ENUM(TScrollStyle, ssNone, ssHorizontal, ssVertical, ssBoth);

// A request for help: the command and its data; the handler answers whether it handled
// the request and may clear CallHelp to keep the help system from being called.
using THelpEvent = TEvent<bool(Word Command, LongInt Data, bool& CallHelp)>;

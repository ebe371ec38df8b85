// Enumerations that the framework's libraries share (fields, controls, grids), declared
// once with their value names so they stream as identifiers.
#pragma once

#include "platform/rtti/TypInfo.h"

TALO_ENUM(TAlignment, taLeftJustify, taRightJustify, taCenter);
TALO_ENUM(TScrollStyle, ssNone, ssHorizontal, ssVertical, ssBoth);

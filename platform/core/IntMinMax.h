// The larger and the smaller of two integers, as the control and grid libraries name them.
#pragma once

#include "platform/core/Types.h"

constexpr Integer IntMax(Integer a, Integer b) { return Max(a, b); }
constexpr Integer IntMin(Integer a, Integer b) { return Min(a, b); }

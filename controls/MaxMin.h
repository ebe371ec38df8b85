// The larger and the smaller of two integers: IntMax and IntMin, which the grid library
// uses too, are the platform's.
#pragma once

#include "platform/core/IntMinMax.h"

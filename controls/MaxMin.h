// The larger and the smaller of two integers.
#pragma once

#include "platform/core/Types.h"

inline Integer IntMax(Integer A, Integer B)
{
    return A > B ? A : B;
}

inline Integer IntMin(Integer A, Integer B)
{
    return A < B ? A : B;
}

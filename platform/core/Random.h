// The framework's pseudo-random numbers: a linear congruential generator whose state is
// RandSeed. Randomize seeds it from the clock; a program (or a test) that sets RandSeed
// itself gets the same sequence every time.
#pragma once

#include "platform/core/Types.h"

extern Integer RandSeed;

// Seeds RandSeed from the clock's date, time and tick count.
void Randomize();
// A value from 0 up to, not including, 1.
Extended Random();
// An integer from 0 up to, not including, range; 0 when range is not positive.
Integer Random(Integer range);

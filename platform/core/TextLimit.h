// The longest text that a count from outside the program may make: a repeat count, a
// length set, a pad width or a number of places given by a script, a report expression
// or a file.
#pragma once

#include "platform/core/Types.h"

namespace plat {
// 16 MiB is far more than a page, a field or a line of a file holds, and a count near the
// integer limit can then never ask for gigabytes.
constexpr Integer MaxMadeTextLength = 16 * 1024 * 1024;
// The length to make: 0 for a negative one; ERangeError naming What for one beyond
// MaxMadeTextLength.
Integer CheckedTextLength(Int64 Length, const char* What);
} // namespace plat

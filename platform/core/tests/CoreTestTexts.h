// Texts the core tests compare against: a moment to the millisecond, a list's lines.
#pragma once

#include "platform/core/DateTime.h"
#include "platform/core/StringList.h"

namespace coretest {

inline String Full(TDateTime v) { return FormatDateTime("yyyy-mm-dd hh:nn:ss.zzz", v); }

// The lines of a list joined by "|".
inline String Joined(const TStrings& list)
{
    String out;
    for (Integer i = 0; i < list.Count(); ++i) {
        if (i) out += '|';
        out += list[i];
    }
    return out;
}

} // namespace coretest

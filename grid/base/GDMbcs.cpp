/*
 * Finds bytes and measures characters in text that may mix one-byte and two-byte characters. The
 * single-byte searches step forward from offset 0 by whole characters, since a trail byte can have
 * the value of an ordinary character. TSMbcs answers for one position instead and leaves it to
 * StrByteType to classify the byte there.
 */
#include "grid/base/GDMbcs.h"

#include "platform/core/CodePage.h"
#include "platform/core/Strings.h"

#include <cstring>

bool DbcsEnabled = true;

namespace {

bool LeadAt(const char* s, Integer i)
{
    return DbcsEnabled && IsDBCSLeadByte(Byte(s[i]));
}

// The length of the character starting at i within n bytes (a lead byte whose trail
// would lie past n counts alone).
Integer StepAt(const char* s, Integer i, Integer n)
{
    return LeadAt(s, i) && i + 1 < n ? 2 : 1;
}

} // namespace

const char* ScanByte(const char* p, Integer n, char b)
{
    if (!p || n <= 0)
        return nullptr;
    return static_cast<const char*>(std::memchr(p, b, size_t(n)));
}

const char* ScanByteBack(const char* p, Integer n, char b)
{
    if (!p)
        return nullptr;
    for (Integer i = n - 1; i >= 0; --i)
        if (p[i] == b)
            return p + i;
    return nullptr;
}

Integer FindSingleByteChar(const char* s, Integer n, char ch)
{
    if (!s)
        return -1;
    for (Integer i = 0; i < n;) {
        Integer len = StepAt(s, i, n);
        if (len == 1 && s[i] == ch)
            return i;
        i += len;
    }
    return -1;
}

Integer FindLastSingleByteChar(const char* s, Integer n, char ch)
{
    Integer found = -1;
    if (!s)
        return found;
    // Walks forward although the last match is wanted: going back from n, a trail byte could not
    // be told from a single one.
    for (Integer i = 0; i < n;) {
        Integer len = StepAt(s, i, n);
        if (len == 1 && s[i] == ch)
            found = i;
        i += len;
    }
    return found;
}

bool TSMbcs::IsMultiByteAt(const char* s, Integer i)
{
    return DbcsEnabled && StrByteType(s, Cardinal(i)) != mbSingleByte;
}

bool TSMbcs::IsLineBreakAt(const char* s, Integer i)
{
    return (s[i] == '\r' || s[i] == '\n') && !IsMultiByteAt(s, i);
}

bool TSMbcs::SkipLineBreak(const char* s, Integer& p)
{
    if (!IsLineBreakAt(s, p))
        return false;
    char first = s[p];
    ++p;
    // Looking one byte further relies on the terminating 0. Comparing with first makes CR LF
    // advance 2, CR CR only 1.
    if ((s[p] == '\r' || s[p] == '\n') && s[p] != first)
        ++p;
    return true;
}

Integer TSMbcs::CharLengthAt(const char* s, Integer i)
{
    if (IsEndAt(s, i))
        return 0;
    Integer p = i;
    if (SkipLineBreak(s, p))
        return p - i;
    return IsMultiByteAt(s, i) ? 2 : 1;
}

Integer TSMbcs::CharLengthBefore(const char* s, Integer n)
{
    if (n <= 0)
        return 0;
    if (n == 1)
        return 1;
    Integer p = n - 2;
    // The break must end exactly at n: for CR CR and n = 2, p stops at 1, so the length is 1.
    if (SkipLineBreak(s, p) && p == n)
        return 2;
    return IsMultiByteAt(s, n - 1) ? 2 : 1;
}

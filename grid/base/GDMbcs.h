// Walking 8-bit text that may hold double-byte characters (code page 936): byte search
// that never matches inside a double-byte character, and character and line-break
// lengths where CR, LF, CR LF and LF CR each count as one line break. Texts are
// zero-terminated; positions are byte offsets from 0.
#pragma once

#include "platform/core/Types.h"

// True when the system's code page has double-byte characters (it is 936). Tests may
// switch it off to check the single-byte behaviour.
extern bool DbcsEnabled;

// The first occurrence of byte b in the n bytes at p; nullptr when none.
const char* ScanByte(const char* p, Integer n, char b);
// The last occurrence; nullptr when none.
const char* ScanByteBack(const char* p, Integer n, char b);
// The first index within n bytes where ch stands as a single-byte character (lead and
// trail bytes never match); -1 when none.
Integer FindSingleByteChar(const char* s, Integer n, char ch);
// The same from the end; -1 when none.
Integer FindLastSingleByteChar(const char* s, Integer n, char ch);

class TSMbcs {
public:
    // A single-byte CR or LF at i.
    static bool IsLineBreakAt(const char* s, Integer i);
    // Steps p over a line break (CR LF and LF CR are one, CR CR two); false when none.
    static bool SkipLineBreak(const char* s, Integer& p);
    // The byte at i is the terminating 0.
    static bool IsEndAt(const char* s, Integer i) { return s[i] == 0; }
    // 0 at the end; 1 or 2 for a line break; 2 for a double-byte character; else 1.
    static Integer CharLengthAt(const char* s, Integer i);
    // The length of the character that ends at n (a CR LF ending at n counts 2).
    static Integer CharLengthBefore(const char* s, Integer n);
    // True when the byte at i is not a single-byte character (lead or trail).
    static bool IsMultiByteAt(const char* s, Integer i);
};

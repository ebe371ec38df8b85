// String routines over 8-bit code page 936 text. Positions are 1-based, as everywhere in
// the system. The "Ansi" routines and the case conversions step over double-byte
// characters (a lead byte 0x81..0xFE and its trail byte) as one unit, so a trail byte
// that happens to look like an ASCII letter is never changed or matched on its own.
#pragma once

#include "platform/core/Types.h"

// Length in bytes.
inline Integer Length(const String& s) { return static_cast<Integer>(s.size()); }

// Up to count bytes from index (1-based). An index below 1 counts as 1; an index past
// the end or a count below 1 gives the empty text.
String Copy(const String& s, Integer index, Integer count);
// Copy from index to the end.
String Copy(const String& s, Integer index);

// Byte position of sub in s (1-based), 0 when absent or when sub is empty.
Integer Pos(const String& sub, const String& s);
// As Pos, searching from offset; an offset below 1 or past the end gives 0.
Integer PosEx(const String& sub, const String& s, Integer offset = 1);
// As Pos, but a match never starts on the trail byte of a double-byte character.
Integer AnsiPos(const String& sub, const String& s);

// Removes count bytes from index; out-of-range parts are ignored.
void Delete(String& s, Integer index, Integer count);
// Inserts sub before index; an index below 1 inserts at the start, past the end appends.
void Insert(const String& sub, String& s, Integer index);

// Remove leading and/or trailing blanks and control characters (bytes <= ' ').
String Trim(const String& s);
String TrimLeft(const String& s);
String TrimRight(const String& s);

// Case conversion of the ASCII letters only; double-byte characters stay untouched.
String UpperCase(const String& s);
String LowerCase(const String& s);
// Case conversion of every letter of the code page that has a case: the ASCII letters and
// the double-byte Cyrillic, Greek, full-width Latin ... letters whose counterpart the code
// page holds.
String AnsiUpperCase(const String& s);
String AnsiLowerCase(const String& s);

// Ordinal comparisons. CompareStr/CompareText return the difference of the first bytes
// that differ (CompareText after folding ASCII letters to upper case), or the difference
// of the lengths when one text is a prefix of the other.
Integer CompareStr(const String& a, const String& b);
Integer CompareText(const String& a, const String& b);
bool SameText(const String& a, const String& b);
// Comparisons for sorting: -1, 0 or 1; unsigned byte order, the Text forms without
// regard to case (of every letter that has one, as AnsiUpperCase folds them).
Integer AnsiCompareStr(const String& a, const String& b);
Integer AnsiCompareText(const String& a, const String& b);
bool AnsiSameText(const String& a, const String& b);
bool AnsiSameStr(const String& a, const String& b);
// Compare at most maxLen bytes of two zero-terminated texts: -1, 0 or 1.
Integer AnsiStrLComp(const char* a, const char* b, Cardinal maxLen);
Integer AnsiStrLIComp(const char* a, const char* b, Cardinal maxLen);

String StringOfChar(Char ch, Integer count);

// Double-byte character helpers (positions 1-based unless noted).
enum TMbcsByteType : uint8_t { mbSingleByte, mbLeadByte, mbTrailByte };
// The role of the byte at index; mbSingleByte for an index out of range.
TMbcsByteType ByteType(const String& s, Integer index);
// As ByteType for a zero-terminated text and a 0-based index.
TMbcsByteType StrByteType(const char* s, Cardinal index);
// Characters in the first maxLen bytes; a character cut by maxLen counts.
Integer ByteToCharLen(const String& s, Integer maxLen);
// Bytes taken by the first maxLen characters.
Integer CharToByteLen(const String& s, Integer maxLen);
// The number of the character holding byte index; 0 when index is out of range.
Integer ByteToCharIndex(const String& s, Integer index);
// The byte where character number index starts; 0 when there is no such character.
Integer CharToByteIndex(const String& s, Integer index);
// The last character (one or two bytes); empty for the empty text.
String AnsiLastChar(const String& s);
// Position of the last byte of s that is one of delimiters and not a trail byte; 0 if none.
Integer LastDelimiter(const String& delimiters, const String& s);
// True when the byte at index is one of delimiters and not a trail byte.
bool IsDelimiter(const String& delimiters, const String& s, Integer index);
// A letter or '_' followed by letters, digits and '_' (ASCII only).
bool IsValidIdent(const String& ident);

enum TReplaceFlag : uint8_t { rfReplaceAll, rfIgnoreCase };
using TReplaceFlags = Set<TReplaceFlag>;
// Replaces the first (or every, with rfReplaceAll) occurrence of oldPattern; matches
// never start inside a double-byte character.
String StringReplace(const String& s, const String& oldPattern, const String& newPattern,
                     TReplaceFlags flags);

// 'text' with every quote doubled.
String QuotedStr(const String& s);
String AnsiQuotedStr(const String& s, Char quote);
// Reads a quoted text at the start of src: the result is the text up to the closing
// quote with doubled quotes made single, and src keeps what follows the closing quote.
// When src does not start with quote the result is empty and src is unchanged.
String AnsiExtractQuotedStr(String& src, Char quote);
// The unquoted form of s; s itself when it does not start with quote.
String AnsiDequotedStr(const String& s, Char quote);

// Every line break (CR, LF, CR LF or LF CR) made a CR LF pair.
String AdjustLineBreaks(const String& s);

// Breaks lines longer than maxCol after the last break character that keeps the line
// within maxCol (a word longer than a line stays whole). Break characters inside quotes
// ('...' or "...") do not count; an existing CR LF starts a new line. breakChars lists
// the break characters; the short form breaks at blanks, '-' and tabs with CR LF.
String WrapText(const String& line, const String& breakStr, const String& breakChars,
                Integer maxCol);
String WrapText(const String& line, Integer maxCol = 45);

String IntToStr(Int64 v);
// Upper-case hexadecimal, zero-padded to at least digits. A negative 32-bit value shows
// in 8 digits, a negative 64-bit value in 16.
String IntToHex(Int64 v, Integer digits);
String IntToHex(Integer v, Integer digits);
String IntToHex(Cardinal v, Integer digits);
String IntToHex(UInt64 v, Integer digits);

// Bytes as upper-case hexadecimal text, two digits per byte.
String BinToHex(const void* data, size_t size);
// The bytes of hexadecimal text (digits in either case), pair by pair up to the first pair
// that is not two digits (an odd last digit is left). Returns the number of bytes made.
Integer HexToBin(const String& text, String& bytes);

// Decimal, or hexadecimal with '$' or "0x" after an optional sign; leading blanks are
// skipped. A decimal value out of range is an error; a hexadecimal one may use all bits
// ("$FFFFFFFF" is -1). Failures raise EConvertError "'s' is not a valid integer value".
Integer StrToInt(const String& s);
Integer StrToIntDef(const String& s, Integer def);
bool TryStrToInt(const String& s, Integer& v);
Int64 StrToInt64(const String& s);
Int64 StrToInt64Def(const String& s, Int64 def);
bool TryStrToInt64(const String& s, Int64& v);

// "-1"/"0", or "True"/"False" with useBoolStrs.
String BoolToStr(bool b, bool useBoolStrs = false);
// "True"/"False" in any case, or a number (0 is false, any other true).
bool StrToBool(const String& s);
bool StrToBoolDef(const String& s, bool def);
bool TryStrToBool(const String& s, bool& v);

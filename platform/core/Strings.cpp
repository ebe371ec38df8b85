/*
 * Works on byte strings in which a character takes one or two bytes (code page 936): searching,
 * slicing, case mapping, comparing, quoting, wrapping, and converting numbers, booleans and hex
 * digits. Code that must respect characters walks from the start of the text with CharSize,
 * because a byte in the middle does not tell by its value whether it is a trail byte. String
 * positions are 1-based byte positions with 0 for "not found", except in StrByteType, while the
 * internal helpers use 0-based offsets and npos. The Try functions report failure by their result;
 * the StrTo functions build on them and either throw EConvertError or return a default.
 */
#include "platform/core/Strings.h"

#include "platform/core/CodePage.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/core/TextLimit.h"

#include <cstring>

namespace {

// Size of the character starting at i: 2 for a lead byte followed by a trail byte.
size_t CharSize(const String& s, size_t i)
{
    // The index must be on a character start, or a trail byte could be taken for a lead byte. A
    // lead byte that ends the text counts as 1, so callers can use s[i + 1] whenever the result is
    // 2.
    return (IsDBCSLeadByte(static_cast<Byte>(s[i])) && i + 1 < s.size()) ? 2 : 1;
}

// Plain range tests keep the result independent of the C locale.
char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }
char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

// The text with its letters turned to capitals (`upper`) or small letters: the ASCII
// letters, and with `doubleByte` the code page's double-byte letters too (Cyrillic, Greek,
// full-width Latin ...). A trail byte is never changed on its own.
String MapCase(const String& s, bool upper, bool doubleByte)
{
    String r = s;
    for (size_t i = 0; i < r.size();) {
        const size_t n = CharSize(r, i);
        if (n == 1) {
            r[i] = upper ? AsciiUpper(r[i]) : AsciiLower(r[i]);
        } else if (doubleByte) {
            // The pair is packed with the lead byte high, so bytes A3 E1 become 0xA3E1. The result
            // is written back over the same two bytes, which keeps the text's length and character
            // boundaries unchanged.
            const uint16_t c = Cp936OtherCase(uint16_t(Byte(r[i]) << 8 | Byte(r[i + 1])), upper);
            r[i] = char(c >> 8);
            r[i + 1] = char(c & 0xFF);
        }
        i += n;
    }
    return r;
}

// ASCII-folded copy for case-insensitive comparisons and searches.
String Folded(const String& s) { return MapCase(s, true, false); }

// The character at s[i] as a capital, its bytes in out; its length (1 or 2) is returned.
size_t FoldedChar(const String& s, size_t i, bool doubleByte, Byte (&out)[2])
{
    // For a single byte out[1] is left unset, so callers may read only as many bytes as the
    // returned length.
    if (CharSize(s, i) == 1) {
        out[0] = Byte(AsciiUpper(s[i]));
        return 1;
    }
    uint16_t c = uint16_t(Byte(s[i]) << 8 | Byte(s[i + 1]));
    if (doubleByte)
        c = Cp936OtherCase(c, true);
    out[0] = Byte(c >> 8);
    out[1] = Byte(c & 0xFF);
    return 2;
}

// Compares two texts character by character as capitals (see MapCase): the difference of
// the first bytes that differ, else of the lengths.
Integer CompareFolded(const String& a, const String& b, bool doubleByte)
{
    for (size_t i = 0; i < a.size() && i < b.size();) {
        Byte ca[2], cb[2];
        const size_t na = FoldedChar(a, i, doubleByte, ca);
        const size_t nb = FoldedChar(b, i, doubleByte, cb);
        for (size_t k = 0; k < Min(na, nb); ++k)
            if (ca[k] != cb[k]) return Integer(ca[k]) - Integer(cb[k]);
        // The same lead byte, complete in one text and cut off at the end of the other.
        if (na != nb) return Integer(na) - Integer(nb);
        // Both characters had the same length to get here, so one index serves both texts.
        i += na;
    }
    // One text is a prefix of the other, and the shorter sorts first: "abc" against "abcd" gives
    // -1.
    return static_cast<Integer>(a.size()) - static_cast<Integer>(b.size());
}

Integer Sign(Integer v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

Integer CompareBytes(const String& a, const String& b)
{
    size_t n = Min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        // Compared as unsigned bytes; with a signed char, bytes from 0x80 up would sort before
        // ASCII.
        if (a[i] != b[i]) return Integer(Byte(a[i])) - Integer(Byte(b[i]));
    }
    return static_cast<Integer>(a.size()) - static_cast<Integer>(b.size());
}

// Byte offset of the first match of sub in s at or after from that starts on a
// character boundary, or npos.
size_t FindOnBoundary(const String& s, const String& sub, size_t from)
{
    if (sub.empty()) return String::npos;
    // The walk starts at 0 even when from is larger, since only that finds true character starts.
    // A from inside a character moves on to the next one.
    size_t i = 0;
    while (i < from && i < s.size()) i += CharSize(s, i);
    // Adding the sizes, rather than subtracting them, keeps the test right when sub is longer than
    // s, where an unsigned difference would wrap.
    for (; i + sub.size() <= s.size(); i += CharSize(s, i)) {
        if (s.compare(i, sub.size(), sub) == 0) return i;
    }
    return String::npos;
}

// Being noreturn, it lets StrToInt and StrToInt64 return their variable knowing that it was set.
[[noreturn]] void InvalidInteger(const String& s)
{
    throw EConvertError(Format("'%s' is not a valid integer value", {s}));
}

// Parses an optionally signed decimal or hexadecimal number. Decimal values must fit
// [minValue, maxValue]; hexadecimal values may use every bit of the type and wrap.
bool ParseInteger(const String& s, Int64 minValue, Int64 maxValue, unsigned bits, Int64& out)
{
    // Leading blanks and tabs are skipped, but a trailing blank fails as a non-digit. The out
    // parameter is written only on success.
    size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    bool negative = false;
    // The sign comes before the hex prefix, so "-$10" is -16.
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    bool hex = false;
    if (i < s.size() && s[i] == '$') {
        hex = true;
        ++i;
    } else if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
        hex = true;
        i += 2;
    }
    // A digit must follow: an empty text, "-" and "$" all fail here.
    if (i >= s.size()) return false;
    UInt64 value = 0;
    if (hex) {
        // Shifting a 64-bit value by 64 is undefined, so the full-width mask is chosen separately.
        const UInt64 limit = bits == 64 ? ~UInt64(0) : (UInt64(1) << bits) - 1;
        for (; i < s.size(); ++i) {
            char c = s[i];
            unsigned d;
            if (c >= '0' && c <= '9') d = unsigned(c - '0');
            else if (c >= 'a' && c <= 'f') d = unsigned(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F') d = unsigned(c - 'A' + 10);
            else return false;
            // Another digit would push bits out of the type. For 32 bits the bound is 0x0FFFFFFF;
            // counting value rather than digits lets extra leading zeros through.
            if (value > (limit >> 4)) return false;
            value = (value << 4) | d;
        }
        // Reinterpret the bit pattern in the target width, then apply the sign.
        Int64 v = bits == 64 ? static_cast<Int64>(value) : static_cast<Int64>(static_cast<Integer>(value));
        // With 32 bits "$FFFFFFFF" gives -1 and "-$FFFFFFFF" gives 1. Negating as UInt64 avoids
        // signed overflow on the lowest Int64.
        out = negative ? static_cast<Int64>(0 - static_cast<UInt64>(v)) : v;
        return true;
    }
    // The limit is a magnitude, one larger for negative numbers: 2147483648 against 2147483647 for
    // an Integer.
    const UInt64 limit = negative ? UInt64(0) - static_cast<UInt64>(minValue) : static_cast<UInt64>(maxValue);
    for (; i < s.size(); ++i) {
        char c = s[i];
        if (c < '0' || c > '9') return false;
        unsigned d = unsigned(c - '0');
        // Tests value * 10 + d against the limit before computing it. With limit 2147483647 and
        // value 214748364, a 7 passes (2147483640 / 10 = 214748364) and an 8 fails (2147483639 /
        // 10 = 214748363).
        if (value > (limit - d) / 10) return false;
        value = value * 10 + d;
    }
    out = negative ? static_cast<Int64>(0 - value) : static_cast<Int64>(value);
    return true;
}

} // namespace

String Copy(const String& s, Integer index, Integer count)
{
    // An index below 1 is raised without shortening count, so Copy("hello", 0, 2) is "he". A count
    // beyond the end is cut off by substr.
    if (index < 1) index = 1;
    if (count < 1 || index > Length(s)) return String();
    return s.substr(size_t(index - 1), size_t(count));
}

String Copy(const String& s, Integer index) { return Copy(s, index, Length(s)); }

Integer Pos(const String& sub, const String& s) { return PosEx(sub, s, 1); }

Integer PosEx(const String& sub, const String& s, Integer offset)
{
    if (sub.empty() || offset < 1 || offset > Length(s)) return 0;
    // A plain byte search, which may match a trail byte; AnsiPos matches only at character starts.
    size_t p = s.find(sub, size_t(offset - 1));
    return p == String::npos ? 0 : Integer(p + 1);
}

Integer AnsiPos(const String& sub, const String& s)
{
    size_t p = FindOnBoundary(s, sub, 0);
    return p == String::npos ? 0 : Integer(p + 1);
}

void Delete(String& s, Integer index, Integer count)
{
    // An index outside the text changes nothing, whereas Insert clamps it; a count running past
    // the end erases up to the end.
    if (index < 1 || index > Length(s) || count < 1) return;
    s.erase(size_t(index - 1), size_t(count));
}

void Insert(const String& sub, String& s, Integer index)
{
    if (index < 1) index = 1;
    // Any position past the end appends.
    if (index > Length(s)) index = Length(s) + 1;
    s.insert(size_t(index - 1), sub);
}

String Trim(const String& s) { return TrimLeft(TrimRight(s)); }

String TrimLeft(const String& s)
{
    // The cast to Byte matters: with a signed char, bytes from 0x80 up would be negative and be
    // trimmed as blanks.
    size_t i = 0;
    while (i < s.size() && Byte(s[i]) <= ' ') ++i;
    return s.substr(i);
}

String TrimRight(const String& s)
{
    // Going backwards bytewise is fine here, as trail bytes in code page 936 start at 0x40, above
    // the blank.
    size_t n = s.size();
    while (n > 0 && Byte(s[n - 1]) <= ' ') --n;
    return s.substr(0, n);
}

String UpperCase(const String& s) { return MapCase(s, true, false); }
String LowerCase(const String& s) { return MapCase(s, false, false); }
String AnsiUpperCase(const String& s) { return MapCase(s, true, true); }
String AnsiLowerCase(const String& s) { return MapCase(s, false, true); }

Integer CompareStr(const String& a, const String& b) { return CompareBytes(a, b); }
Integer CompareText(const String& a, const String& b) { return CompareFolded(a, b, false); }
// Folding never changes the length, so texts of different sizes cannot be equal and skip the
// comparison.
bool SameText(const String& a, const String& b) { return a.size() == b.size() && CompareText(a, b) == 0; }
// The Ansi comparisons return just -1, 0 or 1, while CompareStr and CompareText return the raw
// difference: "a" against "d" gives -1 here and -3 there.
Integer AnsiCompareStr(const String& a, const String& b) { return Sign(CompareBytes(a, b)); }
Integer AnsiCompareText(const String& a, const String& b) { return Sign(CompareFolded(a, b, true)); }
bool AnsiSameText(const String& a, const String& b)
{
    return a.size() == b.size() && CompareFolded(a, b, true) == 0;
}
bool AnsiSameStr(const String& a, const String& b) { return a == b; }

Integer AnsiStrLComp(const char* a, const char* b, Cardinal maxLen)
{
    // strnlen stops at the terminator or at maxLen, so the buffers need no terminator within
    // maxLen bytes.
    return AnsiCompareStr(String(a, strnlen(a, maxLen)), String(b, strnlen(b, maxLen)));
}

Integer AnsiStrLIComp(const char* a, const char* b, Cardinal maxLen)
{
    return AnsiCompareText(String(a, strnlen(a, maxLen)), String(b, strnlen(b, maxLen)));
}

String StringOfChar(Char ch, Integer count) { return count > 0 ? String(size_t(count), ch) : String(); }

Integer plat::CheckedTextLength(Int64 Length, const char* What)
{
    // Checked while still 64 bits wide, before the narrowing to Integer could hide an excessive
    // length. Negative lengths become 0.
    if (Length > MaxMadeTextLength)
        throw ERangeError("%s cannot make a text of %d characters (%d at most)", {What, Length, MaxMadeTextLength});
    return Length < 0 ? 0 : Integer(Length);
}

TMbcsByteType ByteType(const String& s, Integer index)
{
    if (index < 1 || index > Length(s)) return mbSingleByte;
    const size_t target = size_t(index - 1);
    // Stops at the character that contains target. With 'a' followed by a double-byte character,
    // positions 2 and 3 both stop at offset 1, giving mbLeadByte and mbTrailByte.
    size_t i = 0;
    while (i + CharSize(s, i) <= target) i += CharSize(s, i);
    if (CharSize(s, i) == 1) return mbSingleByte;
    return i == target ? mbLeadByte : mbTrailByte;
}

TMbcsByteType StrByteType(const char* s, Cardinal index)
{
    const String text(s);
    // This index is 0-based, hence the + 1. An index just past the last character yields
    // mbSingleByte.
    return ByteType(text, Integer(index) + 1);
}

Integer ByteToCharLen(const String& s, Integer maxLen)
{
    const size_t limit = size_t(Max(0, Min(maxLen, Length(s))));
    Integer chars = 0;
    // A character that begins before the limit counts whole even if the limit splits it.
    // ByteToCharIndex relies on this to give both bytes of a character the same number.
    for (size_t i = 0; i < limit; i += CharSize(s, i)) ++chars;
    return chars;
}

Integer CharToByteLen(const String& s, Integer maxLen)
{
    size_t i = 0;
    for (Integer chars = 0; chars < maxLen && i < s.size(); ++chars) i += CharSize(s, i);
    return Integer(i);
}

Integer ByteToCharIndex(const String& s, Integer index)
{
    if (index < 1 || index > Length(s)) return 0;
    return ByteToCharLen(s, index);
}

Integer CharToByteIndex(const String& s, Integer index)
{
    if (index < 1) return 0;
    // Counts the bytes of the characters before the wanted one. After one double-byte character
    // start is 2, so character 2 is at byte 3; an index past the last character gives 0.
    const Integer start = CharToByteLen(s, index - 1);
    return start < Length(s) ? start + 1 : 0;
}

String AnsiLastChar(const String& s)
{
    if (s.empty()) return String();
    size_t i = 0, last = 0;
    // Runs forward because the final byte alone does not show whether it is a trail byte.
    for (; i < s.size(); i += CharSize(s, i)) last = i;
    return s.substr(last);
}

Integer LastDelimiter(const String& delimiters, const String& s)
{
    Integer found = 0;
    // Scans forward and keeps the latest hit, so that a trail byte with a delimiter's value, such
    // as 0x5C, is not mistaken for one.
    for (size_t i = 0; i < s.size(); i += CharSize(s, i)) {
        if (CharSize(s, i) == 1 && delimiters.find(s[i]) != String::npos) found = Integer(i + 1);
    }
    return found;
}

bool IsDelimiter(const String& delimiters, const String& s, Integer index)
{
    // The range test must come first, as it guards the s[index - 1] access at the end.
    return index >= 1 && index <= Length(s) && ByteType(s, index) == mbSingleByte &&
           delimiters.find(s[size_t(index - 1)]) != String::npos;
}

bool IsValidIdent(const String& ident)
{
    auto alpha = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; };
    if (ident.empty() || !alpha(ident[0])) return false;
    for (char c : ident) {
        if (!alpha(c) && !(c >= '0' && c <= '9')) return false;
    }
    return true;
}

String StringReplace(const String& s, const String& oldPattern, const String& newPattern,
                     TReplaceFlags flags)
{
    if (oldPattern.empty()) return s;
    const bool ignoreCase = flags.Contains(rfIgnoreCase);
    // Folding keeps byte lengths and character boundaries, so offsets found in the
    // folded copy are offsets in s.
    const String hay = ignoreCase ? Folded(s) : s;
    const String needle = ignoreCase ? Folded(oldPattern) : oldPattern;
    String out;
    size_t from = 0;
    for (;;) {
        size_t p = FindOnBoundary(hay, needle, from);
        if (p == String::npos) break;
        // Copies from s, not from the folded hay, so text between matches keeps its case.
        out.append(s, from, p - from);
        out += newPattern;
        // Continues after the match in the source, so inserted text is not searched again:
        // replacing every "a" by "aa" in "aba" gives "aabaa" and ends.
        from = p + needle.size();
        if (!flags.Contains(rfReplaceAll)) break;
    }
    out.append(s, from, String::npos);
    return out;
}

String QuotedStr(const String& s) { return AnsiQuotedStr(s, '\''); }

String AnsiQuotedStr(const String& s, Char quote)
{
    String r(1, quote);
    for (size_t i = 0; i < s.size();) {
        size_t n = CharSize(s, i);
        // Only a single-byte quote is doubled, so it's becomes 'it''s' and a trail byte of equal
        // value stays as it is.
        if (n == 1 && s[i] == quote) r += quote;
        r.append(s, i, n);
        i += n;
    }
    r += quote;
    return r;
}

// Consumes the quoted part from the front of src: with '"' as quote, "a""b",c returns a"b and
// leaves ,c. A src that does not start with the quote is left unchanged and yields an empty text;
// without a closing quote everything is consumed.
String AnsiExtractQuotedStr(String& src, Char quote)
{
    if (src.empty() || src[0] != quote) return String();
    String r;
    size_t i = 1;
    while (i < src.size()) {
        size_t n = CharSize(src, i);
        if (n == 1 && src[i] == quote) {
            if (i + 1 < src.size() && src[i + 1] == quote) {
                r += quote;
                i += 2;
                continue;
            }
            ++i;   // the closing quote
            break;
        }
        r.append(src, i, n);
        i += n;
    }
    src.erase(0, i);
    return r;
}

String AnsiDequotedStr(const String& s, Char quote)
{
    if (s.empty() || s[0] != quote) return s;
    // The extraction eats its argument, so it gets a copy. Text after the closing quote is
    // dropped.
    String rest = s;
    return AnsiExtractQuotedStr(rest, quote);
}

String AdjustLineBreaks(const String& s)
{
    String r;
    r.reserve(s.size() + s.size() / 8);
    for (size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (c == '\r' || c == '\n') {
            char other = c == '\r' ? '\n' : '\r';
            // CR LF and LF CR each count as one break, while two equal characters in a row are two
            // breaks.
            if (i + 1 < s.size() && s[i + 1] == other) ++i;
            r += "\r\n";
        } else {
            r += c;
        }
    }
    return r;
}

String WrapText(const String& line, const String& breakStr, const String& breakChars,
                Integer maxCol)
{
    String out;
    size_t lineStart = 0;           // offset in out where the current line starts
    size_t breakAfter = String::npos;   // offset in out just after the last break char
    char quote = 0;
    for (size_t i = 0; i < line.size();) {
        size_t n = CharSize(line, i);
        char c = line[i];
        out.append(line, i, n);
        i += n;
        if (n == 2) {
            // double-byte characters are never break points
        } else if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '\'' || c == '"') {
            // Until the same quote character returns, break characters are not noted, so quoted
            // text is not split at them.
            quote = c;
        } else if (c == '\r' && i < line.size() && line[i] == '\n') {
            // The CR was already appended above. A break present in the text restarts the column
            // count.
            out += '\n';
            ++i;
            lineStart = out.size();
            breakAfter = String::npos;
            continue;
        } else if (breakChars.find(c) != String::npos) {
            breakAfter = out.size();
        }
        if (Integer(out.size() - lineStart) > maxCol && breakAfter != String::npos &&
            breakAfter > lineStart) {
            // Breaks after the last noted break character, moving the rest down. With maxCol 6,
            // "aaa bbb" reaches 7 bytes while breakAfter is 4, so the break goes in before "bbb".
            // A stretch without break characters stays whole, however long.
            out.insert(breakAfter, breakStr);
            lineStart = breakAfter + breakStr.size();
            breakAfter = String::npos;
        }
    }
    return out;
}

String WrapText(const String& line, Integer maxCol) { return WrapText(line, "\r\n", " -\t", maxCol); }

String IntToStr(Int64 v) { return std::to_string(v); }

namespace {
String Hex(UInt64 v, Integer digits)
{
    static const char kDigits[] = "0123456789ABCDEF";
    String r;
    // Runs at least once so that 0 yields "0".
    do {
        r.insert(r.begin(), kDigits[v & 15]);
        v >>= 4;
    } while (v);
    // digits is a minimum: 255 with 4 gives "00FF", and longer numbers are not cut.
    if (Length(r) < digits) r.insert(0, size_t(digits - Length(r)), '0');
    return r;
}
} // namespace

String IntToHex(Int64 v, Integer digits) { return Hex(static_cast<UInt64>(v), digits); }
// Goes through Cardinal so that -1 gives eight F digits; widened straight to 64 bits it would give
// sixteen.
String IntToHex(Integer v, Integer digits) { return Hex(static_cast<Cardinal>(v), digits); }
String IntToHex(Cardinal v, Integer digits) { return Hex(v, digits); }
String IntToHex(UInt64 v, Integer digits) { return Hex(v, digits); }

bool TryStrToInt(const String& s, Integer& v)
{
    Int64 r;
    // On failure v keeps its value, so StrToIntDef reads its variable only after success.
    if (!ParseInteger(s, INT32_MIN, INT32_MAX, 32, r)) return false;
    v = static_cast<Integer>(r);
    return true;
}

Integer StrToInt(const String& s)
{
    Integer v;
    if (!TryStrToInt(s, v)) InvalidInteger(s);
    return v;
}

Integer StrToIntDef(const String& s, Integer def)
{
    Integer v;
    return TryStrToInt(s, v) ? v : def;
}

bool TryStrToInt64(const String& s, Int64& v) { return ParseInteger(s, INT64_MIN, INT64_MAX, 64, v); }

Int64 StrToInt64(const String& s)
{
    Int64 v;
    if (!TryStrToInt64(s, v)) InvalidInteger(s);
    return v;
}

Int64 StrToInt64Def(const String& s, Int64 def)
{
    Int64 v;
    return TryStrToInt64(s, v) ? v : def;
}

String BoolToStr(bool b, bool useBoolStrs)
{
    if (useBoolStrs) return b ? "True" : "False";
    return b ? "-1" : "0";
}

bool TryStrToBool(const String& s, bool& v)
{
    Extended f;
    // Numbers are tried first and any non-zero one is true, which lets the "-1" and "0" of
    // BoolToStr be read back. The words are matched without regard to ASCII case or surrounding
    // blanks.
    if (TryStrToFloat(s, f)) {
        v = f != 0;
        return true;
    }
    const String t = Trim(s);
    if (SameText(t, "True")) v = true;
    else if (SameText(t, "False")) v = false;
    else return false;
    return true;
}

bool StrToBool(const String& s)
{
    bool v;
    if (!TryStrToBool(s, v)) throw EConvertError(Format("'%s' is not a valid boolean value", {s}));
    return v;
}

bool StrToBoolDef(const String& s, bool def)
{
    bool v;
    return TryStrToBool(s, v) ? v : def;
}

namespace {

int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

} // namespace

String BinToHex(const void* data, size_t size)
{
    static const char kDigits[] = "0123456789ABCDEF";
    const auto* bytes = static_cast<const Byte*>(data);
    String text;
    text.reserve(size * 2);
    for (size_t i = 0; i < size; ++i) {
        // The high half goes first: byte 0x1F becomes "1F".
        text.push_back(kDigits[bytes[i] >> 4]);
        text.push_back(kDigits[bytes[i] & 15]);
    }
    return text;
}

Integer HexToBin(const String& text, String& bytes)
{
    // Cleared before text is read, so bytes must not be the same string as text.
    bytes.clear();
    // Takes digits in pairs and stops at the first bad one; an odd last digit is ignored. "1F2G"
    // stores the byte 1F and returns 1, so a caller detects bad input by comparing the result with
    // half the text's length.
    for (size_t i = 0; i + 1 < text.size(); i += 2) {
        const int hi = HexDigitValue(text[i]);
        const int lo = HexDigitValue(text[i + 1]);
        if (hi < 0 || lo < 0)
            break;
        bytes.push_back(static_cast<char>(hi * 16 + lo));
    }
    return static_cast<Integer>(bytes.size());
}

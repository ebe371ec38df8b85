// SysUtils: texts, character buffers, formatting, numbers, dates, the locale and
// double-byte text.
#include "interp/units/SysUtilsRoutines.h"

#include "platform/core/DateTime.h"
#include "platform/core/FormatSettings.h"
#include "platform/core/Strings.h"
#include "platform/core/TextLimit.h"
#include "platform/core/SysError.h"

#include <cstring>
#include <memory>
#include <new>

namespace pasunit {

namespace {

// ---- texts ----

// Blocks of AllocMem: scripts have no routine that frees them, so they stay with the
// process (never behind the script's back).
struct Block {
    // The bytes live apart from the Block, so a script's pointer stays valid when the vector grows
    // and moves its elements.
    std::unique_ptr<Byte[]> bytes;
    // The size is kept because a bare pointer cannot tell where its block ends; BlockBytes checks
    // against it.
    size_t size;
};
// The one list of blocks, made on first use. AllocMem adds to it and BlockBytes searches it; no
// entry is taken out.
std::vector<Block>& Blocks()
{
    static std::vector<Block> blocks;
    return blocks;
}

void AllocMem(Variant& v, TPasInterpreterArgs& a)
{
    // A block is held as long as the process runs: one larger than any text a script may
    // make is refused as memory the script cannot have.
    const Integer size = IntArg(a, 0);
    // The sign is tested before the conversion to size_t below, where a negative size would turn
    // into a huge one.
    if (size < 0 || size > plat::MaxMadeTextLength)
        OutOfMemoryError();
    // A request for nothing gives nil and leaves no entry in the list, so comparing one or more
    // bytes from that pointer is refused later.
    if (size == 0) {
        v = PointerToVariant(nullptr);
        return;
    }
    // The empty parentheses fill the block with zeros. With nothrow a failed request gives a null
    // pointer, which the next test turns into the runtime's own out-of-memory error instead of
    // std::bad_alloc.
    std::unique_ptr<Byte[]> block(new (std::nothrow) Byte[size_t(size)]());
    if (!block)
        OutOfMemoryError();
    // The address must be taken before the block is moved into the list: afterwards block is empty
    // and get() would give null.
    v = PointerToVariant(block.get());
    Blocks().push_back({std::move(block), size_t(size)});
}

// Count bytes from p, which must lie within one block of AllocMem (the only memory a
// script holds): any other address, or a count beyond the block's end, is refused
// without reading.
const Byte* BlockBytes(void* p, size_t count)
{
    const auto* at = static_cast<const Byte*>(p);
    for (const Block& b : Blocks()) {
        const Byte* start = b.bytes.get();
        // The end is exclusive: a block of 16 bytes at S holds S to S+15, and S+16 is not part of
        // it.
        if (at < start || at >= start + b.size)
            continue;
        // Only what is left from p onward counts. In a block of 16 bytes, a pointer to its byte 10
        // leaves 6, so a count of 6 passes and 7 throws. The subtraction cannot go below 1, since
        // p was just found inside the block.
        if (count > size_t(start + b.size - at))
            throw EInvalidPointer("CompareMem reads beyond the end of a block");
        return at;
    }
    // Reached when no block holds the address, which includes nil and an empty list.
    throw EInvalidPointer("CompareMem reads only blocks of AllocMem");
}

// Two blocks of AllocMem (pointers), or two texts, compared over Length bytes; a Length
// of 0 or less compares nothing and answers True. Texts shorter than Length differ.
void CompareMem(Variant& v, TPasInterpreterArgs& a)
{
    const Integer n = IntArg(a, 2);
    // Both values must be of the kind varString to be compared as texts; a text paired with
    // anything else goes the pointer way.
    const bool texts = Arg(a, 0).Type() == varString && Arg(a, 1).Type() == varString;
    if (!texts) {
        void* p1 = VariantToPointer(Arg(a, 0));
        void* p2 = VariantToPointer(Arg(a, 1));
        // The test of n comes first for a reason: with 0 or less neither address is looked up, so
        // even nil is accepted, and a negative n is never converted to a huge size_t.
        v = n <= 0 || std::memcmp(BlockBytes(p1, size_t(n)), BlockBytes(p2, size_t(n)), size_t(n)) == 0;
        return;
    }
    // The texts are compared as raw bytes, so a #0 inside them does not end the comparison. For
    // "abcX" and "abcY" a length of 3 gives True and 4 gives False; 5 gives False without
    // comparing, because both texts are shorter.
    const String p1 = TextArg(a, 0), p2 = TextArg(a, 1);
    if (n <= 0)
        v = true;
    else if (n > ::Length(p1) || n > ::Length(p2))
        v = false;
    else
        v = std::memcmp(p1.data(), p2.data(), size_t(n)) == 0;
}

using TextToText = String (*)(const String&);
using TextsToInt = Integer (*)(const String&, const String&);

// The routine is a template argument, so each use becomes a plain handler that can be registered.
// The exact function type also picks the right overload. The argument is read with PCharArg, as a
// character buffer.
template <TextToText F>
void PChar1(Variant& v, TPasInterpreterArgs& a) { v = F(PCharArg(a, 0)); }
// The same for routines that compare two buffers and answer an Integer.
template <TextsToInt F>
void PCharCompare2(Variant& v, TPasInterpreterArgs& a) { v = F(PCharArg(a, 0), PCharArg(a, 1)); }
// A length limit as the runtime routines take it: unsigned, so a negative number is a very
// large limit, not 0.
size_t LimitArg(const TPasInterpreterArgs& a, Integer i) { return size_t(Cardinal(IntArg(a, i))); }

// For platform routines that take C strings and an unsigned limit.
template <Integer (*F)(const char*, const char*, Cardinal)>
void PCharCompare3(Variant& v, TPasInterpreterArgs& a)
{
    // The two locals own the characters that c_str() points to while F runs.
    const String s1 = PCharArg(a, 0), s2 = PCharArg(a, 1);
    // The limit is unsigned, as with LimitArg: -1 becomes 4294967295 and so hardly limits at all.
    v = F(s1.c_str(), s2.c_str(), Cardinal(IntArg(a, 2)));
}

void AnsiQuotedStr(Variant& v, TPasInterpreterArgs& a) { v = ::AnsiQuotedStr(TextArg(a, 0), CharArg(a, 1)); }

void AnsiExtractQuotedStr(Variant& v, TPasInterpreterArgs& a)
{
    // The platform routine takes this text by reference and may change it, so it needs a variable
    // of its own.
    String src = TextArg(a, 0);
    v = ::AnsiExtractQuotedStr(src, CharArg(a, 1));
    // Whatever the call left in src goes back to the script's variable. This works together with
    // the {0} in the registration, which marks argument 0 as a var parameter.
    a.Values[0] = src;
}

void ExtractQuotedString(Variant& v, TPasInterpreterArgs& a)
{
    String s = TextArg(a, 0);
    const Char quote = CharArg(a, 1);
    // A text that does not begin with the quote comes back unchanged, and the test for empty
    // guards s[0]. Unlike AnsiExtractQuotedStr, nothing is written back: s is only a copy, and
    // what follows the quoted part is dropped.
    v = !s.empty() && s[0] == quote ? ::AnsiExtractQuotedStr(s, quote) : s;
}

void IsValidIdent(Variant& v, TPasInterpreterArgs& a) { v = ::IsValidIdent(TextArg(a, 0)); }
// Any integer, 64-bit ones too (a file position FileSeek gives beyond 2 GiB).
void IntToStr(Variant& v, TPasInterpreterArgs& a) { v = ::IntToStr(Int64Arg(a, 0)); }
void IntToHex(Variant& v, TPasInterpreterArgs& a)
{
    // The number of digits sets the length of the result, so it passes through the text length
    // check before any text is made.
    v = ::IntToHex(IntArg(a, 0), plat::CheckedTextLength(IntArg(a, 1), "IntToHex"));
}
void StrToInt(Variant& v, TPasInterpreterArgs& a) { v = ::StrToInt(TextArg(a, 0)); }
// The default is an ordinary argument: it is read as an integer even when the text turns out to be
// a valid number.
void StrToIntDef(Variant& v, TPasInterpreterArgs& a) { v = ::StrToIntDef(TextArg(a, 0), IntArg(a, 1)); }
// The platform has no numbered string resources: every number gives the empty text.
void LoadStr(Variant& v, TPasInterpreterArgs&) { v = String(); }

// ---- character buffers ----
// A script text stands for the buffer: the routine works on a copy with room for all
// it writes, and the result is the text from the position it answers up to its first
// #0.

String UpToZero(const String& s)
{
    // A String can carry a #0 inside, but a character buffer ends there: "ab#0cd" becomes "ab".
    // Without a #0 the whole text is kept.
    const size_t end = s.find('\0');
    return end == String::npos ? s : s.substr(0, end);
}

// Compares like the buffer routines: byte by byte up to the terminator or maxLen
// characters, answering the difference of the first bytes that differ.
Integer CompareBuffers(const String& s1, const String& s2, size_t maxLen, bool ignoreCase)
{
    // A limit of 0 never enters the loop and answers 0, so the texts count as equal.
    for (size_t i = 0; i < maxLen; ++i) {
        // Past its end a text reads as 0, its terminator. That makes the shorter text the smaller
        // one: "ab" against "abc" gives 0 - 99 = -99.
        Byte c1 = i < s1.size() ? Byte(s1[i]) : 0;
        Byte c2 = i < s2.size() ? Byte(s2[i]) : 0;
        if (ignoreCase) {
            // Only a to z are folded, by the fixed distance of 32 between 'a' (97) and 'A' (65);
            // accented letters keep their case and still differ.
            c1 = c1 >= 'a' && c1 <= 'z' ? Byte(c1 - 32) : c1;
            c2 = c2 >= 'a' && c2 <= 'z' ? Byte(c2 - 32) : c2;
        }
        // The bytes are unsigned, so characters from 128 up sort after all ASCII ones.
        if (c1 != c2)
            return Integer(c1) - Integer(c2);
        // Here c1 equals c2, so both texts have ended. This exit is what lets StrComp and StrIComp
        // pass SIZE_MAX as the limit.
        if (c1 == 0)
            break;
    }
    return 0;
}

void StrLen(Variant& v, TPasInterpreterArgs& a) { v = ::Length(PCharArg(a, 0)); }
void StrEnd(Variant& v, TPasInterpreterArgs&) { v = String(); }   // the terminator's position

// Count characters of the source (read up to its terminator, which is copied too)
// overwrite the start of the destination.
void StrMove(Variant& v, TPasInterpreterArgs& a)
{
    // The terminator is added as a real character, so that it can be overwritten or kept like the
    // others. With destination "hello" and source "ab", a count of 2 gives "abllo", while 3 copies
    // the #0 too and gives "ab".
    String dest = PCharArg(a, 0) + '\0';
    const String source = PCharArg(a, 1);
    // A negative count becomes 0, and a large one stops after the source's terminator: for "ab" a
    // count of 10 is cut to 3. The copy below therefore never reads past the source.
    const size_t count = size_t(Max(0, Min(IntArg(a, 2), ::Length(source) + 1)));
    // A destination too short for the count grows first: "a" with its terminator holds 2
    // characters, and copying 4 needs 4.
    if (dest.size() < count)
        dest.resize(count, '\0');
    // c_str() is used because count may include the terminator.
    std::memcpy(dest.data(), source.c_str(), count);
    v = UpToZero(dest);
}

// The old text of the destination has no effect, so argument 0 is not read. The script takes the
// copy from the result.
void StrCopy(Variant& v, TPasInterpreterArgs& a) { v = PCharArg(a, 1); }
void StrECopy(Variant& v, TPasInterpreterArgs&) { v = String(); }   // the end of the copy
// "hello" with a limit of 3 gives "hel". A negative limit is a very large one and keeps the whole
// text.
void StrLCopy(Variant& v, TPasInterpreterArgs& a) { v = PCharArg(a, 1).substr(0, LimitArg(a, 2)); }
// The source is an ordinary text here and may hold a #0, where a buffer would end; hence the cut.
void StrPCopy(Variant& v, TPasInterpreterArgs& a) { v = UpToZero(TextArg(a, 1)); }
void StrPLCopy(Variant& v, TPasInterpreterArgs& a)
{
    // Both bounds apply: the text ends at its first #0 or at the limit, whichever comes first.
    v = UpToZero(TextArg(a, 1)).substr(0, LimitArg(a, 2));
}
void StrCat(Variant& v, TPasInterpreterArgs& a) { v = PCharArg(a, 0) + PCharArg(a, 1); }
void StrLCat(Variant& v, TPasInterpreterArgs& a)
{
    const String dest = PCharArg(a, 0);
    const size_t limit = LimitArg(a, 2);
    // The limit is for the whole result, not for the part added: "abc" and "defg" with a limit of
    // 5 give "abcde". A destination that already fills the limit is returned uncut. Testing this
    // first also keeps the unsigned subtraction from wrapping round to a huge number.
    v = limit <= dest.size() ? dest : dest + PCharArg(a, 1).substr(0, limit - dest.size());
}

void StrComp(Variant& v, TPasInterpreterArgs& a)
{
    v = CompareBuffers(PCharArg(a, 0), PCharArg(a, 1), SIZE_MAX, false);
}
void StrIComp(Variant& v, TPasInterpreterArgs& a)
{
    // Ignores the case of ASCII letters only, whereas AnsiStrIComp goes through the platform's
    // AnsiCompareText.
    v = CompareBuffers(PCharArg(a, 0), PCharArg(a, 1), SIZE_MAX, true);
}
void StrLComp(Variant& v, TPasInterpreterArgs& a)
{
    v = CompareBuffers(PCharArg(a, 0), PCharArg(a, 1), LimitArg(a, 2), false);
}
void StrLIComp(Variant& v, TPasInterpreterArgs& a)
{
    v = CompareBuffers(PCharArg(a, 0), PCharArg(a, 1), LimitArg(a, 2), true);
}

// The tail of s from position at (npos: none, the empty text).
String TailFrom(const String& s, size_t at) { return at == String::npos ? String() : s.substr(at); }

void StrScan(Variant& v, TPasInterpreterArgs& a)
{
    const String s = PCharArg(a, 0);
    const Char c = CharArg(a, 1);
    // Searching for #0 finds the terminator, and the text from there is empty. In a script this
    // looks the same as a character that was not found.
    v = c == '\0' ? String() : TailFrom(s, s.find(c));
}
void StrRScan(Variant& v, TPasInterpreterArgs& a)
{
    const String s = PCharArg(a, 0);
    const Char c = CharArg(a, 1);
    // The last occurrence: in "a/b/c" the character '/' gives "/c" here and "/b/c" with StrScan.
    v = c == '\0' ? String() : TailFrom(s, s.rfind(c));
}
void StrPos(Variant& v, TPasInterpreterArgs& a)
{
    const String s = PCharArg(a, 0), sub = PCharArg(a, 1);
    // An empty sub must be handled apart, since find would report it at position 0 and the whole
    // text would be returned.
    v = sub.empty() ? String() : TailFrom(s, s.find(sub));
}
void StrPas(Variant& v, TPasInterpreterArgs& a) { v = PCharArg(a, 0); }
// A new buffer is all #0: its text is empty.
void StrAlloc(Variant& v, TPasInterpreterArgs&) { v = String(); }
// A script text records no buffer size: its buffer is the text and its terminator.
void StrBufSize(Variant& v, TPasInterpreterArgs& a) { v = ::Length(PCharArg(a, 0)) + 1; }
void StrNew(Variant& v, TPasInterpreterArgs& a) { v = PCharArg(a, 0); }
// Script texts own their storage: there is nothing to release.
void StrDispose(Variant&, TPasInterpreterArgs&) {}

// ---- formatting ----

void FormatRoutine(Variant& v, TPasInterpreterArgs& a) { v = FormatOpenArray(TextArg(a, 0), a, 1); }
// The result goes to the var argument 0, which moves the format to 1 and the values to 2. The last
// number passed to FormatOpenArray says which argument holds the values.
void FmtStr(Variant&, TPasInterpreterArgs& a) { a.Values[0] = FormatOpenArray(TextArg(a, 1), a, 2); }
// The buffer in argument 0 is not read. A #0 among the formatted values ends the text, as it would
// in a real buffer.
void StrFmt(Variant& v, TPasInterpreterArgs& a) { v = UpToZero(FormatOpenArray(PCharArg(a, 1), a, 2)); }
void StrLFmt(Variant& v, TPasInterpreterArgs& a)
{
    // The arguments are the buffer, the limit, the format and the values; the limit cuts the
    // finished text, not the format.
    v = UpToZero(FormatOpenArray(PCharArg(a, 2), a, 3)).substr(0, LimitArg(a, 1));
}
void FormatBuf(Variant& v, TPasInterpreterArgs& a)
{
    // Argument 3 limits the format itself, before it is used; argument 1 limits the finished text
    // below. A #0 in the result is kept here, since the length is returned with it.
    const String fmt = TextArg(a, 2).substr(0, LimitArg(a, 3));
    const String text = FormatOpenArray(fmt, a, 4).substr(0, LimitArg(a, 1));
    a.Values[0] = text;
    // Counts what was placed after the cut: a text of 12 characters with a limit of 5 answers 5.
    v = ::Length(text);
}

TFloatFormat FloatFormatArg(const TPasInterpreterArgs& a, Integer i)
{
    const Integer f = IntArg(a, i);
    // The range is checked before the cast, so the platform routines only see values of the
    // enumeration. -1 and 5 are both refused.
    if (f < ffGeneral || f > ffCurrency)
        throw ERangeError("Float format %d is none of ffGeneral (0) .. ffCurrency (4)", {f});
    return TFloatFormat(f);
}

void FloatToStr(Variant& v, TPasInterpreterArgs& a) { v = ::FloatToStr(FloatArg(a, 0)); }
// Currency values are read with CurrArg and not FloatArg, so they keep to their own type on the
// way to the platform routine. CurrToStrF and FormatCurr do the same.
void CurrToStr(Variant& v, TPasInterpreterArgs& a) { v = ::CurrToStr(CurrArg(a, 0)); }
void FloatToStrF(Variant& v, TPasInterpreterArgs& a)
{
    v = ::FloatToStrF(FloatArg(a, 0), FloatFormatArg(a, 1), IntArg(a, 2), IntArg(a, 3));
}
void CurrToStrF(Variant& v, TPasInterpreterArgs& a)
{
    // One argument fewer than FloatToStrF, which takes a precision and digits; a currency value
    // takes only digits.
    v = ::CurrToStrF(CurrArg(a, 0), FloatFormatArg(a, 1), IntArg(a, 2));
}
void FormatFloat(Variant& v, TPasInterpreterArgs& a) { v = ::FormatFloat(TextArg(a, 0), FloatArg(a, 1)); }
void FormatCurr(Variant& v, TPasInterpreterArgs& a) { v = ::FormatCurr(TextArg(a, 0), CurrArg(a, 1)); }
// The cast makes the Variant hold a Double, whatever floating type the platform routine returns.
void StrToFloat(Variant& v, TPasInterpreterArgs& a) { v = Double(::StrToFloat(TextArg(a, 0))); }
void StrToCurr(Variant& v, TPasInterpreterArgs& a) { v = ::StrToCurr(TextArg(a, 0)); }

// ---- dates ----

Word WordArg(const TPasInterpreterArgs& a, Integer i) { return Word(IntArg(a, i)); }
// The date handlers that answer a TDateTime pass through here, so that the script gets a value
// made by VarFromDateTime and not a bare number.
Variant DateValue(TDateTime d) { return VarFromDateTime(d); }

void EncodeDate(Variant& v, TPasInterpreterArgs& a)
{
    v = DateValue(::EncodeDate(WordArg(a, 0), WordArg(a, 1), WordArg(a, 2)));
}
void EncodeTime(Variant& v, TPasInterpreterArgs& a)
{
    v = DateValue(::EncodeTime(WordArg(a, 0), WordArg(a, 1), WordArg(a, 2), WordArg(a, 3)));
}
void DecodeDate(Variant&, TPasInterpreterArgs& a)
{
    // The platform routine fills Word variables by reference, so the parts cannot go straight into
    // the arguments.
    Word y, m, d;
    ::DecodeDate(FloatArg(a, 0), y, m, d);
    // Each part is widened to Integer and stored in a var argument. Indexes 1 to 3 must match the
    // list given when DecodeDate is registered.
    a.Values[1] = Integer(y);
    a.Values[2] = Integer(m);
    a.Values[3] = Integer(d);
}
void DecodeTime(Variant&, TPasInterpreterArgs& a)
{
    Word h, m, s, ms;
    ::DecodeTime(FloatArg(a, 0), h, m, s, ms);
    // As in DecodeDate, but with four parts, the last being milliseconds; the registration lists
    // the indexes 1 to 4.
    a.Values[1] = Integer(h);
    a.Values[2] = Integer(m);
    a.Values[3] = Integer(s);
    a.Values[4] = Integer(ms);
}
void DayOfWeek(Variant& v, TPasInterpreterArgs& a) { v = ::DayOfWeek(FloatArg(a, 0)); }
void DateRoutine(Variant& v, TPasInterpreterArgs&) { v = DateValue(::Date()); }
void TimeRoutine(Variant& v, TPasInterpreterArgs&) { v = DateValue(::Time()); }
void NowRoutine(Variant& v, TPasInterpreterArgs&) { v = DateValue(::Now()); }
void IncMonth(Variant& v, TPasInterpreterArgs& a) { v = DateValue(::IncMonth(FloatArg(a, 0), IntArg(a, 1))); }
void IsLeapYear(Variant& v, TPasInterpreterArgs& a) { v = ::IsLeapYear(WordArg(a, 0)); }
// A date argument is read with FloatArg, as the number a TDateTime is; the same holds for the
// other routines here that take a date.
void DateToStr(Variant& v, TPasInterpreterArgs& a) { v = ::DateToStr(FloatArg(a, 0)); }
void TimeToStr(Variant& v, TPasInterpreterArgs& a) { v = ::TimeToStr(FloatArg(a, 0)); }
void DateTimeToStr(Variant& v, TPasInterpreterArgs& a) { v = ::DateTimeToStr(FloatArg(a, 0)); }
void StrToDate(Variant& v, TPasInterpreterArgs& a) { v = DateValue(::StrToDate(TextArg(a, 0))); }
void StrToTime(Variant& v, TPasInterpreterArgs& a) { v = DateValue(::StrToTime(TextArg(a, 0))); }
void StrToDateTime(Variant& v, TPasInterpreterArgs& a) { v = DateValue(::StrToDateTime(TextArg(a, 0))); }
void FormatDateTime(Variant& v, TPasInterpreterArgs& a) { v = ::FormatDateTime(TextArg(a, 0), FloatArg(a, 1)); }
void DateTimeToString(Variant&, TPasInterpreterArgs& a)
{
    // The same text FormatDateTime gives, delivered in the var argument 0; the format and the date
    // each move up by one place.
    a.Values[0] = ::FormatDateTime(TextArg(a, 1), FloatArg(a, 2));
}

// ---- the locale ----

void SysErrorMessage(Variant& v, TPasInterpreterArgs& a) { v = ::SysErrorMessage(Cardinal(IntArg(a, 0))); }
void GetLocaleStr(Variant& v, TPasInterpreterArgs& a)
{
    v = ::GetLocaleStr(IntArg(a, 0), IntArg(a, 1), TextArg(a, 2));
}
void GetLocaleChar(Variant& v, TPasInterpreterArgs& a)
{
    // The single character is handed over as a text of length 1.
    v = String(1, ::GetLocaleChar(IntArg(a, 0), IntArg(a, 1), CharArg(a, 2)));
}
void GetFormatSettings(Variant&, TPasInterpreterArgs&) { ::GetFormatSettings(); }

// ---- double-byte text ----

void ByteType(Variant& v, TPasInterpreterArgs& a) { v = Byte(::ByteType(TextArg(a, 0), IntArg(a, 1))); }
void StrByteType(Variant& v, TPasInterpreterArgs& a)
{
    const String s = PCharArg(a, 0);
    // The platform's answer is an enumeration value, and the cast to Byte gives the script its
    // number. The local s keeps the characters alive for the call.
    v = Byte(::StrByteType(s.c_str(), Cardinal(IntArg(a, 1))));
}
// Serves the four routines that convert between byte and character counts or positions, which all
// take a text and an Integer.
template <Integer (*F)(const String&, Integer)>
void TextAndInt(Variant& v, TPasInterpreterArgs& a) { v = F(TextArg(a, 0), IntArg(a, 1)); }
// A path delimiter is a backslash or a slash; the general delimiter test does the work with that
// fixed set.
void IsPathDelimiter(Variant& v, TPasInterpreterArgs& a) { v = ::IsDelimiter("\\/", TextArg(a, 0), IntArg(a, 1)); }
void IsDelimiter(Variant& v, TPasInterpreterArgs& a)
{
    // The set of delimiters comes first, then the text, then the position in it.
    v = ::IsDelimiter(TextArg(a, 0), TextArg(a, 1), IntArg(a, 2));
}
// File names here differ by the case of their letters: they compare and fold as texts.
Integer CompareFileNames(const String& s1, const String& s2) { return AnsiCompareStr(s1, s2); }

// The first (or last) occurrence of a character that is not the second byte of a
// double-byte one.
size_t ScanCharacter(const String& s, Char c, bool last)
{
    // Stays npos when nothing matches, and TailFrom turns that into the empty text.
    size_t found = String::npos;
    for (size_t i = 0; i < s.size(); ++i) {
        // ByteType counts positions from 1, hence i + 1. The second byte of a double-byte
        // character can have the same value as an ordinary one, so equal bytes alone are no proof
        // of a match.
        if (::ByteType(s, Integer(i) + 1) == mbTrailByte || s[i] != c)
            continue;
        // For the last occurrence the scan runs to the end and each match replaces the one before:
        // in "a/b/c" the character '/' is found at 1 as the first and at 3 as the last.
        found = i;
        if (!last)
            break;
    }
    return found;
}

void AnsiStrPos(Variant& v, TPasInterpreterArgs& a)
{
    const String s = PCharArg(a, 0), sub = PCharArg(a, 1);
    const Integer at = ::AnsiPos(sub, s);
    // AnsiPos counts from 1 and answers 0 when sub is not found. For "cd" in "abcde" it gives 3,
    // and the tail from index 2 is "cde".
    v = at == 0 ? String() : s.substr(size_t(at - 1));
}
void AnsiStrRScan(Variant& v, TPasInterpreterArgs& a)
{
    const String s = PCharArg(a, 0);
    v = TailFrom(s, ScanCharacter(s, CharArg(a, 1), true));
}
void AnsiStrScan(Variant& v, TPasInterpreterArgs& a)
{
    const String s = PCharArg(a, 0);
    v = TailFrom(s, ScanCharacter(s, CharArg(a, 1), false));
}

} // namespace

// Routines that only pass texts on are registered through the shared templates and need no handler
// of their own. The number is the count of arguments a script gives; a list in braces names the
// var arguments by index.
void RegisterSysUtilsStrings(TUnitRegistrar& r)
{
    r.Function("AllocMem", &AllocMem, 1);
    r.Function("UpperCase", &TextRoutine<::UpperCase>, 1);
    r.Function("LowerCase", &TextRoutine<::LowerCase>, 1);
    r.Function("CompareStr", &TextRoutine<::CompareStr>, 2);
    r.Function("CompareMem", &CompareMem, 3);
    r.Function("CompareText", &TextRoutine<::CompareText>, 2);
    r.Function("AnsiUpperCase", &TextRoutine<::AnsiUpperCase>, 1);
    r.Function("AnsiLowerCase", &TextRoutine<::AnsiLowerCase>, 1);
    r.Function("AnsiCompareStr", &TextRoutine<::AnsiCompareStr>, 2);
    r.Function("AnsiCompareText", &TextRoutine<::AnsiCompareText>, 2);
    // The same comparison as AnsiCompareStr; only the reading of the arguments differs, with
    // PCharArg in place of TextArg.
    r.Function("AnsiStrComp", &PCharCompare2<::AnsiCompareStr>, 2);
    r.Function("AnsiStrIComp", &PCharCompare2<::AnsiCompareText>, 2);
    r.Function("AnsiStrLComp", &PCharCompare3<::AnsiStrLComp>, 3);
    r.Function("AnsiStrLIComp", &PCharCompare3<::AnsiStrLIComp>, 3);
    r.Function("AnsiStrLower", &PChar1<::AnsiLowerCase>, 1);
    r.Function("AnsiStrUpper", &PChar1<::AnsiUpperCase>, 1);
    r.Function("AnsiLastChar", &TextRoutine<::AnsiLastChar>, 1);
    r.Function("AnsiStrLastChar", &PChar1<::AnsiLastChar>, 1);
    r.Function("Trim", &TextRoutine<::Trim>, 1);
    r.Function("TrimLeft", &TextRoutine<::TrimLeft>, 1);
    r.Function("TrimRight", &TextRoutine<::TrimRight>, 1);
    r.Function("QuotedStr", &TextRoutine<::QuotedStr>, 1);
    r.Function("AnsiQuotedStr", &AnsiQuotedStr, 2);
    // The handler stores the rest of the text in argument 0, so that index has to be listed here.
    r.Function("AnsiExtractQuotedStr", &AnsiExtractQuotedStr, 2, {0});
    r.Function("ExtractQuotedString", &ExtractQuotedString, 2);
    r.Function("AdjustLineBreaks", &TextRoutine<::AdjustLineBreaks>, 1);
    r.Function("IsValidIdent", &IsValidIdent, 1);
    r.Function("IntToStr", &IntToStr, 1);
    r.Function("IntToHex", &IntToHex, 2);
    r.Function("StrToInt", &StrToInt, 1);
    r.Function("StrToIntDef", &StrToIntDef, 2);
    r.Function("LoadStr", &LoadStr, 1);
}

// None of these routines has a var argument: a changed text comes back as the result only, and the
// script's own destination stays as it was.
void RegisterSysUtilsBuffers(TUnitRegistrar& r)
{
    r.Function("StrLen", &StrLen, 1);
    r.Function("StrEnd", &StrEnd, 1);
    r.Function("StrMove", &StrMove, 3);
    r.Function("StrCopy", &StrCopy, 2);
    r.Function("StrECopy", &StrECopy, 2);
    r.Function("StrLCopy", &StrLCopy, 3);
    r.Function("StrPCopy", &StrPCopy, 2);
    r.Function("StrPLCopy", &StrPLCopy, 3);
    r.Function("StrCat", &StrCat, 2);
    r.Function("StrLCat", &StrLCat, 3);
    r.Function("StrComp", &StrComp, 2);
    r.Function("StrIComp", &StrIComp, 2);
    r.Function("StrLComp", &StrLComp, 3);
    r.Function("StrLIComp", &StrLIComp, 3);
    r.Function("StrScan", &StrScan, 2);
    r.Function("StrRScan", &StrRScan, 2);
    r.Function("StrPos", &StrPos, 2);
    // StrUpper and StrLower use the plain UpperCase and LowerCase, while AnsiStrUpper and
    // AnsiStrLower use the Ansi routines.
    r.Function("StrUpper", &PChar1<::UpperCase>, 1);
    r.Function("StrLower", &PChar1<::LowerCase>, 1);
    r.Function("StrPas", &StrPas, 1);
    r.Function("StrAlloc", &StrAlloc, 1);
    r.Function("StrBufSize", &StrBufSize, 1);
    r.Function("StrNew", &StrNew, 1);
    r.Function("StrDispose", &StrDispose, 1);
}

void RegisterSysUtilsFormatting(TUnitRegistrar& r)
{
    // The array of values counts as one argument, however many values it holds.
    r.Function("Format", &FormatRoutine, 2);
    r.Function("FmtStr", &FmtStr, 3, {0});
    r.Function("StrFmt", &StrFmt, 3);
    r.Function("StrLFmt", &StrLFmt, 4);
    r.Function("FormatBuf", &FormatBuf, 5, {0});
    r.Function("FloatToStr", &FloatToStr, 1);
    r.Function("CurrToStr", &CurrToStr, 1);
    r.Function("FloatToStrF", &FloatToStrF, 4);
    r.Function("CurrToStrF", &CurrToStrF, 3);
    r.Function("FormatFloat", &FormatFloat, 2);
    r.Function("FormatCurr", &FormatCurr, 2);
    r.Function("StrToFloat", &StrToFloat, 1);
    r.Function("StrToCurr", &StrToCurr, 1);
    r.Function("EncodeDate", &EncodeDate, 3);
    r.Function("EncodeTime", &EncodeTime, 4);
    // The indexes must be exactly those the handler writes in a.Values; the date itself, argument
    // 0, is only read.
    r.Function("DecodeDate", &DecodeDate, 4, {1, 2, 3});
    r.Function("DecodeTime", &DecodeTime, 5, {1, 2, 3, 4});
    r.Function("DayOfWeek", &DayOfWeek, 1);
    // No count is given, as for Time, Now and GetFormatSettings: these take no arguments.
    r.Function("Date", &DateRoutine);
    r.Function("Time", &TimeRoutine);
    r.Function("Now", &NowRoutine);
    r.Function("IncMonth", &IncMonth, 2);
    r.Function("IsLeapYear", &IsLeapYear, 1);
    r.Function("DateToStr", &DateToStr, 1);
    r.Function("TimeToStr", &TimeToStr, 1);
    r.Function("DateTimeToStr", &DateTimeToStr, 1);
    r.Function("StrToDate", &StrToDate, 1);
    r.Function("StrToTime", &StrToTime, 1);
    r.Function("StrToDateTime", &StrToDateTime, 1);
    r.Function("FormatDateTime", &FormatDateTime, 2);
    r.Function("DateTimeToString", &DateTimeToString, 3, {0});
    r.Function("SysErrorMessage", &SysErrorMessage, 1);
    r.Function("GetLocaleStr", &GetLocaleStr, 3);
    r.Function("GetLocaleChar", &GetLocaleChar, 3);
    r.Function("GetFormatSettings", &GetFormatSettings);
}

void RegisterSysUtilsMultiByte(TUnitRegistrar& r)
{
    r.Function("ByteType", &ByteType, 2);
    r.Function("StrByteType", &StrByteType, 2);
    r.Function("ByteToCharLen", &TextAndInt<::ByteToCharLen>, 2);
    r.Function("CharToByteLen", &TextAndInt<::CharToByteLen>, 2);
    r.Function("ByteToCharIndex", &TextAndInt<::ByteToCharIndex>, 2);
    r.Function("CharToByteIndex", &TextAndInt<::CharToByteIndex>, 2);
    r.Function("IsPathDelimiter", &IsPathDelimiter, 2);
    r.Function("IsDelimiter", &IsDelimiter, 3);
    r.Function("LastDelimiter", &TextRoutine<::LastDelimiter>, 2);
    r.Function("AnsiCompareFileName", &TextRoutine<CompareFileNames>, 2);
    // File names fold with the same routines as other texts, so no handlers of their own are
    // needed.
    r.Function("AnsiLowerCaseFileName", &TextRoutine<::AnsiLowerCase>, 1);
    r.Function("AnsiUpperCaseFileName", &TextRoutine<::AnsiUpperCase>, 1);
    r.Function("AnsiPos", &TextRoutine<::AnsiPos>, 2);
    r.Function("AnsiStrPos", &AnsiStrPos, 2);
    r.Function("AnsiStrRScan", &AnsiStrRScan, 2);
    r.Function("AnsiStrScan", &AnsiStrScan, 2);
}

} // namespace pasunit

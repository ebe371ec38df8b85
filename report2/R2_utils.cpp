// The stream primitives, the look-ups, bracketed expressions, month names and rounding.
#include "report2/R2_utils.h"

#include "platform/core/CodePage.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/core/Stream.h"
#include "platform/core/StringList.h"
#include "platform/core/Strings.h"
#include "platform/core/Variant.h"
#include "platform/rtti/Component.h"
#include "platform/rtti/Filer.h"

#include <algorithm>
#include <array>

// ---- stream primitives ---------------------------------------------------------------

namespace {

// A stored length is checked against what the stream still holds before anything is
// allocated for it, so a damaged length never costs more memory than the file has.
void CheckStored(TStream* Stream, Int64 Count, const char* What)
{
    // The bound is what remains after the current position, so a length that exactly reaches the
    // end of the stream passes and one byte more raises.
    if (Count > Stream->GetSize() - Stream->GetPosition())
        throw EReadError("The stream ends inside %s of %d bytes", {What, Count});
}

// Puts the value together from the last stored byte down to the first, so the result does not
// depend on the byte order of the machine: the bytes 34 12 read as a Word give 0x1234.
template <class T>
T LoadValue(TStream* Stream)
{
    Byte b[sizeof(T)];
    Stream->ReadBuffer(b, sizeof(T));
    uint64_t v = 0;
    for (size_t i = sizeof(T); i-- > 0;)
        v = (v << 8) | b[i];
    // The conversion goes through the unsigned type of the same width, which lets a signed value
    // regain its sign: FF FF FF FF read as an Integer gives -1.
    return T(std::make_unsigned_t<T>(v));
}

template <class T>
void SaveValue(TStream* Stream, T Value)
{
    Byte b[sizeof(T)];
    // Unsigned, so the right shifts below work on a plain bit pattern: the Integer -2 becomes
    // 0xFFFFFFFE and is stored as FE FF FF FF.
    uint64_t v = std::make_unsigned_t<T>(Value);
    for (size_t i = 0; i < sizeof(T); ++i, v >>= 8)
        b[i] = Byte(v);
    Stream->WriteBuffer(b, sizeof(T));
}

}  // namespace

String StreamLoadString(TStream* Stream)
{
    const Word n = LoadValue<Word>(Stream);
    CheckStored(Stream, n, "a text");
    String text(n, '\0');
    Stream->ReadBuffer(text.data(), n);
    return text;
}

void StreamSaveString(TStream* Stream, const String& Text)
{
    // Must come before the length is written: the cast to Word would turn 65536 into 0, and a
    // reader would then take the text's bytes for the values that follow it.
    if (Text.size() > 0xFFFF)
        throw EWriteError("A text of %d bytes cannot be stored (65535 at most)", {Int64(Text.size())});
    SaveValue(Stream, Word(Text.size()));
    Stream->WriteBuffer(Text.data(), Text.size());
}

Integer StreamLoadIntIn(TStream* Stream, Integer Low, Integer High, const char* What)
{
    const Integer value = LoadValue<Integer>(Stream);
    // Both bounds are allowed values. The four bytes are already consumed when this raises, so the
    // stream stands behind the refused value.
    if (value < Low || value > High)
        throw EReadError("The %s %d lies outside %d..%d, more than a page holds", {What, value, Low, High});
    return value;
}

void StreamSaveIntIn(TStream* Stream, Integer Value, Integer Low, Integer High, const char* What)
{
    if (Value < Low || Value > High)
        throw EWriteError("The %s %d lies outside %d..%d, more than a page holds: it cannot be stored",
                          {What, Value, Low, High});
    SaveValue(Stream, Value);
}

Integer R2CheckedInRange(Int64 Value, Integer Low, Integer High, const char* What)
{
    // Compared while still 64 bits wide: 4294967297 narrowed first would become 1 and could pass
    // as a small valid value.
    if (Value < Low || Value > High)
        throw ERangeError("The %s %d lies outside %d..%d, more than a page holds", {What, Value, Low, High});
    return Integer(Value);
}

void StreamLoadLines(TStream* Stream, TStrings* Lines)
{
    // Cleared before anything is read, so the early return and a failed load both leave an empty
    // list, not the previous lines.
    Lines->Clear();
    const Integer n = LoadValue<Integer>(Stream);
    // Also keeps a negative length away from the size_t conversion below, where it would become a
    // huge size.
    if (n <= 0)
        return;
    CheckStored(Stream, n, "a list of lines");
    String text(size_t(n), '\0');
    Stream->ReadBuffer(text.data(), n);
    Lines->SetText(text);
}

void StreamSaveLines(TStream* Stream, TStrings* Lines)
{
    const String text = Lines->GetText();
    // The length is stored signed; a larger one would turn negative and be loaded as an empty
    // list.
    if (text.size() > size_t(INT32_MAX))
        throw EWriteError("A list of %d bytes cannot be stored", {Int64(text.size())});
    SaveValue(Stream, Integer(text.size()));
    if (!text.empty())
        Stream->WriteBuffer(text.data(), text.size());
}

// A nonzero byte other than 1 also loads as true, and is written back as 1.
bool StreamLoadFlag(TStream* Stream) { return LoadValue<Byte>(Stream) != 0; }
void StreamSaveFlag(TStream* Stream, bool Value) { SaveValue(Stream, Byte(Value ? 1 : 0)); }
Byte StreamLoadByte(TStream* Stream) { return LoadValue<Byte>(Stream); }
void StreamSaveByte(TStream* Stream, Byte Value) { SaveValue(Stream, Value); }
Word StreamLoadWord(TStream* Stream) { return LoadValue<Word>(Stream); }
void StreamSaveWord(TStream* Stream, Word Value) { SaveValue(Stream, Value); }
Integer StreamLoadInt(TStream* Stream) { return LoadValue<Integer>(Stream); }
void StreamSaveInt(TStream* Stream, Integer Value) { SaveValue(Stream, Value); }
Cardinal StreamLoadBits(TStream* Stream) { return LoadValue<Cardinal>(Stream); }
void StreamSaveBits(TStream* Stream, Cardinal Value) { SaveValue(Stream, Value); }

// ---- look-ups and texts --------------------------------------------------------------

TComponent* FindComponentByPath(TComponent* Root, const String& Path)
{
    // This also ends the recursion: a segment not found arrives as a null Root, and a path ending
    // in a dot arrives as an empty Path.
    if (!Root || Path.empty())
        return nullptr;
    try {
        const size_t dot = Path.find('.');
        if (dot == String::npos)
            return Root->FindComponent(Path);
        // With a dot in the path, Root serves only for the null test above. For "A.B.C", A is
        // looked up globally, then B globally as well (not inside A), and C among the components B
        // owns.
        return FindComponentByPath(FindGlobalComponent(Path.substr(0, dot)), Path.substr(dot + 1));
    } catch (const Exception&) {
        // A failure in a nested call is caught again by each enclosing call, which raises it anew
        // with its own longer path, so the message that leaves names the whole path.
        throw EClassNotFound("Missing " + Path);
    }
}

Variant GetComponentPropValue(TComponent* Owner, const String& Path, const String& Property)
{
    TComponent* c = FindComponentByPath(Owner, Path);
    // A missing component and a missing property both end as a null prop, so one test covers them.
    PPropInfo prop = c ? GetPropInfo(c, Property) : nullptr;
    if (!prop)
        return Variant(0);
    switch (prop->PropType->Kind) {
    case tkInteger:
    case tkEnumeration:
        // An enumeration yields its ordinal number, not the name of the value.
        return Variant(Integer(GetOrdProp(c, prop)));
    case tkFloat:
        return Variant(Double(GetFloatProp(c, prop)));
    case tkString:
    case tkLString:
    case tkWString:
        return Variant(GetStrProp(c, prop));
    default:
        return Variant(0);
    }
}

String StripDoubleQuotes(const String& Text)
{
    // Longer than two, so a lone quote, which is both front and back, never reaches the
    // subtraction, and a pair with nothing between stays as it is. One pair at most is removed.
    if (Text.size() > 2 && Text.front() == '"' && Text.back() == '"')
        return Text.substr(1, Text.size() - 2);
    return Text;
}

// Walks the text once, counting bracket depth outside quotes. For "a[b[1]]" and Start 2 the depth
// is 1 at position 2, 2 at 4, 1 at 6 and 0 at 7, so Finish is 7 and the result "b[1]".
String FindBracketedExpression(const String& Text, Integer& Start, Integer& Finish)
{
    // Set before the checks so that every failing return leaves it equal to Start. A caller can
    // thus tell "[]", which gives an empty result with Finish at Start + 1, from a bracket that is
    // not there or not closed.
    Finish = Start;
    const Integer length = Length(Text);
    if (Start < 1 || Start > length || Text[size_t(Start - 1)] != '[')
        return String();
    Integer depth = 0;
    bool inDouble = false, inSingle = false;
    for (Integer at = Start; at <= length; ++at) {
        const char c = Text[size_t(at - 1)];
        // A double-byte character is one character: its trail byte may look like "]".
        if (IsDBCSLeadByte(Byte(c)) && at < length) {
            ++at;
            continue;
        }
        if (!inDouble && !inSingle) {
            if (c == '[')
                ++depth;
            else if (c == ']')
                --depth;
        }
        // A quote of the other kind inside a quoted part is plain text, as the apostrophe in
        // "it's". A quote left open hides all later brackets, so the expression counts as
        // unclosed.
        if (c == '"' && !inSingle)
            inDouble = !inDouble;
        else if (c == '\'' && !inDouble)
            inSingle = !inSingle;
        // Cannot hold on the first pass, because the "[" at Start has already raised the depth to
        // 1.
        if (depth == 0) {
            Finish = at;
            // Start counts from 1 and substr from 0, so Start itself is the index of the character
            // just after the "[".
            return Text.substr(size_t(Start), size_t(at - Start - 1));
        }
    }
    // Nothing closes the bracket: it stays literal text for the caller.
    return String();
}

// A double-byte character comes out with its two bytes swapped; reversing the result again
// restores the text.
String ReverseText(const String& Text) { return String(Text.rbegin(), Text.rend()); }

// ---- numbers and dates ---------------------------------------------------------------

Double RoundToDecimals(Integer Count, Double Value)
{
    // A value is formatted from its 15 significant digits, and the smallest double
    // (4.94065645841247E-324) has its last one at the 338th decimal place: more places
    // give the same value, so a larger count is held at 340.
    constexpr Integer mostPlaces = 340;
    // A negative Count is held at 0, so it rounds to a whole number and not to tens or hundreds. A
    // Count of 2 gives the pattern "#.00".
    const String text = FormatFloat("#." + StringOfChar('0', Max(Min(Count, mostPlaces), 0)), Value);
    // "#." shows nothing for a value that rounds to 0 without decimals.
    return text.empty() || text == "-" ? 0.0 : StrToFloat(text);
}

namespace {

// The order matters: the month functions below index both tables with Month - 1.
const std::array<const char*, 12> kShortMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                  "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const std::array<const char*, 12> kLongMonths = {"January", "February", "March",     "April",
                                                 "May",     "June",     "July",      "August",
                                                 "September", "October", "November", "December"};

}  // namespace

String ShortMonthName(Integer Month)
{
    // The range test must come first, since month 0 would otherwise turn into a huge index.
    return Month >= 1 && Month <= 12 ? String(kShortMonths[size_t(Month - 1)]) : String();
}

String LongMonthName(Integer Month)
{
    return Month >= 1 && Month <= 12 ? String(kLongMonths[size_t(Month - 1)]) : String();
}

/*
 * Helper routines shared by a data grid: they order and convert Variants, read dates and numbers
 * out of typed text, translate check-box and alignment values, copy published properties, open
 * registry paths and move Variants through component streams. Nearly all are free functions that
 * keep no state between calls. The date and number routines read the global FormatSettings at call
 * time, so the same text can give another result after the locale settings change. Larger routines
 * are built from smaller ones here: StrToDateTimeEx rewrites names before it parses, and
 * IncrementNumberInText finds, adds, pads and then replaces. Text positions are byte positions,
 * and the scanners check for double-byte characters so that half of one is not taken for a letter,
 * digit or separator.
 */
#include "grid/base/GDCommon.h"

#include "grid/base/GDMbcs.h"
#include "platform/core/CodePage.h"
#include "platform/core/DateTime.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/core/FormatSettings.h"
#include "platform/core/Registry.h"
#include "platform/core/Strings.h"
#include "platform/core/Variant.h"
#include "platform/rtti/Filer.h"
#include "platform/rtti/TypInfo.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Forms.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

namespace {

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The cast matters: a byte of 0x80 or above can be a negative char, and std::isalnum is undefined
// for negative values other than EOF.
bool IsAlnum(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) != 0;
}

} // namespace

// ---- Variants ----------------------------------------------------------------------

Variant IntToVariant(Integer value)
{
    return Variant(value);
}

TObject* gd::VariantToObject(const Variant& v)
{
    return VarToObject(v);
}

// Narrower than IsNumberKind below: dates, Booleans, words and 64-bit integers are left out, so
// VariantsEqualLoose does not equate them with numbers of another type.
bool IsNumericVariant(const Variant& v)
{
    switch (VarType(v)) {
    case varSmallint: case varInteger: case varSingle: case varDouble: case varCurrency:
    case varByte:
        return true;
    default:
        return false;
    }
}

// Strict equality: the types must match before the values are looked at, so Integer 1 and Double
// 1.0 are different here.
bool VariantsEqual(const Variant& a, const Variant& b)
{
    if (VarIsEmpty(a) || VarIsEmpty(b))
        return VarIsEmpty(a) && VarIsEmpty(b);
    if (VarType(a) != VarType(b))
        return false;
    // The types are known to be equal at this point, so one Null means both are Null.
    if (VarIsNull(a))
        return true;
    return VarSameValue(a, b);
}

// Adds one case to VariantsEqual: two numeric values of different types are equal when their
// Doubles are. Integer 1 equals Double 1.0, but Integer 1 and the text "1" stay different because
// a text is not numeric here.
bool VariantsEqualLoose(const Variant& a, const Variant& b)
{
    if (VariantsEqual(a, b))
        return true;
    if (VarType(a) != VarType(b) && IsNumericVariant(a) && IsNumericVariant(b))
        return a.AsDouble() == b.AsDouble();
    return false;
}

namespace {

// Booleans count as integers, which suits the ordering code; VariantToDateTime and
// VariantToCheckState therefore exclude varBoolean themselves.
bool IsIntegerKind(TVarType t)
{
    switch (t) {
    case varSmallint: case varInteger: case varShortInt: case varByte: case varWord:
    case varLongWord: case varInt64: case varBoolean:
        return true;
    default:
        return false;
    }
}

bool IsNumberKind(TVarType t)
{
    return IsIntegerKind(t) || t == varSingle || t == varDouble || t == varCurrency ||
           t == varDate;
}

bool IsTextKind(TVarType t)
{
    return t == varString || t == varOleStr;
}

// Ranks of the kinds in the order: Unassigned, Null, numbers and texts, other scalars,
// arrays.
Integer KindRank(const Variant& v)
{
    TVarType t = VarType(v);
    if (t == varEmpty) return 0;
    if (t == varNull) return 1;
    // varArray is a flag bit combined with the element type, so it is tested with a mask and not
    // by equality.
    if (t & varArray) return 5;
    if (IsNumberKind(t) || IsTextKind(t)) return 2;
    return 4;
}

// Needs only operator< of the type, so one template serves type codes, integers, floating-point
// values and strings.
template <class T>
Integer Three(const T& a, const T& b)
{
    return a < b ? -1 : b < a ? 1 : 0;
}

// True counts as -1, as in Automation, so in the ordering True comes before False and ties with
// the integer -1.
Int64 IntegerValue(const Variant& v)
{
    return VarType(v) == varBoolean ? (v.AsBoolean() ? -1 : 0) : v.AsInt64();
}

long double NumberValue(const Variant& v)
{
    TVarType t = VarType(v);
    if (IsIntegerKind(t))
        return (long double)IntegerValue(v);
    // Currency is held as a whole number of ten-thousandths; a scaled 12345 becomes 1.2345 here
    // without passing through Double.
    if (t == varCurrency)
        return (long double)v.AsCurrency().Scaled() / 10000.0L;
    return v.AsDouble();
}

// The number a text reads as, when it reads as a finite number.
bool TextNumber(const Variant& v, long double& value)
{
    // On failure value is left untouched. Infinities and NaN are refused, so a text that parses as
    // one of them is ordered as text and brings no NaN into the comparison of values.
    Extended e = 0;
    if (!TryStrToFloat(VarToStr(v), e) || !std::isfinite(e))
        return false;
    value = e;
    return true;
}

// Numbers and texts by value. A text that reads as a number stands among the numbers, after
// a number of the same value; two such texts of the same value follow their text order.
// Texts that are no numbers come after all numbers, in text order. Every pair is ordered
// by the same key (number or not, value, number before text, text), so the order stays
// total and distinct texts never compare equal.
Integer CompareValues(const Variant& a, const Variant& b)
{
    const bool aText = IsTextKind(VarType(a)), bText = IsTextKind(VarType(b));
    if (!aText && !bText) {
        // Two integers are compared as Int64. On platforms where long double is no wider than
        // double, large values such as 2^53 and 2^53 + 1 would otherwise fall together.
        if (IsIntegerKind(VarType(a)) && IsIntegerKind(VarType(b)))
            return Three(IntegerValue(a), IntegerValue(b));
        return Three(NumberValue(a), NumberValue(b));
    }
    auto asNumber = [](const Variant& v, bool text, long double& n) {
        if (text)
            return TextNumber(v, n);
        n = NumberValue(v);
        return true;
    };
    // With a point as decimal separator, the Integer 10, the texts "10" and "10.0" and the text
    // "abc" come in just that order: the first three tie on value, the number goes before the
    // texts, "10" sorts before "10.0" as text, and "abc" is no number.
    long double va = 0, vb = 0;
    const bool aNumber = asNumber(a, aText, va), bNumber = asNumber(b, bText, vb);
    if (aNumber != bNumber)
        return aNumber ? -1 : 1;
    if (aNumber) {
        if (Integer c = Three(va, vb))
            return c;
        if (aText != bText)
            return aText ? 1 : -1;
    }
    return Three(VarToStr(a), VarToStr(b));
}

// The elements of an array in row-major order (up to three dimensions).
std::vector<Variant> Elements(const Variant& v)
{
    // The bounds are taken from the array itself, so a lower bound other than 0 works, and a
    // dimension whose high bound is below its low bound adds no elements.
    std::vector<Variant> out;
    Integer dims = VarArrayDimCount(v);
    auto lo = [&](Integer d) { return VarArrayLowBound(v, d); };
    auto hi = [&](Integer d) { return VarArrayHighBound(v, d); };
    if (dims == 1) {
        for (Integer i = lo(1); i <= hi(1); ++i)
            out.push_back(v.GetElement({i}));
    } else if (dims == 2) {
        for (Integer i = lo(1); i <= hi(1); ++i)
            for (Integer j = lo(2); j <= hi(2); ++j)
                out.push_back(v.GetElement({i, j}));
    } else if (dims == 3) {
        for (Integer i = lo(1); i <= hi(1); ++i)
            for (Integer j = lo(2); j <= hi(2); ++j)
                for (Integer k = lo(3); k <= hi(3); ++k)
                    out.push_back(v.GetElement({i, j, k}));
    } else {
        throw EVariantBadVarTypeError(
            Format("Variant arrays of %d dimensions cannot be compared", {dims}));
    }
    return out;
}

} // namespace

// Returns -1, 0 or 1. The rank from KindRank decides first, and the values are compared only
// within one rank, so an array is never converted to a number or text to be compared with a
// scalar.
Integer CompareVariants(const Variant& a, const Variant& b)
{
    Integer ra = KindRank(a), rb = KindRank(b);
    if (ra != rb)
        return ra < rb ? -1 : 1;
    switch (ra) {
    case 0: case 1:
        return 0;
    case 2:
        return CompareValues(a, b);
    case 4:
        // Scalars of different types are ordered by their type code, which keeps the result
        // consistent when the operands are swapped.
        if (VarType(a) != VarType(b))
            return Three(VarType(a), VarType(b));
        return Three(VarToStr(a), VarToStr(b));
    default: {
        // Arrays compare like words in a dictionary: the first differing element decides, then the
        // shorter array comes first, so [1, 2] precedes [1, 2, 0]. With the same elements
        // throughout, the one with fewer dimensions comes first. Elements may be arrays too, hence
        // the recursion.
        std::vector<Variant> ea = Elements(a), eb = Elements(b);
        for (size_t i = 0; i < ea.size() && i < eb.size(); ++i)
            if (Integer c = CompareVariants(ea[i], eb[i]))
                return c;
        if (ea.size() != eb.size())
            return ea.size() < eb.size() ? -1 : 1;
        return Three(VarArrayDimCount(a), VarArrayDimCount(b));
    }
    }
}

Variant VariantToDateTime(const Variant& v)
{
    // A cell that holds no date still opens the date-time drop-down: on the present moment.
    TVarType t = VarType(v);
    if (t == varDate)
        return v;
    // A number is taken as a date serial, whole days with the time as the fraction. Booleans are
    // kept out and end at the present moment.
    if (IsNumberKind(t) && t != varBoolean)
        return VarFromDateTime(v.AsDouble());
    if (IsTextKind(t)) {
        String s = Trim(VarToStr(v));
        if (!s.empty()) {
            // Text that cannot be read as a date is no error here: the conversion error is
            // swallowed and control falls through to the present moment. Exceptions of other types
            // still reach the caller.
            try {
                return VarFromDateTime(StrToDateTimeEx(s));
            } catch (const EConvertError&) {
            }
        }
    }
    return VarFromDateTime(Now());
}

namespace {

struct ResString {
    Integer id;
    const char* text;
};

// The resource strings the grid takes from cell and field messages.
const ResString kResStrings[] = {
    {1, "Invalid value for field '%s'"},
    {2, "BCD overflow"},
    {3, "Value of field '%s' is out of range"},
    {4, "False"},
    {5, "True"},
};

} // namespace

// A Variant of type varInteger is taken as the id of a resource string, so Integer 4 gives
// "False". Other types, even a smaller integer type, are simply turned into text.
String VariantToResText(const Variant& v)
{
    if (VarType(v) == varInteger) {
        Integer id = v.AsInteger();
        for (const ResString& r : kResStrings)
            if (r.id == id)
                return r.text;
        // An unknown id raises an error and does not fall back to showing the number as text.
        throw EResNotFound(Format("Resource string %d not found", {id}));
    }
    return VarToStr(v);
}

// ---- dates -------------------------------------------------------------------------

Integer DateOrder()
{
    // The first day, month or year letter of the short date format settles the order: 0 for year
    // first, 1 for month first, 2 for day first. "yyyy-MM-dd" gives 0 and "dd.MM.yyyy" gives 2; a
    // format with none of these letters counts as month first.
    for (char c : FormatSettings.ShortDateFormat) {
        switch (std::toupper(static_cast<unsigned char>(c))) {
        case 'D': return 2;
        case 'E': case 'Y': return 0;
        case 'M': return 1;
        default: break;
        }
    }
    return 1;
}

// Builds a fresh format from the digit counts and order of the locale format, dropping any literal
// text in it. With the separator '.', "d.M.yy" and a forced four-digit year give "D.M.YYYY".
String BuildShortDateFormat(bool forceFourDigitYear)
{
    String fmt = UpperCase(FormatSettings.ShortDateFormat);
    String day = fmt.find("DD") != String::npos ? "DD" : "D";
    String month = fmt.find("MM") != String::npos ? "MM" : "M";
    // Three Y in a row are enough to count as a long year, since "YYY" is also found inside
    // "YYYY".
    String year = forceFourDigitYear || fmt.find("YYY") != String::npos ? "YYYY" : "YY";
    String sep(1, FormatSettings.DateSeparator);
    switch (DateOrder()) {
    case 0: return year + sep + month + sep + day;
    case 1: return month + sep + day + sep + year;
    default: return day + sep + month + sep + year;
    }
}

String ExpandTwoDigitYear(const String& format)
{
    String up = UpperCase(format);
    size_t p = up.find("YY");
    // A third Y right after the pair means that the year is already long, so the format is
    // returned as it came. Otherwise "dd/mm/yy" becomes "dd/mm/yyyy".
    if (p == String::npos || (p + 2 < up.size() && up[p + 2] == 'Y'))
        return format;
    String result = format;
    result.insert(p + 2, "yy");
    return result;
}

String RemoveAmPmFormat(const String& format)
{
    // The tokens are searched in a lower-case copy, but the original is cut, so the case of the
    // rest survives: "H:nn AM/PM" becomes "H:nn". One token is removed per call, and Trim takes
    // the blank it leaves at an end.
    String low = LowerCase(format);
    for (const char* token : {"am/pm", "a/p", "ampm"}) {
        size_t p = low.find(token);
        if (p != String::npos) {
            String result = format;
            result.erase(p, std::strlen(token));
            return Trim(result);
        }
    }
    return format;
}

bool LocaleHasAmPm()
{
    return !FormatSettings.TimeAMString.empty() || !FormatSettings.TimePMString.empty();
}

// Tells whether the n bytes at i stand alone as a word. Digits count as word characters too, so
// "May" is refused in both "Mayor" and "5May". The start and end of the text are boundaries.
bool IsWordBoundary(const String& text, Integer i, Integer n)
{
    if (i > 0) {
        // The character before: a trail byte belongs to a double-byte character, which
        // is no letter or digit.
        Integer before = i - 1;
        if (!TSMbcs::IsMultiByteAt(text.c_str(), before) && IsAlnum(text[size_t(before)]))
            return false;
    }
    Integer after = i + n;
    if (after < Length(text) && !TSMbcs::IsMultiByteAt(text.c_str(), after) &&
        IsAlnum(text[size_t(after)]))
        return false;
    return true;
}

namespace {

// Finds name case-insensitively at a word boundary, starting on a whole character;
// -1 when absent.
Integer FindWord(const String& text, const String& name)
{
    // An empty name would be found at position 0 of every text, so it has to be refused before the
    // search.
    if (name.empty())
        return -1;
    String up = UpperCase(text), key = UpperCase(name);
    // The search runs on upper-cased copies while the positions are used in text, which relies on
    // UpperCase keeping the byte length. After a refused hit it goes on one byte further, so a
    // later whole word is still found.
    for (size_t p = up.find(key); p != String::npos; p = up.find(key, p + 1)) {
        // A hit that starts on a trail byte begins in the middle of another character and only
        // looks like the name.
        if (TSMbcs::IsMultiByteAt(text.c_str(), Integer(p)) &&
            StrByteType(text.c_str(), Cardinal(p)) == mbTrailByte)
            continue;
        if (IsWordBoundary(text, Integer(p), Length(key)))
            return Integer(p);
    }
    return -1;
}

// Replaces the first name found by the number of its entry (or removes it). Longer names
// are tried first, so that a name holding a shorter one wins (十二月 before 二月,
// September before Sep); at equal length long names come before short ones, then the
// entries in order.
template <size_t N>
String ReplaceFirstName(const String& text, const std::array<String, N>& longNames,
                        const std::array<String, N>& shortNames, bool useNumber)
{
    // Points into the caller's name arrays and copies nothing, so those arrays must outlive the
    // candidate list; entry is the zero-based index within them.
    struct Candidate {
        const String* name;
        size_t entry;
    };
    std::vector<Candidate> candidates;
    for (const auto* names : {&longNames, &shortNames})
        for (size_t i = 0; i < N; ++i)
            candidates.push_back({&(*names)[i], i});
    // The sort has to be stable: names of equal length keep the order in which they were added,
    // long names before short ones and then by entry.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& a, const Candidate& b) {
                         return a.name->size() > b.name->size();
                     });
    // The first candidate found ends the work, so at most one name is replaced per call. Text
    // without a known name comes back unchanged.
    for (const Candidate& c : candidates) {
        Integer p = FindWord(text, *c.name);
        if (p >= 0) {
            String result = text;
            result.replace(size_t(p), c.name->size(),
                           useNumber ? IntToStr(Int64(c.entry + 1)) : "");
            return result;
        }
    }
    return text;
}

} // namespace

// With English names "5 March 2024" becomes "5 3 2024": entries count from 0, so entry 2 is
// written as 3.
String MonthNamesToNumbers(const String& text)
{
    return ReplaceFirstName(text, FormatSettings.LongMonthNames, FormatSettings.ShortMonthNames,
                            true);
}

// Only the name is cut and the blanks beside it stay, so "Monday 5" becomes " 5". StrToDateTimeEx
// trims again before it uses positions in the result.
String RemoveDayNames(const String& text)
{
    return ReplaceFirstName(text, FormatSettings.LongDayNames, FormatSettings.ShortDayNames,
                            false);
}

Integer SkipToDigit(const String& text, Integer i)
{
    while (i < Length(text) && !IsDigit(text[size_t(i)]))
        ++i;
    return i;
}

// Finds the digits of the year by counting digit groups: the first group when the year comes
// first, otherwise the third. For "31.12.1999" in day-first order it gives start 6, zero-based,
// and length 4. On false, start and length are not set.
bool YearDigitsOf(const String& text, Integer& start, Integer& length)
{
    Integer wanted = DateOrder() == 0 ? 1 : 3;
    Integer i = 0, group = 0;
    while (true) {
        i = SkipToDigit(text, i);
        if (i >= Length(text))
            return false;
        Integer end = i;
        while (end < Length(text) && IsDigit(text[size_t(end)]))
            ++end;
        if (++group == wanted) {
            // A single digit at the very end in third place is not accepted as a year.
            if (wanted == 3 && i == Length(text) - 1)
                return false;
            start = i;
            length = end - i;
            return true;
        }
        i = end;
    }
}

TDateTime StrToDateTimeEx(const String& text)
{
    String s = Trim(text);
    if (s.empty())
        throw EConvertError("'' is not a valid date and time");
    Integer digits = 0;
    while (digits < Length(s) && IsDigit(s[size_t(digits)]))
        ++digits;
    // Text made of digits alone is a day serial and not a packed date: "45000" is day 45000.
    if (digits == Length(s)) {
        Int64 serial;
        if (!TryStrToInt64(s, serial))
            throw EConvertError(Format("'%s' is not a valid date", {s}));
        return TDateTime(serial);
    }
    // The index is valid because text of digits alone has already returned. A time separator right
    // after the leading digits, as in "12:30", marks the text as a time without a date.
    if (s[size_t(digits)] == FormatSettings.TimeSeparator)
        return StrToTime(s);
    s = RemoveDayNames(MonthNamesToNumbers(s));
    TDateTime value = StrToDateTime(s);
    Word y, m, d, nowY, nowM, nowD;
    DecodeDate(value, y, m, d);
    DecodeDate(Now(), nowY, nowM, nowD);
    Integer start, length;
    // Puts back a year typed with more than two digits when the parser settled on a different year
    // in the current century. One- and two-digit years are left as StrToDateTime read them.
    if (y / 100 == nowY / 100 && YearDigitsOf(Trim(s), start, length) && length > 2) {
        Integer typed = StrToIntDef(Trim(s).substr(size_t(start), size_t(Min(length, 4))), 0);
        if (typed != 0 && typed != y) {
            // In a TDateTime before day 0 the fraction still counts forward from midnight: -1.25
            // is day -1 at 06:00. The time is therefore made positive here, and below it is added
            // to a date from day 0 on but subtracted from an earlier one.
            TDateTime time = value - Int(value);
            if (value < 0)
                time = -time;
            TDateTime date = EncodeDate(Word(typed), m, d);
            value = date >= 0 ? date + time : date - time;
        }
    }
    return value;
}

// ---- check-box values --------------------------------------------------------------

TgdCheckBoxValues SplitCheckBoxValues(const String& text)
{
    // The text has the form checked|unchecked|grayed. "Yes|No" is valid with an empty Grayed,
    // while "Yes", "Yes|" and a text of four parts are not valid, though the parts that exist are
    // still filled in.
    TgdCheckBoxValues r;
    if (text.empty())
        return r;
    std::vector<String> parts;
    Integer start = 0;
    const char* s = text.c_str();
    while (true) {
        Integer rest = Length(text) - start;
        // '|' is 0x7C, which can also be the second byte of a double-byte character, so a plain
        // search could split in the middle of one. The result is relative to start.
        Integer p = FindSingleByteChar(s + start, rest, '|');
        if (p < 0) {
            parts.push_back(text.substr(size_t(start)));
            break;
        }
        parts.push_back(text.substr(size_t(start), size_t(p)));
        start += p + 1;
    }
    r.Checked = parts[0];
    if (parts.size() > 1)
        r.Unchecked = parts[1];
    if (parts.size() > 2)
        r.Grayed = parts[2];
    r.Valid = parts.size() > 1 && !r.Unchecked.empty() && parts.size() <= 3;
    return r;
}

bool CheckBoxValuesValid(const String& text)
{
    return SplitCheckBoxValues(text).Valid;
}

// Gives 1 for checked, 0 for unchecked and 2 for anything else. Checked is tested first, so it
// wins when both parts are the same. The Valid flag is not consulted.
Integer MatchCheckValue(const String& text, const String& values)
{
    if (values.empty())
        return 2;
    TgdCheckBoxValues v = SplitCheckBoxValues(values);
    if (AnsiSameText(text, v.Checked))
        return 1;
    if (AnsiSameText(text, v.Unchecked))
        return 0;
    return 2;
}

Variant CheckStateToVariant(Integer state, const String& values)
{
    // A state outside 0 to 2 is treated as grayed.
    if (state < 0 || state > 2)
        state = 2;
    // Without a value list the state number itself is stored as a Byte, which VariantToCheckState
    // reads back through its integer branch.
    if (values.empty())
        return Variant(Byte(state));
    TgdCheckBoxValues v = SplitCheckBoxValues(values);
    const String& part = state == 1 ? v.Checked : state == 0 ? v.Unchecked : v.Grayed;
    // The word Null in the list stands for a Null value: with "True|Null", state 0 gives Null and
    // not the text. VariantToCheckState makes the same translation backwards.
    if (SameText(part, "Null"))
        return Null();
    return Variant(part);
}

Integer VariantToCheckState(const Variant& value, const String& values)
{
    TVarType t = VarType(value);
    if (t == varString || t == varOleStr)
        return MatchCheckValue(VarToStr(value), values);
    // An integer is taken as the state itself whatever the list says, and one outside 0 to 2
    // becomes grayed. Booleans are not state numbers and end at 2.
    if (IsIntegerKind(t) && t != varBoolean) {
        Int64 state = value.AsInt64();
        return state >= 0 && state <= 2 ? Integer(state) : 2;
    }
    if (t == varNull) {
        TgdCheckBoxValues v = SplitCheckBoxValues(values);
        if (SameText(v.Checked, "Null"))
            return 1;
        if (SameText(v.Unchecked, "Null"))
            return 0;
    }
    return 2;
}

// ---- picture references ------------------------------------------------------------

String EncodePictureRef(const String& name, Integer listIndex, Integer pictureIndex)
{
    // The three fields are joined by the byte 1, so "ok", 2 and 5 become "ok", 1, "2", 1, "5". The
    // name must not contain that byte, because decoding splits at the first one.
    return name + '\x01' + IntToStr(listIndex) + '\x01' + IntToStr(pictureIndex);
}

namespace {

// Without a separator, before receives the whole text and rest is empty. text must not be the same
// string as before or rest, because it is read again after before has been written.
void SplitAtSeparator(const String& text, String& before, String& rest, bool& found)
{
    size_t p = text.find('\x01');
    found = p != String::npos;
    before = found ? text.substr(0, p) : text;
    rest = found ? text.substr(p + 1) : String();
}

} // namespace

void DecodePictureRef(const String& text, String& name, Integer& listIndex,
                      Integer& pictureIndex)
{
    String rest;
    bool found;
    SplitAtSeparator(text, name, rest, found);
    // A plain name with no separator is a valid reference; -1 for both indexes marks that no list
    // picture is meant.
    if (!found) {
        listIndex = -1;
        pictureIndex = -1;
        return;
    }
    String list, picture;
    SplitAtSeparator(rest, list, picture, found);
    listIndex = StrToInt(list);
    pictureIndex = StrToInt(picture);
}

// ---- alignments and defaults -------------------------------------------------------

TgdHorzAlignment AlignmentToHorzAlignment(TAlignment alignment, bool alignSet)
{
    // When no alignment was set the result is htaDefault, whatever the alignment argument holds.
    if (!alignSet)
        return htaDefault;
    switch (alignment) {
    case taLeftJustify: return htaLeft;
    case taRightJustify: return htaRight;
    case taCenter: return htaCenter;
    default: return htaDefault;
    }
}

// htaDefault maps to left here, so this conversion alone cannot be undone; IsHorzAlignmentSet has
// to supply the missing bit.
TAlignment HorzAlignmentToAlignment(TgdHorzAlignment value)
{
    switch (value) {
    case htaRight: return taRightJustify;
    case htaCenter: return taCenter;
    default: return taLeftJustify;
    }
}

bool IsHorzAlignmentSet(TgdHorzAlignment value)
{
    return value != htaDefault;
}

// The object holds one setting in two forms: horz_, and the pair alignment_ with align_. Each
// setter updates the other form and returns whether its value changed. Setting htaDefault leaves
// alignment_ at taLeftJustify and align_ false.
bool TgdLevelAlignment::SetHorz(TgdHorzAlignment value)
{
    if (horz_ == value)
        return false;
    horz_ = value;
    alignment_ = HorzAlignmentToAlignment(value);
    align_ = IsHorzAlignmentSet(value);
    return true;
}

// While align_ is false the new alignment is stored but horz_ stays htaDefault. It shows once
// SetAlign(true) is called.
bool TgdLevelAlignment::SetAlignment(TAlignment value)
{
    if (alignment_ == value)
        return false;
    alignment_ = value;
    horz_ = AlignmentToHorzAlignment(alignment_, align_);
    return true;
}

// Switching off does not erase alignment_: after taRightJustify, false gives htaDefault, and true
// again gives htaRight.
bool TgdLevelAlignment::SetAlign(bool value)
{
    if (align_ == value)
        return false;
    align_ = value;
    horz_ = AlignmentToHorzAlignment(alignment_, align_);
    return true;
}

// The Variant type is part of each default: VariantsEqual finds Byte 0 and Integer 0 different, so
// a changed type would make a strict comparison fail. An id that is not listed gives Unassigned.
Variant DefaultPropValue(Integer id)
{
    switch (id) {
    case 0: return Variant(Integer(0x1FFFFFFF));      // clNone
    case 1: case 22: case 30: case 32: return Variant(Integer(0));   // no object
    case 5: case 6: case 8: case 9: return Variant(false);
    case 7: return Variant(Byte(0));                  // taLeftJustify
    case 15: return Variant(Byte(2));                 // wwDefault
    case 16: return Variant(Byte(3));                 // btDefault
    case 17: return Variant(Byte(0));                 // ddDropDown
    case 18: return Variant(Byte(2));                 // roDefault
    case 20: case 23: return Variant(true);
    case 21: return Variant(String());
    case 24: return Variant(Byte(2));                 // dopDefault
    case 25: return Variant(Byte(4));                 // ctDefault
    case 26: return Variant(Byte(7));                 // all three spin options
    case 27: return Variant(Byte(1));
    case 28: case 29: return Variant(Byte(3));        // htaDefault, vtaDefault
    case 31: return Variant(Byte(0));
    default: return Unassigned();
    }
}

// ---- text --------------------------------------------------------------------------

String EscapeXMLText(const String& text)
{
    String out;
    out.reserve(text.size());
    const char* s = text.c_str();
    Integer n = Length(text);
    for (Integer i = 0; i < n;) {
        // A double-byte character is copied whole, so its second byte is not examined for markup.
        // A lead byte at the very end has no partner and is handled as a single character.
        if (DbcsEnabled && IsDBCSLeadByte(Byte(s[i])) && i + 1 < n) {
            out.append(s + i, 2);
            i += 2;
            continue;
        }
        // Everything is escaped in one pass, so the ampersand of an inserted entity is not escaped
        // again.
        switch (s[i]) {
        case '&': out += "&amp;"; break;
        case '\'': out += "&apos;"; break;
        case '"': out += "&quot;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        default: out += s[i]; break;
        }
        ++i;
    }
    return out;
}

String StripAccelChars(const String& caption, Integer& accelPos)
{
    // accelPos is the one-based byte position in the stripped text, 0 when there is none. "Save
    // &As" gives "Save As" and 6; "A && B" gives "A & B" and 0.
    accelPos = 0;
    const char* s = caption.c_str();
    Integer n = Length(caption);
    if (FindSingleByteChar(s, n, '&') < 0)
        return caption;
    String out;
    for (Integer i = 0; i < n;) {
        Integer len = DbcsEnabled && IsDBCSLeadByte(Byte(s[i])) && i + 1 < n ? 2 : 1;
        if (len == 1 && s[i] == '&') {
            ++i;
            // A single ampersand at the end of the caption marks nothing and is dropped.
            if (i >= n)
                break;
            len = DbcsEnabled && IsDBCSLeadByte(Byte(s[i])) && i + 1 < n ? 2 : 1;
            // Only the first marked character sets the position; later single ampersands are
            // removed without effect. A doubled ampersand stands for itself and is not an
            // accelerator.
            if (accelPos == 0 && !(len == 1 && s[i] == '&'))
                accelPos = Length(out) + 1;
        }
        out.append(s + i, size_t(len));
        i += len;
    }
    return out;
}

// ---- number texts ------------------------------------------------------------------

namespace {

// Says only that a character may occur in a number; whether a run of them forms one is for
// IsNumberText to decide.
bool IsNumberChar(char c)
{
    return IsDigit(c) || c == '+' || c == '-' || c == FormatSettings.ThousandSeparator ||
           c == FormatSettings.DecimalSeparator;
}

bool SingleAt(const String& text, Integer i)
{
    return !TSMbcs::IsMultiByteAt(text.c_str(), i);
}

} // namespace

// step is 1 or -1. The result is the first position that does not hold a digit, which can be the
// text length going right or -1 going left; callers going left add 1 to get the first digit.
Integer SkipDigits(const String& text, Integer i, Integer step)
{
    while (i >= 0 && i < Length(text) && IsDigit(text[size_t(i)]) && SingleAt(text, i))
        i += step;
    return i;
}

Integer SkipNumberChars(const String& text, Integer i, Integer step)
{
    while (i >= 0 && i < Length(text) && IsNumberChar(text[size_t(i)]) && SingleAt(text, i))
        i += step;
    return i;
}

// Changes text only when it returns true. "1,234,567.5" becomes "1234567.5", while "12,34" is
// refused because its second group has two digits. Text with a leading sign is refused as well.
bool RemoveThousandSeparators(String& text)
{
    char sep = FormatSettings.ThousandSeparator;
    if (text.empty() || text[0] == '+' || text[0] == '-')
        return false;
    if (text.find(sep) == String::npos)
        return false;
    // The first group: at least one digit; later groups: exactly three digits.
    Integer i = SkipDigits(text, 0, 1);
    if (i == 0)
        return false;
    String out = text.substr(0, size_t(i));
    while (i < Length(text) && text[size_t(i)] == sep) {
        Integer end = SkipDigits(text, i + 1, 1);
        if (end - (i + 1) != 3)
            return false;
        out += text.substr(size_t(i + 1), 3);
        i = end;
    }
    // A separator after the grouped part, for instance among the decimals, means the text is not
    // properly grouped.
    if (text.find(sep, size_t(i)) != String::npos)
        return false;
    out += text.substr(size_t(i));
    text = out;
    return true;
}

String InsertThousandSeparators(const String& text)
{
    Integer start = !text.empty() && (text[0] == '+' || text[0] == '-') ? 1 : 0;
    Integer end = SkipDigits(text, start, 1);
    String result = text;
    // Works from the right so that each insertion leaves the positions still to come unchanged: in
    // "-1234567.5" separators go in at 5 and then at 2, giving "-1,234,567.5". Stopping at start
    // keeps a separator from standing before the first digit.
    for (Integer p = end - 3; p > start; p -= 3)
        result.insert(size_t(p), 1, FormatSettings.ThousandSeparator);
    return result;
}

bool IsNumberText(const String& text)
{
    String s = text;
    // The result can be ignored: if the grouping is not accepted the text stays as it is and must
    // then parse with no help.
    RemoveThousandSeparators(s);
    Extended v;
    return !s.empty() && TryStrToFloat(s, v);
}

String AddToNumberText(const String& text, Double increment)
{
    // Empty text counts as zero, so the result is the increment itself. Text that is no number is
    // returned unchanged further down.
    if (text.empty())
        return FloatToStr(increment);
    String s = text;
    bool hadSeparators = RemoveThousandSeparators(s);
    Extended v;
    if (!TryStrToFloat(s, v))
        return text;
    String result = FloatToStr(Double(v) + increment);
    // Separators return only if they were there before: "1,999" plus 1 gives "2,000", but "1999"
    // gives "2000".
    return hadSeparators ? InsertThousandSeparators(result) : result;
}

// caret is a zero-based gap between bytes, while start is one-based. In "Qty 1,200 pcs" with the
// caret at 6, the run covers bytes 4 to 8, so start is 5 and length 5. On false, start and length
// are left alone.
bool FindNumberAt(const String& text, Integer caret, Integer& start, Integer& length)
{
    Integer n = Length(text);
    caret = Max(0, Min(caret, n));
    // The run of number characters around the caret.
    Integer from = SkipNumberChars(text, caret - 1, -1) + 1;
    Integer to = SkipNumberChars(text, caret, 1);
    if (to > from && IsNumberText(text.substr(size_t(from), size_t(to - from)))) {
        start = from + 1;
        length = to - from;
        return true;
    }
    // The digits alone, with a sign directly before them that follows no digit.
    from = SkipDigits(text, caret - 1, -1) + 1;
    to = SkipDigits(text, caret, 1);
    if (to <= from)
        return false;
    // In "2024-05" with the caret at the end, the whole run is no number, so the digits "05" are
    // used. The '-' follows a digit and is taken as a divider, not a sign, which keeps the 05 from
    // becoming negative.
    if (from > 0 && (text[size_t(from - 1)] == '+' || text[size_t(from - 1)] == '-') &&
        SingleAt(text, from - 1) && !(from > 1 && IsDigit(text[size_t(from - 2)])))
        --from;
    start = from + 1;
    length = to - from;
    return true;
}

// Restores trailing zeros lost when a number is turned into text: "1.50" and "2" give "2.00". It
// only lengthens; a new text with more decimals than the old keeps them all.
String PadDecimals(const String& oldText, const String& newText)
{
    char dec = FormatSettings.DecimalSeparator;
    size_t po = oldText.find(dec);
    if (po == String::npos)
        return newText;
    size_t oldDecimals = oldText.size() - po - 1;
    String result = newText;
    size_t pn = result.find(dec);
    if (pn == String::npos) {
        result += dec;
        pn = result.size() - 1;
    }
    while (result.size() - pn - 1 < oldDecimals)
        result += '0';
    return result;
}

// On return start and length describe the number as it now stands, so a caller can select it; both
// are 0 when no number is near the caret. "Width 9 mm" plus 1 with the caret at 6 gives "Width 10
// mm", start 7 and length 2.
String IncrementNumberInText(const String& text, Integer caret, Double increment,
                             Integer& start, Integer& length)
{
    start = 0;
    length = 0;
    if (!FindNumberAt(text, caret, start, length))
        return text;
    String oldNumber = text.substr(size_t(start - 1), size_t(length));
    String newNumber = AddToNumberText(oldNumber, increment);
    // start and length still describe the old number here, as nothing was replaced.
    if (newNumber == oldNumber)
        return text;
    newNumber = PadDecimals(oldNumber, newNumber);
    String result = text;
    result.replace(size_t(start - 1), size_t(length), newNumber);
    length = Length(newNumber);
    return result;
}

String PadNumberToTemplate(const String& oldText, const String& newText)
{
    String result = PadDecimals(oldText, newText);
    if (oldText.find(FormatSettings.DecimalSeparator) != String::npos)
        return result;
    Integer missing = Length(oldText) - Length(result);
    // Fills from the right end of the gap, copying thousand separators from the same place in the
    // old text: "007" and "8" give "008", and "0,099" and "100" give "0,100". If the new text is
    // as long or longer, nothing is added.
    for (Integer i = missing - 1; i >= 0; --i) {
        char fill = oldText[size_t(i)] == FormatSettings.ThousandSeparator
                        ? FormatSettings.ThousandSeparator : '0';
        result.insert(result.begin(), fill);
    }
    return result;
}

// ---- published properties ----------------------------------------------------------

std::vector<const TPropInfo*> GetPublishedProps(const TObject* obj,
                                                const std::vector<Byte>& kinds)
{
    std::vector<const TPropInfo*> out;
    for (PPropInfo p : GetPropList(obj, true))
        for (Byte k : kinds)
            if (p->PropType && p->PropType->Kind == k) {
                out.push_back(p);
                // Keeps a property from being listed twice when kinds names its kind more than
                // once.
                break;
            }
    return out;
}

// prop must describe a property of source. The target property is looked up by name because dest
// may be of another class, and the copy is silently skipped when it is absent, read-only or of
// another kind. Values are read with the accessor of source and written with that of dest.
void CopyPropValue(const TPropInfo* prop, TObject* dest, const TObject* source)
{
    PPropInfo to = GetPropInfo(dest, prop->Name);
    if (!to || !to->IsWritable() || !to->PropType || to->PropType->Kind != prop->PropType->Kind)
        return;
    const plat::PropAccessor& get = *prop->Access;
    const plat::PropAccessor& set = *to->Access;
    switch (prop->PropType->Kind) {
    case tkInteger: case tkChar: case tkEnumeration: case tkSet: case tkWChar:
        set.SetOrd(dest, get.GetOrd(source));
        break;
    case tkClass:
        // The setter is handed the same object reference; no copy of the object is made here.
        set.SetObj(dest, get.GetObj(source));
        break;
    case tkFloat:
        // Currency has its own accessors, so its value does not pass through a floating-point type
        // on the way.
        if (prop->PropType->FloatType == ftCurr)
            set.SetCurr(dest, get.GetCurr(source));
        else
            set.SetFloat(dest, get.GetFloat(source));
        break;
    case tkString: case tkLString:
        set.SetStr(dest, get.GetStr(source));
        break;
    case tkWString:
        set.SetWStr(dest, get.GetWStr(source));
        break;
    case tkMethod:
        set.SetMethod(dest, get.GetMethod(source));
        break;
    case tkVariant:
        set.SetVar(dest, get.GetVar(source));
        break;
    default:
        break;   // arrays, records, interfaces, 64-bit integers: not copied
    }
}

// Does nothing when source has no such property. Events are copied too, unlike in
// CopyPublishedProps.
void CopyPublishedProp(const String& name, TObject* dest, const TObject* source)
{
    if (PPropInfo p = GetPropInfo(source, name))
        CopyPropValue(p, dest, source);
}

std::vector<String> SplitSemicolonList(const String& text)
{
    std::vector<String> out;
    size_t start = 0;
    // start can equal the text length when the text ends in a semicolon; the last piece is then
    // empty and dropped. "Left; Top;;" gives "Left" and "Top".
    while (start <= text.size()) {
        size_t p = text.find(';', start);
        String piece = Trim(text.substr(start, p == String::npos ? String::npos : p - start));
        if (!piece.empty())
            out.push_back(piece);
        if (p == String::npos)
            break;
        start = p + 1;
    }
    return out;
}

bool NameInList(const String& name, const std::vector<String>& list)
{
    for (const String& s : list)
        if (SameText(s, name))
            return true;
    return false;
}

// exclusions is a semicolon list of property names, matched without regard to case. Events are
// left out, so the handlers of dest stay as they were.
void CopyPublishedProps(TObject* dest, const TObject* source, const String& exclusions)
{
    std::vector<String> excluded = SplitSemicolonList(exclusions);
    for (PPropInfo p : GetPropList(source, true)) {
        if (!p->PropType || p->PropType->Kind == tkMethod || NameInList(p->Name, excluded))
            continue;
        CopyPropValue(p, dest, source);
    }
}

// ---- registry paths ----------------------------------------------------------------

TgdRegistryPath ParseRegistryPath(const String& path)
{
    TgdRegistryPath r;
    // The root is named after two backslashes or, as layout keys are often written, as the first
    // part without them; anything else is a key under the default root.
    size_t start;
    if (path.size() >= 2 && path[0] == '\\' && path[1] == '\\')
        start = 2;
    else if (UpperCase(path.substr(0, 5)) == "HKEY_")
        start = 0;
    else {
        r.KeyPath = path;
        return r;
    }
    size_t p = path.find('\\', start);
    r.RootName = UpperCase(path.substr(start, p == String::npos ? String::npos : p - start));
    // The key keeps its leading backslash: HKEY_CURRENT_USER\Software\App gives the root
    // HKEY_CURRENT_USER and the key \Software\App. A path that is only a root leaves the key
    // empty.
    r.KeyPath = p == String::npos ? String() : path.substr(p);
    static const struct { const char* name; Cardinal key; } roots[] = {
        {"HKEY_CLASSES_ROOT", HKEY_CLASSES_ROOT},
        {"HKEY_CURRENT_USER", HKEY_CURRENT_USER},
        {"HKEY_LOCAL_MACHINE", HKEY_LOCAL_MACHINE},
        {"HKEY_USERS", HKEY_USERS},
    };
    // Stays false for a root not in the table. RootName is kept so that OpenRegistryPath can name
    // it in its error.
    r.Valid = false;
    for (const auto& root : roots)
        if (r.RootName == root.name) {
            r.RootKey = root.key;
            r.Valid = true;
        }
    return r;
}

// The caller owns the returned object and must delete it. A key that cannot be opened gives
// nullptr, while an unknown root raises an exception, so both outcomes need handling.
TRegistry* OpenRegistryPath(const String& path, bool create)
{
    TgdRegistryPath p = ParseRegistryPath(path);
    if (!p.Valid)
        throw ERegistryException(Format("Unknown registry key %s", {p.RootName}));
    auto* reg = new TRegistry();
    try {
        // A RootKey of 0 means that the path named no root, and the new TRegistry keeps the one it
        // starts with.
        if (p.RootKey != 0)
            reg->SetRootKey(p.RootKey);
        String key = p.KeyPath.empty() ? String("\\") : p.KeyPath;
        if (!reg->OpenKey(key, create)) {
            delete reg;
            return nullptr;
        }
    } catch (...) {
        delete reg;
        throw;
    }
    return reg;
}

// ---- component streams -------------------------------------------------------------

void WriteVariantValue(TWriter& writer, const Variant& value)
{
    // The type decides the stream form. Empty and Null are written as identifiers, which
    // ReadVariantValue turns back into those values. Arrays and other types raise an error before
    // anything is written.
    TVarType t = VarType(value);
    switch (t) {
    case varEmpty: writer.WriteIdent("Empty"); return;
    case varNull: writer.WriteIdent("Null"); return;
    case varSmallint: case varInteger: case varShortInt: case varByte: case varWord:
    case varLongWord: case varInt64:
        // All integer types share one form, so the stream keeps the value but not whether it was a
        // Byte or an Int64.
        writer.WriteInteger(value.AsInt64());
        return;
    case varSingle: case varDouble: case varDate: case varCurrency:
        // Dates and currency are written as plain floating-point numbers, without a mark of their
        // original type.
        writer.WriteFloat(value.AsDouble());
        return;
    case varString: writer.WriteString(value.AsString()); return;
    case varOleStr: writer.WriteWideString(value.AsWideString()); return;
    case varBoolean: writer.WriteBoolean(value.AsBoolean()); return;
    default:
        throw EWriteError(Format("A Variant of type %s cannot be written to a stream",
                                 {VarTypeAsText(t)}));
    }
}

namespace {

// The name of a stream value that holds more than one value; nullptr for the others.
const char* StructuredValueName(TValueType kind)
{
    switch (kind) {
    case vaList: return "list";
    case vaSet: return "set";
    case vaBinary: return "binary value";
    case vaCollection: return "collection";
    default: return nullptr;
    }
}

} // namespace

Variant ReadVariantValue(TReader& reader)
{
    // Only looks at the kind of the next value without consuming it, so the matching read call
    // below still finds the whole value.
    const TValueType kind = reader.NextValue();
    if (const char* structure = StructuredValueName(kind)) {
        // Passed over whole, so the reader stays in step with the stream.
        reader.SkipValue();
        throw EReadError(
            Format("Invalid property value: a %s where a single value was expected", {structure}));
    }
    switch (kind) {
    case vaUTF8String: return Variant(reader.ReadString());
    case vaIdent: case vaNull: case vaNil: {
        String ident = reader.ReadIdent();
        // The comparison is case-sensitive and matches the spelling that WriteVariantValue uses.
        if (ident == "Null")
            return Null();
        return Unassigned();   // "Empty" and any other identifier
    }
    default:
        return reader.ReadVariant();
    }
}

// Reads the identifier without regard to case; one that is neither right nor center, even an
// unknown one, gives left alignment.
TAlignment ReadAlignmentIdent(TReader& reader)
{
    String ident = LowerCase(reader.ReadIdent());
    if (ident == "tarightjustify")
        return taRightJustify;
    if (ident == "tacenter")
        return taCenter;
    return taLeftJustify;
}

// ---- windows ----

bool IsHandleInControl(HWND handle, TWinControl* control)
{
    // The window is checked for before GetHandle is called, because asking a control for its
    // handle can create the window. A control without one ends the search in its branch.
    if (!control || !control->HandleAllocated()) return false;
    if (control->GetHandle() == handle) return true;
    // Searches the children depth first. Child controls that are not windowed fail the cast and
    // are skipped.
    for (Integer i = 0; i < control->GetControlCount(); ++i)
        if (auto* child = dynamic_cast<TWinControl*>(control->GetControls(i)); child && IsHandleInControl(handle, child))
            return true;
    return false;
}

// The form is found through editor but is told that shown is its focused control. An editor
// without a parent form has nothing to report to, and that counts as success.
bool ReportFocusAs(TWinControl* editor, TWinControl* shown)
{
    TCustomForm* form = GetParentForm(editor);
    return !form || form->SetFocusedControl(shown);
}

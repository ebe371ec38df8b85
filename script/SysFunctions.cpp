/*
 * Registers the names a script can use without declaring them: types, constants, the two exception
 * variables and the built-in functions. Each function is a row of a table holding its script
 * declaration, its category and a small lambda. The constructor walks the tables and adds their
 * rows to the script; when the script later calls a function, the stored lambda reads the
 * arguments by position, does the work and returns a Variant. Arguments declared as var are
 * written back explicitly, and procedures return Null. The helpers above the tables hold the range
 * checks and array work that the lambdas share.
 */
#include "script/SysFunctions.h"

#include "platform/core/CodePage.h"
#include "platform/core/ComObj.h"
#include "platform/core/DateTime.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/core/Random.h"
#include "platform/core/Strings.h"
#include "platform/core/TextLimit.h"
#include "platform/stdctrls/Mask.h"
#include "platform/ui/Dialogs.h"
#include "script/Languages.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

using TArgs = TscMethodHelper;

// A floating result; NaN and infinity are the floating-point errors they stand for.
Variant Checked(Double value)
{
    // NaN comes from operations with no defined result, so Sqrt(-1) ends here rather than putting
    // a NaN into a script variable.
    if (std::isnan(value))
        throw EInvalidOp();
    // A result too large for a Double has become infinite by now; Exp(1000) raises EOverflow this
    // way.
    if (std::isinf(value))
        throw EOverflow();
    return Variant(value);
}

// A whole number as a 32-bit integer when it fits, else as a 64-bit one.
Variant WholeNumber(Double value)
{
    // This test has to precede the casts below, because converting a NaN or an out-of-range Double
    // to an integer type is undefined in C++. The limit is 2 to the 63rd, and since the absolute
    // value is compared with >=, minus that number is refused as well.
    if (std::isnan(value) || std::isinf(value) || std::fabs(value) >= 9223372036854775808.0)
        throw EInvalidOp();
    // Both limits are inclusive: 2147483647 stays a 32-bit integer, while 2147483648 goes on to
    // the 64-bit return. The callers have already removed the fraction, so the cast drops nothing.
    if (value >= -2147483648.0 && value <= 2147483647.0)
        return Variant(static_cast<Integer>(value));
    return Variant(static_cast<Int64>(value));
}

// Nearest integer, halves to the even neighbour.
Double RoundHalfEven(Double x)
{
    // Only exact halves need care, since std::round moves them away from zero. Halving, rounding
    // and doubling lands on an even number: 2.5 gives 1.25, then 1, then 2; 3.5 gives 1.75, then
    // 2, then 4.
    if (std::fabs(x - std::trunc(x)) == 0.5)
        return 2.0 * std::round(x / 2.0);
    return std::round(x);
}

// A date part as the framework's Word; values outside 0..65535 are no date part.
Word ToWord(const Variant& v)
{
    // Read as a signed 32-bit integer first, so that a negative or too large value is still
    // visible to the range check. Narrowing straight to Word would wrap 65536 to 0 and pass it on
    // as a part.
    const Integer i = v.AsInteger();
    if (i < 0 || i > 65535)
        throw EConvertError(Format("%d is not a valid date or time part", {i}));
    return static_cast<Word>(i);
}

// Gregorian rule: 2024 and 2000 are leap years, 1900 is not, because a century year must also
// divide by 400.
bool IsLeap(Integer year)
{
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

// True when conversion succeeds; it never raises.
template <class F>
Variant Valid(F&& convert)
{
    // The callers read their script arguments inside convert, so an Exception raised while an
    // argument is turned into text also yields false, just like a text that does not parse.
    try {
        return Variant(convert());
    } catch (const Exception&) {
        return Variant(false);
    }
}

// Lower-cases the whole text, then capitalises the first character and each one that follows a
// space: "new YORK" becomes "New York". Other separators start no new word, so "o'neil" becomes
// "O'neil".
String NameCase(const String& s)
{
    String r = AnsiLowerCase(s);
    // Changes plain a to z only; accented letters and the lead bytes of double-byte characters
    // stay as AnsiLowerCase left them.
    auto upper = [&r](size_t i) {
        if (r[i] >= 'a' && r[i] <= 'z')
            r[i] = static_cast<char>(r[i] - 'a' + 'A');
    };
    // Steps over both bytes of a double-byte character, so that its second byte is not examined as
    // a character of its own. The bound on i + 1 covers a lead byte that is cut off at the end of
    // the text.
    for (size_t i = 0; i < r.size(); i += (IsDBCSLeadByte(static_cast<Byte>(r[i])) && i + 1 < r.size()) ? 2 : 1) {
        if (i == 0)
            upper(0);
        // A trailing space has nothing after it to capitalise, hence the length test.
        if (r[i] == ' ' && i + 1 < r.size())
            upper(i + 1);
    }
    return r;
}

// Returns the resized value instead of changing its argument; the script's SetLength stores the
// result back. Texts are cut or padded, arrays of one dimension go through VarArrayRedim, and
// arrays of more dimensions are rebuilt and their common elements copied.
Variant SetLengthOf(const Variant& value, Integer length)
{
    if (VarType(value) == varString || VarType(value) == varOleStr) {
        String text = value.AsString();
        // The length is checked before the text is resized. A longer text is filled up with
        // blanks: "ab" set to length 4 becomes "ab" and two spaces.
        text.resize(size_t(plat::CheckedTextLength(length, "SetLength")), ' ');
        return Variant(text);
    }
    Variant array = value;
    const Integer dims = VarArrayDimCount(value);
    // A value that is no array also takes this branch and is left for VarArrayRedim to refuse.
    if (dims <= 1) {
        // The high bound length - 1: none below the smallest integer.
        if (length == std::numeric_limits<Integer>::min())
            throw EVariantArrayCreateError();
        VarArrayRedim(array, length - 1);   // also raises for a value that is no array
        return array;
    }
    // More dimensions: the first one runs to length - 1; the elements keep their indexes.
    std::vector<Integer> bounds;
    std::vector<Integer> index;     // the first element both arrays hold
    std::vector<Integer> last;      // the last one
    // Collects the new bounds as low, high pairs, so dimension d has its low bound at bounds[2 *
    // (d - 1)]; the copy loop relies on this layout. Only the first dimension gets a new high
    // bound.
    for (Integer d = 1; d <= dims; ++d) {
        const Integer low = VarArrayLowBound(value, d);
        Int64 high = VarArrayHighBound(value, d);
        if (d == 1) {
            // Computed in 64 bits so that extreme lengths cannot overflow before the check. With
            // low bound 1 and length 4 the high bound is 4; length 0 gives low - 1, an empty
            // dimension that is still accepted, while a negative length is refused.
            high = Int64(low) + length - 1;
            if (high < Int64(low) - 1 || high > std::numeric_limits<Integer>::max())
                throw EVariantArrayCreateError();
        }
        bounds.push_back(low);
        bounds.push_back(Integer(high));
        index.push_back(low);
        // The smaller of the new and the old high bound, so the copy neither reads past the old
        // array nor writes past the new one.
        last.push_back(Integer(std::min<Int64>(high, VarArrayHighBound(value, d))));
    }
    // The mask removes the array flag from the type code, leaving the element type that
    // VarArrayCreate is given.
    array = VarArrayCreate(bounds, static_cast<TVarType>(VarType(value) & varTypeMask));
    // An empty range in one dimension means nothing to copy. The loop below copies before it
    // tests, so it must not be entered in that case.
    for (size_t d = 0; d < last.size(); ++d)
        if (last[d] < index[d])
            return array;   // no element in common
    // Counts index up like an odometer, the last dimension fastest. For common ranges 0..1 and
    // 0..2 it visits (0,0), (0,1), (0,2), (1,0), (1,1), (1,2).
    for (;;) {
        array.PutElement(index, value.GetElement(index));
        size_t d = index.size();
        // Each dimension that has reached its end goes back to its low bound and carries into the
        // one before it. When d falls to 0 every dimension has wrapped, so the last common element
        // has been copied.
        while (d > 0 && index[d - 1] == last[d - 1]) {
            index[d - 1] = bounds[2 * (d - 1)];
            --d;
        }
        if (d == 0)
            return array;
        ++index[d - 1];
    }
}

// The bounds come as one flat list of low and high values, a pair for each dimension: [0, 9] makes
// ten elements, [0, 1, 0, 2] makes two by three.
Variant CreateArray(const Variant& bounds, const Variant& type)
{
    std::vector<Integer> values;
    if (VarIsArray(bounds))
        for (Integer i = VarArrayLowBound(bounds, 1); i <= VarArrayHighBound(bounds, 1); ++i)
            values.push_back(bounds.GetElement({i}).AsInteger());
    // A value that is no array leaves the list empty and is refused here too, as is an odd count,
    // which would leave a low bound without its high bound.
    if (values.empty() || values.size() % 2 != 0)
        throw EVariantArrayCreateError();
    return VarArrayCreate(values, static_cast<TVarType>(type.AsInteger()));
}

Variant FormatOf(const Variant& format, const Variant& args)
{
    // The records have to live until Format returns, because it is handed only a pointer to them
    // and their count.
    const std::unique_ptr<TscVarRecs> recs = ScriptValuesToVarRecs(args);
    return Variant(Format(format.AsString(), recs->Data(), recs->Count()));
}

// One row of the function table. The lambdas in it capture nothing, which is what lets them
// convert to the plain function pointer run; a built-in that needs state of its own does not fit
// this form.
struct BuiltIn {
    const char* declaration;
    const char* category;
    Variant (*run)(TArgs& a);
};

// The index in ArgValue and SetArgValue is the parameter's position in the declaration beside it,
// counted from 0. Reordering or inserting a parameter therefore means renumbering the lambda as
// well. Var parameters change only through SetArgValue.
const BuiltIn kFunctions[] = {
    {"function IntToStr(i: Integer): String", "ctConv",
     [](TArgs& a) { return Variant(IntToStr(a.ArgValue(0).AsInt64())); }},
    {"function FloatToStr(e: Extended): String", "ctConv",
     [](TArgs& a) { return Variant(FloatToStr(a.ArgValue(0).AsDouble())); }},
    {"function DateToStr(e: Extended): String", "ctConv",
     [](TArgs& a) { return Variant(DateToStr(a.ArgValue(0).AsDate())); }},
    {"function TimeToStr(e: Extended): String", "ctConv",
     [](TArgs& a) { return Variant(TimeToStr(a.ArgValue(0).AsDate())); }},
    {"function DateTimeToStr(e: Extended): String", "ctConv",
     [](TArgs& a) { return Variant(DateTimeToStr(a.ArgValue(0).AsDate())); }},
    {"function VarToStr(v: Variant): String", "ctConv", [](TArgs& a) { return Variant(VarToStr(a.ArgValue(0))); }},
    {"function StrToInt(s: String): Integer", "ctConv",
     [](TArgs& a) { return Variant(StrToInt(a.ArgValue(0).AsString())); }},
    {"function StrToInt64(s: String): Integer", "ctConv",
     [](TArgs& a) { return Variant(StrToInt64(a.ArgValue(0).AsString())); }},
    {"function StrToFloat(s: String): Extended", "ctConv",
     [](TArgs& a) { return Variant(StrToFloat(a.ArgValue(0).AsString())); }},
    {"function StrToDate(s: String): Extended", "ctConv",
     [](TArgs& a) { return VarFromDateTime(StrToDate(a.ArgValue(0).AsString())); }},
    {"function StrToTime(s: String): Extended", "ctConv",
     [](TArgs& a) { return VarFromDateTime(StrToTime(a.ArgValue(0).AsString())); }},
    {"function StrToDateTime(s: String): Extended", "ctConv",
     [](TArgs& a) { return VarFromDateTime(StrToDateTime(a.ArgValue(0).AsString())); }},
    {"function Format(Fmt: String; Args: array): String", "ctFormat",
     [](TArgs& a) { return FormatOf(a.ArgValue(0), a.ArgValue(1)); }},
    {"function FormatFloat(Fmt: String; Value: Extended): String", "ctFormat",
     [](TArgs& a) { return Variant(FormatFloat(a.ArgValue(0).AsString(), a.ArgValue(1).AsDouble())); }},
    {"function FormatDateTime(Fmt: String; DateTime: TDateTime): String", "ctFormat",
     [](TArgs& a) { return Variant(FormatDateTime(a.ArgValue(0).AsString(), a.ArgValue(1).AsDate())); }},
    {"function FormatMaskText(EditMask: string; Value: string): string", "ctFormat",
     [](TArgs& a) { return Variant(FormatMaskText(a.ArgValue(0).AsString(), a.ArgValue(1).AsString())); }},
    {"function EncodeDate(Year, Month, Day: Word): TDateTime", "ctDate",
     [](TArgs& a) {
         // ToWord refuses parts that do not fit a Word before they are narrowed; whether year,
         // month and day form a real date is left to EncodeDate.
         return VarFromDateTime(EncodeDate(ToWord(a.ArgValue(0)), ToWord(a.ArgValue(1)), ToWord(a.ArgValue(2))));
     }},
    {"procedure DecodeDate(Date: TDateTime; var Year, Month, Day: Word)", "ctDate",
     [](TArgs& a) {
         Word year, month, day;
         // The date is read before the parts are stored, so storing them cannot affect the
         // decoding.
         DecodeDate(a.ArgValue(0).AsDate(), year, month, day);
         a.SetArgValue(1, Variant(year));
         a.SetArgValue(2, Variant(month));
         a.SetArgValue(3, Variant(day));
         return Null();
     }},
    {"function EncodeTime(Hour, Min, Sec, MSec: Word): TDateTime", "ctDate",
     [](TArgs& a) {
         return VarFromDateTime(EncodeTime(ToWord(a.ArgValue(0)), ToWord(a.ArgValue(1)), ToWord(a.ArgValue(2)),
                                           ToWord(a.ArgValue(3))));
     }},
    {"procedure DecodeTime(Time: TDateTime; var Hour, Min, Sec, MSec: Word)", "ctDate",
     [](TArgs& a) {
         Word hour, min, sec, msec;
         DecodeTime(a.ArgValue(0).AsDate(), hour, min, sec, msec);
         a.SetArgValue(1, Variant(hour));
         a.SetArgValue(2, Variant(min));
         a.SetArgValue(3, Variant(sec));
         a.SetArgValue(4, Variant(msec));
         return Null();
     }},
    {"function Date: TDateTime", "ctDate", [](TArgs&) { return VarFromDateTime(Date()); }},
    {"function Time: TDateTime", "ctDate", [](TArgs&) { return VarFromDateTime(Time()); }},
    {"function Now: TDateTime", "ctDate", [](TArgs&) { return VarFromDateTime(Now()); }},
    {"function DayOfWeek(aDate: TDateTime): Integer", "ctDate",
     [](TArgs& a) { return Variant(DayOfWeek(a.ArgValue(0).AsDate())); }},
    {"function IsLeapYear(Year: Word): Boolean", "ctDate",
     [](TArgs& a) { return Variant(IsLeap(a.ArgValue(0).AsInteger())); }},
    {"function DaysInMonth(nYear, nMonth: Integer): Integer", "ctDate",
     [](TArgs& a) {
         static const Integer days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
         const Integer month = a.ArgValue(1).AsInteger();
         // Checked before the table is read, since month - 1 is used as an index and 0 or 13 would
         // fall outside it.
         if (month < 1 || month > 12)
             throw EConvertError(Format("%d is not a valid month", {month}));
         // The year matters only for February: 2024 gives 28 + 1 = 29, 1900 gives 28.
         return Variant(days[month - 1] + (month == 2 && IsLeap(a.ArgValue(0).AsInteger()) ? 1 : 0));
     }},
    {"function Length(s: Variant): Integer", "ctString",
     [](TArgs& a) {
         const Variant v = a.ArgValue(0);
         // For an array the number of elements in its first dimension, so bounds 0..4 give 5.
         // Anything else is measured by its text: the number 123 has length 3.
         if (VarIsArray(v))
             return Variant(VarArrayHighBound(v, 1) - VarArrayLowBound(v, 1) + 1);
         return Variant(Length(VarToStr(v)));
     }},
    {"function Copy(s: String; from, count: Integer): String", "ctString",
     [](TArgs& a) {
         return Variant(Copy(a.ArgValue(0).AsString(), a.ArgValue(1).AsInteger(), a.ArgValue(2).AsInteger()));
     }},
    {"function Pos(substr, s: String): Integer", "ctString",
     [](TArgs& a) { return Variant(Pos(a.ArgValue(0).AsString(), a.ArgValue(1).AsString())); }},
    {"procedure Delete(var s: String; from, count: Integer)", "ctString",
     [](TArgs& a) {
         // Delete works on a local copy, so the script's variable changes only when the result is
         // stored in argument 0.
         String s = a.ArgValue(0).AsString();
         Delete(s, a.ArgValue(1).AsInteger(), a.ArgValue(2).AsInteger());
         a.SetArgValue(0, Variant(s));
         return Null();
     }},
    {"procedure DeleteStr(var s: String; from, count: Integer)", "ctString",
     [](TArgs& a) {
         // The same steps as Delete under a second name; a change to one belongs in the other if
         // they are to stay alike.
         String s = a.ArgValue(0).AsString();
         Delete(s, a.ArgValue(1).AsInteger(), a.ArgValue(2).AsInteger());
         a.SetArgValue(0, Variant(s));
         return Null();
     }},
    {"procedure Insert(s: String; var s2: String; pos: Integer)", "ctString",
     [](TArgs& a) {
         // The text being changed is the second parameter here, so the result goes back to
         // argument 1, not 0.
         String s2 = a.ArgValue(1).AsString();
         Insert(a.ArgValue(0).AsString(), s2, a.ArgValue(2).AsInteger());
         a.SetArgValue(1, Variant(s2));
         return Null();
     }},
    {"function Uppercase(s: String): String", "ctString",
     [](TArgs& a) { return Variant(AnsiUpperCase(a.ArgValue(0).AsString())); }},
    {"function Lowercase(s: String): String", "ctString",
     [](TArgs& a) { return Variant(AnsiLowerCase(a.ArgValue(0).AsString())); }},
    {"function Trim(s: String): String", "ctString", [](TArgs& a) { return Variant(Trim(a.ArgValue(0).AsString())); }},
    {"function NameCase(s: String): String", "ctString",
     [](TArgs& a) { return Variant(NameCase(a.ArgValue(0).AsString())); }},
    {"function CompareText(s, s1: String): Integer", "ctString",
     [](TArgs& a) { return Variant(AnsiCompareText(a.ArgValue(0).AsString(), a.ArgValue(1).AsString())); }},
    {"function Chr(i: Integer): Char", "ctString",
     [](TArgs& a) { return Variant(String(1, static_cast<char>(a.ArgValue(0).AsInteger() & 0xFF))); }},
    {"function Ord(ch: Char): Integer", "ctString",
     [](TArgs& a) {
         // The empty text reads as its terminating zero.
         const String s = a.ArgValue(0).AsString();
         // The cast to Byte keeps characters above 127 positive, where a signed char would give a
         // negative number. Only the first byte of the text counts.
         return Variant(s.empty() ? Byte(0) : static_cast<Byte>(s[0]));
     }},
    {"procedure SetLength(var S: Variant; L: Integer)", "ctString",
     [](TArgs& a) {
         a.SetArgValue(0, SetLengthOf(a.ArgValue(0), a.ArgValue(1).AsInteger()));
         return Null();
     }},
    {"function Round(e: Extended): Integer", "ctMath",
     [](TArgs& a) { return WholeNumber(RoundHalfEven(a.ArgValue(0).AsDouble())); }},
    {"function Trunc(e: Extended): Integer", "ctMath",
     [](TArgs& a) { return WholeNumber(std::trunc(a.ArgValue(0).AsDouble())); }},
    {"function Int(e: Extended): Integer", "ctMath",
     [](TArgs& a) { return Checked(std::trunc(a.ArgValue(0).AsDouble())); }},
    {"function Frac(X: Extended): Extended", "ctMath",
     [](TArgs& a) {
         // std::trunc cuts toward zero, so the fraction keeps the sign of x: -2.75 gives -0.75.
         const Double x = a.ArgValue(0).AsDouble();
         return Checked(x - std::trunc(x));
     }},
    {"function Sqrt(e: Extended): Extended", "ctMath",
     [](TArgs& a) { return Checked(std::sqrt(a.ArgValue(0).AsDouble())); }},
    {"function Abs(e: Extended): Extended", "ctMath",
     [](TArgs& a) { return Checked(std::fabs(a.ArgValue(0).AsDouble())); }},
    {"function Sin(e: Extended): Extended", "ctMath",
     [](TArgs& a) { return Checked(std::sin(a.ArgValue(0).AsDouble())); }},
    {"function Cos(e: Extended): Extended", "ctMath",
     [](TArgs& a) { return Checked(std::cos(a.ArgValue(0).AsDouble())); }},
    {"function ArcTan(X: Extended): Extended", "ctMath",
     [](TArgs& a) { return Checked(std::atan(a.ArgValue(0).AsDouble())); }},
    {"function Tan(X: Extended): Extended", "ctMath",
     [](TArgs& a) {
         const Double x = a.ArgValue(0).AsDouble();
         return Checked(std::sin(x) / std::cos(x));
     }},
    {"function Exp(X: Extended): Extended", "ctMath",
     [](TArgs& a) { return Checked(std::exp(a.ArgValue(0).AsDouble())); }},
    {"function Ln(X: Extended): Extended", "ctMath",
     [](TArgs& a) {
         const Double x = a.ArgValue(0).AsDouble();
         // Zero is caught first because std::log would return minus infinity, which Checked would
         // report as an overflow. A negative x gives NaN and so raises EInvalidOp.
         if (x == 0)
             throw EZeroDivide();
         return Checked(std::log(x));
     }},
    {"function Pi: Extended", "ctMath", [](TArgs&) { return Variant(3.1415926535897932385); }},
    {"procedure Inc(var i: Integer; incr: Integer = 1)", "ctOther",
     [](TArgs& a) {
         // The sum is formed by Variant addition from the variable's current value. The second
         // argument is declared with the default 1, so Inc(i) with i at 4 stores 5.
         a.SetArgValue(0, a.ArgValue(0) + a.ArgValue(1));
         return Null();
     }},
    {"procedure Dec(var i: Integer; decr: Integer = 1)", "ctOther",
     [](TArgs& a) {
         a.SetArgValue(0, a.ArgValue(0) - a.ArgValue(1));
         return Null();
     }},
    {"procedure RaiseException(Param: String)", "ctOther",
     [](TArgs& a) -> Variant { throw Exception(a.ArgValue(0).AsString()); }},
    {"procedure ShowMessage(Msg: Variant)", "ctOther",
     [](TArgs& a) {
         ShowMessage(VarToStr(a.ArgValue(0)));
         return Null();
     }},
    {"procedure Randomize", "ctOther",
     [](TArgs&) {
         Randomize();
         return Null();
     }},
    {"function Random: Extended", "ctOther", [](TArgs&) { return Variant(Random()); }},
    {"function ValidInt(cInt: String): Boolean", "ctOther",
     [](TArgs& a) {
         // The converted number is dropped; only the success of the conversion is returned.
         return Valid([&] {
             Integer v;
             return TryStrToInt(a.ArgValue(0).AsString(), v);
         });
     }},
    {"function ValidFloat(cFlt: String): Boolean", "ctOther",
     [](TArgs& a) {
         return Valid([&] {
             Extended v;
             return TryStrToFloat(a.ArgValue(0).AsString(), v);
         });
     }},
    // The parameter takes any value: a date is checked through its short date text.
    {"function ValidDate(cDate: Variant): Boolean", "ctOther",
     [](TArgs& a) {
         return Valid([&] {
             const Variant v = a.ArgValue(0);
             // A date value is turned into text and parsed again, which puts it through the same
             // test as a typed date. Any other value is judged by its own text.
             const String text = VarType(v) == varDate ? DateToStr(v.AsDate()) : v.AsString();
             TDateTime d;
             return TryStrToDate(text, d);
         });
     }},
    {"function CreateOleObject(ClassName: String): Variant", "ctOther",
     [](TArgs& a) { return VarFromDispatch(CreateOleObject(a.ArgValue(0).AsString())); }},
    {"function VarArrayCreate(Bounds: Array; Typ: Integer): Variant", "ctOther",
     [](TArgs& a) { return CreateArray(a.ArgValue(0), a.ArgValue(1)); }},
    {"function VarType(V: Variant): Integer", "ctOther",
     [](TArgs& a) { return Variant(static_cast<Integer>(VarType(a.ArgValue(0)))); }},
};

// Maps the type names of scripts onto the few kinds the script engine tells apart. Several names
// share a kind: Byte and Integer are both scInteger, and the date types are scExtended like
// Double.
const struct {
    const char* name;
    TscVarType code;
} kTypes[] = {
    {"Byte", scInteger},      {"Word", scInteger},     {"Integer", scInteger}, {"Longint", scInteger},
    {"Cardinal", scInteger},  {"TColor", scInteger},   {"Boolean", scBoolean}, {"Real", scExtended},
    {"Single", scExtended},   {"Double", scExtended},  {"Extended", scExtended}, {"Currency", scExtended},
    {"TDate", scExtended},    {"TTime", scExtended},   {"TDateTime", scExtended}, {"Char", scChar},
    {"String", scString},     {"Variant", scVariant},  {"Pointer", scVariant}, {"Array", scArray},
    {"Constructor", scConstructor},
};

// The Variant type codes as script constants, for use with the script functions VarType and
// VarArrayCreate. varArray is a flag added to an element type: an integer array has 8192 + 3 =
// 8195, and masking that with varTypeMask gives 3 again.
const struct {
    const char* name;
    Integer value;
} kVarTypes[] = {
    {"varEmpty", 0},     {"varNull", 1},       {"varSmallint", 2},  {"varInteger", 3},   {"varSingle", 4},
    {"varDouble", 5},    {"varCurrency", 6},   {"varDate", 7},      {"varOleStr", 8},    {"varDispatch", 9},
    {"varError", 10},    {"varBoolean", 11},   {"varVariant", 12},  {"varUnknown", 13},  {"varShortInt", 16},
    {"varByte", 17},     {"varWord", 18},      {"varLongWord", 19}, {"varInt64", 20},    {"varStrArg", 72},
    {"varString", 256},  {"varAny", 257},      {"varTypeMask", 4095}, {"varArray", 8192}, {"varByRef", 16384},
};

} // namespace

// Fills the script with all of the tables. The types go in first, as the constants, variables and
// function declarations that follow refer to them by name.
TscSysFunctions::TscSysFunctions(TscScript* script) : TscRTTIModule(script)
{
    for (const auto& type : kTypes)
        script->AddType(type.name, type.code);
    script->AddConst("True", "Boolean", Variant(true));
    script->AddConst("False", "Boolean", Variant(false));
    script->AddConst("nil", "Variant", Variant(0));
    script->AddConst("Null", "Variant", Null());
    script->AddItem("__StringHelper", new TscStringHelper());
    script->AddItem("__ArrayHelper", new TscArrayHelper("__ArrayHelper", "", scVariant, -1));
    // TscTryStmt::Execute sets these two variables by name before it runs the except part, so the
    // names here and there must match.
    script->AddVariable("ExceptionClassName", "String", Variant(String()));
    script->AddVariable("ExceptionMessage", "String", Variant(String()));
    for (const BuiltIn& f : kFunctions) {
        // The registered lambda keeps its own copy of the function pointer. It ignores the object,
        // class and method name it is called with, since the built-ins need only the caller, which
        // holds their arguments.
        auto run = f.run;
        script->AddMethodEx(
            f.declaration,
            [run](TObject*, TClass, const String&, TscMethodHelper* caller) { return run(*caller); },
            f.category, "");
    }
    for (const auto& type : kVarTypes)
        script->AddConst(type.name, "Integer", Variant(type.value));
}

// Number formatting and parsing: Format, the float and currency text forms, FormatFloat
// pictures and the text-to-number conversions.
//
// Every float is first turned into at most 15 significant decimal digits and rounded
// from there, half away from zero, on those decimal digits. So 2.675, whose nearest
// double lies just below it, shows as 2.68 with two decimals, and money shown at the
// till never drifts by a cent because of binary floating point. Currency values are
// exact and are formatted from their own digits.
#pragma once

#include "platform/core/Currency.h"
#include "platform/core/Types.h"

#include <initializer_list>

class Variant;

// One argument of Format: the value and its kind, built implicitly from the caller's
// value. Texts and Variants are referenced, not copied: a TVarRec lives only for the call.
struct TVarRec {
    enum Kind : uint8_t { vtInteger, vtInt64, vtUInt64, vtExtended, vtCurrency, vtBoolean,
                          vtChar, vtPChar, vtString, vtWideString, vtPointer, vtVariant,
                          vtWideChar };

    TVarRec(Integer v) : kind(vtInteger), i64(v) {}
    TVarRec(Cardinal v) : kind(vtInt64), i64(v) {}
    TVarRec(long v) : kind(vtInt64), i64(v) {}
    TVarRec(long long v) : kind(vtInt64), i64(v) {}
    TVarRec(unsigned long v) : kind(vtUInt64), u64(v) {}
    TVarRec(unsigned long long v) : kind(vtUInt64), u64(v) {}
    TVarRec(Word v) : kind(vtInteger), i64(v) {}
    TVarRec(SmallInt v) : kind(vtInteger), i64(v) {}
    TVarRec(Byte v) : kind(vtInteger), i64(v) {}
    TVarRec(Double v) : kind(vtExtended), ext(v) {}
    TVarRec(long double v) : kind(vtExtended), ext(static_cast<Double>(v)) {}
    TVarRec(Single v) : kind(vtExtended), ext(v) {}
    TVarRec(bool v) : kind(vtBoolean), i64(v) {}
    TVarRec(char v) : kind(vtChar), i64(static_cast<Byte>(v)) {}
    TVarRec(WideChar v) : kind(vtWideChar), i64(v) {}
    TVarRec(const char* v) : kind(vtPChar), pchar(v) {}
    TVarRec(const String& v) : kind(vtString), str(&v) {}
    TVarRec(const WideString& v) : kind(vtWideString), wstr(&v) {}
    TVarRec(Currency v) : kind(vtCurrency), i64(v.Scaled()) {}
    TVarRec(const void* v) : kind(vtPointer), ptr(v) {}
    TVarRec(const Variant& v) : kind(vtVariant), var(&v) {}

    Kind kind;
    union {
        Int64 i64;      // vtInteger, vtInt64, vtBoolean, vtChar, vtWideChar, vtCurrency (scaled)
        UInt64 u64;
        Double ext;
        const char* pchar;
        const String* str;
        const WideString* wstr;
        const void* ptr;
        const Variant* var;
    };
};

// The framework's Format: "%" [index ":"] ["-"] [width] ["." precision] type, with the
// types d u x (integers), e f g n m (floats and currency), s (texts and characters),
// p (pointers) and "%%" for a percent sign. A Variant argument is cast to what the type
// asks for: an integer for d u x, a float (or its currency) for e f g n m, a text for s. Index, width and precision may be "*" to take
// them from the arguments. %s never cuts its text unless a precision is given; %d and %x
// pad with zeros up to the precision; %f, %n default to 2 decimals, %m to the currency
// decimals; %e and %g to 15 significant digits. A missing argument raises EConvertError
// "No argument for format '...'", a wrong kind "Format '...' invalid or incompatible with
// argument".
String Format(const String& fmt, std::initializer_list<TVarRec> args);
String Format(const String& fmt, const TVarRec* args, Integer count);

enum TFloatFormat : uint8_t { ffGeneral, ffExponent, ffFixed, ffNumber, ffCurrency };

// Shortest text of up to 15 significant digits; exponent form ("1E15", "1.5E-10") when
// the value has more than 15 integer digits or is below 0.00001.
String FloatToStr(Extended v);
// ffGeneral: as FloatToStr with precision significant digits. ffExponent: precision
// digits with an exponent of at least digits digits ("1.235E+03"). ffFixed, ffNumber
// (thousands separators), ffCurrency (currency string and formats of FormatSettings):
// digits decimals.
String FloatToStrF(Extended v, TFloatFormat format, Integer precision, Integer digits);
String CurrToStrF(Currency v, TFloatFormat format, Integer digits);

// Picture formatting: up to three sections "positive;negative;zero" made of 0 (digit),
// # (optional digit), . (decimal point), , (thousands separators), E+ E- e+ e-
// (exponent), '...' and "..." (literal text); other characters are copied. An empty
// picture gives FloatToStr.
String FormatFloat(const String& fmt, Extended v);
String FormatCurr(const String& fmt, Currency v);

String CurrToStr(Currency v);

// Text to number: optional blanks around, optional sign, digits with the decimal
// separator of FormatSettings, optional exponent. No thousands separators. Failures
// raise EConvertError "'s' is not a valid floating point value".
Extended StrToFloat(const String& s);
Extended StrToFloatDef(const String& s, Extended def);
bool TryStrToFloat(const String& s, Extended& v);
// As StrToFloat, exact to the four decimals of Currency (half to even beyond them).
Currency StrToCurr(const String& s);
Currency StrToCurrDef(const String& s, Currency def);
bool TryStrToCurr(const String& s, Currency& v);

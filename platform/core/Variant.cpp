/*
 * Implements a value whose kind is known only at run time: conversion between kinds, operators,
 * comparison, arrays and pluggable custom kinds. An operator sorts both operands into classes,
 * looks the pair up in kHandler, converts both through the As... methods and runs the handler for
 * that class. Arrays sit behind a shared pointer and are copied just before a write when another
 * Variant shares them. Custom kinds are served by type objects held in one table, which must be
 * registered before values of their kind are made and stay alive while those values are used.
 */
#include "platform/core/Variant.h"

#include "platform/core/CodePage.h"
#include "platform/core/DateTime.h"
#include "platform/core/Format.h"
#include "platform/core/Object.h"
#include "platform/core/Strings.h"

#include <cfloat>
#include <cmath>
#include <limits>

// Elements are stored with the first index varying fastest, so that changing the last
// dimension (VarArrayRedim) only grows or shrinks the tail of the vector.
struct plat::VarArrayData {
    TVarType elemType = varVariant;
    // One entry per dimension here and in counts, so the size of lows is the number of dimensions.
    std::vector<Integer> lows;
    std::vector<Integer> counts;
    // Holds as many elements as the product of counts; an Offset that passes its checks relies on
    // this to stay inside the vector.
    std::vector<Variant> items;

    // Turns one index per dimension into a position in items. With bounds 0..2 and 1..2 the counts
    // are 3 and 2, so index (1, 2) gives 1 * 1 + 1 * 3 = 4. A wrong number of indices or one
    // outside its bounds raises.
    template <class Indices>
    size_t Offset(const Indices& indices) const
    {
        if (indices.size() != lows.size())
            throw EVariantBadIndexError();
        size_t offset = 0;
        size_t stride = 1;
        size_t dim = 0;
        for (Integer index : indices) {
            // Widened first, because an index minus a negative low bound can leave the 32-bit
            // range.
            Int64 rel = Int64(index) - lows[dim];
            if (rel < 0 || rel >= counts[dim])
                throw EVariantBadIndexError();
            offset += size_t(rel) * stride;
            stride *= size_t(counts[dim]);
            ++dim;
        }
        return offset;
    }
};

// Reaches the payload of a Variant for the conversions below.
struct plat::VariantAccess {
    static bool Bool(const Variant& v) { return v.num_.b; }
    static Single Sgl(const Variant& v) { return v.num_.s; }
    static const String& Text(const Variant& v) { return std::get<String>(v.ref_.value); }
    static const WideString& Wide(const Variant& v) { return std::get<WideString>(v.ref_.value); }
    static const VarArrayData& Array(const Variant& v)
    {
        if ((v.vt_ & varArray) == 0)
            throw EVariantNotAnArrayError();
        return *std::get<std::shared_ptr<VarArrayData>>(v.ref_.value);
    }
    // The array of v, copied first when another Variant shares it.
    static VarArrayData& MutableArray(Variant& v)
    {
        if ((v.vt_ & varArray) == 0)
            throw EVariantNotAnArrayError();
        auto& p = std::get<std::shared_ptr<VarArrayData>>(v.ref_.value);
        // The copy replaces the pointer inside v, so a reference taken earlier through Array may
        // still point at the old, shared data. Writers must use the reference returned here.
        if (p.use_count() > 1)
            p = std::make_shared<VarArrayData>(*p);
        return *p;
    }
    static Variant MakeArray(std::shared_ptr<VarArrayData> data)
    {
        Variant v;
        v.vt_ = TVarType(varArray | data->elemType);
        v.ref_ = std::move(data);
        return v;
    }
    // A date has the payload of a Double; only the kind code tells them apart, so it is changed
    // after construction.
    static Variant MakeDate(TDateTime d)
    {
        Variant v(d);
        v.vt_ = varDate;
        return v;
    }
    // Sets the code alone, which suits a kind without a payload such as Null.
    static Variant MakeKind(TVarType vt)
    {
        Variant v;
        v.vt_ = vt;
        return v;
    }
    static const std::shared_ptr<TCustomVarData>& Custom(const Variant& v)
    {
        return std::get<std::shared_ptr<TCustomVarData>>(v.ref_.value);
    }
};

namespace {

using plat::VarArrayData;
using VA = plat::VariantAccess;
using ArrayPtr = std::shared_ptr<VarArrayData>;
using CustomPtr = std::shared_ptr<TCustomVarData>;

// Dates are accepted from kMinDate inclusive to kMaxDate exclusive, so a time on the last day
// still fits.
constexpr Double kMinDate = -693593.0;    // 0001-01-01
constexpr Double kMaxDate = 2958466.0;    // the day after 9999-12-31

// ---- custom kinds ---------------------------------------------------------------

// Registration happens at start-up; lookups afterwards only read the table.
std::vector<TCustomVariantType*>& CustomTable()
{
    // Slot i belongs to code varFirstCustom + i. Being a local static, the table is built on first
    // use, so a type object constructed at start-up in another module can register whatever the
    // order of initialisation. The pointers do not own the type objects.
    static std::vector<TCustomVariantType*> table(varTypeMask + 1 - varFirstCustom, nullptr);
    return table;
}

bool IsCustomCode(TVarType vt)
{
    return (vt & varArray) == 0 && vt >= varFirstCustom && vt <= varTypeMask;
}

// Raises when the code has no registered type, for example after its type object was destroyed.
// Callers that must cope with that use FindCustomVariantType.
const TCustomVariantType& CustomOf(TVarType vt)
{
    TCustomVariantType* type = FindCustomVariantType(vt);
    if (!type)
        throw EVariantBadVarTypeError();
    return *type;
}

// ---- errors ---------------------------------------------------------------------

[[noreturn]] void CastError(TVarType from, TVarType to)
{
    throw EVariantTypeCastError("Could not convert variant of type (" + VarTypeAsText(from) +
                                ") into type (" + VarTypeAsText(to) + ")");
}

[[noreturn]] void OverflowError(TVarType from, TVarType to)
{
    throw EVariantOverflowError("Overflow while converting variant of type (" +
                                VarTypeAsText(from) + ") into type (" + VarTypeAsText(to) +
                                ")");
}

// ---- classes of values ------------------------------------------------------------

// The classes that pick an operator's handler, in the order of the dispatch table.
enum Cls : uint8_t { cNull, cInt, cFloat, cCur, cStr, cBool, cDate, cI64, cEmpty, cBad, cCustom };

// Arrays, interfaces, errors and unknown codes come out as cBad. The order of Cls matters to the
// callers: the classes before cEmpty index kHandler, and those from cEmpty on must be sorted out
// before the lookup.
Cls ClassOf(TVarType vt)
{
    switch (vt) {
    case varEmpty: return cEmpty;
    case varNull: return cNull;
    case varSmallint:
    case varInteger:
    case varShortInt:
    case varByte: return cInt;
    case varSingle:
    case varDouble: return cFloat;
    case varCurrency: return cCur;
    case varDate: return cDate;
    case varOleStr:
    case varString: return cStr;
    case varBoolean: return cBool;
    case varWord:
    case varLongWord:
    case varInt64: return cI64;
    default: return IsCustomCode(vt) ? cCustom : cBad;
    }
}

// Which handler serves a pair of classes (left row, right column).
constexpr Cls kHandler[8][8] = {
    //          Null   int     float   cur   str     bool    date   i64
    /* Null */ {cNull, cNull, cNull, cNull, cNull, cNull, cNull, cNull},
    /* int  */ {cNull, cInt, cFloat, cCur, cFloat, cInt, cDate, cI64},
    /* flt  */ {cNull, cFloat, cFloat, cCur, cFloat, cFloat, cDate, cFloat},
    /* cur  */ {cNull, cCur, cCur, cCur, cCur, cCur, cDate, cCur},
    /* str  */ {cNull, cFloat, cFloat, cCur, cStr, cBool, cDate, cFloat},
    /* bool */ {cNull, cInt, cFloat, cCur, cBool, cBool, cDate, cI64},
    /* date */ {cNull, cDate, cDate, cDate, cDate, cDate, cDate, cDate},
    /* i64  */ {cNull, cI64, cFloat, cCur, cFloat, cI64, cDate, cI64},
};

// Lets the custom type turn v into another kind. The hook need not hit target exactly: the calling
// conversion runs again on the result and finishes the job, so a hook asked for an Integer may
// answer with a Double.
Variant ViaCustom(const Variant& v, TVarType target)
{
    Variant result;
    CustomOf(v.Type()).CastTo(result, v, target);
    if (result.Type() == v.Type())
        CastError(v.Type(), target);   // a hook that did not convert would loop
    return result;
}

const String& TextOf(const Variant& v) { return VA::Text(v); }
const WideString& WideOf(const Variant& v) { return VA::Wide(v); }
// The CP936 text of a string kind.
String NarrowOf(const Variant& v) { return v.Type() == varString ? TextOf(v) : WideToAnsi(WideOf(v)); }

// ---- conversions --------------------------------------------------------------------

// Rounds half to even; out of the Int64 range (or not finite) is an overflow.
Int64 RoundChecked(Double d, TVarType from, TVarType to)
{
    // Written as a negated range test so that NaN, which fails both comparisons, is refused too.
    // The upper end is exclusive because 2^63 itself does not fit an Int64.
    if (!(d >= -9223372036854775808.0 && d < 9223372036854775808.0))
        OverflowError(from, to);
    // With the default rounding mode 2.5 gives 2 and 3.5 gives 4.
    return Int64(std::nearbyint(d));
}

// The integer value of v for a cast to the integer kind `to` (range not yet checked).
Int64 IntegralOf(const Variant& v, TVarType to)
{
    TVarType vt = v.Type();
    switch (vt) {
    case varEmpty: return 0;
    // True is -1 (all bits set) in numeric conversions, not 1.
    case varBoolean: return VA::Bool(v) ? -1 : 0;
    case varSmallint:
    case varInteger:
    case varShortInt:
    case varByte:
    case varWord:
    case varLongWord:
    case varInt64: return v.RawInt64();
    case varSingle:
    case varDouble:
    case varDate: return RoundChecked(v.AsDouble(), vt, to);
    case varCurrency: return Currency::FromScaled(v.RawInt64()).Rounded();
    case varString:
    case varOleStr: {
        String s = NarrowOf(v);
        Int64 i = 0;
        // The whole-number reading comes first because a Double cannot hold long integers exactly:
        // 9007199254740993 would come back as 9007199254740992. Text with decimals falls through
        // to the floating-point reading and is rounded.
        if (TryStrToInt64(s, i))
            return i;
        Extended d = 0;
        if (TryStrToFloat(s, d))
            return RoundChecked(d, vt, to);
        CastError(vt, to);
    }
    default:
        if (IsCustomCode(vt))
            return IntegralOf(ViaCustom(v, to), to);
        // Null ends here, as do arrays and interfaces: unlike Empty, which reads as 0, Null has no
        // numeric value.
        CastError(vt, to);
    }
}

// Narrows after rounding, so the limits apply to the rounded value: 255.4 fits a Byte as 255,
// while 255.6 becomes 256 and raises an overflow.
Int64 IntegralIn(const Variant& v, TVarType to, Int64 lo, Int64 hi)
{
    Int64 i = IntegralOf(v, to);
    if (i < lo || i > hi)
        OverflowError(v.Type(), to);
    return i;
}

// The target kind is used for error messages and as the request to a custom type; the result is a
// Double in either case. Integers beyond 2^53 may lose their lowest digits here.
Double DoubleOf(const Variant& v, TVarType to)
{
    TVarType vt = v.Type();
    switch (vt) {
    case varEmpty: return 0;
    case varBoolean: return VA::Bool(v) ? -1 : 0;
    case varSmallint:
    case varInteger:
    case varShortInt:
    case varByte:
    case varWord:
    case varLongWord:
    case varInt64: return Double(v.RawInt64());
    // A Single is stored in its own payload field, so it cannot be read through RawDouble.
    case varSingle: return VA::Sgl(v);
    case varDouble:
    case varDate: return v.RawDouble();
    case varCurrency: return Currency::FromScaled(v.RawInt64()).ToDouble();
    case varString:
    case varOleStr: {
        Extended d = 0;
        if (TryStrToFloat(NarrowOf(v), d))
            return d;
        CastError(vt, to);
    }
    default:
        if (IsCustomCode(vt))
            return DoubleOf(ViaCustom(v, to), to);
        CastError(vt, to);
    }
}

Currency CurrencyFromDouble(Double d, TVarType from)
{
    // A math error from the conversion is restated as a variant overflow that names the source
    // kind, so callers see the same error as for other overflowing conversions.
    try {
        return Currency::FromDouble(d);
    } catch (const EMathError&) {
        OverflowError(from, varCurrency);
    }
}

Currency CurrencyOf(const Variant& v)
{
    TVarType vt = v.Type();
    switch (vt) {
    case varEmpty: return Currency();
    case varCurrency: return Currency::FromScaled(v.RawInt64());
    case varString:
    case varOleStr: {
        Currency c;
        // Text is read directly as currency instead of through a Double, which keeps binary
        // rounding out of the amount.
        if (TryStrToCurr(NarrowOf(v), c))
            return c;
        CastError(vt, varCurrency);
    }
    case varSingle:
    case varDouble:
    case varDate: return CurrencyFromDouble(v.AsDouble(), vt);
    default:
        if (IsCustomCode(vt))
            return CurrencyOf(ViaCustom(v, varCurrency));
        if (ClassOf(vt) == cInt || ClassOf(vt) == cI64 || vt == varBoolean) {
            // Integers and booleans meet here, so True becomes an amount of -1. The range is
            // checked before FromInt64 is called.
            Int64 i = IntegralOf(v, varCurrency);
            if (i < -922337203685477 || i > 922337203685477)
                OverflowError(vt, varCurrency);
            return Currency::FromInt64(i);
        }
        CastError(vt, varCurrency);
    }
}

// Empty becomes day 0, 1899-12-30. The text "2" is tried as a number first and gives day 2,
// 1900-01-01.
TDateTime DateOf(const Variant& v)
{
    TVarType vt = v.Type();
    Double d = 0;
    if (vt == varString || vt == varOleStr) {
        // A number is a count of days; anything else must read as a date and time.
        String s = NarrowOf(v);
        Extended e = 0;
        if (TryStrToFloat(s, e))
            d = e;
        else if (!TryStrToDateTime(s, d))
            CastError(vt, varDate);
    } else if (IsCustomCode(vt)) {
        return DateOf(ViaCustom(v, varDate));
    } else {
        d = DoubleOf(v, varDate);
    }
    // The negated test also refuses NaN. A value out of range is reported as a failed conversion,
    // not as an overflow.
    if (!(d >= kMinDate && d < kMaxDate))
        CastError(vt, varDate);
    return d;
}

bool BooleanOf(const Variant& v)
{
    TVarType vt = v.Type();
    switch (vt) {
    case varEmpty: return false;
    case varBoolean: return VA::Bool(v);
    case varString:
    case varOleStr: {
        bool b = false;
        if (TryStrToBool(NarrowOf(v), b))
            return b;
        CastError(vt, varBoolean);
    }
    // Tests the raw scaled amount without rounding, so an amount of 0.4 is True although it would
    // round to 0 as an integer.
    case varCurrency: return v.RawInt64() != 0;
    default:
        if (IsCustomCode(vt))
            return BooleanOf(ViaCustom(v, varBoolean));
        if (ClassOf(vt) == cInt || ClassOf(vt) == cI64)
            return v.RawInt64() != 0;
        // Again no rounding: 0.4 is True, and so is NaN, because it differs from 0.
        if (ClassOf(vt) == cFloat || vt == varDate)
            return v.AsDouble() != 0;
        CastError(vt, varBoolean);
    }
}

// Null is refused here; VarToStrDef and its relatives catch it beforehand. The target kind serves
// error messages and custom types, while the text returned is 8-bit even when varOleStr is asked
// for.
String StringOf(const Variant& v, TVarType to)
{
    TVarType vt = v.Type();
    switch (vt) {
    case varEmpty: return String();
    case varBoolean: return BoolToStr(VA::Bool(v), true);
    case varSmallint:
    case varInteger:
    case varShortInt:
    case varByte:
    case varWord:
    case varLongWord:
    case varInt64: return IntToStr(v.RawInt64());
    // A single carries about 7 digits; more would show its binary noise (0.1 as
    // 0.100000001490116).
    case varSingle: return FloatToStrF(VA::Sgl(v), ffGeneral, 7, 0);
    case varDouble: return FloatToStr(v.RawDouble());
    case varDate: return DateTimeToStr(v.RawDouble());
    case varCurrency: return CurrToStr(Currency::FromScaled(v.RawInt64()));
    case varString: return TextOf(v);
    case varOleStr: return WideToAnsi(WideOf(v));
    default:
        if (IsCustomCode(vt))
            return StringOf(ViaCustom(v, to), to);
        CastError(vt, to);
    }
}

// ---- operator handlers ----------------------------------------------------------------

bool IsArith(TVarOp op)
{
    // Separates the operators that can work on fractions from integer division, modulus, shifts
    // and bit operations, for which Binary converts fractional operands to integers.
    return op == opAdd || op == opSubtract || op == opMultiply || op == opDivide;
}

Variant FloatArith(Double x, Double y, TVarOp op)
{
    Double r = 0;
    switch (op) {
    case opAdd: r = x + y; break;
    case opSubtract: r = x - y; break;
    case opMultiply: r = x * y; break;
    default:
        if (y == 0) {
            // 0 / 0 and NaN / 0 have no meaningful result and are an invalid operation; any other
            // value over 0 is a division by zero.
            if (x == 0 || std::isnan(x))
                throw EInvalidOp();
            throw EZeroDivide();
        }
        r = x / y;
        break;
    }
    // Only an infinity produced from two finite operands is an overflow, as with 1e308 * 10. An
    // operand that was already infinite passes through.
    if (std::isinf(r) && std::isfinite(x) && std::isfinite(y))
        throw EOverflow();
    return Variant(r);
}

Variant FromInt64Result(Int64 r)
{
    // Picks the smaller kind when it fits, so a quotient of two Integers stays an Integer in the
    // usual case.
    if (r >= std::numeric_limits<Integer>::min() && r <= std::numeric_limits<Integer>::max())
        return Variant(Integer(r));
    return Variant(r);
}

Variant IntOp(Integer x, Integer y, TVarOp op)
{
    switch (op) {
    // Sums and products that leave the 32-bit range are redone in floating point.
    case opAdd:
    case opSubtract:
    case opMultiply: {
        // Computed in 64 bits, where no sum, difference or product of two 32-bit values can
        // overflow. 2000000000 + 2000000000 gives 4000000000, which does not fit an Integer and is
        // returned as a Double.
        Int64 r = op == opAdd ? Int64(x) + y : op == opSubtract ? Int64(x) - y : Int64(x) * y;
        if (r >= std::numeric_limits<Integer>::min() && r <= std::numeric_limits<Integer>::max())
            return Variant(Integer(r));
        return Variant(Double(r));
    }
    // Gives a Double even when the division is exact: 6 / 3 is 2.0.
    case opDivide: return FloatArith(x, y, op);
    case opIntDivide:
        if (y == 0)
            throw EDivByZero();
        // Only MinInt div -1 leaves the range; it is given as a 64-bit value.
        return FromInt64Result(Int64(x) / y);
    case opModulus:
        if (y == 0)
            throw EDivByZero();
        // The remainder takes the sign of the left operand: -7 mod 3 is -1. Widening keeps the
        // lowest Integer mod -1 defined, with the result 0.
        return Variant(Integer(Int64(x) % y));
    // The count is taken modulo 32, so a shift by 33 moves one place; a larger count would be
    // undefined in C++.
    case opShiftLeft: return Variant(Integer(Cardinal(x) << (Cardinal(y) & 31)));
    // Shifts as unsigned, so zeros come in from the left even for negative values: -1 shifted
    // right by 28 is 15.
    case opShiftRight: return Variant(Integer(Cardinal(x) >> (Cardinal(y) & 31)));
    case opAnd: return Variant(Integer(x & y));
    case opOr: return Variant(Integer(x | y));
    case opXor: return Variant(Integer(x ^ y));
    default: throw EVariantInvalidOpError();
    }
}

// The 64-bit counterpart of IntOp. There is no wider integer to fall back on, so a result out of
// range raises EIntOverflow instead of turning into a Double.
Variant Int64Op(Int64 x, Int64 y, TVarOp op)
{
    Int64 r = 0;
    switch (op) {
    case opAdd:
        if (__builtin_add_overflow(x, y, &r))
            throw EIntOverflow();
        return Variant(r);
    case opSubtract:
        if (__builtin_sub_overflow(x, y, &r))
            throw EIntOverflow();
        return Variant(r);
    case opMultiply:
        if (__builtin_mul_overflow(x, y, &r))
            throw EIntOverflow();
        return Variant(r);
    case opDivide: return FloatArith(Double(x), Double(y), op);
    case opIntDivide:
        if (y == 0)
            throw EDivByZero();
        // The quotient would be 2^63, one more than an Int64 can hold.
        if (y == -1 && x == std::numeric_limits<Int64>::min())
            throw EIntOverflow();
        return Variant(Int64(x / y));
    case opModulus:
        if (y == 0)
            throw EDivByZero();
        // Any number mod -1 is 0; answering directly avoids the undefined remainder of the lowest
        // Int64 by -1.
        return Variant(Int64(y == -1 ? 0 : x % y));
    case opShiftLeft: return Variant(Int64(UInt64(x) << (UInt64(y) & 63)));
    case opShiftRight: return Variant(Int64(UInt64(x) >> (UInt64(y) & 63)));
    case opAnd: return Variant(Int64(x & y));
    case opOr: return Variant(Int64(x | y));
    case opXor: return Variant(Int64(x ^ y));
    default: throw EVariantInvalidOpError();
    }
}

// Binary sends only the four arithmetic operators here, so the default branch is division. Both
// operands are converted before anything is computed, so a text that is no amount raises first.
Variant CurrencyOp(const Variant& a, const Variant& b, TVarOp op)
{
    Currency x = CurrencyOf(a);
    Currency y = CurrencyOf(b);
    switch (op) {
    case opAdd: return Variant(x + y);
    case opSubtract: return Variant(x - y);
    case opMultiply: return Variant(x * y);
    default: return Variant(x / y);
    }
}

Variant DateOp(const Variant& a, const Variant& b, TVarOp op)
{
    // A text operand may be a count of days or a date text; the latter counts as a date.
    auto isDate = [](const Variant& v) {
        Extended e = 0;
        return v.Type() == varDate || (VarIsStr(v) && !TryStrToFloat(v.AsString(), e));
    };
    // Text goes through AsDate, which takes a day count as well as a date text but also applies
    // the date limits; other kinds are read as plain numbers.
    auto value = [](const Variant& v) { return VarIsStr(v) ? v.AsDate() : v.AsDouble(); };
    bool bothDates = isDate(a) && isDate(b);
    // With dates on days 45000 and 44990, the difference is the number 10, while day 45000 minus
    // the number 10 is the date 44990. Products and quotients are plain numbers.
    Variant r = FloatArith(value(a), value(b), op);
    // A date moved by a number of days stays a date; the distance of two dates is a
    // number of days.
    if (op == opAdd || (op == opSubtract && !bothDates))
        return VarFromDateTime(r.RawDouble());
    return r;
}

Variant Binary(const Variant& a, const Variant& b, TVarOp op)
{
    Cls ca = ClassOf(a.Type());
    Cls cb = ClassOf(b.Type());
    if (ca == cCustom || cb == cCustom) {
        // The hook works in place: it receives a copy of the left operand and leaves the result in
        // it. That copy is the plain left value when only the right operand is custom, so BinaryOp
        // must be ready for a foreign kind on either side. With two custom kinds the left one
        // decides.
        Variant left = a;
        CustomOf(ca == cCustom ? a.Type() : b.Type()).BinaryOp(left, b, op);
        return left;
    }
    // Must come after the custom test, since cCustom also lies above cEmpty, and before the
    // lookup, since kHandler has no rows for these classes. An Empty operand is therefore an
    // error, not a zero.
    if (ca >= cEmpty || cb >= cEmpty)
        throw EVariantInvalidOpError();
    switch (kHandler[ca][cb]) {
    // Null on either side makes the result Null, whatever the operator, even when dividing by 0.
    case cNull: return Null();
    case cInt: return IntOp(a.AsInteger(), b.AsInteger(), op);
    // Serves a text paired with a number too: "2" + 3 is 5.0. For the remaining operators both
    // sides are rounded to Integers, so 7.5 div 2 becomes 8 div 2 = 4.
    case cFloat:
        if (IsArith(op))
            return FloatArith(a.AsDouble(), b.AsDouble(), op);
        return IntOp(a.AsInteger(), b.AsInteger(), op);
    // Reached only with text on both sides. Addition joins: "2" + "3" is "23", while "2" - "3"
    // reads both as numbers and gives -1.
    case cStr:
        if (op == opAdd) {
            if (a.Type() == varOleStr || b.Type() == varOleStr)
                return Variant(a.AsWideString() + b.AsWideString());
            // Neither side is wide at this point, so both payloads can be taken as 8-bit text
            // directly.
            return Variant(TextOf(a) + TextOf(b));
        }
        if (IsArith(op))
            return FloatArith(a.AsDouble(), b.AsDouble(), op);
        return IntOp(a.AsInteger(), b.AsInteger(), op);
    // Serves two booleans, or a boolean and a text. Arithmetic counts True as -1, so True + True
    // is -2.0; and, or and xor stay logical and return a Boolean.
    case cBool:
        if (IsArith(op))
            return FloatArith(a.AsDouble(), b.AsDouble(), op);
        if (op == opAnd)
            return Variant(a.AsBoolean() && b.AsBoolean());
        if (op == opOr)
            return Variant(a.AsBoolean() || b.AsBoolean());
        if (op == opXor)
            return Variant(a.AsBoolean() != b.AsBoolean());
        return IntOp(a.AsInteger(), b.AsInteger(), op);
    case cCur:
        if (IsArith(op))
            return CurrencyOp(a, b, op);
        // Amounts are rounded to whole numbers, and 64 bits are used because they can exceed an
        // Integer.
        return Int64Op(a.AsInt64(), b.AsInt64(), op);
    case cDate:
        if (IsArith(op))
            return DateOp(a, b, op);
        return IntOp(a.AsInteger(), b.AsInteger(), op);
    default: return Int64Op(a.AsInt64(), b.AsInt64(), op);
    }
}

// The result distinguishes unordered values from ordered ones: a NaN fails all three tests and
// yields vrNotEqual, which makes ==, <, >, <= and >= all false.
template <class T>
TVariantRelationship Order(const T& x, const T& y)
{
    if (x == y)
        return vrEqual;
    if (x < y)
        return vrLessThan;
    if (y < x)
        return vrGreaterThan;
    return vrNotEqual;   // NaN
}

// Uses the same class table as the operators, so the pair of kinds decides how values are
// compared: the texts "10" and "9" compare as text and "10" is less, whereas "10" against the
// number 9 compares as numbers and is greater. A text that cannot be converted raises.
TVariantRelationship Compare(const Variant& a, const Variant& b)
{
    Cls ca = ClassOf(a.Type());
    Cls cb = ClassOf(b.Type());
    if (ca == cCustom || cb == cCustom)
        return CustomOf(ca == cCustom ? a.Type() : b.Type()).Compare(a, b);
    if (ca >= cEmpty || cb >= cEmpty)
        throw EVariantInvalidOpError();
    switch (kHandler[ca][cb]) {
    // Null equals Null and sorts before any other value that gets this far. Empty does not: it was
    // refused above.
    case cNull:
        if (ca == cNull && cb == cNull)
            return vrEqual;
        return ca == cNull ? vrLessThan : vrGreaterThan;
    case cInt: return Order(a.AsInteger(), b.AsInteger());
    case cFloat: return Order(a.AsDouble(), b.AsDouble());
    case cCur: return Order(a.AsCurrency(), b.AsCurrency());
    case cStr:
        // Code unit by code unit, case-sensitive (std::string compares bytes unsigned).
        if (a.Type() == varOleStr || b.Type() == varOleStr)
            return Order(a.AsWideString(), b.AsWideString());
        return Order(TextOf(a), TextOf(b));
    // As booleans False is less than True. Against an integer the cInt handler applies instead,
    // where True is -1 and so less than 0.
    case cBool: return Order(a.AsBoolean(), b.AsBoolean());
    case cDate: return Order(a.AsDate(), b.AsDate());
    default: return Order(a.AsInt64(), b.AsInt64());
    }
}

// ---- arrays ---------------------------------------------------------------------------

bool ValidElementType(TVarType vt)
{
    switch (ClassOf(vt)) {
    case cInt:
    case cFloat:
    case cCur:
    case cStr:
    case cBool:
    case cDate:
    case cI64: return true;
    // Elements are either one of the plain value kinds or Variants; Empty, Null, interface and
    // custom codes are refused as element kinds.
    default: return vt == varVariant;
    }
}

// The value new elements start with: Empty in an array of Variants, otherwise what Empty converts
// to, such as 0, False or an empty text.
Variant ElementZero(TVarType elemType)
{
    return elemType == varVariant ? Variant() : VarAsType(Variant(), elemType);
}

} // namespace

// ---- Variant ----------------------------------------------------------------------------

void Variant::CopyPayload(const Variant& o)
{
    // Relies on vt_ already holding the kind of o when it is called.
    if (IsCustomCode(vt_)) {
        // The default Copy goes through SetCustom, which clears the destination first. Marking it
        // empty keeps that Clear from running the type's hook on a payload that has not arrived
        // yet.
        vt_ = varEmpty;
        CustomOf(o.vt_).Copy(*this, o);
    } else {
        // Copies a text, but for an array just the shared pointer; the elements are duplicated
        // later, by the first write through MutableArray.
        ref_ = o.ref_;
    }
}

void Variant::TakePayload(Variant& o) noexcept
{
    ref_ = std::move(o.ref_);
    // A moved-from std::variant keeps its old alternative, so it is reset explicitly. The kind
    // code of o is left to the caller.
    o.ref_ = std::monostate();
}

void Variant::Payload::Release() noexcept
{
    // Ends the lifetime of the stored value by hand; it must not be read or destroyed again until
    // a new one is constructed in its place.
    value.~Ref();
}

Variant& Variant::AssignPayload(const Variant& o)
{
    if (this == &o)
        return *this;
    // Texts and arrays are assigned in place (a text keeps its buffer); custom kinds go
    // through their Copy and Clear.
    if (!IsCustomCode(vt_) && !IsCustomCode(o.vt_)) {
        // The payload goes first because copying a text can run out of memory; vt_ and num_ then
        // still describe the old value.
        ref_ = o.ref_;
        vt_ = o.vt_;
        num_ = o.num_;
        return *this;
    }
    // The copy is made before the target is touched, so a Copy hook that raises leaves the old
    // value in place.
    Variant copy(o);
    *this = std::move(copy);
    return *this;
}

Variant& Variant::MovePayload(Variant&& o) noexcept
{
    if (this != &o) {
        // Runs the Clear hook of the old custom kind. Because this method is noexcept, an
        // exception leaving that hook would end the program.
        Clear();
        vt_ = o.vt_;
        num_ = o.num_;
        ref_ = std::move(o.ref_);
        o.vt_ = varEmpty;
        o.ref_ = std::monostate();
    }
    return *this;
}

void Variant::ClearPayload()
{
    // A kind whose type object is gone just drops its payload.
    if (IsCustomCode(vt_))
        if (TCustomVariantType* type = FindCustomVariantType(vt_))
            type->Clear(*this);
    // Comes after the hook, which can still look at the payload through CustomData. vt_ is not
    // changed here.
    ref_ = std::monostate();
}

void Variant::SetUInt64(UInt64 v)
{
    // Values above 2^63 - 1 have no place in the signed payload and raise before vt_ or num_ is
    // changed.
    if (v > UInt64(std::numeric_limits<Int64>::max()))
        throw EVariantOverflowError("Overflow while converting the value " + std::to_string(v) +
                                    " into type (Int64)");
    vt_ = varInt64;
    num_.i = Int64(v);
}

Integer Variant::ConvertToInteger() const
{
    // Rounds before checking the range: 2.5 becomes 2, while 3e9 raises an overflow.
    return Integer(IntegralIn(*this, varInteger, std::numeric_limits<Integer>::min(),
                              std::numeric_limits<Integer>::max()));
}

Int64 Variant::AsInt64() const
{
    return IntegralOf(*this, varInt64);
}

Double Variant::AsDouble() const
{
    return DoubleOf(*this, varDouble);
}

Currency Variant::AsCurrency() const
{
    return CurrencyOf(*this);
}

TDateTime Variant::AsDate() const
{
    return DateOf(*this);
}

bool Variant::ConvertToBoolean() const
{
    return BooleanOf(*this);
}

String Variant::AsString() const
{
    return StringOf(*this, varString);
}

WideString Variant::AsWideString() const
{
    // Wide text is returned as it is; going through StringOf would pass it through code page 936
    // and lose characters that page lacks.
    if (vt_ == varOleStr)
        return std::get<WideString>(ref_.value);
    return AnsiToWide(StringOf(*this, varOleStr));
}

namespace {

template <class Indices>
Variant GetArrayElement(const Variant& array, const Indices& indices)
{
    // Returns a copy of the element, so changing the result does not change the array. A value
    // that is no array raises.
    const VarArrayData& data = VA::Array(array);
    return data.items[data.Offset(indices)];
}

template <class Indices>
void PutArrayElement(Variant& array, const Indices& indices, const Variant& value)
{
    // Used just to learn the element kind. The reference must not be used after MutableArray,
    // which may have replaced the data it points to.
    const VarArrayData& shared = VA::Array(array);
    // Convert (and copy) first: value may be this very array or one of its elements.
    Variant element = shared.elemType == varVariant ? value : VarAsType(value, shared.elemType);
    // If an array of Variants is stored into itself, element still shares its data at this point,
    // so the array is copied before the write. It then contains its former state rather than a
    // pointer to itself.
    VarArrayData& data = VA::MutableArray(array);
    data.items[data.Offset(indices)] = std::move(element);
}

} // namespace

Variant Variant::GetElement(std::initializer_list<Integer> indices) const
{
    return GetArrayElement(*this, indices);
}

void Variant::PutElement(std::initializer_list<Integer> indices, const Variant& value)
{
    PutArrayElement(*this, indices, value);
}

Variant Variant::GetElement(const std::vector<Integer>& indices) const
{
    return GetArrayElement(*this, indices);
}

void Variant::PutElement(const std::vector<Integer>& indices, const Variant& value)
{
    PutArrayElement(*this, indices, value);
}

TCustomVarData* Variant::CustomData() const
{
    // The pointer is borrowed and lasts no longer than the shared data. Interface kinds use the
    // same payload alternative, so their object is returned too.
    if (auto* p = std::get_if<std::shared_ptr<TCustomVarData>>(&ref_.value))
        return p->get();
    return nullptr;
}

void Variant::SetCustom(TVarType type, std::shared_ptr<TCustomVarData> data)
{
    // Checked before Clear, so a refused call leaves the old value untouched.
    if (!IsCustomCode(type) || !FindCustomVariantType(type))
        throw EVariantBadVarTypeError();
    // The data parameter was taken by value and holds its own reference, so it survives this Clear
    // even when it came from this very Variant. A null pointer is accepted and makes a value that
    // IsClear reports as clear by default.
    Clear();
    vt_ = type;
    ref_ = std::move(data);
}

void Variant::SetInterface(TVarType type, std::shared_ptr<TCustomVarData> object)
{
    // These two kinds can be stored and copied, but ClassOf gives them no operator class, so
    // operators and conversions refuse them.
    if (type != varDispatch && type != varUnknown)
        throw EVariantBadVarTypeError();
    Clear();
    vt_ = type;
    ref_ = std::move(object);
}

// ---- factories and tests ----------------------------------------------------------------

Variant Null()
{
    return VA::MakeKind(varNull);
}

Variant Unassigned()
{
    return Variant();
}

Variant VarFromDateTime(TDateTime d)
{
    // Stores d without a range check; the date limits are applied when the value is read through
    // AsDate.
    return VA::MakeDate(d);
}

TVarType VarType(const Variant& v)
{
    return v.Type();
}

String VarTypeAsText(TVarType vt)
{
    if (vt & varArray)
        return "Array of " + VarTypeAsText(TVarType(vt & varTypeMask));
    static const char* const names[] = {
        "Empty", "Null", "Smallint", "Integer", "Single", "Double", "Currency", "Date",
        "OleStr", "Dispatch", "Error", "Boolean", "Variant", "Unknown", "Decimal", "???",
        "ShortInt", "Byte", "Word", "LongWord", "Int64", "UInt64"};
    if (vt < std::size(names))
        return names[vt];
    if (vt == varString)
        return "String";
    if (TCustomVariantType* type = IsCustomCode(vt) ? FindCustomVariantType(vt) : nullptr)
        return type->Name();
    return "???";
}

bool VarIsNull(const Variant& v) { return v.Type() == varNull; }
bool VarIsEmpty(const Variant& v) { return v.Type() == varEmpty; }

bool VarIsClear(const Variant& v)
{
    // For a custom kind the type object decides, and it must still be registered or CustomOf
    // raises.
    if (IsCustomCode(v.Type()))
        return CustomOf(v.Type()).IsClear(v);
    return v.Type() == varEmpty;
}

bool VarIsArray(const Variant& v) { return (v.Type() & varArray) != 0; }

bool VarIsNumeric(const Variant& v)
{
    Cls c = ClassOf(v.Type());
    // Dates and booleans are not numeric here although they convert to numbers, and a text holding
    // digits is not either: the kind counts, not the content.
    return c == cInt || c == cI64 || c == cFloat || c == cCur;
}

bool VarIsStr(const Variant& v) { return ClassOf(v.Type()) == cStr; }

bool VarIsOrdinal(const Variant& v)
{
    Cls c = ClassOf(v.Type());
    return c == cInt || c == cI64 || c == cBool;
}

bool VarIsFloat(const Variant& v)
{
    Cls c = ClassOf(v.Type());
    // Currency counts both as numeric and as floating, and a date counts as floating without being
    // numeric.
    return c == cFloat || c == cCur || c == cDate;
}

Variant VarAsType(const Variant& v, TVarType vt)
{
    TVarType from = v.Type();
    // The same kind comes back unchanged without range checks, and varVariant accepts whatever v
    // holds, arrays included.
    if (from == vt || vt == varVariant)
        return v;
    // Arrays are never converted element by element; a different element kind is an error.
    if ((vt & varArray) || (from & varArray))
        CastError(from, vt);
    if (IsCustomCode(vt)) {
        Variant result;
        // A custom target is filled by its own type's Cast. A custom source going to a built-in
        // kind takes the other route, through ViaCustom inside the conversions below.
        CustomOf(vt).Cast(result, v);
        return result;
    }
    switch (vt) {
    // Converting to Empty or Null discards the value and cannot fail.
    case varEmpty: return Variant();
    case varNull: return VA::MakeKind(varNull);
    case varShortInt: return Variant(ShortInt(IntegralIn(v, vt, -128, 127)));
    case varByte: return Variant(Byte(IntegralIn(v, vt, 0, 255)));
    case varSmallint: return Variant(SmallInt(IntegralIn(v, vt, -32768, 32767)));
    case varWord: return Variant(Word(IntegralIn(v, vt, 0, 65535)));
    case varInteger: return Variant(v.AsInteger());
    case varLongWord: return Variant(Cardinal(IntegralIn(v, vt, 0, 4294967295LL)));
    case varInt64: return Variant(v.AsInt64());
    case varSingle: {
        Double d = DoubleOf(v, vt);
        // Infinities and NaN have a Single form and pass; a finite value such as 1e39 would
        // silently become infinite and raises instead.
        if (std::isfinite(d) && std::fabs(d) > FLT_MAX)
            OverflowError(from, vt);
        return Variant(Single(d));
    }
    case varDouble: return Variant(v.AsDouble());
    case varCurrency: return Variant(v.AsCurrency());
    case varDate: return VarFromDateTime(v.AsDate());
    case varBoolean: return Variant(v.AsBoolean());
    case varString: return Variant(v.AsString());
    case varOleStr: return Variant(v.AsWideString());
    case varDispatch:
    case varError:
    case varUnknown: CastError(from, vt);
    default: throw EVariantBadVarTypeError();
    }
}

String VarToStr(const Variant& v)
{
    return VarToStrDef(v, String());
}

String VarToStrDef(const Variant& v, const String& def)
{
    // The default stands in for Null alone; Empty gives an empty text even when def says
    // otherwise.
    return v.Type() == varNull ? def : v.AsString();
}

WideString VarToWideStr(const Variant& v)
{
    return v.Type() == varNull ? WideString() : v.AsWideString();
}

TDateTime VarToDateTime(const Variant& v)
{
    return v.AsDate();
}

bool VarSameValue(const Variant& a, const Variant& b)
{
    Cls ca = ClassOf(a.Type());
    Cls cb = ClassOf(b.Type());
    // Settled before Compare, which raises for Empty. Two Empty values are the same and so are two
    // Nulls, but Empty and Null differ from each other and from any other value.
    if (ca == cEmpty || cb == cEmpty || ca == cNull || cb == cNull)
        return ca == cb;
    try {
        return Compare(a, b) == vrEqual;
    } catch (const EVariantTypeCastError&) {
        return false;   // 'abc' and 1 are simply not the same value
    }
}

TVariantRelationship VarCompareValue(const Variant& a, const Variant& b)
{
    return Compare(a, b);
}

// ---- objects ------------------------------------------------------------------------------

Variant VarFromObject(const TObject* obj)
{
    // The Variant holds a plain Integer, not a reference, so it neither keeps the object alive nor
    // reveals by its kind that it names one.
    return Variant(Integer(HandleOf(obj)));
}

TObject* VarToObject(const Variant& v)
{
    if (v.Type() == varEmpty || v.Type() == varNull)
        return nullptr;
    Int64 handle = v.AsInt64();
    // Handles above 2^31 come back as negative Integers; both forms name the same object.
    if (handle < std::numeric_limits<Integer>::min() || handle > 0xFFFFFFFFLL)
        return nullptr;
    // The cast restores the unsigned form: -1 and 4294967295 lead to the same handle.
    return ObjectOf(Cardinal(handle));
}

// ---- arrays ---------------------------------------------------------------------------------

namespace {

// 256 M elements: a programming error, not an array.
constexpr size_t kMaxArrayElements = size_t(1) << 28;

} // namespace

Variant VarArrayCreate(std::initializer_list<Integer> bounds, TVarType elementType)
{
    return VarArrayCreate(std::vector<Integer>(bounds), elementType);
}

Variant VarArrayCreate(const std::vector<Integer>& bounds, TVarType elementType)
{
    // Bounds come as low and high pairs, one pair per dimension: {0, 2, 1, 2} makes 3 by 2
    // elements.
    if (bounds.empty() || bounds.size() % 2 != 0)
        throw EVariantArrayCreateError();
    if (!ValidElementType(elementType))
        throw EVariantBadVarTypeError();
    auto data = std::make_shared<VarArrayData>();
    data->elemType = elementType;
    // The product of the counts, held at kMaxArrayElements + 1 once it passes the limit
    // (it would wrap round): a dimension of no element still makes an empty array.
    size_t total = 1;
    bool empty = false;
    for (size_t i = 0; i < bounds.size(); i += 2) {
        // Computed in 64 bits, since the span between two Integers can exceed 32. A high bound one
        // below the low one gives 0 and is allowed; anything lower is refused.
        Int64 count = Int64(bounds[i + 1]) - bounds[i] + 1;
        if (count < 0 || count > std::numeric_limits<Integer>::max())
            throw EVariantArrayCreateError();
        data->lows.push_back(bounds[i]);
        data->counts.push_back(Integer(count));
        // An empty dimension is noted instead of multiplied in, so it cannot be used as a divisor.
        // The limit is tested by division before multiplying, so the product never wraps.
        if (count == 0)
            empty = true;
        else
            total = total > kMaxArrayElements / size_t(count) ? kMaxArrayElements + 1 : total * size_t(count);
    }
    if (empty)
        total = 0;
    // Checked after the loop, so an array with huge bounds in one dimension and none in another is
    // still accepted as empty.
    if (total > kMaxArrayElements)
        throw EVariantArrayCreateError();
    data->items.assign(total, ElementZero(elementType));
    return VA::MakeArray(std::move(data));
}

Variant VarArrayOf(std::initializer_list<Variant> values)
{
    return VarArrayOf(std::vector<Variant>(values));
}

Variant VarArrayOf(const std::vector<Variant>& values)
{
    auto data = std::make_shared<VarArrayData>();
    // One dimension starting at 0, with the element kind left at varVariant so that the values
    // keep their own kinds. An empty list gives a high bound of -1.
    data->lows = {0};
    data->counts = {Integer(values.size())};
    data->items = values;
    return VA::MakeArray(std::move(data));
}

Integer VarArrayDimCount(const Variant& v)
{
    // Gives 0 for a value that is no array, whereas the bound functions below raise.
    return VarIsArray(v) ? Integer(VA::Array(v).lows.size()) : 0;
}

namespace {

size_t DimIndex(const VarArrayData& data, Integer dim)
{
    // Dimensions are numbered from 1 for callers and from 0 in the vectors.
    if (dim < 1 || size_t(dim) > data.lows.size())
        throw EVariantBadIndexError();
    return size_t(dim - 1);
}

} // namespace

Integer VarArrayLowBound(const Variant& v, Integer dim)
{
    const VarArrayData& data = VA::Array(v);
    return data.lows[DimIndex(data, dim)];
}

Integer VarArrayHighBound(const Variant& v, Integer dim)
{
    const VarArrayData& data = VA::Array(v);
    size_t d = DimIndex(data, dim);
    // The sum is formed in 64 bits: low bound 1 with 2147483647 elements passes the Integer range
    // before 1 is taken off. An empty dimension reports its low bound minus 1.
    return Integer(Int64(data.lows[d]) + data.counts[d] - 1);
}

void VarArrayRedim(Variant& v, Integer highBound)
{
    VA::Array(v);   // raises for a value that is no array
    // Separates v from other Variants sharing the array, which keep their old size.
    VarArrayData& data = VA::MutableArray(v);
    Int64 count = Int64(highBound) - data.lows.back() + 1;
    if (count < 0 || count > std::numeric_limits<Integer>::max())
        throw EVariantArrayCreateError();
    // The elements of one index of the last dimension lie together, at the end.
    size_t slice = 1;
    // Multiplies the counts of the dimensions before the last. For a 3 by 2 array slice is 3;
    // raising the last count to 3 resizes 6 elements to 9, and the first 6 keep their places.
    for (size_t i = 0; i + 1 < data.counts.size(); ++i)
        slice *= size_t(data.counts[i]);
    // When an earlier dimension is empty slice is 0; the first test prevents a division by zero,
    // and the array stays empty.
    if (slice != 0 && size_t(count) > kMaxArrayElements / slice)
        throw EVariantArrayCreateError();
    // Both limits have been checked by now, so a refused size leaves the bounds as they were.
    data.counts.back() = Integer(count);
    data.items.resize(slice * size_t(count), ElementZero(data.elemType));
}

// ---- operators --------------------------------------------------------------------------

Variant VarIntegerOp(Integer a, Integer b, TVarOp op)
{
    // Gives two plain Integers the result Binary would reach for them, without building Variants
    // or looking up classes.
    return IntOp(a, b, op);
}

Variant VarBinaryOp(const Variant& a, const Variant& b, TVarOp op)
{
    // The unary operators are refused up front, because with a Null operand Binary would return
    // Null without looking at the operator.
    if (op == opNegate || op == opNot)
        throw EVariantInvalidOpError();
    return Binary(a, b, op);
}

Variant operator+(const Variant& a, const Variant& b) { return Binary(a, b, opAdd); }
Variant operator-(const Variant& a, const Variant& b) { return Binary(a, b, opSubtract); }
Variant operator*(const Variant& a, const Variant& b) { return Binary(a, b, opMultiply); }
Variant operator/(const Variant& a, const Variant& b) { return Binary(a, b, opDivide); }
Variant VarIntDiv(const Variant& a, const Variant& b) { return Binary(a, b, opIntDivide); }
Variant VarMod(const Variant& a, const Variant& b) { return Binary(a, b, opModulus); }
Variant VarShl(const Variant& a, const Variant& b) { return Binary(a, b, opShiftLeft); }
Variant VarShr(const Variant& a, const Variant& b) { return Binary(a, b, opShiftRight); }
Variant VarAnd(const Variant& a, const Variant& b) { return Binary(a, b, opAnd); }
Variant VarOr(const Variant& a, const Variant& b) { return Binary(a, b, opOr); }
Variant VarXor(const Variant& a, const Variant& b) { return Binary(a, b, opXor); }

Variant VarNot(const Variant& v)
{
    switch (ClassOf(v.Type())) {
    case cCustom: {
        // The hook changes its operand in place, so it works on a copy and v stays as it was.
        Variant r = v;
        CustomOf(v.Type()).UnaryOp(r, opNot);
        return r;
    }
    case cNull: return v;
    case cBool: return Variant(!VA::Bool(v));
    case cI64:
    // An amount is rounded to a whole number first, then its 64 bits are inverted.
    case cCur: return Variant(Int64(~v.AsInt64()));
    case cInt:
    case cFloat:
    case cDate:
    // Works on the value as a rounded Integer, so both 5 and the text "5" give -6.
    case cStr: return Variant(Integer(~v.AsInteger()));
    default: throw EVariantInvalidOpError();
    }
}

Variant VarNeg(const Variant& v)
{
    switch (ClassOf(v.Type())) {
    case cCustom: {
        Variant r = v;
        CustomOf(v.Type()).UnaryOp(r, opNegate);
        return r;
    }
    case cNull: return v;
    case cInt:
    // Subtracting from 0 reuses the range handling of IntOp: negating the lowest Integer gives the
    // Double 2147483648. True, being -1, becomes the Integer 1.
    case cBool: return IntOp(0, v.AsInteger(), opSubtract);
    // The lowest Int64 has no positive counterpart and raises EIntOverflow.
    case cI64: return Int64Op(0, v.AsInt64(), opSubtract);
    case cFloat:
        // Keeps a Single a Single; going through FloatArith would return a Double.
        if (v.Type() == varSingle)
            return Variant(-VA::Sgl(v));
        return Variant(-v.RawDouble());
    case cCur: return Variant(-v.AsCurrency());
    case cDate: return VarFromDateTime(-v.RawDouble());
    // Text is read as a number, so "2" gives the Double -2 and a text that is no number raises.
    case cStr: return Variant(-v.AsDouble());
    default: throw EVariantInvalidOpError();
    }
}

Variant operator-(const Variant& v) { return VarNeg(v); }
Variant operator~(const Variant& v) { return VarNot(v); }

// Raises when the operands cannot be compared, as with "abc" and 1; VarSameValue answers false
// there.
bool operator==(const Variant& a, const Variant& b) { return Compare(a, b) == vrEqual; }
bool operator<(const Variant& a, const Variant& b) { return Compare(a, b) == vrLessThan; }
bool operator>(const Variant& a, const Variant& b) { return Compare(a, b) == vrGreaterThan; }

bool operator<=(const Variant& a, const Variant& b)
{
    // Tests the accepted results by name instead of negating >, which would make a comparison with
    // NaN true.
    TVariantRelationship r = Compare(a, b);
    return r == vrLessThan || r == vrEqual;
}

bool operator>=(const Variant& a, const Variant& b)
{
    TVariantRelationship r = Compare(a, b);
    return r == vrGreaterThan || r == vrEqual;
}

// ---- custom kinds ---------------------------------------------------------------------

TCustomVariantType::TCustomVariantType() : vt_(0)
{
    // Takes the first free slot, so the code a type receives depends on the order of registration
    // and can differ between runs or builds that register differently.
    auto& table = CustomTable();
    for (size_t i = 0; i < table.size(); ++i)
        if (!table[i]) {
            table[i] = this;
            vt_ = TVarType(varFirstCustom + i);
            return;
        }
    throw EVariantError("No more custom variant types can be registered");
}

TCustomVariantType::TCustomVariantType(TVarType requested) : vt_(requested)
{
    // Must precede the table access, which would otherwise use an index outside the table.
    if (!IsCustomCode(requested))
        throw EVariantError("Variant type code " + std::to_string(requested) +
                            " is not in the custom range");
    auto& slot = CustomTable()[requested - varFirstCustom];
    // Throwing from the constructor means the destructor does not run, so the type that already
    // holds the slot keeps it.
    if (slot)
        throw EVariantError("Custom variant type " + std::to_string(requested) +
                            " is already registered");
    slot = this;
}

TCustomVariantType::~TCustomVariantType()
{
    // Frees the code for another type. Values of this kind that still exist can be dropped without
    // the hook, but copying or converting them raises until the code is registered again.
    CustomTable()[vt_ - varFirstCustom] = nullptr;
}

void TCustomVariantType::Copy(Variant& dest, const Variant& source) const
{
    // Shares the data object instead of duplicating it. A type whose data can change after
    // creation must override this if its copies are to be independent.
    dest.SetCustom(vt_, VA::Custom(source));
}

// Nothing to do by default: ClearPayload releases the shared data itself after this hook.
void TCustomVariantType::Clear(Variant&) const {}

bool TCustomVariantType::IsClear(const Variant& v) const
{
    return v.CustomData() == nullptr;
}

void TCustomVariantType::Cast(Variant&, const Variant& source) const
{
    // The defaults from here to Compare raise, so a type that overrides none of them can be stored
    // and copied but not converted, combined or compared.
    CastError(source.Type(), vt_);
}

void TCustomVariantType::CastTo(Variant&, const Variant& source, TVarType target) const
{
    CastError(source.Type(), target);
}

void TCustomVariantType::BinaryOp(Variant&, const Variant&, TVarOp) const
{
    throw EVariantInvalidOpError();
}

void TCustomVariantType::UnaryOp(Variant&, TVarOp) const
{
    throw EVariantInvalidOpError();
}

TVariantRelationship TCustomVariantType::Compare(const Variant&, const Variant&) const
{
    throw EVariantInvalidOpError();
}

TCustomVariantType* FindCustomVariantType(TVarType vt)
{
    // The range test guards the index, so any code may be passed; null means either not a custom
    // code or none registered under it.
    return IsCustomCode(vt) ? CustomTable()[vt - varFirstCustom] : nullptr;
}

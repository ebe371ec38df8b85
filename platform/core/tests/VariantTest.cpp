/*
 * Fixes the behaviour of Variant as tables of inputs and expected outcomes: casts, operators,
 * comparisons, arrays, object handles and custom kinds. The helpers turn a result into a text that
 * names its kind as well as its value, so a right number in the wrong kind still fails. Two
 * special values run through the tests: Null passes through arithmetic and sorts below other
 * values, while Empty casts to zero or blank but makes operators raise. The custom-kind tests
 * register a type object, and variants of that kind depend on it until they are destroyed.
 */
#include "platform/core/Variant.h"

#include "platform/core/Format.h"
#include "platform/core/Object.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>

namespace {

// The ends of the integer ranges, where a result must widen, turn floating or raise.
constexpr Integer kMaxInt = std::numeric_limits<Integer>::max();
constexpr Integer kMinInt = std::numeric_limits<Integer>::min();
constexpr Int64 kMaxInt64 = std::numeric_limits<Int64>::max();
constexpr Int64 kMinInt64 = std::numeric_limits<Int64>::min();

// "Kind:text"; dates as their day number so the tests do not depend on date formats.
String Show(const Variant& v)
{
    // Has to come before the general line, because VarToStr would write a date such as 2024-03-05
    // 13:04:05 instead of its number.
    if (v.Type() == varDate)
        return "Date:" + FloatToStr(v.AsDouble());
    // Null has an empty text, so it shows as "Null:" with nothing after the colon.
    return VarTypeAsText(v.Type()) + ":" + VarToStr(v);
}

// The outcome of a cast: its text, or "!cast" / "!overflow" for the error raised.
String CastOutcome(const Variant& v, TVarType to)
{
    try {
        Variant r = VarAsType(v, to);
        // The kind is checked before the text, since "7" alone would not tell an Integer from an
        // Int64 or a String.
        if (r.Type() != to)
            return String("wrong kind ").append(VarTypeAsText(r.Type()));
        // The D marks a date's day number, so 7 cast to a date reads "D7" and cannot pass for the
        // number 7.
        if (to == varDate)
            return String("D").append(FloatToStr(r.AsDouble()));
        if (to == varOleStr)
            return r.AsString();
        return VarToStr(r);
    } catch (const EVariantTypeCastError&) {
        // The two handlers cover the expected refusals; an exception of another class leaves this
        // function and fails the test.
        return "!cast";
    } catch (const EVariantOverflowError&) {
        return "!overflow";
    }
}

Variant Cur(Double d) { return Variant(Currency::FromDouble(d)); }
// The whole part counts days, with 45356 for 2024-03-05. The fraction is the share of a day:
// 0.5445023148 * 86400 is 47045 seconds, or 13:04:05.
const Variant kDate = VarFromDateTime(45356.5445023148);   // 2024-03-05 13:04:05

// ---- casts ----------------------------------------------------------------------------

// One row per source kind, one column per target. Recorded from the framework's run-time
// library, except where it wraps around on overflow (we raise), refuses a text such as
// '3.7' for an integer (we round it) or shows a single with all of its binary digits
// (we show its 7 significant ones).
TEST(VariantCast, TableBySourceKindAndTarget)
{
    // The order here is the order of the columns in each row below; adding a target means adding
    // an entry to every row.
    const std::array<TVarType, 10> targets = {varInteger, varInt64,  varDouble, varCurrency,
                                              varDate,    varBoolean, varString, varOleStr,
                                              varSmallint, varByte};
    struct Row {
        const char* name;
        Variant src;
        std::array<const char*, 10> expect;
    };
    // Short names for the two error marks of CastOutcome, to keep the table narrow.
    const char* C = "!cast";
    const char* O = "!overflow";
    // Empty casts to zero, False or a blank text, while Null refuses every target. True counts as
    // -1, so it overflows a Byte. Fractions round half to even: 2.5 gives 2 and 3.5 gives 4. The
    // same rounding takes the date 45356.54 up to 45357, which is too large for a Smallint. A
    // number too large for an integer kind is an overflow, but 1e10 as a date is a cast error. An
    // empty text is no number and no Boolean, and "true" converts to a Boolean but not to a
    // number.
    const Row rows[] = {
        {"Empty", Variant(), {"0", "0", "0", "0", "D0", "False", "", "", "0", "0"}},
        {"Null", Null(), {C, C, C, C, C, C, C, C, C, C}},
        {"True", true, {"-1", "-1", "-1", "-1", "D-1", "True", "True", "True", "-1", O}},
        {"False", false, {"0", "0", "0", "0", "D0", "False", "False", "False", "0", "0"}},
        {"Integer 7", 7, {"7", "7", "7", "7", "D7", "True", "7", "7", "7", "7"}},
        {"Integer 300", 300, {"300", "300", "300", "300", "D300", "True", "300", "300", "300", O}},
        {"Integer -1", -1, {"-1", "-1", "-1", "-1", "D-1", "True", "-1", "-1", "-1", O}},
        {"Integer 0", 0, {"0", "0", "0", "0", "D0", "False", "0", "0", "0", "0"}},
        {"Double 2.5", 2.5, {"2", "2", "2.5", "2.5", "D2.5", "True", "2.5", "2.5", "2", "2"}},
        {"Double 3.5", 3.5, {"4", "4", "3.5", "3.5", "D3.5", "True", "3.5", "3.5", "4", "4"}},
        {"Double -2.5", -2.5, {"-2", "-2", "-2.5", "-2.5", "D-2.5", "True", "-2.5", "-2.5", "-2", O}},
        {"Double 1e10", 1e10,
         {O, "10000000000", "10000000000", "10000000000", C, "True", "10000000000", "10000000000", O, O}},
        {"Int64 1e10", Int64(10000000000),
         {O, "10000000000", "10000000000", "10000000000", C, "True", "10000000000", "10000000000", O, O}},
        {"Currency", Cur(12.3456),
         {"12", "12", "12.3456", "12.3456", "D12.3456", "True", "12.3456", "12.3456", "12", "12"}},
        {"Single 0.1", 0.1f,
         {"0", "0", "0.100000001490116", "0.1", "D0.100000001490116", "True", "0.1", "0.1", "0", "0"}},
        {"String 12", "12", {"12", "12", "12", "12", "D12", "True", "12", "12", "12", "12"}},
        {"String 3.7", "3.7", {"4", "4", "3.7", "3.7", "D3.7", "True", "3.7", "3.7", "4", "4"}},
        {"String abc", "abc", {C, C, C, C, C, C, "abc", "abc", C, C}},
        {"String true", "true", {C, C, C, C, C, "True", "true", "true", C, C}},
        {"String empty", "", {C, C, C, C, C, C, "", "", C, C}},
        {"OleStr 12", u"12", {"12", "12", "12", "12", "D12", "True", "12", "12", "12", "12"}},
        {"Date", kDate,
         {"45357", "45357", "45356.5445023148", "45356.5445", "D45356.5445023148", "True",
          "2024-03-05 13:04:05", "2024-03-05 13:04:05", O, O}},
        {"Byte 200", Byte(200), {"200", "200", "200", "200", "D200", "True", "200", "200", "200", "200"}},
        {"Word 65535", Word(65535),
         {"65535", "65535", "65535", "65535", "D65535", "True", "65535", "65535", O, O}},
        {"LongWord 4e9", Cardinal(4000000000u),
         {O, "4000000000", "4000000000", "4000000000", C, "True", "4000000000", "4000000000", O, O}},
    };
    // A failure message names the source row and the target kind, because the expected text alone
    // appears in many cells.
    for (const Row& row : rows)
        for (size_t i = 0; i < targets.size(); ++i)
            EXPECT_EQ(CastOutcome(row.src, targets[i]), row.expect[i])
                << row.name << " -> " << VarTypeAsText(targets[i]);
}

TEST(VariantCast, ErrorsNameBothKinds)
{
    struct Case {
        Variant v;
        TVarType to;
        const char* message;
    };
    // Text, Null and arrays fail as "Could not convert"; numbers that do not fit fail as
    // "Overflow". The message names the source kind first and the target second, and an array is
    // named after its element kind.
    const Case cases[] = {
        {Null(), varInteger, "Could not convert variant of type (Null) into type (Integer)"},
        {"abc", varDouble, "Could not convert variant of type (String) into type (Double)"},
        {u"x", varInt64, "Could not convert variant of type (OleStr) into type (Int64)"},
        {1e10, varInteger, "Overflow while converting variant of type (Double) into type (Integer)"},
        {300, varByte, "Overflow while converting variant of type (Integer) into type (Byte)"},
        {VarArrayOf({1}), varInteger,
         "Could not convert variant of type (Array of Variant) into type (Integer)"},
    };
    for (const Case& c : cases) {
        try {
            VarAsType(c.v, c.to);
            // Records the failure and goes on, so the remaining rows are still tested.
            ADD_FAILURE() << "no error for " << c.message;
        } catch (const EVariantError& e) {
            EXPECT_EQ(e.Message(), c.message);
        }
    }
    // A target that is not a known kind is reported as such, not as a failed conversion.
    EXPECT_THROW(VarAsType(1, 0x0FF0), EVariantBadVarTypeError);
}

TEST(VariantCast, TextAndAccessors)
{
    // VarToStr treats Null as an empty text, whereas AsString on the same value raises. Code that
    // may meet Null has to choose between the two.
    EXPECT_EQ(VarToStr(Null()), "");
    EXPECT_EQ(VarToStrDef(Null(), "-"), "-");
    EXPECT_EQ(VarToStrDef(5, "-"), "5");
    EXPECT_THROW(Null().AsString(), EVariantTypeCastError);
    EXPECT_EQ(VarToWideStr(Null()), u"");
    EXPECT_EQ(VarToWideStr(Variant("中文")), u"中文");
    EXPECT_EQ(Variant(u"中文").AsString(), "中文");   // CP936 bytes back
    // A text without a time gives a whole day number, with the fraction at zero.
    EXPECT_EQ(VarToDateTime("2024-03-05"), 45356.0);
    EXPECT_THROW(VarToDateTime("no date"), EVariantTypeCastError);
    EXPECT_EQ(VarToStr(kDate), "2024-03-05 13:04:05");

    // The conversion operators follow the cast rules: 2.5 rounds to the even 2 instead of being
    // cut, and the text "False" is read for its meaning, not for being non-empty.
    EXPECT_EQ(Integer(Variant(2.5)), 2);
    EXPECT_EQ(static_cast<bool>(Variant("False")), false);
    EXPECT_EQ(String(Variant(Int64(-5))), "-5");
    EXPECT_EQ(Variant(Cur(1.5)).AsCurrency(), Cur(1.5).AsCurrency());

    // The kinds the C++ types map to.
    EXPECT_EQ(VarType(Variant(ShortInt(1))), varShortInt);
    EXPECT_EQ(VarType(Variant(SmallInt(1))), varSmallint);
    EXPECT_EQ(VarType(Variant(1)), varInteger);
    EXPECT_EQ(VarType(Variant(1u)), varLongWord);
    EXPECT_EQ(VarType(Variant(1LL)), varInt64);
    // An unsigned 64-bit value is kept as Int64. One above kMaxInt64 has no place there, so
    // constructing the variant raises.
    EXPECT_EQ(VarType(Variant(UInt64(1))), varInt64);
    EXPECT_THROW(Variant(UInt64(kMaxInt64) + 1), EVariantOverflowError);
    EXPECT_EQ(VarType(Variant('x')), varString);
    EXPECT_EQ(VarType(Variant(u'x')), varOleStr);
    EXPECT_EQ(VarType(Variant(String("x"))), varString);
    EXPECT_EQ(VarType(Variant(WideString(u"x"))), varOleStr);
    EXPECT_EQ(VarType(Variant(1.0f)), varSingle);
    EXPECT_EQ(VarType(Variant(Currency(1))), varCurrency);
    // Null and Empty are accepted as targets too; the 5 is dropped and just the kind remains.
    EXPECT_EQ(VarType(VarAsType(5, varNull)), varNull);
    EXPECT_EQ(VarType(VarAsType(5, varEmpty)), varEmpty);
}

TEST(VariantCast, KindPredicates)
{
    struct Case {
        Variant v;
        // The expected answers of VarIsNumeric, VarIsStr, VarIsOrdinal, VarIsFloat and VarIsClear,
        // in the order of the checks below.
        bool numeric, str, ordinal, flt, clear;
    };
    // The predicates overlap in ways that are easy to get wrong: a date counts as float but not as
    // numeric, a Boolean as ordinal but not as numeric, Currency as float, and Null is not clear
    // although it holds no value.
    const Case cases[] = {
        {Variant(), false, false, false, false, true},
        {Null(), false, false, false, false, false},
        {1, true, false, true, false, false},
        {Int64(1), true, false, true, false, false},
        {1.5, true, false, false, true, false},
        {Cur(1), true, false, false, true, false},
        {kDate, false, false, false, true, false},
        {true, false, false, true, false, false},
        {"a", false, true, false, false, false},
        {u"a", false, true, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(VarTypeAsText(c.v.Type()));
        EXPECT_EQ(VarIsNumeric(c.v), c.numeric);
        EXPECT_EQ(VarIsStr(c.v), c.str);
        EXPECT_EQ(VarIsOrdinal(c.v), c.ordinal);
        EXPECT_EQ(VarIsFloat(c.v), c.flt);
        EXPECT_EQ(VarIsClear(c.v), c.clear);
    }
    EXPECT_TRUE(VarIsNull(Null()));
    EXPECT_TRUE(VarIsEmpty(Unassigned()));
}

// ---- operators ----------------------------------------------------------------------

// One value of each class; each cell of the class-pair table is the sum of two of them.
TEST(VariantOperators, AdditionByClassPair)
{
    // The same list serves as left and right operand, so its order fixes both the rows and the
    // columns of the table below.
    const Variant values[] = {Null(), 2, 1.5, Cur(2.5), "3", true, VarFromDateTime(45000), Int64(10)};
    const char* names[] = {"Null", "int", "float", "cur", "str", "bool", "date", "i64"};
    // Null wins over everything. After it a date decides the kind of the result, then Currency,
    // then Double, then Int64, then Integer. A text next to a number is read as a number, so 2 +
    // "3" is Double:5, but two texts are joined to "33". True adds -1, so 2 + True is 1, and True
    // + True is Double:-2. The sum of two dates stays a date, 90000.
    const char* expect[8][8] = {
        {"Null:", "Null:", "Null:", "Null:", "Null:", "Null:", "Null:", "Null:"},
        {"Null:", "Integer:4", "Double:3.5", "Currency:4.5", "Double:5", "Integer:1", "Date:45002",
         "Int64:12"},
        {"Null:", "Double:3.5", "Double:3", "Currency:4", "Double:4.5", "Double:0.5", "Date:45001.5",
         "Double:11.5"},
        {"Null:", "Currency:4.5", "Currency:4", "Currency:5", "Currency:5.5", "Currency:1.5",
         "Date:45002.5", "Currency:12.5"},
        {"Null:", "Double:5", "Double:4.5", "Currency:5.5", "String:33", "Double:2", "Date:45003",
         "Double:13"},
        {"Null:", "Integer:1", "Double:0.5", "Currency:1.5", "Double:2", "Double:-2", "Date:44999",
         "Int64:9"},
        {"Null:", "Date:45002", "Date:45001.5", "Date:45002.5", "Date:45003", "Date:44999", "Date:90000",
         "Date:45010"},
        {"Null:", "Int64:12", "Double:11.5", "Currency:12.5", "Double:13", "Int64:9", "Date:45010",
         "Int64:20"},
    };
    // Both orders of a pair are computed, so a rule that looked at the left operand alone would
    // show up.
    for (int l = 0; l < 8; ++l)
        for (int r = 0; r < 8; ++r)
            EXPECT_EQ(Show(values[l] + values[r]), expect[l][r]) << names[l] << " + " << names[r];
}

using BinaryFn = Variant (*)(const Variant&, const Variant&);
// Wrapping the operators in functions gives them the same signature as VarIntDiv, VarMod and the
// bitwise functions, so one table can hold them together.
Variant Add(const Variant& a, const Variant& b) { return a + b; }
Variant Sub(const Variant& a, const Variant& b) { return a - b; }
Variant Mul(const Variant& a, const Variant& b) { return a * b; }
Variant Dvd(const Variant& a, const Variant& b) { return a / b; }

TEST(VariantOperators, HandlerRules)
{
    struct Case {
        const char* what;
        BinaryFn fn;
        Variant a, b;
        const char* expect;
    };
    // Worked rows: -7 div 2 cuts toward zero to -3, and mod takes the sign of the dividend, -1. A
    // right shift brings in zeros, so -8, or 0xFFFFFFF8, becomes 0x7FFFFFFC = 2147483644. The
    // shift count is taken modulo 32, so 1 shl 33 equals 1 shl 1. 7.5 div 2 rounds first, to 8 div
    // 2 = 4. True and 3 is -1 and 3, which keeps 3. Currency keeps four decimals: 1.0001 squared
    // is 1.00020001 and comes out as 1.0002.
    const Case cases[] = {
        // integer: overflow is redone in floating point; "/" is floating; div/mod truncate.
        {"MaxInt + 1", Add, kMaxInt, 1, "Double:2147483648"},
        {"MinInt - 1", Sub, kMinInt, 1, "Double:-2147483649"},
        {"65536 * 65536", Mul, 65536, 65536, "Double:4294967296"},
        {"7 / 2", Dvd, 7, 2, "Double:3.5"},
        {"6 / 3", Dvd, 6, 3, "Double:2"},
        {"7 div 2", VarIntDiv, 7, 2, "Integer:3"},
        {"-7 div 2", VarIntDiv, -7, 2, "Integer:-3"},
        {"-7 mod 2", VarMod, -7, 2, "Integer:-1"},
        {"7 mod -2", VarMod, 7, -2, "Integer:1"},
        {"MinInt div -1", VarIntDiv, kMinInt, -1, "Int64:2147483648"},
        {"MinInt mod -1", VarMod, kMinInt, -1, "Integer:0"},
        {"-8 shr 1", VarShr, -8, 1, "Integer:2147483644"},
        {"1 shl 33", VarShl, 1, 33, "Integer:2"},
        {"6 and 3", VarAnd, 6, 3, "Integer:2"},
        {"6 or 3", VarOr, 6, 3, "Integer:7"},
        {"6 xor 3", VarXor, 6, 3, "Integer:5"},
        // Boolean with integer is the integer handler: True is -1.
        {"True and 3", VarAnd, true, 3, "Integer:3"},
        {"True * 3", Mul, true, 3, "Integer:-3"},
        // floating: div and the bitwise operators work on integers (2.5 rounds to 2).
        {"2.5 and 3", VarAnd, 2.5, 3, "Integer:2"},
        {"7.5 div 2", VarIntDiv, 7.5, 2, "Integer:4"},
        {"1.5 * 1.5", Mul, 1.5, 1.5, "Double:2.25"},
        // string with string.
        {"'2' + '3'", Add, "2", "3", "String:23"},
        {"'5' - '2'", Sub, "5", "2", "Double:3"},
        {"'7' div '2'", VarIntDiv, "7", "2", "Integer:3"},
        {"'2' + 3", Add, "2", 3, "Double:5"},
        {"3 + '2'", Add, 3, "2", "Double:5"},
        {"wide + narrow", Add, u"中", "文", "OleStr:中文"},
        // Boolean with string or Boolean: logical, arithmetic floating.
        {"True and 'False'", VarAnd, true, "False", "Boolean:False"},
        {"False or 'true'", VarOr, false, "true", "Boolean:True"},
        {"True xor True", VarXor, true, true, "Boolean:False"},
        {"True - False", Sub, true, false, "Double:-1"},
        // 64-bit.
        {"i64 - 1", Sub, Int64(1) << 40, 1, "Int64:1099511627775"},
        {"i64 / 4", Dvd, Int64(10), 4, "Double:2.5"},
        {"-8 shr 1 (64-bit)", VarShr, Int64(-8), 1, "Int64:9223372036854775804"},
        {"LongWord + 1", Add, Cardinal(4294967295u), 1, "Int64:4294967296"},
        // currency.
        {"cur / 3", Dvd, Cur(1), 3, "Currency:0.3333"},
        {"cur * cur", Mul, Cur(1.0001), Cur(1.0001), "Currency:1.0002"},
        {"cur div 2", VarIntDiv, Cur(7), 2, "Int64:3"},
        // dates: moved by days stay dates; the distance of two dates is a number.
        {"date - date", Sub, VarFromDateTime(45001), VarFromDateTime(45000), "Double:1"},
        {"date - 1", Sub, VarFromDateTime(45001), 1, "Date:45000"},
        {"date - date text", Sub, VarFromDateTime(45357), "2024-03-05", "Double:1"},
        {"date * 2", Mul, VarFromDateTime(2), 2, "Double:4"},
        // Null propagates without looking at the other operand.
        {"Null + 1", Add, Null(), 1, "Null:"},
        {"1 - Null", Sub, 1, Null(), "Null:"},
        {"Null * 'abc'", Mul, Null(), "abc", "Null:"},
        {"Null div 0", VarIntDiv, Null(), 0, "Null:"},
    };
    for (const Case& c : cases) {
        // An unexpected error is recorded with the row's name, and the loop carries on with the
        // next row.
        try {
            EXPECT_EQ(Show(c.fn(c.a, c.b)), c.expect) << c.what;
        } catch (const Exception& e) {
            ADD_FAILURE() << c.what << " raised " << e.ClassName() << ": " << e.Message();
        }
    }
}

TEST(VariantOperators, FailuresRaiseTheFrameworksErrors)
{
    const Variant empty;
    // Empty fails every operator, even against Null.
    EXPECT_THROW(empty + 1, EVariantInvalidOpError);
    EXPECT_THROW(1 - empty, EVariantInvalidOpError);
    // Empty is checked before Null gets to propagate, so this raises instead of giving Null.
    EXPECT_THROW(Null() * empty, EVariantInvalidOpError);
    EXPECT_THROW(VarAnd(empty, true), EVariantInvalidOpError);
    EXPECT_THROW(-empty, EVariantInvalidOpError);
    EXPECT_THROW(~empty, EVariantInvalidOpError);
    try {
        (void)(empty + 1);
    } catch (const EVariantError& e) {
        EXPECT_EQ(e.Message(), "Invalid variant operation");
    }
    // An array is no operand, not even when it holds a single number.
    EXPECT_THROW(VarArrayOf({1}) + 1, EVariantInvalidOpError);

    // Here the operator itself is allowed but the text is no number, so the error is the cast
    // error and not the invalid-operation one.
    EXPECT_THROW(Variant("abc") + 3, EVariantTypeCastError);
    EXPECT_THROW(Variant(3) * "abc", EVariantTypeCastError);
    EXPECT_THROW(VarAnd(true, "x"), EVariantTypeCastError);

    // Integer division by zero raises EDivByZero. The "/" operator works in floating point even
    // for two integers, so below it raises EZeroDivide, or EInvalidOp when the dividend is zero
    // too.
    EXPECT_THROW(VarIntDiv(1, 0), EDivByZero);
    EXPECT_THROW(VarMod(1, 0), EDivByZero);
    EXPECT_THROW(VarIntDiv(Int64(1), 0), EDivByZero);
    EXPECT_THROW(VarIntDiv(1.5, 0.2), EDivByZero);   // 0.2 rounds to 0
    EXPECT_THROW(Variant(1) / 0, EZeroDivide);
    EXPECT_THROW(Variant(1.5) / 0.0, EZeroDivide);
    EXPECT_THROW(Variant(-1.5) / "0", EZeroDivide);
    EXPECT_THROW(Variant(0) / 0, EInvalidOp);
    EXPECT_THROW(Variant(0.0) / 0.0, EInvalidOp);
    // The product 1e309 is beyond the range of a Double and raises instead of turning into
    // infinity.
    EXPECT_THROW(Variant(1e308) * 10.0, EOverflow);

    // Int64 overflow raises, unlike 32-bit overflow, which is redone in a wider kind: kMaxInt + 1
    // gives a Double, kMaxInt64 + 1 an error.
    EXPECT_THROW(Variant(kMaxInt64) + 1, EIntOverflow);
    EXPECT_THROW(Variant(kMinInt64) - 1, EIntOverflow);
    EXPECT_THROW(Variant(Int64(1) << 40) * (Int64(1) << 40), EIntOverflow);
    // The quotient would be 2^63, one more than kMaxInt64; the 32-bit counterpart of this division
    // widens to Int64.
    EXPECT_THROW(VarIntDiv(kMinInt64, Int64(-1)), EIntOverflow);
    EXPECT_THROW(-Variant(kMinInt64), EIntOverflow);

    // FromScaled sets the stored integer directly, which gives the largest amount there is; adding
    // 1 has to overflow.
    EXPECT_THROW(Variant(Currency::FromScaled(kMaxInt64)) + Cur(1), EOverflow);
    EXPECT_THROW(Variant(Cur(1)) / Cur(0), EZeroDivide);
}

TEST(VariantOperators, NotAndNegation)
{
    struct Case {
        const char* what;
        // Computed while the table is being built, so an operator that raises ends the test before
        // the loop starts.
        Variant result;
        const char* expect;
    };
    // On a number "not" flips the bits, so 5 gives -6; 2.5 is first rounded to 2 and gives -3. A
    // Boolean is negated logically and stays a Boolean, but minus turns True, which is -1, into
    // the Integer 1. The smallest Integer has no positive counterpart, so its negation is a
    // Double.
    const Case cases[] = {
        {"not True", ~Variant(true), "Boolean:False"},
        {"not 5", ~Variant(5), "Integer:-6"},
        {"not '5'", ~Variant("5"), "Integer:-6"},
        {"not 2.5", ~Variant(2.5), "Integer:-3"},
        {"not i64", ~Variant(Int64(0)), "Int64:-1"},
        {"not Null", ~Null(), "Null:"},
        {"-5", -Variant(5), "Integer:-5"},
        {"-MinInt", -Variant(kMinInt), "Double:2147483648"},
        {"-True", -Variant(true), "Integer:1"},
        {"-'2.5'", -Variant("2.5"), "Double:-2.5"},
        {"-cur", -Variant(Cur(1.5)), "Currency:-1.5"},
        {"-date", -VarFromDateTime(2), "Date:-2"},
        {"-Null", -Null(), "Null:"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Show(c.result), c.expect) << c.what;
    EXPECT_THROW(~Variant("abc"), EVariantTypeCastError);
}

// ---- comparisons ----------------------------------------------------------------------

TEST(VariantCompare, ByClassPair)
{
    struct Case {
        Variant a, b;
        TVariantRelationship expect;
    };
    // The pair of kinds picks the way of comparing, and the same value can fall either way. True
    // equals the text "True" as a Boolean but lies below 0 as the number -1, and "2" is above the
    // text "10" while the number 2 is below it. Signed and unsigned values are compared by their
    // true size: -1 stays below 4294967295 and Byte 255 stays above -1.
    const Case cases[] = {
        {Null(), Null(), vrEqual},
        {Null(), 1, vrLessThan},
        {1, Null(), vrGreaterThan},
        {Null(), "", vrLessThan},
        {Null(), -1e300, vrLessThan},
        {"B", "a", vrLessThan},                // by character code, case-sensitive
        {"a", "B", vrGreaterThan},
        {"abc", "abd", vrLessThan},
        {"ab", "abc", vrLessThan},
        {"中", "z", vrGreaterThan},            // bytes above 0x7F compare unsigned
        {u"B", "a", vrLessThan},
        {"2", "10", vrGreaterThan},            // two texts: as texts
        {2, "10", vrLessThan},                 // number and text: as numbers
        {1, "1.0", vrEqual},
        {true, "True", vrEqual},               // Boolean handler
        {false, true, vrLessThan},
        {"False", true, vrLessThan},
        {true, 0, vrLessThan},                 // integer handler: True is -1
        {1.5, Cur(1.5), vrEqual},
        {Cur(1.5), "1.4999", vrGreaterThan},
        {VarFromDateTime(45356), "2024-03-05", vrEqual},
        {VarFromDateTime(45356), 45357, vrLessThan},
        {Int64(10000000000), 1, vrGreaterThan},
        {Int64(-1), Cardinal(4294967295u), vrLessThan},
        {Byte(255), ShortInt(-1), vrGreaterThan},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VarCompareValue(c.a, c.b), c.expect) << Show(c.a) << " vs " << Show(c.b);
}

TEST(VariantCompare, OperatorsAndFailures)
{
    // One is an Integer and the other a Double, so the operators also have to work across kinds.
    Variant one = 1, two = 2.0;
    EXPECT_TRUE(one < two);
    EXPECT_TRUE(one <= two);
    EXPECT_TRUE(two > one);
    EXPECT_TRUE(two >= two);
    EXPECT_TRUE(one != two);
    // Null does not propagate through a comparison as it does through arithmetic: it equals itself
    // and is less than 0, so the result is a plain bool.
    EXPECT_TRUE(Null() == Null());
    EXPECT_TRUE(Null() != 0);
    EXPECT_TRUE(Null() < 0);
    EXPECT_FALSE(Null() >= 0);

    // Empty cannot be compared, not even with itself; VarIsEmpty or VarSameValue has to be used
    // for that question.
    EXPECT_THROW((void)(Variant() == Variant()), EVariantInvalidOpError);
    EXPECT_THROW((void)(Variant() < 1), EVariantInvalidOpError);
    EXPECT_THROW((void)(Null() == Variant()), EVariantInvalidOpError);
    EXPECT_THROW((void)(Variant(1) == "abc"), EVariantTypeCastError);
    EXPECT_THROW(VarCompareValue(VarArrayOf({1}), 1), EVariantInvalidOpError);

    // VarSameValue answers where the operators raise: Empty is the same as Empty but not as Null
    // or 0, and "abc" against 1 is just false. Values of different kinds can still be the same,
    // such as 1 and 1.0.
    EXPECT_TRUE(VarSameValue(Variant(), Variant()));
    EXPECT_TRUE(VarSameValue(Null(), Null()));
    EXPECT_FALSE(VarSameValue(Null(), Variant()));
    EXPECT_FALSE(VarSameValue(0, Variant()));
    EXPECT_FALSE(VarSameValue("abc", 1));
    EXPECT_TRUE(VarSameValue(1, 1.0));
}

// ---- arrays ---------------------------------------------------------------------------

TEST(VariantArray, TwoDimensionsWithLowBounds)
{
    // The list holds pairs of low and high bound, both inclusive: 1..2 and -1..2 make 2 * 4 = 8
    // elements.
    Variant a = VarArrayCreate({1, 2, -1, 2}, varInteger);
    EXPECT_EQ(VarType(a), varArray | varInteger);
    EXPECT_TRUE(VarIsArray(a));
    EXPECT_EQ(VarArrayDimCount(a), 2);
    // Dimensions are numbered from 1, while an element's index counts from the low bound of its
    // dimension.
    EXPECT_EQ(VarArrayLowBound(a, 1), 1);
    EXPECT_EQ(VarArrayHighBound(a, 1), 2);
    EXPECT_EQ(VarArrayLowBound(a, 2), -1);
    EXPECT_EQ(VarArrayHighBound(a, 2), 2);
    EXPECT_EQ(Show(a.GetElement({2, 2})), "Integer:0");

    for (Integer i = 1; i <= 2; ++i)
        for (Integer j = -1; j <= 2; ++j)
            a.PutElement({i, j}, i * 10 + j);
    // Reads back after the whole array is written, so two index pairs that shared a place would be
    // noticed; i * 10 + j differs for all eight.
    for (Integer i = 1; i <= 2; ++i)
        for (Integer j = -1; j <= 2; ++j)
            EXPECT_EQ(a.GetElement({i, j}).AsInteger(), i * 10 + j) << i << "," << j;

    a.PutElement({1, 0}, "7");   // converted to the element kind
    EXPECT_EQ(Show(a.GetElement({1, 0})), "Integer:7");
    EXPECT_THROW(a.PutElement({1, 0}, "x"), EVariantTypeCastError);

    Variant cube = VarArrayCreate({0, 1, 0, 1, 0, 1}, varVariant);
    cube.PutElement({1, 0, 1}, "v");
    EXPECT_EQ(VarArrayDimCount(cube), 3);
    EXPECT_EQ(VarToStr(cube.GetElement({1, 0, 1})), "v");
    // An untouched element of a varVariant array is Empty, where an integer array starts with
    // zeros.
    EXPECT_TRUE(VarIsEmpty(cube.GetElement({0, 1, 1})));

    // Indices counted at run time reach the same elements.
    const std::vector<Integer> at{1, 0, 1};
    EXPECT_EQ(VarToStr(cube.GetElement(at)), "v");
    cube.PutElement(at, "w");
    EXPECT_EQ(VarToStr(cube.GetElement({1, 0, 1})), "w");
    // The number of indices must match the number of dimensions, also when it is known just at run
    // time.
    EXPECT_THROW(cube.GetElement(std::vector<Integer>{1, 0}), EVariantBadIndexError);
}

TEST(VariantArray, CopiesOnAssignment)
{
    Variant a = VarArrayOf({1, "two", Null()});
    Variant b = a;
    // The copy in b has elements of its own, so a still holds 1 afterwards.
    b.PutElement({0}, 100);
    EXPECT_EQ(a[0].AsInteger(), 1);
    EXPECT_EQ(b[0].AsInteger(), 100);

    Variant c;
    // Assignment to an existing variant must separate the two arrays just as construction does.
    c = b;
    b.PutElement({1}, "changed");
    EXPECT_EQ(VarToStr(c[1]), "two");

    // An array nested in an element is a value too.
    Variant outer = VarArrayOf({a});
    // Changes a after it was stored in outer; the stored array keeps its Null in that place.
    a.PutElement({2}, 3);
    EXPECT_TRUE(VarIsNull(outer[0][2]));

    // Putting an array into itself stores the value it had.
    a.PutElement({1}, a);
    // Element 1 holds a as it was before the call, so its own element 1 is still "two" and the
    // array does not contain itself.
    EXPECT_EQ(VarToStr(a[1][1]), "two");
    EXPECT_EQ(VarTypeAsText(VarType(a)), "Array of Variant");
}

TEST(VariantArray, BoundsAndShapeErrors)
{
    Variant a = VarArrayCreate({0, 2, 0, 1}, varDouble);
    EXPECT_THROW(a.GetElement({3, 0}), EVariantBadIndexError);
    EXPECT_THROW(a.GetElement({-1, 0}), EVariantBadIndexError);
    EXPECT_THROW(a.GetElement({0, 2}), EVariantBadIndexError);
    // One index too few and one too many are both refused, even though the values given are within
    // bounds.
    EXPECT_THROW(a.GetElement({0}), EVariantBadIndexError);
    EXPECT_THROW(a.PutElement({0, 0, 0}, 1), EVariantBadIndexError);
    // For an array of two dimensions the valid dimension numbers are 1 and 2, so 0 and 3 lie just
    // outside.
    EXPECT_THROW(VarArrayLowBound(a, 0), EVariantBadIndexError);
    EXPECT_THROW(VarArrayHighBound(a, 3), EVariantBadIndexError);

    Variant notArray = 5;
    EXPECT_THROW(notArray[0], EVariantNotAnArrayError);
    EXPECT_THROW(notArray.PutElement({0}, 1), EVariantNotAnArrayError);
    EXPECT_THROW(VarArrayLowBound(notArray, 1), EVariantNotAnArrayError);
    EXPECT_THROW(VarArrayRedim(notArray, 3), EVariantNotAnArrayError);
    // The dimension count answers 0 for a value that is no array, so it can be asked without a
    // check first.
    EXPECT_EQ(VarArrayDimCount(notArray), 0);

    EXPECT_THROW(VarArrayCreate({0, 1, 2}, varInteger), EVariantArrayCreateError);
    // The high bound may lie one below the low bound, which makes an empty dimension; 5..3 lies
    // two below and is refused, while 5..4 is accepted further down.
    EXPECT_THROW(VarArrayCreate({5, 3}, varInteger), EVariantArrayCreateError);
    // Counts whose product passes the limit, even where it would wrap round to 0.
    EXPECT_THROW(VarArrayCreate({0, 65535, 0, 65535, 0, 65535, 0, 65535}, varInteger), EVariantArrayCreateError);
    EXPECT_THROW(VarArrayCreate({1, 2147483647, 1, 2147483647, 1, 2147483647}, varInteger), EVariantArrayCreateError);
    // Sixteen dimensions of two elements make 2^16 elements, so many dimensions alone are no
    // reason to refuse.
    EXPECT_EQ(VarArrayHighBound(VarArrayCreate({0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1,
                                                0, 1, 0, 1, 0, 1, 0, 1, 0, 1}, varByte), 16), 1);   // 65,536
    // The last dimension, 3..2, has no elements, so the total is zero and the huge dimensions
    // before it do no harm.
    EXPECT_EQ(VarArrayHighBound(VarArrayCreate({1, 2147483647, 1, 2147483647, 3, 2}, varInteger), 3), 2);   // empty
    EXPECT_THROW(VarArrayCreate({0, 1}, varNull), EVariantBadVarTypeError);
    // The element kind is given without varArray; the function adds that flag to the result
    // itself.
    EXPECT_THROW(VarArrayCreate({0, 1}, varArray | varInteger), EVariantBadVarTypeError);
    EXPECT_EQ(VarArrayHighBound(VarArrayCreate({5, 4}, varInteger), 1), 4);   // empty
    EXPECT_EQ(VarArrayHighBound(VarArrayOf({}), 1), -1);
}

TEST(VariantArray, RedimChangesTheLastDimensionAndKeepsElements)
{
    Variant a = VarArrayCreate({0, 1, 1, 2}, varInteger);
    a.PutElement({0, 1}, 1);
    a.PutElement({1, 1}, 2);
    a.PutElement({0, 2}, 3);
    a.PutElement({1, 2}, 4);
    // Taken before the change of shape, to show further down that a copy does not follow it.
    Variant before = a;

    // Raises the high bound of dimension 2 from 2 to 3, so the array grows from four elements to
    // six; the old ones keep their indices and the new ones start at zero.
    VarArrayRedim(a, 3);
    EXPECT_EQ(VarArrayHighBound(a, 2), 3);
    EXPECT_EQ(a.GetElement({0, 1}).AsInteger(), 1);
    EXPECT_EQ(a.GetElement({1, 1}).AsInteger(), 2);
    EXPECT_EQ(a.GetElement({0, 2}).AsInteger(), 3);
    EXPECT_EQ(a.GetElement({1, 2}).AsInteger(), 4);
    EXPECT_EQ(Show(a.GetElement({1, 3})), "Integer:0");
    EXPECT_EQ(VarArrayHighBound(before, 2), 2);   // the copy kept its shape

    VarArrayRedim(a, 1);
    EXPECT_EQ(a.GetElement({1, 1}).AsInteger(), 2);
    EXPECT_THROW(a.GetElement({0, 2}), EVariantBadIndexError);

    // With the low bound at 1, a high bound of 0 leaves no elements. The 2 stored at (1, 1) is
    // lost, and growing again brings a zero.
    VarArrayRedim(a, 0);   // empty, then grown again
    VarArrayRedim(a, 1);
    EXPECT_EQ(Show(a.GetElement({1, 1})), "Integer:0");
    EXPECT_THROW(VarArrayRedim(a, -1), EVariantArrayCreateError);

    // A high bound past what an array may hold fails and leaves the array as it was.
    Variant wide = VarArrayCreate({-10, 0}, varInteger);
    // From -10 to 2147483647 there are 2147483658 elements, a count that itself no longer fits in
    // a 32-bit integer.
    EXPECT_THROW(VarArrayRedim(wide, std::numeric_limits<Integer>::max()), EVariantArrayCreateError);
    // This count, 536870923, does fit in 32 bits and is refused all the same.
    EXPECT_THROW(VarArrayRedim(wide, 1 << 29), EVariantArrayCreateError);
    EXPECT_EQ(VarArrayHighBound(wide, 1), 0);
}

// ---- objects --------------------------------------------------------------------------

TEST(VariantObject, TravelsAsHandle)
{
    auto* obj = new TObject;
    Variant v = VarFromObject(obj);
    EXPECT_EQ(VarType(v), varInteger);
    EXPECT_NE(v.AsInteger(), 0);
    EXPECT_EQ(VarToObject(v), obj);
    // The handle is also accepted as an Int64, as long as its value is that of a handle.
    EXPECT_EQ(VarToObject(Variant(v.AsInt64())), obj);
    delete obj;
    // The variant still holds the old number, but the lookup finds no live object for it and
    // answers null.
    EXPECT_EQ(VarToObject(v), nullptr);

    EXPECT_EQ(VarFromObject(nullptr).AsInteger(), 0);
    EXPECT_EQ(VarToObject(0), nullptr);
    EXPECT_EQ(VarToObject(Null()), nullptr);
    EXPECT_EQ(VarToObject(Variant()), nullptr);
    // 2^40 is wider than a handle and gives null. Null, Empty and 0 do the same, while a text that
    // is no number raises.
    EXPECT_EQ(VarToObject(Int64(1) << 40), nullptr);
    EXPECT_THROW(VarToObject("abc"), EVariantTypeCastError);
}

// ---- custom kinds ---------------------------------------------------------------------

// A kind holding a tagged text, counting its hook calls.
struct TagData : TCustomVarData {
    explicit TagData(String t) : text(std::move(t)) {}
    String text;
};

class TagType : public TCustomVariantType {
public:
    // The hooks are const, so the counters have to be mutable for them to count.
    mutable int copies = 0;
    mutable int clears = 0;

    String Name() const override { return "Tag"; }
    Variant Make(const String& text) const
    {
        Variant v;
        v.SetCustom(VarType(), std::make_shared<TagData>(text));
        return v;
    }
    // The cast is unchecked: v has to be a variant of this kind that holds data.
    static const String& Text(const Variant& v) { return static_cast<TagData*>(v.CustomData())->text; }

    void Copy(Variant& dest, const Variant& source) const override
    {
        ++copies;
        // Makes a new TagData instead of sharing the source's pointer, so the two variants have
        // separate data.
        dest.SetCustom(VarType(), std::make_shared<TagData>(Text(source)));
    }
    void Clear(Variant&) const override { ++clears; }
    void Cast(Variant& dest, const Variant& source) const override { dest = Make(VarToStr(source)); }
    // Ignores the target kind and answers a text with a "#" in front, which leaves a visible trace
    // of each pass through this hook. Variant then has to turn that text into the kind asked for.
    void CastTo(Variant& dest, const Variant& source, TVarType) const override { dest = "#" + Text(source); }
    // The result is left in the left operand. Operators other than addition go to the base class,
    // which raises, so the joining line is not reached for them.
    void BinaryOp(Variant& left, const Variant& right, TVarOp op) const override
    {
        if (op != opAdd)
            TCustomVariantType::BinaryOp(left, right, op);
        left = Make(VarToStr(left) + VarToStr(right));
    }
    TVariantRelationship Compare(const Variant& a, const Variant& b) const override
    {
        String x = VarToStr(a), y = VarToStr(b);
        return x == y ? vrEqual : x < y ? vrLessThan : vrGreaterThan;
    }
};

TEST(VariantCustom, HooksDecideCopyCastOperatorsAndCompare)
{
    // The type object registers itself and has to outlive its variants, so they live in the inner
    // block, which ends before tag does.
    TagType tag;
    EXPECT_GE(tag.VarType(), varFirstCustom);
    EXPECT_EQ(FindCustomVariantType(tag.VarType()), &tag);
    {
        Variant a = tag.Make("x");
        Variant b = a;
        EXPECT_EQ(tag.copies, 1);
        EXPECT_NE(a.CustomData(), b.CustomData());
        EXPECT_EQ(VarToStr(b), "#x");
        EXPECT_EQ(VarTypeAsText(VarType(b)), "Tag");
        EXPECT_FALSE(VarIsClear(b));

        // The operand a turns into "#x", which joined with "1" is stored as "#x1"; reading the sum
        // as text adds the second "#".
        EXPECT_EQ(VarToStr(a + 1), "##x1");          // left operand is the kind
        EXPECT_EQ(VarToStr(Variant("y") + a), "#y#x");   // right operand is the kind
        EXPECT_THROW(a * 2, EVariantInvalidOpError);
        EXPECT_THROW(-a, EVariantInvalidOpError);
        // Compare sees the converted text of a, so it equals "#x" and not "x".
        EXPECT_TRUE(a == Variant("#x"));
        EXPECT_TRUE(a < Variant("#y"));
        EXPECT_THROW(a.AsInteger(), EVariantTypeCastError);   // "#x" is no number

        // This way round the Cast hook is called, and the stored text is the bare "5", since no
        // CastTo has been involved.
        Variant c = VarAsType(5, tag.VarType());
        EXPECT_EQ(TagType::Text(c), "5");
    }
    // The variants a, b and c account for three calls; temporaries may add more, so the count is a
    // lower limit.
    EXPECT_GE(tag.clears, 3);
}

// Overrides nothing, to show what the base class does by itself. The inherited constructors let a
// test ask for a particular code.
struct PlainType : TCustomVariantType {
    using TCustomVariantType::TCustomVariantType;
};

TEST(VariantCustom, RegistrationOfCodes)
{
    TVarType code = 0;
    {
        PlainType first;
        // Kept outside the block, because the code is needed after first has gone.
        code = first.VarType();
        // A code that is in use cannot be taken a second time, and neither can that of a built-in
        // kind.
        EXPECT_THROW(PlainType{code}, EVariantError);
        EXPECT_THROW(PlainType{varString}, EVariantError);
        PlainType second;
        EXPECT_NE(second.VarType(), code);

        // Hooks left alone raise the framework's errors.
        Variant v;
        // A custom variant may carry no data at all; it then counts as clear, unlike the Tag
        // variant above, which had some.
        v.SetCustom(code, nullptr);
        EXPECT_TRUE(VarIsClear(v));
        EXPECT_THROW(v.AsString(), EVariantTypeCastError);
        EXPECT_THROW(VarAsType(1, code), EVariantTypeCastError);
        EXPECT_THROW(v + 1, EVariantInvalidOpError);
        EXPECT_THROW((void)(v == 1), EVariantInvalidOpError);
    }
    // Destroying the type object removes its registration, so the lookup now finds nothing.
    EXPECT_EQ(FindCustomVariantType(code), nullptr);
    PlainType again(code);   // the code is free again
    EXPECT_EQ(again.VarType(), code);
    Variant v;
    // No type is registered under the next code, so SetCustom refuses it instead of making a
    // variant without hooks.
    EXPECT_THROW(v.SetCustom(TVarType(code + 1), nullptr), EVariantBadVarTypeError);
}

} // namespace

/*
 * Tests a money type that stores a 64-bit integer counting ten-thousandths. Most checks build
 * values straight from that integer and compare it again afterwards, so no floating-point error
 * can hide in the expectation. Two rules run through the tests: ties round to the even neighbour,
 * and a result that does not fit raises instead of wrapping around.
 */
#include "platform/core/Currency.h"

#include "platform/core/Exceptions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

constexpr Int64 kMaxScaled = std::numeric_limits<Int64>::max();
constexpr Int64 kMinScaled = std::numeric_limits<Int64>::min();

// Builds a value from its stored integer, so S(15000) is 1.5.
Currency S(Int64 scaled) { return Currency::FromScaled(scaled); }

TEST(CurrencyValue, FromDoubleRoundsToFourDecimalsHalfToEven)
{
    // With ties going to the even digit, 1.03125 scales to 10312.5 and becomes 10312, while
    // 1.09375 scales to 10937.5 and becomes 10938.
    struct Case {
        Double in;
        Int64 scaled;
    };
    // 1.03125 and 1.09375 are exact binary fractions, so x * 10000 lands exactly on .5.
    const Case cases[] = {
        {0, 0},
        {1.5, 15000},
        {12.3456, 123456},
        {-12.3456, -123456},
        {1.23456, 12346},
        {1.23454, 12345},
        {1.03125, 10312},
        {1.09375, 10938},
        {-1.03125, -10312},
        {-1.09375, -10938},
        {0.1, 1000},
        {922337203685477.0, 9223372036854770000},
        {-922337203685477.0, -9223372036854770000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Currency::FromDouble(c.in).Scaled(), c.scaled) << c.in;
}

TEST(CurrencyValue, FromDoubleOutOfRangeRaises)
{
    EXPECT_THROW(Currency::FromDouble(1e15), EOverflow);
    EXPECT_THROW(Currency::FromDouble(-1e15), EOverflow);
    EXPECT_THROW(Currency::FromDouble(INFINITY), EOverflow);
    EXPECT_THROW(Currency::FromDouble(NAN), EInvalidOp);
    // The largest whole amount is 922337203685477: one more, times 10000, is 9223372036854780000
    // and exceeds the 64-bit maximum of 9223372036854775807.
    EXPECT_THROW(Currency::FromInt64(922337203685478), EOverflow);
    EXPECT_EQ(Currency::FromInt64(-922337203685477).Scaled(), -9223372036854770000);
}

TEST(CurrencyValue, RoundedToUnitsHalfToEven)
{
    // 2.5 goes down to 2 and 3.5 up to 4. The values -3.5001 and 2.4999 are no ties and go to the
    // nearest unit.
    EXPECT_EQ(S(25000).Rounded(), 2);
    EXPECT_EQ(S(35000).Rounded(), 4);
    EXPECT_EQ(S(-25000).Rounded(), -2);
    EXPECT_EQ(S(-35001).Rounded(), -4);
    EXPECT_EQ(S(24999).Rounded(), 2);
}

TEST(CurrencyArithmetic, ProductsAndQuotientsAreExactThenRoundedHalfToEven)
{
    struct Case {
        char op;
        Int64 a, b, expected;   // scaled values
    };
    // On scaled values a product is a * b / 10000 and a quotient a * 10000 / b. For 3 and 5000 the
    // product is 15000 / 10000 = 1.5, a tie that goes to 2; for 5 and 5000 it is 2.5, which also
    // goes to 2.
    const Case cases[] = {
        {'*', 10001, 10001, 10002},          // 1.0001 * 1.0001 = 1.00020001
        {'*', 1, 5000, 0},                   // 0.00005 -> 0.0000 (even)
        {'*', 3, 5000, 2},                   // 0.00015 -> 0.0002 (even)
        {'*', -3, 5000, -2},
        {'*', 5, 5000, 2},                   // 0.00025 -> 0.0002
        // 900000000000.1234 * 10: the intermediate product needs more than 64 bits.
        {'*', 9000000000001234, 100000, 90000000000012340},
        {'*', -15000, -20000, 30000},
        {'/', 10000, 30000, 3333},           // 1/3
        {'/', 20000, 30000, 6667},           // 2/3
        {'/', 1, 20000, 0},                  // 0.0001 / 2 = 0.00005 -> 0
        {'/', 3, 20000, 2},                  // 0.00015 -> 0.0002
        {'/', -3, 20000, -2},
        {'/', 90000000000012340, 100000, 9000000000001234},
        {'+', 15000, 25000, 40000},
        {'-', 15000, 25000, -10000},
    };
    for (const Case& c : cases) {
        Currency r = c.op == '*' ? S(c.a) * S(c.b)
                   : c.op == '/' ? S(c.a) / S(c.b)
                   : c.op == '+' ? S(c.a) + S(c.b)
                                 : S(c.a) - S(c.b);
        EXPECT_EQ(r.Scaled(), c.expected) << c.a << ' ' << c.op << ' ' << c.b;
    }
}

TEST(CurrencyArithmetic, OverflowAndZeroDivisorRaise)
{
    EXPECT_THROW(S(kMaxScaled) + S(1), EOverflow);
    EXPECT_THROW(S(kMinScaled) - S(1), EOverflow);
    EXPECT_THROW(S(kMaxScaled) * Currency(2), EOverflow);
    EXPECT_THROW(S(kMaxScaled) / S(5000), EOverflow);   // divided by 0.5
    // The smallest 64-bit integer has no positive counterpart, so even a plain sign change can
    // overflow.
    EXPECT_THROW(-S(kMinScaled), EOverflow);
    EXPECT_THROW(Currency(1) / Currency(0), EZeroDivide);
    // Zero divided by zero reports the zero divisor as well, not an invalid operation as NaN does
    // above.
    EXPECT_THROW(Currency(0) / Currency(0), EZeroDivide);

    Currency c = Currency(10);
    c -= Currency::FromDouble(0.25);
    c *= Currency(2);
    c /= Currency(4);
    EXPECT_EQ(c.Scaled(), 48750);   // (10 - 0.25) * 2 / 4
    EXPECT_LT(Currency(-1), Currency(0));
}

} // namespace

// Currency: a fixed-point number with four decimals, stored as a 64-bit integer scaled
// by 10000, as the framework keeps money.
#pragma once

#include "platform/core/Types.h"

class Currency {
public:
    static constexpr Int64 Scale = 10000;

    constexpr Currency() = default;
    constexpr Currency(Integer units) : value_(Int64(units) * Scale) {}
    // Rounds to four decimals, half to even; raises EOverflow out of range
    // (beyond ±922337203685477.5807) and EInvalidOp for a NaN.
    static Currency FromDouble(Double d);
    // Whole units; raises EOverflow when they do not fit.
    static Currency FromInt64(Int64 units);
    static constexpr Currency FromScaled(Int64 scaled) { Currency c; c.value_ = scaled; return c; }

    constexpr Int64 Scaled() const { return value_; }
    Double ToDouble() const { return Double(value_) / Scale; }
    // Whole units, the fraction rounded half to even.
    Int64 Rounded() const;

    // Overflowing results raise EOverflow. Products and quotients are exact to the
    // fourth decimal and rounded half to even there.
    Currency operator+(Currency o) const;
    Currency operator-(Currency o) const;
    Currency operator*(Currency o) const;
    Currency operator/(Currency o) const;   // a zero divisor raises EZeroDivide
    Currency operator-() const;
    Currency& operator+=(Currency o) { return *this = *this + o; }
    Currency& operator-=(Currency o) { return *this = *this - o; }
    Currency& operator*=(Currency o) { return *this = *this * o; }
    Currency& operator/=(Currency o) { return *this = *this / o; }
    friend constexpr auto operator<=>(Currency, Currency) = default;

private:
    Int64 value_ = 0;
};

#include "platform/core/Currency.h"

#include "platform/core/Exceptions.h"

#include <cmath>
#include <limits>

namespace {

using Int128 = __int128;

constexpr Int64 kMax = std::numeric_limits<Int64>::max();
constexpr Int64 kMin = std::numeric_limits<Int64>::min();

Int64 Checked(Int128 v)
{
    if (v > kMax || v < kMin)
        throw EOverflow();
    return Int64(v);
}

// n / d rounded half to even; d is not zero.
Int128 DivRoundEven(Int128 n, Int128 d)
{
    if (d < 0) {
        n = -n;
        d = -d;
    }
    Int128 q = n / d;
    Int128 r = n % d;   // same sign as n
    Int128 twice = (r < 0 ? -r : r) * 2;
    if (twice > d || (twice == d && (q & 1) != 0))
        q += n < 0 ? -1 : 1;
    return q;
}

} // namespace

Currency Currency::FromDouble(Double d)
{
    if (std::isnan(d))
        throw EInvalidOp();
    // The scaling is done in extended precision so that decimal inputs like 0.00005
    // land on the tie the way the user typed them. Below 2^62 adding and taking away
    // 1.5 * 2^63 rounds to an integer (half to even) as nearbyintl does, much faster.
    const long double x = (long double)d * 10000.0L;
    long double scaled;
    if (x > -0x1p62L && x < 0x1p62L) {
        volatile long double shifted = x + 0x1.8p63L;
        scaled = shifted - 0x1.8p63L;
    } else {
        scaled = std::nearbyintl(x);
    }
    if (!(scaled >= -9223372036854775808.0L && scaled <= 9223372036854775807.0L))
        throw EOverflow();
    return FromScaled(Int64(scaled));
}

Currency Currency::FromInt64(Int64 units)
{
    return FromScaled(Checked(Int128(units) * Scale));
}

Int64 Currency::Rounded() const
{
    return Int64(DivRoundEven(value_, Scale));
}

Currency Currency::operator+(Currency o) const
{
    return FromScaled(Checked(Int128(value_) + o.value_));
}

Currency Currency::operator-(Currency o) const
{
    return FromScaled(Checked(Int128(value_) - o.value_));
}

Currency Currency::operator*(Currency o) const
{
    return FromScaled(Checked(DivRoundEven(Int128(value_) * o.value_, Scale)));
}

Currency Currency::operator/(Currency o) const
{
    if (o.value_ == 0)
        throw EZeroDivide();
    return FromScaled(Checked(DivRoundEven(Int128(value_) * Scale, o.value_)));
}

Currency Currency::operator-() const
{
    return FromScaled(Checked(-Int128(value_)));
}

/*
 * Converts between TBcd digits and Currency, whose scaled form counts ten-thousandths. Both
 * directions work in a 128-bit integer, so overflow shows before the value is narrowed. Neither
 * rounds: places that do not fit are cut off.
 */
#include "platform/data/FMTBcd.h"

#include <cstring>

namespace {

Byte Digit(const TBcd& bcd, Integer i) { return i % 2 == 0 ? bcd.Fraction[i / 2] >> 4 : bcd.Fraction[i / 2] & 0x0F; }

}  // namespace

bool BCDToCurr(const TBcd& Bcd, Currency& Value)
{
    const Integer places = Bcd.SignSpecialPlaces & 0x3F;
    if (Bcd.Precision > 64 || places > Bcd.Precision)
        return false;
    // Ten-thousandths, exact while they fit; the places beyond the fourth are dropped.
    unsigned __int128 scaled = 0;
    // For 12.5, held as 1 2 5 with one place, whole is 2; this loop gives 125 and the padding
    // below makes it 125000.
    const Integer whole = Bcd.Precision - places;
    for (Integer i = 0; i < Bcd.Precision; ++i) {
        const Byte d = Digit(Bcd, i);
        if (d > 9)
            return false;
        if (i >= whole + 4)
            break;
        scaled = scaled * 10 + d;
        // One above INT64_MAX still passes here, because a negative number may reach that
        // magnitude; the sign is checked last.
        if (scaled > (unsigned __int128)(INT64_MAX) + 1)
            return false;
    }
    for (Integer extra = places; extra < 4; ++extra) {
        scaled *= 10;
        if (scaled > (unsigned __int128)(INT64_MAX) + 1)
            return false;
    }
    const bool negative = (Bcd.SignSpecialPlaces & 0x80) != 0;
    if (!negative && scaled > (unsigned __int128)(INT64_MAX))
        return false;
    Value = Currency::FromScaled(negative ? Int64(-scaled) : Int64(scaled));
    return true;
}

bool CurrToBCD(Currency Value, TBcd& Bcd, Integer Precision, Integer Decimals)
{
    if (Precision < 1 || Precision > 64 || Decimals < 0 || Decimals > 4 || Decimals > Precision)
        return false;
    const bool negative = Value.Scaled() < 0;
    unsigned __int128 scaled = negative ? (unsigned __int128)(-(__int128)Value.Scaled()) : Value.Scaled();
    for (Integer cut = 4; cut > Decimals; --cut)
        scaled /= 10;
    Byte digits[64] = {};
    Integer count = 0;
    // Runs at least Decimals + 1 times, so 0.05 with two places becomes 0 0 5, with a digit before
    // the point.
    for (unsigned __int128 rest = scaled; rest > 0 || count <= Decimals; rest /= 10)
        digits[count++] = Byte(rest % 10);
    if (count > Precision)
        return false;
    Bcd = TBcd{};
    Bcd.Precision = Byte(count);
    // A value cut down to zero drops its sign, so no negative zero is written.
    Bcd.SignSpecialPlaces = Byte((negative && scaled != 0 ? 0x80 : 0) | Decimals);
    for (Integer i = 0; i < count; ++i) {
        const Byte d = digits[count - 1 - i];
        Bcd.Fraction[i / 2] |= i % 2 == 0 ? Byte(d << 4) : d;
    }
    return true;
}

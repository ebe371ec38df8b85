// Binary-coded decimals as database engines keep exact numbers: up to 64 digits, two to a
// byte, most significant first, with a sign and the number of decimal places, and their
// conversion from and to Currency.
#pragma once

#include "platform/core/Currency.h"
#include "platform/core/Types.h"

struct TBcd {
    Byte Precision = 0;          // the digits held
    Byte SignSpecialPlaces = 0;  // bit 7: negative; bits 0-5: the decimal places
    Byte Fraction[32] = {};      // the digits, two to a byte, the first in the high half
};

// False, with Value unchanged, when the number does not fit a Currency (or the BCD is not
// a valid one).
bool BCDToCurr(const TBcd& Bcd, Currency& Value);
// The value with Decimals places (at most 4) in Precision digits; false when it needs more.
bool CurrToBCD(Currency Value, TBcd& Bcd, Integer Precision = 32, Integer Decimals = 4);

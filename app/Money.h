// Money of the till in whole cents: amounts are rounded half away from zero to two
// decimals (the rule of FormatFloat("0.00")) as soon as they are read, so that sums,
// comparisons and the values written agree to the cent.
#pragma once

#include "platform/core/Types.h"

// The largest unit price and the largest amount of a line or a sale, in cents, that the
// till takes: the sale screen shows them whole (99999.99 and 999999.99).
inline constexpr Int64 kMaxPriceCents = 9999999;
inline constexpr Int64 kMaxAmountCents = 99999999;

// Amounts from here on (16 whole digits) are beyond what the till reads as money: their
// cents would not fit.
inline constexpr Double kMoneyLimit = 1e15;

// The amount rounded to cents; ERangeError for an amount of kMoneyLimit or more.
Int64 MoneyToCents(Double value);
// A "0.00"-style text (or any number text) in cents; 0 when it is not a number.
Int64 MoneyTextToCents(const String& text);
// Cents as "0.00" text and as a number.
String CentsText(Int64 cents);
Double CentsValue(Int64 cents);

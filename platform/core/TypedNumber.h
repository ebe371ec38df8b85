// Numbers as people type them into a field: a sign, digits, a decimal separator that is a
// point or a comma (whichever the person is used to), and the other of the two grouping
// the whole part by threes. A text is read one way or not at all: "2,50" and "1.234,50"
// are read, while "2,500" (2.5 with a decimal comma, 2500 with a thousands comma) has two
// readings and is refused rather than guessed. A refusal names a long text by its first
// characters.
#pragma once

#include "platform/core/Types.h"

namespace plat {

// Why a typed text gives no number.
enum class TTypedNumberFault : Byte {
    None,
    Empty,           // nothing but blanks
    NotANumber,      // no number as people write one (letters, a separator out of place,
                     // an exponent where none is read)
    TwoReadings,     // a lone separator before three digits: a decimal or a thousands one
    NotWhole,        // decimals where a whole number is asked for
    TooManyDigits,   // more significant digits than a value keeps exactly
};

struct TTypedNumberRules {
    bool Whole = false;         // only whole numbers
    bool Exponent = false;      // an exponent is read ("1E5")
    bool Parentheses = false;   // "(5)" is -5, as accounting formats write it
};

struct TTypedNumber {
    TTypedNumberFault Fault = TTypedNumberFault::None;
    // The number read. With TwoReadings, the reading with the separator as the decimal
    // one, and in Grouped the reading with it as the thousands separator.
    Extended Value = 0;
    Extended Grouped = 0;
};

// The most significant digits a typed number may have: a value keeps 15 exactly.
inline constexpr Integer kTypedNumberDigits = 15;

// Reads Text (blanks around it ignored) by the rules above: a leading "+" or "-" (or
// parentheses where the rules take them), digits with at most one decimal separator after
// every thousands separator, groups of three after a first group of one to three digits
// that does not begin with 0 ("0,500" is one half), and the exponent where it is read.
TTypedNumber ReadTypedNumber(const String& Text, const TTypedNumberRules& Rules = {});

// A text a refusal names: its first MaxChars characters and "..." when it is longer.
String ShortenedText(const String& Text, Integer MaxChars);

} // namespace plat

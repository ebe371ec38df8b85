// Internal: the encoders of the individual symbologies behind TBarcodeEncoder.
#pragma once

#include "barcode/BarcodeEncoder.h"

#include <vector>

namespace plat::barcode {

struct EncodeContext {
    TTypBarCode Type;
    Boolean ShowLabels;
    Boolean AutoCheckDigit;
    TLabelMarkers& Markers;
};

// Dispatch by type; Text has passed validation.
String EncodeSymbol(EncodeContext& ctx, const String& Text);

// EAN and UPC family.
String EncodeEan8(EncodeContext& ctx, const String& Text);
String EncodeEan13(EncodeContext& ctx, const String& Text);
String EncodeUpcA(EncodeContext& ctx, const String& Text);
String EncodeUpcE(EncodeContext& ctx, const String& Text);
String EncodeEanAddOn(EncodeContext& ctx, const String& Digits, Integer MainLength);

// Character-set symbologies.
String EncodeCode39(EncodeContext& ctx, const String& Text);
String EncodeCode39Full(EncodeContext& ctx, const String& Text);
String EncodePzn(EncodeContext& ctx, const String& Text);
String EncodeCode93(EncodeContext& ctx, const String& Text);
String EncodeCode93Full(EncodeContext& ctx, const String& Text);
String EncodeCode128(EncodeContext& ctx, const String& Text, Boolean Ean128);
// The Code 128 values of Text: start, code-set switches and data, without check or stop.
std::vector<int> Code128Values(const String& Text);
String EncodeCodabar(EncodeContext& ctx, const String& Text);
String EncodeAbcCodabar(EncodeContext& ctx, const String& Text);
String EncodeCodabarMonarch(EncodeContext& ctx, const String& Text);
String EncodeCode11(EncodeContext& ctx, const String& Text);

// Numeric bar-width symbologies.
String EncodeTwoOfFive(EncodeContext& ctx, const String& Text);
String EncodeInterleaved(EncodeContext& ctx, const String& Text);
String EncodeUpcShipping(EncodeContext& ctx, const String& Text);
String EncodeMsi(EncodeContext& ctx, const String& Text);

// Postal codes and facing identification marks.
String EncodePostNet(EncodeContext& ctx, const String& Text);
String EncodePlanet(EncodeContext& ctx, const String& Text);
String EncodeFourState(EncodeContext& ctx, const String& Text);
String EncodeFim(EncodeContext& ctx);
// The RM4SCC check character of a 4-state bar string ('H', 'D', 'V', 'S').
Char Rm4sccCheckChar(const String& Bars);
// The four bars of a digit or capital letter in RM4SCC; empty for any other character.
String Rm4sccCode(Char c);

// The symbology tables, for the report engine's own barcode engine (digits 0..9).
// Code 39: nine elements from a bar, '1' wide; nullptr for a character without a code.
const char* Code39Elements(char c);
// The full-ASCII sequence of a character code 0..127, written with '$', '%', '/', '+'.
String FullAsciiText(unsigned char c);
// Six element widths of Code 93 value 0..46 (in the order "0-9A-Z-. $/+%" and the four
// shifts); of Code 128 value 0..106; nullptr outside.
const char* Code93Widths(int value);
const char* Code128Widths(int value);
// Codabar: seven elements from a bar, '1' wide; nullptr for a character without a code.
const char* CodabarElements(char c);
// The seven modules of a digit in EAN set 'A', 'B' or 'C'.
const char* EanDigitModules(char set, int digit);
// Parities ('A' odd, 'B' even) of EAN-13 digits 2 to 7 by the first digit, and of the six
// UPC-E digits by the check digit (number system 0).
const char* Ean13ParityRow(int digit);
const char* UpcE0ParityRow(int digit);
// Two of five: "N"/"W" for the five elements of a digit.
const char* TwoOfFiveWeights(int digit);
// PostNet: five bars, '1' full height.
const char* PostNetBars(int digit);

}  // namespace plat::barcode

// Turning a barcode text into its module pattern: validation, check digits and the
// encoders of every one-dimensional type of the barcode control.
//
// Module pattern alphabet (one character per module, left to right):
//   '0' light, ' ' light kept free for a printed digit, 'X' light where an add-on starts,
//   '1' dark of normal height, '2' dark guard, '3' dark always above the labels,
//   'D' 'H' 'M' 'S' 'V' postal descender, ascender, short bar, tracker, full bar.
#pragma once

#include "barcode/EanSpecs.h"

#include <array>

// Module positions (1-based) of the label groups in the last pattern built: 1 and 2 the
// first group, 3 and 4 the second, 5 where the add-on text starts, 6 where a UPC check
// digit is printed after the symbol. 0 = not used.
using TLabelMarkers = std::array<Integer, 6>;

// The encoder a barcode control holds: its type and settings, and the result of the last
// validation. Invalid text never raises; the pattern is empty and LastPaintError says why.
class TBarcodeEncoder {
public:
    TTypBarCode TypBarCode = bcEan13;
    Boolean ShowLabels = true;
    Boolean AutoCheckDigit = true;

    // The module pattern of Text for TypBarCode, empty when Text fails validation. Text is
    // first normalised as the BarCode writer does, so a text not yet carrying its check
    // digits encodes the same as the stored one. Rebuilds LabelMarkers.
    String EncodeBarcode(const String& Text);
    // Validation for TypBarCode; sets LastPaintError, ErrorPosition and ErrorChar.
    Boolean CheckBarcodeText(const String& Text);
    // Every character of Text is in the type's Charset; on failure records the first
    // rejected character and its 1-based position.
    Boolean CheckCharset(const String& Text);
    String GetTypeCharset() const;
    // The Charset for display: each character followed by a blank, control characters as
    // '^' and the character 65 codes higher.
    String GetCharsetDisplay() const;
    // Pattern fitted to Width columns; with WholeModules every module gets the same whole
    // number of columns (erOutOfSecurityBox and an empty result when that is zero).
    String ScaleBarPattern(const String& Pattern, Integer Width, Boolean WholeModules);

    // Records what a painter with an encoder of its own (the stacked symbols) found. Such
    // symbols have no label groups: the markers are cleared.
    void ReportPaintError(TLastPaintError Error, Integer Position = 0, Char Ch = 0);

    TLastPaintError GetLastPaintError() const { return FLastPaintError; }
    Integer GetErrorPosition() const { return FErrorPosition; }
    Char GetErrorChar() const { return FErrorChar; }
    const TLabelMarkers& GetLabelMarkers() const { return FMarkers; }

private:
    // CheckCharset over the given 1-based inclusive ranges of Text.
    Boolean CheckCharsetAt(const String& Text, const std::array<Integer, 2>* pieces, int count);
    Boolean Fail(TLastPaintError error, Integer position = 0, Char ch = 0);
    String Encode(const String& Text);

    TLastPaintError FLastPaintError = erOK;
    Integer FErrorPosition = 0;
    Char FErrorChar = 0;
    TLabelMarkers FMarkers{};
};

// The text as the BarCode writer stores it for Type: check digits of the EAN/UPC family,
// ISBN/ISSN/ISMN, ITF, UPC shipping, OPC and PZN are placed (an existing one is
// overwritten); every other type's text is returned unchanged.
String NormalizeBarCode(TTypBarCode Type, const String& Text);

// Check digits. Characters that are not decimal digits count with the value 0.
Char EanCheckDigit(const String& Digits);   // weights 1,3,1,3... from the left
Char UpcCheckDigit(const String& Digits);   // weights 3,1,3,1... from the left
Char IsbnCheckDigit(const String& Text);    // hyphens ignored; '0'..'9' or 'X'
Char LuhnCheckDigit(const String& Digits);
Char MsiCheckDigit(const String& Digits);   // modulo 10 (Luhn) from the right
Char DigitSumCheckDigit(const String& Digits);
// "978"/"977"/"979" for ISBN/ISSN/ISMN and Text without hyphens; the 13th character of a
// longer result becomes the EAN check digit, a 12-character result gets a blank.
String IsbnToEan13(const String& Text, TTypBarCode Type);

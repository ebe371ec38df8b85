// Barcode types of the barcode control, their descriptions and the country of an EAN prefix.
#pragma once

#include "platform/core/Types.h"

enum TTypBarCode : Byte {
    bcNone, bcEan8, bcEan13, bcCodabar, bcCode39Standard, bcCode39Full, bcCode93Standard,
    bcCode93Full, bcCode128, bcABCCodabar, bc25Datalogic, bc25Interleaved, bc25Matrix,
    bc25Industrial, bc25IATA, bc25Invert, bcITF, bcISBN, bcISSN, bcISMN, bcUPCA, bcUPCE0,
    bcUPCE1, bcUPCShipping, bcSCC14, bcJAN8, bcJAN13, bcMSIPlessey, bcPostNet, bcPlanet,
    bcRoyalMail, bc4State, bcDutch4StatePostal, bcTelepen, bcSwissPostal,
    bcSingapore4StatePostalCode, bcPostBar, bcOPC, bcEan128, bc25Coop, bcCode11, bcPZN,
    bcPDF417, bcCodablockF, bcSSCC, bcSISAC, bcCode16K, bcCodabarMonarch, bcFimA, bcFimB,
    bcFimC, bcFimD
};
constexpr int BarcodeTypeCount = 52;

// Result of validating and painting a barcode text.
enum TLastPaintError : Byte {
    erOK, erMustBe, erErrorInBarCode, erCharOutOfSet, erSmallPaintBox, erOutOfSecurityBox,
    erBarcodeLengthInvalid, erFirstCharMustBeZero, erCharMustBeSpace, erCountCharMustBeEven,
    erEmptyCode,
    // The type can be chosen but has no encoder (it draws its error, never empty bars).
    erTypeNotSupported
};

// Description of one barcode type. Charset lists the characters a text may hold; empty
// means any character.
struct TBarCodeInfo {
    String Name;
    String Description;
    String Example;
    String Charset = "0123456789";
    TTypBarCode Family = bcNone;
    Word Year = 0;
    String Country;          // at most 3 characters
    String CountryOfRange;   // at most 30 characters; EAN-13 only
    Boolean Supplement = false;
    Boolean AutoCaption = false;
};

// The description of Type; Text only serves the country of an EAN-13 prefix.
TBarCodeInfo GetBarcodeTypeInfo(TTypBarCode Type, const String& Text = String());

// The country or number range of the EAN prefix that Text begins with; empty when the
// first three characters are not a number or the number is in no range.
String GetEanCountry(const String& Text);

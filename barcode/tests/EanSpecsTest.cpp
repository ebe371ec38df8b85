/*
 * Checks the barcode type tables and the EAN prefix lookup against fixed expected values.
 * GetEanCountry is tested directly, then through GetBarcodeTypeInfo, which combines the
 * description of a type with the country found for the digits passed in. The last two tests hand
 * types to TBarcodeEncoder, so a table entry that the encoder cannot draw or show also fails here.
 */
#include "barcode/BarcodeEncoder.h"
#include "barcode/EanSpecs.h"

#include <gtest/gtest.h>

namespace {

TEST(EanSpecs, CountryOfPrefix)
{
    struct Case { const char* text; const char* country; };
    // The lookup reads the leading digits, so "692" alone gives the same answer as a full code.
    // Two digits ("49"), a letter among the first three ("4A0") and an unassigned prefix ("140",
    // just past "130") all give an empty string.
    const Case cases[] = {
        {"9771210107001", "Periodicals"}, {"6901234567892", "China"}, {"692", "China"},
        {"000", "U.S.A. & Canada"}, {"130", "U.S.A. & Canada"}, {"140", ""}, {"4A0", ""},
        {"49", ""}, {"380", "Bulgaria"}, {"381", ""}, {"840", "Spain"}, {"999", "Coupons"},
        {"978", "Books"}, {"979", "Books"}, {"2000123012346", "In-store numbers"},
    };
    for (const Case& c : cases) EXPECT_EQ(GetEanCountry(c.text), c.country) << c.text;
}

TEST(EanSpecs, TypeDescriptions)
{
    const TBarCodeInfo ean = GetBarcodeTypeInfo(bcEan13, "6925286101262");
    EXPECT_EQ(ean.Name, "EAN 13");
    EXPECT_EQ(ean.Example, "6925286101262");
    EXPECT_EQ(ean.CountryOfRange, "China");
    EXPECT_EQ(ean.Year, 1977);
    EXPECT_TRUE(ean.Supplement);
    // The expected text stops at 30 characters, in the middle of a word; returning the full name
    // would break this comparison.
    EXPECT_EQ(GetBarcodeTypeInfo(bcEan13, "7420000000000").CountryOfRange,
              "Guatemala, El Salvador, Hondur");
    // The same digits gave China as EAN 13, so the range country depends on the type as well as on
    // the digits.
    EXPECT_EQ(GetBarcodeTypeInfo(bcEan8, "6925286101262").CountryOfRange, "");
    // Types without a name still report the ten digits as their charset.
    for (TTypBarCode t : {bcNone, bcSISAC}) {
        const TBarCodeInfo info = GetBarcodeTypeInfo(t);
        EXPECT_EQ(info.Name, "");
        EXPECT_EQ(info.Charset, "0123456789");
    }
    struct Sizes { TTypBarCode type; size_t charset; };
    for (const Sizes& s : {Sizes{bcCode39Standard, 43}, Sizes{bcCode93Standard, 47}, Sizes{bcCode93Full, 95},
                           Sizes{bcCode39Full, 96}, Sizes{bcEan128, 103}, Sizes{bcCode128, 126},
                           Sizes{bcPDF417, 0}, Sizes{bcMSIPlessey, 16}, Sizes{bcRoyalMail, 36}})
        EXPECT_EQ(GetBarcodeTypeInfo(s.type).Charset.size(), s.charset) << s.type;
    EXPECT_EQ(GetBarcodeTypeInfo(bcPDF417).Example.size(), 68u);
    EXPECT_EQ(GetBarcodeTypeInfo(bcFimD).Family, bcTelepen);
}

// The names, descriptions, families and countries that dialogs and the HTML list show.
TEST(EanSpecs, DisplayTextsNameTheirOwnType)
{
    struct Case {
        TTypBarCode type;
        const char *name, *description, *country;
        TTypBarCode family;
    } cases[] = {
        {bcCode93Full, "Code 93 Extended", "Code 93 Extended", "", bcCode93Standard},
        {bcSwissPostal, "SwissPostal", "Swiss Postal", "CH", bcRoyalMail},
        {bcCode16K, "Code16K", "Code 16K", "", bcCode128},
        {bcCodablockF, "CodablockF", "Codablock F", "", bcCode128},
        {bcSingapore4StatePostalCode, "Singapore Post 4-State Mail Code", "Singapore Post 4-State Mail Code", "SGP",
         bcRoyalMail},
        {bcDutch4StatePostal, "Dutch 4-State Postal", "Dutch 4-State Postal", "NL", bcRoyalMail},
    };
    for (const Case& c : cases) {
        const TBarCodeInfo info = GetBarcodeTypeInfo(c.type);
        EXPECT_EQ(info.Name, c.name);
        EXPECT_EQ(info.Description, c.description) << c.name;
        // Country is a short code belonging to the type itself, unlike CountryOfRange, which comes
        // from the digits.
        EXPECT_EQ(info.Country, c.country) << c.name;
        EXPECT_EQ(info.Family, c.family) << c.name;
    }
}

TEST(EanSpecs, EveryExampleEncodes)
{
    // The example a control takes on a type change must draw.
    for (int i = 0; i < BarcodeTypeCount; ++i) {
        // The loop relies on the enum values running from 0 without gaps, so a newly added type is
        // tested unless the switch lists it.
        const auto t = static_cast<TTypBarCode>(i);
        switch (t) {
        case bcNone: case bcSCC14: case bcSSCC: case bcSISAC: case bcPDF417: case bcTelepen:
        case bcCodablockF: case bcCode16K: case bcSwissPostal: case bcPostBar:
            continue;  // drawn by no pattern of their own
        default:
            break;
        }
        const TBarCodeInfo info = GetBarcodeTypeInfo(t);
        if (info.Example.empty()) continue;
        // A fresh encoder for each type keeps one type's error or settings from reaching the next.
        TBarcodeEncoder enc;
        enc.TypBarCode = t;
        EXPECT_FALSE(enc.EncodeBarcode(info.Example).empty()) << info.Name << " " << enc.GetLastPaintError();
        // Must follow EncodeBarcode, since it reads the error that call left.
        EXPECT_EQ(enc.GetLastPaintError(), erOK) << info.Name;
    }
}

TEST(EanSpecs, CharsetDisplay)
{
    TBarcodeEncoder enc;
    enc.TypBarCode = bcCode11;
    // Every character is followed by a space, the last one too: 11 characters make 22.
    EXPECT_EQ(enc.GetCharsetDisplay(), "0 1 2 3 4 5 6 7 8 9 - ");
    enc.TypBarCode = bcCode128;
    // Control characters appear in caret form, so codes 2 and 3 become "^B ^C ".
    EXPECT_EQ(enc.GetCharsetDisplay().substr(0, 6), "^B ^C ");
}

}  // namespace

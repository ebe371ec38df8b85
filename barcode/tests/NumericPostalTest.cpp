/*
 * Checks the modules that the numeric and postal encoders produce, along with the label markers,
 * error codes and error positions they leave behind. A test sets a type on a TBarcodeEncoder,
 * passes a text to EncodeBarcode and compares the returned string, where one character stands for
 * one module or bar part. Refused texts give an empty string, and the reason is then read from the
 * same encoder, so those tests keep the object in hand. Expected sizes are mostly written as sums
 * of frame, digit and check parts, so that a failure shows which part changed length.
 */
#include "barcode/BarcodeEncoder.h"
#include "barcode/EncoderParts.h"

#include <gtest/gtest.h>

namespace {

// Encodes with a fresh encoder, so no setting carries over from an earlier call. The encoder is
// gone on return, so tests that need markers or errors must build their own.
String Pattern(TTypBarCode type, const String& text, bool autoCheck = true)
{
    TBarcodeEncoder enc;
    enc.TypBarCode = type;
    enc.AutoCheckDigit = autoCheck;
    return enc.EncodeBarcode(text);
}

TEST(TwoOfFive, DiscreteVariants)
{
    // Here m1 is the 1-based position of the first digit module, which is the length of start plus
    // one: "2020" has 4 modules, giving 5.
    struct Case { TTypBarCode type; const char* start; const char* zero; const char* stop; Integer m1; };
    const Case cases[] = {
        {bc25Datalogic, "2020", "10110010", "2202", 5},
        {bc25Matrix, "22202020", "10110010", "2220202", 9},
        {bc25Coop, "220220", "11001010", "20022", 7},
        {bc25Industrial, "22022020", "101011011010", "2202022", 9},
        {bc25IATA, "2020", "10101110111010", "22202", 5},
        {bc25Invert, "20002000202", "01010001000101", "0002020002", 12},
    };
    for (const Case& c : cases) {
        TBarcodeEncoder enc;
        enc.TypBarCode = c.type;
        // Has to be a String: the sum in the expectation below would otherwise add two character
        // pointers, which does not compile.
        const String zero = c.zero;
        EXPECT_EQ(enc.EncodeBarcode("00"), c.start + zero + zero + c.stop) << c.start;
        EXPECT_EQ(enc.GetLabelMarkers()[0], c.m1);
        // The second marker lies one module before the last digit module. For bc25Datalogic that
        // is 5 + 2 * 8 - 2 = 19, while the two digits fill modules 5 to 20.
        EXPECT_EQ(enc.GetLabelMarkers()[1], c.m1 + 2 * static_cast<Integer>(zero.size()) - 2);
    }
    // 1 is WNNNW: wide, narrow, narrow, narrow, wide.
    EXPECT_EQ(Pattern(bc25Datalogic, "1"), "2020" "11010110" "2202");
    // Only the bars carry the digit here, with every space narrow: wide is 110 and narrow is 10,
    // so WNNNW becomes 110 10 10 10 110.
    EXPECT_EQ(Pattern(bc25Industrial, "1"), "22022020" "110101010110" "2202022");
    EXPECT_EQ(Pattern(bc25Coop, "1"), "220220" "10100110" "20022");  // Coop 1 is NNNWW
}

TEST(Interleaved, PairsAndFrames)
{
    TBarcodeEncoder enc;
    enc.TypBarCode = bc25Interleaved;
    const String p = enc.EncodeBarcode("123456");
    // Ten blanks, 4 start modules, three digit pairs of 14, 4 stop modules and ten blanks make 70.
    // A pair has six narrow elements of one module and four wide ones of two.
    ASSERT_EQ(p.size(), 70u);
    EXPECT_EQ(p.substr(0, 14), String(10, ' ') + "1010");
    // 1 (WNNNW) in the bars, 2 (NWNNW) in the spaces.
    EXPECT_EQ(p.substr(14, 14), "11010010101100");
    EXPECT_EQ(p.substr(56), "1101" + String(10, ' '));
    // Markers count from 1: the digits start after 10 + 4 modules, at 15, and end 42 modules
    // later, at 56.
    EXPECT_EQ(enc.GetLabelMarkers()[0], 15);
    EXPECT_EQ(enc.GetLabelMarkers()[1], 56);
    EXPECT_EQ(Pattern(bcITF, "06925286101262").size(), 126u);
    // Nine digits fill five pairs, because a check digit makes the count even.
    EXPECT_EQ(Pattern(bcOPC, "123456789").size(), 10 + 4 + 5 * 14 + 4 + 10u);
}

TEST(Interleaved, UpcShippingAddOn)
{
    // Thirteen digits are completed with check digit 1: the weighted sum is 3 * 29 + 22 = 109, and
    // 1 brings it to 110. This is why the full fourteen-digit number used below must give the same
    // main symbol.
    const String main = Pattern(bcUPCShipping, "1234567890123");
    ASSERT_EQ(main.size(), 126u);
    EXPECT_EQ(main.find('X'), String::npos);
    TBarcodeEncoder enc;
    enc.TypBarCode = bcUPCShipping;
    const String both = enc.EncodeBarcode("12345678901231 123456");
    // The main symbol is followed by nine blank modules and a six-digit symbol of 70 modules. The
    // X replaces the first of that symbol's ten leading blanks, so it adds no length.
    ASSERT_EQ(both.size(), 126u + 9 + 70);
    EXPECT_EQ(both.substr(0, 126), main);
    EXPECT_EQ(both.substr(126, 10), String(9, ' ') + "X");
    EXPECT_EQ(enc.GetLabelMarkers()[0], 15);
    EXPECT_EQ(enc.GetLabelMarkers()[4], 205 - 70 + 20);
}

TEST(Msi, ChecksAndBits)
{
    // Expands each bit to five modules, a wide bar for 1 and a narrow one for 0, so expectations
    // can be written as start bit, four-bit digits and stop bits.
    auto bitsToModules = [](const String& bits) {
        String p;
        for (char b : bits) p += b == '1' ? "11100" : "10000";
        return p;
    };
    TBarcodeEncoder enc;
    enc.TypBarCode = bcMSIPlessey;
    const String p = enc.EncodeBarcode("1234");
    // One start bit, five digits of four bits (the second 0100 is the check digit 4) and two stop
    // bits are 23 bits, or 115 modules.
    EXPECT_EQ(p, bitsToModules("1" "0001" "0010" "0011" "0100" "0100" "00"));
    // Integer division: 115 / 4 is 28, so the markers are 28 and 87.
    EXPECT_EQ(enc.GetLabelMarkers()[0], 115 / 4);
    EXPECT_EQ(enc.GetLabelMarkers()[1], 115 - 115 / 4);
    // Thirteen digits carry two check digits; one hexadecimal character carries none.
    EXPECT_EQ(enc.EncodeBarcode("1234567890123").size(), (1 + 15 * 4 + 2) * 5u);
    EXPECT_EQ(enc.EncodeBarcode("F"), bitsToModules("1" "1111" "00"));
    EXPECT_EQ(enc.EncodeBarcode("12345678901234"), "");
    EXPECT_EQ(enc.GetLastPaintError(), erBarcodeLengthInvalid);
    // A letter in a checked text has no decimal value: refused instead of failing.
    EXPECT_EQ(enc.EncodeBarcode("12A4"), "");
    EXPECT_EQ(enc.GetLastPaintError(), erCharOutOfSet);
    EXPECT_EQ(enc.GetErrorPosition(), 3);
    // Modulo 10 from the right (the last digit doubled), whatever the length.
    struct Check { const char* digits; Char check; };
    // Doubled values count by their digit sum. For 80523 from the right: 3 gives 6, 2 stays, 5
    // gives 10 and so 1, 0 stays, 8 gives 16 and so 7. The sum is 16, and 4 completes it to 20.
    const Check checks[] = {{"1234", '4'}, {"123", '0'}, {"80523", '4'}, {"1919191919191", '2'}};
    for (const Check& c : checks) EXPECT_EQ(MsiCheckDigit(c.digits), c.check) << c.digits;
}

TEST(NumericValidation, Rejections)
{
    // The expected pos counts from 1 and names the refused character. It is 0 when the length or
    // digit count is at fault, as no single character is to blame.
    struct Case { TTypBarCode type; const char* text; TLastPaintError error; Integer pos; };
    const Case cases[] = {
        {bc25Interleaved, "12A4", erCharOutOfSet, 3},
        {bc25Interleaved, "12345", erCountCharMustBeEven, 0},
        {bcITF, "06925A8610126", erCharOutOfSet, 6},
        {bcITF, "1234567", erBarcodeLengthInvalid, 0},
        {bcOPC, "12345678", erBarcodeLengthInvalid, 0},
        {bcOPC, "1234A6789", erCharOutOfSet, 5},
        {bcPostNet, "1234", erBarcodeLengthInvalid, 0},
        {bcPostNet, "1234A", erCharOutOfSet, 5},
        {bcPlanet, "1234567890", erBarcodeLengthInvalid, 0},
        {bcSingapore4StatePostalCode, "12345", erBarcodeLengthInvalid, 0},
        {bcPZN, "12345678", erBarcodeLengthInvalid, 0},
        {bcPZN, "500000", erCharOutOfSet, 7},     // weighted remainder 10 leaves ':'
        {bcABCCodabar, "11", erCharOutOfSet, 1},  // no start character
        {bcABCCodabar, "A11", erCharOutOfSet, 3}, // no stop character
        {bcRoyalMail, "ab12", erCharOutOfSet, 1},
    };
    for (const Case& c : cases) {
        TBarcodeEncoder enc;
        enc.TypBarCode = c.type;
        EXPECT_EQ(enc.EncodeBarcode(c.text), "") << c.text;
        EXPECT_EQ(enc.GetLastPaintError(), c.error) << c.text;
        EXPECT_EQ(enc.GetErrorPosition(), c.pos) << c.text;
    }
}

// The character between the main number and the add-on of UPC-E and UPC shipping texts is
// never encoded: any character is accepted there and the symbol is the one with a blank.
TEST(NumericValidation, UpcAddOnSeparatorIsFree)
{
    struct Case { TTypBarCode type; const char* text; const char* blank; };
    const Case cases[] = {
        {bcUPCE0, "01234565X12345", "01234565 12345"},
        {bcUPCE0, "01234565-12", "01234565 12"},
        {bcUPCE0, "01234565 12", "01234565 12"},
        {bcUPCShipping, "12345678901231X123456", "12345678901231 123456"},
        {bcUPCShipping, "12345678901231 123456", "12345678901231 123456"},
    };
    for (const Case& c : cases) {
        TBarcodeEncoder enc;
        enc.TypBarCode = c.type;
        // The error is read before EncodeBarcode runs, so it reflects the text check alone.
        EXPECT_TRUE(enc.CheckBarcodeText(c.text)) << c.text;
        EXPECT_EQ(enc.GetLastPaintError(), erOK) << c.text;
        const String pattern = enc.EncodeBarcode(c.text);
        EXPECT_FALSE(pattern.empty()) << c.text;
        EXPECT_EQ(pattern, enc.EncodeBarcode(c.blank)) << c.text;
    }
}

TEST(Postal, PostNetAndPlanet)
{
    TBarcodeEncoder enc;
    enc.TypBarCode = bcPostNet;
    const String p = enc.EncodeBarcode("12345");
    // Each bar takes two modules, "10" for a 1 and "M0" for a 0. Two frame bars and six digits of
    // five bars are 32 bars, or 64 modules; the sixth digit is the check, since 1+2+3+4+5 = 15
    // needs 5 to reach 20.
    ASSERT_EQ(p.size(), 64u);
    // Frame bar, digit 1 = 00011, ..., check 5 = 01010, frame bar.
    EXPECT_EQ(p.substr(0, 12), "10" "M0M0M01010");
    EXPECT_EQ(p.substr(52), "M010M010M0" "10");
    EXPECT_EQ(enc.GetLabelMarkers(), (TLabelMarkers{}));
    // Without the check digit the symbol is ten modules shorter.
    EXPECT_EQ(Pattern(bcPostNet, "12345", false).size(), 54u);

    const String planet = Pattern(bcPlanet, "12345678901", false);
    // Twelve digits come out of eleven although the automatic check digit is off: unlike
    // bcPostNet, this type adds it regardless.
    ASSERT_EQ(planet.size(), (1 + 12 * 5 + 1) * 2u);
    EXPECT_EQ(planet.substr(0, 2), "10");
    EXPECT_EQ(planet.substr(planet.size() - 2), "10");
    // Digit 1 inverted: 11100.
    EXPECT_EQ(planet.substr(2, 10), "101010M0M0");
}

TEST(Postal, FourStateCodes)
{
    using plat::barcode::Rm4sccCode;
    struct Case { char c; const char* bars; };
    // The lower case letter has no code and yields an empty string.
    for (const Case& c : {Case{'0', "SSVV"}, Case{'1', "SDHV"}, Case{'A', "DHDH"}, Case{'Z', "VVSS"},
                          Case{'5', "DDHH"}, Case{'a', ""}})
        EXPECT_EQ(Rm4sccCode(c.c), c.bars) << c.c;
    // Rows 1+1+1+1+1+2+2+2+2 = 13 -> 1, columns 30 -> 0: check character '5'.
    String bars;
    for (char c : String("123456789")) bars += Rm4sccCode(c);
    EXPECT_EQ(plat::barcode::Rm4sccCheckChar(bars), '5');

    const String rm = Pattern(bcRoyalMail, "123456789");
    // A start bar with its space, nine characters plus the check character at eight modules each,
    // and a stop bar without a trailing space.
    ASSERT_EQ(rm.size(), 2 + 10 * 8 + 1u);
    EXPECT_EQ(rm.substr(0, 2), "H0");
    EXPECT_EQ(rm.substr(rm.size() - 9), "D0D0H0H0V");
    // Six characters for six digits: this type adds no check character, whereas the Singapore type
    // below has seven.
    EXPECT_EQ(Pattern(bc4State, "123456").size(), 2 + 6 * 8 + 1u);
    const String dutch = Pattern(bcDutch4StatePostal, "3224BC10");
    // Eight characters of eight modules and nothing else, so there are no start or stop bars and
    // the first module already belongs to the text.
    ASSERT_EQ(dutch.size(), 64u);
    EXPECT_NE(dutch[0], '0');
    EXPECT_EQ(dutch.substr(0, 8), "D0S0H0V0");  // code of 3
    EXPECT_EQ(Pattern(bcSingapore4StatePostalCode, "123456").size(), 2 + 7 * 8 + 1u);
}

TEST(Postal, FacingMarksAndTypesWithoutEncoder)
{
    // The facing identification marks: nine positions two modules apart, a bar of one
    // module where the published mark has one, so no two bars touch.
    struct Mark { TTypBarCode type; const char* text; const char* modules; };
    // Nine positions with a blank between neighbours give 9 + 8 = 17 modules.
    for (const Mark& m : {Mark{bcFimA, "A", "10100000100000101"},   // 110010011
                          Mark{bcFimB, "B", "10001010001010001"},   // 101101101
                          Mark{bcFimC, "C", "10100010001000101"},   // 110101011
                          Mark{bcFimD, "D", "10101000100010101"}}) { // 111010111
        const String p = Pattern(m.type, m.text);
        EXPECT_EQ(p, m.modules) << m.text;
        EXPECT_EQ(p.find("11"), String::npos) << m.text;
    }
    // Types that can be chosen but have no encoder say so instead of drawing nothing.
    TBarcodeEncoder enc;
    for (TTypBarCode t : {bcSwissPostal, bcPostBar, bcSCC14, bcSSCC, bcSISAC}) {
        enc.TypBarCode = t;
        EXPECT_EQ(enc.EncodeBarcode("123456"), "") << t;
        EXPECT_EQ(enc.GetLastPaintError(), erTypeNotSupported) << t;
    }
}

}  // namespace

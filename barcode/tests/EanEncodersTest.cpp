/*
 * Checks the EAN, UPC and bookland side of the encoder by reading its module strings back into
 * digits, with width tables kept apart from the encoder's own. A text goes through EncodeBarcode,
 * the resulting string of '0', '1' and '2' modules is cut at fixed offsets, and each seven-module
 * piece is turned back into a digit and its set. Other tests pin the check digit functions, the
 * completion of typed texts, the refusal codes with their positions, and the scaling of a pattern
 * to a width. Label markers are state of the encoder object: encoding sets them and scaling
 * rewrites them, so a test must read them right after the call it means to check.
 */
#include "barcode/BarcodeEncoder.h"

#include <gtest/gtest.h>

namespace {

// Reads an EAN/UPC digit back from its 7 modules by the published element widths
// (light-dark-light-dark for set A), independent of the encoder's own tables.
// Returns the digit and the set ('A', 'B' or 'C'), or -1 when the modules are no digit.
std::pair<int, char> ReadDigit(const String& m)
{
    // One table serves three sets: B is the A widths reversed, and C is the A widths starting
    // dark. "0001101" gives 3211 and reads as 0 in A, "0100111" gives 1123 and reads as 0 in B,
    // "1110010" gives 3211 from a dark start and reads as 0 in C. No reversed entry equals another
    // entry, so the order of the tests below cannot confuse A with B.
    static const char* const widths[10] = {"3211", "2221", "2122", "1411", "1132",
                                           "1231", "1114", "1312", "1213", "3112"};
    String w;
    size_t i = 0;
    while (i < m.size()) {
        size_t j = i;
        // Anything but '0' counts as dark, so digits drawn at guard height with '2' can be read
        // without conversion.
        const bool dark = m[i] != '0';
        while (j < m.size() && (m[j] != '0') == dark) ++j;
        w += static_cast<char>('0' + (j - i));
        i = j;
    }
    // An empty string has no runs and leaves here, before m[0] is looked at.
    if (w.size() != 4) return {-1, '?'};
    const bool startsLight = m[0] == '0';
    String rev(w.rbegin(), w.rend());
    for (int d = 0; d < 10; ++d) {
        if (startsLight && w == widths[d]) return {d, 'A'};
        if (startsLight && rev == widths[d]) return {d, 'B'};
        if (!startsLight && w == widths[d]) return {d, 'C'};
    }
    return {-1, '?'};
}

// The parameter is a copy, so the caller keeps the pattern with its guard heights. The conversion
// is needed where guards are compared with literal "101" strings.
String Dark1(String p)  // guards drawn as '2' read as ordinary dark modules
{
    for (char& c : p)
        if (c == '2') c = '1';
    return p;
}

// Decodes a 95-module EAN-13 (without label blanks) into its 13 digits.
String DecodeEan13(const String& pattern)
{
    // The first digit has no modules of its own; it is told by which sets the six left digits use.
    // A leading 4, for example, shows as ABAABB.
    static const char* const parity[10] = {"AAAAAA", "AABABB", "AABBAB", "AABBBA", "ABAABB",
                                           "ABBAAB", "ABBBAA", "ABABAB", "ABABBA", "ABBABA"};
    const String p = Dark1(pattern);
    // The layout is 3 + 42 + 5 + 42 + 3 = 95 modules, which puts the centre guard at 45, the right
    // half at 50 and the end guard at 92. The size is tested first because substr throws when its
    // start lies past the end. A failure returns a word naming the broken part, which then appears
    // in the test's message.
    if (p.size() != 95 || p.substr(0, 3) != "101" || p.substr(45, 5) != "01010" || p.substr(92) != "101")
        return "guards";
    String digits, sets;
    for (int i = 0; i < 6; ++i) {
        auto [d, s] = ReadDigit(p.substr(3 + 7 * i, 7));
        // An unreadable left digit adds '/' here and '?' to the sets, so no parity row matches and
        // the result is "parity".
        digits += static_cast<char>('0' + d);
        sets += s;
    }
    for (int i = 0; i < 6; ++i) {
        auto [d, s] = ReadDigit(p.substr(50 + 7 * i, 7));
        if (s != 'C') return "right";
        digits += static_cast<char>('0' + d);
    }
    for (int f = 0; f < 10; ++f)
        if (sets == parity[f]) return static_cast<char>('0' + f) + digits;
    return "parity";
}

TEST(EanCheckDigits, KnownCodes)
{
    struct Case { const char* head; char (*fn)(const String&); char expected; };
    // The heads come without their check digit. EAN weights begin with 1 over 12 digits and UPC
    // weights with 3 over 7 or 11, so the last digit weighs 3 in both. For 0-8044-2957 the hyphens
    // are skipped and weights 1 to 9 give 230; 230 mod 11 is 10, written X.
    const Case cases[] = {
        {"400638133393", EanCheckDigit, '1'},
        {"977121010700", EanCheckDigit, '1'},
        {"200012301234", EanCheckDigit, '6'},
        {"978807226102", EanCheckDigit, '4'},
        {"03600029145", UpcCheckDigit, '2'},
        {"9638507", UpcCheckDigit, '4'},      // EAN-8 96385074
        {"1234567", UpcCheckDigit, '0'},
        {"80-7226-102", IsbnCheckDigit, '9'},
        {"0-306-40615", IsbnCheckDigit, '2'},
        {"0-8044-2957", IsbnCheckDigit, 'X'},
        {"123456789", LuhnCheckDigit, '7'},
        {"1234", MsiCheckDigit, '4'},
        {"12345", DigitSumCheckDigit, '5'},
        {"555551237", DigitSumCheckDigit, '2'},   // PostNet 55555-1237
    };
    for (const Case& c : cases) EXPECT_EQ(c.fn(c.head), c.expected) << c.head;
}

TEST(EanCheckDigits, ShortIsbnAndNonDigitsAreSafe)
{
    EXPECT_EQ(IsbnCheckDigit(""), '0');
    EXPECT_EQ(IsbnCheckDigit("12"), '5');  // 1 + 4 = 5
    // Only the range of the result is pinned for a text with a letter, not which digit it is.
    const char c = EanCheckDigit("12A4");
    EXPECT_TRUE(c >= '0' && c <= '9');
}

// A text of unsuitable length comes back unchanged instead of being padded or cut, so that
// CheckBarcodeText can still refuse it.
TEST(NormalizeBarCode, PlacesCheckDigits)
{
    struct Case { TTypBarCode type; const char* in; const char* out; };
    // UPC-E check digits are worked out over the expanded number: 04210000526 gives 3 x 13 + 7 =
    // 46, hence 4. The ':' for PZN 500000 is the character ten places after '0': 5 x 2 = 10, and
    // 10 mod 11 stays 10.
    const Case cases[] = {
        {bcEan13, "200012301234", "2000123012346"},       // the till's estimate text
        {bcEan13, "2000123012341", "2000123012346"},      // wrong check digit corrected
        {bcEan13, "9771210107001", "9771210107001"},
        {bcEan13, "400638133393", "4006381333931"},
        {bcEan13, "40063813339", "40063813339"},          // too short: left alone
        {bcJAN13, "451234567890", "4512345678906"},       // the typed prefix is kept
        {bcJAN13, "001234567890", "0012345678905"},
        {bcEan8, "9638507", "96385074"},
        {bcEan8, "9638507", "96385074"},
        {bcJAN8, "4512345", "45123450"},
        {bcUPCA, "03600029145", "036000291452"},
        {bcUPCA, "036000291450 12", "036000291452 12"},
        {bcUPCE0, "123456", "01234565"},                  // expands to 01234500006
        {bcUPCE0, "0425261", "04252614"},                 // expands to 04210000526
        {bcUPCE1, "123456", "11234562"},                  // number system 1: 11234500006
        {bcUPCE1, "1425261", "14252611"},                 // expands to 14210000526
        {bcISBN, "80-7226-102", "80-7226-102-9"},
        {bcISBN, "80-7226-102-", "80-7226-102-9"},
        {bcISBN, "80-7226-102-0 12345", "80-7226-102-9 12345"},
        {bcISSN, "8072261029 12345", "8072261029 12345"},  // add-on left intact
        {bcISMN, "8072261020", "8072261029"},             // the 10th character is the check
        {bcISBN, "8072261020 12", "8072261029 12"},       // and the add-on keeps its digits
        {bcISBN, "80-7226-10", "80-7226-10"},             // too short for a check
        // Nine digits are completed only when written in 11 or 12 characters without an
        // add-on; otherwise they are left for validation to refuse.
        {bcISBN, "8-0-7226-102", "8-0-7226-1029"},
        {bcISBN, "807226102", "807226102"},
        {bcISBN, "8-07226102", "8-07226102"},
        {bcISSN, "8-0-7-226-102", "8-0-7-226-102"},
        {bcISBN, "807226102 12345", "807226102 12345"},
        {bcISMN, "80-7226-102 12", "80-7226-102 12"},
        {bcITF, "0692528610126", "06925286101262"},
        {bcITF, "12345", "123457"},
        {bcUPCShipping, "1234567890123", "12345678901231"},
        {bcOPC, "123456789", "1234567897"},
        {bcPZN, "123456", "1234562"},
        {bcPZN, "500000", "500000:"},                     // remainder 10 has no digit
        {bcCode39Standard, "abc", "abc"},
    };
    for (const Case& c : cases) EXPECT_EQ(NormalizeBarCode(c.type, c.in), c.out) << c.in;
}

TEST(EanEncoder, Ean13DecodesBackToItsDigits)
{
    TBarcodeEncoder enc;
    // Without labels the pattern has no leading blanks and is exactly the 95 modules DecodeEan13
    // expects.
    enc.ShowLabels = false;
    // The texts carry correct check digits, since the encoder would replace a wrong one and the
    // comparison would fail. Their first digits cover six of the ten parity rows.
    for (const char* text : {"4006381333931", "9771210107001", "2000123012346", "6925286101262",
                             "0123456789012", "5901234123457"}) {
        const String p = enc.EncodeBarcode(text);
        EXPECT_EQ(DecodeEan13(p), text);
        EXPECT_EQ(p.find_first_not_of("012"), String::npos);
    }
}

TEST(EanEncoder, Ean13LabelsAndMarkers)
{
    TBarcodeEncoder enc;
    const String p = enc.EncodeBarcode("9771210107001");
    ASSERT_EQ(p.size(), 103u);
    EXPECT_EQ(p.substr(0, 8), String(8, ' '));
    EXPECT_EQ(DecodeEan13(p.substr(8)), "9771210107001");
    // Markers count from 1 and include the 8 blanks: the left digits start at 8 + 3 + 1 = 12, the
    // right ones at 8 + 50 + 1 = 59.
    EXPECT_EQ(enc.GetLabelMarkers(), (TLabelMarkers{12, 52, 59, 102, 8, 8}));
    EXPECT_EQ(enc.GetLastPaintError(), erOK);
}

TEST(EanEncoder, TwelveDigitsGetTheirCheckDigitWhenEncoded)
{
    TBarcodeEncoder enc;
    enc.ShowLabels = false;
    // EncodeBarcode completes or corrects the check digit itself; the caller need not normalize
    // the text first.
    EXPECT_EQ(DecodeEan13(enc.EncodeBarcode("200012301234")), "2000123012346");
    EXPECT_EQ(DecodeEan13(enc.EncodeBarcode("2000123012349")), "2000123012346");
}

TEST(EanEncoder, AddOns)
{
    TBarcodeEncoder enc;
    enc.ShowLabels = false;
    const String p5 = enc.EncodeBarcode("9771210107001 52495");
    // 95 modules, 9 light, 'X', "1011", 5 digits of 7 and 4 separators of 2.
    ASSERT_EQ(p5.size(), 95u + 9 + 1 + 4 + 35 + 8);
    EXPECT_EQ(p5.substr(95, 14), "000000000X1011");
    // The 'X' stands at index 104, which is 105 when counted from 1.
    EXPECT_EQ(enc.GetLabelMarkers()[4], 105);
    // Checksum 1 gives parity BABAA.
    const char* sets = "BABAA";
    // Digits start at 95 + 14 = 109 and repeat every 9 modules, 7 for the digit and 2 for the
    // separator. The checksum is 3 x (5 + 4 + 5) + 9 x (2 + 9) = 141, whose last digit 1 selects
    // the parity.
    for (int i = 0; i < 5; ++i) {
        auto [d, s] = ReadDigit(p5.substr(109 + 9 * i, 7));
        EXPECT_EQ(d, "52495"[i] - '0');
        EXPECT_EQ(s, sets[i]);
        // The last digit is followed by no separator.
        if (i < 4) {
            EXPECT_EQ(p5.substr(116 + 9 * i, 2), "01");
        }
    }
    const String p2 = enc.EncodeBarcode("9771210107001 34");
    ASSERT_EQ(p2.size(), 95u + 14 + 16);
    // A two-digit add-on takes its sets from the value modulo 4: 34 mod 4 = 2 gives B, then A.
    EXPECT_EQ(ReadDigit(p2.substr(109, 7)), std::make_pair(3, 'B'));
    EXPECT_EQ(ReadDigit(p2.substr(118, 7)), std::make_pair(4, 'A'));
}

TEST(EanEncoder, UpcA)
{
    TBarcodeEncoder enc;
    enc.ShowLabels = false;
    enc.TypBarCode = bcUPCA;
    const String p = enc.EncodeBarcode("036000291452");
    ASSERT_EQ(p.size(), 95u);
    // A UPC-A is the EAN-13 with a leading 0.
    EXPECT_EQ(DecodeEan13(p), "0036000291452");
    // First and last digit at guard height, the others normal.
    EXPECT_EQ(p.substr(3, 7), "0002202");
    EXPECT_EQ(p.substr(10, 7), "0111101");
    EXPECT_EQ(p.substr(85, 7), "2202200");
    // The first digit is drawn at guard height, so the left text begins after it, at 3 + 7 + 1 =
    // 11.
    EXPECT_EQ(enc.GetLabelMarkers(), (TLabelMarkers{11, 44, 51, 84, 0, 96}));
    enc.ShowLabels = true;
    EXPECT_EQ(enc.EncodeBarcode("036000291452").size(), 8u + 95 + 9);
}

TEST(EanEncoder, Ean8)
{
    TBarcodeEncoder enc;
    enc.TypBarCode = bcEan8;
    const String p = Dark1(enc.EncodeBarcode("96385074"));
    ASSERT_EQ(p.size(), 67u);
    const char* digits = "96385074";
    for (int i = 0; i < 8; ++i) {
        // The right half starts at 3 + 28 + 5 = 36. Labels are left on here, yet the size stays
        // 67: this type gets no blanks.
        const size_t at = i < 4 ? 3 + 7 * i : 36 + 7 * (i - 4);
        EXPECT_EQ(ReadDigit(p.substr(at, 7)), std::make_pair(digits[i] - '0', i < 4 ? 'A' : 'C'));
    }
    EXPECT_EQ(enc.GetLabelMarkers(), (TLabelMarkers{4, 30, 37, 63, 0, 0}));
}

TEST(EanEncoder, UpcE)
{
    TBarcodeEncoder enc;
    enc.ShowLabels = false;
    enc.TypBarCode = bcUPCE0;
    // 0425261, check 4: number system 0 parity row 4 is BABBAA.
    String p = enc.EncodeBarcode("0425261");
    // 3 guard modules, six digits of 7 and an end guard of 6 make 51.
    ASSERT_EQ(p.size(), 51u);
    EXPECT_EQ(p.substr(45), "020202");
    const char* sets0 = "BABBAA";
    // Only the middle six digits are drawn; the number system and the check digit are told by the
    // choice of sets alone.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(ReadDigit(Dark1(p.substr(3 + 7 * i, 7))), std::make_pair("425261"[i] - '0', sets0[i]));
    // 1425261, check 1 over 14210000526: number system 1 parity row 1 is AABABB.
    enc.TypBarCode = bcUPCE1;
    p = enc.EncodeBarcode("1425261");
    const char* sets1 = "AABABB";
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(ReadDigit(Dark1(p.substr(3 + 7 * i, 7))), std::make_pair("425261"[i] - '0', sets1[i]));
    EXPECT_EQ(enc.GetLabelMarkers(), (TLabelMarkers{4, 44, 0, 0, 0, 52}));
    enc.ShowLabels = true;
    EXPECT_EQ(enc.EncodeBarcode("1425261").size(), 8u + 51 + 5);
}

TEST(EanEncoder, IsbnDrawnAsBookland)
{
    TBarcodeEncoder enc;
    enc.ShowLabels = false;
    for (TTypBarCode t : {bcISBN, bcISSN, bcISMN}) {
        enc.TypBarCode = t;
        const String prefix = t == bcISBN ? "978" : t == bcISSN ? "977" : "979";
        const String ean = prefix + "807226102";
        // The EAN check digit is computed afresh over the prefixed number: 978807226102 gets 4,
        // although the ISBN's own check is 9.
        EXPECT_EQ(DecodeEan13(enc.EncodeBarcode("80-7226-102")), ean + EanCheckDigit(ean));
    }
    EXPECT_EQ(IsbnToEan13("80-7226-102-9", bcISBN), "9788072261024");
    // With no check character in the text, a blank holds the 13th place.
    EXPECT_EQ(IsbnToEan13("80-7226-102", bcISBN), "978807226102 ");
}

TEST(EanValidation, Rejections)
{
    // Positions count from 1; 0 goes with errors that concern the whole text.
    struct Case { TTypBarCode type; const char* text; TLastPaintError error; Integer pos; char ch; };
    const Case cases[] = {
        {bcEan13, "", erEmptyCode, 0, 0},
        {bcEan13, "20001230123", erBarcodeLengthInvalid, 0, 0},
        {bcEan13, "20001230123461", erBarcodeLengthInvalid, 0, 0},
        {bcEan13, "200012301234612", erBarcodeLengthInvalid, 0, 0},
        {bcEan13, "2000123012346123", erCharMustBeSpace, 14, 0},
        {bcEan13, "20001230A2346", erCharOutOfSet, 9, 'A'},
        {bcEan13, "2000123012346 1x", erCharOutOfSet, 16, 'x'},
        {bcEan8, "9638507412", erBarcodeLengthInvalid, 0, 0},
        {bcEan8, "96385074x12", erCharMustBeSpace, 9, 0},
        {bcUPCA, "03600029145x", erOK, 0, 0},  // check position is recomputed
        {bcUPCE0, "1234565", erFirstCharMustBeZero, 1, '1'},
        {bcUPCE0, "01234565 1", erBarcodeLengthInvalid, 0, 0},
        {bcUPCE1, "01234565", erCharOutOfSet, 1, '0'},   // UPC-E1 is number system 1
        {bcJAN13, "0012345678905", erCharOutOfSet, 1, '0'},
        {bcJAN8, "47123456", erCharOutOfSet, 2, '7'},
        {bcJAN13, "4512345678906", erOK, 0, 0},
        {bcISBN, "80-7226-10", erBarcodeLengthInvalid, 0, 0},
        {bcISBN, "807226102", erBarcodeLengthInvalid, 0, 0},
        {bcISBN, "8-07226102", erBarcodeLengthInvalid, 0, 0},
        {bcISBN, "807226102 12345", erCharMustBeSpace, 11, 0},
        {bcISBN, "80-7226-102-9X12", erCharMustBeSpace, 11, 0},
        {bcISBN, "8A-7226-102-9", erCharOutOfSet, 2, 'A'},
    };
    for (const Case& c : cases) {
        // A new encoder for each case keeps an earlier error from passing as this one's.
        TBarcodeEncoder enc;
        enc.TypBarCode = c.type;
        // Normalizing comes first, as a wrong check character may be overwritten: the 'x' in
        // 03600029145x becomes 2 and the text passes.
        const bool ok = enc.CheckBarcodeText(NormalizeBarCode(c.type, c.text));
        EXPECT_EQ(ok, c.error == erOK) << c.text;
        EXPECT_EQ(enc.GetLastPaintError(), c.error) << c.text;
        EXPECT_EQ(enc.GetErrorPosition(), c.pos) << c.text;
        EXPECT_EQ(enc.GetErrorChar(), c.ch) << c.text;
        if (!ok) {
            EXPECT_EQ(enc.EncodeBarcode(c.text), "") << c.text;
        }
    }
}

TEST(BarcodeEncoder, ScaleBarPattern)
{
    TBarcodeEncoder enc;
    EXPECT_EQ(enc.ScaleBarPattern("101", 7, false), "1110011");
    // With the flag set each module gets the same whole width: 7 / 3 gives 2, so 6 of the 7 are
    // used. Without it the spare one widens the first module. A width of 2 leaves less than one
    // per module and is refused.
    EXPECT_EQ(enc.ScaleBarPattern("101", 7, true), "110011");
    EXPECT_EQ(enc.ScaleBarPattern("101", 2, true), "");
    EXPECT_EQ(enc.GetLastPaintError(), erOutOfSecurityBox);
    EXPECT_EQ(enc.ScaleBarPattern("", 10, false), "");

    enc.ShowLabels = false;
    const String p = enc.EncodeBarcode("4006381333931");
    const String doubled = enc.ScaleBarPattern(p, 190, true);
    EXPECT_EQ(doubled.size(), 190u);
    // The whole factor 2 multiplies the markers 4, 44, 51 and 94 as well.
    EXPECT_EQ(enc.GetLabelMarkers(), (TLabelMarkers{8, 88, 102, 188, 0, 0}));
    // Encoding again restores the unscaled markers, which the scaling above has replaced;
    // otherwise the next call would scale them twice.
    enc.EncodeBarcode("4006381333931");
    EXPECT_EQ(enc.ScaleBarPattern(p, 190, false).size(), 190u);
    EXPECT_EQ(enc.GetLabelMarkers()[0], 6);  // 3 modules emitted twice before module 4
}

}  // namespace

/*
 * Checks the report barcode engine from its settings down to its pixels: element widths, encoded
 * texts and pattern strings on one side, symbols drawn on a bitmap and read back by a decoder on
 * the other. Engine makes a fresh TrptBarcode with type, text and checksum set, and the tests add
 * module width, ratio and angle. Where a symbol is decoded, its box is sized from GetWidth, so the
 * module width has to be set before that call.
 */
#include "barcode/rptBarcod.h"

#include "barcode/tests/SymbolReader.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>

namespace {

using bctest::Sheet;

// The engine has no owner, so the returned pointer alone keeps it alive.
std::unique_ptr<TrptBarcode> Engine(TrptBarcodeType type, const String& text, bool checksum = false)
{
    auto e = std::make_unique<TrptBarcode>(nullptr);
    e->SetTyp(type);
    e->SetText(text);
    e->SetChecksum(checksum);
    return e;
}

} // namespace

TEST(ReportBarcode, ElementWidthsFollowModulAndRatio)
{
    // The expected widths follow one rule: the second is modul times ratio, rounded; the third is
    // one and a half times the second with the fraction dropped; the fourth is twice the second.
    // With modul 2 and ratio 2.5 that is 5, then 7.5 cut to 7, then 10. For the matrix code the
    // ratio is first raised from 2.0 to 2.25, so modul 4 gives 9, 13 and 18.
    struct Case {
        TrptBarcodeType type;
        Integer modul;
        Double ratio;
        std::array<Integer, 4> widths;
        Double ratioAfter;
    } cases[] = {
        {bcCode128B, 1, 2.5, {1, 2, 3, 4}, 2.5},   // 2.5 rounds to the even 2
        {bcCode128B, 2, 2.5, {2, 5, 7, 10}, 2.5},
        {bcCode39, 1, 1.0, {1, 2, 3, 4}, 2.0},      // brought into 2..3
        {bcCode128B, 1, 1.0, {1, 1, 1, 2}, 1.0},    // Code 128 keeps its ratio
        {bcCode_2_5_matrix, 4, 2.0, {4, 9, 13, 18}, 2.25},
        {bcCodeEAN13, 300, 2.0, {300, 600, 900, 1200}, 2.0},  // no wrapping at 8 bits
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.modul);
        // EAN-13 gets a full 13-digit number, while the other types in the table can encode the
        // short "12".
        auto e = Engine(c.type, c.type == bcCodeEAN13 ? "4006381333931" : "12");
        e->SetModul(c.modul);
        e->SetRatio(c.ratio);
        e->BuildPattern();
        // The ratio is compared after BuildPattern, so the table holds the value brought into
        // range, not the one that was set.
        EXPECT_EQ(e->GetRatio(), c.ratioAfter);
        for (int i = 0; i < 4; ++i) {
            // Pattern characters come in groups of four that share the same widths: '0' to '3',
            // '5' to '8' (bars) and 'A' to 'D'.
            EXPECT_EQ(e->GetModuleInfo(Char('0' + i)).Width, c.widths[size_t(i)]);
            EXPECT_EQ(e->GetModuleInfo(Char('5' + i)).Kind, TrptBarKind::Bar);
            EXPECT_EQ(e->GetModuleInfo(Char('A' + i)).Width, c.widths[size_t(i)]);
        }
    }
    auto e = Engine(bcCodeEAN13, "4006381333931");
    // '9' follows the last bar character '8' and names no element, so it must raise instead of
    // giving some width.
    EXPECT_THROW(e->GetModuleInfo('9'), Exception);
}

// Check digits and padding go into the encoded text; the text itself never changes, however
// often the pattern is built, measured or drawn.
TEST(ReportBarcode, CheckDigitsGoIntoTheEncodedTextOnly)
{
    // The check digits can be worked out by hand. EAN-8 5512345 weighs its digits 3, 1, 3 and so
    // on: 15+5+3+2+9+4+15 = 53, and 7 brings it to 60. The five-digit supplement weighs by 3 and
    // 9: 54495 gives 15+36+12+81+15 = 159, whose last digit is 9. MSI doubles every second digit
    // from the right: 12 gives 4+1 = 5, and 5 more make 10. MSI gets its digit even with checksum
    // false, and the pair-based codes get a leading 0 when the length is odd.
    struct Case {
        TrptBarcodeType type;
        const char* text;
        bool checksum;
        const char* encoded;
    } cases[] = {
        {bcCodeEAN13, "123456789012", true, "1234567890128"},
        {bcCodeEAN13, "1234567890123", true, "1234567890123"},   // 13 characters stay as given
        {bcCodeEAN8, "55123457", true, "55123457"},              // the check is recomputed, no digit lost
        {bcCodeEAN8, "5512345", true, "55123457"},
        {bcCodeEAN8, "123", false, "00000123"},
        {bcCodeUPC_A, "03600029145", true, "036000291452"},
        {bcCodeUPC_A, "036000291452", true, "036000291452"},     // the last digit is the check's place
        {bcCodeUPC_E0, "123456", true, "1234565"},               // checked as UPC-A 01234500006
        {bcCodeUPC_E1, "123456", true, "1234562"},               // ... and as 11234500006
        {bcCodeUPC_E0, "1234565", true, "1234565"},
        {bcCode128C, "12345", false, "012345"},
        {bcCodeEAN128C, "0101234567890", true, "01012345678904"},
        {bcCodeMSI, "12", false, "125"},
        {bcCodeMSI, "1234", false, "12344"},
        {bcCodeMSI, "80523", false, "805234"},
        {bcCodeUPC_Supp5, "54495", true, "544959"},
        {bcCodeUPC_Supp2, "05", false, "05"},
        {bcCode_2_5_interleaved, "123", false, "0123"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto e = Engine(c.type, c.text, c.checksum);
        Sheet sheet(200, 80);
        // The encoded text is compared before measuring and drawing, so it takes the later rounds
        // to show a digit added twice or left behind by a draw.
        for (int round = 0; round < 3; ++round) {
            EXPECT_EQ(e->GetEncodedText(), c.encoded);
            e->GetWidth();
            e->DrawBarcode(sheet.Canvas(), TRect(10, 10, 190, 70), true);
        }
        EXPECT_EQ(e->GetText(), c.text);
    }
}

TEST(ReportBarcode, PostNetAndMsiPatterns)
{
    // Each PostNet digit is five bars, two of them tall (5) and three short (A), with a narrow
    // space (1) after each. Digit 1 is short, short, short, tall, tall: A1A1A15151. The leading 51
    // and the closing 5 are the frame bars, and no check digit is added here.
    EXPECT_EQ(Engine(bcCodePostNet, "12")->BuildPattern(), "51" "A1A1A15151" "A1A151A151" "5");
    // MSI: each digit's four bits, most significant first; the check digit 5 of "12".
    EXPECT_EQ(Engine(bcCodeMSI, "12")->BuildPattern(), "60" "51515160" "51516051" "51605160" "515");
}

// Every symbology a reader knows decodes to the text it was given (plus its check digit).
TEST(ReportBarcode, DrawnSymbolsDecodeToTheirText)
{
    // The check character W comes from the Code 39 values of CODE39: 12+24+13+14+3+9 = 75, and 75
    // modulo 43 is 32, the value of W. Codabar reads back with the start and stop characters A and
    // B around the digits.
    struct Case {
        TrptBarcodeType type;
        const char* text;
        bool checksum;
        const char* read;
        const char* format;
    } cases[] = {
        {bcCode39, "TALO-42", false, "TALO-42", "Code39"},
        {bcCode39, "CODE39", true, "CODE39W", "Code39"},   // with its check character W
        {bcCode39Extended, "Till-7.a", false, "Till-7.a", "Code39"},
        {bcCode93, "CODE 93 TWENTY CHARS", false, "CODE 93 TWENTY CHARS", "Code93"},
        {bcCode93Extended, "Till-93.b!", false, "Till-93.b!", "Code93"},
        {bcCode128A, "TALO 128", false, "TALO 128", "Code128"},
        {bcCode128B, "Till 128b", false, "Till 128b", "Code128"},
        {bcCode128C, "12345", false, "012345", "Code128"},
        {bcCodeEAN128C, "0101234567890", true, "01012345678904", "Code128"},
        {bcCodeCodabar, "40156", false, "A40156B", "Codabar"},
        {bcCode_2_5_interleaved, "123456", false, "123456", "ITF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto e = Engine(c.type, c.text, c.checksum);
        e->SetModul(2);
        const Integer w = e->GetWidth();
        // The box leaves 20 pixels on the left and right, ten modules of 2, as the quiet zone the
        // decoder needs.
        Sheet sheet(w + 40, 90);
        e->DrawBarcode(sheet.Canvas(), TRect(20, 10, 20 + w, 80), false);
        const bctest::ReadSymbol read = bctest::ReadBackLinear(sheet.Pixels());
        EXPECT_EQ(read.text, c.read);
        EXPECT_EQ(read.format, c.format);
        if (read.text != c.read) bctest::KeepPicture(sheet.Pixels(), std::string("rpt-") + c.text);
    }
}

TEST(ReportBarcode, DrawnEanAndUpcSymbolsDecode)
{
    // The UPC-E results have eight digits: the number system 0 or 1, the six given digits and the
    // check digit.
    struct Case {
        TrptBarcodeType type;
        const char* text;
        bool checksum;
        Double angle;
        const char* read;
    } cases[] = {
        {bcCodeEAN13, "400638133393", true, 0, "4006381333931"},
        {bcCodeEAN13, "4006381333931", false, 90, "4006381333931"},
        {bcCodeEAN8, "5512345", true, 180, "55123457"},
        {bcCodeUPC_A, "03600029145", true, 270, "036000291452"},
        {bcCodeUPC_E0, "123456", true, 0, "01234565"},
        {bcCodeUPC_E1, "123456", true, 0, "11234562"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto e = Engine(c.type, c.text, c.checksum);
        e->SetModul(2);
        e->SetAngle(c.angle);
        const Integer w = e->GetWidth();
        const bool vertical = c.angle == 90 || c.angle == 270;
        // At a quarter turn the symbol's length runs down the sheet, so w moves from the width to
        // the height of both sheet and box.
        Sheet sheet(vertical ? 140 : w + 60, vertical ? w + 60 : 140);
        const TRect box = vertical ? TRect(30, 30, 110, 30 + w) : TRect(30, 30, 30 + w, 110);
        e->DrawBarcode(sheet.Canvas(), box, true);
        const bctest::ReadSymbol read = bctest::ReadBack(sheet.Pixels(), false);
        EXPECT_EQ(read.text, c.read);
        if (read.text != c.read) bctest::KeepPicture(sheet.Pixels(), std::string("rpt-ean-") + c.text);
    }
}

// The angle is kept within one turn: an angle a turn or more away draws as the one
// within it, and any Integer a report file gives is drawn without overflowing.
TEST(ReportBarcode, TheAngleIsTakenWithinOneTurn)
{
    // 2147483647 is 5965232 turns of 360 plus 127. -2147483648 leaves -128, which becomes 232. NaN
    // and infinity have no remainder and become 0.
    const struct {
        Double set, kept;
    } angles[] = {
        {0, 0}, {90, 90}, {359, 359}, {360, 0}, {450, 90}, {-90, 270}, {-360, 0},
        {2147483647.0, 127}, {-2147483648.0, 232}, {std::nan(""), 0}, {HUGE_VAL, 0},
    };
    for (const auto& a : angles) {
        auto e = Engine(bcCodeEAN13, "4006381333931");
        e->SetAngle(a.set);
        EXPECT_EQ(e->GetAngle(), a.kept) << a.set;
        Sheet sheet(200, 200);
        // The picture is not checked here; the call only has to return for every kept angle.
        e->DrawBarcode(sheet.Canvas(), TRect(30, 30, 150, 150), true);
    }

    auto e = Engine(bcCodeEAN13, "4006381333931");
    e->SetModul(2);
    // 450 must draw as 90, so the sheet is upright and the box is as tall as the symbol is long.
    e->SetAngle(450);
    const Integer w = e->GetWidth();
    Sheet sheet(140, w + 60);
    e->DrawBarcode(sheet.Canvas(), TRect(30, 30, 110, 30 + w), true);
    EXPECT_EQ(bctest::ReadBack(sheet.Pixels(), false).text, "4006381333931");
}

// A character the symbology has no code for raises instead of printing other data.
TEST(ReportBarcode, ACharacterWithoutACodeRaises)
{
    // Code 39 has no lower-case letters and keeps * for its start and stop, so "A*B" is refused
    // too. Set A of Code 128 lacks lower case, set B lacks the tab, and set C takes digits only.
    // The last two rows are one digit too long for their type.
    struct Case {
        TrptBarcodeType type;
        String text;
        const char* message;
    } cases[] = {
        {bcCode39, "ab", "TrptBarcode:Code39 bad Data <ab>"},
        {bcCode39, "A*B", "TrptBarcode:Code39 bad Data <A*B>"},
        {bcCode39Extended, "x\xC4\xE3", "TrptBarcode:Code39 bad Data <x\xC4\xE3>"},
        {bcCode128A, "abc", "TrptBarcode:Code128 bad Data <abc>"},
        {bcCode128B, "tab\t", "TrptBarcode:Code128 bad Data <tab\t>"},
        {bcCode128C, "12AB", "TrptBarcode:Code128 bad Data <12AB>"},
        {bcCode93, "a", "TrptBarcode:Code93 bad Data <a>"},
        {bcCodeCodabar, "12X", "TrptBarcode:Codabar bad Data <12X>"},
        {bcCodeEAN13, "12a", "Barcode must be numeric"},
        {bcCodeEAN8, "123456789", "Invalid Text len (EAN8)"},
        {bcCodeEAN13, "12345678901234", "Invalid Text len (EAN13)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        auto e = Engine(c.type, c.text);
        try {
            e->BuildPattern();
            // ADD_FAILURE does not leave the test, so the text is still compared below and the
            // remaining cases still run.
            ADD_FAILURE() << "no exception";
        } catch (const Exception& x) {
            EXPECT_EQ(x.Message(), c.message);
        }
        EXPECT_EQ(e->GetText(), c.text);
    }
}

TEST(ReportBarcode, AnEmptyRectangleDrawsNothing)
{
    auto e = Engine(bcCodeEAN13, "4006381333931");
    Sheet sheet(40, 40, clYellow);
    // The boxes have no width, no height, and edges in reverse order; each is tried level and at a
    // quarter turn, where width and height change roles.
    for (const TRect& r : {TRect(10, 10, 10, 30), TRect(10, 10, 30, 10), TRect(30, 30, 10, 10)}) {
        e->DrawBarcode(sheet.Canvas(), r, true);
        e->SetAngle(90);
        e->DrawBarcode(sheet.Canvas(), r, true);
        e->SetAngle(0);
    }
    // Pixels are 0x00RRGGBB, so the yellow fill reads 0xFFFF00. ASSERT stops at the first wrong
    // pixel instead of reporting up to 1600 of them.
    for (uint32_t px : sheet.Pixels().px) ASSERT_EQ(px, 0xFFFF00u);
}

TEST(ReportBarcode, AssignCopiesTheSettings)
{
    auto a = Engine(bcCodeUPC_A, "03600029145", true);
    a->SetModul(3);
    a->SetRatio(2.5);
    a->SetAngle(90);
    a->SetColor(clYellow);
    a->SetColorBar(clNavy);
    a->SetCheckSumMethod(csmNone);
    a->SetHeight(44);
    TrptBarcode b(nullptr);
    b.Assign(a.get());
    // The copy holds the eleven digits as given, without the check digit, although checksum is on.
    EXPECT_EQ(b.GetText(), "03600029145");
    EXPECT_EQ(b.GetTyp(), bcCodeUPC_A);
    EXPECT_TRUE(b.GetChecksum());
    EXPECT_EQ(b.GetModul(), 3);
    EXPECT_EQ(b.GetRatio(), 2.5);
    EXPECT_EQ(b.GetAngle(), 90);
    EXPECT_EQ(b.GetColor(), clYellow);
    EXPECT_EQ(b.GetColorBar(), clNavy);
    EXPECT_EQ(b.GetCheckSumMethod(), csmNone);
    EXPECT_EQ(b.GetHeight(), 44);
}

#include "barcode/BarcodeEncoder.h"
#include "barcode/EncoderParts.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

// Element widths of a module string: runs of dark ('1'/'2') and light modules.
String RunWidths(const String& modules)
{
    String w;
    size_t i = 0;
    while (i < modules.size()) {
        size_t j = i;
        const bool dark = modules[i] != '0';
        while (j < modules.size() && (modules[j] != '0') == dark) ++j;
        w += static_cast<char>('0' + (j - i));
        i = j;
    }
    return w;
}

String Encode(TTypBarCode type, const String& text, bool autoCheck = true)
{
    TBarcodeEncoder enc;
    enc.TypBarCode = type;
    enc.AutoCheckDigit = autoCheck;
    return enc.EncodeBarcode(text);
}

TEST(Code39, StartStopAndCharacters)
{
    TBarcodeEncoder enc;
    enc.TypBarCode = bcCode39Standard;
    const String p = enc.EncodeBarcode("VORTALINE");
    ASSERT_EQ(p.size(), 142u);
    EXPECT_EQ(p.substr(0, 13), "2002022022020");
    EXPECT_EQ(p.substr(130), "200202202202");
    EXPECT_EQ(enc.GetLabelMarkers()[0], 14);
    EXPECT_EQ(enc.GetLabelMarkers()[1], 129);

    // Every one of the 43 characters: 9 elements of which exactly 3 wide, a light gap,
    // and no two characters alike.
    const String charset = enc.GetTypeCharset();
    const String all = enc.EncodeBarcode(charset);
    ASSERT_EQ(all.size(), 13 + 13 * charset.size() + 12);
    std::set<String> seen;
    for (size_t i = 0; i < charset.size(); ++i) {
        const String code = all.substr(13 + 13 * i, 13);
        EXPECT_EQ(code.back(), '0');
        const String w = RunWidths(code.substr(0, 12));
        EXPECT_EQ(w.size(), 9u) << charset[i];
        EXPECT_EQ(std::count(w.begin(), w.end(), '2'), 3) << charset[i];
        seen.insert(code);
    }
    EXPECT_EQ(seen.size(), charset.size());
}

TEST(Code39, FullAsciiAndPzn)
{
    // Full ASCII maps each character to its Code 39 sequence.
    EXPECT_EQ(Encode(bcCode39Full, "a"), Encode(bcCode39Standard, "+A"));
    EXPECT_EQ(Encode(bcCode39Full, ":"), Encode(bcCode39Standard, "/Z"));
    EXPECT_EQ(Encode(bcCode39Full, "Ab1 -."), Encode(bcCode39Standard, "A+B1 -."));
    EXPECT_EQ(Encode(bcCode39Full, "\x80"), Encode(bcCode39Standard, "%T"));
    EXPECT_EQ(Encode(bcCode39Full, "@[~"), Encode(bcCode39Standard, "%V%K%S"));
    // PZN: a leading minus and the weighted check digit.
    EXPECT_EQ(Encode(bcPZN, "123456"), Encode(bcCode39Standard, "-1234562"));
    TBarcodeEncoder enc;
    enc.TypBarCode = bcPZN;
    EXPECT_EQ(enc.EncodeBarcode("500000"), "");
    EXPECT_EQ(enc.GetLastPaintError(), erCharOutOfSet);
    EXPECT_EQ(enc.GetErrorPosition(), 7);
    EXPECT_EQ(enc.GetErrorChar(), ':');
}

TEST(Code93, ChecksAndFrame)
{
    TBarcodeEncoder enc;
    enc.TypBarCode = bcCode93Standard;
    // "TEST93": values 29 14 28 29 9 3; C = 464 mod 47 = 41 ('+'), K = 617 mod 47 = 6.
    const String p = enc.EncodeBarcode("TEST93");
    ASSERT_EQ(p.size(), 9 + 8 * 9 + 10u);
    EXPECT_EQ(p.substr(0, 9), "202022220");
    EXPECT_EQ(p.substr(p.size() - 10), "2020222202");
    EXPECT_EQ(RunWidths(p.substr(9 + 6 * 9, 9)), "113121");  // '+'
    EXPECT_EQ(RunWidths(p.substr(9 + 7 * 9, 9)), "121311");  // '6'
    EXPECT_EQ(enc.GetLabelMarkers()[0], 10);
    // Both check characters belong to the symbology, whatever AutoCheckDigit says.
    EXPECT_EQ(Encode(bcCode93Standard, "TEST93", false), p);
    // Every value is 9 modules of 3 bars and 3 spaces.
    const String all = enc.EncodeBarcode(enc.GetTypeCharset());
    for (size_t i = 9; i + 10 < all.size(); i += 9) EXPECT_EQ(RunWidths(all.substr(i, 9)).size(), 6u) << i;
    // Full ASCII uses the shift values: 'a' is (+)A.
    EXPECT_EQ(Encode(bcCode93Full, "a"), Encode(bcCode93Standard, ")A"));
    EXPECT_EQ(Encode(bcCode93Full, "A1"), Encode(bcCode93Standard, "A1"));
}

TEST(Code128, ValueSequences)
{
    using V = std::vector<int>;
    struct Case { const char* text; V values; };
    const Case cases[] = {
        {"1234", {105, 12, 34}},
        {"12345", {105, 12, 34, 100, 21}},
        {"AB1234567", {104, 33, 34, 17, 99, 23, 45, 67}},
        {"AB123", {104, 33, 34, 17, 18, 19}},
        {"12345678ab", {105, 12, 34, 56, 78, 100, 65, 66}},
        {"\x01" "a", {103, 65, 100, 65}},
        {"a\tb", {104, 65, 101, 73, 98, 66}},
        {"x\ta\tb", {104, 88, 98, 73, 65, 98, 73, 66}},
        {"\t\tb", {104, 101, 73, 73, 98, 66}},
        {"\ta\tz", {103, 73, 100, 65, 101, 73, 98, 90}},
        {"1234\x01" "a", {105, 12, 34, 101, 65, 98, 65}},
        {"1234\x01", {105, 12, 34, 100, 101, 65}},
        {"\x01", {104, 101, 65}},
        {"", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(plat::barcode::Code128Values(c.text), c.values) << c.text;
}

TEST(Code128, PatternCheckAndTable)
{
    TBarcodeEncoder enc;
    enc.TypBarCode = bcCode128;
    // START C 105, 12, 34, check (105 + 12 + 2 * 34) mod 103 = 82.
    const String p = enc.EncodeBarcode("1234");
    ASSERT_EQ(p.size(), 4 * 11 + 13u);
    EXPECT_EQ(p.substr(0, 11), "22020022200");  // start C at guard height
    EXPECT_EQ(RunWidths(p.substr(33, 11)), "121241");
    EXPECT_EQ(p.substr(44), "2200022202022");
    EXPECT_EQ(enc.GetLabelMarkers()[0], 12);
    EXPECT_EQ(enc.GetLabelMarkers()[1], 32);
    enc.AutoCheckDigit = false;   // the check belongs to the symbology
    EXPECT_EQ(enc.EncodeBarcode("1234"), p);

    // All 106 symbol values: 11 modules, 3 bars and 3 spaces, even bar total, all distinct.
    enc.AutoCheckDigit = true;
    String digits;
    for (int i = 0; i < 100; ++i) digits += String(1, '0' + i / 10) + String(1, '0' + i % 10);
    String printable;
    for (int c = 32; c < 127; ++c) printable += static_cast<char>(c);
    std::set<String> codes;
    for (const String& text : {digits, printable, String("\x01\x1f" "a"), String("12345678ab"),
                              String("\x01" "a")}) {
        const String q = enc.EncodeBarcode(text);
        ASSERT_FALSE(q.empty());
        for (size_t i = 0; i + 13 < q.size(); i += 11) {
            const String w = RunWidths(q.substr(i, 11));
            ASSERT_EQ(w.size(), 6u) << i;
            EXPECT_EQ(((w[0] - '0') + (w[2] - '0') + (w[4] - '0')) % 2, 0) << w;
            codes.insert(w);
        }
    }
    EXPECT_GE(codes.size(), 105u);
}

TEST(Code128, Ean128AndRejectedBytes)
{
    TBarcodeEncoder enc;
    enc.TypBarCode = bcEan128;
    // START C, FNC1, 12 34 56 78; check (105 + 102 + 2*12 + 3*34 + 4*56 + 5*78) mod 103 = 20.
    const String p = enc.EncodeBarcode("12345678");
    ASSERT_EQ(p.size(), 7 * 11 + 13u);
    EXPECT_EQ(RunWidths(p.substr(11, 11)), "411131");
    EXPECT_EQ(RunWidths(p.substr(66, 11)), "221231");
    // Bytes the type's character set admits but Code 128 cannot carry are refused.
    EXPECT_EQ(enc.EncodeBarcode("AB\x9a"), "");
    EXPECT_EQ(enc.GetLastPaintError(), erCharOutOfSet);
    EXPECT_EQ(enc.GetErrorPosition(), 3);
}

TEST(Codabar, StartStopAndCheck)
{
    TBarcodeEncoder enc;
    enc.TypBarCode = bcCodabar;
    enc.AutoCheckDigit = false;
    // A text with its own start and stop characters is not framed again; any other text
    // is framed with A ... A.
    const String framed = enc.EncodeBarcode("A0123+-$/:68A");
    EXPECT_EQ(framed, enc.EncodeBarcode("0123+-$/:68"));
    EXPECT_EQ(framed.substr(0, 11), "20220020020");
    EXPECT_EQ(framed.substr(framed.size() - 10), "2022002002");
    EXPECT_EQ(enc.GetLabelMarkers()[0], 12);
    EXPECT_EQ(enc.EncodeBarcode("B12C").substr(0, 10), "2002002022");   // start B
    // The check character is the character set's character at the sum of the text's
    // positions in "0123456789-$:/.+abcdtn*eABCDETN", modulo 16; it stands before the stop
    // character.
    enc.AutoCheckDigit = true;
    const struct {
        const char* text;
        const char* same;
    } checks[] = {
        {"0123", "A01236A"},                     // 6: "6"
        {"0123456", "A01234565A"},               // 21: 5
        {"A0123+-$/:68A", "A0123+-$/:681A"},     // 24 + 81 + 24 = 129: 1
        {"b12c", "B126C"},                       // 17 + 3 + 18 = 38: 6
        {"B12C", "B126C"},                       // 25 + 3 + 26 = 54: 6
        {"t+e", "A+-D"},                         // 20 + 15 + 23 = 58: 10, "-"
    };
    for (const auto& c : checks) {
        const String checked = enc.EncodeBarcode(c.text);
        enc.AutoCheckDigit = false;
        EXPECT_EQ(checked, enc.EncodeBarcode(c.same)) << c.text;
        enc.AutoCheckDigit = true;
    }
    // Alternative start/stop letters share the codes of A to D.
    enc.AutoCheckDigit = false;
    EXPECT_EQ(enc.EncodeBarcode("a1t"), enc.EncodeBarcode("A1A"));
    EXPECT_EQ(enc.EncodeBarcode("n*e"), enc.EncodeBarcode("BCD"));
    // Each code: 7 elements, a light gap.
    const String one = enc.EncodeBarcode("1").substr(11);
    EXPECT_EQ(RunWidths(one.substr(0, 9)), "1111221");
    // ABC Codabar: no frame of its own, a blank is 12 light modules.
    enc.TypBarCode = bcABCCodabar;
    const String abc = enc.EncodeBarcode("A1 B");
    EXPECT_EQ(abc.find(String(12, '0')), 20u);
    EXPECT_EQ(enc.GetLabelMarkers()[0], 1);
    EXPECT_EQ(enc.EncodeBarcode("11"), "");
    // Monarch: codes only.
    enc.TypBarCode = bcCodabarMonarch;
    EXPECT_EQ(enc.EncodeBarcode("a1b").substr(0, 10), "1011001001");
    EXPECT_EQ(enc.GetLabelMarkers(), (TLabelMarkers{}));
}

// Code 11 symbol of a text that already carries its check characters, built from the
// published element widths.
String Code11Symbol(const String& text)
{
    static const char* const widths[11] = {"11112", "21112", "12112", "22111", "11212", "21211",
                                           "12211", "11122", "21121", "21111", "11211"};
    String p = "20220020";
    for (char c : text) {
        const char* w = widths[c == '-' ? 10 : c - '0'];
        for (int i = 0; i < 5; ++i) p.append(static_cast<size_t>(w[i] - '0'), i % 2 == 0 ? '1' : '0');
        p += '0';
    }
    return p + "2022002";
}

TEST(Code11, CheckCharacters)
{
    TBarcodeEncoder enc;
    enc.TypBarCode = bcCode11;
    // 123: C-sum 10 gives '-', K-sum 26 gives 4.
    EXPECT_EQ(enc.EncodeBarcode("123"), Code11Symbol("123-4"));
    EXPECT_EQ(enc.GetLabelMarkers()[0], 9);
    // The symbology's weights, counted from the right: C's start again at 1 after 10,
    // K's after 9, so that a reader accepts a long text. The sums are worked out by hand.
    const struct {
        const char* text;
        const char* checked;
    } cases[] = {
        // C-sum 165 gives 0; K over 1234567890: 201 (the leading 1 at weight 1) gives 3.
        {"123456789", "12345678903"},
        // C-sum 246 (the leading 1 at weight 1) gives 4; K over 123456789014: 252 gives '-'.
        {"12345678901", "123456789014-"},
        // C: the '-' (10) at weights 2, 4, 6, 8, 10, 2: 320 gives 1; K over -0-0-0-0-0-01:
        // 1 + 10 x (3 + 5 + 7 + 9 + 2 + 4) = 301 gives 4.
        {"-0-0-0-0-0-0", "-0-0-0-0-0-014"},
        // 21 characters: C-sum 385 gives 0; K-sum 477 gives 4.
        {"0123456789-0123456789", "0123456789-012345678904"},
    };
    for (const auto& c : cases) EXPECT_EQ(enc.EncodeBarcode(c.text), Code11Symbol(c.checked)) << c.text;
}

}  // namespace

/*
 * Checks conversions between code page bytes, UTF-8 and UTF-16: valid text has to come back
 * unchanged, and what cannot be converted turns into question marks instead of raising. Expected
 * values are either spelled out as bytes or, for code page 936, computed by iconv as the
 * reference. Conversions called without a page number work in 936, so the tests depend on narrow
 * literals being compiled to that page too. An unknown page number yields empty text, while an
 * unknown encoding name raises EConvertError. The tests share no state and need no order among
 * themselves.
 */
#include "platform/core/CodePage.h"
#include "platform/core/Exceptions.h"
#include "platform/testmain/Utf8.h"

#include <gtest/gtest.h>

#include <iconv.h>
#include <thread>
#include <vector>

namespace {

using plat::test::U8;

} // namespace

TEST(CodePage, ChineseTextSurvivesEveryRoundTripByteForByte)
{
    // Narrow literals are compiled to code page 936.
    const String text = "收银台：商品￥12.50，找零【现金】";
    // Stops the test at once if the compiler stored narrow literals in another encoding, because
    // the comparisons below would then fail for reasons that have nothing to do with the
    // conversions.
    ASSERT_EQ(String("中文"), String("\xD6\xD0\xCE\xC4"));

    const std::string utf8 = AnsiToUtf8(text);
    EXPECT_EQ(utf8, U8(u8"收银台：商品￥12.50，找零【现金】"));
    EXPECT_EQ(Utf8ToAnsi(utf8), text);

    const WideString wide = AnsiToWide(text);
    EXPECT_EQ(wide, u"收银台：商品￥12.50，找零【现金】");
    EXPECT_EQ(WideToAnsi(wide), text);
    EXPECT_EQ(WideToAnsi(wide, 936), text);

    EXPECT_EQ(WideToUtf8(wide), utf8);
    EXPECT_EQ(Utf8ToWide(utf8), wide);

    // Characters outside the basic plane travel as surrogate pairs.
    EXPECT_EQ(Utf8ToWide(U8(u8"a\U0001F600")), u"a\U0001F600");
    // The way back has to join the units D83D DE00 into one four-byte sequence, F0 9F 98 80, and
    // not encode each half as three bytes of its own.
    EXPECT_EQ(WideToUtf8(u"a\U0001F600"), U8(u8"a\U0001F600"));
}

TEST(CodePage, WhatDoesNotConvertBecomesOneQuestionMarkEach)
{
    // The rows call different functions, so each one stores the finished result in got and a label
    // that names the row when it fails.
    struct Case { const char* what; String got; String expected; };
    const Case cases[] = {
        // Code page 936 bytes to UTF-8: one '?' per byte that starts no valid character.
        {"lead byte cut off at the end", AnsiToUtf8("ab\x81"), "ab?"},
        {"lead byte before a blank", AnsiToUtf8("\x81 x"), "? x"},
        {"0xFF is no character", AnsiToUtf8("a\xFF" "b"), "a?b"},
        {"valid text around a bad byte", Utf8ToAnsi(AnsiToUtf8("中\xFF文")), "中?文"},
        // Invalid UTF-8: one '?' per byte.
        {"truncated sequence", Utf8ToAnsi("x\xE4\xB8"), "x??"},
        {"stray continuation byte", Utf8ToAnsi("\x80z"), "?z"},
        {"overlong slash", Utf8ToAnsi("\xC0\xAF"), "??"},
        {"encoded surrogate", Utf8ToAnsi("\xED\xA0\x80"), "???"},
        {"past U+10FFFF", Utf8ToAnsi("\xF4\x90\x80\x80"), "????"},
        // UTF-16: lone surrogates and characters code page 936 lacks.
        {"lone high surrogate", WideToAnsi(WideString(u"a") + char16_t(0xD800) + u"b"), "a?b"},
        {"lone low surrogate at the end", WideToAnsi(WideString(u"a") + char16_t(0xDC00)), "a?"},
        {"high surrogate at the end", WideToUtf8(WideString(u"a") + char16_t(0xD83D)), "a?"},
        {"pair without a mapping is one character", WideToAnsi(u"x\U0001F600y"), "x?y"},
        {"Thai letter in 936", WideToAnsi(u"\u0E01中"), "?中"},
        {"Chinese in plain ASCII", WideToAnsi(u"a中", 20127), "a?"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.expected) << c.what;

    // Invalid UTF-8 decodes to '?' units, not to replacement characters.
    EXPECT_EQ(Utf8ToWide("\xFF" "a"), u"?a");
}

TEST(CodePage, ConvertsByCodePageNumber)
{
    // Each row is checked in both directions, so it can only hold bytes and characters that map to
    // each other one to one.
    struct Case { Cardinal cp; String bytes; WideString wide; };
    // The symbol row shows two ranges: bytes from the blank upwards move to U+F000 plus the byte,
    // so 'a' (0x61) becomes U+F061, while the control byte 0x01 keeps its value.
    const Case cases[] = {
        {CP_ACP, "\xD6\xD0", u"中"},
        {936, "\x80", u"€"},
        {1252, "caf\xE9", u"café"},
        {1251, "\xC0\xE1", u"Аб"},
        {1250, "\x8A", u"Š"},
        {1253, "\xE1", u"α"},
        {1255, "\xE0", u"א"},
        {874, "\xA1", u"ก"},
        {932, "\x93\xFA", u"日"},
        {949, "\xC7\xD1", u"한"},
        {950, "\xA4\xA4", u"中"},
        {CP_UTF8, "\xE4\xB8\xAD", u"中"},
        {20127, "abc", u"abc"},
        {CP_SYMBOL, "a\xE4\x01 ", u"\uF061\uF0E4\u0001\uF020"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AnsiToWide(c.bytes, c.cp), c.wide) << "code page " << c.cp;
        EXPECT_EQ(WideToAnsi(c.wide, c.cp), c.bytes) << "code page " << c.cp;
    }
    // An unknown code page converts nothing, as a failed system conversion.
    EXPECT_FALSE(IsValidCodePage(12345));
    EXPECT_EQ(AnsiToWide("abc", 12345), WideString());
    EXPECT_EQ(WideToAnsi(u"abc", 12345), String());
    EXPECT_TRUE(IsValidCodePage(CP_ACP));
    EXPECT_TRUE(IsValidCodePage(1258));
    // Symbol text set from the same characters below U+0100 keeps them; others are '?'.
    EXPECT_EQ(WideToAnsi(u"xy\u00E4中", CP_SYMBOL), "xy\xE4?");
}

TEST(CodePage, LeadBytesOfCodePage936)
{
    struct Case { Byte b; bool lead; };
    // The values sit on both sides of the range 0x81 to 0xFE. 0x80 lies outside it because it is a
    // complete character in this page, the euro sign of the table above.
    const Case cases[] = {{0x00, false}, {'A', false}, {0x7F, false}, {0x80, false},
                          {0x81, true},  {0xB0, true}, {0xFE, true},  {0xFF, false}};
    for (const Case& c : cases)
        EXPECT_EQ(IsDBCSLeadByte(c.b), c.lead) << int(c.b);
}

TEST(CodePage, CharsetToCodePageTable)
{
    struct Case { Byte charset; Cardinal cp; };
    const Case cases[] = {
        {DEFAULT_CHARSET, 936},      {GB2312_CHARSET, 936},     {ANSI_CHARSET, 1252},
        {SHIFTJIS_CHARSET, 932},     {HANGEUL_CHARSET, 949},    {JOHAB_CHARSET, 1361},
        {CHINESEBIG5_CHARSET, 950},  {GREEK_CHARSET, 1253},     {TURKISH_CHARSET, 1254},
        {VIETNAMESE_CHARSET, 1258},  {HEBREW_CHARSET, 1255},    {ARABIC_CHARSET, 1256},
        {BALTIC_CHARSET, 1257},      {RUSSIAN_CHARSET, 1251},   {THAI_CHARSET, 874},
        {EASTEUROPE_CHARSET, 1250},  {MAC_CHARSET, CP_MACCP},   {OEM_CHARSET, CP_OEMCP},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CharsetToCodePage(c.charset), c.cp) << int(c.charset);
    // The table above compares names with names and would hold for other numbers too, so the
    // numeric values are pinned separately.
    EXPECT_EQ(GB2312_CHARSET, 134);
    EXPECT_EQ(OEM_CHARSET, 255);
    EXPECT_EQ(CP_MACCP, 2u);
    EXPECT_EQ(CP_OEMCP, 1u);
}

TEST(CodePage, ThreadsConvertAtTheSameTime)
{
    // Each thread mixes directions and code pages; a shared conversion state would
    // garble some results.
    const String text = "中文收银，Кириллица? no: 商品";
    std::vector<std::thread> threads;
    // One counter per thread: each thread writes only its own element, so no lock is needed.
    std::vector<int> failures(4, 0);
    // The index t is captured by value because this loop goes on changing it while the thread
    // runs. The text and the counters are captured by reference and outlive the threads, which are
    // joined below.
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 300; ++i) {
                if (WideToAnsi(AnsiToWide(text)) != text)
                    ++failures[t];
                if (AnsiToWide(WideToAnsi(u"Кб", 1251), 1251) != u"Кб")
                    ++failures[t];
            }
        });
    // Joining comes before the counters are read, as only then are the threads' writes complete
    // and visible here.
    for (std::thread& th : threads)
        th.join();
    for (int f : failures)
        EXPECT_EQ(f, 0);
}

// The system code page is converted by tables filled from iconv: every character and
// every byte pair must come out as iconv itself converts it.
TEST(CodePage, Cp936TablesAgreeWithIconvForEveryCharacter)
{
    // Converts one short input with iconv and returns true only if all of it was accepted. The
    // output is filled in either case, so callers look at the result before using it.
    auto run = [](iconv_t cd, const char* in, size_t n, std::string& out) {
        // A call without buffers puts the descriptor back into its initial state, so a failed
        // conversion cannot influence the next one.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        char buf[16];
        char* inPtr = const_cast<char*>(in);
        char* outPtr = buf;
        size_t inLeft = n, outLeft = sizeof buf;
        const bool ok = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != size_t(-1) && inLeft == 0;
        out.assign(buf, sizeof buf - outLeft);
        return ok;
    };
    // The byte order is named explicitly so that iconv writes no byte-order mark; one basic-plane
    // character is then exactly two bytes.
    iconv_t toBytes = iconv_open("CP936", "UTF-16LE");
    iconv_t toWide = iconv_open("UTF-16LE", "CP936");
    ASSERT_NE(toBytes, iconv_t(-1));
    int mismatches = 0;
    std::string out;
    // The loops end after five mismatches, which keeps a broken table from flooding the log.
    for (unsigned c = 0x80; c < 0x10000 && mismatches < 5; ++c) {
        // Surrogate units are no characters by themselves, and their replacement by '?' is tested
        // above.
        if (c >= 0xD800 && c <= 0xDFFF) continue;
        const char in[2] = {char(c & 0xFF), char(c >> 8)};
        const String expected = run(toBytes, in, 2, out) ? out : String("?");
        const String got = WideToAnsi(WideString(1, char16_t(c)));
        if (got != expected) {
            ADD_FAILURE() << "U+" << std::hex << c;
            ++mismatches;
        }
        // The detour through UTF-8 must end in the same bytes as the direct way, also where both
        // give '?'.
        EXPECT_EQ(Utf8ToAnsi(WideToUtf8(WideString(1, char16_t(c)))), got);
    }
    for (unsigned lead = 0x80; lead < 0x100 && mismatches < 5; ++lead) {
        for (unsigned trail = 0; trail < 0x100; ++trail) {
            const char in[2] = {char(lead), char(trail)};
            // Only pairs that iconv reads as one UTF-16 unit are compared. Rejected pairs are
            // skipped, and so are pairs read as two characters, which produce four bytes.
            if (!run(toWide, in, 2, out) || out.size() != 2) continue;
            const WideString got = AnsiToWide(String(in, 2));
            // For the pair D6 D0 iconv writes 2D 4E, which is put together as 0x4E2D. The Byte
            // casts matter where char is signed, as a negative value would set the upper bits.
            const char16_t expected = char16_t(Byte(out[0]) | Byte(out[1]) << 8);
            if (got != WideString(1, expected)) {
                ADD_FAILURE() << std::hex << lead << " " << trail;
                ++mismatches;
            }
        }
    }
    iconv_close(toBytes);
    iconv_close(toWide);
}

TEST(CodePage, TextIsEncodedByEncodingName)
{
    const String text = "数量 a<b";
    // The UTF-16 row needs its explicit length because the text contains zero bytes: two bytes of
    // byte-order mark plus six characters of two bytes make 14. The letters "pe" in it are the
    // bytes 70 65 of U+6570.
    struct Case {
        const char* encoding;
        std::string expected;
    } cases[] = {
        {"UTF-8", U8(u8"数量 a<b")},
        {"utf-8", U8(u8"数量 a<b")},
        {"GB18030", std::string("\xCA\xFD\xC1\xBF a<b")},
        // Characters the encoding lacks become '?'.
        {"ISO-8859-1", "?? a<b"},
        {"US-ASCII", "?? a<b"},
        // A byte-order mark first, then '?' written in the encoding's own units.
        {"UTF-16", std::string("\xFF\xFEpe\xCF\x91 \0a\0<\0b\0", 14)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AnsiToEncoding(text, c.encoding), c.expected) << c.encoding;
    EXPECT_EQ(AnsiToEncoding("x\xFFy", "ISO-8859-1"), "x?y") << "a byte that is no 936 character";

    for (const char* unknown : {"", "no-such-encoding", "UTF-9"}) {
        try {
            AnsiToEncoding(text, unknown);
            ADD_FAILURE() << "no error for '" << unknown << "'";
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message(), "Unknown character encoding '" + String(unknown) + "'");
        }
    }
}

/*
 * Checks the string routines for byte positions, trimming, case, comparison, replacing, quoting,
 * line breaks, and number, boolean and hexadecimal text. Most tests are tables of input and
 * expected result, each row running on its own, with shared rows where related routines should
 * agree or differ in a known way. A thread through many of them is the contrast between routines
 * that work on single bytes and those that step over double-byte characters. Failing input is
 * tested as closely as good input: what is returned, what is thrown and whether the output
 * variable keeps its value.
 */
#include "platform/core/Strings.h"

#include "platform/core/Exceptions.h"

#include <gtest/gtest.h>

// The Chinese literals below are code page 936 bytes. Some were picked because a byte of
// theirs looks like ASCII: "乤" is 81 61 (the trail byte is 'a'), "丄" is 81 41 ('A'),
// "亅" is 81 7C ('|'). Routines that step over double-byte characters must leave those
// trail bytes alone.

TEST(StringRoutines, CopyDeleteInsertClampLikeTheFramework)
{
    struct Case { Integer index, count; const char* expected; };
    // An index below 1 is raised to 1 without shortening the count, so (-1, 3) still gives "abc".
    // A count past the end is cut off and a negative one gives "".
    const Case copies[] = {
        {1, 2, "ab"}, {0, 2, "ab"}, {-1, 3, "abc"}, {5, 10, "ef"}, {7, 1, ""}, {2, -1, ""}, {6, 1, "f"},
    };
    for (const Case& c : copies) EXPECT_EQ(Copy("abcdef", c.index, c.count), c.expected) << c.index << "," << c.count;
    EXPECT_EQ(Copy("abcdef", 3), "cdef");
    EXPECT_EQ(Copy("收银台", 3, 2), "银");   // byte positions

    // Delete does not raise the index as Copy does: with 0 it removes nothing.
    const Case deletes[] = {{2, 2, "adef"}, {5, 10, "abcd"}, {0, 2, "abcdef"}, {7, 1, "abcdef"}, {1, 0, "abcdef"}};
    for (const Case& c : deletes) {
        String s = "abcdef";
        Delete(s, c.index, c.count);
        EXPECT_EQ(s, c.expected) << c.index << "," << c.count;
    }
    // Insert clamps at both ends, 0 to the front and 99 to the end. The count field is not used in
    // these rows.
    const Case inserts[] = {{1, 0, "XYabc"}, {0, 0, "XYabc"}, {3, 0, "abXYc"}, {4, 0, "abcXY"}, {99, 0, "abcXY"}};
    for (const Case& c : inserts) {
        String s = "abc";
        Insert("XY", s, c.index);
        EXPECT_EQ(s, c.expected) << c.index;
    }
}

TEST(StringRoutines, PositionsAreOneBasedAndZeroWhenAbsent)
{
    EXPECT_EQ(Pos("na", "banana"), 3);
    EXPECT_EQ(Pos("x", "banana"), 0);
    EXPECT_EQ(Pos("", "abc"), 0);
    // The third argument is where the search starts, but the result still counts from the start of
    // the string: from 3, the next "a" in "banana" is at 4. A start of 0 or past the end finds
    // nothing.
    EXPECT_EQ(PosEx("a", "banana", 3), 4);
    EXPECT_EQ(PosEx("a", "banana", 0), 0);
    EXPECT_EQ(PosEx("a", "banana", 7), 0);
    EXPECT_EQ(PosEx("", "abc", 1), 0);
    // Pos searches bytes; AnsiPos never matches a trail byte.
    EXPECT_EQ(Pos("a", "乤a"), 2);
    // The bytes are 81 61 61. Pos stops at the trail byte at 2, while AnsiPos steps over the whole
    // character and finds the real "a" at 3.
    EXPECT_EQ(AnsiPos("a", "乤a"), 3);
    EXPECT_EQ(AnsiPos("银", "收银台"), 3);
    EXPECT_EQ(AnsiPos("", "abc"), 0);
}

TEST(StringRoutines, TrimRemovesBlanksAndControlCharactersOnly)
{
    EXPECT_EQ(Trim("\t a b \r\n"), "a b");
    EXPECT_EQ(TrimLeft("\t a b \r\n"), "a b \r\n");
    EXPECT_EQ(TrimRight("\t a b \r\n"), "\t a b");
    EXPECT_EQ(Trim(" 收银 "), "收银");
    // Control characters other than tabs and line ends are trimmed too, so nothing is left here.
    EXPECT_EQ(Trim(" \x01 "), "");
    EXPECT_EQ(Trim("\xA1\xA1"), "\xA1\xA1");   // the ideographic space is text, not a blank
}

TEST(StringRoutines, CaseConversionNeverTouchesATrailByte)
{
    EXPECT_EQ(UpperCase("abc xyz 1"), "ABC XYZ 1");
    EXPECT_EQ(LowerCase("ABC XYZ 1"), "abc xyz 1");
    // Folding single bytes would change 81 61 into 81 41, which is a different character.
    EXPECT_EQ(AnsiUpperCase("乤a"), "乤A");
    EXPECT_EQ(UpperCase("乤a"), "乤A");
    EXPECT_EQ(AnsiLowerCase("丄A"), "丄a");
    EXPECT_EQ(LowerCase("丄A"), "丄a");
    EXPECT_EQ(AnsiUpperCase("\xE4\xE5"), "\xE4\xE5");   // no Latin-1 folding either
}

TEST(StringRoutines, AnsiCaseFoldsEveryLetterOfTheCodePageThatHasACase)
{
    struct Case { const char* lower; const char* upper; };
    // Double-byte letters whose both cases the code page holds: Cyrillic (ё/Ё at the edge
    // of its block), Greek, full-width Latin, Roman numerals; ASCII beside them.
    const Case letters[] = {
        {"итого", "ИТОГО"}, {"ёж", "ЁЖ"}, {"αβγω", "ΑΒΓΩ"}, {"ａｂｃｚ", "ＡＢＣＺ"}, {"ⅰⅹ", "ⅠⅩ"},
        {"total итого", "TOTAL ИТОГО"},
    };
    for (const Case& c : letters) {
        // Each pair is tried in both directions, then through the comparisons that ignore case, so
        // conversion and comparison cannot drift apart unnoticed.
        EXPECT_EQ(AnsiUpperCase(c.lower), c.upper) << c.lower;
        EXPECT_EQ(AnsiLowerCase(c.upper), c.lower) << c.upper;
        EXPECT_TRUE(AnsiSameText(c.lower, c.upper)) << c.lower;
        EXPECT_EQ(AnsiCompareText(c.lower, c.upper), 0) << c.lower;
        // The limit of 100 lies beyond the strings, so the comparison has to stop at their ends.
        EXPECT_EQ(AnsiStrLIComp(c.lower, c.upper, 100), 0) << c.lower;
        // The ordinal routines fold ASCII alone.
        EXPECT_FALSE(SameText(c.lower, c.upper)) << c.lower;
        EXPECT_NE(CompareText(c.lower, c.upper), 0) << c.lower;
    }
    // Characters without a case, or whose other case the code page lacks, stay as they are.
    for (const char* same : {"收银台", "ā", "１２３", "①"})
        EXPECT_EQ(AnsiUpperCase(same), same) << same;
    EXPECT_EQ(AnsiLowerCase("Ⅻ"), "Ⅻ");   // the code page has no small twelve
    EXPECT_FALSE(AnsiSameText("итого", "итоги"));
    // Only the last letter differs after folding, and "о" sorts after "и". In the next check the
    // shorter text is a prefix of the longer and sorts first.
    EXPECT_EQ(AnsiCompareText("итого", "ИТОГИ"), 1);
    EXPECT_EQ(AnsiCompareText("ИТОГ", "итого"), -1);
}

TEST(StringRoutines, Comparisons)
{
    struct Case { const char* a; const char* b; int str, text; };
    // Expected signs of CompareStr and CompareText.
    const Case cases[] = {
        {"abc", "abc", 0, 0},
        {"abc", "ABC", 1, 0},
        {"abc", "ABD", 1, -1},
        {"ab", "abc", -1, -1},
        {"b", "a", 1, 1},
        {"\xB0\xA1", "a", 1, 1},    // unsigned bytes: Chinese sorts after ASCII
        {"乤", "丄", 1, 1},          // trail bytes 'a' and 'A' are not folded together
    };
    // CompareStr and CompareText return a difference of any size, so only its sign is compared.
    // The Ansi versions return exactly -1, 0 or 1 and are compared directly.
    auto sign = [](Integer v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); };
    for (const Case& c : cases) {
        EXPECT_EQ(sign(CompareStr(c.a, c.b)), c.str) << c.a << " " << c.b;
        EXPECT_EQ(AnsiCompareStr(c.a, c.b), c.str) << c.a << " " << c.b;
        EXPECT_EQ(sign(CompareText(c.a, c.b)), c.text) << c.a << " " << c.b;
        EXPECT_EQ(AnsiCompareText(c.a, c.b), c.text) << c.a << " " << c.b;
        EXPECT_EQ(SameText(c.a, c.b), c.text == 0) << c.a << " " << c.b;
        EXPECT_EQ(AnsiSameText(c.a, c.b), c.text == 0) << c.a << " " << c.b;
    }
    // The framework's values: the difference of the first differing bytes (after
    // folding), else of the lengths.
    EXPECT_EQ(CompareText("a_", "A["), 4);
    // No byte differs within the shorter string, so the result is the difference in length, 3 - 2
    // = 1.
    EXPECT_EQ(CompareStr("abc", "ab"), 1);
    // The last argument limits how much is compared: with 3 the differing X and Y are not reached,
    // with 4 they decide.
    EXPECT_EQ(AnsiStrLComp("abcX", "abcY", 3), 0);
    EXPECT_EQ(AnsiStrLComp("abcX", "abcY", 4), -1);
    EXPECT_EQ(AnsiStrLIComp("ABCx", "abcY", 4), -1);
    EXPECT_EQ(AnsiStrLIComp("ABC", "abc", 10), 0);
}

TEST(StringRoutines, DoubleByteCharacterPositions)
{
    const String s = "a收b";   // bytes: a, lead, trail, b
    const TMbcsByteType types[] = {mbSingleByte, mbLeadByte, mbTrailByte, mbSingleByte};
    // String positions start at 1 and the array at 0, hence the i - 1.
    for (Integer i = 1; i <= 4; ++i) EXPECT_EQ(ByteType(s, i), types[i - 1]) << i;
    EXPECT_EQ(ByteType(s, 0), mbSingleByte);
    // StrByteType counts from 0, so its 2 is the third byte, which ByteType calls 3.
    EXPECT_EQ(StrByteType(s.c_str(), 2), mbTrailByte);
    EXPECT_EQ(ByteType("\x81", 1), mbSingleByte);   // a lone lead byte at the end

    struct Case { Integer n, byteToCharLen, charToByteLen, byteToCharIndex, charToByteIndex; };
    // The string has 4 bytes and 3 characters. Two bytes end inside 收, which is counted whole,
    // giving 2; two characters take 3 bytes. Beyond the end the lengths stay at 3 and 4, while the
    // index functions return 0: there is no character 4 and no byte 5.
    const Case cases[] = {
        {0, 0, 0, 0, 0}, {1, 1, 1, 1, 1}, {2, 2, 3, 2, 2}, {3, 2, 4, 2, 4}, {4, 3, 4, 3, 0}, {5, 3, 4, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ByteToCharLen(s, c.n), c.byteToCharLen) << c.n;
        EXPECT_EQ(CharToByteLen(s, c.n), c.charToByteLen) << c.n;
        EXPECT_EQ(ByteToCharIndex(s, c.n), c.byteToCharIndex) << c.n;
        EXPECT_EQ(CharToByteIndex(s, c.n), c.charToByteIndex) << c.n;
    }

    EXPECT_EQ(AnsiLastChar("ab收"), "收");
    EXPECT_EQ(AnsiLastChar("收b"), "b");
    EXPECT_EQ(AnsiLastChar(""), "");
    // The bytes are 61 7C 81 7C. The last 7C belongs to a character, so the answer is 2 and not 4.
    EXPECT_EQ(LastDelimiter("|\\", "a|亅"), 2);     // the trail byte of 亅 is '|'
    EXPECT_EQ(LastDelimiter(".", "abc"), 0);
    EXPECT_TRUE(IsDelimiter("|", "a|亅", 2));
    EXPECT_FALSE(IsDelimiter("|", "a|亅", 4));
    // A position past the end is answered with false and is not an error.
    EXPECT_FALSE(IsDelimiter("|", "a|", 9));

    struct Ident { const char* text; bool valid; };
    // Letters, digits and underscores make an identifier, but a digit cannot come first. Empty
    // text, blanks and Chinese characters are refused.
    const Ident idents[] = {{"Edit1", true}, {"_x", true}, {"1a", false}, {"", false}, {"a b", false}, {"收银", false}};
    for (const Ident& i : idents) EXPECT_EQ(IsValidIdent(i.text), i.valid) << i.text;
}

TEST(StringRoutines, StringReplace)
{
    struct Case { const char* s; const char* from; const char* to; TReplaceFlags flags; const char* expected; };
    // Without rfReplaceAll only the first match changes. Matches are taken from the left and do
    // not overlap, so "aaa" with "aa" to "b" gives "ba". An empty search text leaves the string as
    // it is, and trail bytes match neither exactly nor with case ignored.
    const Case cases[] = {
        {"aAaA", "a", "x", {}, "xAaA"},
        {"aAaA", "a", "x", {rfReplaceAll}, "xAxA"},
        {"aAaA", "a", "x", {rfReplaceAll, rfIgnoreCase}, "xxxx"},
        {"aAaA", "A", "", {rfIgnoreCase}, "AaA"},
        {"abc", "", "x", {rfReplaceAll}, "abc"},
        {"aaa", "aa", "b", {rfReplaceAll}, "ba"},
        {"乤a", "a", "b", {rfReplaceAll}, "乤b"},
        {"乤a", "A", "b", {rfReplaceAll, rfIgnoreCase}, "乤b"},
        {"亅|", "|", "/", {rfReplaceAll}, "亅/"},
        {"收银收银", "银", "款", {rfReplaceAll}, "收款收款"},
    };
    for (const Case& c : cases) EXPECT_EQ(StringReplace(c.s, c.from, c.to, c.flags), c.expected) << c.s;
}

TEST(StringRoutines, Quoting)
{
    EXPECT_EQ(QuotedStr("it's"), "'it''s'");
    EXPECT_EQ(QuotedStr(""), "''");
    EXPECT_EQ(AnsiQuotedStr("a\"b", '"'), "\"a\"\"b\"");
    EXPECT_EQ(AnsiQuotedStr("收银", '\''), "'收银'");

    struct Case { const char* s; const char* expected; };
    // A missing closing quote is tolerated, text after the closing quote is dropped, and text that
    // does not start with a quote comes back unchanged.
    const Case dequoted[] = {
        {"\"a\"\"b\"", "a\"b"}, {"\"abc", "abc"}, {"abc", "abc"}, {"\"a\"bc", "a"}, {"\"\"", ""}, {"", ""},
        {"\"收银\"", "收银"},
    };
    for (const Case& c : dequoted) EXPECT_EQ(AnsiDequotedStr(c.s, '"'), c.expected) << c.s;

    String src = "'ab''cd'rest";
    // Besides returning the unquoted text, the call removes the quoted part from src, so a caller
    // can go on reading behind it.
    EXPECT_EQ(AnsiExtractQuotedStr(src, '\''), "ab'cd");
    EXPECT_EQ(src, "rest");
    src = "no quote";
    // Without a leading quote the result is empty and src stays whole, unlike AnsiDequotedStr,
    // which returns such text itself.
    EXPECT_EQ(AnsiExtractQuotedStr(src, '\''), "");
    EXPECT_EQ(src, "no quote");
}

TEST(StringRoutines, LineBreaks)
{
    // LF CR counts as one break here, so "d\n\re" gets a single CR LF. TStringList::SetText reads
    // the same pair as two breaks.
    EXPECT_EQ(AdjustLineBreaks("a\nb\rc\r\nd\n\re"), "a\r\nb\r\nc\r\nd\r\ne");
    EXPECT_EQ(AdjustLineBreaks("a\n\nb"), "a\r\n\r\nb");
    EXPECT_EQ(AdjustLineBreaks(""), "");

    struct Case { const char* text; Integer maxCol; const char* expected; };
    // A line breaks after a blank or hyphen, which stays at its end: "The quick " fills exactly 10
    // columns. A word longer than the limit is not cut, quoted text is kept together, and a break
    // already in the text starts the column count again.
    const Case wraps[] = {
        {"The quick brown fox jumps over the lazy dog", 10,
         "The quick \r\nbrown fox \r\njumps over \r\nthe lazy \r\ndog"},
        {"aaaaaaaaaaaaaaa bbb ccc", 5, "aaaaaaaaaaaaaaa \r\nbbb \r\nccc"},
        {"one two\r\nthree four five", 9, "one two\r\nthree \r\nfour five"},
        {"say \"hello world\" now ok", 8, "say \r\n\"hello world\" \r\nnow ok"},
        {"short", 45, "short"},
        {"well-known words", 6, "well-\r\nknown \r\nwords"},
    };
    for (const Case& c : wraps) EXPECT_EQ(WrapText(c.text, c.maxCol), c.expected) << c.text;
    EXPECT_EQ(WrapText("a b c", "|", " ", 2), "a |b |c");
}

TEST(StringRoutines, IntegerText)
{
    EXPECT_EQ(IntToStr(-5), "-5");
    EXPECT_EQ(IntToStr(INT64_MIN), "-9223372036854775808");
    EXPECT_EQ(IntToHex(255, 4), "00FF");
    // The digit count is a minimum and never cuts. A negative number takes the full width of its
    // type: 8 digits for a 32-bit argument, 16 for Int64.
    EXPECT_EQ(IntToHex(-1, 4), "FFFFFFFF");
    EXPECT_EQ(IntToHex(Int64(-1), 4), "FFFFFFFFFFFFFFFF");
    EXPECT_EQ(IntToHex(0x12345, 2), "12345");
    EXPECT_EQ(IntToHex(Cardinal(0xFFFFFFFF), 2), "FFFFFFFF");
    EXPECT_EQ(IntToHex(~UInt64(0), 2), "FFFFFFFFFFFFFFFF");
    EXPECT_EQ(IntToStr(Cardinal(0xFFFFFFFF)), "4294967295");
    EXPECT_EQ(StringOfChar('-', 3), "---");
    EXPECT_EQ(StringOfChar('-', -1), "");

    struct Good { const char* text; Integer value; };
    // Hexadecimal text may use all 32 bits, so "$FFFFFFFF" is -1, while decimal text has to fit
    // the signed range. The sign goes before the prefix, as in "-$FF".
    const Good good[] = {
        {"12", 12}, {" 12", 12}, {"+5", 5}, {"-0", 0}, {"$FF", 255}, {"0xFF", 255}, {"0XfF", 255},
        {"-$FF", -255}, {"-0x10", -16}, {"$FFFFFFFF", -1}, {"2147483647", INT32_MAX}, {"-2147483648", INT32_MIN},
    };
    for (const Good& g : good) EXPECT_EQ(StrToInt(g.text), g.value) << g.text;

    // A decimal value out of range is rejected rather than wrapped.
    const char* bad[] = {"", "12 ", "x", "$", "0x", "1.0", "#12", "2147483648", "-2147483649", "$100000000", "- 1", "$-1"};
    for (const char* b : bad) {
        // A value that no row would produce, so the check below shows that a failed conversion
        // leaves the variable alone.
        Integer v = 7;
        EXPECT_FALSE(TryStrToInt(b, v)) << b;
        EXPECT_EQ(v, 7) << b;
        EXPECT_EQ(StrToIntDef(b, 5), 5) << b;
    }
    try {
        StrToInt("12 ");
        ADD_FAILURE() << "no exception";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), "'12 ' is not a valid integer value");
    }

    EXPECT_EQ(StrToInt64("-9223372036854775808"), INT64_MIN);
    EXPECT_EQ(StrToInt64("$FFFFFFFFFFFFFFFF"), -1);
    EXPECT_EQ(StrToInt64("5000000000"), 5000000000LL);
    // The text is one more than the largest Int64, so the default is returned.
    EXPECT_EQ(StrToInt64Def("9223372036854775808", 3), 3);
    EXPECT_THROW(StrToInt64("abc"), EConvertError);
}

TEST(StringRoutines, BooleanText)
{
    EXPECT_EQ(BoolToStr(true), "-1");
    EXPECT_EQ(BoolToStr(false), "0");
    EXPECT_EQ(BoolToStr(true, true), "True");
    EXPECT_EQ(BoolToStr(false, true), "False");

    struct Case { const char* text; bool value; };
    // Besides the two words in any case, numbers are accepted: zero is false and anything else is
    // true, fractions included.
    const Case cases[] = {
        {"true", true}, {"TRUE", true}, {"False", false}, {"0", false}, {"-1", true}, {"-5", true},
        {"1.5", true}, {"0.0", false}, {" True ", true},
    };
    for (const Case& c : cases) EXPECT_EQ(StrToBool(c.text), c.value) << c.text;
    // Starts as true so that a failed call that cleared it would be noticed.
    bool v = true;
    EXPECT_FALSE(TryStrToBool("yes", v));
    EXPECT_FALSE(TryStrToBool("", v));
    EXPECT_TRUE(v);
    try {
        StrToBool("yes");
        ADD_FAILURE() << "no exception";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), "'yes' is not a valid boolean value");
    }
}

TEST(StringRoutines, HexadecimalBytes)
{
    // The length is given because the first byte is zero, where a plain C string would end.
    const String bytes("\x00\xFF\x7F\xA0", 4);
    EXPECT_EQ(BinToHex(bytes.data(), bytes.size()), "00FF7FA0");
    String back;
    EXPECT_EQ(HexToBin("00ff7FA0", back), 4);
    EXPECT_EQ(back, bytes);
    // The result is the number of bytes written. back holds only the new bytes, since each call
    // replaces what was there.
    EXPECT_EQ(HexToBin("41G2", back), 1);   // stops at the first pair that is no number
    EXPECT_EQ(back, "A");
    EXPECT_EQ(HexToBin("414", back), 1);    // an odd last digit is left
}

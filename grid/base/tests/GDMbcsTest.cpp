/*
 * Checks how byte positions in a text relate to its characters, for line breaks, single-byte
 * searches, length conversions and word steps, with a few integer and rectangle helpers at the
 * end. The helpers take a char pointer with byte offsets and read the global DbcsEnabled, which
 * the tests set through a scope object. The same bytes can therefore give different answers: with
 * the setting on, two bytes may form one character, and with it off each byte stands alone.
 */
#include "grid/base/GDCommon.h"
#include "grid/base/GDGLib.h"

#include <gtest/gtest.h>

namespace {

// Runs the body with double-byte support on and off, restoring the setting.
class DbcsScope {
public:
    // The old value is saved in the initializer list, before the body overwrites the global, so
    // nested or successive scopes unwind correctly even when an ASSERT leaves a test early.
    explicit DbcsScope(bool on) : saved_(DbcsEnabled) { DbcsEnabled = on; }
    ~DbcsScope() { DbcsEnabled = saved_; }

private:
    bool saved_;
};

// "\x81\x7C" is a double-byte character whose trail byte is "|"; "中" is 0xD6 0xD0.
const char* const kTrailBar = "A\x81\x7C|B";

TEST(GDMbcs, LineBreaksAndCharacterLengths)
{
    // CR and LF are never lead bytes, so both settings must give the same answers here.
    for (bool dbcs : {true, false}) {
        DbcsScope scope(dbcs);
        const char* s = "AB\r\nCD";
        EXPECT_EQ(TSGLib::FindLineBreak(s, 6), 2);
        // CR LF counts as one character of two bytes. Looking back from 4 gives 2, but from 3 only
        // the CR lies behind, which gives 1.
        EXPECT_EQ(TSMbcs::CharLengthAt(s, 2), 2);
        EXPECT_EQ(TSMbcs::CharLengthBefore(s, 4), 2);
        EXPECT_EQ(TSMbcs::CharLengthBefore(s, 3), 1);
        EXPECT_EQ(TSMbcs::CharLengthBefore(s, 0), 0);
        EXPECT_EQ(TSMbcs::CharLengthAt(s, 6), 0);
        EXPECT_TRUE(TSGLib::EndsWithLineBreak(s, 4));
        EXPECT_FALSE(TSGLib::EndsWithLineBreak(s, 0));

        // SkipLineBreak reads its start from p and advances it in place, so p is reset before each
        // call.
        Integer p = 0;
        const char* crcr = "\r\rX";
        EXPECT_TRUE(TSMbcs::SkipLineBreak(crcr, p));
        EXPECT_EQ(p, 1);   // CR CR is two breaks
        p = 0;
        const char* lfcr = "\n\rX";
        EXPECT_TRUE(TSMbcs::SkipLineBreak(lfcr, p));
        EXPECT_EQ(p, 2);   // LF CR is one
        p = 0;
        EXPECT_FALSE(TSMbcs::SkipLineBreak("X", p));
        EXPECT_EQ(p, 0);
        EXPECT_EQ(TSMbcs::CharLengthBefore("A\r\r", 3), 1);
    }
}

TEST(GDMbcs, TrailBytesAreNeverMatchedAsSingleBytes)
{
    {
        DbcsScope scope(true);
        // The bytes are A at 0, the pair at 1 and 2, the real bar at 3 and B at 4.
        EXPECT_EQ(FindSingleByteChar(kTrailBar, 5, '|'), 3);
        EXPECT_EQ(FindLastSingleByteChar("\x81\x7C", 2, '|'), -1);
        EXPECT_EQ(ScanByte(kTrailBar, 5, '|'), kTrailBar + 2);   // raw byte search
        EXPECT_EQ(ScanByteBack(kTrailBar, 5, '|'), kTrailBar + 3);
        EXPECT_EQ(TSMbcs::CharLengthAt(kTrailBar, 1), 2);
        EXPECT_EQ(TSMbcs::CharLengthBefore(kTrailBar, 3), 2);
        TgdCheckBoxValues v = SplitCheckBoxValues("\x81\x7C|No");
        EXPECT_EQ(v.Checked, "\x81\x7C");
        EXPECT_EQ(v.Unchecked, "No");
    }
    {
        DbcsScope scope(false);
        EXPECT_EQ(FindSingleByteChar(kTrailBar, 5, '|'), 2);
        EXPECT_EQ(TSMbcs::CharLengthAt(kTrailBar, 1), 1);
    }
}

TEST(GDMbcs, CharacterAndByteCounts)
{
    // The offsets need a compiler character set with two bytes per Chinese character. In UTF-8
    // each takes three bytes, and the counts below would no longer hold.
    const char* s = "a中b文";   // 1 + 2 + 1 + 2 bytes
    {
        DbcsScope scope(true);
        EXPECT_EQ(TSGLib::BytesToChars(s, 6, 6), 4);
        EXPECT_EQ(TSGLib::BytesToChars(s, 2, 6), 2);   // a lead byte counts its character
        EXPECT_EQ(TSGLib::CharsToBytes(s, 2, 6, false), 3);
        EXPECT_EQ(TSGLib::CharsToBytes(s, 1, 6, true), 2);   // never half a character
        EXPECT_EQ(TSGLib::CharsToBytes(s, 3, 6, true), 5);
        // Nine characters are asked of a text that has four, so the result stops at the byte limit
        // of 6.
        EXPECT_EQ(TSGLib::CharsToBytes(s, 9, 6, true), 6);
        EXPECT_EQ(TSGLib::CharsToBytes(s, 0, 6, false), 0);
        EXPECT_EQ(TSGLib::BytesToChars(s, 0, 6), 0);
    }
    {
        DbcsScope scope(false);
        EXPECT_EQ(TSGLib::BytesToChars(s, 6, 6), 6);
        EXPECT_EQ(TSGLib::CharsToBytes(s, 1, 6, true), 1);
    }
}

TEST(GDMbcs, WordMovement)
{
    DbcsScope scope(true);
    struct Case {
        const char* text;
        Integer from;
        Integer next;   // NextWordLength(from)
        Integer prevEnd;
        Integer prev;   // PrevWordLength(prevEnd)
    };
    // In the first row, going forward from 0 passes "ab" and two blanks, 4 bytes, while going back
    // from 6 passes only "cd", 2 bytes. In the second, going back from 5 passes three blanks and
    // then the word, 5 bytes.
    const Case cases[] = {
        {"ab  cd", 0, 4, 6, 2},
        {"ab \t cd", 0, 5, 5, 5},        // blanks and a tab after the word
        {"ab\r\ncd", 0, 4, 4, 4},        // a line break counts as a non-word character
        {"中文 ab", 0, 5, 4, 4},          // double-byte characters make a word
        {"x  中文", 1, 2, 7, 4},
        {"", 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TSGLib::NextWordLength(c.text, c.from), c.next) << c.text;
        EXPECT_EQ(TSGLib::PrevWordLength(c.text, c.prevEnd), c.prev) << c.text;
    }
    // These return byte indexes, not lengths, and a tab counts as a blank.
    EXPECT_EQ(TSGLib::FindLastBlank("a b\tc", 5), 3);
    EXPECT_EQ(TSGLib::FindPrevWordChar("ab  ", 4), 1);
    EXPECT_EQ(TSGLib::FindPrevWordChar("  ", 2), -1);
    EXPECT_EQ(TSGLib::SkipBlanks(" \tx", 3), 2);
}

TEST(GDMbcs, IntegerHelpers)
{
    EXPECT_EQ(IntMax(3, -4), 3);
    EXPECT_EQ(IntMin(3, -4), -4);
    EXPECT_EQ(IntSign(-7), -1);
    EXPECT_EQ(IntSign(0), 0);
    Integer a = 1, b = 2;
    SwapInt(a, b);
    EXPECT_EQ(a, 2);
    TGridRect r = MakeGridRect(1, 2, 3, 4);
    // Both corners of a grid rectangle belong to it, unlike the right and bottom edges of a pixel
    // rectangle.
    EXPECT_TRUE(CoordInRect({3, 4}, r));
    EXPECT_TRUE(CoordInRect({1, 2}, r));
    EXPECT_FALSE(CoordInRect({4, 4}, r));
}

} // namespace

#include "app/Base64.h"

#include <gtest/gtest.h>

namespace {

struct Base64Case {
    const char* plain;
    const char* encoded;
};

// Known pairs, both directions: the padding forms, a value of the configuration file and
// a Chinese text in code page 936 ("收银员" is CA D5 D2 F8 D4 B1).
TEST(AppBase64, EncodesAndDecodesKnownPairs)
{
    const Base64Case cases[] = {
        {"", ""},
        {"a", "YQ=="},
        {"ab", "YWI="},
        {"abc", "YWJj"},
        {"sqlite:Data", "c3FsaXRlOkRhdGE="},
        {"KVDEMO", "S1ZERU1P"},
        {"\xCA\xD5\xD2\xF8\xD4\xB1", "ytXS+NSx"},
        {"\xFF\xFE\xFD", "//79"},
    };
    for (const Base64Case& c : cases) {
        EXPECT_EQ(Base64Encode(c.plain), c.encoded) << c.plain;
        EXPECT_EQ(Base64Decode(c.encoded), c.plain) << c.encoded;
    }
}

TEST(AppBase64, ChineseTextSurvivesByteForByte)
{
    const String text = "收银员李伟，密码：８８８";   // code page 936 bytes of the literal
    String all;
    for (int b = 0; b < 256; ++b)
        all += char(b);
    EXPECT_EQ(Base64Decode(Base64Encode(text)), text);
    EXPECT_EQ(Base64Decode(Base64Encode(all)), all);
}

TEST(AppBase64, DecodesOnlyWholeGroupsAndHonoursPaddingAnywhere)
{
    const Base64Case cases[] = {
        {"", "YWJ"},          // shorter than one group
        {"abc", "YWJjZG"},    // six characters: only the first four count
        {"a", "YQ=="},
        {"aab", "YQ==YWI="},  // padding in the first group ends that group only
    };
    for (const Base64Case& c : cases)
        EXPECT_EQ(Base64Decode(c.encoded), c.plain) << c.encoded;
}

TEST(AppBase64, MalformedTextDecodesToNothing)
{
    for (const char* text : {"YW J", "YWJj\r\nYWJj", "YW*j", "????", "YWJj YWJj"})
        EXPECT_EQ(Base64Decode(text), String()) << text;
}

TEST(AppBase64, BufferFormsReportTheirLengths)
{
    char out[8] = {};
    const Byte in[] = {'a', 'b'};
    EXPECT_EQ(Base64EncodeBuf(in, out, 2), 4);
    EXPECT_EQ(String(out, 4), "YWI=");
    Byte bytes[6] = {};
    EXPECT_EQ(Base64DecodeBuf("YWJjYQ==", bytes, 8), 4);
    EXPECT_EQ(String(reinterpret_cast<char*>(bytes), 4), "abca");
}

} // namespace

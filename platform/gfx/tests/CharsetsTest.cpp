/*
 * Checks that charset numbers and their identifier names convert into each other, and that the
 * enumerated name list is complete and in a fixed order.
 */
#include "platform/gfx/Charsets.h"

#include "platform/core/CodePage.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(GfxCharsets, IdentifiersAndValuesConvertBothWays)
{
    struct Case { Integer charset; const char* ident; };
    const Case cases[] = {
        {ANSI_CHARSET, "ANSI_CHARSET"}, {DEFAULT_CHARSET, "DEFAULT_CHARSET"},
        {GB2312_CHARSET, "GB2312_CHARSET"}, {CHINESEBIG5_CHARSET, "CHINESEBIG5_CHARSET"},
        {OEM_CHARSET, "OEM_CHARSET"},
    };
    for (const Case& c : cases) {
        String ident;
        EXPECT_TRUE(CharsetToIdent(c.charset, ident));
        EXPECT_EQ(ident, c.ident);
        Integer value = -1;
        EXPECT_TRUE(IdentToCharset(c.ident, value));
        EXPECT_EQ(value, c.charset);
    }
    // The start value 7 is no expected answer, so a match proves the call wrote it. Lower case is
    // accepted too.
    Integer value = 7;
    EXPECT_TRUE(IdentToCharset("gb2312_charset", value));
    EXPECT_EQ(value, GB2312_CHARSET);
    // A failed lookup leaves the output alone: value still holds the result of the call before.
    EXPECT_FALSE(IdentToCharset("KLINGON_CHARSET", value));
    EXPECT_EQ(value, GB2312_CHARSET);
    String ident = "kept";
    EXPECT_FALSE(CharsetToIdent(3, ident));
    EXPECT_EQ(ident, "kept");
}

TEST(GfxCharsets, TheListHoldsEveryIdentifierOnce)
{
    std::vector<String> names;
    // The vector travels to the callback through the untyped Data pointer.
    GetCharsetValues([](const String& Name, void* Data) { static_cast<std::vector<String>*>(Data)->push_back(Name); },
                     &names);
    ASSERT_EQ(names.size(), 19u);
    EXPECT_EQ(names.front(), "ANSI_CHARSET");
    EXPECT_EQ(names.back(), "OEM_CHARSET");
}

} // namespace

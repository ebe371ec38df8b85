// The printer layer's paper tables: numbers, sizes and names from the library texts.
#include "report2/printers/R2_Printer.h"

#include <gtest/gtest.h>

namespace {

TEST(Report2Papers, TheBuiltInTableAndTheExtraPapers)
{
    const auto& table = R2PaperTable();
    ASSERT_EQ(table.size(), 67u);
    EXPECT_EQ(table.front().Typ, 1);
    EXPECT_EQ(table.front().Name, "Letter, 8 1/2 x 11\"");
    EXPECT_EQ(table[46].Typ, 47);
    EXPECT_EQ(table[47].Typ, 50);   // no 48 and 49
    EXPECT_EQ(table.back().Typ, 256);
    EXPECT_EQ(table.back().Name, "自定义");

    Integer width = -1, height = -1;
    StandardPaperSize(9, width, height);
    EXPECT_EQ(width * 10000 + height, 2100 * 10000 + 2970);
    StandardPaperSize(48, width, height);
    EXPECT_EQ(width + height, 0);
    EXPECT_EQ(StandardPaperName(9), "A4 210 x 297 mm");
    EXPECT_EQ(StandardPaperName(256), "自定义大小");
    EXPECT_EQ(StandardPaperName(999), "Unknown");
    EXPECT_EQ(CustomPaperSizeName(2105, 2979), "210 x 297 mm");

    const auto& extras = R2ExtraPapers();
    ASSERT_EQ(extras.size(), 5u);
    EXPECT_EQ(extras.front().Typ, 800);
    EXPECT_EQ(extras.front().Name, "16开(18.4 x 26 厘米)");
    EXPECT_EQ(extras.back().Name, "窄行连续纸");
    EXPECT_EQ(extras.back().X * 10000 + extras.back().Y, 2159 * 10000 + 2794);
}

}  // namespace

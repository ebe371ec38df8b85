#include "platform/core/LargeBuffers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>

namespace {

// A surface keeps its contents as it grows into the size that takes huge pages and
// shrinks out of it again, to its last pixel.
TEST(LargeBuffers, ContentsSurviveGrowingIntoHugePagesAndShrinkingOutOfThem)
{
    plat::LargeVector<uint32_t> pixels(1000, 0xFFFFFFu);
    std::iota(pixels.begin(), pixels.end(), 7u);
    const size_t large = 3 * plat::kHugePageBytes / sizeof(uint32_t) + 12345;
    pixels.resize(large, 0xABCDEFu);
    for (uint32_t i = 0; i < 1000; ++i) ASSERT_EQ(pixels[i], 7u + i);
    EXPECT_EQ(pixels[1000], 0xABCDEFu);
    EXPECT_EQ(pixels[large / 2], 0xABCDEFu);
    EXPECT_EQ(pixels.back(), 0xABCDEFu);
    pixels.back() = 1;
    plat::LargeVector<uint32_t> moved = std::move(pixels);
    EXPECT_EQ(moved.back(), 1u);
    moved.resize(10);
    moved.shrink_to_fit();
    ASSERT_EQ(moved.size(), 10u);
    for (uint32_t i = 0; i < 10; ++i) EXPECT_EQ(moved[i], 7u + i);
}

} // namespace

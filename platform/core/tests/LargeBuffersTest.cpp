#include "platform/core/LargeBuffers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <numeric>
#include <sstream>
#include <string>

#include <unistd.h>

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

// The flags of the mapping holding Address, as /proc/self/smaps lists them.
std::string MappingFlags(const void* Address)
{
    std::ifstream smaps("/proc/self/smaps");
    const auto at = reinterpret_cast<std::uintptr_t>(Address);
    bool inside = false;
    for (std::string line; std::getline(smaps, line);) {
        std::uintptr_t from = 0, to = 0;
        char dash = 0;
        std::istringstream range(line);
        if (range >> std::hex >> from >> dash >> to && dash == '-') inside = from <= at && at < to;
        else if (inside && line.rfind("VmFlags:", 0) == 0) return line;
    }
    return {};
}

bool KernelGivesHugePagesOnRequest()
{
    std::ifstream mode("/sys/kernel/mm/transparent_hugepage/enabled");
    std::string text;
    std::getline(mode, text);
    return text.find("[always]") != std::string::npos || text.find("[madvise]") != std::string::npos;
}

// After UseHugePagesForHeap a block of megabytes comes from the heap, inside the step
// it advised for huge pages, not from a mapping of its own; and the heap serves to its
// last byte.
TEST(LargeBuffers, TheHeapTakesHugePagesAndKeepsBlocksOfMegabytes)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizer's allocator takes no malloc tuning";
#endif
    plat::UseHugePagesForHeap();
    const size_t bytes = size_t(8) << 20;
    char* block = static_cast<char*>(std::malloc(bytes));
    ASSERT_NE(block, nullptr);
    EXPECT_LE(block + bytes, static_cast<char*>(sbrk(0)));
    if (KernelGivesHugePagesOnRequest()) {
        EXPECT_NE(MappingFlags(block + bytes / 2).find(" hg"), std::string::npos);
    }
    std::memset(block, 0x5A, bytes);
    EXPECT_EQ(block[bytes - 1], 0x5A);
    std::free(block);
}

} // namespace

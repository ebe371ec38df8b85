/*
 * Checks that files built into the program are found by relative name with their bytes unchanged,
 * zero and non-ASCII bytes included.
 */
#include "platform/core/Embedded.h"

#include <gtest/gtest.h>

std::span<const plat::EmbeddedFile> CoreTestEmbeddedFiles();

TEST(Embedded, FilesKeepTheirBytesAndRelativeNames)
{
    auto files = CoreTestEmbeddedFiles();
    ASSERT_EQ(files.size(), 2u);
    const plat::EmbeddedFile* a = plat::FindEmbedded(files, "a.txt");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->Text(), "hello");
    // A zero byte follows the counted data and is not part of size.
    EXPECT_EQ(a->data[a->size], 0);
    const plat::EmbeddedFile* b = plat::FindEmbedded(files, "sub/b.bin");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(std::string_view(reinterpret_cast<const char*>(b->data), b->size),
              std::string_view("\x00\xff\xe4\xb8\xad", 5));
    EXPECT_EQ(plat::FindEmbedded(files, "missing"), nullptr);
}

/*
 * Hashes a few fixed texts and compares each result, as lowercase hex, with its known digest.
 */
#include "platform/core/Sha256.h"

#include <gtest/gtest.h>

// The FIPS 180-4 example digests, the empty text and a text across two blocks.
TEST(Sha256, KnownDigests)
{
    // The 56-byte text needs a second block just for padding: 56 + 1 + 8 = 65 bytes, one over 64.
    const struct {
        String data;
        const char* hex;
    } cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {String(1000, 'a'), "41edece42d63e8d9bf515a9ba6932e1c20cbc9f5a5d134645adb5db1b9737ea3"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Sha256Hex(c.data), c.hex) << c.data.size();
}

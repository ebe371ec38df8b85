// Deterministic damage for the tests of file readers: mutations of a valid file (cut
// short, bits flipped, bytes and 32-bit fields set to boundary values, runs of noise)
// drawn from a fixed sequence, so every run makes the same ones and a failure names its
// round.
#pragma once

#include "platform/core/Types.h"

#include <vector>

namespace plat::test {

// xorshift: the same numbers from the same seed.
struct MutationRng {
    uint64_t s;
    uint32_t Next()
    {
        s ^= s << 13;
        s ^= s >> 7;
        s ^= s << 17;
        return uint32_t(s >> 16);
    }
    size_t Below(size_t n) { return n ? Next() % n : 0; }
};

std::vector<Byte> Mutate(const std::vector<Byte>& seed, MutationRng& rng);

} // namespace plat::test

#include "platform/gfx/testing/Mutations.h"

namespace plat::test {

std::vector<Byte> Mutate(const std::vector<Byte>& seed, MutationRng& rng)
{
    std::vector<Byte> d = seed;
    switch (rng.Below(5)) {
    case 0:   // cut short
        d.resize(rng.Below(d.size()));
        break;
    case 1:   // a few bytes flipped
        for (size_t n = 1 + rng.Below(4); n && !d.empty(); --n) d[rng.Below(d.size())] ^= Byte(1u << rng.Below(8));
        break;
    case 2: {   // a byte set to a boundary value
        static const Byte values[] = {0x00, 0x01, 0x7F, 0x80, 0xFE, 0xFF};
        if (!d.empty()) d[rng.Below(d.size())] = values[rng.Below(6)];
        break;
    }
    case 3: {   // a 32-bit field set to an extreme value (sizes, offsets, counts)
        static const uint32_t values[] = {0, 1, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF, 0x10000, 0xFFFF};
        if (d.size() >= 4) {
            size_t at = rng.Below(d.size() - 3);
            uint32_t v = values[rng.Below(7)];
            for (int i = 0; i < 4; ++i) d[at + size_t(i)] = Byte(v >> (8 * i));
        }
        break;
    }
    default:   // a run of bytes overwritten with noise
        if (!d.empty()) {
            size_t at = rng.Below(d.size());
            for (size_t n = 1 + rng.Below(16); n && at < d.size(); --n, ++at) d[at] = Byte(rng.Next());
        }
        break;
    }
    return d;
}

} // namespace plat::test

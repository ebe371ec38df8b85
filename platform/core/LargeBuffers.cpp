#include "platform/core/LargeBuffers.h"

#include <cstdint>

#include <sys/mman.h>

namespace plat {

void AdviseHugePages(void* Buffer, std::size_t Bytes) noexcept
{
    const std::uintptr_t from = reinterpret_cast<std::uintptr_t>(Buffer);
    const std::uintptr_t start = (from + kHugePageBytes - 1) / kHugePageBytes * kHugePageBytes;
    const std::uintptr_t end = (from + Bytes) / kHugePageBytes * kHugePageBytes;
    // Advice only: a kernel without huge pages, or with them off, refuses or ignores it.
    if (end > start) madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
}

} // namespace plat

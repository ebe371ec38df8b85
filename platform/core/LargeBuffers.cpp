#include "platform/core/LargeBuffers.h"

#include <cstdint>
#include <cstdlib>

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

namespace plat {

void AdviseHugePages(void* Buffer, std::size_t Bytes) noexcept
{
    const std::uintptr_t from = reinterpret_cast<std::uintptr_t>(Buffer);
    const std::uintptr_t start = (from + kHugePageBytes - 1) / kHugePageBytes * kHugePageBytes;
    const std::uintptr_t end = (from + Bytes) / kHugePageBytes * kHugePageBytes;
    // Advice only: a kernel without huge pages, or with them off, refuses or ignores it.
    if (end > start) madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
}

void UseHugePagesForHeap() noexcept
{
    constexpr std::size_t kStep = std::size_t(32) << 20;
    // Setting the pad ends glibc's own rise of the size from which blocks are mapped
    // apart; the threshold is set where that rise would end.
    if (mallopt(M_TOP_PAD, int(kStep)) != 1 || mallopt(M_MMAP_THRESHOLD, int(kStep)) != 1) return;
    // The advice covers the free space on top of the heap, a step of it at least: a block
    // of half a step is taken from there (the heap growing a step first when the top holds
    // less) and given back. Growths later on, past the step, go without advice.
    const std::size_t top = mallinfo2().keepcost;
    char* const end = static_cast<char*>(sbrk(0));
    if (top >= kStep) {
        AdviseHugePages(end - top, top);
        return;
    }
    void* block = std::malloc(kStep / 2);
    if (!block) return;
    char* const from = static_cast<char*>(block);
    char* const to = static_cast<char*>(sbrk(0));
    if (to > from && std::size_t(to - from) <= 2 * kStep) AdviseHugePages(from, std::size_t(to - from));
    std::free(block);
}

} // namespace plat

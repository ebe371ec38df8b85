// Storage for buffers of megabytes that live long (the surfaces of top-level windows):
// taken from the heap as usual, then the whole 2 MB blocks inside one are marked for huge
// pages, so that the kernel can fill them with a few 2 MB pages instead of one page fault
// per 4 KB. A screen-sized surface costs thousands of faults otherwise, a good part of a
// large window's first showing. Where the system gives no huge pages the advice is ignored.
// The programs ask the same of their whole heap at start (UseHugePagesForHeap).
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace plat {

// The size of the blocks that can take a huge page.
inline constexpr std::size_t kHugePageBytes = std::size_t(2) << 20;

// Marks the whole huge-page blocks within Bytes from Buffer for huge pages.
void AdviseHugePages(void* Buffer, std::size_t Bytes) noexcept;

// The same for the heap, for programs that make their windows and objects at start: many
// thousands of small blocks, each fresh 4 KB of heap a page fault. The heap then grows in
// steps of 32 MB, advised as they come, and keeps blocks up to that size instead of
// giving each its own mapping (whose pages would be fresh at every use). Called first
// thing in main, before any other thread starts.
void UseHugePagesForHeap() noexcept;

template <class T>
class LargeBufferAllocator {
public:
    using value_type = T;

    LargeBufferAllocator() noexcept = default;
    template <class U>
    LargeBufferAllocator(const LargeBufferAllocator<U>&) noexcept {}

    T* allocate(std::size_t n)
    {
        T* p = std::allocator<T>().allocate(n);
        // From two blocks' size up a buffer holds a whole block wherever it starts.
        if (n * sizeof(T) >= 2 * kHugePageBytes) AdviseHugePages(p, n * sizeof(T));
        return p;
    }
    void deallocate(T* p, std::size_t n) noexcept { std::allocator<T>().deallocate(p, n); }

    template <class U>
    bool operator==(const LargeBufferAllocator<U>&) const noexcept { return true; }
};

template <class T>
using LargeVector = std::vector<T, LargeBufferAllocator<T>>;

} // namespace plat

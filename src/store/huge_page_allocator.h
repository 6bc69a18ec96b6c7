#pragma once

#include <cstddef>
#include <cstdlib>
#include <new>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace tj {

// An allocator for large buffers that are filled once, front to back (a whole journal's trades):
// from 2 MiB on, the memory is aligned to and marked for huge pages, so filling it takes a page
// fault per 2 MiB instead of one per 4 KiB. Elsewhere it is plain malloc.
template <typename T> struct HugePageAllocator
{
    using value_type = T;
    static constexpr std::size_t kHugePage = std::size_t(2) << 20;

    HugePageAllocator() = default;
    template <typename U> HugePageAllocator(const HugePageAllocator<U> &) {}

    T *allocate(std::size_t count)
    {
        const std::size_t bytes = count * sizeof(T);
        void *memory = nullptr;
        if (bytes >= kHugePage) {
            const std::size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
            memory = std::aligned_alloc(kHugePage, rounded);
#ifdef __linux__
            if (memory)
                madvise(memory, rounded, MADV_HUGEPAGE);
#endif
        } else {
            memory = std::malloc(bytes);
        }
        if (!memory)
            throw std::bad_alloc();
        return static_cast<T *>(memory);
    }
    void deallocate(T *memory, std::size_t)
    {
        std::free(memory);
    }

    template <typename U> bool operator==(const HugePageAllocator<U> &) const
    {
        return true;
    }
};

} // namespace tj

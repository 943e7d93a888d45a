#pragma once
// An allocator for large buffers that are filled whole right after they are
// made (the rows of a list built at once): a buffer of a huge page or more
// is mapped on its own, aligned, with the huge-page hint, so that filling it
// takes one page fault per 2 MB instead of 512.  Where the first touch of a
// small page is dear (a virtual machine, memory under pressure) those faults
// are most of what filling a fresh buffer costs.  Smaller buffers come from
// the heap as usual.

#include "base/AlignedMapping.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>

#include <sys/mman.h>

template <class T>
class THugePageAllocator {
public:
    using value_type = T;

    THugePageAllocator() = default;
    template <class U>
    THugePageAllocator(const THugePageAllocator<U> &) noexcept
    {}

    T *allocate(std::size_t n)
    {
        if (n > SIZE_MAX / sizeof(T))
            throw std::bad_array_new_length();
        const std::size_t bytes = n * sizeof(T);
        if (!Mapped(bytes))
            return std::allocator<T>().allocate(n);
        void *first = MapHugeAligned(RoundedUp(bytes));
        AdviseHugePages(first, RoundedUp(bytes));
        return static_cast<T *>(first);
    }

    void deallocate(T *items, std::size_t n) noexcept
    {
        const std::size_t bytes = n * sizeof(T);
        if (!Mapped(bytes))
            std::allocator<T>().deallocate(items, n);
        else
            munmap(items, RoundedUp(bytes));
    }

    friend bool operator==(const THugePageAllocator &, const THugePageAllocator &) { return true; }

private:
    static bool Mapped([[maybe_unused]] std::size_t bytes)
    {
#ifdef MV_ADDRESS_SANITIZER
        return false; // the sanitizer checks heap blocks only
#else
        return bytes >= HugePageBytes;
#endif
    }

    static std::size_t RoundedUp(std::size_t bytes) { return (bytes + HugePageBytes - 1) & ~(HugePageBytes - 1); }
};

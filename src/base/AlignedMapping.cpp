#include "base/AlignedMapping.h"

#include <cstdint>
#include <new>

#include <sys/mman.h>
#include <unistd.h>

void *MapHugeAligned(std::size_t bytes)
{
    // The extra huge page leaves room for an aligned start wherever the system places the area.
    void *area = mmap(nullptr, bytes + HugePageBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (area == MAP_FAILED)
        throw std::bad_alloc();
    const auto start = reinterpret_cast<std::uintptr_t>(area);
    // Rounds up to the boundary: an area starting 1 MB past one moves up by 1 MB, so 1 MB is cut
    // off in front and 1 MB behind.
    const std::uintptr_t aligned = (start + HugePageBytes - 1) & ~std::uintptr_t(HugePageBytes - 1);
    if (aligned > start)
        munmap(area, aligned - start);
    if (const std::uintptr_t tail = start + HugePageBytes - aligned; tail > 0)
        munmap(reinterpret_cast<void *>(aligned + bytes), tail);
    return reinterpret_cast<void *>(aligned);
}

void AdviseHugePages([[maybe_unused]] void *first, [[maybe_unused]] std::size_t bytes)
{
#ifdef MADV_HUGEPAGE
    (void)madvise(first, bytes, MADV_HUGEPAGE);
#endif
}

void DiscardPages(void *first, std::size_t bytes)
{
    const auto page = std::uintptr_t(::sysconf(_SC_PAGESIZE));
    const auto at = reinterpret_cast<std::uintptr_t>(first);
    // The start rounds up and the end down, so neighbours sharing an edge page keep their data.
    // With 4096-byte pages, 0x1800 to 0x3800 gives up only 0x2000 to 0x3000.
    const std::uintptr_t start = (at + page - 1) & ~(page - 1);
    const std::uintptr_t end = (at + bytes) & ~(page - 1);
    if (end > start)
        (void)madvise(reinterpret_cast<void *>(start), end - start, MADV_DONTNEED);
}

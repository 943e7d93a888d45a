#pragma once
// Memory straight from the system, outside the heap, aligned to its own
// huge-page-sized boundary: the event pools' chunks and the large buffers
// that are filled whole at once.  Under the address sanitizer callers take
// heap blocks instead (its leak checker looks for pointers only there).

#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#define MV_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MV_ADDRESS_SANITIZER 1
#endif
#endif

// The alignment and the size of a huge page on the machines we run on.
constexpr std::size_t HugePageBytes = std::size_t(2) << 20;

// Bytes (a multiple of HugePageBytes) starting on a HugePageBytes boundary;
// throws std::bad_alloc when the system has no room.  Given back with
// munmap.  The alignment neither wastes nor splits heap space: a huge page
// more than asked for is mapped and the parts outside the aligned run are
// given back at once.
void *MapHugeAligned(std::size_t bytes);

// Asks for huge pages under a mapped run.  Advice only: where huge pages are
// off, the run stays on small ones.
void AdviseHugePages(void *first, std::size_t bytes);

// Gives the pages lying wholly inside the run back to the system; they read
// as zeros when next touched.  For memory from MapHugeAligned.
void DiscardPages(void *first, std::size_t bytes);

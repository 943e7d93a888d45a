// Large buffers built whole at once lie on 2 MB boundaries (so that the
// huge-page hint can take effect); small ones come from the heap; the
// contents survive the buffer's growth either way.

#include "base/THugePageAllocator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace huge_page_allocator_test {

namespace {

struct TRecord {
    uint64_t Key;
    uint64_t Value[7];
};

using TRecords = std::vector<TRecord, THugePageAllocator<TRecord>>;

constexpr std::size_t HugeBytes = HugePageBytes;

bool OnHugeBoundary(const void *p) { return reinterpret_cast<std::uintptr_t>(p) % HugeBytes == 0; }

} // namespace

TEST(HugePageAllocator, BuffersOfTwoMegabytesAndMoreStartOnAHugePageAndKeepTheirContents)
{
#ifdef MV_ADDRESS_SANITIZER
    GTEST_SKIP() << "under the address sanitizer every buffer comes from the heap";
#endif
    const std::size_t perPage = HugeBytes / sizeof(TRecord);
    struct TCase {
        std::size_t Records;
        bool Huge;
    };
    const TCase cases[] = {{1, false}, {perPage - 1, false}, {perPage, true}, {3 * perPage + 5, true}};
    for (const TCase &c : cases) {
        TRecords records;
        records.reserve(c.Records);
        if (c.Huge) {
            EXPECT_TRUE(OnHugeBoundary(records.data())) << c.Records;
        }
        for (std::size_t i = 0; i < c.Records; ++i)
            records.push_back({i, {i * 3}});
        // Grown past its room: moved into a larger buffer whole.
        records.push_back({c.Records, {}});
        for (std::size_t i = 0; i < c.Records; ++i)
            ASSERT_EQ(records[i].Key, i);
        EXPECT_EQ(records[c.Records / 2].Value[0], c.Records / 2 * 3);
    }
}

} // namespace huge_page_allocator_test

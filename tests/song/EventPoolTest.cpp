// The event pools' chunks: a reader that knows the size of what it reads
// gets the chunks of a big song at once, on huge pages; a small song keeps
// ordinary pages; a closed song's slots serve the next one.

#include "../common/ResidentBytes.h"
#include "song/TEventPool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <unistd.h>
#include <vector>

namespace event_pool_test {

namespace {

// Each test fills a pool of its own, so that what others left there does
// not count.
template <int N>
struct TProbe {
    uint64_t A = N;
    uint64_t B = 0;
};

template <class T>
struct TCounts {
    std::size_t Mapped = TEventPool<T>::MappedChunks();
    std::size_t Huge = TEventPool<T>::HugeChunks();
};

template <class T>
std::vector<T *> Take(std::size_t count)
{
    std::vector<T *> nodes;
    nodes.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        nodes.push_back(new (TEventPool<T>::Allocate()) T);
    return nodes;
}

template <class T>
void Give(std::vector<T *> &nodes)
{
    for (T *node : nodes) {
        node->~T();
        TEventPool<T>::Release(node);
    }
    nodes.clear();
}

// A thread keeps a few slots of its own; the counts below leave room for
// them.
constexpr std::size_t Slack = 256;

} // namespace

#ifdef MV_ADDRESS_SANITIZER
#define MV_SKIP_WITHOUT_MAPPING() GTEST_SKIP() << "under the address sanitizer the chunks come from the heap"
#else
#define MV_SKIP_WITHOUT_MAPPING() (void)0
#endif

TEST(EventPool, ReservationsBelowAChunkMapNothingLargerOnesMapAllAtOnceWithTheHint)
{
    MV_SKIP_WITHOUT_MAPPING();
    using T = TProbe<1>;
    const std::size_t chunk = TEventPool<T>::ChunkSlots();
    struct TCase {
        std::size_t Slots;
        std::size_t Chunks;
    };
    // Each case reserves on top of the ones before, none of them used.
    const TCase cases[] = {{1, 0}, {chunk - 1, 0}, {chunk, 1}, {5 * chunk / 2, 2}, {2 * chunk, 0}, {6 * chunk, 3}};
    for (const TCase &c : cases) {
        const TCounts<T> before;
        TEventPool<T>::Reserve(c.Slots);
        const TCounts<T> after;
        EXPECT_EQ(after.Mapped - before.Mapped, c.Chunks) << c.Slots;
        EXPECT_EQ(after.Huge - before.Huge, c.Chunks) << c.Slots;
    }
}

TEST(EventPool, AReadFillsItsReservationAndTheChunkBegunBeforeWithoutMappingMore)
{
    MV_SKIP_WITHOUT_MAPPING();
    using T = TProbe<2>;
    const std::size_t chunk = TEventPool<T>::ChunkSlots();
    // A small song begins the first chunk on ordinary pages.
    std::vector<T *> small = Take<T>(100);
    const TCounts<T> begun;
    EXPECT_EQ(begun.Huge, 0u);
    EXPECT_EQ(begun.Mapped, 1u);
    // The begun chunk's rest counts: two chunks more are mapped.
    const std::size_t song = 3 * chunk - 100 - Slack;
    TEventPool<T>::Reserve(song);
    const TCounts<T> reserved;
    EXPECT_EQ(reserved.Mapped, 3u);
    EXPECT_EQ(reserved.Huge, 2u);
    // Every slot that was there is used before a new chunk is mapped.
    std::vector<T *> big = Take<T>(song);
    EXPECT_EQ(TEventPool<T>::MappedChunks(), 3u);
    // The nodes are sound: each holds what it was made with.
    for (const T *node : big)
        ASSERT_EQ(node->A, 2u);
    Give(big);
    Give(small);
}

TEST(EventPool, AClosedSongsSlotsServeTheNextAndAGrowingPoolTakesHugePages)
{
    MV_SKIP_WITHOUT_MAPPING();
    using T = TProbe<3>;
    const std::size_t chunk = TEventPool<T>::ChunkSlots();
    // Grown without a reservation: the first chunk on ordinary pages, the
    // later ones of a pool that fills a chunk with the hint.
    std::vector<T *> first = Take<T>(3 * chunk);
    const TCounts<T> grown;
    EXPECT_EQ(grown.Mapped, 3u);
    EXPECT_EQ(grown.Huge, 2u);
    Give(first);
    // The next song of that size finds its slots free.
    TEventPool<T>::Reserve(3 * chunk - Slack);
    std::vector<T *> next = Take<T>(3 * chunk - Slack);
    EXPECT_EQ(TEventPool<T>::MappedChunks(), grown.Mapped);
    Give(next);
}

TEST(EventPool, GenerationsStillTellAFreedNodeAfterAReservation)
{
    using T = TProbe<4>;
    std::vector<T *> nodes = Take<T>(10);
    TEventRef<T> ref(nodes[5]);
    TEventPool<T>::Reserve(2 * TEventPool<T>::ChunkSlots());
    std::vector<T *> more = Take<T>(1000);
    EXPECT_TRUE(ref.Alive());
    Give(nodes);
    EXPECT_FALSE(ref.Alive());
    Give(more);
}

TEST(EventPool, ChunksWhoseSlotsAreAllFreeGoBackToTheSystemAndServeAgain)
{
    MV_SKIP_WITHOUT_MAPPING();
    using T = TProbe<5>;
    const std::size_t chunk = TEventPool<T>::ChunkSlots();
    std::vector<T *> nodes = Take<T>(4 * chunk);
    TEventRef<T> ref(nodes[chunk + 7]);
    const std::size_t filled = ResidentBytes();
    Give(nodes);
    EXPECT_FALSE(ref.Alive());
    EXPECT_GE(TEventPool<T>::DiscardFreeChunks(), 3u);
    const std::size_t discarded = filled - std::min(filled, ResidentBytes());
    EXPECT_GT(discarded, 3 * HugePageBytes / 2) << "the slots' pages went back";
    // A freed node still reads as freed: its generation stayed.
    EXPECT_FALSE(ref.Alive());
    // The slots serve the next song without new chunks.
    const std::size_t mapped = TEventPool<T>::MappedChunks();
    std::vector<T *> again = Take<T>(4 * chunk - Slack);
    EXPECT_EQ(TEventPool<T>::MappedChunks(), mapped);
    for (const T *node : again)
        ASSERT_EQ(node->A, 5u);
    Give(again);
}

// A cancelled read's song is freed whole: the program goes back to about
// its size before the read.  The slots' pages, their generations and the
// free store's addresses of them (together most of what a song took) all
// go back, the begun chunk's never used rest counted as free.  Each slot
// served again has a generation no reference of before has.
TEST(EventPool, ASongFreedWholeLeavesNeitherSlotsGenerationsNorFreeAddressesResident)
{
    MV_SKIP_WITHOUT_MAPPING();
    using T = TProbe<6>;
    const std::size_t chunks = 8;
    const std::size_t slots = chunks * TEventPool<T>::ChunkSlots() - Slack;
    std::vector<T *> nodes = Take<T>(slots);
    std::vector<TEventRef<T>> refs;
    for (std::size_t i = 0; i < slots; i += 997)
        refs.emplace_back(nodes[i]);
    refs.emplace_back(nodes.back());
    Give(nodes);
    nodes.shrink_to_fit();
    const std::size_t filled = ResidentBytes();
    EXPECT_GE(TEventPool<T>::DiscardFreeChunks(), chunks - 1);
    const std::size_t discarded = filled - std::min(filled, ResidentBytes());
    const std::size_t perSlot = sizeof(T) + sizeof(uint32_t) + sizeof(void *);
    EXPECT_GT(discarded, slots * perSlot * 9 / 10) << "of " << slots * perSlot << " bytes";
    for (const TEventRef<T> &ref : refs)
        ASSERT_FALSE(ref.Alive());
    // The chunks serve the next song, none mapped anew.
    const std::size_t mapped = TEventPool<T>::MappedChunks();
    std::vector<T *> again = Take<T>(slots);
    EXPECT_EQ(TEventPool<T>::MappedChunks(), mapped);
    for (const T *node : again)
        ASSERT_EQ(node->A, 6u);
    for (const TEventRef<T> &ref : refs)
        ASSERT_FALSE(ref.Alive()) << "a freed node's reference resolves to a newer node";
    for (std::size_t i = 0; i < again.size(); i += 997)
        ASSERT_TRUE(TEventRef<T>(again[i]).Alive());
    Give(again);
}

} // namespace event_pool_test

// A song-sized event store: 1,000,000 notes (a note-on and a note-off each)
// spread over 64 parts, built once in tick order and once in random order;
// then 1,000,000 tick searches at random ticks and a walk over every entry
// in tick order.  Prints time per operation and resident memory per note.
#include "song/TMidiCounterColl.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <random>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int Parts = 64;
constexpr int Notes = 1000000;
constexpr int NotesPerPart = Notes / Parts;
constexpr int Step = 24;    // a sixteenth at 96 ticks per quarter
constexpr int Length = 20;  // note-off before the next note-on

double NsPer(Clock::duration d, double n)
{
    return double(std::chrono::duration_cast<std::chrono::nanoseconds>(d).count()) / n;
}

long ResidentBytes()
{
    std::ifstream f("/proc/self/statm");
    long pages = 0, resident = 0;
    f >> pages >> resident;
    return resident * sysconf(_SC_PAGESIZE);
}

struct TNote {
    int32_t Tick;
    uint8_t Key;
};

} // namespace

int main()
{
    std::mt19937 rng(12345);
    std::vector<TNote> notes(NotesPerPart);
    for (int i = 0; i < NotesPerPart; ++i)
        notes[std::size_t(i)] = {i * Step, uint8_t(36 + rng() % 48)};

    // In tick order.
    const long before = ResidentBytes();
    std::vector<std::unique_ptr<TNoteCounterColl>> sorted;
    auto t0 = Clock::now();
    for (int p = 0; p < Parts; ++p) {
        auto l = std::make_unique<TNoteCounterColl>();
        for (const TNote &n : notes) {
            l->InsertEvent(n.Tick, 0x90, n.Key, 100);
            l->InsertEvent(n.Tick + Length, 0x80, n.Key, 64);
        }
        sorted.push_back(std::move(l));
    }
    const auto sortedTime = Clock::now() - t0;
    const long after = ResidentBytes();

    // Random tick order: the same notes, shuffled.
    std::vector<TNote> shuffled = notes;
    std::vector<std::unique_ptr<TNoteCounterColl>> random;
    t0 = Clock::now();
    for (int p = 0; p < Parts; ++p) {
        std::shuffle(shuffled.begin(), shuffled.end(), rng);
        auto l = std::make_unique<TNoteCounterColl>();
        for (const TNote &n : shuffled) {
            l->InsertEvent(n.Tick, 0x90, n.Key, 100);
            l->InsertEvent(n.Tick + Length, 0x80, n.Key, 64);
        }
        random.push_back(std::move(l));
    }
    const auto randomTime = Clock::now() - t0;
    random.clear();

    // Searches at random ticks of random parts.
    constexpr int Searches = 1000000;
    std::vector<std::pair<int, int32_t>> queries(Searches);
    for (auto &q : queries)
        q = {int(rng() % Parts), int32_t(rng() % (NotesPerPart * Step))};
    long found = 0;
    t0 = Clock::now();
    for (const auto &[p, tick] : queries) {
        TMidiCounter *e = nullptr;
        int index = 0;
        found += sorted[std::size_t(p)]->FindTick(tick, &e, index) == 1;
    }
    const auto searchTime = Clock::now() - t0;

    // Every entry in tick order.
    long sum = 0, entries = 0;
    t0 = Clock::now();
    for (const auto &l : sorted)
        for (const TMidiCounter &c : *l) {
            for (const TMidiMsg &m : c.Messages)
                sum += m.Data1;
            ++entries;
        }
    const auto iterateTime = Clock::now() - t0;

    std::printf("notes: %d\n", Notes);
    std::printf("insert_sorted_ns: %.1f\n", NsPer(sortedTime, 2.0 * Notes));
    std::printf("insert_random_ns: %.1f\n", NsPer(randomTime, 2.0 * Notes));
    std::printf("search_ns: %.1f\n", NsPer(searchTime, Searches));
    std::printf("iterate_ns: %.2f\n", NsPer(iterateTime, double(entries)));
    // A note is stored as two events (note-on and note-off), each with its
    // entry; bytes_per_note is per stored note event, the pair costs twice.
    std::printf("bytes_per_note: %.1f\n", double(after - before) / (2.0 * Notes));
    std::printf("bytes_per_note_pair: %.1f\n", double(after - before) / Notes);
    std::printf("checksum: %ld %ld\n", found, sum);
    return 0;
}

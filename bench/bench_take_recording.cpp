// A recording taken into a part: 200,000 notes (note-on and note-off each)
// and 200,000 controllers over 500 bars, merged into a part of 100,000
// events, with quantising and short-note removal on.  Prints take_ms (the
// median of several runs: the engine's buffers checked and turned into
// lists, cleaned, quantised and merged with undo) and result_fingerprint, a
// hash of the part's event lists as written, which a change that is only
// about speed must leave as it is.

#include "BenchClock.h"
#include "SongBuilder.h"

#include "actions/RecordedTake.h"
#include "base/QorStream.h"
#include "devices/TInstrLib.h"
#include "song/TTickerResolution.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

namespace {

constexpr int32_t Quarter = 96;
constexpr int32_t BarTicks = 4 * Quarter;
constexpr int32_t Bars = 500;
constexpr int TakeNotes = 200000;
constexpr int TakeControllers = 200000;
constexpr int PartEvents = 100000;
constexpr int Runs = 5;

void Append(std::vector<uint8_t> &out, uint8_t status, uint8_t d1, uint8_t d2, int32_t tick)
{
    const uint8_t r[4] = {status, d1, d2, 0};
    out.insert(out.end(), r, r + 4);
    uint8_t t[4];
    std::memcpy(t, &tick, 4);
    out.insert(out.end(), t, t + 4);
}

struct TTakeBuffers {
    std::vector<uint8_t> Notes, Controllers;
};

// Notes of random keys, each a note-on and its note-off 20 to 200 ticks
// later (a few shorter than a 32nd), in tick order as the engine records.
TTakeBuffers MakeTake()
{
    std::mt19937 rng(7);
    const int32_t span = Bars * BarTicks;
    struct TRec {
        int32_t Tick;
        uint8_t Status, D1, D2;
    };
    std::vector<TRec> notes;
    notes.reserve(size_t(TakeNotes) * 2);
    for (int i = 0; i < TakeNotes; ++i) {
        const int32_t start = int32_t(int64_t(i) * (span - 400) / TakeNotes);
        const int32_t length = i % 50 == 0 ? 4 : 20 + int32_t(rng() % 180);
        const uint8_t key = uint8_t(24 + i % 80);
        notes.push_back({start, 0x90, key, uint8_t(40 + rng() % 80)});
        notes.push_back({start + length, 0x80, key, 64});
    }
    std::stable_sort(notes.begin(), notes.end(), [](const TRec &a, const TRec &b) { return a.Tick < b.Tick; });
    TTakeBuffers b;
    for (const TRec &r : notes)
        Append(b.Notes, r.Status, r.D1, r.D2, r.Tick);
    for (int i = 0; i < TakeControllers; ++i)
        Append(b.Controllers, 0xB0, uint8_t(1 + i % 4), uint8_t(rng() % 128),
               int32_t(int64_t(i) * span / TakeControllers));
    return b;
}

std::unique_ptr<TSongBuilder> MakeSong()
{
    auto b = std::make_unique<TSongBuilder>(uint16_t(Quarter), Bars);
    b->Track(2, "Piano").Part(1, Bars);
    const int32_t step = Bars * BarTicks / (PartEvents / 2);
    for (int i = 0; i < PartEvents / 2; ++i)
        b->Note(i * step, step / 2, uint8_t(40 + i % 40));
    return b;
}

// FNV-1a over every entry of the part's note and controller lists as
// their writers put them (empty entries too), and over the sysex events.
uint64_t Fingerprint(TPart &part)
{
    TWriter writer;
    for (const TMidiCounterColl *list :
         {static_cast<TMidiCounterColl *>(part.Notes.get()), static_cast<TMidiCounterColl *>(part.Ctrls.get())}) {
        writer.WriteInt32(list->Count());
        for (const TMidiCounter &entry : *list)
            entry.WriteToStream(writer);
    }
    for (const auto &event : *part.Sysex) {
        writer.WriteInt32(event->Tick);
        writer.WriteInt32(int32_t(event->Msg.Size()));
    }
    uint64_t hash = 14695981039346656037ull;
    for (const uint8_t b : writer.Data())
        hash = (hash ^ b) * 1099511628211ull;
    return hash;
}

} // namespace

int main()
{
    const TTakeBuffers buffers = MakeTake();
    TTakeOptions options;
    options.Quantize = true;
    options.RemoveShortNotes = true;
    std::vector<double> times;
    size_t merged = 0;
    uint64_t fingerprint = 0;
    for (int run = 0; run < Runs; ++run) {
        auto builder = MakeSong();
        TTapeSong &song = builder->Song();
        TPart &part = *song.Track(2)->PartList->Items(0);
        auto step = TUndoBasisObject::CreateStep(13330);
        const Clock::time_point start = Clock::now();
        TRecordedTake take;
        take.AddNotes(buffers.Notes, nullptr);
        take.AddControllers(buffers.Controllers, nullptr);
        take.Prepare(song, 1, options);
        take.MergeInto(*step, song, 2, part, false, options, nullptr);
        times.push_back(MsSince(start));
        merged = size_t(part.Notes->Count() + part.Ctrls->Count());
        fingerprint = Fingerprint(part);
    }
    std::sort(times.begin(), times.end());
    std::printf("take_ms: %.1f\n", times[times.size() / 2]);
    std::printf("part_ticks_after: %zu\n", merged);
    std::printf("result_fingerprint: %016llx\n", static_cast<unsigned long long>(fingerprint));
    std::printf("peak_rss_kb: %ld\n", PeakRssKb());
    return 0;
}

// The engine's recorded buffers are outside input: every record is checked
// before it becomes an event, and no tick below 0 reaches a part.  Random
// buffers, garbage included, never break the song, and undo takes a merged
// take back byte for byte.

#include "SongBuilder.h"
#include "SongSnapshot.h"

#include "actions/RecordedTake.h"
#include "actions/UndoAppliers.h"
#include "actions/UndoCycle.h"
#include "devices/TInstrLib.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

namespace recorded_take_test {

namespace {

constexpr int32_t Q = 96;
constexpr int32_t Bar = 4 * Q;

void Append(std::vector<uint8_t>& out, uint8_t status, uint8_t d1, uint8_t d2, int32_t tick)
{
    const uint8_t r[4] = {status, d1, d2, 0};
    out.insert(out.end(), r, r + 4);
    uint8_t t[4];
    std::memcpy(t, &tick, 4);
    out.insert(out.end(), t, t + 4);
}

int Messages(const TMidiCounterColl& list)
{
    int n = 0;
    for (const TMidiCounter& c : list)
        n += c.Messages.Count();
    return n;
}

} // namespace

TEST(RecordedTake, RecordsAreCheckedBeforeTheyBecomeEvents)
{
    struct Case {
        const char* Name;
        uint8_t Status, D1, D2;
        int32_t Tick;
        bool Note; // into the note buffer, else the controller buffer
        bool Kept;
    };
    const Case cases[] = {
        {"note-off (paired with a note-on at 0)", 0x83, 60, 64, 5, true, true},
        {"running-status byte", 0x3C, 60, 64, 5, true, false},
        {"controller in the note buffer", 0xB0, 7, 100, 5, true, false},
        {"key of 128", 0x80, 0x80, 64, 5, true, false},
        {"velocity of 200", 0x80, 60, 200, 5, true, false},
        {"tick below 0", 0x80, 60, 64, -3, true, false},
        {"controller", 0xB2, 7, 90, 5, false, true},
        {"pitch bend", 0xE0, 0, 64, 5, false, true},
        {"note in the controller buffer", 0x90, 60, 100, 5, false, false},
        {"system message in the controller buffer", 0xF8, 0, 0, 5, false, false},
        {"controller value of 128", 0xB0, 7, 128, 5, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        std::vector<uint8_t> packed;
        Append(packed, c.Status, c.D1, c.D2, c.Tick);
        packed.push_back(0x90); // a trailing partial record is ignored
        TRecordedTake take;
        if (c.Note)
            take.AddNotes(packed, nullptr);
        else
            take.AddControllers(packed, nullptr);
        EXPECT_EQ(!take.Empty(), c.Kept);
        EXPECT_EQ(take.Dropped(), c.Kept ? 0 : 1);
    }
    // The input device's filter leaves out what it does not record.
    TStatusSet filter = TStatusSet::Default();
    filter.Exclude(0xB0);
    std::vector<uint8_t> packed;
    Append(packed, 0xB0, 1, 2, 0);
    Append(packed, 0xB1, 1, 2, 0);
    TRecordedTake take;
    take.AddControllers(packed, &filter);
    EXPECT_EQ(Messages(take.Controllers()), filter.Has(0xB1) ? 1 : 0);
    // Only complete system-exclusive messages.
    take.AddOther(
        {{0, {0xF0, 0x43, 0x10, 0xF7}}, {0, {0xF0, 0x43}}, {0, {0xF0, 0x90, 0xF7}}, {-1, {0xF0, 0xF7}}, {0, {0xF8}}});
    EXPECT_EQ(take.Other().Count(), 1);
}

TEST(RecordedTake, RandomBuffersNeverBreakTheSongAndUndoTakesThemBack)
{
    TUndoAppliers appliers;
    RegisterUndoAppliers(appliers);
    std::mt19937 random(122);
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE(round);
        TSongBuilder b(Q, 8);
        b.Track(2, "Piano").Part(1, 6).Note(Bar, Q, 60).Note(Bar + Q, Q, 64);
        b.Song().Track(2)->TrackType = uint8_t(random() % 3);
        std::vector<uint8_t> notes, ctrls;
        const int count = int(random() % 60);
        for (int i = 0; i < count; ++i) {
            // Mostly sound messages; now and then any byte at all.
            const bool wild = random() % 8 == 0;
            const uint8_t kind = wild ? uint8_t(random()) : uint8_t(0x80 + (random() % 7) * 0x10 + random() % 3);
            const uint8_t d1 = wild ? uint8_t(random()) : uint8_t(random() % 128);
            const uint8_t d2 = wild ? uint8_t(random()) : uint8_t(random() % 128);
            const int32_t tick = wild ? int32_t(random()) - 1000 : int32_t(random() % (6 * Bar));
            Append(kind < 0xA0 ? notes : ctrls, kind, d1, d2, tick);
        }
        TTakeOptions options;
        options.Latency = random() % 2;
        options.LatencyMs = int32_t(random() % 100);
        options.RemoveShortNotes = random() % 2;
        options.Short64ths = random() % 2;
        options.Quantize = random() % 2;
        options.QuantizeOptions.Grid = int32_t(random() % 4);
        const int32_t punchIn = int32_t(random() % 3) * Bar + 1;
        const bool clear = random() % 2;
        const std::string report = CheckUndoRedoCycle(
            b.Song(),
            [&](TTapeSong& song) -> std::unique_ptr<TUndoBasisObject> {
                TRecordedTake take;
                take.AddNotes(notes, nullptr);
                take.AddControllers(ctrls, nullptr);
                if (take.Empty())
                    return nullptr;
                take.Prepare(song, punchIn, options);
                auto step = TUndoBasisObject::CreateStep(13330);
                // The part from the song start; it grows when the take runs past it.
                TPart* part = song.Track(2)->PartList->Items(0);
                take.MergeInto(*step, song, 2, *part, clear && take.OverlapsContent(*part), options, nullptr);
                EXPECT_GE(part->Notes->Empty() ? 0 : part->Notes->FirstTick(), 0);
                EXPECT_GE(part->Ctrls->Empty() ? 0 : part->Ctrls->FirstTick(), 0);
                EXPECT_GE(part->Sysex->Empty() ? 0 : part->Sysex->FirstTick(), 0);
                return step;
            },
            appliers);
        // An empty take (everything dropped) or a part that cannot be made
        // gives no step and leaves the song alone.
        EXPECT_TRUE(report.empty() || report == "the edit gave no step\n") << report;
    }
}

namespace {

std::string Listed(const TMidiCounterColl& list)
{
    std::string s;
    for (const TMidiCounter& entry : list) {
        s += std::to_string(entry.Tick) + ":";
        for (const TMidiMsg& m : entry.Messages)
            s += " " + std::to_string(m.Status) + "/" + std::to_string(m.Data1) + "/" + std::to_string(m.Data2);
        s += "\n";
    }
    return s;
}

} // namespace

// Records in tick order are paired straight from the buffer; the notes must
// be those the list of the checked records paired by PairNoteOffs holds:
// chords, repeated and equal records of one tick, note-offs without
// note-ons, velocity-0 note-ons, two channels, records the checks or the
// filter drop, and buffers out of order (which take the list's way).
TEST(RecordedTake, NotesPairedFromTheRecordsMatchTheListPaired)
{
    std::mt19937 random(50);
    TStatusSet filter = TStatusSet::Default();
    filter.Exclude(0x91);
    for (int round = 0; round < 500; ++round) {
        SCOPED_TRACE(round);
        std::vector<uint8_t> packed;
        TNoteCounterColl expected;
        int dropped = 0;
        const bool filtered = random() % 2;
        const int count = int(random() % 60);
        int32_t tick = 0;
        for (int i = 0; i < count; ++i) {
            // Mostly forwards, a few ticks at once; now and then backwards.
            tick += random() % 10 == 0 ? -int32_t(random() % 20) : int32_t(random() % 3);
            const uint8_t status = uint8_t((random() % 2 ? 0x80 : 0x90) + random() % 2);
            const uint8_t key = random() % 20 == 0 ? 0x80 : uint8_t(60 + random() % 3);
            const uint8_t velocity = uint8_t(random() % 3 == 0 ? 0 : 64 + random() % 2);
            Append(packed, status, key, velocity, tick);
            if (key >= 0x80 || tick < 0 || (filtered && !filter.Has(status)))
                ++dropped;
            else
                expected.InsertEvent(tick, status, key, velocity);
        }
        expected.PairNoteOffs();
        TRecordedTake take;
        take.AddNotes(packed, filtered ? &filter : nullptr);
        EXPECT_EQ(Listed(take.Notes()), Listed(expected));
        EXPECT_EQ(take.Dropped(), dropped);
    }
}

} // namespace recorded_take_test

// Quantising recorded notes at 96 and 480 ticks per quarter: the 6-tick gap
// and the staccato threshold are fixed values, the note values follow the
// resolution.

#include <gtest/gtest.h>

#include "SongBuilder.h"

#include "actions/QuantizeRecordedNotes.h"
#include "base/QorStream.h"

#include <random>

namespace quantize_recorded_notes_test {

namespace {

struct TRecorded {
    int32_t Tick, Length;
    uint8_t Key;
};

struct TPlaced {
    int32_t Start, Length;
    bool Staccato;
};

std::vector<TPlaced> Quantize(uint16_t ppq, const std::vector<TRecorded> &recorded, const TQuantizeOptions &options)
{
    TSongBuilder builder(ppq, 4);
    builder.Track(2).Part(1, 4);
    TTapeSong &song = builder.Song();
    TPart &part = *song.Track(2)->PartList->Items(0);
    TNoteCounterColl notes;
    for (const TRecorded &r : recorded) {
        notes.InsertEvent(r.Tick, 0x90, r.Key, 100);
        notes.InsertEvent(r.Tick + r.Length, 0x80, r.Key, 0);
    }
    QuantizeRecordedNotes(song, part, notes, options);
    std::vector<TPlaced> placed;
    for (int i = 0; i < notes.Count(); ++i)
        for (const TMidiMsg &m : notes.Items(i)->Messages) {
            int32_t off = 0;
            TMidiMsg *o = nullptr;
            if (m.EventKind() != 0x90 || notes.FindMsgFrom(0x80, m.Data1, notes.Items(i)->Tick + 1, off, &o) != 1)
                continue;
            const bool staccato = m.Attributes && m.Attributes->FindArticulationAttribute(0) &&
                                  m.Attributes->FindArticulationAttribute(0)->Artik == 3;
            placed.push_back({notes.Items(i)->Tick, off - notes.Items(i)->Tick, staccato});
        }
    return placed;
}

TQuantizeOptions Options(int32_t grid, bool lengths = false, int32_t fine = 1, bool staccato = false)
{
    TQuantizeOptions o;
    o.Grid = grid;
    o.QuantizeLengths = lengths;
    o.FineLengthGrid = fine;
    o.Staccato = staccato;
    o.CloseGaps = false;
    return o;
}

} // namespace

TEST(QuantizeRecordedNotes, StartsSnapToTheGridAtBothResolutions)
{
    struct Case {
        uint16_t Ppq;
        int32_t Tick, Length, Grid;
        int32_t Start;
    };
    const Case cases[] = {
        {96, 50, 40, 0, 48},     {96, 50, 40, 1, 48},    {96, 70, 10, 3, 96},    {96, 43, 10, 2, 32},
        {480, 250, 200, 0, 240}, {480, 130, 50, 1, 120}, {480, 170, 50, 2, 160}, {480, 300, 50, 9, 480},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.Ppq << " " << c.Tick << " grid " << c.Grid);
        const auto placed = Quantize(c.Ppq, {{c.Tick, c.Length, 60}}, Options(c.Grid));
        ASSERT_EQ(placed.size(), 1u);
        EXPECT_EQ(placed[0].Start, c.Start);
        EXPECT_EQ(placed[0].Length, c.Length);
    }
}

TEST(QuantizeRecordedNotes, StaccatoMarksShortNotesMadeLong)
{
    struct Case {
        uint16_t Ppq;
        int32_t Length;
        int32_t NewLength;
        bool Staccato;
    };
    // Lengths by quarters, a gap of 6 ticks whatever the resolution.
    const Case cases[] = {
        {96, 32, 90, true},  // exactly an eighth triplet
        {96, 33, 90, false}, // one tick more
        {480, 160, 474, true},
        {480, 161, 474, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.Ppq << " " << c.Length);
        const auto placed = Quantize(c.Ppq, {{0, c.Length, 60}}, Options(0, true, 0, true));
        ASSERT_EQ(placed.size(), 1u);
        EXPECT_EQ(placed[0].Length, c.NewLength);
        EXPECT_EQ(placed[0].Staccato, c.Staccato);
    }
}

TEST(QuantizeRecordedNotes, ANoteEndsAGapBeforeTheNextOfItsKey)
{
    // Quantise lengths off: the earlier note of a key stops 6 ticks before
    // the next one of the same key; a later note landing on an existing
    // start of its key is dropped.
    for (uint16_t ppq : {uint16_t(96), uint16_t(480)}) {
        SCOPED_TRACE(ppq);
        const int32_t eighth = ppq / 2;
        const auto placed = Quantize(ppq, {{0, ppq, 60}, {eighth + 1, 10, 60}, {eighth, 10, 60}}, Options(0));
        ASSERT_EQ(placed.size(), 2u);
        EXPECT_EQ(placed[0].Start, 0);
        EXPECT_EQ(placed[0].Length, eighth - QuantizeGap);
        EXPECT_EQ(placed[1].Start, eighth);
    }
}

namespace {

// Every entry of the list as its writer puts it: ticks, messages, flags and
// the staccato marks.
std::vector<uint8_t> Written(const TNoteCounterColl &notes)
{
    TWriter writer;
    for (const TMidiCounter &entry : notes)
        entry.WriteToStream(writer);
    return writer.Data();
}

} // namespace

// The quantiser builds its list in one go; inserting every placed note into
// the list (the overlap rules of the note list deciding) must give the very
// same list.  Random takes of few keys, so that notes overlap, share ticks
// and follow closely, with note-ons left open, stray note-offs and
// velocity-0 note-ons, under every option.
TEST(QuantizeRecordedNotes, BuildingTheListInOneGoMatchesInsertingNoteByNote)
{
    std::mt19937 rng(50);
    for (const uint16_t ppq : {uint16_t(96), uint16_t(480)}) {
        TSongBuilder builder(ppq, 16);
        builder.Track(2).Part(1, 16);
        TTapeSong &song = builder.Song();
        const TPart &part = *song.Track(2)->PartList->Items(0);
        const int32_t span = 12 * 4 * int32_t(ppq);
        for (int round = 0; round < 300; ++round) {
            TNoteCounterColl recorded;
            const int count = 1 + int(rng() % 120);
            for (int i = 0; i < count; ++i) {
                const uint8_t key = uint8_t(60 + rng() % 5);
                const int32_t tick = int32_t(rng() % uint32_t(span));
                const int32_t length = 1 + int32_t(rng() % uint32_t(2 * ppq));
                switch (rng() % 10) {
                case 0: recorded.InsertEvent(tick, 0x90, key, 90); break;
                case 1: recorded.InsertEvent(tick, 0x80, key, 0); break;
                case 2: recorded.InsertEvent(tick, 0x90, key, 0); break;
                default:
                    recorded.InsertEvent(tick, 0x90, key, uint8_t(1 + rng() % 127));
                    recorded.InsertEvent(tick + length, 0x80, key, uint8_t(rng() % 128));
                }
            }
            TQuantizeOptions options;
            options.Grid = int32_t(rng() % 4);
            options.AutoTriplets = rng() % 2;
            options.QuantizeLengths = rng() % 2;
            options.FineLengthGrid = int32_t(rng() % 2);
            options.CloseGaps = rng() % 2;
            options.Staccato = rng() % 2;
            TNoteCounterColl fast, plain;
            fast.CopyFrom(recorded);
            plain.CopyFrom(recorded);
            QuantizeRecordedNotes(song, part, fast, options);
            QuantizeRecordedNotesByInserts(song, part, plain, options);
            SCOPED_TRACE(testing::Message() << "ppq " << ppq << " round " << round << " grid " << options.Grid);
            ASSERT_EQ(Written(fast), Written(plain));
            ASSERT_EQ(fast.Count(), plain.Count());
        }
    }
}

} // namespace quantize_recorded_notes_test

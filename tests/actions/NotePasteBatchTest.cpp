// Pasted notes put in all at once must leave the part's notes exactly as
// the overlap-resolving insert, note after note, leaves them: random lists
// of few keys (notes, lone note-ons and note-offs, silent note-ons, key
// pressure) with random notes on the batch and on a plain copy side by
// side, and random clips pasted into random parts checked against a plain
// reference.

#include "../common/EntryDump.h"
#include "ActionTestSong.h"

#include "actions/ActionCodes.h"
#include "actions/NoteActions.h"
#include "actions/PartPasteActions.h"
#include "actions/TNotePasteBatch.h"
#include "song/TNoteCounterColl.h"
#include "song/TTickerResolution.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace note_paste_batch_test {

namespace {

const uint8_t Keys[] = {60, 61, 62, 63, 64};

void FillRandomly(TMidiCounterColl &l, std::mt19937 &rng, int32_t span, int events)
{
    for (int i = 0; i < events; ++i) {
        const uint8_t key = Keys[rng() % std::size(Keys)];
        const int32_t t = int32_t(rng() % unsigned(span));
        switch (rng() % 8) {
        case 0: l.InsertEvent(t, 0x90, key, 0); break;
        case 1: l.InsertEvent(t, 0xA0, key, 20); break;
        case 2: l.InsertEvent(t, 0x80, key, 0); break;
        case 3: l.InsertEvent(t, 0x91, key, 70); break;
        default:
            l.InsertEvent(t, 0x90, key, uint8_t(1 + rng() % 100));
            l.InsertEvent(t + 1 + int32_t(rng() % 30), 0x80, key, 0);
        }
    }
}

TEST(NotePasteBatch, TakenNotesEndAsTheInsertsInTurnLeaveThem)
{
    TickerResolution().SetResolution(96);
    TAttributeList attributes;
    attributes.SetNoteVoice(0, 2, true);
    int taken = 0, refused = 0;
    for (unsigned seed = 1; seed <= 60; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 rng(seed);
        TNoteCounterColl batched, plain;
        FillRandomly(batched, rng, 400, int(rng() % 20));
        plain.CopyFrom(batched);
        const TNoteKeyIndex::TKeyTicks keys = TNoteKeyIndex::TKeyTicks::Of(batched);
        TNotePasteBatch batch(batched, keys);
        for (int step = 0; step < 40; ++step) {
            const uint8_t key = Keys[rng() % std::size(Keys)];
            const int32_t start = int32_t(rng() % 420);
            const int32_t end = start + 1 + int32_t(rng() % 24);
            const uint8_t velocity = uint8_t(1 + rng() % 120), offVelocity = uint8_t(rng() % 3);
            const TAttributeList *with = rng() % 4 == 0 ? &attributes : nullptr;
            if (!batch.Take(start, end, key, velocity, offVelocity, with)) {
                ++refused;
                continue;
            }
            ++taken;
            EXPECT_TRUE(plain.InsertNoteResolvingOverlap(start, end, nullptr, with, false, 0, 0, offVelocity, velocity,
                                                         key, 0x90))
                << "step " << step;
        }
        batch.PutInto(batched);
        ASSERT_EQ(DumpEntries(batched), DumpEntries(plain));
    }
    EXPECT_GT(taken, 200);
    EXPECT_GT(refused, 200);
}

TEST(NotePasteBatch, AListWithTwoEntriesOfOneTickTakesNoNote)
{
    TNoteCounterColl l;
    l.InsertEvent(10, 0x90, 60, 100);
    l.Insert(1, TMidiCounter::CreateWithMsg(10, 0x80, 61, 0));
    const TNoteKeyIndex::TKeyTicks keys = TNoteKeyIndex::TKeyTicks::Of(l);
    TNotePasteBatch batch(l, keys);
    EXPECT_FALSE(batch.Take(100, 200, 62, 100, 0, nullptr));
}

// Notes of each key one after the other within the span, apart by up to
// the gap (0 lets them touch), as a recorded part or a copied clip holds
// them.
void FillWithNotes(TMidiCounterColl &l, std::mt19937 &rng, int32_t span, int32_t gap)
{
    for (const uint8_t key : Keys)
        for (int32_t t = int32_t(rng() % unsigned(gap + 8));;) {
            const int32_t length = 1 + int32_t(rng() % 40);
            if (t + length >= span)
                break;
            l.InsertEvent(t, 0x90, key, uint8_t(rng() % 110));
            l.InsertEvent(t + length, 0x80, key, uint8_t(rng() % 3));
            t += length + int32_t(rng() % unsigned(gap + 1));
        }
}

// Random clips pasted, repeated, into a part holding random notes.
struct NotePasteBatchSong : ActionSongTest {};

// The paste's notes by the note insert, one after the other: every note of
// the clip whose key is free in the part as found and whose insert cuts no
// note of the part that is no neighbour.
std::string PlainPaste(const TPart &part, const TPartClip &clip, int32_t start, int32_t repeats)
{
    TNoteCounterColl found, expected;
    found.CopyFrom(*part.Notes);
    expected.CopyFrom(*part.Notes);
    const TNoteKeyIndex::TKeyTicks keys = TNoteKeyIndex::TKeyTicks::Of(found);
    TNoteCounterColl &notes = *clip.Notes;
    for (int32_t d = 0; d < repeats; ++d)
        for (TMidiCounter &entry : notes)
            for (const TMidiMsg &m : entry.Messages) {
                int32_t off = 0;
                TMidiMsg *offMsg = nullptr;
                if (m.EventKind() != 0x90 || notes.FindMsgFrom(0x80, m.Data1, entry.Tick + 1, off, &offMsg) != 1)
                    continue;
                const int32_t s = start + d * clip.Length - part.PartStart + entry.Tick;
                const TNoteMsg note(m.Data1, -1, nullptr, 0, off - entry.Tick, s, offMsg->Data2, m.Data2);
                if (found.IsNoteRangeFree(note) && keys.InsertLeavesNeighbours(note))
                    expected.InsertNoteResolvingOverlap(s, s + note.Length, nullptr, m.Attributes.get(), false, 0, 0,
                                                        offMsg->Data2, std::max(m.Data2, uint8_t(1)), m.Data1, 0x90);
            }
    return DumpEntries(expected);
}

TEST_F(NotePasteBatchSong, PastedClipsMatchThePlainInserts)
{
    int batched = 0, oneByOne = 0;
    for (unsigned seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 rng(seed);
        TPart &part = Part();
        part.Notes->FreeItems();
        // Sparse or dense, so that both ways of putting the notes in run.
        const bool dense = seed % 2 == 0;
        FillWithNotes(*part.Notes, rng, 760, dense ? 60 : 400);
        // The clip's notes meet none of their key once the paste has
        // settled them, so a part with two entries of one tick (a key no
        // note uses) sends them in one by one.
        if (seed % 3 == 0 && !part.Notes->Empty()) {
            const int32_t tick = part.Notes->Items(0)->Tick;
            part.Notes->Insert(part.Notes->FirstAtOrAfter(tick), TMidiCounter::CreateWithMsg(tick, 0xA0, 90, 20));
        }
        TPartClip clip;
        clip.Length = 96 * int32_t(1 + rng() % 2);
        FillWithNotes(*clip.Notes, rng, clip.Length, dense ? 10 : 60);
        if (!clip.Notes->Empty())
            clip.Notes->Items(0)->Messages.Items(0)->EnsureAttributes().SetNoteVoice(0, 1, true);
        const int32_t start = int32_t(rng() % 150);
        const int32_t repeats = int32_t(1 + rng() % 3);
        const std::string expected = PlainPaste(part, clip, start, repeats);
        (TClipNotesPaste(part, clip, start, repeats, clip.Length).Batch ? batched : oneByOne)++;
        auto step = TUndoBasisObject::CreateStep(acBarClipPaste);
        PasteClipRepeats(*step, Song(), TrackNr, clip, start, repeats, clip.Length, PasteClipLyricsFlag, part);
        EXPECT_EQ(DumpEntries(*part.Notes), expected);
    }
    EXPECT_GT(batched, 5);
    EXPECT_GT(oneByOne, 5);
}

} // namespace

} // namespace note_paste_batch_test

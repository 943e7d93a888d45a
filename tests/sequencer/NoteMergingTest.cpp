// Merging notes of one key and quantising them, at 96 and 480 ticks per
// quarter.  Ticks scale with the resolution; the 6-tick gap does not.

#include "SequencerSongs.h"

#include "sequencer/NoteMerging.h"
#include "song/TNoteCounterColl.h"
#include "song/TTickerResolution.h"

#include <gtest/gtest.h>

namespace note_merging_test {

namespace {

constexpr uint8_t Key = 60;

class NoteMerging : public ::testing::TestWithParam<uint16_t> {
protected:
    NoteMerging() : B(GetParam(), 8)
    {
        MatchResolution(B, GetParam());
        B.Track(2).Part(2, 4);
    }

    int32_t Q() const { return GetParam(); }
    TPart &Part() { return *B.Song().Track(2)->PartList->Items(0); }
    TNoteGridRules Rules(int32_t startQuantum = 0, int32_t lengthQuantum = 0)
    {
        TNoteGridRules r;
        r.PartStart = Part().PartStart;
        r.Meters = B.Song().TaktArtList.get();
        r.StartQuantum = startQuantum;
        r.LengthQuantum = lengthQuantum;
        return r;
    }
    int32_t PartLength() { return Part().PartEnd - Part().PartStart + 1; }
    // A note at a part-relative tick.
    void Note(int32_t tick, int32_t length, uint8_t velocity = 100, uint8_t key = Key)
    {
        B.Note(Part().PartStart + tick, length, key, velocity);
    }
    TNoteCounterColl &Notes() { return *Part().Notes; }

    TSongBuilder B;
};

TEST_P(NoteMerging, NoteInsideOneNoteIsNotInserted)
{
    Note(0, 4 * Q());
    TNoteMsgList added, removed;
    int32_t start = Q(), end = 2 * Q();
    EXPECT_EQ(InsertNoteMerged(Rules(), start, end, nullptr, Notes(), added, removed, false, 0, 90, Key, PartLength()),
              TMergeResult::Swallowed);
    EXPECT_EQ(end, -1);
    EXPECT_TRUE(added.empty());
    EXPECT_TRUE(removed.empty());
}

TEST_P(NoteMerging, NoteBridgingTwoNotesJoinsThemAndEverythingBetween)
{
    Note(0, Q(), 70);
    Notes().Items(0)->Messages.Items(0)->EnsureAttributes().SetNoteChgPress(0, 5);
    Note(2 * Q(), Q() / 2, 80);
    Note(4 * Q(), Q(), 90);
    // The second note's release velocity.
    int32_t offTick = 0;
    TMidiMsg *off = nullptr;
    ASSERT_EQ(Notes().FindMsgFrom(0x80, Key, 4 * Q() + 1, offTick, &off), 1);
    off->Data2 = 33;

    TNoteMsgList added, removed;
    int32_t start = Q() / 2, end = 4 * Q() + Q() / 2;
    EXPECT_EQ(InsertNoteMerged(Rules(), start, end, nullptr, Notes(), added, removed, false, 0, 50, Key, PartLength()),
              TMergeResult::Added);
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(added[0]->Start, 0);
    EXPECT_EQ(added[0]->Length, 5 * Q());
    EXPECT_EQ(added[0]->Velocity, 70);
    EXPECT_EQ(added[0]->OffVelocity, 33);
    ASSERT_TRUE(added[0]->Attributes);
    EXPECT_EQ(added[0]->Attributes->Count(), 1);
    ASSERT_EQ(removed.size(), 3u);
    std::vector<int32_t> starts;
    for (const auto &n : removed)
        starts.push_back(n->Start);
    std::sort(starts.begin(), starts.end());
    EXPECT_EQ(starts, (std::vector<int32_t>{0, 2 * Q(), 4 * Q()}));
    // The list itself is left as it was.
    EXPECT_EQ(Notes().CountNoteOnsInRange(-1, 8 * Q(), Key), 3);
}

TEST_P(NoteMerging, NoteEndingInsideANoteTakesThatNotesValues)
{
    Note(2 * Q(), Q(), 77);
    TNoteMsgList added, removed;
    int32_t start = 0, end = 2 * Q() + 1;
    InsertNoteMerged(Rules(), start, end, nullptr, Notes(), added, removed, false, 0, 50, Key, PartLength());
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(added[0]->Start, 0);
    EXPECT_EQ(added[0]->Length, 3 * Q());
    EXPECT_EQ(added[0]->Velocity, 77);
    EXPECT_EQ(removed.size(), 1u);
}

TEST_P(NoteMerging, NoteCoveringNotesTakesTheFirstOnesVelocity)
{
    Note(Q(), Q() / 4, 61);
    Note(2 * Q(), Q() / 4, 62);
    Note(Q(), Q() / 4, 99, Key + 1); // another key is left alone
    TNoteMsgList added, removed;
    int32_t start = Q() / 2, end = 3 * Q();
    InsertNoteMerged(Rules(), start, end, nullptr, Notes(), added, removed, false, 0, 50, Key, PartLength());
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(added[0]->Start, Q() / 2);
    EXPECT_EQ(added[0]->Length, 3 * Q() - Q() / 2);
    EXPECT_EQ(added[0]->Velocity, 61);
    EXPECT_EQ(removed.size(), 2u);
}

TEST_P(NoteMerging, FreeNoteIsAddedAsGiven)
{
    Note(0, Q(), 61);
    TNoteMsgList added, removed;
    int32_t start = 2 * Q(), end = 3 * Q();
    InsertNoteMerged(Rules(), start, end, nullptr, Notes(), added, removed, false, 12, 50, Key, PartLength());
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(added[0]->Velocity, 50);
    EXPECT_EQ(added[0]->OffVelocity, 12);
    EXPECT_TRUE(removed.empty());
}

TEST_P(NoteMerging, NotesLeavingThePartAreRefusedAndRemoveNothing)
{
    const int32_t length = PartLength();
    Note(length - Q(), Q() / 2, 61);
    TNoteMsgList added, removed;
    // Merged with the last note, it would end exactly at the part's length.
    int32_t start = length - Q() / 2, end = length;
    EXPECT_EQ(InsertNoteMerged(Rules(), start, end, nullptr, Notes(), added, removed, false, 0, 50, Key, length),
              TMergeResult::Refused);
    EXPECT_TRUE(added.empty());
    EXPECT_TRUE(removed.empty());
    int32_t s = -1, e = Q();
    EXPECT_FALSE(AddNewNote(Rules(), s, e, Notes(), nullptr, added, false, 0, 50, Key, length));
    s = 0;
    e = length - 1;
    EXPECT_TRUE(AddNewNote(Rules(), s, e, Notes(), nullptr, added, false, 0, 50, Key, length));
}

TEST_P(NoteMerging, StraightQuantising)
{
    const TTickerResolution &r = TickerResolution();
    const int32_t s16 = r.Sixteenth;
    // Part starts at bar 2; quantising counts from the note's bar.
    const TNoteSpan onBar = QuantiseNote(Rules(s16, 0), nullptr, Key, 4 * Q(), false, 4 * Q() + 7);
    EXPECT_EQ(onBar.On, 4 * Q());
    EXPECT_EQ(onBar.Off, 4 * Q() + 7);
    // Length quantum 0 keeps the length.
    const TNoteSpan kept = QuantiseNote(Rules(s16, 0), nullptr, Key, s16 + 5, false, s16 + 5 + 100);
    EXPECT_EQ(kept.On, s16);
    EXPECT_EQ(kept.Off, s16 + 100);
    // With a length quantum the end stops 6 ticks before its grid line.
    const TNoteSpan ends = QuantiseNote(Rules(s16, r.Eighth), nullptr, Key, 3, false, r.Eighth + 5);
    EXPECT_EQ(ends.On, 0);
    EXPECT_EQ(ends.Off, r.Eighth - QuantiseGapTicks);
    // An end that rounds onto the start gets one quantum.
    const TNoteSpan tiny = QuantiseNote(Rules(s16, r.Eighth), nullptr, Key, 3, false, 10);
    EXPECT_EQ(tiny.Off, r.Eighth - QuantiseGapTicks);
}

TEST_P(NoteMerging, NeighbourTestKeepsNotesOffTheirNeighbours)
{
    const TTickerResolution &r = TickerResolution();
    const int32_t s16 = r.Sixteenth;
    // The previous note ends after the quantised start: the note stays.
    Note(0, s16 + 2);
    const TNoteSpan back = QuantiseNote(Rules(s16, 0), &Notes(), Key, s16 + 5, true, s16 + 5 + Q());
    EXPECT_EQ(back.On, s16 + 5);
    EXPECT_EQ(back.Off, s16 + 5 + Q());
    // The next note starts before the quantised end: the end stops 6
    // ticks short of it.
    Note(2 * Q(), Q());
    const TNoteSpan next = QuantiseNote(Rules(s16, r.Quarter), &Notes(), Key, Q() - 1, true, 2 * Q() + 3);
    EXPECT_EQ(next.On, Q());
    EXPECT_EQ(next.Off, 2 * Q() - QuantiseGapTicks);
    // Without the test the end runs up to its grid line.
    const TNoteSpan plain = QuantiseNote(Rules(s16, r.Quarter), &Notes(), Key, Q() - 1, false, 2 * Q() + 3);
    EXPECT_EQ(plain.Off, 2 * Q() - QuantiseGapTicks);
    const TNoteSpan plainLong = QuantiseNote(Rules(s16, r.Quarter), &Notes(), Key, Q() - 1, false, 3 * Q() - 3);
    EXPECT_EQ(plainLong.Off, 3 * Q() - QuantiseGapTicks);
    const TNoteSpan testedLong = QuantiseNote(Rules(s16, r.Quarter), &Notes(), Key, Q() - 1, true, 3 * Q() - 3);
    EXPECT_EQ(testedLong.Off, 2 * Q() - QuantiseGapTicks);
}

TEST_P(NoteMerging, SwingPushesHalfAnEighthOnlyInTheFirstEighth)
{
    const TTickerResolution &r = TickerResolution();
    const int32_t et = r.EighthTriplet;
    const TNoteGridRules swing = Rules(et, et);
    const int32_t first = r.Eighth / 2;             // half-way through the first eighth
    const int32_t second = r.Eighth + r.Eighth / 2; // half-way through the second
    const TNoteSpan a = SwingQuantiseNote(swing, Notes(), Key, first, first + Q());
    EXPECT_EQ(a.On, 2 * et); // pushed: straight rounding would give one triplet
    const TNoteSpan b = SwingQuantiseNote(swing, Notes(), Key, second, second + Q());
    EXPECT_EQ(b.On, 2 * et); // not pushed: the push would give three
    EXPECT_GT(a.Off, a.On);
    // A start on the bar's start stays.
    const TNoteSpan c = SwingQuantiseNote(swing, Notes(), Key, 0, Q());
    EXPECT_EQ(c.On, 0);
}

INSTANTIATE_TEST_SUITE_P(Resolutions, NoteMerging, ::testing::Values(uint16_t(96), uint16_t(480)));

} // namespace

} // namespace note_merging_test

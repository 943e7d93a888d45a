// The key index answers every search as the note list itself does and
// keeps doing so through its own edits: random lists of few keys (so that
// notes overlap, touch and share ticks), note inserts with and without the
// index side by side, and searches from every tick.

#include "../common/EntryDump.h"
#include "song/TNoteCounterColl.h"
#include "song/TNoteKeyIndex.h"
#include "song/TTickerResolution.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace note_key_index_test {

namespace {

constexpr int32_t Span = 120;
const uint8_t Keys[] = {60, 61, 62};
constexpr uint8_t OtherKey = 63;

std::string Said(const TMidiMsg *m)
{
    return m ? std::to_string(m->Status) + "/" + std::to_string(m->Data1) + "/" + std::to_string(m->Data2) : "none";
}

// Notes, lone note-ons and note-offs, velocity-0 note-ons, other channels
// and a key pressure message of the same data byte.
void FillRandomly(TNoteCounterColl &l, std::mt19937 &rng, bool twoEntriesOfOneTick)
{
    std::uniform_int_distribution<int32_t> tick(0, Span);
    for (int i = 0; i < 30; ++i) {
        const uint8_t key = Keys[rng() % 3];
        const int32_t t = tick(rng);
        switch (rng() % 6) {
        case 0: l.InsertEvent(t, 0x90, key, 0); break;
        case 1: l.InsertEvent(t, 0xA0, key, 20); break;
        case 2: l.InsertEvent(t, 0x81, key, 0); break;
        default:
            l.InsertEvent(t, 0x90, key, uint8_t(1 + rng() % 100));
            l.InsertEvent(t + 1 + int32_t(rng() % 30), 0x80, key, 0);
        }
    }
    // Second entries behind the first of their tick, one of a key the
    // inserts leave alone and others of the keys they work on, so that a
    // search finds a message there that a deletion must reach.
    if (twoEntriesOfOneTick)
        for (int n = 0; n < 4 && l.Count() > 0; ++n) {
            const int i = int(rng() % unsigned(l.Count()));
            const uint8_t key = n == 0 ? OtherKey : Keys[rng() % 3];
            static const uint8_t statuses[] = {0x80, 0x90, 0xA0};
            const uint8_t status = statuses[rng() % 3];
            l.Insert(i + 1, TMidiCounter::CreateWithMsg(l.Items(i)->Tick, status, key, status == 0x80 ? 0 : 64));
        }
}

void CheckSearches(TNoteKeyIndex &index, TNoteCounterColl &list, const std::string &where)
{
    // The index kept along the edits holds what one taken afresh holds.
    const TNoteKeyIndex::TKeyTicks kept = index.Snapshot();
    const TNoteKeyIndex::TKeyTicks fresh = TNoteKeyIndex::TKeyTicks::Of(list);
    for (const int key : {60, 61, 62, 63}) {
        const auto &a = kept.EntriesOf(uint8_t(key));
        const auto &b = fresh.EntriesOf(uint8_t(key));
        ASSERT_EQ(a.size(), b.size()) << where << " key " << key;
        for (std::size_t i = 0; i < a.size(); ++i) {
            EXPECT_EQ(a[i].Tick, b[i].Tick) << where << " key " << key;
            EXPECT_EQ(a[i].Sounding, b[i].Sounding) << where << " key " << key << " tick " << a[i].Tick;
            EXPECT_EQ(a[i].FirstKind, b[i].FirstKind) << where << " key " << key << " tick " << a[i].Tick;
            EXPECT_EQ(a[i].Entry, b[i].Entry) << where << " key " << key << " tick " << a[i].Tick;
        }
    }
    for (int32_t t = -1; t <= Span + 40; ++t)
        for (const int key : {60, 61, 62, 63, -1}) {
            SCOPED_TRACE(where + " tick " + std::to_string(t) + " key " + std::to_string(key));
            for (const int kind : {0, 0x80, 0x90}) {
                int32_t a = 0, b = 0;
                TMidiMsg *ma = nullptr, *mb = nullptr;
                EXPECT_EQ(index.FindMsgFrom(kind, key, t, a, &ma), list.FindMsgFrom(kind, key, t, b, &mb));
                EXPECT_EQ(a, b);
                EXPECT_EQ(ma, mb);
                EXPECT_EQ(index.FindMsgBackFrom(kind, key, t, a, &ma), list.FindMsgBackFrom(kind, key, t, b, &mb));
                EXPECT_EQ(a, b);
                EXPECT_EQ(ma, mb);
            }
            for (const int data2 : {-1, 0}) {
                int32_t a = 0, b = 0;
                TMidiMsg *ma = nullptr, *mb = nullptr;
                EXPECT_EQ(index.FindMsgForward(0x80, key, data2, t, a, &ma),
                          list.FindMsgForward(0x80, key, data2, t, b, &mb));
                EXPECT_EQ(a, b);
                EXPECT_EQ(ma, mb);
            }
            if (key < 0)
                continue;
            const TNoteKeyIndex::TKeyTicks ticks = index.Snapshot();
            for (const int32_t length : {0, 1, 5, 40}) {
                const TNoteMsg note(uint8_t(key), -1, nullptr, 0, length, t, 0, 100);
                EXPECT_EQ(ticks.IsNoteRangeFree(note), list.IsNoteRangeFree(note)) << "length " << length;
            }
        }
}

class NoteKeyIndex : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override { TickerResolution().SetResolution(96); }
};

TEST_P(NoteKeyIndex, InsertsAndSearchesAnswerAsTheList)
{
    const bool twoEntriesOfOneTick = GetParam();
    for (unsigned seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 rng(seed);
        TNoteCounterColl plain, indexed;
        FillRandomly(plain, rng, twoEntriesOfOneTick);
        indexed.CopyFrom(plain);
        TNoteKeyIndex index(indexed);
        CheckSearches(index, indexed, "filled");
        for (int step = 0; step < 25; ++step) {
            const uint8_t key = Keys[rng() % 3];
            const int32_t start = int32_t(rng() % Span);
            const int32_t end = start + 1 + int32_t(rng() % 40);
            const bool replace = rng() % 4 == 0;
            const uint8_t onStatus = rng() % 5 == 0 ? 0x91 : 0x90;
            const uint8_t velocity = uint8_t(1 + rng() % 120);
            TMidiMsg *onA = nullptr, *offA = nullptr, *onB = nullptr, *offB = nullptr;
            const bool a = plain.InsertNoteResolvingOverlap(start, end, nullptr, nullptr, replace, 0, 0, 0, velocity,
                                                            key, onStatus, &onA, &offA);
            const bool b = indexed.InsertNoteResolvingOverlap(index, start, end, nullptr, nullptr, replace, 0, 0, 0,
                                                              velocity, key, onStatus, &onB, &offB);
            const std::string where = "step " + std::to_string(step);
            ASSERT_EQ(a, b) << where;
            ASSERT_EQ(DumpEntries(plain), DumpEntries(indexed)) << where;
            EXPECT_EQ(Said(onA), Said(onB)) << where;
            EXPECT_EQ(Said(offA), Said(offB)) << where;
            if (a) {
                // Nothing of the key is left inside the new note.
                int32_t next = 0;
                ASSERT_EQ(plain.FindMsgFrom(0, key, start + 1, next, nullptr), 1) << where;
                EXPECT_EQ(next, end) << where;
            }
            if (step % 5 == 4) {
                // A deletion of every key's messages at a tick, or of one key's.
                const int32_t t = int32_t(rng() % Span);
                const int data1 = step % 10 == 4 ? -1 : Keys[rng() % 3];
                plain.DeleteMsgsAtTick(t, -1, data1, -1);
                index.DeleteMsgsAtTick(t, -1, data1, -1);
                int32_t left = 0;
                if (plain.FindMsgFrom(0, data1, t, left, nullptr) == 1) {
                    EXPECT_NE(left, t) << where;
                }
                ASSERT_EQ(DumpEntries(plain), DumpEntries(indexed)) << where;
                CheckSearches(index, indexed, where);
            }
        }
        CheckSearches(index, indexed, "end");
    }
}

INSTANTIATE_TEST_SUITE_P(Lists, NoteKeyIndex, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? "TwoEntriesOfOneTick" : "OneEntryPerTick"; });

TEST(NoteKeyIndexSnapshot, KeepsTheListAsItStoodWhenTaken)
{
    TickerResolution().SetResolution(96);
    TNoteCounterColl l;
    l.InsertEvent(0, 0x90, 60, 100);
    l.InsertEvent(96, 0x80, 60, 0);
    TNoteKeyIndex index(l);
    const TNoteKeyIndex::TKeyTicks before = index.Snapshot();
    index.InsertEvent(200, 0x90, 60, 100);
    const TNoteMsg later(60, -1, nullptr, 0, 10, 300, 0, 100);
    EXPECT_TRUE(before.IsNoteRangeFree(later));
    EXPECT_FALSE(index.Snapshot().IsNoteRangeFree(later)); // the note from 200 sounds on
    EXPECT_FALSE(l.IsNoteRangeFree(later));
}

} // namespace

} // namespace note_key_index_test

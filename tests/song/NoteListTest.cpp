#include "base/QorErrors.h"
#include "song/TNoteCounterColl.h"
#include "song/TTickerResolution.h"

#include <gtest/gtest.h>

#include <random>

namespace note_list_test {

namespace {

struct TNoteEvent {
    int32_t Tick;
    int Status, Key, Velocity;
    bool operator==(const TNoteEvent &) const = default;
};

std::vector<TNoteEvent> Events(const TMidiCounterColl &l)
{
    std::vector<TNoteEvent> v;
    for (const TMidiCounter &c : l)
        for (const TMidiMsg &m : c.Messages)
            v.push_back({c.Tick, m.Status, m.Data1, m.Data2});
    return v;
}

std::ostream &operator<<(std::ostream &os, const TNoteEvent &e)
{
    return os << "{" << e.Tick << "," << std::hex << e.Status << std::dec << "," << e.Key << "," << e.Velocity << "}";
}

class NoteList : public ::testing::Test {
protected:
    void SetUp() override { TickerResolution().SetResolution(96); }
    TNoteCounterColl L;
};

TEST_F(NoteList, RepairClosesOpenNotes)
{
    L.InsertEvent(0, 0x90, 60, 100);
    L.InsertEvent(10, 0x90, 60, 100);
    TNoteCounterColl copy;
    copy.CopyFrom(L);
    L.RepairNotePairs(0, 0, 500);
    EXPECT_EQ(Events(L),
              (std::vector<TNoteEvent>{{0, 0x90, 60, 100}, {7, 0x80, 60, 0}, {10, 0x90, 60, 100}, {100, 0x80, 60, 0}}));
    copy.RepairNotePairs(0, 0, 50);
    EXPECT_EQ(copy.Items(copy.Count() - 1)->Tick, 50);
}

TEST_F(NoteList, RepairClosesANoteOpenAtTheEndAfterItsStart)
{
    // At resolution 96 the shortest note is 3 ticks; a note-off on or before
    // its note-on would be sent first and the note would go on sounding.
    struct {
        int32_t On, End, Off;
    } cases[] = {
        {50, 500, 140}, // a quarter less a small step
        {50, 52, 52},   // cut short at the end
        {50, 50, 53},   // on the end: a shortest note after it
        {50, 20, 53},   // after the end
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.End);
        TNoteCounterColl l;
        l.InsertEvent(c.On, 0x90, 60, 100);
        l.RepairNotePairs(0, 0, c.End);
        EXPECT_EQ(Events(l), (std::vector<TNoteEvent>{{c.On, 0x90, 60, 100}, {c.Off, 0x80, 60, 0}}));
    }
}

TEST_F(NoteList, RepairDropsLoneNoteOffs)
{
    // A note-off that finds no open note of its key ends nothing: it goes,
    // and no note is made of it, wherever the repair starts.
    for (const int32_t start : {0, 10, 20}) {
        SCOPED_TRACE(start);
        TNoteCounterColl l;
        l.InsertEvent(10, 0x80, 62, 0);
        l.InsertEvent(40, 0x90, 64, 100);
        l.InsertEvent(50, 0x80, 64, 0);
        l.InsertEvent(60, 0x80, 64, 0);
        l.InsertEvent(61, 0x80, 64, 0);
        l.InsertEvent(70, 0x90, 200, 1); // not a valid channel message
        l.RepairNotePairs(0, start, 500);
        EXPECT_EQ(Events(l), (std::vector<TNoteEvent>{{40, 0x90, 64, 100}, {50, 0x80, 64, 0}}));
    }
}

TEST_F(NoteList, RepairKeepsBothNotesOfAKeyStruckAgainWhileItSounds)
{
    // The first note ends a shortest note (here 6 ticks) before the new
    // strike, the new note takes the key's last note-off, each keeps its
    // own velocity, and nothing is invented.
    struct Case {
        const char *name;
        std::vector<TNoteEvent> in, out;
    };
    const Case cases[] = {
        {"struck again two quarters on, its first note-off after the strike",
         {{1711, 0x90, 40, 90}, {2095, 0x90, 40, 70}, {2097, 0x80, 40, 0}, {2481, 0x80, 40, 0},
          {2483, 0x90, 40, 60}, {2800, 0x80, 40, 0}},
         {{1711, 0x90, 40, 90}, {2089, 0x80, 40, 0}, {2095, 0x90, 40, 70}, {2481, 0x80, 40, 0},
          {2483, 0x90, 40, 60}, {2800, 0x80, 40, 0}}},
        {"struck again within a quarter",
         {{0, 0x90, 40, 90}, {100, 0x90, 40, 70}, {110, 0x80, 40, 0}, {300, 0x80, 40, 0}},
         {{0, 0x90, 40, 90}, {94, 0x80, 40, 0}, {100, 0x90, 40, 70}, {300, 0x80, 40, 0}}},
        {"struck again within the shortest note: one note to the last note-off",
         {{0, 0x90, 40, 90}, {3, 0x90, 40, 70}, {50, 0x80, 40, 0}, {90, 0x80, 40, 0}},
         {{0, 0x90, 40, 90}, {90, 0x80, 40, 0}}},
        {"a held key struck three times, each note-off after the last strike",
         {{0, 0x90, 40, 90}, {400, 0x90, 40, 80}, {800, 0x90, 40, 70}, {900, 0x80, 40, 0}, {901, 0x80, 40, 0},
          {1000, 0x80, 40, 0}},
         {{0, 0x90, 40, 90}, {394, 0x80, 40, 0}, {400, 0x90, 40, 80}, {794, 0x80, 40, 0}, {800, 0x90, 40, 70},
          {1000, 0x80, 40, 0}}},
        {"a note-off owed by the first note does not reach the next note",
         {{0, 0x90, 40, 90}, {400, 0x90, 40, 80}, {500, 0x80, 40, 0}, {600, 0x80, 40, 0}, {700, 0x90, 40, 70},
          {900, 0x80, 40, 0}},
         {{0, 0x90, 40, 90}, {394, 0x80, 40, 0}, {400, 0x90, 40, 80}, {600, 0x80, 40, 0}, {700, 0x90, 40, 70},
          {900, 0x80, 40, 0}}},
        {"the first note's note-off missing: the new note still ends at its own",
         {{0, 0x90, 40, 90}, {400, 0x90, 40, 80}, {600, 0x80, 40, 0}, {700, 0x90, 40, 70}, {900, 0x80, 40, 0}},
         {{0, 0x90, 40, 90}, {394, 0x80, 40, 0}, {400, 0x90, 40, 80}, {600, 0x80, 40, 0}, {700, 0x90, 40, 70},
          {900, 0x80, 40, 0}}},
        {"an extra note-off after a note ended goes",
         {{0, 0x90, 40, 90}, {50, 0x80, 40, 0}, {60, 0x80, 40, 0}, {100, 0x90, 40, 70}, {200, 0x80, 40, 0}},
         {{0, 0x90, 40, 90}, {50, 0x80, 40, 0}, {100, 0x90, 40, 70}, {200, 0x80, 40, 0}}},
        {"two strikes at one tick with different velocities: one note, the entry's first (the later inserted)",
         {{0, 0x90, 40, 90}, {0, 0x90, 40, 40}, {100, 0x80, 40, 0}, {200, 0x80, 40, 0}},
         {{0, 0x90, 40, 40}, {100, 0x80, 40, 0}}},
        {"a note-off storm without note-ons",
         {{10, 0x80, 40, 0}, {20, 0x80, 40, 0}, {30, 0x80, 41, 0}, {31, 0x80, 40, 0}, {40, 0x80, 42, 64}},
         {}},
    };
    TickerResolution().SetResolution(192);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TNoteCounterColl l;
        for (const TNoteEvent &e : c.in)
            l.InsertEvent(e.Tick, uint8_t(e.Status), uint8_t(e.Key), uint8_t(e.Velocity));
        l.RepairNotePairs(0, 0, 5000);
        EXPECT_EQ(Events(l), c.out);
    }
}

TEST_F(NoteList, RepairOfAKeyStruckAHundredTimesInOneBeat)
{
    // Strikes two ticks apart at 192 per quarter, each with its note-off
    // after the last strike: one sane note per shortest note, none open,
    // none invented, and the last note ends at the last note-off.
    TickerResolution().SetResolution(192);
    constexpr int strikes = 100;
    for (int n = 0; n < strikes; ++n)
        L.InsertEvent(2 * n, 0x90, 38, uint8_t(1 + n));
    for (int n = 0; n < strikes; ++n)
        L.InsertEvent(300 + n, 0x80, 38, 0);
    L.RepairNotePairs(0, 0, 5000);
    int ons = 0;
    bool open = false;
    int32_t lastOff = -1;
    for (const TNoteEvent &e : Events(L)) {
        ASSERT_EQ(e.Key, 38);
        ASSERT_EQ(open, e.Status == 0x80) << e; // on and off take turns
        open = !open;
        ons += open;
        if (!open)
            lastOff = e.Tick;
    }
    EXPECT_FALSE(open);
    EXPECT_GT(ons, 1);
    EXPECT_LE(ons, strikes);
    EXPECT_EQ(lastOff, 300 + strikes - 1);
}

TEST_F(NoteList, RepairSplitsOnAndOffAtOneTick)
{
    L.InsertEvent(0, 0x90, 60, 100);
    L.InsertEvent(0, 0x80, 60, 0);
    L.RepairNotePairs(0, 0, 500);
    EXPECT_EQ(Events(L), (std::vector<TNoteEvent>{{0, 0x90, 60, 100}, {3, 0x80, 60, 0}}));
}

TEST_F(NoteList, RepairAddsItsNotesOnTheRepairedChannel)
{
    // Every kind of added message: a note-off for a note cut by the next
    // note-on, and a note-off at the end; lone note-offs go.
    for (const int channel : {0, 5, 15}) {
        SCOPED_TRACE(channel);
        const int on = 0x90 | channel, off = 0x80 | channel;
        TNoteCounterColl l;
        l.InsertEvent(0, on, 60, 100);
        l.InsertEvent(10, on, 60, 100);
        l.InsertEvent(50, off, 62, 0);
        l.InsertEvent(60, off, 62, 0);
        l.RepairNotePairs(channel, 0, 500);
        EXPECT_EQ(Events(l), (std::vector<TNoteEvent>{
                                 {0, on, 60, 100}, {7, off, 60, 0}, {10, on, 60, 100}, {100, off, 60, 0}}));
    }
}

TEST_F(NoteList, PairNoteOffs)
{
    L.InsertEvent(100, 0x81, 64, 30);
    L.InsertEvent(20, 0x91, 62, 90);
    L.InsertEvent(50, 0x81, 62, 0);
    L.InsertEvent(0, 0x80, 1, 0); // at tick 0: dropped
    L.PairNoteOffs();
    EXPECT_EQ(Events(L),
              (std::vector<TNoteEvent>{{0, 0x91, 64, 80}, {20, 0x91, 62, 90}, {50, 0x81, 62, 0}, {100, 0x81, 64, 30}}));
}

TEST_F(NoteList, ScaleDownKeepsOrLosesNotes)
{
    struct Case {
        std::vector<TNoteEvent> in;
        std::vector<TNoteEvent> out;
        int lost;
    };
    const Case cases[] = {
        {{{0, 0x90, 60, 1}, {1, 0x80, 60, 0}}, {{0, 0x90, 60, 1}, {1, 0x80, 60, 0}}, 1}, // lost, old ticks kept
        {{{0, 0x90, 60, 1}, {1, 0x80, 60, 0}, {4, 0x90, 60, 1}, {6, 0x80, 60, 0}},
         {{0, 0x90, 60, 1}, {1, 0x80, 60, 0}, {2, 0x90, 60, 1}, {3, 0x80, 60, 0}},
         0},
        {{{10, 0x90, 60, 1}, {11, 0x80, 60, 0}, {12, 0x90, 60, 1}, {20, 0x80, 60, 0}},
         {{6, 0x90, 60, 1}, {10, 0x80, 60, 0}},
         1},
    };
    for (const auto &c : cases) {
        TNoteCounterColl l;
        for (const auto &e : c.in)
            l.InsertEvent(e.Tick, uint8_t(e.Status), uint8_t(e.Key), uint8_t(e.Velocity));
        int lost = 0;
        l.ScaleTicks(0.5, lost);
        EXPECT_EQ(Events(l), c.out);
        EXPECT_EQ(lost, c.lost);
    }
}

TEST_F(NoteList, RemoveShortNotes)
{
    L.InsertEvent(0, 0x90, 60, 1);
    L.InsertEvent(10, 0x80, 60, 0);
    L.InsertEvent(100, 0x90, 62, 1);
    L.InsertEvent(111, 0x80, 62, 0);
    L.RemoveShortNotes(false);
    EXPECT_EQ(Events(L), (std::vector<TNoteEvent>{{100, 0x90, 62, 1}, {111, 0x80, 62, 0}}));
}

namespace {

// The plain form: for each note-on from the end, a search of the whole
// list for its note-off.
void RemoveShortNotesBySearches(TNoteCounterColl &l, int32_t threshold)
{
    struct TOn {
        uint8_t Status, Data1, Data2;
    };
    for (int i = l.Count() - 1; i >= 0; --i) {
        if (i >= l.Count())
            continue;
        const int32_t t = l.Items(i)->Tick;
        std::vector<TOn> ons;
        for (int k = l.Items(i)->Messages.Count() - 1; k >= 0; --k)
            if (const TMidiMsg &m = *l.Items(i)->Messages[k]; m.EventKind() == 0x90)
                ons.push_back({m.Status, m.Data1, m.Data2});
        for (const TOn &on : ons) {
            int32_t f = 0;
            TMidiMsg *off = nullptr;
            if (l.FindMsgFromUpTo(0x80, on.Data1, t + 1, t + threshold - 2, f, &off) != 1)
                continue;
            const uint8_t s = off->Status, d1 = off->Data1, d2 = off->Data2;
            l.DeleteMsgsAtTick(f, s, d1, d2);
            l.DeleteMsgsAtTick(t, on.Status, on.Data1, on.Data2);
        }
    }
}

} // namespace

// The removal searches onwards from each entry; it must remove what the
// plain searches remove, also where a removal empties the entry of a tick
// that holds another note-on, where two entries share a tick, and with
// chords, repeated keys, velocity-0 note-ons and other channels.
TEST_F(NoteList, RemovingShortNotesMatchesPlainSearches)
{
    {
        // Two entries of tick 10: removing the first note of the second
        // takes the note-on of the first entry, which goes, and the entries
        // after it move down while the second note is still to be checked.
        // The deletion of a message at a tick reaches every entry of the
        // tick, so the equal note-on of the second entry goes as well.
        TNoteCounterColl fast;
        fast.InsertEvent(10, 0x90, 61, 50);
        fast.InsertEvent(10, 0x90, 60, 50);
        fast.InsertEvent(11, 0x80, 61, 0);
        fast.InsertEvent(12, 0x80, 60, 0);
        fast.InsertEvent(13, 0x80, 61, 7);
        fast.Insert(0, TMidiCounter::CreateWithMsg(10, 0x90, 60, 50));
        TNoteCounterColl plain;
        plain.CopyFrom(fast);
        fast.RemoveShortNotes(false);
        RemoveShortNotesBySearches(plain, TickerResolution().ThirtySecond);
        EXPECT_EQ(Events(fast), Events(plain));
        EXPECT_EQ(Events(fast), (std::vector<TNoteEvent>{{13, 0x80, 61, 7}}));
    }
    std::mt19937 rng(61);
    for (const bool use64ths : {false, true}) {
        const int32_t threshold = use64ths ? TickerResolution().SixtyFourth : TickerResolution().ThirtySecond;
        for (int round = 0; round < 2000; ++round) {
            SCOPED_TRACE(testing::Message() << "64ths " << use64ths << " round " << round);
            TNoteCounterColl fast;
            const int count = int(rng() % 40);
            // Few ticks, keys and velocities, so that entries of one tick
            // hold equal messages.
            for (int i = 0; i < count; ++i) {
                const uint8_t key = uint8_t(60 + rng() % 3);
                const int32_t tick = int32_t(rng() % 60);
                const uint8_t velocity = uint8_t(50 + rng() % 2);
                switch (rng() % 8) {
                case 0: fast.InsertEvent(tick, 0x90, key, 0); break;
                case 1: fast.InsertEvent(tick, 0x80, key, 0); break;
                case 2:
                case 3: {
                    // Another entry of a tick, with a note-on or a note-off.
                    const uint8_t status = rng() % 2 ? 0x90 : 0x80;
                    fast.Insert(fast.FirstAtOrAfter(tick), TMidiCounter::CreateWithMsg(tick, status, key, velocity));
                    break;
                }
                default:
                    fast.InsertEvent(tick, uint8_t(0x90 + rng() % 2), key, velocity);
                    fast.InsertEvent(tick + 1 + int32_t(rng() % 16), uint8_t(0x80 + rng() % 2), key, 0);
                }
            }
            TNoteCounterColl plain;
            plain.CopyFrom(fast);
            fast.RemoveShortNotes(use64ths);
            RemoveShortNotesBySearches(plain, threshold);
            ASSERT_EQ(Events(fast), Events(plain));
            ASSERT_EQ(fast.Count(), plain.Count());
        }
    }
}

TEST_F(NoteList, FlagsOfOldFilesBecomeAttributes)
{
    L.InsertEvent(0, 0x90, 60, 100, uint16_t(3 | (1 << 14)));
    L.InsertEvent(96, 0x80, 60, 0, 0);
    L.InsertEvent(192, 0x90, 64, 100, 0);
    L.InsertEvent(288, 0x80, 64, 0, uint16_t((1 << 12) | (2 << 13)));
    L.ConvertFlagsToAttributes();
    const TMidiMsg *on = L[0]->Messages[0];
    EXPECT_EQ(on->Flags, 0);
    ASSERT_NE(on->Attributes, nullptr);
    EXPECT_EQ(on->Attributes->FindNoteAttribute(0)->Header, 3);
    auto *slur = dynamic_cast<TBogenAttribut *>(on->Attributes->FindForPart(0, atSlurStart));
    ASSERT_NE(slur, nullptr);
    EXPECT_EQ(slur->TickEnd, 288);
    EXPECT_EQ(slur->TickDelta, 288);
    EXPECT_EQ(slur->EndAbsKey, 64);
    EXPECT_EQ(slur->AnkerP1Y, -20); // shape 2
    EXPECT_EQ(L[1]->Messages[0]->Flags, 0);

    // The target note starts where the slur's tick distance points.
    slur->TickDelta = 192;
    L.ResolveSlurTargets();
    slur = dynamic_cast<TBogenAttribut *>(L[0]->Messages[0]->Attributes->FindForPart(0, atSlurStart));
    ASSERT_NE(slur, nullptr);
    const TMidiMsg *target = L[2]->Messages[0];
    ASSERT_NE(target->Attributes, nullptr);
    auto *end = dynamic_cast<TBogenAttribut *>(target->Attributes->FindForPart(0, atSlurEnd));
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(end->EndAbsKey, 60);
}

TEST_F(NoteList, VoicesKeysAndParts)
{
    EXPECT_TRUE(VoiceMatchesFilter(9, 1, false));
    EXPECT_FALSE(VoiceMatchesFilter(9, 2, true));
    EXPECT_TRUE(VoiceMatchesFilter(9, 6, true));
    EXPECT_FALSE(VoiceMatchesFilter(9, 6, false));
    EXPECT_TRUE(VoiceMatchesFilter(13, 5, false));
    EXPECT_TRUE(VoiceMatchesFilter(5, 1, true));
    EXPECT_FALSE(VoiceMatchesFilter(5, 1, false));
    EXPECT_TRUE(VoiceMatchesFilter(2, 14, false));

    L.InsertEvent(0, 0x90, 125, 1);
    L.InsertEvent(0, 0x90, 60, 1);
    L.AssignVoicesBySplit(1, 64);
    EXPECT_EQ(L[0]->Messages[1]->GetVoice(1), 4);
    EXPECT_EQ(L[0]->Messages[0]->GetVoice(1), 0);
    TransposeEventKeys(L, 5);
    EXPECT_EQ(L[0]->Messages[0]->Data1, 125);
    EXPECT_EQ(L[0]->Messages[1]->Data1, 65);

    L[0]->Messages[1]->EnsureAttributes().SetNoteHeader(2, 1);
    RemoveMsgAttributesOfPart(L, 1);
    EXPECT_EQ(L[0]->Messages[1]->Attributes->FindNoteAttribute(1)->Header, 1); // part 2 became 1
    ShiftMsgAttributesPart(L, 3);
    RenumberMsgAttributesPart(L, 4, 7);
    EXPECT_NE(L[0]->Messages[1]->Attributes->FindAttribute(7, false, atNote), nullptr);
    RemoveMsgAttributesOfPart(L, 7);
    EXPECT_EQ(L[0]->Messages[1]->Attributes, nullptr);
}

TEST_F(NoteList, OverlapsWhenPlacingNotes)
{
    // Placing a note on an identical note removes it.
    L.InsertEvent(0, 0x90, 60, 100);
    L.InsertEvent(96, 0x80, 60, 0);
    EXPECT_FALSE(L.InsertNoteResolvingOverlap(0, 96, nullptr, nullptr, false, 0, 0, 0, 100, 60, 0x90));
    EXPECT_TRUE(Events(L).empty());

    TNoteCounterColl a;
    a.InsertEvent(48, 0x90, 60, 100);
    a.InsertEvent(144, 0x80, 60, 0);
    EXPECT_TRUE(a.InsertNoteResolvingOverlap(0, 96, nullptr, nullptr, false, 0, 0, 0, 90, 60, 0x90));
    EXPECT_EQ(Events(a), (std::vector<TNoteEvent>{{0, 0x90, 60, 90}, {96, 0x80, 60, 0}}));

    TNoteCounterColl b;
    b.InsertEvent(0, 0x90, 60, 100, 7);
    b.InsertEvent(150, 0x80, 60, 0);
    TMidiMsg *on = nullptr, *off = nullptr;
    EXPECT_TRUE(b.InsertNoteResolvingOverlap(96, 192, nullptr, nullptr, false, 0, 0, 0, 90, 60, 0x90, &on, &off));
    EXPECT_EQ(Events(b),
              (std::vector<TNoteEvent>{{0, 0x90, 60, 100}, {95, 0x80, 60, 0}, {96, 0x90, 60, 90}, {192, 0x80, 60, 0}}));
    ASSERT_NE(on, nullptr);
    EXPECT_EQ(on->Flags, 7);
    ASSERT_NE(off, nullptr);
}

// A list read from an old file may hold two entries of one tick.  Placing
// a note deletes the key's messages it finds inside the note; one found in
// the second entry of its tick must go too, or the placing never ends.
TEST_F(NoteList, PlacingANoteReachesTheSecondEntryOfATick)
{
    struct TCase {
        const char *What;
        std::vector<TNoteEvent> First;  // one entry per tick
        TNoteEvent Second;              // behind the first entry of its tick
        std::vector<TNoteEvent> Placed; // after placing key 60 from 24 to 96
    } cases[] = {
        {"the note-off of a note the new one starts inside",
         {{0, 0x90, 60, 100}, {48, 0x90, 62, 100}, {96, 0x80, 62, 0}},
         {48, 0x80, 60, 0},
         {{0, 0x90, 60, 100},
          {23, 0x80, 60, 0},
          {24, 0x90, 60, 90},
          {48, 0x90, 62, 100},
          {96, 0x80, 62, 0},
          {96, 0x80, 60, 0}}},
        {"a key pressure inside the new note",
         {{0, 0x90, 60, 100}, {10, 0x80, 60, 0}, {50, 0x90, 62, 100}},
         {50, 0xA0, 60, 20},
         {{0, 0x90, 60, 100}, {10, 0x80, 60, 0}, {24, 0x90, 60, 90}, {50, 0x90, 62, 100}, {96, 0x80, 60, 0}}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.What);
        TNoteCounterColl l;
        for (const TNoteEvent &e : c.First)
            l.InsertEvent(e.Tick, uint8_t(e.Status), uint8_t(e.Key), uint8_t(e.Velocity));
        const int behind = l.FirstAtOrAfter(c.Second.Tick) + 1;
        l.Insert(behind, TMidiCounter::CreateWithMsg(c.Second.Tick, uint8_t(c.Second.Status), uint8_t(c.Second.Key),
                                                     uint8_t(c.Second.Velocity)));
        EXPECT_TRUE(l.InsertNoteResolvingOverlap(24, 96, nullptr, nullptr, false, 0, 0, 0, 90, 60, 0x90));
        EXPECT_EQ(Events(l), c.Placed);
    }
}

TEST_F(NoteList, AddAndDeleteNotes)
{
    TNotePairPlace p = L.AddNotePair(0, 60, 96, 100, 2, 0, 0);
    EXPECT_TRUE(p.Placed);
    EXPECT_EQ(L[p.OnIndex]->Tick, 0);
    EXPECT_EQ(L[p.OffIndex]->Tick, 96);
    EXPECT_EQ(L[0]->Messages[0]->GetVoice(0), 2);
    p = L.AddNotePair(48, 60, 10, 100, 0, 0, 0);
    EXPECT_FALSE(p.Placed);

    TNoteMsg range(60, 0, nullptr, 0, 4, 92, 0, 0);
    EXPECT_FALSE(L.IsNoteRangeFree(range)); // a message at start + length
    range.Start = 97;
    EXPECT_TRUE(L.IsNoteRangeFree(range));
    // Inside the sounding note, with none of its events in the range.
    range.Start = 48;
    range.Length = 1;
    EXPECT_FALSE(L.IsNoteRangeFree(range));
    range.Key = 61;
    EXPECT_TRUE(L.IsNoteRangeFree(range));

    std::vector<std::unique_ptr<TNoteMsg>> sounding;
    L.NotesSoundingAt(50, sounding);
    ASSERT_EQ(sounding.size(), 1u);
    EXPECT_EQ(sounding[0]->Start, 0);
    EXPECT_EQ(sounding[0]->Length, 96);
    EXPECT_EQ(sounding[0]->Velocity, 100);
    L.NotesSoundingAt(96, sounding);
    EXPECT_TRUE(sounding.empty());

    TNoteMsg undo(60, 0, nullptr, 5, 0, 0, 0, 33);
    EXPECT_EQ(L.SwapNoteProperties(undo), 1);
    EXPECT_EQ(undo.Velocity, 100);
    undo.Start = 1;
    EXPECT_EQ(L.SwapNoteProperties(undo), -1);

    L.DeleteNoteAt(50, 60);
    int32_t t = 0;
    TMidiMsg *m = nullptr;
    EXPECT_EQ(L.FindMsgFrom(0, 60, 0, t, &m), -1);
}

TEST_F(NoteList, SnapToGrid)
{
    struct Case {
        int32_t start;
        bool half;
        int32_t want;
    };
    for (const Case &c : {Case{35, false, 24}, Case{37, false, 48}, Case{36, true, 48}, Case{36, false, 48},
                          Case{12, false, 0}, Case{12, true, 24}}) {
        TNoteCounterColl l;
        int32_t s = c.start, e = c.start + 90;
        l.SnapNoteToGrid(s, e, false, c.half, 24, 24, 0, 60);
        EXPECT_EQ(s, c.want) << c.start << " " << c.half;
        EXPECT_GT(e, s);
    }
    TNoteCounterColl l;
    int32_t s = 0, e = 10;
    EXPECT_THROW(l.SnapNoteToGrid(s, e, false, false, 0, 24, 0, 60), ERangeError);
}

TEST_F(NoteList, NearestNoteAndCopies)
{
    L.InsertEvent(0, 0x90, 60, 100);
    L.InsertEvent(96, 0x80, 60, 0);
    L.InsertEvent(192, 0x90, 62, 100);
    L.InsertEvent(288, 0x80, 62, 0);
    TNoteNear near;
    EXPECT_EQ(L.FindNoteNear(80, 0, 0, 0, near), 1);
    EXPECT_EQ(near.Start, 0);
    EXPECT_EQ(near.Position, 96);
    EXPECT_EQ(near.Length, 96);
    EXPECT_EQ(L.FindNoteNear(180, 0, 0, 0, near), 1);
    EXPECT_EQ(near.Start, 192);
    EXPECT_EQ(L.FindNoteNear(140, 0, 0, 0, near), 1);
    EXPECT_EQ(near.NoteOn, nullptr); // nothing near enough
    TNoteCounterColl empty;
    EXPECT_EQ(empty.FindNoteNear(10, 0, 0, 0, near), 0);

    TNoteCounterColl dest;
    L.CopyNotesRangeTo(48, 240, dest);
    EXPECT_EQ(Events(dest), (std::vector<TNoteEvent>{
                                {0, 0x90, 60, 100}, {48, 0x80, 60, 0}, {144, 0x90, 62, 100}, {191, 0x80, 62, 0}}));
    std::array<uint8_t, 256> keys{};
    keys[62] = 1;
    TNoteCounterColl only;
    L.CopyNotesByKeyTo(0, 1000, keys, only);
    EXPECT_EQ(only.Count(), 2);
}

} // namespace

namespace {

TEST(NoteMerge, DrawingAcrossAndInsideNotes)
{
    TickerResolution().SetResolution(96);
    TNoteCounterColl l;
    l.InsertEvent(0, 0x90, 60, 70);
    l.InsertEvent(96, 0x80, 60, 0);
    l.InsertEvent(192, 0x90, 60, 80);
    l.InsertEvent(288, 0x80, 60, 0);
    std::unique_ptr<std::vector<std::unique_ptr<TNoteMsg>>> replaced, fresh;
    int32_t s = 50, e = 200;
    l.MergeNotesInRange(s, e, nullptr, replaced, fresh, 100, 0, 60);
    EXPECT_EQ(s, 0);
    EXPECT_EQ(e, 288);
    ASSERT_TRUE(replaced);
    EXPECT_EQ(replaced->size(), 2u);
    ASSERT_TRUE(fresh);
    ASSERT_EQ(fresh->size(), 1u);
    EXPECT_EQ((*fresh)[0]->Start, 0);
    EXPECT_EQ((*fresh)[0]->Length, 288);
    EXPECT_EQ((*fresh)[0]->Velocity, 70); // from the first note touched

    replaced.reset();
    fresh.reset();
    s = 200;
    e = 250;
    l.MergeNotesInRange(s, e, nullptr, replaced, fresh, 100, 0, 60);
    ASSERT_TRUE(fresh);
    ASSERT_EQ(fresh->size(), 2u); // split inside the note at 192
    EXPECT_EQ((*fresh)[0]->Start, 192);
    EXPECT_EQ((*fresh)[0]->Length, 5);
    EXPECT_EQ((*fresh)[1]->Start, 200);
    EXPECT_EQ((*fresh)[1]->Length, 50);
}

TEST(NoteMerge, SlurUndoSwap)
{
    TNoteCounterColl l;
    l.InsertEvent(0, 0x90, 60, 70);
    l.InsertEvent(96, 0x80, 60, 0);
    l[0]->Messages[0]->EnsureAttributes().SetSlurAttribute(1, 480, 480, 62, 1, true, 0);
    TBogenAttribut replacement(atSlurStart, 1);
    replacement.TickEnd = 960;
    auto undo = TUndoBogenAttribut::CreateFromSlur(60, 0, 960, replacement);
    EXPECT_EQ(l.SwapSlurAttribute(*undo), 1);
    auto *now = dynamic_cast<TBogenAttribut *>(l[0]->Messages[0]->Attributes->FindForPart(1, atSlurStart));
    EXPECT_EQ(now->TickEnd, 960);
    EXPECT_EQ(undo->Slur->TickEnd, 480);
    TAttributeList g;
    ApplyGraficAttributeCommand(g, 21, 2, 5, -5);
    ApplyGraficAttributeCommand(g, 3, 2, 0, 0);
    EXPECT_EQ(g.FindForPart(2, atOffset)->DeltaY, -5);
    EXPECT_EQ(g.FindChordAttribute(2)->Enharm, 1);
}

} // namespace

} // namespace note_list_test

/*
 * Fills small note and control lists through InsertEvent and asks the search functions about them.
 * A search answers 1 or -1 and hands the tick and message back through its arguments, so the
 * checks read those arguments straight after the call that set them. The small tests pin down
 * boundaries, wildcards of -1 and empty lists with fixed ticks. The last test builds a long list
 * from random events and compares the searches with simple loops over the same list.
 */
#include "song/TMidiCounterColl.h"
#include "song/TNoteCounterColl.h"

#include <array>
#include <random>

#include <gtest/gtest.h>

namespace event_search_test {

namespace {

// One note of key 60 sounds from 0 to 96, and the checks sit on its edges. FindNoteAtTick counts
// the note-off's own tick as part of the note: 96 still finds it, 97 does not and sets the tick to
// NoTick.
TEST(EventSearch, NotesAtAndFromTicks)
{
    TNoteCounterColl l;
    l.InsertEvent(0, 0x90, 60, 100);
    l.InsertEvent(96, 0x80, 60, 0);
    int32_t on = 0, off = 0;
    TMidiMsg *a = nullptr, *b = nullptr;
    EXPECT_EQ(l.FindNoteAtTick(50, 60, on, &a, off, &b), 1);
    EXPECT_EQ(on, 0);
    EXPECT_EQ(off, 96);
    EXPECT_EQ(l.FindNoteAtTick(96, 60, on, &a, off, &b), 1);
    EXPECT_EQ(on, 0);
    EXPECT_EQ(b->Status, 0x80);
    EXPECT_EQ(l.FindNoteAtTick(97, 60, on, &a, off, &b), -1);
    EXPECT_EQ(on, NoTick);
    EXPECT_EQ(l.FindNoteStartingAt(0, 60, on, &a, off, &b), 1);
    EXPECT_EQ(off, 96);
    EXPECT_EQ(l.FindNoteStartingAt(1, 60, on, &a, off, &b), -1);
    // FindNextNote looks strictly after the given tick, so starting at -1 is what reaches a note
    // at tick 0.
    EXPECT_EQ(l.FindNextNote(-1, 60, on, &a, off, &b), 1);
    EXPECT_EQ(l.FindNextNote(0, 60, on, &a, off, &b), -1);
    // The lower bound is excluded and the upper included: (-1, 0] holds the note-on at 0, (0, 96]
    // does not.
    EXPECT_EQ(l.CountNoteOnsInRange(-1, 0, 60), 1);
    EXPECT_EQ(l.CountNoteOnsInRange(0, 96, 60), 0);
    EXPECT_EQ(l.FindMsgTickAndNoteOff(l[0]->Messages[0], on, off), 1);
    EXPECT_EQ(off, 96);
    // This message was never put in the list, so sharing status and key with the stored note-on is
    // not enough to be found.
    TMidiMsg stranger(0x90, 60, 1);
    EXPECT_EQ(l.FindMsgTickAndNoteOff(&stranger, on, off), -1);
}

// Two ways of matching stand side by side. FindMsgFrom goes by event kind, so a note-on of
// velocity 0 answers to 0x80 and channel bits are ignored; FindMsgForward, FindMsgBackward and
// FindMsgBackFrom compare the raw status byte.
TEST(EventSearch, RawStatusAgainstEventKind)
{
    TNoteCounterColl l;
    l.InsertEvent(0, 0x91, 60, 100);
    l.InsertEvent(96, 0x90, 60, 0); // a note-off written as note-on 0
    int32_t t = 0;
    TMidiMsg *m = nullptr;
    EXPECT_EQ(l.FindMsgFrom(0x80, 60, 0, t, &m), 1);
    EXPECT_EQ(t, 96);
    EXPECT_EQ(l.FindMsgForward(0x80, -1, -1, 0, t, &m), -1);
    // The raw 0x90 lies at 96, after the start at 50, and the event at 0 is 0x91, so nothing
    // matches going back.
    EXPECT_EQ(l.FindMsgBackFrom(0x90, 60, 50, t, &m), -1);
    EXPECT_EQ(l.FindMsgFrom(0x90, 60, 0, t, &m), 1);
    EXPECT_EQ(t, 0);
    EXPECT_EQ(l.FindMsgBackward(0x91, -1, -1, 1000, t, &m), 1);
    EXPECT_EQ(t, 0);
    // The event at 0 lies before an end of 1 but not before an end of 0. From 97 on the list holds
    // nothing, which is false as well.
    EXPECT_TRUE(l.HasEventFromBefore(0, 1));
    EXPECT_FALSE(l.HasEventFromBefore(0, 0));
    EXPECT_TRUE(l.HasEventFromBefore(1, 0)); // the next is not a note-on
    EXPECT_FALSE(l.HasEventFromBefore(97, 0));
}

TEST(EventSearch, FlaggedNoteOffsAndExactTicks)
{
    TNoteCounterColl l;
    l.InsertEvent(10, 0x80, 60, 0, 1 << 12);
    l.InsertEvent(20, 0x80, 62, 0, 1 << 12);
    int32_t t = 0;
    TMidiMsg *m = nullptr;
    // The search begins after the given tick: the flagged note-off at 10 itself is passed over and
    // the one at 20 answers.
    EXPECT_EQ(l.FindFlaggedNoteOffAfter(10, t, &m), 1);
    EXPECT_EQ(t, 20);
    EXPECT_EQ(FindMsgAtExactTick(l, 20, 0x80, 62, -1, &m), 1);
    EXPECT_EQ(FindMsgAtExactTick(l, 20, 0x80, 61, -1, &m), -1);
    // A key of -1 takes any key, and the 5 does not rule out a message whose second data byte is
    // 0.
    EXPECT_EQ(FindMsgAtExactTick(l, 20, 0x80, -1, 5, &m), 1);
    TNoteCounterColl empty;
    EXPECT_EQ(FindMsgAtExactTick(empty, 0, 0x80, -1, -1, &m), -1);
}

TEST(EventSearch, ProgramAndBank)
{
    TCtrlCounterColl l;
    l.InsertEvent(0, 0xB0, 0, 1);
    l.InsertEvent(10, 0xC0, 5, 0);
    l.InsertEvent(96, 0xB0, 0, 2);
    l.InsertEvent(100, 0xC0, 7, 0);
    l.InsertEvent(300, 0xC0, 9, 0);
    // Program and bank are looked up separately, each as the latest one up to tick 200: program 7
    // from 100, not 9 from 300, and bank value 2 from 96. No controller 32 was sent, so the low
    // half stays null with tick -1.
    TBankAndProgram r = FindBankAndProgramAt(l, 200);
    ASSERT_NE(r.Program, nullptr);
    EXPECT_EQ(r.Program->Data1, 7);
    EXPECT_EQ(r.ProgramTick, 100);
    ASSERT_NE(r.Msb, nullptr);
    EXPECT_EQ(r.Msb->Data2, 2);
    EXPECT_EQ(r.MsbTick, 96);
    EXPECT_EQ(r.Lsb, nullptr);
    EXPECT_EQ(r.LsbTick, -1);

    // Controller 121 is MIDI's Reset All Controllers, so the scan from tick 5 reports a controller
    // and a reset; the program change at 10 is not counted.
    l.InsertEvent(5, 0xB0, 121, 0);
    TProgramScan s = ScanProgramAndControllers(l, 5, 0);
    EXPECT_FALSE(s.Program);
    EXPECT_TRUE(s.Controller);
    EXPECT_TRUE(s.Reset);
    int32_t t = 0;
    TMidiMsg *m = nullptr;
    EXPECT_EQ(l.FindControllerBefore(0, 95, t, &m), 1);
    EXPECT_EQ(t, 0);
}

TEST(EventSearch, EmptyListsFindNothing)
{
    TNoteCounterColl l;
    int32_t t = 0, t2 = 0;
    TMidiMsg *m = nullptr, *m2 = nullptr;
    EXPECT_EQ(l.FindMsgForward(-1, -1, -1, 0, t, &m), -1);
    // A failed search overwrites the tick with NoTick, so the 0 set above does not survive.
    EXPECT_EQ(t, NoTick);
    EXPECT_EQ(l.FindMsgBackward(-1, -1, -1, 0, t, &m), -1);
    EXPECT_EQ(l.FindMsgFrom(0, -1, 0, t, &m), -1);
    EXPECT_EQ(l.FindMsgBackFrom(0, -1, 0, t, &m), -1);
    EXPECT_EQ(l.FindNoteAtTick(0, 60, t, &m, t2, &m2), -1);
    EXPECT_EQ(l.FindNextNote(0, 60, t, &m, t2, &m2), -1);
    EXPECT_EQ(l.FindFlaggedNoteOffAfter(0, t, &m), -1);
    EXPECT_EQ(l.CountNoteOnsInRange(0, 100, 60), 0);
    EXPECT_FALSE(l.HasEventFromBefore(0, 100));
    EXPECT_EQ(FindBankAndProgramAt(l, 100).ProgramTick, -1);
}

} // namespace

// The searches walk the list's storage block by block, and the note-off of
// every note-on comes from one pass: on a list of many blocks, with several
// entries of one tick, each answer is what a plain walk over the entries gives.
TEST(EventSearch, BlockWalksAnswerAsAPlainWalk)
{
    // The expected answers are worked out from the list itself, so no check depends on which
    // events the generator yields.
    std::mt19937 random(55);
    TNoteCounterColl l;
    for (int i = 0; i < 3000; ++i) {
        const int32_t tick = int32_t(random() % 4000);
        const uint8_t kind = random() % 2 ? 0x90 : 0x80;
        // Velocities are 0, 50 or 100, so some events with status 0x90 or 0x91 count as note-offs.
        l.InsertEvent(tick, uint8_t(kind | random() % 2), uint8_t(60 + random() % 6), uint8_t(random() % 3 * 50));
    }
    // A second and a third entry of ticks already there.
    for (int32_t tick : {0, 700, 2500, 3999}) {
        TMidiCounter *at = nullptr;
        int index = 0;
        if (l.FindTick(tick, &at, index) == 1) {
            TMidiCounter extra(tick);
            extra.Messages.Add(TMidiMsg(0x80, 61, 0));
            extra.Messages.Add(TMidiMsg(0x90, 62, 90));
            // Inserting right behind the entry found keeps the list in tick order, which the
            // searches and the loops below rely on.
            l.Insert(index + 1, std::move(extra));
        }
    }
    ASSERT_GT(l.Count(), 1200); // more than two blocks
    auto plainFrom = [&](int kind, int key, int32_t t, int32_t last, int32_t &tick) -> const TMidiMsg * {
        for (int i = 0; i < l.Count(); ++i)
            if (l.Items(i)->Tick >= t)
                for (const TMidiMsg &m : l.Items(i)->Messages)
                    if ((key == -1 || m.Data1 == key) && (kind == 0 || m.EventKind() == kind)) {
                        tick = l.Items(i)->Tick;
                        // Entries are in tick order, so once the first match lies past the limit
                        // no later one can lie within it.
                        return tick <= last ? &m : nullptr;
                    }
        return nullptr;
    };
    // Entries are walked from the end, but the messages inside an entry from its start, so of two
    // matches in one entry the first wins. The raw status is compared here, not the kind.
    auto plainBack = [&](int status, int key, int32_t t, int32_t &tick) -> const TMidiMsg * {
        for (int i = l.Count() - 1; i >= 0; --i)
            if (l.Items(i)->Tick <= t)
                for (const TMidiMsg &m : l.Items(i)->Messages)
                    if ((key == -1 || m.Data1 == key) && (status == 0 || m.Status == status)) {
                        tick = l.Items(i)->Tick;
                        return &m;
                    }
        return nullptr;
    };
    for (int round = 0; round < 400; ++round) {
        const int32_t t = int32_t(random() % 4200) - 100;
        // Key 66 is never inserted, which gives searches that must fail.
        const int key = random() % 8 == 0 ? -1 : int(60 + random() % 7);
        const int kind = std::array{0, 0x80, 0x90}[random() % 3];
        const int status = std::array{0, 0x80, 0x90, 0x91}[random() % 4];
        SCOPED_TRACE(testing::Message() << "t " << t << " key " << key << " kind " << kind << " status " << status);
        int32_t tick = 0, want = 0;
        TMidiMsg *m = nullptr;
        const TMidiMsg *expected = plainFrom(kind, key, t, INT32_MAX, want);
        EXPECT_EQ(l.FindMsgFrom(kind, key, t, tick, &m), expected ? 1 : -1);
        EXPECT_EQ(m, expected);
        if (expected) {
            EXPECT_EQ(tick, want);
        }
        const int32_t last = t + int32_t(random() % 200);
        expected = plainFrom(kind, key, t, last, want);
        EXPECT_EQ(l.FindMsgFromUpTo(kind, key, t, last, tick, &m), expected ? 1 : -1);
        EXPECT_EQ(m, expected);
        expected = plainBack(status, key, t, want);
        EXPECT_EQ(l.FindMsgBackFrom(status, key, t, tick, &m), expected ? 1 : -1);
        EXPECT_EQ(m, expected);
        if (expected) {
            EXPECT_EQ(tick, want);
        }
    }
    const std::vector<TMidiCounterColl::TNoteOffLink> links = l.NoteOffsOfNoteOns();
    std::size_t n = 0;
    for (int i = 0; i < l.Count(); ++i)
        for (const TMidiMsg &on : l.Items(i)->Messages) {
            if (on.EventKind() != 0x90)
                continue;
            ASSERT_LT(n, links.size());
            int32_t want = 0;
            // The partner is the first note-off of the same key on a later tick, whatever its
            // channel; the + 1 keeps one on the note-on's own tick from ending it.
            const TMidiMsg *expected = plainFrom(0x80, on.Data1, l.Items(i)->Tick + 1, INT32_MAX, want);
            EXPECT_EQ(links[n].Msg, expected) << "note-on at " << l.Items(i)->Tick;
            if (expected) {
                EXPECT_EQ(links[n].Tick, want);
            }
            ++n;
        }
    EXPECT_EQ(n, links.size());
}

} // namespace event_search_test

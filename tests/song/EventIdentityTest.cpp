// Events keep their identity while they are in their list: editors, score
// items and undo records hold them across edits of everything around them.

#include "song/TMidiCounterColl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <thread>
#include <vector>

namespace event_identity_test {

namespace {

struct THeldNote {
    int32_t OnTick;
    int32_t OffTick;
    uint8_t Key;
    TMidiMsg *On;
    TMidiMsg *Off;
    TMidiCounter *OnEntry;
    TMidiMsgRef OnRef;
    TMidiCounterRef OnEntryRef;
};

TMidiMsg *MsgAt(TNoteCounterColl &l, int32_t tick, int status, int key)
{
    TMidiMsg *m = nullptr;
    return FindMsgAtExactTick(l, tick, status, key, -1, &m) == 1 ? m : nullptr;
}

TMidiCounter *EntryAt(TNoteCounterColl &l, int32_t tick)
{
    TMidiCounter *e = nullptr;
    int index = 0;
    return l.FindTick(tick, &e, index) == 1 ? e : nullptr;
}

void ExpectHeld(TNoteCounterColl &l, const THeldNote &n)
{
    // The held pointers read the same note, and the list still finds the
    // very same objects there.
    EXPECT_EQ(n.On->Status, 0x90);
    EXPECT_EQ(n.On->Data1, n.Key);
    EXPECT_EQ(n.Off->Status, 0x80);
    EXPECT_EQ(n.Off->Data1, n.Key);
    EXPECT_EQ(n.OnEntry->Tick, n.OnTick);
    EXPECT_EQ(MsgAt(l, n.OnTick, 0x90, n.Key), n.On) << n.OnTick;
    EXPECT_EQ(MsgAt(l, n.OffTick, 0x80, n.Key), n.Off) << n.OffTick;
    EXPECT_EQ(EntryAt(l, n.OnTick), n.OnEntry) << n.OnTick;
    EXPECT_EQ(n.OnRef.Get(), n.On);
    EXPECT_EQ(n.OnEntryRef.Get(), n.OnEntry);
}

} // namespace

TEST(EventIdentity, HeldNotesSurviveThousandsOfEditsAroundThem)
{
    TNoteCounterColl l;
    std::vector<THeldNote> held;
    // Held notes on key 100 every 960 ticks; the churn uses other keys, also
    // at the held ticks, so that the held messages' own tick lists grow,
    // shrink and move to the heap and back.
    for (int32_t t = 960; t <= 96000; t += 960) {
        l.InsertEvent(t, 0x90, 100, 90);
        l.InsertEvent(t + 480, 0x80, 100, 0);
    }
    for (int32_t t = 960; t <= 96000; t += 960) {
        THeldNote n{t, t + 480, 100, MsgAt(l, t, 0x90, 100), MsgAt(l, t + 480, 0x80, 100), EntryAt(l, t), {}, {}};
        n.OnRef = TMidiMsgRef(n.On);
        n.OnEntryRef = TMidiCounterRef(n.OnEntry);
        held.push_back(n);
    }

    std::mt19937 rng(7);
    std::vector<std::pair<int32_t, uint8_t>> others;
    for (int round = 0; round < 4; ++round) {
        // Thousands of notes in random order: new ticks before, between and
        // after the held ones (block splits), and messages at held ticks
        // with keys above and below the held key (inserted before it).
        for (int i = 0; i < 6000; ++i) {
            const int32_t tick = int32_t(rng() % 100000);
            uint8_t k = uint8_t(40 + rng() % 80);
            if (k == 100)
                k = 101;
            const int32_t at = i % 5 == 0 ? held[rng() % held.size()].OnTick : tick;
            l.InsertEvent(at, 0x90, k, 80);
            others.emplace_back(at, k);
        }
        for (const THeldNote &n : held)
            ExpectHeld(l, n);
        // Delete most of them again, in another random order; emptied
        // entries go.
        std::shuffle(others.begin(), others.end(), rng);
        const std::size_t keep = others.size() / 10;
        for (std::size_t i = keep; i < others.size(); ++i)
            l.DeleteMsgsAtTick(others[i].first, 0x90, others[i].second, -1);
        others.resize(keep);
        for (const THeldNote &n : held)
            ExpectHeld(l, n);
    }
    // The same after entries emptied elsewhere are swept out together.
    for (const auto &[tick, key] : others) {
        TMidiList *msgs = nullptr;
        if (l.MsgsAtTick(tick, &msgs) != 1)
            continue; // the same note twice, deleted already
        int index = 0;
        while (msgs->FindMsg(0x90, key, -1, index) == 1)
            msgs->Delete(index);
    }
    l.RemoveEmptyTicks();
    EXPECT_EQ(l.Count(), int(2 * held.size()));
    for (const THeldNote &n : held)
        ExpectHeld(l, n);
}

TEST(EventIdentity, ReferencesToDeletedEventsResolveToNone)
{
    // Each way of taking an event out of its list.
    struct Case {
        const char *Name;
        void (*Remove)(TNoteCounterColl &l);
        bool EntryGoes;
    };
    const Case cases[] = {
        {"DeleteMsgsAtTick", [](TNoteCounterColl &l) { l.DeleteMsgsAtTick(96, 0x90, 60, -1); }, false},
        {"DeleteTick", [](TNoteCounterColl &l) { l.DeleteTick(96); }, true},
        {"DeleteMatchingAtTick", [](TNoteCounterColl &l) { l.DeleteMatchingAtTick(96, -1, -1, -1); }, true},
        {"Extract", [](TNoteCounterColl &l) { (void)l.Extract(1); }, true},
        {"FreeItems", [](TNoteCounterColl &l) { l.FreeItems(); }, true},
        {"message Extract", [](TNoteCounterColl &l) { (void)l.Items(1)->Messages.Extract(1); }, false},
    };
    for (const Case &c : cases) {
        TNoteCounterColl l;
        l.InsertEvent(0, 0x90, 50, 1);
        l.InsertEvent(96, 0x90, 64, 1);
        l.InsertEvent(96, 0x90, 60, 1);
        l.InsertEvent(192, 0x80, 60, 1);
        TMidiMsgRef gone(MsgAt(l, 96, 0x90, 60));
        TMidiCounterRef entry(EntryAt(l, 96));
        TMidiMsgRef other(MsgAt(l, 0, 0x90, 50));
        c.Remove(l);
        EXPECT_EQ(gone.Get(), nullptr) << c.Name;
        EXPECT_FALSE(gone.Empty()) << c.Name;
        EXPECT_EQ(entry.Get() == nullptr, c.EntryGoes) << c.Name;
        if (l.Count() > 0) {
            EXPECT_NE(other.Get(), nullptr) << c.Name;
        }
    }
}

TEST(EventIdentity, AnUndoneDeleteDoesNotReviveOldReferences)
{
    // The undo cycle: a delete saves a copy of the note, the undo puts an
    // equal note back.  It is a new event; whatever held the deleted one
    // finds none, also when the new event took over the freed slot, and
    // has to look the note up again (as the editors do by tick and key).
    TNoteCounterColl l;
    l.InsertEvent(96, 0x90, 60, 100);
    l.InsertEvent(192, 0x80, 60, 0);
    for (int cycle = 0; cycle < 3; ++cycle) {
        TMidiMsg *on = MsgAt(l, 96, 0x90, 60);
        ASSERT_NE(on, nullptr);
        const TMidiMsgRef marked(on);
        const TMidiCounterRef entry(EntryAt(l, 96));
        const TMidiMsg saved = TMidiMsg::CreateCopy(*on);

        l.DeleteMsgsAtTick(96, 0x90, 60, -1);
        EXPECT_EQ(marked.Get(), nullptr);
        EXPECT_EQ(entry.Get(), nullptr);

        l.InsertEvent(96, saved.Status, saved.Data1, saved.Data2, saved.Flags, saved.Attributes.get());
        TMidiMsg *back = MsgAt(l, 96, 0x90, 60);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(marked.Get(), nullptr) << "same slot again: " << (back == on);
        EXPECT_EQ(entry.Get(), nullptr);
        EXPECT_EQ(TMidiMsgRef(back).Get(), back);
        EXPECT_FALSE(TMidiMsgRef(back) == marked);
    }
}

TEST(EventIdentity, EventsMovedAsNodesKeepTheirAddress)
{
    TNoteCounterColl a;
    a.InsertEvent(0, 0x90, 60, 1);
    a.InsertEvent(96, 0x90, 62, 1);
    a.InsertEvent(96, 0x80, 60, 1);
    TMidiCounter *entry = EntryAt(a, 96);
    TMidiMsg *moved = MsgAt(a, 96, 0x80, 60);
    const TMidiMsgRef movedRef(moved);
    const TMidiCounterRef entryRef(entry);

    // An entry handed to another list as its node.
    TNoteCounterColl b;
    b.Insert(0, a.ExtractNode(1));
    EXPECT_EQ(EntryAt(b, 96), entry);
    EXPECT_EQ(entryRef.Get(), entry);
    EXPECT_EQ(movedRef.Get(), moved);

    // An entry taken out as a value: the entry is new, its messages are not.
    TMidiCounter value = b.Extract(0);
    EXPECT_EQ(entryRef.Get(), nullptr);
    value.Tick = 0;
    a.MergeCounter(std::move(value));
    ASSERT_EQ(a.Count(), 1);
    // Merging into an existing entry moves the messages over as they are.
    EXPECT_EQ(MsgAt(a, 0, 0x80, 60), moved);
    EXPECT_EQ(movedRef.Get(), moved);

    // Moving a whole list moves pointers only.
    TNoteCounterColl c(std::move(a));
    EXPECT_EQ(MsgAt(c, 0, 0x80, 60), moved);
    EXPECT_EQ(movedRef.Get(), moved);
}

TEST(EventIdentity, ListsBuiltAndFreedOnSeveralThreads)
{
    // The node pool is shared by every list of the program: songs built or
    // freed on other threads (a load, an auto-save copy) must not disturb
    // each other.
    auto work = [](uint32_t seed, long &sum) {
        std::mt19937 rng(seed);
        for (int round = 0; round < 20; ++round) {
            TNoteCounterColl l;
            for (int i = 0; i < 2000; ++i)
                l.InsertEvent(int32_t(rng() % 5000), 0x90, uint8_t(rng() % 128), 1);
            auto copy = TNoteCounterColl::CreateCopy(l);
            for (const TMidiCounter &c : *copy)
                sum += c.Messages.Count();
        }
    };
    long sums[4] = {};
    std::vector<std::thread> threads;
    for (uint32_t t = 0; t < 4; ++t)
        threads.emplace_back(work, t + 1, std::ref(sums[t]));
    for (auto &t : threads)
        t.join();
    for (uint32_t t = 0; t < 4; ++t) {
        long alone = 0;
        work(t + 1, alone);
        EXPECT_EQ(sums[t], alone);
    }
}

TEST(EventIdentity, ListFreedOnAnotherThread)
{
    // An auto-save copy is made on one thread and dropped on another: its
    // events are gone for every reference, and their nodes, held by the
    // ending thread at first, come back to the program.
    auto list = std::make_unique<TNoteCounterColl>();
    std::vector<TMidiMsgRef> refs;
    std::vector<const void *> freed;
    for (int i = 0; i < 1000; ++i) {
        list->InsertEvent(i * 10, 0x90, uint8_t(i % 128), 1);
        TMidiMsg *m = MsgAt(*list, i * 10, 0x90, i % 128);
        refs.emplace_back(m);
        freed.push_back(m);
    }
    std::thread([&list] { list.reset(); }).join();
    for (const auto &r : refs)
        EXPECT_FALSE(r.Alive());

    std::sort(freed.begin(), freed.end());
    TNoteCounterColl next;
    int reused = 0;
    for (int i = 0; i < 2000; ++i) {
        next.InsertEvent(i * 10, 0x80, 60, 0);
        const void *m = MsgAt(next, i * 10, 0x80, 60);
        reused += std::binary_search(freed.begin(), freed.end(), m) ? 1 : 0;
    }
    EXPECT_GT(reused, 0);
}

} // namespace event_identity_test

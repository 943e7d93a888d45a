/*
 * Checks the tick-ordered lists of MIDI messages, in which one entry gathers the messages of a
 * tick. Most lists are built with InsertEvent, which finds or creates the entry for a tick, and
 * are then searched, merged, shifted, pasted or trimmed. The bulk operations are compared with the
 * same work done one entry or one event at a time, using text or tuple dumps of both results.
 * Record tests assemble the nested list layout by hand, damage chosen bytes, and expect either
 * EReadError or a list put back in tick order. Several lists hold thousands of entries so that
 * they spread over many storage blocks.
 */
#include "SongTestUtil.h"

#include "base/QorErrors.h"
#include "song/TMidiCounterColl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <string>
#include <vector>

namespace midi_counter_coll_test {

namespace {

// Goes through InsertEvent, so the arguments may come in any order and the list is still sorted. A
// repeated tick would collapse into one entry, because the message is the same each time.
TNoteCounterColl Ticks(std::initializer_list<int> ticks)
{
    TNoteCounterColl l;
    for (int t : ticks)
        l.InsertEvent(t, 0x90, 60, 100);
    return l;
}

std::vector<int32_t> TicksOf(const TMidiCounterColl &l)
{
    std::vector<int32_t> v;
    for (const TMidiCounter &c : l)
        v.push_back(c.Tick);
    return v;
}

TEST(TickSearch, SmallLists)
{
    TNoteCounterColl empty;
    TMidiCounter *e = nullptr;
    int index = 0;
    // FindTick has three results: 1 for an exact hit, 2 for the next later entry, -1 when nothing
    // lies at or after the tick.
    EXPECT_EQ(empty.FindTick(0, &e, index), -1);
    auto l = Ticks({0, 96, 192});
    struct Case {
        int tick, result, index;
    };
    // Tick 100 lies between 96 and 192 and yields the later entry, index 2. Tick -5 lies before
    // the list and yields the first one.
    for (const Case &c : {Case{96, 1, 1}, Case{100, 2, 2}, Case{-5, 2, 0}}) {
        EXPECT_EQ(l.FindTick(c.tick, &e, index), c.result) << c.tick;
        EXPECT_EQ(index, c.index) << c.tick;
    }
    EXPECT_EQ(l.FindTick(500, &e, index), -1);
    // The pointer still refers to the entry from the previous search, so a miss has to clear it.
    EXPECT_EQ(e, nullptr);
}

TEST(TickSearch, HalvingAgreesWithALinearSearch)
{
    TNoteCounterColl l;
    for (int i = 0; i < 1000; ++i)
        l.InsertEvent(i * 10, 0x90, 60, 100);
    TMidiCounter *e = nullptr;
    int index = 0;
    EXPECT_EQ(l.FindTick(5, &e, index), 2);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(l.FindTick(9990, &e, index), 1);
    EXPECT_EQ(index, 999);
    EXPECT_EQ(l.FindTick(10000, &e, index), -1);
    EXPECT_EQ(l.FirstAtOrAfter(5), 1);
    EXPECT_EQ(l.FirstAtOrAfter(9990), 999);
    // FirstAtOrAfter has no failure value: past the end it gives the count, which serves directly
    // as an insert position.
    EXPECT_EQ(l.FirstAtOrAfter(10000), 1000);
    // Every tick and every count: the first entry with tick >= t.
    for (int n = 0; n < 40; ++n) {
        TNoteCounterColl m;
        for (int i = 0; i < n; ++i)
            m.InsertEvent(i * 4, 0x90, 60, 100);
        // The range starts before the first entry and runs past the last, so both edges are
        // covered for each size, the empty list included.
        for (int t = -2; t < n * 4 + 2; ++t) {
            const int r = m.FindTick(t, &e, index);
            // Entries stand at multiples of 4, so the expected index is the tick divided by 4,
            // rounded up. Tick 5 gives (5 + 3) / 4 = 2, the entry at tick 8.
            const int want = (t + 3) / 4 < 0 ? 0 : (t + 3) / 4;
            EXPECT_EQ(m.FirstAtOrAfter(t), std::min(want, n)) << n << " " << t;
            if (want >= n || t > (n - 1) * 4) {
                EXPECT_EQ(r, -1) << n << " " << t;
            } else {
                EXPECT_EQ(index, t <= 0 ? 0 : (t + 3) / 4) << n << " " << t;
                EXPECT_EQ(r, t % 4 == 0 && t >= 0 ? 1 : 2) << n << " " << t;
            }
        }
    }
}

TEST(MidiCounterColl, InsertMergeAndDelete)
{
    TNoteCounterColl l;
    l.InsertEvent(96, 0x90, 60, 100);
    l.InsertEvent(96, 0x90, 60, 100);
    // ASSERT rather than EXPECT guards the indexing that follows: with a wrong count the test
    // stops before it reads an entry that is not there.
    ASSERT_EQ(l.Count(), 1);
    EXPECT_EQ(l[0]->Messages.Count(), 1);
    l.InsertEvent(96, 0x90, 64, 100);
    // InsertEvent places the message among those of its tick: key 64 goes in front of 60 although
    // it came later.
    EXPECT_EQ(l[0]->Messages[0]->Data1, 64);
    l.InsertEvent(0, 0x80, 1, 0);
    EXPECT_EQ(TicksOf(l), (std::vector<int32_t>{0, 96}));

    TMidiCounter extra(96);
    extra.Messages.Add(TMidiMsg(0x90, 60, 100));
    extra.Messages.Add(TMidiMsg(0x80, 50, 0));
    // The entry gives up its messages to the list. The first is already held at tick 96 and is
    // dropped, so the count goes from two to three, not four.
    l.MergeCounter(std::move(extra));
    ASSERT_EQ(l[1]->Messages.Count(), 3);
    EXPECT_EQ(l[1]->Messages[2]->Data1, 50); // appended at the end

    TNoteCounterColl d;
    d.InsertEvent(10, 0x90, 60, 1);
    d.InsertEvent(10, 0x90, 61, 1);
    d.InsertEvent(10, 0x80, 62, 1);
    d.InsertEvent(10, 0xF0, 0, 0);
    // A -1 matches any value of that field. System exclusive messages are exempt even from this
    // widest filter, so the entry stays with one message.
    d.DeleteMsgsAtTick(10, -1, -1, -1);
    ASSERT_EQ(d.Count(), 1);
    ASSERT_EQ(d[0]->Messages.Count(), 1);
    EXPECT_EQ(d[0]->Messages[0]->Status, 0xF0);
    d.InsertEvent(20, 0x90, 1, 1);
    d.DeleteMsgsAtTick(20, 0x90, -1, -1);
    EXPECT_EQ(d.Count(), 1); // the emptied entry goes
    // Unlike DeleteMsgsAtTick, this removes the entry with whatever it holds, the system exclusive
    // included.
    d.DeleteTick(10);
    EXPECT_TRUE(d.Empty());

    // Two entries of one tick (an old file may hold them): both lose their
    // matches, the emptied one goes, a system exclusive stays.
    TNoteCounterColl two;
    two.InsertEvent(10, 0x90, 60, 1);
    two.InsertEvent(10, 0x90, 61, 1);
    // InsertEvent would merge into the existing entry, so the second entry of tick 10 has to be
    // placed by position.
    two.Insert(1, TMidiCounter::CreateWithMsg(10, 0x80, 60, 0));
    // Data1 is 60 on purpose: the message would match the filter below and is spared only because
    // of its status.
    two[1]->Messages.Add(TMidiMsg(0xF0, 60, 0));
    two.InsertEvent(20, 0x80, 60, 0);
    // The first entry loses key 60 and keeps 61, the second loses its note off and keeps the
    // system exclusive. Three entries remain.
    two.DeleteMsgsAtTick(10, -1, 60, -1);
    ASSERT_EQ(two.Count(), 3);
    ASSERT_EQ(two[0]->Messages.Count(), 1);
    EXPECT_EQ(two[0]->Messages[0]->Data1, 61);
    ASSERT_EQ(two[1]->Messages.Count(), 1);
    EXPECT_EQ(two[1]->Messages[0]->Status, 0xF0);
    // Now key 61 goes as well, which empties the first entry and removes it, while the second has
    // nothing that matches.
    two.DeleteMsgsAtTick(10, 0x90, -1, -1);
    ASSERT_EQ(two.Count(), 2);
    EXPECT_EQ(two[0]->Messages[0]->Status, 0xF0);
    EXPECT_EQ(two[1]->Tick, 20); // a later tick is left alone
}

// Merging a whole list in one walk must leave what an entry-by-entry merge
// leaves: copies before, between, after and on the list's own ticks, a
// message already held dropped, a new one at the end of its entry, the
// list's entries still the same objects.
TEST(MidiCounterColl, MergingAWholeListMatchesMergingEntryByEntry)
{
    struct TEvent {
        int32_t Tick;
        uint8_t Status, Data1, Data2;
    };
    auto make = [](std::initializer_list<TEvent> events) {
        TNoteCounterColl l;
        for (const TEvent &e : events)
            l.InsertEvent(e.Tick, e.Status, e.Data1, e.Data2);
        return l;
    };
    // Flattens a list to tick, status and the two data bytes. Message order counts in the
    // comparison, but flags and entries without messages do not show.
    auto dump = [](const TMidiCounterColl &l) {
        std::vector<std::array<int32_t, 4>> out;
        for (const TMidiCounter &c : l)
            for (const TMidiMsg &m : c.Messages)
                out.push_back({c.Tick, m.Status, m.Data1, m.Data2});
        return out;
    };
    const TNoteCounterColl source = make({{0, 0x90, 40, 1},
                                          {10, 0x90, 60, 100},
                                          {10, 0x80, 50, 0},
                                          {10, 0x90, 70, 5},
                                          {15, 0xB0, 7, 9},
                                          {20, 0x80, 60, 0},
                                          {40, 0x90, 60, 2},
                                          {40, 0x80, 61, 3}});
    struct Case {
        const char *Name;
        std::vector<TEvent> Held;
    };
    // The cases place the held ticks differently against the source ticks 0, 10, 15, 20 and 40. In
    // the third, tick 10 is shared, 5, 12 and 30 fall between source ticks, and 0 and 40 lie
    // outside the held list.
    const Case cases[] = {
        {"empty list", {}},
        {"only ticks of the source", {{10, 0x90, 60, 100}, {20, 0x80, 60, 0}}},
        {"ticks between and around", {{5, 0x90, 1, 1}, {10, 0x90, 60, 100}, {12, 0x80, 1, 0}, {30, 0x90, 2, 2}}},
        {"all later", {{50, 0x90, 3, 3}, {60, 0x80, 3, 0}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        TNoteCounterColl walked, stepped;
        for (const TEvent &e : c.Held) {
            walked.InsertEvent(e.Tick, e.Status, e.Data1, e.Data2);
            stepped.InsertEvent(e.Tick, e.Status, e.Data1, e.Data2);
        }
        // Addresses are noted before the merge. Finding them again afterwards proves that entries
        // were neither copied nor replaced, so pointers held elsewhere would stay valid.
        std::vector<const TMidiCounter *> entries;
        for (const TMidiCounter &entry : walked)
            entries.push_back(&entry);
        walked.MergeCopiesFrom(source);
        for (const TMidiCounter &entry : source)
            stepped.MergeCounter(TMidiCounter::CreateCopy(entry));
        EXPECT_EQ(dump(walked), dump(stepped));
        EXPECT_EQ(dump(source).size(), 8u); // the source is left as it was
        for (const TMidiCounter *entry : entries)
            EXPECT_TRUE(std::any_of(walked.begin(), walked.end(), [&](const TMidiCounter &e) { return &e == entry; }));
    }
    // Lists of many storage blocks, ticks shared at random.
    std::mt19937 rng(5);
    TNoteCounterColl big, walked, stepped;
    for (int i = 0; i < 3000; ++i) {
        big.InsertEvent(int32_t(rng() % 4000), 0x90, uint8_t(rng() % 4), 1);
        // Tick and key are drawn once and kept, so that both lists receive the same event. Drawing
        // inside the two calls would give them different contents.
        const int32_t tick = int32_t(rng() % 4000);
        const uint8_t key = uint8_t(rng() % 4);
        walked.InsertEvent(tick, 0x90, key, 1);
        stepped.InsertEvent(tick, 0x90, key, 1);
    }
    walked.MergeCopiesFrom(big);
    for (const TMidiCounter &entry : big)
        stepped.MergeCounter(TMidiCounter::CreateCopy(entry));
    EXPECT_EQ(dump(walked), dump(stepped));
}

// Inserting a batch of events in one walk must leave what InsertEvent, event
// after event, leaves: events out of tick order, on the list's ticks (a
// message already held not doubled, the others placed among the keys as
// InsertEvent places them), before, between and after them, over many
// storage blocks, and in a list with two entries of one tick.
TEST(MidiCounterColl, InsertingABatchMatchesInsertingEventByEvent)
{
    // Here each entry gets its own line, so empty entries and two entries of one tick are visible.
    // The flags and the presence of attributes are included, because InsertEvents has to carry
    // them over too.
    auto dump = [](const TMidiCounterColl &l) {
        std::string s;
        for (const TMidiCounter &c : l) {
            s += std::to_string(c.Tick) + ":";
            for (const TMidiMsg &m : c.Messages)
                s += " " + std::to_string(m.Status) + "/" + std::to_string(m.Data1) + "/" + std::to_string(m.Data2) +
                     "/" + std::to_string(m.Flags) + (m.Attributes ? "/a" : "");
            s += "\n";
        }
        return s;
    };
    TAttributeList attributes;
    attributes.SetNoteVoice(0, 2, true);
    for (unsigned seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 rng(seed);
        // Seeds divisible by 3 draw up to 3000 entries over 4000 ticks, enough for many blocks;
        // the others draw up to 40 over 300.
        const int32_t span = seed % 3 == 0 ? 4000 : 300;
        TNoteCounterColl batched, stepped;
        for (int i = 0; i < (seed % 3 == 0 ? 3000 : 40); ++i)
            batched.InsertEvent(int32_t(rng() % unsigned(span)), 0x90, uint8_t(60 + rng() % 6), 1);
        // Puts a second entry with the tick of entry 1 right behind it, which InsertEvent would
        // not create. CopyFrom then takes the pair over, so both lists start out equal.
        if (seed % 4 == 1 && batched.Count() > 2)
            batched.Insert(2, TMidiCounter::CreateWithMsg(batched.Items(1)->Tick, 0x80, 61, 0));
        stepped.CopyFrom(batched);
        // Events over the whole list, or in a window in its middle (the
        // entries before it stay in place), or after its end.
        const int32_t from = seed % 4 == 2 ? span / 2 : seed % 4 == 3 ? span - 50 : -10;
        const int32_t width = seed % 4 >= 2 ? 100 : span + 20;
        std::vector<TMidiCounterColl::TNewEvent> events;
        // The braces make the random draws run from left to right, so the events do not depend on
        // the order in which a compiler evaluates function arguments. They are left unsorted.
        for (int i = 0; i < 200; ++i)
            events.push_back({from + int32_t(rng() % unsigned(width)), uint8_t(rng() % 2 ? 0x90 : 0x80),
                              uint8_t(60 + rng() % 6), uint8_t(rng() % 2), uint16_t(rng() % 2),
                              rng() % 5 == 0 ? &attributes : nullptr});
        for (const auto &e : events)
            stepped.InsertEvent(e.Tick, e.Status, e.Data1, e.Data2, e.Flags, e.Attributes);
        batched.InsertEvents(events);
        // Compares the complete text of both lists, so a message in the wrong place within its
        // tick fails just like a missing one.
        EXPECT_EQ(dump(batched), dump(stepped));
    }
}

TEST(MidiCounterColl, ShiftsAndPastes)
{
    auto l = Ticks({50, 150, 400});
    // Ticks after 100 move back by 200 but stop at 0: 150 becomes 0 and 400 becomes 200, while 50
    // is left alone. The entries keep their positions, so the result is no longer in tick order.
    l.PullTicksAfter(100, 200);
    EXPECT_EQ(TicksOf(l), (std::vector<int32_t>{50, 0, 200}));
    auto s = Ticks({0, 10});
    s.ShiftTicksFrom(5, 100);
    EXPECT_EQ(TicksOf(s), (std::vector<int32_t>{0, 110}));
    // 110 + INT32_MAX overflows although 0 + INT32_MAX would fit. The first entry must not have
    // moved when the exception arrives, so the check has to come before the first change.
    EXPECT_THROW(s.ShiftTicksFrom(0, INT32_MAX), ERangeError);
    EXPECT_EQ(TicksOf(s), (std::vector<int32_t>{0, 110})); // unchanged after the failure

    auto src = Ticks({0});
    TNoteCounterColl p;
    p.PasteRepeated(384, 384, src, 3);
    EXPECT_EQ(TicksOf(p), (std::vector<int32_t>{384, 768, 1152}));
    // Each copy must come from the list as it was at the call. The first copy falls on the
    // existing ticks and adds nothing; the second, shifted by 384, adds just 1536. Reading entries
    // pasted meanwhile would run further.
    p.PasteRepeated(0, 384, p, 2); // from itself
    EXPECT_EQ(TicksOf(p), (std::vector<int32_t>{384, 768, 1152, 1536}));

    auto sc = Ticks({1, 3, 5});
    // The exact values are 0.5, 1.5 and 2.5. Entries that end up on the same tick are not merged,
    // so 2 appears twice.
    sc.ScaleAllTicks(0.5);
    EXPECT_EQ(TicksOf(sc), (std::vector<int32_t>{0, 2, 2})); // halves to even
    TNoteCounterColl a;
    a.AppendCopiesFrom(Ticks({5, 1}));
    EXPECT_EQ(TicksOf(a), (std::vector<int32_t>{1, 5}));
    // Copies go to the end whatever their tick, so restoring the order is left to the caller.
    a.AppendCopiesFrom(Ticks({0}));
    EXPECT_EQ(TicksOf(a), (std::vector<int32_t>{1, 5, 0})); // not sorted
}

TEST(MidiCounterColl, RangeCopyAndFacts)
{
    TCtrlCounterColl l;
    l.InsertEvent(0, 0xB0, 7, 100);
    l.InsertEvent(100, 0xB0, 7, 90);
    l.InsertEvent(100, 0xC0, 5, 0);
    l.InsertEvent(200, 0xB0, 7, 80);
    // Indexed by the full status byte. The braces set the table to zero, so statuses not named
    // here are filtered out.
    std::array<uint8_t, 256> table{};
    table[0xB0] = 1;
    TCtrlCounterColl dest;
    // The range takes in its start but not its end: tick 200 is left out. Ticks are counted from
    // the start, so 100 becomes 50, and the 0xC0 message there is dropped by the table.
    l.CopyRangeByStatusTo(50, 200, table, dest);
    ASSERT_EQ(dest.Count(), 1);
    EXPECT_EQ(dest[0]->Tick, 50);
    EXPECT_EQ(dest[0]->Messages.Count(), 1);
    EXPECT_EQ(l.FirstTick(), 0);
    EXPECT_EQ(l.LastTick(), 200);
    TNoteCounterColl empty;
    EXPECT_EQ(empty.FirstTick(), 1658880000);
    EXPECT_EQ(empty.LastTick(), 0);

    TNoteCounterColl rec;
    rec.InsertEvent(0, 0x90, 60, 95);
    rec.InsertEvent(10, 0x81, 60, 20);
    rec.InsertEvent(20, 0x92, 61, 0);
    // Three channels carry messages, but only two of them count as note channels.
    EXPECT_EQ(rec.CountNoteChannels(), 2);
    EXPECT_EQ(rec.CountChannels(), 3);
    EXPECT_FALSE(rec.HasVelocitySignature()); // velocity 0 is outside 1..30
    rec.DeleteTick(20);
    EXPECT_TRUE(rec.HasVelocitySignature());
    // Clears the channel in the low four bits: 0x81 becomes 0x80 and remains a note off.
    rec.NormalizeNoteStatus();
    EXPECT_EQ(rec[1]->Messages[0]->Status, 0x80);
}

TEST(MidiCounterColl, RecordedBlocks)
{
    // status, data1, data2, unused, tick
    TBytes block = Hex({0x90, 60, 100, 0});
    Append(block, Le32(96));
    Append(block, Hex({0xF8, 0, 0, 0}));
    Append(block, Le32(0));
    Append(block, Hex({0x80, 60, 0, 0}));
    Append(block, Le32(192));
    // The bit number is the status minus 0x80, so 128 bits cover all status bytes. 0xF8 maps to
    // bit 120, which is not set, and the event at tick 0 is skipped.
    std::bitset<128> filter;
    filter.set(0x90 - 0x80);
    filter.set(0x80 - 0x80);
    TNoteCounterColl l;
    l.AddFromBuffer(block.data(), block.size(), &filter, 3);
    EXPECT_EQ(TicksOf(l), (std::vector<int32_t>{96, 192}));
    TNoteCounterColl all;
    // Without a filter nothing is skipped, so the 0xF8 event is kept too.
    all.AddFromBuffer(block.data(), block.size(), nullptr, 3);
    EXPECT_EQ(all.Count(), 3);
    // Four events need 32 bytes but the block has 24, so the count is checked against the size
    // passed in.
    EXPECT_THROW(all.AddFromBuffer(block.data(), block.size(), nullptr, 4), EReadError);
}

TBytes CounterListFixture()
{
    // list header, then: tag 205, tick 96, a list of one message
    TBytes b = Hex({2, 0, 2, 0, 8, 0});
    Append(b, Hex({205, 0}));
    Append(b, Le32(96));
    Append(b, Hex({1, 0, 1, 0, 8, 0}));
    Append(b, Hex({202, 0, 0x90, 60, 100, 0, 0, 0, 0}));
    Append(b, Hex({205, 0}));
    Append(b, Le32(192));
    Append(b, Hex({1, 0, 1, 0, 8, 0}));
    Append(b, Hex({202, 0, 0x80, 60, 64, 0, 0, 0, 0}));
    return b;
}

TEST(MidiCounterCollRecord, LayoutAndRoundTrip)
{
    const TFileFormat cv = FormatWith({{csMidiMsg2, 3}});
    const TBytes fixture = CounterListFixture();
    TReader r(fixture, cv);
    auto l = TNoteCounterColl::CreateFromReader(r);
    EXPECT_TRUE(r.AtEnd());
    EXPECT_EQ(TicksOf(*l), (std::vector<int32_t>{96, 192}));
    TWriter w;
    l->WriteToStream(w);
    EXPECT_EQ(w.Data(), fixture);
}

TEST(MidiCounterCollRecord, DamagedListsAreReadErrorsOrSorted)
{
    const TFileFormat cv = FormatWith({{csMidiMsg2, 3}});
    TBytes cut = CounterListFixture();
    // The cuts fall inside the list header, inside the first entry's tick, and one byte before the
    // end.
    for (std::size_t n : {std::size_t(3), std::size_t(10), cut.size() - 1}) {
        TBytes part(cut.begin(), cut.begin() + std::ptrdiff_t(n));
        TReader r(part, cv);
        EXPECT_THROW(TNoteCounterColl::CreateFromReader(r), EReadError) << n;
    }
    // Entries out of order are put in place.
    TBytes swapped = CounterListFixture();
    // Both ticks fit in their lowest byte, at offset 8 and one entry of 21 bytes later, so
    // exchanging these bytes exchanges the ticks. The note off then belongs to tick 96 and must
    // come first.
    std::swap(swapped[8], swapped[8 + 21]);
    TReader r(swapped, cv);
    auto l = TNoteCounterColl::CreateFromReader(r);
    EXPECT_EQ(TicksOf(*l), (std::vector<int32_t>{96, 192}));
    EXPECT_EQ(l->Items(0)->Messages[0]->Status, 0x80);
}

// A list record: for each entry its tick and messages (status, data1,
// data2), each message followed by tailWords words of 0.
struct TEntrySketch {
    int32_t Tick;
    std::vector<std::array<int, 3>> Msgs;
};
TBytes ListRecord(const std::vector<TEntrySketch> &entries, int tailWords)
{
    // The number of entries goes into the low byte with a fixed 0 above it, so this helper is good
    // for up to 255 entries.
    TBytes b = Hex({int(entries.size()), 0, int(entries.size()), 0, 8, 0});
    for (const TEntrySketch &e : entries) {
        Append(b, Hex({205, 0}));
        Append(b, Le32(e.Tick));
        Append(b, Le16(int(e.Msgs.size())));
        Append(b, Le16(int(e.Msgs.size())));
        Append(b, Hex({8, 0}));
        for (const auto &m : e.Msgs) {
            Append(b, Hex({202, 0, m[0], m[1], m[2], 0, 0}));
            // With one word a message takes nine bytes, as in the fixture above; with none it
            // takes seven, the shortest layout tested.
            for (int w = 0; w < tailWords; ++w)
                Append(b, Hex({0, 0}));
        }
    }
    return b;
}

std::vector<TEntrySketch> SketchOf(const TMidiCounterColl &l)
{
    std::vector<TEntrySketch> out;
    for (const TMidiCounter &c : l) {
        out.push_back({c.Tick, {}});
        for (const TMidiMsg &m : c.Messages)
            out.back().Msgs.push_back({m.Status, m.Data1, m.Data2});
    }
    return out;
}

// Comparing two vectors of sketches needs this operator, since the struct does not get one by
// itself.
bool operator==(const TEntrySketch &a, const TEntrySketch &b) { return a.Tick == b.Tick && a.Msgs == b.Msgs; }

TEST(MidiCounterCollRecord, EntriesOfSeveralMessagesInEveryLayout)
{
    // Messages stay in stream order within their entry; a late entry is put
    // in place.
    const std::vector<TEntrySketch> stored = {
        {0, {{0x90, 60, 100}, {0x90, 72, 90}, {0x90, 64, 80}}},
        {96, {{0x80, 60, 0}}},
        {48, {{0x90, 67, 1}, {0x80, 72, 0}}},
    };
    const std::vector<TEntrySketch> expected = {stored[0], stored[2], stored[1]};
    struct Case {
        int slot7, slot1, tailWords;
    };
    for (const Case &c : {Case{3, 3, 1}, Case{2, 3, 1}, Case{2, 2, 0}}) {
        // The message layout depends on both slots together: with the first at 2, the second
        // decides whether the extra word is present.
        TReader r(ListRecord(stored, c.tailWords), FormatWith({{csMidiMsg2, c.slot7}, {csMidiMsg, c.slot1}}));
        auto l = TNoteCounterColl::CreateFromReader(r);
        EXPECT_TRUE(r.AtEnd()) << c.slot7 << c.slot1;
        EXPECT_TRUE(SketchOf(*l) == expected) << c.slot7 << c.slot1;
    }
}

TEST(MidiCounterCollRecord, CountsBeyondTheStreamAndUnknownLayouts)
{
    const TFileFormat known = FormatWith({{csMidiMsg2, 3}});
    // The list header or the entry's header claims 65535 records.
    TBytes manyEntries = ListRecord({{0, {{0x90, 60, 1}}}}, 1);
    // The count occupies the first two bytes of the header, and only this copy is changed. The
    // entry's own list header follows its tag and tick, hence offset 6 + 6 below.
    manyEntries[0] = manyEntries[1] = 0xFF;
    TBytes manyMsgs = ListRecord({{0, {{0x90, 60, 1}}}}, 1);
    manyMsgs[6 + 6] = manyMsgs[6 + 7] = 0xFF;
    // The reader has to run into the end of the data and report it, not return the one record that
    // is present.
    for (const TBytes &damaged : {manyEntries, manyMsgs}) {
        TReader r(damaged, known);
        EXPECT_THROW(TNoteCounterColl::CreateFromReader(r), EReadError);
    }
    // A layout this program does not know fails only where a message is.
    const TFileFormat unknown = FormatWith({{csMidiMsg2, 4}});
    TReader empty(ListRecord({{0, {}}}, 1), unknown);
    EXPECT_EQ(TNoteCounterColl::CreateFromReader(empty)->Count(), 1);
    TReader withMsg(ListRecord({{0, {{0x90, 60, 1}}}}, 1), unknown);
    EXPECT_THROW(TNoteCounterColl::CreateFromReader(withMsg), EReadError);
}

TEST(MidiCounterCollRecord, ListsOfManyBlocksRoundTrip)
{
    TNoteCounterColl l;
    for (int i = 0; i < 1500; ++i) {
        // The two key ranges, 40 to 79 and 90 to 119, do not overlap, so each third entry really
        // holds two messages.
        l.InsertEvent(i * 24, 0x90, uint8_t(40 + i % 40), 100);
        if (i % 3 == 0)
            l.InsertEvent(i * 24, 0x90, uint8_t(90 + i % 30), 50);
    }
    TWriter w;
    l.WriteToStream(w);
    // The format comes from the writer, so reading uses the layout that was just written.
    TReader r(w.Data(), w.Format());
    auto back = TNoteCounterColl::CreateFromReader(r);
    EXPECT_TRUE(SketchOf(*back) == SketchOf(l));
    TMidiCounter *e = nullptr;
    int index = 0;
    EXPECT_EQ(back->FindTick(1000 * 24, &e, index), 1);
    EXPECT_EQ(index, 1000);
    TWriter again;
    back->WriteToStream(again);
    EXPECT_EQ(again.Data(), w.Data());
}

TEST(MidiCounterColl, GenericRoutines)
{
    auto l = Ticks({0, 96, 192});
    l[1]->Messages.Clear();
    int32_t tick = 50;
    int index = 0;
    // Tick is input and output. From 50 the next entry is 96, but it has no messages, so the
    // search goes on to 192 and stores that tick.
    EXPECT_EQ(FirstNonEmptyTickFrom(l, tick, index), 1);
    EXPECT_EQ(tick, 192);
    EXPECT_EQ(index, 2);
    tick = 193;
    EXPECT_EQ(FirstNonEmptyTickFrom(l, tick, index), -1);
    EXPECT_EQ(tick, NoTick);
    TMidiCounter *e = nullptr;
    // In contrast to the search above, an entry without messages counts here, so index 1 is
    // returned.
    EXPECT_EQ(FindFirstCounterFrom(l, 1, &e, index), 1);
    EXPECT_EQ(index, 1);
    InsertCounterSorted(l, TMidiCounter(100));
    EXPECT_EQ(TicksOf(l), (std::vector<int32_t>{0, 96, 100, 192}));
    // Removes 96, emptied above, and 100, which was inserted without messages.
    l.RemoveEmptyTicks();
    EXPECT_EQ(TicksOf(l), (std::vector<int32_t>{0, 192}));
}

} // namespace

namespace {

TEST(MidiCounterColl, BlockStorageKeepsOrderThroughSplitsAndRemovals)
{
    // More entries than several storage blocks, inserted out of order.
    std::vector<int32_t> ticks;
    for (int i = 0; i < 3000; ++i)
        ticks.push_back(i * 7);
    std::mt19937 rng(7);
    std::shuffle(ticks.begin(), ticks.end(), rng);
    TNoteCounterColl l;
    for (int32_t t : ticks)
        l.InsertEvent(t, 0x90, uint8_t(t % 128), 1);
    ASSERT_EQ(l.Count(), 3000);
    int i = 0;
    for (const TMidiCounter &c : l) {
        EXPECT_EQ(c.Tick, i * 7);
        // Walking with the iterator and access by index find their entry in different ways, so
        // they are checked against each other.
        EXPECT_EQ(l[i]->Tick, c.Tick);
        ++i;
    }
    // Deleting from the end keeps the lower indexes valid. The odd positions go, which leaves 1500
    // entries at multiples of 14.
    for (int k = 2999; k >= 0; k -= 2)
        l.Delete(k);
    // Emptying the entry at tick 0 makes 14 the new first tick. The searches after it show that
    // index 0 still leads to the right entry once blocks have shrunk.
    l[0]->Messages.Clear();
    l.RemoveEmptyTicks();
    ASSERT_EQ(l.Count(), 1499);
    TMidiCounter *e = nullptr;
    int index = 0;
    EXPECT_EQ(l.FindTick(14, &e, index), 1);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(l.FindTick(15, &e, index), 2);
    EXPECT_EQ(e->Tick, 28);
    EXPECT_EQ(l.LastTick(), 2998 * 7);
}

} // namespace

} // namespace midi_counter_coll_test

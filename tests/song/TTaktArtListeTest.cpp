/*
 * Checks the map from ticks to bars and beats, which is held as a sorted list of regions with one
 * meter each. The tests build maps by setting meters at ticks, by reading binary records or by
 * reading text, then compare the regions and the positions worked out from them. Bar lengths in
 * ticks depend on the program-wide resolution, so the fixture sets it before each test and puts it
 * back afterwards. Bars and beats count from 1, ticks from 0.
 */
#include "song/TTaktArtListe.h"

#include "base/FileFields.h"
#include "song/TTickerResolution.h"

#include <gtest/gtest.h>

namespace t_takt_art_liste_test {

namespace {

// The end tick expected for the last region of a map at 96 ticks per quarter, whatever its last
// bar number.
constexpr int32_t EndTick = 1658880000;

// Every test runs at 96 ticks per quarter and leaves the program-wide state
// as it found it.
class MeterMap : public ::testing::Test {
protected:
    void SetUp() override
    {
        FSavedResolution = TickerResolution().Resolution;
        TickerResolution().SetResolution(96);
    }
    // gtest runs this even when an ASSERT has ended the test early, so a failure does not leak the
    // resolution into other tests.
    void TearDown() override
    {
        TickerResolution().SetResolution(FSavedResolution);
    }
    uint16_t FSavedResolution = 96;
};

// A copy of one region's values. Both the tick range and the bar range include their last value,
// so a region ending at 1535 is followed by one starting at 1536.
struct TRegion {
    int32_t beginC, endC;
    uint16_t meter;
    int32_t first, last;
    bool operator==(const TRegion &) const = default;
};

// TicksPerBar and Aufteilung are not copied, so tests that care about them check them on the
// region itself.
std::vector<TRegion> Regions(const TTaktArtListe &m)
{
    std::vector<TRegion> r;
    for (const auto &f : m)
        r.push_back({f->beginC, f->endC, f->Meter(), f->FirstNum, f->LastNum});
    return r;
}

// The meter prints in hex because its low byte is the numerator and its high byte the denominator:
// 3/4 shows as 0x403.
std::ostream &operator<<(std::ostream &os, const TRegion &r)
{
    return os << "{" << r.beginC << "," << r.endC << ",0x" << std::hex << r.meter << std::dec << ","
              << r.first << "," << r.last << "}";
}

// 4/4 for bars 1-4, 3/4 for bars 5-6, 6/8 from bar 7 on.
TTaktArtListe ThreeRegions()
{
    TTaktArtListe m;
    m.SetMeterAt(4 * 384, MakeMeter(3, 4));
    m.SetMeterAt(4 * 384 + 2 * 288, MakeMeter(6, 8));
    return m;
}

} // namespace

TEST_F(MeterMap, NewMap)
{
    TTaktArtListe m;
    EXPECT_EQ(Regions(m), (std::vector<TRegion>{{0, EndTick, 0x0404, 1, 1999}}));
    EXPECT_EQ(m[0]->TicksPerBar, 384);
    EXPECT_EQ(m.BarToTick(1), 0);
    EXPECT_EQ(m.BarToTick(2), 384);
    EXPECT_EQ(m.BarToTick(3000), 2999 * 384) << "lookups do not stop at the last bar number";
    EXPECT_EQ(m.TickToBarBeatText(0), "01:01:000");
    // Eleven full bars, two full beats and 5 ticks lie before this position, hence bar 12, beat 3,
    // tick 5.
    EXPECT_EQ(m.TickToBarBeatText(384 * 11 + 96 * 2 + 5), "12:03:005");
    EXPECT_EQ(m.TickToBarBeatText(384 * 100 + 95), "101:01:095");
}

TEST_F(MeterMap, SnappingAndBarStarts)
{
    TTaktArtListe m;
    // Exactly half a bar rounds to the even number of whole bars: 192 is 0.5 bars and goes down to
    // 0, while 576 is 1.5 and goes up to 2, the start of bar 3. A negative tick counts as the
    // start of bar 1.
    struct { int32_t tick, startBar, start, roundBar, rounded; } cases[] = {
        {191, 1, 0, 1, 0}, {192, 1, 0, 1, 0}, {193, 1, 0, 2, 384}, {576, 2, 384, 3, 768},
        {384, 2, 384, 2, 384}, {-10, 1, 0, 1, 0},
    };
    for (const auto &c : cases) {
        int32_t bar = -1, start = -1;
        m.TickToBarStart(c.tick, bar, start);
        EXPECT_EQ(bar, c.startBar) << c.tick;
        EXPECT_EQ(start, c.start) << c.tick;
        EXPECT_EQ(m.TickToBar(c.tick), c.startBar) << c.tick;
        int32_t rbar = -1;
        EXPECT_EQ(m.RoundTickToGrid(c.tick, false, rbar), c.rounded) << c.tick;
        EXPECT_EQ(rbar, c.roundBar) << c.tick;
    }
    int32_t bar = 0;
    EXPECT_EQ(m.RoundTickToGrid(140, true, bar), 96);
    EXPECT_EQ(bar, 1);
    EXPECT_EQ(m.RoundTickToGrid(144, true, bar), 192) << "half a beat goes to the even beat";
    EXPECT_EQ(m.RoundTickToGrid(48, true, bar), 0);
    EXPECT_EQ(m.RoundTickToGrid(370, true, bar), 384);
    EXPECT_EQ(bar, 2);
}

TEST_F(MeterMap, BeatsByDenominator)
{
    TTaktArtListe m68(MakeMeter(6, 8));
    int32_t bar, beat, rest;
    // An eighth is 48 ticks and a 6/8 bar 288, so this is five eighths and 7 ticks into bar 2.
    m68.TickToBarBeatTick(288 + 48 * 5 + 7, bar, beat, rest);
    EXPECT_EQ(bar, 2);
    EXPECT_EQ(beat, 6);
    EXPECT_EQ(rest, 7);
    EXPECT_EQ(m68.BarBeatToTick(2, 6, 7), 288 + 48 * 5 + 7);
    // The limit is 8 whatever the numerator: beat 8 gives 336, past the end of this 288-tick bar.
    // From beat 9 on the beat is ignored, as the next check shows.
    EXPECT_EQ(m68.BarBeatToTick(1, 8, 0), 7 * 48) << "beats up to 8 are taken in eighths";
    EXPECT_EQ(m68.BarBeatToTick(1, 9, 0), 0);
    EXPECT_EQ(m68.BarBeatToTick(1, 2, 97), 48) << "an offset above the resolution counts as 0";

    TTaktArtListe m64(MakeMeter(6, 4));
    EXPECT_EQ(m64.BarBeatToTick(1, 4, 0), 288);
    EXPECT_EQ(m64.BarBeatToTick(1, 5, 0), 0);
    // A beat above 4 is ignored in quarter meters, but the offset of 10 is still added.
    EXPECT_EQ(m64.BarBeatToTick(1, 6, 10), 10);

    TTaktArtListe m22(MakeMeter(2, 2));
    // In 2/2 a beat is a half note of 192 ticks, so 197 is beat 2 plus 5.
    m22.TickToBarBeatTick(192 + 5, bar, beat, rest);
    EXPECT_EQ(beat, 2);
    EXPECT_EQ(rest, 5);
    EXPECT_EQ(m22.GetBarLengthTicks(1), 384);

    TTaktArtListe m316(MakeMeter(3, 16));
    EXPECT_EQ(m316[0]->TicksPerBar, 72);
    // TicksPerBar is 3 * 24 = 72, while this length is 3 * 96 = 288. The two must not be exchanged
    // for such meters.
    EXPECT_EQ(m316.GetBarLengthTicks(1), 288) << "bar lengths count other denominators in quarters";
    m316.TickToBarBeatTick(72 + 10, bar, beat, rest);
    EXPECT_EQ(bar, 2);
    EXPECT_EQ(beat, 1);
    EXPECT_EQ(rest, 10);
    EXPECT_EQ(m68.GetBarLengthTicks(5), 288);
}

TEST_F(MeterMap, ChangingMeters)
{
    TTaktArtListe m = ThreeRegions();
    ASSERT_EQ(m.Count(), 3);
    EXPECT_EQ(Regions(m)[0], (TRegion{0, 1535, 0x0404, 1, 4}));
    EXPECT_EQ(Regions(m)[1], (TRegion{1536, 1536 + 576 - 1, MakeMeter(3, 4), 5, 6}));
    EXPECT_EQ(Regions(m)[2], (TRegion{2112, EndTick, MakeMeter(6, 8), 7, 9999}));

    EXPECT_EQ(m.BarToTick(6), 1536 + 288);
    EXPECT_EQ(m.BarToTick(8), 2112 + 288);
    EXPECT_EQ(m.TickToBar(2111), 6);
    // 50 ticks into bar 8 of the 6/8 region is one eighth of 48 plus 2.
    EXPECT_EQ(m.TickToBarBeatText(2112 + 288 + 50), "08:02:002");
    EXPECT_EQ(m.BarBeatToTick(5, 3, 1), 1536 + 192 + 1);
    // Bar lengths on both sides of each change: the first bar of a later
    // metre takes that metre's length.
    struct { int32_t bar, length; } lengths[] = {{1, 384}, {4, 384}, {5, 288}, {6, 288}, {7, 288}, {100, 288}};
    for (const auto &c : lengths)
        EXPECT_EQ(m.GetBarLengthTicks(c.bar), c.length) << c.bar;
    EXPECT_FALSE(m.SameMeterInBars(1, 9999));
    // Of the regions touched by bars 2 to 6, only the 3/4 one (5 to 6) lies wholly inside. The 4/4
    // region starts at bar 1 and is skipped, so the result is true although the meter changes.
    EXPECT_TRUE(m.SameMeterInBars(2, 6)) << "only regions wholly inside count";

    // Walking the bars with the cursor.
    uint16_t meter = 0;
    int32_t tick = -1;
    // This call sets the cursor that NextBar moves, so it has to come first. From bar 4 the four
    // steps visit bars 5 to 8, crossing the change at 2112.
    m.GetBarMeterAndTick(4, meter, tick);
    EXPECT_EQ(tick, 3 * 384);
    EXPECT_EQ(meter, 0x0404);
    std::vector<std::pair<int32_t, uint16_t>> walk;
    for (int i = 0; i < 4; ++i) {
        int32_t bar;
        m.NextBar(bar, meter, tick);
        walk.emplace_back(tick, meter);
    }
    EXPECT_EQ(walk, (std::vector<std::pair<int32_t, uint16_t>>{
                        {1536, MakeMeter(3, 4)}, {1824, MakeMeter(3, 4)}, {2112, MakeMeter(6, 8)}, {2400, MakeMeter(6, 8)}}));
    for (int bar = 1; bar < 20; ++bar) {
        int32_t grouping = -1;
        m.GetBarMeterTickAndGrouping(bar, meter, tick, grouping);
        EXPECT_EQ(tick, m.BarToTick(bar)) << bar;
        EXPECT_EQ(grouping, 0);
    }

    EXPECT_EQ(LastItemAtOrBeforeTick(m, 1535), m[0]);
    // A region's own start tick counts as "at", but not as "after" in the check on
    // FirstItemAfterTick below.
    EXPECT_EQ(LastItemAtOrBeforeTick(m, 1536), m[1]);
    EXPECT_EQ(LastItemAtOrBeforeTick(m, -1), nullptr);
    TTaktArtFeld *after = nullptr;
    EXPECT_TRUE(FirstItemAfterTick(m, 1536, after));
    EXPECT_EQ(after, m[2]);
    EXPECT_FALSE(FirstItemAfterTick(m, 2112, after));
    // Regions start at 0, 1536 and 2112; the count of 2 shows that only one end of the range is
    // included.
    EXPECT_EQ(CountItemsInTickRange(m, 0, 2112), 2);
}

TEST_F(MeterMap, SetMeterAt)
{
    TTaktArtListe m;
    m.SetMeterAt(0, 0x0003);
    EXPECT_EQ(m[0]->Meter(), MakeMeter(3, 4)) << "the missing denominator comes from the first region";
    EXPECT_EQ(m[0]->TicksPerBar, 288);
    // 300 is nearest to 288, the start of bar 2 in 3/4. The zero low byte means that no numerator
    // is given.
    m.SetMeterAt(300, 0x0800); // rounds to bar 2; keeps the numerator: 3/8
    ASSERT_EQ(m.Count(), 2);
    EXPECT_EQ(Regions(m)[1], (TRegion{288, EndTick, MakeMeter(3, 8), 2, 9999}));
    m.SetMeterAt(288, MakeMeter(3, 8));
    EXPECT_EQ(m.Count(), 2) << "the same meter again changes nothing";
    m.SetMeterAt(288, MakeMeter(3, 4));
    EXPECT_EQ(m.Count(), 1) << "equal neighbours merge";
    // The merged region takes the last bar number of the neighbour it absorbs.
    EXPECT_EQ(m[0]->LastNum, 9999);

    TTaktArtListe empty(TTaktArtListe::TEmpty{});
    // With no region to take missing values from, both halves of the meter fall back to 4.
    empty.SetMeterAt(0, 0x0000);
    ASSERT_EQ(empty.Count(), 1);
    EXPECT_EQ(empty[0]->Meter(), 0x0404);
    EXPECT_EQ(empty[0]->LastNum, 96001);
}

TEST_F(MeterMap, InsertRenumberShiftPull)
{
    TTaktArtListe m;
    m.InsertMeterField(0, 1, 0, MakeMeter(7, 8), 10);
    EXPECT_EQ(m.Count(), 1) << "a region at that bar takes the meter";
    EXPECT_EQ(m[0]->Meter(), MakeMeter(7, 8));

    TTaktArtListe r;
    // The field starts in the middle of a bar and has no valid bar numbers yet. RenumberFields
    // counts the begun bar as a whole one: 500 ticks are 1.3 bars of 4/4, so the first region gets
    // bars 1 to 2 and this one starts at bar 3.
    r.InsertFieldSorted(std::make_unique<TTaktArtFeld>(500, 0, MakeMeter(3, 4), 0, 0, 0));
    r.RenumberFields();
    EXPECT_EQ(Regions(r), (std::vector<TRegion>{{0, 499, 0x0404, 1, 2}, {500, EndTick, MakeMeter(3, 4), 3, 1999}}));

    TTaktArtListe s = ThreeRegions();
    // The shift moves the tick from 1536 to 2304; the bar number goes from 5 to 7 only with the
    // RenumberFields call that follows.
    s.ShiftFieldsAfterBar(5, 2 * 384, 0x0404); // two 4/4 bars inserted before bar 5
    s.RenumberFields();
    EXPECT_EQ(Regions(s)[1], (TRegion{1536 + 768, 1536 + 768 + 575, MakeMeter(3, 4), 7, 8}));
    s.PullFieldsAfterBar(5, 2 * 384);
    s.RenumberFields();
    EXPECT_EQ(Regions(s)[1].first, 5);
    EXPECT_EQ(Regions(s)[2].beginC, 2112);

    TTaktArtListe t = ThreeRegions();
    // The region starting at bar 5 already has the inserted meter, so it stays at 1536 and grows
    // by a bar; only the 6/8 region moves.
    t.ShiftFieldsAfterBar(5, 288, MakeMeter(3, 4)); // the inserted bar belongs to the 3/4 region
    EXPECT_EQ(t[1]->beginC, 1536);
    EXPECT_EQ(t[2]->beginC, 2112 + 288);

    t.RemoveFieldsFrom(1536, 4, 4);
    EXPECT_EQ(t.Count(), 1);
    // Removing from tick 0 does not leave the map empty: one region with the given meter remains.
    t.RemoveFieldsFrom(0, 2, 2);
    EXPECT_EQ(Regions(t), (std::vector<TRegion>{{0, EndTick, MakeMeter(2, 2), 1, 1999}}));
    EXPECT_THROW(t.RemoveFieldsFrom(0, 0, 4), ERangeError);
    // Each half of a meter is one byte, so 256 does not fit.
    EXPECT_THROW(t.RemoveFieldsFrom(0, 256, 4), ERangeError);
}

TEST_F(MeterMap, RecalcForResolution)
{
    TTaktArtListe m = ThreeRegions();
    // 480 is five times 96, so every bar grows fivefold: 384 to 1920 and 288 to 1440.
    m.RecalcForResolution(480);
    EXPECT_EQ(m[0]->TicksPerBar, 1920);
    EXPECT_EQ(m[1]->beginC, 4 * 1920);
    EXPECT_EQ(m[2]->beginC, 4 * 1920 + 2 * 1440);
    // Here the last end comes from the bar numbers, 9993 bars of 1440 ticks, and not from EndTick.
    EXPECT_EQ(m[2]->endC, m[2]->beginC + (9999 - 7 + 1) * 1440 - 1);
    EXPECT_THROW(m.RecalcForResolution(0), ERangeError);
}

TEST_F(MeterMap, BinaryRecords)
{
    TTaktArtListe m = ThreeRegions();
    m[1]->Aufteilung = 1;
    TWriter w(5);
    m.WriteToStream(w);
    ASSERT_EQ(w.Position(), 6u + 3u * 20u);
    // Header, then the first record: tag 255, beginC, endC, 0x04 0x04 (4/4), bars.
    const TBytes first = {3, 0, 3, 0, 8, 0, 0xFF, 0x00, 0, 0, 0, 0, 0xFF, 0x05, 0, 0, 4, 4, 1, 0, 0, 0, 4, 0, 0, 0};
    EXPECT_EQ(TBytes(w.Data().begin(), w.Data().begin() + 26), first);

    // Start ticks other than the first come from the bar numbers.
    TBytes data = w.Data();
    // The offset skips the 6-byte header, the 20-byte first record and the 2-byte tag. The low
    // byte turns 1536 (0x0600) into 1553 (0x0611), which the reader must replace.
    data[6 + 20 + 2] = 0x11; // damage the second region's start tick
    TReader r(data, w.Format());
    auto back = TTaktArtListe::CreateFromReader(r);
    EXPECT_EQ(Regions(*back), Regions(m));
    // This record format does not carry Aufteilung, so the 1 set above comes back as 0.
    EXPECT_EQ((*back)[1]->Aufteilung, 0);

    TWriter w2(2);
    m.WriteToStream(w2);
    EXPECT_EQ(w2.Position(), 6u + 3u * 16u);
    TReader r2(w2.Data(), w2.Format());
    EXPECT_EQ(Regions(*TTaktArtListe::CreateFromReader(r2)), Regions(m));
}

TEST_F(MeterMap, DamagedRecords)
{
    // Bytes 16 and 17 are the numerator and denominator, after the header, the tag and the two
    // ticks.
    TBytes zero = {1, 0, 1, 0, 8, 0, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 1, 0, 0, 0, 1, 0, 0, 0};
    {
        TReader r(zero);
        EXPECT_THROW(TTaktArtListe::CreateFromReader(r), EReadError) << "numerator 0";
    }
    zero[16] = 4;
    zero[17] = 0;
    {
        TReader r(zero);
        EXPECT_THROW(TTaktArtListe::CreateFromReader(r), EReadError) << "denominator 0";
    }
    zero[17] = 4;
    {
        TReader r(zero);
        // With both values valid the same record loads, which shows that the zeros alone caused
        // the two errors above.
        EXPECT_EQ(TTaktArtListe::CreateFromReader(r)->Count(), 1);
    }
    const TBytes cut(zero.begin(), zero.end() - 3);
    TReader r(cut);
    EXPECT_THROW(TTaktArtListe::CreateFromReader(r), EReadError);
    // A count beyond the records.
    TBytes more = zero;
    more[0] = 9;
    TReader r2(more);
    EXPECT_THROW(TTaktArtListe::CreateFromReader(r2), EReadError);

    // Bar numbers that overflow the tick range.
    TBytes huge = {2, 0, 2, 0, 8, 0,
                   0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4, 1, 0, 0, 0, 1, 0, 0, 0,
                   0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 4, 0xFF, 0xFF, 0xFF, 0x7F, 1, 0, 0, 0};
    // The second record's first bar is 0x7FFFFFFF; its start tick is worked out from that number
    // and cannot fit in 32 bits.
    TReader r3(huge);
    EXPECT_THROW(TTaktArtListe::CreateFromReader(r3), EReadError);
}

TEST_F(MeterMap, TextForm)
{
    const std::vector<std::string> lines = {
        "<TaktArtList>",
        "<TaktArtField>", " beginC=0", " endC=1535", " FieldStyle=4/4", " Aufteilung=0", " FirstNum=1",
        " LastNum=4", "</TaktArtField>",
        "<TaktArtField>", " beginC=1536", " endC=2111", " FieldStyle=7/8", " Aufteilung=2", " FirstNum=5",
        " LastNum=6", "</TaktArtField>",
        "</TaktArtList>",
    };
    TTaktArtListe m(TTaktArtListe::TEmpty{});
    int index = 0;
    m.ReadText(lines, index, "</TaktArtList>");
    // Reading stops on the closing tag's line, not after it, so the caller has to step past it.
    EXPECT_EQ(index, int(lines.size()) - 1);
    ASSERT_EQ(m.Count(), 2);
    // The ticks are kept as written, unlike in the binary records: two 7/8 bars would take 672
    // ticks, but the region still spans 576.
    EXPECT_EQ(Regions(m)[1], (TRegion{1536, 2111, MakeMeter(7, 8), 5, 6}));
    EXPECT_EQ(m[1]->Aufteilung, 2);
    EXPECT_EQ(m[1]->TicksPerBar, 336);

    // A zero on either side, a missing denominator and a numerator too large for a byte are all
    // refused.
    for (const char *bad : {" FieldStyle=0/4", " FieldStyle=3/0", " FieldStyle=3", " FieldStyle=300/4"}) {
        const std::vector<std::string> l = {"<L>", "<TaktArtField>", bad, "</TaktArtField>", "</L>"};
        TTaktArtListe b(TTaktArtListe::TEmpty{});
        int i = 0;
        EXPECT_THROW(b.ReadText(l, i, "</L>"), EReadError) << bad;
    }
}

} // namespace t_takt_art_liste_test

#include "BarAnalysisRig.h"

#include "base/QorErrors.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace rhythm_flags_test {

namespace {

struct TNoteSpec {
    int32_t Start, Length;
};

// What the flags of one rhythm should read: the words that the case names;
// every word not named must still read "no triplets yet" (1), except the
// bar word, which is always given.
struct TRhythmCase {
    const char *Name;
    uint16_t Meter;
    bool Swing;
    std::vector<TNoteSpec> Notes;
    std::vector<std::pair<int, uint32_t>> Beats;
    std::vector<std::pair<int, uint32_t>> Groups;
    uint32_t BarWord;
};

void PrintTo(const TRhythmCase &c, std::ostream *os)
{
    *os << c.Name;
}

class RhythmTable : public ::testing::TestWithParam<TRhythmCase> {};

TEST_P(RhythmTable, FlagWords)
{
    const TRhythmCase &c = GetParam();
    TBarRig rig(c.Meter);
    for (const TNoteSpec &n : c.Notes)
        rig.Note(n.Start, n.Length);
    const TBarStructObject &f = rig.Flags(c.Swing);
    std::array<uint32_t, BeatRecordCount> beats;
    beats.fill(rfEmpty);
    for (const auto &[i, w] : c.Beats)
        beats[std::size_t(i)] = w;
    std::array<uint32_t, GroupRecordCount> groups;
    groups.fill(rfEmpty);
    for (const auto &[i, w] : c.Groups)
        groups[std::size_t(i)] = w;
    EXPECT_EQ(f.BeatRecords, beats);
    EXPECT_EQ(f.GroupRecords, groups);
    EXPECT_EQ(f.BarRecord, c.BarWord);
}

constexpr uint16_t M44 = MeterWord(4, 4);
constexpr uint16_t M68 = MeterWord(6, 8);

// 96 ticks per quarter: eighth 48, 16th 24, quarter triplet 64, eighth
// triplet 32, 16th triplet 16, half triplet 128.
INSTANTIATE_TEST_SUITE_P(
    Rhythms, RhythmTable,
    ::testing::Values(
        // The worked examples.
        TRhythmCase{"quarter_triplets", M44, false, {{0, 64}, {64, 64}, {128, 64}}, {}, {{0, 8192}}, 32768},
        TRhythmCase{"half_triplets", M44, false, {{0, 128}, {128, 128}, {256, 128}}, {}, {{0, 16384}, {1, 16384}},
                    16384},
        // Straight rhythms settle their groups and leave eighths marked.
        TRhythmCase{"straight_quarters", M44, false, {{0, 96}, {96, 96}, {192, 96}, {288, 96}}, {},
                    {{0, 32768}, {1, 32768}}, 32768},
        TRhythmCase{"straight_eighths",
                    M44,
                    false,
                    {{0, 48}, {48, 48}, {96, 48}, {144, 48}, {192, 48}, {240, 48}, {288, 48}, {336, 48}},
                    {{0, 2048}, {1, 2048}, {2, 2048}, {3, 2048}},
                    {{0, 32768}, {1, 32768}},
                    32768},
        TRhythmCase{"eighth_triplets_in_beat_1", M44, false, {{0, 32}, {32, 32}, {64, 32}, {96, 96}},
                    {{0, 1024}}, {{0, 32768}}, 32768},
        TRhythmCase{"sixteenth_triplets_first_part", M44, false, {{0, 16}, {16, 16}, {32, 16}}, {{0, 12}},
                    {{0, 32768}}, 32768},
        TRhythmCase{"sixteenth_triplets_second_part", M44, false, {{0, 16}, {16, 16}, {64, 16}}, {{0, 28}},
                    {{0, 32768}}, 32768},
        TRhythmCase{"sixteenth_triplets_third_part_6_8", M68, false, {{0, 16}, {16, 16}, {112, 16}}, {{0, 44}},
                    {{0, 32768}}, 32768},
        // 30 ticks is off the 16th-triplet grid: moved onto the 16th at 24.
        TRhythmCase{"moved_onto_straight_grid", M44, false, {{0, 30}, {30, 66}}, {{0, 576}}, {{0, 32768}}, 32768},
        // A long-short pair in beat 1 followed by a rest: swung eighths with
        // swing on, quarter triplets without.
        TRhythmCase{"swing_pair", M44, true, {{0, 64}, {64, 32}, {192, 192}}, {{0, 2048}}, {{0, 32768}}, 32768},
        TRhythmCase{"same_pair_without_swing", M44, false, {{0, 64}, {64, 32}, {192, 192}}, {}, {{0, 8192}},
                    32768},
        // A note ending on an eighth is judged by the tick before its end:
        // the end at 192 belongs to the first group.
        TRhythmCase{"end_on_eighth_judged_before", M44, false, {{128, 64}}, {{1, 1024}}, {{0, 32768}}, 32768}),
    [](const auto &info) { return std::string(info.param.Name); });

TEST(RhythmFlags, TickAtBarStartChangesNothing)
{
    // The bar starts at song tick 384; the part at 96, so the list's tick
    // is 288.
    TBarRig rig(M44, 96, 384, 96);
    rig.Note(384, 64);
    TBarStructObject flags;
    ResetBarFlags(flags);
    flags.BeatRecords[2] = 1024; // a word the tick must leave alone
    const TBarStructObject before = flags;
    CheckNoteTriplets(rig.Context(), flags, *rig.Notes.Items(0), 0);
    EXPECT_EQ(flags.BeatRecords, before.BeatRecords);
    EXPECT_EQ(flags.GroupRecords, before.GroupRecords);
    EXPECT_EQ(flags.BarRecord, before.BarRecord);
}

TEST(RhythmFlags, ResetClearsAllTwelveBeats)
{
    TBarStructObject flags;
    flags.BeatRecords.fill(2048);
    flags.GroupRecords.fill(8192);
    flags.BarRecord = 16384;
    ResetBarFlags(flags);
    for (int i = 0; i < BeatRecordCount; ++i)
        EXPECT_EQ(flags.BeatRecords[std::size_t(i)], 1u) << "beat " << i;
    for (uint32_t g : flags.GroupRecords)
        EXPECT_EQ(g, 1u);
    EXPECT_EQ(flags.BarRecord, 1u);
}

TEST(RhythmFlags, OtherVoicesLeaveTheFlagsAlone)
{
    TBarRig rig(M44);
    rig.Note(0, 64, 60, 2);
    rig.Note(64, 64, 60, 2);
    rig.Note(128, 64, 60, 2);
    // Voice class 0 without the filter flag: voice 2 does not pass.
    const TRhythmContext ctx = rig.Context(false, 0, false);
    TBarStructObject flags;
    ResetBarFlags(flags);
    for (const auto &e : rig.Notes)
        CheckNoteTriplets(ctx, flags, e, QuantiseBarOffset(rig.Res(), e.Tick));
    EXPECT_EQ(flags.GroupRecords[0], 1u);
    EXPECT_EQ(flags.BarRecord, 1u);
}

TEST(RhythmFlags, CompoundBarInQuarterTripletsBecomesEighthTripletBeats)
{
    TBarRig rig(MeterWord(3, 4));
    TBarStructObject flags;
    ResetBarFlags(flags);
    flags.GroupRecords[0] = rfQuarterTriplets;
    ApplyCompoundMeterFlags(rig.Context(), flags);
    for (uint32_t g : flags.GroupRecords)
        EXPECT_EQ(g, 32768u);
    EXPECT_EQ(flags.BeatRecords[0], 1024u);
    EXPECT_EQ(flags.BeatRecords[2], 1024u);
    EXPECT_EQ(flags.BeatRecords[3], 1u); // beyond the bar's three beats
}

TEST(RhythmFlags, QuantisedOffsets)
{
    TResolutionScope scope(96);
    const TTickerResolution &r = TickerResolution();
    EXPECT_EQ(QuantiseBarOffset(r, 30), 24);
    EXPECT_EQ(QuantiseBarOffset(r, 32), 32);
    EXPECT_EQ(QuantiseBarOffset(r, 36), 48); // 1.5 sixteenths: halves to even
    EXPECT_EQ(QuantiseBarOffset(r, 12), 0);  // 0.5: to even
}

// Random notes in random bars at awkward resolutions: the flags stay within
// their records and nothing throws but the program's own errors.
TEST(RhythmFlags, RandomEventsNeverCrash)
{
    std::mt19937 rng(34);
    const uint16_t resolutions[] = {96, 480, 100, 7, 5, 1, 120};
    const uint8_t denominators[] = {1, 2, 4, 8, 16};
    for (int round = 0; round < 400; ++round) {
        const uint16_t ppq = resolutions[rng() % std::size(resolutions)];
        const uint16_t meter =
            MeterWord(uint8_t(1 + rng() % 12), denominators[rng() % std::size(denominators)]);
        std::unique_ptr<TBarRig> made;
        try {
            made = std::make_unique<TBarRig>(meter, ppq, int32_t(rng() % 4) * ppq, 0);
        } catch (const ERangeError &) {
            continue; // a meter the bar layout refuses (over 12 beats) never reaches the analysis
        }
        TBarRig &rig = *made;
        const int32_t length = std::max<int32_t>(1, rig.Bar.Length);
        for (int n = int(rng() % 12); n > 0; --n) {
            const int32_t start = rig.BarStart() - length / 4 + int32_t(rng() % uint32_t(length + length / 2));
            const int32_t len = int32_t(rng() % uint32_t(length)); // zero-length and overlapping ones too
            rig.Note(std::max(0, start), len, uint8_t(40 + rng() % 40), int32_t(rng() % 16));
        }
        ASSERT_NO_THROW(rig.Flags(rng() % 2 == 0)) << "round " << round;
    }
}

} // namespace

} // namespace rhythm_flags_test

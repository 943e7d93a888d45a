#include "StylePlayerRig.h"

#include "StyleFixture.h"

#include "song/CasmData.h"

#include <cmath>
#include <random>
#include <string>

namespace t_style_player_test {

using namespace stylefixture;

namespace {

// 120 beats per minute at 96 ticks a quarter.
constexpr double NsPerTick = 60e9 / 120 / TicksPerQuarter;
constexpr int64_t FirstStep = Ms; // Play's first step comes 1 ms later

int64_t AtTick(double tick) { return FirstStep + int64_t(std::llround(tick * NsPerTick)); }

void ExpectAt(const TStyleRig::TMsg &m, std::vector<uint8_t> bytes, double tick)
{
    EXPECT_EQ(m.Bytes, bytes);
    EXPECT_NEAR(double(m.At), double(AtTick(tick)), 20.0) << "tick " << tick;
}

struct TPlayerTest : ::testing::Test {
    TStyleRig Rig;
    void LoadFixture() { Rig.Player->Load(BuildStyleFixture()); }
};

// Small style files written byte by byte, for the edge cases.
// Bytes appended one by one: GCC 12 warns falsely about the range
// inserts of small vectors.
void Put(std::vector<uint8_t> &out, std::initializer_list<uint8_t> bytes)
{
    for (uint8_t b : bytes)
        out.push_back(b);
}

std::vector<uint8_t> SmfWithTrack(const std::vector<uint8_t> &events, int tpq = 96)
{
    std::vector<uint8_t> f;
    Put(f, {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, uint8_t(tpq >> 8), uint8_t(tpq)});
    const uint32_t n = uint32_t(events.size());
    Put(f, {'M', 'T', 'r', 'k', uint8_t(n >> 24), uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n)});
    for (uint8_t b : events)
        f.push_back(b);
    return f;
}

std::vector<uint8_t> MarkerEvent(const std::string &text)
{
    std::vector<uint8_t> e;
    Put(e, {0, 0xFF, 0x06, uint8_t(text.size())});
    for (char c : text)
        e.push_back(uint8_t(c));
    return e;
}

std::vector<uint8_t> Cat(std::initializer_list<std::vector<uint8_t>> parts)
{
    std::vector<uint8_t> out;
    for (const auto &p : parts)
        for (uint8_t b : p)
            out.push_back(b);
    return out;
}

} // namespace

TEST_F(TPlayerTest, ScansSectionsAndCtabSetsOfTheFixture)
{
    LoadFixture();
    Rig.Player->Inspect([](TStylePlayerCore &c) {
        EXPECT_EQ(c.TicksPerQuarter(), TicksPerQuarter);
        EXPECT_EQ(c.BarLength(), BarTicks);
        for (int s : {SectionMainA, SectionMainB, 2, 6, SectionBreak, 0, 3, 7, SetupSection})
            EXPECT_GT(c.SectionStart(s), 22u) << s;
        // Sections without a marker start at the track's first event.
        EXPECT_EQ(c.SectionStart(SectionMainD), 22u);
        EXPECT_LT(c.SectionStart(SetupSection), c.SectionStart(SectionMainA));
        EXPECT_LT(c.SectionStart(SectionMainA), c.SectionStart(SectionMainB));
        EXPECT_EQ(c.CtabSetCount(SectionMainA), 3);
        EXPECT_EQ(c.CtabSetCount(SectionMainB), 3);
        EXPECT_NE(c.CtabSetStart(SectionMainA), c.CtabSetStart(SectionMainB));
        // Main C has no set of its own: it borrows Main A's.
        EXPECT_EQ(c.CtabSetStart(SectionMainC), c.CtabSetStart(SectionMainA));
        EXPECT_EQ(c.CtabSetCount(SectionMainC), 3);
    });
}

TEST_F(TPlayerTest, PlaysMainAOverAndOverWithOnlyTheBypassPartWithoutAChord)
{
    LoadFixture();
    Rig.Player->Play();
    Rig.RunTo(AtTick(2 * BarTicks) - Ms);
    const auto sent = Rig.Take();
    // Drums only: bass and chords wait for a chord.
    ASSERT_EQ(sent.size(), 16u);
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        ExpectAt(sent[size_t(2 * i)], {0x99, MainAKick, 100}, i * 96.0);
        ExpectAt(sent[size_t(2 * i + 1)], {0x89, MainAKick, 0}, i * 96.0 + 95);
    }
    EXPECT_EQ(Rig.Ended, 0);
}

TEST_F(TPlayerTest, MainBInBeatThreeGoesThroughFillBAtTheSameOffsetIntoMainBWithTheChord)
{
    LoadFixture();
    Rig.Player->Play();
    Rig.Player->SetChord(0, ctMinor, true); // C minor
    Rig.RunTo(AtTick(240));                 // the middle of beat 3
    Rig.Take();
    Rig.Player->RequestSection(1); // Main B
    Rig.RunTo(AtTick(BarTicks) - Ms);
    const auto sent = Rig.Take();

    // Main B's Ctab set ends what sounded: the kick and the bass G2 of beat 3.
    ASSERT_GE(sent.size(), 2u);
    ExpectAt(sent[0], {0x89, MainAKick, 0}, 240);
    ExpectAt(sent[1], {0x8A, 43, 0}, 240);
    // Fill B from where the bar was: its eighth at 288 is the first note.
    const auto fill = WithStatus(sent, {0x99});
    ASSERT_FALSE(fill.empty());
    ExpectAt(fill[0], {0x99, FillBKey, 100}, 288);
    ExpectAt(fill.back(), {0x99, FillBKey, 100}, 336);
    // Then Main B at the bar line, the bass in C minor (E2 as Eb2).
    Rig.RunTo(AtTick(2 * BarTicks) - Ms);
    const auto main = Rig.Take();
    const auto drums = WithStatus(main, {0x99});
    ASSERT_EQ(drums.size(), 4u);
    ExpectAt(drums[0], {0x99, MainBSnare, 100}, BarTicks);
    const auto bass = WithStatus(main, {0x9A});
    ASSERT_EQ(bass.size(), 2u);
    ExpectAt(bass[0], {0x9A, 36, 100}, BarTicks);
    ExpectAt(bass[1], {0x9A, 39, 100}, BarTicks + 192);
    // The chord part of Main B: C Eb G and B (up to C, the chord's rule).
    const auto chord = WithStatus(main, {0x9B});
    ASSERT_EQ(chord.size(), 4u);
    EXPECT_EQ(chord[1].Bytes, (std::vector<uint8_t>{0x9B, 63, 80}));
    EXPECT_EQ(chord[3].Bytes, (std::vector<uint8_t>{0x9B, 72, 80}));
    EXPECT_EQ(Rig.Player->View().ShownKind, skMain);
    EXPECT_EQ(Rig.Player->View().CurrentCtabSet, SectionMainB);
}

TEST_F(TPlayerTest, StopEndsEveryChannelAndNothingFollows)
{
    LoadFixture();
    Rig.Player->Play();
    Rig.Player->SetChord(0, ctMajor, true);
    Rig.RunTo(AtTick(10));
    Rig.Take();
    Rig.Player->Stop();
    const auto sent = Rig.Take();
    int allOff = 0;
    for (const auto &m : sent)
        allOff += m.Bytes.size() == 3 && (m.Bytes[0] & 0xF0) == 0xB0 && m.Bytes[1] == 123;
    EXPECT_EQ(allOff, 16);
    // The kick, the bass and the chord's three notes are ended note by note.
    EXPECT_EQ(WithStatus(sent, {0x89, 0x8A, 0x8B}).size(), 5u);
    Rig.RunTo(AtTick(3 * BarTicks));
    EXPECT_TRUE(Rig.Take().empty());
    // The held notes went with Stop: a chord now strikes nothing.
    Rig.Player->SetChord(7, ctMajor, true);
    EXPECT_TRUE(Rig.Take().empty());
}

TEST_F(TPlayerTest, IntroEndingLeadsThroughTheFillIntoTheEndingAndReportsTheEnd)
{
    LoadFixture();
    Rig.Player->Play();
    Rig.RunTo(AtTick(100));
    Rig.Player->RequestSection(6);
    Rig.RunTo(AtTick(2 * BarTicks - 2));
    EXPECT_EQ(Rig.Ended, 0);
    EXPECT_EQ(Rig.Player->View().ShownKind, skEnding);
    Rig.RunTo(AtTick(2 * BarTicks + 10));
    EXPECT_EQ(Rig.Ended, 1);
    const auto sent = Rig.Take();
    EXPECT_FALSE(WithStatus(sent, {0x99}).empty());
    bool fill = false, ending = false;
    for (const auto &m : WithStatus(sent, {0x99})) {
        fill |= m.Bytes[1] == FillAKey;
        ending |= m.Bytes[1] == EndingAKey;
    }
    EXPECT_TRUE(fill);
    EXPECT_TRUE(ending);
    // The chain has ended: time passes without a message.
    Rig.RunTo(AtTick(4 * BarTicks));
    EXPECT_TRUE(Rig.Take().empty());
    EXPECT_FALSE(Rig.Player->View().Running);
}

TEST_F(TPlayerTest, RecordLinesLogEveryNoteWithTheTotalTicks)
{
    LoadFixture();
    Rig.Player->SetRecord(true);
    Rig.Player->Play();
    Rig.Player->SetChord(0, ctMinor, true);
    Rig.RunTo(AtTick(96));
    Rig.Player->Stop();
    const auto lines = Rig.Player->TakeRecordLines();
    const std::vector<std::string> first = {"0-153-36-100", "0-154-36-100",  "0-155-60-80",
                                            "0-155-63-80",  "0-155-67-80",   "95-137-36-0",
                                            "95-138-36-0",  "96-153-36-100", "96-154-39-100"};
    ASSERT_GE(lines.size(), first.size());
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + long(first.size())), first);
    EXPECT_TRUE(Rig.Player->TakeRecordLines().empty());
}

TEST_F(TPlayerTest, TempoEventsSetTheGapsAndOutOfRangeTemposPlayAt120)
{
    struct TCase {
        std::vector<uint8_t> Tempo;
        int64_t QuarterNs;
    };
    const TCase cases[] = {
        {{0x0F, 0x42, 0x40}, Sec},       // 60 beats per minute
        {{0x0F, 0x42, 0x40, 0x55}, Sec}, // a fourth byte is passed over
        {{0x03, 0xA9, 0x80}, Sec / 2},   // 250: 120
        {{0x3D, 0x09, 0x00}, Sec / 2},   // 15: 120
        {{}, Sec / 2},                   // no value: 120
    };
    for (const TCase &c : cases) {
        TStyleRig rig;
        std::vector<uint8_t> tempo;
        Put(tempo, {0, 0xFF, 0x51, uint8_t(c.Tempo.size())});
        for (uint8_t b : c.Tempo)
            tempo.push_back(b);
        rig.Player->Load(SmfWithTrack(
            Cat({tempo, MarkerEvent("Main A"), {0, 0x98, 60, 100}, {96, 0x88, 60, 0}, {96, 0xFF, 0x2F, 0}})));
        rig.Player->Play();
        rig.RunTo(FirstStep + 2 * c.QuarterNs - Ms);
        const auto sent = rig.Take();
        ASSERT_EQ(sent.size(), 2u);
        EXPECT_EQ(sent[1].Bytes, (std::vector<uint8_t>{0x88, 60, 0}));
        EXPECT_NEAR(double(sent[1].At - sent[0].At), double(c.QuarterNs), 2.0);
    }
}

TEST_F(TPlayerTest, AfterATempoEventASwitchLandsAtTheSamePlaceInTheBar)
{
    // Main A sets 60 beats per minute; a tick is then 1/96 s.
    std::vector<uint8_t> file = SmfWithTrack(Cat({MarkerEvent("Main A"),
                                                  {0, 0xFF, 0x51, 3, 0x0F, 0x42, 0x40},
                                                  {0, 0x98, 60, 100},
                                                  {96, 0x88, 60, 0},
                                                  {0, 0x98, 62, 100},
                                                  {96, 0x88, 62, 0},
                                                  MarkerEvent("Fill In BB"),
                                                  {0, 0x98, 70, 100},
                                                  {96, 0x88, 70, 0},
                                                  {0, 0x98, 71, 100},
                                                  {96, 0x88, 71, 0},
                                                  MarkerEvent("Main B"),
                                                  {0, 0x98, 72, 100},
                                                  {96, 0x88, 72, 0},
                                                  {0, 0xFF, 0x2F, 0}}));
    TCASM_CtabList list;
    for (const char *section : {"Main A", "Fill In BB", "Main B"}) {
        auto e = std::make_unique<TCtab_Data>();
        e->SourceChannel = 8;
        e->DestChannel = 9;
        e->Classic = {1, 0, 6, 0, 127, 3};
        e->SectionIndex = uint8_t(StyleSectionIndex(section));
        list.AddRead(std::move(e));
    }
    const TBytes casm = BuildCasmChunk(list);
    file.insert(file.end(), casm.begin(), casm.end());
    Rig.Player->Load(file);
    Rig.Player->Play();
    const double tick60 = 1e9 / 96;
    Rig.RunTo(FirstStep + int64_t(150 * tick60));
    Rig.Take();
    Rig.Player->RequestSection(1); // Main B at tick 150 of the bar
    Rig.RunTo(FirstStep + int64_t(250 * tick60));
    const auto sent = Rig.Take();
    // The note left sounding by Main A ends at the switch; Fill B goes on
    // from tick 150 of its bar, so its note-off at 192 comes next, and with
    // the fill's end Main B at once.
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0].Bytes, (std::vector<uint8_t>{0x89, 62, 0}));
    EXPECT_NEAR(double(sent[0].At), double(FirstStep) + 150 * tick60, 20.0);
    EXPECT_EQ(sent[1].Bytes, (std::vector<uint8_t>{0x89, 71, 0}));
    EXPECT_NEAR(double(sent[1].At), double(FirstStep) + 192 * tick60, 20.0);
    EXPECT_EQ(sent[2].Bytes, (std::vector<uint8_t>{0x99, 72, 100}));
    EXPECT_EQ(sent[2].At, sent[1].At);
}

TEST_F(TPlayerTest, StreamEndGoesOnWithMainDAndWithoutCasmTheMapEmptiesAtTheFirstSectionEnd)
{
    Rig.Player->Load(SmfWithTrack(Cat({MarkerEvent("Main D"),
                                       {0, 0x98, 62, 100},
                                       {96, 0x88, 62, 0},
                                       MarkerEvent("Main A"),
                                       {0, 0x98, 60, 100},
                                       {96, 0x88, 60, 0}})));
    Rig.Player->Play();
    Rig.RunTo(AtTick(96 * 4));
    const auto sent = Rig.Take();
    ASSERT_EQ(sent.size(), 2u);
    ExpectAt(sent[0], {0x98, 60, 100}, 0);
    ExpectAt(sent[1], {0x88, 60, 0}, 96);
    const TStylePlayerView view = Rig.Player->View();
    EXPECT_EQ(view.RequestKind + view.RequestVariation, SectionMainD);
    EXPECT_EQ(view.CurrentCtabSet, SectionMainD);
    EXPECT_TRUE(view.Running);
}

TEST_F(TPlayerTest, RunningStatusCarriesAndAVolumeIsScaled)
{
    Rig.Player->Load(SmfWithTrack(Cat({MarkerEvent("Main A"),
                                       {0, 0xB8, 7, 127},
                                       {0, 0x98, 60, 100},
                                       {0, 62, 100},
                                       {48, 60, 0},
                                       {0, 62, 0},
                                       {48, 0xC8, 5},
                                       {0, 0xFF, 0x2F, 0}})));
    Rig.Player->Play();
    Rig.RunTo(AtTick(96));
    const auto sent = Rig.Take();
    // Then the end of the track leads back into Main A, but without a CASM
    // section the first section end leaves no channel a part.
    ASSERT_EQ(sent.size(), 6u);
    ExpectAt(sent[0], {0xB8, 7, 49}, 0);
    ExpectAt(sent[2], {0x98, 62, 100}, 0);
    ExpectAt(sent[3], {0x98, 60, 0}, 48);
    ExpectAt(sent[5], {0xC8, 5}, 96);
}

TEST_F(TPlayerTest, DamagedStylesNeitherHangNorSendBrokenMessages)
{
    const std::vector<std::vector<uint8_t>> cases = {
        {},
        {'R', 'I', 'F', 'F', 0, 0, 0, 4, 1, 2, 3, 4},
        // Lengths far beyond the data.
        {'M', 'T', 'h', 'd', 0xFF, 0xFF, 0xFF, 0xFF, 0, 0},
        SmfWithTrack({0, 0x3C, 0x40, 0, 0xFF, 0x06, 6, 'M', 'a', 'i', 'n', ' ', 'A', 0, 0x3C}),
        // An endless variable-length number, markers back to back.
        SmfWithTrack(Cat({MarkerEvent("Main A"), MarkerEvent("Main A"), {0xFF, 0xFF, 0xFF, 0xFF, 0xFF}})),
        SmfWithTrack(Cat({MarkerEvent("Main A"), MarkerEvent("Main B")})),
        // A time signature of 0 beats and tick resolution 0.
        SmfWithTrack(Cat({{0, 0xFF, 0x58, 2, 0, 2}, MarkerEvent("Main A"), {0, 0x98, 60, 100}, {10, 0x88, 60, 0}}), 0),
        // An empty "Sdec" and a Ctab count beyond the chunk.
        Cat({SmfWithTrack(Cat({MarkerEvent("Main A"), {0, 0x98, 60, 100}, {10, 0x88, 60, 0}})),
             {'C', 'A', 'S', 'M', 0,   0,   0,   40,  'C', 'S', 'E', 'G', 0, 0,  0, 32,
              'S', 'd', 'e', 'c', 0,   0,   0,   0,   'S', 'd', 'e', 'c', 0, 0,  0, 6,
              'M', 'a', 'i', 'n', ' ', 'A', 'C', 't', 'a', 'b', 0,   0,   0, 27, 1, 2}}),
    };
    std::mt19937 random(74);
    std::vector<std::vector<uint8_t>> all = cases;
    const auto fixture = BuildStyleFixture();
    for (int i = 0; i < 60; ++i) {
        auto damaged = fixture;
        for (int k = 0; k < 8; ++k)
            damaged[random() % damaged.size()] = uint8_t(random());
        if (i % 3 == 0)
            damaged.resize(random() % damaged.size());
        all.push_back(damaged);
    }
    for (size_t i = 0; i < all.size(); ++i) {
        SCOPED_TRACE("case " + std::to_string(i));
        TStyleRig rig;
        rig.Player->Load(all[i]);
        rig.Player->Play();
        rig.Player->SetChord(2, ctSeventh, true);
        rig.RunTo(300 * Ms);
        rig.Player->RequestSection(i % 7);
        rig.RunTo(2 * Sec);
        rig.Player->Stop();
        for (const auto &m : rig.Take()) {
            ASSERT_FALSE(m.Bytes.empty());
            EXPECT_GE(m.Bytes[0], 0x80);
            EXPECT_LT(m.Bytes[0], 0xF0);
            for (size_t b = 1; b < m.Bytes.size(); ++b)
                EXPECT_LT(m.Bytes[b], 0x80);
        }
    }
}

} // namespace t_style_player_test

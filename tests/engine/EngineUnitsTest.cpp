// Tempo map, time code, port names and the recorded record form.

#include <gtest/gtest.h>

#include "engine/TAlsaBackend.h"
#include "engine/TLoopbackBackend.h"
#include "engine/TMidiTimeCode.h"
#include "engine/TTempoMap.h"
#include "EngineTestRig.h"

#if __has_include(<alsa/asoundlib.h>) && defined(MV_TEST_HAVE_ALSA)
#include <alsa/asoundlib.h>
#endif

namespace engine_units_test {

// Fixed numbers check the engine's calculating parts without running an engine: ticks to time and
// back across tempo changes, SMPTE times, time code messages, port names and the byte form of
// recorded events. Conversions that have an inverse are tested in both directions. The backend
// tests depend on the machine: they skip or take another branch according to whether a sequencer
// can be opened, and check only what must hold for every port.
TEST(TempoMap, TicksAndTimesAcrossTempoChanges)
{
    TTempoMap map;
    // At 96 ticks per quarter, 96 ticks last 0.5 s at 120 bpm, 1 s at 60 and 0.25 s at 240. Tick
    // 480 is thus 1 + 2 + 0.25 = 3.25 s. A change applies from its own tick on, so tick 192
    // already reports 60, and negative ticks continue the start tempo backwards.
    map.Build({{192, 60.0}, {384, 240.0}}, 120.0, 96);
    struct Case { int64_t tick; double ns; double bpm; };
    const Case cases[] = {
        {0, 0, 120}, {96, 0.5e9, 120}, {192, 1e9, 60}, {288, 2e9, 60},
        {384, 3e9, 240}, {480, 3.25e9, 240}, {-96, -0.5e9, 120},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(map.NsAt(c.tick), c.ns, 1.0) << c.tick;
        EXPECT_EQ(map.TickAt(c.ns), c.tick) << c.tick;
        EXPECT_EQ(map.BpmAt(c.tick), c.bpm) << c.tick;
    }
    // A tick lasts about 10.4 ms here, so rounding to the nearest would give 288 for a time only
    // 1000 ns early.
    EXPECT_EQ(map.TickAt(2e9 - 1000), 287);   // just before a tick is the tick before
}

TEST(TempoMap, PointAtTickZeroReplacesStartTempoAndBadTemposFallBack)
{
    TTempoMap map;
    // The point at tick 0 wins over the start tempo of 120: 96 ticks take 1 s, not 0.5 s.
    map.Build({{0, 60.0}}, 120.0, 96);
    EXPECT_NEAR(map.NsAt(96), 1e9, 1.0);
    map.Build({{0, 0.0}}, -5.0, 0);   // nonsense in: 120 bpm at 96 ticks
    EXPECT_NEAR(map.NsAt(96), 0.5e9, 1.0);
}

TEST(TimeCode, SmpteConversionsPerFrameFormat)
{
    struct Case { int mode; int64_t ns; TSmpteTime t; };
    // Mode 0 has 24 frames, so half a second is 12, and mode 1 has 25 frames of 40 ms. In drop
    // frame, mode 3, the labels ;00 and ;01 are skipped each minute except every tenth. Frame 1800
    // is therefore labelled 1:00;02, and ten minutes hold 18000 - 9 * 2 = 17982 frames. The added
    // 1000 ns keeps a truncated frame start from falling into the frame before.
    const Case cases[] = {
        {0, 1'500'000'000, {0, 0, 1, 12}},
        {1, 3'600'000'000'000 + 40'000'000, {1, 0, 0, 1}},
        {2, 61 * Sec / 1, {0, 1, 1, 0}},
        // Drop frame: after 00:00:59;29 comes 00:01:00;02.
        {3, int64_t(1800 * 1001.0 / 30000.0 * 1e9) + 1000, {0, 1, 0, 2}},
        {3, int64_t(17982 * 1001.0 / 30000.0 * 1e9) + 1000, {0, 10, 0, 0}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NsToSmpte(c.ns, c.mode), c.t) << c.mode << " " << c.ns;
        EXPECT_EQ(NsToSmpte(SmpteToNs(c.t, c.mode) + 1000, c.mode), c.t) << c.mode;
    }
}

TEST(TimeCode, QuarterFramesDecodeToTheTimeTwoFramesLater)
{
    TSmpteTime t{1, 23, 45, 10};
    TMtcDecoder dec;
    TSmpteTime got;
    // Neither start value is a valid answer, so the checks below prove that the decoder wrote both
    // results.
    int mode = -1;
    for (int piece = 0; piece < 8; ++piece) {
        bool done = dec.FeedQuarterFrame(MtcQuarterFrameData(t, piece, 1), &got, &mode);
        EXPECT_EQ(done, piece == 7);
    }
    EXPECT_EQ(mode, 1);
    // Eight quarter frames take two frames to arrive, so the decoder adds two to the time they
    // carry: frame 10 becomes 12.
    EXPECT_EQ(got, (TSmpteTime{1, 23, 45, 12}));
    // A lost piece gives nothing until the next piece 0.
    EXPECT_FALSE(dec.FeedQuarterFrame(MtcQuarterFrameData(t, 0, 1), &got, &mode));
    EXPECT_FALSE(dec.FeedQuarterFrame(MtcQuarterFrameData(t, 2, 1), &got, &mode));
    // Piece 7 would normally complete a time. It returns false as well, because piece 1 is missing
    // from this round.
    for (int piece = 3; piece < 8; ++piece)
        EXPECT_FALSE(dec.FeedQuarterFrame(MtcQuarterFrameData(t, piece, 1), &got, &mode));
}

TEST(TimeCode, FullFrameMessage)
{
    auto msg = MtcFullFrame({2, 3, 4, 5}, 3);
    // The hours byte also holds the frame format: 3 shifted left by 5 is 0x60, plus 2 hours gives
    // 0x62.
    EXPECT_EQ(msg, (std::vector<uint8_t>{0xF0, 0x7F, 0x7F, 0x01, 0x01, 0x62, 3, 4, 5, 0xF7}));
    TSmpteTime t;
    int mode = 0;
    ASSERT_TRUE(TMtcDecoder::ParseFullFrame(msg.data(), msg.size(), &t, &mode));
    EXPECT_EQ(t, (TSmpteTime{2, 3, 4, 5}));
    EXPECT_EQ(mode, 3);
    msg[8] = 40;   // no such frame
    EXPECT_FALSE(TMtcDecoder::ParseFullFrame(msg.data(), msg.size(), &t, &mode));
    // Five bytes end just before the hours byte at index 5.
    EXPECT_FALSE(TMtcDecoder::ParseFullFrame(msg.data(), 5, &t, &mode));
}

TEST(PortNames, CutTo31BytesOnACharacterBoundary)
{
    EXPECT_EQ(CutPortName("short"), "short");
    EXPECT_EQ(CutPortName(std::string(40, 'x')), std::string(31, 'x'));
    // "ü" is two bytes; one starting at byte 30 must not be split.
    std::string name = std::string(30, 'a') + "\xC3\xBC" + "tail";
    // The result is one byte below the limit, because cutting at 31 would keep 0xC3 without the
    // 0xBC that belongs to it.
    EXPECT_EQ(CutPortName(name), std::string(30, 'a'));
}

TEST(RecordedRecords, EightBytesLittleEndian)
{
    std::vector<uint8_t> buf;
    // Status, two data bytes and a fourth byte come first, then the tick as 32 bits with the low
    // byte first. A tick of -1 becomes four 0xFF bytes and must read back as -1.
    AppendRecordBytes(buf, {0x90, 60, 100, 0, 0x01020304});
    AppendRecordBytes(buf, {0xB0, 7, 90, 0, -1});
    EXPECT_EQ(buf, (std::vector<uint8_t>{0x90, 60, 100, 0, 4, 3, 2, 1, 0xB0, 7, 90, 0, 0xFF, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(RecordAt(buf, 1).Tick, -1);
    EXPECT_EQ(RecordAt(buf, 0).Data1, 60);
    // Two records fill 16 bytes, so index 2 starts right at the end and must throw, not read past
    // the buffer.
    EXPECT_THROW(RecordAt(buf, 2), ERangeError);
}

TEST(AlsaBackend, ListsPortsWhenTheMachineHasASequencer)
{
    if (!TAlsaBackend::SequencerPresent()) GTEST_SKIP() << "no /dev/snd/seq on this machine";
    auto alsa = TAlsaBackend::Open();
    ASSERT_TRUE(alsa);
    EXPECT_GE(alsa->ClientId(), 0);
    // Which ports exist depends on the machine, so only limits are checked, and an empty list
    // passes too.
    for (const auto& p : alsa->ListOutputs()) {
        EXPECT_LE(p.Name.size(), 31u);
        EXPECT_GE(p.Technology, 1);
        EXPECT_LE(p.Technology, 7);
    }
    for (const auto& p : alsa->ListInputs()) EXPECT_LE(p.Name.size(), 31u);
    EXPECT_FALSE(alsa->OpenOutput(100000));
    uint8_t note[3] = {0x90, 60, 100};
    EXPECT_FALSE(alsa->Send(0, note, 3, {}));   // not opened
}

TEST(SystemBackend, FallsBackToLoopbackWithoutASequencerAndSaysWhy)
{
    // The old text must be gone after a successful open, which shows that the string is cleared
    // and not merely left alone.
    std::string problem = "stale";
    auto b = CreateSystemBackend(&problem);
    ASSERT_TRUE(b);
    if (b->Name() == "alsa") {
        EXPECT_EQ(problem, "");
        return;
    }
    EXPECT_EQ(b->ListOutputs().size(), 1u);
    // What the program plays through its own ports is not kept: it would
    // grow for as long as the program plays.
    ASSERT_TRUE(b->OpenOutput(0));
    const uint8_t note[3] = {0x90, 60, 100};
    for (int i = 0; i < 100; ++i) EXPECT_TRUE(b->Send(0, note, 3, {}));
    // The cast relies on the branch above: a backend other than ALSA is taken to be the loopback
    // one. All 100 sends succeeded, yet none is stored.
    EXPECT_EQ(static_cast<TLoopbackBackend&>(*b).SentCount(), 0u);
    // The reason names what the user can fix and what it means for playing.
    EXPECT_NE(problem.find("nothing sounds"), std::string::npos) << problem;
    // Opening can also fail with the device present, so the path is expected in the text only when
    // it is absent.
    if (!TAlsaBackend::SequencerPresent()) {
        EXPECT_NE(problem.find("/dev/snd/seq"), std::string::npos) << problem;
    }
    std::string direct;
    EXPECT_EQ(TAlsaBackend::Open(&direct), nullptr);
    EXPECT_FALSE(direct.empty());
}

#if __has_include(<alsa/asoundlib.h>) && defined(MV_TEST_HAVE_ALSA)
TEST(AlsaBackend, SynthesizerPortTypesMapToTechnologyCodes)
{
    struct Case { unsigned type; int tech; };
    // The SYNTH bit gives FM even with HARDWARE set. SYNTHESIZER is told apart by its companion
    // bit: software, hardware or direct sample. With neither bit the port is a plain MIDI port.
    const Case cases[] = {
        {SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_HARDWARE, PT_MidiPort},
        {SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_SYNTH | SND_SEQ_PORT_TYPE_HARDWARE, PT_FMSynth},
        {SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_SOFTWARE | SND_SEQ_PORT_TYPE_SYNTHESIZER,
         PT_SoftwareSynth},
        {SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_HARDWARE | SND_SEQ_PORT_TYPE_SYNTHESIZER, PT_Synth},
        {SND_SEQ_PORT_TYPE_DIRECT_SAMPLE | SND_SEQ_PORT_TYPE_SYNTHESIZER, PT_Wavetable},
        {SND_SEQ_PORT_TYPE_APPLICATION | SND_SEQ_PORT_TYPE_MIDI_GENERIC, PT_MidiPort},
    };
    for (const auto& c : cases) EXPECT_EQ(AlsaPortTechnology(c.type), c.tech) << std::hex << c.type;
}
#endif

} // namespace engine_units_test

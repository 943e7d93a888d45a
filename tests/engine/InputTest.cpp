// Thru, recording, forwarding, preview notes, sysex limits and time code
// through the loopback ports.

#include <gtest/gtest.h>

#include "EngineTestRig.h"
#include "song/TActivityList.h"

namespace input_test {

namespace {

// The tests inject bytes into loopback inputs, move a virtual clock by hand and compare what left
// the outputs, what reached the notification log and what was recorded. Time stands still between
// clock runs, so due times can be checked to the nanosecond. The order is the same throughout:
// configure the engine, prepare a schedule, start or let time code start it, run the clock, then
// take the results, which also empties the list of sent messages. Recording tests use a schedule
// without events, so what they record comes from the injected input.
std::shared_ptr<TPlaySchedule> EmptySchedule(int32_t start)
{
    auto s = std::make_shared<TPlaySchedule>();
    s->TicksPerQuarter = 96;
    s->PlayStart = start;
    s->RecordStart = start + 1;
    return s;
}

// Gives a braced list the vector type, which EXPECT_EQ cannot deduce from the bare braces.
std::vector<uint8_t> Bytes(std::initializer_list<uint8_t> b) { return b; }

}  // namespace

TEST(Thru, MapsTheChannelAddsGainAndFollowsTheFilter)
{
    TEngineRig rig;
    TThruTarget thru;
    thru.Valid = true;
    thru.Port = 1;
    thru.Channel = 5;
    thru.Gain = 10;
    rig.Engine->EngineSetThruInstrument(thru);
    rig.Engine->EngineSetThru(true);
    TStatusSet filter = TStatusSet::Default();
    // Drops program changes on all 16 channels, so the injected 0xC0 message must be missing from
    // the result.
    filter.ExcludeRange(0xC0, 0xCF);   // no program changes through
    rig.Engine->EngineSetThruFilter(filter);

    rig.Ports->Inject(0, Bytes({0x90, 60, 100}));
    rig.Ports->Inject(0, Bytes({0x92, 61, 125}));   // gain stops at 127
    rig.Ports->Inject(0, Bytes({0xC0, 5}));
    rig.Ports->Inject(0, Bytes({0xB0, 7, 50}));
    rig.Ports->Inject(0, Bytes({0x80, 60, 0}));
    // The rig opens input 0 only, so this note must not reach the thru output.
    rig.Ports->Inject(1, Bytes({0x90, 70, 100}));   // not the input port
    auto sent = rig.Ports->TakeSent();
    std::vector<std::vector<uint8_t>> got;
    for (auto& m : sent) {
        EXPECT_EQ(m.Port, 1);
        got.push_back(m.Bytes);
    }
    // Every incoming channel becomes 5. Gain applies to note-on velocity only: 100 becomes 110 and
    // 125 stops at 127, while the controller value 50 and the release velocity 0 stay as they are.
    EXPECT_EQ(got, (std::vector<std::vector<uint8_t>>{
                       {0x95, 60, 110}, {0x95, 61, 127}, {0xB5, 7, 50}, {0x85, 60, 0}}));

    // Thru off ends what still sounds through it and passes nothing more.
    rig.Engine->EngineSetThru(false);
    EXPECT_EQ(rig.Ports->TakeSent().size(), 1u);   // the held 61
    rig.Ports->Inject(0, Bytes({0x90, 60, 100}));
    EXPECT_TRUE(rig.Ports->TakeSent().empty());
}

TEST(Input, ForwardedThroughTheStatusFilterWhenSwitchedOn)
{
    TEngineRig rig;
    rig.Ports->Inject(0, Bytes({0x90, 60, 100}));
    EXPECT_TRUE(rig.Log.TakeInputs().empty());
    rig.Engine->EngineForwardInput(true);
    rig.Ports->Inject(0, Bytes({0x90, 60, 100}));
    rig.Ports->Inject(0, Bytes({0xF0, 1, 2, 0xF7}));   // not a short message
    rig.Ports->Inject(0, Bytes({0xF8}));               // outside the default filter
    // The packed form holds the status in the lowest byte, then both data bytes: 0x90, 0x3C for 60
    // and 0x64 for 100. The first note is absent because forwarding was still off.
    EXPECT_EQ(rig.Log.TakeInputs(), (std::vector<uint32_t>{0x00643C90}));
    EXPECT_GE(rig.Log.Count(EN_InputActivity), 1);
}

TEST(Recording, NotesControllersAndOtherEventsWithTicksFromTheStart)
{
    TEngineRig rig;
    TStatusSet filter = TStatusSet::Default();
    // Adds sysex to the recorded kinds, which the check of the other events below relies on.
    filter.Include(0xF0);
    rig.Engine->EngineSetRecordFilter(filter);
    // Play starts at tick 384, but recorded ticks count from the start of the recording: an event
    // half a second in is stored as 96, not 480.
    ASSERT_EQ(rig.Engine->EnginePrepareRecording(EmptySchedule(384)), 0);
    rig.Engine->EngineStartRecording();
    EXPECT_TRUE(rig.Engine->EngineIsRecording());
    rig.RunTo(At120(96));
    rig.Ports->Inject(0, Bytes({0x90, 60, 100}));
    rig.Ports->Inject(0, Bytes({0xB2, 64, 127}));
    rig.RunTo(At120(144));
    rig.Ports->Inject(0, Bytes({0x80, 60, 64}));
    // Program changes are stored among the controllers, with 0 in place of the second data byte
    // they lack.
    rig.Ports->Inject(0, Bytes({0xC1, 7}));
    rig.Ports->Inject(0, Bytes({0xF0, 0x41, 0x10, 0xF7}));
    rig.Engine->EngineStop();
    EXPECT_EQ(rig.Log.Count(EN_RecordingDone), 1);

    auto notes = rig.Engine->EngineFetchRecordedNotes();
    // Each record takes eight bytes, the last four being the tick with the low byte first.
    EXPECT_EQ(notes, Bytes({0x90, 60, 100, 0, 96, 0, 0, 0, 0x80, 60, 64, 0, 144, 0, 0, 0}));
    auto ctrls = rig.Engine->EngineFetchRecordedControllers();
    EXPECT_EQ(ctrls, Bytes({0xB2, 64, 127, 0, 96, 0, 0, 0, 0xC1, 7, 0, 0, 144, 0, 0, 0}));
    auto other = rig.Engine->EngineFetchRecordedOther();
    ASSERT_EQ(other.size(), 1u);
    EXPECT_EQ(other[0].Tick, 144);
    EXPECT_EQ(other[0].Bytes, Bytes({0xF0, 0x41, 0x10, 0xF7}));
    rig.Engine->EngineFreeRecordBuffers();
    EXPECT_TRUE(rig.Engine->EngineFetchRecordedNotes().empty());
}

TEST(Recording, PunchRangeKeepsTheEndOfARecordedNoteAndStopsAtTheEnd)
{
    TEngineRig rig;
    auto s = EmptySchedule(0);
    // Playback starts at 0 while only ticks 96 to 191 are recorded, so input at tick 50 is heard
    // by the engine but not kept.
    s->RecordStart = 96;
    s->RecordEnd = 191;
    ASSERT_EQ(rig.Engine->EnginePrepareRecording(s), 0);
    rig.Engine->EngineStartRecording();
    rig.RunTo(At120(50));
    rig.Ports->Inject(0, Bytes({0x90, 50, 100}));   // before the range
    rig.RunTo(At120(150));
    rig.Ports->Inject(0, Bytes({0x90, 60, 100}));
    // Tick 150 is inside the range, yet this note-off is dropped. Keeping it would leave a release
    // without its note in the recording.
    rig.Ports->Inject(0, Bytes({0x80, 50, 0}));     // its note-on was not recorded
    // Runs well past the end without calling stop, so the engine has to end the recording itself
    // and report both codes.
    rig.RunTo(At120(500));
    EXPECT_EQ(rig.Log.Count(EN_RecordEnd), 1);
    EXPECT_EQ(rig.Log.Count(EN_RecordingDone), 1);
    EXPECT_FALSE(rig.Engine->EngineIsPlaying());
    auto notes = rig.Engine->EngineFetchRecordedNotes();
    // The key still held at the end gets its note-off there.
    ASSERT_EQ(notes.size(), 16u);
    EXPECT_EQ(RecordAt(notes, 0).Tick, 150);
    EXPECT_EQ(RecordAt(notes, 1).Status, 0x80);
    EXPECT_EQ(RecordAt(notes, 1).Data1, 60);
    EXPECT_GE(RecordAt(notes, 1).Tick, 191);
}

TEST(Recording, RefusedWithoutAnInputPort)
{
    // With no inputs the rig passes -1 as the input port.
    TEngineRig rig(2, 0);
    EXPECT_NE(rig.Engine->EnginePrepareRecording(EmptySchedule(0)), 0);
    // Starting after a refused preparation must do nothing and must not leave the transport
    // running.
    rig.Engine->EngineStartRecording();
    EXPECT_FALSE(rig.Engine->EngineIsPlaying());
}

TEST(Recording, MoreThan65535RecordsAreKeptAndNothingIsCut)
{
    TEngineRig rig;
    ASSERT_EQ(rig.Engine->EnginePrepareRecording(EmptySchedule(0)), 0);
    rig.Engine->EngineStartRecording();
    // The count is above what 16 bits can hold, so a 16-bit record counter would show up as a
    // wrong size. The mask keeps the value within the 0 to 127 allowed for a data byte.
    for (int i = 0; i < 70000; ++i) rig.Ports->Inject(0, Bytes({0xB0, 1, uint8_t(i & 0x7F)}));
    rig.Engine->EngineStop();
    EXPECT_EQ(rig.Engine->EngineFetchRecordedControllers().size(), 70000u * 8);
    EXPECT_FALSE(rig.Engine->EngineRecordingWasCut());
}

TEST(Metronome, CountInBarsBeforeRecording)
{
    TEngineRig rig;
    auto s = EmptySchedule(0);
    s->Metronome.Valid = true;
    s->Metronome.Port = 0;
    s->Metronome.CountInBars = 1;
    // One bar of 3/4 is three quarters, or 288 ticks, which lasts 1.5 s at 120 bpm.
    s->Meters = {{0, 3, 4}};
    s->PlayEnd = 0;
    rig.Engine->EngineMetronomeOn();
    ASSERT_EQ(rig.Engine->EnginePrepareRecording(s), 0);
    rig.Engine->EngineStartRecording();
    rig.RunTo(At120(96) * 3 + At120(10));
    // The clock ran 298 ticks, and 288 of them were count-in. The position counts from the end of
    // the count-in, hence 10.
    EXPECT_EQ(rig.Engine->EngineGetPosition(), 10);
    std::vector<std::pair<int64_t, uint8_t>> clicks;
    for (auto& m : rig.Ports->TakeSent())
        if (m.Bytes[0] == 0x99) clicks.emplace_back(m.Stamp.DueNs - rig.T0, m.Bytes[2]);
    // The first beat of a bar has velocity 127 and the others 64. The fourth click belongs to the
    // first recorded bar, which follows the count-in without a gap.
    std::vector<std::pair<int64_t, uint8_t>> want = {
        {0, 127}, {At120(96), 64}, {2 * At120(96), 64}, {3 * At120(96), 127}};
    EXPECT_EQ(clicks, want);
    rig.Engine->EngineStop();
}

TEST(Output, PreviewNoteEndsByItself)
{
    TEngineRig rig;
    // Port 1, channel 3, key 64, velocity 90 and release velocity 64, lasting 250 ms. The engine
    // schedules the note-off itself, so running the clock is enough to get it.
    rig.Engine->EnginePlayNote(1, 3, 64, 90, 64, 250);
    rig.RunTo(Sec);
    auto sent = rig.Ports->TakeSent();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].Bytes, Bytes({0x93, 64, 90}));
    EXPECT_EQ(sent[1].Bytes, Bytes({0x83, 64, 64}));
    EXPECT_EQ(sent[1].SentNs - sent[0].SentNs, 250 * Ms);
}

TEST(Output, SysexLimitAndShape)
{
    TEngineRig rig;
    // The limit of 1024 includes the framing bytes 0xF0 and 0xF7, so this block is exactly the
    // largest one allowed.
    std::vector<uint8_t> block(1024, 0x11);
    block.front() = 0xF0;
    block.back() = 0xF7;
    rig.Engine->EngineSendSysex(0, block);
    EXPECT_EQ(rig.Ports->TakeSent().at(0).Bytes.size(), 1024u);
    // Inserting behind 0xF0 keeps the framing valid, so the length of 1025 is the only reason left
    // to refuse it. The next two calls fail on shape: no leading 0xF0, and no bytes at all.
    block.insert(block.begin() + 1, 0x11);
    EXPECT_THROW(rig.Engine->EngineSendSysex(0, block), EEngineError);
    EXPECT_THROW(rig.Engine->EngineSendSysex(0, Bytes({0x43, 0xF7})), EEngineError);
    EXPECT_THROW(rig.Engine->EngineSendSysex(0, {}), EEngineError);
    // A refused message must be refused whole, with no part of it sent.
    EXPECT_TRUE(rig.Ports->TakeSent().empty());
}

TEST(Output, ShortMessagesInstrumentSelectAndResets)
{
    TEngineRig rig;
    rig.Engine->EngineSendShort(0, 0x90, 60, 100);
    rig.Engine->EngineSendPacked(1, PackShortMsg(0xB1, 10, 64));
    rig.Engine->EngineSendShort(5, 0x90, 60, 100);   // not open: dropped
    // Port 1, channel 2, high bank byte 8, no low bank byte and program 25. The -1 suppresses
    // controller 32, so just two messages follow.
    rig.Engine->EngineSelectInstrument({1, 2, 8, -1, 25});
    rig.Engine->EngineSendController(0, 15, 7, 100);
    auto sent = rig.Ports->TakeSent();
    std::vector<std::vector<uint8_t>> got;
    for (auto& m : sent) got.push_back(m.Bytes);
    EXPECT_EQ(got, (std::vector<std::vector<uint8_t>>{
                       {0x90, 60, 100}, {0xB1, 10, 64}, {0xB2, 0, 8}, {0xC2, 25}, {0xBF, 7, 100}}));
    rig.Engine->EngineAllNotesOff();
    sent = rig.Ports->TakeSent();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent[0].Bytes, Bytes({0x80, 60, 0}));   // the note that sounds
    // One note-off for the sounding key, then two messages on each of 16 channels of two ports: 65
    // in all.
    EXPECT_EQ(sent.size(), 1u + 2 * 16 * 2);          // sustain and notes off on every channel
    rig.Engine->EngineResetDevices({1});
    // Two messages on each of 16 channels of a single port.
    EXPECT_EQ(rig.Ports->TakeSent().size(), 2u * 16);
    rig.Engine->EngineCloseAllPorts();
    rig.Engine->EngineSendShort(0, 0x90, 60, 100);
    EXPECT_TRUE(rig.Ports->TakeSent().empty());
}

TEST(Ports, AtMost32OutputsAnd6InputsCount)
{
    TEngineRig rig(40, 8);
    EXPECT_EQ(rig.Engine->EngineOutputPorts().size(), 32u);
    EXPECT_EQ(rig.Engine->EngineInputPorts().size(), 6u);
    TPortSet all;
    all.set();
    // Asks for more than is allowed. Input 7 exists in the backend, but it lies beyond the six
    // that count and so is not opened.
    rig.Engine->EngineOpenPorts(all, TPortSet(), 7);
    EXPECT_TRUE(rig.Ports->IsOutputOpen(31));
    EXPECT_FALSE(rig.Ports->IsOutputOpen(32));
    EXPECT_FALSE(rig.Ports->IsInputOpen(7));
}

TEST(TimeCodeOut, FullFrameThenQuarterFramesWhilePlaying)
{
    TEngineRig rig;
    auto s = std::make_shared<TPlaySchedule>();
    s->PlayEnd = 192 * 2;   // two seconds
    // Format 1 is 25 frames per second, so a quarter frame is due every 10 ms. The third argument
    // selects output 1, as the port check below shows.
    rig.Engine->EngineTimeCodeParams(1, 0, 1, 0);   // 25 frames
    rig.Engine->EngineTimeCodeSend();
    rig.Engine->EnginePreparePlayback(s);
    rig.Engine->EngineStart();
    // Stops 1 ns before the full second, so quarter frames from 0 to 990 ms are included and the
    // one at 1000 ms is not: 100 of them after the one full frame.
    rig.RunTo(Sec - 1);
    EXPECT_EQ(rig.Engine->EngineTimeCodeActive(), 1);
    auto sent = rig.Ports->TakeSent();
    ASSERT_EQ(sent.size(), 1u + 100u);
    EXPECT_EQ(sent[0].Bytes, MtcFullFrame({0, 0, 0, 0}, 1));
    TMtcDecoder dec;
    TSmpteTime t;
    int mode = 0, frames = 0;
    for (size_t i = 1; i < sent.size(); ++i) {
        EXPECT_EQ(sent[i].Port, 1);
        EXPECT_EQ(sent[i].SentNs - rig.T0, int64_t(i - 1) * 10 * Ms);
        if (dec.FeedQuarterFrame(sent[i].Bytes.at(1), &t, &mode)) {
            // Each group of eight starts two frames after the last and decodes two frames ahead,
            // so the first gives 2, the next 4.
            EXPECT_EQ(t.Frames, frames + 2);
            frames += 2;
        }
    }
    // 100 pieces make 12 complete groups of two frames each. The last four pieces complete
    // nothing.
    EXPECT_EQ(frames, 24);
    rig.RunTo(3 * Sec);
    EXPECT_EQ(rig.Engine->EngineTimeCodeActive(), 0);
}

TEST(TimeCodeIn, QuarterFramesAreDecodedAndMarkTimeCodeActive)
{
    TEngineRig rig;
    // The second argument is the input port for time code. It differs from the rig's own input 0,
    // so receiving has to open it, and stopping has to close it again: Inject returns false at the
    // end.
    rig.Engine->EngineTimeCodeParams(2, 1, 0, 0);
    rig.Engine->EngineTimeCodeReceive();
    TSmpteTime sent{0, 1, 2, 3};
    for (int piece = 0; piece < 8; ++piece)
        ASSERT_TRUE(rig.Ports->Inject(1, Bytes({0xF1, MtcQuarterFrameData(sent, piece, 2)})));
    EXPECT_EQ(rig.Engine->EngineTimeCodeActive(), 1);
    EXPECT_EQ(rig.Engine->EngineLastReceivedTimeCode(), (TSmpteTime{0, 1, 2, 5}));
    // Eight messages arrived without the clock moving, yet only one activity notice was sent.
    EXPECT_EQ(rig.Log.Count(EN_InputActivity), 1);
    // A second without a quarter frame is enough for time code to count as lost.
    rig.RunTo(Sec);
    EXPECT_EQ(rig.Engine->EngineTimeCodeActive(), 0);
    rig.Engine->EngineTimeCodeStop();
    EXPECT_FALSE(rig.Ports->Inject(1, Bytes({0xF1, 0})));
}

TEST(Lyrics, CurrentAndNextByPosition)
{
    TEngineRig rig;
    auto s = std::make_shared<TPlaySchedule>();
    // Preparing sets the position to 100. The last lyric at or before it is the one at tick 96,
    // index 1, and the next is index 2. No match gives -1, and so does an empty list.
    s->PlayStart = 100;
    rig.Engine->EnginePreparePlayback(s);
    std::vector<int32_t> ticks = {0, 96, 192};
    EXPECT_EQ(rig.Engine->EngineCurrentLyric(ticks), 1);
    EXPECT_EQ(rig.Engine->EngineNextLyric(ticks), 2);
    rig.Engine->EngineRelocate(500, nullptr);
    EXPECT_EQ(rig.Engine->EngineCurrentLyric(ticks), 2);
    EXPECT_EQ(rig.Engine->EngineNextLyric(ticks), -1);
    EXPECT_EQ(rig.Engine->EngineCurrentLyric({}), -1);
}

TEST(ActivityRing, DrainingFollowsReadPosAndStopsAtAnEmptyEntry)
{
    TActivityList ring;
    TActivityEntry e;
    EXPECT_FALSE(ring.TakeNext(e));
    // Entries are numbered from 1, so after three reads the read position is 4, where an empty
    // entry stops the loop.
    for (int n = 1; n <= 3; ++n) ring.SetEntryForTest(n, uint16_t(n + 10), 1);
    int taken = 0;
    while (ring.TakeNext(e)) ++taken;
    EXPECT_EQ(taken, 3);
    EXPECT_EQ(ring.ReadPos(), 4);

    ring.Clear();
    // 32 is the last entry, and reading it must wrap the position to 1, not 33.
    ring.SetReadPosForTest(32);
    ring.SetEntryForTest(32, 5, 100);
    ASSERT_TRUE(ring.TakeNext(e));
    EXPECT_EQ(e.Track, 5);
    EXPECT_EQ(ring.ReadPos(), 1);
    EXPECT_FALSE(ring.TakeNext(e));
}

TEST(ActivityRing, WriterWrapsAndKeepsTheEntryAfterItEmpty)
{
    TActivityList ring;
    TActivityEntry e;
    for (int i = 0; i < 40; ++i) ring.PutActivity(uint16_t(i % 64 + 1), 100);
    // Writing starts at 1. After 40 entries in a ring of 32 the writer has gone round once and
    // stands at 9.
    EXPECT_EQ(ring.WritePos(), 40 - 32 + 1);
    // An empty entry is the reader's only stop mark. Without one behind the newest entry, the
    // reader would run on into old entries.
    EXPECT_TRUE(ring.Entry(ring.WritePos()).IsEmpty());
    int taken = 0;
    while (ring.TakeNext(e) && taken < 100) ++taken;
    EXPECT_LT(taken, 32);   // the reader never runs round forever
    // Clear must reset both positions; otherwise the reader and the writer would start at
    // different entries.
    ring.Clear();
    EXPECT_EQ(ring.ReadPos(), 1);
    EXPECT_EQ(ring.WritePos(), 1);
    EXPECT_FALSE(ring.TakeNext(e));
}

TEST(TimeCodeIn, PreparedPlaybackFollowsTheTimeCodeAndStopsWithIt)
{
    TEngineRig rig;
    auto s = std::make_shared<TPlaySchedule>();
    s->TicksPerQuarter = 96;
    // One controller event per quarter, every 0.5 s, with a value that tells which one it was.
    for (int32_t t = 0; t < 1920; t += 96) s->AddShort(t, 1, 0, 0xB0, 1, uint8_t(t / 96));
    // The playback is prepared but never started by the test. The first complete time code starts
    // it.
    rig.Engine->EnginePreparePlayback(s);
    rig.Engine->EngineTimeCodeParams(1, 1, 0, 0);
    rig.Engine->EngineTimeCodeReceive();
    TSmpteTime at{0, 0, 2, 0};   // decodes as 2 s and two 40 ms frames
    for (int piece = 0; piece < 8; ++piece)
        rig.Ports->Inject(1, {0xF1, MtcQuarterFrameData(at, piece, 1)});
    EXPECT_TRUE(rig.Engine->EngineIsPlaying());
    rig.RunTo(200 * Ms);
    // The position starts at 2.08 s and is 2.28 s now. The event at 2.0 s is already past and must
    // not be sent late, and the next is due at 2.5 s.
    EXPECT_TRUE(rig.Ports->TakeSent().empty());
    // Frame 5 decodes as 7, or 2.28 s, exactly where the transport stands after 200 ms.
    at.Frames = 5;   // in step with the running transport: no jump
    for (int piece = 0; piece < 8; ++piece)
        rig.Ports->Inject(1, {0xF1, MtcQuarterFrameData(at, piece, 1)});
    rig.RunTo(440 * Ms);
    auto sent = rig.Ports->TakeSent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].Stamp.Tick, 480);   // 2.5 s
    // Started at 2.08 s, the transport reaches 2.5 s after 420 ms. A jump caused by the second
    // time code would shift this.
    EXPECT_EQ(sent[0].SentNs - rig.T0, Sec / 2 - 80 * Ms);
    rig.RunTo(2 * Sec);                    // no more time code
    EXPECT_FALSE(rig.Engine->EngineIsPlaying());
    EXPECT_EQ(rig.Log.Count(EN_Stop), 1);
}

TEST(TimeCodeIn, ChasedPlaybackFollowsAJump)
{
    TEngineRig rig;
    auto s = std::make_shared<TPlaySchedule>();
    s->TicksPerQuarter = 96;
    // Covers 100 s of events, far beyond the jump. The remainder keeps the value a legal data
    // byte.
    for (int32_t t = 0; t < 19200; t += 96) s->AddShort(t, 1, 0, 0xB0, 1, uint8_t(t / 96 % 128));
    rig.Engine->EnginePreparePlayback(s);
    rig.Engine->EngineTimeCodeParams(1, 1, 0, 0);
    rig.Engine->EngineTimeCodeReceive();
    auto feed = [&](TSmpteTime t) {
        for (int piece = 0; piece < 8; ++piece) rig.Ports->Inject(1, {0xF1, MtcQuarterFrameData(t, piece, 1)});
    };
    feed({0, 0, 1, 23});   // decodes as 2.0 s
    rig.RunTo(100 * Ms);
    // Takes away the event sent at 2.0 s, so that only what follows the jump is counted.
    rig.Ports->TakeSent();
    feed({0, 0, 9, 23});   // 10.0 s: a jump of 7.9 s
    // 10 s at 192 ticks per second is tick 1920. The position moves at once, before the clock runs
    // on.
    EXPECT_EQ(rig.Engine->EngineGetPosition(), 1920);
    rig.RunTo(200 * Ms);
    auto sent = rig.Ports->TakeSent();
    ASSERT_EQ(sent.size(), 1u);   // the event at the new time, no catching up
    EXPECT_EQ(sent[0].Stamp.Tick, 1920);
    // The event at the new position leaves at the moment of the jump. The one after it would be
    // due 0.5 s later, outside this run.
    EXPECT_EQ(sent[0].SentNs - rig.T0, 100 * Ms);
    rig.Engine->EngineStop();
}

TEST(Input, GarbageAndTruncatedMessagesDoNoHarm)
{
    TEngineRig rig;
    TThruTarget thru;
    thru.Valid = true;
    thru.Port = 1;
    rig.Engine->EngineSetThruInstrument(thru);
    rig.Engine->EngineSetThru(true);
    rig.Engine->EngineForwardInput(true);
    // Time code is read from input 0 too, so every message below passes through thru, forwarding,
    // recording and time code together.
    rig.Engine->EngineTimeCodeParams(1, 0, 0, 0);
    rig.Engine->EngineTimeCodeReceive();
    ASSERT_EQ(rig.Engine->EnginePrepareRecording(EmptySchedule(0)), 0);
    rig.Engine->EngineStartRecording();
    // A fixed seed gives the same bytes on each run, so a failure can be repeated. The unsigned
    // arithmetic wraps by definition, and bits 16 to 23 become the next byte.
    uint32_t seed = 12345;
    auto next = [&] { return seed = seed * 1103515245u + 12345u, uint8_t(seed >> 16); };
    for (int i = 0; i < 20000; ++i) {
        // Lengths run from 0 to 5, covering empty messages and ones cut short or too long for
        // their status.
        std::vector<uint8_t> msg(size_t(next() % 6));
        for (auto& b : msg) b = next();
        // Forces the status bit on every third message, so that more of them get past a check of
        // the first byte.
        if (!msg.empty() && i % 3 == 0) msg[0] |= 0x80;
        rig.Ports->Inject(0, msg);
    }
    rig.Engine->EngineStop();
    // A remainder would mean that a malformed message left a partial record in the buffer.
    EXPECT_EQ(rig.Engine->EngineFetchRecordedNotes().size() % 8, 0u);
    EXPECT_EQ(rig.Engine->EngineFetchRecordedControllers().size() % 8, 0u);
    rig.Engine->EngineAllNotesOff();
    rig.Ports->TakeSent();
    // Nothing sounds after all notes off: a second one sends no note-offs.
    rig.Engine->EngineAllNotesOff();
    for (auto& m : rig.Ports->TakeSent()) EXPECT_EQ(m.Bytes[0] & 0xF0, 0xB0);
}

} // namespace input_test

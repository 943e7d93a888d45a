// The engine's schedule built from a song.

#include <gtest/gtest.h>

#include "song/TSongSchedule.h"

#include <algorithm>
#include <random>

namespace t_song_schedule_test {

namespace {

// One 4/4 bar at 96 ticks per quarter: 4 * 96 = 384. The parts built by AddPart assume this bar
// length.
constexpr int32_t Bar = 384;

// A schedule event with its bytes copied in. The defaulted == compares the bytes by content, so
// one EXPECT_EQ checks whole vectors, order included.
struct TEv {
    int32_t Tick;
    int Track;
    int Port;
    std::vector<uint8_t> Bytes;
    bool operator==(const TEv &) const = default;
};

std::ostream &operator<<(std::ostream &os, const TEv &e)
{
    os << "{" << e.Tick << " t" << e.Track << " p" << e.Port << std::hex;
    // An int loop variable makes each byte print as a number; a uint8_t would be written as a
    // character.
    for (int b : e.Bytes)
        os << " " << b;
    // std::hex stays set on the stream, so decimal is restored before the next event's tick is
    // printed.
    return os << std::dec << "}";
}

// A sysex event holds only an index into SysexBlocks, while a short message keeps its first Size
// bytes in Data. Both become plain bytes here, so two schedules that number their blocks
// differently still compare equal.
std::vector<TEv> Events(const TPlaySchedule &s)
{
    std::vector<TEv> out;
    for (const auto &e : s.Events) {
        TEv v{e.Tick, e.Track, e.Port, {}};
        if (e.Sysex != NoSysexBlock)
            v.Bytes = s.SysexBlocks.at(e.Sysex);
        else
            v.Bytes.assign(e.Data.begin(), e.Data.begin() + e.Size);
        out.push_back(v);
    }
    return out;
}

// A track names its device, and that device's DevPort is the port its events carry: 0 for the
// default device, 1 for "Synth".
std::unique_ptr<TInstrLib> TwoPortLibrary()
{
    auto lib = std::make_unique<TInstrLib>("test", 0);
    std::unique_ptr<TDevice> gm = std::make_unique<TOutDevice>(DefaultOutputDeviceName, true, dtFreeMidi, 0);
    gm->DevPort = 0;
    lib->AddDevice(gm);
    std::unique_ptr<TDevice> synth = std::make_unique<TOutDevice>("Synth", true, dtFreeMidi, 0);
    synth->DevPort = 1;
    lib->AddDevice(synth);
    return lib;
}

// A slot that has not been through this Setup counts as unused: track 9 in the first test has a
// part, yet none of its notes are scheduled.
TTrackHeader *UseTrack(TTapeSong &song, int nr, uint8_t channel, const char *device)
{
    TTrackHeader *t = song.Track(nr);
    TInstrDef def(device, "Piano", "acoustic Grand Piano");
    t->Setup("T", 2, channel, 0, 100, 0, &def, true);
    return t;
}

// firstBar counts from 0, and the last argument is the part's last tick, not the one after it:
// firstBar 1 with one bar gives 384 to 767.
TPart *AddPart(TTrackHeader &t, int32_t firstBar, int32_t bars)
{
    const int32_t start = firstBar * Bar;
    return t.CreatePartSorted("P", start, firstBar, bars, 2, start + bars * Bar - 1);
}

} // namespace

TEST(SongSchedule, TracksPlayOnTheirChannelPortAndTicks)
{
    TTapeSong song("s");
    auto lib = TwoPortLibrary();
    TTrackHeader *a = UseTrack(song, 2, 3, DefaultOutputDeviceName);
    TTrackHeader *b = UseTrack(song, 5, 9, "Synth");
    b->Transpose = 2;
    TPart *pa = AddPart(*a, 1, 1);                     // 384..767
    pa->Notes->InsertEvent(0, 0x90, 60, 100);           // stored on channel 0: played on 3
    pa->Notes->InsertEvent(383, 0x80, 60, 0);           // PartEnd itself is inside
    pa->Notes->InsertEvent(383, 0x90, 62, 90);          // ends after the part
    pa->Notes->InsertEvent(500, 0x80, 62, 0);           // ... so it ends at PartEnd + 1
    pa->Ctrls->InsertEvent(384, 0xB0, 7, 50);           // after the part: left out
    pa->Ctrls->InsertEvent(0, 0xC5, 4, 0);
    // The data has no leading 0xF0; the expected event shows that the schedule puts it in front.
    pa->Sysex->InsertAt(0, TSysexMsg(std::vector<uint8_t>{0x43, 0x10, 0xF7}.data(), 3), false);
    TPart *pb = AddPart(*b, 0, 1);
    // Transpose raises key 36 to 38, and channel 9 turns status 0x90 into 0x99.
    pb->Notes->InsertEvent(384 - 1, 0x90, 36, 127);
    pb->Notes->InsertEvent(384 + 10, 0x80, 36, 64);     // after the part: ends at PartEnd + 1
    pb->Notes->InsertEvent(384 + 20, 0x80, 40, 0);      // a stray late note-off: dropped
    pb->Notes->InsertEvent(0, 0x90, 127, 1);            // transposed beyond 127: dropped
    TPart *hidden = AddPart(*b, 4, 1);
    hidden->Condition = pcHidePart;
    hidden->Notes->InsertEvent(0, 0x90, 50, 100);
    TTrackHeader *unused = song.Track(9);               // unused slot with a part
    AddPart(*unused, 0, 1)->Notes->InsertEvent(0, 0x90, 70, 100);

    TPlayRequest req;
    song.PreparePlayRecord(req);
    TSongScheduleBuilder builder;
    auto s = builder.Build(song, lib.get());
    EXPECT_EQ(s->TicksPerQuarter, 96);
    EXPECT_EQ(s->PlayEnd, song.GetSongEnd());
    // Events are ordered by tick, then by track. At 384, track 2 sends its sysex first, then the
    // program change, then the note, so the sound is chosen before the note starts.
    EXPECT_EQ(Events(*s), (std::vector<TEv>{
                              {383, 5, 1, {0x99, 38, 127}},
                              {384, 2, 0, {0xF0, 0x43, 0x10, 0xF7}},
                              {384, 2, 0, {0xC3, 4}},
                              {384, 2, 0, {0x93, 60, 100}},
                              {384, 5, 1, {0x89, 38, 64}},   // cut at the part's end
                              {767, 2, 0, {0x83, 60, 0}},
                              {767, 2, 0, {0x93, 62, 90}},
                              {768, 2, 0, {0x83, 62, 0}},
                          }));
}

TEST(SongSchedule, TempoMeterRangesAndConditions)
{
    TTapeSong song("s");
    song.MasterTempo = 100;
    song.GlobalCtrlColl->InsertTempo(768, 140);
    song.TaktArtList->SetMeterAt(2 * Bar, MakeMeter(3, 4));
    song.Track(1)->Condition = NTC_Hide;
    song.Track(7)->Condition = NTC_SoloHide;
    TSongScheduleBuilder builder;
    auto s = builder.Build(song, nullptr);          // an unprepared record: the whole song
    ASSERT_EQ(s->Tempos.size(), 2u);
    // With no tempo stored at tick 0, the master tempo fills that place.
    EXPECT_EQ(s->Tempos[0].Tick, 0);
    EXPECT_EQ(s->Tempos[0].Bpm, 100.0);
    EXPECT_EQ(s->Tempos[1].Tick, 768);
    EXPECT_EQ(s->Tempos[1].Bpm, 140.0);
    ASSERT_GE(s->Meters.size(), 2u);
    EXPECT_EQ(s->Meters[0].Tick, 0);
    EXPECT_EQ(s->Meters[1].Tick, 2 * Bar);
    EXPECT_EQ(s->Meters[1].Numerator, 3);
    EXPECT_EQ(s->PlayStart, 0);
    // The start lies one tick above the end, so the record range is empty.
    EXPECT_EQ(s->RecordStart, 1658880000);
    EXPECT_EQ(s->RecordEnd, 1658879999);
    EXPECT_EQ(s->TrackCondition[1], NTC_Hide);
    EXPECT_EQ(s->TrackCondition[7], NTC_SoloHide);
    EXPECT_EQ(s->TrackCondition[8], NTC_None);
    EXPECT_EQ(s->Activity, song.Activities.get());

    song.GlobalCtrlColl->InsertTempo(0, 90);        // a tempo at 0 replaces the master tempo
    TPlayRequest req;
    req.StartTick = 10;
    req.EndTick = 900;
    req.LoopStart = 96;
    req.LoopEnd = 191;
    req.LoopMode = 1;
    song.PreparePlayRecord(req);
    s = builder.Build(song, nullptr);
    ASSERT_EQ(s->Tempos.size(), 2u);
    EXPECT_EQ(s->Tempos[0].Bpm, 90.0);
    EXPECT_EQ(s->PlayStart, 10);
    EXPECT_EQ(s->PlayEnd, 900);
    EXPECT_EQ(s->LoopStart, 96);
    EXPECT_EQ(s->LoopEnd, 191);
    EXPECT_EQ(s->LoopMode, 1);
}

TEST(SongSchedule, RebuildAfterEditsEqualsAFullBuild)
{
    TTapeSong song("s");
    auto lib = TwoPortLibrary();
    // The fixed seed gives the same song on every run, so a failure can be repeated.
    std::mt19937 rng(7);
    // Notes start at 0 to 759 and last 5 to 44 ticks, so an end can fall as late as 803. That is
    // past 767, the last tick of a two-bar part, and brings the cut at the part's end into play.
    auto fill = [&](TPart &p, int n) {
        for (int i = 0; i < n; ++i) {
            const int32_t t = int32_t(rng() % 760);
            const uint8_t key = uint8_t(30 + rng() % 60);
            p.Notes->InsertEvent(t, 0x90, key, 100);
            p.Notes->InsertEvent(t + 5 + int32_t(rng() % 40), 0x80, key, 0);
            if (i % 7 == 0)
                p.Ctrls->InsertEvent(t, 0xB0, 7, uint8_t(rng() % 128));
            if (i % 11 == 0)
                p.Sysex->InsertAt(t, TSysexMsg(std::vector<uint8_t>{0xF0, uint8_t(i & 0x7F), 0xF7}.data(), 3),
                                  false);
        }
    };
    for (int nr = 2; nr <= 12; ++nr) {
        TTrackHeader *t = UseTrack(song, nr, uint8_t(nr % 16), nr % 2 ? "Synth" : DefaultOutputDeviceName);
        for (int bar = 0; bar < 8; bar += 2)
            fill(*AddPart(*t, bar, 2), 30);
    }
    TSongScheduleBuilder incremental;
    // The returned schedule is dropped; the call is needed for what the builder keeps for the
    // later Rebuild.
    incremental.Build(song, lib.get());

    // Edit three tracks: more events, sysex added, a part removed.
    fill(*song.GetPart(4, 1), 10);
    song.GetPart(7, 0)->Sysex->InsertAt(3, TSysexMsg(std::vector<uint8_t>{0xF0, 0x7E, 0xF7}.data(), 3), false);
    song.Track(11)->PartList->DeleteAndFree(2);
    incremental.TrackChanged(4);
    incremental.TrackChanged(7);
    incremental.TrackChanged(11);
    auto spliced = incremental.Rebuild(song, lib.get());

    TSongScheduleBuilder full;
    auto fresh = full.Build(song, lib.get());
    EXPECT_EQ(Events(*spliced), Events(*fresh));
    // Guards against two empty lists passing as equal. The first fill alone adds 11 * 4 * 30 =
    // 1320 notes, each with an on and an off.
    EXPECT_GT(spliced->Events.size(), 1000u);
    // Events with the same tick and track count as equal here, so their order among themselves is
    // checked only by the comparison with the spliced schedule.
    EXPECT_TRUE(std::is_sorted(fresh->Events.begin(), fresh->Events.end(),
                               [](const TScheduleEvent &a, const TScheduleEvent &b) {
                                   return a.Tick != b.Tick ? a.Tick < b.Tick : a.Track < b.Track;
                               }));

    // More than a few tracks changed: merged anew, with the same result.
    for (int nr = 2; nr <= 12; ++nr)
        incremental.TrackChanged(nr);
    EXPECT_EQ(Events(*incremental.Rebuild(song, lib.get())), Events(*fresh));

    // A rebuild with nothing changed keeps the events.
    auto same = incremental.Rebuild(song, lib.get());
    EXPECT_EQ(Events(*same), Events(*fresh));
}

} // namespace t_song_schedule_test

// The Standard MIDI File reader on small files built as bytes: one file per
// rule it follows, and damaged files.
#include "SMFBytes.h"
#include "SongFixture.h"

#include "base/QorErrors.h"
#include "scorelayout/ChordNames.h"
#include "song/CasmData.h"
#include "song/TPart.h"
#include "song/TTapeSong.h"
#include "scorelayout/TPrintTrackObject.h"
#include "scorelayout/TScoreData.h"
#include "songfiles/SongLayouts.h"
#include "songfiles/TRegisterCollection.h"
#include "songfiles/TSMFReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <tuple>

namespace tsmf_reader_test {

using namespace smf;

namespace {

struct TRead {
    TResolutionGuard Guard;
    TTestDefaults Defaults;
    std::unique_ptr<TTapeSong> Song = std::make_unique<TTapeSong>("import");
    std::vector<std::string> Log;
    std::unique_ptr<TSMFReader> Reader;

    explicit TRead(const TBytes &file, TSMFReadOptions options = {}, bool karaoke = false)
    {
        TSMFReadHooks hooks;
        hooks.Log = [this](const std::string &line) { Log.push_back(line); };
        hooks.ReplaceLog = [this](const std::string &line) { Log.back() = line; };
        Reader = std::make_unique<TSMFReader>(*Song, options, hooks, nullptr, Defaults.Get());
        Reader->SetKaraoke(karaoke);
        Reader->ReadFromBytes(file.data(), file.size(), "test.mid");
    }
    TTrackHeader &Track(int n) { return *Song->Track(n); }
    TPart &Part(int n) { return *Song->Track(n)->PartList->First(); }
};

// Absolute ticks and bytes of every message of a list in a part.
struct TMsgAt {
    int32_t Tick;
    int Status, Data1, Data2;
    bool operator==(const TMsgAt &) const = default;
};
std::vector<TMsgAt> Messages(const TMidiCounterColl &list, int32_t partStart)
{
    std::vector<TMsgAt> out;
    for (const auto &e : list)
        for (const TMidiMsg &m : e.Messages)
            out.push_back({partStart + e.Tick, m.Status, m.Data1, m.Data2});
    // A tick's messages stand in descending key order; compare in ascending.
    std::sort(out.begin(), out.end(), [](const TMsgAt &a, const TMsgAt &b) {
        return std::tie(a.Tick, a.Data1, a.Status) < std::tie(b.Tick, b.Data1, b.Status);
    });
    return out;
}

std::string ReadError(const TBytes &file)
{
    try {
        TRead r(file);
    } catch (const EReadError &e) {
        return e.what();
    }
    return "";
}

TBytes NoteEvents(uint32_t at, uint8_t channel, uint8_t key)
{
    return Cat({VarLen(at), {uint8_t(0x90 | channel), key, 100}, {0x60, uint8_t(0x80 | channel), key, 0x40}});
}

// Seven deltas of the largest size: past the last tick a song holds.
TBytes FarNotes()
{
    TBytes events;
    for (uint8_t key = 60; key < 67; ++key)
        events = Cat({events, VarLen(0x0FFFFFFF), {0x90, key, 1}});
    return events;
}

} // namespace

TEST(SMFReader, DivisionsBecomeSongResolutionsAndTicksScale)
{
    struct {
        uint16_t Division;
        int32_t Resolution;
        uint32_t FileTick;
        int32_t SongTick;
    } cases[] = {
        {96, 96, 384, 384},  {120, 480, 120, 480}, {24, 96, 24, 96},         {48, 96, 5, 10},
        {60, 480, 3, 24},    {240, 480, 7, 14},    {192, 192, 191, 191},     {1920, 1920, 7, 7},
        {1000, 1920, 1, 2},  {1000, 1920, 25, 48}, {1000, 1920, 1250, 2400}, {100, 1920, 5, 96}, // 19.2 per file tick
        {1000, 1920, 5, 10},                                                                     // 9.6 rounds up
        {3840, 1920, 1, 0}, // 0.5 rounds half to even
        {3840, 1920, 3, 2}, // 1.5 rounds half to even
        // A triplet's place that the division holds only rounded gets the
        // place's song tick; a tick of no such place is scaled as ever.
        {1024, 1920, 341, 640},   {1024, 1920, 683, 1280}, {1024, 1920, 1707, 3200}, {1000, 1920, 167, 320},
        {1000, 1920, 333, 640},   {1024, 1920, 256, 480},  {1024, 1920, 300, 562},   {1000, 1920, 300, 576},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Division);
        SCOPED_TRACE(c.FileTick);
        const TBytes events = Cat({VarLen(c.FileTick), {0x90, 60, 100}, {0x00, 0x90, 60, 0}});
        TRead r(Format0(c.Division, events));
        EXPECT_EQ(r.Song->ppQTickerRes, c.Resolution);
        EXPECT_EQ(TickerResolution().Resolution, c.Resolution);
        const auto notes = Messages(*r.Part(2).Notes, r.Part(2).PartStart);
        ASSERT_FALSE(notes.empty());
        EXPECT_EQ(notes.front().Tick, c.SongTick);
    }
}

TEST(SMFReader, FormatZeroChannelsBecomeTracksInOrderOfAppearance)
{
    const TBytes events = Cat({NoteEvents(0, 0, 60), NoteEvents(0, 9, 36), NoteEvents(0, 1, 64), NoteEvents(0, 0, 62)});
    TRead r(Format0(96, events));
    EXPECT_EQ(r.Track(2).MidiChannel, 0);
    EXPECT_EQ(r.Track(3).MidiChannel, 9);
    EXPECT_EQ(r.Track(4).MidiChannel, 1);
    EXPECT_TRUE(r.Track(5).IsUnusedSlot());
    EXPECT_EQ(r.Track(3).TrackName, "GM Drumset");
    EXPECT_EQ(r.Track(3).TrackType, 1);
    EXPECT_EQ(r.Track(2).TrackType, 2);
    EXPECT_EQ(r.Part(2).Notes->Count(), 4); // both notes of channel 1
    EXPECT_EQ(r.Part(3).Notes->Count(), 2);
    EXPECT_EQ(r.Log, (std::vector<std::string>{"Track:  2", "Track:  3", "Track:  4", "Check Track : 2",
                                               "Check Track : 3", "Check Track : 4"}));
}

TEST(SMFReader, TempoOnlyFirstChunkGivesAHiddenTrack)
{
    TBytes file = Header(1, 2, 96);
    AddTrack(file, Cat({Meta(0, 0x51, {0x07, 0xA1, 0x20}), Meta(0, 0x58, {3, 2, 24, 8}), EndOfTrack()}));
    AddTrack(file, Cat({Meta(0, 0x03, Text("Piano")), NoteEvents(0, 2, 60), EndOfTrack()}));
    TRead r(file);
    EXPECT_EQ(r.Track(2).Condition, NTC_Hide);
    EXPECT_TRUE(r.Track(2).PartList->Empty());
    EXPECT_EQ(r.Track(3).Condition, 0);
    EXPECT_EQ(r.Track(3).MidiChannel, 2);
    EXPECT_EQ(r.Part(3).Notes->Count(), 2);
    EXPECT_EQ(r.Part(3).PartName, "Piano"); // named as its track
    EXPECT_EQ(r.Track(3).TrackName, "Piano"); // the chunk's name
    EXPECT_TRUE(r.Song->MetaEvents->Empty());
    EXPECT_EQ(r.Song->TaktArtList->First()->Meter(), MakeMeter(3, 4));
    EXPECT_EQ(r.Log.size(), 2u);
    EXPECT_EQ(r.Log[1], "Track:  3  Piano   Size:    21");
}

TEST(SMFReader, InstrumentNameAloneGivesAHiddenTrack)
{
    // Format 1: a chunk of its own; format 0: before the first channel
    // message, which is not on the channel the name opens a track for.
    TBytes format1 = Header(1, 2, 96);
    AddTrack(format1, Cat({Meta(0, 0x04, Text("Piano")), EndOfTrack()}));
    AddTrack(format1, Cat({NoteEvents(0, 0, 60), EndOfTrack()}));
    const TBytes format0 = Format0(96, Cat({Meta(0, 0x04, Text("Drums")), NoteEvents(0, 9, 36)}));
    for (const TBytes &file : {format1, format0}) {
        TRead r(file);
        EXPECT_TRUE(r.Track(2).PartList->Empty());
        EXPECT_EQ(r.Track(2).Condition, NTC_Hide);
        ASSERT_EQ(r.Track(3).PartList->Count(), 1);
        EXPECT_EQ(r.Part(3).Notes->Count(), 2);
        EXPECT_EQ(r.Song->MetaEvents->Count(), 1);
    }
}

TEST(SMFReader, FormatOneChunkOnSeveralChannelsIsSplitByChannel)
{
    TBytes file = Header(1, 2, 96);
    AddTrack(file, Cat({NoteEvents(0, 0, 60), NoteEvents(0, 9, 36), NoteEvents(0, 0, 62), EndOfTrack()}));
    AddTrack(file, Cat({NoteEvents(0, 1, 50), EndOfTrack()}));
    TRead r(file);
    EXPECT_EQ(r.Track(2).MidiChannel, 0);
    EXPECT_EQ(r.Part(2).Notes->Count(), 4);
    EXPECT_EQ(r.Track(3).MidiChannel, 9);
    EXPECT_EQ(r.Track(3).TrackType, 1);
    EXPECT_EQ(r.Part(3).Notes->Count(), 2);
    EXPECT_EQ(r.Track(4).MidiChannel, 1); // the next chunk takes the next free track
    EXPECT_EQ(r.Part(4).Notes->Count(), 2);
}

namespace {

// The track numbers of a layout's staves.
std::vector<int> StaffTracks(const TScoreData &layout)
{
    std::vector<int> tracks;
    for (const auto &staff : *layout.PrintSection->PrintTrackList)
        tracks.push_back(staff->TrackNr);
    return tracks;
}

} // namespace

// A notation program writes pizzicato and tremolo as a program change on a
// channel of its own.  Those channels keep their events on tracks of their
// own, but the score made for the song shows the tracks with notes.
TEST(SMFReader, ChannelsOfProgramChangesAloneStayOutOfTheScore)
{
    TBytes file = Header(1, 2, 96);
    AddTrack(file, Cat({{0x00, 0xC0, 40}, NoteEvents(0, 0, 67), {0x00, 0xC4, 45}, EndOfTrack()})); // violin
    AddTrack(file, Cat({{0x00, 0xC1, 42}, NoteEvents(0, 1, 48), {0x00, 0xC5, 44}, EndOfTrack()})); // cello
    TRead r(file);
    for (int nr : {3, 5}) {
        SCOPED_TRACE(nr);
        ASSERT_FALSE(r.Track(nr).PartList->Empty());
        EXPECT_FALSE(r.Part(nr).Ctrls->Empty());
        EXPECT_FALSE(r.Track(nr).ShowInMainScore);
    }
    EXPECT_TRUE(r.Track(2).ShowInMainScore);
    EXPECT_TRUE(r.Track(4).ShowInMainScore);
    // The sequencer's notation shows every used track, the song's score
    // those with notes.
    EXPECT_EQ(StaffTracks(*SequencerScoreOf(*r.Song)), (std::vector<int>{2, 3, 4, 5}));
    EXPECT_EQ(StaffTracks(*BuildScoreLayout(*r.Song, false, r.Defaults.Get())), (std::vector<int>{2, 4}));

    // A file without any note keeps its tracks in the score rather than
    // getting a stand-in track.
    TBytes silent = Header(1, 1, 96);
    AddTrack(silent, Cat({{0x00, 0xC0, 40}, {0x60, 0xC4, 45}, EndOfTrack()}));
    TRead s(silent);
    EXPECT_EQ(StaffTracks(*BuildScoreLayout(*s.Song, false, s.Defaults.Get())), (std::vector<int>{2, 3}));
}

TEST(SMFReader, ChannelMessagesAreStoredByTheirRules)
{
    const TBytes events = Cat({
        {0x00, 0xB0, 0, 5},            // bank select MSB
        {0x00, 0xC0, 10},              // program change on the bank select's tick
        {0x00, 0x90, 60, 90},          // note on
        {0x10, 60, 0},                 // running status: note on with velocity 0
        {0x00, 0xFF, 0x01, 0x01, 'x'}, // a meta event keeps the running status
        {0x00, 62, 80},                // running status after the meta event
        {0x10, 0x80, 62, 33},          // note off with release velocity
        {0x00, 0xE0, 0x00, 0x40},      // pitch wheel
        {0x00, 0xD0, 0x22},            // channel pressure
        {0x00, 0xA0, 62, 7},           // polyphonic pressure
        {0x00, 0xB0, 7, 99},           // volume
        {0x00, 0xB0, 7, 98},           // a second volume: the first is kept
    });
    TRead r(Format0(96, events));
    const TPart &p = r.Part(2);
    EXPECT_EQ(Messages(*p.Notes, p.PartStart),
              (std::vector<TMsgAt>{{0, 0x90, 60, 90}, {16, 0x80, 60, 0}, {16, 0x90, 62, 80}, {32, 0x80, 62, 33}}));
    const auto ctrls = Messages(*p.Ctrls, p.PartStart);
    EXPECT_EQ(ctrls.front(), (TMsgAt{0, 0xB0, 0, 5}));
    // At its own tick, after the bank select: not a tick later, where it
    // would follow the note of its tick.
    EXPECT_NE(std::find(ctrls.begin(), ctrls.end(), TMsgAt{0, 0xC0, 10, 255}), ctrls.end());
    const TMidiList &first = p.Ctrls->Items(0)->Messages;
    ASSERT_EQ(first.Count(), 2);
    EXPECT_EQ(first.Items(0)->Status, 0xB0);
    EXPECT_EQ(first.Items(1)->Status, 0xC0);
    EXPECT_NE(std::find(ctrls.begin(), ctrls.end(), TMsgAt{32, 0xE0, 0, 0x40}), ctrls.end());
    EXPECT_NE(std::find(ctrls.begin(), ctrls.end(), TMsgAt{32, 0xD0, 0x22, 0}), ctrls.end());
    EXPECT_NE(std::find(ctrls.begin(), ctrls.end(), TMsgAt{32, 0xA0, 62, 7}), ctrls.end());
    EXPECT_EQ(r.Track(2).ProgramByte, 10);
    EXPECT_EQ(r.Track(2).HdrVolume, 99);
    EXPECT_EQ(r.Reader->TrackStruct().Entry(2).BankMsb, 5);
}

TEST(SMFReader, FilterOptionsLeaveOutTheirEvents)
{
    const TBytes events = Cat({{0x00, 0xB0, 7, 90},
                               {0x00, 0xC0, 4},
                               {0x00, 0xE0, 0, 0x40},
                               {0x00, 0xD0, 5},
                               NoteEvents(0, 0, 60),
                               {0x00, 0xF0, 0x03, 0x41, 0x10, 0xF7}});
    TSMFReadOptions none;
    none.Notes = none.Ctrl = none.PrgChange = none.PitchWheel = none.Sysex = false;
    TRead r(Format0(96, events), none);
    EXPECT_TRUE(r.Part(2).Notes->Empty());
    EXPECT_TRUE(r.Part(2).Ctrls->Empty());
    EXPECT_TRUE(r.Part(2).Sysex->Empty());
    EXPECT_EQ(r.Track(2).ProgramByte, 4); // the first program is kept whatever the filter
}

TEST(SMFReader, TimeSignaturesMapToTheMeterList)
{
    struct {
        uint8_t N, E;
        uint16_t Meter;
    } cases[] = {{2, 1, MakeMeter(2, 2)},  {3, 1, MakeMeter(3, 2)},  {4, 1, MakeMeter(4, 2)}, // half-note meters as given
                 {1, 1, MakeMeter(2, 4)},  {5, 1, MakeMeter(3, 4)},  {6, 3, MakeMeter(6, 8)}, {5, 4, MakeMeter(3, 8)},
                 {4, 4, MakeMeter(2, 8)},  {9, 2, MakeMeter(3, 4)},  {8, 2, MakeMeter(4, 4)}, {12, 3, MakeMeter(12, 8)},
                 {11, 3, MakeMeter(3, 8)}, {10, 3, MakeMeter(2, 8)}, {5, 2, MakeMeter(5, 4)}};
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.N) * 10 + c.E);
        // The first meter stands in bar 5 and still counts from bar 1.
        TRead r(Format0(96, Cat({Meta(4 * 384, 0x58, {c.N, c.E, 24, 8}), NoteEvents(0, 0, 60)})));
        ASSERT_EQ(r.Song->TaktArtList->Count(), 1);
        EXPECT_EQ(r.Song->TaktArtList->First()->Meter(), c.Meter);
        EXPECT_EQ(r.Song->TaktArtList->First()->beginC, 0);
    }
    // An exponent the list cannot hold is ignored.
    TRead bad(Format0(96, Meta(0, 0x58, {3, 5, 24, 8})));
    EXPECT_EQ(bad.Song->TaktArtList->First()->Meter(), DefaultMeter);
}

TEST(SMFReader, ValuesTheSongCannotTakeAreNamedInTheLogWithWhatTookTheirPlace)
{
    TBytes longCseg;
    {
        TBytes cseg;
        AddChunk(cseg, "Sdec", Text("Main A"));
        TBytes casmBody;
        AddChunk(casmBody, "CSEG", cseg, int64_t(cseg.size()) + 100);
        longCseg = Format0(96, NoteEvents(0, 0, 60));
        AddChunk(longCseg, "CASM", casmBody);
    }
    TBytes oneOfManyTracks = Header(1, 65535, 96);
    AddTrack(oneOfManyTracks, Cat({NoteEvents(0, 0, 60), EndOfTrack()}));
    const auto withMeta = [](uint8_t type, const TBytes &body) {
        return Format0(96, Cat({Meta(0, type, body), NoteEvents(0, 0, 60)}));
    };
    struct {
        const char *Name;
        TBytes File;
        std::string Said; // empty: nothing to say
    } cases[] = {
        {"a tempo of 0", withMeta(0x51, {0, 0, 0}),
         "a tempo of 0 microseconds per quarter note was left out; the tempo before it holds on"},
        {"a tempo past the largest", withMeta(0x51, {0, 0, 1}),
         "a tempo of 1 microseconds per quarter note was replaced by 65535 beats per minute"},
        {"meter 0/0", withMeta(0x58, {0, 0, 24, 8}), "the time signature 0/1 cannot be stored and was left out"},
        {"meter 0/2^255", withMeta(0x58, {0, 255, 24, 8}),
         "the time signature 0/2^255 cannot be stored and was left out"},
        {"meter 255/2^31", withMeta(0x58, {255, 31, 24, 8}),
         "the time signature 255/2^31 cannot be stored and was left out"},
        {"meter 0/4", withMeta(0x58, {0, 2, 24, 8}), "the time signature 0/4 was replaced by 4/4"},
        {"65,535 tracks announced, one present", oneOfManyTracks,
         "the header announces 65535 track chunks; the file holds 1"},
        {"a CSEG longer than its CASM", longCseg,
         "a \"CSEG\" sub-chunk of 114 bytes runs past the end of its \"CASM\" chunk; it was read up to that end"},
        {"sane values", Format0(96, Cat({Meta(0, 0x51, {0x07, 0xA1, 0x20}), Meta(0, 0x58, {6, 3, 24, 8}),
                                         NoteEvents(0, 0, 60)})),
         ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        TRead r(c.File);
        const std::vector<std::string> said = r.Reader->Replacements();
        EXPECT_EQ(said, c.Said.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.Said});
        if (!c.Said.empty()) {
            EXPECT_NE(std::find(r.Log.begin(), r.Log.end(), c.Said), r.Log.end());
        }
    }
    // A value given again is named once.
    TRead twice(Format0(96, Cat({Meta(0, 0x51, {0, 0, 0}), Meta(96, 0x51, {0, 0, 0}), NoteEvents(0, 0, 60)})));
    EXPECT_EQ(twice.Reader->Replacements().size(), 1u);
}

TEST(SMFReader, LaterMeterStartsAtItsBar)
{
    const TBytes events = Cat({Meta(0, 0x58, {4, 2, 24, 8}), Meta(8 * 384, 0x58, {6, 3, 24, 8}), NoteEvents(0, 0, 60)});
    TRead r(Format0(96, events));
    const TTaktArtListe &meters = *r.Song->TaktArtList;
    ASSERT_EQ(meters.Count(), 2);
    EXPECT_EQ(meters.Items(1)->Meter(), MakeMeter(6, 8));
    EXPECT_EQ(meters.Items(1)->FirstNum, 9);
    EXPECT_EQ(meters.Items(1)->beginC, 8 * 384);
}

// Meters are stored by bar: one that a later chunk holds at an earlier tick
// must not move the bars of those before it in the file, and the parts of
// every chunk count their bars in the final meters.
TEST(SMFReader, MetersOfEveryChunkArePlacedInTickOrder)
{
    const uint32_t fourFourBar = 384, sixEightBar = 288;
    const uint32_t sixEightFrom = 4 * fourFourBar;                 // bar 5
    const uint32_t threeFourFrom = sixEightFrom + 6 * sixEightBar; // bar 11
    const uint32_t noteTick = sixEightFrom + 2 * sixEightBar;      // bar 7
    TBytes file = Header(1, 3, 96);
    AddTrack(file, Cat({Meta(0, 0x58, {4, 2, 24, 8}), Meta(threeFourFrom, 0x58, {3, 2, 24, 8}), EndOfTrack()}));
    AddTrack(file, Cat({NoteEvents(noteTick, 0, 60), EndOfTrack()}));
    AddTrack(file, Cat({Meta(sixEightFrom, 0x58, {6, 3, 24, 8}), NoteEvents(0, 1, 62), EndOfTrack()}));
    TRead r(file);
    const TTaktArtListe &meters = *r.Song->TaktArtList;
    ASSERT_EQ(meters.Count(), 3);
    const std::tuple<uint16_t, int32_t, int32_t> expected[] = {
        {MakeMeter(4, 4), 1, 0}, {MakeMeter(6, 8), 5, sixEightFrom}, {MakeMeter(3, 4), 11, threeFourFrom}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(meters.Items(i)->Meter(), std::get<0>(expected[i]));
        EXPECT_EQ(meters.Items(i)->FirstNum, std::get<1>(expected[i]));
        EXPECT_EQ(meters.Items(i)->beginC, std::get<2>(expected[i]));
    }
    // The note in bar 7 of the final meters: its part starts at bar 6 and
    // ends with the bar after the chunk's end.
    const TPart &p = r.Part(3);
    EXPECT_EQ(p.StartTaktNr, 5);
    EXPECT_EQ(p.PartStart, int32_t(sixEightFrom + sixEightBar));
    EXPECT_EQ(p.TaktNum, 2);
    EXPECT_EQ(p.PartEnd, int32_t(sixEightFrom + 3 * sixEightBar - 1));
    EXPECT_EQ(p.PartStart + p.Notes->Items(0)->Tick, int32_t(noteTick));
}

TEST(SMFReader, KeysTemposAndTextsGoToTheSongLists)
{
    const TBytes events = Cat({
        Meta(0, 0x59, {0x02, 0}),                        // D major at tick 0: the song key
        Meta(0, 0x51, {0x07, 0xA1, 0x20}),               // 500000: 120
        Meta(0, 0x06, Text("Intro")),                    // marker
        Meta(0, 0x01, Cat({Text("C"), {0}, Text("7")})), // chord text without its NUL
        Meta(8 * 384, 0x59, {0xFD, 0}),                  // E flat at bar 9
        Meta(0, 0x51, {0x06, 0x1A, 0x80}),               // 400000: 150
        Meta(0, 0x51, {0x00, 0x00, 0x00}),               // tempo 0: no tempo
        Meta(0, 0x05, Text("Hal\tlo")),
        NoteEvents(0, 0, 60),
    });
    TRead r(Format0(96, events));
    EXPECT_EQ(r.Song->TuneList->GetSongKey(), KeyFromAccidentals(2));
    EXPECT_EQ(r.Song->TuneList->KeyAtBar(9), KeyFromAccidentals(0xFD));
    EXPECT_EQ(r.Song->TuneList->KeyAtBar(8), KeyFromAccidentals(2));
    EXPECT_EQ(r.Song->GlobalCtrlColl->TempoAtTick(0), 120);
    EXPECT_EQ(r.Song->GlobalCtrlColl->TempoAtTick(8 * 384), 150);
    ASSERT_EQ(r.Song->MetaEvents->Count(), 1);
    EXPECT_EQ(r.Song->MetaEvents->First()->MetaType, 6);
    ASSERT_EQ(r.Song->ChordList->Count(), 1);
    EXPECT_EQ(r.Song->ChordList->First()->Text, "C7");
    ASSERT_EQ(r.Song->KaraokeList->Count(), 1);
    EXPECT_EQ(r.Song->KaraokeList->First()->Text, "Hal\tlo");
}

// Plain texts at tick 0 that name no chord tell about the file, also where
// the music starts at tick 0: they join the meta list (with the meta-event
// option) rather than the chord list, from which a staff would draw them
// over its first bar.  Chord names and later texts stay chord texts.
struct TStartTextCase {
    uint32_t Tick;
    const char *Text;
    bool MetaOption;
    uint32_t MusicAt; // the first note
    bool Chord;       // into the chord list; else a meta text (with the option) or nothing
};

class TextsAtTheStart : public ::testing::TestWithParam<TStartTextCase> {};

TEST_P(TextsAtTheStart, GoToTheChordsOnlyWhenTheyNameAChord)
{
    const TStartTextCase &c = GetParam();
    TSMFReadOptions options;
    options.MetaEvents = c.MetaOption;
    TRead r(Format0(96, Cat({Meta(c.Tick, 0x01, Text(c.Text)), NoteEvents(c.MusicAt - c.Tick, 9, 36)})), options);
    std::vector<std::string> chords;
    for (const auto &t : *r.Song->ChordList)
        chords.push_back(t->Text);
    std::vector<std::pair<int, std::string>> metas;
    for (const auto &m : *r.Song->MetaEvents)
        metas.emplace_back(m->MetaType, m->GetText());
    using TTexts = std::vector<std::string>;
    using TMetas = std::vector<std::pair<int, std::string>>;
    const TTexts expectedChords = c.Chord ? TTexts{c.Text} : TTexts{};
    const TMetas expectedMetas = !c.Chord && c.MetaOption ? TMetas{{1, c.Text}} : TMetas{};
    EXPECT_EQ(chords, expectedChords);
    EXPECT_EQ(metas, expectedMetas);
}

INSTANTIATE_TEST_SUITE_P(SMFReader, TextsAtTheStart,
                         ::testing::Values(TStartTextCase{0, "Created by Melvado", true, 384, false},
                                           TStartTextCase{0, "Created by Melvado", false, 384, false},
                                           TStartTextCase{0, "Drums", true, 384, false},
                                           TStartTextCase{0, "Am7", true, 384, true},
                                           TStartTextCase{0, "G7@x32010", true, 384, true},
                                           TStartTextCase{0, "x", true, 384, true},
                                           TStartTextCase{0, " ", true, 384, false},
                                           TStartTextCase{0, "@T Title", true, 384, false},
                                           TStartTextCase{96, "Created by Melvado", true, 384, true},
                                           TStartTextCase{0, "Created by Melvado", true, 0, false}));

TEST(SMFReader, KeyInTheSecondBarOfAShortMeterIsAKeyChange)
{
    // Bar 2 of 6/8 starts at 288 ticks, before a whole note.
    const TBytes events =
        Cat({Meta(0, 0x58, {6, 3, 24, 8}), Meta(0, 0x59, {0, 0}), Meta(288, 0x59, {2, 0}), NoteEvents(0, 0, 60)});
    TRead r(Format0(96, events));
    EXPECT_EQ(r.Song->TuneList->GetSongKey(), KeyFromAccidentals(0));
    EXPECT_EQ(r.Song->TuneList->KeyAtBar(1), KeyFromAccidentals(0));
    EXPECT_EQ(r.Song->TuneList->KeyAtBar(2), KeyFromAccidentals(2));
}

// A meter read after a key (further on in its chunk or in a later chunk)
// moves the bars: the key stays at its tick, in the bar the final meters give.
TEST(SMFReader, KeyKeepsItsTickWhenALaterMeterMovesTheBars)
{
    const TBytes sixEight = {6, 3, 24, 8};
    const TBytes threeFour = {3, 2, 24, 8};
    const TBytes dMajor = {2, 0};
    const auto format1 = [](const TBytes &first, const TBytes &second) {
        TBytes file = Header(1, 2, 96);
        AddTrack(file, Cat({first, EndOfTrack()}));
        AddTrack(file, Cat({second, NoteEvents(0, 0, 60), EndOfTrack()}));
        return file;
    };
    struct TCase {
        const char *Name;
        TBytes File;
        int32_t Bar; // the key change's bar, 1 for the song key
    };
    const TCase cases[] = {
        // 1728 file ticks: bar 7 of 6/8, the middle of bar 5 of 4/4.
        {"first meter after the key in its chunk",
         Format0(96, Cat({Meta(1728, 0x59, dMajor), Meta(0, 0x58, sixEight), NoteEvents(0, 0, 60)})), 7},
        {"first meter in a later chunk", format1(Meta(1728, 0x59, dMajor), Meta(0, 0x58, sixEight)), 7},
        // 288 file ticks: bar 2 of 6/8, inside bar 1 of 4/4.
        {"key in bar 2 of a later first meter",
         Format0(96, Cat({Meta(288, 0x59, dMajor), Meta(0, 0x58, sixEight), NoteEvents(0, 0, 60)})), 2},
        // 3/4 from bar 5 (file tick 1536): 3264 is bar 11, bar 9.5 of 4/4.
        {"meter change in a later chunk",
         format1(Cat({Meta(0, 0x58, {4, 2, 24, 8}), Meta(3264, 0x59, dMajor)}), Meta(1536, 0x58, threeFour)), 11},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TRead r(c.File);
        const TTonartListe &keys = *r.Song->TuneList;
        EXPECT_EQ(keys.GetSongKey(), KeyFromAccidentals(0));
        EXPECT_EQ(keys.KeyAtBar(c.Bar - 1), KeyFromAccidentals(0));
        EXPECT_EQ(keys.KeyAtBar(c.Bar), KeyFromAccidentals(2));
        const TTonartObj *change = keys.KeyChangeAtOrBeforeBar(c.Bar);
        ASSERT_NE(change, nullptr);
        EXPECT_EQ(change->BarNr, c.Bar);
        EXPECT_EQ(change->Tick, r.Song->TaktArtList->BarToTick(c.Bar));
    }
}

TEST(SMFReader, LyricTabsOption)
{
    const TBytes events = Cat({Meta(0, 0x05, Text("\r")), Meta(10, 0x05, Text("Hal\tlo\twelt")), NoteEvents(0, 0, 60)});
    TSMFReadOptions options;
    options.LyricTabs = false;
    TRead off(Format0(96, events), options);
    ASSERT_EQ(off.Song->KaraokeList->Count(), 1);
    EXPECT_EQ(off.Song->KaraokeList->First()->Text, "Hal lo\twelt");
    TRead on(Format0(96, events));
    ASSERT_EQ(on.Song->KaraokeList->Count(), 2);
    EXPECT_EQ(on.Song->KaraokeList->First()->Text, "\r");
}

TEST(SMFReader, KaraokeTextsBecomeLyrics)
{
    const TBytes events =
        Cat({Meta(0, 0x01, Text("@KMIDI KARAOKE FILE")), Meta(0, 0x01, Text("@TTitle")), Meta(96, 0x01, Text("/Hel")),
             Meta(48, 0x01, Text("lo")), Meta(48, 0x01, Text("\\World")), NoteEvents(0, 0, 60)});
    TRead r(Format0(96, events));
    ASSERT_TRUE(r.Reader->Karaoke());
    EXPECT_TRUE(r.Song->ChordList->Empty());
    // "/" starts a line and "\\" a paragraph (an empty line between): line
    // breaks before the syllable at its tick; a mark inside a text is a blank.
    std::vector<std::pair<int32_t, std::string>> lyrics;
    for (const auto &l : *r.Song->KaraokeList)
        lyrics.emplace_back(l->Tick, l->Text);
    EXPECT_EQ(lyrics, (std::vector<std::pair<int32_t, std::string>>{
                          {96, "\r"}, {96, "Hel"}, {144, "lo"}, {192, "\r"}, {192, "\r"}, {192, "World"}}));
    const TBytes inside = Format0(96, Cat({Meta(0, 0x01, Text("@KMIDI KARAOKE FILE")), Meta(96, 0x01, Text("one/two")),
                                           Meta(0, 0x01, Text("three\\")), NoteEvents(0, 0, 60)}));
    TRead marks(inside);
    ASSERT_EQ(marks.Song->KaraokeList->Count(), 2);
    EXPECT_EQ(marks.Song->KaraokeList->Items(0)->Text, "one two");
    EXPECT_EQ(marks.Song->KaraokeList->Items(1)->Text, "three ");
}

// Texts at tick 0 tell about the file (a generator's "DURATION: 46"); only
// where the music starts at tick 0 is the last of them its first syllable.
TEST(SMFReader, KaraokeStartTextsAreNoSyllables)
{
    struct TCase {
        const char *Name;
        uint32_t FirstNote;
        bool InfoAfterSyllable; // the generator's text read after the syllable
        std::vector<std::string> Lyrics;
    };
    const TCase cases[] = {
        {"music at tick 0", 0, false, {"Twin", "kle"}},
        {"music at tick 0, the information last", 0, true, {"Twin", "kle"}},
        {"music later", 96, false, {"kle"}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        const TBytes info = Meta(0, 0x01, Text("DURATION: 46"));
        const TBytes syllable = Meta(0, 0x01, Text("Twin"));
        const TBytes events = Cat({Meta(0, 0x01, Text("@KMIDI KARAOKE FILE")), c.InfoAfterSyllable ? syllable : info,
                                   c.InfoAfterSyllable ? info : syllable, NoteEvents(c.FirstNote, 0, 60),
                                   Meta(96 - c.FirstNote, 0x01, Text("kle")), NoteEvents(0, 0, 62)});
        TRead r(Format0(96, events));
        ASSERT_TRUE(r.Reader->Karaoke());
        std::vector<std::string> lyrics;
        for (const auto &l : *r.Song->KaraokeList)
            lyrics.push_back(l->Text);
        EXPECT_EQ(lyrics, c.Lyrics);
        EXPECT_TRUE(r.Song->ChordList->Empty());
    }
}

// A karaoke file names its title in its first track as "@T" and a title,
// as its title text does: the tag is no part of the song's title, and the
// file's other tags name none.
TEST(SMFReader, KaraokeTagsAreNoPartOfTheTitle)
{
    struct TCase {
        const char *FirstName;
        const char *Title;
    };
    const TCase cases[] = {
        {"@TTwinkle, Twinkle, Little Star", "Twinkle, Twinkle, Little Star"},
        {"@T Twinkle", "Twinkle"},
        {"@KMIDI KARAOKE FILE", ""},
        {"Evening Song", "Evening Song"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.FirstName);
        TBytes file = Header(1, 2, 96);
        AddTrack(file, Cat({Meta(0, 0x03, Text(c.FirstName)), Meta(0, 0x51, {0x07, 0xA1, 0x20}), EndOfTrack()}));
        AddTrack(file, Cat({NoteEvents(0, 0, 60), EndOfTrack()}));
        TRead r(file);
        EXPECT_EQ(r.Song->FileTitle, c.Title);
    }
}

// Karaoke files whose first texts are all tags: the title is the "@T"
// text's, every syllable after them a lyric, no tag a syllable.
TEST(SMFReader, KaraokeFileOpeningWithTagsOnly)
{
    TBytes file = Header(1, 3, 96);
    AddTrack(file, Cat({Meta(0, 0x03, Text("@TTwinkle")), Meta(0, 0x01, Text("@KMIDI KARAOKE FILE")),
                        Meta(0, 0x51, {0x07, 0xA1, 0x20}), EndOfTrack()}));
    AddTrack(file, Cat({Meta(0, 0x03, Text("Words")), Meta(0, 0x01, Text("@V0100")), Meta(0, 0x01, Text("@LENGL")),
                        Meta(0, 0x01, Text("@TTwinkle")), Meta(0, 0x01, Text("@TJane Taylor")),
                        Meta(0, 0x01, Text("@IDURATION: 46")), Meta(96, 0x01, Text("\\Twin")),
                        Meta(48, 0x01, Text("kle ")), EndOfTrack()}));
    AddTrack(file, Cat({NoteEvents(96, 0, 60), NoteEvents(0, 0, 62), EndOfTrack()}));
    TRead r(file);
    ASSERT_TRUE(r.Reader->Karaoke());
    EXPECT_EQ(r.Song->FileTitle, "Twinkle");
    std::vector<std::string> lyrics;
    for (const auto &l : *r.Song->KaraokeList)
        if (l->Text != "\r")
            lyrics.push_back(l->Text);
    EXPECT_EQ(lyrics, (std::vector<std::string>{"Twin", "kle "}));
}

// A karaoke file that brings its lyrics as lyric events keeps its texts as
// texts: those at tick 0 before the music (the mark, the title) tell about
// the file and join the meta list, as in any other file.
TEST(SMFReader, KaraokeFileWithLyricsKeepsItsStartTextsOffTheChords)
{
    TSMFReadOptions options;
    options.MetaEvents = true;
    const TBytes events =
        Cat({Meta(0, 0x01, Text("@KMIDI KARAOKE FILE")), Meta(0, 0x01, Text("Title")), Meta(0, 0x01, Text("C")),
             Meta(96, 0x05, Text("la")), Meta(0, 0x01, Text("Hello")), NoteEvents(0, 0, 60)});
    TRead r(Format0(96, events), options);
    ASSERT_TRUE(r.Reader->Karaoke());
    std::vector<std::pair<int32_t, std::string>> chords;
    for (const auto &c : *r.Song->ChordList)
        chords.emplace_back(c->Tick, c->Text);
    EXPECT_EQ(chords, (std::vector<std::pair<int32_t, std::string>>{{0, "C"}, {96, "Hello"}}));
    std::vector<std::string> metas;
    for (const auto &m : *r.Song->MetaEvents)
        metas.push_back(m->GetText());
    EXPECT_EQ(metas, (std::vector<std::string>{"@KMIDI KARAOKE FILE", "Title"}));
    ASSERT_EQ(r.Song->KaraokeList->Count(), 1);
}

TEST(SMFReader, InfoLyricsAtTickZeroAreDeleted)
{
    const TBytes events =
        Cat({Meta(0, 0x05, Text("@Title")), Meta(0, 0x05, Text("Sing")), Meta(0, 0x05, Text("DO NOT DUPLICATE")),
             Meta(10, 0x05, Text("@later")), NoteEvents(0, 0, 60)});
    TRead r(Format0(96, events));
    ASSERT_EQ(r.Song->KaraokeList->Count(), 2);
    EXPECT_EQ(r.Song->KaraokeList->Items(0)->Text, "Sing");
    EXPECT_EQ(r.Song->KaraokeList->Items(1)->Text, "@later");
}

TEST(SMFReader, XFChordsAndOtherSequencerEvents)
{
    const TBytes events =
        Cat({Meta(0, 0x7F, {0x43, 0x7B, 0x01, 0x31, 0x00, 0x31, 0x00}), Meta(0, 0x7F, {0x43, 0x7B, 0x0C, 0x01}),
             Meta(0, 0x7F, {0x00, 0x00, 0x41, 0x01}), Meta(0, 0x7F, {0x41, 0x01}), NoteEvents(0, 0, 60)});
    TRead r(Format0(96, events));
    ASSERT_EQ(r.Song->ChordList->Count(), 1);
    EXPECT_EQ(r.Song->ChordList->First()->Text, XFChordToChordText(TBytes{0x31, 0x00, 0x31, 0x00}));
    EXPECT_EQ(r.Song->MetaEvents->Count(), 2); // the other XF event and the long one
    TSMFReadOptions noChords;
    noChords.Chords = false;
    TRead off(Format0(96, events), noChords);
    EXPECT_TRUE(off.Song->ChordList->Empty());
    EXPECT_EQ(off.Song->MetaEvents->Count(), 1);
}

TEST(SMFReader, XFChordTooShortForAChordIsReadAsAText)
{
    // Bytes after the XF head: fewer than a chord's root, type, bass and
    // bass type.  They are a text as a text event's body is: without NULs,
    // from the file's character set.
    const TBytes events = Cat({Meta(0, 0x7F, {0x43, 0x7B, 0x01, 'A', 0, 'm'}), Meta(96, 0x7F, {0x43, 0x7B, 0x01, 0xE4}),
                               NoteEvents(0, 0, 60)});
    TRead r(Format0(96, events));
    ASSERT_EQ(r.Song->ChordList->Count(), 2);
    EXPECT_EQ(r.Song->ChordList->Items(0)->Text, "Am");
    EXPECT_EQ(r.Song->ChordList->Items(1)->Text, "\xC3\xA4");
}

TEST(SMFReader, PartsStartABarBeforeTheirFirstEvent)
{
    struct {
        uint32_t FirstTick;
        int32_t StartBar; // from 0
        int32_t Bars;
    } cases[] = {{0, 0, 1}, {2 * 384, 1, 2}, {2 * 384 - 10, 1, 2}, {384 - 10, 0, 2}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.FirstTick);
        TRead r(Format0(96, NoteEvents(c.FirstTick, 0, 60)));
        const TPart &p = r.Part(2);
        EXPECT_EQ(p.StartTaktNr, c.StartBar);
        EXPECT_EQ(p.PartStart, c.StartBar * 384);
        EXPECT_EQ(p.TaktNum, c.Bars);
        EXPECT_EQ(p.PartEnd, (c.StartBar + c.Bars) * 384 - 1);
        EXPECT_EQ(p.Notes->Items(0)->Tick + p.PartStart, int32_t(c.FirstTick));
    }
}

TEST(SMFReader, EndOfTrackOnABarlineOpensNoEmptyBar)
{
    // Bars of 384 ticks.  Other programs end a track on the barline after
    // its last note-off; an end-of-track on or before the last event, or
    // inside a bar, keeps the bar it stands in.
    struct {
        uint32_t NoteOff;
        uint32_t EndOfTrack; // delta after the note-off
        int32_t Bars;
    } cases[] = {{383, 1, 1}, {384 - 96, 96, 1}, {2 * 384 - 1, 1, 2}, {383, 0, 1}, {383, 2, 2}, {384, 0, 2}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.NoteOff << "+" << c.EndOfTrack);
        TBytes file = Header(1, 2, 96);
        AddTrack(file, Cat({Meta(0, 0x58, {4, 2, 24, 8}), EndOfTrack()}));
        const TBytes notes = {0x00, 0x90, 60, 100};
        AddTrack(file, Cat({notes, VarLen(c.NoteOff), {0x80, 60, 0}, Meta(c.EndOfTrack, 0x2F, {})}));
        TRead r(file);
        const TPart &p = r.Part(3); // after the hidden track of the meter chunk
        EXPECT_EQ(p.StartTaktNr, 0);
        EXPECT_EQ(p.TaktNum, c.Bars);
        EXPECT_EQ(p.PartEnd, c.Bars * 384 - 1);
    }
}

TEST(SMFReader, SysexOfFormatZeroMovesIntoAPart)
{
    const TBytes events = Cat({{0x00, 0xF0, 0x05, 0x7E, 0x7F, 0x09, 0x01, 0xF7}, NoteEvents(384, 0, 60)});
    TRead r(Format0(96, events));
    EXPECT_TRUE(r.Song->SysExColl->Empty());
    int sysex = 0;
    for (const auto &p : *r.Track(2).PartList)
        sysex += p->Sysex->Count();
    EXPECT_EQ(sysex, 1);
}

TEST(SMFReader, SysexWithoutChannelMessagesKeepsATrack)
{
    TRead r(Format0(96, Cat({VarLen(400), {0xF0, 0x03, 0x43, 0x10, 0xF7}})));
    EXPECT_TRUE(r.Song->SysExColl->Empty());
    ASSERT_EQ(r.Track(2).PartList->Count(), 1);
    EXPECT_EQ(r.Track(2).MidiChannel, 0);
    const TPart &p = r.Part(2);
    ASSERT_EQ(p.Sysex->Count(), 1);
    EXPECT_EQ(p.PartStart + p.Sysex->Items(0)->Tick, 400);
}

TEST(SMFReader, RiffWrapperAndClosingChunks)
{
    TBytes smf = Format0(96, NoteEvents(0, 0, 60));
    TBytes riff;
    PutId(riff, "RIFF");
    Put32(riff, uint32_t(smf.size() + 12));
    PutId(riff, "RMID");
    PutId(riff, "data");
    Put32(riff, uint32_t(smf.size()));
    riff.insert(riff.end(), smf.begin(), smf.end());
    // An XF information chunk is skipped by its length and named in the
    // log; the track after it is read.  Bytes that name no chunk type end
    // the reading.
    AddChunk(riff, "XFIH", Text("info"));
    AddTrack(riff, NoteEvents(0, 5, 70));
    riff.insert(riff.end(), {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00});
    TRead r(riff);
    EXPECT_EQ(r.Track(2).MidiChannel, 0);
    EXPECT_EQ(r.Track(3).MidiChannel, 5);
    EXPECT_TRUE(r.Reader->Notes().empty());
    EXPECT_FALSE(r.Reader->Truncated());
    EXPECT_NE(std::find(r.Log.begin(), r.Log.end(),
                        "the chunk \"XFIH\" (4 bytes) was skipped: this program does not read it"),
              r.Log.end());
    EXPECT_NE(std::find(r.Log.begin(), r.Log.end(), "9 bytes at the end of the file are no chunk and were ignored"),
              r.Log.end());
}

TEST(SMFReader, StyleChunkGivesTheCtabList)
{
    TBytes ctab(27, 0);
    ctab[0] = 9;
    std::copy_n("Bass    ", 8, ctab.begin() + 1);
    TBytes cseg;
    AddChunk(cseg, "Sdec", Text("Main A,Main B"));
    AddChunk(cseg, "Ctab", ctab);
    TBytes casmBody;
    AddChunk(casmBody, "CSEG", cseg);
    TBytes file = Format0(96, NoteEvents(0, 0, 60));
    AddChunk(file, "CASM", casmBody);
    TRead r(file);
    EXPECT_TRUE(r.Song->StyleExport);
    const auto *list = r.Song->StyleSection.Get<TCASM_CtabList>();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->Count(), 2);
    EXPECT_EQ(list->Items(0)->SectionIndex, StyleSectionIndex("Main A"));
    EXPECT_EQ(list->Items(1)->SectionIndex, StyleSectionIndex("Main B"));
    EXPECT_EQ(list->Items(0)->SourceChannel, 9);
    EXPECT_EQ(list->Kind, 0);
    const auto casm = std::find(r.Log.begin(), r.Log.end(), "-------------------");
    ASSERT_GE(std::distance(casm, r.Log.end()), 7);
    const std::vector<std::string> tail(casm + 1, casm + 7);
    EXPECT_EQ(tail,
              (std::vector<std::string>{"CASM (Size=" + std::to_string(casmBody.size()) + ")", "  -------------------",
                                        "  CSEG (Size=" + std::to_string(cseg.size()) + ")", "    -Cdec(Size=13)",
                                        "      StyleParts: Main A,Main B", "     -Ctab(Size=27)"}));
}

TEST(SMFReader, TimeCodeDivisionIsConvertedAtTempo120)
{
    // 25 frames of 40 ticks: 1000 ticks a second, 500 a quarter at 120.
    const uint16_t division = uint16_t(uint8_t(-25)) << 8 | 40;
    TRead r(Format0(division, Cat({Meta(0, 0x51, {0x0F, 0x42, 0x40}), NoteEvents(500, 0, 60)})));
    EXPECT_EQ(r.Song->ppQTickerRes, 1920);
    EXPECT_EQ(r.Song->GlobalCtrlColl->TempoAtTick(0), 120);
    const TPart &p = r.Part(2);
    EXPECT_EQ(p.Notes->Items(0)->Tick + p.PartStart, 1920);
    ASSERT_EQ(r.Reader->Notes().size(), 1u);
}

TEST(SMFReader, ChunkCutOffByTheEndOfTheFileKeepsItsCompleteEvents)
{
    TBytes file = Header(0, 1, 96);
    AddTrack(file, Cat({NoteEvents(0, 0, 60), {0x00, 0x90, 62}}), 100);
    TRead r(file);
    EXPECT_TRUE(r.Reader->Truncated());
    EXPECT_EQ(r.Part(2).Notes->Count(), 2);
    ASSERT_EQ(r.Reader->Notes().size(), 1u);
    EXPECT_NE(r.Reader->Notes()[0].find("cut off"), std::string::npos);
    // A chunk without its end-of-track meta ends at its length.
    TBytes noEnd = Header(0, 1, 96);
    AddTrack(noEnd, NoteEvents(0, 0, 60));
    TRead e(noEnd);
    EXPECT_FALSE(e.Reader->Truncated());
    EXPECT_EQ(e.Part(2).Notes->Count(), 2);
}

TEST(SMFReader, TrackChunksBeyondTheLastTrackAreLeftOutWithANote)
{
    TBytes file = Header(1, 47, 96);
    for (int i = 0; i < 47; ++i)
        AddTrack(file, Cat({NoteEvents(0, uint8_t(i % 16), 60), EndOfTrack()}));
    TRead r(file);
    EXPECT_FALSE(r.Track(46).PartList->Empty());
    EXPECT_TRUE(r.Track(47).IsUnusedSlot());
    // One notice counts them; the log names each.
    EXPECT_TRUE(r.Reader->Notes().empty());
    EXPECT_EQ(r.Reader->LeftOutChunks(), 2);
    EXPECT_EQ(r.Reader->LeftOutEvents(), 4u);
    for (const char *chunk : {"track chunk 46 ", "track chunk 47 "})
        EXPECT_TRUE(std::any_of(r.Log.begin(), r.Log.end(), [&](const std::string &line) {
            return line.find(chunk) != std::string::npos && line.find("2 of its events") != std::string::npos;
        })) << chunk;
}

TEST(SMFReader, DamagedFilesGiveReadErrorsNamingFileAndReason)
{
    TBytes past = Header(0, 2, 96);
    AddTrack(past, {0x00, 0x90, 60}); // the note needs one byte more
    AddTrack(past, NoteEvents(0, 0, 60));
    TBytes bigMeta = Header(0, 1, 96);
    AddTrack(bigMeta, Cat({{0x00, 0xFF, 0x01}, VarLen(70000), TBytes(70000, 'a')}));
    struct {
        const char *Name;
        TBytes File;
        const char *Reason;
    } cases[] = {
        {"division 0", Format0(0, NoteEvents(0, 0, 60)), "0 ticks per quarter"},
        {"format 2",
         [] {
             TBytes f = Header(2, 1, 96);
             AddTrack(f, EndOfTrack());
             return f;
         }(),
         "format 2"},
        {"five-byte delta", Format0(96, {0x81, 0x80, 0x80, 0x80, 0x00, 0x90, 60, 1}), "longer than four bytes"},
        {"data before status", Format0(96, {0x00, 60, 100}), "data byte before any status"},
        {"message past its chunk", past, "past the end of track chunk 1"},
        {"meta of 70000 bytes", bigMeta, "70000 bytes"},
        {"no header",
         [] {
             TBytes f;
             AddTrack(f, EndOfTrack());
             return f;
         }(),
         "MThd"},
        {"not a MIDI file", Text("hello, this is text"), "MThd"},
        {"status in a message", Format0(96, {0x00, 0x90, 60, 0x90}), "status byte inside"},
        {"tick beyond the song", Format0(96, FarNotes()), "beyond the end of the song"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string message = ReadError(c.File);
        EXPECT_NE(message.find("test.mid: "), std::string::npos) << message;
        EXPECT_NE(message.find(c.Reason), std::string::npos) << message;
    }
}

namespace {

// An event of a track chunk: its delta time and its bytes.
struct TChunkEvent {
    uint32_t Delta;
    TBytes Bytes;
};
using TChunkEvents = std::vector<TChunkEvent>;

// The delta time in four bytes, the most a delta takes: a valid form that
// no writer uses for small values.
TBytes LongestVarLen(uint32_t v)
{
    return {uint8_t(0x80 | (v >> 21 & 0x7F)), uint8_t(0x80 | (v >> 14 & 0x7F)), uint8_t(0x80 | (v >> 7 & 0x7F)),
            uint8_t(v & 0x7F)};
}

TBytes FileOfChunks(uint16_t format, const std::vector<TChunkEvents> &chunks, bool longDeltas)
{
    TBytes file = Header(format, uint16_t(chunks.size()), 96);
    for (const TChunkEvents &chunk : chunks) {
        TBytes events;
        for (const TChunkEvent &e : chunk)
            events = Cat({events, longDeltas ? LongestVarLen(e.Delta) : VarLen(e.Delta), e.Bytes});
        AddTrack(file, Cat({events, EndOfTrack()}));
    }
    return file;
}

// Every part of the song: its track, its start and its messages.
struct TPartMessages {
    int Track;
    int32_t Start;
    std::vector<TMsgAt> Notes, Ctrls;
    bool operator==(const TPartMessages &) const = default;
};
std::vector<TPartMessages> SongMessages(TTapeSong &song)
{
    std::vector<TPartMessages> out;
    for (int t = 1; t <= TrackSlotCount; ++t)
        for (const auto &part : *song.Track(t)->PartList)
            out.push_back({t, part->PartStart, Messages(*part->Notes, 0), Messages(*part->Ctrls, 0)});
    return out;
}

// The log without the chunks' sizes, which the longer delta times change.
std::vector<std::string> WithoutSizes(std::vector<std::string> log)
{
    for (std::string &line : log)
        line = line.substr(0, line.find(" Size:"));
    return log;
}

} // namespace

// Runs of note events with short delta times are read on a way of their
// own; written with four-byte delta times, the same events are read one by
// one.  Both must give the same song, however a run is broken off.
TEST(SMFReader, NoteRunsGiveTheSongTheirEventsGiveOneByOne)
{
    const TChunkEvents chord = {{0, {0x90, 60, 100}}, {0, {64, 90}}, {0, {67, 80}},  {96, {60, 0}},
                                {0, {64, 0}},         {0, {67, 0}},  {0, {0x90, 62, 70}}, {200, {62, 0}}};
    const TChunkEvents channels = {{0, {0x90, 60, 100}}, {0, {0x91, 48, 90}}, {0, {50, 91}}, {96, {0x80, 60, 0}},
                                   {0, {0x81, 48, 0}},   {0, {50, 0}},        {10, {0x90, 61, 1}}, {10, {61, 0}}};
    const TChunkEvents controllers = {{0, {0x90, 60, 100}}, {10, {0xB0, 7, 100}}, {0, {10, 20}},
                                      {5, {0x80, 60, 64}},  {0, {0xC0, 5}},       {0, {0x90, 62, 1}},
                                      {0, {0xE0, 0, 64}},   {20, {0x80, 62, 0}},  {0, {0xD0, 30}}};
    const TChunkEvents sameKey = {{0, {0x90, 60, 100}}, {96, {0x80, 60, 0}}, {0, {0x90, 60, 100}},
                                  {1, {0x80, 60, 0}},   {0, {0x90, 60, 90}}, {50, {60, 0}},
                                  {0, {0x90, 60, 80}},  {0, {0x80, 60, 0}},  {0, {0x90, 60, 70}},
                                  {0, {0x90, 60, 70}},  {30, {0x80, 60, 0}}, {0, {0x80, 60, 0}}};
    const TChunkEvents metaBetween = {{0, {0x90, 60, 100}}, {10, {0xFF, 0x01, 0x02, 'h', 'i'}}, {0, {60, 0}},
                                      {0, {0xF6}},          {5, {62, 80}},                         {7, {62, 0}}};
    const TChunkEvents fromZero = {{0, {0x90, 64, 100}}, {3, {0x80, 64, 0}}, {0, {0x90, 60, 50}}, {90, {60, 0}}};
    const struct {
        const char *Name;
        uint16_t Format;
        std::vector<TChunkEvents> Chunks;
    } cases[] = {
        {"running status, a chord, note-ons of velocity 0", 0, {chord}},
        {"channels changing within a chunk", 0, {channels}},
        {"controllers, programs and pitch between notes", 0, {controllers}},
        {"notes of one key at one tick, one tick long, on open notes", 0, {sameKey}},
        {"meta and system messages keep the running status", 0, {metaBetween}},
        {"a second chunk starting again from tick 0", 0, {chord, fromZero, sameKey}},
        {"format 1, chunks on channels of their own", 1, {chord, channels, controllers}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        TRead run(FileOfChunks(c.Format, c.Chunks, false));
        TRead oneByOne(FileOfChunks(c.Format, c.Chunks, true));
        const auto messages = SongMessages(*run.Song);
        ASSERT_FALSE(messages.empty());
        EXPECT_FALSE(messages.front().Notes.empty());
        EXPECT_EQ(messages, SongMessages(*oneByOne.Song));
        EXPECT_EQ(WithoutSizes(run.Log), WithoutSizes(oneByOne.Log));
    }
}

// A damaged byte far into a run of notes is reported as it is anywhere.
TEST(SMFReader, DamageInsideARunOfNotesIsReported)
{
    TChunkEvents notes;
    for (uint8_t key = 40; key < 60; ++key)
        notes.insert(notes.end(), {{0, {0x90, key, 100}}, {20, {key, 0}}});
    TChunkEvents statusInside = notes, lateData = notes;
    statusInside.push_back({0, {61, 0x90}});
    statusInside.insert(statusInside.end(), notes.begin(), notes.end());
    lateData.push_back({0, {0xFF, 0x2F, 0x00}});
    lateData.push_back({0, {0x90, 61, 1}}); // after the end of track: not read
    EXPECT_NE(ReadError(FileOfChunks(0, {statusInside}, false)).find("status byte inside"), std::string::npos);
    TRead ended(FileOfChunks(0, {lateData}, false));
    EXPECT_EQ(Messages(*ended.Part(2).Notes, 0).size(), 40u);
}

TEST(SMFReader, UnpairedNotesAreRepaired)
{
    // A note-on without its note-off and a note-off without its note-on.
    const TBytes events = Cat({{0x00, 0x90, 60, 100}, {0x60, 0x80, 64, 0}, {0x60, 0x90, 67, 90}, {0x60, 0x80, 67, 0}});
    TRead r(Format0(96, events));
    const TPart &p = r.Part(2);
    const auto notes = Messages(*p.Notes, p.PartStart);
    int ons = 0, offs = 0;
    for (const TMsgAt &m : notes)
        (m.Status == 0x90 ? ons : offs) += 1;
    EXPECT_EQ(ons, offs);
    EXPECT_NE(
        std::find_if(notes.begin(), notes.end(), [](const TMsgAt &m) { return m.Status == 0x80 && m.Data1 == 60; }),
        notes.end());
}

// A note one tick long followed at once by a note of its key: both notes
// stay, each with its velocity, the second starting a tick later.
TEST(SMFReader, OneTickNoteFollowedByItsKeyKeepsBothNotes)
{
    struct {
        const char *Name;
        TBytes Events;
        std::vector<TMsgAt> Notes;
    } cases[] = {
        {"note-on, note-off and note-on at consecutive ticks",
         {0x00, 0x90, 60, 100, 0x01, 0x80, 60, 64, 0x00, 0x90, 60, 70, 0x60, 0x80, 60, 0},
         {{0, 0x90, 60, 100}, {1, 0x80, 60, 64}, {2, 0x90, 60, 70}, {97, 0x80, 60, 0}}},
        {"the same with note-ons of velocity 0 in running status",
         {0x00, 0x90, 60, 100, 0x01, 60, 0, 0x00, 60, 70, 0x60, 60, 0},
         {{0, 0x90, 60, 100}, {1, 0x80, 60, 0}, {2, 0x90, 60, 70}, {97, 0x80, 60, 0}}},
        {"two one-tick notes in a row",
         {0x00, 0x90, 60, 100, 0x01, 0x80, 60, 0, 0x00, 0x90, 60, 70, 0x01, 0x80, 60, 0},
         {{0, 0x90, 60, 100}, {1, 0x80, 60, 0}, {2, 0x90, 60, 70}, {3, 0x80, 60, 0}}},
        {"another key between them keeps its ticks",
         {0x00, 0x90, 60, 100, 0x00, 0x90, 64, 90, 0x01, 0x80, 60, 0,
          0x00, 0x90, 60, 70,  0x00, 0x80, 64, 0,  0x60, 0x80, 60, 0},
         {{0, 0x90, 60, 100},
          {0, 0x90, 64, 90},
          {1, 0x80, 60, 0},
          {1, 0x80, 64, 0},
          {2, 0x90, 60, 70},
          {97, 0x80, 60, 0}}},
        {"a longer note still has its note-off moved a tick earlier",
         {0x00, 0x90, 60, 100, 0x10, 0x80, 60, 0, 0x00, 0x90, 60, 70, 0x60, 0x80, 60, 0},
         {{0, 0x90, 60, 100}, {15, 0x80, 60, 0}, {16, 0x90, 60, 70}, {112, 0x80, 60, 0}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        TRead r(Format0(96, c.Events));
        const TPart &p = r.Part(2);
        EXPECT_EQ(Messages(*p.Notes, p.PartStart), c.Notes);
    }
}

// Each note as long as a synthesizer sounds it, where one key sounds one
// note at a time: a note-off ends the sounding note, a note-on on a
// sounding key strikes it again.  A strike that a note-off at its own tick
// ends is not heard: the strike after it at that tick is the note.
TEST(SMFReader, NotesLastAsLongAsTheySound)
{
    struct {
        const char *Name;
        TBytes Events;
        std::vector<TMsgAt> Notes;
    } cases[] = {
        {"struck, released and struck again at one tick, released 0.3 beats later",
         {0x00, 0x90, 60, 100, 0x00, 0x80, 60, 0, 0x00, 0x90, 60, 70, 0x1D, 0x80, 60, 0},
         {{0, 0x90, 60, 70}, {29, 0x80, 60, 0}}},
        {"the same in running status, the releases note-ons of velocity 0",
         {0x00, 0x90, 60, 100, 0x00, 60, 0, 0x00, 60, 70, 0x1D, 60, 0},
         {{0, 0x90, 60, 70}, {29, 0x80, 60, 0}}},
        {"the same beside another key's note",
         {0x00, 0x90, 64, 90, 0x00, 0x90, 60, 100, 0x00, 0x80, 60, 0, 0x00, 0x90, 60, 70, 0x1D, 0x80, 60, 0,
          0x00, 0x80, 64, 0},
         {{0, 0x90, 60, 70}, {0, 0x90, 64, 90}, {29, 0x80, 60, 0}, {29, 0x80, 64, 0}}},
        {"the same after a note of the key that ends at that tick",
         {0x00, 0x90, 60, 90, 0x60, 0x80, 60, 0, 0x00, 0x90, 60, 100, 0x00, 0x80, 60, 0, 0x00, 0x90, 60, 70,
          0x1D, 0x80, 60, 0},
         {{0, 0x90, 60, 90}, {95, 0x80, 60, 0}, {96, 0x90, 60, 70}, {125, 0x80, 60, 0}}},
        {"two strikes at one tick: the second sounds",
         {0x00, 0x90, 60, 100, 0x00, 0x90, 60, 70, 0x1D, 0x80, 60, 0, 0x10, 0x80, 60, 0},
         {{0, 0x90, 60, 70}, {29, 0x80, 60, 0}}},
        {"begun and ended at one tick, a lone note-off 6 beats later: a tick long",
         {0x00, 0x90, 60, 100, 0x00, 0x80, 60, 0, 0x83, 0x40, 0x80, 60, 0},
         {{0, 0x90, 60, 100}, {1, 0x80, 60, 0}}},
        {"a sounding key struck and released at one tick, a lone note-off 6 beats later",
         {0x00, 0x90, 60, 90, 0x60, 0x90, 60, 100, 0x00, 0x80, 60, 0, 0x84, 0x40, 0x80, 60, 0},
         {{0, 0x90, 60, 90}, {95, 0x80, 60, 0}, {96, 0x90, 60, 100}, {97, 0x80, 60, 0}}},
        {"begun and ended at one tick, released and struck later",
         {0x00, 0x90, 60, 100, 0x00, 0x80, 60, 0, 0x30, 0x80, 60, 0, 0x30, 0x90, 60, 80, 0x30, 0x80, 60, 0},
         {{0, 0x90, 60, 100}, {1, 0x80, 60, 0}, {96, 0x90, 60, 80}, {144, 0x80, 60, 0}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        TRead r(Format0(96, c.Events));
        const TPart &p = r.Part(2);
        EXPECT_EQ(Messages(*p.Notes, p.PartStart), c.Notes);
    }
}

// A drum machine's one-tick notes: each stays a note, also where the tick
// ratio of a fine division puts its note-on and note-off on one tick.
TEST(SMFReader, OneTickDrumNotesStayNotes)
{
    struct {
        const char *Name;
        uint16_t Division;
        std::vector<TMsgAt> Notes;
    } cases[] = {
        {"division 96", 96, {{0, 0x90, 36, 100}, {1, 0x80, 36, 0}, {97, 0x90, 36, 90}, {98, 0x80, 36, 0}}},
        {"division 3840: half a song tick each", 3840,
         {{0, 0x90, 36, 100}, {1, 0x80, 36, 0}, {48, 0x90, 36, 90}, {49, 0x80, 36, 0}}},
    };
    const TBytes events = {0x00, 0x99, 36, 100, 0x01, 0x89, 36, 0, 0x60, 0x99, 36, 90, 0x01, 0x89, 36, 0};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        TRead r(Format0(c.Division, events));
        const TPart &p = r.Part(2);
        EXPECT_EQ(Messages(*p.Notes, p.PartStart), c.Notes);
    }
}

// A bass key struck again while it sounds, as a notation program writes an
// arpeggio over a held note: both notes stay with their velocities, the
// first ending a shortest note (6 ticks at 192) before the new strike.
TEST(SMFReader, KeyStruckAgainWhileItSoundsKeepsBothNotes)
{
    TBytes file = Header(1, 2, 192);
    AddTrack(file, Cat({Meta(0, 0x03, Text("Lullaby")), Meta(0, 0x51, {0x07, 0xA1, 0x20}), EndOfTrack()}));
    AddTrack(file, Cat({Meta(0, 0x03, Text("Bass")), VarLen(1711), {0x90, 40, 90}, VarLen(384), {0x90, 40, 70},
                        VarLen(2), {0x80, 40, 64}, VarLen(384), {0x80, 40, 64}, VarLen(2), {0x90, 40, 60},
                        VarLen(317), {0x80, 40, 64}, EndOfTrack()}));
    TRead r(file);
    const TPart &p = r.Part(3);
    EXPECT_EQ(Messages(*p.Notes, p.PartStart), (std::vector<TMsgAt>{{1711, 0x90, 40, 90},
                                                                    {2089, 0x80, 40, 0},
                                                                    {2095, 0x90, 40, 70},
                                                                    {2481, 0x80, 40, 64},
                                                                    {2483, 0x90, 40, 60},
                                                                    {2800, 0x80, 40, 64}}));
}

// Files that strike or release a key far more often than it sounds: the
// song's notes of the key take turns (note-on, note-off), none is left
// open, and every note-on is one the file has, with its velocity.
TEST(SMFReader, KeyStormsGiveSaneNotes)
{
    constexpr int Strikes = 100;
    TBytes restruck, offStorm, doubled;
    for (int n = 0; n < Strikes; ++n) {
        // A roll of 100 strikes in one beat at 192 per quarter, each with
        // its note-off a tick later, and as many note-offs after them.
        restruck = Cat({restruck, {0x00, 0x99, 38, uint8_t(1 + n)}, {0x01, 0x89, 38, 0}, {0x00, 0x99, 38, 100}});
        offStorm = Cat({offStorm, {0x01, 0x80, uint8_t(40 + n % 3), 0}});
    }
    restruck = Cat({restruck, {0x60}, {0x89, 38, 0}});
    offStorm = Cat({offStorm, {0x00, 0x90, 60, 90, 0x60, 0x80, 60, 0}});
    doubled = {0x00, 0x90, 60, 90, 0x00, 0x90, 60, 30, 0x60, 0x80, 60, 0, 0x10, 0x80, 60, 0};
    struct {
        const char *Name;
        TBytes Events;
        std::vector<int> Velocities; // of the file's note-ons
    } cases[] = {
        {"a key struck 100 times in one beat, again while it sounds", restruck, {}},
        {"a storm of note-offs without note-ons, then one note", offStorm, {90}},
        {"two strikes of a key at one tick with different velocities", doubled, {90, 30}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        TRead r(Format0(192, c.Events));
        const TPart &p = r.Part(2);
        std::map<int, bool> sounding;
        int ons = 0;
        for (const TMsgAt &m : Messages(*p.Notes, p.PartStart)) {
            bool &open = sounding[m.Data1];
            ASSERT_EQ(open, m.Status == 0x80) << m.Tick << " key " << m.Data1;
            open = !open;
            if (open) {
                ++ons;
                if (!c.Velocities.empty())
                    EXPECT_NE(std::find(c.Velocities.begin(), c.Velocities.end(), m.Data2), c.Velocities.end());
                else
                    EXPECT_TRUE(m.Data2 == 100 || (m.Data2 >= 1 && m.Data2 <= Strikes)) << m.Data2;
            }
        }
        for (const auto &[key, open] : sounding)
            EXPECT_FALSE(open) << key;
        EXPECT_GE(ons, 1);
        EXPECT_LE(ons, 2 * Strikes);
    }
}

TEST(SMFReader, NoteLeftOpenAtTheEndOfADamagedFileEndsAfterItsStart)
{
    // The chunk is cut off by the end of the file right after the note-on.
    struct {
        uint32_t On;
        int32_t Off, PartEnd;
    } cases[] = {
        {383, 386, 767}, // the bar's last tick: the part takes the next bar for the end
        {378, 383, 383}, // a step before the bar line: cut short at the bar's end
        {0, 90, 383},    // a quarter less a small step
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.On);
        const TBytes events = Cat({VarLen(c.On), {0x90, 60, 100}});
        TBytes file = Header(0, 1, 96);
        AddTrack(file, events, int64_t(events.size()) + 10);
        TRead r(file);
        EXPECT_TRUE(r.Reader->Truncated());
        const TPart &p = r.Part(2);
        EXPECT_EQ(Messages(*p.Notes, p.PartStart),
                  (std::vector<TMsgAt>{{int32_t(c.On), 0x90, 60, 100}, {c.Off, 0x80, 60, 0}}));
        EXPECT_EQ(p.PartEnd, c.PartEnd);
    }
}

namespace {

// A C major scale of quarter notes on channel 1, the note-offs in running
// status, and the end of the track.
TBytes CMajorScale()
{
    TBytes events;
    for (uint8_t key : {60, 62, 64, 65, 67, 69, 71, 72})
        events = Cat({events, {0x00, 0x90, key, 100}, {0x60, key, 0}});
    return Cat({events, EndOfTrack()});
}

int NoteOns(const TRead &r)
{
    int count = 0;
    for (int n = 2; n <= SMFLastTargetTrack; ++n)
        for (const auto &part : *r.Song->Track(n)->PartList)
            for (const TMsgAt &m : Messages(*part->Notes, part->PartStart))
                count += m.Status == 0x90 ? 1 : 0;
    return count;
}

bool Logged(const TRead &r, const std::string &text)
{
    return std::any_of(r.Log.begin(), r.Log.end(),
                       [&](const std::string &l) { return l.find(text) != std::string::npos; });
}

} // namespace

// Other programs write chunks of their own and leave system common messages
// in their tracks; players skip them.  So does the reader, and the import's
// log names what was skipped: the scale behind each reads as eight notes.
TEST(SMFReader, ForeignChunksAndSystemCommonMessagesAreSkipped)
{
    const auto format1 = [](const char *foreignId, const TBytes &before) {
        TBytes file = Header(1, 2, 96);
        if (foreignId)
            AddChunk(file, foreignId, Text("private data of another program"));
        AddTrack(file, Cat({before, CMajorScale()}));
        return file;
    };
    struct TCase {
        const char *What;
        TBytes File;
        const char *Logged;
    } cases[] = {
        {"unknown chunk before the first track", format1("Xprg", {}), "the chunk \"Xprg\" (31 bytes) was skipped"},
        {"XF information chunk before the first track", format1("XFIH", {}), "\"XFIH\""},
        {"time code quarter frame", format1(nullptr, {0x00, 0xF1, 0x23}), "1 system message skipped (F1 1x)"},
        {"song position", format1(nullptr, {0x00, 0xF2, 0x10, 0x02}), "(F2 1x)"},
        {"song select", format1(nullptr, {0x00, 0xF3, 0x05}), "(F3 1x)"},
        {"undefined and tune request", format1(nullptr, {0x00, 0xF4, 0x00, 0xF5, 0x00, 0xF6, 0x00, 0xF6}),
         "4 system messages skipped (F4 1x, F5 1x, F6 2x)"},
        {"between the notes, running status goes on",
         [] {
             TBytes events = {0x00, 0x90, 60, 100, 0x60, 60, 0, 0x00, 0xF2, 0x00, 0x00, 0x00, 0xF1, 0x01};
             for (uint8_t key : {62, 64, 65, 67, 69, 71, 72})
                 events = Cat({events, {0x00, key, 100}, {0x60, key, 0}});
             return Format0(96, events);
         }(),
         "track chunk 1: 2 system messages skipped (F1 1x, F2 1x)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.What);
        TRead r(c.File);
        EXPECT_EQ(NoteOns(r), 8);
        EXPECT_EQ(r.Track(2).PartList->Count(), 1);
        EXPECT_TRUE(r.Reader->Notes().empty());
        EXPECT_TRUE(Logged(r, c.Logged));
    }
}

// What is cut off or has a wrong length stays what it was: a chunk cut off
// by the end of the file is reported, a message past its chunk's end and a
// status byte where data belongs are errors.
TEST(SMFReader, ForeignChunkOrSystemMessageOfAWrongLength)
{
    TBytes cut = Header(1, 2, 96);
    AddTrack(cut, CMajorScale());
    AddChunk(cut, "Xprg", Text("short"), 400);
    TRead r(cut);
    EXPECT_EQ(NoteOns(r), 8);
    EXPECT_TRUE(r.Reader->Truncated());
    ASSERT_EQ(r.Reader->Notes().size(), 1u);
    EXPECT_NE(r.Reader->Notes()[0].find("\"Xprg\" is cut off"), std::string::npos);

    TBytes past = Header(0, 2, 96);
    AddTrack(past, {0x00, 0xF2, 0x10}); // the song position needs one byte more
    AddTrack(past, CMajorScale());
    EXPECT_NE(ReadError(past).find("past the end of track chunk 1"), std::string::npos);
    EXPECT_NE(ReadError(Format0(96, Cat({{0x00, 0xF3, 0x90, 60, 100}, CMajorScale()})))
                  .find("status byte inside a system message"),
              std::string::npos);
}

// A track chunk's first name names the song tracks made from it (each
// channel's); only the first chunk's names stay the song's.  A chunk that
// makes no track keeps its name in the song; a track without one is named
// from its instrument.
TEST(SMFReader, TrackChunksNameTheirTracks)
{
    TBytes file = Header(1, 6, 96);
    AddTrack(file, Cat({Meta(0, 0x03, Text("Evening Song")), Meta(0, 0x51, {0x07, 0xA1, 0x20}), EndOfTrack()}));
    AddTrack(file, Cat({Meta(0, 0x03, Text("Bass")), {0x00, 0xC0, 33}, NoteEvents(0, 0, 40), EndOfTrack()}));
    AddTrack(file, Cat({Meta(0, 0x03, Text("Keys")), NoteEvents(0, 1, 60), NoteEvents(0, 2, 64),
                        Meta(0, 0x03, Text("Keys, second name")), EndOfTrack()}));
    AddTrack(file, Cat({NoteEvents(0, 9, 36), EndOfTrack()}));
    AddTrack(file, Cat({Meta(0, 0x03, Text("Kit")), NoteEvents(0, 9, 38), EndOfTrack()}));
    AddTrack(file, Cat({Meta(0, 0x03, Text("Words")), Meta(0, 0x05, Text("la")), EndOfTrack()}));
    TRead r(file);
    EXPECT_EQ(r.Track(3).TrackName, "Bass");
    EXPECT_EQ(r.Track(4).TrackName, "Keys");
    EXPECT_EQ(r.Track(5).TrackName, "Keys");
    EXPECT_EQ(r.Track(5).MidiChannel, 2);
    EXPECT_EQ(r.Track(6).TrackName, "GM Drumset"); // no name: its instrument's
    EXPECT_EQ(r.Track(7).TrackName, "Kit");
    EXPECT_EQ(r.Track(7).TrackType, 1); // still a drum track
    std::vector<std::string> songWide;
    for (const auto &m : *r.Song->MetaEvents)
        songWide.push_back(m->GetText());
    EXPECT_EQ(songWide, (std::vector<std::string>{"Evening Song", "Words"}));
    // The names stay events of the tracks' parts, for the export.
    ASSERT_EQ(r.Part(4).Meta->Count(), 2);
    EXPECT_EQ(r.Part(4).Meta->Items(0)->GetText(), "Keys");
    EXPECT_EQ(r.Part(4).Meta->Items(1)->GetText(), "Keys, second name");
    EXPECT_EQ(r.Part(3).Meta->Items(0)->MetaType, 3);
    EXPECT_EQ(r.Part(3).Meta->Items(0)->Tick, 0);

    TSMFReadOptions noMeta;
    noMeta.MetaEvents = false;
    TRead without(file, noMeta);
    EXPECT_EQ(without.Track(3).TrackName, "Bass");
    EXPECT_TRUE(without.Part(3).Meta->Empty());
    EXPECT_TRUE(without.Song->MetaEvents->Empty());
}

// The import dialog stops a long read through the hooks: the reader asks
// after every chunk and every style sub-chunk, and stops at the first yes.
TEST(SMFReaderCancel, AsksAfterEachChunkAndStyleEntryAndStopsWhenTold)
{
    TBytes cseg;
    AddChunk(cseg, "Sdec", Text("Main A"));
    for (int i = 0; i < 3; ++i)
        AddChunk(cseg, "Ctab", TBytes(27, 0));
    TBytes casm;
    AddChunk(casm, "CSEG", cseg);
    TBytes file = Header(1, 3, 96);
    for (int i = 0; i < 3; ++i)
        AddTrack(file, Cat({VarLen(0), {0x90, 60, 100}, VarLen(96), {0x80, 60, 0}, EndOfTrack()}));
    AddChunk(file, "CASM", casm);

    TResolutionGuard guard;
    TTestDefaults defaults;
    const auto read = [&](int stopAt, int &asked) {
        TTapeSong song("import");
        TSMFReadHooks hooks;
        hooks.Cancelled = [&] { return ++asked == stopAt; };
        TSMFReader reader(song, {}, hooks, nullptr, defaults.Get());
        reader.ReadFromBytes(file.data(), file.size(), "test.mid");
        return song.Track(4)->PartList->Count();
    };
    int asked = 0;
    EXPECT_EQ(read(0, asked), 1);
    // The header, three track chunks, the style chunk with its CSEG, Sdec
    // and three Ctab entries: at least once after each.
    EXPECT_GE(asked, 9);
    const int whole = asked;
    for (int stopAt : {1, 2, whole}) {
        asked = 0;
        EXPECT_THROW(read(stopAt, asked), TSMFReadCancelled) << stopAt;
        EXPECT_EQ(asked, stopAt);
    }
}

// A large file takes a while to come from a slow disk: Cancel is heard
// during that read, before any event is read.
TEST(SMFReaderCancel, ALargeFileIsAskedAboutWhileItIsStillBeingRead)
{
    constexpr std::size_t Notes = 2500000; // 8 bytes each: 20 MB
    TBytes events;
    events.reserve(Notes * 8);
    for (std::size_t i = 0; i < Notes; ++i)
        events.insert(events.end(), {0x00, 0x90, 60, 100, 0x00, 0x80, 60, 0});
    const std::string path = ::testing::TempDir() + "large_cancelled.mid";
    WriteFileAtomically(path, Format0(96, events));
    events = TBytes();

    TResolutionGuard guard;
    TTestDefaults defaults;
    TTapeSong song("import");
    int asked = 0;
    bool progressed = false;
    TSMFReadHooks hooks;
    hooks.Progress = [&](int) { progressed = true; };
    hooks.Cancelled = [&] { return ++asked == 3; };
    TSMFReader reader(song, {}, hooks, nullptr, defaults.Get());
    EXPECT_THROW(reader.LoadFile(path), TSMFReadCancelled);
    std::remove(path.c_str());
    EXPECT_EQ(asked, 3);
    EXPECT_FALSE(progressed) << "the read stopped before the first event";
}

// A key change that a track writes after its last note speaks of no music:
// the tracks that still play keep their key.  One that a note of its track
// follows stands, and a conductor chunk's keys stand as ever.
TEST(SMFReader, KeyChangeAfterATracksLastNoteLeavesTheKeyOfThePlayingTracks)
{
    constexpr uint32_t Bar = 4 * 0x60;
    const uint8_t fMajor = 0xFF, dMajor = 2, eFlatMajor = 0xFD, gMajor = 1;
    const auto quarters = [](uint8_t channel, int count) {
        TBytes events;
        for (int i = 0; i < count; ++i)
            events = Cat({events, NoteEvents(0, channel, uint8_t(60 + i % 5))});
        return events;
    };
    const auto file = [&](const TBytes &first, const TBytes &second) {
        TBytes f = Header(1, 3, 0x60);
        AddTrack(f, Cat({Meta(0, 0x58, {4, 2, 24, 8}), Meta(0, 0x59, {fMajor, 0}), EndOfTrack()}));
        AddTrack(f, Cat({first, EndOfTrack()}));
        AddTrack(f, Cat({second, EndOfTrack()}));
        return f;
    };
    struct TCase {
        const char *Name;
        TBytes File;
        int32_t Bar;
        uint8_t Key;
    };
    const TCase cases[] = {
        {"after the last note of one track",
         file(Cat({quarters(0, 16), Meta(2 * Bar, 0x59, {0, 0})}), quarters(1, 32)), 7, fMajor},
        {"after the last note of every track, in keys of their own",
         file(Cat({quarters(0, 16), Meta(0, 0x59, {dMajor, 0})}),
              Cat({quarters(1, 32), Meta(0, 0x59, {eFlatMajor, 0})})),
         5, fMajor},
        {"every track after its notes, later bars", file(Cat({quarters(0, 16), Meta(0, 0x59, {dMajor, 0})}),
                                                         Cat({quarters(1, 32), Meta(0, 0x59, {eFlatMajor, 0})})),
         9, fMajor},
        {"followed by its track's notes",
         file(Cat({quarters(0, 8), Meta(0, 0x59, {gMajor, 0}), quarters(0, 8)}), quarters(1, 32)), 3, gMajor},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TRead r(c.File);
        EXPECT_EQ(r.Song->TuneList->GetSongKey(), KeyFromAccidentals(fMajor));
        EXPECT_EQ(r.Song->TuneList->KeyAtBar(c.Bar), KeyFromAccidentals(c.Key));
    }
}

} // namespace tsmf_reader_test

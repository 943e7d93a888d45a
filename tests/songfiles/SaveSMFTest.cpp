/*
 * Songs are built in memory, turned into MIDI file bytes by TSaveSMFObject and taken apart by a
 * small parser written here, so the expectations do not lean on the program's own reader. Chunks
 * splits the bytes, and Events turns a track chunk's body into events with absolute ticks, which
 * the tests compare byte for byte or count by status. In format 1, chunk 0 is the header, chunk 1
 * the conductor, and the exported tracks follow from chunk 2; in format 0, chunk 1 holds them all.
 * At the fixture's 96 ticks per quarter a 4/4 bar has 384 ticks.
 */
#include "songfiles/TSaveSMFObject.h"

#include "SongFixture.h"
#include "base/QorErrors.h"
#include "song/CasmData.h"
#include "song/TTapeSong.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace save_smf_test {

namespace {

using Bytes = std::vector<uint8_t>;

// Length is the length the file declares and Body the bytes really there. The two differ when the
// file ends inside the chunk, so a test can compare them.
struct TChunk {
    std::string Id;
    Bytes Body;
    uint32_t Length = 0;
};

// Most significant byte first, as MIDI files store numbers. The caller must make sure that four
// bytes follow from the given position; Chunks does so by asking for eight.
uint32_t BE32(const Bytes &b, std::size_t at)
{
    return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3];
}

std::vector<TChunk> Chunks(const Bytes &file)
{
    std::vector<TChunk> chunks;
    // Each chunk has eight bytes of id and length before its body, so the 14-byte header with
    // length 6 leads to the next chunk at 14. Fewer than eight bytes left at the end are dropped.
    for (std::size_t at = 0; at + 8 <= file.size();) {
        TChunk c;
        c.Id.assign(file.begin() + long(at), file.begin() + long(at) + 4);
        c.Length = BE32(file, at + 4);
        // A declared length that reaches past the file is cut to the file's end, which also ends
        // the loop.
        const std::size_t end = std::min(file.size(), at + 8 + c.Length);
        c.Body.assign(file.begin() + long(at) + 8, file.begin() + long(end));
        chunks.push_back(c);
        at = end;
    }
    return chunks;
}

// One event of a track chunk: its absolute tick and its bytes (status on).
struct TEvent {
    int32_t Tick;
    Bytes Data;
    bool operator==(const TEvent &) const = default;
};

// Moves the position past the quantity it reads, seven bits per byte with the high bit meaning
// that another follows. 0x81 0x47 gives 1 * 128 + 71 = 199. It stops after four bytes at the
// latest, and at() throws when the body ends too early.
uint32_t ReadVarLen(const Bytes &b, std::size_t &at)
{
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) {
        const uint8_t c = b.at(at++);
        v = v << 7 | (c & 0x7F);
        if (!(c & 0x80))
            break;
    }
    return v;
}

// The writer never uses running status, so every event starts with its status.
std::vector<TEvent> Events(const Bytes &body)
{
    std::vector<TEvent> events;
    int32_t tick = 0;
    for (std::size_t at = 0; at < body.size();) {
        // The file stores distances between events; adding them up gives the absolute tick that
        // the tests name.
        tick += int32_t(ReadVarLen(body, at));
        const std::size_t start = at;
        const uint8_t status = body.at(at++);
        if (status == 0xFF) {
            // A meta event has its type byte between the status and the length, a system-exclusive
            // event has none.
            ++at;
            const uint32_t n = ReadVarLen(body, at);
            at += n;
        } else if (status == 0xF0) {
            const uint32_t n = ReadVarLen(body, at);
            at += n;
        } else {
            const uint8_t kind = status & 0xF0;
            // Program change and channel pressure carry one data byte, the other channel messages
            // two. A wrong count here would make the next delta time start in the middle of an
            // event.
            at += (kind == 0xC0 || kind == 0xD0) ? 1 : 2;
        }
        events.push_back({tick, Bytes(body.begin() + long(start), body.begin() + long(at))});
    }
    return events;
}

// Tick and bytes must match in full, including the length byte of a meta event, so the expected
// data is written just as it stands in the file.
bool HasEvent(const std::vector<TEvent> &events, const TEvent &e)
{
    return std::find(events.begin(), events.end(), e) != events.end();
}

// The status includes the channel: 0xB1 finds controllers of channel 1 alone. The optional data1
// is the byte after the status, which is the controller number there and the type for a meta
// event, so 0xFF with 0x51 counts tempos. A negative data1 matches any event of the status.
int CountStatus(const std::vector<TEvent> &events, uint8_t status, int data1 = -1)
{
    int n = 0;
    for (const TEvent &e : events)
        if (e.Data[0] == status && (data1 < 0 || (e.Data.size() > 1 && e.Data[1] == data1)))
            ++n;
    return n;
}

// A stored system-exclusive message as the writer puts it in a file: F0,
// the length of the rest, the rest.
Bytes SysexEvent(const Bytes &message)
{
    // The F0 is not counted in the length: a message of 6 bytes gets the length 5. One length byte
    // is enough up to 127, so this helper suits messages of at most 128 bytes.
    Bytes out = {0xF0, uint8_t(message.size() - 1)};
    for (std::size_t i = 1; i < message.size(); ++i)
        out.push_back(message[i]);
    return out;
}

class SaveSMF : public ::testing::Test {
protected:
    // Ticks in the tests are written for this resolution: 48 is an eighth, 96 a quarter and 768
    // the start of bar 3 in 4/4.
    void SetUp() override { TickerResolution().SetResolution(96); }

    // Declared before Song, so it is constructed first and destroyed after the song is gone.
    TResolutionGuard Guard;
    TTapeSong Song{"Export"};

    // A track without inserted start events, so its chunk holds only its own.
    TPart &Plain(int trackNr, int channel, int32_t firstBar, int32_t bars, std::initializer_list<int> keys = {})
    {
        // The keys lie a quarter apart and sound for 48 ticks with velocity 100: for {36, 38} the
        // file has note-ons at 0 and 96 and note-offs at 48 and 144.
        TPart &p = AddTrackPart(Song, trackNr, channel, firstBar, bars, keys);
        Song.Track(trackNr)->ExportProgramChanges = false;
        Song.Track(trackNr)->ExportVelocities = false;
        return p;
    }

    // Reset and track names are switched off first so that a chunk holds little besides what the
    // test put into the song. The options run last and can switch them on again; an empty function
    // is skipped. Lyric line breaks stay at the writer's default, which is on.
    Bytes Build(int format, bool style = false, std::function<void(TSaveSMFObject &)> options = {})
    {
        TSaveSMFObject writer;
        writer.SetLibrary(nullptr);
        writer.SetSong(&Song);
        writer.InsertReset = false;
        writer.SaveTrackNames = false;
        if (options)
            options(writer);
        return writer.BuildFile(format, style);
    }
};

// ---------------------------------------------------------------- frame

TEST_F(SaveSMF, HeaderHoldsFormatChunkCountAndTheSongsDivision)
{
    // The division must come from the song, not from the ticker resolution of 96 that SetUp chose:
    // 480 is 0x01E0 in the last two header bytes.
    Song.ppQTickerRes = 480;
    Plain(2, 0, 0, 1, {60});
    Plain(3, 1, 0, 1, {62});
    Plain(5, 9, 0, 1, {36});
    const Bytes file = Build(1);
    const Bytes header(file.begin(), file.begin() + 14);
    EXPECT_EQ(header, (Bytes{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, 4, 0x01, 0xE0}));
    const auto chunks = Chunks(file);
    // Three tracks and the conductor make the 4 track chunks the header announces; the header
    // itself is the fifth chunk in the list.
    ASSERT_EQ(chunks.size(), 5u);
    for (std::size_t i = 1; i < chunks.size(); ++i) {
        EXPECT_EQ(chunks[i].Id, "MTrk");
        EXPECT_EQ(chunks[i].Length, chunks[i].Body.size());
        // Each track chunk must close with an end-of-track event at distance 0 from the event
        // before it.
        const Bytes tail(chunks[i].Body.end() - 4, chunks[i].Body.end());
        EXPECT_EQ(tail, (Bytes{0x00, 0xFF, 0x2F, 0x00}));
    }

    const Bytes single = Build(0);
    EXPECT_EQ(Bytes(single.begin() + 8, single.begin() + 14), (Bytes{0, 0, 0, 1, 0x01, 0xE0}));
    EXPECT_EQ(Chunks(single).size(), 2u);
}

TEST_F(SaveSMF, WithoutSongNothingIsWritten)
{
    TSaveSMFObject writer;
    EXPECT_TRUE(writer.BuildFile(1, false).empty());
    const std::string path = testing::TempDir() + "smf_nosong_" + std::to_string(::getpid()) + ".mid";
    // A file left by an earlier run would make the check for its absence fail.
    std::remove(path.c_str());
    EXPECT_EQ(writer.SaveToFile(path, 1, false), 0u);
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(SaveSMF, VariableLengthQuantities)
{
    struct Case {
        uint32_t Value;
        Bytes Expected;
    };
    // The cases lie on both sides of the places where a byte is added: 0x7F and 0x80, 0x3FFF and
    // 0x4000. 0x0FFFFFFF is the largest value that fits in four bytes, and the next one must throw
    // instead of writing a fifth byte into the buffer.
    const Case cases[] = {
        {0, {0x00}},
        {0x7F, {0x7F}},
        {0x80, {0x81, 0x00}},
        {199, {0x81, 0x47}},
        {0x3FFF, {0xFF, 0x7F}},
        {0x4000, {0x81, 0x80, 0x00}},
        {0x0FFFFFFF, {0xFF, 0xFF, 0xFF, 0x7F}},
    };
    for (const Case &c : cases) {
        uint8_t out[4];
        const std::size_t n = EncodeSMFVarLen(c.Value, out);
        EXPECT_EQ(Bytes(out, out + n), c.Expected) << c.Value;
    }
    uint8_t out[4];
    EXPECT_THROW(EncodeSMFVarLen(0x10000000, out), ERangeError);
}

// ---------------------------------------------------------------- conductor

TEST_F(SaveSMF, ConductorWritesTempoMetersAndKeysWithTheirBytes)
{
    Plain(2, 0, 0, 8, {60});
    Song.TaktArtList->SetMeterAt(Song.TaktArtList->BarToTick(3), MakeMeter(6, 8));
    // This has to follow the 6/8 meter, because the tick of bar 5 depends on it: two 4/4 bars and
    // two 6/8 bars of 288 ticks give 768 + 576 = 1344, whereas in 4/4 throughout it would be 1536.
    Song.TaktArtList->SetMeterAt(Song.TaktArtList->BarToTick(5), MakeMeter(3, 4));
    Song.GlobalCtrlColl->InsertTempo(0, 120);
    Song.GlobalCtrlColl->InsertTempo(768, 100);
    Song.TuneList->SetKeyAtBar(3, 768, 3); // D major
    const auto events = Events(Chunks(Build(1))[1].Body);

    // A tempo is stored as microseconds per quarter: 60000000 / 120 = 500000 = 0x07A120, and 100
    // gives 600000 = 0x0927C0.
    EXPECT_TRUE(HasEvent(events, {0, {0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20}}));
    EXPECT_TRUE(HasEvent(events, {768, {0xFF, 0x51, 0x03, 0x09, 0x27, 0xC0}}));
    EXPECT_TRUE(HasEvent(events, {0, {0xFF, 0x58, 0x04, 0x04, 0x02, 0x18, 0x08}}));
    const int32_t bar5 = Song.TaktArtList->BarToTick(5);
    // The second meter byte is the power of two of the denominator, so 6/8 is written as 6 and 3
    // and 3/4 as 3 and 2.
    EXPECT_TRUE(HasEvent(events, {768, {0xFF, 0x58, 0x04, 0x06, 0x03, 0x18, 0x08}}));
    EXPECT_TRUE(HasEvent(events, {bar5, {0xFF, 0x58, 0x04, 0x03, 0x02, 0x18, 0x08}}));
    // The song got no key at tick 0, yet the file states C major there, with 0 sharps. D major
    // follows at bar 3 with 2 sharps.
    EXPECT_TRUE(HasEvent(events, {0, {0xFF, 0x59, 0x02, 0x00, 0x00}}));
    EXPECT_TRUE(HasEvent(events, {768, {0xFF, 0x59, 0x02, 0x02, 0x00}}));
    // One tempo at tick 0: the map's own.
    EXPECT_EQ(CountStatus(events, 0xFF, 0x51), 2);
}

TEST_F(SaveSMF, DenominatorsOtherThanQuarterAndEighthKeepTheirValue)
{
    Plain(2, 0, 0, 4, {60});
    Song.TaktArtList->SetMeterAt(0, MakeMeter(4, 2));
    Song.TaktArtList->SetMeterAt(Song.TaktArtList->BarToTick(2), MakeMeter(5, 16));
    const auto events = Events(Chunks(Build(1))[1].Body);
    // The halves of 4/2 give the exponent 1 and the sixteenths of 5/16 give 4. One 4/2 bar is
    // eight quarters long, which puts bar 2 at tick 768.
    EXPECT_TRUE(HasEvent(events, {0, {0xFF, 0x58, 0x04, 0x04, 0x01, 0x18, 0x08}}));
    EXPECT_TRUE(HasEvent(events, {768, {0xFF, 0x58, 0x04, 0x05, 0x04, 0x18, 0x08}}));
}

TEST_F(SaveSMF, TickZeroTempoComesFromTheSongWhenTheMapStartsLater)
{
    Plain(2, 0, 0, 4, {60});
    Song.MasterTempo = 100;
    Song.GlobalCtrlColl->InsertTempo(384, 150);
    const auto events = Events(Chunks(Build(1))[1].Body);
    ASSERT_FALSE(events.empty());
    // The map's first entry is at 384, so the song's MasterTempo of 100 has to fill the time
    // before it, and as the first event of the chunk. The entry itself, 150, becomes 400000 =
    // 0x061A80.
    EXPECT_EQ(events[0], (TEvent{0, {0xFF, 0x51, 0x03, 0x09, 0x27, 0xC0}}));
    EXPECT_TRUE(HasEvent(events, {384, {0xFF, 0x51, 0x03, 0x06, 0x1A, 0x80}}));
}

TEST_F(SaveSMF, ChordTextsLoseVariantsAndDotTextsAreDropped)
{
    Plain(2, 0, 0, 4, {60});
    // The four texts cover the four cases: the part from "@" on is cut off, a text beginning with
    // a dot is left out, an empty text becomes a single space, and a plain chord name passes
    // unchanged. Three text events remain.
    Song.ChordList->AddText(0, 1, false, "Am@x32010");
    Song.ChordList->AddText(96, 1, false, ".hidden");
    Song.ChordList->AddText(192, 1, false, "");
    Song.ChordList->AddText(288, 1, false, "G7");
    const auto text = Events(Chunks(Build(1))[1].Body);
    EXPECT_TRUE(HasEvent(text, {0, {0xFF, 0x01, 0x02, 'A', 'm'}}));
    EXPECT_TRUE(HasEvent(text, {192, {0xFF, 0x01, 0x01, ' '}}));
    EXPECT_EQ(CountStatus(text, 0xFF, 0x01), 3);

    const auto xf = Events(Chunks(Build(1, false, [](TSaveSMFObject &w) { w.ChordEventKind = 1; }))[1].Body);
    EXPECT_EQ(CountStatus(xf, 0xFF, 0x7F), 2); // Am and G7
    EXPECT_EQ(CountStatus(xf, 0xFF, 0x01), 1); // " " is no chord
    for (const TEvent &e : xf) {
        if (e.Data[1] == 0x7F) {
            // The first three bytes are the status, the meta type and the length, so the
            // identifying bytes begin at offset 3.
            EXPECT_EQ(Bytes(e.Data.begin() + 3, e.Data.begin() + 6), (Bytes{0x43, 0x7B, 0x01}));
        }
    }

    const auto none = Events(Chunks(Build(1, false, [](TSaveSMFObject &w) { w.SaveChords = false; }))[1].Body);
    EXPECT_EQ(CountStatus(none, 0xFF, 0x01), 0);
}

TEST_F(SaveSMF, LyricLinesBreakAfterThirtyFiveCharacters)
{
    Plain(2, 0, 0, 8, {60});
    // Four syllables of nine characters: 36 before the fifth.
    for (int i = 0; i < 5; ++i)
        Song.KaraokeList->AddText(i * 96, 1, false, "Syllable" + std::to_string(i));
    const auto events = Events(Chunks(Build(1))[1].Body);
    std::vector<TEvent> lyrics;
    for (const TEvent &e : events)
        if (e.Data[0] == 0xFF && e.Data[1] == 0x05)
            lyrics.push_back(e);
    // Five syllables and two carriage returns. The fifth syllable would begin after 36 characters,
    // more than 35, so a break goes out at its own tick 384 just before it; the second break
    // closes the last line, also at 384.
    ASSERT_EQ(lyrics.size(), 7u);
    EXPECT_EQ(lyrics[4], (TEvent{384, {0xFF, 0x05, 0x01, 0x0D}}));
    EXPECT_EQ(lyrics[5].Tick, 384);
    EXPECT_EQ(lyrics[6], (TEvent{384, {0xFF, 0x05, 0x01, 0x0D}}));

    const auto plain = Events(Chunks(Build(1, false, [](TSaveSMFObject &w) { w.LyricLineBreaks = false; }))[1].Body);
    EXPECT_EQ(CountStatus(plain, 0xFF, 0x05), 5);
}

TEST_F(SaveSMF, LyricTextsGoOutAsWindows1252)
{
    Plain(2, 0, 0, 1, {60});
    Song.KaraokeList->AddText(0, 1, false, "Grüß");
    const auto events = Events(Chunks(Build(1, false, [](TSaveSMFObject &w) { w.LyricLineBreaks = false; }))[1].Body);
    // The two letters outside ASCII take one byte each in this code page, so the length is 4,
    // where the UTF-8 form has 6 bytes.
    EXPECT_TRUE(HasEvent(events, {0, {0xFF, 0x05, 0x04, 'G', 'r', 0xFC, 0xDF}}));
}

// ---------------------------------------------------------------- tracks

TEST_F(SaveSMF, NotesGoOutEachWithItsStatusOnTheTracksChannel)
{
    // The messages are stored with channel 0 in their status and must leave with the track's
    // channel 3: 0x90 becomes 0x93.
    TPart &p = Plain(2, 3, 0, 1);
    p.Notes->Add(TMidiCounter::CreateWithMsg(0, 0x90, 0x3C, 0x64));
    p.Notes->Add(TMidiCounter::CreateWithMsg(48, 0x80, 0x3C, 0x00));
    p.Notes->Add(TMidiCounter::CreateWithMsg(96, 0x90, 0x3E, 0x64));
    p.Notes->Add(TMidiCounter::CreateWithMsg(144, 0x90, 0x3E, 0x00));
    const Bytes body = Chunks(Build(1))[2].Body;
    // The status is repeated for each note, and a note-on of velocity 0 stays a note-on instead of
    // turning into a note-off. The end of track stands at the last event's tick 144, not at the
    // end of the bar.
    EXPECT_EQ(body, (Bytes{0x00, 0x93, 0x3C, 0x64, 0x30, 0x83, 0x3C, 0x00, 0x30, 0x93,
                           0x3E, 0x64, 0x30, 0x83, 0x3E, 0x00, 0x00, 0xFF, 0x2F, 0x00}));
}

TEST_F(SaveSMF, ChannelMessagesFollowTheirOptions)
{
    TPart &p = Plain(2, 1, 0, 1);
    auto add = [&](int32_t tick, uint8_t status, uint8_t d1, uint8_t d2) {
        p.Ctrls->InsertEvent(tick, status, d1, d2);
    };
    add(0, 0xB0, 0, 1);    // bank select
    add(0, 0xC0, 5, 0);    // program
    add(10, 0xB0, 7, 100); // volume
    add(20, 0xB0, 10, 64); // pan
    add(30, 0xE0, 0, 0x40);
    add(40, 0xD0, 33, 0);
    add(50, 0xA0, 60, 20);
    struct Case {
        const char *Name;
        std::function<void(TSaveSMFObject &)> Set;
        int Bank, Program, Volume, Pan, Wheel, Pressure, PolyPressure;
    };
    // Switching off controllers also removes bank select, which is controller 0, but leaves
    // program, wheel and both pressures. Bank select and program have options of their own, and
    // neither takes the other with it. Because the track comes from Plain, no inserted start event
    // disturbs the counts.
    const Case cases[] = {
        {"all", {}, 1, 1, 1, 1, 1, 1, 1},
        {"no controllers", [](TSaveSMFObject &w) { w.SaveCtrl = false; }, 0, 1, 0, 0, 1, 1, 1},
        {"no bank select", [](TSaveSMFObject &w) { w.SaveBankSelect = false; }, 0, 1, 1, 1, 1, 1, 1},
        {"no programs", [](TSaveSMFObject &w) { w.SavePrgChange = false; }, 1, 0, 1, 1, 1, 1, 1},
        {"no wheel", [](TSaveSMFObject &w) { w.SavePitchWheel = false; }, 1, 1, 1, 1, 0, 1, 1},
    };
    for (const Case &c : cases) {
        const auto ev = Events(Chunks(Build(1, false, c.Set))[2].Body);
        EXPECT_EQ(CountStatus(ev, 0xB1, 0), c.Bank) << c.Name;
        EXPECT_EQ(CountStatus(ev, 0xC1), c.Program) << c.Name;
        EXPECT_EQ(CountStatus(ev, 0xB1, 7), c.Volume) << c.Name;
        EXPECT_EQ(CountStatus(ev, 0xB1, 10), c.Pan) << c.Name;
        EXPECT_EQ(CountStatus(ev, 0xE1), c.Wheel) << c.Name;
        EXPECT_EQ(CountStatus(ev, 0xD1), c.Pressure) << c.Name;
        EXPECT_EQ(CountStatus(ev, 0xA1), c.PolyPressure) << c.Name;
    }
    // A MasterDelta of -50 brings the stored volume 100 down to 50, while the pan of 64 must stay
    // as it is: the delta applies to volume, not to other controllers.
    Song.MasterDelta = -50;
    const auto scaled = Events(Chunks(Build(1))[2].Body);
    EXPECT_TRUE(HasEvent(scaled, {10, {0xB1, 7, 50}}));
    EXPECT_TRUE(HasEvent(scaled, {20, {0xB1, 10, 64}}));
}

TEST_F(SaveSMF, LongSysexGetsATwoByteLength)
{
    TPart &p = Plain(2, 0, 0, 1);
    Bytes msg(200, 0x11);
    msg.front() = 0xF0;
    msg.back() = 0xF7;
    p.Sysex->InsertAt(24, TSysexMsg(msg.data(), msg.size()), false);
    const auto ev = Events(Chunks(Build(1))[2].Body);
    ASSERT_EQ(ev.size(), 2u);
    EXPECT_EQ(ev[0].Tick, 24);
    // The 200 stored bytes include the F0, so the length is 199, written as 0x81 0x47. Status, two
    // length bytes and 199 bytes of rest make 202. The second event is the end of track.
    EXPECT_EQ(Bytes(ev[0].Data.begin(), ev[0].Data.begin() + 3), (Bytes{0xF0, 0x81, 0x47}));
    EXPECT_EQ(ev[0].Data.size(), 3u + 199u);
    EXPECT_EQ(ev[0].Data.back(), 0xF7);

    const auto off = Events(Chunks(Build(1, false, [](TSaveSMFObject &w) { w.SaveSysex = false; }))[2].Body);
    EXPECT_EQ(CountStatus(off, 0xF0), 0);
}

TEST_F(SaveSMF, PartEventsCountFromThePartStartAndPartsFollowInOrder)
{
    Plain(2, 0, 0, 1, {60});
    TTrackHeader &t = *Song.Track(2);
    TPart &later = *t.CreatePartSorted("B", 768, 2, 1, 2, 1151);
    // Ticks inside a part count from its start: 10 in the part at 768 must come out as 778, for
    // notes and meta events alike.
    later.Notes->Add(TMidiCounter::CreateWithMsg(10, 0x90, 64, 90));
    later.Notes->Add(TMidiCounter::CreateWithMsg(20, 0x80, 64, 0));
    later.Meta->Add(TMetaStrCounter::Create(10, reinterpret_cast<const uint8_t *>("Hi"), 2, 6));
    const auto ev = Events(Chunks(Build(1))[2].Body);
    EXPECT_TRUE(HasEvent(ev, {0, {0x90, 60, 100}}));
    EXPECT_TRUE(HasEvent(ev, {778, {0x90, 64, 90}}));
    EXPECT_TRUE(HasEvent(ev, {778, {0xFF, 0x06, 0x02, 'H', 'i'}}));
    EXPECT_TRUE(HasEvent(ev, {788, {0x80, 64, 0}}));
}

TEST_F(SaveSMF, ExportedTracksAreTheUsedOnesThatAreNotSwitchedOff)
{
    struct Case {
        uint8_t Condition;
        bool Exported;
    };
    // Hide and DeleteTrack keep a track out of the file; the other three conditions do not. In the
    // last case Hide decides although SoloHide is set with it.
    const Case cases[] = {
        {0, true},
        {NTC_Hide, false},
        {NTC_DeleteTrack, false},
        {NTC_SoloHide, true},
        {NTC_BoostTrack, true},
        {NTC_BandHide, true},
        {NTC_SoloHide | NTC_Hide, false},
    };
    for (const Case &c : cases) {
        TTapeSong song("c");
        AddTrackPart(song, 5, 0, 0, 1, {60});
        song.Track(5)->Condition = c.Condition;
        EXPECT_EQ(TSaveSMFObject::IsExportedTrack(*song.Track(5)), c.Exported) << int(c.Condition);
    }
    // A used track without parts and an unused slot stay out.
    Plain(2, 0, 0, 1, {60});
    Plain(4, 1, 0, 1, {60});
    Plain(5, 2, 0, 1, {60});
    Song.Track(4)->Condition = NTC_Hide;
    // This track is set up but gets no part, so it must be missing from the list below, as must
    // track 4 with its Hide condition.
    Song.Track(6)->Setup("leer", 0, 3, 0, 100, 0, nullptr, false);
    Plain(64, 4, 0, 1, {60});
    TSaveSMFObject writer;
    writer.SetSong(&Song);
    std::vector<int> numbers;
    for (const TTrackHeader *t : writer.CollectExportedTracks())
        numbers.push_back(t->TrackNr);
    EXPECT_EQ(numbers, (std::vector<int>{2, 5, 64}));
    // Header, conductor and the tracks 2, 5 and 64: the built file follows the same choice as
    // CollectExportedTracks.
    EXPECT_EQ(Chunks(Build(1)).size(), 5u);
}

TEST_F(SaveSMF, StartEventsAreInsertedOnlyWhereTheFirstBarsLackThem)
{
    auto lib = MakeTestInstrumentLibrary();
    // Not made with Plain, since its two switches would suppress the program and volume whose
    // insertion is tested here.
    TPart &p = AddTrackPart(Song, 2, 2, 0, 4, {60});
    TTrackHeader &t = *Song.Track(2);
    t.TrackName = "Piano";
    t.HdrVolume = 90;
    auto build = [&](bool reset) {
        TSaveSMFObject writer;
        writer.SetLibrary(lib.get());
        writer.SetSong(&Song);
        writer.InsertReset = reset;
        return Events(Chunks(writer.BuildFile(1, false))[2].Body);
    };
    auto ev = build(true);
    EXPECT_TRUE(HasEvent(ev, {0, {0xFF, 0x03, 0x05, 'P', 'i', 'a', 'n', 'o'}}));
    EXPECT_TRUE(HasEvent(ev, {0, {0xB2, 121, 0}}));
    EXPECT_TRUE(HasEvent(ev, {0, {0xB2, 0, 0}}));
    EXPECT_EQ(CountStatus(ev, 0xC2), 1);
    // The inserted volume is the track's HdrVolume, not a fixed value.
    EXPECT_TRUE(HasEvent(ev, {0, {0xB2, 7, 90}}));
    EXPECT_EQ(CountStatus(build(false), 0xB2, 121), 0);

    // A program change and a volume in bar 1 leave nothing to insert.
    p.Ctrls->InsertEvent(10, 0xC0, 7, 0);
    p.Ctrls->InsertEvent(20, 0xB0, 7, 80);
    p.Meta->Add(TMetaStrCounter::Create(0, reinterpret_cast<const uint8_t *>("Piano"), 5, 3));
    ev = build(false);
    EXPECT_EQ(CountStatus(ev, 0xC2), 1);
    EXPECT_TRUE(HasEvent(ev, {10, {0xC2, 7}}));
    EXPECT_EQ(CountStatus(ev, 0xB2, 7), 1);
    // The bank belongs to the inserted program change: when the part brings its own program, no
    // bank select is added either. The name in the part's meta events likewise prevents a second
    // one.
    EXPECT_EQ(CountStatus(ev, 0xB2, 0), 0);
    EXPECT_EQ(CountStatus(ev, 0xFF, 0x03), 1);

    // A program change after the second bar does not count.
    p.Ctrls->DeleteMsgsAtTick(10, 0xC0, -1, -1);
    // Tick 768 is the first tick of bar 3, just outside the two bars that are searched. So a
    // program is inserted at the start and the part's own follows, which makes two.
    p.Ctrls->InsertEvent(2 * 384, 0xC0, 7, 0);
    EXPECT_EQ(CountStatus(build(false), 0xC2), 2);
}

TEST_F(SaveSMF, FormatZeroMergesEverythingIntoOneChunk)
{
    Plain(2, 0, 0, 1, {60});
    Plain(3, 9, 0, 1, {36, 38});
    Song.GlobalCtrlColl->InsertTempo(0, 120);
    Song.KaraokeList->AddText(96, 1, false, "la");
    const auto chunks = Chunks(Build(0, false, [](TSaveSMFObject &w) {
        w.SaveTrackNames = true;
        w.LyricLineBreaks = false;
    }));
    ASSERT_EQ(chunks.size(), 2u);
    const auto ev = Events(chunks[1].Body);
    // The whole list is compared, so the order within a tick counts as well: conductor events come
    // before the tracks, and the tracks follow by number. At 96 the lyric therefore precedes the
    // drum note. Track names are switched on, yet none is expected here.
    std::vector<TEvent> expected = {
        {0, {0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20}}, // the tick-0 tempo first, also when the map holds it
        {0, {0xFF, 0x59, 0x02, 0x00, 0x00}},
        {0, {0xFF, 0x58, 0x04, 0x04, 0x02, 0x18, 0x08}},
        {0, {0x90, 60, 100}},
        {0, {0x99, 36, 100}},
        {48, {0x80, 60, 0}},
        {48, {0x89, 36, 0}},
        {96, {0xFF, 0x05, 0x02, 'l', 'a'}},
        {96, {0x99, 38, 100}},
        {144, {0x89, 38, 0}},
        {144, {0xFF, 0x2F, 0x00}},
    };
    EXPECT_EQ(ev, expected);
}

// A reset or setup message must reach the instrument before the messages
// it would otherwise undo: the system-exclusive messages of a tick go out
// before its channel messages, and those of the start tick before the
// inserted reset, program and volume.
TEST_F(SaveSMF, SysexLeadsTheChannelMessagesOfItsTickAndTheInsertedStartEvents)
{
    const Bytes gmReset = {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7};
    const Bytes xgReset = {0xF0, 0x43, 0x10, 0x4C, 0x00, 0x00, 0x7E, 0x00, 0xF7};
    TPart &p = AddTrackPart(Song, 2, 0, 0, 1, {60});
    // The pan at tick 0 shows the place of the part's own controllers: behind the inserted start
    // events, so that a value from the part has the last word.
    p.Ctrls->InsertEvent(0, 0xB0, 10, 64);
    p.Notes->Add(TMidiCounter::CreateWithMsg(96, 0x90, 62, 80));
    p.Notes->Add(TMidiCounter::CreateWithMsg(144, 0x80, 62, 0));
    p.Sysex->InsertAt(0, TSysexMsg(gmReset.data(), gmReset.size()), false);
    p.Sysex->InsertAt(96, TSysexMsg(xgReset.data(), xgReset.size()), false);
    const auto withStarts = [](TSaveSMFObject &w) {
        w.InsertReset = true;
        w.SaveTrackNames = true;
    };
    const Bytes body = Chunks(Build(1, false, withStarts))[2].Body;
    const Bytes expected = {
        0x00, 0xFF, 0x03, 0x06, 'S',  'p',  'u',  'r',  ' ',  '2',        // the name stays first
        0x00, 0xF0, 0x05, 0x7E, 0x7F, 0x09, 0x01, 0xF7,                   // GM reset
        0x00, 0xB0, 0x79, 0x00,                                           // inserted reset
        0x00, 0xB0, 0x00, 0x00,                                           // inserted bank
        0x00, 0xC0, 0x00,                                                 // inserted program
        0x00, 0xB0, 0x07, 0x64,                                           // inserted volume
        0x00, 0xB0, 0x0A, 0x40,                                           // the part's pan
        0x00, 0x90, 0x3C, 0x64,                                           //
        0x30, 0x80, 0x3C, 0x00,                                           //
        0x30, 0xF0, 0x08, 0x43, 0x10, 0x4C, 0x00, 0x00, 0x7E, 0x00, 0xF7, // XG reset before the note of its tick
        0x00, 0x90, 0x3E, 0x50,                                           //
        0x30, 0x80, 0x3E, 0x00,                                           //
        0x00, 0xFF, 0x2F, 0x00,
    };
    EXPECT_EQ(body, expected);

    // One chunk: a later track's reset also leads the start events and the
    // channel messages of the tracks before it.
    TPart &q = Plain(3, 1, 0, 1, {64});
    q.Sysex->InsertAt(0, TSysexMsg(xgReset.data(), xgReset.size()), false);
    // Build leaves the reset off, so controller 121 is absent from this list. Meta events are
    // filtered out because the order of the others is what counts: both system-exclusive messages
    // first, then the channel messages of track 2, then those of track 3.
    const auto single = Events(Chunks(Build(0))[1].Body);
    std::vector<Bytes> atZero;
    for (const TEvent &e : single)
        if (e.Tick == 0 && e.Data[0] != 0xFF)
            atZero.push_back(e.Data);
    const std::vector<Bytes> expectedAtZero = {
        SysexEvent(gmReset), SysexEvent(xgReset), {0xB0, 0x00, 0x00}, {0xC0, 0x00},
        {0xB0, 0x07, 0x64},  {0xB0, 0x0A, 0x40},  {0x90, 0x3C, 0x64}, {0x91, 0x40, 0x64},
    };
    EXPECT_EQ(atZero, expectedAtZero);
}

TEST_F(SaveSMF, StyleChunkFollowsTheTracksWhenAsked)
{
    Plain(2, 0, 0, 1, {60});
    auto entries = std::make_unique<TCASM_CtabList>();
    auto entry = std::make_unique<TCtab_Data>();
    entry->Name = {'C', 'h', 'o', 'r', 'd', '1', 0, 0};
    entry->SectionIndex = 0;
    entries->AddRead(std::move(entry));
    // The expected bytes must be built before the entries move into the song, since the pointer is
    // empty afterwards.
    const TBytes expected = BuildCasmChunk(*entries);
    Song.StyleSection = TOwnedObject::Own(std::move(entries));

    const Bytes with = Build(0, true);
    // Guards the subtraction in the next check, which would otherwise reach before the beginning
    // of the file.
    ASSERT_GT(with.size(), expected.size());
    EXPECT_EQ(Bytes(with.end() - long(expected.size()), with.end()), expected);
    EXPECT_EQ(Chunks(with).back().Id, "CASM");
    // The song still holds its style section here; without the flag it stays out of the file.
    EXPECT_EQ(Chunks(Build(0, false)).back().Id, "MTrk");
}

TEST_F(SaveSMF, ProgressReportsBytesTracksAndTheirCount)
{
    Plain(2, 0, 0, 4, {60, 62, 64, 65, 67, 69, 71, 72});
    Plain(3, 1, 0, 4, {48, 50, 52, 53, 55, 57, 59, 60});
    TSaveSMFObject writer;
    writer.SetSong(&Song);
    std::vector<std::size_t> totals;
    std::vector<int> tracks;
    // Starts at a value no track count can have, so a callback that is never called fails the
    // test.
    int count = -1;
    writer.OnBytes = [&](std::size_t n) { totals.push_back(n); };
    writer.OnTrackWritten = [&](int nr) { tracks.push_back(nr); };
    writer.OnTrackCount = [&](int n) { count = n; };
    const Bytes file = writer.BuildFile(1, false);
    // The conductor is not counted as a track, and OnTrackWritten names the tracks by their number
    // in the song, not by their place in the file.
    EXPECT_EQ(count, 2);
    EXPECT_EQ(tracks, (std::vector<int>{2, 3}));
    ASSERT_FALSE(totals.empty());
    EXPECT_EQ(totals.back(), file.size());
    // OnBytes reports running totals, which must lie more than 100 bytes apart. The last step is
    // left out of the loop because it covers whatever remains and may be smaller.
    for (std::size_t i = 1; i + 1 < totals.size(); ++i)
        EXPECT_GT(totals[i] - totals[i - 1], 100u);
}

// ---------------------------------------------------------------- files

TEST_F(SaveSMF, SavingReplacesTheFileAndFailuresKeepTheOldOne)
{
    Plain(2, 0, 0, 1, {60});
    const std::filesystem::path dir =
        std::filesystem::path(testing::TempDir()) / ("smf_save_test_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "song.mid").string();
    {
        std::ofstream old(path, std::ios::binary);
        old << "old contents";
    }
    TSaveSMFObject writer;
    writer.SetSong(&Song);
    const std::size_t n = writer.SaveToFile(path, 1, false);
    EXPECT_EQ(std::filesystem::file_size(path), n);
    // The same writer builds the file a second time, so this also requires that a save leaves
    // nothing behind that changes the next result.
    EXPECT_EQ(ReadWholeFile(path), writer.BuildFile(1, false));

    // A folder that does not exist, and a target that is a folder.
    EXPECT_THROW(writer.SaveToFile((dir / "missing" / "x.mid").string(), 1, false), EFileError);
    // The folder under the target's name has contents, so a save that cleared the way for itself
    // would be noticed by the loss of the inner folder.
    std::filesystem::create_directories(dir / "taken.mid" / "inner");
    EXPECT_THROW(writer.SaveToFile((dir / "taken.mid").string(), 1, false), EFileError);
    EXPECT_TRUE(std::filesystem::is_directory(dir / "taken.mid" / "inner"));
    // No temporary file is left behind.
    int files = 0;
    // The loop does not descend into folders, so the one regular file expected is song.mid from
    // the successful save.
    for (const auto &e : std::filesystem::directory_iterator(dir))
        files += e.is_regular_file();
    EXPECT_EQ(files, 1);
    std::filesystem::remove_all(dir);
}

TEST_F(SaveSMF, DefaultsWriteFormatZeroWithoutResetButWithStartEvents)
{
    AddTrackPart(Song, 2, 0, 0, 1, {60});
    const std::string path = testing::TempDir() + "smf_defaults_" + std::to_string(::getpid()) + ".mid";
    const std::size_t n = SaveSongAsSMFWithDefaults(Song, path, true, false);
    const Bytes file = ReadWholeFile(path);
    EXPECT_EQ(file.size(), n);
    // The format is the two-byte number at offsets 8 and 9, high byte first, so the low byte
    // decides between 0 and 1.
    EXPECT_EQ(file[9], 0); // format 0
    const auto ev = Events(Chunks(file)[1].Body);
    // The one program change is an inserted one, because the part holds nothing but a note. Reset
    // and track name are left out by these defaults.
    EXPECT_EQ(CountStatus(ev, 0xB0, 121), 0);
    EXPECT_EQ(CountStatus(ev, 0xC0), 1);
    EXPECT_EQ(CountStatus(ev, 0xFF, 0x03), 0);
    std::remove(path.c_str());
}

} // namespace

} // namespace save_smf_test

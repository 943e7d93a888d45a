// MIDI files as other programs write them (notation programs, sequencers,
// karaoke files, Windows "RMID" files): what they hold reads into the song,
// and the song exports to a file any program can read.
#include "PlainSMFExport.h"
#include "SMFBytes.h"
#include "SongFixture.h"

#include "base/AnsiText.h"
#include "song/TPart.h"
#include "song/TTapeSong.h"
#include "songfiles/TSMFReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

namespace foreign_smf_test {

using namespace smf;

namespace {

struct TImport {
    TResolutionGuard Guard;
    TTestDefaults Defaults;
    std::unique_ptr<TTapeSong> Song = std::make_unique<TTapeSong>("foreign");
    std::vector<std::string> Log;
    std::vector<std::string> Notes;

    explicit TImport(const TBytes &file, bool karaoke = false)
    {
        TSMFReadHooks hooks;
        hooks.Log = [this](const std::string &line) { Log.push_back(line); };
        hooks.ReplaceLog = [this](const std::string &line) { Log.back() = line; };
        TSMFReader reader(*Song, TSMFReadOptions{}, hooks, nullptr, Defaults.Get());
        reader.SetKaraoke(karaoke);
        reader.ReadFromBytes(file.data(), file.size(), "foreign.mid");
        Notes = reader.Notes();
    }
    bool Logged(const std::string &line) const { return std::find(Log.begin(), Log.end(), line) != Log.end(); }
};

std::string Hex(const TBytes &bytes)
{
    std::string s;
    char b[4];
    for (uint8_t v : bytes) {
        std::snprintf(b, sizeof b, "%s%02X", s.empty() ? "" : " ", v);
        s += b;
    }
    return s;
}

std::vector<std::string> SysexOf(const TTapeSong &song)
{
    std::vector<std::string> out;
    for (int n = 2; n <= TrackSlotCount; ++n)
        for (const auto &part : *song.Track(n)->PartList)
            for (const auto &s : *part->Sysex)
                out.push_back(std::to_string(part->PartStart + s->Tick) + ": " + Hex(s->Msg.Bytes));
    for (const auto &s : *song.SysExColl)
        out.push_back(std::to_string(s->Tick) + ": " + Hex(s->Msg.Bytes));
    std::sort(out.begin(), out.end());
    return out;
}

// What a musician hears and reads of a song, by channel and tick: what an
// export in either format must keep.
std::vector<std::string> Music(const TTapeSong &song)
{
    std::vector<std::string> out = SysexOf(song);
    for (int n = 2; n <= TrackSlotCount; ++n) {
        const TTrackHeader &t = *song.Track(n);
        for (const auto &part : *t.PartList)
            for (const TMidiCounterColl *list : {static_cast<const TMidiCounterColl *>(part->Notes.get()),
                                                 static_cast<const TMidiCounterColl *>(part->Ctrls.get())})
                for (const auto &e : *list)
                    for (const TMidiMsg &m : e.Messages)
                        out.push_back("ch" + std::to_string(t.MidiChannel) + " " +
                                      std::to_string(part->PartStart + e.Tick) + ": " +
                                      Hex({m.Status, m.Data1, m.Data2}));
    }
    // A song without a tempo plays at its own, which an export writes.
    const int tempo = song.GlobalCtrlColl->TempoAtTick(0);
    out.push_back("tempo 0: " + std::to_string(tempo < 0 ? int(song.MasterTempo) : tempo));
    for (const auto &e : *song.GlobalCtrlColl)
        for (const TMidiMsg &m : e.Messages)
            if (e.Tick > 0)
                out.push_back("tempo " + std::to_string(e.Tick) + ": " + std::to_string(m.Flags));
    for (const auto &f : *song.TaktArtList)
        out.push_back("meter " + std::to_string(f->beginC) + ": " + std::to_string(f->Meter()));
    for (const auto &k : *song.TuneList)
        out.push_back("key " + std::to_string(k->Tick) + ": " + std::to_string(k->Tonart));
    for (const auto &l : *song.KaraokeList)
        out.push_back("lyric " + std::to_string(l->Tick) + ": " + l->Text);
    std::sort(out.begin(), out.end());
    return out;
}

// What keeps a file from being a Standard MIDI File every program reads:
// a header that miscounts its chunks, a chunk length that does not end at
// the end of its last event, a track chunk without its end-of-track event
// (or with events after it), data bytes of 128 or more, a system-exclusive
// message without its closing F7.
std::vector<std::string> SMFFaults(const TBytes &f)
{
    std::vector<std::string> faults;
    const auto be = [&](std::size_t p, int n) {
        uint32_t v = 0;
        for (int i = 0; i < n; ++i)
            v = v << 8 | f[p + std::size_t(i)];
        return v;
    };
    if (f.size() < 14 || std::string(f.begin(), f.begin() + 4) != "MThd" || be(4, 4) != 6)
        return {"no header chunk of 6 bytes"};
    const uint32_t format = be(8, 2), declared = be(10, 2);
    uint32_t chunks = 0;
    std::size_t pos = 14;
    while (pos < f.size()) {
        if (f.size() - pos < 8 ||
            std::string(f.begin() + std::ptrdiff_t(pos), f.begin() + std::ptrdiff_t(pos + 4)) != "MTrk")
            return {"bytes after the last track chunk"};
        const std::size_t end = pos + 8 + be(pos + 4, 4);
        if (end > f.size())
            return {"chunk length past the end of the file"};
        ++chunks;
        pos += 8;
        bool ended = false;
        uint8_t running = 0;
        const auto varLen = [&]() {
            uint32_t v = 0;
            for (int i = 0; i < 4 && pos < end; ++i) {
                const uint8_t b = f[pos++];
                v = v << 7 | (b & 0x7F);
                if (!(b & 0x80))
                    return v;
            }
            faults.push_back("a variable-length quantity longer than four bytes or cut off");
            return uint32_t(0);
        };
        while (pos < end && faults.empty()) {
            if (ended)
                faults.push_back("an event after the end of track");
            varLen();
            uint8_t status = pos < end ? f[pos] : 0;
            if (status < 0x80) {
                if (!running)
                    faults.push_back("a data byte without a status");
                status = running;
            } else {
                ++pos;
            }
            std::size_t length = 0;
            if (status == 0xFF) {
                const uint8_t type = pos < end ? f[pos++] : 0;
                length = varLen();
                ended = type == 0x2F && length == 0;
            } else if (status == 0xF0 || status == 0xF7) {
                length = varLen();
                if (length == 0 || pos + length > end || f[pos + length - 1] != 0xF7)
                    faults.push_back("a system-exclusive message without its closing F7");
            } else if (status >= 0x80 && status < 0xF0) {
                running = status;
                length = (status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0 ? 1 : 2;
                for (std::size_t i = pos; i < pos + length && i < end; ++i)
                    if (f[i] & 0x80)
                        faults.push_back("a data byte of 128 or more");
            } else {
                faults.push_back("a system message inside a track chunk");
            }
            pos += length;
        }
        if (pos != end)
            faults.push_back("a chunk length that does not end at the end of its last event");
        if (!ended)
            faults.push_back("a track chunk without its end-of-track event");
        pos = end;
    }
    if (chunks != declared)
        faults.push_back("the header counts " + std::to_string(declared) + " track chunks, the file holds " +
                         std::to_string(chunks));
    if (format == 0 && chunks != 1)
        faults.push_back("format 0 with other than one track chunk");
    return faults;
}

TBytes Note(uint32_t delta, uint8_t status, uint8_t key, uint8_t velocity)
{
    return Cat({VarLen(delta), {status, key, velocity}});
}

// A Windows "RMID" file: the MIDI file in the "data" chunk, then the song's
// title and copyright in a "LIST" chunk, every length little-endian.
TBytes Rmid(const TBytes &smf)
{
    const auto le32 = [](TBytes &b, std::size_t v) {
        for (int i = 0; i < 4; ++i)
            b.push_back(uint8_t(v >> (8 * i)));
    };
    TBytes info;
    PutId(info, "LIST");
    le32(info, 4 + 8 + 6);
    PutId(info, "INFO");
    PutId(info, "INAM");
    le32(info, 6);
    info = Cat({info, Text("Song!"), {0}});
    TBytes riff;
    PutId(riff, "RIFF");
    le32(riff, 4 + 8 + smf.size() + info.size());
    PutId(riff, "RMID");
    PutId(riff, "data");
    le32(riff, smf.size());
    return Cat({riff, smf, info});
}

TBytes Melody(uint8_t channel)
{
    const uint8_t on = uint8_t(0x90 | channel), off = uint8_t(0x80 | channel);
    return Cat({Note(0, on, 60, 100), Note(96, off, 60, 0), Note(0, on, 64, 90), Note(96, on, 64, 0)});
}

} // namespace

// Windows writes the song's title into a "LIST" chunk after the MIDI data:
// no MIDI chunk, and no sign of a damaged file.
TEST(ForeignSMF, RmidInfoChunkAfterTheMusicIsNoDamage)
{
    const TImport r(Rmid(Format0(96, Melody(0))));
    EXPECT_TRUE(r.Notes.empty()) << r.Notes.front();
    EXPECT_EQ(r.Song->Track(2)->PartList->First()->Notes->Count(), 3);
}

// A long message goes out in packets: the F0 packet without its closing
// F7, then F7 packets.  Outside a message an F7 packet carries bytes to be
// sent as they are.
TEST(ForeignSMF, SysexPacketsJoinIntoOneMessage)
{
    const TBytes gsReset = {0x41, 0x10, 0x42, 0x12, 0x40, 0x00, 0x7F, 0x00, 0x41, 0xF7};
    struct {
        const char *Name;
        TBytes Events;
        std::vector<std::string> Sysex;
        bool LogsEscape;
    } cases[] = {
        {"two packets",
         Cat({{0x00, 0xF0, 0x04, 0x41, 0x10, 0x42, 0x12}, {0x10, 0xF7, 0x06, 0x40, 0x00, 0x7F, 0x00, 0x41, 0xF7}}),
         {"0: F0 " + Hex(gsReset)},
         false},
        {"three packets, a note between",
         Cat({{0x00, 0xF0, 0x02, 0x41, 0x10},
              {0x05, 0xF7, 0x02, 0x42, 0x12},
              Note(0, 0x90, 60, 100),
              {0x05, 0xF7, 0x06, 0x40, 0x00, 0x7F, 0x00, 0x41, 0xF7}}),
         {"0: F0 " + Hex(gsReset)},
         false},
        {"a whole message escaped", Cat({{0x00, 0xF7, 0x0B, 0xF0}, gsReset}), {"0: F0 " + Hex(gsReset)}, false},
        {"a song position escaped", {0x00, 0xF7, 0x03, 0xF2, 0x00, 0x00}, {}, true},
        {"the last packet missing",
         {0x00, 0xF0, 0x02, 0x41, 0x10, 0x10, 0xF0, 0x02, 0x7E, 0xF7},
         {"0: F0 41 10", "16: F0 7E F7"},
         false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        TImport r(Format0(96, Cat({c.Events, Melody(0)})));
        EXPECT_EQ(SysexOf(*r.Song), c.Sysex);
        EXPECT_EQ(r.Logged("track chunk 1: 1 escaped message (F7) skipped"), c.LogsEscape);
    }
    // Joined, the message goes out whole and closed.
    const TImport r(Format0(96, Cat({cases[0].Events, Melody(0)})));
    EXPECT_EQ(SMFFaults(ExportPlainSMF(*r.Song, 1)), std::vector<std::string>{});
}

TEST(ForeignSMF, TextsInUtf8OrWindows1252)
{
    struct {
        const char *Bytes;
        const char *Text;
    } cases[] = {
        {"Gr\xC3\xBC\xC3\x9F"
         "e",
         "Grüße"}, // UTF-8
        {"Gr\xFC\xDF"
         "e",
         "Grüße"}, // Windows-1252
        {"\xE2\x80\x9C"
         "Caf\xC3\xA9\xE2\x80\x9D",
         "“Café”"}, // UTF-8 signs the code page holds
        {"\x93"
         "Caf\xE9\x94",
         "“Café”"},          // and in the code page
        {"caf\xC3", "cafÃ"}, // cut-off UTF-8 is no UTF-8
        // UTF-8 of signs the code page lacks stays as the bytes were, so
        // that an export writes them again unchanged.
        {"\xD0\x9B\xD0\xB0", "Ð›Ð°"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(ForeignTextToUtf8(c.Bytes), c.Text);
    }
    // Lyrics, texts, song title and track names of a file from a notation
    // program that writes UTF-8.
    const TBytes title = Text("Gr\xC3\xBC\xC3\x9F"
                              "e");
    const TBytes word = Text("sch\xC3\xB6n");
    TBytes file = Header(1, 2, 480);
    AddTrack(file, Cat({Meta(0, 0x03, title),
                        Meta(0, 0x06,
                             Text("Stra\xC3\x9F"
                                  "e")),
                        EndOfTrack()}));
    // The text stands after the notes: one at tick 0 tells about the file.
    AddTrack(file, Cat({Meta(0, 0x03, Text("Fl\xC3\xB6te")), Meta(0, 0x05, word), Melody(0), Meta(0, 0x01, word),
                        EndOfTrack()}));
    const TImport r(file);
    EXPECT_EQ(r.Song->Track(3)->TrackName, "Flöte");
    EXPECT_EQ(r.Song->KaraokeList->First()->Text, "schön");
    EXPECT_EQ(r.Song->ChordList->First()->Text, "schön");
    ASSERT_EQ(r.Song->MetaEvents->Count(), 2);
    EXPECT_EQ(r.Song->MetaEvents->Items(0)->GetText(), "Grüße");
    EXPECT_EQ(r.Song->MetaEvents->Items(1)->GetText(), "Straße");
}

// Some programs place the end of a track far beyond its music; the song
// ends after the music and the user hears of it.
TEST(ForeignSMF, EndOfTrackFarBeyondTheMusic)
{
    for (uint32_t delta : {0x00FFFFFFu, 0x0FFFFFFFu}) {
        SCOPED_TRACE(delta);
        TBytes file = Header(0, 1, 96);
        AddTrack(file, Cat({Melody(0), VarLen(delta), {0xFF, 0x2F, 0x00}}));
        const TImport r(file);
        const TPart &part = *r.Song->Track(2)->PartList->First();
        EXPECT_EQ(part.Notes->Count(), 3);
        EXPECT_EQ(part.PartEnd, 4 * 96 - 1);
        ASSERT_EQ(r.Notes.size(), 1u);
        EXPECT_EQ(r.Notes[0], "the end of track 2 lies beyond bar 9999; the track ends after its last event");
    }
}

// A track chunk counted too long by its writer: its stated end lies inside
// the next chunk, or past the end of the file.  The track after it is read.
TEST(ForeignSMF, ChunkLengthPastItsEndOfTrack)
{
    for (int64_t over : {3, 8, 1000}) {
        SCOPED_TRACE(over);
        TBytes file = Header(1, 2, 96);
        const TBytes first = Cat({Melody(0), EndOfTrack()});
        AddTrack(file, first, int64_t(first.size()) + over);
        AddTrack(file, Cat({Melody(1), EndOfTrack()}));
        const TImport r(file);
        ASSERT_FALSE(r.Song->Track(3)->PartList->Empty());
        EXPECT_EQ(r.Song->Track(3)->MidiChannel, 1);
        EXPECT_EQ(r.Song->Track(3)->PartList->First()->Notes->Count(), 3);
        EXPECT_EQ(r.Notes,
                  std::vector<std::string>{
                      "the length of track chunk 1 runs past its end of track; the next chunk was read after it"});
    }
}

namespace {

TBytes RunningStatusAcrossMetaAndSysex()
{
    // Players keep the running status across meta and system-exclusive
    // events, and some programs rely on it.
    return Format0(96, Cat({{0x00, 0x90, 60, 100},
                            {0x00, 62, 100},
                            Meta(0, 0x01, Text("x")),
                            {0x60, 60, 0},
                            {0x00, 0xF0, 0x02, 0x01, 0xF7},
                            {0x00, 62, 0}}));
}

TBytes AllSixteenChannels()
{
    TBytes events;
    for (uint8_t ch = 0; ch < 16; ++ch)
        events = Cat({events, {0x00, uint8_t(0xC0 | ch), ch}, Note(0, uint8_t(0x90 | ch), uint8_t(40 + ch), 100)});
    for (uint8_t ch = 0; ch < 16; ++ch)
        events = Cat({events, Note(ch == 0 ? 96 : 0, uint8_t(0x80 | ch), uint8_t(40 + ch), 0)});
    return Format0(96, events);
}

// A conductor chunk of tempo, meters and key, then tracks each of which
// repeats the tempo at tick 0, as notation programs write them.
TBytes ConductorFile(uint16_t division)
{
    const uint32_t q = division;
    TBytes file = Header(1, 4, division);
    AddTrack(file, Cat({Meta(0, 0x03, Text("Title")), Meta(0, 0x51, {0x07, 0xA1, 0x20}), Meta(0, 0x58, {3, 2, 24, 8}),
                        Meta(0, 0x59, {0xFE, 1}), Meta(6 * q, 0x58, {6, 3, 24, 8}),
                        Meta(6 * q, 0x51, {0x09, 0x27, 0xC0}), EndOfTrack()}));
    AddTrack(file, Cat({Meta(0, 0x03, Text("Piano")), Meta(0, 0x51, {0x07, 0xA1, 0x20}), Note(0, 0x90, 60, 100),
                        Note(q, 0x80, 60, 0), Note(5 * q, 0x90, 67, 80), Note(q / 2, 0x90, 67, 0), EndOfTrack()}));
    AddTrack(file, {}); // an empty chunk: some programs write one for an unused staff
    AddTrack(file, Cat({Meta(0, 0x03, Text("Drums")), Meta(0, 0x51, {0x07, 0xA1, 0x20}), Note(q, 0x99, 36, 100),
                        Note(q / 8, 0x89, 36, 0), Note(q, 0x99, 38, 100), Note(0, 0x99, 38, 0), EndOfTrack()}));
    return file;
}

TBytes KaraokeFile()
{
    TBytes file = Header(1, 3, 120);
    AddTrack(file, Cat({Meta(0, 0x01, Text("@KMIDI KARAOKE FILE")), Meta(0, 0x51, {0x07, 0xA1, 0x20}), EndOfTrack()}));
    AddTrack(file, Cat({Meta(0, 0x03, Text("Words")), Meta(0, 0x01, Text("@LGERM")), Meta(0, 0x01, Text("@TDer Mond")),
                        Meta(0, 0x01, Text("\\Der ")), Meta(120, 0x01, Text("Mond ")), Meta(120, 0x01, Text("/ist ")),
                        Meta(120, 0x01, Text("auf\xE9")), EndOfTrack()}));
    AddTrack(file, Cat({Melody(0), Melody(0), EndOfTrack()}));
    return file;
}

} // namespace

// Files as other programs write them read as their shape says, export in
// both formats to files any program reads, and those read back with the
// same music.
TEST(ForeignSMF, ForeignShapesExportToValidFilesWithTheSameMusic)
{
    struct {
        const char *Name;
        TBytes File;
        bool Karaoke;
        std::size_t Events; // sysex, notes and programs, tempos, meters and keys, lyrics
    } cases[] = {
        {"running status across meta and sysex", RunningStatusAcrossMetaAndSysex(), false, 1 + 4 + 3},
        {"format 0 on all 16 channels", AllSixteenChannels(), false, 16 * 3 + 3},
        {"conductor and tracks, 960 per quarter", ConductorFile(960), false, 8 + 2 + 2 + 1},
        {"conductor and tracks, 24 per quarter", ConductorFile(24), false, 8 + 2 + 2 + 1},
        {"conductor and tracks, 1920 per quarter", ConductorFile(1920), false, 8 + 2 + 2 + 1},
        {"karaoke with @ headers and line marks", KaraokeFile(), true, 8 + 3 + 7},
        {"RMID with an information chunk", Rmid(Format0(96, Melody(3))), false, 4 + 3},
        {"sysex in packets", Format0(96, Cat({{0x00, 0xF0, 0x01, 0x7E, 0x00, 0xF7, 0x02, 0x7F, 0xF7}, Melody(0)})),
         false, 1 + 4 + 3},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        const TImport source(c.File, c.Karaoke);
        EXPECT_TRUE(source.Notes.empty());
        const std::vector<std::string> music = Music(*source.Song);
        EXPECT_EQ(music.size(), c.Events);
        for (int format : {0, 1}) {
            SCOPED_TRACE("written as format " + std::to_string(format));
            const TBytes exported = ExportPlainSMF(*source.Song, format);
            EXPECT_EQ(SMFFaults(exported), std::vector<std::string>{});
            const TImport again(exported);
            EXPECT_EQ(Music(*again.Song), music);
        }
    }
}

} // namespace foreign_smf_test

// A MIDI file read into a song, written and read again keeps every event at
// its tick, and the second song writes the same bytes as the first.
#include "PlainSMFExport.h"
#include "SMFBytes.h"
#include "SMFChannelEvents.h"
#include "SMFTrackChunk.h"
#include "SongFixture.h"

#include "song/TPart.h"
#include "song/TTapeSong.h"
#include "song/TTonartListe.h"
#include "songfiles/TSMFReader.h"
#include "songfiles/TSaveSMFObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>

namespace smf_round_trip_test {

using namespace smf;

namespace {

constexpr uint32_t NoKey = UINT32_MAX;

std::string Hex(const uint8_t *p, std::size_t n)
{
    std::string s;
    char b[4];
    for (std::size_t i = 0; i < n; ++i) {
        std::snprintf(b, sizeof b, " %02X", p[i]);
        s += b;
    }
    return s;
}

std::string Line(const char *kind, int32_t tick, const std::string &rest)
{
    return std::string(kind) + " " + std::to_string(tick) + rest;
}

// Every event of the song as a line: channel events by channel, sysex and
// the song-wide lists by tick.
std::vector<std::string> Events(const TTapeSong &song)
{
    std::vector<std::string> out;
    for (int n = 2; n <= TrackSlotCount; ++n) {
        const TTrackHeader &t = *song.Track(n);
        for (const auto &part : *t.PartList) {
            const std::string ch = " ch" + std::to_string(t.MidiChannel);
            for (const TMidiCounterColl *list : {static_cast<const TMidiCounterColl *>(part->Notes.get()),
                                                 static_cast<const TMidiCounterColl *>(part->Ctrls.get())})
                for (const auto &e : *list)
                    for (const TMidiMsg &m : e.Messages) {
                        const uint8_t bytes[] = {m.Status, m.Data1, m.Data2};
                        out.push_back(Line("msg", part->PartStart + e.Tick, ch + Hex(bytes, 3)));
                    }
            for (const auto &s : *part->Sysex)
                out.push_back(Line("sysex", part->PartStart + s->Tick, Hex(s->Msg.Bytes.data(), s->Msg.Bytes.size())));
        }
    }
    for (const auto &s : *song.SysExColl)
        out.push_back(Line("sysex", s->Tick, Hex(s->Msg.Bytes.data(), s->Msg.Bytes.size())));
    for (const auto &e : *song.GlobalCtrlColl)
        for (const TMidiMsg &m : e.Messages)
            out.push_back(Line("tempo", e.Tick, " " + std::to_string(m.Flags)));
    for (const auto &f : *song.TaktArtList)
        out.push_back(Line("meter", f->beginC, " " + std::to_string(f->Meter())));
    for (const auto &k : *song.TuneList)
        out.push_back(Line("key", k->Tick, " " + std::to_string(k->BarNr) + " " + std::to_string(k->Tonart)));
    for (const auto &l : *song.KaraokeList)
        out.push_back(Line("lyric", l->Tick, " " + l->Text));
    for (const auto &c : *song.ChordList)
        out.push_back(Line("chord", c->Tick, " " + c->Text));
    for (const auto &m : *song.MetaEvents)
        out.push_back(Line("meta", m->Tick, " " + std::to_string(m->MetaType) + Hex(m->Data.data(), m->Data.size())));
    std::sort(out.begin(), out.end());
    return out;
}

std::unique_ptr<TTapeSong> Import(const TBytes &file, const TTestDefaults &defaults)
{
    auto song = std::make_unique<TTapeSong>("round trip");
    TSMFReader reader(*song, TSMFReadOptions{}, {}, nullptr, const_cast<TTestDefaults &>(defaults).Get());
    reader.ReadFromBytes(file.data(), file.size(), "round.mid");
    return song;
}

TBytes Export(TTapeSong &song, int format) { return ExportPlainSMF(song, format); }

TBytes Conductor(uint32_t q)
{
    return Cat({Meta(0, 0x51, {0x07, 0xA1, 0x20}), Meta(0, 0x58, {3, 2, 24, 8}), Meta(0, 0x59, {0x02, 0}),
                Meta(0, 0x06, Text("Intro")), Meta(0, 0x02, Text("(c) Melvado")), Meta(q, 0x05, Text("Hal")),
                Meta(q, 0x05, Text("lo")), Meta(0, 0x01, Text("hello")), Meta(0, 0x07, Text("cue")),
                Meta(q, 0x7F, {0x43, 0x7B, 0x01, 0x31, 0x00, 0x7F, 0x00}), Meta(4 * q, 0x51, {0x06, 0x1A, 0x80}),
                Meta(4 * q, 0x58, {6, 3, 24, 8}), Meta(12 * q, 0x59, {0xFD, 0})});
}

TBytes Piano(uint32_t q)
{
    return Cat({{0x00, 0xB0, 0x00, 0x01},
                {0x00, 0xC0, 0x05},
                {0x00, 0xB0, 0x07, 100},
                {0x00, 0x90, 60, 100},
                VarLen(q),
                {0x80, 60, 64},
                {0x00, 0x90, 64, 90},
                VarLen(q / 2),
                {0x90, 64, 0},
                {0x00, 0xE0, 0x10, 0x50},
                {0x00, 0xD0, 0x30},
                VarLen(q),
                {0xA0, 67, 20},
                {0x00, 0xB0, 10, 30},
                {0x00, 0x90, 67, 80},
                VarLen(3 * q),
                {0x80, 67, 0}});
}

TBytes Drums(uint32_t q)
{
    return Cat({VarLen(q),
                {0x99, 36, 120},
                VarLen(q / 4),
                {0x89, 36, 0},
                VarLen(q),
                {0x99, 38, 100},
                VarLen(q / 4),
                {0x89, 38, 0}});
}

TBytes Strings(uint32_t q)
{
    return Cat({{0x00, 0xF0, 0x05, 0x7E, 0x7F, 0x09, 0x01, 0xF7},
                VarLen(2 * q),
                {0x91, 50, 70},
                VarLen(5 * q),
                {0x81, 50, 10}});
}

TBytes SourceFile(int format, uint16_t division)
{
    const uint32_t q = division;
    if (format == 0) {
        // One chunk: the parts one after another, joined at their deltas.
        TBytes file = Header(0, 1, division);
        AddTrack(file, Cat({Conductor(q), Piano(q), Drums(q), Strings(q), EndOfTrack()}));
        return file;
    }
    TBytes file = Header(1, 4, division);
    AddTrack(file, Cat({Conductor(q), EndOfTrack()}));
    AddTrack(file, Cat({Piano(q), EndOfTrack()}));
    AddTrack(file, Cat({Drums(q), EndOfTrack()}));
    AddTrack(file, Cat({Strings(q), EndOfTrack()}));
    return file;
}

} // namespace

TEST(SMFRoundTrip, EveryEventSurvivesExportAndImport)
{
    TResolutionGuard guard;
    TTestDefaults defaults;
    for (int format : {0, 1})
        for (uint16_t division : {96, 120, 192, 384, 480, 960}) {
            SCOPED_TRACE("format " + std::to_string(format) + " division " + std::to_string(division));
            auto first = Import(SourceFile(format, division), defaults);
            const std::vector<std::string> events = Events(*first);
            ASSERT_GT(events.size(), 30u);
            const TBytes exported = Export(*first, format);
            auto second = Import(exported, defaults);
            EXPECT_EQ(Events(*second), events);
            EXPECT_EQ(Export(*second, format), exported);
        }
}

namespace {

// The messages of one channel and kind in file order, with their ticks.
std::vector<std::pair<uint32_t, std::string>> MessagesOfChannel(const TBytes &file, uint8_t channel, uint8_t kind)
{
    std::vector<std::pair<uint32_t, std::string>> out;
    for (const TChannelEvent &e : ChannelEventsOf(file))
        if (e.Channel() == channel && e.Kind() == kind) {
            const uint8_t bytes[] = {e.Status, e.Data1, e.Data2};
            out.emplace_back(e.Tick, Hex(bytes, kind == 0xC0 || kind == 0xD0 ? 2 : 3));
        }
    return out;
}

TBytes NoteEvents(uint8_t key) { return {0x00, 0x90, key, 100, 0x60, 0x80, key, 64}; }

// A file of one format-0 chunk whose length runs past the end of the file.
TBytes CutOff(const TBytes &events)
{
    TBytes file = Header(0, 1, 96);
    AddTrack(file, events, int64_t(events.size()) + 40);
    return file;
}

// A format-1 file of the given track chunks, each with its end-of-track.
TBytes Format1(std::initializer_list<TBytes> chunks)
{
    TBytes file = Header(1, uint16_t(chunks.size()), 96);
    for (const TBytes &events : chunks)
        AddTrack(file, Cat({events, EndOfTrack()}));
    return file;
}

} // namespace

TEST(SMFRoundTrip, ControllersOfOneTickKeepTheirFileOrder)
{
    // The controllers of one tick are sequences: a parameter number, then
    // the value for it; a reset, then the new values; the last of equal
    // numbers counts.  Read and written again, each stays whole.
    TResolutionGuard guard;
    TTestDefaults defaults;
    const std::vector<std::vector<uint8_t>> sequences[] = {
        // pitch-bend range 12, then the parameter number reset
        {{101, 0}, {100, 0}, {6, 12}, {38, 0}, {101, 127}, {100, 127}},
        // two parameters of the same high number, each set and then the reset
        {{99, 1}, {98, 8}, {6, 64}, {99, 1}, {98, 9}, {6, 70}, {99, 127}, {98, 127}},
        // reset first, then volume, pan and a volume again
        {{121, 0}, {7, 100}, {10, 64}, {7, 90}, {7, 100}},
        // the same message twice is two steps
        {{7, 50}, {7, 50}, {11, 127}, {7, 50}},
    };
    TSmfTrackChunk conductor;
    conductor.Tempo(0, 500000);
    std::vector<TSmfTrackChunk> chunks{conductor};
    for (uint8_t channel = 0; channel < std::size(sequences); ++channel) {
        TSmfTrackChunk chunk;
        for (const std::vector<uint8_t> &c : sequences[channel])
            chunk.Add(96, {uint8_t(0xB0 | channel), c[0], c[1]});
        chunks.push_back(chunk.Note(channel, 96, 60, 96));
    }
    const TBytes file = SmfFormat1(chunks, 96);
    auto song = Import(file, defaults);
    for (int format : {0, 1}) {
        SCOPED_TRACE(format);
        const TBytes exported = Export(*song, format);
        for (uint8_t channel = 0; channel < std::size(sequences); ++channel)
            EXPECT_EQ(MessagesOfChannel(exported, channel, 0xB0), MessagesOfChannel(file, channel, 0xB0))
                << "channel " << int(channel);
        EXPECT_EQ(Export(*Import(exported, defaults), format), exported);
    }
}

TEST(SMFRoundTrip, InstrumentOfTheFirstNoteStaysBeforeIt)
{
    // A program change, its bank select and controllers at the tick of a
    // track's first note, or before it in the file, are read at that tick
    // and written before the note.
    TResolutionGuard guard;
    TTestDefaults defaults;
    struct TCase {
        const char *Name;
        TBytes File;
    };
    auto bass = [](uint32_t at) {
        TSmfTrackChunk c;
        c.Add(at, {0xB1, 0, 0}).Add(at, {0xB1, 32, 0}).Add(at, {0xC1, 33});
        return c.Note(1, at, 40, 96);
    };
    // Every channel: 64 controllers and a program change at the tick of
    // its first note, in one chunk.
    auto crowded = [] {
        TSmfTrackChunk c;
        for (uint8_t channel = 0; channel < 16; ++channel) {
            for (uint8_t number = 0; number < 64; ++number)
                c.Add(192, {uint8_t(0xB0 | channel), number, uint8_t((number * 3 + channel) & 0x7F)});
            c.Add(192, {uint8_t(0xC0 | channel), uint8_t(channel + 1)});
            c.Note(channel, 192, uint8_t(48 + channel), 96);
        }
        return c;
    };
    TSmfTrackChunk conductor;
    conductor.Tempo(0, 500000);
    const TCase cases[] = {
        {"bank select and program at the bass note's tick", SmfFormat1({conductor, bass(192)}, 192)},
        {"the same four bars later", SmfFormat1({conductor, bass(3072)}, 192)},
        {"64 controllers and a program on every channel, format 1", SmfFormat1({conductor, crowded()}, 192)},
        {"the same in one chunk", Format0(192, Cat({crowded().Bytes()}))},
    };
    for (const TCase &c : cases) {
        auto song = Import(c.File, defaults);
        for (int format : {0, 1}) {
            SCOPED_TRACE(std::string(c.Name) + ", written as format " + std::to_string(format));
            const TBytes exported = Export(*song, format);
            for (uint8_t channel = 0; channel < 16; ++channel) {
                for (uint8_t kind : {0xB0, 0xC0})
                    EXPECT_EQ(MessagesOfChannel(exported, channel, kind), MessagesOfChannel(c.File, channel, kind));
                // Nothing of the channel comes after its first note-on at
                // that note's tick.
                const std::vector<TChannelEvent> events = ChannelEventsOf(exported);
                const auto firstOn = std::find_if(events.begin(), events.end(), [&](const TChannelEvent &e) {
                    return e.Channel() == channel && e.IsNoteOn();
                });
                EXPECT_TRUE(std::none_of(firstOn, events.end(), [&](const TChannelEvent &e) {
                    return e.Channel() == channel && !e.IsNoteOn() && !e.IsNoteOff() && e.Tick == firstOn->Tick;
                })) << "channel " << int(channel);
            }
        }
    }
}

TEST(SMFRoundTrip, OneTickNoteFollowedByItsKeySurvivesExportAndImport)
{
    TResolutionGuard guard;
    TTestDefaults defaults;
    // Chords of an accompaniment, the bass note struck again right after a
    // note one tick long.
    const TBytes file = Format0(96, Cat({Meta(0, 0x51, {0x07, 0xA1, 0x20}),
                                         {0x00, 0x90, 36, 100, 0x00, 0x90, 60, 80, 0x01, 0x80, 36, 0},
                                         {0x00, 0x90, 36, 70, 0x5F, 0x80, 36, 0, 0x00, 0x80, 60, 0}}));
    for (int format : {0, 1}) {
        SCOPED_TRACE(format);
        auto first = Import(file, defaults);
        const std::vector<std::string> events = Events(*first);
        EXPECT_EQ(std::count(events.begin(), events.end(), "msg 2 ch0 90 24 46"), 1);
        const TBytes exported = Export(*first, format);
        auto second = Import(exported, defaults);
        EXPECT_EQ(Events(*second), events);
        EXPECT_EQ(Export(*second, format), exported);
    }
}

TEST(SMFRoundTrip, ReStruckNotesKeepTheirLengthsInTheExport)
{
    // A song holds one event of a key per tick: a note whose note-off
    // falls on the next strike of its key is read a tick shorter, and a
    // note one tick long struck again at once has its second note a tick
    // later.  The export gives the first back as the file had it; a note
    // that the file ends a tick before the next strike keeps that end.
    TResolutionGuard guard;
    TTestDefaults defaults;
    constexpr uint16_t q = 192;
    constexpr uint8_t channel = 15;
    constexpr uint32_t beat13 = 12 * q;
    TSmfTrackChunk conductor;
    conductor.Tempo(0, 500000);
    TSmfTrackChunk strings;
    strings.Note(channel, 0, 50, q).Note(channel, q, 50, q).Note(channel, 2 * q, 50, q / 2); // struck three times
    strings.Note(channel, 0, 52, q / 2).Note(channel, q / 2 + 1, 52, q);                   // a tick apart
    strings.Note(channel, 4 * q, 55, 3).Note(channel, 4 * q + 3, 55, q);                    // after a short note
    strings.Note(channel, beat13, 50, 1).Note(channel, beat13 + 1, 50, q);                 // after a one-tick note
    const TBytes file = SmfFormat1({conductor, strings}, q);
    std::vector<TPairedNote> expected = PairedNotesOf(file);
    for (TPairedNote &n : expected) {
        if (n.Start == beat13 + 1)
            n = {channel, 50, beat13 + 2, q - 1};
    }
    std::sort(expected.begin(), expected.end());
    for (int format : {0, 1}) {
        SCOPED_TRACE(format);
        auto first = Import(file, defaults);
        const TBytes exported = Export(*first, format);
        std::vector<TPairedNote> notes = PairedNotesOf(exported);
        std::sort(notes.begin(), notes.end());
        EXPECT_EQ(notes, expected);
        auto second = Import(exported, defaults);
        EXPECT_EQ(Events(*second), Events(*first));
        EXPECT_EQ(Export(*second, format), exported);
    }
}

// A key signature a beat into the first bar (after a beat of set-up
// messages) is the song's key and goes out again at its tick, not at 0.
TEST(SMFRoundTrip, SongKeyKeepsItsTickInTheFirstBar)
{
    TResolutionGuard guard;
    TTestDefaults defaults;
    constexpr uint16_t q = 192;
    struct {
        const char *Name;
        uint32_t ConductorKeyTick, MelodyKeyTick;
        int32_t SongKeyTick;
    } cases[] = {
        {"at tick 0", 0, NoKey, 0},
        {"a beat in", q, NoKey, q},
        {"a beat in, the same key at 0 in the melody's chunk", q, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        TSmfTrackChunk conductor;
        conductor.Tempo(0, 500000).Meta(0, 0x58, {4, 2, 24, 8}).Meta(c.ConductorKeyTick, 0x59, {0xFF, 0});
        TSmfTrackChunk melody;
        melody.Note(0, 0, 65, q).Note(0, q, 70, q);
        if (c.MelodyKeyTick != NoKey)
            melody.Meta(c.MelodyKeyTick, 0x59, {0xFF, 0});
        auto first = Import(SmfFormat1({conductor, melody}, q), defaults);
        ASSERT_EQ(first->TuneList->Count(), 1);
        EXPECT_EQ(first->TuneList->Items(0)->Tick, c.SongKeyTick);
        EXPECT_EQ(first->TuneList->GetSongKey(), KeyFromAccidentals(0xFF));
        for (int format : {0, 1}) {
            SCOPED_TRACE(format);
            const TBytes exported = Export(*first, format);
            auto second = Import(exported, defaults);
            EXPECT_EQ(Events(*second), Events(*first));
        }
    }
}

TEST(SMFRoundTrip, WhatTheReaderMendsExportsTheSameBytesAgain)
{
    TResolutionGuard guard;
    TTestDefaults defaults;
    const uint32_t bar = 4 * 96;
    struct {
        const char *Name;
        TBytes File;
    } cases[] = {
        {"one controller and pitch wheel of its number at a tick",
         Format0(96, {0x00, 0xB0, 7, 100, 0x00, 0xE0, 7, 64, 0x00, 0xB0, 7, 20, 0x00, 0xE0, 7, 0})},
        {"note-on cut off at the end", CutOff({0x00, 0x90, 60, 100, 0x10, 0x90, 62})},
        {"unpaired note-on last in a cut chunk", CutOff({0x00, 0x90, 60, 100, 0x30, 0x80, 60, 0, 0x10, 0x90, 64, 80})},
        {"unpaired note-on on the last tick of a bar", CutOff(Cat({VarLen(bar - 1), {0x90, 60, 100}}))},
        {"unpaired note-on on the first tick of a bar", CutOff(Cat({VarLen(bar), {0x90, 60, 100}}))},
        {"unpaired note-on a step before a bar line", CutOff(Cat({VarLen(bar - 6), {0x90, 60, 100}}))},
        {"unpaired note-on last in a whole chunk", Format0(96, Cat({VarLen(bar - 1), {0x90, 60, 100}}))},
        {"an instrument name, which a format-1 export moves to the conductor chunk",
         Format1({Meta(0, 0x51, {0x07, 0xA1, 0x20}), Cat({Meta(0, 0x04, Text("Piano")), NoteEvents(60)})})},
        {"an instrument name after a drum note of its tick",
         Format0(96, Cat({{0x00, 0x99, 36, 100}, Meta(0, 0x04, Text("Drums")), {0x60, 0x89, 36, 0}}))},
        {"no channel message", Format0(96, Meta(0, 0x05, Text("la")))},
        {"no track chunk", Header(1, 1, 96)},
        {"a lone note-off at tick 0 as a note-on of velocity 0",
         Format0(96, {0x00, 0x90, 60, 0, 0x00, 0xB0, 7, 100, 0x60, 0x90, 62, 90, 0x60, 0x80, 62, 0})},
        {"only a lone note-off at tick 0", Format0(96, {0x00, 0x80, 60, 64})},
        {"system-exclusive messages alone", Format0(96, Cat({VarLen(400), {0xF0, 0x03, 0x43, 0x10, 0xF7}}))},
        {"a text event with NULs around a variant mark",
         Format0(96, Cat({Meta(0, 0x01, {'x', 0, 0, '@', 'y'}), NoteEvents(60)}))},
        {"a format-0 file whose second chunk ends a note at the tick it starts",
         [] {
             TBytes file = Header(0, 2, 96);
             AddTrack(file, Cat({{0x60, 0x90, 60, 100}, VarLen(96 * 8), {0x90, 64, 100, 0x60, 0x80, 64, 0}}));
             AddTrack(file, {0x60, 0x80, 60, 0});
             return file;
         }()},
        {"a format-0 sysex inside a track that starts after bar 2",
         Format0(96, Cat({VarLen(3 * 384), {0x90, 60, 100, 0x30, 0xF0, 0x03, 0x43, 0x10, 0xF7, 0x30, 0x80, 60, 0}}))},
        {"a key change at bar 2 of a 6/8 song",
         Format0(96, Cat({Meta(0, 0x58, {6, 3, 24, 8}), Meta(0, 0x59, {0, 0}), Meta(6 * 48, 0x59, {2, 0}),
                          NoteEvents(60)}))},
        {"system-exclusive messages after an instrument name",
         Format0(96, Cat({Meta(0, 0x04, Text("Pad")), {0x00, 0xF0, 0x03, 0x43, 0x10, 0xF7}}))},
        {"a text that exports to nothing before another of its tick",
         Format0(96, Cat({Meta(0, 0x05, Text("la")), Meta(0, 0x01, Text("@KMIDI")), Meta(0, 0x01, Text("x")),
                          Meta(0, 0x03, Text("Song")), NoteEvents(60)}))},
        {"an @-text and an empty text at tick 0 of a file without a note",
         Format0(96, Cat({Meta(0, 0x05, Text("la")), Meta(0, 0x01, Text("@KMIDI")), Meta(0, 0x01, {}),
                          Meta(0, 0x03, Text("Song")), {0x00, 0xA0, 60, 16}}))},
        {"a karaoke file's title text at tick 0 before its first note",
         Format0(96, Cat({Meta(0, 0x01, Text("@KMIDI KARAOKE FILE")), Meta(0, 0x01, Text("Title")),
                          Meta(0, 0x03, Text("Song")), Meta(96, 0x05, Text("la")), VarLen(0), {0x90, 60, 100},
                          VarLen(96), {0x80, 60, 64}}))},
        {"a chord name and a text at tick 0 before the first note",
         Format0(96, Cat({Meta(0, 0x01, Text("Created by Melvado")), Meta(0, 0x01, Text("Am7")),
                          Meta(0, 0x03, Text("Song")), VarLen(384), {0x90, 60, 100}, VarLen(96), {0x80, 60, 64}}))},
        {"note-off and note-on of a key at one tick", Format0(96, {0x00, 0x80, 60, 0, 0x00, 0x90, 60, 100})},
        {"XF chord bodies too short for a chord",
         Format0(96, Cat({Meta(0, 0x7F, {0x43, 0x7B, 0x01, 0}), Meta(0, 0x7F, {0x43, 0x7B, 0x01, 'A', 0xE4}),
                          Meta(0, 0x7F, {0x43, 0x7B, 0x01, 'C', 'm', '7'}), NoteEvents(60)}))},
    };
    for (const auto &c : cases)
        for (int format : {0, 1}) {
            SCOPED_TRACE(std::string(c.Name) + ", format " + std::to_string(format));
            const TBytes first = Export(*Import(c.File, defaults), format);
            const TBytes second = Export(*Import(first, defaults), format);
            EXPECT_EQ(Hex(second.data(), second.size()), Hex(first.data(), first.size()));
        }
}

namespace {

// A track chunk's events by absolute file tick; events of one tick keep the
// order they were given in.
struct TTimed {
    uint32_t Tick;
    TBytes Bytes; // status and data, without the delta
};

TBytes ChunkOf(std::vector<TTimed> events)
{
    std::stable_sort(events.begin(), events.end(), [](const TTimed &a, const TTimed &b) { return a.Tick < b.Tick; });
    TBytes out;
    uint32_t last = 0;
    for (const TTimed &e : events) {
        out = Cat({out, VarLen(e.Tick - last), e.Bytes});
        last = e.Tick;
    }
    return Cat({out, EndOfTrack()});
}

TBytes MetaBody(uint8_t type, const TBytes &body) { return Cat({{0xFF, type}, VarLen(uint32_t(body.size())), body}); }
TBytes MetaText(uint8_t type, const std::string &text) { return MetaBody(type, Text(text)); }
TBytes Tempo(uint32_t micros) { return MetaBody(0x51, {uint8_t(micros >> 16), uint8_t(micros >> 8), uint8_t(micros)}); }
TBytes TimeSignature(uint8_t n, uint8_t e) { return MetaBody(0x58, {n, e, 24, 8}); }
TBytes KeySignature(int8_t accidentals, uint8_t minor) { return MetaBody(0x59, {uint8_t(accidentals), minor}); }

void AddNote(std::vector<TTimed> &events, uint32_t tick, uint32_t length, uint8_t channel, uint8_t key,
             uint8_t velocity)
{
    events.push_back({tick, {uint8_t(0x90 | channel), key, velocity}});
    // Many files end their notes with a note-on of velocity 0.
    events.push_back({tick + length, {uint8_t(0x90 | channel), key, 0}});
}

// The meters of the song below: bars 1-8 4/4, 9-12 3/4, 13-14 6/8, then 4/4.
struct TSongBars {
    uint32_t Quarter;
    uint32_t BarTick(int bar) const // bar from 1
    {
        uint32_t t = 0;
        for (int b = 1; b < bar; ++b)
            t += BarLength(b);
        return t;
    }
    uint32_t BarLength(int bar) const
    {
        if (bar >= 9 && bar <= 12)
            return 3 * Quarter;
        if (bar == 13 || bar == 14)
            return 3 * Quarter;
        return 4 * Quarter;
    }
};
constexpr int SongBarCount = 20;

std::vector<TTimed> ConductorEvents(const TSongBars &s)
{
    return {
        {0, MetaText(0x03, "Evening Song")},
        {0, MetaText(0x02, "(c) 2026 Melvado")},
        {0, Tempo(500000)},
        {0, TimeSignature(4, 2)},
        {0, KeySignature(1, 0)},
        {0, MetaText(0x06, "Intro")},
        {s.BarTick(5), MetaText(0x06, "Verse")},
        {s.BarTick(5) - s.Quarter, Tempo(520000)},
        {s.BarTick(9), TimeSignature(3, 2)},
        {s.BarTick(9), Tempo(600000)},
        {s.BarTick(9), KeySignature(-2, 0)},
        {s.BarTick(9), MetaText(0x06, "Waltz")},
        {s.BarTick(11) + s.Quarter, Tempo(580000)},
        {s.BarTick(13), TimeSignature(6, 3)},
        {s.BarTick(13), KeySignature(3, 1)},
        {s.BarTick(15), TimeSignature(4, 2)},
        {s.BarTick(15), Tempo(500000)},
        {s.BarTick(15), KeySignature(1, 0)},
        {s.BarTick(15), MetaText(0x07, "back home")},
        {s.BarTick(19), MetaText(0x06, "Ending")},
        {s.BarTick(20) - s.Quarter / 2, Tempo(750000)},
    };
}

std::vector<TTimed> PianoEvents(const TSongBars &s)
{
    std::vector<TTimed> e = {
        {0, {0xF0, 0x05, 0x7E, 0x7F, 0x09, 0x01, 0xF7}}, // GM reset
        {0, MetaText(0x03, "Piano")},
        {0, {0xB0, 0, 0}},
        {0, {0xB0, 32, 0}},
        {0, {0xC0, 0}},
        {0, {0xB0, 7, 100}},
        {0, {0xB0, 10, 64}},
    };
    for (int bar = 1; bar <= SongBarCount; ++bar) {
        const uint32_t t = s.BarTick(bar);
        const uint8_t root = uint8_t(55 + bar % 5);
        for (uint8_t key : {root, uint8_t(root + 4), uint8_t(root + 7)})
            AddNote(e, t, s.BarLength(bar) - s.Quarter / 4, 0, key, uint8_t(70 + bar));
        e.push_back({t, {0xB0, 64, 127}});
        e.push_back({t + s.BarLength(bar) - 1, {0xB0, 64, 0}});
    }
    e.push_back({s.BarTick(6) + s.Quarter, {0xE0, 0x00, 0x50}});
    e.push_back({s.BarTick(6) + 2 * s.Quarter, {0xE0, 0x00, 0x40}});
    return e;
}

std::vector<TTimed> DrumEvents(const TSongBars &s)
{
    std::vector<TTimed> e = {{0, MetaText(0x03, "Drums")}, {0, {0xC9, 0}}, {0, {0xB9, 7, 110}}};
    for (int bar = 2; bar <= SongBarCount; ++bar)
        for (uint32_t beat = 0; beat < s.BarLength(bar); beat += s.Quarter / 2) {
            const uint32_t t = s.BarTick(bar) + beat;
            AddNote(e, t, s.Quarter / 8, 9, 42, 80);
            if (beat % (2 * s.Quarter) == 0)
                AddNote(e, t, s.Quarter / 8, 9, 36, 110);
            else if (beat % s.Quarter == 0)
                AddNote(e, t, s.Quarter / 8, 9, 38, 100);
        }
    return e;
}

std::vector<TTimed> MelodyEvents(const TSongBars &s)
{
    std::vector<TTimed> e = {{0, MetaText(0x03, "Voice")}, {0, {0xC3, 73}}, {0, {0xB3, 11, 90}}};
    static const char *const syllables[] = {"Eve", "ning ", "falls ", "on ", "the ", "qui", "et ", "town\r"};
    int n = 0;
    for (int bar = 5; bar <= 16; ++bar)
        for (uint32_t beat = 0; beat + s.Quarter <= s.BarLength(bar); beat += s.Quarter) {
            const uint32_t t = s.BarTick(bar) + beat;
            e.push_back({t, MetaText(0x05, syllables[n % 8])});
            AddNote(e, t, s.Quarter - 10, 3, uint8_t(67 + n % 5), 95);
            ++n;
        }
    return e;
}

TBytes BandFileFormat1(uint16_t division)
{
    const TSongBars s{division};
    TBytes file = Header(1, 4, division);
    for (const auto &events : {ConductorEvents(s), PianoEvents(s), DrumEvents(s), MelodyEvents(s)})
        AddTrack(file, ChunkOf(events));
    return file;
}

// One chunk, as karaoke files come: texts "@..." for the song's information
// and "/" or "\" at the start of lines, tempo, meter and key changes among
// the notes of several channels.
TBytes KaraokeFileFormat0(uint16_t division)
{
    const TSongBars s{division};
    std::vector<TTimed> e = ConductorEvents(s);
    for (const auto &part : {PianoEvents(s), DrumEvents(s)})
        e.insert(e.end(), part.begin(), part.end());
    e.push_back({0, MetaText(0x01, "@KMIDI KARAOKE FILE")});
    e.push_back({0, MetaText(0x01, "@TEvening Song")});
    e.push_back({0, MetaText(0x01, "@LENG")});
    static const char *const words[] = {"\\Eve", "ning ", "falls ", "/on ", "the ", "town "};
    int n = 0;
    for (int bar = 3; bar <= 18; ++bar) {
        const uint32_t t = s.BarTick(bar);
        e.push_back({t, MetaText(0x01, words[n % 6])});
        AddNote(e, t, s.Quarter, 2, uint8_t(64 + n % 7), 90);
        ++n;
    }
    TBytes file = Header(0, 1, division);
    AddTrack(file, ChunkOf(e));
    return file;
}

std::unique_ptr<TTapeSong> ImportKaraoke(const TBytes &file, const TTestDefaults &defaults)
{
    auto song = std::make_unique<TTapeSong>("karaoke");
    TSMFReader reader(*song, TSMFReadOptions{}, {}, nullptr, const_cast<TTestDefaults &>(defaults).Get());
    reader.SetKaraoke(true);
    reader.ReadFromBytes(file.data(), file.size(), "song.kar");
    return song;
}

} // namespace

// Files shaped as found in the wild: a band arrangement with a conductor
// track, a drum track on channel 10 and a sung melody; a karaoke file of
// one chunk.  Each exports in both formats and reads back with every event,
// and the second song exports to the same bytes.
TEST(SMFRoundTrip, RealWorldShapedFilesSurviveExportAndImport)
{
    TResolutionGuard guard;
    TTestDefaults defaults;
    for (uint16_t division : {96, 120, 480}) {
        struct {
            const char *Name;
            std::unique_ptr<TTapeSong> Song;
        } sources[] = {{"band, format 1", Import(BandFileFormat1(division), defaults)},
                       {"karaoke, format 0", ImportKaraoke(KaraokeFileFormat0(division), defaults)}};
        for (auto &source : sources) {
            const std::vector<std::string> events = Events(*source.Song);
            for (int format : {0, 1}) {
                SCOPED_TRACE(std::string(source.Name) + ", division " + std::to_string(division) +
                             ", written as format " + std::to_string(format));
                const TBytes exported = Export(*source.Song, format);
                auto second = Import(exported, defaults);
                EXPECT_EQ(Events(*second), events);
                EXPECT_EQ(Export(*second, format), exported);
            }
        }
    }
}

TEST(SMFRoundTrip, RealWorldShapedFilesReadAsTheirShapeSays)
{
    TResolutionGuard guard;
    TTestDefaults defaults;
    const auto band = Import(BandFileFormat1(96), defaults);
    EXPECT_EQ(band->TaktArtList->Count(), 4);
    EXPECT_EQ(band->TaktArtList->Items(2)->Meter(), MakeMeter(6, 8));
    EXPECT_EQ(band->TaktArtList->Items(2)->FirstNum, 13);
    EXPECT_EQ(band->Track(2)->Condition, NTC_Hide); // the conductor chunk
    EXPECT_EQ(band->Track(4)->MidiChannel, 9);
    EXPECT_EQ(band->Track(4)->TrackType, 1);
    EXPECT_EQ(band->KaraokeList->Count(), 42);
    EXPECT_EQ(band->TuneList->KeyAtBar(13), KeyFromAccidentals(3));
    const auto karaoke = ImportKaraoke(KaraokeFileFormat0(96), defaults);
    EXPECT_TRUE(karaoke->ChordList->Empty());
    // 16 syllables; three start a paragraph (two line breaks each) and
    // three a line.
    ASSERT_EQ(karaoke->KaraokeList->Count(), 16 + 3 * 2 + 3);
    EXPECT_EQ(karaoke->KaraokeList->Items(0)->Text, "\r");
    EXPECT_EQ(karaoke->KaraokeList->Items(1)->Text, "\r");
    EXPECT_EQ(karaoke->KaraokeList->Items(2)->Text, "Eve");
}

namespace {

// The texts of the track-name events of each track chunk of a file our
// writer made (every event with its status byte).
std::vector<std::vector<std::string>> ChunkNames(const TBytes &file)
{
    std::vector<std::vector<std::string>> chunks;
    std::size_t pos = 14;
    const auto varLen = [&](std::size_t &p) {
        uint32_t v = 0;
        while (file[p] & 0x80)
            v = v << 7 | (file[p++] & 0x7F);
        return v << 7 | file[p++];
    };
    while (pos + 8 <= file.size()) {
        const std::size_t length = std::size_t(file[pos + 4]) << 24 | std::size_t(file[pos + 5]) << 16 |
                                   std::size_t(file[pos + 6]) << 8 | file[pos + 7];
        const std::size_t end = pos + 8 + length;
        std::vector<std::string> names;
        for (std::size_t p = pos + 8; p < end;) {
            varLen(p);
            const uint8_t status = file[p++];
            if (status == 0xFF) {
                const uint8_t type = file[p++];
                const uint32_t n = varLen(p);
                if (type == 0x03)
                    names.emplace_back(file.begin() + std::ptrdiff_t(p), file.begin() + std::ptrdiff_t(p + n));
                p += n;
            } else if (status == 0xF0) {
                p += varLen(p);
            } else {
                p += (status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0 ? 1 : 2;
            }
        }
        chunks.push_back(names);
        pos = end;
    }
    return chunks;
}

std::vector<std::string> TrackNames(const TTapeSong &song)
{
    std::vector<std::string> names;
    for (int n = 2; n <= TrackSlotCount; ++n)
        if (!song.Track(n)->PartList->Empty())
            names.push_back(song.Track(n)->TrackName);
    return names;
}

TBytes NamedTracksFile()
{
    TBytes file = Header(1, 5, 96);
    AddTrack(file, Cat({Meta(0, 0x03, Text("Evening Song")), Meta(0, 0x51, {0x07, 0xA1, 0x20}), EndOfTrack()}));
    AddTrack(file, Cat({Meta(0, 0x03, Text("Bass")), NoteEvents(40), EndOfTrack()}));
    // Two channels in one chunk: two tracks of one name.
    AddTrack(file,
             Cat({Meta(0, 0x03, Text("Keys")), NoteEvents(60), {0x00, 0x92, 64, 90, 0x60, 0x82, 64, 0}, EndOfTrack()}));
    AddTrack(file, Cat({{0x00, 0x99, 36, 100, 0x18, 0x89, 36, 0}, EndOfTrack()}));
    AddTrack(file, Cat({Meta(0, 0x03, Text("Kit")), {0x00, 0x99, 38, 100, 0x18, 0x89, 38, 0}, EndOfTrack()}));
    return file;
}

TBytes ExportWithNames(TTapeSong &song, int format)
{
    TSaveSMFObject writer;
    writer.SetSong(&song);
    writer.SetLibrary(nullptr);
    writer.InsertReset = false;
    for (int n = 1; n <= TrackSlotCount; ++n) {
        song.Track(n)->ExportProgramChanges = false;
        song.Track(n)->ExportVelocities = false;
    }
    return writer.BuildFile(format, false);
}

} // namespace

// A file read, written and read again keeps the names of its tracks, each
// on its track's own chunk and once, whether the export adds track names
// or not; the song's title stays in the first chunk.
TEST(SMFRoundTrip, TrackNamesStayWithTheirTracks)
{
    TResolutionGuard guard;
    TTestDefaults defaults;
    const auto source = Import(NamedTracksFile(), defaults);
    const std::vector<std::string> names = {"Bass", "Keys", "Keys", "GM Drumset", "Kit"};
    ASSERT_EQ(TrackNames(*source), names);
    using TChunks = std::vector<std::vector<std::string>>;
    const TChunks perChunk = {{"Evening Song"}, {"Bass"}, {"Keys"}, {"Keys"}, {"GM Drumset"}, {"Kit"}};
    for (bool addNames : {false, true}) {
        SCOPED_TRACE(addNames ? "track name option on" : "track name option off");
        const TBytes exported = addNames ? ExportWithNames(*source, 1) : Export(*source, 1);
        // The drum track's name came from its instrument: only the option
        // writes it.
        TChunks expected = perChunk;
        if (!addNames)
            expected[4].clear();
        EXPECT_EQ(ChunkNames(exported), expected);
        const auto again = Import(exported, defaults);
        EXPECT_EQ(TrackNames(*again), names);
        ASSERT_EQ(again->MetaEvents->Count(), 1);
        EXPECT_EQ(again->MetaEvents->First()->GetText(), "Evening Song");
        EXPECT_EQ(addNames ? ExportWithNames(*again, 1) : Export(*again, 1), exported);
    }
    // One chunk holds no track's name; the song's title stays.
    const TBytes format0 = Export(*source, 0);
    EXPECT_EQ(ChunkNames(format0), (TChunks{{"Evening Song"}}));

    // A track renamed in the song goes out under its new name, once.
    source->Track(3)->TrackName = "Bass Guitar";
    for (bool addNames : {false, true}) {
        const TBytes renamed = addNames ? ExportWithNames(*source, 1) : Export(*source, 1);
        EXPECT_EQ(ChunkNames(renamed)[1], std::vector<std::string>{"Bass Guitar"});
        EXPECT_EQ(Import(renamed, defaults)->Track(3)->TrackName, "Bass Guitar");
    }
}

namespace {

std::vector<std::pair<int32_t, std::string>> Lyrics(const TTapeSong &song)
{
    std::vector<std::pair<int32_t, std::string>> out;
    for (const auto &l : *song.KaraokeList)
        out.emplace_back(l->Tick, l->Text);
    return out;
}

// A karaoke file as such files come: the words as text events in a chunk
// of their own, "\" before the syllable that starts a paragraph and "/"
// before the one that starts a line.
TBytes KaraokeWithBreaks()
{
    TBytes file = Header(1, 3, 96);
    AddTrack(file, Cat({Meta(0, 0x01, Text("@KMIDI KARAOKE FILE")), Meta(0, 0x51, {0x07, 0xA1, 0x20}), EndOfTrack()}));
    const char *const words[] = {"\\Twin", "kle ",   "twin", "kle ", "/lit", "tle ",
                                 "star ",  "\\How ", "I ",   "/won", "der"};
    TBytes texts = Meta(0, 0x03, Text("Words"));
    TBytes melody;
    for (const char *w : words) {
        texts = Cat({texts, Meta(melody.empty() ? 0 : 96, 0x01, Text(w))});
        melody = Cat({melody, {0x00, 0x90, 60, 90, 0x60, 0x80, 60, 0}});
    }
    AddTrack(file, Cat({texts, EndOfTrack()}));
    AddTrack(file, Cat({melody, EndOfTrack()}));
    return file;
}

} // namespace

// A karaoke file read and exported keeps every line and paragraph break
// where the file had it: the break comes before the syllable that starts
// the line, at its tick, and no mark becomes a blank.
TEST(SMFRoundTrip, KaraokeLineBreaksStayWhereTheFileHadThem)
{
    TResolutionGuard guard;
    TTestDefaults defaults;
    const auto song = ImportKaraoke(KaraokeWithBreaks(), defaults);
    using TLyrics = std::vector<std::pair<int32_t, std::string>>;
    const TLyrics expected = {{0, "\r"},     {0, "\r"},    {0, "Twin"},   {96, "kle "},   {192, "twin"}, {288, "kle "},
                              {384, "\r"},   {384, "lit"}, {480, "tle "}, {576, "star "}, {672, "\r"},   {672, "\r"},
                              {672, "How "}, {768, "I "},  {864, "\r"},   {864, "won"},   {960, "der"}};
    ASSERT_EQ(Lyrics(*song), expected);
    for (bool lineBreaks : {false, true}) {
        SCOPED_TRACE(lineBreaks ? "with lyric line breaks" : "without lyric line breaks");
        TSaveSMFObject writer;
        writer.SetSong(song.get());
        writer.SetLibrary(nullptr);
        writer.LyricLineBreaks = lineBreaks;
        const TBytes exported = writer.BuildFile(1, false);
        const auto again = Import(exported, defaults);
        TLyrics back = expected;
        if (lineBreaks)
            back.emplace_back(960, "\r"); // the last line's end
        EXPECT_EQ(Lyrics(*again), back);
        // Once ended, the last line gets no second end.
        writer.SetSong(again.get());
        EXPECT_EQ(Lyrics(*Import(writer.BuildFile(1, false), defaults)), back);
    }
}

} // namespace smf_round_trip_test

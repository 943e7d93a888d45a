// Every note a synthesizer sounds from a file is a note of the song read
// from it, on a track of its channel, whatever path of the reader its
// events take: running status, meta and system-exclusive events between
// them, velocity-0 note-ons, one key on two channels, re-strikes at one
// tick, the chunk's last tick and channel changes inside a chunk.
#include "SMFBytes.h"
#include "SMFChannelEvents.h"
#include "SongFixture.h"

#include "song/TPart.h"
#include "song/TTapeSong.h"
#include "songfiles/TSMFReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace smf_sounding_notes_test {

using namespace smf;

namespace {

constexpr uint16_t Division = 96;

// The song's notes as they pair in its note lists, by the channel of the
// track that holds them.
std::vector<TPairedNote> SongNotes(const TBytes &file)
{
    TResolutionGuard guard;
    TTestDefaults defaults;
    TTapeSong song("import");
    TSMFReader reader(song, {}, {}, nullptr, defaults.Get());
    reader.ReadFromBytes(file.data(), file.size(), "test.mid");
    std::vector<TPairedNote> notes;
    for (int n = 2; n <= 46; ++n) {
        const TTrackHeader &track = *song.Track(n);
        for (const auto &part : *track.PartList) {
            std::map<int, int32_t> open;
            for (const auto &entry : *part->Notes)
                for (const TMidiMsg &m : entry.Messages) {
                    const int32_t tick = part->PartStart + entry.Tick;
                    if (m.EventKind() == 0x90) {
                        open[m.Data1] = tick;
                    } else if (const auto on = open.find(m.Data1); on != open.end()) {
                        notes.push_back({track.MidiChannel, m.Data1, uint32_t(on->second), uint32_t(tick - on->second)});
                        open.erase(on);
                    }
                }
        }
    }
    return notes;
}

std::string Named(const TPairedNote &n)
{
    return "channel " + std::to_string(n.Channel) + " key " + std::to_string(n.Key) + " at " +
           std::to_string(n.Start) + " for " + std::to_string(n.Length);
}

// A file of format 1: a conductor chunk, then one chunk per event list.
TBytes Format1(const std::vector<TBytes> &chunks)
{
    TBytes file = Header(1, uint16_t(chunks.size() + 1), Division);
    AddTrack(file, Cat({Meta(0, 0x58, {4, 2, 24, 8}), EndOfTrack()}));
    for (const TBytes &events : chunks)
        AddTrack(file, Cat({events, EndOfTrack()}));
    return file;
}

} // namespace

TEST(SMFSoundingNotes, EveryNoteThatSoundsIsInTheSong)
{
    const TBytes sysex = {0x00, 0xF0, 0x03, 0x7E, 0x09, 0xF7};
    struct {
        const char *Name;
        TBytes File;
    } cases[] = {
        {"note-ons of velocity 0 end notes, also in running status",
         Format0(Division, {0x00, 0x90, 60, 100, 0x60, 0x90, 60, 0, 0x00, 62, 90, 0x60, 62, 0, 0x00, 64, 80, 0x30,
                            0x80, 64, 0})},
        {"running status across a meta and a system-exclusive event",
         Format0(Division, Cat({{0x00, 0x90, 60, 100}, Meta(0x30, 0x01, Text("x")), {0x00, 64, 100}, sysex,
                                {0x30, 60, 0}, Meta(0, 0x06, Text("m")), {0x00, 64, 0, 0x10, 67, 90, 0x60, 67, 0}}))},
        {"one key overlapping on two channels of one chunk",
         Format1({{0x00, 0x90, 60, 100, 0x30, 0x91, 60, 100, 0x30, 0x80, 60, 0, 0x30, 0x81, 60, 0}})},
        {"one key overlapping on two channels of a format-0 file",
         Format0(Division, {0x00, 0x90, 60, 100, 0x30, 0x91, 60, 100, 0x30, 0x80, 60, 0, 0x30, 0x81, 60, 0})},
        {"a note-off, then the key's next note-on at one tick",
         Format0(Division, {0x00, 0x90, 60, 100, 0x60, 0x80, 60, 0, 0x00, 0x90, 60, 90, 0x60, 0x80, 60, 0})},
        {"the same after a note one tick long",
         Format0(Division, {0x00, 0x90, 60, 100, 0x01, 0x80, 60, 0, 0x00, 0x90, 60, 90, 0x60, 0x80, 60, 0})},
        {"the same on the drum channel beside other keys",
         Format0(Division, {0x00, 0x99, 36, 100, 0x00, 0x99, 42, 90, 0x30, 0x89, 42, 0, 0x00, 0x99, 42, 80, 0x00,
                            0x89, 36, 0, 0x30, 0x89, 42, 0, 0x00, 0x99, 36, 90, 0x30, 0x89, 36, 0})},
        {"a key struck again while it sounds, released twice",
         Format0(Division, {0x00, 0x90, 60, 100, 0x30, 0x90, 60, 90, 0x30, 0x80, 60, 0, 0x30, 0x80, 60, 0})},
        {"notes ending at the chunk's last tick, one beginning there, one after its end of track",
         [] {
             TBytes file = Header(0, 1, Division);
             AddTrack(file, Cat({{0x00, 0x90, 60, 100, 0x00, 0x90, 64, 100, 0x83, 0x00, 0x80, 60, 0, 0x00, 0x80, 64,
                                  0, 0x00, 0x90, 67, 100},
                                 EndOfTrack(),
                                 {0x00, 0x90, 72, 100, 0x60, 0x80, 72, 0}}));
             return file;
         }()},
        {"the channel changing inside a chunk and back",
         Format1({{0x00, 0x90, 60, 100, 0x60, 0x80, 60, 0, 0x00, 0x91, 62, 100, 0x60, 0x81, 62, 0, 0x00, 0x90, 64,
                   100, 0x60, 0x80, 64, 0, 0x00, 0x91, 60, 100, 0x00, 0x90, 60, 90, 0x60, 0x81, 60, 0, 0x00, 0x80, 60,
                   0}})},
        {"a note-off of another channel in the middle of a note",
         Format1({{0x00, 0x90, 60, 100, 0x30, 0x81, 60, 0, 0x30, 0x80, 60, 0}})},
        {"one channel in two chunks, notes of one key one after the other",
         Format1({{0x00, 0x90, 60, 100, 0x60, 0x80, 60, 0}, {0x81, 0x40, 0x90, 60, 100, 0x60, 0x80, 60, 0}})},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        const std::vector<TPairedNote> heard = SoundingNotesOf(c.File);
        ASSERT_FALSE(heard.empty());
        const std::vector<TPairedNote> song = SongNotes(c.File);
        for (const TPairedNote &n : heard) {
            // A strike may start a tick late where the tick before holds the
            // key's release.  A re-struck key may keep the file's pairing of
            // note-offs, so the length is not compared here.
            const auto found = std::find_if(song.begin(), song.end(), [&](const TPairedNote &s) {
                return s.Channel == n.Channel && s.Key == n.Key && s.Start >= n.Start && s.Start <= n.Start + 1 &&
                       s.Length > 0;
            });
            EXPECT_NE(found, song.end()) << Named(n);
        }
    }
}

} // namespace smf_sounding_notes_test

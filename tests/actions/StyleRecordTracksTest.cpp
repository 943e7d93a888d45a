// The style player's recording taken into the song as sixteen tracks.

#include "ActionTestSong.h"

#include "actions/StyleRecordTracks.h"
#include "song/TNoteCounterColl.h"
#include "song/TTrackHeader.h"

namespace style_record_tracks_test {

namespace {

constexpr int32_t Bar = 384;

struct StyleRecordTracksTest : ActionSongTest {};

// The notes of a part as "start:key:length:velocity".
std::vector<std::string> NotesOf(TTapeSong &song, TPart &part)
{
    std::vector<std::string> out;
    std::vector<std::unique_ptr<TNoteMsg>> notes;
    part.CollectNotesWithin(0, part.PartEnd - part.PartStart, notes);
    for (const auto &n : notes)
        out.push_back(std::to_string(n->Start) + ":" + std::to_string(n->Key) + ":" + std::to_string(n->Length) + ":" +
                      std::to_string(n->Velocity));
    return out;
}

} // namespace

TEST_F(StyleRecordTracksTest, LinesBecomeNotesOfSixteenTracksAfterTheSongInOneStep)
{
    const std::vector<std::string> lines = {
        "V_A - V_main",                                                // a section line is passed over
        "0-153-36-100",  "0-154-36-100", "95-137-36-0", "95-154-36-0", // note-off as a note-on of velocity 0
        "96-144-60-80",  "400-128-60-0",
        "100-400-1-1",   // status of 256 or more
        "110-144-128-1", // a data byte of 128
        "120-144-61",    // three numbers
        "130-176-7-100", // a controller: not a note
        "200-159-70-90", // never ended: ends after the last line
    };
    auto step = DoStyleRecordTracks(Song(), lines);
    ASSERT_NE(step, nullptr);
    // The song ends in bar 2: the parts start 4 bars after it, with bar 6.
    const int32_t start = 5 * Bar;
    for (int channel = 0; channel < 16; ++channel) {
        SCOPED_TRACE(channel);
        const TTrackHeader *track = Song().Track(18 + channel);
        ASSERT_NE(track, nullptr);
        EXPECT_EQ(track->TrackName, "Instr " + std::to_string(channel + 1));
        EXPECT_EQ(track->MidiChannel, channel);
        ASSERT_EQ(track->PartList->Count(), 1);
        const TPart &part = *track->PartList->Items(0);
        EXPECT_EQ(part.PartName, "new");
        EXPECT_EQ(part.PartStart, start);
        EXPECT_EQ(part.PartEnd, start + 64 * Bar - 1);
    }
    EXPECT_EQ(NotesOf(Song(), *Song().Track(18)->PartList->Items(0)), (std::vector<std::string>{"96:60:304:80"}));
    EXPECT_EQ(NotesOf(Song(), *Song().Track(27)->PartList->Items(0)), (std::vector<std::string>{"0:36:95:100"}));
    EXPECT_EQ(NotesOf(Song(), *Song().Track(28)->PartList->Items(0)), (std::vector<std::string>{"0:36:95:100"}));
    EXPECT_EQ(NotesOf(Song(), *Song().Track(33)->PartList->Items(0)), (std::vector<std::string>{"200:70:201:90"}));
    // The song's own track is untouched.
    EXPECT_EQ(Song().Track(TrackNr)->PartList->Count(), 1);
}

TEST_F(StyleRecordTracksTest, UndoAndRedoGiveTheSongBackAndTheTracksAgain)
{
    ExpectCycle([](TTapeSong &song) {
        return DoStyleRecordTracks(song, {"0-153-36-100", "95-137-36-0", "10-144-60-90", "20-128-60-0"});
    });
    EXPECT_EQ(DoStyleRecordTracks(Song(), {"V_A - V_main", "5-176-7-100"}), nullptr);
}

TEST_F(StyleRecordTracksTest, ANoteLeftOpenAtTheLargestTickEndsThereAndFallsPastThePart)
{
    // The last tick a line can name: the open note's end may not step past it.
    auto step = DoStyleRecordTracks(Song(), {"2147483647-144-60-90"});
    ASSERT_NE(step, nullptr);
    const TTrackHeader *track = Song().Track(18);
    ASSERT_NE(track, nullptr);
    ASSERT_EQ(track->PartList->Count(), 1);
    EXPECT_TRUE(NotesOf(Song(), *track->PartList->Items(0)).empty());
}

} // namespace style_record_tracks_test

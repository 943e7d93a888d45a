// The marked parts or tracks transposed as one step, and the note rules it
// shares with the whole-song transposition.

#include "SongBuilder.h"
#include "SongSnapshot.h"

#include "actions/GlobalActions.h"
#include "actions/PartActions.h"
#include "actions/UndoAppliers.h"
#include "actions/UndoCycle.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace parts_transpose_test {

namespace {

constexpr int32_t Q = 96;
constexpr int32_t Bar = 4 * Q;

// Track 2: parts over bars 1-2 and 3-4; track 3: a part over bars 1-4,
// with a note near the top of the keys; track 4 a drum track.
struct TPartsSong {
    TSongBuilder Builder{96, 8};
    TUndoAppliers Appliers;

    TPartsSong()
    {
        RegisterUndoAppliers(Appliers);
        Builder.Track(2, "Melody").Part(1, 2).Note(0, Q, 60).Note(Bar + Q, Q, 64);
        Builder.Part(3, 2).Note(2 * Bar, Q, 67);
        Builder.Track(3, "High").Part(1, 4).Note(0, Q, 125).Note(Q, Q, 72);
        Builder.Track(4, "Drums").Part(1, 1).Note(0, Q, 36);
        Song().Track(4)->TrackType = 1;
        Builder.ChordSymbol(0, "C");
    }
    TTapeSong &Song() { return Builder.Song(); }
    TPart *Part(int track, int index) { return Song().Track(track)->PartList->Items(index); }
    // The keys of a part's note-ons in tick order.
    std::vector<int> Keys(int track, int index)
    {
        std::vector<int> keys;
        for (const TMidiCounter &c : *Part(track, index)->Notes)
            for (const TMidiMsg &m : c.Messages)
                if ((m.Status & 0xF0) == 0x90 && m.Data2 > 0)
                    keys.push_back(m.Data1);
        return keys;
    }
    std::string Cycle(const TSongEdit &edit) { return CheckUndoRedoCycle(Song(), edit, Appliers); }
};

struct PartsTransposeTest : ::testing::Test, TPartsSong {};

} // namespace

TEST_F(PartsTransposeTest, MovesOnlyTheMarkedPartsInOnePartRecord)
{
    auto step = DoPartsTranspose(Song(), {{2, Part(2, 1)}, {4, Part(4, 0)}}, 3);
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(step->DescriptionId, acPartsTranspose);
    ASSERT_EQ(step->Count(), 1);
    auto *record = dynamic_cast<TUndoPartObject *>(step->RecordAt(0));
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->Action, prTransposed);
    EXPECT_EQ(record->Value2, 3);
    EXPECT_EQ(record->ChordFlag, 0);
    EXPECT_EQ(record->PartInfos.Count(), 2);
    EXPECT_EQ(Keys(2, 0), (std::vector<int>{60, 64}));
    EXPECT_EQ(Keys(2, 1), (std::vector<int>{70}));
    // A marked drum part is moved too: the user chose it.
    EXPECT_EQ(Keys(4, 0), (std::vector<int>{39}));
    EXPECT_EQ(Keys(3, 0), (std::vector<int>{125, 72}));
    // Chord symbols and keys stay.
    EXPECT_EQ(Song().ChordList->Items(0)->Text, "C");
    EXPECT_TRUE(Song().Modified);
}

TEST_F(PartsTransposeTest, NothingToDo)
{
    const TSongSnapshot before = SnapshotSong(Song());
    EXPECT_EQ(DoPartsTranspose(Song(), {{2, Part(2, 0)}}, 0), nullptr);
    EXPECT_EQ(DoPartsTranspose(Song(), {}, 5), nullptr);
    EXPECT_EQ(DoPartsTranspose(Song(), {{3, Part(2, 0)}}, 5), nullptr); // not a part of that track
    EXPECT_EQ(SnapshotDifference(before, SnapshotSong(Song())), "");
}

// Undo and redo give the notes back exactly, also the key the shift could
// not move (125 + 5 would pass 127) and a part marked twice.
TEST_F(PartsTransposeTest, UndoAndRedoGiveTheNotesBackExactly)
{
    struct TCase {
        const char *what;
        std::vector<int> tracks;
        int semitones;
    } cases[] = {
        {"one track up", {2}, 5},
        {"two tracks down", {2, 3}, -7},
        {"past the highest key", {3}, 5},
        {"an octave and more", {2, 3, 4}, 24},
        {"the lowest interval", {2, 3}, -24},
    };
    for (const TCase &c : cases) {
        EXPECT_EQ(Cycle([&](TTapeSong &s) { return DoPartsTranspose(s, PartsOfTracks(s, c.tracks), c.semitones); }), "")
            << c.what;
    }
    EXPECT_EQ(Cycle([&](TTapeSong &s) {
                  return DoPartsTranspose(s, {{2, Part(2, 0)}, {2, Part(2, 0)}, {3, Part(3, 0)}}, 2);
              }),
              "");
    auto twice = DoPartsTranspose(Song(), {{2, Part(2, 0)}, {2, Part(2, 0)}}, 2);
    ASSERT_NE(twice, nullptr);
    EXPECT_EQ(Keys(2, 0), (std::vector<int>{62, 66}));
}

// 72 moves past 125, which the shift leaves in place (125 + 54 passes 127):
// their tick keeps its messages in descending key order, by which a later
// insert and the undo of notes find a message's place.
TEST_F(PartsTransposeTest, AKeyMovedPastOneLeftInPlaceKeepsTheTickInKeyOrder)
{
    auto transpose = [](TTapeSong &s) { return DoPartsTranspose(s, PartsOfTracks(s, {3}), 54); };
    EXPECT_EQ(Cycle(transpose), "");
    ASSERT_NE(transpose(Song()), nullptr);
    const TMidiCounter &tick = *Part(3, 0)->Notes->Items(1);
    ASSERT_EQ(tick.Tick, Q);
    std::vector<std::pair<int, int>> messages;
    for (const TMidiMsg &m : tick.Messages)
        messages.emplace_back(m.Status, m.Data1);
    EXPECT_EQ(messages, (std::vector<std::pair<int, int>>{{0x90, 126}, {0x80, 125}}));
}

TEST_F(PartsTransposeTest, TracksGiveAllTheirPartsInOrder)
{
    const std::vector<TTrackPart> parts = PartsOfTracks(Song(), {3, 2, 9});
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_EQ(parts[0].Part, Part(3, 0));
    EXPECT_EQ(parts[1].Part, Part(2, 0));
    EXPECT_EQ(parts[2].Part, Part(2, 1));
    EXPECT_EQ(parts[2].TrackNr, 2);
}

// Both transpositions move a part's notes by the same rules: the same part
// ends with the same notes whichever of them moved it.
TEST_F(PartsTransposeTest, SharesItsNoteRulesWithTheWholeSongTransposition)
{
    TPartsSong byParts, bySong;
    ASSERT_NE(DoPartsTranspose(byParts.Song(), PartsOfTracks(byParts.Song(), {2, 3}), 4), nullptr);
    ASSERT_NE(DoSongTranspose(bySong.Song(), 4, false), nullptr);
    for (auto [track, index] : {std::pair{2, 0}, std::pair{2, 1}, std::pair{3, 0}})
        EXPECT_EQ(byParts.Keys(track, index), bySong.Keys(track, index)) << track << "/" << index;
    EXPECT_EQ(byParts.Keys(3, 0), (std::vector<int>{125, 76}));
}

} // namespace parts_transpose_test

// Moving, copying and replacing the selected parts by tracks and bars:
// which question comes first, and every edit through do, undo, redo, undo.

#include "SequencerSongs.h"
#include "SongSnapshot.h"

#include "actions/UndoAppliers.h"
#include "sequencer/PartMoveCopy.h"
#include "song/TTapeSong.h"
#include "song/TUndoContainer.h"

#include <gtest/gtest.h>

namespace part_move_copy_test {

namespace {

// Track 2: bars 1-2 and 5-6; track 3: bars 3-6; track 4: bars 1-4.
struct TArrangedSong {
    // Part takes its first bar counted from 1 and then a bar count, while Note takes a song tick,
    // which is why BarTick turns bars into ticks here. The part pointers are read only after the
    // last Part call, by index in each track's list.
    TArrangedSong() : B(96, 16)
    {
        B.Track(2, "Piano").Part(1, 2).Note(B.BarTick(1), 96, 60).Note(B.BarTick(2), 96, 64);
        B.Part(5, 2).Note(B.BarTick(5), 48, 67);
        B.Track(3, "Bass").Part(3, 4).Note(B.BarTick(3), 96, 40);
        B.Track(4, "Strings").Part(1, 4).Note(B.BarTick(1) + 10, 200, 72);
        P2a = Song().Track(2)->PartList->Items(0);
        P2b = Song().Track(2)->PartList->Items(1);
        P3 = Song().Track(3)->PartList->Items(0);
        P4 = Song().Track(4)->PartList->Items(0);
    }
    TTapeSong& Song() { return B.Song(); }
    // "track:first bar+count" of every part, track by track.
    std::vector<std::string> Layout()
    {
        std::vector<std::string> out;
        // Track numbers start at 1 and a track without parts adds nothing. StartTaktNr counts from
        // 0, so the part built with Part(5, 2) on track 2 reads "2:4+2".
        for (int nr = 1; nr <= TrackSlotCount; ++nr)
            for (const auto& p : *Song().Track(nr)->PartList)
                out.push_back(std::to_string(nr) + ":" + std::to_string(p->StartTaktNr) + "+" +
                              std::to_string(p->TaktNum));
        return out;
    }

    TSongBuilder B;
    TPart* P2a = nullptr;
    TPart* P2b = nullptr;
    TPart* P3 = nullptr;
    TPart* P4 = nullptr;
};

// Inheriting the song lets a test name P2a or Song() directly and pass *this to Cycle. GoogleTest
// builds a new fixture for each test, so no edit carries over to the next.
class PartMoveCopyTest : public ::testing::Test, public TArrangedSong {
protected:
    PartMoveCopyTest() { RegisterUndoAppliers(Appliers); }
    std::string Cycle(TArrangedSong& song, const TSongEdit& edit)
    {
        return CheckUndoRedoCycle(song.Song(), edit, Appliers);
    }

    TUndoAppliers Appliers;
};

TEST_F(PartMoveCopyTest, ChecksNameTheQuestionBeforeTheEdit)
{
    struct TCase {
        const char* Name;
        // Pointers to members rather than parts, so that a table row can name a part without being
        // tied to one song object.
        std::vector<TPart * TArrangedSong::*> Selected;
        int TrackOffset;
        int32_t BarOffset;
        bool Copy;
        TMoveCopyCheck Expected;
    };
    // With P2a on bars 1-2, one track down and one bar on gives bars 2-3 of track 3, and bar 3
    // belongs to P3: blocked. P2b keeps bars 5-6, wholly inside P3's bars 3-6: covered. P4 moved
    // one bar on overlaps just the bars it leaves, which count as free. Track 4 plus 61 is 65, one
    // past the last.
    const std::vector<TCase> cases = {
        {"nothing selected", {}, 1, 0, false, TMoveCopyCheck::NoSelection},
        {"free bars on the next track", {&TArrangedSong::P2a}, 1, 8, false, TMoveCopyCheck::Free},
        {"a part lying within the target's part", {&TArrangedSong::P2b}, 1, 0, false, TMoveCopyCheck::AllCovered},
        {"one part half over another", {&TArrangedSong::P2a}, 1, 1, false, TMoveCopyCheck::OneBlocked},
        {"two parts with free bars", {&TArrangedSong::P2a, &TArrangedSong::P2b}, 1, 8, false, TMoveCopyCheck::Free},
        {"two parts landing half on a part",
         {&TArrangedSong::P2a, &TArrangedSong::P2b},
         1,
         1,
         false,
         TMoveCopyCheck::SomeBlocked},
        {"a copy onto itself", {&TArrangedSong::P2a}, 0, 0, true, TMoveCopyCheck::AllCovered},
        {"a copy half over the next part", {&TArrangedSong::P2a}, 0, 3, true, TMoveCopyCheck::CopyBlocked},
        {"a move over its own old place", {&TArrangedSong::P4}, 0, 1, false, TMoveCopyCheck::Free},
        {"before the song start", {&TArrangedSong::P2a}, 0, -1, false, TMoveCopyCheck::OneBlocked},
        {"beyond track 64", {&TArrangedSong::P4}, 61, 0, false, TMoveCopyCheck::OneBlocked},
    };
    for (const TCase& c : cases) {
        // All rows share this one song, so the selection of the row before must be cleared or it
        // would be counted again.
        for (TPart* p : {P2a, P2b, P3, P4})
            p->Selected = 0;
        for (auto member : c.Selected)
            (this->*member)->Selected = 1;
        // Starting at -1 shows that the check writes the count itself, even 0 when nothing is
        // selected.
        int count = -1;
        EXPECT_EQ(CheckSelectedPartsMoveCopy(Song(), c.TrackOffset, c.BarOffset, c.Copy, count), c.Expected) << c.Name;
        EXPECT_EQ(count, int(c.Selected.size())) << c.Name;
    }
}

TEST_F(PartMoveCopyTest, EditsGoBackAndComeAgainThroughUndo)
{
    struct TCase {
        const char* Name;
        TPart* TArrangedSong::*Selected;
        int TrackOffset;
        int32_t BarOffset;
        bool Copy;
        std::vector<std::string> After;
    };
    // Expected bars count from 0: P2a at 0 moved by 8 becomes "3:8+2", and P3 at 2 copied by 8
    // becomes "2:10+4" while "3:2+4" stays.
    const std::vector<TCase> cases = {
        {"move two bars on, one track down", &TArrangedSong::P2a, 1, 8, false, {"2:4+2", "3:2+4", "3:8+2", "4:0+4"}},
        {"move back in time on its own track", &TArrangedSong::P2b, 0, -2, false, {"2:0+2", "2:2+2", "3:2+4", "4:0+4"}},
        {"copy to the track above", &TArrangedSong::P3, -1, 8, true, {"2:0+2", "2:4+2", "2:10+4", "3:2+4", "4:0+4"}},
        {"track 4 onto the unused slot 9", &TArrangedSong::P4, 5, 0, false, {"2:0+2", "2:4+2", "3:2+4", "9:0+4"}},
    };
    for (const TCase& c : cases) {
        TArrangedSong fresh;
        (fresh.*c.Selected)->Selected = 1;
        EXPECT_EQ(
            Cycle(fresh, [&](TTapeSong& s) { return DoSelectedPartsMoveCopy(s, c.TrackOffset, c.BarOffset, c.Copy); }),
            "")
            << c.Name;
        // The cycle ends on an undo, so the edit is made once more to see its result. It needs the
        // part selected again, and the pointer from the constructor must still name the part in
        // the list.
        fresh.Song().Undo->Clear();
        (fresh.*c.Selected)->Selected = 1;
        DoSelectedPartsMoveCopy(fresh.Song(), c.TrackOffset, c.BarOffset, c.Copy);
        EXPECT_EQ(fresh.Layout(), c.After) << c.Name;
    }
}

TEST_F(PartMoveCopyTest, AMoveToAnUnusedSlotTakesTheSourceTrackSettingsAndGivesThemBack)
{
    P4->Selected = 1;
    std::unique_ptr<TUndoBasisObject> step = DoSelectedPartsMoveCopy(Song(), 5, 0, false);
    ASSERT_TRUE(step);
    EXPECT_EQ(Song().Track(9)->TrackName, "Strings");
    EXPECT_FALSE(Song().Track(9)->IsUnusedSlot());
    // The strings' note: its note-on and note-off ticks.
    EXPECT_EQ(Song().Track(9)->PartList->Items(0)->Notes->Count(), 2);
}

TEST_F(PartMoveCopyTest, ReplacingPutsTheMovedEventsIntoACopyOfTheCoveredPart)
{
    P2b->Selected = 1;
    EXPECT_EQ(Cycle(*this, [](TTapeSong& s) { return DoSelectedPartsReplace(s, 1, 0); }), "");
    Song().Undo->Clear();
    P2b->Selected = 1;
    ASSERT_TRUE(DoSelectedPartsReplace(Song(), 1, 0));
    EXPECT_EQ(Layout(), (std::vector<std::string>{"2:0+2", "3:2+4", "4:0+4"}));
    // Fetched from the list again instead of through P3, so the checks look at whichever part
    // stands there after the edit.
    const TPart& replaced = *Song().Track(3)->PartList->Items(0);
    // The bass note stays and the moved part's note joins it two bars in:
    // two note-on and two note-off ticks.
    EXPECT_EQ(replaced.Notes->Count(), 4);
    // Note ticks count from the part's start: the bass note takes ticks 0 and 96, so the third
    // entry is the moved note-on.
    EXPECT_EQ(replaced.Notes->Items(2)->Tick, B.BarTick(5) - B.BarTick(3));
}

TEST_F(PartMoveCopyTest, NothingSelectedOrNothingFreeMakesNoStep)
{
    EXPECT_FALSE(DoSelectedPartsMoveCopy(Song(), 1, 0, false));
    P2a->Selected = 1;
    // P2a would land on bars 2-3 of track 3, half over P3, so no step comes back.
    EXPECT_FALSE(DoSelectedPartsMoveCopy(Song(), 1, 1, false));
    // Replacing needs a part at the target, and bars 9-10 of track 3 hold none.
    EXPECT_FALSE(DoSelectedPartsReplace(Song(), 1, 8));
}

} // namespace

} // namespace part_move_copy_test

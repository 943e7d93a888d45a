// The transpose dialog's callers: what each pushes on OK, and that an
// interval of 0, Cancel or nothing to move pushes no step.

#include "ActionUiTestUtil.h"
#include "SongBuilder.h"

#include "actions/UndoAppliers.h"
#include "actions/UndoCycle.h"
#include "actions/ui/TTransponierenDlg.h"
#include "actions/ui/TransposeFlows.h"
#include "controls/C2_CaptionControls.h"
#include "controls/Qor_Scroll.h"
#include "song/TTonartListe.h"

#include <gtest/gtest.h>

#include <vector>

namespace transpose_flows_test {

namespace {

// Ticks of a quarter note, the same 96 the builder is given; a bar of 4/4 is then 384.
constexpr int32_t Q = 96;
constexpr int32_t Bar = 4 * Q;

// Each test gets its own song with two tracks, a chord and a key change at bar 5, so undo steps
// and keys are counted from a known state.
struct TransposeFlows : ::testing::Test {
    TSongBuilder Builder{96, 8};
    TUndoAppliers Appliers;
    int Shown = 0;

    TransposeFlows()
    {
        // Undo and redo find the code for each step through this table, so it must be filled
        // before Undo is called.
        RegisterUndoAppliers(Appliers);
        Builder.Track(2, "Melody").Part(1, 2).Note(0, Q, 60).Note(Bar + Q, Q, 64);
        Builder.Track(3, "Bass").Part(1, 2).Note(0, Q, 40);
        Builder.ChordSymbol(0, "C");
        Builder.Key(5, 9);
    }
    TTapeSong &Song() { return Builder.Song(); }
    int Steps() { return Song().Undo->UndoList.Count(); }
    std::vector<int> Keys(int track)
    {
        std::vector<int> keys;
        // Reads the first part of the track only. A note-on with velocity 0 is a note-off in MIDI
        // and is left out, so each note gives one key.
        for (const TMidiCounter &c : *Song().Track(track)->PartList->Items(0)->Notes)
            for (const TMidiMsg &m : c.Messages)
                if ((m.Status & 0xF0) == 0x90 && m.Data2 > 0)
                    keys.push_back(m.Data1);
        return keys;
    }
    // The dialog answered with the scroll bar at a position.
    TTransposeDialogShow Answer(int position, bool ok = true)
    {
        // The lambda holds the fixture's pointer to count the calls and must not outlive it. The
        // position is set for Cancel too, to show that it is then ignored.
        return [this, position, ok](TTransponierenDlg &d) {
            ++Shown;
            // The meaning depends on the caller: the transposing flows take Centre plus the
            // semitones, the key flows take the key index itself.
            d.TransposeScrollBar->SetPosition(position);
            return ok;
        };
    }
    void Undo(bool undo) { RunUndoRedo(Song(), *Song().Undo, undo, Appliers, false); }
};

} // namespace

TEST_F(TransposeFlows, MarkedPartsArePushedAsOneStepAndComeBackExactly)
{
    const std::vector<TTrackPart> parts = PartsOfTracks(Song(), {2});
    EXPECT_EQ(RunPartsTranspose(nullptr, Song(), parts, Answer(TTransponierenDlg::Centre + 5)), 1);
    EXPECT_EQ(Steps(), 1);
    EXPECT_EQ(Song().Undo->UndoList.Last()->DescriptionId, acPartsTranspose);
    EXPECT_EQ(Keys(2), (std::vector<int>{65, 69}));
    EXPECT_EQ(Keys(3), (std::vector<int>{40}));
    // Undo, redo and undo again, because the second undo only gives 60 and 64 if the redo left the
    // step ready to be reversed.
    Undo(true);
    EXPECT_EQ(Keys(2), (std::vector<int>{60, 64}));
    Undo(false);
    EXPECT_EQ(Keys(2), (std::vector<int>{65, 69}));
    Undo(true);
    EXPECT_EQ(Keys(2), (std::vector<int>{60, 64}));
}

TEST_F(TransposeFlows, NoStepWithoutAnInterval)
{
    const std::vector<TTrackPart> parts = PartsOfTracks(Song(), {2, 3});
    struct TCase {
        const char *what;
        int position;
        bool ok;
    } cases[] = {{"OK at 0", TTransponierenDlg::Centre, true}, {"Cancel", TTransponierenDlg::Centre + 3, false}};
    for (const TCase &c : cases) {
        EXPECT_EQ(RunPartsTranspose(nullptr, Song(), parts, Answer(c.position, c.ok)), 0) << c.what;
        // Both options are on and the chord sheet function fails the test when called, so an
        // interval of 0 or Cancel must stop the flow before it gets there.
        TSongTransposeChoice both{true, true, [](TTapeSong &, int) {
                                      ADD_FAILURE() << "the chord sheet moved";
                                      return std::unique_ptr<TUndoBasisObject>();
                                  }};
        EXPECT_EQ(RunSongTranspose(nullptr, Song(), both, Answer(c.position, c.ok)), 0) << c.what;
    }
    EXPECT_EQ(Steps(), 0);
    EXPECT_EQ(Keys(2), (std::vector<int>{60, 64}));
    EXPECT_EQ(Song().ChordList->Items(0)->Text, "C");
    // No part marked, or nothing to move in the song: no dialog either.
    Shown = 0;
    EXPECT_EQ(RunPartsTranspose(nullptr, Song(), {}, Answer(TTransponierenDlg::Centre + 3)), 0);
    EXPECT_EQ(RunSongTranspose(nullptr, Song(), {false, false, {}}, Answer(TTransponierenDlg::Centre + 3)), 0);
    // The chord option alone is not enough: without a function for the chord sheet there is
    // nothing to move, and the dialog is not opened. The interval is 3 in these calls, so the 0
    // cannot come from the interval.
    EXPECT_EQ(RunSongTranspose(nullptr, Song(), {false, true, {}}, Answer(TTransponierenDlg::Centre + 3)), 0);
    EXPECT_EQ(Shown, 0);
}

// The tracks and the chord sheet, as decided: each its own undo step.
TEST_F(TransposeFlows, WholeSongPushesTracksAndChordSheetAsTwoSteps)
{
    int sheetSemitones = 0;
    // The function receives the signed interval and returns a step, which the flow pushes as the
    // second one.
    TSongTransposeChoice choice{true, true, [&](TTapeSong &s, int semitones) {
                                    sheetSemitones = semitones;
                                    return TUndoBasisObject::CreateStep(acSongTranspose);
                                }};
    EXPECT_EQ(RunSongTranspose(nullptr, Song(), choice, Answer(TTransponierenDlg::Centre - 2)), 2);
    EXPECT_EQ(Steps(), 2);
    EXPECT_EQ(sheetSemitones, -2);
    // Two semitones down turn 60 and 64 into 58 and 62, and the chord C into Bb.
    EXPECT_EQ(Keys(2), (std::vector<int>{58, 62}));
    EXPECT_EQ(Song().ChordList->Items(0)->Text, "Bb");
    EXPECT_EQ(Song().TuneList->KeyAtBar(5), TransposeKeyIndex(9, -2, false));

    // Tracks only, with the chord option cleared in the dialog.
    const int before = Steps();
    TSongTransposeChoice tracks{true, false, {}};
    EXPECT_EQ(RunSongTranspose(nullptr, Song(), tracks,
                               [](TTransponierenDlg &d) {
                                   d.TransposeScrollBar->SetPosition(TTransponierenDlg::Centre + 2);
                                   // Clearing the box in the dialog keeps the chords where they
                                   // are: the notes go back up from 58 and 62 to 60 and 64 while
                                   // the chord stays Bb.
                                   d.ChordsCheckBox->SetChecked(false);
                                   return true;
                               }),
              1);
    EXPECT_EQ(Steps(), before + 1);
    EXPECT_EQ(Keys(2), (std::vector<int>{60, 64}));
    EXPECT_EQ(Song().ChordList->Items(0)->Text, "Bb");
}

TEST_F(TransposeFlows, KeyAtABar)
{
    // A new key at bar 3.
    EXPECT_EQ(RunKeyChangeAtBar(nullptr, Song(), 3, Answer(3)), 1);
    EXPECT_EQ(Song().TuneList->KeyAtBar(3), 3);
    EXPECT_EQ(Song().TuneList->KeyAtBar(2), 0);
    // The key left as it is at bar 3, where a change stands: it goes.
    EXPECT_EQ(RunKeyChangeAtBar(nullptr, Song(), 3, Answer(3)), 1);
    EXPECT_EQ(Song().TuneList->KeyAtBar(3), 0);
    // Left as it is where no change stands, and at bar 1: nothing.
    EXPECT_EQ(RunKeyChangeAtBar(nullptr, Song(), 4, Answer(0)), 0);
    EXPECT_EQ(RunKeyChangeAtBar(nullptr, Song(), 1, Answer(0)), 0);
    EXPECT_EQ(RunKeyChangeAtBar(nullptr, Song(), 3, Answer(5, false)), 0);
    // Only the first two calls pushed a step, so one undo takes back the removal and key 3
    // returns.
    EXPECT_EQ(Steps(), 2);
    Undo(true);
    EXPECT_EQ(Song().TuneList->KeyAtBar(3), 3);
}

TEST_F(TransposeFlows, KeyDeleteAtABar)
{
    // Without a key change at the bar the flow ends before the dialog, which the counter of shown
    // dialogs proves.
    EXPECT_EQ(RunKeyDeleteAtBar(nullptr, Song(), 4, Answer(0)), 0); // none stands there
    EXPECT_EQ(Shown, 0);
    EXPECT_EQ(RunKeyDeleteAtBar(nullptr, Song(), 5, Answer(0, false)), 0);
    EXPECT_EQ(Song().TuneList->KeyAtBar(5), 9);
    // With its change gone, bar 5 takes the key in force before it, index 0, and undo brings index
    // 9 back.
    EXPECT_EQ(RunKeyDeleteAtBar(nullptr, Song(), 5, Answer(0)), 1);
    EXPECT_EQ(Song().TuneList->KeyAtBar(5), 0);
    Undo(true);
    EXPECT_EQ(Song().TuneList->KeyAtBar(5), 9);
}

} // namespace transpose_flows_test

// The song comparison behind the undo tests: it must see every persistent
// change and nothing else.

#include <gtest/gtest.h>

#include "SongBuilder.h"
#include "SongSnapshot.h"

#include "actions/UndoCycle.h"

#include "base/SettingIds.h"
#include "base/TConfigFile.h"
#include "songfiles/TRegisterCollection.h"
#include "songfiles/TRegisterObject.h"

namespace song_snapshot_test {

namespace {

// A track with a part of notes, a lyric, a chord and a layout with a symbol.
struct TSmallSong {
    TSongBuilder Builder{96, 4};
    TConfigFile Store{"", ProgramSettingsVersion};

    // The notes, lyric, chord and symbol go in first; the layout is built from the finished song
    // and handed over to the register last.
    TSmallSong()
    {
        Builder.Track(2).Part(1, 2).Note(0, 96, 60).Note(96, 96, 62).Lyric(0, "la").ChordSymbol(0, "C");
        Builder.GlobalSymbol(192, 110);
        auto layout = Builder.Layout(Store);
        // This is the entry the tests reach as LayoutAt(0), and its changes are expected under
        // "register 0".
        EnsureArrangeList(Song()).Add(std::make_unique<TRegisterObject>("Arrange", std::move(layout), rtScoreLayout));
    }
    TTapeSong &Song() { return Builder.Song(); }
    TPart &Part() { return *Song().Track(2)->PartList->Items(0); }
};

// Deriving from the song as well lets a test body call Song() and Part() directly, and gtest
// builds a new fixture, so a new song, for each test.
struct SnapshotFixture : ::testing::Test, TSmallSong {};

} // namespace

TEST(SongSnapshot, SeesPersistentChangesByTheirSection)
{
    struct Case {
        const char *What;
        std::function<void(TSmallSong &)> Change;
        // Text that must occur in the report. "track 2" alone would also match "track 2 part 0",
        // so the track name case adds the newline to pin the track's own section.
        const char *Section;
    };
    const Case cases[] = {
        {"note velocity", [](TSmallSong &f) { f.Part().Notes->Items(0)->Messages.Items(0)->Data2 = 1; },
         "track 2 part 0"},
        {"track name", [](TSmallSong &f) { f.Song().Track(2)->TrackName = "x"; }, "track 2\n"},
        {"chord text", [](TSmallSong &f) { f.Song().ChordList->Items(0)->Text = "D"; }, "chords"},
        {"master delta", [](TSmallSong &f) { f.Song().MasterDelta = 3; }, "master delta"},
        {"layout symbol",
         [](TSmallSong &f) {
             ArrangeListOf(f.Song())->LayoutAt(0)->GlobalGraficList->InsertSorted(0, 0, 0, 111, 0, 0, 0);
         },
         "register 0"},
        {"free drawing on a page",
         [](TSmallSong &f) {
             TPageObject *page = ArrangeListOf(f.Song())->LayoutAt(0)->AddPage(1, 2, 0, 767);
             page->FreeDrawList->AddObject(TFreeDrawMainObject::CreateOfKind(fdkLine));
         },
         "register 0"},
        {"line info",
         [](TSmallSong &f) {
             ArrangeListOf(f.Song())->LayoutAt(0)->LineList->Add(std::make_unique<TLineInfoObject>());
         },
         "register 0"},
        {"shown bars", [](TSmallSong &f) { ArrangeListOf(f.Song())->LayoutAt(0)->FieldList->HideBarRange(0, 0); },
         "register 0"},
        {"page margin", [](TSmallSong &f) { ArrangeListOf(f.Song())->LayoutAt(0)->RM += 1; }, "register 0"},
        {"print track mark",
         [](TSmallSong &f) {
             TPrintTrackObject &pt = *ArrangeListOf(f.Song())->LayoutAt(0)->PrintSection->PrintTrackList->Items(0);
             // Negated rather than set, so the value changes whatever it was before.
             pt.FromMeta = !pt.FromMeta;
         },
         "register 0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.What);
        // A new song for each case keeps one change from showing up in the next case's report.
        TSmallSong f;
        const TSongSnapshot before = SnapshotSong(f.Song());
        c.Change(f);
        const std::string diff = SnapshotDifference(before, SnapshotSong(f.Song()));
        EXPECT_NE(diff.find(c.Section), std::string::npos) << diff;
        // Looks for a second "differs" after the first, so a change reported in two sections
        // fails. With no "differs" at all, npos + 1 wraps to 0 and this check passes; the one
        // above catches that.
        EXPECT_EQ(diff.find("differs", diff.find("differs") + 1), std::string::npos) << diff;
    }
}

TEST_F(SnapshotFixture, IgnoresEmptyTickEntriesSelectionAndModifiedFlags)
{
    const TSongSnapshot before = SnapshotSong(Song());
    // The delete takes back exactly the message just inserted, so at most an entry for tick 50
    // without messages stays behind.
    Part().Notes->InsertEvent(50, 0x90, 70, 1);
    Part().Notes->DeleteMsgsAtTick(50, 0x90, 70, 1);
    Part().Selected = 1;
    Song().Track(2)->Selected = true;
    Song().Modified = true;
    // The undo list belongs to the song object but must not count as song content either.
    Song().Undo->Push(TUndoBasisObject::CreateStep(acNoteListEdit));
    EXPECT_EQ(SnapshotDifference(before, SnapshotSong(Song())), "");
}

TEST_F(SnapshotFixture, CycleReportsAnEditWithoutAStepAndAnUndoThatRestoresNothing)
{
    TUndoAppliers none;
    // An edit that returns null is reported as such, and the report is compared whole.
    EXPECT_EQ(CheckUndoRedoCycle(
                  Song(), [](TTapeSong &) { return nullptr; }, none),
              "the edit gave no step\n");
    const std::string report = CheckUndoRedoCycle(
        Song(),
        [](TTapeSong &s) {
            // The value changes but the step gets no record, so undo has nothing to put 5 back
            // with and the difference must appear under "undo:".
            s.MasterDelta = 5;
            return TUndoBasisObject::CreateStep(acMasterDelta);
        },
        none);
    EXPECT_NE(report.find("undo:\ndiffers: master delta"), std::string::npos) << report;
}

} // namespace song_snapshot_test

// Lengthening, shortening, deleting, pasting and transposing parts, and
// importing a track file: each through do, undo, redo, undo.

#include "SequencerSongs.h"
#include "SongSnapshot.h"

#include "actions/TrackActions.h"
#include "actions/UndoAppliers.h"
#include "base/FileIO.h"
#include "base/QorErrors.h"
#include "sequencer/PartOperations.h"
#include "song/TTapeClip.h"
#include "song/TTapeSong.h"
#include "song/TUndoContainer.h"
#include "songfiles/SongFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace part_operations_test {

namespace {

// Track 2: bars 1-2 (a note in each) and 5-6; track 3: bars 3-6 with one
// note in bar 3; track 4: bars 1-4.
struct TPartsSong {
    TPartsSong() : B(96, 16)
    {
        B.Track(2, "Piano").Part(1, 2).Note(B.BarTick(1), 96, 60).Note(B.BarTick(2), 96, 64);
        B.Part(5, 2).Note(B.BarTick(5), 48, 67);
        B.Track(3, "Bass").Part(3, 4).Note(B.BarTick(3), 96, 40);
        B.Track(4, "Strings").Part(1, 4).Note(B.BarTick(1) + 10, 200, 72);
    }
    TTapeSong& Song() { return B.Song(); }
    // The index is the place in the track's list at the time of the call, so an edit that splits
    // or removes parts shifts what it names.
    TPart* Part(int trackNr, int index) { return Song().Track(trackNr)->PartList->Items(index); }
    // Sets flags and never clears them, so selections add up within one song.
    void Select(std::initializer_list<std::pair<int, int>> parts)
    {
        for (auto [trackNr, index] : parts)
            Part(trackNr, index)->Selected = 1;
    }
    // Bars are written counting from 0, unlike the builder's: Part(3, 4) on track 3 reads "3:2+4".
    std::vector<std::string> Layout()
    {
        std::vector<std::string> out;
        for (int nr = 1; nr <= TrackSlotCount; ++nr)
            for (const auto& p : *Song().Track(nr)->PartList)
                out.push_back(std::to_string(nr) + ":" + std::to_string(p->StartTaktNr) + "+" +
                              std::to_string(p->TaktNum));
        return out;
    }
    TSongBuilder B;
};

// Holds only the appliers. Tests build their own songs, often one for the undo cycle and a second,
// untouched one whose result is inspected.
class PartOperationsTest : public ::testing::Test {
protected:
    PartOperationsTest() { RegisterUndoAppliers(Appliers); }
    std::string Cycle(TTapeSong& song, const TSongEdit& edit) { return CheckUndoRedoCycle(song, edit, Appliers); }
    TUndoAppliers Appliers;
};

TEST_F(PartOperationsTest, LengthChangesAskWhatTheyMustAndGoBackThroughUndo)
{
    struct TCase {
        const char* Name;
        std::pair<int, int> Selected;
        // Positive lengthens, negative shortens.
        int32_t Bars;
        // The answer to the question the check raises: true for OK, false for No.
        bool Full;
        TLengthCheck Check;
        std::vector<std::string> After; // empty: no step
    };
    // The first part of track 2 fills bars 1-2 and the next starts at bar 5, so two bars are free.
    // Asking for four gives 2 + 4 = 6 bars with OK, swallowing the part on bars 5-6, but stops at
    // 4 bars with No. Taking one bar off meets the note in bar 2, whereas the bass part's last two
    // bars are empty and go without a question.
    const std::vector<TCase> cases = {
        {"two free bars", {2, 0}, 2, true, TLengthCheck::Free, {"2:0+4", "2:4+2", "3:2+4", "4:0+4"}},
        {"four bars with two free, OK joins the next part",
         {2, 0},
         4,
         true,
         TLengthCheck::OneLacks,
         {"2:0+6", "3:2+4", "4:0+4"}},
        {"four bars with two free, No grows as far as it can",
         {2, 0},
         4,
         false,
         TLengthCheck::OneLacks,
         {"2:0+4", "2:4+2", "3:2+4", "4:0+4"}},
        {"shortening over a note splits with OK",
         {2, 0},
         -1,
         true,
         TLengthCheck::OneLacks,
         {"2:0+1", "2:1+1", "2:4+2", "3:2+4", "4:0+4"}},
        {"shortening over a note with No changes nothing", {2, 0}, -1, false, TLengthCheck::OneLacks, {}},
        {"shortening empty bars", {3, 0}, -2, true, TLengthCheck::Free, {"2:0+2", "2:4+2", "3:2+2", "4:0+4"}},
        {"the last part of a track grows freely",
         {3, 0},
         3,
         true,
         TLengthCheck::Free,
         {"2:0+2", "2:4+2", "3:2+7", "4:0+4"}},
    };
    for (const TCase& c : cases) {
        TPartsSong s;
        s.Select({c.Selected});
        int count = 0;
        EXPECT_EQ(CheckSelectedPartsLength(s.Song(), c.Bars, count), c.Check) << c.Name;
        EXPECT_EQ(count, 1) << c.Name;
        if (c.After.empty()) {
            // Here the check still reports a question, but the answer No leaves nothing to do, so
            // there must be no step to undo.
            EXPECT_FALSE(DoSelectedPartsLength(s.Song(), c.Bars, c.Full)) << c.Name;
            continue;
        }
        EXPECT_EQ(Cycle(s.Song(), [&](TTapeSong& song) { return DoSelectedPartsLength(song, c.Bars, c.Full); }), "")
            << c.Name;
        // A new song, because the cycle has left the first one in its undone state.
        TPartsSong fresh;
        fresh.Select({c.Selected});
        ASSERT_TRUE(DoSelectedPartsLength(fresh.Song(), c.Bars, c.Full)) << c.Name;
        EXPECT_EQ(fresh.Layout(), c.After) << c.Name;
    }
}

TEST_F(PartOperationsTest, ASplitTailIsNamedNewAndKeepsTheNotesBehindTheCut)
{
    TPartsSong s;
    s.Select({{2, 0}});
    ASSERT_TRUE(DoSelectedPartsLength(s.Song(), -1, true));
    // The split puts the tail at index 1, ahead of the part on bars 5-6. It holds bar 2 and so
    // must contain that bar's note.
    const TPart& tail = *s.Part(2, 1);
    EXPECT_EQ(tail.PartName, "New");
    EXPECT_GT(tail.Notes->Count(), 0);
}

TEST_F(PartOperationsTest, NothingSelectedOrNoBarsChangesNothing)
{
    TPartsSong s;
    int count = -1;
    EXPECT_EQ(CheckSelectedPartsLength(s.Song(), 2, count), TLengthCheck::NoChange);
    EXPECT_EQ(count, 0);
    EXPECT_FALSE(DoSelectedPartsLength(s.Song(), 2, true));
    EXPECT_FALSE(DoSelectedPartsDelete(s.Song()));
    s.Select({{2, 0}});
    // A change of 0 bars counts as no change even with a part selected.
    EXPECT_EQ(CheckSelectedPartsLength(s.Song(), 0, count), TLengthCheck::NoChange);
}

TEST_F(PartOperationsTest, DeletingSeveralPartsIsOneStep)
{
    TPartsSong s;
    s.Select({{2, 0}, {3, 0}});
    EXPECT_EQ(Cycle(s.Song(), [](TTapeSong& song) { return DoSelectedPartsDelete(song); }), "");
    TPartsSong fresh;
    fresh.Select({{2, 0}, {3, 0}});
    auto step = DoSelectedPartsDelete(fresh.Song());
    ASSERT_TRUE(step);
    // Two parts on two tracks go, yet the step holds a single entry, so one undo brings both back.
    EXPECT_EQ(step->Count(), 1);
    EXPECT_EQ(fresh.Layout(), (std::vector<std::string>{"2:4+2", "4:0+4"}));
}

TEST_F(PartOperationsTest, PastingIntoAnUnusedTrackNamesItAfterTheClipboardTrack)
{
    TPartsSong s;
    const TInPartClip clip(*s.Song().Track(4), *s.Part(4, 0));
    // The clip is four bars long, so at bar 1 of track 2 it would run into the parts already
    // there. The paste itself refuses as well, without relying on the caller to ask first.
    EXPECT_FALSE(CanPastePartClip(s.Song(), clip, 2, 1));
    EXPECT_FALSE(DoPartClipPaste(s.Song(), clip, 2, 1));
    EXPECT_TRUE(CanPastePartClip(s.Song(), clip, 9, 5));
    EXPECT_EQ(Cycle(s.Song(), [&](TTapeSong& song) { return DoPartClipPaste(song, clip, 9, 5); }), "");
    TPartsSong fresh;
    TPart* made = nullptr;
    // The clip was taken from the other song, so pasting must not depend on source and target
    // being the same.
    ASSERT_TRUE(DoPartClipPaste(fresh.Song(), clip, 9, 5, &made));
    EXPECT_EQ(fresh.Song().Track(9)->TrackName, "Strings9");
    ASSERT_TRUE(made);
    EXPECT_TRUE(made->Selected);
    EXPECT_EQ(made->PartStart, fresh.B.BarTick(5));
    // PartEnd is the part's last tick, not the one after it: four bars from bar 5 end one tick
    // before bar 9.
    EXPECT_EQ(made->PartEnd, fresh.B.BarTick(9) - 1);
}

TEST_F(PartOperationsTest, ATracksPartsTransposeAsOneStep)
{
    TPartsSong s;
    EXPECT_EQ(Cycle(s.Song(), [](TTapeSong& song) { return DoTrackPartsTranspose(song, 2, 3); }), "");
    // A shift of 0 and a track without parts both give no step.
    EXPECT_FALSE(DoTrackPartsTranspose(s.Song(), 2, 0));
    EXPECT_FALSE(DoTrackPartsTranspose(s.Song(), 9, 3));
}

class TrackFileTest : public PartOperationsTest {
protected:
    // Runs after failed assertions too. A directory that was never created is no error for
    // remove_all.
    ~TrackFileTest() override { std::filesystem::remove_all(Dir); }
    // The process id keeps test processes running side by side out of each other's files.
    std::filesystem::path Dir =
        std::filesystem::path(testing::TempDir()) / ("mv_trackfile_" + std::to_string(::getpid()));
    std::string PathOf(const char* name)
    {
        std::filesystem::create_directories(Dir);
        return (Dir / name).string();
    }
};

TEST_F(TrackFileTest, ATrackExportedImportedAndExportedAgainIsTheSameFile)
{
    TPartsSong s;
    const std::string first = PathOf("strings.trk");
    SaveTrackFile(first, s.Song(), 4);
    EXPECT_EQ(Cycle(s.Song(), [&](TTapeSong& song) { return DoTrackImport(song, 9, first); }), "");
    TPartsSong fresh;
    ASSERT_TRUE(DoTrackImport(fresh.Song(), 9, first));
    EXPECT_EQ(fresh.Song().Track(9)->TrackName, "Strings");
    EXPECT_EQ(fresh.Layout(), (std::vector<std::string>{"2:0+2", "2:4+2", "3:2+4", "4:0+4", "9:0+4"}));
    const std::string again = PathOf("again.trk");
    SaveTrackFile(again, fresh.Song(), 9);
    // Exported from slot 4 and then from slot 9, the bytes must match, so the slot number may
    // leave no trace in the file.
    EXPECT_EQ(ReadWholeFile(first), ReadWholeFile(again));
}

TEST_F(TrackFileTest, AForeignOrDamagedFileLeavesTheSlotAsItWasAndRecordsNothing)
{
    TPartsSong s;
    const std::string song = PathOf("song.tsn");
    SaveSongFile(song, s.Song());
    const TSongSnapshot before = SnapshotSong(s.Song());
    // A complete file of another kind is refused by an empty result, while the cut track file
    // further down throws. Slot 3 is in use, so anything half loaded would show in the snapshot.
    EXPECT_FALSE(DoTrackImport(s.Song(), 3, song));
    EXPECT_EQ(SnapshotDifference(before, SnapshotSong(s.Song())), "");

    const std::string track = PathOf("cut.trk");
    SaveTrackFile(track, s.Song(), 4);
    TBytes bytes = ReadWholeFile(track);
    bytes.resize(bytes.size() / 2);
    // The temporary stream closes at the end of this statement, so the shortened file is fully
    // written before the import reads it.
    std::ofstream(track, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    EXPECT_THROW(DoTrackImport(s.Song(), 3, track), std::exception);
    EXPECT_EQ(SnapshotDifference(before, SnapshotSong(s.Song())), "");
}

TEST_F(PartOperationsTest, ATrackMovedOntoAFreeSlotTakesItsPartsAndComesBack)
{
    TPartsSong s;
    EXPECT_EQ(Cycle(s.Song(), [](TTapeSong& song) { return DoTrackMoveCopy(song, 4, 9, false); }), "");
    TPartsSong fresh;
    ASSERT_TRUE(DoTrackMoveCopy(fresh.Song(), 4, 9, false));
    EXPECT_TRUE(fresh.Song().Track(4)->IsUnusedSlot());
    EXPECT_EQ(fresh.Song().Track(9)->TrackName, "Strings");
    EXPECT_EQ(fresh.Layout(), (std::vector<std::string>{"2:0+2", "2:4+2", "3:2+4", "9:0+4"}));

    TPartsSong copied;
    // The closing undo empties slot 10 again, so the refusals below start from the original
    // tracks.
    EXPECT_EQ(Cycle(copied.Song(), [](TTapeSong& song) { return DoTrackMoveCopy(song, 3, 10, true); }), "");
    // Onto a used slot, onto itself or outside the tracks: nothing.
    EXPECT_FALSE(DoTrackMoveCopy(copied.Song(), 4, 2, false));
    EXPECT_FALSE(DoTrackMoveCopy(copied.Song(), 4, 4, true));
    EXPECT_FALSE(DoTrackMoveCopy(copied.Song(), 4, 65, false));
}

// Counts what would reach the ports.
class TCountingOutput : public TTrackOutput {
public:
    void SendShort(int, uint8_t, uint8_t, uint8_t) override { ++Sent; }
    void PlayNote(int, uint8_t, uint8_t, uint8_t, uint8_t, int) override { ++Sent; }
    void SetThruInstrument(const TThruInstr&) override {}
    void SelectInstrument(const TOutDevice&, const TInstrFamily&, const TFamilyMember&, uint8_t) override { ++Sent; }
    void SendController(int, uint8_t, uint8_t, uint8_t) override { ++Sent; }
    void SilenceDevice(const TOutDevice&, uint8_t) override {}
    int Sent = 0;
};

TEST_F(PartOperationsTest, AMasterDeltaGoesIntoTheStoredVolumesWithoutSendingThem)
{
    TPartsSong s;
    for (int nr : {2, 3})
        for (int32_t tick : {0, 96, 192})
            s.Part(nr, 0)->Ctrls->InsertEvent(tick, 0xB0, 7, uint8_t(80 + tick / 96));
    s.Song().MasterDelta = 50;
    EXPECT_EQ(Cycle(s.Song(), [](TTapeSong& song) { return DoMasterDeltaIntoEvents(song); }), "");

    TPartsSong fresh;
    for (int32_t tick : {0, 96})
        fresh.Part(2, 0)->Ctrls->InsertEvent(tick, 0xB0, 7, 80);
    fresh.Song().MasterDelta = 50;
    TCountingOutput output;
    // Must be in place before the edit, or nothing would be counted. The old output goes back
    // before the first ASSERT, which could leave the test while the global still pointed at this
    // local object.
    TTrackOutput* before = SetTrackOutput(&output);
    auto step = DoMasterDeltaIntoEvents(fresh.Song());
    SetTrackOutput(before);
    ASSERT_TRUE(step);
    EXPECT_EQ(output.Sent, 0) << "no burst of stored volumes";
    // The delta is now part of the stored volumes, so it returns to 0.
    EXPECT_EQ(fresh.Song().MasterDelta, 0);
    const TMidiCounter& first = *fresh.Part(2, 0)->Ctrls->Items(0);
    bool scaled = false;
    // Looks through every message at the first tick instead of relying on its position: 80 raised
    // by 50 percent is 120.
    for (const TMidiMsg& m : first.Messages)
        scaled = scaled || (m.Status == 0xB0 && m.Data1 == 7 && m.Data2 == 120);
    EXPECT_TRUE(scaled) << "80 and half of it";
}

} // namespace

} // namespace part_operations_test

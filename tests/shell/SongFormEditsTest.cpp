// The edits the editors ask the song window for, reached through the tape
// view as the editors reach them: each is one undo step that undo and redo
// take back and forth byte for byte, and each refreshes the other windows
// (the placeholders record what they are asked) but never the asking one.
#include "WindowRig.h"

#include "../common/SongBuilder.h"
#include "../common/SongSnapshot.h"
#include "actions/ControllerActions.h"
#include "actions/NoteActions.h"
#include "fakes/ScoreEditorPlaceholder.h"
#include "shell/TScoreForm.h"
#include "shell/TSongForm.h"
#include "shell/TTapeForm.h"
#include "fakes/TTapePlaceholder.h"
#include "song/TSysexCounter.h"
#include "songfiles/SongFile.h"

#include <functional>

namespace song_form_edits_test {

namespace {

constexpr int32_t Q = 96;
// Both constants are in ticks of the rig's song, which is built with Q as its resolution, so a
// four-quarter bar is 4 * 96 = 384 ticks. Changing Q alone would put them out of step with the
// literal ticks in the remarks below.
constexpr int32_t Bar = 4 * Q;

// Track 2: a part over bars 1-4 with a note and a volume event at bar 1;
// track 3 set up without parts.  The tape view with the key editor below.
struct TEditRig : TWindowRig {
    // The song is saved and opened through the window, so the edits run on a loaded song with an
    // empty undo list. The panel flags are set ahead of SetView, and the first test asserts that
    // both the key editor and the event list exist afterwards.
    TEditRig()
    {
        TSongBuilder b(Q, 8);
        b.Track(2, "Piano").Part(1, 4).Note(0, Q, 60);
        b.Track(3, "Bass");
        // The only controller event of the part. The controller test relies on this: setting the
        // volume must change this event from 100 to 55, and a refused controller 10 must leave the
        // count at 1.
        b.Song().Track(2)->PartList->Items(0)->Ctrls->InsertEvent(0, 0xB0, 7, 100);
        const std::string path = DocumentsFolder + "edits.tsn";
        SaveSongFile(path, b.Song());
        Window->OpenFile(QString::fromStdString(path), 0, 0);
        Song().ViewState.LowerPanelOpen = true;
        Song().ViewState.LowerPanelKind = lpKeyEditor;
        Song().ViewState.EventListOpen = true;
        S().SetView(vkTape, false);
    }
    // The accessors look everything up afresh on each call and dereference without a check. Tape()
    // therefore needs an existing tape view; the score test calls the song window through S()
    // instead.
    TSongForm& S() { return *Window->SongWindow(); }
    TTapeSong& Song() { return *S().Song(); }
    TTapeForm& Tape() { return *S().TapeView(); }
    // Gives the first part of the track, so the track must have one. Track 3 starts empty and may
    // be asked only after an edit has made a part there.
    TPart* Part(int track = 2) { return Song().Track(track)->PartList->Items(0); }
    // A missing window or one without a placeholder gives -1, not 0, so an expectation of "no
    // refresh" cannot pass merely because the window is absent.
    int Count(TTapeWindow* w, const char* operation)
    {
        auto* frame = w ? dynamic_cast<TTapePlaceholderFrame*>(w->Widget()) : nullptr;
        return frame ? frame->CountOf(operation) : -1;
    }
    // Drops what opening the song and its views recorded, so that later counts cover the edit
    // alone. Windows that do not exist are skipped.
    void ClearCalls()
    {
        for (TTapeWindow* w :
             {static_cast<TTapeWindow*>(Tape().Arrangement()), static_cast<TTapeWindow*>(Tape().EventList()),
              static_cast<TTapeWindow*>(Tape().KeyEditor())})
            if (auto* frame = w ? dynamic_cast<TTapePlaceholderFrame*>(w->Widget()) : nullptr)
                frame->Calls.clear();
    }
    int Steps() { return Song().Undo->UndoList.Count(); }
    // Call this with the edit done and its step on the undo list. The edited state is captured
    // first, then undo is compared with the given snapshot and redo with the captured one. An
    // empty result means both matched; otherwise the two reports are joined. The song is left in
    // its edited state.
    std::string UndoRedo(const TSongSnapshot& before)
    {
        const TSongSnapshot after = SnapshotSong(Song());
        S().UndoRedo(true);
        std::string report = SnapshotDifference(before, SnapshotSong(Song()));
        S().UndoRedo(false);
        return report + SnapshotDifference(after, SnapshotSong(Song()));
    }
};

// Makes a list of one note. The helper takes the start before the length, while the TNoteMsg
// constructor wants the length first, so the two are swapped on the way.
std::unique_ptr<TNoteEditList> Notes(int32_t start, int32_t length, uint8_t key)
{
    auto list = std::make_unique<TNoteEditList>();
    list->push_back(std::make_unique<TNoteMsg>(key, 0, nullptr, 0, length, start, 64, 90));
    return list;
}

// Looks only at the start tick and the key; a note of the wrong length would still count. The
// search fills in the events and ticks it finds, which are not used here.
bool HasNote(TPart& part, int32_t tick, int key)
{
    TMidiMsg* on = nullptr;
    TMidiMsg* off = nullptr;
    int32_t onTick = 0, offTick = 0;
    return part.Notes->FindNoteStartingAt(tick, key, onTick, &on, offTick, &off) == 1;
}

} // namespace

// Each case names the asking window in its edit and lists the refreshes expected. The key editor's
// insert and the arrangement's delete expect 0 for the asking window, while the event list expects
// one refresh in every case, its own edits included.
TEST(SongFormEditsTest, EachEditIsOneStepAndRefreshesTheOtherWindows)
{
    struct Case {
        const char* Name;
        std::function<void(TEditRig&)> Edit;
        std::function<bool(TEditRig&)> Done;
        // Refreshes of the arrangement, the event list (one rebuild that also
        // shows the key editor's marks) and the key editor.
        int ArrangementRepaints, EventListRefreshes, KeyEditorRepaints;
    };
    const Case cases[] = {
        {"note inserted by the key editor",
         [](TEditRig& r) { r.Tape().EditTrackEvents(neInsert, nullptr, Notes(Q, Q, 64), r.Part(), 2, edKeyEditor); },
         [](TEditRig& r) { return HasNote(*r.Part(), Q, 64); }, 1, 1, 0},
        {"note deleted by the arrangement",
         [](TEditRig& r) { r.Tape().EditTrackEvents(neDelete, nullptr, Notes(0, Q, 60), r.Part(), 2, edArrangement); },
         [](TEditRig& r) { return !HasNote(*r.Part(), 0, 60); }, 0, 1, 1},
        {"note replaced by the event list",
         [](TEditRig& r) {
             // The new note comes before the one it replaces: key 67 at tick 192 goes in, key 60
             // at tick 0 goes out. Done checks both halves.
             r.Tape().ReplaceTrackEvents(edEventList, nullptr, Notes(2 * Q, Q, 67), Notes(0, Q, 60), r.Part(), 2);
         },
         [](TEditRig& r) { return !HasNote(*r.Part(), 0, 60) && HasNote(*r.Part(), 2 * Q, 67); }, 1, 1, 1},
        {"controllers drawn in the controller lane",
         [](TEditRig& r) {
             // The drawn event lies at tick 96. Done asks for an index at or after that tick that
             // is below the count, so the volume event at tick 0 cannot satisfy it.
             r.Tape().EditControllerList(ccInserted, 9, nullptr, {TCtrlMsg(0xB0, ccInserted, Q, 255, 255, 30, 10)},
                                         true, r.Part(), 2);
         },
         [](TEditRig& r) { return r.Part()->Ctrls->FirstAtOrAfter(Q) < r.Part()->Ctrls->Count(); }, 1, 1, 1},
        {"sysex inserted by the event list",
         [](TEditRig& r) {
             const uint8_t bytes[] = {0xF0, 0x43, 0x10, 0xF7};
             auto event = TSysexCounter::Create(Q, TSysexMsg(bytes, sizeof bytes));
             r.Tape().DoSysexEdit(1, edEventList, -1, *event, r.Part(), 2);
         },
         [](TEditRig& r) { return r.Part()->Sysex->Count() == 1; }, 1, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // A new rig for each case keeps the expected step count at exactly 1 and lets every edit
        // start from the same song.
        TEditRig rig;
        ASSERT_NE(rig.Tape().KeyEditor(), nullptr);
        ASSERT_NE(rig.Tape().EventList(), nullptr);
        const TSongSnapshot before = SnapshotSong(rig.Song());
        rig.ClearCalls();
        c.Edit(rig);
        EXPECT_TRUE(c.Done(rig));
        EXPECT_EQ(rig.Steps(), 1);
        EXPECT_EQ(rig.Count(rig.Tape().Arrangement(), "RepaintPartArea"), c.ArrangementRepaints);
        // The event list can be brought up to date through any of three calls, so their sum is
        // compared: one refresh by whichever route passes, two do not.
        EXPECT_EQ(rig.Count(rig.Tape().EventList(), "RefreshList") +
                      rig.Count(rig.Tape().EventList(), "RefreshWithMarks") +
                      rig.Count(rig.Tape().EventList(), "SelectMarkedEvents"),
                  c.EventListRefreshes);
        EXPECT_EQ(rig.Count(rig.Tape().KeyEditor(), "RepaintPanesAfterEdit"), c.KeyEditorRepaints);
        EXPECT_EQ(rig.UndoRedo(before), "");
    }
}

// The note starts at 384 + 96 = 480, and bar 2 covers ticks 384 to 767, so the range of the step
// is that one bar, counted from 1.
TEST(SongFormEditsTest, TheScoreViewRedrawsByTheStepsRange)
{
    TEditRig rig;
    rig.S().SetView(vkScore, false);
    ASSERT_TRUE(rig.S().HasScoreView());
    auto* editor = dynamic_cast<TScoreEditorPlaceholder*>(rig.S().ScoreView()->Editor());
    ASSERT_NE(editor, nullptr);
    editor->Calls.clear();
    rig.S().EditTrackEvents(edScoreView, neInsert, nullptr, rig.Part(), 2, Notes(Bar + Q, Q, 64));
    ASSERT_EQ(rig.Steps(), 1);
    // The note lies in bar 2: only that bar is laid out again.
    EXPECT_EQ(editor->Calls, (std::vector<std::string>{"RelayoutBars 2"}));
    // A change that makes no step redraws nothing.
    editor->Calls.clear();
    // The missing part is what keeps this edit from making a step; the count stays at the 1 left
    // by the insert above.
    rig.S().EditTrackEvents(edScoreView, neInsert, nullptr, nullptr, 2, Notes(0, Q, 64));
    EXPECT_TRUE(editor->Calls.empty());
    EXPECT_EQ(rig.Steps(), 1);
}

TEST(SongFormEditsTest, SetTrackCtrlValueByControllerAndPlace)
{
    struct Case {
        const char* Name;
        int Track, Controller, Value;
        // Whether the step gets records, the track's start volume after.
        bool Records;
        // A value of -1 means the case does not touch the start volume, and both that check and
        // the one for the redrawn track row are skipped.
        int HdrVolume;
        std::function<bool(TEditRig&)> Done;
    };
    // The play position is 0: the half note's tick (192) is taken, in bar 1.
    const Case cases[] = {
        {"volume of a track without a part: its start volume", 3, 7, 77, true, 77,
         [](TEditRig& r) { return r.Song().Track(3)->PartList->Empty(); }},
        {"volume in force in the part: the event changes", 2, 7, 55, true, -1,
         [](TEditRig& r) { return r.Part()->Ctrls->Items(0)->Messages.Items(0)->Data2 == 55; }},
        {"another controller the part lacks: nothing", 2, 10, 30, false, -1,
         [](TEditRig& r) { return r.Part()->Ctrls->Count() == 1; }},
        {"another controller without a part: a controller part from bar 1", 3, 10, 30, true, -1,
         [](TEditRig& r) {
             // The part did not exist before the call, so reaching it here already depends on the
             // edit. It must start at tick 0 and hold a single event at tick 96 with the value 30.
             TPart* part = r.Part(3);
             return part->PartStart == 0 && part->PartName == "Ctrl" && part->Ctrls->Count() == 1 &&
                    part->Ctrls->Items(0)->Tick == Q && part->Ctrls->Items(0)->Messages.Items(0)->Data2 == 30;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TEditRig rig;
        const TSongSnapshot before = SnapshotSong(rig.Song());
        rig.ClearCalls();
        auto step = TUndoBasisObject::CreateStep(13295);
        // The value comes before the controller here, the reverse of the order in the case table.
        // The call only fills the step; the caller decides whether it reaches the undo list.
        rig.Tape().SetTrackCtrlValue(*step, c.Track, c.Value, c.Controller);
        EXPECT_EQ(step->Count() > 0, c.Records);
        EXPECT_TRUE(c.Done(rig));
        if (c.HdrVolume >= 0) {
            EXPECT_EQ(rig.Song().Track(c.Track)->HdrVolume, c.HdrVolume);
            EXPECT_EQ(rig.Count(rig.Tape().Arrangement(), "RedrawTrackRow"), 1);
        }
        EXPECT_EQ(rig.Count(rig.Tape().Arrangement(), "SelectTrackRow"), 1);
        // A step with records is handed over and must undo and redo cleanly. An empty one is not
        // added, and then the song must be unchanged.
        if (step->Count() > 0) {
            rig.Tape().AddUndo(std::move(step));
            EXPECT_EQ(rig.UndoRedo(before), "");
        } else {
            EXPECT_EQ(SnapshotDifference(before, SnapshotSong(rig.Song())), "");
        }
    }
}

TEST(SongFormEditsTest, SplitSelectedPartsAtATick)
{
    TEditRig rig;
    // Selected before the snapshot is taken, so the state that undo must return to already has the
    // part selected.
    rig.Part()->Selected = 1;
    const TSongSnapshot before = SnapshotSong(rig.Song());
    rig.ClearCalls();
    // The part covers bars 1 to 4, ticks 0 to 1536, so the cut at 2 * 384 = 768 falls inside it
    // and the second piece starts there.
    rig.Tape().SplitSelectedPartsAt(2 * Bar);
    ASSERT_EQ(rig.Song().Track(2)->PartList->Count(), 2);
    EXPECT_EQ(rig.Song().Track(2)->PartList->Items(1)->PartStart, 2 * Bar);
    EXPECT_EQ(rig.Steps(), 1);
    EXPECT_GE(rig.Count(rig.Tape().Arrangement(), "RepaintPartArea"), 1);
    EXPECT_EQ(rig.UndoRedo(before), "");
    // No selected part spans the tick: no step.
    rig.S().SplitSelectedPartsAt(7 * Bar);
    // Tick 7 * 384 = 2688 lies beyond the part's end at 1536, so only the step of the first split
    // remains.
    EXPECT_EQ(rig.Steps(), 1);
}

} // namespace song_form_edits_test

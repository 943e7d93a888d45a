/*
 * Runs a real TEditorForm on a small song built in memory and checks its zoom, its splitter
 * limits, the controller pane, the reports to its host and the pattern panel. TFrameRig owns the
 * log, the settings, the song and the frame, and the frame owns a recording host that writes into
 * the rig's log. A test first puts settings or view state in place, then calls SetSong or
 * SetStyleSong, which act on them, and then compares the song, the store, the widgets or the log.
 * Pictures are saved only when MV_RENDER_DIR is set, and no check depends on them.
 */
#include "SongBuilder.h"

#include "base/SettingIds.h"
#include "base/TConfigFile.h"
#include "scorelayout/TMarkedList.h"
#include "sequencer/TEditorForm.h"
#include "sequencer/TGraficCtrlForm.h"
#include "sequencer/TMultiGridForm.h"
#include "controls/C2_ComboBox.h"
#include "controls/C2_Containers.h"
#include "controls/C2_PushButtons.h"
#include "controls/C2_ToolBttns.h"

#include <QLabel>
#include "song/TPart.h"
#include "song/TTapeSong.h"
#include "song/TTrackHeader.h"

#include <QApplication>
#include <QDir>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace editor_form_test {

namespace {

// Qt allows one QApplication per process and widgets need it, so the first caller creates it and
// later calls return at once. It is never deleted and lives until the process ends.
void EnsureApp()
{
    if (QApplication::instance())
        return;
    // QApplication keeps a reference to argc and the argv pointer for its whole life, so they must
    // be static and not locals of this call.
    static int argc = 1;
    static char arg0[] = "test";
    static char *argv[] = {arg0, nullptr};
    new QApplication(argc, argv);
}

// A host that records the operations it serves; the song window serves its
// own, the style maker its own, the bare host none.
enum class THostKind { SongWindow, StyleMaker, None };

// Each recording override hands a name to Song or Style, which logs it only if Kind matches. A log
// therefore shows the calls this kind of host serves, in the order they came.
struct TRecordingHost : TEditorHost {
    // The log is held by reference and must outlive the host, which the frame owns.
    explicit TRecordingHost(THostKind kind, std::vector<std::string> &log) : Kind(kind), Log(log) {}
    void Song(const char *what)
    {
        if (Kind == THostKind::SongWindow)
            Log.push_back(what);
    }
    void Style(const char *what)
    {
        if (Kind == THostKind::StyleMaker)
            Log.push_back(what);
    }
    bool IsStyleMaker() const override { return Kind == THostKind::StyleMaker; }
    void SetSongPosition(int32_t) override { Song("SetSongPosition"); }
    void SetLoopRangeFromArrangement(int32_t, int32_t) override { Song("SetLoopRangeFromArrangement"); }
    // Code 6 gets a name of its own, so the log also proves which editor code was passed.
    void SetActiveEditor(int code) override { Song(code == 6 ? "SetActiveEditor6" : "SetActiveEditor"); }
    void DeselectPart(int32_t, TPart *) override { Song("DeselectPart"); }
    void SeekTo(int32_t) override { Song("SeekTo"); }
    void DoTrackCommand(int, int32_t, bool) override { Song("DoTrackCommand"); }
    void SetStepInput(bool) override { Song("SetStepInput"); }
    // Only the song window says it is stopped, which lets ContinueIfStopped go on to ContinuePlay.
    bool IsPlaying() const override { return Kind != THostKind::SongWindow; }
    void ContinuePlay() override { Song("ContinuePlay"); }
    void SelectEventsInEventList(TMarkedList &) override { Song("SelectEventsInEventList"); }
    void ClearEventListSelection() override { Song("ClearEventListSelection"); }
    void EditTrackEvents(int editorKind, int kind, TTapeSong *, TNoteMsgList, TPart *, int32_t) override
    {
        // The pair of editor kind 9 and kind 3 is logged under its own name, so swapped arguments
        // would show up as the plain name.
        Song(editorKind == 9 && kind == 3 ? "EditTrackEvents9" : "EditTrackEvents");
    }
    void ReplaceTrackEvents(int, TTapeSong *, TNoteMsgList, TNoteMsgList, TPart *, int32_t) override
    {
        Song("ReplaceTrackEvents");
    }
    void DoNoteListEdit(int, int editorKind, TTapeSong *, const std::vector<TCtrlMsg> &, bool, TPart *,
                        int32_t) override
    {
        Song(editorKind == 9 ? "DoNoteListEdit9" : "DoNoteListEdit");
    }
    void TakeGridSelection(TMarkedList &) override { Style("TakeGridSelection"); }
    void ClearGridSelection() override { Style("ClearGridSelection"); }
    void ApplyEventAction(int, int, TNoteMsgList, TPart *, int32_t) override { Style("ApplyEventAction"); }
    bool ApplyEventReplace(int, int32_t, TNoteMsgList, TNoteMsgList, TPart *) override
    {
        Style("ApplyEventReplace");
        // Success is reported for every kind of host, also when Style logged nothing.
        return true;
    }
    void ApplyValueEdit(int, int, int32_t, const std::vector<TCtrlMsg> &, bool, TPart *, int32_t) override
    {
        Style("ApplyValueEdit");
    }
    void ShowGridMenu(int32_t, int32_t) override { Style("ShowGridMenu"); }

    THostKind Kind;
    std::vector<std::string> &Log;
};

// Holds a shown frame of 900 by 500 and a song whose track 2 has a part of two bars from bar 2.
// SetSong is left to each test, so that settings and view state can be changed before it.
struct TFrameRig {
    explicit TFrameRig(THostKind kind = THostKind::SongWindow)
    {
        // This must come before the frame is made, since a widget cannot be built without the
        // application.
        EnsureApp();
        Build.Track(2, "Melody").Part(2, 2);
        // Four notes, 96 ticks apart and 48 long, with keys 60 to 63.
        for (int i = 0; i < 4; ++i)
            Build.Note(Build.BarTick(2) + i * 96, 48, uint8_t(60 + i), 90);
        Frame = std::make_unique<TEditorForm>(nullptr, std::make_unique<TRecordingHost>(kind, Log), &Store);
        // The splitter test counts on the height of 500.
        Frame->resize(900, 500);
        Frame->show();
    }
    TTapeSong &Song() { return Build.Song(); }

    std::vector<std::string> Log;
    TConfigFile Store{"unused", 1};
    TSongBuilder Build;
    // Declared last, so it is destroyed first, while the log and the store that the host and the
    // frame point to still exist.
    std::unique_ptr<TEditorForm> Frame;
};

} // namespace

// Checks the table of choices directly, then that a stored choice reaches the song's view state.
TEST(EditorForm, ZoomChoices)
{
    // Choice -1 lies outside the table and falls back to zoom 1. All the zooms are exact in
    // binary, so comparing doubles for equality is fine here.
    const std::pair<int, double> cases[] = {{0, 6}, {1, 4}, {2, 3}, {3, 2}, {4, 1.5}, {5, 1}, {-1, 1}};
    for (auto [choice, zoom] : cases)
        EXPECT_EQ(TEditorForm::ZoomOfChoice(choice), zoom) << choice;
    TFrameRig rig;
    // Choice 5 stands for zoom 1. It has to be stored before SetSong, which sets EditorZoom from
    // it.
    rig.Store.SetInteger(Setting::NoteTrackZoomChoice.Id, 5);
    rig.Frame->SetSong(&rig.Song(), 0, -1, -1, false);
    EXPECT_EQ(rig.Song().ViewState.EditorZoom, 1.0);
}

TEST(EditorForm, RetiredDrumResolutionIsRewritten)
{
    EnsureApp();
    TConfigFile store("unused", 1);
    store.SetInteger(Setting::DrumGridResolution.Id, 6);
    std::vector<std::string> log;
    // No song is set: building the frame is enough to replace the stored 6 by 5.
    TEditorForm frame(nullptr, std::make_unique<TRecordingHost>(THostKind::None, log), &store);
    EXPECT_EQ(store.GetInteger(Setting::DrumGridResolution.Id, 0), 5);
}

// Both panes have a least height. A stored height or a splitter position that would go below it is
// corrected, and the corrected height is written back to the store.
TEST(EditorForm, SplitterKeepsBothPanesUsable)
{
    TFrameRig rig;
    rig.Song().ViewState.ControllerPaneOpen = true;
    rig.Store.SetInteger(Setting::ControllerPaneHeight.Id, 60); // below the least height
    rig.Frame->SetSong(&rig.Song(), 0, -1, -1, false);
    ASSERT_NE(rig.Frame->ControllerPane(), nullptr);
    EXPECT_EQ(rig.Frame->PaneHeight(), TEditorForm::MinPaneHeight);
    EXPECT_EQ(rig.Store.GetInteger(Setting::ControllerPaneHeight.Id, 0), TEditorForm::MinPaneHeight);
    // Position 0 would leave the grid no height. The grid stops at MinGridHeight and the pane gets
    // the rest of the 500 pixels.
    rig.Frame->SplitterMoved(0);
    EXPECT_EQ(rig.Frame->GridWindow()->height(), TEditorForm::MinGridHeight);
    EXPECT_EQ(rig.Store.GetInteger(Setting::ControllerPaneHeight.Id, 0), 500 - TEditorForm::MinGridHeight);
    // Position 499 would leave the pane about one pixel, so this time the pane's own minimum
    // holds.
    rig.Frame->SplitterMoved(499);
    EXPECT_EQ(rig.Frame->PaneHeight(), TEditorForm::MinPaneHeight);
    const QByteArray dir = qgetenv("MV_RENDER_DIR");
    // A position between the two limits, used for the picture; nothing is checked after it.
    rig.Frame->SplitterMoved(300);
    if (!dir.isEmpty())
        rig.Frame->grab().save(QDir(QString::fromLocal8Bit(dir)).filePath(QStringLiteral("editor_frame.png")));
}

// The pane exists only while it is open. The song's view state carries its open flag and its kind,
// so both must follow each opening and closing.
TEST(EditorForm, OpeningAndClosingThePaneFollowsTheSong)
{
    TFrameRig rig;
    rig.Frame->SetSong(&rig.Song(), 0, -1, -1, false);
    EXPECT_EQ(rig.Frame->ControllerPane(), nullptr);
    EXPECT_FALSE(rig.Frame->SplitterPanel()->isVisible());
    // OpenControllerPane takes the kind from the view state, so it is set first; the new pane then
    // shows 224.
    rig.Song().ViewState.ControllerPaneKind = 224;
    rig.Frame->OpenControllerPane();
    ASSERT_NE(rig.Frame->ControllerPane(), nullptr);
    EXPECT_TRUE(rig.Song().ViewState.ControllerPaneOpen);
    EXPECT_EQ(rig.Frame->ControllerPane()->DataKind(), 224);
    EXPECT_TRUE(rig.Frame->SplitterPanel()->isVisible());
    // Switches the open pane from 224 to 176, so the check after closing can tell the pane's last
    // kind from the one it was opened with.
    rig.Frame->ControllerPane()->CtrlBttnClick();
    rig.Frame->CloseControllerPane();
    EXPECT_EQ(rig.Frame->ControllerPane(), nullptr);
    EXPECT_FALSE(rig.Song().ViewState.ControllerPaneOpen);
    EXPECT_EQ(rig.Song().ViewState.ControllerPaneKind, 176);
    // A missing pane answers nothing and takes nothing.
    rig.Frame->TellDrumKey(38);
    // There is no result to check for these three calls; the test passes if they return with no
    // pane there.
    rig.Frame->SetPaneFirstBar(3);
    rig.Frame->SetControllerZoom(2.0);
}

// Makes the same calls on a frame with each kind of host and compares the whole log, so a missing,
// extra or reordered report fails.
TEST(EditorForm, ReportsReachTheHostThatServesThem)
{
    // The names stand in the order of the calls below. SeekTo has no call of its own there; it
    // comes as a second report from one of them.
    const std::vector<std::string> songWindow = {"SetSongPosition",
                                                 "SetLoopRangeFromArrangement",
                                                 "SetActiveEditor6",
                                                 "DeselectPart",
                                                 "SeekTo",
                                                 "DoTrackCommand",
                                                 "SetStepInput",
                                                 "ContinuePlay",
                                                 "SelectEventsInEventList",
                                                 "ClearEventListSelection",
                                                 "EditTrackEvents",
                                                 "ReplaceTrackEvents",
                                                 "EditTrackEvents9",
                                                 "DoNoteListEdit9"};
    // ApplyEventAction stands here twice because both forms of EditEvents end in it.
    const std::vector<std::string> styleMaker = {"TakeGridSelection", "ClearGridSelection", "ApplyEventAction",
                                                 "ApplyEventReplace", "ApplyEventAction",   "ApplyValueEdit",
                                                 "ShowGridMenu"};
    // A null list means that the log must stay empty.
    const std::pair<THostKind, const std::vector<std::string> *> cases[] = {
        {THostKind::SongWindow, &songWindow}, {THostKind::StyleMaker, &styleMaker}, {THostKind::None, nullptr}};
    for (auto [kind, expected] : cases) {
        TFrameRig rig(kind);
        rig.Frame->SetSong(&rig.Song(), 0, -1, -1, false);
        // Drops whatever SetSong itself reported, so that only the calls below count.
        rig.Log.clear();
        TMarkedList marks;
        TEditorForm &f = *rig.Frame;
        f.SetSongPosition(10, false);
        f.SetLoopFromRuler(0, 100);
        f.ActivateKeyEditor();
        f.DeselectPart(2, nullptr);
        f.TrackCommand(1, 2);
        f.SetStepInput(true);
        // Goes through to ContinuePlay because the song window host answers that it is not
        // playing.
        f.ContinueIfStopped();
        f.SelectionChanged(marks);
        f.SelectionCleared();
        f.EditEvents(1, 7, TNoteMsgList{}, nullptr, 2);
        f.ReplaceEvents(7, 2, TNoteMsgList{}, TNoteMsgList{}, nullptr);
        // Here the kind (3) comes first and the source (9) second, while the host's
        // EditTrackEvents takes the editor kind first. The name EditTrackEvents9 shows that the
        // frame put them in the right order.
        f.EditEvents(3, 9, false, TNoteMsgList{}, nullptr, 2);
        f.EditControllerList(1, 9, 0, {}, false, nullptr, 2);
        f.ShowGridMenu(5, 5);
        EXPECT_EQ(rig.Log, expected ? *expected : std::vector<std::string>{}) << int(kind);
    }
}

namespace {

// Five instruments named after their slot, slot k with k + 1 patterns; the
// fourth not in use.
TPatternSlots StyleSlots(int patternsOfFirst = 1)
{
    // Slot 0 takes its number of patterns from the argument, so a test can shorten its list
    // between two setups.
    TPatternSlots s;
    for (int k = 0; k < StyleInstrumentSlots; ++k) {
        // The fourth slot still gets a name and patterns, so a hidden box can only be due to Used.
        s[std::size_t(k)].Used = k != 3;
        s[std::size_t(k)].Name = "I" + std::to_string(k + 1);
        const int count = k == 0 ? patternsOfFirst : k + 1;
        for (int p = 0; p < count; ++p)
            s[std::size_t(k)].Patterns.push_back("P" + std::to_string(k + 1) + "." + std::to_string(p + 1));
    }
    return s;
}

} // namespace

// A style song brings up its own pane setup whatever the view state held, and shows the grid in
// style maker mode.
TEST(EditorForm, StyleSongOpensTheVelocityPaneAndThePatternPanel)
{
    TFrameRig rig(THostKind::StyleMaker);
    TPart *part = rig.Song().GetPart(2, 0);
    // Kind 7 and single volume are there to be overwritten: afterwards the kind must be 144 and
    // single volume off. The open flag is not set here, yet the pane must appear.
    rig.Song().ViewState.ControllerPaneKind = 7;
    rig.Song().ViewState.ControllerPaneSingleVolume = true;
    rig.Frame->SetStyleSong(&rig.Song(), StyleSlots(), 2, part, 0);
    EXPECT_EQ(rig.Song().ViewState.CurrentPart, part);
    EXPECT_EQ(rig.Song().ViewState.CurrentTrack, 2);
    ASSERT_NE(rig.Frame->ControllerPane(), nullptr);
    EXPECT_EQ(rig.Song().ViewState.ControllerPaneKind, 144);
    EXPECT_FALSE(rig.Song().ViewState.ControllerPaneSingleVolume);
    TMultiGridForm *grid = rig.Frame->GridWindow();
    ASSERT_NE(grid, nullptr);
    EXPECT_TRUE(grid->StyleMakerMode());
    EXPECT_TRUE(grid->BackgroundPanel->isVisible());
    // Below the resolution tool, which reaches past the panel's place.
    EXPECT_GE(grid->BackgroundPanel->y(), 212);
    // The resolution button may move, so the panel is also compared with its real lower edge.
    EXPECT_GT(grid->BackgroundPanel->y(), grid->KeyGridZoomBttn->geometry().bottom());
    EXPECT_FALSE(grid->StepRecordingButton->isVisible());
    const QByteArray dir = qgetenv("MV_RENDER_DIR");
    if (!dir.isEmpty())
        rig.Frame->grab().save(QDir(QString::fromLocal8Bit(dir)).filePath(QStringLiteral("style_song_frame.png")));
}

// Counterpart to the style song test: a plain SetSong leaves the pattern panel hidden and the mode
// off.
TEST(EditorForm, SongWithoutStyleMakerFlagShowsNoPatternPanel)
{
    TFrameRig rig;
    rig.Frame->SetSong(&rig.Song(), 0, -1, -1, false);
    EXPECT_FALSE(rig.Frame->GridWindow()->BackgroundPanel->isVisible());
    EXPECT_FALSE(rig.Frame->GridWindow()->StyleMakerMode());
}

// There is one box fewer than there are instruments, as the edited one is left out. For track 3,
// slot 2 is skipped, so the boxes stand for slots 0, 1, 3 and 4, and the third is hidden because
// slot 3 is not in use.
TEST(EditorForm, PatternBoxesListTheOtherInstruments)
{
    struct TCase {
        int Track;                     // the edited track (slot + 1)
        std::vector<std::string> Labels; // of the boxes in use, in order
        std::vector<bool> Shown;
    };
    const std::vector<TCase> cases{
        {3, {"I1", "I2", "I4", "I5"}, {true, true, false, true}},
        {1, {"I2", "I3", "I4", "I5"}, {true, true, false, true}},
        {5, {"I1", "I2", "I3", "I4"}, {true, true, true, false}},
        // Out of range: slots 1 to 4.
        {0, {"I2", "I3", "I4", "I5"}, {true, true, false, true}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Track);
        TFrameRig rig(THostKind::StyleMaker);
        rig.Frame->SetStyleSong(&rig.Song(), StyleSlots(), 2, rig.Song().GetPart(2, 0), 0);
        TMultiGridForm *grid = rig.Frame->GridWindow();
        // Replaces the setup made by SetStyleSong. Track 0 gives slot -1 here, and the boxes must
        // then be the same as for track 1.
        grid->PatternSetup(StyleSlots(), c.Track - 1);
        for (int i = 0; i < PatternBoxCount; ++i) {
            SCOPED_TRACE(i);
            const bool shown = c.Shown[std::size_t(i)];
            EXPECT_EQ(grid->InstrPatternComboBoxes[std::size_t(i)]->isVisible(), shown);
            EXPECT_EQ(grid->InstrLabels[std::size_t(i)]->isVisible(), shown);
            // A hidden box has no text or items worth checking.
            if (!shown)
                continue;
            EXPECT_EQ(grid->InstrLabels[std::size_t(i)]->text().toStdString(), c.Labels[std::size_t(i)]);
            const QStringList items = grid->InstrPatternComboBoxes[std::size_t(i)]->Items();
            // Must stop the test here, because front() on an empty list is undefined.
            ASSERT_FALSE(items.isEmpty());
            EXPECT_EQ(items.front(), QStringLiteral("..."));
            // Item 1 is the first pattern, as item 0 is the "..." entry. Label "I3" loses its
            // first letter and gives "P3.1".
            EXPECT_EQ(items.value(1).toStdString(), "P" + c.Labels[std::size_t(i)].substr(1) + ".1");
        }
    }
}

// A new setup must keep a box's choice while that item still exists, and reset only the boxes
// whose item is gone.
TEST(EditorForm, PatternChoiceKeepsValidItemsAndDropsStaleOnes)
{
    TFrameRig rig(THostKind::StyleMaker);
    rig.Frame->SetStyleSong(&rig.Song(), StyleSlots(3), 3, rig.Song().GetPart(2, 0), 0);
    TMultiGridForm *grid = rig.Frame->GridWindow();
    // Track 3 edited: boxes of slots 0, 1, 3, 4.
    grid->InstrPatternComboBoxes[0]->SetItemIndex(3);
    // Slot 1 has two patterns, so index 2 is its last one. It stays valid through the second
    // setup.
    grid->InstrPatternComboBoxes[1]->SetItemIndex(2);
    EXPECT_EQ(rig.Frame->GetPatternChoice(), (std::array<int, PatternBoxCount>{3, 2, 0, 0}));
    // The first instrument lost two patterns: its box falls back to "...".
    grid->PatternSetup(StyleSlots(1), 2);
    // Box 0 held index 3, but its list now ends at index 1, so it goes to 0. Box 1 keeps 2.
    EXPECT_EQ(rig.Frame->GetPatternChoice(), (std::array<int, PatternBoxCount>{0, 2, 0, 0}));
}

} // namespace editor_form_test

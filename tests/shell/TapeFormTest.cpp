// The tape view with its placeholders: panels opened, closed and switched
// as the song stores them, the active editor, the layout and splitters,
// the refreshes its services send and the recording target.
#include "QuietTapeHost.h"
#include "ShellTestEnv.h"

#include "../songfiles/SongFixture.h"
#include "actions/ActionCodes.h"
#include "actions/UndoCycle.h"
#include "base/ProgramSettings.h"
#include "base/SettingIds.h"
#include "devices/TThruInstr.h"
#include "devices/ui/TOwnerDrawList.h"
#include "devices/ui/TPrgChgWahlDlg.h"
#include "engine/EngineBinding.h"
#include "engine/TLoopbackBackend.h"
#include "engine/TMidiEngine.h"
#include "fakes/TArrangementPlaceholder.h"
#include "shell/TBarCommands.h"
#include "shell/TTapeForm.h"
#include "fakes/TTapePlaceholder.h"
#include "fakes/TUsedTrackList.h"
#include "shell/TapeHost.h"
#include "song/TPart.h"
#include "song/TTapeSong.h"
#include "song/TUndoContainer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTimer>
#include <QMenu>
#include <QTest>

#include <functional>
#include <memory>
#include <vector>

namespace tape_form_test {

namespace {

// Stands in for the program around the tape view and notes what the view asks of it. Calls not
// overridden here fall to the quiet base class.
class TRecordingHost : public TQuietTapeHost {
public:
    // The codes in the order they arrived, including those sent while the view was set up. Tests
    // that compare the whole list clear it first.
    std::vector<int> EditorCodes;
    int EditMenuUpdates = 0;
    int PrintButtonUpdates = 0;
    int ToolMenuUpdates = 0;
    bool StepInput = false;
    bool Playing = false;
    // Not owned. A test that sets it puts it back to null at its end, because its engine is a
    // local that dies before the rig and its tape view.
    TMidiEngine* TheEngine = nullptr;
    // Owns the undo steps handed over. Nothing applies them unless a test moves one out and runs
    // it.
    std::vector<std::unique_ptr<TUndoBasisObject>> Steps;

    void UpdateMenusForEditor(int code) override { EditorCodes.push_back(code); }
    void UpdateEditMenu() override { ++EditMenuUpdates; }
    void UpdatePrintButton() override { ++PrintButtonUpdates; }
    void UpdateToolMenus() override { ++ToolMenuUpdates; }
    void AddUndo(TTapeSong*, std::unique_ptr<TUndoBasisObject> step) override { Steps.push_back(std::move(step)); }
    bool IsPlaying() const override { return Playing; }
    bool StepInputOn() const override { return StepInput; }
    void SetStepInput(bool on) override { StepInput = on; }
    TMidiEngine* Engine() const override { return TheEngine; }
    // Notes only the target song and track and pastes nothing, so the songs stay unchanged.
    void PastePartClip(TTapeSong* song, TPartClip&, const TPartClipPaste& where) override
    {
        PastedInto.emplace_back(song, where.TrackNr);
    }
    std::vector<std::pair<TTapeSong*, int>> PastedInto;
};

// Null for a window that doesn't exist or whose widget is no placeholder, so a caller that isn't
// sure of the window must check the result.
TTapePlaceholderFrame* Frame(TTapeWindow* w) { return w ? dynamic_cast<TTapePlaceholderFrame*>(w->Widget()) : nullptr; }

// The order of the members matters. The tape view holds plain pointers to Host and Song, and being
// declared last it is destroyed first, while both still exist. The started program, as the base,
// outlives them all.
struct TTapeRig : TStartedProgram {
    TRecordingHost Host;
    TTapeSong Song{"x.tsn"};
    std::unique_ptr<TTapeForm> Tape;

    // Builds a 1200 by 800 view on a song with the wanted panels. The defaults open the event list
    // and the key editor.
    explicit TTapeRig(bool eventList = true, bool lower = true, int kind = lpKeyEditor)
    {
        // The view state is set before SetSong, which opens the panels by it.
        Song.ViewState.EventListOpen = eventList;
        Song.ViewState.LowerPanelOpen = lower;
        Song.ViewState.LowerPanelKind = kind;
        // Tracks 2 to 4 each get one part of four bars. A bar has 384 ticks, so the part ends on
        // tick 4 * 384 - 1 = 1535.
        for (int nr = 2; nr <= 4; ++nr) {
            Song.Track(nr)->Setup("T" + std::to_string(nr), 2, uint8_t(nr), 0, 100, 0, nullptr, false);
            Song.Track(nr)->CreatePartSorted("P", 0, 0, 4, 2, 4 * 384 - 1);
        }
        Tape = std::make_unique<TTapeForm>(nullptr, &Host);
        // The size is fixed before the song is set, and the pixel values in the layout tests build
        // on it. The view itself is not shown here.
        Tape->resize(1200, 800);
        Tape->SetSong(&Song);
    }
    TArrangementPlaceholder* Arrangement() const { return dynamic_cast<TArrangementPlaceholder*>(Tape->Arrangement()); }
    // The window must be open, since its frame is used without a check.
    QStringList& Calls(TTapeWindow* w) const { return Frame(w)->Calls; }
    // Forgets the calls made so far, such as those from opening the panels, so that a test counts
    // only what it sets off itself. Closed windows are null and are left out.
    void ClearCalls()
    {
        for (TTapeWindow* w :
             std::initializer_list<TTapeWindow*>{Tape->Arrangement(), Tape->EventList(), Tape->GlobalPane(),
                                                 Tape->KeyEditor(), Tape->BandForm(), Tape->ScorePanel()})
            if (w)
                Calls(w).clear();
    }
};

} // namespace

TEST(TapeForm, StoredLowerPanelKindChoosesTheWindow)
{
    // StoredAfter shows that a stored kind is tidied up when the song is set: 2 opens the key
    // editor and becomes 1, while 4, 7 and -1 fall back to the global pane and become 0. The kinds
    // 0, 1, 3 and 5 stay as they are.
    struct TCase {
        int Stored;
        TLowerWindow Shown;
        int StoredAfter;
    } cases[] = {
        {0, TLowerWindow::GlobalPane, 0}, {1, TLowerWindow::KeyEditor, 1},   {2, TLowerWindow::KeyEditor, 1},
        {3, TLowerWindow::ScorePanel, 3}, {4, TLowerWindow::GlobalPane, 0},  {5, TLowerWindow::BandForm, 5},
        {7, TLowerWindow::GlobalPane, 0}, {-1, TLowerWindow::GlobalPane, 0},
    };
    for (const TCase& c : cases) {
        TTapeRig rig(false, true, c.Stored);
        EXPECT_EQ(rig.Tape->LowerWindow(), c.Shown) << c.Stored;
        EXPECT_EQ(rig.Song.ViewState.LowerPanelKind, c.StoredAfter) << c.Stored;
        // isVisibleTo tells whether the splitter would be seen if the view were shown. isVisible
        // would be false throughout, as the view is not on the screen.
        EXPECT_TRUE(rig.Tape->SplitterPanel()->isVisibleTo(rig.Tape.get())) << c.Stored;
    }
    // With the panel closed the stored kind opens nothing.
    TTapeRig closed(false, false, lpKeyEditor);
    EXPECT_EQ(closed.Tape->LowerWindow(), TLowerWindow::None);
    EXPECT_FALSE(closed.Tape->SplitterPanel()->isVisibleTo(closed.Tape.get()));
}

TEST(TapeForm, ArrangementButtonsOpenAndCloseThePanels)
{
    TTapeRig rig(true, true, lpKeyEditor);
    TArrangementPlaceholder* a = rig.Arrangement();
    ASSERT_NE(a, nullptr);
    ASSERT_NE(rig.Tape->EventList(), nullptr);
    // The two buttons take turns: just the one that fits the present state of the event list is
    // offered.
    EXPECT_TRUE(a->CloseEventBtn->isVisibleTo(a));
    EXPECT_FALSE(a->OpenEventBtn->isVisibleTo(a));

    a->CloseEventBtn->click();
    // Closing leaves no window behind that could still be asked, as the accessor returns null from
    // here on.
    EXPECT_EQ(rig.Tape->EventList(), nullptr);
    EXPECT_FALSE(rig.Song.ViewState.EventListOpen);
    EXPECT_TRUE(a->OpenEventBtn->isVisibleTo(a));
    EXPECT_EQ(a->geometry().right(), 1199) << "the arrangement takes the width";

    a->OpenEventBtn->click();
    ASSERT_NE(rig.Tape->EventList(), nullptr);
    EXPECT_TRUE(rig.Tape->EventList()->Widget()->isVisibleTo(rig.Tape.get()));
    EXPECT_TRUE(rig.Song.ViewState.EventListOpen);
    // Opening the list also makes it the active editor, and the host learns of it last.
    EXPECT_EQ(rig.Tape->ActiveEditor(), edEventList);
    EXPECT_EQ(rig.Host.EditorCodes.back(), edEventList);

    a->CloseSplitBtn->click();
    EXPECT_EQ(rig.Tape->LowerWindow(), TLowerWindow::None);
    EXPECT_FALSE(rig.Song.ViewState.LowerPanelOpen);
    // Choosing a kind opens the closed panel too, so OpenSplitBtn isn't needed first.
    a->ShowCtrlBttn->click();
    EXPECT_EQ(rig.Tape->LowerWindow(), TLowerWindow::GlobalPane);
    EXPECT_TRUE(rig.Song.ViewState.LowerPanelOpen);
    EXPECT_EQ(rig.Song.ViewState.LowerPanelKind, lpGlobalPane);
    a->ShowBandBttn->click();
    EXPECT_EQ(rig.Tape->LowerWindow(), TLowerWindow::BandForm);
    EXPECT_EQ(rig.Song.ViewState.LowerPanelKind, lpBandForm);
    // These counters run from the building of the rig and are not reset, so they cover all the
    // clicks above. A click added before this point may change the expected numbers.
    EXPECT_EQ(rig.Host.PrintButtonUpdates, 1);
    EXPECT_EQ(rig.Host.EditMenuUpdates, 2);
    a->ShowGridBttn->click();
    EXPECT_EQ(rig.Tape->LowerWindow(), TLowerWindow::KeyEditor);
    // Closing keeps the kind in mind, so opening again brings back the key editor and not a
    // default window.
    a->CloseSplitBtn->click();
    a->OpenSplitBtn->click();
    EXPECT_EQ(rig.Tape->LowerWindow(), TLowerWindow::KeyEditor);
}

TEST(TapeForm, ClosingTheFocusedWindowMakesTheArrangementActive)
{
    TTapeRig rig(true, true, lpKeyEditor);
    // The window has to be active before it is closed, as the test is about what takes its place.
    rig.Tape->SetActiveEditor(edEventList);
    rig.Tape->HideEventList(true);
    EXPECT_EQ(rig.Tape->ActiveEditor(), edArrangement);
    EXPECT_TRUE(Frame(rig.Tape->Arrangement())->TitleActive());

    rig.Tape->SetActiveEditor(edKeyEditor);
    rig.Tape->CloseLowerPanel(true);
    EXPECT_EQ(rig.Tape->ActiveEditor(), edArrangement);
}

TEST(TapeForm, ActiveEditorTurnsTheOtherTitlesInactive)
{
    TTapeRig rig(true, true, lpKeyEditor);
    // Both titles are switched on by hand, so the checks below prove that SetActiveEditor switches
    // the others off and not merely that they were never on.
    Frame(rig.Tape->EventList())->SetTitleActive(true);
    Frame(rig.Tape->KeyEditor())->SetTitleActive(true);
    rig.Host.EditorCodes.clear();
    rig.Tape->SetActiveEditor(edKeyEditor);
    // The same editor a second time is not reported to the host again, so the list holds one code
    // after two calls.
    rig.Tape->SetActiveEditor(edKeyEditor);
    EXPECT_EQ(rig.Host.EditorCodes, std::vector<int>{edKeyEditor}) << "told once";
    EXPECT_FALSE(Frame(rig.Tape->EventList())->TitleActive());
    EXPECT_FALSE(Frame(rig.Tape->Arrangement())->TitleActive());
    EXPECT_TRUE(Frame(rig.Tape->KeyEditor())->TitleActive());
}

TEST(TapeForm, PartPastesGoToTheSongWindowAndTheArrangement)
{
    TTapeRig rig(true, true, lpKeyEditor);
    TPartClip clip(2);
    TPartClipPaste where;
    where.TrackNr = 3;
    // A null song stands for the view's own. The host gets the resolved song, so it never sees the
    // null here.
    rig.Tape->PastePartClip(nullptr, clip, where);
    TTapeSong other("other.tsn");
    rig.Tape->PastePartClip(&other, clip, where);
    using TPasted = std::vector<std::pair<TTapeSong*, int>>;
    EXPECT_EQ(rig.Host.PastedInto, (TPasted{{&rig.Song, 3}, {&other, 3}})) << "none means the tape view's song";

    rig.ClearCalls();
    // This call has no clip of its own and goes to the arrangement, so it is looked for among the
    // placeholder's calls.
    rig.Tape->PasteCopiedPart(5, 9);
    EXPECT_TRUE(rig.Calls(rig.Tape->Arrangement()).contains(QStringLiteral("PastePartClip")));

    rig.Tape->SetActiveEditor(edArrangement);
    // Drops the code reported by SetActiveEditor just before. RefreshEditMenus must report the
    // active editor again although it hasn't changed.
    rig.Host.EditorCodes.clear();
    const int updates = rig.Host.EditMenuUpdates;
    rig.Tape->RefreshEditMenus();
    EXPECT_EQ(rig.Host.EditorCodes, std::vector<int>{edArrangement});
    EXPECT_EQ(rig.Host.EditMenuUpdates, updates + 1);
}

TEST(TapeForm, SwitchingFromTheKeyEditorEndsStepInput)
{
    TTapeRig rig(false, true, lpKeyEditor);
    rig.Host.StepInput = true;
    // Step input belongs to the key editor, so replacing that window must switch it off at the
    // host.
    rig.Tape->SetLowerPanelKind(lpBandForm);
    EXPECT_FALSE(rig.Host.StepInput);
}

TEST(TapeForm, GlobalPaneShowsTheViewOfItsSetting)
{
    TTapeRig rig(false, false, lpKeyEditor);
    // The setting is written while the panel is closed, because the pane takes its view from it on
    // opening. The view then also lands in the song, and the pane is told to show it once.
    ProgramSettings->SetInteger(Setting::GlobalPaneShownView.Id, 3);
    rig.Tape->SetLowerPanelKind(lpGlobalPane);
    EXPECT_EQ(rig.Song.ViewState.GlobalPaneView, 3);
    EXPECT_EQ(rig.Calls(rig.Tape->GlobalPane()).count(QStringLiteral("ShowView")), 1);
}

TEST(TapeForm, LayoutAndSplitterDragsStoreTheSizes)
{
    TTapeRig rig(true, true, lpKeyEditor);
    QWidget* list = rig.Tape->EventList()->Widget();
    // The list starts at 1200 - 262 = 938, four pixels to the right of its splitter at 934, and is
    // 798 high because one pixel stays free above and below.
    EXPECT_EQ(list->geometry(), QRect(1200 - 262, 1, 262, 798));
    // The splitter's top 481 moves by the mouse: the panel is 800 - 281 high.
    rig.Tape->SplitterPanelMouseMove(-200);
    // The top goes from 481 to 481 - 200 = 281, which leaves 800 - 281 = 519. The key editor
    // itself begins 6 pixels below the splitter's top, at 287. The setting is written with the
    // move, not only when the view closes.
    EXPECT_EQ(rig.Tape->PanelSizes().KeyEditorHeight, 519);
    EXPECT_EQ(ProgramSettings->GetInteger(Setting::KeyEditorHeight.Id, 0), 519);
    EXPECT_EQ(rig.Tape->KeyEditor()->Widget()->geometry().top(), 800 - 519 + 6);
    // The event list's splitter at 934 moves to 634.
    rig.Tape->SplitterPanelEventListMouseMove(-300);
    // The width is counted from the splitter and not from the list: 1200 - 634 = 566.
    EXPECT_EQ(rig.Tape->PanelSizes().EventListWidth, 566);
    EXPECT_EQ(ProgramSettings->GetInteger(Setting::EventListWidth.Id, 0), 566);

    // The splitters take real mouse drags with the left button only.
    QWidget* splitter = rig.Tape->SplitterPanel();
    // The view is shown now because real mouse events follow.
    rig.Tape->show();
    QTest::mousePress(splitter, Qt::LeftButton, {}, QPoint(10, 1));
    // In a move event no button is the cause, so the button is NoButton, and the held left button
    // stands in the button state. A drag is recognised by that state.
    QMouseEvent move(QEvent::MouseMove, QPointF(10, -100), splitter->mapToGlobal(QPointF(10, -100)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(splitter, &move);
    EXPECT_EQ(rig.Tape->PanelSizes().KeyEditorHeight, 618);
    // The same local point again lies above the splitter, which has moved up meanwhile. Only the
    // Shift key tells this event from the one before, so the unchanged height is due to it.
    QMouseEvent shifted(QEvent::MouseMove, QPointF(10, -100), splitter->mapToGlobal(QPointF(10, -100)), Qt::NoButton,
                        Qt::LeftButton, Qt::ShiftModifier);
    QCoreApplication::sendEvent(splitter, &shifted);
    EXPECT_EQ(rig.Tape->PanelSizes().KeyEditorHeight, 618) << "a modifier stops the drag";
    QTest::mouseRelease(splitter, Qt::LeftButton);
}

TEST(TapeForm, AStoredEventListWiderThanTheViewIsCut)
{
    // The rig would be too early here, because it builds the view in its constructor. The settings
    // have to be changed after the program has started and before the view reads them.
    TStartedProgram program;
    ProgramSettings->SetInteger(Setting::EventListWidth.Id, 5000);
    ProgramSettings->SetInteger(Setting::GlobalPaneHeight.Id, 10);
    TRecordingHost host;
    TTapeSong song("x.tsn");
    song.ViewState.LowerPanelKind = lpGlobalPane;
    TTapeForm tape(nullptr, &host);
    tape.resize(900, 700);
    tape.SetSong(&song);
    // The stored 5000 is cut to 650, which leaves 250 of the 900 pixels beside the list, and the
    // cut value replaces the stored one.
    EXPECT_EQ(tape.PanelSizes().EventListWidth, 650);
    EXPECT_EQ(ProgramSettings->GetInteger(Setting::EventListWidth.Id, 0), 650);
    // The other direction: a stored height of 10 is too small and comes out as 389.
    EXPECT_EQ(tape.PanelSizes().GlobalPaneHeight, 389);
}

TEST(TapeForm, ViewStateIsStoredInTheSong)
{
    TTapeRig rig(true, true, lpGlobalPane);
    // The song gets a value that differs from the pane's, so the 1 found afterwards must have come
    // from the open pane.
    rig.Song.ViewState.GlobalPaneView = 0;
    rig.Tape->StoreViewState();
    EXPECT_EQ(rig.Song.ViewState.GlobalPaneView, 1);
    // The calls were not cleared after the setup, so the count covers everything since the event
    // list was opened, not just StoreViewState.
    EXPECT_EQ(rig.Calls(rig.Tape->EventList()).count(QStringLiteral("SaveFilterSettings")), 2);
    EXPECT_EQ(rig.Calls(rig.Tape->Arrangement()).count(QStringLiteral("StoreViewState")), 1);
}

TEST(TapeForm, RefreshesReachOnlyOtherWindows)
{
    // The key grid's own code as an editor reports its edits (the drum grid
    // and the controller pane have theirs).
    constexpr int KeyGridCaller = 7;
    // Each case runs one refresh service and counts one operation on one window. The code passed
    // to the service names the window the edit came from, which usually has redrawn itself
    // already: a meta text edit from the event list gives it 0 RefreshList calls, the same edit
    // from the arrangement gives 1. The key signature case is an exception, where the score panel
    // is repainted even for its own edit. Kind must open the window that the case looks at.
    struct TCase {
        const char* What;
        int Kind; // lower panel
        std::function<void(TTapeForm&)> Service;
        const char* Window;
        const char* Operation;
        int Count;
    } cases[] = {
        {"meta text from the event list", lpKeyEditor, [](TTapeForm& t) { t.RefreshAfterMetaTextEdit(edEventList); },
         "EventForm", "RefreshList", 0},
        {"meta text from the arrangement", lpKeyEditor, [](TTapeForm& t) { t.RefreshAfterMetaTextEdit(edArrangement); },
         "EventForm", "RefreshList", 1},
        {"meta text: ruler of the arrangement", lpKeyEditor,
         [](TTapeForm& t) { t.RefreshAfterMetaTextEdit(edEventList); }, "SequenzerForm", "RefreshRuler", 1},
        {"tempo from the global pane", lpGlobalPane, [](TTapeForm& t) { t.RefreshAfterGlobalCtrlEdit(edGlobalPane); },
         "GlobalCtrlForm", "RefreshTempoRoll", 0},
        {"tempo from the arrangement", lpGlobalPane, [](TTapeForm& t) { t.RefreshAfterGlobalCtrlEdit(edArrangement); },
         "GlobalCtrlForm", "RefreshTempoRoll", 1},
        {"tempo: key editor ruler", lpKeyEditor, [](TTapeForm& t) { t.RefreshAfterGlobalCtrlEdit(edArrangement); },
         "EditorForm", "RepaintGridRuler", 1},
        {"grid edit from the key editor", lpKeyEditor, [](TTapeForm& t) { t.RefreshAfterGridEdit(edKeyEditor); },
         "EditorForm", "RepaintPanesAfterEdit", 0},
        {"grid edit from the key editor: rows with its marks", lpKeyEditor,
         [](TTapeForm& t) { t.RefreshAfterGridEdit(edKeyEditor); }, "EventForm", "RefreshWithMarks", 1},
        {"grid edit from the arrangement: rows with the key editor's marks", lpKeyEditor,
         [](TTapeForm& t) { t.RefreshAfterGridEdit(edArrangement); }, "EventForm", "RefreshWithMarks", 1},
        {"grid edit from the key grid: rows with its marks", lpKeyEditor,
         [](TTapeForm& t) { t.RefreshAfterGridEdit(KeyGridCaller); }, "EventForm", "RefreshWithMarks", 1},
        {"grid edit from the key grid: not the old current row again", lpKeyEditor,
         [](TTapeForm& t) { t.RefreshAfterGridEdit(KeyGridCaller); }, "EventForm", "RefreshList", 0},
        {"grid edit: score panel", lpScorePanel, [](TTapeForm& t) { t.RefreshAfterGridEdit(edScorePanel); },
         "ScoreForm", "Repaint", 0},
        {"grid edit from the arrangement: score panel", lpScorePanel,
         [](TTapeForm& t) { t.RefreshAfterGridEdit(edArrangement); }, "ScoreForm", "Repaint", 1},
        {"chords from the band form", lpBandForm, [](TTapeForm& t) { t.RefreshAfterChordEdit(edBandForm); }, "BandForm",
         "RefreshChords", 0},
        {"chords from the event list", lpBandForm, [](TTapeForm& t) { t.RefreshAfterChordEdit(edEventList); },
         "BandForm", "RefreshChords", 1},
        {"lyrics from the global pane", lpGlobalPane, [](TTapeForm& t) { t.RefreshAfterTextEdit(edGlobalPane); },
         "GlobalCtrlForm", "RefreshKaraokeText", 0},
        {"key signature: score panel always", lpScorePanel, [](TTapeForm& t) { t.RefreshAfterKeyEdit(edScorePanel); },
         "ScoreForm", "Repaint", 1},
        {"list edit from the arrangement", lpKeyEditor, [](TTapeForm& t) { t.RefreshAfterListEdit(edArrangement); },
         "SequenzerForm", "RepaintPartArea", 0},
        {"list edit: key editor drops its selection", lpKeyEditor,
         [](TTapeForm& t) { t.RefreshAfterListEdit(edArrangement); }, "EditorForm", "RepaintPanesAfterEdit", 1},
        {"changed parts wait while the key editor is open", lpKeyEditor, [](TTapeForm& t) { t.RedrawChangedParts(1); },
         "SequenzerForm", "RedrawChangedParts", 0},
        {"changed parts without key editor", lpGlobalPane, [](TTapeForm& t) { t.RedrawChangedParts(1); },
         "SequenzerForm", "RedrawChangedParts", 1},
    };
    for (const TCase& c : cases) {
        TTapeRig rig(true, true, c.Kind);
        // Opening the panels may already have caused refreshes, and the expected counts are exact.
        rig.ClearCalls();
        c.Service(*rig.Tape);
        // The frames are found by their object names, so Window must match the name the
        // placeholder was given. A wrong name ends the test at the check below.
        auto* frame = rig.Tape->findChild<TTapePlaceholderFrame*>(QLatin1String(c.Window));
        ASSERT_NE(frame, nullptr) << c.What;
        EXPECT_EQ(frame->CountOf(c.Operation), c.Count) << c.What;
    }
    // A window that does not exist is not refreshed, and nothing fails.
    TTapeRig bare(false, false, lpKeyEditor);
    // Event list and lower panel are both closed here, so the services have to cope with null
    // windows.
    bare.Tape->RefreshAll();
    bare.Tape->RefreshAfterGridEdit(edArrangement);
    bare.Tape->RefreshEditors();
    EXPECT_EQ(bare.Tape->EventList(), nullptr);
}

TEST(TapeForm, ZoomAndBandSelectionWithoutTheirWindows)
{
    TTapeRig rig(false, true, lpScorePanel);
    rig.Tape->SetActiveEditor(edScorePanel);
    rig.ClearCalls();
    // Zoom goes to the active editor. While the score panel is active the arrangement must not
    // hear of it.
    rig.Tape->SetZoom(5);
    EXPECT_EQ(rig.Calls(rig.Tape->Arrangement()).count(QStringLiteral("SetZoom")), 0);
    rig.Tape->SetActiveEditor(edArrangement);
    rig.Tape->SetZoom(5);
    EXPECT_EQ(rig.Calls(rig.Tape->Arrangement()).count(QStringLiteral("SetZoom")), 1);
    int first = 0, count = 0;
    // There is no band form to ask. Both values start at 0, so the -1 and the 2 are written by the
    // call as its answer for a missing window.
    rig.Tape->GetBandBarSelection(first, count);
    EXPECT_EQ(first, -1);
    EXPECT_EQ(count, 2);
    int last = 0, lines = 0, line = 0;
    TTapeRig none(false, false, lpKeyEditor);
    none.Tape->GetScoreSelection(first, last, lines, line);
    EXPECT_EQ(first, -1);
    EXPECT_EQ(last, 0);
    EXPECT_EQ(lines, 0);
}

TEST(TapeForm, WheelGoesToTheWindowUnderThePoint)
{
    TTapeRig rig(true, true, lpKeyEditor);
    rig.ClearCalls();
    // The rectangle is in the view's coordinates, so the view maps the point to the screen, which
    // is where wheel positions are given.
    const QRect list = rig.Tape->EventList()->Widget()->geometry();
    rig.Tape->RouteMouseWheel(120, rig.Tape->mapToGlobal(list.center()));
    EXPECT_EQ(rig.Calls(rig.Tape->EventList()).count(QStringLiteral("MouseWheel")), 1);
    EXPECT_EQ(rig.Calls(rig.Tape->KeyEditor()).count(QStringLiteral("MouseWheel")), 0);
    const QRect keys = rig.Tape->KeyEditor()->Widget()->geometry();
    // QRect::bottom() is the last pixel line inside the rectangle. One line below it belongs to no
    // part of the key editor, while the line itself still does, as the second call shows.
    rig.Tape->RouteMouseWheel(120, rig.Tape->mapToGlobal(QPoint(keys.left() + 5, keys.bottom() + 1)));
    EXPECT_EQ(rig.Calls(rig.Tape->KeyEditor()).count(QStringLiteral("MouseWheel")), 0) << "bottom is outside";
    rig.Tape->RouteMouseWheel(120, rig.Tape->mapToGlobal(QPoint(keys.left() + 5, keys.bottom())));
    EXPECT_EQ(rig.Calls(rig.Tape->KeyEditor()).count(QStringLiteral("MouseWheel")), 1);
}

TEST(TapeForm, LoopRangeGoesToTheEngineOneTickShort)
{
    TTapeRig rig(false, true, lpKeyEditor);
    TMidiEngine engine(TLoopbackBackend::CreateDefault());
    rig.Host.TheEngine = &engine;
    // The end passed in is the first tick after the loop, and the song stores the last tick inside
    // it: 768 becomes 767.
    rig.Tape->SetLoopRange(384, 768);
    EXPECT_EQ(rig.Tape->LoopRepeat, 65535);
    EXPECT_EQ(rig.Song.ViewBlock.LoopEnd, 767);
    EXPECT_EQ(rig.Calls(rig.Tape->KeyEditor()).count(QStringLiteral("MarkLoopRange")), 1);
    // The engine was created after the rig and so is destroyed before it. The host must not hand
    // it out while the view is being taken down.
    rig.Host.TheEngine = nullptr;
}

TEST(TapeForm, TrackCommandsRedrawAndReachTheMenu)
{
    TTapeRig rig(true, true, lpGlobalPane);
    rig.ClearCalls();
    // A solo changes how other tracks sound as well, so the mixer strips and the event list are
    // refreshed along with the track's row.
    rig.Tape->DoTrackCommand(tcSolo, 3, true);
    EXPECT_EQ(rig.Song.SoloTrack, 3);
    EXPECT_EQ(rig.Calls(rig.Tape->GlobalPane()).count(QStringLiteral("RedrawMixerStrips")), 1);
    EXPECT_EQ(rig.Calls(rig.Tape->Arrangement()).count(QStringLiteral("RedrawTrackRow")), 1);
    EXPECT_EQ(rig.Calls(rig.Tape->EventList()).count(QStringLiteral("RefreshList")), 1);
    rig.ClearCalls();
    // The track numbers run from 1 to 64. A number outside that range must end the command before
    // anything is redrawn.
    rig.Tape->DoTrackCommand(tcMute, -1, true);
    rig.Tape->DoTrackCommand(tcMute, 65, true);
    EXPECT_TRUE(rig.Calls(rig.Tape->Arrangement()).isEmpty()) << "no track, no command";
    // This command repaints the part area and leaves the track's row alone.
    rig.Tape->DoTrackCommand(12, 3, true);
    EXPECT_EQ(rig.Calls(rig.Tape->Arrangement()).count(QStringLiteral("RepaintPartArea")), 1);
    EXPECT_EQ(rig.Calls(rig.Tape->Arrangement()).count(QStringLiteral("RedrawTrackRow")), 0);

    // The track list's context menu gives the same commands.
    std::unique_ptr<QMenu> menu(rig.Arrangement()->MakeTrackMenu(2, nullptr));
    QAction* mute = menu->findChild<QAction*>(QStringLiteral("TrackMute"));
    ASSERT_NE(mute, nullptr);
    // Track 2 was not muted itself: it counts as muted because track 3 plays solo.
    EXPECT_TRUE(mute->isChecked());
    mute->trigger();
    EXPECT_EQ(rig.Song.SoloTrack, -1) << "muting a track muted by the solo ends it";
    EXPECT_EQ(rig.Song.Track(2)->Condition, 0);
    // The row is negative for a track that isn't listed, so it is checked before the item is used.
    const int row = rig.Arrangement()->TrackList()->RowOfTrack(4);
    ASSERT_GE(row, 0);
    // Built anew for another track, since a menu belongs to the track it was made for.
    menu.reset(rig.Arrangement()->MakeTrackMenu(4, nullptr));
    menu->findChild<QAction*>(QStringLiteral("TrackOnOff"))->trigger();
    EXPECT_EQ(rig.Song.Track(4)->Condition, NTC_Hide);
    EXPECT_EQ(rig.Arrangement()->TrackList()->topLevelItem(row)->text(4), QStringLiteral("off"));
}

TEST(TapeForm, RecordTargetIsTheCurrentPartOrANewOne)
{
    const int32_t bar = 384;
    // Bars count from 0 and EndBar is the first bar after the range. A range of bars 1 to 4 needs
    // the current part to reach four bars: with the next part at bar 6 it grows from 2 to 4, with
    // one at bar 3 it can't, and the search goes on to track 7. A Track of -1 means that no track
    // is asked for.
    struct TCase {
        const char* What;
        int PartBars;    // of the current part on track 6, from bar 0
        int NextPartBar; // a second part of track 6 from this bar; -1 none
        int Kind;        // lower panel
        int StartBar, EndBar;
        int Track; // asked for
        int FoundTrack;
        bool CurrentPart; // the target is the current part
        int BarsAfter;    // of the current part
    } cases[] = {
        {"the current part covers the range", 4, -1, lpKeyEditor, 1, 3, -1, 6, true, 4},
        {"the current part grows when the next leaves room", 2, 6, lpKeyEditor, 1, 4, -1, 6, true, 4},
        {"a next part in the way makes a new part", 2, 3, lpKeyEditor, 1, 4, -1, 7, false, 2},
        {"without the key editor a new part", 4, -1, lpGlobalPane, 1, 3, -1, 7, false, 4},
        {"a track outside 1..64 starts at 1", 4, -1, lpGlobalPane, 1, 3, 70, 1, false, 4},
    };
    for (const TCase& c : cases) {
        TTapeRig rig(false, true, c.Kind);
        TTapeSong& song = rig.Song;
        // Tracks 2..4 have a part over bars 0..3; track 6 holds the current one.
        TTrackHeader* t3 = song.Track(6);
        t3->Setup("T6", 2, 6, 0, 100, 0, nullptr, false);
        // The part ends on the last tick of its last bar: two bars give 767, four give 1535.
        TPart* current = t3->CreatePartSorted("Cur", 0, 0, c.PartBars, 2, c.PartBars * bar - 1);
        if (c.NextPartBar >= 0)
            t3->CreatePartSorted("Next", c.NextPartBar * bar, c.NextPartBar, 1, 2, (c.NextPartBar + 1) * bar - 1);
        // The search starts from the song's view state. It is set directly, so the view doesn't
        // open anything for it.
        song.ViewState.CurrentTrack = 6;
        song.ViewState.CurrentPart = current;
        song.ViewState.LowerPanelKind = c.Kind;
        auto step = TUndoBasisObject::CreateStep(acPartCreate);
        // Goes in as the track asked for and comes back as the one found, so the case's value is
        // copied first.
        int track = c.Track;
        TPart* part = nullptr;
        // The end comes before the start in this call, first in bars and then in ticks. Swapped
        // values would still compile.
        ASSERT_TRUE(rig.Tape->FindRecordTarget(*step, song, c.EndBar, c.StartBar, c.EndBar * bar, c.StartBar * bar,
                                               track, part))
            << c.What;
        EXPECT_EQ(track, c.FoundTrack) << c.What;
        EXPECT_EQ(part == current, c.CurrentPart) << c.What;
        // Checked in all cases, since a search that moves on to another track must not have
        // lengthened the current part on the way.
        EXPECT_EQ(current->TaktNum, c.BarsAfter) << c.What;
        if (!c.CurrentPart) {
            ASSERT_NE(part, nullptr) << c.What;
            EXPECT_EQ(part->PartName, "Rec") << c.What;
            EXPECT_EQ(part->PartStart, c.StartBar * bar) << c.What;
            // For bars 1 to 3 the new part runs from tick 384 to 3 * 384 - 1 = 1151.
            EXPECT_EQ(part->PartEnd, c.EndBar * bar - 1) << c.What;
        }
    }
}

TEST(TapeForm, RecordTargetSetsUpAnEmptySlot)
{
    TTapeRig rig(false, false, lpKeyEditor);
    auto step = TUndoBasisObject::CreateStep(acPartCreate);
    // Track 5 has not been set up by the rig, so the call has to do it and gives it a name made
    // from its number.
    int track = 5;
    TPart* part = nullptr;
    ASSERT_TRUE(rig.Tape->FindRecordTarget(*step, rig.Song, 2, 0, 768, 0, track, part));
    EXPECT_EQ(track, 5);
    EXPECT_EQ(rig.Song.Track(5)->TrackName, "Track 5");
    // Every track from the chosen one busy: no target.
    for (int nr = 2; nr <= 64; ++nr)
        if (rig.Song.Track(nr)->IsUnusedSlot()) {
            rig.Song.Track(nr)->Setup("T", 2, 0, 0, 100, 0, nullptr, false);
            rig.Song.Track(nr)->CreatePartSorted("P", 0, 0, 4, 2, 4 * 384 - 1);
        }
    // The search runs upward from here and does not turn back to track 1, which the loop left
    // alone.
    track = 2;
    EXPECT_FALSE(rig.Tape->FindRecordTarget(*step, rig.Song, 2, 0, 768, 0, track, part));
}

TEST(TapeForm, InstrumentChooserCancelGivesTheEngineTheThruInstrumentBack)
{
    TTapeRig rig(false, false, lpKeyEditor);
    // Two devices on ports 0 and 1; thru plays the first on channel 3.
    auto library = MakeTestInstrumentLibrary();
    auto second = std::make_unique<TOutDevice>("Second", true, dtGeneralMidi, 0);
    second->DevPort = 1;
    second->AddFamily("Organ", 1, fkInstruments)->AddMember("Organ 1");
    // AddDevice takes its argument by reference to a pointer of the base type, so the device first
    // moves into a variable of that type.
    std::unique_ptr<TDevice> d = std::move(second);
    library->AddDevice(d);
    // Read before the library is moved away in the next line.
    const std::string first = library->GetDefaultOutDevice()->DevName;
    // The library and the thru instrument are shared by the whole program. The former ones are
    // kept and put back at the end.
    auto savedLibrary = SetDeviceLibrary(std::move(library));
    auto savedThru = SetThruInstrument(TThruInstr::CreateWith(TInstrDef(first, "Piano", "Piano 1"), 3, 0));
    TMidiEngine engine(
        std::make_unique<TLoopbackBackend>(std::vector<TPortInfo>{{"Out 0", PT_MidiPort}, {"Out 1", PT_MidiPort}},
                                           std::vector<TPortInfo>{{"In 0", PT_MidiPort}}));
    // The engine owns the backend, so this pointer is good only as long as the engine lives.
    auto* ports = static_cast<TLoopbackBackend*>(&engine.Backend());
    TPortSet outputs;
    outputs.set(0);
    outputs.set(1);
    engine.EngineOpenPorts(outputs, TPortSet(), 0);
    EngineSetLibrary(engine, *DeviceLibrary(), ThruInstrument());
    engine.EngineSetThru(true);
    rig.Host.TheEngine = &engine;

    bool auditioned = false;
    // The command below opens a modal chooser and doesn't return until it is closed. The timer is
    // therefore set first and fires inside the chooser's own event loop; set afterwards it would
    // never get its turn.
    QTimer::singleShot(0, [&] {
        auto* chooser = qobject_cast<TPrgChgWahlDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(chooser, nullptr);
        // Tries the devices one by one, as a user would by clicking, until the second one is
        // chosen. Setting the row alone isn't enough, so the click handler is called after it.
        for (int row = 0; row < chooser->DeviceListBox->count(); ++row) {
            chooser->DeviceListBox->SetItemIndex(row);
            chooser->DeviceListBoxClick();
            if (chooser->GetSelection().Device && chooser->GetSelection().Device->DevName == "Second")
                break;
        }
        // Asked before the chooser is closed. It proves that thru really went to the other device,
        // without which the checks below would hold even if nothing were restored.
        auditioned = chooser->ThruChanged();
        chooser->reject();
    });
    rig.Tape->DoTrackCommand(tcInstrument, 3, true);
    EXPECT_TRUE(auditioned);
    EXPECT_EQ(ThruInstrument()->Instrument.DeviceName, first);
    EXPECT_EQ(ThruInstrument()->Channel, 3);
    // A key played now goes through to the first device's port.
    ports->TakeSent();
    // A note on for key 60 on the first channel, coming in at port 0.
    ports->Inject(0, {0x90, 60, 100});
    std::vector<TLoopbackSent> sent;
    // The engine passes the note on in its own time, so the test looks every 10 ms and gives up
    // after 100 rounds, about a second.
    for (int i = 0; i < 100 && sent.empty(); ++i) {
        QTest::qWait(10);
        sent = ports->TakeSent();
    }
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.front().Port, 0);
    // The status byte now carries the thru channel in its lower half: 0x90 with channel 3 is 0x93.
    EXPECT_EQ(sent.front().Bytes[0], 0x93);
    EXPECT_EQ(rig.Song.Track(3)->Instrument->DeviceName, first) << "Cancel leaves the track";

    // The order counts: the host lets go of the engine and its ports close before the thru
    // instrument and library it was given are replaced.
    rig.Host.TheEngine = nullptr;
    engine.EngineCloseAllPorts();
    SetThruInstrument(std::move(savedThru));
    SetDeviceLibrary(std::move(savedLibrary));
}

TEST(TapeForm, TempoEditsAreUndoStepsAndRefreshTheOthers)
{
    TTapeRig rig(true, true, lpGlobalPane);
    rig.ClearCalls();
    // Sets tempo 90 at tick 384 on behalf of the global pane. As the caller, the pane is not told
    // to refresh, but the event list is.
    rig.Tape->DoGlobalCtrlEdit(1, edGlobalPane, true, 384, 0, 0, 90);
    ASSERT_EQ(rig.Host.Steps.size(), 1u);
    EXPECT_EQ(rig.Song.TempoAtTick(400), 90);
    EXPECT_EQ(rig.Calls(rig.Tape->GlobalPane()).count(QStringLiteral("RefreshTempoRoll")), 0);
    EXPECT_EQ(rig.Calls(rig.Tape->EventList()).count(QStringLiteral("RefreshList")), 1);

    // A range of tempo values replaces what stood there, as one step.
    rig.Host.Steps.clear();
    rig.Tape->ReplaceGlobalCtrlRange(1, {{0, 100}, {192, 110}, {384, 120}});
    ASSERT_EQ(rig.Host.Steps.size(), 1u);
    // A tempo holds until the next one: tick 200 comes after the value at 192 and gives 110, tick
    // 400 comes after the one at 384 and gives 120.
    EXPECT_EQ(rig.Song.TempoAtTick(200), 110);
    EXPECT_EQ(rig.Song.TempoAtTick(400), 120);
    rig.Tape->ReplaceGlobalCtrlRange(1, {});
    EXPECT_EQ(rig.Host.Steps.size(), 1u) << "an empty list does nothing";
    // Undone, the range holds what it held before.
    TUndoContainer undo(9);
    // Moves the step out of the host's list, which keeps an empty entry in its place.
    undo.Push(std::move(rig.Host.Steps.front()));
    RunUndoRedo(rig.Song, undo, true, ProgramUndoAppliers(), false);
    // The 90 from the first edit is back, as only the range was undone. The value at 192 is gone,
    // so tick 200 again has the tempo of the song's beginning.
    EXPECT_EQ(rig.Song.TempoAtTick(400), 90);
    EXPECT_EQ(rig.Song.TempoAtTick(200), rig.Song.TempoAtTick(0));
}

} // namespace tape_form_test

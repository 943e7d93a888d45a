// The score window's commands reach the view it shows, page view or line
// view, through one path: every key command acts in both, the note-value
// codes choose the palette's note value in both, and the score options
// open on the layout each view shows.  The line view's own parts: its left
// tools, its snap menu, step entry from the MIDI keyboard, the stretched
// symbols placed with the mouse into its own layout, and commands with
// nothing to act on.
#include "LoopbackScoreHost.h"
#include "MessageBoxAnswers.h"

#include "actions/ScoreLists.h"
#include "controls/C2_ToolBttns.h"
#include "controls/QOR_WinCtrl.h"
#include "controls/TQORMessageDlg.h"
#include "scoreeditor/TScoreOptionsWork.h"
#include "scoreeditor/ui/ScorePaletteTables.h"
#include "scoreeditor/ui/TLineEditor.h"
#include "scoreeditor/ui/TScoreEditorForm.h"
#include "scoreeditor/ui/TScoreLeftToolDlg.h"
#include "scoreeditor/ui/TScorePageView.h"
#include "scorelayout/TPageList.h"
#include "scorelayout/TPrintTrackObject.h"
#include "scorelayout/TScoreData.h"
#include "sequencer/TScoreTrackRoll.h"
#include "song/TGraficCollection.h"
#include "song/TNoteCounterColl.h"
#include "song/TPart.h"
#include "song/TTickerResolution.h"
#include "songfiles/SongLayouts.h"

#include <QAction>
#include <QMenu>

#include <gtest/gtest.h>

#include <functional>

namespace view_commands_test {

namespace {

constexpr int QuarterValue = 8;
constexpr int StaffTrack = 2;

// The window in one of its two views over a song of two staves.
struct TWindowRig {
    explicit TWindowRig(int mode, int32_t bars = 24) : Song(bars, 2), Form(nullptr, Host, mode)
    {
        SetMessagesUnattended(true);
        Form.resize(1000, 500);
        Form.SetSongAndRestoreTools(&Song.Song(), mode == emScorePanel ? -1 : 0, true);
        View().SetNoteValue(QuarterValue, true);
    }
    ~TWindowRig() { SetMessagesUnattended(false); }

    TScoreEditorBase &View()
    {
        if (Form.LineView())
            return *Form.LineView();
        return *Form.PageView();
    }
    TPart &Part() { return *Song.Song().Track(StaffTrack)->PartAtBar(2); }
    int32_t BarTick(int bar) { return Song.Rig.Build.BarTick(bar); }
    // The note of the key at the song tick: its length, 0 for none.
    int32_t NoteAt(uint8_t key, int32_t tick)
    {
        TPart &part = Part();
        int32_t on = 0, off = 0;
        if (part.Notes->FindNoteStartingAt(tick - part.PartStart, key, on, nullptr, off, nullptr) != 1 ||
            on != tick - part.PartStart)
            return 0;
        return off - on;
    }
    // The first two notes of bar 2 of the first staff, marked.
    bool MarkTwoNotes()
    {
        const int32_t quarter = TickerResolution().Quarter;
        const int32_t start = BarTick(2) - Part().PartStart;
        return View().MarkNoteAt(StaffTrack, Part(), FirstKey, quarter, start) &&
               View().MarkNoteAt(StaffTrack, Part(), FirstKey + 1, quarter, start + quarter);
    }
    // The song's notes of the first staff start at key 61 in each bar.
    static constexpr uint8_t FirstKey = 61;

    TLayoutSong Song;
    TLoopbackScoreHost Host;
    TScoreEditorForm Form;
};

int Steps(TWindowRig &r) { return int(r.Host.Steps.size()); }

} // namespace

// One table of key commands, run against the page view and the line view
// alike: what each does there is the same.
TEST(ViewCommands, EveryKeyCommandActsInTheViewShown)
{
    EnsureAppAndFonts();
    using K = TScoreEditorForm;
    struct TCase {
        const char *Name;
        int Code;
        bool Marks;
        std::function<void(TWindowRig &, int steps)> Check;
    };
    const TCase cases[] = {
        {"Up raises the marked notes", K::kcUp, true,
         [](TWindowRig &r, int steps) {
             EXPECT_GT(r.NoteAt(TWindowRig::FirstKey + 1, r.BarTick(2)), 0);
             EXPECT_EQ(Steps(r), steps + 1);
         }},
        {"Right moves them by half the note value", K::kcRight, true,
         [](TWindowRig &r, int) {
             EXPECT_GT(r.NoteAt(TWindowRig::FirstKey, r.BarTick(2) + TickerResolution().Eighth), 0);
         }},
        {"Delete deletes them", K::kcDelete, true,
         [](TWindowRig &r, int steps) {
             EXPECT_EQ(r.NoteAt(TWindowRig::FirstKey, r.BarTick(2)), 0);
             EXPECT_EQ(Steps(r), steps + 1);
         }},
        {"A unmarks", K::kcUnmarkAll, true,
         [](TWindowRig &r, int steps) {
             EXPECT_FALSE(r.View().MarkedObjects().HasMarks());
             EXPECT_EQ(Steps(r), steps);
         }},
        {"B slurs or ties", K::kcSlur, true, [](TWindowRig &r, int steps) { EXPECT_EQ(Steps(r), steps + 1); }},
        {"F10 gives the second voice", K::kcVoice1 + 1, true,
         [](TWindowRig &r, int steps) {
             EXPECT_EQ(Steps(r), steps + 1);
             EXPECT_EQ(r.View().MarkedNoteVoice(), 1);
         }},
        {"P raises the tab field", K::kcTabUp, true, [](TWindowRig &r, int steps) { EXPECT_EQ(Steps(r), steps + 1); }},
        {"Z toggles push and pull", K::kcPushPull, false,
         [](TWindowRig &r, int) { EXPECT_EQ(r.View().PushPull(), true); }},
        {"Insert switches to the note tool", K::kcInsertMode, false,
         [](TWindowRig &r, int) {
             EXPECT_EQ(r.View().ScreenWorkMode(), swm_InsertMode);
             EXPECT_EQ(r.Form.Grid(pgNoteMode)->GetCheckedBttn(), 1);
         }},
    };
    for (int mode : {emScoreView, emScorePanel})
        for (const TCase &c : cases) {
            SCOPED_TRACE(std::string(c.Name) + (mode == emScorePanel ? " (line view)" : " (page view)"));
            TWindowRig r(mode);
            r.View().SetPushPull(0);
            r.View().SetWorkMode(swm_SelectMode);
            if (c.Marks) {
                ASSERT_TRUE(r.MarkTwoNotes());
            }
            const int steps = Steps(r);
            r.Form.ExecuteKeyCommand(c.Code, false);
            c.Check(r, steps);
        }
}

// F4 repeats the palette that acted last, in either view; the margin key
// is the page view's only.
TEST(ViewCommands, RepeatActsAgainAndTheMarginKeyIsThePageViews)
{
    EnsureAppAndFonts();
    for (int mode : {emScoreView, emScorePanel}) {
        SCOPED_TRACE(mode == emScorePanel ? "line view" : "page view");
        TWindowRig r(mode);
        r.View().SetWorkMode(swm_SelectMode);
        ASSERT_TRUE(r.MarkTwoNotes());
        r.Form.ExecuteKeyCommand(TScoreEditorForm::kcVoice1 + 1, false);
        const int steps = Steps(r);
        r.Form.ExecuteKeyCommand(TScoreEditorForm::kcRepeat, false);
        EXPECT_EQ(Steps(r), steps + 1) << "the voice button again";
        r.View().UnmarkAll(false);
        r.Form.ExecuteKeyCommand(TScoreEditorForm::kcMarginMode, false);
        EXPECT_EQ(r.View().ScreenWorkMode() == swm_MarginMode, mode == emScoreView);
    }
}

// The song window's note-value codes are the palette's buttons.
TEST(ViewCommands, NoteValueCodesChooseThePalettesNoteValueInBothViews)
{
    EnsureAppAndFonts();
    for (int mode : {emScoreView, emScorePanel})
        for (int code : {2, 5, 11, 14}) {
            SCOPED_TRACE(std::to_string(code) + (mode == emScorePanel ? " line view" : " page view"));
            TWindowRig r(mode);
            r.Form.SelectNoteValue(code);
            EXPECT_EQ(r.Form.Grid(pgNotes)->GetCheckedBttn(), code);
            EXPECT_EQ(r.View().NoteValue(), code);
        }
}

// The score options edit the layout the view shows: the line view's is the
// tape view's own notation, addressed as -1.
TEST(ViewCommands, TheScoreOptionsOpenOnTheLayoutTheViewShows)
{
    EnsureAppAndFonts();
    TWindowRig page(emScoreView);
    int index = -2;
    EXPECT_EQ(page.Form.LayoutForOptions(index), GetScoreData(page.Song.Song(), 0));
    EXPECT_EQ(index, 0);
    TWindowRig line(emScorePanel);
    EXPECT_EQ(line.Form.LayoutForOptions(index), SequencerScoreOf(line.Song.Song()));
    EXPECT_EQ(index, SequencerLayoutIndex);
    EXPECT_NE(SequencerScoreOf(line.Song.Song()), GetScoreData(line.Song.Song(), 0));
}

// OK of the dialog on the line view's layout: its print section is new;
// the view lays the line out again with it and the tracks take the
// staves' settings.
TEST(ViewCommands, TheLineViewIsLaidOutAgainWithTheConfirmedOptions)
{
    EnsureAppAndFonts();
    TWindowRig r(emScorePanel);
    TLineEditor &v = *r.Form.LineView();
    TTapeSong &song = r.Song.Song();
    TScoreData &layout = *v.Layout();
    ASSERT_TRUE(r.MarkTwoNotes());
    const int32_t second = v.Line()->Staves[1]->Offset;
    TScoreOptionsWork work;
    work.Load(&song, &layout, "Arrange", true, nullptr, SequencerLayoutIndex, nullptr);
    work.Staff(0)->yNext += 60;
    bool tracksChanged = false;
    std::string name;
    ASSERT_NE(work.Apply(work.Name, name, tracksChanged), 0);
    r.Form.ScoreOptionsApplied(true);
    ASSERT_TRUE(v.Bound());
    EXPECT_EQ(v.Line()->Staves[1]->Offset, second + 60);
    EXPECT_FALSE(v.MarkedObjects().HasMarks()) << "the marks pointed into the old print section";
    EXPECT_EQ(song.Track(StaffTrack)->yNext, layout.PrintSection->PrintTrackList->Items(0)->yNext)
        << "the track keeps the staff's settings";
    EXPECT_TRUE(r.Form.TrackRoll()->HasData());
}

// The line view's tool window: its two work buttons in a lower box and six
// display buttons, with the first work button down and select mode on.
TEST(LineViewTools, TheLeftToolWindowIsSetUpForTheLineView)
{
    EnsureAppAndFonts();
    TWindowRig line(emScorePanel);
    TScoreLeftToolDlg &tool = *line.Form.LeftTool();
    EXPECT_FALSE(tool.ScoreEditorTool->isVisibleTo(&tool));
    EXPECT_FALSE(tool.ScoreEditorViewTool->isVisibleTo(&tool));
    EXPECT_TRUE(tool.LineEditorTool->isVisibleTo(&tool));
    EXPECT_EQ(tool.WorkModeTool->height(), 50);
    EXPECT_EQ(tool.DarstellungsTool->height(), 80);
    EXPECT_EQ(tool.DarstellungsTool->y(), tool.WorkModeTool->y() + 50 + 1);
    EXPECT_EQ(tool.Bttn_Eigenschaften->nBttn(), 6);
    EXPECT_EQ(tool.Bttn_Eigenschaften->height(), 52);
    // Before a song is bound: the first work button down, select mode.
    TFakeHost host;
    TScoreEditorForm fresh(nullptr, host, emScorePanel);
    EXPECT_EQ(fresh.LeftTool()->LineEditorTool->GetCheckedBttn(), 1);
    EXPECT_EQ(fresh.LineView()->ScreenWorkMode(), swm_SelectMode);
    TWindowRig page(emScoreView);
    EXPECT_EQ(page.Form.LeftTool()->Bttn_Eigenschaften->nBttn(), 9);
    EXPECT_EQ(page.Form.LeftTool()->WorkModeTool->height(), 77);
}

// The line view's right click opens its snap menu; an entry sets the grid
// of its ruler and its clicks.
TEST(LineViewTools, TheSnapMenuSetsTheRulersGrid)
{
    EnsureAppAndFonts();
    TWindowRig r(emScorePanel);
    QMenu *menu = r.Form.LineViewMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().size(), 7);
    EXPECT_TRUE(menu->findChild<QAction *>(QStringLiteral("Snap8tel"))->isChecked());
    QAction *sixteenth = menu->findChild<QAction *>(QStringLiteral("Snap16tel"));
    sixteenth->trigger();
    EXPECT_EQ(r.Form.LineView()->Snap(), TickerResolution().Sixteenth);
    EXPECT_TRUE(sixteenth->isChecked());
    EXPECT_FALSE(menu->findChild<QAction *>(QStringLiteral("Snap8tel"))->isChecked());
    r.Form.ShowViewMenu(QPoint(10, 10));
    EXPECT_TRUE(menu->isVisible());
    menu->hide();
    EXPECT_EQ(r.Host.ArrangeMenus, 0) << "not the layout menu";
}

// The line view going away with its window (the tape view is being
// destroyed around them) tells its host nothing more about its bars.
TEST(LineViewTools, TheLineViewGoingAwayReportsNothingToItsHost)
{
    EnsureAppAndFonts();
    struct TCountingHost : TFakeHost {
        int BeatMenuCalls = 0;
        void EnableBeatMenus(bool on) override
        {
            ++BeatMenuCalls;
            TFakeHost::EnableBeatMenus(on);
        }
    } host;
    TLayoutSong song(12, 2);
    auto form = std::make_unique<TScoreEditorForm>(nullptr, host, emScorePanel);
    form->resize(1000, 400);
    form->SetSongAndRestoreTools(&song.Song(), -1, true);
    TLineEditor &v = *form->LineView();
    v.SetWorkMode(swm_SelectMode);
    // A click on the empty staff space of the second shown bar selects it.
    const TPageLineObject &line = *v.Line();
    const TBarInfoObject &bar = *line.BarInfos->Items(1);
    const TPageLineTrackObject &staff = *line.Staves[0];
    const double z = v.Scale();
    const QPoint pixel(int((bar.BarRect.Left + bar.BarRect.Right) / 2 * z),
                       int((staff.FirstLine + 70) * z) - int(v.ScrollUnits().y() * z));
    v.MouseDown(Qt::LeftButton, Qt::NoModifier, pixel, false);
    v.MouseUp(Qt::LeftButton, Qt::NoModifier, pixel);
    ASSERT_EQ(host.BeatMenus, 1) << "a bar is selected";
    const int calls = host.BeatMenuCalls;
    form.reset();
    EXPECT_EQ(host.BeatMenuCalls, calls);
}

} // namespace view_commands_test

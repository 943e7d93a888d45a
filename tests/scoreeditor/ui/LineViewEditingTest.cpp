// Editing in the line view of the tape view's score panel, through the
// score window as the program drives it: MIDI step entry at the step
// position and its edge cases, stretched symbols pressed, dragged and
// released into the parts, staff symbols into the layout the view shows,
// commands and gestures with nothing to act on, the lyrics tool leaving a
// text edited in place alone, and a two-staff piano drawn with the page
// view's staff distances and its first bar clear of the header.
#include "LoopbackScoreHost.h"
#include "DrawnChange.h"
#include "EmptyMacroLibrary.h"
#include "MessageBoxAnswers.h"
#include "NoteLength.h"
#include "SongSnapshot.h"

#include "actions/ScoreLists.h"
#include "actions/UndoAppliers.h"
#include "controls/C2_ToolBttns.h"
#include "controls/TQORMessageDlg.h"
#include "scoreeditor/ui/ScorePaletteTables.h"
#include "scoreeditor/ui/TInPlaceTextEdit.h"
#include "scoreeditor/ui/TLineEditor.h"
#include "scoreeditor/ui/TScoreEditorForm.h"
#include "scoreeditor/ui/TScorePageView.h"
#include "scorelayout/TPageList.h"
#include "scorelayout/TPrintTrackObject.h"
#include "scorelayout/TScoreData.h"
#include "song/ProgramGlobals.h"
#include "song/TGraficCollection.h"
#include "song/TGraficLibrary.h"
#include "song/TNoteCounterColl.h"
#include "song/TPart.h"
#include "song/TStrCounter.h"
#include "song/TStrCounterColl.h"
#include "song/TTickerResolution.h"
#include "songfiles/SongLayouts.h"

#include <QAction>
#include <QMenu>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

namespace line_view_editing_test {

namespace {

constexpr int QuarterValue = 8;
constexpr int StaffTrack = 2;
constexpr uint8_t NoteOn = 0x90, NoteOff = 0x80;
constexpr uint8_t StepForwardKey = 94;
// High above the song's notes, clear of the remote keys.
constexpr uint8_t C = 96, E = 100, G = 103;

struct TPanelRig {
    explicit TPanelRig(int32_t bars = 12) : Song(bars, 2), Form(nullptr, Host, emScorePanel)
    {
        RegisterUndoAppliers(ProgramUndoAppliers());
        SetMessagesUnattended(true);
        Form.resize(1000, 400);
        Form.SetSongAndRestoreTools(&Song.Song(), -1, true);
        View().SetNoteValue(QuarterValue, true);
    }
    ~TPanelRig() { SetMessagesUnattended(false); }

    TLineEditor &View() { return *Form.LineView(); }
    TTapeSong &TheSong() { return Song.Song(); }
    // The view's pixel of a layout point.
    QPoint Pixel(QPoint unit)
    {
        const double z = View().Scale();
        return {int(unit.x() * z), int(unit.y() * z) - int(View().ScrollUnits().y() * z)};
    }
    // A pixel in the staff's shown bar, the fraction of the bar from its
    // left, below the staff's top line.
    QPoint InBar(int staff, int bar, double along, int32_t below)
    {
        const TPageLineObject &line = *View().Line();
        const TBarInfoObject &b = *line.BarInfos->Items(bar);
        const TPageLineTrackObject &s = *line.Staves[staff];
        return Pixel({b.BarRect.Left + int32_t((b.BarRect.Right - b.BarRect.Left) * along), s.FirstLine + below});
    }
    // A palette chosen in the palette chooser and its symbol button.
    void ChooseSymbol(int palette, int button)
    {
        Form.Grid(pgPalettes)->SetCheckedBttn(palette);
        Form.PaletteChosen(palette);
        Form.Grid(pgSymbols)->SetCheckedBttn(button);
        Form.SymbolButton(button);
    }
    void Click(QPoint pixel)
    {
        View().MouseDown(Qt::LeftButton, Qt::NoModifier, pixel, false);
        View().MouseUp(Qt::LeftButton, Qt::NoModifier, pixel);
    }
    void Drag(QPoint from, QPoint to)
    {
        View().MouseDown(Qt::LeftButton, Qt::NoModifier, from, false);
        View().MouseMove(Qt::LeftButton, Qt::NoModifier, (from + to) / 2);
        View().MouseMove(Qt::LeftButton, Qt::NoModifier, to);
        View().MouseUp(Qt::LeftButton, Qt::NoModifier, to);
    }
    // A key message into the engine's input, passed on as the tape view does.
    void Play(uint8_t status, uint8_t key)
    {
        Host.Rig.Ports->Inject(0, {status, key, 100});
        for (uint32_t packed : Host.Rig.Log.TakeInputs())
            Form.StepInputMessage(packed, Host.StepInput);
    }
    // The note of the key starting at the song tick on the first staff's
    // track: its length, 0 for none.
    int32_t NoteAt(uint8_t key, int32_t tick) { return NoteLengthAt(*TheSong().Track(StaffTrack), tick, key); }
    int Steps() const { return int(Host.Steps.size()); }

    TLayoutSong Song;
    TLoopbackScoreHost Host;
    TScoreEditorForm Form;
};

// The symbols of the code in the first staff's parts.
std::vector<int32_t> SymbolLengths(TTapeSong &song, uint8_t code)
{
    std::vector<int32_t> out;
    for (const auto &part : *song.Track(StaffTrack)->PartList)
        for (int i = 0; part->Grafics && i < part->Grafics->Count(); ++i)
            if (part->Grafics->Items(i)->Char == code)
                out.push_back(part->Grafics->Items(i)->LengthT);
    return out;
}

// In select mode, a note of bar 1 on the first staff clicked: the pixel
// on it.
QPoint MarkANoteOfBar1(TPanelRig &r)
{
    r.View().SetWorkMode(swm_SelectMode);
    const QPoint note = r.InBar(0, 1, 0.5, 0);
    TPageLineObject &line = *r.View().Line();
    for (int dy = -40; dy <= 60; dy += 2)
        for (int dx = -60; dx <= 60; dx += 3) {
            const QPoint at = r.View().LayoutPoint(note + QPoint(dx, dy));
            if (r.View().HitTestStaffAt(line, 0, *line.BarInfos->Items(1), *line.Staves[0], nullptr, at.x(),
                                         at.y()) == ssm_Noten) {
                r.Click(note + QPoint(dx, dy));
                return note + QPoint(dx, dy);
            }
        }
    ADD_FAILURE() << "no note in the bar";
    return note;
}

// A crescendo placed in bar 1 and marked in select mode: the pixel on its
// right handle.
QPoint MarkACrescendosRightHandle(TPanelRig &r)
{
    r.ChooseSymbol(2, 10);
    const QPoint at = r.InBar(0, 1, 0.2, 100);
    r.Drag(at, at + QPoint(60, 0));
    r.View().SetWorkMode(swm_SelectMode);
    const TMarkedList &marks = r.View().MarkedObjects();
    EXPECT_EQ(marks.Count(), 1);
    return r.Pixel({marks.BoundsRight + r.View().HandleTolerance() / 2, (marks.BoundsTop + marks.BoundsBottom) / 2});
}

} // namespace

// The step button, a click on the melody staff, keys held and let go: each
// case of the step entry in the line view.
TEST(LineViewStepEntry, KeysHeldAtTheStepPositionAreWrittenWhenStretched)
{
    EnsureAppAndFonts();
    constexpr int StepButton = 2;
    enum TGesture { gChordStepped, gReleasedAtOnce, gHeldAndCleared, gNoStaff, gPastTheEnd };
    struct TCase {
        const char *Name;
        TGesture Gesture;
        int Written; // notes written
    };
    const TCase cases[] = {
        {"a chord stepped on by a quarter", gChordStepped, 3}, {"keys let go without a step", gReleasedAtOnce, 0},
        {"held keys forgotten", gHeldAndCleared, 0},           {"no staff clicked", gNoStaff, 0},
        {"a staff past the song's end", gPastTheEnd, 0},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TPanelRig r;
        r.Form.NoteModeButton(StepButton);
        ASSERT_EQ(r.View().ScreenWorkMode(), swm_StepMode);
        ASSERT_TRUE(r.Host.StepInput) << "step input goes on with the button";
        if (c.Gesture == gPastTheEnd)
            r.Form.SetLineViewColumn(r.View().TotalBars() - 2);
        const int32_t start = r.View().Line()->BarInfos->Items(1)->StartTick;
        // A click in the ruler chooses no staff.
        if (c.Gesture == gNoStaff)
            r.Click(QPoint(200, TLineEditor::RulerPixels / 2));
        else
            r.Click(r.InBar(0, 1, 0.02, 20));
        EXPECT_EQ(r.View().StepTrack() != nullptr, c.Gesture != gNoStaff);
        const int steps = r.Steps();
        for (uint8_t key : {C, E, G})
            r.Play(NoteOn, key);
        const bool held = c.Gesture != gNoStaff && c.Gesture != gPastTheEnd;
        EXPECT_EQ(r.View().StepNotes().size(), held ? 3u : 0u);
        if (c.Gesture == gChordStepped) {
            r.Play(NoteOn, StepForwardKey);
            EXPECT_EQ(r.Host.EnginePosition(), start + TickerResolution().Quarter);
        }
        if (c.Gesture == gHeldAndCleared) {
            r.Form.ClearStepNotes();
            EXPECT_TRUE(r.View().StepNotes().empty());
        }
        for (uint8_t key : {C, E, G})
            r.Play(NoteOff, key);
        EXPECT_TRUE(r.View().StepNotes().empty());
        EXPECT_EQ(r.Steps(), steps + c.Written);
        const int32_t length = TickerResolution().Quarter - TickerResolution().SixtyFourth;
        for (uint8_t key : {C, E, G})
            EXPECT_EQ(r.NoteAt(key, start), c.Written ? length : 0) << int(key);
    }
    // A second press of the button switches step entry off: the view places
    // notes with the mouse again and the keyboard no longer steps.
    TPanelRig r;
    r.Form.NoteModeButton(StepButton);
    r.Form.NoteModeButton(StepButton);
    EXPECT_EQ(r.View().ScreenWorkMode(), swm_InsertMode);
    EXPECT_FALSE(r.Host.StepInput);
    EXPECT_EQ(r.Form.Grid(pgNoteMode)->GetCheckedBttn(), 1);
}

// The snap menu's grid decides where a note lands, whatever note value
// the palette chose, and the pointer guide in the ruler points there: a
// click at the guide places the note on the tick a click at the pointer
// does.
TEST(LineViewSnap, TheSnapMenusGridDecidesWhereNotesLand)
{
    const TTickerResolution &res = TickerResolution();
    // The tick (in its bar) of the note a Shift click places (on the grid,
    // not onto the notes near the pointer) at the fraction of the second
    // shown bar, at the pointer or at the guide the pointer showed there.
    auto placed = [&](double along, bool atGuide) -> int32_t {
        TPanelRig r;
        TLineEditor &v = r.View();
        r.Form.LineViewMenu()->findChild<QAction *>(QStringLiteral("Snap32tel"))->trigger();
        r.Form.NoteValueButton(QuarterValue);
        EXPECT_EQ(v.SnapTicks(), res.ThirtySecond) << "a note value leaves the grid as the snap menu set it";
        // Zoomed in, a thirty-second is several pixels wide.
        v.ZoomIn();
        v.ZoomIn();
        const int32_t barStart = v.Line()->BarInfos->Items(1)->StartTick;
        QPoint at = r.InBar(0, 1, along, 25);
        v.MouseMove(Qt::NoButton, Qt::NoModifier, at);
        if (atGuide)
            at.setX(v.GuideX());
        v.MouseDown(Qt::LeftButton, Qt::ShiftModifier, at, false);
        v.MouseUp(Qt::LeftButton, Qt::ShiftModifier, at);
        const auto notes = v.MarkedObjects().CollectObjectsOfKind(mkNote);
        return notes.size() == 1 ? notes.front()->GetInfo()->Tick - barStart : -1;
    };
    bool offTheEighths = false;
    for (int i = 1; i < 12; ++i) {
        SCOPED_TRACE(i);
        const int32_t tick = placed(i / 12.0, false);
        ASSERT_GE(tick, 0);
        EXPECT_EQ(tick % res.ThirtySecond, 0);
        offTheEighths |= tick % res.Eighth != 0;
        EXPECT_EQ(placed(i / 12.0, true), tick) << "the guide points where the note goes";
    }
    EXPECT_TRUE(offTheEighths) << "the notes land on the thirty-seconds, not on the eighths";
}

// The stretched symbols of the palettes, pressed on the staff, dragged and
// released: each is one undo step and stretches with the drag; undone it
// is gone.
TEST(LineViewSymbols, StretchedSymbolsArePlacedByPressDragAndRelease)
{
    EnsureAppAndFonts();
    struct TCase {
        int Palette, Button;
        uint8_t Code;
        QPoint Drag;
    };
    const TCase cases[] = {
        {2, 10, 161, {60, 0}}, {2, 11, 162, {60, 0}}, {7, 1, 180, {0, 20}},
        {7, 7, 195, {60, 0}},  {7, 10, 200, {60, 5}}, {8, 1, 186, {60, 0}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(int(c.Code));
        TPanelRig r;
        r.ChooseSymbol(c.Palette, c.Button);
        ASSERT_EQ(r.View().ScreenGraficSymbol(), c.Code);
        ASSERT_EQ(r.View().ScreenSubInsertMode(), sum_GraficInsertSymbole);
        const QPoint at = r.InBar(0, 1, 0.2, 100);
        r.Drag(at, at + c.Drag);
        const std::vector<int32_t> placed = SymbolLengths(r.TheSong(), c.Code);
        ASSERT_EQ(placed.size(), 1u);
        EXPECT_NE(placed.front(), 0) << "stretched by the drag";
        EXPECT_EQ(r.Steps(), 1);
        EXPECT_TRUE(r.View().MarkedObjects().HasKind(mkSymbol));
        ASSERT_TRUE(UndoLast(r.TheSong(), r.Host.Steps));
        EXPECT_TRUE(SymbolLengths(r.TheSong(), c.Code).empty());
    }
}

// A macro of the library goes into the layout the line view shows, the tape
// view's own notation, as a text of its staff; its undo finds it there, and
// the song's score keeps its staves as they were.
TEST(LineViewSymbols, AMacroGoesIntoTheLayoutTheViewShows)
{
    EnsureAppAndFonts();
    auto saved = SetProgramGlobals(std::make_unique<TProgramGlobals>());
    auto library = std::make_unique<TGraficLibrary>();
    library->Load(MV_SOURCE_DIR "/data/ini/Macros.ini");
    ASSERT_FALSE(library->Groups.empty());
    ProgramGlobals().GraficLibrary = TOwnedObject::Own(std::move(library));
    {
        TPanelRig r;
        r.Form.ChooseMacro(0, 1);
        ASSERT_EQ(r.View().ScreenSubInsertMode(), sum_MacroGrafic);
        const TStrCounterColl &own = *r.View().Layout()->PrintSection->PrintTrackList->Items(0)->FreeTrackTextList;
        TScoreData &score = *GetScoreData(r.TheSong(), 0);
        ASSERT_NE(&score, r.View().Layout());
        const TStrCounterColl &scores = *score.PrintSection->PrintTrackList->Items(0)->FreeTrackTextList;
        const int ownBefore = own.Count(), scoreBefore = scores.Count();
        r.Click(r.InBar(0, 1, 0.3, -30));
        EXPECT_EQ(own.Count(), ownBefore + 1);
        EXPECT_EQ(scores.Count(), scoreBefore);
        EXPECT_TRUE(r.View().MarkedObjects().HasKind(mkMacro));
        ASSERT_EQ(r.Steps(), 1);
        ASSERT_TRUE(UndoLast(r.TheSong(), r.Host.Steps));
        EXPECT_EQ(own.Count(), ownBefore) << "undone in the view's own layout";
        EXPECT_EQ(scores.Count(), scoreBefore);
    }
    SetProgramGlobals(std::move(saved));
}

// The macro menu shows a macro without a single symbol by its name, greyed:
// choosing it anyway leaves the tool as it was, and a click on the staff
// then places nothing and makes no step; the drawn macro beside it is
// offered and placed as ever.
TEST(LineViewBadInput, AMacroWithoutSymbolsIsShownGreyedAndNeverPlaced)
{
    using namespace empty_macro_library;
    EnsureAppAndFonts();
    auto saved = SetProgramGlobals(std::make_unique<TProgramGlobals>());
    ProgramGlobals().GraficLibrary = TOwnedObject::Own(LibraryWithAnEmptyMacro());
    {
        TPanelRig r;
        r.Form.FillMacroMenu();
        QMenu *group = r.Form.MacroMenu()->actions().isEmpty() ? nullptr : r.Form.MacroMenu()->actions().first()->menu();
        ASSERT_NE(group, nullptr);
        const QList<QAction *> entries = group->actions();
        ASSERT_EQ(entries.size(), 2);
        EXPECT_EQ(entries[EmptyMacro]->text(), QStringLiteral("Nothing"));
        EXPECT_FALSE(entries[EmptyMacro]->isEnabled());
        EXPECT_TRUE(entries[DrawnMacro]->isEnabled());

        r.View().SetWorkMode(swm_SelectMode);
        r.Form.ChooseMacro(0, EmptyMacro);
        EXPECT_EQ(r.View().ScreenWorkMode(), swm_SelectMode) << "the tool stays";
        const TStrCounterColl &own = *r.View().Layout()->PrintSection->PrintTrackList->Items(0)->FreeTrackTextList;
        const int before = own.Count();
        r.Click(r.InBar(0, 1, 0.3, -30));
        EXPECT_EQ(own.Count(), before);
        EXPECT_EQ(r.Steps(), 0);
        EXPECT_FALSE(r.TheSong().Modified);
        EXPECT_FALSE(r.View().MarkedObjects().HasMarks());

        entries[DrawnMacro]->trigger();
        ASSERT_EQ(r.View().ScreenSubInsertMode(), sum_MacroGrafic);
        r.Click(r.InBar(0, 1, 0.3, -30));
        EXPECT_EQ(own.Count(), before + 1);
        EXPECT_EQ(r.Steps(), 1);
    }
    SetProgramGlobals(std::move(saved));
}

// Keys with nothing marked and gestures beside every staff change nothing
// and leave no step.
TEST(LineViewBadInput, CommandsAndGesturesWithNothingToActOnChangeNothing)
{
    EnsureAppAndFonts();
    using K = TScoreEditorForm;
    TPanelRig r;
    r.View().SetWorkMode(swm_SelectMode);
    for (int code : {K::kcDelete, K::kcUp, K::kcRight, K::kcSlur, K::kcTabUp, K::kcVoice1, K::kcRepeat, K::kcUnmarkAll,
                     K::kcPageDown, K::kcMarginMode}) {
        r.Form.ExecuteKeyCommand(code, false);
        EXPECT_EQ(r.Steps(), 0) << code;
    }
    EXPECT_EQ(r.View().ScreenWorkMode(), swm_SelectMode);
    // A rubber band over the empty paper below the staves marks nothing.
    const QPoint empty = r.Pixel({40, r.View().Line()->Bottom + 100});
    r.Drag(empty, empty + QPoint(80, 10));
    EXPECT_EQ(r.Steps(), 0);
    EXPECT_FALSE(r.View().MarkedObjects().HasMarks());
    // A crescendo pressed in the ruler and dragged along it places nothing.
    r.ChooseSymbol(2, 10);
    r.Drag(QPoint(200, 5), QPoint(260, 5));
    EXPECT_EQ(r.Steps(), 0);
    EXPECT_TRUE(SymbolLengths(r.TheSong(), 161).empty());
}

// The line view scrolls by whole bars only from its scroll bar: a drag that
// leaves it ends with what was last under the pointer inside, nothing of
// it stays drawn, and a drag brought back to where it began (a rubber
// band, a marked note's pitch, a marked crescendo's handle) changes nothing.
TEST(LineViewBadInput, DragsLeavingTheViewEndSaneAndOneBackAtItsStartChangesNothing)
{
    EnsureAppAndFonts();
    const QPoint far[] = {{-40, 100}, {-5000, 100}, {6000, 100}, {300, -5000}, {300, 5000}, {-100000, -100000}};
    const struct {
        const char *What;
        std::function<QPoint(TPanelRig &)> Press; // sets up, gives the press pixel
    } cases[] = {
        {"a rubber band",
         [](TPanelRig &r) {
             r.View().SetWorkMode(swm_SelectMode);
             return r.Pixel({40, r.View().Line()->Bottom + 100});
         }},
        {"a marked note's pitch", MarkANoteOfBar1},
        {"a marked crescendo's right handle", MarkACrescendosRightHandle},
    };
    for (const auto &c : cases)
        for (const QPoint to : far)
            for (const bool back : {false, true}) {
                SCOPED_TRACE(testing::Message() << c.What << " to " << to.x() << "," << to.y() << (back ? " and back" : ""));
                TPanelRig r;
                TLineEditor &v = r.View();
                const QPoint from = c.Press(r);
                r.Host.Steps.clear();
                r.TheSong().Modified = false;
                v.MouseDown(Qt::LeftButton, Qt::NoModifier, from, false);
                v.MouseMove(Qt::LeftButton, Qt::NoModifier, from + QPoint(20, 12));
                v.MouseMove(Qt::LeftButton, Qt::NoModifier, to);
                const QPoint release = back ? from : to;
                v.MouseMove(Qt::LeftButton, Qt::NoModifier, release);
                v.MouseUp(Qt::LeftButton, Qt::NoModifier, release);
                EXPECT_FALSE(v.FrameShown());
                EXPECT_FALSE(v.ResizePreviewShown());
                EXPECT_EQ(v.ScreenWorkMode(), swm_SelectMode);
                for (int32_t length : SymbolLengths(r.TheSong(), 161)) {
                    EXPECT_GT(length, 0);
                }
                if (back) {
                    EXPECT_EQ(r.Steps(), 0);
                    EXPECT_FALSE(r.TheSong().Modified);
                } else {
                    EXPECT_LE(r.Steps(), 1);
                }
            }
}

// Escape with the button held takes back the note being placed, a marked
// note's pitch drag, a crescendo being stretched and a handle drag: the
// pointer moving on and the release place, move and stretch nothing.
TEST(LineViewBadInput, EscapeTakesADragBackWhateverThePointerDoesUntilTheRelease)
{
    EnsureAppAndFonts();
    const struct {
        const char *What;
        std::function<QPoint(TPanelRig &)> Press; // sets up, gives the press pixel
    } cases[] = {
        {"a note placed", [](TPanelRig &r) { return r.InBar(0, 1, 0.3, 20); }},
        {"a marked note's pitch", MarkANoteOfBar1},
        {"a crescendo placed",
         [](TPanelRig &r) {
             r.ChooseSymbol(2, 10);
             return r.InBar(0, 1, 0.2, 100);
         }},
        {"a marked crescendo's right handle", MarkACrescendosRightHandle},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.What);
        TPanelRig r;
        TLineEditor &v = r.View();
        const QPoint from = c.Press(r);
        r.Host.Steps.clear();
        const TSongSnapshot before = SnapshotSong(r.TheSong());
        v.MouseDown(Qt::LeftButton, Qt::NoModifier, from, false);
        v.MouseMove(Qt::LeftButton, Qt::NoModifier, from + QPoint(20, -12));
        v.MouseMove(Qt::LeftButton, Qt::NoModifier, from + QPoint(40, -24));
        r.Form.KeyDown(Qt::Key_Escape, Qt::NoModifier);
        r.Form.KeyUp(Qt::Key_Escape, Qt::NoModifier);
        EXPECT_EQ(SnapshotDifference(before, SnapshotSong(r.TheSong())), "") << "taken back at once";
        for (const QPoint to : {from + QPoint(44, -24), from + QPoint(-20, 30), from + QPoint(3, 0)})
            v.MouseMove(Qt::LeftButton, Qt::NoModifier, to);
        v.MouseUp(Qt::LeftButton, Qt::NoModifier, from + QPoint(3, 0));
        EXPECT_EQ(r.Steps(), 0);
        EXPECT_EQ(SnapshotDifference(before, SnapshotSong(r.TheSong())), "");
        EXPECT_FALSE(v.ResizePreviewShown());
        EXPECT_NE(v.ScreenWorkMode(), swm_MoveMode);
        // The next press works as ever.
        v.MouseDown(Qt::LeftButton, Qt::NoModifier, from, false);
        v.MouseMove(Qt::LeftButton, Qt::NoModifier, from + QPoint(40, -24));
        v.MouseUp(Qt::LeftButton, Qt::NoModifier, from + QPoint(40, -24));
        EXPECT_EQ(r.Steps(), 1);
    }
}

// Select-mode clicks that move nothing, over a bar holding notes, a
// crescendo, a chord symbol and a karaoke syllable: every point of the
// bar's two staves and the rows above and below them clicked twice (the
// second click grabs what the first marked and lets it go in place): no
// undo step, the song unmodified.
TEST(LineViewBadInput, ClicksThatMoveNothingMakeNoStepAndLeaveTheSongUnmodified)
{
    EnsureAppAndFonts();
    constexpr int DynamicsPalette = 2, CrescendoButton = 10, Bar = 1;
    constexpr int32_t Above = -100, Below = 180, Step = 6;
    constexpr double Along = 0.02;
    TPanelRig r;
    TTapeSong &song = r.TheSong();
    r.ChooseSymbol(DynamicsPalette, CrescendoButton);
    r.Drag(r.InBar(0, Bar, 0.5, 100), r.InBar(0, Bar, 0.8, 100));
    ASSERT_EQ(SymbolLengths(song, 161).size(), 1u);
    const int32_t tick = r.View().Line()->BarInfos->Items(Bar)->StartTick;
    song.ChordList->InsertSorted(TStrCounter::Create(tick, false, 0, 0, "Am"));
    song.KaraokeList->InsertSorted(TStrCounter::Create(tick, false, 0, 0, "la"));
    r.View().BuildLine(false);
    r.Host.Steps.clear();
    song.Modified = false;
    r.View().SetWorkMode(swm_SelectMode);

    std::set<int> kinds;
    for (int staff = 0; staff < 2; ++staff)
        for (int32_t below = Above; below < Below; below += Step)
            for (double along = Along; along < 1; along += Along) {
                const QPoint px = r.InBar(staff, Bar, along, below);
                if (px.y() <= TLineEditor::RulerPixels)
                    continue;
                r.Click(px);
                kinds.insert(r.View().ScreenSubSelectMode());
                r.Click(px);
                ASSERT_EQ(r.Steps(), 0) << "staff " << staff << " at " << along << ", " << below << " kind "
                                        << r.View().ScreenSubSelectMode();
            }
    for (int kind : {ssm_Noten, ssm_Symbol, ssm_Chord, ssm_Karaoke, ssm_Bars})
        EXPECT_TRUE(kinds.count(kind)) << "the sweep met no object of kind " << kind;
    EXPECT_FALSE(song.Modified);
}

// The lyrics tool opened while a syllable is edited in place: the field
// goes without taking its text over, and the tool takes the typing.
TEST(LineViewText, OpeningTheLyricsToolLeavesATextEditedInPlaceAlone)
{
    EnsureAppAndFonts();
    TPanelRig r;
    r.Form.show();
    TTapeSong &song = r.TheSong();
    const int32_t tick = r.View().Line()->BarInfos->Items(1)->StartTick;
    song.KaraokeList->InsertSorted(TStrCounter::Create(tick, false, 0, 0, "la"));
    r.View().BuildLine(false);
    r.View().SetWorkMode(swm_SelectMode);
    // The syllable marked by the hit test as a click marks it.
    const TPageLineObject &line = *r.View().Line();
    const TBarInfoObject &bar = *line.BarInfos->Items(1);
    bool marked = false;
    for (int32_t y = line.Top; y < line.Bottom && !marked; y += 3)
        for (int32_t x = bar.BarRect.Left; x < bar.BarRect.Left + 120 && !marked; x += 3) {
            r.View().MouseDown(Qt::LeftButton, Qt::NoModifier, r.Pixel({x, y}), false);
            r.View().MouseUp(Qt::LeftButton, Qt::NoModifier, r.Pixel({x, y}));
            marked = r.View().MarkedObjects().HasKind(mkKaraoke);
        }
    ASSERT_TRUE(marked) << "no click finds the syllable";
    ASSERT_TRUE(r.View().EditMarkedTextInPlace());
    ASSERT_TRUE(r.View().IsInPlaceEditOpen());
    r.View().InPlaceEdit()->setText(QStringLiteral("typed"));
    constexpr int KaraokeButton = 1;
    r.Form.TextButton(KaraokeButton);
    EXPECT_FALSE(r.View().IsInPlaceEditOpen());
    EXPECT_EQ(song.KaraokeList->Items(0)->Text, "la");
    EXPECT_EQ(r.Steps(), 0);
    r.Form.CloseTextTool();
}

namespace {

// The rows of the area that are staff lines: grey or darker across a third
// of its width.
std::vector<int> StaffLineRows(const QImage &image, QRect area)
{
    constexpr int Grey = 200;
    std::vector<int> rows;
    area = area.intersected(image.rect());
    for (int y = area.top(); y <= area.bottom(); ++y) {
        int dark = 0;
        for (int x = area.left(); x <= area.right(); ++x)
            dark += qGray(image.pixel(x, y)) < Grey ? 1 : 0;
        if (dark > area.width() / 3 && (rows.empty() || rows.back() != y - 1))
            rows.push_back(y);
    }
    return rows;
}

// The bass staff's top line below the treble's, in treble staff heights.
double GrandStaffGap(const QImage &image, QRect area)
{
    const std::vector<int> rows = StaffLineRows(image, area);
    if (rows.size() < 10)
        return 0;
    return double(rows[5] - rows[0]) / double(rows[4] - rows[0]);
}

// A piano in 2/4 and D major on a grand staff: chords in the treble, two
// notes in the bass, all inside their staves; the bar emptyBar (1-based,
// 0: none) without notes.
std::unique_ptr<TPageViewRig> PianoSong(int32_t emptyBar = 0)
{
    auto rig = std::make_unique<TPageViewRig>(8, 0);
    TSongBuilder &b = rig->Build;
    constexpr uint8_t DMajor = 3, GrandStaff = 1;
    b.Meter(1, 2, 4).Key(1, DMajor);
    b.Track(StaffTrack, "Piano").StaffType(GrandStaff).Part(0, 8);
    const int32_t q = b.Quarter();
    for (int32_t bar = 1; bar <= 8; ++bar) {
        if (bar == emptyBar)
            continue;
        const int32_t t = b.BarTick(bar);
        for (uint8_t key : {66, 69, 74})
            b.Note(t, q, key).Note(t + q, q, key);
        b.Note(t, q, 45).Note(t + q, q, 50);
    }
    auto layout = b.Layout(rig->Store);
    EnsureArrangeList(b.Song()).Add(std::make_unique<TRegisterObject>("Arrange", std::move(layout), rtScoreLayout));
    return rig;
}

// The line view of the song, zoomed in, from the column's bar, as drawn.
QImage LineOf(TTapeSong &song, int column, TFakeHost &host)
{
    TScoreEditorForm line(nullptr, host, emScorePanel);
    line.resize(1200, 500);
    line.SetSongAndRestoreTools(&song, -1, true);
    for (int zoom = 0; zoom < 3; ++zoom)
        line.LineView()->ZoomIn();
    line.SetLineViewColumn(column);
    return line.LineView()->Render();
}

// Where the ink drawn from the left edge ends: the last column before the
// first run of Gap columns holding nothing but staff lines.
int InkRunEnd(const QImage &image, const QRect &area, const std::vector<int> &staffLines)
{
    constexpr int Gap = 12;
    int end = -1, blank = 0;
    for (int x = area.left(); x <= area.right() && blank < Gap; ++x) {
        bool ink = false;
        for (int y = area.top(); y <= area.bottom() && !ink; ++y)
            ink =
                qGray(image.pixel(x, y)) < 96 && std::find(staffLines.begin(), staffLines.end(), y) == staffLines.end();
        blank = ink ? 0 : blank + 1;
        if (ink)
            end = x;
    }
    return end;
}

} // namespace

// The line view draws a grand staff with the page view's distance between
// its two staves, and the first bar's notes right of the clef, key and
// time signature it starts with, whichever bar it starts with.
TEST(LineViewLook, AGrandStaffKeepsThePageViewsDistancesAndItsFirstBarClearOfTheHeader)
{
    EnsureAppAndFonts();
    std::unique_ptr<TPageViewRig> rig = PianoSong();
    TTapeSong &song = rig->Build.Song();
    TFakeHost host;
    // The page view's grand staff: the bass staff's top line below the
    // treble's, in treble staff heights (four spaces of 20 units each).
    TScoreEditorForm page(nullptr, host, emScoreView);
    page.resize(1200, 900);
    page.SetSongAndRestoreTools(&song, 0, true);
    const TPageLineTrackObject &grand = *page.PageView()->Core()->ScoreData()->CurrentPage->Lines->First()->Staves[0];
    constexpr double StaffUnits = 80;
    const double pageGap = (grand.SecondStaff - grand.FirstLine) / (StaffUnits * page.PageView()->NoteSizeZoom());
    ASSERT_GT(pageGap, 1.5) << "the page view keeps the staves apart";

    TScoreEditorForm line(nullptr, host, emScorePanel);
    line.resize(1200, 500);
    line.SetSongAndRestoreTools(&song, -1, true);
    TLineEditor &v = *line.LineView();
    for (int zoom = 0; zoom < 3; ++zoom)
        v.ZoomIn();
    for (int column : {0, 1}) {
        SCOPED_TRACE(column == 0 ? "from the first bar" : "from the second bar");
        line.SetLineViewColumn(column);
        const QImage plain = v.Render();
        plain.save(QStringLiteral(MV_BINARY_DIR "/line_view_grand_staff_%1.png").arg(column + 1));
        const QRect staves(0, TLineEditor::RulerPixels, plain.width(), plain.height() - TLineEditor::RulerPixels);
        EXPECT_NEAR(GrandStaffGap(plain, staves), pageGap, 0.05) << "the distance of the page view's staves";
        // The notes of the first shown bar, drawn marked: where they begin.
        const TBarInfoObject &bar = *v.Line()->BarInfos->Items(0);
        TPart &part = *song.Track(StaffTrack)->PartAtBar(bar.BarNumber);
        const int32_t q = TickerResolution().Quarter;
        const int32_t start = bar.StartTick - part.PartStart;
        for (int32_t beat : {0, 1}) {
            for (uint8_t key : {66, 69, 74})
                ASSERT_TRUE(v.MarkNoteAt(StaffTrack, part, key, q, start + beat * q)) << int(key) << " beat " << beat;
            ASSERT_TRUE(v.MarkNoteAt(StaffTrack, part, beat == 0 ? 45 : 50, q, start + beat * q));
        }
        const QImage marked = v.Render();
        v.UnmarkAll(false);
        int notesLeft = plain.width();
        for (int y = staves.top(); y < plain.height(); ++y)
            for (int x = 0; x < plain.width(); ++x)
                if (plain.pixel(x, y) != marked.pixel(x, y))
                    notesLeft = std::min(notesLeft, x);
        ASSERT_LT(notesLeft, plain.width()) << "the marked notes are drawn";
        // The header alone: the same bar without notes shows clef, key and
        // time signature, then paper up to its rest.
        std::unique_ptr<TPageViewRig> empty = PianoSong(column + 1);
        const QImage header = LineOf(empty->Build.Song(), column, host);
        const int headerEnd = InkRunEnd(header, staves, StaffLineRows(header, staves));
        ASSERT_GT(headerEnd, 0) << "clef, key and time signature are drawn";
        EXPECT_LT(headerEnd, notesLeft) << "the header ends before the first note";
    }
}

} // namespace line_view_editing_test

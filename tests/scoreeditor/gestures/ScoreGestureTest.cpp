// Random presses, drags and releases in the work modes of the page view and
// the line view, with keys, page turns, zoom steps and step entry between
// them, and in the middle of drags an undo or another window deleting the
// notes under the pointer, as a user trying things out would do, on a song
// with lyrics, chord symbols, drums, a tablature, accordion tablature and a
// grand staff.  Nothing may crash (./test.sh runs this program in its
// sanitizer build too), no laid-out note may show a note the song no longer
// holds, and undoing every step the views handed up gives the song back.
//
// By hand: MV_GESTURE_SEEDS=first-last (or one seed) runs other seeds,
// MV_GESTURE_TRACE=1 prints every step of a run, to follow a seed that
// failed step by step.

#include "FakeScoreHost.h"
#include "SongSnapshot.h"

#include "actions/NoteActions.h"
#include "actions/UndoAppliers.h"
#include "actions/UndoCycle.h"
#include "actions/UndoTickRange.h"
#include "base/CheckedMath.h"
#include "base/NotationCodes.h"
#include "engraving/TScoreBase.h"
#include "scoreeditor/ui/TLineEditor.h"
#include "scoreeditor/ui/TScorePageView.h"
#include "scorelayout/THarmonicaLayout.h"
#include "scorelayout/TPageList.h"
#include "song/TNoteCounterColl.h"
#include "song/TNotenMap.h"
#include "song/TPart.h"
#include "song/TTickerResolution.h"
#include "song/TTrackHeader.h"
#include "song/TUndoContainer.h"

#include <QApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include <array>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <set>
#include <string>

namespace score_gesture_test {

namespace {

constexpr int32_t SongBars = 16;
constexpr int GesturesPerMode = 40;
constexpr int MaxMovesPerDrag = 5;
constexpr int UndoDepth = 1000;
// One gesture in this many is a key, a turn, a zoom step or step entry.
constexpr int OtherActionShare = 5;
// One move of a drag in this many is an undo or another window's edit.
constexpr int InterruptShare = 8;
// Presses land this far around the view too, where nothing is.
constexpr int Outside = 40;
constexpr int DragReach = 160;

constexpr int MelodyTrack = 2, DrumTrack = 3, GuitarTrack = 4, AccordionTrack = 5, PianoTrack = 6;

// ---- the song

// Drum keys and the natural key of the staff place each is written at.
constexpr std::array<std::pair<int, int>, 5> DrumPlaces{{{36, 53}, {38, 60}, {42, 67}, {46, 69}, {49, 71}}};

std::unique_ptr<TNotenMap> DrumMap()
{
    std::array<uint8_t, 256> table{};
    table.fill(NoStaffPosition);
    for (int k = 0; k < 128; ++k)
        table[std::size_t(2 * k + 1)] = 0;
    for (const auto &[key, place] : DrumPlaces)
        table[std::size_t(2 * key)] = uint8_t(place);
    return TNotenMap::CreateDrumMap(table, 5);
}

// Buttons of two rows, pushed and pulled.
std::unique_ptr<THarmonicaLayout> AccordionButtons()
{
    auto b = std::make_unique<THarmonicaLayout>("Gestures");
    b->nDiskantRow = 2;
    for (int i = 1; i <= 7; ++i) {
        b->Druck[1][std::size_t(i)] = uint8_t(55 + 2 * i), b->Zug[1][std::size_t(i)] = uint8_t(57 + 2 * i);
        b->Druck[2][std::size_t(i)] = uint8_t(56 + 2 * i), b->Zug[2][std::size_t(i)] = uint8_t(58 + 2 * i);
    }
    b->RowButtonCount = {0, 7, 7, 0, 0, 0};
    return b;
}

void FillTrack(TSongBuilder &b, int track, const char *name, uint8_t kind, uint8_t low, int spread)
{
    b.Track(track, name).StaffType(kind);
    for (int32_t bar = 1; bar <= SongBars; ++bar)
        for (int q = 0; q < 4; ++q)
            b.Note(b.BarTick(bar) + q * b.Quarter(), q == 3 ? 2 * b.Quarter() : b.Quarter(),
                   uint8_t(low + (bar * 3 + q * 5) % spread));
}

struct TGestureSong {
    TGestureSong() : Rig(SongBars, 0)
    {
        TSongBuilder &b = Rig.Build;
        FillTrack(b, MelodyTrack, "Melody", ck_Treble, 60, 14);
        for (int32_t bar = 1; bar <= SongBars; ++bar) {
            b.Lyric(b.BarTick(bar), "la").Lyric(b.BarTick(bar) + b.Quarter(), "lu");
            b.ChordSymbol(b.BarTick(bar), bar % 2 ? "C" : "G7");
        }
        b.Track(DrumTrack, "Drums").StaffType(ck_Drums);
        for (int32_t bar = 1; bar <= SongBars; ++bar)
            for (int q = 0; q < 4; ++q)
                b.Note(b.BarTick(bar) + q * b.Quarter(), b.Quarter(), uint8_t(DrumPlaces[std::size_t(q)].first));
        FillTrack(b, GuitarTrack, "Guitar", ck_TrebleOverTab, 52, 12);
        FillTrack(b, AccordionTrack, "Accordion", ck_Accordion, 57, 14);
        FillTrack(b, PianoTrack, "Piano", ck_Grand, 43, 30);
        auto layout = b.Layout(Rig.Store);
        for (const auto &print : *layout->PrintSection->PrintTrackList) {
            if (print->TrackNr == DrumTrack)
                print->NoteMap = DrumMap();
            if (print->TrackNr == AccordionTrack)
                print->HarmonicaLayout = AccordionButtons();
        }
        EnsureArrangeList(Song()).Add(std::make_unique<TRegisterObject>("Arrange", std::move(layout), rtScoreLayout));
    }
    TTapeSong &Song() { return Rig.Build.Song(); }
    TPageViewRig Rig;
};

// Every note event of the song's parts.
std::set<const TMidiMsg *> NoteEvents(TTapeSong &song)
{
    std::set<const TMidiMsg *> events;
    for (int t = 1; t <= TrackSlotCount; ++t) {
        const TTrackHeader *track = song.Track(t);
        if (!track || !track->PartList)
            continue;
        for (const auto &part : *track->PartList)
            if (part->Notes)
                for (const TMidiCounter &entry : *part->Notes)
                    for (const TMidiMsg &msg : entry.Messages)
                        events.insert(&msg);
    }
    return events;
}

// The laid-out notes of the lines that show an event no part holds (or
// one deleted since).
int ItemsOfGoneEvents(const TScoreBase &engine, const std::vector<const TPageLineObject *> &lines,
                      const std::set<const TMidiMsg *> &events)
{
    int gone = 0;
    for (const TPageLineObject *line : lines)
        if (const TLineVoices *voices = engine.LineVoices(*line))
            for (const TLineStaff &staff : voices->Staves)
                for (const TVoiceSlot &slot : staff.Voices)
                    for (const auto &bar : slot.Notes)
                        for (const auto &item : *bar)
                            gone += item->ShowsGoneEvent() || (item->Event() && !events.count(item->Event())) ? 1 : 0;
    return gone;
}

// ---- the two views behind one set of gestures

struct TUndoHost : TFakeHost {
    TUndoContainer Undo{UndoDepth};
    void AddUndo(std::unique_ptr<TUndoBasisObject> step) override { PushUndoStep(Undo, std::move(step)); }
};

class TViewDriver {
public:
    virtual ~TViewDriver() = default;
    virtual TScoreEditorBase &Base() = 0;
    virtual const TScoreBase &Engine() = 0;
    // The laid-out lines whose notes the view reads.
    virtual std::vector<const TPageLineObject *> Lines() = 0;
    virtual void Press(Qt::MouseButton button, Qt::KeyboardModifiers mods, QPoint at) = 0;
    virtual void Move(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods, QPoint at) = 0;
    virtual void Release(Qt::MouseButton button, Qt::KeyboardModifiers mods, QPoint at) = 0;
    virtual void Key(int key) = 0;
    virtual void Turn(int to) = 0;
    virtual int Turns() = 0;
    virtual void Zoom(bool in) = 0;
    virtual void Draw() = 0;
    // What the song window has a view do after an undo or another window's
    // edit of the song bars (0, 0: of the whole song).
    virtual void Refresh(int32_t firstBar, int32_t lastBar) = 0;
    // Back to the place, zoom and scroll it started with.
    virtual void Home() = 0;
};

class TPageDriver : public TViewDriver {
public:
    TPageDriver(TTapeSong &song, TUndoHost &host) : FView(nullptr, host)
    {
        FView.resize(700, 500);
        FView.SetSongAndRestoreTools(&song, 0, true);
        FPage = FView.PageIndex();
        FZoom = FView.ZoomStep();
        FScroll = FView.ScrollUnits();
    }
    TScoreEditorBase &Base() override { return FView; }
    TScorePageView &View() { return FView; }
    const TScoreBase &Engine() override { return FView.Core()->Engine(); }
    // The shown page's: a page is laid out anew when it is shown.
    std::vector<const TPageLineObject *> Lines() override
    {
        std::vector<const TPageLineObject *> lines;
        if (const TPageObject *page = FView.Core()->ScoreData()->CurrentPage; page && page->HasLines())
            for (const auto &line : *page->Lines)
                lines.push_back(line.get());
        return lines;
    }
    void Press(Qt::MouseButton b, Qt::KeyboardModifiers m, QPoint at) override { FView.MouseDown(b, m, at); }
    void Move(Qt::MouseButtons b, Qt::KeyboardModifiers m, QPoint at) override { FView.MouseMove(b, m, at); }
    void Release(Qt::MouseButton b, Qt::KeyboardModifiers m, QPoint at) override { FView.MouseUp(b, m, at); }
    void Key(int key) override
    {
        FView.KeyDown(key, Qt::NoModifier);
        FView.KeyUp(key, Qt::NoModifier);
    }
    void Turn(int to) override { FView.ShowPageIndex(to); }
    int Turns() override { return FView.PrintPageCount(); }
    void Zoom(bool in) override { in ? FView.ZoomIn() : FView.ZoomOut(); }
    void Draw() override { FView.PageImage(); }
    void Refresh(int32_t firstBar, int32_t lastBar) override
    {
        if (firstBar > 0)
            FView.RelayoutBars(firstBar, lastBar);
        else
            FView.Relayout();
    }
    void Home() override
    {
        FView.ShowPageIndex(FPage);
        while (FView.ZoomStep() > FZoom)
            FView.ZoomOut();
        while (FView.ZoomStep() < FZoom)
            FView.ZoomIn();
        FView.SetScroll(FScroll.x(), FScroll.y());
        FView.StoreViewState();
    }

private:
    TScorePageView FView;
    int FPage = 0, FZoom = 0;
    QPoint FScroll;
};

class TLineDriver : public TViewDriver {
public:
    TLineDriver(TTapeSong &song, TUndoHost &host) : FView(nullptr, host)
    {
        FView.resize(900, 500);
        FView.SetSongAndLayout(&song, 0, 0);
        // Every bar once, so that the notation has written its buttons into
        // every accordion note before the song is taken as it was.
        for (int column = 0; column < SongBars; ++column)
            FView.SetFirstBar(column);
        FView.SetFirstBar(0);
    }
    ~TLineDriver() override { FView.RestoreLayoutFields(); }
    TScoreEditorBase &Base() override { return FView; }
    TLineEditor &View() { return FView; }
    const TScoreBase &Engine() override { return FView.Core()->Engine(); }
    std::vector<const TPageLineObject *> Lines() override
    {
        return FView.Line() ? std::vector<const TPageLineObject *>{FView.Line()}
                            : std::vector<const TPageLineObject *>{};
    }
    void Press(Qt::MouseButton b, Qt::KeyboardModifiers m, QPoint at) override { FView.MouseDown(b, m, at, false); }
    void Move(Qt::MouseButtons b, Qt::KeyboardModifiers m, QPoint at) override { FView.MouseMove(b, m, at); }
    void Release(Qt::MouseButton b, Qt::KeyboardModifiers m, QPoint at) override { FView.MouseUp(b, m, at); }
    void Key(int key) override
    {
        FView.KeyDownInView(key, Qt::NoModifier);
        FView.KeyUpInView(key, Qt::NoModifier);
    }
    void Turn(int to) override { FView.SetFirstBar(to); }
    int Turns() override { return SongBars; }
    void Zoom(bool in) override { in ? FView.ZoomIn() : FView.ZoomOut(); }
    void Draw() override { FView.Render(); }
    void Refresh(int32_t, int32_t) override { FView.RedrawBars(0, 0); }
    void Home() override { FView.SetFirstBar(0); }

private:
    TLineEditor FView;
};

// ---- the run

// Modes whose clicks open no dialog: text and page-object frames ask for
// their content.  Step mode is entered through its own action.
constexpr std::array<TScreenWorkMode, 5> Modes{swm_SelectMode, swm_DeleteMode, swm_InsertMode, swm_AttributMode,
                                               swm_MoveMode};
constexpr std::array<Qt::KeyboardModifiers::Int, 3> Modifiers{Qt::NoModifier, Qt::ShiftModifier, Qt::ControlModifier};
constexpr std::array<int, 7> Keys{Qt::Key_Left,   Qt::Key_Right, Qt::Key_Up,     Qt::Key_Down,
                                  Qt::Key_Delete, Qt::Key_Shift, Qt::Key_Control};

bool Tracing() { return std::getenv("MV_GESTURE_TRACE") != nullptr; }

class TGestureRun {
public:
    TGestureRun(TTapeSong &song, TUndoHost &host, TViewDriver &view, unsigned seed)
        : FSong(song), FHost(host), FView(view), FRandom(seed), FTrace(Tracing())
    {}

    void Run()
    {
        for (const TScreenWorkMode mode : Modes) {
            Say("mode %d", int(mode));
            FView.Base().SetWorkMode(mode);
            if (mode == swm_InsertMode) {
                FView.Base().SetNoteValue(Pick(1, 15), false);
                // A voice or a note head gives the note being placed
                // attributes of its own.
                FView.Base().SelectVoiceTool(Pick(1, 5));
                FView.Base().SelectNoteHeadTool(Pick(1, 11));
            }
            for (int i = 0; i < GesturesPerMode && !::testing::Test::HasFatalFailure(); ++i) {
                if (Pick(1, OtherActionShare) == 1)
                    OtherAction();
                else
                    Gesture();
                FView.Draw();
                CheckNotation();
            }
        }
        FView.Base().ForgetStepNotes();
        CheckNotation();
    }

    // Undoes every step as the song window does, each followed by the
    // view's relayout of its bars.
    void UndoAll()
    {
        FView.Home();
        while (UndoOne())
            FView.Draw();
        CheckNotation();
    }

    int Steps() const { return FHost.Undo.UndoList.Count(); }

private:
    int Pick(int from, int to) { return std::uniform_int_distribution<int>(from, to)(FRandom); }
    QPoint AnyPoint()
    {
        const QSize size = FView.Base().size();
        return {Pick(-Outside, size.width() + Outside), Pick(-Outside, size.height() + Outside)};
    }

    __attribute__((format(printf, 2, 3))) void Say(const char *format, ...)
    {
        if (!FTrace)
            return;
        va_list values;
        va_start(values, format);
        std::vprintf(format, values);
        va_end(values);
        std::printf("\n");
        std::fflush(stdout);
    }

    void Gesture()
    {
        const auto mods = Qt::KeyboardModifiers(Modifiers[std::size_t(Pick(0, int(Modifiers.size()) - 1))]);
        const Qt::MouseButton button = Pick(0, 5) == 0 ? Qt::RightButton : Qt::LeftButton;
        QPoint at = AnyPoint();
        Say("press %d mods %d at %d,%d", int(button), int(mods), at.x(), at.y());
        FView.Press(button, mods, at);
        for (int m = Pick(0, MaxMovesPerDrag); m > 0; --m) {
            if (Pick(1, InterruptShare) == 1)
                Interrupt();
            at += QPoint(Pick(-DragReach, DragReach), Pick(-DragReach, DragReach));
            Say("move to %d,%d", at.x(), at.y());
            FView.Move(button, mods, at);
            CheckNotation();
        }
        Say("release at %d,%d", at.x(), at.y());
        FView.Release(button, mods, at);
    }

    // What may come between two moves of a drag.
    void Interrupt()
    {
        if (Pick(0, 1) == 0) {
            Say("undo");
            UndoOne();
        } else {
            DeleteNotesUnderPointer();
        }
    }

    void OtherAction()
    {
        switch (Pick(0, 5)) {
        case 0: {
            const int key = Keys[std::size_t(Pick(0, int(Keys.size()) - 1))];
            Say("key %d", key);
            FView.Key(key);
            break;
        }
        case 1: {
            const int to = Pick(0, std::max(0, FView.Turns() - 1));
            Say("turn to %d", to);
            FView.Turn(to);
            break;
        }
        case 2:
            Say("zoom in");
            FView.Zoom(true);
            break;
        case 3:
            Say("zoom out");
            FView.Zoom(false);
            break;
        default: StepEntry(); break;
        }
    }

    // Keys held on a MIDI keyboard on a staff of the view, the song
    // position moving on meanwhile, some keys let go.
    void StepEntry()
    {
        const std::vector<const TPageLineObject *> lines = FView.Lines();
        if (lines.empty())
            return;
        const TPageLineObject &line = *lines[std::size_t(Pick(0, int(lines.size()) - 1))];
        if (line.Staves.Count() == 0)
            return;
        const int staff = Pick(0, line.Staves.Count() - 1);
        TScoreEditorBase &base = FView.Base();
        Say("step entry on staff %d", staff);
        base.ChooseStepStaff(line.Staves[staff]);
        int32_t position = Pick(0, SongBars * 4 - 1) * int32_t(TickerResolution().Quarter);
        for (int n = Pick(1, 6); n > 0; --n) {
            const uint8_t key = uint8_t(Pick(48, 72));
            switch (Pick(0, 2)) {
            case 0:
                Say("step key %d on at %d", key, position);
                base.StepNoteEvent(true, position, 90, key);
                break;
            case 1:
                Say("step key %d off at %d", key, position);
                base.StepNoteEvent(false, position, 0, key);
                break;
            default:
                position += Pick(1, 8) * int32_t(TickerResolution().Quarter) / 2;
                Say("step to %d", position);
                base.StepAdvanceNotes(position);
                break;
            }
            CheckNotation();
        }
        if (Pick(0, 1) == 0) {
            Say("step keys let go");
            base.ForgetStepNotes();
        }
    }

    // As the song window undoes: the views' notes of a gesture under way
    // leave the song first, the view lays out the bars of the step after.
    bool UndoOne()
    {
        FView.Base().TakeShownNotesOut();
        const TUndoRunResult undone = RunUndoRedo(FSong, FHost.Undo, true, ProgramUndoAppliers(), false);
        if (undone.Ran)
            FView.Refresh(undone.FirstBar, undone.LastBar);
        return undone.Ran;
    }

    // Another window (the event list) deletes the notes of the bar under
    // the pointer: those of the song, not the view's stand-ins for the note
    // being placed, the keys held and the notes a pitch drag shows at their
    // new pitch, nor a note that pairs with the note-off of one of them.
    void DeleteNotesUnderPointer()
    {
        TScoreEditorBase &base = FView.Base();
        TPart *part = base.CurPart();
        const TBarInfoObject *bar = base.CurBar();
        if (!part || !part->Notes || !bar)
            return;
        std::set<const TMidiMsg *> shown{base.PreviewNote().ShownOn.Get(), base.PreviewNote().ShownOff.Get()};
        for (const TStepNote &held : base.StepNotes()) {
            shown.insert(held.ShownOn.Get());
            shown.insert(held.ShownOff.Get());
        }
        for (const TStepNote *copy : base.DraggedNoteCopies()) {
            shown.insert(copy->ShownOn.Get());
            shown.insert(copy->ShownOff.Get());
        }
        auto notes = std::make_unique<TNoteRecords>();
        for (const TMidiCounter &entry : *part->Notes) {
            const int32_t tick = entry.Tick + part->PartStart;
            if (tick < bar->StartTick || tick >= bar->StartTick + bar->Length)
                continue;
            for (const TMidiMsg &msg : entry.Messages) {
                int32_t on = 0, off = 0;
                TMidiMsg *offMsg = nullptr;
                if (msg.EventKind() != 0x90 || shown.count(&msg) ||
                    part->Notes->FindNoteStartingAt(entry.Tick, msg.Data1, on, nullptr, off, &offMsg) != 1 ||
                    shown.count(offMsg))
                    continue;
                Say("  note key %d at %d to %d (part start %d)", msg.Data1, on, off, part->PartStart);
                notes->push_back(std::make_unique<TNoteMsg>(msg.Data1, -1, msg.Attributes.get(), 0, off - on,
                                                            entry.Tick, 0, msg.Data2));
            }
        }
        const int track = base.CurStaff() ? base.CurStaff()->Track : -1;
        if (notes->empty() || track < 1)
            return;
        Say("another window deletes %d notes of bar %d", int(notes->size()), bar->BarNumber);
        auto step = DoPartNotesEdit(FSong, neDelete, std::move(notes), part, track);
        if (!step)
            return;
        int32_t first = 0, last = 0;
        const bool bars = GetUndoTickRange(FSong, *step, first, last) == urBars;
        FHost.AddUndo(std::move(step));
        FView.Refresh(bars ? first : 0, bars ? last : 0);
    }

    void CheckNotation()
    {
        const int gone = ItemsOfGoneEvents(FView.Engine(), FView.Lines(), NoteEvents(FSong));
        ASSERT_EQ(gone, 0) << "the notation shows notes the song no longer holds";
    }

    TTapeSong &FSong;
    TUndoHost &FHost;
    TViewDriver &FView;
    std::mt19937 FRandom;
    bool FTrace;
};

// The seeds of MV_GESTURE_SEEDS ("7" or "100-199"), else the given ones.
std::vector<unsigned> Seeds(std::initializer_list<unsigned> fallback)
{
    const char *text = std::getenv("MV_GESTURE_SEEDS");
    if (!text || !*text)
        return fallback;
    unsigned first = 0, last = 0;
    const int read = std::sscanf(text, "%u-%u", &first, &last);
    if (read < 1)
        return fallback;
    if (read == 1)
        last = first;
    std::vector<unsigned> seeds;
    for (unsigned s = first; s <= last; ++s)
        seeds.push_back(s);
    return seeds;
}

// A popup or a message that a gesture opens after all is closed again, so
// that a run never waits for a user.
struct TDialogCloser {
    TDialogCloser()
    {
        QObject::connect(&Timer, &QTimer::timeout, [] {
            if (QWidget *modal = QApplication::activeModalWidget())
                modal->close();
            if (QWidget *popup = QApplication::activePopupWidget())
                popup->close();
        });
        Timer.start(20);
    }
    QTimer Timer;
};

template <class Driver>
void RunSeeds(std::initializer_list<unsigned> fallback)
{
    RegisterUndoAppliers(ProgramUndoAppliers());
    for (const unsigned seed : Seeds(fallback)) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        TGestureSong song;
        TDialogCloser closer;
        TUndoHost host;
        Driver driver(song.Song(), host);
        // Taken once the view has laid the song out: the notation writes
        // the buttons it chose into the accordion notes, and the line view
        // shows every bar of the layout while it is bound.
        const TSongSnapshot before = SnapshotSong(song.Song());
        TGestureRun run(song.Song(), host, driver, seed);
        run.Run();
        if (::testing::Test::HasFatalFailure())
            return;
        const int steps = run.Steps();
        run.UndoAll();
        EXPECT_EQ(SnapshotDifference(before, SnapshotSong(song.Song())), "") << steps << " steps";
        ::testing::Test::RecordProperty("steps_seed_" + std::to_string(seed), steps);
        if (::testing::Test::HasFailure())
            return;
        // A long run by hand says how far it came.
        if (std::getenv("MV_GESTURE_SEEDS")) {
            std::printf("seed %u: %d steps undone, the song is as it was\n", seed, steps);
            std::fflush(stdout);
        }
    }
}

} // namespace

// ---- the note being placed, carried from line to line

constexpr int WholeNoteTool = 2;
constexpr int SecondVoiceTool = 2;

// The tool of a user who placed notes in voice 2: the note being placed
// carries attributes of its own, which leave the song with it.
void ChooseWholeNoteInSecondVoice(TScoreEditorBase &view)
{
    view.SetNoteValue(WholeNoteTool, false);
    view.SelectVoiceTool(SecondVoiceTool);
    ASSERT_NE(view.VoiceValue(), 0);
}

// The pixel of the page point on the page view.
QPoint PixelOfPagePoint(const TScorePageView &v, QPoint unit)
{
    const double z = v.Zoom();
    return {TruncToInt(unit.x() * z) - TruncToInt(v.ScrollUnits().x() * z),
            TruncToInt(unit.y() * z) - TruncToInt(v.ScrollUnits().y() * z)};
}

// Over the staff's second space in the bar's last quarter: a whole note
// placed there sounds on into the bars (and the line) after it.
QPoint LastBeatOf(const TScorePageView &v, const TPageLineObject &line, int staff, int bar)
{
    const TBarInfoObject &b = *line.BarInfos->Items(bar);
    const TPageLineTrackObject &s = *line.Staves[staff];
    const double zoom = v.NoteSizeZoom();
    const int32_t x = line.Left + TruncToInt((b.BarRect.Left + (b.BarRect.Right - b.BarRect.Left) * 7 / 8) * zoom);
    return PixelOfPagePoint(v, {x, s.FirstLine + TruncToInt(25 * zoom)});
}

TEST(ScoreGestures, ANoteOfItsOwnVoiceCarriedFromLineToLineLeavesNoNotationOfItBehind)
{
    RegisterUndoAppliers(ProgramUndoAppliers());
    TGestureSong song;
    TDialogCloser closer;
    TUndoHost host;
    TPageDriver driver(song.Song(), host);
    TScorePageView &v = driver.View();
    ChooseWholeNoteInSecondVoice(v);
    const std::vector<const TPageLineObject *> lines = driver.Lines();
    ASSERT_GE(lines.size(), 2u);
    const TPageLineObject &first = *lines[0], &second = *lines[1];
    const int lastBar = first.BarInfos->Count() - 1;
    // Along the first line's last bars, over to the next line and its other
    // staves, back again and off the staves: every move takes the note
    // out of its part and shows it anew.
    const std::vector<QPoint> path{
        LastBeatOf(v, first, 0, lastBar - 1), LastBeatOf(v, first, 0, lastBar), LastBeatOf(v, second, 0, 0),
        LastBeatOf(v, second, 1, 0),          LastBeatOf(v, first, 1, lastBar), LastBeatOf(v, second, 4, 0),
        LastBeatOf(v, first, 4, lastBar),     LastBeatOf(v, second, 0, 1),      QPoint(-30, -30),
        LastBeatOf(v, first, 0, lastBar)};
    v.MouseDown(Qt::LeftButton, Qt::NoModifier, path.front());
    for (const QPoint &at : path) {
        v.MouseMove(Qt::LeftButton, Qt::NoModifier, at);
        driver.Draw();
        ASSERT_EQ(ItemsOfGoneEvents(driver.Engine(), driver.Lines(), NoteEvents(song.Song())), 0)
            << "a line shows the note where it no longer is, at " << at.x() << "," << at.y();
    }
    v.MouseUp(Qt::LeftButton, Qt::NoModifier, path.back());
    driver.Draw();
    EXPECT_EQ(ItemsOfGoneEvents(driver.Engine(), driver.Lines(), NoteEvents(song.Song())), 0);
    EXPECT_EQ(host.Undo.UndoList.Count(), 1) << "the release placed the note";
}

TEST(ScoreGestures, ANoteOfItsOwnVoiceCarriedPastTheLineViewsLastBarLeavesNoNotationOfItBehind)
{
    RegisterUndoAppliers(ProgramUndoAppliers());
    TGestureSong song;
    TDialogCloser closer;
    TUndoHost host;
    TLineDriver driver(song.Song(), host);
    TLineEditor &v = driver.View();
    ChooseWholeNoteInSecondVoice(v);
    const TPageLineObject &line = *v.Line();
    const int lastBar = line.BarInfos->Count() - 1;
    ASSERT_GE(lastBar, 1);
    // The line view's pixels: bars at their x times the scale, staves
    // below the ruler as the view scrolls them.
    auto pixel = [&](int staff, int bar) {
        const TBarInfoObject &b = *line.BarInfos->Items(bar);
        const TPageLineTrackObject &s = *line.Staves[staff];
        const int32_t x = line.Left + b.BarRect.Left + (b.BarRect.Right - b.BarRect.Left) * 7 / 8;
        const int32_t y = s.FirstLine + 25;
        return QPoint(TruncToInt(x * v.Scale()), TruncToInt(y * v.Scale()) - TruncToInt(v.ScrollUnits().y() * v.Scale()));
    };
    const std::vector<QPoint> path{pixel(0, lastBar - 1), pixel(0, lastBar), pixel(1, lastBar), pixel(1, 0),
                                   pixel(0, lastBar),     QPoint(-30, 5),    pixel(2, lastBar)};
    v.MouseDown(Qt::LeftButton, Qt::NoModifier, path.front(), false);
    for (const QPoint &at : path) {
        v.MouseMove(Qt::LeftButton, Qt::NoModifier, at);
        driver.Draw();
        ASSERT_EQ(ItemsOfGoneEvents(driver.Engine(), driver.Lines(), NoteEvents(song.Song())), 0)
            << "the line shows the note where it no longer is, at " << at.x() << "," << at.y();
    }
    v.MouseUp(Qt::LeftButton, Qt::NoModifier, path.back());
    driver.Draw();
    EXPECT_EQ(ItemsOfGoneEvents(driver.Engine(), driver.Lines(), NoteEvents(song.Song())), 0);
    EXPECT_EQ(host.Undo.UndoList.Count(), 1) << "the release placed the note";
}

TEST(ScoreGestures, PageViewNeitherCrashesNorShowsGoneNotesAndUndoGivesTheSongBack)
{
    // 71326: a note being placed, taken out again after another window
    // deleted the notes around it; 71534: a Ctrl+press drag.
    RunSeeds<TPageDriver>({1, 2, 3, 71326, 71534});
}

TEST(ScoreGestures, LineViewNeitherCrashesNorShowsGoneNotesAndUndoGivesTheSongBack)
{
    RunSeeds<TLineDriver>({1, 2, 3});
}

} // namespace score_gesture_test

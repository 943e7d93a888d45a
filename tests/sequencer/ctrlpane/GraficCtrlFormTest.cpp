/*
 * Checks the controller pane and the shape and compressor dialogs without a real editor frame.
 * TPaneRig shows a TGraficCtrlForm on a small song, with TFakeFrame as the frame above it. A test
 * binds the part, fills the fake's note lists or the store, calls a handler, and reads the edits
 * handed up from NoteEdits and ListEdits; the fake only records, so the song's notes stay as they
 * were. Dialogs opened by the pane go through the RunDialog and RunPicker hooks, which a test must
 * set before the click that opens them. The dialogs are also tested alone, on a store of their
 * own.
 */
#include "SongBuilder.h"

#include "../common/MessageBoxAnswers.h"
#include "base/SettingIds.h"
#include "base/TConfigFile.h"
#include "controls/C2_CaptionControls.h"
#include "controls/C2_PushButtons.h"
#include "controls/C2_TabControl.h"
#include "controls/TQORMessageDlg.h"
#include "controls/qor_scl.h"
#include "devices/TInstrLib.h"
#include "engraving/TFixScoreEditor.h"
#include "sequencer/TCompressorFuncDlg.h"
#include "sequencer/TCtrlFunkDlg.h"
#include "sequencer/TCtrlMetric.h"
#include "sequencer/TCtrlRoll.h"
#include "sequencer/TGraficCtrlForm.h"
#include "song/TPart.h"
#include "song/TTapeSong.h"
#include "song/TTrackHeader.h"

#include <QApplication>
#include <QDir>
#include <QListWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace grafic_ctrl_form_test {

namespace {

constexpr int Track = 2;
constexpr int DrumKey = 38;

// Creates the application once per process; the static argc and argv stay valid for as long as
// QApplication refers to them.
void EnsureApp()
{
    if (QApplication::instance())
        return;
    static int argc = 1;
    static char arg0[] = "test";
    static char *argv[] = {arg0, nullptr};
    new QApplication(argc, argv);
}

// A note as the fake frame keeps it (notes of the song are not copied).
struct TNote {
    uint8_t Key = 60;
    int32_t Start = 0;
    int32_t Length = 48;
    uint8_t Velocity = 100;
};

std::unique_ptr<TNoteMsg> MsgOf(const TNote &n)
{
    // The constructor takes the length before the start, the reverse of the order in TNote.
    return std::make_unique<TNoteMsg>(n.Key, -1, nullptr, 0, n.Length, n.Start, 64, n.Velocity);
}

// The frame as the pane sees it: records every edit, answers from a list
// of marked notes.
struct TFakeFrame : TCtrlPaneFrame {
    // One EditEvents call. The notes are kept as plain values because the message list, passed by
    // value, ends with the call.
    struct TNoteEdit {
        int Kind, Source;
        bool KeepMarks;
        std::vector<TNote> Notes;
    };
    // One EditControllerList call. For a range delete, Records holds the two ends of the range and
    // not events to insert.
    struct TListEdit {
        int Operation, Source;
        int32_t FirstTick;
        std::vector<TCtrlMsg> Records;
        bool MatchNumber;
    };
    std::vector<TNoteEdit> NoteEdits;
    std::vector<TListEdit> ListEdits;
    // A test fills this to play the user's selection; empty means that nothing is marked.
    std::vector<TNote> Marked;
    // Answers CollectPartNotes only, and is not tied to the notes of the song that the pane is
    // bound to.
    std::vector<TNote> PartNotes;
    // Stays -1 until the pane hands over a velocity.
    int InsertVelocity = -1;
    int DrumKeyAnswer = DrumKey;

    void EditEvents(int kind, int source, bool keep, TNoteMsgList notes, TPart *, int32_t) override
    {
        TNoteEdit e{kind, source, keep, {}};
        for (auto &n : notes)
            e.Notes.push_back({n->Key, n->Start, n->Length, n->Velocity});
        NoteEdits.push_back(std::move(e));
    }
    void EditControllerList(int operation, int source, int32_t first, const std::vector<TCtrlMsg> &records, bool match,
                            TPart *, int32_t) override
    {
        ListEdits.push_back({operation, source, first, records, match});
    }
    // Appends fresh messages to the list without clearing it, and reports success also for an
    // empty source.
    static bool Copy(const std::vector<TNote> &from, TNoteMsgList &to)
    {
        for (const TNote &n : from)
            to.push_back(MsgOf(n));
        return true;
    }
    bool CollectMarkedNotes(TNoteMsgList &notes) override { return Copy(Marked, notes); }
    bool CollectPartNotes(TNoteMsgList &notes) override { return Copy(PartNotes, notes); }
    int CurrentDrumKey() const override { return DrumKeyAnswer; }
    int FirstMarkedKey() const override { return Marked.empty() ? -1 : Marked.front().Key; }
    // Gives the key, and fills in tick and length, only if exactly one note is marked. With none
    // or several it returns -1 and leaves both untouched.
    int SingleMarkedNote(int32_t &tick, int32_t &length) const override
    {
        if (Marked.size() != 1)
            return -1;
        tick = Marked.front().Start;
        length = Marked.front().Length;
        return Marked.front().Key;
    }
    void SetInsertVelocity(int velocity) override { InsertVelocity = velocity; }
};

// The length is always 48; a test that needs another one changes it afterwards.
TNote NoteOf(uint8_t key, int32_t start, uint8_t velocity) { return {key, start, 48, velocity}; }

// A point inside page tab n (from 1) of the shape generator.
QPoint TabPoint(TC2_QORTabControl *tabs, int n)
{
    // Brings the tab sizes up to date before TabAt is asked about them.
    tabs->NormalizeSizes();
    const int y = tabs->height() / 2;
    // Walks along the middle row to the first column that belongs to tab n, then goes 4 pixels
    // further so that the click does not land on the tab's edge.
    for (int x = 0; x < tabs->width(); ++x)
        if (tabs->TabAt(x, y) == n)
            return {x + 4, y};
    // The failure is recorded but the test goes on, with the point at the origin.
    ADD_FAILURE() << "no tab " << n;
    return {};
}

// A song of 8 bars; track 2 has a part over bars 2-3 with four notes.
struct TPaneRig {
    TPaneRig()
    {
        EnsureApp();
        // Held as the base class pointer because AddDevice takes it in that form; dev is the same
        // object under its real type.
        std::unique_ptr<TDevice> d = std::make_unique<TOutDevice>("Dev", false, dtGeneralMidi, 0);
        auto *dev = static_cast<TOutDevice *>(d.get());
        // The instrument and drum families must be built before they can be looked up below.
        dev->BuildGMInstruments();
        dev->BuildGMDrumSet();
        const TInstrFamily *piano = dev->GetFamilyOfKind(0, fkInstruments);
        const TInstrFamily *drums = dev->GetFamilyOfKind(0, fkDrumSet);
        Piano = TInstrDef("Dev", piano->FamName, piano->Instrument(0)->Name);
        Drums = TInstrDef("Dev", drums->FamName, drums->Instrument(0)->Name);
        Library.AddDevice(d);
        Build.Track(Track, "Melody").Part(2, 2);
        // Keys 60 to 63 with velocities 40, 60, 80 and 100; the percent slider test counts on
        // these.
        for (int i = 0; i < 4; ++i)
            Build.Note(Build.BarTick(2) + i * 96, 48, uint8_t(60 + i), uint8_t(40 + 20 * i));
        *Build.Song().Track(Track)->Instrument = Piano;
        Pane = std::make_unique<TGraficCtrlForm>(nullptr, &Frame, &Store);
        // The library comes before any Bind, so that the track's instrument can be found in it.
        Pane->SetLibrary(&Library);
        Pane->resize(700, 160);
        Pane->show();
    }
    TPart *Part() const { return Build.Song().Track(Track)->PartList->Items(0); }
    // Kept out of the constructor, so that a test can look at the pane before it has a part or
    // change the instrument first.
    void Bind() { Pane->Bind(&Build.Song(), Track, 0, 3.0, Part()); }
    void Render(const QString &name)
    {
        const QByteArray dir = qgetenv("MV_RENDER_DIR");
        if (!dir.isEmpty())
            Pane->grab().save(QDir(QString::fromLocal8Bit(dir)).filePath(name));
    }

    TConfigFile Store{"unused", 1};
    TInstrLib Library{"Test", 1};
    TInstrDef Piano, Drums;
    // Mutable so that the const Part() can hand out a part that may be changed.
    mutable TSongBuilder Build;
    TFakeFrame Frame;
    // Declared last and so destroyed first, while the frame, store and library it was given still
    // exist.
    std::unique_ptr<TGraficCtrlForm> Pane;
};

} // namespace

// The kind buttons are off before the first Bind, on with a part, and off again once the pane is
// bound to no track and no part.
TEST(GraficCtrlForm, KindButtonsWaitForAPart)
{
    TPaneRig rig;
    EXPECT_FALSE(rig.Pane->KeyVolBttn->isEnabled());
    rig.Bind();
    EXPECT_TRUE(rig.Pane->KeyVolBttn->isEnabled());
    EXPECT_EQ(rig.Pane->InstrumentMode(), TGraficCtrlForm::InstrumentNormal);
    rig.Pane->Bind(&rig.Build.Song(), -1, 0, 3.0, nullptr);
    EXPECT_FALSE(rig.Pane->NotenBttn->isEnabled());
}

// Each kind button sets the kind, stores it, and picks the tools that fit. The compressor belongs
// to velocities only and takes the place of the grid button; the strip shows for notes only.
TEST(GraficCtrlForm, VelocityKindSwapsGridAndCompressorButtons)
{
    TPaneRig rig;
    rig.Bind();
    struct TCase {
        const char *name;
        void (TGraficCtrlForm::*handler)();
        uint8_t kind;
        bool compressor, drawTools;
    } const cases[] = {
        {"velocity", &TGraficCtrlForm::KeyVolBttnClick, 144, true, false},
        {"pitch", &TGraficCtrlForm::PitchBttnClick, 224, false, true},
        {"controller", &TGraficCtrlForm::CtrlBttnClick, 176, false, true},
        {"pressure", &TGraficCtrlForm::KeyPressBttnClick, 208, false, true},
        {"notes", &TGraficCtrlForm::NotenBttnClick, 243, false, false},
    };
    // All the kinds run on one pane, so each case also checks that the tools of the kind before it
    // are gone.
    for (const TCase &c : cases) {
        (rig.Pane.get()->*c.handler)();
        EXPECT_EQ(rig.Pane->DataKind(), c.kind) << c.name;
        EXPECT_EQ(rig.Store.GetInteger(Setting::ControllerPaneKind.Id, 0), c.kind) << c.name;
        EXPECT_EQ(rig.Pane->Func_CompressorBtn->isVisibleTo(rig.Pane.get()), c.compressor) << c.name;
        EXPECT_EQ(rig.Pane->Func_GridBtn->isVisibleTo(rig.Pane.get()), !c.compressor) << c.name;
        EXPECT_EQ(rig.Pane->Func_InsBtn->isEnabled(), c.drawTools) << c.name;
        EXPECT_EQ(rig.Pane->Strip()->isVisibleTo(rig.Pane.get()), c.kind == 243) << c.name;
        rig.Render(QStringLiteral("controller_pane_%1.png").arg(QLatin1String(c.name)));
    }
}

// The slider scales velocities by a percentage and hands all the notes up in a single edit.
TEST(GraficCtrlForm, PercentSliderChangesEveryNoteInOneStep)
{
    TPaneRig rig;
    rig.Bind();
    rig.Frame.Marked = {NoteOf(60, 0, 101), NoteOf(61, 96, 1), NoteOf(62, 192, 127)};
    // At -50 percent, 101 becomes 50.5 and is rounded to 51, 127 becomes 63.5 and is rounded to
    // 64, and 1 stays at 1 and does not drop to 0.
    rig.Pane->DeltaScroller->SetValue(-50);
    rig.Pane->DeltaScrollerMouseUp();
    ASSERT_EQ(rig.Frame.NoteEdits.size(), 1u);
    const auto &edit = rig.Frame.NoteEdits.front();
    EXPECT_EQ(edit.Kind, NoteEditChange);
    EXPECT_EQ(edit.Source, EditKindControllerPane);
    EXPECT_TRUE(edit.KeepMarks);
    ASSERT_EQ(edit.Notes.size(), 3u);
    EXPECT_EQ(edit.Notes[0].Velocity, 51);
    EXPECT_EQ(edit.Notes[1].Velocity, 1);
    EXPECT_EQ(edit.Notes[2].Velocity, 64);
    // Upwards the velocities stop at 127; without marks every note of the
    // part changes; at 0 nothing happens.
    rig.Frame.Marked.clear();
    rig.Pane->DeltaScroller->SetValue(50);
    rig.Pane->DeltaScrollerMouseUp();
    ASSERT_EQ(rig.Frame.NoteEdits.size(), 2u);
    std::vector<int> velocities;
    for (const TNote &n : rig.Frame.NoteEdits.back().Notes)
        velocities.push_back(n.Velocity);
    // The song's velocities 40, 60, 80 and 100 times 1.5 give 60, 90, 120 and 150, the last held
    // at 127. PartNotes is empty here, so these notes come from the bound part itself.
    EXPECT_EQ(velocities, (std::vector<int>{60, 90, 120, 127}));
    rig.Pane->DeltaScroller->SetValue(0);
    rig.Pane->DeltaScrollerMouseUp();
    EXPECT_EQ(rig.Frame.NoteEdits.size(), 2u);
}

// One slider serves two purposes: with marked notes it edits them, without any it sets the
// velocity for notes still to be entered.
TEST(GraficCtrlForm, VelocitySliderSetsMarkedNotesOrTheVelocityForNewNotes)
{
    TPaneRig rig;
    rig.Bind();
    // Nothing is marked yet, so 77 goes to the frame and to the store and no note edit is made.
    rig.Pane->InsertVelScroller->SetValue(77);
    rig.Pane->InsertVelScrollerMouseUp();
    EXPECT_TRUE(rig.Frame.NoteEdits.empty());
    EXPECT_EQ(rig.Frame.InsertVelocity, 77);
    EXPECT_EQ(rig.Store.GetInteger(Setting::NewNoteVelocity.Id, 0), 77);
    rig.Frame.Marked = {NoteOf(60, 0, 10), NoteOf(64, 0, 20)};
    // Tells the pane that notes are marked and which velocity to show.
    rig.Pane->ShowMarkedNotes(20);
    EXPECT_EQ(rig.Pane->InsertVelScroller->GetValue(), 20);
    rig.Pane->InsertVelScroller->SetValue(99);
    rig.Pane->InsertVelScrollerMouseUp();
    ASSERT_EQ(rig.Frame.NoteEdits.size(), 1u);
    for (const TNote &n : rig.Frame.NoteEdits.front().Notes)
        EXPECT_EQ(n.Velocity, 99);
    // With -1 nothing is marked any more. The slider returns to 77, which shows that the 99 given
    // to the marked notes did not replace the velocity for new ones.
    rig.Pane->ShowMarkedNotes(-1);
    EXPECT_EQ(rig.Pane->InsertVelScroller->GetValue(), 77);
}

// Strokes are given as heights above the lane's zero line. The top of the lane must come close to
// the highest bend, and the zero line must give the exact middle.
TEST(GraficCtrlForm, DrawnPitchBendSpansTheWholeRange)
{
    TPaneRig rig;
    rig.Bind();
    rig.Pane->PitchBttnClick();
    TCtrlRoll &lane = *rig.Pane->Lane();
    const double perValue = lane.DrawnPixelsPerValue();
    // Screen rows count downwards, so zero line minus top row is the full height above the middle.
    const int32_t top = lane.GetZeroY() - lane.GetTopY();
    const int32_t first = rig.Part()->PartStart;
    rig.Pane->ApplyDrawnChannelValues({{0, top}, {10, top}, {20, top}}, first, 224, perValue, 1.0);
    rig.Pane->ApplyDrawnChannelValues({{0, 0}, {30, 0}}, first, 224, perValue, 1.0);
    ASSERT_EQ(rig.Frame.ListEdits.size(), 2u);
    // A pitch bend is a 14-bit value with the low seven bits in the first data byte. The middle is
    // 0 + 64 * 128 = 8192 and the top 127 + 127 * 128 = 16383.
    const auto stored = [](const TCtrlMsg &r) { return int(r.Data1) + int(r.Data2) * 128; };
    const auto &high = rig.Frame.ListEdits[0];
    EXPECT_EQ(high.Operation, CtrlListInsert);
    // Pitch bend has no controller number to compare, so MatchNumber is off.
    EXPECT_FALSE(high.MatchNumber);
    // The lower bound leaves some room, as a height in whole pixels need not land exactly on
    // 16383.
    EXPECT_GE(stored(high.Records.front()), 16300);
    EXPECT_LE(stored(high.Records.front()), 16383);
    // The flat stroke keeps its last point, so its whole stretch is replaced.
    EXPECT_EQ(high.Records.back().Tick, 20);
    const auto &zero = rig.Frame.ListEdits[1];
    // A level stroke needs just its first and last points.
    ASSERT_EQ(zero.Records.size(), 2u);
    EXPECT_EQ(stored(zero.Records.front()), 8192);
    EXPECT_EQ(zero.Records.back().Tick, 30);
}

// Heights become data bytes, held within 0 to 127. Scale kinds 4 and 5 count from the middle, so
// 64 is added: 63 gives 127, 64 would give 128 and is held at 127, and -80 gives 0.
TEST(GraficCtrlForm, BipolarControllersLieAroundTheMiddleAndStayDataBytes)
{
    TPaneRig rig;
    rig.Bind();
    const int32_t first = rig.Part()->PartStart;
    struct TCase {
        uint8_t scaleKind;
        int32_t height; // pixels at one pixel per value
        // In the case of scale kind 9, height 10 gives 34, so the value lies 24 above the height.
        // Scale kind 1 has its zero at the bottom, and 200 is simply held at 127.
        int expected;
    } const cases[] = {{4, 63, 127}, {4, 64, 127}, {4, 0, 64}, {4, -64, 0}, {5, -80, 0}, {9, 10, 34}, {1, 200, 127}};
    for (const TCase &c : cases) {
        // Cleared for each case, so that front() below is this case's edit.
        rig.Frame.ListEdits.clear();
        rig.Pane->ApplyDrawnControllers({{0, c.height}, {8, c.height}}, first, c.scaleKind, 10, 1.0, 1.0);
        ASSERT_EQ(rig.Frame.ListEdits.size(), 1u);
        const auto &edit = rig.Frame.ListEdits.front();
        // All controllers share the status 0xB0, so the number must match too, or the edit would
        // touch other controllers on the same ticks.
        EXPECT_TRUE(edit.MatchNumber);
        EXPECT_EQ(edit.Records.front().Status, 0xB0);
        EXPECT_EQ(edit.Records.front().Data1, 10);
        EXPECT_EQ(edit.Records.front().Data2, c.expected) << int(c.scaleKind) << " " << c.height;
    }
}

TEST(GraficCtrlForm, ErasedStretchDeletesItsRange)
{
    TPaneRig rig;
    rig.Bind();
    const int32_t first = rig.Part()->PartStart;
    // At two ticks a pixel, columns 5 and 40 give ticks 10 and 80. The point between them adds
    // nothing, since only the ends make the range.
    rig.Pane->EraseControllerRange({{5, 0}, {6, 0}, {40, 0}}, first, 0, 224, 2.0);
    ASSERT_EQ(rig.Frame.ListEdits.size(), 1u);
    const auto &edit = rig.Frame.ListEdits.front();
    EXPECT_EQ(edit.Operation, CtrlListDeleteRange);
    EXPECT_EQ(edit.Source, EditKindControllerPane);
    ASSERT_EQ(edit.Records.size(), 2u);
    EXPECT_EQ(edit.Records[0].Tick, 10);
    EXPECT_EQ(edit.Records[1].Tick, 80);
    EXPECT_FALSE(edit.MatchNumber);
    // Kind 144 shows note velocities, which cannot be erased like controller events, so no second
    // edit may appear.
    rig.Pane->EraseControllerRange({{0, 0}, {4, 0}}, first, 0, 144, 1.0);
    EXPECT_EQ(rig.Frame.ListEdits.size(), 1u);
}

// Every note that starts under the stroke takes the stroke's height at that place as its velocity.
TEST(GraficCtrlForm, DrawnVelocitiesReachTheNotesUnderTheStroke)
{
    TPaneRig rig;
    rig.Bind();
    rig.Pane->KeyVolBttnClick();
    const int32_t first = rig.Part()->PartStart;
    TMyPointList points;
    // At one tick a pixel the stroke covers ticks 0 to 200; the fourth note starts at 288 and is
    // left out.
    for (int x = 0; x <= 200; ++x)
        points.push_back({x, 90});
    rig.Pane->ApplyDrawnVelocities(points, first, -1, 1.0, 1.0);
    ASSERT_EQ(rig.Frame.NoteEdits.size(), 1u);
    const auto &edit = rig.Frame.NoteEdits.front();
    // Unlike the percent slider, a drawn stroke does not ask for the marks to be kept.
    EXPECT_FALSE(edit.KeepMarks);
    ASSERT_EQ(edit.Notes.size(), 3u); // ticks 0, 96 and 192 lie under the stroke
    for (const TNote &n : edit.Notes)
        EXPECT_EQ(n.Velocity, 90);
}

// A drag up or down on one velocity stick hands up one point: the stick is
// two columns wide from its note's column, and only that note changes.
TEST(GraficCtrlForm, AStrokeOfOneColumnSetsTheNoteWhoseStickItMeets)
{
    TPaneRig rig;
    rig.Bind();
    rig.Pane->KeyVolBttnClick();
    const int32_t first = rig.Part()->PartStart;
    // Three ticks a pixel: the note at tick 96 stands at column 32.
    const struct {
        int32_t X;
        std::vector<int32_t> Changed;
    } cases[] = {{31, {}}, {32, {96}}, {33, {96}}, {34, {}}};
    // The fake never changes the song, so each case starts from the same notes.
    for (const auto &c : cases) {
        rig.Frame.NoteEdits.clear();
        rig.Pane->ApplyDrawnVelocities({{c.X, 70}}, first, -1, 1.0, 3.0);
        // Collected over all the edits, so a miss passes whether the pane hands up no edit or an
        // empty one.
        std::vector<int32_t> changed;
        for (const auto &edit : rig.Frame.NoteEdits)
            for (const TNote &n : edit.Notes) {
                changed.push_back(n.Start);
                EXPECT_EQ(n.Velocity, 70);
            }
        EXPECT_EQ(changed, c.Changed) << "column " << c.X;
    }
}

// RestoreState must bring back the kind and the single volume button together, and SaveState must
// give the same pair back. On a drum track the single volume shows one drum key, which the frame
// names.
TEST(GraficCtrlForm, RestoringSingleVolumeOnADrumTrack)
{
    TPaneRig rig;
    *rig.Build.Song().Track(Track)->Instrument = rig.Drums;
    // The drum instrument is already on the track at this point, because the pane's instrument
    // mode follows from it.
    rig.Bind();
    EXPECT_EQ(rig.Pane->InstrumentMode(), TGraficCtrlForm::InstrumentDrums);
    // Moves the pane away from velocities, so that RestoreState has a real change to make.
    rig.Pane->PitchBttnClick();
    rig.Pane->RestoreState(144, true);
    EXPECT_TRUE(rig.Pane->EinzelVolBttn->Down());
    EXPECT_TRUE(rig.Pane->KeyVolBttn->Down());
    // Nobody has told the pane a key yet, so 38 can only come from the frame's CurrentDrumKey.
    EXPECT_EQ(rig.Pane->Lane()->GetKeyFilter(), DrumKey);
    uint8_t kind = 0;
    bool single = false;
    rig.Pane->SaveState(kind, single);
    EXPECT_EQ(kind, 144);
    EXPECT_TRUE(single);
    // The fake's answer is changed as well, so it agrees with the key told to the pane.
    rig.Frame.DrumKeyAnswer = 42;
    rig.Pane->TellDrumKey(42);
    EXPECT_EQ(rig.Pane->Lane()->GetKeyFilter(), 42);
}

// The number picked is stored and shown in the lane at once.
TEST(GraficCtrlForm, ControllerChoiceShowsThePickedController)
{
    TPaneRig rig;
    rig.Bind();
    // Takes the place of the user: it checks that the list has entries, then returns 10 as the
    // choice.
    rig.Pane->RunPicker = [](QWidget *picker) {
        auto *list = picker->findChild<QListWidget *>(QStringLiteral("CtrlListBox"));
        EXPECT_NE(list, nullptr);
        EXPECT_GT(list->count(), 0);
        return 10;
    };
    rig.Pane->ChangeCtrlBttnClick();
    EXPECT_EQ(rig.Store.GetInteger(Setting::ControllerPaneController.Id, 0), 10);
    EXPECT_EQ(rig.Pane->DataKind(), PaneKindController);
    // The pane and its lane speak of kinds differently: the pane says "controller", while the lane
    // holds the controller's number.
    EXPECT_EQ(rig.Pane->Lane()->GetDataKind(), 10);
    EXPECT_EQ(rig.Pane->Lane()->GetScaleKind(), 1);
}

// The compressor spreads velocities evenly over the chosen range and hands them up as one edit.
TEST(GraficCtrlForm, CompressorAppliesItsRangeAsOneChange)
{
    TPaneRig rig;
    rig.Bind();
    rig.Pane->KeyVolBttnClick();
    // The lowest, middle and highest velocities, so that both ends and the middle of the range are
    // checked.
    rig.Frame.PartNotes = {NoteOf(60, 0, 1), NoteOf(61, 0, 64), NoteOf(62, 0, 127)};
    rig.Store.SetInteger(Setting::CompressorScope.Id, 1);
    rig.Store.SetInteger(Setting::CompressorZone.Id, 1); // "106..120 Slide"
    rig.Pane->RunDialog = [](QDialog &d) {
        // The cast holds because the compressor button opens this dialog and no other.
        auto &dlg = static_cast<TCompressorFuncDlg &>(d);
        dlg.WholePartRadioBtnClick();
        dlg.OKBtnClick();
        return dlg.result() == QDialog::Accepted;
    };
    rig.Pane->Func_CompressorBtnClick();
    ASSERT_EQ(rig.Frame.NoteEdits.size(), 1u);
    std::vector<int> velocities;
    for (const TNote &n : rig.Frame.NoteEdits.front().Notes)
        velocities.push_back(n.Velocity);
    // 1 to 127 is laid on 106 to 120: 64 is halfway, so 106 + 63 * 14 / 126 = 113.
    EXPECT_EQ(velocities, (std::vector<int>{106, 113, 120}));
    EXPECT_FALSE(rig.Frame.NoteEdits.front().KeepMarks);
}

TEST(GraficCtrlForm, CurveGoesToTheFrameAsOneList)
{
    TPaneRig rig;
    rig.Bind();
    rig.Pane->KeyPressBttnClick();
    const int32_t start = rig.Part()->PartStart;
    // The loop is given in song ticks, but the edit counts from the start of the part, hence
    // FirstTick 100 below.
    rig.Pane->SetLoopRange(start + 100, start + 500);
    rig.Store.SetInteger(Setting::CurveShape.Id, 1);
    rig.Pane->RunDialog = [](QDialog &d) {
        auto &dlg = static_cast<TCtrlFunkDlg &>(d);
        // With pressure shown, the grid button opens the curve page and not one of the pitch
        // pages.
        EXPECT_EQ(dlg.Mode(), TCtrlFunkDlg::ModeCurve);
        dlg.ScrollVolValue->SetValue(100);
        dlg.ScrollEndVolValue->SetValue(20);
        dlg.OKBtnClick();
        return true;
    };
    rig.Pane->Func_GridBtnClick();
    ASSERT_EQ(rig.Frame.ListEdits.size(), 1u);
    const auto &edit = rig.Frame.ListEdits.front();
    EXPECT_EQ(edit.Records.size(), 53u);
    EXPECT_EQ(edit.FirstTick, 100);
    EXPECT_EQ(edit.Records.front().Status, 208);
    // Channel pressure has a single data byte, so the value stands in Data1 and not in Data2 as
    // for controllers. The curve must meet both slider values exactly, 100 at its start and 20 at
    // its end.
    EXPECT_EQ(edit.Records.front().Data1, 100);
    EXPECT_EQ(edit.Records.back().Data1, 20);
}

// With the pitch lane shown and one note marked, the same button offers the pitch shapes, placed
// on that note.
TEST(GraficCtrlForm, PitchShapesNeedExactlyOneMarkedNote)
{
    TPaneRig rig;
    rig.Bind();
    rig.Pane->PitchBttnClick();
    rig.Frame.Marked = {NoteOf(60, 100, 90)};
    // A short note keeps the list small: it runs from tick 100 to 108, and the last record comes
    // one tick after its end, at 109.
    rig.Frame.Marked.front().Length = 8;
    rig.Store.SetInteger(Setting::GlideShape.Id, 1);
    rig.Pane->RunDialog = [](QDialog &d) {
        auto &dlg = static_cast<TCtrlFunkDlg &>(d);
        EXPECT_EQ(dlg.Mode(), TCtrlFunkDlg::ModeGlide);
        dlg.OKBtnClick();
        return true;
    };
    rig.Pane->Func_GridBtnClick();
    ASSERT_EQ(rig.Frame.ListEdits.size(), 1u);
    EXPECT_EQ(rig.Frame.ListEdits.front().Records.size(), 4u);
    EXPECT_EQ(rig.Frame.ListEdits.front().Records.back().Tick, 109);
}

// Shapes and patterns are stored counting from 1, which leaves 0 for free drawing. Radio index 2
// therefore belongs to shape 3, and pattern index 7 is stored as 8.
TEST(CtrlFunkDlg, FreeModeStoresShapeZero)
{
    EnsureApp();
    TConfigFile store("unused", 1);
    store.SetInteger(Setting::CurveShape.Id, 3);
    TCtrlFunkDlg dlg(nullptr, &store);
    dlg.SetupCurve(50);
    EXPECT_TRUE(dlg.ModeRadios[2]->Checked());
    dlg.ModeFree->SetChecked(true);
    // The first row stands for a tick step of 0, which is stored as it is.
    dlg.TickerDeltaListBox->setCurrentRow(0);
    dlg.OKBtnClick();
    EXPECT_EQ(store.GetInteger(Setting::CurveShape.Id, -1), 0);
    EXPECT_EQ(store.GetInteger(Setting::DrawnControllerTickStep.Id, -1), 0);
    const QByteArray dir = qgetenv("MV_RENDER_DIR");
    // Shown only now, after the checks, for the picture; the handlers above do not need a visible
    // dialog.
    dlg.show();
    if (!dir.isEmpty())
        dlg.grab().save(QDir(QString::fromLocal8Bit(dir)).filePath(QStringLiteral("shape_dialog_curve.png")));
    // A second dialog on the same store, this time set up for ornaments around key 60.
    TCtrlFunkDlg pitch(nullptr, &store);
    pitch.SetupOrnament(60);
    pitch.PatternRadios[7]->SetChecked(true);
    pitch.OrnamentStepRadios[1]->SetChecked(true);
    pitch.OKBtnClick();
    EXPECT_EQ(store.GetInteger(Setting::OrnamentPattern.Id, -1), 8);
    EXPECT_EQ(store.GetInteger(Setting::OrnamentStep.Id, -1), 2);
    pitch.show();
    if (!dir.isEmpty())
        pitch.grab().save(QDir(QString::fromLocal8Bit(dir)).filePath(QStringLiteral("shape_dialog_ornament.png")));
}

// Picking a zone sets both sliders. Moving a slider afterwards makes the range a hand-set one,
// which is stored as zone -1 together with both limits and is found again by the next dialog.
TEST(CompressorFuncDlg, AZoneThenASliderStoresTheHandSetRange)
{
    EnsureApp();
    TConfigFile store("unused", 1);
    // Lives outside the block because the dialog is given a pointer to it.
    TNoteMsgList list;
    {
        TCompressorFuncDlg dlg(nullptr, &store);
        dlg.SetNoteList(&list);
        // The first collector supplies the selected notes; the one for the whole part is left
        // empty and is not needed here.
        dlg.SetCollectors([](TNoteMsgList &l) { l.push_back(MsgOf(NoteOf(60, 0, 50))); }, {});
        dlg.SelectedNoteRadioBtnClick();
        dlg.ValueListBox->setCurrentRow(3);
        dlg.ValueListBoxClick();
        // Row 3 of the zone list sets the range 76 to 90.
        EXPECT_EQ(dlg.MaxScroll->GetValue(), 90);
        EXPECT_EQ(dlg.MinScroll->GetValue(), 76);
        dlg.MaxScroll->SetValue(100);
        dlg.ScrollerChanged();
        dlg.OKBtnClick();
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
        const QByteArray dir = qgetenv("MV_RENDER_DIR");
        dlg.show();
        if (!dir.isEmpty())
            dlg.grab().save(QDir(QString::fromLocal8Bit(dir)).filePath(QStringLiteral("compressor_dialog.png")));
    }
    // The zone row is given up for -1, while the minimum of 76 taken from that zone stays in force
    // beside the new maximum of 100.
    EXPECT_EQ(store.GetInteger(Setting::CompressorZone.Id, 0), -1);
    EXPECT_EQ(store.GetInteger(Setting::CompressorMaximum.Id, 0), 100);
    EXPECT_EQ(store.GetInteger(Setting::CompressorMinimum.Id, 0), 76);
    // Built from the store alone, so this shows that zone -1 brings the two limits back.
    TCompressorFuncDlg again(nullptr, &store);
    EXPECT_TRUE(again.ValuesEdited());
    EXPECT_EQ(again.MaxScroll->GetValue(), 100);
    EXPECT_EQ(again.MinScroll->GetValue(), 76);
    // Shift mode: the maximum slider holds the amount, -80..80.
    again.ModeRadioClick(TCompressorMode::Shift);
    EXPECT_EQ(again.MaxScroll->MinValue(), -80);
    EXPECT_FALSE(again.MinScroll->isVisibleTo(&again));
    EXPECT_FALSE(again.ValueListBox->isVisibleTo(&again));
    // The mode is stored as soon as its radio button is clicked; OK is never pressed on this
    // dialog.
    EXPECT_EQ(store.GetInteger(Setting::CompressorMode.Id, 0), 2);
}

// OK is clicked as a user clicks it: with minimum not below maximum the
// dialog says so once and stays; the range it refused is never applied.
TEST(GraficCtrlForm, CompressorOkClickRefusesABadRangeAndKeepsTheDialog)
{
    // PartNotes and the stored scope give the dialog notes to work on, so that only the range can
    // be the reason for a refusal.
    TPaneRig rig;
    rig.Bind();
    rig.Pane->KeyVolBttnClick();
    rig.Frame.PartNotes = {NoteOf(60, 0, 1), NoteOf(61, 0, 64), NoteOf(62, 0, 127)};
    rig.Store.SetInteger(Setting::CompressorScope.Id, 1);
    // Zone -1 makes the dialog use the stored limits, here a maximum of 40 below a minimum of 60.
    rig.Store.SetInteger(Setting::CompressorZone.Id, -1);
    rig.Store.SetInteger(Setting::CompressorMaximum.Id, 40);
    rig.Store.SetInteger(Setting::CompressorMinimum.Id, 60);
    TMessageAnswers answers;
    bool stayed = false;
    rig.Pane->RunDialog = [&](QDialog &d) {
        auto &dlg = static_cast<TCompressorFuncDlg &>(d);
        dlg.show();
        QTest::mouseClick(dlg.OKBtn, Qt::LeftButton);
        stayed = dlg.isVisible();
        // Checked inside the hook, before the second click, to show that the message came from the
        // first one.
        EXPECT_EQ(answers.Count, 1) << "message 12242 once";
        // Gives the valid range 20 to 40, so that the second click on OK is accepted.
        dlg.MinScroll->SetValue(20);
        dlg.ScrollerChanged();
        QTest::mouseClick(dlg.OKBtn, Qt::LeftButton);
        return dlg.result() == QDialog::Accepted;
    };
    rig.Pane->Func_CompressorBtnClick();
    EXPECT_TRUE(stayed);
    EXPECT_EQ(answers.Count, 1);
    ASSERT_EQ(rig.Frame.NoteEdits.size(), 1u) << "the mended range, once";
    // The loudest note, 127, lands on the new maximum. With one edit in all, the refused range
    // cannot have been applied.
    EXPECT_EQ(rig.Frame.NoteEdits.front().Notes.back().Velocity, 40);
    EXPECT_EQ(rig.Store.GetInteger(Setting::CompressorMinimum.Id, 0), 20);
}

// With no notes OK says so once (not again from the pane); leaving by
// Escape or by the title bar then applies nothing and stores nothing.
TEST(GraficCtrlForm, CompressorWithoutNotesTellsOnceAndEscapeOrCloseApplyNothing)
{
    // Both ways of leaving must act alike, so the whole course is run with a new rig for each.
    for (const bool escape : {true, false}) {
        TPaneRig rig;
        rig.Bind();
        rig.Pane->KeyVolBttnClick();
        // Scope 0 means the marked notes, and the fake has none marked.
        rig.Store.SetInteger(Setting::CompressorScope.Id, 0);
        rig.Store.SetInteger(Setting::CompressorZone.Id, 2);
        TMessageAnswers answers;
        bool stayed = false;
        rig.Pane->RunDialog = [&](QDialog &d) {
            auto &dlg = static_cast<TCompressorFuncDlg &>(d);
            dlg.show();
            // Chooses a zone other than the stored 2, so that a wrongly stored choice would show.
            dlg.ValueListBox->setCurrentRow(5);
            dlg.ValueListBoxClick();
            QTest::mouseClick(dlg.OKBtn, Qt::LeftButton);
            stayed = dlg.isVisible();
            if (escape)
                QTest::keyClick(&dlg, Qt::Key_Escape);
            else
                dlg.close();
            return dlg.result() == QDialog::Accepted;
        };
        rig.Pane->Func_CompressorBtnClick();
        EXPECT_TRUE(stayed) << escape;
        // A second message, sent by the pane after the dialog has closed, would make the count 2.
        EXPECT_EQ(answers.Count, 1) << "message 12241 once " << escape;
        EXPECT_TRUE(rig.Frame.NoteEdits.empty()) << escape;
        EXPECT_EQ(rig.Store.GetInteger(Setting::CompressorZone.Id, -9), 2) << "the zone chosen is not stored";
    }
}

// The page tabs are clicked: from either page the other is reached and back,
// and a tab click stores only the choices of the page it leaves.
TEST(CtrlFunkDlg, PageTabsSwitchBothWaysAndKeepTheCurveSettings)
{
    EnsureApp();
    // The dialog is opened once on each page, as the page it starts with must not limit where the
    // tabs lead.
    for (const bool ornamentFirst : {true, false}) {
        TConfigFile store("unused", 1);
        // Four different values, so that a setting written from the wrong page is noticed.
        store.SetInteger(Setting::CurveShape.Id, 5);
        store.SetInteger(Setting::DrawnControllerTickStep.Id, 7);
        store.SetInteger(Setting::GlideShape.Id, 2);
        store.SetInteger(Setting::OrnamentPattern.Id, 3);
        TCtrlFunkDlg dlg(nullptr, &store);
        if (ornamentFirst)
            dlg.SetupOrnament(60);
        else
            dlg.SetupGlide(60);
        dlg.show();
        TC2_QORTabControl *tabs = dlg.C2_QORTabControl1;
        // Pages count from 0 and tabs from 1, hence the + 1 wherever the two are compared.
        const int first = ornamentFirst ? 1 : 0;
        EXPECT_EQ(dlg.Page(), first);
        EXPECT_EQ(tabs->ActivTab(), first + 1);
        // Goes away, back and away again, so the loop ends on the page the dialog did not start
        // with.
        for (const int page : {1 - first, first, 1 - first}) {
            QTest::mouseClick(tabs, Qt::LeftButton, {}, TabPoint(tabs, page + 1));
            EXPECT_EQ(dlg.Page(), page) << ornamentFirst;
            EXPECT_EQ(tabs->ActivTab(), page + 1) << ornamentFirst;
            EXPECT_EQ(dlg.Mode(), page == 1 ? TCtrlFunkDlg::ModeOrnament : TCtrlFunkDlg::ModeGlide);
        }
        EXPECT_EQ(store.GetInteger(Setting::CurveShape.Id, -1), 5) << "the hidden curve page stores nothing";
        EXPECT_EQ(store.GetInteger(Setting::DrawnControllerTickStep.Id, -1), 7);
        // Glide shape and ornament pattern were never changed on their pages, so storing them on
        // leaving gives the same values back.
        EXPECT_EQ(store.GetInteger(Setting::GlideShape.Id, -1), 2);
        EXPECT_EQ(store.GetInteger(Setting::OrnamentPattern.Id, -1), 3);
        // OK by click stores the page shown and closes.
        dlg.ModeRadios[3]->SetChecked(true);
        if (dlg.Page() == 0) {
            QTest::mouseClick(dlg.OKBtn, Qt::LeftButton);
            EXPECT_EQ(store.GetInteger(Setting::GlideShape.Id, -1), 4);
        } else {
            QTest::mouseClick(dlg.OKBtn, Qt::LeftButton);
            EXPECT_EQ(store.GetInteger(Setting::OrnamentPattern.Id, -1), 3);
        }
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
        EXPECT_FALSE(dlg.isVisible());
    }
}

// The curve starts at the value of the lane's controller in force at the
// loop start: the last control change of that number before it.
TEST(GraficCtrlForm, CurveStartsAtTheControllerValueInForce)
{
    TPaneRig rig;
    rig.Bind();
    // Puts controller 10 in the lane, the number that the events below are compared with.
    rig.Pane->RunPicker = [](QWidget *) { return 10; };
    rig.Pane->ChangeCtrlBttnClick();
    ASSERT_EQ(rig.Pane->DataKind(), PaneKindController);
    TPart *part = rig.Part();
    part->Ctrls->InsertEvent(10, 0xB0, 10, 30);
    // This is the value looked for: the last event for controller 10 before tick 100. Its status
    // is 0xB1 and not 0xB0, so an event on another channel counts as well.
    part->Ctrls->InsertEvent(50, 0xB1, 10, 77);
    // Later than the 77, but for controller 11, so it must be passed over. The next event has the
    // right number but comes only after the loop start.
    part->Ctrls->InsertEvent(60, 0xB0, 11, 99);
    part->Ctrls->InsertEvent(300, 0xB0, 10, 5);
    rig.Pane->SetLoopRange(part->PartStart + 100, part->PartStart + 200);
    // Stays -1 if the dialog is never opened, which makes the last check fail.
    int shown = -1;
    rig.Pane->RunDialog = [&](QDialog &d) {
        shown = static_cast<TCtrlFunkDlg &>(d).ScrollVolValue->GetValue();
        // Reports the dialog as cancelled, since only its starting value is of interest.
        return false;
    };
    rig.Pane->Func_GridBtnClick();
    EXPECT_EQ(shown, 77);
}

} // namespace grafic_ctrl_form_test

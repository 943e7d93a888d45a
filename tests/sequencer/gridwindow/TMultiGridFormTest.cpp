// The grid editor window against a frame that applies each edit to the part
// as the song window does and records every report: loading, tabs, the
// scroll ranges, the nearest note after a delete, the hot-key commands, the
// track buttons and step input from the MIDI keyboard.

#include "MessageBoxAnswers.h"
#include "SequencerSongs.h"

#include "controls/C2_PushButtons.h"
#include "controls/C2_TabControl.h"
#include "controls/Qor_Scroll.h"
#include "engine/TrackConditions.h"
#include "scorelayout/TMarkedList.h"
#include "sequencer/TKeyRoll.h"
#include "sequencer/TMultiGrid.h"
#include "sequencer/TMultiGridForm.h"
#include "devices/TInstrLib.h"
#include "song/TMidiCmdInterpreter.h"
#include "song/TNoteCounterColl.h"
#include "song/TTickerResolution.h"
#include "song/TTrackHeader.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>

namespace t_multi_grid_form_test {

namespace {

// The fixture builds one track under this number, and the frame's edits, the tab and the scroll
// memory all refer to it.
constexpr int TrackNr = 3;
constexpr uint8_t NoteTrack = 2;
using TSpans = std::vector<std::pair<int32_t, int32_t>>;

// Ends are computed as start plus length, so a note at 96 with length 48 gives {96, 144}. The
// result holds plain numbers and stays valid after the notes themselves are gone.
TSpans Spans(const TNoteMsgList &l)
{
    TSpans s;
    for (const auto &n : l)
        s.emplace_back(n->Start, n->Start + n->Length);
    return s;
}

// Takes the place of the song window behind the form. Note edits are logged and also carried out
// on the part, because the form looks at the part again afterwards to choose the next mark. Track
// commands are logged without touching the track, and a song position set by the form comes back
// through EnginePosition.
class TRecordingFrame : public TGridFrame {
public:
    std::vector<std::string> Calls;
    std::vector<std::pair<std::string, TSpans>> Edits;
    std::vector<int> Commands;
    int32_t Position = 0;
    bool StepInputOn = false;
    int Selections = 0;

    bool HostIsStyleMaker() const override { return false; }
    int32_t EnginePosition() const override { return Position; }
    // Every kind other than GridEditInsert counts as a delete. A delete finds its note by start
    // and key alone, so length and velocity of the passed note do not matter. Starts are ticks
    // from the part's start.
    void EditEvents(int kind, int, TNoteMsgList notes, TPart *part, int32_t) override
    {
        Edits.emplace_back(kind == GridEditInsert ? "insert" : "delete", Spans(notes));
        for (const auto &n : notes)
            if (kind == GridEditInsert)
                PutNoteIn(*part->Notes, *n);
            else
                TakeNoteOut(*part->Notes, n->Start, n->Key);
    }
    void ReplaceEvents(int, int32_t, TNoteMsgList added, TNoteMsgList removed, TPart *part) override
    {
        Edits.emplace_back("replace", Spans(added));
        // Removal comes before adding: if a new note has the start and key of an old one, the
        // other order could take out the note just put in.
        for (const auto &n : removed)
            TakeNoteOut(*part->Notes, n->Start, n->Key);
        for (const auto &n : added)
            PutNoteIn(*part->Notes, *n);
    }
    void SelectionChanged(TMarkedList &) override { ++Selections; }
    void SelectionCleared() override { Calls.push_back("SelectionCleared"); }
    void SetSongPosition(int32_t tick, bool) override { Position = tick; }
    void SetLoopFromRuler(int32_t, int32_t) override { Calls.push_back("SetLoopFromRuler"); }
    void ContinueIfStopped() override { Calls.push_back("ContinueIfStopped"); }
    void ActivateKeyEditor() override {}
    void DeselectPart(int32_t, TPart *) override { Calls.push_back("DeselectPart"); }
    void TrackCommand(int command, int32_t) override { Commands.push_back(command); }
    void SetStepInput(bool on) override { StepInputOn = on; }
    void ShowGridMenu(int32_t, int32_t) override {}
    void RebindControllerPane() override { Calls.push_back("RebindControllerPane"); }
    void SetControllerZoom(double) override {}
    void SetPaneFirstBar(int32_t) override {}
    void OpenControllerPane() override { Calls.push_back("OpenControllerPane"); }
    void CloseControllerPane() override { Calls.push_back("CloseControllerPane"); }
    void TellDrumKey(int) override {}
};

// Holds a song with one note track and one part, and the form on top of it. A test adds notes with
// Note(), calls Load() to show the part, drives the form, and then reads the result from the part
// or from Frame.
class GridWindow : public ::testing::Test {
protected:
    GridWindow() : B(96, 16)
    {
        MatchResolution(B, 96);
        B.Track(TrackNr, "Keys").Part(3, 4);
        B.Song().Track(TrackNr)->TrackType = NoteTrack;
        Form.resize(900, 400);
    }
    TPart &Part() { return *B.Song().Track(TrackNr)->PartList->Items(0); }
    // Takes ticks from the part's start, while the builder wants song ticks. Note(96, 48, 62) is
    // therefore written at PartStart + 96 and read back by NotesOfKey as {96, 144}.
    void Note(int32_t tick, int32_t length, uint8_t key, uint8_t velocity = 100)
    {
        B.Note(Part().PartStart + tick, length, key, velocity);
    }
    void Load(bool select = true)
    {
        // The flag has to be set before the song collects its selected parts. With select false
        // the form also gets a null part, which is the empty-window case.
        Part().Selected = select;
        TPart *current = nullptr;
        int track = -1;
        B.Song().CollectSelectedParts(current, track);
        double zoom = 3.0;
        Form.LoadSong(&B.Song(), TrackNr, 0, zoom, select ? &Part() : nullptr);
    }
    // Returns the start and end of each note of one key, in ticks from the part's start.
    TSpans NotesOfKey(int key)
    {
        TSpans out;
        TNoteCounterColl &n = *Part().Notes;
        // The search continues after t, so it begins at -1 to find a note at tick 0. With notes at
        // 0 and 96, t runs -1, 0, 96, and the next search ends the loop.
        for (int32_t t = -1;;) {
            int32_t on = 0, off = 0;
            TMidiMsg *m = nullptr;
            if (n.FindNextNote(t, key, on, &m, off, &m) != 1)
                break;
            out.emplace_back(on, off);
            t = on;
        }
        return out;
    }
    // Packs a short MIDI message with the status in the lowest byte: Message(0x90, 60, 100) gives
    // 0x643C90, a note-on for key 60 on the first channel.
    static uint32_t Message(uint8_t status, uint8_t data1, uint8_t data2)
    {
        return status | uint32_t(data1) << 8 | uint32_t(data2) << 16;
    }

    // Declaration order matters: Form is given the address of Frame, so Frame must be constructed
    // before it and destroyed after it. The song in B outlives both.
    TSongBuilder B;
    TRecordingFrame Frame;
    TMultiGridForm Form{nullptr, &Frame};
};

// The limit applies to number, slash and name together. A longer text keeps its first eight
// characters and gets a period, so a cut label is nine characters long.
TEST(GridWindowTabs, LabelsLongerThanEightCharactersAreCut)
{
    struct TCase {
        int Track;
        const char *Name;
        const char *Label;
    } cases[] = {
        {12, "Verse 12345", "12/Verse."}, // 14 characters
        {3, "Chorus", "3/Chorus"},        // exactly 8
        {1, "", "1/"},
    };
    for (const TCase &c : cases)
        EXPECT_EQ(TMultiGridForm::TabLabel(c.Track, c.Name).toStdString(), c.Label) << c.Name;
}

TEST_F(GridWindow, WithoutASelectedPartTheKeyGridIsEmptyAndCannotScroll)
{
    Load(false);
    EXPECT_EQ(Form.Tabs()->TabCount(), 0);
    EXPECT_EQ(Form.CurrentPart(), nullptr);
    EXPECT_EQ(Form.KeyGrid()->GetPart(), nullptr);
    EXPECT_EQ(Form.HorzBar()->Min(), 1);
    EXPECT_EQ(Form.HorzBar()->Max(), 1);
    // The offset counts rows down from key 127, so the largest useful one leaves just enough keys
    // below to fill the window. Position 47 puts key 80 at the top.
    EXPECT_EQ(Form.VertBar()->Max(), 127 - Form.VisibleRows());
    EXPECT_EQ(Form.VertBar()->Position(), 47);

    // A window too high for the maximum to pass 47 starts at the top.
    Form.resize(900, 40 + 8 * 100);
    // Qt holds back the resize event of a widget that is not shown, so the panes are laid out by
    // hand after each resize.
    Form.LayoutPanes();
    // Makes sure the window really is high enough for the case being tested, before the position
    // is checked.
    EXPECT_LE(Form.VertBar()->Max(), 47);
    EXPECT_EQ(Form.VertBar()->Position(), 0);
}

TEST_F(GridWindow, AnEmptyNoteTrackOpensWithKey51AtTheTop)
{
    Load();
    EXPECT_EQ(Form.CurrentPart(), &Part());
    EXPECT_EQ(Form.Tabs()->TabCount(), 1);
    // 127 - 76 = 51, the key expected in the top row.
    EXPECT_EQ(Form.KeyGrid()->GetVertOffset(), 76);
    EXPECT_EQ(Form.KeyGrid()->KeyOfY(0), 51);
    EXPECT_EQ(Form.KeyStrip()->GetVertOffset(), 76) << "the key strip follows the grid";
    EXPECT_EQ(B.Song().Track(TrackNr)->GetScrollPosition(), 76) << "and the track remembers it";
}

TEST_F(GridWindow, APartNarrowerThanTheWindowNarrowsTheGridAndHidesTheScrollBar)
{
    Load();
    EXPECT_LT(Form.GridWidth(), Form.width() - TMultiGridForm::SideWidth);
    EXPECT_EQ(Form.KeyGrid()->width(), Form.GridWidth());
    // isVisibleTo asks whether the bar would show if the form did. The form is not shown here, so
    // isVisible would be false in both halves of the test.
    EXPECT_FALSE(Form.HorzBar()->isVisibleTo(&Form));
    EXPECT_EQ(Form.Tabs()->width(), Form.GridWidth() + 1);

    // Wider than the window: the bar scrolls through the part.
    Form.resize(TMultiGridForm::SideWidth + 200, 400);
    Form.LayoutPanes();
    EXPECT_TRUE(Form.HorzBar()->isVisibleTo(&Form));
    EXPECT_EQ(Form.HorzBar()->Min(), 0);
    EXPECT_GT(Form.HorzBar()->Max(), 0);
    Form.HorzBar()->SetPosition(1);
    // The bar's position counts from 0 within the part and is not a bar number: position 1 stands
    // for StartTaktNr + 2.
    EXPECT_EQ(Form.KeyGrid()->GetFirstBar(), Part().StartTaktNr + 2);
    EXPECT_EQ(Part().GetLoopEndBar(), Part().StartTaktNr + 2) << "the part remembers its first bar";
}

TEST_F(GridWindow, AfterADeleteTheNearestNoteIsMarked)
{
    Note(0, 48, 60);
    Note(96, 48, 62);
    Note(192, 48, 64);
    Load();
    // The key grid hands on its output port; the song window deletes.
    TOutDevice port("Synth", true, 0, 0);
    auto deleteNote = [&](int32_t start, uint8_t key) {
        TNoteMsgList notes;
        notes.push_back(std::make_unique<TNoteMsg>(key, 0, nullptr, 0, 48, start, 0, 100));
        Form.GridEditEvents(GridEditDelete, EditKindKeyGrid, &port, std::move(notes), &Part(), TrackNr);
    };
    // The neighbours at 0 and 192 are equally far from 96, so this also shows that the later note
    // wins over the earlier one.
    deleteNote(96, 62);
    EXPECT_EQ(Frame.Edits.back(), (std::pair<std::string, TSpans>{"delete", {{96, 144}}}));
    EXPECT_EQ(Form.FirstMarkedKey(), 64) << "the first note at or after the deleted one";
    EXPECT_EQ(Form.KeyGrid()->Marks().Count(), 1);
    EXPECT_EQ(Frame.Selections, 1);
    // Deleting the last note marks the one before it.
    deleteNote(192, 64);
    EXPECT_EQ(Form.FirstMarkedKey(), 60);
    // The Delete key goes the same way, without a port nothing is marked.
    Form.GridKeyDown(TFirstGridWindow::DeleteKeyCode);
    EXPECT_EQ(NotesOfKey(60), (TSpans{})) << "the marked note went";
    EXPECT_EQ(Form.KeyGrid()->Marks().Count(), 0);
}

// A code is masked with 0x7F before it is looked up: 29 | 0x80 is 157 and runs command 29. The
// cases build on each other, since the note raised to 61 by the first is the one the second
// lowers.
TEST_F(GridWindow, HotKeyCommandsCountOnlyTheirLowSevenBits)
{
    Note(0, 48, 60);
    Load();
    struct TCase {
        int Code;
        int From, To; // the key of the marked note before and after
    } cases[] = {
        {28, 60, 61},        // up
        {29 | 0x80, 61, 60}, // down, bit 7 set
        {40, 60, 60},        // not a command
    };
    for (const TCase &c : cases) {
        Form.SelectNoteAt(Part().PartStart, c.From);
        Form.ExecuteGridCommand(c.Code);
        EXPECT_EQ(Form.FirstMarkedKey(), c.To) << c.Code;
    }
    // 139 is 11 with bit 7: quantise the marked note.
    Form.SelectNoteAt(Part().PartStart, 60);
    // SelectNoteAt takes song ticks, TakeNoteOut ticks from the part's start. The marked note is
    // replaced by one at tick 5, off the grid, which then has to be marked afresh.
    TakeNoteOut(*Part().Notes, 0, 60);
    Note(5, 40, 60);
    Form.SelectNoteAt(Part().PartStart + 5, 60);
    // Drops what the moves above recorded, so that the single edit counted below is the
    // quantising.
    Frame.Edits.clear();
    Form.ExecuteGridCommand(139);
    ASSERT_EQ(Frame.Edits.size(), 1u);
    EXPECT_EQ(Frame.Edits[0].first, "replace");
    EXPECT_EQ(Frame.Edits[0].second.front().first, 0);
    EXPECT_NE(std::find(Frame.Calls.begin(), Frame.Calls.end(), "RebindControllerPane"), Frame.Calls.end());
}

TEST_F(GridWindow, QuantisingWithNothingMarkedSaysSoAndChangesNothing)
{
    Note(5, 40, 60);
    Load();
    // Makes each message text its own id, so the box can be checked by number in whatever language
    // the program runs.
    SetMessageTextSource([](int id, const QString &) { return QString::number(id); });
    const QString noNotes = QStringLiteral("12241");
    struct TCase {
        const char *Name;
        std::function<void()> Quantise;
    } cases[] = {
        {"quantise button", [&] { Form.QuantiseButton->OnClick(); }},
        {"swing quantise button", [&] { Form.SwingQuantiseButton->OnClick(); }},
        {"hot key", [&] { Form.ExecuteGridCommand(11); }},
    };
    for (const TCase &c : cases) {
        // The previous case ends with a marked note, and a mark left over would keep the message
        // from appearing.
        Form.KeyGrid()->ClearMarksAndRepaint(false);
        Frame.Edits.clear();
        TMessageAnswers answers;
        c.Quantise();
        EXPECT_EQ(answers.Texts, QStringList{noNotes}) << c.Name;
        EXPECT_TRUE(Frame.Edits.empty()) << c.Name;
        // With the note marked the same path quantises it and says nothing.
        Form.SelectNoteAt(Part().PartStart + 5, 60);
        c.Quantise();
        // The count still includes the message from the first call, so 1 means the second call
        // added none.
        EXPECT_EQ(answers.Count, 1) << c.Name;
        ASSERT_EQ(Frame.Edits.size(), 1u) << c.Name;
        EXPECT_EQ(Frame.Edits[0].second.front().first, 0) << c.Name;
        // Quantising moved the note from 5 to 0. It goes back off the grid for the next case.
        TakeNoteOut(*Part().Notes, 0, 60);
        Note(5, 40, 60);
    }
    // The text source was set through a free function and not through the fixture, so it has to be
    // taken off here.
    SetMessageTextSource({});
}

// The frame leaves the track's Condition alone, so the test sets it directly to choose what the
// buttons find.
TEST_F(GridWindow, MuteSpringsBackOnAClearTrackAndBoostSkipsAMutedOne)
{
    Load();
    Form.MuteBttn->click(); // the frame applies nothing: the track stays clear
    EXPECT_EQ(Frame.Commands, (std::vector<int>{2}));
    EXPECT_FALSE(Form.MuteBttn->Down());

    B.Song().Track(TrackNr)->Condition = NTC_SoloHide;
    Frame.Commands.clear();
    Form.BoostBttn->click();
    EXPECT_TRUE(Frame.Commands.empty());
    EXPECT_FALSE(Form.BoostBttn->Down());

    B.Song().Track(TrackNr)->Condition = 0;
    Form.BoostBttn->click();
    Form.BoostBttn->click();
    Form.SoloBttn->click();
    // The first boost click sends 6, the second 7, and solo sends 4.
    EXPECT_EQ(Frame.Commands, (std::vector<int>{6, 7, 4}));
}

TEST_F(GridWindow, WithStepInputOffOnlyKeysReachTheGrid)
{
    Load();
    const int32_t start = Part().PartStart;
    // A controller, pressure and pitch bend neither light a key nor hold a note.
    for (uint32_t m : {Message(0xB0, 64, 127), Message(0xD0, 60, 0), Message(0xE0, 0, 64), Message(0xF8, 0, 0)})
        Form.StepInput(m, start, false);
    EXPECT_TRUE(Form.KeyGrid()->StepNotes().empty());
    EXPECT_FALSE(Form.KeyStrip()->IsKeyLit(64));

    // The step-back key is a key like any other while step input is off.
    Form.StepInput(Message(0x90, 92, 100), start, false);
    EXPECT_TRUE(Form.KeyStrip()->IsKeyLit(92));
    ASSERT_EQ(Form.KeyGrid()->StepNotes().size(), 1u);
    EXPECT_EQ(Frame.Position, 0) << "the position stays";
    // Released at the tick it was pressed: nothing goes in.
    Form.StepInput(Message(0x90, 92, 0), start, false);
    EXPECT_FALSE(Form.KeyStrip()->IsKeyLit(92));
    EXPECT_TRUE(Form.KeyGrid()->StepNotes().empty());
    EXPECT_TRUE(Frame.Edits.empty());
}

// Six ticks come off only if something is left: held for 96 the note ends at 90 and held for 7 at
// 1, but held for 4 it keeps all 4. Each case has its own key, so NotesOfKey sees one note
// although all start at 0.
TEST_F(GridWindow, StepNotesEndSixTicksEarlyButNeverAtTheirStart)
{
    Load();
    const int32_t start = Part().PartStart;
    struct TCase {
        int Key;
        int32_t Held;
        int32_t End;
    } cases[] = {{60, 96, 90}, {62, 7, 1}, {64, 4, 4}, {65, 1, 1}};
    for (const TCase &c : cases) {
        Form.StepInput(Message(0x90, uint8_t(c.Key), 100), start, false);
        // Carries the held note along to the current tick, as playback would, before the release
        // arrives.
        Form.MoveStepNotesTo(start + c.Held);
        Form.StepInput(Message(0x80, uint8_t(c.Key), 0), start + c.Held, false);
        EXPECT_EQ(NotesOfKey(c.Key), (TSpans{{0, c.End}})) << c.Held;
    }
}

// With the last argument true, key 94 steps forward and key 92 back by one length quantum, and the
// new position reaches the frame through SetSongPosition.
TEST_F(GridWindow, StepForwardAndBackMoveThePositionWithinThePart)
{
    Load();
    const int32_t start = Part().PartStart;
    const int32_t quantum = Form.KeyGrid()->GetLengthQuantum();
    // With a quantum of 0 the position checks would hold even if nothing moved.
    ASSERT_GT(quantum, 0);
    Frame.Position = start + 96;
    Form.StepInput(Message(0x90, 94, 100), Frame.Position, true);
    EXPECT_EQ(Frame.Position, start + 96 + quantum);
    Form.StepInput(Message(0x90, 92, 100), Frame.Position, true);
    EXPECT_EQ(Frame.Position, start + 96);
    // Outside the part the position stays.
    Frame.Position = start;
    Form.StepInput(Message(0x90, 92, 100), Frame.Position, true);
    EXPECT_EQ(Frame.Position, start);
}

TEST_F(GridWindow, ReleasingTheStepKeysTellsTheKeyStrip)
{
    Load();
    const int32_t start = Part().PartStart;
    // Step input is off, so 92 and 94 are held like the other keys and the count reaches all 128.
    // The second press of 60 must not add a 129th.
    for (int key = 0; key < 128; ++key)
        Form.StepInput(Message(0x90, uint8_t(key), 100), start, false);
    Form.StepInput(Message(0x90, 60, 100), start, false);
    EXPECT_EQ(Form.KeyGrid()->StepNotes().size(), 128u) << "each key is held once";
    Form.ReleaseStepKeys();
    EXPECT_TRUE(Form.KeyGrid()->StepNotes().empty());
    EXPECT_FALSE(Form.KeyStrip()->IsKeyLit(60));
}

TEST_F(GridWindow, OtherSelectedPartsAreDrawnSilver)
{
    // The builder's Note names no track and writes to the one opened last, so this note must go in
    // before track 5 is opened.
    Note(0, 96, 57);
    B.Track(5, "Strings").Part(3, 4);
    B.Song().Track(5)->TrackType = NoteTrack;
    B.Note(B.BarTick(3) + 96, 192, 55);
    // Load collects the selected parts, so this one has to be marked beforehand.
    B.Song().Track(5)->PartList->Items(0)->Selected = true;
    Load();
    // Puts key 70 in the top row, which brings keys 57 and 55 into view 13 and 15 rows down.
    Form.KeyGrid()->SetVertOffset(127 - 70);
    Form.show();
    QImage image(Form.size(), QImage::Format_RGB32);
    Form.render(&image);
    const QString dir = QDir::temp().filePath(QStringLiteral("melvado-gridwin"));
    QDir().mkpath(dir);
    // The picture is left in the temporary folder for looking at; the checks read the image in
    // memory.
    image.save(dir + QStringLiteral("/key-mode.png"));
    const TMultiGrid *grid = Form.KeyGrid();
    const QPoint origin = grid->mapTo(&Form, QPoint(0, 0));
    // The image covers the whole form, so grid coordinates are shifted by the grid's origin. Three
    // pixels in from the left and the top land inside the note and not on its edge.
    auto colourAt = [&](int32_t tick, int key) {
        return image.pixelColor(origin +
                                QPoint(grid->XOfTick(Part().PartStart + tick) + 3, grid->RowTopOfKey(key) + 3));
    };
    // The notes do not overlap: 55 starts at tick 96 in the other part, where 57 of the current
    // part ends, so each sample meets one note.
    EXPECT_EQ(colourAt(96, 55), QColor(0xC0, 0xC0, 0xC0));
    EXPECT_EQ(colourAt(0, 57), QColor(Qt::black));
}

} // namespace

} // namespace t_multi_grid_form_test

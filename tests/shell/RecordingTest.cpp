// Recordings taken into the song: the main window on a loopback engine that
// runs on virtual time, so every injected message lands on an exact tick.
// Each take is one undo step; undo gives back the song as it was, byte for
// byte, and redo the song after the take.
#include "ShellTestEnv.h"

#include "../common/SongBuilder.h"
#include "../common/SongSnapshot.h"
#include "actions/PartActions.h"
#include "base/ProgramSettings.h"
#include "base/SettingIds.h"
#include "controls/TQORMessageDlg.h"
#include "engine/TEngineClock.h"
#include "engine/TLoopbackBackend.h"
#include "engine/TMidiEngine.h"
#include "fakes/TArrangementPlaceholder.h"
#include "shell/TMV.h"
#include "shell/TMidiSession.h"
#include "shell/TSongForm.h"
#include "shell/TTapeForm.h"
#include "fakes/TUsedTrackList.h"
#include "songfiles/SongFile.h"

#include <QApplication>
#include <QTimer>

#include <random>

namespace recording_test {

namespace {

constexpr int32_t Q = 96;
constexpr int32_t Bar = 4 * Q;
// At 120 beats a minute and 96 ticks a quarter one tick lasts 5208333.3 ns;
// a message sent a little later than the tick's start lands on it.
constexpr int64_t NsPerTick = 5'208'334;

struct TEvent {
    int32_t Tick;
    std::vector<uint8_t> Bytes;
};

// A song of 8 bars: track 2 holds a part over bars 1-4 with a note at bar 2.
struct TRecordRig : TStartedProgram {
    TVirtualClock* Clock = nullptr;
    TLoopbackBackend* Ports = nullptr;
    std::unique_ptr<TMV> Window;
    std::string Path;
    int Questions = 0;

    explicit TRecordRig(bool secondPart = true)
    {
        auto clock = std::make_unique<TVirtualClock>();
        Clock = clock.get();
        auto backend = TLoopbackBackend::CreateDefault();
        Ports = backend.get();
        Window = std::make_unique<TMV>(
            std::make_unique<TMidiSession>(std::make_unique<TMidiEngine>(std::move(backend), std::move(clock))));
        TSongBuilder b(Q, 8);
        if (secondPart)
            b.Track(2, "Piano").Part(1, 4).Note(Bar, Q, 60);
        b.Song().MasterTempo = 120;
        Path = DocumentsFolder + "recording.tsn";
        SaveSongFile(Path, b.Song());
        Window->OpenFile(QString::fromStdString(Path), 0, 0);
        S().SetView(vkTape, false);
        Engine().EngineSetInputPort(0);
    }
    ~TRecordRig() { Window.reset(); }
    TSongForm& S() { return *Window->SongWindow(); }
    TTapeSong& Song() { return *S().Song(); }
    TMidiEngine& Engine() { return Window->Session().Engine(); }
    TTrackHeader& Track(int nr) { return *Song().Track(nr); }
    // The key editor shows the part of the track.
    void ShowInKeyEditor(int trackNr, int part = 0)
    {
        Song().ViewState.LowerPanelKind = lpKeyEditor;
        Song().ViewState.CurrentTrack = trackNr;
        Song().ViewState.CurrentPart = Track(trackNr).PartList->Items(part);
    }
    // Records the events (ticks from the recording start) with Record,
    // stops and lets the window take them; answers a question with answer.
    void Record(int32_t startTick, const std::vector<TEvent>& events, int answer = mrMsgOk)
    {
        Engine().EngineRelocate(startTick, nullptr);
        Window->Transport().Record();
        ASSERT_TRUE(S().IsRecording());
        ASSERT_EQ(Song().ViewBlock.PlayStart, startTick);
        const int64_t origin = Clock->NowNs();
        for (const TEvent& e : events) {
            Clock->RunTo(origin + int64_t(e.Tick) * NsPerTick);
            ASSERT_TRUE(Ports->Inject(0, e.Bytes));
        }
        Clock->RunFor(NsPerTick);
        Window->Transport().Stop();
        // The stop posted the engine's notification: a question the take
        // asks shows in its handler, and this answer runs in its loop.
        QTimer::singleShot(0, [this, answer] {
            if (CurrentMessageDlg) {
                ++Questions;
                CurrentMessageDlg->done(answer);
            }
        });
        QApplication::processEvents();
        QApplication::processEvents();
        Window->Transport().PlayWaitElapsed();
    }
    // Undo gives back before, redo after; empty when both hold.
    std::string UndoRedo(const TSongSnapshot& before)
    {
        const TSongSnapshot after = SnapshotSong(Song());
        S().UndoRedo(true);
        std::string report = SnapshotDifference(before, SnapshotSong(Song()));

        S().UndoRedo(false);
        report += SnapshotDifference(after, SnapshotSong(Song()));
        return report;
    }
    int UndoSteps() { return Song().Undo->UndoList.Count(); }
    // The same for one track: the refresh after an undo brings the other
    // tracks' mixer values to the play position, which is no edit.
    std::string UndoRedoTrack(const TSongSnapshot& before, int trackNr)
    {
        const std::string name = "track " + std::to_string(trackNr);
        auto ofTrack = [&](const TSongSnapshot& s) {
            TSongSnapshot out;
            for (const TSongSnapshotSection& section : s.Sections)
                if (section.Name == name || section.Name.rfind(name + " ", 0) == 0)
                    out.Sections.push_back(section);
            return out;
        };
        const TSongSnapshot after = ofTrack(SnapshotSong(Song()));
        S().UndoRedo(true);
        std::string report = SnapshotDifference(ofTrack(before), ofTrack(SnapshotSong(Song())));
        S().UndoRedo(false);
        return report + SnapshotDifference(after, ofTrack(SnapshotSong(Song())));
    }
};

std::vector<uint8_t> On(uint8_t key, uint8_t velocity, uint8_t channel = 0)
{
    return {uint8_t(0x90 | channel), key, velocity};
}
std::vector<uint8_t> Off(uint8_t key, uint8_t velocity = 64, uint8_t channel = 0)
{
    return {uint8_t(0x80 | channel), key, velocity};
}
std::vector<uint8_t> Cc(uint8_t number, uint8_t value, uint8_t channel = 0)
{
    return {uint8_t(0xB0 | channel), number, value};
}

// "tick:status/key/velocity" of every message of the list.
std::vector<std::string> Events(const TMidiCounterColl& list)
{
    std::vector<std::string> out;
    for (const TMidiCounter& c : list)
        for (const TMidiMsg& m : c.Messages)
            out.push_back(std::to_string(c.Tick) + ":" + std::to_string(m.Status) + "/" + std::to_string(m.Data1) +
                          "/" + std::to_string(m.Data2));
    return out;
}

using Strings = std::vector<std::string>;

} // namespace

TEST(RecordingTest, AOneChannelTakeLandsUnchangedInTheKeyEditorsPartAsOneStep)
{
    TRecordRig rig;
    rig.ShowInKeyEditor(2);
    const uint8_t channel = rig.Track(2).MidiChannel;
    const TSongSnapshot before = SnapshotSong(rig.Song());
    // Recorded from bar 3 on channel 3: notes and a controller.
    rig.Record(
        2 * Bar,
        {{0, On(64, 80, 2)}, {10, Cc(1, 40, 2)}, {Q, Off(64, 64, 2)}, {Q, On(67, 70, 2)}, {2 * Q, Off(67, 0, 2)}});
    EXPECT_EQ(rig.Questions, 0); // nothing in the recorded range yet
    ASSERT_EQ(rig.UndoSteps(), 1);
    EXPECT_EQ(rig.Song().Undo->UndoList.Items(0)->DescriptionId, 13330);
    TPart& part = *rig.Track(2).PartList->Items(0);
    EXPECT_EQ(Events(*part.Notes), (Strings{"384:144/60/100", "480:128/60/0", "768:144/64/80", "864:144/67/70",
                                            "864:128/64/64", "960:128/67/0"}));
    EXPECT_EQ(Events(*part.Ctrls), (Strings{"778:178/1/40"}));
    EXPECT_EQ(rig.Track(2).MidiChannel, channel); // one channel: the track stays as it was
    EXPECT_EQ(rig.Track(1).PartList->Count(), 0);
    EXPECT_EQ(rig.UndoRedo(before), "");
}

TEST(RecordingTest, OverExistingNotesYesClearsExactlyTheRecordedRangeAndNoKeepsBoth)
{
    for (const int answer : {mrMsgOk, mrMsgNo, mrMsgCancelKey}) {
        SCOPED_TRACE(answer);
        TRecordRig rig;
        rig.ShowInKeyEditor(2);
        // A second note in bar 2 lies after the recorded range.
        TPart& part = *rig.Track(2).PartList->Items(0);
        part.Notes->InsertEvent(Bar + 3 * Q, 0x90, 72, 90);
        part.Notes->InsertEvent(Bar + 3 * Q + 10, 0x80, 72, 0);
        const TSongSnapshot before = SnapshotSong(rig.Song());
        rig.Record(Bar, {{Q / 2, On(62, 100)}, {Q, Off(62)}}, answer);
        EXPECT_EQ(rig.Questions, 1);
        const Strings notes = Events(*part.Notes);
        if (answer == mrMsgOk) // the note at 384 sounds into the range: its head stays
            EXPECT_EQ(notes, (Strings{"384:144/60/100", "431:128/60/0", "432:144/62/100", "480:128/62/64",
                                      "672:144/72/90", "682:128/72/0"}));
        else // No, Escape and the close box keep both
            EXPECT_EQ(notes, (Strings{"384:144/60/100", "432:144/62/100", "480:128/60/0", "480:128/62/64",
                                      "672:144/72/90", "682:128/72/0"}));
        EXPECT_EQ(rig.UndoSteps(), 1);
        EXPECT_EQ(rig.UndoRedo(before), "");
    }
}

TEST(RecordingTest, TwoChannelsOrTheVelocitySignatureSetTheTrackUpFromTheTake)
{
    struct Case {
        const char* Name;
        std::vector<TEvent> Take;
        Strings Notes, Ctrls;
        int Volume;
    };
    const Case cases[] = {
        {"two channels: all notes, channel 1's controllers",
         {{0, Cc(7, 90, 0)},
          {0, Cc(7, 30, 1)},
          {5, On(60, 80, 0)},
          {6, On(48, 70, 1)},
          {20, Off(60, 0, 0)},
          {30, Off(48, 0, 1)}},
         {"5:144/60/80", "6:144/48/70", "20:128/60/0", "30:128/48/0"},
         {"0:176/7/90"},
         90},
        {"velocity signature on channel 5: channel 1's controllers only",
         {{0, On(60, 95, 4)}, {8, Cc(7, 55, 0)}, {9, Cc(10, 20, 4)}, {24, Off(60, 10, 4)}},
         {"0:144/60/95", "24:128/60/10"},
         {"8:176/7/55"},
         55},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TRecordRig rig(false);
        rig.Track(3).Setup("T3", 2, 7, 0, 100, 0, nullptr, false);
        const TSongSnapshot before = SnapshotSong(rig.Song());
        rig.Record(0, c.Take);
        // No current part: a new part "Rec" on the first free track.
        TTrackHeader& track = rig.Track(1);
        ASSERT_EQ(track.PartList->Count(), 1);
        TPart& part = *track.PartList->Items(0);
        EXPECT_EQ(part.PartName, "Rec");
        EXPECT_EQ(Events(*part.Notes), c.Notes);
        EXPECT_EQ(Events(*part.Ctrls), c.Ctrls);
        EXPECT_EQ(track.MidiChannel, 0);
        EXPECT_EQ(track.HdrVolume, c.Volume);
        EXPECT_EQ(rig.UndoRedo(before), "");
    }
}

TEST(RecordingTest, LatencyMovesTheTakeEarlierButNeverBeforeTickZero)
{
    TRecordRig rig(false);
    ProgramSettings->SetBoolean(Setting::RecordLatencyOn.Id, true);
    ProgramSettings->SetInteger(Setting::RecordLatencyMs.Id, 50); // 9.6 ticks: 10
    const TSongSnapshot before = SnapshotSong(rig.Song());
    rig.Record(0, {{3, On(60, 80)}, {8, Cc(64, 127)}, {40, Off(60)}, {50, Cc(64, 0)}});
    TPart& part = *rig.Track(1).PartList->Items(0);
    EXPECT_EQ(part.PartStart, 0);
    EXPECT_EQ(Events(*part.Notes), (Strings{"0:144/60/80", "30:128/60/64"}));
    EXPECT_EQ(Events(*part.Ctrls), (Strings{"0:176/64/127", "40:176/64/0"}));
    EXPECT_EQ(rig.UndoRedo(before), "");
}

// The record track is listed only while it holds parts: the take that gives
// it one and its undo change the arrangement's rows, and undo and redo show it.
TEST(RecordingTest, UndoAndRedoOfATakeOnTheRecordTrackRefreshTheTrackList)
{
    TRecordRig rig(false);
    auto* arrangement = dynamic_cast<TArrangementPlaceholder*>(rig.S().TapeView()->Arrangement());
    ASSERT_NE(arrangement, nullptr);
    TUsedTrackList& list = *arrangement->TrackList();
    EXPECT_EQ(list.RowOfTrack(1), -1);
    rig.Record(0, {{0, On(60, 80)}, {Q, Off(60)}});
    ASSERT_EQ(rig.Track(1).PartList->Count(), 1);
    EXPECT_GE(list.RowOfTrack(1), 0);

    rig.S().UndoRedo(true);
    ASSERT_EQ(rig.Track(1).PartList->Count(), 0);
    EXPECT_EQ(list.RowOfTrack(1), -1) << "the row of the emptied record track stays after undo";
    rig.S().UndoRedo(false);
    ASSERT_EQ(rig.Track(1).PartList->Count(), 1);
    EXPECT_GE(list.RowOfTrack(1), 0) << "the row of the record track is missing after redo";
}

TEST(RecordingTest, ShortNotesQuantisingAndVoicesBySplitKey)
{
    struct Case {
        const char* Name;
        bool RemoveShort, Quantize;
        int TrackKind;
        Strings Notes;
    };
    // A 32nd is 12 ticks, a 64th 6: the 8-tick note is short, the 100-tick one not.
    const std::vector<TEvent> take{{1, On(50, 80)}, {9, Off(50)}, {50, On(70, 90)}, {150, Off(70)}};
    const Case cases[] = {
        {"as played", false, false, 2, {"1:144/50/80", "9:128/50/64", "50:144/70/90", "150:128/70/64"}},
        {"short notes removed", true, false, 2, {"50:144/70/90", "150:128/70/64"}},
        {"quantised to eighths", true, true, 2, {"48:144/70/90", "148:128/70/64"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TRecordRig rig(false);
        ProgramSettings->SetBoolean(Setting::RecordRemoveShortNotes.Id, c.RemoveShort);
        ProgramSettings->SetBoolean(Setting::RecordQuantize.Id, c.Quantize);
        const TSongSnapshot before = SnapshotSong(rig.Song());
        rig.Record(0, take);
        EXPECT_EQ(Events(*rig.Track(1).PartList->Items(0)->Notes), c.Notes);
        EXPECT_EQ(rig.UndoRedo(before), "");
    }
    // A split staff: voice 4 below the split key, voice 0 from it upward.
    TRecordRig rig(false);
    rig.Track(1).Setup("Split", 1, 0, 0, 100, 0, nullptr, false);
    rig.Track(1).TrackType = 1;
    rig.Track(1).SplitKey = 60;
    const TSongSnapshot before = SnapshotSong(rig.Song());
    rig.Record(0, take);
    ASSERT_EQ(rig.Track(1).PartList->Count(), 1);
    std::vector<int> voices;
    for (const TMidiCounter& c : *rig.Track(1).PartList->Items(0)->Notes)
        for (const TMidiMsg& m : c.Messages)
            if (m.EventKind() == 0x90)
                voices.push_back(m.GetVoice(0));
    EXPECT_EQ(voices, (std::vector<int>{4, 0}));
    EXPECT_EQ(rig.UndoRedo(before), "");
}

TEST(RecordingTest, APartEndingEarlyGrowsToTheBarOfTheLastEvent)
{
    TRecordRig rig;
    rig.ShowInKeyEditor(2);
    TPart& part = *rig.Track(2).PartList->Items(0);
    ASSERT_EQ(part.PartEnd, 4 * Bar - 1);
    const TSongSnapshot before = SnapshotSong(rig.Song());
    // Recorded in bar 4, a note ending in bar 6 (after the next bars' start).
    rig.Record(3 * Bar, {{0, On(60, 80)}, {2 * Bar + 10, Off(60)}});
    EXPECT_EQ(part.PartEnd, 6 * Bar - 1);
    EXPECT_EQ(part.TaktNum, 6);
    EXPECT_EQ(rig.UndoRedo(before), "");
}

TEST(RecordingTest, AnEmptyTakeLeavesOnlyTheClearedRecordTrackAsOneStep)
{
    TRecordRig rig;
    auto step = TUndoBasisObject::CreateStep(13280);
    DoNewPartInTrack(*step, rig.Song(), 0, "Take", 1, 1, 1, Bar - 1);
    const TSongSnapshot before = SnapshotSong(rig.Song());
    rig.Record(4 * Bar, {});
    EXPECT_EQ(rig.Track(1).PartList->Count(), 0);
    ASSERT_EQ(rig.UndoSteps(), 1);
    EXPECT_EQ(rig.UndoRedoTrack(before, 1), "");
    // Taken once: a late second notification finds nothing to take.
    rig.S().TakeRecording();
    EXPECT_EQ(rig.UndoSteps(), 1);
}

TEST(RecordingTest, WithEveryTrackTakenTheRecordTrackTakesTheRecording)
{
    TRecordRig rig;
    rig.Song().ViewState.CurrentTrack = 2;
    // Tracks 2-64 hold a part over the recorded bar; track 1 is the record track.
    auto step = TUndoBasisObject::CreateStep(13280);
    DoNewPartInTrack(*step, rig.Song(), 4 * Bar, "Full", 4, 4, 2, 8 * Bar - 1);
    for (int nr = 3; nr <= 64; ++nr)
        DoNewPartInTrack(*step, rig.Song(), 0, "Full", 8, 0, nr, 8 * Bar - 1);
    const TSongSnapshot before = SnapshotSong(rig.Song());
    rig.Record(4 * Bar, {{0, On(60, 80)}, {Q, Off(60)}});
    ASSERT_EQ(rig.Track(1).PartList->Count(), 1);
    EXPECT_EQ(rig.Track(1).PartList->Items(0)->PartStart, 4 * Bar);
    EXPECT_EQ(Events(*rig.Track(1).PartList->Items(0)->Notes), (Strings{"0:144/60/80", "96:128/60/64"}));
    EXPECT_EQ(rig.UndoRedoTrack(before, 1), "");
}

TEST(RecordingTest, RandomTakesNeverCrashAndUndoGivesTheSongBack)
{
    std::mt19937 random(50);
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        TRecordRig rig;
        if (round % 2)
            rig.ShowInKeyEditor(2);
        std::vector<TEvent> take;
        const int count = int(random() % 40);
        int32_t tick = 0;
        for (int i = 0; i < count; ++i) {
            tick += int32_t(random() % 60);
            const uint8_t channel = uint8_t(random() % 3);
            const uint8_t key = uint8_t(40 + random() % 30);
            switch (random() % 4) {
            case 0: take.push_back({tick, On(key, uint8_t(random() % 128), channel)}); break;
            case 1: take.push_back({tick, Off(key, uint8_t(random() % 128), channel)}); break; // maybe never on
            case 2: take.push_back({tick, Cc(uint8_t(random() % 120), uint8_t(random() % 128), channel)}); break;
            default: take.push_back({tick, {uint8_t(0xE0 | channel), uint8_t(random() % 128), 64}}); break;
            }
        }
        const TSongSnapshot before = SnapshotSong(rig.Song());
        rig.Record(int32_t(random() % 4) * Bar, take, random() % 2 ? mrMsgOk : mrMsgNo);
        EXPECT_LE(rig.UndoSteps(), 1);
        for (int nr = 1; nr <= 64; ++nr)
            for (const auto& part : *rig.Track(nr).PartList) {
                EXPECT_GE(part->Notes->Empty() ? 0 : part->Notes->FirstTick(), 0);
                EXPECT_GE(part->Ctrls->Empty() ? 0 : part->Ctrls->FirstTick(), 0);
            }
        if (rig.UndoSteps() == 1)
            EXPECT_EQ(rig.UndoRedo(before), "");
        else
            EXPECT_EQ(SnapshotDifference(before, SnapshotSong(rig.Song())), "");
    }
}

} // namespace recording_test

// Recording as a user does it: a saved song opened in the tape view, the
// Record button pressed, four bars played into the loopback input port,
// Stop; the take is one undo step that Undo and Redo take back and forth,
// seen in the song and on the screen (the track list and the undo button).
#include "GuiDriver.h"

#include "../common/SongBuilder.h"
#include "base/LanguageTexts.h"
#include "controls/C2_PushButtons.h"
#include "engine/TLoopbackBackend.h"
#include "engine/TMidiEngine.h"
#include "sequencer/TSequenzerForm.h"
#include "sequencer/TTrackRoll.h"
#include "shell/TMV.h"
#include "shell/TMidiSession.h"
#include "shell/TSongForm.h"
#include "shell/TTapeForm.h"
#include "song/TTapeSong.h"
#include "songfiles/SongFile.h"

namespace recording_gui_test {

namespace {

constexpr int32_t Quarter = 96;
constexpr int32_t BarTicks = 4 * Quarter;
constexpr int RecordedBars = 4;

// A fast song (a bar a second) whose only part lies in bars 9-12.
QString WriteSong(const QString& path)
{
    TSongBuilder b(Quarter, 16);
    b.Track(2, "Piano").Part(9, 4).Note(8 * BarTicks, Quarter, 60);
    b.Song().MasterTempo = 240;
    b.Song().SongName = path.toStdString();
    SaveSongFile(path.toStdString(), b.Song());
    return path;
}

// The part the recording made, with its track; none before.
TPart* RecordedPart(TSongForm* song, int* trackNr = nullptr)
{
    for (int nr = 1; nr <= 64; ++nr)
        for (const auto& part : *song->Song()->Track(nr)->PartList)
            if (part->PartName == "Rec") {
                if (trackNr)
                    *trackNr = nr;
                return part.get();
            }
    return nullptr;
}

int NoteOns(const TPart& part)
{
    int n = 0;
    for (const TMidiCounter& c : *part.Notes)
        for (const TMidiMsg& m : c.Messages)
            n += m.EventKind() == 0x90 ? 1 : 0;
    return n;
}

TTrackRoll* TrackList(TSongForm* song)
{
    auto* a = song->TapeView() ? dynamic_cast<TSequenzerForm*>(song->TapeView()->Arrangement()) : nullptr;
    return a ? a->TrackRoll() : nullptr;
}

} // namespace

TEST_F(TGuiTest, FourBarsRecordedOnTheLoopbackPortUndoneAndRedone)
{
    const QString path = WriteSong(UserFile(QStringLiteral("Take.tsn")));
    OpenWithFileMenu(path);
    TSongForm* song = WaitForWidget<TSongForm>();
    ASSERT_NE(song, nullptr);
    Trigger(QStringLiteral("ShowTapeBttn"));
    ASSERT_TRUE(WaitFor([&] { return song->TapeView() != nullptr; }));
    ASSERT_EQ(RecordedPart(song), nullptr);
    TMidiEngine& engine = Window().Session().Engine();

    // A quarter note on every beat of four bars, played as the song runs.
    Trigger(QStringLiteral("RecordBttn"));
    ASSERT_TRUE(WaitFor([&] { return engine.EngineIsRecording(); }));
    for (int beat = 0; beat < RecordedBars * 4; ++beat) {
        const int32_t tick = beat * Quarter;
        ASSERT_TRUE(WaitFor([&] { return engine.EngineGetPosition() >= tick + 4; }));
        ASSERT_TRUE(Ports().Inject(0, {0x90, uint8_t(60 + beat % 12), 100}));
        ASSERT_TRUE(WaitFor([&] { return engine.EngineGetPosition() >= tick + Quarter / 2; }));
        ASSERT_TRUE(Ports().Inject(0, {0x80, uint8_t(60 + beat % 12), 64}));
    }
    Trigger(QStringLiteral("StopBttn"));
    ASSERT_TRUE(WaitFor([&] { return RecordedPart(song) != nullptr; }));

    int trackNr = -1;
    TPart* part = RecordedPart(song, &trackNr);
    EXPECT_EQ(part->PartStart, 0);
    EXPECT_EQ(part->TaktNum, RecordedBars);
    EXPECT_EQ(NoteOns(*part), RecordedBars * 4);
    EXPECT_EQ(song->Song()->Undo->UndoList.Count(), 1);
    // On the screen: the undo button names the take, the track is listed.
    const QString take = QString::fromStdString(GetLangText(13330, "Record"));
    EXPECT_TRUE(WaitFor([&] { return Window().Button(tbUndo)->isEnabled(); }));
    EXPECT_TRUE(Window().Button(tbUndo)->toolTip().contains(take)) << Window().Button(tbUndo)->toolTip().toStdString();
    ASSERT_NE(TrackList(song), nullptr);
    EXPECT_TRUE(WaitFor([&] { return TrackList(song)->ListsTrack(trackNr); })) << trackNr;
    EXPECT_FALSE(SaveScreenshot(QStringLiteral("RecordedTake")).isEmpty());

    Trigger(QStringLiteral("UndoBttn"));
    ASSERT_TRUE(WaitFor([&] { return RecordedPart(song) == nullptr; }));
    EXPECT_TRUE(Window().Button(tbRedo)->isEnabled());
    // The track the take set up leaves the list again, on the screen too.
    EXPECT_FALSE(TrackList(song)->ListsTrack(trackNr)) << trackNr;
    EXPECT_TRUE(TrackList(song)->NameText(trackNr).isEmpty()) << trackNr;

    Trigger(QStringLiteral("RedoBttn"));
    ASSERT_TRUE(WaitFor([&] { return RecordedPart(song) != nullptr; }));
    EXPECT_EQ(NoteOns(*RecordedPart(song)), RecordedBars * 4);
    EXPECT_TRUE(WaitFor([&] { return TrackList(song)->ListsTrack(trackNr); })) << trackNr;
    EXPECT_EQ(song->Song()->Undo->UndoList.Count(), 1);
}

} // namespace recording_gui_test

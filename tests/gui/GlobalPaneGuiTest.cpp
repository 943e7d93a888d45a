// The global pane as a user meets it: a song with lyrics and chords in the
// tape view, the lower panel switched to the pane with the arrangement's
// button, track 2's volume fader dragged in the mixer (the volume changes
// and is one undo step, taken back with Edit > Undo), a tempo line drawn
// and taken back, the chords transposed up, the karaoke view following the
// song as it plays, and its text window saving the words.
#include "GuiDriver.h"
#include "TapeViewSteps.h"

#include "FixtureNames.h"
#include "devices/TInstrLib.h"
#include "sequencer/MixerGeometry.h"
#include "sequencer/TCtrlRoll.h"
#include "shell/TMV.h"
#include "shell/TMidiSession.h"
#include "engine/TMidiEngine.h"
#include "song/TGlobalCtrlColl.h"
#include "sequencer/TGlobalCtrlForm.h"
#include "sequencer/TGlobalCtrlKaraokeTXT.h"
#include "sequencer/TSequenzerForm.h"
#include "shell/TSongForm.h"
#include "shell/TTapeForm.h"
#include "song/TStrCounterColl.h"
#include "song/TTapeSong.h"
#include "song/TTrackHeader.h"

#include "controls/C2_PushButtons.h"

#include <QAbstractButton>
#include <QFile>
#include <QPlainTextEdit>

namespace global_pane_gui_test {

using namespace fixtures;

namespace {

TGlobalCtrlForm* Pane(TSongForm* song)
{
    return Tape(song) ? dynamic_cast<TGlobalCtrlForm*>(Tape(song)->GlobalPane()) : nullptr;
}

std::vector<std::pair<int32_t, int>> Tempos(TTapeSong& song)
{
    std::vector<std::pair<int32_t, int>> out;
    for (TMidiCounter& e : *song.GlobalCtrlColl)
        for (TMidiMsg& m : e.Messages)
            out.emplace_back(e.Tick, m.Flags);
    return out;
}

} // namespace

TEST_F(TGuiTest, GlobalPaneMixerAndKaraoke)
{
    OpenWithFileMenu(QString::fromStdString(FixturePath(LayoutsTsn)));
    TSongForm* song = WaitForWidget<TSongForm>();
    ASSERT_NE(song, nullptr);
    Trigger(QStringLiteral("ShowTapeBttn"));
    ASSERT_TRUE(WaitFor([&] { return Tape(song) && Tape(song)->Arrangement(); }));
    auto* arrangement = dynamic_cast<TSequenzerForm*>(Tape(song)->Arrangement());
    ASSERT_NE(arrangement, nullptr);
    if (!arrangement->ShowCtrlBttn->isVisible())
        ClickButton(arrangement->OpenSplitBtn);
    ClickButton(arrangement->ShowCtrlBttn);
    ASSERT_TRUE(WaitFor([&] { return Pane(song) != nullptr; }));
    TGlobalCtrlForm* pane = Pane(song);
    if (!pane->Mixer())
        ClickButton(pane->MixerBttn);
    ASSERT_TRUE(WaitFor([&] { return pane->Mixer() && pane->Mixer()->isVisible(); }));
    TMixerWin* mixer = pane->Mixer();

    // Track 2's volume fader, dragged up to the top.
    TTapeSong& s = *Tape(song)->Song();
    TTrackHeader& track = *s.Track(2);
    ASSERT_FALSE(track.IsUnusedSlot());
    const int before = track.CurrentVolume;
    const QRect fader = mixer->ZoneRect(2 - mixer->FirstTrackOffset(), Mixer::zFader);
    const int target = before == 127 ? 60 : 127;
    const int y = target == 127 ? fader.top() + 2 : mixer->height() - 32 - 19;
    DragMouse(mixer, QPoint(fader.center().x(), mixer->height() - 32 - int(before / 3.175) - 1),
              QPoint(fader.center().x(), y));
    EXPECT_EQ(track.CurrentVolume, Mixer::FaderValueAt(mixer->height(), y));
    EXPECT_NE(track.CurrentVolume, before);
    EXPECT_TRUE(s.Modified);
    SaveScreenshot(QStringLiteral("global_pane_mixer"));

    // One step takes it back.
    Trigger(QStringLiteral("UndoMenu"));
    ASSERT_TRUE(WaitFor([&] { return Pane(song) && Pane(song)->Mixer(); }));
    EXPECT_EQ(s.Track(2)->GetVolumeAtTick(*DeviceLibrary(), 0), before);

    // A tempo line drawn in the tempo view, taken back with Edit > Undo.
    ClickButton(Pane(song)->TempoBttn);
    pane = Pane(song);
    ASSERT_TRUE(WaitFor([&] { return pane->TempoLane() && pane->TempoLane()->isVisible(); }));
    const std::vector<std::pair<int32_t, int>> temposBefore = Tempos(s);
    TCtrlRoll* lane = pane->TempoLane();
    DragMouse(lane, QPoint(20, lane->height() / 2), QPoint(80, lane->height() / 2));
    ASSERT_NE(Tempos(s), temposBefore);
    SaveScreenshot(QStringLiteral("global_pane_tempo"));
    Trigger(QStringLiteral("UndoMenu"));
    EXPECT_EQ(Tempos(s), temposBefore);

    // The chord view transposes its copy up a step; the chords stay.
    ClickButton(Pane(song)->ChordsBttn);
    pane = Pane(song);
    ASSERT_TRUE(WaitFor([&] { return pane->TextWin->isVisible(); }));
    const QString chords = pane->TextWin->toPlainText();
    const std::string firstChord = s.ChordList->Count() ? (*s.ChordList)[0]->Text : std::string();
    ClickButton(pane->UpTransposeBttn);
    EXPECT_NE(pane->TextWin->toPlainText(), chords);
    EXPECT_TRUE(pane->ChordsBttn->text().endsWith(QStringLiteral(" 1")));
    EXPECT_EQ(s.ChordList->Count() ? (*s.ChordList)[0]->Text : std::string(), firstChord);
    ClickButton(pane->DownTransposeBttn);

    // The karaoke view follows the song as it plays.
    ClickButton(Pane(song)->KaraokeBttn);
    pane = Pane(song);
    ASSERT_TRUE(WaitFor([&] { return pane->TextWin->isVisible(); }));
    ASSERT_GT(s.KaraokeList->Count(), 0);
    EXPECT_FALSE(pane->TextWin->toPlainText().isEmpty());
    Trigger(QStringLiteral("PlayBttn"));
    ASSERT_TRUE(WaitFor([&] { return pane->TextWin->textCursor().hasSelection(); }));
    Trigger(QStringLiteral("StopBttn"));
    ASSERT_TRUE(WaitFor([&] { return !Window().Session().Engine().EngineIsPlaying(); }));

    // Its window lays the words out as text and saves them.
    ClickButton(pane->SaveTextBttn);
    ASSERT_TRUE(WaitFor([&] { return GlobalCtrlKaraokeTXT && GlobalCtrlKaraokeTXT->isVisible(); }));
    EXPECT_TRUE(GlobalCtrlKaraokeTXT->TextMemo->toPlainText().startsWith(QStringLiteral("layouts\n\n")));
    SaveScreenshot(QStringLiteral("global_pane_karaoke"));
    const QString saved = UserFile(QStringLiteral("words.txt"));
    AnswerNextDialog(ChooseFile(saved));
    ClickButton(GlobalCtrlKaraokeTXT->SaveTxtBtn);
    QFile file(saved);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QFile golden(QStringLiteral(MV_TEST_DIR "/golden/layouts_karaoke.txt"));
    if (qEnvironmentVariableIsSet("MV_WRITE_GOLDEN")) {
        ASSERT_TRUE(golden.open(QIODevice::WriteOnly));
        golden.write(bytes);
    } else {
        ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
        EXPECT_EQ(bytes.toStdString(), golden.readAll().toStdString());
    }
    ClickButton(GlobalCtrlKaraokeTXT->CloseBtn);
    ASSERT_TRUE(WaitFor([&] { return GlobalCtrlKaraokeTXT == nullptr; }));
}

// A tempo line drawn in the tempo view of a song just opened is by itself a
// change of the song: closing it asks whether to save.
TEST_F(TGuiTest, ATempoDrawnInTheTempoViewAsksToSave)
{
    OpenWithFileMenu(QString::fromStdString(FixturePath(LayoutsTsn)));
    TSongForm* song = WaitForWidget<TSongForm>();
    ASSERT_NE(song, nullptr);
    Trigger(QStringLiteral("ShowTapeBttn"));
    ASSERT_TRUE(WaitFor([&] { return Tape(song) && Tape(song)->Arrangement(); }));
    auto* arrangement = dynamic_cast<TSequenzerForm*>(Tape(song)->Arrangement());
    ASSERT_NE(arrangement, nullptr);
    if (!arrangement->ShowCtrlBttn->isVisible())
        ClickButton(arrangement->OpenSplitBtn);
    ClickButton(arrangement->ShowCtrlBttn);
    ASSERT_TRUE(WaitFor([&] { return Pane(song) != nullptr; }));
    ClickButton(Pane(song)->TempoBttn);
    TGlobalCtrlForm* pane = Pane(song);
    ASSERT_TRUE(WaitFor([&] { return pane->TempoLane() && pane->TempoLane()->isVisible(); }));
    TTapeSong& s = *Tape(song)->Song();
    ASSERT_FALSE(s.Modified);
    const std::vector<std::pair<int32_t, int>> temposBefore = Tempos(s);
    TCtrlRoll* lane = pane->TempoLane();
    DragMouse(lane, QPoint(20, lane->height() / 3), QPoint(80, lane->height() / 3));
    ASSERT_NE(Tempos(s), temposBefore);
    EXPECT_TRUE(s.Modified);
    QString question;
    AnswerNextDialog(ReadDialog(&question, PressNo()));
    Trigger(QStringLiteral("Songschliessen"));
    EXPECT_TRUE(WaitFor([&] { return SongWindow() == nullptr; }));
    EXPECT_FALSE(question.isEmpty()) << "the close asked whether to save";
}

} // namespace global_pane_gui_test

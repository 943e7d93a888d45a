// The tape view as a user meets it: a saved song switched to the tape view
// from the View menu and the toolbar, its event list and lower panel
// opened, closed and switched by the arrangement's buttons, both splitters
// dragged, tracks muted and soloed from the track list while the song
// plays, an instrument changed in the track settings dialog, and the same
// layout found when the song is opened again.
#include "GuiDriver.h"
#include "TapeViewSteps.h"

#include "../common/SongBuilder.h"
#include "controls/C2_PushButtons.h"
#include "devices/ui/TOwnerDrawList.h"
#include "devices/ui/TPrgChgWahlDlg.h"
#include "engine/TLoopbackBackend.h"
#include "engine/TMidiEngine.h"
#include "engine/TrackConditions.h"
#include "sequencer/TSeqTrackToolDlg.h"
#include "sequencer/TSequenzerForm.h"
#include "sequencer/TTrackRoll.h"
#include "shell/TMV.h"
#include "shell/TMidiSession.h"
#include "shell/TSongForm.h"
#include "shell/TTapeForm.h"
#include "shell/TTrackDialog.h"
#include "song/TTapeSong.h"
#include "songfiles/SongFile.h"

#include <QCursor>
#include <QAction>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTreeWidget>

#include <map>

namespace tape_view_test {

namespace {

// Four tracks on channels 1-4, notes on every eighth for 32 bars.
QString WriteSong(const QString& path)
{
    TSongBuilder b(96, 32);
    const char* names[] = {"Melody", "Bass", "Piano", "Strings"};
    for (int i = 0; i < 4; ++i) {
        b.Track(2 + i, names[i]);
        b.Song().Track(2 + i)->MidiChannel = uint8_t(i);
        for (int n = 0; n < 32 * 8; ++n)
            b.Note(n * 48, 40, uint8_t(60 + i * 3 + n % 4));
    }
    b.Song().SongName = path.toStdString();
    SaveSongFile(path.toStdString(), b.Song());
    return path;
}

// Clicks a button of the track's row in the track list.
constexpr int SoloX = TTrackRoll::SoloLeft + 5;
constexpr int MuteX = TTrackRoll::MuteLeft + 5;
constexpr int BoostX = TTrackRoll::BoostLeft + 5;

// Channel -> the last volume (controller 7) sent since the last call.
std::map<int, int> VolumesSent(TLoopbackBackend& ports)
{
    std::map<int, int> out;
    for (const TLoopbackSent& s : ports.TakeSent())
        if (s.Bytes.size() == 3 && (s.Bytes[0] & 0xF0) == 0xB0 && s.Bytes[1] == 7)
            out[s.Bytes[0] & 0x0F] = s.Bytes[2];
    return out;
}

// Note-ons sent on a channel since the last call.
int NoteOnsOn(TLoopbackBackend& ports, int channel)
{
    int n = 0;
    for (const TLoopbackSent& s : ports.TakeSent())
        if (s.Bytes.size() == 3 && s.Bytes[0] == (0x90 | channel) && s.Bytes[2] > 0)
            ++n;
    return n;
}

} // namespace

TEST_F(TGuiTest, TapeViewPanelsTrackCommandsAndTheTrackDialog)
{
    const QString path = WriteSong(UserFile(QStringLiteral("Four.tsn")));
    OpenWithFileMenu(path);
    TSongForm* song = WaitForWidget<TSongForm>();
    ASSERT_NE(song, nullptr);
    Trigger(QStringLiteral("SequenzerMenu"));
    ASSERT_TRUE(WaitFor([&] { return Arrangement(song) != nullptr; }));
    Trigger(QStringLiteral("ShowScoreButton"));
    ASSERT_TRUE(WaitFor([&] { return Tape(song) == nullptr; }));
    Trigger(QStringLiteral("ShowTapeBttn"));
    ASSERT_TRUE(WaitFor([&] { return Arrangement(song) != nullptr; }));
    TTapeForm* tape = Tape(song);
    TSequenzerForm* a = Arrangement(song);

    // The event list and the lower panel as the arrangement's buttons say.
    if (!tape->EventList())
        ClickButton(a->OpenEventBtn);
    ASSERT_NE(tape->EventList(), nullptr);
    ClickButton(a->CloseEventBtn);
    EXPECT_EQ(tape->EventList(), nullptr);
    ClickButton(a->OpenEventBtn);
    EXPECT_NE(tape->EventList(), nullptr);
    ClickButton(a->ShowCtrlBttn);
    EXPECT_EQ(tape->LowerWindow(), TLowerWindow::GlobalPane);
    ClickButton(a->ShowBandBttn);
    EXPECT_EQ(tape->LowerWindow(), TLowerWindow::BandForm);
    ClickButton(a->CloseSplitBtn);
    EXPECT_EQ(tape->LowerWindow(), TLowerWindow::None);
    ClickButton(a->ShowGridBttn);
    EXPECT_EQ(tape->LowerWindow(), TLowerWindow::KeyEditor);

    // Both splitters follow the mouse.
    QWidget* splitter = tape->SplitterPanel();
    const int height = tape->PanelSizes().KeyEditorHeight;
    // The splitter follows the mouse step by step: about 60 pixels up.
    DragMouse(splitter, QPoint(20, 1), QPoint(20, -60));
    EXPECT_NEAR(tape->PanelSizes().KeyEditorHeight, height + 60, 3);
    QWidget* listSplitter = tape->SplitterPanelEventList();
    const int width = tape->PanelSizes().EventListWidth;
    DragMouse(listSplitter, QPoint(1, 30), QPoint(-39, 30));
    EXPECT_NEAR(tape->PanelSizes().EventListWidth, width + 40, 3);
    EXPECT_FALSE(SaveScreenshot(QStringLiteral("TapeView")).isEmpty());

    // Muted while it plays, the melody's notes stop; solo the bass.
    Ports().TakeSent();
    Trigger(QStringLiteral("PlayBttn"));
    ASSERT_TRUE(WaitFor([&] { return Window().Session().Engine().EngineIsPlaying(); }));
    ASSERT_TRUE(WaitFor([&] { return NoteOnsOn(Ports(), 0) > 0; }));
    ClickTrackRow(song, 2, MuteX);
    EXPECT_TRUE(song->Song()->Track(2)->Condition & NTC_SoloHide);
    Ports().TakeSent();
    ASSERT_TRUE(WaitFor([&] { return NoteOnsOn(Ports(), 1) > 0; })) << "the others play on";
    EXPECT_EQ(NoteOnsOn(Ports(), 0), 0);
    ClickTrackRow(song, 3, SoloX);
    EXPECT_EQ(song->Song()->SoloTrack, 3);
    Ports().TakeSent();
    ASSERT_TRUE(WaitFor([&] { return NoteOnsOn(Ports(), 1) > 0; }));
    EXPECT_EQ(NoteOnsOn(Ports(), 2), 0);
    ClickTrackRow(song, 3, SoloX);
    EXPECT_EQ(song->Song()->SoloTrack, -1);

    // Boost the piano: the others are heard at half their volume (100 is
    // the start volume of every track) until the boost is taken back.
    Ports().TakeSent();
    ClickTrackRow(song, 4, BoostX);
    EXPECT_TRUE(song->Song()->Track(4)->Condition & NTC_BoostTrack);
    EXPECT_EQ(VolumesSent(Ports()), (std::map<int, int>{{0, 50}, {1, 50}, {2, 100}, {3, 50}}));
    ClickTrackRow(song, 4, BoostX);
    EXPECT_FALSE(song->Song()->Track(4)->Condition & NTC_BoostTrack);
    EXPECT_EQ(VolumesSent(Ports()), (std::map<int, int>{{0, 100}, {1, 100}, {2, 100}, {3, 100}}));
    Trigger(QStringLiteral("StopBttn"));
    ASSERT_TRUE(WaitFor([&] { return !Window().Session().Engine().EngineIsPlaying(); }));

    // A drum set for the strings in the track dialog, as one undo step.
    // The dialog opens at the mouse: its left edge at the pointer, its
    // middle at the pointer's height.
    const QPoint pointer(300, 420);
    AnswerNextDialog([pointer](QWidget* dialog) {
        auto* d = qobject_cast<TTrackDialog*>(dialog);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->frameGeometry().left(), pointer.x());
        EXPECT_NEAR(d->frameGeometry().center().y(), pointer.y(), 1);
        AnswerNextDialog([](QWidget* chooser) {
            auto* c = qobject_cast<TPrgChgWahlDlg*>(chooser);
            ASSERT_NE(c, nullptr);
            c->DrumButtonClick();
            PressOk()(chooser);
        });
        ClickButton(d->BitBtn1);
        EXPECT_EQ(d->ClefButton(), 9);
        PressOk()(dialog);
    });
    // The track palette's properties button, opened by a right click on the name.
    ClickTrackRow(song, 5, TTrackRoll::NameLeft + 4, Qt::RightButton);
    ASSERT_TRUE(WaitFor([&] { return a->TrackTool() != nullptr && a->TrackTool()->isVisible(); }));
    QCursor::setPos(pointer);
    ASSERT_TRUE(WaitFor([&] { return QCursor::pos() == pointer; }));
    ClickButton(a->TrackTool()->TTool_TrackBttn);
    ASSERT_TRUE(WaitFor([&] { return song->Song()->Track(5)->KeyTyp == 8; }));
    EXPECT_EQ(song->Song()->Track(5)->TrackType, 1);
    EXPECT_EQ(song->Song()->Undo->UndoList.Count(), 1);

    // Saved and opened again: the same panels and sizes.
    const TTapePanelSizes sizes = tape->PanelSizes();
    Trigger(QStringLiteral("SaveMenu"));
    Trigger(QStringLiteral("Songschliessen"));
    ASSERT_TRUE(WaitFor([&] { return SongWindow() == nullptr; }));
    RestartProgram();
    OpenRecentFile(1);
    song = WaitForWidget<TSongForm>();
    ASSERT_NE(song, nullptr);
    ASSERT_TRUE(WaitFor([&] { return Tape(song) != nullptr; })) << "the song opens in the tape view";
    tape = Tape(song);
    EXPECT_NE(tape->EventList(), nullptr);
    EXPECT_EQ(tape->LowerWindow(), TLowerWindow::KeyEditor);
    EXPECT_EQ(tape->PanelSizes().KeyEditorHeight, sizes.KeyEditorHeight);
    EXPECT_EQ(tape->PanelSizes().EventListWidth, sizes.EventListWidth);
    EXPECT_EQ(song->Song()->Track(5)->TrackType, 1);
    EXPECT_EQ(song->Song()->Track(5)->Instrument->InstrName, "");
}

} // namespace tape_view_test

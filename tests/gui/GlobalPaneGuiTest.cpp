// The global pane as a user meets it: a song with lyrics and chords in the
// tape view, the lower panel switched to the pane with the arrangement's
// button, track 2's volume fader dragged in the mixer (the volume changes
// and is one undo step, taken back with Edit > Undo), the karaoke view and
// its text window.
#include "GuiDriver.h"

#include "FixtureNames.h"
#include "devices/TInstrLib.h"
#include "sequencer/MixerGeometry.h"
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
#include <QPlainTextEdit>

using namespace fixtures;

namespace {

TTapeForm* Tape(TSongForm* song) { return song ? song->TapeView() : nullptr; }

TGlobalCtrlForm* Pane(TSongForm* song)
{
    return Tape(song) ? dynamic_cast<TGlobalCtrlForm*>(Tape(song)->GlobalPane()) : nullptr;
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

    // The karaoke view shows the words; its window lays them out as text.
    ClickButton(Pane(song)->KaraokeBttn);
    pane = Pane(song);
    ASSERT_TRUE(WaitFor([&] { return pane->TextWin->isVisible(); }));
    EXPECT_EQ(pane->TextWin->toPlainText().isEmpty(), s.KaraokeList->Count() == 0);
    ClickButton(pane->SaveTextBttn);
    ASSERT_TRUE(WaitFor([&] { return GlobalCtrlKaraokeTXT && GlobalCtrlKaraokeTXT->isVisible(); }));
    EXPECT_TRUE(GlobalCtrlKaraokeTXT->TextMemo->toPlainText().startsWith(QString::fromStdString(s.SongName)));
    SaveScreenshot(QStringLiteral("global_pane_karaoke"));
    ClickButton(GlobalCtrlKaraokeTXT->CloseBtn);
    ASSERT_TRUE(WaitFor([&] { return GlobalCtrlKaraokeTXT == nullptr; }));
}

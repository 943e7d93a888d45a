// The style maker's preview control: Play, Stop, Continue, the preview's
// messages, the LEDs and the tempo.

#include "styles/ui/TStyleMakerDlg.h"

#include "base/TextHelpers.h"
#include "controls/qor_scl.h"
#include "engine/TMidiEngine.h"
#include "sequencer/TEditorForm.h"
#include "song/TTaktArtListe.h"
#include "song/TTapeSong.h"
#include "song/TTrackHeader.h"
#include "styles/ui/TPreviewPoster.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

namespace {

constexpr int LedRise = 117;
constexpr uint8_t ControlChange = 0xB0;
constexpr uint8_t AllNotesOffController = 123;

} // namespace

void TStyleMakerDlg::Play()
{
    if (FPlaying || !FModel.EditedPattern())
        return;
    // The working song's tracks are set up from the grid's pattern choice before the preview gets
    // its setup and starts.
    FModel.SetupPreviewTracks(FEditor->GetPatternChoice());
    TPreviewSetup setup =
        FModel.PreviewSetup(ActChordBox->currentIndex(), NextChordBox->currentIndex(), NextChordDelta->currentIndex(),
                            ChordHarmoniseBttn->isChecked(), NoteToNextChordBttn->isChecked());
    // 0 for a play from the beginning, or the position that a restart message left behind.
    setup.StartTick = FPreviewStart;
    FPreview->Start(setup);
    FPlaying = true;
    ContinueBttn->setEnabled(true);
    StopBttn->setEnabled(true);
    PlayBttn->setEnabled(false);
}

// Also works when nothing is playing: it still sends the notes-off messages, resets the buttons
// and clears the LEDs.
void TStyleMakerDlg::Stop()
{
    if (FPlaying)
        FPreview->Stop();
    FPlaying = false;
    TTapeSong &song = FModel.Song();
    for (int n = 1; n <= TrackSlotCount; ++n) {
        const TTrackHeader *t = song.Track(n);
        const bool sounds = t->Condition == 0 || t->Condition == NTC_BoostTrack;
        // Packs status, controller and value from the lowest byte up. For MidiChannel 2 the result
        // is 0x7BB2: status B2, controller 123, value 0.
        if (FEngine && sounds && t->PartList && t->PartList->Count() > 0)
            FEngine->EngineSendPacked(FModel.PreviewPort(),
                                      uint32_t(ControlChange | t->MidiChannel) | uint32_t(AllNotesOffController) << 8);
    }
    StopBttn->setEnabled(false);
    PlayBttn->setEnabled(true);
    for (TLEDComponent *led : LEDInstr)
        led->Clear();
}

void TStyleMakerDlg::Continue()
{
    if (!FPlaying)
        FPreview->PlayDueRecords();
}

// Without restart only the shown and remembered tempo change. With it, a running preview is
// stopped and its pvRestart message later brings the position from which PreviewMessage plays on.
void TStyleMakerDlg::SetTempo(int tempo, bool restart)
{
    TempoPanel->setText(QString::number(tempo));
    FPreviewTempo = tempo;
    if (!restart)
        return;
    const bool wasPlaying = FPlaying;
    if (wasPlaying)
        FPreview->Stop(true);
    FPlaying = false;
    FPreview->SetPreviewTempo(tempo);
    // The song needs the tempo as well, because ShowPosition works out the clock time from the
    // song's tempo at tick 0.
    FModel.Song().SetTempoAt(0, tempo);
    // Without a play nothing reports a restart position.
    if (!wasPlaying) {
        StopBttn->setEnabled(false);
        PlayBttn->setEnabled(true);
    }
}

bool TStyleMakerDlg::event(QEvent *e)
{
    // Preview messages end here with true, which tells Qt they are handled; other events go on to
    // QDialog.
    if (e->type() == QEvent::Type(PreviewMessageId)) {
        auto *p = static_cast<TPreviewEvent *>(e);
        PreviewMessage(p->WParam, p->LParam);
        return true;
    }
    if (e->type() == QEvent::Type(PreviewActivityMessageId)) {
        PreviewActivity(uint32_t(static_cast<TPreviewEvent *>(e)->WParam));
        return true;
    }
    return QDialog::event(e);
}

void TStyleMakerDlg::ShowPosition(int32_t tick)
{
    TTapeSong &song = FModel.Song();
    BarPosLabel->setText(QString::fromStdString(song.TaktArtList->TickToBarBeatText(tick)));
    const int64_t ms = song.GlobalCtrlColl->TickToMs(song.TempoAtTick(0), tick);
    TimePosLabel->setText(QString::fromStdString(MillisecondsToClockText(ms)));
}

void TStyleMakerDlg::PreviewMessage(int code, int32_t value)
{
    switch (code) {
    case pvStopped:
        Stop();
        // A stop forgets the restart position, so the next Play begins at tick 0.
        FPreviewStart = 0;
        break;
    case pvRefill: FPreview->Refill(); break;
    case pvNoTimer:
    case pvError:
        FPlaying = false;
        FPreviewStart = 0;
        break;
    case pvPosition:
        FEditor->FollowSongPosition(value, true);
        ShowPosition(value);
        break;
    case pvRestart:
        // Play returns at once while FPlaying is set, so the flag has to be cleared first.
        FPlaying = false;
        FPreviewStart = value;
        Play();
        break;
    default: break;
    }
}

void TStyleMakerDlg::PreviewActivity(uint32_t low)
{
    // Bit i stands for LED i: a value of 5 raises LEDs 0 and 2.
    for (std::size_t i = 0; i < LEDInstr.size(); ++i)
        if (low & (1u << i))
            LEDInstr[i]->RaiseLevel(LedRise);
}

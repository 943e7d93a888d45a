// The arrangement window's master volume delta: applied to every track's
// volume as it plays, and made permanent as one undo step.

#include "sequencer/TSequenzerForm.h"

#include "actions/ActionCodes.h"
#include "sequencer/PartOperations.h"
#include "actions/GlobalActions.h"
#include "devices/TInstrLib.h"
#include "sequencer/TTrackRoll.h"
#include "shell/TTapeForm.h"
#include "song/TPart.h"
#include "song/TTapeSong.h"
#include "song/TUndoContainer.h"
#include "songfiles/SongTrackSettings.h"

#include <QAbstractButton>

#include <vector>

namespace {

// Track numbers start at 1, so the loops below run from 1 up to and including this value.
constexpr int SequenzerFormDeltaLastTrack = 64;
constexpr uint8_t DefaultVolumeController = 7;

uint8_t VolumeControllerOf(const TTrackHeader& track)
{
    // Without a device library the default controller is used directly. With one, the same default
    // goes along with the lookup of the name "Volume".
    const TInstrLib* library = DeviceLibrary();
    return library ? track.ControllerNumberByName(*library, "Volume", DefaultVolumeController)
                   : DefaultVolumeController;
}

} // namespace

void TSequenzerForm::ApplyVolumeDelta(int32_t delta)
{
    // Set ahead of the song check, so the button follows the delta even while no song is loaded.
    SetMasterDeltaBtn->setVisible(delta != 0);
    if (!FSong)
        return;
    const TInstrLib* library = DeviceLibrary();
    const int32_t at = FTape.GetPlayPosition();
    for (int nr = 1; nr <= SequenzerFormDeltaLastTrack; ++nr) {
        TTrackHeader& track = *FSong->Track(nr);
        if (track.IsUnusedSlot())
            continue;
        // The delta is stored in the track even when there is no device library; only the sending
        // and the fader redraw are skipped then.
        track.MasterVolumeChange = delta;
        if (!library)
            continue;
        SendScaledVolume(track, *library, at, delta, 0);
        FTrackRoll->RedrawFader(nr);
    }
    FTape.SendTrackVolumeChanges();
}

void TSequenzerForm::RecomputeBoostVolumes()
{
    // The boosts need both a song and a library, but the pending volume changes below go out in
    // either case.
    if (const TInstrLib* library = DeviceLibrary(); FSong && library)
        ApplyBoostVolumes(*FSong, *library, FSong->MasterDelta, FTape.GetPlayPosition());
    FTape.SendTrackVolumeChanges();
}

void TSequenzerForm::SetMasterDeltaBtnClick()
{
    if (!FSong)
        return;
    // Read before the step is built, because the scaling in the loop and the else branch both need
    // the delta as it was at the click.
    const int32_t delta = FSong->MasterDelta;
    auto step = DoMasterDeltaIntoEvents(*FSong);
    // A step holding no more than this one record changed nothing in the tracks. It is then not
    // handed to the undo list, and the else branch sets the song's delta to the value saved above.
    const int deltaRecords = 1;
    // Then each track's value at the play position goes out once.
    for (int nr = 1; nr <= SequenzerFormDeltaLastTrack; ++nr) {
        TTrackHeader& track = *FSong->Track(nr);
        if (!track.IsUnusedSlot())
            FTape.SetTrackCtrlValue(*step, nr, ScaleVolumeByPercent(track.HdrVolume, delta, 0),
                                    VolumeControllerOf(track));
    }
    if (step->Count() > deltaRecords)
        FTape.AddUndo(std::move(step));
    else
        DoSongMasterDeltaSet(*FSong, *step, delta);
    // Reads the song's field again instead of the saved value, so tracks and button follow
    // whichever branch was taken.
    ApplyVolumeDelta(FSong->MasterDelta);
    RefreshPartSelection();
}

void TSequenzerForm::EnableMasterDeltaButton() { SetMasterDeltaBtn->setEnabled(true); }
void TSequenzerForm::DisableMasterDeltaButton() { SetMasterDeltaBtn->setEnabled(false); }

/*
 * Carries out the switch, mute, solo and boost commands on the condition flags of a song's tracks
 * and reports what has to be shown again. ApplyTrackCommand turns away missing and unused slots,
 * then changes the one track or, for boost and solo, walks all slots from 1. Solo state goes
 * through SetSoloTrack and ClearSolo, and the result of ClearSolo decides whether every mixer
 * strip is redrawn. Nothing is drawn here; the caller acts on the returned effect.
 */
#include "shell/TrackCommands.h"

#include "devices/TInstrLib.h"
#include "engine/TrackConditions.h"
#include "shell/TTapeForm.h"
#include "song/TTapeSong.h"
#include "songfiles/SongTrackSettings.h"

bool IsUsedTrackSlot(uint8_t condition) { return (condition & NTC_None) == 0; }

bool IsSwitchedOff(uint8_t condition) { return condition == NTC_Hide; }

namespace {

constexpr uint8_t NotBoosted = uint8_t(~NTC_BoostTrack);
constexpr uint8_t NotMuted = uint8_t(~NTC_SoloHide);

// The boost reaches every used track on the channel that is not switched off.
void SetChannelBoost(TTapeSong& song, int channel, bool on)
{
    for (int n = 1; n <= TrackSlotCount; ++n) {
        TTrackHeader& t = *song.Track(n);
        // A boost flag beside NTC_Hide would make IsSwitchedOff false, so switched-off tracks are
        // passed over.
        if (t.MidiChannel != channel || !IsUsedTrackSlot(t.Condition) || IsSwitchedOff(t.Condition))
            continue;
        t.Condition = on ? uint8_t(t.Condition | NTC_BoostTrack) : uint8_t(t.Condition & NotBoosted);
    }
}

// Drops every used track's boost and volume change and takes its volume at the position before the
// solo track is set.
void Solo(TTapeSong& song, const TInstrLib& library, int trackNr, int32_t position)
{
    for (int n = 1; n <= TrackSlotCount; ++n) {
        TTrackHeader& t = *song.Track(n);
        if (!IsUsedTrackSlot(t.Condition))
            continue;
        t.TrackVolumeChange = 0;
        t.Condition &= NotBoosted;
        t.CurrentVolume = t.GetVolumeAtTick(library, position);
    }
    SetSoloTrack(song, library, trackNr);
}

} // namespace

TTrackCommandEffect ApplyTrackCommand(TTapeSong& song, const TInstrLib& library, int command, int trackNr,
                                      int32_t playPosition)
{
    TTrackCommandEffect e;
    TTrackHeader* track = song.Track(trackNr);
    if (!track || !IsUsedTrackSlot(track->Condition))
        return e;
    // Taken before any case runs, so the cases judge the track by its state on arrival, even after
    // ClearSolo.
    const bool off = IsSwitchedOff(track->Condition);
    switch (command) {
    case tcOnOff:
        if (off) {
            // Switched off means exactly NTC_Hide, so zeroing the byte loses no other flag.
            track->Condition = 0;
        } else {
            track->HideAndSilence(library);
        }
        e.KeyEditorButtons = true;
        e.Redraw = true;
        break;
    case tcMute:
        // A track that already has the mute flag is not muted again; the command clears the solo
        // instead.
        if (track->Condition & NTC_SoloHide) {
            e.AllStrips = ClearSolo(song, true);
        } else if (!off) {
            if (song.SoloTrack != -1)
                e.AllStrips = ClearSolo(song, true);
            track->Condition = uint8_t((track->Condition & NotBoosted) | NTC_SoloHide);
        }
        e.Buttons = true;
        e.Redraw = true;
        break;
    case tcToggleMute:
        // A switched-off track ignores mute: a mute flag on it would count it as switched on.
        if (off) {
            e.Redraw = true;
            break;
        }
        if (track->Condition & NTC_SoloHide) {
            e.AllStrips = ClearSolo(song, false);
            track->Condition &= NotMuted;
        } else {
            track->Condition |= NTC_SoloHide;
        }
        e.Buttons = true;
        e.Redraw = true;
        break;
    case tcSolo:
        if (off)
            break;
        Solo(song, library, trackNr, playPosition);
        e.AllStrips = true;
        e.Redraw = true;
        break;
    case tcUnsolo:
        if (!off) {
            // Assigns the whole byte, so a boost goes too and the track is left muted.
            track->Condition = NTC_SoloHide;
            if (song.SoloTrack == trackNr)
                ClearSolo(song, true);
            track->SilenceDevice(library);
        }
        e.AllStrips = true;
        e.Redraw = true;
        break;
    case tcBoostOn:
        // Comes before the test for off, so this command clears a solo even when the track itself
        // is switched off.
        e.AllStrips = ClearSolo(song, false);
        if (!off) {
            SetChannelBoost(song, track->MidiChannel, true);
            e.Redraw = true;
        }
        e.Buttons = true;
        e.Volumes = true;
        break;
    case tcBoostOff:
        e.AllStrips = ClearSolo(song, false);
        if (track->Condition & NTC_BoostTrack)
            SetChannelBoost(song, track->MidiChannel, false);
        e.Buttons = true;
        e.Volumes = true;
        e.Redraw = true;
        break;
    default: return e;
    }
    // Reached by every handled command, also by one that changed nothing, such as solo on a
    // switched-off track.
    e.ConditionsChanged = true;
    return e;
}

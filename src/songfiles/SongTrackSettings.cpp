/*
 * Applies settings across the tracks of a song: instrument bindings, volumes, mixer values, boost
 * and solo flags, and the placing of system-exclusive events. Most functions walk slots 1 to
 * TrackSlotCount and keep their results in the track headers, where Condition carries the hide,
 * solo and boost bits that other functions here test. Volumes are worked out from the track's
 * volume at a tick, not from the last CurrentVolume, so repeated calls do not add up. Instruments
 * are resolved through the library passed in, and a failed lookup leads to a default.
 */
#include "songfiles/SongTrackSettings.h"

#include "base/CheckedMath.h"
#include "base/VolumePercent.h"
#include "devices/TInstrLib.h"
#include "engine/TrackConditions.h"
#include "song/TSysexCounterColl.h"
#include "song/TTapeSong.h"

#include <algorithm>
#include <bitset>

namespace {

// Channels count from 0, so 9 is the General MIDI drum channel 10.
constexpr uint8_t SongTrackSettingsDrumChannel = 9;
constexpr uint8_t StyleDrumChannel = 8;
constexpr uint8_t DrumTrackType = 1;
constexpr uint8_t DrumKeyType = 8;
constexpr int PianoColor = 0;
constexpr int DrumColor = 15;
constexpr int MaxFamilyColor = 15;
constexpr const char *StyleSetupDevices[] = {"Setup-Viror-Style", "Setup-Yamaha-Style"};
constexpr const char *DefaultDrumFamily = "GM Drumset";
constexpr const char *DefaultFamily = "Piano";
constexpr const char *DefaultInstrument = "acoustic Grand Piano";
constexpr const char *SysexPartName = "SysexMSG";

bool IsStyleSetupTrack(const TTrackHeader &t)
{
    return std::any_of(std::begin(StyleSetupDevices), std::end(StyleSetupDevices),
                       [&](const char *name) { return t.Instrument->DeviceName == name; });
}

void ZeroLevelMeters(TTrackHeader &t)
{
    t.ActivityLevel = 0;
    t.LastDrawnLevel = 0;
}

// The channel decides first: a drum channel gets a drum set even if its instrument resolved to a
// melodic one. On other channels anything except a melodic instrument, a drum set included,
// becomes the default piano.
void RebindTrack(TTrackHeader &t, const TInstrLib &library)
{
    // Read before the instrument may be replaced below, because the replacement would lose the
    // device name this test depends on.
    const bool styleSetup = IsStyleSetupTrack(t);
    ResolvedInstrument r;
    const int code = library.ResolveInstrDef(*t.Instrument, r);
    if (t.MidiChannel == SongTrackSettingsDrumChannel || (styleSetup && t.MidiChannel == StyleDrumChannel)) {
        if (code != rrDrumSet)
            t.Instrument = TInstrDef::CreateDefaultDrums();
        t.TrackType = DrumTrackType;
        t.KeyTyp = DrumKeyType;
        t.FamilyColorNr = PresetTrackColor(DrumColor);
    } else if (code != rrInstrument) {
        t.Instrument = TInstrDef::CreateDefaultPiano();
        // A style setup track keeps its colour although its instrument becomes the piano.
        if (!styleSetup)
            t.FamilyColorNr = PresetTrackColor(PianoColor);
    } else {
        // Families past index 15 share the last colour.
        t.FamilyColorNr = PresetTrackColor(std::min(MaxFamilyColor, r.Device->GetFamilyIndex(r.Family)));
    }
}

// Keeps as much of the old definition as the device offers: the family if it is found, then the
// instrument within it. The colour set at the start stands unless a branch below replaces it.
void MoveTrackToDevice(TTrackHeader &t, const TOutDevice &device)
{
    TInstrDef &def = *t.Instrument;
    def.DeviceName = device.DevName;
    t.FamilyColorNr = PresetTrackColor(PianoColor);
    if (t.MidiChannel == SongTrackSettingsDrumChannel) {
        if (const TInstrFamily *f = device.FindFamily(def.FamilyName, fkDrumSet)) {
            def.FamilyName = f->FamName;
        } else {
            def.FamilyName = DefaultDrumFamily;
            def.InstrName.clear();
            t.FamilyColorNr = PresetTrackColor(DrumColor);
        }
        return;
    }
    int position = -1;
    if (const TInstrFamily *f = device.FindFamily(def.FamilyName, fkInstruments, &position)) {
        def.FamilyName = f->FamName;
        // A position above 15 falls back to colour 0 here, so 16 gives 0, whereas RebindTrack
        // would cap it at 15.
        t.FamilyColorNr = PresetTrackColor(position > MaxFamilyColor ? PianoColor : position);
        // An unknown instrument becomes the family's first one; an empty family leaves the name as
        // it was.
        if (!f->FindByName(def.InstrName) && f->Count() > 0)
            def.InstrName = f->GetItem(0)->GetName();
    } else {
        def.FamilyName = DefaultFamily;
        def.InstrName = DefaultInstrument;
    }
}

// A definition that resolves to either kind stays untouched, whatever the track's channel. Without
// a default device an unresolved one stays as well.
void RebindToDevice(TTrackHeader &t, const TInstrLib &library)
{
    ResolvedInstrument r;
    const int code = library.ResolveInstrDef(*t.Instrument, r);
    if (code == rrInstrument || code == rrDrumSet)
        return;
    if (const TOutDevice *device = library.GetDefaultOutDevice())
        MoveTrackToDevice(t, *device);
}

} // namespace

void SendTrackInstruments(const TTapeSong &song, const TInstrLib &library)
{
    for (int n = 1; n <= TrackSlotCount; ++n)
        if (song.Track(n)->Condition != NTC_None)
            song.Track(n)->SendInstrument(library, false);
}

// The two percentages are added, not applied one after the other: volume 100 with -20 and -50
// changes by -70 percent and gives 30. The sum is formed in 64 bits so that it cannot overflow.
uint8_t ScaleVolumeByPercent(int32_t volume, int32_t percent, int32_t extra)
{
    return ChangeVolumeByPercent(volume, int64_t(percent) + extra, 0);
}

void SetMasterVolumeDelta(TTapeSong &song, const TInstrLib &library, int32_t percent)
{
    song.MasterDelta = percent;
    for (int n = 1; n <= TrackSlotCount; ++n) {
        TTrackHeader &t = *song.Track(n);
        if (t.Condition == NTC_None)
            continue;
        t.MasterVolumeChange = percent;
        // Starts from the volume at tick 0, so a second call with another percentage replaces the
        // first instead of compounding it.
        t.CurrentVolume = ScaleVolumeByPercent(t.GetVolumeAtTick(library, 0), percent, 0);
    }
}

void UpdateMixerValuesAt(TTapeSong &song, const TInstrLib &library, int32_t tick)
{
    for (int n = 1; n <= TrackSlotCount; ++n)
        song.Track(n)->UpdateMixerValuesAt(library, song.MixerExtraCtrl, tick);
}

void SendScaledVolume(TTrackHeader &track, const TInstrLib &library, int32_t tick, int32_t percent, int32_t extra)
{
    track.CurrentVolume = ScaleVolumeByPercent(track.GetVolumeAtTick(library, tick), percent, extra);
    track.SendVolume(library, track.CurrentVolume);
}

void SendValuesInForce(TTapeSong &song, const TInstrLib &library, int32_t tick, bool volumes, bool controllers)
{
    constexpr uint8_t DefaultVolumeController = 7;
    constexpr int HighestController = 127;
    if (!volumes && !controllers)
        return;
    // Comes before the output check, so the cached mixer values move to the tick even when there
    // is no output to send to.
    UpdateMixerValuesAt(song, library, tick);
    TTrackOutput *out = TrackOutput();
    if (!out)
        return;
    for (int n = 1; n <= TrackSlotCount; ++n) {
        const TTrackHeader &t = *song.Track(n);
        const TOutDevice *device = t.GetOutDevice(library);
        if ((t.Condition & TrackSilencedMask) || t.PartList->Empty() || !device)
            continue;
        // The device may map "Volume" to a controller of its own; 7 is the fallback.
        if (volumes)
            out->SendController(device->DevPort, t.MidiChannel,
                                t.ControllerNumberByName(library, "Volume", DefaultVolumeController),
                                t.VolumeToSend(t.CurrentVolume));
        if (!controllers)
            continue;
        const std::array<int, 4> numbers = t.MixerControllerNumbers(library, song.MixerExtraCtrl);
        // Numbers and MixerValues are paired by index. A value without an event, or a controller
        // number outside 0 to 127, sends nothing.
        for (size_t i = 0; i < numbers.size(); ++i)
            if (!t.MixerValues[i].NoEvent && numbers[i] >= 0 && numbers[i] <= HighestController)
                out->SendController(device->DevPort, t.MidiChannel, uint8_t(numbers[i]), t.MixerValues[i].Value);
    }
}

// Works in three passes, since the full set of boosted channels must be known before the flag can
// spread, and the flags must be final before volumes are sent. With a master change of -10 and a
// boosted track on another channel, an unboosted track changes by -60 percent, so volume 100 goes
// out as 40.
void ApplyBoostVolumes(TTapeSong &song, const TInstrLib &library, int32_t masterPercent, int32_t tick)
{
    constexpr int32_t UnboostedPercent = -50;
    std::bitset<16> boostedChannels;
    for (int n = 1; n <= TrackSlotCount; ++n) {
        const TTrackHeader &t = *song.Track(n);
        // The mask keeps the index within the 16 bits; set and test throw for anything larger.
        if (!t.IsUnusedSlot() && (t.Condition & NTC_BoostTrack))
            boostedChannels.set(t.MidiChannel & 0x0F);
    }
    for (int n = 1; n <= TrackSlotCount; ++n) {
        TTrackHeader &t = *song.Track(n);
        if (!t.IsUnusedSlot() && t.Condition != NTC_Hide && boostedChannels.test(t.MidiChannel & 0x0F))
            t.Condition |= NTC_BoostTrack;
    }
    for (int n = 1; n <= TrackSlotCount; ++n) {
        TTrackHeader &t = *song.Track(n);
        if (t.IsUnusedSlot())
            continue;
        t.MasterVolumeChange = masterPercent;
        // With no boost left, the reduction stored by an earlier call is taken back.
        if (boostedChannels.none())
            t.TrackVolumeChange = 0;
        const bool lowered = boostedChannels.any() && !(t.Condition & NTC_BoostTrack);
        if (lowered)
            t.TrackVolumeChange = UnboostedPercent;
        SendScaledVolume(t, library, tick, masterPercent, lowered ? UnboostedPercent : 0);
    }
}

// Rewrites the solo flag of every slot, so solo can move straight from one track to another
// without ClearSolo in between. Boost is dropped on all tracks, the solo track included.
void SetSoloTrack(TTapeSong &song, const TInstrLib &library, int trackNr)
{
    song.SoloTrack = trackNr;
    for (int n = 1; n <= TrackSlotCount; ++n) {
        TTrackHeader &t = *song.Track(n);
        t.Condition &= uint8_t(~NTC_BoostTrack);
        if (n == trackNr) {
            t.Condition &= uint8_t(~NTC_SoloHide);
            continue;
        }
        t.Condition |= NTC_SoloHide;
        t.SilenceDevice(library);
        ZeroLevelMeters(t);
    }
}

bool ClearSolo(TTapeSong &song, bool alsoBoost)
{
    song.SoloTrack = -1;
    const uint8_t cleared = alsoBoost ? uint8_t(NTC_SoloHide | NTC_BoostTrack) : uint8_t(NTC_SoloHide);
    int count = 0;
    for (int n = 1; n <= TrackSlotCount; ++n) {
        TTrackHeader &t = *song.Track(n);
        // Flags are counted before they are cleared, and per bit: with alsoBoost a track that is
        // both hidden by solo and boosted counts as two, which alone makes the result true.
        for (uint8_t bit : {uint8_t(NTC_SoloHide), uint8_t(NTC_BoostTrack)})
            if ((cleared & bit) && (t.Condition & bit))
                ++count;
        t.Condition &= uint8_t(~cleared);
        ZeroLevelMeters(t);
    }
    return count > 1;
}

void RebindTrackInstruments(TTapeSong &song, const TInstrLib &library)
{
    for (int n = 1; n <= TrackSlotCount; ++n)
        RebindTrack(*song.Track(n), library);
}

void RebindTracksToMainDevice(TTapeSong &song, const TInstrLib &library, int trackNr)
{
    if (trackNr != -1) {
        // A number for which the song returns no track is ignored.
        if (TTrackHeader *t = song.Track(trackNr))
            RebindToDevice(*t, library);
        return;
    }
    for (int n = 1; n <= TrackSlotCount; ++n)
        RebindToDevice(*song.Track(n), library);
}

// Without any part in the song nothing happens. The song's own list is read but not emptied, so
// the events exist in both places afterwards.
void MoveGlobalSysexToPart(TTapeSong &song)
{
    TTrackHeader *track = nullptr;
    // Searches from the highest slot down and stops at the first track that has parts.
    for (int n = TrackSlotCount; n >= 1 && !track; --n)
        if (!song.Track(n)->PartList->Empty())
            track = song.Track(n);
    if (!track)
        return;
    TPart *first = track->PartList->First();
    TPart *part = first;
    // A part that starts in the first bar takes the events itself: no
    // whole bar lies before it.
    if (part->PartStart > 0 && part->StartTaktNr > 0) {
        const int32_t bars = part->StartTaktNr;
        // The new part ends one tick before the bar that follows it: with StartTaktNr 2 it spans 2
        // bars and ends at BarToTick(3) - 1.
        const int32_t endTick = CheckedSub(song.TaktArtList->BarToTick(bars + 1), int32_t(1));
        part = track->CreatePartSorted(SysexPartName, 0, 0, bars, song.BeatStyle, endTick);
    }
    // The copy replaces the part's previous list and keeps the song's ticks, which suit a new part
    // starting at 0.
    part->Sysex = TSysexCounterColl::CreateCopy(*song.SysExColl);
    if (part == first)
        return;
    // The part made before the first one ends where that one starts: later
    // events go into the first part, each within its own part, since the
    // parts of a track are played and exported one after another.
    TSysexCounterColl &early = *part->Sysex;
    // Runs backwards so that a deletion does not shift the entries still to be visited.
    for (int i = early.Count() - 1; i >= 0; --i)
        if (early.Items(i)->Tick >= first->PartStart)
            early.DeleteAndFree(i);
    // Reads the song's list, as the late events are already gone from the early part. Ticks become
    // relative to the first part: with PartStart 3072, an event at 3100 lands at 28 and one at
    // 3072 lands at 0.
    for (const auto &s : *song.SysExColl)
        if (s->Tick >= first->PartStart)
            first->Sysex->InsertAt(s->Tick - first->PartStart, s->Msg, false);
}

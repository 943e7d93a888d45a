/*
 * Writes the instrument's names into the track's definition, then moves the track into or out of
 * the drum settings, and fits the channel last because that is judged by the finished definition.
 */
#include "shell/TrackInstrument.h"

#include "base/NotationCodes.h"
#include "devices/TInstrLib.h"
#include "song/TTrackHeader.h"

#include <algorithm>

namespace {
constexpr uint8_t DrumTrackType = 1;
constexpr uint8_t InstrumentTrackType = 2;
constexpr int MaxFamilyColor = 15;
} // namespace

void ApplyInstrumentToTrack(TTrackHeader& track, const ResolvedInstrument& instrument, const TInstrLib* library)
{
    // Without both a device and a family the track stays entirely as it was.
    if (!instrument.Device || !instrument.Family)
        return;
    TInstrDef& def = *track.Instrument;
    def.DeviceName = instrument.Device->DevName;
    def.FamilyName = instrument.Family->FamName;
    if (instrument.Family->FamType == fkDrumSet) {
        def.InstrName.clear();
        track.KeyTyp = ck_Drums;
        track.TrackType = DrumTrackType;
    } else {
        def.InstrName = instrument.Member ? instrument.Member->GetName() : std::string();
        const int family = instrument.Device->GetFamilyIndex(instrument.Family);
        // A family index of 20 is taken as 15 and a negative one as 0.
        track.FamilyColorNr = PresetTrackColor(std::clamp(family, 0, MaxFamilyColor));
        // Only drum values are replaced, so any other clef kind or track type survives a change of
        // instrument.
        if (track.KeyTyp == ck_Drums)
            track.KeyTyp = ck_Treble;
        if (track.TrackType == DrumTrackType)
            track.TrackType = InstrumentTrackType;
    }
    if (library)
        track.MidiChannel = uint8_t(library->FitChannelToInstrDef(def, track.MidiChannel));
}

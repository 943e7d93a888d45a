#include "actions/TrackActions.h"

#include "actions/ActionCodes.h"
#include "devices/TInstrLib.h"

void SongSetupTrack(TTapeSong &song, int trackNr, const std::string &name, bool showInMainScore,
                    const TInstrDef *instrument, uint8_t channel, uint8_t volume, uint8_t condition, uint8_t trackType)
{
    TTrackHeader *track = song.Track(trackNr);
    if (!track)
        return;
    track->Setup(name, trackType, channel, condition, volume, track->ProgramByte, instrument, showInMainScore);
    song.Modified = true;
}

void SongRestoreTrackInfo(TTapeSong &song, const TTrackInfos &info)
{
    TTrackHeader *track = song.Track(info.TrackNr);
    if (!track)
        return;
    track->TrackName = info.TrackName;
    track->Instrument = std::make_unique<TInstrDef>(info.DeviceName, info.FamilyName, info.InstrumentName);
    track->KeyTyp = info.KeyTyp;
    track->HdrVolume = uint8_t(info.HdrVolume);
    track->Condition = info.Condition;
    track->TrackType = info.TrackType;
    track->MidiChannel = uint8_t(info.MidiChannel);
    // The info holds the score flag as well; a header restored without it
    // would keep a staff the track did not have.
    track->ShowInMainScore = info.ShowInMainScore != 0;
    song.Modified = true;
}

std::unique_ptr<TTrackInfos> SnapshotTrackInfo(const TTrackHeader &t)
{
    TUndoTrackObject scratch(acTrackSnapshot, trHeaderSaved);
    scratch.AddTrackInfo(t.TrackNr, t.TrackName, t.ShowInMainScore ? 1 : 0, t.Instrument.get(), t.MidiChannel,
                         t.HdrVolume, t.Condition, t.KeyTyp, t.TrackType, -1);
    return scratch.TrackInfos.Extract(0);
}

void AddTrackHeaderUndo(TUndoBasisObject *step, TTapeSong &song, int trackNr)
{
    const TTrackHeader *track = song.Track(trackNr);
    if (!step || !track)
        return;
    auto record = std::make_unique<TUndoTrackObject>(acTrackSnapshot, trHeaderSaved);
    auto info = SnapshotTrackInfo(*track);
    info->TrackNr = trackNr;
    record->TrackInfos.Add(std::move(info));
    step->AddRecord(std::move(record));
}

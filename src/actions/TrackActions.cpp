/*
 * Changes whole track slots and saves their former state in undo steps. A header is saved in two
 * forms: a track info with the named fields, and, where all settings may change, a full header
 * copy beside it. Delete, copy and import each save the header before they touch it, then deal
 * with the parts. Records are added in the order the changes are made.
 */
#include "actions/TrackActions.h"

#include "actions/ActionCodes.h"
#include "actions/PartRangeActions.h"
#include "songfiles/SongFile.h"
#include "base/Ticks.h"
#include "devices/TInstrLib.h"

void SongSetupTrack(TTapeSong &song, int trackNr, const std::string &name, bool showInMainScore,
                    const TInstrDef *instrument, uint8_t channel, uint8_t volume, uint8_t condition, uint8_t trackType)
{
    TTrackHeader *track = song.Track(trackNr);
    if (!track)
        return;
    // The track's own program byte is handed back in, so setting the track up leaves it as it was.
    track->Setup(name, trackType, channel, condition, volume, track->ProgramByte, instrument, showInMainScore);
    song.Modified = true;
}

// Writes only the fields the info names; other header settings keep their present values. The slot
// is chosen by the number inside the info.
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
    // A temporary record builds the info, which is then taken out, so the caller owns it after the
    // record is gone.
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
    // The slot's number replaces the one copied from the header, since restoring looks the track
    // up by it.
    info->TrackNr = trackNr;
    record->TrackInfos.Add(std::move(info));
    step->AddRecord(std::move(record));
}

namespace {

// The info holds what a track record names; a header changed as a whole
// keeps all its settings beside it, so undo leaves nothing changed.
void SaveFullHeader(TUndoTrackObject &record, const TTrackHeader &track)
{
    auto copy = TTrackHeader::Create(track.TrackNr);
    copy->AssignSettings(track);
    record.AddSaved(std::move(copy));
}

// A record of the track's header as a whole, added to the step.
void AddWholeHeaderRecord(TUndoBasisObject &step, int32_t code, uint8_t kind, const TTrackHeader &track, int trackNr)
{
    auto record = std::make_unique<TUndoTrackObject>(code, kind);
    auto info = SnapshotTrackInfo(track);
    info->TrackNr = trackNr;
    record->TrackInfos.Add(std::move(info));
    SaveFullHeader(*record, track);
    step.AddRecord(std::move(record));
}

} // namespace

void AddFullTrackHeaderUndo(TUndoBasisObject &step, int32_t code, TTapeSong &song, int trackNr)
{
    const TTrackHeader *track = song.Track(trackNr);
    if (!track)
        return;
    AddWholeHeaderRecord(step, code, trHeaderSaved, *track, trackNr);
}

void DoTrackDelete(TUndoBasisObject &step, TTapeSong &song, int trackNr)
{
    TTrackHeader *track = song.Track(trackNr);
    if (!track)
        return;
    // The parts are recorded and removed first, then the header is saved, and only then is the
    // slot reset; resetting earlier would leave nothing to save.
    DoTrackPartsDeleteRange(step, song, trackNr, NoTick, 0);
    AddWholeHeaderRecord(step, acTrackDelete, trDeleted, *track, trackNr);
    SongResetTrack(song, trackNr);
}

std::unique_ptr<TUndoBasisObject> DoTrackCopyFrom(TTapeSong &song, int trackNr, int sourceTrackNr)
{
    const TTrackHeader *source = song.Track(sourceTrackNr);
    if (!source)
        return nullptr;
    return DoTrackCopyFrom(song, trackNr, *source);
}

std::unique_ptr<TUndoBasisObject> DoTrackCopyFrom(TTapeSong &song, int trackNr, const TTrackHeader &sourceTrack)
{
    TTrackHeader *target = song.Track(trackNr);
    const TTrackHeader *source = &sourceTrack;
    // Copying a track onto itself must stop here: the loop below would add parts to the very list
    // it walks and never reach its end.
    if (!target || target == source)
        return nullptr;
    auto step = TUndoBasisObject::CreateStep(acTrackCopy);
    auto header = std::make_unique<TUndoTrackObject>(acTrackCopy, trHeaderSaved);
    auto info = SnapshotTrackInfo(*target);
    info->TrackNr = trackNr;
    header->TrackInfos.Add(std::move(info));
    // Has to come before the settings are assigned, which overwrite the target's header.
    SaveFullHeader(*header, *target);
    step->AddRecord(std::move(header));
    target->AssignSettings(*source);
    song.Modified = true;
    for (int i = 0; i < source->PartList->Count(); ++i) {
        const TPart &part = *source->PartList->Items(i);
        // The song takes ownership of the copy; the returned pointer is used to record its name
        // and start and is kept in the record.
        TPart *copy = SongInsertPart(song, trackNr, TPart::CreateCopy(part));
        auto record = std::make_unique<TUndoPartObject>(acTrackCopy, prTrackCopy);
        record->AddPartInfo(trackNr, trackNr, copy->PartName, nullptr, copy->PartStart, -1, 0);
        record->Value1 = copy;
        step->AddRecord(std::move(record));
    }
    return step;
}

std::unique_ptr<TUndoBasisObject> DoTrackImport(TTapeSong &song, int trackNr, const std::string &path)
{
    TTrackHeader *track = song.Track(trackNr);
    if (!track)
        return nullptr;
    // The whole former header goes first, so undo leaves nothing of the
    // file's track behind (colour, score and mixer settings).
    auto step = TUndoBasisObject::CreateStep(acTrackImport);
    // If the file is not taken, this record is dropped with the unreturned step.
    AddWholeHeaderRecord(*step, acTrackImport, trHeaderSaved, *track, trackNr);
    auto record = std::make_unique<TUndoTrackObject>(acTrackImport, trImported);
    auto info = SnapshotTrackInfo(*track);
    info->TrackNr = trackNr;
    // The reader replaces the header and frees its parts; the record keeps
    // them instead, and gives them back when the file is not taken.
    std::vector<std::unique_ptr<TPart>> former = track->PartList->ExtractAll();
    // Moves the parts out of the local list, so it may run only once; each failure path calls it
    // and then leaves.
    const auto giveBack = [&] {
        for (auto &part : former)
            track->PartList->Add(std::move(part));
    };
    bool loaded = false;
    try {
        loaded = LoadTrackFile(path, song, trackNr);
    } catch (...) {
        // The parts must be back in the track before the error travels on, or they would be freed
        // with the local list.
        giveBack();
        throw;
    }
    if (!loaded) {
        giveBack();
        return nullptr;
    }
    record->TrackInfos.Add(std::move(info));
    // Only a successful load passes the former parts to the record, in their old order. The step
    // then has two records: the whole header, then this one.
    for (auto &part : former)
        record->AddSaved(std::move(part));
    step->AddRecord(std::move(record));
    return step;
}

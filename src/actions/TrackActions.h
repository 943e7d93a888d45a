#pragma once
// Track primitives that the part and note actions need: setting a track
// up, writing a saved header back, and saving a header in a step.

#include "song/TTapeSong.h"

#include <cstdint>
#include <string>

class TInstrDef;

enum TTrackRecordAction : uint8_t { trDeleted = 1, trHeaderSaved = 4, trImported = 6 };

void SongSetupTrack(TTapeSong &song, int trackNr, const std::string &name, bool showInMainScore,
                    const TInstrDef *instrument, uint8_t channel, uint8_t volume, uint8_t condition, uint8_t trackType);
void SongRestoreTrackInfo(TTapeSong &song, const TTrackInfos &info);
// A record (13271, action 4) with the track's current header, when a step is given.
void AddTrackHeaderUndo(TUndoBasisObject *step, TTapeSong &song, int trackNr);
// A record (action 4) with the track's whole header, mixer values included,
// so that undo gives back a slot exactly as it was.
void AddFullTrackHeaderUndo(TUndoBasisObject &step, int32_t code, TTapeSong &song, int trackNr);
// The track's header as a track info.
std::unique_ptr<TTrackInfos> SnapshotTrackInfo(const TTrackHeader &track);

// The track's parts go into a part record (13281), its header into a track
// record (13270, action 1) after it, and the slot is freed.
void DoTrackDelete(TUndoBasisObject &step, TTapeSong &song, int trackNr);
// The target saves its header (13272, action 4), takes the source's
// settings and a copy of each source part, sorted in among the parts it
// keeps (one part record, action 5, per copy).  nullptr when a track
// number is outside 1..64 or both are one track.
std::unique_ptr<TUndoBasisObject> DoTrackCopyFrom(TTapeSong &song, int trackNr, int sourceTrackNr);
// The same from a track outside the song (the track clipboard).
std::unique_ptr<TUndoBasisObject> DoTrackCopyFrom(TTapeSong &song, int trackNr, const TTrackHeader &source);

// ---- track files
// Reads the track file into the slot as one step (13276) with one track
// record (action 6) that holds the slot's former settings and parts, so
// undo gives the slot back.  nullptr, with the slot unchanged, when the
// file is no track file; a damaged file raises the reader's error and
// leaves the slot unchanged too.
std::unique_ptr<TUndoBasisObject> DoTrackImport(TTapeSong &song, int trackNr, const std::string &path);

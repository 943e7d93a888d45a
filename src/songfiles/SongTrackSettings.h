#pragma once
// Operations on all tracks of a song at once: instruments sent and re-bound
// to the instrument library, the master volume, the mixer values, solo, and
// the song's system-exclusive events stored in a part for export.

#include <cstdint>

class TInstrLib;
class TTapeSong;
class TTrackHeader;

// Selects every used track's instrument on its device and channel.
void SendTrackInstruments(const TTapeSong &song, const TInstrLib &library);
// volume changed by (percent + extra) percent of itself, rounded (halves to
// even) and kept in 0..127.
uint8_t ScaleVolumeByPercent(int32_t volume, int32_t percent, int32_t extra);
// Every used track plays at that percentage of its volume at tick 0.
void SetMasterVolumeDelta(TTapeSong &song, const TInstrLib &library, int32_t percent);
void UpdateMixerValuesAt(TTapeSong &song, const TInstrLib &library, int32_t tick);
// The track's volume at the tick, changed by (percent + extra) percent,
// becomes its current volume and goes to its device.
void SendScaledVolume(TTrackHeader &track, const TInstrLib &library, int32_t tick, int32_t percent, int32_t extra);
// A play start inside the song: what is in force at the tick goes out
// first on every track that plays, its volume (under the master and boost
// changes) and its mixer controllers.  The song's events stay as they are;
// only the mixer's cached values move to the tick.
void SendValuesInForce(TTapeSong &song, const TInstrLib &library, int32_t tick, bool volumes, bool controllers);
// Boost spreads to every track on a boosted track's channel (tracks switched
// off excepted); while any track is boosted, the others play 50 percent
// quieter.  Every used track takes the master percentage and its volume at
// the tick goes out anew.
void ApplyBoostVolumes(TTapeSong &song, const TInstrLib &library, int32_t masterPercent, int32_t tick);

// Only that track sounds; the others are hidden and their notes stopped.
void SetSoloTrack(TTapeSong &song, const TInstrLib &library, int trackNr);
// Every track sounds again (and loses its boost too, with alsoBoost); true
// when more than one flag was cleared.
bool ClearSolo(TTapeSong &song, bool alsoBoost);

// After a chord sheet or MIDI file was loaded: drum tracks get a drum set,
// instruments the library does not know become the default piano, colours
// follow the instrument families.
void RebindTrackInstruments(TTapeSong &song, const TInstrLib &library);
// Tracks whose instrument the library does not know move to its default
// output device; trackNr -1 does so for all tracks.
void RebindTracksToMainDevice(TTapeSong &song, const TInstrLib &library, int trackNr);

// The song's system-exclusive events become those of the first part of the
// highest track with parts, or of a part "SysexMSG" made before it.
void MoveGlobalSysexToPart(TTapeSong &song);

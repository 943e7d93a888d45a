#pragma once
// The song-wide lists with undo: tempo changes, the master volume delta,
// key signatures, time signatures and the transposition of the whole song.
// The Song... operations change the song (and mark it modified, except the
// tempo set, the master delta and the three meter-field operations, whose
// callers end with SongRenumberMeters); the Do... actions record what they
// change in kind-1 records (tempo, keys and meters) and part records.

#include "actions/ActionCodes.h"
#include "song/TUndoContainer.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class TPart;
class TTapeSong;
class TTonartObj;
class TInstrLib;

// Global record actions of the tempo, key, meter and master lists.
enum TGlobalListAction : uint8_t {
    gaKeysInserted = 0,
    gaKeysDeleted = 1,
    gaKeyChanged = 2,
    gaKeysTransposed = 4,
    gaTempoInserted = 5,
    gaTempoDeleted = 6,
    gaTempoSet = 7,
    gaMeterInserted = 25,
    gaMeterDeleted = 26,
    gaMeterMoved = 27,
    gaBarsInserted = 28,
    gaBarsDeleted = 29,
    gaTimeInserted = 30,
    gaTimeRemoved = 31,
    gaMasterDelta = 32,
};

// Who hears a tempo set before the song takes it: the program hands it to
// the MIDI engine (tempo in quarter notes per minute) and returns the tempo
// the engine played before.  While tempo editing is off that tempo, not the
// song's, is what an undo must give back.  None by default.
using TTempoListener = std::function<int32_t(int32_t tempo)>;
void SetTempoListener(TTempoListener listener);

// Who recomputes the track volumes for a master delta: the program passes
// its device library.  Without one only the delta is stored.
void SetMasterDeltaLibrary(const TInstrLib *library);

// ---- tempo
// Tells the listener the new tempo, then sets it in the song (only while
// tempo editing is on); tempo returns the tempo in force before: the song's,
// or with editing off the one the listener played.
void SongSetTempoAt(TTapeSong &song, int32_t tick, int32_t &tempo);
void SongInsertTempo(TTapeSong &song, int32_t tick, int32_t tempo);
void SongDeleteTempoAt(TTapeSong &song, int32_t tick);
// Whether a tempo event stands exactly at the tick; tempo gets its value.
bool TempoStandsAt(TTapeSong &song, int32_t tick, int32_t &tempo);
// delta in, the previous delta out.
void SongSwapMasterDelta(TTapeSong &song, int32_t &delta);

// ---- keys
void SongInsertKey(TTapeSong &song, const TTonartObj &entry);
// The entry with the same tick, never the song key (the first entry).
void SongDeleteKey(TTapeSong &song, const TTonartObj &entry);
// The tick of a key record that names the song key rather than a change.
constexpr int32_t SongKeyTick = -1;
// tick -1: the song key takes the key, which stays as it is; otherwise a
// key change standing exactly at the bar exchanges its key with key.
void SongSwapKeyAt(TTapeSong &song, int32_t bar, int32_t tick, uint8_t &key);
// A recorded key entry put back as it stood: an entry at its bar takes its
// key, otherwise it goes in before the first later bar.  No neighbour is
// merged away, so an equal neighbour that a bar deletion or a key deletion
// left beside it survives the undo.
void SongRestoreKey(TTapeSong &song, const TTonartObj &entry);
// Sets the entry's key at its bar as SongInsertKey does, with a record
// (code given) for each entry it deletes as made redundant or changes, and
// one for the entry inserted, so that undo gives every former entry back.
void DoKeyInsertRecorded(TUndoBasisObject &step, TTapeSong &song, const TTonartObj &entry, int32_t code);

// ---- meter fields
void SongInsertMeterAt(TTapeSong &song, int32_t start, uint16_t meter);
// The last field starting at or before tick + 1.
void SongDeleteMeterAt(TTapeSong &song, int32_t tick);
void SongMoveMeterField(TTapeSong &song, int32_t tick, int32_t newStart);
// First and last bars and end ticks of every field again; marks modified.
void SongRenumberMeters(TTapeSong &song);

// Adds data1 of every message of the part's note list, kept within 1..127,
// and transposes the note attributes.
void SongTransposePart(TTapeSong &song, TPart &part, int semitones);

// ---- records other actions share
void AddMeterInsertRecord(TUndoBasisObject &step, int32_t code, int32_t start, uint16_t meter);
void AddMeterDeleteRecord(TUndoBasisObject &step, int32_t code, int32_t start, uint16_t meter);
void AddMeterMoveRecord(TUndoBasisObject &step, int32_t code, int32_t oldStart, int32_t newStart);

// ---- actions
std::unique_ptr<TUndoBasisObject> DoTempoSet(TTapeSong &song, int32_t tick, int32_t tempo);
// Kinds 1 insert, 2 delete, 3 change (at newTick), 4 move to newTick with
// newTempo; nullptr for other kinds.
std::unique_ptr<TUndoBasisObject> DoTempoEdit(TTapeSong &song, int kind, int32_t tick, int32_t newTempo,
                                              int32_t newTick, int32_t tempo);
// Tempo events with first <= tick <= last; nullptr when there is none.
std::unique_ptr<TUndoGlobalObject> DoTempoDeleteRange(TTapeSong &song, int32_t first, int32_t last);
void DoSongMasterDeltaSet(TTapeSong &song, TUndoBasisObject &step, int32_t delta);

std::unique_ptr<TUndoBasisObject> DoKeySignatureSet(TTapeSong &song, int32_t bar, int32_t tick, uint8_t key);
// nullptr unless a key change stands exactly at the bar.
std::unique_ptr<TUndoBasisObject> DoKeySignatureChangeAt(TTapeSong &song, int32_t bar, int32_t tick, uint8_t key);
// Kinds 1 insert, 2 delete, 4 move (the entry to new bar, tick and key).
std::unique_ptr<TUndoBasisObject> DoKeySignatureEdit(TTapeSong &song, int kind, const TTonartObj &entry, uint8_t newKey,
                                                     int32_t newTick, int32_t newBar);

std::unique_ptr<TUndoBasisObject> DoTimeSignatureSetWholeSong(TTapeSong &song, uint16_t meter);
std::unique_ptr<TUndoBasisObject> DoTimeSignatureSetRange(TTapeSong &song, uint16_t meter, int32_t length,
                                                          int32_t start);
// Keys, the parts of every melodic track in use and, with chords set,
// the chord symbols.
std::unique_ptr<TUndoBasisObject> DoSongTranspose(TTapeSong &song, int semitones, bool chords);

// A part of a track, as the sequencer's marked parts and tracks name it.
struct TTrackPart {
    int TrackNr = 0;
    TPart *Part = nullptr;
};
// The parts of the tracks, track by track in the order given.
std::vector<TTrackPart> PartsOfTracks(TTapeSong &song, const std::vector<int> &trackNrs);
// The rules both transpositions share: the parts' notes and, with chords
// set, the song's chord symbols moved by the interval, in one part record
// (action prTransposed) with the given code that holds the interval.
std::unique_ptr<TUndoPartObject> TransposePartsRecorded(TTapeSong &song, const std::vector<TTrackPart> &parts,
                                                        int semitones, bool chords, int32_t code);
// The marked parts transposed (acPartsTranspose); a part named twice moves
// once.  nullptr for an interval of 0 or when no part is named.
std::unique_ptr<TUndoBasisObject> DoPartsTranspose(TTapeSong &song, const std::vector<TTrackPart> &parts,
                                                   int semitones);

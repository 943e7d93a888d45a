#pragma once
// TSaveSMFObject: writes a song as a Standard MIDI File of format 0 or 1,
// optionally followed by the arranger-style "CASM" chunk.  The file is built
// in memory and then written to a temporary file renamed over the old one,
// so a failed export never leaves a half-written file in place of a good one.
//
// Events go out without running status.  Format 1: one conductor chunk
// (tempo, meters, keys, lyrics, chords and the song's meta events) and one
// chunk per exported track; format 0: everything merged into one chunk.

#include "base/FileIO.h"
#include "base/QorStream.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TInstrLib;
class TMetaStrCounter;
class TPart;
class TTapeSong;
class TTrackHeader;

class TSaveSMFObject {
public:
    TSaveSMFObject();
    ~TSaveSMFObject();
    TSaveSMFObject(const TSaveSMFObject &) = delete;
    TSaveSMFObject &operator=(const TSaveSMFObject &) = delete;

    // Tracks that go into a file: used, not switched off or deleted, with
    // parts.  Solo-muted, boosted and accompaniment-muted tracks are still
    // part of the song and are exported.
    static bool IsExportedTrack(const TTrackHeader &track);

    void SetSong(TTapeSong *song) { FSong = song; }
    TTapeSong *Song() const { return FSong; }
    // The library that resolves the tracks' instruments for inserted program
    // changes; DeviceLibrary() unless set.  May be none (bank 0, program 0).
    void SetLibrary(const TInstrLib *library) { FLibrary = library; }

    // Writes the file; returns the bytes written, 0 (and nothing written)
    // without a song.  EFileError with the system's reason when the file
    // cannot be written (the old file then stays as it was), ERangeError when
    // a time or length does not fit the format.
    std::size_t SaveToFile(const std::string &fileName, int format, bool withStyleChunk);
    // The whole file in memory; empty without a song.
    TBytes BuildFile(int format, bool withStyleChunk);

    // The tracks the last SaveToFile or BuildFile wrote, in track order.
    const std::vector<TTrackHeader *> &ExportedTracks() const { return FTracks; }
    // The tracks a file of the current song would hold (track order, at
    // most 64).
    std::vector<TTrackHeader *> CollectExportedTracks() const;

    // ---- options: all on after creation, chord texts as text events
    bool SaveNotes = true;
    bool SaveLyrics = true;
    bool LyricLineBreaks = true;
    bool Hyphen = true;
    bool SaveChords = true;
    int ChordEventKind = 0; // 0 text event, 1 XF chord event
    bool ChordGermanNames = true;
    bool SavePrgChange = true;
    bool SaveBankSelect = true;
    bool SavePitchWheel = true;
    bool SaveCtrl = true;
    bool SaveSysex = true;
    bool SaveMetaEvents = true;
    bool SaveTrackNames = true;
    bool InsertReset = true;
    int32_t StartTick = 0;

    // ---- progress (main thread, while building)
    // The byte total, whenever it grew by more than 100 since last reported.
    std::function<void(std::size_t total)> OnBytes;
    // A track's chunk was written (format 0: every track at once).
    std::function<void(int trackNr)> OnTrackWritten;
    // The number of exported tracks, once they are known.
    std::function<void(int count)> OnTrackCount;

    static constexpr int LyricLineLength = 35;
    static constexpr int32_t Never = 1658880000;

private:
    struct TTrackCursor;
    struct TConductor;

    void WriteHeader(int format);
    void WriteTrackChunk(int index);
    void WriteCASMChunk();

    void BeginChunk();
    void EndChunk();
    void Counted();

    // Events of one output stream.
    std::size_t DeltaBytes(int32_t tick, uint8_t out[4]);
    void WriteDelta(int32_t tick);
    void WriteShort(int32_t tick, uint8_t status, uint8_t data1, uint8_t data2);
    void WriteShort(int32_t tick, uint8_t status, uint8_t data1);
    void WriteMeta(int32_t tick, uint8_t type, const uint8_t *data, std::size_t length);
    // These three: false when the event is left out.
    bool WriteMetaText(int32_t tick, uint8_t type, const std::string &utf8);
    bool WriteStoredMeta(int32_t tick, const TMetaStrCounter &meta);
    void WriteSysex(int32_t tick, const uint8_t *bytes, std::size_t length);

    void WriteTick0Tempo();
    void WriteConductorAt(int32_t tick);
    // The tempo map's next entry, then its cursor moves on.
    void WriteNextTempo(int32_t tick);
    void WriteLyric(int32_t tick, const std::string &text);
    bool WriteChord(int32_t tick, const std::string &text);

    // The track name, the system-exclusive messages of the start tick, then
    // the inserted reset, program and volume.
    void WriteStartEvents(TTrackCursor &cursor, bool withName);
    // The track-name event at the start of the track's first part, the name
    // it got from its chunk: the cursor moves past it.  None when there is
    // no such event.
    const TMetaStrCounter *TakeStoredName(TTrackCursor &cursor);
    // The track's system-exclusive messages up to the start tick.
    void WriteLeadingSysex(TTrackCursor &cursor);
    void WriteSysexAt(TTrackCursor &cursor, int32_t tick);
    void WriteProgramAtStart(const TTrackHeader &track);
    void WriteTrackEventsAt(TTrackCursor &cursor, int32_t tick);
    void WriteNotesAt(TTrackCursor &cursor, int32_t tick, uint8_t channel);
    void WriteChannelMsg(int32_t tick, uint8_t status, uint8_t data1, uint8_t data2, uint8_t channel);

    TTapeSong *FSong = nullptr;
    const TInstrLib *FLibrary = nullptr;
    int FFormat = 1;
    TWriter FOut;
    std::size_t FChunkStart = 0;
    std::size_t FLastShown = 0;
    int32_t FLastTick = 0;
    int FLineLength = 0;
    std::vector<TTrackHeader *> FTracks;
    std::vector<TTrackCursor> FCursors;
    std::unique_ptr<TConductor> FConductor;
};

// The export the main window and the style player use: every option on but
// the inserted reset, chord texts as text events, format 0.  Throws as
// TSaveSMFObject::SaveToFile does.
std::size_t SaveSongAsSMFWithDefaults(TTapeSong &song, const std::string &fileName, bool chordGermanNames,
                                      bool withStyleChunk);

// A variable-length quantity as MIDI files hold it (7 bits a byte, most
// significant first).  ERangeError for values of 2^28 or more, which the
// four bytes the format allows cannot hold.
std::size_t EncodeSMFVarLen(uint32_t value, uint8_t out[4]);

#pragma once
// The Standard MIDI File reader: a file of format 0 or 1 (also inside a
// RIFF "RMID" wrapper, also a karaoke ".kar" file) becomes the tracks,
// parts, tempo map, meters, keys, lyrics, chords, meta and system-exclusive
// events of an empty song, and an arranger style's "CASM" chunk its Ctab
// list.  Channel events are stored without their channel: each channel of a
// track chunk becomes a song track (2..46) of that channel.  The file's
// division becomes one of the song resolutions; every tick is scaled to it,
// rounded half to even.
//
// The reader works on the whole file in memory.  Damaged input raises
// EReadError with the file name and the reason; a song that raised it is to
// be discarded.  What it recovers from (a chunk cut off by the end of the
// file, track chunks beyond the last free track) it reports in Notes().
// Chunks of a type it does not know, system common messages inside a
// track chunk and escaped (F7) ones are skipped, as players do, and named
// in the log.  Texts are Windows-1252 or, where the bytes say so, UTF-8.
// The import dialog passes its options and shows the progress and the log
// lines through the hooks.

#include "base/FileIO.h"
#include "songfiles/SMFTexts.h"
#include "songfiles/SongLayoutDefaults.h"
#include "songfiles/TTrackStruct.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TCASM_CtabList;
class TCtab_Data;
class TInstrLib;
class TMidiCounter;
class TNoteCounterColl;
class TPart;
class TSysexCounterColl;
class TTapeSong;
class TTrackHeader;

struct TSMFReadOptions {
    bool Notes = true;
    bool Lyrics = true;
    bool Chords = true;    // text events and XF chords into the chord list
    bool PrgChange = true; // program changes (and channel pressure)
    bool PitchWheel = true;
    bool Ctrl = true; // controllers, polyphonic and channel pressure
    bool Sysex = true;
    bool LyricTabs = true;        // keep TAB and line-break characters in lyrics
    bool MetaEvents = true;       // meta events into the song's meta list
    bool DeleteInfoLyrics = true; // drop information lyrics at tick 0
};

struct TSMFReadHooks {
    std::function<void(int percent)> Progress;               // 0..100
    std::function<void(const std::string &line)> Log;        // a new log line
    std::function<void(const std::string &line)> ReplaceLog; // replaces the newest line
    // Asked after each step of the file's read, each chunk, style sub-chunk
    // and progress report: true
    // ends the read with TSMFReadCancelled (the song is to be discarded).
    // The dialog takes the moment to show what came and to hear its Cancel.
    std::function<bool()> Cancelled;
};

// The read was stopped through the hooks; no failure to report.
struct TSMFReadCancelled {};

class TSMFReader {
public:
    // library: the device library the tracks' instruments are bound in;
    // none leaves the default instruments (drum channels get the default
    // drum set).
    TSMFReader(TTapeSong &song, const TSMFReadOptions &options, TSMFReadHooks hooks = {},
               const TInstrLib *library = nullptr, TLayoutDefaults layoutDefaults = ProgramLayoutDefaults());
    ~TSMFReader();
    TSMFReader(const TSMFReader &) = delete;
    TSMFReader &operator=(const TSMFReader &) = delete;

    // Karaoke files ("kar") turn their text events into lyrics.
    void SetKaraoke(bool karaoke) { FKaraoke = karaoke; }
    bool Karaoke() const { return FKaraoke; }

    // Reads the file into the song; false (and the song untouched) when the
    // file does not exist.  EReadError naming the file for damaged input,
    // EFileError when it cannot be read.
    bool LoadFile(const std::string &path);
    // The same for bytes in memory; fileName only names them in messages.
    void ReadFromBytes(const uint8_t *data, std::size_t size, const std::string &fileName);

    // Recoveries the user should hear of (truncation, skipped events).
    const std::vector<std::string> &Notes() const { return FNotes; }
    // Track chunks with channel events that no song track was left for
    // (the song takes at most 45 tracks of a file), and those events.
    int LeftOutChunks() const { return FLeftOutChunks; }
    std::size_t LeftOutEvents() const { return FDroppedEvents; }
    bool Truncated() const { return FTruncated; }
    // What the file gave that the song could not take as it stood and what
    // took its place (a tempo of 0, a meter the meter list cannot hold, a
    // header's wrong track count), each once; they are in the log too.
    const std::vector<std::string> &Replacements() const { return FReplacements; }
    int Format() const { return FFormat; }
    int Division() const { return FDivision; }
    int32_t SongResolution() const { return FResolution; }
    const TTrackStruct &TrackStruct() const { return FTracks; }

    // ---- the reader's steps (each raises EReadError on damaged input)
    // One chunk: its size (> 0); 0 at the end of the file and where the
    // bytes name no chunk type.  A chunk of an unknown type is skipped.
    int64_t ReadChunks();
    // Each returns the bytes it consumed after the status byte.
    std::size_t ReadChannelEvent(uint8_t status, int firstData);
    std::size_t ReadMetaEvent();
    // An F0 message, or an F7 packet: the next part of a message sent in
    // packets, or (outside one) an escaped message.
    std::size_t ReadSysexEvent(uint8_t status);
    // A system common message (F1..F6) with its data bytes: skipped.
    std::size_t SkipSystemCommon(uint8_t status);
    // The part that events of the channel go into (255: the track's own);
    // nullptr when no target track is left for it.
    TPart *SelectPartForChannel(uint8_t channel);
    void ReadCASMChunk(uint32_t length);
    // An entry of a "Ctab" or "Ctb2" sub-chunk body.
    static std::unique_ptr<TCtab_Data> ReadCtabEntry(const uint8_t *body, std::size_t size, bool ctb2);
    // The section list text names the sections of the entries from index
    // firstPending on: the first name's section is set on them, each further
    // name appends a copy of each with its section.
    static void AssignCtabSections(TCASM_CtabList &list, int firstPending, const std::string &sections);
    // A track on the drum channel becomes a drum track (with the default
    // drum set when its instrument has no family); a track without a name
    // takes its instrument's.
    void NamePartsAfterTracks();
    static void NameTrackFromInstrument(TTrackHeader &track);
    static void KaraokeTextsToLyrics(TTapeSong &song);
    static void DeleteInfoLyrics(TTapeSong &song);

private:
    static bool IsChunkId(const uint8_t *id);
    void SkipForeignChunk(const uint8_t *head, uint32_t length);
    void LogSkippedSystem();
    void StoreSysex(TSysexCounterColl *list, int32_t tick, const uint8_t *bytes, std::size_t length);
    void CloseSysexPackets();
    void SkipRiffHeader();
    void PrepareSong();
    void ReadHeaderChunk(uint32_t length);
    void ReadTrackChunk(uint32_t length);
    void ReadEvents();
    // Reads note events of the current channel for as long as they need
    // nothing more (see the definition); stops before any other event.
    void ReadNoteRun();
    bool ChunkLengthOvershoots() const;
    void CloseTrackChunk();
    void CloseTargetTrack(int trackNr, int32_t endTick);
    void FinishSong();
    void BindInstruments();
    void LeaveNotelessTracksOutOfTheScore();
    void MoveStartTextsToMeta();
    int TrackForChannel(int from, uint8_t channel);
    int NewChannelTrack(uint8_t channel);
    TPart *PartOf(int trackNr);
    void AddNote(TPart &part, uint8_t status, uint8_t key, uint8_t velocity);
    // A note event that does not just go at the end of the list: beside a
    // message of its key at its tick, at an earlier tick, or after its
    // note-on was put a tick later.
    void AddNoteBesideItsKey(TNoteCounterColl &notes, int32_t &delayedOn, uint8_t status, uint8_t key,
                             uint8_t velocity);
    // A channel message other than a note event, the options permitting.
    void AddChannelMessage(TPart &part, uint8_t kind, uint8_t data1, uint8_t data2);
    // Before a note of no length at the current tick: the key's earlier
    // note, still sounding, ends a tick before it.
    void EndNoteStruckAgain(TNoteCounterColl &notes, uint8_t key);
    // A second strike of the key at the current tick, whose entry strikes it
    // last: the note takes this strike's velocity and sounds on.
    void StrikeAgainAtTick(TNoteCounterColl &notes, TMidiCounter &entry, uint8_t key, uint8_t velocity);
    // Whether the entry's last message of the key ends a note that started
    // one tick before it.
    bool EndsOneTickNote(TNoteCounterColl &notes, TMidiCounter &entry, uint8_t key) const;
    void AddController(TPart &part, int32_t tick, uint8_t status, uint8_t data1, uint8_t data2);
    void ReadTextEvent(const uint8_t *body, std::size_t length);
    void ReadTimeSignature(const uint8_t *body, std::size_t length);
    void PlacePendingMeters();
    void ReadKeySignature(const uint8_t *body, std::size_t length);
    void PlacePendingKeys();
    // Whether the format-1 chunk whose first track is given plays notes
    // (other than drums when melodic).
    bool ChunkPlaysNotes(int chunkTrack, bool melodic) const;
    // Whether a melodic track of the chunk strikes a note at or after the
    // tick.
    bool ChunkStrikesFrom(int chunkTrack, int32_t tick) const;
    // A file without a key event: the major key (in fifths) whose scale
    // holds the melodic notes it plays, 0 where C holds them as well or no
    // key holds nearly all of them.
    int KeyImpliedByNotes() const;
    // The song's title where the file gives one: a karaoke title text, else
    // the name of a first chunk that plays no notes (of format 0: the
    // sequence's name), unless it is a program's name for such a track.
    void TakeFileTitle();
    void CloseFormat1Tracks();
    void ReadTempo(const uint8_t *body, std::size_t length);
    void ReadSequencerSpecific(const uint8_t *body, std::size_t length);
    void AddMeta(const uint8_t *body, std::size_t length, uint8_t type);
    void AddMetaAt(int32_t tick, const uint8_t *body, std::size_t length, uint8_t type);
    uint32_t ReadVarLen(TSMFText what);
    int32_t SongTick(int64_t fileTick) const;
    // A division that is no multiple of 3 cannot hold a triplet's place:
    // the file writes it rounded to one of the ticks beside it.  Such a
    // tick is given the place's own song tick, so that a triplet stays a
    // triplet and not three notes a tick or two off the grid.
    bool TripletPlaceTick(int64_t fileTick, int64_t &songTick) const;
    void NeedBytes(std::size_t count);
    [[noreturn]] void Fail(const std::string &reason) const;
    // Fails with the text that names the chunk being read; out of line, so
    // that the event loop, which calls it on damaged input only, builds no
    // text in its own frame.
    [[noreturn, gnu::cold, gnu::noinline]] void FailInChunk(TSMFText text) const;
    void Note(const std::string &text);
    void TellReplaced(const std::string &text);
    // A part of more events than a song file holds becomes several; a song
    // list of more keeps what the file holds.
    void FitSongFileCounts();
    void Log(const std::string &line);
    void UpdateProgress();
    void StopWhenCancelled() const;
    std::string ChunkName() const;

    TTapeSong &FSong;
    TSMFReadOptions FOptions;
    TSMFReadHooks FHooks;
    const TInstrLib *FLibrary;
    TLayoutDefaults FLayoutDefaults;

    // The bytes being read and the position in them.
    const uint8_t *FData = nullptr;
    std::size_t FSize = 0;
    std::size_t FPos = 0;
    std::size_t FChunkEnd = 0;
    bool FChunkCut = false; // the chunk's length ran past the end of the file
    bool FTruncated = false;
    std::vector<std::string> FNotes;
    std::vector<std::string> FReplacements;

    // Header values: format, division, the song resolution and the tick
    // scale as the fraction FTickNum / FTickDen.
    bool FHeaderRead = false;
    int FFormat = 0;
    int FTrackCount = 0;
    int FDivision = 0;
    bool FSmpte = false;
    int32_t FResolution = 96;
    int64_t FTickNum = 1;
    int64_t FTickDen = 1;

    // Chunk state.
    int FChunkNr = 0; // track chunks read so far
    uint32_t FChunkLength = 0;
    int FChunkTrack = 0;  // format 1: the chunk's own song track, 0 none
    int FCurTrack = 0;    // the track the last channel selected
    int FCurChannel = -1; // and that channel
    TPart *FCurPart = nullptr;
    int64_t FFileTick = 0;
    int32_t FTick = 0;        // song tick of the current event
    int32_t FLastEndTick = 0; // song tick of the latest chunk end
    uint8_t FRunningStatus = 0;
    bool FEndOfTrack = false;
    std::size_t FDroppedEvents = 0;
    int FLeftOutChunks = 0;
    std::array<int, 6> FSkippedSystem{}; // F1..F6 skipped in the current chunk
    int FSkippedEscapes = 0;             // F7 packets outside a message, in the chunk
    // A system-exclusive message sent in packets: an F0 packet without its
    // closing F7 opens it, F7 packets add to it until one ends with F7.
    struct TSysexPackets {
        bool Open = false;
        int32_t Tick = 0;
        TSysexCounterColl *List = nullptr;
        TBytes Bytes;
    } FPackets;
    std::string FNextPartName;
    std::string FKaraokeTitle;    // the first "@T" text
    std::string FFirstChunkName;  // the first name in the first track chunk
    TTrackStruct FTracks;
    std::vector<TPart *> FParts; // the reader's part of each track, by number
    std::vector<bool> FLeftOut;  // the options left out a channel message of the track
    // Per track and key: the tick a note-on was put at, a tick after the
    // file's, until its note-off comes (-1 none).
    std::vector<std::array<int32_t, 128>> FDelayedOns;
    // Per track and key: the tick a note-off was put at, a tick after its
    // note-on that it shared a tick with in the file (-1 none).
    std::vector<std::array<int32_t, 128>> FSilentNoteOffs;
    // Per target track: the note-offs (song tick, key) put a tick before the
    // strike of their key that they shared a tick with in the file.
    std::vector<std::vector<std::pair<int32_t, uint8_t>>> FEarlyNoteOffs;
    struct TPendingKey {
        int32_t Tick;
        uint8_t Key;
        int ChunkTrack; // format 1: the first track of the key's chunk, 0 none
    };
    std::vector<TPendingKey> FPendingKeys; // placed once every meter is read
    struct TPendingMeter {
        int32_t Tick;
        uint16_t Meter;
    };
    std::vector<TPendingMeter> FPendingMeters; // placed in tick order once the file is read
    // Format 1: the tracks a chunk opened and the song tick of its end; they
    // get their bars once every meter is placed.
    struct TNamed {
        int32_t Tick;
        TBytes Text; // as the file holds it
    };
    std::vector<TNamed> FChunkNames; // the track names of the current chunk
    struct TReadChunk {
        int FirstTrack;
        int EndTrack;
        int32_t EndTick;
        std::vector<TNamed> Names;
    };
    std::vector<TReadChunk> FReadChunks;
    // The chunk's names go to the tracks made from it, or to the song when
    // it made none.
    void NameChunkTracks(const TReadChunk &chunk);

    // Flags.
    bool FFirstMeter = true;
    bool FKaraoke = false;
    bool FDeviceSetup = false;
    std::string FFileName;

    // Progress: bytes at the last report and one hundredth of the size.
    std::size_t FProgressBytes = 0;
    std::size_t FProgressUnit = 1;
};

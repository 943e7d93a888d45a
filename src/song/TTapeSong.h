#pragma once
// The song document: the root object that owns everything one song
// consists of: 64 tracks with their parts and events, the song-wide lists
// (time signatures, keys, tempo changes, lyrics, chords, meta and
// system-exclusive events), the selection of parts, the undo stacks and the
// song-wide settings.  Editors, file readers and writers, the edit actions
// and the engine's schedule builder all work on one TTapeSong.
//
// Tracks are addressed by number 1..64; track 1 is the record track.  A
// track whose condition holds NTC_None is an unused slot.

#include "engine/TPlaySchedule.h"
#include "song/TActivityList.h"
#include "song/TBandStructCollection.h"
#include "song/TGlobalCtrlColl.h"
#include "song/TMetaStrCounterColl.h"
#include "song/TOwnedObject.h"
#include "song/TSongViewState.h"
#include "song/TStrCounterColl.h"
#include "song/TSysexCounterColl.h"
#include "song/TTaktArtListe.h"
#include "song/TTonartListe.h"
#include "song/TTrackHeader.h"
#include "song/TUndoContainer.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

class TMetronome;

// The song end when no track has a part: one tick before NoTick, the end
// of the song in range operations.
constexpr int32_t NoSongEnd = NoTick - 1;
constexpr int32_t MaxSongBars = 9999;
constexpr int32_t DefaultSongBars = 820;

// The record the engine side reads before playback and recording: zeroed
// when the song is made, zeroed and filled again before every start.
struct TPlayRecord {
    TInstrLib *DeviceLibrary = nullptr;
    int32_t PlayStart = 0;
    int32_t PlayEnd = 0;          // the song end when none is given
    int32_t LoopStart = 0;
    int32_t LoopEnd = 0;          // inclusive
    int32_t LoopMode = 0;         // 0 none, 99 a score selection, else the repeat value
    TStrCounterColl *FirstTexts = nullptr;   // KaraokeList
    TStrCounterColl *ThirdTexts = nullptr;   // ExtraTexts
    TGlobalCtrlColl *Tempos = nullptr;
    TTaktArtListe *Meters = nullptr;
    int32_t TrackCount = 0;       // 64
    TActivityList *Activities = nullptr;
    int32_t RecordStart = 0;      // NoTick when not recording
    int32_t RecordEnd = 0;        // NoSongEnd for an open end
    const TMetronome *Metronome = nullptr;
    // Above 0: the tempo that holds from the play start to the next tempo
    // change, in place of the song's tempo in force there.
    double HeldTempo = 0;
};

// What the song window asks for when it starts playback or recording.
struct TPlayRequest {
    TInstrLib *Library = nullptr;
    const TMetronome *Metronome = nullptr;
    int32_t StartTick = 0;
    int32_t EndTick = -1;         // -1: play to the song end
    int32_t LoopStart = 0;
    int32_t LoopEnd = 0;          // inclusive
    int32_t LoopMode = 0;
    bool Recording = false;
    // A marked record range [MarkStart, MarkEnd); -1: none.
    int32_t MarkStart = -1;
    int32_t MarkEnd = -1;
    // Above 0: the tempo the engine plays on from the start (the song's
    // tempo there is not taken).
    double HeldTempo = 0;
};

// Answer of TTapeSong::CountSelectedTracks.
struct TSelectedTracks {
    int Count = 0;
    int First = -1;
    bool UnusedSlotSelected = false;
    int ShownInScore = 0;   // among tracks 2..64 with condition byte 0
};

class TTapeSong {
public:
    explicit TTapeSong(const std::string &name);
    ~TTapeSong();
    TTapeSong(const TTapeSong &) = delete;
    TTapeSong &operator=(const TTapeSong &) = delete;

    // ---- tracks
    // The track of that number, nullptr outside 1..64.
    TTrackHeader *Track(int trackNr) const;
    static bool ValidTrack(int trackNr) { return trackNr >= 1 && trackNr <= TrackSlotCount; }

    // ---- song-level queries
    int32_t GetSongEnd() const;
    int32_t GetBarCount() const;
    int32_t TempoAtTick(int32_t tick) const;
    // The song tick of the first note-on of any track; NoTick without notes.
    int32_t FirstNoteTick() const;
    void SetTempoAt(int32_t tick, int32_t tempo);
    TPart *GetPart(int trackNr, int partIndex) const;
    bool TrackHasPart(int trackNr, const TPart *part) const;
    bool IsTrackRangeFree(int32_t startTick, int32_t endTick, int trackNr) const;
    int NextSelectedTrack(int trackNr) const;
    int NextUnusedTrack(int trackNr) const;
    int NextTrackFreeInRange(int trackNr, int32_t startTick, int32_t endTick) const;
    int TrackWithPartsOnChannel(int channel) const;
    // The track and its number; nullptr and 65 when none.
    TTrackHeader *FindTrackByChannel(int startTrack, int channel, int &trackNr) const;
    int FirstFreeChannel() const;
    TSelectedTracks CountSelectedTracks() const;
    void DetectKuveloSong();
    // The program-wide smallest notated length from NotenMin.
    void ApplyNotenMin() const;

    // ---- layout parts of the score: the note attributes of every part and
    // the text attributes of KaraokeList and ChordList (not ExtraTexts)
    void RemoveAttributesOfLayoutPart(int32_t part);
    void RenumberAttributesOfLayoutPart(int32_t from, int32_t to);
    void ShiftAttributesOfLayoutParts(int32_t offset);

    // ---- the play record
    void ClearPlayRecord();
    // Zeroes and fills the record for a start of playback or recording and
    // clears the activity ring.
    void PreparePlayRecord(const TPlayRequest &request);

    // ---- part selection (part operations)
    int CountSelectedParts(TPart **last = nullptr) const;
    int CollectSelectedParts(TPart *&current, int &currentTrack);
    TPart *GetSelectedPart(int n, int &trackNr) const;
    bool NextSelectedPart(int &trackNr, int &index, TPart *&part) const;

    // ---- free-room tests
    // The ticks from startTick up to endTick (not included) meet no part.
    bool IsTrackRangeFreeOfOthers(int32_t startTick, int32_t endTick, bool includeSelected, int trackNr) const;
    int32_t BarsNeededForPartEvents(const TPart &part, int32_t wanted) const;
    int32_t FreeBarsAfterPart(int trackNr, const TPart &part, int32_t wanted) const;
    bool SelectedPartsLackRoom(int32_t wanted, int &count) const;
    TPart *PartSpanningShiftedRange(const TPart &part, int trackNr, int32_t shiftBars) const;
    bool CanShiftPartByBars(const TPart &part, int trackNr, bool includeSelected, int32_t shiftBars) const;
    bool SelectedPartsCoveredAtOffset(int trackOffset, int32_t shiftBars, int &count) const;
    bool SelectedPartsBlockedAtOffset(int trackOffset, int32_t shiftBars, bool includeSelected, int &count) const;
    bool ShorteningCutsSelectedParts(int32_t barChange, int &count) const;
    bool PartsOnBarGrid(int32_t startTick, int32_t endTick, uint16_t meter) const;

    // ---- merge and split
    // Whether a join cleans the joined notes.  Putting a split back keeps
    // them as they stand: the split changed none of them, and the cleaning
    // would re-pair overlapping notes of one key the part held before.
    enum class TJoinNotes { Repaired, AsTheyStand };
    void MergePartInto(TPart &part, TPart &following, TJoinNotes notes = TJoinNotes::Repaired);
    std::unique_ptr<TPart> SplitPartAtTick(TPart &part, int32_t tick, const std::string &name);

    // ---- fields, in the document's order
    std::string SongName;
    uint8_t BeatStyle = 2;
    TPlayRecord ViewBlock;
    std::unique_ptr<TActivityList> Activities;
    int32_t BarCount = DefaultSongBars;
    std::unique_ptr<TBandStructCollection> BandStruct;
    std::unique_ptr<TTaktArtListe> TaktArtList;
    std::unique_ptr<TGlobalCtrlColl> GlobalCtrlColl;
    // Registers of views and score layouts; made by the register unit.
    TOwnedObject ArrangeList;
    std::unique_ptr<TStrCounterColl> KaraokeList;
    std::unique_ptr<TStrCounterColl> ChordList;
    std::unique_ptr<TStrCounterColl> ExtraTexts;   // never saved
    // The title an imported file gives the music (a karaoke title text, the
    // name of its first track), for the song's first score; never saved.
    std::string FileTitle;
    uint8_t SwingOne = 0;
    uint8_t SwingType = 0;
    uint8_t NotenMin = 2;
    uint8_t NotenIdeal = 1;
    std::unique_ptr<TTonartListe> TuneList;
    std::array<std::unique_ptr<TTrackHeader>, TrackSlotCount> TrackList;
    int32_t MasterTempo = 120;
    TOwnedObject ChordSheetScore;                  // a score layout, may be none
    std::unique_ptr<TMetaStrCounterColl> MetaEvents;
    std::unique_ptr<TSysexCounterColl> SysExColl;
    int32_t MasterDelta = 0;
    int32_t ppQTickerRes = 96;
    bool Modified = false;
    bool AutoSaved = false;
    bool AutoSaveEnabled = true;
    bool ChordSheetModified = false;
    bool IsNew = true;
    bool TempoEditEnabled = false;
    std::unique_ptr<TSelectedPartList> SelectedParts;
    int32_t SoloTrack = -1;
    int32_t SourceFormat = 4;
    TOwnedObject ChordSheet;                       // the accompaniment's chord sheet, may be none
    std::string ChordSheetName;
    bool ChordSheetFromFile = false;
    // The band style file the accompaniment was last generated with; kept
    // in memory, so that undoing a generation chooses its style again.
    std::string BandStyleFile;
    bool KuveloSong = false;
    std::string SongFolder = "C:\\";
    int32_t MixerExtraCtrl = 255;
    // What a play start inside the song first sends from what is in force
    // at the start: the volumes, the tempo, the mixer controllers.  Taken
    // from the program's settings, never saved with the song.
    bool UpdateVolume = true;
    bool UpdateTempo = true;
    bool UpdateControllers = true;
    bool StyleExport = false;
    TOwnedObject StyleSection;                     // may be none
    std::string TempFileName;
    std::unique_ptr<TUndoContainer> Undo;
    TOwnedObject SequencerScore;                   // may be none
    TSongViewState ViewState;

private:
    int32_t BarStartTick(int32_t barFromOne) const;
    template <class F>
    void ForEachNoteAttributes(F &&apply);
};

#pragma once
// Parts: a stretch of bars of one track with its own event lists.  Every
// tick inside a part's lists counts from the part's PartStart, so a part
// moves or copies without touching its events.

#include "base/FileFields.h"
#include "base/QorStream.h"
#include "base/TQorList.h"
#include "devices/TInstrLib.h"
#include "engine/TrackConditions.h"
#include "song/TCtrlMsg.h"
#include "song/TGraficCollection.h"
#include "song/TMetaStrCounterColl.h"
#include "song/TMidiCounterColl.h"
#include "song/TNoteCounterColl.h"
#include "song/TNoteMsg.h"
#include "song/TStrCounterColl.h"
#include "song/TSysexCounterColl.h"
#include "song/TextForm.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Part conditions.
enum TPartCondition : uint8_t {
    pcNormalPart = 0,
    pcHidePart = 1,
    pcEmptyPart = 2,
    pcNoPart = 3,
    pcSMFPart = 4,
    pcMainPart = 5,
    pcChildPart = 6,
};
constexpr uint8_t MaxPartCondition = 6;
constexpr uint8_t MaxBeatStyle = 12;


extern const std::array<const char *, 7> PartConditionNames;
extern const std::array<const char *, 13> BeatStyleNames;
extern const std::array<const char *, 6> TrackConditionNames;

// The record tag of a part.
constexpr uint16_t PartRecordTag = 251;

// The part side of a track's event cursor.  List order: notes,
// controllers, sysex, meta texts.
struct TPartCursor {
    int32_t NextTick = NoTick;
    std::array<int, 4> Index{0, 0, 0, 0};
    std::array<int32_t, 4> Tick{NoTick, NoTick, NoTick, NoTick};
};

class TPartClip;

class TPart {
public:
    TPart(std::string name, int32_t partStart, int32_t partEnd, uint8_t condition, uint8_t beatStyle,
          int32_t taktNum, int32_t startTaktNr);
    ~TPart();
    TPart(const TPart &) = delete;
    TPart &operator=(const TPart &) = delete;

    static std::unique_ptr<TPart> Create(std::string name, int32_t partStart, int32_t partEnd,
                                         uint8_t condition, uint8_t beatStyle, int32_t taktNum,
                                         int32_t startTaktNr);
    static std::unique_ptr<TPart> CreateCopy(const TPart &src);

    // The current record (class-version slot 5 at 5 or more) and the older
    // ones (slot 5 from 1 to 4).  EReadError on a damaged record.
    static std::unique_ptr<TPart> CreateFromReader(TReader &reader);
    static std::unique_ptr<TPart> CreateFromReaderOld(TReader &reader);
    // Writes the layout the writer's class-version vector announces in the
    // header, so that the file reads back as written.
    void WriteToStream(TWriter &writer) const;
    // Reads lines after the cursor up to one holding "</PartData>"; the
    // cursor ends after that line.
    void ReadText(const TTextLines &lines, std::size_t &cursor);

    int32_t GetLoopEndBar();
    void SetLoopEndBar(int32_t bar) { FLoopEndBar = bar; }

    bool FirstEventFrom(int32_t tick, TPartCursor &cursor) const;
    bool NextEvent(TPartCursor &cursor) const;
    int32_t LastEventTick() const;

    // Collections; ticks are list ticks.  The returned count equals the
    // size of the list.
    int CollectNotesHeldAcross(int32_t tick, std::vector<std::unique_ptr<TNoteMsg>> &notes);
    int CollectNotesWithin(int32_t from, int32_t to, std::vector<std::unique_ptr<TNoteMsg>> &notes);
    int CollectControllersWithin(int32_t from, int32_t to, std::vector<TCtrlMsg> &ctrls) const;
    // References to the events themselves, from <= tick < to.
    int CollectSysexInRange(int32_t from, int32_t to, std::vector<TSysexCounter *> &events) const;
    int CollectGraficsInRange(int32_t from, int32_t to, std::vector<TGraficCharCounter *> &events) const;
    int CollectStringsInRange(int32_t from, int32_t to, std::vector<TStrCounter *> &events) const;
    int CollectLyricsInRange(int32_t from, int32_t to, int32_t verse, std::vector<TStrCounter *> &events) const;

    // Statistics over an absolute tick range.
    void MarkUsedControllers(std::array<bool, 256> &table, int32_t from, int32_t to) const;
    int NoteRangeStatistics(int mode, std::array<bool, 128> &table, int32_t from, int32_t to) const;
    bool GetKeyRange(int &lowest, int &highest) const;
    // List ticks.
    bool RangeHasNoMixedNoteOffs(int32_t from, int32_t to) const;
    // Absolute ticks.
    bool IsRangeEmpty(int32_t from, int32_t to, bool withControllers) const;
    bool ClipFitsAtOffset(int32_t offset, int32_t length, int32_t count, bool noEventCheck) const;

    // Absolute ticks; the clip's ticks count from `from`.
    void CopyRangeToClip(int32_t from, int32_t length, bool keyFilter, TPartClip &clip) const;
    void CopyRangeFromPart(int32_t start, int32_t step, const TPart &source);
    // Returns the number of notes the note scaling lost.
    int ScaleTicks(double factor);

    std::string PartName;
    int32_t PartStart = 0;
    int32_t PartEnd = 0;
    int32_t TaktNum = 0;
    int32_t StartTaktNr = 0;
    int32_t LoopEnd = 0;
    uint8_t BeatStyle = 0;
    uint8_t DoLoop = 0;
    uint8_t Condition = 0;
    std::unique_ptr<TNoteCounterColl> Notes;
    std::unique_ptr<TCtrlCounterColl> Ctrls;
    std::unique_ptr<TGraficCollection> Grafics;
    std::unique_ptr<TSysexCounterColl> Sysex;
    std::unique_ptr<TStrCounterColl> Strings;
    // Text events of an older file, kept until the song reader converts
    // them; none otherwise.
    std::unique_ptr<TStrCounterColl> OldStrings;
    std::unique_ptr<TMetaStrCounterColl> Meta;
    std::unique_ptr<TStrCounterColl> Lyrics;
    uint8_t Selected = 0;
    // Run-time values: the arrangement's drag origin (-1 none) and its
    // drag state (0 none).
    int32_t DragOrigin = -1;
    int32_t DragState = 0;
    int32_t MainTrackNr = -1;
    int32_t nChilds = -1;
    int32_t MainPartNr = -1;
    int32_t Color = 0xC0C0C0;
    // Set by the MIDI file reader: the note-offs (part tick, key) that the
    // file had on the next strike of their key, where the song holds them
    // a tick earlier, sorted.  The MIDI file writer puts them back there.
    // Neither saved nor copied: elsewhere a note-off goes out where it
    // stands.
    std::vector<std::pair<int32_t, uint8_t>> EarlyNoteOffs;
    bool HasEarlyNoteOff(int32_t tick, uint8_t key) const;

private:
    int32_t FLoopEndBar = -1;
    void ReadLinkFields(TReader &reader);
    void NormaliseOldNotes(int slot5, int slot7);
};

// Owns its parts, kept in ascending PartStart by the track operations.
class TPartList : public TQorList<TPart> {
public:
    static std::unique_ptr<TPartList> CreateCopy(const TPartList &src);
    // Header, then one record per part; EReadError when the header names
    // more parts than the stream can hold.
    static std::unique_ptr<TPartList> CreateFromReader(TReader &reader);
    void WriteToStream(TWriter &writer);
    // For each "<PartData>" line up to the line holding endText a part is
    // read and appended; the cursor ends after the end line.
    void ReadText(const TTextLines &lines, std::size_t &cursor, std::string_view endText);
    // Returns the number of notes lost.
    int ScaleTicks(double factor);

    // Over the notes of every part, for a layout part number.
    void RemoveNoteAttributesOfPart(int32_t layoutPart);
    void RenumberNoteAttributesPart(int32_t from, int32_t to);
    void ShiftNoteAttributesPart(int32_t offset);
    void CopyNoteAttributesToPart(int32_t from, int32_t to);
    void ResolveAllSlurTargets();

    bool NextNoteOnFrom(int32_t &tick, TMidiMsg **msg, TPart **part) const;
    bool NextNoteFrom(int32_t &tick, int &index) const;
    bool NextControllerFrom(int32_t &tick, int &index) const;
    bool NextSysexFrom(int32_t &tick, int &index) const;
    bool PrevNoteOnBefore(int32_t &tick, TMidiMsg **msg, TPart **part) const;
    bool PartContainingTick(int32_t tick, TPart **part) const;
    int IndexOfPartStart(int32_t tick) const;
    bool PartBoundsOnBarGrid(int32_t from, int32_t length, int32_t barTicks) const;
    int32_t LastPartEndBar() const;
    bool NextPart(const TPart *part, TPart **next) const;

    // The program change and bank selects in force at an absolute tick,
    // with their absolute ticks (-1 when absent).
    struct TProgramInForce {
        const TMidiMsg *Program = nullptr;
        const TMidiMsg *Msb = nullptr;
        const TMidiMsg *Lsb = nullptr;
        int32_t ProgramTick = -1;
        int32_t MsbTick = -1;
        int32_t LsbTick = -1;
    };
    bool FindProgramBefore(int32_t tick, TProgramInForce &found) const;
};

// A copied range of one part, or of one track within the song clipboard.
class TPartClip {
public:
    // The program keeps its part clipboard as TPartClip(2); the argument
    // names the kind of clipboard and sets nothing else.
    explicit TPartClip(int kind = 0);
    ~TPartClip();
    TPartClip(const TPartClip &) = delete;
    TPartClip &operator=(const TPartClip &) = delete;

    void Clear();
    void ScaleToResolution(int32_t resolution);
    // The count of the first non-empty list among notes, controllers,
    // symbols, lyrics, meta texts and sysex.
    int CountEvents() const;

    int32_t Length = 0;
    uint8_t TrackType = 0;
    std::unique_ptr<TNoteCounterColl> Notes;
    std::unique_ptr<TCtrlCounterColl> Ctrls;
    std::unique_ptr<TSysexCounterColl> Sysex;
    std::unique_ptr<TGraficCollection> Grafics;
    std::unique_ptr<TStrCounterColl> Lyrics;
    std::unique_ptr<TMetaStrCounterColl> Meta;
    uint8_t MidiChannel = 0;
    uint8_t HdrVolume = 100;
    std::unique_ptr<TInstrDef> Instrument;
    std::string TrackName;
    uint8_t Condition = NTC_None;
    uint8_t Marked = 0;
    int32_t Resolution = 96;
};

class TSelListObject {
public:
    TSelListObject(int32_t trackNr, TPart *part) : TrackNr(trackNr), Part(part) {}
    int32_t TrackNr;
    TPart *Part; // not owned
};

class TSelectedPartList : public TQorList<TSelListObject> {
public:
    bool GetPartBarRange(const TPart *part, int32_t &firstBar, int32_t &endBar) const;
};

uint8_t ParsePartCondition(std::string_view text);
uint8_t ParseTrackCondition(std::string_view text);
uint8_t ParseBeatStyleText(std::string_view text, std::string_view key);
uint8_t ParseBeatStyleValue(std::string_view line, std::string_view key);

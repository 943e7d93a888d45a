#pragma once
// One of the song's 64 track slots: name, kind, channel, volume,
// transposition, instrument, the score settings of its staff, and its parts
// (which own the events).  An unused slot holds a track whose Condition is
// {NTC_None}.  The track's operations send through TTrackOutput, the narrow
// face of the MIDI engine that the program installs at start.

#include "base/FileFields.h"
#include "base/QorStream.h"
#include "devices/TInstrLib.h"
#include "devices/TThruInstr.h"
#include "song/TPart.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

constexpr uint16_t TrackRecordTag = 254;
// File kind of track files.
constexpr uint8_t TrackFileKind = 5;
constexpr int TrackSlotCount = 64;
// The track record layout the program writes in format 4 and 5.
constexpr uint8_t CurrentTrackVersion = 9;

// The engine operations a track uses (numbers as the engine's).
class TTrackOutput {
public:
    virtual ~TTrackOutput() = default;
    virtual void SendShort(int port, uint8_t status, uint8_t data1, uint8_t data2) = 0; // 20
    virtual void PlayNote(int port, uint8_t channel, uint8_t key, uint8_t velocity, uint8_t offVelocity,
                          int durationMs) = 0; // 24
    virtual void SetThruInstrument(const TThruInstr &thru) = 0; // 61
    virtual void SelectInstrument(const TOutDevice &device, const TInstrFamily &family,
                                  const TFamilyMember &member, uint8_t channel) = 0; // 120
    virtual void SendController(int port, uint8_t channel, uint8_t controller, uint8_t value) = 0; // 121
    // Stops the notes the track's channel sounds on the device.
    virtual void SilenceDevice(const TOutDevice &device, uint8_t channel) = 0; // 123
};
// The installed output; nullptr sends nothing.  The caller owns it.
TTrackOutput *TrackOutput();
TTrackOutput *SetTrackOutput(TTrackOutput *output);

// Cached mixer state of one controller.
struct TMixerValue {
    uint8_t Value = 255;
    uint8_t MoreThanOne = 0;
    uint8_t Static = 0;
    uint8_t NoEvent = 1;
};

// The track's event cursor over its parts.
struct TTrackCursor {
    int PartIndex = 0;
    TPartCursor Part;
};

struct TControllerInfo {
    bool NoEvent = true;
    bool Static = true;
    bool MoreThanOne = false;
    uint8_t Value = 255;
};

struct TStartEventsInfo {
    bool HasProgramChange = false;
    bool HasVolume = false;
    bool HasResetAll = false;
    bool HasTrackName = false;
};

using TTabArray = std::array<uint8_t, 9>;
constexpr TTabArray DefaultTabArray = {6, 64, 59, 55, 50, 45, 40, 35, 31};

class TTrackHeader {
public:
    explicit TTrackHeader(uint8_t trackNumber);
    ~TTrackHeader();
    TTrackHeader(const TTrackHeader &) = delete;
    TTrackHeader &operator=(const TTrackHeader &) = delete;

    static std::unique_ptr<TTrackHeader> Create(uint8_t trackNumber);
    static std::unique_ptr<TTrackHeader> CreateCopy(const TTrackHeader &src);
    void Setup(const std::string &name, uint8_t trackType, uint8_t channel, uint8_t condition, uint8_t volume,
               uint8_t programByte, const TInstrDef *instrument, bool showInMainScore);
    void AssignSettings(const TTrackHeader &src);

    // The record of the layout the reader's class-version slot 3 names; EReadError
    // on a damaged record or an unknown layout.
    static std::unique_ptr<TTrackHeader> CreateFromReader(TReader &reader, bool tagSuppressed);
    // The layout the writer's class-version vector announces.
    void WriteToStream(TWriter &writer, bool tagSuppressed) const;
    // Lines after the cursor up to one holding "</TrackData>"; the cursor
    // ends after it.
    void ReadText(const TTextLines &lines, std::size_t &cursor);

    // ---- part lookup
    bool IsUnusedSlot() const { return Condition == NTC_None; }
    TPart *InsertPartSorted(std::unique_ptr<TPart> part, int *index = nullptr);
    TPart *CreatePartSorted(const std::string &name, int32_t startTick, int32_t firstBar, int32_t barCount,
                            uint8_t beatStyle, int32_t endTick, int *index = nullptr);
    TPart *PartAtBar(int32_t bar) const;
    int32_t PartStartAtBar(int32_t bar) const;
    bool PartAtTick(int32_t tick, TPart **part, int &index) const;
    bool FirstPartStartingAfter(int32_t tick, TPart **part, int &index) const;
    bool LastPartEndingBefore(int32_t tick, TPart **part, int &index) const;
    bool IsRangeFreeOfParts(int32_t from, int32_t to) const;
    bool IsRangeFreeOfUnmarkedParts(int32_t from, int32_t to, bool includeMarked) const;
    bool PartFitsBeforeNext(const TPart *part, int32_t endTick, int32_t offset) const;
    bool IsTickRangeEmpty(int32_t from, int32_t to) const;
    TPart *GetOrCreateCtrlPart(int32_t endTick, bool &created);

    // ---- event cursor
    bool FirstEventFrom(int32_t tick);
    bool NextEvent(int32_t tick);
    const TTrackCursor &Cursor() const { return FCursor; }

    // ---- controllers
    bool FindControllerEventAtTick(int status, int data1, int32_t tick, int32_t &absTick, TMidiMsg **msg,
                                   TPart **part) const;
    bool FindCCAtTick(int controller, int32_t tick, int32_t &absTick, TMidiMsg **msg, TPart **part) const;
    uint8_t ControllerNumberByName(const TInstrLib &library, std::string_view name, uint8_t def) const;
    std::string ControllerName(const TInstrLib *library, int number) const;
    TControllerInfo GetControllerInfoAtTick(int controller, int32_t tick) const;
    void UpdateMixerValuesAt(const TInstrLib &library, int extraController, int32_t tick);
    // The controller numbers of MixerValues on the track's device: pan,
    // reverb, chorus and the extra one (255: none).
    std::array<int, 4> MixerControllerNumbers(const TInstrLib &library, int extraController) const;
    int ControllerValueBeforePart(const TPart *part, int controller) const;
    uint8_t ChannelEventBeforePart(const TPart *part, int status) const;
    int PitchBendBeforePart(const TPart *part) const;
    TStartEventsInfo GetStartEventsInfo(const TInstrLib *library, int32_t tick) const;

    // ---- volume
    uint8_t GetVolumeAtTick(const TInstrLib &library, int32_t tick);
    bool SetVolumeAndSend(const TInstrLib &library, int32_t tick, uint8_t volume, bool store);
    // The value sent for a volume under the master and track changes.
    uint8_t VolumeToSend(uint8_t volume) const;
    // The volume as it stands, as the "Volume" controller of the track's
    // device; nothing when the library does not know the device or the
    // device has no such controller.
    void SendVolume(const TInstrLib &library, uint8_t volume) const;

    // ---- sending
    void SendShortMessage(const TInstrLib &library, int port, uint8_t status, uint8_t data1, uint8_t data2);
    void PreviewNote(const TInstrLib &library, int port, uint8_t key, uint8_t velocity, uint8_t offVelocity,
                     int durationMs);
    bool SetControllerAndSend(const TInstrLib &library, int32_t tick, bool store, uint8_t value, uint8_t controller);
    bool PreviewNoteEvent(const TInstrLib &library, int32_t tick, const TCtrlMsg *change, uint8_t &data2,
                                  uint8_t &data1, uint8_t status);
    void SendInstrument(const TInstrLib &library, bool suppress);
    void SilenceDevice(const TInstrLib &library);
    void HideAndSilence(const TInstrLib &library);
    void ApplyToThruInstrument(const TInstrLib &library, TThruInstr &thru, int32_t tick);
    void InstrumentFromBankSelect(uint8_t program, const TOutDevice &device, const TInstrLib &library);
    TOutDevice *GetOutDevice(const TInstrLib &library) const;
    int32_t GetScrollPosition() const { return ScrollPosition; }
    void SetScrollPosition(int32_t value) { ScrollPosition = value; }
    void SetSplitKeyAndKeyTyp(int32_t layoutPart, uint8_t splitKey, uint8_t keyTyp);
    void ResetMixerValues();

    std::string TrackName = " ";
    uint8_t TrackNr = 0;
    uint8_t TrackType = 0;
    uint8_t MidiChannel = 0;
    uint8_t CurrentVolume = 0;
    uint8_t HdrVolume = 0;
    uint8_t HdrVolumeInForce = 1;
    std::unique_ptr<TInstrDef> Instrument;
    uint8_t ProgramByte = 0;
    int32_t MasterVolumeChange = 0;
    int32_t TrackVolumeChange = 0;
    uint8_t Condition = NTC_None;
    uint8_t KeyTyp = 0;
    uint8_t SplitKey = 54;
    int32_t Transpose = 0;
    int32_t ActivityLevel = -1;
    int32_t LastDrawnLevel = 0;
    std::unique_ptr<TPartList> PartList;
    bool ChordsOn = true;
    bool LyricsOn = true;
    int32_t yFirst = 85;
    int32_t yNext = 140;
    int32_t ySec = 160;
    int32_t yText = 100;
    int32_t yChord = 25;
    TTabArray TabArray = DefaultTabArray;
    int32_t MapNr = 0;
    uint8_t Voices = 0;
    bool GitiChordsOn = false;
    bool ShowInMainScore = false;
    uint32_t FamilyColorNr = 0xFFFFFF;
    int32_t RuntimeValue = -1;
    bool Selected = false;
    int32_t ScrollPosition = -1;
    bool ExportProgramChanges = true;
    bool ExportVelocities = true;
    bool NewlyInMainScore = false;
    std::array<TMixerValue, 4> MixerValues{}; // pan, reverb, chorus, extra
    uint8_t ShowNoteType = 0;
    bool FromLastLine = false;
    bool ToNextLine = false;
    bool SmallNoten = false;
    bool ShowSingleNoten = false;
    int32_t CopyResolution = 0;

private:
    TTrackCursor FCursor;
    void MoveLyricsIntoParts(TStrCounterColl &lyrics);
    const TController *VolumeController(const TInstrLib &library, const TOutDevice **device) const;
};

// Red in the low byte; white beyond 0..15.
uint32_t PresetTrackColor(int n);
// The colour of a track read from a record without one.
uint32_t ColorFromInstrument(const TInstrDef &instrument, const TInstrLib *library);

// The 24-byte flag text of the record.
std::array<char, 24> MakeFlagText(const TTrackHeader &track);
void ApplyFlagText(TTrackHeader &track, const std::array<char, 24> &text);

void ParseTabArrayText(std::string_view line, std::string_view key, TTabArray &tabArray);
void ParseShowNoteTypeValue(std::string_view line, std::string_view key, uint8_t &value);

// The text form's track section; slots outside 1..64 are passed over.
void ReadTrackListText(std::array<std::unique_ptr<TTrackHeader>, TrackSlotCount> &tracks, const TTextLines &lines,
                       std::size_t &cursor, std::string_view endMarker);

// A track file: the file header of kind 5 and one track record with its
// tag.  The reader makes the file's header current and refuses (EReadError)
// other kinds and damaged records.
TBytes WriteTrackFileBytes(const TTrackHeader &track, int16_t formatVersion);
std::unique_ptr<TTrackHeader> ReadTrackFileBytes(const TBytes &data);

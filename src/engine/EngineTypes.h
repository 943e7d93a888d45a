#pragma once
// Values shared by the MIDI engine, its port backends and its callers.

#include <array>
#include <bitset>
#include <cstdint>
#include <string>
#include <vector>

#include "base/QorErrors.h"
#include "base/Ticks.h"
#include "devices/TInstrLib.h"
#include "engine/TrackConditions.h"

// A failure of the MIDI engine: a port that cannot be opened, a message
// that does not fit, a backend that refuses to start.
class EEngineError : public EQorError {
public:
    using EQorError::EQorError;
};

constexpr int32_t EngineOpenRecordEnd = 1658879999;

constexpr int EngineTrackCount = 64;     // tracks 1-64 of a schedule
constexpr int MaxEngineOutPorts = 32;   // output ports that count
constexpr int MaxEngineInPorts = 6;     // input ports that count
constexpr int MaxPortNameLength = 31;   // port names are cut to this many bytes
constexpr size_t MaxSysexTransfer = 1024;  // bytes of one sysex block sent by the program
// Records per recording buffer: a guard against a runaway input (32 MiB a
// buffer), far above what a player records; a take that reaches it is
// reported as cut (EngineRecordingWasCut).
constexpr size_t MaxRecordedRecords = size_t(4) << 20;

// Notifications posted as message 99 (code) and 1111 (input).
constexpr int EngineNotifyMessage = 99;
constexpr int EngineInputMessage = 1111;
enum TEngineNotifyCode : int {
    EN_PlayEnd = 101,        // the play range ended
    EN_RecordEnd = 102,      // the record range ended
    EN_PortFailed = 307,     // an output port failed during playback
    EN_RecordingDone = 110,  // recorded data can be fetched (49, 50, 52, then 51)
    EN_InputActivity = 111,  // MIDI input or time code arrived; value above 0 for input
    EN_TempoChanged = 130,   // the current tempo (EngineGetTempo) changed
    EN_SongWindow = 131,     // passed on to the song window
    EN_Stop = 134,           // the engine stopped on its own (time code ended)
    EN_Position = 135,       // the play position (EngineGetPosition) was set
};

// Windows technology codes that the program's device lists show as pictures.
enum TPortTechnology : int {
    PT_MidiPort = 1,
    PT_Synth = 2,
    PT_SquareSynth = 3,
    PT_FMSynth = 4,
    PT_Mapper = 5,
    PT_Wavetable = 6,
    PT_SoftwareSynth = 7,
};

struct TPortInfo {
    std::string Name;        // at most 31 bytes
    int Technology = PT_MidiPort;
};

// 256-bit port set (EngineOpenPorts).  Status sets of the three filters are
// the device model's TStatusSet.
using TPortSet = std::bitset<256>;


// Packs a short message as EngineSendPacked and message 1111 carry it.
inline uint32_t PackShortMsg(uint8_t status, uint8_t d1, uint8_t d2) {
    return uint32_t(status) | (uint32_t(d1) << 8) | (uint32_t(d2) << 16);
}

// Number of bytes of a short message with this status (0 for sysex and
// undefined statuses).
inline int ShortMsgLength(uint8_t status) {
    if (status < 0x80) return 0;
    if (status < 0xF0) {
        uint8_t kind = status & 0xF0;
        return (kind == 0xC0 || kind == 0xD0) ? 2 : 3;
    }
    switch (status) {
    case 0xF1: case 0xF3: return 2;
    case 0xF2: return 3;
    case 0xF6: case 0xF8: case 0xFA: case 0xFB: case 0xFC: case 0xFE: case 0xFF: return 1;
    default: return 0;
    }
}

// One recorded note or controller (EngineFetchRecordedNotes and
// EngineFetchRecordedControllers): 8 bytes, little
// endian: status, data 1, data 2, a zero byte, tick relative to the start
// of the recording.
struct TRecordedRecord {
    uint8_t Status = 0;
    uint8_t Data1 = 0;
    uint8_t Data2 = 0;
    uint8_t Spare = 0;
    int32_t Tick = 0;
};
constexpr size_t RecordedRecordSize = 8;
void AppendRecordBytes(std::vector<uint8_t>& out, const TRecordedRecord& r);
TRecordedRecord RecordAt(const std::vector<uint8_t>& buffer, size_t index);

// An event recorded besides notes and controllers
// (EngineFetchRecordedOther): system
// exclusive and system messages with their tick.
struct TRecordedOther {
    int32_t Tick = 0;
    std::vector<uint8_t> Bytes;
};

// The notification code of a message 99's first parameter (its low 16
// bits; code 131 carries the track above them).
inline int EngineNotifyCode(int32_t wParam) { return int(uint32_t(wParam) & 0xFFFF); }

// Code 131: a mixer controller was played on a track.  The first parameter
// holds the track (1-64) in its high 16 bits, the second the controller in
// bits 16-23 and its value in the low byte.
struct TMixerControllerNote {
    int Track = 0;
    uint8_t Controller = 0;
    uint8_t Value = 0;
};
inline int32_t MixerNoteWParam(int track) { return int32_t((uint32_t(track) << 16) | uint32_t(EN_SongWindow)); }
inline int32_t MixerNoteLParam(uint8_t controller, uint8_t value)
{
    return int32_t((uint32_t(controller & 0x7F) << 16) | (value & 0x7F));
}
// Reads a code-131 message; false (note untouched) for another code, a
// track outside 1-64 or a value outside the MIDI range, so a receiver never
// indexes its tracks with a bad number.
bool ReadMixerControllerNote(int32_t wParam, int32_t lParam, TMixerControllerNote& note);

// Receives the engine's notifications: from the scheduler thread, from the
// port backend's input thread, and from the calling thread inside the
// Engine* calls that report at once (relocation, stop, ...).  Code is the
// message's first parameter (see EngineNotifyCode).  An implementation must
// only hand the values on in a thread-safe way (the shell posts them as
// events) and must not call back into the engine.  Unregistering waits for
// a call in progress, so after it returns the old receiver is never called.
class TEngineNotifier {
public:
    virtual ~TEngineNotifier() = default;
    virtual void EngineNotify(int code, int32_t value) = 0;
};

// Forwarded input (message 1111) from the backend's input thread; the same
// rules as for TEngineNotifier.
class TEngineInputReceiver {
public:
    virtual ~TEngineInputReceiver() = default;
    virtual void EngineInput(uint32_t packedMsg) = 0;
};

// The engine's side of the song's track activity ring: the engine is the
// only writer, the program drains it from its timer.
class TActivitySink {
public:
    virtual ~TActivitySink() = default;
    virtual void PutActivity(uint16_t track, int32_t value) = 0;
};

// Where MIDI thru goes (EngineSetThruInstrument), resolved from the library and the thru
// instrument on the main thread, so the engine never reads the library.
struct TThruTarget {
    bool Valid = false;
    int Port = 0;
    uint8_t Channel = 0;     // 0-15
    uint8_t Gain = 0;        // velocity added to thru notes, 0-30
};

// Metronome sound, resolved on the main thread like the thru target.
struct TMetronomeSetup {
    bool Valid = false;
    int Port = 0;
    uint8_t Channel = 9;
    uint8_t Key = 37;           // side stick
    uint8_t FirstVelocity = 127;
    uint8_t OtherVelocity = 64;
    uint8_t CountInBars = 2;
};

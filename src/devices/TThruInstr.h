#pragma once
// How the program plays outside the song's own tracks: the MIDI-thru
// instrument, the metronome and the MIDI time-code ports.  Each is made from
// the program settings at engine start, edited by its dialog and written
// back to the settings.

#include "devices/TInstrLib.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TConfigFile;

class TThruInstr {
public:
    TInstrDef Instrument;
    uint8_t Channel = 0; // 0-15
    uint8_t Gain = 0;
    bool ThruOn = false;

    // From settings 7040-7045; an instrument that does not resolve in the
    // library to an instrument, or a drum set with its drum, becomes the
    // default piano of the current output device.
    static std::unique_ptr<TThruInstr> Create(TConfigFile &settings, const TInstrLib *library);
    // A copy of the instrument, the channel and the gain; thru off.
    static std::unique_ptr<TThruInstr> CreateWith(const TInstrDef &instrument, uint8_t channel, uint8_t gain);
    std::unique_ptr<TThruInstr> CreateCopy() const { return std::make_unique<TThruInstr>(*this); }
    void SaveSettings(TConfigFile &settings) const;
};

class TMetronome {
public:
    TInstrDef Sound; // a drum-set family and one of its drums
    uint8_t Channel = 9;
    uint8_t FirstBeatVelocity = 127;
    uint8_t OtherBeatVelocity = 64;
    uint8_t CountInBars = 2;

    // From settings 7030-7036; a sound that does not resolve to a drum of a
    // drum set becomes the default side stick of the current output device.
    static std::unique_ptr<TMetronome> Create(TConfigFile &settings, const TInstrLib *library);
    // The defaults, without reading settings.
    static std::unique_ptr<TMetronome> CreateDefault();
    std::unique_ptr<TMetronome> CreateCopy() const { return std::make_unique<TMetronome>(*this); }
    void SaveSettings(TConfigFile &settings) const;
};

// MTC frame formats.
enum : uint8_t {
    mtc24 = 0,
    mtc25 = 1,
    mtc30 = 2,
    mtc30Drop = 3,
};

// The system's MIDI port names in system order, as the port binding sees
// them.
struct TPortNames {
    std::vector<std::string> Outputs;
    std::vector<std::string> Inputs;
};

class TMIDISync {
public:
    int32_t Reserved1 = 0;
    std::string OutPortName;
    uint16_t OutPort = 0;
    std::string InPortName;
    uint16_t InPort = 0;
    uint16_t Reserved2 = 0;
    uint8_t Reserved3 = 0;
    uint8_t FrameFormat = mtc30Drop;
    // Handed to the engine as the fourth argument of the time-code set-up.
    int32_t EngineValue = 0;

    // Names from 7018 and 7019 (empty by default), frame format from 7017,
    // then the ports are resolved.
    static std::unique_ptr<TMIDISync> Create(TConfigFile &settings, const TPortNames &ports);
    // The first port whose name equals the stored one gives its number; an
    // empty name takes port 0 and stores its name; a name no port has
    // leaves the number as it was.
    void ResolvePorts(const TPortNames &ports);
    // Names from 7018 and 7019 (defaults: the current output and input
    // device names), the ports, the frame format; then the engine hook.
    void ApplySettings(TConfigFile &settings, const TPortNames &ports);
};

// Called by TMIDISync::ApplySettings with the object once it is set: the
// engine binding passes frame format, ports and value to the engine there.
extern std::function<void(const TMIDISync &)> OnMidiSyncApplied;

// Program-wide objects, made by the engine start and freed at the end.
TThruInstr *ThruInstrument();
std::unique_ptr<TThruInstr> SetThruInstrument(std::unique_ptr<TThruInstr> thru);
TMetronome *Metronome();
std::unique_ptr<TMetronome> SetMetronome(std::unique_ptr<TMetronome> metronome);
TMIDISync *MidiSync();
std::unique_ptr<TMIDISync> SetMidiSync(std::unique_ptr<TMIDISync> sync);

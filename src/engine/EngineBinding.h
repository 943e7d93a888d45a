#pragma once
// The device library's side of the engine: loading libraries and building
// default ones, binding devices to the system's ports by name, and the
// device messages (mode sysex, instrument select, all notes off, reopening
// the ports).  Everything here runs on the main thread; the engine gets
// resolved values (ports, channels, filters), never the library itself.

#include <memory>
#include <string>

#include "devices/TInstrLib.h"
#include "devices/TThruInstr.h"
#include "engine/TMidiEngine.h"

// The system's ports as the binding sees them: names (31 bytes at most)
// and output technologies, in system order.
struct TSystemPorts {
    std::vector<TPortInfo> Outputs; // at most 32 count
    std::vector<TPortInfo> Inputs;  // at most 6 count
    TPortNames Names() const;
};
TSystemPorts SystemPorts(TMidiEngine& engine);
int GetMidiOutPortCount(TMidiEngine& engine);

// Port binding of one device and of every device of a library.
void FillPortName(TOutDevice& device, const TSystemPorts& ports);
void ResolvePortNumber(TOutDevice& device, const TSystemPorts& ports);
void FillPortName(TInDevice& device, const TSystemPorts& ports);
void ResolvePortNumber(TInDevice& device, const TSystemPorts& ports);
void FillPortNamesFromNumbers(TInstrLib& library, const TSystemPorts& ports);
void ResolvePortNumbers(TInstrLib& library, const TSystemPorts& ports);

// The ports of every output device of types 0-2 after the first list
// entry; the second set stays empty.
TPortSet BuildOutPortSet(const TInstrLib& library, TPortSet* second = nullptr);

// Where MIDI thru goes (EngineSetThruInstrument), from the library and the
// thru instrument: the thru target is
// the port of the thru instrument's device and the instrument's channel.
TThruTarget ResolveThruTarget(const TInstrLib& library, const TThruInstr& thru);
void EngineSetLibrary(TMidiEngine& engine, const TInstrLib& library, const TThruInstr* thru);
// The metronome sound for the play schedule: port of its device, the key
// of its drum.
TMetronomeSetup ResolveMetronome(const TInstrLib& library, const TMetronome& metronome);
// The thru and record filters (EngineSetThruFilter, EngineSetRecordFilter)
// from the input device named InputDeviceName.
void ApplyInputFilters(TMidiEngine& engine, const TInstrLib& library);

// Closes the ports when asked, opens the devices' ports (and extraPort when
// it is not -1) and the current input port, then hands over the library,
// the thru instrument and the thru switch.
void ReopenMidiPorts(TMidiEngine& engine, TInstrLib& library, const TThruInstr* thru, bool closeFirst, int extraPort);

// Mode sysex: bit 0 program start, 1 exit, 2 before playback or recording,
// 3 after stop.  The devices meant are the output devices of types 0-2
// named OutputDeviceName (the current output device).
bool HasModeSysex(const TInstrLib& library, int bit);
void SendModeSysex(TMidiEngine& engine, const TInstrLib& library, int bit);
void SendModeSysex(TMidiEngine& engine, const TOutDevice& device, int bit);
// Sends the message's bytes to the device's port; messages with
// placeholders have none and are not sent.  EEngineError above 1024 bytes.
void SendSysex(TMidiEngine& engine, const TOutDevice& device, const TSysex& message);
void SendInstrumentSelect(TMidiEngine& engine, const TOutDevice& device, const TInstrFamily& family,
                          const TFamilyMember& member, uint8_t channel);
// The family alone (no member): a drum set is chosen by the program and
// bank of its first member, which its drums share; other families select
// nothing without a member.
void SendInstrumentSelect(TMidiEngine& engine, const TOutDevice& device, const TInstrFamily& family,
                          const TFamilyMember* member, uint8_t channel);
void SendAllNotesOffAllOutputs(TMidiEngine& engine);

// Library files.  Loading always yields a library; Refused is set when the
// file was written by a newer program (the caller shows texts 1202/1200).
struct TLibraryLoad {
    std::unique_ptr<TInstrLib> Library;
    bool Refused = false;
};
TLibraryLoad LoadInstrumentLibrary(const std::string& folder, const std::string& path, const TSystemPorts& ports,
                                   TMidiEngine* engine);
std::unique_ptr<TInstrLib> BuildDefaultLibrary(const std::string& folder, const std::string& name,
                                               const TSystemPorts& ports, TMidiEngine* engine);
std::unique_ptr<TInstrLib> BuildGMOnlyLibrary(const std::string& folder, const std::string& name);
// The file the first library of a new installation is written to.
constexpr const char* FirstLibraryFileName = "FirstLibrary.lbr";
// The first library of a new installation: the GM device alone when the
// system has no output port, else one device per port.
std::unique_ptr<TInstrLib> CreateDefaultLibrary(const std::string& folder, const std::string& name,
                                                const TSystemPorts& ports, TMidiEngine* engine);
// Version 5 writes the text form, any other the binary form; both clear
// Modified.  Other files keep their own format: the version chosen here
// does not carry over to later writes.
void SaveInstrumentLibrary(const std::string& path, int16_t version, TInstrLib& library);
// Type 5 the text block (only when it has lines), else a binary device file
// in format 3 (type 3) or 2.
void SaveDeviceFile(const std::string& path, int type, TOutDevice& device);

// The engine's start as the main window runs it, once the thru instrument
// exists: tick resolution, library and thru, the start mode messages on
// briefly opened ports, the notification receivers, the default status
// filter, input forwarding on, then the ports.
void StartMidiEngineSequence(TMidiEngine& engine, int ticksPerQuarter, TInstrLib& library, const TThruInstr* thru,
                             TEngineNotifier* notifier, TEngineInputReceiver* receiver);
// The engine's end: stop and device reset when playing, close, then the
// exit mode messages on briefly opened ports.
void ExitMidiEngineSequence(TMidiEngine& engine, TInstrLib& library, bool playing);
// Ports of the library's playing devices, for the reset after a stop (47).
std::vector<int> LibraryOutPorts(const TInstrLib& library);

// Lets the device model's hooks reach the engine: a new current output
// device hands the library and thru instrument over (61), applied sync
// settings set the time-code parameters (69).  Uninstall before the engine
// is freed.
void InstallEngineHooks(TMidiEngine& engine);
void UninstallEngineHooks();

#pragma once
// A small library for the dialog tests: the input device, a GM device on
// port 0, a free device on port 1 that also has a "Piano" family, a wave
// device (never listed) and a device whose only family has no members.

#include "devices/TInstrLib.h"
#include "devices/TThruInstr.h"

#include <memory>

namespace dt {

inline TInstrument* AddInstrument(TInstrFamily* f, const char* name, uint8_t program, uint8_t key = 0)
{
    auto* i = static_cast<TInstrument*>(f->AddMember(name));
    i->PatchNr = program;
    i->KeyNr = key;
    return i;
}

inline TOutDevice* AddOutDevice(TInstrLib& lib, const char* name, uint8_t type, int port, const char* portName)
{
    std::unique_ptr<TDevice> d = std::make_unique<TOutDevice>(name, false, type, 1);
    auto* out = static_cast<TOutDevice*>(d.get());
    out->DevPort = port;
    out->DevSzPName = portName;
    lib.AddDevice(d);
    return out;
}

inline std::unique_ptr<TInstrLib> BuildDialogLibrary()
{
    OutputDeviceName = DefaultOutputDeviceName;
    InputDeviceName = DefaultInputDeviceName;
    auto lib = std::make_unique<TInstrLib>("/tmp/dialogs.lbr", 5);
    lib->Devices.InDevice(0)->DevSzPName = "In 0";

    TOutDevice* gm = AddOutDevice(*lib, "General Midi", dtGeneralMidi, 0, "Out 0");
    auto* piano = gm->AddFamily("Piano", 0, fkInstruments);
    AddInstrument(piano, "acoustic Grand Piano", 0);
    AddInstrument(piano, "Bright Piano", 1);
    auto* organ = gm->AddFamily("Organ", 2, fkInstruments);
    AddInstrument(organ, "Drawbar Organ", 16);
    auto* drums = gm->AddFamily("GM Drumset", 0, fkDrumSet);
    AddInstrument(drums, "Bass Drum", 0, 36);
    AddInstrument(drums, "Side Stick", 0, 37);
    auto* room = gm->AddFamily("Room Kit", 1, fkDrumSet);
    AddInstrument(room, "Room Kick", 8, 35);

    TOutDevice* sampler = AddOutDevice(*lib, "Sampler", dtFreeMidi, 1, "Out 1 with a very long port name");
    auto* strings = sampler->AddFamily("Strings", 5, fkInstruments);
    AddInstrument(strings, "Violins", 40);
    auto* spiano = sampler->AddFamily("Piano", 0, fkInstruments);
    AddInstrument(spiano, "Soft Piano", 2);
    AddInstrument(spiano, "Bright Piano", 3);

    AddOutDevice(*lib, "Waves", dtWave, 0, "Out 0");
    TOutDevice* empty = AddOutDevice(*lib, "Empty", dtFreeMidi, 0, "Out 0");
    empty->AddFamily("Nothing", 3, fkInstruments);
    return lib;
}

// Installs the library and fresh thru instrument and metronome for a test;
// takes them away again at the end.
struct TProgramObjects {
    std::unique_ptr<TInstrLib> OldLibrary;
    std::unique_ptr<TThruInstr> OldThru;
    std::unique_ptr<TMetronome> OldMetronome;
    std::unique_ptr<TMIDISync> OldSync;

    explicit TProgramObjects(std::unique_ptr<TInstrLib> library)
    {
        OldLibrary = SetDeviceLibrary(std::move(library));
        auto thru = TThruInstr::CreateWith(TInstrDef("General Midi", "Piano", "acoustic Grand Piano"), 0, 0);
        OldThru = SetThruInstrument(std::move(thru));
        OldMetronome = SetMetronome(TMetronome::CreateDefault());
        OldSync = SetMidiSync(std::make_unique<TMIDISync>());
    }
    ~TProgramObjects()
    {
        SetDeviceLibrary(std::move(OldLibrary));
        SetThruInstrument(std::move(OldThru));
        SetMetronome(std::move(OldMetronome));
        SetMidiSync(std::move(OldSync));
    }
};

} // namespace dt

#include "base/ProgramSettings.h"

namespace dt {

// A fresh, empty settings store for one test.
struct TTestSettings {
    std::unique_ptr<TConfigFile> Old;
    TTestSettings()
    {
        Old = std::move(ProgramSettings);
        ProgramSettings = std::make_unique<TConfigFile>("/tmp/devices-ui-test.cfd", 998);
        ProgramSettings->ResetToHeader();
    }
    ~TTestSettings() { ProgramSettings = std::move(Old); }
};

} // namespace dt

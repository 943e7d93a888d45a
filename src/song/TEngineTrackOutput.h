#pragma once
// The track output over the MIDI engine: what the program installs with
// SetTrackOutput once the engine and the device library exist.  Header only,
// so that the song library itself needs no engine; whoever makes one links
// mv_engine.

#include "engine/EngineBinding.h"
#include "engine/TMidiEngine.h"

#include "devices/TInstrLib.h"
#include "song/TTrackHeader.h"

class TEngineTrackOutput : public TTrackOutput {
public:
    // The library is read when the thru instrument is handed over; it must
    // outlive this object.
    TEngineTrackOutput(TMidiEngine &engine, const TInstrLib &library) : FEngine(engine), FLibrary(library) {}

    void SendShort(int port, uint8_t status, uint8_t data1, uint8_t data2) override
    {
        FEngine.EngineSendShort(port, status, data1, data2);
    }
    void PlayNote(int port, uint8_t channel, uint8_t key, uint8_t velocity, uint8_t offVelocity,
                  int durationMs) override
    {
        FEngine.EnginePlayNote(port, channel, key, velocity, offVelocity, durationMs);
    }
    void SetThruInstrument(const TThruInstr &thru) override
    {
        FEngine.EngineSetThruInstrument(ResolveThruTarget(FLibrary, thru));
    }
    void SelectInstrument(const TOutDevice &device, const TInstrFamily &family, const TFamilyMember &member,
                          uint8_t channel) override
    {
        SendInstrumentSelect(FEngine, device, family, member, channel);
    }
    void SendController(int port, uint8_t channel, uint8_t controller, uint8_t value) override
    {
        FEngine.EngineSendController(port, channel, controller, value);
    }
    // The engine stops every sounding note; it keeps no notes per device.
    void SilenceDevice(const TOutDevice &) override { FEngine.EngineAllNotesOff(); }

private:
    TMidiEngine &FEngine;
    const TInstrLib &FLibrary;
};

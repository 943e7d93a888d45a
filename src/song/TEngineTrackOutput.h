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
    TEngineTrackOutput(TMidiEngine &engine, const TInstrLib &library) : FEngine(engine), FLibrary(&library) {}
    // Reads the program's device library at each hand-over, so that a
    // library switched meanwhile serves.
    explicit TEngineTrackOutput(TMidiEngine &engine) : FEngine(engine) {}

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
        if (const TInstrLib *library = FLibrary ? FLibrary : DeviceLibrary())
            FEngine.EngineSetThruInstrument(ResolveThruTarget(*library, thru));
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
    // One channel of the device's port: silencing every track of a solo
    // then costs two messages a track, not a burst over every channel.
    void SilenceDevice(const TOutDevice &device, uint8_t channel) override
    {
        FEngine.EngineSilenceChannel(device.DevPort, channel);
    }

private:
    TMidiEngine &FEngine;
    const TInstrLib *FLibrary = nullptr;
};

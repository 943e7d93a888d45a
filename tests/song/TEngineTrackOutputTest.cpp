// A track's messages reach the engine's port through the engine output.

#include "song/TEngineTrackOutput.h"

#include "engine/TLoopbackBackend.h" // after the output, which renames the engine's condition bits

#include <gtest/gtest.h>

namespace t_engine_track_output_test {

TEST(TEngineTrackOutput, TrackMessagesReachThePort)
{
    auto ports = std::make_unique<TLoopbackBackend>(std::vector<TPortInfo>{{"Out 0", PT_MidiPort}},
                                                    std::vector<TPortInfo>{});
    // The engine takes ownership of the backend, so this plain pointer is kept to read what was
    // sent; it may be used only while the engine lives.
    TLoopbackBackend *loop = ports.get();
    TMidiEngine engine(std::move(ports));
    TPortSet set;
    set.set(0);
    engine.EngineOpenPorts(set, TPortSet(), -1);

    TInstrLib library("Test", 1);
    std::unique_ptr<TDevice> d = std::make_unique<TOutDevice>("Dev", false, dtGeneralMidi, 0);
    library.AddDevice(d);
    TEngineTrackOutput output(engine, library);
    // The track output is global state. The previous one is put back below, before the local
    // output is destroyed.
    TTrackOutput *previous = SetTrackOutput(&output);

    TTrackHeader track(2);
    track.Setup("T", 2, 4, 0, 100, 0, nullptr, true);
    track.Instrument->DeviceName = "Dev";
    track.SendShortMessage(library, 0, 0x90, 60, 99);
    track.SetControllerAndSend(library, 0, false, 64, 10);
    SetTrackOutput(previous);
    const auto sent = loop->TakeSent();
    engine.EngineCloseAllPorts();

    ASSERT_EQ(sent.size(), 2u);
    // The status passed in was 0x90, so the channel nibble 4 is filled in on the way.
    EXPECT_EQ(sent[0].Bytes, (std::vector<uint8_t>{0x94, 60, 99}));
    // The call names the value 64 before controller 10, while the message carries the controller
    // first.
    EXPECT_EQ(sent[1].Bytes, (std::vector<uint8_t>{0xB4, 10, 64}));
}

} // namespace t_engine_track_output_test

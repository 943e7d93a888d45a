// Any bytes as a style file: the track scan and the CASM scan take them,
// and playing them for a bounded stretch of virtual time with chords and
// section switches neither hangs nor reads outside them, and sends only
// channel messages with data bytes below 128.
#include "styles/TStylePlayerCore.h"
#include "styles/TStyleOutput.h"

#include <cstdlib>

namespace {

struct TCheckedOutput : TStyleOutput {
    void Send(uint8_t status, uint8_t data1, uint8_t data2) override
    {
        if (status < 0x80 || status >= 0xF0 || data1 >= 0x80 || data2 >= 0x80)
            std::abort();
    }
    void AllNotesOff(uint8_t channel) override
    {
        if (channel > 15)
            std::abort();
    }
};

constexpr int64_t RunNs = 20'000'000'000; // 20 s of music
constexpr int MaxSteps = 20000;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    TCheckedOutput out;
    TStylePlayerCore player(out);
    player.Load(std::vector<uint8_t>(data, data + size));
    int64_t deadline = player.Play(0);
    const uint8_t chord = size > 0 ? data[0] : 0;
    player.SetChord(chord % 12, chord % 4, true);
    for (int step = 0; step < MaxSteps && deadline < RunNs; ++step) {
        if (step == 7)
            deadline = player.RequestSection(chord % 7, deadline, deadline);
        deadline = player.Step(deadline);
    }
    player.Stop();
    return 0;
}

// The style player playing a dense style for 30 s on the loopback ports
// against the monotonic clock: 16 channels of sixteenth notes, a chord
// every beat, a section switch every 4 bars.  Prints how many messages
// went out and how late each step ran after its deadline.
#include "BenchClock.h"
#include "LoopbackEngine.h"

#include "song/CasmData.h"
#include "styles/TEngineStyleOutput.h"
#include "styles/TStylePlayerCore.h"
#include "styles/TTimedPlayThread.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>

namespace {

constexpr int Tpq = 96;
constexpr int Bar = 4 * Tpq;
constexpr int Sixteenth = Tpq / 4;
constexpr double RunSeconds = 30;
constexpr int64_t BeatNs = 500'000'000; // 120 beats per minute

// Splits v into 7-bit groups, lowest first, and writes them out in reverse, so the high group
// leads and every byte but the last has its top bit set. For 200, buf holds 0x48 then 0x81 and the
// output is 81 48. The four bytes of buf limit v to 28 bits.
void PutVarLen(std::vector<uint8_t> &out, uint32_t v)
{
    uint8_t buf[4];
    int n = 0;
    buf[n++] = uint8_t(v & 0x7F);
    while (v >>= 7)
        buf[n++] = uint8_t(0x80 | (v & 0x7F));
    while (n)
        out.push_back(buf[--n]);
}

void PutBE(std::vector<uint8_t> &out, uint32_t v, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i)
        out.push_back(uint8_t(v >> (8 * i)));
}

// Two sections of one bar each, every channel playing sixteenths.
std::vector<uint8_t> DenseStyle()
{
    std::vector<uint8_t> body;
    // The length goes out as a single byte, and the caller has to write the delta time first.
    auto marker = [&](const char *name) {
        body.insert(body.end(), {0xFF, 0x06, uint8_t(std::strlen(name))});
        body.insert(body.end(), name, name + std::strlen(name));
    };
    for (const char *section : {"Main A", "Fill In AA", "Main B", "Fill In BB"}) {
        PutVarLen(body, 0);
        marker(section);
        for (int s = 0; s < Bar / Sixteenth; ++s) {
            for (uint8_t ch = 0; ch < 16; ++ch) {
                PutVarLen(body, 0);
                body.insert(body.end(), {uint8_t(0x90 | ch), uint8_t(48 + (s + ch) % 24), 90});
            }
            for (uint8_t ch = 0; ch < 16; ++ch) {
                // Only channel 0's note-off carries the 24 ticks; the other fifteen follow at
                // delta 0. Each pass thus moves the track on by one sixteenth, and 16 passes make
                // the 384 ticks of a bar.
                PutVarLen(body, ch == 0 ? Sixteenth : 0);
                body.insert(body.end(), {uint8_t(0x80 | ch), uint8_t(48 + (s + ch) % 24), 0});
            }
        }
    }
    PutVarLen(body, 0);
    body.insert(body.end(), {0xFF, 0x2F, 0});
    // The track is built in body first because its byte length must stand in the header before it.
    // Tpq fills just the low byte of the division, so it has to stay below 256.
    std::vector<uint8_t> file{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, Tpq, 'M', 'T', 'r', 'k'};
    PutBE(file, uint32_t(body.size()), 4);
    file.insert(file.end(), body.begin(), body.end());
    TCASM_CtabList list;
    for (const char *section : {"Main A", "Fill In AA", "Main B", "Fill In BB"})
        for (uint8_t ch = 8; ch < 16; ++ch) {
            auto e = std::make_unique<TCtab_Data>();
            e->SourceChannel = ch;
            e->DestChannel = ch;
            // Channel 9 gets 1 and 0 as its first two values; the others get 0 and a number from 1
            // to 3, channel 8 for instance 3.
            e->Classic = {uint8_t(ch == 9 ? 1 : 0), uint8_t(ch == 9 ? 0 : ch % 3 + 1), 6, 24, 96, 3};
            e->SectionIndex = uint8_t(StyleSectionIndex(section));
            list.AddRead(std::move(e));
        }
    const TBytes casm = BuildCasmChunk(list);
    file.insert(file.end(), casm.begin(), casm.end());
    return file;
}

// Counts what goes out on its way to the engine.
struct TCountingOutput : TStyleOutput {
    // Keeps a reference, so inner must outlive this object.
    explicit TCountingOutput(TStyleOutput &inner) : Inner(inner) {}
    void Send(uint8_t status, uint8_t data1, uint8_t data2) override
    {
        ++Count;
        Inner.Send(status, data1, data2);
    }
    void AllNotesOff(uint8_t channel) override { Inner.AllNotesOff(channel); }
    TStyleOutput &Inner;
    std::atomic<size_t> Count{0};
};

// Takes its own copy to sort, so the caller's order stays. The index is cut to a whole number:
// with 1000 values p = 0.99 gives 989. Nanoseconds come back as milliseconds, and an empty list
// gives 0.
double Percentile(std::vector<int64_t> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return double(v[size_t(p * double(v.size() - 1))]) / 1e6;
}

} // namespace

int main()
{
    const std::unique_ptr<TMidiEngine> engine = OpenLoopbackEngine();
    TEngineStyleOutput engineOut(*engine, 0);
    TCountingOutput out(engineOut);
    TStylePlayerCore core(out);
    core.Load(DenseStyle());
    TSteadyClock clock;
    std::vector<int64_t> late;
    // Room set aside up front keeps reallocations out of the measured steps.
    late.reserve(200000);
    TTimedPlayThread thread(clock, [&](int64_t deadline) {
        // Taken before Step runs, so the figure holds the lateness of the wake-up and not the work
        // of the step.
        late.push_back(clock.NowNs() - deadline);
        return core.Step(deadline);
    });
    thread.Run([&](int64_t now, int64_t) { return core.Play(now); });
    const int64_t start = clock.NowNs();
    const int beats = int(RunSeconds * 1e9 / double(BeatNs));
    for (int beat = 1; beat <= beats; ++beat) {
        // Each wait aims at an absolute time counted from start, so a late beat does not push back
        // the ones after it; beat 60 ends the 30 s.
        std::this_thread::sleep_until(
            std::chrono::steady_clock::time_point(std::chrono::nanoseconds(start + beat * BeatNs)));
        thread.Run([&](int64_t, int64_t deadline) {
            // Steps of 5 modulo 12 reach all twelve values before repeating: 5, 10, 3, 8 and so
            // on. The deadline is handed back unchanged, so a chord change does not move the next
            // step.
            core.SetChord(uint8_t(beat * 5 % 12), uint8_t(beat % 4), true);
            return deadline;
        });
        // Beats 16, 32 and 48 ask for sections 1, 0 and 1.
        if (beat % 16 == 0)
            thread.Run(
                [&](int64_t now, int64_t deadline) { return core.RequestSection(beat / 16 % 2, now, deadline); });
    }
    thread.Run([&](int64_t, int64_t) {
        core.Stop();
        return ClockForever;
    });
    std::printf("events: %zu\n", out.Count.load());
    std::printf("steps: %zu\n", late.size());
    std::printf("late_ms_p50: %.3f\n", Percentile(late, 0.50));
    std::printf("late_ms_p99: %.3f\n", Percentile(late, 0.99));
    std::printf("late_ms_max: %.3f\n", Percentile(late, 1.0));
    return 0;
}

// Scheduling throughput: how many schedule events per second the engine's
// scheduler gets through on virtual time (no waiting), tempo changes, a
// muted track and a loop included.
//   bench_engine_schedule [events]    (default 2,000,000)

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "engine/TLoopbackBackend.h"
#include "engine/TMidiEngine.h"

// Builds a synthetic schedule in memory, then plays it through the engine on a virtual clock that
// this thread drives, so the play time is processing and not waiting. Building and sorting are
// timed apart from playing, and the rate printed at the end counts the play time alone.
int main(int argc, char** argv)
{
    long events = argc > 1 ? std::atol(argv[1]) : 2'000'000;
    // Text that is no number makes atol return 0, which falls below the minimum and so selects the
    // default too.
    if (events < 1000 || events > 100'000'000) events = 2'000'000;

    auto build0 = std::chrono::steady_clock::now();
    auto s = std::make_shared<TPlaySchedule>();
    s->TicksPerQuarter = 960;
    s->Events.reserve(size_t(events));
    for (long n = 0; n < events; ++n) {
        uint8_t ch = uint8_t(n % 16);
        int32_t tick = int32_t(n / 4);
        // Blocks of 16 note-ons and 16 note-offs alternate while keys repeat every 48 events, so
        // the note-on at n = 0 (channel nibble 0, key 36) meets its note-off at n = 48, 12 ticks
        // later.
        uint8_t status = uint8_t(((n / 16) % 2 == 0 ? 0x90 : 0x80) | ch);
        s->AddShort(tick, uint16_t(ch + 1), 0, status, uint8_t(36 + n % 48), 80);
    }
    for (int32_t t = 9600; t < int32_t(events / 4); t += 9600) s->Tempos.push_back({t, (t / 9600) % 2 ? 90.0 : 150.0});
    s->TrackCondition[16] = NTC_Hide;
    s->Sort();
    double buildS = std::chrono::duration<double>(std::chrono::steady_clock::now() - build0).count();

    auto clock = std::make_unique<TVirtualClock>();
    // The raw pointer is taken before the clock moves into the engine, because RunTo is called on
    // it later.
    TVirtualClock* vc = clock.get();
    auto ports = std::make_unique<TLoopbackBackend>(std::vector<TPortInfo>{{"Bench Out", PT_MidiPort}},
                                                    std::vector<TPortInfo>{}, vc);
    ports->SetKeepSent(false);
    TMidiEngine engine(std::move(ports), std::move(clock));
    engine.EngineSetTickResolution(960);
    TPortSet set;
    set.set(0);
    engine.EngineOpenPorts(set, TPortSet(), -1);
    engine.EnginePreparePlayback(s);
    auto t0 = std::chrono::steady_clock::now();
    engine.EngineStart();
    vc->RunTo(INT64_MAX - 1);
    double runS = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::printf("events: %ld\n", events);
    std::printf("build_seconds: %.3f\n", buildS);
    std::printf("play_seconds: %.3f\n", runS);
    std::printf("events_per_s: %.0f\n", double(events) / runS);
    return 0;
}

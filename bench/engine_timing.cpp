// Plays dense material (16 channels, about 1,000 events per second, tempo
// changes) into the loopback ports on the monotonic clock and prints how late
// each event left against its due time.
//   bench_engine_timing [seconds]     (default 10)

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <condition_variable>
#include <mutex>
#include <sys/resource.h>
#include <thread>

#include "engine/TLoopbackBackend.h"
#include "engine/TMidiEngine.h"

namespace {

// Measures how punctually the engine sends on a real clock. A schedule of the wanted duration is
// built with the help of a tempo map, played once into a loopback backend, and the main thread
// sleeps in the waiter until the engine reports the end of play. Only then are the recorded
// messages read, and their send times compared with their due times to give percentiles, drift and
// processor load.
class TEndWaiter : public TEngineNotifier {
public:
    void EngineNotify(int code, int32_t) override
    {
        if (code != EN_PlayEnd) return;
        std::lock_guard g(FLock);
        FDone = true;
        FCv.notify_all();
    }
    void Wait()
    {
        std::unique_lock lk(FLock);
        // The predicate covers an end reported before this call as well as spurious wake-ups.
        // FDone is not reset, so a waiter serves one playback.
        FCv.wait(lk, [this] { return FDone; });
    }

private:
    std::mutex FLock;
    std::condition_variable FCv;
    bool FDone = false;
};

double CpuSeconds()
{
    // RUSAGE_SELF sums user and system time over all threads of the process, so cpu_percent can
    // exceed 100.
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    return double(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) +
           double(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
}

}  // namespace

int main(int argc, char** argv)
{
    double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
    // Written as a negated range so that NaN, which fails every comparison, also falls back to 10.
    if (!(seconds > 0 && seconds <= 3600)) seconds = 10.0;

    const int tpq = 960;
    auto s = std::make_shared<TPlaySchedule>();
    s->TicksPerQuarter = tpq;
    // Tempo alternates every second between 120 and 126 beats per minute.
    for (int i = 1; i < int(seconds) + 2; ++i) s->Tempos.push_back({i * 2 * tpq, (i % 2) ? 126.0 : 120.0});
    TTempoMap map;
    map.Build(s->Tempos, 120.0, tpq);
    // The map turns the duration in nanoseconds into ticks across the tempo changes. One event
    // every 2 ticks then means 960 events per second at 120 beats per minute and 1008 at 126.
    const int32_t endTick = map.TickAt(seconds * 1e9);
    int n = 0;
    for (int32_t t = 0; t < endTick; t += 2, ++n) {
        uint8_t ch = uint8_t(n % 16);
        if ((n / 16) % 2 == 0)
            s->AddShort(t, uint16_t(ch + 1), 0, uint8_t(0x90 | ch), uint8_t(36 + n % 48), 80);
        else
            s->AddShort(t, uint16_t(ch + 1), 0, uint8_t(0x80 | ch), uint8_t(36 + n % 48), 0);
    }
    s->PlayEnd = endTick;

    auto ports = std::make_unique<TLoopbackBackend>(std::vector<TPortInfo>{{"Bench Out", PT_MidiPort}},
                                                    std::vector<TPortInfo>{});
    TLoopbackBackend* loop = ports.get();
    loop->ReserveSent(s->Events.size() + 4096);
    TMidiEngine engine(std::move(ports));
    TEndWaiter waiter;
    engine.EngineRegisterNotifyWindow(&waiter);
    engine.EngineSetTickResolution(tpq);
    TPortSet set;
    set.set(0);
    engine.EngineOpenPorts(set, TPortSet(), -1);
    // Matches the starting tempo given to the map above; the first change stands only at tick
    // 1920, so a different value here would make the playing time differ from the computed one.
    engine.EngineSetTempo(120.0);
    engine.EnginePreparePlayback(s);

    double cpu0 = CpuSeconds();
    auto wall0 = std::chrono::steady_clock::now();
    engine.EngineStart();
    waiter.Wait();
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
    double cpu = CpuSeconds() - cpu0;

    std::vector<double> late;
    double first = 0, last = 0;
    bool haveFirst = false;
    for (const auto& m : loop->Sent()) {
        if (m.Stamp.Tick == NoTick) continue;
        double ms = double(m.SentNs - m.Stamp.DueNs) / 1e6;
        if (!haveFirst) first = ms, haveFirst = true;
        // First and last are taken in the order of the sent list, before the sort below destroys
        // it; drift_ms is their difference.
        last = ms;
        late.push_back(ms);
    }
    std::sort(late.begin(), late.end());
    auto pct = [&](double p) {
        if (late.empty()) return 0.0;
        // For 100 values p = 0.50 picks index 50 and p = 0.999 index 99; the minimum keeps the
        // index inside the list for p up to 1.
        size_t i = std::min(late.size() - 1, size_t(p * double(late.size())));
        return late[i];
    };
    std::printf("events: %zu\n", late.size());
    std::printf("seconds: %.3f\n", wall);
    std::printf("events_per_s: %.1f\n", double(late.size()) / wall);
    std::printf("realtime_priority: %d\n", engine.RealtimePriority() ? 1 : 0);
    std::printf("lateness_p50_ms: %.4f\n", pct(0.50));
    std::printf("lateness_p99_ms: %.4f\n", pct(0.99));
    std::printf("lateness_p999_ms: %.4f\n", pct(0.999));
    std::printf("lateness_max_ms: %.4f\n", late.empty() ? 0.0 : late.back());
    std::printf("drift_ms: %.4f\n", last - first);
    std::printf("cpu_percent: %.2f\n", 100.0 * cpu / wall);
    return 0;
}

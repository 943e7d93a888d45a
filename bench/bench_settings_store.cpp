// The settings store looks ids up by walking its list.  This measures a get
// on a store of the size the program's settings file reaches, and a load
// and a save of that store, so changes to the lookup can be compared.
#include "base/TConfigFile.h"

#include "BenchClock.h"

#include <chrono>
#include <cstdio>

namespace {

double NsPer(Clock::duration d, long n)
{
    return double(std::chrono::duration_cast<std::chrono::nanoseconds>(d).count()) / double(n);
}

} // namespace

int main()
{
    constexpr int itemCount = 2000; // a settings file after years of use
    TConfigFile store("unused", 998);
    store.ResetToHeader();
    for (int i = 0; i < itemCount; ++i) {
        switch (i % 4) {
        case 0: store.AddInteger(1000 + i, i); break;
        case 1: store.AddString(1000 + i, "Times New Roman"); break;
        case 2: store.AddBoolean(1000 + i, true); break;
        default: store.AddWindow(1000 + i, 10, 20, 800, 600, false); break;
        }
    }

    constexpr long gets = 200000;
    long sum = 0;
    auto t0 = Clock::now();
    for (long n = 0; n < gets; ++n)
        sum += store.GetInteger(1000 + int(n * 4 % itemCount), 0); // spread over the list
    const auto getTime = Clock::now() - t0;

    constexpr long rounds = 200;
    TBytes bytes;
    t0 = Clock::now();
    for (long n = 0; n < rounds; ++n)
        bytes = store.SaveToBytes();
    const auto saveTime = Clock::now() - t0;

    t0 = Clock::now();
    const long loadFaults0 = MinorFaults();
    for (long n = 0; n < rounds; ++n) {
        TConfigFile copy("unused", 998);
        copy.LoadFromBytes(bytes);
        sum += copy.Items.Count();
    }
    const auto loadTime = Clock::now() - t0;
    const long loadFaults = MinorFaults() - loadFaults0;

    std::printf("items: %d\n", itemCount);
    std::printf("file_bytes: %zu\n", bytes.size());
    std::printf("get_ns: %.1f\n", NsPer(getTime, gets));
    std::printf("save_us: %.1f\n", NsPer(saveTime, rounds) / 1000.0);
    std::printf("load_us: %.1f\n", NsPer(loadTime, rounds) / 1000.0);
    // Over all the loads: the first touches the pages the later ones reuse.
    std::printf("load_faults: %ld\n", loadFaults);
    std::printf("checksum: %ld\n", sum);
    return 0;
}

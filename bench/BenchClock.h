#pragma once
// Wall-clock spans and the peak memory that the benchmarks print.

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <utility>
#include <vector>

using Clock = std::chrono::steady_clock;

inline double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

inline long PeakRssKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

inline double MsSince(Clock::time_point start) { return Ms(Clock::now() - start); }

// Pages this process has touched for the first time so far (minor faults):
// on a loaded machine each costs far more than the instructions filling it.
inline long MinorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// Processor time of this process, apart from waiting for a busy machine.
inline double CpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1e6;
}

// The value at fraction p (0-1) of the sorted samples; p 0.5 is the median.
inline double Percentile(std::vector<double> v, double p)
{
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, std::size_t(p * double(v.size())))];
}

inline double Median(std::vector<double> v) { return Percentile(std::move(v), 0.5); }

// The wall-clock time, processor time and first-touched pages of one step,
// from the meter's making on.
struct TStepMeter {
    long Faults0 = MinorFaults();
    double Cpu0 = CpuMs();
    Clock::time_point Start = Clock::now();

    double Ms() const { return MsSince(Start); }
    double Cpu() const { return CpuMs() - Cpu0; }
    long Faults() const { return MinorFaults() - Faults0; }
};

#pragma once

#include <cstddef>
#include <fstream>

#include <unistd.h>

// Resident bytes of the process, for tests that check memory comes back.
inline std::size_t ResidentBytes()
{
    std::ifstream statm("/proc/self/statm");
    std::size_t total = 0, resident = 0;
    statm >> total >> resident;
    return resident * std::size_t(::sysconf(_SC_PAGESIZE));
}

#pragma once
// A log of the start and end steps, kept only while a test installs one, so
// the order of the steps can be checked.

#include <string>
#include <string_view>
#include <vector>

extern std::vector<std::string>* StartTrace;

inline void TraceStep(std::string_view step)
{
    if (StartTrace) StartTrace->emplace_back(step);
}

#pragma once
// The checked index of the tables the bar analysis reads on every note:
// the range test stays inline, only a bad index goes on to CheckedIndex for
// its range error.

#include "base/CheckedMath.h"

#include <cstddef>

inline std::size_t TableIndex(int index, std::size_t size)
{
    if (index >= 0 && static_cast<std::size_t>(index) < size) [[likely]]
        return static_cast<std::size_t>(index);
    return CheckedIndex(index, size);
}

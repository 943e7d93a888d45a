#pragma once
// Fuzz input read as a text file: the bytes split at line feeds, as the
// text-form readers get their lines.

#include "song/TextForm.h"

#include <cstddef>
#include <cstdint>

inline TTextLines FuzzTextLines(const uint8_t *data, std::size_t size)
{
    TTextLines lines(1);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == '\n')
            lines.emplace_back();
        else
            lines.back() += char(data[i]);
    }
    return lines;
}

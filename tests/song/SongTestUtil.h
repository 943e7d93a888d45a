#pragma once
// Small helpers of the song tests: byte arrays and the class-version vector
// of the file being read.

#include "base/FileFields.h"
#include "base/QorStream.h"

#include <initializer_list>

inline TBytes Hex(std::initializer_list<int> bytes)
{
    TBytes b;
    for (int v : bytes)
        b.push_back(uint8_t(v));
    return b;
}

inline void Append(TBytes &to, const TBytes &more)
{
    to.insert(to.end(), more.begin(), more.end());
}

inline TBytes Le16(int v)
{
    return Hex({v & 0xFF, (v >> 8) & 0xFF});
}

inline TBytes Le32(int64_t v)
{
    return Hex({int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF), int((v >> 24) & 0xFF)});
}

// Sets the class-version vector for the life of the scope.
class TClassVersionScope {
public:
    explicit TClassVersionScope(const TClassVersions &v) : FSaved(FileClassVersions)
    {
        FileClassVersions = v;
    }
    TClassVersionScope(std::initializer_list<std::pair<int, int>> slots) : FSaved(FileClassVersions)
    {
        FileClassVersions = ProgramClassVersions4;
        for (auto [slot, value] : slots)
            FileClassVersions[std::size_t(slot)] = uint8_t(value);
    }
    ~TClassVersionScope() { FileClassVersions = FSaved; }

private:
    TClassVersions FSaved;
};

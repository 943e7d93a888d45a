#pragma once
// Small Standard MIDI Files as bytes for the reader and writer tests.

#include "base/FileIO.h"

#include <cstdint>
#include <initializer_list>
#include <string>

namespace smf {

inline void Put16(TBytes &b, uint16_t v)
{
    b.push_back(uint8_t(v >> 8));
    b.push_back(uint8_t(v));
}

inline void Put32(TBytes &b, uint32_t v)
{
    Put16(b, uint16_t(v >> 16));
    Put16(b, uint16_t(v));
}

inline void PutId(TBytes &b, const char *id)
{
    for (int i = 0; i < 4; ++i)
        b.push_back(uint8_t(id[i]));
}

inline TBytes VarLen(uint32_t v)
{
    uint8_t groups[5];
    int n = 0;
    do {
        groups[n++] = uint8_t(v & 0x7F);
        v >>= 7;
    } while (v);
    TBytes out;
    for (int i = n - 1; i >= 0; --i)
        out.push_back(uint8_t(groups[i] | (i ? 0x80 : 0)));
    return out;
}

inline TBytes Header(uint16_t format, uint16_t tracks, uint16_t division)
{
    TBytes b;
    b.reserve(14);
    PutId(b, "MThd");
    Put32(b, 6);
    Put16(b, format);
    Put16(b, tracks);
    Put16(b, division);
    return b;
}

// A chunk with its head; the length is the body's unless one is given.
inline void AddChunk(TBytes &file, const char *id, const TBytes &body, int64_t length = -1)
{
    PutId(file, id);
    Put32(file, uint32_t(length < 0 ? body.size() : uint64_t(length)));
    file.insert(file.end(), body.begin(), body.end());
}

inline void AddTrack(TBytes &file, const TBytes &events, int64_t length = -1)
{
    AddChunk(file, "MTrk", events, length);
}

inline TBytes Cat(std::initializer_list<TBytes> parts)
{
    TBytes out;
    for (const TBytes &p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// A meta event at a delta.
inline TBytes Meta(uint32_t delta, uint8_t type, const TBytes &body)
{
    return Cat({VarLen(delta), {0xFF, type}, VarLen(uint32_t(body.size())), body});
}

inline TBytes Text(const std::string &s) { return TBytes(s.begin(), s.end()); }

inline TBytes EndOfTrack() { return {0x00, 0xFF, 0x2F, 0x00}; }

// A file of one format-0 track chunk.
inline TBytes Format0(uint16_t division, const TBytes &events)
{
    TBytes file = Header(0, 1, division);
    AddTrack(file, Cat({events, EndOfTrack()}));
    return file;
}

} // namespace smf

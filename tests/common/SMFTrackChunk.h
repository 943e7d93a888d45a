#pragma once
// A track chunk of a Standard MIDI File built from events at absolute
// ticks, as other programs write them: for tests that read files shaped
// like a notation program's export or an accompaniment generator's song.

#include "../songfiles/SMFBytes.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

class TSmfTrackChunk {
public:
    TSmfTrackChunk &Add(uint32_t tick, TBytes bytes)
    {
        FEvents.push_back({tick, FEvents.size(), std::move(bytes)});
        return *this;
    }
    TSmfTrackChunk &Meta(uint32_t tick, uint8_t type, const TBytes &body)
    {
        return Add(tick, smf::Cat({{0xFF, type}, smf::VarLen(uint32_t(body.size())), body}));
    }
    TSmfTrackChunk &Name(const std::string &name) { return Meta(0, 0x03, smf::Text(name)); }
    TSmfTrackChunk &Tempo(uint32_t tick, uint32_t microseconds)
    {
        return Meta(tick, 0x51, {uint8_t(microseconds >> 16), uint8_t(microseconds >> 8), uint8_t(microseconds)});
    }
    TSmfTrackChunk &Program(uint8_t channel, uint8_t program) { return Add(0, {uint8_t(0xC0 | channel), program}); }
    TSmfTrackChunk &Note(uint8_t channel, uint32_t tick, uint8_t key, uint32_t length)
    {
        Add(tick, {uint8_t(0x90 | channel), key, 90});
        return Add(tick + length, {uint8_t(0x80 | channel), key, 0});
    }
    // The chunk's events in tick order (events of one tick in the order
    // given), each after its delta, and the end of the track.
    TBytes Bytes() const
    {
        std::vector<TEvent> sorted = FEvents;
        std::stable_sort(sorted.begin(), sorted.end(), [](const TEvent &a, const TEvent &b) {
            return a.Tick != b.Tick ? a.Tick < b.Tick : a.Order < b.Order;
        });
        TBytes out;
        uint32_t last = 0;
        for (const TEvent &e : sorted) {
            const TBytes delta = smf::VarLen(e.Tick - last);
            out.insert(out.end(), delta.begin(), delta.end());
            out.insert(out.end(), e.Data.begin(), e.Data.end());
            last = e.Tick;
        }
        const TBytes end = smf::EndOfTrack();
        out.insert(out.end(), end.begin(), end.end());
        return out;
    }

private:
    struct TEvent {
        uint32_t Tick;
        std::size_t Order;
        TBytes Data;
    };
    std::vector<TEvent> FEvents;
};

// A format-1 file of the chunks.
inline TBytes SmfFormat1(const std::vector<TSmfTrackChunk> &chunks, uint16_t division)
{
    TBytes file = smf::Header(1, uint16_t(chunks.size()), division);
    for (const TSmfTrackChunk &c : chunks)
        smf::AddTrack(file, c.Bytes());
    return file;
}

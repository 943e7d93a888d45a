#pragma once
// The channel messages of a Standard MIDI File as an independent reader
// sees them: each track chunk walked event by event up to its end of track
// (running status, meta and system-exclusive events skipped), every
// message with its absolute tick in file order, and the notes paired
// first-in first-out per channel and key, as most players and notation
// programs pair them, or as a synthesizer sounds them.

#include "base/FileIO.h"

#include <algorithm>
#include <compare>
#include <cstdint>
#include <map>
#include <stdexcept>
#include <tuple>
#include <utility>
#include <vector>

namespace smf {

struct TChannelEvent {
    int Chunk = 0;
    uint32_t Tick = 0;
    uint8_t Status = 0, Data1 = 0, Data2 = 0;
    uint8_t Channel() const { return Status & 0x0F; }
    uint8_t Kind() const { return Status & 0xF0; }
    bool IsNoteOn() const { return Kind() == 0x90 && Data2 != 0; }
    bool IsNoteOff() const { return Kind() == 0x80 || (Kind() == 0x90 && Data2 == 0); }
};

inline std::vector<TChannelEvent> ChannelEventsOf(const TBytes &file)
{
    std::vector<TChannelEvent> out;
    std::size_t pos = 14;
    int chunk = 0;
    auto byte = [&](std::size_t at) {
        if (at >= file.size())
            throw std::out_of_range("file ends inside an event");
        return file[at];
    };
    auto varLen = [&](std::size_t &at) {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) {
            const uint8_t b = byte(at++);
            v = (v << 7) | (b & 0x7F);
            if (!(b & 0x80))
                break;
        }
        return v;
    };
    while (pos + 8 <= file.size()) {
        const uint32_t length = uint32_t(file[pos + 4]) << 24 | uint32_t(file[pos + 5]) << 16 |
                                uint32_t(file[pos + 6]) << 8 | file[pos + 7];
        const bool track = file[pos] == 'M' && file[pos + 1] == 'T' && file[pos + 2] == 'r' && file[pos + 3] == 'k';
        std::size_t at = pos + 8;
        const std::size_t end = at + length;
        pos = end;
        if (!track)
            continue;
        ++chunk;
        uint32_t tick = 0;
        uint8_t running = 0;
        while (at < end) {
            tick += varLen(at);
            uint8_t status = byte(at);
            if (status < 0x80)
                status = running;
            else
                ++at;
            if (status == 0xFF) {
                // A player reads nothing of a chunk after its end of track.
                if (byte(at++) == 0x2F)
                    break;
                at += varLen(at);
            } else if (status == 0xF0 || status == 0xF7) {
                at += varLen(at);
            } else {
                running = status;
                const uint8_t kind = status & 0xF0;
                TChannelEvent e{chunk, tick, status, byte(at++), 0};
                if (kind != 0xC0 && kind != 0xD0)
                    e.Data2 = byte(at++);
                out.push_back(e);
            }
        }
    }
    return out;
}

struct TPairedNote {
    uint8_t Channel, Key;
    uint32_t Start, Length;
    auto operator<=>(const TPairedNote &) const = default;
};

// Notes in order of their starts (then channel and key).
inline std::vector<TPairedNote> PairedNotesOf(const TBytes &file)
{
    std::map<std::pair<int, int>, std::vector<uint32_t>> open;
    std::vector<TPairedNote> notes;
    for (const TChannelEvent &e : ChannelEventsOf(file)) {
        const std::pair<int, int> key{e.Channel(), e.Data1};
        if (e.IsNoteOn()) {
            open[key].push_back(e.Tick);
        } else if (e.IsNoteOff() && !open[key].empty()) {
            const uint32_t start = open[key].front();
            open[key].erase(open[key].begin());
            notes.push_back({e.Channel(), e.Data1, start, e.Tick - start});
        }
    }
    std::sort(notes.begin(), notes.end(), [](const TPairedNote &a, const TPairedNote &b) {
        return std::tie(a.Start, a.Channel, a.Key, a.Length) < std::tie(b.Start, b.Channel, b.Key, b.Length);
    });
    return notes;
}

// The notes a synthesizer sounds, sorted: the chunks'
// messages merged by tick (a chunk's own in file order), one note at a
// time per channel and key: a note-off ends the sounding note, a note-on
// on a sounding key strikes it again, and a note of no length is not
// heard.  A note still sounding at the end is left out.
inline std::vector<TPairedNote> SoundingNotesOf(const TBytes &file)
{
    std::vector<TChannelEvent> events = ChannelEventsOf(file);
    std::stable_sort(events.begin(), events.end(),
                     [](const TChannelEvent &a, const TChannelEvent &b) { return a.Tick < b.Tick; });
    std::map<std::pair<int, int>, uint32_t> sounding;
    std::vector<TPairedNote> notes;
    for (const TChannelEvent &e : events) {
        if (!e.IsNoteOn() && !e.IsNoteOff())
            continue;
        const std::pair<int, int> key{e.Channel(), e.Data1};
        if (const auto open = sounding.find(key); open != sounding.end()) {
            if (e.Tick > open->second)
                notes.push_back({e.Channel(), e.Data1, open->second, e.Tick - open->second});
            sounding.erase(open);
        }
        if (e.IsNoteOn())
            sounding[key] = e.Tick;
    }
    std::sort(notes.begin(), notes.end());
    return notes;
}

} // namespace smf

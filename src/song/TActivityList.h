#pragma once
// The song's track activity ring: 32 entries that the MIDI engine writes
// while the song plays and the song window drains on its timer.  One
// writer (the engine's thread) and one reader (the main thread); positions
// and fields are atomics, so neither side takes a lock.

#include <array>
#include <atomic>
#include <cstdint>

#include "engine/EngineTypes.h"

class TActivity {
public:
    uint16_t Track() const { return FTrack.load(std::memory_order_acquire); }
    int32_t Value() const { return FValue.load(std::memory_order_acquire); }
    bool IsEmpty() const { return Track() == 0 && Value() == 0; }
    void Clear()
    {
        FTrack.store(0, std::memory_order_release);
        FValue.store(0, std::memory_order_release);
    }
    void Set(uint16_t track, int32_t value)
    {
        FValue.store(value, std::memory_order_release);
        FTrack.store(track, std::memory_order_release);
    }

private:
    std::atomic<uint16_t> FTrack{0};
    std::atomic<int32_t> FValue{0};
};

// What TakeNext hands out: a copy, since the engine may reuse the entry.
struct TActivityEntry {
    uint16_t Track = 0;
    int32_t Value = 0;
};

class TActivityList : public TActivitySink {
public:
    static constexpr int Count = 32;

    TActivityList() { Clear(); }
    TActivityList(const TActivityList&) = delete;
    TActivityList& operator=(const TActivityList&) = delete;

    // Only while the engine does not play into this ring.
    void Clear()
    {
        for (auto& e : FEntries) e.Clear();
        FReadPos.store(1, std::memory_order_release);
        FWritePos.store(1, std::memory_order_release);
    }

    // False when the entry at ReadPos is empty; else that entry, and
    // ReadPos moves on (32 wraps to 1).  Taken entries are not emptied.
    bool TakeNext(TActivityEntry& out)
    {
        uint16_t pos = FReadPos.load(std::memory_order_relaxed);
        const TActivity& e = FEntries[size_t(pos - 1)];
        uint16_t track = e.Track();
        int32_t value = e.Value();
        if (track == 0 && value == 0) return false;
        out.Track = track;
        out.Value = value;
        FReadPos.store(uint16_t(pos == Count ? 1 : pos + 1), std::memory_order_release);
        return true;
    }

    // The engine's side: writes at WritePos, moves on and empties the entry
    // at the new cursor, so that draining always stops there.
    void PutActivity(uint16_t track, int32_t value) override
    {
        if (track == 0 && value == 0) return;
        uint16_t pos = FWritePos.load(std::memory_order_relaxed);
        uint16_t next = uint16_t(pos == Count ? 1 : pos + 1);
        FEntries[size_t(next - 1)].Clear();
        FEntries[size_t(pos - 1)].Set(track, value);
        FWritePos.store(next, std::memory_order_release);
    }

    uint16_t ReadPos() const { return FReadPos.load(std::memory_order_acquire); }
    uint16_t WritePos() const { return FWritePos.load(std::memory_order_acquire); }
    const TActivity& Entry(int n) const { return FEntries.at(size_t(n - 1)); }   // 1..32

    // For tests of the reader: fill entry n (1..32) directly.
    void SetEntryForTest(int n, uint16_t track, int32_t value) { FEntries.at(size_t(n - 1)).Set(track, value); }
    void SetReadPosForTest(uint16_t pos) { FReadPos.store(pos); }

private:
    std::array<TActivity, Count> FEntries;
    std::atomic<uint16_t> FReadPos{1};
    std::atomic<uint16_t> FWritePos{1};
};

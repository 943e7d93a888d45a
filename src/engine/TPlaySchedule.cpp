/*
 * Collects events in whatever order they are added and leaves it to Sort to put them and the tempo
 * and meter lists into tick order. Short messages carry their bytes in the event itself, while a
 * system-exclusive block goes into a separate list.
 */
#include "engine/TPlaySchedule.h"

#include <algorithm>

void TPlaySchedule::AddShort(int32_t tick, uint16_t track, uint8_t port, uint8_t status,
                             uint8_t data1, uint8_t data2)
{
    int n = ShortMsgLength(status);
    if (n == 0) throw EEngineError("not a short MIDI message");
    TScheduleEvent e;
    e.Tick = tick;
    e.Track = track;
    e.Port = port;
    e.Size = uint8_t(n);
    // Both data bytes are cut to seven bits, so 200 is stored as 72.
    e.Data = {status, uint8_t(data1 & 0x7F), uint8_t(data2 & 0x7F)};
    Events.push_back(e);
}

void TPlaySchedule::AddSysex(int32_t tick, uint16_t track, uint8_t port, std::vector<uint8_t> bytes)
{
    if (bytes.size() < 2 || bytes.front() != 0xF0 || bytes.back() != 0xF7)
        throw EEngineError("a system-exclusive block runs from F0 to F7");
    TScheduleEvent e;
    e.Tick = tick;
    e.Track = track;
    e.Port = port;
    // The index is taken before the push, so it names the slot the block is about to fill. Sort
    // never reorders the blocks, which keeps it valid.
    e.Sysex = uint32_t(SysexBlocks.size());
    SysexBlocks.push_back(std::move(bytes));
    Events.push_back(e);
}

void TPlaySchedule::Sort()
{
    auto byTick = [](const auto& a, const auto& b) { return a.Tick < b.Tick; };
    std::stable_sort(Events.begin(), Events.end(), byTick);
    std::stable_sort(Tempos.begin(), Tempos.end(), byTick);
    std::stable_sort(Meters.begin(), Meters.end(), byTick);
}

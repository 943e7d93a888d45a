#pragma once
// One controller event with its former values, for the controller editing
// operations.

#include <cstdint>

class TCtrlMsg {
public:
    // All five bytes 255 (none), tick and kind 0.
    static TCtrlMsg CreateEmpty() { return TCtrlMsg(); }
    TCtrlMsg() = default;
    TCtrlMsg(uint8_t status, uint8_t kind, int32_t tick, uint8_t oldData2, uint8_t oldData1, uint8_t data2,
             uint8_t data1)
        : Status(status), Data1(data1), Data2(data2), OldData1(oldData1), OldData2(oldData2), Tick(tick), Kind(kind)
    {}

    uint8_t Status = 255;
    uint8_t Data1 = 255;
    uint8_t Data2 = 255;
    uint8_t OldData1 = 255;
    uint8_t OldData2 = 255;
    int32_t Tick = 0;
    uint8_t Kind = 0;
    // Where the message stood among the messages of its tick (-1 unknown),
    // so that a deleted one goes back to its place.
    int32_t Position = -1;
};

#pragma once
// The song's tempo list: private tempo events (status 16, data 0 0) whose
// flag word holds the tempo in quarter notes per minute, at absolute ticks.

#include "song/TMidiCounterColl.h"

class TGlobalCtrlColl : public TMidiCounterColl {
public:
    static constexpr uint8_t TempoStatus = 16;

    TGlobalCtrlColl() = default;
    static std::unique_ptr<TGlobalCtrlColl> CreateCopy(const TGlobalCtrlColl &src);
    static std::unique_ptr<TGlobalCtrlColl> CreateFromReader(TReader &reader);

    void ScaleTicks(double factor) { ScaleAllTicks(factor); }
    // A tick that already holds a tempo event keeps it.
    void InsertTempo(int32_t tick, uint16_t tempo);
    void DeleteTempoAt(int32_t tick);
    // The tempo of the last event at or before the tick, else DefaultTempo.
    int32_t TempoAtTick(int32_t tick);
    // True when an event was changed; else DefaultTempo takes the tempo.
    bool SetTempoAtTick(int32_t tick, uint16_t tempo);
    int NextTempoFrom(int32_t tick, int32_t &tempo, int32_t &atTick);
    // Milliseconds from tick 0 to the tick at the program-wide resolution.
    int32_t TickToMs(int32_t startTempo, int32_t tick);
    void TickToSongPosition(int32_t tick, uint8_t &lsb, uint8_t &msb) const;

    // The tempo where no event lies at or before a tick; -1 none.
    int32_t DefaultTempo = -1;
};

/*
 * Keeps tempo changes as events in the inherited list and converts ticks to milliseconds and song
 * positions. The event's Flags word holds the tempo. DefaultTempo lies outside the list and
 * answers for ticks that no event precedes, but TickToMs ignores it and takes its starting tempo
 * from the caller.
 */
#include "song/TGlobalCtrlColl.h"

#include "base/CheckedMath.h"
#include "song/QOR_Midi.h"
#include "song/TTickerResolution.h"

std::unique_ptr<TGlobalCtrlColl> TGlobalCtrlColl::CreateCopy(const TGlobalCtrlColl &src)
{
    auto l = std::make_unique<TGlobalCtrlColl>();
    l->CopyFrom(src);
    // The default is a field of this class and not an event, so it is copied separately.
    l->DefaultTempo = src.DefaultTempo;
    return l;
}

std::unique_ptr<TGlobalCtrlColl> TGlobalCtrlColl::CreateFromReader(TReader &reader)
{
    auto l = std::make_unique<TGlobalCtrlColl>();
    l->LoadFromReader(reader);
    return l;
}

void TGlobalCtrlColl::InsertTempo(int32_t tick, uint16_t tempo)
{
    InsertEvent(tick, TempoStatus, 0, 0, tempo);
}

void TGlobalCtrlColl::DeleteTempoAt(int32_t tick)
{
    DeleteMsgsAtTick(tick, TempoStatus, 0, 0);
}

int32_t TGlobalCtrlColl::TempoAtTick(int32_t tick)
{
    int32_t at = 0;
    TMidiMsg *m = nullptr;
    if (FindMsgBackward(TempoStatus, 0, 0, tick, at, &m) == 1)
        return m->Flags;
    return DefaultTempo;
}

bool TGlobalCtrlColl::SetTempoAtTick(int32_t tick, uint16_t tempo)
{
    int32_t at = 0;
    TMidiMsg *m = nullptr;
    // The event found may lie before the tick, in which case the new tempo applies from that
    // earlier event onwards.
    if (FindMsgBackward(TempoStatus, 0, 0, tick, at, &m) == 1) {
        m->Flags = tempo;
        return true;
    }
    DefaultTempo = tempo;
    return false;
}

int TGlobalCtrlColl::NextTempoFrom(int32_t tick, int32_t &tempo, int32_t &atTick)
{
    TMidiMsg *m = nullptr;
    if (FindMsgForward(TempoStatus, 0, 0, tick, atTick, &m) == 1) {
        tempo = m->Flags;
        return 1;
    }
    tempo = 0;
    atTick = NoTick;
    return -1;
}

// Sums the stretches between tempo events, rounding each one separately. With events at 100 and
// 200, tick 300 takes 100 ticks at startTempo, 100 at the first event's tempo and 100 at the
// second's. An event exactly at the tick has no effect.
int32_t TGlobalCtrlColl::TickToMs(int32_t startTempo, int32_t tick)
{
    const TTickerResolution &res = TickerResolution();
    int64_t total = 0;
    int32_t tempo = startTempo;
    int32_t position = 0;
    int32_t from = 0;
    for (;;) {
        int32_t next = 0, at = 0;
        if (NextTempoFrom(from, next, at) != 1 || at >= tick)
            break;
        total += RoundHalfEven(res.MsPerTick(tempo) * (double(at) - position));
        tempo = next;
        position = at;
        if (at == INT32_MAX)
            break;
        // The search includes its starting tick, so it must resume one later or it would find the
        // same event again.
        from = at + 1;
    }
    total += RoundHalfEven(res.MsPerTick(tempo) * (double(tick) - position));
    return CheckedCast<int32_t>(total);
}

void TGlobalCtrlColl::TickToSongPosition(int32_t tick, uint8_t &lsb, uint8_t &msb) const
{
    // Song positions count in units of six MIDI clocks, sent as two seven-bit halves: 200 gives
    // lsb 72 and msb 1.
    const int32_t value = CheckedDiv<int32_t>(tick, TickerResolution().TicksPerSixClocks);
    lsb = LowSevenBits(value);
    msb = HighSevenBits(value);
}

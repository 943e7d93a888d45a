/*
 * Plays a bar as a loop by splitting the work between two threads. The calling thread merges the
 * tracks, the time marker and the marker walker by tick in FillPlayBuffer and turns them into
 * timed records; Step on the play thread sends those that are due. The queue and the running flag
 * are handed over through FThread->Run, while the error log has its own lock. A fill normally
 * closes with a record whose playing posts pvRefill, and Refill then has to append the next fill
 * before the queue runs dry.
 */
#include "styles/TStylePreview.h"

#include "scorelayout/ChordNames.h"
#include "song/TTapeSong.h"
#include "song/TTickerResolution.h"
#include "styles/ChordNoteMapping.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

constexpr int64_t PreviewNsPerMs = 1'000'000;
constexpr int64_t BeatMs = 60000;

int64_t DueNs(const TPreviewRecord &r) { return r.TimeMs * PreviewNsPerMs; }

ChordRecord ParsedChord(std::string name, bool german)
{
    ChordRecord chord;
    ParseChordName(chord, name, german);
    return chord;
}

} // namespace

TStylePreview::TStylePreview(TPreviewSink &sink, TEngineClock &clock, TPreviewNotifier &notifier)
    : FSink(sink), FNotifier(notifier)
{
    FThread = std::make_unique<TTimedPlayThread>(clock, [this](int64_t deadline) { return Step(deadline); });
}

// The thread's callback uses this object's members, so the thread goes before any of them.
TStylePreview::~TStylePreview() { FThread.reset(); }

// ---- window thread

void TStylePreview::ResetPlayBuffers()
{
    // The queue is emptied on the play thread first; ClockForever leaves no deadline pending from
    // the earlier play.
    FThread->Run([this](int64_t, int64_t) {
        FQueue.clear();
        FRunning = false;
        return ClockForever;
    });
    FWriter.Out.clear();
    FWriter.EndWritten = false;
    FWriter.RelocateWanted = false;
}

void TStylePreview::ClearActions()
{
    FActions.Clear();
    FTimeMarker.Reset();
    FWalker.Reset();
    for (TActionMidiTrack &t : FTracks)
        t.Reset();
}

void TStylePreview::Start(const TPreviewSetup &setup)
{
    {
        std::lock_guard g(FLogLock);
        FErrorLog.clear();
    }
    ResetPlayBuffers();
    ClearActions();
    // A tempo below 1 falls back to 120, which at 96 ticks per quarter gives 60000 / 120 / 96 =
    // 5.208 ms per tick.
    const double tempo = setup.Tempo >= 1 ? setup.Tempo : 120.0;
    FWriter.MsPerTick = double(BeatMs) / tempo / std::max(1, setup.TicksPerQuarter);
    FMarkers.SetupPlayStruct(0, setup.BarTicks, FWriter.MsPerTick);
    FWriter.ChordMode = true;
    const bool german = ProgramUsesGermanChordNames();
    FWriter.Current = ParsedChord(setup.CurrentChord, german);
    FWriter.Next = ParsedChord(setup.NextChord, german);
    FWriter.Harmonise = setup.Harmonise;
    FWriter.Port = setup.Port;
    // Tracks are bound with numbers from 1; those past the five instruments get kind 0.
    for (int i = 0; i < PreviewTrackCount; ++i)
        FTracks[std::size_t(i)].Bind(setup.Song, i + 1, i < PreviewInstrumentCount ? setup.Kinds[std::size_t(i)] : 0);
    StartActions(setup.StartTick);
    // Record times are absolute clock milliseconds, so the writer must start from the clock's
    // present time plus the lead.
    FWriter.PreviewMs = double(FThread->Clock().NowNs()) / PreviewNsPerMs + PreviewLeadMs;
    FWriter.LastTick = setup.StartTick;
    std::vector<TPreviewRecord> records;
    for (int i = 0; i < PreviewFillsAhead && !FWriter.EndWritten && !FActions.Empty(); ++i) {
        std::vector<TPreviewRecord> fill = FillPlayBuffer();
        records.insert(records.end(), fill.begin(), fill.end());
    }
    // The callback borrows the local records, so Run has to finish it before this method returns.
    FThread->Run([this, &records](int64_t, int64_t) {
        FQueue.assign(records.begin(), records.end());
        FRunning = true;
        FActivity = {};
        FLastPosition = 0;
        return DueOfFront();
    });
}

void TStylePreview::StartActions(int32_t tick)
{
    FTimeMarker.Start(tick);
    for (TActionMidiTrack &t : FTracks)
        t.Start(tick);
    FWalker.SetMarker(0);
    InsertWithEvents();
}

void TStylePreview::InsertWithEvents()
{
    FActions.Clear();
    FActions.InsertByTick(&FTimeMarker);
    for (TActionMidiTrack &t : FTracks)
        if (t.NextTick != NoTick)
            FActions.InsertByTick(&t);
    if (FWalker.NextTick != NoTick)
        FActions.InsertByTick(&FWalker);
}

// Jumps to a tick by restarting the time marker, moving each track up to it and rebuilding the
// list, since every entry's next tick has changed.
void TStylePreview::RelocateActions(int32_t tick, int markerIndex)
{
    FActions.Clear();
    FTimeMarker.Reset();
    FTimeMarker.Start(tick);
    for (TActionMidiTrack &t : FTracks) {
        t.Reset();
        // FillPlayBuffer passes Advance the tick just played, so tick - 1 leaves events on the
        // target tick itself still to come.
        t.Advance(tick - 1);
    }
    FWalker.SetMarker(markerIndex);
    // The clock goes on from the jump's time: the loop's start follows
    // the bar's end without a gap.
    FWriter.LastTick = tick;
    InsertWithEvents();
}

// Lets the action with the lowest tick write its records, then moves it to its next place in the
// list. The fill ends when the actions run out, one refuses to write, or the time or size limit
// closes it.
std::vector<TPreviewRecord> TStylePreview::FillPlayBuffer()
{
    const double entryMs = FWriter.PreviewMs;
    FWriter.Out.clear();
    while (!FActions.Empty()) {
        TActionObject *current = FActions.First();
        if (current->NextTick == NoTick)
            break;
        if (!current->WriteRecords(FWriter))
            break;
        // A jump has already placed all actions anew, so the current one must not be advanced as
        // well.
        if (FWriter.RelocateWanted) {
            FWriter.RelocateWanted = false;
            RelocateActions(FWriter.RelocateTick, FWriter.RelocateMarker);
        } else {
            FActions.MoveFirst(current->Advance(current->NextTick));
        }
        // Measured from this fill's own start, so each fill adds its own stretch of time; the size
        // test closes it from 4088 records on.
        const bool ahead = FWriter.PreviewMs - entryMs > PreviewFillMs;
        // Room for a chord of five keys and the closing record.
        const bool full = FWriter.Out.size() + 8 >= PreviewFillCapacity;
        // Once the end is written no closing record follows, so no further refill is asked for.
        if ((ahead || full) && !FWriter.EndWritten) {
            CloseFill();
            break;
        }
    }
    // The size must be taken before the move empties the buffer.
    FLastFillSize = FWriter.Out.size();
    return std::move(FWriter.Out);
}

void TStylePreview::CloseFill()
{
    TPreviewRecord r;
    r.TimeMs = int64_t(std::trunc(FWriter.PreviewMs));
    r.Tick = FActions.Empty() ? FWriter.LastTick : FActions.First()->NextTick;
    r.Port = FWriter.Port;
    r.Type = prFillEnd;
    FWriter.Out.push_back(r);
}

void TStylePreview::Refill()
{
    if (FWriter.EndWritten || FActions.Empty())
        return;
    Enqueue(FillPlayBuffer());
}

void TStylePreview::Enqueue(std::vector<TPreviewRecord> records)
{
    FThread->Run([this, &records](int64_t, int64_t deadline) {
        FQueue.insert(FQueue.end(), records.begin(), records.end());
        // If the queue had run dry the old deadline may be ClockForever, so the new front record
        // must be able to bring it forward.
        return FRunning ? std::min(deadline, DueOfFront()) : deadline;
    });
}

void TStylePreview::Stop(bool restart)
{
    FThread->Run([this, restart](int64_t, int64_t) {
        if (FRunning)
            EndPlay(restart ? pvRestart : pvStopped, restart ? FLastPosition : 0);
        return ClockForever;
    });
}

void TStylePreview::SetPreviewTempo(double bpm)
{
    if (bpm < 1)
        return;
    FWriter.MsPerTick = double(BeatMs) / bpm / std::max<int>(1, TickerResolution().Resolution);
}

double TStylePreview::MsPerTick() const { return FWriter.MsPerTick; }

// Played with live off, so these records set no activity bits and ask for no refill.
void TStylePreview::PlayDueRecords()
{
    FThread->Run([this](int64_t now, int64_t deadline) {
        if (FRunning)
            return deadline;
        while (!FQueue.empty() && DueNs(FQueue.front()) <= now) {
            const TPreviewRecord r = FQueue.front();
            FQueue.pop_front();
            if (!PlayRecord(r, false))
                break;
        }
        return deadline;
    });
}

bool TStylePreview::Running()
{
    bool running = false;
    FThread->Run([this, &running](int64_t, int64_t deadline) {
        running = FRunning;
        return deadline;
    });
    return running;
}

std::vector<std::string> TStylePreview::TakeErrorLog()
{
    std::lock_guard g(FLogLock);
    return std::exchange(FErrorLog, {});
}

// ---- play thread

int64_t TStylePreview::DueOfFront() const { return FQueue.empty() ? ClockForever : DueNs(FQueue.front()); }

int64_t TStylePreview::Step(int64_t deadlineNs)
{
    // A late wake-up also plays what fell due meanwhile, and an early one still plays up to its
    // deadline.
    const int64_t now = std::max(deadlineNs, FThread->Clock().NowNs());
    while (FRunning && !FQueue.empty() && DueNs(FQueue.front()) <= now) {
        const TPreviewRecord r = FQueue.front();
        FQueue.pop_front();
        if (!PlayRecord(r, true))
            break;
    }
    return FRunning ? DueOfFront() : ClockForever;
}

// Callers test FRunning first, so a play that has already ended posts no second end message.
void TStylePreview::EndPlay(int code, int32_t value)
{
    FRunning = false;
    FNotifier.PreviewPost(PreviewMessageId, code, value);
}

bool TStylePreview::PlayRecord(const TPreviewRecord &r, bool live)
{
    switch (r.Type) {
    case prShortMessage:
        // Status goes in the lowest byte: 0x90, 60, 100 becomes 0x643C90.
        FSink.SendPacked(r.Port, uint32_t(r.Status) | uint32_t(r.Data1) << 8 | uint32_t(r.Data2) << 16);
        // Track 32 sets bit 31 of the first word and track 33 bit 0 of the second; a zero Data2,
        // as in a note-off sent as note-on, doesn't count.
        if (live && r.Data2 > 0 && r.Track >= 1 && r.Track <= PreviewTrackCount) {
            const int bit = (r.Track - 1) % 32;
            FActivity[r.Track > 32 ? 1 : 0] |= 1u << bit;
        }
        return true;
    // Activity covers the time since the previous position record, then starts again from nothing.
    case prPosition:
        FLastPosition = r.Tick;
        FNotifier.PreviewPost(PreviewMessageId, pvPosition, r.Tick);
        FNotifier.PreviewPost(PreviewActivityMessageId, int32_t(FActivity[0]), int32_t(FActivity[1]));
        FActivity = {};
        return true;
    case prSkip:
    case prSkipLong: return true;
    case prFillEnd:
        if (live)
            FNotifier.PreviewPost(PreviewMessageId, pvRefill, 0);
        return true;
    case prEnd:
        if (FRunning)
            EndPlay(pvStopped, 0);
        return false;
    default: {
        std::lock_guard g(FLogLock);
        FErrorLog.push_back("TH_MEMORYERROR: " + std::to_string(r.TimeMs) + ":" + std::to_string(r.Tick) + ":" +
                            std::to_string(r.Type));
    }
        // After an unknown record type the rest of the queue is dropped, not played.
        FQueue.clear();
        if (FRunning)
            EndPlay(pvError, PreviewBadRecord);
        return false;
    }
}

/*
 * Plays a prepared schedule, metronome clicks and queued single messages through a port backend
 * from one scheduler thread, while callers and the input thread work on the same state under
 * FLock. The transport goes from Idle through Prepared to Running, so a schedule must be prepared
 * before a start has an effect. FMap turns ticks into song time and FOriginNs ties song time to
 * the clock; tempo changes, loops, relocation and time code chasing all work by moving that
 * origin. Incoming messages pass OnInput, which feeds time code, forwarding, thru and recording.
 * Reports gather in FReports under FLock, and FlushReports delivers them with the lock released.
 */
#include "engine/TMidiEngine.h"

#include "base/VolumePercent.h"
#include "engine/RealtimeThread.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <pthread.h>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

constexpr int64_t ClickLengthNs = 60'000'000;      // metronome note length
// Input activity is reported at most once in this span, so a stream of controllers does not flood
// the notifier.
constexpr int64_t ActivityReportGapNs = 20'000'000;
// Time code silent for this long counts as stopped; the chase timeout and EngineTimeCodeActive
// share the value.
constexpr int64_t MtcActiveNs = 250'000'000;
// Caps the bytes kept in FRecOther at 16 MiB, because a limit on the number of messages alone
// would not bound long sysex blocks.
constexpr size_t MaxRecordedOtherBytes = 16u << 20;

std::unique_ptr<TMidiEngine>& ProgramEngineSlot()
{
    // A function-local static is built at its first use, so the slot is ready even for a caller
    // that runs during static initialisation.
    static std::unique_ptr<TMidiEngine> engine;
    return engine;
}

bool IsNoteOff(const uint8_t* d, size_t n)
{
    // A note-on with velocity 0 is a note-off in MIDI, so 90 3C 00 counts here just like 80 3C 40.
    return n >= 3 && ((d[0] & 0xF0) == 0x80 || ((d[0] & 0xF0) == 0x90 && d[2] == 0));
}

bool IsControlChange(const uint8_t* d, size_t n) { return n >= 3 && (d[0] & 0xF0) == 0xB0; }

bool IsNoteOn(const uint8_t* d, size_t n) { return n >= 3 && (d[0] & 0xF0) == 0x90 && d[2] > 0; }

}  // namespace

TMidiEngine* ProgramEngine() { return ProgramEngineSlot().get(); }
void SetProgramEngine(std::unique_ptr<TMidiEngine> engine) { ProgramEngineSlot() = std::move(engine); }

// The map is built from the start tempo alone, so tempo and position queries work before a
// schedule exists. The thread starts last, when the backend, the clock and the map it uses are in
// place.
TMidiEngine::TMidiEngine(std::unique_ptr<TMidiBackend> backend, std::unique_ptr<TEngineClock> clock)
    : FBackend(std::move(backend)), FClock(std::move(clock)), FOpenOut(MaxEngineOutPorts, false),
      FFailedOut(MaxEngineOutPorts, false)
{
    if (!FBackend) throw EEngineError("the MIDI engine needs a port backend");
    if (!FClock) FClock = std::make_unique<TSteadyClock>();
    FMap.Build({}, FStartBpm, FTicksPerQuarter);
    FBackend->SetInputHandler([this](int port, const uint8_t* d, size_t n) { OnInput(port, d, n); });
    FThread = std::thread([this] { ThreadMain(); });
}

TMidiEngine::~TMidiEngine()
{
    // Input is detached first, so that no new message is handed to an engine being torn down. The
    // thread is then told to quit and joined, and last the notes still sounding get their
    // note-offs while the backend still exists.
    FBackend->SetInputHandler(nullptr);
    {
        std::lock_guard g(FLock);
        // Both flags are set under FLock: the thread tests them under the same lock, so the
        // notification cannot fall between its test and its wait.
        FQuit = true;
        FWake = true;
    }
    FCv.notify_all();
    if (FThread.joinable()) FThread.join();
    std::lock_guard g(FLock);
    ReleaseSounding(FClock->NowNs());
}

// ---------------------------------------------------------------- thread

void TMidiEngine::TryRealtime()
{
    // Realtime scheduling is requested just for the steady clock; with another clock passed to the
    // constructor the thread keeps its normal priority.
    if (!dynamic_cast<TSteadyClock*>(FClock.get())) return;
    FRealtime = TryRealtimeThread();
}

// Each round plays what is due, delivers reports, then sleeps until the next deadline. FLock is
// held throughout except while reports are delivered and while the clock waits.
void TMidiEngine::ThreadMain()
{
    TryRealtime();
    std::unique_lock lk(FLock);
    while (!FQuit) {
        RunUntil(FClock->NowNs());
        if (!FReports.empty()) {
            // Delivering reports releases the lock, so the state may have changed meanwhile; the
            // loop starts over instead of sleeping on an outdated deadline.
            FlushReports(lk);
            continue;
        }
        int64_t due = NextDue();
        // Cleared while FLock is still held from RunUntil and NextDue, so a Wake that follows
        // belongs to a later change and ends the wait.
        FWake = false;
        FClock->WaitUntil(lk, FCv, due, [this] { return FWake || FQuit; });
    }
}

// Call with FLock held after a change that can move the next deadline; otherwise the thread sleeps
// on until the old one.
void TMidiEngine::Wake()
{
    FWake = true;
    FCv.notify_all();
}

// Takes the queued reports out, then calls the notifier without FLock, so the notifier can call
// engine methods that take it. The lock is held again on return, but callers must not rely on
// state they read before the call.
void TMidiEngine::FlushReports(std::unique_lock<std::mutex>& lock)
{
    if (FReports.empty()) return;
    std::vector<TReport> reports;
    reports.swap(FReports);
    lock.unlock();
    {
        // FNotifyLock stays held during the calls, so replacing the notifier from another thread
        // waits until the running delivery has ended.
        std::lock_guard g(FNotifyLock);
        if (FNotifier)
            for (const auto& r : reports) FNotifier->EngineNotify(r.Code, r.Value);
    }
    lock.lock();
}

void TMidiEngine::ForwardInput(uint32_t packed)
{
    // Runs without FLock, so the receiver can call back into the engine; FInputLock keeps the
    // receiver from being replaced in the middle of a call.
    std::lock_guard g(FInputLock);
    if (FInputReceiver) FInputReceiver->EngineInput(packed);
}

// ---------------------------------------------------------------- output

bool TMidiEngine::Out(int port, const uint8_t* data, size_t size, const TSendStamp& stamp)
{
    // A port that failed once is skipped until EngineOpenPorts opens it again or
    // EngineCloseAllPorts clears the mark, which is what limits EN_PortFailed to one report per
    // failure. The caller holds FLock and flushes the report later.
    if (port < 0 || port >= MaxEngineOutPorts || !FOpenOut[size_t(port)] || FFailedOut[size_t(port)])
        return false;
    if (FBackend->Send(port, data, size, stamp)) return true;
    // The port vanished: play on elsewhere and tell the program once.
    FFailedOut[size_t(port)] = true;
    FReports.push_back({EN_PortFailed, port});
    return false;
}

// Counts the notes sounding per port, channel and key, so that ReleaseSounding can end them. A
// count rather than a flag is needed because the schedule, thru and single notes may hold the same
// key at once.
void TMidiEngine::TrackNote(int port, const uint8_t* d, size_t n)
{
    if (port < 0 || port >= MaxEngineOutPorts) return;
    if (n < 3 || (d[0] & 0xF0) < 0x80 || (d[0] & 0xF0) > 0x90) return;
    // Sixteen channels of 128 keys lie in one row: channel 1, key 60 is entry 1 * 128 + 60 = 188.
    uint8_t& c = FSounding[size_t(port)][size_t((d[0] & 0x0F) * 128 + (d[1] & 0x7F))];
    if (IsNoteOn(d, n)) {
        // The count stops at 255 instead of wrapping to 0, which would make sounding notes look
        // ended.
        if (c < 255) ++c;
    } else if (c > 0) {
        --c;
    }
}

void TMidiEngine::SendTracked(int port, const uint8_t* data, size_t size, const TSendStamp& stamp)
{
    // A message is counted only after the backend took it, so a failed note-on leaves no note to
    // release.
    if (Out(port, data, size, stamp)) TrackNote(port, data, size);
}

// Sends one note-off for each counted note-on; a negative onlyPort or onlyChannel selects all of
// them.
void TMidiEngine::ReleaseSounding(int64_t dueNs, int onlyPort, int onlyChannel)
{
    for (int p = 0; p < MaxEngineOutPorts; ++p) {
        if (onlyPort >= 0 && p != onlyPort) continue;
        auto& notes = FSounding[size_t(p)];
        for (int ch = 0; ch < 16; ++ch) {
            if (onlyChannel >= 0 && ch != onlyChannel) continue;
            for (int key = 0; key < 128; ++key) {
                uint8_t& c = notes[size_t(ch * 128 + key)];
                while (c > 0) {
                    const uint8_t off[3] = {uint8_t(0x80 | ch), uint8_t(key), 0};
                    // Uses Out and lowers the count itself, whether or not the send worked. That
                    // way the loop ends on a vanished port too, and no note is left counted there.
                    Out(p, off, 3, {dueNs, NoTick});
                    --c;
                }
            }
        }
    }
}

// ---------------------------------------------------------------- timeline

int64_t TMidiEngine::TickTime(int64_t tick) const
{
    // FOriginNs is the clock time at which tick 0 falls. At a constant 120 bpm and 480 ticks a
    // quarter, tick 960 is due 1,000,000,000 ns after it.
    return FOriginNs + int64_t(std::llround(FMap.NsAt(tick)));
}

int32_t TMidiEngine::TickNow(int64_t now) const { return FMap.TickAt(double(now - FOriginNs)); }

bool TMidiEngine::LoopActive() const
{
    // The loop end is inclusive, so equal start and end still make a loop of one tick. Recording
    // suspends looping, which is why FRecording must be set before Seek arms the loop.
    return FLoopMode != 0 && FLoopEnd >= FLoopStart && !FRecording;
}

// The last tick whose events play before the transport ends or wraps.
int64_t TMidiEngine::PlayLimitTick() const
{
    // An armed loop takes precedence, then the punch-out of a recording, then the schedule's own
    // end, then its last event. Needs a schedule, which the Running state guarantees.
    if (FLoopArmed && LoopActive()) return FLoopEnd;
    if (FRecording) {
        if (FPunchOut != EngineOpenRecordEnd) return FPunchOut;
        // An open recording has no end; callers test for this value before they turn the limit
        // into a time.
        return INT64_MAX;
    }
    if (FSched->PlayEnd != NoTick) return FSched->PlayEnd;
    // An empty schedule ends at its start tick, and the maximum keeps the end from lying before
    // the start when the last event does.
    return FSched->Events.empty() ? FStartTick : std::max<int64_t>(FStartTick, FSched->Events.back().Tick);
}

// Points the event index, the loop and the next click at a tick. It does not move FOriginNs, so
// callers set the origin to match.
void TMidiEngine::Seek(int32_t tick)
{
    const auto& ev = FSched->Events;
    // Finds the first event at or after the tick by binary search, so Events must be sorted by
    // tick.
    FIndex = size_t(std::lower_bound(ev.begin(), ev.end(), tick,
                                     [](const TScheduleEvent& e, int32_t t) { return e.Tick < t; }) -
                    ev.begin());
    // Starting behind the loop end leaves the loop disarmed and playback runs on to the song's
    // end; starting before the loop plays into it.
    FLoopArmed = LoopActive() && tick <= FLoopEnd;
    NextClickFrom(tick);
}

// Finds the first beat at or after a tick, counting beats from the meter change in force there.
void TMidiEngine::NextClickFrom(int32_t tick)
{
    const auto& meters = FSched->Meters;
    TMeterPoint seg;   // 4/4 from tick 0 when the song gives none
    size_t next = 0;
    for (size_t i = 0; i < meters.size(); ++i) {
        if (meters[i].Tick <= tick) {
            seg = meters[i];
            next = i + 1;
        }
    }
    while (next < meters.size() && meters[next].Tick <= seg.Tick) ++next;
    int den = seg.Denominator ? seg.Denominator : 4;
    // The beat is the meter's denominator note: with 480 ticks a quarter, x/8 gives 480 * 4 / 8 =
    // 240 ticks. The minimum of 1 keeps the division below from dividing by zero.
    int64_t beat = std::max<int64_t>(1, int64_t(FMap.TicksPerQuarter()) * 4 / den);
    int64_t off = int64_t(tick) - seg.Tick;
    // Rounds up to the next whole beat. For tick 500 in a meter from tick 0 with beats of 480, k =
    // (500 + 479) / 480 = 2 and the click falls on 960.
    int64_t k = off <= 0 ? 0 : (off + beat - 1) / beat;
    int64_t click = seg.Tick + k * beat;
    // A meter change before that beat starts its own count, so the click moves to the change
    // itself.
    if (next < meters.size() && click >= meters[next].Tick) click = meters[next].Tick;
    // A beat beyond the tick range means no further click; NextDue and RunUntil skip NoTick.
    FNextClick = click > INT32_MAX ? NoTick : int32_t(click);
}

void TMidiEngine::PlayClick(int64_t due)
{
    const TMetronomeSetup& m = FSched->Metronome;
    const auto& meters = FSched->Meters;
    TMeterPoint seg;
    for (const auto& p : meters)
        if (p.Tick <= FNextClick) seg = p;
    int den = seg.Denominator ? seg.Denominator : 4;
    int64_t beat = std::max<int64_t>(1, int64_t(FMap.TicksPerQuarter()) * 4 / den);
    int num = seg.Numerator ? seg.Numerator : 4;
    // Whole beats since the meter change, modulo the numerator, give the place in the bar. In 4/4
    // with beats of 480, tick 1920 is beat 4, and 4 % 4 = 0 makes it a first beat.
    bool first = ((int64_t(FNextClick) - seg.Tick) / beat) % num == 0;
    uint8_t ch = m.Channel & 0x0F;
    const uint8_t on[3] = {uint8_t(0x90 | ch), uint8_t(m.Key & 0x7F),
                           uint8_t((first ? m.FirstVelocity : m.OtherVelocity) & 0x7F)};
    SendTracked(m.Port, on, 3, {due, FNextClick});
    // The note-off goes by time and not by tick, so a click has the same length at any tempo, and
    // it still goes out after the transport stops.
    TTimedMsg off{due + ClickLengthNs, m.Port, 3, {uint8_t(0x80 | ch), uint8_t(m.Key & 0x7F), 0}};
    FTimed.push_back(off);
    // With greater as the order, the front of the heap is the message due first, which NextDue and
    // RunUntil rely on.
    std::push_heap(FTimed.begin(), FTimed.end(), std::greater<>());
    // One tick further on, or the search would find the click just played again.
    NextClickFrom(FNextClick + 1);
}

// Sends one scheduled event, subject to its track's condition and volume change, and reports what
// the mixer shows. The caller advances FIndex.
void TMidiEngine::PlayEvent(const TScheduleEvent& e, int64_t due)
{
    // Conditions are looked up for tracks 1 to 64; events with another track number are not
    // silenced.
    uint8_t cond = (e.Track >= 1 && e.Track <= 64) ? FConditions[e.Track] : 0;
    bool silenced = (cond & TrackSilencedMask) != 0;   // hidden, solo-hidden, band-hidden or unused
    TSendStamp stamp{due, e.Tick};
    if (e.Sysex != NoSysexBlock) {
        if (!silenced && e.Sysex < FSched->SysexBlocks.size()) {
            const auto& b = FSched->SysexBlocks[e.Sysex];
            // Sysex holds no notes to count, so it bypasses SendTracked.
            Out(e.Port, b.data(), b.size(), stamp);
        }
        return;
    }
    const uint8_t* d = e.Data.data();
    if (silenced) {
        // A note that sounded before the track was silenced still ends.
        if (IsNoteOff(d, e.Size) && e.Port < MaxEngineOutPorts &&
            FSounding[e.Port][size_t((d[0] & 0x0F) * 128 + (d[1] & 0x7F))] > 0)
            SendTracked(e.Port, d, e.Size, stamp);
        return;
    }
    // Events outside the song's tracks go out unchanged, with no volume change, activity or mixer
    // report, as those tables are indexed by track.
    if (e.Track < 1 || e.Track > EngineTrackCount) {
        SendTracked(e.Port, d, e.Size, stamp);
        return;
    }
    // A volume event sounds under the master delta and the boost; the
    // mixer is told the song's own value.
    const TTrackVolumeChange& volume = FVolumeChanges[e.Track];
    // Only the controller the track uses for its volume is scaled, and a percent of 0 passes the
    // event through untouched.
    if (volume.Percent != 0 && IsControlChange(d, e.Size) && (d[1] & 0x7F) == volume.Controller) {
        const uint8_t changed[3] = {d[0], d[1], ChangeVolumeByPercent(d[2], volume.Percent, 0)};
        SendTracked(e.Port, changed, e.Size, stamp);
    } else {
        SendTracked(e.Port, d, e.Size, stamp);
    }
    // A silenced track returned above, so its notes show no activity.
    if (IsNoteOn(d, e.Size) && FSched->Activity) FSched->Activity->PutActivity(e.Track, d[2]);
    // The mixer and the song window follow the track's volume, pan and
    // effect controllers as they play.
    if (IsControlChange(d, e.Size) && FSched->MixerControllers.test(d[1] & 0x7F))
        FReports.push_back({MixerNoteWParam(e.Track), MixerNoteLParam(d[1], d[2])});
}

// Sends one of the eight quarter-frame pieces that together carry a time code, then sets the time
// of the next.
void TMidiEngine::SendQuarterFrame(int64_t due)
{
    // The time is taken at piece 0 and kept for all eight; sampling it anew would mix digits of
    // different times in one code.
    if (FQfPiece == 0) FQfTime = NsToSmpte(due - FOriginNs, FMtcMode);
    uint8_t msg[2] = {0xF1, MtcQuarterFrameData(FQfTime, FQfPiece, FMtcMode)};
    Out(FMtcOutPort, msg, 2, {due, NoTick});
    FQfPiece = (FQfPiece + 1) & 7;
    ++FQfCount;
    // Reckoned from the start and the count, so rounding errors do not add up. At 25 frames a
    // second a piece is due every 10 ms, and piece 100 exactly 1 s after the start.
    FNextQf = FQfStart + int64_t(std::llround(double(FQfCount) * 1e9 / MtcFrameRate(FMtcMode) / 4.0));
}

// A full frame tells the receiver the new position at once; the quarter frames then begin again at
// piece 0. Needed after each jump of the origin, since the pieces under way describe the old
// position.
void TMidiEngine::StartMtcAt(int64_t now)
{
    auto full = MtcFullFrame(NsToSmpte(now - FOriginNs, FMtcMode), FMtcMode);
    Out(FMtcOutPort, full.data(), full.size(), {now, NoTick});
    FQfPiece = 0;
    FQfCount = 0;
    FQfStart = now;
    FNextQf = now;
}

// Gives the earliest time at which RunUntil has something to do. The two must weigh the same
// sources under the same conditions: a source missing here is played late, and one listed only
// here wakes the thread for nothing.
int64_t TMidiEngine::NextDue() const
{
    int64_t best = FTimed.empty() ? ClockForever : FTimed.front().Due;
    // Queued messages go out in any state; the other sources count only while the transport runs.
    if (FState != Running) return best;
    int64_t limit = PlayLimitTick();
    const auto& ev = FSched->Events;
    if (FIndex < ev.size() && ev[FIndex].Tick <= limit) best = std::min(best, TickTime(ev[FIndex].Tick));
    if (FMetronomeOn && FSched->Metronome.Valid && FNextClick != NoTick && FNextClick <= limit)
        best = std::min(best, TickTime(FNextClick));
    // The loop end still belongs to the loop, so the wrap is due one tick later, while a plain end
    // is due on the limit tick itself.
    if (limit != INT64_MAX) best = std::min(best, TickTime(limit + (FLoopArmed && LoopActive() ? 1 : 0)));
    if (FMtcSend) best = std::min(best, FNextQf);
    if (FChasing) best = std::min(best, FMtcLastInput + MtcActiveNs);
    return best;
}

// Handles everything due up to now, earliest first, so a thread that wakes late catches up in the
// right order. The caller holds FLock.
void TMidiEngine::RunUntil(int64_t now)
{
    for (;;) {
        int64_t best = ClockForever;
        int kind = -1;
        if (!FTimed.empty()) {
            best = FTimed.front().Due;
            kind = 0;
        }
        int64_t limit = 0;
        if (FState == Running) {
            limit = PlayLimitTick();
            const auto& ev = FSched->Events;
            if (FIndex < ev.size() && ev[FIndex].Tick <= limit) {
                int64_t t = TickTime(ev[FIndex].Tick);
                // Strict comparisons settle ties in the order of the tests: queued messages,
                // events, clicks, then the wrap or end. An event on the last tick therefore still
                // plays before the transport stops at the same time.
                if (t < best) best = t, kind = 1;
            }
            if (FMetronomeOn && FSched->Metronome.Valid && FNextClick != NoTick && FNextClick <= limit) {
                int64_t t = TickTime(FNextClick);
                if (t < best) best = t, kind = 2;
            }
            if (limit != INT64_MAX) {
                bool wrap = FLoopArmed && LoopActive();
                int64_t t = TickTime(limit + (wrap ? 1 : 0));
                if (t < best) best = t, kind = wrap ? 3 : 4;
            }
            if (FMtcSend && FNextQf < best) best = FNextQf, kind = 5;
            if (FChasing && FMtcLastInput + MtcActiveNs < best) best = FMtcLastInput + MtcActiveNs, kind = 6;
        }
        if (kind < 0 || best > now) break;
        switch (kind) {
        case 0: {
            // pop_heap moves the earliest message to the back, from where it is taken. It is
            // removed before the send, so the queue is already in order again.
            std::pop_heap(FTimed.begin(), FTimed.end(), std::greater<>());
            TTimedMsg m = FTimed.back();
            FTimed.pop_back();
            // Queued messages are tracked as well: count-in clicks raise the count of sounding
            // notes and their note-offs lower it.
            SendTracked(m.Port, m.Data.data(), m.Size, {m.Due, NoTick});
            break;
        }
        case 1:
            PlayEvent(FSched->Events[FIndex], best);
            ++FIndex;
            break;
        case 2:
            PlayClick(best);
            break;
        case 3: {
            // Loop end: what sounds ends here, and time goes on from the
            // loop start without a gap.
            ReleaseSounding(best);
            // The loop start is placed at the time the wrap was due, not at the present time, so a
            // late wake-up does not lengthen each pass.
            FOriginNs = best - int64_t(std::llround(FMap.NsAt(FLoopStart)));
            Seek(FLoopStart);
            if (FMtcSend) StartMtcAt(best);
            break;
        }
        case 4:
            if (FRecording) {
                // The transport stops first because FinishRecording ends held notes at FStopTick
                // once the state is no longer Running.
                StopTransport(best);
                FReports.push_back({EN_RecordEnd, 0});
                FinishRecording();
            } else {
                StopTransport(best);
                FReports.push_back({EN_PlayEnd, 0});
            }
            break;
        case 5:
            SendQuarterFrame(best);
            break;
        case 6:
            // The time code stopped: so does the transport it drove.
            StopTransport(best);
            FReports.push_back({EN_Stop, 0});
            break;
        }
    }
    if (FState == Running) {
        // During a count-in the position lies before the start, so the start tick's tempo is used
        // until playing begins.
        double bpm = FMap.BpmAt(std::max<int32_t>(TickNow(now), FStartTick));
        // Compares exact tempos but reports whole ones, so a change from 120.0 to 120.3 sends 120
        // once more.
        if (bpm != FCurrentBpm) {
            FCurrentBpm = bpm;
            FReports.push_back({EN_TempoChanged, int32_t(std::lround(bpm))});
        }
    }
}

// Ends sounding notes, clears the queue of pending note-ons and leaves the transport Idle, so
// another start needs a new prepare. The caller holds FLock and sends its own report.
void TMidiEngine::StopTransport(int64_t now)
{
    // Only a running transport updates the stop position, so a second stop leaves it alone. A stop
    // during the count-in gives the start tick.
    if (FState == Running) FStopTick = std::max(TickNow(now), FStartTick);
    ReleaseSounding(now);
    // Count-in clicks that did not sound yet are dropped; note-offs stay.
    std::vector<TTimedMsg> keep;
    for (const auto& m : FTimed)
        if ((m.Data[0] & 0xF0) == 0x80) keep.push_back(m);
    FTimed = keep;
    // Filtering may break the heap order, so the heap is built anew.
    std::make_heap(FTimed.begin(), FTimed.end(), std::greater<>());
    FState = Idle;
    FNextQf = ClockForever;
    FChasing = false;
}

// Closes the take once: FRecording guards against a second EN_RecordingDone. The recorded data
// stays for the fetch methods.
void TMidiEngine::FinishRecording()
{
    if (!FRecording) return;
    FRecording = false;
    // Keys still held when the recording ends get their note-off there, so
    // that the take keeps them as notes.
    const int32_t end = FState == Running ? std::max(TickNow(FClock->NowNs()), FStartTick) : FStopTick;
    // The entry index holds channel and key: 188 gives 188 / 128 = 1 and 188 % 128 = 60, so the
    // status is 0x81 and the key 60. A key counted twice gets two note-offs.
    for (size_t i = 0; i < FRecOpenNotes.size(); ++i)
        for (; FRecOpenNotes[i] > 0; --FRecOpenNotes[i]) {
            TRecordedRecord r;
            r.Status = uint8_t(0x80 | (i / 128));
            r.Data1 = uint8_t(i % 128);
            r.Tick = int32_t(int64_t(end) - FRecordBase);
            if (FRecNotes.size() / RecordedRecordSize < MaxRecordedRecords) AppendRecordBytes(FRecNotes, r);
        }
    FReports.push_back({EN_RecordingDone, 0});
}

// ---------------------------------------------------------------- set-up

std::vector<TPortInfo> TMidiEngine::EngineOutputPorts()
{
    auto ports = FBackend->ListOutputs();
    // Ports beyond the limit are cut off, so that each listed index fits the engine's per-port
    // tables.
    if (ports.size() > size_t(MaxEngineOutPorts)) ports.resize(size_t(MaxEngineOutPorts));
    return ports;
}

std::vector<TPortInfo> TMidiEngine::EngineInputPorts()
{
    auto ports = FBackend->ListInputs();
    if (ports.size() > size_t(MaxEngineInPorts)) ports.resize(size_t(MaxEngineInPorts));
    return ports;
}

void TMidiEngine::EngineOpenPorts(const TPortSet& outputs, const TPortSet&, int inputPort)
{
    // The ports are listed before FLock is taken, so the enumeration does not hold up the
    // scheduler thread.
    size_t outCount = EngineOutputPorts().size();
    size_t inCount = EngineInputPorts().size();
    std::lock_guard g(FLock);
    for (size_t i = 0; i < outCount; ++i) {
        if (!outputs.test(i)) continue;
        if (FBackend->OpenOutput(int(i))) {
            FOpenOut[i] = true;
            // A successful open lifts the failure mark, so the port is tried again and a new
            // failure is reported again.
            FFailedOut[i] = false;
        }
    }
    if (inputPort >= 0 && size_t(inputPort) < inCount && FBackend->OpenInput(inputPort))
        FInputPort = inputPort;
    // Time code may come in on a port other than the MIDI input, so it is opened separately.
    if (FMtcReceive && FMtcInPort >= 0 && size_t(FMtcInPort) < inCount) FBackend->OpenInput(FMtcInPort);
}

void TMidiEngine::EngineCloseAllPorts()
{
    std::lock_guard g(FLock);
    // The note-offs must go out before CloseAll, as they need open ports.
    ReleaseSounding(FClock->NowNs());
    FBackend->CloseAll();
    std::fill(FOpenOut.begin(), FOpenOut.end(), false);
    std::fill(FFailedOut.begin(), FFailedOut.end(), false);
    FInputPort = -1;
}

void TMidiEngine::EngineRegisterNotifyWindow(TEngineNotifier* notifier)
{
    std::lock_guard g(FNotifyLock);
    FNotifier = notifier;
}

void TMidiEngine::EngineSetTickResolution(int ticksPerQuarter)
{
    if (ticksPerQuarter < 1 || ticksPerQuarter > 30000)
        throw ERangeError("tick resolution out of range: " + std::to_string(ticksPerQuarter));
    std::lock_guard g(FLock);
    FTicksPerQuarter = ticksPerQuarter;
    // The idle map takes the new resolution at once; a prepared or running one keeps its own until
    // BuildMap runs again.
    if (FState == Idle) FMap.Build({}, FStartBpm, FTicksPerQuarter);
}

void TMidiEngine::EngineSetInputPort(int port)
{
    size_t inCount = EngineInputPorts().size();
    std::lock_guard g(FLock);
    // A port that also delivers time code stays open when it stops being the MIDI input.
    if (FInputPort >= 0 && !(FMtcReceive && FInputPort == FMtcInPort)) FBackend->CloseInput(FInputPort);
    FInputPort = -1;
    if (port >= 0 && size_t(port) < inCount && FBackend->OpenInput(port)) FInputPort = port;
}

void TMidiEngine::EngineSetThruInstrument(const TThruTarget& target)
{
    std::lock_guard g(FLock);
    FThru = target;
    FThru.Channel &= 0x0F;
    FThru.Gain = std::min<uint8_t>(FThru.Gain, 127);
}

void TMidiEngine::EngineSetThru(bool on)
{
    std::lock_guard g(FLock);
    FThruOn = on;
    // Note-offs of keys still held no longer pass once thru is off, so the notes are ended here.
    // Counts do not tell sources apart, so scheduled notes on the same port and channel end too.
    if (!on && FThru.Valid) ReleaseSounding(FClock->NowNs(), FThru.Port, FThru.Channel);
}

void TMidiEngine::EngineRegisterInputWindow(TEngineInputReceiver* receiver)
{
    std::lock_guard g(FInputLock);
    FInputReceiver = receiver;
}

void TMidiEngine::EngineForwardInput(bool on)
{
    std::lock_guard g(FLock);
    FForwardInput = on;
}

void TMidiEngine::EngineSetThruFilter(const TStatusSet& set)
{
    std::lock_guard g(FLock);
    FThruFilter = set;
}

void TMidiEngine::EngineSetRecordFilter(const TStatusSet& set)
{
    std::lock_guard g(FLock);
    FRecordFilter = set;
}

// This filter applies to messages forwarded to the input receiver; thru and recording have filters
// of their own.
void TMidiEngine::EngineSetStatusFilter(const TStatusSet& set)
{
    std::lock_guard g(FLock);
    FStatusFilter = set;
}

// ---------------------------------------------------------------- output

void TMidiEngine::EngineSendShort(int port, uint8_t status, uint8_t data1, uint8_t data2)
{
    int n = ShortMsgLength(status);
    // A length of 0 marks a status that is no short message, and nothing is sent.
    if (n == 0) return;
    const uint8_t msg[3] = {status, uint8_t(data1 & 0x7F), uint8_t(data2 & 0x7F)};
    std::unique_lock lk(FLock);
    SendTracked(port, msg, size_t(n), {});
    FlushReports(lk);
}

void TMidiEngine::EngineSendPacked(int port, uint32_t packed)
{
    // The status is in the lowest byte: 0x643C90 is status 0x90, key 0x3C and velocity 0x64. The
    // top byte is ignored.
    EngineSendShort(port, uint8_t(packed), uint8_t(packed >> 8), uint8_t(packed >> 16));
}

void TMidiEngine::EngineSendSysex(int port, const std::vector<uint8_t>& bytes)
{
    if (bytes.size() > MaxSysexTransfer)
        throw EEngineError("system-exclusive message of " + std::to_string(bytes.size()) +
                           " bytes exceeds the limit of 1024");
    // One call carries a whole message, so both the start and the end byte are required. The
    // checks throw before the lock is taken and nothing is sent.
    if (bytes.size() < 2 || bytes.front() != 0xF0 || bytes.back() != 0xF7)
        throw EEngineError("a system-exclusive message runs from F0 to F7");
    std::unique_lock lk(FLock);
    Out(port, bytes.data(), bytes.size(), {});
    FlushReports(lk);
}

// Sends the note-on now and queues the note-off, so the call returns without waiting for the note
// to end.
void TMidiEngine::EnginePlayNote(int port, uint8_t channel, uint8_t key, uint8_t velocity,
                                 uint8_t offVelocity, int durationMs)
{
    durationMs = std::clamp(durationMs, 1, 60000);
    std::unique_lock lk(FLock);
    int64_t now = FClock->NowNs();
    uint8_t ch = channel & 0x0F;
    // A velocity of 0 would turn the note-on into a note-off, so at least 1 is sent.
    const uint8_t on[3] = {uint8_t(0x90 | ch), uint8_t(key & 0x7F), uint8_t(std::max<uint8_t>(1, velocity & 0x7F))};
    SendTracked(port, on, 3, {now, NoTick});
    FTimed.push_back({now + int64_t(durationMs) * 1'000'000, port, 3,
                      {uint8_t(0x80 | ch), uint8_t(key & 0x7F), uint8_t(offVelocity & 0x7F)}});
    std::push_heap(FTimed.begin(), FTimed.end(), std::greater<>());
    // The new note-off may be due before the deadline the thread sleeps on.
    Wake();
    FlushReports(lk);
}

void TMidiEngine::EngineResetDevices(const std::vector<int>& ports)
{
    std::unique_lock lk(FLock);
    int64_t now = FClock->NowNs();
    for (int p = 0; p < MaxEngineOutPorts; ++p) {
        if (!FOpenOut[size_t(p)]) continue;
        // An empty list stands for all open ports.
        if (!ports.empty() && std::find(ports.begin(), ports.end(), p) == ports.end()) continue;
        // Counted notes get their own note-offs first, for devices that ignore controller 123.
        // Then each channel receives 121, reset all controllers, and 123, all notes off.
        ReleaseSounding(now, p);
        for (int ch = 0; ch < 16; ++ch) {
            const uint8_t reset[3] = {uint8_t(0xB0 | ch), 121, 0};
            const uint8_t off[3] = {uint8_t(0xB0 | ch), 123, 0};
            Out(p, reset, 3, {now, NoTick});
            Out(p, off, 3, {now, NoTick});
        }
    }
    FlushReports(lk);
}

void TMidiEngine::EngineSelectInstrument(const TInstrumentSelect& s)
{
    uint8_t ch = s.Channel & 0x0F;
    std::unique_lock lk(FLock);
    // A negative field is left out. Bank bytes go before the program, because a program change
    // picks from the bank selected last.
    if (s.BankMsb >= 0) {
        const uint8_t m[3] = {uint8_t(0xB0 | ch), 0, uint8_t(s.BankMsb & 0x7F)};
        Out(s.Port, m, 3, {});
    }
    if (s.BankLsb >= 0) {
        const uint8_t m[3] = {uint8_t(0xB0 | ch), 32, uint8_t(s.BankLsb & 0x7F)};
        Out(s.Port, m, 3, {});
    }
    if (s.Program >= 0) {
        const uint8_t m[2] = {uint8_t(0xC0 | ch), uint8_t(s.Program & 0x7F)};
        Out(s.Port, m, 2, {});
    }
    FlushReports(lk);
}

void TMidiEngine::EngineSendController(int port, uint8_t channel, uint8_t controller, uint8_t value)
{
    EngineSendShort(port, uint8_t(0xB0 | (channel & 0x0F)), controller, value);
}

void TMidiEngine::EngineResetChannel(int port, uint8_t channel)
{
    std::unique_lock lk(FLock);
    int64_t now = FClock->NowNs();
    uint8_t ch = channel & 0x0F;
    ReleaseSounding(now, port, ch);
    const uint8_t reset[3] = {uint8_t(0xB0 | ch), 121, 0};
    const uint8_t off[3] = {uint8_t(0xB0 | ch), 123, 0};
    Out(port, reset, 3, {now, NoTick});
    Out(port, off, 3, {now, NoTick});
    FlushReports(lk);
}

// Lifts the sustain pedal before all notes off, as notes held by the pedal would otherwise ring
// on. It leaves the sounding counts alone, so callers run ReleaseSounding first.
void TMidiEngine::SendChannelSilence(int64_t dueNs, int port, uint8_t channel)
{
    const uint8_t ch = channel & 0x0F;
    const uint8_t sustain[3] = {uint8_t(0xB0 | ch), 64, 0};
    const uint8_t off[3] = {uint8_t(0xB0 | ch), 123, 0};
    Out(port, sustain, 3, {dueNs, NoTick});
    Out(port, off, 3, {dueNs, NoTick});
}

void TMidiEngine::EngineSilenceChannel(int port, uint8_t channel)
{
    // To ReleaseSounding a negative port means all ports, so a port out of range is turned away
    // here.
    if (port < 0 || port >= MaxEngineOutPorts) return;
    std::unique_lock lk(FLock);
    int64_t now = FClock->NowNs();
    ReleaseSounding(now, port, channel & 0x0F);
    SendChannelSilence(now, port, channel);
    FlushReports(lk);
}

void TMidiEngine::EngineAllNotesOff()
{
    std::unique_lock lk(FLock);
    int64_t now = FClock->NowNs();
    ReleaseSounding(now);
    for (int p = 0; p < MaxEngineOutPorts; ++p) {
        if (!FOpenOut[size_t(p)]) continue;
        for (uint8_t ch = 0; ch < 16; ++ch)
            SendChannelSilence(now, p, ch);
    }
    FlushReports(lk);
}

// ---------------------------------------------------------------- transport

void TMidiEngine::BuildMap()
{
    // A schedule's own resolution takes precedence over the one set by EngineSetTickResolution.
    int tpq = FSched && FSched->TicksPerQuarter > 0 ? FSched->TicksPerQuarter : FTicksPerQuarter;
    static const std::vector<TTempoPoint> none;
    FMap.Build(FSched ? FSched->Tempos : none, FStartBpm, tpq);
}

// Takes a new snapshot with FLock held; the schedule must not be null. Conditions, volume changes
// and the loop are copied out because they can change during play while the shared schedule is
// const.
void TMidiEngine::PrepareLocked(std::shared_ptr<const TPlaySchedule> schedule)
{
    // Stops before FSched is replaced, since the stop position is reckoned with the old map.
    if (FState == Running) StopTransport(FClock->NowNs());
    FSched = std::move(schedule);
    FConditions = FSched->TrackCondition;
    FVolumeChanges = FSched->VolumeChanges;
    FLoopStart = FSched->LoopStart;
    FLoopEnd = FSched->LoopEnd;
    FLoopMode = FSched->LoopMode;
    FStartTick = FSched->PlayStart;
    FStopTick = FStartTick;
    BuildMap();
    FState = Prepared;
}

void TMidiEngine::EnginePreparePlayback(std::shared_ptr<const TPlaySchedule> schedule)
{
    if (!schedule) throw EEngineError("no play schedule");
    std::unique_lock lk(FLock);
    PrepareLocked(std::move(schedule));
    FRecording = false;
    FRecordArmed = false;
    FlushReports(lk);
}

int TMidiEngine::EnginePrepareRecording(std::shared_ptr<const TPlaySchedule> schedule)
{
    if (!schedule) throw EEngineError("no play schedule");
    std::unique_lock lk(FLock);
    if (FState == Running) return 2;                 // busy
    if (FInputPort < 0) return 1;                    // nothing to record from
    PrepareLocked(std::move(schedule));
    FRecording = false;
    FRecordArmed = true;
    // Recorded ticks are stored relative to the play start, also when the punch-in comes later.
    FRecordBase = FSched->PlayStart;
    // The record start is one past the start tick when no range is marked.
    int32_t rs = FSched->RecordStart;
    // With a play start of 0, a record start of 1 means no marked range and recording begins at 0;
    // a record start of 960 is taken as it is.
    FPunchIn = (rs == NoTick || rs == FSched->PlayStart + 1) ? FSched->PlayStart : rs;
    FPunchOut = FSched->RecordEnd;
    // An earlier take remains available up to here unless EngineFreeRecordBuffers dropped it.
    FRecNotes.clear();
    FRecCtrls.clear();
    FRecOther.clear();
    FRecOtherBytes = 0;
    FRecordCut = false;
    FRecOpenNotes.fill(0);
    return 0;
}

// Starts only from Prepared, so a start while running or idle does nothing. FLock must be held.
void TMidiEngine::StartLocked(bool recording)
{
    if (FState != Prepared) return;
    int64_t now = FClock->NowNs();
    int32_t start = FStartTick;
    int64_t countIn = 0;
    // Set before Seek, which must see it to leave the loop disarmed while recording.
    FRecording = recording;
    if (recording && FMetronomeOn && FSched->Metronome.Valid && FSched->Metronome.CountInBars > 0) {
        // Count-in bars in the meter and tempo of the start, before it.
        const TMetronomeSetup& m = FSched->Metronome;
        TMeterPoint seg;
        for (const auto& p : FSched->Meters)
            if (p.Tick <= start) seg = p;
        int num = seg.Numerator ? seg.Numerator : 4;
        int den = seg.Denominator ? seg.Denominator : 4;
        int64_t beatTicks = std::max<int64_t>(1, int64_t(FMap.TicksPerQuarter()) * 4 / den);
        double beatNs = double(beatTicks) * FMap.NsPerTickAt(start);
        // Two bars of 3/4 give 6 clicks, accented at k = 0 and k = 3.
        int beats = num * m.CountInBars;
        uint8_t ch = m.Channel & 0x0F;
        for (int k = 0; k < beats; ++k) {
            int64_t due = now + int64_t(std::llround(k * beatNs));
            uint8_t vel = (k % num == 0 ? m.FirstVelocity : m.OtherVelocity) & 0x7F;
            FTimed.push_back({due, m.Port, 3, {uint8_t(0x90 | ch), uint8_t(m.Key & 0x7F), vel}});
            FTimed.push_back({due + ClickLengthNs, m.Port, 3, {uint8_t(0x80 | ch), uint8_t(m.Key & 0x7F), 0}});
        }
        // The clicks were appended without regard to heap order, so the heap is rebuilt once for
        // all of them.
        std::make_heap(FTimed.begin(), FTimed.end(), std::greater<>());
        countIn = int64_t(std::llround(beats * beatNs));
    }
    // Places the start tick after the count-in. One bar of 4/4 at 120 bpm takes 2 s, so the first
    // event at the start tick is due 2 s from now.
    FOriginNs = now + countIn - int64_t(std::llround(FMap.NsAt(start)));
    Seek(start);
    FCurrentBpm = FMap.BpmAt(start);
    FState = Running;
    if (FMtcSend) StartMtcAt(now + countIn);
    Wake();
}

void TMidiEngine::EngineStart()
{
    std::unique_lock lk(FLock);
    if (FRecordArmed) return;   // a prepared recording starts with 45
    StartLocked(false);
    FlushReports(lk);
}

void TMidiEngine::EngineStartRecording()
{
    std::unique_lock lk(FLock);
    if (!FRecordArmed) return;
    FRecordArmed = false;
    StartLocked(true);
    FlushReports(lk);
}

void TMidiEngine::EngineStop()
{
    std::unique_lock lk(FLock);
    int64_t now = FClock->NowNs();
    bool wasRecording = FRecording;
    // Stopping first sets FStopTick, where FinishRecording then ends the keys still held.
    StopTransport(now);
    FRecordArmed = false;
    if (wasRecording) FinishRecording();
    Wake();
    FlushReports(lk);
}

// Ends only the recording; a running transport plays on. The limit tick may change with that, so
// the thread is woken to work out its deadline again.
void TMidiEngine::EngineStopRecording()
{
    std::unique_lock lk(FLock);
    FinishRecording();
    FRecordArmed = false;
    Wake();
    FlushReports(lk);
}

void TMidiEngine::EngineSetTempo(double bpm)
{
    // NaN and infinity are turned away along with zero and negative tempos, as they would spoil
    // each time computed from the map.
    if (!std::isfinite(bpm) || bpm <= 0) throw ERangeError("tempo out of range");
    std::unique_lock lk(FLock);
    FStartBpm = bpm;
    if (FState == Running) {
        int64_t now = FClock->NowNs();
        int32_t tick = TickNow(now);
        double frac = FMap.NsAt(tick);
        // Position is kept as a tick plus the time since it, and the origin is moved to fit the
        // new map. Without tempo points, at 480 ticks a quarter, tick 960 lies 1 s after the
        // origin at 120 bpm and 2 s at 60, so the origin moves back 1 s.
        double into = double(now - FOriginNs) - frac;   // time since that tick
        BuildMap();
        FOriginNs = now - int64_t(std::llround(FMap.NsAt(tick) + into));
        Wake();
    } else {
        BuildMap();
        FCurrentBpm = FMap.BpmAt(FStartTick);
    }
    FlushReports(lk);
}

double TMidiEngine::EngineGetTempo()
{
    std::lock_guard g(FLock);
    return FState == Running ? FCurrentBpm : FMap.BpmAt(FStartTick);
}

// Jumps to a tick, with a new schedule or, when it is null, with the present one. A running
// transport goes on from there at once; otherwise only the start and stop positions are set.
void TMidiEngine::EngineRelocate(int32_t tick, std::shared_ptr<const TPlaySchedule> schedule)
{
    std::unique_lock lk(FLock);
    int64_t now = FClock->NowNs();
    if (schedule) {
        FSched = std::move(schedule);
        FConditions = FSched->TrackCondition;
    FVolumeChanges = FSched->VolumeChanges;
        FLoopStart = FSched->LoopStart;
        FLoopEnd = FSched->LoopEnd;
        FLoopMode = FSched->LoopMode;
        BuildMap();
    }
    if (FState == Running && FSched) {
        ReleaseSounding(now);
        // Puts the target tick at the present moment, so its events are due immediately.
        FOriginNs = now - int64_t(std::llround(FMap.NsAt(tick)));
        Seek(tick);
        if (FMtcSend) StartMtcAt(now);
    } else {
        FStartTick = tick;
        FStopTick = tick;
    }
    FReports.push_back({EN_Position, tick});
    Wake();
    FlushReports(lk);
}

int32_t TMidiEngine::EngineGetPosition()
{
    std::lock_guard g(FLock);
    if (FState == Running) return TickNow(FClock->NowNs());
    return FStopTick;
}

// Changes the engine's copy of the loop; preparing, or relocating with a schedule, replaces it
// with the schedule's own range.
void TMidiEngine::EngineSetLoopRange(int32_t loopStart, int32_t loopEndInclusive, int32_t loopMode)
{
    std::unique_lock lk(FLock);
    FLoopStart = loopStart;
    FLoopEnd = loopEndInclusive;
    FLoopMode = loopMode;
    if (FState == Running) {
        int32_t now = TickNow(FClock->NowNs());
        // A position already past the new end disarms the loop, or the wrap would be overdue and
        // jump back at once.
        FLoopArmed = LoopActive() && now <= FLoopEnd;
        // Already past the new loop start inside the range: keep going.
    }
    Wake();
}

void TMidiEngine::EngineSetTrackConditions(const std::array<uint8_t, 65>& conditions)
{
    std::lock_guard g(FLock);
    FConditions = conditions;
}

void TMidiEngine::EngineSetTrackVolumeChanges(const TTrackVolumeChanges& changes)
{
    std::lock_guard g(FLock);
    // Takes effect with the next volume event of a track; nothing is sent here.
    FVolumeChanges = changes;
}

// Swaps in an edited schedule without moving the position. An idle engine does not take it, as the
// next prepare brings its own.
void TMidiEngine::EngineScheduleChanged(std::shared_ptr<const TPlaySchedule> schedule)
{
    if (!schedule) return;
    std::unique_lock lk(FLock);
    if (FState != Running) {
        if (FState == Prepared) {
            bool armed = FRecordArmed;
            int32_t start = FStartTick;
            PrepareLocked(std::move(schedule));
            // PrepareLocked sets the start to the schedule's play start, so a start tick chosen by
            // EngineRelocate is put back.
            FStartTick = FStopTick = start;
            FRecordArmed = armed;
        }
        return;
    }
    int64_t now = FClock->NowNs();
    int32_t tick = TickNow(now);
    double into = double(now - FOriginNs) - FMap.NsAt(tick);
    // Notes of the old snapshot may have lost their ends in the edit.
    ReleaseSounding(now);
    FSched = std::move(schedule);
    FConditions = FSched->TrackCondition;
    FVolumeChanges = FSched->VolumeChanges;
    BuildMap();
    FOriginNs = now - int64_t(std::llround(FMap.NsAt(tick) + into));
    bool armed = FLoopArmed;
    // Events of the current tick count as played; starting at it again would sound them twice.
    Seek(tick + 1);
    // Seek judged the loop by tick + 1. With a loop end of 1919 and the position on 1919 it would
    // disarm a loop about to wrap, so the earlier state is restored. A loop that was disarmed
    // stays so.
    FLoopArmed = armed && LoopActive();
    Wake();
}

bool TMidiEngine::EngineIsPlaying()
{
    std::lock_guard g(FLock);
    return FState == Running;
}

bool TMidiEngine::EngineIsRecording()
{
    std::lock_guard g(FLock);
    return FRecording;
}

void TMidiEngine::EngineMetronomeOn()
{
    std::lock_guard g(FLock);
    FMetronomeOn = true;
    Wake();
}

void TMidiEngine::EngineMetronomeOff()
{
    std::lock_guard g(FLock);
    FMetronomeOn = false;
    Wake();
}

// ---------------------------------------------------------------- recording

std::vector<uint8_t> TMidiEngine::EngineFetchRecordedNotes()
{
    // The take is copied under the lock and stays in the engine until it is freed or a new
    // recording is prepared.
    std::lock_guard g(FLock);
    return FRecNotes;
}

std::vector<uint8_t> TMidiEngine::EngineFetchRecordedControllers()
{
    std::lock_guard g(FLock);
    return FRecCtrls;
}

std::vector<TRecordedOther> TMidiEngine::EngineFetchRecordedOther()
{
    std::lock_guard g(FLock);
    return FRecOther;
}

bool TMidiEngine::EngineRecordingWasCut()
{
    std::lock_guard g(FLock);
    return FRecordCut;
}

void TMidiEngine::EngineFreeRecordBuffers()
{
    std::lock_guard g(FLock);
    // Swapping with an empty vector gives the memory back, which clear would not do.
    std::vector<uint8_t>().swap(FRecNotes);
    std::vector<uint8_t>().swap(FRecCtrls);
    std::vector<TRecordedOther>().swap(FRecOther);
    FRecOtherBytes = 0;
}

// Sorts one message into notes, system messages or other channel messages. OnInput calls it with
// FLock held while a recording runs. A full buffer drops the message and sets FRecordCut.
void TMidiEngine::RecordInput(const uint8_t* d, size_t n, int64_t now)
{
    int32_t tick = TickNow(now);
    // Both punch ticks belong to the range.
    bool inRange = tick >= FPunchIn && tick <= FPunchOut;
    TRecordedRecord r;
    r.Status = d[0];
    r.Data1 = n > 1 ? d[1] : 0;
    r.Data2 = n > 2 ? d[2] : 0;
    r.Tick = int32_t(int64_t(tick) - FRecordBase);
    uint8_t kind = d[0] & 0xF0;
    if (d[0] >= 0xF0) {
        if (!inRange) return;
        if (FRecOther.size() < MaxRecordedRecords && FRecOtherBytes + n <= MaxRecordedOtherBytes) {
            FRecOther.push_back({r.Tick, std::vector<uint8_t>(d, d + n)});
            FRecOtherBytes += n;
        } else {
            FRecordCut = true;
        }
        return;
    }
    if (kind == 0x80 || kind == 0x90) {
        if (n < 3) return;
        uint8_t& open = FRecOpenNotes[size_t((d[0] & 0x0F) * 128 + (d[1] & 0x7F))];
        bool full = FRecNotes.size() / RecordedRecordSize >= MaxRecordedRecords;
        if (IsNoteOn(d, n)) {
            // A note must start inside the range to be kept; keys pressed during the count-in are
            // not.
            if (!inRange) return;
            if (full) {
                FRecordCut = true;
                return;
            }
            AppendRecordBytes(FRecNotes, r);
            if (open < 255) ++open;
        } else if (open > 0) {
            // The end of a recorded note is kept even past the punch-out.
            if (full) FRecordCut = true;
            else AppendRecordBytes(FRecNotes, r);
            // Only a note-off with a recorded start gets here. A key pressed before the punch-in
            // and released after it has a count of 0, and its note-off is dropped.
            --open;
        }
        return;
    }
    if (!inRange) return;
    if (FRecCtrls.size() / RecordedRecordSize < MaxRecordedRecords) AppendRecordBytes(FRecCtrls, r);
    else FRecordCut = true;
}

// Runs on the backend's input thread. Time code is handled first, then messages from the chosen
// input port are forwarded, passed through and recorded, each behind its own filter.
void TMidiEngine::OnInput(int port, const uint8_t* d, size_t n)
{
    // Each message must begin with a status byte; data without one is ignored.
    if (n == 0 || d[0] < 0x80) return;
    uint32_t forward = 0;
    bool doForward = false;
    std::unique_lock lk(FLock);
    int64_t now = FClock->NowNs();
    if (FMtcReceive && port == FMtcInPort) {
        TSmpteTime t;
        int mode = 0;
        bool done = false;
        if (d[0] == 0xF1 && n >= 2) {
            FMtcLastInput = now;
            done = FMtcDecoder.FeedQuarterFrame(d[1], &t, &mode);
        } else if (TMtcDecoder::ParseFullFrame(d, n, &t, &mode)) {
            FMtcLastInput = now;
            done = true;
        }
        if (done) {
            FMtcReceived = t;
            FReports.push_back({EN_InputActivity, 0});
            ChaseTimeCode(t, mode, now);
        }
        // Time code ends here, but other messages on the same port go on, so one port can serve as
        // both time code and MIDI input.
        if (d[0] == 0xF1 || done) {
            FlushReports(lk);
            return;
        }
    }
    if (port != FInputPort) return;
    uint8_t status = d[0];
    if (FForwardInput && n <= 3 && FStatusFilter.Has(status)) {
        doForward = true;
        // Packed now and delivered after FLock is released, so that the receiver can call the
        // engine.
        forward = PackShortMsg(status, n > 1 ? d[1] : 0, n > 2 ? d[2] : 0);
    }
    if (now - FLastActivity >= ActivityReportGapNs) {
        FLastActivity = now;
        FReports.push_back({EN_InputActivity, 1});
    }
    if (FThruOn && FThru.Valid && FThruFilter.Has(status)) {
        if (status < 0xF0 && n <= 3) {
            // The channel is replaced by the thru target's; system messages have no channel and do
            // not come this way.
            uint8_t m[3] = {uint8_t((status & 0xF0) | FThru.Channel), n > 1 ? d[1] : uint8_t(0),
                            n > 2 ? d[2] : uint8_t(0)};
            // Velocity 100 with a gain of 40 gives 127, not 140. Note-offs, including note-ons of
            // velocity 0, keep their value, or they would start a note.
            if (IsNoteOn(m, n)) m[2] = uint8_t(std::min(127, m[2] + FThru.Gain));
            SendTracked(FThru.Port, m, n, {now, NoTick});
        } else if (status == 0xF0) {
            Out(FThru.Port, d, n, {now, NoTick});
        }
    }
    // The original bytes are recorded, without the thru channel and gain.
    if (FRecording && FState == Running && FRecordFilter.Has(status)) RecordInput(d, n, now);
    FlushReports(lk);
    lk.unlock();
    if (doForward) ForwardInput(forward);
}

// ---------------------------------------------------------------- time code

// Received time code drives a prepared playback: it starts at the received
// time and follows jumps of more than two frames.
void TMidiEngine::ChaseTimeCode(const TSmpteTime& t, int mode, int64_t now)
{
    if (!FSched) return;
    int64_t songNs = SmpteToNs(t, mode);
    int32_t tick = FMap.TickAt(double(songNs));
    // An armed recording is not started by time code.
    if (FState == Prepared && !FRecordArmed) {
        FStartTick = tick;
        StartLocked(false);
        // StartLocked placed the origin so that the tick starts now; the received time may lie
        // between two ticks, so the origin is set from it directly.
        FOriginNs = now - songNs;
        // When the tick's own time has already passed, playing resumes with the next one.
        Seek(tick + (TickTime(tick) < now ? 1 : 0));
        FChasing = true;
        Wake();
    } else if (FChasing && FState == Running) {
        int64_t ours = now - FOriginNs;
        // Small differences are jitter in the arrival of messages and are left alone. At 25 frames
        // a second a frame is 40 ms, so only more than 80 ms off causes a jump.
        if (std::llabs(ours - songNs) > 2 * MtcFrameNs(mode)) {
            ReleaseSounding(now);
            FOriginNs = now - songNs;
            Seek(tick + (TickTime(tick) < now ? 1 : 0));
        }
        // The new time code has pushed back the timeout the thread may be sleeping on.
        Wake();
    }
}

void TMidiEngine::EngineTimeCodeParams(int mode, int inputPort, int outputPort, int32_t value)
{
    std::lock_guard g(FLock);
    FMtcMode = (mode < 0 || mode > 3) ? 3 : mode;
    FMtcInPort = inputPort;
    FMtcOutPort = outputPort;
    FMtcValue = value;
    // Pieces collected under the old settings must not be joined with those that follow.
    FMtcDecoder.Reset();
}

void TMidiEngine::EngineTimeCodeSend()
{
    size_t outCount = EngineOutputPorts().size();
    std::unique_lock lk(FLock);
    if (FMtcOutPort >= 0 && size_t(FMtcOutPort) < outCount && !FOpenOut[size_t(FMtcOutPort)] &&
        FBackend->OpenOutput(FMtcOutPort))
        FOpenOut[size_t(FMtcOutPort)] = true;
    FMtcSend = true;
    // A transport not yet running begins its time code in StartLocked.
    if (FState == Running) StartMtcAt(FClock->NowNs());
    Wake();
    FlushReports(lk);
}

void TMidiEngine::EngineTimeCodeReceive()
{
    size_t inCount = EngineInputPorts().size();
    std::lock_guard g(FLock);
    if (FMtcInPort >= 0 && size_t(FMtcInPort) < inCount) FBackend->OpenInput(FMtcInPort);
    FMtcDecoder.Reset();
    FMtcReceive = true;
}

void TMidiEngine::EngineTimeCodeStop()
{
    std::lock_guard g(FLock);
    FMtcSend = false;
    FNextQf = ClockForever;
    // The port stays open when it is also the MIDI input.
    if (FMtcReceive && FMtcInPort != FInputPort) FBackend->CloseInput(FMtcInPort);
    FMtcReceive = false;
    Wake();
}

uint8_t TMidiEngine::EngineTimeCodeActive()
{
    std::lock_guard g(FLock);
    if (FMtcSend && FState == Running) return 1;
    // INT64_MIN means that no time code has arrived yet; it is tested first because subtracting it
    // would overflow.
    if (FMtcReceive && FMtcLastInput != INT64_MIN && FClock->NowNs() - FMtcLastInput < MtcActiveNs) return 1;
    return 0;
}

TSmpteTime TMidiEngine::EngineLastReceivedTimeCode()
{
    std::lock_guard g(FLock);
    return FMtcReceived;
}

// ---------------------------------------------------------------- lyrics

int TMidiEngine::EngineCurrentLyric(const std::vector<int32_t>& lyricTicks)
{
    int32_t pos = EngineGetPosition();
    // The ticks must be sorted. With 0, 480 and 960 at position 500, upper_bound finds index 2, so
    // the current lyric is 1. Before the first tick the result is -1, and of equal ticks the last
    // one is given.
    auto it = std::upper_bound(lyricTicks.begin(), lyricTicks.end(), pos);
    return it == lyricTicks.begin() ? -1 : int(it - lyricTicks.begin()) - 1;
}

int TMidiEngine::EngineNextLyric(const std::vector<int32_t>& lyricTicks)
{
    int32_t pos = EngineGetPosition();
    // The first lyric strictly after the position: for 0, 480 and 960 at position 480 it is index
    // 2, and from 960 on it is -1.
    auto it = std::upper_bound(lyricTicks.begin(), lyricTicks.end(), pos);
    return it == lyricTicks.end() ? -1 : int(it - lyricTicks.begin());
}

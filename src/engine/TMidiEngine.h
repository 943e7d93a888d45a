#pragma once
// The MIDI engine: ports, playback from a schedule, thru, metronome,
// recording and MIDI time code.  Each public Engine* method is one of the
// engine's numbered operations; the number is given beside it.
//
// One scheduler thread plays: it sleeps to absolute deadlines on the
// monotonic clock.  The main thread hands it snapshots (TPlaySchedule) and
// commands; the engine never reads the song, the library or the thru
// instrument itself.
//
// Notifications leave through TEngineNotifier from the scheduler thread,
// the backend's input thread and the calling thread of an Engine* call
// that reports at once; forwarded input leaves through
// TEngineInputReceiver from the input thread.  Neither is called with the
// engine's lock held.  Each receiver has its own callback lock, held around
// every call to it and taken when it is registered, so registering another
// receiver (or none) waits for a call in progress and the old receiver may
// be destroyed as soon as the registering call returns.  Lock order: a
// callback lock before the engine's lock, never the other way round.

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/TEngineClock.h"
#include "engine/TMidiBackend.h"
#include "engine/TMidiTimeCode.h"
#include "engine/TPlaySchedule.h"
#include "engine/TTempoMap.h"

// A resolved instrument selection (120): bank select values below 0 and a
// program below 0 are not sent.
struct TInstrumentSelect {
    int Port = 0;
    uint8_t Channel = 0;
    int BankMsb = -1;
    int BankLsb = -1;
    int Program = -1;
};

class TMidiEngine {
public:
    explicit TMidiEngine(std::unique_ptr<TMidiBackend> backend,
                         std::unique_ptr<TEngineClock> clock = nullptr);
    ~TMidiEngine();
    TMidiEngine(const TMidiEngine&) = delete;
    TMidiEngine& operator=(const TMidiEngine&) = delete;

    TMidiBackend& Backend() { return *FBackend; }
    TEngineClock& Clock() { return *FClock; }
    bool RealtimePriority() const { return FRealtime; }

    // System ports as the program sees them: at most 32 outputs, 6 inputs.
    std::vector<TPortInfo> EngineOutputPorts();
    std::vector<TPortInfo> EngineInputPorts();

    // Set-up.
    void EngineOpenPorts(const TPortSet& outputs, const TPortSet& second, int inputPort);   // 1
    void EngineCloseAllPorts();                                                            // 2
    void EngineRegisterNotifyWindow(TEngineNotifier* notifier);                            // 3
    void EngineSetTickResolution(int ticksPerQuarter);                                     // 4
    void EngineSetInputPort(int port);                                                     // 60
    void EngineSetThruInstrument(const TThruTarget& target);                               // 61
    void EngineSetThru(bool on);                                                           // 62
    void EngineRegisterInputWindow(TEngineInputReceiver* receiver);                        // 64
    void EngineForwardInput(bool on);                                                      // 65
    void EngineSetThruFilter(const TStatusSet& set);                                       // 100
    void EngineSetRecordFilter(const TStatusSet& set);                                     // 101
    void EngineSetStatusFilter(const TStatusSet& set);                                     // 102

    // Output.  Sends to a port that is not open are dropped.
    void EngineSendShort(int port, uint8_t status, uint8_t data1, uint8_t data2);           // 20
    void EngineSendPacked(int port, uint32_t packed);                                       // 21
    // Throws EEngineError for a block over 1024 bytes or not F0 ... F7.
    void EngineSendSysex(int port, const std::vector<uint8_t>& bytes);                      // 22
    void EnginePlayNote(int port, uint8_t channel, uint8_t key, uint8_t velocity,
                        uint8_t offVelocity, int durationMs);                               // 24
    void EngineResetDevices(const std::vector<int>& ports);                                 // 47 (empty: every open port)
    void EngineSelectInstrument(const TInstrumentSelect& select);                           // 120
    void EngineSendController(int port, uint8_t channel, uint8_t controller, uint8_t value); // 121
    void EngineResetChannel(int port, uint8_t channel);                                     // 122
    void EngineAllNotesOff();                                                               // 123
    // 123 for one device: the notes sounding on the port's channel end, its
    // sustain is released and it gets all notes off.  A port below 0 (a
    // device without one) sends nothing.
    void EngineSilenceChannel(int port, uint8_t channel);

    // Transport.
    void EnginePreparePlayback(std::shared_ptr<const TPlaySchedule> schedule);              // 42
    void EngineStart();                                                                     // 43
    int EnginePrepareRecording(std::shared_ptr<const TPlaySchedule> schedule);              // 44: 0 ready
    void EngineStartRecording();                                                            // 45
    void EngineStop();                                                                      // 46
    void EngineSetTempo(double bpm);                                                        // 80
    double EngineGetTempo();                                                                // 81
    void EngineRelocate(int32_t tick, std::shared_ptr<const TPlaySchedule> schedule);       // 82 (null: keep)
    int32_t EngineGetPosition();                                                            // 83
    void EngineSetLoopRange(int32_t loopStart, int32_t loopEndInclusive, int32_t loopMode); // 86
    void EngineMetronomeOn();                                                               // 87
    void EngineMetronomeOff();                                                              // 88
    void EngineStopRecording();                                                             // 90
    // The song was edited during playback: play on from the new snapshot
    // at the current position.
    void EngineScheduleChanged(std::shared_ptr<const TPlaySchedule> schedule);
    // The tracks' conditions changed (on, off, mute, solo, boost): they take
    // effect at once, without a new schedule, since they change no event.
    // Indexed by track 1..64; index 0 is not read.
    void EngineSetTrackConditions(const std::array<uint8_t, 65>& conditions);
    // The master delta or a boost changed: the tracks' volume events play
    // with the new percentages at once, without a new schedule.
    void EngineSetTrackVolumeChanges(const TTrackVolumeChanges& changes);
    bool EngineIsPlaying();
    bool EngineIsRecording();

    // Recorded data: 8-byte records (see TRecordedRecord), at most
    // MaxRecordedRecords per buffer.
    std::vector<uint8_t> EngineFetchRecordedNotes();                                        // 49
    std::vector<uint8_t> EngineFetchRecordedControllers();                                  // 50
    void EngineFreeRecordBuffers();                                                         // 51
    std::vector<TRecordedOther> EngineFetchRecordedOther();                                 // 52
    // Whether the last recording dropped events at a buffer's limit.
    bool EngineRecordingWasCut();

    // Time code.
    void EngineTimeCodeParams(int mode, int inputPort, int outputPort, int32_t value);      // 69
    void EngineTimeCodeSend();                                                              // 70
    void EngineTimeCodeReceive();                                                           // 71
    void EngineTimeCodeStop();                                                              // 72
    uint8_t EngineTimeCodeActive();                                                         // 73
    TSmpteTime EngineLastReceivedTimeCode();

    // Lyrics: the index of the last lyric at or before the play position
    // (84) and of the first one after it (85); -1 when there is none.
    int EngineCurrentLyric(const std::vector<int32_t>& lyricTicks);                         // 84
    int EngineNextLyric(const std::vector<int32_t>& lyricTicks);                            // 85

private:
    struct TReport {
        int Code;
        int32_t Value;
    };
    struct TTimedMsg {
        int64_t Due;
        int Port;
        uint8_t Size;
        std::array<uint8_t, 3> Data;
        bool operator>(const TTimedMsg& o) const { return Due > o.Due; }
    };
    enum TState { Idle, Prepared, Running };

    void ThreadMain();
    void TryRealtime();
    void Wake();
    // Hands the collected reports to the notifier; the engine's lock is
    // released meanwhile and held again on return.
    void FlushReports(std::unique_lock<std::mutex>& lock);
    void ForwardInput(uint32_t packed);

    // All below run with FLock held.
    bool Out(int port, const uint8_t* data, size_t size, const TSendStamp& stamp);
    void SendTracked(int port, const uint8_t* data, size_t size, const TSendStamp& stamp);
    void TrackNote(int port, const uint8_t* data, size_t size);
    void ReleaseSounding(int64_t dueNs, int onlyPort = -1, int onlyChannel = -1);
    void SendChannelSilence(int64_t dueNs, int port, uint8_t channel);
    void RunUntil(int64_t now);
    int64_t NextDue() const;
    int64_t TickTime(int64_t tick) const;
    int32_t TickNow(int64_t now) const;
    int64_t PlayLimitTick() const;
    bool LoopActive() const;
    void Seek(int32_t tick);
    void NextClickFrom(int32_t tick);
    void PlayEvent(const TScheduleEvent& e, int64_t due);
    void PlayClick(int64_t due);
    void SendQuarterFrame(int64_t due);
    void StartMtcAt(int64_t now);
    void ChaseTimeCode(const TSmpteTime& t, int mode, int64_t now);
    void StopTransport(int64_t now);
    void FinishRecording();
    void BuildMap();
    void PrepareLocked(std::shared_ptr<const TPlaySchedule> schedule);
    void StartLocked(bool recording);
    void OnInput(int port, const uint8_t* data, size_t size);
    void RecordInput(const uint8_t* data, size_t size, int64_t now);

    std::unique_ptr<TMidiBackend> FBackend;
    std::unique_ptr<TEngineClock> FClock;
    std::mutex FLock;
    std::condition_variable FCv;
    std::thread FThread;
    bool FQuit = false;
    bool FWake = false;
    bool FRealtime = false;
    std::vector<TReport> FReports;
    // Recursive, so a receiver that breaks the rule and calls back into
    // the engine on the same thread does not lock itself out.
    std::recursive_mutex FNotifyLock;     // held around each notifier call
    std::recursive_mutex FInputLock;      // held around each input forward
    TEngineNotifier* FNotifier = nullptr;         // guarded by FNotifyLock
    TEngineInputReceiver* FInputReceiver = nullptr;  // guarded by FInputLock

    // Ports.
    std::vector<bool> FOpenOut;        // by port, up to 32
    std::vector<bool> FFailedOut;
    int FInputPort = -1;
    TStatusSet FThruFilter = TStatusSet::Default();
    TStatusSet FRecordFilter = TStatusSet::Default();
    TStatusSet FStatusFilter = TStatusSet::Default();
    bool FForwardInput = false;
    bool FThruOn = false;
    TThruTarget FThru;
    std::array<std::array<uint8_t, 2048>, MaxEngineOutPorts> FSounding{};

    // Transport.
    int FTicksPerQuarter = 96;
    double FStartBpm = 120.0;
    double FCurrentBpm = 120.0;
    bool FMetronomeOn = false;
    TState FState = Idle;
    bool FRecording = false;
    std::shared_ptr<const TPlaySchedule> FSched;
    TTempoMap FMap;
    int64_t FOriginNs = 0;          // time of tick 0 on the clock
    int32_t FStopTick = 0;          // position while not running
    int32_t FStartTick = 0;         // where the prepared transport starts
    bool FLoopArmed = false;        // the play position lies before the loop end
    size_t FIndex = 0;
    int32_t FLoopStart = 0, FLoopEnd = 0, FLoopMode = 0;
    std::array<uint8_t, 65> FConditions{};
    TTrackVolumeChanges FVolumeChanges{};
    int32_t FNextClick = NoTick;
    std::vector<TTimedMsg> FTimed;  // min-heap by due time

    // Recording.
    int32_t FRecordBase = 0;
    int32_t FPunchIn = 0, FPunchOut = EngineOpenRecordEnd;
    std::vector<uint8_t> FRecNotes, FRecCtrls;
    std::vector<TRecordedOther> FRecOther;
    std::array<uint8_t, 2048> FRecOpenNotes{};
    size_t FRecOtherBytes = 0;
    bool FRecordCut = false;
    bool FRecordArmed = false;      // 44 succeeded, 45 not yet called
    int64_t FLastActivity = INT64_MIN / 2;

    // Time code.
    int FMtcMode = 3, FMtcInPort = 0, FMtcOutPort = 0;
    int32_t FMtcValue = 0;
    bool FMtcSend = false, FMtcReceive = false;
    int64_t FNextQf = ClockForever;
    int FQfPiece = 0;
    int64_t FQfCount = 0;
    int64_t FQfStart = 0;
    TSmpteTime FQfTime;
    TMtcDecoder FMtcDecoder;
    TSmpteTime FMtcReceived;
    int64_t FMtcLastInput = INT64_MIN;
    bool FChasing = false;          // playing because time code arrives
};

// The program-wide engine, made at engine start and freed at the end.
TMidiEngine* ProgramEngine();
void SetProgramEngine(std::unique_ptr<TMidiEngine> engine);

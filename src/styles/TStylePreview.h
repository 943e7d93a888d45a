#pragma once
// The style maker's preview: plays the working song's bar as a loop with
// chord-following instruments moved to two chosen chords.  The window's
// thread walks the song and writes records up to 600 ms ahead (a fill);
// the play thread sends each at its due time and posts positions, track
// activity, refill requests and the end to the window (TPreviewNotifier).
// The window answers a refill request (code 2) with Refill.

#include "engine/TEngineClock.h"
#include "styles/TActionList.h"
#include "styles/TActionMarker.h"
#include "styles/TActionMidiTrack.h"
#include "styles/TActionPlayStruct.h"
#include "styles/TPlayStruct.h"
#include "styles/TPreviewWriter.h"
#include "styles/TTimedPlayThread.h"

#include <array>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class TTapeSong;

constexpr int PreviewTrackCount = 64;
constexpr int PreviewInstrumentCount = 5;
// How far a fill writes ahead, and the most records one fill holds: a fill
// that would hold more closes early and the next one goes on from there.
constexpr double PreviewFillMs = 600.0;
constexpr std::size_t PreviewFillCapacity = 4096;
// Fills written at a start, ahead of the one playing.
constexpr int PreviewFillsAhead = 3;
// The preview starts this long after the call, so the first notes are not
// already late.
constexpr double PreviewLeadMs = 50.0;

struct TPreviewSetup {
    const TTapeSong *Song = nullptr;
    int32_t StartTick = 0;
    // One bar of the style, looped.
    int32_t BarTicks = 384;
    double Tempo = 120.0;
    int TicksPerQuarter = 96;
    uint8_t Port = 0;
    bool Harmonise = false;
    bool NoteToNextChord = false;
    std::string CurrentChord = "C";
    std::string NextChord = "C";
    // Generator kinds of the style instruments of tracks 1 to 5.
    std::array<uint8_t, PreviewInstrumentCount> Kinds{};
};

class TStylePreview {
public:
    TStylePreview(TPreviewSink &sink, TEngineClock &clock, TPreviewNotifier &notifier);
    ~TStylePreview();
    TStylePreview(const TStylePreview &) = delete;
    TStylePreview &operator=(const TStylePreview &) = delete;

    void Start(const TPreviewSetup &setup);
    // One more fill behind what is queued; nothing after the end.
    void Refill();
    // Ends the play; the thread posts code 7 with the last position when
    // restart is set (the window plays again from there), else code 1.
    void Stop(bool restart = false);
    // Ignored below 1 beat per minute; takes effect with the next record
    // written.
    void SetPreviewTempo(double bpm);
    double MsPerTick() const;
    // Without a running play: sends what is due now, once.
    void PlayDueRecords();
    bool Running();
    bool EndWritten() const { return FWriter.EndWritten; }
    std::size_t LastFillSize() const { return FLastFillSize; }
    std::vector<std::string> TakeErrorLog();

    // What the parts are (tests look inside).
    const TPlayStruct &Markers() const { return FMarkers; }
    const TActionList &Actions() const { return FActions; }
    // Queues records as a fill would (tests feed damaged ones).
    void Enqueue(std::vector<TPreviewRecord> records);

private:
    void ResetPlayBuffers();
    void ClearActions();
    std::vector<TPreviewRecord> FillPlayBuffer();
    void CloseFill();
    void RelocateActions(int32_t tick, int markerIndex);
    void StartActions(int32_t tick);
    void InsertWithEvents();

    // Play thread.
    int64_t Step(int64_t deadlineNs);
    int64_t DueOfFront() const;
    // Returns false when the play ends with this record.
    bool PlayRecord(const TPreviewRecord &record, bool live);
    void EndPlay(int code, int32_t value);

    TPreviewSink &FSink;
    TPreviewNotifier &FNotifier;

    // Window thread.
    TPlayStruct FMarkers;
    TActionList FActions;
    TActionMarker FTimeMarker{FWriter};
    TActionPlayStruct FWalker{FMarkers};
    std::array<TActionMidiTrack, PreviewTrackCount> FTracks;
    TPreviewWriter FWriter;
    std::size_t FLastFillSize = 0;

    // Play thread.
    std::deque<TPreviewRecord> FQueue;
    bool FRunning = false;
    std::array<uint32_t, 2> FActivity{};
    int32_t FLastPosition = 0;
    std::mutex FLogLock;
    std::vector<std::string> FErrorLog;

    std::unique_ptr<TTimedPlayThread> FThread;
};

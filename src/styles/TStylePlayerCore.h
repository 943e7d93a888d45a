#pragma once
// The arranger style player's state and rules, on one thread: the two
// loading scans of a style file (its first track with section markers and
// its CASM section), the walk through the track's events, the sections
// and their switches, the end of play and the record lines.  Time is given
// from outside: Step plays what is due at a deadline and tells the next
// one, so the same code runs on the monotonic clock and on virtual time.

#include "engine/TEngineClock.h"
#include "styles/StyleSectionNumbers.h"
#include "styles/TStyleChordMapper.h"
#include "styles/TStyleStream.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class TStyleOutput;

constexpr double StyleMinTempo = 20.0;
constexpr double StyleMaxTempo = 240.0;
constexpr double StyleFallbackTempo = 120.0;

// What the window shows; taken as a copy.
struct TStylePlayerView {
    bool Playing = false;
    bool Running = false;
    int32_t LastDueTick = 0;
    int32_t NextDueTick = 0;
    int32_t BarLength = 0;
    int TicksPerQuarter = 0;
    double Tempo = StyleFallbackTempo;
    uint8_t ShownKind = skIntro;
    uint8_t RequestKind = skMain;
    uint8_t RequestVariation = svA;
    int CurrentCtabSet = 0;
    int64_t StartStampNs = 0;
    std::array<uint8_t, 16> ChannelMap{};
    uint8_t Root = NoChord;
    uint8_t ChordType = 0;
};

class TStylePlayerCore {
public:
    explicit TStylePlayerCore(TStyleOutput &out);

    // Takes a style file: the track scan, then the CASM scan.  A file that
    // does not begin with "MThd" keeps the previous timing and sections.
    void Load(std::vector<uint8_t> file);
    bool Loaded() const { return FStream.Size() > 0; }

    void SetTempo(double bpm);
    double Tempo() const { return FTempo; }
    double NsPerTick() const { return FNsPerTick; }

    // Play and Stop; Play returns the first deadline.
    int64_t Play(int64_t nowNs);
    void Stop();
    // Plays everything due at deadlineNs and returns the next deadline,
    // ClockForever when the chain ends.  Sets Ended when an ending has
    // played out.
    int64_t Step(int64_t deadlineNs);
    bool TakeEnded();

    // The section buttons 0..14 (only 0 to 4 and 6 act); while playing a
    // switch fast-forwards into a fill.  Returns the new deadline
    // (deadline unchanged when nothing was re-timed).
    int64_t RequestSection(int request, int64_t nowNs, int64_t deadlineNs);
    // The window's section buttons of the chord grid: the section plays
    // from the next section end on.
    void SelectSection(int jumpSection, int requestSection);
    void SetChord(uint8_t root, uint8_t type, bool restrike) { FMapper.SetChord(root, type, restrike); }

    void SetRecord(bool on);
    void SetShowJumps(bool on) { FShowJumps = on; }
    std::vector<std::string> TakeRecordLines();
    std::vector<std::string> TakeJumpLines();

    TStylePlayerView View() const;
    bool Playing() const { return FPlaying; }
    int TicksPerQuarter() const { return FTicksPerQuarter; }
    int32_t BarLength() const { return FBarLength; }
    std::size_t SectionStart(int section) const { return FSectionStart[size_t(section)]; }
    std::size_t CtabSetStart(int section) const { return FCtabStart[size_t(section)]; }
    int CtabSetCount(int section) const { return FCtabCount[size_t(section)]; }
    TStyleChordMapper &Mapper() { return FMapper; }
    // The section line as the record list and the window show it.
    std::string SectionLine() const;

private:
    enum class TWalk { Scan, Play, Skip };

    void ScanTrack();
    void ScanCasm();
    void WalkEvent(TWalk mode, bool &jumped);
    void ChannelEvent(uint8_t status, bool haveFirst, uint8_t first, TWalk mode);
    void MetaEvent(uint8_t type, TWalk mode, bool &jumped);
    void ScanMarker(uint32_t length);
    void SectionEnd();
    void LoopAtEnd();
    void SwitchSection(int64_t nowNs, int64_t &deadlineNs);
    bool FastForward(int32_t offset, int64_t nowNs, int64_t &deadlineNs);
    void ApplySectionCtabs(int section);
    void LogSection();
    int RequestNumber() const { return FRequestKind + FRequestVariation; }
    void SetRequest(uint8_t kind, uint8_t variation);

    TStyleChordMapper FMapper;
    TStyleOutput &FOut;
    TStyleStream FStream;

    int FTicksPerQuarter = 96;
    int32_t FBarLength = 384;
    double FTempo = StyleFallbackTempo;
    double FNsPerTick = 0;
    std::array<std::size_t, SetupSection + 1> FSectionStart{};
    std::array<std::size_t, 16> FCtabStart{};
    std::array<int, 16> FCtabCount{};
    std::array<uint8_t, 16> FVolume{};

    uint8_t FRequestKind = skMain;
    uint8_t FRequestVariation = svA;
    int FCurrentCtab = 0;
    uint8_t FShownKind = skIntro;
    std::size_t FJumpTarget = 0;
    // Ticks from the segment's start: of the last event read, of the events
    // the pending deadline plays, and of the events played last (with the
    // time they played).
    int32_t FSegTick = 0;
    int32_t FNextDueTick = 0;
    int32_t FLastDueTick = 0;
    int64_t FLastPlayedNs = 0;
    int64_t FTotalTicks = 0;
    uint8_t FRunningStatus = 0;
    bool FPlaying = false;
    bool FRunning = false;
    bool FRecord = false;
    bool FShowJumps = false;
    bool FNoNoteYet = true;
    bool FEnded = false;
    int64_t FStartStampNs = 0;
    int64_t FNowNs = 0;
    std::vector<std::string> FRecordLines;
    std::vector<std::string> FJumpLines;
};

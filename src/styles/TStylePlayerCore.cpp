/*
 * Plays a style file as a chain of timed steps. Load walks the track once to note where each
 * section starts, then reads the chunks behind it for the ctabs of each section. Play sets the
 * stream to main A; from then on Step sends whatever is due and returns the time of the next
 * event, until a marker or the end of the track makes SectionEnd jump to the requested section.
 * One event walker serves scanning, playing and skipping, so the stream stays aligned in all
 * three, and tempo and meter events take effect in each.
 */
#include "styles/TStylePlayerCore.h"

#include "styles/TStyleOutput.h"

#include <cmath>
#include <utility>

namespace {

constexpr int64_t NsPerMs = 1'000'000;
constexpr int64_t FirstDelayNs = NsPerMs;      // Play's first step
constexpr int64_t SwitchRetryNs = 4 * NsPerMs; // when a switch found nothing to time
// A style whose sections hold no time (markers back to back) would jump
// for ever inside one step: after this many jumps the step waits.
constexpr int MaxJumpsPerStep = 64;
constexpr std::size_t MaxMarkerCompare = 10;
constexpr int MaxTempoBytes = 3;
constexpr uint8_t MetaMarker = 0x06;
constexpr uint8_t MetaEndOfTrack = 0x2F;
constexpr uint8_t MetaTempo = 0x51;
constexpr uint8_t MetaTimeSignature = 0x58;
constexpr uint8_t VolumeController = 7;
constexpr int MinFollowingBytes = 3;

// Integer division rounds down at both steps: 127 becomes 63 and then 6300 / 127 = 49, and 100
// becomes 50 and then 39.
uint8_t ScaleVolume(uint8_t value)
{
    const int scaled = ((value * 50) / 100) * 100 / 127;
    return uint8_t(scaled > 127 ? 127 : scaled);
}

} // namespace

TStylePlayerCore::TStylePlayerCore(TStyleOutput &out) : FMapper(out), FOut(out)
{
    // The callback keeps this, so the core must stay at its address while the mapper lives.
    // FRecord is tested per note, which lets recording be switched during play.
    FMapper.SetNoteLog([this](uint8_t status, uint8_t data1, uint8_t data2) {
        if (FRecord)
            FRecordLines.push_back(std::to_string(FTotalTicks) + "-" + std::to_string(status) + "-" +
                                   std::to_string(data1) + "-" + std::to_string(data2));
    });
    SetTempo(StyleFallbackTempo);
}

void TStylePlayerCore::SetTempo(double bpm)
{
    // Written as a negated range test so that NaN, which fails every comparison, also ends at the
    // fallback.
    if (!(bpm >= StyleMinTempo && bpm <= StyleMaxTempo))
        bpm = StyleFallbackTempo;
    FTempo = bpm;
    // Both directions of the conversion follow every tempo, so that a
    // switch's fast-forward lands where the music is.
    FNsPerTick = 60e9 / FTempo / FTicksPerQuarter;
}

void TStylePlayerCore::Load(std::vector<uint8_t> file)
{
    FStream = TStyleStream(std::move(file));
    // Set before the scan, because the scan already clears it at the first note.
    FNoNoteYet = true;
    ScanTrack();
    // Has to follow ScanTrack, which leaves the stream behind the track chunk, where this scan
    // begins.
    ScanCasm();
}

void TStylePlayerCore::ScanTrack()
{
    FStream.Seek(0);
    std::string id;
    FStream.ReadChunkId(&id);
    if (id != "MThd")
        return;
    const uint32_t headerLength = FStream.ReadBigEndian(4);
    const std::size_t headerData = FStream.Position();
    if (headerLength >= 6) {
        FStream.Seek(headerData + 4);
        // The top bit is masked off and zero becomes 1, since the tempo conversion divides by this
        // value.
        const int division = int(FStream.ReadBigEndian(2) & 0x7FFF);
        FTicksPerQuarter = division > 0 ? division : 1;
        // Four quarters hold until a time signature in the track says otherwise.
        FBarLength = FTicksPerQuarter * 4;
        SetTempo(FTempo);
    }
    // Goes by the stated length, so a header longer than six bytes is passed over correctly.
    FStream.Seek(headerData);
    FStream.Skip(headerLength);
    FStream.ReadChunkId(&id);
    if (id != "MTrk")
        return;
    const uint32_t trackLength = FStream.ReadBigEndian(4);
    const std::size_t trackStart = FStream.Position();
    // A section without a marker of its own starts at the beginning of the track.
    FSectionStart.fill(trackStart);
    while (!FStream.AtEnd() && FStream.Position() - trackStart < trackLength) {
        FStream.ReadVarLen();
        bool jumped = false;
        WalkEvent(TWalk::Scan, jumped);
    }
    // Uses the stated track length, so the next scan meets a chunk head even if the last event ran
    // past the end.
    if (!FStream.AtEnd())
        FStream.Seek(trackStart + trackLength);
}

void TStylePlayerCore::ScanMarker(uint32_t length)
{
    if (length > MaxMarkerCompare) {
        FStream.Skip(length);
        return;
    }
    // A short marker with an unknown name counts as main A, while one above ten bytes is passed
    // over. The start noted is the position behind the text, so a section runs from there to the
    // next marker.
    int section = PlayerSectionOfMarker(FStream.ReadText(length));
    if (section < 0)
        section = SectionMainA;
    FSectionStart[size_t(section)] = FStream.Position();
}

void TStylePlayerCore::ScanCasm()
{
    FCtabStart.fill(0);
    FCtabCount.fill(0);
    FMapper.SetDefaults();
    std::vector<int> pending;
    int counter = 0;
    bool found = false;
    // The number of ctabs is known only when their group ends, so the sections named wait in
    // pending until the next Cseg or the end of the scan.
    auto settle = [&] {
        for (int s : pending)
            FCtabCount[size_t(s)] = counter;
        pending.clear();
    };
    bool more = true;
    while (more && !FStream.AtEnd()) {
        std::string text;
        const TStyleChunkId id = FStream.ReadChunkId(&text);
        const uint32_t length = FStream.ReadBigEndian(4);
        if (text.size() < 4)
            break;
        switch (id) {
        // Neither this chunk nor a Cseg is skipped by its length: the chunks inside are read as
        // the next ones in the loop.
        case scCasm: found = true; break;
        case scCseg:
            settle();
            counter = 0;
            break;
        case scSdec: {
            const std::string names = FStream.ReadText(length);
            const std::size_t after = FStream.Position();
            std::size_t start = 0;
            // A list naming two sections, followed by three ctabs, gives both the same start and a
            // count of 3. The loop ends because the last name sets start to one past the size.
            while (start <= names.size()) {
                std::size_t comma = names.find(',', start);
                if (comma == std::string::npos)
                    comma = names.size();
                const int section = PlayerSectionOfMarker(names.substr(start, comma - start));
                if (section >= 0 && section < PlayerSectionCount) {
                    FCtabStart[size_t(section)] = after;
                    pending.push_back(section);
                }
                start = comma + 1;
            }
            break;
        }
        case scCtab:
            FStream.Skip(length);
            ++counter;
            break;
        case scOtsc: break;
        default: more = false; break;
        }
    }
    if (!found) {
        FCtabStart.fill(0);
        FCtabCount.fill(0);
        return;
    }
    settle();
    // Sections that were not named borrow the ctabs of the first main section that has some, tried
    // in the order A, B, C. A start of 0 can mark "none" because the file header stands there.
    for (int main : {SectionMainA, SectionMainB, SectionMainC}) {
        if (FCtabStart[size_t(main)] == 0)
            continue;
        for (size_t s = 0; s < FCtabStart.size(); ++s)
            if (FCtabStart[s] == 0) {
                FCtabStart[s] = FCtabStart[size_t(main)];
                FCtabCount[s] = FCtabCount[size_t(main)];
            }
        break;
    }
}

void TStylePlayerCore::WalkEvent(TWalk mode, bool &jumped)
{
    const uint8_t b = FStream.ReadByte();
    // A data byte in status position means running status: the last channel status applies again,
    // and b is already its first data byte.
    if (b < 0x80) {
        // A data byte before any status: nothing to attach it to.
        if (FRunningStatus >= 0x80)
            ChannelEvent(FRunningStatus, true, b, mode);
    } else if (b < 0xF0) {
        FRunningStatus = b;
        ChannelEvent(b, false, 0, mode);
    } else if (b == 0xFF) {
        const uint8_t type = FStream.ReadByte();
        MetaEvent(type, mode, jumped);
    } else if (b <= 0xF7) {
        FStream.Skip(FStream.ReadVarLen());
    }
}

void TStylePlayerCore::ChannelEvent(uint8_t status, bool haveFirst, uint8_t first, TWalk mode)
{
    const uint8_t kind = status & 0xF0;
    const uint8_t channel = status & 0x0F;
    // The data bytes are read in every mode, before any return, since otherwise the next delta
    // time would be read from the wrong place.
    const uint8_t data1 = haveFirst ? first : FStream.ReadByte();
    const uint8_t data2 = (kind == 0xC0 || kind == 0xD0) ? 0 : FStream.ReadByte();
    if (kind == 0x90)
        FNoNoteYet = false;
    if (mode != TWalk::Play || data1 >= 0x80 || data2 >= 0x80)
        return;
    switch (kind) {
    case 0x80: FMapper.NoteOff(status, data1, data2); break;
    case 0x90:
        // A note-on with velocity 0 is a note-off by the MIDI convention.
        if (data2 > 0)
            FMapper.NoteOn(status, data1, data2);
        else
            FMapper.NoteOff(status, data1, data2);
        break;
    case 0xB0: {
        const uint8_t part = FMapper.PartOfChannel(channel);
        // Controllers move to the output channel of their part; a source channel without a part
        // has none, so its controllers are dropped.
        if (part == NoPart)
            break;
        const uint8_t out = uint8_t(FirstPartChannel + part);
        if (data1 == VolumeController) {
            // The table keeps the volume as the style gives it; only the message sent is scaled.
            FVolume[out] = data2;
            FOut.Send(uint8_t(0xB0 + out), data1, ScaleVolume(data2));
        } else {
            FOut.Send(uint8_t(0xB0 + out), data1, data2);
        }
        break;
    }
    default: FOut.Send(status, data1, data2); break;
    }
}

void TStylePlayerCore::MetaEvent(uint8_t type, TWalk mode, bool &jumped)
{
    const uint32_t length = FStream.ReadVarLen();
    switch (type) {
    case MetaTempo: {
        const int n = length < MaxTempoBytes ? int(length) : MaxTempoBytes;
        const uint32_t usPerQuarter = FStream.ReadBigEndian(n);
        FStream.Skip(length - uint32_t(n));
        // A zero length is passed on as tempo 0.0, which avoids the division.
        SetTempo(usPerQuarter ? 60e6 / usPerQuarter : 0.0);
        break;
    }
    case MetaTimeSignature: {
        const int n = length < 2 ? int(length) : 2;
        const uint8_t numerator = n > 0 ? FStream.ReadByte() : 4;
        const uint8_t exponent = n > 1 ? FStream.ReadByte() : 2;
        FStream.Skip(length - uint32_t(n));
        // The factor is the number of quarters in one beat: 6/8 at 480 ticks has exponent 3 and
        // gives 480 * 6 * 0.5 = 1440.
        const double f = exponent == 1 ? 2.0 : exponent == 2 ? 1.0 : exponent == 3 ? 0.5 : 0.25;
        const double bar = std::nearbyint(FTicksPerQuarter * numerator * f);
        // At least 1, because SwitchSection takes a remainder by the bar length.
        FBarLength = bar >= 1 ? int32_t(bar) : 1;
        break;
    }
    case MetaMarker:
    case MetaEndOfTrack:
        if (mode == TWalk::Scan) {
            if (type == MetaMarker)
                ScanMarker(length);
            else
                FStream.Skip(length);
            break;
        }
        // The marker's text stays unread, as SectionEnd seeks elsewhere anyway. This also happens
        // while skipping, so a fast-forward can run into the next section.
        SectionEnd();
        jumped = true;
        break;
    default: FStream.Skip(length); break;
    }
}

void TStylePlayerCore::SetRequest(uint8_t kind, uint8_t variation)
{
    FRequestKind = kind;
    FRequestVariation = variation;
}

// Jumps to the requested section, then replaces the request by what is to follow: an intro or fill
// leads to the main section of its variation, a break to main A. An ending is only marked as shown
// here; the next section end finds that mark and stops the run.
void TStylePlayerCore::SectionEnd()
{
    if (FShownKind == skEnding || FNoNoteYet) {
        FJumpTarget = FSectionStart[SetupSection];
        FNoNoteYet = false;
        if (FShownKind == skEnding)
            FRunning = false;
    } else {
        FStartStampNs = FNowNs;
        const int r = RequestNumber();
        const uint8_t variation = FRequestVariation;
        const bool known = r >= 0 && r < PlayerSectionCount;
        FJumpTarget = FSectionStart[size_t(known ? r : SectionMainA)];
        FShownKind = skMain;
        if (!known) {
            SetRequest(skMain, svA);
        } else if (r == SectionBreak) {
            FShownKind = skFill;
            SetRequest(skMain, svA);
        } else if (r == SectionFillD) {
            FShownKind = skFill;
            SetRequest(skMain, svD);
        } else if (FRequestKind == skIntro || FRequestKind == skFill) {
            FShownKind = FRequestKind;
            SetRequest(skMain, variation);
        } else if (FRequestKind == skEnding) {
            FShownKind = skEnding;
            SetRequest(skMain, svA);
        }
        LogSection();
        // The request has moved on by now, so the ctabs loaded belong to the section that follows,
        // and an unchanged number saves the reload.
        if (RequestNumber() != FCurrentCtab) {
            FCurrentCtab = RequestNumber();
            ApplySectionCtabs(FCurrentCtab);
        }
    }
    FStream.Seek(FJumpTarget);
    // Segment ticks count from the section's start, so all three restart together; FTotalTicks
    // runs on.
    FNextDueTick = FLastDueTick = FSegTick = 0;
}

// Reached when the bytes run out without a marker or end-of-track event: play goes on in main D.
void TStylePlayerCore::LoopAtEnd()
{
    FJumpTarget = FSectionStart[SectionMainD];
    SetRequest(skMain, svD);
    FCurrentCtab = SectionMainD;
    ApplySectionCtabs(FCurrentCtab);
    if (FPlaying) {
        FStream.Seek(FJumpTarget);
        FNextDueTick = FLastDueTick = FSegTick = 0;
    }
}

void TStylePlayerCore::ApplySectionCtabs(int section)
{
    if (section < 0 || section >= int(FCtabStart.size()))
        return;
    FMapper.LoadSectionCtabs(FStream.Data(), FStream.Size(), FCtabStart[size_t(section)], FCtabCount[size_t(section)]);
}

int64_t TStylePlayerCore::Play(int64_t nowNs)
{
    if (!Loaded())
        return ClockForever;
    FNowNs = nowNs;
    SetRequest(skMain, svA);
    FCurrentCtab = 0;
    FShownKind = skIntro;
    FMapper.SetChord(NoChord, ctMajor, false);
    FVolume.fill(0);
    FMapper.LoadCtabSet(FStream.Data(), FStream.Size(), FCtabStart[SectionMainA], FCtabCount[SectionMainA]);
    FMapper.ClearHeldNotes(false);
    FJumpTarget = FSectionStart[SectionMainA];
    FStream.Seek(FJumpTarget);
    FNextDueTick = FLastDueTick = FSegTick = 0;
    FTotalTicks = 0;
    FStartStampNs = nowNs;
    FLastPlayedNs = nowNs;
    FPlaying = true;
    FRunning = true;
    FEnded = false;
    // The first events are left to a step shortly afterwards instead of being sent inside the
    // command.
    return nowNs + FirstDelayNs;
}

void TStylePlayerCore::Stop()
{
    // After an ending FRunning is off but FPlaying still on, so Stop then still silences the
    // sixteen channels.
    if (FPlaying) {
        FRunning = false;
        for (uint8_t channel = 0; channel < 16; ++channel)
            FOut.AllNotesOff(channel);
    }
    // The notes are silent now; a chord pressed later must not strike them
    // again.
    FMapper.ClearHeldNotes(false);
    FPlaying = false;
}

bool TStylePlayerCore::TakeEnded()
{
    const bool ended = FEnded;
    FEnded = false;
    return ended;
}

// Sends all events up to FNextDueTick, which is the tick that belongs to deadlineNs.
int64_t TStylePlayerCore::Step(int64_t deadlineNs)
{
    FNowNs = deadlineNs;
    if (!FPlaying || !FRunning || FStream.AtEnd())
        return ClockForever;
    FLastDueTick = FNextDueTick;
    FLastPlayedNs = deadlineNs;
    int jumps = 0;
    while (!FStream.AtEnd() && FRunning) {
        const std::size_t deltaAt = FStream.Position();
        const uint32_t delta = FStream.ReadVarLen();
        const int64_t t = int64_t(FSegTick) + delta;
        if (t > FNextDueTick) {
            // The event is not due yet, so the stream goes back to its delta time, which the next
            // step reads again. The gap is added to the deadline and not to the present time, so
            // late wake-ups do not add up; a gap of 480 ticks at 120 bpm and 480 per quarter is
            // 500 ms.
            FStream.Seek(deltaAt);
            const int64_t gap = int64_t(std::nearbyint(double(t - FNextDueTick) * FNsPerTick));
            FNextDueTick = int32_t(t);
            return deadlineNs + (gap > 0 ? gap : 1);
        }
        FSegTick = int32_t(t);
        FTotalTicks += delta;
        bool jumped = false;
        WalkEvent(TWalk::Play, jumped);
        // A jump has already moved the stream, so only running out without one needs the loop.
        if (!jumped && FStream.AtEnd()) {
            LoopAtEnd();
            jumped = true;
        }
        if (jumped && ++jumps > MaxJumpsPerStep)
            return deadlineNs + SwitchRetryNs;
    }
    // Only an ending that ran out inside this step sets the mark; a step called after a stop
    // returns at the top.
    if (!FRunning)
        FEnded = true;
    return ClockForever;
}

int64_t TStylePlayerCore::RequestSection(int request, int64_t nowNs, int64_t deadlineNs)
{
    if (!Loaded())
        return deadlineNs;
    FNowNs = nowNs;
    const bool active = FPlaying && FRunning;
    if (request >= 0 && request <= 3) {
        // Variations lie four section numbers apart, so request 2 gives 8.
        const uint8_t variation = uint8_t(request * 4);
        SetRequest(active ? skMain : skFill, variation);
    } else if (request == 4 && active) {
        SetRequest(skBreak, svA);
    } else if (request == 6 && active) {
        // The ending takes the variation of the current ctab set in groups of four: set 5 asks for
        // ending B. In a break the request stays as it was, and the switch below still happens.
        if (FCurrentCtab < 4)
            SetRequest(skEnding, svA);
        else if (FCurrentCtab < 8)
            SetRequest(skEnding, svB);
        else if (FCurrentCtab < 12)
            SetRequest(skEnding, svC);
        else if (FCurrentCtab != SectionBreak)
            SetRequest(skEnding, svB);
    } else {
        return deadlineNs;
    }
    if (active)
        SwitchSection(nowNs, deadlineNs);
    return deadlineNs;
}

// Changes at once by way of the variation's fill, entered at the same place in the bar. With main
// B requested, the fill of B plays its rest, and the SectionEnd behind it goes to main B.
void TStylePlayerCore::SwitchSection(int64_t nowNs, int64_t &deadlineNs)
{
    FJumpTarget = FSectionStart[size_t(FRequestVariation + skFill)];
    FShownKind = skFill;
    FCurrentCtab = RequestNumber();
    ApplySectionCtabs(FCurrentCtab);
    const double elapsed = double(nowNs - FLastPlayedNs) / FNsPerTick;
    // With a bar of 1920 ticks, a last due tick of 2000 and 40 ticks elapsed since, the fill is
    // entered at 80 + 40 = 120.
    const int32_t offset = int32_t(FLastDueTick % FBarLength) + int32_t(std::nearbyint(elapsed));
    FastForward(offset, nowNs, deadlineNs);
    LogSection();
}

bool TStylePlayerCore::FastForward(int32_t offset, int64_t nowNs, int64_t &deadlineNs)
{
    FStream.Seek(FJumpTarget);
    int64_t t = 0;
    FSegTick = 0;
    FLastDueTick = offset;
    FLastPlayedNs = nowNs;
    while (true) {
        const std::size_t deltaAt = FStream.Position();
        t += FStream.ReadVarLen();
        // Events up to and including offset are walked without sounding; the first one behind it
        // stops the loop and sets the next deadline. Too few bytes for another event stop it as
        // well.
        if (FStream.Remaining() < std::size_t(MinFollowingBytes) || t > offset) {
            FStream.Seek(deltaAt);
            FNextDueTick = int32_t(t);
            if (t <= offset) {
                // Nothing ahead to time: try again shortly, as the chain
                // does while a switch moves the stream.
                deadlineNs = nowNs + SwitchRetryNs;
                return false;
            }
            const int64_t delay = int64_t(std::nearbyint(double(t - offset) * FNsPerTick));
            // A delay that rounds to zero becomes 1 ms.
            deadlineNs = nowNs + (delay > 0 ? delay : NsPerMs);
            return true;
        }
        FSegTick = int32_t(t);
        bool jumped = false;
        WalkEvent(TWalk::Skip, jumped);
        // The section ended before offset was reached. SectionEnd has already set the stream and
        // ticks for the next one, so just a short wait remains.
        if (jumped) {
            deadlineNs = nowNs + SwitchRetryNs;
            return false;
        }
    }
}

void TStylePlayerCore::SelectSection(int jumpSection, int requestSection)
{
    if (jumpSection < 0 || jumpSection >= PlayerSectionCount || requestSection < 0 ||
        requestSection >= PlayerSectionCount)
        return;
    FJumpTarget = FSectionStart[size_t(jumpSection)];
    // The break does not fit the split into variation and kind used below, where 6 becomes
    // variation 4 and kind 2.
    if (requestSection == SectionBreak)
        SetRequest(skBreak, svA);
    else
        SetRequest(uint8_t(requestSection % 4), uint8_t(requestSection - requestSection % 4));
    ApplySectionCtabs(RequestNumber());
}

void TStylePlayerCore::SetRecord(bool on)
{
    FRecord = on;
    // Lines not yet taken are lost when recording is switched off.
    if (!on)
        FRecordLines.clear();
}

// The exchange leaves an empty list behind, so each line is handed out once.
std::vector<std::string> TStylePlayerCore::TakeRecordLines() { return std::exchange(FRecordLines, {}); }

std::vector<std::string> TStylePlayerCore::TakeJumpLines() { return std::exchange(FJumpLines, {}); }

std::string TStylePlayerCore::SectionLine() const
{
    static constexpr const char *Variations[] = {"V_A - ", "V_B - ", "V_C - ", "V_D - "};
    static constexpr const char *Kinds[] = {"V_intro", "V_main", "V_fill_in", "V_ending"};
    // Variation and kind come from different states, the request and the section shown: variation
    // 4 with shown kind 2 reads "V_B - V_fill_in".
    const bool knownVariation = FRequestVariation % 4 == 0 && FRequestVariation <= svD;
    std::string line = knownVariation ? Variations[FRequestVariation / 4] : "V_not set - ";
    line += FShownKind <= skEnding ? Kinds[FShownKind] : "not set";
    return line;
}

void TStylePlayerCore::LogSection()
{
    if (FRecord)
        FRecordLines.push_back(SectionLine());
    if (FShowJumps)
        FJumpLines.push_back(SectionLine());
}

TStylePlayerView TStylePlayerCore::View() const
{
    TStylePlayerView v;
    v.Playing = FPlaying;
    v.Running = FRunning;
    v.LastDueTick = FLastDueTick;
    v.NextDueTick = FNextDueTick;
    v.BarLength = FBarLength;
    v.TicksPerQuarter = FTicksPerQuarter;
    v.Tempo = FTempo;
    v.ShownKind = FShownKind;
    v.RequestKind = FRequestKind;
    v.RequestVariation = FRequestVariation;
    v.CurrentCtabSet = FCurrentCtab;
    v.StartStampNs = FStartStampNs;
    v.ChannelMap = FMapper.ChannelMap();
    v.Root = FMapper.Root();
    v.ChordType = FMapper.ChordType();
    return v;
}

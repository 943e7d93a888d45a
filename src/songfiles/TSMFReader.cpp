// The reader's byte handling, the chunk loop, the header and the event loop
// of track chunks with their channel events.
#include "songfiles/TSMFReader.h"

#include "base/CheckedMath.h"
#include "base/FileIO.h"
#include "base/QorErrors.h"
#include "song/TPart.h"
#include "song/TTapeSong.h"
#include "song/TTickerResolution.h"
#include "songfiles/SongResolution.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <numeric>

namespace {

constexpr std::size_t ChunkHeadSize = 8;
// Chunk types are four printable characters.
constexpr uint8_t FirstIdChar = 0x20;
constexpr uint8_t LastIdChar = 0x7E;
constexpr uint8_t SysexStatus = 0xF0;
constexpr uint8_t SysexPacketStatus = 0xF7;
constexpr uint8_t FirstSystemCommon = 0xF1;
constexpr uint8_t LastSystemCommon = 0xF6;
constexpr std::size_t RiffHeadSize = 20; // "RIFF", size, "RMIDdata", data size
constexpr int MaxSupportedFormat = 1;
// The tempo the file's time code is converted at.
constexpr int SmpteTempo = 120;
// The fewest bytes a note event takes in a track chunk (a delta time and two
// data bytes in running status): about the most events a file of a size
// holds, which sizes the event pools before a big file is read (an estimate
// too large costs address space only).
constexpr std::size_t SmallestEventBytes = 3;
// The most bytes a note event takes in ReadNoteRun: a delta time of two
// bytes, a status and two data bytes.
constexpr std::size_t LongestNoteEvent = 5;

// Thrown inside a track chunk when a message is cut off by the end of the
// file; the chunk ends there and the import goes on.
struct TCutOff {};

uint32_t BE32(const uint8_t *p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }
uint16_t BE16(const uint8_t *p) { return uint16_t(p[0] << 8 | p[1]); }
uint32_t LE32(const uint8_t *p) { return uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0]; }

bool IdIs(const uint8_t *p, const char *id) { return std::memcmp(p, id, 4) == 0; }

std::string RightAligned(int64_t value, int width)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%*lld", width, static_cast<long long>(value));
    return buffer;
}

// Song resolution of a division in ticks per quarter note.
int32_t ResolutionOfDivision(int32_t division)
{
    if (IsSongResolution(division))
        return division;
    if (division == 24 || division == 48)
        return 96;
    if (division == 60 || division == 120 || division == 240)
        return 480;
    return 1920;
}

// Adds a message at its tick, after the messages of that tick read before
// it: a file read, written and read again keeps the order of its events.
// A note event equal to one of its tick is merged with it; a controller
// message never is, since the controllers of one tick are sequences whose
// order is their meaning (a parameter number and then its value, a reset
// and then the new values) and a repeated message is one of their steps.
enum class TEqualMsg { Merge, Keep };

void AddInFileOrder(TMidiCounterColl &list, int32_t tick, uint8_t status, uint8_t data1, uint8_t data2,
                    TEqualMsg equal = TEqualMsg::Merge)
{
    TMidiCounter *last = list.Last();
    if (!last || last->Tick < tick) {
        list.AppendEntry(tick, status, data1, data2);
        return;
    }
    TMidiList *messages = nullptr;
    if (last->Tick == tick)
        messages = &last->Messages;
    else
        list.MsgsAtTick(tick, &messages);
    if (!messages)
        list.InsertEvent(tick, status, data1, data2);
    else if (equal == TEqualMsg::Keep)
        messages->Add(TMidiMsg(status, data1, data2));
    else
        messages->AppendUnique(status, data1, data2);
}

// Whether a message of the key stands at the tick: as a rule none does (a
// note-off beside the next note of another key), and then no earlier note
// of the key needs a look.
bool HoldsKey(const TMidiList &messages, uint8_t key)
{
    // A tick holds one message or two as a rule: a plain walk, no set-up.
    for (const TMidiMsg &m : messages)
        if (m.Data1 == key)
            return true;
    return false;
}

// The entry's last message of the key; none when it holds none.
template <class TMessages>
auto *LastOfKey(TMessages &messages, uint8_t key)
{
    decltype(&*messages.begin()) last = nullptr;
    for (auto &m : messages)
        if (m.Data1 == key)
            last = &m;
    return last;
}

// The last message of the key in the entry is a note-on.
bool StrikesKeyLast(const TMidiList &messages, uint8_t key)
{
    const TMidiMsg *last = LastOfKey(messages, key);
    return last && last->EventKind() == 0x90;
}

} // namespace

TSMFReader::TSMFReader(TTapeSong &song, const TSMFReadOptions &options, TSMFReadHooks hooks, const TInstrLib *library,
                       TLayoutDefaults layoutDefaults)
    : FSong(song), FOptions(options), FHooks(std::move(hooks)), FLibrary(library), FLayoutDefaults(layoutDefaults),
      FParts(SMFLastTargetTrack + 1, nullptr), FLeftOut(SMFLastTargetTrack + 1, false),
      FDelayedOns(SMFLastTargetTrack + 1), FSilentNoteOffs(SMFLastTargetTrack + 1),
      FEarlyNoteOffs(SMFLastTargetTrack + 1)
{
    for (auto &keys : FDelayedOns)
        keys.fill(-1);
    for (auto &keys : FSilentNoteOffs)
        keys.fill(-1);
}

TSMFReader::~TSMFReader() = default;

bool TSMFReader::LoadFile(const std::string &path)
{
    if (!FileExists(path))
        return false;
    // A large file takes a while to come from the disk: the dialog hears its
    // Cancel during that read as well.
    const TBytes bytes = ReadWholeFile(path, [this](std::size_t) { StopWhenCancelled(); });
    ReadFromBytes(bytes.data(), bytes.size(), path);
    return true;
}

void TSMFReader::ReadFromBytes(const uint8_t *data, std::size_t size, const std::string &fileName)
{
    FData = data;
    FSize = size;
    FPos = 0;
    FFileName = fileName;
    FProgressUnit = std::max<std::size_t>(size / 100, 1);
    TMidiCounterColl::ReserveNodes(size / SmallestEventBytes, size / SmallestEventBytes);
    try {
        SkipRiffHeader();
        PrepareSong();
        while (ReadChunks() > 0)
            StopWhenCancelled();
        if (!FHeaderRead)
            Fail(SMFText(TSMFText::NoHeader));
        FinishSong();
    } catch (const EReadError &) {
        throw;
    } catch (const EQorError &e) {
        Fail(e.what());
    }
    FData = nullptr;
}

void TSMFReader::SkipRiffHeader()
{
    FPos = 0;
    if (FSize < RiffHeadSize || !IdIs(FData, "RIFF") || !IdIs(FData + 8, "RMID") || !IdIs(FData + 12, "data"))
        return;
    FPos = RiffHeadSize;
    // The MIDI file ends with the "data" chunk.  What follows it are RIFF
    // chunks ("LIST" with the title and copyright, as Windows writes them),
    // whose lengths are little-endian: read as MIDI chunks they would seem
    // cut off.  A size that does not fit the file is no size to go by.
    const uint32_t dataSize = LE32(FData + RiffHeadSize - 4);
    if (dataSize > 0 && dataSize <= FSize - RiffHeadSize)
        FSize = RiffHeadSize + dataSize;
}

void TSMFReader::PrepareSong()
{
    FTracks.Reset();
    std::fill(FParts.begin(), FParts.end(), nullptr);
    std::fill(FLeftOut.begin(), FLeftOut.end(), false);
    for (auto &offs : FEarlyNoteOffs)
        offs.clear();
    FDeviceSetup = false;
    FPendingKeys.clear();
    FPendingMeters.clear();
    FReadChunks.clear();
    FKaraokeTitle.clear();
    FFirstChunkName.clear();
    for (int n = 2; n <= TrackSlotCount; ++n) {
        TTrackHeader &t = *FSong.Track(n);
        if (t.Condition != NTC_None)
            t.Setup("", 2, 0, NTC_None, 0, 0, nullptr, false);
    }
    FSong.Track(1)->Setup("RECORD", 0, 0, NTC_None, 100, 0, nullptr, false);
}

int64_t TSMFReader::ReadChunks()
{
    const std::size_t rest = FSize - FPos;
    if (rest == 0)
        return 0;
    if (rest < ChunkHeadSize) {
        if (!FHeaderRead)
            Fail(SMFText(TSMFText::TooShort));
        Note(SMFText(TSMFText::IncompleteTail, {std::to_string(rest)}));
        FPos = FSize;
        return 0;
    }
    const uint8_t *head = FData + FPos;
    const uint32_t length = BE32(head + 4);
    FPos += ChunkHeadSize;
    if (IdIs(head, "MThd")) {
        ReadHeaderChunk(length);
        return int64_t(length) + 4;
    }
    if (!FHeaderRead)
        Fail(SMFText(TSMFText::NoHeader));
    if (IdIs(head, "MTrk")) {
        ReadTrackChunk(length);
        return int64_t(length) + ChunkHeadSize;
    }
    if (IdIs(head, "CASM")) {
        ReadCASMChunk(length);
        return int64_t(length) + 4;
    }
    if (!IsChunkId(head)) {
        // Bytes that name no chunk type are no chunk: what follows them
        // cannot be found.
        Log(SMFText(TSMFText::NoChunkTail, {std::to_string(rest)}));
        FPos = FSize;
        return 0;
    }
    SkipForeignChunk(head, length);
    return int64_t(length) + ChunkHeadSize;
}

bool TSMFReader::IsChunkId(const uint8_t *id)
{
    return std::all_of(id, id + 4, [](uint8_t c) { return c >= FirstIdChar && c <= LastIdChar; });
}

void TSMFReader::SkipForeignChunk(const uint8_t *head, uint32_t length)
{
    // XF information, lyrics in another form, another program's own data:
    // players skip a chunk they do not know by its length, and so does this
    // reader.
    const std::string name(reinterpret_cast<const char *>(head), 4);
    if (length > FSize - FPos) {
        FTruncated = true;
        Note(SMFText(TSMFText::ForeignChunkCut, {name}));
        FPos = FSize;
        return;
    }
    Log(SMFText(TSMFText::ForeignChunkSkipped, {name, std::to_string(length)}));
    FPos += length;
}

void TSMFReader::ReadHeaderChunk(uint32_t length)
{
    if (FHeaderRead)
        Fail(SMFText(TSMFText::SecondHeader));
    if (length < 6 || length > FSize - FPos)
        Fail(SMFText(TSMFText::HeaderDamaged, {std::to_string(length)}));
    const uint8_t *p = FData + FPos;
    FFormat = BE16(p);
    FTrackCount = BE16(p + 2);
    FDivision = BE16(p + 4);
    FPos += length;
    if (FFormat > MaxSupportedFormat)
        Fail(SMFText(TSMFText::FormatUnsupported, {std::to_string(FFormat)}));
    if (FDivision == 0)
        Fail(SMFText(TSMFText::ZeroDivision));
    if (FDivision & 0x8000) {
        // Time code: frames per second (a negative byte) and ticks per
        // frame.  At a fixed tempo a quarter note is a fixed number of ticks.
        const int fps = -int(int8_t(FDivision >> 8));
        const int perFrame = FDivision & 0xFF;
        if ((fps != 24 && fps != 25 && fps != 29 && fps != 30) || perFrame == 0)
            Fail(SMFText(TSMFText::UnknownTimeCode, {std::to_string(fps), std::to_string(perFrame)}));
        const int64_t ticksPerSecond = int64_t(fps == 29 ? 30 : fps) * perFrame;
        FSmpte = true;
        FResolution = 1920;
        FTickNum = int64_t(FResolution) * SmpteTempo;
        FTickDen = ticksPerSecond * 60;
        Note(SMFText(TSMFText::TimeCodeConverted, {std::to_string(fps), std::to_string(SmpteTempo)}));
    } else {
        FResolution = ResolutionOfDivision(FDivision);
        FTickNum = FResolution;
        FTickDen = FDivision;
        const int64_t g = std::gcd(FTickNum, FTickDen);
        FTickNum /= g;
        FTickDen /= g;
    }
    TickerResolution().SetResolution(uint16_t(FResolution));
    FSong.ppQTickerRes = FResolution;
    FSong.TaktArtList->RecalcForResolution(uint16_t(FResolution));
    FSong.BeatStyle = 2;
    FHeaderRead = true;
    if (FSmpte)
        FSong.GlobalCtrlColl->InsertTempo(0, SmpteTempo);
}

int32_t TSMFReader::SongTick(int64_t fileTick) const
{
    int64_t t = fileTick;
    if (FTickNum != FTickDen && !TripletPlaceTick(fileTick, t)) {
        const int64_t v = fileTick * FTickNum;
        t = v / FTickDen;
        const int64_t twice = 2 * (v % FTickDen);
        if (twice > FTickDen || (twice == FTickDen && (t & 1)))
            ++t;
    }
    if (t >= NoSongEnd)
        FailInChunk(TSMFText::BeyondSongRange);
    return int32_t(t);
}

bool TSMFReader::TripletPlaceTick(int64_t fileTick, int64_t &songTick) const
{
    // The places of the sixteenth-triplet grid, k x division / 6 file ticks.
    constexpr int64_t Places = 6;
    if (FSmpte || FDivision <= 0 || FResolution % Places != 0)
        return false;
    const int64_t sixfold = Places * fileTick;
    const int64_t k = (sixfold + FDivision / 2) / FDivision;
    const int64_t off = sixfold - k * FDivision;
    // Less than a file tick from a place that is no whole tick.
    if ((k * FDivision) % Places == 0 || off <= -Places || off >= Places)
        return false;
    songTick = k * FResolution / Places;
    return true;
}

void TSMFReader::NeedBytes(std::size_t count)
{
    if (FChunkEnd - FPos >= count)
        return;
    if (FChunkEnd >= FSize)
        throw TCutOff{};
    FailInChunk(TSMFText::MessagePastChunk);
}

uint32_t TSMFReader::ReadVarLen(TSMFText what)
{
    if (FChunkEnd - FPos >= 4) {
        // Room for the longest quantity: no check per byte.
        const uint8_t *p = FData + FPos;
        uint32_t value = 0;
        for (int i = 0; i < 4; ++i) {
            value = value << 7 | (p[i] & 0x7F);
            if (!(p[i] & 0x80)) {
                FPos += std::size_t(i) + 1;
                return value;
            }
        }
        FPos += 4;
        Fail(SMFText(TSMFText::QuantityTooLong, {SMFText(what), ChunkName()}));
    }
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
        NeedBytes(1);
        const uint8_t b = FData[FPos++];
        value = value << 7 | (b & 0x7F);
        if (!(b & 0x80))
            return value;
    }
    Fail(SMFText(TSMFText::QuantityTooLong, {SMFText(what), ChunkName()}));
}

void TSMFReader::ReadTrackChunk(uint32_t length)
{
    ++FChunkNr;
    FChunkLength = length;
    FChunkCut = length > FSize - FPos;
    FChunkEnd = FChunkCut ? FSize : FPos + length;
    FFileTick = 0;
    FTick = 0;
    FRunningStatus = 0;
    FEndOfTrack = false;
    FCurPart = nullptr;
    FCurTrack = 0;
    FCurChannel = -1;
    FChunkNames.clear();
    if (FFormat == 1) {
        FChunkTrack = FTracks.NextFree <= SMFLastTargetTrack ? FTracks.NextFree++ : 0;
        if (FChunkTrack)
            Log("Track:" + RightAligned(FChunkTrack, 3));
    }
    const std::size_t dropped = FDroppedEvents;
    try {
        ReadEvents();
    } catch (const TCutOff &) {
        FChunkCut = true;
    }
    CloseSysexPackets();
    // The chunk's own log line is completed first; what was skipped or cut
    // off follows it.
    if (FFormat == 1)
        CloseTrackChunk();
    LogSkippedSystem();
    if (ChunkLengthOvershoots()) {
        Note(SMFText(TSMFText::LengthPastEndOfTrack, {ChunkName()}));
        FChunkEnd = FPos;
        FChunkCut = false;
    }
    if (FChunkCut) {
        FTruncated = true;
        Note(SMFText(TSMFText::ChunkCutOff, {ChunkName()}));
    }
    FPos = FChunkEnd;
    FLastEndTick = std::max(FLastEndTick, FTick);
    // Left-out chunks are counted for one notice; the log names each.
    if (FDroppedEvents > dropped) {
        ++FLeftOutChunks;
        Log(SMFText(TSMFText::NoFreeTrack, {ChunkName(), std::to_string(FDroppedEvents - dropped)}));
    }
}

bool TSMFReader::ChunkLengthOvershoots() const
{
    // Some programs count a track chunk too long: its length ends inside
    // the next chunk's head, whose track would be lost.  Only when no chunk
    // starts at the stated end but a track chunk follows the end of track.
    if (!FEndOfTrack || FPos >= FChunkEnd || FSize - FPos < ChunkHeadSize || !IdIs(FData + FPos, "MTrk"))
        return false;
    return FSize - FChunkEnd < ChunkHeadSize || !IsChunkId(FData + FChunkEnd);
}

void TSMFReader::ReadEvents()
{
    while (FPos < FChunkEnd && !FEndOfTrack) {
        ReadNoteRun();
        if (FPos >= FChunkEnd)
            break;
        // Most delta times take one or two bytes, and most files keep
        // their division: those take no call.
        if (FChunkEnd - FPos >= 2 && FData[FPos] < 0x80) {
            FFileTick += FData[FPos++];
        } else if (FChunkEnd - FPos >= 3 && FData[FPos + 1] < 0x80) {
            FFileTick += uint32_t(FData[FPos] & 0x7F) << 7 | FData[FPos + 1];
            FPos += 2;
        } else
            FFileTick += ReadVarLen(TSMFText::DeltaTime);
        FTick = FTickNum == FTickDen && FFileTick < NoSongEnd ? int32_t(FFileTick) : SongTick(FFileTick);
        if (FPos >= FChunkEnd)
            NeedBytes(1);
        const uint8_t b = FData[FPos++];
        if (b < 0x80) {
            if (!FRunningStatus)
                FailInChunk(TSMFText::DataBeforeStatus);
            ReadChannelEvent(FRunningStatus, b);
        } else if (b < 0xF0) {
            FRunningStatus = b;
            ReadChannelEvent(b, -1);
        } else if (b == 0xFF) {
            ReadMetaEvent();
        } else if (b == SysexStatus || b == SysexPacketStatus) {
            ReadSysexEvent(b);
        } else if (b <= LastSystemCommon) {
            SkipSystemCommon(b);
        }
        if (FPos - FProgressBytes > 5 * FProgressUnit)
            UpdateProgress();
    }
}

void TSMFReader::ReadNoteRun()
{
    // Most of a file: note events of the channel the chunk is on, with delta
    // times of one or two bytes, at the file's own division.  They take the
    // same steps as in ReadEvents and ReadChannelEvent, but with the
    // position, the tick and the running status held in locals, not
    // reloaded around every call that adds a note.  Anything else (another
    // kind or channel, a longer delta time, a data byte with its top bit
    // set, a tick out of range, the last bytes of the chunk) is left where
    // it starts, for ReadEvents to read, or to report, as ever.
    if (!FCurPart || FCurChannel < 0 || !FOptions.Notes || FTickNum != FTickDen)
        return;
    TPart &part = *FCurPart;
    // A note-on or note-off of the channel, with its bit 4 (on) masked out.
    const uint8_t noteOfChannel = uint8_t(0x80 | FCurChannel);
    std::size_t progressAt = FProgressBytes + 5 * FProgressUnit;
    std::size_t pos = FPos;
    int64_t fileTick = FFileTick;
    uint8_t running = FRunningStatus;
    while (FChunkEnd - pos >= LongestNoteEvent) {
        const uint8_t *p = FData + pos;
        uint32_t delta = p[0];
        std::size_t at = 1;
        if (delta >= 0x80) {
            if (p[1] >= 0x80)
                break;
            delta = (delta & 0x7F) << 7 | p[1];
            at = 2;
        }
        const int64_t tick = fileTick + delta;
        uint8_t status = running;
        if (p[at] >= 0x80)
            status = p[at++];
        const uint8_t key = p[at], velocity = p[at + 1];
        if (tick >= NoSongEnd || (status & 0xEF) != noteOfChannel || ((key | velocity) & 0x80))
            break;
        pos += at + 2;
        fileTick = tick;
        running = status;
        FTick = int32_t(tick);
        AddNote(part, (status & 0xF0) == 0x90 && velocity ? 0x90 : 0x80, key, velocity);
        if (pos > progressAt) {
            FPos = pos;
            UpdateProgress();
            progressAt = FProgressBytes + 5 * FProgressUnit;
        }
    }
    FPos = pos;
    FFileTick = fileTick;
    FRunningStatus = running;
}

std::size_t TSMFReader::SkipSystemCommon(uint8_t status)
{
    // Time code quarter frame and song select carry one data byte, the song
    // position two; the rest none.  A file has no use for them: other
    // programs leave them in, players skip them.  Running status stays, as
    // it does across meta and system-exclusive events.
    static constexpr std::size_t dataBytes[] = {1, 2, 1, 0, 0, 0}; // F1..F6
    const std::size_t count = dataBytes[status - FirstSystemCommon];
    NeedBytes(count);
    for (std::size_t i = 0; i < count; ++i)
        if (FData[FPos + i] & 0x80)
            FailInChunk(TSMFText::StatusInSystemMessage);
    FPos += count;
    ++FSkippedSystem[status - FirstSystemCommon];
    return count;
}

void TSMFReader::LogSkippedSystem()
{
    std::string kinds;
    int total = 0;
    for (std::size_t i = 0; i < FSkippedSystem.size(); ++i) {
        if (!FSkippedSystem[i])
            continue;
        char status[8];
        std::snprintf(status, sizeof status, "%02X", unsigned(FirstSystemCommon + i));
        kinds += (kinds.empty() ? "" : ", ") + std::string(status) + " " + std::to_string(FSkippedSystem[i]) + "x";
        total += FSkippedSystem[i];
    }
    if (total)
        Log(SMFText(total == 1 ? TSMFText::SystemMessageSkipped : TSMFText::SystemMessagesSkipped,
                    {ChunkName(), std::to_string(total), kinds}));
    FSkippedSystem.fill(0);
    if (FSkippedEscapes)
        Log(SMFText(FSkippedEscapes == 1 ? TSMFText::EscapedMessageSkipped : TSMFText::EscapedMessagesSkipped,
                    {ChunkName(), std::to_string(FSkippedEscapes)}));
    FSkippedEscapes = 0;
}

std::size_t TSMFReader::ReadChannelEvent(uint8_t status, int firstData)
{
    const uint8_t kind = status & 0xF0;
    const std::size_t dataCount = (kind == 0xC0 || kind == 0xD0) ? 1 : 2;
    const std::size_t toRead = firstData >= 0 ? dataCount - 1 : dataCount;
    if (FChunkEnd - FPos < toRead)
        NeedBytes(toRead);
    const uint8_t *p = FData + FPos;
    const uint8_t d1 = firstData >= 0 ? uint8_t(firstData) : p[0];
    const uint8_t d2 = dataCount == 2 ? p[toRead - 1] : 0;
    FPos += toRead;
    if ((d1 | d2) & 0x80)
        FailInChunk(TSMFText::StatusInChannelMessage);
    const uint8_t channel = status & 0x0F;
    TPart *part = FCurPart && channel == FCurChannel ? FCurPart : SelectPartForChannel(channel);
    if (!part)
        return toRead;
    // Note events, most of a file, take the short way.
    if ((kind == 0x90 || kind == 0x80) && FOptions.Notes)
        AddNote(*part, kind == 0x90 && d2 ? 0x90 : 0x80, d1, d2);
    else
        AddChannelMessage(*part, kind, d1, d2);
    return toRead;
}

void TSMFReader::AddChannelMessage(TPart &part, uint8_t kind, uint8_t d1, uint8_t d2)
{
    // Whether the options let the message in; one they leave out keeps its
    // track even when nothing else reaches it.
    const auto taken = [this](bool option) {
        if (!option)
            FLeftOut[std::size_t(FCurTrack)] = true;
        return option;
    };
    switch (kind) {
    case 0x90:
    case 0x80:
        taken(FOptions.Notes);
        break;
    case 0xA0:
        if (taken(FOptions.Ctrl))
            AddController(part, FTick, kind, d1, d2);
        break;
    case 0xB0: {
        if (!taken(FOptions.Ctrl))
            break;
        TTrackStructEntry &entry = FTracks.Entry(FCurTrack);
        if (d1 == 0 || d1 == 32) {
            uint8_t &bank = d1 == 0 ? entry.BankMsb : entry.BankLsb;
            if (bank == SMFUnset)
                bank = d2;
        } else if (d1 == 7 && entry.Volume == SMFUnset) {
            entry.Volume = d2;
        } else if (d1 == 121) {
            entry.Reset = 1;
        }
        AddController(part, FTick, kind, d1, d2);
        break;
    }
    case 0xC0: {
        TTrackStructEntry &entry = FTracks.Entry(FCurTrack);
        if (entry.Program == SMFUnset)
            entry.Program = d1;
        // At its own tick, after the bank select read before it: the tick's
        // controllers keep the file's order, and a program change a tick
        // later would follow a note of that tick.
        if (taken(FOptions.PrgChange))
            AddController(part, FTick, kind, d1, 255);
        break;
    }
    case 0xD0:
        if (taken(FOptions.PrgChange || FOptions.Ctrl))
            AddController(part, FTick, kind, d1, 0);
        break;
    default: // 0xE0
        if (taken(FOptions.PitchWheel))
            AddController(part, FTick, kind, d1, d2);
        break;
    }
}

TPart *TSMFReader::SelectPartForChannel(uint8_t channel)
{
    if (FCurPart && (channel == FCurChannel || (channel == SMFUnset && FFormat == 0)))
        return FCurPart;
    int nr = 0;
    if (FFormat == 0) {
        const uint8_t ch = channel == SMFUnset ? 0 : channel;
        nr = TrackForChannel(SMFFirstTargetTrack, ch);
        if (!nr)
            nr = NewChannelTrack(ch);
        channel = ch;
    } else {
        if (!FChunkTrack) {
            ++FDroppedEvents;
            return nullptr;
        }
        TTrackStructEntry &own = FTracks.Entry(FChunkTrack);
        if (!FParts[std::size_t(FChunkTrack)] || own.Channel == SMFUnset || channel == SMFUnset ||
            own.Channel == channel) {
            nr = FChunkTrack;
            if (own.Channel == SMFUnset)
                own.Channel = channel;
            channel = own.Channel;
            PartOf(nr);
        } else {
            // Another channel in the same chunk gets a track of its own, so
            // that it keeps its channel and its sound.
            nr = TrackForChannel(FChunkTrack + 1, channel);
            if (!nr)
                nr = NewChannelTrack(channel);
        }
    }
    if (!nr) {
        ++FDroppedEvents;
        return nullptr;
    }
    FCurTrack = nr;
    FCurChannel = channel == SMFUnset ? -1 : channel;
    FCurPart = FParts[std::size_t(nr)];
    return FCurPart;
}

int TSMFReader::TrackForChannel(int from, uint8_t channel)
{
    for (int nr = FTracks.NextFree - 1; nr >= from; --nr)
        if (FParts[std::size_t(nr)] && FTracks.Entry(nr).Channel == channel)
            return nr;
    return 0;
}

int TSMFReader::NewChannelTrack(uint8_t channel)
{
    if (FTracks.NextFree > SMFLastTargetTrack)
        return 0;
    const int nr = FTracks.NextFree++;
    FTracks.Entry(nr).Channel = channel;
    PartOf(nr);
    Log("Track:" + RightAligned(nr, 3));
    return nr;
}

TPart *TSMFReader::PartOf(int trackNr)
{
    TPart *&part = FParts[std::size_t(trackNr)];
    if (!part) {
        auto made = TPart::Create(FNextPartName.empty() ? "Part" : FNextPartName, 0, 0, 0, FSong.BeatStyle, 0, 0);
        part = made.get();
        FSong.Track(trackNr)->PartList->Add(std::move(made));
    }
    return part;
}

bool TSMFReader::EndsOneTickNote(TNoteCounterColl &notes, TMidiCounter &entry, uint8_t key) const
{
    TMidiList &messages = entry.Messages;
    for (int k = messages.Count() - 1; k >= 0; --k)
        if (messages[k]->Data1 == key) {
            if (messages[k]->EventKind() != 0x80)
                return false;
            int32_t onTick = 0;
            TMidiMsg *on = nullptr;
            return notes.FindMsgBackFrom(0, key, FTick - 1, onTick, &on) == 1 && on->EventKind() == 0x90 &&
                   onTick == FTick - 1;
        }
    return false;
}

inline void TSMFReader::AddNote(TPart &part, uint8_t status, uint8_t key, uint8_t velocity)
{
    TNoteCounterColl &notes = *part.Notes;
    int32_t &delayedOn = FDelayedOns[std::size_t(FCurTrack)][key];
    // As a rule the note goes at the end of the list: on a tick of its own,
    // or beside notes of other keys at the last tick.
    if (delayedOn < 0) {
        TMidiCounter *last = notes.Last();
        if (!last || last->Tick < FTick) {
            notes.AppendEntry(FTick, status, key, velocity);
            return;
        }
        if (last->Tick == FTick && !HoldsKey(last->Messages, key)) {
            last->Messages.AppendUnique(status, key, velocity);
            return;
        }
    }
    AddNoteBesideItsKey(notes, delayedOn, status, key, velocity);
}

void TSMFReader::AddNoteBesideItsKey(TNoteCounterColl &notes, int32_t &delayedOn, uint8_t status, uint8_t key,
                                     uint8_t velocity)
{
    // The note-off of a note whose start was put a tick later follows it.
    if (status == 0x80 && delayedOn >= FTick) {
        AddInFileOrder(notes, delayedOn + 1, status, key, velocity);
        delayedOn = -1;
        return;
    }
    delayedOn = -1;
    // The entry of the tick: the last one as a rule; an earlier one when a
    // format-0 file's next track chunk starts again from tick 0.
    TMidiCounter *entry = notes.Last();
    if (!entry || entry->Tick < FTick) {
        notes.AppendEntry(FTick, status, key, velocity);
        return;
    }
    int index = 0;
    if (entry->Tick > FTick && notes.FindTick(FTick, &entry, index) != 1) {
        AddInFileOrder(notes, FTick, status, key, velocity);
        return;
    }
    // A note one tick long, then at once another of its key (generated
    // accompaniments write them): the note-off has no earlier tick to move
    // to, so the new note starts one tick later instead of being lost.
    if (status == 0x90 && EndsOneTickNote(notes, *entry, key)) {
        AddInFileOrder(notes, FTick + 1, status, key, velocity);
        delayedOn = FTick + 1;
        return;
    }
    // A note-off at its note-on's tick (a one-tick drum note that a tick
    // ratio below 1 shrank to none, or a note of no length) ends the note a
    // tick later: dropped, it would leave the note sounding up to the key's
    // next strike, which the repair then takes for part of it.
    if (status == 0x80 && StrikesKeyLast(entry->Messages, key)) {
        EndNoteStruckAgain(notes, key);
        AddInFileOrder(notes, FTick + 1, status, key, velocity);
        FSilentNoteOffs[std::size_t(FCurTrack)][key] = FTick + 1;
        return;
    }
    // The key struck again at the tick it was struck at, with or without a
    // note-off between: the earlier strike is not heard, this one sounds.
    if (status == 0x90 && StrikesKeyLast(entry->Messages, key)) {
        StrikeAgainAtTick(notes, *entry, key, velocity);
        return;
    }
    // Entries keep their addresses while others are inserted before them.
    bool movedBack = false;
    if (notes.MoveKeyEventBeforeTick(*entry, FTick, key, status, &movedBack))
        entry->Messages.AppendUnique(status, key, velocity);
    if (movedBack)
        FEarlyNoteOffs[std::size_t(FCurTrack)].emplace_back(FTick - 1, key);
    if (entry->Messages.Empty() && notes.FindTick(FTick, &entry, index) == 1)
        notes.Delete(index);
}

void TSMFReader::EndNoteStruckAgain(TNoteCounterColl &notes, uint8_t key)
{
    // The strike of a sounding key ends the sounding note, which the file
    // ends only later: the note of no length would otherwise take that later
    // note-off as its own and sound on to it.
    int32_t onTick = 0;
    TMidiMsg *on = nullptr;
    if (notes.FindMsgBackFrom(0, key, FTick - 1, onTick, &on) == 1 && on->EventKind() == 0x90 && onTick < FTick - 1)
        AddInFileOrder(notes, FTick - 1, 0x80, key, 0);
}

void TSMFReader::StrikeAgainAtTick(TNoteCounterColl &notes, TMidiCounter &entry, uint8_t key, uint8_t velocity)
{
    LastOfKey(entry.Messages, key)->Data2 = velocity;
    // The note-off a tick later that ended the earlier strike ends nothing
    // now: the note sounds up to the file's next note-off of the key.
    int32_t &silentOff = FSilentNoteOffs[std::size_t(FCurTrack)][key];
    TMidiCounter *next = nullptr;
    int index = 0;
    if (silentOff == FTick + 1 && notes.FindTick(silentOff, &next, index) == 1) {
        TMidiList &messages = next->Messages;
        for (int k = messages.Count() - 1; k >= 0; --k)
            if (messages[k]->Data1 == key && messages[k]->EventKind() == 0x80) {
                messages.Delete(k);
                break;
            }
        if (messages.Empty())
            notes.Delete(index);
    }
    silentOff = -1;
}

void TSMFReader::AddController(TPart &part, int32_t tick, uint8_t status, uint8_t data1, uint8_t data2)
{
    AddInFileOrder(*part.Ctrls, tick, status, data1, data2, TEqualMsg::Keep);
}

void TSMFReader::Fail(const std::string &reason) const { throw EReadError(FFileName + ": " + reason); }

void TSMFReader::FailInChunk(TSMFText text) const { Fail(SMFText(text, {ChunkName()})); }

void TSMFReader::Note(const std::string &text)
{
    FNotes.push_back(text);
    Log(text);
}

void TSMFReader::TellReplaced(const std::string &text)
{
    if (std::find(FReplacements.begin(), FReplacements.end(), text) != FReplacements.end())
        return;
    FReplacements.push_back(text);
    Log(text);
}

void TSMFReader::Log(const std::string &line)
{
    if (FHooks.Log)
        FHooks.Log(line);
}

void TSMFReader::UpdateProgress()
{
    FProgressBytes = FPos;
    if (FHooks.Progress)
        FHooks.Progress(int(std::min<std::size_t>(FPos / FProgressUnit, 100)));
    StopWhenCancelled();
}

void TSMFReader::StopWhenCancelled() const
{
    if (FHooks.Cancelled && FHooks.Cancelled())
        throw TSMFReadCancelled{};
}

std::string TSMFReader::ChunkName() const { return SMFText(TSMFText::TrackChunk, {std::to_string(FChunkNr)}); }

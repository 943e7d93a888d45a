// The reader's meta and system-exclusive events and the style chunk.
#include "songfiles/TSMFReader.h"
#include "songfiles/SMFMetaTypes.h"

#include "base/AnsiText.h"
#include "base/CheckedMath.h"
#include "base/QorErrors.h"
#include "scorelayout/ChordNames.h"
#include "song/CasmData.h"
#include "song/TPart.h"
#include "song/TTapeSong.h"
#include "song/TTickerResolution.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>

namespace {

constexpr std::size_t MaxBlockSize = 65535;
constexpr uint8_t SMFReaderMetaMetaText = 0x01;
constexpr uint8_t MetaCopyright = 0x02;
constexpr uint8_t SMFReaderMetaMetaTrackName = 0x03;
constexpr uint8_t MetaInstrument = 0x04;
constexpr uint8_t MetaMarker = 0x06;
constexpr uint8_t MetaCue = 0x07;
constexpr uint8_t MetaSequencer = 0x7F;
constexpr uint8_t SMFReaderMetaSysexStatus = 0xF0;
constexpr uint8_t SMFReaderMetaSysexPacketStatus = 0xF7;
constexpr uint8_t SysexEnd = 0xF7;
constexpr uint8_t XFMaker0 = 0x43;
constexpr uint8_t XFMaker1 = 0x7B;
constexpr uint8_t XFChordEvent = 0x01;
constexpr std::size_t XFHeadSize = 3;  // maker bytes and event kind
constexpr std::size_t XFChordSize = 4; // root, type, bass, bass type
constexpr std::string_view DeviceSetupText = "SETUP_VIROR_MUSIC";
constexpr int MaxSectionNames = 15;
constexpr uint8_t SMFReaderMetaDrumChannel = 9;

std::string BodyText(const uint8_t *body, std::size_t length)
{
    return std::string(reinterpret_cast<const char *>(body), length);
}

// The half-note meters the meter choices offer: 2/2, 3/2 and 4/2.
constexpr int MinHalfNoteBeats = 2, MaxHalfNoteBeats = 4;

// The stored meter of a time signature; 0 when the meter list cannot hold
// one near it.
uint16_t MeterOfSignature(int n, int e)
{
    switch (e) {
    case 1:
        // Half-note meters stand as the file gives them (2/2 is no 4/4,
        // and 4/2 no 3/4): the meter list holds the ones its choices offer.
        if (n >= MinHalfNoteBeats && n <= MaxHalfNoteBeats)
            return MakeMeter(uint8_t(n), 2);
        return 2 * n >= 2 && 2 * n <= 7 ? MakeMeter(uint8_t(2 * n), 4) : MakeMeter(3, 4);
    case 2:
        if (n >= 2 && n <= 7)
            return MakeMeter(uint8_t(n), 4);
        return MakeMeter(n % 2 ? 3 : 4, 4);
    case 3:
        if ((n >= 2 && n <= 7) || n == 9 || n == 12)
            return MakeMeter(uint8_t(n), 8);
        return MakeMeter(n % 2 ? 3 : 2, 8);
    case 4: return MakeMeter(n % 2 ? 3 : 2, 8);
    default: return 0;
    }
}

// A time signature as the file gives it: the denominator is a power of
// two, written out while it is a plain number.
std::string SignatureText(int n, int e)
{
    constexpr int LargestWrittenPower = 30;
    return std::to_string(n) + "/" +
           (e <= LargestWrittenPower ? std::to_string(int64_t(1) << e) : "2^" + std::to_string(e));
}

bool MeterIsSignature(uint16_t meter, int n, int e)
{
    constexpr int LargestMeterPower = 7;
    return e <= LargestMeterPower && MeterNumerator(meter) == n && MeterDenominator(meter) == (1 << e);
}

struct TSubChunk {
    const char *Id;
    int Kind;
};
constexpr TSubChunk StyleChunkKinds[] = {{"CASM", 1}, {"CSEG", 2}, {"Sdec", 3}, {"Ctab", 4}, {"Ctb2", 5},
                                         {"Cntt", 6}, {"OTSc", 7}, {"MDBc", 8}, {"MTrk", 9}};

int ClassifyStyleChunk(const uint8_t *id)
{
    for (const TSubChunk &k : StyleChunkKinds)
        if (std::equal(id, id + 4, k.Id))
            return k.Kind;
    return 0;
}

} // namespace

std::size_t TSMFReader::ReadMetaEvent()
{
    const std::size_t start = FPos;
    NeedBytes(1);
    const uint8_t type = FData[FPos++];
    const uint32_t length = ReadVarLen(TSMFText::MetaEventLength);
    if (length > MaxBlockSize)
        Fail(SMFText(TSMFText::MetaEventTooLong, {std::to_string(length), ChunkName()}));
    NeedBytes(length);
    const uint8_t *body = FData + FPos;
    FPos += length;
    switch (type) {
    case SMFReaderMetaMetaText: ReadTextEvent(body, length); break;
    case MetaCopyright:
    case MetaMarker:
    case MetaCue:
        if (BodyText(body, length) == DeviceSetupText)
            FDeviceSetup = true;
        if (FOptions.MetaEvents)
            AddMeta(body, length, type);
        break;
    case SMFReaderMetaMetaTrackName:
        // A track chunk's names name the tracks made from it; only the
        // first chunk's (the song's title, as a rule) are the song's own.
        if (FChunkNr == 1 && FFirstChunkName.empty())
            FFirstChunkName = ForeignTextToUtf8(BodyText(body, length));
        if (FFormat == 1 && FChunkNr > 1 && FChunkTrack)
            FChunkNames.push_back({FTick, TBytes(body, body + length)});
        else if (FOptions.MetaEvents)
            AddMeta(body, length, type);
        break;
    case MetaInstrument:
        FNextPartName = ForeignTextToUtf8(BodyText(body, length));
        if (FOptions.MetaEvents) {
            SelectPartForChannel(SMFUnset);
            AddMeta(body, length, type);
        }
        break;
    case smf_meta::Lyric:
        if (FOptions.Lyrics) {
            std::string text = BodyText(body, length);
            std::erase(text, '\0');
            if (!FOptions.LyricTabs) {
                if (text.find_first_of("\r\n") != std::string::npos)
                    break;
                if (const auto tab = text.find('\t'); tab != std::string::npos)
                    text[tab] = ' ';
            }
            FSong.KaraokeList->AddText(FTick, 0, false, ForeignTextToUtf8(text));
        }
        break;
    case smf_meta::EndOfTrack: FEndOfTrack = true; break;
    case smf_meta::Tempo: ReadTempo(body, length); break;
    case smf_meta::TimeSignature: ReadTimeSignature(body, length); break;
    case smf_meta::KeySignature: ReadKeySignature(body, length); break;
    case MetaSequencer: ReadSequencerSpecific(body, length); break;
    default: break;
    }
    return FPos - start;
}

void TSMFReader::AddMeta(const uint8_t *body, std::size_t length, uint8_t type)
{
    AddMetaAt(FTick, body, length, type);
}

void TSMFReader::AddMetaAt(int32_t tick, const uint8_t *body, std::size_t length, uint8_t type)
{
    int index = -1; // found by tick, after the events of the same tick
    FSong.MetaEvents->InsertSorted(TMetaStrCounter::Create(tick, body, int32_t(length), type), index);
}

void TSMFReader::ReadTempo(const uint8_t *body, std::size_t length)
{
    if (length < 3 || FSmpte)
        return;
    const uint32_t micros = uint32_t(body[0]) << 16 | uint32_t(body[1]) << 8 | body[2];
    if (micros == 0) {
        TellReplaced(SMFText(TSMFText::ZeroTempoLeftOut));
        return;
    }
    const int32_t bpm = RoundHalfEven(60.0 / (micros / 1000000.0));
    const int32_t held = std::clamp<int32_t>(bpm, 1, std::numeric_limits<uint16_t>::max());
    if (held != bpm)
        TellReplaced(SMFText(TSMFText::TempoReplaced, {std::to_string(micros), std::to_string(held)}));
    FSong.GlobalCtrlColl->InsertTempo(FTick, uint16_t(held));
}

void TSMFReader::ReadTextEvent(const uint8_t *body, std::size_t length)
{
    if (length >= 2 && body[0] == '@' && BodyText(body, length).find("@KMIDI") != std::string::npos)
        FKaraoke = true;
    if (length > smf_meta::KaraokeTitleMark.size() && FKaraokeTitle.empty() && BodyText(body, length).starts_with(smf_meta::KaraokeTitleMark))
        FKaraokeTitle = ForeignTextToUtf8(BodyText(body + smf_meta::KaraokeTitleMark.size(), length - smf_meta::KaraokeTitleMark.size()));
    if (!FOptions.Chords)
        return;
    // Every NUL goes, as in lyrics: one left behind would end the text where
    // an export cuts it short.
    std::string text = BodyText(body, length);
    std::erase(text, '\0');
    FSong.ChordList->AddText(FTick, 0, false, ForeignTextToUtf8(text));
}

void TSMFReader::ReadTimeSignature(const uint8_t *body, std::size_t length)
{
    if (length < 2)
        return;
    const uint16_t meter = MeterOfSignature(body[0], body[1]);
    if (!meter) {
        TellReplaced(SMFText(TSMFText::MeterLeftOut, {SignatureText(body[0], body[1])}));
        return;
    }
    if (!MeterIsSignature(meter, body[0], body[1]))
        TellReplaced(SMFText(TSMFText::MeterReplaced, {SignatureText(body[0], body[1]),
                                                       std::to_string(MeterNumerator(meter)) + "/" +
                                                           std::to_string(MeterDenominator(meter))}));
    // Meters are stored by bar, and a meter at an earlier tick (in a later
    // chunk) moves the bars of every one after it: they are placed in tick
    // order once the whole file is read.
    FPendingMeters.push_back({FTick, meter});
}

void TSMFReader::PlacePendingMeters()
{
    std::stable_sort(FPendingMeters.begin(), FPendingMeters.end(),
                     [](const TPendingMeter &a, const TPendingMeter &b) { return a.Tick < b.Tick; });
    TTaktArtListe &meters = *FSong.TaktArtList;
    for (const TPendingMeter &pending : FPendingMeters) {
        if (FFirstMeter) {
            // The first meter counts from bar 1, wherever it stands.
            FFirstMeter = false;
            meters.RemoveFieldsFrom(0, MeterNumerator(pending.Meter), MeterDenominator(pending.Meter));
            continue;
        }
        int32_t bar = 0;
        meters.RoundTickToGrid(pending.Tick, true, bar);
        uint16_t current = 0;
        int32_t barTick = 0;
        meters.GetBarMeterAndTick(bar, current, barTick);
        meters.InsertMeterField(barTick, bar, 0, pending.Meter, 1);
        meters.RenumberFields();
    }
    FPendingMeters.clear();
}

void TSMFReader::ReadKeySignature(const uint8_t *body, std::size_t length)
{
    if (length < 1)
        return;
    // Keys are stored by bar, and a meter read later (further on in this
    // chunk, or in a later one) moves the bars: keep the tick until the
    // meter list is complete.
    FPendingKeys.push_back({FTick, KeyFromAccidentals(body[0]), FFormat == 1 ? FChunkTrack : 0});
}

bool TSMFReader::ChunkPlaysNotes(int chunkTrack, bool melodic) const
{
    const auto chunk = std::find_if(FReadChunks.begin(), FReadChunks.end(),
                                    [chunkTrack](const TReadChunk &c) { return c.FirstTrack == chunkTrack; });
    if (!chunkTrack || chunk == FReadChunks.end())
        return false;
    for (int nr = chunk->FirstTrack; nr < chunk->EndTrack; ++nr) {
        const TPart *part = FParts[std::size_t(nr)];
        if (part && !part->Notes->Empty() && (!melodic || FTracks.Entry(nr).Channel != SMFReaderMetaDrumChannel))
            return true;
    }
    return false;
}

bool TSMFReader::ChunkStrikesFrom(int chunkTrack, int32_t tick) const
{
    constexpr uint8_t NoteOnStatus = 0x90, StatusKind = 0xF0;
    const auto chunk = std::find_if(FReadChunks.begin(), FReadChunks.end(),
                                    [chunkTrack](const TReadChunk &c) { return c.FirstTrack == chunkTrack; });
    if (!chunkTrack || chunk == FReadChunks.end())
        return false;
    for (int nr = chunk->FirstTrack; nr < chunk->EndTrack; ++nr) {
        const TPart *part = FParts[std::size_t(nr)];
        if (!part || FTracks.Entry(nr).Channel == SMFReaderMetaDrumChannel)
            continue;
        const TMidiCounterColl &notes = *part->Notes;
        for (int i = notes.FirstAtOrAfter(tick); i < notes.Count(); ++i)
            for (const TMidiMsg &m : notes.Items(i)->Messages)
                if ((m.Status & StatusKind) == NoteOnStatus && m.Data2 > 0)
                    return true;
    }
    return false;
}

int TSMFReader::KeyImpliedByNotes() const
{
    constexpr int PitchClasses = 12, MostFifths = 7;
    constexpr uint8_t NoteOnStatus = 0x90, StatusKind = 0xF0;
    // Nearly all: a passing note or two outside the scale are allowed.
    constexpr double InScale = 0.85;
    constexpr int MajorScale[] = {0, 2, 4, 5, 7, 9, 11};
    std::array<long, PitchClasses> struck{};
    long total = 0;
    for (std::size_t nr = 0; nr < FParts.size(); ++nr) {
        const TPart *part = FParts[nr];
        if (!part || FTracks.Entry(int(nr)).Channel == SMFReaderMetaDrumChannel)
            continue;
        for (int i = 0; i < part->Notes->Count(); ++i)
            for (const TMidiMsg &m : part->Notes->Items(i)->Messages)
                if ((m.Status & StatusKind) == NoteOnStatus && m.Data2 > 0) {
                    ++struck[std::size_t(m.Data1 % PitchClasses)];
                    ++total;
                }
    }
    const auto held = [&](int fifths) {
        const int tonic = ((fifths * 7) % PitchClasses + PitchClasses) % PitchClasses;
        long count = 0;
        for (const int degree : MajorScale)
            count += struck[std::size_t((tonic + degree) % PitchClasses)];
        return count;
    };
    int best = 0;
    long bestCount = held(0);
    // Fewer accidentals first: among keys holding as many, the simpler.
    for (int n = 1; n <= MostFifths; ++n)
        for (const int fifths : {-n, n})
            if (const long count = held(fifths); count > bestCount) {
                best = fifths;
                bestCount = count;
            }
    return total > 0 && double(bestCount) >= InScale * double(total) ? best : 0;
}

void TSMFReader::PlacePendingKeys()
{
    if (FPendingKeys.empty()) {
        // Music in a flat key whose file names no key is written in it,
        // with the key's signature, not with sharps of C major.
        if (const int fifths = KeyImpliedByNotes(); fifths != 0)
            FSong.TuneList->SetSongKey(KeyFromAccidentals(uint8_t(int8_t(fifths))));
        return;
    }
    // A key in the first bar is the song's key.  (A whole note is no bar in
    // other meters: in 6/8 a key change at bar 2 lies before it, and would
    // come back from the song's own export as the song's key.)
    constexpr int32_t SongKeyBar = 1, SecondBar = 2;
    const TTaktArtListe &meters = *FSong.TaktArtList;
    // One key a bar.  Where tracks disagree the music's key stands: a key
    // of a track that plays melodic notes is not overruled by one of a
    // track without notes (a conductor track), nor that by one of a drum
    // track, which programs often leave at C major.  Among equals the later
    // one read stands.
    enum TKeySource { DrumChunk, SilentChunk, MelodicChunk };
    struct TChosenKey {
        uint8_t Key;
        TKeySource Source;
        int32_t Tick; // the earliest of the key in its bar
    };
    const auto sourceOf = [this](int chunkTrack) {
        if (ChunkPlaysNotes(chunkTrack, true))
            return MelodicChunk;
        return ChunkPlaysNotes(chunkTrack, false) ? DrumChunk : SilentChunk;
    };
    std::map<int32_t, TChosenKey> chosen;
    for (const TPendingKey &pending : FPendingKeys) {
        // A key change on a track after its music has ended speaks of no
        // note: the tracks that still play keep their key.
        if (pending.Tick > 0 && ChunkPlaysNotes(pending.ChunkTrack, true) &&
            !ChunkStrikesFrom(pending.ChunkTrack, pending.Tick))
            continue;
        int32_t bar = SongKeyBar;
        if (pending.Tick >= meters.BarToTick(SecondBar))
            meters.RoundTickToGrid(pending.Tick, true, bar);
        const TChosenKey key{pending.Key, sourceOf(pending.ChunkTrack), pending.Tick};
        const auto [at, fresh] = chosen.try_emplace(bar, key);
        if (fresh)
            continue;
        TChosenKey &standing = at->second;
        if (key.Key == standing.Key) {
            standing.Source = std::max(standing.Source, key.Source);
            standing.Tick = std::min(standing.Tick, key.Tick);
        } else if (key.Source >= standing.Source) {
            standing = key;
        }
    }
    // The song key keeps its tick in the first bar (a file may put it
    // after a beat of set-up messages), for the export to put it there.
    for (const auto &[bar, key] : chosen)
        if (bar == SongKeyBar)
            FSong.TuneList->SetSongKey(key.Key, key.Tick);
        else
            FSong.TuneList->SetKeyAtBar(bar, meters.BarToTick(bar), key.Key);
    FPendingKeys.clear();
}

void TSMFReader::ReadSequencerSpecific(const uint8_t *body, std::size_t length)
{
    if (length <= 3)
        return;
    if (body[0] == XFMaker0 && body[1] == XFMaker1) {
        if (!FOptions.Chords)
            return;
        if (body[2] == XFChordEvent && length - XFHeadSize < XFChordSize)
            ReadTextEvent(body + XFHeadSize, length - XFHeadSize); // too short for a chord: its bytes as text
        else if (body[2] == XFChordEvent)
            FSong.ChordList->AddText(FTick, 0, false, XFChordToChordText(TBytes(body + XFHeadSize, body + length)));
        else
            AddMeta(body, length, MetaSequencer);
        return;
    }
    if (FOptions.MetaEvents)
        AddMeta(body, length, MetaSequencer);
}

std::size_t TSMFReader::ReadSysexEvent(uint8_t status)
{
    const std::size_t start = FPos;
    TPart *part = FFormat == 1 ? SelectPartForChannel(SMFUnset) : nullptr;
    const uint32_t length = ReadVarLen(TSMFText::SysexLength);
    if (length >= MaxBlockSize)
        Fail(SMFText(TSMFText::SysexTooLong, {std::to_string(length), ChunkName()}));
    NeedBytes(length);
    const uint8_t *body = FData + FPos;
    FPos += length;
    const bool closed = length > 0 && body[length - 1] == SysexEnd;
    if (status == SMFReaderMetaSysexPacketStatus && FPackets.Open) {
        if (FPackets.Bytes.size() + length >= MaxBlockSize)
            FailInChunk(TSMFText::SysexPacketsTooLong);
        FPackets.Bytes.insert(FPackets.Bytes.end(), body, body + length);
        if (closed)
            CloseSysexPackets();
        return FPos - start;
    }
    // A message left open ends where the next one starts.
    CloseSysexPackets();
    TSysexCounterColl *list = nullptr;
    if (FOptions.Sysex)
        list = FFormat == 1 ? (part ? part->Sysex.get() : nullptr) : FSong.SysExColl.get();
    if (status == SMFReaderMetaSysexPacketStatus) {
        // Outside a message an F7 packet holds any bytes to be sent as they
        // are: a whole message, kept, or system messages, which a file has
        // no use for.
        if (length > 0 && body[0] == SMFReaderMetaSysexStatus)
            StoreSysex(list, FTick, body + 1, length - 1);
        else
            ++FSkippedEscapes;
        return FPos - start;
    }
    if (!closed && length > 0) {
        FPackets = {true, FTick, list, TBytes(body, body + length)};
        return FPos - start;
    }
    StoreSysex(list, FTick, body, length);
    return FPos - start;
}

void TSMFReader::StoreSysex(TSysexCounterColl *list, int32_t tick, const uint8_t *bytes, std::size_t length)
{
    if (list)
        list->InsertAt(tick, TSysexMsg::CreateWithF0(bytes, length), false);
}

void TSMFReader::CloseSysexPackets()
{
    if (!FPackets.Open)
        return;
    // A message whose last packet never came is kept as far as it came.
    FPackets.Open = false;
    StoreSysex(FPackets.List, FPackets.Tick, FPackets.Bytes.data(), FPackets.Bytes.size());
    FPackets.Bytes.clear();
}

// ---- the style chunk

void TSMFReader::ReadCASMChunk(uint32_t length)
{
    if (length > FSize - FPos)
        Fail(SMFText(TSMFText::CasmPastEnd));
    const uint8_t *data = FData + FPos;
    FPos += length;
    FSong.StyleExport = true;
    auto list = std::make_unique<TCASM_CtabList>();
    list->Kind = 127;
    Log("-------------------");
    Log("CASM (Size=" + std::to_string(length) + ")");
    std::string sections;
    int pending = 0;
    std::size_t pos = 0;
    while (length - pos >= 8) {
        const uint8_t *head = data + pos;
        const uint32_t size = uint32_t(head[4]) << 24 | uint32_t(head[5]) << 16 | uint32_t(head[6]) << 8 | head[7];
        const std::string n = std::to_string(size);
        pos += 8;
        StopWhenCancelled();
        const int kind = ClassifyStyleChunk(head);
        if (kind == 2 || kind == 7) {
            if (kind == 2 && size > length - pos)
                TellReplaced(SMFText(TSMFText::CsegPastCasm, {n}));
            Log(kind == 2 ? "  -------------------" : "-------------------");
            Log(kind == 2 ? "  CSEG (Size=" + n + ")" : "OTSc (Size=" + n + ")");
            continue;
        }
        if (kind == 1 || kind == 0) {
            if (kind == 0) {
                Log("Error NoCASMType !!");
            } else {
                Log("-------------------");
                Log("CASM (Size=" + n + ")");
                Log("  LastByte  : " + std::to_string(length));
            }
            pos = size > length - pos ? length : pos + size;
            continue;
        }
        if (size > length - pos)
            Fail(SMFText(TSMFText::CasmDamaged));
        const uint8_t *body = data + pos;
        pos += size;
        switch (kind) {
        case 3:
            AssignCtabSections(*list, pending, sections);
            pending = list->Count();
            sections = BodyText(body, size);
            Log("    -Cdec(Size=" + n + ")");
            Log("      StyleParts: " + sections);
            break;
        case 4:
        case 5:
            Log("     -Ctab(Size=" + n + ")");
            list->AddRead(ReadCtabEntry(body, size, kind == 5));
            break;
        case 6: Log("  -Cntt (Size=" + n + ")"); break;
        case 8:
            Log("MDBc-------------");
            Log("Size    : " + n);
            break;
        default: Log("  MTrk (Size=" + n + ")"); break;
        }
    }
    AssignCtabSections(*list, pending, sections);
    FSong.StyleSection = TOwnedObject::Own(std::move(list));
}

std::unique_ptr<TCtab_Data> TSMFReader::ReadCtabEntry(const uint8_t *body, std::size_t size, bool ctb2)
{
    return ParseCtabBody(body, size, ctb2);
}

void TSMFReader::AssignCtabSections(TCASM_CtabList &list, int firstPending, const std::string &sections)
{
    const int end = list.Count();
    if (firstPending >= end || sections.empty())
        return;
    int taken = 0;
    std::size_t start = 0;
    while (taken < MaxSectionNames) {
        const std::size_t comma = sections.find(',', start);
        const int index = StyleSectionIndex(sections.substr(start, comma == std::string::npos ? comma : comma - start));
        if (index >= StyleSectionCount)
            break;
        for (int i = firstPending; i < end; ++i) {
            if (taken == 0) {
                list.Items(i)->SectionIndex = uint8_t(index);
            } else {
                auto copy = TCtab_Data::CreateCopy(*list.Items(i));
                copy->SectionIndex = uint8_t(index);
                list.AddRead(std::move(copy));
            }
        }
        ++taken;
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
}

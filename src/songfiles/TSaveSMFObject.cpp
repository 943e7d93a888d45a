#include "songfiles/TSaveSMFObject.h"

#include "base/AnsiText.h"
#include "base/CheckedMath.h"
#include "base/QorErrors.h"
#include "devices/TInstrLib.h"
#include "scorelayout/ChordNames.h"
#include "song/CasmData.h"
#include "song/TTapeSong.h"
#include "songfiles/SMFTexts.h"
#include "songfiles/SMFMetaTypes.h"
#include "songfiles/SongTrackSettings.h"

#include <algorithm>

namespace {

constexpr uint8_t MetaText = 0x01;
constexpr uint8_t MetaTrackName = 0x03;
constexpr uint8_t MetaSequencerSpecific = 0x7F;
constexpr uint8_t ControlChange = 0xB0;
constexpr uint8_t CtrlBankMsb = 0;
constexpr uint8_t CtrlBankLsb = 32;
constexpr uint8_t CtrlVolume = 7;
constexpr uint8_t CtrlResetAll = 121;
constexpr uint32_t VarLenLimit = 1u << 28;
constexpr std::size_t ProgressStep = 100;

constexpr int ListCtrls = 0;
constexpr int ListNotes = 1;
constexpr int ListSysex = 2;
constexpr int ListMeta = 3;

void PutBE32(TWriter &out, uint32_t v)
{
    const uint8_t b[4] = {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)};
    out.WriteRaw(b, 4);
}

void PutBE16(TWriter &out, uint16_t v)
{
    const uint8_t b[2] = {uint8_t(v >> 8), uint8_t(v)};
    out.WriteRaw(b, 2);
}

// The exponent of a power-of-two denominator (4 gives 2).  Denominators
// that are no power of two cannot be told in a MIDI file; they keep the
// exponent of the power below them.
uint8_t DenominatorPower(uint8_t denominator)
{
    uint8_t p = 0;
    while (denominator > 1) {
        denominator >>= 1;
        ++p;
    }
    return p;
}

bool StartsWithDot(const std::string &text) { return !text.empty() && text.front() == '.'; }

// A lyric that is a line break of the lyrics: its text starts with a
// carriage return.
constexpr uint8_t LineBreakChar = 0x0D;
bool IsLyricLineBreak(const std::string &text) { return !text.empty() && uint8_t(text.front()) == LineBreakChar; }
// A syllable that ends its line itself, as files from other programs have
// them ("town\r").
bool EndsLyricLine(const std::string &text) { return !text.empty() && (text.back() == '\r' || text.back() == '\n'); }

// Tick of a list entry of a part; part ticks count from the part start.
int32_t AbsoluteTick(const TPart &part, int32_t listTick) { return CheckedAdd(part.PartStart, listTick); }

int ListCount(const TPart &part, int list)
{
    switch (list) {
    case ListCtrls: return part.Ctrls->Count();
    case ListNotes: return part.Notes->Count();
    case ListSysex: return part.Sysex->Count();
    default: return part.Meta->Count();
    }
}

int32_t ListTick(const TPart &part, int list, int index)
{
    switch (list) {
    case ListCtrls: return part.Ctrls->Items(index)->Tick;
    case ListNotes: return part.Notes->Items(index)->Tick;
    case ListSysex: return part.Sysex->Items(index)->Tick;
    default: return part.Meta->Items(index)->Tick;
    }
}

// Room for the file, so a large song is not copied while it grows.
std::size_t EstimateSize(const TTapeSong &song, const std::vector<TTrackHeader *> &tracks)
{
    std::size_t bytes = 256 + 16 * std::size_t(song.KaraokeList->Count() + song.ChordList->Count());
    for (const TTrackHeader *t : tracks)
        for (const auto &p : *t->PartList) {
            for (const TMidiCounter &c : *p->Notes)
                bytes += 4 * std::size_t(c.Messages.Count()) + 1;
            for (const TMidiCounter &c : *p->Ctrls)
                bytes += 4 * std::size_t(c.Messages.Count()) + 1;
            for (const auto &s : *p->Sysex)
                bytes += s->Msg.Bytes.size() + 6;
            for (const auto &m : *p->Meta)
                bytes += m->Data.size() + 8;
        }
    return bytes;
}

} // namespace

std::size_t EncodeSMFVarLen(uint32_t value, uint8_t out[4])
{
    if (value >= VarLenLimit)
        throw ERangeError(SMFText(TSMFText::ValueTooLarge, {std::to_string(value)}));
    uint8_t reversed[4];
    std::size_t n = 0;
    do {
        reversed[n++] = uint8_t(value & 0x7F);
        value >>= 7;
    } while (value != 0);
    for (std::size_t i = 0; i < n; ++i)
        out[i] = uint8_t(reversed[n - 1 - i] | (i + 1 < n ? 0x80 : 0));
    return n;
}

// ---------------------------------------------------------------- cursors

// The next item of each conductor stream; Never when a stream is exhausted
// or switched off.
struct TSaveSMFObject::TConductor {
    int Lyric = 0, Chord = 0, Meta = 0, Key = 0, Meter = 0, Tempo = 0;
    int32_t LyricTick = Never, ChordTick = Never, MetaTick = Never;
    int32_t KeyTick = Never, MeterTick = Never, TempoTick = Never;

    int32_t Next() const { return std::min({LyricTick, ChordTick, MetaTick, KeyTick, MeterTick, TempoTick}); }
};

// A track's place in its parts: the part and, per list, the next entry.
struct TSaveSMFObject::TTrackCursor {
    TTrackHeader *Track = nullptr;
    int PartIndex = -1;
    std::array<int, 4> Index{0, 0, 0, 0};
    // The absolute tick of each list's next entry, Never when it has none.
    std::array<int32_t, 4> Tick{Never, Never, Never, Never};
    int32_t NextTick = Never;
    // Note-offs held back a tick, to go out just before the next note-on
    // of their key (see WriteNotesAt).
    struct THeldOff {
        uint8_t Status, Key, Velocity;
    };
    std::vector<THeldOff> HeldOffs;

    const TPart &Part() const { return *Track->PartList->Items(PartIndex); }
    void Load(int list)
    {
        const TPart &p = Part();
        Tick[list] = Index[list] < ListCount(p, list) ? AbsoluteTick(p, ListTick(p, list, Index[list])) : Never;
    }
    void Advance(int list)
    {
        ++Index[list];
        Load(list);
    }
    // The smallest next tick, moving on to the next part when this one is done.
    void Settle()
    {
        NextTick = *std::min_element(Tick.begin(), Tick.end());
        while (NextTick == Never && PartIndex + 1 < Track->PartList->Count()) {
            ++PartIndex;
            Index = {0, 0, 0, 0};
            for (int k = 0; k < 4; ++k)
                Load(k);
            NextTick = *std::min_element(Tick.begin(), Tick.end());
        }
    }
    bool At(int list, int32_t tick) const { return Tick[list] == tick; }
};

// ---------------------------------------------------------------- object

TSaveSMFObject::TSaveSMFObject() : FLibrary(DeviceLibrary()) {}

TSaveSMFObject::~TSaveSMFObject() = default;

bool TSaveSMFObject::IsExportedTrack(const TTrackHeader &track)
{
    constexpr uint8_t leftOut = NTC_None | NTC_Hide | NTC_DeleteTrack;
    return (track.Condition & leftOut) == 0 && !track.PartList->Empty();
}

std::vector<TTrackHeader *> TSaveSMFObject::CollectExportedTracks() const
{
    std::vector<TTrackHeader *> tracks;
    if (!FSong)
        return tracks;
    for (int nr = 1; nr <= TrackSlotCount; ++nr) {
        TTrackHeader *t = FSong->Track(nr);
        if (t && IsExportedTrack(*t))
            tracks.push_back(t);
    }
    return tracks;
}

std::size_t TSaveSMFObject::SaveToFile(const std::string &fileName, int format, bool withStyleChunk)
{
    if (!FSong)
        return 0;
    const TBytes data = BuildFile(format, withStyleChunk);
    WriteFileAtomically(fileName, data);
    return data.size();
}

TBytes TSaveSMFObject::BuildFile(int format, bool withStyleChunk)
{
    if (!FSong)
        return {};
    FFormat = format == 0 ? 0 : 1;
    FOut = TWriter();
    FLastShown = 0;
    FTracks = CollectExportedTracks();
    FOut.Reserve(EstimateSize(*FSong, FTracks));
    if (OnTrackCount)
        OnTrackCount(int(FTracks.size()));

    WriteHeader(FFormat);
    const int chunks = FFormat == 1 ? int(FTracks.size()) + 1 : 1;
    for (int i = 0; i < chunks; ++i)
        WriteTrackChunk(i);
    if (withStyleChunk)
        WriteCASMChunk();
    if (OnBytes && FOut.Position() != FLastShown)
        OnBytes(FOut.Position());
    return FOut.TakeData();
}

void TSaveSMFObject::Counted()
{
    if (OnBytes && FOut.Position() - FLastShown > ProgressStep) {
        FLastShown = FOut.Position();
        OnBytes(FLastShown);
    }
}

void TSaveSMFObject::WriteHeader(int format)
{
    FOut.WriteRaw("MThd", 4);
    PutBE32(FOut, 6);
    PutBE16(FOut, uint16_t(format));
    PutBE16(FOut, uint16_t(format == 1 ? FTracks.size() + 1 : 1));
    PutBE16(FOut, CheckedCast<uint16_t>(FSong->ppQTickerRes));
}

void TSaveSMFObject::BeginChunk()
{
    FOut.WriteRaw("MTrk", 4);
    FChunkStart = FOut.Position();
    PutBE32(FOut, 0);
    FLastTick = 0;
    FLineLength = 0;
}

void TSaveSMFObject::EndChunk()
{
    static constexpr uint8_t endOfTrack[4] = {0x00, 0xFF, smf_meta::EndOfTrack, 0x00};
    FOut.WriteRaw(endOfTrack, 4);
    const uint32_t length = CheckedCast<uint32_t>(FOut.Position() - FChunkStart - 4);
    // The writer patches little-endian; chunk lengths are big-endian.
    FOut.PatchUInt32(FChunkStart, __builtin_bswap32(length));
    Counted();
}

// ---------------------------------------------------------------- events

std::size_t TSaveSMFObject::DeltaBytes(int32_t tick, uint8_t out[4])
{
    uint32_t delta = 0;
    if (tick >= FLastTick) {
        delta = uint32_t(int64_t(tick) - FLastTick);
        FLastTick = tick;
    }
    return EncodeSMFVarLen(delta, out);
}

void TSaveSMFObject::WriteDelta(int32_t tick)
{
    uint8_t v[4];
    FOut.WriteRaw(v, DeltaBytes(tick, v));
}

// Delta and message go out in one block: most of a file is short messages.
void TSaveSMFObject::WriteShort(int32_t tick, uint8_t status, uint8_t data1, uint8_t data2)
{
    uint8_t b[7];
    const std::size_t n = DeltaBytes(tick, b);
    b[n] = status;
    b[n + 1] = data1 & 0x7F;
    b[n + 2] = data2 & 0x7F;
    FOut.WriteRaw(b, n + 3);
    Counted();
}

void TSaveSMFObject::WriteShort(int32_t tick, uint8_t status, uint8_t data1)
{
    uint8_t b[6];
    const std::size_t n = DeltaBytes(tick, b);
    b[n] = status;
    b[n + 1] = data1 & 0x7F;
    FOut.WriteRaw(b, n + 2);
    Counted();
}

void TSaveSMFObject::WriteMeta(int32_t tick, uint8_t type, const uint8_t *data, std::size_t length)
{
    uint8_t v[4];
    const std::size_t n = EncodeSMFVarLen(CheckedCast<uint32_t>(length), v);
    WriteDelta(tick);
    const uint8_t head[2] = {0xFF, type};
    FOut.WriteRaw(head, 2);
    FOut.WriteRaw(v, n);
    FOut.WriteRaw(data, length);
    Counted();
}

bool TSaveSMFObject::WriteMetaText(int32_t tick, uint8_t type, const std::string &utf8)
{
    const std::string ansi = Utf8ToAnsi(utf8);
    if (type == MetaText && StartsWithDot(ansi))
        return false;
    WriteMeta(tick, type, reinterpret_cast<const uint8_t *>(ansi.data()), ansi.size());
    return true;
}

bool TSaveSMFObject::WriteStoredMeta(int32_t tick, const TMetaStrCounter &m)
{
    // An end-of-track in a list would cut the chunk short for every reader.
    if (m.MetaType == smf_meta::EndOfTrack || (m.MetaType == MetaText && !m.Data.empty() && m.Data.front() == '.'))
        return false;
    WriteMeta(tick, m.MetaType, m.Data.data(), m.Data.size());
    return true;
}

void TSaveSMFObject::WriteSysex(int32_t tick, const uint8_t *bytes, std::size_t length)
{
    if (length > 0 && bytes[0] == 0xF0) {
        ++bytes;
        --length;
    }
    uint8_t v[4];
    const std::size_t n = EncodeSMFVarLen(CheckedCast<uint32_t>(length), v);
    WriteDelta(tick);
    FOut.WriteByte(0xF0);
    FOut.WriteRaw(v, n);
    FOut.WriteRaw(bytes, length);
    Counted();
}

// ---------------------------------------------------------------- chunks

void TSaveSMFObject::WriteTrackChunk(int index)
{
    BeginChunk();
    if (index > 0) {
        TTrackCursor cursor;
        cursor.Track = FTracks[std::size_t(index - 1)];
        cursor.Settle();
        WriteStartEvents(cursor, SaveTrackNames);
        for (; cursor.NextTick != Never; cursor.Settle())
            WriteTrackEventsAt(cursor, cursor.NextTick);
        EndChunk();
        if (OnTrackWritten)
            OnTrackWritten(cursor.Track->TrackNr);
        return;
    }

    FConductor = std::make_unique<TConductor>();
    TConductor &c = *FConductor;
    const TTapeSong &s = *FSong;
    if (SaveLyrics && !s.KaraokeList->Empty())
        c.LyricTick = s.KaraokeList->Items(0)->Tick;
    if (SaveChords && !s.ChordList->Empty())
        c.ChordTick = s.ChordList->Items(0)->Tick;
    if (SaveMetaEvents && !s.MetaEvents->Empty())
        c.MetaTick = s.MetaEvents->Items(0)->Tick;
    // The song key goes out where a MIDI file had it in the first bar;
    // should the bar have shrunk below that tick since, at the bar's start.
    if (!s.TuneList->Empty()) {
        const int32_t songKeyTick = s.TuneList->Items(0)->Tick;
        constexpr int32_t SecondBar = 2;
        c.KeyTick = songKeyTick < s.TaktArtList->BarToTick(SecondBar) ? songKeyTick : 0;
    }
    if (!s.TaktArtList->Empty())
        c.MeterTick = s.TaktArtList->Items(0)->beginC;
    if (!s.GlobalCtrlColl->Empty())
        c.TempoTick = s.GlobalCtrlColl->Items(0)->Tick;
    WriteTick0Tempo();

    if (FFormat == 1) {
        for (int32_t t = c.Next(); t != Never; t = c.Next())
            WriteConductorAt(t);
        EndChunk();
        return;
    }

    FCursors.assign(FTracks.size(), TTrackCursor{});
    for (std::size_t i = 0; i < FTracks.size(); ++i) {
        FCursors[i].Track = FTracks[i];
        FCursors[i].Settle();
    }
    // One stream for all tracks: the system-exclusive messages of every
    // track lead the inserted start events and the channel messages of
    // every track at their tick.
    for (TTrackCursor &cur : FCursors)
        WriteLeadingSysex(cur);
    for (TTrackCursor &cur : FCursors)
        WriteStartEvents(cur, false);
    for (;;) {
        int32_t t = c.Next();
        for (const TTrackCursor &cur : FCursors)
            t = std::min(t, cur.NextTick);
        if (t == Never)
            break;
        WriteConductorAt(t);
        for (TTrackCursor &cur : FCursors)
            if (cur.NextTick == t)
                WriteSysexAt(cur, t);
        for (TTrackCursor &cur : FCursors)
            if (cur.NextTick == t) {
                WriteTrackEventsAt(cur, t);
                cur.Settle();
            }
    }
    EndChunk();
    FCursors.clear();
    if (OnTrackWritten)
        for (const TTrackHeader *t : FTracks)
            OnTrackWritten(t->TrackNr);
}

void TSaveSMFObject::WriteCASMChunk()
{
    const auto *entries = FSong->StyleSection.Get<TCASM_CtabList>();
    if (!entries || entries->Empty())
        return;
    const TBytes chunk = BuildCasmChunk(*entries);
    FOut.WriteBytes(chunk);
    Counted();
}

// ---------------------------------------------------------------- conductor

void TSaveSMFObject::WriteTick0Tempo()
{
    // The tempo at tick 0 leads that tick's conductor events, whether the
    // tempo map holds it or the song's own tempo stands in for it: a file
    // read back and written again keeps its order.
    if (FConductor->TempoTick == 0) {
        WriteNextTempo(0);
        return;
    }
    const int32_t tempo = FSong->TempoAtTick(0);
    if (tempo < 1)
        return;
    const int32_t micro = RoundHalfEven(60000000.0 / tempo);
    const uint8_t b[3] = {uint8_t(micro >> 16), uint8_t(micro >> 8), uint8_t(micro)};
    WriteMeta(0, smf_meta::Tempo, b, 3);
}

void TSaveSMFObject::WriteLyric(int32_t tick, const std::string &text)
{
    // The song's own line breaks stand where the song has them: a line
    // break lyric starts a new line, and no second break goes before it.
    const bool lineBreak = IsLyricLineBreak(text);
    if (LyricLineBreaks && FLineLength > LyricLineLength && !lineBreak) {
        WriteMeta(tick, smf_meta::Lyric, &LineBreakChar, 1);
        FLineLength = 0;
    }
    const std::string ansi = Utf8ToAnsi(FormatLyricSyllable(text, Hyphen));
    WriteMeta(tick, smf_meta::Lyric, reinterpret_cast<const uint8_t *>(ansi.data()), ansi.size());
    FLineLength = lineBreak || EndsLyricLine(text) ? 0 : FLineLength + int(ansi.size());
}

bool TSaveSMFObject::WriteChord(int32_t tick, const std::string &stored)
{
    const std::string text = stored.empty() ? std::string(" ") : StripChordVariantSuffix(stored);
    if (ChordEventKind == 1) {
        const TBytes body = ChordTextToXFChord(text, ChordGermanNames);
        if (!body.empty()) {
            WriteMeta(tick, MetaSequencerSpecific, body.data(), body.size());
            return true;
        }
    }
    return !text.empty() && WriteMetaText(tick, MetaText, text);
}

void TSaveSMFObject::WriteConductorAt(int32_t tick)
{
    TConductor &c = *FConductor;
    const TTapeSong &s = *FSong;
    auto advance = [](int &index, int count, int32_t &next, auto tickOf) {
        ++index;
        next = index < count ? tickOf(index) : Never;
    };
    for (bool any = true; any;) {
        any = false;
        if (c.LyricTick == tick) {
            const std::string &text = s.KaraokeList->Items(c.Lyric)->Text;
            WriteLyric(tick, text);
            advance(c.Lyric, s.KaraokeList->Count(), c.LyricTick, [&](int i) { return s.KaraokeList->Items(i)->Tick; });
            // The last line ends with a break, unless the song ends it so.
            if (c.LyricTick == Never && LyricLineBreaks && !IsLyricLineBreak(text) && !EndsLyricLine(text)) {
                WriteMeta(tick, smf_meta::Lyric, &LineBreakChar, 1);
                FLineLength = 0;
            }
            any = true;
        }
        // A text that writes nothing gives its turn to the next one of the
        // tick, so that the events written keep their order in the file
        // whatever was left out.
        for (bool written = false; !written && c.ChordTick == tick; any = true) {
            written = WriteChord(tick, s.ChordList->Items(c.Chord)->Text);
            advance(c.Chord, s.ChordList->Count(), c.ChordTick, [&](int i) { return s.ChordList->Items(i)->Tick; });
        }
        for (bool written = false; !written && c.MetaTick == tick; any = true) {
            written = WriteStoredMeta(tick, *s.MetaEvents->Items(c.Meta));
            advance(c.Meta, s.MetaEvents->Count(), c.MetaTick, [&](int i) { return s.MetaEvents->Items(i)->Tick; });
        }
        if (c.KeyTick == tick) {
            const uint8_t b[2] = {uint8_t(KeyAccidentals(s.TuneList->Items(c.Key)->Tonart)), 0};
            WriteMeta(tick, smf_meta::KeySignature, b, 2);
            advance(c.Key, s.TuneList->Count(), c.KeyTick, [&](int i) { return s.TuneList->Items(i)->Tick; });
            any = true;
        }
        if (c.MeterTick == tick) {
            const TTaktArtFeld &f = *s.TaktArtList->Items(c.Meter);
            const uint8_t b[4] = {f.Numerator, DenominatorPower(f.Denominator), 0x18, 0x08};
            WriteMeta(tick, smf_meta::TimeSignature, b, 4);
            advance(c.Meter, s.TaktArtList->Count(), c.MeterTick,
                    [&](int i) { return s.TaktArtList->Items(i)->beginC; });
            any = true;
        }
        if (c.TempoTick == tick) {
            WriteNextTempo(tick);
            any = true;
        }
    }
}

void TSaveSMFObject::WriteNextTempo(int32_t tick)
{
    TConductor &c = *FConductor;
    const TGlobalCtrlColl &tempi = *FSong->GlobalCtrlColl;
    for (const TMidiMsg &m : tempi.Items(c.Tempo)->Messages) {
        if (m.Status != TGlobalCtrlColl::TempoStatus || m.Flags < 1)
            continue;
        const int32_t micro = RoundHalfEven(60000000.0 / m.Flags);
        const uint8_t b[3] = {uint8_t(micro >> 16), uint8_t(micro >> 8), uint8_t(micro)};
        WriteMeta(tick, smf_meta::Tempo, b, 3);
        break;
    }
    ++c.Tempo;
    c.TempoTick = c.Tempo < tempi.Count() ? tempi.Items(c.Tempo)->Tick : Never;
}

// ---------------------------------------------------------------- tracks

void TSaveSMFObject::WriteStartEvents(TTrackCursor &cursor, bool withName)
{
    const TTrackHeader &track = *cursor.Track;
    if (track.PartList->Empty())
        return;
    const TTaktArtFeld *first = FSong->TaktArtList->Empty() ? nullptr : FSong->TaktArtList->Items(0);
    const int32_t barTicks = first ? CheckedDiv(CheckedMul(FSong->ppQTickerRes * 4, int32_t(first->Numerator)),
                                                int32_t(std::max<uint8_t>(first->Denominator, 1)))
                                   : FSong->ppQTickerRes * 4;
    const TStartEventsInfo info = track.GetStartEventsInfo(FLibrary, 2 * barTicks - 1);
    const uint8_t channel = track.MidiChannel & 0x0F;
    // The name a track got from its chunk leads the chunk again, as the
    // track's name of today; a file of one chunk has no place for it.
    const TMetaStrCounter *stored = TakeStoredName(cursor);
    if (FFormat == 1 && stored && (SaveMetaEvents || withName)) {
        if (track.TrackName.empty())
            WriteStoredMeta(StartTick, *stored);
        else
            WriteMetaText(StartTick, MetaTrackName, track.TrackName);
    } else if (withName && FFormat == 1 && !info.HasTrackName) {
        WriteMetaText(StartTick, MetaTrackName, track.TrackName);
    }
    WriteLeadingSysex(cursor);
    if (InsertReset && !info.HasResetAll)
        WriteShort(StartTick, ControlChange | channel, CtrlResetAll, 0);
    if (track.ExportProgramChanges && !info.HasProgramChange)
        WriteProgramAtStart(track);
    if (track.ExportVelocities && !info.HasVolume)
        WriteShort(StartTick, ControlChange | channel, CtrlVolume,
                   ScaleVolumeByPercent(track.HdrVolume, FSong->MasterDelta, 0));
}

const TMetaStrCounter *TSaveSMFObject::TakeStoredName(TTrackCursor &cursor)
{
    if (cursor.PartIndex != 0 || cursor.Index[ListMeta] != 0)
        return nullptr;
    const TPart &part = cursor.Part();
    if (part.Meta->Empty() || part.Meta->Items(0)->Tick != 0 || part.Meta->Items(0)->MetaType != MetaTrackName)
        return nullptr;
    const TMetaStrCounter *name = part.Meta->Items(0);
    cursor.Advance(ListMeta);
    cursor.Settle();
    return name;
}

void TSaveSMFObject::WriteProgramAtStart(const TTrackHeader &track)
{
    const uint8_t channel = track.MidiChannel & 0x0F;
    uint16_t bank = 0;
    uint8_t program = 0;
    ResolvedInstrument r;
    const int code = FLibrary && track.Instrument ? FLibrary->ResolveInstrDef(*track.Instrument, r) : rrNoDevice;
    if (code == rrInstrument && r.Member) {
        if (const auto *instrument = dynamic_cast<const TInstrument *>(r.Member)) {
            bank = instrument->BankNr;
            program = instrument->PatchNr;
        }
    } else if (code == rrDrumSet && r.Family) {
        const int firstProgram = r.Family->GetFirstProgram();
        const int firstBank = r.Family->GetFirstBank();
        program = firstProgram == 255 ? 0 : uint8_t(firstProgram);
        bank = firstBank == 255 ? 0 : uint16_t(firstBank);
    }
    if (SaveBankSelect) {
        WriteShort(StartTick, ControlChange | channel, CtrlBankMsb, uint8_t((bank >> 7) & 0x7F));
        const TOutDevice *device = FLibrary ? FLibrary->GetDefaultOutDevice() : nullptr;
        const TController *bankCtrl = device ? device->FindControllerByNumber(CtrlBankMsb) : nullptr;
        if (bankCtrl && bankCtrl->CtrlType == ctPair)
            WriteShort(StartTick, ControlChange | channel, CtrlBankLsb, uint8_t(bank & 0x7F));
    }
    WriteShort(StartTick, 0xC0 | channel, program);
}

void TSaveSMFObject::WriteChannelMsg(int32_t tick, uint8_t status, uint8_t data1, uint8_t data2, uint8_t channel)
{
    const uint8_t kind = status & 0xF0;
    switch (kind) {
    case 0x80:
    case 0x90:
        if (!SaveNotes)
            return;
        if (kind == 0x90 && data2 == 0)
            WriteShort(tick, 0x80 | channel, data1, 0);
        else
            WriteShort(tick, kind | channel, data1, data2);
        return;
    case 0xA0: WriteShort(tick, kind | channel, data1, data2); return;
    case 0xC0:
        if (SavePrgChange)
            WriteShort(tick, kind | channel, data1);
        return;
    case 0xD0: WriteShort(tick, kind | channel, data1); return;
    case 0xE0:
        if (SavePitchWheel)
            WriteShort(tick, kind | channel, data1, data2);
        return;
    case 0xB0:
        if (!SaveCtrl)
            return;
        if ((data1 == CtrlBankMsb || data1 == CtrlBankLsb) && !SaveBankSelect)
            return;
        if (data1 == CtrlVolume)
            data2 = ScaleVolumeByPercent(data2 & 0x7F, FSong->MasterDelta, 0);
        WriteShort(tick, kind | channel, data1, data2);
        return;
    default: return; // not a channel message
    }
}

void TSaveSMFObject::WriteLeadingSysex(TTrackCursor &cursor)
{
    if (cursor.NextTick == Never)
        return;
    while (cursor.Tick[ListSysex] <= StartTick)
        WriteSysexAt(cursor, cursor.Tick[ListSysex]);
    cursor.Settle();
}

void TSaveSMFObject::WriteSysexAt(TTrackCursor &cursor, int32_t tick)
{
    const TPart &p = cursor.Part();
    for (; cursor.At(ListSysex, tick); cursor.Advance(ListSysex))
        if (SaveSysex) {
            const TSysexMsg &m = p.Sysex->Items(cursor.Index[ListSysex])->Msg;
            WriteSysex(tick, m.Bytes.data(), std::min<std::size_t>(m.Length, m.Bytes.size()));
        }
}

void TSaveSMFObject::WriteTrackEventsAt(TTrackCursor &cursor, int32_t tick)
{
    const TPart &p = cursor.Part();
    const uint8_t channel = cursor.Track->MidiChannel & 0x0F;
    // A reset or setup message goes out before the channel messages of its
    // tick, which it would otherwise undo.
    WriteSysexAt(cursor, tick);
    if (cursor.At(ListCtrls, tick)) {
        for (const TMidiMsg &m : p.Ctrls->Items(cursor.Index[ListCtrls])->Messages)
            WriteChannelMsg(tick, m.Status, m.Data1, m.Data2, channel);
        cursor.Advance(ListCtrls);
    }
    if (cursor.At(ListNotes, tick)) {
        WriteNotesAt(cursor, tick, channel);
        cursor.Advance(ListNotes);
    }
    for (; cursor.At(ListMeta, tick); cursor.Advance(ListMeta)) {
        const TMetaStrCounter &meta = *p.Meta->Items(cursor.Index[ListMeta]);
        // A file of one chunk has no place for the names of its tracks.
        if (SaveMetaEvents && !(FFormat == 0 && meta.MetaType == MetaTrackName))
            WriteStoredMeta(tick, meta);
    }
}

namespace {

// The entry holds a note-on of the key.
bool StrikesKey(const TMidiCounter *entry, uint8_t key)
{
    if (entry)
        for (const TMidiMsg &m : entry->Messages)
            if (m.Data1 == key && (m.Status & 0xF0) == 0x90 && m.Data2 != 0)
                return true;
    return false;
}

// The list's entry at the index when it stands at the tick, else none.
const TMidiCounter *EntryAt(const TNoteCounterColl &notes, int index, int32_t tick)
{
    if (index < 0 || index >= notes.Count())
        return nullptr;
    const TMidiCounter *entry = notes.Items(index);
    return entry->Tick == tick ? entry : nullptr;
}

} // namespace

void TSaveSMFObject::WriteNotesAt(TTrackCursor &cursor, int32_t tick, uint8_t channel)
{
    // A song holds one event of a key per tick, so a note ended by the next
    // strike of its key on that strike's tick was read with its note-off a
    // tick early.  Such a note-off, still a tick before the next note-on of
    // its key, goes out at that note-on's tick and before it: the note keeps
    // its length in the file, and a player still hears the key struck
    // again.  A note-off the file itself had a tick before the strike stays.
    for (const TTrackCursor::THeldOff &off : cursor.HeldOffs)
        WriteChannelMsg(tick, off.Status, off.Key, off.Velocity, channel);
    cursor.HeldOffs.clear();
    const TPart &part = cursor.Part();
    const TNoteCounterColl &notes = *part.Notes;
    const int index = cursor.Index[ListNotes];
    const TMidiCounter &entry = *notes.Items(index);
    const TMidiCounter *next = part.EarlyNoteOffs.empty() ? nullptr : EntryAt(notes, index + 1, entry.Tick + 1);
    for (const TMidiMsg &m : entry.Messages) {
        const bool off = (m.Status & 0xF0) == 0x80 || ((m.Status & 0xF0) == 0x90 && m.Data2 == 0);
        if (off && StrikesKey(next, m.Data1) && part.HasEarlyNoteOff(entry.Tick, m.Data1))
            cursor.HeldOffs.push_back({m.Status, m.Data1, m.Data2});
        else
            WriteChannelMsg(tick, m.Status, m.Data1, m.Data2, channel);
    }
}

// ---------------------------------------------------------------- defaults

std::size_t SaveSongAsSMFWithDefaults(TTapeSong &song, const std::string &fileName, bool chordGermanNames,
                                      bool withStyleChunk)
{
    TSaveSMFObject writer;
    writer.SetSong(&song);
    writer.InsertReset = false;
    writer.ChordEventKind = 0;
    writer.ChordGermanNames = chordGermanNames;
    return writer.SaveToFile(fileName, 0, withStyleChunk);
}

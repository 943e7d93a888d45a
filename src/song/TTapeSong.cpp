/*
 * Builds, tears down and queries the song document, which owns the 64 track slots and the
 * song-wide event lists. Queries walk tracks, then parts, then tick groups of notes; tempo and bar
 * questions go to the global controller list and the meter map instead. Before a start,
 * PreparePlayRecord gathers the requested ranges and plain pointers to the song's lists in
 * ViewBlock, so the song must outlive any reader of that record. The constructor and ApplyNotenMin
 * also write to the tick resolution object that the whole program shares, so their effect reaches
 * beyond this one song.
 */
#include "song/TTapeSong.h"

#include "song/TTickerResolution.h"

#include <algorithm>
#include <cctype>

namespace {

bool ContainsNoCase(const std::string &text, std::string_view what)
{
    auto it = std::search(text.begin(), text.end(), what.begin(), what.end(), [](char a, char b) {
        // The casts are needed because std::tolower is undefined for negative values, which a
        // plain char above 127 can have.
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    });
    return it != text.end();
}

} // namespace

TTapeSong::TTapeSong(const std::string &name)
    : SongName(name)
{
    BeatStyle = 2;
    SongFolder = "C:\\";
    MasterTempo = 120;
    NotenMin = 2;
    NotenIdeal = 1;
    SwingOne = 0;
    SwingType = 0;
    ppQTickerRes = 96;
    // Sets the shared resolution, not a copy held by the song: a resolution set earlier is
    // replaced by 96, and a registered change hook runs.
    TickerResolution().SetResolution(uint16_t(ppQTickerRes));

    BandStruct = std::make_unique<TBandStructCollection>();
    TaktArtList = std::make_unique<TTaktArtListe>(DefaultMeter);
    GlobalCtrlColl = std::make_unique<TGlobalCtrlColl>();
    KaraokeList = std::make_unique<TStrCounterColl>();
    ChordList = std::make_unique<TStrCounterColl>();
    ExtraTexts = std::make_unique<TStrCounterColl>();
    TuneList = std::make_unique<TTonartListe>();
    MetaEvents = std::make_unique<TMetaStrCounterColl>();
    SysExColl = std::make_unique<TSysexCounterColl>();
    ViewBlock = TPlayRecord{};
    Activities = std::make_unique<TActivityList>();
    // Slot numbers start at 1 and array indexes at 0. Every slot gets a header here, which is why
    // the queries below use Track(n) for 1..64 without a null test.
    for (int n = 1; n <= TrackSlotCount; ++n)
        TrackList[size_t(n - 1)] = TTrackHeader::Create(uint8_t(n));
    TrackList[0]->Setup("RECORD", 2, 0, 0, 100, 0, nullptr, true);
    BarCount = DefaultSongBars;
    SelectedParts = std::make_unique<TSelectedPartList>();
    SoloTrack = -1;
    SourceFormat = 4;
    ChordSheetName = name;
    MixerExtraCtrl = 255;
    Undo = std::make_unique<TUndoContainer>(UndoDepthFromSettings());
}

TTapeSong::~TTapeSong()
{
    // Freed in this order: lists first, then the key entries, the activity
    // ring, the tracks with their parts, the chord sheet and the undo steps.
    BandStruct.reset();
    TaktArtList.reset();
    GlobalCtrlColl.reset();
    ArrangeList.Reset();
    SelectedParts.reset();
    ChordSheetScore.Reset();
    KaraokeList.reset();
    ChordList.reset();
    ExtraTexts.reset();
    MetaEvents.reset();
    SysExColl.reset();
    StyleSection.Reset();
    TuneList.reset();
    Activities.reset();
    // After this loop the slots are null, so no query that walks the tracks may run any more.
    for (auto &t : TrackList)
        t.reset();
    ChordSheet.Reset();
    Undo.reset();
    SequencerScore.Reset();
}

TTrackHeader *TTapeSong::Track(int trackNr) const
{
    return ValidTrack(trackNr) ? TrackList[size_t(trackNr - 1)].get() : nullptr;
}

// Takes the largest PartEnd of all tracks; PartEnd is itself the last tick of a part, not the one
// after it.
int32_t TTapeSong::GetSongEnd() const
{
    int32_t end = NoSongEnd;
    bool any = false;
    for (const auto &t : TrackList)
        for (const auto &p : *t->PartList) {
            // The flag lets the first part replace NoSongEnd. That start value is so large that a
            // comparison alone would keep it and hide the real end.
            if (!any || p->PartEnd > end)
                end = p->PartEnd;
            any = true;
        }
    return any ? end : NoSongEnd;
}

int32_t TTapeSong::GetBarCount() const
{
    const int32_t end = GetSongEnd();
    int32_t bars = BarCount;
    if (end != NoSongEnd) {
        int32_t bar = 0;
        TaktArtList->RoundTickToGrid(end, false, bar);
        // BarCount is a lower bound and MaxSongBars the upper one: with BarCount 820, an end in
        // bar 900 gives 900, an end in bar 10 gives 820.
        bars = std::max(bar, BarCount);
    }
    return std::min(bars, MaxSongBars);
}

int32_t TTapeSong::TempoAtTick(int32_t tick) const
{
    int32_t at = 0;
    TMidiMsg *m = nullptr;
    // Looks back from the tick for the tempo event in force; its tempo is kept in Flags. Before
    // the first such event MasterTempo holds.
    if (GlobalCtrlColl->FindMsgBackward(TGlobalCtrlColl::TempoStatus, 0, 0, tick, at, &m) == 1)
        return m->Flags;
    return MasterTempo;
}

int32_t TTapeSong::FirstNoteTick() const
{
    constexpr uint8_t NoteOn = 0x90;
    int64_t first = NoTick;
    for (const auto &t : TrackList)
        for (const auto &p : *t->PartList)
            for (const auto &entry : *p->Notes) {
                // Note ticks are relative to their part: an entry at 96 in a part starting at 384
                // sounds at 480. The sum is formed in 64 bits so that it cannot overflow.
                const int64_t tick = int64_t(p->PartStart) + entry.Tick;
                // Entries are taken to be in rising tick order, so once one is not earlier than
                // the best so far, the rest of the part cannot improve it.
                if (tick >= first)
                    break;
                // A note-on with velocity 0 is a note-off in MIDI and does not count.
                const auto on = [](const TMidiMsg &m) { return (m.Status & 0xF0) == NoteOn && m.Data2 > 0; };
                if (std::any_of(entry.Messages.begin(), entry.Messages.end(), on)) {
                    first = tick;
                    break;
                }
            }
    return int32_t(first);
}

// Changes the tempo event in force at the tick, or MasterTempo when there is none. No event is
// inserted, so the new tempo holds from that event on, which may lie well before the tick.
void TTapeSong::SetTempoAt(int32_t tick, int32_t tempo)
{
    if (!TempoEditEnabled)
        return;
    int32_t at = 0;
    TMidiMsg *m = nullptr;
    if (GlobalCtrlColl->FindMsgBackward(TGlobalCtrlColl::TempoStatus, 0, 0, tick, at, &m) == 1)
        m->Flags = uint16_t(std::clamp<int32_t>(tempo, 0, 0xFFFF));
    else
        MasterTempo = tempo;
}

// Tracks count from 1 but parts from 0; either number out of range gives nullptr.
TPart *TTapeSong::GetPart(int trackNr, int partIndex) const
{
    const TTrackHeader *t = Track(trackNr);
    if (!t || partIndex < 0 || partIndex >= t->PartList->Count())
        return nullptr;
    return t->PartList->Items(partIndex);
}

bool TTapeSong::TrackHasPart(int trackNr, const TPart *part) const
{
    const TTrackHeader *t = Track(trackNr);
    return t && part && t->PartList->IndexOf(part) >= 0;
}

// An invalid track number answers false, the same as an occupied range.
bool TTapeSong::IsTrackRangeFree(int32_t startTick, int32_t endTick, int trackNr) const
{
    const TTrackHeader *t = Track(trackNr);
    return t && t->IsRangeFreeOfParts(startTick, endTick);
}

// The search includes trackNr itself, so to continue after a hit pass the hit plus one. Here -1
// means there is nothing to continue from, whereas 0 starts at track 1.
int TTapeSong::NextSelectedTrack(int trackNr) const
{
    if (trackNr == -1)
        return -1;
    for (int n = std::max(trackNr, 1); n <= TrackSlotCount; ++n)
        if (Track(n)->Selected)
            return n;
    return -1;
}

int TTapeSong::NextUnusedTrack(int trackNr) const
{
    for (int n = std::max(trackNr, 1); n <= TrackSlotCount; ++n)
        if (Track(n)->Condition & NTC_None)
            return n;
    return -1;
}

int TTapeSong::NextTrackFreeInRange(int trackNr, int32_t startTick, int32_t endTick) const
{
    for (int n = std::max(trackNr, 1); n <= TrackSlotCount; ++n) {
        const TTrackHeader *t = Track(n);
        // An unused slot is accepted at once, without looking at its parts.
        if ((t->Condition & NTC_None) || t->IsRangeFreeOfParts(startTick, endTick))
            return n;
    }
    return -1;
}

int TTapeSong::TrackWithPartsOnChannel(int channel) const
{
    for (int n = 1; n <= TrackSlotCount; ++n) {
        const TTrackHeader *t = Track(n);
        if (t->MidiChannel == channel && !t->PartList->Empty())
            return n;
    }
    return -1;
}

TTrackHeader *TTapeSong::FindTrackByChannel(int startTrack, int channel, int &trackNr) const
{
    for (int n = std::max(startTrack, 1); n <= TrackSlotCount; ++n)
        if (Track(n)->MidiChannel == channel) {
            trackNr = n;
            return Track(n);
        }
    // One past the last track, so a loop that goes on from trackNr + 1 finds nothing more and
    // ends.
    trackNr = TrackSlotCount + 1;
    return nullptr;
}

int TTapeSong::FirstFreeChannel() const
{
    std::array<bool, 16> taken{};
    // Starts at 2 because the record track does not occupy a channel; tracks with any condition
    // bit set do not either.
    for (int n = 2; n <= TrackSlotCount; ++n) {
        const TTrackHeader *t = Track(n);
        if (t->Condition == 0)
            taken[t->MidiChannel & 0x0F] = true;
    }
    // Channel 9, counted from 0, is the General MIDI drum channel and is never offered. When all
    // others are taken the answer is 0, which then is not free.
    for (int ch = 0; ch < 16; ++ch)
        if (ch != 9 && !taken[size_t(ch)])
            return ch;
    return 0;
}

TSelectedTracks TTapeSong::CountSelectedTracks() const
{
    TSelectedTracks r;
    for (int n = 1; n <= TrackSlotCount; ++n) {
        const TTrackHeader *t = Track(n);
        if (t->Selected) {
            if (r.Count == 0)
                r.First = n;
            ++r.Count;
            if (t->Condition & NTC_None)
                r.UnusedSlotSelected = true;
        }
        // Counted whether or not the track is selected.
        if (n >= 2 && t->Condition == 0 && t->ShowInMainScore)
            ++r.ShownInScore;
    }
    return r;
}

void TTapeSong::DetectKuveloSong()
{
    KuveloSong = false;
    for (const auto &m : *MetaEvents)
        if (ContainsNoCase(m->GetText(), "Kuvelo")) {
            KuveloSong = true;
            return;
        }
}

// Sets the shared MinNoteTicks, for example 24 ticks for NotenMin 2 at resolution 96. Other values
// leave it as it is. SetResolution overwrites the field, so this has to be called again after it.
void TTapeSong::ApplyNotenMin() const
{
    TTickerResolution &r = TickerResolution();
    switch (NotenMin) {
    case 1: r.MinNoteTicks = r.Eighth; break;
    case 2: r.MinNoteTicks = r.Sixteenth; break;
    case 3: r.MinNoteTicks = r.ThirtySecond; break;
    case 7: r.MinNoteTicks = r.EighthTriplet; break;
    case 8: r.MinNoteTicks = r.SixteenthTriplet; break;
    default: break;
    }
}

// Visits note messages only, not controllers, and skips those without attributes. Being defined
// here, the template can be instantiated only from this source.
template <class F>
void TTapeSong::ForEachNoteAttributes(F &&apply)
{
    for (const auto &t : TrackList)
        for (const auto &p : *t->PartList)
            for (TMidiCounter &c : *p->Notes)
                for (TMidiMsg &m : c.Messages)
                    if (m.Attributes)
                        apply(*m.Attributes);
}

void TTapeSong::RemoveAttributesOfLayoutPart(int32_t part)
{
    ForEachNoteAttributes([part](TAttributeList &a) { a.RemovePart(part); });
    RemoveTextAttributesOfPart(*KaraokeList, part);
    RemoveTextAttributesOfPart(*ChordList, part);
}

void TTapeSong::RenumberAttributesOfLayoutPart(int32_t from, int32_t to)
{
    ForEachNoteAttributes([from, to](TAttributeList &a) { a.RenumberPart(from, to); });
    RenumberTextAttributesPart(*KaraokeList, from, to);
    RenumberTextAttributesPart(*ChordList, from, to);
}

void TTapeSong::ShiftAttributesOfLayoutParts(int32_t offset)
{
    ForEachNoteAttributes([offset](TAttributeList &a) { a.ShiftParts(offset); });
    ShiftTextAttributesPart(*KaraokeList, offset);
    ShiftTextAttributesPart(*ChordList, offset);
}

void TTapeSong::ClearPlayRecord()
{
    ViewBlock = TPlayRecord{};
}

void TTapeSong::PreparePlayRecord(const TPlayRequest &request)
{
    ClearPlayRecord();
    TPlayRecord &r = ViewBlock;
    r.DeviceLibrary = request.Library;
    r.PlayStart = request.StartTick;
    // A negative end means the song end, which is NoSongEnd when there are no parts.
    r.PlayEnd = request.EndTick >= 0 ? request.EndTick : GetSongEnd();
    r.LoopStart = request.LoopStart;
    r.LoopEnd = request.LoopEnd;
    r.LoopMode = request.LoopMode;
    r.FirstTexts = KaraokeList.get();
    r.ThirdTexts = ExtraTexts.get();
    r.Tempos = GlobalCtrlColl.get();
    r.Meters = TaktArtList.get();
    r.TrackCount = TrackSlotCount;
    r.Activities = Activities.get();
    if (request.Recording) {
        // Turns the marked range, whose end is excluded, into an inclusive one: 384 to 768 becomes
        // 384 to 767. Without a mark, recording begins one tick after the play start and stays
        // open.
        r.RecordStart = request.MarkStart >= 0 ? request.MarkStart : request.StartTick + 1;
        r.RecordEnd = request.MarkStart >= 0 && request.MarkEnd >= 0 ? request.MarkEnd - 1 : NoSongEnd;
    } else {
        // The start lies one tick above the end, so the record range is empty.
        r.RecordStart = NoTick;
        r.RecordEnd = NoSongEnd;
    }
    r.Metronome = request.Metronome;
    r.HeldTempo = request.HeldTempo;
    // The record points at this same list, so it starts the run empty.
    Activities->Clear();
}

int32_t TTapeSong::BarStartTick(int32_t barFromOne) const
{
    return TaktArtList->BarToTick(barFromOne);
}

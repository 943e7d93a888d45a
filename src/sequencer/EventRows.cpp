#include "sequencer/EventRows.h"

#include "song/QOR_Midi.h"
#include "song/TMetaStrCounterColl.h"
#include "song/TMidiCounterColl.h"
#include "song/TPart.h"
#include "song/TStrCounterColl.h"
#include "song/TSysexCounterColl.h"
#include "song/TTapeSong.h"
#include "song/TTonartListe.h"

#include <algorithm>
#include <iterator>

namespace {

// Run buffers kept from one build to the next: a refresh then writes into
// memory the process already holds instead of fresh pages.
std::vector<std::vector<TEditObj>>& SpareRuns()
{
    static thread_local std::vector<std::vector<TEditObj>> spare;
    return spare;
}

std::vector<TEditObj> NewRun(std::size_t expected)
{
    std::vector<TEditObj> run;
    if (!SpareRuns().empty()) {
        run = std::move(SpareRuns().back());
        SpareRuns().pop_back();
        run.clear();
    }
    run.reserve(expected);
    return run;
}

constexpr uint8_t NoteOffKind = 0x80;
constexpr uint8_t NoteOnKind = 0x90;

TEditObj PartRow(uint8_t kind, TPart& part, int track, int32_t listTick)
{
    TEditObj row;
    row.Kind = kind;
    row.Tick = part.PartStart + listTick;
    row.Track = track;
    row.Part = &part;
    return row;
}

// A note-on pairs when the next message of its key after its tick is no
// note-on; a note-off stands alone when the last message of its key before
// its tick is a note-off too (or there is none).
std::vector<TEditObj> NoteRun(TPart& part, int track)
{
    TMidiCounterColl& notes = *part.Notes;
    std::vector<TEditObj> run = NewRun(std::size_t(notes.Count()) * 2);
    for (TMidiCounter& entryRef : notes) {
        TMidiCounter* entry = &entryRef;
        for (TMidiMsg& m : entry->Messages) {
            const uint8_t kind = m.EventKind();
            uint8_t rowKind = rkChannel;
            if (kind == NoteOnKind) {
                int32_t at = 0;
                TMidiMsg* next = nullptr;
                const bool found =
                    entry->Tick < INT32_MAX && notes.FindMsgFrom(0, m.Data1, entry->Tick + 1, at, &next) == 1;
                rowKind = found && next->EventKind() != NoteOnKind ? rkNote : rkOpenNote;
            } else if (kind == NoteOffKind) {
                int32_t at = 0;
                TMidiMsg* before = nullptr;
                const bool found =
                    entry->Tick > INT32_MIN && notes.FindMsgBackFrom(0, m.Data1, entry->Tick - 1, at, &before) == 1;
                if (found && before->EventKind() != NoteOffKind)
                    continue;
                rowKind = rkNoteOff;
            }
            TEditObj row = PartRow(rowKind, part, track, entry->Tick);
            row.Msg = TMidiMsgRef(&m);
            run.push_back(std::move(row));
        }
    }
    return run;
}

bool ChannelShown(uint8_t status, const TEventFilters& f)
{
    switch (StatusType(status)) {
    case 0xA0:
    case 0xB0:
    case 0xD0: return f.Ctrl;
    case 0xC0: return f.PrgChg;
    case 0xE0: return f.Pitch;
    default: return true;
    }
}

std::vector<TEditObj> ControllerRun(TPart& part, int track, const TEventFilters& f)
{
    std::vector<TEditObj> run = NewRun(std::size_t(part.Ctrls->Count()) * 2);
    for (TMidiCounter& entryRef : *part.Ctrls)
        for (TMidiMsg& m : entryRef.Messages)
            if (ChannelShown(m.Status, f)) {
                TEditObj row = PartRow(rkChannel, part, track, entryRef.Tick);
                row.Msg = TMidiMsgRef(&m);
                run.push_back(std::move(row));
            }
    return run;
}

template <class TList, class TMake>
std::vector<TEditObj> ListRun(TList* list, TMake make)
{
    std::vector<TEditObj> run = NewRun(list ? std::size_t(list->Count()) : 0);
    if (list)
        for (int i = 0; i < list->Count(); ++i)
            make(run, *list->Items(i));
    // Lists kept in tick order by their owners; a stray one is put in place
    // so the merges stay sound.
    std::stable_sort(run.begin(), run.end(), [](const TEditObj& a, const TEditObj& b) { return a.Tick < b.Tick; });
    return run;
}

struct TRange {
    int32_t From = EndOfSongTick;
    int32_t To = -1;
    bool Holds(int32_t t) const { return t >= From && t <= To; }
};

std::vector<TEditObj> SongTextRun(TStrCounterColl* list, uint8_t kind, const TRange& range)
{
    return ListRun(list, [&](std::vector<TEditObj>& run, TStrCounter& s) {
        if (!range.Holds(s.Tick))
            return;
        TEditObj row;
        row.Kind = kind;
        row.Tick = s.Tick;
        row.Text = TEventRef<TStrCounter>(&s);
        run.push_back(std::move(row));
    });
}

std::vector<TEditObj> SysexRun(TSysexCounterColl* list, uint8_t kind, TPart* part, int track, const TRange* range)
{
    return ListRun(list, [&](std::vector<TEditObj>& run, TSysexCounter& s) {
        TEditObj row;
        row.Kind = kind;
        row.Tick = part ? part->PartStart + s.Tick : s.Tick;
        if (range && !range->Holds(row.Tick))
            return;
        row.Track = track;
        row.Part = part;
        row.Sysex = &s;
        run.push_back(std::move(row));
    });
}

std::vector<TEditObj> MetaRun(TMetaStrCounterColl* list, TPart* part, int track, const TRange* range)
{
    return ListRun(list, [&](std::vector<TEditObj>& run, TMetaStrCounter& m) {
        TEditObj row;
        row.Kind = rkMeta;
        row.Tick = part ? part->PartStart + m.Tick : m.Tick;
        if (range && !range->Holds(row.Tick))
            return;
        row.Track = track;
        row.Part = part;
        row.Meta = &m;
        run.push_back(std::move(row));
    });
}

} // namespace

int32_t TEditObj::ListTick() const { return Part ? Tick - Part->PartStart : Tick; }

uint8_t TEditObj::StatusKind() const
{
    if (Kind != rkChannel)
        return 0;
    const TMidiMsg* m = Msg.Get();
    if (!m)
        return 0;
    return m->Status < 0x80 ? m->Status : StatusType(m->Status);
}

void TRowMerger::Add(std::vector<TEditObj>&& run, TTie tie)
{
    // At one tick, later passes in front come first, then the passes
    // behind in their order: the rank says where a pass's rows stand.
    ++FPasses;
    if (!run.empty())
        FRuns.push_back({std::move(run), tie == TTie::InFront ? -FPasses : FPasses});
    else
        SpareRuns().push_back(std::move(run));
}

void TRowMerger::Finish(std::vector<TEditObj>& rows)
{
    // One key per row: tick, the pass's rank, then the run and the row's
    // place in it; sorting the keys merges every run in one go.
    constexpr int RankBits = 7;
    constexpr int RunBits = 6;
    constexpr int PlaceBits = 19;
    constexpr int64_t RankOffset = 1 << (RankBits - 1);
    constexpr uint64_t PlaceMask = (uint64_t(1) << PlaceBits) - 1;
    constexpr uint64_t RunMask = (uint64_t(1) << RunBits) - 1;
    rows.clear();
    std::size_t total = 0;
    bool packed = FRuns.size() <= RunMask + 1 && FPasses < RankOffset;
    for (const TRun& r : FRuns) {
        total += r.Rows.size();
        packed = packed && r.Rows.size() <= PlaceMask + 1;
    }
    rows.reserve(total);
    if (!packed) {
        // More rows or passes than one key holds: merge pairwise.
        std::vector<TEditObj> merged;
        for (TRun& r : FRuns) {
            std::vector<TEditObj> next;
            next.reserve(merged.size() + r.Rows.size());
            auto a = merged.begin();
            auto b = r.Rows.begin();
            while (a != merged.end() && b != r.Rows.end())
                next.push_back(std::move((r.Rank < 0 ? b->Tick <= a->Tick : b->Tick < a->Tick) ? *b++ : *a++));
            std::move(a, merged.end(), std::back_inserter(next));
            std::move(b, r.Rows.end(), std::back_inserter(next));
            merged = std::move(next);
        }
        rows = std::move(merged);
        for (TRun& r : FRuns)
            SpareRuns().push_back(std::move(r.Rows));
        FRuns.clear();
        return;
    }
    std::vector<uint64_t> keys;
    keys.reserve(total);
    for (std::size_t run = 0; run < FRuns.size(); ++run) {
        const uint64_t rank = uint64_t(FRuns[run].Rank + RankOffset);
        for (std::size_t at = 0; at < FRuns[run].Rows.size(); ++at) {
            const uint64_t tick = uint64_t(int64_t(FRuns[run].Rows[at].Tick) - int64_t(INT32_MIN));
            keys.push_back(tick << (RankBits + RunBits + PlaceBits) | rank << (RunBits + PlaceBits) |
                           uint64_t(run) << PlaceBits | at);
        }
    }
    std::sort(keys.begin(), keys.end());
    for (uint64_t k : keys)
        rows.push_back(std::move(FRuns[std::size_t((k >> PlaceBits) & RunMask)].Rows[std::size_t(k & PlaceMask)]));
    for (TRun& r : FRuns)
        SpareRuns().push_back(std::move(r.Rows));
    FRuns.clear();
}

TBuiltRows BuildEventRows(TTapeSong* song, const TEventFilters& f, std::vector<TEditObj> reuse)
{
    TBuiltRows built;
    built.Rows = std::move(reuse);
    built.Rows.clear();
    if (!song)
        return built;
    TRowMerger rows;
    TRange range;
    int track = 0;
    int index = -1;
    TPart* part = nullptr;
    while (song->NextSelectedPart(track, index, part)) {
        range.From = std::min(range.From, part->PartStart);
        range.To = std::max(range.To, part->PartEnd);
        if (f.Notes && part->Notes)
            rows.Add(NoteRun(*part, track), TTie::InFront);
        if (built.PartCount++ == 0)
            built.FirstTrack = track;
        if (part->Ctrls)
            rows.Add(ControllerRun(*part, track, f), TTie::InFront);
        if (f.Sysex)
            rows.Add(SysexRun(part->Sysex.get(), rkPartSysex, part, track, nullptr), TTie::Behind);
        rows.Add(MetaRun(part->Meta.get(), part, track, nullptr), TTie::InFront);
    }
    if (built.PartCount == 0) {
        range.From = 0;
        range.To = EndOfSongTick;
    }
    if (f.Chords)
        rows.Add(SongTextRun(song->ChordList.get(), rkChord, range), TTie::Behind);
    if (f.Lyrics)
        rows.Add(SongTextRun(song->KaraokeList.get(), rkLyric, range), TTie::Behind);
    if (f.Global && song->GlobalCtrlColl) {
        std::vector<TEditObj> run;
        for (TMidiCounter& entry : *song->GlobalCtrlColl)
            if (range.Holds(entry.Tick))
                for (TMidiMsg& m : entry.Messages)
                    if (m.EventKind() == TempoEntryStatus) {
                        TEditObj row;
                        row.Kind = rkChannel;
                        row.Tick = entry.Tick;
                        row.Msg = TMidiMsgRef(&m);
                        run.push_back(std::move(row));
                    }
        rows.Add(std::move(run), TTie::InFront);
    }
    if (f.Global)
        rows.Add(MetaRun(song->MetaEvents.get(), nullptr, -1, &range), TTie::InFront);
    if (song->TuneList) {
        std::vector<TEditObj> run;
        for (int i = 1; i < song->TuneList->Count(); ++i) {
            TTonartObj* key = song->TuneList->Items(i);
            if (!range.Holds(key->Tick))
                continue;
            TEditObj row;
            row.Kind = rkKey;
            row.Tick = key->Tick;
            row.KeyEntry = key;
            run.push_back(row);
        }
        std::stable_sort(run.begin(), run.end(), [](const TEditObj& a, const TEditObj& b) { return a.Tick < b.Tick; });
        rows.Add(std::move(run), TTie::InFront);
    }
    rows.Add(SysexRun(song->SysExColl.get(), rkSongSysex, nullptr, -1, &range), TTie::Behind);
    rows.Finish(built.Rows);
    return built;
}

int FindRowIndex(const std::vector<TEditObj>& rows, int32_t tick, int start, uint8_t status, uint8_t kind)
{
    for (int i = std::max(0, start); i < int(rows.size()); ++i) {
        const TEditObj& r = rows[std::size_t(i)];
        if (r.Tick < tick || r.Kind != kind)
            continue;
        if (kind == rkChannel && status != 255 && r.StatusKind() != status)
            continue;
        return i;
    }
    return int(rows.size());
}

/*
 * Turns a song's event lists into one tick-ordered list of rows and keeps it current as the song
 * changes. Update collects the passes, then either builds everything or, when the passes are as
 * before, rebuilds the runs whose fingerprint changed. TRowMerger joins the runs, with the order
 * of the passes deciding ties, and MergeTicks replaces just the ticks that differ. BuildRun reads
 * song, range and filters from the cache, so these must be set first. Row buffers circulate
 * through a spare store per thread, and the find functions at the end search finished rows.
 */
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
#include <array>
#include <type_traits>

namespace {

constexpr uint8_t NoteOffKind = 0x80;
constexpr uint8_t NoteOnKind = 0x90;
// The per-key tables are indexed by the first data byte directly, so they have a slot for all 256
// byte values.
constexpr int KeyCount = 256;
// Spare room kept behind the rows: a share of them and a few more.
constexpr std::size_t RoomShare = 8;
// With 8000 rows the spare room is 8000 / 8 + 1024 = 2024 rows; the fixed part gives a short or
// empty list room as well.
constexpr std::size_t RoomRows = 1024;

// Moves a part event to its absolute tick: a part starting at 3840 with an event at list tick 480
// gives a row at 4320. The event reference is left empty for the caller to fill.
TEditObj PartRow(uint8_t kind, TPart& part, int track, int32_t listTick)
{
    TEditObj row;
    row.Kind = kind;
    row.Tick = part.PartStart + listTick;
    row.Track = track;
    row.Part = &part;
    return row;
}

// A note-on pairs when the next message of its key at a later tick is no
// note-on; a note-off stands alone when the last message of its key at an
// earlier tick is a note-off too (or there is none).  Within a tick entry
// the first message of a key is the one that counts.  One walk answers
// both: per key, the note-ons still waiting for a later message and the
// kind of the last one seen at an earlier tick.
void NoteRun(TPart& part, int track, TEventRows& run)
{
    TMidiCounterColl& notes = *part.Notes;
    run.reserve(std::size_t(notes.Count()) * 2);
    // Holds row indexes, not pointers, because a push_back may move the rows to new storage.
    std::array<std::vector<std::size_t>, KeyCount> waiting;
    std::array<int16_t, KeyCount> before;
    before.fill(-1);
    // A key counts as seen when its slot equals the current stamp, so raising the stamp empties
    // the table without touching 256 slots. The stamp is 1 at its first use, so the zeroes here
    // mean unseen.
    std::array<uint32_t, KeyCount> seen{};
    uint32_t stamp = 0;
    for (TMidiCounter& entry : notes) {
        ++stamp;
        // Settles note-ons of earlier entries before this entry adds its own, so a note-off in the
        // same entry as a note-on does not end it.
        for (TMidiMsg& m : entry.Messages) {
            if (seen[m.Data1] == stamp)
                continue;
            seen[m.Data1] = stamp;
            const uint8_t kind = m.EventKind();
            // Key 60 on at 0, on at 96 and off at 192: the second note-on leaves row 0 an
            // rkOpenNote, and the note-off turns the row of 96 into rkNote. Several note-ons
            // waiting from one entry share the same verdict.
            for (std::size_t row : waiting[m.Data1])
                run[row].Kind = kind != NoteOnKind ? rkNote : rkOpenNote;
            waiting[m.Data1].clear();
        }
        for (TMidiMsg& m : entry.Messages) {
            const uint8_t kind = m.EventKind();
            // A message in the notes list that is neither note-on nor note-off still gets a row,
            // as a channel message.
            uint8_t rowKind = rkChannel;
            if (kind == NoteOnKind) {
                rowKind = rkOpenNote;
                // The index the row is about to get: the note-on path has no way to skip the
                // push_back below.
                waiting[m.Data1].push_back(run.size());
            } else if (kind == NoteOffKind) {
                // A note-off after an earlier note-on gets no row, since that note's row stands
                // for it. The -1 of a key not met yet lets the note-off through, as does an
                // earlier note-off.
                if (before[m.Data1] >= 0 && before[m.Data1] != NoteOffKind)
                    continue;
                rowKind = rkNoteOff;
            }
            TEditObj row = PartRow(rowKind, part, track, entry.Tick);
            row.Msg = TMidiMsgRef(&m);
            run.push_back(row);
        }
        // A second stamp reuses the table to find the first message of a key again. This has to
        // follow the row loop, which needs the table of last kinds to describe earlier entries
        // while it judges note-offs.
        ++stamp;
        for (TMidiMsg& m : entry.Messages)
            if (seen[m.Data1] != stamp) {
                seen[m.Data1] = stamp;
                before[m.Data1] = m.EventKind();
            }
    }
}

bool ChannelShown(uint8_t status, const TEventFilters& f)
{
    switch (StatusType(status)) {
    case 0xA0:
    case 0xB0:
    case 0xD0: return f.Ctrl;
    case 0xC0: return f.PrgChg;
    case 0xE0: return f.Pitch;
    // Status types without a filter of their own are shown whatever the filters say.
    default: return true;
    }
}

void ControllerRun(TPart& part, int track, const TEventFilters& f, TEventRows& run)
{
    run.reserve(std::size_t(part.Ctrls->Count()) * 2);
    for (TMidiCounter& entry : *part.Ctrls)
        for (TMidiMsg& m : entry.Messages)
            if (ChannelShown(m.Status, f)) {
                TEditObj row = PartRow(rkChannel, part, track, entry.Tick);
                row.Msg = TMidiMsgRef(&m);
                run.push_back(row);
            }
}

// The sort is stable, so events at the same tick keep their list order through to the finished
// rows.
void SortByTick(TEventRows& run)
{
    // Lists kept in tick order by their owners; a stray one is put in place
    // so the merges stay sound.
    std::stable_sort(run.begin(), run.end(), [](const TEditObj& a, const TEditObj& b) { return a.Tick < b.Tick; });
}

// The callback may append a row or leave the item out. A null list gives an empty run, so callers
// need not test for it. The run must be empty on entry, as the sort covers all of it.
template <class TList, class TMake>
void ListRun(TList* list, TEventRows& run, TMake make)
{
    if (!list)
        return;
    run.reserve(std::size_t(list->Count()));
    for (int i = 0; i < list->Count(); ++i)
        make(*list->Items(i));
    SortByTick(run);
}

// Folds values into a 64-bit print of a list.
struct TPrint {
    // Mixing depends on the running value, so the order of the values counts as well as the values
    // themselves.
    uint64_t Value = 0x84222325CBF29CE4;
    void Mix(uint64_t v)
    {
        Value ^= v + 0x9E3779B97F4A7C15 + (Value << 6) + (Value >> 2);
        Value *= 0xFF51AFD7ED558CCD;
    }
    void Mix(const void* p) { Mix(uint64_t(reinterpret_cast<std::uintptr_t>(p))); }
};

// Everything a row of a message list depends on: the entry's tick, each
// message's node and generation, and the fields that decide its kind and
// whether a filter shows it.
void MixMidiList(TPrint& print, TMidiCounterColl& list)
{
    print.Mix(uint64_t(list.Count()));
    for (TMidiCounter& entry : list) {
        print.Mix(uint64_t(uint32_t(entry.Tick)));
        for (TMidiMsg& m : entry.Messages) {
            print.Mix(&m);
            // The generation tells a reused node from the former one at the same address.
            // Generation 1, status 0x90, key 60 and a nonzero Data2 pack to 0x01903C00; a zero
            // Data2 sets the lowest bit. A change of Data2 from 64 to 80 keeps the print, as the
            // row refers to the message and holds no copy of the value.
            print.Mix(uint64_t(TEventPool<TMidiMsg>::Generation(&m)) << 24 | uint64_t(m.Status) << 16 |
                      uint64_t(m.Data1) << 8 | uint64_t(m.Data2 == 0));
        }
    }
}

// Address and tick are all that a row takes from such an item, so an edit of its other contents
// does not rebuild the run. A null list leaves the print at its start value, while an empty one
// mixes in a count of 0.
template <class TList>
void MixItems(TPrint& print, TList* list)
{
    if (!list)
        return;
    print.Mix(uint64_t(list->Count()));
    for (int i = 0; i < list->Count(); ++i) {
        const auto* item = list->Items(i);
        print.Mix(item);
        print.Mix(uint64_t(uint32_t(item->Tick)));
    }
}

template <class TList>
void MixPooledItems(TPrint& print, TList* list)
{
    if (!list)
        return;
    print.Mix(uint64_t(list->Count()));
    for (int i = 0; i < list->Count(); ++i) {
        auto* item = list->Items(i);
        print.Mix(item);
        // Tick and generation share one value, so a node used again at the same address and tick
        // still changes the print.
        print.Mix(uint64_t(uint32_t(item->Tick)) << 32 |
                  TEventPool<std::remove_pointer_t<decltype(item)>>::Generation(item));
    }
}

// The first and the last tick where two runs of one pass differ; false
// when they are the same.
bool ChangedTicks(const TEventRows& a, const TEventRows& b, int32_t& from, int32_t& to)
{
    // Strips the common head and tail and reports the ticks between. Old ticks 0, 96, 192 against
    // new 0, 96, 120, 192 give head 2 and tail 1, so from and to are both 120.
    const std::size_t shorter = std::min(a.size(), b.size());
    std::size_t head = 0;
    while (head < shorter && a[head] == b[head])
        ++head;
    if (head == a.size() && head == b.size())
        return false;
    std::size_t tail = 0;
    // The limit of shorter minus head keeps the tail from counting rows already matched by the
    // head, which matters when equal rows repeat.
    while (tail < shorter - head && a[a.size() - 1 - tail] == b[b.size() - 1 - tail])
        ++tail;
    for (const TEventRows* run : {&a, &b})
        if (head < run->size() - tail) {
            // Widens the caller's range instead of setting it, so several passes add up. Both runs
            // count: an event moved from 96 to 480 gives 96 to 480, which clears its old place
            // too.
            from = std::min(from, (*run)[head].Tick);
            to = std::max(to, (*run)[run->size() - 1 - tail].Tick);
        }
    return true;
}

// Row buffers given back by builds and caches, taken again by the next:
// a new build (a song opened again, a filter changed) then writes into
// memory the process already holds instead of fresh pages.
std::vector<TEventRows>& SpareBuffers()
{
    // One store for each thread, so taking and giving need no lock.
    static thread_local std::vector<TEventRows> spare;
    return spare;
}
constexpr std::size_t MaxSpareBuffers = 64;

TEventRows TakeBuffer()
{
    std::vector<TEventRows>& spare = SpareBuffers();
    if (spare.empty())
        return {};
    // Hands out the largest buffer first, which makes it less likely that the run has to grow.
    const auto largest = std::max_element(spare.begin(), spare.end(),
                                          [](const auto& a, const auto& b) { return a.capacity() < b.capacity(); });
    TEventRows buffer = std::move(*largest);
    spare.erase(largest);
    // Drops the old rows but keeps the capacity, which is the point of the reuse.
    buffer.clear();
    return buffer;
}

void GiveBuffer(TEventRows&& buffer)
{
    // When the store is full the buffer is not moved from: it stays with the caller, rows
    // included.
    if (buffer.capacity() > 0 && SpareBuffers().size() < MaxSpareBuffers)
        SpareBuffers().push_back(std::move(buffer));
}

bool ByTick(const TEditObj& row, int32_t tick) { return row.Tick < tick; }
// upper_bound passes the tick first and lower_bound passes it second, hence two comparisons.
bool TickBefore(int32_t tick, const TEditObj& row) { return tick < row.Tick; }

} // namespace

// Undoes the shift of PartRow with the part's present start: 4320 - 3840 = 480.
int32_t TEditObj::ListTick() const { return Part ? Tick - Part->PartStart : Tick; }

uint8_t TEditObj::StatusKind() const
{
    if (Kind != rkChannel)
        return 0;
    const TMidiMsg* m = Msg.Get();
    if (!m)
        return 0;
    // Values below 0x80, such as the 16 of tempo entries, are returned whole; the others are
    // reduced to their type. An event that is gone gave 0 above.
    return m->Status < 0x80 ? m->Status : StatusType(m->Status);
}

bool TEditObj::operator==(const TEditObj& o) const
{
    // Sysex shares its storage with Meta and KeyEntry, so comparing it covers whichever pointer
    // the kind uses. It is null for kinds that use none.
    return Kind == o.Kind && Tick == o.Tick && Track == o.Track && Part == o.Part && Msg == o.Msg && Text == o.Text &&
           Sysex == o.Sysex;
}

void TRowMerger::Add(std::span<const TEditObj> run, TTie tie)
{
    // At one tick, later passes in front come first, then the passes
    // behind in their order: the rank says where a pass's rows stand.
    ++FPasses;
    // Passes InFront, Behind, InFront get the ranks -1, 2, -3 and stand as -3, -1, 2 at a shared
    // tick. Empty runs must stay out, because Finish reads the first row of each head.
    if (!run.empty())
        FRuns.push_back({run, tie == TTie::InFront ? -FPasses : FPasses});
}

// The target is cleared first, so it must not be the storage of a run that was added.
void TRowMerger::Finish(TEventRows& rows)
{
    // Every run is in tick order already: a merge of the runs' heads, the
    // head with the smallest tick (then rank) first.  The chosen run gives
    // rows while they still come before the best of the others, so a run
    // that holds a stretch of ticks alone is copied in one go.
    rows.clear();
    std::size_t total = 0;
    for (const TRun& r : FRuns)
        total += r.Rows.size();
    rows.reserve(total);
    struct THead {
        const TEditObj* At;
        const TEditObj* End;
        int Rank;
    };
    // Heap order: the head that comes later stands lower.
    auto later = [](const THead& a, const THead& b) {
        return a.At->Tick != b.At->Tick ? a.At->Tick > b.At->Tick : a.Rank > b.Rank;
    };
    std::vector<THead> heads;
    heads.reserve(FRuns.size());
    for (const TRun& r : FRuns)
        heads.push_back({r.Rows.data(), r.Rows.data() + r.Rows.size(), r.Rank});
    std::make_heap(heads.begin(), heads.end(), later);
    while (!heads.empty()) {
        // Moves the earliest head to the back, outside the heap, where it may be changed; the
        // front is then the best of the others.
        std::pop_heap(heads.begin(), heads.end(), later);
        THead& run = heads.back();
        // With one head left there is no other to compare with, and its remaining rows are already
        // in order.
        if (heads.size() == 1) {
            rows.insert(rows.end(), run.At, run.End);
            break;
        }
        const THead& next = heads.front();
        const int32_t nextTick = next.At->Tick;
        const bool aheadAtTie = run.Rank < next.Rank;
        // The first row is known to come next, so each round copies at least one row and the loop
        // ends.
        const TEditObj* stop = run.At + 1;
        // A run of rank -3 with ticks 0, 96, 192 against a head at 96 of rank -1 gives 0 and 96
        // and stops at 192. With the ranks swapped it would stop before 96.
        while (stop != run.End && (stop->Tick < nextTick || (stop->Tick == nextTick && aheadAtTie)))
            ++stop;
        rows.insert(rows.end(), run.At, stop);
        run.At = stop;
        if (run.At == run.End)
            heads.pop_back();
        else
            std::push_heap(heads.begin(), heads.end(), later);
    }
    FRuns.clear();
}

// The order of the passes is the order at a tie. For one part at one tick it comes out as keys,
// song metas, tempo, part metas, controllers, notes, part sysex, chords, lyrics, song sysex.
std::vector<TRowPass> TEventRowCache::CollectPasses(TRange& range)
{
    std::vector<TRowPass> passes;
    FPartCount = 0;
    FFirstTrack = -1;
    // The default range is inverted, so the first part's start and end replace both limits.
    range = {};
    if (!FSong)
        return passes;
    const TEventFilters& f = FFilters;
    int track = 0;
    int index = -1;
    TPart* part = nullptr;
    while (FSong->NextSelectedPart(track, index, part)) {
        range.From = std::min(range.From, part->PartStart);
        range.To = std::max(range.To, part->PartEnd);
        auto add = [&](TRowSource source, TTie tie, const void* list) {
            passes.push_back({source, tie, list, part, track, part->PartStart});
        };
        // The notes and controller passes are made only for existing lists, because building and
        // printing them dereferences the list. The sysex and meta passes may carry a null list.
        if (f.Notes && part->Notes)
            add(TRowSource::PartNotes, TTie::InFront, part->Notes.get());
        if (FPartCount++ == 0)
            FFirstTrack = track;
        if (part->Ctrls)
            add(TRowSource::PartCtrls, TTie::InFront, part->Ctrls.get());
        if (f.Sysex)
            add(TRowSource::PartSysex, TTie::Behind, part->Sysex.get());
        add(TRowSource::PartMeta, TTie::InFront, part->Meta.get());
    }
    // Without a selected part the song's own events show over the whole song; otherwise they show
    // from the earliest part start to the latest part end, gaps between parts included.
    if (FPartCount == 0) {
        range.From = 0;
        range.To = EndOfSongTick;
    }
    // Leaves Part null, which is how BuildRun tells the song's events from those of a part.
    auto add = [&](TRowSource source, TTie tie, const void* list) { passes.push_back({source, tie, list}); };
    if (f.Chords)
        add(TRowSource::Chords, TTie::Behind, FSong->ChordList.get());
    if (f.Lyrics)
        add(TRowSource::Lyrics, TTie::Behind, FSong->KaraokeList.get());
    if (f.Global && FSong->GlobalCtrlColl)
        add(TRowSource::Tempo, TTie::InFront, FSong->GlobalCtrlColl.get());
    if (f.Global)
        add(TRowSource::SongMeta, TTie::InFront, FSong->MetaEvents.get());
    if (FSong->TuneList)
        add(TRowSource::Keys, TTie::InFront, FSong->TuneList.get());
    add(TRowSource::SongSysex, TTie::Behind, FSong->SysExColl.get());
    return passes;
}

void TEventRowCache::BuildRun(const TRowPass& pass, TEventRows& run) const
{
    run.clear();
    TPart* part = pass.Part;
    const int track = pass.Track;
    const TRange& range = FRange;
    auto texts = [&](TStrCounterColl* list, uint8_t kind) {
        ListRun(list, run, [&](TStrCounter& s) {
            if (!range.Holds(s.Tick))
                return;
            TEditObj row;
            row.Kind = kind;
            row.Tick = s.Tick;
            row.Text = TEventRef<TStrCounter>(&s);
            run.push_back(row);
        });
    };
    // A part's events stand at its start plus their tick; the song's own
    // are kept only inside the range.
    auto placed = [&](uint8_t kind, int32_t tick, TEditObj& row) {
        row.Kind = kind;
        row.Tick = part ? part->PartStart + tick : tick;
        row.Track = track;
        row.Part = part;
        return part || range.Holds(row.Tick);
    };
    auto sysex = [&](TSysexCounterColl* list, uint8_t kind) {
        ListRun(list, run, [&](TSysexCounter& s) {
            TEditObj row;
            if (!placed(kind, s.Tick, row))
                return;
            row.Sysex = &s;
            run.push_back(row);
        });
    };
    auto metas = [&](TMetaStrCounterColl* list) {
        ListRun(list, run, [&](TMetaStrCounter& m) {
            TEditObj row;
            if (!placed(rkMeta, m.Tick, row))
                return;
            row.Meta = &m;
            run.push_back(row);
        });
    };
    switch (pass.Source) {
    case TRowSource::PartNotes: NoteRun(*part, track, run); break;
    case TRowSource::PartCtrls: ControllerRun(*part, track, FFilters, run); break;
    case TRowSource::PartSysex: sysex(part->Sysex.get(), rkPartSysex); break;
    case TRowSource::PartMeta: metas(part->Meta.get()); break;
    case TRowSource::Chords: texts(FSong->ChordList.get(), rkChord); break;
    case TRowSource::Lyrics: texts(FSong->KaraokeList.get(), rkLyric); break;
    case TRowSource::Tempo:
        // No sort follows here, nor for notes and controllers: these lists must already be in tick
        // order for the merge to hold.
        for (TMidiCounter& entry : *FSong->GlobalCtrlColl)
            if (range.Holds(entry.Tick))
                for (TMidiMsg& m : entry.Messages)
                    if (m.EventKind() == TempoEntryStatus) {
                        TEditObj row;
                        row.Kind = rkChannel;
                        row.Tick = entry.Tick;
                        row.Msg = TMidiMsgRef(&m);
                        run.push_back(row);
                    }
        break;
    case TRowSource::SongMeta: metas(FSong->MetaEvents.get()); break;
    case TRowSource::Keys:
        // Item 0 is the song's first key and gets no row, so a list of one gives an empty run.
        for (int i = 1; i < FSong->TuneList->Count(); ++i) {
            TTonartObj* key = FSong->TuneList->Items(i);
            if (!range.Holds(key->Tick))
                continue;
            TEditObj row;
            row.Kind = rkKey;
            row.Tick = key->Tick;
            row.KeyEntry = key;
            run.push_back(row);
        }
        SortByTick(run);
        break;
    case TRowSource::SongSysex: sysex(FSong->SysExColl.get(), rkSongSysex); break;
    }
}

// Filters, range and part starts are left out of the print, because Update builds everything when
// one of them changes. The whole list is printed, including events that the range or a filter
// hides.
uint64_t TEventRowCache::Fingerprint(const TRowPass& pass) const
{
    TPrint print;
    switch (pass.Source) {
    case TRowSource::PartNotes: MixMidiList(print, *pass.Part->Notes); break;
    case TRowSource::PartCtrls: MixMidiList(print, *pass.Part->Ctrls); break;
    case TRowSource::PartSysex: MixItems(print, pass.Part->Sysex.get()); break;
    case TRowSource::PartMeta: MixItems(print, pass.Part->Meta.get()); break;
    case TRowSource::Chords: MixPooledItems(print, FSong->ChordList.get()); break;
    case TRowSource::Lyrics: MixPooledItems(print, FSong->KaraokeList.get()); break;
    case TRowSource::Tempo: MixMidiList(print, *FSong->GlobalCtrlColl); break;
    case TRowSource::SongMeta: MixItems(print, FSong->MetaEvents.get()); break;
    case TRowSource::Keys: MixItems(print, FSong->TuneList.get()); break;
    case TRowSource::SongSysex: MixItems(print, FSong->SysExColl.get()); break;
    }
    return print.Value;
}

void TEventRowCache::BuildAll(const std::vector<TRowPass>& passes)
{
    // Comes first so that the old runs' buffers are there for TakeBuffer below.
    GiveBack();
    // Reserved up front, so the states stay in place while the merger holds spans over their runs.
    FPasses.reserve(passes.size());
    TRowMerger merger;
    for (const TRowPass& pass : passes) {
        FPasses.push_back({pass, Fingerprint(pass), TakeBuffer()});
        BuildRun(pass, FPasses.back().Run);
        merger.Add(FPasses.back().Run, pass.Tie);
    }
    // True before the first build and after Reset or TakeRows; otherwise the list keeps its own
    // buffer.
    if (FRows.capacity() == 0)
        FRows = TakeBuffer();
    merger.Finish(FRows);
    // Room for the rows later edits add, so that they go in place.
    FRows.reserve(FRows.size() + FRows.size() / RoomShare + RoomRows);
}

void TEventRowCache::MergeTicks(int32_t from, int32_t to)
{
    // Every pass's rows of those ticks, merged as a whole build would, take
    // the place of the rows the list held there.
    TRowMerger merger;
    // Passes are added in the order of BuildAll, empty slices too, so ties fall the same way as in
    // a whole build. Both limits are inclusive, since a changed row may alter the order within its
    // tick.
    for (const TPassState& state : FPasses) {
        const auto first = std::lower_bound(state.Run.begin(), state.Run.end(), from, ByTick);
        const auto last = std::upper_bound(first, state.Run.end(), to, TickBefore);
        merger.Add(std::span<const TEditObj>(first, last), state.Pass.Tie);
    }
    TEventRows& merged = FSpare;
    merger.Finish(merged);
    const auto first = std::lower_bound(FRows.begin(), FRows.end(), from, ByTick);
    const auto last = std::upper_bound(first, FRows.end(), to, TickBefore);
    const std::size_t at = std::size_t(first - FRows.begin());
    const std::size_t old = std::size_t(last - first);
    // Overwrites what both have and then inserts or erases the rest, so later rows shift once at
    // most. Five old rows against seven new ones: five copied, two inserted; against three: three
    // copied, two erased.
    const std::size_t same = std::min(old, merged.size());
    std::copy(merged.begin(), merged.begin() + std::ptrdiff_t(same), FRows.begin() + std::ptrdiff_t(at));
    if (merged.size() > old)
        FRows.insert(FRows.begin() + std::ptrdiff_t(at + same), merged.begin() + std::ptrdiff_t(same), merged.end());
    else
        FRows.erase(FRows.begin() + std::ptrdiff_t(at + same), FRows.begin() + std::ptrdiff_t(at + old));
}

void TEventRowCache::Update(TTapeSong* song, const TEventFilters& filters)
{
    // Has to be worked out before the members take the new values.
    const bool sameSong = FBuilt && song == FSong && filters == FFilters;
    FSong = song;
    FFilters = filters;
    TRange range;
    const std::vector<TRowPass> passes = CollectPasses(range);
    bool same = sameSong && range == FRange && passes.size() == FPasses.size();
    for (std::size_t i = 0; same && i < passes.size(); ++i)
        same = passes[i] == FPasses[i].Pass;
    // Set before any run is built, as BuildRun tests song events against it.
    FRange = range;
    FBuilt = true;
    if (!same) {
        BuildAll(passes);
        return;
    }
    int32_t from = INT32_MAX;
    int32_t to = INT32_MIN;
    bool changed = false;
    for (TPassState& state : FPasses) {
        const uint64_t print = Fingerprint(state.Pass);
        if (print == state.Print)
            continue;
        // Built beside the old run, which ChangedTicks still needs; the swap then leaves the old
        // storage for the next changed pass.
        BuildRun(state.Pass, FSpare);
        // The call stands before the || so that it still runs, and widens the range, once an
        // earlier pass has changed.
        changed = ChangedTicks(state.Run, FSpare, from, to) || changed;
        std::swap(state.Run, FSpare);
        state.Print = print;
    }
    // A print can change while the rows stay equal, for instance when a controller hidden by a
    // filter is edited; the list is then left alone.
    if (changed)
        MergeTicks(from, to);
}

TEventRowCache::~TEventRowCache()
{
    // A cache that was moved from has no buffers left, and GiveBuffer passes over those without
    // capacity.
    GiveBack();
    GiveBuffer(std::move(FRows));
    GiveBuffer(std::move(FSpare));
}

void TEventRowCache::GiveBack()
{
    for (TPassState& state : FPasses)
        GiveBuffer(std::move(state.Run));
    FPasses.clear();
}

void TEventRowCache::Reset()
{
    GiveBack();
    GiveBuffer(std::move(FRows));
    // Needed when the spare store was full and the rows were not taken.
    FRows.clear();
    FSong = nullptr;
    FBuilt = false;
}

TEventRows TEventRowCache::TakeRows()
{
    // The kept runs go back below, so the next update must not take them for current.
    FBuilt = false;
    GiveBack();
    return std::move(FRows);
}

TBuiltRows BuildEventRows(TTapeSong* song, const TEventFilters& f)
{
    // A cache for one build: its destructor returns the run buffers to the spare store, while the
    // rows go to the caller.
    TEventRowCache cache;
    cache.Update(song, f);
    TBuiltRows built;
    built.PartCount = cache.PartCount();
    built.FirstTrack = cache.FirstTrack();
    built.Rows = cache.TakeRows();
    return built;
}

int FindRowIndex(const TEventRows& rows, int32_t tick, int start, uint8_t status, uint8_t kind)
{
    for (int i = std::max(0, start); i < int(rows.size()); ++i) {
        const TEditObj& r = rows[std::size_t(i)];
        if (r.Tick < tick || r.Kind != kind)
            continue;
        // The status is compared with StatusKind, so it must be a type such as 0xB0, or 16 for
        // tempo entries. Other kinds ignore it.
        if (kind == rkChannel && status != 255 && r.StatusKind() != status)
            continue;
        return i;
    }
    return int(rows.size());
}

int FindRowIndexWithData(const TEventRows& rows, int32_t tick, uint8_t status, uint8_t kind, uint8_t data1)
{
    const int found = FindRowIndex(rows, tick, 0, status, kind);
    // When nothing was found the index equals the row count, and the first test ends the loop
    // before the row is read.
    for (int i = found; i < int(rows.size()) && rows[std::size_t(i)].Tick == rows[std::size_t(found)].Tick; ++i) {
        const TEditObj& r = rows[std::size_t(i)];
        if (r.Kind != kind || (kind == rkChannel && status != 255 && r.StatusKind() != status))
            continue;
        if (const TMidiMsg* m = r.Msg.Get(); m && m->Data1 == data1)
            return i;
    }
    // No row at that tick has the data byte, so the first match by kind and status stands.
    return found;
}

int FindSameRow(const TEventRows& rows, const TEditObj& row)
{
    // Jumps to the first row of the tick and compares within that tick, so an event that has moved
    // to another tick gives -1.
    auto it = std::lower_bound(rows.begin(), rows.end(), row.Tick,
                               [](const TEditObj& r, int32_t tick) { return r.Tick < tick; });
    for (; it != rows.end() && it->Tick == row.Tick; ++it)
        if (*it == row)
            return int(it - rows.begin());
    return -1;
}

// Part operations of the song: selection across tracks, free-room tests,
// merging and splitting.  PartEnd is the last tick of a part (inclusive);
// StartTaktNr counts bars from 0, while the meter map counts them from 1, so
// a part's bars start at BarToTick(StartTaktNr + 1).

#include "song/TTapeSong.h"

#include <algorithm>

namespace {

// Tracks that can hold selected parts: not an unused slot alone, and with
// parts.
bool HoldsParts(const TTrackHeader &t)
{
    return t.Condition != NTC_None && !t.PartList->Empty();
}

// Moves every event of the source list into the target with its tick
// moved by delta, appended at the end of the target.
template <class L>
void AppendShifted(L &target, L &source, int32_t delta)
{
    for (auto &item : source.ExtractAll()) {
        if (!item)
            continue;
        item->Tick = CheckedAdd(item->Tick, delta);
        target.Add(std::move(item));
    }
}

// Merges the tick groups of the source into the target, shifted by delta;
// groups at a tick the target already holds are joined.
void MergeShifted(TMidiCounterColl &target, TMidiCounterColl &source, int32_t delta)
{
    for (int i = 0; i < source.Count(); ++i) {
        TMidiCounter entry = std::move(*source.Items(i));
        entry.Tick = CheckedAdd(entry.Tick, delta);
        target.MergeCounter(std::move(entry));
    }
    source.FreeItems();
}

// Moves the events at or after the tick from the end of the source to the
// front of the target, with the tick made relative to it; stops at the
// first earlier event.
template <class L>
void MoveTailTo(L &source, L &target, int32_t from)
{
    std::vector<typename L::TItemPtr> moved;
    while (!source.Empty()) {
        auto *last = source.Last();
        if (last && last->Tick < from)
            break;
        auto item = source.Extract(source.Count() - 1);
        if (item)
            item->Tick -= from;
        moved.push_back(std::move(item));
    }
    // moved holds the tail newest first; it goes to the front in tick order.
    int k = 0;
    for (auto it = moved.rbegin(); it != moved.rend(); ++it)
        target.Insert(k++, std::move(*it));
}

void MoveCounterTailTo(TMidiCounterColl &source, TMidiCounterColl &target, int32_t from)
{
    // The entries move as nodes: references to them stay good.
    std::vector<TMidiCounterNode> moved;
    while (source.Count() > 0 && source.Items(source.Count() - 1)->Tick >= from) {
        TMidiCounterNode entry = source.ExtractNode(source.Count() - 1);
        entry->Tick -= from;
        moved.push_back(std::move(entry));
    }
    int k = 0;
    for (auto it = moved.rbegin(); it != moved.rend(); ++it)
        target.Insert(k++, std::move(*it));
}

// Runs the test on every selected part (none is skipped, so count ends as
// their number) and tells whether it held for any of them.
template <typename F>
bool AnySelectedPart(const TTapeSong &song, int &count, F test)
{
    bool any = false;
    count = 0;
    int track = -1, index = -1;
    TPart *p = nullptr;
    while (song.NextSelectedPart(track, index, p)) {
        ++count;
        if (test(track, *p))
            any = true;
    }
    return any;
}

} // namespace

// ---- selection

int TTapeSong::CountSelectedParts(TPart **last) const
{
    int count = 0;
    if (last)
        *last = nullptr;
    for (int n = 1; n <= TrackSlotCount; ++n) {
        const TTrackHeader &t = *Track(n);
        if (!HoldsParts(t))
            continue;
        for (const auto &p : *t.PartList)
            if (p->Selected) {
                ++count;
                if (last)
                    *last = p.get();
            }
    }
    return count;
}

int TTapeSong::CollectSelectedParts(TPart *&current, int &currentTrack)
{
    SelectedParts->FreeItems();
    bool currentFound = false;
    for (int n = 1; n <= TrackSlotCount; ++n) {
        const TTrackHeader &t = *Track(n);
        if (!HoldsParts(t))
            continue;
        for (const auto &p : *t.PartList)
            if (p->Selected) {
                SelectedParts->Add(std::make_unique<TSelListObject>(n, p.get()));
                if (p.get() == current) {
                    currentFound = true;
                    currentTrack = n;
                }
            }
    }
    if (!currentFound) {
        if (SelectedParts->Empty()) {
            current = nullptr;
            currentTrack = -1;
        } else {
            current = SelectedParts->First()->Part;
            currentTrack = SelectedParts->First()->TrackNr;
        }
    }
    return SelectedParts->Count();
}

TPart *TTapeSong::GetSelectedPart(int n, int &trackNr) const
{
    if (n < 1 || n > SelectedParts->Count())
        return nullptr;
    const TSelListObject *e = SelectedParts->Items(n - 1);
    trackNr = e->TrackNr;
    return e->Part;
}

bool TTapeSong::NextSelectedPart(int &trackNr, int &index, TPart *&part) const
{
    part = nullptr;
    if (trackNr < 1) {
        trackNr = 1;
        index = -1;
    }
    while (trackNr <= TrackSlotCount) {
        const TTrackHeader &t = *Track(trackNr);
        if (HoldsParts(t)) {
            for (int i = std::max(index + 1, 0); i < t.PartList->Count(); ++i)
                if (t.PartList->Items(i)->Selected) {
                    index = i;
                    part = t.PartList->Items(i);
                    return true;
                }
        }
        ++trackNr;
        index = -1;
    }
    return false;
}

// ---- free-room tests

bool TTapeSong::IsTrackRangeFreeOfOthers(int32_t startTick, int32_t endTick, bool includeSelected,
                                         int trackNr) const
{
    const TTrackHeader *t = Track(trackNr);
    if (!t || startTick < 0)
        return false;
    for (const auto &p : *t->PartList) {
        if (p->Selected && !includeSelected)
            continue;
        // The part covers [PartStart, PartEnd], the range [startTick, endTick).
        if (p->PartStart < endTick && startTick <= p->PartEnd)
            return false;
    }
    return true;
}

int32_t TTapeSong::BarsNeededForPartEvents(const TPart &part, int32_t wanted) const
{
    const int32_t last = part.LastEventTick();
    if (last == 0)
        return wanted;
    int32_t b = 0;
    const int32_t rounded = TaktArtList->RoundTickToGrid(last, false, b);
    if (rounded < last)
        ++b;
    const int32_t e = part.StartTaktNr + part.TaktNum;
    if (e + wanted >= b - 1)
        return wanted;
    return (b - 1) - e;
}

int32_t TTapeSong::FreeBarsAfterPart(int trackNr, const TPart &part, int32_t wanted) const
{
    const TTrackHeader *t = Track(trackNr);
    if (!t)
        return wanted;
    const int i = t->PartList->IndexOf(&part);
    if (i < 0 || i + 1 >= t->PartList->Count())
        return wanted;
    const TPart *next = t->PartList->Items(i + 1);
    const int32_t e = part.StartTaktNr + part.TaktNum;
    if (next->PartStart >= BarStartTick(e + wanted + 1) - 1)
        return wanted;
    return next->StartTaktNr - e;
}

bool TTapeSong::SelectedPartsLackRoom(int32_t wanted, int &count) const
{
    return AnySelectedPart(*this, count, [&](int track, const TPart &p) {
        return FreeBarsAfterPart(track, p, wanted) < wanted;
    });
}

TPart *TTapeSong::PartSpanningShiftedRange(const TPart &part, int trackNr, int32_t shiftBars) const
{
    const TTrackHeader *t = Track(trackNr);
    if (!t)
        return nullptr;
    const int32_t s = BarStartTick(part.StartTaktNr + shiftBars + 1);
    const int32_t e = BarStartTick(part.StartTaktNr + shiftBars + part.TaktNum + 1);
    TPart *found = nullptr;
    int index = -1;
    if (!t->PartAtTick(s, &found, index) || !found)
        return nullptr;
    return found->PartEnd >= e - 1 ? found : nullptr;
}

bool TTapeSong::CanShiftPartByBars(const TPart &part, int trackNr, bool includeSelected, int32_t shiftBars) const
{
    if (!ValidTrack(trackNr))
        return false;
    const int32_t s = BarStartTick(part.StartTaktNr + shiftBars + 1);
    const int32_t e = BarStartTick(part.StartTaktNr + shiftBars + part.TaktNum + 1);
    return IsTrackRangeFreeOfOthers(s, e, includeSelected, trackNr);
}

bool TTapeSong::SelectedPartsCoveredAtOffset(int trackOffset, int32_t shiftBars, int &count) const
{
    return !AnySelectedPart(*this, count, [&](int track, const TPart &p) {
        return !PartSpanningShiftedRange(p, track + trackOffset, shiftBars);
    });
}

bool TTapeSong::SelectedPartsBlockedAtOffset(int trackOffset, int32_t shiftBars, bool includeSelected,
                                             int &count) const
{
    return AnySelectedPart(*this, count, [&](int track, const TPart &p) {
        return !CanShiftPartByBars(p, track + trackOffset, includeSelected, shiftBars);
    });
}

bool TTapeSong::ShorteningCutsSelectedParts(int32_t barChange, int &count) const
{
    return AnySelectedPart(*this, count, [&](int, const TPart &p) {
        if (p.TaktNum + barChange <= 0)
            return true;
        return p.LastEventTick() >= BarStartTick(p.StartTaktNr + p.TaktNum + barChange + 1);
    });
}

bool TTapeSong::PartsOnBarGrid(int32_t startTick, int32_t endTick, uint16_t meter) const
{
    const int32_t numerator = MeterNumerator(meter);
    const int32_t denominator = MeterDenominator(meter);
    if (numerator == 0 || denominator == 0)
        return false;
    const int64_t barTicks = int64_t(4 * ppQTickerRes / denominator) * numerator;
    if (barTicks <= 0 || barTicks > INT32_MAX)
        return false;
    const int64_t length = int64_t(endTick) - startTick;
    if (length < INT32_MIN || length > INT32_MAX)
        return false;
    for (int n = 1; n <= TrackSlotCount; ++n) {
        const TTrackHeader &t = *Track(n);
        if (t.PartList->Count() >= 2 &&
            !t.PartList->PartBoundsOnBarGrid(startTick, int32_t(length), int32_t(barTicks)))
            return false;
    }
    return true;
}

// ---- merge and split

void TTapeSong::MergePartInto(TPart &a, TPart &b, TJoinNotes notes)
{
    const int32_t d = b.PartStart - a.PartStart;
    a.PartEnd = b.PartEnd;
    a.TaktNum += b.TaktNum;
    MergeShifted(*a.Notes, *b.Notes, d);
    // The joined notes are cleaned over the whole new part: doubled
    // note-ons, note-offs without a note-on, notes left open at its end.
    // A part's notes carry one channel; the first note tells which.
    if (notes == TJoinNotes::Repaired && a.Notes->Count() > 0 && a.Notes->Items(0)->Messages.Count() > 0) {
        const int channel = a.Notes->Items(0)->Messages.Items(0)->Status & 0x0F;
        a.Notes->RepairNotePairs(channel, 0, CheckedAdd(CheckedSub(a.PartEnd, a.PartStart), 1));
    }
    MergeShifted(*a.Ctrls, *b.Ctrls, d);
    AppendShifted(*a.Sysex, *b.Sysex, d);
    AppendShifted(*a.Grafics, *b.Grafics, d);
    AppendShifted(*a.Strings, *b.Strings, d);
    AppendShifted(*a.Lyrics, *b.Lyrics, d);
    AppendShifted(*a.Meta, *b.Meta, d);
}

std::unique_ptr<TPart> TTapeSong::SplitPartAtTick(TPart &p, int32_t tick, const std::string &name)
{
    const int32_t d = tick - p.PartStart;
    int32_t b = 0;
    const int32_t r = TaktArtList->RoundTickToGrid(tick, false, b);
    auto part = TPart::Create(name, tick, p.PartEnd, 0, BeatStyle, (p.StartTaktNr + p.TaktNum) - b + 1, b - 1);
    p.TaktNum = b - p.StartTaktNr - 1;
    p.PartEnd = r - 1;
    MoveCounterTailTo(*p.Notes, *part->Notes, d);
    MoveCounterTailTo(*p.Ctrls, *part->Ctrls, d);
    MoveTailTo(*p.Sysex, *part->Sysex, d);
    MoveTailTo(*p.Grafics, *part->Grafics, d);
    MoveTailTo(*p.Strings, *part->Strings, d);
    MoveTailTo(*p.Lyrics, *part->Lyrics, d);
    MoveTailTo(*p.Meta, *part->Meta, d);
    return part;
}

#include "song/OverfullParts.h"

#include "song/TPart.h"
#include "song/TTapeSong.h"
#include "song/TTrackHeader.h"

#include <algorithm>
#include <array>
#include <climits>
#include <vector>

namespace {

constexpr int MaxEntries = int(MaxStoredListItems);
// How far back from where a list runs full a cut looks for a bar line that
// no note sounds across; beyond that a note is rather cut than a piece made
// much shorter than it needs to be.
constexpr int QuietBarSearch = 32;

template <typename L>
int32_t TickAt(const L &list, int index)
{
    const auto *entry = list.Items(index);
    return entry ? entry->Tick : INT32_MIN;
}

template <typename L>
int FirstAtOrAfter(const L &list, int32_t tick)
{
    int lo = 0, hi = list.Count();
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (TickAt(list, mid) < tick)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

// The list tick of the first entry from `from` on that no longer fits a
// piece starting there; INT32_MAX when the rest fits.
template <typename L>
int32_t FirstUnfittingTick(const L &list, int32_t from)
{
    const int first = FirstAtOrAfter(list, from);
    return list.Count() - first > MaxEntries ? TickAt(list, first + MaxEntries) : INT32_MAX;
}

int32_t FirstUnfittingTick(const TPart &part, int32_t from)
{
    return std::min({FirstUnfittingTick(*part.Notes, from), FirstUnfittingTick(*part.Ctrls, from),
                     FirstUnfittingTick(*part.Sysex, from), FirstUnfittingTick(*part.Grafics, from),
                     FirstUnfittingTick(*part.Strings, from), FirstUnfittingTick(*part.Lyrics, from),
                     FirstUnfittingTick(*part.Meta, from)});
}

// For each note entry, the number of notes sounding after it.
std::vector<int> SoundingAfterEntries(const TNoteCounterColl &notes)
{
    std::array<int, 128> held{};
    int sounding = 0;
    std::vector<int> after(std::size_t(notes.Count()));
    for (int i = 0; i < notes.Count(); ++i) {
        for (const TMidiMsg &m : notes.Items(i)->Messages) {
            const uint8_t kind = m.Status & 0xF0;
            int &key = held[m.Data1 & 0x7F];
            if (kind == 0x90 && m.Data2 > 0) {
                ++key;
                ++sounding;
            } else if ((kind == 0x80 || kind == 0x90) && key > 0) {
                --key;
                --sounding;
            }
        }
        after[std::size_t(i)] = sounding;
    }
    return after;
}

// The bar lines (absolute ticks, ascending) the part is to be cut at.
std::vector<int32_t> CutTicks(const TTapeSong &song, const TPart &part)
{
    std::vector<int32_t> cuts;
    std::vector<int> sounding;
    const auto quiet = [&](int32_t barTick) {
        const int next = part.Notes->FirstAtOrAfter(barTick - part.PartStart);
        return next == 0 || sounding[std::size_t(next - 1)] == 0;
    };
    int32_t pieceStart = part.PartStart;
    for (;;) {
        const int32_t full = FirstUnfittingTick(part, pieceStart - part.PartStart);
        if (full == INT32_MAX)
            break;
        int32_t bar = 0, cut = 0;
        song.TaktArtList->TickToBarStart(part.PartStart + full, bar, cut);
        if (cut <= pieceStart)
            break; // one bar holds more than a part can
        if (sounding.empty())
            sounding = SoundingAfterEntries(*part.Notes);
        int32_t candidate = cut;
        for (int back = 0; back < QuietBarSearch && candidate > pieceStart && !quiet(candidate); ++back)
            song.TaktArtList->TickToBarStart(candidate - 1, bar, candidate);
        if (candidate > pieceStart && quiet(candidate))
            cut = candidate;
        cuts.push_back(cut);
        pieceStart = cut;
    }
    return cuts;
}

} // namespace

int LargestPartListCount(const TPart &part)
{
    return std::max({part.Notes->Count(), part.Ctrls->Count(), part.Sysex->Count(), part.Grafics->Count(),
                     part.Strings->Count(), part.Lyrics->Count(), part.Meta->Count()});
}

bool HasOverfullPart(const TPartList &parts)
{
    return std::any_of(parts.begin(), parts.end(),
                       [](const auto &part) { return part && LargestPartListCount(*part) > MaxEntries; });
}

TPart *SplitPartOfList(TTapeSong &song, TPartList &parts, int index, int32_t barTick, const std::string &name)
{
    TPart &part = *parts.Items(index);
    auto second = song.SplitPartAtTick(part, barTick, name);
    part.SetLoopEndBar(part.StartTaktNr + 1);
    second->SetLoopEndBar(second->StartTaktNr + 1);
    return parts.Insert(index + 1, std::move(second));
}

int SplitOverfullParts(TTapeSong &song, TPartList &parts)
{
    int added = 0;
    for (int i = parts.Count() - 1; i >= 0; --i) {
        TPart *part = parts.Items(i);
        if (!part || LargestPartListCount(*part) <= MaxEntries)
            continue;
        const std::vector<int32_t> cuts = CutTicks(song, *part);
        // From the last cut back, so that each piece's events move once.
        for (auto cut = cuts.rbegin(); cut != cuts.rend(); ++cut)
            SplitPartOfList(song, parts, i, *cut, part->PartName);
        added += int(cuts.size());
    }
    return added;
}

int SplitOverfullParts(TTapeSong &song)
{
    int added = 0;
    for (const auto &track : song.TrackList)
        if (track && track->PartList && HasOverfullPart(*track->PartList))
            added += SplitOverfullParts(song, *track->PartList);
    return added;
}

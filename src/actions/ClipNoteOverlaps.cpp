#include "actions/ClipNoteOverlaps.h"

#include "base/CheckedMath.h"
#include "song/TTickerResolution.h"

#include <algorithm>
#include <array>

namespace {

using TNote = TClipNotesPaste::TNote;

constexpr int KeyCount = 256;

// A note left without length goes; no note of a clip is that short.
constexpr int32_t Gone = 0;

// Settles the note against the one of its key before it.
void Settle(TNote &before, TNote &note, int32_t nearStart)
{
    if (before.Start == note.Start) {
        before.Length = note.Length;
        before.OffVelocity = note.OffVelocity;
        note.Length = Gone;
        return;
    }
    const int32_t end = CheckedAdd(before.Start, before.Length);
    if (end < note.Start)
        return;
    if (end <= CheckedAdd(note.Start, int32_t(1)) || note.Start - before.Start > nearStart)
        before.Length = std::max(note.Start - 1 - before.Start, Gone);
    else
        before.Length = Gone;
}

} // namespace

void SettleClipNoteOverlaps(std::vector<std::vector<TNote>> &repeats)
{
    std::vector<TNote *> order;
    for (std::vector<TNote> &notes : repeats)
        for (TNote &note : notes)
            order.push_back(&note);
    // Paste order is start order already, unless a clip holds notes past
    // its length.
    const auto byStart = [](const TNote *a, const TNote *b) { return a->Start < b->Start; };
    if (!std::is_sorted(order.begin(), order.end(), byStart))
        std::stable_sort(order.begin(), order.end(), byStart);
    const int32_t nearStart = TickerResolution().HundredTwentyEighth;
    std::array<TNote *, KeyCount> last{};
    for (TNote *note : order) {
        TNote *&before = last[note->Key];
        if (before)
            Settle(*before, *note, nearStart);
        if (note->Length != Gone)
            before = note;
    }
    for (std::vector<TNote> &notes : repeats)
        std::erase_if(notes, [](const TNote &note) { return note.Length == Gone; });
}

/*
 * Quantises notes, merges a new note with those of the same key it touches, and puts notes into or
 * takes them out of a note list. Note ticks count from the part's start while bars count from the
 * song's, so the quantising adds PartStart before measuring against a bar and subtracts it
 * afterwards. InsertNoteMerged settles the merged span first, then passes it to AddNewNote, and
 * reports its outcome as copies in the added and removed lists. TakeNoteOut and PutNoteIn work on
 * the note list itself, each handling a note as its note-on and note-off pair.
 */
#include "sequencer/NoteMerging.h"

#include "base/CheckedMath.h"
#include "song/TNoteCounterColl.h"
#include "song/TTaktArtListe.h"
#include "song/TTickerResolution.h"

#include <cmath>
#include <set>

namespace {

constexpr uint8_t NoteOnStatus = 0x90;
constexpr uint8_t NoteOffStatus = 0x80;

// The step must not be 0; the callers test their quantum first. A value of 100 with step 96 gives
// 96.
int32_t NearestMultiple(int32_t value, int32_t step) { return RoundHalfEven(double(value) / step) * step; }

struct TBarPlace {
    int32_t Start = 0;
    uint16_t Meter = 0;
};

// Takes a tick within the part and gives the start of its bar in song ticks. Without a meter list
// the start and meter stay 0, so positions are measured from the song's start.
TBarPlace BarOf(const TNoteGridRules &rules, int32_t on)
{
    TBarPlace place;
    if (!rules.Meters)
        return place;
    int32_t bar = 0;
    rules.Meters->TickToBarStart(rules.PartStart + on, bar, place.Start);
    int32_t tick = 0;
    rules.Meters->GetBarMeterAndTick(bar, place.Meter, tick);
    return place;
}

// Step 4 of straight quantising, shared with the swing rule: a note that
// would reach back over the previous note of its key keeps its place; one
// that would run into the next stops short of it.
TNoteSpan NeighbourTest(TNoteCounterColl &notes, int key, int32_t on, int32_t off, TNoteSpan span)
{
    int32_t tick = 0;
    TMidiMsg *msg = nullptr;
    // A note-off at or after the new start means the move would overlap the previous note, so both
    // ends go back.
    if (notes.FindMsgBackFrom(NoteOffStatus, key, on, tick, &msg) == 1 && tick >= span.On)
        return {on, off};
    // The search starts one tick later so that it does not find the note's own note-on.
    if (notes.FindMsgFrom(NoteOnStatus, key, CheckedAdd(on, int32_t(1)), tick, &msg) == 1) {
        if (span.On >= tick)
            span.On = on;
        // Stopping short of the next note is only done when more than a thirty-second remains
        // before it; otherwise the unquantised end is kept.
        if (span.Off >= tick)
            span.Off = tick - span.On <= TickerResolution().ThirtySecond ? off : tick - QuantiseGapTicks;
    }
    return span;
}

// A note of the list as the host receives it.
struct TFoundNote {
    int32_t On = 0;
    int32_t Off = 0;
    TMidiMsg *OnMsg = nullptr;
    TMidiMsg *OffMsg = nullptr;
};

// True only when both messages of the note were found, so callers may use either pointer without a
// test.
bool NoteAt(TNoteCounterColl &notes, int32_t tick, int key, TFoundNote &n)
{
    return notes.FindNoteAtTick(tick, key, n.On, &n.OnMsg, n.Off, &n.OffMsg) == 1 && n.OnMsg && n.OffMsg;
}

std::unique_ptr<TNoteMsg> NoteCopy(const TFoundNote &n, uint8_t key)
{
    return std::make_unique<TNoteMsg>(key, 0, n.OnMsg->Attributes.get(), n.OnMsg->Flags, n.Off - n.On, n.On,
                                      n.OffMsg->Data2, n.OnMsg->Data2);
}

// The notes the merge replaces, each once.
class TReplaced {
public:
    // The removed list may already hold notes from earlier merges. FFirst marks where this one's
    // begin, and Forget and Undo leave everything before it alone.
    TReplaced(TNoteMsgList &removed, uint8_t key) : FRemoved(removed), FKey(key), FFirst(removed.size()) {}

    void Add(const TFoundNote &n)
    {
        // The note-on's address identifies a note, so one found both at an end and within the span
        // is recorded once.
        if (FTaken.insert(n.OnMsg).second)
            FRemoved.push_back(NoteCopy(n, FKey));
    }
    void Forget(const TFoundNote &n)
    {
        if (FTaken.erase(n.OnMsg) == 0)
            return;
        for (std::size_t i = FFirst; i < FRemoved.size(); ++i)
            if (FRemoved[i]->Start == n.On) {
                FRemoved.erase(FRemoved.begin() + std::ptrdiff_t(i));
                return;
            }
    }
    // Takes back everything this merge appended.
    void Undo() { FRemoved.resize(FFirst); }

    // Every note of the key whose note-on lies in from..to; the first one
    // found when asked.
    int AddStartingWithin(TNoteCounterColl &notes, int32_t from, int32_t to, TFoundNote *first = nullptr)
    {
        int count = 0;
        for (int32_t t = from; t <= to;) {
            TFoundNote n;
            if (notes.FindMsgFrom(NoteOnStatus, FKey, t, n.On, &n.OnMsg) != 1 || n.On > to)
                break;
            // A note-on with no later note-off is passed over and not counted.
            if (notes.FindMsgFrom(NoteOffStatus, FKey, CheckedAdd(n.On, int32_t(1)), n.Off, &n.OffMsg) == 1) {
                if (first && count == 0)
                    *first = n;
                Add(n);
                ++count;
            }
            // Stops before the next line would overflow.
            if (n.On == INT32_MAX)
                break;
            t = n.On + 1;
        }
        return count;
    }

private:
    TNoteMsgList &FRemoved;
    uint8_t FKey;
    std::size_t FFirst;
    std::set<const TMidiMsg *> FTaken;
};

} // namespace

// Rounds start and end to their grids, counted from the start of the bar that holds the note's
// start. With bar and part at 0 and both quanta 96, a note from 100 to 200 becomes 96 to 192 less
// the gap.
TNoteSpan QuantiseNote(const TNoteGridRules &rules, TNoteCounterColl *notes, int key, int32_t on, bool neighbourTest,
                       int32_t off)
{
    const TBarPlace bar = BarOf(rules, on);
    TNoteSpan span{on, off};
    if (rules.StartQuantum > 0) {
        const int32_t rel = rules.PartStart + on - bar.Start;
        if (rel != 0)
            span.On = bar.Start + NearestMultiple(rel, rules.StartQuantum) - rules.PartStart;
    }
    if (rules.LengthQuantum > 0) {
        span.Off = bar.Start + NearestMultiple(rules.PartStart + off - bar.Start, rules.LengthQuantum) -
                   rules.PartStart - QuantiseGapTicks;
        // A short note can have both ends round to the same line: 100 to 120 on a grid of 96 would
        // end before it starts, so it gets one length step less the gap.
        if (span.On >= span.Off)
            span.Off = span.On + rules.LengthQuantum - QuantiseGapTicks;
    } else {
        // Without a length grid the note keeps its length, so the end moves as far as the start
        // did.
        span.Off = span.On + (off - on);
    }
    if (neighbourTest && notes)
        span = NeighbourTest(*notes, key, on, off, span);
    return span;
}

// Like QuantiseNote, but pushes late starts forward before rounding and gives short notes on an
// eighth a triplet length. The neighbour test always runs, and a result that is too short is
// dropped for the original span.
TNoteSpan SwingQuantiseNote(const TNoteGridRules &rules, TNoteCounterColl &notes, int key, int32_t on, int32_t off)
{
    const TTickerResolution &r = TickerResolution();
    const int32_t eighth = r.Eighth;
    const TBarPlace bar = BarOf(rules, on);
    const int32_t len = off - on;
    const int32_t rel = rules.PartStart + on - bar.Start;
    TNoteSpan span{on, off};

    if (rel != 0 && rules.StartQuantum > 0) {
        int32_t target = rel;
        if (MeterDenominator(bar.Meter) == 4) {
            // The position in eighths from the bar's start. In the first eighth a note counts as
            // late from 0.4 on, in later ones from 0.9 on. If a sixteenth is half an eighth, a
            // start at 0.45 is rounded as if at 0.95, so a grid of eighths takes it to the second
            // eighth instead of the bar line.
            const double e = double(rel) / eighth;
            const double whole = std::trunc(e);
            const bool firstEighth = whole == 0;
            const double threshold = firstEighth ? 0.4 : 0.9;
            if (e - whole >= threshold)
                target = rel + (firstEighth ? r.Sixteenth : r.SixteenthTriplet);
        }
        span.On = bar.Start + NearestMultiple(target, rules.StartQuantum) - rules.PartStart;
    }

    const int32_t fromBar = span.On + rules.PartStart - bar.Start;
    if (rules.LengthQuantum > 0) {
        // The moved start picks the rule: off an eighth, the end is rounded by itself; on an
        // eighth, the note's old length decides. In the last case the gap is added before
        // rounding, because a note that already ends a gap short of a grid line should count as
        // reaching it.
        if (fromBar % eighth != 0)
            span.Off = bar.Start + NearestMultiple(rules.PartStart + off - bar.Start, rules.LengthQuantum) -
                       rules.PartStart - QuantiseGapTicks;
        else if (len < r.EighthTriplet)
            span.Off = span.On + r.EighthTriplet - QuantiseGapTicks;
        else if (len + eighth <= r.Quarter)
            span.Off = span.On + r.QuarterTriplet - QuantiseGapTicks;
        else
            span.Off =
                bar.Start +
                NearestMultiple(span.On + len + QuantiseGapTicks + rules.PartStart - bar.Start, rules.LengthQuantum) -
                rules.PartStart - QuantiseGapTicks;
        if (span.Off <= span.On)
            span.Off = span.On + r.EighthTriplet - QuantiseGapTicks;
    } else {
        span.Off = span.On + len;
        // The old end stays if the shifted one would enter a later eighth and the old one already
        // lies in a later eighth than the start. With an eighth of 240 ticks, 200 to 700 moved to
        // start at 240 would end at 740, so 700 is kept.
        if (span.Off / eighth > off / eighth && off / eighth > span.On / eighth)
            span.Off = off;
    }

    span = NeighbourTest(notes, key, on, off, span);
    if (span.Off - span.On < r.Sixteenth)
        return {on, off};
    return span;
}

// Quantises start and end in place when asked, then appends the note to added if it fits the part.
// The caller's start and end stay changed even when the result is false.
bool AddNewNote(const TNoteGridRules &rules, int32_t &start, int32_t &end, TNoteCounterColl &notes,
                const TAttributeList *attributes, TNoteMsgList &added, bool quantise, uint8_t releaseVelocity,
                uint8_t velocity, uint8_t key, int32_t partLength)
{
    if (quantise) {
        if (!rules.DrumGrid) {
            // No neighbour test here: the key grid's quantising gets no note list.
            const TNoteSpan span = QuantiseNote(rules, nullptr, key, start, false, end);
            start = span.On;
            end = span.Off;
        } else if (rules.StartQuantum > 0 && rules.LengthQuantum > 0) {
            notes.SnapNoteToGrid(start, end, false, false, rules.LengthQuantum, rules.StartQuantum, 0, key);
        }
    }
    // An end exactly at the part's length is refused as well.
    if (end >= partLength || start < 0)
        return false;
    added.push_back(std::make_unique<TNoteMsg>(key, 0, attributes, 0, end - start, start, releaseVelocity, velocity));
    return true;
}

// Joins the new note with the notes it touches. With notes at 100 to 200 and 300 to 400, a new one
// from 150 to 350 becomes 100 to 400 and both old ones go to removed. Velocity and attributes come
// from the first note, the release velocity from the last.
TMergeResult InsertNoteMerged(const TNoteGridRules &rules, int32_t &start, int32_t &end,
                              const TAttributeList *attributes, TNoteCounterColl &notes, TNoteMsgList &added,
                              TNoteMsgList &removed, bool quantise, uint8_t releaseVelocity, uint8_t velocity,
                              uint8_t key, int32_t partLength)
{
    TReplaced replaced(removed, key);
    // The values of the note the merged one takes them from; the copy
    // outlives the search pointers.
    std::unique_ptr<TAttributeList> takenAttributes;
    const TAttributeList *useAttributes = attributes;
    auto take = [&](const TMidiMsg &on) {
        // A note without attributes leaves this null, and the caller's attributes are then not
        // used either.
        takenAttributes = on.Attributes ? TAttributeList::CreateCopy(on.Attributes.get()) : nullptr;
        useAttributes = takenAttributes.get();
        velocity = on.Data2;
    };

    TFoundNote first, last;
    if (NoteAt(notes, start, key, first)) {
        start = first.On;
        take(*first.OnMsg);
        releaseVelocity = first.OffMsg->Data2;
        replaced.Add(first);
        if (NoteAt(notes, end, key, last)) {
            // Both ends lie in one note, so nothing is added or replaced; start has already moved
            // to that note's start, and end is set to -1.
            if (last.OnMsg == first.OnMsg) {
                replaced.Forget(first);
                end = -1;
                return TMergeResult::Swallowed;
            }
            end = last.Off;
            releaseVelocity = last.OffMsg->Data2;
            replaced.Add(last);
        }
        // The range now reaches to the end of the last note, and the notes between are replaced
        // too.
        replaced.AddStartingWithin(notes, start, end);
    } else if (NoteAt(notes, end, key, last)) {
        end = last.Off;
        take(*last.OnMsg);
        releaseVelocity = last.OffMsg->Data2;
        replaced.Add(last);
        replaced.AddStartingWithin(notes, start, end);
    } else {
        TFoundNote inside;
        // With both ends free, start and end stay as given; the first note inside lends its
        // velocity and attributes but not its release velocity.
        if (replaced.AddStartingWithin(notes, start, end, &inside) > 0)
            take(*inside.OnMsg);
    }

    if (!AddNewNote(rules, start, end, notes, useAttributes, added, quantise, releaseVelocity, velocity, key,
                    partLength)) {
        // Without this the caller would be told to remove notes that nothing replaces.
        replaced.Undo();
        return TMergeResult::Refused;
    }
    return TMergeResult::Added;
}

namespace {

void DeleteMsg(TNoteCounterColl &notes, int32_t tick, const TMidiMsg *msg)
{
    TMidiCounter *entry = nullptr;
    int index = 0;
    if (notes.FindTick(tick, &entry, index) != 1 || !entry)
        return;
    // Looked up by address, since other messages can share the tick.
    if (const int place = entry->Messages.IndexOfMsg(msg); place >= 0)
        entry->Messages.Delete(place);
    // An entry without messages is removed, which makes pointers to it stale.
    if (entry->Messages.Empty())
        notes.Delete(index);
}

} // namespace

// Does nothing when no note of the key starts at this tick; a note-on without a note-off is still
// deleted.
void TakeNoteOut(TNoteCounterColl &notes, int32_t on, uint8_t key)
{
    TFoundNote n;
    if (notes.FindNoteStartingAt(on, key, n.On, &n.OnMsg, n.Off, &n.OffMsg) != 1 || !n.OnMsg)
        return;
    // The note-off first: deleting the note-on may free its entry.
    if (n.OffMsg)
        DeleteMsg(notes, n.Off, n.OffMsg);
    DeleteMsg(notes, n.On, n.OnMsg);
}

void PutNoteIn(TNoteCounterColl &notes, const TNoteMsg &note)
{
    notes.InsertEvent(note.Start, NoteOnStatus, note.Key, note.Velocity, uint16_t(note.Flags), note.Attributes.get());
    // Start 100 with length 80 puts the note-off at 180. It carries the release velocity, which
    // NoteCopy reads back from Data2.
    notes.InsertEvent(CheckedAdd(note.Start, note.Length), NoteOffStatus, note.Key, note.OffVelocity);
}

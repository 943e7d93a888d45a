/*
 * Turns the note starts and ends of a bar into flag bits in the beat, group and bar words of a
 * TBarStructObject. ResetBarFlags has to come first, CheckNoteTriplets then takes the ticks in
 * ascending order, and ApplyCompoundMeterFlags rewrites the finished words. A note-on is tried on
 * the coarsest triplet grid first, and a position off that grid converts the coarse marks made so
 * far into finer ones. A note-off can still undo a triplet reading by where the note ends. The
 * words carry the state from one call to the next, and rfSettled in them closes the coarser
 * readings for later notes, so the order of calls matters.
 */
#include "engraving/RhythmFlags.h"

#include "base/CheckedMath.h"
#include "engraving/NoteEvents.h"
#include "scorelayout/TripletPlaces.h"
#include "scorelayout/TPrintTrackObject.h"
#include "song/TNoteCounterColl.h"

#include <cmath>

namespace {

// The tolerance of the note-off test, in ticks at every resolution.
constexpr int32_t NoteOffSlack = 6;
// Fractions of a quarter triplet: an end is tested against the upper limit in both triplet
// branches of NoteOff, while the lower limit counts under swing alone.
constexpr double TripletEndLimit = 0.7;
constexpr double SwingEndFloor = 0.2;
// y of the note-off test when a later note starts inside the triplet.
constexpr double EarlyFollower = 99;
constexpr uint8_t NoMapLine = 254;

bool IsMultiple(int64_t value, int64_t length)
{
    // Zero counts as a multiple of any positive length; a length of zero or less gives false and
    // keeps the modulo from dividing by zero.
    return length > 0 && value % length == 0;
}

double Frac(double v)
{
    return v - std::floor(v);
}

// The words of one voice of one bar, addressed by beat and group.
class TWords {
public:
    // Holds references only, so marks go straight into the caller's flags and both objects must
    // outlive this one.
    TWords(const TRhythmContext &ctx, TBarStructObject &flags) : C(ctx), F(flags) {}

    // The index is not checked here: NoteOn and NoteOff return early unless Holds accepts both the
    // beat and the group.
    uint32_t &Beat(int b) { return F.BeatRecords[std::size_t(b)]; }
    uint32_t &Group(int g) { return F.GroupRecords[std::size_t(g)]; }
    uint32_t &Bar() { return F.BarRecord; }

    int BeatAt(int32_t offset) const { return C.Bar.BeatIndexAt(offset); }
    int GroupAt(int32_t offset) const { return C.Bar.GroupIndexAt(offset); }
    bool Holds(int b, int g) const { return b >= 0 && b < BeatRecordCount && g >= 0 && g < GroupRecordCount; }

    // The beat words from the first beat of group g through beat b: the
    // first becomes 2^x, the others 2^y.
    void RangeMark(int g, int b, int x, int y)
    {
        // The words are replaced, not combined, so older marks in the range are lost. The
        // exponents used are 0 (rfEmpty), 9 (rfStraight), 10 (rfEighthTriplets) and 11
        // (rfSwingEighths).
        int first = BeatAt(C.Bar.GroupStartOffset(g));
        if (first > b)
            first = b;
        for (int i = first; i <= b; ++i)
            Beat(i) = i == first ? (1u << x) : (1u << y);
    }

    // Group words 0 to last: 16384 becomes 8192, anything else 32768.
    void SettleGroupsThrough(int last)
    {
        for (int i = 0; i <= last && i < GroupRecordCount; ++i)
            Group(i) = Group(i) == rfHalfTriplets ? uint32_t(rfQuarterTriplets) : uint32_t(rfSettled);
    }

    void SetGroupsBefore(int g, uint32_t value)
    {
        for (int i = 0; i < g && i < GroupRecordCount; ++i)
            Group(i) = value;
    }

    void SettleBeat(int b)
    {
        // rfEmpty may stand only alone: 513 becomes 512, while 1 and 0 both end as 1. Tests such
        // as W & rfEmpty rely on this.
        uint32_t &w = Beat(b);
        w &= ~uint32_t(rfEmpty);
        if (w == 0)
            w = rfEmpty;
    }

    void Settle(int b)
    {
        Bar() = rfSettled;
        SettleBeat(b);
    }

    const TRhythmContext &C;
    TBarStructObject &F;
};

int BeatLength(const TRhythmContext &ctx)
{
    // The numerators of IsCompoundNumerator over 8, 5/8 and 7/8 among them, count in dotted
    // quarters, so k in NoteOn can reach 8; with a quarter beat it stays within 0 to 6.
    const int n = MeterNumerator(ctx.Meter);
    if (MeterDenominator(ctx.Meter) == 8 && IsCompoundNumerator(n))
        return ctx.Res.QuarterDotted;
    return ctx.Res.Quarter;
}

int32_t GroupLength(const TBarInfoObject &bar, int g)
{
    // An index outside the table gives 0, which never equals a half note, so the quarter-triplet
    // test in NoteOn fails for it.
    return g >= 0 && g < MaxBeats ? bar.Groups[std::size_t(g)] : 0;
}

void NoteOnHalfTriplets(TWords &w, int32_t u, int g)
{
    // A note on the group's start fits straight and triplet rhythm alike and proves nothing.
    if (u == w.C.Bar.GroupStartOffset(g))
        return;
    // In 4/4 the half-triplet places lie at one and two thirds of the bar. If the first mark comes
    // at two thirds, nothing sounded at one third; the place is also one quarter triplet into the
    // second half, so only that group is marked.
    if (w.Bar() == rfEmpty && g > 0) {
        w.Bar() = rfSettled;
        w.Group(g) = rfQuarterTriplets;
    } else {
        w.Bar() = rfHalfTriplets;
        w.Group(g) = rfHalfTriplets;
    }
}

void NoteOnQuarterTriplets(TWords &w, int32_t u, int32_t rawOffset, int32_t entryTick, int b, int g)
{
    const TRhythmContext &c = w.C;
    // The bar looked like half triplets until this finer position came: every group through g is
    // now read as quarter triplets.
    if (w.Bar() & rfHalfTriplets) {
        w.Bar() = rfSettled;
        for (int i = 0; i <= g; ++i)
            w.Group(i) = rfQuarterTriplets;
    } else if (u != c.Bar.GroupStartOffset(g)) {
        w.Group(g) = rfQuarterTriplets;
        const int32_t q3 = c.Res.QuarterTriplet;
        // One quarter triplet into the group is also two thirds of its first beat, where a swung
        // off-beat eighth falls. If no note-on follows within a half triplet, the third triplet
        // place stays unused and the note is read as a swung eighth.
        if (c.Swing && q3 > 0 && (OntoTripletPlace(c.Res, rawOffset) - c.Bar.GroupStartOffset(g)) / q3 == 1) {
            const TFoundNote next = FindNoteOnFrom(c.Notes, CheckedAdd(entryTick, 1));
            if (!next || int64_t(next.Tick) - entryTick >= c.Res.HalfTriplet) {
                w.Beat(b) = rfSwingEighths;
                w.Group(g) = rfSettled;
            }
        }
    }
    w.Settle(b);
}

void NoteOnEighthTriplets(TWords &w, int32_t u, int b, int g)
{
    const TRhythmContext &c = w.C;
    uint32_t &W = w.Beat(b);
    const int32_t beatStart = c.Bar.BeatStartOffset(b);
    // A note on the beat contradicts quarter triplets across the group, so the beats through b are
    // reread as swung eighths or eighth triplets. Without that mark the beat's word stays as it
    // is.
    if (u == beatStart) {
        if (w.Group(g) & rfQuarterTriplets)
            w.RangeMark(g, b, c.Swing ? 11 : 10, c.Swing ? 11 : 10);
    } else if (w.Bar() & rfHalfTriplets) {
        w.SetGroupsBefore(g, rfQuarterTriplets);
        W = rfEighthTriplets;
    } else if (w.Group(g) & rfQuarterTriplets) {
        if (c.Swing) {
            w.RangeMark(g, b, 11, 11);
            W = rfEighthTriplets;
        } else {
            w.RangeMark(g, b, 10, 10);
        }
    } else if (c.Swing && W == rfSwingPending) {
        // Settle puts rfEmpty back if nothing else is left, so this beat ends without marks.
        W = rfEmpty;
    } else if (c.Swing && W != rfEighthTriplets && u - beatStart >= 2 * int32_t(c.Res.EighthTriplet)) {
        // Only the last third of the beat is reached here. A lone note there is a swung eighth,
        // but if a note on the second third has already set rfEighthTriplets, the beat stays a
        // triplet; this needs ticks in ascending order.
        W = rfSwingEighths;
    } else {
        W = rfEighthTriplets;
    }
    w.Group(g) = rfSettled;
    w.Settle(b);
}

// Marks of a note on the 16th-triplet grid (k counts 16th triplets into
// the beat).
void SixteenthTripletStart(TWords &w, int32_t u, int b, int k)
{
    // The First, Second and Third flags each cover three 16th triplets, the length of an eighth: k
    // 1 and 2, 4 and 5, 7 and 8. Multiples of three fall on the eighths themselves.
    uint32_t &W = w.Beat(b);
    const bool otherK = !(k == 1 || k == 2 || k == 4 || k == 5 || k == 7 || k == 8);
    if (k == 1 || k == 2) {
        if (!((W & rfEmpty) && k == 2)) {
            // An untouched beat goes from 1 to 8 and then to 12 at k 1. If rfStraightFirst is set,
            // the first eighth keeps its straight reading and only the general 16th-triplet bit is
            // added.
            if ((W & (rfEmpty | rfSwingPending | rfEighthTriplets)) && !(W & rfStraightFirst))
                W = rfSixteenthTripletFirst;
            W |= rfSixteenthTriplets;
        }
    } else if (k == 4 || k == 5) {
        if (!(W & rfSixteenthTripletSecond)) {
            if ((W & rfEmpty) && k == 5) {
                W = rfStraight;
            } else {
                W &= ~uint32_t(rfEmpty);
                // An earlier eighth-triplet mark cannot stand beside this position, so it moves to
                // the first eighth as 16th triplets. At k 5 a word of 1024 becomes 12, then 28
                // with the second eighth added.
                if (W & rfEighthTriplets) {
                    W &= ~uint32_t(rfEighthTriplets);
                    W |= rfSixteenthTripletFirst | rfSixteenthTriplets;
                }
                if (!(W & rfStraightSecond))
                    W |= rfSixteenthTripletSecond | rfSixteenthTriplets;
            }
        }
    } else if (k == 7 || k == 8) {
        if (!((W & rfSixteenthTripletThird) || ((W & rfEmpty) && k == 8))) {
            W &= ~uint32_t(rfEmpty);
            if (!(W & rfStraightThird))
                W |= rfSixteenthTripletThird | rfSixteenthTriplets;
        }
    }
    if (otherK) {
        if ((k == 3 || k == 6) && (W & rfEighthTriplets))
            W = k == 3 ? (rfSixteenthTripletFirst | rfSixteenthTriplets)
                       : (rfSixteenthTripletThird | rfSixteenthTriplets);
        // Applies with or without swing: an unmarked beat with a note on an eighth goes from 1 to
        // 2048.
        if ((W & (rfEmpty | rfSwingPending)) && IsMultiple(u, w.C.Res.Eighth))
            W = rfSwingEighths;
    }
}

// Marks of a note that the analysis moved onto the straight 16th grid.
void StraightStart(TWords &w, int b, int g, int k)
{
    uint32_t &W = w.Beat(b);
    if (w.Bar() & rfHalfTriplets) {
        w.SetGroupsBefore(g, rfQuarterTriplets);
        w.Group(g) = rfSettled;
        // The group's first beat becomes rfEmpty and the following ones through b rfStraight; if b
        // is the first beat itself, it stays empty.
        w.RangeMark(g, b, 0, 9);
        w.Settle(b);
        return;
    }
    if (w.Group(g) & rfQuarterTriplets)
        w.RangeMark(g, b, 10, 10);
    // RangeMark has just given beat b the eighth-triplet bit as well; it is cleared here, so only
    // the group's earlier beats keep it.
    if (!(W & rfSixteenthTriplets))
        W &= ~uint32_t(rfEighthTriplets);
    // A 16th is one and a half 16th triplets, and halves round to even: the first 16th gives 1.5
    // and k 2, the third 4.5 and k 4, the fifth 7.5 and k 8. The bounds put them in the first,
    // second and third eighth.
    if (k < 4) {
        W &= ~uint32_t(rfSixteenthTripletFirst);
        W |= rfStraightFirst;
    } else if (k <= 6) {
        W &= ~uint32_t(rfSixteenthTripletSecond);
        W |= rfStraightSecond;
    } else if (k <= 9) {
        W &= ~uint32_t(rfSixteenthTripletThird);
        W |= rfStraightThird;
    }
    W |= rfStraight;
    W &= ~uint32_t(rfSwingPending);
    w.Group(g) = rfSettled;
    w.Settle(b);
}

void NoteOn(TWords &w, int32_t u, int32_t rawOffset, int32_t entryTick)
{
    const TRhythmContext &c = w.C;
    const TTickerResolution &r = c.Res;
    const int b = w.BeatAt(u);
    const int g = w.GroupAt(u);
    // Without a beat or group to hold the position (a meter the beat
    // grouping leaves ungrouped) nothing can be marked.
    if (!w.Holds(b, g))
        return;
    const int num = MeterNumerator(c.Meter);
    const int den = MeterDenominator(c.Meter);
    const bool compound = IsCompoundNumerator(num);

    // The grids go from coarse to fine because a half-triplet place lies on the finer triplet
    // grids too. The handlers below all settle the bar, so one finer note shuts this test for the
    // rest of it. A position rounded up to the bar's end is left out.
    if (IsMultiple(u, r.HalfTriplet) && !compound && den != 8 && !(w.Bar() & rfSettled) && u != c.Bar.Length) {
        NoteOnHalfTriplets(w, u, g);
        return;
    }
    if (IsMultiple(u, r.QuarterTriplet) && GroupLength(c.Bar, g) == r.Half && !compound
        && !(w.Group(g) & rfSettled)) {
        NoteOnQuarterTriplets(w, u, rawOffset, entryTick, b, g);
        return;
    }
    const uint32_t W = w.Beat(b);
    if (IsMultiple(u, r.EighthTriplet) && !(W & rfStraight) && !(W & rfSixteenthTriplets)
        && (den == 4 || den == 2 || (den == 8 && num == 4))) {
        NoteOnEighthTriplets(w, u, b, g);
        return;
    }
    const int32_t beat = BeatLength(c);
    const int32_t rem = beat > 0 ? u % beat : 0;
    const int k = r.SixteenthTriplet > 0 ? RoundHalfEven(double(rem) / r.SixteenthTriplet) : 0;
    // The raw offset decides, not u: a tick rounded to an eighth would lie on the 16th-triplet
    // grid although the note was played off it.
    if (IsMultiple(OntoTripletPlace(r, rawOffset), r.SixteenthTriplet)) {
        SixteenthTripletStart(w, u, b, k);
        w.Group(g) = rfSettled;
        w.Settle(b);
    } else {
        StraightStart(w, b, g, k);
    }
}

// on: the note-on the note-off closes, as FindNoteOnBefore finds it.
void NoteOff(TWords &w, const TFoundNote &on, int32_t entryTick)
{
    const TRhythmContext &c = w.C;
    const TTickerResolution &r = c.Res;
    const int32_t songTick = CheckedAdd(entryTick, c.PartStart);
    int32_t e = songTick - c.BarStart;
    // A note ending exactly on an eighth belongs to the time before it; without this step an end
    // on a beat would be judged in the next beat.
    if (e > 0 && IsMultiple(e, r.Eighth))
        --e;
    const int b = w.BeatAt(e);
    const int g = w.GroupAt(e);
    if (!w.Holds(b, g))
        return;
    const bool hasOn = bool(on);
    // Without a note-on the length is 0, and the hasOn tests below leave the triplet marks alone.
    const int32_t start = hasOn ? CheckedAdd(on.Tick, c.PartStart) : songTick;
    const int32_t length = songTick - start;
    const bool drums = c.KeyType == KeyTypeNoteMap;
    const double q3 = r.QuarterTriplet > 0 ? double(r.QuarterTriplet) : 1.0;
    // How far past a quarter-triplet place the note ends. With 320 ticks to a quarter triplet and
    // 240 to an eighth, an end at 480 gives e 479 and x the fraction of 485 / 320, about 0.52.
    const double x = Frac((e + NoteOffSlack) / q3);
    uint32_t &G = w.Group(g);

    if (w.Bar() & rfHalfTriplets) {
        // Drum lengths say nothing about the rhythm. The half triplet put in their place is longer
        // than a quarter, so a drum note never ends the half-triplet reading here.
        const int32_t judged = drums ? int32_t(r.HalfTriplet) : length;
        if (hasOn && judged < r.Quarter) {
            if (x > 0 && x < TripletEndLimit) {
                w.SettleGroupsThrough(g - 1);
                G = rfSettled;
                w.RangeMark(g, b, 0, 10);
                w.Bar() = rfSettled;
            } else {
                w.SettleGroupsThrough(g);
                w.Bar() = rfSettled;
            }
        }
    } else if (G & rfQuarterTriplets) {
        double y = 0;
        const int32_t half = r.Half;
        const int64_t startOffset = int64_t(start) - c.BarStart;
        // The second modulo keeps the result positive for a note that began before the bar.
        const int64_t inHalf = half > 0 ? ((startOffset % half) + half) % half : 0;
        // The note starts on the second triplet place, so what follows decides: a note exactly on
        // the third place confirms the triplet (y 0), an earlier one breaks it, and otherwise the
        // note's own end is judged.
        if (hasOn && inHalf == r.QuarterTriplet) {
            y = x;
            const TFoundNote next = FindNoteOnFrom(c.Notes, entryTick);
            const int64_t target = int64_t(on.Tick) + r.QuarterTriplet;
            if (next && next.Tick == target) {
                y = 0;
            } else if (next && next.Tick < target) {
                y = EarlyFollower;
            } else if (!next && c.Swing) {
                // Nothing follows, so y keeps its whole part and counts quarter triplets from the
                // bar start, not from the last place.
                y = (e + NoteOffSlack) / q3;
                if (y > TripletEndLimit) {
                    w.Beat(b) = rfSwingEighths;
                    G = rfSettled;
                }
            }
        } else if (hasOn && b > 0 && w.Beat(b - 1) == rfEmpty && G == rfQuarterTriplets
                   && (drums ? int32_t(r.QuarterTriplet) : length) <= r.EighthTriplet) {
            w.RangeMark(g, b, 0, 10);
            G = rfSettled;
        }
        if (y == EarlyFollower) {
            if (c.Swing)
                w.Beat(b) = rfSwingEighths;
            else
                w.RangeMark(g, b, 10, 0);
            // The value 99 also lies above the swing window tested next, so the two cases cannot
            // both apply.
            G = rfSettled;
        }
        if (y > SwingEndFloor && y < TripletEndLimit && c.Swing) {
            w.Beat(b) = rfSwingEighths;
            G = rfSettled;
        }
    } else if (G & rfSettled) {
        // settled before: nothing
    } else if ((G & rfEmpty) && hasOn && start - c.BarStart > c.Bar.BeatStartOffset(b) && x > 0
               && x < TripletEndLimit) {
        G = rfSettled;
        w.Bar() = rfSettled;
    }
    w.SettleBeat(b);
}

// Whether an event whose voice is known belongs to the voice analysed.
bool VoiceAndLineMatch(const TRhythmContext &ctx, const TMidiMsg &msg, int32_t voice)
{
    // On drum staves with a track, a key whose map line is 254 is left out even when its voice
    // matches.
    if (!VoiceMatchesFilter(voice, ctx.VoiceClass, ctx.VoiceFilter))
        return false;
    if (ctx.KeyType == KeyTypeNoteMap && ctx.Track && ctx.Track->NoteMapLine(msg.Data1) == NoMapLine)
        return false;
    return true;
}

} // namespace

bool IsCompoundNumerator(int numerator)
{
    // 3, 5 and 7 are included, so bars of 3/4 or 5/4 also skip the half- and quarter-triplet tests
    // of NoteOn.
    return numerator == 3 || numerator == 5 || numerator == 6 || numerator == 7 || numerator == 9
           || numerator == 12;
}

void ResetBarFlags(TBarStructObject &flags)
{
    // All twelve beats: a bar of ten to twelve beats must not start with
    // the words of the previous voice.
    flags.BeatRecords.fill(rfEmpty);
    // The untouched state is 1, not 0: comparisons such as Bar() == rfEmpty fail on a zeroed word.
    flags.GroupRecords.fill(rfEmpty);
    flags.BarRecord = rfEmpty;
}

int32_t QuantiseBarOffset(const TTickerResolution &res, int32_t offset)
{
    // With a 16th of 120 ticks and no triplet place near, 130 becomes 120, and both 180 and 300
    // become 240. A zero 16th returns the offset unrounded instead of dividing by it.
    if (OnTripletPlace(res, offset) || res.Sixteenth == 0)
        return offset;
    const int32_t s = res.Sixteenth;
    return int32_t(RoundHalfEven(double(offset) / s)) * s;
}

bool EventInVoice(const TRhythmContext &ctx, const TMidiMsg &msg, int32_t tick)
{
    return VoiceAndLineMatch(ctx, msg, EventVoice(ctx.Notes, msg, tick, ctx.LayoutIndex));
}

void CheckNoteTriplets(const TRhythmContext &ctx, TBarStructObject &flags, const TMidiCounter &entry, int32_t u,
                       const TEntryWindow *entries, int index)
{
    const int32_t songTick = CheckedAdd(entry.Tick, ctx.PartStart);
    // A start on the bar line fits every grid, and an end there belongs to the bar before.
    if (songTick == ctx.BarStart)
        return;
    TWords w(ctx, flags);
    const int32_t rawOffset = songTick - ctx.BarStart;
    for (const TMidiMsg &m : entry.Messages) {
        const uint8_t kind = NoteKindOf(m);
        if (kind == NoteOnKind) {
            if (VoiceAndLineMatch(ctx, m, m.GetVoice(ctx.LayoutIndex)))
                NoteOn(w, u, rawOffset, entry.Tick);
        } else if (kind == NoteOffKind) {
            // The note-on decides the note-off's voice and its length: one
            // search serves both.
            const TFoundNote on = entries ? FindNoteOnBeforeEntry(*entries, m.Data1, index)
                                             : FindNoteOnBefore(ctx.Notes, m.Data1, entry.Tick);
            // If no note-on is found, the note-off's own voice is used.
            if (VoiceAndLineMatch(ctx, m, on ? on.Msg->GetVoice(ctx.LayoutIndex) : m.GetVoice(ctx.LayoutIndex)))
                NoteOff(w, on, entry.Tick);
        }
    }
}

void ApplyCompoundMeterFlags(const TRhythmContext &ctx, TBarStructObject &flags)
{
    if (!IsCompoundNumerator(MeterNumerator(ctx.Meter)))
        return;
    const int beats = std::min<int>(ctx.Bar.LastBeat + 1, BeatRecordCount);
    if (flags.GroupRecords[0] & rfQuarterTriplets) {
        flags.GroupRecords.fill(rfSettled);
        for (int i = 0; i < beats; ++i)
            flags.BeatRecords[std::size_t(i)] = rfEighthTriplets;
    }
    // Runs after the block above so that the marks set there are converted too. The whole word is
    // replaced, since three eighths to a beat are plain rhythm in these meters.
    if (MeterDenominator(ctx.Meter) == 8)
        for (uint32_t &w : flags.BeatRecords)
            if (w & rfEighthTriplets)
                w = rfStraight;
}

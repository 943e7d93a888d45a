// The second half of the bar analysis: notes written as chains of tied
// standard values along beats and beam groups, and the beaming pass.

#include "base/CheckedMath.h"
#include "scorelayout/NoteTables.h"
#include "scorelayout/TBarNoteObject.h"
#include "song/TTickerResolution.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>
#include <limits>
#include <span>
#include <vector>

namespace {

// The longest standard value (indices 22 down to 1) that fits the length;
// the shortest one when none does.
int LargestValueAtMost(int32_t length)
{
    // The running best starts at nvThirtySecond, which comes back even when it is longer than the
    // length. The callers therefore take the smaller of the value's duration and the ticks at
    // hand.
    const TNoteDurationTable &d = NoteDurations();
    int best = nvThirtySecond;
    // Two entries of equal duration keep the higher index, since a later candidate must be
    // strictly longer. The scan does not rely on the table being sorted by duration.
    for (int i = nvThirtySecond; i >= nvWhole; --i)
        if (d[std::size_t(i)] <= length && d[std::size_t(i)] > d[std::size_t(best)])
            best = i;
    return best;
}

constexpr int32_t HeadShiftStep = HeadColumnStep;

// A drum staff's heads of one chord, in the order of their stems: each
// stands in the first column beside the stem that neither a head of its
// place nor one a step away holds, so that instruments sharing a place stand
// side by side as a second does, never on top of each other.
void ShiftDrumHeads(std::span<TNoteItem *> notes, bool stemsUp)
{
    // Column 31 is the last bit of the 32-bit masks. With every bit taken, countr_one answers 32,
    // and shifting by that would be undefined.
    constexpr int LastColumn = 31;
    // Bit c set means that column c is taken: placeColumns for the place now being filled,
    // stepAwayColumns for the place just before it when that lies one step away.
    uint32_t placeColumns = 0, stepAwayColumns = 0;
    const TNoteItem *prev = nullptr;
    for (TNoteItem *n : notes) {
        if (!prev || n->Key != prev->Key) {
            const bool adjacent = prev && std::abs(int(n->Key) - int(prev->Key)) == 1;
            // Only a direct neighbour hands its columns on. Heads on places 60, 60, 61 get columns
            // 0, 1 and 2, because 61 finds both columns of 60 taken. A following 62 goes back to
            // column 0, because 61 holds column 2 only.
            stepAwayColumns = adjacent ? placeColumns : 0;
            placeColumns = 0;
        }
        const int column = std::min(std::countr_one(placeColumns | stepAwayColumns), LastColumn);
        placeColumns |= 1u << column;
        // Heads move away from the stem's side: to positive shifts with stems up, to negative ones
        // with stems down.
        n->HeadShift = column * (stemsUp ? HeadShiftStep : -HeadShiftStep);
        prev = n;
    }
}

} // namespace

// The pieces of one note: a bar holds at most a few dozen.
class TBarNoteObject::TPieces {
public:
    // One standard value of a split note. Value is an index for Duration(), and Length can be
    // shorter than that duration where the piece was clipped to the note's end.
    struct TPiece {
        int32_t Start;
        int32_t Length;
        int Value;
    };
    void push_back(const TPiece &p)
    {
        // The array is never overrun: a piece too many raises an error. One call of NotePieces
        // adds at most 65 pieces, one off the grid and 64 from its loop, so a list used for a
        // single call stays below 72.
        if (FCount == FItems.size())
            throw ERangeError("a note split into too many pieces");
        FItems[FCount++] = p;
    }
    bool empty() const { return FCount == 0; }
    std::size_t size() const { return FCount; }
    // Neither front(), back() nor the index operator checks the count, so the list must not be
    // empty. NotePieces guarantees this by appending at least one piece.
    const TPiece &front() const { return FItems[0]; }
    const TPiece &back() const { return FItems[FCount - 1]; }
    const TPiece &operator[](std::size_t i) const { return FItems[i]; }

private:
    std::array<TPiece, 72> FItems; // filled up to FCount only
    std::size_t FCount = 0;
};

namespace {

bool IsCompoundMeter(uint16_t word)
{
    // Only 6/8, 9/8 and 12/8 count. 3/8 and 6/4 do not.
    const int n = MeterNumerator(word);
    return MeterDenominator(word) == 8 && (n == 6 || n == 9 || n == 12);
}

} // namespace

// Gives the tick at which a note starting off the unit grid at s is first cut. It reads GroupIndex
// and BeatIndex, so the cursor must already stand inside s. The widest triplet wins: half triplets
// of the bar, then quarter triplets of the group, then sixteenth triplets of the beat. Otherwise
// the cut is the beat's end. The answer may lie at or before s, which NotePieces catches.
int32_t TBarNoteObject::OffGridBoundary(int32_t s)
{
    const TTickerResolution &r = Res();
    if (BarStruct->HalfTripletBar())
        return s + r.HalfTriplet;
    // This end counts each group as a half note: in group 1 it lies two halves after the bar
    // start.
    if (GroupInQuarterTriplets())
        return BarStart + TruncToInt((GroupIndex + 1) * double(r.Half));
    if (BeatHasSixteenthTriplets()) {
        const int32_t beatStart = CheckedAdd(BarStart, BeatStartAt(BeatIndex));
        // k is the nearest sixteenth-triplet slot within the beat. With slots of 80 ticks, a start
        // 160 ticks into the beat gives k = 2 and a cut after the first eighth, while 320 gives k
        // = 4 and the next case. The max keeps the divisor from being zero.
        const int k = RoundHalfEven(double(s - beatStart) / std::max<int32_t>(1, r.SixteenthTriplet));
        if (k <= 2)
            return beatStart + r.Eighth;
        // Slots 3 to 5 end at the first quarter only if the beat takes triplets at position 1 or
        // 2. This makes a difference in beats longer than a quarter.
        if (k <= 5)
            return BeatAllowsSixteenthTripletAt(1) || BeatAllowsSixteenthTripletAt(2) ? beatStart + r.Quarter
                                                                                      : BeatEnd();
        return BeatEnd();
    }
    return BeatEnd();
}

// Decides whether a note off the grid is written as one value instead of being cut at
// OffGridBoundary. Triplet contexts and lengths without a standard value refuse at once, and the
// rest depends on single and on the notation options. The cursor must stand at the note's start.
bool TBarNoteObject::KeepsOwnValueOffGrid(const TNoteItem &item, int32_t len, const TPrintSectionData &ps, bool single)
{
    const TTickerResolution &r = Res();
    if (BarStruct->HalfTripletBar() || GroupInQuarterTriplets() || BeatHasSixteenthTriplets())
        return false;
    // DurationIndex is given the length less one here and in the other calls of this kind,
    // matching EndTick, which is the last tick a note still holds.
    if (DurationIndex(len - 1) == nvNoStandardValue)
        return false;
    (void)item;
    if (single)
        return !BeatHasEighthTriplets();
    if (!ps.NEasy || !BeatMarkedForEighths() || IsCompoundMeter(BarStruct->MeterWord))
        return false;
    // Each option admits its own lengths: a dotted quarter or longer, exactly a quarter, or
    // exactly a dotted quarter plus a dotted eighth.
    return (ps.NEasy_P4O && len >= r.QuarterDotted) || (ps.NEasy_4M && len == r.Quarter) ||
           (ps.NDouble && len == r.QuarterDotted + r.EighthDotted);
}

// Rewrites the record of the beat at the cursor to suit the value just written there, so that the
// beaming pass sees how the beat was really divided. It counts on NotePieces having put the cursor
// back on the note's start. Pieces of a quarter or longer, and values outside the switch such as
// triplets, leave the record alone.
void TBarNoteObject::MarkBeatAfterFirstPiece(int v)
{
    const uint32_t flags = CurrentBeatFlags();
    if (!(flags & (brEighths | brSplitRead)) || Duration(v) >= Res().Quarter)
        return;
    uint32_t record;
    switch (v) {
    case nvDottedEighth:
    case nvSixteenth: record = BeatRecordSixteenths; break;
    case nvEighth: record = BeatRecordEighths; break;
    case nvDottedSixteenth:
    case nvDottedThirtySecond:
    case nvThirtySecond: record = BeatRecordShort; break;
    default: return;
    }
    // The record is replaced, not merged: flags of the beat that the new record does not contain
    // are lost. The group merely gains grSplit.
    BarStruct->Beat(BeatIndex) = record;
    if (GroupIndex < GroupRecordCount)
        BarStruct->Group(GroupIndex) |= grSplit;
}

void TBarNoteObject::CloseAndSplit(uint8_t key, int32_t e, bool mayContinue, bool single, const TPrintSectionData &ps,
                                   int32_t keptInt, uint16_t tieFlags, bool quantise)
{
    // The earliest open note of the key: notes of one key end in the order
    // they began.
    for (const auto &it : *this)
        if (it->IsOpen() && it->Key == key) {
            // Closing a note may add items to the list being walked, so the loop must not go on
            // after this call. If no note of the key is open, nothing happens.
            CloseAndSplitItem(*it, e, mayContinue, single, ps, keptInt, tieFlags, quantise);
            return;
        }
}

// Closes one open note at e. The end is quantised and clipped to the bar, NotePieces divides the
// span, the open item becomes the first piece, and the other pieces are added as continuations.
// The rests the note now covers are cleared last, once its final extent is known.
void TBarNoteObject::CloseAndSplitItem(TNoteItem &open, int32_t e, bool mayContinue, bool single,
                                       const TPrintSectionData &ps, int32_t /*keptInt*/, uint16_t tieFlags,
                                       bool quantise)
{
    const TTickerResolution &r = Res();
    TNoteItem *const item = &open;
    const bool tiedIn = tieFlags & nfTiedIn;
    const uint16_t added = tiedIn ? nfTiedIn : nfNote;
    // nfTiedIn is taken out of the passed flags because added brings it back when it applies.
    const uint16_t passed = uint16_t(tieFlags & ~nfTiedIn);
    const int32_t s = item->Tick;
    if (quantise) {
        // The cursor goes to the last sounding tick, not to e: an end lying exactly on a beat line
        // belongs to the beat it closes.
        SetCursorInside(e - 1);
        e = QuantizeEnd(s, e);
    }
    bool continues = false;
    if (e > BarEnd) {
        // A small overhang is no reason for a tie into the next bar. With a thirty-second of 60
        // ticks, a note ending 60 ticks past the bar is cut at the bar line and one ending 61 past
        // it continues. On a thirty-second start grid any overhang continues.
        if (mayContinue && (e - BarEnd > r.ThirtySecond || StartGrid == r.ThirtySecond))
            continues = true;
        e = BarEnd;
    }
    // Quantising can pull the end back to the start or before it. Such a note gets the length of
    // one EndGrid, as far as the bar allows.
    if (e <= s)
        e = std::min(s + EndGrid, BarEnd);
    TPieces pieces;
    NotePieces(pieces, *item, s, e, continues, ps, single);

    const auto &first = pieces.front();
    item->EndTick = s + first.Length - 1;
    item->ValueIndex = uint8_t(first.Value);
    // nfTiedOut is dropped even if the caller passed it, because whether the first piece is tied
    // on is known only from the number of pieces and from continues.
    item->Flags = uint16_t((item->Flags | added | passed) & ~nfTiedOut);
    if (!tiedIn)
        item->Flags &= uint16_t(~nfTiedIn);
    if (pieces.size() > 1 || continues)
        item->Flags |= nfTiedOut;
    MarkBeatAfterFirstPiece(first.Value);
    for (std::size_t i = 1; i < pieces.size(); ++i) {
        const auto &p = pieces[i];
        // Later pieces inherit nfTiedIn from the note as a whole. Every piece but the last is tied
        // out, and the last one only when the note runs on into the next bar.
        uint16_t flags = uint16_t((tiedIn ? nfTiedIn : nfNote) | nfNote | nfContinued);
        if (i + 1 == pieces.size())
            flags |= uint16_t(nfLastPiece | (continues ? nfTiedOut : 0));
        else
            flags |= nfTiedOut;
        AddContinuation(item->Key, item->HeadKind, item->Event(), p.Start, p.Start + p.Length - 1, flags);
    }
    // A piece of no length is written EndGrid long (AddContinuation).
    ClearRestsUnder(s, std::min(BarEnd - 1, e - 1 + EndGrid), ps);
}

// Appends the standard values that cover s to e. A start off the unit grid gets its own first
// piece, then NextNotePiece supplies the rest one by one. On return the cursor stands inside s
// again and at least one piece has been added.
void TBarNoteObject::NotePieces(TPieces &pieces, const TNoteItem &item, int32_t s, int32_t e, bool continues,
                                const TPrintSectionData &ps, bool single)
{
    const TTickerResolution &r = Res();
    SetCursorInside(s);
    const int32_t len = e - s;
    const std::size_t before = pieces.size();
    int32_t pos = s;
    // Testing UnitLength first keeps the modulo from dividing by zero.
    if (UnitLength > 0 && (s - BarStart) % UnitLength != 0) {
        int32_t b = OffGridBoundary(s);
        // The boundary has to lie after s, or the first piece would have no length. The beat end
        // steps in, and failing that the end of the note.
        if (b <= s)
            b = BeatEnd() > s ? BeatEnd() : e;
        bool keep = KeepsOwnValueOffGrid(item, len, ps, single);
        // In a bar of four quarters a group boundary overrules the wish to keep the value. With a
        // quarter of 480, a half note starting at tick 240 with a boundary at 960 is cut there:
        // 720 ticks come first and the remaining 240 go to the loop. Starts other than the first
        // eighth are cut at the beat end.
        if (keep && BarInfo->Length == 4 * r.Quarter && CrossesGroupBoundary(s, len)) {
            keep = false;
            b = s - BarStart == r.Eighth ? BarStart + r.Half : BeatEnd();
        }
        if (keep) {
            pieces.push_back({s, len, DurationIndex(len - 1)});
        } else {
            int32_t first = std::min(b, e) - s;
            int v = DurationIndex(first - 1);
            if (v == nvNoStandardValue) {
                // No single value fills the stretch, so its longer tail is set aside and the small
                // part before it comes first. A start 180 ticks into a beat of 480 leaves 300.
                // Less an eighth of 240 that is 60, a thirty-second, and the loop then writes the
                // eighth on the beat.
                const int32_t cut = IsDottedQuarterBeat() ? r.Quarter : r.Eighth;
                if (first - cut > 0) {
                    v = DurationIndex(first - cut - 1);
                    if (v == nvNoStandardValue)
                        v = Duration(nvEighth) <= first ? int(nvEighth) : LargestValueAtMost(first);
                } else {
                    v = Duration(nvSixteenthTriplet) <= first ? int(nvSixteenthTriplet) : LargestValueAtMost(first);
                }
            }
            // The chosen value can last longer than the note, so it is clipped to len. Otherwise
            // pos could run past e.
            pieces.push_back({s, std::min(Duration(v), len), v});
        }
        pos = s + pieces.back().Length;
    }
    // A note running on into the next bar is written up to the bar end.
    const int32_t leftOver = pieces.size() == before || continues ? 0 : TieTolerance;
    // Records whether NextNotePiece was sent to another tick than s, in which case the cursor has
    // to be put back below.
    bool cursorMoved = false;
    // After an off-grid piece a remainder of up to TieTolerance is dropped rather than tied on as
    // a sliver. Without such a piece, or when continues is set, the tolerance is 0 and the span is
    // covered fully. The guard bounds the loop at 64 pieces.
    for (int guard = 0; e - pos > leftOver && guard < 64; ++guard) {
        int v = 0;
        int32_t plen = 0, rem = 0;
        cursorMoved |= pos != s;
        NextNotePiece(pos, e, ps, v, plen, rem);
        // NextNotePiece rounds short lengths up to the grid, so its value may not fit. The longest
        // fitting value takes its place and is clipped, so pos moves forward and stays within e.
        if (plen <= 0 || plen > e - pos) {
            v = LargestValueAtMost(e - pos);
            plen = std::min(Duration(v), e - pos);
        }
        pieces.push_back({pos, plen, v});
        pos += plen;
    }
    // Reached only when the span is empty. The callers read front() without asking, so they still
    // need a piece.
    if (pieces.size() == before)
        pieces.push_back({s, len, DurationIndex(len - 1)});
    if (cursorMoved)
        SetCursorInside(s);
}

// Chooses the next value for a note from s to e. First a length in ticks is found from the bar,
// its groups and the options, then it is turned into a value index. The value may be longer than
// the span, which makes remaining negative, so the caller has to check pieceLength.
void TBarNoteObject::NextNotePiece(int32_t s, int32_t e, const TPrintSectionData &ps, int &valueIndex,
                                   int32_t &pieceLength, int32_t &remaining)
{
    const TTickerResolution &r = Res();
    SetCursorInside(s);
    const int32_t l = e - s;
    const int32_t barLen = BarInfo->Length;
    const int32_t off = s - BarStart;
    const int32_t groupLen = GroupIndex < MaxBeats ? BarInfo->Groups[std::size_t(GroupIndex)] : 0;
    const int32_t beatStart = CheckedAdd(BarStart, BeatStartAt(std::min(BeatIndex, MaxBeats)));
    const bool onBeat = s == beatStart;
    int32_t piece = l;
    // A note filling the whole bar is one value if a duration matches exactly. Otherwise it begins
    // with a dotted half in bars of four and a half or six quarters that have smaller groups, and
    // with the first group in other bars.
    if (s == BarStart && e == BarEnd) {
        piece = 0;
        for (int i = nvUndecuplet; i >= nvDottedWhole; --i)
            if (Duration(i) == l) {
                piece = l;
                break;
            }
        if (piece == 0) {
            if ((barLen == 4 * r.Quarter + r.Eighth || barLen == 6 * r.Quarter) && groupLen > 0 && groupLen < barLen)
                piece = r.HalfDotted;
            else
                piece = groupLen > 0 ? groupLen : UnitLength;
        }
    } else {
        // The group of the note's last tick. If it differs from the group at the cursor, the note
        // crosses a boundary and is cut there unless one of the following cases keeps it.
        const int ge = GroupAt(e - 1 - BarStart);
        bool kept = false;
        // Lengths that may stay whole in a bar of four quarters. With a quarter of 480, a dotted
        // half is kept at offset 0 or 480, and a plain quarter at 240 or 1200.
        if (barLen == 4 * r.Quarter) {
            if (l == r.HalfDotted && (off == 0 || off == r.Quarter))
                kept = true;
            else if (ps.NEasy && ps.NEasy_Half && l == r.Half && off == r.Quarter)
                kept = true;
            else if (ps.NDouble && l == r.HalfDotted + r.Eighth && off == 0)
                kept = true;
            else if (ps.NDouble && l == r.QuarterDotted + r.Sixteenth && (off == 0 || s == GroupStart))
                kept = true;
            else if (l == r.Quarter && (off == r.Eighth || off == 2 * r.Quarter + r.Eighth))
                kept = true;
        }
        const uint8_t num = MeterNumerator(BarStruct->MeterWord);
        // In 3/2 and 4/2, a whole, dotted half or half that starts on a beat stays whole across
        // groups.
        if (MeterDenominator(BarStruct->MeterWord) == 2 && (num == 3 || num == 4) && onBeat &&
            (l == r.Whole || l == r.HalfDotted || l == r.Half))
            kept = true;
        if (!kept && GroupIndex != ge && GroupIndex < MaxBeats)
            piece = CheckedAdd(BarStart, GroupStartAt(std::min(GroupIndex + 1, MaxBeats))) - s;
        if (barLen == 4 * r.Quarter + r.Eighth && s == BarStart)
            piece = std::min(piece, int32_t(r.HalfDotted));
        // A bar of six quarters is divided in its middle: a note from the first two groups that
        // reaches the third or later stops at the dotted half if it began the bar, else at its
        // group's end. A dotted half that ends the bar is restored to its full length afterwards,
        // so this test has to come last.
        if (barLen == 6 * r.Quarter && !kept) {
            if (GroupIndex <= 1 && ge >= 2)
                piece = s == BarStart ? r.HalfDotted : GroupEnd() - s;
            if (l == r.HalfDotted && e == BarEnd)
                piece = l;
        }
    }
    // Pieces below the start grid are rounded up to it, except a sixteenth triplet, which is a
    // value of its own. The rounded piece may be longer than the note.
    if (piece < StartGrid && piece != r.SixteenthTriplet)
        piece = StartGrid;
    int v = DurationIndex(piece - 1);
    // With no usable value the piece shrinks to one beat if that is shorter. A piece of 1200 ticks
    // in beats of 480 becomes a quarter and leaves the other 720 for the next round. Otherwise a
    // half, quarter or eighth is chosen by size.
    if (v == nvNoStandardValue || v > nvThirtySecond) {
        const int32_t beat = CurrentBeatLength();
        if (beat > 0 && beat < piece) {
            piece = beat;
            v = DurationIndex(beat - 1);
            if (v == nvNoStandardValue)
                v = beat == r.QuarterDotted ? nvDottedQuarter : nvQuarter;
        } else if (piece > r.Half) {
            v = nvHalf;
        } else if (piece == r.Quarter + r.Sixteenth || piece == r.Quarter + r.EighthDotted) {
            v = nvQuarter;
        } else if (piece < r.Quarter && StartGrid == r.ThirtySecond) {
            v = nvEighth;
        } else {
            v = nvQuarter;
        }
    }
    valueIndex = v;
    pieceLength = Duration(v);
    remaining = l - pieceLength;
}

// Only boundaries strictly inside the note count. With a boundary at 960, a note at 240 lasting
// 720 ticks ends on it and does not cross, while one lasting 960 does. The sum is made in 64 bits
// so that it cannot overflow.
bool TBarNoteObject::CrossesGroupBoundary(int32_t tick, int32_t length) const
{
    int32_t b = BarInfo->StartTick;
    for (int i = 0; i <= BarInfo->LastGroup && i < MaxBeats; ++i) {
        b = CheckedAdd(b, BarInfo->Groups[std::size_t(i)]);
        if (b > tick && b < int64_t(tick) + length)
            return true;
    }
    return false;
}

// ---- Chords of one value

bool TBarNoteObject::HasUnalignedNotes() const
{
    // Walks the notes in tick order and looks for two faults of alignment: notes of one tick that
    // end apart, and a note that starts while an earlier one still sounds. EndTick is inclusive,
    // so a chord ending at 479 and the next starting at 480 are aligned.
    int32_t soundingUntil = std::numeric_limits<int32_t>::min();
    int32_t chordTick = 0, chordEnd = 0;
    bool inChord = false;
    for (int i = 0; i < Count(); ++i) {
        const TNoteItem &it = *At(i);
        if (!it.IsNote())
            continue;
        if (!inChord || it.Tick != chordTick) {
            if (it.Tick <= soundingUntil)
                return true;
            chordTick = it.Tick;
            chordEnd = it.EndTick;
            inChord = true;
        } else if (it.EndTick != chordEnd) {
            return true;
        }
        soundingUntil = std::max(soundingUntil, it.EndTick);
    }
    return false;
}

// Cuts a note at the given ticks, which must be in ascending order, and divides each stretch with
// NotePieces. The item itself becomes the first piece and the others are added as continuations.
void TBarNoteObject::CutNoteAt(TNoteItem &item, std::span<const int32_t> cuts, const TPrintSectionData &ps, bool single)
{
    const int32_t s = item.Tick, e = item.EndTick + 1;
    // The note's last piece keeps how the note ended; every other piece is
    // tied on.
    const uint16_t lastFlags = uint16_t(item.Flags & (nfTiedOut | nfLastPiece));
    // Key, head, event and flags are copied out beforehand because the item's flags are rewritten
    // at the first piece while later pieces still need the old ones.
    const uint16_t pieceFlags = uint16_t((item.Flags & nfTiedIn) | nfNote | nfContinued);
    const uint8_t key = item.Key, head = item.HeadKind;
    TMidiMsg *const event = item.Event();
    bool firstPiece = true;
    int32_t from = s;
    // The extra round after the last cut handles the stretch up to the note's end. Cuts that are
    // not after the previous one, or lie beyond the end, are passed over.
    for (std::size_t c = 0; c <= cuts.size(); ++c) {
        const int32_t to = c < cuts.size() ? cuts[c] : e;
        if (to <= from || to > e)
            continue;
        TPieces pieces;
        // Passing true for continues turns the leftover tolerance off, so the pieces reach the cut
        // exactly.
        NotePieces(pieces, item, from, to, true, ps, single);
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            const auto &p = pieces[i];
            const bool last = to == e && i + 1 == pieces.size();
            const uint16_t ends = last ? lastFlags : uint16_t(nfTiedOut);
            if (firstPiece) {
                item.EndTick = p.Start + p.Length - 1;
                item.ValueIndex = uint8_t(p.Value);
                item.Flags = uint16_t((item.Flags & ~(nfTiedOut | nfLastPiece)) | ends);
                firstPiece = false;
            } else {
                AddContinuation(key, head, event, p.Start, p.Start + p.Length - 1, uint16_t(pieceFlags | ends));
            }
        }
        from = to;
    }
}

void TBarNoteObject::AlignChords(const TPrintSectionData &ps, bool single)
{
    // A cut's pieces may end where the other notes' pieces do not: a few
    // rounds make them meet, and a bar that still does not is drawn as it
    // stands rather than cut without end.
    constexpr int MaxRounds = 4;
    // Each round cuts every note at all the starts and ends found in the bar, so that overlapping
    // notes fall into the same stretches.
    for (int round = 0; round < MaxRounds && HasUnalignedNotes(); ++round) {
        std::vector<int32_t> cuts;
        std::vector<TNoteItem *> notes;
        for (int i = 0; i < Count(); ++i)
            if (TNoteItem *it = At(i); it->IsNote()) {
                // The pointers are gathered before the first cut, since cutting adds items to the
                // list. Items must therefore keep their addresses while the list grows.
                notes.push_back(it);
                cuts.push_back(it->Tick);
                cuts.push_back(it->EndTick + 1);
            }
        std::sort(cuts.begin(), cuts.end());
        cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
        for (TNoteItem *n : notes) {
            // Selects the cuts strictly inside the note. For a note from 0 to 959 and cuts 0, 480
            // and 960, only 480 remains: its own start and end are left out.
            const auto first = std::upper_bound(cuts.begin(), cuts.end(), n->Tick);
            const auto last = std::upper_bound(first, cuts.end(), n->EndTick);
            if (first != last)
                CutNoteAt(*n, std::span<const int32_t>(&*first, std::size_t(last - first)), ps, single);
        }
    }
}

int TBarNoteObject::StrokeValue(int32_t length) const
{
    // A length that matches a value is taken as it is. Otherwise the first fitting entry of the
    // list below wins, so the list must run from long to short. With a quarter of 480, an
    // unmatched 700 becomes a quarter, because the dotted quarter needs 720.
    const int exact = DurationIndex(length - 1);
    if (exact != nvNoStandardValue && exact <= nvThirtySecond)
        return exact;
    // Plain and dotted values only: a stroke is no tuplet.
    constexpr uint8_t Plain[] = {nvWhole,        nvDottedHalf, nvHalf,           nvDottedQuarter, nvQuarter,
                                 nvDottedEighth, nvEighth,     nvDottedSixteenth, nvSixteenth};
    for (const uint8_t v : Plain)
        if (Duration(v) <= length)
            return v;
    return nvThirtySecond;
}

// Turns the bar's notes into strokes of one value each, with no ties. Rests and continued pieces
// are removed, double heads are dropped, each chord gets a common value, and the gaps are filled
// with rests again. The pointers in strokes are taken after the deletions, so none refers to a
// freed item.
void TBarNoteObject::MakeStrokes(const TPrintSectionData &ps)
{
    // Pieces carried in from the previous bar are no strokes of this one;
    // the further pieces of a note go, its first piece becomes the stroke.
    struct TStroke {
        TNoteItem *Item;
        int32_t End; // last tick of the note's pieces
    };
    std::vector<TStroke> strokes;
    // Runs backwards so that deleting an item does not move those still to be visited.
    for (int i = Count() - 1; i >= 0; --i) {
        TNoteItem &it = *At(i);
        if (it.IsRest() || (it.IsNote() && (it.Flags & (nfTiedIn | nfContinued))))
            DeleteAndFree(i);
    }
    // A head drawn twice on one place at one tick (an instrument struck
    // twice, or two that the map draws alike there) is drawn once.  A tick's
    // items of one place stand together.
    for (int i = Count() - 1; i > 0; --i) {
        const TNoteItem &it = *At(i);
        for (int k = i - 1; k >= 0 && At(k)->Tick == it.Tick && At(k)->Key == it.Key; --k)
            if (At(k)->HeadKindValue() == it.HeadKindValue()) {
                // The inner loop has to stop here, since its condition reads the item that was
                // just freed.
                DeleteAndFree(i);
                break;
            }
    }
    for (int i = 0; i < Count(); ++i)
        if (TNoteItem *it = At(i); it->IsNote())
            strokes.push_back({it, it->EndTick});
    if (strokes.empty())
        return;
    // Notes of one tick are one chord: they end together, at the longest
    // of them but never past the next chord.
    for (std::size_t a = 0; a < strokes.size();) {
        std::size_t b = a;
        int32_t end = strokes[a].End;
        while (b < strokes.size() && strokes[b].Item->Tick == strokes[a].Item->Tick)
            end = std::max(end, strokes[b++].End);
        const int32_t start = strokes[a].Item->Tick;
        const int32_t next = b < strokes.size() ? strokes[b].Item->Tick : BarEnd;
        SetCursorInside(start);
        // For a chord at 0 whose notes end at 479 and 959, with the next chord at 480, the length
        // is min(960, 480) = 480. Both notes become quarters ending at 479.
        const int v = StrokeValue(std::min(end + 1, next) - start);
        for (std::size_t k = a; k < b; ++k) {
            TNoteItem &it = *strokes[k].Item;
            it.ValueIndex = uint8_t(v);
            // The value chosen can be longer than the space left, so the end is held within the
            // bar.
            it.EndTick = start + std::min(Duration(v), BarEnd - start) - 1;
            it.Flags = uint16_t(it.Flags & ~(nfTiedOut | nfTiedIn | nfContinued | nfLastPiece));
        }
        a = b;
    }
    // Rests between the strokes; the bar's end is filled when it is closed.
    int32_t gap = UpbeatStart > BarStart ? UpbeatStart : BarStart;
    // gap is the first tick not yet covered. A rest is written only where the next stroke starts
    // later than that.
    for (const TStroke &st : strokes) {
        if (st.Item->Tick > gap)
            FillGapWithRests(gap, st.Item->Tick, ps);
        gap = std::max(gap, st.Item->EndTick + 1);
    }
}

// ---- Beaming

int TBarNoteObject::GroupingMethod(int &kind, const TPrintSectionData &ps, bool single)
{
    // Decides how the item at the cursor is grouped: alone, as a rest, as a tuplet, or as the
    // start of a beam. Wider triplets are tested first, then triplets of the beat, then the plain
    // rules with the notation options. The cursor is moved inside the item's tick, and BuildBeams
    // uses the beat found there.
    const TTickerResolution &r = Res();
    TNoteItem *c = Current;
    kind = gkStraight;
    if (!c)
        return gmSingle;
    SetCursorInside(c->Tick);
    if (BarStruct->HalfTripletBar()) {
        kind = gkHalfTriplet;
        return gmTuplet;
    }
    if (GroupInQuarterTriplets()) {
        kind = gkQuarterTriplet;
        return gmTuplet;
    }
    const int32_t b = BeatEnd();
    const int32_t g = GroupEnd();
    const int32_t beatStart = CheckedAdd(BarStart, BeatStartAt(std::min(BeatIndex, MaxBeats)));
    // p is the first item that starts after the current one has ended, and q the next one at a
    // later tick than p, so further notes of p's chord are not mistaken for q.
    const TNoteItem *p = nullptr;
    const TNoteItem *q = nullptr;
    for (int i = CurrentIndex + 1; i < Count(); ++i)
        if (At(i)->Tick > c->EndTick) {
            if (!p)
                p = At(i);
            else if (At(i)->Tick > p->Tick) {
                q = At(i);
                break;
            }
        }
    auto sixteenthTripletCase = [&]() {
        const int32_t unit = std::max<int32_t>(1, UnitLength);
        const double frac = double(c->Tick - beatStart) / unit;
        // The limits lie just under one and two thirds, so that an exact third falls to the later
        // position: 160 ticks into a unit of 480 gives 0.333 and position 1.
        const int pos = frac < 0.33 ? 0 : frac < 0.66 ? 1 : 2;
        if (BeatAllowsSixteenthTripletAt(pos)) {
            kind = gkSixteenthTriplet;
            return int(gmTuplet);
        }
        return int(gmSingle);
    };
    int result;
    if (c->IsSingle() && !BeatHasEighthTriplets()) {
        result = BeatHasSixteenthTriplets() ? sixteenthTripletCase() : gmSingle;
    } else if (BeatHasEighthTriplets()) {
        kind = gkEighthTriplet;
        int count = 0, shortCount = 0;
        int32_t lastRaw = -1;
        for (int i = CurrentIndex; i < Count() && At(i)->Tick < b; ++i) {
            const TNoteItem &it = *At(i);
            // Notes struck together share a raw tick and count once, so count is the number of
            // onsets left in the beat.
            if (!it.IsNote() || it.RawTick == lastRaw)
                continue;
            lastRaw = it.RawTick;
            ++count;
            if (it.EndTick - it.Tick + 1 <= r.EighthTriplet)
                ++shortCount;
            // A note marked single cannot stand in a beam. It ends the count and sets it to 1,
            // which rules the beam out.
            if (it.IsSingle()) {
                count = 1;
                break;
            }
        }
        int answer;
        // Two onsets of which just one is as short as an eighth triplet, such as a long and a
        // short note, are a tuplet without a beam.
        if (count >= 2 && !(count == 2 && shortCount == 1))
            answer = gmBeamStart;
        else if (c->IsNote())
            answer = gmTuplet;
        else if (c->EndTick - c->Tick + 1 > r.EighthTriplet)
            answer = gmRest;
        else
            answer = ps.NBInBeam && ps.NBInStart ? gmBeamStart : gmTuplet;
        // The eighth-triplet case returns directly and skips the closing test for rests, so here a
        // short rest can open a beam if the options allow it.
        if (answer == gmRest)
            return gmRest;
        return answer == gmTuplet || single ? gmTuplet : gmBeamStart;
    } else if (BeatHasSixteenthTriplets() && c->ValueIndex != nvDottedQuarter && c->ValueIndex != nvQuarter) {
        if (single)
            result = sixteenthTripletCase();
        else if (CurrentBeatFlags() & (brSixteenthTripletAt0 * 7)) {
            kind = gkSixteenthTriplet;
            result = gmBeamStart;
        } else {
            result = gmSingle;
        }
    } else {
        const int32_t dottedEighth = r.EighthDotted;
        auto dur = [](const TNoteItem *it) { return it->EndTick - it->Tick + 1; };
        const bool pNote = p && p->IsNote() && p->Tick < b;
        // A rest that lasts to the beat's end does not count, as no further item of the beat would
        // follow it.
        const bool pRestInBeat = p && p->IsRest() && p->EndTick + 1 < b;
        auto plain = [&]() {
            if (c->ValueIndex == nvDottedQuarter || c->ValueIndex == nvQuarter)
                return int(gmSingle);
            return pNote || pRestInBeat ? int(gmBeamStart) : int(gmSingle);
        };
        if (!ps.NEasy) {
            result = plain();
        } else if (c->ValueIndex == nvDottedQuarter || c->ValueIndex == nvQuarter) {
            result = gmSingle;
        } else if (c->ValueIndex == nvEighth && p &&
                   ((p->ValueIndex == nvQuarter && ps.NEasy_4M) ||
                    (p->ValueIndex == nvDottedQuarter && ps.NEasy_P4O))) {
            result = gmSingle;
        } else if (!ps.NEasy_4M && !ps.NEasy_P4O) {
            // Without those two options a beam needs a reason: two neighbours of at most a dotted
            // eighth, a rest allowed within beams, or, with NGroup, two further items that end
            // inside the group in a beat open to joining.
            result = gmSingle;
            const bool pRestBeforeBeatEnd = p && p->IsRest() && p->Tick < b;
            // A dotted eighth and its sixteenth share the beat's beam, in either order.
            if (pNote && dur(c) <= dottedEighth && dur(p) <= dottedEighth)
                result = gmBeamStart;
            else if (pRestBeforeBeatEnd && ps.NBInBeam && (ps.NBInMid || ps.NBInStart))
                result = gmBeamStart;
            else if (ps.NGroup && dur(c) < dottedEighth && p && q && p->EndTick < g && q->EndTick < g &&
                     ((p->IsNote() && q->IsNote()) || ((p->IsRest() || q->IsRest()) && ps.NBInBeam && ps.NBInMid)) &&
                     CanJoinBeat(BeatIndex, 0, false))
                result = gmBeamStart;
        } else {
            result = plain();
        }
        if (single && result == gmBeamStart)
            result = gmSingle;
        if (ps.NDouble && (c->ValueIndex == nvDoubleDottedHalf || c->ValueIndex == nvDoubleDottedQuarter))
            result = gmSingle;
    }
    // Outside tuplets a rest or a bar fill overrides whatever was found above, so neither begins a
    // beam in these cases.
    if (result != gmTuplet) {
        if (c->IsRest())
            return gmRest;
        if (c->Flags & nfBarFill)
            return gmBarFill;
    }
    return result;
}

// Tells whether a beat can be beamed with a neighbour. Mode 0 asks about the following beat and
// mode 1 about the preceding one. With check off, the beat's flags alone decide.
bool TBarNoteObject::CanJoinBeat(int beat, int mode, bool check)
{
    if (beat < 0 || beat >= BeatRecordCount)
        return false;
    const uint32_t rec = BarStruct->BeatFlags(beat);
    if (!(rec & brEighthsJoin) || (rec & brNoJoin) || (rec & brRestNoJoin))
        return false;
    if (!check)
        return true;
    if (!RunsCurrent())
        SumRuns();
    const int32_t start = CheckedAdd(BarStart, BeatStartAt(beat));
    const int32_t end = CheckedAdd(BarStart, BeatStartAt(beat + 1));
    for (const auto &it : *this) {
        if (it->Tick < start || it->Tick >= end)
            continue;
        if (it->IsRest()) {
            // Mode 0 refuses a rest after the beat's start, mode 1 a rest on it, and mode 2 a rest
            // anywhere in the beat. In mode 0 a note tied onward after the start also refuses.
            if (mode == 2 || (mode == 0 && it->Tick > start) || (mode == 1 && it->Tick == start))
                return false;
        } else if (mode == 0 && it->IsNote() && (it->Flags & nfTiedOut) && it->Tick > start) {
            return false;
        }
    }
    return true;
}

// Returns the length a beam from beat a may span: u itself, or two or three quarters where
// adjoining beats can be joined. Joining takes both sides: beat a in mode 0 and the next beat in
// mode 1.
int32_t TBarNoteObject::BeamGroupLength(int a, int32_t u, bool restInBeam, int32_t tick)
{
    const TTickerResolution &r = Res();
    SetCursorInside(tick);
    // Where rests may stand inside a beam, the look at the single items is dropped and only the
    // beat flags count.
    const bool check = !restInBeam;
    const int32_t groupLen = GroupIndex < MaxBeats ? BarInfo->Groups[std::size_t(GroupIndex)] : 0;
    if (u != r.Quarter)
        return u;
    const int32_t beatEnd = CheckedAdd(BarStart, BeatStartAt(a + 1));
    if (groupLen == r.Half) {
        // The distance to the group's end makes sure that a further quarter follows, so the last
        // beat of a group is not joined to the next group.
        if (CanJoinBeat(a, 0, check) && GroupEnd() - beatEnd >= r.Quarter && CanJoinBeat(a + 1, 1, check))
            return r.Half;
        return u;
    }
    if (groupLen == r.HalfDotted) {
        const int32_t beatStart = CheckedAdd(BarStart, BeatStartAt(a));
        // Place of the beat in a group of three quarters. From place 0 the beam can span three or
        // two beats, from place 1 two. Place 2 has no partner left and falls through to u.
        const int inGroup = (beatStart - GroupStart) / r.Quarter;
        const bool two = CanJoinBeat(a, 0, check) && CanJoinBeat(a + 1, 1, check);
        if (inGroup == 0) {
            if (two && CanJoinBeat(a + 1, 0, check) && CanJoinBeat(a + 2, 1, check))
                return r.HalfDotted;
            return two ? int32_t(r.Half) : u;
        }
        if (inGroup == 1)
            return two ? int32_t(r.Half) : u;
    }
    return u;
}

// Returns 1 or 3 for stems up and 2 or 4 for stems down, where 3 and 4 mark a direction turned
// round by dirChange. A stemMode other than 0 fixes the direction, and then neither the heads nor
// dirChange matter.
int TBarNoteObject::StemDirection(int lowest, int highest, bool dirChange, uint8_t keyType, int stemMode) const
{
    int middle;
    switch (keyType) {
    case 2:
    case 5:
    case 10: middle = 22; break;
    case 6: middle = 28; break;
    case 7: middle = 26; break;
    default: middle = 34; break;
    }
    if (stemMode == 1)
        return 1;
    if (stemMode != 0)
        return 2;
    bool up;
    if (keyType == KeyTypeAccordion)
        up = lowest < middle;
    else
        up = lowest < middle && (middle - lowest) >= (highest - middle);
    if (dirChange)
        return up ? 4 : 3;
    return up ? 1 : 2;
}

void TBarNoteObject::ShiftChordHeads(int first, int last, bool stemsUp, uint8_t keyType)
{
    // Chords are small: the notes stay on the stack (filled up to count
    // only).
    constexpr int MaxChord = 32;
    // Notes beyond the 32nd are not gathered and keep the shift they had.
    std::array<TNoteItem *, MaxChord> buffer;
    int count = 0;
    for (int i = first; i <= last && count < MaxChord; ++i)
        if (At(i)->IsNote())
            buffer[std::size_t(count++)] = At(i);
    // A lone note keeps its head where it is.
    if (count == 1) {
        buffer[0]->HeadShift = 0;
        return;
    }
    std::span<TNoteItem *> notes(buffer.data(), std::size_t(count));
    // Items of a chord stand in descending staff positions; drums sharing a
    // place in the order of their heads.
    std::sort(notes.begin(), notes.end(), [](const TNoteItem *a, const TNoteItem *b) {
        return a->Key != b->Key ? a->Key < b->Key : a->HeadKindValue() < b->HeadKindValue();
    });
    if (!stemsUp)
        std::reverse(notes.begin(), notes.end());
    if (keyType == KeyTypeNoteMap) {
        ShiftDrumHeads(notes, stemsUp);
        return;
    }
    bool prevShifted = true;
    const TNoteItem *prev = nullptr;
    for (TNoteItem *n : notes) {
        n->HeadShift = 0;
        const bool adjacent = prev && std::abs(int(n->Key) - int(prev->Key)) == 1;
        bool shifted = false;
        // A head moves only if its neighbour did not, so a run of seconds alternates: places 60,
        // 61, 62 give normal, shifted, normal.
        if (adjacent && !prevShifted) {
            // On an accordion staff the head counts as shifted even where its shift works out as
            // 0, so the next neighbour keeps its normal column.
            shifted = true;
            if (keyType == KeyTypeAccordion) {
                const int32_t v = n->StemValue();
                if (stemsUp)
                    n->HeadShift = !n->NoteAttr() ? HeadShiftStep : v == 0 ? 26 : v == 1 ? 0 : -26;
                else
                    n->HeadShift = v == 1 ? -26 : v == -1 ? -52 : 0;
            } else {
                n->HeadShift = stemsUp ? HeadShiftStep : -HeadShiftStep;
            }
        }
        prevShifted = shifted;
        prev = n;
    }
}

// Walks the bar group by group. GroupingMethod classes the item at the cursor, ChordExtent finds
// the group's items and its outer heads, StemDirection picks one direction for them, and the
// cursor then jumps behind the group.
void TBarNoteObject::BuildBeams(int voiceBase, int voiceCode, const TPrintSectionData &ps, uint8_t keyType, bool single,
                                int32_t layoutPart)
{
    ResetIterator();
    const bool automatic = (voiceCode >= 9 && voiceCode <= 11) || (voiceCode >= 13 && voiceCode <= 15);
    const int stemMode = automatic ? 0 : (voiceCode == voiceBase || voiceCode == voiceBase + 2) ? 1 : 2;
    for (int guard = 0; Current && guard <= Count(); ++guard) {
        int kind = gkStraight;
        const int method = GroupingMethod(kind, ps, single);
        const int firstIndex = CurrentIndex;
        Current->Method = uint8_t(method);
        Current->GroupingKind = kind;
        int32_t groupEnd;
        if (method == gmBeamStart || method == gmTuplet) {
            // GroupingMethod and BeamGroupLength leave the cursor at the
            // current item.
            const int32_t len = ps.NGroup || ps.NGroup_2B
                                    ? BeamGroupLength(BeatIndex, UnitLength, ps.NBInBeam && ps.NBInMid, Current->Tick)
                                    : UnitLength;
            const int32_t unitStart = CheckedAdd(BarStart, BeatStartAt(std::min(BeatIndex, MaxBeats)));
            // The group reaches at least one tick past the current item, so ChordExtent takes in
            // that item and the loop moves on.
            groupEnd = std::max(unitStart + len, Current->Tick + 1);
        } else {
            groupEnd = Current->Tick + 1;
        }
        bool dirChange = false;
        int32_t xShift = 0, stemValue = 0;
        int lowest = 0, highest = 0;
        const int lastIndex =
            ChordExtent(layoutPart, keyType, groupEnd, dirChange, xShift, stemValue, lowest, highest) - 1;
        const int dir = StemDirection(lowest, highest, dirChange, keyType, stemMode);
        // Measured from the group's first item, not from the beat start. Items outside beams and
        // tuplets get 0.
        const int32_t beam = method == gmBeamStart || method == gmTuplet ? groupEnd - At(firstIndex)->Tick : 0;
        // Chord by chord: the stems and beam of the group, then the heads.
        for (int i = firstIndex; i <= lastIndex;) {
            const int32_t tick = At(i)->Tick;
            int j = i;
            for (;; ++j) {
                TNoteItem &it = *At(j);
                // Items already carrying direction 3 or 4 keep it. The head shifts below still
                // follow the group's own direction.
                if (it.StemDir != 3 && it.StemDir != 4)
                    it.StemDir = dir;
                it.BeamLength = beam;
                if (j == lastIndex || At(j + 1)->Tick != tick)
                    break;
            }
            ApplyHeadShifts(i, j, dir == 1 || dir == 3, keyType);
            i = j + 1;
        }
        SeekItem(lastIndex + 1);
    }
}

// Scans from the cursor to the first item at or after end and returns that item's index, so the
// caller subtracts one for the last index. On the way it collects the lowest and highest head and
// the first non-zero shift and stem value. A negative CurrentIndex yields index 0.
int TBarNoteObject::ChordExtent(int32_t layoutPart, uint8_t keyType, int32_t end, bool &dirChange, int32_t &xShift,
                                int32_t &stemValue, int &lowest, int &highest)
{
    dirChange = false;
    xShift = 0;
    stemValue = 0;
    lowest = 127;
    highest = 0;
    bool found = false;
    bool haveShift = false;
    const int count = Count();
    int i = std::max(CurrentIndex, 0);
    for (; CurrentIndex >= 0 && i < count; ++i) {
        TNoteItem &it = *At(i);
        if (it.Tick >= end)
            break;
        it.CacheAttributes(layoutPart);
        if (it.IsNote()) {
            found = true;
            lowest = std::min<int>(lowest, it.Key);
            highest = std::max<int>(highest, it.Key);
            if (it.StemDirChange())
                dirChange = true;
            if (!haveShift && it.XDelta() != 0) {
                xShift = it.XDelta();
                haveShift = true;
            }
            // Zero stands for not yet found, so a note without a stem value leaves the choice to a
            // later one.
            if (stemValue == 0)
                stemValue = it.StemValue();
        } else if (it.IsRest() && it.EndTick < end) {
            // A rest inside the group counts as the staff's middle position and the one below it.
            // The pairs match the middles in StemDirection, and the two switches have to change
            // together. Key types 1 and 11 leave rests out.
            int lo = -1, hi = -1;
            switch (keyType) {
            case 2:
            case 5:
            case 10:
                lo = 21;
                hi = 22;
                break;
            case 6:
                lo = 27;
                hi = 28;
                break;
            case 7:
                lo = 25;
                hi = 26;
                break;
            case 1:
            case 11: break;
            default:
                lo = 33;
                hi = 34;
                break;
            }
            if (lo >= 0) {
                lowest = std::min(lowest, lo);
                highest = std::max(highest, hi);
            }
        }
    }
    if (!found) {
        constexpr int NoNotePosition = 38;
        // With no note found, both limits become 38. That lies above every middle in
        // StemDirection, so automatic stems point down.
        lowest = highest = NoNotePosition;
    }
    return i;
}

// A rest interrupts the beam unless it is flagged nfBeamRest, and so does a single note.
// Out-of-range indices answer false, and index 1 does so because nothing is looked up before it.
bool TBarNoteObject::BreaksBeamBefore(int index) const
{
    if (index <= 1 || index > Count())
        return false;
    const TNoteItem &prev = *Items(index - 1);
    if (prev.IsRest())
        return !(prev.Flags & nfBeamRest);
    return prev.IsNote() && prev.IsSingle();
}

int TBarNoteObject::CountSingleFlaggedInRange(int32_t from, int32_t to, int valueLimit, bool singleStop,
                                              bool restMode) const
{
    int count = 0;
    int32_t lastTick = -1;
    for (const auto &it : *this) {
        // An item whose value index is at or below the limit ends the whole count, even if it
        // stands before from.
        if (it->ValueIndex <= valueLimit && (it->IsNote() || (restMode && it->IsRest())))
            break;
        if (it->Tick == lastTick)
            continue;
        const bool counts = it->IsNote() || (restMode && it->IsRest());
        // An item that sounds up to or past to is left out. lastTick is set only when something
        // was counted, so another note of the same chord can still qualify.
        if (counts && it->Tick >= from && it->Tick < to && it->EndTick < to) {
            ++count;
            lastTick = it->Tick;
            if (singleStop && it->IsNote() && it->IsSingle())
                break;
        }
    }
    return count;
}

// Counts the items after the current one on the same tick. The current item is not included, and
// stemValue likewise comes from the others alone.
int TBarNoteObject::CountChordMates(int32_t &stemValue, uint8_t /*keyType*/) const
{
    stemValue = 0;
    if (!Current)
        return 0;
    int n = 0;
    for (int i = CurrentIndex + 1; i < Count() && At(i)->Tick == Current->Tick; ++i) {
        ++n;
        if (stemValue == 0)
            stemValue = At(i)->StemValue();
    }
    return n;
}

bool TBarNoteObject::CurrentChordFlags(uint8_t &articulation) const
{
    articulation = 0;
    bool change = false;
    if (!Current)
        return false;
    // Looks from the cursor onward, so the cursor has to stand on the chord's first item to cover
    // it whole. Continued pieces cannot report a change of direction, yet their articulation is
    // still read, and the first non-zero one wins.
    for (int i = CurrentIndex; i < Count() && At(i)->Tick == Current->Tick; ++i) {
        const TNoteItem &it = *At(i);
        if (!(it.Flags & nfContinued) && it.ArticulationDirChange())
            change = true;
        if (articulation == 0)
            articulation = it.ArticulationValue();
    }
    return change;
}

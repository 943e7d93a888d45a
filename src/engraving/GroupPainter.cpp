// Beam groups and unbeamed tuplet groups of a voice: the entries of the
// group are gathered into one group record, their stems, beams and tuplet
// bracket drawn together, then each chord's heads, fret numbers, ties,
// slurs and articulation as for a single chord, and each rest as a rest.

#include "engraving/GroupPainter.h"

#include "base/CheckedMath.h"
#include "drawing/NotationFonts.h"
#include "drawing/QorCanvas.h"
#include "engraving/BeamGroupCodes.h"
#include "engraving/LedgerLines.h"
#include "engraving/StemsAndBeams.h"
#include "engraving/TScoreBase.h"
#include "engraving/TripletBrackets.h"
#include "engraving/VoicePainterSizes.h"
#include "scorelayout/NoteTables.h"
#include "scorelayout/TBarInfoObject.h"
#include "scorelayout/TPrintSectionData.h"
#include "scorelayout/TPrintTrackObject.h"
#include "scorelayout/TScoreData.h"
#include "song/TNotenMap.h"
#include "song/TTickerResolution.h"

#include <algorithm>
#include <vector>

namespace {

constexpr int StaffLineCount = 5;

int32_t Nearest(double v) { return RoundHalfEven(v); }

bool IsSingleVoiceCode(int code) { return (code >= 9 && code <= 11) || (code >= 13 && code <= 15); }

// The side of a tuplet's rhythm bracket: 2 (below) for a single voice, 1
// (above) for the first and third voice, 2 for the others.
int TabStemSide(int firstVoiceCode, int voiceCode)
{
    if (IsSingleVoiceCode(voiceCode))
        return 2;
    return voiceCode == firstVoiceCode || voiceCode == firstVoiceCode + 2 ? 1 : 2;
}

// The sideways shift of a chord by the note attribute's x delta, in units.
int32_t XDeltaUnits(int32_t d)
{
    constexpr int32_t Step = 10, LeftFrom = 3;
    return d <= LeftFrom ? d * Step : -(d * Step - LeftFrom * Step);
}

// Element kinds of the tuplet values: they make the group a tuplet.
bool IsTupletKind(int kind)
{
    switch (kind) {
    case nvHalfTriplet:
    case nvQuintuplet:
    case nvQuarterTriplet:
    case nvSeptuplet:
    case nvNonuplet:
    case nvDecuplet:
    case nvUndecuplet:
    case nvEighthTriplet:
    case nvSixteenthTriplet: return true;
    default: return false;
    }
}

// Ticks a tuplet group of this grouping kind spans.
int32_t TupletSpan(int grouping, const TTickerResolution &r)
{
    switch (grouping) {
    case gkEighthTriplet: return r.Quarter;
    case gkQuarterTriplet: return r.Half;
    case gkHalfTriplet: return r.Whole;
    default: return r.Eighth;
    }
}

} // namespace

// One entry of a group while it is gathered: a chord (the note under the
// iterator and its mates) or a rest.
struct TScoreBase::TGroupEntry {
    int Index = 0; // the entry's first item in the voice
    int Mates = 0;
    bool Rest = false;
    int32_t Tick = 0;
    int32_t Duration = 0;
    int32_t HeadX = 0; // head column on the surface
    int ChordShift = 0;
    uint8_t DirectionChange = 0;
    bool TupletFlip = false;
    LedgerLineRecord Above, Below;
};

// The items of the voice from its current one on that start before
// endTick, as at most 16 entries; the iterator stays where it was.  A
// tuplet group takes only items that end inside it and stops at the first
// item of valueLimit or longer (element kinds count down to longer
// values); -1 takes any.
std::vector<TScoreBase::TGroupEntry> TScoreBase::GatherGroup(int32_t endTick, int valueLimit) const
{
    std::vector<TGroupEntry> entries;
    TBarNoteObject &voice = *FVoice;
    int i = voice.CurrentIndex;
    while (i >= 0 && i < voice.Count() && int(entries.size()) < MaxGroupItems) {
        const TNoteItem &item = *voice.Items(i);
        if (item.Tick >= endTick || !(item.IsNote() || item.IsRest()))
            break;
        if (valueLimit >= 0 && (item.ValueIndex <= valueLimit || item.EndTick >= endTick))
            break;
        TGroupEntry e;
        e.Index = i;
        e.Rest = item.IsRest();
        e.Tick = item.Tick;
        e.Duration = std::max<int32_t>(0, item.EndTick - item.Tick);
        if (!e.Rest)
            while (i + e.Mates + 1 < voice.Count() && voice.Items(i + e.Mates + 1)->Tick == item.Tick &&
                   voice.Items(i + e.Mates + 1)->IsNote())
                ++e.Mates;
        entries.push_back(e);
        i += e.Mates + 1;
    }
    return entries;
}

// The first pass over one entry: its element kind, steps, ledger records
// and head column go into the record at position p.
void TScoreBase::CollectGroupEntry(const TVoiceItemArgs &a, TGroupEntry &e, NoteGroupRecord &record, int p)
{
    TBarNoteObject &voice = *FVoice;
    const TNoteItem &head = *voice.Items(e.Index);
    const int kind = a.StaffPartKind;
    record.ElementKind[p] = head.ValueIndex;
    record.ValueCode = std::max<int32_t>(record.ValueCode, head.ValueIndex);
    const int32_t x = Nearest((double(FBarInfo->TickToX(e.Tick, FProportional)) - NotesLead) * FScale);
    if (e.Rest) {
        record.EntryKind[p] = head.Flags & nfBeamRest ? ekBeamRest : ekRest;
        const auto [bottom, top] = RestStepRange(head.ValueIndex, kind);
        record.TopStep[p] = top;
        record.BottomStep[p] = bottom;
        e.HeadX = CheckedAdd(CheckedAdd(FXOffset, x), a.XCorrection);
        record.X[p] = e.HeadX;
        return;
    }
    record.EntryKind[p] = ekNote;
    TChordExtremes extremes;
    bool haveShift = false;
    int32_t shiftUnits = 0;
    TLedgerNote previous;
    bool havePrevious = false;
    for (int i = 0; i <= e.Mates; ++i) {
        TNoteItem &item = *voice.Items(e.Index + i);
        item.CacheAttributes(FLayoutIndex);
        if (!e.DirectionChange && ((item.Flags & nfNote) || !(item.Flags & nfContinued)) && item.StemDirChange())
            e.DirectionChange = item.StemDirChange();
        if (item.TupletDirChange())
            e.TupletFlip = true;
        const int step = a.ChordBase + item.Key;
        TrackChordExtremes(extremes, step, item.NoteAttr() != nullptr);
        if (step == extremes.Lowest && item.HeadShift != 0)
            record.ShiftedRight[p] = 1;
        if (step == extremes.Highest && item.HeadShift != 0)
            record.ShiftedLeft[p] = 1;
        const TLedgerNote note{item.Key, item.HeadShift};
        CollectLedgerSteps(e.Above, e.Below, note, havePrevious ? &previous : nullptr, kind, a.ChordBase);
        previous = note;
        havePrevious = true;
        if (!haveShift && item.XDelta() != 0) {
            shiftUnits = XDeltaUnits(item.XDelta());
            haveShift = true;
        }
        if (e.ChordShift == 0)
            e.ChordShift = item.HeadShift;
    }
    record.TopStep[p] = extremes.Highest;
    record.BottomStep[p] = extremes.Lowest;
    e.HeadX = CheckedAdd(CheckedAdd(FXOffset, x), TruncToInt(shiftUnits * FScale)) + a.XCorrection;
    record.X[p] = e.HeadX;
}

void TScoreBase::DrawGroupLedgerLines(TQOR_Canvas &canvas, const TVoiceItemArgs &a, const TGroupEntry &e, double g)
{
    if (e.Rest || a.StaffPartKind == TabOnly)
        return;
    if (e.Above.Kind != 0)
        DrawLedgerLines(canvas, FGlyphContext, e.HeadX, a.Y, FColorNotes, g, a.StaffPartKind, true, e.Above);
    if (e.Below.Kind != 0)
        DrawLedgerLines(canvas, FGlyphContext, e.HeadX, a.Y, FColorNotes, g, a.StaffPartKind, false, e.Below);
}

void TScoreBase::DrawGroupBracket(TQOR_Canvas &canvas, const TVoiceItemArgs &a, const NoteGroupRecord &record,
                                  int first, int last, bool flip, double g, bool bracket)
{
    const TPrintTrackObject &pt = *a.Track;
    const int kind = a.StaffPartKind;
    bool drawn = false;
    if (kind != TabOnly)
        drawn = DrawTripletBracket(canvas, FGlyphContext, a.Y, a.Y + TruncToInt(StaffHeightOf(pt, kind) * g),
                                   FColorNotes, g, kind, flip, last, first, record);
    if (kind == TabOnly || (IsTabClef(kind) && a.DrawTab)) {
        const int32_t tabY = kind == TabOnly ? a.Y : a.Y + a.TabGap;
        DrawRhythmTripletBracket(canvas, FGlyphContext, tabY, record, FColorNotes, bracket, FScale, TabLines(pt),
                                 TabStemSide(a.FirstVoiceCode, a.VoiceCode), last, first);
        drawn = true;
    }
    if (drawn)
        ReportTuplet();
}

// The second pass: rests as rests, chords with their notes and
// articulation.  withStems: each chord draws its own stem and flag.
void TScoreBase::DrawGroupEntries(TQOR_Canvas &canvas, TVoiceItemArgs &a, std::vector<TGroupEntry> &entries,
                                  const NoteGroupRecord &record, double g, bool withStems, bool inBeam)
{
    TBarNoteObject &voice = *FVoice;
    const TPrintTrackObject &pt = *a.Track;
    const int kind = a.StaffPartKind;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        TGroupEntry &e = entries[i];
        const int p = int(i) + 1;
        voice.SeekItem(e.Index);
        if (e.Rest) {
            TVoiceItemArgs rest = a;
            rest.X = TruncToInt((double(FBarInfo->TickToX(e.Tick, FProportional)) - NotesLead) * FScale);
            rest.Tick = e.Tick;
            DrawRestItem(canvas, rest, 0);
            continue;
        }
        if (withStems && kind != TabOnly && e.Duration + 1 < TickerResolution().Whole)
            DrawSingleStem(canvas, FGlyphContext, record, p, g, FScale, FColorNotes, pt.SmallNote);
        if (kind == KeyTypeAccordion && a.Pull)
            DrawPullBarsInRest(canvas, a.Y, *a.Pull, e.Tick, CheckedAdd(CheckedAdd(e.Tick, e.Duration), 1));
        TChordFrame chord;
        chord.Record = &record;
        chord.Position = p;
        chord.HeadX = e.HeadX;
        chord.ChordShift = e.ChordShift;
        chord.ElementKind = record.ElementKind[p];
        chord.Direction = record.StemCode[p];
        chord.G = g;
        chord.InGroup = inBeam;
        DrawChordNotes(canvas, a, chord);
        DrawChordArticulation(canvas, a, record, p);
    }
    const TGroupEntry &last = entries.back();
    voice.SeekItem(last.Index + last.Mates + 1);
    a.Tick = CheckedAdd(CheckedAdd(last.Tick, last.Duration), 1);
}

int32_t TScoreBase::BeamGroupEnd(const TVoiceItemArgs &a) const
{
    const TNoteItem &first = *FVoice->CurrentItem();
    if (first.BeamLength > 0)
        return CheckedAdd(first.Tick, first.BeamLength);
    // A rest that joins the beam of its beat: the group is that beat.
    const int32_t offset = first.Tick - FBarInfo->StartTick;
    const int beat = FBarInfo->BeatIndexAt(offset);
    const int32_t beatStart = CheckedAdd(FBarInfo->StartTick, FBarInfo->BeatStartOffset(beat));
    const int32_t unit =
        a.BeatUnit > 0 ? a.BeatUnit : FBarInfo->BeatStartOffset(beat + 1) - FBarInfo->BeatStartOffset(beat);
    return std::max(CheckedAdd(beatStart, std::max<int32_t>(unit, 1)), first.Tick + 1);
}

void TScoreBase::DrawBeamGroup(TQOR_Canvas &canvas, TVoiceItemArgs &a)
{
    if (!FVoice || !FVoice->CurrentItem() || !a.Track || !FBarInfo) {
        a.Tick = CheckedAdd(a.Tick, 1);
        return;
    }
    std::vector<TGroupEntry> entries = GatherGroup(BeamGroupEnd(a), -1);
    if (entries.empty()) {
        DrawChordItem(canvas, a);
        return;
    }
    const TPrintTrackObject &pt = *a.Track;
    const int kind = a.StaffPartKind;
    const double g = StaffScaleOf(pt, FScale);
    const int stemLength = StemLengthOf(pt);
    const int base = StemBaseOf(kind);
    const TTickerResolution &r = TickerResolution();
    const TBeamTicks ticks{r.Eighth, r.ThirtySecond, r.SixteenthTriplet};
    const TPrintSectionData *section = FScoreData ? FScoreData->PrintSection.get() : nullptr;

    NoteGroupRecord record;
    record.Count = uint8_t(entries.size());
    record.First = 1;
    uint8_t change = 0;
    bool flip = false, tuplet = false;
    int mode = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        TGroupEntry &e = entries[i];
        const int p = int(i) + 1;
        CollectGroupEntry(a, e, record, p);
        if (!change)
            change = e.DirectionChange;
        flip = flip || e.TupletFlip;
        const int elementKind = record.ElementKind[p];
        if (IsTupletKind(elementKind)) {
            tuplet = true;
            if (record.TupletKind == 0 && TupletNumber(elementKind) != TupletNumber(nvEighthTriplet))
                record.TupletKind = uint8_t(elementKind);
        }
        // A rest the section does not keep in the beam makes a plain rest
        // before it part of the beam.
        if (e.Rest && section && p > 1) {
            const bool held = section->NBInBeam && (p == int(entries.size()) ? section->NBInStart : section->NBInMid);
            if (!held && elementKind != nvSixteenthTriplet && record.EntryKind[p - 1] == ekRest)
                record.EntryKind[p - 1] = ekBeamRest;
        }
        TBeamCodeEntry code;
        code.Kind = elementKind;
        code.NextKind = i + 1 < entries.size() ? FVoice->Items(entries[i + 1].Index)->ValueIndex : NoNextKind;
        code.Rest = e.Rest;
        code.BeamRest = e.Rest && (FVoice->Items(e.Index)->Flags & nfBeamRest);
        code.Tick = e.Tick;
        const int beat = FBarInfo->BeatIndexAt(e.Tick - FBarInfo->StartTick);
        code.BeatStart = CheckedAdd(FBarInfo->StartTick, FBarInfo->BeatStartOffset(beat));
        mode = SetBeamCode(record, code, p, mode, ticks);
    }

    for (const TGroupEntry &e : entries)
        DrawGroupLedgerLines(canvas, a, e, g);

    TGroupDirectionInput direction;
    if (section) {
        direction.RestsInBeam = section->NBInBeam;
        direction.RestsAtEnds = section->NBInStart;
        direction.RestsInMiddle = section->NBInMid;
    }
    direction.StemDirection = [&](int highest, int lowest) {
        return StemDirection(highest, lowest, kind, a.FirstVoiceCode, a.VoiceCode, change);
    };
    SetGroupDirection(record, direction);

    // The stems of a group that keeps a single chord are its own.
    const bool beamed = record.First < record.Count;
    // Rhythm beams lie where the voice's tablature stems do, and end where
    // the stems of the chords end: at the string count's line.
    const int placement = a.VoiceCode;
    if (beamed) {
        if (kind == TabOnly) {
            DrawTabBeams(canvas, FGlyphContext, a.Y, record, TabLines(pt), placement, FScale, FColorNotes);
        } else {
            const int lines = kind == KeyTypeNoteMap ? pt.nMapLine : StaffLineCount;
            DrawStemsAndBeams(canvas, FGlyphContext, a.Y, record, kind, FScale, FColorNotes,
                              pt.NoteMap && pt.NoteMap->ShortNeck, pt.SmallNote, lines);
            if (IsTabClef(kind) && a.DrawTab)
                DrawTabBeams(canvas, FGlyphContext, a.Y + a.TabGap, record, TabLines(pt), placement, FScale,
                             FColorNotes);
        }
    } else {
        SetStemEnds(record, record.First, a.Y, stemLength, g, base);
        if (kind != TabOnly && record.EntryKind[record.First] == ekNote &&
            entries[std::size_t(record.First - 1)].Duration + 1 < r.Whole)
            DrawSingleStem(canvas, FGlyphContext, record, record.First, g, FScale, FColorNotes, pt.SmallNote);
    }
    // The bracket spans the tuplet's rests the beam leaves out as well: a
    // triplet that begins with a rest and holds one note besides is
    // still a triplet.
    if (tuplet) {
        int first = record.First, last = record.Count;
        while (first > 1 && IsTupletKind(record.ElementKind[first - 1]))
            --first;
        while (last < int(entries.size()) && IsTupletKind(record.ElementKind[last + 1]))
            ++last;
        if (first < last)
            DrawGroupBracket(canvas, a, record, first, last, flip, g, false);
    }

    // The beam routines moved the stems' x; the heads keep their columns.
    DrawGroupEntries(canvas, a, entries, record, g, false, beamed);
}

void TScoreBase::DrawTupletGroup(TQOR_Canvas &canvas, TVoiceItemArgs &a)
{
    if (!FVoice || !FVoice->CurrentItem() || !a.Track || !FBarInfo) {
        a.Tick = CheckedAdd(a.Tick, 1);
        return;
    }
    const TTickerResolution &r = TickerResolution();
    const int32_t start = FVoice->CurrentItem()->Tick;
    // Over a half or whole note the group ends at a dotted quarter or
    // longer, else at a quarter or longer.
    const bool wide = a.GroupingValue == gkQuarterTriplet || a.GroupingValue == gkHalfTriplet;
    std::vector<TGroupEntry> entries =
        GatherGroup(CheckedAdd(start, TupletSpan(a.GroupingValue, r)), wide ? nvDottedQuarter : nvQuarter);
    if (entries.empty()) {
        DrawChordItem(canvas, a);
        return;
    }
    const TPrintTrackObject &pt = *a.Track;
    const int kind = a.StaffPartKind;
    const double g = StaffScaleOf(pt, FScale);
    const int stemLength = StemLengthOf(pt);
    const int base = StemBaseOf(kind);

    NoteGroupRecord record;
    record.Count = uint8_t(entries.size());
    record.First = 1;
    uint8_t change = 0;
    bool flip = false;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        TGroupEntry &e = entries[i];
        const int p = int(i) + 1;
        CollectGroupEntry(a, e, record, p);
        // The first direction change met stays in force for the rest.
        if (!change)
            change = e.DirectionChange;
        flip = flip || e.TupletFlip;
        const int elementKind = record.ElementKind[p];
        if (record.TupletKind == 0 && IsTupletKind(elementKind) &&
            TupletNumber(elementKind) != TupletNumber(nvEighthTriplet))
            record.TupletKind = uint8_t(elementKind);
        if (e.Rest)
            continue;
        const int direction =
            StemDirection(record.TopStep[p], record.BottomStep[p], kind, a.FirstVoiceCode, a.VoiceCode, change);
        record.StemCode[p] = uint8_t(direction);
        SetStemEnds(record, p, a.Y, stemLength, g, base);
        DrawGroupLedgerLines(canvas, a, e, g);
    }
    record.Direction = record.StemCode[1];
    if (entries.size() > 1)
        DrawGroupBracket(canvas, a, record, record.First, record.Count, flip, g, true);
    DrawGroupEntries(canvas, a, entries, record, g, true, false);
}

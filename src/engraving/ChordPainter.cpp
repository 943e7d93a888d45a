// Chords on a staff: stem direction and stem ends, ledger lines, heads with
// their accidentals and dots, fret numbers, ties and the chord's
// articulation.  The group renderers share the per-chord steps.

#include "engraving/TScoreBase.h"
#include "engraving/TLayoutReport.h"
#include "engraving/VoicePainterSizes.h"

#include "base/CheckedMath.h"
#include "drawing/QorCanvas.h"
#include "engraving/Articulations.h"
#include "engraving/LedgerLines.h"
#include "engraving/NoteHeads.h"
#include "engraving/TabNotes.h"
#include "scorelayout/NoteTables.h"
#include "scorelayout/TBarInfoColl.h"
#include "scorelayout/TPageLineTrackObject.h"
#include "scorelayout/TPrintTrackObject.h"
#include "song/TNotenMap.h"
#include "song/TTickerResolution.h"

#include <algorithm>

namespace {

// Vertical lengths in layout units. SetStemEnds multiplies them by the staff scale, so a stem of
// 70 at scale 0.5 spans 35 pixels before its offsets.
constexpr int StemLength = 70, ShortStemLength = 60;
constexpr int StaffLinesHeight = 80;
constexpr int32_t MapLineDistance = 20, TabLineDistance = 25;
// Limits for the stem tips, measured down from the staff's y. An up stem must rise at least to 50
// units and a down stem must fall at least to 30.
constexpr int32_t StemUpReach = 50, StemDownReach = 30;
// Distances to the left of the head's x, in units still to be scaled by FScale.
constexpr int32_t TieLead = 70, TieInEnd = 10, TabTieInEnd = 14;
// A tie into a line's first note whose sign stands before it ends this far
// left of the sign's ink, and is never shorter than this.
constexpr int32_t TieSignGap = 4, ShortestTieIn = 30;
constexpr int32_t TieStart = 5, TieEndGap = 2, ShortTie = 50, TieOffset = 10;
constexpr int32_t TabStemUpShift = 12;
// Ties on the tablature lines arch over the fret numbers whatever the
// stems do: they end as beside a down stem.
constexpr int TabTieStem = 2;
constexpr TColor MarkedNoteColour = 0xFF0000; // blue
constexpr TColor UnplacedNoteColour = 255;    // red
constexpr TColor DraggedNoteColour = 0xC0C0C0; // light grey
constexpr uint8_t UnplacedKey = 255;

int32_t Trunc(double v) { return TruncToInt(v); }
int32_t Nearest(double v) { return RoundHalfEven(v); }

// Codes 9 to 11 and 13 to 15 count as a single voice. Code 12 between them does not, so the two
// ranges must stay separate.
bool IsSingleVoiceCode(int code) { return (code >= 9 && code <= 11) || (code >= 13 && code <= 15); }

// The order of the tests is the order of precedence: a dragged note stays grey even when it is
// also marked, and a marked note hides the unplaced colour.
TColor NoteColour(const TNoteItem &item, TColor normal)
{
    if (item.Dragged)
        return DraggedNoteColour;
    if (item.Marked)
        return MarkedNoteColour;
    if (item.Key2 == UnplacedKey)
        return UnplacedNoteColour;
    return normal;
}

// The map's entry for the drum or colour the note sounds.  A drum staff's
// note stands at its key's staff position, which is another key's entry in
// the map (the bass drum's place is the muted conga's key): its own entry
// is found by the key its event plays.
const TMapValue *MapValueOfNote(const TNotenMap &map, const TNoteItem &item, int staffKind)
{
    if (staffKind != KeyTypeNoteMap)
        return map.ValueForKey(item.Key2);
    // A note without an event has no sounding key to read, so the key is looked up backwards from
    // its staff position.
    const int key = item.Event() ? int(item.Event()->Data1) : map.KeyForStaffPosition(item.Key2);
    return map.ValueForKey(key);
}

// The sideways shift of a chord by the note attribute's x delta, in units.
int32_t XDeltaUnits(int32_t d)
{
    constexpr int32_t Step = 10, LeftFrom = 3;
    // Values up to 3 move right and larger ones move left, both in steps of 10: 2 gives 20, while
    // 5 gives -(50 - 30) = -20.
    return d <= LeftFrom ? d * Step : -(d * Step - LeftFrom * Step);
}

} // namespace

// Chooses a stem code from the chord's extremes: 1 is up, 2 is down, and 3 and 4 are their changed
// forms. The pitch rule comes first, then the note's own direction change, and a voice that shares
// the staff overrides both.
int TScoreBase::StemDirection(int highest, int lowest, int staffPartKind, int firstVoiceCode, int voiceCode,
                              uint8_t directionChange)
{
    // The step that divides up from down. It depends on the kind of staff, because steps are
    // counted from a different base on each.
    int m;
    switch (staffPartKind) {
    case 2:
    case 5: m = 22; break;
    case 6: m = 28; break;
    case 7: m = 26; break;
    default: m = 34; break;
    }
    int dir;
    if (staffPartKind == KeyTypeAccordion)
        dir = lowest < m ? 1 : 2;
    else if (highest < m)
        dir = 1;
    else if (lowest >= m)
        dir = 2;
    else
        dir = highest - m > m - lowest ? 2 : 1;
    // A requested change turns 2 into 3 and 1 into 4, so the code still tells a changed direction
    // from a computed one.
    if (directionChange)
        dir = dir == 2 ? 3 : 4;
    // With several voices the stems must part: the first voice, or the code two above it, goes up
    // and the others go down. This discards the pitch result and any direction change.
    if (!IsSingleVoiceCode(voiceCode))
        dir = voiceCode == firstVoiceCode || voiceCode == firstVoiceCode + 2 ? 1 : 2;
    return dir;
}

// Fills HeadEndY and StemTipY for entry p from its steps, stem code and shift flags, so those must
// be set in the record beforehand. A higher step means a smaller y. Positions outside 1 to
// MaxGroupItems are ignored, which keeps the array accesses in range.
void TScoreBase::SetStemEnds(NoteGroupRecord &r, int p, int32_t y, int stemLength, double g, int base)
{
    if (p < 1 || p > MaxGroupItems)
        return;
    const int top = r.TopStep[p], bottom = r.BottomStep[p];
    const int32_t displaced = Nearest(6 * g);
    // An up stem starts at the lowest note and its length is counted from the highest, so it spans
    // the whole chord and still stands clear above it.
    if (StemIsUp(r.StemCode[p])) {
        int32_t head = y + Trunc(g * (base - 10 * bottom + 7));
        // A displaced head lengthens the stem by 6 units at the head end. The down stem does the
        // same in the other direction.
        if (r.ShiftedRight[p])
            head += displaced;
        const int32_t tip = y + Trunc(g * (base - 10 * top - stemLength + 8));
        r.HeadEndY[p] = head;
        // Low chords get a longer stem. At scale 1 with base - 10 * top = 130 and length 70, the
        // tip would lie at y + 68, and the minimum lifts it to y + 50.
        r.StemTipY[p] = std::min(tip, y + Trunc(StemUpReach * g));
    } else {
        int32_t head = y + Trunc((base - 10 * top + 12) * g);
        if (r.ShiftedLeft[p])
            head -= displaced;
        const int32_t tip = y + Trunc(g * (base - 10 * bottom + stemLength + 8));
        r.HeadEndY[p] = head;
        // The mirrored rule for high chords: with base - 10 * bottom = -60 and length 70 the tip
        // would lie at y + 18, and the maximum lowers it to y + 30.
        r.StemTipY[p] = std::max(tip, y + Trunc(StemDownReach * g));
    }
}

void TScoreBase::TrackChordExtremes(TChordExtremes &e, int step, bool hasAttributes)
{
    // The first note is both extremes at once. Later notes replace one only when strictly beyond
    // it, so of two notes on the same step the earlier keeps its attribute flag.
    if (!e.Any) {
        e = {step, step, hasAttributes, hasAttributes, true};
        return;
    }
    if (step > e.Highest) {
        e.Highest = step;
        e.HighestHasAttributes = hasAttributes;
    }
    if (step < e.Lowest) {
        e.Lowest = step;
        e.LowestHasAttributes = hasAttributes;
    }
}

int TScoreBase::StemLengthOf(const TPrintTrackObject &track)
{
    return track.NoteMap && track.NoteMap->ShortNeck ? ShortStemLength : StemLength;
}

// Height from the top line to the bottom line, so one gap fewer than there are lines: a map of 5
// lines gives 80 and a tablature of 6 gives 125. A note map with its own line count takes
// precedence over the staff kind.
int TScoreBase::StaffHeightOf(const TPrintTrackObject &track, int staffPartKind)
{
    if (track.NoteMap && track.nMapLine != 0)
        return MapLineDistance * (track.nMapLine - 1);
    if (staffPartKind == TabOnly)
        return TabLineDistance * (TabLines(track) - 1);
    return StaffLinesHeight;
}

// Draws one chord and moves both the voice and a.Tick past it. A first pass over the notes gathers
// extremes, ledger lines and shifts, since stem direction and stem ends depend on the whole chord.
// The heads follow in a second pass in DrawChordNotes.
void TScoreBase::DrawChordItem(TQOR_Canvas &canvas, TVoiceItemArgs &a)
{
    TBarNoteObject *voice = FVoice;
    TNoteItem *first = voice ? voice->CurrentItem() : nullptr;
    if (!first || !a.Track || !FBarInfo) {
        // Nothing can be drawn here, but the tick still advances by one.
        a.Tick = CheckedAdd(a.Tick, 1);
        return;
    }
    const TPrintTrackObject &pt = *a.Track;
    const int kind = a.StaffPartKind;
    const double g = StaffScaleOf(pt, FScale);
    const int firstIndex = voice->CurrentIndex;
    int32_t stemValue = 0;
    // The mates are counted without the current item, so the chord occupies the indices firstIndex
    // to firstIndex + mates inclusive.
    const int mates = voice->CountChordMates(stemValue, uint8_t(kind));
    const int elementKind = voice->CurrentItemKind();
    const int32_t duration = std::max<int32_t>(0, voice->CurrentDuration());

    NoteGroupRecord record;
    LedgerLineRecord above, below;
    TChordExtremes extremes;
    uint8_t change = 0;
    bool haveShift = false;
    int32_t shiftUnits = 0;
    int chordShift = 0;
    TLedgerNote previous;
    bool havePrevious = false;
    for (int i = 0; i <= mates; ++i) {
        TNoteItem &item = *voice->Items(firstIndex + i);
        if (!item.IsNote())
            continue;
        item.CacheAttributes(FLayoutIndex);
        // The first direction change found decides for the whole chord. A continued item without
        // the note flag is not asked for one.
        if (!change && ((item.Flags & nfNote) || !(item.Flags & nfContinued)) && item.StemDirChange())
            change = item.StemDirChange();
        const int step = a.ChordBase + item.Key;
        TrackChordExtremes(extremes, step, item.NoteAttr() != nullptr);
        if (step == extremes.Lowest && item.HeadShift != 0)
            record.ShiftedRight[1] = 1;
        if (step == extremes.Highest && item.HeadShift != 0)
            record.ShiftedLeft[1] = 1;
        const TLedgerNote note{item.Key, item.HeadShift};
        // Each note is passed with the one before it, null for the first, so the ledger steps are
        // collected in chord order.
        CollectLedgerSteps(above, below, note, havePrevious ? &previous : nullptr, kind, a.ChordBase);
        previous = note;
        havePrevious = true;
        // A chord moves sideways as one: the first nonzero delta applies to all its heads, and
        // later ones are ignored.
        if (!haveShift && item.XDelta() != 0) {
            shiftUnits = XDeltaUnits(item.XDelta());
            haveShift = true;
        }
        if (chordShift == 0)
            chordShift = item.HeadShift;
    }
    if (!extremes.Any) {
        // A chord without a note (a damaged list): step past it.
        voice->SeekItem(firstIndex + mates + 1);
        // Durations are stored one tick short of the full value, so the next position is tick +
        // duration + 1: tick 0 with duration 479 leads to 480.
        a.Tick = CheckedAdd(CheckedAdd(a.Tick, duration), 1);
        return;
    }
    const int32_t headX = CheckedAdd(CheckedAdd(FXOffset, a.X), Trunc(shiftUnits * FScale)) + a.XCorrection;
    const int direction = StemDirection(extremes.Highest, extremes.Lowest, kind, a.FirstVoiceCode, a.VoiceCode, change);
    const int base = StemBaseOf(kind);
    // A single chord is described as a group with one entry at position 1, which lets it use the
    // same stem and articulation routines as beamed groups.
    record.Count = 1;
    record.First = 1;
    record.Direction = uint8_t(direction);
    record.ValueCode = elementKind;
    record.X[1] = headX;
    record.TopStep[1] = extremes.Highest;
    record.BottomStep[1] = extremes.Lowest;
    record.StemCode[1] = uint8_t(direction);
    record.EntryKind[1] = ekNote;
    record.ElementKind[1] = uint8_t(elementKind);
    // Must follow the assignments above, as it reads the steps, the stem code and the shift flags
    // from the record.
    SetStemEnds(record, 1, a.Y, StemLengthOf(pt), g, base);

    if (kind != TabOnly) {
        DrawLedgerLines(canvas, FGlyphContext, headX, a.Y, FColorNotes, g, kind, true, above);
        DrawLedgerLines(canvas, FGlyphContext, headX, a.Y, FColorNotes, g, kind, false, below);
        // Only values shorter than a whole note get a stem. The added tick matters: a whole note's
        // duration is Whole - 1 and would otherwise pass the test.
        if (duration + 1 < TickerResolution().Whole)
            DrawSingleStem(canvas, FGlyphContext, record, 1, g, FScale, FColorNotes, pt.SmallNote);
    }

    // Uses the chord's start tick, so it has to run before a.Tick is advanced at the end.
    if (kind == KeyTypeAccordion && a.Pull)
        DrawPullBarsInRest(canvas, a.Y, *a.Pull, a.Tick, CheckedAdd(CheckedAdd(a.Tick, duration), 1));

    TChordFrame chord;
    chord.Record = &record;
    chord.Position = 1;
    chord.HeadX = headX;
    chord.ChordShift = chordShift;
    chord.ElementKind = elementKind;
    chord.Direction = direction;
    chord.G = g;
    DrawChordNotes(canvas, a, chord);
    // Reads its flags from the voice's current item. That works because DrawChordNotes puts the
    // voice back on the chord's first item, and the seek past the chord comes only afterwards.
    DrawChordArticulation(canvas, a, record, 1);

    voice->SeekItem(firstIndex + mates + 1);
    a.Tick = CheckedAdd(CheckedAdd(a.Tick, duration), 1);
}

void TScoreBase::DrawChordArticulation(TQOR_Canvas &canvas, const TVoiceItemArgs &a, const NoteGroupRecord &record,
                                       int position)
{
    if (!FVoice || a.StaffPartKind == TabOnly)
        return;
    uint8_t code = 0;
    const bool change = FVoice->CurrentChordFlags(code);
    // Code 0 means the chord carries no articulation.
    if (code == 0)
        return;
    DrawArticulation(canvas, FGlyphContext, a.Y, record, FSmallStaff, FScale, FColorNotes, a.StaffPartKind, code,
                     change, position);
}

// Draws the heads, tablature numbers, slur ends and ties of one chord, for single chords and group
// entries alike. The voice must stand on the chord's first item on entry and stands there again on
// return. Stepping past the chord is left to the caller.
void TScoreBase::DrawChordNotes(TQOR_Canvas &canvas, TVoiceItemArgs &a, const TChordFrame &chord)
{
    TBarNoteObject *voice = FVoice;
    if (!voice || !voice->CurrentItem() || !a.Track || !FBarInfo)
        return;
    const TPrintTrackObject &pt = *a.Track;
    const int kind = a.StaffPartKind;
    const int firstIndex = voice->CurrentIndex;
    int32_t stemValue = 0;
    const int mates = voice->CountChordMates(stemValue, uint8_t(kind));
    // A drum staff uses the map chosen for drawing. Other staves use the track's own map, which
    // may be null, and then the heads are drawn without a map value.
    const TNotenMap *map = kind == KeyTypeNoteMap ? &pt.DrawnNoteMap() : pt.NoteMap.get();
    const bool tabNotes = a.DrawTab || kind == TabOnly;
    const bool lineFirstBar = FVoicePass.BarIndex == 0;
    const int32_t voiceFirstTick = voice->Count() > 0 ? voice->Items(0)->Tick : 0;
    int usedStrings = 0; // bit per string already taken by the chord
    int outerString = 0;
    ReportValue(chord.ElementKind, false, voice->CurrentItem()->Tick, voice->CurrentItem()->EndTick);
    bool wideColumns = false;
    // One sign in parentheses widens the accidental columns of the whole chord, so this must be
    // settled before any reach is measured or head drawn.
    for (int i = 0; i <= mates && !wideColumns; ++i) {
        const TNoteItem *item = voice->Items(firstIndex + i);
        wideColumns = item && item->IsNote() && SignInParentheses(*item, FBarInLine == 0);
    }
    // How far left of the heads the chord's signs reach: a tie into the
    // chord (at its line's start only) ends before them.
    int signReach = 0;
    const bool tiesInAtLineStart = lineFirstBar && voice->CurrentItem()->Tick == voiceFirstTick;
    for (int i = 0; tiesInAtLineStart && i <= mates; ++i)
        if (const TNoteItem *item = voice->Items(firstIndex + i); item && item->IsNote()) {
            TNoteHeadItem head = HeadItemOf(*item);
            head.WideColumns = wideColumns;
            // The widest sign of the chord sets the reach, so that the ties of all its notes end
            // at the same distance.
            signReach = std::max(signReach, AccidentalReach(head, FBarInLine == 0));
        }

    for (int i = 0; i <= mates; ++i) {
        // The tie and next-item queries below work on the voice's current item, so the voice has
        // to follow the loop index.
        voice->SeekItem(firstIndex + i);
        TNoteItem &item = *voice->CurrentItem();
        if (!item.IsNote())
            continue;
        const int step = a.ChordBase + item.Key;
        const TColor colour = NoteColour(item, FColorNotes);
        DrawSlurEnds(canvas, a, chord.HeadX, chord.Direction, item, step);

        if (kind != TabOnly) {
            TNoteHeadItem head = HeadItemOf(item);
            head.WideColumns = wideColumns;
            const TMapValue *mapValue = map ? MapValueOfNote(*map, item, kind) : nullptr;
            DrawNoteHead(canvas, FGlyphContext, chord.HeadX, a.Y, 0, a.ChordBase, FSmallStaff, chord.ChordShift, FScale,
                         pt.HarmonicaLayoutOption(), FBarInLine == 0, mapValue, map, colour, chord.Direction, kind,
                         chord.ElementKind, head);
            ReportNote(item, pt, kind, DrawnHeadType(head, mapValue));
        }

        int string = 0;
        if (tabNotes) {
            // The fret follows from the key the event plays. Key2 serves only when there is no
            // event.
            const int key = item.Event() ? int(item.Event()->Data1) : int(item.Key2);
            TTabPlace place = FindTabString(pt, key, item.TabField());
            // Each string has its own bit in usedStrings, string 3 the value 8. The range test
            // keeps the shift valid and leaves out string 0, which stands for no string.
            if (place.String > 0 && place.String < 32 && (usedStrings & (1 << place.String))) {
                // Two notes of a chord on one string: the later one moves to
                // the next string that can play it.
                const int next = NextTabString(pt, key, place.String);
                // If no other string can play the key, the note keeps its place. Otherwise the
                // fret is counted anew: key 64 on a string tuned to 59 gives fret 5.
                if (next > 0) {
                    place.Fret = key - pt.TabArray[std::size_t(next)];
                    place.String = next;
                }
            }
            if (place.String > 0 && place.String < 32)
                usedStrings |= 1 << place.String;
            string = place.String;
            if (outerString == 0)
                outerString = place.String;
            else if (!IsSingleVoiceCode(a.VoiceCode) && a.VoiceCode == a.FirstVoiceCode)
                outerString = std::max(outerString, place.String);
            else
                outerString = std::min(outerString, place.String);
            DrawTabNote(canvas, a, chord.HeadX, item, place, chord.ElementKind);
            // The stem is drawn once, with the last item, because outerString is complete only
            // when the whole chord has been placed.
            if (i == mates) {
                // Stems below the tablature stand under the number, as the
                // rhythm beams expect them; above it an up stem moves right.
                const bool below = a.VoiceCode == 1 || (a.VoiceCode >= 9 && a.VoiceCode <= 11);
                const int32_t sx =
                    StemIsUp(chord.Direction) && !below ? chord.HeadX + Nearest(TabStemUpShift * FScale) : chord.HeadX;
                // A tablature staff of its own starts at a.Y. One that accompanies a note staff
                // lies TabGap below it.
                const int32_t tabY = kind == TabOnly ? a.Y : a.Y + a.TabGap;
                // Under a beam the stem carries no flag: the group's beams
                // stand in for it.
                // The voice code places the stem: a single voice and the
                // second voice below the tablature, the first above.
                DrawTabStem(canvas, FGlyphContext, sx, tabY, FColorNotes, FScale, !chord.InGroup, chord.ElementKind,
                            TabLines(pt), outerString, a.VoiceCode);
            }
        }

        // Ties are normally drawn from the note they leave. Only at the start of a line is that
        // note on another line, so the incoming part is drawn here.
        if (voice->CurrentTieInCode() != 0 && lineFirstBar && item.Tick == voiceFirstTick) {
            DrawTieIn(canvas, a, chord.HeadX, chord.Direction, step, string, signReach);
            if (FReport)
                FReport->AddTie();
        }

        if (voice->CurrentHasTieOut()) {
            int32_t target;
            const int32_t next = voice->NextItemTick();
            TBarInfoObject *nextBar = nullptr;
            if (FCurrentLine && FCurrentLine->BarInfos && FVoicePass.BarIndex + 1 < FCurrentLine->BarInfos->Count())
                nextBar = FCurrentLine->BarInfos->Items(FVoicePass.BarIndex + 1);
            // The tie ends at the next item of this bar if there is one, else at the first item of
            // the next bar on the line. A negative tick means that this bar has no further item.
            if (next >= 0) {
                target = FXOffset + Nearest((double(FBarInfo->TickToX(next, FProportional)) - NotesLead) * FScale);
            } else if (nextBar && FVoicePass.NextBar && !FVoicePass.NextBar->Empty()) {
                const int32_t tick = FVoicePass.NextBar->Items(0)->Tick;
                target = FXOffset + Nearest((double(nextBar->TickToX(tick, FProportional)) - NotesLead) * FScale);
            } else {
                // With no note left to reach on this line, the tie runs to the bar's right edge:
                // start 100 and width 400 at scale 0.5 give 250 plus FXOffset.
                target = FXOffset + Nearest((double(FBarInfo->XStart) + FBarInfo->TotalWidth) * FScale);
            }
            // The head's x already contains this correction, so the target needs it too or the tie
            // would change its length.
            target += a.XCorrection;
            DrawTieOut(canvas, a, chord.HeadX, target, chord.Direction, step, mates == 0, string);
            if (FReport)
                FReport->AddTie();
        }
    }
    // Callers read chord flags and seek relative to the first item after this, so the position is
    // restored.
    voice->SeekItem(firstIndex);
}

// Common start of a tie: it bends away from the stem, above the notes when the stem points down.
// StartX lies 10 scaled units right of x, and callers that need an exact start overwrite it.
TSlurNote TScoreBase::PrepareTie(int32_t x, int stemCode, int step) const
{
    TSlurNote tie;
    tie.SamePitch = true;
    tie.Above = !StemIsUp(stemCode);
    tie.StartStep = step;
    tie.StartX = x + Nearest(TieOffset * FScale);
    return tie;
}

void TScoreBase::DrawTieIn(TQOR_Canvas &canvas, const TVoiceItemArgs &a, int32_t x, int stemCode, int step, int string,
                           int signReach)
{
    if (a.StaffPartKind != TabOnly) {
        // The reminder sign of a held note stands between the tie and the
        // head: the tie ends before it.
        const int32_t end = std::max(TieInEnd, signReach > 0 ? signReach + TieSignGap : 0);
        // Moves the start left along with the end. Without signs the values are 10 and 70. A sign
        // reach of 50 gives an end of 54 and a start of 84, where the usual 70 would leave too
        // little room.
        const int32_t start = std::max(TieLead, end + ShortestTieIn);
        TSlurNote tie = PrepareTie(x - Nearest(start * FScale), stemCode, step);
        DrawNoteSlur(canvas, tie, a.Y, x - Nearest(end * FScale), step, stemCode, a.StaffPartKind, false, FScale,
                     FColorNotes, false, 0, FSmallStaff);
    }
    // On the tablature the string number takes the place of the staff step. A string of 0 means
    // the note has no place there, so no tie is drawn.
    if ((a.DrawTab || a.StaffPartKind == TabOnly) && string > 0) {
        TSlurNote tie = PrepareTie(x - Nearest(TieLead * FScale), stemCode, string);
        tie.Above = true;
        const int32_t tabY = a.StaffPartKind == TabOnly ? a.Y : a.Y + a.TabGap;
        DrawNoteSlur(canvas, tie, tabY, x - Nearest(TabTieInEnd * FScale), string, TabTieStem, a.StaffPartKind, true,
                     FScale, FColorNotes, false, 0, false);
    }
}

void TScoreBase::DrawTieOut(TQOR_Canvas &canvas, const TVoiceItemArgs &a, int32_t x, int32_t target, int stemCode,
                            int step, bool alone, int string)
{
    int32_t sx = x + Nearest(TieStart * FScale);
    int32_t ex = target - Nearest(TieEndGap * FScale);
    // A short tie of a single note gets a little more room. At scale 1, x 100 and target 140 give
    // 105 to 138, which is under 50 and becomes 100 to 143. Chords keep the normal ends.
    if (alone && ex - sx < Nearest(ShortTie * FScale)) {
        sx = x;
        ex += Nearest(TieStart * FScale);
    }
    if (a.StaffPartKind != TabOnly) {
        TSlurNote tie = PrepareTie(sx - Nearest(TieOffset * FScale), stemCode, step);
        // Sets the exact start, replacing the offset that PrepareTie adds.
        tie.StartX = sx;
        DrawNoteSlur(canvas, tie, a.Y, ex, step, stemCode, a.StaffPartKind, false, FScale, FColorNotes, false, 0,
                     FSmallStaff);
    }
    if (a.DrawTab && string > 0) {
        TSlurNote tie = PrepareTie(sx, stemCode, string);
        tie.StartX = sx;
        tie.Above = true;
        DrawNoteSlur(canvas, tie, a.Y + a.TabGap, ex, string, TabTieStem, a.StaffPartKind, true, FScale, FColorNotes,
                     false, 0, false);
    }
}

/*
 * Builds one staff of a score line from its print track and works out how the voices on it share
 * space. Spacings, chord field and starting clef are copied at construction, while the staff type
 * is read from the print track at each call. Rest shifts and shared heads pair two voices by bar
 * index, so entry n must mean the same bar in each voice's list. Rest shifts are only returned to
 * the caller, whereas shared heads are written into the note items themselves.
 */
#include "scorelayout/TPageLineTrackObject.h"

#include "base/CheckedMath.h"
#include "base/NotationCodes.h"
#include "base/QorErrors.h"
#include "scorelayout/TPrintTrackObject.h"
#include "song/TMainAttribut.h"
#include "song/TTickerResolution.h"

#include <algorithm>
#include <string>

namespace {

// A staff position (step) is 10 layout units.
constexpr int32_t StepUnits = 10;
// Value indexes of the rests that are placed by their lowest or highest
// partner note rather than stepped by whole staff spaces.
bool IsPlacedRest(int valueIndex) { return valueIndex > 7 || valueIndex == 6; }

// The clef groups the rest placement distinguishes: clefs whose middle line
// sits lower (bass family), alto, tenor and all others.
enum TRestClefGroup { rcgBass, rcgAlto, rcgTenor, rcgOther };

// The result indexes the four limit tables below, so their rows must keep the enumerator order
// bass, alto, tenor, other. An unlisted clef falls to the last row, which keeps the index in
// range.
TRestClefGroup RestClefGroup(int clef)
{
    switch (clef) {
    case ck_Bass:
    case ck_BassOctaveDown:
    case ck_BassOverTab: return rcgBass;
    case ck_Alto: return rcgAlto;
    case ck_Tenor: return rcgTenor;
    default: return rcgOther;
    }
}

// Limit is the step at which shifting sets in, Base the height in layout units that the shift is
// measured from. In the bass row a lowest note at step 20 gives 200 - 230, which moves the lower
// rest down by 30 units.
struct TRestLimits {
    int32_t Limit, Base;
};

// The lower voice's rest (voice >= the other voice) below the other's notes.
constexpr TRestLimits LowerPlacedLimits[] = {{23, 230}, {28, 280}, {26, 260}, {35, 350}};
constexpr int32_t LowerSteppedLimits[] = {22, 27, 25, 34};
// The upper voice's rest above the other's notes.
constexpr TRestLimits UpperPlacedLimits[] = {{22, 210}, {28, 270}, {26, 250}, {34, 330}};
constexpr int32_t UpperSteppedLimits[] = {23, 29, 27, 35};
constexpr int32_t UpperSteppedBase[] = {11, 14, 13, 17};
constexpr int32_t SharedRestShift = 40;

// The cut is toward zero and callers negate afterwards, so shifts up and down lose the same
// fraction: at zoom 0.75, 30 units give 22 and -30 give -22.
int32_t PageLineTrackObjectZoomTimes(double zoom, int32_t v) { return TruncToInt(zoom * v); }

// Grouping kinds whose heads a neighbouring voice may share.
// Notes whose voice attribute makes them one voice shared by two (9-11
// upper, 13-15 lower) are the ones that may share a head.
int NoteVoiceKind(const TNoteItem &item) { return item.NoteAttr() ? item.NoteAttr()->Voice : 0; }
bool MayShareHead(int kind) { return kind == 9 || kind == 10 || kind == 11 || kind == 13 || kind == 14 || kind == 15; }
// Written to a note's HeadKind; it is unrelated to the voice kind 11 tested above.
constexpr uint8_t SharedHeadCode = 11;
bool TakesLinkMarks(int valueIndex) { return (valueIndex >= 1 && valueIndex <= 4) || valueIndex == 7; }

// The longer note alone decides, so either both notes get their mark or neither does.
void LinkHeads(TNoteItem &longer, TNoteItem &shorter)
{
    if (!TakesLinkMarks(longer.ValueIndex))
        return;
    longer.HeadLink = HeadLinkLonger;
    shorter.HeadLink = HeadLinkShorter;
}

} // namespace

TPageLineTrackObject::TPageLineTrackObject(bool visible, TPrintTrackObject *printTrack, int32_t staffTop,
                                           int32_t firstLine, int32_t secondStaff, int32_t staffBottom,
                                           int32_t clefTick)
    : Visible(visible), StaffTop(staffTop), FirstLine(firstLine), SecondStaff(secondStaff), StaffBottom(staffBottom),
      PrintTrack(printTrack)
{
    // A staff without a print track keeps zero spacings, and StaffType then reports 0.
    if (!printTrack)
        return;
    yFirst = printTrack->yFirst;
    ySec = printTrack->ySec;
    yNext = printTrack->yNext;
    yText = printTrack->yText;
    // The same chord field the stacking gives, so a line that is never
    // restacked (the one-line strip) puts its chord line where a page does.
    ChordField = printTrack->yChord;
    Track = printTrack->TrackNr;
    // Needs the spacings copied above, and PrintTrack already set, because the staff type decides
    // whether ySec counts.
    Height = ComputeHeight();
    bool lowerStaff = false;
    int32_t shiftOrTick = 0;
    // Only the clef is kept; the two local variables passed along are discarded.
    Clef =
        uint8_t(printTrack->GetClefAtTick(false, false, printTrack->KeyType, clefTick, false, lowerStaff, shiftOrTick));
}

TStaffVoice &TPageLineTrackObject::Voice(int voice) { return Voices[CheckedIndex(voice - 1, Voices.size())]; }

const TStaffVoice &TPageLineTrackObject::Voice(int voice) const
{
    return Voices[CheckedIndex(voice - 1, Voices.size())];
}

uint8_t TPageLineTrackObject::StaffType() const { return PrintTrack ? PrintTrack->KeyType : 0; }

bool TPageLineTrackObject::HasSecondStaff() const { return ClefKindHasSecondStaff(StaffType()); }

bool TPageLineTrackObject::IsSingleLineKind() const { return StaffType() == ck_Drums || StaffType() == ck_Accordion; }

int32_t TPageLineTrackObject::ComputeHeight() const
{
    int32_t h = CheckedAdd(yFirst, yNext);
    return HasSecondStaff() ? CheckedAdd(h, ySec) : h;
}

int32_t TPageLineTrackObject::TextLineY() const
{
    const int32_t y = CheckedAdd(yFirst, yText);
    // With yFirst 80, yText 50 and ySec 100, a grand staff has its text line at 230 and any other
    // type at 130.
    return StaffType() == ck_Grand ? CheckedAdd(y, ySec) : y;
}

void TPageLineTrackObject::SetStaffType(uint8_t type, uint8_t voices)
{
    if (!PrintTrack)
        return;
    // The print track is not owned by this staff: any other staff pointing to it reports the new
    // type as well. This staff's own Height and Clef stay as they were.
    PrintTrack->KeyType = type;
    PrintTrack->Voices = voices;
    int32_t h = CheckedAdd(yFirst, yNext);
    if (ClefKindHasSecondStaff(type))
        h = CheckedAdd(h, ySec);
    PrintTrack->TrackH = h;
}

bool TPageLineTrackObject::IsVoiceBarEmpty(int voice, const TBarNoteObject *barList) const
{
    // The bar is looked up by identity among voice 1's bars, whichever voice is asked about. A bar
    // that is not in that list counts as empty.
    const int index = Voice(1).BarNotes.IndexOf(barList);
    return index < 0 || IsVoiceBarEmptyAt(voice, index);
}

bool TPageLineTrackObject::IsVoiceBarEmptyAt(int voice, int barIndex) const
{
    const auto &bars = Voice(voice).BarNotes;
    if (barIndex < 0 || barIndex >= bars.Count())
        return true;
    const TBarNoteObject &bar = *bars[barIndex];
    // Rests alone do not fill a bar, and a bar without items passes too.
    return std::all_of(bar.begin(), bar.end(), [](const auto &item) { return item->IsRest(); });
}

bool TPageLineTrackObject::RestShiftAgainstVoice(int voice, int otherVoice, const TBarNoteObject *barList, int32_t tick,
                                                 int32_t &shift, int clef, double zoom) const
{
    shift = 0;
    const int index = Voice(voice).BarNotes.IndexOf(barList);
    if (index < 0 || !barList->CurrentItem())
        return true;
    const auto &others = Voice(otherVoice).BarNotes;
    if (index >= others.Count())
        return true;
    // The later voice is treated as the lower one, so calling this for both voices of a pair gives
    // them opposite roles.
    return RestShiftAgainstBar(*barList, *others[index], voice >= otherVoice, tick, shift, clef, zoom);
}

bool RestShiftAgainstBar(const TBarNoteObject &barList, const TBarNoteObject &other, bool lowerVoice, int32_t tick,
                         int32_t &shift, int clef, double zoom)
{
    shift = 0;
    if (!barList.CurrentItem())
        return true;
    const TNoteItem &rest = *barList.CurrentItem();
    const int v = rest.ValueIndex;
    const int32_t d = CheckedSub(rest.EndTick, rest.Tick);
    // Only notes starting within the rest's length, capped at a dotted quarter, can push it. The
    // end is exclusive, and notes that began before the tick are ignored even if they still sound.
    const int32_t end = CheckedAdd(tick, std::min<int32_t>(d, TickerResolution().QuarterDotted));
    const bool sameRest = other.FindRest(tick, v) != nullptr;

    // -1 means no note has been found yet; both stay -1 when the window holds no note, and the
    // rest then keeps its place.
    int lowest = -1, highest = -1;
    for (const auto &item : other) {
        if (!item->IsNote() || item->Tick < tick || item->Tick >= end)
            continue;
        lowest = lowest < 0 ? item->Key : std::min<int>(lowest, item->Key);
        highest = std::max<int>(highest, item->Key);
    }
    const int g = RestClefGroup(clef);
    if (lowerVoice) {
        // Two equal rests at one tick are drawn once: the lower voice's is dropped here, and the
        // upper voice's is moved down by SharedRestShift to stand for both.
        if (sameRest)
            return false;
        if (lowest < 0)
            return true;
        const int32_t e = lowest;
        if (IsPlacedRest(v)) {
            if (e < LowerPlacedLimits[g].Limit)
                shift = -PageLineTrackObjectZoomTimes(zoom, StepUnits * e - LowerPlacedLimits[g].Base);
        } else {
            // Halving before the multiplication keeps the shift to whole staff spaces of 20 units.
            // In the last row, step 30 gives (34 - 30) / 2 = 2, so 40 units down, while step 33
            // gives 0.
            const int32_t f = e <= LowerSteppedLimits[g] - 1 ? (LowerSteppedLimits[g] - e) / 2 : 0;
            shift = PageLineTrackObjectZoomTimes(zoom, 2 * StepUnits * f);
        }
        return true;
    }
    if (sameRest) {
        shift = PageLineTrackObjectZoomTimes(zoom, SharedRestShift);
        return true;
    }
    if (highest < 0)
        return true;
    const int32_t e = highest;
    if (IsPlacedRest(v)) {
        // The shift begins with one step: in the bass row, a highest note at 22 gives -(220 -
        // 210), so 10 units up.
        if (e >= UpperPlacedLimits[g].Limit)
            shift = -PageLineTrackObjectZoomTimes(zoom, StepUnits * e - UpperPlacedLimits[g].Base);
    } else if (e >= UpperSteppedLimits[g]) {
        // The base is half the limit, rounded down, so the limit itself gives no shift. In the
        // last row step 35 gives 17 - 17 = 0, and step 40 gives 20 - 17 = 3, so 60 units up.
        const int32_t l = e / 2 - UpperSteppedBase[g];
        shift = -PageLineTrackObjectZoomTimes(zoom, 2 * StepUnits * l);
    }
    return true;
}

void TPageLineTrackObject::MarkSharedHeads(int voice, int barIndex)
{
    // The last voice has none below it; without this test, Voice would be asked for a number out
    // of range.
    if (voice + 1 > StaffVoiceCount)
        return;
    const auto &bars = Voice(voice).BarNotes;
    const auto &nextBars = Voice(voice + 1).BarNotes;
    // Voices may hold different numbers of bars, so the index is checked against both lists.
    if (barIndex < 0 || barIndex >= bars.Count() || barIndex >= nextBars.Count())
        return;
    MarkSharedHeadsInBar(*bars[barIndex], *nextBars[barIndex]);
}

void MarkSharedHeadsInBar(TBarNoteObject &voice, TBarNoteObject &below)
{
    for (const auto &itemPtr : voice) {
        TNoteItem &item = *itemPtr;
        const int kind = NoteVoiceKind(item);
        if (!item.IsNote() || !MayShareHead(kind))
            continue;
        TNoteItem *partner = nullptr;
        // The first note below with the same start and key is taken; its kind only has to allow
        // sharing, as the branches that follow look at the upper note's kind alone.
        for (const auto &p : below)
            if (p->IsNote() && p->Tick == item.Tick && p->Key == item.Key && MayShareHead(NoteVoiceKind(*p))) {
                partner = p.get();
                break;
            }
        if (!partner)
            continue;
        const bool ownHeadKind = kind == 9 || kind == 13;
        // A smaller ValueIndex is the longer note. For kinds 9 and 13 the longer note gets the
        // shared code, for the others the shorter one. With kind 10, value 2 above and value 3
        // below, the lower note gets the code and the two are linked. Equal values change nothing.
        if (partner->ValueIndex < item.ValueIndex) {
            if (ownHeadKind) {
                partner->HeadKind = SharedHeadCode;
            } else {
                item.HeadKind = SharedHeadCode;
                if (kind == 11 || kind == 15)
                    LinkHeads(*partner, item);
            }
        } else if (item.ValueIndex < partner->ValueIndex) {
            if (ownHeadKind) {
                item.HeadKind = SharedHeadCode;
            } else {
                partner->HeadKind = SharedHeadCode;
                LinkHeads(item, *partner);
            }
        }
    }
}

void TPageLineTrackObject::ClearContents()
{
    // The slur lists and each voice's Notes counter are not touched.
    for (auto &v : Voices) {
        v.BarStructs.FreeItems();
        v.BarNotes.FreeItems();
    }
}

void TPageLineTrackObject::RemoveBar(int index)
{
    // The bar is taken out of every voice, so later bars move down together and indexes still
    // match across voices. Each list is tested separately because it may be shorter than the
    // others.
    for (auto &v : Voices) {
        if (index >= 0 && index < v.BarStructs.Count())
            v.BarStructs.DeleteAndFree(index);
        if (index >= 0 && index < v.BarNotes.Count())
            v.BarNotes.DeleteAndFree(index);
    }
}

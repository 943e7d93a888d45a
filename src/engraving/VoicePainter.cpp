// The voice note pass: the notated items of one voice of one bar go, item
// by item, to the rest, chord, beam-group and tuplet-group renderers; and
// the painter's voice step that chooses the voices of a staff and their
// roles.

#include "engraving/TScoreBase.h"
#include "engraving/TPaintStaff.h"
#include "engraving/TLayoutReport.h"

#include "base/CheckedMath.h"
#include "drawing/QorCanvas.h"
#include "scorelayout/NoteTables.h"
#include "scorelayout/TBarInfoColl.h"
#include "scorelayout/TPageLineTrackObject.h"
#include "scorelayout/TPrintSectionData.h"
#include "scorelayout/TPrintTrackObject.h"
#include "scorelayout/TScoreData.h"
#include "song/TAttributeList.h"
#include "song/TTaktArtListe.h"
#include "song/TTickerResolution.h"

#include <algorithm>
#include <cmath>

namespace {

// Sets the engine's x offset for a while and puts the old one back.
class TXOffsetScope {
public:
    TXOffsetScope(int32_t &offset, int32_t value) : FOffset(offset), FKept(offset) { offset = value; }
    ~TXOffsetScope() { FOffset = FKept; }
    TXOffsetScope(const TXOffsetScope &) = delete;
    TXOffsetScope &operator=(const TXOffsetScope &) = delete;

private:
    int32_t &FOffset;
    int32_t FKept;
};

constexpr int32_t SlurRestartLead = 50; // carried slurs restart this far left of the notes
constexpr int32_t NotesLead = 10;       // a note's x stands this far left of its tick
constexpr int32_t StemVoiceShift = 40;  // rests of several voices move up or down
constexpr int32_t FirstLayoutBarLead = 30;
constexpr int RopCopyPen = 1;
constexpr int SingleVoiceRole = 9;
constexpr int LowerStaffRoles = 4;
constexpr int LowerStaffStemClass = 2;
constexpr int VoicesPerPart = 4;

// Item kinds of the pass.
enum : int { ikRest = 1, ikChord = 2, ikBeamGroup = 3, ikTupletGroup = 4 };

int32_t Trunc(double v) { return TruncToInt(v); }

bool IsSingleVoiceRole(int role) { return (role >= 9 && role <= 11) || (role >= 13 && role <= 15); }

// Rests of the third and fourth voice of a part are never drawn.
bool DrawsRests(int role) { return role != 2 && role != 3 && role != 6 && role != 7; }

bool IsFirstVoiceRole(int role) { return role == 0 || role == LowerStaffRoles; }

// Bars of eighths in threes (3/8, 6/8, 9/8, 12/8 and the odd ones) beam in
// dotted quarters.
bool CompoundEighthMeter(uint16_t meter)
{
    if (MeterDenominator(meter) != 8)
        return false;
    switch (MeterNumerator(meter)) {
    case 3:
    case 5:
    case 6:
    case 7:
    case 9:
    case 12: return true;
    default: return false;
    }
}

} // namespace

bool TScoreBase::VoiceHasOnlyRests(const TBarNoteObject *voice)
{
    if (!voice)
        return true;
    for (const auto &item : *voice)
        if (item->IsNote())
            return false;
    return true;
}

bool TScoreBase::CompareVoiceRests(int role, int32_t voiceOffset, int32_t &verticalOffset) const
{
    verticalOffset = 0;
    const TNoteItem *rest = FVoice ? FVoice->CurrentItem() : nullptr;
    const TLineStaff *staff = FVoicePass.Staff;
    const bool first = IsFirstVoiceRole(role);
    const bool second = role == 1 || role == LowerStaffRoles + 1;
    if (!rest || !staff || (!first && !second))
        return true;
    const int partBase = role >= LowerStaffRoles ? VoicesPerPart : 0;
    const int otherSlot = partBase + (first ? 1 : 0);
    const TVoiceSlot &slot = staff->Voices[std::size_t(otherSlot)];
    if (FVoicePass.BarIndex < 0 || FVoicePass.BarIndex >= slot.Notes.Count())
        return true;
    const TBarNoteObject &other = *slot.Notes.Items(FVoicePass.BarIndex);
    for (const auto &item : other) {
        if (item->Tick > rest->Tick)
            break;
        if (item->Tick == rest->Tick && item->IsRest() && item->EndTick == rest->EndTick) {
            // The same rest in both voices: drawn once, where a single
            // voice's rest stands.
            if (second)
                return false;
            verticalOffset = -voiceOffset;
            return true;
        }
    }
    return true;
}

void TScoreBase::PaintVoice(TQOR_Canvas &canvas, int32_t notesX, int staff, int role, int32_t tabGap, int32_t tabHalf,
                            int stemClass, int32_t startTick, int32_t endTick, TPullBarState &pull)
{
    (void)notesX;
    if (!FVoice || !FBarInfo || !FVoicePass.Staff || !FVoicePass.Staff->PrintTrack || endTick <= startTick)
        return;
    TBarNoteObject &voice = *FVoice;
    const TPrintTrackObject &pt = *FVoicePass.Staff->PrintTrack;
    const TPrintSectionData *section = MainSection();
    const bool upbeatBar = FUpbeat && FBarInfo->BarNumber == 1;

    auto startX = [&](int32_t tick) {
        return Trunc((double(FBarInfo->TickToX(tick, FProportional)) - NotesLead) * FScale);
    };

    TVoiceItemArgs a;
    a.Staff = staff;
    a.VoiceCode = role;
    a.FirstVoiceCode = role >= LowerStaffRoles && role != SingleVoiceRole ? LowerStaffRoles : 0;
    if (role == SingleVoiceRole + LowerStaffRoles)
        a.FirstVoiceCode = LowerStaffRoles;
    a.VoiceOffset = IsSingleVoiceRole(role)  ? 0
                    : IsFirstVoiceRole(role) ? -Trunc(StemVoiceShift * FScale)
                                             : Trunc(StemVoiceShift * FScale);
    a.TabGap = tabGap;
    a.TabHalf = tabHalf;
    a.DrawTab = stemClass == TabGuitar || stemClass == TabBass;
    a.Pull = &pull;
    a.Track = &pt;
    a.Y = FStaffY;

    canvas.SetROP2(RopCopyPen);
    voice.ResetIterator();

    // Drum and accordion staves place their columns from the bar's start.
    if (pt.KeyType == KeyTypeNoteMap || pt.KeyType == KeyTypeAccordion) {
        if (FVoicePass.BarIndex != 0)
            a.XCorrection = -RoundHalfEven((double(FBarInfo->LeftOffset) - NotesLead) * FScale);
        else if (FBarInfo->BarNumber == 1)
            a.XCorrection = -RoundHalfEven(FirstLayoutBarLead * FScale);
    }

    int32_t t = startTick;
    // Every renderer moves the tick on; a step that does not (a damaged
    // item list) ends the pass rather than looping.
    for (int guard = 0; guard <= voice.Count() + 1 && t < endTick; ++guard) {
        const int32_t itemTick = voice.CurrentTick();
        if (upbeatBar && voice.CurrentItem() && t < itemTick)
            t = itemTick;
        a.X = startX(t);
        a.Draw = DrawsRests(role);
        int kind = ikRest;
        int grouping = gkStraight;
        const bool gap = voice.CurrentItem() && t < itemTick;
        if (gap || !voice.CurrentItem()) {
            a.Draw = false;
            grouping = voice.TripletKind(t);
            kind = grouping == gkQuarterTriplet || grouping == gkHalfTriplet ? ikTupletGroup : ikRest;
            if (!voice.CurrentItem())
                kind = ikRest;
        } else {
            kind = section ? voice.GroupingMethod(grouping, *section, pt.SingleNote) : ikChord;
            if (FUpbeat && kind != ikRest)
                a.Draw = true;
        }
        a.GroupingValue = grouping;

        // The clef in force: the stem class becomes the clef, and an octave
        // shift moves the steps.
        bool lower = false;
        int32_t shift = 0;
        const bool secondStaff = stemClass == LowerStaffStemClass && pt.KeyType == KeyTypeGrand;
        int clef = pt.GetClefAtTick(true, secondStaff, stemClass, t, false, lower, shift);
        if (clef < 0 || clef > KeyTypeAccordion)
            clef = stemClass;
        a.StaffPartKind = clef;
        a.ChordBase = shift;

        if (kind == ikRest && section && voice.CurrentItem() && !gap) {
            const bool inBeam = (section->NBInBeam && section->NBInStart) || grouping == gkSixteenthTriplet ||
                                grouping == gkEighthTriplet;
            if (inBeam && grouping <= 11 && voice.CurrentItemKind() > 9)
                kind = ikBeamGroup;
        }

        const int32_t before = t;
        a.Tick = t;
        switch (kind) {
        case ikRest: {
            if (!voice.CurrentItem() || gap) {
                // A gap (or the end of the items) is stepped over.
                const int32_t to = voice.CurrentItem() ? itemTick : endTick;
                a.Tick = to;
                break;
            }
            int32_t offset = 0;
            if (a.Draw && !IsSingleVoiceRole(role))
                a.Draw = CompareVoiceRests(role, a.VoiceOffset, offset);
            DrawRestItem(canvas, a, offset);
            break;
        }
        case ikChord: DrawChordItem(canvas, a); break;
        case ikBeamGroup: {
            const uint16_t meter = FBarFlags ? FBarFlags->MeterWord : 0;
            const TTickerResolution &r = TickerResolution();
            a.BeatUnit = 0;
            if (grouping == gkSixteenthTriplet || grouping == gkEighthTriplet)
                a.BeatUnit = CompoundEighthMeter(meter) ? r.QuarterDotted : r.Quarter;
            DrawBeamGroup(canvas, a);
            break;
        }
        case ikTupletGroup:
            if (gap) {
                a.Tick = itemTick;
                break;
            }
            DrawTupletGroup(canvas, a);
            break;
        default:
            // A repeat or slash sign stands for the whole bar.
            ReportValue(nvMultiRest, false, t, endTick);
            a.Tick = endTick;
            break;
        }
        t = a.Tick;
        if (t <= before) {
            // A renderer that stands still would loop: step past the item.
            if (!voice.CurrentItem())
                break;
            t = std::max(before, voice.CurrentEndTick() + 1);
            voice.NextItem();
        }

        // The accordion pull bar runs on to where the pass now stands.
        if (pt.KeyType == KeyTypeAccordion) {
            const int32_t x = startX(t);
            // The bar is drawn up to the end of the layout's final bar, and up
            // to the line's end, where the next line takes it on.
            const bool lineEnd =
                FCurrentLine && FCurrentLine->BarInfos && FVoicePass.BarIndex + 1 == FCurrentLine->BarInfos->Count();
            const bool toBarEnd = t >= endTick && ((FBarInfo->BarNumber == FLastBar && FFinalBar) || lineEnd);
            DrawPullBar(canvas, FStaffY, pull, x, pull.Open != 0, t, toBarEnd ? t : endTick + 1, before, 0);
        }
    }
}

void TScoreBase::PaintBarVoices(TQOR_Canvas &canvas, const TPaintStaff &p, int barIndex, int32_t lineX,
                                const TBarInfoObject &bar)
{
    // The notes stand where the bar's own x puts them: from the line's x.
    const TXOffsetScope origin(FXOffset, lineX);
    const int32_t notesX = lineX;
    const TLineVoices *voices = FCurrentLine ? LineVoices(*FCurrentLine) : nullptr;
    if (!voices)
        return;
    const TLineStaff *staff = nullptr;
    for (const TLineStaff &s : voices->Staves)
        if (s.PrintTrack == p.Track)
            staff = &s;
    if (!staff)
        return;
    const TPrintTrackObject &pt = *p.Track;
    if (pt.ShowNoteSymb == 1)
        return;
    const int tabLines = TabLines(pt);
    const bool tab = IsTabClef(pt.KeyType);
    const int32_t tabGap =
        tab && pt.KeyType != TabOnly ? RoundHalfEven((double(pt.ySec) + p.Correction.ySec) * FScale) : 0;
    const int32_t tabHalf = tab ? tabLines / 2 : 0;
    const double s = pt.SmallNote ? 0.7 * FScale : FScale;
    const int parts = pt.KeyType == KeyTypeGrand ? 2 : 1;
    TPullBarState &pull = FPullBars[std::size_t(std::clamp(p.SectionIndex, 0, MaxEngineStaves - 1))];
    for (int part = 0; part < parts; ++part) {
        const int stemClass = pt.KeyType == KeyTypeGrand ? (part == 0 ? 0 : LowerStaffStemClass) : pt.KeyType;
        FStaffY = part == 0 ? p.Y1
                            : CheckedAdd(p.T, Trunc((double(pt.yFirst) + p.Correction.yFirst) * FScale +
                                                    (double(pt.ySec) + p.Correction.ySec) * s));
        const int slotBase = part * VoicesPerPart;
        if (FReport)
            FReport->EnterStaffBar(ReportStaffIndex(p.SectionIndex) + part, bar.BarNumber);
        auto voiceAt = [&](int v) -> TBarNoteObject * {
            const TVoiceSlot &slot = staff->Voices[std::size_t(slotBase + v)];
            return barIndex < slot.Notes.Count() ? slot.Notes.Items(barIndex) : nullptr;
        };
        int v = 0;
        while (v < VoicesPerPart) {
            TBarNoteObject *notes = voiceAt(v);
            if (!notes || notes->Empty())
                break;
            int role = 0, next = VoicesPerPart;
            const bool severalVoices = pt.Voices && FViewMode != vkBandSheet && !staff->SingleVoice;
            switch (v) {
            case 0:
                if (!severalVoices) {
                    role = SingleVoiceRole;
                    next = VoicesPerPart;
                } else if (VoiceHasOnlyRests(voiceAt(1))) {
                    role = SingleVoiceRole;
                    next = 2;
                } else {
                    role = 0;
                    next = 1;
                }
                break;
            case 1:
                role = 1;
                next = VoiceHasOnlyRests(voiceAt(2)) ? 3 : 2;
                break;
            case 2:
                role = 2;
                next = VoiceHasOnlyRests(voiceAt(3)) ? VoicesPerPart : 3;
                break;
            default:
                role = 3;
                next = VoicesPerPart;
                break;
            }
            if (part == 1)
                role += LowerStaffRoles;
            const TVoiceSlot &slot = staff->Voices[std::size_t(slotBase + v)];
            FVoice = notes;
            FBarFlags = barIndex < slot.Flags.Count() ? slot.Flags.Items(barIndex) : nullptr;
            FVoicePass.Staff = staff;
            FVoicePass.BarIndex = barIndex;
            FVoicePass.Slot = slotBase + v;
            FVoicePass.NextBar = barIndex + 1 < slot.Notes.Count() ? slot.Notes.Items(barIndex + 1) : nullptr;
            FVoicePass.BarStartTick = bar.StartTick;
            FVoicePass.BarEndTick = CheckedAdd(bar.StartTick, bar.Length);
            // Rests the voice does not draw make no voice of the report.
            if (FReport)
                FReport->BeginVoice(DrawsRests(role) || !VoiceHasOnlyRests(notes));
            PaintVoice(canvas, notesX, p.SectionIndex, role, tabGap, tabHalf, stemClass, bar.StartTick,
                       FVoicePass.BarEndTick, pull);
            v = next;
        }
    }
    FVoice = nullptr;
    FBarFlags = nullptr;
    FVoicePass = {};
}

void TScoreBase::StartStaffLine(const TPaintStaff &p, int32_t lineX, TBarInfoObject &bar)
{
    if (!p.LineStaff)
        return;
    TPageLineTrackObject &staff = *p.LineStaff;
    staff.SlursOpen.FreeItems();
    const int32_t x =
        CheckedAdd(lineX, RoundHalfEven((double(bar.XStart) + bar.LeftOffset - SlurRestartLead) * FScale));
    const int first = staff.SlursOpen.Count();
    AddRuntimeBogenCopies(staff.SlursOpen, staff.SlursCarriedIn, x);
    for (int i = first; i < staff.SlursOpen.Count(); ++i)
        if (TRuntimeBogen *slur = staff.SlursOpen[i])
            slur->Continues = 1;
    TPullBarState &pull = FPullBars[std::size_t(std::clamp(p.SectionIndex, 0, MaxEngineStaves - 1))];
    if (p.Track->KeyType != KeyTypeAccordion) {
        pull = {};
        return;
    }
    // A bar still pulled at the end of the previous line goes on from this
    // line's first note.
    pull.StartX = Trunc((double(bar.TickToX(bar.StartTick, FProportional)) - NotesLead) * FScale);
}

void TScoreBase::FinishStaffLine(TQOR_Canvas &canvas, const TPaintStaff &p, int32_t lineX, const TBarInfoObject &bar)
{
    if (!p.LineStaff)
        return;
    TPageLineTrackObject &staff = *p.LineStaff;
    const uint8_t kind = p.Track->KeyType;
    if (!staff.SlursOpen.Empty() && kind != KeyTypeNoteMap && kind != TabOnly) {
        const TXOffsetScope origin(FXOffset, lineX);
        FSmallStaff = p.Track->SmallNote;
        const int32_t lineEnd = CheckedAdd(lineX, Trunc((double(bar.XStart) + bar.TotalWidth) * FScale));
        DrawOpenSlurs(canvas, staff, kind, p.Y1, lineEnd, CheckedAdd(bar.StartTick, bar.Length));
    }
    // Only the page view hands its open slurs on to the next line.
    if (FViewMode != vkPage)
        staff.SlursOpen.FreeItems();
}

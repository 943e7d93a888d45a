// Rests of a voice by staff kind, with the swing and small-staff rules, and
// the pull bar of accordion tablature that shows the bellows pulled.

#include "engraving/TScoreBase.h"
#include "engraving/VoicePainterSizes.h"

#include "base/CheckedMath.h"
#include "drawing/QorCanvas.h"
#include "engraving/RestGlyphs.h"
#include "scorelayout/NoteTables.h"
#include "scorelayout/THarmonicaLayout.h"
#include "scorelayout/TPrintSectionData.h"
#include "scorelayout/TPrintTrackObject.h"
#include "song/TCounter.h"
#include "song/TStrCounterColl.h"
#include "song/TTickerResolution.h"

namespace {

constexpr int TabRestCentred = 9;
constexpr int32_t PullBarLead = 18;    // an opening bar starts this far left of its note
constexpr int32_t PullBarGap = 5;      // a closing bar stops this far before its note
constexpr int32_t PullBarOverrun = 10; // a bar still pulled at the bar's end runs past it

int32_t Nearest(double v) { return RoundHalfEven(v); }

} // namespace

void TScoreBase::DrawRestItem(TQOR_Canvas &canvas, TVoiceItemArgs &a, int32_t verticalOffset)
{
    TBarNoteObject *voice = FVoice;
    if (!voice || !voice->CurrentItem() || !FBarInfo) {
        a.Tick = CheckedAdd(a.Tick, 1);
        return;
    }
    int kind = voice->CurrentItemKind();
    const int32_t d = std::max<int32_t>(0, voice->CurrentDuration());
    const int32_t t = a.Tick;

    // Under swing a quarter-triplet rest that opens a swung beat reads as
    // the eighth it stands for.
    if (FSwing && FBarFlags && kind == nvQuarterTriplet) {
        const int32_t offset = t - FBarInfo->StartTick;
        const int beat = FBarInfo->BeatIndexAt(offset);
        if (beat >= 0 && beat < BeatRecordCount && (FBarFlags->BeatFlags(beat) & brEighthTriplets) &&
            FBarInfo->BeatStartOffset(beat) == offset)
            kind = nvEighth;
    }

    ReportValue(kind, true, t, CheckedAdd(t, d));

    int32_t vertical = verticalOffset, voiceOffset = a.VoiceOffset, tabOffset = 0;
    double scale = FScale;
    if (FSmallStaff) {
        vertical = Nearest(vertical * SmallStaffFactor);
        voiceOffset = Nearest(voiceOffset * SmallStaffFactor);
        tabOffset = Nearest(tabOffset * SmallStaffFactor);
        scale = FScale * SmallStaffFactor;
    }
    const int32_t o = vertical + voiceOffset;
    if (o == 0)
        voiceOffset = 0;
    const int32_t e = CheckedAdd(CheckedAdd(t, d), 1);
    const int32_t endX = Nearest((double(FBarInfo->TickToX(e, FProportional)) - NotesLead) * FScale) + FXOffset;

    if (a.Draw) {
        const int32_t x = CheckedAdd(a.X, FXOffset);
        const int tabCode = o == 0 ? TabRestCentred : a.VoiceCode;
        switch (a.StaffPartKind) {
        case KeyTypeNoteMap: {
            const int lines = a.Track ? a.Track->nMapLine : 5;
            DrawDrumRest(canvas, FGlyphContext, x + a.XCorrection, a.Y + o, kind, endX, FColorNotes, a.VoiceCode,
                         voiceOffset, scale, lines, FSmallStaff);
            break;
        }
        case TabOnly:
            DrawTabRest(canvas, FGlyphContext, x, a.Y + tabOffset, kind, endX, FColorNotes, tabCode, scale,
                        FSmallStaff);
            break;
        default:
            DrawStaffRest(canvas, FGlyphContext, x, a.Y + o, kind, endX, FColorNotes, a.VoiceCode, a.FirstVoiceCode,
                          voiceOffset, scale, FSmallStaff);
            break;
        }
        if (a.DrawTab)
            DrawTabRest(canvas, FGlyphContext, x, a.Y + a.TabGap + tabOffset, kind, endX, FColorNotes, tabCode, scale,
                        FSmallStaff);
        if (a.StaffPartKind == KeyTypeAccordion && a.Pull)
            DrawPullBarsInRest(canvas, a.Y, *a.Pull, t, e);
    }
    a.Tick = e;
    voice->NextItem();
}

void TScoreBase::DrawPullBarsInRest(TQOR_Canvas &canvas, int32_t y, TPullBarState &pull, int32_t fromTick,
                                    int32_t toTick)
{
    if (!FLyrics || !FBarInfo)
        return;
    // A bar that a mark on the item's own tick opens starts at the item.
    if (!pull.Open)
        pull.StartX = Nearest((double(FBarInfo->TickToX(fromTick, FProportional)) - NotesLead) * FScale);
    const int32_t eighth = std::max<int32_t>(1, TickerResolution().Eighth);
    int32_t tick = fromTick;
    for (int guard = 0; guard <= FLyrics->Count(); ++guard) {
        TStrCounter *mark = nullptr;
        int index = -1;
        // The item covers [fromTick, toTick); a mark on toTick belongs to
        // the next item.
        if (FindFirstCounterFrom(*FLyrics, tick, &mark, index) < 0 || !mark || mark->Tick >= toTick)
            return;
        const int32_t x =
            Nearest((double(FBarInfo->TickToX(CheckedAdd(mark->Tick, 1), FProportional)) - NotesLead) * FScale);
        DrawPullBar(canvas, y, pull, x, mark->PressChg != 0, mark->Tick, toTick, fromTick, 0);
        tick = CheckedAdd(mark->Tick, eighth);
    }
}

void TScoreBase::DrawPullBar(TQOR_Canvas &canvas, int32_t y, TPullBarState &pull, int32_t x, bool pullOn, int32_t tick,
                             int32_t endTick, int32_t noteTick, int32_t xEnd)
{
    const int32_t h = Nearest(PullBarLead * FScale);
    const bool closes = !pullOn || tick == endTick;
    if (pullOn && !pull.Open) {
        pull.Open = 1;
        // On the note's own tick the caller has put the start at the note.
        if (tick != noteTick)
            pull.StartX = x - h;
        if (!closes)
            return;
    }
    if (!pull.Open || !closes)
        return;
    pull.Open = 0;
    const TPrintTrackObject *pt = FVoicePass.Staff ? FVoicePass.Staff->PrintTrack : nullptr;
    const TPrintSectionData *section = MainSection();
    const double z = FLineWidths.PressH;
    double m = 0;
    if (pt && pt->HarmonicaLayout && !pt->HarmonicaLayoutOption() && section)
        m = section->ChordFont.Size;
    const int32_t ySec = pt ? pt->ySec : 0;
    const int32_t top = y + Nearest(FScale * (ySec - z - m));
    const int32_t bottom = top + Nearest(FScale * z);
    const int32_t left = FXOffset + pull.StartX;
    int32_t right;
    if (tick == endTick && pullOn && FBarInfo) {
        const int32_t barEnd = CheckedAdd(FBarInfo->StartTick, FBarInfo->Length);
        const int32_t rightEnd = FBarInfo->TickToX(barEnd, FProportional) - NotesLead;
        right = FXOffset + xEnd + Nearest(FScale * (rightEnd + PullBarOverrun));
        // The bellows stay pulled into the next bar.
        pull.Open = 1;
        pull.StartX = right - FXOffset;
    } else {
        right = x + FXOffset - Nearest(PullBarGap * FScale) - h;
    }
    if (right <= left)
        return;
    canvas.SetBrush(bsSolid, FColorNotes);
    canvas.SetPen(1, psSolid, FColorNotes);
    canvas.Rectangle(left, top, right, bottom);
}

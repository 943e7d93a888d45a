// Slurs of a staff: started at the note that carries the slur, drawn when
// the note it ends on comes, and drawn to the line's end when the line ends
// first.

#include "engraving/TScoreBase.h"

#include "base/CheckedMath.h"
#include "drawing/QorCanvas.h"
#include "scorelayout/TPageLineTrackObject.h"
#include "scorelayout/TPrintTrackObject.h"
#include "song/TAttributeList.h"
#include "song/TMainAttribut.h"

namespace {

constexpr int32_t SlurStartShift = 12;
constexpr int32_t HitWeight = 100;
constexpr TColor MarkedSlurColour = 0xFF0000;

int32_t Nearest(double v) { return RoundHalfEven(v); }

// The sounding key a slur's end is looked up by.
int SlurKey(const TNoteItem &item) { return item.Event() ? int(item.Event()->Data1) : int(item.Key2); }

// The grand staff's slurs are shaped as on a single treble staff.
int SlurKeyType(int keyType) { return keyType == KeyTypeGrand ? 0 : keyType; }

} // namespace

// Opens a slur first and looks for one to close second, so the search already sees a slur added by
// this same item. Opening only stores the slur; it is drawn once an item closes it or
// DrawOpenSlurs reaches it.
void TScoreBase::DrawSlurEnds(TQOR_Canvas &canvas, const TVoiceItemArgs &a, int32_t x, int stemCode, TNoteItem &item,
                              int step)
{
    if (!FLineTrack)
        return;
    TBindeBogenListe &open = FLineTrack->SlursOpen;
    const int key = SlurKey(item);
    // A small staff shrinks only the heights: DrawSlur gets FScale for x and g for y.
    const double g = FSmallStaff ? 0.7 * FScale : FScale;
    const auto *start = dynamic_cast<const TBogenAttribut *>(item.SlurStartAttr());
    if (start && !(item.Flags & (nfContinued | nfTiedIn | nfLastPiece))) {
        auto slur = TRuntimeBogen::CreateFromSlur(*start);
        // The end tick is summed in 64 bits and held in the int32 range: 2000000000 + 500000000
        // gives 2147483647 instead of overflowing.
        slur->SetGeometry(a.Y, key, x + Nearest(SlurStartShift * FScale), step, item.Tick,
                          int32_t(std::clamp<int64_t>(int64_t(item.Tick) + start->TickDelta, 0, INT32_MAX)),
                          uint8_t(stemCode));
        slur->EndRelKey = start->EndRelKey;
        // Read back later through a static_cast, so it must point to a live TNoteItem for as long
        // as Continues is false.
        slur->StartItem = &item;
        open.Add(std::move(slur));
    }

    // Owns the slur that the search hands over, which is therefore freed when this method returns.
    std::unique_ptr<TRuntimeBogen> slur;
    if (!FindPendingRuntimeBogen(open, item.Tick, key, item.Tick, true, &slur) || !slur)
        return;
    slur->EndY = a.Y;
    slur->EndRef = step;
    slur->RunValue1 = stemCode;
    if (slur->Continues)
        slur->RestartAt(slur->StartX);
    const int32_t lineEnd =
        FCurrentLine ? CheckedAdd(FXOffset, Nearest(double(FCurrentLine->Right) * FScale)) : INT32_MAX;
    // The shape stored at the end note replaces all eight offsets, but only if the slur starts
    // before the line's end.
    if (slur->StartX < lineEnd)
        if (const auto *shape = dynamic_cast<const TBogenAttribut *>(item.SlurEndAttr())) {
            slur->BowP1X = shape->BowP1X;
            slur->BowP1Y = shape->BowP1Y;
            slur->BowP2X = shape->BowP2X;
            slur->BowP2Y = shape->BowP2Y;
            slur->AnkerP1X = shape->AnkerP1X;
            slur->AnkerP1Y = shape->AnkerP1Y;
            slur->AnkerP2X = shape->AnkerP2X;
            slur->AnkerP2Y = shape->AnkerP2Y;
        }
    // A slur carried in from an earlier line no longer points at its item.
    const auto *startItem = slur->Continues ? nullptr : static_cast<const TNoteItem *>(slur->StartItem);
    // Marking the note at either end marks the slur.
    const bool marked = item.Marked || (startItem && startItem->Marked);
    TSlurEnds ends;
    ends.StartX = slur->StartX;
    ends.StartY = slur->StartY;
    ends.StartStep = slur->StartRef;
    ends.StartStem = slur->StartSide;
    ends.EndX = x;
    ends.EndY = a.Y;
    ends.EndStep = step;
    ends.EndStem = stemCode;
    TSlurPoints points{};
    // A marked slur changes colour in any view, but its handles are drawn only in page view.
    DrawSlur(canvas, *slur, ends, SlurKeyType(a.StaffPartKind), FScale, g, marked ? MarkedSlurColour : FColorNotes,
             marked && FViewMode == vkPage, &points);
    if (marked)
        RegisterHitPolygon(&item, x, false, false, points, HitWeight, item.Tick);
}

// Draws each open slur as far as lineEndX and leaves it in the list, so that a later item can
// still close it.
void TScoreBase::DrawOpenSlurs(TQOR_Canvas &canvas, TPageLineTrackObject &staff, int keyType, int32_t staffY,
                               int32_t lineEndX, int32_t endTick)
{
    const double g = FSmallStaff ? 0.7 * FScale : FScale;
    for (const auto &slur : staff.SlursOpen) {
        if (!slur)
            continue;
        // A start side of 0 is replaced by stem code 1, and both ends then use the same code.
        const int stem = slur->StartSide ? slur->StartSide : 1;
        const bool otherSide = slur->BowChg == 2 || slur->BowChg == 3;
        const bool up = StemIsUp(stem) != otherSide;
        TSlurEnds ends;
        ends.StartX = slur->StartX;
        // The stored StartY of a continued slur belongs to an earlier line, so the staff top of
        // this line takes its place.
        ends.StartY = slur->Continues ? staffY : slur->StartY;
        ends.StartStep = slur->StartRef;
        ends.StartStem = stem;
        ends.EndX = lineEndX;
        ends.EndY = ends.StartY;
        // Here up is the opposite of DrawSlur's above. From start step 4 a slur below ends on step
        // 5 and one above on step 3, so the open end lies 10 units nearer the notes.
        ends.EndStep = slur->StartRef + (up ? 1 : -1);
        ends.EndStem = stem;
        (void)endTick;
        const auto *startItem = slur->Continues ? nullptr : static_cast<const TNoteItem *>(slur->StartItem);
        const bool marked = startItem && startItem->Marked;
        TSlurPoints points{};
        DrawSlur(canvas, *slur, ends, SlurKeyType(keyType), FScale, g, marked ? MarkedSlurColour : FColorNotes,
                 marked && FViewMode == vkPage, &points);
        // No end note exists yet, so the hit area goes to the start item with the slur's start
        // tick; DrawSlurEnds gives it to the end item.
        if (marked)
            RegisterHitPolygon(const_cast<TNoteItem *>(startItem), lineEndX, false, false, points, HitWeight,
                               slur->StartTick);
    }
}

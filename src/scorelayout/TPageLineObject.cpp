/*
 * Builds one line of a page from its bars and visible print tracks, spaces and places its staves,
 * and tells which bar, staff, tick or handle lies at a point. Spacing takes two steps:
 * ApplyLineInfoSpacing stacks the staves in layout units, then SetVerticalPosition turns these
 * into pixels. The staff hit tests read the pixel edges and so depend on the second step, while
 * HitTestHandles works from Top and the layout units. Placing and justifying bars is left to
 * BarInfos, which may be null.
 */
#include "scorelayout/TPageLineObject.h"

#include "base/CheckedMath.h"
#include "scorelayout/TLineInfoList.h"
#include "scorelayout/TNoteItem.h"
#include "scorelayout/TPrintTrackObject.h"
#include "song/TMidiMsg.h"

#include <algorithm>

namespace {

int32_t PageLineObjectZoomTimes(double zoom, int64_t v) { return TruncToInt(zoom * double(v)); }

// Handle tolerances grow with the zoom from 50 layout units.
constexpr int32_t HandleReach = 50;
// The product is rounded first and then divided as an integer. At zoom 1 this gives 12 pixels
// beside a bar line, and 8 above and 5 below a staff handle; at zoom 0.5 it gives 6, 4 and 2.
int32_t BarLineTolerance(double zoom) { return RoundHalfEven(HandleReach * zoom) / 4; }
int32_t ToleranceAbove(double zoom) { return RoundHalfEven(HandleReach * zoom) / 6; }
int32_t ToleranceBelow(double zoom) { return RoundHalfEven(HandleReach * zoom) / 10; }

// Both limits are exclusive: a tolerance of 12 takes p - 11 to p + 11, and a tolerance of 0 takes
// nothing.
bool NearX(int32_t p, int32_t x, int32_t tolerance) { return p - tolerance < x && x < p + tolerance; }
bool NearY(int32_t p, int32_t y, int32_t above, int32_t below) { return p - above < y && y < p + below; }

// How far the first and last lines of a page take points above and below.
constexpr int32_t FirstLineReach = 130;
constexpr int32_t LastLineReach = 200;
constexpr int ReachingMode = 1;
// The header zone of a bar and the end zone's least width.
constexpr int32_t HeaderZoneMin = 56, HeaderZoneTrim = 40, HeaderZoneSmall = 16, EndZoneMin = 20;
// The volta handle lies this far above the chord line.
constexpr int32_t VoltaHandleRise = 20;

// The right edge is excluded, so a point on the edge two bars share belongs to the right one only.
bool HoldsX(const TBarInfoObject &bar, int32_t x) { return bar.BarRect.Left <= x && x < bar.BarRect.Right; }

} // namespace

TPageLineObject::TPageLineObject(int32_t firstBar, int32_t left, int32_t top, int32_t height)
    : TPrintBaseObject(left, CheckedAdd(top, height), top, -1), FirstBar(firstBar)
{
}

// Takes over the bars and makes one staff for each print track that is not hidden. printTracks,
// lineInfo and barInfos may each be null.
TPageLineObject::TPageLineObject(int32_t firstBar, int32_t clefTick, std::unique_ptr<TBarInfoColl> barInfos,
                                 TPrintTrackList *printTracks, const TLineInfoObject *lineInfo, int32_t left,
                                 int32_t top, int32_t height, double zoom)
    : TPageLineObject(firstBar, left, top, height)
{
    BarInfos = std::move(barInfos);
    for (int i = 0; printTracks && i < printTracks->Count(); ++i) {
        TPrintTrackObject *track = printTracks->Items(i);
        const TSingleLineInfoList *entries = lineInfo ? lineInfo->Singles.get() : nullptr;
        // Only an entry with Visible off hides a track; a track without an entry is shown.
        const bool hidden = entries && i < entries->Count() && !entries->Items(i)->Visible;
        if (hidden)
            continue;
        // Entry i belongs to print track i; the corrections are layout
        // units and go through the zoom with the spacings they correct.
        const TStaffCorrection c = StaffCorrection(lineInfo, i);
        const int32_t staffTop = CheckedAdd(top, PageLineObjectZoomTimes(zoom, track->yPos));
        const int32_t firstLine =
            CheckedAdd(staffTop, PageLineObjectZoomTimes(zoom, int64_t(track->yFirst) + c.yFirst));
        const int32_t second = CheckedAdd(firstLine, PageLineObjectZoomTimes(zoom, int64_t(track->ySec) + c.ySec));
        const int32_t bottom =
            CheckedAdd(staffTop, PageLineObjectZoomTimes(zoom, int64_t(track->TrackH) + c.yFirst + c.ySec + c.yNext));
        auto *staff = Staves.AddNew<TPageLineTrackObject>(true, track, staffTop, firstLine, second, bottom, clefTick);
        staff->Offset = track->yPos;
        // Behind a hidden track the position on the line and the print index differ: with track 1
        // of 0, 1, 2 hidden, the staff at position 1 has PrintIndex 2.
        staff->PrintIndex = i;
    }
    if (BarInfos)
        for (const auto &bar : *BarInfos) {
            bar->BarRect.Left = CheckedAdd(left, PageLineObjectZoomTimes(zoom, bar->XStart));
            // Start and width are added before zooming, so neighbouring bars meet. Start 101 and
            // width 51 at zoom 0.5 end at 76, where a bar starting at 152 begins; zoomed apart
            // they would give 50 + 25 = 75.
            bar->BarRect.Right =
                CheckedAdd(left, PageLineObjectZoomTimes(zoom, int64_t(bar->XStart) + bar->TotalWidth));
            bar->BarRect.Top = Top;
            bar->BarRect.Bottom = Bottom;
        }
}

// ---- Stacking and placing

TStaffCorrection TPageLineObject::StaffCorrection(const TLineInfoObject *lineInfo, int printIndex) const
{
    // Adds the line's own Room to the stored correction. The index is that of the print track, not
    // the staff's position on the line.
    TStaffCorrection c = lineInfo ? lineInfo->GetStaffCorrection(printIndex) : TStaffCorrection{};
    // Room may have fewer entries than there are print tracks. A negative index must be ruled out
    // before the cast, which would make it a huge number.
    if (printIndex >= 0 && std::size_t(printIndex) < Room.size()) {
        const TStaffCorrection &r = Room[std::size_t(printIndex)];
        c.yFirst = CheckedAdd(c.yFirst, r.yFirst);
        c.ySec = CheckedAdd(c.ySec, r.ySec);
        c.yNext = CheckedAdd(c.yNext, r.yNext);
        c.yText = CheckedAdd(c.yText, r.yText);
        c.yChord = CheckedAdd(c.yChord, r.yChord);
    }
    return c;
}

// Only yFirst, ySec and yNext add height. yText and yChord move rows inside a staff and are not
// counted.
int32_t TPageLineObject::RoomHeight(const std::vector<TStaffCorrection> &room)
{
    int32_t h = 0;
    for (const TStaffCorrection &r : room)
        h = CheckedAdd(h, CheckedAdd(r.yFirst, CheckedAdd(r.ySec, r.yNext)));
    return h;
}

// Shrinks the room in proportion when it needs more than height. A total of 200 in a height of 150
// gives a share of 0.75: 80 becomes 60, and 41 becomes 30 since fractions are dropped. A height of
// 0 or less takes all of this room away, while yText and yChord keep their values.
void TPageLineObject::LimitRoom(std::vector<TStaffCorrection> &room, int32_t height)
{
    const int32_t total = RoomHeight(room);
    if (total <= height)
        return;
    const double share = height > 0 ? double(height) / total : 0.0;
    const auto scaled = [share](int32_t v) { return int32_t(v * share); };
    for (TStaffCorrection &r : room) {
        r.yFirst = scaled(r.yFirst);
        r.ySec = scaled(r.ySec);
        r.yNext = scaled(r.yNext);
    }
}

// Stacks the staves from 0 downwards, each beginning where the one above ends: heights of 180 and
// 150 give offsets 0 and 180. All values are layout units; pixel positions follow in
// SetVerticalPosition.
void TPageLineObject::ApplyLineInfoSpacing(const TLineInfoObject *lineInfo)
{
    int32_t offset = 0;
    for (int i = 0; i < Staves.Count(); ++i) {
        TPageLineTrackObject &staff = *Staves[i];
        staff.Offset = offset;
        if (TPrintTrackObject *track = staff.PrintTrack) {
            // The print track gets the offset too, and the constructor reads it from there when it
            // places a staff.
            track->yPos = offset;
            // A staff after a hidden one keeps the entry of its own print
            // track, not the one at its position on this line.
            const int entry = staff.PrintIndex >= 0 ? staff.PrintIndex : i;
            const TStaffCorrection c = StaffCorrection(lineInfo, entry);
            staff.yFirst = CheckedAdd(track->yFirst, c.yFirst);
            staff.ySec = CheckedAdd(track->ySec, c.ySec);
            staff.yNext = CheckedAdd(track->yNext, c.yNext);
            staff.yText = CheckedAdd(track->yText, c.yText);
            staff.ChordField = CheckedAdd(track->yChord, c.yChord);
        }
        // The height is taken after the spacings above are set, because the next staff's offset
        // builds on it.
        staff.Height = staff.ComputeHeight();
        offset = CheckedAdd(offset, staff.Height);
    }
}

void TPageLineObject::RestackStaves(const TLineInfoObject *lineInfo, int32_t gap)
{
    // A line without staves keeps its Bottom, as there is no last staff to measure from.
    if (Staves.Empty())
        return;
    ApplyLineInfoSpacing(lineInfo);
    Bottom = CheckedAdd(gap, Staves.Last()->StaffBottom);
}

// Reads each staff's Offset, Height, yFirst and ySec, so it has to follow ApplyLineInfoSpacing
// when these change. With top 100, zoom 0.5, Offset 180 and yFirst 60, StaffTop is 190 and
// FirstLine 220. Horizontal positions are not touched.
void TPageLineObject::SetVerticalPosition(int32_t top, int32_t height, double zoom)
{
    Top = top;
    Bottom = CheckedAdd(top, height);
    if (BarInfos)
        for (const auto &bar : *BarInfos) {
            bar->BarRect.Top = Top;
            bar->BarRect.Bottom = Bottom;
        }
    for (const auto &staff : Staves) {
        staff->StaffTop = CheckedAdd(top, PageLineObjectZoomTimes(zoom, staff->Offset));
        staff->StaffBottom = CheckedAdd(staff->StaffTop, PageLineObjectZoomTimes(zoom, staff->Height));
        // The staff lines move with the staff, or hit tests and slurs
        // would keep the old place.
        staff->FirstLine = CheckedAdd(staff->StaffTop, PageLineObjectZoomTimes(zoom, staff->yFirst));
        staff->SecondStaff = CheckedAdd(staff->FirstLine, PageLineObjectZoomTimes(zoom, staff->ySec));
    }
}

int32_t TPageLineObject::PlaceBar(int n, int32_t &change, int32_t &nextX, double zoom)
{
    // Without bars the result is 0, and change and nextX stay as they were.
    return BarInfos ? BarInfos->PlaceBar(n, Left, change, nextX, zoom, Top, Bottom) : 0;
}

void TPageLineObject::JustifyLine(int32_t targetX, double zoom)
{
    if (BarInfos)
        BarInfos->JustifyLine(targetX, Left, zoom, Bottom, Top);
}

void TPageLineObject::CopyHiddenGeometry()
{
    if (BarInfos)
        BarInfos->CopyHiddenGeometry();
}

// PlaceBar and JustifyLine do not set Right, so this must be called after them to bring it up to
// date.
void TPageLineObject::UpdateRight()
{
    if (BarInfos)
        Right = BarInfos->RightEdge();
}

// BarInfos is not changed here. Bars and voice lists are read with one index, so the bar's own
// entry must go as well or later bars would show the wrong notes.
void TPageLineObject::RemoveBarFromStaves(int index)
{
    for (const auto &staff : Staves)
        staff->RemoveBar(index);
}

void TPageLineObject::ClearStaffContents()
{
    for (const auto &staff : Staves)
        staff->ClearContents();
}

// Gathers, for each visible staff, the slurs starting in voice 1 that reach the line's end or go
// beyond it. With EndTick 3840, a slur from tick 3360 with TickDelta 480 ends at 3840 and is kept;
// one with 240 ends at 3600 and is not.
void TPageLineObject::CollectOpenSlurs()
{
    for (const auto &staff : Staves) {
        if (!staff->Visible)
            continue;
        // Emptied first, so a repeated call does not collect the same slurs twice.
        staff->SlursOpen.FreeItems();
        for (const auto &bar : staff->Voice(1).BarNotes)
            for (const auto &item : *bar) {
                // Later pieces of a split note are passed over, so that its slur is taken once,
                // from the first piece.
                if (item->Flags & (nfContinued | nfLastPiece))
                    continue;
                // The cast gives null both for a missing attribute and for one of another type, so
                // a single test covers the two.
                const auto *slur = dynamic_cast<const TBogenAttribut *>(item->SlurStartAttr());
                if (!slur)
                    continue;
                // Added in 64 bits so that a far end cannot overflow before the comparison.
                const int64_t end = int64_t(item->Tick) + slur->TickDelta;
                if (end < EndTick)
                    continue;
                auto open = TRuntimeBogen::CreateFromSlur(*slur);
                // The start side carries the note's staff step until the
                // next line draws it from its own start.
                open->SetGeometry(item->Key, item->Key2, 0, 0, item->Tick, int32_t(end), 0);
                open->Continues = 1;
                staff->SlursOpen.Add(std::move(open));
            }
    }
}

// ---- Queries

void TPageLineObject::FindBarInfoAtTick(int32_t tick, TBarInfoObject *&barInfo, TPageLineTrackObject *&staff) const
{
    // The staff is the first one whatever the tick, so it can be set while barInfo is null.
    // Callers must go by barInfo.
    barInfo = BarInfos ? BarInfos->FindBarAtTick(tick) : nullptr;
    staff = Staves.Empty() ? nullptr : Staves.First();
}

bool TPageLineObject::FindBarTrack(int32_t songBar, int staffIndex, TBarInfoObject *&barInfo,
                                   TPageLineTrackObject *&staff) const
{
    barInfo = nullptr;
    staff = nullptr;
    if (BarInfos)
        for (const auto &bar : *BarInfos)
            if (bar->BarNumber == songBar) {
                barInfo = bar.get();
                break;
            }
    // An index out of range falls back to the first staff. The result tells only whether the bar
    // was found.
    if (!Staves.Empty())
        staff = staffIndex >= 0 && staffIndex < Staves.Count() ? Staves[staffIndex] : Staves.First();
    return barInfo != nullptr;
}

int32_t TPageLineObject::XToTick(int32_t x, int32_t grid, double zoom) const
{
    if (!BarInfos || zoom <= 0)
        return 0;
    // The pixel distance from Left is turned into layout units: x 130 with Left 30 at zoom 0.5 is
    // 200. A point outside every bar gives 0, which cannot be told from tick 0.
    for (const auto &bar : *BarInfos)
        if (HoldsX(*bar, x))
            return bar->XToTick(TruncToInt((x - Left) / zoom), grid);
    return 0;
}

bool TPageLineObject::AllStavesSingleLine() const
{
    // Hidden staves do not count against it, and a line with no visible staff gives true.
    return std::all_of(Staves.begin(), Staves.end(),
                       [](const auto &s) { return !s->Visible || s->IsSingleLineKind(); });
}

namespace {

// The drawn item of the voice's bar holding tick whose tick is noteTick and
// whose note-on has the event's status and key; none else.
TNoteItem *FindInVoice(const TQorList<TBarNoteObject> &voice, const TMidiMsg &event, int32_t tick, int32_t noteTick)
{
    for (const auto &bar : voice) {
        // A bar holds its start but not its end, so a tick on a bar line is looked up in the bar
        // that begins there.
        if (tick < bar->BarStart || tick >= bar->BarEnd)
            continue;
        // Items whose note-on has left the song have a null Event() and never match.
        for (const auto &item : *bar)
            if (item->Tick == noteTick && item->Event() && item->Event()->Status == event.Status &&
                item->Event()->Data1 == event.Data1)
                return item.get();
        return nullptr;
    }
    return nullptr;
}

} // namespace

// Searches the staves of the track, or only the one at staffIndex unless that is -1. printTrack is
// written only when an item is found, so the caller should set it beforehand. An empty drawn
// function means the staves' own voices are searched.
TNoteItem *TPageLineObject::FindDrawnObject(int trackNr, int staffIndex, const TMidiMsg &event, int32_t tick,
                                            int32_t noteTick, TPrintTrackObject *&printTrack,
                                            const TDrawnVoicesOf &drawn) const
{
    TNoteItem *found = nullptr;
    for (int s = 0; s < Staves.Count(); ++s) {
        const TPageLineTrackObject &staff = *Staves[s];
        if ((staffIndex != -1 && s != staffIndex) || staff.Track != trackNr)
            continue;
        // The views keep what they drew apart from the staff.
        TNoteItem *inStaff = nullptr;
        // The first voice that has the note wins; the voices after it are no longer searched.
        for (const TQorList<TBarNoteObject> *voice : drawn ? drawn(*this, staff) : staff.OwnVoiceBars())
            if (voice && !inStaff)
                inStaff = FindInVoice(*voice, event, tick, noteTick);
        // A later staff of the track replaces what an earlier one found;
        // a staff without the note leaves the earlier find standing.
        if (inStaff) {
            found = inStaff;
            printTrack = staff.PrintTrack;
        }
    }
    return found;
}

TPageLineTrackObject *TPageLineObject::FindSameStaff(const TPageLineTrackObject &staff) const
{
    // Print tracks are compared where the staff has one, since several staves may carry the same
    // track number. Only a staff without one is matched by Track.
    for (const auto &s : Staves)
        if (staff.PrintTrack ? s->PrintTrack == staff.PrintTrack : s->Track == staff.Track)
            return s.get();
    return nullptr;
}

// ---- Hit tests

TBarInfoObject *TPageLineObject::HitTestBarLineHandles(double zoom, int32_t x, int &code) const
{
    code = lhNone;
    if (!BarInfos)
        return nullptr;
    const int32_t tolerance = BarLineTolerance(zoom);
    // The first bar within reach wins, so a line between two bars counts as the end of the left
    // one. Only bar 0 is tested at its left edge, as the line's start.
    for (int i = 0; i < BarInfos->Count(); ++i) {
        TBarInfoObject *bar = BarInfos->Items(i);
        if (i == 0 && NearX(bar->BarRect.Left, x, tolerance))
            code = lhLineStart;
        else if (NearX(bar->BarRect.Right, x, tolerance))
            code = i == BarInfos->Count() - 1 ? lhLineEnd : lhBarEnd;
        if (code != lhNone)
            return bar;
    }
    return nullptr;
}

// Tests the staves from the top and each staff's handles in a fixed order, so where two lie within
// reach the earlier test wins: the first line goes before the chord line, and the staff's bottom
// comes last.
TPageLineTrackObject *TPageLineObject::HitTestHandles(double zoom, int32_t y, int &code) const
{
    code = lhNone;
    const int32_t above = ToleranceAbove(zoom), below = ToleranceBelow(zoom);
    auto near = [&](int32_t p) { return NearY(p, y, above, below); };
    for (const auto &staffPtr : Staves) {
        const TPageLineTrackObject &s = *staffPtr;
        const TPrintTrackObject *t = s.PrintTrack;
        const int32_t top = CheckedAdd(Top, PageLineObjectZoomTimes(zoom, s.Offset));
        const int32_t firstLine = CheckedAdd(top, PageLineObjectZoomTimes(zoom, s.yFirst));
        const int32_t chordLine = CheckedAdd(top, PageLineObjectZoomTimes(zoom, s.ChordLineY()));
        const int32_t textLine = CheckedAdd(top, PageLineObjectZoomTimes(zoom, s.TextLineY()));
        const int32_t secondStaff = CheckedAdd(top, PageLineObjectZoomTimes(zoom, int64_t(s.yFirst) + s.ySec));
        // The bottom handle lies yNext below the second staff, or below the first line on a staff
        // that has none.
        const int32_t bottom =
            CheckedAdd(s.HasSecondStaff() ? secondStaff : firstLine, PageLineObjectZoomTimes(zoom, s.yNext));
        const bool chords = t && (t->Chords || t->GlobSymb);
        // With Chords on there is no volta handle of its own. Otherwise it lies 20 units above the
        // chord line and reports the same code.
        const bool volta = t && !t->Chords && t->Volten;
        const bool texts = (t && (t->Lyrics || t->Strophen)) || s.StaffType() == KeyTypeNoteMap;
        if (near(firstLine))
            code = lhFirstLine;
        else if (chords && near(chordLine))
            code = lhChordLine;
        else if (volta && near(chordLine - PageLineObjectZoomTimes(zoom, VoltaHandleRise)))
            code = lhChordLine;
        else if (texts && near(textLine))
            code = lhTextLine;
        else if (s.HasSecondStaff() && near(secondStaff))
            code = lhSecondStaff;
        else if (near(bottom))
            code = lhStaffBottom;
        if (code != lhNone)
            return staffPtr.get();
    }
    // The line's bottom belongs to no staff: null is returned with lhLineBottom set, so callers
    // must look at code and not just at the pointer. A line of one staff has no such handle.
    if (Staves.Count() >= 2 && near(Bottom))
        code = lhLineBottom;
    return nullptr;
}

TPageLineTrackObject *TPageLineObject::FirstStaffHolding(int32_t y) const
{
    // Both edges count as inside. Where one staff's bottom is the next one's top, the upper staff
    // is taken.
    for (const auto &s : Staves)
        if (s->StaffTop <= y && y <= s->StaffBottom)
            return s.get();
    return nullptr;
}

int TPageLineObject::BarZone(const TBarInfoObject &bar, int32_t x, double zoom) const
{
    // A header of 70 units gives a zone of 30. At 56 the zone is 16, the same as for any smaller
    // header, so it does not jump at the limit.
    const int32_t header = bar.LeftOffset + bar.PreWidth;
    const int32_t headerZone = header >= HeaderZoneMin ? header - HeaderZoneTrim : HeaderZoneSmall;
    // The header is tested before the end, so it wins in a bar so narrow that the two zones
    // overlap.
    if (x < CheckedAdd(bar.BarRect.Left, PageLineObjectZoomTimes(zoom, headerZone)))
        return bzHeader;
    if (x > CheckedSub(bar.BarRect.Right, PageLineObjectZoomTimes(zoom, std::max(bar.RightOffset, EndZoneMin))))
        return bzEnd;
    return bzInside;
}

// Finds the bar and staff at a point, and the zone inside the bar. On false one of barInfo and
// staff may still be set, so callers must check both; zone is then bzNone.
bool TPageLineObject::HitTestBarAndStaff(int32_t x, int32_t y, TBarInfoObject *&barInfo,
                                         TPageLineTrackObject *&staff, int &zone, double zoom, int mode,
                                         bool isFirst, bool isLast) const
{
    barInfo = nullptr;
    staff = nullptr;
    zone = bzNone;
    const bool reaching = mode == ReachingMode;
    bool onLine = Top <= y && y <= Bottom;
    // Only a page's outer lines take points beyond their edges: at zoom 0.5, less than 65 pixels
    // above the first and less than 100 below the last. Reaching mode drops these limits.
    if (isFirst && (reaching || (y < Top && Top - y < RoundHalfEven(FirstLineReach * zoom))))
        onLine = onLine || y < Top;
    if (isLast && (reaching || (y > Bottom && y - Bottom < RoundHalfEven(LastLineReach * zoom))))
        onLine = onLine || y > Bottom;
    if (!onLine)
        return false;

    if (BarInfos && !BarInfos->Empty()) {
        for (const auto &bar : *BarInfos)
            if (HoldsX(*bar, x)) {
                barInfo = bar.get();
                break;
            }
        // In reaching mode a point left of the bars takes the first one, and a point right of them
        // the last.
        if (!barInfo && reaching) {
            if (x < BarInfos->First()->BarRect.Right)
                barInfo = BarInfos->First();
            else if (x > BarInfos->Last()->BarRect.Left)
                barInfo = BarInfos->Last();
        }
    }
    staff = FirstStaffHolding(y);
    // No staff holds the height, so an end staff may step in: above the first staff on the page's
    // first line, below the last staff on its last line.
    if (!staff && !Staves.Empty()) {
        if (reaching && y < Staves.First()->StaffBottom)
            staff = Staves.First();
        else if (isFirst && y < Staves.First()->StaffTop)
            staff = Staves.First();
        else if (isLast && y > Staves.Last()->StaffBottom)
            staff = Staves.Last();
    }
    if (!barInfo || !staff)
        return false;
    zone = BarZone(*barInfo, x, zoom);
    return true;
}

// For a y outside the line it returns the nearer edge and leaves the output parameters untouched,
// so the caller can ask again with that height. A result equal to y means they were written,
// though barInfo and staff may be null.
int32_t TPageLineObject::HitTestBarAndStaffClamped(int32_t x, int32_t y, TBarInfoObject *&barInfo,
                                                   TPageLineTrackObject *&staff, int &zone, double zoom) const
{
    if (y < Top)
        return Top;
    if (y > Bottom)
        return Bottom;
    barInfo = nullptr;
    staff = FirstStaffHolding(y);
    zone = bzNone;
    if (BarInfos)
        for (const auto &bar : *BarInfos)
            if (HoldsX(*bar, x)) {
                barInfo = bar.get();
                break;
            }
    if (barInfo)
        zone = BarZone(*barInfo, x, zoom);
    return y;
}

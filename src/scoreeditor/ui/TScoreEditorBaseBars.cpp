// The bar selection, the bar cursor, the bar properties and the overlays
// of the score editing base.

#include "scoreeditor/ui/TScoreEditorBase.h"

#include "actions/MeterGroupingActions.h"
#include "base/CheckedMath.h"
#include "drawing/QorCanvas.h"
#include "drawing/QorDC.h"
#include "scoreeditor/ui/IScoreViewHost.h"
#include "scorelayout/TPageLineObject.h"
#include "scorelayout/TPageLineTrackObject.h"
#include "scorelayout/TPageList.h"
#include "scorelayout/TPrintTrackObject.h"
#include "scorelayout/TScoreData.h"
#include "scorelayout/ui/MarkPainters.h"
#include "song/TGraficCollection.h"
#include "scorelayout/TFieldCollection.h"
#include "song/TTaktArtListe.h"
#include "song/TTonartListe.h"
#include "song/TTapeSong.h"
#include "song/TUndoContainer.h"

#include <QPainter>

#include <algorithm>

namespace {

// Painted with an inverted xor, these colours come out as themselves on white: grey 0xC0 inverts
// to 0x3F, and 0xFF xor 0x3F is 0xC0 again. On black the same grey leaves 0x3F, so notes under the
// marking stay readable.
const QColor StaffBarsColour(0xC0, 0xC0, 0xC0);
const QColor SystemBarsColour(0xFF, 0x95, 0x98);
const QColor BarCursorColour(0, 0x80, 0);
const QColor XorBoxColour(0, 0, 0xFF);
constexpr int StaffHeightUnits = 80;
constexpr int BarPenWidth = 2;
constexpr uint8_t BarOptionCode = 138;
// The bar-option record: a line record of margin type 17, which changes
// nothing when applied; the symbol keeps its own values.
constexpr int32_t BarOptionsText = 13306;
constexpr uint8_t BarOptionAction = 2, BarOptionMarginType = 17, BarOptionKind = 11;

// For these key types the bar cursor reaches down over a second staff, by adding the staff's ySec
// to the frame height.
bool TwoStaffKind(uint8_t keyType) { return keyType == 1 || keyType == 9 || keyType == 10; }

} // namespace

// The scroll offset is in page units, so it comes off before the zoom is applied. With scroll 100
// and zoom 1.5, x = 301 gives 301.5 and is cut to 301.
int32_t TScoreEditorBase::PixelX(int32_t x) const { return TruncToInt((x - ScrollUnits().x()) * ZoomFactor()); }

int32_t TScoreEditorBase::PixelY(int32_t y) const { return TruncToInt((y - ScrollUnits().y()) * ZoomFactor()); }

// ---- selection ------------------------------------------------------------------

std::unique_ptr<TSelBarObj> TScoreEditorBase::LookupSelBar(int32_t barIndex) const
{
    if (!FLayout || !FLayout->PageList)
        return nullptr;
    // FirstStaff can be negative, and staff 0 then serves for the search.
    const int staffIndex = std::max(FSelectedBars.FirstStaff, 0);
    for (const auto &page : *FLayout->PageList) {
        TBarInfoObject *bar = nullptr;
        TPageLineTrackObject *staff = nullptr;
        TPageLineObject *line = nullptr;
        // Selections count bars from 0 and the layout from 1: index 4 looks for bar number 5.
        if (!page->HasLines() || !page->FindBarByNumber(barIndex + 1, staffIndex, bar, staff, line))
            continue;
        auto item = std::make_unique<TSelBarObj>();
        item->BarIndex = barIndex;
        item->Bar = bar;
        // A nonzero StaffMode limits the rectangle to the one staff; otherwise it spans the whole
        // line from top to bottom.
        item->Rect = BarPageRect(*line, *bar, FSelectedBars.StaffMode ? staff->StaffTop : line->Top,
                                 FSelectedBars.StaffMode ? staff->StaffBottom : line->Bottom);
        return item;
    }
    // Null means no page holds this bar. RefreshSelectedBars then drops the whole selection.
    return nullptr;
}

void TScoreEditorBase::ClickBar(int32_t x, bool shift, bool doubleClick)
{
    if (!FCurLine || !FCurStaff || !FCurBar || !FCurLine->BarInfos)
        return;
    DiscardInPlaceEdit();
    // The header runs from the bar's left edge over SavedLeftOffset, and its end is turned into a
    // page position to compare with x.
    const int32_t headerEnd = LineToPageX(*FCurLine, CheckedAdd(FCurBar->BarRect.Left, FCurBar->SavedLeftOffset));
    // Only the first bar of a line has a header to open this way. The return comes before any
    // selection code, so the bars selected so far stay as they are.
    if (doubleClick && FCurLine->BarInfos->First() == FCurBar && x < headerEnd) {
        FSubSelectMode = ssm_BarHeader;
        return;
    }
    const bool system = FSubSelectMode == ssm_SystemBars;
    TBarClick click;
    click.BarIndex = FCurBar->BarNumber - 1;
    click.Staff = FCurLine->Staves.IndexOf(FCurStaff);
    click.System = system;
    click.Shift = shift;
    click.DoubleClick = doubleClick;
    click.Bar = FCurBar;
    click.Rect = BarPageRect(*FCurLine, *FCurBar, system ? FCurLine->Top : FCurStaff->StaffTop,
                             system ? FCurLine->Bottom : FCurStaff->StaffBottom);
    // The list keeps the old range: a click inside it takes it away.
    ClearBarSelection(false);
    // The lookup reads StaffMode and FirstStaff from the same list that ApplyBarClick is given, so
    // a bar's rectangle follows whatever those fields hold at the moment of the call.
    const bool selected = ApplyBarClick(FSelectedBars, click, [this](int32_t index) { return LookupSelBar(index); });
    // With an earlier selection the host hears twice for one click: once from ClearBarSelection
    // with the old range still in the list, and here with the final result.
    if (FViewHost)
        FViewHost->BarSelectionChanged(selected);
    // DrawSelectedBars is a toggle. It turns the marking on here because ClearBarSelection has
    // just turned it off.
    if (selected)
        DrawSelectedBars();
}

// Finds each selected bar again by its index, so that the bar pointers and rectangles match the
// current layout. It is all or nothing: one bar that can't be found clears the selection.
void TScoreEditorBase::RefreshSelectedBars()
{
    if (FSelectedBars.GetCount() == 0)
        return;
    // The new items are gathered apart because the loop walks FSelectedBars, and LookupSelBar
    // reads the staff mode and first staff from it until the last bar is found.
    TSelectedBarList fresh;
    fresh.StaffMode = FSelectedBars.StaffMode;
    fresh.FirstStaff = FSelectedBars.FirstStaff;
    fresh.LastStaff = FSelectedBars.LastStaff;
    for (const auto &item : FSelectedBars) {
        auto found = LookupSelBar(item->BarIndex);
        if (!found) {
            ClearBarSelection(true);
            return;
        }
        fresh.Add(std::move(found));
    }
    FSelectedBars.Clear();
    FSelectedBars.StaffMode = fresh.StaffMode;
    FSelectedBars.FirstStaff = fresh.FirstStaff;
    FSelectedBars.LastStaff = fresh.LastStaff;
    // Taking the front item each time keeps the bars in order and hands over their ownership; the
    // loop ends when fresh is empty.
    while (fresh.Count() > 0)
        FSelectedBars.Add(fresh.Extract(0));
    // FBarsShown is left alone, so a visible marking stays visible and just moves to the new
    // rectangles.
    update();
}

// Replaces the selection by the current bar on the current staff. It neither tells the host nor
// changes FBarsShown, so both are left to the caller. The sub-mode changes to bars even when there
// is no current bar.
void TScoreEditorBase::SelectBarAtCursor()
{
    DiscardInPlaceEdit();
    FSubSelectMode = ssm_Bars;
    if (!FCurLine || !FCurStaff || !FCurBar)
        return;
    auto item = std::make_unique<TSelBarObj>();
    item->BarIndex = FCurBar->BarNumber - 1;
    item->Bar = FCurBar;
    item->Rect = BarPageRect(*FCurLine, *FCurBar, FCurStaff->StaffTop, FCurStaff->StaffBottom);
    FSelectedBars.SetSingle(std::move(item));
    FSelectedBars.StaffMode = TSelectedBarList::StaffModeOn;
    // First and last staff are equal: the range is this one staff.
    FSelectedBars.FirstStaff = FSelectedBars.LastStaff = FCurLine->Staves.IndexOf(FCurStaff);
}

// With clear false only the marking goes and the bars stay listed, as ClickBar needs to compare
// the new click with the old range. With clear true the list is emptied too.
void TScoreEditorBase::ClearBarSelection(bool clear)
{
    // An empty list returns early, so the host isn't told of a change that did not happen.
    if (FSelectedBars.GetCount() == 0)
        return;
    if (FBarsShown)
        DrawSelectedBars();
    if (clear)
        FSelectedBars.Clear();
    // The count is read after the clearing: three bars with clear false still report true, with
    // clear true they report false.
    if (FViewHost)
        FViewHost->BarSelectionChanged(FSelectedBars.GetCount() > 0);
}

// Flips the marking at each call, so callers must know its present state. With an empty list the
// result is off, whatever it was before.
void TScoreEditorBase::DrawSelectedBars()
{
    FBarsShown = !FBarsShown && FSelectedBars.GetCount() > 0;
    update();
}

// Only the left and right edges are relative to the line and need converting; top and bottom must
// come in as page positions.
TBarRect TScoreEditorBase::BarPageRect(const TPageLineObject &line, const TBarInfoObject &bar, int32_t top,
                                       int32_t bottom) const
{
    return {LineToPageX(line, bar.BarRect.Left), top, LineToPageX(line, bar.BarRect.Right), bottom};
}

QRect TScoreEditorBase::SelectedBarRect(const TSelBarObj &bar) const
{
    const int left = PixelX(bar.Rect.Left), right = PixelX(bar.Rect.Right);
    const int top = PixelY(bar.Rect.Top), bottom = PixelY(bar.Rect.Bottom);
    // A QRect built from two points includes both corners: left 10 and right 20 give a width of
    // 11.
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

// ---- bar cursor -------------------------------------------------------------------

// The staff's area starts above its lines by the chord and text room: the
// frame begins at the top staff line.
int32_t TScoreEditorBase::BarCursorTop(const TPageLineTrackObject &staff) const
{
    // StaffTop goes through scroll and zoom, while yFirst is in notation units with a scale of its
    // own. Each is turned into pixels first, and only then are they added.
    return PixelY(staff.StaffTop) + TruncToInt(staff.yFirst * NotationScale());
}

void TScoreEditorBase::ShowBarCursor()
{
    if (!FCurBar || !FCurStaff || !FCurLine)
        return;
    const double s = NotationScale();
    const int left = PixelX(LineToPageX(*FCurLine, FCurBar->BarRect.Left));
    const int right = PixelX(LineToPageX(*FCurLine, FCurBar->BarRect.Right));
    const int top = BarCursorTop(*FCurStaff);
    const TPrintTrackObject *track = FCurStaff->PrintTrack;
    // With a ySec of 120 a two-staff kind gets 200 units, which at scale 0.5 is a frame 100 pixels
    // high; other kinds, or a staff without a print track, get 80 units.
    const int32_t height =
        track && TwoStaffKind(track->KeyType) ? StaffHeightUnits + FCurStaff->ySec : StaffHeightUnits;
    // Called before and after the change: first for the area of the old frame, if one is shown,
    // then for the new one. Without the first call the old frame could stay on screen.
    UpdateBarCursorArea();
    FBarCursor = QRect(QPoint(left, top), QPoint(right, top + TruncToInt(height * s)));
    FBarCursorShown = true;
    UpdateBarCursorArea();
}

// Returns true when no cursor is shown any more, so that a new one may be drawn, and false when
// keepSame found the frame already in place and left it.
bool TScoreEditorBase::HideBarCursor(bool keepSame)
{
    if (!FBarCursorShown)
        return true;
    // The position is worked out by the same conversions as in ShowBarCursor, so equal bars
    // compare equal to the pixel. Scrolling or zooming moves the result and so counts as a change
    // too.
    if (keepSame && FCurBar && FCurStaff && FCurLine &&
        FBarCursor.left() == PixelX(LineToPageX(*FCurLine, FCurBar->BarRect.Left)) &&
        FBarCursor.top() == BarCursorTop(*FCurStaff))
        return false;
    // This must come before the flag is reset, since UpdateBarCursorArea does nothing once the
    // cursor counts as hidden.
    UpdateBarCursorArea();
    FBarCursorShown = false;
    FBarCursor = QRect(-1, 0, 0, 0);
    return true;
}

void TScoreEditorBase::UpdateBarCursorArea()
{
    // Only the frame's pixels are drawn again: the pointer moving over a
    // big page redraws a bar's frame, not the page.
    constexpr int Pen = 2;
    // The rectangle is put in order first, since swapped corners would make the margin shrink it
    // instead of growing it.
    if (FBarCursorShown)
        update(FBarCursor.normalized().adjusted(-Pen, -Pen, Pen, Pen));
}

bool TScoreEditorBase::ShowsBarCursor() const
{
    switch (FWorkMode) {
    case swm_SelectMode:
    case swm_DeleteMode:
    case swm_AttributMode:
    case swm_InsertMode:
    case swm_TextMode: return true;
    // Marks dragged along: the bar they would land in.
    case swm_MoveMode: return MovesMarks();
    default: return false;
    }
}

void TScoreEditorBase::FollowBarCursor(bool located)
{
    // Over a staff the cursor frames the bar under the pointer, drawn anew
    // only when the bar changed; off the staves, or in a mode without it,
    // it goes.
    if (!located || !ShowsBarCursor()) {
        HideBarCursor(false);
        return;
    }
    if (HideBarCursor(true))
        ShowBarCursor();
}

void TScoreEditorBase::leaveEvent(QEvent *e)
{
    // Once the pointer has left, no further hover comes to move the ghost or the frame away, so
    // both are dealt with here.
    if (GhostShown())
        MoveGhost(-1, -1, false);
    HideBarCursor(false);
    QWidget::leaveEvent(e);
}

void TScoreEditorBase::HoverAt(int32_t x, int32_t y, bool located)
{
    // In select mode the cursor tells which handle of the marks a press
    // would take hold of.
    FHoverHandle = FWorkMode == swm_SelectMode && FMarked.HasMarks()
                       ? FMarked.HitTestHandles(x, y, HandleTolerance(), true)
                       : uint8_t(ssm_None);
    FollowBarCursor(located);
    UpdateCursor(false);
}

void TScoreEditorBase::XorBox(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    // Scroll and corners are rounded apart, unlike in PixelX, so the two can differ by a pixel. At
    // zoom 0.5, x = 5 and scroll 3 round to 2 and 2 and give 0 here, while PixelX gives 1.
    const QPoint scroll(RoundHalfEven(ScrollUnits().x() * ZoomFactor()),
                        RoundHalfEven(ScrollUnits().y() * ZoomFactor()));
    const QRect box(QPoint(RoundHalfEven(x1 * ZoomFactor()), RoundHalfEven(y1 * ZoomFactor())) - scroll,
                    QPoint(RoundHalfEven(x2 * ZoomFactor()), RoundHalfEven(y2 * ZoomFactor())) - scroll);
    // Drawing the same frame again takes it away.
    FXorBoxShown = !(FXorBoxShown && box == FXorBox);
    // The comparison is in pixels after scrolling, so the same page box counts as a new one once
    // the view has moved. A hidden box is kept as an empty rectangle.
    FXorBox = FXorBoxShown ? box : QRect();
    update();
}

// ---- overlays ---------------------------------------------------------------------

void TScoreEditorBase::PaintOverlays(QPainter &painter)
{
    // The xor mode holds for the bar marking and the box only. The restore below ends it, so
    // marks, cursor and ghost are painted with the mode the painter came with.
    painter.save();
    painter.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
    if (FBarsShown) {
        const QColor colour =
            FSelectedBars.StaffMode == TSelectedBarList::StaffModeOn ? StaffBarsColour : SystemBarsColour;
        painter.setPen(QPen(colour, BarPenWidth));
        painter.setBrush(colour);
        for (const auto &bar : FSelectedBars)
            painter.drawRect(SelectedBarRect(*bar));
    }
    // Without this the box would be filled with the brush left from the bars.
    painter.setBrush(Qt::NoBrush);
    if (FXorBoxShown) {
        painter.setPen(QPen(XorBoxColour, 1));
        painter.drawRect(FXorBox);
    }
    painter.restore();
    // A dragged handle shows the marks' stretched outline in their place.
    if (FResizeShown)
        PaintResizePreview(painter);
    else if (FMarked.HasMarks())
        PaintMarks(painter);
    // Painted after the marks, so the frame lies over them; the ghost comes last and lies on top
    // of all.
    if (FBarCursorShown) {
        painter.setPen(QPen(BarCursorColour, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(FBarCursor);
    }
    if (FGhostShown)
        PaintGhostOn(painter);
}

void TScoreEditorBase::PaintMarks(QPainter &painter)
{
    // The scroll is passed on in pixels, already zoomed, while the marks get the zoom factor
    // separately.
    const int32_t sx = TruncToInt(ScrollUnits().x() * ZoomFactor());
    const int32_t sy = TruncToInt(ScrollUnits().y() * ZoomFactor());
    // The canvas draws through this same painter, so the save and restore keep its pens and
    // brushes from leaking into the overlays that follow.
    painter.save();
    TQorDC dc(&painter, logicalDpiY());
    TScreen_Canvas canvas(&dc);
    DrawMarks(canvas, FMarked, sx, ZoomFactor(), sy);
    DrawRubberBandZoomed(canvas, FMarked, sx, ZoomFactor(), sy);
    painter.restore();
}

// ---- bar properties ------------------------------------------------------------------

bool TScoreEditorBase::GetBarProperties(TBarProperties &out) const
{
    // On false, out has not been touched; from here on it is reset and filled.
    if (!FCurPart || !FCurBar || !FCurLine || !FCurStaff || !FLayout || !FLayout->GlobalGraficList || !FSong)
        return false;
    out = TBarProperties{};
    out.Bar = FCurBar;
    // 0 is the first bar of the line, 1 the last, 2 one in between. A bar alone in its line is
    // both, and counts as first.
    out.PlaceInLine = FCurLine->BarInfos->First() == FCurBar ? 0 : FCurLine->BarInfos->Last() == FCurBar ? 1 : 2;
    const TPrintSectionData &section = *FLayout->PrintSection;
    if (const TPrintTrackObject *track = FCurStaff->PrintTrack) {
        out.PrintTrackIndex = section.PrintTrackList ? section.PrintTrackList->IndexOf(track) : -1;
        out.KeyType = track->KeyType;
        out.PartLabel = track->GlobSymb && track->FromMeta;
    }
    out.AllaBreve = section.AllaBreve;
    out.AllaBreveKind = section.AllaBreveKind;
    // The first option symbol within the bar wins. The end tick is excluded: for a bar at 1920
    // with length 1920, tick 3839 belongs to it and 3840 to the next. BarOption points into the
    // list, which keeps the symbol.
    for (const auto &symbol : *FLayout->GlobalGraficList)
        if (symbol->GetKind() == BarOptionCode && symbol->Tick >= FCurBar->StartTick &&
            symbol->Tick < FCurBar->StartTick + FCurBar->Length) {
            out.BarOption = symbol.get();
            break;
        }
    // Still a success: meter, grouping, key and ChangePending keep their defaults.
    if (!FSong->TaktArtList)
        return true;
    // The layout may skip bars: the song's own bar numbers count here.
    TTaktArtListe &meters = *FSong->TaktArtList;
    const int32_t songBar = meters.TickToBar(FCurBar->StartTick);
    // The bar's end tick is the start of the next one, so it leads to the song bar that follows.
    const int32_t nextBar = meters.TickToBar(CheckedAdd(FCurBar->StartTick, FCurBar->Length));
    uint16_t meter = 0, nextMeter = 0;
    int32_t tick = 0, grouping = 0, nextGrouping = 0;
    meters.GetBarMeterTickAndGrouping(songBar, meter, tick, grouping);
    meters.GetBarMeterTickAndGrouping(nextBar, nextMeter, tick, nextGrouping);
    // The low byte is the numerator and the high byte the denominator: 0x0403 is 3/4. Zero leaves
    // the defaults in place.
    if (meter != 0) {
        out.Numerator = uint8_t(meter & 0xFF);
        out.Denominator = uint8_t(meter >> 8);
    }
    out.Grouping = grouping;
    // Only the last bar of a line qualifies, and only while the layout has bars after it.
    const bool hasNext = FCurLine->BarInfos->Last() == FCurBar && FLayout->FieldList &&
                         FCurBar->BarNumber < FLayout->FieldList->LayoutBarEnd();
    bool keyChange = false;
    if (FSong->TuneList) {
        const TPrintTrackObject *track = FCurStaff->PrintTrack;
        const uint8_t key = FSong->TuneList->KeyAtBar(songBar);
        // The key given out is transposed for the staff's track, but the change is judged on the
        // song's untransposed keys.
        out.Key = track ? TransposeKeyIndex(key, track->Transpose, track->Enharm) : key;
        keyChange = FSong->TuneList->KeyAtBar(nextBar) != key;
    }
    // A line ending in 4/4 with 3/4 to follow sets this; the same change in the middle of a line
    // does not.
    out.ChangePending = hasNext && (nextMeter != meter || keyChange);
    return true;
}

// Writes straight into the print section, with no undo step and no repaint of its own.
void TScoreEditorBase::SetAllaBreve(bool shown, uint8_t kind)
{
    if (!FLayout)
        return;
    FLayout->PrintSection->AllaBreve = shown;
    FLayout->PrintSection->AllaBreveKind = kind;
}

// The bar is named by its start tick. The caller owns the returned undo step, and gets null
// without a current bar or song.
std::unique_ptr<TUndoBasisObject> TScoreEditorBase::SetBarGrouping(int index)
{
    if (!FCurBar || !FSong)
        return nullptr;
    return DoMeterGroupingSet(*FSong, BarOptionsText, FCurBar->StartTick, index);
}

// Builds the undo step for a bar option. A new symbol is also inserted into the layout's list
// here; for an existing one nothing is changed, and a, b and c are recorded as passed.
std::unique_ptr<TUndoBasisObject> TScoreEditorBase::MakeBarOptionUndo(const TGraficCharCounter &symbol, bool isNew,
                                                                      int32_t a, int32_t b, int32_t c)
{
    if (!FCurBar || !FCurLine || !FCurStaff || !FLayout || !FLayout->GlobalGraficList)
        return nullptr;
    const int32_t tick = symbol.Tick;
    if (isNew) {
        // A new symbol has no earlier values, so zeros are recorded whatever the caller passed.
        a = b = c = 0;
        InsertGraficCopySorted(*FLayout->GlobalGraficList, symbol);
    }
    auto step = TUndoBasisObject::CreateStep(BarOptionsText);
    step->AddRecord(std::make_unique<TUndoMarginObject>(BarOptionsText, BarOptionAction, BarOptionMarginType,
                                                        EditLayoutIndex(), a, -1, tick, b, c, BarOptionKind));
    return step;
}

// Margin mode of the page view: the user drags the page's margins, its
// header and footer limits and the staves' spacings (the whole layout), or
// a line's and a bar's corrections (one line), and fixes or changes a
// line's bar count with the buttons at its right end.  Between press and
// release only the guide and the value hint move; the release makes one
// undo step and lays out again what it changed.

#include "scoreeditor/ui/TScorePageView.h"

#include "actions/ScoreLayoutActions.h"
#include "actions/UndoCycle.h"
#include "base/CheckedMath.h"
#include "scoreeditor/ui/PageLayoutDrag.h"
#include "scoreeditor/ui/TScoreEditor.h"
#include "scorelayout/TLineInfoList.h"
#include "scorelayout/TPageList.h"
#include "scorelayout/TPrintSectionData.h"
#include "scorelayout/TPrintTrackObject.h"
#include "scorelayout/TScoreData.h"
#include "scorelayout/ui/PageLineGuides.h"
#include "song/TGraficCollection.h"
#include "song/TTapeSong.h"

#include <QLabel>
#include <QPainter>

namespace {

constexpr QRgb MarginColour = 0xFF0000, HeaderColour = 0x008000, BarEdgeColour = 0x0000FF;
// The bar-count buttons in pixels: minus above, plus below, the lock and
// the count between them.
constexpr int ButtonWidth = 25, ButtonHeight = 18, LockHeight = 20, PlusTop = 34, MiddleTop = 17;
// The values FMargin.Button takes while the pointer is on a button; -1 there means none.
constexpr int MinusButton = 1, LockButton = 2, PlusButton = 3;
constexpr int HintDx = 6, HintDy = -22;

// Handles that move sideways. The range test relies on the enum's order from plhLineLeft to
// plhLineRight. The answer picks both the cursor's shape and the direction of the guide in
// PaintMarginOverlay.
bool IsHorizontalHandle(int code)
{
    return code == plhLeft || code == plhRight || (code >= plhLineLeft && code <= plhLineRight);
}

// Spacings belong to a staff and are measured in note-size units, unlike the page margins. Here
// too the enum's order from plhFirst to plhText carries the test.
bool IsSpacing(int code) { return code >= plhFirst && code <= plhText; }

// A handle at v is hit from 3r before it to 2r after it.
bool Near(int32_t v, int32_t c, int32_t r) { return c > v - 3 * r && c < v + 2 * r; }

int32_t SpacingOf(const TPrintTrackObject &t, int code)
{
    switch (code) {
    case plhFirst: return t.yFirst;
    case plhSec: return t.ySec;
    case plhNext: return t.yNext;
    case plhChord: return t.yChord;
    case plhText: return t.yText;
    default: return 0;
    }
}

// Gives one line's deviation from the staff spacing that SpacingOf reads: ApplyLineSpacingDrag
// adds the two to get the distance in force on that line. A code that is no staff spacing gives 0.
int32_t CorrectionOf(const TStaffCorrection &c, int code)
{
    switch (code) {
    case plhFirst: return c.yFirst;
    case plhSec: return c.ySec;
    case plhNext: return c.yNext;
    case plhChord: return c.yChord;
    case plhText: return c.yText;
    default: return 0;
    }
}

// Refresh flags of a layout undo and the handle whose relayout they need.
struct TFlagRelayout {
    uint32_t Flag;
    int Code;
};
// The order is a priority: RefreshAfterLayoutUndo acts on the first row whose flag is set and
// passes over the rest.
constexpr TFlagRelayout UndoRelayouts[] = {
    {rfScoreMargins, plhFirst}, {rfScoreEditor, plhLeft}, {rfScoreSpacing, plhChord}};

} // namespace

// ---- hit tests -------------------------------------------------------------------

void TScorePageView::ClearMarginHit()
{
    // Only what the last hit test found is dropped. Handle and the values stay for the drag, and
    // Button stays because HitTestPageLayout compares it with the new hit to decide on a repaint.
    FMargin.Line = nullptr;
    FMargin.Staff = nullptr;
    FMargin.Bar = nullptr;
    FMargin.LineIndex = -1;
}

int TScorePageView::HitTestSpacingHandles(QPoint at, bool lineMode)
{
    TPageObject *page = FView ? FView->ScoreData()->CurrentPage : nullptr;
    TPageLineObject *line = page ? page->FindLineAtY(lineMode, at.x(), at.y()) : nullptr;
    if (!line)
        return plhNone;
    // The line is noted even when no handle on it is hit, so a set FMargin.Line alone does not
    // mean a grab; the returned code tells that.
    FMargin.Line = line;
    FMargin.LineIndex = page->Lines->IndexOf(line);
    int code = plhNone;
    const double n = NoteSizeZoom();
    if (lineMode) {
        // In line mode the bar edges go first and win over the staff handles. The x is turned into
        // note-size units from the line's left: x 500 with left 100 and n 2 gives 200.
        FMargin.Bar = line->HitTestBarLineHandles(1.0, TruncToInt((at.x() - line->Left) / n), code);
        if (FMargin.Bar && code != plhNone)
            return code;
    }
    FMargin.Staff = line->HitTestHandles(n, at.y(), code);
    return FMargin.Staff ? code : plhNone;
}

int TScorePageView::HitTestPageLayout(QPoint &pixel)
{
    ClearMarginHit();
    TScoreData *layout = FView ? FView->ScoreData() : nullptr;
    TPageObject *page = layout ? layout->CurrentPage : nullptr;
    if (!page || FZoomFactor <= 0)
        return plhNone;
    const QPoint at = PagePoint(pixel);
    const int32_t right = layout->PWith - FView->RightMargin();
    TLineButtonHit button;
    page->HitTestLineButtons(at.x(), at.y(), right, FZoomFactor, NoteSizeZoom(), button);
    if (button.Found) {
        // Must run before the new button is stored, since it asks for a repaint only when the
        // button under the pointer changes.
        if (button.Button != FMargin.Button || button.LineIndex != FMargin.ButtonLine)
            update();
        FMargin.Button = button.Button;
        FMargin.ButtonLine = button.LineIndex;
        return plhNone;
    }
    if (FMargin.Button >= 0)
        update();
    FMargin.Button = FMargin.ButtonLine = -1;
    // Zoomed far in a pixel is less than a unit; the reach stays a unit.
    const int32_t r = std::max(1, RoundHalfEven(1 / FZoomFactor));
    const TPrintSectionData &section = *layout->PrintSection;
    // Both limits are measured up from the page's foot: a height of 3000 with BM 200 and FoodHigh
    // 100 gives bottom 2800 and footer 2700.
    const int32_t bottom = layout->PHeight - layout->BM, footer = bottom - section.FoodHigh;
    // Without lines firstTop equals the footer limit, which leaves no room between the two, so the
    // staff handles further down are not tried.
    const int32_t firstTop = page->HasLines() ? page->Lines->First()->Top : footer;
    QPoint snapped = at;
    int code = plhNone;
    // The first hit stays, so the order of the calls below is the priority. With r 4, a handle at
    // 100 takes a pointer from 89 to 107. Where two handles lie together, as the bottom margin and
    // the footer do when FoodHigh is 0, the one tested first is grabbed.
    auto horizontal = [&](int c, int32_t v) {
        if (code == plhNone && Near(v, at.y(), r)) {
            code = c;
            snapped.setY(v);
        }
    };
    auto vertical = [&](int c, int32_t v) {
        if (code == plhNone && Near(v, at.x(), r)) {
            code = c;
            snapped.setX(v);
        }
    };
    horizontal(plhTop, layout->TM);
    if (page->HasLines())
        horizontal(plhHeader, firstTop);
    horizontal(plhBottom, bottom);
    horizontal(plhFooter, footer);
    // The side margins come after the horizontal handles, so at a crossing the horizontal one is
    // grabbed.
    vertical(plhLeft, FView->LeftMargin());
    vertical(plhRight, right);
    if (code == plhNone && at.y() > firstTop && at.y() < footer)
        code = HitTestSpacingHandles(at, false);
    const int sx = TruncToInt(FScrollX * FZoomFactor), sy = TruncToInt(FScrollY * FZoomFactor);
    // Turns the snapped point back into view pixels: at zoom 0.5 with a scroll of 100, a line at
    // 400 lies at 200 - 50 = 150. Spacing handles leave pixel alone, because nothing was snapped
    // for them.
    if (code != plhNone && !IsSpacing(code))
        pixel = {TruncToInt(snapped.x() * FZoomFactor) - sx, TruncToInt(snapped.y() * FZoomFactor) - sy};
    return code;
}

// Takes pixel by reference like HitTestPageLayout but never moves it. Only the band between the
// top of the first line and the footer limit can give a handle.
int TScorePageView::HitTestLineSpacing(QPoint &pixel)
{
    ClearMarginHit();
    TScoreData *layout = FView ? FView->ScoreData() : nullptr;
    TPageObject *page = layout ? layout->CurrentPage : nullptr;
    if (!page || !page->HasLines())
        return plhNone;
    const QPoint at = PagePoint(pixel);
    const int32_t footer = layout->PHeight - layout->BM - layout->PrintSection->FoodHigh;
    if (at.y() <= page->Lines->First()->Top || at.y() >= footer)
        return plhNone;
    return HitTestSpacingHandles(at, true);
}

// Turns a line's place on the current page into its index in the layout's LineList, the number the
// undo actions take. The result is -1 when there is no layout, no such line or no entry for it.
int TScorePageView::LineInfoIndex(int lineIndex) const
{
    TScoreData *layout = FView ? FView->ScoreData() : nullptr;
    if (!layout || lineIndex < 0)
        return -1;
    const TLineInfoObject *info = layout->GetLineInfo(layout->CurrentPage, lineIndex);
    return info ? layout->LineList->IndexOf(info) : -1;
}

// ---- press, drag, release ------------------------------------------------------------

QString TScorePageView::MarginValueText(QPoint pixel) const
{
    // FView is used without a test here; MarginPress and MarginDrag have checked it before they
    // ask for the text.
    const TScoreData &layout = *FView->ScoreData();
    const int32_t x = TruncToInt(pixel.x() / FZoomFactor) + FScrollX,
                  y = TruncToInt(pixel.y() / FZoomFactor) + FScrollY;
    int32_t v = 0;
    // Each margin is measured from its own edge: on a page 3000 high, a pointer at y 2800 reads as
    // a bottom margin of 200. These are shown in millimetres; spacings and line corrections show
    // NewValue with px instead.
    switch (FMargin.Handle) {
    case plhTop: v = y; break;
    case plhBottom: v = layout.PHeight - y; break;
    case plhLeft: v = x; break;
    case plhRight: v = layout.PWith - x; break;
    case plhHeader: v = y - layout.TM; break;
    case plhFooter: v = layout.PHeight - layout.BM - y; break;
    default:
        if (IsSpacing(FMargin.Handle) && ScreenMarginMode() == smm_GlobalMargin && !FMargin.Staff)
            return QStringLiteral("error");
        return QString::number(FMargin.NewValue) + QStringLiteral("px");
    }
    return QString::fromStdString(PrintUnitsToMmText(v)) + QStringLiteral("mm");
}

QString TScorePageView::ValueHintText() const
{
    return FValueHint && FValueHint->isVisible() ? FValueHint->text() : QString();
}

void TScorePageView::ShowValueHint(QPoint pixel, const QString &text)
{
    // The label is made at the first use and reused after that. The view is its parent and deletes
    // it, but with the tool tip flag it is a window of its own, which is why it is moved in screen
    // coordinates.
    if (!FValueHint) {
        FValueHint = new QLabel(this, Qt::ToolTip | Qt::FramelessWindowHint);
        FValueHint->setForegroundRole(QPalette::ToolTipText);
        FValueHint->setBackgroundRole(QPalette::ToolTipBase);
        FValueHint->setAutoFillBackground(true);
    }
    FValueHint->setText(text);
    FValueHint->adjustSize();
    FValueHint->move(mapToGlobal(pixel + QPoint(HintDx, HintDy)));
    FValueHint->show();
}

void TScorePageView::HideValueHint()
{
    if (FValueHint)
        FValueHint->hide();
}

void TScorePageView::MarginPress(QPoint pixel)
{
    if (!FView || ScreenWorkMode() != swm_MarginMode)
        return;
    // Cleared before the hit test, so a press that grabs nothing leaves no values from the drag
    // before.
    FMargin.OldValue = FMargin.NewValue = 0;
    QPoint snapped = pixel;
    const bool global = ScreenMarginMode() == smm_GlobalMargin;
    FMargin.Handle = global ? HitTestPageLayout(snapped) : HitTestLineSpacing(snapped);
    // Press is taken from the snapped point, so the drag counts from the handle itself and not
    // from the few pixels beside it where the button went down.
    FMargin.Press = PagePoint(snapped);
    FMargin.Pixel = snapped;
    if (FMargin.Handle == plhNone)
        return;
    const int code = FMargin.Handle;
    // OldValue is the base that UpdateMarginValue adds the movement to. Page margins keep 0 here,
    // because their value is read from the pointer's place and not from the distance moved.
    if (global && IsSpacing(code) && FMargin.Staff && FMargin.Staff->PrintTrack) {
        FMargin.OldValue = SpacingOf(*FMargin.Staff->PrintTrack, code);
    } else if (!global && FMargin.Line) {
        const TLineInfoObject *info =
            FView->ScoreData()->GetLineInfo(FView->ScoreData()->CurrentPage, FMargin.LineIndex);
        if (IsSpacing(code) && info && FMargin.Staff)
            FMargin.OldValue =
                CorrectionOf(info->GetStaffCorrection(FMargin.Line->Staves.IndexOf(FMargin.Staff)), code);
        else if (code == plhLineLeft && info)
            FMargin.OldValue = info->xLeft;
        else if (code == plhLineRight && info)
            FMargin.OldValue = info->xRight;
        else if (code == plhBarSpace && FMargin.Bar && FView->ScoreData()->GlobalGraficList) {
            // The space after a bar is kept in a record at the bar's start tick; a bar without one
            // starts from 0.
            int index = -1;
            if (const TGraficCharCounter *g =
                    FindMarginGraficAtTick(*FView->ScoreData()->GlobalGraficList, FMargin.Bar->StartTick, index))
                FMargin.OldValue = g->GetXDelta();
        }
    }
    FMargin.NewValue = FMargin.OldValue;
    ShowValueHint(snapped, MarginValueText(snapped));
    update();
}

void TScorePageView::UpdateMarginValue(QPoint pixel)
{
    // Page units from view pixels, rounded: pixel 150 at zoom 0.5 with a scroll of 100 gives (150
    // + 50) / 0.5 = 400.
    const QPoint at(RoundHalfEven((pixel.x() + FScrollX * FZoomFactor) / FZoomFactor),
                    RoundHalfEven((pixel.y() + FScrollY * FZoomFactor) / FZoomFactor));
    const double n = NoteSizeZoom();
    const int code = FMargin.Handle;
    const int32_t dy = at.y() - FMargin.Press.y();
    if (ScreenMarginMode() == smm_GlobalMargin) {
        // Chord spacing grows upwards, the others downwards. With n 2, a drag of 20 units up gives
        // dy -20, which adds 10 to a chord spacing and takes 10 from any other.
        if (IsSpacing(code))
            FMargin.NewValue = FMargin.OldValue + (code == plhChord ? -1 : 1) * RoundHalfEven(dy / n);
        return;
    }
    // A line's edges move in page units, while bar space and spacings are divided by the note
    // size. A move from x 300 to 320 with n 2 adds 20 to an edge but 10 to a bar's space.
    if (code == plhLineLeft || code == plhLineRight)
        FMargin.NewValue = FMargin.OldValue + at.x() - FMargin.Press.x();
    else if (code == plhBarSpace)
        FMargin.NewValue = FMargin.OldValue - RoundHalfEven((FMargin.Press.x() - at.x()) / n);
    else if (IsSpacing(code))
        FMargin.NewValue = FMargin.OldValue + (code == plhChord ? 1 : -1) * RoundHalfEven(-dy / n);
}

void TScorePageView::MarginDrag(QPoint pixel)
{
    if (!FView || ScreenWorkMode() != swm_MarginMode)
        return;
    // Without a grabbed handle this is plain hovering. The hit tests overwrite the line, staff and
    // bar in FMargin, so they must not run during a drag, which still needs those of the press.
    if (FMargin.Handle == plhNone) {
        // The hit test keeps the buttons' look and the cursor up to date.
        QPoint probe = pixel;
        const int code = ScreenMarginMode() == smm_GlobalMargin ? HitTestPageLayout(probe) : HitTestLineSpacing(probe);
        setCursor(code == plhNone ? Qt::ArrowCursor : IsHorizontalHandle(code) ? Qt::SizeHorCursor : Qt::SizeVerCursor);
        return;
    }
    if (pixel == FMargin.Pixel)
        return;
    // PaintMarginOverlay draws the guide at this pixel, so it has to be stored before the repaint
    // is asked for.
    FMargin.Pixel = pixel;
    UpdateMarginValue(pixel);
    ShowValueHint(pixel, MarginValueText(pixel));
    update();
}

void TScorePageView::MarginRelease(QPoint pixel)
{
    if (!FView || ScreenWorkMode() != swm_MarginMode)
        return;
    if (ScreenMarginMode() == smm_GlobalMargin) {
        // A button goes before a handle. The hit test reports it with plhNone as the handle, so
        // the handle test alone would miss it.
        if (FMargin.Button >= 0)
            ApplyBarCountButton();
        else if (FMargin.Handle != plhNone)
            ApplyPageLayoutDrag(pixel);
    } else if (FMargin.Handle != plhNone) {
        ApplyLineSpacingDrag(pixel);
    }
    // Reset only after the change has been applied, as the Apply methods read the handle, the line
    // and the staff. The pixel of -1 also keeps the overlay from drawing a guide.
    FMargin.Handle = plhNone;
    FMargin.Pixel = {-1, -1};
    ClearMarginHit();
    HideValueHint();
    update();
}

// ---- the changes ------------------------------------------------------------------------

void TScorePageView::ApplyPageLayoutDrag(QPoint pixel)
{
    TScoreData *layout = FView ? FView->ScoreData() : nullptr;
    const int code = FMargin.Handle;
    if (!FSong || !layout || code == plhNone)
        return;
    if (IsSpacing(code) && (!FMargin.Staff || !FMargin.Staff->PrintTrack))
        return;
    // The release may come at another pixel than the last drag, so the value is worked out once
    // more for this point.
    UpdateMarginValue(pixel);
    const TPrintSectionData &section = *layout->PrintSection;
    const int p = PageIndex() + 1;
    TPageLayoutDrag d;
    d.Code = code;
    d.X = RoundHalfEven((pixel.x() + FScrollX * FZoomFactor) / FZoomFactor);
    d.Y = RoundHalfEven((pixel.y() + FScrollY * FZoomFactor) / FZoomFactor);
    d.PressY = FMargin.Press.y();
    d.PageWidth = layout->PWith;
    d.PageHeight = layout->PHeight;
    // The first page's header height also holds on page 2 when FirstEmpty is set.
    // PaintMarginOverlay uses the same rule; the two must agree, or the line drawn and the value
    // changed would belong to different headers.
    d.FirstHeader = p == 1 || (p == 2 && section.FirstEmpty);
    d.HeaderHeight = d.FirstHeader ? section.FirstHH : section.NextHH;
    d.FooterHeight = section.FoodHigh;
    d.Top = layout->TM;
    d.Bottom = layout->BM;
    d.LeftMarginLeft = FView->LeftMarginOnLeft();
    d.NoteSize = NoteSizeZoom();
    d.OldValue = code == plhNextSystem ? section.yToNextSys : FMargin.OldValue;
    d.NewValue = FMargin.NewValue;
    // The staff names its print track by index: the section's own entry
    // is the one the step changes.
    const int printIndex = IsSpacing(code) ? FMargin.Staff->PrintIndex : 0;
    TPrintTrackList &tracks = *layout->PrintSection->PrintTrackList;
    TPrintTrackObject *track =
        IsSpacing(code) && printIndex >= 0 && printIndex < tracks.Count() ? tracks.Items(printIndex) : nullptr;
    // The staff's print index is tested against the section's list, and a spacing whose index
    // falls outside it ends the drag with no change.
    if (IsSpacing(code) && !track)
        return;
    d.First = track ? track->yFirst : 0;
    const TPageLayoutChange change = PageLayoutDragValue(d);
    if (!change.Changes)
        return;
    // Takes a step only when it holds a record, so no empty entry reaches the undo list. It can
    // run twice for one drag, the second time for the chord line, and each run adds a step of its
    // own.
    auto hand = [this](std::unique_ptr<TUndoBasisObject> step) {
        if (step && step->Count() > 0) {
            FSong->Modified = true;
            AddUndo(std::move(step));
        }
    };
    hand(DoScoreMarginSet(*FSong, change.MarginType, FLayoutIndex, change.Value, printIndex));
    // A chord line may not stand below the staff's first line.
    if (code == plhFirst && track && track->yChord > track->yFirst)
        hand(DoScoreMarginSet(*FSong, plhChord, FLayoutIndex, track->yFirst, printIndex));
    RelayoutAfterLayoutChange(code);
}

void TScorePageView::ApplyLineSpacingDrag(QPoint pixel)
{
    TScoreData *layout = FView ? FView->ScoreData() : nullptr;
    int code = FMargin.Handle;
    const int info = LineInfoIndex(FMargin.LineIndex);
    if (!FSong || !layout || !FMargin.Line || info < 0)
        return;
    const QPoint at = PagePoint(pixel);
    const double n = NoteSizeZoom();
    // Unlike the NewValue shown in the hint, value is the change and not the resulting correction.
    // staffOrTick holds the staff's index in the line for a spacing and the bar's start tick for
    // the rest.
    int32_t value = 0, staffOrTick = 0;
    if (IsSpacing(code)) {
        if (!FMargin.Staff)
            return;
        const int staff = FMargin.Line->Staves.IndexOf(FMargin.Staff);
        const TStaffCorrection c = layout->LineList->Items(info)->GetStaffCorrection(staff);
        // A move that goes too far is dropped whole and not shortened. With a track yFirst of 30
        // and a correction of -5, a drag of 60 units up at n 2 gives t -30; the sum of -5 is below
        // 1, so t becomes 0.
        int32_t t = RoundHalfEven((at.y() - FMargin.Press.y()) / n);
        // A staff keeps at least a unit of room above its lines.
        if (code == plhFirst && c.yFirst + t + FMargin.Staff->PrintTrack->yFirst < 1)
            t = 0;
        // Chord distance grows upwards, so the sign is turned before the limit is tested: 20 units
        // up at n 2 gives t -10, which becomes 10.
        if (code == plhChord) {
            t = -t;
            if (FMargin.Staff->PrintTrack->yChord + c.yChord + t < 1)
                t = 0;
        }
        value = t;
        staffOrTick = staff;
    } else {
        if (!FMargin.Bar)
            return;
        // A right bar edge let go where it was taken edits the space after
        // the bar.
        if (code == plhLineRight && at.x() == FMargin.Press.x())
            code = plhBarSpace;
        const int32_t dx = at.x() - FMargin.Press.x();
        // Bar space counts in note-size units with the fraction cut off, line edges in page units:
        // a dx of 25 at n 2 gives 12 for the space and 25 for an edge.
        value = code == plhBarSpace ? TruncToInt(dx / n) : dx;
        staffOrTick = FMargin.Bar->StartTick;
    }
    auto step = DoScoreLineMarginAdjust(*FSong, code, FLayoutIndex, value, staffOrTick, info);
    if (step && step->Count() > 0) {
        FSong->Modified = true;
        AddUndo(std::move(step));
    }
    RelayoutAfterLayoutChange(code);
}

void TScorePageView::ApplyBarCountButton()
{
    TScoreData *layout = FView ? FView->ScoreData() : nullptr;
    const int info = LineInfoIndex(FMargin.ButtonLine);
    const TPageLineObject *line =
        layout && layout->CurrentPage ? layout->CurrentPage->GetLine(FMargin.ButtonLine) : nullptr;
    if (!FSong || info < 0 || !line)
        return;
    const TLineInfoObject &entry = *layout->LineList->Items(info);
    // Locked is zero for a free line and otherwise holds its fixed bar count. While it is set,
    // minus and plus do nothing; the lock has to be released first.
    const bool fixed = entry.Locked != 0;
    std::unique_ptr<TUndoBasisObject> step;
    switch (FMargin.Button) {
    case MinusButton:
        if (!fixed)
            step = DoScoreLineBarsAdjust(*FSong, smtLineFewerBars, FLayoutIndex, 0, info);
        break;
    case PlusButton:
        if (!fixed)
            step = DoScoreLineBarsAdjust(*FSong, smtLineMoreBars, FLayoutIndex, 0, info);
        break;
    case LockButton:
        // The value sent with smtLineLock is the bar count to hold, and 0 releases the line. A
        // free line with 5 bars is locked with 5; the next click on the lock sends 0.
        if (fixed)
            step = DoScoreLineBarsAdjust(*FSong, smtLineLock, FLayoutIndex, 0, info);
        else if (line->BarCount() + entry.BarDif >= 0)
            step = DoScoreLineBarsAdjust(*FSong, smtLineLock, FLayoutIndex, line->BarCount(), info);
        break;
    default: return;
    }
    // A button without effect leaves step null; that click neither marks the song as modified nor
    // lays anything out.
    if (!step || step->Count() == 0)
        return;
    FSong->Modified = true;
    AddUndo(std::move(step));
    RelayoutKeepPage();
}

void TScorePageView::RelayoutAfterLayoutChange(int code)
{
    // Margins and line corrections change the lines' bars, spacings their
    // heights: both go through the pagination that keeps the page shown,
    // which moves the lines alone when only their heights changed.
    RelayoutKeepPage(IsSpacing(code));
    update();
}

void TScorePageView::RefreshAfterLayoutUndo(uint32_t flags)
{
    // One undo can carry several flags, but one relayout is enough. With both rfScoreMargins and
    // rfScoreSpacing set, only the first row runs; with none of the three, the pages are still
    // laid out again.
    bool done = false;
    for (const TFlagRelayout &r : UndoRelayouts)
        if ((flags & r.Flag) && !done) {
            RelayoutAfterLayoutChange(r.Code);
            done = true;
        }
    if (!done)
        RelayoutKeepPage();
}

// ---- the overlay ------------------------------------------------------------------------

void TScorePageView::PaintBarCountButtons(QPainter &p, const TPageLineObject &line, int lineIndex)
{
    const TScoreData &layout = *FView->ScoreData();
    // The line must have at least one staff; PaintMarginOverlay tests this before the call.
    const TPageLineTrackObject &first = *line.Staves.First();
    const int sx = TruncToInt(FScrollX * FZoomFactor), sy = TruncToInt(FScrollY * FZoomFactor);
    const int x = TruncToInt((layout.PWith - FView->RightMargin()) * FZoomFactor) - sx;
    // The buttons hang from the first staff's upper line, not from the line's top: the staff's
    // offset and yFirst are in note-size units and are scaled by the note size as well as the
    // zoom.
    const int y = TruncToInt(line.Top * FZoomFactor) +
                  TruncToInt((double(first.Offset) + first.yFirst) * NoteSizeZoom() * FZoomFactor) - sy;
    const int info = const_cast<TScorePageView *>(this)->LineInfoIndex(lineIndex);
    const TLineInfoObject *entry = info >= 0 ? layout.LineList->Items(info) : nullptr;
    const bool fixed = entry && entry->Locked != 0;
    auto button = [&](QRect r, const QString &caption, int part) {
        const bool down = FMargin.ButtonLine == lineIndex && FMargin.Button == part;
        p.fillRect(r, down ? QColor(Qt::darkGray) : QColor(Qt::lightGray));
        p.setPen(Qt::black);
        // A one-pixel pen draws the right and bottom edges just outside the rectangle, so it is
        // made a pixel smaller to keep the frame within the filled area.
        p.drawRect(r.adjusted(0, 0, -1, -1));
        p.drawText(r, Qt::AlignCenter, caption);
    };
    QFont bold(QStringLiteral("Arial"), 12, QFont::Bold);
    bold.setPixelSize(12);
    p.setFont(bold);
    button({x, y, ButtonWidth, ButtonHeight}, QStringLiteral("-"), MinusButton);
    button({x, y + PlusTop, ButtonWidth, ButtonHeight}, QStringLiteral("+"), PlusButton);
    button({x + ButtonWidth, y + MiddleTop, ButtonWidth, LockHeight}, fixed ? QStringLiteral("#") : QStringLiteral("o"),
           LockButton);
    QFont small(QStringLiteral("Arial"));
    small.setPixelSize(10);
    p.setFont(small);
    const QRect count(x, y + MiddleTop, ButtonWidth, ButtonHeight);
    // A locked line shows its fixed count, a free one its BarDif: Locked 4 reads as 4, while a
    // free line with BarDif -1 reads as -1. A line without an entry shows 0.
    p.fillRect(count, QColor(Qt::lightGray).lighter(110));
    p.setPen(Qt::gray);
    p.drawText(count, Qt::AlignCenter,
               QString::number(entry ? (entry->Locked != 0 ? entry->Locked : entry->BarDif) : 0));
}

void TScorePageView::PaintMarginOverlay(QPainter &p)
{
    TScoreData *layout = FView ? FView->ScoreData() : nullptr;
    const TPageObject *page = layout ? layout->CurrentPage : nullptr;
    if (!page || ScreenWorkMode() != swm_MarginMode)
        return;
    const int sx = TruncToInt(FScrollX * FZoomFactor), sy = TruncToInt(FScrollY * FZoomFactor);
    // px and py turn page units into view pixels with the scroll taken off, the way back from
    // PagePoint.
    auto px = [&](int32_t v) { return TruncToInt(v * FZoomFactor) - sx; };
    auto py = [&](int32_t v) { return TruncToInt(v * FZoomFactor) - sy; };
    const int right = px(layout->PWith), bottom = py(layout->PHeight);
    TQorDC dc(&p, logicalDpiY());
    TScreen_Canvas canvas(&dc);
    if (ScreenMarginMode() == smm_GlobalMargin) {
        const TPrintSectionData &section = *layout->PrintSection;
        const int pageNumber = PageIndex() + 1;
        const bool first = pageNumber == 1 || (pageNumber == 2 && section.FirstEmpty);
        p.setPen(QColor::fromRgb(MarginColour));
        p.drawLine(0, py(layout->TM), right, py(layout->TM));
        p.drawLine(0, py(layout->PHeight - layout->BM), right, py(layout->PHeight - layout->BM));
        p.drawLine(px(FView->LeftMargin()), 0, px(FView->LeftMargin()), bottom);
        p.drawLine(px(layout->PWith - FView->RightMargin()), 0, px(layout->PWith - FView->RightMargin()), bottom);
        p.setPen(QColor::fromRgb(HeaderColour));
        const int32_t header = layout->TM + (first ? section.FirstHH : section.NextHH);
        const int32_t footer = layout->PHeight - layout->BM - section.FoodHigh;
        p.drawLine(0, py(header), right, py(header));
        p.drawLine(0, py(footer), right, py(footer));
        for (int i = 0; page->Lines && i < page->Lines->Count(); ++i) {
            const TPageLineObject &line = *page->Lines->Items(i);
            DrawPageGuides(line, canvas, NotationScale(), FZoomFactor, right, sy);
            if (!line.Staves.Empty())
                PaintBarCountButtons(p, line, i);
        }
    } else {
        // The staves' guides, and a marker at each bar's right edge that a
        // drag takes; bars count from the line's left in note-size units.
        const double n = NoteSizeZoom();
        for (int i = 0; page->Lines && i < page->Lines->Count(); ++i) {
            const TPageLineObject &line = *page->Lines->Items(i);
            DrawPageGuides(line, canvas, NotationScale(), FZoomFactor, right, sy);
            if (!line.BarInfos)
                continue;
            p.setPen(QColor::fromRgb(BarEdgeColour));
            for (const auto &bar : *line.BarInfos) {
                // BarRect is in note-size units from the line's left: left 100, a right edge of
                // 200 and n 2 put the marker at page x 500.
                const int x = px(line.Left + TruncToInt(bar->BarRect.Right * n));
                p.drawLine(x, py(line.Top), x, py(line.Bottom));
            }
        }
    }
    // The grabbed handle's guide follows the pointer inverted.
    if (FMargin.Handle != plhNone && FMargin.Pixel.x() >= 0) {
        // White combined by exclusive or inverts what lies below, so the guide shows on light and
        // dark ground alike.
        p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        p.setPen(Qt::white);
        if (IsHorizontalHandle(FMargin.Handle))
            p.drawLine(FMargin.Pixel.x(), 0, FMargin.Pixel.x(), height());
        else
            p.drawLine(0, FMargin.Pixel.y(), width(), FMargin.Pixel.y());
        // Set back to normal, so that anything painted later with the same painter is not inverted
        // too.
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
}

// What the score views show while the button is held over something being
// placed or stretched, before anything is final: the thin line from the
// snap point an object placed on a staff will belong to up to the object
// itself, and the outline of the marks as a dragged handle would stretch
// them.  Both are overlay state painted over the page, never pixels of it,
// so taking them away is leaving them out of the next paint; the song
// changes only at the release.

#include "scoreeditor/ui/TScoreEditorBase.h"

#include "base/CheckedMath.h"
#include "drawing/QorCanvas.h"
#include "drawing/QorDC.h"
#include "scorelayout/TPageLineObject.h"
#include "scorelayout/TPageLineTrackObject.h"
#include "scorelayout/TPageList.h"
#include "scorelayout/TScoreData.h"
#include "scorelayout/ui/MarkPainters.h"

#include <QPainter>

namespace {

// Blue on white paper, inverted where it crosses the notation.
const QColor AnchorLineColour(0, 0, 0xFF);

bool IsFrameHandle(uint8_t kind) { return kind >= ssm_GHotSpot_lt && kind <= ssm_GHotSpot_bm; }

} // namespace

void TScoreEditorBase::KeepAnchor()
{
    // Arrangement-wide symbols belong to no staff: they have no anchor.
    const TPageObject *page = FLayout ? FLayout->CurrentPage : nullptr;
    FAnchorShown = false;
    if (FSubSelectMode == ssm_GlobalSymbol || !page || !page->HasLines() || !FCurLine || !FCurStaff)
        return;
    FEditRecord.PageLine = page->Lines->IndexOf(FCurLine);
    FEditRecord.NoteIndex = FCurLine->Staves.IndexOf(FCurStaff);
    FAnchorShown = FEditRecord.PageLine >= 0 && FEditRecord.NoteIndex >= 0;
    update();
}

std::optional<std::pair<QPoint, QPoint>> TScoreEditorBase::AnchorLine() const
{
    const TPageObject *page = FLayout ? FLayout->CurrentPage : nullptr;
    if (!FAnchorShown || FEditRecord.Obj.Empty() || !page || !page->HasLines() || FEditRecord.PageLine < 0 ||
        FEditRecord.PageLine >= page->Lines->Count())
        return std::nullopt;
    const TPageLineObject &line = *page->Lines->Items(FEditRecord.PageLine);
    if (FEditRecord.NoteIndex < 0 || FEditRecord.NoteIndex >= line.Staves.Count())
        return std::nullopt;
    const TPageLineTrackObject &staff = *line.Staves[FEditRecord.NoteIndex];
    const double factor = ZoomFactor();
    const int32_t sx = TruncToInt(ScrollUnits().x() * factor), sy = TruncToInt(ScrollUnits().y() * factor);
    // Line units at the note size from the line's origin and the staff's
    // top, as the object was placed.
    const auto pixel = [&](int32_t x, int32_t y) {
        return QPoint(TruncToInt((FZoom * x + line.Left) * factor) - sx,
                      TruncToInt((FZoom * y + staff.StaffTop) * factor) - sy);
    };
    return std::make_pair(pixel(FEditRecord.TickX, staff.yFirst), pixel(FEditRecord.OffsetX, FEditRecord.OffsetY));
}

void TScoreEditorBase::DrawAnchorLine(QPainter &painter) const
{
    const auto line = AnchorLine();
    if (!line)
        return;
    painter.save();
    painter.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
    painter.setPen(QPen(AnchorLineColour, 1));
    painter.drawLine(line->first, line->second);
    painter.restore();
}

void TScoreEditorBase::ShowResizePreview(int32_t x, int32_t y)
{
    if (!IsFrameHandle(FDragKind) || !FMarked.HasMarks())
        return;
    const double factor = ZoomFactor();
    ShowMarksDrag(FDragKind,
                  {RoundHalfEven((FPressPoint.x() - x) * factor), RoundHalfEven((FPressPoint.y() - y) * factor)});
}

void TScoreEditorBase::ShowMarksDrag(uint8_t kind, QPoint offset)
{
    if (!FMarked.HasMarks() || (!IsFrameHandle(kind) && kind != MarksMovedKind))
        return;
    FPreviewKind = kind;
    FResizeOffset = offset;
    FResizeShown = true;
    update();
}

void TScoreEditorBase::HideResizePreview()
{
    if (!FResizeShown)
        return;
    FResizeShown = false;
    FResizeOffset = {};
    FPreviewKind = 0;
    update();
}

void TScoreEditorBase::PaintResizePreview(QPainter &painter)
{
    if (!IsFrameHandle(FPreviewKind) && FPreviewKind != MarksMovedKind)
        return;
    const int32_t sx = TruncToInt(ScrollUnits().x() * ZoomFactor());
    const int32_t sy = TruncToInt(ScrollUnits().y() * ZoomFactor());
    painter.save();
    TQorDC dc(&painter, logicalDpiY());
    TScreen_Canvas canvas(&dc);
    // Moved marks are drawn where the pointer took them (the offset is
    // the press minus the pointer).
    if (FPreviewKind == MarksMovedKind)
        DrawMarks(canvas, FMarked, sx + FResizeOffset.x(), ZoomFactor(), sy + FResizeOffset.y());
    else
        DrawResizePreview(canvas, FMarked, sx, FPreviewKind, ZoomFactor(), FResizeOffset.x(), FResizeOffset.y(), sy);
    painter.restore();
}

bool TScoreEditorBase::CancelPress()
{
    const bool placingNote = FWorkMode == swm_InsertMode && FPlayInfo.Key != TPlayMIDIMsgInfos::NoKey;
    // A symbol, text or macro stands in the score from the press on.
    const bool placingObject = FWorkMode == swm_InsertMode && PlacesSymbols() && !FEditRecord.Obj.Empty();
    if (!placingNote && !placingObject && FWorkMode != swm_MoveMode)
        return false;
    if (placingObject) {
        FAnchorShown = false;
        // The current line was drawn with the object while it was held.
        const TGraficCharCounter *symbol = FEditRecord.Obj.Symbol.Get();
        const uint8_t code = symbol ? symbol->Char : 0;
        DiscardEditObject();
        RedrawLineOfSymbol(code);
    }
    RestoreSlurHandle();
    FPitchOnTablature = false;
    FPitchSteps = 0;
    StopPreview();
    EndDrag();
    FPressCancelled = true;
    UpdateCursor(true);
    RepaintPage();
    update();
    return true;
}

void TScoreEditorBase::EndCancelledPress()
{
    ResetEditRecord();
    HandUpMadePart();
    UpdateCursor(false);
}

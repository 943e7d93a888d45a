/*
 * Draws a small, passive page preview by reusing the page view with a host that does nothing.
 * SetZoom has to come before ShowLayout, which binds the song, restores the zoom and goes to the
 * first page; PaintPaper then supplies the background.
 */
#include "scoreeditor/ui/TScoreThumbNailView.h"

#include "base/CheckedMath.h"
#include "base/PrintPageMetrics.h"
#include "scoreeditor/ui/TNullScoreHost.h"
#include "scorelayout/TScoreData.h"
#include "shell/ScoreEditorWindow.h"

#include <QPainter>

namespace {

// Width of the desk border in page units, so it shrinks with the zoom.
constexpr int DeskUnits = 15;
const QColor DeskGrey(Qt::gray);


// The preview edits nothing and reports to no window.
IScoreEditorHost &PassiveHost()
{
    // One host serves all previews and is created on first use.
    static TNullScoreHost host;
    return host;
}

} // namespace

TScoreThumbNailView::TScoreThumbNailView(QWidget *owner, const TPrintPageSetup &pageSetup)
    : TScorePageView(owner, PassiveHost(), true), FPaperWidth(pageSetup.PageWidth),
      FPaperHeight(pageSetup.PageHeight)
{
    setObjectName(QStringLiteral("K_ScoreEditor"));
    setFocusPolicy(Qt::NoFocus);
}

void TScoreThumbNailView::Place(int left, int top, int width, int height)
{
    setGeometry(left, top, std::max(width, 1), std::max(height, 1));
}

void TScoreThumbNailView::SetZoom(double zoom)
{
    FGivenZoom = zoom;
    SetZoomFactor(zoom);
}

void TScoreThumbNailView::ShowLayout(TTapeSong *song, int layoutIndex)
{
    if (!song || FGivenZoom <= 0)
        return;
    SetSongAndRestoreTools(song, layoutIndex, false);
    // Binding takes the zoom table's first step: the given fit holds.
    SetZoomFactor(FGivenZoom);
    // Clears any scroll left from an earlier layout.
    SetScroll(0, 0);
    if (PrintPageCount() > 0)
        ShowPageIndex(0);
}

void TScoreThumbNailView::PaintPaper(QPainter &p, int, int)
{
    const QImage &bitmap = Bitmap();
    const int w = bitmap.width(), h = bitmap.height();
    p.fillRect(0, 0, w, h, QColor::fromRgb(PaperRgb));
    const TScoreData *layout = BoundLayout();
    // Until a layout is bound, the page setup's size stands in.
    const int32_t pw = layout ? layout->PWith : FPaperWidth, ph = layout ? layout->PHeight : FPaperHeight;
    const double z = Zoom();
    const int sx = TruncToInt(ScrollX() * z), sy = TruncToInt(ScrollY() * z);
    const int m = RoundHalfEven(DeskUnits * z);
    if (sx < m)
        p.fillRect(0, 0, m - sx, h, DeskGrey);
    if (sy < m)
        p.fillRect(0, 0, w, m - sy, DeskGrey);
    // At zoom 0.2, unscrolled, a page 1000 wide has its border end at 3 and the right desk begin
    // at 203.
    const int x1 = RoundHalfEven((pw + DeskUnits) * z) - sx;
    if (x1 < w)
        p.fillRect(x1, 0, w - x1, h, DeskGrey);
    const int y1 = RoundHalfEven((ph + DeskUnits) * z) - sy;
    if (y1 < h)
        p.fillRect(0, y1, w, h - y1, DeskGrey);
    p.setPen(DeskGrey);
    p.setBrush(Qt::NoBrush);
    p.drawRect(m - sx, m - sy, RoundHalfEven(pw * z), RoundHalfEven(ph * z));
}

/*
 * Keeps a grid of button cells numbered from 1, each with a drawn state, and paints it from two
 * pictures. The background picture sets the cell size, on which layout, hit testing and painting
 * all rest. Mouse handlers look up a cell with CellAt, which first restores the cell that was hot,
 * then store the new state and schedule a repaint that reads it. Recomputing the cells clears
 * these states, so the checked cell has to be marked again afterwards. The multi button keeps its
 * grid open, while the single one grows on a press and shrinks on release.
 */
#include "controls/C2_ToolBttns.h"

#include "controls/C2_Canvas.h"
#include "controls/qor_scl_2.h"

#include <QCursor>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

// ------------------------------------------------------------------ shared

TC2_ToolBttnBase::TC2_ToolBttnBase(QWidget* parent) : QWidget(parent)
{
    resize(24, 24);
    setMouseTracking(true);
    // Cell numbers index this vector directly, so entry 0 is a spare and one button needs two
    // entries.
    FStates.assign(2, 0);
}

void TC2_ToolBttnBase::SetToolBttnKind(TToolBttnKind k)
{
    FToolBttnKind = k;
    if (k == bkPushBttn)
        FAllowAllUp = true;
}

// A push button stores true whatever is passed, so the kind has to be set to bkCheckBttn before
// false can take effect.
void TC2_ToolBttnBase::SetAllowAllUp(bool b)
{
    FAllowAllUp = FToolBttnKind == bkCheckBttn ? b : true;
}

void TC2_ToolBttnBase::CalcCells()
{
    if (!FBttnBitmap.isNull()) {
        // Logical size, not pixels: a 48x144 picture with a pixel ratio of 2 counts as 24x72 and
        // gives cells of 24x24.
        const QSize s = FBttnBitmap.deviceIndependentSize().toSize();
        FCellW = s.width();
        FCellH = s.height() / 3;
    } else {
        FCellW = FCellH = 24;
    }
    // Rounds up so that a partly filled last row counts: 7 buttons in 3 columns give (7 + 2) / 3 =
    // 3 rows.
    FRows = (FnBttn + FnColl - 1) / FnColl;
    // Clears the state of the checked cell too, while FChecked keeps its number; FullRepaint or
    // SetCheckedBttn marks it again.
    FStates.assign(size_t(FnBttn) + 1, 0);
}

void TC2_ToolBttnBase::SetnBttn(int n)
{
    // At least one button and no more columns than buttons, which keeps the divisions by FnColl
    // valid. A lowered column count does not grow back with a later, larger n, so set the count
    // first and the columns second.
    FnBttn = std::max(n, 1);
    if (FnColl > FnBttn)
        FnColl = FnBttn;
    CalcCells();
    if (!FBitmap.isNull())
        SizeToCells();
    update();
}

void TC2_ToolBttnBase::SetnColl(int n)
{
    FnColl = std::clamp(n, 1, FnBttn);
    // Goes through SetnBttn with the same count to recompute the rows, the states and the widget
    // size.
    SetnBttn(FnBttn);
}

void TC2_ToolBttnBase::SetBitmap(const QPixmap& pm)
{
    FBitmap = pm;
    // An empty copy makes Keyed build it again from the new picture at the next paint.
    FKeyedBitmap = QPixmap();
    if (!FBitmap.isNull()) {
        CalcCells();
        SizeToCells();
    }
    update();
}

void TC2_ToolBttnBase::SetBttnBitmap(const QPixmap& pm)
{
    FBttnBitmap = pm;
    FKeyedBttnBitmap = QPixmap();
    if (!FBttnBitmap.isNull()) {
        CalcCells();
        if (!FBitmap.isNull())
            SizeToCells();
    }
    update();
}

void TC2_ToolBttnBase::SetTransparentColor(const QColor& c)
{
    FTransparentColor = c;
    FKeyedBitmap = FKeyedBttnBitmap = QPixmap();
    update();
}

void TC2_ToolBttnBase::Loaded()
{
    CalcCells();
    if (!FBitmap.isNull())
        SizeToCells();
    // A group that must have one button down starts with the first, replacing any number set
    // earlier. Only the number is stored here; the drawn state is left to the derived class.
    if (FToolBttnKind == bkCheckBttn && !FAllowAllUp)
        FChecked = 1;
}

int TC2_ToolBttnBase::CellState(int n) const
{
    return n >= 1 && n < int(FStates.size()) ? FStates[size_t(n)] : 0;
}

// Inverse of CellNumberAt. Cell 5 in 3 columns: row (5 + 2) / 3 - 1 = 1, column 5 - 3 - 1 = 1, so
// with 24-pixel cells the origin is (24, 24).
QPoint TC2_ToolBttnBase::CellOrigin(int n) const
{
    const int row = (n + FnColl - 1) / FnColl - 1;
    const int col = n - FnColl * row - 1;
    return {col * FCellW, row * FCellH};
}

void TC2_ToolBttnBase::DrawCell(int n, int s)
{
    // Numbers outside the grid are ignored, so callers may pass -1 for "no cell".
    if (n < 1 || n >= int(FStates.size()))
        return;
    FStates[size_t(n)] = s;
    update();
}

// Composes the cell in a pixmap of exactly one cell: both pictures are drawn whole at negative
// offsets and the pixmap's edges cut away the neighbours.
void TC2_ToolBttnBase::PaintCell(QPainter& p, int n, int s, QPoint at)
{
    if (FBitmap.isNull() || n < 1 || FCellW < 6 || FCellH < 6)
        return;
    const qreal dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    // Allocated in device pixels but addressed in logical ones, so the cell stays sharp on scaled
    // screens.
    QPixmap work(QSize(int(FCellW * dpr), int(FCellH * dpr)));
    work.setDevicePixelRatio(dpr);
    // Shows through wherever the keyed pictures are transparent.
    work.fill(palette().color(backgroundRole()));
    {
        // The inner block ends this painter before the pixmap is drawn onto the widget.
        QPainter wp(&work);
        if (!FBttnBitmap.isNull())
            wp.drawPixmap(0, -s * FCellH, Keyed(FBttnBitmap, FKeyedBttnBitmap));
        // In the picture a tool set is one unbroken row, however the grid wraps on screen. Cell 4
        // of tool row 2 with 24-pixel cells is drawn from offset (-72, -24).
        wp.drawPixmap(-(n - 1) * FCellW, -(ToolRow() - 1) * FCellH, Keyed(FBitmap, FKeyedBitmap));
    }
    p.drawPixmap(at, work);
}

const QPixmap& TC2_ToolBttnBase::Keyed(const QPixmap& picture, QPixmap& keyed)
{
    // Keying out a whole strip per cell painted made every palette repaint
    // cost a conversion of all its pictures.
    if (keyed.isNull() && !picture.isNull())
        keyed = MakeTransparent(picture, FTransparentColor);
    return keyed;
}

// Points beyond the edges count as the nearest edge cell, so a drag that leaves the widget still
// selects. Only the gap after the last button gives -1: with 7 buttons in 3 columns of 24 pixels,
// (60, 60) is column 2, row 2, number 9.
int TC2_ToolBttnBase::CellNumberAt(QPoint pt) const
{
    if (FCellW <= 0 || FCellH <= 0)
        return -1;
    const int x = std::max(pt.x(), 0), y = std::max(pt.y(), 0);
    const int col = std::min(x / FCellW, FnColl - 1);
    const int row = std::min(y / FCellH, FRows - 1);
    const int n = col + FnColl * row + 1;
    return n > FnBttn ? -1 : n;
}

// A checked cell goes back to down rather than normal. FHot itself is left for the caller to
// change.
void TC2_ToolBttnBase::RedrawHotNormal()
{
    if (FHot != -1)
        DrawCell(FHot, (FToolBttnKind == bkCheckBttn && FHot == FChecked) ? 2 : 0);
}

int TC2_ToolBttnBase::CellAt(QPoint pt)
{
    // Compared with the previous FHot, so a caller must store the new hot cell only after this
    // call.
    const int n = CellNumberAt(pt);
    if (n != FHot) {
        RedrawHotNormal();
        // An empty cell past the last button names nothing: the hint of
        // the button hovered before would say what it does not do.
        if (FShowHint) {
            QToolTip::hideText();
            setToolTip(n != -1 && n - 1 < FHintList.size() ? FHintList[n - 1] : QString());
        }
    }
    return n;
}

// Passing -1 leaves no button checked, since DrawCell ignores that number.
void TC2_ToolBttnBase::SetCheckedBttn(int n)
{
    if (FToolBttnKind == bkCheckBttn && FChecked != -1)
        DrawCell(FChecked, 0);
    FChecked = n;
    DrawCell(n, 2);
}

void TC2_ToolBttnBase::MoveChecked(int n, int s)
{
    if (FChecked != -1 && FChecked != n)
        DrawCell(FChecked, 0);
    FChecked = n;
    DrawCell(n, s);
}

// ------------------------------------------------------------------ TC2_MultiToolBttn

TC2_MultiToolBttn::TC2_MultiToolBttn(QWidget* parent) : TC2_ToolBttnBase(parent) {}

void TC2_MultiToolBttn::SizeToCells()
{
    resize(FCellW * FnColl, FCellH * FRows);
}

void TC2_MultiToolBttn::Loaded()
{
    TC2_ToolBttnBase::Loaded();
    // Needs the cell height just computed: a picture 96 high with cells of 24 has 4 tool rows.
    // Until this has run FToolRows is 1, and SetActualToolNr takes no higher row.
    if (!FBitmap.isNull() && FCellH > 0)
        FToolRows = int(FBitmap.deviceIndependentSize().height()) / FCellH;
    FullRepaint();
}

void TC2_MultiToolBttn::SetActualToolNr(int n)
{
    if (n >= 1 && n <= FToolRows)
        FActualToolNr = n;
    update();
}

void TC2_MultiToolBttn::Setup(int toolRow, int count, int checked)
{
    SetActualToolNr(toolRow);
    // Has to come before the check, because it clears all the cell states.
    SetnBttn(count);
    SetCheckedBttn(checked);
}

void TC2_MultiToolBttn::FullRepaint()
{
    std::fill(FStates.begin(), FStates.end(), 0);
    if (FToolBttnKind == bkCheckBttn && FChecked >= 1 && FChecked < int(FStates.size()))
        FStates[size_t(FChecked)] = 2;
    update();
}

void TC2_MultiToolBttn::paintEvent(QPaintEvent*)
{
    if (FBitmap.isNull() || FCellW < 6 || FCellH < 6)
        return;
    QPainter p(this);
    for (int n = 1; n <= FnBttn; ++n)
        PaintCell(p, n, CellState(n), CellOrigin(n));
}

void TC2_MultiToolBttn::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton && e->button() != Qt::RightButton)
        return;
    FTracking = true;
    // Handles the press as a move while tracking, so the cell under the pointer goes down at once.
    mouseMoveEvent(e);
}

void TC2_MultiToolBttn::mouseMoveEvent(QMouseEvent* e)
{
    const int n = CellAt(e->position().toPoint());
    if (n == -1)
        return;
    if (FTracking) {
        MoveChecked(n, 2);
    } else {
        DrawCell(n, 1);
        FHot = n;
    }
}

void TC2_MultiToolBttn::mouseReleaseEvent(QMouseEvent* e)
{
    emit OnMouseUp(e->button(), e->position().toPoint());
    if (!FTracking)
        return;
    FTracking = false;
    const int n = CellAt(e->position().toPoint());
    if (n == -1 || (e->button() != Qt::LeftButton && e->button() != Qt::RightButton))
        return;
    // A push button springs back up, but FChecked keeps its number for the signal below.
    MoveChecked(n, FToolBttnKind == bkCheckBttn ? 2 : 0);
    emit OnBttnChecked(this, FChecked);
    if (e->button() == Qt::LeftButton)
        emit OnClick();
}

void TC2_MultiToolBttn::enterEvent(QEnterEvent* e)
{
    const int n = CellAt(e->position().toPoint());
    if (n != -1 && !FTracking) {
        DrawCell(n, 1);
        FHot = n;
    }
}

void TC2_MultiToolBttn::leaveEvent(QEvent*)
{
    RedrawHotNormal();
    FHot = -1;
}

// ------------------------------------------------------------------ TC2_SingleToolBttn

TC2_SingleToolBttn::TC2_SingleToolBttn(QWidget* parent) : TC2_ToolBttnBase(parent) {}

void TC2_SingleToolBttn::SizeToCells()
{
    if (FExpanded)
        resize(GridWidth(), GridHeight());
    else
        resize(FCellW, FCellH);
}

void TC2_SingleToolBttn::FullRepaint()
{
    std::fill(FStates.begin(), FStates.end(), 0);
    if (FToolBttnKind == bkCheckBttn && FChecked >= 1 && FChecked < int(FStates.size()))
        FStates[size_t(FChecked)] = 2;
    // A push button looks down only once a tool has been chosen from the grid; a check button does
    // so at every full repaint.
    FCollapsedState = (FToolBttnKind == bkCheckBttn || FChosen) ? 2 : 0;
    update();
}

void TC2_SingleToolBttn::SetCheckedBttn(int n)
{
    TC2_ToolBttnBase::SetCheckedBttn(n);
    FCollapsedState = 2; // shown as its one visible cell
    update();
}

QPoint TC2_SingleToolBttn::PointerShiftForChecked() const
{
    // The first cell opens exactly where the closed button was, so no shift is needed; cell 5 in 3
    // columns of 24 pixels needs (24, 24).
    if (FChecked <= 1)
        return {};
    return CellOrigin(FChecked);
}

void TC2_SingleToolBttn::paintEvent(QPaintEvent*)
{
    if (FBitmap.isNull() || FCellW < 6 || FCellH < 6)
        return;
    QPainter p(this);
    if (FExpanded) {
        for (int n = 1; n <= FnBttn; ++n)
            PaintCell(p, n, CellState(n), CellOrigin(n));
    } else {
        PaintCell(p, FChecked == -1 ? 1 : FChecked, FCollapsedState, QPoint(0, 0));
    }
}

// Over the gap after the last button the tool checked before stays.
void TC2_SingleToolBttn::FollowPointer(int n)
{
    if (n != -1)
        MoveChecked(n, 2);
}

void TC2_SingleToolBttn::PointerOver(QPoint pt)
{
    if (FExpanded) {
        FollowPointer(CellAt(pt));
    } else {
        if (FChecked == -1)
            FChecked = 1;
        FCollapsedState = 1;
        update();
    }
}

void TC2_SingleToolBttn::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton && e->button() != Qt::RightButton)
        return;
    FExpanded = true;
    resize(GridWidth(), GridHeight());
    // The enlarged widget would otherwise be covered by siblings stacked above it.
    raise();
    FullRepaint();
    const QPoint shift = PointerShiftForChecked();
    // Only X11 lets a program place the pointer; elsewhere it stays put.
    if (!shift.isNull() && QGuiApplication::platformName() == QLatin1String("xcb"))
        QCursor::setPos(QCursor::pos() + shift);
}

void TC2_SingleToolBttn::mouseMoveEvent(QMouseEvent* e)
{
    PointerOver(e->position().toPoint());
}

void TC2_SingleToolBttn::mouseReleaseEvent(QMouseEvent* e)
{
    emit OnMouseUp(e->button(), e->position().toPoint());
    if (!FExpanded || (e->button() != Qt::LeftButton && e->button() != Qt::RightButton))
        return;
    const QPoint pt = e->position().toPoint();
    // Has to be read while the grid is still open; after the resize the rectangle is a single
    // cell.
    const bool inside = rect().contains(pt);
    FollowPointer(CellAt(pt));
    FExpanded = false;
    // Set before FullRepaint, which derives the closed look from it.
    FChosen = true;
    resize(FCellW, FCellH);
    FullRepaint();
    // A release outside, or of the right button, still keeps the tool picked but sends no click.
    if (inside && e->button() == Qt::LeftButton)
        emit OnClick();
}

void TC2_SingleToolBttn::enterEvent(QEnterEvent* e)
{
    PointerOver(e->position().toPoint());
}

void TC2_SingleToolBttn::leaveEvent(QEvent*)
{
    if (FExpanded)
        RedrawHotNormal();
    else {
        FCollapsedState = FToolBttnKind == bkCheckBttn ? 1 : 0;
        update();
    }
    FHot = -1;
}

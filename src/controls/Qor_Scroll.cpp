/*
 * Lays out, paints and drives a scroll bar made of five rectangles that hit testing and painting
 * share. Resizing and the setters that affect geometry recompute those rectangles. A left press
 * looks up its area: the scroller begins a drag, while a button or track steps once and starts a
 * repeat timer, which checks the last pointer position on each tick. Steps and drags both end in
 * SetPosition, which a disabled bar ignores; ApplyPosition then clamps the value, emits the
 * signals and moves the scroller.
 */
#include "controls/Qor_Scroll.h"

#include "controls/qor_scl_2.h"

#include <QMouseEvent>
#include <QPainter>
#include <cmath>

TAlCustomScrollBar::TAlCustomScrollBar(QWidget* parent) : QWidget(parent)
{
    // Without tracking, Qt sends move events only while a button is held, and the hot area could
    // not follow a free pointer.
    setMouseTracking(true);
    FRepeatTimer.setInterval(40);
    connect(&FRepeatTimer, &QTimer::timeout, this, &TAlCustomScrollBar::TimerTick);
    resize(150, 18);
    CalcLayout();
}

// ------------------------------------------------------------------ layout

void TAlCustomScrollBar::CalcLayout()
{
    // The buttons come first, because CalcScroller reads the ends of the track from their
    // rectangles.
    CalcButtons();
    CalcScroller();
}

void TAlCustomScrollBar::CalcButtons()
{
    const int W = width(), H = height();
    // Each button gets at most half the bar, so the two cannot overlap: a width of 18 on a bar 30
    // long gives B = 15. FButtonWidth stays unchanged here, so the buttons regain their size when
    // the bar grows.
    int B = std::min(FButtonWidth, BarLength() / 2);
    if (B < 0)
        B = 0;
    FBtnSize = B;
    if (FKind == sbHorizontal) {
        FAreaRects[saBtnArrowDown] = QRect(0, 0, B, H);
        FAreaRects[saBtnArrowUp] = QRect(W - B, 0, B, H);
        // Arrow points are relative to the button's own corner, because PaintArea draws each area
        // into a separate pixmap. With B and H both 18, the left tip is (7, 9) and its base runs
        // from (10, 6) to (10, 12).
        const QPoint l(B / 2 - 2, H / 2), r(B / 2 + 1, H / 2);
        FArrowPoints[0][0] = l;
        FArrowPoints[0][1] = l + QPoint(3, 3);
        FArrowPoints[0][2] = l + QPoint(3, -3);
        FArrowPoints[1][0] = r;
        FArrowPoints[1][1] = r + QPoint(-3, 3);
        FArrowPoints[1][2] = r + QPoint(-3, -3);
    } else {
        FAreaRects[saBtnArrowDown] = QRect(0, 0, W, B);
        FAreaRects[saBtnArrowUp] = QRect(0, H - B, W, B);
        // the tip's x comes from B and its y from W, as the bar always drew it
        const QPoint u(B / 2 - 1, W / 2 - 1), d(B / 2 - 1, W / 2 + 2);
        FArrowPoints[0][0] = u;
        FArrowPoints[0][1] = u + QPoint(-3, 3);
        FArrowPoints[0][2] = u + QPoint(3, 3);
        FArrowPoints[1][0] = d;
        FArrowPoints[1][1] = d + QPoint(-3, -3);
        FArrowPoints[1][2] = d + QPoint(3, -3);
    }
}

void TAlCustomScrollBar::CalcScroller()
{
    const bool horz = FKind == sbHorizontal;
    const QRect& down = FAreaRects[saBtnArrowDown];
    const QRect& up = FAreaRects[saBtnArrowUp];
    const int start = horz ? down.x() + down.width() : down.y() + down.height();
    const int end = horz ? up.x() : up.y();
    const int track = end - start;
    int length, pos;
    if (track > FScrollerWidth) {
        length = FScrollerWidth;
        const int free = track - length;
        // The share is measured from 0, not from FMin, and DragScroller inverts the same scale. On
        // a bar 150 long with buttons of 18 and a scroller of 15, free is 99; position 20 of 100
        // gives 19.8, rounded to 20, so pos is 38. An FMax of 0 would otherwise divide by zero.
        const double percent = FMax < 1 ? 0.0 : double(FPosition) / FMax * 100.0;
        pos = int(std::nearbyint(free * percent / 100.0)) + start;
    } else {
        // With no room to move, the scroller fills the track and its stored width follows, which
        // makes the range in DragScroller 0.
        FScrollerWidth = track;
        length = track;
        pos = start;
    }
    const int W = width(), H = height();
    if (horz) {
        FAreaRects[saScroller] = QRect(pos, 0, length, H);
        FAreaRects[saTrackDown] = QRect(start, 0, pos - start, H);
        FAreaRects[saTrackUp] = QRect(pos + length, 0, end - (pos + length), H);
    } else {
        FAreaRects[saScroller] = QRect(0, pos, W, length);
        FAreaRects[saTrackDown] = QRect(0, start, W, pos - start);
        FAreaRects[saTrackUp] = QRect(0, pos + length, W, end - (pos + length));
    }
}

void TAlCustomScrollBar::ClampScrollerWidth()
{
    if (FScrollerWidth < 20)
        FScrollerWidth = 20;
}

QRect TAlCustomScrollBar::AreaRect(TALScrollbarArea a) const
{
    return a == saNone ? QRect() : FAreaRects[a];
}

TALScrollbarArea TAlCustomScrollBar::HitTest(QPoint pt) const
{
    // Relies on the enum order: the five real areas come first and index FAreaRects, and saNone
    // follows them without a rectangle.
    for (int a = saBtnArrowDown; a <= saScroller; ++a)
        if (FAreaRects[a].contains(pt))
            return TALScrollbarArea(a);
    return saNone;
}

void TAlCustomScrollBar::resizeEvent(QResizeEvent*)
{
    CalcLayout();
}

// ------------------------------------------------------------------ property writers

void TAlCustomScrollBar::SetKind(TALScrollBarKind k)
{
    if (k == FKind)
        return;
    FKind = k;
    CalcLayout();
    update();
}

void TAlCustomScrollBar::SetButtonWidth(int v)
{
    if (v == FButtonWidth)
        return;
    v = std::min(v, BarLength() / 2);
    if (v < 0)
        v = 0;
    FButtonWidth = FBtnSize = v;
    CalcLayout();
    update();
}

void TAlCustomScrollBar::SetScrollerWidth(int v)
{
    if (v == FScrollerWidth)
        return;
    FScrollerWidth = v;
    ClampScrollerWidth();
    CalcScroller();
    update();
}

void TAlCustomScrollBar::SetMax(int v)
{
    if (v == FMax || v < 0 || v < FMin)
        return;
    FMax = v;
    if (FPosition > FMax)
        SetPosition(FMax);
    // Derives a scroller width from the range: length 150, buttons of 18 and a range of 3 give 114
    // / 3 = 38. A range of 10 gives 11, which is raised to the button width of 18.
    int L = BarLength() - 2 * FButtonWidth;
    if (L > 0 && FMax - FMin >= 1)
        L = int(std::nearbyint(double(L) / (FMax - FMin)));
    FScrollerWidth = std::max(L, FButtonWidth);
    CalcScroller();
    update();
}

void TAlCustomScrollBar::SetMin(int v)
{
    if (v == FMin || v < 0 || v > FMax)
        return;
    FMin = v;
    CalcScroller();
    update();
}

void TAlCustomScrollBar::SetLargeChange(int v)
{
    // Together with SetSmallChange this keeps 0 < small <= large. Other values are dropped
    // silently, so to raise both steps, set the large one first.
    if (v != FLargeChange && v > 0 && v >= FSmallChange)
        FLargeChange = v;
}

void TAlCustomScrollBar::SetSmallChange(int v)
{
    if (v != FSmallChange && v > 0 && v < FLargeChange)
        FSmallChange = v;
}

void TAlCustomScrollBar::SetPosition(int v)
{
    if (!isEnabled())
        return;
    ApplyPosition(v);
}

void TAlCustomScrollBar::ApplyPosition(int v)
{
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp does
    // not allow.
    v = std::clamp(v, FMin, std::max(FMin, FMax));
    if (v == FPosition)
        return;
    FPosition = v;
    // Handlers get a copy by reference, and whatever they leave in it becomes the position without
    // another clamp. A position set from inside an OnScroll handler is therefore overwritten.
    int pos = FPosition;
    emit OnScroll(this, scPosition, pos);
    FPosition = pos;
    CalcScroller();
    update();
    // Comes after the layout, so handlers see the final position and scroller rectangle.
    emit OnChange(this);
}

void TAlCustomScrollBar::SetEnabled(bool b)
{
    if (b == isEnabled())
        return;
    SetPosition(0); // takes effect only when disabling
    setEnabled(b);
    update();
}

void TAlCustomScrollBar::changeEvent(QEvent* e)
{
    QWidget::changeEvent(e);
    // ApplyPosition is used here because the widget already counts as disabled and SetPosition
    // would return at once. The comparison avoids a second move when SetEnabled has already reset
    // the position.
    if (e->type() == QEvent::EnabledChange) {
        // Disabled by the ordinary setEnabled (or with the parent): the bar
        // still goes to Min, as SetEnabled does.
        if (!isEnabled() && FPosition != std::max(FMin, 0))
            ApplyPosition(0);
        update();
    }
}

void TAlCustomScrollBar::SetScrollRange(int First, int Count, int UnitSize)
{
    // Both values are divisors below.
    if (Count <= 0 || UnitSize <= 0)
        return;
    const int len = BarLength();
    const int visible = len / UnitSize;
    const int m = std::clamp(Count - First - visible, 0, Count);
    // Max goes first, because SetMin refuses a value above it. The width is set last, since SetMax
    // derives one of its own. With First 0, Count 30, UnitSize 15 and length 150, 10 units are
    // visible, Max becomes 21 and the scroller 114 / 30 * 10 = 30, using whole-number division.
    SetMax(m + 1 + First);
    SetMin(First);
    SetScrollerWidth(std::max(((len - 2 * FButtonWidth) / Count) * visible, 20));
}

// ------------------------------------------------------------------ painting

void TAlCustomScrollBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    for (int a = saBtnArrowDown; a <= saScroller; ++a)
        PaintArea(p, TALScrollbarArea(a));
}

void TAlCustomScrollBar::PaintArea(QPainter& target, TALScrollbarArea a)
{
    if (a == saNone)
        return;
    bool cont = true;
    emit OnPaint(this, cont, a);
    if (!cont)
        return;
    QRect r = FAreaRects[a];
    if (!isEnabled() && a == saTrackUp)
        r.setTop(r.top() - FScrollerWidth);
    // An area can be empty, such as the track before the scroller at its start, and a painter
    // cannot work on an empty pixmap.
    const int w = std::max(r.width(), 1), h = std::max(r.height(), 1);
    const qreal dpr = target.device() ? target.device()->devicePixelRatioF() : 1.0;
    // Sized in device pixels, rounded up, to stay sharp on scaled screens: 18 at a ratio of 1.25
    // needs 23.
    QPixmap pm(QSize(int(std::ceil(w * dpr)), int(std::ceil(h * dpr))));
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::white);
    {
        // The enclosing block ends this painter before the pixmap is copied to the target.
        QPainter p(&pm);
        C2::PreparePainter(p);
        const bool horz = FKind == sbHorizontal;
        const bool hot = a == FHotArea;
        switch (a) {
        case saTrackDown:
        case saTrackUp:
            C2::Fill(p, FBarColor, 0, 0, w, h);
            if (horz) {
                C2::Line(p, FBorderHighLightColor, 0, h - 1, w, h - 1);
                C2::Line(p, FBorderShadowColor, 0, 0, w, 0);
            } else {
                C2::Line(p, FBorderHighLightColor, w - 1, 0, w - 1, h);
                C2::Line(p, FBorderShadowColor, 0, 0, 0, h);
            }
            break;
        case saBtnArrowDown:
        case saBtnArrowUp: {
            DrawSkinButton(p, 0, 0, w, h, QString(), hot, hot, false, true);
            const QPoint* tri = FArrowPoints[a == saBtnArrowDown ? 0 : 1];
            QPolygon poly({tri[0], tri[1], tri[2]});
            p.setPen(QPen(FArrowColor, 0));
            p.setBrush(FArrowColor);
            p.drawPolygon(poly);
            break;
        }
        case saScroller:
            if (!isEnabled())
                break; // copied blank
            DrawSkinButton(p, 0, 0, w, h, QString(), hot, hot, false, true);
            // Four grip lines two pixels apart span 7 pixels, centred: a width of 30 puts them at
            // 11, 13, 15 and 17.
            if (horz && w > 7) {
                for (int i = 0; i < 4; ++i)
                    C2::Line(p, FArrowColor, (w - 7) / 2 + 2 * i, 4, (w - 7) / 2 + 2 * i, h - 4);
            } else if (!horz && h > 7) {
                for (int i = 0; i < 4; ++i)
                    C2::Line(p, FArrowColor, 4, (h - 7) / 2 + 2 * i, w - 4, (h - 7) / 2 + 2 * i);
            }
            break;
        default:
            break;
        }
    }
    target.drawPixmap(r.topLeft(), pm);
}

// ------------------------------------------------------------------ mouse and repeat

void TAlCustomScrollBar::mouseMoveEvent(QMouseEvent* e)
{
    FMousePos = e->position().toPoint();
    emit OnMouseMove(FMousePos);
    // The hot area is frozen while a button is held, so the pressed area keeps its look when the
    // pointer strays.
    if (e->buttons() == Qt::NoButton) {
        const TALScrollbarArea a = HitTest(FMousePos);
        if (a != FHotArea) {
            FHotArea = a;
            update();
        }
    }
    if (FMouseDownAt == saScroller)
        DragScroller(FMousePos);
}

void TAlCustomScrollBar::Press(QMouseEvent* e, bool doubleClick)
{
    if (e->button() != Qt::LeftButton)
        return;
    FMouseIsDown = true;
    FMousePos = e->position().toPoint();
    const TALScrollbarArea a = HitTest(FMousePos);
    if (a == saNone)
        return;
    FMouseDownAt = a;
    if (a == saScroller) {
        FScrollerDragging = true;
        FDragStart = FMousePos;
        // Remembers where the scroller was gripped, so it does not jump under the pointer when the
        // drag begins.
        FGripOffset = FMousePos - FAreaRects[saScroller].topLeft();
    } else {
        FRepeatArea = a;
        // A single press restores the long first delay; a double click keeps the interval the
        // timer last had.
        if (!doubleClick)
            FRepeatTimer.setInterval(FirstRepeatMs);
        FRepeatTimer.start();
        DoStep();
    }
    update();
}

void TAlCustomScrollBar::mousePressEvent(QMouseEvent* e)
{
    Press(e, false);
}

void TAlCustomScrollBar::mouseDoubleClickEvent(QMouseEvent* e)
{
    Press(e, true);
}

void TAlCustomScrollBar::mouseReleaseEvent(QMouseEvent* e)
{
    if (!FMouseIsDown)
        return;
    FMouseIsDown = false;
    FMousePos = e->position().toPoint();
    if (HitTest(FMousePos) != FHotArea)
        FHotArea = saNone;
    FMouseDownAt = saNone;
    FScrollerDragging = false;
    FRepeatTimer.stop();
    update();
}

void TAlCustomScrollBar::enterEvent(QEnterEvent*)
{
    FMouseInControl = true;
    update();
    emit OnMouseIn(this);
}

void TAlCustomScrollBar::leaveEvent(QEvent*)
{
    // A scroller being dragged stays highlighted although the pointer has left the bar.
    if (!(FMouseIsDown && FHotArea == saScroller))
        FHotArea = saNone;
    FMouseInControl = false;
    update();
    emit OnMouseMove(QPoint(-1, -1));
    emit OnMouseOut(this);
}

void TAlCustomScrollBar::TimerTick()
{
    // Track rectangles change as the scroller moves, so paging stops once the scroller reaches the
    // resting pointer. A stopped repeat needs a new press to resume.
    if (FRepeatArea != saNone && FAreaRects[FRepeatArea].contains(FMousePos) && FRepeatArea == FMouseDownAt) {
        FRepeatTimer.setInterval(RepeatMs);
        DoStep();
    } else {
        FRepeatTimer.stop();
        emit OnMouseMove(FMousePos);
    }
}

void TAlCustomScrollBar::DoStep()
{
    // At either limit the value does not change, so ApplyPosition returns without emitting
    // signals.
    switch (FRepeatArea) {
    case saBtnArrowDown: SetPosition(std::max(FPosition - FSmallChange, FMin)); break;
    case saBtnArrowUp: SetPosition(std::min(FPosition + FSmallChange, FMax)); break;
    case saTrackDown: SetPosition(std::max(FPosition - FLargeChange, FMin)); break;
    case saTrackUp: SetPosition(std::min(FPosition + FLargeChange, FMax)); break;
    default: break;
    }
}

void TAlCustomScrollBar::DragScroller(QPoint pt)
{
    const bool horz = FKind == sbHorizontal;
    const int B = FBtnSize;
    // Uses FBtnSize, the button size actually laid out, so that short bars scale correctly.
    // Dragging past an end gives an offset below 0 or above range, which ApplyPosition clamps.
    const int range = (horz ? width() : height()) - 2 * B - FScrollerWidth;
    const int offset = (horz ? pt.x() : pt.y()) - B - (horz ? FGripOffset.x() : FGripOffset.y());
    const double percent = range == 0 ? 0.0 : double(offset) / range * 100.0;
    SetPosition(int(std::nearbyint(FMax * percent / 100.0)));
}

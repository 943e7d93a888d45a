/*
 * Buttons that keep a lasting state, FState, apart from the look on screen, FShown. Mouse events
 * change FShown through DrawState, which schedules a repaint, and a release inside the button may
 * change FState and emits OnClick for the left button. TC2_BitmapBttn turns the shown state into a
 * frame number with FrameIndex and paints that frame of the strip, scaled to the widget. The strip
 * comes from the skin when a name is set, else from the assigned bitmap.
 */
#include "controls/C2_BitmapBttn.h"

#include <QMouseEvent>

// ------------------------------------------------------------------ TC2_BttnComponent

TC2_BttnComponent::TC2_BttnComponent(QWidget* parent) : QWidget(parent)
{
    resize(22, 20);
}

void TC2_BttnComponent::SetBitBtnKind(TBitBtnKind k)
{
    if (k == FBitBtnKind)
        return;
    FBitBtnKind = k;
    FState = k;
    DrawState(FState);
}

void TC2_BttnComponent::SetCheckedKind(bool b)
{
    if (b != FCheckedKind) {
        FCheckedKind = b;
        DrawState(FState);
    }
}

void TC2_BttnComponent::SetColorLeave(const QColor& c)
{
    FColorLeave = c;
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, c);
    setPalette(pal);
}

// Changes the shown look and leaves FState alone, so DrawState(FState) can always bring the
// lasting look back after a hover or press.
void TC2_BttnComponent::DrawState(TBitBtnKind s)
{
    FShown = s;
    update();
}

void TC2_BttnComponent::paintEvent(QPaintEvent*) {}

bool TC2_BttnComponent::InClient(const QPointF& pt) const
{
    return PointInRect({0, 0, width(), height()}, int(pt.x()), int(pt.y()));
}

void TC2_BttnComponent::enterEvent(QEnterEvent*)
{
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, FColorEnter);
    setPalette(pal);
}

void TC2_BttnComponent::leaveEvent(QEvent*)
{
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, FColorLeave);
    setPalette(pal);
}

void TC2_BttnComponent::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton || e->button() == Qt::RightButton)
        DrawState(bkDownBtn);
    FTracking = true;
}

void TC2_BttnComponent::mouseMoveEvent(QMouseEvent* e)
{
    // Dragging off the button shows the lasting state again, and dragging back shows it pressed,
    // so the user sees whether a release would count.
    if (FTracking)
        DrawState(InClient(e->position()) ? bkDownBtn : FState);
}

void TC2_BttnComponent::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton || e->button() == Qt::RightButton) {
        const bool inside = InClient(e->position());
        // Only the up and checked states swap; in another state a click leaves FState as it is.
        if (inside && (FState == bkUpBtn || FState == bkCheckedBtn))
            FState = FState == bkUpBtn ? bkCheckedBtn : bkUpBtn;
        DrawState(FState);
        if (inside && e->button() == Qt::LeftButton)
            emit OnClick();
    }
    FTracking = false;
}

// ------------------------------------------------------------------ TC2_BitmapBttn

TC2_BitmapBttn::TC2_BitmapBttn(QWidget* parent) : TC2_BttnComponent(parent)
{
    resize(22, 21);
}

void TC2_BitmapBttn::SetBitName(const QString& s)
{
    if (s != FBitName) {
        FBitName = s;
        DrawState(FState);
    }
}

// Takes a strip of four frames side by side and shrinks the widget to one of them: 88 x 21 makes a
// 22 x 21 button. A null pixmap keeps the size and the transparent colour, but still repaints and
// emits OnChange.
void TC2_BitmapBttn::SetBitmap(const QPixmap& pm)
{
    FBitmap = pm;
    if (!FBitmap.isNull()) {
        resize(FBitmap.width() / 4, FBitmap.height());
        FTransparentColor = BottomLeftColor(FBitmap);
    }
    DrawState(FState);
    emit OnChange();
}

QPixmap TC2_BitmapBttn::Strip() const
{
    if (FBitName.isEmpty())
        return FBitmap;
    // Asked for at the widget's own pixel ratio, so the result can hold more device pixels than
    // logical ones; callers measure it in logical units.
    return LoadSkinPiece(FBitName, devicePixelRatioF());
}

int TC2_BitmapBttn::FrameIndex(TBitBtnKind s) const
{
    // The mask keeps the index from being negative, so the test against 8 is enough to protect
    // both tables.
    const int k = int(s) & 0x7F;
    int index = 0;
    int frameW = 0;
    const QPixmap strip = Strip();
    const int stripW = strip.isNull() ? 0 : int(strip.deviceIndependentSize().width());
    if (!FBitName.isEmpty()) {
        // In a named strip checked shares frame 2 with down, and pressed shares frame 3 with
        // hover; the frame width is the widget's, so the widget's size decides how many frames
        // there are.
        static const int byName[] = {0, 1, 2, 2, 5, 3, 3, 0};
        index = k < 8 ? byName[k] : 0;
        frameW = width();
    } else {
        static const int byStrip[] = {0, 1, 2, 3, 5, 3, 2, 0};
        // A disabled widget shows frame 1 whatever state was asked for.
        index = isEnabled() ? (k < 8 ? byStrip[k] : 0) : 1;
        frameW = stripW / 4;
    }
    // A state beyond the frames the strip holds shows its last frame.
    if (frameW > 0) {
        // With an 88-wide strip of 22-wide frames there are 4, so the flat state's index 5 becomes
        // 3.
        const int frames = stripW / frameW;
        if (frames > 0 && index > frames - 1)
            index = frames - 1;
    }
    return index;
}

void TC2_BitmapBttn::DrawState(TBitBtnKind s)
{
    TC2_BttnComponent::DrawState(s);
}

void TC2_BitmapBttn::paintEvent(QPaintEvent*)
{
    const QPixmap strip = Strip();
    if (strip.isNull())
        return;
    const QSizeF ss = strip.deviceIndependentSize();
    const qreal frameW = FBitName.isEmpty() ? ss.width() / 4 : width();
    const qreal frameH = FBitName.isEmpty() ? ss.height() : height();
    if (frameW <= 0 || frameH <= 0)
        return;
    const int index = FrameIndex(FShown);
    const qreal r = strip.devicePixelRatio();
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    // The source rectangle counts in device pixels, hence the factor r: frame 2 of width 22 at
    // ratio 2 starts at 88 and is 44 wide.
    p.drawPixmap(QRectF(0, 0, width(), height()), strip,
                 QRectF(index * frameW * r, 0, frameW * r, frameH * r));
}

void TC2_BitmapBttn::enterEvent(QEnterEvent*)
{
    if (FState != bkDesabledBtn)
        DrawState(bkOverBtn);
}

void TC2_BitmapBttn::leaveEvent(QEvent*)
{
    // While a button is held the pressed look stays, even with the pointer outside.
    if (FTracking)
        return;
    if (FState != bkDesabledBtn)
        DrawState(FState);
}

void TC2_BitmapBttn::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton || e->button() == Qt::RightButton) {
        DrawState(bkPressedBtn);
        FTracking = true;
    }
}

void TC2_BitmapBttn::mouseMoveEvent(QMouseEvent*)
{
    if (FTracking)
        DrawState(bkPressedBtn);
}

void TC2_BitmapBttn::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton && e->button() != Qt::RightButton)
        return;
    const bool inside = InClient(e->position());
    if (inside) {
        // A button of the checked kind alternates between up and checked; otherwise the click ends
        // in the up state.
        if (FCheckedKind && (FState == bkUpBtn || FState == bkCheckedBtn))
            FState = FState == bkUpBtn ? bkCheckedBtn : bkUpBtn;
        else
            FState = bkUpBtn;
        // The pointer is still over the button, so it shows hover; the new FState appears when the
        // pointer leaves.
        DrawState(bkOverBtn);
    } else {
        DrawState(FState);
    }
    // Cleared before OnClick, so a slot already finds the press finished and the state settled.
    FTracking = false;
    if (inside && e->button() == Qt::LeftButton)
        emit OnClick();
}

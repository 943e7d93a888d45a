/*
 * Paints a captioned button, a check box and a radio button, and turns mouse and space-bar
 * releases into state changes. The painting depends on the hover and pressed flags, and a disabled
 * control clears its pressed flag while painting. Both box controls start with BeginBoxPaint,
 * which picks the colours and the box's origin, then draw their own mark and end with
 * WriteBoxCaption. A release reaches them through Activate: the check box flips, the radio button
 * selects itself and clears its group.
 */
#include "controls/C2_CaptionControls.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>

// ------------------------------------------------------------------ TC2_Text2Bttn

void TC2_Text2Bttn::SetFlatButton(bool b)
{
    FFlatButton = b;
    update();
}

QString TC2_Text2Bttn::ShownCaption() const
{
    return CutTextToWidth(font(), FCaption, width() - 6);
}

QPoint TC2_Text2Bttn::CaptionOrigin() const
{
    QFontMetrics fm(font());
    const int W = width(), H = height();
    const int TW = fm.horizontalAdvance(FCaption), TH = fm.height();
    // Integer division rounds the margin down: a height of 21 and a text height of 15 give 21 - 3
    // - 2 = 16.
    const int y = H - (H - TH) / 2 - 2;
    // With a width of 80 and a text 40 wide, x is 4 at the left, 36 at the right and 20 in the
    // centre.
    const int x = FAlignment == taLeftJustify ? 4 : FAlignment == taRightJustify ? W - TW - 4 : (W - TW) / 2;
    return {x, y};
}

void TC2_Text2Bttn::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    C2::PreparePainter(p);
    const int W = width(), H = height();
    if (!FFlatButton) {
        DrawSkinButton(p, 0, 0, W, H, FCaption, FMouseOver, false, false, isEnabled());
        return;
    }
    const QColor parent = C2::ParentColor(this);
    C2::Rectangle(p, parent, parent, 0, 0, W, H);
    QColor fontColor, pen;
    if (isEnabled()) {
        fontColor = FTextColor;
        pen = FMouseOver ? FHoverColor : FFrameColor;
    } else {
        // Dropping the flags here keeps a button that is disabled in mid-press from looking
        // hovered or pressed when it is enabled again, and skips the hover frame below.
        FPressed = false;
        FMouseOver = false;
        fontColor = pen = FDisabledColor;
    }
    // An outline with its corners cut by two pixels. It ends on its first point because Polyline
    // leaves the last point unpainted.
    C2::Polyline(p, pen,
                 {{2, 0}, {W - 3, 0}, {W - 1, 2}, {W - 1, H - 3}, {W - 3, H - 1}, {2, H - 1}, {0, H - 3}, {0, 2},
                  {2, 0}});
    // Hovering thickens the frame by a second one just inside it. The silver fill of a press shows
    // only while the pointer is over the button.
    if (FMouseOver)
        C2::Rectangle(p, pen, FPressed ? C2::Silver : parent, 1, 1, W - 1, H - 1);
    const QPoint o = CaptionOrigin();
    WriteCaption(p, o.x(), o.y(), ShownCaption(), fontColor);
}

// OnChange goes out on every release, after the pressed flag is cleared.
void TC2_Text2Bttn::MouseUp(QMouseEvent*)
{
    if (FPressed) {
        FPressed = false;
        update();
    }
    emit OnChange();
}

// ------------------------------------------------------------------ check box and radio button

static void SetOpaque(QWidget* w, bool opaque)
{
    w->setAutoFillBackground(opaque);
    // Stays off in both modes, so Qt goes on preparing the background before paintEvent; the check
    // box and radio button do not paint all their pixels themselves.
    w->setAttribute(Qt::WA_OpaquePaintEvent, false);
}

TC2_CaptionBox::TC2_CaptionBox(QWidget* parent) : TC2_BasicControl(parent)
{
    SetOpaque(this, true);
}

void TC2_CaptionBox::SetTransparent(bool b)
{
    if (b == FTransparent)
        return;
    FTransparent = b;
    SetOpaque(this, !b);
    update();
}

// Must run before the mark is drawn: with the box at the right, the background fill from x = 16
// would otherwise cover it.
TC2_CaptionBox::BoxColours TC2_CaptionBox::BeginBoxPaint(QPainter& p, QPoint& origin)
{
    C2::PreparePainter(p);
    const int W = width(), H = height();
    const QColor parent = C2::ParentColor(this);
    if (!FTransparent)
        C2::Fill(p, parent, 16, 0, W, H);
    BoxColours b;
    b.font = FTextColor;
    if (isEnabled()) {
        b.brush = Qt::white;
        if (FMouseOver) {
            b.pen = FHoverColor;
            // A press shows in the box only while the pointer is over the control.
            if (FPressed)
                b.brush = parent;
        } else {
            b.pen = FFrameColor;
        }
    } else {
        FPressed = false;
        b.font = b.pen = FDisabledColor;
        b.brush = parent;
    }
    // The box is 13 wide, so in a control 100 wide a right-hand box starts at 87 and ends on the
    // last column, 99.
    origin = QPoint(FAlignment == taRightJustify ? W - 13 : 0, 2);
    return b;
}

void TC2_CaptionBox::WriteBoxCaption(QPainter& p, const BoxColours& c)
{
    // At the left the caption starts 5 pixels after the 13-pixel box.
    WriteCaption(p, FAlignment == taRightJustify ? 2 : 18, 13, FCaption, c.font);
}

void TC2_CaptionBox::MouseUp(QMouseEvent* e)
{
    if (FPressed) {
        FPressed = false;
        // A release away from the control cancels the press: the state stays, though OnChange is
        // still emitted. After an accepted release its slots already read the new state.
        const QPoint pt = e->position().toPoint();
        if (pt.x() >= 0 && pt.x() < width() && pt.y() >= 0 && pt.y() <= height())
            Activate();
        update();
    }
    emit OnChange();
}

void TC2_CaptionBox::keyReleaseEvent(QKeyEvent* e)
{
    // A held key sends repeated releases marked as auto-repeat; ignoring them makes one long press
    // count once.
    if (e->key() == Qt::Key_Space && !e->isAutoRepeat()) {
        Activate();
        update();
        return;
    }
    TC2_BasicControl::keyReleaseEvent(e);
}

void TC2_CheckBox::SetChecked(bool b)
{
    if (b != FChecked) {
        FChecked = b;
        update();
    }
}

void TC2_CheckBox::SetCross(bool b)
{
    if (b != FCross) {
        FCross = b;
        update();
    }
}

// Sets the field without a repaint; both callers, MouseUp and keyReleaseEvent, call update
// afterwards.
void TC2_CheckBox::Activate() { FChecked = !FChecked; }

void TC2_CheckBox::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    QPoint o;
    const BoxColours c = BeginBoxPaint(p, o);
    const int ox = o.x(), oy = o.y();
    C2::Rectangle(p, c.pen, c.brush, ox, oy, ox + 13, oy + 15);
    if (FChecked) {
        if (FCross) {
            // Each diagonal of the cross is three parallel lines, which makes it thick. End points
            // are left out, so this one stops at 10, 9 from the origin.
            C2::Line(p, c.pen, ox + 3, oy + 2, ox + 11, oy + 10);
            C2::Line(p, c.pen, ox + 3, oy + 3, ox + 10, oy + 10);
            C2::Line(p, c.pen, ox + 2, oy + 3, ox + 10, oy + 11);
            C2::Line(p, c.pen, ox + 2, oy + 9, ox + 10, oy + 1);
            C2::Line(p, c.pen, ox + 3, oy + 9, ox + 10, oy + 2);
            C2::Line(p, c.pen, ox + 3, oy + 10, ox + 11, oy + 2);
        } else {
            // Three short lines form the falling part of the tick; the lines after them rise to
            // the upper right, with silver pixels softening the edge.
            C2::Line(p, c.pen, ox + 2, oy + 7, ox + 6, oy + 11);
            C2::Line(p, c.pen, ox + 2, oy + 6, ox + 7, oy + 11);
            C2::Line(p, c.pen, ox + 3, oy + 6, ox + 7, oy + 10);
            C2::Line(p, C2::Silver, ox + 7, oy + 10, ox + 10, oy + 3);
            const QColor second = !isEnabled() ? FDisabledColor : FMouseOver ? FHoverColor : FFrameColor;
            C2::Line(p, second, ox + 6, oy + 11, ox + 11, oy + 1);
            C2::Line(p, second, ox + 6, oy + 8, ox + 10, oy + 1);
            C2::Pixel(p, C2::Silver, ox + 9, oy + 2);
        }
    }
    WriteBoxCaption(p, c);
}

void TC2_RadioBttn::SetChecked(bool b)
{
    if (b == FChecked)
        return;
    // Clears the checked siblings that share the group number before setting this one. The nested
    // calls pass false and so skip this search, which ends the recursion. Without a parent there
    // is no group, and SetChecked(false) may leave a group with nothing selected.
    if (b && parentWidget()) {
        for (QObject* o : parentWidget()->children()) {
            auto* r = qobject_cast<TC2_RadioBttn*>(o);
            if (r && r != this && r->FGroupIndex == FGroupIndex && r->FChecked)
                r->SetChecked(false);
        }
    }
    FChecked = b;
    update();
}

void TC2_RadioBttn::Activate()
{
    // Clicking a checked radio button leaves it checked; another one in its group has to be chosen
    // to clear it.
    if (!FChecked)
        SetChecked(true);
}

void TC2_RadioBttn::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    QPoint o;
    const BoxColours c = BeginBoxPaint(p, o);
    const int ox = o.x(), oy = o.y();
    const QColor& pen = c.pen;
    C2::Ellipse(p, pen, c.brush, ox, oy, ox + 13, oy + 13);
    // These lines go over the ellipse's rim and fix the ring to exact pixels. Their offsets, like
    // those of the silver ones, belong to a box of 13 x 13 and must change with its size.
    C2::Line(p, pen, ox, oy + 3, ox + 3, oy);
    C2::Polyline(p, pen, {{ox, oy + 4}, {ox + 4, oy}, {ox + 8, oy}});
    C2::Line(p, pen, ox + 9, oy, ox + 12, oy + 3);
    C2::Polyline(p, pen, {{ox + 8, oy}, {ox + 12, oy + 4}, {ox + 12, oy + 8}});
    C2::Line(p, pen, ox + 12, oy + 9, ox + 9, oy + 12);
    C2::Polyline(p, pen, {{ox + 12, oy + 8}, {ox + 8, oy + 12}, {ox + 4, oy + 12}});
    C2::Line(p, pen, ox + 3, oy + 12, ox, oy + 9);
    C2::Polyline(p, pen, {{ox + 4, oy + 12}, {ox, oy + 8}, {ox, oy + 4}});
    static const int silverRim[][2] = {{0, 3}, {1, 4},  {3, 0},  {4, 1},  {9, 0},  {8, 1}, {12, 3}, {11, 4},
                                       {12, 9}, {11, 8}, {9, 12}, {8, 11}, {3, 12}, {4, 11}, {0, 9}, {1, 8}};
    for (auto& s : silverRim)
        C2::Pixel(p, C2::Silver, ox + s[0], oy + s[1]);
    if (FChecked) {
        // Three overlapping rectangles of 7 x 3, 5 x 5 and 3 x 7 build a round dot centred on 6,
        // 6, the middle of the ring; the silver pixels then fill the steps at its corners.
        C2::Rectangle(p, pen, pen, ox + 3, oy + 5, ox + 10, oy + 8);
        C2::Rectangle(p, pen, pen, ox + 4, oy + 4, ox + 9, oy + 9);
        C2::Rectangle(p, pen, pen, ox + 5, oy + 3, ox + 8, oy + 10);
        static const int silverDot[][2] = {{4, 3}, {3, 4}, {8, 3}, {9, 4}, {4, 9}, {3, 8}, {8, 9}, {9, 8}};
        for (auto& s : silverDot)
            C2::Pixel(p, C2::Silver, ox + s[0], oy + s[1]);
    }
    WriteBoxCaption(p, c);
}

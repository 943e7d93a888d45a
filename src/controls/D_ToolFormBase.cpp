/*
 * Paints and moves a frameless window by itself, with a caption strip and close box drawn by hand.
 * A press hits the close box or starts a drag, mouse moves shift the window through MoveStep, and
 * the release ends the drag or closes. The mouse signals go out before the window acts on the
 * event itself. ArrangeMenuToolBoxes stacks the panel below the caption, after which MenuMoved
 * fits the window to the panel's height.
 */
#include "controls/D_ToolFormBase.h"

#include "controls/C2_Canvas.h"
#include "controls/QOR_WinCtrl.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

TToolFormBaseDlg::TToolFormBaseDlg(QWidget* host) : QDialog(host)
{
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    setWindowTitle(QStringLiteral("ScoreTool"));
    QFont f = font();
    f.setPixelSize(11);
    setFont(f);
    resize(120, 386);
    LeftPanel = new QWidget(this);
    LeftPanel->setGeometry(1, 1, 93, 72);
    FormCreate();
}

void TToolFormBaseDlg::FormCreate()
{
    LeftPanel->resize(93, LeftPanel->height());
    resize(LeftPanel->width() + 2, height());
    // The panel starts at y 20, below the caption; a window 386 high gives it 364 and leaves 2
    // pixels under it. ArrangeMenuToolBoxes then replaces this height by what the boxes need.
    LeftPanel->setGeometry(LeftPanel->x(), 20, LeftPanel->width(), height() - 22);
    FDragging = false;
    FCloseHit = false;
    ArrangeMenuToolBoxes(LeftPanel, 1);
    FCanMove = true;
    QPalette pal = palette();
    pal.setColor(QPalette::Window, C2::WindowColor);
    setPalette(pal); // the panel inherits it
    FCaptionColor = QColor(154, 84, 95);
    FCloseByEvent = true;
}

void TToolFormBaseDlg::MenuMoved()
{
    ArrangeMenuToolBoxes(LeftPanel, 1);
    // There are 20 pixels above the panel and 1 below: a panel 300 high gives a window of 321.
    resize(width(), LeftPanel->height() + 21);
}

void TToolFormBaseDlg::FormActivate()
{
    emit OnActivateHost(this);
}

void TToolFormBaseDlg::changeEvent(QEvent* e)
{
    QDialog::changeEvent(e);
    // Losing the activation raises the same event, hence the second test.
    if (e->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
}

void TToolFormBaseDlg::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    C2::PreparePainter(p);
    const int W = width(), H = height();
    C2::Rectangle(p, QColor(168, 163, 157), QColor(223, 221, 219), 0, 0, W, H);
    C2::RoundRect(p, FCaptionColor, FCaptionColor, 2, 2, W - 2, 19, 6, 6);
    C2::Polyline(p, Qt::white, {{W - 18, 5}, {W - 8, 5}, {W - 8, 15}, {W - 18, 15}, {W - 18, 5}});
    C2::Line(p, Qt::white, W - 16, 7, W - 9, 14);
    C2::Line(p, Qt::white, W - 10, 7, W - 17, 14);
    p.setPen(Qt::white);
    C2::TextOutTop(p, 5, 4, windowTitle());
}

bool TToolFormBaseDlg::InCloseBox(QPoint pt) const
{
    const int W = width();
    return pt.x() >= W - 17 && pt.x() <= W - 7 && pt.y() >= 4 && pt.y() < 16;
}

void TToolFormBaseDlg::mousePressEvent(QMouseEvent* e)
{
    const QPoint pt = e->position().toPoint();
    emit OnMouseDown(e->button(), pt);
    if (e->button() != Qt::LeftButton || FDragging)
        return;
    if (FCanMove) {
        FDragging = true;
        FCloseHit = false;
    }
    // A hit overrides the drag set up above: FDragging may be true, yet FCloseHit keeps the window
    // still.
    if (InCloseBox(pt))
        FCloseHit = true;
    if (FDragging && !FCloseHit) {
        FDownPoint = pt;
        FLastScreenPoint = mapToGlobal(pt);
        // Where windows may not place themselves (Wayland) the window system
        // moves the window for us.
        if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")) && windowHandle() &&
            windowHandle()->startSystemMove())
            FDragging = false;
    }
}

void TToolFormBaseDlg::MoveStep(QPoint clientPos)
{
    // A repeat of the same client position after a move maps to the stored point and is ignored;
    // otherwise it would shift the window again.
    if (mapToGlobal(clientPos) == FLastScreenPoint)
        return;
    // Gripped at x 10 and now at 14, the window goes 4 to the right.
    move(x() + clientPos.x() - FDownPoint.x(), y() + clientPos.y() - FDownPoint.y());
    FLastScreenPoint = mapToGlobal(clientPos);
}

void TToolFormBaseDlg::mouseMoveEvent(QMouseEvent* e)
{
    emit OnMouseMove(e->position().toPoint());
    if (FDragging && !FCloseHit)
        MoveStep(e->position().toPoint());
}

void TToolFormBaseDlg::mouseReleaseEvent(QMouseEvent* e)
{
    emit OnMouseUp(e->button(), e->position().toPoint());
    if (FDragging && !FCloseHit)
        MoveStep(e->position().toPoint());
    FDragging = false;
    emit OnDeleteFocus(this);
    // The press decided on closing; the place of the release is not tested.
    if (FCloseHit) {
        if (FCloseByEvent)
            emit OnCloseToolDlg(this);
        else
            done(QDialog::Accepted);
    }
}

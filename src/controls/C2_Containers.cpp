/*
 * Paints framed containers and a five-column list header with movable borders. The group box and
 * the panel share DrawFrame. In the header, mouse moves set HotColumn and DragBorder, a drag
 * shifts ColumnBorders, and a release without a drag changes the sorting. Painting reads the
 * stored CaptionX, so LayoutCaptions has to run after a change of borders, captions or font.
 */
#include "controls/C2_Containers.h"

#include <QFontMetrics>
#include <QMouseEvent>

// ------------------------------------------------------------------ group box and panel

TC2_QORGroupBox::TC2_QORGroupBox(QWidget* parent) : QGroupBox(parent) {}

void TC2_QORGroupBox::SetBorderColor(const QColor& c)
{
    FBorderColor = c;
    update();
}

void TC2_QORGroupBox::HideAllControls()
{
    // Iterates over a copy, since hiding a child can run handlers that alter the child list.
    const QObjectList kids = children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it)
        if (auto* w = qobject_cast<QWidget*>(*it); w && !w->isWindow())
            w->setVisible(false);
}

// The fill comes first so that it cannot cover the border. A top of 6 lowers the upper frame line
// to leave room for a title; the panel passes 0.
static void DrawFrame(QPainter& p, const QColor& border, const QColor& fill, int W, int H, int top)
{
    C2::Fill(p, fill, 1, 1, W - 2, H - 2);
    C2::RoundRect(p, border, QColor(), 0, top, W, H, 6, 6);
    C2::Line(p, border, 0, top + 3, 3, top);
    C2::Line(p, border, W - 4, top, W - 1, top + 3);
    C2::Line(p, border, W - 4, H, W - 1, H - 4);
    C2::Line(p, border, 0, H - 4, 3, H - 1);
}

void TC2_QORGroupBox::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    C2::PreparePainter(p);
    const QColor fill = palette().color(backgroundRole());
    DrawFrame(p, FBorderColor, fill, width(), height(), 6);
    if (!title().isEmpty()) {
        const QString s = title() + QLatin1Char(' ');
        QFontMetrics fm(font());
        // Blanks the frame line behind the title, which would otherwise run through the letters;
        // the added space widens the gap.
        C2::Fill(p, fill, 6, 0, 6 + fm.horizontalAdvance(s), fm.height());
        p.setPen(palette().color(QPalette::WindowText));
        C2::TextOutTop(p, 6, 0, s);
    }
}

void TC2_QORPanel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    C2::PreparePainter(p);
    DrawFrame(p, FBorderColor, palette().color(backgroundRole()), width(), height(), 0);
}

// ------------------------------------------------------------------ list box header

TC2_ListBoxHeader::TC2_ListBoxHeader(QWidget* parent) : QWidget(parent)
{
    resize(250, 16);
    // Without tracking, moves arrive only while a button is held, and neither the hot column nor
    // the border cursor would follow the pointer.
    setMouseTracking(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(255, 0, 0));
    setPalette(pal);
}

void TC2_ListBoxHeader::LayoutCaptions()
{
    QFontMetrics fm(font());
    CaptionX[0] = ColumnBorders[0] / 2 - fm.horizontalAdvance(Captions[0]) / 2;
    // Centres each caption between its borders: with borders 100 and 180 and a 40-pixel caption,
    // 100 + 40 - 20 = 120.
    for (int k = 1; k < 4; ++k)
        CaptionX[k] = ColumnBorders[k - 1] + (ColumnBorders[k] - ColumnBorders[k - 1]) / 2 -
                      fm.horizontalAdvance(Captions[k]) / 2;
    CaptionX[4] = ColumnBorders[3] + 20;
}

int TC2_ListBoxHeader::ColumnAt(int x) const
{
    // Needs ascending borders. A border's own pixel belongs to the column on its right: with the
    // first at 100, x 99 gives 1 and x 100 gives 2.
    for (int i = 0; i < 4; ++i)
        if (x < ColumnBorders[i])
            return i + 1;
    return 5;
}

void TC2_ListBoxHeader::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    C2::PreparePainter(p);
    const int W = width(), H = height();
    C2::Rectangle(p, Qt::white, Qt::white, 0, 0, W, H);
    C2::Rectangle(p, BandColor, BandColor, 0, 0, 2, 2);
    C2::Rectangle(p, BandColor, BandColor, W - 2, 0, W, 2);
    C2::Rectangle(p, BandColor, BandColor, 0, 7, W, 14);
    C2::Polyline(p, LineColor,
                 {{0, H - 1}, {W - 1, H - 1}, {W - 1, 3}, {W - 4, 0}, {3, 0}, {0, 3}, {0, H - 1}});
    C2::Line(p, LineColor, 0, 2, 3, -1);
    C2::Line(p, LineColor, W - 3, 0, W, 3);
    for (int b : ColumnBorders)
        C2::Line(p, LineColor, b, 0, b, H);
    const int col = (SortColumn >= 2 && SortColumn <= 5) ? SortColumn : 1;
    // Middle of the seven-line sort arrow, left of the caption: a caption at 120 gives 113, with
    // lines from 110 to 116.
    const int e = CaptionX[col - 1] - 7;
    static const int upEnds[7] = {10, 8, 6, 4, 6, 8, 10};
    static const int downEnds[7] = {6, 8, 10, 12, 10, 8, 6};
    for (int i = 0; i < 7; ++i) {
        if (SortDown)
            C2::Line(p, ArrowColor, e - 3 + i, 4, e - 3 + i, downEnds[i]);
        else
            C2::Line(p, ArrowColor, e - 3 + i, 12, e - 3 + i, upEnds[i]);
    }
    p.setPen(palette().color(QPalette::WindowText));
    for (int i = 0; i < 5; ++i)
        C2::TextOutTop(p, CaptionX[i], 1, Captions[i]);
    if (HotColumn >= 1 && HotColumn <= 5) {
        // Columns count from 1, borders from 0: column 3 lies between ColumnBorders[1] and
        // ColumnBorders[2].
        const int l = HotColumn == 1 ? 1 : ColumnBorders[HotColumn - 2] + 1;
        const int r = HotColumn == 5 ? W - 1 : ColumnBorders[HotColumn - 1];
        C2::Line(p, HotColor, l, 14, r, 14);
        C2::TextOutTop(p, CaptionX[HotColumn - 1], 1, Captions[HotColumn - 1]);
    }
}

void TC2_ListBoxHeader::mousePressEvent(QMouseEvent* e)
{
    HotColumn = ColumnAt(int(e->position().x()));
    update();
}

void TC2_ListBoxHeader::mouseMoveEvent(QMouseEvent* e)
{
    const int x = int(e->position().x());
    const int W = width(), H = height();
    const int col = ColumnAt(x);
    if (col != HotColumn) {
        HotColumn = col;
        update();
    }
    const bool held = e->buttons() & Qt::LeftButton;
    // The border is looked up only while the left button is up, so a drag keeps its border even
    // when the pointer outruns the narrow grab zone.
    if (!held) {
        DragBorder = -1;
        for (int i = 0; i < 4; ++i)
            if (PointInRect({ColumnBorders[i] - 2, 0, ColumnBorders[i] + 2, H}, x, int(e->position().y()))) {
                DragBorder = i + 2;
                break;
            }
    }
    if (DragBorder == -1) {
        unsetCursor();
        return;
    }
    setCursor(Qt::SizeHorCursor);
    if (!held)
        return;
    int* b = ColumnBorders;
    // Taken before any border moves. The borders to the right shift by the same amount and keep
    // their column widths: 100, 180, 260, 340 with the first dragged to 110 become 110, 190, 270,
    // 350, provided W exceeds 390. A step that breaks a minimum width is refused whole, not
    // clamped.
    const int delta = x - b[DragBorder - 2];
    bool moved = false;
    switch (DragBorder) {
    case 2:
        if (x >= 71 && b[3] + delta + 40 < W) {
            for (int i = 0; i < 4; ++i) b[i] += delta;
            moved = true;
        }
        break;
    case 3:
        if (x - b[0] >= 51 && b[3] + delta + 40 < W) {
            for (int i = 1; i < 4; ++i) b[i] += delta;
            moved = true;
        }
        break;
    case 4:
        if (x - b[1] >= 71 && b[3] + delta + 40 < W) {
            for (int i = 2; i < 4; ++i) b[i] += delta;
            moved = true;
        }
        break;
    case 5:
        if (x - b[2] >= 71 && x + 40 < W) {
            b[3] += delta;
            moved = true;
        }
        break;
    }
    if (moved) {
        LastDragX = x;
        // The captions must be centred anew before the repaint, which uses their stored positions.
        LayoutCaptions();
        update();
    }
}

void TC2_ListBoxHeader::mouseReleaseEvent(QMouseEvent* e)
{
    // Releasing a border must not sort. Otherwise the direction flips, even when another column is
    // chosen, and the signal follows with the new state set.
    if (DragBorder == -1) {
        SortColumn = HotColumn;
        SortDown = !SortDown;
    }
    emit OnMouseUp(e->button(), e->position().toPoint());
    DragBorder = -1;
    update();
}

void TC2_ListBoxHeader::leaveEvent(QEvent*)
{
    HotColumn = -1;
    update();
}

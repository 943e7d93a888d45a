/*
 * Paints a strip of tabs by hand and tracks the active tab and the one under the pointer. Tabs are
 * numbered from 1, while the caption list counts from 0. Painting first settles FirstShift and the
 * tab sizes, and TabAt uses the same fields to turn a mouse position into a tab number, so both
 * work on one geometry. Top and bottom strips get shaped edges, side strips are plain bars. A
 * press on another tab changes the active number and then emits OnTabChanged.
 */
#include "controls/C2_TabControl.h"

#include "controls/C2_Canvas.h"
#include "controls/qor_scl_2.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

TC2_QORTabControl::TC2_QORTabControl(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("QORTabControl"));
    setMouseTracking(true);
    resize(289, 193);
}

void TC2_QORTabControl::SetActivTab(int n)
{
    // Numbers outside 1 to the tab count are ignored. OnTabChanged is not sent from here; it comes
    // from a mouse press.
    if (n > 0 && n <= FTabCount)
        FActivTab = n;
    update();
}

void TC2_QORTabControl::SetTabs(const QStringList& l)
{
    FTabs = l;
    FTabCount = int(FTabs.size());
    update();
}

void TC2_QORTabControl::ClearTabs()
{
    FTabs.clear();
    FTabCount = 0;
    // Back to 1, so that the first tab added next is the active one.
    FActivTab = 1;
    update();
}

void TC2_QORTabControl::AddTab(const QString& caption)
{
    FTabs.append(caption);
    FTabCount = int(FTabs.size());
    update();
}

void TC2_QORTabControl::SetBitmap(const QPixmap& pm)
{
    FBitmap = pm;
    // This replaces a colour set earlier, so call SetTransparentColor after SetBitmap to override
    // it.
    FTransparentColor = BottomLeftColor(pm);
    update();
    emit OnChange(this);
}

void TC2_QORTabControl::SetTransparentColor(const QColor& c)
{
    FTransparentColor = c;
    update();
}

// A size of -1 along the strip asks for an even share: width 289 with 4 tabs gives 72. The result
// replaces the -1, so later passes can shrink it but not widen it. The zero count is handled first
// because it would be the divisor.
void TC2_QORTabControl::NormalizeSizes()
{
    FTabCount = int(FTabs.size());
    const int W = width(), H = height();
    if (TabPosition == tpTop || TabPosition == tpBottom) {
        if (FTabCount == 0)
            TabWidth = 0;
        else if (TabWidth == -1 || TabWidth > W / FTabCount)
            TabWidth = W / FTabCount;
        if (TabHeight == -1 || TabHeight > H)
            TabHeight = H;
    } else {
        if (FTabCount == 0)
            TabHeight = 0;
        else if (TabHeight == -1 || TabHeight > H / FTabCount)
            TabHeight = H / FTabCount;
        if (TabWidth == -1 || TabWidth > W)
            TabWidth = W;
    }
}

// Gives a number from 1, or -1 for no tab. With FirstShift 10 and TabWidth 72, x = 100 gives 90 /
// 72 + 1 = 2. Past the last tab the number exceeds the tab count, so callers must compare it.
int TC2_QORTabControl::TabAt(int x, int y) const
{
    if (TabPosition == tpLeft || TabPosition == tpRight) {
        if (y < 1 || TabHeight <= 0)
            return -1;
        return y / TabHeight + 1;
    }
    const int dx = x - FirstShift;
    if (y >= TabHeight || dx < 1 || TabWidth <= 0)
        return -1;
    return dx / TabWidth + 1;
}

// Five bands, each 7 lighter than the one below and capped at 255. From 3 to 24, f is 21 / 5 = 4:
// rows 3 to 6 get +28, rows 20 to 23 the plain colour, and the middle band takes the spare row.
QColor TC2_QORTabControl::GradientAt(const QColor& base, int top, int bottom, int y)
{
    const int D = bottom - top, f = D / 5;
    int band; // 0 = lowest band, in TabColor
    if (y >= bottom - f)
        band = 0;
    else if (y >= bottom - 2 * f)
        band = 1;
    else if (y >= top + 2 * f)
        band = 2;
    else if (y >= top + f)
        band = 3;
    else
        band = 4;
    auto c = [&](int v) { return std::min(v + 7 * band, 255); };
    return QColor(c(base.red()), c(base.green()), c(base.blue()));
}

void TC2_QORTabControl::paintEvent(QPaintEvent*)
{
    // Set before the early return, as TabAt reads it for mouse positions too.
    FirstShift = 10;
    NormalizeSizes();
    QPainter p(this);
    C2::PreparePainter(p);
    const int W = width(), H = height();
    C2::Fill(p, BackgroundColor, 0, 0, W, H);
    if (FTabCount == 0)
        return;
    const int TW = TabWidth, TH = TabHeight;
    auto hovered = [&](int i) { return FMouseInside && i == FHotTab; };
    // brush and pen of tab i
    auto colours = [&](int i, QColor& brush, QColor& pen) {
        // Hover outranks active, so the active tab also changes colour under the pointer.
        if (hovered(i)) { brush = OverColor; pen = OverBorderColor; }
        else if (i == FActivTab) { brush = ActivTabColor; pen = ActivTabBorderColor; }
        else { brush = TabColor; pen = TabBorderColor; }
    };
    QFont regular = font(), bold = font();
    bold.setBold(true);
    const int h = QFontMetrics(regular).height();
    for (int i = 1; i <= FTabCount; ++i) {
        const int b = i - 1;
        QColor brush, pen;
        colours(i, brush, pen);
        if (TabPosition == tpLeft || TabPosition == tpRight) {
            C2::Fill(p, brush, 0, b * TH, TW, i * TH - 1);
            continue;
        }
        // With TW 72, tab 2 runs from 10 + 72 = 82 to R = 154.
        const int x = FirstShift + b * TW, R = x + TW;
        const bool top = TabPosition == tpTop;
        const bool last = i == FTabCount;
        const int captionY = TH / 2 - h / 2;
        // The active tab is drawn without a base line, which leaves it open towards the page; its
        // neighbours draw the small joints beside it.
        if (i == FActivTab) {
            if (top) {
                C2::Fill(p, brush, x + 1, 1, R - 1, TH);
                C2::Polyline(p, pen, {{x, i == 1 ? TH - 1 : TH - 2}, {x, 2}, {x + 2, 0}, {R - 3, 0}, {R - 1, 2},
                                      {R - 1, last ? TH : TH - 2}});
                C2::Line(p, pen, x, 3, x + 3, 0);
                C2::Line(p, pen, R - 4, 0, R - 1, 3);
            } else {
                C2::Fill(p, brush, x + 1, 0, R - 1, TH);
                C2::Polyline(p, pen, {{x, i == 1 ? 0 : 1}, {x, TH - 3}, {x + 2, TH}, {R - 3, TH}, {R - 1, TH - 2},
                                      {R - 1, last ? -1 : 1}});
                C2::Line(p, pen, x, TH - 2, x + 3, TH);
                C2::Line(p, pen, R - 4, TH, R - 1, TH - 3);
            }
            p.setFont(bold);
            p.setPen(Qt::black);
            C2::TextOutTop(p, x + 10, captionY, FTabs[b]);
            continue;
        }
        const bool leftActive = b == FActivTab;        // tab i-1 is active
        const bool nextActive = i + 1 == FActivTab;
        QColor aBrush, aPen;
        // Tabs are painted from left to right, so the one after the active tab paints over the
        // shared corner and redraws it in the active tab's colours. Its base line then starts 2
        // pixels later, clear of that corner.
        const int s = leftActive ? 2 : 0;
        if (top) {
            // GradientAt starts from TabColor, so a hovered tab is filled flat to show OverColor.
            if (Tab3D && !hovered(i)) {
                for (int y = 3; y < TH; ++y)
                    C2::Fill(p, GradientAt(TabColor, 3, TH, y), x, y, R, y + 1);
            } else {
                C2::Fill(p, brush, x, 3, R, TH);
            }
            if (leftActive) {
                colours(i - 1, aBrush, aPen);
                C2::Fill(p, aBrush, x - 1, TH - 2, x + 1, TH);
                C2::Line(p, aPen, x - 1, TH - 3, x + 2, TH);
                C2::Line(p, aPen, x - 1, TH - 2, x + 1, TH);
            }
            if (i == 1)
                C2::Line(p, pen, x, TH - 1, x, 2);
            else if (!leftActive)
                C2::Line(p, pen, x, TH - 2, x, 2);
            C2::Polyline(p, pen, {{x, 2}, {R - 2, 2}, {R, 4}});
            if (!nextActive)
                C2::Line(p, pen, R, 4, R, last ? TH : TH - 2);
            p.setFont(regular);
            p.setPen(Qt::black);
            C2::TextOutTop(p, x + 10, captionY, FTabs[b]);
            // The active tab comes next: its corner is prepared here, and the base line stops at R
            // - 2 to leave room for it.
            if (nextActive) {
                colours(i + 1, aBrush, aPen);
                C2::Fill(p, aBrush, R - 1, TH - 2, R + 1, TH);
                C2::Line(p, aPen, R - 2, TH - 1, R, TH - 3);
                C2::Line(p, aPen, R - 1, TH - 1, R, TH - 2);
                C2::Line(p, TabBorderColor, x + s, TH - 1, R - 2, TH - 1);
            } else {
                C2::Line(p, TabBorderColor, x + s, TH - 1, R, TH - 1);
            }
        } else {
            // The mirror image of the top strip: the base line lies at row 0 and the bevel at the
            // lower end.
            if (Tab3D && !hovered(i)) {
                for (int y = 0; y < TH - 2; ++y)
                    C2::Fill(p, GradientAt(TabColor, 0, TH - 2, y), x, y, R, y + 1);
            } else {
                C2::Fill(p, brush, x, 0, R, TH - 2);
            }
            if (leftActive) {
                colours(i - 1, aBrush, aPen);
                C2::Fill(p, aBrush, x - 1, 0, x + 1, 2);
                C2::Line(p, aPen, x - 1, 1, x + 2, 0);
                C2::Line(p, aPen, x, 0, x - 1, 2);
            }
            if (!leftActive)
                C2::Line(p, pen, x, 0, x, TH - 2);
            C2::Polyline(p, pen, {{x, TH - 2}, {R - 2, TH - 2}, {R, TH - 4}});
            if (!nextActive)
                C2::Line(p, pen, R, TH - 4, R, last ? -1 : TH - 2);
            p.setFont(regular);
            p.setPen(Qt::black);
            C2::TextOutTop(p, x + 10, captionY, FTabs[b]);
            if (nextActive) {
                colours(i + 1, aBrush, aPen);
                C2::Fill(p, aBrush, R - 1, 0, R + 1, 2);
                C2::Line(p, aPen, R - 1, 0, R, 1);
                C2::Line(p, aPen, R - 2, 0, R, 2);
                C2::Line(p, TabBorderColor, x + s, 0, R - 2, 0);
            } else {
                C2::Line(p, TabBorderColor, x + s, 0, R, 0);
            }
        }
    }
}

void TC2_QORTabControl::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton && e->button() != Qt::RightButton)
        return;
    // Tabs or widget size may have changed since the last paint, and TabAt divides by these sizes.
    NormalizeSizes();
    const QPoint pt = e->position().toPoint();
    const int n = TabAt(pt.x(), pt.y());
    // Pressing the active tab does nothing. Otherwise the number is stored before the signal, so
    // handlers already see the new tab.
    if (n >= 1 && n <= FTabCount && n <= 255 && n != FActivTab) {
        FActivTab = n;
        emit OnTabChanged(this);
        update();
    }
}

void TC2_QORTabControl::mouseMoveEvent(QMouseEvent* e)
{
    const QPoint pt = e->position().toPoint();
    // Qt also reports moves outside the widget while a button is held; those leave the hot tab as
    // it was.
    if (!rect().contains(pt))
        return;
    const int n = TabAt(pt.x(), pt.y());
    if (n != FHotTab) {
        FHotTab = n;
        update();
    }
}

void TC2_QORTabControl::mouseDoubleClickEvent(QMouseEvent* e)
{
    // Qt sends this event in place of the second press, so it is treated as a press first;
    // OnDblClick follows any tab change.
    mousePressEvent(e);
    emit OnDblClick(this);
}

void TC2_QORTabControl::enterEvent(QEnterEvent*)
{
    FMouseInside = true;
    update();
}

void TC2_QORTabControl::leaveEvent(QEvent*)
{
    FMouseInside = false;
    // 0 is no tab number, so the next move onto a tab counts as a change and repaints.
    FHotTab = 0;
    update();
}

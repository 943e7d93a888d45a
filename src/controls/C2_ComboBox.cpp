/*
 * Draws the drop-down and runs its choice through a popup menu. A left press fills FMenu from
 * FItems and opens it; a triggered entry passes through MenuClick to ChooseMenuEntry, which stores
 * the index and then emits OnChange. Painting copies the chosen entry into FCaption, so the shown
 * text follows FItemIndex at the next repaint. The hiding menu resets the pressed and hover state.
 */
#include "controls/C2_ComboBox.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>

TC2_ComboBox::TC2_ComboBox(QWidget* parent) : TC2_BasicControl(parent)
{
    FMenu = new QMenu(this);
    // The release that ends the press usually goes to the open menu.
    connect(FMenu, &QMenu::aboutToHide, this, [this] {
        FPressed = false;
        FMouseOver = false;
        update();
    });
}

TC2_ComboBox::~TC2_ComboBox() = default;

void TC2_ComboBox::SetItems(const QStringList& list)
{
    FItems = list;
}

// Takes any index unchecked, since painting tests the range, and emits no OnChange.
void TC2_ComboBox::SetItemIndex(int n)
{
    FItemIndex = n;
    update();
}

void TC2_ComboBox::SetFlatButton(bool b)
{
    if (b != FFlatButton) {
        FFlatButton = b;
        update();
    }
}

void TC2_ComboBox::SetParentColor(bool b)
{
    if (b != FParentColor) {
        FParentColor = b;
        update();
    }
}

int TC2_ComboBox::ArrowColumnX() const
{
    return ArrowColumnLeft(width(), FAlignment);
}

void TC2_ComboBox::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    C2::PreparePainter(p);
    const int W = width(), H = height();
    const QColor parent = C2::ParentColor(this);
    QColor brush, fontColor, pen;
    if (isEnabled()) {
        brush = FParentColor ? parent : QColor(Qt::white);
        fontColor = FTextColor;
        pen = FMouseOver ? FHoverColor : FFrameColor;
    } else {
        brush = parent;
        fontColor = pen = FDisabledColor;
    }
    C2::Rectangle(p, pen, brush, 0, 0, W, H);
    const int x0 = ArrowColumnX();
    if (FFlatButton) {
        ClearArrowColumn(p, parent, x0, H, FAlignment);
    } else {
        DrawSkinButton(p, x0, 1, 17, H - 2, QString(), FMouseOver, false, false, isEnabled());
    }
    const QColor arrow = FMouseOver ? FHoverColor : isEnabled() ? QColor(Qt::black) : FDisabledColor;
    const int cy = H / 2;
    C2::Line(p, arrow, x0 + 5, cy - 1, x0 + 12, cy - 1);
    C2::Line(p, arrow, x0 + 6, cy, x0 + 11, cy);
    C2::Line(p, arrow, x0 + 7, cy + 1, x0 + 10, cy + 1);
    C2::Pixel(p, arrow, x0 + 8, cy + 2);
    // An index outside the list, such as -1, leaves the last FCaption showing.
    if (FItemIndex >= 0 && FItemIndex < FItems.size())
        FCaption = FItems[FItemIndex]; // shown text follows the choice
    // At width 100 the text gets 78 pixels: from 20 it ends by 98, from 4 by 82.
    const QString shown = CutTextToWidth(font(), FCaption, W - 22);
    WriteCaption(p, FAlignment == taRightJustify ? 4 : 20, H / 2 + 5, shown, fontColor);
}

void TC2_ComboBox::mousePressEvent(QMouseEvent* e)
{
    TC2_BasicControl::mousePressEvent(e);
    if (e->button() != Qt::LeftButton || !isEnabled())
        return;
    FMouseOver = false;
    update();
    if (!FItems.isEmpty()) {
        // Rebuilt at each press, because ItemsRef lets callers change the list without a setter.
        // Adding in list order makes an action's position its item index.
        FMenu->clear();
        for (int i = 0; i < FItems.size(); ++i) {
            QAction* a = FMenu->addAction(FItems[i]);
            a->setCheckable(true);
            a->setChecked(i == FItemIndex);
            connect(a, &QAction::triggered, this, &TC2_ComboBox::MenuClick);
        }
    }
    FMenu->popup(mapToGlobal(QPoint(0, height())));
}

void TC2_ComboBox::MenuClick()
{
    auto* a = qobject_cast<QAction*>(sender());
    // Without a sending action indexOf gives -1, which ChooseMenuEntry rejects.
    ChooseMenuEntry(int(FMenu->actions().indexOf(a)));
}

void TC2_ComboBox::ChooseMenuEntry(int position)
{
    // The menu may be unfilled or older than the list, so the position must exist in both.
    if (position < 0 || position >= FItems.size() || position >= FMenu->actions().size())
        return;
    FMenu->hide();
    // Stored before the signal, so that a listener reads the new ItemIndex.
    SetItemIndex(position);
    emit OnChange();
}

void TC2_ComboBox::MouseUp(QMouseEvent*)
{
    if (FPressed) {
        FPressed = false;
        FMouseOver = false;
        update();
    }
    emit OnChange();
}

void TC2_ComboBox::keyReleaseEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Space && !e->isAutoRepeat()) {
        update();
        return;
    }
    TC2_BasicControl::keyReleaseEvent(e);
}

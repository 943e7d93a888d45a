/*
 * Turns a drum map into a list of rows, and clicks, drags and keys on those rows into previews,
 * marks and note moves in the grid. Refill writes each row as key and name in one string; the
 * delegate passes painting back to the list, which splits that string again. The event overrides
 * forward to the DrumRoll handlers, while the end of a drag arrives through the base list's
 * OnMouseUp signal. Keys and members are read from the grid at the moment of use, so Refill must
 * follow a change of the drum map or the texts no longer match.
 */
#include "sequencer/TDrumList.h"

#include "devices/TInstrLib.h"
#include "drawing/QorTypes.h"
#include "sequencer/TDrumGrid.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>

namespace {

constexpr int AuditionVelocity = 100;

QColor FromColourWord(TColor c) { return QColor(ColorRed(c), ColorGreen(c), ColorBlue(c)); }

// Row colours by the member's colour group (its flag byte).
constexpr TColor GroupMid = 0xABB4B8;
constexpr TColor GroupMid2 = 0x6F7273;
constexpr TColor GroupDark = 0x3A3C3D;
constexpr TColor StandardRow = 0xD8DEE0;
constexpr TColor SelectedRow = 0x7A76B5;
constexpr TColor RowLine = 0x949DA0;

} // namespace

TDrumList::TDrumList(QWidget *parent) : TQORListBox(parent)
{
    setObjectName(QStringLiteral("DrumRoll"));
    // The delegate's constructor makes the list its parent, so Qt deletes it with the list;
    // setItemDelegate itself takes no ownership.
    setItemDelegate(new TDrumListDelegate(this));
    setUniformItemSizes(true);
    // Scrolling by item makes the scroll bar's value a row number, which TopRow and ScrollToRow
    // depend on.
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    connect(this, &TQORScrollListBox::OnMouseUp, this, [this](Qt::MouseButton button, QPoint) {
        if (button == Qt::LeftButton)
            DrumRollMouseUp();
    });
}

// ---- rows

void TDrumList::Refill()
{
    clear();
    FCopyDrag = false;
    FKnownTop = 0;
    const TInstrFamily *map = FGrid ? FGrid->GetDrumMap() : nullptr;
    if (!map)
        return;
    for (int i = 0; i < map->Count(); ++i) {
        const TFamilyMember *member = map->GetItem(i);
        const QString name = member ? QString::fromStdString(member->GetName()) : QString();
        // The text is split at its first semicolon when painted, so a name may itself contain one.
        addItem(QString::number(FGrid->KeyOfRow(i)) + QLatin1Char(';') + name);
        item(count() - 1)->setToolTip(QString::number(FGrid->KeyOfRow(i)) + QLatin1Char(' ') + name);
    }
    ScrollToRow(0);
}

bool TDrumList::IsMember(int row) const
{
    // Both counts are checked because the grid's map can differ in length from the rows filled
    // last.
    const TInstrFamily *map = FGrid ? FGrid->GetDrumMap() : nullptr;
    return map && row >= 0 && row < map->Count() && row < count();
}

bool TDrumList::IsDrumSet() const
{
    const TInstrFamily *map = FGrid ? FGrid->GetDrumMap() : nullptr;
    return map && map->FamType == fkDrumSet;
}

int TDrumList::KeyOfItem(int row) const { return IsMember(row) ? FGrid->KeyOfRow(row) : -1; }

int TDrumList::CurrentDrumKey() const
{
    const QList<QListWidgetItem *> selected = selectedItems();
    return selected.isEmpty() ? -1 : KeyOfItem(row(selected.first()));
}

int TDrumList::TopRow() const { return verticalScrollBar()->value(); }

void TDrumList::ScrollToRow(int row)
{
    // Right after a refill the rows are laid out later; the scroll range
    // must stand now.
    doItemsLayout();
    // Brings the scroll bar's range up to date; with the old range setValue would cut the row off
    // at the old maximum.
    updateGeometries();
    verticalScrollBar()->setValue(std::max(row, 0));
    // Reads the row back instead of storing the argument, since the scroll bar limits it near the
    // end of the list.
    FKnownTop = TopRow();
}

TDrumList::TRowLook TDrumList::RowLook(int row, bool selected) const
{
    // Selection wins over the group colour. Groups count only in a drum set; other families and
    // unknown flag values get the standard look.
    if (selected)
        return {FromColourWord(SelectedRow), Qt::white};
    int group = 0;
    if (IsDrumSet() && IsMember(row))
        if (const TInstrument *member = FGrid->GetDrumMap()->Instrument(row))
            group = member->Flag;
    switch (group) {
    case 1: return {FromColourWord(GroupMid), Qt::black};
    case 2: return {FromColourWord(GroupMid2), Qt::white};
    case 3: return {FromColourWord(GroupDark), Qt::white};
    default: return {FromColourWord(StandardRow), Qt::black};
    }
}

// ---- handlers

void TDrumList::DrumRollDrawItem(QPainter &painter, int row, const QRect &rect, bool selected) const
{
    const TRowLook look = RowLook(row, selected);
    painter.fillRect(rect, look.Background);
    painter.setPen(FromColourWord(RowLine));
    painter.drawLine(rect.left(), rect.bottom(), rect.right(), rect.bottom());
    const QListWidgetItem *entry = item(row);
    if (!entry)
        return;
    const QString text = entry->text();
    const qsizetype split = text.indexOf(QLatin1Char(';'));
    const int baseline = rect.bottom() - BaselineAbove;
    painter.setPen(look.Text);
    const QString key = split < 0 ? text : text.left(split);
    painter.drawText(QPoint(rect.left() + KeyTextLeft, baseline), key);
    if (split < 0)
        return;
    // A key of two or three digits is wider than the name's usual indent:
    // the name then starts after it instead of running into it, and a name
    // wider than the row ends with an ellipsis, whole in the row's tip.
    const QFontMetrics metrics = painter.fontMetrics();
    // A key 20 pixels wide puts the name at 2 + 20 + 4 = 26; one 10 pixels wide leaves it at the
    // usual 18.
    const int nameLeft = std::max(NameTextLeft, KeyTextLeft + metrics.horizontalAdvance(key) + NameGap);
    const QString name = metrics.elidedText(text.mid(split + 1), Qt::ElideRight, rect.width() - nameLeft);
    painter.drawText(QPoint(rect.left() + nameLeft, baseline), name);
}

void TDrumList::DrumRollClick(int row, Qt::KeyboardModifiers modifiers)
{
    if (!FGrid)
        return;
    // ScrollToRow keeps FKnownTop current, so a difference here means the list scrolled by another
    // way and the listeners have not been told yet.
    if (TopRow() != FKnownTop) {
        FKnownTop = TopRow();
        emit TopRowChanged(FKnownTop);
    }
    if (IsMember(row)) {
        const int key = KeyOfItem(row);
        // A timed note: the engine ends it, so no sound is left hanging.
        FGrid->PreviewDrumKey(key, AuditionVelocity);
        emit DrumKeyChosen(key);
        // With Ctrl the earlier marks stay, so double clicks can gather the notes of several rows.
        if (!modifiers.testFlag(Qt::ControlModifier))
            FGrid->ClearMarks();
    }
    // Reported even when the row is no member, with whatever marks the grid holds then.
    if (FGrid->GetHost())
        FGrid->GetHost()->GridSelectionChanged(FGrid->Marks());
}

void TDrumList::DrumRollDblClick(int row)
{
    // MarkKey toggles, so a second call for the same row takes the marks off again.
    if (FGrid && IsMember(row))
        FGrid->MarkKey(KeyOfItem(row));
}

void TDrumList::DrumRollMouseDown()
{
    if (FGrid && FGrid->GetHost())
        FGrid->GetHost()->QORFarbverlaufClick();
}

void TDrumList::DrumRollMouseUp()
{
    const bool copy = FCopyDrag;
    // Cleared before the early return, so a release that moves nothing cannot turn the next drag
    // into a copy.
    FCopyDrag = false;
    if (!FGrid || !Moved() || !IsMember(GetFromItem()) || !IsMember(GetToItem()))
        return;
    FGrid->MoveKeyNotes(GetFromItem(), GetToItem(), copy);
    DrumRollDblClick(currentRow());
}

void TDrumList::DrumRollKeyDown(int key)
{
    // Ctrl counts only while the mouse button is down, and key repeat does not switch the copy
    // state on again.
    if (key == Qt::Key_Control && GetIsMouseDown() && !FCopyDrag) {
        FCopyDrag = true;
        SetCopy(true);
    }
}

void TDrumList::DrumRollKeyUp(int key)
{
    if (key == Qt::Key_Control && FCopyDrag) {
        FCopyDrag = false;
        SetCopy(false);
    }
}

// ---- Qt events

void TDrumList::mousePressEvent(QMouseEvent *event)
{
    // The base class handles the press first, so its selection is up to date when the handlers
    // run.
    TQORListBox::mousePressEvent(event);
    DrumRollMouseDown();
    if (event->button() != Qt::LeftButton)
        return;
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid())
        DrumRollClick(index.row(), event->modifiers());
}

void TDrumList::mouseDoubleClickEvent(QMouseEvent *event)
{
    TQORListBox::mouseDoubleClickEvent(event);
    const QModelIndex index = indexAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && index.isValid())
        DrumRollDblClick(index.row());
}

void TDrumList::keyPressEvent(QKeyEvent *event)
{
    DrumRollKeyDown(event->key());
    TQORListBox::keyPressEvent(event);
}

void TDrumList::keyReleaseEvent(QKeyEvent *event)
{
    DrumRollKeyUp(event->key());
    TQORListBox::keyReleaseEvent(event);
}

void TDrumList::wheelEvent(QWheelEvent *event)
{
    // The window scrolls the list together with the grid.
    event->ignore();
}

// ---- delegate

void TDrumListDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // DrumRollDrawItem changes the pen and this method the font; restoring keeps both from
    // reaching the next row.
    painter->save();
    painter->setFont(option.font);
    FList->DrumRollDrawItem(*painter, index.row(), option.rect, option.state.testFlag(QStyle::State_Selected));
    painter->restore();
}

QSize TDrumListDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    // The list is set to uniform sizes, so each row must have this same height.
    return QSize(option.rect.width(), TDrumList::ItemHeight);
}

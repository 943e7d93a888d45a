/*
 * Draws and drives foldable tool boxes, a list whose rows can be dragged, a gradient bar and a
 * font list. A tool box folds or moves by the mouse and emits OnItemMoved on release;
 * ArrangeMenuToolBoxes stacks the boxes of a panel by their top edges. The drag list follows the
 * mouse, records source and target rows and emits signals, but the order changes in MoveItems,
 * which has to be called for it. The font list fills itself on construction and draws its own
 * rows.
 */
#include "controls/QOR_WinCtrl.h"

#include "controls/C2_Canvas.h"

#include "base/ui/ProgramCursors.h"

#include <QFontDatabase>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <cmath>

// ------------------------------------------------------------------ TQORMenuToolBox

TQORMenuToolBox::TQORMenuToolBox(QWidget* parent) : QWidget(parent)
{
    resize(100, 100);
    TakeOpenSize();
}

void TQORMenuToolBox::SetPanelType(TPanelType t)
{
    FPanelType = t;
    update();
}

// Remembers the extent that folding changes: width for the left types, height for the others. Call
// it once type and size are set and while the box is open. SetPanelType does not call it, so after
// a change from a top to a left type OpendSize still holds a height; a call on a closed box would
// record the closed size.
void TQORMenuToolBox::TakeOpenSize()
{
    OpendSize = (FPanelType == ptLeftMoveLine || FPanelType == ptLeftMoveHeader) ? width() : height();
}

void TQORMenuToolBox::OpenTool()
{
    if (FPanelType == ptLeftMoveLine || FPanelType == ptLeftMoveHeader)
        resize(OpendSize, height());
    else
        resize(width(), OpendSize);
    FIsToolOpen = true;
    repaint();
}

// Does not measure the box first: a size given since the last TakeOpenSize is lost, and OpenTool
// returns to the remembered one.
void TQORMenuToolBox::CloseTool()
{
    if (FPanelType == ptLeftMoveLine || FPanelType == ptLeftMoveHeader)
        resize(ClosedSize, height());
    else
        resize(width(), ClosedSize);
    FIsToolOpen = false;
    repaint();
}

// Draws a triangle out of seven parallel lines, 2 pixels long at the outside and 8 in the middle.
// Each start is 8 minus the length, so the closed mark has its flat side at 0 and the open one at
// 8, pointing the other way. With vertical set, the lines are columns running left from x, so x is
// the right edge.
void DrawToggleMark(QPainter& p, const QColor& c, int x, int y, bool vertical, bool open)
{
    static const int lengths[7] = {2, 4, 6, 8, 6, 4, 2};
    static const int starts[7] = {6, 4, 2, 0, 2, 4, 6};
    for (int i = 0; i < 7; ++i) {
        if (vertical) {
            const int col = x - i;
            if (open)
                C2::Line(p, c, col, y + starts[i], col, y + 8);
            else
                C2::Line(p, c, col, y, col, y + lengths[i]);
        } else {
            const int row = y + i;
            if (open)
                C2::Line(p, c, x + starts[i], row, x + 8, row);
            else
                C2::Line(p, c, x, row, x + lengths[i], row);
        }
    }
}

namespace {

constexpr int HeaderCaptionStart = 7;
constexpr int HeaderToggleRoom = 12;
constexpr int HeaderCaptionPixels = 11;
constexpr int SmallestHeaderCaptionPixels = 8;

} // namespace

void TQORMenuToolBox::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    C2::PreparePainter(p);
    const int W = width(), H = height();
    const QColor bg = palette().color(backgroundRole());
    C2::RoundRect(p, BorderColor, bg, 0, 0, W, H, 6, 6);
    C2::Line(p, BorderColor, 0, 3, 3, 0);
    C2::Line(p, BorderColor, W - 4, 0, W - 1, 3);
    C2::Line(p, BorderColor, W - 4, H, W - 1, H - 4);
    C2::Line(p, BorderColor, 0, H - 4, 3, H - 1);
    const QFont f = CaptionFont();
    switch (FPanelType) {
    case ptTopMoveLine:
        C2::Polyline(p, BorderColor, {{5, 5}, {W - 5, 5}, {W - 5, 3}});
        C2::Polyline(p, BorderColor, {{4, 8}, {W - 4, 8}, {W - 4, 6}});
        C2::Polyline(p, Qt::white, {{4, 5}, {4, 3}, {W - 5, 3}});
        C2::Polyline(p, Qt::white, {{3, 8}, {3, 6}, {W - 3, 6}});
        break;
    case ptLeftMoveLine:
        C2::Polyline(p, BorderColor, {{5, 4}, {5, H - 5}, {3, H - 5}});
        C2::Polyline(p, BorderColor, {{8, 3}, {8, H - 4}, {6, H - 4}});
        C2::Polyline(p, Qt::white, {{4, 4}, {3, 4}, {3, H - 4}});
        C2::Polyline(p, Qt::white, {{7, 3}, {6, 3}, {6, H - 3}});
        break;
    case ptTopMoveHeader:
        C2::Rectangle(p, HeaderColor, HeaderColor, 3, 5, W - 3, 16);
        C2::Line(p, HeaderColor, 4, 4, W - 4, 4);
        C2::Line(p, HeaderColor, 5, 3, W - 5, 3);
        p.setFont(f);
        p.setPen(Qt::white);
        C2::TextOutTop(p, 7, 3, Caption);
        DrawToggleMark(p, Qt::white, W - 8, 6, true, FIsToolOpen);
        break;
    case ptLeftMoveHeader:
        C2::Rectangle(p, HeaderColor, HeaderColor, 5, 3, 16, H - 3);
        C2::Line(p, HeaderColor, 4, 4, 4, H - 4);
        C2::Line(p, HeaderColor, 3, 5, 3, H - 5);
        // The caption runs upwards from the bottom by moving and turning the painter; restore must
        // come before the toggle mark, which is placed in plain widget coordinates.
        p.save();
        p.setFont(f);
        p.setPen(Qt::white);
        p.translate(3, H - 6);
        p.rotate(-90);
        C2::TextOutTop(p, 0, 0, Caption);
        p.restore();
        DrawToggleMark(p, Qt::white, 6, 8, false, FIsToolOpen);
        break;
    }
}

// The length left for the caption between its start and the toggle mark: a header 100 long leaves
// 81. Types without a header give 0, which CaptionFont takes as nothing to fit.
int TQORMenuToolBox::CaptionRoom() const
{
    if (FPanelType == ptTopMoveHeader)
        return width() - HeaderCaptionStart - HeaderToggleRoom;
    if (FPanelType == ptLeftMoveHeader)
        return height() - HeaderCaptionStart - HeaderToggleRoom;
    return 0;
}

// Arial of 11 pixels, smaller (down to 8) where the caption would run into
// the toggle mark.
QFont TQORMenuToolBox::CaptionFont() const
{
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(HeaderCaptionPixels);
    const int room = CaptionRoom();
    // A room of zero or less keeps 11 pixels. At 8 the loop stops even if the caption is still too
    // long.
    while (room > 0 && f.pixelSize() > SmallestHeaderCaptionPixels &&
           QFontMetrics(f).horizontalAdvance(Caption) > room)
        f.setPixelSize(f.pixelSize() - 1);
    return f;
}

bool TQORMenuToolBox::InToggleArea(QPoint pt) const
{
    // The area is a little larger than the mark: with W 100, x from 84 to 94 counts while the mark
    // fills 86 to 92. The line types have no toggle, so a press on them starts a drag.
    const int W = width();
    if (FPanelType == ptTopMoveHeader)
        return pt.x() >= W - 16 && pt.x() <= W - 6 && pt.y() >= 4 && pt.y() < 16;
    if (FPanelType == ptLeftMoveHeader)
        return pt.x() >= 4 && pt.x() <= 16 && pt.y() >= 6 && pt.y() < 16;
    return false;
}

void TQORMenuToolBox::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton || FPressed)
        return;
    FPressed = true;
    FToggleHit = false;
    const QPoint pt = e->position().toPoint();
    if (InToggleArea(pt))
        FToggleHit = true;
    else
        FGripPoint = pt;
}

void TQORMenuToolBox::mouseMoveEvent(QMouseEvent* e)
{
    if (FPressed && !FToggleHit)
        DragTo(e->position().toPoint());
}

void TQORMenuToolBox::mouseReleaseEvent(QMouseEvent* e)
{
    if (!FPressed)
        return;
    FPressed = false;
    // Where the press began decides between folding and moving. Both end in the same signal,
    // because a folded box changes the stack just as a moved one does.
    if (FToggleHit) {
        if (FIsToolOpen)
            CloseTool();
        else
            OpenTool();
    } else {
        DragTo(e->position().toPoint());
    }
    emit OnItemMoved(this);
}

void TQORMenuToolBox::DragTo(QPoint pt)
{
    // pt is relative to the box, so its distance from the grip point is how far the box has to go:
    // gripped at 20 and now at 26, x grows by 6.
    int left = x() + pt.x() - FGripPoint.x();
    int top = y() + pt.y() - FGripPoint.y();
    left = std::max(left, MarginLeftRight);
    QWidget* par = parentWidget();
    // Corrected after the left edge, so in a parent too narrow for both margins the right one is
    // kept and the box may pass the left one.
    if (par && left + width() + MarginLeftRight > par->width() - 1)
        left = par->width() - width() - MarginLeftRight;
    top = std::max(top, MarginTopBottom);
    if (par && top + height() + MarginTopBottom > par->height() - 1)
        top = par->height() - height() - MarginTopBottom - 1;
    move(left, top);
}

void ArrangeMenuToolBoxes(QWidget* Panel, int Gap)
{
    if (!Panel)
        return;
    QList<TQORMenuToolBox*> boxes;
    for (QObject* o : Panel->children()) {
        auto* b = qobject_cast<TQORMenuToolBox*>(o);
        if (!b)
            continue;
        int at = int(boxes.size());
        // Insertion sort by top edge: of boxes at 0, 50 and 100, the first dragged to 60 becomes
        // the second. Equal tops keep the order of the children.
        for (int i = 0; i < boxes.size(); ++i)
            if (boxes[i]->y() > b->y()) {
                at = i;
                break;
            }
        boxes.insert(at, b);
    }
    int y = 0;
    for (TQORMenuToolBox* b : boxes) {
        if (b->isHidden())
            continue;
        b->move(b->x(), y);
        y += b->height() + Gap;
    }
    // The gap after the last box counts too: heights 100 and 50 with a gap of 1 put the boxes at 0
    // and 101 and make the panel 152 high. Without boxes the height becomes 0.
    Panel->resize(Panel->width(), y);
}

// ------------------------------------------------------------------ TQORScrollListBox

// The program's cursor table: 1 is the move cursor, 2 the copy cursor.
static QCursor MoveCursor()
{
    return ProgramCursor(1);
}

static QCursor CopyCursor()
{
    return ProgramCursor(2);
}

TQORScrollListBox::TQORScrollListBox(QWidget* parent) : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    setDragEnabled(false);
    // selected rows in the program's list colour
    QPalette pal = palette();
    pal.setColor(QPalette::Highlight, C2::SelectedRowColor);
    pal.setColor(QPalette::HighlightedText, Qt::white);
    setPalette(pal);
    FArmTimer.setSingleShot(true);
    FArmTimer.setInterval(ArmMs);
    connect(&FArmTimer, &QTimer::timeout, this, &TQORScrollListBox::Arm);
}

void TQORScrollListBox::mousePressEvent(QMouseEvent* e)
{
    // The base class has to handle the press first, because it sets the current row that is
    // recorded below as the source.
    QListWidget::mousePressEvent(e);
    if (e->button() != Qt::LeftButton)
        return;
    if (!FDragArmed) {
        FIsMouseDown = true;
        FArmTimer.start();
    }
    FFromItem = currentRow();
    MoveCheck();
}

void TQORScrollListBox::MoveCheck()
{
    // The signal repeats on each mouse move while the rows differ. A slot that calls MoveItems
    // ends this, since the moved row becomes the new source.
    if (FIsMouseDown && currentRow() != FFromItem) {
        FToItem = currentRow();
        emit OnItemMoved(this);
    }
}

void TQORScrollListBox::mouseMoveEvent(QMouseEvent* e)
{
    // While the button is held the base class does not see the move, so its own drag selection
    // stays out. Below the last row the index is invalid and the current row stays.
    if (FIsMouseDown && (e->buttons() & Qt::LeftButton)) {
        // the selection follows the mouse while the button is held
        const QModelIndex idx = indexAt(e->position().toPoint());
        if (idx.isValid() && idx.row() != currentRow())
            setCurrentRow(idx.row());
    } else {
        QListWidget::mouseMoveEvent(e);
    }
    MoveCheck();
}

void TQORScrollListBox::Arm()
{
    if (FIsMouseDown) {
        setCursor(FCopyMode ? CopyCursor() : MoveCursor());
        FDragArmed = true;
    }
}

void TQORScrollListBox::SetCopy(bool flag)
{
    // The copy mode can be set only during a press, and the release clears it, so the next drag
    // starts as a move.
    if (!FIsMouseDown)
        return;
    setCursor(flag ? CopyCursor() : MoveCursor());
    FCopyMode = flag;
}

void TQORScrollListBox::MoveItems()
{
    if (!Moved() || FFromItem >= count() || FToItem < 0 || FToItem >= count())
        return;
    // takeItem hands over the item without deleting it. FToItem needs no correction for the gap:
    // taking row 0 from A B C D leaves B C D, and inserting at 2 gives B C A D, with A in row 2.
    QListWidgetItem* item = takeItem(FFromItem);
    insertItem(FToItem, item);
    setCurrentRow(FToItem);
    // While the button is held the item can be dragged on from its new row; after the release
    // there is no source any more.
    FFromItem = FIsMouseDown ? currentRow() : -1;
}

void TQORScrollListBox::mouseReleaseEvent(QMouseEvent* e)
{
    FArmTimer.stop();
    if (FDragArmed)
        FToItem = currentRow();
    else
        FFromItem = -1; // a click shorter than the arming time is no move
    // Cleared after FDragArmed was read and before OnMouseUp, so a slot finds source and target
    // settled, and a MoveItems called from it ends without a source.
    FDragArmed = FCopyMode = FIsMouseDown = false;
    unsetCursor();
    QListWidget::mouseReleaseEvent(e);
    emit OnMouseUp(e->button(), e->position().toPoint());
}

TQORListBox::TQORListBox(QWidget* parent) : TQORScrollListBox(parent)
{
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

// ------------------------------------------------------------------ TQORFarbverlauf

TQORFarbverlauf::TQORFarbverlauf(QWidget* parent) : QWidget(parent)
{
    resize(100, 100);
}

QColor TQORFarbverlauf::GradientColumn(const QColor& a, const QColor& b, int W, int i)
{
    auto channel = [&](int ca, int cb) {
        if (ca == cb || W <= 0)
            return ca;
        // Columns per unit of colour, negative for a falling channel: from 100 to 0 over 200
        // columns the step is -2, and column 50 gets 75.
        const double step = double(W) / (cb - ca);
        return std::clamp(int(std::nearbyint(ca + i / step)), 0, 255);
    };
    return QColor(channel(a.red(), b.red()), channel(a.green(), b.green()), channel(a.blue(), b.blue()));
}

void TQORFarbverlauf::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    C2::PreparePainter(p);
    const int W = width(), H = height();
    QFont f = font();
    f.setPixelSize(11);
    if (FGrafic) {
        p.fillRect(rect(), FActive ? FColor : FColor2);
        if (!FCaption.isEmpty()) {
            f.setBold(FActive);
            p.setFont(f);
            p.setPen(Qt::white);
            C2::TextOutTop(p, 3, (H - 8) / 2 - 2, FCaption);
        }
    } else {
        QColor a, b;
        // ColorGradient fixes the two colours regardless of FActive, which still chooses the
        // colour of the caption.
        if (ColorGradient) {
            a = FColor;
            b = FColor2;
        } else if (FActive) {
            a = ActiveCaption();
            b = GradientActiveCaption();
        } else {
            a = InactiveCaption();
            b = GradientInactiveCaption();
        }
        for (int i = 0; i < W; ++i)
            p.fillRect(QRect(i, 0, 1, H), GradientColumn(a, b, W, i));
        if (!FCaption.isEmpty()) {
            f.setBold(true);
            p.setFont(f);
            p.setPen(FActive ? QColor(Qt::white) : QColor(64, 62, 58));
            C2::TextOutTop(p, 3, (H - 8) / 2 - 3, FCaption);
        }
    }
    // Painted over the finished bar in the parent's colour, so the corners look cut off. The whole
    // column W - 1 goes too, which is why the right corners sit at W - 2.
    if (FRoundet) {
        const QColor pc = C2::ParentColor(this);
        C2::Polyline(p, pc, {{2, 0}, {0, 0}, {0, 3}});
        C2::Polyline(p, pc, {{0, H - 3}, {0, H - 1}, {3, H - 1}});
        C2::Line(p, pc, W - 1, 0, W - 1, H);
        C2::Polyline(p, pc, {{W - 4, 0}, {W - 2, 0}, {W - 2, 3}});
        C2::Polyline(p, pc, {{W - 4, H - 1}, {W - 2, H - 1}, {W - 2, H - 4}});
    }
}

void TQORFarbverlauf::mouseReleaseEvent(QMouseEvent* e)
{
    // Letting go outside the bar cancels the click.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        emit OnClick();
}

// ------------------------------------------------------------------ TFontComboBox

static void DrawLetterT(QPainter& p, const QColor& c, int x, int y)
{
    C2::Polyline(p, c, {{x, y}, {x + 7, y}, {x + 7, y + 3}});
    C2::Line(p, c, x, y, x, y + 3);
    C2::Line(p, c, x + 1, y, x + 1, y + 1);
    C2::Line(p, c, x + 6, y, x + 6, y + 1);
    C2::Line(p, c, x + 3, y, x + 3, y + 8);
    C2::Line(p, c, x + 4, y, x + 4, y + 8);
    C2::Line(p, c, x + 1, y + 8, x + 6, y + 8);
}

QPixmap TFontComboBox::TrueTypeSign(const QColor& background)
{
    QImage img(12, 12, QImage::Format_ARGB32);
    img.fill(background);
    QPainter p(&img);
    DrawLetterT(p, QColor(128, 128, 128), 0, 0);
    // Drawn second, over the grey letter. The offset of 4 and 3 brings its last column and row to
    // 11, the edge of the 12 pixel image.
    DrawLetterT(p, Qt::black, 4, 3);
    p.end();
    return QPixmap::fromImage(img);
}

namespace {

// Draws the list's rows: the TrueType sign for outline fonts, the name 16
// pixels in for every font.
class FontItemDelegate : public QStyledItemDelegate {
public:
    explicit FontItemDelegate(TFontComboBox* box) : QStyledItemDelegate(box), FBox(box) {}

    void paint(QPainter* p, const QStyleOptionViewItem& opt, const QModelIndex& idx) const override
    {
        const bool selected = opt.state & QStyle::State_Selected;
        const QColor bg = selected ? opt.palette.color(QPalette::Highlight) : opt.palette.color(QPalette::Base);
        const QRect r = opt.rect;
        p->fillRect(r, bg);
        // Popup rows have the same numbers as the entries of the box. The sign is opaque, so it is
        // made on the row's own background.
        if (FBox->IsTrueTypeFont(idx.row()))
            p->drawPixmap(r.left() + 2, r.top() + 2, TFontComboBox::TrueTypeSign(bg));
        p->setPen(opt.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        p->setFont(FBox->font());
        p->drawText(QRect(r.left() + 16, r.top(), r.width() - 16, r.height()), Qt::AlignLeft | Qt::AlignVCenter,
                    idx.data().toString());
    }
    QSize sizeHint(const QStyleOptionViewItem& opt, const QModelIndex& idx) const override
    {
        return QSize(QStyledItemDelegate::sizeHint(opt, idx).width() + 16, 16);
    }

private:
    TFontComboBox* FBox;
};

} // namespace

TFontComboBox::TFontComboBox(QWidget* parent) : QComboBox(parent)
{
    QFont f = font();
    f.setPixelSize(11);
    f.setBold(false);
    setFont(f);
    setMaxVisibleItems(8);
    setFocusPolicy(Qt::StrongFocus);
    setItemDelegate(new FontItemDelegate(this));
    QStringList families = QFontDatabase::families();
    families.sort(Qt::CaseInsensitive);
    families.removeDuplicates();
    addItems(families);
    if (count() > 0)
        setCurrentIndex(0);
    // a choice of the user, not a programmatic change of the index
    connect(this, &QComboBox::activated, this, &TFontComboBox::OnChange);
}

bool TFontComboBox::IsTrueTypeFont(int index) const
{
    // An index outside the list, such as the -1 of an empty choice, counts as no outline font and
    // does not reach the font database.
    if (index < 0 || index >= count())
        return false;
    return QFontDatabase::isSmoothlyScalable(itemText(index));
}

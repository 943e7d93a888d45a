/*
 * Walks the visible child widgets of a window and collects a finding for each place where the
 * layout spoils what the user should see: a control that reaches out of its parent, lies over a
 * sibling, is smaller than its minimum, or has less room than its text needs. Visit decides how
 * far to go into a container, VisitChildren runs the checks on the children and hands each back to
 * Visit, so the two recurse down the widget tree. The checks report through Add into one list,
 * which Run gives out at the end. The free functions below wrap one such run, or list the visible
 * captions by themselves.
 */
#include "LayoutCheck.h"

#include "controls/C2_CaptionControls.h"
#include "controls/C2_CaptionFit.h"
#include "controls/C2_Containers.h"
#include "controls/C2_PushButtons.h"
#include "controls/C2_TabControl.h"
#include "controls/QOR_WinCtrl.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFocusFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRubberBand>
#include <QScrollArea>
#include <QScrollBar>
#include <QSizeGrip>
#include <QSplitterHandle>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>

#include <functional>

#include <vector>

namespace {

// What the frame of a group takes before and after its title.
constexpr int GroupTitleRoom = 12;
// A button's face around its caption.
constexpr int ButtonFaceRoom = 4;
// What a line edit keeps free on each side of its text inside its frame.
constexpr int LineEditTextMargin = 2;

QString WindowName(const QWidget* window)
{
    return QStringLiteral("%1 \"%2\"").arg(QLatin1String(window->metaObject()->className()), window->windowTitle());
}

// Without an object name the class name alone has to identify the control.
QString ControlName(const QWidget* w)
{
    return w->objectName().isEmpty()
               ? QLatin1String(w->metaObject()->className())
               : QStringLiteral("%1 %2").arg(QLatin1String(w->metaObject()->className()), w->objectName());
}

// TextShowMnemonic leaves the ampersand of a shortcut out of the width, so "&Open" measures as
// "Open". Line breaks are honoured too: for a text of several lines the result is the width of the
// widest one.
int TextWidth(const QWidget* w, const QString& text)
{
    return w->fontMetrics().size(Qt::TextShowMnemonic, text).width();
}

// Qt's compound controls place their own parts.
bool PlacesItsOwnParts(const QWidget* w)
{
    // QScrollArea derives from QAbstractScrollArea, which the list below accepts, so it has to be
    // ruled out first: its contents are laid out by the program.
    if (qobject_cast<const QScrollArea*>(w))
        return false;
    return qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QComboBox*>(w) ||
           qobject_cast<const QAbstractScrollArea*>(w) || qobject_cast<const QTabBar*>(w) ||
           qobject_cast<const QScrollBar*>(w) || qobject_cast<const QCalendarWidget*>(w) ||
           qobject_cast<const QToolBar*>(w) || qobject_cast<const QMenuBar*>(w) || qobject_cast<const QTabWidget*>(w);
}

// Parts that lie over others by their nature.
bool Decoration(const QWidget* w)
{
    return qobject_cast<const QFocusFrame*>(w) || qobject_cast<const QRubberBand*>(w) ||
           qobject_cast<const QSizeGrip*>(w) || qobject_cast<const QSplitterHandle*>(w);
}

// Serves a single run over one window. FWindow is not owned and must outlive the run; it is also
// the reference for visibility, so a window can be checked as it would look when shown.
class TChecker {
public:
    explicit TChecker(QWidget* window) : FWindow(window) {}

    std::vector<TLayoutFinding> Run()
    {
        // A window of exactly SmallScreenWindow passes. The message quotes SmallScreen, so the
        // numbers printed need not be the limit that was exceeded.
        const QSize room = SmallScreenWindow;
        if (FWindow->width() > room.width() || FWindow->height() > room.height())
            Add(FWindow, {},
                QStringLiteral("the window of %1 x %2 does not fit a %3 x %4 screen")
                    .arg(FWindow->width())
                    .arg(FWindow->height())
                    .arg(SmallScreen.width())
                    .arg(SmallScreen.height()));
        Visit(FWindow);
        // A member is not moved by a plain return, hence the explicit move. It leaves the list
        // used up, which suits the temporary checker in LayoutFindings.
        return std::move(FFound);
    }

private:
    void Add(const QWidget* w, const QString& text, const QString& what)
    {
        // The class names run from the control outwards to its topmost parent, innermost first, so
        // a reader of the finding can tell by type where the control sits.
        QStringList classes;
        for (const QWidget* c = w; c; c = c->parentWidget())
            classes << QLatin1String(c->metaObject()->className());
        FFound.push_back({WindowName(FWindow), ControlName(w), text, what, classes});
    }

    // Direct children only; deeper ones are reached when Visit descends. Child windows such as
    // dialogs are left out because their geometry is not in the parent's coordinates, and
    // decorations because they would be reported as overlaps.
    std::vector<QWidget*> ShownChildren(QWidget* parent) const
    {
        std::vector<QWidget*> shown;
        for (QObject* o : parent->children()) {
            auto* c = qobject_cast<QWidget*>(o);
            if (c && !c->isWindow() && c->isVisibleTo(FWindow) && !Decoration(c))
                shown.push_back(c);
        }
        return shown;
    }

    void Visit(QWidget* parent)
    {
        // Only the children of the contents are checked, against the contents' own rectangle. The
        // contents widget is never compared with the viewport, and the scroll bars and the
        // viewport are not visited.
        if (auto* scroll = qobject_cast<QScrollArea*>(parent)) {
            // The contents may be larger than the view: the view scrolls.
            if (QWidget* contents = scroll->widget())
                VisitChildren(contents);
            return;
        }
        // Only the current page is walked, so a caller who wants the other pages checked has to
        // switch to each and run again. The page itself gets no check of its own, just its
        // children.
        if (auto* tabs = qobject_cast<QTabWidget*>(parent)) {
            CheckTabs(tabs->tabBar());
            if (QWidget* page = tabs->currentWidget())
                VisitChildren(page);
            return;
        }
        if (auto* tabBar = qobject_cast<QTabBar*>(parent))
            CheckTabs(tabBar);
        // Headers and rows must be handled before the PlacesItsOwnParts test, which ends the walk
        // at views of this kind. The headers are looked up with findChildren for the same reason:
        // VisitChildren would never get to them.
        if (auto* view = qobject_cast<QAbstractScrollArea*>(parent))
            for (QHeaderView* header : view->findChildren<QHeaderView*>())
                if (header->isVisibleTo(FWindow))
                    CheckHeader(header);
        if (auto* view = qobject_cast<QAbstractItemView*>(parent))
            CheckRows(view);
        // Stops at controls such as combo boxes and spin boxes, whose inner edit and buttons are
        // placed by Qt and would otherwise be reported against each other.
        if (PlacesItsOwnParts(parent))
            return;
        VisitChildren(parent);
    }

    // Findings come out parent first: a control is checked by itself and against its later
    // siblings before its own children are visited.
    void VisitChildren(QWidget* parent)
    {
        const std::vector<QWidget*> shown = ShownChildren(parent);
        for (std::size_t i = 0; i < shown.size(); ++i) {
            QWidget* w = shown[i];
            CheckInside(w, parent);
            CheckSize(w);
            CheckCaption(w);
            if (auto* header = qobject_cast<TC2_ListBoxHeader*>(w))
                CheckHeader(header);
            if (auto* tabs = qobject_cast<TC2_QORTabControl*>(w))
                CheckTabs(tabs);
            if (auto* box = qobject_cast<TQORMenuToolBox*>(w))
                CheckToolBoxCaption(box);
            // Starting at i + 1 compares each pair of siblings once. With three children the pairs
            // are 0-1, 0-2 and 1-2, so an overlap gives one finding, booked on the earlier child.
            for (std::size_t j = i + 1; j < shown.size(); ++j)
                CheckOverlap(w, shown[j]);
            Visit(w);
        }
    }

    void CheckInside(QWidget* w, QWidget* parent)
    {
        // Both rectangles are in the parent's coordinates. A child may touch the edge: in a parent
        // 100 wide, one at x 80 with a width of 20 passes, one at x 90 with the same width ends at
        // 110 and is reported.
        if (!parent->rect().contains(w->geometry()))
            Add(w, Caption(w),
                QStringLiteral("at %1,%2 %3 x %4 it reaches out of its parent of %5 x %6")
                    .arg(w->x())
                    .arg(w->y())
                    .arg(w->width())
                    .arg(w->height())
                    .arg(parent->width())
                    .arg(parent->height()));
    }

    void CheckOverlap(QWidget* a, QWidget* b)
    {
        // Siblings share their parent's coordinates, so the geometries can be intersected
        // directly. Neighbours that merely touch do not overlap: one from 0 with a width of 50 and
        // one starting at 50 have an empty intersection.
        const QRect both = a->geometry() & b->geometry();
        if (both.isEmpty())
            return;
        Add(a, Caption(a),
            QStringLiteral("lies over %1 \"%2\" (%3 x %4 at %5,%6)")
                .arg(ControlName(b), Caption(b))
                .arg(both.width())
                .arg(both.height())
                .arg(both.x())
                .arg(both.y()));
    }

    // A control shorter than a line of its text, or smaller than it says
    // it must be, cannot be read or used.
    void CheckSize(QWidget* w)
    {
        // This is the minimum set on the widget, not its minimum size hint; a widget with no
        // minimum set has 0 here and passes.
        if (w->width() < w->minimumWidth() || w->height() < w->minimumHeight())
            Add(w, Caption(w),
                QStringLiteral("%1 x %2 is below its minimum of %3 x %4")
                    .arg(w->width())
                    .arg(w->height())
                    .arg(w->minimumWidth())
                    .arg(w->minimumHeight()));
        const bool holdsText = qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w) ||
                               qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractSpinBox*>(w) ||
                               qobject_cast<TC2_CaptionBox*>(w) || qobject_cast<TC2_Text2Bttn*>(w) ||
                               (qobject_cast<QLabel*>(w) && !static_cast<QLabel*>(w)->text().isEmpty());
        if (!holdsText)
            return;
        // A button without a caption, one with just an icon for instance, may be lower than a text
        // line. Edits, combo boxes and spin boxes count even while empty, since text will appear
        // in them.
        const bool hasText = !Caption(w).isEmpty() || qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) ||
                             qobject_cast<QAbstractSpinBox*>(w);
        const int line = w->fontMetrics().height();
        if (hasText && w->height() < line)
            Add(w, Caption(w),
                QStringLiteral("%1 pixels high, below a line of its text (%2)").arg(w->height()).arg(line));
    }

public:
    // Public and static because VisibleCaptions needs it without a checker. The text is returned
    // raw, with its mnemonic ampersand. Kinds not listed, line edits among them, give an empty
    // string, which callers take as "no caption".
    static QString Caption(const QWidget* w)
    {
        if (auto* box = qobject_cast<const TC2_CaptionBox*>(w))
            return box->Caption();
        if (auto* b2 = qobject_cast<const TC2_Text2Bttn*>(w))
            return b2->Caption();
        if (auto* b = qobject_cast<const QAbstractButton*>(w))
            return b->text();
        if (auto* g = qobject_cast<const QGroupBox*>(w))
            return g->title();
        if (auto* l = qobject_cast<const QLabel*>(w))
            return l->text();
        return {};
    }

private:
    void CheckCaption(QWidget* w)
    {
        // Line edits have to be taken out first: Caption returns nothing for them, so the test for
        // an empty text below would skip them.
        if (auto* edit = qobject_cast<QLineEdit*>(w)) {
            CheckEditText(edit);
            return;
        }
        const QString text = Caption(w);
        if (text.isEmpty())
            return;
        int need = 0;
        int room = w->width();
        // A width the widget states through this property wins over the measuring by type below,
        // and is compared with the full width of the widget.
        if (const QVariant own = w->property(CaptionWidthProperty); own.isValid()) {
            need = own.toInt();
        } else if (qobject_cast<TC2_CaptionBox*>(w) || qobject_cast<TC2_Text2Bttn*>(w) ||
                   qobject_cast<TC2_DialogBttn*>(w) || qobject_cast<TC2_SpeedBttn*>(w)) {
            // The program's own controls come before the Qt button branches, so one that is also a
            // Qt button is still measured by CaptionWidth and not by the plain button rule.
            need = CaptionWidth(w);
        } else if (auto* check = qobject_cast<QCheckBox*>(w)) {
            QStyleOptionButton option;
            option.initFrom(check);
            // The style knows how much the indicator and its spacing take, so the room is what it
            // leaves for the contents and not the whole width of the box.
            room = check->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, check).width();
            need = TextWidth(w, text);
        } else if (auto* radio = qobject_cast<QRadioButton*>(w)) {
            QStyleOptionButton option;
            option.initFrom(radio);
            room = radio->style()->subElementRect(QStyle::SE_RadioButtonContents, &option, radio).width();
            need = TextWidth(w, text);
        } else if (auto* button = qobject_cast<QPushButton*>(w)) {
            // With a text of 60 pixels and an icon 16 wide the need is 60 + 4 + 16 = 80, so a
            // button 80 wide passes and one of 79 is reported.
            need = TextWidth(w, text) + ButtonFaceRoom + (button->icon().isNull() ? 0 : button->iconSize().width());
        } else if (auto* tool = qobject_cast<QToolButton*>(w)) {
            if (tool->toolButtonStyle() == Qt::ToolButtonIconOnly)
                return;
            need = TextWidth(w, text) + ButtonFaceRoom;
        } else if (qobject_cast<QGroupBox*>(w)) {
            need = TextWidth(w, text) + GroupTitleRoom;
        } else if (auto* label = qobject_cast<QLabel*>(w)) {
            if (!label->pixmap().isNull() || text.trimmed().isEmpty())
                return;
            // Text that wraps breaks to fit its width, so comparing widths would say nothing. The
            // height it needs at the present width is tested instead, and the width check at the
            // end is skipped.
            if (label->wordWrap() || label->textFormat() == Qt::RichText ||
                (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text))) {
                const int high = label->heightForWidth(label->width());
                if (high > label->height())
                    Add(w, text, QStringLiteral("its lines need %1 pixels, it has %2").arg(high).arg(label->height()));
                return;
            }
            // As QLabel places its text: an indent of -1 in a frame is half an "x".
            const int indent = label->indent() >= 0      ? label->indent()
                               : label->frameWidth() > 0 ? label->fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2
                                                         : 0;
            // The indent is taken off once, for the side the text starts from, the margin on both
            // sides: contents of 100 pixels with an indent of 4 and a margin of 2 leave 92.
            room = label->contentsRect().width() - indent - 2 * label->margin();
            need = TextWidth(w, text);
            const int lines = int(text.count(QLatin1Char('\n'))) + 1;
            const int high = lines * w->fontMetrics().lineSpacing();
            // The last line needs no leading below it, and one more pixel is tolerated. With a
            // line spacing of 16 and a leading of 2, three lines count as 48: a height of 45
            // passes (45 + 3), 44 is reported. There is no return here, so the same label can also
            // be reported for its width.
            if (high > label->contentsRect().height() + w->fontMetrics().leading() + 1)
                Add(w, text,
                    QStringLiteral("its %1 lines need %2 pixels, it shows %3")
                        .arg(lines)
                        .arg(high)
                        .arg(label->contentsRect().height()));
        } else {
            return;
        }
        if (need > room)
            Add(w, text, QStringLiteral("the caption needs %1 pixels, it shows %2").arg(need).arg(room));
    }

    // The text a field holds as it opens shows whole, from its first
    // character on: a default the user should read is not cut.
    void CheckEditText(QLineEdit* edit)
    {
        // This is the text as it is shown, with the mask characters of a password field, and
        // without the placeholder.
        const QString text = edit->displayText();
        if (text.isEmpty())
            return;
        QStyleOptionFrame option;
        option.initFrom(edit);
        option.rect = edit->rect();
        // initFrom does not fill in the frame width, yet the style subtracts it when it computes
        // the contents rectangle. Left unset, the room of a framed field would come out wrong.
        option.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
        const QMargins margins = edit->textMargins();
        const int room = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit).width() -
                         margins.left() - margins.right() - 2 * LineEditTextMargin;
        const int need = edit->fontMetrics().horizontalAdvance(text);
        if (need > room)
            Add(edit, text, QStringLiteral("its text needs %1 pixels, the field shows %2").arg(need).arg(room));
    }

    void CheckTabs(QTabBar* bar)
    {
        for (int i = 0; i < bar->count(); ++i) {
            if (!bar->isTabVisible(i))
                continue;
            const QRect r = bar->tabRect(i);
            const QString text = bar->tabText(i);
            const int need = TextWidth(bar, text) + ButtonFaceRoom;
            if (r.right() > bar->width() || r.bottom() > bar->height())
                Add(bar, text, QStringLiteral("the tab lies beyond its bar of %1 pixels").arg(bar->width()));
            else if (need > r.width())
                Add(bar, text, QStringLiteral("the tab needs %1 pixels, it shows %2").arg(need).arg(r.width()));
        }
    }

    // The rows of a list or tree that does not scroll sideways: each row's
    // text (with its icon and indent) as wide as the view shows.
    void CheckRows(QAbstractItemView* view)
    {
        // Rows that can be scrolled into view sideways are no loss to the user, so a visible
        // horizontal scroll bar ends the check. Icon-mode lists and other item views, such as
        // tables, are not measured here.
        auto* list = qobject_cast<QListView*>(view);
        auto* tree = qobject_cast<QTreeView*>(view);
        if ((!list && !tree) || (list && list->viewMode() != QListView::ListMode) ||
            (view->horizontalScrollBar() && view->horizontalScrollBar()->isVisible()))
            return;
        if (tree && !tree->isHeaderHidden())
            return; // its header's columns are checked with the header
        const int shown = view->viewport()->width();
        QAbstractItemModel* model = view->model();
        if (!model)
            return;
        const auto checkRow = [&](const QModelIndex& index, int indent) {
            const QRect r = view->visualRect(index);
            // Rows that are hidden or scrolled out of the viewport are skipped, so the result
            // covers the rows in view at the moment of the check.
            if (!r.isValid() || !view->viewport()->rect().intersects(r))
                return;
            QStyleOptionViewItem option;
            option.initFrom(view->viewport());
            option.font = view->font();
            option.decorationSize = view->iconSize().isValid() ? view->iconSize() : QSize(16, 16);
            option.features |= QStyleOptionViewItem::HasDisplay;
            // The row's own delegate says how wide it wants to be, so rows with a special delegate
            // are measured by its rules. The hint knows nothing of the tree's indentation, which
            // is therefore added.
            const int need = indent + view->itemDelegateForIndex(index)->sizeHint(option, index).width();
            if (need > shown)
                Add(view, index.data().toString(),
                    QStringLiteral("the row needs %1 pixels, the list shows %2").arg(need).arg(shown));
        };
        // A std::function, because the lambda has to call itself. Only the first column is looked
        // at, and only expanded branches are entered. With an indentation of 20 and a decorated
        // root, top rows start at 20 and their children at 40, so a child with a hint of 100 needs
        // 140.
        std::function<void(const QModelIndex&, int)> rows = [&](const QModelIndex& parent, int indent) {
            for (int row = 0; row < model->rowCount(parent); ++row) {
                const QModelIndex index = model->index(row, 0, parent);
                checkRow(index, indent);
                if (tree && tree->isExpanded(index))
                    rows(index, indent + tree->indentation());
            }
        };
        rows(view->rootIndex(), tree && tree->rootIsDecorated() ? tree->indentation() : 0);
    }

    // A tool box's header caption, before its toggle mark.
    void CheckToolBoxCaption(TQORMenuToolBox* box)
    {
        const int room = box->CaptionRoom();
        const int need = QFontMetrics(box->CaptionFont()).horizontalAdvance(box->Caption);
        if (room > 0 && !box->Caption.isEmpty() && need > room)
            Add(box, box->Caption, QStringLiteral("the caption needs %1 pixels, it shows %2").arg(need).arg(room));
    }

    // The program's own file list header: each caption between its x and
    // the next column's border.
    void CheckHeader(TC2_ListBoxHeader* header)
    {
        // Has to match the arrays of the header. The last column has no border to its right and
        // ends at the header's width. A caption at x 104 before a border at 180 has 180 - 104 - 1
        // = 75 pixels.
        constexpr int Columns = 5;
        for (int i = 0; i < Columns; ++i) {
            const int end = i + 1 < Columns ? header->ColumnBorders[i] : header->width();
            const int need = TextWidth(header, header->Captions[i]);
            const int shown = end - header->CaptionX[i] - 1;
            if (!header->Captions[i].isEmpty() && need > shown)
                Add(header, header->Captions[i],
                    QStringLiteral("the column's title needs %1 pixels, it shows %2").arg(need).arg(shown));
        }
    }

    // The hand-drawn tabs: the caption 10 pixels into its tab, in bold on
    // the active one.
    void CheckTabs(TC2_QORTabControl* tabs)
    {
        if (tabs->TabPosition != tpTop && tabs->TabPosition != tpBottom)
            return;
        // Called before TabWidth and FirstShift are read, so the checks use the values it leaves.
        // It acts on the live control, not on a copy.
        tabs->NormalizeSizes();
        // Any tab can become the active one, so all are measured in bold; a caption that fits only
        // in the plain font is reported even while its tab is inactive.
        QFont bold = tabs->font();
        bold.setBold(true);
        constexpr int CaptionIndent = 10;
        for (int i = 0; i < tabs->TabCount(); ++i) {
            const QString text = tabs->Tabs().value(i);
            const int need = CaptionIndent + QFontMetrics(bold).horizontalAdvance(text) + ButtonFaceRoom;
            if (need > tabs->TabWidth)
                Add(tabs, text, QStringLiteral("the tab needs %1 pixels, it shows %2").arg(need).arg(tabs->TabWidth));
            else if (tabs->FirstShift + (i + 1) * tabs->TabWidth > tabs->width())
                Add(tabs, text, QStringLiteral("the tab lies beyond its strip of %1 pixels").arg(tabs->width()));
        }
    }

    void CheckHeader(QHeaderView* header)
    {
        auto* model = header->model();
        if (!model)
            return;
        const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
        for (int i = 0; i < header->count(); ++i) {
            if (header->isSectionHidden(i) || header->sectionSize(i) <= 0)
                continue;
            const QString text = model->headerData(i, header->orientation()).toString();
            if (text.isEmpty())
                continue;
            QFont font = header->font();
            // A header that highlights its sections may draw a title in bold once a cell in that
            // section is selected, so the wider font is assumed from the start.
            font.setBold(font.bold() || header->highlightSections());
            const int need = QFontMetrics(font).horizontalAdvance(text) + 2 * margin;
            // In a vertical header the section size is a row's height, so the room for the title
            // is the width of the header itself.
            const int shown = header->orientation() == Qt::Horizontal ? header->sectionSize(i) : header->width();
            if (need > shown)
                Add(header, text,
                    QStringLiteral("the column's title needs %1 pixels, it shows %2").arg(need).arg(shown));
        }
    }

    QWidget* FWindow;
    std::vector<TLayoutFinding> FFound;
};

} // namespace

QString TLayoutFinding::Line() const
{
    // The arguments go in with one call, which replaces all markers at once; chained calls would
    // take a "%2" inside a caption for a marker. An empty text drops out together with its quotes.
    return QStringLiteral("%1: %2%3: %4")
        .arg(Window, Control, Text.isEmpty() ? QString() : QStringLiteral(" \"%1\"").arg(Text), What);
}

std::vector<TLayoutFinding> LayoutFindings(QWidget* window) { return TChecker(window).Run(); }

// Unlike the checker, this looks through all descendants, the inner parts of compound controls
// included. A tab bar gives one entry per tab, so the same widget can occur several times.
std::vector<TCaption> VisibleCaptions(QWidget* window)
{
    std::vector<TCaption> captions;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(window) || w->isWindow())
            continue;
        if (auto* bar = qobject_cast<QTabBar*>(w)) {
            for (int i = 0; i < bar->count(); ++i)
                captions.push_back({w, bar->tabText(i)});
            continue;
        }
        QString text = TChecker::Caption(w);
        // The text of a rich text label is markup, not what the user reads, so it is left out.
        if (auto* label = qobject_cast<QLabel*>(w); label && label->textFormat() == Qt::RichText)
            text.clear();
        if (!text.trimmed().isEmpty())
            captions.push_back({w, text});
    }
    return captions;
}

// Builds a finding in the same form as the checker's own Add, for problems a caller has found by
// other means, so both can be listed and filtered alike.
TLayoutFinding FindingAt(QWidget* window, QWidget* control, const QString& text, const QString& what)
{
    QStringList classes;
    for (const QWidget* c = control; c; c = c->parentWidget())
        classes << QLatin1String(c->metaObject()->className());
    return {WindowName(window), ControlName(control), text, what, classes};
}

// An empty list means that the run had no findings.
QStringList LayoutFindingLines(QWidget* window)
{
    QStringList lines;
    for (const TLayoutFinding& f : LayoutFindings(window))
        lines << f.Line();
    return lines;
}

#include "controls/C2_CaptionFit.h"

#include "controls/C2_CaptionControls.h"
#include "controls/C2_PushButtons.h"

#include <QApplication>
#include <QDialog>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QPointer>
#include <QPushButton>
#include <QStyle>

#include <algorithm>
#include <map>
#include <vector>

namespace {

// Room beside the caption: the check or radio box and its gap, the skinned
// face of a push button, the frame line before a group's title.
constexpr int BoxAndGap = 18;
constexpr int BoxSideMargin = 2;
constexpr int ButtonPadding = 8;
constexpr int CaptionButtonPadding = 6;
constexpr int GroupTitleIndent = 6;
constexpr int GroupTitleTail = 10;
constexpr int GlyphGap = 4;
constexpr int StackedCaptionPadding = 2;
// A control this close to its parent's right edge stays at that edge when
// the parent grows.
constexpr int RightAnchorSlack = 16;
constexpr const char* FittedProperty = "mvCaptionsFitted";
constexpr qreal SmallestCaptionPoints = 6.0;
constexpr qreal SmallestCaptionPixels = 8.0;
constexpr qreal CaptionPointStep = 0.5;

int C2CaptionFitTextWidth(const QWidget* w, const QString& text)
{
    return w->fontMetrics().size(Qt::TextShowMnemonic, text).width();
}

int GlyphButtonWidth(const QWidget* w, const QString& text, int glyphWidth, bool glyphBeside)
{
    const int tw = C2CaptionFitTextWidth(w, text);
    if (glyphWidth <= 0)
        return tw + ButtonPadding;
    // Under or over its glyph the caption is centred across the whole face.
    if (!glyphBeside)
        return std::max(glyphWidth + ButtonPadding, tw + StackedCaptionPadding);
    return glyphWidth + GlyphGap + tw + ButtonPadding;
}

bool InLayout(const QWidget* w)
{
    const QWidget* parent = w->parentWidget();
    return parent && parent->layout() && parent->layout()->indexOf(const_cast<QWidget*>(w)) >= 0;
}

// The children a container places itself: given a geometry, not windows,
// not in a layout.
std::vector<QWidget*> PlacedChildren(QWidget* w)
{
    std::vector<QWidget*> r;
    for (QObject* o : w->children()) {
        auto* c = qobject_cast<QWidget*>(o);
        if (c && !c->isWindow() && !InLayout(c) && c->testAttribute(Qt::WA_Resized))
            r.push_back(c);
    }
    std::sort(r.begin(), r.end(), [](QWidget* a, QWidget* b) { return a->x() < b->x(); });
    return r;
}

int RightEdge(const std::vector<QWidget*>& children)
{
    int right = 0;
    for (QWidget* c : children)
        right = std::max(right, c->x() + c->width());
    return right;
}

bool SameRow(const QRect& a, const QRect& b) { return a.top() <= b.bottom() && b.top() <= a.bottom(); }

int Fit(QWidget* w);

// Fits the children of a container that places them itself; the width it
// needs afterwards.
int FitPlaced(QWidget* w)
{
    const std::vector<QWidget*> children = PlacedChildren(w);
    const int oldRight = RightEdge(children);
    // How far each child's right edge has gone right.
    std::map<QWidget*, int> moved;
    for (QWidget* c : children) {
        const int need = std::max(CaptionWidth(c), Fit(c));
        const int grow = need - c->width();
        if (grow <= 0)
            continue;
        const QRect before = c->geometry();
        c->resize(need, c->height());
        moved[c] += grow;
        for (QWidget* s : children)
            if (s != c && s->x() >= before.right() && SameRow(before, s->geometry())) {
                s->move(s->x() + grow, s->y());
                moved[s] += grow;
            }
    }
    const int newRight = RightEdge(children);
    if (newRight <= oldRight)
        return w->width();
    const int grow = newRight - oldRight;
    for (QWidget* c : children) {
        const int rightEdge = c->x() + c->width() - moved[c];
        if (c->x() > w->width() / 2 && rightEdge >= w->width() - RightAnchorSlack && moved[c] < grow)
            c->move(c->x() + grow - moved[c], c->y());
    }
    // A page of a stack not shown yet may be narrower than its contents.
    return newRight + std::max(0, w->width() - oldRight);
}

// Fits a widget's inside; the width the widget needs for it.
int Fit(QWidget* w)
{
    if (QLayout* layout = w->layout()) {
        // The layout gives its widgets what they ask for; a child that is
        // not in it is placed by hand.
        for (QObject* o : w->children())
            if (auto* c = qobject_cast<QWidget*>(o); c && !c->isWindow() && InLayout(c)) {
                const int need = Fit(c);
                if (need > c->width())
                    c->setMinimumWidth(need);
            }
        return std::max({w->width(), layout->minimumSize().width(), FitPlaced(w)});
    }
    return FitPlaced(w);
}

class TCaptionFitter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        // After the dialog's own showing, which may lay it out anew.
        if (e->type() == QEvent::ShowToParent && o->isWidgetType()) {
            // A dialog laid out by a Qt layout (Qt's own among them) sizes
            // its controls to their hints already.
            auto* dialog = qobject_cast<QDialog*>(o);
            if (dialog && !dialog->layout() && !dialog->property(FittedProperty).toBool()) {
                dialog->setProperty(FittedProperty, true);
                FitCaptions(dialog);
            }
        }
        return false;
    }
};

} // namespace

int CaptionWidth(const QWidget* w)
{
    if (const QVariant own = w->property(CaptionWidthProperty); own.isValid())
        return own.toInt();
    if (auto* box = qobject_cast<const TC2_CaptionBox*>(w))
        return box->Caption().isEmpty() ? 0 : BoxAndGap + BoxSideMargin + C2CaptionFitTextWidth(w, box->Caption());
    if (auto* b = qobject_cast<const TC2_Text2Bttn*>(w))
        return b->Caption().isEmpty() ? 0 : C2CaptionFitTextWidth(w, b->Caption()) + CaptionButtonPadding;
    if (auto* b = qobject_cast<const TC2_BitBttn*>(w)) {
        if (b->text().isEmpty())
            return 0;
        const bool beside = b->Layout() == blGlyphLeft || b->Layout() == blGlyphRight;
        return GlyphButtonWidth(w, b->text(), b->Glyph().isNull() ? 0 : b->Glyph().width() / b->NumGlyphs(), beside);
    }
    if (auto* b = qobject_cast<const TC2_SpeedBttn*>(w)) {
        if (b->text().isEmpty())
            return 0;
        // A flat button's caption alone is centred on its face, within a
        // frame of 2 or 3 pixels each side.
        if (b->Glyph().isNull())
            return C2CaptionFitTextWidth(w, b->text()) + FlatCaptionPadding;
        const bool beside = b->Layout() == blGlyphLeft || b->Layout() == blGlyphRight;
        return GlyphButtonWidth(w, b->text(), b->Glyph().width() / b->NumGlyphs(), beside);
    }
    if (auto* b = qobject_cast<const QAbstractButton*>(w)) {
        if (b->text().isEmpty())
            return 0;
        if (qobject_cast<const TC2_DialogBttn*>(w))
            return C2CaptionFitTextWidth(w, b->text()) + ButtonPadding;
        // A push button's caption and its face, without the width the style
        // gives every captioned button (a "..." button stays small).
        if (qobject_cast<const QPushButton*>(w)) {
            const int face = 2 * (w->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, w) +
                                  w->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, w));
            return C2CaptionFitTextWidth(w, b->text()) + face;
        }
        return b->sizeHint().width(); // Qt's own check boxes know their style
    }
    if (auto* g = qobject_cast<const QGroupBox*>(w))
        return g->title().isEmpty() ? 0 : GroupTitleIndent + C2CaptionFitTextWidth(w, g->title()) + GroupTitleTail;
    if (auto* l = qobject_cast<const QLabel*>(w)) {
        if (l->text().isEmpty() || l->wordWrap() || l->textFormat() == Qt::RichText)
            return 0;
        const QMargins m = l->contentsMargins();
        return m.left() + m.right() + C2CaptionFitTextWidth(w, l->text());
    }
    return 0;
}

QString ElidedToRoom(const QFontMetrics& metrics, const QString& text, Qt::TextElideMode mode, int room)
{
    int width = std::max(room, 0);
    QString shown = metrics.elidedText(text, mode, width);
    while (width > 0 && metrics.size(0, shown).width() > room)
        shown = metrics.elidedText(text, mode, --width);
    return shown;
}

void FitCaptions(QWidget* window)
{
    const int need = Fit(window);
    if (need <= window->width())
        return;
    if (window->minimumWidth() == window->maximumWidth())
        window->setFixedWidth(need);
    else
        window->resize(need, window->height());
}

void ShrinkCaptionToFit(QWidget* w)
{
    // Fonts given in pixels shrink by pixels, the others by half points.
    QFont font = w->font();
    const bool pixels = font.pixelSize() > 0;
    const auto size = [&] { return pixels ? qreal(font.pixelSize()) : font.pointSizeF(); };
    const qreal smallest = pixels ? SmallestCaptionPixels : SmallestCaptionPoints;
    const qreal step = pixels ? 1.0 : CaptionPointStep;
    if (size() <= 0)
        return;
    while (CaptionWidth(w) > w->width() && size() - step >= smallest) {
        if (pixels)
            font.setPixelSize(font.pixelSize() - 1);
        else
            font.setPointSizeF(font.pointSizeF() - step);
        w->setFont(font);
    }
}

void ShrinkCaptionsToFit(const std::vector<QWidget*>& row)
{
    if (row.empty())
        return;
    QWidget* smallest = row.front();
    for (QWidget* w : row) {
        ShrinkCaptionToFit(w);
        if (QFontInfo(w->font()).pixelSize() < QFontInfo(smallest->font()).pixelSize())
            smallest = w;
    }
    for (QWidget* w : row)
        w->setFont(smallest->font());
}

namespace {
// Owned by the application object; a pointer that follows it when it goes.
QPointer<TCaptionFitter> InstalledFitter;
} // namespace

void InstallCaptionFitting()
{
    if (InstalledFitter || !qApp)
        return;
    InstalledFitter = new TCaptionFitter(qApp);
    qApp->installEventFilter(InstalledFitter);
}

void RemoveCaptionFitting()
{
    // Deleting the filter takes it out of the application's filters.
    delete InstalledFitter.data();
}

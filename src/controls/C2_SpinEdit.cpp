/*
 * Keeps a number in step with a text field and two arrow areas beside it. SetValue clamps, rounds
 * in integer mode and writes both text and value; the arrows step through it. Typing arrives
 * through the event filter on the inner edit: key releases are parsed, and losing the focus clamps
 * again. Mouse moves set the hot flags, a press steps once and starts the timer, and each tick
 * steps the arrow that is hot by then. OnChange is sent on key and mouse releases, not by
 * SetValue.
 */
#include "controls/C2_SpinEdit.h"

#include "base/TextHelpers.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <cmath>

// Chosen by the upper limit alone: the default of 10 gives 120 ms, 50 gives 80, and 70 or more
// gives 60.
int TC2_SpinEdit::RepeatMsFor(double maxValue)
{
    return maxValue < 20 ? 120 : maxValue < 70 ? 80 : 60;
}

TC2_SpinEdit::TC2_SpinEdit(QWidget* parent) : TC2_BasicControl(parent)
{
    setMouseTracking(true);
    FEdit = new QLineEdit(this);
    FEdit->setFrame(false);
    FEdit->installEventFilter(this);
    FFrameColor = Qt::white; // the fill behind the text
    connect(&FTimer, &QTimer::timeout, this, &TC2_SpinEdit::TimerTick);
    PlaceEdit();
    SetValue(FValue);
}

TC2_SpinEdit::~TC2_SpinEdit()
{
    // The edit goes first, without reporting its last focus change to a
    // control that is half gone.
    FEdit->removeEventFilter(this);
    QLineEdit* edit = FEdit;
    FEdit = nullptr;
    delete edit;
}

int TC2_SpinEdit::ArrowColumnX() const
{
    return ArrowColumnLeft(width(), FAlignment);
}

void TC2_SpinEdit::PlaceEdit()
{
    if (!FEdit)
        return;
    const int W = width(), H = height();
    // At height 21 the edit starts at (21 - 15) / 2 = 3 and is 21 - 3 - 3 = 15 high. The max calls
    // keep a tiny control from asking for a negative size.
    FEdit->setGeometry(FAlignment == taRightJustify ? 3 : 19, (H - 15) / 2, std::max(W - 21, 0),
                       std::max(H - 3 - (H - 15) / 2, 0));
}

void TC2_SpinEdit::SetAlignment(TC2_Alignment a)
{
    TC2_BasicControl::SetAlignment(a);
    PlaceEdit();
}

void TC2_SpinEdit::resizeEvent(QResizeEvent*)
{
    PlaceEdit();
}

void TC2_SpinEdit::SetValue(double x)
{
    if (x > FMaxValue)
        x = FMaxValue;
    // Negated so that NaN, which fails each comparison, ends up as the minimum. As this test comes
    // second, the minimum wins if the limits are crossed.
    if (!(x >= FMinValue))
        x = FMinValue;
    // setText moves the caret to the end, so its place is saved here and restored below.
    const int caret = FEdit->cursorPosition();
    if (FFloatValue) {
        QString t = QString::number(x, 'g', 15);
        t.replace(QLatin1Char('.'), QLatin1Char(LocaleDecimalSeparator()));
        FEdit->setText(t);
        FValue = x;
    } else {
        const double n = std::nearbyint(x);
        FEdit->setText(QString::number(qint64(n)));
        FValue = n;
    }
    if (caret != -1)
        FEdit->setCursorPosition(caret);
}

void TC2_SpinEdit::SetMaxValue(double v)
{
    FMaxValue = v;
    if (FValue > v)
        FValue = v;
    update();
}

void TC2_SpinEdit::SetMinValue(double v)
{
    FMinValue = v;
    if (!(FValue >= v))
        FValue = v;
    update();
}

void TC2_SpinEdit::SetIncrement(double x)
{
    // In integer mode a step that rounds to 0 becomes 1, so the arrows still move. Set FloatValue
    // first: otherwise 0.25 is stored as 1.
    if (!FFloatValue) {
        x = std::nearbyint(x);
        if (x == 0)
            x = 1;
    }
    FIncrement = x;
}

void TC2_SpinEdit::SetFlatButton(bool b)
{
    if (b != FFlatButton) {
        FFlatButton = b;
        update();
    }
}

QString TC2_SpinEdit::CleanedEditText() const
{
    const std::string raw = FEdit->text().toStdString();
    return QString::fromStdString(FFloatValue ? CleanDecimalText(raw) : FilterIntegerText(raw));
}

bool TC2_SpinEdit::ParseEdit(double& out) const
{
    bool ok = false;
    QString t = CleanedEditText();
    if (FFloatValue) {
        t.replace(QLatin1Char(LocaleDecimalSeparator()), QLatin1Char('.'));
        out = t.toDouble(&ok);
    } else {
        out = double(t.toLongLong(&ok));
    }
    return ok;
}

void TC2_SpinEdit::EditKeyUp()
{
    double v = 0;
    const QString raw = FEdit->text();
    // A lone "0" or "-" stays as typed; a text that is no number yet (a
    // lone separator) leaves the value alone.
    if (ParseEdit(v) && (v != 0 || raw.size() > 1)) {
        const double shown = FFloatValue ? v : std::nearbyint(v);
        // SetValue rewrites the text at once here: with a maximum of 10, typing 12 shows 10.
        if (v > FMaxValue || !(v >= FMinValue) || shown != v) {
            SetValue(v);
        } else {
            // In range: keep the typed form ("1." on the way to "1.5"),
            // only dropping what is no part of a number.
            const QString cleaned = CleanedEditText();
            if (cleaned != raw && !(raw.isEmpty() && cleaned == QLatin1String("0"))) {
                const int caret = FEdit->cursorPosition();
                FEdit->setText(cleaned);
                FEdit->setCursorPosition(std::min(caret, int(cleaned.size())));
            }
            FValue = v;
        }
    }
    emit OnChange();
}

void TC2_SpinEdit::EditExit()
{
    double v = 0;
    if (!ParseEdit(v))
        return;
    if (v < FMinValue)
        SetValue(FMinValue);
    else if (v > FMaxValue)
        SetValue(FMaxValue);
}

bool TC2_SpinEdit::eventFilter(QObject* o, QEvent* e)
{
    if (FEdit && o == FEdit) {
        // Releases from auto-repeat are skipped, so a held key is evaluated once, when it is let
        // go.
        if (e->type() == QEvent::KeyRelease && !static_cast<QKeyEvent*>(e)->isAutoRepeat())
            EditKeyUp();
        else if (e->type() == QEvent::FocusOut)
            EditExit();
        // The frame colour painted by this control depends on the focus of the edit.
        if (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut)
            update();
    }
    return TC2_BasicControl::eventFilter(o, e);
}

void TC2_SpinEdit::UpdateHot(const QPoint& pt)
{
    const int x0 = ArrowColumnX(), H = height();
    const bool up = PointInRect({x0, 1, x0 + 17, (H - 2) / 2}, pt.x(), pt.y());
    const bool down = PointInRect({x0, (H - 2) / 2 + 1, x0 + 17, H - 2}, pt.x(), pt.y());
    if (up != FHotUp || down != FHotDown) {
        FHotUp = up;
        FHotDown = down;
        repaint();
    }
}

void TC2_SpinEdit::mouseMoveEvent(QMouseEvent* e)
{
    UpdateHot(e->position().toPoint());
}

void TC2_SpinEdit::leaveEvent(QEvent* e)
{
    TC2_BasicControl::leaveEvent(e);
    FHotUp = FHotDown = false;
    update();
}

// A step that would cross a limit is not taken rather than cut short: 9 with increment 3 and
// maximum 10 stays 9.
void TC2_SpinEdit::Step()
{
    double v = FValue;
    if (FHotUp && FValue + FIncrement <= FMaxValue)
        v = FValue + FIncrement;
    if (FHotDown && FValue - FIncrement >= FMinValue)
        v = FValue - FIncrement;
    if (v != FValue)
        SetValue(v);
}

void TC2_SpinEdit::mousePressEvent(QMouseEvent* e)
{
    // The pointer got here by moving: take the arrow under it.
    UpdateHot(e->position().toPoint());
    if (e->button() == Qt::LeftButton && isEnabled()) {
        TC2_BasicControl::mousePressEvent(e);
        FSpinning = true;
        Step();
        FTimer.start(FirstRepeatMs);
    }
}

// Restarting replaces the first, longer delay by the repeat interval. Step reads the hot flags
// anew, so moving to the other arrow reverses the direction and moving off both pauses it.
void TC2_SpinEdit::TimerTick()
{
    Step();
    FTimer.start(RepeatMsFor(FMaxValue));
}

void TC2_SpinEdit::MouseUp(QMouseEvent*)
{
    if (FSpinning) {
        FTimer.stop();
        FSpinning = false;
        FPressed = false;
        if (FHotUp || FHotDown)
            update();
    }
    // Sent on release, so a long hold reports once and not for each step.
    emit OnChange();
}

void TC2_SpinEdit::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    C2::PreparePainter(p);
    const int W = width(), H = height();
    const QColor parent = C2::ParentColor(this);
    QColor fill, frame;
    if (isEnabled()) {
        fill = FFrameColor;
        frame = (FMouseOver || FEdit->hasFocus()) ? FHoverColor : FSpinFrameColor;
    } else {
        fill = parent;
        frame = FDisabledColor;
    }
    QPalette pal = FEdit->palette();
    // setPalette makes the edit repaint, so it is called just when the colour differs.
    if (pal.color(QPalette::Base) != fill) {
        pal.setColor(QPalette::Base, fill);
        FEdit->setPalette(pal);
    }
    C2::Rectangle(p, frame, fill, 0, 0, W, H);
    const int x0 = ArrowColumnX();
    if (FFlatButton) {
        ClearArrowColumn(p, parent, x0, H, FAlignment);
    } else {
        // At height 21, bh is 9 and the buttons start at rows 1 and 11. Their middle rows, 5 and
        // 15, are where the arrows below are centred; the arrow rows are fixed and do not scale
        // with H.
        const int bh = (H - 2) / 2;
        const bool down = hasFocus();
        DrawSkinButton(p, x0, 1, 17, bh, QString(), FHotUp, FHotUp && FSpinning, down, isEnabled());
        DrawSkinButton(p, x0, bh + 2, 17, bh, QString(), FHotDown, FHotDown && FSpinning, down, isEnabled());
    }
    const QColor arrow = FMouseOver ? FHoverColor : isEnabled() ? QColor(Qt::black) : FSpinFrameColor;
    C2::Pixel(p, arrow, x0 + 8, 4);
    C2::Line(p, arrow, x0 + 7, 5, x0 + 10, 5);
    C2::Line(p, arrow, x0 + 6, 6, x0 + 11, 6);
    C2::Line(p, arrow, x0 + 6, 14, x0 + 11, 14);
    C2::Line(p, arrow, x0 + 7, 15, x0 + 10, 15);
    C2::Pixel(p, arrow, x0 + 8, 16);
}
